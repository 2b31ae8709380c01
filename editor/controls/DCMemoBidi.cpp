// The editor's lines of right-to-left text: which lines take the
// bidirectional layout, where their rows stand, and their measure for word
// wrap. Painting, the caret and hit-testing use these (DCMemoView.cpp).
#include <algorithm>
#include <climits>

#include "editor/controls/DCMemo.h"
#include "editor/text/MemoSource.h"
#include "editor/view/FontManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace {
// As a row's Stop, this value means that the row runs to the end of the line, whatever its length.
constexpr Integer MaxLine = INT_MAX;

// A memory DC for measuring outside painting.
struct TMeasureDc {
  HDC Dc = CreateCompatibleDC(nullptr);
  ~TMeasureDc() { DeleteDC(Dc); }
};
}  // namespace

// Null tells the caller to lay the line out the ordinary way. It comes back for a line number out
// of range, for text the quick MayNeed test rules out, and for a line whose finished layout turns
// out not to be needed.
std::unique_ptr<TBidiLine> TCustomDCMemo::BidiLineOf(Integer Line, const AnsiString& Text, const AnsiString& Attrs) {
  TCustomMemoSource* S = GetSource();
  if (Line < 0 || Line >= S->GetLineCount()) return nullptr;
  if (!TBidiLine::MayNeed(Text, WalkLineRightToLeft(Line))) return nullptr;
  // The layout is built over Drawn, not Text, so that upper-cased styles are measured with the
  // letters that get painted.
  AnsiString Drawn;
  const std::vector<TBidiFontRun> Runs = FontRuns(Line, Text, Attrs, Drawn);
  auto B = std::make_unique<TBidiLine>(Drawn, Runs, LineDirection(Line));
  if (!B->Needed()) return nullptr;
  return B;
}

// RightToLeft counts only when DirectionStated is set; a line without an item is Unstated too.
TLineDirection TCustomDCMemo::LineDirection(Integer Line) const {
  const TStringItem* Item = GetSource()->GetLineItem(Line);
  if (!Item || !Item->DirectionStated) return TLineDirection::Unstated;
  return Item->RightToLeft ? TLineDirection::RightToLeft : TLineDirection::LeftToRight;
}

std::unique_ptr<TBidiLine> TCustomDCMemo::BidiLineOf(Integer Line) {
  TCustomMemoSource* S = GetSource();
  if (Line < 0 || Line >= S->GetLineCount()) return nullptr;
  // Most lines end here: plain ASCII outside a right-to-left paragraph.
  if (!TBidiLine::MayNeed(S->GetLineText(Line), WalkLineRightToLeft(Line))) return nullptr;
  const bool Styled = StyledPainting();
  // Parsing comes before LineDisplay, which supplies the style bytes the font runs are built from.
  if (Styled) S->ParseUpTo(Line, false);
  AnsiString Text, Attrs;
  LineDisplay(Line, Styled, Text, Attrs);
  return BidiLineOf(Line, Text, Attrs);
}

// Cuts the text into the longest runs that share both font and upper-casing, leaving no gaps;
// empty text gives no runs. Styles that differ in other ways stay together: with styles 1 1 2 3,
// where 1 and 2 share a font and case and 3 has another font, the runs are 0..3 and 3..4.
std::vector<TBidiFontRun> TCustomDCMemo::FontRuns(Integer Line, const AnsiString& Text, const AnsiString& Attrs,
                                                  AnsiString& Drawn) {
  const bool UrlsOnly = !FOptions.Contains(moColorSyntax) && GetSource()->GetHighlightUrls();
  const Integer N = Integer(Text.size());
  Drawn = Text;
  std::vector<TBidiFontRun> Runs;
  for (Integer P = 0; P < N;) {
    const Integer St = CharStyleAt(Attrs, P, Line, UrlsOnly);
    TFont* F = RunFont(St, UrlsOnly);
    const bool Upper = St >= 0 && IsUpperCaseStyle(St);
    Integer E = P + 1;
    while (E < N) {
      const Integer St2 = CharStyleAt(Attrs, E, Line, UrlsOnly);
      if (RunFont(St2, UrlsOnly) != F || (St2 >= 0 && IsUpperCaseStyle(St2)) != Upper) break;
      ++E;
    }
    // Runs and style bytes index Text and Drawn alike, so this relies on UpperCase returning as
    // many bytes as it was given.
    if (Upper) Drawn.replace(size_t(P), size_t(E - P), UpperCase(Text.substr(size_t(P), size_t(E - P))));
    Runs.push_back({P, E, F->GetHandle()});
    P = E;
  }
  return Runs;
}

