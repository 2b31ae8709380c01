/*
 * Opens, tracks and closes the popup windows that stand next to an owner control. ShowPopup sizes
 * and places a popup, adds it to the shared list of open popups, focuses it and may then run a
 * message loop until it hides; HidePopup takes it off that list first and then hides the window.
 * Three hooks on one thread read the same list to decide which popups a message or a click closes.
 * Event handlers and messages can free a popup or change the list at many points, so the code
 * holds an alive token, works on copies of the list and checks membership again after such calls.
 * Initialization must run before a popup can open, because without the list ShowPopup stops early.
 */
#include "fields/container/cxContainerPopup.h"

#include <algorithm>
#include <map>
#include "controls/base/cxControlHelpers.h"
#include "controls/base/cxTimer.h"
#include "fields/lists/cxContainerAccess.h"
#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {
// Null outside the span between initialization and finalization. The order is the order of
// opening, which the hooks rely on to find popups opened later than a given one.
std::vector<TcxCustomPopupWindow*>* GOpenPopups = nullptr;
HHOOK GCallWndProcHook = nullptr;
HHOOK GGetMessageHook = nullptr;
HHOOK GMouseHook = nullptr;
// Set while PopupMouseHookAllowsClick hides a popup. The WM_NCACTIVATE case then keeps the active
// caption of whichever window is losing it, even when no listed popup belongs to that window.
bool GMouseHookClosing = false;

