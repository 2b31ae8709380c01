// The preview control's page model, layout, zoom, scrolling and painting.
#include "preview/control/PreviewTestSupport.h"

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Registry.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "support/ScratchDir.h"

namespace {
// The registry store of these tests lives in their own scratch folder, not
// in the user's own configuration.
const bool StoreIsolated = [] {
  ::setenv("XDG_CONFIG_HOME", sxtest::ProgramScratchDir("previewcontrol").c_str(), 1);
  // The value itself does not matter. It makes the lambda an initializer, so the folder is set
  // before a test in this file can open the registry.
  return true;
}();
}  // namespace

TEST_F(PreviewTest, AFreshControlHasItsDocumentedState) {
  // Streaming leaves out a value equal to its declared default, so the actual 5 is written out,
  // while a 10 would be dropped.
  EXPECT_EQ(P->GetMinZoomFactor(), 5) << "although the streamed default is 10";
  EXPECT_EQ(P->GetMaxZoomFactor(), 500);
  EXPECT_EQ(P->GetZoomFactor(), 100);
  EXPECT_EQ(P->GetZoomMode(), pzmNone);
  EXPECT_EQ(P->GetSelPageIndex(), -1);
  EXPECT_EQ(P->Indent(), 13);
  // Sizes are tenths of a millimetre. 2100 * 96 / 254 = 793.7 and 2970 * 96 / 254 = 1122.5, which
  // round to the 794 x 1123 pixels checked next.
  EXPECT_EQ(P->GetOriginalPageSize()->GetPoint(), (TPoint{2100, 2970}));
  EXPECT_EQ(P->PageSize100(), (TPoint{794, 1123})) << "A4 at 96 pixels per inch";
  EXPECT_EQ(P->GetMargins()->Left()->GetValue(), 254);
  EXPECT_EQ(P->GetMargins()->Top()->GetValue(), 254);
  EXPECT_EQ(P->GetMargins()->Header()->GetValue(), 127);
  EXPECT_EQ(P->GetMargins()->Footer()->GetValue(), 127);
  EXPECT_EQ(P->GetNoPagesText(), "There are no pages to display");
  EXPECT_EQ(P->GetPreviewColor(), clBtnShadow);
  P->SetLookAndFeel(plfUltraFlat);
  // clBtnShadow names a system colour, so it is turned into red, green and blue before the
  // channels can be computed.
  const COLORREF S = ColorToRGB(clBtnShadow);
  // Moves a channel a third of the way to 255: 128 becomes 128 + 127 / 3 = 170. With this look the
  // default preview colour is that lighter shade.
  auto Up = [](int V) { return V + (255 - V) / 3; };
  EXPECT_EQ(COLORREF(P->GetPreviewColor()), RGB(Up(GetRValue(S)), Up(GetGValue(S)), Up(GetBValue(S))));
}

TEST_F(PreviewTest, TheGapBetweenPagesGrowsWithTheZoom) {
  struct TCase {
    Integer Zoom, Indent;
  };
  // The gap does not shrink to nothing as the zoom does: a tenth of the zoom still leaves 4 of the
  // 13 pixels.
  for (const TCase C : {TCase{10, 4}, TCase{100, 13}, TCase{500, 49}}) {
    P->SetZoomFactor(C.Zoom);
    EXPECT_EQ(P->Indent(), C.Indent) << C.Zoom;
  }
  P->SetZoomFactor(1);
  EXPECT_EQ(P->GetZoomFactor(), 5) << "clamped to MinZoomFactor";
  P->SetZoomFactor(900);
  EXPECT_EQ(P->GetZoomFactor(), 500);
}

TEST_F(PreviewTest, PageWidthOn800PixelsGives98Percent) {
  Bare(800, 500);
  P->SetPageCount(3);
  int ModeEvents = 0, FactorEvents = 0;
  struct TCount : TObject {
    int* N;
    void Hit(TObject*) { ++*N; }
  } M, F;
  M.N = &ModeEvents;
  F.N = &FactorEvents;
  P->OnZoomModeChanged = TNotifyEvent(&M, &TCount::Hit);
  P->OnZoomFactorChanged = TNotifyEvent(&F, &TCount::Hit);
  P->SetZoomMode(pzmPageWidth);
  // The page is 794 wide with a gap of 13 on each side, 820 in all. 80000 / 820 = 97.56, and
  // MulDiv rounds it to 98.
  EXPECT_EQ(P->GetZoomFactor(), 98) << "MulDiv(800, 100, 794 + 26)";
  EXPECT_EQ(P->ColumnCount(), 1);
  // The total matches the client exactly, so the mode leaves nothing to scroll sideways.
  EXPECT_EQ(P->TotalWidth(), 800);
  EXPECT_FALSE(P->CanScrollHorz());
  EXPECT_EQ(ModeEvents, 1);
  EXPECT_EQ(FactorEvents, 1);
  // A zoom set by hand leaves the mode quietly.
  P->SetZoomFactor(70);
  EXPECT_EQ(P->GetZoomMode(), pzmNone);
  EXPECT_EQ(ModeEvents, 1);
  EXPECT_EQ(FactorEvents, 2);
}

