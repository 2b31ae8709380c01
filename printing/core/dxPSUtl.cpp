/*
 * Gathers the printing code's free helpers, many of them thin layers over Win32 and the class
 * library. A few share process-wide state: a pattern brush, two font name lists, a table of object
 * references and a COM flag. The brush, lists and table fill on demand through HalftoneBrush,
 * IsTrueTypeFont and ObjectToTag, without locking, so those calls belong on one thread;
 * dxPSUtlFinalize empties them and ends COM if dxPSUtlInitialize started it. Clip changes come in
 * pairs: the region returned by a SaveAnd call goes back through RestoreClipRgn. The roman and
 * letter conversions reverse each other within their limits.
 */
#include "printing/core/dxPSUtl.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/forms/Application.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/ImageListHandles.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/ole/OleApi.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/Registry.h"
#include "platform/win/ComputerName.h"
#include "platform/win/Input.h"
#include "platform/win/Modules.h"
#include "platform/win/Window.h"
#include "platform/win/Paint.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Picture.h"
#include "platform/richedit/RichEdit.h"
#include "platform/shell/ShellIcons.h"
#include "printing/core/dxPSRes.h"

namespace {
// Owned here and handed out by HalftoneBrush as a shared handle, so users must not delete it.
HBRUSH GHalftoneBrush = nullptr;
// Tags of objects: handle i + 1 stands for GTagObjects[i].
std::vector<TObject*> GTagObjects;
bool GComStarted = false;
// Font names known to be TrueType, and known not to be (case-insensitive).
std::unique_ptr<TStringList> GTrueTypeFonts, GNonTrueTypeFonts;

// Creates the list on first use, and again if it is asked for after dxPSUtlFinalize has reset it.
// Sorting is switched on while the list is still empty because Find does a binary search.
TStringList* NameCache(std::unique_ptr<TStringList>& L) {
  if (!L) {
    L = std::make_unique<TStringList>();
    L->SetSorted(true);
    L->SetCaseSensitive(false);
  }
  return L.get();
}

// Runs parallel to RomanLower and RomanUpper: one index must mean the same numeral in the three
// arrays, and the ascending order is what lets IntToRoman walk down from index 12.
const Integer RomanValues[13] = {1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
const char* const RomanLower[13] = {"i", "iv", "v", "ix", "x", "xl", "l", "xc", "c", "cd", "d", "cm", "m"};
const char* const RomanUpper[13] = {"I", "IV", "V", "IX", "X", "XL", "L", "XC", "C", "CD", "D", "CM", "M"};

// Groups for reading: hundreds, tens, units; numerals 1..9 of each.
AnsiString GroupNumeral(int Group, int Digit, bool Upper) {
  // In a pattern, 1, 5 and X stand for the group's one, five and ten letters. Group 1 with digit 9
  // takes "1X", which gives "xc". Digit must be 1 to 9, since zero has no numeral and would index
  // before the array.
  static const char* const Patterns[9] = {"1", "11", "111", "15", "5", "51", "511", "5111", "1X"};
  static const char Letters[3][3] = {{'c', 'd', 'm'}, {'x', 'l', 'c'}, {'i', 'v', 'x'}};
  AnsiString R;
  for (const char* P = Patterns[Digit - 1]; *P; ++P) {
    const char L = *P == '1' ? Letters[Group][0] : *P == '5' ? Letters[Group][1] : Letters[Group][2];
    R += Upper ? char(std::toupper(static_cast<unsigned char>(L))) : L;
  }
  return R;
}

bool ToNonNegativeInt(const AnsiString& S, Integer& V) {
  // INT_MAX has ten digits, so longer text is refused before the loop and N stays far inside a
  // long long. Leading zeros count towards the ten.
  if (S.empty() || S.size() > 10) return false;
  long long N = 0;
  for (char C : S) {
    if (!std::isdigit(static_cast<unsigned char>(C))) return false;
    N = N * 10 + (C - '0');
  }
  if (N > INT_MAX) return false;
  V = Integer(N);
  return true;
}

// A whole number as the string-to-integer conversion reads it (a sign allowed).
bool ToInt(const AnsiString& S, Integer& V) {
  if (!S.empty() && (S[0] == '-' || S[0] == '+')) {
    Integer U;
    // The rest must be plain digits, so a lone sign or a doubled one fails. The smallest Integer
    // is refused too, because its magnitude is above INT_MAX.
    if (!ToNonNegativeInt(S.substr(1), U)) return false;
    V = S[0] == '-' ? -U : U;
    return true;
  }
  return ToNonNegativeInt(S, V);
}

// The caller gives the context back with ReleaseDC(nullptr, DC).
HDC ScreenDC() { return GetDC(nullptr); }
}  // namespace

// CoInitialize also reports success when COM was already running on this thread, and that success
// needs its own CoUninitialize as well. The flag keeps the two calls paired; both must run on the
// same thread.
void dxPSUtlInitialize() { GComStarted = CoInitialize(nullptr) >= 0; }

// Can be called twice: the handle, the lists and the flag are reset as they are released. Tags
// given out earlier no longer lead to their objects afterwards.
void dxPSUtlFinalize() {
  GTagObjects.clear();
  GTagObjects.shrink_to_fit();
  GTrueTypeFonts.reset();
  GNonTrueTypeFonts.reset();
  if (GHalftoneBrush) {
    DeleteObject(GHalftoneBrush);
    GHalftoneBrush = nullptr;
  }
  if (GComStarted) CoUninitialize();
  GComStarted = false;
}

// --- arithmetic ---

Integer ConstrainValue(Integer Value, Integer AMin, Integer AMax) {
  if (AMax < AMin) return Value;
  return Value < AMin ? AMin : Value > AMax ? AMax : Value;
}

// The high word is widened before the shift, so a set top bit does not land in the sign bit of an
// int. For example, 0x1234 and 0x5678 give 0x12345678.
DWORD MakeDWord(Word AHigh, Word ALow) { return (DWORD(AHigh) << 16) | ALow; }
DWORD ReplaceHighWord(DWORD Value, Word AHigh) { return (Value & 0xFFFF) | (DWORD(AHigh) << 16); }
DWORD ReplaceLowWord(DWORD Value, Word ALow) { return (Value & 0xFFFF0000u) | ALow; }

// Scales the four edges separately rather than a corner and a size. Two rectangles that share an
// edge still share it afterwards, but equal widths at different positions can differ by one
// through rounding.
TRect ScaleRect(const TRect& R, Integer NumeratorX, Integer NumeratorY, Integer DenominatorX, Integer DenominatorY) {
  return {MulDiv(R.Left, NumeratorX, DenominatorX), MulDiv(R.Top, NumeratorY, DenominatorY),
          MulDiv(R.Right, NumeratorX, DenominatorX), MulDiv(R.Bottom, NumeratorY, DenominatorY)};
}

TPoint ScalePoint(const TPoint& P, Integer Numerator, Integer Denominator) {
  return {MulDiv(P.X, Numerator, Denominator), MulDiv(P.Y, Numerator, Denominator)};
}

Integer GetRegionRects(HRGN ARegion, std::vector<TRect>& ARects) {
  ARects.clear();
  const DWORD Size = GetRegionData(ARegion, 0, nullptr);
  // The first call asks just for the size. An invalid region yields 0 and leaves ARects empty; an
  // empty region still has a header, with a count of 0.
  if (Size < sizeof(RGNDATAHEADER)) return 0;
  std::vector<Byte> Buf(Size);
  auto* Data = reinterpret_cast<RGNDATA*>(Buf.data());
  if (!GetRegionData(ARegion, Size, Data)) return 0;
  // The rectangles follow the header directly and are read in place, so TRect must have the memory
  // layout of the Win32 RECT.
  const auto* Rects = reinterpret_cast<const TRect*>(Buf.data() + sizeof(RGNDATAHEADER));
  ARects.assign(Rects, Rects + Data->rdh.nCount);
  return Integer(ARects.size());
}

// --- clip regions ---

namespace {
HRGN SaveClip(HDC DC) {
  // GetClipRgn copies into a region that must already exist, so a dummy one is made first. Its
  // result is 1 when a clip was copied, 0 when there is none and -1 on error; the last two become
  // nullptr, which RestoreClipRgn treats as unclipped.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, R) != 1) {
    DeleteObject(R);
    return nullptr;
  }
  return R;
}
}  // namespace

