// Regional settings switched as a whole: the locale calls answer what the
// format settings hold.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"

namespace {
// A failed lookup and an empty item both come back as an empty string.
std::string Item(LCTYPE Type) {
  char Buf[128] = {};
  return GetLocaleInfoA(GetThreadLocale(), Type, Buf, sizeof Buf) > 0 ? Buf : "";
}
}  // namespace

TEST(RegionalSettings, LocaleCallsFollowSwitchedSettings) {
  // A copy of the defaults, in which just the fields that matter here are changed.
  TFormatSettings S = DefaultFormatSettings();
  S.ShortDateFormat = "d/M/yyyy";
  S.DateSeparator = '-';
  S.TimeSeparator = '.';
  S.DecimalSeparator = ',';
  S.CurrencyString = "EUR";
  S.CurrencyFormat = 3;
  S.NegCurrFormat = 8;
  S.LongTimeFormat = "hh:nn:ss";
  S.TimeAMString = "vorm.";
  S.LongMonthNames[0] = "Januar";
  {
    // The second argument sets locale items directly, on top of those derived from S.
    TRegionalSettingsOverride Switched(S, {{LOCALE_IFIRSTDAYOFWEEK, "0"}});
    EXPECT_EQ(FormatSettings().DateSeparator, '-');
    EXPECT_EQ(Item(LOCALE_SDATE), "-");
    // The separator replaces the picture's slash: d/M/yyyy with '-' becomes d-M-yyyy.
    EXPECT_EQ(Item(LOCALE_SSHORTDATE), "d-M-yyyy");
    // The settings write minutes as n and the locale as m. With no AMPM in the picture the hours
    // are 24-hour ones, so hh becomes HH, and each colon becomes the time separator.
    EXPECT_EQ(Item(LOCALE_STIMEFORMAT), "HH.mm.ss");
    // Follows from the same picture: 1 stands for a 24-hour clock and 0 for a 12-hour one.
    EXPECT_EQ(Item(LOCALE_ITIME), "1");
    EXPECT_EQ(Item(LOCALE_SDECIMAL), ",");
    EXPECT_EQ(Item(LOCALE_SCURRENCY), "EUR");
    EXPECT_EQ(Item(LOCALE_ICURRENCY), "3");
    EXPECT_EQ(Item(LOCALE_INEGCURR), "8");
    EXPECT_EQ(Item(LOCALE_S1159), "vorm.");
    EXPECT_EQ(Item(LOCALE_SMONTHNAME1), "Januar");
    // A name that S leaves alone keeps its default.
    EXPECT_EQ(Item(LOCALE_SDAYNAME1), "Monday");
    EXPECT_EQ(Item(LOCALE_IFIRSTDAYOFWEEK), "0");
    SYSTEMTIME T;
    T.wYear = 2024, T.wMonth = 1, T.wDay = 5, T.wHour = 21, T.wMinute = 7;
    char Buf[64];
    ASSERT_GT(GetDateFormatA(GetThreadLocale(), 0, &T, nullptr, Buf, sizeof Buf), 0);
    EXPECT_STREQ(Buf, "5-1-2024");
    ASSERT_GT(GetDateFormatA(GetThreadLocale(), 0, &T, "MMMM", Buf, sizeof Buf), 0);
    EXPECT_STREQ(Buf, "Januar");
    ASSERT_GT(GetTimeFormatA(GetThreadLocale(), 0, &T, nullptr, Buf, sizeof Buf), 0);
    EXPECT_STREQ(Buf, "21.07.00");
  }
  EXPECT_EQ(Item(LOCALE_SDATE), "/");
  EXPECT_EQ(Item(LOCALE_SSHORTDATE), "M/d/yyyy");
  // The directly given item is undone with the rest; 6 is Sunday, as the count starts at 0 for
  // Monday.
  EXPECT_EQ(Item(LOCALE_IFIRSTDAYOFWEEK), "6");
}

TEST(RegionalSettings, TwelveHourPictures) {
  TFormatSettings S = DefaultFormatSettings();
  S.LongTimeFormat = "h:mm AMPM";
  TRegionalSettingsOverride Switched(S);
  // AMPM becomes tt and keeps the hour a small h.
  EXPECT_EQ(Item(LOCALE_STIMEFORMAT), "h:mm tt");
  EXPECT_EQ(Item(LOCALE_ITIME), "0");
  S.ShortDateFormat = "dd/mm/yy";  // m for months outside a time
  // Nested in the first override; both end with the test, the inner one first.
  TRegionalSettingsOverride Dates(S);
  EXPECT_EQ(Item(LOCALE_SSHORTDATE), "dd/MM/yy");
}
