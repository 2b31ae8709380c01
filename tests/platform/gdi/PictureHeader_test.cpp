// The size and resolution PNG and JPEG headers state: the resolution units
// each format has, and data cut anywhere or broken never read as another
// size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/PictureHeader.h"
#include "platform/rtl/Exceptions.h"
#include "support/StatedSizePictures.h"

namespace {

TPictureHeader Png(const std::vector<Byte>& D) { return ReadPngHeader(D.data(), D.size()); }
TPictureHeader Jpeg(const std::vector<Byte>& D) { return ReadJpegHeader(D.data(), D.size()); }

// A JPEG whose only segment after SOI is Segment, then its frame of W x H.
std::vector<Byte> JpegWith(const std::vector<Byte>& Segment, int W, int H) {
  std::vector<Byte> J = {0xFF, 0xD8};
  J.insert(J.end(), Segment.begin(), Segment.end());
  const std::vector<Byte> Frame = {0xFF, 0xC0, 0, 11, 8, Byte(H >> 8), Byte(H), Byte(W >> 8), Byte(W), 1, 1, 0x11, 0};
  J.insert(J.end(), Frame.begin(), Frame.end());
  return J;
}

}  // namespace

TEST(PictureHeader, ResolutionsInEachUnitTheFormatsHave) {
  using namespace sxtest;
  // JFIF in dots a centimetre: 40 of them are 101.6 an inch.
  const std::vector<Byte> JfifCm = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 2, 0, 40, 0, 40, 0, 0};
  // EXIF little-endian in centimetres (unit 3): 50/1 across, 100/2 down.
  std::vector<Byte> Exif = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0, 3, 0};
  const Byte Entries[3][12] = {{0x1A, 1, 5, 0, 1, 0, 0, 0, 50, 0, 0, 0},
                               {0x1B, 1, 5, 0, 1, 0, 0, 0, 58, 0, 0, 0},
                               {0x28, 1, 3, 0, 1, 0, 0, 0, 3, 0, 0, 0}};
  for (const auto& E : Entries) Exif.insert(Exif.end(), E, E + 12);
  for (Byte B : {0, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 2, 0, 0, 0}) Exif.push_back(B);
  Exif[3] = Byte(Exif.size() - 2);
  const struct {
    const char* Why;
    TPictureHeader Got;
    Integer W, H;
    double XDpi, YDpi;
  } Cases[] = {
      {"PNG, pHYs in metres", Png(PngStating(30, 20, 300)), 30, 20, 299.9994, 299.9994},
      {"PNG without pHYs", Png(PngStating(30, 20)), 30, 20, 0, 0},
      {"JPEG of the encoder: JFIF without a unit", Jpeg(JpegStating(17, 9)), 17, 9, 0, 0},
      {"JPEG, JFIF in dots an inch", Jpeg(JpegStating(17, 9, 200)), 17, 9, 200, 200},
      {"JPEG, JFIF in dots a centimetre", Jpeg(JpegWith(JfifCm, 640, 480)), 640, 480, 101.6, 101.6},
      {"JPEG, EXIF in inches, big-endian", Jpeg(JpegStating(17, 9, 0, 240)), 17, 9, 240, 240},
      {"JPEG, EXIF in centimetres, little-endian", Jpeg(JpegWith(Exif, 65535, 1)), 65535, 1, 127, 127},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(C.Got.Width, C.W);
    EXPECT_EQ(C.Got.Height, C.H);
    EXPECT_NEAR(C.Got.XDpi, C.XDpi, 0.01);
    EXPECT_NEAR(C.Got.YDpi, C.YDpi, 0.01);
  }
}

TEST(PictureHeader, DataCutShortOrWithoutASizeDoesNotRead) {
  using namespace sxtest;
  // Every cut of a file reads as the whole file's size or raises; none
  // reads outside the bytes given.
  for (const std::vector<Byte>& Whole : {PngStating(30, 20, 300), JpegStating(17, 9, 0, 240)}) {
    const bool IsPng = Whole[0] == 0x89;
    for (std::size_t N = 0; N <= Whole.size(); ++N) {
      const std::vector<Byte> Cut(Whole.begin(), Whole.begin() + std::ptrdiff_t(N));
      try {
        const TPictureHeader H = IsPng ? Png(Cut) : Jpeg(Cut);
        EXPECT_EQ(H.Width, IsPng ? 30 : 17) << N;
      } catch (const EInvalidGraphic&) {
      }
    }
  }
  EXPECT_THROW(Jpeg(JpegWith({}, 16, 0)), EInvalidGraphic);  // the height left to a later marker
  EXPECT_THROW(Jpeg({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), EInvalidGraphic);  // a scan before any frame
  EXPECT_THROW(Png({0x89, 'P', 'N', 'G', 13, 10, 26, 10}), EInvalidGraphic);
  EXPECT_THROW(Png({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), EInvalidGraphic);
}
