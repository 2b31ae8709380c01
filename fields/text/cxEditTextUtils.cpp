// cxEditTextUtils.cpp — row breaking, placing and drawing of editor text.
#include "fields/text/cxEditTextUtils.h"

#include <algorithm>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"

namespace {

// Breaks editor text into rows, places them in a rectangle and draws them through GDI, with an
// optional selection and closing ellipsis. Flags are first unpacked into layout params together
// with the metrics of the DC's current font; rows are then taken one after another from a moving
// offset, given positions, and painted. Placing may change the row step and drawing may shorten
// the last row, so params and rows are shared working state and the steps must run in that order.
// Offsets and lengths count bytes, so a two-byte character takes two.
const char Ellipsis[] = "...";
constexpr Integer EllipsisLength = 3;

bool FarEastLocale() {
  const UINT CodePage = GetACP();
  return CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950;
}

// A lead byte with nothing after it counts as one byte, so a step never runs past the end.
// Stepping by whole characters also keeps a trail byte from being taken for a break or a line end.
Integer CharLength(const char* P, Integer Left, bool FarEast) {
  return FarEast && Left > 1 && IsDBCSLeadByte(static_cast<BYTE>(*P)) ? 2 : 1;
}

bool IsBreak(char C, const TcxTextLayoutParams& Params) { return C == Params.BreakChar || C == '\t'; }

// Alignments 3 and 4 both widen the breaks to fill the row. They differ in that 3 leaves a
// paragraph's last row unstretched, while 4 stretches it too.
bool Stretches(const TcxTextLayoutParams& Params) {
  return Params.HorzAlign == 3 || Params.HorzAlign == 4;
}

}  // namespace

void MeasureTextPart(HDC Dc, const char* Text, Integer Count, TSize& Size, bool ExpandTabs) {
  Size = {};
  if (Count <= 0) return;
  if (ExpandTabs) {
    // The result packs the width in the low word and the height in the high word: 0x00100040 is 64
    // wide and 16 high. With no tab stops given, GDI uses its default spacing.
    const DWORD Extent = GetTabbedTextExtentA(Dc, Text, Count, 0, nullptr);
    Size = {Integer(Extent & 0xFFFF), Integer((Extent >> 16) & 0xFFFF)};
  } else {
    GetTextExtentPoint32A(Dc, Text, Count, &Size);
  }
}

void MeasureTextRow(HDC Dc, const AnsiString& Text, TcxTextRowRec& Row, const TcxTextLayoutParams& Params) {
  TSize Size;
  MeasureTextPart(Dc, Text.data() + Row.StartOffset, Row.Length, Size, Params.ExpandTabs);
  Row.Width = Size.cx;
  Row.Height = Size.cy;
}

// The font must already be selected into the DC, since the row step, break character and ellipsis
// width are all read from it. A later font change makes the params stale.
void MakeTextLayoutParams(HDC Dc, DWORD Flags, TcxTextLayoutParams& P) {
  TEXTMETRICA Tm{};
  GetTextMetricsA(Dc, &Tm);
  P = {};
  P.FontHeight = Tm.tmHeight;
  P.ExternalLeading = (Flags & tlfExternalLeading) ? Tm.tmExternalLeading : 0;
  P.RowStep = P.FontHeight + P.ExternalLeading;
  P.BreakChar = char(Tm.tmBreakChar ? Tm.tmBreakChar : ' ');
  P.HorzAlign = Byte(Flags & tlfHorzMask);
  P.VertAlign = Byte((Flags & tlfVertMask) >> 4);
  P.WordWrap = Flags & tlfWordWrap;
  P.SingleLine = Flags & tlfSingleLine;
  P.ExpandTabs = Flags & tlfExpandTabs;
  P.EndEllipsis = Flags & tlfEndEllipsis;
  P.ExternalLeadingOn = Flags & tlfExternalLeading;
  P.WholeRows = Flags & tlfWholeRows;
  P.NoClip = Flags & tlfNoClip;
  P.Bit16 = Flags & tlfBit16;
  P.ClampLeft = Flags & tlfClampLeft;
  P.ClampTop = Flags & tlfClampTop;
  // Under a Far East code page long words may be broken even when the flag is off, as such text
  // can run on without spaces.
  P.BreakLongWords = (Flags & tlfBreakLongWords) || FarEastLocale();
  P.ReturnRowCount = Flags & tlfReturnRowCount;
  P.CalcRect = Flags & tlfCalcRect;
  P.MaxCharWidth = Tm.tmMaxCharWidth;
  P.CharSet = Tm.tmCharSet;
  if (P.EndEllipsis) {
    TSize Size;
    MeasureTextPart(Dc, Ellipsis, EllipsisLength, Size, false);
    P.EllipsisWidth = Size.cx;
  }
}