// The saved region is taken before the clip changes. The caller owns it and passes it to
// RestoreClipRgn, also when it is nullptr, or the exclusion stays in force.
HRGN SaveAndExcludeClipRect(HDC DC, const TRect& R) {
  HRGN Saved = SaveClip(DC);
  ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  return Saved;
}

HRGN SaveAndIntersectClipRect(HDC DC, const TRect& R) {
  HRGN Saved = SaveClip(DC);
  if (Saved && IsMetafileDC(DC)) {
    // A recorded clip is relative to the playback, so intersect against a
    // fixed large region instead of the recorder's.
    DeleteObject(Saved);
    Saved = CreateRectRgn(0, 0, 320000, 320000);
    // SelectClipRgn works with a copy, so Saved remains ours: it is deleted on failure and
    // returned on success. A nullptr result makes the later restore remove the clip altogether.
    if (SelectClipRgn(DC, Saved) == ERROR) {
      DeleteObject(Saved);
      Saved = nullptr;
    }
  }
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  return Saved;
}

void RestoreClipRgn(HDC DC, HRGN& ARegion) {
  // The device context keeps its own copy of the region, which is why the handle can be deleted
  // right after this call.
  SelectClipRgn(DC, ARegion);
  if (ARegion) DeleteObject(ARegion);
  ARegion = nullptr;
}

// A recording has no surface of its own to test against, so a rectangle counts as visible there
// and its drawing gets recorded.
bool RectVisibleOnDC(HDC DC, const TRect& R) { return IsMetafileDC(DC) || RectVisible(DC, &R); }

// A memory context compatible with the screen reports the same technology, so it passes this test
// as well.
bool IsScreenDC(HDC DC) { return GetDeviceCaps(DC, TECHNOLOGY) == DT_RASDISPLAY; }
bool IsPrinterDC(HDC DC) { return GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER; }

bool IsMetafileDC(HDC DC) {
  const DWORD T = GetObjectType(DC);
  return T == OBJ_METADC || T == OBJ_ENHMETADC;
}

// --- comparisons and font facts ---

bool IsSameText(const AnsiString& A, const AnsiString& B) { return AnsiCompareText(A, B) == 0; }

bool AreFontsEqual(TFont* A, TFont* B) {
  // Two missing fonts are equal; a missing one never equals a present one. Past this point just
  // the five properties below decide, so fonts that differ in something else still count as equal.
  if (!A || !B) return A == B;
  return A->GetColor() == B->GetColor() && A->GetName() == B->GetName() && A->GetPitch() == B->GetPitch() &&
         A->GetStyle() == B->GetStyle() && A->GetSize() == B->GetSize();
}

bool AreBrushesEqual(TBrush* A, TBrush* B) {
  if (!A || !B) return A == B;
  return A->GetColor() == B->GetColor() && A->GetStyle() == B->GetStyle();
}

AnsiString GetFontStyleName(TFontStyle AStyle) {
  // Indexed by the TFontStyle value, so the order here must follow that enumeration.
  static const unsigned Ids[4] = {sdxFontStyleBold, sdxFontStyleItalic, sdxFontStyleUnderline,
                                  sdxFontStyleStrikeOut};
  return dxPSLoadStr(Ids[AStyle]);
}

