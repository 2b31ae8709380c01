// Smart date input and date texts in the regional conventions, with today
// fixed.
#include "fields/masks/cxDateUtils.h"

#include <gtest/gtest.h>

#include "controls/ControlsWindowTest.h"
#include "fields/engines/RegionalSettings.h"
#include "fields/masks/cxFormats.h"

namespace {

// Fixes the clock at 14 February 2024, so that answers counted from today are constants, and gives
// each test a format controller of its own.
class DateUtilsTest : public ::testing::Test {
protected:
  void SetUp() override { SetNowForTesting(EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0)); }  // a Wednesday
  // The fixed clock and the controller are shared by all tests. Left in place, a controller built
  // under switched settings would hand its formats to the next test.
  void TearDown() override {
    SetNowForTesting(-1);
    FreeFormatController();
  }
  static TDateTime Day(Word Y, Word M, Word D) { return EncodeDate(Y, M, D); }
};

}  // namespace

TEST_F(DateUtilsTest, SmartWordsGiveTheirDates) {
  struct TCase {
    const char* Text;
    TDateTime Want;
  };
  // The week around the fixed Wednesday runs from Sunday the 11th to Saturday the 17th. An ordinal
  // counts within it, so "first" is the 11th. A weekday name gives that day from today on:
  // Wednesday is today, but Tuesday has passed and gives the 20th.
  const TCase Cases[] = {
      {"today", Day(2024, 2, 14)},       {"TODAY", Day(2024, 2, 14)},       {"  today  ", Day(2024, 2, 14)},
      {"yesterday", Day(2024, 2, 13)},   {"tomorrow", Day(2024, 2, 15)},    {"Wednesday", Day(2024, 2, 14)},
      {"Tuesday", Day(2024, 2, 20)},     {"Sunday", Day(2024, 2, 18)},      {"first", Day(2024, 2, 11)},
      {"seventh", Day(2024, 2, 17)},     {"bom", Day(2024, 2, 1)},          {"eom", Day(2024, 2, 29)},
      {"today+3", Day(2024, 2, 17)},     {"today + 3", Day(2024, 2, 17)},   {"today+", Day(2024, 2, 14)},
      {"today-14", Day(2024, 1, 31)},    {"eom+1", Day(2024, 3, 1)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    TDateTime D = 0;
    ASSERT_TRUE(SmartTextToDate(C.Text, D));
    EXPECT_EQ(D, C.Want);
  }
  TDateTime Now = 0;
  ASSERT_TRUE(SmartTextToDate("now", Now));
  // Only "now" keeps the time of day; "today" above gives the bare date although the clock stands
  // at 9:30.
  EXPECT_EQ(Now, Day(2024, 2, 14) + EncodeTime(9, 30, 0, 0));
}

// A word followed by something that is no offset is no date, not today.
TEST_F(DateUtilsTest, AWordWithGarbageAfterItIsRefused) {
  for (const char* Text : {"today+x", "todayz", "today 3", "today+99999999", "tomorrow--1", "day", ""}) {
    SCOPED_TRACE(Text);
    TDateTime D = 0;
    EXPECT_FALSE(SmartTextToDate(Text, D));
    EXPECT_FALSE(TryTextToDate(Text, D));
    // A refusal also writes the result: D goes in as 0 and comes back as NullDate.
    EXPECT_EQ(D, NullDate);
  }
}

TEST_F(DateUtilsTest, StartOfWeekMovesTheOrdinalDays) {
  TRegionalSettingsOverride European(EuropeanSettings(), EuropeanItems());
  FreeFormatController();  // read the switched settings
  EXPECT_EQ(FormatControllerInstance()->StartOfWeek(), 1);
  TDateTime D = 0;
  ASSERT_TRUE(SmartTextToDate("first", D));
  EXPECT_EQ(D, Day(2024, 2, 12));  // Monday
  EXPECT_EQ(GetDayIndexInWeek(Day(2024, 2, 18)), 6);  // Sunday ends the week
}

TEST_F(DateUtilsTest, TodayMinusOneKeepsItsOffsetWhereTheSeparatorIsAMinus) {
  TRegionalSettingsOverride European(EuropeanSettings(), EuropeanItems());
  // The order matters: the controller is dropped after the switch, so that the next use builds one
  // from the European settings.
  FreeFormatController();
  TDateTime D = 0;
  // Here '-' both separates date parts and starts an offset, so the text must be tried as a word
  // before it is split as a date.
  ASSERT_TRUE(TryTextToDate("today-1", D));
  EXPECT_EQ(D, Day(2024, 2, 13));
  ASSERT_TRUE(TryTextToDate("12-3-2024", D));
  EXPECT_EQ(D, Day(2024, 3, 12));
  ASSERT_TRUE(TryTextToDate("12 Mar 24", D));
  EXPECT_EQ(D, Day(2024, 3, 12));
  ASSERT_TRUE(TryTextToDate("1-2-2024 23.15.00", D));
  EXPECT_EQ(D, Day(2024, 2, 1) + EncodeTime(23, 15, 0, 0));
  AnsiString Text;
  DateTimeToText(/*FourDigitYear=*/true, Text, Day(2024, 3, 2));
  EXPECT_EQ(Text, "2-3-2024");
  // The masked form pads day and month to two digits, and with DateTime false the half day is left
  // out.
  DateTimeToEditText(/*MaskedFormat=*/true, /*DateTime=*/false, true, Text, Day(2024, 3, 2) + 0.5);
  EXPECT_EQ(Text, "02-03-2024");
}

TEST_F(DateUtilsTest, TextsAndDatesInUsEnglish) {
  TDateTime D = 0;
  ASSERT_TRUE(TryTextToDate("3/12/2024", D));
  EXPECT_EQ(D, Day(2024, 3, 12));
  EXPECT_FALSE(TryTextToDate("3/12/12024", D));  // a year past 9999
  EXPECT_FALSE(TryTextToDate("2/30/2024", D));
  EXPECT_EQ(D, NullDate);
  // Starts filled, so that the empty result shows a null date clears the text.
  AnsiString Text = "x";
  DateTimeToText(false, Text, NullDate);
  EXPECT_EQ(Text, "");
  DateTimeToText(false, Text, Day(2024, 3, 2) + EncodeTime(13, 5, 0, 0));
  EXPECT_EQ(Text, "3/2/2024 1:05:00 PM");
  FormatControllerInstance()->UseGlobalFormatSettings = true;
  ASSERT_TRUE(TryTextToDate("3/12/2024", D));
  EXPECT_EQ(D, Day(2024, 3, 12));
  DateTimeToText(true, Text, Day(2024, 3, 2));
  EXPECT_EQ(Text, "3/2/2024");
}

TEST_F(DateUtilsTest, SmartInputJoinsAPattern) {
  AnsiString Mask = "\\d";
  AddSmartInputToRegExpr(Mask, /*WithNow=*/false);
  // The old pattern becomes the first alternative, in brackets of its own. The offset after a word
  // is optional and takes one to four digits, and 'now' is absent because WithNow is false.
  EXPECT_EQ(Mask, "(\\d)|('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|"
                  "'Friday'|'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom')"
                  "((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
}

TEST_F(DateUtilsTest, MonthArithmetic) {
  Word Y = 2024, M = 1;
  StepMonthBack(Y, M);
  EXPECT_EQ(Y, 2023);
  EXPECT_EQ(M, 12);
  StepMonthForward(Y, M);
  EXPECT_EQ(Y, 2024);
  EXPECT_EQ(M, 1);
  // Thirteen back from January 2024: twelve give January 2023 and one more December 2022. The 25
  // forward then cross two year ends, to January 2025.
  AddMonthsToYearMonth(Y, M, -13);
  EXPECT_EQ(Y, 2022);
  EXPECT_EQ(M, 12);
  AddMonthsToYearMonth(Y, M, 25);
  EXPECT_EQ(Y, 2025);
  EXPECT_EQ(M, 1);
  EXPECT_EQ(GetDaysInMonth(2024, 2), 29);
  // 1900 divides by 100 but not by 400, so it is no leap year.
  EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
  EXPECT_EQ(ClampDayToMonth(2023, 2, 31), 28);
  EXPECT_EQ(ClampDayToMonth(2023, 2, -4), 1);
  EXPECT_EQ(GetMinYearDate(), Day(100, 1, 1));
  EXPECT_TRUE(VariantIsNullDate(Variant(NullDate)));
  EXPECT_TRUE(VariantIsNullDate(Variant::FromDate(NullDate)));
  // A string is not taken for a null date, even when it reads as a number.
  EXPECT_FALSE(VariantIsNullDate(Variant("-700000")));
}
