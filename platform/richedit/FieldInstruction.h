// FieldInstruction.h — what an RTF field without a result shows, read from
// its instruction (the text of \fldinst). Shared by the rich edit's reader
// and the editor's importer, over UTF-16 text and code-page bytes alike.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace FieldInstructionDetail {

template <class C>
bool IsBlank(C Ch) {
  return Ch == C(' ') || Ch == C('\t') || Ch == C('\r') || Ch == C('\n');
}

// The instruction's words one by one: a quoted argument ("Wingdings") is one
// word without its quotes; a switch's backslash starts a word of its own, so
// that "\f\"Symbol\"" reads as the switch and its argument.
template <class C>
class TWords {
public:
  explicit TWords(std::basic_string_view<C> Text) : FText(Text) {}
  std::size_t Position() const { return FAt; }
  std::basic_string_view<C> Next() {
    while (FAt < FText.size() && IsBlank(FText[FAt])) ++FAt;
    const std::size_t Start = FAt;
    if (FAt < FText.size() && FText[FAt] == C('"')) {
      const std::size_t Close = FText.find(C('"'), Start + 1);
      FAt = Close == FText.npos ? FText.size() : Close + 1;
      return FText.substr(Start + 1, (Close == FText.npos ? FText.size() : Close) - Start - 1);
    }
    if (FAt < FText.size() && FText[FAt] == C('\\')) {
      FAt = std::min(FAt + 2, FText.size());
      return FText.substr(Start, FAt - Start);
    }
    while (FAt < FText.size() && !IsBlank(FText[FAt]) && FText[FAt] != C('\\') && FText[FAt] != C('"')) ++FAt;
    return FText.substr(Start, FAt - Start);
  }

private:
  std::basic_string_view<C> FText;
  std::size_t FAt = 0;
};

// Word is Upper (written in capitals) in any case.
template <class C>
bool SameWord(std::basic_string_view<C> Word, std::string_view Upper) {
  if (Word.size() != Upper.size()) return false;
  for (std::size_t K = 0; K < Word.size(); ++K)
    if (Word[K] != C(Upper[K]) && !(Upper[K] >= 'A' && Upper[K] <= 'Z' && Word[K] == C(Upper[K] - 'A' + 'a')))
      return false;
  return true;
}

// A decimal or "0x" hexadecimal number; -1 when Word is none or it lies
// past the last code point.
template <class C>
long NumberOf(std::basic_string_view<C> Word) {
  int Base = 10;
  if (Word.size() > 2 && Word[0] == C('0') && (Word[1] == C('x') || Word[1] == C('X'))) {
    Base = 16;
    Word.remove_prefix(2);
  }
  if (Word.empty()) return -1;
  long N = 0;
  for (const C Ch : Word) {
    int Digit = -1;
    if (Ch >= C('0') && Ch <= C('9')) Digit = int(Ch - C('0'));
    else if (Base == 16 && Ch >= C('a') && Ch <= C('f')) Digit = int(Ch - C('a')) + 10;
    else if (Base == 16 && Ch >= C('A') && Ch <= C('F')) Digit = int(Ch - C('A')) + 10;
    if (Digit < 0) return -1;
    N = N * Base + Digit;
    if (N > 0x10FFFF) return -1;
  }
  return N;
}

}  // namespace FieldInstructionDetail

// The part of Instruction a field without a result shows: a MACROBUTTON's
// display text, the words after the macro's name ("MACROBUTTON None
// Company Name" shows "Company Name"), as other readers show it; the
// field's word in any case, blanks around the parts dropped. An empty
// range (First == Last) for any other field.
template <class C>
std::pair<std::size_t, std::size_t> FieldDisplayRange(std::basic_string_view<C> Instruction) {
  using namespace FieldInstructionDetail;
  TWords<C> Words(Instruction);
  if (!SameWord(Words.Next(), "MACROBUTTON")) return {0, 0};
  Words.Next();  // the macro's name
  std::size_t I = Words.Position();
  while (I < Instruction.size() && IsBlank(Instruction[I])) ++I;
  std::size_t End = Instruction.size();
  while (End > I && IsBlank(Instruction[End - 1])) --End;
  return {I, End};
}

// The character a SYMBOL field shows ("SYMBOL 183 \f "Symbol" \s 10"): its
// number, decimal or "0x" hexadecimal, names a byte of the font's code page
// up to 255 and a Unicode code point above that or with the \u switch. The
// \f switch names the face (Font, empty when absent), \s the size in points
// (Points, 0 when absent). Code is 0 for any other field and for a SYMBOL
// field that names no character.
template <class C>
struct TFieldSymbol {
  char32_t Code = 0;
  bool Unicode = false;
  std::basic_string_view<C> Font;
  int Points = 0;
};

template <class C>
TFieldSymbol<C> FieldSymbol(std::basic_string_view<C> Instruction) {
  using namespace FieldInstructionDetail;
  TWords<C> Words(Instruction);
  TFieldSymbol<C> Symbol;
  if (!SameWord(Words.Next(), "SYMBOL")) return Symbol;
  const long Number = NumberOf(Words.Next());
  if (Number <= 0) return Symbol;
  for (auto Word = Words.Next(); !Word.empty(); Word = Words.Next()) {
    if (SameWord(Word, "\\U")) {
      Symbol.Unicode = true;
    } else if (SameWord(Word, "\\F")) {
      Symbol.Font = Words.Next();
    } else if (SameWord(Word, "\\S")) {
      const long Points = NumberOf(Words.Next());
      Symbol.Points = Points > 0 && Points <= 1638 ? int(Points) : 0;
    }
  }
  Symbol.Code = char32_t(Number);
  Symbol.Unicode = Symbol.Unicode || Number > 0xFF;
  return Symbol;
}

