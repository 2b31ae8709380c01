// cxDateUtils.cpp — smart date input, date texts in the regional conventions
// and the month arithmetic of the calendar.
#include "fields/masks/cxDateUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "fields/base/cxEditConsts.h"
#include "fields/masks/cxFormats.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FormatSettings.h"

namespace {

constexpr double FirstDay = -693593;   // 1 January of year 1
constexpr double PastLastDay = 2958466;  // 1 January of year 10000

// Empty text is no number, so a caller may hand a true result straight to stoi once it has limited
// the length. Signs and blanks make it false.
bool IsDigits(const AnsiString& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

Word Today(Word Part) {
  Word Y, M, D;
  DecodeDate(Date(), Y, M, D);
  return Part == 0 ? Y : Part == 1 ? M : D;
}

// The text between Start and the next blank.
std::vector<AnsiString> Words(const AnsiString& Text) {
  // Runs of blanks and tabs give no empty words: "1  May" gives "1" and "May".
  std::vector<AnsiString> Result;
  AnsiString Current;
  for (char C : Text) {
    if (C == ' ' || C == '\t') {
      if (!Current.empty()) Result.push_back(Current);
      Current.clear();
    } else {
      Current += C;
    }
  }
  if (!Current.empty()) Result.push_back(Current);
  return Result;
}

// The order of day (d), month (M) and year (y) in the locale's short date.
AnsiString DateOrder() {
  // Keeps the first appearance of each letter, so "dd/MM/yyyy" gives "dMy". Only a capital M
  // counts as the month. A picture lacking one of the three falls back to "Mdy", so callers can
  // rely on finding each letter exactly once.
  const AnsiString Picture = GetLocaleText(LOCALE_SSHORTDATE);
  AnsiString Order;
  for (char C : Picture) {
    const char L = C == 'M' ? 'M' : char(std::tolower(static_cast<unsigned char>(C)));
    if ((L == 'd' || L == 'M' || L == 'y') && Order.find(L) == AnsiString::npos) Order += L;
  }
  return Order.size() == 3 ? Order : AnsiString("Mdy");
}

// Long and short names both match, whatever their case. The answer is 1 to 12, and 0 means no
// month, which callers test as false.
int MonthByName(const AnsiString& Name) {
  const TFormatSettings& S = FormatSettings();
  for (int M = 0; M < 12; ++M)
    if (AnsiCompareText(Name, S.LongMonthNames[size_t(M)]) == 0 || AnsiCompareText(Name, S.ShortMonthNames[size_t(M)]) == 0)
      return M + 1;
  return 0;
}

// A year of three or more digits is taken as written. A shorter one lands in the hundred years
// that end at this year plus the window: with a window of 50, in 2025 "80" becomes 2080 and then
// 1980, and in 1999 "30" becomes 1930 and then 2030.
Word FullYear(int Year, size_t Digits) {
  if (Digits > 2) return Word(Year);
  const int Now = Today(0);
  const int Window = FormatSettings().TwoDigitYearCenturyWindow;
  int Full = Now / 100 * 100 + Year;
  if (Full > Now + Window) Full -= 100;
  if (Full <= Now + Window - 100) Full += 100;
  return Word(Full);
}

// A date (and time) written in the locale's order, its fields apart by
// blanks or any punctuation, the month as a number or a name.
bool TryLocaleTextToDate(const AnsiString& Text, TDateTime& Result) {
  // Works in three steps: words that look like a time are set aside, the rest is cut into fields,
  // and the fields are matched against DateOrder. Result is written only on success.
  const TFormatSettings& S = FormatSettings();
  AnsiString TimeText;
  std::vector<AnsiString> Fields;
  for (const AnsiString& W : Words(Text)) {
    // An AM or PM word standing apart from its digits belongs to the time too, so "10:30 PM" is
    // put together again for TryStrToTime.
    const bool Time = W.find(S.TimeSeparator) != AnsiString::npos || AnsiCompareText(W, S.TimeAMString) == 0 ||
                      AnsiCompareText(W, S.TimePMString) == 0 || AnsiCompareText(W, "AM") == 0 ||
                      AnsiCompareText(W, "PM") == 0;
    if (Time) {
      TimeText += (TimeText.empty() ? "" : " ") + W;
      continue;
    }
    AnsiString Field;
    for (char C : W) {
      // Bytes from 0x80 up count as letters, which keeps month names with national characters in
      // one piece. "12-Mar-2024" gives three fields.
      if (std::isalnum(static_cast<unsigned char>(C)) || static_cast<unsigned char>(C) >= 0x80) {
        Field += C;
      } else if (!Field.empty()) {
        Fields.push_back(Field);
        Field.clear();
      }
    }
    if (!Field.empty()) Fields.push_back(Field);
  }
  if (Fields.size() < 2 || Fields.size() > 3) return false;
  int Month = 0;
  std::vector<AnsiString> Numbers;
  for (const auto& F : Fields) {
    if (IsDigits(F)) {
      // Four digits at most, so stoi cannot overflow and the value fits a Word.
      if (F.size() > 4) return false;
      // A second month name fails the whole text, as does a name that is no month.
      Numbers.push_back(F);
    } else if (int M = MonthByName(F); M && !Month) {
      Month = M;
    } else {
      return false;
    }
  }
  AnsiString Order = DateOrder();
  // A named month no longer takes a number, so M leaves the order. With "5 March" and "Mdy" the
  // order shrinks to "dy", then to "d" because only one number is left, and the year stays the
  // current one.
  if (Month) Order.erase(Order.find('M'), 1);
  if (Numbers.size() == Order.size() - 1) Order.erase(Order.find('y'), 1);  // the year left out
  if (Numbers.size() != Order.size()) return false;
  int Day = 0;
  Word Year = Today(0);
  for (size_t I = 0; I < Order.size(); ++I) {
    const int V = std::stoi(Numbers[I]);
    if (Order[I] == 'd') Day = V;
    if (Order[I] == 'M') Month = V;
    if (Order[I] == 'y') Year = FullYear(V, Numbers[I].size());
  }
  // Checked before the casts to Word; a day past the end of its month is left for TryEncodeDate to
  // refuse.
  if (Day < 1 || Month < 1 || Month > 12) return false;
  TDateTime D;
  if (!TryEncodeDate(Year, Word(Month), Word(Day), D)) return false;
  if (!TimeText.empty()) {
    TDateTime T;
    if (!TryStrToTime(TimeText, T)) return false;
    // In a date before day 0 the fraction counts away from zero: 6:00 on day -1 is -1.25, not
    // -0.75.
    D = D >= 0 ? D + T : D - T;
  }
  Result = D;
  return true;
}

// The wide bounds are tested first and in negated form, so a NaN fails as well. DecodeDate is
// reached only with a day between years 1 and 9999.
bool ValidResult(TDateTime D) {
  if (!(D > -2147483648.0 && D < 2147483647.0)) return false;
  if (D < FirstDay || D >= PastLastDay) return false;
  Word Y, M, Day;
  DecodeDate(D, Y, M, Day);
  return Day != 0 && Y <= MaxYear;
}

}  // namespace

// Relies on the resource identifiers following one another in the order of the sw constants. An
// index out of range gives an empty text, which SmartTextToDate skips.
AnsiString SmartInputWord(int Index) {
  return Index >= 0 && Index < SmartInputWordCount ? cxGetResourceString(unsigned(cxSDateWordToday + Index))
                                                   : AnsiString();
}

// Returned by reference so that a caller can assign the hook. It starts empty, and SmartTextToDate
// tests it before calling.
std::function<bool(const AnsiString&, TDateTime&)>& SmartInputHook() {
  static std::function<bool(const AnsiString&, TDateTime&)> Hook;
  return Hook;
}

// Finds a word at the start of the text, reads the signed offset after it, and counts from today.
// The range of the result is not checked here; TryTextToDate does that.
bool SmartTextToDate(const AnsiString& Text, TDateTime& Date) {
  const AnsiString T = Trim(Text);
  std::vector<std::pair<int, AnsiString>> Words;
  for (int I = 0; I < SmartInputWordCount; ++I) Words.emplace_back(I, SmartInputWord(I));
  // Longest first, so that a word which begins with another word is tried before the shorter one.
  // The texts are translated, so such pairs cannot be ruled out.
  std::stable_sort(Words.begin(), Words.end(), [](const auto& A, const auto& B) {
    if (A.second.size() != B.second.size()) return A.second.size() > B.second.size();
    return AnsiCompareText(A.second, B.second) > 0;
  });
  const std::pair<int, AnsiString>* Match = nullptr;
  for (const auto& W : Words)
    if (!W.second.empty() && T.size() >= W.second.size() && AnsiCompareText(T.substr(0, W.second.size()), W.second) == 0) {
      Match = &W;
      break;
    }
  if (!Match) {
    auto& Hook = SmartInputHook();
    return Hook ? Hook(T, Date) : false;
  }
  // What follows the word: nothing, a lone sign, or a sign and a number of
  // days. Anything else is no smart input ("today+x", "todayz").
  const AnsiString Rest = Trim(T.substr(Match->second.size()));
  int Offset = 0;
  if (!Rest.empty()) {
    if (Rest[0] != '+' && Rest[0] != '-') return false;
    if (Rest.size() > 1) {
      const AnsiString Number = Trim(Rest.substr(1));
      // Seven digits at most keep stoi from overflowing. Blanks around the sign are allowed:
      // "today + 3" counts as 3, while a lone sign leaves the offset 0.
      if (!IsDigits(Number) || Number.size() > 7) return false;
      Offset = std::stoi(Number) * (Rest[0] == '-' ? -1 : 1);
    }
  }
  const TDateTime Today = ::Date();
  // swToday has no branch of its own below and keeps this value.
  TDateTime Result = Today;
  const int Index = Match->first;
  if (Index == swYesterday) {
    Result = Today - 1;
  } else if (Index == swTomorrow) {
    Result = Today + 1;
  } else if (Index >= swSunday && Index <= swSaturday) {
    // DayOfWeek gives 1 for Sunday and swSunday is 3, hence the 2. The nearest such day from today
    // on is taken: on a Wednesday, swMonday gives 4 - 4 - 2 = -2, so 5 days ahead, and swWednesday
    // gives today.
    int Days = Index - DayOfWeek(Today) - 2;
    if (Days < 0) Days += 7;
    Result = Today + Days;
  } else if (Index >= swFirst && Index <= swSeventh) {
    // Goes back to the first day of the current week, then forward by the word's place, so the
    // result can lie before today.
    Result = Today - GetDayIndexInWeek(Today) + (Index - swFirst);
  } else if (Index == swBOM || Index == swEOM) {
    Word Y, M, D;
    DecodeDate(Today, Y, M, D);
    Result = EncodeDate(Y, M, Index == swBOM ? 1 : GetDaysInMonth(Y, M));
  } else if (Index == swNow) {
    // Alone among the words this one keeps the time of day; the others give whole days.
    Result = Now();
  }
  Date = Result + Offset;
  return true;
}

// Smart input comes first, then the global or the locale's reading. Whatever fails or raises on
// the way ends in false with the null date, even if Date was already written.
bool TryTextToDate(const AnsiString& Text, TDateTime& Date) {
  try {
    AnsiString T = Trim(Text);
    if (T.empty()) {
      Date = NullDate;
      return false;
    }
    // Smart input reads the text before the date separator is blanked, so
    // "today-1" keeps its offset where the separator is '-'.
    bool Done = SmartTextToDate(T, Date);
    if (!Done) {
      if (FormatControllerInstance()->UseGlobalFormatSettings) {
        Done = TryStrToDateTime(T, Date);
      } else {
        ReplaceDateSeparatorBySpace(T);
        Done = TryLocaleTextToDate(T, Date);
      }
    }
    // Smart input passes through the same test: "today+9999999" parses but lies past year 9999 and
    // is refused.
    if (Done && ValidResult(Date)) return true;
  } catch (const Exception&) {
  }
  Date = NullDate;
  return false;
}

// Unlike TryTextToDate, takes no smart words and does not test the range of the result.
bool TryTextToDateTime(const AnsiString& Text, bool UseLocale, TDateTime& Date) {
  try {
    AnsiString T = Trim(Text);
    bool Done;
    if (UseLocale) {
      ReplaceDateSeparatorBySpace(T);
      Done = TryLocaleTextToDate(T, Date);
    } else {
      Done = TryStrToDateTime(T, Date);
    }
    if (Done) return true;
  } catch (const Exception&) {
  }
  Date = NullDate;
  return false;
}

namespace {
// The lower-case copy serves only the search; the added letters repeat the one found, so
// "dd.MM.YY" becomes "dd.MM.YYYY". A format with three or more y in a row stays as it is.
void FourDigitYears(AnsiString& Format) {
  AnsiString Lower = Format;
  for (char& C : Lower) C = char(std::tolower(static_cast<unsigned char>(C)));
  const size_t At = Lower.find("yy");
  if (At == AnsiString::npos || Lower.find("yyy") != AnsiString::npos) return;
  Format.insert(At + 2, 2, Format[At]);
}
}  // namespace

void DateTimeToText(bool FourDigitYear, AnsiString& Text, TDateTime Date) {
  Text.clear();
  if (Date == NullDate) return;
  // A whole day shows no time, so midnight cannot be told from a date without a time in the text.
  const bool HasTime = std::fabs(Date - std::trunc(Date)) > 0;
  if (FormatControllerInstance()->UseGlobalFormatSettings) {
    AnsiString Format = FormatSettings().ShortDateFormat;
    if (HasTime) Format += " " + FormatSettings().LongTimeFormat;
    if (FourDigitYear) FourDigitYears(Format);
    Text = FormatDateTime(Format, Date);
    return;
  }
  AnsiString Format = GetLocaleText(LOCALE_SSHORTDATE);
  if (FourDigitYear) FourDigitYears(Format);
  SYSTEMTIME T;
  if (Date >= FirstDay && Date < PastLastDay) {
    DecodeDate(Date, T.wYear, T.wMonth, T.wDay);
    DecodeTime(Date, T.wHour, T.wMinute, T.wSecond, T.wMilliseconds);
  }
  char Buf[100];
  if (GetDateFormatA(GetThreadLocale(), 0, &T, Format.c_str(), Buf, sizeof Buf) <= 0) {
    try {
      // Reached when the system cannot format the date; if the variant conversion fails too, the
      // text stays empty.
      Text = VarToStr(Variant::FromDate(Date));
    } catch (const EVariantError&) {
      Text.clear();
    }
    return;
  }
  Text = Buf;
  if (HasTime && GetTimeFormatA(GetThreadLocale(), 0, &T, nullptr, Buf, sizeof Buf) > 0) Text += AnsiString(" ") + Buf;
}

void DateTimeToEditText(bool MaskedFormat, bool DateTime, bool FourDigitYear, AnsiString& Text, TDateTime Date) {
  Text.clear();
  if (Date == NullDate) return;
  // The masked formats are built from the same parsed items as the edit masks, so the text fits
  // the mask place by place. Without a mask the free text of DateTimeToText serves.
  if (!MaskedFormat) return DateTimeToText(FourDigitYear, Text, Date);
  auto* Controller = FormatControllerInstance();
  Text = DateTime ? FormatDateTime(Controller->MaskedDateTimeEditFormat(), Date)
                  : FormatDateTime(Controller->MaskedDateEditFormat(), std::trunc(Date));
}

// Wraps the given pattern as one alternative and the quoted words as the other. A word may be
// followed by a sign and one to four digits.
void AddSmartInputToRegExpr(AnsiString& Mask, bool WithNow) {
  AnsiString Words;
  for (int I = 0; I < SmartInputWordCount; ++I) {
    if (I == swNow && !WithNow) continue;
    AnsiString Quoted = "'";
    for (char C : SmartInputWord(I)) Quoted += C == '\'' ? AnsiString("'\\''") : AnsiString(1, C);
    Quoted += "'";
    Words += (Words.empty() ? "" : "|") + Quoted;
  }
  Mask = "(" + Mask + ")|(" + Words + ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
}

bool VariantIsNullDate(const Variant& Value) {
  // Texts and empty variants answer false without a conversion being tried.
  if (VarType(Value) != varDate && !VarIsNumeric(Value)) return false;
  try {
    return Value.AsDouble() == NullDate;
  } catch (const Exception&) {
    return false;
  }
}

TDateTime GetMinYearDate() { return EncodeDate(MinYear, 1, 1); }

Word GetDatePart(int Part, TDateTime Date) {
  Word Y, M, D;
  DecodeDate(Date, Y, M, D);
  return Part == 0 ? Y : Part == 1 ? M : D;
}

Word GetDaysInMonth(Word Year, Word Month) {
  static const Word Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range has 0 days instead of reading past the table.
  if (Month < 1 || Month > 12) return 0;
  return Word(Days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0));
}