TBidiRow TCustomDCMemo::BidiRowOf(HDC Dc, const TBidiLine& B, Integer Start, Integer Stop) {
  const Integer N = Integer(B.Text().size());
  if (!Dc) {
    TMeasureDc M;
    return TBidiRow(M.Dc, B, std::min(Start, N), std::min(Stop, N), Stop == MaxLine || Stop >= N);
  }
  return TBidiRow(Dc, B, std::min(Start, N), std::min(Stop, N), Stop == MaxLine || Stop >= N);
}

Integer TCustomDCMemo::BidiRowLeft(const TBidiLine& B, const TBidiRow& Row) {
  const Integer Left = TextLeftEdge();
  const Integer Shift = FWordWrap ? 0 : FFirstColumn * CharWidth();
  if (!B.BaseRightToLeft()) return Left - Shift;
  // The text area ends at the margin when rows break there, else at the
  // window's edge less room for the caret.
  const Integer Right = FWordWrap && FOptions.Contains(moBreakWordAtMargin) ? Left + CharWidth() * FMarginPos
                                                                             : ClientWidth() - BidiCaretRoom();
  // Right-aligns the row: Left 40, Right 500 and a width of 100 give 400, less any scrolling. A
  // row wider than the area starts at Left instead of before it.
  return Left + std::max<Integer>(0, Right - Left - Row.Width()) - Shift;
}

Integer TCustomDCMemo::BidiCaretRoom() {
  return FWordWrap && FOptions.Contains(moBreakWordAtMargin) ? 0 : 2 * GetSystemMetrics(SM_CXBORDER);
}

// Edges[I] becomes the width of the text before byte I, in text order and not as seen on screen.
// On false, Edges is left untouched.
bool TCustomDCMemo::BidiEdges(Integer Line, std::vector<Integer>& Edges) {
  const std::unique_ptr<TBidiLine> B = BidiLineOf(Line);
  if (!B) return false;
  const AnsiString& Text = B->Text();
  Edges.assign(Text.size() + 1, 0);
  TMeasureDc M;
  HGDIOBJ Old = GetCurrentObject(M.Dc, OBJ_FONT);
  std::vector<Integer> Dx;
  for (const TBidiFontRun& R : B->ShapeRuns()) {
    const Integer Count = R.To - R.From;
    if (Count <= 0) continue;
    Integer Width = 0;
    B->Measure(M.Dc, R.Font, R.From, R.To, Dx, Width);
    // Each run continues from the edge the previous one wrote, so runs must adjoin and come in
    // text order. Offsets 5, 11, 18 and then 6, 12 give the edges 0, 5, 11, 18, 24, 30.
    const Integer Base = Edges[size_t(R.From)];
    for (Integer I = 0; I < Count; ++I) Edges[size_t(R.From + I) + 1] = Base + Dx[size_t(I)];
  }
  SelectObject(M.Dc, Old);
  return true;
}

