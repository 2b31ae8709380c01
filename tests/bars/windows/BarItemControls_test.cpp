// Edit and combo items taking typed text on a toolbar, the owner form's
// messages, popup menus shown by a program, and the shadow's outline.
#include "BarWindowsTestSupport.h"

#include "bars/drawing/dxBarPainters.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "../../controls/ControlsTestSupport.h"
#include "platform/forms/Panels.h"
#include "platform/gdi/Gdi.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/IniFiles.h"

namespace {
// Counts the clicks of the items it is the OnClick of.
struct TClickCount : TObject {
  int N = 0;
  void Click(TObject*) { ++N; }
};

// An owner drawing that paints its rectangle lime and notes what it drew.
struct TLimeEntries : TObject {
  int Calls = 0, InEdit = 0, LastIndex = -2;
  void Draw(TdxBarCustomCombo* Sender, Integer Index, TRect R, TOwnerDrawState) {
    ++Calls;
    if (Sender->DrawingInEdit()) ++InEdit;
    LastIndex = Index;
    TCanvas* C = Sender->GetItemCanvas();
    C->Brush()->SetColor(clLime);
    C->FillRect(R);
  }
};

class TypingTest : public BarWindowsTest {
protected:
  void ShowToolbar() {
    Form = new TForm(App.get());
    Form->SetName("TypingForm");
    Form->SetBounds(50, 50, 600, 300);
    M = new TdxBarManager(Form);
    M->SetName("dxBarManager");
    M->Categories()->Add("Items");
    Edit = new TdxBarEdit(Form);
    Edit->SetName("Find");
    Edit->SetCaption("Find");
    Edit->SetCategory(0);
    Combo = new TdxBarCombo(Form);
    Combo->SetName("Language");
    Combo->SetCaption("Language");
    Combo->SetCategory(0);
    for (const char* S : {"HTML", "Pascal", "SQL"}) Combo->Items()->Add(S);
    Bar = M->Bars()->Add();
    Bar->SetCaption("Search");
    Bar->SetDockingStyle(dsTop);
    Bar->ItemLinks()->AddItem(Edit);
    Bar->ItemLinks()->AddItem(Combo);
    Bar->SetVisible(true);
    Form->Show();
    Settle();
  }
  TPoint CentreOfItem(TdxBarItem* I) { return CentreOf(LinkOf(Bar->ItemLinks(), I)); }
  // A popup menu of the form with one item, "Run" (RunItem).
  TdxBarPopupMenu* RunMenu() {
    auto* Menu = new TdxBarPopupMenu(Form);
    RunItem = new TdxBarButton(Form);
    RunItem->SetCaption("&Run");
    Menu->ItemLinks()->AddItem(RunItem);
    return Menu;
  }
  TdxBarButton* RunItem = nullptr;
  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBarEdit* Edit = nullptr;
  TdxBarCombo* Combo = nullptr;
  TdxBar* Bar = nullptr;
};
}  // namespace

TEST_F(TypingTest, EditItemTakesTypedTextAndCommitsOnEnter) {
  ShowToolbar();
  ClickScreen(CentreOfItem(Edit));
  Settle();
  auto* C = dynamic_cast<TdxBarEditControl*>(Bar->ItemLinks()->GetItem(0)->Control());
  ASSERT_NE(C, nullptr);
  ASSERT_TRUE(C->Editing());
  EXPECT_TRUE(C->Focused());
  sxtest::Type("needle");
  Settle();
  EXPECT_EQ(Edit->GetText(), "") << "nothing commits while typing";
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Edit->GetText(), "needle");
  EXPECT_FALSE(C->Editing());
  // Escape drops what was typed.
  ClickScreen(CentreOfItem(Edit));
  Settle();
  sxtest::Type("xyz");
  sxtest::Key(VK_ESCAPE);
  Settle();
  EXPECT_EQ(Edit->GetText(), "needle");
  // ... and leaves the field selected, not typing.
  EXPECT_FALSE(C->Editing());
  EXPECT_EQ(WindowOf(Bar)->SelectedControl(), C);
}

TEST_F(TypingTest, EditTextLongerThanTwoHundredFiftyFourCharactersCommitsWhole) {
  ShowToolbar();
  ClickScreen(CentreOfItem(Edit));
  Settle();
  auto* C = dynamic_cast<TdxBarEditControl*>(Bar->ItemLinks()->GetItem(0)->Control());
  ASSERT_TRUE(C && C->Editing());
  const AnsiString Long(300, 'a');
  C->EditWindow()->SetText(Long);
  EXPECT_EQ(C->GetText().size(), 300u);
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Edit->GetText(), Long);
}

