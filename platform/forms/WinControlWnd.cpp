// The window side of TWinControl: creating, showing and destroying its
// window, the window procedure that brings messages to the control, focus,
// keys, painting, and the lookups from a window to its control.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/ControlDrag.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "platform/rtl/Utf16.h"

namespace {
// The window property naming a window's control.
constexpr const char* ControlProp = "SxControl";

// Set while CreateWindowEx runs: the control the new window belongs to, so
// that the messages sent during creation already reach it.
TWinControl* CreationControl = nullptr;

// The graphic control that has the mouse (its parent's window holds the
// capture); null when a window or nobody has it.
TControl* CaptureControl = nullptr;

LRESULT ControlWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

// Every program that makes a control window links this unit, so the hook is
// in place before the first window exists.
const bool FormsResetAdded = (AddWindowSystemResetHook(&ResetFormsState), true);

// Registers a class once per name; a later call with another style changes nothing. The window
// procedure is the library's own even for a control built on a system class, whose procedure
// CreateWnd keeps in FDefWndProc instead.
void RegisterControlClass(const AnsiString& Name, UINT Style) {
  WNDCLASSA Existing;
  if (GetClassInfoA(nullptr, Name.c_str(), &Existing)) return;
  WNDCLASSA C;
  C.style = Style;
  C.lpfnWndProc = &ControlWndProc;
  C.lpszClassName = Name.c_str();
  RegisterClassA(&C);
}

// What the library's controls are told of utility windows.
struct TUtilityWindow {
  TWndMethod Method;
};
}  // namespace

// The bridge the window procedure needs into the control's protected parts.
class TWinControlAccess {
public:
  // Ties both directions: FHandle leads from the control to its window, the property from the
  // window back to the control.
  static void Bind(TWinControl* C, HWND Wnd) {
    C->FHandle = Wnd;
    SetPropA(Wnd, ControlProp, C);
  }
  static void Dispatch(TWinControl* C, HWND, UINT Msg, WPARAM W, LPARAM L, LRESULT& Result) {
    TMessage M;
    M.Msg = Msg;
    M.WParam = W;
    M.LParam = L;
    C->MainWndProc(M);
    Result = M.Result;
  }
};

namespace {
LRESULT ControlWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* C = static_cast<TWinControl*>(GetPropA(Wnd, ControlProp));
  // The first message of a window being created finds no property yet, so the waiting control
  // claims the window here. The variable is cleared at once, or a second window created while this
  // message is handled would be bound to the same control.
  if (!C && CreationControl) {
    C = CreationControl;
    CreationControl = nullptr;
    TWinControlAccess::Bind(C, Wnd);
  }
  // Also the way for messages that come after WMNCDestroy has removed the property.
  if (!C) return DefWindowProcA(Wnd, Msg, W, L);
  LRESULT R = 0;
  TWinControlAccess::Dispatch(C, Wnd, Msg, W, L, R);
  return R;
}

LRESULT UtilityWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* U = static_cast<TUtilityWindow*>(GetPropA(Wnd, "SxUtility"));
  if (!U) return DefWindowProcA(Wnd, Msg, W, L);
  // The last message a window gets, so the record is freed here; Method is not told of it.
  if (Msg == WM_NCDESTROY) {
    RemovePropA(Wnd, "SxUtility");
    delete U;
    return DefWindowProcA(Wnd, Msg, W, L);
  }
  TMessage M;
  M.Msg = Msg;
  M.WParam = W;
  M.LParam = L;
  try {
    U->Method(M);
  } catch (const Exception&) {
    // With an application object the exception ends here and the message loop goes on; without one
    // it passes to the caller.
    if (Application) Application->HandleException(nullptr);
    else throw;
  }
  return M.Result;
}
}  // namespace

// Null for a dead handle and for a window that carries no control.
TWinControl* FindControl(HWND Handle) {
  if (!Handle || !IsWindow(Handle)) return nullptr;
  return static_cast<TWinControl*>(GetPropA(Handle, ControlProp));
}

TWinControl* FindVCLWindow(TPoint Pos) {
  // Climbs the parents, so a point over a child window that has no control of its own still finds
  // the control around it.
  for (HWND W = WindowFromPoint(Pos); W; W = GetParent(W))
    if (TWinControl* C = FindControl(W)) return C;
  return nullptr;
}