// Keeps the day when the month changes under it: 31 in February 2024 gives 29, and 0 or less gives
// 1. Month must be 1 to 12, as the last day is 0 otherwise.
Word ClampDayToMonth(Word Year, Word Month, int Day) {
  if (Day <= 0) return 1;
  const Word Last = GetDaysInMonth(Year, Month);
  return Day > Last ? Last : Word(Day);
}

// January goes to December of the year before. The year's limits are left to the caller, here and
// in StepMonthForward.
void StepMonthBack(Word& Year, Word& Month) {
  if (Month <= 1) {
    Month = 12;
    --Year;
  } else {
    --Month;
  }
}

void StepMonthForward(Word& Year, Word& Month) {
  if (Month >= 12) {
    Month = 1;
    ++Year;
  } else {
    ++Month;
  }
}

void AddMonthsToYearMonth(Word& Year, Word& Month, int Months) {
  // Division rounds toward zero, so the remainder lies between -11 and 11 and one correction is
  // enough. March 2024 less 5 gives month -2, so October 2023; plus 22 gives 2025 and month 13, so
  // January 2026.
  int Y = Year + Months / 12;
  int M = Month + Months % 12;
  if (M < 1) {
    M += 12;
    --Y;
  } else if (M > 12) {
    M -= 12;
    ++Y;
  }
  Year = Word(Y);
  Month = Word(M);
}

int GetDayIndexInWeek(TDateTime Date) {
  const int Weekday = DayOfWeek(Date) - 1;  // 0 Sunday
  // The 7 keeps the difference from going negative. In a week starting on Monday (1), Wednesday
  // gives 2 and Sunday gives (0 - 1 + 7) % 7 = 6.
  return (Weekday - FormatControllerInstance()->StartOfWeek() + 7) % 7;
}

void ReplaceDateSeparatorBySpace(AnsiString& Text) {
  const AnsiString Separator = GetLocaleText(LOCALE_SDATE);
  if (Separator.empty()) return;
  // Only the separator's first character is replaced, but everywhere in the text: "1.2.2024"
  // becomes "1 2 2024".
  std::replace(Text.begin(), Text.end(), Separator[0], ' ');
}

// A failed call gives an empty text, which the callers here take as no separator or as the
// fallback order.
AnsiString GetLocaleText(LCTYPE Item) {
  char Buf[256];
  return GetLocaleInfoA(GetThreadLocale(), Item, Buf, sizeof Buf) > 0 ? AnsiString(Buf) : AnsiString();
}
