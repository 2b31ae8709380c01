// dxBarHooks.cpp — the thread hooks that give bars their keys and clicks
// (Alt and F10 for the main menu, shortcuts anywhere on the form, keys to an
// open menu, clicks outside menus, context menus of bound controls), the
// owner form's messages, the hint timing, popup menus and their links.
#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarCustomizingHooks.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarOwnFont.h"
#include "bars/model/dxBarStrs.h"
#include "bars/model/dxBarUnitServices.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "bars/drawing/dxBarDrawing.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/base/cxClasses.h"
#include "controls/base/cxControlHelpers.h"
#include "platform/win/SysMetrics.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Paint.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Help.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace {
// A shortcut's item waiting for its click; the guard learns if it goes.
struct TPendingClick {
  TdxBarItem* Item = nullptr;
  TdxBarItemLink* Link = nullptr;
  std::unique_ptr<TcxObjectLinkGuard> Alive;
};

struct TUnitState {
  HHOOK Keyboard = nullptr, Mouse = nullptr, CallWnd = nullptr;
  TdxBarHintWindow* Hint = nullptr;
  HWND Utility = nullptr;
  bool AltAlone = false;
  WORD EatKeyUp = 0;
  bool CaptionButton = false;
  bool InMouseHook = false, InCallWndHook = false;
  std::vector<TCustomdxBarControl*> ToFree;
  bool FreePosted = false;
  std::deque<TPendingClick> PendingClicks;  // one posted message each, in order
  // Hint timing.
  TdxBarManager* HintManager = nullptr;
  TCustomdxBarControl* HintBar = nullptr;
  UINT_PTR HintTimer = 0, QuickTimer = 0;
  bool HintShowTimer = false;  // the hint timer waits to show (else to hide)
  bool QuickReshow = false;
  bool HintShown = false;
  bool ShowPendingPosted = false;
  AnsiString HintText;
};
TUnitState& U() {
  static TUnitState S;
  return S;
}

constexpr UINT WM_DXBAR_FREE = WM_USER + 3;

void FreePending() {
  U().FreePosted = false;
  std::vector<TCustomdxBarControl*> List;
  List.swap(U().ToFree);
  for (TCustomdxBarControl* B : List)
    if (IsLiveBarControl(B)) delete B;
}

constexpr UINT WM_DXBAR_SHOWPENDING = WM_USER + 5;
constexpr UINT WM_DXBAR_CLICKSHORTCUT = WM_USER + 6;

void ClickShortCutItemNow(TdxBarItem* AItem, TdxBarItemLink* ALink) {
  AItem->SetClickedLink(ALink);
  TcxObjectLinkGuard Alive(AItem);
  AItem->Click();
  if (Alive.Alive() && AItem->ClickedLink() == ALink) AItem->SetClickedLink(nullptr);
}

bool HasLink(const TdxBarItem* AItem, const TdxBarItemLink* ALink) {
  for (Integer I = 0; I < AItem->GetLinkCount(); ++I)
    if (AItem->GetLink(I) == ALink) return true;
  return false;
}

void ClickPendingShortCut() {
  if (U().PendingClicks.empty()) return;
  TPendingClick C = std::move(U().PendingClicks.front());
  U().PendingClicks.pop_front();
  if (!C.Alive->Alive()) return;
  // Disabled meanwhile: Click itself refuses.
  ClickShortCutItemNow(C.Item, HasLink(C.Item, C.Link) ? C.Link : nullptr);
}

void UtilityWndProc(TMessage& M) {
  if (M.Msg == WM_DXBAR_FREE) {
    FreePending();
    return;
  }
  if (M.Msg == WM_DXBAR_CLICKSHORTCUT) {
    ClickPendingShortCut();
    return;
  }
  if (M.Msg == WM_DXBAR_SHOWPENDING) {
    U().ShowPendingPosted = false;
    // Whatever took the bars' windows is over: those whose form and site
    // have windows again show.
    for (Integer I = 0; I < BarManagers().Count(); ++I) {
      TdxBarManager* Mgr = BarManagers().Get(I);
      if (TCustomForm* F = Mgr->OwnerForm(); F && F->HandleAllocated()) dxBarShowPendingBars(Mgr, nullptr);
    }
    return;
  }
  M.Result = DefWindowProcA(U().Utility, M.Msg, M.WParam, M.LParam);
}

TdxBarManager* ManagerOfWindow(HWND Wnd) {
  TWinControl* C = FindControl(Wnd);
  while (!C && Wnd) {
    Wnd = ::GetParent(Wnd);
    C = FindControl(Wnd);
  }
  if (!C) return nullptr;
  TCustomForm* F = GetParentForm(C);
  return F ? GetBarManagerOfForm(F) : nullptr;
}

TdxBarManager* ManagerOfFocus() {
  HWND Focus = GetFocus();
  if (TdxBarManager* M = ManagerOfWindow(Focus)) return M;
  return ManagerOfWindow(GetActiveWindow());
}

// The managers a key is for. The form is the active window's when it is an
// enabled form not being designed. The primary manager is its own (or, for
// a modeless form on another form, that form's); a form of its own with no
// manager borrows the main form's when that manager allows calls from
// other forms and the main form is enabled. The secondary manager is the
// form's own, else the primary.
struct TKeyManagers {
  TdxBarManager* Primary = nullptr;
  TdxBarManager* Secondary = nullptr;
};

TKeyManagers ChooseKeyManagers() {
  TKeyManagers R;
  TWinControl* Active = FindControl(GetActiveWindow());
  auto* F = dynamic_cast<TCustomForm*>(Active);
  // A bar window that came to the front stands for its manager's form.
  if (auto* B = dynamic_cast<TCustomdxBarControl*>(Active); B && B->BarManager()) F = B->BarManager()->OwnerForm();
  // No form active (none yet, or a window of no form): the focus's form.
  if (!F)
    if (TWinControl* Focused = FindControl(GetFocus())) F = GetParentForm(Focused);
  if (!F || !F->HandleAllocated() || !IsWindowEnabled(F->Handle()) || F->ComponentState().Contains(csDesigning))
    return R;
  TdxBarManager* Own = GetBarManagerOfForm(F);
  TdxBarManager* M = Own;
  if (!M && !F->FormState().Contains(fsModal))
    if (auto* ParentForm = dynamic_cast<TCustomForm*>(FindControl(::GetParent(F->Handle()))))
      M = GetBarManagerOfForm(ParentForm);
  R.Primary = M;
  if (!M && (F->GetFormStyle() == fsNormal || F->GetFormStyle() == fsStayOnTop) && Application)
    if (TCustomForm* Main = Application->MainForm(); Main && Main != F && Main->HandleAllocated())
      if (TdxBarManager* MM = GetBarManagerOfForm(Main);
          MM && MM->GetAllowCallFromAnotherForm() && IsWindowEnabled(Main->Handle()))
        R.Primary = MM;
  R.Secondary = Own ? Own : R.Primary;
  return R;
}

// The state as of the key message being handled: input queued behind it
// (an Alt released right after Alt+E) must not change what it means.
bool KeyDown(int Vk) { return GetKeyState(Vk) < 0; }

bool SearchShortCut(TdxBarManager* M, TShortCut S) {
  if (TdxBar* Main = M->MainMenuBar())
    if (Main->ItemLinks()->FindShortCut(S)) return true;
  for (Integer I = 0; I < M->Bars()->Count(); ++I) {
    TdxBar* B = M->Bars()->GetItem(I);
    if (B->GetIsMainMenu() || !B->GetVisible()) continue;
    TCustomdxBarControl* W = B->ItemLinks()->BarControl();
    if (!W || !W->HandleAllocated() || !IsWindowVisible(W->Handle())) continue;
    if (B->ItemLinks()->FindShortCut(S)) return true;
  }
  return false;
}

