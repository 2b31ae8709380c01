/*
 * Checks how bitmaps are built, read and turned back into 32-bit pixels. Input takes two paths:
 * pixels given to DibFromBgra32, or hand-made info blocks and pixel bytes given to DibFromInfo.
 * Most tests then compare what DibToBgra32 returns, so they see colours from the top row down,
 * whatever the depth or storage order. Bad input must end in EInvalidGraphic. The tests share no
 * state and run in any order; the helpers at the top only build palettes, read indices back and
 * shorten blocks.
 */
#include "platform/gdi/Dib.h"

#include <cstring>
#include <gtest/gtest.h>
#include "support/DibInfoBlock.h"

namespace {

using sxtest::DibInfoBlock;

// Palette of N entries, entry i = grey i*16 with red marking the index.
std::vector<DWORD> IndexPalette(int N) {
  std::vector<DWORD> P;
  // The index sits alone in the red byte, so entry 5 is 0x0500AA. Indices depends on this, and N
  // may not pass 256, or the index would spill out of red.
  for (int I = 0; I < N; ++I) P.push_back(DWORD(I) << 16 | 0x0000AA);
  return P;
}

// Recovers the palette indices of row Y, counted from the top, by decoding the whole bitmap and
// taking each pixel's red byte. The result means something only for a bitmap whose palette came
// from IndexPalette.
std::vector<int> Indices(const TDib& D, int Y) {
  std::vector<std::uint32_t> Px = DibToBgra32(D);
  std::vector<int> Out;
  for (int X = 0; X < D.Width(); ++X) Out.push_back(int((Px[Y * D.Width() + X] >> 16) & 0xFF));
  return Out;
}

std::vector<Byte> Cut(std::vector<Byte> V, std::size_t N) {
  V.resize(N);
  return V;
}

}  // namespace

// A row's bits are rounded up to whole 4-byte units: 33 pixels of 1 bit need 5 bytes and take 8,
// and 5 pixels of 24 bits need 15 and take 16.
TEST(Dib, StrideRoundsRowsUpToFourBytes) {
  struct { Integer W, Bpp, Want; } Cases[] = {
      {1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {7, 4, 4}, {9, 4, 8}, {5, 8, 8},
      {3, 16, 8}, {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {3, 32, 12},
  };
  for (const auto& C : Cases) EXPECT_EQ(DibStride(C.W, C.Bpp), C.Want) << C.W << "x" << C.Bpp;
}

TEST(Dib, BgraRoundTripKeepsPaletteColoursAtEveryDepth) {
  // Colours that every default palette holds exactly.
  const std::uint32_t Colours[] = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF,
                                   0x000000, 0xFFFFFF, 0x000000, 0x000000};
  const std::uint32_t Rich[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                0xFF00FF, 0x808080, 0xC0C0C0, 0x000080};
  for (Integer Bpp : {1, 4, 8, 16, 24, 32}) {
    for (auto Orientation : {TDibOrientation::BottomUp, TDibOrientation::TopDown}) {
      SCOPED_TRACE(testing::Message() << Bpp << " bits, top-down " << (Orientation == TDibOrientation::TopDown));
      // One bit a pixel has only black and white to offer, so the richer colours would not come
      // back exact there.
      const std::uint32_t* Src = Bpp == 1 ? Colours : Rich;
      TDib D = DibFromBgra32(Src, 3, 3, Bpp, Orientation);
      EXPECT_EQ(D.TopDown(), Orientation == TDibOrientation::TopDown);
      std::vector<std::uint32_t> Back = DibToBgra32(D);
      for (int I = 0; I < 9; ++I) {
        if (Bpp == 16) {  // 5 bits a channel: within one step
          // Five bits give 32 levels about 8.2 apart, so the nearest is at most about 4 away: 0x80
          // (128) lies closest to level 16, which widens to about 131.6.
          for (int Sh : {0, 8, 16})
            EXPECT_NEAR(int((Back[I] >> Sh) & 0xFF), int((Src[I] >> Sh) & 0xFF), 4) << I;
        } else {
          EXPECT_EQ(Back[I] & 0xFFFFFF, Src[I]) << I;
        }
      }
      // Row 0 is the top whatever the storage order.
      EXPECT_EQ(D.ScanLine(0) == D.Bits.data(), D.TopDown());
    }
  }
}

TEST(Dib, ColoursOffThePaletteMapToTheNearestEntry) {
  const std::uint32_t Px[] = {0x202020, 0xE0E0E0, 0xF01010};
  TDib Mono = DibFromBgra32(Px, 3, 1, 1);
  EXPECT_EQ(DibToBgra32(Mono), (std::vector<std::uint32_t>{0, 0xFFFFFF, 0}));  // dark red is nearer black
  // The close call is 0xE0E0E0: each channel is 31 from white and 32 from the grey 0xC0C0C0, so
  // white wins by one step.
  TDib Vga = DibFromBgra32(Px, 3, 1, 4);
  EXPECT_EQ(DibToBgra32(Vga), (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0xFF0000}));
}

