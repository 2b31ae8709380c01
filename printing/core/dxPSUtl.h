// dxPSUtl.h — free routines the whole printing system shares: integer and
// rectangle arithmetic, clip regions on any device context, comparisons and
// font facts, glyph bitmaps, work areas, machine and user names, file-name
// checks, page ranges, roman and letter numbering, caption text helpers,
// message boxes, small registry helpers and list helpers.
//
// The unit's caches (TrueType names, the halftone brush) are created on
// first use and freed by dxPSUtlFinalize, which the printing system's
// shutdown calls; dxPSUtlInitialize starts COM for the GUI thread.
#pragma once
#include <vector>
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/forms/Controls.h"
#include "platform/win/GlobalMemory.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSGlbl.h"

class TControl;
class TWinControl;
class TListView;
class TImageList;
class TCustomImageList;
class TIcon;
class TGraphic;
class TPopupMenu;
class TCustomEdit;
class TCustomRichEdit;

void dxPSUtlInitialize();
void dxPSUtlFinalize();

// --- arithmetic and geometry ---
inline Integer MinValue(Integer A, Integer B) { return A < B ? A : B; }
inline Integer MaxValue(Integer A, Integer B) { return A > B ? A : B; }
// Clamped into [AMin, AMax]; unchanged when AMax < AMin.
Integer ConstrainValue(Integer Value, Integer AMin, Integer AMax);
DWORD MakeDWord(Word AHigh, Word ALow);
DWORD ReplaceHighWord(DWORD Value, Word AHigh);
DWORD ReplaceLowWord(DWORD Value, Word ALow);
TRect ScaleRect(const TRect& R, Integer NumeratorX, Integer NumeratorY, Integer DenominatorX, Integer DenominatorY);
TPoint ScalePoint(const TPoint& P, Integer Numerator, Integer Denominator);
inline bool ArePointsEqual(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }
inline TRect MakeBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}
inline TRect MakeRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  return {ALeft, ATop, ARight, ABottom};
}
inline TPoint MakePoint(Integer X, Integer Y) { return {X, Y}; }
// A region's rectangles; their count.
Integer GetRegionRects(HRGN ARegion, std::vector<TRect>& ARects);

// --- clip regions ---
HRGN SaveAndExcludeClipRect(HDC DC, const TRect& R);
HRGN SaveAndIntersectClipRect(HDC DC, const TRect& R);
// Selects the saved region back (none: unclipped), deletes it, clears it.
void RestoreClipRgn(HDC DC, HRGN& ARegion);
bool RectVisibleOnDC(HDC DC, const TRect& R);
bool IsScreenDC(HDC DC);
bool IsPrinterDC(HDC DC);
bool IsMetafileDC(HDC DC);

// --- comparisons and font facts ---
inline bool IsSameStr(const AnsiString& A, const AnsiString& B) { return A == B; }
bool IsSameText(const AnsiString& A, const AnsiString& B);
bool AreFontsEqual(TFont* A, TFont* B);
bool AreBrushesEqual(TBrush* A, TBrush* B);
AnsiString GetFontStyleName(TFontStyle AStyle);
// "%d %s %s " of size, "pt." and name, then " [" styles "]" when styled.
AnsiString FontInfoText(TFont* AFont);
bool IsTrueTypeFont(TFont* AFont);
// FontInfoText in the edit, its text in the font's colour (clWindowText
// when that colour is the edit's background).
void FontInfoToEdit(TFont* AFont, TCustomEdit* AEdit);
// The same object, or the first graphic's own equality test says so.
bool AreGraphicsEqual(TGraphic* A, TGraphic* B);
bool AreBitmapsEqual(TBitmap* A, TBitmap* B);
// A new graphic of the class through its virtual constructor; nil for a
// class that is not a graphic. The caller owns it.
TGraphic* CreateGraphicOfClass(TClass AClass);
TColor AddColorDeltas(TColor AColor, Integer DR, Integer DG, Integer DB);

// --- glyphs and drawing ---
// A bitmap of AWidth x AHeight (16 when 0) in clBtnFace with AChar drawn in
// "Marlett" at APointSize in clWindowText: centred when both sizes are
// given, else the bitmap takes the character's extent. The caller owns it.
TBitmap* CreateGlyphBitmap(char AChar, Integer AWidth, Integer AHeight, Integer APointSize);
TBitmap* CreateGlyphBitmapByIndex(Integer AIndex, Integer AWidth, Integer AHeight, Integer APointSize);
void DrawGlyphChar(HDC DC, const TRect& R, char AChar);
// The 8 x 8 checkerboard pattern brush, made once.
HBRUSH HalftoneBrush();
// The text outline filled with the halftone brush in the font's colour,
// combined with AND onto the canvas, centred in R.
void DrawTextHalftoned(TCanvas* ACanvas, const TRect& R, const AnsiString& AText, TFont* AFont);
// A bitmap resource of the program by name; false when there is none.
bool LoadPSBitmap(TBitmap* ABitmap, const AnsiString& AName);

// --- system facts ---
// The screen's pixels per inch (96 before the screen object exists).
Integer ScreenPixelsPerInch();
TRect GetDesktopWorkArea();
TRect GetMonitorWorkArea(const TPoint& P);
AnsiString GetMachineName();
AnsiString GetCurrentUserName();
bool IsMouseWheelPresent();
bool IsNetworkPresent();
// The shell's system image lists, shared: their users never free them.
TCustomImageList* ShellLargeImages();
TCustomImageList* ShellSmallImages();

