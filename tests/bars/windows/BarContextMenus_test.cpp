// Context menus: a bar popup menu serves look-and-feel controls as their
// popup menu (shortcuts of its items, showing it at a point), and the
// context-menu key opens a bound control's menu at its caret.
#include "SmallBarsForm.h"

#include "controls/base/cxControlHelpers.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ShortCuts.h"

namespace {

struct TClicks : TObject {
  int N = 0;
  void Click(TObject*) { ++N; }
};

class BarContextMenusTest : public SmallBarsTest {
protected:
  void SetUp() override {
    SmallBarsTest::SetUp();
    Menu = new TdxBarPopupMenu(Form);
    Save = NewButton("&Save", Menu->ItemLinks());
    Save->SetShortCut(TextToShortCut("Ctrl+S"));
    Save->OnClick = TNotifyEvent(&Clicks, &TClicks::Click);
  }
  TdxBarPopupMenu* Menu = nullptr;
  TdxBarButton* Save = nullptr;
  TClicks Clicks;
};

TEST_F(BarContextMenusTest, APopupMenuStandsAsALookAndFeelControlsMenu) {
  ShowBars();
  TComponent* AsComponent = Menu;
  ASSERT_NE(dynamic_cast<IcxPopupMenuProvider*>(AsComponent), nullptr);
  // Its shortcuts: Ctrl+S runs the entry, S alone and Ctrl+Shift+S do not.
  struct TCase {
    std::initializer_list<WORD> Held;
    bool Runs;
  };
  for (const TCase& C : {TCase{{VK_CONTROL}, true}, TCase{{}, false}, TCase{{VK_CONTROL, VK_SHIFT}, false}}) {
    for (WORD H : C.Held) HeadlessDisplay().KeyDown(H);
    Settle();
    TMessage Key{WM_KEYDOWN, 'S', 0, 0};
    Clicks.N = 0;
    EXPECT_EQ(IsPopupMenuShortCutKey(Menu, Key), C.Runs);
    EXPECT_EQ(Clicks.N, C.Runs ? 1 : 0);
    for (WORD H : C.Held) HeadlessDisplay().KeyUp(H);
    Settle();
  }
  // Shown at a point through the control helpers.
  TPoint Seen{-1, -1};
  int Waits = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Waits > 3) return false;
    if (TdxBarSubMenuControl* W = Menu->GetBarControl()) {
      Seen = {W->GetLeft(), W->GetTop()};
      HeadlessDisplay().KeyPress(VK_ESCAPE);
    }
    return true;
  });
  EXPECT_TRUE(PopupMenuAtPos(Form, Menu, 210, 160));
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Seen.X, 210);
  EXPECT_EQ(Seen.Y, 160);
}

// The context-menu key opens the menu bound to the focused edit at its
// caret, not at the edit's corner.
TEST_F(BarContextMenusTest, TheContextMenuKeyOpensTheMenuAtTheCaret) {
  auto* Memo = new TMemo(Form);
  Memo->SetParent(Form);
  Memo->SetBounds(40, 100, 300, 120);
  TdxBarPopupMenuLink* Link = M->GetPopupMenuLinks()->Add();
  Link->SetControl(Memo);
  Link->SetPopupMenu(Menu);
  ShowBars();
  Memo->SetText("first line\r\nsecond line");
  Memo->SetFocus();
  Settle();
  HeadlessDisplay().KeyPress(VK_END);
  HeadlessDisplay().KeyPress(VK_DOWN);
  Settle();
  TPoint Caret{};
  ASSERT_TRUE(GetCaretPos(&Caret));
  ASSERT_GT(Caret.X, 10) << "the caret stands after the text";
  const TPoint Want = Memo->ClientToScreen(Caret);
  TPoint Seen{-1, -1};
  int Waits = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Waits > 6) return false;
    if (TdxBarSubMenuControl* W = Menu->GetBarControl()) {
      Seen = {W->GetLeft(), W->GetTop()};
      HeadlessDisplay().KeyPress(VK_ESCAPE);
    }
    return true;
  });
  HeadlessDisplay().KeyPress(VK_APPS);
  Settle();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Seen.X, Want.X);
  EXPECT_EQ(Seen.Y, Want.Y);
}

}  // namespace
