// The editor's view: metrics, the mapping between text and pixels, word
// wrap (monospaced grid), the caret, scrolling and painting.
#include <algorithm>
#include <climits>
#include <optional>

#include "editor/controls/DCMemo.h"
#include "editor/options/GutterBackground.h"
#include "editor/text/MemoSource.h"
#include "editor/view/GutterImages.h"
#include "editor/view/FontManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Guards.h"
#include "platform/win/Modules.h"
#include "platform/win/Win.h"

namespace {
// Stands for two open ends: the last line of a range that runs to the end of the text, and the
// Stop column of a row that no soft break ends. It is tested by equality before use, since adding
// 1 to it would overflow.
constexpr Integer MaxLine = INT_MAX;
// The most characters measured or drawn in one call. 1200 characters of one font are measured as
// runs of 512, 512 and 176.
constexpr Integer MaxRun = 512;
// The one style value that CharStyleAt keeps when URLs are highlighted without syntax colours; it
// turns the others into 0.
constexpr Byte UrlStyle = 12;

// Counts decimal digits by repeated division: 1000 goes to 100, 10 and 1, which gives 4. Anything
// below 10, zero included, gives 1.
Integer Digits(Integer N) {
  Integer D = 1;
  while (N >= 10) {
    N /= 10;
    ++D;
  }
  return D;
}
}  // namespace

// ---------------------------------------------------------------------------
// Properties that move the layout

void TCustomDCMemo::SetMarginPos(Integer Value) {
  if (Value == FMarginPos) return;
  FMarginPos = Value;
  // Breaks depend on the margin only under moBreakWordAtMargin. Otherwise the margin is just a
  // line that PaintRow draws, and a repaint is enough.
  if (FWordWrap && FOptions.Contains(moBreakWordAtMargin)) RecomputeWrap(0, MaxLine);
  Invalidate();
}

void TCustomDCMemo::SetGutterWidth(Integer Value) {
  if (Value == FGutterWidth) return;
  FGutterWidth = Value;
  // The gutter's width is part of TextLeftEdge, and so of the width left for wrapped rows. The
  // caret has to move with the text edge as well.
  if (FWordWrap) RecomputeWrap(0, MaxLine);
  UpdateCaret();
  Invalidate();
}

void TCustomDCMemo::SetHideCaret(bool Value) {
  if (Value == FHideCaret) return;
  FHideCaret = Value;
  // Showing or hiding builds a new caret, because CreateTheCaret picks its size by FHideCaret: a
  // hidden one is 1 by 1 pixel and is parked outside the window.
  if (Focused()) CreateTheCaret();
}

void TCustomDCMemo::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // The bars are window styles that CreateParams sets, so an existing window must be made anew to
  // gain or lose one.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomDCMemo::SetHideScrollBars(bool Value) {
  if (Value == FHideScrollBars) return;
  FHideScrollBars = Value;
  // The horizontal range then follows the longest line.
  GetSource()->TrackLongestLine(Value);
  UpdateScrollBars();
}

// Turns a horizontal thumb position back into a column. UpdateScrollBars decides through
// FHorzInPixels which unit the bar has: in pixels, position 85 with a character width of 8 is
// column 10.
Integer TCustomDCMemo::ThumbColumn(Integer Pos) { return FHorzInPixels ? Pos / CharWidth() : Pos; }

void TCustomDCMemo::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  // This replaces the whole class style rather than adding to it, so no redraw-on-resize flags
  // from the base class remain.
  Params.WindowClass.style = CS_DBLCLKS;
  // A single border is drawn as the sunken client edge. WS_BORDER is taken off so that the window
  // does not get both frames.
  if (FBorderStyle == bsSingle) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

// ---------------------------------------------------------------------------
// Metrics

void TCustomDCMemo::MeasureFonts() {
  // A memory DC: the screen's would make the whole screen's surface for a
  // few font metrics.
  HDC Dc = CreateCompatibleDC(nullptr);
  Integer MaxDescent = 0;
  // Raises the running maxima by one font's metrics, so the order of the calls does not matter.
  // The old object is selected back each time because the DC must not be deleted while it holds
  // one of our fonts.
  auto Measure = [&](TFont* F) {
    HGDIOBJ Old = SelectObject(Dc, F->GetHandle());
    TEXTMETRICA Tm{};
    GetTextMetricsA(Dc, &Tm);
    SelectObject(Dc, Old);
    FLineHeight = std::max<Integer>(FLineHeight, Tm.tmHeight);
    FMaxAscent = std::max<Integer>(FMaxAscent, Tm.tmAscent);
    // Ascent and descent are maximised apart because fonts share a baseline: 12 above and 3 below
    // next to 10 above and 6 below need 18 pixels, although the taller font alone is only 16 high.
    MaxDescent = std::max<Integer>(MaxDescent, Tm.tmDescent);
    return Tm;
  };
  // Measure only ever raises these values, so they must be zeroed before its first call or an
  // earlier, larger font would keep its hold on the rows.
  FLineHeight = FCharWidth = FMaxAscent = 0;
  const TEXTMETRICA Tm = Measure(FFont.get());
  if (FUseMonoFont) {
    // The grid's cell is the largest average character width of the Font
    // and the text styles' fonts; a glyph wider than its cell is drawn
    // narrowed into it (TGlyphCells), so the common text keeps its width.
    FCharWidth = std::max<Integer>(Tm.tmAveCharWidth, FTextStyles->MaxCharWidth());
    // The styles' widths are already in FCharWidth through MaxCharWidth; this pass is for their
    // heights and ascents.
    for (Integer I = 0; I < FTextStyles->Count(); ++I) Measure(FTextStyles->GetItem(I)->GetFont());
    // Imported text keeps its own fonts: the rows must hold the tallest of
    // them or a large heading loses its top.
    if (TAttributeParser* P = AttrParser())
      for (Integer I = 0; I < P->AttrCount(); ++I) {
        TFont* F = P->GetAttr(I)->GetFont();
        Measure(F);
        // Arabic text stands in the face the text layer draws its words
        // with, which is often not the document's: its dots and marks
        // need that face's room.
        if (FontCodePage(F->GetHandle()) == 1256) {
          // The result is used as a pair of heights: cx is the room above the baseline and cy the
          // room below it.
          const TSize Drawn = DrawingExtent(Dc, F->GetHandle(), U'\u0628');
          FMaxAscent = std::max<Integer>(FMaxAscent, Drawn.cx);
          MaxDescent = std::max<Integer>(MaxDescent, Drawn.cy);
        }
      }
    // Every run stands on the row's one baseline: room for the largest
    // ascent above it and the largest descent below.
    FLineHeight = std::max<Integer>(FLineHeight, FMaxAscent + MaxDescent);
  } else {
    // Measured rows take their own heights from the fonts they show; the
    // line height is then Font's, the height of an empty row.
    TSize Sz{};
    // In proportional layout the character width is no cell but a unit, used for horizontal
    // scrolling, the margin's position and the line-number column. The width of a W keeps it from
    // being too small for capitals.
    HGDIOBJ Old = SelectObject(Dc, FFont->GetHandle());
    GetTextExtentPoint32A(Dc, "W", 1, &Sz);
    SelectObject(Dc, Old);
    FCharWidth = std::max<Integer>(Tm.tmAveCharWidth, Sz.cx);
  }
  DeleteDC(Dc);
  // Both values are divisors throughout the view, and 0 means "not measured yet" to CharWidth and
  // LineHeight. Without the lower bound of 1 an empty measure would divide by zero or be repeated
  // at each call.
  FLineHeight = std::max<Integer>(FLineHeight, 1);
  FCharWidth = std::max<Integer>(FCharWidth, 1);
  // Glyph placements were worked out for the former cell width and fonts.
  FGlyphCells.Clear();
}

Integer TCustomDCMemo::CharWidth() {
  // Measured on first use. Setting the field to 0 is enough to have the next call measure all the
  // fonts again.
  if (FCharWidth <= 0) MeasureFonts();
  return FCharWidth;
}

Integer TCustomDCMemo::LineHeight() {
  if (FLineHeight <= 0) MeasureFonts();
  return FLineHeight;
}

// The width the gutter really takes: 0 when it is not drawn, and wider than FGutterWidth when line
// numbers stand on it and need more. With FGutterWidth 30, a number column of 40 and an indent of
// 3 it is 40 + 3 + 2 = 45.
Integer TCustomDCMemo::GutterWidthInEffect() {
  if (!FOptions.Contains(moDrawGutter)) return 0;
  if (FOptions.Contains(moLineNumbers) && FOptions.Contains(moLineNumbersOnGutter))
    return std::max(FGutterWidth, LineNumberColumnWidth() + FGutterLineIndent + 2);
  return FGutterWidth;
}

Integer TCustomDCMemo::LineNumberDigits() {
  const Integer Count = GetSource()->GetLineCount();
  // With numbers limited to real lines the count alone decides: 50 lines need 2 digits.
  if (FOptions.Contains(moLimitLineNumbers)) return Digits(std::max<Integer>(Count, 1));
  // The digits of the last line the view can show, so that the column does
  // not jump while scrolling.
  const Integer Shown = FTopLine + VisibleRows() + 1;
  // With 50 lines, top row 90 and 20 visible rows, Shown is 111 and the column gets the 3 digits
  // of 112, because rows below the text are numbered too.
  return Digits(std::max(Count, Shown + 1));
}

// Returns the column's width and, as a side effect, stores in FNumberDigits the count to which
// PaintGutter pads the numbers. It must therefore run before the numbers are drawn.
Integer TCustomDCMemo::LineNumberColumnWidth() {
  if (!FOptions.Contains(moLineNumbers)) return 0;
  Integer Digits = LineNumberDigits();
  if (OnGetLineNumber.Assigned()) {
    AnsiString S;
    Integer Len = Digits;
    // The handler is asked with an empty string; if it returns text, the length of that text sets
    // the column's width in place of the digit count.
    OnGetLineNumber(this, S, Len);
    if (!S.empty()) Digits = Integer(S.size());
  }
  FNumberDigits = Digits;
  // The extra character is the margin, half on each side, as PaintGutter starts the number half a
  // character in. Three digits at a width of 8 take 32 pixels.
  return CharWidth() * (Digits + 1);
}

// The folding column and the mapping of hidden lines exist only without word wrap; the row
// functions test this before they ask the source for visible lines.
bool TCustomDCMemo::FoldingShown() const { return !FWordWrap && FOptions.Contains(moHideInvisibleLines); }

// The x of the first text pixel: gutter, left indent, line numbers and folding column added up.
// Numbers on a drawn gutter are left out here because GutterWidthInEffect has already made room
// for them; adding them again would shift the text.
Integer TCustomDCMemo::TextLeftEdge() {
  Integer X = GutterWidthInEffect();
  if (FOptions.Contains(moLineNumbers) && !(FOptions.Contains(moLineNumbersOnGutter) && FOptions.Contains(moDrawGutter)))
    X += LineNumberColumnWidth();
  if (FOptions.Contains(moLeftIndent) && FLeftIndent > 0) X += FLeftIndent;
  if (FoldingShown()) X += LineHeight();
  return X;
}

Integer TCustomDCMemo::VisibleRows() {
  // One less than the rows that fit whole, but not below 0: a client height of 160 with rows of 16
  // gives 9. Callers that need a scroll page add the 1 again.
  if (FUseMonoFont) return std::max<Integer>(0, ClientHeight() / LineHeight() - 1);
  // The rows that fit whole, less one as on the grid.
  const Integer H = ClientHeight();
  Integer Y = 0, N = 0;
  // Rows are at least one pixel high, so no more than H of them can fit and the loop ends.
  for (Integer Row = FTopLine; N <= H; ++Row) {
    Y += RowHeight(Row);
    if (Y > H) break;
    ++N;
  }
  return std::max<Integer>(0, N - 1);
}

// ---------------------------------------------------------------------------
// Row heights

TCustomDCMemo::TRowMetrics TCustomDCMemo::RowMetrics(Integer Row) {
  if (FUseMonoFont) return {LineHeight(), FMaxAscent};
  // Called for its effect: it makes sure that FLineHeight and FMaxAscent hold measured values
  // before the fallbacks below return them.
  LineHeight();
  if (Row < 0) return {FLineHeight, FMaxAscent};
  Integer Line, Start, Stop;
  RowColumns(Row, Line, Start, Stop);
  if (Line < 0 || Line >= GetSource()->GetLineCount()) {
    // The end-of-text row is measured like a line; rows below it are empty.
    if (Line != GetSource()->GetLineCount() || !FOptions.Contains(moDrawSpecialSymbols))
      return {FLineHeight, FMaxAscent};
  }
  // Rows refers into the cache, so nothing may erase this entry while it is in use. RowColumns has
  // already wrapped past this line, so the TextToRow below does not start a wrap that would.
  const std::vector<TRowMetrics>& Rows = LineRowMetrics(Line);
  Integer K = 0;
  // K is the row's place within its own line: the distance from the line's first row.
  if (FWordWrap) K = Row - TextToRow(0, Line).Y;
  if (K < 0 || K >= Integer(Rows.size())) return {FLineHeight, FMaxAscent};
  return Rows[size_t(K)];
}

