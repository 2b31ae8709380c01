/*
 * Turns pattern classes into GDI pattern brushes. Register lists a class with a factory, and the
 * first request for its item runs the item constructor, which asks the class for its bits, paints
 * them into a monochrome bitmap, enlarges that for a printer if the pattern wants scaling, and
 * makes the brush from it. Fill patterns yield one brush, edge patterns a horizontal and a
 * vertical one. The printer resolution is read only while an item is being built, so printer items
 * already made must be reset before a changed resolution shows.
 */
#include "printing/report/dxPSFillPatterns.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Format.h"
#include "platform/win/Spooler.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/report/dxPSClassOps.h"

namespace {
// Zero or less means not set; DefaultPrinterResolution then asks the devices.
Integer GPrinterResolution = 0;

// LOGPIXELSY of the printer being printed on: the print device's current
// printer, else the default printer, 600 when there is none.
Integer DefaultPrinterResolution() {
  if (GPrinterResolution > 0) return GPrinterResolution;
  if (PrintDeviceExists() && IsPrinterAvailable(false)) {
    const int Ppi = GetDeviceCaps(PrintDevice()->GetHandle(), LOGPIXELSY);
    if (Ppi > 0) return Ppi;
  }
  // Reached when no print device is available or it reported no usable value. The DC is opened
  // just for the query and closed at once.
  char Name[256] = {};
  DWORD Size = sizeof Name;
  if (GetDefaultPrinterA(Name, &Size)) {
    if (HDC Dc = CreateDCA(nullptr, Name, nullptr, nullptr)) {
      const int Ppi = GetDeviceCaps(Dc, LOGPIXELSY);
      DeleteDC(Dc);
      if (Ppi > 0) return Ppi;
    }
  }
  return 600;
}

// A monochrome W x H bitmap whose pixel (x, y) is white when White(x, y).
template <class F>
HBITMAP MonoBitmap(Integer W, Integer H, F White) {
  // CreateBitmap expects each row padded to 16 bits: 8 pixels take 2 bytes, 17 take 4.
  const Integer Stride = ((W + 15) / 16) * 2;
  std::vector<Byte> Bits(std::size_t(Stride) * std::size_t(H), 0);
  // The leftmost pixel is the high bit of its byte, so X = 10 sets 0x20 in the row's second byte.
  // Pixels that White refuses stay 0, which is black.
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X)
      if (White(X, Y)) Bits[std::size_t(Y) * Stride + std::size_t(X / 8)] |= Byte(0x80 >> (X % 8));
  return CreateBitmap(W, H, 1, 1, Bits.data());
}

// Src stretched into a new monochrome bitmap of W x H.
HBITMAP Stretched(HBITMAP Src, Integer SW, Integer SH, Integer W, Integer H) {
  HBITMAP Dst = CreateBitmap(W, H, 1, 1, nullptr);
  HDC S = CreateCompatibleDC(nullptr), D = CreateCompatibleDC(nullptr);
  HGDIOBJ OS = SelectObject(S, Src), OD = SelectObject(D, Dst);
  // Without this the default mode would AND dropped pixels into their neighbours when shrinking,
  // thickening the black lines.
  SetStretchBltMode(D, COLORONCOLOR);
  StretchBlt(D, 0, 0, W, H, S, 0, 0, SW, SH, SRCCOPY);
  // Both bitmaps must leave their DCs here: the callers delete Src right after the call, and GDI
  // does not delete a bitmap that is still selected.
  SelectObject(S, OS);
  SelectObject(D, OD);
  DeleteDC(S);
  DeleteDC(D);
  return Dst;
}

}  // namespace

// Affects items built from now on; those already in the slots keep their size until
// ResetPrintItems.
void dxSetPatternPrinterResolution(Integer APixelsPerInch) { GPrinterResolution = APixelsPerInch; }

const TdxPSFillPattern* dxFillPattern(TClass AClass) { return dxClassOps<TdxPSFillPattern>(AClass); }

void TdxPSFillPattern::Register(TClass AClass) { dxPSFillPatternFactory()->Register(AClass); }
// Asks for read access and accepts a null factory, so a class can be unregistered when there is no
// factory to hold it.
void TdxPSFillPattern::Unregister(TClass AClass) {
  if (auto* F = TdxPSFillPatternFactory::AccessInstance(dxPSAccessRead)) F->Unregister(AClass);
}

AnsiString TdxPSSolidFillPattern::Name() const { return dxPSLoadStr(sdxPatternSolid); }

