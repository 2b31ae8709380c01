/*
 * Makes, copies and converts bitmaps for the graphics layer, mostly by looking up the object
 * behind a handle and working on its rows and colour table directly, with GDI calls where colours
 * must be converted. Pixels go in from a TDib through SectionOfFormat. They come out through
 * DibOfFormat, which puts the object's depth, colour table and masks into a DIB that the readers
 * fill and the .bmp writer takes its headers from. Rows are numbered from the top on both sides,
 * so the stored order of a source does not matter. Bitmap and palette handles returned from here
 * belong to the caller.
 */
#include "platform/gdi/GraphicsBitmaps_p.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include "platform/gdi/Blit.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/gdi/GdiObjectTable.h"

namespace {
// Null when H does not name a bitmap; functions that take a handle from outside test for that
// before they use the result.
TBitmapObject* Obj(HBITMAP H) { return static_cast<TBitmapObject*>(GdiLookup(H, OBJ_BITMAP)); }
}  // namespace

HDC GxScreenDC() {
  // Made on the first call and shared by later ones, so a caller must not delete it.
  static HDC Dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  return Dc;
}

TGxBitmapDC::TGxBitmapDC(HBITMAP Bmp) : TMemoryDc(Bmp) {
  // The base class has already tried to make the DC; the throw turns its quiet failure into an
  // exception.
  if (!Dc()) throw EOutOfMemory("Out of system resources");
}

HBITMAP GxCreateSection(Integer W, Integer H, TPixelFormat Format, const std::vector<RGBQUAD>& Palette) {
  Integer Bits = PixelFormatBits(Format);
  // A format with no depth of its own becomes 32 bits here, ahead of the size check, so that the
  // check sees the real depth.
  if (Bits == 0) Bits = 32;
  CheckDibSize(W, H, Bits);
  TDib D;  // header and colours only: the section allocates the pixels
  D.Header.biSize = sizeof(BITMAPINFOHEADER);
  D.Header.biWidth = W;
  D.Header.biHeight = H;
  D.Header.biPlanes = 1;
  D.Header.biBitCount = WORD(Bits);
  D.Header.biCompression = BI_RGB;
  // BI_RGB at 16 bits means 5-5-5, so 5-6-5 has to be spelled out with masks.
  if (Format == pf16bit) {
    D.Header.biCompression = BI_BITFIELDS;
    D.Masks = {0xF800, 0x07E0, 0x001F, 0};
  }
  if (Bits <= 8) {
    D.Palette = Palette.empty() ? DefaultDibPalette(Bits) : Palette;
    // Cuts a palette too long for the depth and leaves a short one as it is: 256 colours given for
    // 4 bits become 16.
    D.Palette.resize(std::min<std::size_t>(D.Palette.size(), std::size_t(1) << Bits));
  }
  const std::vector<Byte> Info = DibInfoBytes(D);
  void* Pixels = nullptr;
  HBITMAP Bmp = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(Info.data()),
                                 DIB_RGB_COLORS, &Pixels, nullptr, 0);
  if (!Bmp) throw EOutOfMemory("Out of system resources");
  return Bmp;
}

namespace {
// A bottom-up DIB section in Dib's format (depth, colour table, masks),
// Rows rows high. Only the format is copied, never Dib's pixels.
HBITMAP SectionOfFormat(const TDib& Dib, Integer Rows) {
  TDib Info;
  Info.Header = Dib.Header;
  Info.Header.biHeight = Rows;
  // The source's byte count belongs to its own height, not to Rows.
  Info.Header.biSizeImage = 0;
  Info.Masks = Dib.Masks;
  Info.Palette = Dib.Palette;
  const std::vector<Byte> InfoBytes = DibInfoBytes(Info);
  void* Pixels = nullptr;
  HBITMAP Bmp = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(InfoBytes.data()),
                                 DIB_RGB_COLORS, &Pixels, nullptr, 0);
  if (!Bmp || !Pixels) {
    if (Bmp) DeleteObject(Bmp);
    throw EOutOfMemory("Out of system resources");
  }
  return Bmp;
}
}  // namespace

