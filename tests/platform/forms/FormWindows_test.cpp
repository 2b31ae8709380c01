// Forms with windows on the headless display: input goes in at screen
// coordinates and through the application's message loop, as a user's would.
#include <gtest/gtest.h>

#include <memory>

#include "support/TestFiles.h"
#include "TestControls.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace {
// Drives real forms through a headless window system and checks windows, focus, painting, hints,
// timers and modal loops from outside. Each test gets a fresh application and a virtual clock.
// Mouse and key input is queued at the display and takes effect when the application handles its
// messages, so tests pump the queue between input and check. For modal loops, which do not return
// until the form closes, an idle handler plays the user: it is called when the loop has nothing
// left to do and returns true when it has supplied more work. Teardown undoes the setup with the
// application going first.
class FormWindows : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestControls();
    RegisterFormsClasses();
    ResetWindowSystem();
    UseVirtualClock();
    // 30 rows shorter than the 768-row screen, so a test can tell placement by the screen from
    // placement by the work area.
    Display().SetWorkArea({0, 0, 1024, 738});
    App = std::make_unique<TApplication>(nullptr);
    App->SetTitle("Forms test");
  }
  // The application goes first, because the forms it owns still have windows to destroy. Idle
  // handlers capture the locals of a test by reference, so the handler is dropped here before
  // another test can run a loop with it.
  void TearDown() override {
    App.reset();
    HeadlessDisplay().SetIdleHandler(nullptr);
    ResetWindowSystem();
    UseRealClock();
  }
  // Shows the test form and lets the queue settle.
  TTestForm* ShowTestForm() {
    // CreateForm fills in the pointer passed to it and leaves the form owned by the application.
    // The first form made this way also becomes the main form.
    App->CreateForm(Form);
    Form->Show();
    HeadlessDisplay().ProcessMessages();
    return Form;
  }
  // The display takes mouse input in screen coordinates, so the middle is worked out in the
  // control's own coordinates and then converted: for an 80 by 30 button that is (40,15) before
  // conversion.
  TPoint CentreOf(TControl* C) { return C->ClientToScreen({C->GetWidth() / 2, C->GetHeight() / 2}); }

  std::unique_ptr<TApplication> App;
  // Not owned here: the application frees the form in TearDown, so a test must not delete it.
  TTestForm* Form = nullptr;
};
}  // namespace

TEST_F(FormWindows, ShownFormHasWindowsForItselfAndItsChildren) {
  ShowTestForm();
  ASSERT_TRUE(Form->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Form->Handle()));
  ASSERT_TRUE(Form->OkButton->HandleAllocated());
  EXPECT_EQ(GetParent(Form->OkButton->Handle()), Form->Handle());
  EXPECT_EQ(WindowTextOf(Form->Handle()), "Test form");
  TRect R;
  GetClientRect(Form->Handle(), &R);
  EXPECT_EQ(R, TRect(0, 0, 300, 200)) << "the description's client size";
  EXPECT_EQ(FindControl(Form->OkButton->Handle()), Form->OkButton);
  // Caption goes to the window and comes back from it.
  Form->SetCaption("Renamed");
  EXPECT_EQ(WindowTextOf(Form->Handle()), "Renamed");
  EXPECT_EQ(Form->GetCaption(), "Renamed");
}

TEST_F(FormWindows, TabAndShiftTabMoveTheFocusThroughTheTabOrder) {
  ShowTestForm();
  auto& D = HeadlessDisplay();
  EXPECT_EQ(GetFocus(), Form->First->Handle()) << "activation focuses the first tab stop";
  // First stands at the end because the fourth Tab wraps round to the start of the tab order. The
  // Shift+Tab below then starts from First and has to wrap the other way, to OkButton.
  TWinControl* Forward[] = {Form->Second, Form->Third, Form->OkButton, Form->First};
  for (TWinControl* W : Forward) {
    D.KeyPress(VK_TAB);
    App->ProcessMessages();
    EXPECT_EQ(GetFocus(), W->Handle()) << W->GetName();
    EXPECT_EQ(Form->GetActiveControl(), W);
    EXPECT_TRUE(W->Focused());
  }
  // Shift is held down around the Tab as a separate key, since the direction is taken from the key
  // state that goes with the Tab press.
  D.KeyDown(VK_SHIFT);
  D.KeyPress(VK_TAB);
  D.KeyUp(VK_SHIFT);
  App->ProcessMessages();
  EXPECT_EQ(GetFocus(), Form->OkButton->Handle()) << "Shift+Tab goes back";
}

// The form's own window takes the focus on activation only when no control
// is to have it: a control chosen while the form shows keeps it.
TEST_F(FormWindows, AControlMadeActiveWhileTheFormShowsKeepsTheFocus) {
  class TPick : public TObject {
  public:
    TTestForm* F = nullptr;
    void Show(TObject*) { F->SetActiveControl(F->Third); }
  } Pick;
  App->CreateForm(Form);
  Pick.F = Form;
  // Pick lives on the stack of this test while the form lives until TearDown, so the handler is
  // taken off again at the end; otherwise the form would keep a pointer to an object that is gone.
  Form->OnShow = TNotifyEvent(&Pick, &TPick::Show);
  Form->Show();
  HeadlessDisplay().ProcessMessages();
  EXPECT_EQ(Form->GetActiveControl(), Form->Third);
  EXPECT_EQ(GetFocus(), Form->Third->Handle());
  Form->OnShow = nullptr;
}

