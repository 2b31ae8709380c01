// TJPEGImage: pixels assigned from a bitmap, compressed with the chosen
// options, read back by PIL and by our own decoder; load errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/Picture.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/JpegImage.h"
#include "tests/platform/gdi/Dib_TestSupport.h"

namespace {
// The red half takes columns 0 to W / 2 - 1 and the blue half the rest. FillRect leaves out the
// right edge, so the halves meet without overlap. An odd width favours blue: for W = 37, red gets
// 18 columns and blue 19.
std::unique_ptr<TBitmap> Halves(int W, int H) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(clRed);
  B->Canvas()->FillRect(Rect(0, 0, W / 2, H));
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->FillRect(Rect(W / 2, 0, W, H));
  return B;
}

// JPEG is lossy, so colours are compared channel by channel, with Tol as the largest difference
// still accepted, bounds included.
bool Near(TColor A, TColor B, int Tol) {
  const COLORREF X = ColorToRGB(A), Y = ColorToRGB(B);
  return std::abs(GetRValue(X) - GetRValue(Y)) <= Tol && std::abs(GetGValue(X) - GetGValue(Y)) <= Tol &&
         std::abs(GetBValue(X) - GetBValue(Y)) <= Tol;
}
}  // namespace

TEST(TJPEGImage, RoundTripDecodedByPil) {
  if (!dibtest::HavePil()) GTEST_SKIP() << "PIL not installed";
  struct TCase { int Quality; bool Progressive, Gray; const char* Mode; };
  const TCase Cases[] = {{90, false, false, "RGB"}, {50, true, false, "RGB"}, {100, false, true, "L"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Quality);
    auto Bmp = Halves(32, 16);
    TJPEGImage J;
    J.SetCompressionQuality(C.Quality);
    J.ProgressiveEncoding = C.Progressive;
    J.SetGrayscale(C.Gray);
    J.Assign(Bmp.get());
    // The process id keeps test processes running at the same time from writing to the same file.
    const auto File = std::filesystem::temp_directory_path() / ("sx_tjpeg_" + std::to_string(getpid()) + ".jpg");
    J.SaveToFile(File.string());
    // The script prints two lines: size, mode and progressive flag, then two pixels. They are
    // sampled at x = 4 and x = 28, well away from the seam at x = 16, where lossy coding may blend
    // the colours.
    const std::string Out = dibtest::RunPython(
        "from PIL import Image\nim=Image.open('" + File.string() +
        "')\nprint(im.size, im.mode, im.info.get('progressive', 0) or im.info.get('progression', 0))\n"
        "p=im.convert('RGB')\nprint(p.getpixel((4,8)), p.getpixel((28,8)))\n");
    // Removed before the checks, so that a failing ASSERT leaves no file behind.
    std::filesystem::remove(File);
    EXPECT_EQ(Out.substr(0, Out.find('\n')),
              std::string("(32, 16) ") + C.Mode + " " + (C.Progressive ? "1" : "0"));
    // A grey picture has equal channels after the conversion to RGB, so the red and blue limits
    // make sense for the colour cases only.
    if (!C.Gray) {
      int R1, G1, B1, R2, G2, B2;
      ASSERT_EQ(std::sscanf(Out.c_str() + Out.find('\n') + 1, "(%d, %d, %d) (%d, %d, %d)", &R1, &G1, &B1, &R2, &G2, &B2), 6);
      EXPECT_GT(R1, 200);
      EXPECT_LT(B1, 60);
      EXPECT_GT(B2, 200);
      EXPECT_LT(R2, 60);
    }
  }
}