HBITMAP GxSectionFromDib(const TDib& Dib) {
  CheckDibSize(Dib.Width(), Dib.Height(), Dib.BitCount());
  // 32-bit pixels with channel masks of their own go through PlainDib32 first, and the call starts
  // again with its result.
  if (DibHasOwn32Masks(Dib)) return GxSectionFromDib(PlainDib32(Dib));
  HBITMAP Bmp = SectionOfFormat(Dib, Dib.Height());
  TBitmapObject* B = Obj(Bmp);
  // The smaller stride keeps the copy inside both rows.
  const std::size_t Row = std::size_t(std::min(B->Stride, Dib.Stride()));
  for (Integer Y = 0; Y < Dib.Height(); ++Y) std::memcpy(B->ScanLine(Y), Dib.ScanLine(Y), Row);
  return Bmp;
}

HBITMAP GxSectionFromDib(TDib&& Dib) {
  CheckDibSize(Dib.Width(), Dib.Height(), Dib.BitCount());
  if (DibHasOwn32Masks(Dib)) return GxSectionFromDib(PlainDib32(Dib));
  const std::size_t Size = std::size_t(Dib.Stride()) * std::size_t(Dib.Height());
  // The rows can be taken over only from a bottom-up buffer that holds them all; otherwise
  // as_const picks the copying overload. A 100 x 50 picture at 24 bits has a stride of 300 and
  // needs 15,000 bytes.
  if (Dib.TopDown() || Dib.Bits.size() < Size) return GxSectionFromDib(std::as_const(Dib));
  // A section one row high takes the format; the rows are then Dib's own,
  // so a large picture is never held twice on its way into a bitmap.
  HBITMAP Bmp = SectionOfFormat(Dib, 1);
  TBitmapObject* B = Obj(Bmp);
  // The object will step through Dib's buffer by its own stride, so the two must agree.
  if (B->Stride != Dib.Stride()) {
    DeleteObject(Bmp);
    return GxSectionFromDib(std::as_const(Dib));
  }
  B->Storage = std::move(Dib.Bits);
  // Set after the move, because it must point into the buffer that Storage now owns. Height then
  // replaces the single row the section was made with.
  B->Bits = B->Storage.data();
  B->Height = Dib.Height();
  return Bmp;
}

namespace {
// An empty bottom-up DIB of Rows rows in the object's own format: its depth,
// colour table and masks.
TDib DibOfFormat(const TBitmapObject* B, Integer Rows) {
  std::vector<RGBQUAD> Pal = B->ColorTable;
  // A monochrome device bitmap, or a 1-bit one without colours, reads as 0 black and 1 white.
  if (B->BitsPerPixel == 1 && (B->DDBMono || Pal.empty()))
    Pal = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  TDib D = MakeDib(B->Width, Rows, B->BitsPerPixel, TDibOrientation::BottomUp, Pal);
  // Without its masks the DIB would be read in the default channel layout of its depth.
  if ((B->BitsPerPixel == 16 || B->BitsPerPixel == 32) && B->RedMask) {
    D.Header.biCompression = BI_BITFIELDS;
    D.Masks = {B->RedMask, B->GreenMask, B->BlueMask, 0};
  }
  return D;
}
}  // namespace

TDib GxObjectToDib(HBITMAP Bmp) {
  const TBitmapObject* B = Obj(Bmp);
  if (!B || B->Width == 0 || B->Height == 0) return TDib{};
  TDib D = DibOfFormat(B, B->Height);
  const std::size_t Row = std::size_t(std::min(B->Stride, D.Stride()));
  for (Integer Y = 0; Y < B->Height; ++Y) std::memcpy(D.ScanLine(Y), B->ScanLine(Y), Row);
  return D;
}

TDib GxRowDib(HBITMAP Bmp) {
  const TBitmapObject* B = Obj(Bmp);
  if (!B || B->Width == 0 || B->Height == 0) return TDib{};
  return DibOfFormat(B, 1);
}

