// cxFormats.cpp — parsing the regional formats into items, the masks and
// formats built from them, and the controller's utility window.
#include "fields/masks/cxFormats.h"

#include "fields/container/cxUnitStartCount.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "fields/masks/cxDateUtils.h"
#include "platform/forms/Application.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

// The cast matters: a negative char handed to toupper is undefined behaviour, and ANSI text has
// bytes from 0x80 up.
char Up(char C) { return char(std::toupper(static_cast<unsigned char>(C))); }

AnsiString UpperText(const AnsiString& S) {
  AnsiString R = S;
  for (char& C : R) C = Up(C);
  return R;
}

// Word must be given in capitals, since only the characters of S are raised. A text that ends too
// early is no match.
bool StartsWithText(const AnsiString& S, size_t At, const char* Word) {
  for (size_t I = 0; Word[I]; ++I)
    if (At + I >= S.size() || Up(S[At + I]) != Word[I]) return false;
  return true;
}

// Walks a format run by run and appends what it finds to the Info it was given, which must outlive
// it. Parse calls itself for letters that stand for a whole regional format; Finish is to run
// once, after a successful Parse.
class TFormatParser {
public:
  explicit TFormatParser(TcxDateTimeFormatInfo& AInfo) : Info(AInfo) {}

  bool Parse(const AnsiString& Format, int Depth) {
    // The caller's format is depth 0 and a regional format it names is depth 1. One named from
    // there fails the parse, so a short date format that contains "C" cannot recurse without end.
    if (Depth >= 2) return false;
    // An empty format means the short date and the long time.
    const AnsiString Text = Format.empty() ? AnsiString("C") : Format;
    for (size_t I = 0; I < Text.size();) {
      const char C = Text[I];
      const char U = Up(C);
      size_t Run = 1;
      while (I + Run < Text.size() && Up(Text[I + Run]) == U) ++Run;
      if (static_cast<unsigned char>(C) >= 0x80) {  // a double-byte lead and its trail stay text
        Literal(Text.substr(I, std::min<size_t>(2, Text.size() - I)));
        I += 2;
        continue;
      }
      if (C == '"' || C == '\'') {
        // The quotes themselves are dropped. Without a closing quote the rest of the text is
        // literal.
        const size_t End = Text.find(C, I + 1);
        Literal(Text.substr(I + 1, End == AnsiString::npos ? AnsiString::npos : End - I - 1));
        I = End == AnsiString::npos ? Text.size() : End + 1;
        continue;
      }
      if (C == '/') {
        Add(cdtDateSeparator, "");
        ++I;
        continue;
      }
      if (C == ':') {
        Add(cdtTimeSeparator, "");
        ++I;
        continue;
      }
      bool Letter = true;
      switch (U) {
        case 'A':
          // The fixed spellings are tried before the runs of A, which stand for day names: three
          // give the short one, four the long one. A single or double A is plain text, one
          // character at a time.
          if (StartsWithText(Text, I, "AM/PM")) {
            Add(cdtTimeSuffix, Text.substr(I, 5)), Run = 5;
          } else if (StartsWithText(Text, I, "A/P")) {
            Add(cdtTimeSuffix, Text.substr(I, 3)), Run = 3;
          } else if (StartsWithText(Text, I, "AMPM")) {
            Add(cdtTimeSuffix, Text.substr(I, 4)), Run = 4;
          } else if (Run >= 4) {
            Add(cdtDay, "DDDD"), Run = 4;
          } else if (Run == 3) {
            Add(cdtDay, "DDD");
          } else {
            Literal(AnsiString(1, C)), Run = 1;
          }
          break;
        case 'C':
          if (!Nest(FormatSettings().ShortDateFormat + " " + FormatSettings().LongTimeFormat, Depth)) return false;
          Run = 1;
          break;
        // Up to four D are a day item, five stand for the short date format, and more for the long
        // date format.
        case 'D':
          if (Run <= 4) {
            Add(cdtDay, AnsiString(Run, 'D'));
          } else if (Run == 5) {
            if (!Nest(FormatSettings().ShortDateFormat, Depth)) return false;
          } else if (!Nest(FormatSettings().LongDateFormat, Depth)) {
            return false;
          }
          break;
        case 'E': case 'Y': Add(cdtYear, Run > 2 ? "YYYY" : "YY"); break;
        // Fails the whole parse; ParseFormat then hands back an empty info.
        case 'G': return false;
        case 'H':
          Add(cdtHour, AnsiString(std::min<size_t>(Run, 2), 'H'));
          break;
        case 'M':
          // An M whose last format letter was H means minutes. Separators, quoted text and other
          // plain characters leave LastLetter alone, so in "h:mm" the M still follows the H, while
          // in "dd/mm" it is the month.
          if (LastLetter == 'H')
            Add(cdtMinute, AnsiString(std::min<size_t>(Run, 2), 'N'));
          else
            Add(cdtMonth, AnsiString(std::min<size_t>(Run, 4), 'M'));
          break;
        case 'N': Add(cdtMinute, AnsiString(std::min<size_t>(Run, 2), 'N')); break;
        case 'S': Add(cdtSecond, AnsiString(std::min<size_t>(Run, 2), 'S')); break;
        // Caps the item's text, not the run: surplus letters are passed over, as with hours,
        // minutes, seconds and months.
        case 'Z': Add(cdtMSec, AnsiString(std::min<size_t>(Run, 3), 'Z')); break;
        case 'T':
          if (!Nest(Run == 1 ? FormatSettings().ShortTimeFormat : FormatSettings().LongTimeFormat, Depth)) return false;
          break;
        default:
          Letter = false;
          Literal(AnsiString(1, C)), Run = 1;
          break;
      }
      if (Letter) LastLetter = U;
      I += Run;
    }
    return true;
  }

