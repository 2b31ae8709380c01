/*
 * Puts icons in the taskbar's notification area and turns the shell's messages about them into
 * component events. The icons share one hidden window, which finds the icon by its id and passes
 * the event to HandleTrayMessage. What the shell shows is sent from FIconData by Notify; while the
 * component is loading, setters just store their values and Loaded applies them. Timers step
 * through the image list, tell a click from a double click and notice the mouse leaving. Hooks on
 * the application and the owner window catch minimizing and a newly made taskbar.
 */
#include "app/desktop/CoolTrayIcon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/ImageListHandles.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

// ---- the shared window ------------------------------------------------------

class TTrayIconHandler : public TObject {
public:
  TTrayIconHandler() { FHandle = AllocateHWnd(TWndMethod(this, &TTrayIconHandler::WndProc)); }
  ~TTrayIconHandler() override { DeallocateHWnd(FHandle); }
  HWND Handle() const { return FHandle; }
  // Not owned. AddIcon and ReleaseIcon keep the list, and the handler is deleted with its last
  // entry.
  std::vector<TCoolTrayIcon*> Icons;

private:
  void WndProc(TMessage& Message) {
    switch (Message.Msg) {
      case WM_TRAYNOTIFY: {
        // The id names the icon; one that is gone since hears nothing.
        auto It = std::find_if(Icons.begin(), Icons.end(),
                               [&](TCoolTrayIcon* I) { return I->IconId() == UINT(Message.WParam); });
        if (It != Icons.end()) {
          try {
            (*It)->HandleTrayMessage(UINT(LOWORD(Message.LParam)));
          } catch (const Exception&) {
            if (!Application) throw;
            Application->HandleException(*It);
          }
        }
        return;
      }
      // Answered here and kept from DefWindowProc, which would destroy the shared window on
      // WM_CLOSE and so cut off every icon. For WM_QUERYENDSESSION the 1 agrees to the end of the
      // session.
      case WM_DESTROY:
      case WM_CLOSE:
      case WM_QUERYENDSESSION:
      case WM_QUIT:
      case WM_ENDSESSION:
      case WM_NCDESTROY: Message.Result = 1; return;
      default: Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
    }
  }
  HWND FHandle = nullptr;
};