TEST(Dib, ThirtyTwoBitsKeepAlphaOtherDepthsReadAlphaZero) {
  const std::uint32_t Px[] = {0x80FF0000, 0x00000000};
  EXPECT_EQ(DibToBgra32(DibFromBgra32(Px, 2, 1, 32))[0], 0x80FF0000u);
  EXPECT_EQ(DibToBgra32(DibFromBgra32(Px, 2, 1, 24))[0], 0x00FF0000u);
}

TEST(Dib, BitFieldMasksWidenEachChannelToEightBits) {
  // Each masked value is scaled from its own width to 0..255. Half green, 0x0400, is 32 of 63
  // under mask 0x07E0, which widens to 130, or 0x82; a plain shift left would give 0x80.
  struct { WORD Bpp; DWORD R, G, B, A; DWORD Pixel; std::uint32_t Want; const char* Why; } Cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, 0, 0xF800, 0xFF0000, "5-6-5 full red"},
      {16, 0xF800, 0x07E0, 0x001F, 0, 0x07E0, 0x00FF00, "5-6-5 full green (6 bits)"},
      {16, 0xF800, 0x07E0, 0x001F, 0, 0x0400, 0x008200, "5-6-5 half green"},
      {16, 0x7C00, 0x03E0, 0x001F, 0, 0x001F, 0x0000FF, "5-5-5 blue"},
      {32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, 0x00112233, 0x332211, "swapped red and blue"},
      {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0, 0x3FF00000, 0xFF0000, "10-10-10 red"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    std::vector<Byte> Info = DibInfoBlock(1, 1, C.Bpp, BI_BITFIELDS, {C.R, C.G, C.B});
    // The pixel is laid out low byte first. Four bytes are passed even at 16 bits, because a
    // one-pixel row is still padded to four.
    const Byte Bits[4] = {Byte(C.Pixel), Byte(C.Pixel >> 8), Byte(C.Pixel >> 16), Byte(C.Pixel >> 24)};
    TDib D = DibFromInfo(Info.data(), Info.size(), Bits, 4);
    EXPECT_EQ(DibToBgra32(D)[0] & 0xFFFFFF, C.Want);
  }
}

TEST(Dib, PackedRoundTripIsExact) {
  const std::uint32_t Px[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080};
  for (Integer Bpp : {1, 4, 8, 16, 24, 32}) {
    // Top-down storage makes the negative height part of what must survive packing.
    TDib D = DibFromBgra32(Px, 3, 2, Bpp, TDibOrientation::TopDown);
    std::vector<Byte> Packed = DibToPacked(D);
    TDib Back = DibFromPacked(Packed.data(), Packed.size());
    EXPECT_EQ(std::memcmp(&Back.Header, &D.Header, 40), 0) << Bpp;
    EXPECT_EQ(Back.Palette, D.Palette) << Bpp;
    EXPECT_EQ(Back.Bits, D.Bits) << Bpp;
  }
}

