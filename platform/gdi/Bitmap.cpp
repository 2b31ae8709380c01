/*
 * Keeps a picture in one owned GDI bitmap and carries it through resizing, format changes,
 * copying, storing and drawing. A change that needs another bitmap builds the new one first and
 * hands it to ReplaceHandle, which detaches the canvas DC, drops the mask and frees the old
 * bitmap; Changed then tells the listeners. Loading and conversion to a DIB meet in LoadFromDib.
 * While there is no handle, the type, format and monochrome fields describe the bitmap that
 * SetSize will make next.
 */
#include "platform/gdi/Bitmap.h"

#include <cstring>
#include <utility>
#include <vector>
#include "platform/gdi/Blit.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/gdi/GraphicsBitmaps_p.h"

// Counts storage bits, not colour bits: pf15bit takes a full 16-bit word like pf16bit.
Integer PixelFormatBits(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

namespace {
TBitmapObject* BitmapObject(HBITMAP H) { return static_cast<TBitmapObject*>(GdiLookup(H, OBJ_BITMAP)); }

// At 16 and 32 bits the depth alone does not settle the format, so the channel masks decide. A red
// mask of 0 counts as the default layout: 5-5-5 at 16 bits, plain 8-8-8 at 32. Other layouts come
// out as pfCustom.
TPixelFormat FormatOfObject(const TBitmapObject& B) {
  switch (B.BitsPerPixel) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
      if (B.RedMask == 0 || B.RedMask == 0x7C00) return pf15bit;
      if (B.RedMask == 0xF800 && B.GreenMask == 0x07E0 && B.BlueMask == 0x001F) return pf16bit;
      return pfCustom;
    case 24: return pf24bit;
    case 32:
      if (B.RedMask == 0 || (B.RedMask == 0xFF0000 && B.GreenMask == 0xFF00 && B.BlueMask == 0xFF))
        return pf32bit;
      return pfCustom;
    default: return pfCustom;
  }
}

// Follows the same rules as FormatOfObject, with Masks holding red, green and blue in that order.
TPixelFormat FormatOfDib(const TDib& D) {
  switch (D.BitCount()) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
      if (D.Masks[0] == 0xF800 && D.Masks[1] == 0x07E0 && D.Masks[2] == 0x001F) return pf16bit;
      return D.Masks[0] == 0x7C00 || D.Masks[0] == 0 ? pf15bit : pfCustom;
    case 24: return pf24bit;
    case 32:
      return D.Masks[0] == 0 || (D.Masks[0] == 0xFF0000 && D.Masks[1] == 0xFF00 && D.Masks[2] == 0xFF)
                 ? pf32bit
                 : pfCustom;
    default: return pfCustom;
  }
}
}  // namespace

// --- TBitmapCanvas ---------------------------------------------------------------------

TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

void TBitmapCanvas::CreateHandle() {
  if (FDC) return;
  HDC Dc = CreateCompatibleDC(nullptr);
  if (!Dc) throw EOutOfMemory("Out of system resources");
  // The objects the DC came with are kept so that FreeContext can put them back.
  if (FBitmap->FHandle) FOldBitmap = SelectObject(Dc, FBitmap->FHandle);
  if (FBitmap->FPalette) {
    FOldPalette = SelectPalette(Dc, FBitmap->FPalette, TRUE);
    RealizePalette(Dc);
  }
  FDC = Dc;
  SetHandle(Dc);
}

// Needed before the bitmap or palette is deleted, given away or selected elsewhere, since GDI lets
// a bitmap sit in only one DC at a time. Does nothing without a DC. Clearing FDC lets CreateHandle
// build a fresh one around whatever handle the bitmap holds by then.
void TBitmapCanvas::FreeContext() {
  if (!FDC) return;
  SetHandle(nullptr);
  if (FOldBitmap) SelectObject(FDC, FOldBitmap);
  if (FOldPalette) SelectPalette(FDC, FOldPalette, TRUE);
  DeleteDC(FDC);
  FDC = nullptr;
  FOldBitmap = nullptr;
  FOldPalette = nullptr;
}

// --- TBitmap -------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first: its destructor deselects FHandle and FPalette, which are deleted below.
  FCanvas.reset();
  FreeMask();
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    // Drawing through the canvas reports back here: the mask is dropped before the change, and
    // Changed runs after it.
    FCanvas->OnChanging = TNotifyEvent(this, &TBitmap::CanvasChanging);
    FCanvas->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
  }
  return FCanvas.get();
}