namespace FieldInstructionDetail {

// How many times Text[At] repeats from At on.
template <class C>
std::size_t RunOf(std::basic_string_view<C> Text, std::size_t At) {
  std::size_t N = 1;
  while (At + N < Text.size() && Text[At + N] == Text[At]) ++N;
  return N;
}

template <class C>
void AppendAscii(std::basic_string<C>& Out, std::string_view Ascii) {
  for (const char Ch : Ascii) Out += C(Ch);
}

template <class C>
void AppendNumber(std::basic_string<C>& Out, int N, std::size_t Digits) {
  std::string S = std::to_string(N);
  while (S.size() < Digits) S.insert(S.begin(), '0');
  AppendAscii(Out, S);
}

// Whether Text continues at At with Word, letters in any case.
template <class C>
bool StartsWithWord(std::basic_string_view<C> Text, std::size_t At, std::string_view Upper) {
  return At + Upper.size() <= Text.size() && SameWord(Text.substr(At, Upper.size()), Upper);
}

}  // namespace FieldInstructionDetail

// Now written with a date-time picture: M to MMMM the month (number, name
// cut to three letters, full name), d to dddd the day and the weekday, yy
// or yyyy the year, h/hh the 12-hour and H/HH the 24-hour hour, m/mm the
// minutes, s/ss the seconds, AM/PM (am/pm, A/P, a/p) the half of the day;
// text in single quotes, and anything else, as it stands.
template <class C>
std::basic_string<C> FormatDateTimePicture(std::basic_string_view<C> Picture, const std::tm& Now) {
  using namespace FieldInstructionDetail;
  static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  static const char* const Days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const int Month = Now.tm_mon >= 0 && Now.tm_mon < 12 ? Now.tm_mon : 0;
  const int Weekday = Now.tm_wday >= 0 && Now.tm_wday < 7 ? Now.tm_wday : 0;
  std::basic_string<C> Out;
  for (std::size_t I = 0; I < Picture.size();) {
    const C Ch = Picture[I];
    if (Ch == C('\'')) {
      const std::size_t Close = Picture.find(C('\''), I + 1);
      const std::size_t End = Close == Picture.npos ? Picture.size() : Close;
      Out.append(Picture.substr(I + 1, End - I - 1));
      I = End + 1;
      continue;
    }
    if (StartsWithWord(Picture, I, "AM/PM")) {
      const bool Lower = Ch == C('a');
      AppendAscii(Out, Now.tm_hour < 12 ? (Lower ? "am" : "AM") : (Lower ? "pm" : "PM"));
      I += 5;
      continue;
    }
    if (StartsWithWord(Picture, I, "A/P")) {
      const bool Lower = Ch == C('a');
      AppendAscii(Out, Now.tm_hour < 12 ? (Lower ? "a" : "A") : (Lower ? "p" : "P"));
      I += 3;
      continue;
    }
    const std::size_t N = RunOf(Picture, I);
    const std::size_t Two = N >= 2 ? 2 : 1;
    switch (Ch) {
      case C('M'):
        if (N >= 4) AppendAscii(Out, Months[Month]);
        else if (N == 3) AppendAscii(Out, std::string_view(Months[Month]).substr(0, 3));
        else AppendNumber(Out, Month + 1, N);
        break;
      case C('d'): case C('D'):
        if (N >= 4) AppendAscii(Out, Days[Weekday]);
        else if (N == 3) AppendAscii(Out, std::string_view(Days[Weekday]).substr(0, 3));
        else AppendNumber(Out, Now.tm_mday, N);
        break;
      case C('y'): case C('Y'):
        if (N >= 3) AppendNumber(Out, Now.tm_year + 1900, 4);
        else AppendNumber(Out, (Now.tm_year + 1900) % 100, 2);
        break;
      case C('h'): AppendNumber(Out, (Now.tm_hour + 11) % 12 + 1, Two); break;
      case C('H'): AppendNumber(Out, Now.tm_hour, Two); break;
      case C('m'): AppendNumber(Out, Now.tm_min, Two); break;
      case C('s'): case C('S'): AppendNumber(Out, Now.tm_sec, Two); break;
      default: Out.append(N, Ch); break;
    }
    I += N;
  }
  return Out;
}

// What a DATE or TIME field without a result shows, as word processors
// bring them up to date when they open a document: Now in the field's
// picture (\@ "dddd, MMMM d, yyyy"), else in the short date ("M/d/yyyy")
// or the short time ("h:mm AM/PM"). Empty for any other field.
template <class C>
std::basic_string<C> FieldClockText(std::basic_string_view<C> Instruction, const std::tm& Now) {
  using namespace FieldInstructionDetail;
  TWords<C> Words(Instruction);
  const auto Kind = Words.Next();
  const bool Date = SameWord(Kind, "DATE"), Time = SameWord(Kind, "TIME");
  if (!Date && !Time) return {};
  std::basic_string<C> Default;
  AppendAscii(Default, Date ? "M/d/yyyy" : "h:mm AM/PM");
  std::basic_string_view<C> Picture = Default;
  for (auto Word = Words.Next(); !Word.empty(); Word = Words.Next())
    if (SameWord(Word, "\\@")) {
      if (const auto Given = Words.Next(); !Given.empty()) Picture = Given;
    }
  return FormatDateTimePicture(Picture, Now);
}

// The local time now, what a field without a result is brought up to.
inline std::tm FieldClockNow() {
  const std::time_t T = std::time(nullptr);
  std::tm Now{};
  localtime_r(&T, &Now);
  return Now;
}
