// FieldInstruction.h — what an RTF field without a result shows, read from
// its instruction (the text of \fldinst). Shared by the rich edit's reader
// and the editor's importer, over UTF-16 text and code-page bytes alike.
#pragma once
#include <cstddef>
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
