// A toolbar window's frame and size: a floating bar resized by its edges,
// the size grip of a status-bar-like bar, a narrow bar's most recent links,
// the mark's hot state, a placed site's alignment, the update lock and the
// built-in sites' stored sizes, and bars that outlive their form's window.
#include "../extitems/ExtItemsTestSupport.h"

#include "../BarsGolden.h"

#include "bars/customize/dxBarCustomizing.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/Paint.h"

namespace {

class BarFramesTest : public ExtItemsWindowTest {
protected:
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
  // Buttons named B1..Bn with captions of equal width.
  void AddButtons(int N) {
    for (int I = 1; I <= N; ++I) {
      const std::string Name = "B" + std::to_string(I);
      Add<TdxBarButton>(Name.c_str(), ("Item " + std::to_string(I)).c_str());
    }
  }
  static void Drag(TPoint From, TPoint To) {
    HeadlessDisplay().MouseMove(From.X, From.Y);
    HeadlessDisplay().MouseDown(From.X, From.Y);
    HeadlessDisplay().MouseMove((From.X + To.X) / 2, (From.Y + To.Y) / 2);
    HeadlessDisplay().MouseMove(To.X, To.Y);
    HeadlessDisplay().MouseUp(To.X, To.Y);
    Settle();
  }
  TPoint Screen(TCustomdxBarControl* W, TPoint ClientPt) const { return W->ClientToScreen(ClientPt); }
  static void ClickOn(TPoint P) {
    HeadlessDisplay().Click(P.X, P.Y);
    Settle();
  }
};

// A floating bar is sized along one dimension at a time: its left and right
// edges change the width and the items wrap to it, its top and bottom edges
// change the height and the bar takes the narrowest width that fits it;
// corners count as the nearer edge.
TEST_F(BarFramesTest, AFloatingBarIsResizedByItsEdgesOneDimensionAtATime) {
  AddButtons(6);
  Bar->SetDockingStyle(dsNone);
  // Clear of the form, which would lie above it where they overlap.
  Bar->SetFloatLeft(700);
  Bar->SetFloatTop(400);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_EQ(W->DockingStyle(), dsNone);
  const TRect Start = W->BoundsRect();
  // The look's frame round the items: its left and right extents.
  const TRect F = W->FrameExtents(dsNone);
  // The frame's hit test: edges, corners reduced, the caption and items not.
  struct Case {
    TPoint Client;
    Integer Hit;
  };
  const Integer Wd = W->GetWidth(), Ht = W->GetHeight();
  for (const Case& C : {Case{{0, Ht / 2}, HTLEFT}, Case{{Wd - 1, Ht / 2}, HTRIGHT}, Case{{Wd / 2, 0}, HTTOP},
                        Case{{Wd / 2, Ht - 1}, HTBOTTOM}, Case{{0, 0}, HTTOP}, Case{{Wd - 1, Ht - 1}, HTBOTTOM},
                        Case{{F.Left + 5, Ht / 2}, HTCLIENT}}) {
    const TPoint S = Screen(W, C.Client);
    EXPECT_EQ(SendMessageA(W->Handle(), WM_NCHITTEST, 0, MAKELPARAM(S.X, S.Y)), C.Hit)
        << C.Client.X << "," << C.Client.Y;
  }
  // The right edge dragged left: narrower, taller (the items wrap), the left
  // edge stays.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(WindowFromPoint(Screen(W, {Wd - 1, Ht / 2})), W->Handle());
  Drag(Screen(W, {Wd - 1, Ht / 2}), Screen(W, {Wd / 2, Ht / 2}));
  const TRect Narrow = W->BoundsRect();
  EXPECT_EQ(Narrow.Left, Start.Left);
  EXPECT_EQ(Narrow.Top, Start.Top);
  EXPECT_LT(Narrow.Width(), Start.Width());
  EXPECT_GT(Narrow.Height(), Start.Height()) << "the items wrapped to more lines";
  EXPECT_EQ(Bar->GetFloatClientWidth(), Narrow.Width() - F.Left - F.Right) << "the bar remembers its width";
  // The bottom edge dragged back up to the first height: as wide as needed
  // to fit it again, the top edge stays.
  Drag(Screen(W, {W->GetWidth() / 2, W->GetHeight() - 1}), Screen(W, {W->GetWidth() / 2, Start.Height() - 1}));
  EXPECT_EQ(W->BoundsRect().Top, Start.Top);
  EXPECT_EQ(W->GetHeight(), Start.Height());
  EXPECT_EQ(W->GetWidth(), Start.Width());
  // Never narrower than one item, however far the edge goes.
  Drag(Screen(W, {W->GetWidth() - 1, W->GetHeight() / 2}), Screen(W, {-300, W->GetHeight() / 2}));
  EXPECT_EQ(W->GetWidth(), W->GetMinAlong());
  EXPECT_GT(W->GetWidth(), F.Left + F.Right);
}

// A borderless bar docked at the bottom across the whole row is drawn as a
// status bar: a border strip on top and, while the form is not maximized
// and the bar lies on the form's bottom edge, a size grip that sizes the
// form.
TEST_F(BarFramesTest, AStatusBarLikeBarShowsASizeGripThatSizesTheForm) {
  Form->SetBorderStyle(bsSizeable);
  AddButtons(2);
  Bar->SetDockingStyle(dsBottom);
  Bar->SetWholeRow(true);
  Bar->SetBorderStyle(bbsNone);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(Bar->CanHaveSizeGrip());
  EXPECT_TRUE(W->ShowsSizeGrip());
  const TRect Grip = W->SizeGripRect();
  ASSERT_FALSE(Grip.IsEmpty());
  EXPECT_EQ(Grip.Right, W->GetWidth());
  EXPECT_EQ(Grip.Bottom, W->GetHeight());
  const TPoint InGrip = Screen(W, {Grip.Right - 3, Grip.Bottom - 3});
  EXPECT_EQ(SendMessageA(W->Handle(), WM_NCHITTEST, 0, MAKELPARAM(InGrip.X, InGrip.Y)), HTBOTTOMRIGHT);
  // The items keep clear of the grip and of the top border.
  for (Integer I = 0; I < Bar->ItemLinks()->Count(); ++I) {
    const TRect R = Bar->ItemLinks()->GetItem(I)->GetItemRect();
    EXPECT_LE(R.Right, Grip.Left);
    EXPECT_GE(R.Top, 1);
  }
  // Dragging the grip sizes the form.
  const TRect Before = Form->BoundsRect();
  Drag(InGrip, {InGrip.X + 40, InGrip.Y + 30});
  EXPECT_EQ(Form->GetWidth(), Before.Width() + 40);
  EXPECT_EQ(Form->GetHeight(), Before.Height() + 30);
  // No grip on a maximized form, nor with SizeGrip off, nor with a border.
  Bar->SetSizeGrip(false);
  Settle();
  EXPECT_FALSE(W->ShowsSizeGrip());
  EXPECT_TRUE(W->SizeGripRect().IsEmpty());
  Bar->SetSizeGrip(true);
  Form->SetWindowState(wsMaximized);
  Settle();
  EXPECT_FALSE(Toolbar()->ShowsSizeGrip());
  Form->SetWindowState(wsNormal);
  Bar->SetBorderStyle(bbsSingle);
  Settle();
  EXPECT_FALSE(Bar->CanHaveSizeGrip());
  EXPECT_TRUE(Toolbar()->SizeGripRect().IsEmpty());
}

// A one-line bar too short for its links shows the most recently used
// ones that fit, in their order on the bar; the rest stay reachable
// through the mark. Widened again, it shows them all.
TEST_F(BarFramesTest, ANarrowBarShowsItsMostRecentlyUsedLinks) {
  M->SetStyle(bmsOffice11);
  AddButtons(6);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  TdxBarItemLinks* L = Bar->ItemLinks();
  ASSERT_TRUE(L->KeepsUsage());
  ASSERT_EQ(L->GetShownCount(), 6);
  // Items 5 and 6 were used last.
  L->GetItem(4)->MarkRecentlyUsed(true);
  L->GetItem(5)->MarkRecentlyUsed(true);
  const Integer Full = W->GetMaxAlong();
  const Integer One = L->GetItem(0)->GetItemRect().Width();
  // Room for about three items: the two used last come first.
  TdxDockControl* D = W->DockControl();
  ASSERT_NE(D, nullptr);
  Form->SetWidth(W->FrameAlong() + 3 * One + TdxBarControl::MarkSize + 4 + (Form->GetWidth() - D->GetWidth()));
  Settle();
  ASSERT_LT(W->GetWidth(), Full);
  ASSERT_GE(L->GetShownCount(), 2);
  ASSERT_LT(L->GetShownCount(), 6);
  std::vector<TdxBarItemLink*> Shown;
  for (Integer I = 0; I < L->GetShownCount(); ++I) Shown.push_back(L->GetShownLink(I));
  EXPECT_NE(std::find(Shown.begin(), Shown.end(), L->GetItem(4)), Shown.end());
  EXPECT_NE(std::find(Shown.begin(), Shown.end(), L->GetItem(5)), Shown.end());
  for (std::size_t I = 1; I < Shown.size(); ++I) EXPECT_LT(Shown[I - 1]->Index(), Shown[I]->Index());
  for (TdxBarItemLink* S : Shown) EXPECT_FALSE(S->GetItemRect().IsEmpty()) << "every shown link fits";
  EXPECT_TRUE(W->IsMarkVisible());
  // Wide enough again: all six.
  Form->SetWidth(900);
  Settle();
  EXPECT_EQ(L->GetShownCount(), 6);
}

// The mark is hot while the cursor is on it; a floating bar's mark (in its
// caption) watches the cursor every 50 ms and loses its hot look once the
// cursor has left it.
TEST_F(BarFramesTest, TheMarkIsHotUnderTheCursorAndAFloatingMarkCoolsWithin50Ms) {
  M->SetStyle(bmsOffice11);
  AddButtons(2);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(W->IsMarkVisible());
  const TRect Mark = W->GetPainter()->GetBarMarkHitRect(W->PaintWindow());
  const TPoint On = Screen(W, {(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2});
  HeadlessDisplay().MouseMove(On.X, On.Y);
  Settle();
  EXPECT_EQ(W->MarkState(), 1);
  const TPoint Off = Screen(W, {Mark.Left - 30, (Mark.Top + Mark.Bottom) / 2});
  HeadlessDisplay().MouseMove(Off.X, Off.Y);
  Settle();
  EXPECT_EQ(W->MarkState(), 0);

  Bar->SetDockingStyle(dsNone);
  Settle();
  W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_EQ(W->DockingStyle(), dsNone);
  ASSERT_TRUE(W->IsMarkVisible()) << "a floating bar's caption has the quick-customizing mark";
  const TRect FM = W->GetPainter()->GetBarMarkHitRect(W->PaintWindow());
  ASSERT_FALSE(FM.IsEmpty());
  const TPoint FOn = Screen(W, {(FM.Left + FM.Right) / 2, (FM.Top + FM.Bottom) / 2});
  HeadlessDisplay().MouseMove(FOn.X, FOn.Y);
  Settle();
  EXPECT_EQ(W->MarkState(), 1);
  // The cursor jumps far away (no move reaches the bar): the timer notices.
  SetCursorPos(5, 700);
  Wait(60);
  EXPECT_EQ(W->MarkState(), 0);
}

// A press on the mark opens its menu, a second press on it closes the menu
// (and does not open it again); a press elsewhere closes it too.
TEST_F(BarFramesTest, ASecondPressOnTheMarkClosesItsMenu) {
  M->SetStyle(bmsOffice11);
  AddButtons(2);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  const TRect Mark = W->GetPainter()->GetBarMarkHitRect(W->PaintWindow());
  const TPoint On = Screen(W, {(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2});
  ClickOn(On);
  ASSERT_EQ(W->MarkState(), 2);
  ASSERT_NE(GetActiveBarControl(), nullptr);
  Wait(600);
  ClickOn(On);
  EXPECT_NE(W->MarkState(), 2);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_EQ(dxBarMarkMenuOwner(), nullptr);
  Wait(600);
  ClickOn(On);
  ASSERT_EQ(W->MarkState(), 2);
  Wait(600);
  const TPoint Away = Form->ClientToScreen({Form->ClientWidth() / 2, Form->ClientHeight() - 10});
  ClickOn(Away);
  EXPECT_EQ(W->MarkState(), 0);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// A placed site's Align decides where it lies and how its bars run; the
// form description names it with the dock alignments.
TEST_F(BarFramesTest, APlacedSitesAlignTurnsItsBars) {
  AddButtons(3);
  auto* Site = new TdxBarDockControl(Form);
  Site->SetName("Placed");
  Site->SetParent(Form);
  Site->SetBarManager(M);
  Bar->SetDockControl(Site);
  Show();
  ASSERT_EQ(Toolbar()->DockControl(), Site);
  EXPECT_EQ(Site->GetDockAlignProp(), dalTop);
  EXPECT_FALSE(Toolbar()->IsVertical());
  const Integer WideBar = Toolbar()->GetWidth();
  Site->SetDockAlignProp(dalLeft);
  Settle();
  EXPECT_EQ(Site->GetAlign(), alLeft);
  EXPECT_EQ(Site->DockingStyle(), dsLeft);
  EXPECT_EQ(Site->GetLeft(), 0);
  EXPECT_TRUE(Toolbar()->IsVertical());
  EXPECT_GT(Toolbar()->GetHeight(), Toolbar()->GetWidth());
  EXPECT_EQ(Site->GetWidth(), Toolbar()->GetWidth()) << "the site is as thick as its row";
  Site->SetDockAlignProp(dalBottom);
  Settle();
  EXPECT_EQ(Site->DockingStyle(), dsBottom);
  EXPECT_EQ(Site->GetTop() + Site->GetHeight(), Form->ClientHeight());
  EXPECT_EQ(Toolbar()->GetWidth(), WideBar);
  // Past the named values (yet within what the type can hold): ignored.
  Site->SetDockAlignProp(TdxBarDockAlign(7));
  EXPECT_EQ(Site->GetDockAlignProp(), dalBottom);
  const AnsiString Text = ComponentToText(Site);
  EXPECT_NE(Text.find("Align = dalBottom"), AnsiString::npos) << Text;
}

// While the manager is locked its dock sites stop drawing and bars added to
// them wait; unlocked, the sites lay out and draw again.
TEST_F(BarFramesTest, LockUpdateStopsTheDockSitesDrawingUntilUnlocked) {
  AddButtons(2);
  Show();
  TdxDockControl* D = Toolbar()->DockControl();
  ASSERT_NE(D, nullptr);
  const Integer OneRow = D->GetHeight();
  M->LockUpdate(true);
  EXPECT_FALSE(IsWindowVisible(D->Handle())) << "redraw off";
  TdxBar* Second = M->Bars()->Add();
  Second->SetCaption("Second");
  Second->SetDockingStyle(dsTop);
  Second->SetRow(1);
  Second->ItemLinks()->AddItem(Bar->ItemLinks()->GetItem(0)->GetItem());
  Second->SetVisible(true);
  Settle();
  M->LockUpdate(true);  // no nesting: one unlock is enough
  M->LockUpdate(false);
  Settle();
  EXPECT_TRUE(IsWindowVisible(D->Handle()));
  EXPECT_FALSE(M->IsLocked());
  EXPECT_EQ(D->RowCount(), 2);
  EXPECT_GT(D->GetHeight(), OneRow) << "the site laid out its new row";
}

// A built-in site without bars takes the size the form description gave
// it; the sizes written back are the sites' own.
TEST_F(BarFramesTest, DockControlHeightsSizeTheBuiltInSites) {
  const AnsiString Text =
      "object ExtForm: TForm\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    DockControlHeights = (\r\n"
      "      3\r\n"
      "      -8\r\n"
      "      49\r\n"
      "      100000)\r\n"
      "  end\r\n"
      "end\r\n";
  delete Form;
  Form = new TForm(App.get());
  TextToComponent(Text, Form);
  M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  struct Case {
    TdxBarDockingStyle Style;
    Integer Size;
  };
  for (const Case& C : {Case{dsLeft, 3}, Case{dsRight, 0}, Case{dsTop, 49}, Case{dsBottom, 10000}}) {
    TdxDockControl* D = dxBarBuiltInDockControl(M, C.Style);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->IsVertical() ? D->GetWidth() : D->GetHeight(), C.Size) << int(C.Style);
  }
  dxBarBuiltInDockControl(M, dsTop)->SetHeight(26);
  const AnsiString Out = ComponentToText(Form);
  EXPECT_NE(Out.find("DockControlHeights = (\r\n      3\r\n      0\r\n      26\r\n"), AnsiString::npos) << Out;
  Bar = nullptr;
}

// The form's window made anew takes its bars' windows with the old one:
// docked and floating bars come back, the floating one owned by the new
// window.
TEST_F(BarFramesTest, BarsComeBackWhenTheFormsWindowIsMadeAnew) {
  AddButtons(2);
  TdxBar* Floating = M->Bars()->Add();
  Floating->SetCaption("Floating");
  Floating->SetDockingStyle(dsNone);
  Floating->SetFloatLeft(300);
  Floating->SetFloatTop(300);
  Floating->ItemLinks()->AddItem(Bar->ItemLinks()->GetItem(0)->GetItem());
  Floating->SetVisible(true);
  Show();
  auto* FW = dynamic_cast<TdxBarControl*>(Floating->ItemLinks()->BarControl());
  ASSERT_NE(FW, nullptr);
  ASSERT_TRUE(IsWindowVisible(FW->Handle()));
  const HWND OldForm = Form->Handle();
  Form->RecreateWnd();
  Form->HandleNeeded();
  Settle();
  ASSERT_NE(Form->Handle(), OldForm);
  EXPECT_TRUE(Floating->GetVisible());
  EXPECT_TRUE(Bar->GetVisible());
  auto* FW2 = dynamic_cast<TdxBarControl*>(Floating->ItemLinks()->BarControl());
  ASSERT_NE(FW2, nullptr);
  ASSERT_TRUE(FW2->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(FW2->Handle()));
  ASSERT_NE(Toolbar(), nullptr);
  ASSERT_TRUE(Toolbar()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Toolbar()->Handle()));
  EXPECT_FALSE(dxBarIsPendingBar(Floating));
}

// A status-bar-like bar's border and grip, and a floating bar's caption
// with its mark, as reviewed (pixels off the text compared).
TEST_F(BarFramesTest, AStatusBarLikeBarAndAFloatingCaptionMarkAsReviewed) {
  Form->SetBorderStyle(bsSizeable);
  M->SetStyle(bmsOffice11);
  AddButtons(2);
  Bar->SetDockingStyle(dsBottom);
  Bar->SetWholeRow(true);
  Bar->SetBorderStyle(bbsNone);
  TdxBar* Floating = M->Bars()->Add();
  Floating->SetCaption("Float");
  Floating->SetDockingStyle(dsNone);
  Floating->SetFloatLeft(120);
  Floating->SetFloatTop(420);
  Floating->ItemLinks()->AddItem(Bar->ItemLinks()->GetItem(0)->GetItem());
  Floating->SetVisible(true);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  const TPoint O = W->ClientToScreen({0, 0});
  const Integer Wd = W->GetWidth(), Ht = W->GetHeight();
  std::vector<TPoint> Points{{Wd / 2, 0}, {Wd / 2, 1}, {3, Ht / 2}};
  for (Integer K = 2; K <= 12; K += 2) Points.push_back({Wd - K, Ht - 3});
  for (Integer K = 2; K <= 12; K += 2) Points.push_back({Wd - 3, Ht - K});
  bartest::ExpectGoldenPoints({O.X, O.Y, O.X + Wd, O.Y + Ht}, "statusbar-like.png", "barswin-statusbar-like.png",
                              Points);
  auto* FW = dynamic_cast<TdxBarControl*>(Floating->ItemLinks()->BarControl());
  ASSERT_NE(FW, nullptr);
  ASSERT_TRUE(FW->IsMarkVisible());
  const TPoint FO = FW->ClientToScreen({0, 0});
  const TRect Mark = FW->MarkRect();
  // The frame's corners, the look's bar face low in the body, the mark.
  std::vector<TPoint> FPoints{{1, 1}, {FW->GetWidth() - 2, FW->GetHeight() - 2}, {4, FW->GetHeight() - 5}};
  for (Integer X = Mark.Left + 2; X < Mark.Right - 2; X += 2)
    FPoints.push_back({X, (Mark.Top + Mark.Bottom) / 2});
  bartest::ExpectGoldenPoints({FO.X, FO.Y, FO.X + FW->GetWidth(), FO.Y + FW->GetHeight()}, "floating-mark.png",
                              "barswin-floating-mark.png", FPoints);
}

// A bar with UseRestSpace stretches over the rest of its row; without it
// the bar is as long as its items.
TEST_F(BarFramesTest, UseRestSpaceStretchesABarOverTheRestOfItsRow) {
  AddButtons(2);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  const Integer Own = W->GetWidth();
  TdxDockControl* D = W->DockControl();
  ASSERT_GT(D->ClientWidth(), Own + 50);
  Bar->SetUseRestSpace(true);
  Settle();
  EXPECT_EQ(Toolbar()->GetWidth(), D->ClientWidth());
  Bar->SetUseRestSpace(false);
  Settle();
  EXPECT_EQ(Toolbar()->GetWidth(), Own);
}

// The frame round a toolbar's items is the look's: a docked bar's borders
// and grip area (the grip rectangle is all of it, in front of the items),
// a floating bar's border, caption band and indents. The items start where
// the frame ends.
TEST_F(BarFramesTest, TheFrameRoundTheItemsIsTheLooks) {
  AddButtons(2);
  Bar->SetFloatLeft(600);
  Bar->SetFloatTop(400);
  Show();
  struct TLook {
    const char* Name;
    TdxBarManagerStyle Style;
    bool Themes;
    TRect Docked;    // docked at the top: left is the border and the grip area
    TRect Floating;  // border + side indent, border + caption + top indent, ...
    Integer Border;  // of a floating bar
  };
  // Standard and Enhanced keep the system's 4-pixel frame and add indents
  // of 4, 2 and 1 round a 17-pixel caption; the test theme's gripper is 13
  // wide.
  const TLook Looks[] = {
      {"standard", bmsStandard, false, {2 + 9, 2, 2, 2}, {8, 4 + 17 + 2, 8, 5}, 4},
      {"enhanced", bmsEnhanced, false, {2 + 6, 2, 2, 2}, {8, 4 + 17 + 2, 8, 5}, 4},
      {"flat", bmsFlat, false, {2 + 6, 2, 2, 2}, {4, 4 + 17, 4, 4}, 4},
      {"office11", bmsOffice11, false, {2 + 8, 2, 2, 2}, {3, 3 + 17, 3, 3}, 3},
      {"xp", bmsXP, true, {2 + 15, 2, 2, 2}, {4, 4 + 17, 4, 4}, 4},
  };
  for (const TLook& L : Looks) {
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (L.Themes) Themes = std::make_unique<cxtest::TThemesOn>();
    M->SetStyle(L.Style);
    Settle();
    for (const TdxBarDockingStyle Style : {dsTop, dsLeft, dsNone}) {
      Bar->SetDockingStyle(Style);
      Settle();
      TdxBarControl* W = Toolbar();
      ASSERT_NE(W, nullptr);
      ASSERT_EQ(W->DockingStyle(), Style);
      const TRect Want = Style == dsNone  ? L.Floating
                         : Style == dsTop ? L.Docked
                                          : TRect{L.Docked.Top, L.Docked.Left, L.Docked.Bottom, L.Docked.Right};
      const TRect F = W->FrameExtents(Style);
      EXPECT_EQ(F, Want) << L.Name << " style " << int(Style);
      const TRect First = Bar->ItemLinks()->GetShownLink(0)->GetItemRect();
      EXPECT_EQ(Style == dsLeft ? First.Top : First.Left, Style == dsLeft ? F.Top : F.Left)
          << L.Name << " style " << int(Style);
      // Docked: everything in front of the items. Floating: the 16-pixel
      // caption inside the border, up to the close button's square.
      const TRect WantGrip = Style == dsTop    ? TRect(0, 0, F.Left, W->GetHeight())
                             : Style == dsLeft ? TRect(0, 0, W->GetWidth(), F.Top)
                                               : TRect(0, 0, W->GetWidth() - L.Border - 16, L.Border + 16);
      EXPECT_EQ(W->GetDragGripRect(), WantGrip) << L.Name << " style " << int(Style);
    }
  }
  // An Office 2003 main menu has borders only across the bar.
  M->SetStyle(bmsOffice11);
  Bar->SetIsMainMenu(true);
  Bar->SetDockingStyle(dsTop);
  Settle();
  EXPECT_EQ(Toolbar()->FrameExtents(dsTop), TRect(8, 2, 0, 2));
}

// The main menu's close button (the manager's ShowCloseButton) ends the
// items' line. In every look it turns hot under the pointer and pressed
// while held; a release off it does nothing, a click fires the manager's
// OnCloseButtonClick.
TEST_F(BarFramesTest, TheMainMenusCloseButtonIsHotPressedAndClicked) {
  struct TSink : TObject {
    int Clicks = 0;
    void Click(TObject*) { ++Clicks; }
  } Sink;
  AddButtons(3);
  Bar->SetIsMainMenu(true);
  M->SetShowCloseButton(true);
  M->OnCloseButtonClick = TNotifyEvent(&Sink, &TSink::Click);
  Show();
  struct TLook {
    const char* Name;
    TdxBarManagerStyle Style;
    bool Themes;
    bool HotLook;  // the system's caption button of the classic looks has none
  };
  int Clicks = 0;
  for (const TLook& L : {TLook{"standard", bmsStandard, false, false}, TLook{"enhanced", bmsEnhanced, false, false},
                         TLook{"flat", bmsFlat, false, true}, TLook{"office11", bmsOffice11, false, true},
                         TLook{"xp", bmsXP, true, true}}) {
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (L.Themes) Themes = std::make_unique<cxtest::TThemesOn>();
    M->SetStyle(L.Style);
    Wait(1000);  // the next press is no double click
    TdxBarControl* W = Toolbar();
    ASSERT_NE(W, nullptr);
    const TRect R = W->CaptionButtonRect();
    // The menu's caption button size, at the end of the line after the items.
    ASSERT_EQ(R.Width(), GetSystemMetrics(SM_CXMENUSIZE) - 2) << L.Name;
    ASSERT_EQ(R.Height(), GetSystemMetrics(SM_CYMENUSIZE) - 4) << L.Name;
    const Integer Mark = W->IsMarkVisible() ? W->MarkRect().Width() : 0;
    EXPECT_EQ(R.Right, W->GetWidth() - W->FrameExtents(dsTop).Right - Mark) << L.Name << ": before the mark";
    EXPECT_LE(Bar->ItemLinks()->GetShownLink(2)->GetItemRect().Right, R.Left) << L.Name;
    auto Picture = [&] {
      Settle();
      std::vector<COLORREF> P;
      for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        for (Integer X = R.Left; X < R.Right; ++X) P.push_back(Pixel({X, Y}));
      return P;
    };
    const TPoint On = AtClient({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    const TPoint Off = AtClient({R.Left - 40, (R.Top + R.Bottom) / 2});
    HeadlessDisplay().MouseMove(Off.X, Off.Y);
    const std::vector<COLORREF> Normal = Picture();
    HeadlessDisplay().MouseMove(On.X, On.Y);
    const std::vector<COLORREF> Hot = Picture();
    EXPECT_EQ(W->CaptionButtonState(), 1) << L.Name;
    EXPECT_EQ(Hot != Normal, L.HotLook) << L.Name;
    HeadlessDisplay().MouseDown(On.X, On.Y);
    const std::vector<COLORREF> Pressed = Picture();
    EXPECT_EQ(W->CaptionButtonState(), 2) << L.Name;
    EXPECT_NE(Pressed, Normal) << L.Name;
    EXPECT_NE(Pressed, Hot) << L.Name;
    const TPoint Origin = W->ClientToScreen({0, 0});
    const TRect Shot{Origin.X + R.Left - 60, Origin.Y, Origin.X + W->GetWidth(), Origin.Y + W->GetHeight()};
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath(std::string("barswin-close-pressed-") + L.Name + ".png"), &Shot);
    // Dragged off and released there: no click.
    HeadlessDisplay().MouseMove(Off.X, Off.Y);
    Settle();
    EXPECT_EQ(W->CaptionButtonState(), 0) << L.Name;
    HeadlessDisplay().MouseUp(Off.X, Off.Y);
    Settle();
    EXPECT_EQ(Sink.Clicks, Clicks) << L.Name;
    // A click on it.
    Wait(1000);
    HeadlessDisplay().Click(On.X, On.Y);
    Settle();
    EXPECT_EQ(Sink.Clicks, ++Clicks) << L.Name;
    EXPECT_EQ(GetCapture(), nullptr) << L.Name;
  }
}

}  // namespace
