// A toolbar moves from wherever a press would use nothing: its grip, the
// room after its items, a group's gap, a disabled entry. A double click
// there floats a docked bar and docks a floating one.
#include "../extitems/ExtItemsTestSupport.h"

namespace {

class BarMoveZoneTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    // The bar takes its whole row: room is left after its items.
    Bar->SetWholeRow(true);
    Alpha = Add<TdxBarButton>("Alpha", "Alpha");
    Beta = Add<TdxBarButton>("Beta", "Beta");
    Gamma = Add<TdxBarButton>("Gamma", "Gamma");
    for (TdxBarButton* B : {Alpha, Beta, Gamma}) B->SetPaintStyle(psCaption);
    Beta->GetLink(0)->SetBeginGroup(true);
    Gamma->SetEnabled(false);
  }
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
  static TRect RectOf(TdxBarItem* Item) { return Item->GetLink(0)->GetItemRect(); }
  static Integer MiddleOf(const TRect& R) { return (R.Top + R.Bottom) / 2; }
  // The gap of Beta's group, on Alpha's line.
  TPoint GroupGap() const {
    const TRect A = RectOf(Alpha), B = RectOf(Beta);
    return {(A.Right + B.Left) / 2, MiddleOf(A)};
  }
  // Shows the bar with Other docked at the top in the row before the
  // bar's and Last in the row after it.
  void ShowBetweenTwoBars() {
    for (const char* Caption : {"Other", "Last"}) {
      TdxBar* B = M->Bars()->Add();
      B->SetCaption(Caption);
      B->SetDockingStyle(dsTop);
      B->SetRow(Caption[0] == 'O' ? 0 : 2);
      B->ItemLinks()->AddItem(new TdxBarButton(Form));
      B->SetVisible(true);
    }
    Show();
  }
  // Presses the left button at a client point of the bar and lets it go
  // there; true when the press ran the bar's drag loop.
  bool PressRunsDrag(TPoint ClientPt) {
    const TPoint P = Toolbar()->ClientToScreen(ClientPt);
    int Waits = 0;
    bool Dragged = false;
    HeadlessDisplay().SetIdleHandler([&] {
      if (++Waits > 1) return false;
      Dragged = Toolbar() && Toolbar()->Dragging();
      MenuModeWhileDragging = M->MenuModeBar() != nullptr;
      HeadlessDisplay().MouseUp(P.X, P.Y);
      return true;
    });
    HeadlessDisplay().MouseDown(P.X, P.Y);
    Settle();
    HeadlessDisplay().SetIdleHandler(nullptr);
    if (!Waits) {
      HeadlessDisplay().MouseUp(P.X, P.Y);
      Settle();
    }
    // The next press is no double click.
    AdvanceClock(1000);
    return Dragged;
  }
  // Two quick clicks at a client point of the bar's current window.
  void DoubleClick(TPoint ClientPt) {
    const TPoint P = Toolbar()->ClientToScreen(ClientPt);
    HeadlessDisplay().Click(P.X, P.Y);
    HeadlessDisplay().Click(P.X, P.Y);
    Settle();
    AdvanceClock(1000);
  }

  TdxBarButton *Alpha = nullptr, *Beta = nullptr, *Gamma = nullptr;
  bool MenuModeWhileDragging = false;
};

// Where a press on a docked toolbar starts the move, and where it reaches
// an item or the mark instead.
TEST_F(BarMoveZoneTest, APressOnNothingUsableMovesTheBar) {
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(W->IsMarkVisible());
  const TRect Mark = W->GetPainter()->GetBarMarkHitRect(W->PaintWindow());
  const TRect Last = RectOf(Gamma);
  ASSERT_GT(Mark.Left - Last.Right, 10) << "room after the items";
  const Integer Mid = MiddleOf(Last);
  const struct {
    const char* Where;
    TPoint At;
    bool Moves;
  } Cases[] = {{"the grip", {2, Mid}, true},
               {"the room after the last item", {(Last.Right + Mark.Left) / 2, Mid}, true},
               {"a group's gap", GroupGap(), true},
               {"a disabled entry", {(Last.Left + Last.Right) / 2, Mid}, true},
               {"an enabled button", {(RectOf(Alpha).Left + RectOf(Alpha).Right) / 2, Mid}, false},
               {"the mark", {(Mark.Left + Mark.Right) / 2, MiddleOf(Mark)}, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    EXPECT_EQ(PressRunsDrag(C.At), C.Moves);
    W->SetMarkState(0);
    Settle();
    ASSERT_EQ(Toolbar(), W);
    EXPECT_EQ(W->DockingStyle(), dsTop) << "a press alone leaves the bar where it is";
  }

  // A bar that may go nowhere does not move from anywhere.
  Bar->SetNotDocking({dsNone, dsLeft, dsTop, dsRight, dsBottom});
  for (const TPoint At : {TPoint{2, Mid}, GroupGap()}) EXPECT_FALSE(PressRunsDrag(At));
}

// While customizing every entry, a disabled one too, is the user's to
// drag; the rest of the bar still moves it, and a double click there still
// floats it.
TEST_F(BarMoveZoneTest, WhileCustomizingTheBarMovesFromAroundItsEntries) {
  // An entry of no category stays disabled while customizing: it is still
  // the user's to drag, not part of the move zone.
  auto* Delta = new TdxBarButton(Form);
  Delta->SetCaption("Delta");
  Delta->SetPaintStyle(psCaption);
  Delta->SetEnabled(false);
  Bar->ItemLinks()->AddItem(Delta);
  Show();
  M->SetIsCustomizing(true);
  const TRect Last = RectOf(Gamma);
  const Integer Mid = MiddleOf(Last);
  EXPECT_TRUE(PressRunsDrag({2, Mid}));
  EXPECT_TRUE(PressRunsDrag(GroupGap()));
  EXPECT_FALSE(PressRunsDrag({(Last.Left + Last.Right) / 2, Mid}));
  ASSERT_FALSE(Delta->GetEnabled());
  const TRect Uncategorised = RectOf(Delta);
  const TPoint OnDelta{(Uncategorised.Left + Uncategorised.Right) / 2, Mid};
  EXPECT_FALSE(PressRunsDrag(OnDelta));
  DoubleClick(OnDelta);
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockingStyle(), dsTop) << "a double click on an entry leaves the bar docked";
  // The zone itself, as the bar tells it: every entry is out of it while
  // customizing, the disabled one of no category too; outside customizing
  // that one is part of it.
  EXPECT_FALSE(Toolbar()->InMoveZone(OnDelta));
  EXPECT_TRUE(Toolbar()->InMoveZone(GroupGap()));
  M->SetIsCustomizing(false);
  Settle();
  EXPECT_TRUE(Toolbar()->InMoveZone(OnDelta));
  M->SetIsCustomizing(true);
  Settle();
  DoubleClick(GroupGap());
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockingStyle(), dsNone);
  M->SetIsCustomizing(false);
}