bool ProcessShortCutKey(TdxBarManager* M, TdxBarManager* Second, WORD Key) {
  TShortCut S = Key;
  if (KeyDown(VK_SHIFT)) S |= scShift;
  if (KeyDown(VK_CONTROL)) S |= scCtrl;
  if (KeyDown(VK_MENU)) S |= scAlt;
  if (auto* Focused = FindControl(GetFocus()))
    if (TdxBarManager* FM = ManagerOfWindow(GetFocus()))
      if (dxBarPopupMenuLinks(FM)->ProcessShortCut(Focused, S)) return true;
  if (SearchShortCut(M, S)) return true;
  if (Second && Second != M && SearchShortCut(Second, S)) return true;
  if (!KeyDown(VK_MENU)) return false;
  // Alt with a character: the accelerator of a main-menu title or of a
  // toolbar entry.
  char Ch = 0;
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) Ch = char(Key);
  if (!Ch) return false;
  TdxBarItemLink* L = nullptr;
  const bool Shift = KeyDown(VK_SHIFT);
  for (TdxBarManager* Mgr : {M, Second == M ? nullptr : Second}) {
    if (L || !Mgr) continue;
    if (TdxBar* Main = Mgr->MainMenuBar()) L = Main->ItemLinks()->FindAccelerator(Ch, Shift);
    for (Integer I = 0; !L && I < Mgr->Bars()->Count(); ++I) {
      TdxBar* B = Mgr->Bars()->GetItem(I);
      if (!B->GetIsMainMenu() && B->GetVisible() && B->ItemLinks()->BarControl())
        L = B->ItemLinks()->FindAccelerator(Ch, Shift);
    }
  }
  if (!L || !L->GetItem() || !L->GetItem()->GetEnabled() || !L->Control()) return false;
  auto* W = dynamic_cast<TdxBarControl*>(L->Links()->BarControl());
  if (!W) return false;
  TdxBarItemControl* C = L->Control();
  const bool Unique = L->NextWithSameAccelerator() == L;
  if (!Unique || dynamic_cast<TdxBarWinControl*>(C)) {
    W->EnterMenuMode(C);
    return true;
  }
  if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(C)) {
    W->EnterMenuMode(C);
    W->SetMenusOpenOnSelect(true);
    Sub->Click(false);
  } else C->Click(false);
  return true;
}

LRESULT BarKeyboardHookProc(int Code, WPARAM W, LPARAM L) {
  TUnitState& S = U();
  const bool Up = L < 0 || (std::uintptr_t(L) & 0x80000000u);
  const WORD Key = WORD(W);
  auto Next = [&] { return CallNextHookEx(S.Keyboard, Code, W, L); };
  if (Code == HC_NOREMOVE) return Next();
  if (S.CaptionButton) return 1;
  if (Code < 0 || Key == VK_PROCESSKEY) return Next();
  if (Up && S.EatKeyUp == Key) {
    S.EatKeyUp = 0;
    return 1;
  }
  // A drag loop holding the unit's capture reads its keys (Esc) itself.
  if (S.Utility && GetCapture() == S.Utility) return Next();
  // While a menu is torn off into a bar the detaching loop reads the keys.
  if (TCustomdxBarControl* Active = GetActiveBarControl();
      Active && !(Active->BarManager() && Active->BarManager()->IsDetachingSubMenu())) {
    auto* Win = dynamic_cast<TdxBarWinControl*>(Active->SelectedControl());
    if (!Active->IsCustomizing() && !(Win && Win->Editing())) {
      if (!Up) S.EatKeyUp = Key;
      SendMessageA(Active->Handle(), Up ? WM_KEYUP : WM_KEYDOWN, W, L);
      if (GetActiveBarControl() || GetKeyState(Key) >= 0) S.EatKeyUp = 0;
      S.AltAlone = false;
      return 1;
    }
    // Customizing: Esc ends a drag the bar window holds the mouse for.
    if (Active->IsCustomizing() && Key == VK_ESCAPE) {
      if (Active->HandleAllocated() && GetCapture() == Active->Handle()) ReleaseCapture();
      return 1;
    }
  }
  if (GetCapture()) return Next();
  // The context-menu key, or Shift+F10: the focused control's bound menu.
  if ((Up && Key == VK_APPS) || (!Up && Key == VK_F10 && KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL))) {
    if (TdxBarManager* FM = ManagerOfFocus())
      if (auto* Focused = FindControl(GetFocus()))
        if (dxBarPopupMenuLinks(FM)->ProcessContextMenu(Focused, {-1, -1})) return 1;
  }
  const TKeyManagers Managers = ChooseKeyManagers();
  TdxBarManager* M = Managers.Primary;
  if (!M || M->IsDesigning() || M->IsCustomizing() || M->MenuModeBar()) return Next();
  if (!Up) {
    if (Key == VK_MENU) S.AltAlone = true;
    else {
      S.AltAlone = false;
      if (ProcessShortCutKey(M, Managers.Secondary, Key)) {
        S.EatKeyUp = Key;
        return 1;
      }
    }
    return Next();
  }
  bool Swallow = false;
  if (TdxBar* Main = M->MainMenuBar())
    if (auto* MW = dynamic_cast<TdxBarControl*>(Main->ItemLinks()->BarControl()); MW && MW->HandleAllocated()) {
      BYTE State[256];
      GetKeyboardState(State);
      bool AnyDown = false;
      for (int I = 0; I < 256; ++I)
        if (State[I] & 0x80) AnyDown = true;
      const bool AltAlone = Key == VK_MENU && S.AltAlone && !AnyDown;
      const bool F10 = Key == VK_F10 && M->GetUseF10ForMenu() && !KeyDown(VK_SHIFT) && !KeyDown(VK_MENU) &&
                       !KeyDown(VK_CONTROL);
      if (AltAlone || F10) {
        MW->EnterMenuMode(nullptr);
        Swallow = true;
      }
    }
  S.AltAlone = false;
  return Swallow ? 1 : Next();
}

