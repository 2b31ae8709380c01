// A DIB decoded at no more than a size: within it, exactly as decoded
// whole; beyond it, each kept pixel the stored pixel under its centre, in
// every storage (run-length 8 and 4 bits, plain rows of each depth,
// top-down rows, bit fields); a run-length claim of a million pixels a row
// keeps only the pixels asked for.
#include "platform/gdi/DibToFit.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include "support/DibInfoBlock.h"

namespace {

constexpr int W = 37, H = 23;  // odd sides, so that sampling is uneven

// Index of source pixel (X, Y), Y counted from the top.
int IndexAt(int X, int Y) { return (X * 3 + Y * 5) % 16; }

std::vector<DWORD> Palette16() {
  std::vector<DWORD> P;
  for (int I = 0; I < 16; ++I) P.push_back(DWORD(I * 16) << 16 | DWORD(255 - I * 16));
  return P;
}

struct TStored {
  std::string Name;
  std::vector<Byte> Info, Bits;
};

// Run-length rows, bottom row first: a run for each pixel or pair of
// pixels, an absolute run now and then, an end of line each.
TStored RunLength(bool Four) {
  std::vector<Byte> Bits;
  for (int Row = 0; Row < H; ++Row) {
    const int Y = H - 1 - Row;
    int X = 0;
    if (Row % 3 == 1) {  // the first four pixels as an absolute run
      Bits.insert(Bits.end(), {0, 4});
      if (Four)
        Bits.insert(Bits.end(), {Byte(IndexAt(0, Y) << 4 | IndexAt(1, Y)), Byte(IndexAt(2, Y) << 4 | IndexAt(3, Y))});
      else
        for (int I = 0; I < 4; ++I) Bits.push_back(Byte(IndexAt(I, Y)));
      X = 4;
    }
    for (; X < W; X += Four ? 2 : 1) {
      const int N = Four ? std::min(2, W - X) : 1;
      const int Next = X + 1 < W ? IndexAt(X + 1, Y) : 0;
      Bits.insert(Bits.end(), {Byte(N), Four ? Byte(IndexAt(X, Y) << 4 | Next) : Byte(IndexAt(X, Y))});
    }
    Bits.insert(Bits.end(), {0, 0});
  }
  Bits.insert(Bits.end(), {0, 1});
  return {Four ? "RLE4" : "RLE8",
          sxtest::DibInfoBlock(W, H, Four ? 4 : 8, Four ? BI_RLE4 : BI_RLE8, Palette16(), 16, DWORD(Bits.size())),
          Bits};
}

// Plain rows of BitCount bits, their pixels the palette's colours.
TStored Plain(Integer BitCount, TDibOrientation Way) {
  std::vector<std::uint32_t> Px;
  const std::vector<DWORD> Pal = Palette16();
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Px.push_back(BitCount == 1 ? (IndexAt(X, Y) & 1) * 0xFFFFFFu : std::uint32_t(Pal[std::size_t(IndexAt(X, Y))]));
  const TDib D = DibFromBgra32(Px.data(), W, H, BitCount, Way);
  return {std::to_string(BitCount) + "-bit rows" + (Way == TDibOrientation::TopDown ? " top-down" : ""),
          DibInfoBytes(D), D.Bits};
}

TStored Fields565() {
  std::vector<Byte> Bits;
  const int Stride = DibStride(W, 16);
  for (int Row = 0; Row < H; ++Row) {
    for (int X = 0; X < W; ++X) {
      const WORD V = WORD(IndexAt(X, H - 1 - Row) * 0x0841);
      Bits.insert(Bits.end(), {Byte(V), Byte(V >> 8)});
    }
    Bits.resize(std::size_t(Stride) * (Row + 1));
  }
  return {"16-bit fields", sxtest::DibInfoBlock(W, H, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}), Bits};
}

std::vector<TStored> EveryStorage() {
  return {RunLength(false), RunLength(true),
          Plain(1, TDibOrientation::BottomUp), Plain(4, TDibOrientation::BottomUp),
          Plain(8, TDibOrientation::BottomUp), Plain(16, TDibOrientation::BottomUp),
          Plain(24, TDibOrientation::BottomUp), Plain(32, TDibOrientation::BottomUp),
          Plain(24, TDibOrientation::TopDown), Plain(8, TDibOrientation::TopDown), Fields565()};
}