TEST_F(TypingTest, ComboItemTakesTypedTextAndStepsThroughItsStrings) {
  ShowToolbar();
  ClickScreen(CentreOfItem(Combo));
  Settle();
  auto* C = dynamic_cast<TdxBarComboControl*>(Bar->ItemLinks()->GetItem(1)->Control());
  ASSERT_NE(C, nullptr);
  ASSERT_TRUE(C->Editing());
  sxtest::Type("Pascal");
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Combo->GetText(), "Pascal");
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  ClickScreen(CentreOfItem(Combo));
  Settle();
  sxtest::Key(VK_DOWN);
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Combo->GetText(), "SQL");
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  sxtest::SaveShot(Form, "barswin-typing");
}

TEST_F(TypingTest, ShortCutsWorkWhileAnEditItemHasTheFocus) {
  ShowToolbar();
  auto* Go = new TdxBarButton(Form);
  Go->SetName("Go");
  Go->SetCaption("&Go");
  Go->SetShortCut(TextToShortCut("F9"));
  TClickCount Clicks;
  Go->OnClick = TNotifyEvent(&Clicks, &TClickCount::Click);
  Bar->ItemLinks()->AddItem(Go);
  Settle();
  ClickScreen(CentreOfItem(Edit));
  Settle();
  sxtest::Key(VK_F9);
  Settle();
  EXPECT_EQ(Clicks.N, 1);
}

