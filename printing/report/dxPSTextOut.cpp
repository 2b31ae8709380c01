/*
 * Breaks text into rows, places the rows in a rectangle and draws or measures them with GDI.
 * dxDrawTextInRect runs the whole sequence: it selects font and colour, reads the metrics into a
 * TdxTextFormat, breaks, lays out, and then draws or returns the measured rectangle. The steps
 * depend on that order, since the format describes the font selected at that moment and drawing
 * uses the positions the layout stored in the rows. The brushes for greeked text are shared by all
 * calls and live until dxPSTextOutFinalize.
 */
#include "printing/report/dxPSTextOut.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "printing/core/dxPSUtl.h"

namespace {
// Index 0 is the normal brush and 1 the bold one; each is created on first use by dxGreekingBrush.
HBRUSH GGreeking[2] = {nullptr, nullptr};

// Beyond this the rectangle's bottom counts as unlimited.
constexpr Integer UnlimitedBottom = INT_MAX / 2;

bool IsBreak(const TdxTextFormat& F, char C) { return C == F.BreakChar || C == '\t'; }

// GDI packs this extent into one DWORD, width in the low word and height in the high word.
Integer TabbedWidth(HDC DC, const char* S, Integer N) {
  return N > 0 ? Integer(LOWORD(GetTabbedTextExtentA(DC, S, N, 0, nullptr))) : 0;
}

Integer PlainWidth(HDC DC, const char* S, Integer N) {
  TSize Sz{};
  if (N > 0) GetTextExtentPoint32A(DC, S, N, &Sz);
  return Sz.cx;
}

// Breaks one row off the front of Text; returns the row's length and
// break count, and advances Text past the row and what separates it from
// the next one.
TdxTextRow* BreakTextRow(HDC DC, const char*& Text, Integer& Left, const TdxTextFormat& F, bool Last, Integer Width,
                         TdxTextRows& Rows) {
  const UINT AlignX = F.AlignX();
  const bool Justifying = AlignX == dxTF_AlignJustifyX || AlignX == dxTF_AlignDistributeX;
  const bool Single = F.Has(dxTF_SingleLine);
  // Justified and distributed text wraps even without dxTF_WordBreak, since a row has to be broken
  // to the width before it can be stretched to it. A single line never wraps.
  const bool Wrap = !Single && (F.Has(dxTF_WordBreak) || Justifying);
  const bool CharBreak = Wrap && F.Has(dxTF_CharBreak);
  // Only the last row can end in dots, and not when clipping is off or the row is to be stretched.
  const bool EllipsisRow = Last && F.Has(dxTF_EndEllipsis) && !F.Has(dxTF_NoClip) && !Justifying;
  // When none of these holds, only a CR or LF ends a row, so the loop can skip all width work.
  const bool Measuring = Wrap || EllipsisRow || Single;
  const bool Tabs = F.Has(dxTF_ExpandTabs);

  // LastBreak is the index of the latest break character, -1 while there is none.
  // BreaksAtLastBreak lets the count go back with the row when it is cut there.
  Integer Len = 0, Breaks = 0, LastBreak = -1, BreaksAtLastBreak = 0;
  Integer Sum = 0;
  bool SawTab = false, NoBreaks = false;
  for (Integer i = 0; i < Left; ++i) {
    const char C = Text[i];
    // In a single or ellipsis row CR and LF do not end the row; they stay in it like other
    // characters.
    if ((C == '\r' || C == '\n') && !(EllipsisRow || Single)) {
      // A hard line end closes a paragraph, and the last row of a justified paragraph is not
      // stretched. Distributed text is stretched there too.
      if (AlignX == dxTF_AlignJustifyX) NoBreaks = true;
      break;
    }
    // Far East code pages: a lead byte and its trail byte are one character.
    const Integer CharLen = F.FarEast && i + 1 < Left && IsDBCSLeadByte(Byte(C)) ? 2 : 1;
    // Counts the current character before it is known to fit; the overflow branches below take it
    // back.
    Len = i + CharLen;
    if (IsBreak(F, C)) {
      ++Breaks;
      LastBreak = i;
      BreaksAtLastBreak = Breaks;
      SawTab = SawTab || C == '\t';
    }
    if (!Measuring) {
      i += CharLen - 1;
      continue;
    }
    // Single bytes come from the width table, which spares a GDI call per character; a double-byte
    // pair has to be measured.
    Sum += CharLen == 2 ? PlainWidth(DC, Text + i, 2) : F.CharWidths[Byte(C)];
    // The width of a tab depends on where it falls, so once one has been seen the whole row so far
    // is measured again instead of summed.
    const Integer W = Tabs && SawTab ? TabbedWidth(DC, Text, Len) : Sum;
    const Integer Next = i + CharLen;
    i = Next - 1;
    if (W < Width) continue;
    if (EllipsisRow || Single) {
      // The rest of a single row is never shown; an ellipsis row is cut
      // when drawn, so it keeps the character that overflows.
      if (W > Width || Next == Left) break;
      continue;
    }
    // An exact fit ends the row only at the end of the text or before a break. Otherwise the word
    // goes on, and its next character sends the row back to the last break.
    if (W == Width && (Next == Left || IsBreak(F, Text[Next]))) break;
    if (W == Width) continue;
    // Cut just after the last break. With characters 1 wide and a width of 5, "aaa bbb" overflows
    // at its sixth character; LastBreak is 3, so the row is the 4 characters "aaa " and the next
    // one starts at "bbb".
    if (LastBreak >= 0) {
      Len = LastBreak + 1;
      Breaks = BreaksAtLastBreak;
      break;
    }
    // A word wider than the row is cut before the overflowing character, but one character always
    // stays so that the row is not empty. Without CharBreak the word runs on, past the width, to
    // the next break.
    if (CharBreak) {
      if (Len > CharLen) Len -= CharLen;
      break;
    }
  }
  // Break characters at the end would take a share of the stretching and leave the visible text
  // short of the right edge.
  if (Justifying) {
    while (Len > 0 && IsBreak(F, Text[Len - 1])) {
      --Len;
      --Breaks;
    }
  }
  TdxTextRow* Row = Rows.Add(Text, Len);
  Row->Calculate(DC, F);
  Integer Skip = Len;
  // Past the row: trailing break characters, one tab, one CR, one LF.
  while (Skip < Left && Text[Skip] == F.BreakChar) ++Skip;
  if (Skip < Left && Text[Skip] == '\t') ++Skip;
  bool Cr = false;
  if (Skip < Left && Text[Skip] == '\r') {
    ++Skip;
    Cr = true;
  }
  if (Skip < Left && Text[Skip] == '\n') ++Skip;
  // A row that consumed nothing would loop for ever: take one character.
  if (Skip == 0 && Left > 0) Skip = 1;
  Text += Skip;
  Left -= Skip;
  // A row followed by a CR or by the end of the text is the last of its paragraph, so it is not
  // stretched either.
  if (AlignX == dxTF_AlignJustifyX && (Cr || Left == 0)) NoBreaks = true;
  // A count of 0 is what tells dxDrawTextRows not to stretch the row.
  Row->BreakCount = NoBreaks ? 0 : std::max(Breaks, 0);
  return Row;
}
}  // namespace