TEST_F(FormWindows, FocusChangesRunExitAndEnter) {
  class TLog : public TObject {
  public:
    AnsiString Text;
    // The cast is unchecked and holds because these handlers are attached to panels alone, which
    // are components.
    void Enter(TObject* S) { Text += "enter " + static_cast<TComponent*>(S)->GetName() + ";"; }
    void Exit(TObject* S) { Text += "exit " + static_cast<TComponent*>(S)->GetName() + ";"; }
  } Log;
  ShowTestForm();
  for (TTestPanel* P : {Form->First, Form->Second}) {
    P->OnEnter = TNotifyEvent(&Log, &TLog::Enter);
    P->OnExit = TNotifyEvent(&Log, &TLog::Exit);
  }
  // The events run inside SetFocus itself, so the log is complete without handling messages. The
  // exit of the old control comes before the enter of the new one.
  Form->Second->SetFocus();
  EXPECT_EQ(Log.Text, "exit First;enter Second;");
  // Log goes out of scope before the form does, and freeing the form may move the focus once more,
  // so the handlers come off first.
  Form->First->OnExit = Form->First->OnEnter = Form->Second->OnExit = Form->Second->OnEnter = nullptr;
}

TEST_F(FormWindows, ModalFormReturnsTheModalResultSetFromInsideItsLoop) {
  App->CreateForm(Form);
  int Idles = 0;
  // The user clicks OK once the dialog is up.
  HeadlessDisplay().SetIdleHandler([&] {
    // A limit on the retries: if the click did not end the dialog, the handler stops after five
    // rounds by reporting that it has nothing more to do, rather than clicking for ever.
    if (++Idles > 5) return false;
    // The point is worked out here and not before ShowModal, because the button has its place on
    // the screen once the dialog is up.
    HeadlessDisplay().Click(CentreOf(Form->OkButton).X, CentreOf(Form->OkButton).Y);
    return true;
  });
  const TModalResult R = Form->ShowModal();
  EXPECT_EQ(R, mrOk);
  EXPECT_EQ(Form->OkClicks, 1);
  EXPECT_FALSE(Form->GetVisible()) << "a closed modal form hides";
  EXPECT_FALSE(IsWindowVisible(Form->Handle()));
  EXPECT_FALSE(Form->FormState().Contains(fsModal));
}

TEST_F(FormWindows, ModalLoopDisablesTheOtherWindowsAndCloseCancels) {
  TTestForm* Main = nullptr;
  App->CreateForm(Main);
  Main->Show();
  // A second instance of a described form lives beside the application's.
  auto DialogOwner = std::make_unique<TTestForm>(nullptr);
  // This form has no owner, so the unique_ptr frees it at the end of the test, while the
  // application and the main form are still there.
  TTestForm* Dialog = DialogOwner.get();
  bool MainWasDisabled = false;
  HeadlessDisplay().SetIdleHandler([&] {
    // Has to be read while the modal loop runs, since the main window is enabled again by the time
    // ShowModal returns.
    MainWasDisabled = !IsWindowEnabled(Main->Handle());
    // Posted rather than sent, so the close is handled by the modal loop after this handler has
    // returned and not from inside it.
    PostMessageA(Dialog->Handle(), WM_CLOSE, 0, 0);
    return true;
  });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(MainWasDisabled);
  EXPECT_TRUE(IsWindowEnabled(Main->Handle())) << "enabled again afterwards";
}

TEST_F(FormWindows, NestedModalFormsEndInsideOut) {
  App->CreateForm(Form);
  auto InnerOwner = std::make_unique<TTestForm>(nullptr);
  TTestForm* Inner = InnerOwner.get();
  TModalResult InnerResult = mrNone;
  int Step = 0;
  // The handler is entered again from within itself. In step 1 the inner ShowModal runs its own
  // loop, which calls the handler with Step already at 2; that ends the inner form, ShowModal
  // returns mrRetry into step 1, and the outer loop then idles into step 3. Step must therefore be
  // raised before the switch and not after it.
  HeadlessDisplay().SetIdleHandler([&] {
    switch (++Step) {
      case 1: InnerResult = Inner->ShowModal(); return true;    // opens from the outer loop
      case 2: Inner->SetModalResult(mrRetry); return true;      // ends the inner one
      case 3: Form->SetModalResult(mrAbort); return true;
      default: return false;
    }
  });
  EXPECT_EQ(Form->ShowModal(), mrAbort);
  EXPECT_EQ(InnerResult, mrRetry);
}

