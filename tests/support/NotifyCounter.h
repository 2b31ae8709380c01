// NotifyCounter.h — a listener that counts the notify events it is bound
// to, for tests that check how often an object says it changed.
#pragma once
#include "platform/rtl/Events.h"

namespace sxtest {
struct TNotifyCounter : TObject {
  int Count = 0;
  void Tick(TObject*) { ++Count; }
  TNotifyEvent Event() { return TNotifyEvent(this, &TNotifyCounter::Tick); }
};
}  // namespace sxtest
