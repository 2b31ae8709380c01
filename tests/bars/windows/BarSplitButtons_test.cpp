// Split buttons: the menu of a button's arrow part opens from the keyboard
// (Up or Down on a toolbar, Right in a menu) with its first entry selected,
// from a press on the arrow part in a menu as on a toolbar, and beside the
// button on a vertically docked toolbar; menu rows are as wide and high as
// their caption, shortcut and the look make them.
#include "BarWindowsTestSupport.h"

#include "../../support/TestFiles.h"
#include "../SplitButtonsForm.h"

#include "bars/windows/dxBarWindowsInternal.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Font.h"
#include "platform/rtl/ShortCuts.h"

#include <functional>

namespace {

class BarSplitButtonsTest : public BarWindowsTest, protected bartest::TSplitButtonsForm {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    auto* F = new TForm(App.get());
    F->SetName("SplitForm");
    F->SetBounds(100, 60, 600, 400);
    Build(F);
  }
  using bartest::TSplitButtonsForm::LinkOf;
  void Show() {
    Form->Show();
    Settle();
  }
  static void Key(WORD Vk) {
    HeadlessDisplay().KeyPress(Vk);
    Settle();
  }
  // Saves the screen around the form for a person to look at.
  void Shot(const char* Name) const {
    const TRect Area{Form->GetLeft() - 10, Form->GetTop() - 10, Form->GetLeft() + 620, Form->GetTop() + 420};
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath(Name), &Area);
  }
  static void CloseMenus() {
    if (TCustomdxBarControl* A = GetActiveBarControl()) A->HideAll();
    Settle();
  }
  TdxBarSubMenuControl* DropWindow() const { return Drop->GetBarControl(); }
  // A caption button added to the toolbar, laid out with the others when
  // the toolbar shows again.
  TdxBarButton* AddToTools(const char* Caption) {
    Tools->SetVisible(false);
    TdxBarButton* B = NewButton(Caption, Tools->ItemLinks());
    B->SetPaintStyle(psCaption);
    Tools->SetVisible(true);
    return B;
  }
  TdxBarButtonControl* ControlOf(TdxBarButton* B, TdxBarItemLinks* In) const {
    TdxBarItemLink* L = LinkOf(In, B);
    return L ? dynamic_cast<TdxBarButtonControl*>(L->Control()) : nullptr;
  }
  // The File menu open with the split button selected, by the keyboard.
  void SelectSplitInFileMenu() {
    Key(VK_MENU);
    Key(VK_DOWN);
    ASSERT_NE(MenuOf(File), nullptr);
    Key(VK_DOWN);
    ASSERT_EQ(MenuOf(File)->SelectedControl(), ControlOf(InMenu, File->ItemLinks()));
  }
  // A press and release at a point of a link's rectangle (client offsets
  // from its right edge when FromRight).
  static void ClickLinkAt(TdxBarItemLink* L, Integer X, bool FromRight) {
    TCustomdxBarControl* Bar = L->Links()->BarControl();
    const TRect R = L->GetItemRect();
    ClickScreen(Bar->ClientToScreen({FromRight ? R.Right - X : R.Left + X, (R.Top + R.Bottom) / 2}));
    Settle();
  }

};

// On a toolbar in menu mode Down and Up open the drop-down with its first
// entry selected, without running the button; Escape goes back to the
// button, Enter in the menu runs the entry.
TEST_F(BarSplitButtonsTest, UpAndDownOnAToolbarOpenTheMenuWithItsFirstEntrySelected) {
  Show();
  for (const WORD Vk : {WORD(VK_DOWN), WORD(VK_UP)}) {
    SCOPED_TRACE(Vk);
    Key(VK_MENU);
    // Ctrl+Tab: from the main menu on to the toolbar.
    HeadlessDisplay().KeyDown(VK_CONTROL);
    HeadlessDisplay().KeyPress(VK_TAB);
    HeadlessDisplay().KeyUp(VK_CONTROL);
    Settle();
    TdxBarControl* Bar = WindowOf(Tools);
    ASSERT_EQ(Bar->SelectedControl(), ControlOf(OnBar, Tools->ItemLinks()));
    Key(Vk);
    ASSERT_NE(DropWindow(), nullptr) << "the key opens the drop-down";
    EXPECT_EQ(DropWindow()->SelectedControl(), LinkOf(Drop->ItemLinks(), First)->Control());
    EXPECT_EQ(ControlOf(OnBar, Tools->ItemLinks())->GetSubMenuControl(), DropWindow());
    EXPECT_EQ(SplitClicks.N, 0);
    Key(VK_ESCAPE);
    EXPECT_EQ(DropWindow(), nullptr);
    EXPECT_TRUE(Bar->GetActive()) << "Escape leaves the toolbar in menu mode";
    EXPECT_EQ(Bar->SelectedControl(), ControlOf(OnBar, Tools->ItemLinks()));
    Key(Vk);
    ASSERT_NE(DropWindow(), nullptr);
    Key(VK_RETURN);
    EXPECT_EQ(DropWindow(), nullptr);
    EXPECT_EQ(GetActiveBarControl(), nullptr);
  }
  EXPECT_EQ(FirstClicks.N, 2);
  EXPECT_EQ(SplitClicks.N, 0);
}

