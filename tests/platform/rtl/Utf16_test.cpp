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
