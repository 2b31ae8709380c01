// The six margins: bounds and couplings, the drag, its cancel, the hint and
// the value texts.
#include "preview/control/PreviewTestSupport.h"

#include <algorithm>
#include <string>

#include "platform/forms/ControlMessages.h"
#include "platform/rtl/Locale.h"
#include "platform/win/SysColors.h"

#include "platform/win/Window.h"

namespace {
// Works on a single A4 page shown whole at 100 %, so client coordinates and margin values are easy
// to relate: values are tenths of a millimetre, and 254 of them make one inch or 96 pixels.
class MarginsTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    Bare(900, 1250);
    P->SetPageCount(1);  // selected at once, at 100 %: 794 x 1123
    P->SetFocus();
    Pump();
  }
  TdxPreviewPageMargins* M() { return P->GetMargins(); }
  // Asked for anew at each use, since a zoom or a resize moves the page.
  TRect Page() { return P->Pages(0)->Bounds(); }
};
}  // namespace

TEST_F(MarginsTest, BoundsOfAnA4PageWithTheDefaultMargins) {
  struct TCase {
    TdxPreviewPageMargin* Margin;
    Integer Min, Max;
    const char* Why;
  };
  // A strip of 500 must stay free between opposite margins, so the left one ends at 2100 - 500 -
  // 254 = 1346. The top one cannot go below 254, the header's 127 plus its minimum size of 127.
  const TCase Cases[] = {
      {M()->Left(), 0, 2100 - 500 - 254, "PW - UW - R"},
      {M()->Right(), 0, 2100 - 254 - 500, "PW - L - UW"},
      {M()->Top(), 127 + 127, 2970 - 500 - 254, "header + its minimum .. PH - UH - B"},
      {M()->Bottom(), 127 + 127, 2970 - 500 - 254, "footer + its minimum .. PH - UH - T"},
      {M()->Header(), 0, 2970 - 127 - 500 - 254, "PH - MH - UH - B"},
      {M()->Footer(), 0, 2970 - 254 - 500 - 127, "PH - T - UH - MF"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(C.Margin->ActualMinValue(), C.Min);
    EXPECT_EQ(C.Margin->ActualMaxValue(), C.Max);
    // Values outside the range are clamped to the nearer bound, not refused.
    C.Margin->SetValue(-100);
    EXPECT_EQ(C.Margin->GetValue(), C.Min);
    C.Margin->SetValue(100000);
    EXPECT_EQ(C.Margin->GetValue(), C.Max);
    // Each bound depends on the neighbours, so the margin goes back before the next row: a left
    // margin left at 1346 would cut the right one's maximum to 2100 - 1346 - 500 = 254.
    C.Margin->RestoreDefaults();
  }
}

TEST_F(MarginsTest, MarginsPushEachOtherAndTheLimitsHold) {
  M()->Top()->SetValue(100);
  EXPECT_EQ(M()->Top()->GetValue(), 254) << "room for the header and its minimum size";
  // A raised minimum moves a margin that is already set: 127 + 200 = 327 is more than the 254 it
  // stands at.
  P->SetMinHeaderSize(200);
  EXPECT_EQ(M()->Top()->GetValue(), 327) << "pushed to the new minimum + header";
  M()->Left()->SetValue(1000);
  EXPECT_EQ(M()->Right()->ActualMaxValue(), 2100 - 1000 - 500);
  // With the left margin at 1000 only 600 remain for the right one, so 900 is cut to 600 and the
  // left one is not pushed back.
  M()->Right()->SetValue(900);
  EXPECT_EQ(M()->Right()->GetValue(), 600);
  // MaxValue: -1 is unlimited; below the value it lowers the value.
  M()->Left()->SetMaxValue(300);
  EXPECT_EQ(M()->Left()->GetValue(), 300);
  M()->Left()->SetValue(400);
  EXPECT_EQ(M()->Left()->GetValue(), 300);
  M()->Left()->SetMaxValue(-1);
  M()->Left()->SetValue(400);
  EXPECT_EQ(M()->Left()->GetValue(), 400);
  // A minimum above the current value raises it at once, from 400 to 450, just as a lower maximum
  // pulled it down to 300 before.
  M()->Left()->SetMinValue(450);
  EXPECT_EQ(M()->Left()->GetValue(), 450);
}

TEST_F(MarginsTest, DraggingTheLeftMarginToTheFarRightReleasesAtTheBoundExactly) {
  int Changed = 0;
  struct THear : TObject {
    int* N;
    void Margin(TObject*, TdxPreviewPageMargin*) { ++*N; }
  } H;
  H.N = &Changed;
  P->OnMarginChanged = TdxPreviewMarginEvent(&H, &THear::Margin);
  const Integer X = M()->Left()->LineBounds().Left;
  // 254 tenths of a millimetre are one inch, 96 pixels at 100 %.
  EXPECT_EQ(X, Page().Left + 96);
  const Integer Y = Page().Top + 500;
  // The hit info is a set of bits, one for each part under the point. Two pixels beside the line
  // still count as the margin, and the page below it is reported as well.
  EXPECT_EQ(P->GetHitInfoAt({X + 2, Y}), (1 << phtPage) | (1 << phtMarginLeft));
  Press(P, {X + 2, Y});
  EXPECT_TRUE(P->IsMarginDragging());
  // The pointer goes far past the range; the line stops at its bound while the drag itself goes
  // on.
  MoveTo(P, {P->ClientWidth() - 1, Y});
  EXPECT_EQ(M()->Left()->GetDraggingPos(), M()->Left()->MaxPos()) << "the line stops at the bound";
  Release(P, {P->ClientWidth() - 1, Y});
  EXPECT_FALSE(P->IsMarginDragging());
  // The bound cannot come from the line's pixel: 1346 is 508.7 pixels, and a line on pixel 509
  // would convert back to 1346.7. A release at the bound therefore has to take the bound's own
  // value.
  EXPECT_EQ(M()->Left()->GetValue(), 2100 - 500 - 254) << "PW - UW - R, not a rounded neighbour";
  // The whole drag counts as one change, reported with the release and not for each move.
  EXPECT_EQ(Changed, 1);
  // A release where the press was leaves the value alone.
  const Integer X2 = M()->Left()->LineBounds().Left;
  Press(P, {X2, Y});
  Release(P, {X2, Y});
  EXPECT_EQ(M()->Left()->GetValue(), 1346);
  EXPECT_EQ(Changed, 1);
}

TEST_F(MarginsTest, EscapeDuringADragRestoresTheLineAndKeepsTheValue) {
  const Integer X = M()->Left()->LineBounds().Left;
  const Integer Y0 = Page().Top + 300;
  std::vector<COLORREF> Before, BeforeNew;
  // Samples 20 rows where the line stands and 100 pixels to the right, where the drag will put it.
  // They are taken before the press and serve as the reference for both places.
  for (Integer Y = Y0; Y < Y0 + 20; ++Y) {
    Before.push_back(Pixel(X, Y));
    BeforeNew.push_back(Pixel(X + 100, Y));
  }
  Press(P, {X, Y0});
  MoveTo(P, {X + 100, Y0});
  EXPECT_NE(Pixel(X, Y0 + 1), Before[1]) << "the old line shows inverted during the drag";
  Key(VK_ESCAPE);
  EXPECT_FALSE(P->IsMarginDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(M()->Left()->GetValue(), 254);
  // Both places must match again, the old line and the spot the dragged one had reached, so the
  // cancel has to undo what the drag drew in each.
  for (Integer Y = Y0; Y < Y0 + 20; ++Y) {
    EXPECT_EQ(Pixel(X, Y), Before[size_t(Y - Y0)]) << Y;
    EXPECT_EQ(Pixel(X + 100, Y), BeforeNew[size_t(Y - Y0)]) << Y;
  }
}

TEST_F(MarginsTest, TheHintComesAfterHalfASecondBesideThePointerAndGoesAfterTenSeconds) {
  const Integer X = M()->Left()->LineBounds().Left;
  const Integer Y = Page().Top + 400;
  MoveTo(P, {X + 1, Y});
  // 490 ms lie just short of the half second and the next 20 just past it. Before that the hint
  // window may be absent or merely hidden; both count as not shown.
  Wait(490);
  EXPECT_TRUE(!P->MarginHintWindow() || !P->MarginHintWindow()->IsShown());
  Wait(20);
  ASSERT_TRUE(P->MarginHintWindow());
  ASSERT_TRUE(P->MarginHintWindow()->IsShown());
  EXPECT_EQ(P->MarginHintWindow()->GetText(), "Left Margin: 1 \"");
  TRect R;
  GetWindowRect(P->MarginHintWindow()->Handle(), &R);
  const TPoint S = P->ClientToScreen({X, Y});
  // Sideways the hint is placed from the line at X, not from the pointer at X + 1; downwards it
  // follows the pointer's height.
  EXPECT_EQ(R.Right, S.X - 5) << "a left margin's hint stands left of the line";
  EXPECT_EQ(R.Top, S.Y + 5);
  // The picture is written only if the variable names a folder; the checks do not depend on it.
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) {
    const TRect Area{R.Left - 20, R.Top - 20, R.Right + 40, R.Bottom + 20};
    D().SaveScreenshot(std::string(Dir) + "/preview_margin_hint.png", &Area);
  }
  // By now the hint has stood for about 9 seconds, and after the next 1600 ms for about 10.6, so
  // the two checks lie on either side of the ten-second limit.
  Wait(9000, 100);
  EXPECT_TRUE(P->MarginHintWindow() && P->MarginHintWindow()->IsShown());
  Wait(1600, 100);
  EXPECT_FALSE(P->MarginHintWindow() && P->MarginHintWindow()->IsShown());
}

TEST_F(MarginsTest, ValueTextsInEachUnit) {
  struct TCase {
    TdxPreviewMeasurementUnits U;
    Integer Value;
    const char* Text;
  };
  // An inch is 254 units, 72 points or 6 picas, so 127 gives 3 pi. 100 / 254 = 0.3937 is cut to
  // two decimals, and zeros at the end are dropped, as in 210 mm.
  const TCase Cases[] = {
      {pmuMillimeters, 254, "25.4 mm"}, {pmuMillimeters, 2100, "210 mm"}, {pmuInches, 254, "1 \""},
      {pmuInches, 127, "0.5 \""},       {pmuInches, 100, "0.39 \""},      {pmuCentimeters, 254, "2.54 cm"},
      {pmuPoints, 254, "72 pt"},        {pmuPicas, 127, "3 pi"},          {pmuDefault, 254, "1 \""},
  };
  for (const TCase& C : Cases) {
    P->SetMeasurementUnits(C.U);
    EXPECT_EQ(P->MarginValueToString(C.Value), C.Text) << C.Value;
  }
  P->SetMeasurementUnits(pmuMillimeters);
  EXPECT_EQ(P->GetPageSizeString(), "210 mm x 297 mm");
}

TEST_F(MarginsTest, TheDefaultUnitFollowsTheUsersMeasurementSystem) {
  struct TCase {
    const char* Measure;
    const char* Value;
    const char* PageSize;
  };
  const TCase Cases[] = {
      {"0", "25.4 mm", "210 mm x 297 mm"},
      {"1", "1 \"", "8.27 \" x 11.69 \""},
      {"2", "1 \"", "8.27 \" x 11.69 \""},  // anything but "0" is not metric
  };
  // Only the default unit looks at the locale, so it has to be set for the rows to make a
  // difference.
  P->SetMeasurementUnits(pmuDefault);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Measure);
    // Lives for one pass of the loop, so each row runs under its own measurement system. In inches
    // the page is 2100 / 254 = 8.27 by 2970 / 254 = 11.69.
    TLocaleOverride Locale({{LOCALE_IMEASURE, C.Measure}});
    EXPECT_EQ(P->ActualMeasurementUnits(), C.Measure[0] == '0' ? pmuMillimeters : pmuInches);
    EXPECT_EQ(P->MarginValueToString(254), C.Value);
    EXPECT_EQ(P->GetPageSizeString(), C.PageSize);
    EXPECT_EQ(M()->Left()->HintText(), AnsiString("Left Margin: ") + C.Value);
  }
  // An explicit unit does not ask the locale.
  TLocaleOverride Metric({{LOCALE_IMEASURE, "0"}});
  P->SetMeasurementUnits(pmuInches);
  EXPECT_EQ(P->MarginValueToString(254), "1 \"");
}