AnsiString FontInfoText(TFont* AFont) {
  // The format ends in a blank and the style part begins with one, so a styled font shows two
  // blanks before the bracket, as in "10 pt. Arial  [Bold, Italic]".
  AnsiString R = Format("%d %s %s ", {AFont->GetSize(), dxPSLoadStr(sdxPt), AnsiString(AFont->GetName())});
  AnsiString Styles;
  for (TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (AFont->GetStyle().Contains(S)) Styles += (Styles.empty() ? "" : ", ") + GetFontStyleName(S);
  if (!Styles.empty()) R += " [" + Styles + "]";
  return R;
}

namespace {
// Carries the wanted name into the enumeration callback and the answer out of it. Found separates
// a font that is not TrueType from a name the system does not know.
struct TTrueTypeQuery {
  AnsiString Name;
  bool Found = false;
  bool TrueType = false;
};

int TrueTypeFamilyProc(const LOGFONTA* Lf, const TEXTMETRICA*, DWORD FontType, LPARAM Data) {
  auto* Q = reinterpret_cast<TTrueTypeQuery*>(Data);
  // Returning 1 continues the enumeration and 0 ends it, so the first entry with the wanted name
  // decides.
  if (AnsiCompareText(Lf->lfFaceName, Q->Name) != 0) return 1;
  Q->Found = true;
  Q->TrueType = (FontType & TRUETYPE_FONTTYPE) != 0;
  return 0;
}
}  // namespace

// Looks in the two name lists first and enumerates the system's fonts just for a name in neither.
// The answer is then filed, so each found font name costs one enumeration until dxPSUtlFinalize.
bool IsTrueTypeFont(TFont* AFont) {
  if (!AFont) return false;
  const AnsiString Name = AFont->GetName();
  Integer I;
  if (NameCache(GTrueTypeFonts)->Find(Name, I)) return true;
  if (NameCache(GNonTrueTypeFonts)->Find(Name, I)) return false;
  TTrueTypeQuery Q{Name};
  try {
    HDC DC = ScreenDC();
    LOGFONTA Lf{};
    // The default charset together with the empty face name left by the zeroed structure makes
    // Windows go through the installed families instead of one.
    Lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(DC, &Lf, &TrueTypeFamilyProc, reinterpret_cast<LPARAM>(&Q), 0);
    ReleaseDC(nullptr, DC);
  } catch (const Exception&) {
    return false;
  }
  // An unknown name is not filed, so a font installed later is found by the next call.
  if (!Q.Found) return false;
  NameCache(Q.TrueType ? GTrueTypeFonts : GNonTrueTypeFonts)->Add(Name);
  return Q.TrueType;
}

TColor AddColorDeltas(TColor AColor, Integer DR, Integer DG, Integer DB) {
  // System colours such as clBtnFace are indexes, not channel values, and must be resolved before
  // the bytes are taken apart.
  const COLORREF C = ColorToRGB(AColor);
  // Clamping keeps a channel from spilling into its neighbour: 250 plus 10 stays at 255, and 5
  // minus 10 stops at 0.
  auto Ch = [](Integer V, Integer D) { return std::clamp(V + D, 0, 255); };
  return TColor(Ch(C & 0xFF, DR) | (Ch((C >> 8) & 0xFF, DG) << 8) | (Ch((C >> 16) & 0xFF, DB) << 16));
}

// --- glyphs and drawing ---

TBitmap* CreateGlyphBitmap(char AChar, Integer AWidth, Integer AHeight, Integer APointSize) {
  auto B = std::make_unique<TBitmap>();
  const bool Centred = AWidth != 0 && AHeight != 0;
  // The 16 is provisional: if either size is 0, the bitmap is resized below to the measured
  // character, and a single given size is dropped too.
  B->SetSize(AWidth ? AWidth : 16, AHeight ? AHeight : 16);
  TCanvas* C = B->Canvas();
  C->Font()->SetName("Marlett");
  C->Font()->SetSize(APointSize);
  C->Font()->SetColor(clWindowText);
  const AnsiString Text(1, AChar);
  const TSize Ext = C->TextExtent(Text);
  if (!Centred) B->SetSize(Ext.cx, Ext.cy);
  C->Brush()->SetColor(clBtnFace);
  // Filled after the final size is known, so the whole surface gets the background.
  C->FillRect({0, 0, B->GetWidth(), B->GetHeight()});
  C->Brush()->SetStyle(bsClear);
  if (Centred) C->TextOut((AWidth - Ext.cx) / 2, (AHeight - Ext.cy) / 2, Text);
  else C->TextOut(0, 0, Text);
  return B.release();
}

TBitmap* CreateGlyphBitmapByIndex(Integer AIndex, Integer AWidth, Integer AHeight, Integer APointSize) {
  // Index 0 alone selects '5'; any other value, negative ones included, selects '6'.
  return CreateGlyphBitmap(AIndex == 0 ? '5' : '6', AWidth, AHeight, APointSize);
}

// Uses the font, colours and background mode already selected into DC, so the caller sets those up
// first.
void DrawGlyphChar(HDC DC, const TRect& R, char AChar) { TextOutA(DC, R.Left, R.Top, &AChar, 1); }

HBRUSH HalftoneBrush() {
  if (!GHalftoneBrush) {
    // Black where x and y differ in parity: rows alternate 0x55 and 0xAA.
    Word Bits[8];
    // Rows of a CreateBitmap bitmap are word aligned, so eight pixels still take a whole Word,
    // with the pattern in its low byte.
    for (int Y = 0; Y < 8; ++Y) Bits[Y] = Y % 2 ? 0x55 : 0xAA;
    HBITMAP Pattern = CreateBitmap(8, 8, 1, 1, Bits);
    GHalftoneBrush = CreatePatternBrush(Pattern);
    // The brush holds its own copy of the pattern, so the bitmap is not needed any longer.
    DeleteObject(Pattern);
  }
  return GHalftoneBrush;
}

void DrawTextHalftoned(TCanvas* ACanvas, const TRect& R, const AnsiString& AText, TFont* AFont) {
  TBitmap B;
  B.Canvas()->SetFont(AFont);
  const TSize Ext = B.Canvas()->TextExtent(AText);
  // Empty text has no extent and leaves the canvas untouched.
  if (Ext.cx <= 0 || Ext.cy <= 0) return;
  B.SetSize(Ext.cx, Ext.cy);
  TCanvas* C = B.Canvas();
  C->SetFont(AFont);
  C->Brush()->SetColor(clWhite);
  C->FillRect({0, 0, Ext.cx, Ext.cy});
  HDC DC = C->GetHandle();
  const WideString W = AnsiToWide(AText);
  // Must come before the path is recorded: in opaque mode the character cells would enter the path
  // along with the letter shapes.
  SetBkMode(DC, TRANSPARENT);
  BeginPath(DC);
  ExtTextOutW(DC, 0, 0, 0, nullptr, W.c_str(), UINT(W.size()), nullptr);
  EndPath(DC);
  // From here the bitmap can be painted just inside the letters, so filling the full rectangle
  // below colours the text and leaves its surroundings white.
  SelectClipPath(DC, RGN_COPY);
  // A monochrome pattern brush paints its 0 bits in the text colour and its 1 bits in the
  // background colour. These two calls therefore turn the checkerboard into dots of the font's
  // colour on white.
  SetTextColor(DC, ColorToRGB(AFont->GetColor()));
  SetBkColor(DC, RGB(255, 255, 255));
  const TRect Full{0, 0, Ext.cx, Ext.cy};
  ::FillRect(DC, &Full, HalftoneBrush());
  SelectClipRgn(DC, nullptr);
  // Text larger than R gives a negative margin and sticks out equally on both sides; nothing clips
  // it to R here.
  const Integer X = R.Left + (R.Right - R.Left - Ext.cx) / 2, Y = R.Top + (R.Bottom - R.Top - Ext.cy) / 2;
  // With AND, white source pixels keep what is on the canvas, so only the coloured dots show and
  // no white box appears.
  BitBlt(ACanvas->GetHandle(), X, Y, Ext.cx, Ext.cy, DC, 0, 0, SRCAND);
}

bool LoadPSBitmap(TBitmap* ABitmap, const AnsiString& AName) {
  HBITMAP H = LoadProgramBitmap(AName.c_str());
  // ABitmap is touched only after the resource has been loaded, so it keeps its old picture on
  // failure.
  if (!H) return false;
  ABitmap->SetHandle(H);
  return true;
}

// --- system facts ---

TRect GetMonitorWorkArea(const TPoint& P) {
  MONITORINFO Info;
  if (HMONITOR M = MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST); M && GetMonitorInfoA(M, &Info)) return Info.rcWork;
  TRect R{};
  // Reports the primary monitor's work area, which serves when no monitor information can be had.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &R, 0);
  return R;
}