HBRUSH dxGreekingBrush(bool ABold) {
  HBRUSH& B = GGreeking[ABold ? 1 : 0];
  if (!B) {
    // Rows of a monochrome 8 x 8 bitmap, WORD-aligned.
    Byte Bits[16] = {};
    // Alternating 0x55 and 0xAA gives a checkerboard. In a monochrome pattern the 0 bits take the
    // text colour and the 1 bits the background colour.
    for (int Y = 0; Y < 8; ++Y) Bits[2 * Y] = (Y % 2) ? 0xAA : 0x55;
    // Rows 0 and 1 become solid text colour, which makes the bold pattern darker.
    if (ABold) Bits[0] = Bits[2] = 0x00;
    HBITMAP Bmp = CreateBitmap(8, 8, 1, 1, Bits);
    B = CreatePatternBrush(Bmp);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(Bmp);
  }
  return B;
}

void dxPSTextOutFinalize() {
  for (HBRUSH& B : GGreeking) {
    if (B) DeleteObject(B);
    // Cleared so that a later dxGreekingBrush makes a new brush instead of returning a deleted
    // handle.
    B = nullptr;
  }
}

// Reads everything from the font now selected in DC, so the font must be selected first and the
// result is valid for that font and mapping only.
TdxTextFormat dxParseTextFormat(HDC DC, UINT AFlags, double ALineSpacingFactor) {
  TdxTextFormat F;
  F.Flags = AFlags;
  TSize Wg{};
  GetTextExtentPoint32A(DC, "Wg", 2, &Wg);
  F.LineHeight = Wg.cy;
  TEXTMETRICA Tm{};
  GetTextMetricsA(DC, &Tm);
  if (AFlags & dxTF_ExternalLeading) F.ExternalLeading = Tm.tmExternalLeading;
  // Line height 16 with leading 2 and factor 1.5 gives a spacing of 27. The leading counts only
  // when the flag asks for it.
  F.LineSpacing = Integer(std::lround((F.LineHeight + F.ExternalLeading) * ALineSpacingFactor));
  // Size of one device pixel in logical units. It is at least 1, because the mapping can round it
  // to 0 and the gaps and greeked bars would vanish.
  TPoint P[2] = {{0, 0}, {1, 1}};
  DPtoLP(DC, P, 2);
  F.Pixel = TSize{std::max<Integer>(1, std::abs(P[1].X - P[0].X)), std::max<Integer>(1, std::abs(P[1].Y - P[0].Y))};
  F.EllipsisWidth = PlainWidth(DC, "...", 3);
  F.BreakChar = char(Tm.tmBreakChar ? Tm.tmBreakChar : ' ');
  F.Bold = Tm.tmWeight >= 700;
  // Text less than 6 device pixels high is drawn as a grey bar.
  F.Greeking = (AFlags & dxTF_Greeking) && F.LineHeight < 6 * F.Pixel.cy;
  // Far East text breaks between characters, words or not.
  F.FarEast = IsDBCSCodePage(GetACP());
  if (F.FarEast) F.Flags |= dxTF_CharBreak;
  GetCharWidth32A(DC, 0, 255, F.CharWidths);
  return F;
}