// A graphic child under the point is preferred to the window control that holds it.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* W = FindVCLWindow(Pos);
  if (!W) return nullptr;
  if (TControl* C = W->ControlAtPos(W->ScreenToClient(Pos), AllowDisabled)) return C;
  return W;
}

// Makes an unseen window of no size whose messages go to Method. The caller keeps the handle and
// ends it with DeallocateHWnd.
HWND AllocateHWnd(const TWndMethod& Method) {
  static const char* const ClassName = "TPUtilWindow";
  WNDCLASSA Existing;
  if (!GetClassInfoA(nullptr, ClassName, &Existing)) {
    WNDCLASSA C;
    C.lpfnWndProc = &UtilityWndProc;
    C.lpszClassName = ClassName;
    RegisterClassA(&C);
  }
  HWND Wnd = CreateWindowExA(WS_EX_TOOLWINDOW, ClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                             nullptr);
  if (!Wnd) throw EOutOfResources("Error creating window");
  // Attached only after creation, so the creation messages get the default handling and do not
  // reach Method. The window procedure deletes this record.
  SetPropA(Wnd, "SxUtility", new TUtilityWindow{Method});
  return Wnd;
}

void DeallocateHWnd(HWND Wnd) {
  if (Wnd && IsWindow(Wnd)) DestroyWindow(Wnd);
}

// ---------------------------------------------------------------------------
// Capture

bool TControl::GetMouseCapture() const {
  TWinControl* Holder = FindControl(GetCapture());
  if (!Holder) return false;
  // A window can hold the capture for one of its graphic children; then that child reports true
  // and the window control itself false.
  if (CaptureControl && CaptureControl->FParent == Holder) return CaptureControl == this;
  return Holder == this;
}

void TControl::SetMouseCapture(bool Value) {
  if (GetMouseCapture() == Value) return;
  if (!Value) {
    // Forgotten before the release, so code run by ReleaseCapture no longer finds this control as
    // the holder.
    CaptureControl = nullptr;
    ReleaseCapture();
    return;
  }
  ReleaseCapture();
  CaptureControl = nullptr;
  if (auto* W = dynamic_cast<TWinControl*>(this)) {
    SetCapture(W->Handle());
    return;
  }
  if (!FParent) return;
  // Fetched before the control is recorded, since this may create the window, which can throw.
  HWND H = FParent->Handle();
  CaptureControl = this;
  SetCapture(H);
}

// Clears the record only if it names this control, so no pointer to a control that is going away
// stays behind. The window's own capture is left as it is.
void ForgetCaptureControl(TControl* Control) {
  if (CaptureControl == Control) CaptureControl = nullptr;
}

// ---------------------------------------------------------------------------
// Creating and destroying the window

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Works from the top down: a child window needs its parent's handle to be created in.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A foreign parent window counts only for a control without a parent control.
  if (FParent || FParentWindow == Value) return;
  // An existing window just moves when it goes from one foreign parent to another. Otherwise it is
  // destroyed, and UpdateControlState makes a new one if the control is to show.
  if (FHandle && FParentWindow && Value) {
    ::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
  }
  FParentWindow = Value;
  UpdateControlState();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking the parent for its handle creates the parent's window if it has none yet.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WinClassName = ClassName();
}

// Bases the control on a system class: its description, window procedure included, is copied into
// Params while the control's own class name stays. CreateWnd then takes that procedure as the
// default one, so the system class still does its work for messages the control leaves alone.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASSA System;
  if (!GetClassInfoA(nullptr, ControlClassName, &System))
    throw EOutOfResources(AnsiString("Window class ") + ControlClassName + " not found");
  const AnsiString Keep = Params.WinClassName;
  Params.WindowClass = System;
  Params.WindowClass.lpszClassName = nullptr;
  Params.WinClassName = Keep;
}

