// RichBidi.cpp — levels from FriBidi, and the reordering of a line's pieces.
#include "platform/richedit/RichBidi.h"

#include <algorithm>

#include <fribidi.h>

#include "platform/rtl/Utf16.h"

namespace {

// Right-to-left scripts (Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan,
// Mandaic and their presentation forms) and the marks and embeddings that
// turn text right to left.
bool StartsRightToLeft(char16_t C) {
  return (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF) ||
         C == 0x200F || C == 0x202B || C == 0x202E || C == 0x2067 || C == 0x061C;
}

}  // namespace

bool RichNeedsBidi(std::u16string_view Text, bool RightToLeft) {
  if (RightToLeft) return true;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C < 0x0590) continue;
    if (StartsRightToLeft(C)) return true;
    // Right-to-left planes past the BMP: U+10800..U+10FFF, U+1E800..U+1EFFF.
    if (IsSurrogatePairAt(Text, I)) {
      const char32_t Code = CodePointOfPair(C, Text[I + 1]);
      if ((Code >= 0x10800 && Code <= 0x10FFF) || (Code >= 0x1E800 && Code <= 0x1EFFF)) return true;
    }
  }
  return false;
}

namespace {

// The levels of one line's text (no line ends inside) into Levels.
void ResolveLine(std::u16string_view Text, bool RightToLeft, Byte* Levels) {
  if (Text.empty()) return;
  // FriBidi works on code points: remember where each one starts.
  std::vector<FriBidiChar> Chars;
  std::vector<std::size_t> Unit;
  Chars.reserve(Text.size());
  Unit.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    std::size_t Units = 1;
    const char32_t C = CodePointAt(Text, I, &Units);
    Unit.push_back(I);
    I += Units - 1;
    Chars.push_back(FriBidiChar(C));
  }
  const auto N = FriBidiStrIndex(Chars.size());
  std::vector<FriBidiCharType> Types(Chars.size());
  std::vector<FriBidiBracketType> Brackets(Chars.size());
  std::vector<FriBidiLevel> Out(Chars.size());
  fribidi_get_bidi_types(Chars.data(), N, Types.data());
  // Rule N0 pairs brackets by these types: a bracket keeps its own (other
  // neutral) type, so that both halves of a pair resolve together.
  fribidi_get_bracket_types(Chars.data(), N, Types.data(), Brackets.data());
  FriBidiParType Base = RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), N, &Base, Out.data())) return;
  for (std::size_t K = 0; K < Chars.size(); ++K) {
    const std::size_t From = Unit[K], To = K + 1 < Chars.size() ? Unit[K + 1] : Text.size();
    for (std::size_t I = From; I < To; ++I) Levels[I] = Byte(Out[K]);
  }
}

bool EndsLine(char16_t C) { return C == u'\v' || C == u'\f'; }

// Blanks that rule L1 sets back to the paragraph's level before a tab or
// the line's end: white space and the isolate controls.
bool IsLineEndBlank(char16_t C) {
  if (C == u' ' || C == u'\t' || C == 0x3000 || (C >= 0x2000 && C <= 0x200A) || C == 0x205F || C == 0x1680 ||
      C == 0x2028 || (C >= 0x2066 && C <= 0x2069))
    return true;
  return false;
}

}  // namespace

std::vector<Byte> RichBidiLevels(std::u16string_view Text, bool RightToLeft) {
  std::vector<Byte> Levels(Text.size(), RightToLeft ? 1 : 0);
  // A line break ends the line for the algorithm too: each line between
  // breaks is resolved on its own, so a line's neutrals and numbers never
  // take the direction of the line above (a list mark stays at the start).
  std::size_t From = 0;
  for (std::size_t I = 0; I <= Text.size(); ++I) {
    if (I < Text.size() && !EndsLine(Text[I])) continue;
    ResolveLine(Text.substr(From, I - From), RightToLeft, Levels.data() + From);
    From = I + 1;
  }
  return Levels;
}

void RichResetLineEnds(std::u16string_view Line, bool RightToLeft, Byte* Levels) {
  const Byte Base = RightToLeft ? 1 : 0;
  bool Trailing = true;   // in the blanks before the line's end or a tab
  for (std::size_t I = Line.size(); I-- > 0;) {
    const char16_t C = Line[I];
    if (C == u'\t' || EndsLine(C) || C == u'\r') {
      Levels[I] = Base;
      Trailing = true;
    } else if (Trailing && IsLineEndBlank(C)) {
      Levels[I] = Base;
    } else {
      Trailing = false;
    }
  }
}

std::vector<std::size_t> RichVisualOrder(const std::vector<Byte>& Levels) {
  std::vector<std::size_t> Order(Levels.size());
  for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
  if (Levels.empty()) return Order;
  Byte Highest = 0, LowestOdd = 255;
  for (Byte L : Levels) {
    Highest = std::max(Highest, L);
    if (L & 1) LowestOdd = std::min(LowestOdd, L);
  }
  if (LowestOdd == 255) return Order;
  for (int Level = Highest; Level >= LowestOdd; --Level) {
    std::size_t I = 0;
    while (I < Order.size()) {
      if (Levels[Order[I]] < Level) {
        ++I;
        continue;
      }
      std::size_t J = I;
      while (J < Order.size() && Levels[Order[J]] >= Level) ++J;
      std::reverse(Order.begin() + std::ptrdiff_t(I), Order.begin() + std::ptrdiff_t(J));
      I = J;
    }
  }
  return Order;
}
