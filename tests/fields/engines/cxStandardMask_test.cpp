// The standard mask: compiling, laying text into positions, the value and
// completeness of a text.
#include "fields/masks/cxStandardMask.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

namespace {
std::string Formatted(const std::string& Mask, std::string Text, bool UseConverted = true, bool HasLiterals = true) {
  TcxStandardMask M;
  M.SetMask(Mask);
  M.Format(Text, UseConverted, HasLiterals);
  return Text;
}
}  // namespace

TEST(TcxStandardMask, CompilesTheDateMaskOfTheFormatController) {
  TcxStandardMask M;
  M.SetMask("!99/99/9999;1; ");
  EXPECT_EQ(M.Count(), 10);
  EXPECT_TRUE(M.Leading());
  EXPECT_TRUE(M.SaveLiteralCharacters());
  EXPECT_EQ(M.Blank(), ' ');
  EXPECT_EQ(M.GetEmptyText(), "  /  /    ");
  // Laid in from the right: the year fills the end, each slash its place.
  EXPECT_EQ(Formatted("!99/99/9999;1; ", "1/2/2024"), " 1/ 2/2024");
}

TEST(TcxStandardMask, FixedDigitsWithTheDefaultBlank) {
  TcxStandardMask M;
  M.SetMask("000-00");
  EXPECT_EQ(M.Count(), 6);
  EXPECT_EQ(M.Blank(), '_');
  EXPECT_EQ(M.GetEmptyText(), "___-__");
  EXPECT_EQ(M.GetEmptyValue(), "   -  ");
  EXPECT_EQ(Formatted("000-00", "12345"), "123-45");
  AnsiString Short = "123-4_";
  EXPECT_FALSE(M.IsValid(Short));
  TcxStandardMask Optional;
  Optional.SetMask("999-99");
  EXPECT_TRUE(Optional.IsValid(Short));
  AnsiString WrongLiteral = "123+45";
  EXPECT_FALSE(M.IsValid(WrongLiteral));
  AnsiString TooLong = "123-456";
  EXPECT_FALSE(M.IsValid(TooLong));
}

TEST(TcxStandardMask, ValueWithAndWithoutLiterals) {
  TcxStandardMask M;
  M.SetMask("000-00;0");
  EXPECT_FALSE(M.SaveLiteralCharacters());
  AnsiString Text = "123-45";
  M.GetValue(Text);
  EXPECT_EQ(Text, "12345");
  // A text without literals passes over the literal positions.
  EXPECT_EQ(Formatted("000-00;0", "12345", true, false), "123-45");
  EXPECT_EQ(M.GetEmptyValue(), "     ");
  TcxStandardMask Kept;
  Kept.SetMask("000-00");
  AnsiString WithBlank = "12_-45";
  Kept.GetValue(WithBlank);
  EXPECT_EQ(WithBlank, "12 -45");
}

TEST(TcxStandardMask, CaseControlAndLiterals) {
  EXPECT_EQ(Formatted(">LL<ll", "abCD"), "ABcd");
  EXPECT_EQ(Formatted(">LL<ll", "abCD", /*UseConverted=*/false), "abCD");
  EXPECT_EQ(Formatted(">L<>l", "ab"), "Ab");
  TcxStandardMask M;
  M.SetMask("\\L0");
  EXPECT_EQ(M.GetEmptyText(), "L_");
  M.SetMask("0;2");  // not one of the endings: ';' and '2' ... '2' is no mask character
  EXPECT_EQ(M.GetEmptyText(), "_;2");
  M.SetMask("0;1x");
  EXPECT_EQ(M.GetEmptyText(), "_;1x");  // '1' after a literal ';' is a literal too
  M.SetMask("0\\");  // a trailing backslash adds nothing
  EXPECT_EQ(M.Count(), 1);
}

TEST(TcxStandardMask, AlphaTakesAsciiLettersOnly) {
  TcxStandardMask M;
  M.SetMask("L");
  AnsiString Accented = "\xE9";
  EXPECT_FALSE(M.IsValid(Accented));
  AnsiString Plain = "e";
  EXPECT_TRUE(M.IsValid(Plain));
  EXPECT_EQ(Formatted("#", "-"), "-");
  EXPECT_EQ(Formatted("#", "x"), "_");
}

TEST(TcxStandardMask, SeparatorsAreTheRegionalOnesOfCompileTime) {
  TFormatSettings Dashed = DefaultFormatSettings();
  Dashed.DateSeparator = '-';
  Dashed.TimeSeparator = '.';
  TFormatSettingsOverride Switched(Dashed);
  TcxStandardMask M;
  M.SetMask("99/99 90:00");
  EXPECT_EQ(M.GetEmptyText(), "__-__ __.__");
}

TEST(TcxStandardMask, UntakenCharactersAreDropped) {
  EXPECT_EQ(Formatted("00", "a1b2c3"), "12");
  EXPECT_EQ(Formatted("", "abc"), "");
  EXPECT_EQ(Formatted("!00", "123"), "23");
}