void TdxTextRow::Calculate(HDC DC, const TdxTextFormat& AFormat) {
  if (AFormat.Has(dxTF_ExpandTabs)) {
    const DWORD E = Length > 0 ? GetTabbedTextExtentA(DC, Text, Length, 0, nullptr) : 0;
    Width = LOWORD(E);
    // An empty row has no extent to measure, so it takes the normal line height.
    Height = Length > 0 ? HIWORD(E) : AFormat.LineHeight;
  } else {
    TSize Sz{};
    if (Length > 0) GetTextExtentPoint32A(DC, Text, Length, &Sz);
    Width = Sz.cx;
    Height = Length > 0 ? Sz.cy : AFormat.LineHeight;
  }
}

TdxTextRow* TdxTextRows::Add(const char* AText, Integer ALength) {
  // Each row is allocated separately, so the returned pointer stays good while the vector grows.
  FRows.push_back(std::make_unique<TdxTextRow>(AText, ALength));
  return FRows.back().get();
}

Integer dxGetTextRowsMaxWidth(const TdxTextRows& ARows) {
  Integer W = 0;
  for (Integer i = 0; i < ARows.Count(); ++i) W = std::max(W, ARows.Items(i)->Width);
  return W;
}

std::string dxRemoveAccelChars(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  bool Dropped = false;
  for (char C : S) {
    // Only the first of two ampersands is dropped, so "Save && &Exit" becomes "Save & Exit".
    if (C == '&' && !Dropped) {
      Dropped = true;
      continue;
    }
    Dropped = false;
    R.push_back(C);
  }
  return R;
}