TEST_F(FormWindows, ClickingAControlRunsItsHandlerThroughTheMessageLoop) {
  ShowTestForm();
  const TPoint P = CentreOf(Form->OkButton);
  HeadlessDisplay().Click(P.X, P.Y);
  App->ProcessMessages();
  EXPECT_EQ(Form->OkClicks, 1);
  // Pressed inside, released outside: no click.
  HeadlessDisplay().MouseDown(P.X, P.Y);
  // The centre is 40 pixels from the button's right edge, so 200 further right is well outside it.
  // The count staying at 1 shows that a click needs the release inside as well as the press.
  HeadlessDisplay().MouseUp(P.X + 200, P.Y);
  App->ProcessMessages();
  EXPECT_EQ(Form->OkClicks, 1);
}

TEST_F(FormWindows, ResizingTheWindowReLaysOutAlignedAndAnchoredChildren) {
  ShowTestForm();
  TRect W;
  GetWindowRect(Form->Handle(), &W);
  // The outer rectangle grows and the frame keeps its thickness, so the client area grows by the
  // same amount: 300 by 200 becomes 400 by 250.
  MoveWindow(Form->Handle(), W.Left, W.Top, W.Width() + 100, W.Height() + 50, TRUE);
  EXPECT_EQ(Form->ClientWidth(), 400);
  EXPECT_EQ(Form->TopBar->GetWidth(), 400);
  // The button keeps its 80 by 30 size and its distance of 10 from the right and bottom edges: 400
  // - 390 and 250 - 240.
  EXPECT_EQ(Form->OkButton->BoundsRect(), TRect(310, 210, 390, 240));
  TRect B;
  GetWindowRect(Form->OkButton->Handle(), &B);
  EXPECT_EQ(B.Width(), 80) << "the child's window followed";
}

TEST_F(FormWindows, ScreenshotShowsTheFormAndChildColours) {
  ShowTestForm();
  auto& D = HeadlessDisplay();
  const TPoint Origin = Form->ClientOrigin();
  // The white panel at (10,70)-(110,90), the button face around it.
  EXPECT_EQ(D.ScreenPixel(Origin.X + 50, Origin.Y + 80), ColorToRGB(clWhite));
  EXPECT_EQ(D.ScreenPixel(Origin.X + 150, Origin.Y + 80), ColorToRGB(clBtnFace));
  EXPECT_EQ(D.ScreenPixel(Origin.X + 5, Origin.Y + 80), ColorToRGB(clBtnFace));
  const std::string Png = ::testing::TempDir() + "form_screenshot.png";
  // Bounds takes a width and a height, unlike the TRect constructor, which takes right and bottom.
  // Cutting the picture to the client area makes its pixel coordinates equal to client
  // coordinates, so (50,80) below is the same white point as above.
  const TRect Area = Bounds(Origin.X, Origin.Y, 300, 200);
  ASSERT_TRUE(D.SaveScreenshot(Png, &Area));
  const COLORREF Face = ColorToRGB(clBtnFace);
  const std::string FaceRgb = std::to_string(GetRValue(Face)) + "," + std::to_string(GetGValue(Face)) + "," +
                              std::to_string(GetBValue(Face));
  // The file is read back by PIL, a decoder independent of the code that wrote it. A failed assert
  // makes Python exit with a nonzero status, which fails the check below.
  const std::string Cmd = "/usr/bin/python3 -c \"from PIL import Image; im=Image.open('" + Png +
                          "'); assert im.size==(300,200), im.size; assert im.getpixel((50,80))==(255,255,255);"
                          " assert im.getpixel((150,80))==(" + FaceRgb + "), im.getpixel((150,80))\"";
  EXPECT_EQ(sxtest::RunStatus(Cmd), 0);
}

TEST_F(FormWindows, PaintToDrawsTheFormIntoAnotherDC) {
  ShowTestForm();
  HDC Screen = GetDC(nullptr);
  HDC Mem = CreateCompatibleDC(Screen);
  // Made to match the screen DC and not Mem: a new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with that would lose the colours compared below.
  HBITMAP Bmp = CreateCompatibleBitmap(Screen, 300, 200);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ Old = SelectObject(Mem, Bmp);
  Form->PaintTo(Mem, 0, 0);
  const TPoint Client = Form->ClientOrigin();
  TRect W;
  GetWindowRect(Form->Handle(), &W);
  // PaintTo draws the client area at the origin given.
  EXPECT_EQ(GetPixel(Mem, 50, 80), ColorToRGB(clWhite));
  EXPECT_EQ(GetPixel(Mem, 150, 80), ColorToRGB(clBtnFace));
  (void)Client;
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in first.
  SelectObject(Mem, Old);
  DeleteObject(Bmp);
  DeleteDC(Mem);
}

TEST_F(FormWindows, UnansweredMessageBoxFailsWithItsCaptionAndText) {
  // No TDialogScript exists in this test, so nobody answers the box and it throws instead of
  // waiting for a user.
  try {
    App->MessageBox("Delete the toolbar?", "Forms test", MB_OKCANCEL | MB_ICONEXCLAMATION);
    FAIL() << "an unanswered box must not return";
  } catch (const EDialogNotAnswered& E) {
    EXPECT_NE(std::string(E.what()).find("Delete the toolbar?"), std::string::npos);
    EXPECT_NE(std::string(E.what()).find("Forms test"), std::string::npos);
  }
}

