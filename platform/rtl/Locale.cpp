/*
 * Answers Windows-style locale queries and formats dates and times from one built-in table of US
 * English values. Item is the common lookup: it reads the active override first and the table
 * second, and the formatting calls take their names, AM/PM texts and default pictures from it.
 * Picture expands a picture into text, and Answer hands the result over under one set of size
 * rules. The override classes swap a single shared pointer, so they must end in the reverse order
 * of their start. LocaleItemsOf works the other way, turning class-library format settings into
 * items for an override.
 */
#include "platform/rtl/Locale.h"

#include <cctype>
#include <cstring>
#include <map>
#include <optional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {

const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first, matching wDayOfWeek, while the locale's day items start on Monday; lookups
// by item therefore shift the index by one.
const char* const Days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// An id of 0 passes as the one locale too; with another id the public calls return 0.
bool KnownLocale(LCID L) {
  return L == LOCALE_USER_DEFAULT || L == LOCALE_SYSTEM_DEFAULT || L == LOCALE_EN_US || L == 0;
}

// Returns the pointer by reference so that TLocaleOverride can install and restore its map through
// it; null means no override is active.
std::map<LCTYPE, AnsiString>*& Overrides() {
  static std::map<LCTYPE, AnsiString>* Current = nullptr;
  return Current;
}

std::optional<AnsiString> Item(LCTYPE T) {
  // The flag is a bit on top of the item number, so it has to go before the number can match a map
  // key or a case.
  T &= ~LOCALE_NOUSEROVERRIDE;
  if (auto* O = Overrides()) {
    auto It = O->find(T);
    if (It != O->end()) return It->second;
  }
  // T is unsigned, so the lower bound must be tested before the subtraction is used as an index.
  if (T >= LOCALE_SMONTHNAME1 && T < LOCALE_SMONTHNAME1 + 12) return Months[T - LOCALE_SMONTHNAME1];
  if (T >= LOCALE_SABBREVMONTHNAME1 && T < LOCALE_SABBREVMONTHNAME1 + 12)
    return AnsiString(Months[T - LOCALE_SABBREVMONTHNAME1]).substr(0, 3);
  // Day names start on Monday.
  if (T >= LOCALE_SDAYNAME1 && T < LOCALE_SDAYNAME1 + 7) return Days[(T - LOCALE_SDAYNAME1 + 1) % 7];
  // Sunday is the seventh item, offset 6: (6 + 1) % 7 gives Days[0], cut to "Sun".
  if (T >= LOCALE_SABBREVDAYNAME1 && T < LOCALE_SABBREVDAYNAME1 + 7)
    return AnsiString(Days[(T - LOCALE_SABBREVDAYNAME1 + 1) % 7]).substr(0, 3);
  switch (T) {
    case LOCALE_ILANGUAGE: return "0409";
    case LOCALE_SLANGUAGE: return "English (United States)";
    case LOCALE_SABBREVLANGNAME: return "ENU";
    case LOCALE_ICOUNTRY: return "1";
    case LOCALE_SCOUNTRY: return "United States";
    case LOCALE_SLIST: return ",";
    case LOCALE_IMEASURE: return "1";  // 0 metric, 1 US
    case LOCALE_IPAPERSIZE: return "1";  // Letter
    case LOCALE_SDECIMAL: return ".";
    case LOCALE_STHOUSAND: return ",";
    case LOCALE_SGROUPING: return "3;0";
    case LOCALE_IDIGITS: return "2";
    case LOCALE_ILZERO: return "1";
    case LOCALE_SCURRENCY: return "$";
    case LOCALE_ICURRDIGITS: return "2";
    case LOCALE_ICURRENCY: return "0";
    case LOCALE_INEGCURR: return "0";
    case LOCALE_SDATE: return "/";
    case LOCALE_STIME: return ":";
    case LOCALE_SSHORTDATE: return "M/d/yyyy";
    case LOCALE_SLONGDATE: return "dddd, MMMM dd, yyyy";
    case LOCALE_IDATE: return "0";  // month-day-year
    case LOCALE_ITIME: return "0";  // 12-hour
    case LOCALE_ITLZERO: return "0";  // "9:05", not "09:05"
    case LOCALE_S1159: return "AM";
    case LOCALE_S2359: return "PM";
    case LOCALE_SNEGATIVESIGN: return "-";
    case LOCALE_SISO639LANGNAME: return "en";
    case LOCALE_SISO3166CTRYNAME: return "US";
    case LOCALE_SENGLANGUAGE: return "English";
    case LOCALE_SENGCOUNTRY: return "United States";
    case LOCALE_STIMEFORMAT: return "h:mm:ss tt";
    case LOCALE_IDEFAULTANSICODEPAGE: return "1252";
    case LOCALE_SYEARMONTH: return "MMMM, yyyy";
    case LOCALE_IFIRSTDAYOFWEEK: return "6";  // Sunday
    default: return std::nullopt;
  }
}

