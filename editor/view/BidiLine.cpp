#include "editor/view/BidiLine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <fribidi.h>

#include "editor/view/GlyphCells.h"
#include "platform/gdi/DcObject.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextShaping.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

char32_t FirstCodePoint(const WideString& W) { return W.empty() ? U'?' : CodePointAt(W, 0); }

// Rule L2 on pieces: from the highest level down to the lowest odd one,
// every stretch at that level or higher turns round.
std::vector<size_t> VisualOrder(const std::vector<Byte>& Levels) {
  std::vector<size_t> Order(Levels.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = I;
  Byte Highest = 0, LowestOdd = 255;
  for (Byte L : Levels) {
    Highest = std::max(Highest, L);
    if (L & 1) LowestOdd = std::min(LowestOdd, L);
  }
  for (int Level = Highest; LowestOdd != 255 && Level >= LowestOdd; --Level) {
    for (size_t I = 0; I < Order.size();) {
      if (Levels[Order[I]] < Level) {
        ++I;
        continue;
      }
      size_t J = I;
      while (J < Order.size() && Levels[Order[J]] >= Level) ++J;
      std::reverse(Order.begin() + std::ptrdiff_t(I), Order.begin() + std::ptrdiff_t(J));
      I = J;
    }
  }
  return Order;
}

}  // namespace

bool FontsDrawAlike(HFONT A, HFONT B) {
  if (A == B) return true;
  LOGFONTW La{}, Lb{};
  if (!A || !B || !GetObjectW(A, sizeof La, &La) || !GetObjectW(B, sizeof Lb, &Lb)) return false;
  if (La.lfCharSet == SYMBOL_CHARSET || Lb.lfCharSet == SYMBOL_CHARSET) return false;
  Lb.lfCharSet = La.lfCharSet;
  auto Face = [](const LOGFONTW& L) {
    return std::u16string_view(L.lfFaceName, size_t(std::find(L.lfFaceName, L.lfFaceName + LF_FACESIZE, u'\0') -
                                                     L.lfFaceName));
  };
  return std::memcmp(&La, &Lb, offsetof(LOGFONTW, lfFaceName)) == 0 && Face(La) == Face(Lb);
}

TSize DrawingExtent(HDC Dc, HFONT Font, char32_t Letter) {
  HGDIOBJ Old = SelectObject(Dc, Font);
  TSize Extent{};
  const TDC* D = GdiLookupDC(Dc);
  if (const std::shared_ptr<TFontInstance> Own = D ? GdiRealizeFont(*D) : nullptr) {
    const TFontInstance* Drawer = DrawingFace(*Own, Letter);
    const TEXTMETRICW& Tm = (Drawer ? Drawer : Own.get())->Metrics();
    Extent = {Tm.tmAscent, Tm.tmDescent};
  }
  SelectObject(Dc, Old);
  return Extent;
}

bool TBidiLine::MayNeed(const AnsiString& Text, bool RightToLeft) {
  return RightToLeft || std::any_of(Text.begin(), Text.end(), [](char C) { return Byte(C) >= 0x80; });
}