TEST_F(PreviewTest, ManyPagesFallBackToFewerColumnsButNeverBelowTheMinimumZoom) {
  struct TCase {
    Integer Width, Zoom, Columns;
    const char* Why;
  };
  // At 5 % a page is 40 pixels wide. In 100 pixels three need 120 and two need 80 plus gaps; in 60
  // two are too many, but one fits at 6 % with 48. In 40 a page leaves no room for its gaps, yet
  // the zoom stays at 5. In the first row a page at 34 % is 382 pixels high, close to the 400
  // there are.
  const TCase Cases[] = {
      {2600, 34, 3, "three fit; the height (one row in 400) decides the zoom"},
      {100, 5, 2, "three would go below 5 %: two per row"},
      {60, 6, 1, "two would go below 5 %: one per row at its fitted zoom"},
      {40, 5, 1, "not even one fits: raised to MinZoomFactor"},
  };
  P->SetPageCount(6);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    Bare(C.Width, 400);
    P->SetPageXYCount(3, 1);
    // The counts are the same in each row and only the width differs, so the layout is asked for
    // outright before its results are read.
    P->UpdateLayout();
    EXPECT_EQ(P->GetZoomMode(), pzmPages);
    EXPECT_EQ(P->GetZoomFactor(), C.Zoom);
    EXPECT_EQ(P->ColumnCount(), C.Columns);
    // Adding C.Columns - 1 rounds the division up, so a row that is only partly filled still
    // counts.
    EXPECT_EQ(P->RowCount(), (6 + C.Columns - 1) / C.Columns);
  }
}

TEST_F(PreviewTest, ColumnsRowsAndTotalsFollowTheClientAndThePageCount) {
  Bare(700, 500);
  P->SetZoomFactor(20);  // pages 159 x 225, gap 5
  struct TCase {
    Integer Pages, Columns, Rows;
  };
  // A column takes 159 + 5 pixels, so four need 661 of the 700 and five would need 825. Fewer
  // pages than that give fewer columns, and no pages still give one column but no row.
  for (const TCase C : {TCase{0, 1, 0}, TCase{1, 1, 1}, TCase{3, 3, 1}, TCase{4, 4, 1}, TCase{9, 4, 3}}) {
    P->SetPageCount(C.Pages);
    EXPECT_EQ(P->ColumnCount(), C.Columns) << C.Pages;
    EXPECT_EQ(P->RowCount(), C.Rows) << C.Pages;
  }
  // The loop ended with nine pages, so the totals are for 4 columns and 3 rows. One gap more than
  // there are pages counts in each direction.
  EXPECT_EQ(P->TotalWidth(), (159 + 5) * 4 + 5);
  EXPECT_EQ(P->TotalHeight(), (225 + 5) * 3 + 5);
  P->SetPageCount(0);
  EXPECT_EQ(P->TotalWidth(), 700) << "no pages: the client width";
  Integer F = 0, L = 0;
  P->GetPartVisiblePageRanges(F, L);
  // -1 in both ends means that no page is visible. The variables start at 0, so the call has to
  // write them.
  EXPECT_EQ(F, -1);
  EXPECT_EQ(L, -1);
  P->GetVisiblePageRanges(F, L);
  EXPECT_EQ(F, -1);
  EXPECT_EQ(L, -1);
}