void TWinControl::CreateWnd() {
  TCreateParams Params;
  CreateParams(Params);
  // Checked ahead, so that a child control without a parent gets an error naming it and not just a
  // failed creation.
  if (!Params.WndParent && (Params.Style & WS_CHILD))
    throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
  RegisterControlClass(Params.WinClassName, Params.WindowClass.style);
  // A subclassed system class hears its creation messages too.
  FDefWndProc = Params.WindowClass.lpfnWndProc ? Params.WindowClass.lpfnWndProc : &DefWindowProcA;
  CreateWindowHandle(Params);
  if (!FHandle) throw EOutOfResources("Error creating window");
  // The window may have come out with another place or size than asked for; the fields take over
  // what it really has.
  UpdateBounds();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Creation can nest, when a message handled during it makes another window. The outer value is
  // put back afterwards.
  TWinControl* Saved = CreationControl;
  CreationControl = this;
  HWND Wnd = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                             Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, nullptr,
                             Params.Param);
  CreationControl = Saved;
  // Creation may have bound the window already (messages during creation).
  if (Wnd && !FHandle) TWinControlAccess::Bind(this, Wnd);
  // The window was made with the ANSI form; the characters go after it.
  if (FHandle && !FWideText.empty() && WideToAnsi(FWideText) == Params.Caption)
    SetWindowTextW(FHandle, FWideText.c_str());
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (FParent) {
    // A new child window would otherwise ignore the order of the control list; this puts it at its
    // place among its siblings.
    SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyWnd() {
  // While a window exists the text lives in it, so both forms are read back before it goes.
  // CreateParams and CreateWindowHandle give them to the next window.
  FText = WindowTextOf(FHandle);
  FWideText = WindowWideTextOf(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  HWND H = FHandle;
  // Children's windows go with this one; their controls forget them first.
  for (TWinControl* W : FWinControls) W->DestroyHandle();
  // The control hears WM_DESTROY and WM_NCDESTROY (which lets go of it).
  if (H && IsWindow(H)) DestroyWindow(H);
  // Usually WMNCDestroy has cleared all this already; the lines here cover a window that did not
  // go or was gone before.
  if (H && IsWindow(H)) RemovePropA(H, ControlProp);
  FHandle = nullptr;
  FShowing = false;
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go through their own DestroyHandle first, so each saves its text while its window
  // still exists.
  for (TWinControl* W : FWinControls) W->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  // Makes the window again only if the control is to show; a hidden one gets it at the next call
  // of Handle.
  UpdateControlState();
}

// Gives the window to insert after. With the list A, B, C and a window being made for B, that is
// C's window if it has one, which puts B just below C; otherwise B goes to the top.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  auto It = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (It == FWinControls.end()) return HWND_TOP;
  // Later in the list is higher in z-order: the new window goes just below
  // the nearest higher sibling that has a window.
  for (auto Up = It + 1; Up != FWinControls.end(); ++Up)
    if ((*Up)->FHandle) return (*Up)->FHandle;
  return HWND_TOP;
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  TRect R;
  GetWindowRect(FHandle, &R);
  HWND Owner = ::GetParent(FHandle);
  // A child's position is kept relative to its parent's client area: a window at (110, 70) on the
  // screen in a parent whose client area starts at (100, 50) gets Left 10 and Top 20. A top-level
  // window keeps screen coordinates.
  if ((GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) && Owner) MapWindowPoints(nullptr, Owner, reinterpret_cast<TPoint*>(&R), 2);
  const bool Resized = R.Width() != FWidth || R.Height() != FHeight;
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  UpdateAnchorRules();
  // A mere move leaves the children's layout alone.
  if (Resized) Realign();
}

void TWinControl::UpdateShowing() {
  // Called only where the parents are shown already (UpdateControlState).
  const bool Show = FVisible && !FControlState.Contains(csReadingState) && !ComponentState().Contains(csLoading);
  if (Show) {
    if (!FHandle) CreateHandle();
    // Goes over a copy, since showing a child can run code that changes the list. Children come
    // before this window, so it appears with them already in place.
    for (TWinControl* W : std::vector<TWinControl*>(FWinControls)) W->UpdateShowing();
  }
  if (FHandle && FShowing != Show) {
    // Set before the message, because CMShowingChanged reads it to choose between show and hide;
    // if the handler throws, the old value comes back.
    FShowing = Show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      FShowing = !Show;
      throw;
    }
  }
}

