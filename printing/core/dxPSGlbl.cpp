/*
 * Holds process-wide printing values: Windows family flags, units per inch, check box glyph size
 * and version numbers. dxPSGlblInitialize fills them and must run before they are read; until then
 * the flags are false and the sizes and version parts zero.
 */
#include "printing/core/dxPSGlbl.h"

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/SysBitmaps.h"

bool IsWin9x = false;
bool IsWinNT4OrLater = false;
bool IsWin2KOrLater = false;
Integer CheckBoxGlyphWidth = 0;
Integer CheckBoxGlyphHeight = 0;

namespace {
Integer GUnitsPerInch = 4800;
}

Integer dxPSGetUnitsPerInch() { return GUnitsPerInch; }
void dxPSSetUnitsPerInch(Integer Value) {
  // Every conversion divides by it.
  if (Value > 0) GUnitsPerInch = Value;
}

namespace {
constexpr const char* PSVersion = "3.5.5";
Integer GVersion[3] = {0, 0, 0};

// Digits accumulate onto what GVersion holds, so the caller zeroes it first. "3.5.5" gives 3, 5
// and 5; a part "12" would give 1 * 10 + 2.
void SplitVersion() {
  Integer Part = 0;
  for (const char* P = PSVersion; *P && Part < 3; ++P) {
    if (*P == '.') ++Part;
    else GVersion[Part] = GVersion[Part] * 10 + (*P - '0');
  }
}
}  // namespace

Integer GetPSVersionMajor() { return GVersion[0]; }
Integer GetPSVersionMinor() { return GVersion[1]; }
Integer GetPSVersionSubMinor() { return GVersion[2]; }

void dxPSGlblInitialize() {
  OSVERSIONINFOA Info;
  if (GetVersionExA(&Info)) {
    IsWin9x = Info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    IsWinNT4OrLater = Info.dwPlatformId == VER_PLATFORM_WIN32_NT && Info.dwMajorVersion >= 4;
    IsWin2KOrLater = Info.dwPlatformId == VER_PLATFORM_WIN32_NT && Info.dwMajorVersion >= 5;
  }
  // Replaces any value set earlier. If the version query failed, IsWin9x keeps its value.
  dxPSSetUnitsPerInch(IsWin9x ? 960 : 4800);
  if (HBITMAP B = LoadBitmapA(nullptr, OBM_CHECKBOXES)) {
    BITMAP Bm;
    if (GetObjectA(B, sizeof(Bm), &Bm)) {
      // The bitmap is a grid of 4 columns and 3 rows: 52 by 39 pixels would give 13 by 13.
      CheckBoxGlyphWidth = Bm.bmWidth / 4;
      CheckBoxGlyphHeight = Bm.bmHeight / 3;
    }
    DeleteObject(B);
  }
  GVersion[0] = GVersion[1] = GVersion[2] = 0;
  SplitVersion();
}

void dxPSGlblFinalize() {}