// In menu mode a press on a disabled entry ends menu mode, then moves the
// bar.
TEST_F(BarMoveZoneTest, APressOnADisabledEntryInMenuModeEndsItBeforeTheMove) {
  Show();
  TdxBarControl* W = Toolbar();
  W->EnterMenuMode(nullptr);
  ASSERT_EQ(M->MenuModeBar(), W);
  const TRect R = RectOf(Gamma);
  EXPECT_TRUE(PressRunsDrag({(R.Left + R.Right) / 2, MiddleOf(R)}));
  EXPECT_FALSE(MenuModeWhileDragging);
  EXPECT_EQ(M->MenuModeBar(), nullptr);
  EXPECT_EQ(W->SelectedControl(), nullptr);
}

// A bar pressed in the room after its items and dragged away from every
// site floats where it was let go.
TEST_F(BarMoveZoneTest, ABarDraggedByItsEmptySpaceFloats) {
  Show();
  const TRect Last = RectOf(Gamma);
  const TPoint P = Toolbar()->ClientToScreen({Last.Right + 6, MiddleOf(Last)});
  int Step = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    switch (++Step) {
      case 1: HeadlessDisplay().MouseMove(400, 450); return true;
      case 2: HeadlessDisplay().MouseUp(400, 450); return true;
      default: return false;
    }
  });
  HeadlessDisplay().MouseDown(P.X, P.Y);
  Settle();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Step, 2);
  EXPECT_EQ(Bar->GetDockingStyle(), dsNone);
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_FALSE(Toolbar()->Dragging());
}

// A double click on a group's gap floats the docked bar; one on the same
// gap of the floating window docks it back into its old row.
TEST_F(BarMoveZoneTest, DoubleClickOnEmptySpaceFloatsAndDocksBack) {
  Bar->SetRow(1);
  ShowBetweenTwoBars();
  TdxDockControl* Top = dxBarBuiltInDockControl(M, dsTop);
  ASSERT_EQ(Top->RowCount(), 3);
  ASSERT_EQ(Top->RowIndexOf(Toolbar()), 1);

  DoubleClick(GroupGap());
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockingStyle(), dsNone);
  EXPECT_EQ(Bar->GetDockingStyle(), dsNone);
  EXPECT_EQ(Top->RowCount(), 2);

  DoubleClick(GroupGap());
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockControl(), Top);
  EXPECT_EQ(Top->RowCount(), 3);
  EXPECT_EQ(Top->RowIndexOf(Toolbar()), 1) << "back in its old row";
}

// A floating bar that was never docked docks, on a double click of the
// empty space among its items, at the top in a new row after the last.
TEST_F(BarMoveZoneTest, NeverDockedBarDoubleClickedOnItsItemsSpaceDocksInANewLastRow) {
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(200);
  Bar->SetFloatTop(400);
  Bar->SetFloatClientWidth(400);
  ShowBetweenTwoBars();
  TdxDockControl* Top = dxBarBuiltInDockControl(M, dsTop);
  ASSERT_EQ(Top->RowCount(), 2);
  ASSERT_EQ(Toolbar()->DockingStyle(), dsNone);
  DoubleClick(GroupGap());
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockControl(), Top);
  ASSERT_EQ(Top->RowCount(), 3);
  EXPECT_EQ(Top->RowIndexOf(Toolbar()), 2);
  EXPECT_TRUE(Bar->GetOneOnRow());
}

}  // namespace