bool IsMouseButtonMessage(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

// The mouse message is over an entry of a bar window.
bool IsOnItemControl(const MOUSEHOOKSTRUCT* H) {
  auto* B = dynamic_cast<TCustomdxBarControl*>(FindControl(H->hwnd));
  return B && B->HandleAllocated() && B->GetControlAtPos(B->ScreenToClient(H->pt)) != nullptr;
}

bool IsMenuAnimating(TCustomdxBarControl* Active) {
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(Active);
  return Menu && Menu->Animating();
}

LRESULT BarMouseHookProc(int Code, WPARAM W, LPARAM L) {
  TUnitState& S = U();
  auto Next = [&] { return CallNextHookEx(S.Mouse, Code, W, L); };
  if (Code < 0 || S.InMouseHook) return Next();
  const UINT Msg = UINT(W);
  auto* H = reinterpret_cast<MOUSEHOOKSTRUCT*>(L);
  S.InMouseHook = true;
  struct TGuard {
    ~TGuard() { U().InMouseHook = false; }
  } Guard;
  if (Code == HC_ACTION && Msg == WM_MOUSEWHEEL) {
    const auto* Ex = reinterpret_cast<MOUSEHOOKSTRUCTEX*>(L);
    // An edit item being typed in takes the wheel (a combo steps through
    // its entries or scrolls its open list).
    if (!GetActiveBarControl())
      if (TWinControl* Edit = FindControl(GetFocus()))
        if (auto* Bar = dynamic_cast<TCustomdxBarControl*>(Edit->GetParent()))
          if (TdxBarItemControl* Sel = Bar->SelectedControl(); Sel && Sel->MouseWheel(short(HIWORD(Ex->mouseData))))
            return 1;
    // The wheel scrolls the open menu under the cursor, else the innermost
    // one; it never reaches the focused control behind an open menu.
    if (TCustomdxBarControl* Active = GetActiveBarControl()) {
      TCustomdxBarControl* Target = nullptr;
      for (TCustomdxBarControl* B = Active; B && !Target; B = B->ParentBar())
        if (dynamic_cast<TdxBarSubMenuControl*>(B) && B->HandleAllocated()) {
          TRect R;
          GetWindowRect(B->Handle(), &R);
          if (PtInRect(&R, H->pt)) Target = B;
        }
      const Integer Delta = short(HIWORD(Ex->mouseData));
      // A selected combo steps through its entries (or scrolls its list).
      if (!Target)
        if (TdxBarItemControl* Sel = Active->SelectedControl(); Sel && Sel->MouseWheel(Delta)) return 1;
      if (!Target && dynamic_cast<TdxBarSubMenuControl*>(Active)) Target = Active;
      if (Target && Target->HandleAllocated()) {
        SendMessageA(Target->Handle(), WM_MOUSEWHEEL, WPARAM(Ex->mouseData & 0xFFFF0000u),
                     LPARAM((std::uint32_t(std::uint16_t(H->pt.Y)) << 16) | std::uint16_t(H->pt.X)));
      }
      return 1;
    }
  }
  if (Code == HC_ACTION && (IsMouseButtonMessage(Msg) || Msg == WM_MOUSEWHEEL))
    if (TdxBarControl* T = dxBarMarkMenuOwner(); T && T->HandleAllocated()) {
      // A press on the toolbar's mark closes the mark's menu (and is not
      // seen again by the toolbar, which would open it anew); any press
      // outside that menu closes it too.
      const TRect Hit = T->GetPainter()->GetBarMarkHitRect(T->PaintWindow());
      const bool OnMark = H->hwnd == T->Handle() && PtInRect(&Hit, T->ScreenToClient(H->pt));
      if (OnMark && Msg != WM_RBUTTONDOWN && Msg != WM_NCRBUTTONDOWN) {
        T->SetMarkState(1);
        return 1;
      }
      if (!OnMark && !dxBarIsOpenBarWindow(H->hwnd)) T->SetMarkState(0);
    }
  if (Code == HC_ACTION && GetActiveBarControl() &&
      (Msg == WM_RBUTTONUP || Msg == WM_NCRBUTTONUP || Msg == WM_MBUTTONUP || Msg == WM_NCMBUTTONUP)) {
    // The release of a right or middle press that closed the menus goes
    // nowhere: on no bar item and outside the open bar windows it would
    // open a context menu behind them.
    if (!dxBarIsOpenBarWindow(H->hwnd) && !IsOnItemControl(H)) return 1;
  }
  if (Code == HC_ACTION && GetActiveBarControl()) {
    // A press outside every open menu closes the chain. So does the release
    // of a press that opened a menu from a bar (a title pressed and the
    // mouse let go away from the menus); a context menu's stays open.
    // The toolbar whose mark opened the menu stands where the menu's parent
    // would: a release there (the mark's own press let go) stops the walk.
    TdxBarControl* MarkOwner = dxBarMarkMenuOwner();
    const bool OnMarkOwner = MarkOwner && MarkOwner->HandleAllocated() && MarkOwner->Handle() == H->hwnd;
    const bool LeftRelease = (Msg == WM_LBUTTONUP || Msg == WM_NCLBUTTONUP) && !IsOnItemControl(H) && !OnMarkOwner;
    while (TCustomdxBarControl* Active = GetActiveBarControl()) {
      const bool ReleaseCounts = LeftRelease && !Active->IsCustomizing() && !IsMenuAnimating(Active) &&
                                 (dynamic_cast<TdxBarControl*>(Active) || Active->ParentBar());
      if (!IsMouseButtonMessage(Msg) && !ReleaseCounts) break;
      if (dxBarIsOpenBarWindow(H->hwnd)) break;
      Active->HideAll();
    }
    // The unit's capture window takes the mouse while a bar or a torn-off
    // menu is dragged; it is never visible.
    if (H->hwnd != S.Utility && (!IsWindow(H->hwnd) || !IsWindowVisible(H->hwnd))) return 1;
  }
  if (Code == HC_ACTION && (Msg == WM_RBUTTONUP || Msg == WM_NCRBUTTONUP) && !GetActiveBarControl()) {
    TWinControl* C = FindControl(H->hwnd);
    if (C && C->GetEnabled() && !dynamic_cast<TCustomdxBarControl*>(C))
      if (TCustomForm* F = GetParentForm(C))
        if (TdxBarManager* M = GetBarManagerOfForm(F); M && !M->IsDesigning()) {
          TPoint P = H->pt;
          // Shown once the release is through, from the queue.
          PostMessageA(S.Utility, WM_USER + 4, WPARAM(H->hwnd), LPARAM((std::uint32_t(P.Y) << 16) | std::uint16_t(P.X)));
        }
  }
  return Next();
}

LRESULT BarCallWndProcHookProc(int Code, WPARAM W, LPARAM L) {
  TUnitState& S = U();
  if (Code >= 0 && !S.InCallWndHook) {
    auto* C = reinterpret_cast<CWPSTRUCT*>(L);
    S.InCallWndHook = true;
    try {
      if (auto* F = dynamic_cast<TCustomForm*>(FindControl(C->hwnd)))
        if (TdxBarManager* M = GetBarManagerOfForm(F)) dxBarHandleFormMessage(M, C->message, C->wParam, C->lParam);
    } catch (...) {
      S.InCallWndHook = false;
      throw;
    }
    S.InCallWndHook = false;
  }
  return CallNextHookEx(S.CallWnd, Code, W, L);
}

struct TUtilityTarget : TObject {
  void WndProc(TMessage& M);
};
TUtilityTarget GUtilityTarget;

void TUtilityTarget::WndProc(TMessage& M) {
  if (M.Msg == WM_USER + 4) {
    HWND Wnd = HWND(M.WParam);
    TPoint P{short(M.LParam & 0xFFFF), short((std::uint32_t(M.LParam) >> 16) & 0xFFFF)};
    if (!IsWindow(Wnd)) return;
    TWinControl* C = FindControl(Wnd);
    if (!C) return;
    if (TCustomForm* F = GetParentForm(C))
      if (TdxBarManager* Mgr = GetBarManagerOfForm(F)) dxBarPopupMenuLinks(Mgr)->ProcessContextMenu(C, P);
    return;
  }
  UtilityWndProc(M);
}

// --- hints -----------------------------------------------------------------

void StopHintTimer() {
  if (U().HintTimer) KillTimer(nullptr, U().HintTimer);
  U().HintTimer = 0;
}
void StopQuickReshowTimer() {
  if (U().QuickTimer) KillTimer(nullptr, U().QuickTimer);
  U().QuickTimer = 0;
  U().QuickReshow = false;
}

void HideHintWindow() {
  if (U().Hint && U().Hint->HandleAllocated()) U().Hint->ReleaseHandle();
  U().HintShown = false;
}

void QuickTimerProc(HWND, UINT, UINT_PTR, DWORD) { StopQuickReshowTimer(); }

// Takes a showing hint away. Rearm: the newly hot item has no hint, so the
// hint of the next one, within 400 ms, shows at once; the pointer leaving
// the bars arms nothing.
void CancelHint(bool Rearm) {
  TUnitState& S = U();
  StopHintTimer();
  if (S.HintShown) {
    HideHintWindow();
    StopQuickReshowTimer();
    if (Rearm) {
      S.QuickReshow = true;
      S.QuickTimer = SetTimer(nullptr, 0, 400, QuickTimerProc);
    }
  }
  S.HintManager = nullptr;
}

void HintTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  StopHintTimer();
  if (U().HintShowTimer) dxBarShowHintNow(U().HintManager);
  else {
    HideHintWindow();
    U().HintManager = nullptr;
  }
}

}  // namespace

void dxBarShowPendingBarsLater() {
  TUnitState& S = U();
  if (S.ShowPendingPosted || !S.Utility) return;
  S.ShowPendingPosted = PostMessageA(S.Utility, WM_DXBAR_SHOWPENDING, 0, 0) != 0;
}

void dxBarFreeLater(TCustomdxBarControl* ABar) {
  TUnitState& S = U();
  if (std::find(S.ToFree.begin(), S.ToFree.end(), ABar) == S.ToFree.end()) S.ToFree.push_back(ABar);
  if (!S.FreePosted && S.Utility) {
    S.FreePosted = true;
    PostMessageA(S.Utility, WM_DXBAR_FREE, 0, 0);
  }
}

void dxBarClickShortCutItem(TdxBarItem* AItem, TdxBarItemLink* ALink) {
  TUnitState& S = U();
  if (S.Utility && HookRunning(WH_KEYBOARD)) {
    S.PendingClicks.push_back({AItem, ALink, std::make_unique<TcxObjectLinkGuard>(AItem)});
    if (PostMessageA(S.Utility, WM_DXBAR_CLICKSHORTCUT, 0, 0)) return;
    S.PendingClicks.pop_back();
  }
  ClickShortCutItemNow(AItem, ALink);
}

