// RegionalSettings.h — the named regional settings the editor engines'
// tests switch to: US English (the program's defaults) and a European user
// with day-first dates apart by '-', '.' between time fields and thousands,
// ',' decimals, "EUR" after the amount, negative format 8, 24-hour times,
// other AM/PM texts and Monday as the first day of the week.
#pragma once
#include <map>

#include <memory>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"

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

// Switches to Settings as a user changing the regional settings does: the
// settings change, then every top-level window hears WM_SETTINGCHANGE with
// "intl"; going out of scope switches back and announces that too.
class TUserRegionalSettings {
public:
  TUserRegionalSettings(const TFormatSettings& Settings, const std::map<LCTYPE, AnsiString>& Extra = {})
      : FOverride(std::make_unique<TRegionalSettingsOverride>(Settings, Extra)) {
    Announce();
  }
  ~TUserRegionalSettings() {
    FOverride.reset();
    Announce();
  }
  static void Announce() { SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, LPARAM("intl")); }

private:
  std::unique_ptr<TRegionalSettingsOverride> FOverride;
};