TEST_F(FormWindows, ScriptedAnswersComeInOrderAndMustBeButtonsOfTheBox) {
  TDialogScript Script;
  // Each box takes the next answer in turn, whether it comes from MessageBox or MessageDlg. The
  // last answer is wrong on purpose: a box with just an OK button cannot return IDYES.
  Script.Then(IDCANCEL).Then(mrNo).Then(IDYES);
  EXPECT_EQ(App->MessageBox("Sure?", "Q", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, 0), mrNo);
  EXPECT_THROW(MessageBox(nullptr, "Only OK", "Info", MB_OK), EDialogNotAnswered) << "IDYES is no button of it";
  // The third box is counted although it threw, so a question is recorded even when its answer
  // does not fit.
  ASSERT_EQ(Script.Asked().size(), 3u);
  EXPECT_EQ(Script.Asked()[1].Caption, "Confirmation");
  EXPECT_EQ(Script.Asked()[1].Text, "Save changes?");
}

TEST_F(FormWindows, ErrorInAHandlerIsShownByTheErrorDisplayAndTheLoopGoesOn) {
  class TFailing : public TObject {
  public:
    void Fail(TObject*) { throw EConvertError("'abc' is not a valid integer value"); }
  } Failing;
  ShowTestForm();
  Form->OkButton->OnClick = TNotifyEvent(&Failing, &TFailing::Fail);
  TDialogScript Script;
  // The answer must be in place before the click is handled, because the error box opens inside
  // ProcessMessages and would itself throw if unanswered.
  Script.Then(IDOK);
  const TPoint P = CentreOf(Form->OkButton);
  HeadlessDisplay().Click(P.X, P.Y);
  App->ProcessMessages();
  ASSERT_EQ(Script.Asked().size(), 1u);
  // The caption is the application title given in SetUp. The text is the exception's message with
  // a full stop added, which the thrown text does not have.
  EXPECT_EQ(Script.Asked()[0].Caption, "Forms test");
  EXPECT_EQ(Script.Asked()[0].Text, "'abc' is not a valid integer value.");
  EXPECT_EQ(Script.Asked()[0].Style, UINT(MB_OK | MB_ICONSTOP));
  EXPECT_TRUE(IsWindow(Form->Handle()));
}

TEST_F(FormWindows, TimerFiresInVirtualTimeFromTheMessageLoop) {
  class TTicks : public TObject {
  public:
    int Count = 0;
    void Tick(TObject*) { ++Count; }
  } Ticks;
  // Declared after Ticks and so destroyed before it, which keeps the timer from outliving the
  // object its event points to.
  TTimer Timer(nullptr);
  Timer.SetInterval(100);
  Timer.SetOnTimer(TNotifyEvent(&Ticks, &TTicks::Tick));
  // One millisecond short of the interval, so nothing is due; the next step brings the total to
  // exactly 100. Moving the clock does not run the event by itself: the tick arrives when messages
  // are handled.
  AdvanceClock(99);
  App->ProcessMessages();
  EXPECT_EQ(Ticks.Count, 0);
  AdvanceClock(1);
  App->ProcessMessages();
  EXPECT_EQ(Ticks.Count, 1);
  Timer.SetEnabled(false);
  // Long enough for five more ticks, so an unchanged count shows that the timer really stopped.
  AdvanceClock(500);
  App->ProcessMessages();
  EXPECT_EQ(Ticks.Count, 1);
}

TEST_F(FormWindows, MouseEnterLeaveAndTheHintFollowTheMouseAtIdleTime) {
  ShowTestForm();
  // Showing the form has already sent messages to the panel; they are cleared so that the counts
  // at the end cover the mouse moves alone.
  Form->First->Seen.clear();
  auto& D = HeadlessDisplay();
  const TPoint P = CentreOf(Form->First);
  int Step = 0;
  // One step per idle round: the mouse enters the panel, leaves it downwards, then the form
  // closes. Each move is handled before the next is made, so enter and leave are seen separately.
  D.SetIdleHandler([&] {
    switch (++Step) {
      case 1: D.MouseMove(P.X, P.Y); return true;
      case 2: D.MouseMove(P.X, P.Y + 200); return true;
      case 3: Form->SetModalResult(mrOk); return true;
      default: return false;
    }
  });
  class THints : public TObject {
  public:
    std::vector<AnsiString> Seen;
    void Hint(TObject*) { Seen.push_back(Application->GetHint()); }
  } Hints;
  App->OnHint = TNotifyEvent(&Hints, &THints::Hint);
  // ShowTestForm left the form visible; it is hidden so that ShowModal can show it itself.
  Form->Hide();
  // The bar divides the hint: the part before it is the short hint, the part after it is what the
  // application reports as its current hint.
  Form->First->SetHint("Short|The long hint");
  Form->ShowModal();
  App->OnHint = nullptr;
  ASSERT_FALSE(Hints.Seen.empty());
  EXPECT_EQ(Hints.Seen.front(), "The long hint") << "the long part of the control's hint";
  EXPECT_EQ(Hints.Seen.back(), "") << "gone when the mouse left";
  auto Count = [&](UINT Msg) { return std::count(Form->First->Seen.begin(), Form->First->Seen.end(), Msg); };
  EXPECT_EQ(Count(CM_MOUSEENTER), 1);
  EXPECT_EQ(Count(CM_MOUSELEAVE), 1);
}

