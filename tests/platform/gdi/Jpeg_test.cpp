#include "platform/gdi/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "Dib_TestSupport.h"
#include "support/PictureFiles.h"
#include "support/ProgressiveJpegs.h"

using namespace dibtest;

namespace {

// Smooth colour gradients: JPEG keeps them within a few levels.
// What Decode said as it refused the picture; "" (and a failure) when it
// decoded it.
std::string RefusalOf(const std::function<void()>& Decode) {
  try {
    Decode();
  } catch (const EInvalidGraphic& E) {
    return E.Message();
  }
  ADD_FAILURE() << "decoded";
  return {};
}

std::vector<std::uint32_t> Gradient(int W, int H) {
  std::vector<std::uint32_t> Px;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Px.push_back((std::uint32_t(X * 255 / (W - 1)) << 16) | (std::uint32_t(Y * 255 / (H - 1)) << 8) |
                   std::uint32_t(128));
  return Px;
}

// Mean absolute difference over all channels.
double MeanError(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
  double Sum = 0;
  for (std::size_t I = 0; I < A.size(); ++I)
    for (int Sh : {0, 8, 16}) Sum += std::abs(int((A[I] >> Sh) & 0xFF) - int((B[I] >> Sh) & 0xFF));
  return Sum / (A.size() * 3.0);
}

std::vector<std::uint32_t> Luma(const std::vector<std::uint32_t>& Px) {
  std::vector<std::uint32_t> Out;
  for (std::uint32_t P : Px) {
    const std::uint32_t V =
        (299 * ((P >> 16) & 0xFF) + 587 * ((P >> 8) & 0xFF) + 114 * (P & 0xFF) + 500) / 1000;
    Out.push_back(V << 16 | V << 8 | V);
  }
  return Out;
}

}  // namespace