namespace {
// Returns the pointer by reference so that AddIcon and ReleaseIcon can replace it; null while
// there are no icons.
TTrayIconHandler*& Handler() {
  static TTrayIconHandler* H = nullptr;
  return H;
}

// The first icon gets 1. After 4294967295 the count wraps to 0, which the constructor steps over
// to 1.
UINT& LastIconId() {
  static UINT Id = 0;
  return Id;
}

// The shell broadcasts this message when it has made a new taskbar. Its number is assigned by the
// system at run time, so it cannot be a case label and is compared in HookAppProc's default
// branch.
UINT TaskbarCreatedMessage() {
  static UINT Msg = RegisterWindowMessageA("TaskbarCreated");
  return Msg;
}

TTrayIconHandler* AddIcon(TCoolTrayIcon* Icon) {
  auto*& H = Handler();
  if (H && !IsWindow(H->Handle()) && H->Icons.empty()) {
    delete H;
    H = nullptr;
  }
  if (!H) H = new TTrayIconHandler;
  H->Icons.push_back(Icon);
  return H;
}

void ReleaseIcon(TCoolTrayIcon* Icon) {
  auto*& H = Handler();
  if (!H) return;
  H->Icons.erase(std::remove(H->Icons.begin(), H->Icons.end(), Icon), H->Icons.end());
  // The last icon takes the shared window with it. An icon must therefore be removed from the
  // shell before this call, as the destructor does.
  if (H->Icons.empty()) {
    delete H;
    H = nullptr;
  }
}

TShiftState KeyShift() {
  TShiftState S;
  // A negative result has the top bit set, which means that the key is down now.
  if (GetAsyncKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetAsyncKeyState(VK_MENU) < 0) S.Include(ssAlt);
  if (GetAsyncKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  return S;
}

TPoint CursorPos() {
  TPoint P;
  GetCursorPos(&P);
  return P;
}
}  // namespace

HWND TCoolTrayIcon::HandlerWindow() { return Handler() ? Handler()->Handle() : nullptr; }

// ---- the component ----------------------------------------------------------

TCoolTrayIcon::TCoolTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
  // Comes first because the record below needs the shared window's handle.
  TTrayIconHandler* H = AddIcon(this);
  // Icon ids are numbers of their own (the record's id has 32 bits); never
  // 0, and unique among the icons alive.
  FIconData.uID = ++LastIconId() ? LastIconId() : ++LastIconId();
  FIconData.cbSize = sizeof(NOTIFYICONDATAA);
  FIconData.hWnd = H->Handle();
  FIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  FIconData.uCallbackMessage = WM_TRAYNOTIFY;
  FIcon = std::make_unique<TIcon>();
  FIcon->OnChange = TNotifyEvent(this, &TCoolTrayIcon::IconChanged);
  // The two 1000 ms intervals are starting values: SetCycleIcons and the left-button branch set
  // the real ones before they enable the timers. The exit timer keeps its 20 ms.
  FCycleTimer = std::make_unique<TSimpleTimer>(1000, TNotifyEvent(this, &TCoolTrayIcon::CycleTimerProc));
  FClickTimer = std::make_unique<TSimpleTimer>(1000, TNotifyEvent(this, &TCoolTrayIcon::ClickTimerProc));
  FExitTimer = std::make_unique<TSimpleTimer>(20, TNotifyEvent(this, &TCoolTrayIcon::ExitTimerProc));
  TaskbarCreatedMessage();
  if (Application) {
    Application->HookMainWindow(TWindowHook(this, &TCoolTrayIcon::HookAppProc));
    FAppHooked = true;
  }
  // The owner's messages come through its WindowProc, which stays ours
  // when the owner's window is made again.
  if (TWinControl* Owner = OwnerControl()) {
    // Kept so that OwnerWndProc can pass messages on. The destructor puts it back if the owner
    // still has this hook installed, and otherwise leaves the later procedure alone.
    FOldOwnerProc = Owner->WindowProc;
    Owner->WindowProc = TWndMethod(this, &TCoolTrayIcon::OwnerWndProc);
    FOwnerHooked = true;
  }
}

TCoolTrayIcon::~TCoolTrayIcon() {
  SetIconVisible(false);
  // The timers go before FIcon, since the cycle timer's procedure uses it.
  FCycleTimer.reset();
  FClickTimer.reset();
  FExitTimer.reset();
  FIcon.reset();
  if (FAppHooked && Application) Application->UnhookMainWindow(TWindowHook(this, &TCoolTrayIcon::HookAppProc));
  // An owner that is being destroyed has no window procedure to give back.
  if (FOwnerHooked && Owner() && !Owner()->ComponentState().Contains(csDestroying))
    if (TWinControl* O = OwnerControl(); O && O->WindowProc == TWndMethod(this, &TCoolTrayIcon::OwnerWndProc))
      O->WindowProc = FOldOwnerProc;
  ReleaseIcon(this);
}

TWinControl* TCoolTrayIcon::OwnerControl() const { return dynamic_cast<TWinControl*>(Owner()); }

void TCoolTrayIcon::Loaded() {
  inherited::Loaded();
  if (OwnerControl()) {
    bool Show = true;
    // A handler that sets Show to false starts the program with its main form hidden.
    if (OnStartup.Assigned()) OnStartup(this, Show);
    if (!Show) {
      if (Application) Application->SetShowMainForm(false);
      HideMainForm();
    }
  }
  ModifyIcon();
  // The stored values take effect now, in this order.
  const bool Visible = FIconVisible;
  FIconVisible = !Visible;
  // The icon has to be added before SetTrayBehavior below, as the shell accepts a version for an
  // existing icon.
  SetIconVisible(Visible);
  SetCycleIcons(FCycleIcons);
  SetWantEnterExitEvents(FWantEnterExitEvents);
  SetTrayBehavior(FTrayBehavior);
}

void TCoolTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Drops the pointer before the list is gone; the setter also brings the icon index back to 0.
  if (AComponent == FIconList) SetIconList(nullptr);
  if (AComponent == FPopupMenu) SetPopupMenu(nullptr);
}