Integer ScreenPixelsPerInch() { return Screen ? Screen->PixelsPerInch() : 96; }

// Picks between the monitors nearest to the main form's top-left and bottom-right corners, by how
// much of the form lies in each work area. With a form from x = 1500 to 2500 and monitors meeting
// at 1920, the shares are 420 and 580 wide, so the right one wins. A tie goes to the bottom-right
// corner's monitor.
TRect GetDesktopWorkArea() {
  TCustomForm* Main = Application ? Application->MainForm() : nullptr;
  if (!Main) {
    TRect R{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &R, 0);
    return R;
  }
  const TRect B = Main->BoundsRect();
  const TRect A1 = GetMonitorWorkArea({B.Left, B.Top}), A2 = GetMonitorWorkArea({B.Right, B.Bottom});
  auto Area = [&](const TRect& A) {
    // Without the limit at 0, a form that misses the area in both directions would multiply two
    // negative lengths into a positive overlap.
    const Int64 W = std::max(0, std::min(A.Right, B.Right) - std::max(A.Left, B.Left));
    const Int64 H = std::max(0, std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top));
    return W * H;
  };
  return Area(A1) > Area(A2) ? A1 : A2;
}

AnsiString GetMachineName() {
  char Buf[16] = {};
  DWORD Size = sizeof(Buf);
  // On success, Size is the length without the closing zero, so it can be used directly as the
  // string length.
  return GetComputerNameA(Buf, &Size) ? AnsiString(Buf, Size) : AnsiString();
}

AnsiString GetCurrentUserName() {
  char Buf[257] = {};
  DWORD Size = sizeof(Buf);
  // GetUserNameA counts the closing zero in Size, unlike GetComputerNameA, so the text is taken up
  // to its terminator instead.
  return GetUserNameA(Buf, &Size) ? AnsiString(Buf) : AnsiString();
}

bool IsMouseWheelPresent() { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }
// Only the lowest bit of this metric is defined; the others must be masked off.
bool IsNetworkPresent() { return (GetSystemMetrics(SM_NETWORK) & 1) != 0; }

// --- page ranges ---

