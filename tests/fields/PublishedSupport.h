// PublishedSupport.h — what the editor family's table tests of published
// names and form descriptions share: a class's published names compared
// with a written-out list both ways, and a description's lines compared
// with what a component writes back.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>
#include "platform/rtl/TypInfo.h"

namespace sxtest {
using TNames = std::set<std::string>;

inline TNames operator+(TNames A, const TNames& B) {
  A.insert(B.begin(), B.end());
  return A;
}
inline TNames operator-(TNames A, const TNames& B) {
  for (const std::string& N : B) A.erase(N);
  return A;
}

inline TNames PublishedNames(TClass AClass) {
  TNames R;
  for (const TPropInfo* P : GetPropList(AClass)) R.insert(P->Name);
  return R;
}

inline std::string Joined(const TNames& S) {
  std::string R;
  for (const std::string& N : S) R += (R.empty() ? "" : " ") + N;
  return R;
}

// The class publishes every name of Listed and nothing else but Kept (the
// extras kept on purpose, each of which it must still publish).
inline void ExpectPublishesExactly(TClass AClass, const TNames& Listed, const TNames& Kept = {}) {
  const TNames Published = PublishedNames(AClass);
  EXPECT_EQ(Joined(Listed - Published), "") << AClass->ClassName() << ": listed but not published";
  EXPECT_EQ(Joined(Published - Listed - Kept), "") << AClass->ClassName() << ": published but not listed";
  EXPECT_EQ(Joined(Kept - Published), "") << AClass->ClassName() << ": kept extras no longer published";
}

// The text's lines without their indentation, empty lines left out.
inline std::vector<std::string> TrimmedLines(const std::string& Text) {
  std::vector<std::string> R;
  size_t From = 0;
  while (From < Text.size()) {
    size_t End = Text.find('\n', From);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(From, End - From);
    From = End + 1;
    const size_t Start = Line.find_first_not_of(' ');
    const size_t Stop = Line.find_last_not_of(" \r");
    if (Start != std::string::npos) R.push_back(Line.substr(Start, Stop + 1 - Start));
  }
  return R;
}

// The first of Want's lines that Text does not hold after the lines found
// before it, or "" when Text holds them all in Want's order.
inline std::string FirstLineMissing(const std::vector<std::string>& Want, const std::vector<std::string>& Text) {
  size_t At = 0;
  for (const std::string& W : Want) {
    while (At < Text.size() && Text[At] != W) ++At;
    if (At == Text.size()) return W;
    ++At;
  }
  return "";
}

// The lines of A that B lacks and those of B that A lacks, order aside:
// "" when the two texts hold the same lines.
inline std::string LinesApart(const std::string& A, const std::string& B) {
  std::multiset<std::string> LA, LB;
  for (const std::string& L : TrimmedLines(A)) LA.insert(L);
  for (const std::string& L : TrimmedLines(B)) LB.insert(L);
  std::string R;
  for (const std::string& L : LA)
    if (LB.count(L) < LA.count(L) && R.find("-" + L + "\n") == std::string::npos) R += "-" + L + "\n";
  for (const std::string& L : LB)
    if (LA.count(L) < LB.count(L) && R.find("+" + L + "\n") == std::string::npos) R += "+" + L + "\n";
  return R;
}
}  // namespace sxtest
