/*
 * Builds a table of where each character of a drawn line lies, then answers caret, click and span
 * queries from it. The constructor does all the measuring: it fills one span per byte from the
 * pieces, then gives bytes outside them the gap up to the next piece. The queries only read that
 * table, and ColumnAt compares the results of CaretX, so a click and the caret agree on positions.
 */
#include "platform/win/EditLine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Text.h"
#include "platform/rtl/Utf16.h"

bool IsRightToLeftChar(char16_t C) {
  return (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFE);
}

namespace {

// The spans of each UTF-16 unit of Text as one text output draws it, from
// its start: summed extents for left-to-right text; the drawn clusters when
// some of it reads right to left, since those are reordered.
void UnitSpans(HDC Dc, const WideString& Text, std::vector<int>& Left, std::vector<int>& Right) {
  const int N = int(Text.size());
  Left.assign(size_t(N), 0);
  Right.assign(size_t(N), 0);
  if (N == 0) return;
  if (std::none_of(Text.begin(), Text.end(), IsRightToLeftChar)) {
    std::vector<int> Dx(size_t(N), 0);
    TSize Size{};
    GetTextExtentExPointW(Dc, Text.data(), N, 0, nullptr, Dx.data(), &Size);
    // Dx holds running totals, not widths: for units 7 and 5 wide it is 7, 12, so unit 1 spans 7
    // to 12.
    for (int I = 0; I < N; ++I) {
      Left[size_t(I)] = I == 0 ? 0 : Dx[size_t(I - 1)];
      Right[size_t(I)] = Dx[size_t(I)];
    }
    return;
  }
  for (int I = 0; I < N; ++I) GdiCharacterSpan(Dc, Text.data(), N, I, -1, nullptr, &Left[size_t(I)], &Right[size_t(I)]);
}

}  // namespace

TDrawnLine::TDrawnLine(HDC Dc, std::vector<TDrawnPiece> Pieces, std::size_t Bytes, int Width)
    : FPieces(std::move(Pieces)), FSpans(Bytes), FWidth(Width) {
  std::vector<int> Left, Right;
  for (const TDrawnPiece& P : FPieces) {
    if (P.Advances.size() == P.Text.size()) {
      Left.assign(P.Text.size(), 0);
      Right.assign(P.Text.size(), 0);
      for (std::size_t U = 0, X = 0; U < P.Text.size(); X += size_t(P.Advances[U++])) {
        Left[U] = int(X);
        Right[U] = int(X) + P.Advances[U];
      }
    } else {
      UnitSpans(Dc, P.Text, Left, Right);
    }
    for (std::size_t I = 0; I < P.Units.size() && P.FirstByte + I < Bytes; ++I) {
      const int U = P.Units[I];
      // A continuing byte (-1) keeps Starts false, which is how the queries know to skip it.
      if (U < 0 || U >= int(P.Text.size())) continue;
      TSpan& S = FSpans[P.FirstByte + I];
      S.Starts = true;
      S.RightToLeft = IsRightToLeftChar(P.Text[size_t(U)]);
      S.Left = P.X + Left[size_t(U)];
      S.Right = P.X + Right[size_t(U)];
      // A character of two units (beyond the BMP) takes both.
      if (IsSurrogatePairAt(P.Text, size_t(U))) {
        S.Left = std::min(S.Left, P.X + Left[size_t(U + 1)]);
        S.Right = std::max(S.Right, P.X + Right[size_t(U + 1)]);
      }
    }
  }
  // A byte drawn by no piece (a tab) starts a character that ends where the
  // next piece begins.
  int X = 0;
  for (std::size_t I = 0; I < FSpans.size(); ++I) {
    TSpan& S = FSpans[I];
    const bool Drawn = std::any_of(FPieces.begin(), FPieces.end(), [I](const TDrawnPiece& P) {
      return I >= P.FirstByte && I < P.FirstByte + P.Units.size();
    });
    if (!Drawn) {
      S.Starts = true;
      S.Left = X;
      // Taking the first match relies on pieces ordered by FirstByte. With text ending at 14 and
      // the next piece at 40, a tab spans 14 to 40, and a second tab right after it 40 to 40.
      auto Next = std::find_if(FPieces.begin(), FPieces.end(), [I](const TDrawnPiece& P) { return P.FirstByte > I; });
      S.Right = Next != FPieces.end() ? Next->X : FWidth;
    }
    // Later characters of a right-to-left run lie further left, so the maximum keeps X at the
    // run's right edge.
    if (S.Starts) X = S.RightToLeft ? std::max(X, S.Right) : S.Right;
  }
}

void TDrawnLine::Span(std::size_t Column, int& Left, int& Right) const {
  Left = Right = 0;
  if (Column >= FSpans.size() || !FSpans[Column].Starts) return;
  Left = FSpans[Column].Left;
  Right = FSpans[Column].Right;
}

int TDrawnLine::CaretX(std::size_t Column) const {
  Column = std::min(Column, FSpans.size());
  if (Column == 0) {
    if (FSpans.empty() || !FSpans[0].Starts) return 0;
    return FSpans[0].RightToLeft ? FSpans[0].Right : FSpans[0].Left;
  }
  // Column - 1 may be a continuing byte: after a two-byte character at 0, column 2 steps back from
  // 1 to 0.
  std::size_t Before = Column - 1;
  while (Before > 0 && !FSpans[Before].Starts) --Before;
  const TSpan& S = FSpans[Before];
  return S.RightToLeft ? S.Left : S.Right;
}

std::size_t TDrawnLine::ColumnAt(int X) const {
  std::size_t Best = 0;
  int BestDistance = std::abs(CaretX(0) - X);
  for (std::size_t C = 1; C <= FSpans.size(); ++C) {
    if (C < FSpans.size() && !FSpans[C].Starts) continue;
    const int D = std::abs(CaretX(C) - X);
    // The strict comparison keeps the lower column on a tie.
    if (D < BestDistance) {
      BestDistance = D;
      Best = C;
    }
  }
  return Best;
}