bool ParsePageRanges(const AnsiString& AText, TIntegers& APages) {
  // Pages are listed in the order of the text, and duplicates stay: "5, 1-3, 2" gives 5, 1, 2, 3,
  // 2. Blanks are dropped first, so "1 2" reads as page 12. Empty pieces between commas are
  // skipped, but any other unreadable piece empties the whole list.
  APages.clear();
  AnsiString Text;
  for (char C : AText)
    if (C != ' ') Text += C;
  size_t Start = 0;
  while (Start <= Text.size()) {
    // Without a further comma the piece runs to the end, and Start then moves past the size, which
    // ends the loop.
    const size_t Comma = std::min(Text.find(',', Start), Text.size());
    const AnsiString Piece = Text.substr(Start, Comma - Start);
    Start = Comma + 1;
    if (Piece.empty()) continue;
    Integer V;
    if (ToNonNegativeInt(Piece, V)) {
      if (Integer(APages.size()) >= MaxParsedPages) {
        APages.clear();
        return false;
      }
      APages.push_back(V);
      continue;
    }
    // Splits at the first dash, so the lower bound cannot be negative: "-3" leaves nothing before
    // the dash and fails. A second dash becomes the sign of the upper bound, so "1--3" fails as a
    // reversed range.
    const size_t Dash = Piece.find('-');
    Integer From, To;
    if (Dash == AnsiString::npos || !ToInt(Piece.substr(0, Dash), From) || !ToInt(Piece.substr(Dash + 1), To) ||
        To < From || Int64(To) - From + 1 > MaxParsedPages - Int64(APages.size())) {
      APages.clear();
      return false;
    }
    // Counts in 64 bits because a range may end at INT_MAX, where a 32-bit counter would overflow
    // before the loop could stop.
    for (Int64 P = From; P <= To; ++P) APages.push_back(Integer(P));
  }
  return !APages.empty();
}

// --- numbering ---

AnsiString IntToRoman(Integer AValue, bool AUpperCase) {
  if (AValue <= 0) return AnsiString();
  if (AValue > MaxRomanValue) return IntToStr(AValue);
  const char* const* Numerals = AUpperCase ? RomanUpper : RomanLower;
  AnsiString R;
  int I = 12;
  while (AValue > 0) {
    while (RomanValues[I] > AValue) --I;
    while (AValue >= RomanValues[I]) {
      R += Numerals[I];
      AValue -= RomanValues[I];
    }
  }
  return R;
}

// Reads any number of thousands, then at most one numeral each for hundreds, tens and units.
// "MCMXCIV" gives 1000 + 900 + 90 + 4 = 1994. Irregular forms such as "IIII" leave text over and
// fail, as do letters of the other case.
Integer RomanToInt(const AnsiString& AText, bool AUpperCase) {
  size_t Pos = 0;
  Integer Sum = 0;
  const char M = AUpperCase ? 'M' : 'm';
  while (Pos < AText.size() && AText[Pos] == M) {
    if (Sum > INT_MAX - 1000) return -1;
    Sum += 1000;
    ++Pos;
  }
  static const Integer Scale[3] = {100, 10, 1};
  for (int G = 0; G < 3; ++G)
    for (int D = 9; D >= 1; --D) {
      const AnsiString N = GroupNumeral(G, D, AUpperCase);
      // Digits are tried from 9 down so that longer numerals win: "VIII" is tested before "V", and
      // "IV" and "IX" before "I". A group with no match is simply absent and counts as 0.
      if (AText.compare(Pos, N.size(), N) == 0) {
        Pos += N.size();
        Sum += D * Scale[G];
        break;
      }
    }
  return Pos == AText.size() ? Sum : -1;
}

AnsiString IntToLetters(Integer AValue, bool AUpperCase) {
  if (AValue <= 0) return AnsiString();
  if (AValue > MaxLettersValue) return IntToStr(AValue);
  // Letters repeat instead of combining: 27 is "aa" and 28 is "bb". A remainder of 0 means z, and
  // the last full round already supplies its repetition, so 26 gives "z" and 52 gives "zz".
  const Integer Rest = AValue % 26;
  const char Letter = char((AUpperCase ? 'A' : 'a') + (Rest == 0 ? 25 : Rest - 1));
  return AnsiString(size_t(AValue / 26 + (Rest != 0 ? 1 : 0)), Letter);
}

Integer LettersToInt(const AnsiString& AText, bool AUpperCase) {
  if (AText.empty()) return 0;
  const char First = AUpperCase ? 'A' : 'a';
  // Only the first letter and the length count; the other characters are not compared with it.
  // "bb" gives 2 + 26 * 1 = 28.
  const Integer Pos = AText[0] - First + 1;
  if (Pos < 1 || Pos > 26) return 0;
  // The cap on the length keeps the product within an Integer for very long text.
  return Pos + 26 * Integer(std::min<size_t>(AText.size() - 1, size_t(MaxLettersValue)));
}

// --- texts ---

bool IsValidFileName(const AnsiString& AName) {
  if (Trim(AName).empty()) return false;
  // Backslash, slash and colon are not in the set, so a name with a path passes.
  return AName.find_first_of("<>\"[]|") == AnsiString::npos;
}

AnsiString ReplaceAllSubStr(const AnsiString& AText, const AnsiString& AFind, const AnsiString& AReplace) {
  if (AFind.empty()) return AText;
  AnsiString R = AText;
  // Rescans from the start after each replacement; a replacement that
  // contains the searched text would never end, so it is done in one pass.
  if (AReplace.find(AFind) != AnsiString::npos) {
    AnsiString Out;
    size_t Pos = 0, At;
    while ((At = R.find(AFind, Pos)) != AnsiString::npos) {
      Out += R.substr(Pos, At - Pos) + AReplace;
      Pos = At + AFind.size();
    }
    return Out + R.substr(Pos);
  }
  // Matches that form through a replacement are replaced as well: turning two blanks into one
  // reduces a run of four blanks to a single one.
  for (size_t At; (At = R.find(AFind)) != AnsiString::npos;) R.replace(At, AFind.size(), AReplace);
  return R;
}

void SplitString(const AnsiString& AText, char ADelimiter, TStrings* AStrings) {
  size_t Start = 0;
  while (Start <= AText.size()) {
    const size_t At = std::min(AText.find(ADelimiter, Start), AText.size());
    // Empty pieces are left out, so "a;;b" split at ';' adds two strings. They are added to what
    // AStrings already holds.
    if (At > Start) AStrings->Add(AText.substr(Start, At - Start));
    Start = At + 1;
  }
}

AnsiString RepeatString(const AnsiString& AText, Integer ACount) {
  AnsiString R;
  for (Integer I = 0; I < ACount; ++I) R += AText;
  return R;
}