TEST(JpegCodec, PilDecodesWhatWeCompress) {
  if (!HavePil()) GTEST_SKIP() << "no Python PIL";
  TScratchDir Dir;
  const std::vector<std::uint32_t> Px = Gradient(40, 24);
  struct { TJpegCompressOptions Options; const char* Mode; double MaxError; const char* Why; } Cases[] = {
      {{90, false, false}, "RGB", 3, "baseline colour"},
      {{90, true, false}, "RGB", 3, "progressive colour"},
      {{90, false, true}, "L", 2, "grey"},
      {{5, false, false}, "RGB", 40, "quality 5 still decodes"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string Name = Dir.File("ours.jpg");
    WriteFile(Name, JpegCompress(Px.data(), 40, 24, C.Options));
    const TPilImage Img = ReadWithPil(Name);
    EXPECT_EQ(Img.Mode, C.Mode);
    ASSERT_EQ(Img.Pixels.size(), Px.size());
    EXPECT_LT(MeanError(Img.Pixels, C.Options.Grayscale ? Luma(Px) : Px), C.MaxError);
    const std::string Progressive = RunPython(
        "from PIL import Image\nprint(bool(Image.open('" + Name + "').info.get('progressive')))\n");
    EXPECT_EQ(Progressive, C.Options.Progressive ? "True\n" : "False\n");
  }
}

TEST(JpegCodec, HigherQualityIsLargerAndCloser) {
  const std::vector<std::uint32_t> Px = Gradient(64, 64);
  const std::vector<Byte> Low = JpegCompress(Px.data(), 64, 64, {10, false, false});
  const std::vector<Byte> High = JpegCompress(Px.data(), 64, 64, {95, false, false});
  EXPECT_LT(Low.size(), High.size());
  EXPECT_LT(MeanError(DibToBgra32(JpegDecompress(High)), Px),
            MeanError(DibToBgra32(JpegDecompress(Low)), Px));
}

TEST(JpegCodec, DecodesWhatPilCompresses) {
  if (!HavePil()) GTEST_SKIP() << "no Python PIL";
  TScratchDir Dir;
  const std::string Script =
      "from PIL import Image\n"
      "im = Image.new('RGB', (33, 17))\n"
      "im.putdata([(x * 7, y * 15, 200 - x * 3) for y in range(17) for x in range(33)])\n"
      "d = '" + Dir.File("") + "'\n"
      "im.save(d + 'base.jpg', quality=92)\n"
      "im.save(d + 'prog.jpg', quality=92, progressive=True)\n"
      "im.convert('L').save(d + 'grey.jpg', quality=92)\n"
      "im.convert('CMYK').save(d + 'cmyk.jpg', quality=92)\n"
      "print('ok')\n";
  ASSERT_EQ(RunPython(Script), "ok\n");
  struct { const char* Name; Integer Bpp; } Cases[] = {
      {"base.jpg", 24}, {"prog.jpg", 24}, {"grey.jpg", 8}, {"cmyk.jpg", 24}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TDib D = JpegDecompress(ReadFileBytes(Dir.File(C.Name)));
    EXPECT_EQ(D.BitCount(), C.Bpp);
    ASSERT_EQ(D.Width(), 33);
    ASSERT_EQ(D.Height(), 17);
    // PIL's own decoding of the same file is the reference.
    const TPilImage Img = ReadWithPil(Dir.File(C.Name));
    ASSERT_EQ(Img.Pixels.size(), 33u * 17u);
    std::vector<std::uint32_t> Px = DibToBgra32(D);
    for (auto& P : Px) P &= 0xFFFFFF;
    EXPECT_LT(MeanError(Px, Img.Pixels), 1.5);
  }
}

TEST(JpegCodec, CompressesBitmapsOfAnyDepth) {
  const std::vector<std::uint32_t> Px = Gradient(16, 8);
  for (Integer Bpp : {1, 8, 24, 32}) {
    const TDib Src = DibFromBgra32(Px.data(), 16, 8, Bpp);
    const TDib Back = JpegDecompress(JpegCompress(Src, {100, false, false}));
    // Sharp palette edges and chroma subsampling cost a few levels; a wrong
    // conversion costs tens.
    EXPECT_LT(MeanError(DibToBgra32(Back), DibToBgra32(Src)), Bpp <= 8 ? 12 : 4) << Bpp;
  }
}

TEST(JpegCodec, TruncatedOrCorruptDataRaisesInvalidGraphic) {
  const std::vector<std::uint32_t> Px = Gradient(24, 16);
  for (bool Progressive : {false, true}) {
    const std::vector<Byte> Good = JpegCompress(Px.data(), 24, 16, {80, Progressive, false});
    ASSERT_NO_THROW(JpegDecompress(Good));
    // Every prefix short of the end-of-image marker is refused.
    for (std::size_t Len = 0; Len + 2 < Good.size(); ++Len) {
      const std::vector<Byte> Part(Good.begin(), Good.begin() + std::ptrdiff_t(Len));
      EXPECT_THROW(JpegDecompress(Part), EInvalidGraphic) << Len;
    }
  }
  const std::vector<Byte> Good = JpegCompress(Px.data(), 24, 16, {80, false, false});
  // Corrupt one header byte at a time: decoding either raises
  // EInvalidGraphic or yields a bitmap of sane size, never anything else.
  for (std::size_t At = 2; At < 200 && At < Good.size(); ++At) {
    std::vector<Byte> Bad = Good;
    Bad[At] ^= 0xA5;
    try {
      const TDib D = JpegDecompress(Bad);
      EXPECT_LE(std::int64_t(D.Width()) * D.Height(), MaxDibPixels);
    } catch (const EInvalidGraphic&) {
    }
  }
  EXPECT_THROW(JpegDecompress(std::vector<Byte>{'B', 'M', 0, 0}), EInvalidGraphic);
  const std::string Cut = RefusalOf([&] { JpegDecompress(std::vector<Byte>(Good.begin(), Good.begin() + 100)); });
  EXPECT_EQ(Cut.rfind("JPEG error #", 0), 0u) << Cut;
}

TEST(JpegCodec, AbsurdSizeInTheHeaderRaisesBeforeDecoding) {
  // An 8 x 8 picture whose frame header claims another size: a few bytes
  // asking for more than a bitmap may hold, or for more than a JPEG's
  // budget (154 megapixels: 463 MB decoded), are refused before decoding.
  const struct {
    unsigned Width, Height;
  } Claims[] = {{65000, 65000}, {12552, 12304}, {1 << 14, (1 << 12) + 1}};
  for (const auto& Claim : Claims) {
    const std::vector<Byte> Data =
        sxtest::JpegClaiming(JpegCompress(Gradient(8, 8).data(), 8, 8, {}), Claim.Width, Claim.Height);
    EXPECT_GT(Int64(Claim.Width) * Claim.Height, MaxJpegPixels);
    EXPECT_THROW(JpegDecompress(Data), EInvalidGraphic) << Claim.Width << " x " << Claim.Height;
  }
}

TEST(JpegCodec, QualityOutsideItsRangeIsRefused) {
  const std::vector<std::uint32_t> Px = Gradient(8, 8);
  EXPECT_THROW(JpegCompress(Px.data(), 8, 8, {0, false, false}), EInvalidGraphicOperation);
  EXPECT_THROW(JpegCompress(Px.data(), 8, 8, {101, false, false}), EInvalidGraphicOperation);
  EXPECT_NO_THROW(JpegCompress(Px.data(), 8, 8, {1, false, false}));
  EXPECT_NO_THROW(JpegCompress(Px.data(), 8, 8, {100, true, true}));
}

// Asked for a smaller size, the decoder gives exactly that (never more than
// the picture's own), through the library's scaling and an area average:
// each pixel the mean of the part of the picture it covers.
TEST(JpegCodec, DecodesToTheSizeAsked) {
  const std::vector<std::uint32_t> Px = Gradient(64, 48);
  const struct {
    Integer AskW, AskH, W, H;
    bool Grey, Progressive;
    const char* Why;
  } Cases[] = {
      {64, 48, 64, 48, false, false, "its own size"},
      {200, 300, 64, 48, false, false, "never larger than itself"},
      {8, 6, 8, 6, false, false, "an eighth: the library's scaling alone"},
      {20, 15, 20, 15, false, false, "a half, then averaged"},
      {33, 10, 33, 10, false, true, "out of proportion, progressive"},
      {16, 12, 16, 12, true, false, "grey stays grey"},
      {0, -5, 1, 1, false, false, "at least one pixel"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TDib D =
        JpegDecompressToFit(JpegCompress(Px.data(), 64, 48, {95, C.Progressive, C.Grey}), C.AskW, C.AskH);
    ASSERT_EQ(D.Width(), C.W);
    ASSERT_EQ(D.Height(), C.H);
    EXPECT_EQ(D.BitCount(), C.Grey ? 8 : 24);
    // The gradient at the middle of the block each pixel covers.
    std::vector<std::uint32_t> Want;
    for (Integer Y = 0; Y < C.H; ++Y)
      for (Integer X = 0; X < C.W; ++X) {
        const double Sx = std::clamp((X + 0.5) * 64 / C.W - 0.5, 0.0, 63.0);
        const double Sy = std::clamp((Y + 0.5) * 48 / C.H - 0.5, 0.0, 47.0);
        Want.push_back((std::uint32_t(std::lround(Sx * 255 / 63)) << 16) |
                       (std::uint32_t(std::lround(Sy * 255 / 47)) << 8) | 128u);
      }
    EXPECT_LT(MeanError(DibToBgra32(D), C.Grey ? Luma(Want) : Want), 4);
  }
}

// A header claiming a huge picture costs the size asked, not the claim: the
// 232-byte kind of file that claims 8192 x 8192, or a real photo of 108 or
// 200 megapixels, decodes to a page's picture. Past 2^28 pixels, a size
// asked beyond MaxJpegPixels, or a progressive picture whose coefficients
// would take more than MaxJpegWorkingBytes, raise EInvalidGraphic.
TEST(JpegCodec, AHugeClaimDecodesAtTheSizeAsked) {
  const struct {
    unsigned W, H;
    Integer AskW, AskH;
    bool Progressive, Decodes;
  } Cases[] = {
      {8192, 8192, 96, 96, false, true},      {12000, 9000, 300, 225, false, true},
      {16320, 12240, 100, 75, false, true},   {8192, 8192, 64, 64, true, true},
      {20000, 20000, 96, 96, false, false},   {65000, 65000, 96, 96, false, false},
      {12000, 9000, 12000, 9000, false, false}, {16000, 16000, 96, 96, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + " x " + std::to_string(C.H) + (C.Progressive ? " progressive" : ""));
    const std::vector<Byte> Data =
        sxtest::JpegClaiming(JpegCompress(Gradient(8, 8).data(), 8, 8, {90, C.Progressive, false}), C.W, C.H);
    if (!C.Decodes) {
      EXPECT_THROW(JpegDecompressToFit(Data, C.AskW, C.AskH), EInvalidGraphic);
      continue;
    }
    const TDib D = JpegDecompressToFit(Data, C.AskW, C.AskH);
    EXPECT_EQ(D.Width(), C.AskW);
    EXPECT_EQ(D.Height(), C.AskH);
  }
}

// What a picture holds of itself whole while decoded, read from its header
// alone: nothing for a single-scan file whatever its claim, every block's
// coefficients (128 bytes a block, rounded up to whole sampling units: the
// luma of 4:2:0 in pairs of blocks each way) for a progressive one.
TEST(JpegCodec, BufferedBytesAreTheCoefficientsOfAProgressivePictureAtItsOwnSize) {
  const struct {
    unsigned W, H;
    bool Progressive, Grey;
    Int64 Bytes;
  } Cases[] = {
      {8192, 8192, false, false, 0},
      {8192, 8192, true, false, (1024 * 1024 + 2 * 512 * 512) * Int64(128)},
      {8192, 8192, true, true, 1024 * 1024 * Int64(128)},
      {17, 9, true, false, (4 * 2 + 2 * 2 * 1) * Int64(128)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + " x " + std::to_string(C.H) + (C.Progressive ? " progressive" : "") +
                 (C.Grey ? " grey" : ""));
    const std::vector<Byte> Data =
        sxtest::JpegClaiming(JpegCompress(Gradient(8, 8).data(), 8, 8, {90, C.Progressive, C.Grey}), C.W, C.H);
    EXPECT_EQ(JpegBufferedBytes(Data), C.Bytes);
  }
  const std::vector<Byte> NotJpeg = {'G', 'I', 'F', '8', '9', 'a'};
  EXPECT_THROW(JpegBufferedBytes(NotJpeg), EInvalidGraphic);
  const std::vector<Byte> NoFrame = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_THROW(JpegBufferedBytes(NoFrame), EInvalidGraphic);
}

// The budget a page holds a picture to and the decoder's own limit agree: a
// progressive picture whose coefficients are exactly MaxJpegWorkingBytes
// (16384 x 16384 grey) decodes; one a column of blocks past it is refused
// with the budget as its reason, not the library's want of a backing store.
TEST(JpegCodec, AProgressivePictureWithinTheBudgetDecodesAndOnePastItIsNamedWithIt) {
  const std::vector<Byte> Small = JpegCompress(Gradient(8, 8).data(), 8, 8, {90, true, true});
  const std::vector<Byte> AtBudget = sxtest::JpegClaiming(Small, 16384, 16384);
  ASSERT_EQ(JpegBufferedBytes(AtBudget), MaxJpegWorkingBytes);
  const TDib D = JpegDecompressToFit(AtBudget, 64, 64);
  EXPECT_EQ(D.Width(), 64);
  EXPECT_EQ(D.Height(), 64);
  const std::vector<Byte> Past = sxtest::JpegClaiming(Small, 16385, 16377);
  ASSERT_GT(JpegBufferedBytes(Past), MaxJpegWorkingBytes);
  EXPECT_EQ(RefusalOf([&] { JpegDecompressToFit(Past, 64, 64); }),
            "JPEG error: a progressive JPEG that needs 513 MiB to decode, more than the 512 MiB one picture may use");
}

// Every scan of a progressive file is a pass over the whole picture: a
// file of up to MaxJpegScans decodes; one past it, or one whose repeated
// last scan refines again what it already refined, is refused with its
// reason, read from its markers before any scan is decoded.
TEST(JpegCodec, AProgressiveFileIsReadToItsMostScansInAConsistentProgression) {
  const std::vector<Byte> Ten = sxtest::GreyJpegOfScans(16, 16, 10);
  const struct {
    const char* Why;
    std::vector<Byte> Jpeg;
    const char* Refused;  // the end of the reason; null when it decodes
  } Cases[] = {
      {"10 scans", Ten, nullptr},
      {"200 scans", sxtest::GreyJpegOfScans(16, 16, 200), nullptr},
      {"the most scans", sxtest::GreyJpegOfScans(16, 16, MaxJpegScans), nullptr},
      {"one scan more", sxtest::GreyJpegOfScans(16, 16, MaxJpegScans + 1), "JPEG error: a JPEG of more than 256 scans"},
      {"the last scan twice", sxtest::WithLastScanRepeated(Ten, 1),
       ": Inconsistent progression sequence for component 0 coefficient 48"},
      {"3,200 scans, the last repeated", sxtest::WithLastScanRepeated(Ten, 3190),
       ": Inconsistent progression sequence for component 0 coefficient 48"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    ASSERT_FALSE(C.Jpeg.empty());
    if (!C.Refused) {
      const TDib D = JpegDecompress(C.Jpeg);
      ASSERT_EQ(D.Width(), 16);
      EXPECT_EQ(D.Height(), 16);
      EXPECT_NEAR(D.ScanLine(8)[8], 0x60, 2);
      continue;
    }
    const std::string Said = RefusalOf([&] { JpegDecompress(C.Jpeg); }), End = C.Refused;
    EXPECT_EQ(Said.rfind("JPEG error", 0), 0u) << Said;
    EXPECT_TRUE(Said.size() >= End.size() && Said.compare(Said.size() - End.size(), End.size(), End) == 0) << Said;
  }
}

// What a multi-scan file's scans read is counted from its markers alone:
// each scan its components' blocks (a 16 x 16 picture has 4 of grey, or 4
// of luma and one each of chroma at 4:2:0), nothing for a single-scan
// file. A picture whose scans would read more than one picture may is
// refused at once, named by what it would read.
TEST(JpegCodec, AProgressiveFilesScanWorkIsCountedBeforeDecodingAndBounded) {
  const std::vector<std::uint32_t> Px = Gradient(16, 16);
  EXPECT_EQ(JpegScanBlocks(JpegCompress(Px.data(), 16, 16)), 0);
  EXPECT_EQ(JpegScanBlocks(JpegCompress(Px.data(), 16, 16, {90, true, false})), 4 * 4 + 2 * 6 + 2 + 2);
  EXPECT_EQ(JpegScanBlocks(sxtest::GreyJpegOfScans(16, 16, 10)), 4 * 10);
  EXPECT_EQ(JpegScanBlocks(sxtest::GreyJpegOfScans(16, 16, MaxJpegScans)), 4 * MaxJpegScans);
  EXPECT_THROW(JpegScanBlocks(sxtest::GreyJpegOfScans(16, 16, MaxJpegScans + 1)), EInvalidGraphic);

  const std::vector<Byte> Claim = sxtest::JpegClaiming(sxtest::GreyJpegOfScans(16, 16, 255), 8192, 8192);
  ASSERT_EQ(JpegScanBlocks(Claim), Int64(1024) * 1024 * 255);
  EXPECT_EQ(RefusalOf([&] { JpegDecompressToFit(Claim, 96, 96); }),
            "JPEG error: a progressive JPEG whose scans read 267386880 blocks, more than the 33554432 one picture may "
            "read");
}