void TBitmap::CanvasChanging(TObject*) { FreeMask(); }
void TBitmap::CanvasChanged(TObject*) { Changed(this); }

void TBitmap::Changed(TObject* Sender) {
  FreeMask();
  inherited::Changed(Sender);
}

void TBitmap::FreeMask() {
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
}

// Takes ownership of Bmp. With a null Bmp the size becomes 0 by 0 while FPixelFormat and
// FMonochrome keep their values, so callers that empty the bitmap set afterwards whatever should
// differ.
void TBitmap::ReplaceHandle(HBITMAP Bmp, TBitmapHandleType Type, Integer W, Integer H) {
  if (FCanvas) FCanvas->FreeContext();
  FreeMask();
  if (FHandle && FHandle != Bmp) DeleteObject(FHandle);
  FHandle = Bmp;
  FHandleType = Type;
  FWidth = Bmp ? W : 0;
  FHeight = Bmp ? H : 0;
  if (auto* B = BitmapObject(Bmp)) {
    FMonochrome = B->BitsPerPixel == 1;
    FPixelFormat = Type == bmDDB ? pfDevice : FormatOfObject(*B);
  }
}

// For a device bitmap Format is ignored and FMonochrome picks 1 bit or screen depth, so callers
// must set FMonochrome before calling. The caller owns the result, which starts out white.
HBITMAP TBitmap::MakeBlank(Integer W, Integer H, TPixelFormat Format, TBitmapHandleType Type) const {
  HBITMAP Bmp;
  if (Type == bmDDB) {
    CheckDibSize(W, H, FMonochrome ? 1 : 32);
    Bmp = FMonochrome ? CreateBitmap(W, H, 1, 1, nullptr) : CreateCompatibleBitmap(GxScreenDC(), W, H);
  } else {
    Bmp = GxCreateSection(W, H, Format == pfDevice ? pf32bit : Format, {});
  }
  if (!Bmp) throw EOutOfMemory("Out of system resources");
  GxFill(Bmp, W, H, WHITENESS);
  return Bmp;
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (AWidth == 0 || AHeight == 0) {
    // Read while the handle still exists; afterwards GetPixelFormat can only report the stored
    // field.
    const TPixelFormat Keep = GetPixelFormat();
    ReplaceHandle(nullptr, FHandleType, 0, 0);
    FPixelFormat = Keep;
    // ReplaceHandle zeroed both sides, but the side that is not zero must survive. SetWidth(10) on
    // a new bitmap stores 10 by 0 without a handle, and SetHeight(5) then creates the 10 by 5
    // bitmap.
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
    return;
  }
  HBITMAP New = MakeBlank(AWidth, AHeight, GetPixelFormat(), FHandleType);
  if (FHandle) {
    if (FCanvas) FCanvas->FreeContext();
    GxCopyColorTable(New, FHandle);
    // Going from 100 by 50 to 60 by 80 copies 60 by 50 pixels; the 30 rows below stay white from
    // MakeBlank.
    GxCopy(New, FHandle, std::min(AWidth, FWidth), std::min(AHeight, FHeight));
  }
  ReplaceHandle(New, FHandleType, AWidth, AHeight);
  Changed(this);
}

// A live handle is the authority; FPixelFormat counts only while there is none.
TPixelFormat TBitmap::GetPixelFormat() const {
  if (!FHandle) return FPixelFormat;
  if (FHandleType == bmDDB) return pfDevice;
  const auto* B = BitmapObject(FHandle);
  return B ? FormatOfObject(*B) : pfCustom;
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == GetPixelFormat()) return;
  if (Value == pfCustom) throw EInvalidGraphic("Invalid pixel format");
  if (Value == pfDevice) {
    SetHandleType(bmDDB);
    return;
  }
  FMonochrome = false;
  // With no pixels to convert, the choice is only recorded, and bmDIB makes the next SetSize
  // create a section of this format.
  if (!FHandle) {
    FPixelFormat = Value;
    FHandleType = bmDIB;
    return;
  }
  const TDib Src = SaveToDib();
  // Every conversion passes through 32-bit pixels, so one route serves each pair of formats.
  const std::vector<std::uint32_t> Px = DibToBgra32(Src);
  LoadFromDib(GxDibFromBgra(Px.data(), FWidth, FHeight, Value));
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == FHandleType) return;
  if (!FHandle) {
    FHandleType = Value;
    FPixelFormat = Value == bmDDB ? pfDevice : pf32bit;
    return;
  }
  if (Value == bmDIB) {
    LoadFromDib(SaveToDib());
    return;
  }
  // MakeBlank reads this field, so a 1-bit DIB becomes a 1-bit device bitmap and deeper ones take
  // the screen's depth.
  FMonochrome = GetMonochrome();
  HBITMAP New = MakeBlank(FWidth, FHeight, pfDevice, bmDDB);
  if (FCanvas) FCanvas->FreeContext();
  GxCopy(New, FHandle, FWidth, FHeight);
  ReplaceHandle(New, bmDDB, FWidth, FHeight);
  Changed(this);
}