AnsiString AddEndEllipsis(const AnsiString& AText) {
  if (AText.size() >= 3 && AText.compare(AText.size() - 3, 3, "...") == 0) return AText;
  return AText + "...";
}

AnsiString RemoveAccelChars(const AnsiString& AText) {
  AnsiString R;
  for (char C : AText)
    if (C != '&') R += C;
  return R;
}

AnsiString DropEndColon(const AnsiString& AText) {
  return !AText.empty() && AText.back() == ':' ? AText.substr(0, AText.size() - 1) : AText;
}

AnsiString DropEndEllipsis(const AnsiString& AText) {
  // Takes off all trailing dots, not just a group of three, so a text that ends in a single full
  // stop loses it too.
  size_t N = AText.size();
  while (N > 0 && AText[N - 1] == '.') --N;
  return AText.substr(0, N);
}

AnsiString DropClassPrefix(const AnsiString& AClassName) {
  return !AClassName.empty() && AClassName[0] == 'T' ? AClassName.substr(1) : AClassName;
}

namespace {
int ShowMessageBox(const AnsiString& AText, UINT Flags) {
  // Without an application object no box appears and the result is 0, which MessageQuestion
  // reports as a no.
  return Application ? Application->MessageBox(AText, Application->GetTitle(), Flags) : 0;
}
}  // namespace

void MessageError(const AnsiString& AText) {
  MessageBeep(MB_ICONEXCLAMATION);
  ShowMessageBox(AText, MB_ICONERROR);
}

void MessageWarning(const AnsiString& AText) {
  MessageBeep(MB_ICONEXCLAMATION);
  ShowMessageBox(AText, MB_ICONWARNING);
}