// Copies Value with its zero as the locale calls do.
int Answer(const AnsiString& Value, char* Buf, int Size) {
  // The count includes the terminating zero: "M/d/yyyy" needs 9. Size 0 only asks for it, so Buf
  // may be null then; a buffer too small is left untouched.
  const int Need = int(Value.size()) + 1;
  if (Size == 0) return Need;
  if (!Buf || Size < Need) {
    return 0;
  }
  std::memcpy(Buf, Value.c_str(), size_t(Need));
  return Need;
}

// Width is a minimum: 5 at width 2 gives "05", but 12 at width 1 stays "12", which is what
// one-letter fields rely on.
AnsiString Pad(int V, int Width) {
  AnsiString S = std::to_string(V);
  while (int(S.size()) < Width) S.insert(S.begin(), '0');
  return S;
}

// One picture: runs of a letter are fields, quoted text is literal ('' a quote).
AnsiString Picture(const AnsiString& Fmt, const SYSTEMTIME& T, bool Date) {
  AnsiString R;
  for (size_t i = 0; i < Fmt.size();) {
    const char C = Fmt[i];
    if (C == '\'') {
      size_t j = i + 1;
      for (; j < Fmt.size(); ++j) {
        if (Fmt[j] == '\'') {
          if (j + 1 < Fmt.size() && Fmt[j + 1] == '\'') {
            R += '\'';
            ++j;
            continue;
          }
          break;
        }
        R += Fmt[j];
      }
      // Steps past the closing quote. When the quote is never closed, j is already at the end, so
      // the rest counts as literal and the loop stops.
      i = j + 1;
      continue;
    }
    size_t n = 1;
    while (i + n < Fmt.size() && Fmt[i + n] == C) ++n;
    const int N = int(n);
    if (Date && C == 'd') {
      // Names through the items, so an override of them shows in dates too.
      const LCTYPE Day = (T.wDayOfWeek + 6) % 7;   // the items start on Monday
      if (N <= 2) R += Pad(T.wDay, N);
      else R += *Item((N == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + Day);
    } else if (Date && C == 'M') {
      // Turns month 1 to 12 into offset 0 to 11: January gives 12 % 12 = 0, December 23 % 12 = 11.
      // Dereferencing Item holds because the table has every name, and an override can replace a
      // value but not remove it.
      const int M = (T.wMonth + 11) % 12;
      if (N <= 2) R += Pad(T.wMonth, N);
      else R += *Item((N == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + LCTYPE(M));
    } else if (Date && C == 'y') {
      // For 2005, "y" gives "5" and "yy" gives "05"; three or more letters give the full year.
      if (N <= 2) R += Pad(T.wYear % 100, N);
      else R += Pad(T.wYear, 4);
    } else if (Date && C == 'g') {
      R += "A.D.";
    } else if (!Date && (C == 'h' || C == 'H')) {
      // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
      const int H = C == 'h' ? (T.wHour % 12 == 0 ? 12 : T.wHour % 12) : T.wHour;
      R += Pad(H, std::min(N, 2));
    } else if (!Date && C == 'm') {
      R += Pad(T.wMinute, std::min(N, 2));
    } else if (!Date && C == 's') {
      R += Pad(T.wSecond, std::min(N, 2));
    } else if (!Date && C == 't') {
      const AnsiString AmPm = *Item(T.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
      R += N == 1 ? AmPm.substr(0, 1) : AmPm;
    } else {
      // Whatever is no field of this kind of picture is copied as it stands, so an 'h' in a date
      // or a 'd' in a time comes out literally.
      R.append(n, C);
    }
    i += n;
  }
  return R;
}

bool ValidDate(const SYSTEMTIME& T) {
  TDateTime D;
  return TryEncodeDate(T.wYear, T.wMonth, T.wDay, D);
}
}  // namespace

void GetLocalTime(SYSTEMTIME* T) {
  if (!T) return;
  // The clock is read once, so date and time belong to the same moment even around midnight.
  const TDateTime N = Now();
  DecodeDate(N, T->wYear, T->wMonth, T->wDay);
  DecodeTime(N, T->wHour, T->wMinute, T->wSecond, T->wMilliseconds);
  // DayOfWeek counts from 1 for Sunday, wDayOfWeek from 0.
  T->wDayOfWeek = Word(DayOfWeek(N) - 1);
}

LCID GetThreadLocale() { return LOCALE_EN_US; }
LCID GetUserDefaultLCID() { return LOCALE_EN_US; }
LCID GetSystemDefaultLCID() { return LOCALE_EN_US; }

int GetLocaleInfoA(LCID Locale, LCTYPE Type, char* Data, int Size) {
  const auto V = KnownLocale(Locale) ? Item(Type) : std::nullopt;
  if (!V || Size < 0) {
    return 0;
  }
  return Answer(*V, Data, Size);
}

int GetDateFormatA(LCID Locale, DWORD Flags, const SYSTEMTIME* Date, const char* Format, char* Buf, int Size) {
  // Works on a copy, so the weekday correction below never reaches the caller's structure.
  SYSTEMTIME T;
  if (Date) T = *Date;
  else GetLocalTime(&T);
  // A picture of the caller's own and a short or long date flag exclude each other; giving both
  // fails.
  if (!KnownLocale(Locale) || !ValidDate(T) || Size < 0 || (Format && (Flags & (DATE_SHORTDATE | DATE_LONGDATE)))) {
    return 0;
  }
  // The day of the week follows from the date, whatever the caller put there.
  TDateTime D;
  TryEncodeDate(T.wYear, T.wMonth, T.wDay, D);
  T.wDayOfWeek = Word(DayOfWeek(D) - 1);
  // Without either flag the short date is used; with both, the long one. January 1, 2024 in the
  // built-in long picture gives "Monday, January 01, 2024", a result of 25 with the zero.
  const AnsiString Fmt = Format ? AnsiString(Format) : *Item((Flags & DATE_LONGDATE) ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE);
  return Answer(Picture(Fmt, T, true), Buf, Size);
}

int GetTimeFormatA(LCID Locale, DWORD Flags, const SYSTEMTIME* Time, const char* Format, char* Buf, int Size) {
  SYSTEMTIME T;
  if (Time) T = *Time;
  else GetLocalTime(&T);
  // Only the time fields are checked; the date part of the structure is not looked at.
  if (!KnownLocale(Locale) || T.wHour > 23 || T.wMinute > 59 || T.wSecond > 59 || Size < 0) {
    return 0;
  }
  AnsiString Fmt = Format ? AnsiString(Format) : *Item(LOCALE_STIMEFORMAT);
  // Applies to the default picture only; a caller's own picture keeps its seconds.
  if (!Format && (Flags & TIME_NOSECONDS)) Fmt = "h:mm tt";
  // Picture tells the two clocks apart by the letter's case, so changing it is enough: hour 15
  // then gives "15" instead of "3".
  if (Flags & TIME_FORCE24HOURFORMAT) {
    for (char& C : Fmt)
      if (C == 'h') C = 'H';
  }
  return Answer(Picture(Fmt, T, false), Buf, Size);
}

// Copies the enclosing override's items into its own map, so Item has a single map to search.
// emplace leaves existing keys alone, which lets the inner value win.
TLocaleOverride::TLocaleOverride(std::map<LCTYPE, AnsiString> Items) : FItems(std::move(Items)) {
  FPrevious = Overrides();
  // Items the enclosing override sets stay unless this one sets them too.
  if (FPrevious)
    for (const auto& [Type, Value] : *FPrevious) FItems.emplace(Type, Value);
  // The address of a member is registered here, so the object must stay where it is until its
  // destructor puts the previous pointer back.
  Overrides() = &FItems;
}

TLocaleOverride::~TLocaleOverride() { Overrides() = FPrevious; }

namespace {
// A class-library date or time format as a locale picture: '/' and ':' are
// the separators, "AMPM"/"AM/PM"/"A/P" the designator ("tt"), n minutes; a
// time without a designator counts its hours to 24.
AnsiString PictureOf(const AnsiString& Format, const TFormatSettings& S) {
  // Has the same length as Format, so a position in one is valid in the other.
  const AnsiString Upper = [&] {
    AnsiString U = Format;
    for (char& C : U) C = char(std::toupper(static_cast<unsigned char>(C)));
    return U;
  }();
  // Decided for the whole format in advance, because the designator usually follows the hours it
  // affects.
  const bool TwelveHours = Upper.find("AMPM") != AnsiString::npos || Upper.find("AM/PM") != AnsiString::npos ||
                           Upper.find("A/P") != AnsiString::npos;
  AnsiString R;
  for (size_t I = 0; I < Format.size(); ++I) {
    const char C = Format[I];
    if (C == '"' || C == '\'') {
      const size_t End = Format.find(C, I + 1);
      const AnsiString Text = Format.substr(I + 1, End == AnsiString::npos ? AnsiString::npos : End - I - 1);
      R += "'" + Text + "'";
      if (End == AnsiString::npos) break;
      I = End;
    } else if (Upper.compare(I, 4, "AMPM") == 0 || Upper.compare(I, 5, "AM/PM") == 0) {
      R += "tt";
      // One less than the length of the match, since the loop adds the last step itself.
      I += Upper.compare(I, 4, "AMPM") == 0 ? 3 : 4;
    } else if (Upper.compare(I, 3, "A/P") == 0) {
      R += "t";
      I += 2;
    } else if (C == '/') {
      R += S.DateSeparator;
    } else if (C == ':') {
      R += S.TimeSeparator;
    } else if (C == 'h' || C == 'H') {
      R += TwelveHours ? 'h' : 'H';
    } else if (C == 'n' || C == 'N') {
      R += 'm';
    } else if (C == 'm' || C == 'M') {
      // Minutes right after an hour, as the class library reads them.
      size_t Run = 1;
      while (I + Run < Format.size() && (Format[I + Run] == 'm' || Format[I + Run] == 'M')) ++Run;
      // Looks back over separators for the nearest letter: in "h:mm" it is the hour, so the run
      // means minutes; in "d/mm" it is the day, so it means months.
      char LastLetter = 0;
      for (size_t J = I; J-- > 0;)
        if (std::isalpha(static_cast<unsigned char>(Format[J]))) {
          LastLetter = char(std::toupper(static_cast<unsigned char>(Format[J])));
          break;
        }
      R.append(Run, LastLetter == 'H' ? 'm' : 'M');
      // The run is consumed whole; taken singly, the second m of "h:mm" would find the first m
      // before it and turn into a month.
      I += Run - 1;
    } else {
      R += C;
    }
  }
  return R;
}
}  // namespace

std::map<LCTYPE, AnsiString> LocaleItemsOf(const TFormatSettings& S) {
  std::map<LCTYPE, AnsiString> Items = {
      {LOCALE_SDATE, AnsiString(1, S.DateSeparator)},
      {LOCALE_STIME, AnsiString(1, S.TimeSeparator)},
      {LOCALE_SDECIMAL, AnsiString(1, S.DecimalSeparator)},
      {LOCALE_STHOUSAND, AnsiString(1, S.ThousandSeparator)},
      {LOCALE_SLIST, AnsiString(1, S.ListSeparator)},
      {LOCALE_SCURRENCY, S.CurrencyString},
      {LOCALE_ICURRENCY, std::to_string(S.CurrencyFormat)},
      {LOCALE_INEGCURR, std::to_string(S.NegCurrFormat)},
      {LOCALE_ICURRDIGITS, std::to_string(S.CurrencyDecimals)},
      {LOCALE_SSHORTDATE, PictureOf(S.ShortDateFormat, S)},
      {LOCALE_SLONGDATE, PictureOf(S.LongDateFormat, S)},
      {LOCALE_STIMEFORMAT, PictureOf(S.LongTimeFormat, S)},
      {LOCALE_S1159, S.TimeAMString},
      {LOCALE_S2359, S.TimePMString},
  };
  // The clock items are read off the finished picture, so they agree with it: "hh:nn:ss" becomes
  // "HH:mm:ss" and gives "1" for both, "h:nn AMPM" becomes "h:mm tt" and gives "0" for both.
  const AnsiString Time = Items[LOCALE_STIMEFORMAT];
  Items[LOCALE_ITIME] = Time.find('H') != AnsiString::npos ? "1" : "0";
  Items[LOCALE_ITLZERO] = Time.find("hh") != AnsiString::npos || Time.find("HH") != AnsiString::npos ? "1" : "0";
  for (LCTYPE M = 0; M < 12; ++M) {
    Items[LOCALE_SMONTHNAME1 + M] = S.LongMonthNames[M];
    Items[LOCALE_SABBREVMONTHNAME1 + M] = S.ShortMonthNames[M];
  }
  for (LCTYPE D = 0; D < 7; ++D) {  // the items start on Monday, the names on Sunday
    Items[LOCALE_SDAYNAME1 + D] = S.LongDayNames[(D + 1) % 7];
    Items[LOCALE_SABBREVDAYNAME1 + D] = S.ShortDayNames[(D + 1) % 7];
  }
  return Items;
}

namespace {
// Assignment overwrites, so an Extra value beats the one derived from the settings.
std::map<LCTYPE, AnsiString> WithExtra(std::map<LCTYPE, AnsiString> Items, const std::map<LCTYPE, AnsiString>& Extra) {
  for (const auto& [Type, Value] : Extra) Items[Type] = Value;
  return Items;
}
}  // namespace

// FFormat is declared first, so the format settings switch before the locale items and are
// restored after them.
TRegionalSettingsOverride::TRegionalSettingsOverride(const TFormatSettings& Settings,
                                                     const std::map<LCTYPE, AnsiString>& Extra)
    : FFormat(Settings), FItems(WithExtra(LocaleItemsOf(Settings), Extra)) {}
