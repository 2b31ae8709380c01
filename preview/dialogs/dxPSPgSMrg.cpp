/*
 * Works out what the margin spins may hold, finds the first value that breaks a rule and repairs a
 * set of values. Sizes come in as thousandths and are divided by 1000 before they meet the values.
 * The checks only name a spin; the fixes change the values passed in.
 */
#include "preview/dialogs/dxPSPgSMrg.h"

#include <algorithm>

namespace {
// Keeps a sum such as 0.1 + 0.2 from failing a limit of 0.3.
constexpr double Tolerance = 0.00001;
bool Within(double V, double Lo, double Hi) { return V >= Lo - Tolerance && V <= Hi + Tolerance; }
// A clamp that keeps the minimum when the range is empty.
double ClampTo(double V, double Lo, double Hi) { return std::max(Lo, std::min(V, Hi)); }
}  // namespace

double& TdxMarginValues::operator[](TdxMarginSpin ASpin) {
  switch (ASpin) {
    case msLeft: return Left;
    case msTop: return Top;
    case msRight: return Right;
    case msBottom: return Bottom;
    case msHeader: return Header;
    default: return Footer;
  }
}

TdxMarginBound MarginBounds(const TdxMarginPage& P, TdxMarginSpin ASpin) {
  const double H = P.Height - P.MinExtent, W = P.Width - P.MinExtent;
  switch (ASpin) {
    case msHeader:
    // For a page 11000 high, an extent of 1000 and minimums of 250, the range is 0.25 to 9.75.
    case msTop: return {P.MinTop / 1000.0, (H - P.MinBottom) / 1000.0};
    case msFooter:
    case msBottom: return {P.MinBottom / 1000.0, (H - P.MinTop) / 1000.0};
    case msLeft: return {P.MinLeft / 1000.0, (W - P.MinRight) / 1000.0};
    case msRight: return {P.MinRight / 1000.0, (W - P.MinLeft) / 1000.0};
    default: return {};
  }
}

TdxMarginSpin CheckMarginValues(const TdxMarginValues& V, const TdxMarginPage& P) {
  const double F = (P.Height - P.MinExtent) / 1000.0, G = (P.Width - P.MinExtent) / 1000.0;
  if (!Within(V.Header, 0, F)) return msHeader;
  if (!Within(V.Footer, 0, F - V.Header)) return msFooter;
  if (!Within(V.Top, V.Header, F - V.Bottom)) return msTop;
  if (!Within(V.Bottom, V.Footer, F - V.Top)) return msBottom;
  if (!Within(V.Left, 0, G)) return msLeft;
  // With a G of 7.5, Left 4 and Right 4 report Right, because 4 exceeds 3.5.
  if (!Within(V.Right, 0, G - V.Left)) return msRight;
  return msNone;
}

TdxMarginSpin CheckPrintableArea(const TdxMarginValues& V, double AX, double AY) {
  // A margin equal to the offset passes; only a smaller one is reported.
  if (AY > V.Header) return msHeader;
  if (AY > V.Footer) return msFooter;
  if (AX > V.Left) return msLeft;
  if (AX > V.Right) return msRight;
  return msNone;
}

void FixInvalidMargins(TdxMarginValues& V, const TdxMarginPage& P, const TdxMarginValues& M) {
  const double F = (P.Height - P.MinExtent) / 1000.0, G = (P.Width - P.MinExtent) / 1000.0;
  // The lower bounds are the printer's minimums; the upper ones those of
  // the spins, so a fixed value is one the spin can show.
  V.Header = ClampTo(V.Header, M.Top, (P.Height - P.MinExtent - P.MinBottom) / 1000.0);
  V.Footer = ClampTo(V.Footer, M.Bottom, F - V.Header);
  V.Top = ClampTo(V.Top, V.Header, F - V.Footer);
  // If F is 10 and Top 8, a Bottom of 6 is cut to 2: the later value gives way.
  V.Bottom = ClampTo(V.Bottom, V.Footer, F - V.Top);
  V.Left = ClampTo(V.Left, M.Left, (P.Width - P.MinExtent - P.MinRight) / 1000.0);
  V.Right = ClampTo(V.Right, M.Right, G - V.Left);
}

void FixPrintableArea(TdxMarginValues& V, const TdxMarginValues& M) {
  // Values only go up here; one already at or above the minimum stays.
  V.Top = std::max(V.Top, M.Top);
  V.Header = std::max(V.Header, M.Top);
  V.Bottom = std::max(V.Bottom, M.Bottom);
  V.Footer = std::max(V.Footer, M.Bottom);
  V.Left = std::max(V.Left, M.Left);
  V.Right = std::max(V.Right, M.Right);
}
