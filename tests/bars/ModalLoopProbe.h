// ModalLoopProbe.h — whether one of the bars' modal loops ends at once when
// whatever it waits for is over. A loop that went back to sleep after its
// end would wait for input that never comes; on the headless display that
// shows as the display's idle handler being asked again.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"

namespace sxtest {

// Starts a loop with Start (input that the queue delivers); the first time
// the loop waits, End runs. Waits after that are counted: a loop that ends
// at once has none. A loop that never ends fails after a few waits.
inline int WaitsAfterLoopEnd(const std::function<void()>& Start, const std::function<void()>& End) {
  int Waits = 0, WaitsAfterEnd = 0;
  bool Ended = false;
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Waits > 10) return false;
    if (Ended) return ++WaitsAfterEnd < 3;
    Ended = true;
    End();
    return true;
  });
  Start();
  HeadlessDisplay().ProcessMessages();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_TRUE(Ended) << "the loop never waited";
  return WaitsAfterEnd;
}

// Takes the WM_QUIT a loop posted again for the outer loop.
inline bool TakeQuit(int& Code) {
  MSG Msg;
  if (!PeekMessageA(&Msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  Code = int(Msg.wParam);
  return true;
}

}  // namespace sxtest
