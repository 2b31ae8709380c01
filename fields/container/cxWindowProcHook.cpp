#include "fields/container/cxWindowProcHook.h"

#include "platform/win/Window.h"

namespace {
constexpr const char* HookProp = "cxWindowProcHook";
}

// What the window's property points at; outlives its hook object when the
// hook could not be taken out of the chain.
struct TcxWindowProcHook::TBinding {
  HWND Wnd = nullptr;
  WNDPROC Previous = nullptr;
  TcxWindowProcHook* Owner = nullptr;
  TProc Proc;
};

bool TcxWindowProcHook::Hook(HWND AWnd, TProc AProc) {
  Unhook();
  if (!AWnd || !IsWindow(AWnd) || GetPropA(AWnd, HookProp)) return false;
  auto* B = new TBinding{AWnd, nullptr, this, std::move(AProc)};
  SetPropA(AWnd, HookProp, B);
  B->Previous = reinterpret_cast<WNDPROC>(SetWindowLongA(AWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Thunk)));
  FBinding = B;
  return true;
}

void TcxWindowProcHook::Unhook() {
  TBinding* B = FBinding;
  if (!B) return;
  FBinding = nullptr;
  B->Owner = nullptr;
  B->Proc = nullptr;
  if (!IsWindow(B->Wnd)) return;  // the window went; its last message freed the binding
  if (reinterpret_cast<WNDPROC>(GetWindowLongA(B->Wnd, GWL_WNDPROC)) == &Thunk) {
    SetWindowLongA(B->Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(B->Previous));
    RemovePropA(B->Wnd, HookProp);
    delete B;
  }
  // Otherwise another procedure sits on top of ours: ours keeps forwarding
  // until the window is destroyed.
}

HWND TcxWindowProcHook::Wnd() const { return FBinding ? FBinding->Wnd : nullptr; }

void TcxWindowProcHook::CallPrevious(TMessage& Message) {
  if (!FBinding || !FBinding->Previous) return;
  Message.Result = CallWindowProcA(FBinding->Previous, FBinding->Wnd, Message.Msg, Message.WParam, Message.LParam);
}

LRESULT TcxWindowProcHook::Thunk(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) {
  auto* B = static_cast<TBinding*>(GetPropA(AWnd, HookProp));
  if (!B) return DefWindowProcA(AWnd, AMsg, W, L);
  const WNDPROC Previous = B->Previous;
  LRESULT Result = 0;
  if (B->Owner && B->Proc) {
    TMessage M{AMsg, W, L, 0};
    // The bound method may unhook (and so free B): keep what is needed.
    TProc Proc = B->Proc;
    Proc(M);
    Result = M.Result;
  } else {
    Result = Previous ? CallWindowProcA(Previous, AWnd, AMsg, W, L) : DefWindowProcA(AWnd, AMsg, W, L);
  }
  if (AMsg == WM_NCDESTROY)
    if (auto* Still = static_cast<TBinding*>(RemovePropA(AWnd, HookProp))) {
      if (Still->Owner) Still->Owner->FBinding = nullptr;
      delete Still;
    }
  return Result;
}