void dxBreakTextIntoRows(HDC DC, const char* AText, Integer ALength, const TRect& R, const TdxTextFormat& F,
                         TdxTextRows& ARows) {
  ARows.Clear();
  if (ALength <= 0) return;
  const bool Measuring = F.Has(dxTF_MeasureOnly);
  const bool Single = F.Has(dxTF_SingleLine);
  // Measuring a single line needs no breaking: the whole text is one row, whatever the width of R.
  if (Measuring && Single) {
    ARows.Add(AText, ALength)->Calculate(DC, F);
    return;
  }
  const Integer Height = R.Bottom - R.Top;
  // Breaking may stop at the bottom only for top-aligned text. Centred, bottom-aligned and
  // distributed rows are placed from the total count, and measuring needs them all.
  const bool Limited = !(R.Bottom >= UnlimitedBottom || F.AlignY() != dxTF_AlignTop || Measuring);
  const bool WholeRows = F.Has(dxTF_WholeRows) && !F.Has(dxTF_NoClip);
  const Integer Width = R.Right - R.Left;
  Integer Acc = 0;
  const char* P = AText;
  Integer Left = ALength;
  while (Left > 0) {
    Acc += F.LineSpacing;
    // With a spacing of 10 and a height of 25 the third row is the last, as 30 exceeds 25, and it
    // shows in part. With WholeRows the second is the last, because another 10 after 20 would not
    // fit.
    const bool Last = Single || (Limited && (Acc > Height || (WholeRows && Acc + F.LineSpacing > Height)));
    BreakTextRow(DC, P, Left, F, Last, Width, ARows);
    if (Last) break;
  }
}

void dxLayoutTextRows(HDC, const TRect& R, const TdxTextFormat& F, Integer N, TdxTextRows& ARows) {
  N = std::min(N, ARows.Count());
  if (N <= 0) return;
  Integer Spacing = F.LineSpacing, Extra = 0;
  if (F.AlignY() == dxTF_AlignDistributeY && N > 1) {
    // G is the distance from the top of the first row to the top of the last. For height 100, line
    // height 10 and 5 rows it is 90, so the spacing is 22 with 2 left over; the first two gaps get
    // one more and the rows start at 0, 23, 46, 68 and 90. If the rows do not fit this way, the
    // normal spacing stays.
    const Integer G = R.Bottom - R.Top - F.LineHeight;
    if (F.LineHeight * (N - 1) < G) {
      Spacing = G / (N - 1);
      Extra = G % (N - 1);
    }
  }
  Integer Y;
  switch (F.AlignY()) {
    case dxTF_AlignCenterY: Y = R.Top + (R.Bottom - R.Top - N * Spacing) / 2; break;
    // Adding the leading back moves the last row down, so no empty leading is left below it.
    case dxTF_AlignBottom: Y = R.Bottom - N * Spacing + F.ExternalLeading; break;
    default: Y = R.Top; break;
  }
  // Too many rows put the centred or bottom-aligned start above the rectangle; the clamp then
  // keeps the first rows visible and lets the last ones overflow.
  if (F.Has(dxTF_TopClamp)) Y = std::max(Y, R.Top);
  for (Integer i = 0; i < N; ++i) {
    TdxTextRow* Row = ARows.Items(i);
    switch (F.AlignX()) {
      case dxTF_AlignCenterX: Row->X = R.Left + (R.Right - R.Left - Row->Width) / 2; break;
      case dxTF_AlignRight: Row->X = R.Right - Row->Width; break;
      default: Row->X = R.Left; break;
    }
    if (F.Has(dxTF_LeftClamp)) Row->X = std::max(Row->X, R.Left);
    Row->Y = Y;
    Y += Spacing;
    if (Extra > 0) {
      ++Y;
      --Extra;
    }
  }
}