void MakeCanvasTextLayoutParams(TCanvas* Canvas, DWORD Flags, TcxTextLayoutParams& Params) {
  // The canvas must have its handle and font ready before the metrics are read, or they would
  // describe another font.
  Canvas->RequiredState({csHandleValid, csFontValid});
  MakeTextLayoutParams(Canvas->GetHandle(), Flags, Params);
}

// Takes one row starting at Offset and moves Offset to the start of the next, past the blanks and
// the line end between them. With characters 10 wide and a Width of 80, "hello world" overflows at
// "r" (90), falls back to the last break and gives a row of 6 bytes; the next row starts at 6. At
// the end of the text the row stays empty and Offset does not move.
void TakeNextTextRow(HDC Dc, const AnsiString& Text, Integer& Offset, TcxTextRowRec& Row,
                     const TcxTextLayoutParams& P, bool IsLastRow, Integer Width) {
  Row = {};
  Row.StartOffset = Offset;
  const Integer Size = Integer(Text.size());
  const Integer Remaining = Size - Offset;
  if (Remaining <= 0) return;
  const bool Justify = P.HorzAlign == 3;
  const bool Wrap = !P.SingleLine && (P.WordWrap || Stretches(P));
  const bool BreakInWord = Wrap && P.BreakLongWords;
  // The last row before an ellipsis is filled character by character instead of ending at a word,
  // and it runs on through line ends, so the ellipsis follows as much text as fits.
  const bool CutByChar = IsLastRow && P.EndEllipsis && !P.WholeRows && !P.NoClip && !Stretches(P);
  const bool Measure = Wrap || CutByChar || P.SingleLine;
  const bool FarEast = FarEastLocale();
  const char* Start = Text.data() + Offset;
  Integer W = 0, LastBreak = -1;
  bool RunOn = false;
  for (Integer I = 0; I < Remaining;) {
    const char C = Start[I];
    const Integer Len = CharLength(Start + I, Remaining - I, FarEast);
    if ((C == '\r' || C == '\n') && !CutByChar && !P.SingleLine) {
      if (Justify) Row.BreakCount = 0;  // a paragraph's last row is not justified
      break;
    }
    // The length takes in the current character before its width is tested, so an overflowing row
    // is one character too long until a branch below cuts it back or drawing does.
    Row.Length = I + Len;
    const bool Break = Len == 1 && IsBreak(C, P);
    if (Break) {
      ++Row.BreakCount;
      LastBreak = I + Len;
    }
    if (RunOn) {  // a word wider than the row ends at its next break
      if (Break) break;
      I += Len;
      continue;
    }
    if (!Measure) {
      I += Len;
      continue;
    }
    TSize Extent;
    // A tab's width depends on where it starts, so with tabs the row is measured again from its
    // beginning at each step; otherwise the widths of single characters are added up.
    if (P.ExpandTabs) {
      MeasureTextPart(Dc, Start, I + Len, Extent, true);
      W = Extent.cx;
    } else {
      MeasureTextPart(Dc, Start + I, Len, Extent, false);
      W += Extent.cx;
    }
    if (W <= Width) {
      I += Len;
      continue;
    }
    if (CutByChar || P.SingleLine) break;  // cut back when drawn
    if (LastBreak >= 0) {
      Row.Length = LastBreak;
      break;
    }
    if (BreakInWord) {
      // Keeping one character even when it is wider than the row makes sure that the offset moves
      // on.
      if (I > 0) Row.Length = I;  // the row keeps at least its first character
      break;
    }
    RunOn = true;
    I += Len;
  }
  // Trailing breaks would take a share of the stretching and leave the right edge ragged, so they
  // leave both the length and the break count. In the "hello " row above, the length drops to 5
  // and the count to 0.
  if (Stretches(P))
    while (Row.Length > 0 && IsBreak(Start[Row.Length - 1], P)) {
      --Row.Length;
      if (Row.BreakCount > 0) --Row.BreakCount;
    }
  MeasureTextRow(Dc, Text, Row, P);
  // A run of break characters, then at most one tab, one CR and one LF are passed. Taking just one
  // line end keeps blank lines: the second CR LF of a pair yields a row of length 0.
  Integer Pos = Offset + Row.Length;
  while (Pos < Size && Text[size_t(Pos)] == P.BreakChar) ++Pos;
  if (Pos < Size && Text[size_t(Pos)] == '\t') ++Pos;
  bool PassedCR = false;
  if (Pos < Size && Text[size_t(Pos)] == '\r') {
    ++Pos;
    PassedCR = true;
  }
  if (Pos < Size && Text[size_t(Pos)] == '\n') ++Pos;
  // Repeats the paragraph test after the blanks are passed, for a row that was wrapped just before
  // a CR or the end of the text.
  if ((PassedCR || Pos >= Size) && Justify) Row.BreakCount = 0;
  Offset = Pos;
}