void GxReadRow(HBITMAP Bmp, Integer Y, TDib& Row) {
  const TBitmapObject* B = Obj(Bmp);
  // Row has to come from GxRowDib for this same bitmap: the width is compared here, and the depth
  // is taken to match.
  if (!B || Y < 0 || Y >= B->Height || Row.Empty() || Row.Width() != B->Width)
    throw EInvalidGraphic("Bitmap image is not valid: no row " + std::to_string(Y));
  std::memcpy(Row.ScanLine(0), B->ScanLine(Y), std::size_t(std::min(B->Stride, Row.Stride())));
}

void GxWriteBmp(HBITMAP Bmp, TStream* Stream) {
  const TBitmapObject* B = Obj(Bmp);
  if (!B || B->Width == 0 || B->Height == 0) throw EInvalidGraphic("Bitmap image is not valid: nothing to write");
  // One row is allocated and then the header alone gets the full height, so the file headers
  // describe the whole picture while its pixels stay in the bitmap.
  TDib Shape = DibOfFormat(B, 1);
  Shape.Header.biHeight = B->Height;
  const std::vector<Byte> Headers = BmpFileHeaders(Shape);
  Stream->WriteBuffer(Headers.data(), Integer(Headers.size()));
  // Rows in the file's order, bottom first, gathered into writes of about
  // 64 KiB; padding bytes stay zero as in a DIB made for the file.
  const std::size_t Stride = std::size_t(Shape.Stride());
  const std::size_t Bytes = std::min(std::size_t(B->Stride), Stride);
  // At least one row per write, even when a row is longer than 64 KiB. A stride of 3,000 gives 21
  // rows and a buffer of 63,000 bytes, so 50 rows go out as 21, 21 and 8.
  const std::size_t PerWrite = std::max<std::size_t>(1, (64 * 1024) / Stride);
  std::vector<Byte> Buffer(std::min(PerWrite, std::size_t(B->Height)) * Stride);
  std::size_t Used = 0;
  for (Integer Y = B->Height - 1; Y >= 0; --Y) {
    std::memcpy(Buffer.data() + Used, B->ScanLine(Y), Bytes);
    Used += Stride;
    if (Used == Buffer.size() || Y == 0) {
      Stream->WriteBuffer(Buffer.data(), Integer(Used));
      Used = 0;
    }
  }
}

TDib GxDibFromBgra(const std::uint32_t* Px, Integer W, Integer H, TPixelFormat Format) {
  if (Format != pf16bit) {
    Integer Bits = PixelFormatBits(Format);
    return DibFromBgra32(Px, W, H, Bits ? Bits : 32);
  }
  TDib D = MakeDib(W, H, 16);
  D.Header.biCompression = BI_BITFIELDS;
  D.Masks = {0xF800, 0x07E0, 0x001F, 0};
  for (Integer Y = 0; Y < H; ++Y) {
    Byte* Row = D.ScanLine(Y);
    for (Integer X = 0; X < W; ++X) {
      const std::uint32_t P = Px[std::size_t(Y) * W + X];
      const unsigned R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, B = P & 0xFF;
      // Scales with rounding: 128 becomes 16 in five bits and 32 in six, so the grey 0x808080
      // packs to 0x8410 and is stored low byte first, as 10 84. Alpha is dropped.
      const unsigned V = (((R * 31 + 127) / 255) << 11) | (((G * 63 + 127) / 255) << 5) |
                         ((B * 31 + 127) / 255);
      Row[X * 2] = Byte(V);
      Row[X * 2 + 1] = Byte(V >> 8);
    }
  }
  return D;
}

void GxFill(HBITMAP Bmp, Integer W, Integer H, DWORD Rop) {
  TGxBitmapDC Dc(Bmp);
  PatBlt(Dc.Dc(), 0, 0, W, H, Rop);
}

void GxCopy(HBITMAP Dst, HBITMAP Src, Integer W, Integer H) {
  TGxBitmapDC D(Dst), S(Src);
  BitBlt(D.Dc(), 0, 0, W, H, S.Dc(), 0, 0, SRCCOPY);
}