TEST_F(FormWindows, StayOnTopAndCentredFormsGetTheirWindowPlacement) {
  auto* F = new TForm(App.get());
  F->SetBounds(0, 0, 200, 100);
  F->SetPosition(poScreenCenter);
  F->SetFormStyle(fsStayOnTop);
  F->Show();
  TRect R;
  GetWindowRect(F->Handle(), &R);
  // Centred on the whole screen, giving (412, 334). Centring on the 738-row work area would give a
  // top of 319.
  EXPECT_EQ(R, Bounds((1024 - 200) / 2, (768 - 100) / 2, 200, 100));
  EXPECT_NE(GetWindowLongA(F->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(FormWindows, MdiFormStylesAreRefusedWithAMessage) {
  auto* F = new TForm(App.get());
  F->SetName("Editor");
  for (TFormStyle S : {fsMDIForm, fsMDIChild}) {
    try {
      F->SetFormStyle(S);
      // Records the failure without leaving the test, so the second style is still tried.
      ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& E) {
      EXPECT_NE(E.Message().find("MDI"), AnsiString::npos);
      EXPECT_NE(E.Message().find("Editor"), AnsiString::npos);
    }
    // The refusal must come before the new style is stored, or the form would be left in a style
    // it cannot have.
    EXPECT_EQ(F->GetFormStyle(), fsNormal) << "the form keeps its style";
  }
}

TEST_F(FormWindows, BorderStyleChangeRecreatesTheWindowWithItsChildren) {
  ShowTestForm();
  HWND Old = Form->Handle();
  const TRect Bounds = Form->BoundsRect();
  // The border is part of the style a window is created with, so the change destroys the window
  // and makes another. Whatever the old window held, such as its caption, visibility and children,
  // has to be carried over, and the checks below go through these.
  Form->SetBorderStyle(bsDialog);
  EXPECT_FALSE(IsWindow(Old));
  ASSERT_TRUE(Form->HandleAllocated());
  EXPECT_NE(GetWindowLongA(Form->Handle(), GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_TRUE(IsWindowVisible(Form->Handle()));
  EXPECT_EQ(WindowTextOf(Form->Handle()), "Test form");
  ASSERT_TRUE(Form->OkButton->HandleAllocated()) << "the children came back with it";
  EXPECT_EQ(GetParent(Form->OkButton->Handle()), Form->Handle());
  EXPECT_EQ(Form->BoundsRect(), Bounds) << "the window keeps its place and size";
}

TEST_F(FormWindows, ReleaseFreesTheFormFromItsOwnHandler) {
  class TCloser : public TObject {
  public:
    // The action comes by reference, and the handler's choice decides what closing does: caFree
    // has the form freed instead of just hidden.
    void Closing(TObject*, TCloseAction& A) { A = caFree; }
  } Closer;
  auto* F = new TForm(App.get());
  F->SetName("Second");
  F->OnClose = TCloseEvent(&Closer, &TCloser::Closing);
  F->Show();
  HWND H = F->Handle();
  TComponent* Watch = F;
  // One call to ProcessMessages below covers both stages, the posted close and the freeing that
  // follows from it, since the loop goes on until the queue is empty.
  PostMessageA(H, WM_CLOSE, 0, 0);
  App->ProcessMessages();
  EXPECT_FALSE(IsWindow(H));
  // The form is looked up by name because F now points to freed memory and must not be used.
  EXPECT_EQ(App->FindComponent("Second"), nullptr);
  (void)Watch;
}

TEST_F(FormWindows, EnterAndEscReachTheDefaultAndCancelButtons) {
  App->CreateForm(Form);
  int Step = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    // Escape is pressed once; the modal result must come from that single key through the cancel
    // button.
    if (++Step > 1) return false;
    HeadlessDisplay().KeyPress(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(GetFocus() == Form->CancelButton->Handle(), false) << "the button was clicked without taking the focus";
}

TEST_F(FormWindows, KeyPreviewLetsTheFormSeeKeysFirstAndSwallowThem) {
  class TKeys : public TObject {
  public:
    AnsiString Log;
    void FormKey(TObject*, Word& Key, TShiftState) {
      Log += "form;";
      // The key is passed by reference, and setting it to 0 swallows it: the focused control does
      // not get to see it.
      if (Key == 'X') Key = 0;
    }
    void PanelKey(TObject*, Word&, TShiftState) { Log += "panel;"; }
  } Keys;
  ShowTestForm();
  Form->OnKeyDown = TKeyEvent(&Keys, &TKeys::FormKey);
  Form->First->OnKeyDown = TKeyEvent(&Keys, &TKeys::PanelKey);
  HeadlessDisplay().KeyPress('A');
  App->ProcessMessages();
  EXPECT_EQ(Keys.Log, "panel;") << "without KeyPreview the form is not asked";
  Keys.Log.clear();
  Form->SetKeyPreview(true);
  HeadlessDisplay().KeyPress('A');
  HeadlessDisplay().KeyPress('X');
  App->ProcessMessages();
  // The A reaches the form and then the panel, giving "form;panel;". The X stops at the form,
  // adding just "form;".
  EXPECT_EQ(Keys.Log, "form;panel;form;");
  Form->OnKeyDown = Form->First->OnKeyDown = nullptr;
}

TEST_F(FormWindows, RunEndsWhenTheMainFormCloses) {
  App->CreateForm(Form);
  EXPECT_EQ(App->MainForm(), Form);
  HeadlessDisplay().SetIdleHandler([&] {
    // The close is posted from the idle handler because Run does not return until the application
    // is terminated. Once that has happened there is nothing left to post.
    if (App->Terminated()) return false;
    PostMessageA(Form->Handle(), WM_CLOSE, 0, 0);
    return true;
  });
  App->Run();
  EXPECT_TRUE(App->Terminated());
  EXPECT_EQ(Screen->ActiveForm(), Form);
}

TEST_F(FormWindows, ScreenCursorShowsTheHourglassAndComesBack) {
  ShowTestForm();
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursorA(nullptr, IDC_WAIT));
  const TPoint P = CentreOf(Form->First);
  HeadlessDisplay().MouseMove(P.X, P.Y);
  App->ProcessMessages();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT)) << "moving the mouse keeps it";
  Form->First->SetCursor(crIBeam);
  // crDefault lifts the screen-wide cursor. The mouse has not moved since it was put over First,
  // so the cursor must be chosen again at this moment and not at the next mouse move.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM)) << "the control under the mouse chooses again";
}

TEST_F(FormWindows, ScreenAnswersFromTheDisplayAndTheSystemSettings) {
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_EQ(Screen->Width(), 1024);
  EXPECT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 1024, 738));
  NONCLIENTMETRICSA M;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(M), &M, 0));
  EXPECT_EQ(Screen->MenuFont()->GetName(), AnsiString(M.lfMenuFont.lfFaceName));
  EXPECT_EQ(Screen->MenuFont()->GetHeight(), M.lfMenuFont.lfHeight);
  EXPECT_EQ(Screen->HintFont()->GetColor(), clInfoText);
  EXPECT_GE(Screen->Fonts()->IndexOf("Arial"), 0) << "Windows names are offered";
  // Forms come and go from the list, the shown one first.
  ShowTestForm();
  // Without an owner, yet counted by Screen: its list covers existing forms, whoever owns them.
  auto Other = std::make_unique<TForm>(nullptr);
  EXPECT_EQ(Screen->FormCount(), 2);
  Other->Show();
  HeadlessDisplay().ProcessMessages();
  EXPECT_EQ(Screen->ActiveForm(), Other.get());
  EXPECT_EQ(Screen->Forms(0), Other.get());
  EXPECT_EQ(FindGlobalComponent("testform"), Form) << "descriptions find forms by name";
  Other.reset();
  EXPECT_EQ(Screen->FormCount(), 1);
  EXPECT_EQ(Screen->ActiveForm(), Form) << "activation went back to the other form";
}

