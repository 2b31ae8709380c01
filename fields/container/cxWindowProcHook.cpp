#include "fields/container/cxWindowProcHook.h"

#include "platform/win/Window.h"

namespace {
constexpr const char* HookProp = "cxWindowProcHook";
}

// One hook on a window. The window's property names the top binding; each
// binding forwards to the one below it, the lowest to the procedure the
// window had. A binding whose hook went while others lay above it stays in
// the chain and only forwards, until the window is destroyed.
struct TcxWindowProcHook::TBinding {
  HWND Wnd = nullptr;
  WNDPROC Previous = nullptr;
  TBinding* Below = nullptr;
  TcxWindowProcHook* Owner = nullptr;
  TProc Proc;

  LRESULT Forward(UINT Msg, WPARAM W, LPARAM L) {
    if (Below) return Below->Dispatch(Msg, W, L);
    return Previous ? CallWindowProcA(Previous, Wnd, Msg, W, L) : DefWindowProcA(Wnd, Msg, W, L);
  }
  LRESULT Dispatch(UINT Msg, WPARAM W, LPARAM L) {
    if (!Owner || !Proc) return Forward(Msg, W, L);
    TMessage M{Msg, W, L, 0};
    // The bound method may unhook (and so change this binding): keep a copy.
    TProc P = Proc;
    P(M);
    return M.Result;
  }
};

bool TcxWindowProcHook::Hook(HWND AWnd, TProc AProc) {
  Unhook();
  if (!AWnd || !IsWindow(AWnd)) return false;
  auto* Top = static_cast<TBinding*>(GetPropA(AWnd, HookProp));
  const bool OursOnTop = reinterpret_cast<WNDPROC>(GetWindowLongA(AWnd, GWL_WNDPROC)) == &Thunk;
  // Another procedure put over ours cannot be chained through safely.
  if (Top && !OursOnTop) return false;
  auto* B = new TBinding{AWnd, nullptr, Top, this, std::move(AProc)};
  if (!Top)
    B->Previous = reinterpret_cast<WNDPROC>(SetWindowLongA(AWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Thunk)));
  SetPropA(AWnd, HookProp, B);
  FBinding = B;
  return true;
}

void TcxWindowProcHook::Unhook() {
  TBinding* B = FBinding;
  if (!B) return;
  FBinding = nullptr;
  B->Owner = nullptr;
  B->Proc = nullptr;
  if (!IsWindow(B->Wnd)) return;
  const bool OursOnTop = reinterpret_cast<WNDPROC>(GetWindowLongA(B->Wnd, GWL_WNDPROC)) == &Thunk;
  if (!OursOnTop || GetPropA(B->Wnd, HookProp) != B) return;  // stays in the chain, forwarding
  if (B->Below) {
    SetPropA(B->Wnd, HookProp, B->Below);
  } else {
    SetWindowLongA(B->Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(B->Previous));
    RemovePropA(B->Wnd, HookProp);
  }
  delete B;
}

HWND TcxWindowProcHook::Wnd() const { return FBinding ? FBinding->Wnd : nullptr; }

void TcxWindowProcHook::CallPrevious(TMessage& Message) {
  if (FBinding) Message.Result = FBinding->Forward(Message.Msg, Message.WParam, Message.LParam);
}

LRESULT TcxWindowProcHook::Thunk(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) {
  auto* Top = static_cast<TBinding*>(GetPropA(AWnd, HookProp));
  if (!Top) return DefWindowProcA(AWnd, AMsg, W, L);
  const LRESULT Result = Top->Dispatch(AMsg, W, L);
  if (AMsg == WM_NCDESTROY)
    for (auto* B = static_cast<TBinding*>(RemovePropA(AWnd, HookProp)); B;) {
      TBinding* Next = B->Below;
      if (B->Owner) B->Owner->FBinding = nullptr;
      delete B;
      B = Next;
    }
  return Result;
}
