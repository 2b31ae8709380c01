// Pictures without size words on the rich edit's road to PDF, as mail
// programs write them: each is drawn at the size its own data states (its
// pixels at its resolution, 96 dpi where it states none), which pdfimages
// reads back as the image's pixels and the resolution it is drawn at; a
// picture with size words keeps theirs; one whose data does not read is
// left out and named in the conversion's warning.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "support/PdfReadBack.h"
#include "support/StatedSizePictures.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The images (not their masks) of a PDF.
std::vector<sxtest::TPdfImage> ListedImages(const std::string& Pdf) {
  std::vector<sxtest::TPdfImage> Images = sxtest::PdfImages(Pdf);
  std::erase_if(Images, [](const sxtest::TPdfImage& I) { return I.Type != "image"; });
  return Images;
}

struct TScratch {
  fs::path Dir = fs::temp_directory_path() / ("sx_sizeless_pictures_" + std::to_string(getpid()));
  TScratch() { fs::create_directories(Dir); }
  ~TScratch() { fs::remove_all(Dir); }
};

}  // namespace

TEST(SizelessPictures, EachIsDrawnAtTheSizeItsDataStatesOrNamed) {
  if (!fs::exists("/usr/bin/pdfimages")) GTEST_SKIP() << "pdfimages missing";
  using namespace sxtest;
  // Each picture's pixels are its own, so pdfimages' list tells them apart.
  const struct {
    const char* Why;
    std::string Pict;
    int Width, Height;
    double Ppi;  // the resolution it is drawn at
  } Cases[] = {
      {"PNG without pHYs", SizelessPict("\\pngblip", PngStating(96, 48)), 96, 48, 96},
      {"PNG of 72 dpi", SizelessPict("\\pngblip", PngStating(144, 72, 72)), 144, 72, 72},
      {"JPEG without a density", SizelessPict("\\jpegblip", JpegStating(112, 56)), 112, 56, 96},
      {"JPEG of 150 dpi", SizelessPict("\\jpegblip", JpegStating(300, 150, 150)), 300, 150, 150},
      {"JPEG of an EXIF 72 dpi", SizelessPict("\\jpegblip", JpegStating(144, 96, 0, 72)), 144, 96, 72},
      {"DIB without a resolution", SizelessPict("\\dibitmap0", DibStating(96, 64)), 96, 64, 96},
      {"DIB of 300 dpi", SizelessPict("\\dibitmap0", DibStating(330, 150, 300)), 330, 150, 300},
      {"device bitmap of 8-byte rows",
       SizelessPict("\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes8", std::vector<Byte>(8 * 32, 0x0F)), 64, 32,
       96},
      {"size words: 2 x 1 inches", SizelessPict("\\pngblip\\picwgoal2880\\pichgoal1440", PngStating(40, 20, 300)), 40,
       20, 20},
  };
  std::string Body;
  for (const auto& C : Cases) Body += std::string(C.Why) + " " + C.Pict + "\\par ";
  Body += "unreadable {\\pict\\pngblip 89504e470d0a1a0a}\\par end";

  TScratch S;
  const fs::path In = S.Dir / "pictures.rtf";
  std::ofstream(In, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + Body + "}";
  const THarnessResult R = RunConvertHarness(In.string(), "pdf", (S.Dir / "out.pdf").string(), THarnessInput::InputRtf);
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  EXPECT_NE(R.Error.find("1 picture could not be drawn and was left empty: picture 10 on page "), std::string::npos)
      << R.Error;
  EXPECT_NE(R.Error.find("(PNG image: its header gives no size)"), std::string::npos) << R.Error;

  const std::vector<sxtest::TPdfImage> Images = ListedImages(R.Files[0]);
  EXPECT_EQ(Images.size(), std::size(Cases));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    auto Its = [&](const sxtest::TPdfImage& I) { return I.Width == C.Width && I.Height == C.Height; };
    ASSERT_EQ(std::count_if(Images.begin(), Images.end(), Its), 1) << "images of " << C.Width << " x " << C.Height;
    const auto It = std::find_if(Images.begin(), Images.end(), Its);
    // Inches on the page within a layout pixel's rounding of the stated ones.
    EXPECT_NEAR(It->XPpi, C.Ppi, C.Ppi * 0.03);
    EXPECT_NEAR(It->YPpi, C.Ppi, C.Ppi * 0.03);
  }
}
