// MarkRows.h — how tall a mark's ink stands over its letter, from pictures
// reduced to their rows: per row, whether it holds ink.
#pragma once
#include <algorithm>
#include <vector>

namespace sxtest {

// The rows of a mark's ink over its letter, from its top down: which rows
// of Marked (the letter drawn with its mark) above Bare's first inked row
// (the same letter alone, on the same rows) hold ink, less the blank
// between mark and letter.
inline std::vector<bool> MarkRows(const std::vector<bool>& Marked, const std::vector<bool>& Bare) {
  const auto Top = std::min(std::find(Bare.begin(), Bare.end(), true) - Bare.begin(), Marked.end() - Marked.begin());
  std::vector<bool> Rows(Marked.begin(), Marked.begin() + Top);
  Rows.erase(Rows.begin(), std::find(Rows.begin(), Rows.end(), true));
  while (!Rows.empty() && !Rows.back()) Rows.pop_back();
  return Rows;
}

}  // namespace sxtest