const std::vector<TCustomDCMemo::TRowMetrics>& TCustomDCMemo::LineRowMetrics(Integer Line) {
  // The cache holds one list per line with an entry for each of its rows. It is filled on demand
  // and emptied by ForgetRowMetrics whenever breaks are recomputed.
  auto Found = FRowMetrics.find(Line);
  if (Found != FRowMetrics.end()) return Found->second;
  // A bounded cache: what the view shows is measured again at once.
  if (FRowMetrics.size() > 8192) FRowMetrics.clear();
  TCustomMemoSource* S = GetSource();
  const bool Styled = StyledPainting();
  // Styles choose the fonts, so the line must be parsed before its colour data is read.
  if (Styled && Line < S->GetLineCount()) S->ParseUpTo(Line, false);
  AnsiString Text, Attrs;
  LineDisplay(Line, Styled, Text, Attrs);
  std::vector<Integer> Edges;
  std::vector<TRunExtent> Extents;
  MeasureRuns(Line, Text, Attrs, Edges, &Extents);
  // Where the line's rows begin: at 0 and after every soft break.
  std::vector<Integer> Starts{0};
  // Reads FBreaks as it stands and does not wrap by itself: the caller must have wrapped up to
  // this line first, as RowMetrics does through RowColumns.
  if (FWordWrap) {
    auto It = std::lower_bound(FBreaks.begin(), FBreaks.end(), Line,
                               [](const TWrapBreak& B, Integer L) { return B.Line < L; });
    for (; It != FBreaks.end() && It->Line == Line; ++It) Starts.push_back(It->Pos);
  }
  const Integer N = Integer(Text.size());
  std::vector<TRowMetrics> Rows;
  size_t Run = 0;
  // Each row takes the largest ascent and descent of the runs it touches. With runs ending at 10
  // and 30 and a break at 20, the first row uses both runs and the second only the last.
  for (size_t K = 0; K < Starts.size(); ++K) {
    const Integer From = Starts[K], To = K + 1 < Starts.size() ? Starts[K + 1] : N;
    Integer Ascent = 0, Descent = 0;
    while (Run < Extents.size() && Extents[Run].End <= From) ++Run;
    // Run itself is not moved on here, because a run that crosses the break counts for the next
    // row too.
    for (size_t R = Run; R < Extents.size(); ++R) {
      Ascent = std::max(Ascent, Extents[R].Ascent);
      Descent = std::max(Descent, Extents[R].Descent);
      if (Extents[R].End >= To) break;
    }
    // An empty row, or one without measured extents, gets the height of Font.
    if (From >= To || Ascent + Descent <= 0) Rows.push_back({FLineHeight, FMaxAscent});
    else Rows.push_back({Ascent + Descent, Ascent});
  }
  return FRowMetrics.emplace(Line, std::move(Rows)).first->second;
}

// Drops the cached heights of a range of lines, both ends included. RecomputeWrap calls it, since
// a line's list is only right for the breaks it was measured with.
void TCustomDCMemo::ForgetRowMetrics(Integer First, Integer Last) {
  if (FRowMetrics.empty()) return;
  if (First <= 0 && Last == MaxLine) {
    FRowMetrics.clear();
    return;
  }
  for (auto It = FRowMetrics.begin(); It != FRowMetrics.end();)
    if (It->first >= First && It->first <= Last) It = FRowMetrics.erase(It);
    else ++It;
}

Integer TCustomDCMemo::RowHeight(Integer Row) { return RowMetrics(Row).Height; }

Integer TCustomDCMemo::CaretRowHeight() {
  if (FUseMonoFont) return LineHeight();
  TCustomMemoSource* S = GetSource();
  return RowHeight(TextToRow(S->GetCaretChar(), S->GetCaretLine()).Y);
}

// True only when the caret's whole row lies inside the window; a row cut off at the bottom does
// not count.
bool TCustomDCMemo::CaretRowShown() {
  TCustomMemoSource* S = GetSource();
  const Integer Row = TextToRow(S->GetCaretChar(), S->GetCaretLine()).Y;
  if (Row < FTopLine) return false;
  return RowTop(Row) + RowHeight(Row) <= ClientHeight();
}

Integer TCustomDCMemo::RowTop(Integer Row) {
  // The result is relative to the window's top, so rows above FTopLine come out negative.
  if (FUseMonoFont) return (Row - FTopLine) * LineHeight();
  // Rows far outside the window count as empty ones: the caret's or a
  // click's position there only needs to be out of sight.
  const Integer Far = 2 * ClientHeight() + LineHeight();
  // Y adds up the measured heights from the top row on. With a client height of 400 and a line
  // height of 16, Far is 816; beyond it each remaining row is counted as 16 pixels, so a distant
  // row costs no measuring of all the lines between.
  Integer Y = 0;
  if (Row >= FTopLine) {
    for (Integer R = FTopLine; R < Row; ++R) {
      if (Y > Far) return Y + (Row - R) * LineHeight();
      Y += RowHeight(R);
    }
    return Y;
  }
  // Upwards the heights are subtracted, starting with the row just above the top, so that Y is the
  // top of row R after each step.
  for (Integer R = FTopLine - 1; R >= Row; --R) {
    if (-Y > Far) return Y - (R - Row + 1) * LineHeight();
    Y -= RowHeight(R);
  }
  return Y;
}

Integer TCustomDCMemo::RowAtY(Integer Y) {
  const Integer Lh = LineHeight();
  // Above the window the division must round away from zero: with rows of 16, y = -1 is one row up
  // and y = -17 two. Plain division would give the top row for -1.
  if (FUseMonoFont) return (Y >= 0 ? Y / Lh : -((-Y + Lh - 1) / Lh)) + FTopLine;
  const Integer Far = 2 * ClientHeight() + Lh;
  Integer Row = FTopLine, Top = 0;
  if (Y >= 0) {
    // Walks down until a row's bottom lies below Y, and past Far goes on by the height of an empty
    // row, just as RowTop does, so that the two functions agree about distant rows.
    for (;;) {
      if (Top > Far) return Row + (Y - Top) / Lh;
      const Integer H = RowHeight(Row);
      if (Y < Top + H) return Row;
      Top += H;
      ++Row;
    }
  }
  // The same walk upwards. The result can be negative; PointToText raises it to 0.
  while (Y < Top) {
    if (-Top > Far) return Row - (Top - Y + Lh - 1) / Lh;
    --Row;
    Top -= RowHeight(Row);
  }
  return Row;
}

// Finds the first row the view can start with so that Row still shows whole, by adding rows above
// it while they fit. A row taller than the window is returned itself.
Integer TCustomDCMemo::TopShowingRow(Integer Row) {
  const Integer H = ClientHeight();
  Integer Top = Row, Y = RowHeight(Row);
  while (Top > 0) {
    const Integer Above = RowHeight(Top - 1);
    if (Y + Above > H) break;
    Y += Above;
    --Top;
  }
  return Top;
}

// ---------------------------------------------------------------------------
// What a line shows, and its measure in proportional layout

bool TCustomDCMemo::StyledPainting() {
  TCustomMemoSource* S = GetSource();
  // Without text styles there is nothing to take fonts and colours from, so the text is then shown
  // as plain.
  return ((S->GetSyntaxParser() && FOptions.Contains(moColorSyntax)) || S->GetHighlightUrls()) &&
         FTextStyles->Count() > 0;
}

// The style of one displayed character, or -1 where no colour data reaches, which means the plain
// Font. The OnGetColorStyle handler has the last word, but it is asked only for characters that
// have colour data.
Integer TCustomDCMemo::CharStyleAt(const AnsiString& Attrs, Integer P, Integer Line, bool UrlsOnly) {
  if (P >= Integer(Attrs.size())) return -1;
  Integer St = Byte(Attrs[size_t(P)]);
  // Happens before the handler is asked, so a handler sees 0 for text that is not a URL.
  if (UrlsOnly && St != UrlStyle) St = 0;
  if (OnGetColorStyle.Assigned()) DoGetColorStyle({P, Line}, St);
  return St;
}

// Chooses the font for measuring. LookOf in PaintRow applies the same rule for drawing; if the two
// differed, text would not fit the edges measured for it.
TFont* TCustomDCMemo::RunFont(Integer Style, bool UrlsOnly) {
  if (Style < 0 || (Style == 0 && UrlsOnly)) return FFont.get();
  return GetStyleFont(Style);
}

// Builds the characters a line really shows, with tabs expanded and symbols added, and one style
// byte for each when styled. Measuring and painting both start from here, so their columns agree.
// Lines outside the text give empty results.
void TCustomDCMemo::LineDisplay(Integer Line, bool Styled, AnsiString& Text, AnsiString& Attrs) {
  TCustomMemoSource* S = GetSource();
  Text.clear();
  Attrs.clear();
  const bool Special = FOptions.Contains(moDrawSpecialSymbols);
  if (Line < 0 || Line > S->GetLineCount() || (Line == S->GetLineCount() && !Special)) return;
  if (Line == S->GetLineCount()) {
    // The row after the last line shows the end of the text.
    Text = FSpecialSymbols->GetEOFString();
    if (Styled) Attrs.assign(Text.size(), '\0');
  } else {
    if (Special)
      S->GetDisplayText(Line, true, Text, FSpecialSymbols->GetTabChar(), FSpecialSymbols->GetSpaceChar());
    else
      Text = S->GetExpandedLine(Line);
    if (Styled) S->GetExpandedColorData(Line, Attrs);
    if (Special) {
      // The first resize pads the colours to the text's length, so that the end-of-line symbol
      // gets style 0 instead of moving into missing entries: 3 styles for 5 characters become 5,
      // then 6 with a one-character symbol.
      if (Styled) Attrs.resize(Text.size(), '\0');
      Text += FSpecialSymbols->GetEOLString();
      if (Styled) Attrs.resize(Text.size(), '\0');
    }
  }
  // Runs last, so that the handler sees the finished text. It may change the length of both
  // strings, which is why later code goes by Text.size() and checks Attrs for its own length.
  DoCustomString(Text, Attrs);
}

void TCustomDCMemo::MeasureRuns(Integer Line, const AnsiString& Text, const AnsiString& Attrs,
                                std::vector<Integer>& Edges, std::vector<TRunExtent>* Extents) {
  const Integer N = Integer(Text.size());
  // One more entry than there are characters: Edges[i] is the left side of column i and the last
  // entry is the line's width. Empty text gives the single entry 0, so back() is valid on the
  // result.
  Edges.assign(size_t(N) + 1, 0);
  const bool UrlsOnly = !FOptions.Contains(moColorSyntax) && GetSource()->GetHighlightUrls();
  std::vector<Integer> W(size_t(N), 0);
  Integer P = 0;
  while (P < N) {
    // A run goes on while the font and the upper-case flag stay the same. Colours do not matter
    // here because they do not change a width.
    const Integer St = CharStyleAt(Attrs, P, Line, UrlsOnly);
    TFont* F = RunFont(St, UrlsOnly);
    const bool Upper = St >= 0 && IsUpperCaseStyle(St);
    Integer E = P + 1;
    while (E < N && E - P < MaxRun) {
      const Integer St2 = CharStyleAt(Attrs, E, Line, UrlsOnly);
      if (RunFont(St2, UrlsOnly) != F || (St2 >= 0 && IsUpperCaseStyle(St2)) != Upper) break;
      ++E;
    }
    AnsiString Run = Text.substr(size_t(P), size_t(E - P));
    // Upper-case styles change only what is shown, so the widths must be those of the capitals
    // that PaintRow draws. The byte count is taken to stay E - P.
    if (Upper) Run = UpperCase(Run);
    FontManager().MeasureText(F->GetHandle(), Run.data(), E - P, &W[size_t(P)], nullptr);
    if (Extents) {
      const TFontMetricsRec& M = FontManager().GetFontMetrics(F->GetHandle());
      // End is exclusive and the extents are in text order, which LineRowMetrics needs to match
      // them to rows in one pass.
      Extents->push_back({E, M.Ascent, M.Descent});
    }
    P = E;
  }
  // Running sums: widths of 7, 5 and 8 give the edges 0, 7, 12 and 20.
  for (Integer I = 0; I < N; ++I) Edges[size_t(I) + 1] = Edges[size_t(I)] + W[size_t(I)];
  // A line of clusters (or of UTF-8 text) stands where its shaped text
  // puts it: the fonts' byte widths know nothing of either.
  if (!FUseMonoFont)
    if (const std::unique_ptr<TClusterLine> L = ClusterLineOf(Line, Text, Attrs)) Edges = L->Edges();
}

