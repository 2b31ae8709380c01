/*
 * Runs the program's message loop and keeps what its forms share: the application window, the main
 * form, the activation state and the hints. Run takes one message at a time; OnMessage, the hint
 * watcher and the key check see it before it is dispatched, and an empty queue leads to Idle,
 * which updates the hint text and then waits. Mouse moves choose a hint control and start a timer,
 * whose message to the application window shows the hint and starts the hiding timer; keys and
 * clicks cancel it. Free notifications clear the pointers to controls and the main form when those
 * go away.
 */
#include "platform/forms/Application.h"
#include "platform/forms/AppActivation.h"
#include "platform/forms/PrinterDialogs.h"

#include <algorithm>
#include <exception>

#include "platform/forms/ActnList.h"
#include "platform/forms/HintWindow.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

TApplication* Application = nullptr;

// The part before the bar is the popup text, the part after it the text for a status bar:
// "Open|Opens a file" splits into "Open" and "Opens a file". Without a bar both functions return
// the whole hint.
AnsiString GetShortHint(const AnsiString& Hint) {
  const size_t Bar = Hint.find('|');
  return Bar == AnsiString::npos ? Hint : Hint.substr(0, Bar);
}

AnsiString GetLongHint(const AnsiString& Hint) {
  const size_t Bar = Hint.find('|');
  return Bar == AnsiString::npos ? Hint : Hint.substr(Bar + 1);
}

namespace {
// The hint a control shows: its own, else the nearest parent's.
AnsiString HintOf(TControl* Control) {
  for (TControl* C = Control; C; C = C->GetParent())
    if (!C->GetHint().empty()) return C->GetHint();
  return {};
}

// The control whose hint shows: the nearest one that shows hints.
TControl* GetHintControl(TControl* Control) {
  TControl* C = Control;
  while (C && !C->GetShowHint()) C = C->GetParent();
  return C;
}

constexpr UINT_PTR HintTimerId = 0x4855;  // the application window's one timer
}  // namespace

namespace {
// The list is built at first use, so a handler can be added at any point of the program's start.
std::vector<TNotifyEvent>& ActivationHandlers() {
  static std::vector<TNotifyEvent> Handlers;
  return Handlers;
}

void TellActivationHandlers(TObject* Sender) {
  // A handler may remove any of them (a control freed meanwhile).
  const std::vector<TNotifyEvent> Told = ActivationHandlers();
  for (const auto& H : Told) {
    // The live list is looked up again for every handler, so one removed by an earlier handler is
    // skipped. One added meanwhile is not in the copy and waits for the next change.
    const auto& Now = ActivationHandlers();
    if (std::find(Now.begin(), Now.end(), H) != Now.end()) H(Sender);
  }
}
}  // namespace

void AddApplicationActivationHandler(const TNotifyEvent& Handler) {
  auto& Handlers = ActivationHandlers();
  // Adding the same handler twice has no effect, so it is told once per change and one removal is
  // enough.
  if (std::find(Handlers.begin(), Handlers.end(), Handler) == Handlers.end()) Handlers.push_back(Handler);
}

void RemoveApplicationActivationHandler(const TNotifyEvent& Handler) { std::erase(ActivationHandlers(), Handler); }

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  if (!::Application) ::Application = this;
  // A program file named Editor.exe gives the title "Editor".
  FTitle = ChangeFileExt(ExtractFileName(ExeName()), "");
  // FScreen stays empty when a screen already exists; this object then neither owns nor frees it.
  if (!::Screen) FScreen = std::make_unique<TScreen>(nullptr);
  FIcon = std::make_unique<TIcon>();
  FIcon->OnChange = TNotifyEvent(this, &TApplication::IconChanged);
  // A worker's Synchronize wakes the loop with a thread message.
  if (::Application == this) WakeMainThread = [] { PostMessageA(nullptr, WM_NULL, 0, 0); };
  // The spooler asks through the program's dialogs.
  if (::Application == this) InstallPrinterPrompts();
}

