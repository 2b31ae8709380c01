// JPEG pictures on the rich-edit road: a photo far larger than the page
// (108 megapixels) is decoded at the size its box has on the page and
// shows; a picture that still cannot be drawn is named in the conversion's
// warning, and the rest of the document is written.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "platform/gdi/JpegCodec.h"
#include "support/PictureFiles.h"
#include "support/ProgressiveJpegs.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A JPEG of W x H pixels of one orange, made a row at a time: a flat
// colour compresses to a few bytes a block, so even 108 megapixels make a
// file of a couple of megabytes.
std::string FlatJpeg(Integer W, Integer H) {
  const std::vector<std::uint32_t> Row(std::size_t(W), 0xE08020u);
  return sxtest::BytesOf(JpegCompress(W, H, [&](Integer) { return Row.data(); }));
}

// A \jpegblip picture of GoalW x GoalH twips holding Jpeg as binary data.
std::string PictureOf(const std::string& Jpeg, int GoalW, int GoalH) {
  return "{\\pict\\jpegblip\\picwgoal" + std::to_string(GoalW) + "\\pichgoal" + std::to_string(GoalH) + "\\bin" +
         std::to_string(Jpeg.size()) + " " + Jpeg + "}";
}

std::string Document(const std::string& Body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + Body + "\\par}";
}

// Pixels of a picture file near one colour (0xRRGGBB), as PIL counts them.
const char* const CountColour = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
c = int(sys.argv[2], 16)
r, g, b = c >> 16, (c >> 8) & 0xFF, c & 0xFF
print(sum(1 for p in im.getdata() if abs(p[0] - r) < 24 and abs(p[1] - g) < 24 and abs(p[2] - b) < 24))
)PY";

long ColourPixels(const fs::path& Dir, const std::string& Picture, std::uint32_t Colour) {
  std::ofstream(Dir / "count.py") << CountColour;
  char Hex[8];
  std::snprintf(Hex, sizeof Hex, "%06X", unsigned(Colour));
  std::istringstream In(sxtest::RunCommand("/usr/bin/python3 " + sxtest::HarnessQuote((Dir / "count.py").string()) +
                                           " " + sxtest::HarnessQuote(Picture) + " " + Hex));
  long N = -1;
  In >> N;
  return N;
}

long OrangePixels(const fs::path& Dir, const std::string& Picture) { return ColourPixels(Dir, Picture, 0xE08020); }

// The sizes of a PDF's images, as pdfimages lists them.
std::vector<std::pair<int, int>> PdfImageSizes(const std::string& Pdf) {
  std::istringstream List(sxtest::RunCommand("/usr/bin/pdfimages -list " + sxtest::HarnessQuote(Pdf)));
  std::vector<std::pair<int, int>> Sizes;
  std::string Line;
  std::getline(List, Line);  // the heading
  std::getline(List, Line);  // its rule
  while (std::getline(List, Line)) {
    std::istringstream Cols(Line);
    std::string Page, Num, Type;
    int W = 0, H = 0;
    if (Cols >> Page >> Num >> Type >> W >> H) Sizes.push_back({W, H});
  }
  return Sizes;
}

struct TScratch {
  fs::path Dir = fs::temp_directory_path() / ("sx_jpeg_pictures_" + std::to_string(getpid()));
  TScratch() { fs::create_directories(Dir); }
  ~TScratch() { fs::remove_all(Dir); }
};

bool HaveReaders() {
  return fs::exists("/usr/bin/pdftoppm") && fs::exists("/usr/bin/pdfimages") &&
         sxtest::RunStatus("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
}

}  // namespace