// ---- the shell --------------------------------------------------------------

void TCoolTrayIcon::PrepareIconData() {
  FIconData.hIcon = FIcon ? FIcon->GetHandle() : nullptr;
  // Clears the whole field. The copy below takes at most one byte less than its size, so a long
  // hint is cut and still ends in a zero.
  std::memset(FIconData.szTip, 0, sizeof FIconData.szTip);
  if (!FHint.empty() && FShowHint)
    std::memcpy(FIconData.szTip, FHint.data(), std::min(FHint.size(), sizeof FIconData.szTip - 1));
}

// Refreshes icon and hint before each message, so callers need not prepare the record. The result
// is false when the shell refuses, for example a change to an icon that was not added.
bool TCoolTrayIcon::Notify(DWORD Message) {
  PrepareIconData();
  return Shell_NotifyIconA(Message, &FIconData) != FALSE;
}

bool TCoolTrayIcon::ShowIcon() {
  // Set whether or not the shell accepts the icon: it records what is wanted, and HookAppProc adds
  // the icon again by it when a new taskbar appears.
  FIconVisible = true;
  return Notify(NIM_ADD);
}

bool TCoolTrayIcon::HideIcon() {
  FIconVisible = false;
  return Notify(NIM_DELETE);
}

bool TCoolTrayIcon::ModifyIcon() { return Notify(NIM_MODIFY); }

void TCoolTrayIcon::IconChanged(TObject*) { ModifyIcon(); }

// ---- properties -------------------------------------------------------------

void TCoolTrayIcon::SetIconVisible(bool Value) {
  if (Loading()) {
    FIconVisible = Value;
    return;
  }
  if (Value) ShowIcon();
  else HideIcon();
}

void TCoolTrayIcon::SetIcon(TIcon* Value) {
  // Silenced during the assignment so that the change reaches the shell once, through the
  // ModifyIcon below, and not at all while loading.
  FIcon->OnChange = nullptr;
  FIcon->Assign(Value);
  FIcon->OnChange = TNotifyEvent(this, &TCoolTrayIcon::IconChanged);
  if (!Loading()) ModifyIcon();
}

void TCoolTrayIcon::SetHint(const AnsiString& Value) {
  FHint = Value;
  if (!Loading()) ModifyIcon();
}

void TCoolTrayIcon::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Loading()) ModifyIcon();
}

void TCoolTrayIcon::SetIconList(TCustomImageList* Value) {
  if (FIconList) FIconList->RemoveFreeNotification(this);
  FIconList = Value;
  if (FIconList) FIconList->FreeNotification(this);
  SetIconIndex(0);
}

void TCoolTrayIcon::SetIconIndex(Integer Value) {
  if (FIconList && FIconList->Count() > 0) {
    // With 4 pictures, 9 becomes 3 and -1 becomes 0. Without pictures the index is 0 and the
    // current icon stays.
    FIconIndex = std::clamp(Value, 0, FIconList->Count() - 1);
    // When no icon can be made from the list, the previous one is kept although the index has
    // moved.
    if (HICON H = ImageList_GetIcon(FIconList->GetHandle(), FIconIndex, ILD_NORMAL)) {
      FIcon->OnChange = nullptr;
      FIcon->SetHandle(H);
      FIcon->OnChange = TNotifyEvent(this, &TCoolTrayIcon::IconChanged);
    }
  } else {
    FIconIndex = 0;
  }
  if (!Loading()) ModifyIcon();
}

void TCoolTrayIcon::SetCycleIcons(bool Value) {
  FCycleIcons = Value;
  if (Loading()) return;
  if (Value) {
    SetIconIndex(0);
    FCycleTimer->SetInterval(FCycleInterval);
    FCycleTimer->SetEnabled(true);
  } else {
    FCycleTimer->SetEnabled(false);
  }
}

void TCoolTrayIcon::SetCycleInterval(Cardinal Value) {
  FCycleInterval = Value;
  // Restarts a running cycle: SetCycleIcons goes back to the first picture and sets the new
  // interval.
  if (!Loading()) SetCycleIcons(FCycleIcons);
}