void TCustomDCMemo::MeasureLine(Integer Line, AnsiString& Text, std::vector<Integer>& Edges) {
  const bool Styled = StyledPainting();
  TCustomMemoSource* S = GetSource();
  // The colour data must be up to date before LineDisplay reads it. The end-of-text row has no
  // line to parse.
  if (Styled && Line < S->GetLineCount()) S->ParseUpTo(Line, false);
  AnsiString Attrs;
  LineDisplay(Line, Styled, Text, Attrs);
  MeasureRuns(Line, Text, Attrs, Edges);
}

Integer TCustomDCMemo::BlankWidth() {
  // At least 1, since MeasuredPointToText divides by it.
  return std::max<Integer>(1, FontManager().MeasureText(FFont->GetHandle(), " ", 1, nullptr, nullptr));
}

// Gives the x of any column, also past the text, where each further column counts as a blank. With
// edges 0, 7, 12, 20 and blanks of 4, column 5 is at 20 + 2 * 4 = 28. Edges must hold at least one
// entry.
Integer TCustomDCMemo::EdgeAt(const std::vector<Integer>& Edges, Integer Column) {
  const Integer N = Integer(Edges.size()) - 1;
  if (Column <= 0) return 0;
  if (Column <= N) return Edges[size_t(Column)];
  return Edges[size_t(N)] + (Column - N) * BlankWidth();
}

// ---------------------------------------------------------------------------
// Rows: visible lines plus the soft breaks of word wrap

Integer TCustomDCMemo::RowOfLine(Integer Line) {
  // A wrapped line has several rows; this is its first.
  if (FWordWrap) return TextToRow(0, Line).Y;
  return FoldingShown() ? GetSource()->RealToVisible(Line) : Line;
}

Integer TCustomDCMemo::LineOfRow(Integer Row) {
  if (FWordWrap) return RowToText(0, Row).Y;
  return FoldingShown() ? GetSource()->VisibleToReal(Row) : Row;
}

// The exact last row. Under word wrap this wraps the whole text first, which is slow for a long
// one; KnownLastRow and LastRowNear avoid that.
Integer TCustomDCMemo::LastRow() {
  TCustomMemoSource* S = GetSource();
  const Integer LastLine = std::max<Integer>(S->GetLineCount() - 1, 0);
  if (FWordWrap) {
    EnsureWrappedTo(LastLine);
    // Each soft break adds exactly one row, so the last row is the last line plus the number of
    // breaks.
    return LastLine + Integer(FBreaks.size());
  }
  return FoldingShown() ? S->RealToVisible(LastLine) : LastLine;
}

Integer TCustomDCMemo::KnownLastRow() {
  TCustomMemoSource* S = GetSource();
  const Integer LastLine = std::max<Integer>(S->GetLineCount() - 1, 0);
  // Lines not wrapped yet count as one row each, so the value may grow as more text is wrapped.
  if (FWordWrap) return LastLine + Integer(FBreaks.size());
  return FoldingShown() ? S->RealToVisible(LastLine) : LastLine;
}

Integer TCustomDCMemo::LastRowNear(Integer Row) {
  // Breaks are known at least 100 lines past any row asked for, so a row
  // that exists lies within what is known.
  if (FWordWrap) EnsureWrappedTo(std::max<Integer>(Row, 0));
  return KnownLastRow();
}

// Gives the line a row shows and the columns it holds, from Start up to but not including Stop.
// Stop is MaxLine for a line's last row, and callers use that to recognise it. With breaks at 20
// and 45 the rows are 0 to 20, 20 to 45 and 45 to MaxLine.
void TCustomDCMemo::RowColumns(Integer Row, Integer& Line, Integer& Start, Integer& Stop) {
  if (!FWordWrap) {
    Line = LineOfRow(Row);
    Start = 0;
    Stop = MaxLine;
    return;
  }
  const TPoint P = RowToText(0, Row);
  Line = P.Y;
  Start = P.X;
  // The row ends where the next break of the same line begins.
  const TPoint Next = TextToRow(Start, Line);
  auto It = std::upper_bound(FBreaks.begin(), FBreaks.end(), TWrapBreak{Start, Line},
                             [](const TWrapBreak& A, const TWrapBreak& B) {
                               return A.Line != B.Line ? A.Line < B.Line : A.Pos < B.Pos;
                             });
  (void)Next;
  Stop = (It != FBreaks.end() && It->Line == Line) ? It->Pos : MaxLine;
}

// Counts the breaks of lines First to Last, both included. The binary searches rely on FBreaks
// being sorted by line and then by position.
Integer TCustomDCMemo::CountBreaks(Integer First, Integer Last) const {
  auto Lo = std::lower_bound(FBreaks.begin(), FBreaks.end(), First,
                             [](const TWrapBreak& B, Integer L) { return B.Line < L; });
  auto Hi = std::upper_bound(FBreaks.begin(), FBreaks.end(), Last,
                             [](Integer L, const TWrapBreak& B) { return L < B.Line; });
  return Integer(Hi - Lo);
}

TPoint TCustomDCMemo::TextToRow(Integer Column, Integer Line) {
  // Without wrap the column is unchanged and only folding can move the row.
  if (!FWordWrap) return {Column, FoldingShown() ? GetSource()->RealToVisible(Line) : Line};
  EnsureWrappedTo(Line);
  // The last break at or before (Column, Line).
  auto It = std::upper_bound(FBreaks.begin(), FBreaks.end(), TWrapBreak{Column, Line},
                             [](const TWrapBreak& A, const TWrapBreak& B) {
                               return A.Line != B.Line ? A.Line < B.Line : A.Pos < B.Pos;
                             });
  const Integer Index = Integer(It - FBreaks.begin()) - 1;
  // Only a break of the same line moves the column. A position exactly on a break belongs to the
  // row that begins there.
  if (Index >= 0 && FBreaks[size_t(Index)].Line == Line) Column -= FBreaks[size_t(Index)].Pos;
  Integer Row = Line + Index + 1;
  // An ordinary grid row holds at most FWrapColumns + 1 characters, so a larger column lies beyond
  // the text. At 80 columns, column 170 of the last row becomes column 0 two rows further down.
  if (FUseMonoFont && Column > FWrapColumns + 1 && Column > WrappedRowLength(Line, Index)) {
    // A caret past the wrapped text.
    Row += Column / FWrapColumns;
    Column = 0;
  }
  return {Column, Row};
}

// The columns a row of right-to-left text really holds, or 0 for other lines, so that TextToRow
// does not take a long shaped row for a caret past the text. Index is the break found there and
// may be -1.
Integer TCustomDCMemo::WrappedRowLength(Integer Line, Integer Index) {
  // A row of right-to-left text may hold more columns than the grid's:
  // its shaped letters are narrower than their cells. Other lines keep to
  // the grid's columns.
  if (Line >= GetSource()->GetLineCount() || !TBidiLine::MayNeed(GetSource()->GetLineText(Line), WalkLineRightToLeft(Line)))
    return 0;
  const Integer From = Index >= 0 && FBreaks[size_t(Index)].Line == Line ? FBreaks[size_t(Index)].Pos : 0;
  if (size_t(Index + 1) < FBreaks.size() && FBreaks[size_t(Index + 1)].Line == Line)
    return FBreaks[size_t(Index + 1)].Pos - From;
  AnsiString Text = GetSource()->GetLineText(Line);
  // Breaks count displayed columns, so tabs must be expanded before the length is compared with
  // them.
  if (Text.find('\t') != AnsiString::npos) GetSource()->ExpandTabs(Text);
  return Integer(Text.size()) - From;
}