// Works in three passes: backgrounds, then text, then the after-paint custom drawing. A piece that
// custom drawing handles in the first pass is skipped by the other two.
void TCustomDCMemo::PaintBidiRow(const TBidiPaint& Paint, const TBidiLine& B, const TBidiRow& Row, Integer Left) {
  TCanvas* C = Paint.C;
  HDC Dc = C->GetHandle();
  const TRect RowRect{Paint.TextRect.Left, Paint.Y, Paint.TextRect.Right, Paint.Y + Paint.Height};
  Paint.RowBack(RowRect);
  C->Brush()->SetStyle(bsSolid);
  // The selection past the line's end lies left of a right-to-left row and right of any other.
  if (Paint.SelectedEnd) {
    C->Brush()->SetColor(Paint.SelBack);
    if (B.BaseRightToLeft())
      C->FillRect({RowRect.Left, RowRect.Top, std::min(RowRect.Right, Left), RowRect.Bottom});
    else
      C->FillRect({std::max(RowRect.Left, Left + Row.Width()), RowRect.Top, RowRect.Right, RowRect.Bottom});
  }
  struct TCharPaint {
    TRect Rect;
    TColor Fore, Back;
  };
  struct TPiecePaint {
    std::vector<TCharPaint> Chars;  // visual order
    TDrawStates States;
    bool Handled = false;
  };
  const AnsiString& Text = B.Text();
  std::vector<TPiecePaint> Pieces;
  for (const TBidiPiece& Pc : Row.Pieces()) {
    TPiecePaint PP;
    for (Integer Col = Pc.From; Col < Pc.To; Col = B.CharEnd(Col)) {
      const TBidiRow::TSpan Sp = Row.CharSpan(Col);
      TCharPaint Ch{{Left + Sp.Left, RowRect.Top, Left + Sp.Right, RowRect.Bottom}, Paint.Back, Paint.Back};
      TDrawStates Ds{dsText, dsBeforePaint};
      Paint.Look(Col, Ch.Fore, Ch.Back, Ds);
      // Custom drawing gets one set of states for the whole piece, that of its first character in
      // text order.
      if (Col == Pc.From) PP.States = Ds;
      PP.Chars.push_back(Ch);
    }
    // Characters were gathered in text order; the colour clipping below needs them from left to
    // right.
    if (Pc.RightToLeft) std::reverse(PP.Chars.begin(), PP.Chars.end());
    const TRect Cell{Left + Pc.Left, RowRect.Top, Left + Pc.Left + Pc.Width, RowRect.Bottom};
    PP.Handled = DoCustomDraw(C, Cell, Paint.Line, Pc.From, Text.substr(size_t(Pc.From), size_t(Pc.To - Pc.From)),
                              PP.States);
    if (!PP.Handled)
      for (const TCharPaint& Ch : PP.Chars)
        if (Ch.Back != Paint.Back && Ch.Rect.Right > Ch.Rect.Left) {
          C->Brush()->SetColor(Ch.Back);
          C->FillRect(Ch.Rect);
        }
    Pieces.push_back(std::move(PP));
  }
  // The text over every background: a glyph's ink may reach past its advance.
  HGDIOBJ OldFont = GetCurrentObject(Dc, OBJ_FONT);
  SetBkMode(Dc, TRANSPARENT);
  for (size_t K = 0; K < Pieces.size(); ++K) {
    const TBidiPiece& Pc = Row.Pieces()[K];
    const TPiecePaint& PP = Pieces[K];
    if (PP.Handled || PP.Chars.empty()) continue;
    SelectObject(Dc, Pc.Font);
    // Lines up the baselines of different fonts: a row ascent of 16 and a font ascent of 12 move
    // the text down 4. A taller font starts at the row's top.
    const Integer Baseline = std::max<Integer>(0, Paint.Ascent - FontManager().GetFontMetrics(Pc.Font).Ascent);
    const UINT Reading = Pc.RightToLeft ? ETO_RTLREADING : 0;
    // The whole piece is drawn once per colour run and clipped to that run, so a colour change
    // does not break the shaping of joined letters.
    for (size_t I = 0; I < PP.Chars.size();) {
      size_t J = I + 1;
      while (J < PP.Chars.size() && PP.Chars[J].Fore == PP.Chars[I].Fore) ++J;
      // A piece of one colour is clipped by the row alone.
      TRect Clip = RowRect;
      // Only edges between two colours are clipped; at the piece's outer ends ink may spill over.
      if (I > 0) Clip.Left = std::max(Clip.Left, PP.Chars[I].Rect.Left);
      if (J < PP.Chars.size()) Clip.Right = std::min(Clip.Right, PP.Chars[J - 1].Rect.Right);
      SetTextColor(Dc, ColorToRGB(PP.Chars[I].Fore));
      if (Clip.Right > Clip.Left)
        ExtTextOutW(Dc, Left + Pc.Left, Paint.Y + Baseline, ETO_CLIPPED | Reading, &Clip, Pc.Text.c_str(),
                    UINT(Pc.Text.size()), nullptr);
      I = J;
    }
  }
  SelectObject(Dc, OldFont);
  SetBkMode(Dc, OPAQUE);
  for (size_t K = 0; K < Pieces.size(); ++K) {
    if (Pieces[K].Handled) continue;
    const TBidiPiece& Pc = Row.Pieces()[K];
    // The second call keeps the piece's states but swaps before for after; its result is not used.
    TDrawStates Ds = Pieces[K].States;
    Ds.Exclude(dsBeforePaint);
    Ds.Include(dsAfterPaint);
    const TRect Cell{Left + Pc.Left, RowRect.Top, Left + Pc.Left + Pc.Width, RowRect.Bottom};
    DoCustomDraw(C, Cell, Paint.Line, Pc.From, Text.substr(size_t(Pc.From), size_t(Pc.To - Pc.From)), Ds);
  }
}