bool& dxBarCaptionButtonFlag() { return U().CaptionButton; }
HWND dxBarCaptureWindow() { return U().Utility; }

bool dxBarNextLoopMessage(MSG& Msg, const std::function<bool()>& Running) {
  while (Running()) {
    if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      if (Running()) WaitMessage();
      continue;
    }
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(int(Msg.wParam));
      return false;
    }
    if (Running()) return true;
    // The hooks ended the loop while this message was being read: it is the
    // outer loop's. A paint stays queued until the window is validated.
    if (Msg.message != WM_PAINT) PostMessageA(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
    return false;
  }
  return false;
}

void dxBarSetHintBar(TCustomdxBarControl* ABar) { U().HintBar = ABar; }
void dxBarHintBarDestroyed(TCustomdxBarControl* ABar) {
  if (U().HintBar == ABar) U().HintBar = nullptr;
  std::erase(U().ToFree, ABar);
}

TFont* dxBarMenuFont(TdxBarManager* AManager) { return AManager ? AManager->Font() : nullptr; }

TdxBarHintWindow* dxBarHintWindow() { return U().Hint; }

void dxBarManagerAdded(TdxBarManager* AManager) {
  TUnitState& S = U();
  if (!AManager->IsDesigning() && !S.Hint) S.Hint = new TdxBarHintWindow(nullptr);
  if (!S.Utility) S.Utility = AllocateHWnd(TWndMethod(&GUtilityTarget, &TUtilityTarget::WndProc));
  if (!S.Keyboard) S.Keyboard = SetWindowsHookExA(WH_KEYBOARD, BarKeyboardHookProc, nullptr, 0);
  if (!S.Mouse) S.Mouse = SetWindowsHookExA(WH_MOUSE, BarMouseHookProc, nullptr, 0);
  if (!S.CallWnd) S.CallWnd = SetWindowsHookExA(WH_CALLWNDPROC, BarCallWndProcHookProc, nullptr, 0);
}

void dxBarManagerRemoved(TdxBarManager* AManager) {
  TUnitState& S = U();
  if (S.HintManager == AManager) {
    StopHintTimer();
    StopQuickReshowTimer();
    HideHintWindow();
    S.HintManager = nullptr;
  }
  if (BarManagers().Count() > 0) return;
  FreePending();
  S.PendingClicks.clear();
  if (S.CallWnd) UnhookWindowsHookEx(S.CallWnd);
  if (S.Mouse) UnhookWindowsHookEx(S.Mouse);
  if (S.Keyboard) UnhookWindowsHookEx(S.Keyboard);
  S.CallWnd = S.Mouse = S.Keyboard = nullptr;
  StopHintTimer();
  StopQuickReshowTimer();
  delete S.Hint;
  S.Hint = nullptr;
  if (S.Utility) DeallocateHWnd(S.Utility);
  S.Utility = nullptr;
  S.AltAlone = false;
  S.EatKeyUp = 0;
  S.CaptionButton = false;
  S.HintBar = nullptr;
}

TdxBarPopupMenuLinks* dxBarPopupMenuLinks(TdxBarManager* AManager) { return AManager->GetPopupMenuLinks(); }

// Hint timing: 1000 ms before a hint shows, 10000 ms before it hides, and
// within 400 ms after one hid the next shows at once.
void dxBarUpdateHint(TdxBarManager* AManager, bool Show, const AnsiString& Text) {
  TUnitState& S = U();
  if (!S.Hint || !AManager) return;
  if (AManager->IsDesigning() || AManager->IsCustomizing() || !AManager->GetShowHint()) {
    // A hint that shows when the hints are switched off goes at once.
    if (!Show && S.HintShown) HideHintWindow();
    return;
  }
  S.HintText = Text;
  if (!Show) {
    CancelHint(false);
    return;
  }
  S.HintManager = AManager;
  StopHintTimer();
  // Moving from one item straight to the next while a hint shows, or soon
  // after one hid, shows the next hint at once.
  // A hint that is showing stays until the next one takes its place or,
  // when the new item has none, goes with the quick re-show armed.
  if (S.HintShown || S.QuickReshow) {
    dxBarShowHintNow(AManager);
    return;
  }
  S.HintShowTimer = true;
  S.HintTimer = SetTimer(nullptr, 0, 1000, HintTimerProc);
}

void dxBarShowHintNow(TdxBarManager* AManager) {
  TUnitState& S = U();
  if (!S.Hint || !AManager || !AManager->GetShowHint()) return;
  AnsiString Text = S.HintText;
  TCustomdxBarControl* Bar = IsLiveBarControl(S.HintBar) ? S.HintBar : nullptr;
  TPoint Cursor;
  GetCursorPos(&Cursor);
  if (Text.empty()) {
    TdxBarItemControl* C = Bar ? Bar->SelectedControl() : nullptr;
    if (!C || GetActiveBarControl()) return;
    // The item under the cursor is the one the hint is for.
    if (!Bar->HandleAllocated() || Bar->GetControlAtPos(Bar->ScreenToClient(Cursor)) != C) return;
    if (C->ShowsHint()) Text = GetShortHint(C->GetHint());
    if (auto* A = C->GetItem() ? dynamic_cast<TCustomAction*>(C->GetItem()->GetAction()) : nullptr)
      if (!A->DoHint(Text)) {
        CancelHint(true);
        return;
      }
    if (Text.empty() || (!C->GetEnabled() && !AManager->GetShowHintForDisabledItems())) {
      CancelHint(true);
      return;
    }
    const bool ShortCuts = AManager->GetShowShortCutInHint() || (Application && Application->HintShortCuts);
    if (ShortCuts && C->GetShortCut())
      if (const AnsiString Keys = ShortCutToText(C->GetShortCut()); !Keys.empty()) Text += " (" + Keys + ")";
  }
  if (Text.empty()) return;
  S.Hint->ActivateHintAt({Cursor.X, Cursor.Y + 20}, Text, AManager);
  S.HintShown = true;
  S.HintManager = AManager;
  StopQuickReshowTimer();
  StopHintTimer();
  S.HintShowTimer = false;
  S.HintTimer = SetTimer(nullptr, 0, 10000, HintTimerProc);
}

TdxBarHintWindow::TdxBarHintWindow(TComponent* AOwner) : THintWindow(AOwner) { SetColor(clInfoBk); }

void TdxBarHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarHintWindow::WndProc(TMessage& Message) {
  // The hint never takes the mouse: the bar under it keeps hot-tracking.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  THintWindow::WndProc(Message);
}