// The reverse of TextToRow. Under word wrap, a column of 0 gives the line and the column where the
// row begins.
TPoint TCustomDCMemo::RowToText(Integer Column, Integer Row) {
  if (!FWordWrap) return {Column, FoldingShown() ? GetSource()->VisibleToReal(Row) : Row};
  // Row serves as a line number here: a line's first row is never above its own number, so
  // wrapping that many lines covers the row.
  EnsureWrappedTo(Row);
  // Entry i begins visual row Line + i + 1: the last entry whose row is at
  // or before Row.
  Integer Lo = 0, Hi = Integer(FBreaks.size());
  // The search works because Line + i + 1 grows with every entry. Breaks (1, 20), (1, 45) and (4,
  // 30) begin rows 2, 3 and 7; for row 5 the search ends with Index 1, and the line is 5 - 2 = 3.
  while (Lo < Hi) {
    const Integer Mid = (Lo + Hi) / 2;
    if (FBreaks[size_t(Mid)].Line + Mid + 1 <= Row)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  const Integer Index = Lo - 1;
  // The offset applies only if the break begins this very row; otherwise the row is the first of a
  // later line.
  if (Index >= 0 && FBreaks[size_t(Index)].Line + Index + 1 == Row) Column += FBreaks[size_t(Index)].Pos;
  return {Column, Row - (Index + 1)};
}

// Finds where one row ends. Pos is the row's first character counted from 1; on return Break is
// its last one and Pos the first of the next row. The result is false when the rest fits, so the
// caller adds a break only on true.
bool TCustomDCMemo::NextWrapSegment(const AnsiString& Text, const std::vector<Integer>* Edges, Integer& Pos,
                                    Integer& Break, const std::vector<bool>* Starts) {
  const Integer Len = Integer(Text.size());
  Integer Limit = FWrapColumns;
  if (Edges) {
    // The characters from Pos that fit into the wrap width, less one.
    const Integer Base = (*Edges)[size_t(Pos - 1)];
    Integer Fit = 0;
    while (Pos - 1 + Fit < Len && (*Edges)[size_t(Pos + Fit)] - Base <= FWrapPixels) ++Fit;
    // A row takes Limit + 1 characters, hence the one less: if 11 fit, Limit is 10. The lower
    // bound of 1 keeps the wrap moving even when nothing fits.
    Limit = std::max<Integer>(1, Fit - 1);
  }
  // With Limit 10 and 25 characters, the first row cannot take them all (25 > 11). If the last
  // delimiter among characters 1 to 11 is the 8th, the row ends there and the next begins at 9.
  if (Len - Pos + 1 <= Limit + 1) {
    Break = Len;
    Pos = Len + 1;
    return false;
  }
  TCustomMemoSource* S = GetSource();
  Break = Pos + Limit;
  // Searches backwards for the last delimiter that fits, which stays at the end of its row. A word
  // longer than the row has none and is cut at the full width.
  for (Integer I = Pos + Limit; I >= Pos; --I)
    if (S->IsDelimiter(Text, I)) {
      Break = I;
      break;
    }
  // The next row would begin inside a character (or a cluster): the whole
  // of it goes there.
  while (Starts && Break < Len && !(*Starts)[size_t(Break)] && Break - 1 >= Pos) --Break;
  Pos = Break + 1;
  return Pos <= Len;
}

// Marks the bytes at which a character begins, so that a break does not cut a double-byte one.
// Pure ASCII gives an empty list, which RecomputeWrap passes on as null, meaning that every
// position will do.
std::vector<bool> TCustomDCMemo::CharacterStarts(Integer Line, const AnsiString& Text) {
  if (std::none_of(Text.begin(), Text.end(), [](char C) { return Byte(C) >= 0x80; })) return {};
  TCustomMemoSource* S = GetSource();
  AnsiString Attrs;
  if (StyledPainting() && Line < S->GetLineCount()) {
    S->ParseUpTo(Line, false);
    S->GetExpandedColorData(Line, Attrs);
  }
  const bool UrlsOnly = !FOptions.Contains(moColorSyntax) && S->GetHighlightUrls();
  const Integer N = Integer(Text.size());
  std::vector<bool> Starts(size_t(N), true);
  for (Integer P = 0; P < N;) {
    // Whether two bytes make one character depends on the font's charset, and so on the style at
    // that place; that is why the colour data is needed above.
    const UINT CodePage = DoubleByteCodePage(Byte(RunFont(CharStyleAt(Attrs, P, Line, UrlsOnly), UrlsOnly)->GetCharset()));
    const Integer Bytes = CharacterBytes(CodePage, Text.data() + P, N - P);
    // For a two-byte character at 4, entry 5 becomes false and the walk goes on at 6.
    for (Integer K = 1; K < Bytes; ++K) Starts[size_t(P + K)] = false;
    P += Bytes;
  }
  return Starts;
}

// Wraps on demand, so that a long text is not wrapped at once. It must come before any use of
// FBreaks for a line. FInLazyWrap stops the functions that RecomputeWrap calls from starting the
// same work again.
void TCustomDCMemo::EnsureWrappedTo(Integer Line) {
  if (!FWordWrap || Line < FWrappedUpTo || FInLazyWrap) return;
  FInLazyWrap = true;
  try {
    RecomputeWrap(FWrappedUpTo, Line + 100);
  } catch (...) {
    // If the flag stayed set, no further text would be wrapped on demand.
    FInLazyWrap = false;
    throw;
  }
  FInLazyWrap = false;
}

// Recomputes the breaks of lines First to Last and replaces the old ones. With Last equal to
// MaxLine it does only the stretch near the view and leaves the rest to EnsureWrappedTo.
void TCustomDCMemo::RecomputeWrap(Integer First, Integer Last) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  TCustomMemoSource* S = GetSource();
  if (!FWordWrap || S->GetLineCount() == 0) {
    // Without breaks the row functions treat each line as one row. Resetting FWrappedUpTo makes a
    // later wrap start from the first line.
    FBreaks.clear();
    FWrappedUpTo = 0;
    return;
  }
  const Integer Cw = CharWidth();
  // The count is one below what a row can hold, as NextWrapSegment takes Limit + 1 characters: a
  // margin of 80 gives 79 and rows of up to 80. With 500 pixels, cells of 8 and the text at 40 it
  // gives 56, so 57 cells fill 456 of the 460 pixels.
  FWrapColumns = std::max<Integer>(
      1, FOptions.Contains(moBreakWordAtMargin) ? FMarginPos - 1 : (ClientWidth() - Cw - TextLeftEdge()) / Cw);
  FWrapPixels =
      std::max<Integer>(1, FOptions.Contains(moBreakWordAtMargin) ? Cw * FMarginPos : ClientWidth() - TextLeftEdge());
  if (!FUseMonoFont && StyledPainting()) S->ParseUpTo(std::min<Integer>(Last, S->GetLineCount() - 1), false);
  First = std::max<Integer>(First, 0);
  bool Whole = false;
  if (Last == MaxLine) {
    // FWrappedUpTo is set back here, not raised: whatever lies beyond it was wrapped for the old
    // width and must be done again when asked for.
    Last = First + FTopLine + 255;
    FWrappedUpTo = Last;
    Whole = true;
  } else {
    FWrappedUpTo = std::max(FWrappedUpTo, Last);
  }
  Last = std::min<Integer>(Last, S->GetLineCount() - 1);
  if (Whole) {
    // Everything from First on is recomputed now or lazily later.
    FBreaks.erase(std::lower_bound(FBreaks.begin(), FBreaks.end(), First,
                                   [](const TWrapBreak& B, Integer L) { return B.Line < L; }),
                  FBreaks.end());
  }
  // Taken before the breaks are replaced, to tell at the end whether the rows below have moved.
  const Integer OldCount = CountBreaks(First, Last);
  std::vector<TWrapBreak> New;
  std::vector<Integer> Edges;
  for (Integer Line = First; Line <= Last; ++Line) {
    const AnsiString& Raw = S->GetLineText(Line);
    if (Raw.empty()) continue;
    AnsiString Text;
    std::vector<bool> Starts;
    // Lines of right-to-left text break where their shaped text reaches
    // the wrap width, on the grid as in proportional layout.
    bool Measured = !FUseMonoFont;
    // Their rows leave room for the caret at the right edge.
    Integer Room = 0;
    if (BidiEdges(Line, Edges)) {
      Text = Raw;
      if (Text.find('\t') != AnsiString::npos) S->ExpandTabs(Text);
      // Without the end-of-line symbols that the display may add.
      const Integer Width = Edges[std::min(Edges.size(), Text.size() + 1) - 1];
      // The edges must match Text entry for entry, because NextWrapSegment indexes them by the
      // text's positions.
      Edges.resize(Text.size() + 1, Width);
      // Kept below the wrap width so that at least one pixel is left to wrap into.
      Room = std::min(BidiCaretRoom(), FWrapPixels - 1);
      // The line fits with its room, so it gets no break.
      if (Edges.back() <= FWrapPixels - Room) continue;
      Measured = true;
    } else if (FUseMonoFont) {
      Text = Raw;
      if (Text.find('\t') != AnsiString::npos) S->ExpandTabs(Text);
      if (const std::unique_ptr<TClusterLine> L = ClusterLineOf(Line)) {
        // Clusters break where their cells reach the wrap width, never
        // inside one. Their rows keep the grid's last cell free, as rows
        // of plain text do: a cluster's glyphs may reach past its cells
        // (a Sinhala vowel sign drawn before its letter), and the caret
        // stands there after the row's last cluster.
        Edges.resize(Text.size() + 1);
        for (size_t C = 0; C < Edges.size(); ++C) Edges[C] = L->X(Integer(C));
        Starts = L->StartFlags();
        Starts.resize(Text.size(), true);
        Room = std::min(Cw, FWrapPixels - 1);
        if (Edges.back() <= FWrapPixels - Room) continue;
        // From here on the edges, not the column count, decide the breaks, even on the grid.
        Measured = true;
      } else if (Integer(Text.size()) <= FWrapColumns) {
        continue;
      }
    } else {
      MeasureLine(Line, Text, Edges);
      if (Edges.back() <= FWrapPixels) continue;
      if (const std::unique_ptr<TClusterLine> L = ClusterLineOf(Line)) Starts = L->StartFlags();
    }
    // Clusters have brought their own starts; other lines need only whole characters kept
    // together.
    if (Starts.empty()) Starts = CharacterStarts(Line, Text);
    Integer Pos = 1, Break = 0;
    // NextWrapSegment reads FWrapPixels directly, so the room is taken off just for this line and
    // put back before the next one.
    FWrapPixels -= Room;
    while (NextWrapSegment(Text, Measured ? &Edges : nullptr, Pos, Break, Starts.empty() ? nullptr : &Starts))
      New.push_back({Pos - 1, Line});
    FWrapPixels += Room;
  }
  // Old breaks of the range go out and the new ones come in at the same place, which keeps FBreaks
  // in the order that all the binary searches need.
  auto Lo = std::lower_bound(FBreaks.begin(), FBreaks.end(), First,
                             [](const TWrapBreak& B, Integer L) { return B.Line < L; });
  auto Hi = std::upper_bound(Lo, FBreaks.end(), Last, [](Integer L, const TWrapBreak& B) { return L < B.Line; });
  Lo = FBreaks.erase(Lo, Hi);
  FBreaks.insert(Lo, New.begin(), New.end());
  // Row heights are cached by line and by break, so they become stale together with the breaks.
  ForgetRowMetrics(First, Whole ? MaxLine : Last);
  // A lazy wrap happens in the middle of a mapping or a paint. Updating the bars, the caret or the
  // window from there would call back into the functions that are still waiting for the result.
  if (FInLazyWrap) return;
  UpdateScrollBars();
  UpdateCaret();
  // With an unchanged number of breaks the rows below stay where they are, and only the range
  // itself needs painting.
  if (Whole || Integer(New.size()) != OldCount)
    InvalidateLines(First, MaxLine);
  else
    InvalidateLines(First, Last);
}

// ---------------------------------------------------------------------------
// Points

TPoint TCustomDCMemo::TextToPoint(Integer Column, Integer Line) {
  // R.Y gives the height on screen. R.X is the column within the row, so Column - R.X is the
  // column at which the row starts.
  const TPoint R = TextToRow(Column, Line);
  const Integer Y = RowTop(R.Y);
  if (const std::unique_ptr<TBidiLine> B = BidiLineOf(Line)) {
    // At the character's place in the row's visual order.
    Integer L, Start, Stop;
    RowColumns(R.Y, L, Start, Stop);
    // TextToRow can place a caret past the wrapped text on a row that belongs to a later line. The
    // columns of that row would not fit this line, so the whole line is taken.
    if (L != Line) Start = 0, Stop = MaxLine;
    const TBidiRow Row = BidiRowOf(nullptr, *B, Start, Stop);
    return {BidiRowLeft(*B, Row) + Row.CaretX(Column, BlankWidth()), Y};
  }
  if (const std::unique_ptr<TClusterLine> L = GridClustersOf(Line)) {
    // At its cluster's cells; the row's, or the view's, first cell at the left.
    const Integer Shift = FWordWrap ? L->X(Column - R.X) : FFirstColumn * CharWidth();
    return {TextLeftEdge() + L->X(Column) - Shift, Y};
  }
  // On the grid, the text at 40, column 12, first column 2 and cells of 8 give 40 + 10 * 8 = 120.
  // Wrapped text does not scroll sideways, so FFirstColumn is left out there.
  if (FUseMonoFont) return {TextLeftEdge() + (R.X - (FWordWrap ? 0 : FFirstColumn)) * CharWidth(), Y};
  // Measured: the row's text up to the column in its fonts; a horizontal
  // scroll moves by whole average characters.
  AnsiString Text;
  std::vector<Integer> Edges;
  MeasureLine(Line, Text, Edges);
  // Shift is what lies left of the view: the row's own start when wrapped, the scrolled columns
  // otherwise.
  const Integer Shift = FWordWrap ? EdgeAt(Edges, Column - R.X) : FFirstColumn * CharWidth();
  return {TextLeftEdge() + EdgeAt(Edges, Column) - Shift, Y};
}

// The reverse of TextToPoint, for a point in the window. Each kind of line has its own method,
// tried in turn: right-to-left text, measured rows, clusters, and last the plain grid.
TPoint TCustomDCMemo::PointToText(Integer X, Integer Y, bool Limit) {
  const Integer Cw = CharWidth(), Lh = LineHeight();
  const Integer WrapWidth =
      FOptions.Contains(moBreakWordAtMargin) ? Cw * FMarginPos + TextLeftEdge() : ClientWidth();
  if (FWordWrap) X = std::min(X, WrapWidth);
  (void)Lh;
  Integer Row = std::max<Integer>(RowAtY(Y), 0);
  // With Limit set, a point below the text gives the last row, unless the source allows the caret
  // beyond the end.
  if (Limit && !GetSource()->HasOption(soBeyondFileEnd)) Row = std::min(Row, LastRowNear(Row));
  const Integer Left = TextLeftEdge();
  if (TPoint At; BidiPointToText(X, Row, X < WrapWidth, At)) return At;
  if (!FUseMonoFont) return MeasuredPointToText(X, Row, X < WrapWidth);
  if (TPoint At; ClusterPointToText(X, Row, X < WrapWidth, At)) return At;
  // Points left of the text count as the row's first column.
  Integer Column = X >= Left ? (X - Left) / Cw : 0;
  // Rounds to the nearer edge. With the text at 40 and cells of 8, x = 61 is 21 pixels in: column
  // 2 with 5 over, more than half a cell, so column 3.
  if (X >= Left && X < WrapWidth && (X - Left) % Cw > Cw / 2) ++Column;
  if (!FWordWrap) return {Column + FFirstColumn, LineOfRow(Row)};
  Integer Line, Start, Stop;
  RowColumns(Row, Line, Start, Stop);
  // Column Stop already belongs to the next row, so a click at the right end stays on the last
  // column of the row that was clicked.
  if (Stop != MaxLine && Start + Column >= Stop) Column = Stop - Start - 1;
  return {Start + Column, Line};
}

// Handles the point only if the line is right-to-left text; otherwise it returns false and leaves
// At as it was.
bool TCustomDCMemo::BidiPointToText(Integer X, Integer Row, bool Round, TPoint& At) {
  Integer Line, Start, Stop;
  RowColumns(Row, Line, Start, Stop);
  const std::unique_ptr<TBidiLine> B = BidiLineOf(Line);
  if (!B) return false;
  // The glyph under the point, in the row's visual order.
  const TBidiRow R = BidiRowOf(nullptr, *B, Start, Stop);
  At = {R.ColumnAt(X - BidiRowLeft(*B, R), Round, BlankWidth()), Line};
  return true;
}

