// Saturate.h — arithmetic on coordinates read from files that cannot wrap.
// A stored origin near INT_MAX plus a stored size must not come out near
// INT_MIN (a box turned inside out, a read before a buffer): sums and
// differences are taken in 64 bits and land at the edge of the int range.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "platform/rtl/Types.h"

constexpr Integer SatInt(Int64 V) { return Integer(std::clamp<Int64>(V, INT32_MIN, INT32_MAX)); }
constexpr Integer SatAdd(Integer A, Int64 B) { return SatInt(Int64(A) + B); }
constexpr Integer SatSub(Integer A, Int64 B) { return SatInt(Int64(A) - B); }

// A double truncated toward zero, as Integer(V) does for values in range;
// beyond the range at its edge, NaN as 0.
inline Integer SatTrunc(double V) {
  if (std::isnan(V)) return 0;
  return Integer(std::clamp(std::trunc(V), double(INT32_MIN), double(INT32_MAX)));
}

// A double rounded to the nearest integer, halves to the even neighbour;
// beyond the range at its edge, NaN as 0.
inline Integer SatRound(double V) {
  if (std::isnan(V)) return 0;
  return Integer(std::clamp(std::nearbyint(V), double(INT32_MIN), double(INT32_MAX)));
}
