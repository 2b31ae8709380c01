#include "editor/text/SmartTabLines.h"
#include <algorithm>

void TSmartTabLines::Add(Integer Line, Integer Length) {
  while (!FLines.empty() && FLines.back().second <= Length) FLines.pop_back();
  FLines.emplace_back(Line, Length);
}

Integer TSmartTabLines::NearestLonger(Integer Column) const {
  // The entries longer than Column come first; the answer is the last of them.
  const auto End = std::partition_point(FLines.begin(), FLines.end(),
                                        [Column](const std::pair<Integer, Integer>& L) { return L.second > Column; });
  return End == FLines.begin() ? -1 : std::prev(End)->first;
}
