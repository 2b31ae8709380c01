// A long word broken into lines keeps each character on one line: a
// surrogate pair's halves together, a lead byte with its trail byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/WholeCharacters.h"

TEST(WholeCharacters, APieceEndsOnlyBetweenWholeCodePoints) {
  const std::u16string S = u"a\U0001F4C1b\xD83D";   // a lone high surrogate at the end is a character
  const struct {
    std::size_t Cut, Want;
  } Cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 5}, {9, 5}};
  for (const auto& C : Cases) EXPECT_EQ(WholeCodePointsEnd(S, C.Cut), C.Want) << "cut after " << C.Cut;
}

// A trail byte can look like a lead byte (932's 0x81 0x81): characters
// count from the start.
TEST(WholeCharacters, APieceNeverPartsALeadByteFromItsTrail) {
  const std::string S = "a\x93\x8C\x81\x81" "b\x82";   // a 東 ＝ b, and a lone lead byte at the end
  const struct {
    UINT CodePage;
    std::size_t Cut, Want;
  } Cases[] = {{932, 0, 0}, {932, 1, 1}, {932, 2, 1}, {932, 3, 3}, {932, 4, 3}, {932, 5, 5},
               {932, 6, 6}, {932, 7, 7}, {932, 99, 7}, {1252, 2, 2}, {1252, 4, 4}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.CodePage << " cut after " << C.Cut);
    EXPECT_EQ(WholeAnsiCharactersEnd(S, C.Cut, C.CodePage), C.Want);
  }
  TAnsiCodePageOverride Cp(932);
  EXPECT_EQ(WholeAnsiCharactersEnd(S, 4), 3u) << "the active code page by default";
}
