/*
 * Checks the Windows-style locale calls: looking up single items, formatting dates and times by
 * picture, and overriding items for a scope. The helpers turn a zero result into "<fail>", so
 * success and failure compare as plain strings. Formatting takes its default pictures and its
 * names from the same items the lookup answers, which is why an override also shows in formatted
 * text.
 */
#include "platform/rtl/Locale.h"

#include <gtest/gtest.h>

namespace {
AnsiString Info(LCTYPE T) {
  char Buf[80];
  return GetLocaleInfoA(GetThreadLocale(), T, Buf, sizeof Buf) ? AnsiString(Buf) : AnsiString("<fail>");
}
// A null Fmt asks for the locale's own picture, with Flags choosing between the short and the long
// date.
AnsiString Date(const SYSTEMTIME& T, DWORD Flags, const char* Fmt) {
  char Buf[80];
  return GetDateFormatA(GetThreadLocale(), Flags, &T, Fmt, Buf, sizeof Buf) ? AnsiString(Buf) : AnsiString("<fail>");
}
AnsiString Time(const SYSTEMTIME& T, DWORD Flags, const char* Fmt) {
  char Buf[80];
  return GetTimeFormatA(GetThreadLocale(), Flags, &T, Fmt, Buf, sizeof Buf) ? AnsiString(Buf) : AnsiString("<fail>");
}
}  // namespace

TEST(Locale, AnswersTheUsEnglishDefaults) {
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
  // Month and day names have consecutive codes: the first month plus 11 is December, and days
  // count from Monday, so plus 6 is Sunday. LOCALE_NOUSEROVERRIDE is a flag added to the item's
  // code and must not disturb the lookup.
  struct TCase {
    LCTYPE Type;
    const char* Want;
  } Cases[] = {
      {LOCALE_IMEASURE, "1"},          {LOCALE_SDECIMAL, "."},
      {LOCALE_STHOUSAND, ","},         {LOCALE_SSHORTDATE, "M/d/yyyy"},
      {LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy"}, {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {LOCALE_SMONTHNAME1 + 11, "December"},     {LOCALE_SABBREVMONTHNAME1, "Jan"},
      {LOCALE_SDAYNAME1, "Monday"},    {LOCALE_SDAYNAME1 + 6, "Sunday"},
      {LOCALE_IDEFAULTANSICODEPAGE | LOCALE_NOUSEROVERRIDE, "1252"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Info(C.Type), C.Want) << std::hex << C.Type;
  char Small[3];
  // A size of 0 asks for the length needed: "M/d/yyyy" has 8 characters, and the closing zero
  // makes 9.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 9) << "the length with the zero";
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, Small, sizeof Small), 0) << "too small";
  // The three bytes would hold a one-character separator, so it is the locale that makes this fail
  // and not the size.
  EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, Small, sizeof Small), 0) << "no other locale";
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, Small, sizeof Small), 0);
}

TEST(Locale, DateAndTimePicturesFormatAsTheSystemDoes) {
  SYSTEMTIME T;
  T.wYear = 2007;
  T.wMonth = 3;
  T.wDay = 4;
  T.wHour = 15;
  T.wMinute = 7;
  T.wSecond = 9;
  T.wDayOfWeek = 5;  // wrong on purpose: the date decides
  EXPECT_EQ(Date(T, DATE_SHORTDATE, nullptr), "3/4/2007");
  EXPECT_EQ(Date(T, DATE_LONGDATE, nullptr), "Sunday, March 04, 2007");
  // Quotes enclose literal text, and a doubled quote inside them stands for one quote. After the
  // day, the first quote opens the text, the next two give the apostrophe, then comes the s and
  // the closing quote: 4's.
  EXPECT_EQ(Date(T, 0, "ddd dd MMM yy 'at' d'''s'"), "Sun 04 Mar 07 at 4's");
  EXPECT_EQ(Time(T, 0, nullptr), "3:07:09 PM");
  // The flag changes just the hour; the picture's tt still writes its marker.
  EXPECT_EQ(Time(T, TIME_FORCE24HOURFORMAT, nullptr), "15:07:09 PM");
  EXPECT_EQ(Time(T, 0, "hh:mm t"), "03:07 P");
  SYSTEMTIME Bad = T;
  Bad.wMonth = 13;
  EXPECT_EQ(Date(Bad, 0, nullptr), "<fail>");
  EXPECT_EQ(Date(T, DATE_SHORTDATE, "yyyy"), "<fail>") << "a picture and a date flag together";
}

TEST(Locale, AnOverrideGivesAnotherUsersItemsWhileItLives) {
  // Zeroed, so the seconds are 0 in the last check below.
  SYSTEMTIME T{};
  T.wYear = 2007;
  T.wMonth = 3;
  T.wDay = 4;
  T.wHour = 15;
  T.wMinute = 7;
  {
    // A metric user with day-first dates, a 24-hour clock and German names.
    TLocaleOverride Metric({{LOCALE_IMEASURE, "0"},
                            {LOCALE_IPAPERSIZE, "9"},
                            {LOCALE_SSHORTDATE, "dd.MM.yyyy"},
                            {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"},
                            {LOCALE_STIMEFORMAT, "HH:mm"},
                            {LOCALE_SMONTHNAME1 + 2, "Maerz"},
                            {LOCALE_SDAYNAME1 + 6, "Sonntag"},
                            {LOCALE_S2359, "nachm."}});
    EXPECT_EQ(Info(LOCALE_IMEASURE), "0");
    // The flag that asks for the system's own value still gets the override's.
    EXPECT_EQ(Info(LOCALE_IPAPERSIZE | LOCALE_NOUSEROVERRIDE), "9");
    EXPECT_EQ(Date(T, DATE_SHORTDATE, nullptr), "04.03.2007");
    EXPECT_EQ(Date(T, DATE_LONGDATE, nullptr), "Sonntag, 4. Maerz 2007");
    EXPECT_EQ(Time(T, 0, nullptr), "15:07");
    // A picture passed by the caller is used as given, but its tt is filled from the overridden
    // afternoon marker.
    EXPECT_EQ(Time(T, 0, "h:mm tt"), "3:07 nachm.");
    {
      // Overrides nest: the inner one changes one item, the rest stay.
      TLocaleOverride Inner({{LOCALE_IMEASURE, "1"}});
      EXPECT_EQ(Info(LOCALE_IMEASURE), "1");
      EXPECT_EQ(Info(LOCALE_IPAPERSIZE), "9");
      EXPECT_EQ(Date(T, DATE_SHORTDATE, nullptr), "04.03.2007");
    }
    // The end of the inner override brings back the outer one's value, not the fixed table's.
    EXPECT_EQ(Info(LOCALE_IMEASURE), "0");
  }
  // Gone: the fixed table again.
  EXPECT_EQ(Info(LOCALE_IMEASURE), "1");
  EXPECT_EQ(Info(LOCALE_IPAPERSIZE), "1");
  EXPECT_EQ(Date(T, DATE_LONGDATE, nullptr), "Sunday, March 04, 2007");
  EXPECT_EQ(Time(T, 0, nullptr), "3:07:00 PM");
}