// A 108-megapixel photo (12000 x 9000) in a box of 3 x 2.25 inches: 288 x
// 216 pixels on the raster page and on the PDF's page, whose image holds
// the box at a printed page's 300 dpi (900 x 675), not the photo's pixels.
TEST(JpegPictures, A108MegapixelPhotoShowsAtItsSizeOnThePage) {
  if (!HaveReaders()) GTEST_SKIP() << "pdftoppm, pdfimages or PIL missing";
  TScratch S;
  const fs::path In = S.Dir / "photo.rtf";
  std::ofstream(In, std::ios::binary) << Document("before " + PictureOf(FlatJpeg(12000, 9000), 4320, 3240) + " after");
  const long Box = 288 * 216;
  for (const char* Format : {"png", "pdf"}) {
    SCOPED_TRACE(Format);
    const fs::path Out = S.Dir / (std::string("out.") + Format);
    const sxtest::THarnessResult R =
        sxtest::RunConvertHarness(In.string(), Format, Out.string(), sxtest::THarnessInput::InputRtf);
    ASSERT_EQ(R.Status, 0) << R.Error;
    EXPECT_EQ(R.Error, "");
    ASSERT_FALSE(R.Files.empty());
    std::string Page = R.Files[0];
    if (std::string(Format) == "pdf") {
      const std::vector<std::pair<int, int>> Sizes = PdfImageSizes(Page);
      ASSERT_EQ(Sizes.size(), 1u);
      EXPECT_NEAR(Sizes[0].first, 900, 1);
      EXPECT_NEAR(Sizes[0].second, 675, 1);
      const std::string Base = (S.Dir / "page").string();
      ASSERT_EQ(sxtest::RunStatus("/usr/bin/pdftoppm -r 96 -png -singlefile " + sxtest::HarnessQuote(Page) + " " +
                                  sxtest::HarnessQuote(Base)),
                0);
      Page = Base + ".png";
    }
    const long N = OrangePixels(S.Dir, Page);
    EXPECT_GT(N, long(0.95 * Box));
    EXPECT_LT(N, long(1.05 * Box));
  }
}