  // Settles what is known only after the whole format has been read, since the suffix may come
  // before or after the hour.
  void Finish() {
    auto Hour = std::find_if(Info.Items.begin(), Info.Items.end(), [](auto& It) { return It.Kind == cdtHour; });
    if (Hour != Info.Items.end()) {
      // The hour's text becomes "12HH" or "24HH", and TimeRegExprOf tells the two clocks apart by
      // its first two characters. A second call would put the prefix on again.
      Hour->Data = (Info.Defined[cdtTimeSuffix] ? "12" : "24") + Hour->Data;
    } else if (Info.Defined[cdtTimeSuffix]) {
      // A suffix means nothing without an hour, so it goes, together with its Defined mark.
      Info.Items.erase(std::remove_if(Info.Items.begin(), Info.Items.end(),
                                      [](auto& It) { return It.Kind == cdtTimeSuffix; }),
                       Info.Items.end());
      Info.Defined[cdtTimeSuffix] = false;
    }
  }

private:
  bool Nest(const AnsiString& Format, int Depth) { return Parse(Format, Depth + 1); }
  // Text next to text is joined into one item, so two literals never stand side by side.
  void Literal(const AnsiString& Text) {
    if (!Info.Items.empty() && Info.Items.back().Kind == cdtLiteral)
      Info.Items.back().Data += Text;
    else
      Info.Items.push_back({cdtLiteral, Text});
  }
  void Add(Byte Kind, const AnsiString& Data) {
    // Each field from year to time suffix counts once, and a repeat is dropped: "ddd dd" keeps
    // only the short day name. The text around the dropped field stays.
    if (Kind >= cdtYear && Kind <= cdtTimeSuffix && Info.Defined[Kind]) return;
    Info.Defined[Kind] = true;
    Info.Items.push_back({Kind, Data});
  }

  TcxDateTimeFormatInfo& Info;
  char LastLetter = 0;
};

AnsiString Quoted(const AnsiString& Text) {
  AnsiString R = "'";
  for (char C : Text) R += C == '\'' ? AnsiString("''") : AnsiString(1, C);
  return R + "'";
}

// A separator such as '.' has a meaning of its own in a pattern, hence the backslash. No separator
// adds nothing.
AnsiString SeparatorPattern(char Separator) {
  if (Separator == ' ') return "' '";
  if (Separator == 0) return "";
  return AnsiString("\\") + Separator;
}

// The longer of the two texts, so that either of them fits.
Integer SuffixLength() {
  return Integer(std::max(FormatSettings().TimeAMString.size(), FormatSettings().TimePMString.size()));
}