// In a menu Right opens the drop-down beside the row with its first entry
// selected; Left and Escape close the drop-down only, the menu stays.
TEST_F(BarSplitButtonsTest, RightInAMenuOpensTheMenuAndLeftOrEscapeCloseItAlone) {
  Show();
  for (const WORD Back : {WORD(VK_LEFT), WORD(VK_ESCAPE)}) {
    SCOPED_TRACE(Back);
    SelectSplitInFileMenu();
    TdxBarSubMenuControl* Menu = MenuOf(File);
    Key(VK_RIGHT);
    ASSERT_NE(DropWindow(), nullptr);
    EXPECT_EQ(DropWindow()->SelectedControl(), LinkOf(Drop->ItemLinks(), First)->Control());
    EXPECT_EQ(Menu->ChildBar(), DropWindow());
    const TRect Row = Menu->GetScreenLinkRect(ControlOf(InMenu, File->ItemLinks()));
    EXPECT_EQ(DropWindow()->GetLeft(), Row.Right) << "beside the row";
    EXPECT_EQ(DropWindow()->GetTop(), Row.Top - dxBarPainterOf(M)->GetSubMenuOffset());
    if (Back == VK_LEFT) Shot("split-button-in-menu.png");
    Key(Back);
    EXPECT_EQ(DropWindow(), nullptr);
    ASSERT_EQ(MenuOf(File), Menu) << "the menu the button is in stays open";
    EXPECT_EQ(Menu->SelectedControl(), ControlOf(InMenu, File->ItemLinks()));
    CloseMenus();
  }
  EXPECT_EQ(SplitClicks.N, 0);
}

// In a menu the arrow part is the last GetArrowWidth pixels of the row: a
// press there opens the drop-down and leaves the button's click alone;
// while it is open a click on the row does nothing; closed, a click on the
// rest of the row runs the button and closes the menus.
TEST_F(BarSplitButtonsTest, TheArrowPartInAMenuOpensTheMenuAndTheRestClicks) {
  Show();
  ClickScreen(CentreOf(LinkOf(Main->ItemLinks(), File)));
  Settle();
  ASSERT_NE(MenuOf(File), nullptr);
  TdxBarItemLink* L = LinkOf(File->ItemLinks(), InMenu);
  TdxBarButtonControl* C = ControlOf(InMenu, File->ItemLinks());
  EXPECT_EQ(C->GetArrowWidth(), MenuOf(File)->ArrowPartWidth());
  EXPECT_GT(C->GetArrowWidth(), 10);
  ClickLinkAt(L, C->GetArrowWidth() / 2, true);
  ASSERT_NE(DropWindow(), nullptr) << "the arrow part opens the drop-down";
  EXPECT_EQ(SplitClicks.N, 0);
  EXPECT_NE(MenuOf(File), nullptr);
  EXPECT_EQ(DropWindow()->SelectedControl(), nullptr) << "opened by the mouse: nothing selected";
  Wait(600);
  ClickLinkAt(L, C->GetArrowWidth() + 10, true);
  EXPECT_EQ(SplitClicks.N, 0) << "nothing while the menu is open";
  ASSERT_NE(DropWindow(), nullptr);
  Key(VK_ESCAPE);
  ASSERT_EQ(DropWindow(), nullptr);
  ASSERT_NE(MenuOf(File), nullptr);
  Wait(600);
  ClickLinkAt(L, C->GetArrowWidth() + 10, true);
  EXPECT_EQ(SplitClicks.N, 1) << "the main part runs the button";
  EXPECT_EQ(MenuOf(File), nullptr);
  EXPECT_EQ(DropWindow(), nullptr);
}

