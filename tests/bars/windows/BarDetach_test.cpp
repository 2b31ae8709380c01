// Tearing a menu off: a detachable sub-item's menu shows a strip above its
// entries; dragging the strip away closes the menu and floats the
// sub-item's detaching bar under the cursor; Esc, or coming back near the
// strip, puts the menu back and the bar away.
#include "SmallBarsForm.h"

#include "../BarsGolden.h"

#include "platform/gdi/Rects.h"

namespace {

// Drives the tear-off of a menu with simulated mouse and keyboard input and checks which of two
// windows is showing: the sub-item's menu or its detaching bar. The fixture links the same three
// buttons into both and starts the bar undocked and hidden, so a visible bar can only come from
// the drag. Each test shows the form, opens the menu, takes the strip's centre as its grip and
// drags from there. One test completes the drag, the other cancels it twice, by key and by moving
// back. Menu pointers are fetched again after each step that may close or reopen the menu.
class BarDetachTest : public SmallBarsTest {
protected:
  void SetUp() override {
    SmallBarsTest::SetUp();
    M->SetMenusShowRecentItemsFirst(false);
    Colors = NewSub("&Colours", Main->ItemLinks());
    for (const char* C : {"Red", "Green", "Blue"}) NewButton(C, Colors->ItemLinks());
    Torn = NewBar("Colours");
    Torn->SetDockingStyle(dsNone);
    Torn->SetVisible(false);
    // Links the existing items rather than new buttons, so the menu and the bar share them. The
    // bound is the sub-item's own link count, which adding to the bar leaves alone.
    for (Integer I = 0; I < Colors->ItemLinks()->Count(); ++I)
      Torn->ItemLinks()->AddItem(Colors->ItemLinks()->GetItem(I)->GetItem());
    Colors->SetDetachable(true);
    Colors->SetDetachingBar(Torn->Index());
  }
  // The strip's rectangle is in the menu's client coordinates, while the simulated mouse takes
  // screen ones, hence the conversion.
  TPoint StripCentre(TdxBarSubMenuControl* Menu) {
    const TRect R = Menu->GetDetachBarRect();
    return Menu->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  void ShowAll() {
    Main->SetVisible(true);
    Form->Show();
    Settle();
  }
  TdxBarSubItem* Colors = nullptr;
  TdxBar* Torn = nullptr;
};

TEST_F(BarDetachTest, DraggingTheStripFloatsTheDetachingBar) {
  ShowAll();
  TdxBarSubMenuControl* Menu = OpenMenu(Colors);
  ASSERT_NE(Menu, nullptr);
  ASSERT_TRUE(Menu->IsDetachable());
  EXPECT_TRUE(Menu->CanDetach());
  const TRect Strip = Menu->GetDetachBarRect();
  ASSERT_FALSE(IsRectEmpty(&Strip));
  const TRect First = Colors->ItemLinks()->GetItem(0)->GetItemRect();
  EXPECT_GE(First.Top, Strip.Bottom) << "the entries start below the strip";
  const TPoint S = StripCentre(Menu);
  MoveTo(S);
  EXPECT_TRUE(Menu->DetachBarHot());
  {
    const TRect Area = Menu->BoundsRect();
    // The pointer still rests on the strip here, so the picture is compared in its hot state.
    bartest::ExpectGoldenPoints(Area, "menu-detach.png", "barswin-menu-detach.png",
                                {{0, 0},
                                 {Strip.Left + 1, (Strip.Top + Strip.Bottom) / 2},
                                 {(Strip.Left + Strip.Right) / 2, (Strip.Top + Strip.Bottom) / 2},
                                 {Strip.Right - 2, Strip.Top},
                                 {Area.Width() - 1, Area.Height() - 1}});
  }
  // Down on the strip, away by more than 15 pixels, and up.
  HeadlessDisplay().MouseDown(S.X, S.Y);
  HeadlessDisplay().MouseMove(S.X + 200, S.Y + 150);
  HeadlessDisplay().MouseMove(S.X + 220, S.Y + 160);
  HeadlessDisplay().MouseUp(S.X + 220, S.Y + 160);
  Settle();
  EXPECT_EQ(MenuOf(Colors), nullptr) << "the menu closed";
  EXPECT_EQ(GetActiveBarControl(), nullptr) << "menu mode ended";
  EXPECT_TRUE(Torn->GetVisible());
  EXPECT_EQ(Torn->GetDockingStyle(), dsNone);
  TdxBarControl* W = WindowOf(Torn);
  ASSERT_NE(W, nullptr);
  // Measured from the second move: S.X + 120. Had the bar stopped following after the first move,
  // its left edge would be at S.X + 100.
  EXPECT_EQ(W->GetLeft(), S.X + 220 - 100) << "100 pixels right of its left edge";
}

TEST_F(BarDetachTest, EscAndComingBackPutTheMenuBack) {
  struct TDetaching : TObject {
    int N = 0;
    void Fire(TObject*) { ++N; }
  } Events;
  Colors->OnDetaching = TNotifyEvent(&Events, &TDetaching::Fire);
  ShowAll();
  TdxBarSubMenuControl* Menu = OpenMenu(Colors);
  ASSERT_NE(Menu, nullptr);
  TPoint S = StripCentre(Menu);
  MoveTo(S);
  HeadlessDisplay().MouseDown(S.X, S.Y);
  HeadlessDisplay().MouseMove(S.X + 200, S.Y + 150);
  HeadlessDisplay().KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_EQ(Events.N, 1);
  EXPECT_FALSE(Torn->GetVisible()) << "Esc puts the bar away";
  Menu = MenuOf(Colors);
  ASSERT_NE(Menu, nullptr) << "and the menu back";
  // The button has been down since before Esc; this release comes 200 pixels right of the strip.
  HeadlessDisplay().MouseUp(S.X + 200, S.Y + 150);
  Settle();
  EXPECT_EQ(MenuOf(Colors), nullptr) << "the press let go away from the menus closes them";
  Menu = OpenMenu(Colors);
  ASSERT_NE(Menu, nullptr);

  S = StripCentre(Menu);
  MoveTo(S);
  // Away, then (once that move is read) back near the strip.
  int Step = 0;
  // The first idle call queues the move back and returns true; the second returns false.
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Step > 1) return false;
    HeadlessDisplay().MouseMove(S.X + 2, S.Y + 1);
    return true;
  });
  HeadlessDisplay().MouseDown(S.X, S.Y);
  HeadlessDisplay().MouseMove(S.X + 200, S.Y + 150);
  Settle();
  // The handler holds S and Step by reference, so it must be removed before they go out of scope.
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_FALSE(Torn->GetVisible()) << "back near the strip the bar goes";
  EXPECT_NE(MenuOf(Colors), nullptr);
  HeadlessDisplay().MouseUp(S.X + 2, S.Y + 1);
  Settle();
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

}  // namespace