void dxDrawTextRows(HDC DC, const TRect& R, const TdxTextFormat& F, Integer N, TdxTextRows& ARows) {
  N = std::min(N, ARows.Count());
  const bool Metafile = IsMetafileDC(DC);
  const bool Clip = !F.Has(dxTF_NoClip) && !Metafile;
  const bool Tabs = F.Has(dxTF_ExpandTabs);
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  for (Integer i = 0; i < N; ++i) {
    TdxTextRow* Row = ARows.Items(i);
    if (Row->Length <= 0) continue;
    const TRect Line{R.Left, Row->Y, R.Right, Row->Y + F.LineSpacing};
    if (!Metafile && !RectVisible(DC, &Line)) continue;
    if (F.Greeking) {
      // The bar is inset by one pixel above and below so that neighbouring rows stay apart, and
      // the next line keeps it at least one pixel high.
      TRect G{std::max(Line.Left, Row->X), Line.Top + F.Pixel.cy, std::min(Line.Right, Row->X + Row->Width),
              Line.Bottom - F.Pixel.cy};
      if (G.Bottom - G.Top < F.Pixel.cy) G.Bottom = G.Top + F.Pixel.cy;
      const COLORREF OldBk = SetBkColor(DC, ColorToRGB(clWindow));
      const int OldBkMode = SetBkMode(DC, OPAQUE);
      if (G.Right > G.Left) ::FillRect(DC, &G, dxGreekingBrush(F.Bold));
      SetBkMode(DC, OldBkMode);
      SetBkColor(DC, OldBk);
      continue;
    }
    const Integer Width = R.Right - R.Left;
    // Dots go only on the last row drawn, and only if it is too wide.
    const bool Ellipsis = F.Has(dxTF_EndEllipsis) && Row->Width > Width && i == N - 1;
    const bool Stretch = !Ellipsis && (F.AlignX() == dxTF_AlignJustifyX || F.AlignX() == dxTF_AlignDistributeX) &&
                         Row->BreakCount > 0 && Row->Width < Width;
    Integer Len = Row->Length;
    Integer RowWidth = Row->Width;
    if (Ellipsis) {
      // The characters that fit before the dots, at least one.
      const Integer Room = Width - F.EllipsisWidth;
      Integer Sum = 0, Fit = 0;
      Integer First = 1;
      while (Fit < Len) {
        const Integer CL = F.FarEast && Fit + 1 < Len && IsDBCSLeadByte(Byte(Row->Text[Fit])) ? 2 : 1;
        const Integer CW = CL == 2 ? PlainWidth(DC, Row->Text + Fit, 2) : F.CharWidths[Byte(Row->Text[Fit])];
        if (Fit == 0) First = CL;
        if (Sum + CW > Room) break;
        Sum += CW;
        Fit += CL;
      }
      // First is the length of the first character, 2 for a double-byte one, so a pair is never
      // split.
      Len = Fit > 0 ? Fit : First;
      RowWidth = Tabs ? TabbedWidth(DC, Row->Text, Len) : PlainWidth(DC, Row->Text, Len);
    }
    // The DC is saved and clipped only for rows that stick out of the rectangle.
    const bool Clipped = Clip && (Row->Width > Width || Line.Top < R.Top || Line.Bottom > R.Bottom);
    int Saved = 0;
    if (Clipped) {
      Saved = SaveDC(DC);
      IntersectClipRect(DC, Line.Left, std::max(Line.Top, R.Top), Line.Right, std::min(Line.Bottom, R.Bottom));
    }
    // GDI spreads the free width over the break characters: width 100, row 88 and 4 breaks give 3
    // more for each. The setting stays in the DC, so it is reset after the row or later text would
    // be stretched and measured wrongly.
    if (Stretch) SetTextJustification(DC, Width - Row->Width, Row->BreakCount);
    const Integer X = Stretch ? R.Left : Row->X;
    // The tab origin is the start of the row, which matches the way the row was measured.
    if (Tabs) TabbedTextOutA(DC, X, Row->Y, Row->Text, Len, 0, nullptr, X);
    else ExtTextOutA(DC, X, Row->Y, 0, nullptr, Row->Text, UINT(Len), nullptr);
    if (Stretch) SetTextJustification(DC, 0, 0);
    if (Ellipsis) {
      const bool DotsClip = Clip && !Clipped && X + RowWidth + F.EllipsisWidth > Line.Right;
      if (DotsClip) {
        Saved = SaveDC(DC);
        IntersectClipRect(DC, Line.Left, std::max(Line.Top, R.Top), Line.Right, std::min(Line.Bottom, R.Bottom));
      }
      ExtTextOutA(DC, X + RowWidth, Row->Y, 0, nullptr, "...", 3, nullptr);
      if (DotsClip) RestoreDC(DC, Saved), Saved = 0;
    }
    if (Saved) RestoreDC(DC, Saved);
  }
  SetBkMode(DC, OldMode);
}