TPoint TCustomDCMemo::MeasuredPointToText(Integer X, Integer Row, bool Round) {
  if (TPoint At; BidiPointToText(X, Row, Round, At)) return At;
  Integer Line, Start, Stop;
  RowColumns(Row, Line, Start, Stop);
  AnsiString Text;
  std::vector<Integer> Edges;
  MeasureLine(Line, Text, Edges);
  const Integer Left = TextLeftEdge();
  if (X < Left) return {FWordWrap ? Start : FFirstColumn, Line};
  const Integer N = Integer(Text.size());
  // Px is measured from the line's start rather than the window's, so that it can be compared with
  // Edges.
  const Integer Px = X - Left + (FWordWrap ? EdgeAt(Edges, Start) : FFirstColumn * CharWidth());
  const Integer RowEnd = std::min(Stop, N);
  // The character whose cell holds the point, rounded to the nearer edge.
  auto Hit = std::upper_bound(Edges.begin() + std::min(Start, N) + 1, Edges.begin() + RowEnd + 1, Px);
  Integer Column;
  // Hit is the first right edge beyond the point. With edges 0, 7, 12, 20 and Px 10 it is 12, so
  // the column is 1; 3 of its 5 pixels are passed, more than 5 / 2, and rounding makes it 2.
  if (Start < RowEnd && Hit != Edges.begin() + RowEnd + 1) {
    Column = Integer(Hit - Edges.begin()) - 1;
    const Integer W = Edges[size_t(Column) + 1] - Edges[size_t(Column)];
    if (Round && Px - Edges[size_t(Column)] > W / 2) ++Column;
  } else if (Stop != MaxLine) {
    // Right of a row that the line continues below: its last column, for column Stop would show
    // the caret on the next row.
    Column = Stop - 1;
  } else {
    const Integer Bw = BlankWidth();
    const Integer Past = std::max<Integer>(0, Px - Edges[size_t(N)]);
    // Past the line's end the blanks go on: with 3 characters, 20 pixels of text, blanks of 4 and
    // Px 31, 11 pixels are 2 blanks and 3 over, which gives 3 + 2 + 1 = 6.
    Column = std::max(N, Start) + Past / Bw + (Round && Past % Bw > Bw / 2 ? 1 : 0);
  }
  // Rounding up may have reached the break.
  if (Stop != MaxLine && Column >= Stop) Column = Stop - 1;
  // Never inside a cluster: its first column.
  if (const std::unique_ptr<TClusterLine> L = Column < N ? ClusterLineOf(Line) : nullptr)
    Column = L->ClusterStart(Column);
  return {Column, Line};
}

// ---------------------------------------------------------------------------
// View

void TCustomDCMemo::InvalidateLines(Integer First, Integer Last) {
  if (!HandleAllocated()) return;
  // The whole text needs no row positions, which could cost measuring.
  if (First <= 0 && Last == MaxLine) {
    Invalidate();
    return;
  }
  const Integer Top = RowTop(RowOfLine(std::max<Integer>(First, 0)));
  Integer Bottom = ClientHeight();
  // The area ends where the line after Last begins. For the last line it runs to the window's
  // bottom, which takes in the end-of-text row and the empty space.
  if (Last != MaxLine && Last < GetSource()->GetLineCount() - 1 && Top < Bottom)
    Bottom = std::min(Bottom, RowTop(RowOfLine(Last + 1)));
  if (Bottom <= 0 || Top >= ClientHeight()) return;
  const TRect R{0, std::max<Integer>(Top, 0), ClientWidth(), Bottom};
  InvalidateRect(Handle(), &R, FALSE);
}

void TCustomDCMemo::InvalidateCaretLine() {
  if (!HandleAllocated()) return;
  const Integer Line = GetSource()->GetCaretLine();
  InvalidateLines(Line, Line);
}

// Moves what is on screen after FTopLine or FFirstColumn has changed; both fields must already
// hold the new values. A single step shifts the existing pixels and repaints the uncovered strip,
// anything larger repaints all.
void TCustomDCMemo::ViewMoved(Integer OldTop, Integer OldColumn) {
  if (!HandleAllocated()) return;
  if (FMemoBackground->ShowsBackground()) {
    // The picture stays where it is while the text moves over it.
    Invalidate();
    UpdateCaret();
    return;
  }
  const Integer Cw = CharWidth();
  if (FTopLine == OldTop && FFirstColumn != OldColumn && std::abs(FFirstColumn - OldColumn) == 1) {
    const Integer Left = TextLeftEdge();
    // A sideways step leaves out the gutter, the numbers and the folding column, which do not
    // scroll.
    const TRect Area{Left, 0, ClientWidth(), ClientHeight()};
    ScrollWindowEx(Handle(), (OldColumn - FFirstColumn) * Cw, 0, &Area, &Area, nullptr, nullptr, SW_INVALIDATE);
  } else if (FFirstColumn == OldColumn && std::abs(FTopLine - OldTop) == 1) {
    const TRect Area{0, 0, ClientWidth(), ClientHeight()};
    // By the height of the row that left at the top or came in there.
    const Integer Dy = FTopLine > OldTop ? -RowHeight(OldTop) : RowHeight(FTopLine);
    ScrollWindowEx(Handle(), 0, Dy, &Area, &Area, nullptr, nullptr, SW_INVALIDATE);
    // The line-number column may widen with the rows shown.
    if (FOptions.Contains(moLineNumbers)) {
      const TRect G{0, 0, TextLeftEdge(), ClientHeight()};
      InvalidateRect(Handle(), &G, FALSE);
    }
  } else {
    Invalidate();
  }
  UpdateCaret();
}

// Every vertical move of the view comes through here. The row is held to 0 or more and, unless the
// source allows going beyond the end, to the last row.
void TCustomDCMemo::SetTopLine(Integer Row) {
  Row = std::max<Integer>(Row, 0);
  if (!GetSource()->HasOption(soBeyondFileEnd)) Row = std::min(Row, LastRowNear(Row));
  if (Row == FTopLine) return;
  const Integer Old = FTopLine;
  // Set before the calls below, since VisibleRows, RowTop and ViewMoved all count from FTopLine.
  FTopLine = Row;
  // Wraps the rows about to be shown now, before the painting asks for them.
  if (FWordWrap) EnsureWrappedTo(LineOfRow(Row) + VisibleRows() + 1);
  ViewMoved(Old, FFirstColumn);
  UpdateScrollBars();
}

void TCustomDCMemo::SetFirstColumn(Integer Column) {
  // Only the left end is limited; a column may lie beyond the longest line.
  Column = std::max<Integer>(Column, 0);
  if (Column == FFirstColumn) return;
  const Integer Old = FFirstColumn;
  FFirstColumn = Column;
  ViewMoved(FTopLine, Old);
  UpdateScrollBars();
}

void TCustomDCMemo::ScrollVert(Integer Delta) {
  const Integer Old = FTopLine;
  SetTopLine(FTopLine + Delta);
  // Reports the distance really moved, which may be less than Delta at either end of the text, and
  // nothing if the view stayed.
  if (FTopLine != Old) DoMemoScroll(ssVertical, FTopLine - Old);
}

void TCustomDCMemo::ScrollHorz(Integer Delta) {
  const Integer Old = FFirstColumn;
  SetFirstColumn(FFirstColumn + Delta);
  if (FFirstColumn != Old) DoMemoScroll(ssHorizontal, FFirstColumn - Old);
}

void TCustomDCMemo::MakeCaretVisible() {
  TCustomMemoSource* S = GetSource();
  // Scrolls as little as needed to bring the caret into view, first by rows and then by columns.
  const TPoint R = TextToRow(S->GetCaretChar(), S->GetCaretLine());
  // A caret at the start of the text in an unscrolled view is in sight
  // whatever the fonts measure: a document just loaded into an editor that
  // is not on screen (a conversion's) needs no font at all.
  if (R.Y == FTopLine && R.X == 0 && FFirstColumn == 0) {
    UpdateCaret();
    return;
  }
  if (!FUseMonoFont) {
    // Measured rows: the caret's row must show whole.
    if (R.Y < FTopLine)
      SetTopLine(R.Y);
    else if (RowTop(R.Y) + RowHeight(R.Y) > ClientHeight() && R.Y > FTopLine)
      SetTopLine(std::max(TopShowingRow(R.Y), FTopLine + 1));
  } else {
    // With 9 visible rows, top row 0 and the caret on row 12, the new top is 12 - 9 + 1 = 4, which
    // makes it the last of the nine.
    const Integer Rows = std::max<Integer>(VisibleRows(), 1);
    if (R.Y < FTopLine)
      SetTopLine(R.Y);
    else if (R.Y >= FTopLine + Rows)
      SetTopLine(R.Y - Rows + 1);
  }
  // Wrapped rows are not scrolled sideways to follow the caret.
  if (!FWordWrap) {
    const Integer Cw = CharWidth(), Left = TextLeftEdge();
    const Integer X = TextToPoint(S->GetCaretChar(), S->GetCaretLine()).X;
    // Rounds up to whole columns: with the text at 40, the caret at 24 and cells of 8 it goes back
    // (40 + 8 - 24 - 1) / 8 = 2 columns, which puts the caret exactly at the edge.
    if (X < Left)
      SetFirstColumn(FFirstColumn - (Left + Cw - X - 1) / Cw);
    else if (X + Cw > ClientWidth())
      SetFirstColumn(FFirstColumn + (X + Cw - ClientWidth()) / Cw + 1);
  }
  UpdateCaret();
}

void TCustomDCMemo::CenterCaretLine() {
  // Done first for the horizontal position; the vertical one is then set again so that about half
  // the visible rows lie above the line.
  MakeCaretVisible();
  const Integer Row = RowOfLine(GetSource()->GetCaretLine());
  const Integer Top = Row - VisibleRows() / 2;
  SetTopLine(Top < 1 ? 0 : Top);
}

// Brings range, page and position of both bars in line with the text and the view. Call it after
// anything that changes the rows, the longest line or the window's size.
void TCustomDCMemo::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    const Integer Page = VisibleRows() + 1;
    // Rows below what word wrap has reached count as one per line until
    // they are wrapped: a large text is never wrapped at once.
    // The end-of-text mark stands on a row of its own below the last line:
    // the range takes it in so that the thumb at the bottom shows it.
    const Integer Last = KnownLastRow() + (FOptions.Contains(moDrawSpecialSymbols) ? 1 : 0);
    SCROLLINFO Si{};
    Si.cbSize = sizeof(Si);
    Si.fMask = SIF_RANGE | SIF_PAGE;
    Si.nMin = 0;
    // The maximum is not below the page, so Windows keeps the bar even for a short text. Only
    // FHideScrollBars sets both to 0, which makes Windows take the bar away.
    Si.nMax = std::max(Last, Page);
    Si.nPage = UINT(Page);
    if (FHideScrollBars && Last < Page) Si.nMax = 0, Si.nPage = 0;
    const Integer WidthBefore = ClientWidth();
    SetScrollInfo(Handle(), SB_VERT, &Si, TRUE);
    if (GetScrollPos(Handle(), SB_VERT) != FTopLine) SetScrollPos(Handle(), SB_VERT, FTopLine, TRUE);
    // The bar came or went: the rows have another width to fill.
    if (FWordWrap && ClientWidth() != WidthBefore && !FRewrapping) {
      // RecomputeWrap calls this function again. Without the flag, a bar that is needed at one
      // width and not at the other could be switched on and off without end.
      FRewrapping = true;
      try {
        RecomputeWrap(0, MaxLine);
      } catch (...) {
        FRewrapping = false;
        throw;
      }
      FRewrapping = false;
    }
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    SCROLLINFO Si{};
    Si.cbSize = sizeof(Si);
    Si.fMask = SIF_RANGE | SIF_PAGE;
    Si.nMin = 0;
    const Integer Cw = CharWidth(), Columns = (ClientWidth() - TextLeftEdge()) / Cw + 1;
    // The unit is decided afresh each time: columns by default, pixels in two of the cases below.
    // ThumbColumn and the position set at the end both go by it.
    FHorzInPixels = false;
    Integer Max = FHorzMaxPos, Page = std::max<Integer>(1, Columns);
    bool Hidden = false;
    if (FHideScrollBars && FWordWrap) {
      // Wrapped text needs the bar only when the wrap width passes the window.
      const Integer Wrap =
          FOptions.Contains(moBreakWordAtMargin) ? Cw * FMarginPos + TextLeftEdge() : ClientWidth();
      // The comparison is between the wrap width and the window, both in pixels, so the bar's
      // values are in pixels too.
      FHorzInPixels = true;
      Max = Wrap;
      Page = ClientWidth();
      Hidden = Wrap <= ClientWidth();
    } else if (FHideScrollBars) {
      TCustomMemoSource* S = GetSource();
      if (FUseMonoFont) {
        Max = S->GetLongestLineLength();
      } else {
        // The longest line by columns, measured in its fonts.
        FHorzInPixels = true;
        Max = 0;
        if (const Integer Longest = S->GetLongestLineIndex(); Longest >= 0) {
          AnsiString Text;
          std::vector<Integer> Edges;
          MeasureLine(Longest, Text, Edges);
          Max = Edges.back();
        }
        Page = std::max<Integer>(1, ClientWidth() - TextLeftEdge());
      }
      // The longest line fits into the page, so there is nothing to scroll to.
      Hidden = Page > Max;
    }
    Si.nMax = Hidden ? 0 : Max;
    Si.nPage = Hidden ? 0 : UINT(Page);
    SetScrollInfo(Handle(), SB_HORZ, &Si, TRUE);
    // The position is kept in columns and converted to the bar's unit; ThumbColumn does the
    // opposite. It is set after the range, because Windows limits a position to the range in
    // force.
    const Integer Pos = FHorzInPixels ? FFirstColumn * Cw : FFirstColumn;
    if (GetScrollPos(Handle(), SB_HORZ) != Pos) SetScrollPos(Handle(), SB_HORZ, Pos, TRUE);
  }
}