// Gives an empty list when none exists, so callers can loop without a null test. The reference is
// to the live list: a loop whose body can hide a popup must run over a copy.
std::vector<TcxCustomPopupWindow*>& List() {
  static std::vector<TcxCustomPopupWindow*> Empty;
  return GOpenPopups ? *GOpenPopups : Empty;
}
// Compares addresses and does not touch the popup, so it can be asked about a pointer from an old
// copy of the list whose popup has since been freed.
bool InList(const TcxCustomPopupWindow* P) {
  const auto& L = List();
  return std::find(L.begin(), L.end(), P) != L.end();
}
// Adds nothing when the popup is listed already, so RemoveFromList has one entry at most to erase.
void AddToList(TcxCustomPopupWindow* P) {
  if (GOpenPopups && !InList(P)) GOpenPopups->push_back(P);
}
void RemoveFromList(TcxCustomPopupWindow* P) {
  if (!GOpenPopups) return;
  auto It = std::find(GOpenPopups->begin(), GOpenPopups->end(), P);
  if (It != GOpenPopups->end()) GOpenPopups->erase(It);
}
bool IsDestroying(const TComponent* C) { return C && C->ComponentState().Contains(csDestroying); }
// Null for a control that is no window control and for one whose window is not made yet. Testing
// HandleAllocated first keeps a mere question from creating a window.
HWND OwnHandle(const TControl* C) {
  auto* W = const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(C));
  return W && W->HandleAllocated() ? W->Handle() : nullptr;
}
TCustomForm* OwnerForm(const TcxCustomPopupWindow* P) {
  return P->OwnerControl() ? GetParentForm(P->OwnerControl()) : nullptr;
}
// Reads the style of the live window, so a form made topmost through the system after its creation
// counts too.
bool FormIsTopMost(TCustomForm* F) {
  return F && F->HandleAllocated() && (GetWindowLongA(F->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// One WM_NCACTIVATE answered TRUE without reaching the window: the owner's
// form keeps its active caption while its popup holds the activation.
std::map<HWND, WNDPROC>& SavedProcs() {
  // The window procedures to put back, by window. An entry exists just as long as
  // KeepActiveCaptionProc stands in for that window's own procedure.
  static std::map<HWND, WNDPROC> M;
  return M;
}
// Serves a single message. It puts the old procedure back before anything else, then answers 1 to
// WM_NCACTIVATE or passes a different message on, so a message that arrives out of turn is not
// lost but does use up the replacement.
LRESULT KeepActiveCaptionProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto& M = SavedProcs();
  auto It = M.find(Wnd);
  if (It == M.end()) return 1;
  WNDPROC Old = It->second;
  M.erase(It);
  SetWindowLongPtrA(Wnd, GWLP_WNDPROC, LONG_PTR(Old));
  if (Msg != WM_NCACTIVATE) return CallWindowProcA(Old, Wnd, Msg, W, L);
  return 1;
}
// Called from the hook that runs before the window gets its message, so the replacement meets that
// same WM_NCACTIVATE. A second call for the same window must do nothing: it would save
// KeepActiveCaptionProc as the old procedure, which would then call itself.
void AnswerNextNcActivate(HWND Wnd) {
  auto& M = SavedProcs();
  if (!Wnd || M.count(Wnd)) return;
  const LONG_PTR Old = GetWindowLongPtrA(Wnd, GWLP_WNDPROC);
  if (!Old) return;
  M[Wnd] = WNDPROC(Old);
  SetWindowLongPtrA(Wnd, GWLP_WNDPROC, LONG_PTR(&KeepActiveCaptionProc));
}

// Sees sent messages before their target window does. Close and HidePopup change the list, so the
// cases that use them loop over a copy and ask InList before touching an entry.
void HandleCallWndProc(const CWPSTRUCT& C) {
  auto& L = List();
  switch (C.message) {
    case WM_DESTROY:
      for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(L))
        if (InList(P) && !IsDestroying(P) && OwnHandle(P) == C.hwnd) {
          P->Close();
          break;
        }
      break;
    case WM_CLOSE:
      for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(L)) {
        if (!InList(P) || IsDestroying(P)) continue;
        if (OwnHandle(P) == C.hwnd) {
          // A close sent to the popup itself can be refused by CloseQuery and otherwise hides it.
          if (P->CloseQuery()) {
            auto Alive = PopupAliveToken(P);
            P->HidePopup();
            // The close goes on to the owner's outer window, but just for a focus-taking popup
            // that survived hiding and was not shown again by a handler.
            if (*Alive && !InList(P) && P->GetCaptureFocus() && P->OwnerControl() &&
                !IsDestroying(P->OwnerControl()))
              if (HWND H = OwnHandle(P->OwnerControl())) SendMessageA(FindNonChildAncestor(H), WM_CLOSE, 0, 0);
          }
          break;
        }
        if (P->GetCaptureFocus()) continue;
        if (IsDestroying(P->OwnerControl())) continue;
        TCustomForm* F = OwnerForm(P);
        if (!F || !F->HandleAllocated() || F->Handle() == C.hwnd) P->HidePopup();
        break;
      }
      break;
    case WM_SHOWWINDOW: {
      // A zero wParam means the window is being hidden; showing one closes nothing.
      if (C.wParam != 0) break;
      int Found = -1;
      // Searches from the newest popup back, so when one control owns several popups the latest is
      // found.
      for (int I = int(L.size()) - 1; I >= 0; --I) {
        TcxCustomPopupWindow* P = L[I];
        TControl* O = P->OwnerControl();
        if (IsDestroying(P) || !O || IsDestroying(O) || !OwnHandle(O)) continue;
        if (OwnHandle(O) == C.hwnd) {
          Found = I;
          break;
        }
      }
      if (Found < 0) break;
      // The popup found and those opened after it close, newest first. With A, B, C open and the
      // owner of B being hidden, Found is 1, C closes, then B, and A stays.
      const std::vector<TcxCustomPopupWindow*> Closing(L.begin() + Found, L.end());
      for (auto It = Closing.rbegin(); It != Closing.rend(); ++It)
        if (InList(*It)) (*It)->HidePopup();
      break;
    }
    case WM_ACTIVATEAPP: {
      // Zero means the program is losing the activation to another one.
      if (C.wParam != 0) break;
      // Hiding a popup runs handlers that may open, close or free others, so after each hide the
      // walk starts again on a fresh copy.
      bool Restart = true;
      while (Restart) {
        Restart = false;
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(L)) {
          if (!InList(P)) continue;
          // Posted rather than sent: the call-window hook sees sent messages, so its WM_NCACTIVATE
          // case does not catch this one and the owner's form can draw its caption inactive.
          if (TCustomForm* F = OwnerForm(P); F && F->HandleAllocated()) PostMessageA(F->Handle(), WM_NCACTIVATE, 0, 0);
          // Two kinds stay open: a focus-taking popup that is the active form, and one whose
          // window is disabled, as happens under a modal dialog.
          const bool ActiveFocusPopup = P->GetCaptureFocus() && Screen && Screen->ActiveForm() == P;
          const bool Disabled = P->HandleAllocated() && !IsWindowEnabled(P->Handle());
          if (ActiveFocusPopup || Disabled) continue;
          TControl* O = P->OwnerControl();
          P->HidePopup();
          if (auto* Cont = dynamic_cast<TcxContainer*>(O); Cont && !IsDestroying(Cont))
            (Cont->*TcxContainerAccess::FocusModifiedFn)();
          Restart = true;
          break;
        }
      }
      break;
    }
    // Catches an owner that became invisible without being the target of the WM_SHOWWINDOW case.
    // The message comes after the change, so IsWindowVisible already tells the new state,
    // including that of the owner's parents.
    case WM_WINDOWPOSCHANGED: {
      bool Restart = true;
      while (Restart) {
        Restart = false;
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(L)) {
          if (!InList(P) || IsDestroying(P) || !P->HandleAllocated()) continue;
          TControl* O = P->OwnerControl();
          HWND H = OwnHandle(O);
          if (!O || IsDestroying(O) || !H || H != C.hwnd || IsWindowVisible(H)) continue;
          P->HidePopup();
          Restart = true;
          break;
        }
      }
      break;
    }
    case WM_NCACTIVATE: {
      // Zero asks the window to draw its caption inactive; a change to active passes untouched.
      if (C.wParam != 0) break;
      bool Keep = GMouseHookClosing;
      for (TcxCustomPopupWindow* P : L)
        if (TCustomForm* F = OwnerForm(P); F && !IsDestroying(F) && F->HandleAllocated() && F->Handle() == C.hwnd)
          Keep = true;
      if (Keep) AnswerNextNcActivate(C.hwnd);
      break;
    }
    default:
      break;
  }
}

