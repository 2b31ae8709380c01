/*
 * Pins the exact text that the formatting routines produce and the input that the parsing routines
 * accept, mostly through tables whose rows are named in a trace when they fail. The fixture puts
 * the US settings in force for each test, and one test stacks a German override on top to show
 * that the routines consult the live settings when called. The numeric rows concentrate on edges:
 * ties, carries into a new digit, values that round to zero and the switch to exponent form.
 */
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Every test runs on the US defaults, whatever an earlier one did.
class FormatTest : public testing::Test {
protected:
  // Lives as long as the fixture object, which gtest builds anew for each test. An override
  // declared in a test body is destroyed before this one, so the settings are restored in reverse
  // order.
  TFormatSettingsOverride FUs{DefaultFormatSettings()};
};

// Swaps the two separators and picks currency layouts by number: 1234.5 comes out as "1.234,50
// EUR" and its negative as "-1.234,50 EUR", with the currency text after the amount and a space
// between.
TFormatSettings German() {
  TFormatSettings S = DefaultFormatSettings();
  S.DecimalSeparator = ',';
  S.ThousandSeparator = '.';
  S.CurrencyString = "EUR";
  S.CurrencyFormat = 3;
  S.NegCurrFormat = 8;
  return S;
}

// Args does not own its elements. Their backing array lives as long as the table it was
// brace-initialised in, so a case must not be copied out and kept longer than its table.
struct TFormatCase {
  const char* Fmt;
  std::initializer_list<TVarRec> Args;
  const char* Want;
};