void TWinControl::UpdateControlState() {
  // Only a tree whose top is a form (or lives in a foreign window) shows.
  const TWinControl* Top = this;
  while (Top->FParent) {
    Top = Top->FParent;
    // One ancestor that is not showing is enough to stop; this control is dealt with when that
    // ancestor shows.
    if (!Top->FShowing) return;
  }
  if (dynamic_cast<const TCustomForm*>(Top) || Top->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  const UINT Flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Changes visibility alone: place, size, order and activation stay as they are.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, Flags | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// ---------------------------------------------------------------------------
// Geometry and text through the window

TRect TWinControl::GetClientRect() const {
  if (!FHandle) return TControl::GetClientRect();
  TRect R;
  ::GetClientRect(FHandle, &R);
  return R;
}

TPoint TWinControl::ClientOrigin() const {
  if (!FHandle) {
    if (!FParent) return {FLeft, FTop};
    return TControl::ClientOrigin();
  }
  TPoint P{0, 0};
  ::ClientToScreen(FHandle, &P);
  return P;
}

AnsiString TWinControl::GetTextInternal() const { return FHandle ? WindowTextOf(FHandle) : FText; }

void TWinControl::SetTextInternal(const AnsiString& Value) {
  // Once there is a window it holds the text and FText is not updated; DestroyWnd brings the two
  // together again.
  if (FHandle) SetWindowTextA(FHandle, Value.c_str());
  else FText = Value;
}

WideString TWinControl::GetWideTextInternal() const {
  return FHandle ? WindowWideTextOf(FHandle) : TControl::GetWideTextInternal();
}

void TWinControl::SetWideTextInternal(const WideString& Value) {
  if (FHandle) SetWindowTextW(FHandle, Value.c_str());
  else TControl::SetWideTextInternal(Value);
}

void TWinControl::SetZOrder(bool TopMost) {
  inherited::SetZOrder(TopMost);
  if (FHandle) {
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area itself, so it asks for no background erase, which
  // avoids flicker.
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// ---------------------------------------------------------------------------
// Messages

void TWinControl::MainWndProc(TMessage& Message) {
  try {
    // An assigned WindowProc takes the place of WndProc and so sees each message first.
    if (WindowProc.Assigned()) WindowProc(Message);
    else WndProc(Message);
  } catch (const Exception&) {
    if (!Application) throw;
    Application->HandleException(this);
  }
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* Control = nullptr;
  // During a capture the pointer's position does not matter: the message goes to the recorded
  // graphic child, or to this window itself if it took the capture for its own use.
  if (FHandle && GetCapture() == FHandle) {
    if (CaptureControl && CaptureControl->FParent == this) Control = CaptureControl;
  } else {
    Control = ControlAtPos({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, false);
  }
  if (!Control) return false;
  // Moves the point into the child's coordinates: (15, 27) over a child at (10, 20) arrives as (5,
  // 7).
  const Integer X = GET_X_LPARAM(Message.LParam) - Control->FLeft;
  const Integer Y = GET_Y_LPARAM(Message.LParam) - Control->FTop;
  Message.Result = Control->Perform(Message.Msg, Message.WParam, MAKELPARAM(X, Y));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (TCustomForm* Form = GetParentForm(this))
        if (!Form->ComponentState().Contains(csDestroying) && !Form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      // The message is dropped while the csFocusing state is set.
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      inherited::WndProc(Message);
      // A window that lets the mouse through still claims it where one of its graphic children
      // lies, since that child gets its mouse messages only through this window.
      if (Message.Result == HTTRANSPARENT &&
          ControlAtPos(ScreenToClient({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}), false))
        Message.Result = HTCLIENT;
      return;
    case WM_CANCELMODE:
      if (FHandle && GetCapture() == FHandle && CaptureControl && CaptureControl->FParent == this)
        CaptureControl->Perform(WM_CANCELMODE);
      break;
    default:
      // The wheel is left out because its coordinates are relative to the screen, so the search by
      // client position would miss.
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
          IsControlMouseMsg(Message)) {
        // Result 0 from the child still lets the window's default handling run, with the original
        // coordinates.
        if (Message.Result == 0 && FHandle) DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
  }
  inherited::WndProc(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    inherited::DefaultHandler(Message);
    return;
  }
  // Colour messages from a child go back to it (it knows its colours).
  if (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC) {
    // LParam is the child's window. Adding CN_BASE gives the message a number of its own, so the
    // child can tell it from one sent by a child of its own.
    Message.Result = SendMessageA(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam,
                                  Message.LParam);
    return;
  }
  // For a control built on a system class this is where that class does its work; for others it is
  // the plain default.
  Message.Result = CallWindowProcA(FDefWndProc ? FDefWndProc : &DefWindowProcA, FHandle, Message.Msg,
                                   Message.WParam, Message.LParam);
}

void TWinControl::WMSize(TMessage& Message) {
  // The fields must hold the new size before the children are aligned and Resize runs.
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  // The frame may have changed (border style): the client area with it.
  DefaultHandler(Message);
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMSetCursor(TMessage& Message) {
  // Only the client area of this very window; borders and child windows get the default handling.
  if (LOWORD(std::uintptr_t(Message.LParam)) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
    // The screen's cursor goes before the one of the graphic child under the pointer, and that
    // before the control's own. If the choice is crDefault, the default handler decides.
    TCursor Cursor = Screen ? Screen->GetCursor() : crDefault;
    if (Cursor == crDefault) {
      TPoint P;
      GetCursorPos(&P);
      TControl* C = ControlAtPos(ScreenToClient(P), false);
      Cursor = C ? C->GetCursor() : FCursor;
    }
    if (Cursor != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(Cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::CMCursorChanged(TMessage&) {
  TPoint P;
  // The system asks for a cursor only when the mouse moves, so the question is put by hand to show
  // the new one at once, if the pointer is over this window.
  if (FHandle && GetCursorPos(&P) && WindowFromPoint(P) == FHandle)
    SendMessageA(FHandle, WM_SETCURSOR, WPARAM(FHandle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TWinControl::CMTextChanged(TMessage&) {}

void TWinControl::WMNCDestroy(TMessage& Message) {
  // The canvases on this window let go of its DC: a window made anew (for
  // another owner, say) measures and draws through a DC of its own, not a
  // dead one. Graphic children draw on this window too.
  auto FreeDC = [](TCanvas* C) {
    if (auto* Canvas = dynamic_cast<TControlCanvas*>(C)) Canvas->FreeHandle();
  };
  if (auto* C = dynamic_cast<TCustomControl*>(this)) FreeDC(C->Canvas());
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* G = dynamic_cast<TGraphicControl*>(Controls(I))) FreeDC(G->Canvas());
  DefaultHandler(Message);
  // The window is going without DestroyHandle (the parent window went):
  // forget it so it is made anew when needed.
  if (FHandle) RemovePropA(FHandle, ControlProp);
  FHandle = nullptr;
  FShowing = false;
}

// ---------------------------------------------------------------------------
// Keys

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown.Assigned()) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp.Assigned()) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress.Assigned()) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* Form = GetParentForm(this);
  // With key preview on, the form sees the key first and can use it up; the test against this
  // keeps a form from calling itself without end.
  if (Form && Form != this && Form->GetKeyPreview() && Form->DoKeyDown(Message)) return true;
  Word Key = Word(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(Key, KeyDataToShiftState(Message.LParam));
    // The handler gets the key by reference: a changed key goes on to the default handling, and 0
    // swallows it.
    Message.WParam = Key;
    if (Key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* Form = GetParentForm(this);
  if (Form && Form != this && Form->GetKeyPreview() && Form->DoKeyUp(Message)) return true;
  Word Key = Word(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(Key, KeyDataToShiftState(Message.LParam));
    Message.WParam = Key;
    if (Key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* Form = GetParentForm(this);
  if (Form && Form != this && Form->GetKeyPreview() && Form->DoKeyPress(Message)) return true;
  // Below 0x80 the character and its ANSI form are the same, so those take the simpler way further
  // down.
  if (FHandle && IsWindowUnicode(FHandle) && Message.WParam >= 0x80) {
    // A Unicode window is typed a character; KeyPress sees its ANSI form
    // and may swallow it or put another in its place.
    const char16_t Typed = char16_t(Message.WParam);
    const AnsiString Ansi = WideToAnsi(WideString(1, Typed));
    char Ch = Ansi.size() == 1 ? Ansi[0] : '?';
    const char Was = Ch;
    if (!FControlStyle.Contains(csNoStdEvents)) {
      KeyPress(Ch);
      if (Ch == 0) return true;
      // A character with no single-byte form is shown to KeyPress as '?'. If the handler leaves
      // that alone, WParam still holds the character really typed.
      if (Ch != Was) {
        const WideString Put = AnsiToWide(AnsiString(1, Ch));
        Message.WParam = WPARAM(Put.empty() ? u'?' : Put.front());
      }
    }
    return false;
  }
  char Ch = char(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyPress(Ch);
    // Through unsigned char, or a byte such as 0xE9 would be taken as negative where char is
    // signed and fill the upper bits of WParam.
    Message.WParam = static_cast<unsigned char>(Ch);
    if (Ch == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  // The ANSI form of a character KeyPress has already seen.
  if (FUniCharPressed) {
    DefaultHandler(Message);
    return;
  }
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMUniChar(TMessage& Message) {
  // UNICODE_NOCHAR only asks whether the window takes this message, and 0x10FFFF is the highest
  // code point there is; neither case is a typed character.
  if (Message.WParam == UNICODE_NOCHAR || Message.WParam > 0x10FFFF || FUniCharPressed) {
    DefaultHandler(Message);
    return;
  }
  const WideString Chars = CodePointToUtf16(char32_t(Message.WParam));
  const AnsiString Ansi = WideToAnsi(Chars);
  const BYTE Was = Ansi.size() == 1 ? BYTE(Ansi[0]) : BYTE('?');
  // KeyPress works on one byte, so the character is offered as a made-up WM_CHAR. If it comes back
  // unchanged, the original message goes on with the full character.
  TMessage Key{WM_CHAR, Was, Message.LParam, 0};
  if (DoKeyPress(Key)) {
    Message.Result = TRUE;
    return;
  }
  if (Key.WParam != Was) {
    // KeyPress put another character in its place.
    DefaultHandler(Key);
    Message.Result = TRUE;
    return;
  }
  // The default handling may turn this message into WM_CHAR; the flag tells WMChar to pass that on
  // without a second KeyPress. It must be cleared on a throw too, or KeyPress would stay silent
  // from then on.
  FUniCharPressed = true;
  try {
    DefaultHandler(Message);
  } catch (...) {
    FUniCharPressed = false;
    throw;
  }
  FUniCharPressed = false;
}

// The application hands key-downs here before they are dispatched; a result
// of 1 means handled (the key message is dropped). OnKeyDown runs later,
// when WM_KEYDOWN itself arrives.
void TWinControl::CNKeyDown(TMessage& Message) {
  // Set ahead, so every early return below means handled. Asked in turn are the menu shortcuts,
  // then CM_CHILDKEY, then the form for dialog keys.
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0) return;
  const Word Key = Word(Message.WParam);
  UINT Mask = 0;
  switch (Key) {
    case VK_TAB: Mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: Mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The form gets a dialog key only if the control wants it in neither way. Tab in a control that
  // answers DLGC_WANTTAB stays there; elsewhere it goes to the form as CM_DIALOGKEY. Other keys
  // leave Mask at 0 and skip this.
  if (Mask != 0 && Perform(CM_WANTSPECIALKEY, Key) == 0 && (Perform(WM_GETDLGCODE) & Mask) == 0) {
    if (TCustomForm* Form = GetParentForm(this))
      if (Form->Perform(CM_DIALOGKEY, Key, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// A shortcut of a popup menu of this control or a parent, else of the
// form (its main menu and actions) takes the key before the control does.
bool TWinControl::IsMenuKey(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return false;
  // Starts at the control and climbs, so the nearest popup menu with the shortcut wins.
  for (TControl* C = this; C; C = C->GetParent())
    if (TPopupMenu* P = C->GetPopupMenu(); P && P->IsShortCut(Message)) return true;
  TCustomForm* Form = GetParentForm(this);
  return Form && Form->Perform(CM_ISSHORTCUT, Message.WParam, Message.LParam) != 0;
}

// Alt+letter: the form offers it to the controls as an accelerator.
void TWinControl::CNSysChar(TMessage& Message) {
  Message.Result = 0;
  if (TCustomForm* Form = GetParentForm(this))
    if (Form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) Message.Result = 1;
}

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  // Alt-less characters go to the form's dialog-character handling only
  // when the control does not want them.
  if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0)
    if (TCustomForm* Form = GetParentForm(this))
      if (Form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
  Message.Result = 0;
}

// ---------------------------------------------------------------------------
// Painting

void TWinControl::PaintWindow(HDC DC) {
  TMessage M;
  M.Msg = WM_PAINT;
  M.WParam = WPARAM(DC);
  // With a DC in WParam the default window procedure is asked to draw into that DC, not to begin a
  // paint of its own.
  DefaultHandler(M);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto It = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  // From the front of the list to the back, so a later control is painted over an earlier one. A
  // First that is not in the list paints nothing.
  for (; It != FControls.end(); ++It) {
    TControl* C = *It;
    if (!C->FVisible) continue;
    const TRect R = C->BoundsRect();
    if (!RectVisible(DC, &R)) continue;
    const int Saved = SaveDC(DC);
    TPoint Old;
    // Puts the child's (0, 0) at its place in the window: for a child at (10, 20) it lands on (10,
    // 20). The clip that follows is in the child's own coordinates and so needs this shift first.
    OffsetWindowOrgEx(DC, -C->FLeft, -C->FTop, &Old);
    IntersectClipRect(DC, 0, 0, C->FWidth, C->FHeight);
    C->Perform(WM_PAINT, WPARAM(DC), 0);
    RestoreDC(DC, Saved);
  }
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT PS;
  // BeginPaint runs only when no DC was handed in, and EndPaint is tied to the same test on each
  // way out.
  if (!DC) DC = BeginPaint(FHandle, &PS);
  try {
    if (FControls.empty()) {
      PaintWindow(DC);
    } else {
      // Opaque graphic children cover part of the window: skip it.
      const int Saved = SaveDC(DC);
      int Clip = SIMPLEREGION;
      for (TControl* C : FControls)
        if (C->FVisible && C->FControlStyle.Contains(csOpaque)) {
          Clip = ExcludeClipRect(DC, C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight);
          // The opaque children cover all there is to paint, so the window's own drawing is
          // skipped.
          if (Clip == NULLREGION) break;
        }
      if (Clip != NULLREGION) PaintWindow(DC);
      // Brings back the areas cut out above, or the opaque children could not paint themselves
      // there.
      RestoreDC(DC, Saved);
    }
    PaintControls(DC, nullptr);
  } catch (...) {
    if (!Message.WParam) EndPaint(FHandle, &PS);
    throw;
  }
  if (!Message.WParam) EndPaint(FHandle, &PS);
}

void TWinControl::WMPaint(TMessage& Message) {
  if (FDoubleBuffered && !Message.WParam) {
    // Into a memory bitmap, then onto the window in one copy.
    PAINTSTRUCT PS;
    HDC DC = BeginPaint(FHandle, &PS);
    TRect R;
    ::GetClientRect(FHandle, &R);
    HDC MemDC = CreateCompatibleDC(DC);
    // At least one pixel each way, so an empty client area still gets a bitmap.
    HBITMAP Bmp = CreateCompatibleBitmap(DC, std::max(1, R.Right), std::max(1, R.Bottom));
    HGDIOBJ Old = SelectObject(MemDC, Bmp);
    try {
      // The memory DC in both parameters is the sign by which WMEraseBkgnd knows it is to erase
      // really.
      Perform(WM_ERASEBKGND, WPARAM(MemDC), LPARAM(MemDC));
      TMessage M;
      M.Msg = WM_PAINT;
      M.WParam = WPARAM(MemDC);
      // Calls itself with a DC in WParam, which passes by the buffered branch and paints straight
      // into the bitmap.
      WMPaint(M);
      BitBlt(DC, 0, 0, R.Right, R.Bottom, MemDC, 0, 0, SRCCOPY);
    } catch (...) {
      SelectObject(MemDC, Old);
      DeleteObject(Bmp);
      DeleteDC(MemDC);
      EndPaint(FHandle, &PS);
      throw;
    }
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(MemDC, Old);
    DeleteObject(Bmp);
    DeleteDC(MemDC);
    EndPaint(FHandle, &PS);
    return;
  }
  // A control built on a system class with no graphic children is left to that class's own
  // painting; PaintHandler is for those that draw themselves or have such children.
  if (!FControlState.Contains(csCustomPaint) && FControls.empty() && !dynamic_cast<TCustomControl*>(this))
    DefaultHandler(Message);
  else
    PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  // A double-buffered control erases only into its memory bitmap.
  if (FDoubleBuffered && WPARAM(Message.LParam) != Message.WParam) {
    Message.Result = 1;
    return;
  }
  HBRUSH Brush = CreateSolidBrush(ColorToRGB(FColor));
  TRect R = GetClientRect();
  FillRect(DC, &R, Brush);
  DeleteObject(Brush);
  // Tells the system that the background is done.
  Message.Result = 1;
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  // Each window paints itself through WM_PRINT at its own offset.
  HandleNeeded();
  const int Saved = SaveDC(DC);
  TPoint Old;
  OffsetWindowOrgEx(DC, -X, -Y, &Old);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  SendMessageA(FHandle, WM_ERASEBKGND, WPARAM(DC), 0);
  TMessage M;
  M.Msg = WM_PAINT;
  M.WParam = WPARAM(DC);
  PaintHandler(M);
  // Restored before the children, as each one shifts the origin by its full offset: a child at
  // Left 10 in a control printed at X = 100 gets 110.
  RestoreDC(DC, Saved);
  for (TWinControl* W : FWinControls)
    if (W->FVisible) W->PaintTo(DC, X + W->FLeft, Y + W->FTop);
}

void TControl::PaintTo(HDC DC, Integer X, Integer Y) {
  const int Saved = SaveDC(DC);
  TPoint Old;
  OffsetWindowOrgEx(DC, -X, -Y, &Old);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  Perform(WM_PAINT, WPARAM(DC), 0);
  RestoreDC(DC, Saved);
}

// ---------------------------------------------------------------------------
// Canvases

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // The DC belongs to the old control's window and must go back before the control changes.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::FreeHandle() {
  // FDC is set only for a DC this canvas fetched itself; one lent for painting is not released
  // here.
  if (!FDC) return;
  // The canvas lets go of the DC before it is returned to the window.
  SetHandle(nullptr);
  ReleaseDC(FWnd, FDC);
  FDC = nullptr;
  FWnd = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (auto* W = dynamic_cast<TWinControl*>(FControl)) {
    FWnd = W->Handle();
    FDC = GetDC(FWnd);
  } else {
    TWinControl* P = FControl->GetParent();
    // A graphic control without a parent has no window to draw on, so the canvas stays without a
    // handle.
    if (!P) return;
    FWnd = P->Handle();
    FDC = GetDC(FWnd);
    const TRect R = FControl->BoundsRect();
    // The rectangle is in the parent's coordinates, so the clip is set before the origin moves.
    // For a control at (10, 20) the origin becomes (-10, -20), and drawing at (0, 0) lands in its
    // corner.
    IntersectClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom);
    SetWindowOrgEx(FDC, -R.Left, -R.Top, nullptr);
  }
  SetHandle(FDC);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas->SetControl(nullptr); }

void TGraphicControl::Dispatch(TMessage& Message) {
  // A control being destroyed does not paint, as the derived class with its Paint may be gone
  // already.
  if (Message.Msg == WM_PAINT && Message.WParam != 0 && !ComponentState().Contains(csDestroying)) {
    // Any DC the canvas fetched for itself goes first, or lending it another would lose track of
    // that one.
    FCanvas->FreeHandle();
    FCanvas->Lock();
    try {
      FCanvas->SetHandle(reinterpret_cast<HDC>(Message.WParam));
      Paint();
    } catch (...) {
      FCanvas->SetHandle(nullptr);
      FCanvas->Unlock();
      throw;
    }
    // The DC is the caller's, so the canvas gives it up after Paint, on a throw as well.
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    return;
  }
  inherited::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  FCanvas->SetControl(nullptr);
  // The window goes while the canvas and Paint's class still exist.
  DestroyHandle();
}

// Lends the caller's DC to the canvas for the length of Paint, as TGraphicControl::Dispatch does,
// here for a control with its own window.
void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->FreeHandle();
  FCanvas->Lock();
  try {
    FCanvas->SetHandle(DC);
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

// Added above as the window system's reset hook. It forgets the recorded controls without touching
// their windows, so nothing from before the reset is used after it.
void ResetFormsState() {
  ResetDragState();
  CaptureControl = nullptr;
  CreationControl = nullptr;
}