// Fills Rows until the text ends or the last allowed row is taken; MaxRows of 0 sets no limit.
// Returns false when a multi-line drawing layout used up MaxRows with text left over. A stop
// caused by the height alone still returns true.
bool BuildTextRows(HDC Dc, const AnsiString& Text, const TRect& R, const TcxTextLayoutParams& P, TcxTextRows& Rows,
                   Integer& RowCount, Integer MaxRows) {
  Rows.clear();
  RowCount = 0;
  const Integer Size = Integer(Text.size());
  if (Size == 0) return true;
  if (P.CalcRect && P.SingleLine) {
    TcxTextRowRec Row;
    Row.Length = Size;
    MeasureTextRow(Dc, Text, Row, P);
    Rows.push_back(Row);
    RowCount = 1;
    return true;
  }
  const Integer Width = R.Right - R.Left, Height = R.Bottom - R.Top;
  Integer Offset = 0;
  while (Offset < Size) {
    const Integer H = (RowCount + 1) * P.RowStep;
    bool Last = MaxRows > 0 && RowCount + 1 >= MaxRows;
    if (P.SingleLine)
      Last = true;
    else if (P.VertAlign != 0 || P.CalcRect)
      Last = Last || false;
    else if (P.WholeRows && !P.NoClip)
      Last = Last || H + P.RowStep > Height;
    else
      Last = Last || H > Height;
    TcxTextRowRec Row;
    const Integer Before = Offset;
    TakeNextTextRow(Dc, Text, Offset, Row, P, Last, Width);
    if (Offset == Before) ++Offset;  // never stand still on a text the row could not take
    Rows.push_back(Row);
    ++RowCount;
    if (Last) break;
  }
  return !(!P.SingleLine && !P.CalcRect && MaxRows >= 1 && RowCount == MaxRows && Offset < Size);
}

bool BuildCanvasTextRows(TCanvas* Canvas, const AnsiString& Text, const TRect& R, const TcxTextLayoutParams& Params,
                         TcxTextRows& Rows, Integer& RowCount, Integer MaxRows) {
  Canvas->RequiredState({csHandleValid, csFontValid});
  return BuildTextRows(Canvas->GetHandle(), Text, R, Params, Rows, RowCount, MaxRows);
}

