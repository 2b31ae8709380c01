// cxWindowProcHook.h — a method bound as a window's procedure: Hook puts a
// procedure of ours in the window (GWL_WNDPROC) that hands every message to
// the bound method, which passes what it does not keep to the window's
// previous procedure (CallPrevious, through CallWindowProcA). Unhook puts
// the previous procedure back. When another procedure was put on top after
// ours, ours stays in the chain and only forwards from then on; a window
// destroyed while hooked drops the binding by itself. The hook object
// never outlives its binding unsafely: its destructor unhooks.
#pragma once
#include <functional>
#include "platform/forms/ControlMessages.h"
#include "platform/win/WinTypes.h"

class TcxWindowProcHook {
public:
  using TProc = std::function<void(TMessage& Message)>;

  TcxWindowProcHook() = default;
  ~TcxWindowProcHook() { Unhook(); }
  TcxWindowProcHook(const TcxWindowProcHook&) = delete;
  TcxWindowProcHook& operator=(const TcxWindowProcHook&) = delete;

  // Hooks AWnd (unhooking a previous window first); false for no window.
  bool Hook(HWND AWnd, TProc AProc);
  void Unhook();
  bool IsHooked() const { return FBinding != nullptr; }
  HWND Wnd() const;
  // The message to the procedure the window had before the hook.
  void CallPrevious(TMessage& Message);

private:
  struct TBinding;
  static LRESULT Thunk(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L);
  TBinding* FBinding = nullptr;
  friend struct TBinding;
};
