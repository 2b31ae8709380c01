#include "fields/base/cxEditUtils.h"

#include "platform/win/Modules.h"
#include "platform/win/Win.h"

namespace {
int GInitCount = 0;
bool GHotLightAvailable = false;
}  // namespace

TColor GetHotTrackTextColor() {
  return GHotLightAvailable ? TColor(clSystemColor | COLOR_HOTLIGHT) : TColor(0xFF0000);
}

void cxEditUtilsInitialization() {
  if (GInitCount++ != 0) return;
  OSVERSIONINFOA V{};
  V.dwOSVersionInfoSize = sizeof V;
  GHotLightAvailable = false;
  if (GetVersionExA(&V)) {
    if (V.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
      GHotLightAvailable = V.dwMajorVersion == 4 && (V.dwMinorVersion == 10 || V.dwMinorVersion == 90);
    else if (V.dwPlatformId == VER_PLATFORM_WIN32_NT)
      GHotLightAvailable = V.dwMajorVersion == 5;
  }
}

void cxEditUtilsFinalization() {
  if (GInitCount == 0 || --GInitCount != 0) return;
  GHotLightAvailable = false;
}
