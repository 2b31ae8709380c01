// Run-length bitmaps in metafile pictures that claim far more pixels than
// they hold: a WMF STRETCHDIB of an RLE8 bitmap claiming 1,048,576 x 16
// pixels in 34 bytes (its rows end at once). On every road and format the
// picture is drawn at the size its box shows, the document is written with
// status 0, and a page whose bitmaps together pass what a page may hold
// names the picture it left out in the warning.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "support/HostileMetafiles.h"
#include "support/PdfReadBack.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using sxtest::PutLe16;
using sxtest::PutLe32;

// A packed RLE8 bitmap of W x H claimed pixels whose rows all end at once:
// every pixel is index 0, orange (E0 80 20).
std::string EmptyRowsRle8(std::uint32_t W, std::uint32_t H) {
  std::string Bits;
  for (std::uint32_t R = 0; R < H; ++R) Bits += std::string("\0\0", 2);
  Bits += std::string("\0\1", 2);
  std::string D;
  PutLe32(D, 40); PutLe32(D, W); PutLe32(D, H); PutLe16(D, 1); PutLe16(D, 8);
  PutLe32(D, 1); PutLe32(D, std::uint32_t(Bits.size())); PutLe32(D, 0); PutLe32(D, 0); PutLe32(D, 2); PutLe32(D, 0);
  PutLe32(D, 0xE08020); PutLe32(D, 0x0000FF);
  return D + Bits;
}

// Count pictures of the claim, each Count STRETCHDIB records onto a box of
// Goal twips square.
std::string Document(int Pictures, std::uint32_t W, std::uint32_t H, int Goal, int Records = 1) {
  const std::string Pict = "{\\pict\\wmetafile8\\picw2000\\pich2000\\picwgoal" + std::to_string(Goal) +
                           "\\pichgoal" + std::to_string(Goal) + " " +
                           sxtest::HexBytes(sxtest::StretchDibWmf(200, 200, EmptyRowsRle8(W, H), 16, 16, Records)) +
                           "}";
  std::string Body;
  for (int I = 0; I < Pictures; ++I) Body += Pict + " ";
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before " + Body + "after\\par}";
}

// Orange pixels of a picture file and its size, as PIL reads them.
const char* const CountOrange = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
n = sum(1 for p in im.getdata() if abs(p[0] - 0xE0) < 24 and abs(p[1] - 0x80) < 24 and abs(p[2] - 0x20) < 24)
print(n, im.size[0], im.size[1])
)PY";

struct TCount {
  long Orange = -1, W = 0, H = 0;
};

struct TScratch {
  fs::path Dir = fs::temp_directory_path() / ("sx_rle_pictures_" + std::to_string(getpid()));
  TScratch() {
    fs::create_directories(Dir);
    std::ofstream(Dir / "count.py") << CountOrange;
  }
  ~TScratch() { fs::remove_all(Dir); }
  TCount Count(const std::string& Picture) const {
    std::istringstream In(sxtest::RunCommand("/usr/bin/python3 " + sxtest::HarnessQuote((Dir / "count.py").string()) +
                                             " " + sxtest::HarnessQuote(Picture)));
    TCount C;
    In >> C.Orange >> C.W >> C.H;
    return C;
  }
};

bool HaveReaders() {
  return fs::exists("/usr/bin/pdftoppm") && fs::exists("/usr/bin/pdfimages") && fs::exists("/usr/bin/xmllint") &&
         fs::exists("/usr/bin/rsvg-convert") &&
         sxtest::RunStatus("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
}

// The largest side of the images a PDF holds, as pdfimages lists them.
int LargestPdfImageSide(const std::string& Pdf) {
  int Largest = 0;
  for (const sxtest::TPdfImage& I : sxtest::PdfImages(Pdf)) Largest = std::max({Largest, I.Width, I.Height});
  return Largest;
}

}  // namespace

