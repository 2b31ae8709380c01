// TBitmap: pixel formats and the DIB row layout behind ScanLine, BMP round
// trips through streams (read back by PIL too), resizing, monochrome and
// transparent drawing, copies and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapRows.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjectTable.h"
#include "tests/platform/gdi/Dib_TestSupport.h"

namespace {

// A bitmap whose pixel (x, y) has a colour made from x and y.
std::unique_ptr<TBitmap> Pattern(TPixelFormat Format, int W, int H) {
  // The format is set before the size, so the pixels are made at that depth from the start. Byte()
  // wraps large products: x = 7 gives 280, stored as 24. Shallow formats keep only a near colour,
  // so tests compare with what the bitmap returns, not with the formula.
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(Format);
  B->SetSize(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      B->Canvas()->SetPixel(X, Y, TColor(RGB(Byte(X * 40), Byte(Y * 60), Byte((X + Y) % 2 ? 255 : 0))));
  return B;
}

}  // namespace

TEST(TBitmap, NewBitmapIsAnEmptyDeviceBitmap) {
  TBitmap B;
  EXPECT_TRUE(B.Empty());
  // Format and handle type are known even with no pixels, while the handle stays null until there
  // is a size.
  EXPECT_EQ(B.GetPixelFormat(), pfDevice);
  EXPECT_EQ(B.GetHandleType(), bmDDB);
  EXPECT_EQ(B.GetHandle(), nullptr);
  B.SetSize(3, 2);
  EXPECT_FALSE(B.Empty());
  EXPECT_EQ(B.Canvas()->GetPixel(2, 1), clWhite);  // new pixels are white
  EXPECT_EQ(B.GetPixelFormat(), pfDevice);
}

TEST(TBitmap, ScanLineRowsLieBottomUpInEachPixelFormat) {
  // Bits is the depth in memory, not the number of colour bits: a 15-bit pixel still takes 16.
  struct TCase { TPixelFormat Format; int Bits; };
  const TCase Cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf15bit, 16},
                         {pf16bit, 16}, {pf24bit, 24}, {pf32bit, 32}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Bits);
    TBitmap B;
    B.SetPixelFormat(C.Format);
    B.SetSize(5, 3);
    EXPECT_EQ(B.GetPixelFormat(), C.Format);
    EXPECT_EQ(B.GetHandleType(), bmDIB);
    // The stride is signed so that it compares with a pointer difference. Rows are padded to four
    // bytes: 5 pixels at 24 bits need 15 and take 16.
    const auto Stride = std::ptrdiff_t(DibStride(5, C.Bits));
    auto* Row0 = static_cast<Byte*>(B.ScanLine(0));
    auto* Row1 = static_cast<Byte*>(B.ScanLine(1));
    auto* Row2 = static_cast<Byte*>(B.ScanLine(2));
    // A positive difference means row 0 lies at the higher address, with each following row one
    // stride below it.
    EXPECT_EQ(Row0 - Row1, Stride);
    EXPECT_EQ(Row1 - Row2, Stride);
    BITMAP Bm;
    ASSERT_EQ(GetObjectA(B.GetHandle(), sizeof Bm, &Bm), int(sizeof Bm));
    EXPECT_EQ(Bm.bmBits, Row2) << "the bottom row comes first in memory";
    EXPECT_EQ(Bm.bmBitsPixel, C.Bits);
  }
  TBitmap B;
  B.SetSize(2, 2);
  // With a height of 2 the valid rows are 0 and 1, so these are the nearest misses on both sides.
  EXPECT_THROW(B.ScanLine(2), EInvalidGraphic);
  EXPECT_THROW(B.ScanLine(-1), EInvalidGraphic);
}

