/*
 * Turns the bytes of styled lines into Unicode and then into UTF-8, keeping a map back to the
 * columns the bytes came from. LineCharacters splits a line into runs of one code page and notes
 * where each byte's character starts; Read uses those starts to build the UTF-8 text with one
 * column entry per byte. The four conversion methods look positions up in that table. They share a
 * cache of one line, so work that stays on a line converts it once.
 */
#include "editor/text/CharLines.h"

#include <algorithm>

#include "editor/exchange/UnicodeRuns.h"
#include "editor/view/GlyphCells.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"

WideString LineCharacters(std::string_view Text, std::string_view Styles,
                          const std::function<Byte(Byte Style)>& CharsetOf, std::vector<Integer>* Starts) {
  WideString Out;
  if (Starts) Starts->assign(Text.size() + 1, 0);
  auto StyleAt = [&](std::size_t I) { return I < Styles.size() ? Byte(Styles[I]) : Byte(0); };
  std::size_t I = 0;
  while (I < Text.size()) {
    const Byte Cs = CharsetOf(StyleAt(I));
    std::size_t J = I + 1;
    // A character of a double-byte page may be split between two styles
    // of one code page: they read as one run.
    while (J < Text.size() && SameRunCodePage(CharsetOf(StyleAt(J)), Cs)) ++J;
    const std::string_view Run = Text.substr(I, J - I);
    const UINT MultiByte = DoubleByteCodePage(Cs);
    // A single-byte run that yields one unit per byte is mapped in one go. If the lengths differ,
    // the output is cut back to Before and the run is redone a character at a time.
    if (!MultiByte) {
      const std::size_t Before = Out.size();
      AppendRunAsUnicode(Out, Run, Cs);
      if (Out.size() - Before == Run.size()) {
        if (Starts)
          for (std::size_t K = 0; K < Run.size(); ++K) (*Starts)[I + K] = Integer(Before + K);
        I = J;
        continue;
      }
      Out.resize(Before);
    }
    // A character at a time: its bytes share its start.
    std::size_t K = 0;
    while (K < Run.size()) {
      // At least one byte is consumed per step, so the loop ends even if CharacterBytes reports
      // none.
      const std::size_t N = std::size_t(std::max<Integer>(
          1, MultiByte ? CharacterBytes(MultiByte, Run.data() + K, Integer(Run.size() - K)) : 1));
      if (Starts)
        for (std::size_t B = 0; B < N; ++B) (*Starts)[I + K + B] = Integer(Out.size());
      AppendRunAsUnicode(Out, Run.substr(K, N), Cs);
      K += N;
    }
    I = J;
  }
  // The extra entry marks the end of the text, so Read can take the last character's end from
  // Starts like any other.
  if (Starts) (*Starts)[Text.size()] = Integer(Out.size());
  return Out;
}

TCharLines::TCharLines(TStrings* Lines, std::function<AnsiString(Integer Line)> Styles,
                       std::function<Byte(Byte Style)> CharsetOf, bool FoldCase)
    : FLines(Lines), FStyles(std::move(Styles)), FCharsetOf(std::move(CharsetOf)), FFoldCase(FoldCase) {}

Integer TCharLines::GetCount() const { return FLines->GetCount(); }

AnsiString TCharLines::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  return Read(Index).Utf8;
}

// The result refers to FLast and is overwritten when another line is read. The cache is keyed by
// line number alone, so the lines must not change while this object is in use.
const TCharLines::TLine& TCharLines::Read(Integer Line) const {
  if (FLast.Index == Line) return FLast;
  const AnsiString Text = FLines->GetStrings(Line);
  const AnsiString Styles = FStyles(Line);
  std::vector<Integer> Starts;
  WideString W = LineCharacters(Text, Styles, FCharsetOf, &Starts);
  // Upper case maps every unit to one unit: the starts stay right.
  if (FFoldCase) W = WideUpperCase(W);
  TLine& L = FLast;
  L.Index = Line;
  L.Utf8.clear();
  L.Columns.clear();
  L.Length = Integer(Text.size());
  const Integer N = Integer(Text.size());
  // Neighbouring columns with the same start belong to one character and are handled together.
  for (Integer C = 0; C < N;) {
    Integer E = C + 1;
    while (E < N && Starts[size_t(E)] == Starts[size_t(C)]) ++E;
    const Integer From = Starts[size_t(C)], To = Starts[size_t(E)];
    if (To - From == 1 && W[size_t(From)] < 0x80) {
      L.Utf8 += char(W[size_t(From)]);
      L.Columns.push_back(C);
    } else if (To > From) {
      const AnsiString Piece = UTF8Encode(W.substr(size_t(From), size_t(To - From)));
      L.Utf8 += Piece;
      // Columns never decreases, which the binary searches below need. Two ASCII letters, then a
      // two-byte character that takes three UTF-8 bytes, give 0, 1, 2, 2, 2 and Length 4.
      L.Columns.insert(L.Columns.end(), Piece.size(), C);
    }
    C = E;
  }
  return L;
}

Integer TCharLines::ToColumn(Integer Line, Integer Pos) const {
  const TLine& L = Read(Line);
  if (Pos < 0) return 0;
  if (Pos >= Integer(L.Columns.size())) return L.Length;
  return L.Columns[size_t(Pos)];
}

// In that example Pos 3 lies inside the last character, so it moves on to 5 and the result is 4.
Integer TCharLines::ToColumnAfter(Integer Line, Integer Pos) const {
  const TLine& L = Read(Line);
  const Integer N = Integer(L.Columns.size());
  if (Pos <= 0) return 0;
  while (Pos < N && L.Columns[size_t(Pos)] == L.Columns[size_t(Pos - 1)]) ++Pos;
  return Pos >= N ? L.Length : L.Columns[size_t(Pos)];
}

Integer TCharLines::ToUtf8(Integer Line, Integer Column) const {
  const TLine& L = Read(Line);
  return Integer(std::lower_bound(L.Columns.begin(), L.Columns.end(), Column) - L.Columns.begin());
}

// For column 3 of the same example the last entry not above it is 2, whose first byte is 2; ToUtf8
// would give 5.
Integer TCharLines::ToUtf8Holding(Integer Line, Integer Column) const {
  const TLine& L = Read(Line);
  auto After = std::upper_bound(L.Columns.begin(), L.Columns.end(), Column);
  if (After == L.Columns.begin()) return 0;
  const Integer First = *(After - 1);
  return Integer(std::lower_bound(L.Columns.begin(), L.Columns.end(), First) - L.Columns.begin());
}