// One claim and twenty on a page, on the editor's road and the rich edit
// reading the file, to PDF, PNG and SVG: each is written with status 0 and
// no warning but the editor's road's that it left the pictures out (it
// keeps no pictures). Read by the rich edit, the picture's box is orange on the page (96 pixels a side at
// the page's 96 dpi), and the PDF's images and the SVG's picture files
// hold no more pixels than the box shows at a printed page's 300 dpi.
TEST(RunLengthPictures, AMillionPixelRowClaimDrawsAtItsBoxOnEveryRoad) {
  if (!HaveReaders()) GTEST_SKIP() << "pdftoppm, pdfimages, xmllint, rsvg-convert or PIL missing";
  TScratch S;
  for (const int Pictures : {1, 20}) {
    const fs::path In = S.Dir / "claims.rtf";
    std::ofstream(In, std::ios::binary) << Document(Pictures, 1u << 20, 16, 1440);
    const long Box = 96 * 96 * Pictures;
    for (const sxtest::THarnessRoad& Road : {sxtest::HarnessRoads[0], sxtest::HarnessRoads[2]})
      for (const std::string Format : {"pdf", "png", "svg"}) {
        SCOPED_TRACE(std::to_string(Pictures) + " on " + Road.Name + " to " + Format);
        const fs::path Out = S.Dir / ("out." + Format);
        const sxtest::THarnessResult R = sxtest::RunConvertHarness(In.string(), Format, Out.string(), Road.Input, 120);
        ASSERT_EQ(R.Status, 0) << R.Error;
        // The editor's road says only that it left the pictures out.
        EXPECT_EQ(R.Error, Road.Input == sxtest::THarnessInput::InputRtf
                               ? ""
                               : "convert-harness: " + std::to_string(Pictures) +
                                     (Pictures == 1 ? " picture was" : " pictures were") +
                                     " left out: the input editor does not keep pictures, objects or equations.\n");
        ASSERT_FALSE(R.Files.empty());
        EXPECT_TRUE(fs::is_regular_file(R.Files[0]));
        if (Road.Input != sxtest::THarnessInput::InputRtf) {
          for (const std::string& F : R.Files) fs::remove(F);
          continue;
        }
        std::string Page = R.Files[0];
        if (Format == "pdf") {
          EXPECT_LE(LargestPdfImageSide(Page), 300);
          const std::string Base = (S.Dir / "page").string();
          ASSERT_EQ(sxtest::RunStatus("/usr/bin/pdftoppm -r 96 -png -singlefile " + sxtest::HarnessQuote(Page) + " " +
                                          sxtest::HarnessQuote(Base),
                                      60),
                    0);
          Page = Base + ".png";
        }
        if (Format == "svg") {
          EXPECT_EQ(sxtest::RunStatus("/usr/bin/xmllint --noout " + sxtest::HarnessQuote(Page), 60), 0);
          // Each picture's file: the claim at no more than 300 pixels a side, orange.
          int Pics = 0;
          for (const std::string& F : R.Files)
            if (F.find("_I.") != std::string::npos) {
              const TCount C = S.Count(F);
              EXPECT_LE(std::max(C.W, C.H), 300) << F;
              EXPECT_GT(C.Orange, C.W * C.H * 9 / 10) << F;
              ++Pics;
            }
          EXPECT_GE(Pics, 1);
          const std::string Png = (S.Dir / "page.png").string();
          ASSERT_EQ(sxtest::RunStatus("/usr/bin/rsvg-convert -o " + sxtest::HarnessQuote(Png) + " " +
                                          sxtest::HarnessQuote(Page),
                                      60),
                    0);
          EXPECT_GT(S.Count(Png).Orange, 0);
        } else {
          const TCount C = S.Count(Page);
          EXPECT_GT(C.Orange, Box * 9 / 10);
          EXPECT_LT(C.Orange, Box * 11 / 10);
        }
        for (const std::string& F : R.Files) fs::remove(F);
      }
  }
}

// One picture of forty records, each claiming 8192 x 1500 pixels over a
// box of five inches: each keeps 1500 x 1500 pixels (the box at 300 dpi),
// and past 29 of them the page's bitmaps hold all a page may. The rest are
// left out, the picture is named in the warning with its page, and the
// document is written.
TEST(RunLengthPictures, BitmapsPastThePagesBudgetAreLeftOutAndTheirPictureNamed) {
  TScratch S;
  const fs::path In = S.Dir / "budget.rtf";
  std::ofstream(In, std::ios::binary) << Document(1, 8192, 1500, 7200, 40);
  for (const char* Format : {"pdf", "svg"}) {
    SCOPED_TRACE(Format);
    const sxtest::THarnessResult R = sxtest::RunConvertHarness(In.string(), Format, (S.Dir / "out").string(),
                                                               sxtest::THarnessInput::InputRtf, 120);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_FALSE(R.Files.empty());
    EXPECT_TRUE(fs::is_regular_file(R.Files[0]));
    EXPECT_NE(R.Error.find("1 picture could not be drawn and was left empty: picture 1 on page 1 (a bitmap of "
                           "1500 x 1500 pixels, more than its page's pictures have left"),
              std::string::npos)
        << R.Error;
    for (const std::string& F : R.Files) fs::remove(F);
  }
}