// The form's own minimize and restore commands (as its caption buttons and
// window menu send them) hide and show the floating bars; a command word
// with the low bits set is another command and leaves them alone.
TEST_F(TypingTest, TheFormsMinimizeAndRestoreCommandsHideAndShowFloatingBars) {
  ShowToolbar();
  Bar->SetVisible(false);
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(100);
  Bar->SetFloatTop(400);
  Bar->SetVisible(true);
  Settle();
  TdxBarControl* Window = WindowOf(Bar);
  ASSERT_TRUE(Window && IsWindowVisible(Window->Handle()));
  SendMessageA(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Settle();
  EXPECT_TRUE(IsIconic(Form->Handle()));
  EXPECT_FALSE(IsWindowVisible(Window->Handle()));
  SendMessageA(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Settle();
  EXPECT_FALSE(IsIconic(Form->Handle()));
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  dxBarHandleFormMessage(M, WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
}

TEST_F(TypingTest, FloatingBarsComeBackOntoTheWorkAreaTopAndLeftFirst) {
  ShowToolbar();
  Bar->SetVisible(false);
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(2000);
  Bar->SetFloatTop(-500);
  Bar->SetVisible(true);
  Settle();
  dxBarHandleFormMessage(M, WM_DISPLAYCHANGE, 32, 0);
  TdxBarControl* Window = WindowOf(Bar);
  TRect Work = HeadlessDisplay().WorkArea();
  EXPECT_EQ(Window->GetTop(), Work.Top);
  EXPECT_EQ(Window->GetLeft() + Window->GetWidth(), Work.Right);
}

TEST_F(TypingTest, LosingTheCaptureWhileTheCloseButtonIsHeldFreesTheKeyboard) {
  ShowToolbar();
  Bar->SetVisible(false);
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(100);
  Bar->SetFloatTop(400);
  Bar->SetVisible(true);
  Settle();
  TdxBarControl* Window = WindowOf(Bar);
  TPoint X = Window->ClientToScreen({Window->GetWidth() - 9, 9});
  bool Pressed = false;
  HeadlessDisplay().SetIdleHandler([&] {
    if (Pressed) return false;
    Pressed = true;
    EXPECT_TRUE(dxBarCaptionButtonFlag());
    // Another window takes the capture away while the button is held.
    SetCapture(Form->Handle());
    return true;
  });
  HeadlessDisplay().MouseDown(X.X, X.Y);
  Settle();
  HeadlessDisplay().SetIdleHandler(nullptr);
  ReleaseCapture();
  EXPECT_FALSE(dxBarCaptionButtonFlag()) << "keys are not swallowed any longer";
  EXPECT_TRUE(Bar->GetVisible());
  auto* Memo = new TMemo(Form);
  Memo->SetParent(Form);
  Memo->SetAlign(alClient);
  Settle();
  Memo->SetFocus();
  sxtest::Type("ok");
  Settle();
  EXPECT_EQ(Memo->GetText(), "ok");
}

TEST_F(TypingTest, LayoutThatCannotBeSavedOnDestroyLosesOnlyTheLayout) {
  ShowToolbar();
  M->SetStoreInIniFile(true);
  M->SetIniFileName(Dir + "/no/such/folder/Layout.ini");
  EXPECT_NO_THROW(delete Form);
  Form = nullptr;
  M = nullptr;  // freed with its form
}

TEST_F(TypingTest, LayoutIsSavedWhenTheFormIsFreed) {
  ShowToolbar();
  M->SetStoreInIniFile(true);
  const AnsiString Path = Dir + "/Layout.ini";
  M->SetIniFileName(Path);
  delete Form;
  Form = nullptr;
  EXPECT_TRUE(std::filesystem::exists(Path));
}

TEST_F(TypingTest, PopupAtWaitsForTheMenuAndDropsCommandsPostedMeanwhile) {
  ShowToolbar();
  TdxBarPopupMenu* Menu = RunMenu();
  int Commands = 0;
  TClickCount Runs;
  RunItem->OnClick = TNotifyEvent(&Runs, &TClickCount::Click);
  struct TCommandCounter : TObject {
    int* N;
    void Proc(TMessage& Msg) {
      if (Msg.Msg == WM_COMMAND) ++*N;
    }
  } Counter;
  Counter.N = &Commands;
  HWND Target = AllocateHWnd(TWndMethod(&Counter, &TCommandCounter::Proc));
  int Idles = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    ++Idles;
    if (Idles == 1) {
      PostMessageA(Target, WM_COMMAND, 7, 0);
      return true;
    }
    if (Idles == 2 && Menu->GetBarControl()) {
      ClickScreen(CentreOf(Menu->ItemLinks()->GetItem(0)));
      return true;
    }
    return false;
  });
  Menu->PopupAt(300, 200);
  EXPECT_EQ(Runs.N, 1);
  EXPECT_EQ(Commands, 0) << "a command posted while the menu was open is lost";
  PostMessageA(Target, WM_COMMAND, 8, 0);
  Settle();
  EXPECT_EQ(Commands, 1) << "once the menu is closed commands arrive again";
  EXPECT_EQ(Menu->GetBarControl(), nullptr);
  DeallocateHWnd(Target);
}

// Input the bar hooks take (Escape, a press outside the menu) closes the
// menu without leaving a message for the menu's loop: the loop must see the
// close at once instead of sleeping until something else arrives. Once the
// menu is gone the idle handler (the loop waiting) must not run again; it
// also ends a hung loop by failing after a few calls.
TEST_F(TypingTest, PopupAtReturnsAsSoonAsTheMenuClosesWithoutAnotherMessage) {
  ShowToolbar();
  TdxBarPopupMenu* Menu = RunMenu();
  TClickCount Runs;
  RunItem->OnClick = TNotifyEvent(&Runs, &TClickCount::Click);
  enum TClose { Escape, PressOutside, Command, WindowFreed };
  struct TCase { const char* Name; TClose How; };
  for (const TCase& C : {TCase{"Escape", Escape}, TCase{"press outside", PressOutside},
                         TCase{"command", Command}, TCase{"menu window freed", WindowFreed}}) {
    SCOPED_TRACE(C.Name);
    int Idles = 0, IdlesAfterClose = 0;
    bool Sent = false;
    HeadlessDisplay().SetIdleHandler([&] {
      if (++Idles > 10) return false;
      if (!Menu->GetBarControl() && Sent) ++IdlesAfterClose;
      if (IdlesAfterClose > 2) return false;
      if (Menu->GetBarControl() && !Sent) {
        Sent = true;
        if (C.How == Escape) HeadlessDisplay().KeyPress(VK_ESCAPE);
        else if (C.How == PressOutside) ClickScreen(Form->ClientToScreen({400, 250}));
        else if (C.How == Command) ClickScreen(CentreOf(Menu->ItemLinks()->GetItem(0)));
        else delete Menu->GetBarControl();
      }
      return true;
    });
    // Opened from a posted message, as a right click opens it.
    bool Returned = false;
    struct TOpener : TObject {
      TdxBarPopupMenu* Menu;
      bool* Returned;
      void Proc(TMessage& Msg) {
        if (Msg.Msg != WM_USER) return;
        Menu->PopupAt(300, 200);
        *Returned = true;
      }
    } Opener;
    Opener.Menu = Menu;
    Opener.Returned = &Returned;
    HWND Target = AllocateHWnd(TWndMethod(&Opener, &TOpener::Proc));
    PostMessageA(Target, WM_USER, 0, 0);
    MSG Msg;
    while (!Returned && GetMessageA(&Msg, nullptr, 0, 0) > 0) DispatchMessageA(&Msg);
    HeadlessDisplay().SetIdleHandler(nullptr);
    DeallocateHWnd(Target);
    EXPECT_TRUE(Sent);
    EXPECT_TRUE(Returned);
    EXPECT_EQ(IdlesAfterClose, 0) << "the loop slept after the menu had closed";
    EXPECT_EQ(Menu->GetBarControl(), nullptr);
    EXPECT_FALSE(Menu->PoppedUp());
    EXPECT_EQ(Runs.N, C.How == Command ? 1 : 0);
    Runs.N = 0;
    Settle();
  }
}

TEST(BarShadow, OutlineOfAMenuAndOfAMenuDroppedFromANarrowerButton) {
  const Integer S = TdxBarShadow::ShadowSize();
  TdxBarShadow Shadow(nullptr);
  // A menu without an owner item: the bottom strip and the right strip.
  Shadow.SetOwnerBounds({}, {100, 100, 200, 300});
  ASSERT_EQ(Shadow.Parts().size(), 2u);
  EXPECT_EQ(Shadow.Parts()[0], TRect(100 + S, 300, 200 + S, 300 + S));
  EXPECT_EQ(Shadow.Parts()[1], TRect(200, 100 + S, 200 + S, 300));
  // Dropped below a 40-pixel button: the button's right strip, the menu's
  // bottom strip and its right strip; nothing under the button.
  Shadow.SetOwnerBounds({100, 78, 140, 100}, {100, 100, 200, 300});
  ASSERT_EQ(Shadow.Parts().size(), 3u);
  EXPECT_EQ(Shadow.Parts()[0], TRect(140, 78 + S, 140 + S, 100));
  EXPECT_EQ(Shadow.Parts()[1], TRect(100 + S, 300, 200 + S, 300 + S));
  EXPECT_EQ(Shadow.Parts()[2], TRect(200, 100 + S, 200 + S, 300));
}

// A sub-menu beside its item: the outline runs down the right of the pair,
// whichever side the menu opened on (the left rectangle is taken first).
TEST(BarShadow, VerticalOutlineBesideItsItem) {
  const Integer S = TdxBarShadow::ShadowSize();
  struct TCase {
    const char* Name;
    TRect Item, Menu;
    std::vector<TRect> Parts;
  };
  const TCase Cases[] = {
      {"menu right of a shorter item",
       {100, 100, 150, 120},
       {150, 90, 250, 300},
       {{250, 90 + S, 250 + S, 300}, {100 + S, 120, 150, 120 + S}, {150 + S, 300, 250 + S, 300 + S}}},
      {"menu left of the item, the item below the menu's top",
       {300, 100, 350, 120},
       {200, 90, 300, 300},
       {{350, 100 + S, 350 + S, 120},
        {300, 90 + S, 300 + S, 100},
        {200 + S, 300, 300 + S, 300 + S},
        {300, 120, 300 + S, 300},
        {300, 120, 350 + S, 120 + S}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TdxBarShadow Shadow(nullptr);
    Shadow.SetOwnerBounds(C.Item, C.Menu);
    EXPECT_EQ(Shadow.Parts(), C.Parts);
  }
}

// In a menu an edit shows its caption left of its box, in every style: the
// row grows by the caption, the caption is drawn in that cell and the box
// (and the edit window when typing) starts past it.
TEST_F(TypingTest, EditInAMenuShowsItsCaptionBeforeTheBox) {
  ShowToolbar();
  auto* Sub = new TdxBarSubItem(Form);
  Sub->SetName("More");
  Sub->SetCaption("More");
  Sub->SetCategory(0);
  Sub->ItemLinks()->AddItem(Edit);
  Bar->ItemLinks()->AddItem(Sub);
  Settle();
  for (TdxBarManagerStyle Style : {bmsStandard, bmsFlat, bmsOffice11}) {
    M->SetStyle(Style);
    Settle();
    ClickScreen(CentreOfItem(Sub));
    Settle();
    TdxBarSubMenuControl* Menu = MenuOf(Sub);
    ASSERT_NE(Menu, nullptr) << int(Style);
    TdxBarItemLink* L = LinkOf(Sub->ItemLinks(), Edit);
    auto* C = dynamic_cast<TdxBarEditControl*>(L->Control());
    ASSERT_NE(C, nullptr);
    const TRect R = L->GetItemRect();
    const TSize Text = Menu->Canvas()->TextExtent("Find");
    // The caption cell holds the caption's ink (white on the selection when
    // the menu opened with the edit selected); the box after it is white.
    bool Ink = false;
    for (Integer X = R.Left; X < R.Left + Text.cx + 40 && !Ink; ++X)
      for (Integer Y = R.Top + 2; Y < R.Bottom - 2 && !Ink; ++Y)
        for (int Colour : {COLOR_BTNTEXT, COLOR_HIGHLIGHTTEXT})  // plain or selected
          Ink = Ink || sxtest::PixelAt(Menu, X, Y) == GetSysColor(Colour);
    EXPECT_TRUE(Ink) << int(Style);
    sxtest::SaveShot(Form, "barswin-menu-edit-" + std::to_string(int(Style)));
    EXPECT_GT(R.Width(), 100 + Text.cx) << int(Style);
    EXPECT_EQ(sxtest::PixelAt(Menu, R.Right - 30, (R.Top + R.Bottom) / 2), GetSysColor(COLOR_WINDOW)) << int(Style);
    ClickScreen(Menu->ClientToScreen({R.Right - 30, (R.Top + R.Bottom) / 2}));
    Settle();
    ASSERT_TRUE(C->Editing()) << int(Style);
    EXPECT_GE(C->EditWindow()->GetLeft(), R.Left + Text.cx) << int(Style);
    sxtest::Key(VK_ESCAPE);
    sxtest::Key(VK_ESCAPE);
    sxtest::Key(VK_ESCAPE);
    Settle();
  }
}

// A placed dock site takes a bar only where its zone shows: a sibling window
// lying over the site's panel hides the zone until it goes away.
TEST_F(TypingTest, DockZoneCoveredByAnotherWindowTakesNoBar) {
  ShowToolbar();
  auto* Holder = new TPanel(Form);
  Holder->SetParent(Form);
  Holder->SetBounds(20, 100, 300, 120);
  auto* Site = new TdxBarDockControl(Form);
  Site->SetBarManagerProp(M);
  Site->SetParent(Holder);
  Site->SetDockAlign(alTop);
  auto* Cover = new TPanel(Form);
  Cover->SetParent(Form);
  Cover->SetBounds(10, 90, 200, 60);
  Cover->BringToFront();
  Settle();
  const TPoint P = Site->ClientToScreen({50, 2});
  TdxDockControl* Found = nullptr;
  EXPECT_EQ(dxBarFindDockSite(Bar, P, Found), dsNone);
  EXPECT_EQ(Found, nullptr);
  // Beyond the cover the same site takes the bar.
  const TPoint Open = Site->ClientToScreen({250, 2});
  EXPECT_EQ(dxBarFindDockSite(Bar, Open, Found), dsTop);
  EXPECT_EQ(Found, Site);
  Cover->SetVisible(false);
  Settle();
  EXPECT_EQ(dxBarFindDockSite(Bar, P, Found), dsTop);
  EXPECT_EQ(Found, Site);
}

// SetFocus starts typing in the edit item's first shown link, which must be
// on a toolbar: a link in an open menu that comes first is refused with
// the invalid-cast error and leaves nothing editing; closed, the menu's
// link is not shown and the toolbar's is the first.
TEST_F(TypingTest, SetFocusStartsEditingOnAToolbarAndRefusesAMenusLink) {
  ShowToolbar();
  auto* Menu = new TdxBarSubItem(Form);
  Menu->SetName("More");
  Menu->SetCaption("More");
  Menu->SetCategory(0);
  Menu->ItemLinks()->AddItem(Edit);
  Bar->ItemLinks()->Delete(0);  // the toolbar link now comes after the menu's
  Bar->ItemLinks()->AddItem(Menu);
  Bar->ItemLinks()->AddItem(Edit);
  Settle();
  ClickScreen(CentreOfItem(Menu));
  Settle();
  ASSERT_NE(MenuOf(Menu), nullptr);
  ASSERT_EQ(Edit->GetLinkCount(), 2);
  ASSERT_NE(dynamic_cast<TdxBarEditControl*>(Edit->GetLink(0)->Control()), nullptr) << "the menu shows the edit";
  auto* C = dynamic_cast<TdxBarEditControl*>(LinkOf(Bar->ItemLinks(), Edit)->Control());
  ASSERT_NE(C, nullptr);
  try {
    Edit->SetFocus();
    ADD_FAILURE() << "a menu's link took the keyboard";
  } catch (const EInvalidCast& E) {
    EXPECT_EQ(E.Message(), "Invalid class typecast");
  }
  EXPECT_FALSE(C->Editing());
  sxtest::Key(VK_ESCAPE);
  Settle();
  ASSERT_EQ(MenuOf(Menu), nullptr);
  Edit->SetFocus();
  Settle();
  EXPECT_TRUE(C->Editing());
  EXPECT_TRUE(C->Focused());
  EXPECT_EQ(M->MenuModeBar(), WindowOf(Bar));
  sxtest::Type("typed");
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Edit->GetText(), "typed");
}

// Clicking elsewhere keeps typed text only with the manager's
// AlwaysSaveText; Esc drops it unless AlwaysSaveText and Ctrl are both there.
TEST_F(TypingTest, AlwaysSaveTextKeepsTypedTextWhenTheFieldLosesTheFocus) {
  ShowToolbar();
  auto TypeThen = [&](const char* Typed, auto Leave) {
    Wait(1000);
    ClickScreen(CentreOfItem(Edit));
    Settle();
    auto* C = dynamic_cast<TdxBarEditControl*>(Bar->ItemLinks()->GetItem(0)->Control());
    EXPECT_TRUE(C && C->Editing());
    sxtest::Type(Typed);
    Settle();
    Leave();
    Settle();
  };
  auto* Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetBounds(300, 180, 120, 24);
  Settle();
  auto ClickForm = [&] {
    const TPoint P = Other->ClientToScreen({10, 10});
    ClickScreen(P);
  };
  TypeThen("lost", ClickForm);
  EXPECT_EQ(Edit->GetText(), "") << "without AlwaysSaveText a lost focus drops the text";
  M->SetAlwaysSaveText(true);
  TypeThen("kept", ClickForm);
  EXPECT_EQ(Edit->GetText(), "kept");
  TypeThen("escaped", [] { sxtest::Key(VK_ESCAPE); });
  EXPECT_EQ(Edit->GetText(), "kept") << "a plain Esc drops it";
  TypeThen("ctrl-escaped", [] {
    HeadlessDisplay().KeyDown(VK_CONTROL);
    HeadlessDisplay().KeyPress(VK_ESCAPE);
    HeadlessDisplay().KeyUp(VK_CONTROL);
  });
  EXPECT_EQ(Edit->GetText(), "ctrl-escaped");
}

// The owner form's messages: a work-area change brings floating bars back
// onto the form's monitor (a font change does not move them); hiding the
// form hides its floating bars; a system-colour change repaints the bars.
TEST_F(TypingTest, SettingsChangesAndHidingTheFormReachTheFloatingBars) {
  ShowToolbar();
  Bar->SetVisible(false);
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(2000);
  Bar->SetFloatTop(300);
  Bar->SetVisible(true);
  Settle();
  TdxBarControl* Window = WindowOf(Bar);
  ASSERT_NE(Window, nullptr);
  const Integer Left = Window->GetLeft();
  dxBarHandleFormMessage(M, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_EQ(Window->GetLeft(), Left);
  dxBarHandleFormMessage(M, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  const TRect Work = HeadlessDisplay().WorkArea();
  EXPECT_EQ(Window->GetLeft() + Window->GetWidth(), Work.Right);
  ASSERT_TRUE(Window->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  Form->Hide();
  Settle();
  EXPECT_FALSE(IsWindowVisible(Window->Handle())) << "the floating bar goes with its form";
  Form->Show();
  dxBarHandleFormMessage(M, WM_CHILDACTIVATE, 0, 0);
  Settle();
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
}

// A scaled bar with a large bold font of its own draws its captions in that
// font but measures its edit fields in a bold handle of the icon-title
// height: the edit window shows its text in that handle, not in the window's
// plain font.
TEST_F(TypingTest, TheEditWindowTakesTheBarsMeasuringFont) {
  ShowToolbar();
  ASSERT_TRUE(M->GetScaled());
  Bar->GetFont()->SetStyle({fsBold});
  Bar->GetFont()->SetHeight(-26);
  Settle();
  ASSERT_TRUE(Bar->GetUseOwnFont());
  ClickScreen(CentreOfItem(Edit));
  Settle();
  auto* C = dynamic_cast<TdxBarEditControl*>(Bar->ItemLinks()->GetItem(0)->Control());
  ASSERT_TRUE(C && C->Editing());
  const HFONT Shown = HFONT(SendMessageA(C->EditWindow()->Handle(), WM_GETFONT, 0, 0));
  EXPECT_EQ(Shown, Bar->FontHandle());
  LOGFONTA Measuring{};
  ASSERT_TRUE(GetObjectA(Shown, sizeof Measuring, &Measuring));
  EXPECT_EQ(Measuring.lfHeight, -11);
  EXPECT_EQ(Measuring.lfWeight, FW_BOLD);
  sxtest::Key(VK_ESCAPE);
  Settle();
}

// The pointer over an edit or combo item's typing area is the caret, over
// the rest of the bar (the combo's button) the arrow; while one field takes
// the typing the other offers no caret.
TEST_F(TypingTest, ThePointerIsTheCaretOverATypingArea) {
  ShowToolbar();
  TdxBarControl* W = WindowOf(Bar);
  ASSERT_NE(W, nullptr);
  auto* EditC = dynamic_cast<TdxBarEditControl*>(LinkOf(Bar->ItemLinks(), Edit)->Control());
  auto* ComboC = dynamic_cast<TdxBarComboControl*>(LinkOf(Bar->ItemLinks(), Combo)->Control());
  ASSERT_TRUE(EditC && ComboC);
  auto Centre = [W](const TRect& R) { return W->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); };
  const TRect ComboLink = LinkOf(Bar->ItemLinks(), Combo)->GetItemRect();
  const TPoint ComboButton = W->ClientToScreen({ComboLink.Right - 3, (ComboLink.Top + ComboLink.Bottom) / 2});
  auto Hover = [W](TPoint P) {
    HeadlessDisplay().MouseMove(P.X, P.Y);
    Settle();
    return W->GetCursor();
  };
  EXPECT_EQ(Hover(Centre(EditC->EditRect())), crIBeam);
  EXPECT_EQ(Hover(ComboButton), crDefault);
  EXPECT_EQ(Hover(Centre(ComboC->EditRect())), crIBeam);
  ClickScreen(Centre(EditC->EditRect()));
  Settle();
  ASSERT_TRUE(EditC->Editing());
  EXPECT_EQ(Hover(Centre(ComboC->EditRect())), crDefault) << "the edit takes the typing";
  sxtest::Key(VK_ESCAPE);
  Settle();
}

// The combo's drop-down button is as wide as the look makes it: twice the
// width of "0" in the measuring font less one, or the Office 2003 look's
// fixed 13 pixels; the edit field ends before it.
TEST_F(TypingTest, TheComboButtonWidthComesFromTheLook) {
  ShowToolbar();
  M->SetScaled(false);
  M->Font()->SetHeight(-24);
  Settle();
  TdxBarControl* W = WindowOf(Bar);
  ASSERT_NE(W, nullptr);
  TSize Zero{};
  {
    const HDC DC = GetDC(nullptr);
    const HGDIOBJ Old = SelectObject(DC, W->FontHandle());
    GetTextExtentPoint32A(DC, "0", 1, &Zero);
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
  }
  ASSERT_GT(Zero.cx, 6);
  EXPECT_EQ(W->ComboButtonWidth(), 2 * Zero.cx - 1);
  auto* C = dynamic_cast<TdxBarComboControl*>(LinkOf(Bar->ItemLinks(), Combo)->Control());
  ASSERT_NE(C, nullptr);
  const TRect Link = LinkOf(Bar->ItemLinks(), Combo)->GetItemRect();
  ClickScreen(W->ClientToScreen({Link.Left + Link.Width() / 3, (Link.Top + Link.Bottom) / 2}));
  Settle();
  ASSERT_TRUE(C->Editing());
  EXPECT_LE(C->EditWindow()->GetLeft() + C->EditWindow()->GetWidth(), Link.Right - W->ComboButtonWidth());
  sxtest::Key(VK_ESCAPE);
  M->SetStyle(bmsOffice11);
  Settle();
  W = WindowOf(Bar);
  EXPECT_EQ(W->ComboButtonWidth(), 13);
}

// An edit field on a toolbar is as high as the look makes it round the
// measuring font's character cell (6 pixels more in the Standard looks, 7
// in the Flat ones), and a combo's typing area ends the look's indent plus
// the button's width before the field's border.
TEST_F(TypingTest, EditFieldsAndComboButtonsTakeTheirSizesFromTheLook) {
  ShowToolbar();
  // The visual-style look (under the test theme) takes its extra from the
  // edit part's content margins and draws its button without an indent.
  const struct {
    TdxBarManagerStyle Style;
    Integer Extra, Indent;
  } Cases[] = {{bmsStandard, 6, 1},
               {bmsEnhanced, 6, 1},
               {bmsFlat, 7, 1},
               {bmsOffice11, 7, 1},
               {bmsXP, -1, 0}};
  for (const auto& Case : Cases) {
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (Case.Style == bmsXP) Themes = std::make_unique<cxtest::TThemesOn>();
    M->SetStyle(Case.Style);
    Settle();
    ASSERT_EQ(WindowOf(Bar)->GetPainter() == TdxBarItemControlXPPainter::Instance(), Case.Style == bmsXP);
    const Integer Extra = Case.Extra >= 0 ? Case.Extra : TdxBarItemControlXPPainter::Instance()->GetEditHeightExtra();
    TdxBarControl* W = WindowOf(Bar);
    ASSERT_NE(W, nullptr);
    TSize Cell{};
    {
      const HDC DC = GetDC(nullptr);
      const HGDIOBJ Old = SelectObject(DC, W->FontHandle());
      GetTextExtentPoint32A(DC, "0", 1, &Cell);
      SelectObject(DC, Old);
      ReleaseDC(nullptr, DC);
    }
    ASSERT_GT(Cell.cy, 0);
    EXPECT_EQ(W->EditHeight(), Cell.cy + Extra) << int(Case.Style);
    EXPECT_EQ(LinkOf(Bar->ItemLinks(), Edit)->GetItemRect().Height(), Cell.cy + Extra) << int(Case.Style);
    const TRect Link = LinkOf(Bar->ItemLinks(), Combo)->GetItemRect();
    EXPECT_EQ(Link.Height(), Cell.cy + Extra) << int(Case.Style);
    auto* C = dynamic_cast<TdxBarComboControl*>(LinkOf(Bar->ItemLinks(), Combo)->Control());
    ASSERT_NE(C, nullptr);
    ClickScreen(W->ClientToScreen({Link.Left + Link.Width() / 3, (Link.Top + Link.Bottom) / 2}));
    Settle();
    ASSERT_TRUE(C->Editing()) << int(Case.Style);
    sxtest::SaveShot(Form, "barswin-edit-combo-" + std::to_string(int(Case.Style)));
    EXPECT_EQ(C->EditWindow()->GetLeft() + C->EditWindow()->GetWidth(),
              Link.Right - 1 - Case.Indent - W->ComboButtonWidth())
        << int(Case.Style);
    sxtest::Key(VK_ESCAPE);
    sxtest::Key(VK_ESCAPE);
    Settle();
    Wait(600);  // the next click is no double click
  }
}

// A list combo's edit area shows the current entry through the item's own
// row drawing, so an OnDrawItem handler decides it in every look; the
// handler is told it draws into the edit area.
TEST_F(TypingTest, OwnerDrawnComboShowsItsEntryInTheEditArea) {
  ShowToolbar();
  TLimeEntries Lime;
  Combo->OnDrawItem = TdxBarDrawItemEvent(&Lime, &TLimeEntries::Draw);
  Combo->SetItemIndex(2);
  for (TdxBarManagerStyle Style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11, bmsXP}) {
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (Style == bmsXP) Themes = std::make_unique<cxtest::TThemesOn>();
    M->SetStyle(Style);
    Lime.Calls = Lime.InEdit = 0;
    Lime.LastIndex = -2;
    Settle();
    TdxBarControl* W = WindowOf(Bar);
    ASSERT_NE(W, nullptr);
    W->Repaint();
    Settle();
    EXPECT_GT(Lime.Calls, 0) << int(Style);
    EXPECT_EQ(Lime.InEdit, Lime.Calls) << int(Style);
    EXPECT_EQ(Lime.LastIndex, 2) << int(Style);
    EXPECT_FALSE(Combo->DrawingInEdit());
    const TRect Link = LinkOf(Bar->ItemLinks(), Combo)->GetItemRect();
    const TPoint P = W->ClientToScreen({Link.Left + Link.Width() / 3, (Link.Top + Link.Bottom) / 2});
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(P.X, P.Y), ColorToRGB(clLime)) << int(Style);
  }
  sxtest::SaveShot(Form, "barswin-owner-drawn-combo");
  // Without a handler the look writes the entry's text there.
  Combo->OnDrawItem = TdxBarDrawItemEvent();
  for (TdxBarManagerStyle Style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11, bmsXP}) {
    M->SetStyle(Style);
    Settle();
    sxtest::SaveShot(Form, "barswin-combo-value-" + std::to_string(int(Style)));
  }
}

// A checked button turns over once for each click, whichever road the click
// takes: a press on the toolbar, a choice from a menu, its shortcut.
TEST_F(TypingTest, EachClickTurnsACheckedButtonOverOnce) {
  ShowToolbar();
  auto* Wrap = new TdxBarButton(Form);
  Wrap->SetName("Wrap");
  Wrap->SetCaption("&Wrap");
  Wrap->SetButtonStyle(bsChecked);
  Wrap->SetShortCut(ShortCut('W', TShiftState{ssCtrl}));
  Bar->ItemLinks()->AddItem(Wrap);
  auto* Menu = new TdxBarPopupMenu(Form);
  Menu->ItemLinks()->AddItem(Wrap);
  Settle();
  TClickCount Clicks;
  Wrap->OnClick = TNotifyEvent(&Clicks, &TClickCount::Click);
  enum TRoad { Toolbar, MenuChoice, Shortcut };
  for (TRoad Road : {Toolbar, MenuChoice, Shortcut}) {
    SCOPED_TRACE(Road);
    for (bool Expected : {true, false}) {
      const int Before = Clicks.N;
      if (Road == Toolbar) {
        ClickScreen(CentreOfItem(Wrap));
      } else if (Road == MenuChoice) {
        HeadlessDisplay().SetIdleHandler([&] {
          if (!Menu->GetBarControl()) return false;
          ClickScreen(CentreOf(Menu->ItemLinks()->GetItem(0)));
          return true;
        });
        Menu->PopupAt(300, 200);
        HeadlessDisplay().SetIdleHandler(nullptr);
      } else {
        Form->SetFocus();
        sxtest::Key('W', true);
      }
      Settle();
      EXPECT_EQ(Wrap->GetDown(), Expected);
      EXPECT_EQ(Clicks.N, Before + 1);
    }
  }
}