TEST(TBitmap, ScanLineBytesAreThePixels) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(3, 2);
  // The pointer leads to the bitmap's own pixels. Bytes written through it show on the canvas, and
  // canvas drawing shows in the bytes, with no call between to commit them.
  auto* Top = static_cast<Byte*>(B->ScanLine(0));
  Top[3] = 0x11;  // pixel (1, 0): blue, green, red
  Top[4] = 0x22;
  Top[5] = 0x33;
  EXPECT_EQ(B->Canvas()->GetPixel(1, 0), TColor(RGB(0x33, 0x22, 0x11)));
  B->Canvas()->SetPixel(2, 1, clRed);
  auto* Bottom = static_cast<Byte*>(B->ScanLine(1));
  // Pixel (2, 1) starts at byte 2 * 3 = 6, so its blue is byte 6 and its red byte 8.
  EXPECT_EQ(Bottom[6], 0);
  EXPECT_EQ(Bottom[8], 0xFF);

  // pf16bit is 5-6-5, pf15bit 5-5-5.
  TBitmap S16, S15;
  S16.SetPixelFormat(pf16bit);
  S16.SetSize(1, 1);
  S16.Canvas()->SetPixel(0, 0, clLime);
  Word V;
  std::memcpy(&V, S16.ScanLine(0), 2);
  // Full green fills six bits, 5 to 10, here; in the 5-5-5 case below it fills only 5 to 9, giving
  // 0x03E0.
  EXPECT_EQ(V, 0x07E0);
  S15.SetPixelFormat(pf15bit);
  S15.SetSize(1, 1);
  S15.Canvas()->SetPixel(0, 0, clLime);
  std::memcpy(&V, S15.ScanLine(0), 2);
  EXPECT_EQ(V, 0x03E0);
}

TEST(TBitmap, ScanLineTurnsADeviceBitmapIntoADib) {
  TBitmap B;
  B.SetSize(4, 4);
  B.Canvas()->SetPixel(1, 1, clBlue);
  ASSERT_EQ(B.GetHandleType(), bmDDB);
  // Called for its side effect: rows can be handed out only from a DIB, so the bitmap is converted
  // and its pixels carried over.
  B.ScanLine(0);
  EXPECT_EQ(B.GetHandleType(), bmDIB);
  EXPECT_EQ(B.GetPixelFormat(), pf32bit);
  EXPECT_EQ(B.Canvas()->GetPixel(1, 1), clBlue);
}

TEST(TBitmap, PixelFormatConversionKeepsColoursItCanHold) {
  struct TCase { TPixelFormat Format; bool Exact; };
  // Exact marks the formats that keep eight bits per channel. The 16-bit and 8-bit ones may round,
  // so for them only the pure colours are compared.
  const TCase Cases[] = {{pf32bit, true}, {pf24bit, true}, {pfDevice, true}, {pf16bit, false}, {pf8bit, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Format));
    auto B = Pattern(pf24bit, 6, 4);
    B->Canvas()->SetPixel(0, 0, clRed);
    B->Canvas()->SetPixel(1, 0, clWhite);
    B->SetPixelFormat(C.Format);
    EXPECT_EQ(B->GetPixelFormat(), C.Format);
    EXPECT_EQ(B->Canvas()->GetPixel(0, 0), clRed);  // pure colours survive every depth
    EXPECT_EQ(B->Canvas()->GetPixel(1, 0), clWhite);
    if (C.Exact) {
      // A fresh pattern stands in for the original. Pixel (4, 3) is RGB(160, 180, 255), which is
      // not one of the pure colours.
      auto Ref = Pattern(pf24bit, 6, 4);
      EXPECT_EQ(B->Canvas()->GetPixel(4, 3), Ref->Canvas()->GetPixel(4, 3));
    }
  }
  TBitmap B;
  // pfCustom describes no concrete layout, so it cannot be asked for.
  EXPECT_THROW(B.SetPixelFormat(pfCustom), EInvalidGraphic);
}

TEST(TBitmap, BmpRoundTripThroughAStream) {
  for (TPixelFormat F : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(int(F));
    auto A = Pattern(F, 7, 5);
    TMemoryStream S;
    A->SaveToStream(&S);
    // Writing leaves the position at the end, so it is rewound before loading.
    S.SetPosition(0);
    TBitmap B;
    B.LoadFromStream(&S);
    EXPECT_EQ(B.GetWidth(), 7);
    EXPECT_EQ(B.GetHeight(), 5);
    // B started as pfDevice, so the format can only have come from the file.
    EXPECT_EQ(B.GetPixelFormat(), F);
    for (int Y = 0; Y < 5; ++Y)
      for (int X = 0; X < 7; ++X) ASSERT_EQ(B.Canvas()->GetPixel(X, Y), A->Canvas()->GetPixel(X, Y)) << X << "," << Y;
  }
}