TEST_F(PreviewTest, ScrollPositionsAreClampedToTheTotals) {
  Bare(400, 300);
  P->SetPageCount(4);
  P->SetZoomFactor(50);  // 397 x 562 pages, one column
  // The last position is where the end of the document meets the bottom of the 300-pixel client.
  const std::int64_t MaxTop = P->TotalHeight() - 300;
  struct TCase {
    std::int64_t Set, Want;
  };
  for (const TCase C : {TCase{-50, 0}, TCase{100, 100}, TCase{MaxTop + 500, MaxTop}}) {
    P->SetTopPos(C.Set);
    EXPECT_EQ(P->GetTopPos(), C.Want) << C.Set;
  }
  P->SetLeftPos(1000);
  // 397 pixels plus the gaps are just wider than the 400 there are, so 1000 is cut to a short way.
  EXPECT_EQ(P->GetLeftPos(), P->TotalWidth() - 400);
  // The positions were at their ends under the old zoom; the new layout has to bring them back
  // without being told.
  P->SetZoomFactor(10);
  EXPECT_EQ(P->GetLeftPos(), 0) << "everything fits: back to 0";
  EXPECT_EQ(P->GetTopPos(), 0);
}

TEST_F(PreviewTest, TheZoomToggleAlternatesBetween100AndTheSavedZoom) {
  P->SetPageCount(2);
  EXPECT_TRUE(P->ZoomedIn());
  P->SetZoomed(!P->ZoomedIn());
  // Nothing has been saved yet on a new control, so the toggle falls back on 50.
  EXPECT_EQ(P->GetZoomFactor(), 50) << "the first toggle on a new control";
  EXPECT_EQ(P->GetZoomMode(), pzmNone);
  EXPECT_FALSE(P->ZoomedIn());
  P->SetZoomed(!P->ZoomedIn());
  EXPECT_EQ(P->GetZoomFactor(), 100);
  EXPECT_TRUE(P->ZoomedIn());
  P->SetZoomFactor(37);
  // Zooming in remembers the 37 that it leaves, and zooming out returns to it.
  P->SetZoomed(true);
  EXPECT_EQ(P->GetZoomFactor(), 100);
  P->SetZoomed(false);
  EXPECT_EQ(P->GetZoomFactor(), 37);
}

TEST_F(PreviewTest, PageCountChangesRevalidateTheSelection) {
  struct TVeto : TObject {
    // -1 matches no page index, so at first no page is refused.
    Integer Refused = -1;
    void Selecting(TObject*, Integer I, bool& Can) { Can = I != Refused; }
  } V;
  P->OnSelectingPage = TdxSelectingPageEvent(&V, &TVeto::Selecting);
  P->SetPageCount(5);
  EXPECT_EQ(P->GetSelPageIndex(), 0) << "a new document gets its first page selected";
  P->SetSelPageIndex(4);
  V.Refused = 1;
  // Page 4 is gone. The search starts at the new last page, 1, and goes down past the refused one
  // to 0.
  P->SetPageCount(2);
  EXPECT_EQ(P->GetSelPageIndex(), 0) << "the new last page is refused: the next lower one";
  P->SetPageCount(0);
  EXPECT_EQ(P->GetSelPageIndex(), -1);
}

TEST_F(PreviewTest, LandscapeRotatesTheMarginsAndBackAgain) {
  auto* M = P->GetMargins();
  M->Left()->SetValue(100);
  M->Top()->SetValue(300);
  M->Right()->SetValue(150);
  M->Bottom()->SetValue(400);
  // Each value moves on by one side: bottom to left, left to top, top to right, right to bottom.
  // The limits of the new sides apply afterwards, which raises the 100 and the 150 to 254.
  P->SetOrientation(ppoLandscape);
  EXPECT_EQ(P->PageSize(), (TPoint{2970, 2100}));
  EXPECT_EQ(M->Left()->GetValue(), 400);
  EXPECT_EQ(M->Top()->GetValue(), 254) << "100 leaves no room for the header";
  EXPECT_EQ(M->Right()->GetValue(), 300);
  EXPECT_EQ(M->Bottom()->GetValue(), 254) << "150 is below footer + its minimum";
  // Large enough to pass the limits, so that the turn back shows the mapping alone: top to left,
  // right to top, bottom to right, left to bottom.
  M->Top()->SetValue(300);
  M->Bottom()->SetValue(350);
  P->SetOrientation(ppoPortrait);
  EXPECT_EQ(M->Left()->GetValue(), 300);
  EXPECT_EQ(M->Top()->GetValue(), 300);
  EXPECT_EQ(M->Right()->GetValue(), 350);
  EXPECT_EQ(M->Bottom()->GetValue(), 400);
}