void TCoolTrayIcon::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TCoolTrayIcon::SetWantEnterExitEvents(bool Value) {
  FWantEnterExitEvents = Value;
  if (!Loading()) FExitTimer->SetEnabled(Value);
}

void TCoolTrayIcon::SetTrayBehavior(TTrayBehavior Value) {
  FTrayBehavior = Value;
  if (Loading()) return;
  // The same field of the record serves as balloon timeout or version; NIM_SETVERSION reads it as
  // the version. The choice decides which messages HandleTrayMessage gets for a right click.
  FIconData.uTimeoutOrVersion = Value == tbShellVersion3 ? NOTIFYICON_VERSION : 0;
  Notify(NIM_SETVERSION);
}

// ---- the main form ----------------------------------------------------------

void TCoolTrayIcon::ShowMainForm() {
  if (!OwnerControl() || !Application || !Application->MainForm()) return;
  TCustomForm* Main = Application->MainForm();
  Application->Restore();
  // Done before the form is made visible, so that it does not come up minimized.
  if (Main->GetWindowState() == wsMinimized) Main->SetWindowState(wsNormal);
  Main->SetVisible(true);
  SetForegroundWindow(Application->Handle());
  // The application window is a hidden one here: the main window itself
  // comes to the front.
  if (Main->HandleAllocated()) SetForegroundWindow(Main->Handle());
}

void TCoolTrayIcon::HideMainForm() {
  if (!OwnerControl() || !Application || !Application->MainForm()) return;
  Application->MainForm()->SetVisible(false);
  if (IsWindowVisible(Application->Handle())) ShowWindow(Application->Handle(), SW_HIDE);
}

void TCoolTrayIcon::DoMinimizeToTray() {
  HideMainForm();
  // Sends an add even if the icon is already there; the shell refuses the second one and the
  // result is not used.
  SetIconVisible(true);
}

// ---- events -----------------------------------------------------------------

void TCoolTrayIcon::Click() {
  if (OnClick.Assigned()) OnClick(this);
}
void TCoolTrayIcon::DblClick() {
  if (OnDblClick.Assigned()) OnDblClick(this);
}
void TCoolTrayIcon::DoCycle() {
  if (!OnCycle.Assigned()) return;
  // The index that follows the current one, or 0 after the last: with 3 pictures, 1 gives 2 and 2
  // gives 0.
  Integer Next = 0;
  if (FIconList && FIconIndex < FIconList->Count() - 1) Next = FIconIndex + 1;
  OnCycle(this, Next);
}
void TCoolTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown.Assigned()) OnMouseDown(this, Button, Shift, X, Y);
}
void TCoolTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp.Assigned()) OnMouseUp(this, Button, Shift, X, Y);
}
void TCoolTrayIcon::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove.Assigned()) OnMouseMove(this, Shift, X, Y);
}
void TCoolTrayIcon::MouseEnter() {
  if (OnMouseEnter.Assigned()) OnMouseEnter(this);
}
void TCoolTrayIcon::MouseExit() {
  if (OnMouseExit.Assigned()) OnMouseExit(this);
}