TEST_F(MarginsTest, AnAssignedCaptionWinsAndRestoringKeepsTheDefaultsCoupled) {
  EXPECT_EQ(M()->Header()->GetCaption(), "Header");
  // An empty text is still an assigned caption. The control keeps that fact apart from the text,
  // and only restoring the defaults clears it and brings "Header" back.
  M()->Header()->SetCaption("");
  EXPECT_TRUE(M()->Header()->IsCaptionAssigned());
  EXPECT_EQ(M()->Header()->GetCaption(), "");
  M()->Header()->RestoreDefaults();
  EXPECT_EQ(M()->Header()->GetCaption(), "Header");
  EXPECT_EQ(M()->Header()->GetValue(), 127);
}

TEST_F(MarginsTest, WithoutShowOnDragADragShowsNoHint) {
  P->SetOptionsHint({pohShowForMargins});
  const Integer X = M()->Left()->LineBounds().Left;
  const Integer Y = Page().Top + 400;
  Press(P, {X, Y});
  MoveTo(P, {X + 40, Y});
  // Longer than the half second after which a resting pointer gets its hint, so a hint that comes
  // late would be caught too.
  Wait(600);
  EXPECT_FALSE(P->MarginHintWindow() && P->MarginHintWindow()->IsShown());
  Release(P, {X + 40, Y});
  // Shows that a drag really took place; otherwise the missing hint would prove nothing.
  EXPECT_NE(M()->Left()->GetValue(), 254);
}