// The drop-down of a button on a toolbar docked left or right opens beside
// the button, level with its top; on a horizontal toolbar below it.
TEST_F(BarSplitButtonsTest, TheMenuOpensBesideAVerticallyDockedToolbar) {
  Show();
  struct TCase {
    TdxBarDockingStyle Side;
    bool Beside;
  };
  for (const TCase& Case : {TCase{dsLeft, true}, TCase{dsRight, true}, TCase{dsTop, false}}) {
    SCOPED_TRACE(int(Case.Side));
    Tools->SetDockingStyle(Case.Side);
    Settle();
    TdxBarButtonControl* C = ControlOf(OnBar, Tools->ItemLinks());
    ASSERT_NE(C, nullptr);
    C->DropDown(false);
    Settle();
    ASSERT_NE(DropWindow(), nullptr);
    const TRect B = WindowOf(Tools)->GetScreenLinkRect(C);
    const TRect D{DropWindow()->GetLeft(), DropWindow()->GetTop(),
                  DropWindow()->GetLeft() + DropWindow()->GetWidth(), DropWindow()->GetTop() + DropWindow()->GetHeight()};
    if (Case.Side == dsLeft) Shot("split-button-vertical-bar.png");
    if (Case.Beside) {
      EXPECT_EQ(D.Top, B.Top);
      EXPECT_TRUE(D.Left == B.Right || D.Right == B.Left) << "beside the button, on the side with room";
    } else {
      EXPECT_EQ(D.Top, B.Bottom);
      EXPECT_EQ(D.Left, B.Left);
    }
    C->Deactivate(true);
    Settle();
    EXPECT_EQ(DropWindow(), nullptr);
    EXPECT_FALSE(C->Dropped());
  }
}

// The style alone makes a split button: without a menu it has its arrow
// part. Whatever changes once the toolbar shows (the menu given, the style
// set, the caption) lays the toolbar out again, so the button's rectangle
// is always as wide as the control measures: the caption is never
// squeezed into a rectangle laid out for the old button.
TEST_F(BarSplitButtonsTest, TheStyleAloneMakesASplitButtonAndChangesLayTheBarOutAgain) {
  TdxBarButton* Late = AddToTools("Later menu");
  Show();
  TdxBarControl* Bar = WindowOf(Tools);
  TdxBarButtonControl* C = ControlOf(Late, Tools->ItemLinks());
  ASSERT_NE(C, nullptr);
  const Integer Plain = C->CalcDefaultWidth();
  const Integer Arrow = C->GetArrowWidth();
  ASSERT_EQ(LinkOf(Tools->ItemLinks(), Late)->GetItemRect().Width(), Plain);
  struct TCase {
    const char* What;
    std::function<void()> Change;
    bool Split;
  };
  const TCase Cases[] = {
      {"the style set, no menu yet", [&] { Late->SetButtonStyle(bsDropDown); }, true},
      {"a menu given while shown", [&] { Late->SetDropDownMenu(Drop); }, true},
      {"a longer caption", [&] { Late->SetCaption("A much later menu"); }, true},
      {"the menu taken away", [&] { Late->SetDropDownMenu(nullptr); }, true},
      {"the style cleared", [&] { Late->SetButtonStyle(bsDefault); }, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const bool MenuGiven = &Case == &Cases[1];
    Case.Change();
    Settle();
    ASSERT_EQ(WindowOf(Tools), Bar);
    C = ControlOf(Late, Tools->ItemLinks());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->IsDropDown(), Case.Split);
    EXPECT_EQ(C->GetWidth(), C->CalcDefaultWidth() + (Case.Split ? Arrow : 0));
    EXPECT_EQ(LinkOf(Tools->ItemLinks(), Late)->GetItemRect().Width(), C->GetWidth()) << "laid out as measured";
    if (MenuGiven) Shot("split-button-menu-given-late.png");
  }
}