// Each use defines Bits and Name of one class. The words are rows from the top and their low bit
// is the left column: 0xFFBF clears bit 6 alone, a foreground dot in column 6, and eight of them
// make the vertical line.
#define SX_PATTERN_BODY(Class, NameId, ...)                                     \
  TdxPSFillPatternBits Class::Bits() const { return TdxPSFillPatternBits{__VA_ARGS__}; } \
  AnsiString Class::Name() const { return dxPSLoadStr(NameId); }
SX_PATTERN_BODY(TdxPSGray50FillPattern, sdxPatternGray50,
                0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA)
SX_PATTERN_BODY(TdxPSHorizontalFillPattern, sdxPatternHorizontal,
                0xFFFF, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)
SX_PATTERN_BODY(TdxPSVerticalFillPattern, sdxPatternVertical,
                0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF)
SX_PATTERN_BODY(TdxPSFDiagonalFillPattern, sdxPatternFDiagonal,
                0xFFFE, 0xFFFD, 0xFFFB, 0xFFF7, 0xFFEF, 0xFFDF, 0xFFBF, 0xFF7F)
SX_PATTERN_BODY(TdxPSBDiagonalFillPattern, sdxPatternBDiagonal,
                0xFF7F, 0xFFBF, 0xFFDF, 0xFFEF, 0xFFF7, 0xFFFB, 0xFFFD, 0xFFFE)
SX_PATTERN_BODY(TdxPSCrossFillPattern, sdxPatternCross,
                0xFFBF, 0x0000, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF, 0xFFBF)
SX_PATTERN_BODY(TdxPSDiagCrossFillPattern, sdxPatternDiagCross,
                0xFF7E, 0xFFBD, 0xFFDB, 0xFFE7, 0xFFE7, 0xFFDB, 0xFFBD, 0xFF7E)
#undef SX_PATTERN_BODY

// --- fill items ---

TdxPSFillPatternItem::TdxPSFillPatternItem(TClass APattern, bool AIsPrinter) : FPattern(APattern) {
  const auto* P = dxFillPattern(APattern);
  const TSize D = P->Dimensions();
  // At least 8 x 8 whatever Dimensions says, which gives the eight rows of Bits room.
  const Integer W = std::max<Integer>(D.cx, 8), H = std::max<Integer>(D.cy, 8);
  const TdxPSFillPatternBits Rows = P->Bits();
  HBITMAP Bmp = MonoBitmap(W, H, [&](Integer X, Integer Y) {
    // Rows past the array and columns past the 16-bit word count as clear, hence foreground. A
    // pattern that keeps the base class's empty Bits, as the solid one does, comes out entirely
    // foreground.
    const Word Row = Y < Integer(Rows.size()) ? Rows[std::size_t(Y)] : 0;
    return X < 16 && (Row >> X) & 1;
  });
  if (AIsPrinter && P->RequiredScaling()) {
    // The printer's vertical resolution serves both directions.
    const Integer Ppi = DefaultPrinterResolution();
    // At 600 ppi against a 96 ppi screen, 8 pixels become 8 * 600 / 96 = 50. The lower bound of 1
    // keeps the bitmap from vanishing on a coarse device.
    const Integer SW = std::max<Integer>(1, W * Ppi / ScreenPixelsPerInch());
    const Integer SH = std::max<Integer>(1, H * Ppi / ScreenPixelsPerInch());
    HBITMAP Big = Stretched(Bmp, W, H, SW, SH);
    DeleteObject(Bmp);
    Bmp = Big;
  }
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetHandle(Bmp);
  FBrush = CreatePatternBrush(FBitmap->GetHandle());
}

TdxPSFillPatternItem::~TdxPSFillPatternItem() {
  // Deleting a pattern brush leaves its bitmap alone; FBitmap frees that as a member afterwards.
  if (FBrush) DeleteObject(FBrush);
}

// --- fill factory ---

TdxPSFillPatternFactory* dxPSFillPatternFactory() { return TdxPSFillPatternFactory::Instance(); }

void dxRaisePatternNotRegistered(TClass APattern) {
  throw EdxPSFillPattern(Format(dxPSLoadStr(sdxPatternNotRegistered), {APattern->ClassName()}));
}

void TdxPSFillPatternFactory::Register(TClass APattern) {
  // Add refuses null and repeats, so ClassName is asked of a real, newly listed class. The lookup
  // by name avoids registering a class the streaming registry already knows.
  if (FSlots.Add(APattern) && !GetClass(APattern->ClassName())) RegisterClass(APattern);
}