// A page-sized picture goes out without being copied: the file is written
// from the bitmap's rows a few at a time, and must be the very file its DIB
// makes, padding and colour table included, across the writes.
TEST(TBitmap, SaveToStreamWritesTheFileItsDibMakes) {
  // Sizes are chosen for the boundaries. At 24 bits, 7 pixels take 21 bytes padded to 24, and 6000
  // such rows make 144,000 bytes; at 32 bits, one row of 20,000 pixels is 80,000 bytes.
  struct TCase { TPixelFormat Format; int W, H; const char* Why; };
  const TCase Cases[] = {{pf1bit, 7, 5, "1 bit, rows padded"},        {pf4bit, 7, 5, "4 bits"},
                         {pf8bit, 7, 5, "8 bits"},                    {pf15bit, 7, 5, "15 bits"},
                         {pf16bit, 7, 5, "16 bits, masks"},           {pf24bit, 7, 5, "24 bits, rows padded"},
                         {pf32bit, 7, 5, "32 bits"},                  {pfDevice, 7, 5, "a device bitmap"},
                         {pf24bit, 7, 6000, "24 bits, several writes"}, {pf32bit, 20000, 2, "rows wider than a write"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    // The pattern is set pixel by pixel, so it is kept to 40x40 at most and the bitmap is then
    // enlarged.
    auto A = Pattern(C.Format, std::min(C.W, 40), std::min(C.H, 40));
    A->SetSize(C.W, C.H);
    A->Canvas()->Pen()->SetColor(clRed);
    A->Canvas()->MoveTo(0, 0);
    // The diagonal gives the rows beyond the pattern content of their own, so rows lost or swapped
    // between writes would show.
    A->Canvas()->LineTo(C.W, C.H);
    TMemoryStream S;
    A->SaveToStream(&S);
    const std::vector<Byte> Want = WriteBmp(A->SaveToDib());
    // The sizes must agree before memcmp, which would otherwise read past the shorter buffer.
    ASSERT_EQ(std::size_t(S.GetSize()), Want.size());
    EXPECT_EQ(std::memcmp(S.Memory(), Want.data(), Want.size()), 0);
  }
  TMemoryStream S;
  TBitmap Empty;
  Empty.SaveToStream(&S);
  EXPECT_EQ(S.GetSize(), 0) << "an empty bitmap writes nothing";
}

// TBitmapRows reads a picture a row at a time as the whole-picture
// conversion would give it.
TEST(TBitmapRows, RowsAreThoseOfTheWholePicture) {
  for (TPixelFormat F : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
    SCOPED_TRACE(int(F));
    auto A = Pattern(F, 9, 6);
    // The whole picture is one 32-bit value per pixel, top row first, so row Y starts at element Y
    // * 9 and spans 9 * 4 bytes.
    const std::vector<std::uint32_t> Whole = DibToBgra32(A->SaveToDib());
    TBitmapRows Rows(*A);
    for (int Y = 0; Y < 6; ++Y)
      EXPECT_EQ(std::memcmp(Rows.Row(Y), Whole.data() + Y * 9, 9 * 4), 0) << "row " << Y;
    EXPECT_THROW(Rows.Row(6), EInvalidGraphic);
    EXPECT_THROW(Rows.Row(-1), EInvalidGraphic);
  }
  TBitmap Empty;
  // A reader can be made over an empty bitmap; it raises only when a row is asked for, since even
  // row 0 does not exist.
  TBitmapRows None(Empty);
  EXPECT_THROW(None.Row(0), EInvalidGraphic);
}

TEST(TBitmap, SavedFileReadsBackInPil) {
  // Without PIL nothing outside this library can read the file, so the test is skipped, not
  // failed.
  if (!dibtest::HavePil()) GTEST_SKIP() << "PIL not installed";
  auto A = Pattern(pf24bit, 9, 4);
  // The process id keeps test programs running at the same time off each other's file.
  const auto File = std::filesystem::temp_directory_path() / ("sx_tbitmap_" + std::to_string(getpid()) + ".bmp");
  A->SaveToFile(File.string());
  const std::string Out = dibtest::RunPython("from PIL import Image\nim=Image.open('" + File.string() +
                                             "').convert('RGB')\nprint(im.size, im.getpixel((3,2)))\n");
  // The file is removed before anything is compared, so a failed expectation does not leave it
  // behind.
  std::filesystem::remove(File);
  // The text must match Python's own printing of the size and colour. Pixel (3, 2) is 3 * 40, 2 *
  // 60 and, as 5 is odd, 255: (120, 120, 255).
  const COLORREF P = ColorToRGB(A->Canvas()->GetPixel(3, 2));
  EXPECT_EQ(Out, "(9, 4) (" + std::to_string(GetRValue(P)) + ", " + std::to_string(GetGValue(P)) + ", " +
                     std::to_string(GetBValue(P)) + ")\n");
}

TEST(TBitmap, ResizingKeepsTheOverlapAndFillsWhite) {
  auto B = Pattern(pf24bit, 4, 4);
  // Read before resizing, from inside the overlap of the 4x4 and 6x5 sizes. The white checks use
  // column 5 and column 4, both outside the old picture.
  const TColor Kept = B->Canvas()->GetPixel(2, 3);
  B->SetSize(6, 5);
  EXPECT_EQ(B->Canvas()->GetPixel(2, 3), Kept);
  EXPECT_EQ(B->Canvas()->GetPixel(5, 4), clWhite);
  EXPECT_EQ(B->Canvas()->GetPixel(4, 0), clWhite);
  B->SetHeight(2);
  EXPECT_EQ(B->GetHeight(), 2);
  EXPECT_EQ(B->GetPixelFormat(), pf24bit);
  // One zero dimension is enough to empty the bitmap.
  B->SetWidth(0);
  EXPECT_TRUE(B->Empty());
  EXPECT_EQ(B->GetPixelFormat(), pf24bit);  // an emptied bitmap remembers its format
}

TEST(TBitmap, AbsurdSizesRaiseAndLeaveTheBitmapAsItWas) {
  TBitmap B;
  B.SetSize(2, 2);
  // One case has an extreme width, the other 10^10 pixels, more than 32 bits can count. Only the
  // raising is checked, not the exception's type.
  EXPECT_ANY_THROW(B.SetSize(1 << 21, 10));
  EXPECT_ANY_THROW(B.SetSize(100000, 100000));
  // A failed resize must not drop the old pixels first: the size is still 2x2.
  EXPECT_EQ(B.GetWidth(), 2);
  EXPECT_EQ(B.GetHeight(), 2);
  B.SetSize(-5, 3);  // negative sizes count as none
  EXPECT_TRUE(B.Empty());
}

TEST(TBitmap, CorruptStreamRaisesInvalidGraphic) {
  const Byte Bad[] = {'B', 'M', 0x40, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  TMemoryStream S;
  S.WriteBuffer(Bad, sizeof Bad);
  S.SetPosition(0);
  // The bitmap already holds a picture, to show that a failed load leaves it in place. The stream
  // ends before a complete BMP header.
  auto B = Pattern(pf24bit, 2, 2);
  EXPECT_THROW(B->LoadFromStream(&S), EInvalidGraphic);
  EXPECT_EQ(B->GetWidth(), 2);
}

TEST(TBitmap, MonochromeIsABlackAndWhiteDeviceBitmap) {
  TBitmap B;
  B.SetSize(4, 2);
  B.Canvas()->SetPixel(0, 0, clBlack);
  B.Canvas()->SetPixel(1, 0, clYellow);
  // Converting to one bit keeps black black and the untouched pixels white, and turns the bitmap
  // back into a device bitmap, not a DIB.
  B.SetMonochrome(true);
  EXPECT_TRUE(B.GetMonochrome());
  EXPECT_EQ(B.GetHandleType(), bmDDB);
  BITMAP Bm;
  GetObjectA(B.GetHandle(), sizeof Bm, &Bm);
  EXPECT_EQ(Bm.bmBitsPixel, 1);
  EXPECT_EQ(B.Canvas()->GetPixel(0, 0), clBlack);
  EXPECT_EQ(B.Canvas()->GetPixel(2, 1), clWhite);
  // In automatic mode the colour is read from the bottom-left pixel, here (0, 1), which was never
  // drawn on.
  EXPECT_EQ(B.GetTransparentColor(), clWhite);
}

TEST(TBitmap, TransparentDrawLeavesTheTransparentColourOut) {
  // Olive background (its bottom-left pixel) with a red square inside.
  TBitmap Glyph;
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(6, 6);
  Glyph.Canvas()->Brush()->SetColor(clOlive);
  Glyph.Canvas()->FillRect(Rect(0, 0, 6, 6));
  Glyph.Canvas()->Brush()->SetColor(clRed);
  Glyph.Canvas()->FillRect(Rect(2, 2, 4, 4));
  EXPECT_EQ(Glyph.GetTransparentMode(), tmAuto);
  EXPECT_EQ(Glyph.GetTransparentColor(), clOlive);
  // Until this is set, the transparent colour is known but drawing would still copy each pixel.
  Glyph.SetTransparent(true);

  TBitmap Dst;
  Dst.SetPixelFormat(pf24bit);
  Dst.SetSize(12, 12);
  Dst.Canvas()->Brush()->SetColor(clBlue);
  Dst.Canvas()->FillRect(Rect(0, 0, 12, 12));
  // Drawing at twice the size moves the red square from 2..4 to 4..8. So (5, 5) and (7, 6) are
  // red, while (0, 0) and (3, 11) fall on the olive part and keep the blue.
  Dst.Canvas()->StretchDraw(Rect(0, 0, 12, 12), &Glyph);
  EXPECT_EQ(Dst.Canvas()->GetPixel(0, 0), clBlue);
  EXPECT_EQ(Dst.Canvas()->GetPixel(3, 11), clBlue);
  EXPECT_EQ(Dst.Canvas()->GetPixel(5, 5), clRed);
  EXPECT_EQ(Dst.Canvas()->GetPixel(7, 6), clRed);

  // The mask is white where the picture is transparent.
  HDC MaskDc = CreateCompatibleDC(nullptr);
  // The mask stays the glyph's property: it is selected only for reading and not deleted here. It
  // has the glyph's own size, so (2, 2) is the first red pixel.
  SelectObject(MaskDc, Glyph.GetMaskHandle());
  EXPECT_EQ(GetPixel(MaskDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(MaskDc, 2, 2), RGB(0, 0, 0));
  DeleteDC(MaskDc);

  // A fixed colour replaces the automatic one.
  Glyph.SetTransparentColor(clRed);
  EXPECT_EQ(Glyph.GetTransparentMode(), tmFixed);
  // This time the glyph is drawn unscaled and red is left out. Its square covers (2, 2), which the
  // earlier drawing had left blue, so blue shows through while olive is now painted.
  Dst.Canvas()->Draw(0, 0, &Glyph);
  EXPECT_EQ(Dst.Canvas()->GetPixel(0, 0), clOlive);
  EXPECT_EQ(Dst.Canvas()->GetPixel(2, 2), clBlue);
  // Going back to automatic discards the fixed colour and reads the corner pixel again.
  Glyph.SetTransparentMode(tmAuto);
  EXPECT_EQ(Glyph.GetTransparentColor(), clOlive);
}

TEST(TBitmap, OpaqueDrawUsesTheCopyMode) {
  auto Src = Pattern(pf24bit, 3, 3);
  TBitmap Dst;
  Dst.SetSize(3, 3);
  Dst.Canvas()->Draw(0, 0, Src.get());
  EXPECT_EQ(Dst.Canvas()->GetPixel(2, 1), Src->Canvas()->GetPixel(2, 1));
  // The destination already holds the same picture, so combining it with itself by exclusive-or
  // must give black. A Draw that ignored CopyMode would leave the picture unchanged.
  Dst.Canvas()->CopyMode = cmSrcInvert;
  Dst.Canvas()->Draw(0, 0, Src.get());  // x ^ x = 0
  EXPECT_EQ(Dst.Canvas()->GetPixel(2, 1), clBlack);
}

TEST(TBitmap, AssignMakesAnIndependentCopy) {
  auto A = Pattern(pf8bit, 5, 4);
  A->SetTransparentColor(clLime);
  TBitmap B;
  B.Assign(A.get());
  EXPECT_EQ(B.GetPixelFormat(), pf8bit);
  EXPECT_EQ(B.GetTransparentColor(), clLime);
  // Separate handles alone would not prove separate pixels, so A is also painted below and B
  // checked for the change.
  EXPECT_NE(B.GetHandle(), A->GetHandle());
  EXPECT_EQ(B.Canvas()->GetPixel(4, 3), A->Canvas()->GetPixel(4, 3));
  A->Canvas()->SetPixel(4, 3, clRed);
  EXPECT_NE(B.Canvas()->GetPixel(4, 3), clRed);
  // Assigning null is allowed and empties the bitmap.
  B.Assign(nullptr);
  EXPECT_TRUE(B.Empty());
}

TEST(TBitmap, HandlesComeAndGo) {
  {
    // This first round also creates the lasting stock objects, so that the count taken after it is
    // a steady base for the second round.
    TBitmap B;
    B.SetSize(8, 8);
    B.Canvas()->Rectangle(0, 0, 4, 4);
    B.SetTransparent(true);
    B.GetMaskHandle();
    // The caller owns the handle from here on. B forgets it and becomes empty, so B's destructor
    // will not delete it; C later takes over that duty.
    HBITMAP H = B.ReleaseHandle();
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(GetObjectType(H), DWORD(OBJ_BITMAP));
    TBitmap C;
    C.SetHandle(H);  // takes it over
    EXPECT_EQ(C.GetWidth(), 8);
    EXPECT_EQ(C.GetHandleType(), bmDDB);
  }
  // Stock objects made on first use stay; everything else goes.
  const std::size_t After = GdiObjectCount();
  {
    TBitmap B;
    B.SetSize(8, 8);
    B.Canvas()->Rectangle(0, 0, 4, 4);
    B.SetTransparent(true);
    B.GetMaskHandle();
    TBitmap C;
    // The handle passes straight from one bitmap to the other, so exactly one of them deletes it.
    C.SetHandle(B.ReleaseHandle());
  }
  // An equal count shows that pixels, mask, drawing contexts and tools were all released; one left
  // over would raise it.
  EXPECT_EQ(GdiObjectCount(), After);
}

TEST(TBitmap, ChangeNotifiesTheOwner) {
  // The counter is declared before the bitmap, so it outlives the bitmap whose event points at it.
  struct TCounter : TObject {
    int N = 0;
    void Changed(TObject*) { ++N; }
  } Counter;
  TBitmap B;
  B.OnChange = TNotifyEvent(&Counter, &TCounter::Changed);
  B.SetSize(2, 2);
  // Setting width and height together counts as a single change.
  EXPECT_EQ(Counter.N, 1);
  // Drawing on the canvas has to reach the bitmap's event too, not just calls on the bitmap
  // itself.
  B.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(Counter.N, 2);
  EXPECT_TRUE(B.GetModified());
}

namespace {

// A BMP file of one row of 16- or 32-bit pixels with bit-field masks: a
// 40-byte header followed by the masks (four with alpha), or a V4 header
// holding them.
std::string BitFieldBmp(WORD BitCount, std::array<DWORD, 4> Masks, const std::vector<DWORD>& Pixels,
                        bool V4Header = false, DWORD Compression = BI_BITFIELDS) {
  // Separate masks follow only the 40-byte header: three take 12 bytes, four with alpha 16. A V4
  // header holds them within its own size, so nothing is added.
  const std::size_t MaskBytes = V4Header ? 0 : (Compression == BI_ALPHABITFIELDS ? 16 : 12);
  const std::size_t HeaderBytes = V4Header ? sizeof(BITMAPV4HEADER) : sizeof(BITMAPINFOHEADER);
  // The row is padded to four bytes: three 16-bit pixels fill 6 bytes and take 8.
  const std::size_t Stride = std::size_t(DibStride(Integer(Pixels.size()), BitCount));
  // Zero filling gives the padding and the header fields not set below their value.
  std::string F(14 + HeaderBytes + MaskBytes + Stride, '\0');
  // Writes the low byte first, as BMP files require, whatever the byte order of the machine.
  auto Put32 = [&](std::size_t At, DWORD V) { for (int I = 0; I < 4; ++I) F[At + I] = char(V >> (8 * I)); };
  F[0] = 'B', F[1] = 'M';
  Put32(2, DWORD(F.size()));
  // The pixel offset counts the separate masks: 14 + 40 + 12 = 66 with three of them.
  Put32(10, DWORD(14 + HeaderBytes + MaskBytes));
  Put32(14, DWORD(HeaderBytes));
  Put32(18, DWORD(Pixels.size()));
  Put32(22, 1);
  F[26] = 1;
  F[28] = char(BitCount);
  Put32(30, Compression);
  // Both branches come to byte 54. What differs is whether those bytes belong to the header or
  // come after it.
  const std::size_t MasksAt = V4Header ? 14 + 40 : 14 + HeaderBytes;
  // A V4 header has a place for the alpha mask as well, so four are written there even when the
  // last is zero.
  for (int I = 0; I < (Compression == BI_ALPHABITFIELDS || V4Header ? 4 : 3); ++I) Put32(MasksAt + 4 * I, Masks[I]);
  const std::size_t Row = 14 + HeaderBytes + MaskBytes;
  // Each pixel is stored low byte first in BitCount / 8 bytes; higher bits of the DWORD are
  // dropped for 16-bit files.
  for (std::size_t X = 0; X < Pixels.size(); ++X)
    for (int I = 0; I < BitCount / 8; ++I) F[Row + X * (BitCount / 8) + I] = char(Pixels[X] >> (8 * I));
  return F;
}

}  // namespace

// Bit-field bitmaps of any contiguous masks read as they draw: each channel
// widened to eight bits (a wide one keeps its top eight, a narrow one
// stretched so that full scale is 255).
TEST(TBitmap, BitFieldMasksOfEveryLayoutReadAsTheyDraw) {
  // Ten bits per channel with the top two bits of the DWORD unused; the fourth mask, alpha, is
  // zero.
  constexpr std::array<DWORD, 4> Ten{0x3FF00000, 0x000FFC00, 0x000003FF, 0};
  constexpr std::array<DWORD, 4> R565{0xF800, 0x07E0, 0x001F, 0};
  constexpr std::array<DWORD, 4> R555{0x7C00, 0x03E0, 0x001F, 0};
  struct TCase {
    const char* Name;
    std::string File;
    std::vector<COLORREF> Expected;
  };
  // Ten-bit channels drop their low two bits: 8, 512 and 341 become 2, 128 and 85. Narrow ones are
  // stretched: 16 of 31 becomes 132, and 8 of 15 becomes 136. In the alpha case the 0x80 must not
  // affect the colour.
  const std::vector<TCase> Cases = {
      {"32-bit 10-10-10",
       BitFieldBmp(32, Ten, {0x3FF00000, (0x008 << 20) | (0x200 << 10) | 0x155, 0x3FFFFFFF, 0}),
       {RGB(255, 0, 0), RGB(2, 128, 85), RGB(255, 255, 255), RGB(0, 0, 0)}},
      {"32-bit 10-10-10 in a V4 header",
       BitFieldBmp(32, Ten, {0x000FFC00, 0x000003FF}, true),
       {RGB(0, 255, 0), RGB(0, 0, 255)}},
      {"32-bit 8-8-8 as red in the low byte",
       BitFieldBmp(32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, {0x000000FF, 0x00FF0000, 0x00008040}),
       {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0x40, 0x80, 0)}},
      {"32-bit with an alpha mask",
       BitFieldBmp(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {0x80102030}, false, BI_ALPHABITFIELDS),
       {RGB(0x10, 0x20, 0x30)}},
      {"32-bit 6-5-5 at the top",
       BitFieldBmp(32, {0xFC000000, 0x03E00000, 0x001F0000, 0}, {0xFC000000, 0x03E00000, 0x00100000}),
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 132)}},
      {"16-bit 5-6-5",
       BitFieldBmp(16, R565, {0xF800, 0x07E0, 0x0010, 0xFFFF}),
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 132), RGB(255, 255, 255)}},
      {"16-bit 5-5-5", BitFieldBmp(16, R555, {0x7C00, 0x0200, 0x001F}),
       {RGB(255, 0, 0), RGB(0, 132, 0), RGB(0, 0, 255)}},
      {"16-bit 4-4-4", BitFieldBmp(16, {0x0F00, 0x00F0, 0x000F, 0}, {0x0F00, 0x0080, 0x000F}),
       {RGB(255, 0, 0), RGB(0, 136, 0), RGB(0, 0, 255)}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S;
    S.WriteBuffer(C.File.data(), Integer(C.File.size()));
    S.SetPosition(0);
    TBitmap B;
    ASSERT_NO_THROW(B.LoadFromStream(&S));
    // The sizes are asserted first, so the pixel loop cannot run beyond the picture.
    ASSERT_EQ(B.GetWidth(), Integer(C.Expected.size()));
    ASSERT_EQ(B.GetHeight(), 1);
    for (std::size_t X = 0; X < C.Expected.size(); ++X)
      EXPECT_EQ(ColorToRGB(B.Canvas()->GetPixel(Integer(X), 0)), C.Expected[X]) << "pixel " << X;
  }
}