// A split button without a menu, or with its drop-down disabled, opens
// nothing from its arrow part: a click there is a click on the button. With
// a menu the press on the arrow part opens it and the release clicks
// nothing.
TEST_F(BarSplitButtonsTest, TheArrowPartClicksTheButtonWhereItOpensNoMenu) {
  TdxBarButton* Bare = AddToTools("Bare");
  Bare->SetButtonStyle(bsDropDown);
  bartest::TClicks BareClicks;
  Bare->OnClick = TNotifyEvent(&BareClicks, &bartest::TClicks::Click);
  Show();
  const struct {
    const char* What;
    TdxBarButton* Button;
    bool DropDownEnabled;
    int Clicks;
    bool Opens;
  } Cases[] = {
      {"no menu", Bare, true, 1, false},
      {"a disabled drop-down", OnBar, false, 1, false},
      {"a menu", OnBar, true, 0, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Case.Button->SetDropDownEnabled(Case.DropDownEnabled);
    bartest::TClicks& Clicks = Case.Button == Bare ? BareClicks : SplitClicks;
    Clicks.N = 0;
    TdxBarButtonControl* C = ControlOf(Case.Button, Tools->ItemLinks());
    ASSERT_NE(C, nullptr);
    Wait(600);  // the next click is no double click
    ClickLinkAt(LinkOf(Tools->ItemLinks(), Case.Button), C->GetArrowWidth() / 2, true);
    EXPECT_EQ(Clicks.N, Case.Clicks);
    EXPECT_EQ(DropWindow() != nullptr, Case.Opens);
    CloseMenus();
  }
}

// On a rotated vertical toolbar the arrow part stands on the right of the
// turned button, as on a horizontal toolbar: the button is the arrow's
// width wider, no longer, and a press on that strip opens the menu.
TEST_F(BarSplitButtonsTest, OnARotatedToolbarTheArrowPartIsOnTheRight) {
  Tools->SetDockingStyle(dsLeft);
  Show();
  TdxBarControl* Bar = WindowOf(Tools);
  ASSERT_TRUE(Bar->IsRotated());
  TdxBarButtonControl* C = ControlOf(OnBar, Tools->ItemLinks());
  ASSERT_NE(C, nullptr);
  const Integer Arrow = C->GetArrowWidth();
  EXPECT_EQ(C->GetWidth(), C->CalcDefaultHeight() + Arrow);
  EXPECT_EQ(C->GetHeight(), C->CalcDefaultWidth());
  const TRect R = LinkOf(Tools->ItemLinks(), OnBar)->GetItemRect();
  EXPECT_EQ(R.Width(), C->GetWidth());
  EXPECT_EQ(R.Height(), C->GetHeight());
  Shot("split-button-rotated-bar.png");
  EXPECT_TRUE(C->IsArrowPoint({R.Right - Arrow / 2, R.Bottom - 2}));
  EXPECT_FALSE(C->IsArrowPoint({R.Right - Arrow - 2, R.Bottom - 2}));
  ClickLinkAt(LinkOf(Tools->ItemLinks(), OnBar), Arrow / 2, true);
  EXPECT_NE(DropWindow(), nullptr);
  EXPECT_EQ(SplitClicks.N, 0);
  CloseMenus();
}

// A menu row is the caption's width, twice the menu's text size (its row
// height) and 6; a shortcut adds its text and the text size less 6; the
// look then adds its own (the flat looks 9 wide and 2 high).
TEST_F(BarSplitButtonsTest, MenuRowsAreSizedByTheirCaptionShortcutAndLook) {
  TdxBarButton* Plain = NewButton("Plain entry", File->ItemLinks());
  TdxBarButton* Keyed = NewButton("Keyed entry", File->ItemLinks());
  Keyed->SetShortCut(TShortCut(scCtrl | 'K'));
  Show();
  struct TCase {
    TdxBarManagerStyle Style;
    int Wider, Higher;
  };
  Integer StandardHeight = 0;
  for (const TCase& Case : {TCase{bmsStandard, 0, 0}, TCase{bmsFlat, 9, 2}, TCase{bmsOffice11, 9, 2}}) {
    SCOPED_TRACE(int(Case.Style));
    M->SetStyle(Case.Style);
    Wait(600);  // the next click is no double click
    ClickScreen(CentreOf(LinkOf(Main->ItemLinks(), File)));
    Settle();
    TdxBarSubMenuControl* Menu = MenuOf(File);
    ASSERT_NE(Menu, nullptr);
    TCanvas* Canvas = Menu->Canvas();
    Canvas->SetFont(dxBarWindowFont(Menu, M));
    auto Width = [&](const char* S) { return Canvas->TextExtent(S).cx; };
    TdxBarItemControl* PlainRow = LinkOf(File->ItemLinks(), Plain)->Control();
    TdxBarItemControl* KeyedRow = LinkOf(File->ItemLinks(), Keyed)->Control();
    if (Case.Style == bmsStandard) StandardHeight = PlainRow->GetHeight();
    const Integer T = StandardHeight;
    EXPECT_EQ(PlainRow->GetHeight(), T + Case.Higher);
    EXPECT_EQ(KeyedRow->GetHeight(), T + Case.Higher);
    EXPECT_EQ(PlainRow->GetWidth(), Width("Plain entry") + 2 * T + 6 + Case.Wider);
    EXPECT_EQ(KeyedRow->GetWidth(),
              Width("Keyed entry") + 3 * T + Width(ShortCutToText(Keyed->GetShortCut()).c_str()) + Case.Wider);
    EXPECT_EQ(LinkOf(File->ItemLinks(), Plain)->GetItemRect().Height(), T + Case.Higher) << "the row as laid out";
    CloseMenus();
  }
}

}  // namespace