void TdxBarHintWindow::Paint() {
  TRect R = GetClientRect();
  const HDC DC = Canvas()->GetHandle();
  Canvas()->Brush()->SetColor(GetColor());
  Canvas()->FillRect(R);
  DrawEdge(DC, &R, BDR_RAISEDOUTER, BF_RECT);
  R = {R.Left + 3, R.Top + 3, R.Right - 1, R.Bottom - 1};
  // The text in the font it was measured with, on the window's colour.
  const HGDIOBJ Old = SelectObject(DC, GetFont()->GetHandle());
  const int Mode = SetBkMode(DC, TRANSPARENT);
  const COLORREF Color = SetTextColor(DC, ColorToRGB(GetFont()->GetColor()));
  AnsiString Text = GetCaption();
  DrawTextA(DC, Text.data(), Integer(Text.size()), &R, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
  SetTextColor(DC, Color);
  SetBkMode(DC, Mode);
  SelectObject(DC, Old);
}

void TdxBarHintWindow::ActivateHintAt(TPoint ScreenPt, const AnsiString& AText, TdxBarManager* AManager) {
  AnsiString Text = AText;
  SetCaption(Text);
  TFont* F = GetFont();
  if (AManager && AManager->GetUseSystemFont()) {
    NONCLIENTMETRICSA M{};
    M.cbSize = 340;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, M.cbSize, &M, 0)) {
      if (HFONT Status = CreateFontIndirectA(&M.lfStatusFont)) F->SetHandle(Status);
    } else {
      F->SetSize(8);
    }
  } else if (AManager) {
    F->Assign(AManager->Font());
  }
  F->SetColor(Screen ? Screen->HintFont()->GetColor() : clInfoText);
  SetColor(Application ? Application->HintColor : clInfoBk);
  TRect Work;
  GetMonitorWorkArea(ScreenPt, Work);
  // Measured on the screen: the window may have no device context yet.
  TRect R{0, 0, Work.Width(), 0};
  if (HDC DC = GetDC(nullptr)) {
    const HGDIOBJ Old = SelectObject(DC, F->GetHandle());
    DrawTextA(DC, Text.data(), Integer(Text.size()), &R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
  }
  const Integer W = R.Width() + 6, H = R.Height() + 6;
  Integer X = ScreenPt.X, Y = ScreenPt.Y;
  if (X + W > Work.Right) X = Work.Right - W;
  if (Y + H > Work.Bottom) Y = ScreenPt.Y - H - 20;
  X = std::max(X, Work.Left);
  Y = std::max(Y, Work.Top);
  SetBounds(X, Y, W, H);
  HandleNeeded();
  Invalidate();
  SetWindowPos(Handle(), HWND_TOPMOST, X, Y, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// Form messages

namespace {
// Help for what the user is on: the selected entry of an open menu (or the
// nearest menu up the chain whose selected entry has help), else the bar
// entry under the help request's point. Shown as a popup at the middle of
// the entry's bottom edge when the form has a help button, else as
// ordinary help.
void ShowBarHelp(TdxBarManager* M, TCustomForm* F, const HELPINFO& Info) {
  TdxBarItemControl* C = nullptr;
  Integer Context = 0;
  if (TCustomdxBarControl* A = GetActiveBarControl()) {
    TCustomdxBarControl* Root = A;
    for (TCustomdxBarControl* B = A; B && !C; B = B->ParentBar()) {
      Root = B;
      TdxBarItemControl* S = B->SelectedControl();
      if (S && S->GetItem() && S->GetItem()->GetHelpContext() != 0) C = S;
    }
    if (!C) {
      Context = Root->GetHelpContext();
      A->HideAll();
    }
  } else {
    HWND W = WindowFromPoint(Info.MousePos);
    if (auto* B = dynamic_cast<TCustomdxBarControl*>(FindControl(W)); B && B->BarManager() == M)
      C = B->GetControlAtPos(B->ScreenToClient(Info.MousePos));
  }
  TPoint At = Info.MousePos;
  if (C) {
    Context = C->GetItem() ? C->GetItem()->GetHelpContext() : 0;
    if (TCustomdxBarControl* Bar = C->Parent(); Bar && C->ItemLink()) {
      const TRect R = C->ItemLink()->GetItemRect();
      At = Bar->ClientToScreen({(R.Left + R.Right) / 2, R.Bottom});
    }
    if (TCustomdxBarControl* A = GetActiveBarControl()) A->HideAll();
  }
  if (!Context || !Application) return;
  if (F->GetBorderIcons().Contains(biHelp)) {
    Application->HelpCommand(Integer(HELP_SETPOPUP_POS), Integer((std::uint32_t(std::uint16_t(At.Y)) << 16) |
                                                                 std::uint16_t(At.X)));
    Application->HelpCommand(Integer(HELP_CONTEXTPOPUP), Context);
  } else {
    Application->HelpContext(Context);
  }
}
}  // namespace

namespace {
std::vector<TdxBarControl*> FloatingBarWindows(TdxBarManager* M) {
  std::vector<TdxBarControl*> L;
  for (Integer I = 0; I < M->Bars()->Count(); ++I)
    if (auto* W = dynamic_cast<TdxBarControl*>(M->Bars()->GetItem(I)->ItemLinks()->BarControl()))
      if (W->DockingStyle() == dsNone && M->Bars()->GetItem(I)->GetVisible() && W->HandleAllocated()) L.push_back(W);
  return L;
}

// Floating bars follow their form's activation. Wnd is the window that
// takes or loses it (nil when none is named).
void ShowFloatingBars(TdxBarManager* M, bool Show, bool Hiding, HWND Wnd) {
  if (M->ShowingFloatingBars()) return;
  TCustomForm* F = M->OwnerForm();
  M->SetShowingFloatingBars(true);
  struct TReset {
    TdxBarManager* M;
    ~TReset() { M->SetShowingFloatingBars(false); }
  } Reset{M};
  const bool HideWhenInactive = M->GetHideFloatingBarsWhenInactive();
  // Kept on screen, they draw their captions for the new activation.
  if (!HideWhenInactive && !Hiding)
    for (TdxBarControl* W : FloatingBarWindows(M))
      SetWindowPos(W->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (Show) {
    if (F->HandleAllocated() && IsIconic(F->Handle())) return;
    for (TdxBarControl* W : FloatingBarWindows(M)) ShowWindow(W->Handle(), SW_SHOWNOACTIVATE);
    return;
  }
  if (Wnd && F->HandleAllocated() && GetParent(Wnd) == F->Handle()) return;
  if (TCustomdxBarControl* A = GetActiveBarControl()) {
    const bool Own = A->BarManager() == M;
    bool ForCustomizing = false;
    if (M->IsCustomizing() && !Own)
      if (TdxBarManager* C = BarManagers().FirstCustomizingManager(); C && A->BarManager() == C)
        ForCustomizing = !A->HandleAllocated() || A->Handle() != Wnd;
    if (Own || ForCustomizing) A->HideAll();
  }
  if (!HideWhenInactive && !Hiding) return;
  if (Wnd && IsWindow(Wnd) && !(Application && Wnd == Application->Handle())) {
    // A message box or a dialog of the program that is no form keeps them,
    // and so does the customizing form while customizing.
    auto* Other = dynamic_cast<TCustomForm*>(FindControl(Wnd));
    // (The customizing form's unit sits above this one: known by its class name.)
    const bool CustomizingForm = Other && M->IsCustomizing() && Other->ClassName() == "TdxBarCustomizingForm";
    if (!Other || CustomizingForm) return;
  }
  for (TdxBarControl* W : FloatingBarWindows(M))
    SetWindowPos(W->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (F->HandleAllocated()) SendMessageA(F->Handle(), WM_NCACTIVATE, 0, 0);
}

// Floating bars come back onto the work area of the monitor the form is
// on, top and left edges first. A hidden bar has no window: its stored
// place moves, so that it shows on the screen again.
void KeepFloatingBarsOnScreen(TdxBarManager* M) {
  const TRect FR = M->OwnerForm()->BoundsRect();
  TRect Work;
  GetMonitorWorkArea({(FR.Left + FR.Right) / 2, (FR.Top + FR.Bottom) / 2}, Work);
  auto KeepOn = [&Work](TRect R) {
    if (R.Bottom > Work.Bottom) OffsetRect(&R, 0, Work.Bottom - R.Bottom);
    if (R.Top < Work.Top) OffsetRect(&R, 0, Work.Top - R.Top);
    if (R.Right > Work.Right) OffsetRect(&R, Work.Right - R.Right, 0);
    if (R.Left < Work.Left) OffsetRect(&R, Work.Left - R.Left, 0);
    return R;
  };
  for (Integer I = 0; I < M->Bars()->Count(); ++I) {
    TdxBar* B = M->Bars()->GetItem(I);
    if (auto* W = dynamic_cast<TdxBarControl*>(B->ItemLinks()->BarControl())) {
      if (W->DockingStyle() != dsNone) continue;
      const TRect R = KeepOn(W->BoundsRect());
      W->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    } else if (B->GetDockingStyle() == dsNone) {
      const TRect F = dxBarFloatingFrame(dxBarPainterOf(M), true);
      const TRect R = KeepOn({B->GetFloatLeft(), B->GetFloatTop(),
                              B->GetFloatLeft() + B->GetFloatClientWidth() + F.Left + F.Right,
                              B->GetFloatTop() + B->GetFloatClientHeight() + F.Top + F.Bottom});
      B->SetFloatLeft(R.Left);
      B->SetFloatTop(R.Top);
    }
  }
}

void SetFormActive(TdxBarManager* M, bool Active, bool Hiding, HWND Wnd) {
  M->SetFormActiveFlag(Active);
  ShowFloatingBars(M, Active, Hiding, Wnd);
}
}  // namespace

void dxBarShowFloatingBars(TdxBarManager* M, bool Show) {
  if (M->OwnerForm()) ShowFloatingBars(M, Show, /*Hiding=*/false, nullptr);
}

void dxBarHandleFormMessage(TdxBarManager* M, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TCustomForm* F = M->OwnerForm();
  if (!F) return;
  auto FloatingWindows = [M] { return FloatingBarWindows(M); };
  if (F->ComponentState().Contains(csDestroying)) {
    if (Msg != WM_DESTROY || M->IsDesigning()) return;
    // Saving on the way out must never throw out of the form's destructor:
    // a store that cannot be written loses the layout, not the program.
    try {
      if (M->GetStoreInRegistry()) M->SaveToRegistry(M->GetRegistryPath());
    } catch (...) {
    }
    try {
      if (M->GetStoreInIniFile()) M->SaveToIniFile(M->GetIniFileName());
    } catch (...) {
    }
    return;
  }
  switch (Msg) {
    case WM_ACTIVATE: {
      const bool Active = (WParam & 0xFFFF) != WA_INACTIVE;
      // Activation going to one of this manager's own bar windows is no
      // deactivation.
      if (!Active && LParam)
        if (auto* B = dynamic_cast<TCustomdxBarControl*>(FindControl(HWND(LParam))); B && B->BarManager() == M) return;
      SetFormActive(M, Active, false, HWND(LParam));
      // A form disabled while it is customized cannot take the keyboard:
      // its activation goes on to the customizing form, the owner named as
      // the window it came from.
      if (!M->ShowingFloatingBars() && M->GetFormActive() && M->IsCustomizing() && F->HandleAllocated() &&
          !IsWindowEnabled(F->Handle()))
        if (auto Find = dxBarCustomizingHooks().CustomizingForm)
          if (TCustomForm* C = Find(); C && C->HandleAllocated())
            SendMessageA(C->Handle(), WM_ACTIVATE, WParam, LPARAM(F->Handle()));
      return;
    }
    case WM_ACTIVATEAPP:
      if (WParam == 0) {
        SetFormActive(M, false, false, nullptr);
        // Another program has the mouse now: no entry stays hot, and no
        // entry of this manager stays chosen for customizing.
        for (Integer I = 0; I < M->Bars()->Count(); ++I)
          if (TCustomdxBarControl* W = M->Bars()->GetItem(I)->ItemLinks()->BarControl();
              W && W->SelectedControl() && W->HandleAllocated())
            SendMessageA(W->Handle(), WM_MOUSELEAVE, 0, 0);
        const TdxBarCustomizingHooks& H = dxBarCustomizingHooks();
        if (H.Selection && H.SetSelection)
          if (TdxBarItemControl* C = H.Selection(); C && C->Parent() && C->Parent()->BarManager() == M) {
            if (IsLiveBarControl(C->Parent()) && C->Parent()->HandleAllocated())
              SendMessageA(C->Parent()->Handle(), WM_MOUSELEAVE, 0, 0);
            H.SetSelection(nullptr);
          }
      }
      return;
    case WM_WINDOWPOSCHANGED:
      // A sub-menu editor of a customizing manager comes and goes with the form.
      if (M->IsCustomizing() && LParam)
        if (auto Follow = dxBarCustomizingHooks().OwnerFormShown) {
          const UINT Flags = reinterpret_cast<const WINDOWPOS*>(LParam)->flags;
          if (Flags & SWP_SHOWWINDOW) Follow(M, true);
          else if (Flags & SWP_HIDEWINDOW) Follow(M, false);
        }
      return;
    case WM_SYSCOMMAND:
      // Compared whole: every command that minimizes, maximizes, restores
      // or closes a form here (its caption buttons, its window menu, the
      // window manager's close) comes with the low bits clear.
      switch (WParam) {
        case SC_MINIMIZE:
        case SC_CLOSE:
          for (TdxBarControl* W : FloatingWindows())
            if (W->HandleAllocated()) ShowWindow(W->Handle(), SW_HIDE);
          break;
        case SC_MAXIMIZE:
        case SC_RESTORE:
          for (TdxBarControl* W : FloatingWindows())
            if (W->HandleAllocated()) {
              ShowWindow(W->Handle(), SW_SHOWNOACTIVATE);
              W->Update();
            }
          break;
        default:
          break;
      }
      return;
    case WM_SETTINGCHANGE:
      // The system's fonts changed: a manager on the system font takes it
      // again, a scaled one its height. Only a work-area change moves
      // floating bars.
      if (WParam == SPI_SETNONCLIENTMETRICS) {
        M->SyncFontWithSystem();
        return;
      }
      if (WParam != SPI_SETWORKAREA) return;
      [[fallthrough]];
    case WM_DISPLAYCHANGE:
      KeepFloatingBarsOnScreen(M);
      return;
    case WM_HELP:
      if (!M->IsDesigning() && LParam)
        if (const auto* Info = reinterpret_cast<const HELPINFO*>(LParam); Info->iContextType == HELPINFO_WINDOW)
          ShowBarHelp(M, F, *Info);
      return;
    case WM_CREATE:
      // The form's window was made anew: the bars that lost their windows
      // with the old one come back.
      dxBarShowPendingBars(M, nullptr);
      return;
    case WM_SYSCOLORCHANGE:
      // New system colours: everything made from them is made again, then
      // every bar window and its shadow draws again in them.
      dxBarUpdateScreenBitsPerPixel();
      CreateCheckeredBrush();
      M->RebuildStyleBrushes();
      ReloadOffice11Scheme();
      M->StyleChanged();
      dxBarRefreshShadows(M);
      return;
    case WM_CHILDACTIVATE:
      SetFormActive(M, true, false, nullptr);
      return;
    case WM_WINDOWPOSCHANGING:
      // The form is being hidden: its floating bars go with it.
      if (LParam && (reinterpret_cast<const WINDOWPOS*>(LParam)->flags & SWP_HIDEWINDOW))
        SetFormActive(M, false, true, nullptr);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Popup menus

TdxBarPopupMenu::TdxBarPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), FBackgroundBitmap(std::make_unique<TBitmap>()) {
  if (BarManagers().Count() == 0) throw Exception(dxBarStr(dxSBAR_NOBARMANAGERS));
  TdxBarManager* M = nullptr;
  if (auto* F = dynamic_cast<TCustomForm*>(AOwner)) M = GetBarManagerOfForm(F);
  if (!M) M = BarManagers().Get(0);
  FOwnFont = std::make_unique<TdxBarOwnFont>([this] { return dxBarMenuFont(FBarManager); },
                                              [this] { return FBarManager && FBarManager->GetScaled(); }, nullptr);
  FItemLinks = std::make_unique<TdxBarItemLinks>(M, this);
  FItemLinks->SetKeepsUsage(false);
  SetBarManager(M);
}

TdxBarPopupMenu::~TdxBarPopupMenu() {
  Destroying();
  ClearObjectLinks(this);
  FItemLinks.reset();
  if (FBarManager) FBarManager->RemovePopupMenu(this);
}

void TdxBarPopupMenu::Published(TPublished<TdxBarPopupMenu>& P) {
  P.Property("BackgroundBitmap", &TdxBarPopupMenu::GetBackgroundBitmap, &TdxBarPopupMenu::SetBackgroundBitmap);
  P.Property("BarManager", &TdxBarPopupMenu::BarManager, &TdxBarPopupMenu::SetBarManager);
  P.Property("BarSize", &TdxBarPopupMenu::GetBarSize, &TdxBarPopupMenu::SetBarSize).Default(0);
  // Written only when it is the menu's own: read back, a written font
  // would make it so.
  P.Property("Font", &TdxBarPopupMenu::GetFont, &TdxBarPopupMenu::SetFont).Stored(&TdxBarPopupMenu::GetUseOwnFont);
  P.Property("ItemLinks", &TdxBarPopupMenu::GetItemLinksProp, &TdxBarPopupMenu::SetItemLinksProp);
  P.Property("UseOwnFont", &TdxBarPopupMenu::GetUseOwnFont, &TdxBarPopupMenu::SetUseOwnFont).Default(false);
  P.Property("UseRecentItems", &TdxBarPopupMenu::GetUseRecentItems, &TdxBarPopupMenu::SetUseRecentItems)
      .Default(false);
  P.Property("OnCloseUp", &TdxBarPopupMenu::OnCloseUp, &TdxBarPopupMenu::OnCloseUp);
  P.Property("OnPaintBar", &TdxBarPopupMenu::OnPaintBar, &TdxBarPopupMenu::OnPaintBar);
  P.Property("OnPopup", &TdxBarPopupMenu::OnPopup, &TdxBarPopupMenu::OnPopup);
}

void TdxBarPopupMenu::SetBackgroundBitmap(TBitmap* Value) {
  if (Value) FBackgroundBitmap->Assign(Value);
  else FBackgroundBitmap->Assign(nullptr);
}

void TdxBarPopupMenu::SetFont(TFont* Value) { FOwnFont->Assign(Value); }
TFont* TdxBarPopupMenu::GetFont() const { return FOwnFont->Font(); }
bool TdxBarPopupMenu::GetUseOwnFont() const { return FOwnFont->UseOwnFont(); }
void TdxBarPopupMenu::SetUseOwnFont(bool Value) { FOwnFont->SetUseOwnFont(Value); }
HFONT TdxBarPopupMenu::FontHandle() const { return FOwnFont->Handle(); }
void TdxBarPopupMenu::ManagerFontChanged() { FOwnFont->SourceChanged(); }

bool TdxBarPopupMenu::GetUseRecentItems() const { return FItemLinks->KeepsUsageFlag(); }
void TdxBarPopupMenu::SetUseRecentItems(bool Value) { FItemLinks->SetKeepsUsage(Value); }

void TdxBarPopupMenu::SetItemLinksProp(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }

void TdxBarPopupMenu::SetBarManager(TdxBarManager* Value) {
  if (!Value && !ComponentState().Contains(csDestroying)) return;
  if (FBarManager == Value) return;
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBarManager = Value;
  if (FBarManager) FBarManager->AddPopupMenu(this);
  if (FItemLinks) FItemLinks->SetBarManager(Value);
  // Without a font of its own the menu follows its new manager's.
  if (FOwnFont && FBarManager && !FOwnFont->UseOwnFont()) FOwnFont->TakeSourceFont();
}

void TdxBarPopupMenu::Loaded() {
  TComponent::Loaded();
  FItemLinks->ApplyLoadedUsage(true);
}

TdxBarSubMenuControl* TdxBarPopupMenu::GetBarControl() const {
  return dynamic_cast<TdxBarSubMenuControl*>(FItemLinks->BarControl());
}

bool TdxBarPopupMenu::FindShortCut(TShortCut AShortCut) { return FItemLinks->FindShortCut(AShortCut); }

void TdxBarPopupMenu::DoCloseUp(TObject*) {
  FPoppedUp = false;
  if (OnCloseUp) OnCloseUp(this);
}

void TdxBarPopupMenu::DoPopup(TObject*) {
  FPoppedUp = true;
  if (OnPopup) OnPopup(this);
}

void TdxBarPopupMenu::PopupAt(Integer X, Integer Y) {
  if (GetBarControl() || !FBarManager) return;
  TCustomForm* F = dynamic_cast<TCustomForm*>(Owner());
  if (!F) F = FBarManager->OwnerForm();
  if (F && F->HandleAllocated()) F->Perform(CM_CANCELMODE);
  if (HWND Cap = GetCapture()) {
    SendMessageA(Cap, CM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  auto* W = new TdxBarSubMenuControl(FBarManager);
  W->SetItemLinks(FItemLinks.get());
  W->SetBounds(X, Y, W->GetWidth(), W->GetHeight());
  if (FHasExclude) W->SetOwnerRect(FExclude, nullptr);
  W->OwnerWidth = FOwnerWidth;
  W->OwnerHeight = FOwnerHeight;
  W->Animate = FAnimate;
  W->OnCloseUp = TNotifyEvent(this, &TdxBarPopupMenu::DoCloseUp);
  W->OnPopup = TNotifyEvent(this, &TdxBarPopupMenu::DoPopup);
  try {
    W->Show();
  } catch (...) {
    W->CloseAndFree();
    throw;
  }
  if (FDropDown) return;
  // The modal loop: until the menu closes every message is delivered but a
  // posted command, which is dropped. The bar hooks close the menu on Escape
  // or a press outside while the input is being read and then swallow it,
  // so reading can come back empty-handed with the menu already gone.
  TcxObjectLinkGuard Alive(this);
  MSG Msg;
  while (dxBarNextLoopMessage(Msg, [&] { return Alive.Alive() && FPoppedUp && GetBarControl(); })) {
    if (Msg.message == WM_COMMAND) continue;
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  // A menu window freed without closing leaves nobody to report the close.
  if (Alive.Alive() && FPoppedUp && !GetBarControl()) DoCloseUp(this);
}

void TdxBarPopupMenu::PopupAtCursor() {
  TPoint P;
  GetCursorPos(&P);
  PopupAt(P.X, P.Y);
}

void TdxBarPopupMenu::PopupFromItem(Integer X, Integer Y, Integer AOwnerWidth, Integer AOwnerHeight, bool AAnimate,
                                    const TRect* AExclude, bool ADropDown) {
  FOwnerWidth = AOwnerWidth;
  FOwnerHeight = AOwnerHeight;
  FAnimate = AAnimate;
  FHasExclude = AExclude != nullptr;
  if (AExclude) FExclude = *AExclude;
  FDropDown = ADropDown;
  struct TRestore {
    TdxBarPopupMenu* M;
    ~TRestore() {
      M->FOwnerWidth = M->FOwnerHeight = 0;
      M->FAnimate = true;
      M->FHasExclude = false;
      M->FDropDown = false;
    }
  } Restore{this};
  PopupAt(X, Y);
}

// ---------------------------------------------------------------------------
// Popup-menu links

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TdxBarPopupMenuLink::Published(TPublished<TdxBarPopupMenuLink>& P) {
  P.Property("Control", &TdxBarPopupMenuLink::GetControl, &TdxBarPopupMenuLink::SetControl);
  P.Property("PopupMenu", &TdxBarPopupMenuLink::GetPopupMenu, &TdxBarPopupMenuLink::SetPopupMenu);
  P.Property("ProcessChildren", &TdxBarPopupMenuLink::FProcessChildren, &TdxBarPopupMenuLink::FProcessChildren)
      .Default(true);
  P.Property("OnAction", &TdxBarPopupMenuLink::OnAction, &TdxBarPopupMenuLink::OnAction);
}

TdxBarManager* TdxBarPopupMenuLink::Manager() const {
  auto* L = dynamic_cast<TdxBarPopupMenuLinks*>(Collection());
  return L ? L->BarManager() : nullptr;
}

void TdxBarPopupMenuLink::SetControl(TWinControl* Value) {
  TdxBarManager* M = Manager();
  if (Value && M && GetBarManagerOfForm(GetParentForm(Value)) != M) Value = nullptr;
  FControl = Value;
  if (Value && M) Value->FreeNotification(M);
}

void TdxBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxBarPopupMenuLink*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  TdxBarManager* M = Manager();
  TComponent* Root = M ? M->Owner() : nullptr;
  auto Find = [Root](TComponent* C) -> TComponent* {
    return C && Root && !C->GetName().empty() ? Root->FindComponent(C->GetName()) : nullptr;
  };
  TComponent* Ctl = Find(S->FControl);
  if (Ctl && !dynamic_cast<TWinControl*>(Ctl)) throw EInvalidCast("Invalid class typecast");
  SetControl(static_cast<TWinControl*>(Ctl));
  TComponent* Menu = Find(S->FPopupMenu);
  if (Menu && !dynamic_cast<TdxBarPopupMenu*>(Menu)) throw EInvalidCast("Invalid class typecast");
  FPopupMenu = static_cast<TdxBarPopupMenu*>(Menu);
  FProcessChildren = S->FProcessChildren;
}

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* AManager)
    : TCollection(TdxBarPopupMenuLink::StaticClass()), FBarManager(AManager) {}

TPersistent* TdxBarPopupMenuLinks::GetOwner() { return FBarManager; }

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::GetItem(Integer Index) const {
  return static_cast<TdxBarPopupMenuLink*>(Items(Index));
}

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }

void TdxBarPopupMenuLinks::ComponentRemoved(TComponent* AComponent) {
  for (Integer I = 0; I < Count(); ++I) {
    TdxBarPopupMenuLink* L = GetItem(I);
    if (L->FControl == AComponent) L->FControl = nullptr;
    if (L->FPopupMenu == AComponent) L->FPopupMenu = nullptr;
  }
}

template <class F>
bool TdxBarPopupMenuLinks::Walk(TWinControl* AControl, F Try) {
  if (FBarManager->IsDesigning()) return false;
  for (Integer I = 0; I < Count(); ++I)
    if (GetItem(I)->FControl == AControl && Try(GetItem(I))) return true;
  for (TWinControl* P = AControl ? AControl->GetParent() : nullptr; P; P = P->GetParent())
    for (Integer I = 0; I < Count(); ++I)
      if (GetItem(I)->FControl == P && GetItem(I)->FProcessChildren && Try(GetItem(I))) return true;
  return false;
}

bool TdxBarPopupMenuLinks::ProcessContextMenu(TWinControl* AControl, TPoint ScreenPt) {
  return Walk(AControl, [&](TdxBarPopupMenuLink* L) {
    const bool ByMouse = ScreenPt.X != -1;
    TPoint P = ByMouse ? L->FControl->ScreenToClient(ScreenPt) : TPoint{-1, -1};
    // The system's own context-menu message for this press would open a
    // second menu after ours.
    if (AControl->HandleAllocated()) {
      MSG Pending;
      while (PeekMessageA(&Pending, AControl->Handle(), WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE)) {
      }
    }
    // The control's own context popup (its OnContextPopup) comes first; a
    // control that handled it shows no bar menu.
    if (L->FControl->Perform(WM_CONTEXTMENU, WPARAM(AControl->Handle()),
                             LPARAM((std::uint32_t(std::uint16_t(ScreenPt.Y)) << 16) | std::uint16_t(ScreenPt.X))) != 0)
      return true;
    bool Allow = L->FPopupMenu != nullptr;
    Integer X = P.X, Y = P.Y;
    if (L->OnAction) L->OnAction(L, X, Y, ByMouse, Allow);
    if (!Allow || !L->FPopupMenu) return Allow;
    // From the keyboard the menu opens at the caret of the window, when it
    // has one (its hiding succeeds only then), else at its corner.
    TPoint At{0, 0};
    if (!ByMouse && AControl->HandleAllocated() && HideCaret(AControl->Handle())) {
      ShowCaret(AControl->Handle());
      GetCaretPos(&At);
    }
    TPoint Screen = ByMouse ? L->FControl->ClientToScreen({X, Y}) : AControl->ClientToScreen(At);
    if (AControl->GetEnabled() && AControl->CanFocus()) AControl->SetFocus();
    L->FPopupMenu->PopupAt(Screen.X, Screen.Y);
    return true;
  });
}

bool TdxBarPopupMenu::IsShortCut(TMessage& Message) {
  const WORD Key = WORD(Message.WParam);
  if (!Key) return false;
  TShortCut S = Key;
  if (GetKeyState(VK_SHIFT) < 0) S |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) S |= scCtrl;
  if (Message.LParam & (1 << 29)) S |= scAlt;
  return FindShortCut(S);
}

bool TdxBarPopupMenuLinks::ProcessShortCut(TWinControl* AControl, TShortCut AShortCut) {
  return Walk(AControl, [&](TdxBarPopupMenuLink* L) {
    bool Allow = L->FPopupMenu != nullptr;
    Integer X = -1, Y = -1;
    if (L->OnAction) L->OnAction(L, X, Y, false, Allow);
    return Allow && L->FPopupMenu && L->FPopupMenu->FindShortCut(AShortCut);
  });
}

// ---------------------------------------------------------------------------
// Shadow outline

TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* AShadow, const TRect& ABounds)
    : TCustomControl(nullptr), FShadow(AShadow) {
  SetVisible(false);
  SetBounds(ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height());
}

void TdxBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = 0;
  TCustomdxBarControl* Owner = FShadow->Owner();
  if (Owner && Owner->HandleAllocated() && (GetWindowLongA(Owner->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST))
    Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style = 0;
}

void TdxBarShadowPart::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::WndProc(Message);
}

void TdxBarShadowPart::Paint() {
  const TRect R = GetClientRect();
  FillRect(Canvas()->GetHandle(), &R, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TdxBarShadowPart::ShowPart() {
  TCustomdxBarControl* Owner = FShadow->Owner();
  if (Owner && Owner->HandleAllocated() && !GetParentWindow()) SetParentWindow(Owner->Handle());
  HandleNeeded();
  // Just below the window that casts it.
  HWND After = Owner && Owner->HandleAllocated() ? Owner->Handle() : HWND_TOP;
  SetWindowPos(Handle(), After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBarShadowPart::HidePart() {
  if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
    DestroyHandle();
  }
}

TdxBarShadow::~TdxBarShadow() {
  for (auto& W : FWindows) W->HidePart();
  FWindows.clear();
}

void TdxBarShadow::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  for (auto& W : FWindows) {
    if (Value) W->ShowPart();
    else W->HidePart();
  }
}

void TdxBarShadow::Refresh() {
  for (auto& W : FWindows) W->HidePart();
  FWindows.clear();
  for (std::size_t I = 0; I < FParts.size(); ++I) {
    if (!FUsable[I]) continue;
    FWindows.push_back(std::make_unique<TdxBarShadowPart>(this, FParts[I]));
    if (FVisible) FWindows.back()->ShowPart();
  }
}

void TdxBarShadow::SetOwnerBounds(const TRect& AR1, const TRect& AR2) {
  TRect R1 = AR1, R2 = AR2;
  const Integer S = ShadowSize();
  FParts.clear();
  FUsable.clear();
  const bool Empty1 = IsRectEmpty(&R1);
  const bool Horizontal = Empty1 || R1.Bottom == R2.Top || R1.Top == R2.Bottom;
  if ((Horizontal && !Empty1 && R1.Top == R2.Bottom) || (!Horizontal && R1.Left == R2.Right)) std::swap(R1, R2);
  auto Add = [this, S](TRect R, bool Faded = true) {
    if (IsRectEmpty(&R)) return;
    FParts.push_back(R);
    FUsable.push_back(!Faded || (R.Width() >= S && R.Height() >= S));
  };
  if (Horizontal) {
    if (!Empty1) Add({R1.Right, R1.Top + S, R1.Right + S, R1.Bottom});
    Add({R2.Left + S, R2.Bottom, R2.Right + S, R2.Bottom + S});
    if (!Empty1) {
      if (R1.Left + S < R2.Left) Add({R1.Left + S, R1.Bottom, R2.Left, R1.Bottom + S});
      if (R2.Right < R1.Right) Add({R2.Right, R1.Bottom, R1.Right + S, R1.Bottom + S});
    }
    if (Empty1 || R1.Right < R2.Right) Add({R2.Right, R2.Top + S, R2.Right + S, R2.Bottom});
    else Add({R2.Right, R2.Top, R2.Right + S, R2.Bottom}, false);
  } else {
    Add({R2.Right, R2.Top + S, R2.Right + S, R2.Bottom});
    if (R1.Top + S < R2.Top) Add({R1.Right, R1.Top + S, R1.Right + S, R2.Top});
    if (R2.Bottom < R1.Bottom) {
      Add({R1.Left + S, R1.Bottom, R1.Right + S, R1.Bottom + S});
      Add({R1.Right, R2.Bottom, R1.Right + S, R1.Bottom}, false);
    } else Add({R1.Left + S, R1.Bottom, R1.Right, R1.Bottom + S});
    if (R1.Bottom < R2.Bottom) Add({R2.Left + S, R2.Bottom, R2.Right + S, R2.Bottom + S});
    else Add({R2.Left, R2.Bottom, R2.Right + S, R2.Bottom + S});
  }
  Refresh();
}