// Destroys the items built for the class too, so brush handles taken from them end here.
void TdxPSFillPatternFactory::Unregister(TClass APattern) { FSlots.Remove(APattern); }

void TdxPSFillPatternFactory::FinalizeInstance() {
  FSlots.Clear();
  inherited::FinalizeInstance();
}

// --- edge patterns ---

AnsiString TdxPSSolidEdgePattern::Name() const { return dxPSLoadStr(sdxPatternSolid); }

TdxPSEdgePatternItem::TdxPSEdgePatternItem(TClass APattern, bool AIsPrinter) {
  const auto* P = dynamic_cast<const TdxPSEdgePattern*>(dxBorderKind(APattern));
  // A class that is no edge pattern leaves P null and gets a 1 x 1 white bitmap. The upper bound
  // of 32 keeps the shift in Black inside the 32-bit word.
  const Integer S = std::clamp<Integer>(P ? P->Size() : 0, 1, 32);
  // Pos picks the word by its parity and Line the bit within it. H and V pass X and Y in opposite
  // order, so one is the other transposed. The unsigned cast makes the shift of a negative word,
  // such as the solid pattern's -1, well defined.
  auto Black = [&](Integer Line, Integer Pos) { return P && (std::uint32_t(P->Bits(Pos % 2)) >> Line) & 1; };
  HBITMAP H = MonoBitmap(S, S, [&](Integer X, Integer Y) { return !Black(Y, X); });
  HBITMAP V = MonoBitmap(S, S, [&](Integer X, Integer Y) { return !Black(X, Y); });
  if (AIsPrinter && P && P->RequiredScaling()) {
    const Integer Ppi = DefaultPrinterResolution();
    // Whole multiples of the unscaled size keep the pattern's period.
    const Integer Scaled = std::max<Integer>(S, S * Ppi / ScreenPixelsPerInch() / S * S);
    // B points at H and V themselves, so the array below picks up the enlarged bitmaps.
    for (HBITMAP* B : {&H, &V}) {
      HBITMAP Big = Stretched(*B, S, S, Scaled, Scaled);
      DeleteObject(*B);
      *B = Big;
    }
  }
  // GetBitmap and GetBrush index by AVertical, so horizontal must stay at 0 and vertical at 1.
  HBITMAP Made[2] = {H, V};
  for (int i = 0; i < 2; ++i) {
    FBitmaps[i] = std::make_unique<TBitmap>();
    FBitmaps[i]->SetHandle(Made[i]);
    FBrushes[i] = CreatePatternBrush(FBitmaps[i]->GetHandle());
  }
}

TdxPSEdgePatternItem::~TdxPSEdgePatternItem() {
  for (HBRUSH B : FBrushes)
    if (B) DeleteObject(B);
}

TdxPSEdgePatternFactory* dxPSEdgePatternFactory() { return TdxPSEdgePatternFactory::Instance(); }

void TdxPSEdgePatternFactory::Register(TClass APattern) {
  // An edge pattern is also a cell border, so its first listing registers it there as well.
  if (FSlots.Add(APattern)) TdxPSCustomCellBorder::Register(APattern);
}

void TdxPSEdgePatternFactory::Unregister(TClass APattern) { FSlots.Remove(APattern); }

void TdxPSEdgePatternFactory::FinalizeInstance() {
  FSlots.Clear();
  inherited::FinalizeInstance();
}

// --- start and end ---

void dxPSFillPatternsInitialize() {
  // Running this again adds nothing, since Add turns away classes already listed.
  for (TClass C : {TdxPSSolidFillPattern::StaticClass(), TdxPSGray50FillPattern::StaticClass(),
                   TdxPSHorizontalFillPattern::StaticClass(), TdxPSVerticalFillPattern::StaticClass(),
                   TdxPSFDiagonalFillPattern::StaticClass(), TdxPSBDiagonalFillPattern::StaticClass(),
                   TdxPSCrossFillPattern::StaticClass(), TdxPSDiagCrossFillPattern::StaticClass()})
    dxPSFillPatternFactory()->Register(C);
  dxPSEdgePatternFactory()->Register(TdxPSSolidEdgePattern::StaticClass());
}

void dxPSFillPatternsFinalize() {
  TdxPSFillPatternFactory::ReleaseInstance();
  TdxPSEdgePatternFactory::ReleaseInstance();
}