// These lengths have to agree with the places StandardMaskOf gives each item, or FindFormatItemAt
// would name the wrong field under the caret. A name of a month or day is three long even when the
// format asks for the long one; milliseconds take no place.
Integer ItemLength(const TcxDateTimeFormatItem& Item) {
  switch (Item.Kind) {
    case cdtLiteral: return Integer(Item.Data.size());
    case cdtYear: return Item.Data == "YY" ? 2 : 4;
    case cdtMonth: case cdtDay: return Item.Data.size() > 2 ? 3 : 2;
    case cdtHour: case cdtMinute: case cdtSecond: return 2;
    case cdtTimeSuffix: {
      const AnsiString U = UpperText(Item.Data);
      return U == "A/P" ? 1 : U == "AM/PM" ? 2 : SuffixLength();
    }
    case cdtDateSeparator: case cdtTimeSeparator: return 1;
    default: return 0;
  }
}

AnsiString Lower(AnsiString S) {
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

// Holds the one controller. It is empty until FormatControllerInstance is first called, and again
// after FreeFormatController.
std::unique_ptr<TcxFormatController>& Instance() {
  static std::unique_ptr<TcxFormatController> Controller;
  return Controller;
}

}  // namespace

bool TcxFormatController::ParseFormat(const AnsiString& Format, TcxDateTimeFormatInfo& Info) {
  Info = {};
  TFormatParser Parser(Info);
  if (!Parser.Parse(Format, 0)) {
    // A parse that fails halfway has already added items, so they are thrown away.
    Info = {};
    return false;
  }
  Parser.Finish();
  return true;
}

AnsiString TcxFormatController::StandardMaskOf(const TcxDateTimeFormatInfo& Info, TcxMaskKind Kind) {
  // Without this test a format that failed to parse would give a mask of nothing but its prefix
  // and closing fields.
  if (Info.Items.empty()) return AnsiString();
  // "dd/mm/yyyy" gives "!99/99/9999;1; ". A time mask has no "!", asks for its digits with 0
  // instead of 9, and ends in a different blank character.
  AnsiString R = Kind == mkTime ? "" : "!";
  for (const auto& Item : Info.Items) {
    switch (Item.Kind) {
      case cdtLiteral:
        // Each character is escaped by itself, so none of them is read as a mask code.
        for (char C : Item.Data) R += AnsiString("\\") + C;
        break;
      case cdtYear: R += Item.Data == "YY" ? "99" : "9999"; break;
      case cdtMonth: case cdtDay: R += Item.Data.size() > 2 ? "lll" : "99"; break;
      case cdtHour: case cdtMinute: case cdtSecond: R += Kind == mkTime ? "00" : "99"; break;
      case cdtTimeSuffix: {
        const AnsiString U = UpperText(Item.Data);
        R += U == "A/P" ? AnsiString("c") : U == "AM/PM" ? AnsiString("cc") : AnsiString(size_t(SuffixLength()), 'c');
        break;
      }
      case cdtDateSeparator: R += '/'; break;
      case cdtTimeSeparator: R += ':'; break;
      default: break;
    }
  }
  return R + (Kind == mkTime ? ";1;0" : ";1; ");
}

AnsiString TcxFormatController::DateRegExprOf(const TcxDateTimeFormatInfo& Info) {
  AnsiString R;
  const TFormatSettings& S = FormatSettings();
  // Time items fall through to the default and add nothing, so the info of a date with a time
  // would give the date part alone.
  for (const auto& Item : Info.Items) {
    switch (Item.Kind) {
      case cdtLiteral: R += Quoted(Item.Data); break;
      case cdtYear: R += Item.Data == "YY" ? "\\d\\d" : "\\d\\d\\d\\d"; break;
      case cdtMonth: {
        // The month may be typed as a number, with or without a leading zero, or as a name; long
        // names are accepted only where the format has four M.
        R += "((0?[1-9]|1[012])|(";
        const auto& Names = Item.Data.size() == 4 ? S.LongMonthNames : S.ShortMonthNames;
        for (size_t M = 0; M < Names.size(); ++M) R += (M ? "|" : "") + Quoted(Names[M]);
        R += "))";
        break;
      }
      // Takes 1 to 9 with or without a zero before it, 11 to 19, 21 to 29, the round 10, 20 and
      // 30, and 31; 0 and 00 match no branch. A day name in the format is entered as a number as
      // well.
      case cdtDay: R += "([012]?[1-9]|[123]0|31)"; break;
      case cdtDateSeparator: R += SeparatorPattern(S.DateSeparator); break;
      default: break;
    }
  }
  return R;
}

