// DateEditFuzz.cpp — the fuzz entry for the date edit's reading of typed
// dates. The first byte chooses the calendar kind (bit 0), the input kind
// (bits 1-2, modulo 3), a day-first region (bit 3), bounds of 1900..2100
// (bit 4, inverted with bit 5) and what an unreadable text becomes (bits
// 6-7, modulo 3); the rest is the typed text. The text goes through the
// conversion, the validation and the display of focused and unfocused
// editors; a date taken lies within the calendar's years and the bounds.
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
TFormatSettings DayFirst() {
  TFormatSettings S = DefaultFormatSettings();
  S.ShortDateFormat = "d/M/yyyy";
  S.DateSeparator = '-';
  S.TimeSeparator = '.';
  S.LongTimeFormat = "hh:mm:ss";
  S.ShortTimeFormat = "hh:mm";
  return S;
}

void Check(bool Condition) {
  if (!Condition) std::abort();
}
}  // namespace

void DateEditFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return;
  const unsigned Mode = Data[0];
  // No date a person types is this long.
  const AnsiString Text(reinterpret_cast<const char*>(Data) + 1, std::min<std::size_t>(Size - 1, 4096));
  std::unique_ptr<TRegionalSettingsOverride> Region;
  if (Mode & 8) Region = std::make_unique<TRegionalSettingsOverride>(DayFirst(), std::map<LCTYPE, AnsiString>{{LOCALE_IFIRSTDAYOFWEEK, "0"}});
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
  if (Mode & 8) FormatControllerInstance()->Refresh();
}

#ifdef SX_DATE_EDIT_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  DateEditFuzzOne(Data, Size);
  return 0;
}
#endif