TApplication::~TApplication() {
  // Forms go first, while the screen and the application window still exist.
  if (FMouseControl) FMouseControl->RemoveFreeNotification(this);
  // Cleared before SetHintControl, which leaves the free notification in place for a control that
  // is still the mouse control.
  FMouseControl = nullptr;
  SetHintControl(nullptr);
  FHintWindow.reset();
  DestroyComponents();
  if (FHandle && IsWindow(FHandle)) DeallocateHWnd(FHandle);
  FHandle = nullptr;
  FScreen.reset();
  if (::Application == this) {
    ::Application = nullptr;
    WakeMainThread = nullptr;
  }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The tests are independent because one component can be the mouse control and the hint control
  // at once.
  if (AComponent == FMouseControl) FMouseControl = nullptr;
  if (AComponent == FHintControl) {
    FHintControl = nullptr;
    HideHint();
  }
  if (AComponent == FMainForm) FMainForm = nullptr;
}

// The window is created at the first call. Until then SetTitle just stores the title, which is why
// it is applied here.
HWND TApplication::Handle() {
  if (!FHandle) {
    FHandle = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
    SetWindowTextA(FHandle, FTitle.c_str());
  }
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  // Last hooked first; a hook that handles the message ends it. A copy, as a
  // hook may unhook itself.
  const std::vector<TWindowHook> Hooks = FWindowHooks;
  for (auto It = Hooks.rbegin(); It != Hooks.rend(); ++It)
    if ((*It)(Message)) return;
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == HintTimerId) {
        // A window timer repeats until it is killed, and showing and hiding should each happen
        // once.
        KillTimer(FHandle, HintTimerId);
        if (FHintTimerShows) {
          // The pointer may have moved within the control since the timer started, so its position
          // is read afresh.
          TPoint P;
          GetCursorPos(&P);
          ActivateHint(P);
        } else {
          HideHint();
        }
        return;
      }
      break;
    case WM_NULL: CheckSynchronize(); return;
    case WM_ACTIVATEAPP:
      // Set before the events run, so that handlers see the new state.
      FActive = Message.WParam != 0;
      if (FActive && OnActivate.Assigned()) OnActivate(this);
      if (!FActive && OnDeactivate.Assigned()) OnDeactivate(this);
      TellActivationHandlers(this);
      break;
    case WM_CLOSE:
      // The main form decides whether to close. Returning here keeps the message from
      // DefWindowProc, which would destroy the application window.
      if (FMainForm) FMainForm->Close();
      return;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE: {
      // The active form's controls, then the main form's, may take it.
      TCustomForm* Form = ::Screen ? ::Screen->ActiveForm() : nullptr;
      // The main form is asked only when the active form did not take the action, and not a second
      // time when both are the same form.
      const bool Done = (Form && Form->Perform(Message.Msg, 0, Message.LParam) == 1) ||
                        (FMainForm && FMainForm != Form && FMainForm->Perform(Message.Msg, 0, Message.LParam) == 1);
      Message.Result = Done ? 1 : 0;
      return;
    }
    default: break;
  }
  Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::SetTitle(const AnsiString& Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextA(FHandle, Value.c_str());
}

AnsiString TApplication::ExeName() const { return ::ExeName(); }

void TApplication::CreateForm(TClass InstanceClass, void** Reference) {
  TComponent* C = CreateComponent(InstanceClass, this);
  *Reference = C;
  // The first form created becomes the main form; a component that is not a form leaves the place
  // open for a later one.
  if (!FMainForm)
    if (auto* F = dynamic_cast<TCustomForm*>(C)) {
      FMainForm = F;
      F->FreeNotification(this);
    }
}

void TApplication::Run() {
  // Without a main form there is nothing to run, and the loop is not entered.
  if (!FMainForm) return;
  if (FShowMainForm) {
    if (FMainForm->GetWindowState() == wsMinimized) Minimize();
    else FMainForm->SetVisible(true);
  }
  do {
    try {
      HandleMessage();
    } catch (const Exception&) {
      // The loop goes on after a reported error. Something thrown that is not an Exception is not
      // caught here and ends Run.
      HandleException(this);
    }
  } while (!FTerminate);
}