void TCustomDCMemo::WMScroll(TMessage& Message, bool Vertical) {
  // Using a scroll bar counts as using the editor, so it takes the focus as a click would.
  if (GetVisible() && CanFocus() && GetTabStop() && !Focused()) SetFocus();
  const int Code = LOWORD(Message.WParam);
  SCROLLINFO Si{};
  Si.cbSize = sizeof(Si);
  // The position is read from the bar because the message itself carries only 16 bits of it, too
  // few for a long text.
  Si.fMask = SIF_TRACKPOS | SIF_POS;
  GetScrollInfo(Handle(), Vertical ? SB_VERT : SB_HORZ, &Si);
  const bool Track = FOptions.Contains(moThumbTracking);
  if (Vertical) {
    const Integer Page = std::max<Integer>(ClientHeight() / LineHeight(), 1);
    switch (Code) {
      case SB_LINEUP: ScrollVert(-1); break;
      case SB_LINEDOWN: ScrollVert(1); break;
      case SB_PAGEUP: ScrollVert(-Page); break;
      case SB_PAGEDOWN: ScrollVert(Page); break;
      // ScrollVert takes a distance, hence the difference from the current top.
      case SB_THUMBPOSITION: ScrollVert(Si.nTrackPos - FTopLine); break;
      case SB_THUMBTRACK:
        // Without moThumbTracking the text stays put while the thumb is dragged and moves on
        // release, through SB_THUMBPOSITION.
        if (Track) ScrollVert(Si.nTrackPos - FTopLine);
        break;
      // The two ends move the caret, and the view is left to follow it.
      case SB_TOP: GetSource()->CaretToFileStart(); break;
      case SB_BOTTOM: GetSource()->CaretToFileEnd(); break;
      default: break;
    }
    DoVerticalScroll(Code);
  } else {
    const Integer Page = std::max<Integer>((ClientWidth() - TextLeftEdge()) / CharWidth(), 1);
    switch (Code) {
      case SB_LINELEFT: ScrollHorz(-1); break;
      case SB_LINERIGHT: ScrollHorz(1); break;
      case SB_PAGELEFT: ScrollHorz(-Page); break;
      case SB_PAGERIGHT: ScrollHorz(Page); break;
      case SB_THUMBPOSITION: ScrollHorz(ThumbColumn(Si.nTrackPos) - FFirstColumn); break;
      case SB_THUMBTRACK:
        if (Track) ScrollHorz(ThumbColumn(Si.nTrackPos) - FFirstColumn);
        break;
      case SB_LEFT: ScrollHorz(-std::min(GetSource()->GetCaretChar(), FFirstColumn)); break;
      case SB_RIGHT: ScrollHorz(FHorzMaxPos - GetSource()->GetCaretChar()); break;
      default: break;
    }
  }
  Message.Result = 0;
}

void TCustomDCMemo::WMMouseWheel(TMessage& Message) {
  // Fine wheels send parts of a notch, which are added up: three messages of 40 make one notch of
  // 120 at the third. Without the remainder, slow turning would not scroll at all.
  FWheelRemainder += GET_WHEEL_DELTA_WPARAM(Message.WParam);
  UINT Lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  const Integer PerNotch = std::max<Integer>(Integer(Lines), 1);
  const Integer Notches = FWheelRemainder / WHEEL_DELTA;
  if (Notches != 0) {
    // Keeps the part not used yet. Division rounds towards zero, so this also holds for turns in
    // the other direction.
    FWheelRemainder -= Notches * WHEEL_DELTA;
    // A positive delta is a turn away from the user and moves the view up, hence the minus sign.
    ScrollVert(-Notches * PerNotch);
  }
  Message.Result = 1;
}

// ---------------------------------------------------------------------------
// Caret

void TCustomDCMemo::CreateTheCaret() {
  // A thread's windows share one caret, so it is made only while the editor has the focus.
  if (!HandleAllocated() || !Focused()) return;
  TSize Size{1, 1};
  if (!FHideCaret) {
    const bool Wide = TCustomMemoSource::GetOverwriteMode() && FOptions.Contains(moOverwriteCaret);
    // Wide as a character in overwrite mode if the option asks for it, otherwise a thin bar; as
    // tall as the caret's row.
    Size = {Wide ? CharWidth() : 2 * GetSystemMetrics(SM_CXBORDER), CaretRowHeight()};
  }
  DestroyCaret();
  ::CreateCaret(Handle(), nullptr, Size.cx, Size.cy);
  // Size and flag must be set before UpdateCaret: it returns at once without the flag, and would
  // call back here if the remembered height differed from the row's.
  FCaretSize = Size;
  FCaretCreated = true;
  // A value that no computed position equals, so that UpdateCaret does not skip placing the new
  // caret.
  FCaretPixel = {-1, -1};
  UpdateCaret();
  ShowCaret(Handle());
}

// Moves the caret to its text position. It is cheap to call after any change, as an unchanged
// position returns early.
void TCustomDCMemo::UpdateCaret() {
  if (!FCaretCreated || !HandleAllocated() || !Focused()) return;
  // Where a hidden caret is parked, just outside the window.
  TPoint P{-5, -5};
  // A measured row of another height needs a caret of its height.
  if (!FHideCaret && !FUseMonoFont && CaretRowHeight() != FCaretSize.cy) return CreateTheCaret();
  if (!FHideCaret) {
    TCustomMemoSource* S = GetSource();
    P = TextToPoint(S->GetCaretChar(), S->GetCaretLine());
    // A caret scrolled out to the left would otherwise blink over the gutter or the line numbers,
    // so it is put outside the window.
    if (P.X < TextLeftEdge() || P.Y < 0) P = {-CharWidth() - 10, -10};
  }
  if (P == FCaretPixel) return;
  FCaretPixel = P;
  SetCaretPos(P.X, P.Y);
}

void TCustomDCMemo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const Integer OldWidth = GetWidth(), OldHeight = GetHeight();
  const bool Numbers = FCreated && HandleAllocated() && FOptions.Contains(moLineNumbers);
  // Measured before the resize, as the number of digits can depend on how many rows the window
  // shows.
  const Integer OldNumbers = Numbers ? LineNumberColumnWidth() : 0;
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Only a new width changes the breaks, and not even that when rows break at the margin.
  if (FWordWrap && !FOptions.Contains(moBreakWordAtMargin) && OldWidth != GetWidth() && FCreated) {
    RecomputeWrap(0, MaxLine);
    // A caret left past its line's end by the old rows goes to the end.
    TCustomMemoSource* S = GetSource();
    const Integer Line = S->GetCaretLine();
    if (Line < S->GetLineCount() && S->GetCaretChar() > S->GetLineLength(Line)) {
      S->BeginUpdate(MemoCode::MoveCaret);
      TUpdateGuard Update(*S, UpdateBegun);
      S->SetCaret(S->GetLineLength(Line), Line);
    }
  }
  // More rows may need wider numbers.
  if (Numbers && OldHeight != GetHeight() && LineNumberColumnWidth() != OldNumbers) Invalidate();
  if (FCreated) UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Painting

void TCustomDCMemo::DoDrawGutter(TCanvas* ACanvas, const TRect& R, TDrawState State, bool& OwnerDraw) {
  if (OnDrawGutter.Assigned()) OnDrawGutter(this, ACanvas, R, State, OwnerDraw);
}

// Tells whether a handler has drawn the run itself. PaintRow then leaves out its own drawing and
// the second call after it.
bool TCustomDCMemo::DoCustomDraw(TCanvas* ACanvas, const TRect& R, Integer Line, Integer Char, const AnsiString& S,
                                 TDrawStates State) {
  bool Handled = false;
  if (OnCustomDraw.Assigned()) OnCustomDraw(this, ACanvas, R, Line, Char, S, State, Handled);
  return Handled;
}

void TCustomDCMemo::DoCustomString(AnsiString& S, AnsiString& ColorS) {
  if (OnCustomString.Assigned()) OnCustomString(this, S, ColorS);
}

void TCustomDCMemo::DoGetColorStyle(TPoint Point, Integer& Style) {
  if (OnGetColorStyle.Assigned()) OnGetColorStyle(this, Point, Style);
}

// Draws from the bottom layer up: the gutter's background, the left indent, the line numbers, then
// the images, with the OnDrawGutter handler called before and after.
void TCustomDCMemo::PaintGutter(TCanvas* C, const TRect& PaintRect) {
  const Integer Gw = GutterWidthInEffect();
  const Integer Lh = LineHeight();
  const Integer H = ClientHeight();
  if (FOptions.Contains(moDrawGutter)) {
    const TRect G{0, 0, Gw, H + 1};
    bool OwnerDraw = false;
    // Skipped when the area to paint does not touch the gutter, and with it the first call of the
    // handler.
    if (G.Left < PaintRect.Right && PaintRect.Left < G.Right && G.Top < PaintRect.Bottom && PaintRect.Top < G.Bottom) {
      DoDrawGutter(C, G, dsBeforePaint, OwnerDraw);
      if (!OwnerDraw && FGutterBackground->ShowsBackground()) {
        FGutterBackground->EnsureRendered();
        TBitmap* Work = FGutterBackground->WorkBitmap();
        const TRect Area{0, 0, Work->GetWidth(), Work->GetHeight()};
        C->CopyRect(Area, Work->Canvas(), Area);
        // The edge colours may have changed since the picture was rendered.
        DrawGutterEdge(C, Gw, 0, H, FGutterBackColor, FGutterLineColor);
      } else if (!OwnerDraw) {
        C->Brush()->Assign(FGutterBrush.get());
        // Leaves the last two pixel columns to DrawGutterEdge.
        C->FillRect({0, 0, std::max<Integer>(Gw - 2, 0), H + 1});
        DrawGutterEdge(C, Gw, 0, H, FGutterBackColor, FGutterLineColor);
      }
    }
  }
  if (FOptions.Contains(moLeftIndent) && FLeftIndent > 0) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(GetStyleColor(-1));
    C->FillRect({Gw, 0, Gw + FLeftIndent, H});
  }
  if (FOptions.Contains(moLineNumbers)) {
    // Also refreshes FNumberDigits, which the padding below uses.
    const Integer NumWidth = LineNumberColumnWidth();
    const bool OnGutter = FOptions.Contains(moLineNumbersOnGutter) && FOptions.Contains(moDrawGutter);
    Integer X;
    if (!OnGutter)
      X = Gw + (FOptions.Contains(moLeftIndent) ? FLeftIndent : 0);
    else
      X = FLineNumAlign == taRightJustify ? Gw - NumWidth - FGutterLineIndent : FGutterLineIndent;
    C->Font()->Assign(FFont.get());
    C->Font()->SetColor(FLineNumColor);
    const Integer Count = GetSource()->GetLineCount();
    for (Integer Row = FTopLine, Y = 0; Y < H; ++Row) {
      const Integer Rh = RowHeight(Row);
      // Numbers on the gutter already have its background; a column of their own needs filling,
      // row by row.
      if (!OnGutter) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(FLineNumBackColor);
        C->FillRect({X, Y, X + NumWidth, Y + Rh});
      }
      Integer Line, Start, Stop;
      RowColumns(Row, Line, Start, Stop);
      const Integer Top = Y;
      // Must come before the continue statements, or a skipped row would leave Y in place and the
      // loop would not advance down the window.
      Y += Rh;
      if (Start != 0) continue;  // a continuation row of a wrapped line
      if (FOptions.Contains(moLimitLineNumbers) && Line >= Count) continue;
      AnsiString S = IntToStr(Line + 1);
      while (Integer(S.size()) < FNumberDigits) S = FLineNumAlign == taLeftJustify ? S + " " : " " + S;
      // The handler gets the padded number and may put any other text in its place.
      if (OnGetLineNumber.Assigned()) OnGetLineNumber(this, S, FNumberDigits);
      // Keeps the background painted above; an opaque background would draw a box behind the
      // number.
      SetBkMode(C->GetHandle(), TRANSPARENT);
      // A taller measured row shows its number in the middle.
      C->TextOut(X + CharWidth() / 2, Top + std::max<Integer>(0, (Rh - Lh) / 2), S);
      SetBkMode(C->GetHandle(), OPAQUE);
    }
  }
  if (FOptions.Contains(moDrawGutter) && FGutterImgs->Count() > 0) {
    for (Integer Row = FTopLine, Y = 0; Y < H; ++Row) {
      Integer Line, Start, Stop;
      RowColumns(Row, Line, Start, Stop);
      const Integer Rh = RowHeight(Row);
      const Integer Top = Y;
      Y += Rh;
      for (const TGutterCell& Cell : GutterRowImages(Line, Start, Stop, Top, Rh)) {
        TBitmap* Glyph = FGutterImgs->Image(Cell.Index)->GetGlyph();
        TransparentBlt(C->GetHandle(), Cell.Rect.Left, Cell.Rect.Top, Cell.Rect.Width(), Cell.Rect.Height(),
                       Glyph->Canvas()->GetHandle(), 0, 0, Glyph->GetWidth(), Glyph->GetHeight(),
                       ColorToRGB(Glyph->GetTransparentColor()));
      }
    }
  }
  if (FOptions.Contains(moDrawGutter)) {
    bool OwnerDraw = false;
    DoDrawGutter(C, {0, 0, Gw, H + 1}, dsAfterPaint, OwnerDraw);
  }
}

