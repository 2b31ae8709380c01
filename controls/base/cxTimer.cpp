/*
 * Turns WM_TIMER messages on one hidden window into OnTimer calls. The setters end in Restart,
 * which is Stop followed by Start; Start adds the timer to the window's Running list and Stop
 * takes it out, so FTimerOn and that list agree. The window compares a message's id with the list
 * before it calls FireTimer.
 */
#include "controls/base/cxTimer.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

TcxMessageWindow::TcxMessageWindow() = default;

TcxMessageWindow::~TcxMessageWindow() {
  if (FHandle && IsWindow(FHandle)) DeallocateHWnd(FHandle);
}

HWND TcxMessageWindow::Handle() {
  if (!FHandle || !IsWindow(FHandle)) FHandle = AllocateHWnd(TWndMethod(this, &TcxMessageWindow::WndProc));
  return FHandle;
}

void TcxMessageWindow::WndProc(TMessage& Message) { HandleWindowMessage(Message); }

void TcxMessageWindow::HandleWindowMessage(TMessage& Message) {
  Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

TcxMessageWindow* GetSharedMessageWindow() {
  static TcxMessageWindow W;
  return &W;
}

class TcxTimerWindow : public TcxMessageWindow {
public:
  std::vector<TcxTimer*> Running;

protected:
  void HandleWindowMessage(TMessage& Message) override {
    if (Message.Msg != WM_TIMER) {
      TcxMessageWindow::HandleWindowMessage(Message);
      return;
    }
    // A timer id that is no longer running (stopped between the expiry and
    // this message) is dropped.
    auto* T = reinterpret_cast<TcxTimer*>(Message.WParam);
    // The id is matched as a plain pointer value first; the object behind it is touched after it
    // was found in the list.
    if (std::find(Running.begin(), Running.end(), T) != Running.end()) T->FireTimer();
  }
};

namespace {
// Never destroyed, as the window system's state: a timer freed by another
// unit's static teardown (a watch still running at exit) stops through it,
// in whatever order the statics go.
TcxTimerWindow& TimerWindow() {
  static TcxTimerWindow* W = new TcxTimerWindow;
  return *W;
}
}  // namespace

TcxTimer::TcxTimer(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the Running list before the memory goes.
TcxTimer::~TcxTimer() { Stop(); }

void TcxTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Restart();
}

void TcxTimer::SetInterval(unsigned Value) {
  // Setting the same interval again does not restart the running period.
  if (Value == 0 || Value == FInterval) return;
  FInterval = Value;
  Restart();
}

// There is no test for equality, so even the same handler starts a new interval; an empty one
// stops the timer, because Start refuses it.
void TcxTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  Restart();
}

void TcxTimer::FireTimer() {
  if (FOnTimer.Assigned()) FOnTimer(this);
}

void TcxTimer::Restart() {
  Stop();
  Start();
}

void TcxTimer::Start() {
  if (!FEnabled || FTimerOn || !FOnTimer.Assigned()) return;
  // When SetTimer fails, FTimerOn stays false and the timer stays out of the list, so a later
  // Restart tries again.
  if (SetTimer(TimerWindow().Handle(), reinterpret_cast<UINT_PTR>(this), FInterval, nullptr)) {
    FTimerOn = true;
    TimerWindow().Running.push_back(this);
  }
}

void TcxTimer::Stop() {
  if (!FTimerOn) return;
  KillTimer(TimerWindow().Handle(), reinterpret_cast<UINT_PTR>(this));
  auto& R = TimerWindow().Running;
  R.erase(std::remove(R.begin(), R.end(), this), R.end());
  FTimerOn = false;
}