// Only posts WM_QUIT. The loop ends once ProcessMessage takes that message from the queue and sets
// FTerminate.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // A window that has captured the mouse is offered the key first, whichever window has the focus.
  HWND Wnd = GetCapture();
  if (!Wnd) {
    // The nearest window of a control: others know nothing of CN_ messages.
    Wnd = Msg.hwnd;
    while (Wnd && !FindControl(Wnd)) Wnd = GetParent(Wnd);
    if (!Wnd) Wnd = Msg.hwnd;
  }
  if (!Wnd) return false;
  // The key goes to the control as a CN_ message before normal dispatch. A nonzero answer means it
  // was used up, so it is neither translated into a character nor dispatched.
  return SendMessageA(Wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    // WM_QUIT counts as a processed message; returning false would send HandleMessage into Idle,
    // which could block in WaitMessage.
    return true;
  }
  // A thread message has no window, so DispatchMessage could not deliver it; the wake-up from a
  // worker is served here.
  if (Msg.message == WM_NULL && !Msg.hwnd) {
    CheckSynchronize();
    return true;
  }
  bool Handled = false;
  if (OnMessage.Assigned()) OnMessage(Msg, Handled);
  // The order matters: a message handled by OnMessage reaches neither the hints nor the controls.
  // IsHintMsg returns false on every path, so it watches without stopping anything.
  if (!Handled && !IsHintMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG Msg;
  // Runs until the queue is empty and does not wait. An exception from a handler passes to the
  // caller, as Run alone catches it.
  while (ProcessMessage(Msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG Msg;
  if (!ProcessMessage(Msg)) Idle(Msg);
}

void TApplication::SetMouseControl(TControl* Control) {
  // One free-notification link serves the mouse and the hint control: it
  // goes only when neither holds the control any more.
  if (FMouseControl && FMouseControl != FHintControl) FMouseControl->RemoveFreeNotification(this);
  FMouseControl = Control;
  if (FMouseControl) FMouseControl->FreeNotification(this);
}

TControl* TApplication::DoMouseIdle() {
  TPoint P;
  GetCursorPos(&P);
  TControl* Result = FindDragTarget(P, true);
  if (FMouseControl != Result) {
    // A control that holds the mouse captured hears only of itself.
    TWinControl* CaptureWin = FindControl(GetCapture());
    auto Tell = [&](TControl* C, UINT Msg) {
      if (!C) return;
      if (!CaptureWin || C->GetMouseCapture()) C->Perform(Msg);
    };
    // The new control is stored before either message goes out, so a handler that pumps messages
    // finds the change already made.
    TControl* Old = FMouseControl;
    SetMouseControl(Result);
    Tell(Old, CM_MOUSELEAVE);
    // The leave handler may have freed the new control or moved the mouse on; the control is told
    // of the entry only if it is still the current one.
    if (FMouseControl == Result) Tell(Result, CM_MOUSEENTER);
  }
  return Result;
}

void TApplication::Idle(const MSG&) {
  CheckSynchronize();
  TControl* Control = DoMouseIdle();
  SetHint(GetLongHint(HintOf(Control)));
  // An OnIdle handler clears this to be called again without waiting, for instance while it has
  // background work left.
  bool Done = true;
  try {
    if (OnIdle.Assigned()) OnIdle(this, Done);
  } catch (const Exception&) {
    HandleException(this);
  }
  // Sleeps until a new message arrives. This is why a worker's Synchronize has to post one.
  if (Done) WaitMessage();
}

void TApplication::SetHint(const AnsiString& Value) {
  if (FHint == Value) return;
  // Stored first, so OnHint reads the new text and setting the same text again from the handler
  // does nothing.
  FHint = Value;
  if (OnHint.Assigned()) {
    OnHint(this);
    return;
  }
  // Without a handler the hint goes out as an action: a status bar with an
  // automatic hint panel takes it.
  THintAction Action(nullptr);
  Action.Hint = Value;
  // The action has no OnExecute of its own, so it goes to the active form and then the main form.
  // The call is synchronous, which lets the action live on the stack.
  Action.Execute();
}

void TApplication::HandleException(TObject* Sender) {
  // Works only while an exception is being handled, that is, when called from a catch block;
  // otherwise there is nothing to report.
  std::exception_ptr P = std::current_exception();
  if (!P) return;
  // Ends a drag or other mouse capture first, so that it does not hold the mouse while an error
  // box is up.
  if (HWND Cap = GetCapture()) SendMessageA(Cap, WM_CANCELMODE, 0, 0);
  try {
    // Thrown again just to sort it by type: EAbort ends silently, other Exceptions go to
    // OnException or the error box, and any other type travels on to the caller.
    std::rethrow_exception(P);
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    if (OnException.Assigned()) OnException(Sender, E);
    else ShowException(E);
  }
}

void TApplication::ShowException(const Exception& E) {
  AnsiString Msg = E.Message();
  // The error display ends the message with a full stop.
  if (!Msg.empty() && static_cast<unsigned char>(Msg.back()) > '.') Msg += '.';
  // A message that names a file ("Cannot create file …") holds the name's
  // own bytes, UTF-8 here: such a message shows as its characters, where
  // the code page would show each byte as a letter of its own.
  const WideString Chars = FileNameToWideText(Msg);
  if (Chars != AnsiToWide(Msg)) ::MessageBox(FHandle, Chars, FTitle, MB_OK | MB_ICONSTOP);
  else ::MessageBox(FHandle, Msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  return ::MessageBox(BoxOwner(), Text, Caption, Flags);
}

int TApplication::MessageBox(const WideString& Text, const AnsiString& Caption, UINT Flags) {
  return ::MessageBox(BoxOwner(), Text, Caption, Flags);
}

HWND TApplication::BoxOwner() {
  // The box is owned by the window the user is working in, which is disabled while the box is
  // open; the application window stands in when this thread has no active window.
  HWND Owner = GetActiveWindow();
  return Owner ? Owner : FHandle;
}

bool TApplication::HelpContext(Integer Context) { return HelpCommand(/*HELP_CONTEXT=*/1, Context); }

bool TApplication::HelpCommand(Integer Command, Integer Data) {
  // The handler's result counts only if it also clears CallHelp. Returning true with CallHelp
  // still set yields false.
  bool CallHelp = true;
  bool Result = false;
  if (OnHelp.Assigned()) Result = OnHelp(Word(Command), Data, CallHelp);
  // There is no help viewer on this system: a call that reaches it finds
  // none and reports failure, as a machine without one does.
  return CallHelp ? false : Result;
}

void TApplication::BringToFront() {
  if (!FMainForm || !FMainForm->HandleAllocated()) return;
  // With a dialog open over the main form this gives the dialog, otherwise the form itself. A
  // window that is hidden or disabled is not brought forward.
  HWND Last = GetLastActivePopup(FMainForm->Handle());
  if (Last && IsWindowVisible(Last) && IsWindowEnabled(Last)) SetForegroundWindow(Last);
}

void TApplication::Minimize() {
  if (FMainForm) FMainForm->SetWindowState(wsMinimized);
}

void TApplication::Restore() {
  // A maximized form is left alone, as setting wsNormal would shrink it.
  if (FMainForm && FMainForm->GetWindowState() == wsMinimized) FMainForm->SetWindowState(wsNormal);
}

void TApplication::NormalizeTopMosts() {
  // Calls nest, and only the outermost pair acts: after two calls here, the first RestoreTopMosts
  // lowers the count to 1 and the second puts the forms back.
  if (FTopMostLevel++ > 0) return;
  FTopMostList.clear();
  if (!::Screen) return;
  for (Integer i = 0; i < ::Screen->FormCount(); ++i) {
    TCustomForm* F = ::Screen->Forms(i);
    // HandleAllocated is tested before Handle, so that looking at a form does not create its
    // window.
    if (F->GetFormStyle() == fsStayOnTop && F->HandleAllocated() &&
        (GetWindowLongA(F->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)) {
      FTopMostList.push_back(F->Handle());
      SetWindowPos(F->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void TApplication::RestoreTopMosts() {
  // A call without a matching NormalizeTopMosts is ignored, which keeps the count from going below
  // zero.
  if (FTopMostLevel == 0 || --FTopMostLevel > 0) return;
  // Each window made topmost lands in front of the others, so going backwards leaves the first one
  // listed in front. Windows destroyed in the meantime are skipped.
  for (auto It = FTopMostList.rbegin(); It != FTopMostList.rend(); ++It)
    if (IsWindow(*It)) SetWindowPos(*It, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  FTopMostList.clear();
}

// ---------------------------------------------------------------------------
// Hints

bool TApplication::IsHintMsg(const MSG& Msg) {
  switch (Msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
      TPoint P;
      // The cursor is read in screen coordinates because the two messages carry theirs
      // differently: client coordinates in one, screen coordinates in the other.
      GetCursorPos(&P);
      HintMouseMessage(P);
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_CANCELMODE:
      // The hint control is set during the pause too, so a key or click also cancels a hint that
      // has not appeared yet.
      if (FHintControl || FHintActive) CancelHint();
      break;
    default: break;
  }
  return false;  // the message goes on to its window
}

void TApplication::SetHintControl(TControl* Control) {
  if (FHintControl == Control) return;
  // Mirrors SetMouseControl: the shared notification stays while the control is still under the
  // mouse.
  if (FHintControl && FHintControl != FMouseControl) FHintControl->RemoveFreeNotification(this);
  FHintControl = Control;
  if (FHintControl) FHintControl->FreeNotification(this);
}

void TApplication::StartHintTimer(Integer Pause, bool Show) {
  // One timer serves both showing and hiding, so starting either replaces the other;
  // FHintTimerShows tells WM_TIMER which one ran out.
  KillTimer(Handle(), HintTimerId);
  FHintTimerShows = Show;
  SetTimer(Handle(), HintTimerId, UINT(std::max<Integer>(Pause, 0)), nullptr);
}

void TApplication::HintMouseMessage(TPoint ScreenPos) {
  TControl* Control = GetHintControl(FindDragTarget(ScreenPos, true));
  // No hint starts while a window has the mouse captured, as during a drag.
  if (!FShowHint || !Control || !Control->GetShowHint() || GetCapture()) {
    CancelHint();
    return;
  }
  // Moves inside the rectangle do not restart the timer; otherwise the hint would come only after
  // the mouse had stood still for the whole pause.
  if (Control == FHintControl && FHintCursorRect.Contains(ScreenPos)) return;
  // Moving on from a shown hint, the next one comes after the short pause.
  Integer Pause = FHintActive ? HintShortPause : HintPause;
  // The control can change the pause through the pointer; the first parameter tells it whether a
  // hint was already active.
  Control->Perform(CM_HINTSHOWPAUSE, FHintActive ? 1 : 0, reinterpret_cast<LPARAM>(&Pause));
  // Takes the old hint off the screen but leaves FHintActive set, so moving quickly over several
  // controls keeps the short pause.
  if (FHintWindow) FHintWindow->ReleaseHandle();
  SetHintControl(Control);
  const TPoint Origin = Control->ClientToScreen({0, 0});
  // The whole control for now; ActivateHint replaces it with the area the control asks for.
  FHintCursorRect = {Origin.X, Origin.Y, Origin.X + Control->GetWidth(), Origin.Y + Control->GetHeight()};
  StartHintTimer(Pause, /*Show=*/true);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  if (!FHintControl) return;
  THintInfo Info;
  Info.HintControl = FHintControl;
  Info.HintWindowClass = HintWindowClass;
  // Placed one cursor height below the pointer: with the pointer at y = 100 and a cursor height of
  // 32 the hint starts at 132.
  Info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR)};
  Info.HintMaxWidth = ::Screen ? ::Screen->Width() : GetSystemMetrics(SM_CXSCREEN);
  Info.HintColor = HintColor;
  // In client coordinates. A control may narrow it in CM_HINTSHOW, for one cell of a grid say, and
  // moving out of that part then starts a new hint.
  Info.CursorRect = FHintControl->GetClientRect();
  Info.CursorPos = FHintControl->ScreenToClient(CursorPos);
  Info.HideTimeout = HintHidePause;
  Info.HintStr = GetShortHint(HintOf(FHintControl));
  // The control may change any field of Info, so the values are used only after this call. A
  // nonzero answer refuses the hint.
  const bool CanShow = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)) == 0;
  if (!CanShow || Info.HintStr.empty()) {
    // FHintControl is kept, so the control is not asked again until the mouse leaves its
    // rectangle.
    HideHint();
    return;
  }
  const TPoint Origin = FHintControl->ClientToScreen({Info.CursorRect.Left, Info.CursorRect.Top});
  FHintCursorRect = {Origin.X, Origin.Y, Origin.X + Info.CursorRect.Width(), Origin.Y + Info.CursorRect.Height()};
  // The hint window is reused between hints and rebuilt only when another class is asked for.
  if (!FHintWindow || FHintWindow->ClassType() != Info.HintWindowClass) {
    FHintWindow.reset();
    TComponent* W = CreateComponent(Info.HintWindowClass ? Info.HintWindowClass : HintWindowClass, nullptr);
    FHintWindow.reset(dynamic_cast<THintWindow*>(W));
    if (!FHintWindow) {
      // The class made something that is not a THintWindow; it is freed and no hint shows.
      delete W;
      return;
    }
  }
  FHintWindow->SetColor(Info.HintColor);
  TRect R = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
  // Only the size of the calculated rectangle is used. A size of 80 by 18 at position (50, 132)
  // gives (50, 132, 130, 150).
  R = {Info.HintPos.X, Info.HintPos.Y, Info.HintPos.X + R.Width(), Info.HintPos.Y + R.Height()};
  FHintWindow->ActivateHintData(R, Info.HintStr, Info.HintData);
  FHintActive = true;
  // With a timeout of zero or less no hiding timer starts, and the hint stays until the mouse
  // moves on or something cancels it.
  if (Info.HideTimeout > 0) StartHintTimer(Info.HideTimeout, /*Show=*/false);
}

void TApplication::HideHint() {
  // Uses FHandle rather than Handle(), so that hiding does not create the application window.
  if (FHandle) KillTimer(FHandle, HintTimerId);
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

void TApplication::CancelHint() {
  HideHint();
  // Forgetting the control lets the next mouse move over it start a new hint. After a plain
  // HideHint, as when the timeout ends, the hint stays away while the mouse remains in the same
  // rectangle.
  SetHintControl(nullptr);
}

THintWindow* TApplication::HintWindow() const {
  return FHintWindow && FHintWindow->IsHintShowing() ? FHintWindow.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Hooks and icon

void TApplication::HookMainWindow(const TWindowHook& Hook) {
  // Creates the window if need be, so that the hook has messages to receive.
  Handle();
  for (const auto& H : FWindowHooks)
    if (H == Hook) return;
  FWindowHooks.push_back(Hook);
}

void TApplication::UnhookMainWindow(const TWindowHook& Hook) {
  for (auto It = FWindowHooks.begin(); It != FWindowHooks.end(); ++It)
    if (*It == Hook) {
      FWindowHooks.erase(It);
      // The erase invalidates the iterator, so the loop must end here; HookMainWindow refuses
      // duplicates, so no second match remains.
      return;
    }
}

// The caller's pointer is not kept: FIcon remains the same object, with its OnChange still tied to
// IconChanged.
void TApplication::SetIcon(TIcon* Value) { FIcon->Assign(Value); }

void TApplication::IconChanged(TObject*) {
  if (!FHandle) return;
  // An empty icon sends a null handle, which takes the window's icon away.
  HICON H = FIcon->Empty() ? nullptr : FIcon->GetHandle();
  SendMessageA(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(H));
}
