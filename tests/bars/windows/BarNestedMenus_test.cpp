// Nested menus: an entry with a sub-menu opens it when the pointer has
// rested on it for 400 ms and closes it 400 ms after the pointer moved on;
// a nested menu with no room on the right flips to the left of its entry
// only when the left has more room, else it is pushed back onto the screen.
#include "SmallBarsForm.h"

#include "../../controls/ControlsTestSupport.h"
#include "../../support/TestFiles.h"
#include "bars/drawing/dxBarPainters.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "platform/gdi/Rects.h"

#include <memory>

namespace {

// A sub-item whose control counts the times it is drawn while its menu is
// open.
class TCountedSubItem : public TdxBarSubItem {
  SX_CLASS(TCountedSubItem, TdxBarSubItem)
public:
  using TdxBarSubItem::TdxBarSubItem;
};
class TCountedSubItemControl : public TdxBarSubItemControl {
  SX_CLASS(TCountedSubItemControl, TdxBarSubItemControl)
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  static inline int DrawnOpen = 0;
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override {
    if (GetSubMenuBar()) ++DrawnOpen;
    TdxBarSubItemControl::Draw(ACanvas, R, PaintType);
  }
};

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
  // The File menu open on the current look, with the nested entry
  // selected; the pointer rests there until the nested menu opens.
  TdxBarSubMenuControl* OpenNestedByHover() {
    TdxBarSubMenuControl* FileMenu = OpenMenu(File);
    if (!FileMenu) return nullptr;
    MoveTo(CentreOf(LinkOf(File->ItemLinks(), Nested)));
    Wait(450);
    return MenuOf(Nested);
  }
  void CloseAll() {
    for (int K = 0; K < 4 && GetActiveBarControl(); ++K) Key(VK_ESCAPE);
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

// A nested menu opens beside its entry, as far above the entry's top as
// the look says: 3 pixels in the classic looks, 2 in Flat and Office 2003,
// 1 in the visual-style look.
TEST_F(BarNestedMenusTest, ANestedMenuOpensAtTheLooksOffsetAboveItsEntry) {
  Build(20, "&Inner");
  const struct {
    const char* Look;
    TdxBarManagerStyle Style;
    bool Themes;
    Integer Offset;
  } Cases[] = {{"Standard", bmsStandard, false, 3},
               {"Enhanced", bmsEnhanced, false, 3},
               {"Flat", bmsFlat, false, 2},
               {"Office 2003", bmsOffice11, false, 2},
               {"XP", bmsXP, true, 1}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Look);
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (Case.Themes) Themes = std::make_unique<cxtest::TThemesOn>();
    M->SetStyle(Case.Style);
    Settle();
    TdxBarSubMenuControl* Menu = OpenNestedByHover();
    ASSERT_NE(Menu, nullptr);
    ASSERT_EQ(Menu->GetPainter()->GetSubMenuOffset(), Case.Offset);
    const TRect Entry = MenuOf(File)->GetScreenLinkRect(LinkOf(File->ItemLinks(), Nested)->Control());
    const TRect R = ScreenRectOf(Menu);
    EXPECT_EQ(R.Left, Entry.Right);
    EXPECT_EQ(R.Top, Entry.Top - Case.Offset);
    if (Case.Style == bmsOffice11) {
      TRect Area = ScreenRectOf(MenuOf(File));
      UnionRect(&Area, &Area, &R);
      HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("nested-menu-office2003.png"), &Area);
    }
    CloseAll();
  }
}

// A look that asks for it has the nested menu's entry drawn again once the
// menu is up (the Flat looks draw an open entry differently); the classic
// looks leave it as it was.
TEST_F(BarNestedMenusTest, TheEntryIsDrawnAgainAfterItsMenuOpensWhereTheLookAsks) {
  dxBarRegisterControlFactory(TCountedSubItemControl::StaticClass(),
                              [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TCountedSubItemControl(L); });
  dxBarRegisterItem(TCountedSubItem::StaticClass(), TCountedSubItemControl::StaticClass(), false);
  Form->SetBounds(20, 20, 300, 200);
  File = NewSub("&File", Main->ItemLinks());
  Open = NewButton("&Open", File->ItemLinks());
  Nested = new TCountedSubItem(Form);
  Nested->SetCaption("&Nested");
  File->ItemLinks()->AddItem(Nested);
  NewButton("&Inner", Nested->ItemLinks());
  M->SetMenusShowRecentItemsFirst(false);
  ShowBars();
  for (const TdxBarManagerStyle Style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(int(Style));
    M->SetStyle(Style);
    Settle();
    const bool Asks = dxBarPainterOf(M)->RedrawAfterDropDown();
    EXPECT_EQ(Asks, Style == bmsFlat || Style == bmsOffice11);
    TCountedSubItemControl::DrawnOpen = 0;
    ASSERT_NE(OpenNestedByHover(), nullptr);
    ASSERT_NE(dynamic_cast<TCountedSubItemControl*>(LinkOf(File->ItemLinks(), Nested)->Control()), nullptr);
    if (Asks) {
      EXPECT_GE(TCountedSubItemControl::DrawnOpen, 1);
    } else {
      EXPECT_EQ(TCountedSubItemControl::DrawnOpen, 0);
    }
    CloseAll();
  }
  dxBarUnregisterItem(TCountedSubItem::StaticClass());
}

}  // namespace
