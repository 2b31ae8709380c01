// One code point and its UTF-16 units: a single unit up to U+FFFF, a pair
// above; an unpaired surrogate reads as the unit it is.
#include <gtest/gtest.h>

#include <string>
#include "platform/rtl/Utf16.h"

TEST(Utf16, ACodePointComesBackFromItsUnits) {
  const struct {
    char32_t Code;
    std::size_t Units;
  } Cases[] = {{U'A', 1}, {0x416, 1}, {0xFFFD, 1}, {0xFFFF, 1}, {0x10000, 2}, {0x1F600, 2}, {0x10FFFF, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(std::uint32_t(C.Code)));
    const std::u16string S = CodePointToUtf16(C.Code);
    ASSERT_EQ(S.size(), C.Units);
    std::size_t Units = 0;
    EXPECT_EQ(CodePointAt(S, 0, &Units), C.Code);
    EXPECT_EQ(Units, C.Units);
  }
  EXPECT_EQ(CodePointToUtf16(0x1F600), u"\xD83D\xDE00");
}

TEST(Utf16, AnUnpairedSurrogateIsOneUnitOfItsOwn) {
  std::size_t Units = 0;
  const std::u16string Lone = u"\xD83Dx";
  EXPECT_EQ(CodePointAt(Lone, 0, &Units), char32_t(0xD83D));
  EXPECT_EQ(Units, 1u);
  const std::u16string Low = u"\xDE00\xD83D";
  EXPECT_EQ(CodePointAt(Low, 0, &Units), char32_t(0xDE00)) << "a low surrogate first is no pair";
  EXPECT_EQ(CodePointAt(Low, 1, &Units), char32_t(0xD83D)) << "a high one at the end neither";
  EXPECT_EQ(Units, 1u);
  EXPECT_FALSE(IsSurrogatePairAt(Low, 0));
}

// Text takes a surrogate half with no other half beside it as U+FFFD, unit
// for unit; a pair, and every other character, stays.
TEST(Utf16, ASurrogateHalfAloneIsTheReplacementCharacterInText) {
  const struct {
    std::u16string In, Out;
    bool Replaced;
  } Cases[] = {
      {u"A\xD83D\xDE00" u"B", u"A\xD83D\xDE00" u"B", false},
      {u"A\xD83D" u"B", u"A\xFFFD" u"B", true},
      {u"A\xDE00" u"B", u"A\xFFFD" u"B", true},
      {u"\xDE00\xD83D", u"\xFFFD\xFFFD", true},
      {u"\xD83D\xD83D\xDE00", u"\xFFFD\xD83D\xDE00", true},
      {u"AB\xFFFD", u"AB\xFFFD", false},
  };
  for (const auto& C : Cases) {
    std::u16string S = C.In;
    EXPECT_EQ(ReplaceUnpairedSurrogates(S), C.Replaced);
    EXPECT_EQ(S, C.Out);
  }
  EXPECT_EQ(TextCharacter(0x1F600), char32_t(0x1F600));
  EXPECT_EQ(TextCharacter(0xDBFF), char32_t(0xFFFD));
  EXPECT_EQ(TextCharacter(0x110000), char32_t(0xFFFD));
}