void PlaceTextRows(HDC, const TRect& R, TcxTextLayoutParams& P, Integer RowCount, TcxTextRows& Rows) {
  RowCount = std::min<Integer>(RowCount, Integer(Rows.size()));
  if (RowCount <= 0) return;
  const Integer Height = R.Bottom - R.Top;
  Integer Extra = 0;
  // Spreads the rows so that the last one ends at the bottom edge, unless that would bring them
  // closer than the font height. For a height of 102, a font height of 16 and 4 rows, the gap of
  // 86 gives a step of 28 with 2 pixels over. The first two steps take one each, so the tops are
  // 0, 29, 58 and 86.
  if (P.VertAlign == 3 && RowCount > 1) {
    const Integer Gap = Height - P.FontHeight;
    if (P.FontHeight < double(Gap) / (RowCount - 1)) {
      P.RowStep = Gap / (RowCount - 1);
      Extra = Gap % (RowCount - 1);
    }
  }
  Integer Top;
  switch (P.VertAlign) {
    case 1: Top = R.Top + (Height - RowCount * P.RowStep) / 2; break;
    // The leading after the last row is added back, so that its text and not the blank space below
    // it touches the bottom.
    case 2: Top = R.Bottom - RowCount * P.RowStep + P.ExternalLeading; break;
    default: Top = R.Top; break;
  }
  // Centred or bottom-aligned text that is taller than the rectangle would start above it;
  // clamping keeps the first row in view and lets the end run over.
  if (P.ClampTop) Top = std::max(Top, R.Top);
  for (Integer I = 0; I < RowCount; ++I) {
    TcxTextRowRec& Row = Rows[size_t(I)];
    switch (P.HorzAlign) {
      case 1: Row.Left = R.Left + (R.Right - R.Left - Row.Width) / 2; break;
      case 2: Row.Left = R.Right - Row.Width; break;
      default: Row.Left = R.Left; break;
    }
    if (P.ClampLeft) Row.Left = std::max(Row.Left, R.Left);
    Row.Top = Top;
    Top += P.RowStep;
    if (Extra > 0) {
      ++Top;
      --Extra;
    }
  }
}

namespace {

// Pixel offset of the first N bytes of the row.
Integer OffsetOf(HDC Dc, const char* Row, Integer Length, Integer N) {
  if (N <= 0 || Length <= 0) return 0;
  std::vector<int> Dx(size_t(Length), 0);
  int Fit = 0;
  TSize Size;
  // The huge extent lets the whole row fit, so each entry of Dx holds the width up to and
  // including that byte. The offset of N bytes is therefore entry N - 1.
  if (!GetTextExtentExPointA(Dc, Row, Length, 0x7FFFFFFF, &Fit, Dx.data(), &Size)) return 0;
  return Dx[size_t(std::min(N, Length) - 1)];
}

void DrawRowText(HDC Dc, const char* Row, Integer Length, const TcxTextRowRec& R, const TcxTextLayoutParams& P) {
  if (P.ExpandTabs)
    TabbedTextOutA(Dc, R.Left, R.Top, Row, Length, 0, nullptr, R.Left);
  else
    TextOutA(Dc, R.Left, R.Top, Row, Length);
}

}  // namespace

