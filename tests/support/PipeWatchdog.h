// PipeWatchdog.h — a hang guard for the tests of roads that must refuse a
// named pipe without opening it: a broken refusal fails the test within its
// time instead of holding it in open(2) or read(2) for ever.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sxtest {

// A hang guard for named pipes: each time the time is up it gives every
// pipe a writer that leaves at once, and lets the held writer go (the first
// time), so a reader stuck in open(2) or read(2) wakes up to an end of
// file; then it waits its time again, so every road that blocks is freed
// and the test fails within its time. Arm starts the time anew for the next
// road; Fired tells the test it had to.
class TPipeWatchdog {
public:
  TPipeWatchdog(std::vector<std::string> Pipes, int HeldWriter, std::chrono::seconds Limit)
      : FThread([this, Pipes = std::move(Pipes), HeldWriter, Limit] {
          std::unique_lock<std::mutex> Lock(FLock);
          for (int Held = HeldWriter;;) {
            const bool Woken = FWake.wait_for(Lock, Limit, [this] { return FDone || FArmed; });
            if (FDone) return;
            if (Woken) {
              FArmed = false;
              continue;
            }
            Fired = true;
            for (const std::string& P : Pipes) {
              const int Fd = ::open(P.c_str(), O_WRONLY | O_NONBLOCK);
              if (Fd >= 0) ::close(Fd);
            }
            if (Held >= 0) ::close(std::exchange(Held, -1));
          }
        }) {}
  ~TPipeWatchdog() {
    {
      std::lock_guard<std::mutex> Lock(FLock);
      FDone = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  // The next road has the whole time.
  void Arm() {
    {
      std::lock_guard<std::mutex> Lock(FLock);
      FArmed = true;
    }
    FWake.notify_all();
  }
  std::atomic<bool> Fired{false};

private:
  std::mutex FLock;
  std::condition_variable FWake;
  bool FDone = false, FArmed = false;
  std::thread FThread;
};

}  // namespace sxtest