TEST(Dib, PalColorsReadIndicesIntoTheLogicalPalette) {
  std::vector<Byte> Info = DibInfoBlock(2, 1, 1, BI_RGB);
  for (Byte B : {Byte(13), Byte(0), Byte(16), Byte(0)}) Info.push_back(B);  // WORD indices 13, 16
  // The leftmost pixel is the highest bit, so 0x40 reads 0 then 1. Entry 0 leads to logical colour
  // 13 and entry 1 to colour 16.
  const Byte Bits[4] = {0x40, 0, 0, 0};  // pixel 0 → entry 0, pixel 1 → entry 1
  TDib D = DibFromInfo(Info.data(), Info.size(), Bits, 4, DIB_PAL_COLORS);
  EXPECT_EQ(DibToBgra32(D), (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));  // red, blue
  const std::vector<RGBQUAD> Own = {RGBQUAD{1, 2, 3, 0}};
  // A colour count of 1 makes the table a single WORD, the two zero bytes pushed next. It selects
  // entry 0 of Own, whose bytes run blue, green, red: {1, 2, 3} gives 0x030201.
  std::vector<Byte> Info2 = DibInfoBlock(1, 1, 1, BI_RGB, {}, 1);
  Info2.push_back(0);
  Info2.push_back(0);
  TDib D2 = DibFromInfo(Info2.data(), Info2.size(), Bits, 4, DIB_PAL_COLORS, &Own);
  EXPECT_EQ(DibToBgra32(D2)[0], 0x030201u);
}