TBidiLine::TBidiLine(const AnsiString& Text, const std::vector<TBidiFontRun>& Runs, TLineDirection Direction)
    : FText(Text), FRuns(Runs) {
  const bool RightToLeft = Direction == TLineDirection::RightToLeft;
  FBaseLevel = RightToLeft ? 1 : 0;
  FBaseRightToLeft = RightToLeft;
  const Integer N = Integer(Text.size());
  FLevels.assign(size_t(N), RightToLeft ? 1 : 0);
  FStarts.assign(size_t(N), true);
  if (!MayNeed(Text, RightToLeft)) return;
  // Text in code pages without Hebrew or Arabic letters (Western accents,
  // Cyrillic, the double-byte pages) never runs right to left by itself.
  if (!RightToLeft && std::none_of(Runs.begin(), Runs.end(), [](const TBidiFontRun& R) {
        const UINT Cp = FontCodePage(R.Font);
        return Cp == 1255 || Cp == 1256 || Cp == CP_UTF8 || Cp == 862 || Cp == 864 || Cp == 720 || Cp == 708;
      }))
    return;
  // One code point per character, read as its run's font reads the bytes.
  std::vector<FriBidiChar> Chars;
  std::vector<Integer> First;  // the character's first column
  for (const TBidiFontRun& R : Runs) {
    const UINT Cp = FontCodePage(R.Font);
    const UINT MultiByte = Cp && (IsDBCSCodePage(Cp) || Cp == CP_UTF8) ? Cp : 0;
    const Integer To = std::min(R.To, N);
    WideString Whole;
    if (Cp && !MultiByte) Whole = AnsiToWide(std::string_view(Text.data() + R.From, size_t(std::max<Integer>(To - R.From, 0))), Cp);
    const bool OneToOne = Integer(Whole.size()) == To - R.From;
    for (Integer P = R.From; P < To;) {
      const Integer Bytes = CharacterBytes(MultiByte, Text.data() + P, To - P);
      char32_t C;
      // A symbol face's codes stand for its own signs, but its blank is a
      // blank: the one the TAB key puts after a list's Symbol bullet parts
      // the bullet from the text as any blank does.
      if (!Cp) C = Text[size_t(P)] == ' ' ? char32_t(' ') : 0xF000 + Byte(Text[size_t(P)]);
      else if (OneToOne) C = Whole[size_t(P - R.From)];
      else C = FirstCodePoint(AnsiToWide(std::string_view(Text.data() + P, size_t(Bytes)), Cp));
      Chars.push_back(FriBidiChar(C));
      First.push_back(P);
      for (Integer K = 1; K < Bytes; ++K) FStarts[size_t(P + K)] = false;
      P += Bytes;
    }
  }
  const auto Count = FriBidiStrIndex(Chars.size());
  std::vector<FriBidiCharType> Types(Chars.size());
  fribidi_get_bidi_types(Chars.data(), Count, Types.data());
  const bool HasRtl = std::any_of(Types.begin(), Types.end(), [](FriBidiCharType T) {
    return T == FRIBIDI_TYPE_RTL || T == FRIBIDI_TYPE_AL || T == FRIBIDI_TYPE_RLE || T == FRIBIDI_TYPE_RLO ||
           T == FRIBIDI_TYPE_RLI;
  });
  FNeeded = RightToLeft || HasRtl;
  if (!FNeeded) return;
  for (const TBidiFontRun& R : Runs)
    if (!FShapeRuns.empty() && FShapeRuns.back().To == R.From && FontsDrawAlike(FShapeRuns.back().Font, R.Font))
      FShapeRuns.back().To = R.To;
    else
      FShapeRuns.push_back(R);
  std::vector<FriBidiBracketType> Brackets(Chars.size());
  std::vector<FriBidiLevel> Levels(Chars.size(), 0);
  fribidi_get_bracket_types(Chars.data(), Count, Types.data(), Brackets.data());
  // A stated direction holds whatever the text begins with (a left-to-right
  // list item may begin with a right-to-left mark and Hebrew).
  FriBidiParType Base = RightToLeft                                    ? FRIBIDI_PAR_RTL
                        : Direction == TLineDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                   : FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), Count, &Base, Levels.data())) return;
  FBaseRightToLeft = Base == FRIBIDI_PAR_RTL;
  const Byte BaseLevel = FBaseRightToLeft ? 1 : 0;
  FWhite.assign(size_t(N), false);
  for (size_t K = 0; K < Chars.size(); ++K) {
    const Integer From = First[K], To = K + 1 < Chars.size() ? First[K + 1] : N;
    const bool White = FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(Types[K]) || Types[K] == FRIBIDI_TYPE_SS;
    for (Integer C = From; C < To; ++C) {
      FLevels[size_t(C)] = Levels[K];
      FWhite[size_t(C)] = White;
    }
  }
  FBaseLevel = BaseLevel;
}

Integer TBidiLine::CharStart(Integer Column) const {
  while (Column > 0 && Column < Integer(FStarts.size()) && !FStarts[size_t(Column)]) --Column;
  return Column;
}

Integer TBidiLine::CharEnd(Integer Column) const {
  ++Column;
  while (Column < Integer(FStarts.size()) && !FStarts[size_t(Column)]) ++Column;
  return Column;
}

WideString TBidiLine::Measure(HDC Dc, HFONT Font, Integer From, Integer To, std::vector<Integer>& Extents,
                              Integer& Width) const {
  // Each run's bytes read in its own font; per unit, its character's column.
  WideString Text;
  std::vector<Integer> Column;
  for (const TBidiFontRun& R : FRuns) {
    const Integer A = std::max(From, R.From), B = std::min(To, R.To);
    if (A >= B) continue;
    if (R.Font) SelectObject(Dc, R.Font);
    const WideString W = GdiTextToWide(Dc, FText.data() + A, int(B - A));
    if (Integer(W.size()) == B - A) {
      Text += W;
      for (Integer C = A; C < B; ++C) Column.push_back(C);
      continue;
    }
    // Characters of several bytes, or of several units: one at a time.
    for (Integer C = A; C < B; C = std::min(CharEnd(C), B)) {
      const WideString One = GdiTextToWide(Dc, FText.data() + C, int(std::min(CharEnd(C), B) - C));
      Text += One;
      Column.insert(Column.end(), One.size(), C);
    }
  }
  if (Font) SelectObject(Dc, Font);
  std::vector<int> Dx(Text.size(), 0);
  TSize Size{};
  GetTextExtentExPointW(Dc, Text.c_str(), int(Text.size()), 0, nullptr, Dx.data(), &Size);
  Width = Size.cx;
  // Every column of a character takes the extent of its last unit, as the
  // text calls give a character's bytes.
  Extents.assign(size_t(std::max<Integer>(To - From, 0)), -1);
  for (size_t K = 0; K < Text.size(); ++K)
    for (Integer C = Column[K]; C < std::min(CharEnd(Column[K]), To); ++C) Extents[size_t(C - From)] = Dx[K];
  for (size_t C = 0; C < Extents.size(); ++C)
    if (Extents[C] < 0) Extents[C] = C ? Extents[C - 1] : 0;
  return Text;
}