AnsiString TcxFormatController::TimeRegExprOf(const TcxDateTimeFormatInfo& Info) {
  AnsiString R;
  const TFormatSettings& S = FormatSettings();
  for (const auto& Item : Info.Items) {
    switch (Item.Kind) {
      case cdtLiteral: R += Quoted(Item.Data); break;
      // Depends on the prefix set by Finish: 1 to 12 on the short clock, 0 to 23 on the long one.
      case cdtHour: R += Item.Data.compare(0, 2, "12") == 0 ? "(0?[1-9]|1[012])" : "([01]?\\d|2[0-3])"; break;
      case cdtMinute: case cdtSecond: R += "[0-5]?\\d"; break;
      // The suffix is optional in each spelling.
      case cdtTimeSuffix: {
        const AnsiString U = UpperText(Item.Data);
        if (U == "A/P") {
          R += "(A|P)?";
        } else if (U == "AM/PM") {
          R += "(AM|PM)?";
        } else if (!S.TimeAMString.empty() && !S.TimePMString.empty()) {
          R += "(" + Quoted(S.TimeAMString) + "|" + Quoted(S.TimePMString) + ")?";
        } else if (!S.TimeAMString.empty() || !S.TimePMString.empty()) {
          // Just one of the two texts is filled here, so joining them gives that one.
          R += "(" + Quoted(S.TimeAMString + S.TimePMString) + ")?";
        }
        break;
      }
      case cdtTimeSeparator: R += SeparatorPattern(S.TimeSeparator); break;
      default: break;
    }
  }
  return R;
}

// Writes each item as wide as its mask: "d/M/yyyy" becomes "dd/mm/yyyy", and long names shrink to
// the three-letter ones. DateTimeToEditText fills masked editors through the result.
AnsiString TcxFormatController::DisplayFormatOf(const TcxDateTimeFormatInfo& Info) {
  AnsiString R;
  for (const auto& Item : Info.Items) {
    switch (Item.Kind) {
      case cdtLiteral: R += Quoted(Item.Data); break;
      case cdtYear: R += Lower(Item.Data); break;
      case cdtMonth: R += Item.Data.size() > 2 ? "mmm" : "mm"; break;
      case cdtDay: R += Item.Data.size() > 2 ? "ddd" : "dd"; break;
      case cdtHour: R += "hh"; break;
      // Minutes are written with n, so that they cannot be read as months.
      case cdtMinute: R += "nn"; break;
      case cdtSecond: R += "ss"; break;
      case cdtTimeSuffix: R += Lower(Item.Data); break;
      case cdtDateSeparator: R += '/'; break;
      case cdtTimeSeparator: R += ':'; break;
      default: break;
    }
  }
  return R;
}

// Builds the positive and the negative section from the regional currency settings. With "kr", two
// decimals, currency format 3 and negative format 8 the result is ",0.00 kr;-,0.00 kr".
AnsiString TcxFormatController::BuildCurrencyFormat() {
  const TFormatSettings& S = FormatSettings();
  const AnsiString Number = ",0." + AnsiString(S.CurrencyDecimals, '0');
  AnsiString Str;
  // A comma or dot in the currency text would act as a thousands or decimal sign in the format, so
  // it is quoted: "Fr." becomes "Fr'.'".
  for (char C : S.CurrencyString) Str += (C == ',' || C == '.') ? "'" + AnsiString(1, C) + "'" : AnsiString(1, C);
  AnsiString Positive;
  if (!Str.empty()) {
    switch (S.CurrencyFormat) {
      case 0: Positive = Str + Number; break;
      case 1: Positive = Number + Str; break;
      case 2: Positive = Str + " " + Number; break;
      default: Positive = Number + " " + Str; break;
    }
  }
  const AnsiString& N = Number;
  AnsiString Negative;
  switch (S.NegCurrFormat) {
    case 0: Negative = "(" + Str + N + ")"; break;
    case 1: Negative = "-" + Str + N; break;
    case 2: Negative = Str + "-" + N; break;
    case 3: Negative = Str + N + "-"; break;
    case 4: Negative = "(" + N + Str + ")"; break;
    case 5: Negative = "-" + N + Str; break;
    case 6: Negative = N + "-" + Str; break;
    case 7: Negative = N + Str + "-"; break;
    case 8: Negative = "-" + N + " " + Str; break;
    case 9: Negative = "-" + Str + " " + N; break;
    case 10: Negative = N + " " + Str + "-"; break;
    case 11: Negative = Str + " " + N + "-"; break;
    case 12: Negative = Str + " -" + N; break;
    case 13: Negative = N + "- " + Str; break;
    case 14: Negative = "(" + Str + " " + N + ")"; break;
    default: Negative = "(" + N + " " + Str + ")"; break;
  }
  return Positive + ";" + Negative;
}

