// Input to open menus and toolbars in menu mode: a failing click handler
// ends at the application's error display and leaves the menus closed,
// shortcuts reach the menus of split buttons, Alt and F10 leave menu mode,
// Ctrl+Tab moves between toolbars, and a menu taller than the screen
// scrolls to every item by keys, the wheel and its arrows.
#include "BarWindowsTestSupport.h"

#include <utility>

#include "../BarsGolden.h"
#include "../FlatBarManager.h"

#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"
#include "platform/forms/ActnList.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/ShortCuts.h"

namespace {

struct TCounter : TObject {
  int N = 0;
  void Click(TObject*) { ++N; }
  void Fail(TObject*) {
    ++N;
    throw Exception("The handler failed");
  }
};

struct TErrors : TObject {
  int N = 0;
  AnsiString Last;
  void Caught(TObject*, const Exception& E) {
    ++N;
    Last = E.Message();
  }
};

class BarMenuInputTest : public BarWindowsTest {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Build();
  }
  void Build() {
    Form = new TForm(App.get());
    Form->SetName("InputForm");
    Form->SetBounds(20, 20, 600, 300);
    M = bartest::NewFlatBarManager(Form);
    Main = NewBar("Menu");
    Main->SetIsMainMenu(true);
    File = NewSub("&File", Main);
    Open = NewButton("&Open", File->ItemLinks());
    Tools = NewBar("Tools");
    Alpha = NewButton("Alpha", Tools->ItemLinks());
    Alpha->SetPaintStyle(psCaption);
    Extra = NewBar("Extra");
    Beta = NewButton("Beta", Extra->ItemLinks());
    Beta->SetPaintStyle(psCaption);
    App->OnException = TExceptionEvent(&Errors, &TErrors::Caught);
  }
  // A mouse message sent straight to Bar at the centre of Item's first
  // link, with no move before it to hot-track the entry.
  static void SendAtItem(TCustomdxBarControl* Bar, TdxBarItem* Item, UINT Msg, WPARAM Keys) {
    const TRect R = Item->GetLink(0)->GetItemRect();
    SendMessageA(Bar->Handle(), Msg, Keys, MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    Settle();
  }
  // A disabled caption button on Tools and a disabled entry in File's menu.
  std::pair<TdxBarButton*, TdxBarButton*> ShowWithDisabledEntries() {
    TdxBarButton* Gamma = NewButton("Gamma", Tools->ItemLinks());
    Gamma->SetPaintStyle(psCaption);
    Gamma->SetEnabled(false);
    TdxBarButton* Shut = NewButton("Shut", File->ItemLinks());
    Shut->SetEnabled(false);
    ShowAll();
    return {Gamma, Shut};
  }
  void ShowAll() {
    for (TdxBar* B : {Main, Tools, Extra}) B->SetVisible(true);
    Form->Show();
    Settle();
  }
  TdxBar* NewBar(const char* Caption) {
    TdxBar* B = M->Bars()->Add();
    B->SetCaption(Caption);
    B->SetDockingStyle(dsTop);
    B->SetRow(M->Bars()->Count());
    return B;
  }
  TdxBarSubItem* NewSub(const char* Caption, TdxBar* On) {
    auto* S = new TdxBarSubItem(Form);
    S->SetCaption(Caption);
    On->ItemLinks()->AddItem(S);
    return S;
  }
  TdxBarButton* NewButton(const char* Caption, TdxBarItemLinks* In) {
    auto* B = new TdxBarButton(Form);
    B->SetCaption(Caption);
    In->AddItem(B);
    return B;
  }
  static void Key(WORD Vk, std::initializer_list<WORD> Held = {}) {
    for (WORD H : Held) HeadlessDisplay().KeyDown(H);
    HeadlessDisplay().KeyPress(Vk);
    for (WORD H : Held) HeadlessDisplay().KeyUp(H);
    Settle();
  }
  TdxBarControl* MenuModeWindow() const {
    TdxBarControl* W = M->MenuModeBar();
    return W;
  }
  // Alt enters menu mode on the main menu, Ctrl+Tab moves it to the next
  // bar; the bar that holds it then.
  TdxBarControl* MenuModeOnTheSecondBar() {
    Key(VK_MENU);
    Key(VK_TAB, {VK_CONTROL});
    return MenuModeWindow();
  }

  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar *Main = nullptr, *Tools = nullptr, *Extra = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBarButton *Open = nullptr, *Alpha = nullptr, *Beta = nullptr;
  TErrors Errors;
  TCounter Clicks;
};

// An exception thrown by OnClick of an entry chosen in an open menu goes to
// the application's error handling once; the menu loop and the menus end
// as after any click, and the program goes on taking input.
TEST_F(BarMenuInputTest, ClickHandlerExceptionEndsAtHandleExceptionAndClosesTheMenu) {
  Open->OnClick = TNotifyEvent(&Clicks, &TCounter::Fail);
  ShowAll();
  struct TCase {
    const char* Name;
    bool ProgramPopup;
  };
  for (const TCase& C : {TCase{"a toolbar's menu", false}, TCase{"a program's popup", true}}) {
    SCOPED_TRACE(C.Name);
    Errors.N = 0;
    Clicks.N = 0;
    if (C.ProgramPopup) {
      auto* Popup = new TdxBarPopupMenu(Form);
      Popup->ItemLinks()->AddItem(Open);
      int Waits = 0;
      HeadlessDisplay().SetIdleHandler([&] {
        if (++Waits > 5) return false;
        if (Waits == 1) {
          TdxBarItemLink* L = LinkOf(Popup->ItemLinks(), Open);
          EXPECT_NE(L, nullptr);
          if (L) ClickScreen(CentreOf(L));
        }
        return true;
      });
      Popup->PopupAt(200, 150);
      HeadlessDisplay().SetIdleHandler(nullptr);
      EXPECT_LE(Waits, 2) << "the popup's loop went on after the click";
      delete Popup;
    } else {
      ClickScreen(CentreOf(File->GetLink(0)));
      Settle();
      ASSERT_NE(MenuOf(File), nullptr);
      ClickScreen(CentreOf(LinkOf(File->ItemLinks(), Open)));
      Settle();
    }
    EXPECT_EQ(Clicks.N, 1);
    EXPECT_EQ(Errors.N, 1);
    EXPECT_EQ(Errors.Last, "The handler failed");
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_EQ(M->MenuModeBar(), nullptr);
  }
  // The shortcut road ends there too: the key is taken, nothing escapes.
  Errors.N = 0;
  Open->SetShortCut(TShortCut(scCtrl | 'O'));
  Key('O', {VK_CONTROL});
  EXPECT_EQ(Errors.N, 1);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// OnClick that is the action's OnExecute runs through the action (its list
// sees it first); another OnClick runs alone; an item without OnClick takes
// the action's.
TEST_F(BarMenuInputTest, OnClickAndTheActionsOnExecute) {
  struct TListSeen : TObject {
    int N = 0;
    void Execute(TBasicAction*, bool&) { ++N; }
  } ListSeen;
  TCounter Executes, Own;
  auto* List = new TActionList(Form);
  List->OnExecute = TActionEvent(&ListSeen, &TListSeen::Execute);
  auto* Action = new TAction(Form);
  Action->SetActionList(List);
  Action->SetCaption("Act");
  Action->OnExecute = TNotifyEvent(&Executes, &TCounter::Click);
  auto* Item = new TdxBarButton(Form);
  Item->SetAction(Action);
  EXPECT_TRUE(Item->OnClick == Action->OnExecute) << "OnClick comes from the action";
  Item->Click();
  EXPECT_EQ(Executes.N, 1);
  EXPECT_EQ(ListSeen.N, 1) << "run as the action";
  // An OnClick of its own runs instead of the action, never both.
  Item->OnClick = TNotifyEvent(&Own, &TCounter::Click);
  Item->Click();
  EXPECT_EQ(Own.N, 1);
  EXPECT_EQ(Executes.N, 1);
  EXPECT_EQ(ListSeen.N, 1);
  // Assigned at run time, the action brings its handler along.
  auto* Other = new TdxBarButton(Form);
  Other->OnClick = TNotifyEvent(&Own, &TCounter::Click);
  Other->SetAction(Action);
  EXPECT_TRUE(Other->OnClick == Action->OnExecute) << "a new action sets every property";
  // A failing action is reported like a failing OnClick.
  Action->OnExecute = TNotifyEvent(&Executes, &TCounter::Fail);
  Item->OnClick = Action->OnExecute;
  Item->Click();
  EXPECT_EQ(Errors.N, 1);
  EXPECT_EQ(Executes.N, 2);
}

// Shortcuts are found inside a split button's drop-down menu; a disabled
// sub-item or split button hides its entries' shortcuts.
TEST_F(BarMenuInputTest, ShortCutInsideASplitButtonsDropDownMenuRuns) {
  auto* Menu = new TdxBarPopupMenu(Form);
  TdxBarButton* Entry = NewButton("Entry", Menu->ItemLinks());
  Entry->SetShortCut(TShortCut(scCtrl | 'K'));
  Entry->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
  auto* Split = NewButton("Split", Tools->ItemLinks());
  Split->SetButtonStyle(bsDropDown);
  Split->SetDropDownMenu(Menu);
  // A menu that drops down a button dropping down the menu is searched once.
  auto* Loop = NewButton("Loop", Menu->ItemLinks());
  Loop->SetButtonStyle(bsDropDown);
  Loop->SetDropDownMenu(Menu);
  ShowAll();
  Key('K', {VK_CONTROL});
  EXPECT_EQ(Clicks.N, 1);
  Split->SetEnabled(false);
  Key('K', {VK_CONTROL});
  EXPECT_EQ(Clicks.N, 1) << "a disabled split button's menu is not searched";
  Split->SetEnabled(true);
  File->ItemLinks()->AddItem(Entry);
  Split->SetButtonStyle(bsDefault);
  File->SetEnabled(false);
  Key('K', {VK_CONTROL});
  EXPECT_EQ(Clicks.N, 1) << "neither a plain button's menu nor a disabled sub-item is searched";
  File->SetEnabled(true);
  Key('K', {VK_CONTROL});
  EXPECT_EQ(Clicks.N, 2);
}

// Alt, and F10 where the manager uses it, leave menu mode from the main
// menu and from an open menu of it; the key's release does not enter menu
// mode again.
TEST_F(BarMenuInputTest, AltAndF10LeaveMenuMode) {
  ShowAll();
  struct TCase {
    const char* Name;
    WORD Vk;
    bool OpenMenu;
  };
  for (const TCase& C : {TCase{"Alt on the titles", VK_MENU, false}, TCase{"Alt in a menu", VK_MENU, true},
                         TCase{"F10 on the titles", VK_F10, false}, TCase{"F10 in a menu", VK_F10, true}}) {
    SCOPED_TRACE(C.Name);
    Key(VK_MENU);
    ASSERT_NE(M->MenuModeBar(), nullptr) << "Alt alone enters menu mode";
    if (C.OpenMenu) {
      Key(VK_DOWN);
      ASSERT_NE(MenuOf(File), nullptr);
    }
    Key(C.Vk);
    EXPECT_EQ(M->MenuModeBar(), nullptr);
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_EQ(MenuOf(File), nullptr);
  }
  // Without UseF10ForMenu, F10 neither enters nor leaves menu mode.
  M->SetUseF10ForMenu(false);
  Key(VK_F10);
  EXPECT_EQ(M->MenuModeBar(), nullptr);
  Key(VK_MENU);
  ASSERT_NE(M->MenuModeBar(), nullptr);
  Key(VK_F10);
  EXPECT_NE(M->MenuModeBar(), nullptr);
  Key(VK_ESCAPE);
}

// The Alt-alone flag: Alt pressed and released alone enters menu mode; Alt
// with another key in between (also one that a shortcut takes, whose
// release never comes through), or released while something else is held,
// does not.
TEST_F(BarMenuInputTest, AltAloneFlag) {
  Alpha->SetShortCut(TShortCut(scAlt | 'K'));
  Alpha->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
  ShowAll();
  struct TCase {
    const char* Name;
    std::function<void()> Press;
    bool Enters;
  };
  const TCase Cases[] = {
      {"Alt alone", [] { Key(VK_MENU); }, true},
      {"Alt with a key between",
       [] {
         HeadlessDisplay().KeyDown(VK_MENU);
         HeadlessDisplay().KeyPress('Q');
         HeadlessDisplay().KeyUp(VK_MENU);
         Settle();
       },
       false},
      {"Alt with a shortcut between",
       [] {
         HeadlessDisplay().KeyDown(VK_MENU);
         HeadlessDisplay().KeyPress('K');
         HeadlessDisplay().KeyUp(VK_MENU);
         Settle();
       },
       false},
      {"Alt released with Shift held",
       [] {
         HeadlessDisplay().KeyDown(VK_SHIFT);
         HeadlessDisplay().KeyPress(VK_MENU);
         HeadlessDisplay().KeyUp(VK_SHIFT);
         Settle();
       },
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Press();
    EXPECT_EQ(M->MenuModeBar() != nullptr, C.Enters);
    if (M->MenuModeBar()) Key(VK_ESCAPE);
  }
  EXPECT_EQ(Clicks.N, 1) << "the shortcut ran its button";
}

// Ctrl+Tab moves menu mode to the next visible toolbar with something to
// select (wrapping), Ctrl+Shift+Tab to the previous one; hidden bars are
// passed over.
TEST_F(BarMenuInputTest, CtrlTabCyclesToolbars) {
  auto* Hidden = NewBar("Hidden");
  NewButton("Gamma", Hidden->ItemLinks())->SetPaintStyle(psCaption);
  ShowAll();
  auto Window = [](TdxBar* B) { return WindowOf(B); };
  Key(VK_MENU);
  ASSERT_EQ(MenuModeWindow(), Window(Main));
  Key(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(MenuModeWindow(), Window(Tools));
  EXPECT_EQ(Window(Tools)->SelectedControl(), Alpha->GetLink(0)->Control());
  Key(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(MenuModeWindow(), Window(Extra));
  Key(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(MenuModeWindow(), Window(Main)) << "past the last bar it wraps, over the hidden one";
  Key(VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(MenuModeWindow(), Window(Extra));
  // From inside an open menu the whole chain moves on.
  Key(VK_TAB, {VK_CONTROL});
  Key(VK_DOWN);
  ASSERT_NE(MenuOf(File), nullptr);
  Key(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(MenuOf(File), nullptr);
  EXPECT_EQ(MenuModeWindow(), Window(Tools));
  EXPECT_FALSE(Window(Main)->GetActive());
  Key(VK_ESCAPE);
  EXPECT_EQ(MenuModeWindow(), nullptr);
}

// Tab onto an edit item in menu mode starts typing in it; Tab out of a
// field takes its text and moves on (into the next field, or back onto a
// button with Shift), the bar staying in menu mode; Enter takes the text and
// ends menu mode. In every look, also where the field's window has the
// multi-line style, those keys never become text.
TEST_F(BarMenuInputTest, TabStartsTypingInAFieldAndMovesOnFromIt) {
  auto* Find = new TdxBarEdit(Form);
  Find->SetCaption("Find");
  Tools->ItemLinks()->AddItem(Find);
  auto* Replace = new TdxBarEdit(Form);
  Replace->SetCaption("Replace");
  Tools->ItemLinks()->AddItem(Replace);
  ShowAll();
  auto ControlOf = [](TdxBarItem* I) { return dynamic_cast<TdxBarEditControl*>(I->GetLink(0)->Control()); };
  for (TdxBarManagerStyle Look : {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11}) {
    SCOPED_TRACE(int(Look));
    M->SetStyle(Look);
    Settle();
    TdxBarControl* W = WindowOf(Tools);
    ASSERT_EQ(MenuModeOnTheSecondBar(), W);
    ASSERT_EQ(W->SelectedControl(), Alpha->GetLink(0)->Control());
    Key(VK_TAB);
    ASSERT_NE(ControlOf(Find), nullptr);
    EXPECT_EQ(W->SelectedControl(), ControlOf(Find));
    ASSERT_TRUE(ControlOf(Find)->Editing());
    const LONG Style = GetWindowLongA(ControlOf(Find)->EditWindow()->Handle(), GWL_STYLE);
    EXPECT_EQ(Style & ~WS_VISIBLE, LONG(WS_CHILD | W->GetPainter()->GetEditWindowStyle())) << "the look's edit style";
    sxtest::Type("word");
    Key(VK_TAB);
    EXPECT_EQ(Find->GetText(), "word");
    EXPECT_FALSE(ControlOf(Find)->Editing());
    EXPECT_EQ(W->SelectedControl(), ControlOf(Replace));
    EXPECT_TRUE(ControlOf(Replace)->Editing());
    EXPECT_EQ(MenuModeWindow(), W);
    sxtest::Type("other");
    Key(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Replace->GetText(), "other");
    EXPECT_EQ(W->SelectedControl(), ControlOf(Find));
    EXPECT_TRUE(ControlOf(Find)->Editing());
    Key(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(W->SelectedControl(), Alpha->GetLink(0)->Control()) << "a button is only selected";
    EXPECT_EQ(MenuModeWindow(), W);
    Key(VK_TAB);
    ASSERT_TRUE(ControlOf(Find)->Editing());
    sxtest::Type("last");
    Key(VK_RETURN);
    EXPECT_EQ(Find->GetText(), "last");
    EXPECT_EQ(MenuModeWindow(), nullptr) << "Enter ends menu mode";
    Find->SetText("");
    Replace->SetText("");
  }
}

// The arrows turn with a vertical toolbar: Up and Down move along it and
// Right opens a menu title's menu, as Left, Right and Down do on a
// horizontal one.
TEST_F(BarMenuInputTest, ArrowKeysTurnWithAVerticalToolbar) {
  TdxBarSubItem* More = NewSub("More", Tools);
  NewButton("Inside", More->ItemLinks());
  ShowAll();
  struct TCase {
    TdxBarDockingStyle Side;
    WORD Next, Previous, Open;
  };
  for (const TCase& C : {TCase{dsTop, VK_RIGHT, VK_LEFT, VK_DOWN}, TCase{dsLeft, VK_DOWN, VK_UP, VK_RIGHT}}) {
    SCOPED_TRACE(C.Side == dsTop ? "horizontal" : "vertical");
    Tools->SetDockingStyle(C.Side);
    Settle();
    TdxBarControl* W = WindowOf(Tools);
    ASSERT_EQ(W->IsVertical(), C.Side == dsLeft);
    ASSERT_EQ(MenuModeOnTheSecondBar(), W);
    ASSERT_EQ(W->SelectedControl(), Alpha->GetLink(0)->Control());
    Key(C.Next);
    EXPECT_EQ(W->SelectedControl(), More->GetLink(0)->Control());
    EXPECT_EQ(MenuOf(More), nullptr) << "moving along opens nothing";
    Key(C.Open);
    EXPECT_NE(MenuOf(More), nullptr);
    Key(VK_ESCAPE);
    ASSERT_EQ(MenuOf(More), nullptr);
    Key(C.Previous);
    EXPECT_EQ(W->SelectedControl(), Alpha->GetLink(0)->Control());
    Key(VK_ESCAPE);
    ASSERT_EQ(MenuModeWindow(), nullptr);
  }
}

// Left in a menu of a vertical toolbar goes back to its title as Escape
// does: the menu closes and moving along the bar opens no other menu.
TEST_F(BarMenuInputTest, LeftInAVerticalToolbarsMenuActsAsEscape) {
  TdxBarSubItem* More = NewSub("More", Tools);
  NewButton("Inside", More->ItemLinks());
  TdxBarSubItem* Less = NewSub("Less", Tools);
  NewButton("Within", Less->ItemLinks());
  ShowAll();
  Tools->SetDockingStyle(dsLeft);
  Settle();
  TdxBarControl* W = WindowOf(Tools);
  ASSERT_EQ(MenuModeOnTheSecondBar(), W);
  Key(VK_DOWN);
  ASSERT_EQ(W->SelectedControl(), More->GetLink(0)->Control());
  Key(VK_RIGHT);
  ASSERT_NE(MenuOf(More), nullptr);
  Key(VK_LEFT);
  EXPECT_EQ(MenuOf(More), nullptr);
  EXPECT_EQ(MenuModeWindow(), W) << "the bar stays in menu mode on its title";
  EXPECT_EQ(W->SelectedControl(), More->GetLink(0)->Control());
  Key(VK_DOWN);
  EXPECT_EQ(W->SelectedControl(), Less->GetLink(0)->Control());
  EXPECT_EQ(MenuOf(Less), nullptr) << "menus no longer follow the selection";
  Key(VK_ESCAPE);
}

// A press on a disabled entry is a press on nothing: it selects nothing,
// and on a toolbar in menu mode it ends menu mode as a press on the bar's
// empty space does (and then moves the bar, its release waiting in the
// queue). The press is sent straight to the window, with no move before it
// to hot-track the entry.
TEST_F(BarMenuInputTest, APressOnADisabledEntryIsAPressOnNothing) {
  auto [Gamma, Shut] = ShowWithDisabledEntries();
  auto Press = [](TCustomdxBarControl* Bar, TdxBarItem* Item) { SendAtItem(Bar, Item, WM_LBUTTONDOWN, MK_LBUTTON); };

  TdxBarControl* W = WindowOf(Tools);
  ASSERT_EQ(MenuModeOnTheSecondBar(), W);
  ASSERT_EQ(W->SelectedControl(), Alpha->GetLink(0)->Control());
  const TPoint OnGamma = CentreOf(Gamma->GetLink(0));
  HeadlessDisplay().MouseUp(OnGamma.X, OnGamma.Y);
  Press(W, Gamma);
  EXPECT_EQ(MenuModeWindow(), nullptr);
  EXPECT_EQ(W->SelectedControl(), nullptr);
  EXPECT_EQ(W->PressedControl(), nullptr);
  EXPECT_EQ(Errors.N, 0);

  Key(VK_MENU);
  Key(VK_DOWN);
  TdxBarSubMenuControl* Menu = MenuOf(File);
  ASSERT_NE(Menu, nullptr);
  ASSERT_EQ(Menu->SelectedControl(), Open->GetLink(0)->Control());
  Press(Menu, Shut);
  EXPECT_EQ(Menu->SelectedControl(), Open->GetLink(0)->Control());
  EXPECT_NE(MenuOf(File), nullptr);
  while (GetActiveBarControl()) Key(VK_ESCAPE);
}

// A release alone (its press went elsewhere) on a disabled entry ends a
// toolbar's menu mode; inside a menu it changes nothing.
TEST_F(BarMenuInputTest, AReleaseOnADisabledToolbarButtonEndsMenuMode) {
  auto [Gamma, Shut] = ShowWithDisabledEntries();
  auto Release = [](TCustomdxBarControl* Bar, TdxBarItem* Item) { SendAtItem(Bar, Item, WM_LBUTTONUP, 0); };

  TdxBarControl* W = WindowOf(Tools);
  ASSERT_EQ(MenuModeOnTheSecondBar(), W);
  Release(W, Alpha);
  EXPECT_EQ(MenuModeWindow(), W) << "an enabled entry's release without its press";
  Release(W, Gamma);
  EXPECT_EQ(MenuModeWindow(), nullptr);

  Key(VK_MENU);
  Key(VK_DOWN);
  TdxBarSubMenuControl* Menu = MenuOf(File);
  ASSERT_NE(Menu, nullptr);
  Release(Menu, Shut);
  EXPECT_NE(MenuOf(File), nullptr);
  EXPECT_EQ(Menu->SelectedControl(), Open->GetLink(0)->Control());
  while (GetActiveBarControl()) Key(VK_ESCAPE);
}

// A button pressed on a toolbar in menu mode is held in menu mode; menu
// mode ends with the release, which runs the button when it lands on it.
TEST_F(BarMenuInputTest, AHeldPressOnAToolbarEndsMenuModeAtItsRelease) {
  TdxBarButton* Delta = NewButton("Delta", Tools->ItemLinks());
  Delta->SetPaintStyle(psCaption);
  Delta->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
  ShowAll();
  TdxBarControl* W = WindowOf(Tools);
  const TPoint On = CentreOf(Delta->GetLink(0));
  const TPoint Off = Form->ClientToScreen({450, 250});
  struct TCase {
    TPoint ReleasedAt;
    int Clicks;
    const char* Why;
  };
  for (const TCase& C : {TCase{On, 1, "on the button"}, TCase{Off, 0, "away from it"}}) {
    SCOPED_TRACE(C.Why);
    Clicks.N = 0;
    ASSERT_EQ(MenuModeOnTheSecondBar(), W);
    HeadlessDisplay().MouseDown(On.X, On.Y);
    Settle();
    EXPECT_EQ(MenuModeWindow(), W);
    EXPECT_EQ(W->PressedControl(), Delta->GetLink(0)->Control());
    EXPECT_EQ(W->SelectedControl(), Delta->GetLink(0)->Control());
    HeadlessDisplay().MouseUp(C.ReleasedAt.X, C.ReleasedAt.Y);
    Settle();
    EXPECT_EQ(Clicks.N, C.Clicks);
    EXPECT_EQ(MenuModeWindow(), nullptr);
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_EQ(W->PressedControl(), nullptr);
  }
}

// A change of an action reaches the items that follow it: their value
// still equals the action's old one. An item whose value the program set
// apart keeps it.
TEST_F(BarMenuInputTest, ActionChangesReachTheItemsThatFollowThem) {
  auto* Action = new TAction(Form);
  Action->SetCaption("Act");
  Action->SetHint("Acts");
  auto* Item = new TdxBarButton(Form);
  Item->SetButtonStyle(bsChecked);
  Item->SetAction(Action);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::function<bool()> Followed;
  };
  const TCase Cases[] = {
      {"caption", [&] { Action->SetCaption("Other"); }, [&] { return Item->GetCaption() == "Other"; }},
      {"enabled", [&] { Action->SetEnabled(false); }, [&] { return !Item->GetEnabled(); }},
      {"checked", [&] { Action->SetChecked(true); }, [&] { return Item->GetDown(); }},
      {"hint", [&] { Action->SetHint("New hint"); }, [&] { return Item->GetHint() == "New hint"; }},
      {"image", [&] { Action->SetImageIndex(3); }, [&] { return Item->GetImageIndex() == 3; }},
      {"shortcut", [&] { Action->SetShortCut(TShortCut(scCtrl | 'J')); },
       [&] { return Item->GetShortCut() == TShortCut(scCtrl | 'J'); }},
      {"visible", [&] { Action->SetVisible(false); }, [&] { return Item->GetVisible() == ivNever; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    EXPECT_TRUE(C.Followed());
  }
  Item->SetCaption("Own");
  Action->SetCaption("Third");
  EXPECT_EQ(Item->GetCaption(), "Own");
}

// Entering menu mode, or opening a menu, asks the actions of the shown
// items for their state first: an action that turns itself off there
// leaves its entry disabled before the user reaches it.
TEST_F(BarMenuInputTest, MenuModeAndOpenMenusUpdateTheirActionsFirst) {
  struct TUpdates : TObject {
    int N = 0;
    bool Enable = true;
    void Update(TObject* Sender) {
      ++N;
      dynamic_cast<TAction*>(Sender)->SetEnabled(Enable);
    }
  };
  struct TCase {
    const char* Name;
    std::function<TdxBarItemLinks*()> Links;  // where the action's item goes
    std::function<void()> Reach;
  };
  const TCase Cases[] = {
      {"the titles", [&] { return Main->ItemLinks(); }, [] { Key(VK_MENU); }},
      {"a menu", [&] { return File->ItemLinks(); }, [] {
         Key(VK_MENU);
         Key(VK_DOWN);
       }},
  };
  ShowAll();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TUpdates Updates;
    auto* Action = new TAction(Form);
    Action->SetCaption("Act");
    Action->OnUpdate = TNotifyEvent(&Updates, &TUpdates::Update);
    TdxBarButton* Item = NewButton("Acted", C.Links());
    Item->SetAction(Action);
    Settle();
    Updates.N = 0;
    Updates.Enable = false;
    C.Reach();
    EXPECT_GE(Updates.N, 1);
    EXPECT_FALSE(Item->GetEnabled());
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    ASSERT_EQ(M->MenuModeBar(), nullptr);
    delete Item;
    delete Action;
    Settle();
  }
  // While customizing, the items keep the state they have.
  TUpdates Updates;
  auto* Action = new TAction(Form);
  Action->OnUpdate = TNotifyEvent(&Updates, &TUpdates::Update);
  NewButton("Kept", Main->ItemLinks())->SetAction(Action);
  Settle();
  Updates.N = 0;
  M->SetIsCustomizing(true);
  WindowOf(Main)->SetActive(true);
  EXPECT_EQ(Updates.N, 0);
  WindowOf(Main)->SetActive(false);
  M->SetIsCustomizing(false);
  WindowOf(Main)->SetActive(true);
  EXPECT_EQ(Updates.N, 1);
  WindowOf(Main)->SetActive(false);
}

// The accelerator is the letter after the last single '&'; "&&" is an
// ampersand of the text.
TEST_F(BarMenuInputTest, AcceleratorIsAfterTheLastSingleAmpersand) {
  const struct {
    const char* Caption;
    char Accelerator;
  } Cases[] = {{"&Open", 'O'},   {"Save &As", 'A'}, {"R&&D", 0},        {"R&&&D", 'D'},
               {"&A&B", 'B'},    {"Tail&", 0},      {"&&&&", 0},        {"a&&b &c", 'C'},
               {"", 0},          {"&&x&y&&", 'Y'}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    EXPECT_EQ(dxBarAcceleratorOf(C.Caption), C.Accelerator);
  }
  // Shift: an upper-case letter answers either way, a lower-case letter and
  // a digit only without Shift, a sign only with the Shift that types it.
  const struct {
    const char* Caption;
    char Key;
    bool Shift, Matches;
  } Keys[] = {{"&File", 'F', false, true},  {"&File", 'F', true, true},   {"&file", 'F', false, true},
              {"&file", 'F', true, false},  {"Item &1", '1', false, true}, {"Item &1", '1', true, false},
              {"&!", '1', true, true},      {"&!", '1', false, false},     {"R&&D", 'D', false, false},
              {"&Save &As", 'S', false, false}, {"&Save &As", 'A', false, true}};
  for (const auto& K : Keys) {
    SCOPED_TRACE(std::string(K.Caption) + (K.Shift ? " with Shift" : ""));
    EXPECT_EQ(dxBarMatchesAccelerator(K.Caption, K.Key, K.Shift), K.Matches);
  }
}

// A 60-item menu on a 600-pixel screen is cut at the work area and scrolls:
// its last item is reached with Down (each selected item shown), with the
// wheel and by hovering the down arrow, and runs from there.
TEST_F(BarMenuInputTest, SixtyItemMenuOnA600PixelScreenReachesItsLastItem) {
  HeadlessDisplay().SetScreenSize({800, 600});
  auto* Long = NewSub("&Long", Main);
  std::vector<TdxBarButton*> Items;
  for (int I = 0; I < 60; ++I) {
    TdxBarButton* B = NewButton(("Item " + std::to_string(I)).c_str(), Long->ItemLinks());
    B->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
    Items.push_back(B);
  }
  TdxBarButton* Last = Items.back();
  ShowAll();
  const TRect Work = Screen->WorkAreaRect();
  auto OpenMenu = [&] {
    // Past the double-click time since the last click on the title.
    Wait(1000);
    ClickScreen(CentreOf(Long->GetLink(0)));
    Settle();
    TdxBarSubMenuControl* Menu = MenuOf(Long);
    EXPECT_NE(Menu, nullptr);
    return Menu;
  };
  // Displayed: the link has a slot inside the window, not an arrow's.
  auto Displayed = [&](TdxBarSubMenuControl* Menu, TdxBarItem* I) {
    TdxBarItemLink* L = LinkOf(Long->ItemLinks(), I);
    if (!L || IsRectEmpty(&L->GetItemRect())) return false;
    const TRect R = L->GetItemRect(), C = Menu->GetClientRect();
    return R.Top >= C.Top && R.Bottom <= C.Bottom;
  };

  TdxBarSubMenuControl* Menu = OpenMenu();
  ASSERT_NE(Menu, nullptr);
  TRect Bounds = Menu->BoundsRect();
  EXPECT_LE(Bounds.Bottom, Work.Bottom) << "the menu is cut at the work area";
  EXPECT_GE(Bounds.Top, Work.Top);
  EXPECT_FALSE(Displayed(Menu, Last));
  EXPECT_TRUE(Menu->CanScrollDown());
  EXPECT_FALSE(Menu->CanScrollUp());
  EXPECT_FALSE(Menu->DownArrowRect().IsEmpty());

  // Keys: every item selected on the way down is shown.
  int Presses = 0;
  while (Presses < 70 && Menu->SelectedControl() != LinkOf(Long->ItemLinks(), Last)->Control()) {
    Key(VK_DOWN);
    ++Presses;
    ASSERT_EQ(MenuOf(Long), Menu);
    TdxBarItemControl* S = Menu->SelectedControl();
    ASSERT_NE(S, nullptr);
    EXPECT_TRUE(Displayed(Menu, S->GetItem())) << "press " << Presses;
  }
  EXPECT_EQ(Presses, 60);
  EXPECT_TRUE(Menu->CanScrollUp());
  EXPECT_FALSE(Menu->CanScrollDown());
  {
    // Scrolled to the end: the up arrow in the first slot, the last item
    // selected in the last.
    Settle();
    const TRect Area = Menu->BoundsRect();
    const TRect Up = Menu->UpArrowRect();
    const TRect LastRow = LinkOf(Long->ItemLinks(), Last)->GetItemRect();
    const Integer F = TdxBarSubMenuControl::FrameSize;
    bartest::ExpectGoldenPoints(Area, "menu-scrolled.png", "barswin-menu-scrolled.png",
                                {{0, 0},
                                 {Area.Width() - 1, Area.Height() / 2},
                                 {Up.Left + 2, (Up.Top + Up.Bottom) / 2},
                                 {(Up.Left + Up.Right) / 2, (Up.Top + Up.Bottom) / 2},
                                 {(Up.Left + Up.Right) / 2, Up.Top + 1},
                                 {F + 1, (LastRow.Top + LastRow.Bottom) / 2},
                                 {LastRow.Right - 3, (LastRow.Top + LastRow.Bottom) / 2},
                                 {LastRow.Left + 1, LastRow.Top + 1}});
  }
  // Down again wraps to the first item, which scrolls back to the top.
  Key(VK_DOWN);
  EXPECT_EQ(Menu->TopIndex(), 0);
  EXPECT_TRUE(Displayed(Menu, Items[0]));
  Key(VK_UP);
  EXPECT_TRUE(Displayed(Menu, Last));
  Clicks.N = 0;
  Key(VK_RETURN);
  EXPECT_EQ(Clicks.N, 1);
  EXPECT_EQ(MenuOf(Long), nullptr);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_EQ(M->MenuModeBar(), nullptr);

  // The wheel.
  Menu = OpenMenu();
  ASSERT_NE(Menu, nullptr);
  const TPoint Mid = Menu->ClientToScreen({Menu->GetWidth() / 2, Menu->GetHeight() / 2});
  for (int I = 0; I < 60; ++I) HeadlessDisplay().Wheel(Mid.X, Mid.Y, -WHEEL_DELTA);
  Settle();
  ASSERT_EQ(MenuOf(Long), Menu) << "the wheel does not close the menu";
  EXPECT_TRUE(Displayed(Menu, Last));
  EXPECT_FALSE(Menu->CanScrollDown());
  HeadlessDisplay().Wheel(Mid.X, Mid.Y, 3 * WHEEL_DELTA);
  Settle();
  EXPECT_FALSE(Displayed(Menu, Last));
  HeadlessDisplay().Wheel(Mid.X, Mid.Y, -3 * WHEEL_DELTA);
  Settle();
  Clicks.N = 0;
  ClickScreen(CentreOf(LinkOf(Long->ItemLinks(), Last)));
  Settle();
  EXPECT_EQ(Clicks.N, 1);

  // The arrows: hovering the down arrow scrolls one item each 80 ms.
  Menu = OpenMenu();
  ASSERT_NE(Menu, nullptr);
  const TRect Down = Menu->DownArrowRect();
  const TPoint DownAt = Menu->ClientToScreen({(Down.Left + Down.Right) / 2, (Down.Top + Down.Bottom) / 2});
  HeadlessDisplay().MouseMove(DownAt.X, DownAt.Y);
  Settle();
  Wait(3 * TdxBarSubMenuControl::ScrollInterval + 5);
  EXPECT_EQ(Menu->TopIndex(), 3);
  Wait(60 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_TRUE(Displayed(Menu, Last));
  EXPECT_FALSE(Menu->CanScrollDown());
  const TRect Up = Menu->UpArrowRect();
  const TPoint UpAt = Menu->ClientToScreen({(Up.Left + Up.Right) / 2, (Up.Top + Up.Bottom) / 2});
  HeadlessDisplay().MouseMove(UpAt.X, UpAt.Y);
  Settle();
  Wait(70 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_EQ(Menu->TopIndex(), 0);
  EXPECT_TRUE(Displayed(Menu, Items[0]));
  Clicks.N = 0;
  ClickScreen(CentreOf(LinkOf(Long->ItemLinks(), Items[0])));
  Settle();
  EXPECT_EQ(Clicks.N, 1);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// A title pressed and the mouse let go away from the menus closes the menu
// the press opened; let go on the title it stays open. A context menu has
// no bar it came from: a release outside it leaves it open.
TEST_F(BarMenuInputTest, AReleaseAwayFromTheMenusClosesTheMenuATitlePressOpened) {
  ShowAll();
  const TPoint Title = CentreOf(File->GetLink(0));
  const TPoint Away = Form->ClientToScreen({450, 250});
  struct TCase {
    TPoint ReleasedAt;
    bool StaysOpen;
    const char* Why;
  };
  for (const TCase& C : {TCase{Title, true, "on the title"}, TCase{Away, false, "on the form"}}) {
    SCOPED_TRACE(C.Why);
    Wait(1000);
    HeadlessDisplay().MouseDown(Title.X, Title.Y);
    Settle();
    ASSERT_NE(MenuOf(File), nullptr);
    HeadlessDisplay().MouseMove(C.ReleasedAt.X, C.ReleasedAt.Y);
    HeadlessDisplay().MouseUp(C.ReleasedAt.X, C.ReleasedAt.Y);
    Settle();
    EXPECT_EQ(MenuOf(File) != nullptr, C.StaysOpen);
    EXPECT_EQ(GetActiveBarControl() != nullptr, C.StaysOpen);
    while (GetActiveBarControl()) Key(VK_ESCAPE);
  }

  auto* Popup = new TdxBarPopupMenu(Form);
  Popup->ItemLinks()->AddItem(Open);
  int Waits = 0;
  bool OpenAfterRelease = false;
  HeadlessDisplay().SetIdleHandler([&] {
    ++Waits;
    if (Waits == 1) HeadlessDisplay().MouseUp(Away.X, Away.Y);
    if (Waits == 3) {
      OpenAfterRelease = GetActiveBarControl() != nullptr;
      HeadlessDisplay().KeyPress(VK_ESCAPE);
    }
    return Waits < 6;
  });
  Popup->PopupAt(200, 150);
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_TRUE(OpenAfterRelease);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// A right click on an entry of a context menu runs it like a left click;
// in a toolbar's drop-down menu it does not.
TEST_F(BarMenuInputTest, RightClickRunsAContextMenuEntryOnly) {
  Open->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
  ShowAll();
  auto* Popup = new TdxBarPopupMenu(Form);
  Popup->ItemLinks()->AddItem(Open);
  int Waits = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Waits > 5) return false;
    if (Waits == 1)
      if (TdxBarItemLink* L = LinkOf(Popup->ItemLinks(), Open)) {
        const TPoint P = CentreOf(L);
        HeadlessDisplay().Click(P.X, P.Y, TInputButton::Right);
      }
    return true;
  });
  Popup->PopupAt(200, 150);
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Clicks.N, 1);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  Wait(1000);
  ClickScreen(CentreOf(File->GetLink(0)));
  Settle();
  ASSERT_NE(MenuOf(File), nullptr);
  const TPoint P = CentreOf(LinkOf(File->ItemLinks(), Open));
  HeadlessDisplay().Click(P.X, P.Y, TInputButton::Right);
  Settle();
  EXPECT_EQ(Clicks.N, 1);
  EXPECT_NE(MenuOf(File), nullptr) << "the drop-down stays open";
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

}  // namespace

namespace {

// The keyboard hook leaves an open menu's keys alone while one of the
// manager's menus is torn off (the detaching loop reads them), and in
// customizing mode Escape only ends a drag the active bar window holds the
// mouse for.
TEST_F(BarMenuInputTest, KeysWhileDetachingAndEscapeWhileCustomizing) {
  NewButton("&Save", File->ItemLinks());
  ShowAll();
  Key(VK_MENU);
  Key(VK_DOWN);
  TdxBarSubMenuControl* Menu = MenuOf(File);
  ASSERT_NE(Menu, nullptr);
  TdxBarItemControl* Selected = Menu->SelectedControl();
  ASSERT_NE(Selected, nullptr);
  M->SetDetachingSubMenu(true);
  Key(VK_DOWN);
  EXPECT_EQ(Menu->SelectedControl(), Selected) << "the menu does not get the key";
  M->SetDetachingSubMenu(false);
  Key(VK_DOWN);
  EXPECT_NE(Menu->SelectedControl(), Selected);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  ASSERT_EQ(GetActiveBarControl(), nullptr);

  struct TKeys : TObject {
    int Escapes = 0;
    void KeyDown(TObject*, Word& Key, TShiftState) { Escapes += Key == VK_ESCAPE; }
  } Keys;
  Form->SetKeyPreview(true);
  Form->OnKeyDown = TKeyEvent(&Keys, &TKeys::KeyDown);
  TdxBarControl* Bar = dynamic_cast<TdxBarControl*>(Tools->ItemLinks()->BarControl());
  ASSERT_NE(Bar, nullptr);
  M->SetIsCustomizing(true);
  Bar->SetActive(true);
  SetCapture(Bar->Handle());
  Key(VK_ESCAPE);
  EXPECT_EQ(GetCapture(), nullptr) << "Escape released the capture";
  EXPECT_EQ(Keys.Escapes, 0) << "and was swallowed";
  Bar->SetActive(false);
  M->SetIsCustomizing(false);
  Key(VK_ESCAPE);
  EXPECT_EQ(Keys.Escapes, 1) << "outside customizing the form hears it";
}

}  // namespace
