// Split buttons on a real X server, driven as a user drives them through
// XTest: on a toolbar in menu mode Down opens the button's menu; in the
// main menu's File menu Right opens it, and so does a click on the row's
// arrow part, without running the button.
#include "X11Fixture.h"

#include <X11/keysym.h>

#include "../SplitButtonsForm.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarItemControls.h"
#include "platform/win/Resources.h"

namespace {

class SplitButtonX11Test : public TX11Fixture, protected bartest::TSplitButtonsForm {
protected:
  void SetUp() override {
    if (!OpenDisplay()) GTEST_SKIP() << "no X server";
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    RegisterBarItems();
    App = std::make_unique<TApplication>(nullptr);
    Owner = std::make_unique<TForm>(nullptr);
    Owner->SetName("SplitForm");
    Owner->SetCaption("Split buttons under X11");
    Owner->SetBounds(100, 100, 480, 320);
    Build(Owner.get());
    Owner->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(Owner->Handle())); }));
    ASSERT_TRUE(PumpUntil([&] { return HasFocus(X->XWindowOf(Owner->Handle())); }));
    Settle();
  }
  void TearDown() override {
    if (!X) return;
    Owner.reset();
    SetResourceDir("");
    CloseDisplay();
  }
  // The drop-down menu, open and shown by the server.
  bool DropShown() const {
    TdxBarSubMenuControl* W = Drop->GetBarControl();
    return W && W->HandleAllocated() && Viewable(X->XWindowOf(W->Handle()));
  }
  bool DropClosed() const { return !Drop->GetBarControl(); }
  // Clicks a link at a point of its row: X pixels in from the row's right
  // edge (FromRight) or from its left.
  void ClickLink(TdxBarItemLink* L, Integer Offset, bool FromRight) {
    TCustomdxBarControl* Bar = L->Links()->BarControl();
    const TRect R = L->GetItemRect();
    const TPoint S = Bar->ClientToScreen({FromRight ? R.Right - Offset : R.Left + Offset, (R.Top + R.Bottom) / 2});
    Session->MoveTo(S.X, S.Y);
    Settle(100);
    Session->Click(S.X, S.Y);
  }
  void OpenFileMenuByMouse() {
    TdxBarItemLink* Title = LinkOf(Main->ItemLinks(), File);
    ClickLink(Title, 8, false);
    ASSERT_TRUE(PumpUntil([&] { return FileMenu() && Viewable(X->XWindowOf(FileMenu()->Handle())); }));
  }

  std::unique_ptr<TForm> Owner;
};
}  // namespace

// Alt, then Ctrl+Tab on to the toolbar, selects the split button; Down
// opens its menu with the first entry selected; Escape closes it.
TEST_F(SplitButtonX11Test, DownOnAToolbarsSplitButtonOpensItsMenu) {
  Session->Tap(XK_Alt_L);
  ASSERT_TRUE(PumpUntil([&] { return M->MenuModeBar() != nullptr; }));
  Session->Chord(XK_Control_L, XK_Tab);
  TdxBarControl* Bar = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    Bar = dynamic_cast<TdxBarControl*>(Tools->ItemLinks()->BarControl());
    return Bar && Bar->GetActive() && Bar->SelectedControl() == LinkOf(Tools->ItemLinks(), OnBar)->Control();
  }));
  Session->Tap(XK_Down);
  ASSERT_TRUE(PumpUntil([&] { return DropShown(); })) << "Down opens the menu";
  EXPECT_NE(Drop->GetBarControl()->SelectedControl(), nullptr) << "with its first entry selected";
  EXPECT_EQ(SplitClicks.N, 0);
  Session->Tap(XK_Escape);
  EXPECT_TRUE(PumpUntil([&] { return DropClosed(); }));
  Session->Tap(XK_Escape);
  EXPECT_TRUE(PumpUntil([&] { return M->MenuModeBar() == nullptr; }));
}

// In the File menu, Down selects the split button and Right opens its menu
// beside the row; Left closes it again and the File menu stays.
TEST_F(SplitButtonX11Test, RightOnASplitButtonInAMenuOpensItsMenu) {
  Session->Tap(XK_Alt_L);
  ASSERT_TRUE(PumpUntil([&] { return M->MenuModeBar() != nullptr; }));
  Session->Tap(XK_Down);
  ASSERT_TRUE(PumpUntil([&] { return FileMenu() != nullptr; }));
  Session->Tap(XK_Down);
  ASSERT_TRUE(PumpUntil([&] {
    return FileMenu()->SelectedControl() == LinkOf(File->ItemLinks(), InMenu)->Control();
  }));
  Session->Tap(XK_Right);
  ASSERT_TRUE(PumpUntil([&] { return DropShown(); })) << "Right opens the menu";
  TRect Row = FileMenu()->GetScreenLinkRect(LinkOf(File->ItemLinks(), InMenu)->Control());
  EXPECT_EQ(Drop->GetBarControl()->GetLeft(), Row.Right) << "beside the row";
  Session->Tap(XK_Left);
  EXPECT_TRUE(PumpUntil([&] { return DropClosed(); }));
  EXPECT_NE(FileMenu(), nullptr);
  EXPECT_EQ(SplitClicks.N, 0);
  Session->Tap(XK_Escape);
  Session->Tap(XK_Escape);
  EXPECT_TRUE(PumpUntil([&] { return M->MenuModeBar() == nullptr && !FileMenu(); }));
}

// A click on the arrow part of the split button's row opens its menu and
// leaves the button's click alone; with the menu closed again (Escape), a
// click on the rest of the row runs it.
TEST_F(SplitButtonX11Test, AClickOnTheArrowPartInAMenuOpensItsMenu) {
  OpenFileMenuByMouse();
  TdxBarItemLink* L = LinkOf(File->ItemLinks(), InMenu);
  auto* C = dynamic_cast<TdxBarButtonControl*>(L->Control());
  ASSERT_NE(C, nullptr);
  ClickLink(L, C->GetArrowWidth() / 2, true);
  ASSERT_TRUE(PumpUntil([&] { return DropShown(); })) << "the arrow part opens the menu";
  Settle(200);
  EXPECT_EQ(SplitClicks.N, 0);
  EXPECT_NE(FileMenu(), nullptr) << "the File menu stays open";
  Session->Tap(XK_Escape);
  ASSERT_TRUE(PumpUntil([&] { return DropClosed(); }));
  ASSERT_NE(FileMenu(), nullptr);
  ClickLink(L, C->GetArrowWidth() + 12, true);
  EXPECT_TRUE(PumpUntil([&] { return SplitClicks.N == 1; })) << "the main part runs the button";
  EXPECT_TRUE(PumpUntil([&] { return !FileMenu() && DropClosed(); }));
}