// Works out which images a row shows and where, without drawing them. Positions are in window
// pixels and run from the gutter's left or right side inwards.
std::vector<TCustomDCMemo::TGutterCell> TCustomDCMemo::GutterRowImages(Integer Line, Integer Start, Integer Stop,
                                                                       Integer Y, Integer RowH) {
  std::vector<TGutterCell> Cells;
  TCustomMemoSource* S = GetSource();
  if (FGutterImgs->Count() == 0 || Line < 0 || Line >= S->GetLineCount()) return Cells;
  std::vector<Integer> Shown;
  // Marks belong to the line and so appear on its first row only; a bookmark appears on the row
  // that holds its column. Marks come first, in the order of their bits.
  if (Start == 0)
    for (Integer Bit = 0; Bit < 16 && Bit < FGutterImgs->Count(); ++Bit)
      if (S->TestLineMark(Line, Bit)) Shown.push_back(Bit);
  // Bookmark numbers start at 1, and the last digit selects the image: bookmark 10 shows image 0.
  if (const Integer B = S->BookmarkInColumns(Line, Start, Stop); B > 0)
    if (TGutterImage* G = FGutterImgs->BookmarkImage(B % 10)) Shown.push_back(G->Index());
  const Integer Lh = LineHeight(), Gw = GutterWidthInEffect();
  Integer Pos = FGutterImgsAlign == iaLeft ? 1 : Gw - 4;
  for (Integer Index : Shown) {
    TBitmap* Glyph = FGutterImgs->Image(Index)->GetGlyph();
    if (Glyph->Empty()) continue;
    // At most a row high less one pixel, the width in proportion.
    const Integer H = std::min<Integer>(Glyph->GetHeight(), Lh - 1);
    if (H <= 0) break;
    const Integer W = Glyph->GetWidth() * H / Glyph->GetHeight();
    // Centred in the row's real height; a RowH of 0 stands for the ordinary line height.
    const Integer Top = Y + ((RowH > 0 ? RowH : Lh) - H) / 2;
    TRect R;
    if (FGutterImgsAlign == iaLeft) {
      R = {Pos, Top, Pos + W, Top + H};
      // The first image that would run into the gutter's edge ends the list, so the later ones are
      // dropped.
      if (R.Right > Gw - 3) break;
      Pos = R.Right + 1;
    } else {
      R = {Pos - 1 - W, Top, Pos - 1, Top + H};
      if (R.Left < 0) break;
      Pos = R.Left;
    }
    Cells.push_back({Index, R});
  }
  return Cells;
}

void TCustomDCMemo::Paint() {
  TCanvas* C = Canvas();
  C->Font()->Assign(FFont.get());
  TRect PaintRect = C->ClipRect();
  const Integer Lh = LineHeight();
  // The grid is painted in whole rows, so the top goes back to a row's start: with rows of 16, 37
  // becomes 32.
  if (FUseMonoFont) PaintRect.Top = PaintRect.Top / Lh * Lh;
  if (FOptions.Contains(moLineNumbers)) LineNumberColumnWidth();
  if (FoldingShown()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(GetStyleColor(-1));
    const Integer Left = TextLeftEdge();
    C->FillRect({Left - Lh, 0, Left, ClientHeight()});
  }
  PaintGutter(C, PaintRect);
  // This and the two values below hold for the whole paint and are read by FillBack and PaintRow,
  // so they are set before the first row.
  FPaintPicture = FMemoBackground->ShowsBackground();
  if (FPaintPicture) FMemoBackground->EnsureRendered();
  FPaintFewColours = GetDeviceCaps(C->GetHandle(), BITSPIXEL) <= 8;
  {
    OSVERSIONINFOA Vi{};
    Vi.dwOSVersionInfoSize = sizeof(Vi);
    FPaintClearsOverhang = GetVersionExA(&Vi) && Vi.dwPlatformId != VER_PLATFORM_WIN32_NT;
  }
  const Integer Left = TextLeftEdge();
  TRect TextRect{std::max(Left, PaintRect.Left), PaintRect.Top, std::min<Integer>(ClientWidth(), PaintRect.Right),
                 PaintRect.Bottom};
  // Only the gutter side needed painting. Returning here is possible because no clipping has been
  // selected yet.
  if (TextRect.Right <= TextRect.Left) return;
  TCustomMemoSource* S = GetSource();
  const bool Styled = StyledPainting();
  if (Styled && FUseMonoFont) {
    // Parses once for all rows about to be drawn, one beyond the bottom included. Measured rows
    // are parsed in LineRowMetrics instead, as their heights already depend on the styles.
    const Integer LastShown = LineOfRow(FTopLine + TextRect.Bottom / Lh + 1);
    S->ParseUpTo(std::min<Integer>(LastShown, S->GetLineCount() - 1), false);
  }
  // The folding column shares the text's clipping: its buttons are drawn by rows.
  const HRGN Clip = CreateRectRgn(FoldingShown() ? Left - Lh : Left, 0, ClientWidth(), ClientHeight());
  // Keeps long text and scrolled cells off the gutter. The DC takes a copy of the region, so ours
  // can be deleted at once.
  SelectClipRgn(C->GetHandle(), Clip);
  DeleteObject(Clip);
  if (FUseMonoFont) {
    // Y goes in steps of whole rows from a rounded top, so the division gives the exact row.
    for (Integer Y = TextRect.Top; Y < TextRect.Bottom; Y += Lh) PaintRow(C, FTopLine + Y / Lh, Y, TextRect, Styled);
  } else {
    // Measured rows: each as tall as its fonts; those that meet the
    // paint rectangle are drawn.
    for (Integer Row = FTopLine, Y = 0; Y < TextRect.Bottom; ++Row) {
      const Integer Rh = RowHeight(Row);
      // Rows above the area are passed over, but their heights still have to be added.
      if (Y + Rh > TextRect.Top) PaintRow(C, Row, Y, TextRect, Styled);
      Y += Rh;
    }
  }
  SelectClipRgn(C->GetHandle(), nullptr);
}

void TCustomDCMemo::PaintBackgroundPart(TCanvas* C, const TRect& R) {
  // Source and target are the same rectangle, which keeps the picture fixed to the window whatever
  // row is painted over it.
  C->CopyRect(R, FMemoBackground->WorkBitmap()->Canvas(), R);
}