LRESULT CallWndProcHook(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && !List().empty()) HandleCallWndProc(*reinterpret_cast<CWPSTRUCT*>(L));
  return CallNextHookEx(GCallWndProcHook, Code, W, L);
}

LRESULT GetMessageHook(int Code, WPARAM W, LPARAM L) {
  // Acts on removal from the queue alone. A message merely peeked at will come by again and must
  // stay unchanged.
  if (Code == HC_ACTION && W == PM_REMOVE && !List().empty()) {
    MSG& M = *reinterpret_cast<MSG*>(L);
    if (M.message == WM_SYSKEYDOWN) {
      // The newest popup decides about Alt combinations. Its navigation keys pass, and so does
      // everything when it takes the focus and is set to run its own loop, which filters keys
      // itself; other system keys become WM_NULL and so do nothing.
      TcxCustomPopupWindow* Last = List().back();
      if (!(Last->GetCaptureFocus() && Last->GetOwnMessageLoop()) && !Last->IsNavigationKey(Word(M.wParam)))
        M.message = WM_NULL;
    }
  }
  return CallNextHookEx(GGetMessageHook, Code, W, L);
}

// Returning 1 without calling the next hook discards the click. Buttons other than the left one
// are not examined.
LRESULT MouseHook(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && !List().empty() &&
      (W == WM_NCLBUTTONDOWN || W == WM_NCLBUTTONDBLCLK || W == WM_LBUTTONDOWN || W == WM_LBUTTONDBLCLK)) {
    const MOUSEHOOKSTRUCT& M = *reinterpret_cast<MOUSEHOOKSTRUCT*>(L);
    if (!PopupMouseHookAllowsClick(M.hwnd, UINT(W), M.pt)) return 1;
  }
  return CallNextHookEx(GMouseHook, Code, W, L);
}
}  // namespace

// --- The window.

TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AOwnerControl)
    : FOwnerControl(AOwnerControl), FAlive(std::make_shared<bool>(true)) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  FStyle = std::make_unique<TcxContainerStyle>(this, false, nullptr, TcxContainerStateItem::csNormal);
  FStyle->OnChanged = TNotifyEvent(this, &TcxCustomPopupWindow::StyleChanged);
  FViewInfo = CreateViewInfo();
  SetKeyPreview(true);
  // Asks to be told when the owner is freed; Notification then clears the pointer and hides the
  // popup.
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  *FAlive = false;
  // The token is cleared before this, so code further up the stack that holds a copy stops using
  // the popup. The style loses its handler before it is freed, so that it cannot call back into a
  // window being destroyed.
  RemoveFromList(this);
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  FViewInfo.reset();
  FStyle->OnChanged = TNotifyEvent();
  FStyle.reset();
}

// Take the copy before a call that may free the popup and test it afterwards. The flag is shared,
// so it stays readable when the popup is gone.
std::shared_ptr<bool> PopupAliveToken(TcxCustomPopupWindow* APopup) { return APopup->FAlive; }

std::unique_ptr<TcxContainerViewInfo> TcxCustomPopupWindow::CreateViewInfo() const {
  return std::make_unique<TcxContainerViewInfo>();
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FOwnerControl) {
    // The owner goes: the popup has nothing to stand next to any more.
    FOwnerControl = nullptr;
    // The pointer is cleared first, so OwnerForm answers null while hiding and the owner being
    // destroyed is not used.
    HidePopup();
  }
  if (AComponent == FFocusControl) FFocusControl = nullptr;
}

bool TcxCustomPopupWindow::IsOwnerVisible() const {
  const HWND H = OwnHandle(FOwnerControl);
  return H && IsWindowVisible(H);
}

