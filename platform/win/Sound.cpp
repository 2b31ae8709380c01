/*
 * Routes sound requests to a replaceable backend, which one lock guards.
 */
#include "platform/win/Sound.h"

#include <mutex>
#include <utility>

namespace {
std::mutex GSoundLock;
TSoundBackend& Backend() {
  static TSoundBackend B;
  return B;
}
}  // namespace

BOOL PlaySoundA(const char* Sound, HMODULE, DWORD Flags) {
  TSoundBackend B;
  {
    // Only the copy is made under the lock; the backend runs after it, so it may call
    // SetSoundBackend without a deadlock.
    std::lock_guard<std::mutex> L(GSoundLock);
    B = Backend();
  }
  if (!Sound) return TRUE;
  // SND_MEMORY points at a wave image, not at a name.
  if (Flags & SND_MEMORY) return B ? B(AnsiString(), Flags) : FALSE;
  return B ? B(AnsiString(Sound), Flags) : FALSE;
}

TSoundBackend SetSoundBackend(TSoundBackend NewBackend) {
  std::lock_guard<std::mutex> L(GSoundLock);
  return std::exchange(Backend(), std::move(NewBackend));
}