TEST_F(PreviewTest, TwoThousandPagesAHundredMetresLongScrollToTheLastOneAt500Percent) {
  // 2 000 pages of 1 889 765 pixels: the document is 3.8e9 pixels tall.
  Bare(600, 400);
  P->SetScrollBars(ssBoth);
  // 1 000 000 tenths of a millimetre are 100 metres, or 377 953 pixels at 100 % and five times
  // that at 500 %.
  P->GetOriginalPageSize()->SetY(1000000);
  P->SetPageCount(2000);
  P->SetZoomFactor(500);
  const std::int64_t Total = P->TotalHeight();
  EXPECT_GT(Total, std::int64_t(1) << 31) << "past what 32 bits hold";
  // The cast comes before the multiplication because 1 889 814 * 2000 already overflows 32 bits.
  EXPECT_EQ(Total, (std::int64_t(1889765) + 49) * 2000 + 49);
  P->SetFocus();
  Pump();
  Key(VK_END);
  EXPECT_EQ(P->GetSelPageIndex(), 1999);
  // Bounds are relative to the view, so even the last page's coordinates are small once it has
  // been scrolled to.
  const TRect Last = P->Pages(1999)->Bounds();
  EXPECT_TRUE(Last.Top < P->ClientHeight() && Last.Bottom > 0) << "the last page is on the screen";
  EXPECT_TRUE(P->Pages(1999)->PartVisible());
  // The bar holds the scaled range; its end is the document's end.
  SCROLLINFO SI{};
  // The structure's size: seven fields of four bytes. The call relies on it to know which layout
  // it is filling.
  SI.cbSize = 28;
  SI.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(P->Handle(), SB_VERT, &SI));
  const std::int64_t K = P->ScrollScale(SB_VERT);
  EXPECT_GT(K, 1);
  EXPECT_GT(SI.nMax, 0);
  // The bar holds the position divided by the scale, and the division loses up to one unit, so the
  // two may differ by at most K pixels.
  EXPECT_NEAR(double(SI.nPos) * K, double(P->GetTopPos()), double(K));
  // The largest 64-bit value must be cut to the end; adding anything to it on the way would
  // overflow.
  P->SetTopPos(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(P->GetTopPos(), Total - P->ClientHeight());
  EXPECT_TRUE(P->Pages(1999)->PartVisible());
  P->Repaint();
  Pump();
  EXPECT_EQ(Painter.Indexes.back(), 1999);
}