// The stored pixel under the centre of kept pixel K of Kept, of Source.
int Under(int K, int Kept, int Source) { return int((2 * Int64(K) + 1) * Source / (2 * Int64(Kept))); }

}  // namespace

TEST(DibToFit, WithinItsSizeEveryStorageDecodesAsWhole) {
  for (const TStored& S : EveryStorage()) {
    SCOPED_TRACE(S.Name);
    const TDib Whole = DibFromInfo(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size());
    for (const auto& [MaxW, MaxH] : {std::pair{W, H}, std::pair{W + 1, H * 10}, std::pair{1 << 20, 1 << 20}}) {
      const TDib D = DibFromInfoToFit(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size(), MaxW, MaxH);
      EXPECT_EQ(std::memcmp(&D.Header, &Whole.Header, sizeof D.Header), 0);
      EXPECT_EQ(D.Palette, Whole.Palette);
      EXPECT_EQ(D.Masks, Whole.Masks);
      EXPECT_EQ(D.Bits, Whole.Bits);
    }
  }
}

TEST(DibToFit, BeyondItsSizeEachKeptPixelIsTheStoredOneUnderItsCentre) {
  const std::pair<int, int> Fits[] = {{10, 7}, {1, 1}, {W, 5}, {36, H}, {18, 1000}};
  for (const TStored& S : EveryStorage()) {
    const TDib Whole = DibFromInfo(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size());
    const std::vector<std::uint32_t> WholePx = DibToBgra32(Whole);
    for (const auto& [MaxW, MaxH] : Fits) {
      SCOPED_TRACE(S.Name + " at " + std::to_string(MaxW) + " x " + std::to_string(MaxH));
      const TDib D = DibFromInfoToFit(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size(), MaxW, MaxH);
      const int KW = std::min(MaxW, W), KH = std::min(MaxH, H);
      ASSERT_EQ(D.Width(), KW);
      ASSERT_EQ(D.Height(), KH);
      EXPECT_EQ(D.BitCount(), Whole.BitCount());
      EXPECT_EQ(D.TopDown(), Whole.TopDown());
      EXPECT_EQ(D.Bits.size(), std::size_t(D.Stride()) * KH);
      const std::vector<std::uint32_t> Px = DibToBgra32(D);
      int Wrong = 0;
      for (int Y = 0; Y < KH; ++Y) {
        // Rows are picked in storage order.
        const int Stored = D.TopDown() ? Y : KH - 1 - Y;
        const int From = Under(Stored, KH, H), SourceY = D.TopDown() ? From : H - 1 - From;
        for (int X = 0; X < KW; ++X)
          Wrong += Px[std::size_t(Y) * KW + X] != WholePx[std::size_t(SourceY) * W + Under(X, KW, W)];
      }
      EXPECT_EQ(Wrong, 0);
    }
  }
}

TEST(DibToFit, RunLengthClaimOfAMillionPixelsARowKeepsOnlyThePixelsAsked) {
  const int Wide = 1 << 20, Rows = 16;
  const std::vector<DWORD> Pal = {0x000000, 0xFF0000, 0x0000FF};
  // Rows that end at once: 34 bytes claim 16 million pixels.
  std::vector<Byte> Empty;
  for (int R = 0; R < Rows; ++R) Empty.insert(Empty.end(), {0, 0});
  Empty.insert(Empty.end(), {0, 1});
  // Rows filled by runs of 255: red and blue in turn, run by run.
  std::vector<Byte> Runs;
  for (int R = 0; R < Rows; ++R) {
    for (int X = 0, Run = 0; X < Wide; X += 255, ++Run)
      Runs.insert(Runs.end(), {Byte(std::min(255, Wide - X)), Byte(1 + Run % 2)});
    Runs.insert(Runs.end(), {0, 0});
  }
  Runs.insert(Runs.end(), {0, 1});
  for (const std::vector<Byte>* Bits : {&Empty, &Runs}) {
    const std::vector<Byte> Info = sxtest::DibInfoBlock(Wide, Rows, 8, BI_RLE8, Pal, 3, DWORD(Bits->size()));
    const TDib D = DibFromInfoToFit(Info.data(), Info.size(), Bits->data(), Bits->size(), 300, 300);
    ASSERT_EQ(D.Width(), 300);
    ASSERT_EQ(D.Height(), Rows);
    EXPECT_EQ(D.Bits.size(), std::size_t(D.Stride()) * Rows);
    for (int Y = 0; Y < Rows; ++Y)
      for (int X = 0; X < 300; ++X) {
        const int Want = Bits == &Empty ? 0 : 1 + Under(X, 300, Wide) / 255 % 2;
        ASSERT_EQ(D.ScanLine(Y)[X], Want) << X << ", " << Y;
      }
  }
}