// Nothing that Refresh reaches may call FormatControllerInstance: the instance is not stored until
// this constructor returns, so the call would start building another controller.
TcxFormatController::TcxFormatController() { Refresh(); }

// The window may still exist here, because it otherwise goes only with the last listener.
TcxFormatController::~TcxFormatController() {
  if (FWindow) DeallocateHWnd(FWindow);
}

// Reads the regional settings again. Values marked as assigned are kept; everything else is
// derived anew.
void TcxFormatController::Refresh() {
  if (!FAssignedCurrencyFormat) FCurrencyFormat = BuildCurrencyFormat();
  if (!FAssignedStartOfWeek) {
    char Buf[8] = {};
    const int First = GetLocaleInfoA(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, Buf, sizeof Buf) > 0
                          ? std::clamp(std::atoi(Buf), 0, 6) : 0;
    // The system counts from Monday as 0, the controller from Sunday as 0: "0" becomes 1 and "6"
    // becomes 0. A failed call counts as Monday.
    FStartOfWeek = Byte((First + 1) % 7);
  }
  BuildMasks();
  // A lone d or M becomes two; runs of two or more stay.
  const AnsiString& Short = FormatSettings().ShortDateFormat;
  FDateEditFormat.clear();
  for (size_t I = 0; I < Short.size();) {
    size_t Run = 1;
    while (I + Run < Short.size() && Short[I + Run] == Short[I]) ++Run;
    // "d.M.y" becomes "dd.MM.y": other single characters keep their length.
    FDateEditFormat.append(Run == 1 && (Short[I] == 'd' || Short[I] == 'M') ? 2 : Run, Short[I]);
    I += Run;
  }
}

// Parses the three formats once and derives from them the masks and masked formats that nobody has
// assigned. The masks and display formats of one kind must come from the same info, or text and
// mask drift apart.
void TcxFormatController::BuildMasks() {
  const TFormatSettings& S = FormatSettings();
  ParseFormat(S.ShortDateFormat, FDateFormatInfo);
  ParseFormat(S.LongTimeFormat, FTimeFormatInfo);
  ParseFormat(S.ShortDateFormat + " " + S.LongTimeFormat, FDateTimeFormatInfo);
  FDateEditMask = StandardMaskOf(FDateFormatInfo, mkDate);
  if (!FAssignedStandardDateEditMask) FStandardDateEditMask = FDateEditMask;
  // Kept in a variable of its own because both patterns below start from the bare date, before the
  // smart words are added to either.
  const AnsiString DatePattern = DateRegExprOf(FDateFormatInfo);
  if (!FAssignedRegExprDateEditMask) {
    FRegExprDateEditMask = DatePattern;
    AddSmartInputToRegExpr(FRegExprDateEditMask, /*WithNow=*/false);
  }
  if (!FAssignedRegExprDateTimeEditMask) {
    FRegExprDateTimeEditMask = DatePattern + "' '(" + TimeRegExprOf(FTimeFormatInfo) + ")?";
    // The word for the current time is offered only here, where the field can hold a time.
    AddSmartInputToRegExpr(FRegExprDateTimeEditMask, /*WithNow=*/true);
  }
  if (!FAssignedStandardDateTimeEditMask) FStandardDateTimeEditMask = StandardMaskOf(FDateTimeFormatInfo, mkDateTime);
  FMaskedDateEditFormat = DisplayFormatOf(FDateFormatInfo);
  FMaskedDateTimeEditFormat = DisplayFormatOf(FDateTimeFormatInfo);
}

// For "dd/mm/yyyy" the sum is 2 + 1 + 2 + 1 + 4 = 10.
Integer TcxFormatController::GetFormatTextLength(const TcxDateTimeFormatInfo& Info) const {
  Integer Result = 0;
  for (const auto& Item : Info.Items) Result += ItemLength(Item);
  return Result;
}