// Draws each row in the current text colour, then paints the selected part over it. Rows must have
// been placed first. A row that takes the ellipsis is shortened and measured again in Rows itself,
// so the caller's rows change.
void DrawTextRows(HDC Dc, const AnsiString& Text, const TRect& R, const TcxTextLayoutParams& P, bool IsCut,
                  TcxTextRows& Rows, Integer RowCount, Integer SelStart, Integer SelLength, TColor SelBkColor,
                  TColor SelTextColor) {
  RowCount = std::min<Integer>(RowCount, Integer(Rows.size()));
  const COLORREF SelBk = ColorToRGB(SelBkColor), SelText = ColorToRGB(SelTextColor);
  const int OldMode = SetBkMode(Dc, TRANSPARENT);
  HBRUSH SelBrush = SelLength > 0 ? CreateSolidBrush(SelBk) : nullptr;
  const Integer Width = R.Right - R.Left;
  for (Integer I = 0; I < RowCount; ++I) {
    TcxTextRowRec& Row = Rows[size_t(I)];
    const bool LastRow = I == RowCount - 1;
    if (Row.Length <= 0) {
      if (LastRow && IsCut && P.EndEllipsis) ExtTextOutA(Dc, R.Left, Row.Top, 0, nullptr, Ellipsis, EllipsisLength, nullptr);
      continue;
    }
    if (Row.StartOffset + Row.Length > Integer(Text.size())) continue;  // rows of another text
    const char* RowText = Text.data() + Row.StartOffset;
    TRect RowRect{R.Left, Row.Top, R.Right, Row.Top + P.RowStep};
    const bool EllipsisRow = P.EndEllipsis && LastRow && (Row.Width > Width || IsCut);
    bool Justified = false;
    if (Stretches(P) && !EllipsisRow && Row.BreakCount > 0 && Width - Row.Width > 0) {
      // GDI shares the slack among the break characters: 30 spare pixels over 3 breaks add 10 to
      // each. The setting stays in the DC, so it is reset after the row, or later text would be
      // stretched too.
      SetTextJustification(Dc, Width - Row.Width, Row.BreakCount);
      Justified = true;
    }
    HRGN Saved = nullptr;
    // Kept apart from Saved, because a null Saved is also valid and means that the DC had no clip
    // region before.
    bool Clipped = false;
    if (!P.NoClip && (Row.Width > Width || RowRect.Top < R.Top || RowRect.Bottom > R.Bottom)) {
      RowRect.Top = std::max(RowRect.Top, R.Top);
      RowRect.Bottom = std::min(RowRect.Bottom, R.Bottom);
      Saved = SaveAndIntersectClip(Dc, RowRect);
      Clipped = true;
    }
    Integer Length = Row.Length;
    if (EllipsisRow) {
      int Fit = 0;
      TSize Size;
      // Finds how many bytes fit beside the ellipsis. At least one byte is kept, even when nothing
      // fits or the call fails, and the new width then gives the ellipsis its place.
      if (!GetTextExtentExPointA(Dc, RowText, Length, std::max<Integer>(0, Width - P.EllipsisWidth), &Fit, nullptr, &Size))
        Fit = 0;
      Row.Length = Length = std::max(1, Fit);
      MeasureTextRow(Dc, Text, Row, P);
    }
    DrawRowText(Dc, RowText, Length, Row, P);
    // The selection over this row's bytes.
    const Integer From = std::max(SelStart, Row.StartOffset), To = std::min(SelStart + SelLength, Row.StartOffset + Length);
    if (SelBrush && From < To) {
      const Integer A = OffsetOf(Dc, RowText, Length, From - Row.StartOffset);
      const Integer B = OffsetOf(Dc, RowText, Length, To - Row.StartOffset);
      TRect Sel = RowRect;
      // For these texts the offsets are mirrored from the row's right end. With Left 10, Width
      // 100, A 20 and B 50 the box runs from 60 to 90, instead of 30 to 60.
      if (IsSpecialCharSetText(P.CharSet, AnsiString(RowText, size_t(Length)))) {
        Sel.Left = Row.Left + Row.Width - B;
        Sel.Right = Row.Left + Row.Width - A;
      } else {
        Sel.Left = Row.Left + A;
        Sel.Right = Row.Left + B;
      }
      if (Sel.Left < Sel.Right && Sel.Top < Sel.Bottom) {
        HRGN SelSaved = SaveAndIntersectClip(Dc, Sel);
        FillRect(Dc, &Sel, SelBrush);
        const COLORREF OldColor = SetTextColor(Dc, SelText);
        // The whole row is drawn again under the narrow clip, not just the selected bytes, so the
        // glyphs land exactly where they were.
        DrawRowText(Dc, RowText, Length, Row, P);
        SetTextColor(Dc, OldColor);
        RestoreSavedClip(Dc, SelSaved);
      }
    }
    if (Clipped) RestoreSavedClip(Dc, Saved);
    if (Justified) SetTextJustification(Dc, 0, 0);
    if (EllipsisRow) {
      const Integer X = R.Left + Row.Width;
      if (X < R.Right) {
        const TRect Clip{X, Row.Top, R.Right, Row.Top + P.RowStep};
        const bool Cut = !P.NoClip && X + P.EllipsisWidth > R.Right;
        ExtTextOutA(Dc, X, Row.Top, Cut ? ETO_CLIPPED : 0, Cut ? &Clip : nullptr, Ellipsis, EllipsisLength, nullptr);
      }
    }
  }
  if (SelBrush) DeleteObject(SelBrush);
  SetBkMode(Dc, OldMode);
}