void GxCopyPixels(HBITMAP Dst, HBITMAP Src) {
  TBitmapObject* D = Obj(Dst);
  const TBitmapObject* S = Obj(Src);
  // Raw rows can be copied only between equal layouts. For others GDI converts the area both have
  // in common; a bad handle leaves Dst untouched.
  if (!D || !S || D->Width != S->Width || D->Height != S->Height || D->BitsPerPixel != S->BitsPerPixel ||
      D->Stride != S->Stride) {
    if (D && S) GxCopy(Dst, Src, std::min(D->Width, S->Width), std::min(D->Height, S->Height));
    return;
  }
  // The raw values mean nothing without the table and masks they were written for, so these go
  // along.
  D->ColorTable = S->ColorTable;
  D->RedMask = S->RedMask;
  D->GreenMask = S->GreenMask;
  D->BlueMask = S->BlueMask;
  for (Integer Y = 0; Y < S->Height; ++Y) std::memcpy(D->ScanLine(Y), S->ScanLine(Y), std::size_t(S->Stride));
}

void GxCopyColorTable(HBITMAP Dst, HBITMAP Src) {
  TBitmapObject* D = Obj(Dst);
  const TBitmapObject* S = Obj(Src);
  // Dst's pixels are not remapped: the same indices simply show the new colours.
  if (D && S && D->BitsPerPixel == S->BitsPerPixel && D->BitsPerPixel <= 8 && !S->DDBMono &&
      !S->ColorTable.empty())
    D->ColorTable = S->ColorTable;
}

// Goes pixel by pixel through the real colours, so any source depth the object can read will do.
// An unknown bitmap gives null, while a mask that cannot be made raises.
HBITMAP GxMakeMask(HBITMAP Bmp, COLORREF Color) {
  const TBitmapObject* B = Obj(Bmp);
  if (!B) return nullptr;
  HBITMAP Mask = CreateBitmap(B->Width, B->Height, 1, 1, nullptr);
  TBitmapObject* M = Obj(Mask);
  if (!M) throw EOutOfMemory("Out of system resources");
  const std::uint32_t White = M->ColorToPixel(RGB(255, 255, 255)), Black = M->ColorToPixel(0);
  // Drops the top byte so that red, green and blue alone are compared.
  Color &= 0xFFFFFF;
  for (Integer Y = 0; Y < B->Height; ++Y)
    for (Integer X = 0; X < B->Width; ++X)
      M->SetPixelValue(X, Y, B->PixelToColor(B->GetPixelValue(X, Y)) == Color ? White : Black);
  return Mask;
}

HPALETTE GxPaletteFromTable(const std::vector<RGBQUAD>& Table) {
  if (Table.empty()) return nullptr;
  // LOGPALETTE already contains one entry, so the buffer has room for one more than is used.
  std::vector<Byte> Buf(sizeof(LOGPALETTE) + Table.size() * sizeof(PALETTEENTRY));
  auto* Lp = reinterpret_cast<LOGPALETTE*>(Buf.data());
  Lp->palVersion = 0x300;
  Lp->palNumEntries = WORD(Table.size());
  for (std::size_t I = 0; I < Table.size(); ++I)
    Lp->palPalEntry[I] = PALETTEENTRY{Table[I].rgbRed, Table[I].rgbGreen, Table[I].rgbBlue, 0};
  return CreatePalette(Lp);
}

HPALETTE GxCopyPalette(HPALETTE Pal) {
  const auto* P = static_cast<const TPaletteObject*>(GdiLookup(Pal, OBJ_PAL));
  if (!P || P->Entries.empty()) return nullptr;
  std::vector<RGBQUAD> T;
  // RGBQUAD starts with blue and PALETTEENTRY with red. The entry flags are not carried over and
  // end up 0 in the copy.
  for (const auto& E : P->Entries) T.push_back(RGBQUAD{E.peBlue, E.peGreen, E.peRed, 0});
  return GxPaletteFromTable(T);
}
