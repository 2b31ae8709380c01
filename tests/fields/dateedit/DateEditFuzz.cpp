// DateEditFuzz.cpp — the fuzz entry for the date edit's reading of typed
// dates. The first byte chooses the calendar kind (bit 0), the input kind
// (bits 1-2, modulo 3), a switched region (bit 3), bounds of 1900..2100
// (bit 4, inverted with bit 5) and what an unreadable text becomes (bits
// 6-7, modulo 3). With a switched region the second byte picks which one
// (modulo DateEditFuzzRegionCount); the rest is the typed text. The text
// goes through the conversion, the validation and the display of focused
// and unfocused editors; a date taken lies within the calendar's years and
// the bounds.
// The replay test beside this file calls DateEditFuzzOne; the libFuzzer
// target (tests/fuzz) builds this file with SX_DATE_EDIT_FUZZER, which adds
// the entry point.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "fields/dateedit/cxDateEdit.h"
#include "fields/masks/cxFormats.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"

namespace {
struct TFuzzRegion {
  const char* ShortDate;
  char DateSeparator, TimeSeparator;
  const char* LongTime;
  const char* ShortTime;
  const char* Am;
  const char* Pm;
  Word CenturyWindow;
  const char* FirstDayOfWeek;  // 0 Monday .. 6 Sunday
};

// The regions a user may switch to, as the date texts see them: the order
// of day, month and year, the separators, the year's digits, the clock and
// the two-digit-year window.
const TFuzzRegion Regions[] = {
    {"d/M/yyyy", '-', '.', "hh:mm:ss", "hh:mm", "AM", "PM", 50, "0"},            // day first
    {"yyyy/MM/dd", '-', ':', "HH:mm:ss", "HH:mm", "AM", "PM", 50, "0"},          // year first
    {"MM/dd/yyyy", '.', ':', "h:mm:ss AMPM", "h:mm AMPM", "a.m.", "p.m.", 50, "6"},  // month first, dots
    {"dd/MM/yy", '/', ':', "hh:mm:ss", "hh:mm", "AM", "PM", 50, "0"},            // two-digit years
    {"yy/M/d", ' ', '.', "h.mm.ss AMPM", "h.mm AMPM", "vm", "nm", 0, "6"},       // two-digit, year first, blanks
    {"d/MMM/yyyy", '-', ':', "HH:mm:ss", "HH:mm", "AM", "PM", 99, "0"},          // month names
};

void Check(bool Condition) {
  if (!Condition) std::abort();
}
}  // namespace

std::size_t DateEditFuzzRegionCount() { return std::size(Regions); }

TFormatSettings DateEditFuzzRegion(std::size_t AIndex) {
  const TFuzzRegion& R = Regions[AIndex % std::size(Regions)];
  TFormatSettings S = DefaultFormatSettings();
  S.ShortDateFormat = R.ShortDate;
  S.DateSeparator = R.DateSeparator;
  S.TimeSeparator = R.TimeSeparator;
  S.LongTimeFormat = R.LongTime;
  S.ShortTimeFormat = R.ShortTime;
  S.TimeAMString = R.Am;
  S.TimePMString = R.Pm;
  S.TwoDigitYearCenturyWindow = R.CenturyWindow;
  return S;
}

void DateEditFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return;
  const unsigned Mode = Data[0];
  const bool Switched = (Mode & 8) != 0;
  const std::size_t Skip = Switched ? 2 : 1;
  if (Size < Skip) return;
  // No date a person types is this long.
  const AnsiString Text(reinterpret_cast<const char*>(Data) + Skip, std::min<std::size_t>(Size - Skip, 4096));
  std::unique_ptr<TRegionalSettingsOverride> Region;
  if (Switched) {
    const std::size_t Which = Data[1] % std::size(Regions);
    Region = std::make_unique<TRegionalSettingsOverride>(
        DateEditFuzzRegion(Which), std::map<LCTYPE, AnsiString>{{LOCALE_IFIRSTDAYOFWEEK, Regions[Which].FirstDayOfWeek}});
  }
  FormatControllerInstance()->Refresh();
  {
    TcxDateEditProperties P(nullptr);
    P.SetKind((Mode & 1) ? ckDateTime : ckDate);
    P.SetInputKind(TcxInputKind(((Mode >> 1) & 3) % 3));
    P.SetDateOnError(TDateOnError(((Mode >> 6) & 3) % 3));
    const double Low = EncodeDate(1900, 1, 1), High = EncodeDate(2100, 12, 31);
    if (Mode & 16) {
      P.SetMinDate((Mode & 32) ? High : Low);
      P.SetMaxDate((Mode & 32) ? Low : High);
    }
    const Variant V = P.TextToDateValue(Text);
    if (!VarIsNull(V)) Check(IsValidCalendarDate(V.AsDouble()) && V.AsDouble() != NullDate);
    Variant Display(Text);
    AnsiString Error;
    bool Failed = false;
    P.ValidateDisplayValue(Display, Error, Failed, nullptr);
    if (!Failed && VarType(Display) == varDate) {
      const double D = Display.AsDouble();
      Check(IsValidCalendarDate(D));
      if (P.HasValueBounds()) Check(D >= P.GetMinDate() && D <= P.GetMaxDate());
    }
    for (bool Focused : {false, true}) {
      Variant Shown;
      P.PrepareDisplayValue(Variant(Text), Shown, Focused);
      P.PrepareDisplayValue(V, Shown, Focused);
    }
  }
  Region.reset();
  if (Switched) FormatControllerInstance()->Refresh();
}

#ifdef SX_DATE_EDIT_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  DateEditFuzzOne(Data, Size);
  return 0;
}
#endif