// Pictures left empty are named in the one warning line, by their place in
// the document and their page, with the decoder's reason (or the page's
// budget for pictures decoded whole); the file is still written with the
// text and the pictures that could be drawn.
TEST(JpegPictures, APictureThatCannotBeDrawnIsNamedInTheWarning) {
  TScratch S;
  const std::string Good = sxtest::SmallJpegFile();
  // Above the 2^28 pixels a reduced picture may have: refused unread.
  const std::string TooLarge = sxtest::BytesOf(sxtest::JpegClaiming({Good.begin(), Good.end()}, 20000, 20000));
  const std::string Broken = "\xFF\xD8\xFF" + std::string(60, '\x11');
  // Progressive: decoding holds its 12000 x 12000 grey coefficients whole
  // (275 MiB), and two of them are more than one page may hold.
  const std::vector<std::uint32_t> Blue(16 * 8, 0x3366CCu);
  const std::string Progressive =
      sxtest::BytesOf(sxtest::JpegClaiming(JpegCompress(Blue.data(), 16, 8, {90, true, true}), 12000, 12000));
  std::string Many;
  for (int I = 0; I < 7; ++I) Many += PictureOf(Broken, 300, 300) + " ";
  const struct {
    const char* Why;
    std::string Body;
    std::vector<std::string> Said;
  } Cases[] = {
      {"every picture drawn", PictureOf(Good, 600, 300) + " text", {}},
      {"one too large",
       "text " + PictureOf(TooLarge, 600, 600),
       {"1 picture could not be drawn and was left empty: picture 1 on page 1 (",
        "20000 x 20000 pixels is larger than"}},
      {"the second and third of three, the third on page 2",
       PictureOf(Good, 600, 300) + PictureOf(Broken, 600, 300) + "\\page " + PictureOf(TooLarge, 600, 300),
       {"2 pictures could not be drawn and were left empty: picture 2 on page 1 (JPEG error", "; picture 3 on page 2 ("}},
      {"seven: five named", Many, {"7 pictures could not be drawn", "picture 5 on page 1", "; and 2 more."}},
      {"two progressive on a page, more than it may hold of them",
       PictureOf(Progressive, 600, 600) + PictureOf(Progressive, 600, 600),
       {"1 picture could not be drawn and was left empty: picture 2 on page 1 (a progressive JPEG that needs 275 MiB",
        "more than its page's pictures have left (237 MiB)"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    for (const char* Format : {"pdf", "svg"}) {
      SCOPED_TRACE(Format);
      const fs::path In = S.Dir / "pictures.rtf";
      std::ofstream(In, std::ios::binary) << Document(C.Body);
      const sxtest::THarnessResult R = sxtest::RunConvertHarness(In.string(), Format, (S.Dir / "out").string(),
                                                                 sxtest::THarnessInput::InputRtf);
      ASSERT_EQ(R.Status, 0) << R.Error;
      ASSERT_FALSE(R.Files.empty());
      EXPECT_TRUE(fs::is_regular_file(R.Files[0]));
      if (C.Said.empty()) EXPECT_EQ(R.Error, "");
      else EXPECT_EQ(R.Error.rfind("convert-harness: ", 0), 0u) << R.Error;
      for (const std::string& Part : C.Said) EXPECT_NE(R.Error.find(Part), std::string::npos) << R.Error;
      EXPECT_EQ(R.Error.find("picture 6"), std::string::npos) << R.Error;
      for (const std::string& F : R.Files) fs::remove(F);
    }
  }
}

// A progressive JPEG is read scan by scan, each a pass over the whole
// picture: one of 200 scans, more than any encoder writes, is drawn; one
// past the most a picture may have, and one whose repeated last scan
// refines again what it already refined, are left empty and named with
// their reason in every page format, and the rest of the document is
// written. The editor's road keeps the text and no pictures: nothing to
// decode; it says it left the picture out.
TEST(JpegPictures, AProgressiveJpegOfManyScansIsDrawnOrNamed) {
  if (!HaveReaders() || !fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftoppm, pdfimages, pdftotext or PIL missing";
  TScratch S;
  constexpr std::uint32_t Grey = 0x606060;
  const std::vector<Byte> Ten = sxtest::GreyJpegOfScans(64, 64, 10, Byte(Grey & 0xFF));
  const struct {
    const char* Why;
    std::vector<Byte> Jpeg;
    const char* Said;  // the reason named; null when drawn
  } Cases[] = {
      {"200 scans", sxtest::GreyJpegOfScans(64, 64, 200, Byte(Grey & 0xFF)), nullptr},
      {"one scan past the most", sxtest::GreyJpegOfScans(64, 64, MaxJpegScans + 1, Byte(Grey & 0xFF)),
       "(JPEG error: a JPEG of more than 256 scans)"},
      {"a refinement repeated", sxtest::WithLastScanRepeated(Ten, 3), ": Inconsistent progression sequence"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    ASSERT_FALSE(C.Jpeg.empty());
    const fs::path In = S.Dir / "scans.rtf";
    // 600 twips: 40 pixels a side on a page of 96 dpi.
    std::ofstream(In, std::ios::binary) << Document("before " + PictureOf(sxtest::BytesOf(C.Jpeg), 600, 600) + " after");
    for (const char* Format : {"png", "pdf", "svg"}) {
      SCOPED_TRACE(Format);
      const sxtest::THarnessResult R = sxtest::RunConvertHarness(In.string(), Format, (S.Dir / "out").string(),
                                                                 sxtest::THarnessInput::InputRtf);
      ASSERT_EQ(R.Status, 0) << R.Error;
      ASSERT_FALSE(R.Files.empty());
      if (C.Said) {
        EXPECT_NE(R.Error.find("1 picture could not be drawn and was left empty: picture 1 on page 1 ("),
                  std::string::npos)
            << R.Error;
        EXPECT_NE(R.Error.find(C.Said), std::string::npos) << R.Error;
      } else {
        EXPECT_EQ(R.Error, "");
      }
      std::string Page = R.Files[0];
      if (std::string(Format) == "pdf") {
        EXPECT_EQ(PdfImageSizes(Page).size(), C.Said ? 0u : 1u);
        const std::string Base = (S.Dir / "page").string();
        ASSERT_EQ(sxtest::RunStatus("/usr/bin/pdftoppm -r 96 -png -singlefile " + sxtest::HarnessQuote(Page) + " " +
                                    sxtest::HarnessQuote(Base)),
                  0);
        Page = Base + ".png";
      }
      if (std::string(Format) != "svg") {
        // The text's edges hold some of this grey too, far fewer than the box.
        const long N = ColourPixels(S.Dir, Page, Grey);
        if (C.Said) EXPECT_LT(N, 40 * 40 / 4);
        else EXPECT_GT(N, 40 * 40 * 9 / 10);
      }
      for (const std::string& F : R.Files) fs::remove(F);
    }
    const sxtest::THarnessResult R =
        sxtest::RunConvertHarness(In.string(), "pdf", (S.Dir / "out").string(), sxtest::THarnessInput::Editor);
    ASSERT_EQ(R.Status, 0) << R.Error;
    EXPECT_EQ(R.Error, "convert-harness: 1 picture was left out: the input editor does not keep pictures, objects or "
                       "equations.\n");
    ASSERT_EQ(R.Files.size(), 1u);
    EXPECT_EQ(sxtest::RunCommand("/usr/bin/pdftotext " + sxtest::HarnessQuote(R.Files[0]) + " -").find("before after"),
              0u);
    fs::remove(R.Files[0]);
  }
}
