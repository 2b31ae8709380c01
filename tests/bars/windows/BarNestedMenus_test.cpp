// Nested menus: an entry with a sub-menu opens it when the pointer has
// rested on it for 400 ms and closes it 400 ms after the pointer moved on;
// a nested menu with no room on the right flips to the left of its entry
// only when the left has more room, else it is pushed back onto the screen.
#include "SmallBarsForm.h"

#include "platform/gdi/Rects.h"

namespace {

class BarNestedMenusTest : public SmallBarsTest {
protected:
  void Build(Integer FormLeft, const char* NestedCaption) {
    Form->SetBounds(FormLeft, 20, 300, 200);
    File = NewSub("&File", Main->ItemLinks());
    Open = NewButton("&Open", File->ItemLinks());
    Nested = NewSub("&Nested", File->ItemLinks());
    NewButton(NestedCaption, Nested->ItemLinks());
    M->SetMenusShowRecentItemsFirst(false);
    ShowBars();
  }
  TRect ScreenRectOf(TCustomdxBarControl* W) const {
    TRect R;
    GetWindowRect(W->Handle(), &R);
    return R;
  }

  TdxBarSubItem *File = nullptr, *Nested = nullptr;
  TdxBarButton* Open = nullptr;
};

TEST_F(BarNestedMenusTest, ANestedMenuOpensAndClosesAfterTheHoverDelay) {
  Build(20, "&Inner");
  TdxBarSubMenuControl* FileMenu = OpenMenu(File);
  ASSERT_NE(FileMenu, nullptr);
  MoveTo(CentreOf(LinkOf(File->ItemLinks(), Nested)));
  Wait(350);
  EXPECT_EQ(MenuOf(Nested), nullptr) << "not yet: the pointer may only be passing";
  Wait(100);
  ASSERT_NE(MenuOf(Nested), nullptr);
  // Moving on to a plain entry closes it after the same delay.
  MoveTo(CentreOf(LinkOf(File->ItemLinks(), Open)));
  Wait(350);
  EXPECT_NE(MenuOf(Nested), nullptr) << "the pointer may be on its way into the nested menu";
  Wait(100);
  EXPECT_EQ(MenuOf(Nested), nullptr);
  EXPECT_EQ(MenuOf(File), FileMenu);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

TEST_F(BarNestedMenusTest, ANestedMenuFlipsLeftOnlyWhereThereIsMoreRoom) {
  struct TCase {
    const char* Why;
    Integer ScreenWidth, FormLeft;
    bool FlipsLeft;
  };
  // The nested menu is some 280 pixels wide: too wide for the right side
  // in both cases, narrower than the screen.
  const TCase Cases[] = {
      {"near the right edge: more room on the left", 1024, 760, true},
      {"near the left edge of a narrow screen: less room on the left", 340, 0, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    HeadlessDisplay().SetScreenSize({C.ScreenWidth, 768});
    Build(C.FormLeft, "&Wide entry of the nested menu, wide");
    TdxBarSubMenuControl* FileMenu = OpenMenu(File);
    ASSERT_NE(FileMenu, nullptr);
    TdxBarItemLink* Entry = LinkOf(File->ItemLinks(), Nested);
    MoveTo(CentreOf(Entry));
    Wait(500);
    TdxBarSubMenuControl* Menu = MenuOf(Nested);
    ASSERT_NE(Menu, nullptr);
    const TRect R = ScreenRectOf(Menu);
    const TRect Item = FileMenu->GetScreenLinkRect(Entry->Control());
    ASSERT_GT(Item.Right + R.Width(), C.ScreenWidth) << "the right side is too narrow";
    ASSERT_LT(R.Width(), C.ScreenWidth);
    if (C.FlipsLeft) {
      EXPECT_EQ(R.Right, Item.Left) << "beside the entry, on its left";
    } else {
      EXPECT_EQ(R.Right, C.ScreenWidth) << "pushed back onto the screen";
      EXPECT_GT(R.Left, 0);
    }
    for (int K = 0; K < 4 && GetActiveBarControl(); ++K) Key(VK_ESCAPE);
    Main->ItemLinks()->Clear();
    delete File;
    delete Nested;
  }
}

}  // namespace
