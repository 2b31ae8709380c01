// What the bars make of their form's messages and of input around them:
// help for the entry the user is on, a form without bars borrowing the
// main form's shortcuts, the release of a right press that closed the
// menus, and a dock site's right click and double click.
#include "../extitems/ExtItemsTestSupport.h"

#include <vector>
#include "bars/customize/dxBarCustForm.h"
#include "bars/customize/dxBarCustomizing.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/win/Help.h"
#include "platform/win/Input.h"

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
  auto* Save = Add<TdxBarButton>("Save", "Save");
  Save->SetShortCut(TextToShortCut("Ctrl+S"));
  TCounter Clicks;
  Save->OnClick = TNotifyEvent(&Clicks, &TCounter::Click);
  Show();
  ASSERT_EQ(App->MainForm(), Form);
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
  EnableWindow(Form->Handle(), FALSE);
  Key('S', {VK_CONTROL});
  EXPECT_EQ(Clicks.Count, 1);
  EnableWindow(Form->Handle(), TRUE);
}

// A right press outside the open menus closes them; its release, on no bar
// entry, goes nowhere (it would open a context menu behind them).
TEST_F(BarFormHooksTest, TheReleaseOfARightPressThatClosedTheMenusIsSwallowed) {
  auto* File = Add<TdxBarSubItem>("File", "File");
  auto* Open = new TdxBarButton(Form);
  Open->SetCaption("Open");
  File->ItemLinks()->AddItem(Open);
  Show();
  // Counts the context menus the form is asked for.
  struct TContextSink : TObject {
    TWndMethod Old;
    int Count = 0;
    void WndProc(TMessage& Msg) {
      if (Msg.Msg == WM_CONTEXTMENU) ++Count;
      Old(Msg);
    }
  };
  const TPoint Away = Form->ClientToScreen({Form->ClientWidth() / 2, Form->ClientHeight() - 10});
  auto CountContextMenus = [&](bool OpenFirst) {
    if (OpenFirst) {
      HeadlessDisplay().Click(CentreOnScreen(File).X, CentreOnScreen(File).Y);
      Settle();
      EXPECT_NE(GetActiveBarControl(), nullptr);
    }
    TContextSink Sink;
    Sink.Old = Form->WindowProc;
    Form->WindowProc = TWndMethod(&Sink, &TContextSink::WndProc);
    HeadlessDisplay().Click(Away.X, Away.Y, TInputButton::Right);
    Settle();
    Form->WindowProc = Sink.Old;
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    return Sink.Count;
  };
  EXPECT_EQ(CountContextMenus(false), 1) << "no menu open: the form's context menu";
  Wait(600);
  EXPECT_EQ(CountContextMenus(true), 0) << "the press closed the menus: its release is swallowed";
}

// A right click on a dock site opens the toolbars popup; a double click
// opens the customizing form (when the manager allows customizing).
TEST_F(BarFormHooksTest, ADockSitesRightClickAndDoubleClick) {
  Add<TdxBarButton>("Save", "Save");
  Show();
  TdxDockControl* D = dynamic_cast<TdxBarControl*>(Window())->DockControl();
  ASSERT_NE(D, nullptr);
  const TPoint Empty = D->ClientToScreen({D->ClientWidth() - 5, D->ClientHeight() / 2});
  ASSERT_EQ(WindowFromPoint(Empty), D->Handle()) << "a part of the site no bar covers";
  TCounter Popups;
  M->OnShowToolbarsPopup = TdxBarShowPopupEvent(&Popups, &TCounter::Popup);
  bool WasOpen = false;
  HeadlessDisplay().SetIdleHandler([&] {
    if (!GetActiveBarControl()) return false;
    WasOpen = true;
    HeadlessDisplay().KeyPress(VK_ESCAPE);
    return true;
  });
  HeadlessDisplay().Click(Empty.X, Empty.Y, TInputButton::Right);
  Settle();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Popups.Count, 1);
  EXPECT_TRUE(WasOpen);
  EXPECT_EQ(GetActiveBarControl(), nullptr);

  Wait(600);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  Settle();
  EXPECT_NE(dxBarCustomizingForm(), nullptr);
  EXPECT_TRUE(M->IsCustomizing());
  dxBarSetCustomizing(M, false);
  Settle();
  // Without CanCustomize a double click does nothing.
  M->SetCanCustomize(false);
  Wait(600);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  HeadlessDisplay().Click(Empty.X, Empty.Y);
  Settle();
  EXPECT_EQ(dxBarCustomizingForm(), nullptr);
}

}  // namespace