// A window of the kept bitmap is, in every storage, at every size kept,
// pixel for pixel the part of the whole kept bitmap it covers (rows from
// the top); a window reaching past the bitmap is cut to it, and one that
// shows none of it is refused.
TEST(DibToFit, AWindowIsThePartOfTheKeptBitmapItCovers) {
  const std::pair<int, int> Fits[] = {{W, H}, {10, 7}, {36, H}, {1000, 1000}};
  const TRect Windows[] = {TRect(0, 0, 1, 1), TRect(3, 2, 9, 6), TRect(5, 0, 40, 30), TRect(-4, 4, 7, 5)};
  for (const TStored& S : EveryStorage())
    for (const auto& [MaxW, MaxH] : Fits) {
      const TDib Kept = DibFromInfoToFit(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size(), MaxW, MaxH);
      const std::vector<std::uint32_t> KeptPx = DibToBgra32(Kept);
      const int KW = Kept.Width(), KH = Kept.Height();
      for (const TRect& Window : Windows) {
        SCOPED_TRACE(S.Name + " at " + std::to_string(MaxW) + " x " + std::to_string(MaxH) + ", window " +
                     std::to_string(Window.Left) + " " + std::to_string(Window.Top));
        const int L = std::clamp(Window.Left, 0, KW), R = std::clamp(Window.Right, 0, KW);
        const int T = std::clamp(Window.Top, 0, KH), B = std::clamp(Window.Bottom, 0, KH);
        const TDib D = DibWindowFromInfoToFit(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size(), MaxW,
                                              MaxH, Window);
        ASSERT_EQ(D.Width(), R - L);
        ASSERT_EQ(D.Height(), B - T);
        EXPECT_EQ(D.TopDown(), Kept.TopDown());
        EXPECT_EQ(D.Bits.size(), std::size_t(D.Stride()) * (B - T));
        const std::vector<std::uint32_t> Px = DibToBgra32(D);
        int Wrong = 0;
        for (int Y = T; Y < B; ++Y)
          for (int X = L; X < R; ++X)
            Wrong += Px[std::size_t(Y - T) * (R - L) + (X - L)] != KeptPx[std::size_t(Y) * KW + X];
        EXPECT_EQ(Wrong, 0);
      }
      EXPECT_THROW(DibWindowFromInfoToFit(S.Info.data(), S.Info.size(), S.Bits.data(), S.Bits.size(), MaxW, MaxH,
                                          TRect(KW, 0, KW + 5, 5)),
                   EInvalidGraphic);
    }
}

// A run-length claim of 4,096 x 4,096 pixels, a few rows drawn and the
// rest skipped by deltas, decodes of a window only the window's pixels:
// those the whole picture keeps there.
TEST(DibToFit, AWindowOfAHugeRunLengthClaimDecodesOnlyTheWindow) {
  const int Side = 4096;
  const std::vector<DWORD> Pal = {0x000000, 0xFF0000, 0x0000FF};
  // Bottom row first: a red run of 200 then a blue one of 200, an end of
  // line, a delta 255 rows up, twice, then the end.
  const std::vector<Byte> Bits = {200, 1, 200, 2, 0, 0, 0, 2, 0, 255, 0, 2, 0, 255, 0, 1};
  const std::vector<Byte> Info = sxtest::DibInfoBlock(Side, Side, 8, BI_RLE8, Pal, 3, DWORD(Bits.size()));
  const TRect Window(150, Side - 40, 250, Side);  // the bottom rows, across where red meets blue
  const TDib D = DibWindowFromInfoToFit(Info.data(), Info.size(), Bits.data(), Bits.size(), Side, Side, Window);
  ASSERT_EQ(D.Width(), 100);
  ASSERT_EQ(D.Height(), 40);
  EXPECT_EQ(D.Bits.size(), std::size_t(D.Stride()) * 40);
  for (int Y = 0; Y < 40; ++Y)  // rows from the top: the last is the bitmap's bottom row
    for (int X = 0; X < 100; ++X)
      ASSERT_EQ(D.ScanLine(Y)[X], Y == 39 ? (X < 50 ? 1 : 2) : 0) << X << ", " << Y;
}
