// cxEditTextUtils.h — breaks a text into rows that fit a rectangle, places
// them by the alignments and draws them with optional tab expansion,
// justification, an end ellipsis and a highlighted selection, on plain GDI.
// The editors draw their text through it instead of the system's multi-line
// text drawing.
//
// Rows refer to the text by byte offsets, never by pointers, and every call
// that reads row text takes the text: a laid-out text kept between painting
// calls (TcxTextOutData) holds its own copy, so changing or freeing the
// caller's string cannot leave it pointing at nothing.
#pragma once
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

// Layout flags.
enum : DWORD {
  tlfHorzMask = 7, tlfHCenter = 1, tlfRight = 2, tlfJustify = 3, tlfDistribute = 4,
  tlfVertMask = 0x30, tlfVCenter = 0x10, tlfBottom = 0x20, tlfVDistribute = 0x30,
  tlfClampLeft = 0x40, tlfClampTop = 0x80, tlfWordWrap = 0x100, tlfSingleLine = 0x200, tlfExpandTabs = 0x400,
  tlfEndEllipsis = 0x800, tlfExternalLeading = 0x2000, tlfWholeRows = 0x4000, tlfNoClip = 0x8000,
  tlfBit16 = 0x10000, tlfBreakLongWords = 0x20000, tlfCalcRect = 0x100000, tlfReturnRowCount = 0x200000
};

struct TcxTextLayoutParams {
  Integer FontHeight = 0;
  Integer ExternalLeading = 0;
  Integer RowStep = 0;
  Integer EllipsisWidth = 0;
  char BreakChar = ' ';
  Byte HorzAlign = 0;
  Byte VertAlign = 0;
  bool WordWrap = false, SingleLine = false, ExpandTabs = false, EndEllipsis = false, ExternalLeadingOn = false,
       WholeRows = false, NoClip = false, Bit16 = false, ClampLeft = false, ClampTop = false,
       BreakLongWords = false, ReturnRowCount = false, CalcRect = false;
  Integer MaxCharWidth = 0;
  Byte CharSet = 0;
};

struct TcxTextRowRec {
  Integer StartOffset = 0;  // the row's first byte in the whole text
  Integer Length = 0;
  Integer Width = 0, Height = 0;
  Integer BreakCount = 0;
  Integer Left = 0, Top = 0;
};
using TcxTextRows = std::vector<TcxTextRowRec>;

// A laid-out text kept between painting calls: it owns its text.
struct TcxTextOutData {
  AnsiString Text;
  bool IsCut = false;
  bool IsLaidOut = false;
  Integer RowCount = 0;
  Integer SelStart = 0, SelLength = 0;
  TColor SelBkColor = clHighlight, SelTextColor = clHighlightText;
  TcxTextLayoutParams Params;
  TRect TextRect;
  TcxTextRows Rows;
};

void MeasureTextPart(HDC Dc, const char* Text, Integer Count, TSize& Size, bool ExpandTabs);
void MeasureTextRow(HDC Dc, const AnsiString& Text, TcxTextRowRec& Row, const TcxTextLayoutParams& Params);
void MakeTextLayoutParams(HDC Dc, DWORD Flags, TcxTextLayoutParams& Params);
void MakeCanvasTextLayoutParams(TCanvas* Canvas, DWORD Flags, TcxTextLayoutParams& Params);
// One row from Offset; moves Offset past the row and the separators after it.
void TakeNextTextRow(HDC Dc, const AnsiString& Text, Integer& Offset, TcxTextRowRec& Row,
                     const TcxTextLayoutParams& Params, bool IsLastRow, Integer Width);
// False only when MaxRows stopped the layout with text left.
bool BuildTextRows(HDC Dc, const AnsiString& Text, const TRect& R, const TcxTextLayoutParams& Params,
                   TcxTextRows& Rows, Integer& RowCount, Integer MaxRows);
bool BuildCanvasTextRows(TCanvas* Canvas, const AnsiString& Text, const TRect& R, const TcxTextLayoutParams& Params,
                         TcxTextRows& Rows, Integer& RowCount, Integer MaxRows);
void PlaceTextRows(HDC Dc, const TRect& R, TcxTextLayoutParams& Params, Integer RowCount, TcxTextRows& Rows);
void DrawTextRows(HDC Dc, const AnsiString& Text, const TRect& R, const TcxTextLayoutParams& Params, bool IsCut,
                  TcxTextRows& Rows, Integer RowCount, Integer SelStart, Integer SelLength, TColor SelBkColor,
                  TColor SelTextColor);
Integer GetWidestTextRowWidth(const TcxTextRows& Rows, Integer Count);
bool IsLayoutRectUsable(const TcxTextLayoutParams& Params, const TRect& R);
TRect IndentRect(const TRect& R, Integer Left, Integer Right);
TRect OutdentRect(const TRect& R, Integer Left, Integer Right);
// A copy of the clip region (nullptr when there is none), then the clip
// intersected with R; RestoreSavedClip puts the copy back and frees it.
HRGN SaveAndIntersectClip(HDC Dc, const TRect& R);
void RestoreSavedClip(HDC Dc, HRGN& Saved);
Integer DrawLayoutText(HDC Dc, const AnsiString& Text, TRect& R, DWORD Flags, Integer SelStart = 0,
                       Integer SelLength = 0, TColor SelBkColor = clHighlight, TColor SelTextColor = clHighlightText,
                       Integer MaxRows = 0, Integer LeftIndent = 0, Integer RightIndent = 0);
Integer DrawCanvasLayoutText(TCanvas* Canvas, const AnsiString& Text, TRect& R, DWORD Flags, Integer SelStart = 0,
                             Integer SelLength = 0, TColor SelBkColor = clHighlight,
                             TColor SelTextColor = clHighlightText, Integer MaxRows = 0, Integer LeftIndent = 0,
                             Integer RightIndent = 0);
Integer DrawEditTextInRect(TCanvas* Canvas, const AnsiString& Text, TRect& R, DWORD Flags, Integer MaxRows = 0,
                           Integer LeftIndent = 0, Integer RightIndent = 0);
// Lays Data's own text out in R when it is not laid out, then draws it.
void DrawTextOutData(HDC Dc, TcxTextOutData& Data, const TRect& R, DWORD Flags);
bool IsSpecialCharSetText(Byte CharSet, const AnsiString& Text);