TEST_F(FormatTest, FormatsEachSpecifier) {
  // "%1:s %s" with a, b, c takes argument 1 and then carries on at 2, giving "b c". "[%-*.*f]"
  // draws the width 8 and the precision 1 from the list before the value, so 3.14159 becomes 3.1
  // padded on the right to eight characters. Ties round away from zero (2.5 gives 3), and -0.001
  // at two decimals loses its minus sign.
  const TFormatCase Cases[] = {
      {"%d", {42}, "42"},
      {"[%5d]", {42}, "[   42]"},
      {"[%-5d]", {42}, "[42   ]"},
      {"%.3d", {-5}, "-005"},
      {"%d", {Int64(-9223372036854775807LL - 1)}, "-9223372036854775808"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {Int64(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%s", {"abc"}, "abc"},
      {"%.2s", {"abc"}, "ab"},
      {"[%4s][%-4s]", {"ab", "cd"}, "[  ab][cd  ]"},
      {"%s%s", {'x', AnsiString("y")}, "xy"},
      {"%S", {"upper-case type letters work"}, "upper-case type letters work"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"[%*d]", {5, 42}, "[   42]"},
      {"[%-*.*f]", {8, 1, 3.14159}, "[3.1     ]"},
      {"100%% %d%%", {5}, "100% 5%"},
      {"%f", {1.0}, "1.00"},
      {"%.3f", {2.0 / 3}, "0.667"},
      {"%.0f", {2.5}, "3"},
      {"%.2f", {0.125}, "0.13"},
      {"%.2f", {-0.001}, "0.00"},
      {"%.2f", {2.675}, "2.67"},  // just below the tie in binary
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.0012345}, "-1.23E-003"},
      {"%g", {0.5}, "0.5"},
      {"%.3g", {1234.5}, "1.23E003"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {999.5}, "1,000"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%p", {reinterpret_cast<const void*>(0x1234)}, "00001234"},
      {"f%d\\fcharset%d %s;", {0, 204, "Arial"}, "f0\\fcharset204 Arial;"},
      {"%d x %d %s", {640, 480, "pixels"}, "640 x 480 pixels"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Fmt);
    EXPECT_EQ(Format(C.Fmt, C.Args), C.Want);
  }
}

TEST_F(FormatTest, RefusesMismatchedOrMissingArguments) {
  // Covers a type that does not fit the specifier, an unknown specifier, a format that ends inside
  // one, and a star whose argument is no integer. Want stays empty because the expected message is
  // built from the format.
  const TFormatCase Invalid[] = {
      {"%d", {1.5}, ""},   {"%f", {1}, ""},      {"%s", {1}, ""},  {"%d", {"1"}, ""},
      {"%p", {1}, ""},     {"%z", {1}, ""},      {"abc%", {}, ""}, {"%5", {1}, ""},
      {"%*d", {"x", 1}, ""},
  };
  for (const auto& C : Invalid) {
    SCOPED_TRACE(C.Fmt);
    try {
      Format(C.Fmt, C.Args);
      // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would return from the
      // test.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), AnsiString("Format '") + C.Fmt + "' invalid or incompatible with argument");
    }
  }
  try {
    // The first %d is satisfied and the second runs out, which is reported in different words from
    // a type mismatch.
    Format("%d and %d", {1});
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "No argument for format '%d and %d'");
  }
  // Index 2 asks for a third argument where one is given.
  EXPECT_THROW(Format("%2:d", {1}), EConvertError);
}

// A message naming a file the ANSI code page cannot spell: the format reads
// as text of the code page, the arguments come out character for character.
TEST_F(FormatTest, FormatWideKeepsEveryCharacterOfItsArguments) {
  struct TCase {
    // Decides how the bytes of Fmt are read: \xE9 is é in 1252, while the Cyrillic row needs 1251.
    // The arguments are wide already and do not depend on it.
    UINT CodePage;
    const char* Fmt;
    std::initializer_list<WideString> Args;
    const char16_t* Want;
  };
  const TCase Cases[] = {
      {1252, "\"%s\" was not found.", {u"Отчёт 東京.rtf"}, u"\"Отчёт 東京.rtf\" was not found."},
      {1252, "Caf\xE9 %s, then %s", {u"a", u"名古屋"}, u"Café a, then 名古屋"},
      {1251, "\xCE\xF2\xF7\xB8\xF2: %s", {u"東京"}, u"Отчёт: 東京"},
      {1252, "%1:s before %0:s", {u"東京", u"Отчёт"}, u"Отчёт before 東京"},
      {1252, "100%% of %s", {u""}, u"100% of "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Fmt);
    TAnsiCodePageOverride Acp(C.CodePage);
    EXPECT_EQ(FormatWide(C.Fmt, C.Args), WideString(C.Want));
  }
  EXPECT_THROW(FormatWide("%d", {u"1"}), EConvertError) << "strings only";
  EXPECT_THROW(FormatWide("%s and %s", {u"1"}), EConvertError);
}

TEST_F(FormatTest, FloatToStrUsesFifteenSignificantDigits) {
  // The sum 0.1 + 0.2 is slightly above 0.3 as a double, and fifteen digits hide the difference.
  // Fifteen integer digits still print in full, but 1e15 needs sixteen and turns into 1E15. At the
  // small end 0.0001 stays plain and 0.00001 becomes 1E-5.
  struct {
    double Value;
    const char* Want;
  } const Cases[] = {
      {0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e100, "1E100"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-1.5e-7, "-1.5E-7"},
      {1234567.125, "1234567.125"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    EXPECT_EQ(FloatToStr(C.Value), C.Want);
  }
}

TEST_F(FormatTest, FloatToStrFHonoursEachFormat) {
  // Precision is applied before Digits: 1.23456789 with 3 and 5 is first cut to 1.23 and then
  // padded to 1.23000. For ffExponent, Digits is the least number of exponent digits, so 2 gives
  // E+03 and 0 gives E+0. ffFixed changes to exponent form when the integer part needs more digits
  // than Precision allows, as 1e20 does with 15.
  struct {
    double Value;
    TFloatFormat Fmt;
    int Precision, Digits;
    const char* Want;
  } const Cases[] = {
      {1234.5, ffFixed, 15, 2, "1234.50"},
      {1234.5, ffNumber, 15, 2, "1,234.50"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
      {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {0.0, ffExponent, 3, 0, "0.00E+0"},
      {1.23456789, ffFixed, 3, 5, "1.23000"},  // precision caps the significant digits
      {999.999, ffFixed, 15, 2, "1000.00"},
      {0.005, ffFixed, 15, 2, "0.01"},
      {0.004, ffFixed, 15, 2, "0.00"},
      {1e20, ffFixed, 15, 2, "1.00000000000000E+20"},  // too many integer digits
      {12.5, ffGeneral, 2, 0, "13"},
      {12345, ffGeneral, 3, 0, "1.23E4"},
      {0.00001, ffGeneral, 15, 2, "1E-05"},
      {7, ffFixed, 15, 0, "7"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    EXPECT_EQ(FloatToStrF(C.Value, C.Fmt, C.Precision, C.Digits), C.Want);
  }
}

TEST_F(FormatTest, FormatFloatFollowsThePicture) {
  // Semicolons split a picture into positive, negative and zero sections, and zero is judged after
  // rounding: 0.01 under "0.0" rounds to 0.0 and prints "zero". "00.0E+0" keeps two integer
  // digits, so 1234.5 is scaled to 12.345 and prints 12.3E+2. Integer digits beyond the
  // placeholders still come out, as ".00" with 12.5 shows.
  struct {
    const char* Fmt;
    double Value;
    const char* Want;
  } const Cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999.5, "1,000"},
      {"00000", 42, "00042"},
      {"#.##", 0, ""},
      {"0", -0.4, "0"},  // no minus on what rounds to zero
      {"########0.#", 25.4, "25.4"},
      {"########0.#", 2.35, "2.4"},
      {"########0.##", 2.0, "2"},
      {"0.0;(0.0);zero", -1.25, "(1.3)"},
      {"0.0;(0.0);zero", 0.01, "zero"},
      {"0.0;(0.0);zero", 5, "5.0"},
      {"#,##0.00;-#,##0.00", -1234.5, "-1,234.50"},
      {"0.00", -2.5, "-2.50"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.0E-0", 0.000123, "1.2E-4"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"0.0 'kg'", 2.25, "2.3 kg"},
      {"00-00", 1234, "12-34"},
      {".00", 12.5, "12.50"},
      {"", 1.5, "1.5"},
  };
  for (const auto& C : Cases) {
    // Some pictures occur in several rows, so the trace adds the value to tell them apart.
    SCOPED_TRACE(testing::Message() << C.Fmt << " / " << C.Value);
    EXPECT_EQ(FormatFloat(C.Fmt, C.Value), C.Want);
  }
}

TEST_F(FormatTest, StrToFloatAcceptsOnlyTheLocaleSyntax) {
  struct {
    const char* S;
    double Want;
  } const Good[] = {
      {"1.5", 1.5}, {"  -1.5e3  ", -1500}, {"+.5", 0.5}, {"5.", 5}, {"1E-2", 0.01}, {"007", 7}, {"1e-400", 0},
  };
  for (const auto& C : Good) {
    SCOPED_TRACE(C.S);
    EXPECT_DOUBLE_EQ(StrToFloat(C.S), C.Want);
  }
  // Spaces around a number are accepted above but a tab is not, and the thousand separator is
  // refused although the settings define one. Overflow (1e400) is an error, while underflow
  // (1e-400) gives 0.
  const char* Bad[] = {"", " ", ".", "-", "e5", "1e", "1e+", "1.5.3", "1,5", "1,000", "0x10", "inf", "nan", "1.5f", "1e400", "\t1"};
  for (const char* S : Bad) {
    SCOPED_TRACE(S);
    // A marker value: a refused parse must leave the caller's variable as it was.
    double V = 99;
    EXPECT_FALSE(TryStrToFloat(S, V));
    EXPECT_EQ(V, 99);
    EXPECT_EQ(StrToFloatDef(S, -1), -1);
  }
  try {
    StrToFloat("1.2.3");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'1.2.3' is not a valid floating point value");
  }
  // The result is rounded to four decimals, and 1e15 is out of range here although StrToFloat
  // takes far larger values.
  EXPECT_DOUBLE_EQ(StrToCurr("1.23456"), 1.2346);
  EXPECT_THROW(StrToCurr("1e15"), EConvertError);
}

TEST_F(FormatTest, EveryRoutineReadsTheLiveLocale) {
  TFormatSettingsOverride O(German());
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), "1.234,50");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "1.234,50 EUR");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "-1.234,50 EUR");
  EXPECT_EQ(Format("%.1f", {2.25}), "2,3");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  double V = 0;
  // The dot is now the thousand separator, so it is refused just as the comma was under the US
  // settings.
  EXPECT_FALSE(TryStrToFloat("1.5", V));
}

TEST_F(FormatTest, FloatTextRoundTripsAtFifteenDigits) {
  for (double V : {0.1, 1.0 / 3, 123.456, -9.87654321e-12, 6.02214076e23, 1e-300}) {
    SCOPED_TRACE(V);
    const double Back = StrToFloat(FloatToStr(V));
    // Fifteen digits do not identify every double, so the last bits may differ. The allowance is
    // relative to V because the samples run from 1e-300 to about 6e23.
    EXPECT_NEAR(Back, V, std::fabs(V) * 1e-14);
  }
}

}  // namespace