bool TcxFormatController::FindFormatItemAt(const TcxDateTimeFormatInfo& Info, Integer Position,
                                           TcxDateTimeFormatItemInfo& Result) const {
  // Positions count from 1. In "dd/mm/yyyy" position 4 passes the day (1 to 2) and the separator
  // (3) and finds the month, start 4 and length 2. Past the end the answer is false and Result
  // stays as it was.
  if (Position <= 0) return false;
  Integer Start = 1;
  for (const auto& Item : Info.Items) {
    const Integer Length = ItemLength(Item);
    if (Position < Start + Length) {
      Result.Kind = Item.Kind;
      Result.ItemStart = Start;
      Result.ItemLength = Length;
      const AnsiString U = UpperText(Item.Data);
      // Set for every item but meaningful only for a time suffix; other kinds get 2.
      Result.TimeSuffixKind = U == "A/P" ? 0 : U == "AM/PM" ? 1 : 2;
      return true;
    }
    Start += Length;
  }
  return false;
}

void TcxFormatController::AddListener(IcxFormatControllerListener* Listener) {
  // A null pointer or a listener already in the list is ignored, so one RemoveListener always
  // undoes any number of calls.
  if (!Listener || std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) return;
  // Only the pointer is kept, so a listener has to remove itself before it is destroyed.
  FListeners.push_back(Listener);
  // The window exists only while somebody listens; without it no system message reaches the
  // controller.
  if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TcxFormatController::WindowProc));
}

void TcxFormatController::RemoveListener(IcxFormatControllerListener* Listener) {
  auto It = std::find(FListeners.begin(), FListeners.end(), Listener);
  if (It == FListeners.end()) return;
  FListeners.erase(It);
  // This may happen in the middle of a notification, when the last listener leaves while being
  // told.
  if (FListeners.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

// A listener that removes itself or another while being told is not told
// again, and one that goes is not called after it went.
void TcxFormatController::NotifyFormatChanged() {
  // The copy keeps the loop valid while listeners come and go. One added during the round is not
  // told until the next.
  const auto Listeners = FListeners;
  for (auto* Listener : Listeners)
    if (std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) Listener->FormatChanged();
}

void TcxFormatController::NotifyTimeChanged() {
  const auto Listeners = FListeners;
  for (auto* Listener : Listeners) {
    if (std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end()) continue;
    // Time changes concern only those listeners that implement the second interface as well; the
    // others are passed over.
    if (auto* Time = dynamic_cast<IcxTimeChangeListener*>(Listener)) Time->TimeChanged();
  }
}

void TcxFormatController::WindowProc(TMessage& Message) {
  try {
    if (Message.Msg == WM_SETTINGCHANGE) {
      const char* Section = reinterpret_cast<const char*>(Message.LParam);
      // Only a change of the regional settings counts, whatever the case of the section name.
      // Other setting changes are answered without any work.
      if (Message.WParam == 0 && Section && UpperText(Section) == "INTL") {
        // Must come before the notification, so that listeners read the new masks and formats.
        Refresh();
        NotifyFormatChanged();
      }
      // Returns without DefWindowProcA, since a listener may have left during the notification and
      // FWindow may be gone by now.
      Message.Result = 0;
      return;
    }
    if (Message.Msg == WM_TIMECHANGE) {
      NotifyTimeChanged();
      Message.Result = 0;
      return;
    }
  } catch (const Exception&) {
    // Without an application object nobody could show the error, so it goes on to the caller.
    if (!Application) throw;
    Application->HandleException(this);
    return;
  }
  Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

// Created on first use, and created again if asked for after FreeFormatController, so a caller
// that merely wants to look or to unregister should use FormatControllerIfCreated and test for
// null.
TcxFormatController* FormatControllerInstance() {
  if (!Instance()) Instance().reset(new TcxFormatController());
  return Instance().get();
}

TcxFormatController* FormatControllerIfCreated() { return Instance().get(); }

// Does nothing when no controller was ever created.
void FreeFormatController() { Instance().reset(); }

namespace {
TcxUnitStartCount GFormatsStart;
}

void cxFormatsInitialization() { GFormatsStart.First(); }

void cxFormatsFinalization() {
  // The controller goes only when Finish answers true, and its window goes with it.
  if (GFormatsStart.Finish()) FreeFormatController();
}
