// dxPSTextOut.h — the report's own text output: a string broken into rows
// for a width, the rows laid out in a rectangle (horizontal and vertical
// alignment, justified and distributed text) and drawn with clipping, end
// ellipsis, tab expansion and greeking. Everything is in the logical units
// of the context given (report units while a page is drawn).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/TypInfo.h"

class TFont;

// Text format flags.
enum : UINT {
  dxTF_AlignLeft = 0x0,
  dxTF_AlignCenterX = 0x1,
  dxTF_AlignRight = 0x2,
  dxTF_AlignJustifyX = 0x3,
  dxTF_AlignDistributeX = 0x4,
  dxTF_AlignXMask = 0x7,
  dxTF_AlignTop = 0x00,
  dxTF_AlignCenterY = 0x10,
  dxTF_AlignBottom = 0x20,
  dxTF_AlignDistributeY = 0x30,
  dxTF_AlignYMask = 0x30,
  dxTF_WordBreak = 0x100,
  dxTF_SingleLine = 0x200,
  dxTF_ExpandTabs = 0x400,
  dxTF_EndEllipsis = 0x800,
  dxTF_Greeking = 0x1000,
  dxTF_ExternalLeading = 0x2000,
  dxTF_WholeRows = 0x4000,
  dxTF_NoClip = 0x8000,
  dxTF_InnerGap = 0x10000,
  dxTF_CharBreak = 0x20000,
  dxTF_LeftClamp = 0x40000,
  dxTF_TopClamp = 0x80000,
  dxTF_MeasureOnly = 0x100000,
  dxTF_ReturnRowCount = 0x200000,
  dxTF_ProcessAccel = 0x1000000,
};

// The format as the rows use it, for one context and font.
struct TdxTextFormat {
  UINT Flags = 0;
  Integer LineHeight = 0;
  Integer ExternalLeading = 0;
  Integer LineSpacing = 0;
  TSize Pixel{1, 1};  // one device pixel in logical units
  Integer EllipsisWidth = 0;
  char BreakChar = ' ';
  bool Bold = false;
  bool Greeking = false;
  bool FarEast = false;  // a double-byte ANSI code page
  Integer CharWidths[256] = {};

  UINT AlignX() const { return Flags & dxTF_AlignXMask; }
  UINT AlignY() const { return Flags & dxTF_AlignYMask; }
  bool Has(UINT F) const { return (Flags & F) != 0; }
};

TdxTextFormat dxParseTextFormat(HDC DC, UINT AFlags, double ALineSpacingFactor = 1.0);

class TdxTextRow : public TObject {
  SX_CLASS(TdxTextRow, TObject)
public:
  TdxTextRow(const char* AText, Integer ALength) : Text(AText), Length(ALength) {}
  virtual void Calculate(HDC DC, const TdxTextFormat& AFormat);

  const char* Text;  // into the source
  Integer Length;
  Integer Width = 0, Height = 0;
  Integer BreakCount = 0;
  Integer X = 0, Y = 0;
};

// The rows in order; owns them and, after "&" processing, the text they
// point into.
class TdxTextRows : public TObject {
  SX_CLASS(TdxTextRows, TObject)
public:
  Integer Count() const { return Integer(FRows.size()); }
  TdxTextRow* Items(Integer Index) const { return FRows[std::size_t(Index)].get(); }
  TdxTextRow* Add(const char* AText, Integer ALength);
  void Clear() { FRows.clear(); }
  std::string Source;  // the text as the rows see it

private:
  std::vector<std::unique_ptr<TdxTextRow>> FRows;
};

// Returns the text height (from the work rectangle's top to the last row's
// bottom), or the row count with dxTF_ReturnRowCount or when the work
// rectangle has no height. ATextColor other than clDefault overrides the
// font's. Indents are in device pixels. With dxTF_MeasureOnly nothing is
// drawn and ARect is fitted to the text.
Integer dxDrawTextInRect(HDC DC, const std::string& AText, TRect& ARect, double ALineSpacingFactor,
                         TColor ATextColor, Integer ALeftIndent, Integer ARightIndent, Integer ARowLimit,
                         TFont* AFont, UINT AFlags);

void dxBreakTextIntoRows(HDC DC, const char* AText, Integer ALength, const TRect& R, const TdxTextFormat& F,
                         TdxTextRows& ARows);
void dxLayoutTextRows(HDC DC, const TRect& R, const TdxTextFormat& F, Integer ARowCount, TdxTextRows& ARows);
void dxDrawTextRows(HDC DC, const TRect& R, const TdxTextFormat& F, Integer ARowCount, TdxTextRows& ARows);
Integer dxGetTextRowsMaxWidth(const TdxTextRows& ARows);
// Single "&" removed, "&&" made one.
std::string dxRemoveAccelChars(const std::string& S);

// The two greeking brushes (regular and bold), made at the printing
// system's start (or on first use) and deleted at its end.
HBRUSH dxGreekingBrush(bool ABold);
void dxPSTextOutFinalize();
