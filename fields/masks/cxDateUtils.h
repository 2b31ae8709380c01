// cxDateUtils.h — the date helpers of the date and time editors and the
// calendar: the null date and year limits, text to date and back in the
// regional conventions, and smart input, which takes a word such as "today"
// or "eom", optionally followed by a signed number of days, for a date.
// Nothing here raises: a text that is no date answers false with the null
// date.
#pragma once
#include <functional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"

inline constexpr double NullDate = -700000;
inline constexpr Word MinYear = 100;
inline constexpr Word MaxYear = 9999;
inline constexpr double cxMaxDateTime = 2958465.99999;

// Smart-input word indexes.
enum : int {
  swToday = 0, swYesterday, swTomorrow, swSunday, swMonday, swTuesday, swWednesday, swThursday, swFriday,
  swSaturday, swFirst, swSecond, swThird, swFourth, swFifth, swSixth, swSeventh, swBOM, swEOM, swNow,
  SmartInputWordCount
};

// The word of Index through the resource texts (translated at every call).
AnsiString SmartInputWord(int Index);
// Asked when no word matches; nothing in the system sets it.
std::function<bool(const AnsiString& Text, TDateTime& Date)>& SmartInputHook();

bool SmartTextToDate(const AnsiString& Text, TDateTime& Date);
bool TryTextToDate(const AnsiString& Text, TDateTime& Date);
bool TryTextToDateTime(const AnsiString& Text, bool UseLocale, TDateTime& Date);
void DateTimeToText(bool FourDigitYear, AnsiString& Text, TDateTime Date);
void DateTimeToEditText(bool MaskedFormat, bool DateTime, bool FourDigitYear, AnsiString& Text, TDateTime Date);
void AddSmartInputToRegExpr(AnsiString& Mask, bool WithNow);
bool VariantIsNullDate(const Variant& Value);
TDateTime GetMinYearDate();
// Part 0 year, 1 month, 2 day.
Word GetDatePart(int Part, TDateTime Date);
Word GetDaysInMonth(Word Year, Word Month);
Word ClampDayToMonth(Word Year, Word Month, int Day);
void StepMonthBack(Word& Year, Word& Month);
void StepMonthForward(Word& Year, Word& Month);
void AddMonthsToYearMonth(Word& Year, Word& Month, int Months);
// 0-based place of the date's weekday in a week that starts on the format
// controller's StartOfWeek.
int GetDayIndexInWeek(TDateTime Date);
void ReplaceDateSeparatorBySpace(AnsiString& Text);
AnsiString GetLocaleText(LCTYPE Item);