// The range runs over Page Up, Page Down, End, Home and the four arrows. With a passive popup
// open, Alt+Down therefore gets through the message hook while Alt+A is dropped.
bool TcxCustomPopupWindow::IsNavigationKey(Word Key) const {
  return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4;
}

// The deep test also counts the focus in a control of the popup or in a further popup opened from
// inside it.
bool TcxCustomPopupWindow::Focused() const {
  return InList(this) && FCaptureFocus &&
         IsControlWindow(const_cast<TcxCustomPopupWindow*>(this), GetFocus(), true);
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& Rect) const {
  // An empty client rectangle means the view info has none to impose, and Rect keeps its value.
  if (!FViewInfo->ClientRect.IsEmpty()) Rect = FViewInfo->ClientRect;
}

// Posting lets the current message handler finish before the popup hides, so a control inside the
// popup can ask for the close. Without a window nothing is posted.
void TcxCustomPopupWindow::PostCloseMessage() {
  if (HandleAllocated()) PostMessageA(Handle(), CM_CLOSEPOPUPWINDOW, 0, 0);
}

TRect TcxCustomPopupWindow::GetOwnerScreenRect() const {
  if (OwnerParent || !FOwnerControl) return TcxPopupWindow::GetOwnerScreenRect();
  // Without an explicit rectangle the popup stands against its owner.
  TRect R = FOwnerControl->BoundsRect();
  // The bounds are relative to the parent, so both corners are converted to screen coordinates. A
  // control without a parent has its bounds used as they are.
  if (TWinControl* P = FOwnerControl->GetParent()) {
    const TPoint A = P->ClientToScreen(R.TopLeft()), B = P->ClientToScreen(R.BottomRight());
    R = {A, B};
  }
  return R;
}

void TcxCustomPopupWindow::GetOwnerScreenRect(TRect& R) const { R = GetOwnerScreenRect(); }

// The focus and topmost settings enter the window here, at creation, which is why changing them
// goes through RestartShowing.
void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  TCustomForm* F = OwnerForm(this);
  if (FCaptureFocus) {
    if (F) Params.WndParent = F->Handle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    // Topmost is granted when the owner's form is topmost too or there is no form; otherwise the
    // popup would float above unrelated windows.
    if (FTopMost && (!F || FormIsTopMost(F))) Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // A passive popup starts as a child window, which must have a parent, so the shared message
    // window serves until CreateWnd detaches it.
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (!Params.WndParent) Params.WndParent = GetSharedMessageWindow()->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  inherited::CreateWnd();
  if (!FCaptureFocus) {
    ::SetParent(Handle(), nullptr);
    // Only now a top-level window, which alone can be layered.
    UpdateLayeredAttributes();
  }
}

void TcxCustomPopupWindow::CreateHandle() {
  // The hooks count a popup as open while its window is made, so the
  // messages of its creation do not close it.
  const bool Added = !InList(this);
  // A popup that is open already keeps its place: just an entry added here is removed again below.
  if (Added) AddToList(this);
  try {
    inherited::CreateHandle();
  } catch (...) {
    if (Added) RemoveFromList(this);
    throw;
  }
  if (Added) RemoveFromList(this);
}

// Cuts the popup to the monitor's work area rather than moving it whole. With a left edge of 0, a
// 200 wide popup at X = -30 becomes 170 wide at X = 0. It does nothing unless a descendant enables
// CanCorrectBounds.
void TcxCustomPopupWindow::CorrectBounds(TPoint& P) {
  if (!CanCorrectBounds()) return;
  TRect Work;
  GetMonitorWorkArea(P, Work);
  int W = GetWidth(), H = GetHeight();
  if (P.X < Work.Left) {
    W -= Work.Left - P.X;
    P.X = Work.Left;
  }
  if (P.Y < Work.Top) {
    H -= Work.Top - P.Y;
    P.Y = Work.Top;
  }
  H = std::min(H, Work.Bottom - P.Y);
  W = std::min(W, Work.Right - P.X);
  const int AskedH = std::max(H, 0);
  SetWidth(std::max(W, 0));
  SetHeight(AskedH);
  // A popup cut at the top keeps its lower edge if the height was adjusted when set. With a work
  // area starting at 0, asking for 250 and getting 240 moves Y to 10, so the bottom stays at 250.
  if (GetHeight() != AskedH && P.Y == Work.Top) P.Y += AskedH - GetHeight();
}