bool TBitmap::GetMonochrome() const {
  if (!FHandle) return FMonochrome;
  const auto* B = BitmapObject(FHandle);
  return B && B->BitsPerPixel == 1;
}

// Either direction ends in a device bitmap, even when the picture was a DIB section.
void TBitmap::SetMonochrome(bool Value) {
  if (Value == GetMonochrome()) return;
  FMonochrome = Value;
  if (!FHandle) {
    FHandleType = bmDDB;
    FPixelFormat = pfDevice;
    return;
  }
  HBITMAP New = MakeBlank(FWidth, FHeight, pfDevice, bmDDB);
  if (FCanvas) FCanvas->FreeContext();
  GxCopy(New, FHandle, FWidth, FHeight);
  ReplaceHandle(New, bmDDB, FWidth, FHeight);
  Changed(this);
}

HBITMAP TBitmap::GetHandle() { return FHandle; }

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  BITMAP Bm;
  // Checked before anything is replaced, so a bad handle leaves the current picture untouched.
  if (Value && GetObjectA(Value, sizeof(Bm), &Bm) != int(sizeof(Bm)))
    throw EInvalidGraphic("Invalid bitmap handle");
  if (!Value) {
    ReplaceHandle(nullptr, FHandleType, 0, 0);
  } else {
    // GDI fills in bmBits only for a DIB section, which tells the two kinds apart.
    ReplaceHandle(Value, Bm.bmBits ? bmDIB : bmDDB, Bm.bmWidth, Bm.bmHeight);
  }
  Changed(this);
}

// The bitmap is deselected first so the new owner can select or delete it. Listeners are not told,
// as Changed is not called.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) FCanvas->FreeContext();
  FreeMask();
  HBITMAP H = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return H;
}

HBITMAP TBitmap::GetMaskHandle() {
  if (!FMaskHandle && FHandle) {
    FMaskHandle = GxMakeMask(FHandle, ColorToRGB(GetTransparentColor()));
  }
  return FMaskHandle;
}

// Changed is deliberately absent: it calls FreeMask and would delete the mask just stored. The
// mask lasts until the next change to the picture.
void TBitmap::SetMaskHandle(HBITMAP Value) {
  if (Value == FMaskHandle) return;
  FreeMask();
  FMaskHandle = Value;
}

HBITMAP TBitmap::ReleaseMaskHandle() {
  HBITMAP H = GetMaskHandle();
  FMaskHandle = nullptr;
  return H;
}

// A palette built from the colour table is kept in FPalette and owned like one that was set.
HPALETTE TBitmap::GetPalette() {
  if (!FPalette && FHandle) {
    const auto* B = BitmapObject(FHandle);
    if (B && B->BitsPerPixel <= 8 && !B->ColorTable.empty()) FPalette = GxPaletteFromTable(B->ColorTable);
  }
  return FPalette;
}

void TBitmap::SetPalette(HPALETTE Value) {
  if (Value == FPalette) return;
  // The canvas DC may have the old palette selected, so it is dropped before the delete.
  if (FCanvas) FCanvas->FreeContext();
  if (FPalette) DeleteObject(FPalette);
  FPalette = Value;
  if (auto* B = BitmapObject(FHandle); B && Value && FHandleType == bmDIB && B->BitsPerPixel <= 8) {
    std::vector<PALETTEENTRY> E(B->ColorTable.size());
    const UINT N = GetPaletteEntries(Value, 0, UINT(E.size()), E.data());
    // A palette entry runs red, green, blue and an RGBQUAD blue, green, red. Only the N entries
    // read are replaced: 16 colours set on a 256-entry table leave the other 240 as they were.
    for (UINT I = 0; I < N; ++I) B->ColorTable[I] = RGBQUAD{E[I].peBlue, E[I].peGreen, E[I].peRed, 0};
  }
  Changed(this);
}