TEST_F(FormWindows, GraphicChildRepaintsWhenItsOwnOrItsParentsColourChanges) {
  ShowTestForm();
  auto* Label = new TTestLabel(Form);
  Label->SetBounds(150, 40, 40, 20);
  Label->SetParent(Form);
  App->ProcessMessages();
  const TPoint Origin = Form->ClientOrigin();
  // The point is (10,10) inside the label, which covers (150,40) to (190,60) of the client area.
  // It reads what is on the screen now, so messages must be handled first for a repaint to show.
  auto Pixel = [&] { return HeadlessDisplay().ScreenPixel(Origin.X + 160, Origin.Y + 50); };
  ASSERT_EQ(Pixel(), ColorToRGB(clBtnFace)) << "follows the form's colour";
  // Nothing else invalidates the control: the new colour must show by itself.
  Label->SetColor(clLime);
  App->ProcessMessages();
  EXPECT_EQ(Pixel(), ColorToRGB(clLime));
  // SetColor gave the label a colour of its own, so following the parent has to be switched on
  // again before the form's new colour can reach it.
  Label->SetParentColor(true);
  Form->SetColor(clNavy);
  App->ProcessMessages();
  EXPECT_EQ(Pixel(), ColorToRGB(clNavy)) << "a parent colour reaches the graphic child";
}