TEST(TJPEGImage, LoadsBackIntoABitmap) {
  auto Bmp = Halves(40, 20);
  TJPEGImage J;
  J.Assign(Bmp.get());
  TMemoryStream S;
  J.SaveToStream(&S);
  // Saving leaves the position at the end of the stream; without the rewind the load would find no
  // bytes.
  S.SetPosition(0);
  TJPEGImage K;
  K.LoadFromStream(&S);
  EXPECT_EQ(K.GetWidth(), 40);
  EXPECT_EQ(K.GetHeight(), 20);
  TBitmap Back;
  Back.Assign(&K);
  EXPECT_TRUE(Near(Back.Canvas()->GetPixel(5, 10), clRed, 40));
  EXPECT_TRUE(Near(Back.Canvas()->GetPixel(35, 10), clBlue, 40));

  K.SetScale(jsHalf);
  EXPECT_EQ(K.GetWidth(), 20);
  EXPECT_EQ(K.Bitmap()->GetWidth(), 20);
  // An eighth of 20 rows is 2.5, and the scaled size rounds up to 3.
  K.SetScale(jsEighth);
  EXPECT_EQ(K.GetHeight(), 3);

  // Drawing goes through the decoded bitmap.
  TBitmap Dst;
  Dst.SetSize(40, 20);
  // At one eighth the picture would not reach column 35, so full size must be back before the
  // draw.
  K.SetScale(jsFullSize);
  Dst.Canvas()->Draw(0, 0, &K);
  EXPECT_TRUE(Near(Dst.Canvas()->GetPixel(35, 10), clBlue, 40));
}

// Compress reads the assigned bitmap a row at a time; the bytes are those of
// its whole picture compressed at once, whatever its depth.
TEST(TJPEGImage, CompressGivesTheBytesOfTheWholePicture) {
  for (TPixelFormat F : {pf1bit, pf8bit, pf24bit, pf32bit, pfDevice}) {
    SCOPED_TRACE(int(F));
    auto Bmp = Halves(37, 23);
    Bmp->SetPixelFormat(F);
    // Drawn after the format change, so that the outline is made at the depth under test.
    Bmp->Canvas()->Ellipse(3, 3, 30, 20);
    for (bool Progressive : {false, true}) {
      TJPEGImage J;
      J.SetCompressionQuality(75);
      J.ProgressiveEncoding = Progressive;
      J.Assign(Bmp.get());
      J.Compress();
      TJpegCompressOptions O;
      O.Quality = 75;
      O.Progressive = Progressive;
      EXPECT_EQ(J.Data(), JpegCompress(Bmp->SaveToDib(), O)) << "progressive " << Progressive;
    }
  }
}

TEST(TJPEGImage, QualityIsClampedAndLowerQualityIsSmaller) {
  TJPEGImage J;
  J.SetCompressionQuality(0);
  EXPECT_EQ(J.GetCompressionQuality(), 1);
  J.SetCompressionQuality(300);
  EXPECT_EQ(J.GetCompressionQuality(), 100);
  auto Bmp = std::make_unique<TBitmap>();
  Bmp->SetPixelFormat(pf24bit);
  Bmp->SetSize(64, 64);
  // Overlapping outlines at 22 offsets give the picture detail, which costs bytes at high quality.
  for (int I = 0; I < 64; I += 3) Bmp->Canvas()->Ellipse(I, I, 64 - I / 2, 64);
  J.Assign(Bmp.get());
  J.SetCompressionQuality(100);
  J.Compress();
  const std::size_t High = J.Data().size();
  J.SetCompressionQuality(10);
  J.Compress();
  EXPECT_LT(J.Data().size(), High);
}

TEST(TJPEGImage, CorruptDataRaisesInvalidGraphic) {
  // The APP0 segment announces 16 bytes, its length field included, but only 8 follow the marker.
  const Byte Bad[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1};
  TMemoryStream S;
  S.WriteBuffer(Bad, sizeof Bad);
  S.SetPosition(0);
  TJPEGImage J;
  EXPECT_THROW(J.LoadFromStream(&S), EInvalidGraphic);
  EXPECT_TRUE(J.Empty());
  EXPECT_THROW(J.SetWidth(3), EInvalidGraphicOperation);
}

TEST(TJPEGImage, PictureLoadsJpegFilesByExtension) {
  auto Bmp = Halves(8, 8);
  TJPEGImage J;
  J.Assign(Bmp.get());
  // The upper-case, longer extension checks that the lookup ignores case and knows more than the
  // "jpg" reported below.
  const auto File = std::filesystem::temp_directory_path() / ("sx_tjpeg_pic_" + std::to_string(getpid()) + ".JPEG");
  J.SaveToFile(File.string());
  TPicture P;
  P.LoadFromFile(File.string());
  std::filesystem::remove(File);
  ASSERT_NE(P.GetGraphic(), nullptr);
  EXPECT_EQ(P.GetGraphic()->ClassName(), "TJPEGImage");
  EXPECT_EQ(P.Width(), 8);
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), "jpg");
}