TEST_F(PreviewTest, RegistryKeepsTheZoomOnlyWithPosZoom) {
  const AnsiString Key = "Software\\Sourcelux\\Tests\\PreviewControl";
  P->SetPageXYCount(2, 2);
  P->SetZoomStep(25);
  P->SaveToRegistry(Key);
  auto* Q = new TdxPreview(Form.get());
  Q->SetParent(Form.get());
  Q->SetOptionsStore({});
  // The key holds the mode and the counts too, as the second load shows. It is the reading
  // control's option that leaves them out the first time.
  Q->LoadFromRegistry(Key);
  EXPECT_EQ(Q->GetZoomStep(), 25);
  EXPECT_EQ(Q->GetZoomMode(), pzmNone) << "posZoom off: mode and counts stay";
  EXPECT_EQ(Q->GetPageXCount(), 1);
  Q->SetOptionsStore({posZoom});
  Q->LoadFromRegistry(Key);
  EXPECT_EQ(Q->GetZoomMode(), pzmPages);
  EXPECT_EQ(Q->GetPageXCount(), 2);
  EXPECT_EQ(Q->GetPageYCount(), 2);
  TRegistry R;
  // Removes the key so that a later run does not start with these values.
  R.DeleteKey(Key);
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(PreviewTest, SixPagesInThreeByTwoWithTheSelectedPageFramedAndItsMargins) {
  P->SetBounds(0, 0, 480, 360);
  P->SetPageCount(6);
  P->SetPageXYCount(3, 2);
  P->SetSelPageIndex(4);
  Pump();
  // Taken after the messages have been handled, when the layout for the new size and counts
  // stands.
  const TRect S = P->Pages(4)->Bounds();
  const TRect O = P->Pages(0)->Bounds();
  // Other pages: a window-text frame just outside; the selected page: two
  // highlight rings.
  EXPECT_EQ(Pixel(O.Left - 1, O.Top + 5), COLORREF(ColorToRGB(clWindowText)));
  EXPECT_EQ(Pixel(S.Left - 1, S.Top + 5), COLORREF(ColorToRGB(clHighlight)));
  EXPECT_EQ(Pixel(S.Left - 2, S.Top + 5), COLORREF(ColorToRGB(clHighlight)));
  EXPECT_EQ(Pixel(O.Left + 3, O.Top + 3), COLORREF(ColorToRGB(clWindow)));
  // How often the control repaints is not fixed, so the check asks for whole rounds of six and not
  // for a single one.
  EXPECT_EQ(Painter.Indexes.size() % 6, 0u) << "every page painted";
  const Integer LeftLine = P->GetMargins()->Left()->LineBounds().Left;
  ExpectGolden(P, "preview_3x2_standard.png",
               {{S.Left - 1, S.Top + 5}, {O.Left - 1, O.Top + 5}, {LeftLine, S.Top + 40}, {5, 5},
                {O.Right + 1, O.Bottom + 1}});
  P->SetLookAndFeel(plfUltraFlat);
  Pump();
  ExpectGolden(P, "preview_3x2_ultraflat.png", {{S.Left - 1, S.Top + 5}, {LeftLine, S.Top + 40}, {5, 5}});
}

TEST_F(PreviewTest, TheStandardBorderFollowsCtl3D) {
  // Asks for the handle on each call, because a change of the border makes a new window and an old
  // handle would be stale.
  auto ExStyle = [&] { return DWORD(GetWindowLongA(P->Handle(), GWL_EXSTYLE)); };
  auto Style = [&] { return DWORD(GetWindowLongA(P->Handle(), GWL_STYLE)); };
  ASSERT_TRUE(P->GetCtl3D());
  EXPECT_TRUE(ExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(Style() & WS_BORDER);
  P->SetCtl3D(false);
  Pump();
  EXPECT_FALSE(ExStyle() & WS_EX_CLIENTEDGE) << "the window was made again";
  EXPECT_TRUE(Style() & WS_BORDER);
  P->SetCtl3D(true);
  Pump();
  EXPECT_TRUE(ExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(Style() & WS_BORDER);
}

TEST_F(PreviewTest, WithoutPagesTheTextStandsCentred) {
  P->SetBounds(0, 0, 300, 200);
  P->SetPageCount(0);
  Pump();
  // Ink of the window colour (white, anti-aliased: light) near the middle
  // row, none at the top.
  int Ink = 0, Top = 0;
  auto Light = [](COLORREF C) { return GetRValue(C) > 200 && GetGValue(C) > 200 && GetBValue(C) > 200; };
  for (Integer X = 0; X < P->ClientWidth(); ++X) {
    // The band of 16 rows across the middle catches the text without depending on the font's exact
    // height; each light pixel adds one.
    for (Integer Y = P->ClientHeight() / 2 - 8; Y < P->ClientHeight() / 2 + 8; ++Y) Ink += Light(Pixel(X, Y));
    // One row near the top serves as the comparison: it shows that the background itself does not
    // count as light.
    Top += Light(Pixel(X, 5));
  }
  EXPECT_GT(Ink, 20);
  EXPECT_EQ(Top, 0);
  ExpectGolden(P, "preview_no_pages.png", {{5, 5}, {P->ClientWidth() - 3, P->ClientHeight() - 3}});
}

TEST_F(PreviewTest, PageCountIsAskedForWhenThePageAreaChangesAndNotWhileLocked) {
  struct TCount : TObject {
    int N = 0;
    void Calc(TObject*) { ++N; }
  } C;
  P->SetOnCalcPageCount(TNotifyEvent(&C, &TCount::Calc));
  EXPECT_EQ(C.N, 1) << "assigning the handler asks once";
  P->GetMargins()->Left()->SetValue(300);
  EXPECT_EQ(C.N, 2) << "a page margin moves the text area";
  // The header distance moves only the header and leaves the area for the text as it was, so no
  // new count is asked for.
  P->GetMargins()->Header()->SetValue(150);
  EXPECT_EQ(C.N, 2) << "the header distance does not";
  P->BeginUpdate();
  P->GetMargins()->Right()->SetValue(300);
  EXPECT_EQ(C.N, 2) << "locked";
  P->EndUpdate();
  // The change made under the lock is remembered, and the question follows when the lock opens.
  EXPECT_EQ(C.N, 3) << "once at the end of the update";
}

// ---------------------------------------------------------------------------
// Streaming

namespace {
// A preview whose every stored property differs from its default.
void Configure(TdxPreview* P) {
  // Comes before the margins, because a change of orientation turns them and would move the values
  // set below to other sides.
  P->SetOrientation(ppoLandscape);
  // Margins of the landscape page, unlike each other: a reload that turned
  // them again would show.
  auto* M = P->GetMargins();
  M->Left()->SetValue(100);
  M->Top()->SetValue(400);
  M->Right()->SetValue(200);
  M->Bottom()->SetValue(500);
  M->Header()->SetCaption("");
  M->Footer()->SetCaption("Foot");
  M->Footer()->SetEnabled(false);
  P->SetLookAndFeel(plfUltraFlat);
  P->SetPreviewColor(clTeal);
  P->SetMarginColor(clRed);
  P->SetMeasurementUnits(pmuCentimeters);
  P->SetOptionsHint({pohShowOnDrag});
  P->SetOptionsZoom({pozZoomOnClick, pozZoomOnMouseRoll});
  P->SetNoPagesText("");
  P->GetOriginalPageSize()->SetPoint({2159, 2794});
  P->GetPageBackground()->SetBkColor(clYellow);
  P->SetZoomStep(25);
  // Setting the counts also switches the zoom mode to pzmPages, which the streaming test expects
  // back.
  P->SetPageXYCount(3, 2);
}
}  // namespace

TEST_F(PreviewTest, AStreamedControlComesBackWithItsPropertiesAndMargins) {
  // The value that streaming takes for the default: it is left out of the text, and the loaded
  // control therefore keeps its own 5.
  P->SetMinZoomFactor(10);
  Configure(P);
  const AnsiString Text = ComponentToText(P);
  SCOPED_TRACE(Text);
  EXPECT_NE(Text.find("IsNoPagesTextAssigned = True"), AnsiString::npos) << "an assigned empty text";
  EXPECT_NE(Text.find("Margins.Header.IsCaptionAssigned = True"), AnsiString::npos) << "an assigned empty caption";
  EXPECT_EQ(Text.find("MinZoomFactor"), AnsiString::npos) << "10 is the streamed default";
  EXPECT_EQ(Text.find("Margins.Left.Caption"), AnsiString::npos) << "the default caption stays out";

  auto* Q = new TdxPreview(Form.get());
  Q->SetParent(Form.get());
  TextToComponent(Text, Q);
  Pump();
  EXPECT_EQ(Q->GetOrientation(), ppoLandscape);
  // The stored size is the upright 2159 x 2794; the landscape orientation swaps the two when it is
  // read.
  EXPECT_EQ(Q->PageSize(), (TPoint{2794, 2159}));
  auto* M = Q->GetMargins();
  // Had loading the orientation turned the margins once more, the 500 from the bottom would stand
  // here.
  EXPECT_EQ(M->Left()->GetValue(), 100) << "the stored margins stand for the stored orientation";
  EXPECT_EQ(M->Top()->GetValue(), 400);
  EXPECT_EQ(M->Right()->GetValue(), 200);
  EXPECT_EQ(M->Bottom()->GetValue(), 500);
  EXPECT_TRUE(M->Header()->IsCaptionAssigned());
  EXPECT_EQ(M->Header()->GetCaption(), "");
  EXPECT_FALSE(M->Left()->IsCaptionAssigned());
  EXPECT_EQ(M->Left()->GetCaption(), "Left Margin");
  EXPECT_EQ(M->Footer()->GetCaption(), "Foot");
  EXPECT_FALSE(M->Footer()->GetEnabled());
  EXPECT_EQ(Q->GetLookAndFeel(), plfUltraFlat);
  EXPECT_EQ(Q->GetPreviewColor(), clTeal);
  EXPECT_EQ(Q->GetMarginColor(), clRed);
  EXPECT_EQ(Q->GetMeasurementUnits(), pmuCentimeters);
  EXPECT_EQ(Q->GetOptionsHint(), TdxPreviewOptionsHint{pohShowOnDrag});
  EXPECT_EQ(Q->GetOptionsZoom(), (TdxPreviewOptionsZoom{pozZoomOnClick, pozZoomOnMouseRoll}));
  EXPECT_TRUE(Q->IsNoPagesTextAssigned());
  EXPECT_EQ(Q->GetNoPagesText(), "");
  EXPECT_EQ(Q->GetPageBackground()->GetBkColor(), clYellow);
  EXPECT_EQ(Q->GetZoomStep(), 25);
  EXPECT_EQ(Q->GetZoomMode(), pzmPages);
  EXPECT_EQ(Q->GetPageXCount(), 3);
  EXPECT_EQ(Q->GetPageYCount(), 2);
  EXPECT_EQ(Q->GetMinZoomFactor(), 5) << "a stored 10 was not written";

  // A plain control writes none of its own values.
  auto* R = new TdxPreview(Form.get());
  const AnsiString Plain = ComponentToText(R);
  EXPECT_NE(Plain.find("MinZoomFactor = 5"), AnsiString::npos) << "5 differs from the streamed default";
  // The blank before ZoomFactor matters: without it the search would find the MinZoomFactor that
  // the line above expects in the text.
  for (const char* Name : {"Margins", "Color", " ZoomFactor", "ZoomMode", "NoPagesText", "Options", "Orientation"})
    EXPECT_EQ(Plain.find(Name), AnsiString::npos) << Name << " in\n" << Plain;
}

TEST_F(PreviewTest, WithStoreInRegistryALoadedControlReadsItsKeyAndADestroyedOneWritesIt) {
  const AnsiString Key = "Software\\Sourcelux\\Tests\\PreviewRegistryPath";
  TRegistry R;
  // Removes what an earlier run may have left, so the check after the deletion can only find what
  // this control wrote.
  R.DeleteKey(Key);
  TdxPreviewOptionsBehavior B = P->GetOptionsBehavior();
  B.Include(pobStoreInRegistry);
  P->SetOptionsBehavior(B);
  P->SetRegistryPath(Key);
  P->SetZoomStep(35);
  P->SetMeasurementUnits(pmuPoints);
  // Taken while the control still exists; the second control is loaded from it later, with the
  // store option and the step of 35.
  const AnsiString Text = ComponentToText(P);
  delete P;
  // The control is gone, so the pointer is cleared to keep it from being used again.
  P = nullptr;
  ASSERT_TRUE(R.OpenKeyReadOnly(Key)) << "destroying the control saved its options";
  EXPECT_EQ(R.ReadInteger("ZoomStep"), 35);
  EXPECT_EQ(R.ReadInteger("MeasurementUnits"), Integer(pmuPoints));
  R.CloseKey();

  // Loading reads the key after the stored values.
  auto* Q = new TdxPreview(Form.get());
  Q->SetParent(Form.get());
  Q->SetRegistryPath(Key);
  {
    // The block closes this key before the load below opens it.
    TRegistry W;
    ASSERT_TRUE(W.OpenKey(Key, true));
    W.WriteInteger("ZoomStep", 45);
  }
  TextToComponent(Text, Q);
  // The text says 35 and the key 45. The key wins because it is read after the stored properties.
  EXPECT_EQ(Q->GetZoomStep(), 45);
  EXPECT_EQ(Q->GetMeasurementUnits(), pmuPoints);

  // Without the option the key is neither read nor written.
  auto* S = new TdxPreview(Form.get());
  S->SetParent(Form.get());
  S->SetRegistryPath(Key);
  TextToComponent(ComponentToText(S), S);
  // 10 is the step a new control starts with, so the 45 in the key was not read.
  EXPECT_EQ(S->GetZoomStep(), 10);
  S->SetZoomStep(70);
  delete S;
  {
    TRegistry W;
    ASSERT_TRUE(W.OpenKeyReadOnly(Key));
    // Still 45 and not 70: deleting a control without the option leaves the key alone.
    EXPECT_EQ(W.ReadInteger("ZoomStep"), 45);
  }
  delete Q;  // saves 45 again
  // Must follow the deletion of Q, whose destruction would otherwise create the key again.
  R.DeleteKey(Key);
}

TEST_F(PreviewTest, ACentredPictureBackgroundGrowsWithTheZoom) {
  Bare(700, 600);
  // Without the handler no page content is drawn, so the middle of the page shows the background
  // alone.
  P->OnDrawPageContent = {};
  P->SetPageCount(1);
  TBitmap Pic;
  Pic.SetSize(20, 20);
  Pic.Canvas()->Brush()->SetColor(clRed);
  Pic.Canvas()->FillRect(TRect{0, 0, 20, 20});
  P->GetPageBackground()->SetPicture(&Pic);
  P->GetPageBackground()->SetPictureMode(ppmCenter);
  P->GetPageBackground()->SetMode(bmPicture);
  const COLORREF Red = RGB(255, 0, 0);
  struct TCase {
    Integer Zoom, Half;  // the red square's half width on the screen
  };
  for (const TCase& C : {TCase{100, 10}, TCase{50, 5}, TCase{200, 20}}) {
    SCOPED_TRACE(C.Zoom);
    P->SetZoomFactor(C.Zoom);
    P->Repaint();
    Pump();
    // The page's middle into the view (at 200 % it lies below it).
    TRect B = P->Pages(0)->Bounds();
    // The page's bounds are relative to the view, so adding the scroll position gives a place in
    // the document. 350 and 300 are half the client's size, which puts the page's middle in the
    // centre as far as the scroll range allows.
    P->SetLeftPos(P->GetLeftPos() + B.Left + B.Width() / 2 - 350);
    P->SetTopPos(P->GetTopPos() + B.Top + B.Height() / 2 - 300);
    P->Repaint();
    Pump();
    // The scrolling has moved the page, so its bounds are read once more before the middle is
    // worked out.
    B = P->Pages(0)->Bounds();
    const TPoint Mid{B.Left + B.Width() / 2, B.Top + B.Height() / 2};
    ASSERT_TRUE(P->GetClientRect().Contains(Mid));
    // At 100 % the square covers Mid.X - 10 to Mid.X + 9. The points outside are Mid.X - 12 and
    // Mid.X + 11, which leaves one pixel on each side for rounding.
    EXPECT_EQ(Pixel(Mid.X - C.Half, Mid.Y), Red);
    EXPECT_EQ(Pixel(Mid.X + C.Half - 1, Mid.Y), Red);
    EXPECT_NE(Pixel(Mid.X - C.Half - 2, Mid.Y), Red);
    EXPECT_NE(Pixel(Mid.X + C.Half + 1, Mid.Y), Red);
  }
}

TEST_F(PreviewTest, HostileStoredValuesGiveSoundBoundsWithoutAHang) {
  Bare(600, 400);
  P->SetPageCount(5);
  // Values no writer makes: a file or a registry key edited by hand.
  const AnsiString Text =
      "object TdxPreview\n"
      "  MaxZoomFactor = 2147483647\n"
      "  MinZoomFactor = -3\n"
      "  OriginalPageSize.X = 2147483647\n"
      "  OriginalPageSize.Y = -20\n"
      "  PageXCount = 2000000000\n"
      "  PageYCount = -1\n"
      "  ZoomStep = 2147483647\n"
      "  ZoomFactor = 2147483647\n"
      "  ZoomMode = pzmPages\n"
      "end\n";
  // The loading goes through the limits too: each value ends up in its range, and the control must
  // still be able to lay out its five pages.
  TextToComponent(Text, P);
  Pump();
  EXPECT_EQ(P->GetMaxZoomFactor(), TCustomdxPreview::MaxZoomLimit);
  EXPECT_EQ(P->GetMinZoomFactor(), 5);
  EXPECT_EQ(P->GetOriginalPageSize()->GetX(), TCustomdxPreview::MaxPageLength);
  EXPECT_EQ(P->GetOriginalPageSize()->GetY(), P->GetMinUsefulSize().Y) << "raised to the useful height";
  // A count of -1 is raised to 1, since the layout cannot work with fewer than one row.
  EXPECT_EQ(P->GetPageYCount(), 1);
  EXPECT_EQ(P->GetZoomMode(), pzmPages);
  EXPECT_GE(P->GetZoomFactor(), 5);
  EXPECT_EQ(P->ColumnCount(), 1) << "a page a kilometre wide takes a row of its own";
  const TdxRect64& B = P->Pages(0)->Bounds64();
  EXPECT_GT(B.Right, B.Left);
  EXPECT_GT(B.Bottom, B.Top);
  // Leaves the fitted mode, so that the zoom now follows the step.
  P->SetZoomMode(pzmNone);
  // Whatever is kept of the stored step of 2147483647, one step in has to end at the maximum and
  // one step out at the minimum of 5, although a plain 32-bit sum could overflow.
  P->ZoomIn();
  EXPECT_EQ(P->GetZoomFactor(), TCustomdxPreview::MaxZoomLimit) << "a huge step stops at the maximum";
  EXPECT_EQ(P->TotalWidth(), 377952800 + 2 * P->Indent()) << "a kilometre at 10 000 %: 3 779 528 pixels a hundred times";
  // Scrolls to the far right and paints there, which exercises the drawing with coordinates in the
  // hundreds of millions.
  P->SetLeftPos(P->TotalWidth());
  P->Repaint();
  Pump();
  P->ZoomOut();
  EXPECT_EQ(P->GetZoomFactor(), 5);
}