bool MessageQuestion(const AnsiString& AText) {
  MessageBeep(MB_ICONQUESTION);
  return ShowMessageBox(AText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// --- registry and lists ---

void LoadStringsFromRegistry(const AnsiString& AKey, TStrings* AStrings) {
  TRegistry Reg;
  try {
    // If the key cannot be opened, AStrings keeps its content; it is cleared only after the value
    // names have been read.
    if (!Reg.OpenKeyReadOnly(AKey)) return;
    TStringList Names;
    Reg.GetValueNames(&Names);
    AStrings->Clear();
    for (Integer I = 0; I < Names.GetCount(); ++I) AStrings->Add(Reg.ReadString(Names[I]));
  } catch (const ERegistryException&) {
    // What was read so far stays.
  }
}

void SaveStringsToRegistry(const AnsiString& AKey, TStrings* AStrings) {
  TRegistry Reg;
  try {
    // Values are named by position, so a shorter list would leave the tail of a longer earlier one
    // behind if the key were not removed first.
    if (Reg.KeyExists(AKey)) Reg.DeleteKey(AKey);
    if (!Reg.OpenKey(AKey, true)) return;
    for (Integer I = 0; I < AStrings->GetCount(); ++I) Reg.WriteString(IntToStr(I), (*AStrings)[I]);
  } catch (const ERegistryException&) {
  }
}

void AppendList(const std::vector<void*>& ASource, std::vector<void*>& ADest) {
  // The two must be different vectors, because insert may not take its range from the vector it is
  // extending.
  ADest.insert(ADest.end(), ASource.begin(), ASource.end());
}

void OffsetListItems(TIntegers& AList, Integer ADelta) {
  for (Integer& V : AList) V += ADelta;
}

void PlaceDialogButtons(const std::vector<TControl*>& AButtons, Integer AGap, Integer ARightEdge, Integer ATop) {
  Integer Right = ARightEdge;
  for (TControl* B : AButtons) {
    // Skipped before Right moves, so a hidden or missing button leaves no gap. With a right edge
    // of 400, a gap of 6 and visible buttons 75 wide, the left sides are 325 and 244.
    if (!B || !B->GetVisible()) continue;
    B->SetBounds(Right - B->GetWidth(), ATop, B->GetWidth(), B->GetHeight());
    Right -= B->GetWidth() + AGap;
  }
}

// --- tags ---

Integer ObjectToTag(TObject* AObject) {
  if (!AObject) return 0;
  // The same object gets the same tag again. The search is linear, and entries are not removed one
  // by one, because that would shift the tags already given out. The table does not own its
  // objects, so they must outlive the use of their tags.
  auto It = std::find(GTagObjects.begin(), GTagObjects.end(), AObject);
  if (It != GTagObjects.end()) return Integer(It - GTagObjects.begin()) + 1;
  GTagObjects.push_back(AObject);
  return Integer(GTagObjects.size());
}

TObject* TagToObject(Integer ATag) {
  // Zero, negative and out-of-range tags all give nullptr.
  return ATag > 0 && size_t(ATag) <= GTagObjects.size() ? GTagObjects[size_t(ATag) - 1] : nullptr;
}

bool LoadPSIcon(TIcon* AIcon, const AnsiString& AName) {
  TBitmap B;
  if (!LoadPSBitmap(&B, AName)) return false;
  // The list's image size is that of the bitmap, so the whole bitmap becomes image 0, which is
  // then extracted as an icon.
  TImageList L(nullptr, B.GetWidth(), B.GetHeight());
  L.AddMasked(&B, B.Canvas()->GetPixel(0, B.GetHeight() - 1));
  HICON H = ImageList_GetIcon(L.GetHandle(), 0, ILD_NORMAL);
  if (!H) return false;
  AIcon->SetHandle(H);
  return true;
}

// --- more system facts and helpers ---

bool IsWinVersionOrLater(DWORD AMajor, DWORD AMinor) {
  OSVERSIONINFOA Info;
  if (!GetVersionExA(&Info)) return false;
  // The minor number counts only when the major ones are equal: asked for 6.1, version 10.0 passes
  // on its major number alone.
  return Info.dwMajorVersion > AMajor || (Info.dwMajorVersion == AMajor && Info.dwMinorVersion >= AMinor);
}

HGLOBAL CopyGlobalMemory(HGLOBAL AMemory) {
  if (!AMemory) return nullptr;
  const SIZE_T Size = GlobalSize(AMemory);
  HGLOBAL Copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Size);
  if (!Copy) return nullptr;
  const void* From = GlobalLock(AMemory);
  void* To = GlobalLock(Copy);
  // If either block cannot be locked, the caller still receives a copy, filled with zeros.
  if (From && To && Size) std::memcpy(To, From, Size);
  GlobalUnlock(Copy);
  GlobalUnlock(AMemory);
  return Copy;
}

HWND CreateUtilityWindow(const TWndMethod& AMethod) { return AllocateHWnd(AMethod); }

void DestroyUtilityWindow(HWND& AWnd) {
  if (AWnd && IsWindow(AWnd)) DeallocateHWnd(AWnd);
  // Cleared in either case, so a second call with the same variable does nothing.
  AWnd = nullptr;
}

COLORREF GetNearestScreenColor(COLORREF AColor) {
  HDC DC = GetDC(nullptr);
  const COLORREF R = GetNearestColor(DC, AColor);
  ReleaseDC(nullptr, DC);
  return R;
}

void SetFontNonAntialiased(TFont* AFont) {
  LOGFONTA Lf;
  // Reads the font's current description first, so that its other attributes carry over and just
  // the quality changes. If it cannot be read, the font stays as it is.
  if (!GetObjectA(AFont->GetHandle(), sizeof(Lf), &Lf)) return;
  Lf.lfQuality = NONANTIALIASED_QUALITY;
  AFont->SetHandle(CreateFontIndirectA(&Lf));
}

void SnapToDevicePixels(HDC DC, TPoint& A, TPoint& B) {
  if (!DC) return;
  TPoint P[2] = {A, B};
  // The trip to device units and back does the rounding. With 10 logical units to a pixel and
  // origins at 0, an x of 14 becomes pixel 1 and returns as 10.
  LPtoDP(DC, P, 2);
  DPtoLP(DC, P, 2);
  A = P[0];
  B = P[1];
}

// --- check-state images ---

void DrawCheckGlyph(TCanvas* ACanvas, const TRect& R, TdxCheckState AState) {
  TCanvas* C = ACanvas;
  C->Font()->SetName("Marlett");
  C->Font()->SetSize(10);
  // The parts are laid over one another, so their background must stay clear or each would wipe
  // out those before it. The canvas keeps this brush style and the changed font afterwards.
  C->Brush()->SetStyle(bsClear);
  const TSize Ext = C->TextExtent("g");
  const Integer X = R.Left + (R.Right - R.Left - Ext.cx) / 2, Y = R.Top + (R.Bottom - R.Top - Ext.cy) / 2;
  auto Part = [&](char Ch, TColor Color) {
    C->Font()->SetColor(Color);
    C->TextOut(X, Y, AnsiString(1, Ch));
  };
  Part('f', clBtnShadow);
  Part('e', clBtnShadow);
  // Drawn after the two shadow parts and before the mark, which it would otherwise cover.
  Part('g', AState == cbsGrayed ? clBtnFace : clWindow);
  if (AState != cbsUnchecked) Part('b', clWindowText);
}

void FillCheckStateImages(TImageList* AImages) {
  const Integer W = AImages->GetWidth(), H = AImages->GetHeight();
  for (int I = 0; I < 4; ++I) {
    TBitmap B;
    B.SetSize(W, H);
    B.Canvas()->Brush()->SetColor(clFuchsia);
    B.Canvas()->FillRect({0, 0, W, H});
    // Image 0 stays pure background and is therefore fully transparent. The shift by one matches
    // CheckStateImageIndex, which holds only if AImages is empty at the start, because the images
    // are appended.
    if (I > 0) DrawCheckGlyph(B.Canvas(), {0, 0, W, H}, TdxCheckState(I - 1));
    AImages->AddMasked(&B, clFuchsia);
  }
}

TBitmap* CreateDoubleGlyphBitmap(Integer AIndex, Integer AWidth, Integer AHeight, Integer APointSize) {
  std::unique_ptr<TBitmap> Glyph(CreateGlyphBitmapByIndex(AIndex, AWidth, AHeight, APointSize));
  // Without transparency the second copy, which overlaps the first, would paint its background
  // over it.
  Glyph->SetTransparent(true);
  auto B = std::make_unique<TBitmap>();
  B->SetSize(AWidth ? AWidth : 16, AHeight ? AHeight : 16);
  B->Canvas()->Brush()->SetColor(clBtnFace);
  B->Canvas()->FillRect({0, 0, B->GetWidth(), B->GetHeight()});
  B->Canvas()->Draw(0, 2, Glyph.get());
  B->Canvas()->Draw(0, -1, Glyph.get());
  return B.release();
}

// --- list views ---

void LoadListViewColumnWidths(TListView* AView, const AnsiString& AKey) {
  TRegistry Reg;
  try {
    if (!Reg.OpenKeyReadOnly(AKey + "\\" + AView->GetName() + "\\ColumnWidths")) return;
    TListColumns* Cols = AView->GetColumns();
    Cols->BeginUpdate();
    try {
      for (Integer I = 0; I < Cols->Count(); ++I) {
        const AnsiString Name = Format("Column%d", {I});
        // A width a column can take: odd values in the store are clamped.
        if (Reg.ValueExists(Name)) Cols->Items(I)->SetWidth(std::clamp(Reg.ReadInteger(Name), 0, 32767));
      }
    } catch (...) {
      // Keeps BeginUpdate and EndUpdate balanced when a read fails. The exception then goes on,
      // and the outer handler swallows it if it comes from the registry.
      Cols->EndUpdate();
      throw;
    }
    Cols->EndUpdate();
  } catch (const ERegistryException&) {
  }
}

void SaveListViewColumnWidths(TListView* AView, const AnsiString& AKey) {
  const AnsiString Key = AKey + "\\" + AView->GetName() + "\\ColumnWidths";
  TRegistry Reg;
  try {
    // Drops the old widths first, so columns that no longer exist leave no values behind.
    if (Reg.KeyExists(Key)) Reg.DeleteKey(Key);
    if (!Reg.OpenKey(Key, true)) return;
    TListColumns* Cols = AView->GetColumns();
    for (Integer I = 0; I < Cols->Count(); ++I) Reg.WriteInteger(Format("Column%d", {I}), Cols->Items(I)->GetWidth());
  } catch (const ERegistryException&) {
  }
}

// Adds to AList in item order without clearing it, so the caller starts with an empty list if it
// wants just this selection.
void GetListViewSelectedData(TListView* AView, std::vector<void*>& AList) {
  TListItems* Items = AView->GetItems();
  for (Integer I = 0; I < Items->Count(); ++I)
    if (Items->Item(I)->GetSelected()) AList.push_back(Items->Item(I)->GetData());
}

// Adds to the current selection without clearing it. Each data pointer selects the first item that
// carries it, and pointers without an item are ignored. The view scrolls to the first match in
// AList order, which need not be the topmost item.
void SelectListViewItemsByData(TListView* AView, const std::vector<void*>& AList) {
  TListItems* Items = AView->GetItems();
  bool First = true;
  for (void* Data : AList)
    for (Integer I = 0; I < Items->Count(); ++I)
      if (Items->Item(I)->GetData() == Data) {
        Items->Item(I)->SetSelected(true);
        if (First) Items->Item(I)->MakeVisible(false);
        First = false;
        break;
      }
}

// --- font facts in an edit, graphics ---

void FontInfoToEdit(TFont* AFont, TCustomEdit* AEdit) {
  if (!AFont || !AEdit) return;
  // Both colours are then compared as RGB, so a system colour and a fixed one that look alike
  // count as the same.
  AEdit->SetText(FontInfoText(AFont));
  // A text in the background's own colour would not be seen.
  const bool Invisible = ColorToRGB(AFont->GetColor()) == ColorToRGB(AEdit->GetColor());
  AEdit->GetFont()->SetColor(Invisible ? clWindowText : AFont->GetColor());
}

namespace {
// Equality of graphics is the graphic's own protected test.
struct TGraphicAccess : TGraphic {
  using TGraphic::Equals;
};
}  // namespace

bool AreGraphicsEqual(TGraphic* A, TGraphic* B) {
  if (A == B) return true;
  if (!A || !B) return false;
  // The using declaration makes the protected test nameable, yet the pointer still has the type of
  // a TGraphic member, so it applies to any graphic without a cast.
  return (A->*(&TGraphicAccess::Equals))(B);
}

bool AreBitmapsEqual(TBitmap* A, TBitmap* B) { return AreGraphicsEqual(A, B); }

TGraphic* CreateGraphicOfClass(TClass AClass) {
  // The class is checked before anything is built, so no object of a foreign class is constructed.
  if (!AClass || !AClass->InheritsFrom(TGraphic::StaticClass())) return nullptr;
  std::unique_ptr<TObject> O(AClass->Create());
  auto* G = dynamic_cast<TGraphic*>(O.get());
  // Ownership leaves O only once the cast has succeeded; otherwise O deletes the object on return.
  if (G) O.release();
  return G;
}

TCustomImageList* ShellLargeImages() { return ShellImageList(false); }
TCustomImageList* ShellSmallImages() { return ShellImageList(true); }

// --- control properties kept for descendants ---

namespace {
// This and the next two types are never instantiated. They only open a protected member by name,
// so that the functions below can call it on an ordinary control or menu.
struct TControlProtected : TControl {
  using TControl::DoContextPopup;
};
struct TWinControlProtected : TWinControl {
  using TWinControl::UpdateBounds;
};
struct TPopupMenuProtected : TPopupMenu {
  using TPopupMenu::DoPopup;
};
}  // namespace

TColor GetControlColor(TControl* AControl) { return AControl->GetColor(); }
TFont* GetControlFont(TControl* AControl) { return AControl->GetFont(); }
AnsiString GetControlText(TControl* AControl) { return AControl->GetText(); }
TControlStyle GetControlStyle(TControl* AControl) { return AControl->ControlStyle(); }
bool GetControlCtl3D(TWinControl* AControl) { return AControl->GetCtl3D(); }
TPopupMenu* GetControlPopupMenu(TControl* AControl) { return AControl->GetPopupMenu(); }

TBorderStyle GetRichEditBorderStyle(TCustomRichEdit* AControl) { return AControl->GetBorderStyle(); }

TStrings* GetRichEditLines(TCustomRichEdit* AControl) { return AControl->GetLines(); }

void SetEditParentBackground(TWinControl* AControl, bool Value) { AControl->SetParentBackground(Value); }

bool DoControlContextPopup(TControl* AControl, const TPoint& AMousePos) {
  // Set beforehand because the handler receives it by reference and may leave it alone, which then
  // means not handled.
  bool Handled = false;
  (AControl->*(&TControlProtected::DoContextPopup))(AMousePos, Handled);
  return Handled;
}

void DoPopupMenuPopup(TPopupMenu* APopupMenu) {
  // The menu passes itself as the sender; a null menu is ignored.
  if (APopupMenu) (APopupMenu->*(&TPopupMenuProtected::DoPopup))(APopupMenu);
}

void SendControlCancelMode(TWinControl* AControl, TControl* ASender) {
  // The sender travels as a plain address in the message, so the receiver has to cast it back to
  // TControl.
  if (AControl) AControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(ASender));
}

void UpdateControlBounds(TWinControl* AControl) {
  if (AControl) (AControl->*(&TWinControlProtected::UpdateBounds))();
}