Integer GetWidestTextRowWidth(const TcxTextRows& Rows, Integer Count) {
  Count = std::min<Integer>(Count, Integer(Rows.size()));
  Integer Result = 0;
  for (Integer I = 0; I < Count; ++I) Result = std::max(Result, Rows[size_t(I)].Width);
  return Result;
}

// When measuring, the height is a result and may be empty on entry; a width is still needed to
// wrap against.
bool IsLayoutRectUsable(const TcxTextLayoutParams& P, const TRect& R) {
  return P.CalcRect ? R.Right - R.Left > 0 : (R.Right > R.Left && R.Bottom > R.Top);
}

TRect IndentRect(const TRect& R, Integer Left, Integer Right) { return {R.Left + Left, R.Top, R.Right - Right, R.Bottom}; }
TRect OutdentRect(const TRect& R, Integer Left, Integer Right) { return {R.Left - Left, R.Top, R.Right + Right, R.Bottom}; }

// Returns a copy of the present clip region for RestoreSavedClip, or null when there was none. The
// caller owns it and must restore nested clips in reverse order.
HRGN SaveAndIntersectClip(HDC Dc, const TRect& R) {
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(Dc, Saved) != 1) {
    DeleteObject(Saved);
    Saved = nullptr;
  }
  IntersectClipRect(Dc, R.Left, R.Top, R.Right, R.Bottom);
  return Saved;
}

void RestoreSavedClip(HDC Dc, HRGN& Saved) {
  // Selecting null removes the clip, which matches a DC that had none. GDI copies the region it is
  // given, so the saved one can be deleted straight away.
  SelectClipRgn(Dc, Saved);
  if (Saved) DeleteObject(Saved);
  Saved = nullptr;
}

// Lays out and draws the text or, with CalcRect, just measures it and shrinks or grows R to fit.
// Returns the row count when asked for, otherwise the height from the top of the rectangle to the
// end of the last row. Empty text returns 0 and leaves R alone.
Integer DrawLayoutText(HDC Dc, const AnsiString& Text, TRect& R, DWORD Flags, Integer SelStart, Integer SelLength,
                       TColor SelBkColor, TColor SelTextColor, Integer MaxRows, Integer LeftIndent,
                       Integer RightIndent) {
  if (Text.empty()) return 0;
  TcxTextLayoutParams P;
  MakeTextLayoutParams(Dc, Flags, P);
  TRect L = IndentRect(R, LeftIndent, RightIndent);
  TcxTextRows Rows;
  Integer Count = 0;
  bool IsCut = false;
  if (IsLayoutRectUsable(P, L)) IsCut = !BuildTextRows(Dc, Text, L, P, Rows, Count, MaxRows);
  if (P.CalcRect) {
    if (MaxRows > 0 && Count > MaxRows) Count = MaxRows;
    L.Right = L.Left + GetWidestTextRowWidth(Rows, Count);
    if (!P.SingleLine && Count > 0) {
      // The rows are built again at the width of the widest one, so that they match the rectangle
      // handed back.
      BuildTextRows(Dc, Text, L, P, Rows, Count, MaxRows);
      if (MaxRows > 0 && Count > MaxRows) Count = MaxRows;
    }
    PlaceTextRows(Dc, L, P, Count, Rows);
    L.Bottom = Count > 0 ? Rows[size_t(Count - 1)].Top + P.FontHeight : L.Top;
    R = OutdentRect(L, LeftIndent, RightIndent);
  } else {
    if (MaxRows > 0 && Count >= MaxRows) {
      Count = MaxRows;
      IsCut = IsCut && P.EndEllipsis && P.WholeRows && !P.SingleLine;
    } else {
      IsCut = false;
    }
    PlaceTextRows(Dc, L, P, Count, Rows);
    const Integer Size = Integer(Text.size());
    // A selection that starts outside the text is dropped, and one that runs past its end is cut:
    // start 8 and length 5 in 10 bytes leaves 2.
    if (SelStart < 0 || SelStart >= Size) SelLength = 0;
    SelLength = std::max<Integer>(0, std::min(SelLength, Size - SelStart));
    DrawTextRows(Dc, Text, L, P, IsCut, Rows, Count, SelStart, SelLength, SelBkColor, SelTextColor);
  }
  if (Count == 0) return 0;
  const Integer Height = Rows[size_t(Count - 1)].Top + P.FontHeight - L.Top;
  return (P.ReturnRowCount || Height == 0) ? Count : Height;
}

