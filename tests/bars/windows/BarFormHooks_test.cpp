// What the bars make of their form's messages and of input around them:
// help for the entry the user is on, a form without bars borrowing the
// main form's shortcuts, a shortcut's click after the keyboard hook, the
// release of a right press that closed the menus, and a dock site's right
// click and double click.
#include "../extitems/ExtItemsTestSupport.h"

#include <functional>
#include <vector>
#include "bars/customize/dxBarCustForm.h"
#include "bars/customize/dxBarCustomizing.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/win/Help.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"

namespace {

struct THelpLog : TObject {
  std::vector<std::pair<Integer, Integer>> Calls;  // command, data
  bool Help(Word Command, Integer Data, bool& CallHelp) {
    Calls.push_back({Integer(Command), Data});
    CallHelp = false;
    return true;
  }
};

struct TCounter : TObject {
  int Count = 0;
  void Click(TObject*) { ++Count; }
  void Popup(TdxBarManager*, TdxBarItemLinks*) { ++Count; }
};

class BarFormHooksTest : public ExtItemsWindowTest {
protected:
  static void Key(WORD Vk, std::initializer_list<WORD> Held = {}) {
    for (WORD H : Held) HeadlessDisplay().KeyDown(H);
    HeadlessDisplay().KeyPress(Vk);
    for (WORD H : Held) HeadlessDisplay().KeyUp(H);
    Settle();
  }
  TPoint CentreOnScreen(TdxBarItem* Item) const {
    const TRect R = Item->GetLink(0)->GetItemRect();
    TCustomdxBarControl* W = Item->GetLink(0)->Links()->BarControl();
    return W->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  void SendHelp(TPoint ScreenPt) {
    HELPINFO Info;
    Info.iContextType = HELPINFO_WINDOW;
    Info.MousePos = ScreenPt;
    SendMessageA(Form->Handle(), WM_HELP, 0, LPARAM(&Info));
    Settle();
  }
  THelpLog Log;
};

// Help asked over a toolbar entry is that entry's item's; a form with a help
// button gets it as a popup at the middle of the entry's bottom edge.
TEST_F(BarFormHooksTest, HelpIsForTheEntryUnderThePointOrTheOpenMenusSelection) {
  App->OnHelp = THelpEvent(&Log, &THelpLog::Help);
  auto* Save = Add<TdxBarButton>("Save", "Save");
  Save->SetHelpContext(42);
  auto* File = Add<TdxBarSubItem>("File", "File");
  File->SetHelpContext(7);
  auto* Open = new TdxBarButton(Form);
  Open->SetCaption("Open");
  File->ItemLinks()->AddItem(Open);
  Show();
  SendHelp(CentreOnScreen(Save));
  ASSERT_EQ(Log.Calls.size(), 1u);
  EXPECT_EQ(Log.Calls[0], std::make_pair(Integer(1), Integer(42))) << "ordinary help for context 42";
  Log.Calls.clear();
  // With the form's help button: the popup's place, then the popup.
  Form->SetBorderIcons(TBorderIcons{biSystemMenu, biHelp});
  SendHelp(CentreOnScreen(Save));
  ASSERT_EQ(Log.Calls.size(), 2u);
  const TRect R = Save->GetLink(0)->GetItemRect();
  const TPoint Bottom = Window()->ClientToScreen({(R.Left + R.Right) / 2, R.Bottom});
  EXPECT_EQ(Log.Calls[0].first, Integer(HELP_SETPOPUP_POS));
  EXPECT_EQ(Log.Calls[0].second, Integer((Bottom.Y << 16) | Bottom.X));
  EXPECT_EQ(Log.Calls[1], std::make_pair(Integer(HELP_CONTEXTPOPUP), Integer(42)));
  Log.Calls.clear();
  Form->SetBorderIcons(TBorderIcons{biSystemMenu});
  // An open menu whose selected entry has no help: the menu's own entry
  // up the chain does; the menus close.
  HeadlessDisplay().Click(CentreOnScreen(File).X, CentreOnScreen(File).Y);
  Settle();
  ASSERT_NE(GetActiveBarControl(), nullptr);
  Key(VK_DOWN);
  Key(VK_F1);
  ASSERT_EQ(Log.Calls.size(), 1u);
  EXPECT_EQ(Log.Calls[0], std::make_pair(Integer(1), Integer(7)));
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  // Over nothing of the bars: no help.
  Log.Calls.clear();
  SendHelp(Form->ClientToScreen({Form->ClientWidth() / 2, Form->ClientHeight() - 5}));
  EXPECT_TRUE(Log.Calls.empty());
}

// A form with no bars of its own takes the main form's shortcuts when that
// manager allows calls from other forms; otherwise they stay the main
// form's alone.
TEST_F(BarFormHooksTest, AnotherFormUsesTheMainFormsShortcutsWhenAllowed) {
  // The application's main form with the bars.
  delete Form;
  Form = nullptr;
  Bar = nullptr;
  TForm* Main = nullptr;
  App->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  ASSERT_EQ(App->MainForm(), Main);
  Main->SetBounds(40, 40, 400, 200);
  M = new TdxBarManager(Main);
  TdxBar* Tools = M->Bars()->Add();
  Tools->SetCaption("Tools");
  Tools->SetDockingStyle(dsTop);
  auto* Save = new TdxBarButton(Main);
  Save->SetCaption("Save");
  Save->SetShortCut(TextToShortCut("Ctrl+S"));
  Tools->ItemLinks()->AddItem(Save);
  TCounter Clicks;
  Save->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
  Tools->SetVisible(true);
  Main->Show();
  Settle();
  auto* Other = new TForm(App.get());
  Other->SetBounds(500, 400, 200, 150);
  Other->Show();
  Settle();
  SetActiveWindow(Other->Handle());
  SetFocus(Other->Handle());
  Settle();
  Key('S', {VK_CONTROL});
  EXPECT_EQ(Clicks.Count, 0) << "not allowed";
  M->SetAllowCallFromAnotherForm(true);
  Key('S', {VK_CONTROL});
  EXPECT_EQ(Clicks.Count, 1);
  // Not while the main form is disabled (a modal dialog of its own).
  EnableWindow(Main->Handle(), FALSE);
  Key('S', {VK_CONTROL});
  EXPECT_EQ(Clicks.Count, 1);
  EnableWindow(Main->Handle(), TRUE);
}

// A shortcut's item runs once the keyboard hook that found it has returned
// (its work may read input itself: a modal window, a drain of keys), yet
// before the key typed after the shortcut reaches the focused edit.
TEST_F(BarFormHooksTest, AShortcutsItemRunsAfterTheKeyboardHookBeforeTheNextKey) {
  auto* Save = Add<TdxBarButton>("Save", "Save");
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(10, 120, 200, 24);
  struct TProbe : TObject {
    TEdit* Edit = nullptr;
    std::vector<bool> InKeyboardHook;
    std::vector<AnsiString> EditTextThen;
    void Click(TObject*) {
      InKeyboardHook.push_back(HookRunning(WH_KEYBOARD));
      EditTextThen.push_back(Edit->GetText());
    }
  };
  Show();
  // With a modifier its release comes between; without, the next key
  // follows the shortcut's own.
  for (const char* Key : {"Ctrl+S", "F9"}) {
    SCOPED_TRACE(Key);
    TProbe Probe;
    Probe.Edit = Edit;
    Save->SetShortCut(TextToShortCut(Key));
    Save->OnClick = TNotifyEvent(&Probe, &TProbe::Click);
    Edit->SetText("");
    Edit->SetFocus();
    Settle();
    const bool Ctrl = Key[0] == 'C';
    if (Ctrl) HeadlessDisplay().KeyDown(VK_CONTROL);
    HeadlessDisplay().KeyPress(Ctrl ? 'S' : VK_F9);
    if (Ctrl) HeadlessDisplay().KeyUp(VK_CONTROL);
    HeadlessDisplay().KeyPress('X');
    Settle();
    ASSERT_EQ(Probe.InKeyboardHook, std::vector<bool>{false});
    EXPECT_EQ(Probe.EditTextThen[0], "") << "the click came before the key typed after it";
    EXPECT_EQ(Edit->GetText(), "x");
    Save->OnClick = TNotifyEvent();
  }
}

// Between the hook that found the shortcut and the click, the item may go
// or be disabled: then nothing runs, and the key stays eaten.
TEST_F(BarFormHooksTest, AShortcutsItemGoneOrDisabledBeforeItsClickIsNotRun) {
  Show();
  struct TCase {
    const char* Why;
    std::function<void(TdxBarButton*&)> Meanwhile;
    int Want;
  };
  const TCase Cases[] = {
      {"kept", [](TdxBarButton*&) {}, 1},
      {"disabled", [](TdxBarButton*& B) { B->SetEnabled(false); }, 0},
      {"freed", [](TdxBarButton*& B) { delete B; B = nullptr; }, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    auto* Item = Add<TdxBarButton>("", "Item");
    Item->SetShortCut(TextToShortCut("Ctrl+S"));
    TCounter Clicks;
    Item->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
    Settle();
    HeadlessDisplay().KeyDown(VK_CONTROL);
    HeadlessDisplay().KeyPress('S');
    HeadlessDisplay().KeyUp(VK_CONTROL);
    // Only the keys are read: the hook has run, its click waits in the queue.
    MSG Msg;
    while (PeekMessageA(&Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) DispatchMessageA(&Msg);
    EXPECT_EQ(Clicks.Count, 0);
    C.Meanwhile(Item);
    Settle();
    EXPECT_EQ(Clicks.Count, C.Want);
    delete Item;
  }
}

// A menu that a right press opened (the toolbars popup of a dock site) does
// not give that press's release to the window under it: released on no bar
// entry, it is swallowed, so nothing asks for a context menu behind the
// menu. Without an open menu the release goes through.
TEST_F(BarFormHooksTest, TheReleaseOfTheRightPressThatOpenedAMenuIsSwallowed) {
  Add<TdxBarButton>("Save", "Save");
  Show();
  // Counts the right releases a control hears.
  struct TReleaseSink : TObject {
    TWndMethod Old;
    int Count = 0;
    void WndProc(TMessage& Msg) {
      if (Msg.Msg == WM_RBUTTONUP) ++Count;
      Old(Msg);
    }
  };
  auto Releases = [&](TWinControl* C, TPoint At) {
    TReleaseSink Sink;
    Sink.Old = C->WindowProc;
    C->WindowProc = TWndMethod(&Sink, &TReleaseSink::WndProc);
    HeadlessDisplay().Click(At.X, At.Y, TInputButton::Right);
    Settle();
    C->WindowProc = Sink.Old;
    return Sink.Count;
  };
  auto* Area = new TPanel(Form);
  Area->SetParent(Form);
  Area->SetBounds(20, Form->ClientHeight() - 70, 200, 60);
  Settle();
  const TPoint Away = Area->ClientToScreen({100, 30});
  ASSERT_EQ(WindowFromPoint(Away), Area->Handle());
  EXPECT_EQ(Releases(Area, Away), 1) << "no menu open: the release goes through";
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  TdxDockControl* D = dynamic_cast<TdxBarControl*>(Window())->DockControl();
  ASSERT_NE(D, nullptr);
  const TPoint Empty = D->ClientToScreen({D->ClientWidth() - 5, D->ClientHeight() / 2});
  ASSERT_EQ(WindowFromPoint(Empty), D->Handle());
  Wait(600);
  EXPECT_EQ(Releases(D, Empty), 0) << "the popup the press opened takes its release";
  EXPECT_NE(GetActiveBarControl(), nullptr) << "and stays open";
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// A press on a dock site of a form behind another brings that form to the
// front and activates it; a press on a toolbar activates nothing.
TEST_F(BarFormHooksTest, APressOnADockSiteBringsItsFormToTheFront) {
  TdxBarButton* Save = Add<TdxBarButton>("Save", "Save");
  Show();
  TdxDockControl* D = dynamic_cast<TdxBarControl*>(Window())->DockControl();
  ASSERT_NE(D, nullptr);
  auto* Other = new TForm(App.get());
  Other->SetBounds(Form->GetLeft() + 300, Form->GetTop() + 150, 200, 120);
  Other->Show();
  struct TCase {
    TPoint At;
    bool FormComesForward;
    const char* Why;
  };
  const TCase Cases[] = {
      {CentreOnScreen(Save), false, "on a toolbar's button"},
      {D->ClientToScreen({D->ClientWidth() - 5, D->ClientHeight() / 2}), true, "on the site itself"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    SetActiveWindow(Other->Handle());
    Settle();
    ASSERT_EQ(GetActiveWindow(), Other->Handle());
    Wait(600);
    HeadlessDisplay().Click(C.At.X, C.At.Y);
    Settle();
    EXPECT_EQ(GetActiveWindow() == Form->Handle(), C.FormComesForward);
    EXPECT_EQ(GetWindow(Other->Handle(), GW_HWNDFIRST) == Form->Handle(), C.FormComesForward);
    while (GetActiveBarControl()) Key(VK_ESCAPE);
  }
  delete Other;
}

// A right click on a dock site opens the toolbars popup; a double click
// opens the customizing form (when the manager allows customizing), after
// the site's own double-click handler, which hears it either way.
TEST_F(BarFormHooksTest, ADockSitesRightClickAndDoubleClick) {
  Add<TdxBarButton>("Save", "Save");
  Show();
  TdxDockControl* D = dynamic_cast<TdxBarControl*>(Window())->DockControl();
  ASSERT_NE(D, nullptr);
  const TPoint Empty = D->ClientToScreen({D->ClientWidth() - 5, D->ClientHeight() / 2});
  ASSERT_EQ(WindowFromPoint(Empty), D->Handle()) << "a part of the site no bar covers";
  TCounter Popups;
  M->OnShowToolbarsPopup = TdxBarShowPopupEvent(&Popups, &TCounter::Popup);
  HeadlessDisplay().Click(Empty.X, Empty.Y, TInputButton::Right);
  Settle();
  EXPECT_EQ(Popups.Count, 1);
  EXPECT_NE(GetActiveBarControl(), nullptr) << "the toolbars popup is open";
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveBarControl(), nullptr);

  Wait(600);
  EXPECT_TRUE(M->GetCanCustomize());
  TCounter Shows, SiteDblClicks;
  M->OnShowCustomizingForm = TNotifyEvent(&Shows, &TCounter::Click);
  D->OnDblClick = TNotifyEvent(&SiteDblClicks, &TCounter::Click);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  Settle();
  EXPECT_EQ(Shows.Count, 1);
  EXPECT_EQ(SiteDblClicks.Count, 1);
  EXPECT_NE(dxBarCustomizingForm(), nullptr);
  dxBarShowCustomizingForm(M, false);
  Settle();
  // Without CanCustomize a double click does nothing.
  M->SetCanCustomize(false);
  Wait(600);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  Settle();
  EXPECT_EQ(dxBarCustomizingForm(), nullptr);
  EXPECT_EQ(SiteDblClicks.Count, 2);
}

}  // namespace