// Does nothing if the popup is already open or its owner's window is not visible. The size is
// settled before the position, and the popup is listed before OnShowing so that the hooks and the
// handler see it as open.
void TcxCustomPopupWindow::ShowPopup(TWinControl* AFocusControl) {
  if (InList(this) || !IsOwnerVisible()) return;
  const std::shared_ptr<bool> Alive = FAlive;
  PreparePopup();
  CalcPopupSize();
  TPoint P;
  CalcPosition(P);
  CorrectBounds(P);
  AddToList(this);
  if (OnShowing.Assigned()) OnShowing(this);
  // A handler can cancel the showing by calling HidePopup, or free the popup outright; both end
  // the method here.
  if (!*Alive || !InList(this)) return;
  SetBounds(P.X, P.Y, GetWidth(), GetHeight());
  Show();
  if (!*Alive || !InList(this)) return;
  TWinControl* Focus = AFocusControl;
  if (FCaptureFocus) {
    // A requested control that cannot take the focus or is no tab stop is replaced by the first
    // tab stop, and failing that by the popup itself.
    if (!(Focus && Focus->CanFocus() && Focus->GetTabStop())) {
      Focus = AFocusControl ? FindNextControl(nullptr, true, true, false) : nullptr;
      if (!Focus) Focus = this;
    }
  }
  // The old control's notification is dropped and the new one's requested, so Notification can
  // clear FFocusControl when that control is freed.
  if (FFocusControl && FFocusControl != Focus) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Focus;
  if (FFocusControl && FFocusControl != this) FFocusControl->FreeNotification(this);
  TWinControl* ToFocus = FFocusControl ? FFocusControl : this;
  if (ToFocus->CanFocus()) ToFocus->SetFocus();
  if (!*Alive || !InList(this)) return;
  TCustomForm* F = OwnerForm(this);
  // A passive popup is put above everything, while a focus-taking one follows its owner's form.
  // Neither call activates the window.
  const bool Topmost = !FCaptureFocus || !F || FormIsTopMost(F);
  SetWindowPos(Handle(), Topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetModalResult(mrNone);
  DoShowed();
  if (!*Alive || !FCaptureFocus || !FOwnMessageLoop || FInOwnLoop) return;
  // A loop of its own until the popup hides. A message handled here may
  // free the popup, its owner or the form, or show the popup again: the
  // loop watches the popup's token and the list, and runs once per popup.
  FInOwnLoop = true;
  while (*Alive && InList(this) && GetVisible() && FOwnerControl && !Application->Terminated()) {
    MSG M;
    // Alt+Enter, Alt alone and Alt+Space are taken out of the queue undelivered, so they do not
    // open a menu while the popup runs. The first peek leaves other system keys in place.
    if (PeekMessageA(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (M.wParam == VK_RETURN || M.wParam == VK_MENU || M.wParam == VK_SPACE)) {
      PeekMessageA(&M, M.hwnd, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
      continue;
    }
    // A modal result is a request to close. If CloseQuery refuses, the result is reset, or the
    // loop would ask again without end and handle no messages.
    if (GetModalResult() != mrNone) {
      if (CloseQuery()) CloseUp();
      else SetModalResult(mrNone);
      continue;
    }
    Application->HandleMessage();
  }
  if (*Alive) FInOwnLoop = false;
}

void TcxCustomPopupWindow::HidePopup() {
  if (!InList(this)) return;
  const std::shared_ptr<bool> Alive = FAlive;
  // Must be read before the window hides, since hiding moves the activation elsewhere.
  const bool WasActive = FCaptureFocus && HandleAllocated() && GetActiveWindow() == Handle();
  // Leaving the list first makes a nested HidePopup return at once and keeps the hooks from
  // closing this popup a second time. The token is tested after the steps below that can run
  // foreign code.
  RemoveFromList(this);
  DoClosing();
  if (!*Alive) return;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  if (!*Alive) return;
  // The owner's form takes the activation back from a focus-taking popup
  // and with it the focus of its active control.
  if (WasActive)
    if (TCustomForm* F = OwnerForm(this); F && F->HandleAllocated() && IsWindowVisible(F->Handle()))
      SetActiveWindow(F->Handle());
  if (!*Alive) return;
  DoClosed();
  if (!*Alive) return;
  // A capture left with a hidden window would keep taking the mouse input.
  if (HWND C = GetCapture(); C && IsControlWindow(this, C, true)) ReleaseCapture();
}

void TcxCustomPopupWindow::DoClosed() {
  if (OnClosed.Assigned()) OnClosed(this);
}
// Runs when the popup is off the list but its window is still showing, whereas DoClosed runs after
// the window is hidden and the activation handed back.
void TcxCustomPopupWindow::DoClosing() {
  if (OnClosing.Assigned()) OnClosing(this);
}
void TcxCustomPopupWindow::DoShowed() {
  if (OnShowed.Assigned()) OnShowed(this);
}

// After a focus-taking popup has hidden, the focus may rest on the bare form; it is then given to
// the owner control. A focus that went to some other control is left alone, and so is a form in
// design mode.
void TcxCustomPopupWindow::VisibilityModified() {
  auto* Owner = dynamic_cast<TWinControl*>(FOwnerControl);
  if (!FCaptureFocus || !Owner || !HandleAllocated() || IsWindowVisible(Handle())) return;
  TCustomForm* F = GetParentForm(Owner);
  if (F && F->HandleAllocated() && GetFocus() == F->Handle() && Owner->CanFocus() &&
      !F->ComponentState().Contains(csDesigning))
    Owner->SetFocus();
}

void TcxCustomPopupWindow::Deactivate() {
  FDeactivation = false;
  // Whoever set FClosing is hiding a popup on purpose, and the loss of activation that follows
  // must not close the others.
  if (FClosing) return;
  const std::shared_ptr<bool> Alive = FAlive;
  const std::vector<TcxCustomPopupWindow*> Open(List());
  // Goes from the newest popup back and stops at the one that is active now. With A, B, C open and
  // B active, C hides and A and B stay. Disabled popups are passed over.
  for (auto It = Open.rbegin(); It != Open.rend(); ++It) {
    TcxCustomPopupWindow* P = *It;
    if (!InList(P)) continue;
    if (P->HandleAllocated() && GetActiveWindow() == P->Handle()) return;
    if (!P->HandleAllocated() || IsWindowEnabled(P->Handle())) P->HidePopup();
    if (!*Alive) return;
  }
  if (!List().empty()) HidePopup();
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // While the popup holds the mouse capture, Esc ends just the capture. Zeroing the key keeps it
  // from closing the popup as well.
  if (Key == VK_ESCAPE && InList(this) && HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::PaintWindow(HDC DC) {
  TCanvas C;
  C.SetHandle(DC);
  TcxCanvas Cx(&C);
  FViewInfo->DrawOn(&Cx);
  // The DC belongs to the caller, so it is detached before the canvas goes out of scope.
  C.SetHandle(nullptr);
}

// Rebuilds the window so CreateParams applies the new settings, then closes and reopens an open
// popup. Its closing and showing events fire again and it moves to the end of the list. A loop
// already running carries on, because FInOwnLoop stops ShowPopup from starting another.
void TcxCustomPopupWindow::RestartShowing() {
  if (HandleAllocated()) RecreateWnd();
  if (InList(this)) {
    TWinControl* Focus = FFocusControl;
    HidePopup();
    ShowPopup(Focus);
  }
}

void TcxCustomPopupWindow::SetCaptureFocus(bool Value) {
  if (FCaptureFocus == Value) return;
  FCaptureFocus = Value;
  RestartShowing();
}

void TcxCustomPopupWindow::SetTopMost(bool Value) {
  if (FTopMost == Value) return;
  FTopMost = Value;
  RestartShowing();
}

void TcxCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATEAPP:
      return;  // the hooks decide for every open popup
    case CM_SHOWINGCHANGED:
      // A passive popup appears without taking the activation from the
      // owner's form (the form's own showing would activate it).
      if (!FCaptureFocus && HandleAllocated()) {
        if (Showing())
          SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else
          ShowWindow(Handle(), SW_HIDE);
        return;
      }
      break;
    case WM_MOUSEACTIVATE:
      // A passive popup never takes the activation, not even by a click.
      if (!FCaptureFocus) {
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    case CM_DEACTIVATE:
      TCustomForm::Dispatch(Message);
      // The class library hands a passive popup the focused-form role when
      // a click inside focuses one of its controls; it was never the active
      // window, so losing that role closes nothing.
      if (FCaptureFocus) Deactivate();
      return;
    case WM_KEYDOWN:
      // Goes straight to TCustomForm and so skips the handling of the direct base class.
      TCustomForm::Dispatch(Message);
      return;
    case CM_DIALOGKEY:
      if (Message.WParam == VK_ESCAPE && InList(this)) {
        // Esc that nobody inside took cancels the popup.
        SetModalResult(mrCancel);
        // Within its own loop the popup leaves the modal result for the loop to act on. Otherwise
        // nobody would, so the close happens here and the result is reset for the next showing.
        if (!FInOwnLoop) {
          const std::shared_ptr<bool> Alive = FAlive;
          if (CloseQuery()) CloseUp();
          if (*Alive) SetModalResult(mrNone);
        }
        Message.Result = 1;
        return;
      }
      TCustomForm::Dispatch(Message);
      return;
    case WM_ERASEBKGND:
      if (!NeedsEraseBackground()) {
        // Reports the background as erased, leaving the drawing to PaintWindow without a flash of
        // the plain background.
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      inherited::Dispatch(Message);
      // LParam carries the child control concerned; zero stands for the popup itself.
      TControl* C = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER) MouseEnterHook(C);
      else MouseLeaveHook(C);
      return;
    }
    case CM_CLOSEPOPUPWINDOW: {
      const std::shared_ptr<bool> Alive = FAlive;
      // Makes Deactivate ignore the activation change that hiding causes, so the popups further
      // down the list stay open.
      FClosing = true;
      try {
        HidePopup();
      } catch (...) {
        if (*Alive) FClosing = false;
        throw;
      }
      if (!*Alive) return;
      FClosing = false;
      // Tells the owner's window to act as if it had just received the focus; the message by
      // itself does not move the focus.
      if (HWND H = OwnHandle(FOwnerControl)) SendMessageA(H, WM_SETFOCUS, 0, 0);
      return;
    }
    case CM_SHOWPOPUPWINDOW:
      ShowPopup(FFocusControl);
      return;
    default:
      break;
  }
  inherited::Dispatch(Message);
}

// --- The list and the membership tests.

const std::vector<TcxCustomPopupWindow*>& OpenPopups() { return List(); }

bool IsPopupWindowOpen(const TCustomForm* AForm) {
  for (TcxCustomPopupWindow* P : List())
    if (P == AForm) return true;
  return false;
}

// A null window never matches, even for a control that has no window yet. Without ADeep just the
// control's own window counts.
bool IsControlWindow(TControl* AControl, HWND AWnd, bool ADeep) {
  if (!AControl) return false;
  if (OwnHandle(AControl) == AWnd && AWnd) return true;
  return ADeep && BelongsToControl(AControl, AWnd);
}

// True for windows inside the control but not for its own window. The system's child relation is
// tried first, then the control tree, which also reaches popups.
bool BelongsToControl(TControl* AControl, HWND AWnd) {
  if (!AControl || !AWnd) return false;
  const HWND Own = OwnHandle(AControl);
  if (Own == AWnd) return false;
  if (Own && IsChild(Own, AWnd)) return true;
  return BelongsToControlTree(AControl, AWnd);
}

// Follows ownership as well as parenthood. If edit E in popup A opened popup B, a window of B
// belongs to E and through E to A, so a click in B does not count as outside A.
bool BelongsToControlTree(TControl* AControl, HWND AWnd) {
  if (auto* W = dynamic_cast<TWinControl*>(AControl))
    for (Integer I = 0; I < W->ControlCount(); ++I) {
      auto* Child = dynamic_cast<TWinControl*>(W->Controls(I));
      if (!Child) continue;
      const HWND H = OwnHandle(Child);
      if (H && H == AWnd) return true;
      if (BelongsToControlTree(Child, AWnd)) return true;
      if (H && IsChild(H, AWnd)) return true;
    }
  const std::vector<TcxCustomPopupWindow*> Open(List());
  if (dynamic_cast<TcxCustomPopupWindow*>(AControl))
    for (TcxCustomPopupWindow* P : Open)
      if (P != AControl && P->OwnerControl() && GetParentForm(P->OwnerControl()) == AControl &&
          ((OwnHandle(P) == AWnd && AWnd) || BelongsToControlTree(P, AWnd)))
        return true;
  for (TcxCustomPopupWindow* P : Open)
    if (P != AControl && P->OwnerControl() == AControl &&
        ((OwnHandle(P) == AWnd && AWnd) || BelongsToControlTree(P, AWnd)))
      return true;
  return false;
}

bool IsWindowInOwnerForm(TControl* AOwnerControl, HWND AWnd) {
  if (!AOwnerControl) return false;
  TCustomForm* F = GetParentForm(AOwnerControl);
  if (!F) return false;
  if (IsControlWindow(F, AWnd, true)) return true;
  // The form may sit inside a window the class library does not know, so the climb goes on by
  // window handle.
  if (F->GetParent() || !F->HandleAllocated()) return false;
  HWND Outer = F->Handle();
  // For a top-level window GetParent can return the owner instead of a parent; the IsChild test
  // stops the climb there.
  for (HWND P = GetParent(Outer); P && IsChild(P, Outer); P = GetParent(Outer)) Outer = P;
  if (Outer == F->Handle()) return false;
  return AWnd == Outer || IsChild(Outer, AWnd);
}

bool IsInMdiSiblingArea(TcxCustomPopupWindow*, HWND) { return false; }

// Climbs to the first window that is not a child, or to the last one reached when no parent is
// left. Null gives null.
HWND FindNonChildAncestor(HWND AWnd) {
  HWND W = AWnd;
  while (W && (GetWindowLongA(W, GWL_STYLE) & WS_CHILD)) {
    HWND P = GetParent(W);
    if (!P) break;
    W = P;
  }
  return W;
}

bool PopupMouseHookAllowsClick(HWND AWnd, UINT AMsg, TPoint APoint) {
  bool Answer = true;
  size_t I = 0;
  while (I < List().size()) {
    TcxCustomPopupWindow* P = List()[I];
    // A focus-taking popup that is not the active form is left alone, as is one that contains the
    // clicked window.
    if (P->GetCaptureFocus() && !(Screen && Screen->ActiveForm() == P)) {
      ++I;
      continue;
    }
    if (IsControlWindow(P, AWnd, true)) {
      ++I;
      continue;
    }
    TControl* O = P->OwnerControl();
    TCustomForm* OwnerParentForm = O ? GetParentForm(O) : nullptr;
    auto* ParentPopup = dynamic_cast<TcxCustomPopupWindow*>(OwnerParentForm);
    // A popup closes on a click in its owner's form, or when it was opened from a popup that is no
    // longer open. With passive A and then B from inside A, a click on A's form hides A, the walk
    // restarts, and B goes because A has left the list.
    if (IsWindowInOwnerForm(O, AWnd) || (ParentPopup && !InList(ParentPopup))) {
      // Worked out before hiding, while the owner and its rectangle are still as the user saw
      // them.
      const bool OnOwner = IsControlWindow(O, AWnd, true) && (AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) &&
                           P->GetOwnerScreenRect().Contains(APoint);
      GMouseHookClosing = true;
      P->SetClosing(true);
      const std::shared_ptr<bool> Alive = PopupAliveToken(P);
      try {
        P->HidePopup();
      } catch (...) {
        GMouseHookClosing = false;
        if (*Alive) P->SetClosing(false);
        throw;
      }
      GMouseHookClosing = false;
      if (*Alive) P->SetClosing(false);
      if (OnOwner && *Alive) {
        TControl* Now = P->OwnerControl();
        // If hiding made the clicked owner vanish, the click is discarded, or it would land on
        // whatever now lies beneath.
        if (!Now || IsDestroying(Now) || !Now->GetVisible()) Answer = false;
      }
      // HidePopup may have removed any number of entries, so the old index means nothing and the
      // walk starts over.
      I = 0;
      continue;
    }
    if (OwnerParentForm && OwnerParentForm->GetFormStyle() == fsMDIChild && IsInMdiSiblingArea(P, AWnd)) {
      P->HidePopup();
      I = 0;
      continue;
    }
    ++I;
  }
  return Answer;
}

// --- Start-up.

namespace {
TcxUnitStartCount GPopupUnitStart;
}

void cxContainerPopupInitialization() {
  if (!GPopupUnitStart.First()) return;
  // The list comes before the hooks that read it. The hooks cover the calling thread alone, so
  // popups have to live on that thread.
  if (!GOpenPopups) GOpenPopups = new std::vector<TcxCustomPopupWindow*>();
  const DWORD Thread = GetCurrentThreadId();
  if (!GCallWndProcHook) GCallWndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, &CallWndProcHook, nullptr, Thread);
  if (!GGetMessageHook) GGetMessageHook = SetWindowsHookExA(WH_GETMESSAGE, &GetMessageHook, nullptr, Thread);
  if (!GMouseHook) GMouseHook = SetWindowsHookExA(WH_MOUSE, &MouseHook, nullptr, Thread);
}

void cxContainerPopupFinalization() {
  if (!GPopupUnitStart.Finish()) return;
  // The hooks go before the list is deleted, so no hook can run against a freed list.
  if (GMouseHook) UnhookWindowsHookEx(GMouseHook);
  if (GGetMessageHook) UnhookWindowsHookEx(GGetMessageHook);
  if (GCallWndProcHook) UnhookWindowsHookEx(GCallWndProcHook);
  GMouseHook = GGetMessageHook = GCallWndProcHook = nullptr;
  delete GOpenPopups;
  GOpenPopups = nullptr;
  SavedProcs().clear();
}

// A count below three after start-up means that the system refused a hook.
int PopupHookCount() { return (GCallWndProcHook ? 1 : 0) + (GGetMessageHook ? 1 : 0) + (GMouseHook ? 1 : 0); }