// --- texts and names ---
// Pages named by a range text ("1-3, 5"): True when the list is not empty.
// A text naming more than MaxParsedPages pages is invalid (empty list), so
// no text can exhaust memory.
constexpr Integer MaxParsedPages = 100000;
bool ParsePageRanges(const AnsiString& AText, TIntegers& APages);
// Roman numerals and letters. Numbers past the limits below are written as
// decimal digits: page numbers also come from stored files, and unbounded
// repetition would give megabytes of text per page.
constexpr Integer MaxRomanValue = 39999;
constexpr Integer MaxLettersValue = 2600;
AnsiString IntToRoman(Integer AValue, bool AUpperCase);
// -1 for text left over after the units; 0 for an empty text.
Integer RomanToInt(const AnsiString& AText, bool AUpperCase);
AnsiString IntToLetters(Integer AValue, bool AUpperCase);
Integer LettersToInt(const AnsiString& AText, bool AUpperCase);
bool IsValidFileName(const AnsiString& AName);
AnsiString ReplaceAllSubStr(const AnsiString& AText, const AnsiString& AFind, const AnsiString& AReplace);
void SplitString(const AnsiString& AText, char ADelimiter, TStrings* AStrings);
AnsiString RepeatString(const AnsiString& AText, Integer ACount);
AnsiString AddEndEllipsis(const AnsiString& AText);
AnsiString RemoveAccelChars(const AnsiString& AText);
AnsiString DropEndColon(const AnsiString& AText);
AnsiString DropEndEllipsis(const AnsiString& AText);
AnsiString DropClassPrefix(const AnsiString& AClassName);
void MessageError(const AnsiString& AText);
void MessageWarning(const AnsiString& AText);
bool MessageQuestion(const AnsiString& AText);

// --- registry and lists ---
// Registry errors are swallowed and keep what was read so far.
void LoadStringsFromRegistry(const AnsiString& AKey, TStrings* AStrings);
void SaveStringsToRegistry(const AnsiString& AKey, TStrings* AStrings);
void AppendList(const std::vector<void*>& ASource, std::vector<void*>& ADest);
void OffsetListItems(TIntegers& AList, Integer ADelta);
// Right-aligned at ATop: the first button rightmost, AGap between; hidden
// buttons take no room.
void PlaceDialogButtons(const std::vector<TControl*>& AButtons, Integer AGap, Integer ARightEdge, Integer ATop);

// --- tags ---
// A component's Tag is a 32-bit integer; an object reference is stored in
// it as a handle of a process-wide table (0 for nil), so it survives on a
// 64-bit platform. The table forgets everything at dxPSUtlFinalize.
inline Integer TagToInt(Integer ATag) { return ATag; }
inline Integer IntToTag(Integer AValue) { return AValue; }
Integer ObjectToTag(TObject* AObject);
TObject* TagToObject(Integer ATag);

// The bitmap resource as an icon, its bottom-left pixel's colour clear;
// false when there is no such bitmap.
bool LoadPSIcon(TIcon* AIcon, const AnsiString& AName);

// --- more system facts and helpers ---
bool IsWinVersionOrLater(DWORD AMajor, DWORD AMinor);
// A movable, zero-filled copy of the same size (printer settings blocks);
// nil for nil. The caller frees it with GlobalFree.
HGLOBAL CopyGlobalMemory(HGLOBAL AMemory);
// A hidden message window bound to AMethod; destroyed only while it is one.
HWND CreateUtilityWindow(const TWndMethod& AMethod);
void DestroyUtilityWindow(HWND& AWnd);
COLORREF GetNearestScreenColor(COLORREF AColor);
// Re-creates the font's handle with the non-antialiased output quality.
void SetFontNonAntialiased(TFont* AFont);
// Logical points that land on whole device pixels.
void SnapToDevicePixels(HDC DC, TPoint& A, TPoint& B);

// --- check-state images ("Marlett" parts on a clFuchsia background) ---
enum TdxCheckState { cbsUnchecked, cbsChecked, cbsGrayed };
// 0 empty; 1 unchecked, 2 checked, 3 grayed.
void FillCheckStateImages(TImageList* AImages);
void DrawCheckGlyph(TCanvas* ACanvas, const TRect& R, TdxCheckState AState);
inline Integer CheckStateImageIndex(TdxCheckState AState) { return Integer(AState) + 1; }
// Two copies of glyph AIndex, one 2 pixels down and one 1 pixel up: a
// double arrow on clBtnFace. The caller owns it.
TBitmap* CreateDoubleGlyphBitmap(Integer AIndex, Integer AWidth, Integer AHeight, Integer APointSize);

// --- list views ---
void LoadListViewColumnWidths(TListView* AView, const AnsiString& AKey);
void SaveListViewColumnWidths(TListView* AView, const AnsiString& AKey);
void GetListViewSelectedData(TListView* AView, std::vector<void*>& AList);
void SelectListViewItemsByData(TListView* AView, const std::vector<void*>& AList);

// --- control properties the class library keeps for descendants ---
TColor GetControlColor(TControl* AControl);
TFont* GetControlFont(TControl* AControl);
AnsiString GetControlText(TControl* AControl);
TControlStyle GetControlStyle(TControl* AControl);
bool GetControlCtl3D(TWinControl* AControl);
TPopupMenu* GetControlPopupMenu(TControl* AControl);
// The rich edit's frame as its window shows it (bsSingle before it has one).
TBorderStyle GetRichEditBorderStyle(TCustomRichEdit* AControl);
TStrings* GetRichEditLines(TCustomRichEdit* AControl);
void SetEditParentBackground(TWinControl* AControl, bool Value);
// The control's context-popup handler with Handled initially False; its
// answer.
bool DoControlContextPopup(TControl* AControl, const TPoint& AMousePos);
// Fires the menu's OnPopup.
void DoPopupMenuPopup(TPopupMenu* APopupMenu);
void SendControlCancelMode(TWinControl* AControl, TControl* ASender);
void UpdateControlBounds(TWinControl* AControl);