// With the hint on drags, pressing a line shows its hint at once, and each
// step of the drag rewrites it with the value the line stands at; the
// release takes it away.
TEST_F(MarginsTest, ADragShowsAHintWhoseTextFollowsTheLine) {
  // The whole page on the form, so that every line can be reached.
  Bare(740, 590);
  // At 50 % the page is 397 x 562 pixels and fits the form whole.
  P->SetZoomFactor(50);
  Pump();
  P->SetOptionsHint({pohShowForMargins, pohShowOnDrag});
  P->SetMeasurementUnits(pmuMillimeters);
  struct TCase {
    TdxPreviewPageMargin* Margin;
    TPoint Step;
    const char* Caption;
  };
  const TCase Cases[] = {
      {M()->Left(), {20, 0}, "Left Margin: "},
      {M()->Bottom(), {0, -15}, "Bottom Margin: "},
      {M()->Header(), {0, 12}, "Header: "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Caption);
    const TRect L = C.Margin->LineBounds();
    // A third of the way along the line keeps the press clear of the places where margin lines
    // cross. Inside the loop this point hides the helper of the same name.
    TPoint At = C.Margin->IsVertical() ? TPoint{L.Left, Page().Top + Page().Height() / 3}
                                       : TPoint{Page().Left + Page().Width() / 3, L.Top};
    Press(P, At);
    ASSERT_TRUE(P->IsMarginDragging());
    ASSERT_TRUE(P->MarginHintWindow() && P->MarginHintWindow()->IsShown()) << "shown as the drag starts";
    // At the press the text shows the stored value; once the line has moved it shows the dragging
    // value, while the stored one waits for the release.
    EXPECT_EQ(P->MarginHintWindow()->GetText(), C.Caption + P->MarginValueToString(C.Margin->GetValue()));
    for (int I = 0; I < 2; ++I) {
      At = {At.X + C.Step.X, At.Y + C.Step.Y};
      MoveTo(P, At);
      ASSERT_TRUE(P->MarginHintWindow());
      EXPECT_EQ(P->MarginHintWindow()->GetText(),
                C.Caption + P->MarginValueToString(C.Margin->DraggingValue()));
      EXPECT_NE(C.Margin->DraggingValue(), C.Margin->GetValue()) << "the line has moved";
    }
    Release(P, At);
    EXPECT_FALSE(P->MarginHintWindow() && P->MarginHintWindow()->IsShown()) << "gone with the drag";
    // The press was exactly on the line, so the pointer's last coordinate is the line's, and the
    // new value is that pixel converted.
    EXPECT_EQ(C.Margin->GetValue(), C.Margin->PixelsToValue(C.Margin->IsVertical() ? At.X : At.Y));
  }
}