// Returns 0 when there is no room or no text. Otherwise it answers the row count if
// dxTF_ReturnRowCount is set or the inner rectangle has no height, and else the height from the
// inner top to the bottom of the last row. ARect changes only when measuring.
Integer dxDrawTextInRect(HDC DC, const std::string& AText, TRect& ARect, double ALineSpacingFactor,
                         TColor ATextColor, Integer ALeftIndent, Integer ARightIndent, Integer ARowLimit,
                         TFont* AFont, UINT AFlags) {
  HGDIOBJ OldFont = nullptr;
  COLORREF OldColor = CLR_INVALID;
  if (AFont) {
    OldFont = SelectObject(DC, AFont->GetHandle());
    OldColor = SetTextColor(DC, ColorToRGB(AFont->GetColor()));
  }
  if (ATextColor != clDefault) {
    const COLORREF Was = SetTextColor(DC, ColorToRGB(ATextColor));
    // Keeps the first colour replaced, so the caller's own comes back even when both the font and
    // ATextColor set one.
    if (OldColor == CLR_INVALID) OldColor = Was;
  }
  // Restoring in a destructor covers the early returns below as well as the normal end.
  struct TRestore {
    HDC DC;
    HGDIOBJ& Font;
    COLORREF& Color;
    ~TRestore() {
      if (Font) SelectObject(DC, Font);
      if (Color != CLR_INVALID) SetTextColor(DC, Color);
    }
  } Restore{DC, OldFont, OldColor};

  const TdxTextFormat F = dxParseTextFormat(DC, AFlags, ALineSpacingFactor);
  const Integer Gap = F.Has(dxTF_InnerGap) ? 2 : 0;
  TRect R = ARect;
  R.Left += Gap * F.Pixel.cx + ALeftIndent * F.Pixel.cx;
  R.Right -= Gap * F.Pixel.cx + ARightIndent * F.Pixel.cx;
  R.Top += Gap * F.Pixel.cy;
  R.Bottom -= Gap * F.Pixel.cy;
  const bool Measuring = F.Has(dxTF_MeasureOnly);
  // Measuring works out the height itself and needs only a width. Drawing accepts a height of 0
  // but not a negative one.
  if (Measuring ? R.Right <= R.Left : (R.Right <= R.Left || R.Bottom < R.Top)) return 0;

  TdxTextRows Rows;
  Rows.Source = F.Has(dxTF_ProcessAccel) ? dxRemoveAccelChars(AText) : AText;
  if (Rows.Source.empty()) return 0;
  const Integer Length = Integer(std::min<std::size_t>(Rows.Source.size(), INT_MAX));
  dxBreakTextIntoRows(DC, Rows.Source.data(), Length, R, F, Rows);
  Integer N = Rows.Count();
  if (N == 0) return 0;
  if (Measuring) {
    R.Right = R.Left + dxGetTextRowsMaxWidth(Rows);
    if (!F.Has(dxTF_SingleLine)) {
      // The rectangle has shrunk to the widest row, so the text is broken again to make the rows
      // agree with the width reported.
      dxBreakTextIntoRows(DC, Rows.Source.data(), Length, R, F, Rows);
      N = Rows.Count();
    }
    dxLayoutTextRows(DC, R, F, N, Rows);
    R.Bottom = Rows.Items(N - 1)->Y + F.LineHeight;
    // Gaps and indents are added back, so the caller gets the outer rectangle to pass in when
    // drawing.
    ARect = TRect{R.Left - Gap * F.Pixel.cx - ALeftIndent * F.Pixel.cx, R.Top - Gap * F.Pixel.cy,
                  R.Right + Gap * F.Pixel.cx + ARightIndent * F.Pixel.cx, R.Bottom + Gap * F.Pixel.cy};
  } else {
    // A limit of 0 or less means no limit. It is applied before the layout, so alignment counts
    // only the rows that are drawn.
    if (ARowLimit > 0 && ARowLimit < N) N = ARowLimit;
    dxLayoutTextRows(DC, R, F, N, Rows);
    dxDrawTextRows(DC, R, F, N, Rows);
  }
  if (F.Has(dxTF_ReturnRowCount) || R.Bottom == R.Top) return N;
  return Rows.Items(N - 1)->Y + F.LineHeight - R.Top;
}