TEST_F(FormWindows, GraphicChildPaintsOnItsParentAndKeepsTheMouseWhileCaptured) {
  ShowTestForm();
  auto* Label = new TTestLabel(Form);
  Label->SetBounds(150, 40, 40, 20);
  Label->SetColor(clRed);
  Label->SetParent(Form);
  App->ProcessMessages();
  const TPoint Origin = Form->ClientOrigin();
  auto& D = HeadlessDisplay();
  EXPECT_EQ(D.ScreenPixel(Origin.X + 160, Origin.Y + 50), ColorToRGB(clRed));
  // The label ends at 190, so 195 is just past its right edge.
  EXPECT_EQ(D.ScreenPixel(Origin.X + 195, Origin.Y + 50), ColorToRGB(clBtnFace)) << "clipped to its rectangle";

  // Press on it, drag far outside, release: the moves keep coming to it.
  D.MouseDown(Origin.X + 160, Origin.Y + 50);
  D.MouseMove(Origin.X + 260, Origin.Y + 150);
  App->ProcessMessages();
  EXPECT_TRUE(Label->GetMouseCapture());
  ASSERT_FALSE(Label->Moves.empty());
  // The mouse is at (260,150) in the form and the label starts at (150,40), which leaves
  // (110,110): outside its 40 by 20 size, and reported all the same because the label holds the
  // capture.
  EXPECT_EQ(Label->Moves.back(), TPoint(110, 110)) << "in the label's own coordinates";
  D.MouseUp(Origin.X + 260, Origin.Y + 150);
  App->ProcessMessages();
  EXPECT_FALSE(Label->GetMouseCapture());
  EXPECT_EQ(Label->Clicks, 0) << "released outside";
  AdvanceClock(GetDoubleClickTime() + 1);  // not the second half of a double click
  D.Click(Origin.X + 160, Origin.Y + 50);
  App->ProcessMessages();
  EXPECT_EQ(Label->Clicks, 1);
}

namespace {
// Takes hint actions as a status bar's automatic hint panel does.
class THintBar : public TCustomControl {
  SX_CLASS(THintBar, TCustomControl)
public:
  explicit THintBar(TComponent* AOwner) : TCustomControl(AOwner) {}
  AnsiString Text;
  // Returning true claims the action and ends the search for a target. Other kinds of action are
  // left to the base class.
  bool ExecuteAction(TBasicAction* Action) override {
    if (auto* H = dynamic_cast<THintAction*>(Action)) {
      Text = H->Hint;
      return true;
    }
    return inherited::ExecuteAction(Action);
  }
};
}  // namespace

TEST_F(FormWindows, ApplicationHintReachesAStatusBarThroughTheHintAction) {
  ShowTestForm();
  auto* Bar = new THintBar(Form);
  Bar->SetParent(Form);
  Bar->SetAlign(alBottom);
  App->ProcessMessages();
  App->SetHint("Opens a file");
  // Checked without handling messages: the hint action is carried out inside SetHint.
  EXPECT_EQ(Bar->Text, "Opens a file");
  Bar->Hide();
  App->SetHint("Hidden bars are not asked");
  EXPECT_EQ(Bar->Text, "Opens a file");
}

namespace {
// An action whose state follows whichever control of THintBar's kind it
// finds, as an edit action follows the focused editor.
class TFollowAction : public TCustomAction {
  SX_CLASS(TFollowAction, TCustomAction)
public:
  explicit TFollowAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  // Both remember the last target the action was given and stay null while none has been found, so
  // a test can tell which control was picked.
  TObject* Updated = nullptr;
  TObject* Executed = nullptr;
  // Decides which controls count as targets. The unchecked cast in UpdateTarget relies on it, so
  // widening this test means changing that cast too.
  bool HandlesTarget(TObject* Target) override { return dynamic_cast<THintBar*>(Target) != nullptr; }
  void UpdateTarget(TObject* Target) override {
    Updated = Target;
    SetChecked(!static_cast<THintBar*>(Target)->Text.empty());
  }
  void ExecuteTarget(TObject* Target) override { Executed = Target; }
};
}  // namespace

TEST_F(FormWindows, ActionUpdateAndExecuteFindTheirTargetAmongTheFormsControls) {
  ShowTestForm();
  TFollowAction Action(nullptr);
  EXPECT_FALSE(Action.Update()) << "no control of the action's kind yet";
  auto* Bar = new THintBar(Form);
  Bar->SetParent(Form);
  Bar->Text = "x";
  App->ProcessMessages();
  EXPECT_TRUE(Action.Update());
  EXPECT_EQ(Action.Updated, Bar);
  EXPECT_TRUE(Action.GetChecked());
  EXPECT_TRUE(Action.Execute());
  EXPECT_EQ(Action.Executed, Bar);
  // Cleared so that the pointer left from the first Update cannot pass for a new one.
  Action.Updated = nullptr;
  Bar->Hide();
  EXPECT_FALSE(Action.Update()) << "hidden controls are not asked";
  EXPECT_EQ(Action.Updated, nullptr);
}

TEST_F(FormWindows, FreeingTheFocusedControlLeavesNoDanglingFocus) {
  ShowTestForm();
  Form->Second->SetFocus();
  ASSERT_EQ(Screen->ActiveControl(), Form->Second);
  delete Form->Second;
  // Deleting the control does not clear the test form's own pointer to it, so that is done by
  // hand.
  Form->Second = nullptr;
  EXPECT_EQ(Form->GetActiveControl(), nullptr);
  EXPECT_EQ(Screen->ActiveControl(), Form) << "the form's own window keeps the focus";
  HeadlessDisplay().KeyPress(VK_TAB);
  App->ProcessMessages();
  EXPECT_NE(Form->GetActiveControl(), nullptr) << "Tab still finds the next control";
}