// Each margin dragged past either end of its range and released there
// lands on that bound exactly, at a zoom where pixels and tenths of a
// millimetre do not divide evenly.
TEST_F(MarginsTest, EveryMarginReleasedBeyondItsRangeLandsOnTheBound) {
  Bare(740, 590);
  // At 47 % an inch is 45.12 pixels, so one pixel stands for about 5.6 tenths of a millimetre and
  // a value taken from a pixel would mostly miss the bound.
  P->SetZoomFactor(47);
  Pump();
  for (Integer I = 0; I < M()->Count(); ++I) {
    TdxPreviewPageMargin* G = M()->Items(I);
    for (bool ToMax : {true, false}) {
      SCOPED_TRACE(std::string(G->GetCaption()) + (ToMax ? " to its largest value" : " to its smallest value"));
      // Read before the drag, while the other margins still have their defaults, because they
      // decide the range.
      const Integer Want = ToMax ? G->ActualMaxValue() : G->ActualMinValue();
      const TRect L = G->LineBounds();
      const TPoint From = G->IsVertical() ? TPoint{L.Left, Page().Top + Page().Height() / 3}
                                          : TPoint{Page().Left + Page().Width() / 3, L.Top};
      // Forward margins grow with the coordinate; the control's edge lies
      // beyond every bound.
      const bool Up = ToMax == G->IsForward();
      const TPoint To = G->IsVertical() ? TPoint{Up ? P->ClientWidth() - 1 : 0, From.Y}
                                        : TPoint{From.X, Up ? P->ClientHeight() - 1 : 0};
      Press(P, From);
      ASSERT_TRUE(P->IsMarginDragging());
      MoveTo(P, To);
      Release(P, To);
      EXPECT_EQ(G->GetValue(), Want);
      M()->RestoreDefaults();
      // The next press is a click of its own, not the second of a double.
      AdvanceClock(1000);
      Pump();
    }
  }
}

