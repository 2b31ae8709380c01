// dxPSPgSMrg.h — the rules of the page setup's margins, apart from the
// controls that show them: the spins' bounds, the invalid-values check
// (margins must leave the minimum printable extent and keep header and
// footer inside the top and bottom margins), the printable-area check and
// the two repairs. Values are in the page's real unit (inches or
// millimetres); sizes, extents and minimum margins in its thousandths.
#pragma once
#include "platform/rtl/Types.h"

// The margin spins, by their tags.
enum TdxMarginSpin : Integer { msLeft = 0, msTop = 1, msRight = 2, msBottom = 3, msHeader = 5, msFooter = 6, msNone = -1 };

struct TdxMarginValues {
  double Header = 0, Footer = 0, Top = 0, Bottom = 0, Left = 0, Right = 0;
  double& operator[](TdxMarginSpin ASpin);
  double operator[](TdxMarginSpin ASpin) const { return const_cast<TdxMarginValues&>(*this)[ASpin]; }
};

// The page as the rules see it: real width and height (orientation
// applied), the minimum printable extent and the page's minimum margins,
// all in thousandths.
struct TdxMarginPage {
  Integer Width = 0, Height = 0, MinExtent = 0;
  Integer MinLeft = 0, MinTop = 0, MinRight = 0, MinBottom = 0;
};

struct TdxMarginBound {
  double Min = 0, Max = 0;
};
TdxMarginBound MarginBounds(const TdxMarginPage& APage, TdxMarginSpin ASpin);

// The first spin whose value breaks the rules, msNone when all pass.
TdxMarginSpin CheckMarginValues(const TdxMarginValues& AValues, const TdxMarginPage& APage);
// The first of header, footer, left, right that reaches into the printer's
// unprintable border (AX, AY: its horizontal and vertical offsets, in units).
TdxMarginSpin CheckPrintableArea(const TdxMarginValues& AValues, double AX, double AY);
// Each value clamped in turn between the printer's minimum (APrinterMin, in
// units) and what the values before it leave.
void FixInvalidMargins(TdxMarginValues& AValues, const TdxMarginPage& APage, const TdxMarginValues& APrinterMin);
// Top and header, bottom and footer, left and right raised to the printer's
// minimum margins where below.
void FixPrintableArea(TdxMarginValues& AValues, const TdxMarginValues& APrinterMin);