void TCoolTrayIcon::HandleTrayMessage(UINT Event) {
  auto Fire = [&](const TNotifyEvent& E) {
    if (E.Assigned()) E(this);
  };
  switch (Event) {
    case NIN_BALLOONSHOW: Fire(OnBalloonHintShow); return;
    case NIN_BALLOONHIDE: Fire(OnBalloonHintHide); return;
    case NIN_BALLOONTIMEOUT: Fire(OnBalloonHintTimeout); return;
    case NIN_BALLOONUSERCLICK: Fire(OnBalloonHintClick); return;
    default: break;
  }
  // Balloon events above are reported even for a disabled icon; mouse events are not.
  if (!Enabled) return;
  const TPoint P = CursorPos();
  TShiftState Shift = KeyShift();
  switch (Event) {
    case WM_MOUSEMOVE:
      if (FWantEnterExitEvents && FMouseOutside) {
        MouseEnter();
        FMouseOutside = false;
      }
      MouseMove(Shift, P.X, P.Y);
      // ExitTimerProc compares the cursor with this point to find out whether the mouse has left.
      FLastMoveOverIcon = P;
      break;
    case WM_LBUTTONDOWN:
      // Waiting for a second click makes sense only if someone handles it. Without an OnDblClick
      // handler the timer stays off and the button's release fires Click at once.
      if (OnDblClick.Assigned()) {
        FClickTimer->SetInterval(GetDoubleClickTime());
        FClickTimer->SetEnabled(true);
      }
      Shift.Include(ssLeft);
      MouseDown(mbLeft, Shift, P.X, P.Y);
      // Set before the menu opens, because PopupAtCursor processes messages and the release may
      // arrive inside it.
      FLeftButtonDown = true;
      if (LeftPopup) PopupAtCursor();
      break;
    case WM_LBUTTONUP:
      if (FLeftButtonDown) {
        FClickPending = true;
        // While the timer runs, the click is left pending for ClickTimerProc. With a double-click
        // time of 500 ms, a release after 100 ms fires Click at 500, and one after 700 ms fires it
        // right away.
        if (!FClickTimer->GetEnabled()) {
          FClickPending = false;
          FLeftButtonDown = false;
          Click();
        }
      }
      FLeftButtonDown = false;
      Shift.Include(ssLeft);
      MouseUp(mbLeft, Shift, P.X, P.Y);
      break;
    case WM_LBUTTONDBLCLK:
      // Withdraws the pending first click, and the flag below keeps ClickTimerProc from firing it.
      // The second release finds FLeftButtonDown false, so it adds no click either.
      FClickPending = false;
      FDblClickSeen = true;
      DblClick();
      // A double click also runs the menu's default item, but not when the left button already
      // opens the menu. The search ends at the first default item of the top level.
      if (FPopupMenu && FPopupMenu->AutoPopup && !LeftPopup) {
        TMenuItem* Items = FPopupMenu->Items();
        for (Integer I = 0; I < Items->Count(); ++I)
          if (Items->Items(I)->GetDefault()) {
            Items->Items(I)->Click();
            break;
          }
      }
      break;
    case WM_RBUTTONDOWN:
      Shift.Include(ssRight);
      MouseDown(mbRight, Shift, P.X, P.Y);
      PopupAtCursor();
      break;
    case WM_RBUTTONUP:
      // The classic shell reports the release itself, version 3 sends the messages of the next
      // case. As the two tests exclude each other, one right click does not fire OnMouseUp twice.
      if (FTrayBehavior == tbClassic) {
        Shift.Include(ssRight);
        MouseUp(mbRight, Shift, P.X, P.Y);
      }
      break;
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      if (FTrayBehavior == tbShellVersion3) {
        Shift.Include(ssRight);
        MouseUp(mbRight, Shift, P.X, P.Y);
      }
      break;
    case WM_MBUTTONDOWN:
      Shift.Include(ssMiddle);
      MouseDown(mbMiddle, Shift, P.X, P.Y);
      break;
    case WM_MBUTTONUP:
      Shift.Include(ssMiddle);
      MouseUp(mbMiddle, Shift, P.X, P.Y);
      break;
    default: break;
  }
}

void TCoolTrayIcon::PopupAtCursor() {
  TPoint P;
  if (!FPopupMenu || !FPopupMenu->AutoPopup || !GetCursorPos(&P)) return;
  if (Application) {
    // A tray menu closes on a click elsewhere only if its program is in the foreground.
    SetForegroundWindow(Application->Handle());
    Application->ProcessMessages();
  }
  // The menu may free this icon (an item that closes the form): hold on
  // to what is needed after it.
  TWinControl* Owner = OwnerControl();
  FPopupMenu->PopupComponent = this;
  FPopupMenu->Popup(P.X, P.Y);
  // The customary companion of a tray menu: an empty message that makes the foreground change
  // complete, so the menu behaves when it is opened again.
  if (Owner && Owner->HandleAllocated()) PostMessageA(Owner->Handle(), WM_NULL, 0, 0);
}