// Restoring the collection's defaults goes through each margin's setters:
// the couplings hold (the top margin still leaves room for a raised
// minimum header size), each change is reported, and the limits, states
// and captions return.
TEST_F(MarginsTest, RestoringTheDefaultsKeepsTheCouplingsAndReportsEachChange) {
  std::vector<TdxPreviewPageMargin*> Changed;
  struct THear : TObject {
    std::vector<TdxPreviewPageMargin*>* List;
    void Margin(TObject*, TdxPreviewPageMargin* AMargin) { List->push_back(AMargin); }
  } H;
  H.List = &Changed;
  for (Integer I = 0; I < M()->Count(); ++I) {
    TdxPreviewPageMargin* G = M()->Items(I);
    // The page margins move; the header and footer keep their distance.
    if (I < 4) G->SetValue(G->GetValue() + 40);
    // Setting the maximum to the current value pins the margin there, so restoring works only if
    // the limit goes before the value is set.
    G->SetMaxValue(G->GetValue());
    G->SetEnabled(false);
    G->SetVisible(false);
    G->SetCaption("");
  }
  M()->Left()->SetMinValue(300);
  // The header's 127 + 200 = 327 now asks more of the top margin than its limit of 254 + 40 = 294
  // allows.
  P->SetMinHeaderSize(200);
  // Connected after the preparation, so the list holds only what the restoring reports.
  P->OnMarginChanged = TdxPreviewMarginEvent(&H, &THear::Margin);
  M()->RestoreDefaults();
  struct TCase {
    TdxPreviewPageMargin* Margin;
    Integer Value;
    bool Moved;
    const char* Caption;
  };
  const TCase Cases[] = {
      {M()->Left(), 254, true, "Left Margin"},
      // Its limit had held it below the header + the raised minimum; free
      // of the limit it is pushed there.
      {M()->Top(), 127 + 200, true, "Top Margin"},
      {M()->Right(), 254, true, "Right Margin"},
      {M()->Bottom(), 254, true, "Bottom Margin"},
      {M()->Header(), 127, false, "Header"},
      {M()->Footer(), 127, false, "Footer"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Caption);
    EXPECT_EQ(C.Margin->GetValue(), C.Value);
    EXPECT_EQ(C.Margin->GetMinValue(), 0);
    EXPECT_EQ(C.Margin->GetMaxValue(), -1);
    EXPECT_TRUE(C.Margin->GetEnabled());
    EXPECT_TRUE(C.Margin->GetVisible());
    EXPECT_FALSE(C.Margin->IsCaptionAssigned());
    EXPECT_EQ(C.Margin->GetCaption(), C.Caption);
    EXPECT_EQ(std::count(Changed.begin(), Changed.end(), C.Margin), C.Moved ? 1 : 0) << "each change reported";
  }
  // The handler and its list are locals of this test, so the event is cleared before they go.
  P->OnMarginChanged = TdxPreviewMarginEvent();
}

