// RegionalSettings.h — the named regional settings the editor engines'
// tests switch to: US English (the program's defaults) and a European user
// with day-first dates apart by '-', '.' between time fields and thousands,
// ',' decimals, "EUR" after the amount, negative format 8, 24-hour times,
// other AM/PM texts and Monday as the first day of the week.
#pragma once
#include <map>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"

inline TFormatSettings UsEnglishSettings() { return DefaultFormatSettings(); }

inline TFormatSettings EuropeanSettings() {
  TFormatSettings S = DefaultFormatSettings();
  S.ShortDateFormat = "d/M/yyyy";
  S.DateSeparator = '-';
  S.TimeSeparator = '.';
  S.ThousandSeparator = '.';
  S.DecimalSeparator = ',';
  S.CurrencyString = "EUR";
  S.CurrencyFormat = 1;
  S.NegCurrFormat = 8;
  S.ShortTimeFormat = "hh:mm";
  S.LongTimeFormat = "hh:mm:ss";
  S.TimeAMString = "vorm.";
  S.TimePMString = "nachm.";
  return S;
}

// The locale items the format settings do not hold.
inline std::map<LCTYPE, AnsiString> EuropeanItems() { return {{LOCALE_IFIRSTDAYOFWEEK, "0"}}; }
