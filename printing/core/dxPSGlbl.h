// dxPSGlbl.h — facts computed once when the printing system starts (the
// platform family, the check-box glyph size, the printing-system version)
// and the small shared types of subsystems 6 and 7.
#pragma once
#include <vector>
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Types.h"

using TRects = std::vector<TRect>;
using TIntegers = std::vector<Integer>;

SX_ENUM(TdxPageOrder, poOverThenDown, poDownThenOver)
SX_ENUM(TdxPageNumberFormat, pnfNumeral, pnfChars, pnfUpperChars, pnfRoman, pnfUpperRoman)
SX_ENUM(TdxTextAlignX, taLeft, taCenterX, taRight, taJustifyX, taDistributeX)
SX_ENUM(TdxTextAlignY, taTop, taCenterY, taBottom, taDistributeY)
SX_ENUM(TdxReportTitleMode, tmNone, tmOnFirstPage, tmOnEveryTopPage)

// The platform: never the Windows 95 family here; an NT of version 5.
extern bool IsWin9x;
extern bool IsWinNT4OrLater;
extern bool IsWin2KOrLater;
extern Integer CheckBoxGlyphWidth;
extern Integer CheckBoxGlyphHeight;

// Report units per inch of every report sheet: 4800, or 960 on the Windows
// 95 family (its 16-bit GDI coordinates would overflow); set at start.
Integer dxPSGetUnitsPerInch();
void dxPSSetUnitsPerInch(Integer Value);

// "3.5.5".
Integer GetPSVersionMajor();
Integer GetPSVersionMinor();
Integer GetPSVersionSubMinor();

// The globals unit's start and end (the order is the printing system's,
// see dxPSStartup).
void dxPSGlblInitialize();
void dxPSGlblFinalize();