// A DIB handed over (a decoded JPEG, a read file) becomes the bitmap's own
// rows without a copy; a bitmap made so holds the same pixels, depth and
// colours as one made from a copy of the DIB, in every depth and order.
TEST(TBitmap, DibHandedOverReadsAsACopiedOne) {
  constexpr int W = 5, H = 3;
  // Fifteen different colours, so a row or column out of place would show. A width of 5 also
  // leaves padding at most depths, for example 15 bytes in a 16-byte row at 24 bits.
  std::vector<std::uint32_t> Px(std::size_t(W) * H);
  for (int I = 0; I < W * H; ++I) Px[std::size_t(I)] = std::uint32_t(I * 0x00112233u) & 0xFFFFFF;
  struct TCase {
    const char* Name;
    Integer BitCount;
    TDibOrientation Order;
  };
  const std::vector<TCase> Cases = {
      {"1-bit", 1, TDibOrientation::BottomUp},   {"4-bit", 4, TDibOrientation::BottomUp},
      {"8-bit", 8, TDibOrientation::BottomUp},   {"16-bit", 16, TDibOrientation::BottomUp},
      {"24-bit", 24, TDibOrientation::BottomUp}, {"32-bit", 32, TDibOrientation::BottomUp},
      {"24-bit top-down", 24, TDibOrientation::TopDown},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Source is const and passed by name, so the first load cannot take its rows and must copy
    // them.
    const TDib Source = DibFromBgra32(Px.data(), W, H, C.BitCount, C.Order);
    TBitmap Copied, HandedOver;
    Copied.LoadFromDib(Source);
    // The handover gets a copy of its own, since a DIB that has been moved from must not be relied
    // on afterwards.
    TDib Moved = Source;
    HandedOver.LoadFromDib(std::move(Moved));
    ASSERT_EQ(HandedOver.GetWidth(), W);
    ASSERT_EQ(HandedOver.GetHeight(), H);
    EXPECT_EQ(HandedOver.GetPixelFormat(), Copied.GetPixelFormat());
    // Compared as whole pictures through SaveToDib and then pixel by pixel through the canvas,
    // because the handed-over rows must serve both reading and drawing.
    EXPECT_EQ(DibToBgra32(HandedOver.SaveToDib()), DibToBgra32(Copied.SaveToDib()));
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        EXPECT_EQ(HandedOver.Canvas()->GetPixel(X, Y), Copied.Canvas()->GetPixel(X, Y)) << X << "," << Y;
  }
  // An empty DIB empties the bitmap either way.
  TBitmap B;
  // The bitmap is filled first, so that being empty at the end is the work of the second load.
  B.LoadFromDib(DibFromBgra32(Px.data(), W, H, 24));
  B.LoadFromDib(TDib{});
  EXPECT_TRUE(B.Empty());
}
