// The lines above a growing import, for smart TABs: the nearest line longer
// than a column is found among the lines no later line outreaches, so each
// TAB costs a search, not a walk over every line above.
#pragma once
#include <utility>
#include <vector>
#include "platform/rtl/Types.h"

class TSmartTabLines {
public:
  void Clear() { FLines.clear(); }
  // A finished line below all added so far, with its expanded length.
  void Add(Integer Line, Integer Length);
  // The last added line longer than Column, or -1 when there is none.
  Integer NearestLonger(Integer Column) const;

private:
  // (line, length): lines rising, lengths falling; a line that a later,
  // at least as long line follows can never be the answer.
  std::vector<std::pair<Integer, Integer>> FLines;
};