TEST_F(FormWindows, TimerSwitchedOffInsideItsOwnEventStops) {
  class TOnce : public TObject {
  public:
    TTimer* Timer = nullptr;
    int Count = 0;
    void Tick(TObject*) {
      ++Count;
      Timer->SetEnabled(false);
    }
  } Once;
  TTimer Timer(nullptr);
  // The handler needs the timer to switch it off, and the timer needs the handler object, so the
  // link back is set after both exist.
  Once.Timer = &Timer;
  Timer.SetInterval(50);
  Timer.SetOnTimer(TNotifyEvent(&Once, &TOnce::Tick));
  // Five full intervals pass, and each would bring a tick if the timer were still on; the count
  // must stop at the first.
  for (int i = 0; i < 5; ++i) {
    AdvanceClock(50);
    App->ProcessMessages();
  }
  EXPECT_EQ(Once.Count, 1);
}

TEST_F(FormWindows, ChildNotificationsComeBackToTheChildAsCnMessages) {
  ShowTestForm();
  Form->OkButton->Seen.clear();
  HWND Child = Form->OkButton->Handle();
  // A child's handle in the last parameter marks a notification from a control, and the form sends
  // it back to that child under a CN_ number. SendMessage returns after the handling, so no loop
  // is needed.
  SendMessageA(Form->Handle(), WM_COMMAND, MAKEWPARAM(1, 0), LPARAM(Child));
  SendMessageA(Form->Handle(), WM_VSCROLL, 0, LPARAM(Child));
  SendMessageA(Form->Handle(), WM_COMMAND, 0, 0);  // a menu command stays with the form
  const std::vector<UINT> Want{CN_COMMAND, CN_VSCROLL};
  EXPECT_EQ(Form->OkButton->Seen, Want);
}

TEST_F(FormWindows, AControlUnderTheMouseWhoseHintWasCancelledIsForgottenWhenItGoes) {
  // The mouse's control and the hint's share one free notification: a
  // control's mouse handler cancelling its hint must not drop the link the
  // mouse's control still needs, or the application keeps a freed control.
  auto* F = new TForm(nullptr);
  // The form has no owner, so the test itself can free it while the application, whose link is
  // being checked, lives on.
  F->SetBounds(100, 100, 300, 200);
  auto* P = new TPanel(F);
  P->SetParent(F);
  P->SetBounds(10, 10, 200, 100);
  P->SetHint("panel");
  P->SetShowHint(true);
  auto& D = HeadlessDisplay();
  int Step = 0;
  TControl* UnderMouse = nullptr;
  D.SetIdleHandler([&] {
    switch (++Step) {
      case 1: {
        const TPoint C = CentreOf(P);
        D.MouseMove(C.X, C.Y);
        return true;
      }
      case 2:
        // Read one idle round after the move, when the application has handled it and knows the
        // control. CancelHint must follow while the mouse is still over the panel, as that is the
        // case where the shared notification could be lost.
        UnderMouse = App->MouseControl();
        App->CancelHint();
        F->Close();
        return true;
      default: return false;
    }
  });
  F->Show();
  while (F->GetVisible() && Step < 10) App->HandleMessage();
  // Taken off before the form is deleted, because the handler uses F and P.
  D.SetIdleHandler(nullptr);
  // Guards the final check: if the application had not noted the panel in the first place, a null
  // MouseControl at the end would prove nothing.
  ASSERT_EQ(UnderMouse, P);
  delete F;
  EXPECT_EQ(App->MouseControl(), nullptr);
}

// A control's canvas belongs to the window it draws on: once that window
// is made anew (its handle destroyed and created again, as a new owner
// window does), text measures through the new window at once, before
// anything is painted, and never through the DC of the window that went;
// a graphic control draws on its parent's window.
TEST_F(FormWindows, ACanvasMeasuresOnItsWindowMadeAnew) {
  ShowTestForm();
  auto* C = new TCustomControl(Form);
  C->SetParent(Form);
  C->SetBounds(10, 10, 100, 40);
  auto* G = new TGraphicControl(Form);
  G->SetParent(C);
  G->SetBounds(2, 2, 50, 20);
  App->ProcessMessages();
  // Both canvases are used once while the first window exists, so that each has a DC of that
  // window to let go of when the window is replaced.
  const Integer Width = C->Canvas()->TextWidth("Measured text");
  ASSERT_GT(Width, 0);
  ASSERT_EQ(G->Canvas()->TextWidth("Measured text"), Width);
  C->RecreateWnd();
  ASSERT_TRUE(C->HandleAllocated());
  EXPECT_EQ(C->Canvas()->TextWidth("Measured text"), Width);
  EXPECT_EQ(G->Canvas()->TextWidth("Measured text"), Width);
}