TEST(Dib, Rle8ExpandsRunsAbsoluteRunsDeltasAndLineEnds) {
  std::vector<Byte> Info = DibInfoBlock(4, 3, 8, BI_RLE8, IndexPalette(256));
  const std::vector<Byte> Rle = {
      0x04, 0x05, 0x00, 0x00,                    // bottom row: 5 5 5 5
      0x00, 0x03, 0x01, 0x02, 0x03, 0x00,        // absolute 1 2 3 (padded)
      0x01, 0x09, 0x00, 0x00,                    // 9, end of line
      0x01, 0x06, 0x00, 0x02, 0x02, 0x00,        // 6, delta right 2
      0x01, 0x07, 0x00, 0x01};                   // 7, end of bitmap
  TDib D = DibFromInfo(Info.data(), Info.size(), Rle.data(), Rle.size());
  // The runs are expanded while decoding, so the result must describe itself as plain rows.
  EXPECT_EQ(D.Header.biCompression, BI_RGB);
  EXPECT_EQ(Indices(D, 2), (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(Indices(D, 1), (std::vector<int>{1, 2, 3, 9}));
  // After the 6 at column 0 the position is column 1; the delta moves it to column 3, where the 7
  // lands. The two columns skipped keep index 0.
  EXPECT_EQ(Indices(D, 0), (std::vector<int>{6, 0, 0, 7}));
}

TEST(Dib, Rle4ExpandsAlternatingNibblesAndCutsAtTheRightEdge) {
  std::vector<Byte> Info = DibInfoBlock(5, 2, 4, BI_RLE4, IndexPalette(16));
  // A run's two nibbles alternate, and its excess is dropped at the edge without wrapping to the
  // next row. The absolute run of three fills two bytes, already an even number, so no padding
  // follows it.
  const std::vector<Byte> Rle = {
      0x07, 0x12, 0x00, 0x00,            // 1 2 1 2 1 (two more cut off)
      0x00, 0x03, 0x34, 0x50,            // absolute 3 4 5
      0x02, 0x67, 0x00, 0x01};           // 6 7, end of bitmap
  TDib D = DibFromInfo(Info.data(), Info.size(), Rle.data(), Rle.size());
  EXPECT_EQ(Indices(D, 1), (std::vector<int>{1, 2, 1, 2, 1}));
  EXPECT_EQ(Indices(D, 0), (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST(Dib, MalformedInfoRaisesInvalidGraphic) {
  const Byte Pixels[64] = {};
  // Bits is the pixel length reported to the decoder and may not pass the 64 bytes of Pixels. The
  // control proves the basic block good, so that the cases varying it fail for their one change.
  // Its two rows of 8 bytes need 16, hence 15 for one byte short.
  struct { std::vector<Byte> Info; std::size_t Bits; const char* Why; } Cases[] = {
      {{40, 0, 0}, 64, "header shorter than its size field"},
      {DibInfoBlock(2, 2, 24, BI_RGB), 64, "ok"},  // control: must succeed
      {Cut(DibInfoBlock(2, 2, 24, BI_RGB), 39), 64, "header cut by one byte"},
      {DibInfoBlock(0, 2, 24, BI_RGB), 64, "zero width"},
      {DibInfoBlock(-2, 2, 24, BI_RGB), 64, "negative width"},
      {DibInfoBlock(2, 0, 24, BI_RGB), 64, "zero height"},
      {DibInfoBlock(2, 2, 7, BI_RGB), 64, "bit count 7"},
      {DibInfoBlock(2, 2, 24, 9), 64, "unknown compression"},
      {DibInfoBlock(2, 2, 24, BI_JPEG), 64, "embedded JPEG"},
      {DibInfoBlock(2, -2, 8, BI_RLE8, IndexPalette(256)), 64, "top-down run-length"},
      {DibInfoBlock(2, 2, 8, BI_RLE4, IndexPalette(256)), 64, "RLE4 with 8 bits"},
      {DibInfoBlock(2, 2, 24, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}), 64, "bit fields on 24 bits"},
      {DibInfoBlock(2, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0}), 64, "masks cut off"},
      {DibInfoBlock(2, 2, 16, BI_BITFIELDS, {0xF800, 0, 0x1F}), 64, "zero mask"},
      {DibInfoBlock(2, 2, 16, BI_BITFIELDS, {0xF0F0, 0x0F00, 0x000F}), 64, "mask with a hole"},
      {DibInfoBlock(2, 2, 16, BI_BITFIELDS, {0xF8000, 0x07E0, 0x001F}), 64, "mask wider than the pixel"},
      {DibInfoBlock(2, 2, 8, BI_RGB, IndexPalette(255)), 64, "colour table one entry short"},
      {DibInfoBlock(2, 2, 8, BI_RGB, {}, 70000), 64, "absurd colour count"},
      {DibInfoBlock(2, 2, 24, BI_RGB), 15, "pixels one byte short"},
      {DibInfoBlock(100000, 100000, 24, BI_RGB), 64, "100000 x 100000"},
      {DibInfoBlock(2000000, 1, 1, BI_RGB), 64, "side past the limit"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    auto Decode = [&] { return DibFromInfo(C.Info.data(), C.Info.size(), Pixels, C.Bits); };
    if (std::string(C.Why) == "ok") {
      EXPECT_NO_THROW(Decode());
      continue;
    }
    // Only EInvalidGraphic is caught; another exception type would escape and fail the test. The
    // message must also start with the fixed prefix.
    try {
      Decode();
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(std::string(E.what()).rfind("Bitmap image is not valid: ", 0), 0u) << E.what();
    }
  }
}

TEST(Dib, TruncatedRunLengthDataRaises) {
  std::vector<Byte> Info = DibInfoBlock(4, 2, 8, BI_RLE8, IndexPalette(256));
  const std::vector<Byte> Full = {0x04, 0x01, 0x00, 0x00, 0x00, 0x04, 1, 2, 3, 4, 0x00, 0x01};
  EXPECT_NO_THROW(DibFromInfo(Info.data(), Info.size(), Full.data(), Full.size()));
  // The cuts fall before any data, inside a run, inside an escape, and inside the absolute run.
  // Length 4 ends neatly after the first line, yet must raise too, as a row and the end marker are
  // still to come.
  for (std::size_t Len : {0u, 1u, 3u, 4u, 7u, 9u}) {
    SCOPED_TRACE(Len);
    EXPECT_THROW(DibFromInfo(Info.data(), Info.size(), Full.data(), Len), EInvalidGraphic);
  }
  // Deltas and runs that go past the edges are cut, never written outside.
  const std::vector<Byte> Wild = {0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x01};
  // The delta moves 255 right and 255 up in a 4 x 2 bitmap, so the whole run of 7s falls outside
  // and all 8 bytes stay 0.
  TDib D = DibFromInfo(Info.data(), Info.size(), Wild.data(), Wild.size());
  EXPECT_EQ(D.Bits, std::vector<Byte>(8, 0));
}

TEST(Dib, ReadsV4AndV5HeadersWithAlphaMask) {
  for (DWORD Size : {108u, 124u}) {
    BITMAPV5HEADER H;
    H.bV5Size = Size;
    H.bV5Width = 1;
    H.bV5Height = 1;
    H.bV5Planes = 1;
    H.bV5BitCount = 32;
    H.bV5Compression = BI_BITFIELDS;
    H.bV5RedMask = 0x0000FF00;
    H.bV5GreenMask = 0x00FF0000;
    H.bV5BlueMask = 0xFF000000;
    H.bV5AlphaMask = 0x000000FF;
    std::vector<Byte> Info(Size);
    // The shorter header is a leading part of the longer one, so copying the first Size bytes
    // yields either. The masks lie inside both, and none are appended after the header.
    std::memcpy(Info.data(), &H, Size);
    const Byte Bits[4] = {0x40, 0x11, 0x22, 0x33};  // A, R, G, B
    TDib D = DibFromInfo(Info.data(), Info.size(), Bits, 4);
    // Whichever header came in, the bitmap keeps the plain 40-byte one; the alpha mask must still
    // take effect, as the next check shows.
    EXPECT_EQ(D.Header.biSize, 40u);
    EXPECT_EQ(DibToBgra32(D)[0], 0x40112233u) << Size;
  }
}

TEST(Dib, CoreHeaderReadsThreeByteColourEntries) {
  // The 12-byte header holds its size, then width 2, height 1, planes 1 and bit count 1 as WORDs.
  // Two blue, green, red triples follow with no fourth byte; reading them as four-byte entries
  // would shift the second colour.
  const std::vector<Byte> Info = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0,
                                  0x10, 0x20, 0x30, 0xFF, 0xEE, 0xDD};
  const Byte Bits[4] = {0x40, 0, 0, 0};
  TDib D = DibFromInfo(Info.data(), Info.size(), Bits, 4);
  EXPECT_EQ(DibToBgra32(D), (std::vector<std::uint32_t>{0x302010, 0xDDEEFF}));
}

TEST(Dib, MakeDibRefusesAbsurdSizesBeforeAllocating) {
  // At 32 bits these sides would need 40 billion bytes of pixels. The next two lines cover an
  // empty width and a depth of 2, which is not among those supported.
  EXPECT_THROW(MakeDib(100000, 100000, 32), EInvalidGraphic);
  EXPECT_THROW(MakeDib(0, 5, 32), EInvalidGraphic);
  EXPECT_THROW(MakeDib(5, 5, 2), EInvalidGraphic);
  EXPECT_EQ(MakeDib(3, 2, 8).Palette.size(), 256u);
  EXPECT_EQ(MakeDib(3, 2, 8).Palette[0], (RGBQUAD{0, 0, 0, 0}));
  EXPECT_EQ(MakeDib(3, 2, 8).Palette[255], (RGBQUAD{255, 255, 255, 0}));
}