TBidiRow::TBidiRow(HDC Dc, const TBidiLine& Line, Integer From, Integer To, bool LastRow)
    : FLine(Line), FFrom(From), FTo(std::min<Integer>(To, Integer(Line.Text().size()))), FLastRow(LastRow) {
  FFrom = std::min(FFrom, FTo);
  // The row's levels: whitespace at its end goes back to the paragraph's
  // level (rule L1), so a blank at a soft break stays at the row's end.
  std::vector<Byte> Levels;
  for (Integer C = FFrom; C < FTo; ++C) Levels.push_back(Line.Level(C));
  for (Integer C = FTo; C-- > FFrom && Line.White(C);) Levels[size_t(C - FFrom)] = Line.BaseLevel();
  // Pieces in logical order: one level, one shape run.
  std::vector<TBidiPiece> Logical;
  std::vector<Byte> PieceLevels;
  const std::vector<TBidiFontRun>& Runs = Line.ShapeRuns();
  size_t Run = 0;
  for (Integer C = FFrom; C < FTo;) {
    while (Run < Runs.size() && Runs[Run].To <= C) ++Run;
    const Integer RunEnd = Run < Runs.size() ? std::min(Runs[Run].To, FTo) : FTo;
    const Byte L = Levels[size_t(C - FFrom)];
    Integer E = Line.CharEnd(C);
    while (E < RunEnd && Levels[size_t(E - FFrom)] == L) E = Line.CharEnd(E);
    E = std::min(E, FTo);
    TBidiPiece P;
    P.From = C;
    P.To = E;
    P.Font = Run < Runs.size() ? Runs[Run].Font : nullptr;
    P.RightToLeft = L & 1;
    Logical.push_back(std::move(P));
    PieceLevels.push_back(L);
    C = E;
  }
  // Measured as they are drawn: each piece in its font, as one call.
  HGDIOBJ Old = GetCurrentObject(Dc, OBJ_FONT);
  Integer X = 0;
  for (size_t I : VisualOrder(PieceLevels)) {
    TBidiPiece P = std::move(Logical[I]);
    P.Text = Line.Measure(Dc, P.Font, P.From, P.To, P.Extents, P.Width);
    P.Left = X;
    X += P.Width;
    FPieces.push_back(std::move(P));
  }
  SelectObject(Dc, Old);
  FWidth = X;
}

const TBidiPiece* TBidiRow::PieceOf(Integer Column) const {
  for (const TBidiPiece& P : FPieces)
    if (Column >= P.From && Column < P.To) return &P;
  return nullptr;
}

TBidiRow::TSpan TBidiRow::CharSpan(Integer Column) const {
  const TBidiPiece* P = PieceOf(Column);
  if (!P) return {};
  const Integer First = FLine.CharStart(Column) - P->From;
  const Integer Last = std::min(FLine.CharEnd(Column), P->To) - 1 - P->From;
  const Integer Before = First > 0 ? P->Extents[size_t(First - 1)] : 0;
  const Integer After = P->Extents[size_t(Last)];
  if (P->RightToLeft) return {P->Left + P->Width - After, P->Left + P->Width - Before};
  return {P->Left + Before, P->Left + After};
}

Integer TBidiRow::CaretX(Integer Column, Integer Blank) const {
  if (Column < FFrom) Column = FFrom;
  if (Column >= FTo) return FLine.BaseRightToLeft() ? 0 : FWidth + (Column - FTo) * Blank;
  const TBidiPiece* P = PieceOf(Column);
  const TSpan S = CharSpan(Column);
  return P && P->RightToLeft ? S.Right : S.Left;
}

Integer TBidiRow::ColumnAt(Integer X, bool Round, Integer Blank) const {
  const bool Rtl = FLine.BaseRightToLeft();
  // The row's end: a row that a soft break ends keeps its last character.
  const Integer End = FLastRow || FTo == FFrom ? FTo : FLine.CharStart(FTo - 1);
  if (X < 0) return Rtl ? End : FFrom;
  if (X >= FWidth) {
    if (Rtl) return FFrom;
    if (!FLastRow) return End;
    const Integer Past = X - FWidth, Bw = std::max<Integer>(Blank, 1);
    return FTo + Past / Bw + (Round && Past % Bw > Bw / 2 ? 1 : 0);
  }
  for (const TBidiPiece& P : FPieces) {
    if (X < P.Left || X >= P.Left + P.Width) continue;
    for (Integer C = P.From; C < P.To; C = FLine.CharEnd(C)) {
      const TSpan S = CharSpan(C);
      if (X < S.Left || X >= S.Right) continue;
      // The distance from the character's leading edge.
      const Integer Into = P.RightToLeft ? S.Right - X : X - S.Left;
      Integer Column = C;
      if (Round && Into > (S.Right - S.Left) / 2) Column = FLine.CharEnd(C);
      return std::min(Column, End);
    }
  }
  return FFrom;
}