TEST_F(PreviewTest, ThePageNumberHintNamesTheVisiblePages) {
  Bare(400, 300);
  P->SetPageCount(10);
  P->SetZoomFactor(20);  // two columns of 159 x 225: rows 0 and 1 show
  Integer First = 0, Last = 0;
  // Page indexes count from 0 and the text from 1. Two columns with rows 0 and 1 in view are pages
  // 0 to 3, which read as 1 - 4; a single page is named without a range.
  P->GetPartVisiblePageRanges(First, Last);
  EXPECT_EQ(P->DoGetPageNumberHint(), "Page:  " + IntToStr(First + 1) + " - " + IntToStr(Last + 1));
  EXPECT_EQ(First, 0);
  P->SetPageCount(1);
  EXPECT_EQ(P->DoGetPageNumberHint(), "Page:  1");
}

TEST_F(MarginsTest, AtDesignTimeTheMarginLinesTakeTheMouse) {
  const Integer X = M()->Left()->LineBounds().Left;
  const Integer Y = Page().Top + 500;
  // Puts the question a form designer asks: the point is packed as in a mouse message, and a
  // result other than 0 lets the control have the mouse.
  auto Asks = [&](TPoint Pt) { return P->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(Pt.X, Pt.Y)); };
  EXPECT_EQ(Asks({X + 2, Y}), 1) << "on the left margin's grip";
  EXPECT_EQ(Asks({X + 40, Y}), 0) << "elsewhere on the page";
  EXPECT_EQ(Asks({2, 2}), 0) << "beside the page";
  Press(P, {X + 2, Y});
  ASSERT_TRUE(P->IsMarginDragging());
  // The pointer leaves the line during a drag, so the control has to claim the mouse everywhere
  // until the release.
  EXPECT_EQ(Asks({2, 2}), 1) << "anywhere while a margin is dragged";
  Release(P, {X + 2, Y});
}

namespace {
COLORREF PenColor(HPEN Pen) {
  // Zeroed first, so a call that fills nothing in gives colour 0 and not a leftover from the
  // stack.
  LOGPEN L{};
  GetObjectA(Pen, sizeof L, &L);
  return L.lopnColor;
}
}  // namespace

TEST_F(MarginsTest, TheDottedMarginPenFollowsASystemColourChange) {
  // The system colours are shared beyond this control, so the old value is kept here and put back
  // at the end.
  const COLORREF Saved = GetSysColor(COLOR_WINDOWTEXT);
  const int Index[] = {COLOR_WINDOWTEXT};
  const COLORREF Teal = RGB(0, 128, 128);
  // Were the colour teal already, the change could not be told from no change.
  ASSERT_NE(Saved, Teal);
  EXPECT_EQ(PenColor(P->MarginPen()), Saved) << "clWindowText as it was";
  SetSysColors(1, Index, &Teal);
  P->Perform(CM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(PenColor(P->MarginPen()), Teal) << "the system colour re-resolved";
  // A plain colour does not depend on the table: its pen stays as made.
  P->SetMarginColor(clRed);
  // The handle is compared as well as the colour, to show that the pen was kept and not made again
  // in the same red.
  const HPEN Red = P->MarginPen();
  P->Perform(CM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(P->MarginPen(), Red);
  EXPECT_EQ(PenColor(Red), RGB(255, 0, 0));
  SetSysColors(1, Index, &Saved);
}