void TCoolTrayIcon::CycleTimerProc(TObject*) {
  if (FIconList && FIconList->Count() > 0) {
    // The index is limited once more because the list may have become shorter since it was set.
    if (HICON H = ImageList_GetIcon(FIconList->GetHandle(), std::min(FIconIndex, FIconList->Count() - 1), ILD_NORMAL)) {
      FIcon->OnChange = nullptr;
      FIcon->SetHandle(H);
      FIcon->OnChange = TNotifyEvent(this, &TCoolTrayIcon::IconChanged);
      ModifyIcon();
    }
  }
  DoCycle();
  // Worked out after OnCycle, so an index changed by the handler is respected. SetIconIndex then
  // also shows that picture.
  const Integer Next = FIconList && FIconIndex < FIconList->Count() - 1 ? FIconIndex + 1 : 0;
  SetIconIndex(Next);
}

void TCoolTrayIcon::ClickTimerProc(TObject*) {
  // Makes the timer fire once per press. Click follows if the button was released in time and no
  // double click came.
  FClickTimer->SetEnabled(false);
  if (!FDblClickSeen && FClickPending) {
    FClickPending = false;
    Click();
  }
  FDblClickSeen = false;
}

void TCoolTrayIcon::ExitTimerProc(TObject*) {
  if (FMouseOutside) return;
  const TPoint P = CursorPos();
  // The shell sends no message when the mouse leaves an icon. A cursor that is not where the icon
  // last reported it has moved elsewhere; one resting on the icon still matches and stays inside.
  if (P.X != FLastMoveOverIcon.X || P.Y != FLastMoveOverIcon.Y) {
    FMouseOutside = true;
    MouseExit();
  }
}

// ---- hooks ------------------------------------------------------------------

bool TCoolTrayIcon::HookAppProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      if (Message.WParam == SIZE_MINIMIZED && MinimizeToTray && TrayIconsShow()) DoMinimizeToTray();
      break;
    case WM_WINDOWPOSCHANGED:
      // This class library has no MDI forms: nothing waits for a main form
      // of that style.
      if (FStartupCheckPending && Application && Application->MainForm()) FStartupCheckPending = false;
      break;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of this parameter itself: 0xF122 masked gives 0xF120,
      // which is SC_RESTORE.
      if ((Message.WParam & 0xFFF0) == SC_RESTORE && Application && Application->MainForm())
        Application->MainForm()->SetVisible(true);
      break;
    default:
      // A new taskbar has lost its icons, so a visible one is added again. The test against 0
      // covers a failed registration, which would otherwise match WM_NULL.
      if (Message.Msg == TaskbarCreatedMessage() && TaskbarCreatedMessage() != 0 && FIconVisible) ShowIcon();
      break;
  }
  // False lets the application go on handling the message; this hook only listens.
  return false;
}

void TCoolTrayIcon::OwnerWndProc(TMessage& Message) {
  const bool Terminating = Application && Application->Terminated();
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam == 1 && Message.LParam == 0) {
    if (Application) SetForegroundWindow(Application->Handle());
    if (TWinControl* O = OwnerControl(); O && O->HandleAllocated()) SetForegroundWindow(O->Handle());
  } else if ((Message.Msg == WM_SHOWWINDOW && Message.WParam == 0 && Message.LParam == SW_PARENTCLOSING && !Terminating) ||
             (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE)) {
    // Without a tray to show the icon the window minimizes as any window
    // does: hidden, nothing would bring it back.
    if (MinimizeToTray && OnMinimizeToTray.Assigned() && TrayIconsShow()) {
      // With a handler assigned, the message ends here and the window is hidden without being
      // minimized first.
      OnMinimizeToTray(this);
      DoMinimizeToTray();
      Message.Result = 1;
      return;
    }
  }
  // Without such a handler the window minimizes normally. The WM_SIZE that follows comes through
  // here too, and the test below then hides it, provided that the owner is the main form.
  FOldOwnerProc(Message);
  // This class library minimizes the main form itself, not an application
  // window: its minimizing is what the application window's would be.
  if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED && MinimizeToTray && !Terminating && Application &&
      Application->MainForm() == Owner() && TrayIconsShow())
    DoMinimizeToTray();
}