HPALETTE TBitmap::ReleasePalette() {
  if (FCanvas) FCanvas->FreeContext();
  HPALETTE P = GetPalette();
  FPalette = nullptr;
  return P;
}

void* TBitmap::ScanLine(Integer Row) {
  if (!FHandle || Row < 0 || Row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
  // The conversion deletes the device bitmap, so a handle fetched earlier is no longer valid. The
  // row pointer likewise has to be fetched again after anything that swaps the handle, such as
  // SetSize.
  if (FHandleType == bmDDB) SetHandleType(bmDIB);
  // Whoever writes through the pointer changes the picture; the mask made
  // from the old pixels is stale.
  FreeMask();
  return BitmapObject(FHandle)->ScanLine(Row);
}

// A fixed colour wins, then white for monochrome, then the corner pixel: (0, 4) in a bitmap 5 rows
// high. An empty colour bitmap in auto mode yields clDefault.
TColor TBitmap::GetTransparentColor() {
  if (FTransparentColor != clDefault) return TColor(ColorToRGB(FTransparentColor));
  if (GetMonochrome()) return clWhite;
  const auto* B = BitmapObject(FHandle);
  if (!B || FWidth == 0 || FHeight == 0) return clDefault;
  return TColor(B->PixelToColor(B->GetPixelValue(0, FHeight - 1)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  // Mode and colour move together: clDefault stands for tmAuto, and any other colour means
  // tmFixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  Changed(this);
}

// Works through the colour alone. Switching to tmFixed freezes the colour that auto mode yields
// now, so later edits to the corner pixel no longer alter it.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(GetTransparentColor());
}

// --- copying and storing -----------------------------------------------------------------

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  auto* S = dynamic_cast<TBitmap*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  if (S == this) return;
  if (FCanvas) FCanvas->FreeContext();
  // The source bitmap must be free of its own DC while it is copied; its canvas makes another when
  // next used.
  if (S->FCanvas) S->FCanvas->FreeContext();
  FMonochrome = S->GetMonochrome();
  if (!S->FHandle) {
    ReplaceHandle(nullptr, S->FHandleType, 0, 0);
    FPixelFormat = S->FPixelFormat;
    FWidth = S->FWidth;
    FHeight = S->FHeight;
  } else {
    HBITMAP New = MakeBlank(S->FWidth, S->FHeight, S->GetPixelFormat(), S->FHandleType);
    GxCopyPixels(New, S->FHandle);
    ReplaceHandle(New, S->FHandleType, S->FWidth, S->FHeight);
  }
  if (FPalette) DeleteObject(FPalette);
  // Each bitmap deletes its own palette, so the handle cannot be shared.
  FPalette = S->FPalette ? GxCopyPalette(S->FPalette) : nullptr;
  FTransparentColor = S->FTransparentColor;
  FTransparentMode = S->FTransparentMode;
  if (GetTransparent() != S->GetTransparent()) TGraphic::SetTransparent(S->GetTransparent());
  Changed(this);
}

TDib TBitmap::SaveToDib() const { return FHandle ? GxObjectToDib(FHandle) : TDib{}; }

void TBitmap::LoadFromDib(const TDib& Dib) {
  if (Dib.Empty()) {
    ReplaceHandle(nullptr, bmDIB, 0, 0);
    Changed(this);
    return;
  }
  // Built before the old handle is let go, so an exception here keeps the current picture.
  HBITMAP New = GxSectionFromDib(Dib);
  ReplaceHandle(New, bmDIB, Dib.Width(), Dib.Height());
  // Masks of their own were drawn into plain 32-bit pixels.
  FPixelFormat = DibHasOwn32Masks(Dib) ? pf32bit : FormatOfDib(Dib);
  Changed(this);
}

void TBitmap::LoadFromDib(TDib&& Dib) {
  if (Dib.Empty()) {
    LoadFromDib(std::as_const(Dib));
    return;
  }
  // Size and format are read before the move, which may leave Dib without its contents.
  const Integer W = Dib.Width(), H = Dib.Height();
  const TPixelFormat Format = DibHasOwn32Masks(Dib) ? pf32bit : FormatOfDib(Dib);
  HBITMAP New = GxSectionFromDib(std::move(Dib));
  ReplaceHandle(New, bmDIB, W, H);
  FPixelFormat = Format;
  Changed(this);
}

// Consumes everything from the current position to the end of the stream; nothing left means an
// empty bitmap.
void TBitmap::LoadFromStream(TStream* Stream) {
  const Int64 Size = Stream->GetSize() - Stream->GetPosition();
  if (Size <= 0) {
    LoadFromDib(TDib{});
    return;
  }
  // Allows four bytes for each of MaxDibPixels plus 1,048,576 bytes for what surrounds the pixels,
  // and refuses more before memory is allocated.
  if (Size > Int64(MaxDibPixels) * 4 + (1 << 20)) throw EInvalidGraphic("Bitmap image is not valid");
  std::vector<Byte> Data(static_cast<std::size_t>(Size));
  Stream->ReadBuffer(Data.data(), Integer(Size));
  LoadFromDib(ReadBmp(Data));
}

void TBitmap::SaveToStream(TStream* Stream) {
  // Writing nothing matches LoadFromStream, which takes zero remaining bytes as an empty bitmap.
  if (Empty() || !FHandle) return;
  // Straight from the bitmap's rows: a page-sized picture is not copied
  // twice on its way out.
  GxWriteBmp(FHandle, Stream);
}

// Form files keep the length before the file, so several properties can
// follow one another in one stream.
void TBitmap::ReadData(TStream* Stream) {
  const DWORD Size = Stream->ReadU32();
  if (Size == 0) {
    LoadFromDib(TDib{});
    return;
  }
  const AnsiString Data = Stream->ReadBytes(Integer(Size));
  LoadFromDib(ReadBmp(reinterpret_cast<const Byte*>(Data.data()), Data.size()));
}

void TBitmap::WriteData(TStream* Stream) {
  // The length goes out first, so the whole file is built in memory to learn it. An empty bitmap
  // writes a length of 0, which ReadData turns back into an empty one.
  std::vector<Byte> Data;
  if (!Empty()) Data = WriteBmp(SaveToDib());
  Stream->WriteU32(DWORD(Data.size()));
  if (!Data.empty()) Stream->WriteBuffer(Data.data(), Integer(Data.size()));
}

void TBitmap::Dormant() {
  if (FHandleType == bmDDB && FHandle) SetHandleType(bmDIB);
}

// --- drawing -----------------------------------------------------------------------------

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (Empty()) return;
  HDC Dst = ACanvas->GetHandle();
  HDC Src = Canvas()->GetHandle();
  HPALETTE OldPal = nullptr;
  if (FPalette) {
    OldPal = SelectPalette(Dst, FPalette, TRUE);
    RealizePalette(Dst);
  }
  const bool Mono = GetMonochrome();
  // COLORONCOLOR discards surplus rows and columns when shrinking instead of combining them with
  // AND, which would darken the picture.
  const int OldMode = Mono ? 0 : SetStretchBltMode(Dst, COLORONCOLOR);
  if (GetTransparent()) {
    // dst ^= src; dst &= mask (white where transparent); dst ^= src: the
    // destination survives where the mask is set and the source elsewhere.
    HBITMAP Mask = GetMaskHandle();
    HDC MaskDC = CreateCompatibleDC(nullptr);
    HGDIOBJ OldMask = SelectObject(MaskDC, Mask);
    // Blitting from a monochrome DC paints 0 bits in the text colour and 1 bits in the background
    // colour. Black and white turn the mask into all-zero and all-one pixels, as the AND step
    // needs.
    const COLORREF OldText = SetTextColor(Dst, RGB(0, 0, 0));
    const COLORREF OldBk = SetBkColor(Dst, RGB(255, 255, 255));
    // With a destination byte of CC and a source byte of 0F, this gives C3. Under a white mask it
    // stays C3 and the last XOR restores CC; under a black one it becomes 00 and the last XOR
    // gives 0F.
    StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight, SRCINVERT);
    StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), MaskDC, 0, 0, FWidth, FHeight, SRCAND);
    StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight, SRCINVERT);
    SetTextColor(Dst, OldText);
    SetBkColor(Dst, OldBk);
    SelectObject(MaskDC, OldMask);
    DeleteDC(MaskDC);
  } else {
    // CopyMode applies only here; a transparent draw needs its fixed sequence of raster
    // operations.
    StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight,
               DWORD(ACanvas->CopyMode));
  }
  if (!Mono) SetStretchBltMode(Dst, OldMode);
  if (FPalette) SelectPalette(Dst, OldPal, TRUE);
}