Integer DrawCanvasLayoutText(TCanvas* Canvas, const AnsiString& Text, TRect& R, DWORD Flags, Integer SelStart,
                             Integer SelLength, TColor SelBkColor, TColor SelTextColor, Integer MaxRows,
                             Integer LeftIndent, Integer RightIndent) {
  Canvas->RequiredState({csHandleValid, csFontValid});
  return DrawLayoutText(Canvas->GetHandle(), Text, R, Flags, SelStart, SelLength, SelBkColor, SelTextColor, MaxRows,
                        LeftIndent, RightIndent);
}

Integer DrawEditTextInRect(TCanvas* Canvas, const AnsiString& Text, TRect& R, DWORD Flags, Integer MaxRows,
                           Integer LeftIndent, Integer RightIndent) {
  return DrawCanvasLayoutText(Canvas, Text, R, Flags, 0, 0, Canvas->Font()->GetColor(), clHighlightText, MaxRows,
                              LeftIndent, RightIndent);
}

// The layout is made on the first call and kept in Data. While IsLaidOut stays set, later calls
// ignore R and Flags, so a change of text, font or rectangle needs it cleared first.
void DrawTextOutData(HDC Dc, TcxTextOutData& Data, const TRect& R, DWORD Flags) {
  if (!Data.IsLaidOut) {
    MakeTextLayoutParams(Dc, Flags, Data.Params);
    Data.TextRect = R;
    Data.RowCount = 0;
    Data.IsCut = IsLayoutRectUsable(Data.Params, R) &&
                 !BuildTextRows(Dc, Data.Text, R, Data.Params, Data.Rows, Data.RowCount, 0);
    PlaceTextRows(Dc, R, Data.Params, Data.RowCount, Data.Rows);
    Data.IsLaidOut = true;
  }
  const Integer Size = Integer(Data.Text.size());
  const Integer SelStart = Data.SelStart >= 0 && Data.SelStart < Size ? Data.SelStart : 0;
  const Integer SelLength = Data.SelStart >= 0 && Data.SelStart < Size ? std::min(Data.SelLength, Size - SelStart) : 0;
  DrawTextRows(Dc, Data.Text, Data.TextRect, Data.Params, Data.IsCut, Data.Rows, Data.RowCount, SelStart, SelLength,
               Data.SelBkColor, Data.SelTextColor);
}

bool IsSpecialCharSetText(Byte CharSet, const AnsiString& Text) {
  if (CharSet == DEFAULT_CHARSET) CharSet = CharsetFromCodePage(GetACP());  // the default font's set
  // Just the first byte is looked at: text starting with an ASCII character is never mirrored,
  // whatever follows it. Empty text is judged by its character set alone.
  if (!Text.empty() && static_cast<unsigned char>(Text[0]) < 128) return false;
  return CharSet == 134 || CharSet == 136 || CharSet == 178;
}
