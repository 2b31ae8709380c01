// The Unicode Character Database's conformance file for the bidirectional
// algorithm, BidiCharacterTest.txt (Debian's unicode-data): every line
// through the rich edit's level resolution, no run marked, then rule L1 as
// the layout applies it to a displayed line, and the visual order of L2.
// Each line gives the text, the paragraph direction (0 left to right, 1
// right to left, 2 from the first strong letter), the paragraph's resolved
// level, the levels ("x" for the controls rule X9 removes) and the order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/richedit/RichBidi.h"

namespace {

const char* const ConformanceFile = "/usr/share/unicode/BidiCharacterTest.txt";

struct TConformanceLine {
  std::u16string Text;
  std::vector<std::size_t> Unit;  // each code point's first UTF-16 unit
  bool RightToLeft = false;       // the resolved paragraph level
  std::vector<int> Levels;        // per code point, -1 where removed
  std::vector<std::size_t> Order;
};

std::vector<std::string> Split(const std::string& S, char By) {
  std::vector<std::string> Out;
  std::stringstream In(S);
  for (std::string Field; std::getline(In, Field, By);) Out.push_back(Field);
  return Out;
}

bool ParseLine(const std::string& Line, TConformanceLine& Out) {
  const std::vector<std::string> F = Split(Line, ';');
  if (F.size() < 5) return false;
  std::stringstream Codes(F[0]);
  for (std::string Hex; Codes >> Hex;) {
    const char32_t C = char32_t(std::stoul(Hex, nullptr, 16));
    Out.Unit.push_back(Out.Text.size());
    if (C >= 0x10000) {
      Out.Text += char16_t(0xD800 + ((C - 0x10000) >> 10));
      Out.Text += char16_t(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
      Out.Text += char16_t(C);
    }
  }
  Out.RightToLeft = F[2] == "1";
  std::stringstream Levels(F[3]);
  for (std::string L; Levels >> L;) Out.Levels.push_back(L == "x" ? -1 : std::stoi(L));
  std::stringstream Order(F[4]);
  for (std::size_t K; Order >> K;) Out.Order.push_back(K);
  return Out.Levels.size() == Out.Unit.size();
}

// What the rich edit makes of the line: "" when it agrees with the file.
std::string Disagreement(const TConformanceLine& C) {
  std::vector<Byte> Units = RichBidiLevels(C.Text, C.RightToLeft);
  RichResetLineEnds(C.Text, C.RightToLeft, Units.data());
  std::vector<Byte> Kept;            // the levels of the characters not removed
  std::vector<std::size_t> KeptIndex;
  std::string Got;
  bool Same = true;
  for (std::size_t K = 0; K < C.Levels.size(); ++K) {
    const int Level = Units[C.Unit[K]];
    Got += (C.Levels[K] < 0 ? "x" : std::to_string(Level)) + " ";
    if (C.Levels[K] < 0) continue;
    Same = Same && Level == C.Levels[K];
    Kept.push_back(Byte(Level));
    KeptIndex.push_back(K);
  }
  if (!Same) return "levels " + Got;
  std::vector<std::size_t> Order;
  for (std::size_t K : RichVisualOrder(Kept)) Order.push_back(KeptIndex[K]);
  if (Order == C.Order) return "";
  std::string Visual;
  for (std::size_t K : Order) Visual += std::to_string(K) + " ";
  return "order " + Visual;
}

}  // namespace

TEST(RichBidi, EveryLineOfTheUnicodeConformanceFileResolvesAsItSays) {
  std::ifstream In(ConformanceFile);
  if (!In) GTEST_SKIP() << ConformanceFile << " missing (Debian package unicode-data)";
  int Lines = 0, Failures = 0;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.empty() || Line[0] == '#') continue;
    TConformanceLine C;
    ASSERT_TRUE(ParseLine(Line, C)) << Line;
    ++Lines;
    const std::string Why = Disagreement(C);
    if (Why.empty()) continue;
    if (++Failures <= 20) ADD_FAILURE() << Line << "\n  got " << Why;
  }
  EXPECT_GT(Lines, 90000) << "the whole file was read";
  EXPECT_EQ(Failures, 0) << "of " << Lines << " lines";
}