void TCustomDCMemo::FillBack(TCanvas* C, const TRect& R, TColor Color) {
  // Only the editor's own background lets the picture through; a colour of a style or the
  // selection covers it.
  if (FPaintPicture && Color == GetStyleColor(-1)) {
    PaintBackgroundPart(C, R);
    return;
  }
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

// Draws one row from left to right: runs of equal look, then the rest of the width, then the
// folding button, separator, margin and bookmark over it. Right-to-left rows are handed to
// PaintBidiRow as a whole and join in again for those last steps.
void TCustomDCMemo::PaintRow(TCanvas* C, Integer Row, Integer Y, const TRect& TextRect, bool Styled) {
  TCustomMemoSource* S = GetSource();
  const Integer Cw = CharWidth();
  // The row's own height and baseline (the grid's in monospaced layout).
  const TRowMetrics Metrics = RowMetrics(Row);
  const Integer Lh = Metrics.Height;
  const Integer Left = TextLeftEdge();
  const TColor Back = GetStyleColor(-1);
  Integer Line = 0, Start = 0, Stop = MaxLine;
  RowColumns(Row, Line, Start, Stop);
  const bool Past = Line >= S->GetLineCount();
  AnsiString Text, Attrs;
  LineDisplay(Line, Styled, Text, Attrs);
  // The current-line highlight: the caret's row of a focused editor.
  TLineHighlight* Hl = FLineHighlight.get();
  bool CaretRow = false;
  if (!Past && Hl->GetVisible() && Focused() && S->GetCaretLine() == Line)
    CaretRow = TextToRow(S->GetCaretChar(), Line).Y == Row;
  const bool HlBrush = CaretRow && Hl->GetBrush()->GetStyle() != bsClear;
  // Draws the highlight's lines as single pixels, whatever the pen's width. For a row from 0 to 16
  // with a double line of width 2 they are at 15, 1, 14 and 0.
  auto HighlightLines = [&](const TRect& R) {
    if (R.Right <= R.Left) return;
    const Integer W = Hl->GetPen()->GetWidth();
    const bool Double = Hl->GetShape() == shDoubleLine;
    std::vector<Integer> Ys{R.Bottom - 1};
    if (Double) Ys.push_back(R.Top + W - 1);
    if (W >= 2) {
      Ys.push_back(R.Bottom - 2);
      if (Double) Ys.push_back(R.Top);
    }
    C->Pen()->Assign(Hl->GetPen());
    C->Pen()->SetWidth(1);
    for (Integer Ly : Ys) {
      C->MoveTo(R.Left, Ly);
      C->LineTo(R.Right, Ly);
    }
  };
  const Integer ViewStart = FWordWrap ? Start : FFirstColumn;
  HDC Dc = C->GetHandle();
  // A line of right-to-left text: its row in visual order, drawn whole.
  const std::unique_ptr<TBidiLine> Bidi = Past ? nullptr : BidiLineOf(Line, Text, Attrs);
  // A line of clusters: each in its whole cells on the grid, at its shaped
  // width in proportional layout; drawn whole whatever colours cut it.
  const std::unique_ptr<TClusterLine> Clusters = Past || Bidi ? nullptr : ClusterLineOf(Line, Text, Attrs, Dc);
  // Where a column stands: on the grid, at its cluster, or measured in the
  // runs' fonts.
  std::vector<Integer> Edges;
  if (!FUseMonoFont && !Clusters) MeasureRuns(Line, Text, Attrs, Edges);
  // What lies left of the view, in the same measure as the edges. The plain grid needs none, as
  // ColumnX subtracts ViewStart there.
  const Integer Shift = Clusters ? (FWordWrap ? Clusters->X(Start) : FFirstColumn * Cw)
                        : FUseMonoFont ? 0
                        : FWordWrap    ? EdgeAt(Edges, Start)
                                       : FFirstColumn * Cw;
  // The one place that turns a column into a window position for the runs, so that neighbouring
  // cells meet without a gap.
  auto ColumnX = [&](Integer Column) {
    if (Clusters) return Left + Clusters->X(Column) - Shift;
    return FUseMonoFont ? Left + (Column - ViewStart) * Cw : Left + EdgeAt(Edges, Column) - Shift;
  };
  const Integer RowEnd = std::min<Integer>(Stop, Integer(Text.size()));
  const bool ShowSel = Focused() || !FHideSelection;
  Integer SelStart = 0, SelStop = 0;
  // Both stay 0 when nothing is to be shown as selected, and Selected is then false for each
  // column.
  if (!Past && ShowSel) S->GetSelectedColumns(Line, SelStart, SelStop);
  const TRect Found = S->GetFoundRect();
  const bool HasFound = !Past && Found.Top == Line && Found.Right > Found.Left;
  const bool UrlsOnly = !FOptions.Contains(moColorSyntax) && S->GetHighlightUrls();
  TColor BaseText = GetEnabled() ? FFont->GetColor() : FDisabledColor;

  auto StyleAt = [&](Integer P) { return CharStyleAt(Attrs, P, Line, UrlsOnly); };
  auto Selected = [&](Integer P) { return P >= SelStart && P < SelStop; };
  auto InFound = [&](Integer P) { return HasFound && P >= Found.Left && P < Found.Right; };
  // The font and colours of a style, selected or in the search match.
  auto LookOf = [&](Integer St, bool Sel, bool Fnd, TFont*& F, TColor& Fore, TColor& Bk) {
    F = FFont.get();
    Fore = BaseText;
    Bk = Back;
    // Style 0 is plain text when only URLs are coloured, but a style of its own under syntax
    // colouring. RunFont makes the same choice.
    if (St > 0 || (St == 0 && !UrlsOnly)) {
      if (St >= 0) {
        F = GetStyleFont(St);
        Fore = F->GetColor();
        Bk = GetStyleColor(St);
      }
    }
    if (St == 0 && UrlsOnly) F = FFont.get(), Fore = BaseText, Bk = Back;
    if (Sel) {
      // Selected text either takes the selection's colours or has its own two swapped. Text
      // without a style above 0 takes the selection's colours in both cases.
      if (FOptions.Contains(moDisableInvertedSel) || St <= 0) {
        Fore = FSelColor;
        Bk = FSelBackColor;
      } else {
        std::swap(Fore, Bk);
      }
    }
    // Comes after the selection, so the search match wins where both apply.
    if (Fnd) {
      Fore = FMatchColor;
      Bk = FMatchBackColor;
    }
  };

  Integer P = std::max(ViewStart, Start);
  std::optional<TBidiRow> BidiRow;
  Integer BidiLeft = 0;
  if (Bidi) {
    BidiRow.emplace(BidiRowOf(Dc, *Bidi, Start, Stop));
    BidiLeft = BidiRowLeft(*Bidi, *BidiRow);
    TBidiPaint Paint;
    Paint.C = C;
    Paint.Line = Line;
    Paint.Y = Y;
    Paint.Height = Lh;
    Paint.Ascent = Metrics.Ascent;
    Paint.TextRect = TextRect;
    Paint.Back = Back;
    Paint.RowBack = [&](const TRect& R) {
      if (HlBrush) {
        C->Brush()->Assign(Hl->GetBrush());
        C->FillRect(R);
      } else {
        FillBack(C, R, Back);
      }
    };
    Paint.Look = [&](Integer Column, TColor& Fore, TColor& Bk, TDrawStates& Ds) {
      const bool Sel = Selected(Column), Fnd = InFound(Column);
      TFont* F = nullptr;
      LookOf(StyleAt(Column), Sel, Fnd, F, Fore, Bk);
      if (Sel) Ds.Include(dsSelection);
      if (Fnd) Ds.Include(dsMarkedText);
    };
    // A stream selection that goes on to the next line covers the rest of
    // the row at the line's end side.
    Paint.SelectedEnd = !Past && Stop == MaxLine && S->GetSelectionType() == stStreamSel &&
                        !FOptions.Contains(moSelectOnlyText) && SelStop == MaxLine;
    Paint.SelBack = FSelBackColor;
    PaintBidiRow(Paint, *Bidi, *BidiRow, BidiLeft);
    if (CaretRow) HighlightLines({TextRect.Left, Y, TextRect.Right, Y + Lh});
    // The row is finished: with P at its end, and X at the right border below, neither the run
    // loop nor the filling of the rest draws anything more.
    P = RowEnd;
  }
  if (!Bidi && !Clusters && !FUseMonoFont && !FWordWrap) {
    // The first character that reaches into the view.
    P = Integer(std::upper_bound(Edges.begin() + 1, Edges.end(), Shift) - Edges.begin()) - 1;
    if (P >= Integer(Text.size())) P = std::max<Integer>(ViewStart, Integer(Text.size()));
  }
  if (Clusters && !FWordWrap) {
    // The first cluster that reaches into the view.
    P = Clusters->ColumnAt(Shift, false);
  }
  Integer X = Bidi ? TextRect.Right : ColumnX(P);
  while (P < RowEnd && X < TextRect.Right) {
    const Integer St = StyleAt(P);
    const bool Sel = Selected(P), Fnd = InFound(P);
    Integer E = P + 1;
    // A run ends where the selection, the match or the look changes, or at MaxRun, so that one
    // font and one pair of colours serve all of it.
    while (E < RowEnd && E - P < MaxRun && Selected(E) == Sel && InFound(E) == Fnd) {
      const Integer St2 = StyleAt(E);
      if (St2 != St && !SameStyleLook(St, St2, Sel || Fnd)) break;
      ++E;
    }
    TFont* F = FFont.get();
    TColor Fore = BaseText, Bk = Back;
    LookOf(St, Sel, Fnd, F, Fore, Bk);
    AnsiString Run = Text.substr(size_t(P), size_t(E - P));
    if (St >= 0 && IsUpperCaseStyle(St)) Run = UpperCase(Run);
    const TRect Cell{X, Y, ColumnX(E), Y + Lh};
    TDrawStates Ds{dsText, dsBeforePaint};
    if (Sel) Ds.Include(dsSelection);
    if (Fnd) Ds.Include(dsMarkedText);
    if (!DoCustomDraw(C, Cell, Line, P, Run, Ds)) {
      C->Font()->Assign(F);
      // The text goes out through the DC itself: the canvas must select
      // the run's font first (otherwise the DC keeps the stock font).
      C->RequiredState({csHandleValid, csFontValid});
      SetTextColor(Dc, ColorToRGB(Fore));
      SetBkColor(Dc, ColorToRGB(Bk));
      // Over the background picture, text in the editor's own back colour
      // lets the picture show through.
      const bool Lit = CaretRow && Bk == Back;
      // The cases in which something already painted must stay visible behind the glyphs; in them
      // the text is drawn without a background of its own.
      const bool OverPicture = FPaintPicture && Bk == Back && !(Lit && HlBrush);
      if (Lit && HlBrush) {
        C->Brush()->Assign(Hl->GetBrush());
        C->FillRect(Cell);
      } else if (OverPicture) {
        PaintBackgroundPart(C, Cell);
      }
      // Few colours: the cell in the nearest solid colour, the text over it.
      const bool FillFirst = FPaintFewColours && !FPaintPicture && !(Lit && HlBrush);
      if (FillFirst) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Bk);
        C->FillRect(Cell);
      }
      const bool Transparent = OverPicture || (Lit && HlBrush) || FillFirst;
      // Outside the NT line of Windows, synthesised bold or italic text can reach past its cell by
      // the overhang, so that strip is cleared as well. The next run is drawn over it.
      if (!Transparent && FPaintClearsOverhang) {
        TEXTMETRICA Tm{};
        if (GetTextMetricsA(Dc, &Tm) && Tm.tmOverhang > 0) {
          C->Brush()->SetStyle(bsSolid);
          C->Brush()->SetColor(Bk);
          C->FillRect({Cell.Right, Cell.Top, Cell.Right + Integer(Tm.tmOverhang), Cell.Bottom});
        }
      }
      SetTextColor(Dc, ColorToRGB(Fore));
      SetBkColor(Dc, ColorToRGB(Bk));
      // Smaller fonts stand on the row's baseline.
      const Integer Baseline =
          std::max<Integer>(0, Metrics.Ascent - FontManager().GetFontMetrics(F->GetHandle()).Ascent);
      if (FUseMonoFont || Clusters) {
        // Each character (or cluster) in its own cells: the background
        // first, then the glyphs placed (and narrowed where they are too
        // wide) over it.
        if (!Transparent) {
          C->Brush()->SetStyle(bsSolid);
          C->Brush()->SetColor(Bk);
          C->FillRect(Cell);
        }
        SetBkMode(Dc, TRANSPARENT);
        if (Clusters)
          Clusters->Draw(Dc, X, Y + Baseline, Cell, P, E, &FGlyphCells);
        else
          FGlyphCells.Draw(Dc, F->GetHandle(), X, Y + Baseline, Cell, Run.data(), Integer(Run.size()), Cw);
      } else {
        SetBkMode(Dc, Transparent ? TRANSPARENT : OPAQUE);
        std::vector<int> Dx(Run.size());
        // The widths come from the measured edges, so the drawn text ends exactly where the next
        // cell, the caret and a click expect it.
        for (Integer I = P; I < E; ++I) Dx[size_t(I - P)] = Edges[size_t(I) + 1] - Edges[size_t(I)];
        ExtTextOutA(Dc, X, Y + Baseline, (Transparent ? 0 : ETO_OPAQUE) | ETO_CLIPPED, &Cell, Run.data(),
                    UINT(Run.size()), Dx.data());
      }
      // Later drawing on this DC counts on the opaque mode.
      SetBkMode(Dc, OPAQUE);
      if (Lit) HighlightLines(Cell);
      // The handler is called again for the same run, now over the finished text. Its result no
      // longer matters.
      Ds.Exclude(dsBeforePaint);
      Ds.Include(dsAfterPaint);
      DoCustomDraw(C, Cell, Line, P, Run, Ds);
    }
    X = Cell.Right;
    P = E;
  }
  // Right of the text: the line's background, or the selection where it
  // goes on past the line end.
  if (X < TextRect.Right) {
    bool SelRest = false;
    // A block selection covers columns whether or not there is text; a stream selection fills the
    // rest only if it goes on past the line, and only on the line's last row.
    if (!Past && S->GetSelectionType() == stBlockSel)
      SelRest = SelStop > P;
    else if (!Past && S->GetSelectionType() == stStreamSel && !FOptions.Contains(moSelectOnlyText))
      SelRest = SelStop == MaxLine && Stop == MaxLine;
    const TRect Rest{X, Y, TextRect.Right, Y + Lh};
    C->Brush()->SetStyle(bsSolid);
    if (SelRest && S->GetSelectionType() == stBlockSel) {
      const Integer SelL = Left + (std::max(SelStart, P) - ViewStart) * Cw;
      const Integer SelR = Left + (SelStop - ViewStart) * Cw;
      FillBack(C, Rest, Back);
      C->Brush()->SetColor(FSelBackColor);
      // The block may begin or end outside what is left of the row, so both sides are held to it.
      C->FillRect({std::max(SelL, X), Y, std::min(SelR, TextRect.Right), Y + Lh});
    } else if (!SelRest && HlBrush) {
      C->Brush()->Assign(Hl->GetBrush());
      C->FillRect(Rest);
    } else {
      FillBack(C, Rest, SelRest ? FSelBackColor : Back);
    }
    if (CaretRow && !SelRest) HighlightLines(Rest);
  }
  if (FoldingShown() && !Past) {
    // State 2 gets no button; state 1 and the others differ in the flag passed to the button.
    const Integer State = S->GetRegionState(Line);
    const Integer Fh = LineHeight();
    if (State != 2) DrawCollapseButton(C, Left - Fh, Y, State == 1, CollapseButtonInset(Fh), Fh);
  }
  // Separators: under every row, or under a line's last row.
  const TSeparatorOptions SepOptions = FLineSeparator->GetOptions();
  if (!Past && (SepOptions.Contains(moWrappedLineSeparator) ||
                (SepOptions.Contains(moDrawLineSeparator) && Stop == MaxLine))) {
    C->Pen()->Assign(FLineSeparator->GetPen());
    C->MoveTo(TextRect.Left, Y + Lh - 1);
    C->LineTo(TextRect.Right, Y + Lh - 1);
  }
  if (FOptions.Contains(moDrawMargin)) {
    // The margin scrolls with the text when it is not wrapped: position 80, first column 10, cells
    // of 8 and the text at 40 put it at 600.
    const Integer Mx = Cw * (FMarginPos - (FWordWrap ? 0 : FFirstColumn)) + Left;
    if (Mx >= TextRect.Left && Mx < TextRect.Right) {
      C->Pen()->Assign(FMarginPen.get());
      C->MoveTo(Mx, Y);
      // LineTo leaves out its end point, so the line covers the whole row and one pixel more,
      // which joins it to the next row's.
      C->LineTo(Mx, Y + Lh + 1);
    }
  }
  if (FOptions.Contains(moDrawLineBookmarks) && !Past) {
    // Asks with the row's own columns, so a wrapped line shows the mark only on the row that holds
    // the bookmark.
    const Integer B = S->BookmarkInColumns(Line, Start, Stop);
    if (B > 0) {
      TPoint Bp;
      S->GetBookmark(B, Bp);
      const Integer Bx = Bidi ? BidiLeft + BidiRow->CaretX(Bp.X, BlankWidth()) : ColumnX(Bp.X);
      C->Brush()->SetColor(FLineBookmarkColor);
      C->Pen()->SetColor(FLineBookmarkColor);
      // A small triangle at the row's bottom: with a height of 16 it reaches 4 pixels to each side
      // of the column and 4 up.
      C->Polygon({TPoint{Bx - Lh / 4, Y + Lh - 1}, TPoint{Bx + Lh / 4, Y + Lh - 1}, TPoint{Bx, Y + Lh - Lh / 4 - 1}});
    }
  }
}
