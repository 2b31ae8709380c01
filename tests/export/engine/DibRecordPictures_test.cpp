// Bitmaps in the three DIB records of a metafile picture (EMF StretchDIBits
// and SetDIBitsToDevice, WMF STRETCHDIB), in each storage a writer uses:
// run-length 8 and 4 bits, plain rows, top-down rows and 16-bit fields.
// Each goes through the rich edit's page into the PDF and bitmap engines and
// is read back by outside tools: its red top half above its blue bottom
// half, in the PDF's image (pdfimages) and on the page's pixels.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/engine/RichEditTarget.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/pdf/PdfEngine.h"
#include "export/sheet/ExcelEngine.h"
#include "export/sheet/LotusEngine.h"
#include "export/sheet/QuattroProEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfRecords.h"
#include "platform/emf/EmfTestUtil.h"
#include "platform/richedit/RtfReader.h"
#include "support/DibInfoBlock.h"
#include "support/HostileMetafiles.h"
#include "support/PdfReadBack.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int Side = 16;  // pixels of the picture each way; rows 0-7 (the top) red, the rest blue
constexpr Byte Red = 1, Blue = 2;  // palette indices
const std::vector<DWORD> Palette = {0x000000, 0xFF0000, 0x0000FF};

// The index of row Y counted from the top.
Byte IndexAt(int Y) { return Y < Side / 2 ? Red : Blue; }

// Run-length rows, bottom row first: one run per row, an end of line
// each, then the end of the bitmap.
std::vector<Byte> RunLengthBits(bool Four) {
  std::vector<Byte> Out;
  for (int Row = 0; Row < Side; ++Row) {
    const Byte I = IndexAt(Side - 1 - Row);
    Out.insert(Out.end(), {Byte(Side), Four ? Byte(I << 4 | I) : I, 0, 0});
  }
  Out.insert(Out.end(), {0, 1});
  return Out;
}

struct TDibCase {
  const char* Name;
  std::vector<Byte> Bmi, Bits;
};

TDibCase RunLength(bool Four) {
  const std::vector<Byte> Bits = RunLengthBits(Four);
  return {Four ? "RLE4" : "RLE8",
          sxtest::DibInfoBlock(Side, Side, Four ? 4 : 8, Four ? BI_RLE4 : BI_RLE8, Palette, 3, DWORD(Bits.size())),
          Bits};
}

TDibCase Plain8() {
  std::vector<Byte> Bits;
  for (int Row = 0; Row < Side; ++Row) Bits.insert(Bits.end(), Side, IndexAt(Side - 1 - Row));
  return {"8-bit rows", sxtest::DibInfoBlock(Side, Side, 8, BI_RGB, Palette, 3), Bits};
}

TDibCase TopDown24() {
  std::vector<Byte> Bits;
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X) {
      const bool R = IndexAt(Y) == Red;
      Bits.insert(Bits.end(), {Byte(R ? 0 : 255), 0, Byte(R ? 255 : 0)});  // blue, green, red
    }
  return {"top-down 24-bit rows", sxtest::DibInfoBlock(Side, -Side, 24, BI_RGB), Bits};
}

TDibCase Fields565() {
  std::vector<Byte> Bits;
  for (int Row = 0; Row < Side; ++Row) {
    const WORD V = IndexAt(Side - 1 - Row) == Red ? 0xF800 : 0x001F;
    for (int X = 0; X < Side; ++X) Bits.insert(Bits.end(), {Byte(V), Byte(V >> 8)});
  }
  return {"16-bit fields", sxtest::DibInfoBlock(Side, Side, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}), Bits};
}

enum class TRecord { StretchDIBits, SetDIBitsToDevice, WmfStretchDib };

std::string Hex(const std::vector<Byte>& B) { return sxtest::HexBytes(std::string(B.begin(), B.end())); }

// Before (by default "A "), the picture (a "\\pict" group's words and
// data), "B".
std::string DocumentWithPicture(const std::string& Pict, const std::string& Before = "A ") {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + Before + "{\\pict" + Pict + "} B\\par}";
}

// B's records as an enhanced metafile of Side x Side device pixels on a
// 1024-pixel, 271 mm screen, Frame hundredths of a millimetre a side,
// shown on 1440 twips.
std::string EmfPict(TEmfBuilder& B, int Side, int Frame) {
  TEmrHeader H;
  H.Bounds = {0, 0, Side - 1, Side - 1};
  H.Frame = {0, 0, Frame, Frame};
  H.Device = {1024, 768};
  H.Millimeters = {271, 203};
  H.Micrometers = {270933, 203200};
  const std::string F = std::to_string(Frame);
  return "\\emfblip\\picw" + F + "\\pich" + F + "\\picwgoal1440\\pichgoal1440 " + Hex(B.Finish(H));
}

// The picture as the document holds it: Side x Side units onto 1440 twips.
std::string PictureRtf(TRecord Record, const TDibCase& Dib) {
  std::string Pict;
  if (Record == TRecord::WmfStretchDib) {
    std::string Packed(Dib.Bmi.begin(), Dib.Bmi.end());
    Packed.append(Dib.Bits.begin(), Dib.Bits.end());
    if (Packed.size() % 2) Packed += '\0';  // records are whole words
    Pict = "\\wmetafile8\\picw423\\pich423\\picwgoal1440\\pichgoal1440 " +
           sxtest::HexBytes(sxtest::StretchDibWmf(Side, Side, Packed, Side, Side));
  } else {
    TEmfBuilder B;
    if (Record == TRecord::StretchDIBits) {
      TEmrStretchDIBits R;
      R.Bounds = {0, 0, Side - 1, Side - 1};
      R.cxDest = R.cyDest = R.cxSrc = R.cySrc = Side;
      R.Rop = 0x00CC0020;  // SRCCOPY
      R.Bmi = Dib.Bmi;
      R.Bits = Dib.Bits;
      B.Add(R);
    } else {
      TEmrSetDIBitsToDevice R;
      R.Bounds = {0, 0, Side - 1, Side - 1};
      R.cxSrc = R.cySrc = Side;
      R.Scans = Side;
      R.Bmi = Dib.Bmi;
      R.Bits = Dib.Bits;
      B.Add(R);
    }
    Pict = EmfPict(B, Side, 423);  // 16 pixels of a 1024-pixel, 271 mm screen
  }
  return DocumentWithPicture(Pict);
}

// The red and the blue pixels of a picture file, as PIL finds them:
// "count left top right bottom" each.
const char* const ColourBoxes = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
for want in ((255, 0, 0), (0, 0, 255)):
    mask = Image.new('L', im.size)
    mask.putdata([255 if all(abs(a - b) < 60 for a, b in zip(p, want)) else 0 for p in im.getdata()])
    print(sum(1 for v in mask.getdata() if v), *(mask.getbbox() or (0, 0, 0, 0)))
)PY";

struct TBox {
  long Count = 0, L = 0, T = 0, R = 0, B = 0;
};

void ReadBoxes(const fs::path& Dir, const std::string& File, TBox& RedBox, TBox& BlueBox) {
  std::istringstream In(sxtest::RunCommand("/usr/bin/python3 " + sxtest::ShellQuote((Dir / "boxes.py").string()) +
                                           " " + sxtest::ShellQuote(File)));
  In >> RedBox.Count >> RedBox.L >> RedBox.T >> RedBox.R >> RedBox.B;
  In >> BlueBox.Count >> BlueBox.L >> BlueBox.T >> BlueBox.R >> BlueBox.B;
}

// The red half lies on the blue half, the two as wide as each other and
// each MinArea pixels or more.
void ExpectRedOverBlue(const TBox& RedBox, const TBox& BlueBox, long MinArea) {
  EXPECT_GE(RedBox.Count, MinArea);
  EXPECT_GE(BlueBox.Count, MinArea);
  EXPECT_LE(RedBox.B, BlueBox.T + 1) << "red " << RedBox.T << ".." << RedBox.B << ", blue " << BlueBox.T << ".."
                                     << BlueBox.B;
  EXPECT_NEAR(RedBox.L, BlueBox.L, 1);
  EXPECT_NEAR(RedBox.R, BlueBox.R, 1);
}

// The outside readers these tests read pages and pictures back with.
bool PictureReadersPresent() {
  return sxtest::RunStatus("command -v pdfimages >/dev/null && /usr/bin/python3 -c 'import PIL'") == 0;
}

// A fresh folder for a test's files, named for it and this process.
fs::path FreshDir(const std::string& Name) {
  const fs::path Dir = fs::temp_directory_path() / (Name + "_" + std::to_string(getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  return Dir;
}

template <class TEngine>
std::vector<AnsiString> Render(const TRichDocument& Doc, const std::string& BaseName) {
  TEngine E(nullptr);
  E.SetMeasurementUnit(muPixels);
  E.GetPreferences()->SetShowSetupDialog(false);
  E.GetPreferences()->SetOpenAfterCreate(false);
  E.SetFileName(BaseName);
  TgtRichDocumentTarget Target(Doc);
  E.BeginDoc();
  E.RenderRichEdit(Target, 0, 25, 25, 600, 800);
  E.EndDoc();
  return E.GetOutputFiles();
}

}  // namespace

TEST(DibRecordPictures, EachStorageInEachRecordDrawsUprightInThePdfAndOnThePage) {
  if (!PictureReadersPresent()) GTEST_SKIP() << "pdfimages or PIL missing";
  const fs::path Dir = FreshDir("sx_dib_records");
  std::ofstream(Dir / "boxes.py") << ColourBoxes;
  const TDibCase Dibs[] = {RunLength(false), RunLength(true), Plain8(), TopDown24(), Fields565()};
  const std::pair<TRecord, const char*> Records[] = {{TRecord::StretchDIBits, "EMF StretchDIBits"},
                                                     {TRecord::SetDIBitsToDevice, "EMF SetDIBitsToDevice"},
                                                     {TRecord::WmfStretchDib, "WMF STRETCHDIB"}};
  for (const auto& [Record, RecordName] : Records)
    for (const TDibCase& Dib : Dibs) {
      SCOPED_TRACE(std::string(RecordName) + ", " + Dib.Name);
      const TRichDocument Doc = RtfRead(PictureRtf(Record, Dib));

      // The PDF holds the picture as an image of its own pixels.
      fs::remove_all(Dir / "img");
      fs::create_directories(Dir / "img");
      const std::vector<AnsiString> Pdf = Render<TgtPDFEngine>(Doc, (Dir / "page").string());
      ASSERT_EQ(Pdf.size(), 1u);
      ASSERT_EQ(sxtest::RunStatus("pdfimages -png " + sxtest::ShellQuote(Pdf[0]) + " " +
                                  sxtest::ShellQuote((Dir / "img" / "i").string())),
                0);
      ASSERT_TRUE(fs::exists(Dir / "img" / "i-000.png")) << "no image in the PDF";
      TBox RedBox, BlueBox;
      ReadBoxes(Dir, (Dir / "img" / "i-000.png").string(), RedBox, BlueBox);
      ExpectRedOverBlue(RedBox, BlueBox, Side * Side / 2 - Side);

      // The page's pixels: the picture fills its 1440-twip frame (96 pixels).
      const std::vector<AnsiString> Pages = Render<TgtBMPEngine>(Doc, (Dir / "page").string());
      ASSERT_FALSE(Pages.empty());
      ReadBoxes(Dir, Pages[0], RedBox, BlueBox);
      ExpectRedOverBlue(RedBox, BlueBox, 96 * 48 * 8 / 10);
      EXPECT_NEAR(RedBox.R - RedBox.L, 96, 4);
      EXPECT_NEAR(BlueBox.B - RedBox.T, 96, 4);
    }
  fs::remove_all(Dir);
}

// A run-length bitmap's blank areas (rows an end of line and a delta skip)
// keep colour 0 of its palette, as they always have, in each record: its
// top nine rows red, six blank rows black, its bottom row blue, read from
// the PDF's image pixel for pixel.
TEST(DibRecordPictures, ARunLengthBitmapsBlankAreasKeepTheirColour) {
  if (!PictureReadersPresent()) GTEST_SKIP() << "pdfimages or PIL missing";
  const fs::path Dir = FreshDir("sx_dib_blank");
  // Bottom row first: a blue row, an end of line, a delta six rows up, then
  // nine red rows and the end of the bitmap.
  std::vector<Byte> Bits = {Side, Blue, 0, 0, 0, 2, 0, 6};
  for (int Row = 0; Row < 9; ++Row) Bits.insert(Bits.end(), {Side, Red, 0, 0});
  Bits.insert(Bits.end(), {0, 1});
  const TDibCase Dib{"RLE8 with blank rows",
                     sxtest::DibInfoBlock(Side, Side, 8, BI_RLE8, Palette, 3, DWORD(Bits.size())), Bits};
  std::ofstream(Dir / "count.py") << "import sys\nfrom PIL import Image\n"
                                     "px = list(Image.open(sys.argv[1]).convert('RGB').getdata())\n"
                                     "print(*(px.count(c) for c in ((255, 0, 0), (0, 0, 0), (0, 0, 255))))\n";
  for (TRecord Record : {TRecord::StretchDIBits, TRecord::SetDIBitsToDevice, TRecord::WmfStretchDib}) {
    SCOPED_TRACE(int(Record));
    fs::remove_all(Dir / "img");
    fs::create_directories(Dir / "img");
    const std::vector<AnsiString> Pdf = Render<TgtPDFEngine>(RtfRead(PictureRtf(Record, Dib)), (Dir / "page").string());
    ASSERT_EQ(Pdf.size(), 1u);
    ASSERT_EQ(sxtest::RunStatus("pdfimages -png " + sxtest::ShellQuote(Pdf[0]) + " " +
                                sxtest::ShellQuote((Dir / "img" / "i").string())),
              0);
    EXPECT_EQ(sxtest::RunCommand("/usr/bin/python3 " + sxtest::ShellQuote((Dir / "count.py").string()) + " " +
                                 sxtest::ShellQuote((Dir / "img" / "i-000.png").string())),
              "144 96 16\n");
  }
  fs::remove_all(Dir);
}

namespace {

// Run-length pictures of 32 x 32 pixels played by SetDIBitsToDevice, each
// row bands of four pixels in turn of four colours, every fifth row left
// blank by an end of line and every seventh row's middle skipped by a
// delta (blank areas keep colour 0, green): where a part lands on the page
// tells which part it is.
constexpr int Big = 32;
const std::vector<DWORD> Bands = {0x008000, 0xFF0000, 0x0000FF, 0xFFFF00, 0xFF00FF};  // 0 (the blank areas) green

std::vector<Byte> BandedRunLength(bool Four) {
  std::vector<Byte> Out;
  for (int Row = 0; Row < Big; ++Row) {
    if (Row % 5 == 2) {
      Out.insert(Out.end(), {0, 0});
      continue;
    }
    for (int X = 0; X < Big; X += 4) {
      if (Row % 7 == 3 && X == 12) {  // a delta over the middle eight pixels
        Out.insert(Out.end(), {0, 2, 8, 0});
        X += 4;
        continue;
      }
      const Byte I = Byte(1 + (X / 4 + Row / 3) % 4);
      Out.insert(Out.end(), {4, Four ? Byte(I << 4 | I) : I});
    }
    Out.insert(Out.end(), {0, 0});
  }
  Out.insert(Out.end(), {0, 1});
  return Out;
}

// The picture at (XDest, YDest) of a frame of Big x Big pixels, on 1440 twips.
std::string BandedPictureRtf(bool Four, int XDest, int YDest) {
  const std::vector<Byte> Bits = BandedRunLength(Four);
  TEmrSetDIBitsToDevice R;
  R.Bounds = {XDest, YDest, XDest + Big - 1, YDest + Big - 1};
  R.xDest = XDest;
  R.yDest = YDest;
  R.cxSrc = R.cySrc = Big;
  R.Scans = Big;
  R.Bmi = sxtest::DibInfoBlock(Big, Big, Four ? 4 : 8, Four ? BI_RLE4 : BI_RLE8, Bands, 5, DWORD(Bits.size()));
  R.Bits = Bits;
  TEmfBuilder B;
  B.Add(R);
  return DocumentWithPicture(EmfPict(B, Big, 847));  // 32 pixels of a 1024-pixel, 271 mm screen
}

// Of a page's pixels inside the box L T R B (the whole page when none):
// "digest count-of-each-band-colour" and the box all the bands' colours
// cover on the whole page.
const char* const PagePixels = R"PY(
import sys, hashlib
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
box = tuple(int(v) for v in sys.argv[2:6]) if len(sys.argv) > 2 else (0, 0) + im.size
part = im.crop(box)
bands = ((0, 128, 0), (255, 0, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255))
px = list(part.getdata())
print(hashlib.md5(part.tobytes()).hexdigest()[:12], *(px.count(c) for c in bands))
mask = Image.new('L', im.size)
mask.putdata([255 if p in bands else 0 for p in im.getdata()])
print(*(mask.getbbox() or (0, 0, 0, 0)))
)PY";

}  // namespace

// A run-length picture played by SetDIBitsToDevice draws inside its frame
// what it drew before its decoding was cut to what shows, pixel for pixel
// (the digests and counts below are the pages drawn then): whole, and
// placed partly outside its frame (down and right; up and left, past the
// page's top too). Of a picture its frame cuts only the part that shows is
// decoded (the PDF's image is that part), and nothing of it lands outside
// the frame, as with every other bitmap record.
TEST(DibRecordPictures, ARunLengthPictureCutByItsFrameDrawsWhatItDrewDecodingOnlyWhatShows) {
  if (!PictureReadersPresent()) GTEST_SKIP() << "pdfimages or PIL missing";
  const fs::path Dir = FreshDir("sx_dib_cut");
  std::ofstream(Dir / "pixels.py") << PagePixels;
  auto Pixels = [&](const std::string& File, const std::string& Box = "") {
    return sxtest::RunCommand("/usr/bin/python3 " + sxtest::ShellQuote((Dir / "pixels.py").string()) + " " +
                              sxtest::ShellQuote(File) + " " + Box);
  };
  const std::string Frame = "40 25 136 121";  // the picture's 1440 twips on the page
  struct TCase {
    const char* Name;
    int XDest, YDest;
    const char* Drawn;  // of the frame's pixels: digest, count of each band colour
    const char* Image;  // the PDF's image: width and height
  };
  const TCase Cases[] = {{"whole", 0, 0, "157e048ae6ec 2016 1800 1800 1800 1800", "32 32"},
                         {"down and right", 10, 6, "2dd8c7ff07e8 1206 990 954 1008 990", "22 26"},
                         {"up and left", -7, -11, "bafbd5effd4b 1044 963 900 873 945", "25 21"}};
  for (const TCase& C : Cases)
    for (bool Four : {false, true}) {
      SCOPED_TRACE(std::string(Four ? "RLE4 " : "RLE8 ") + C.Name);
      const TRichDocument Doc = RtfRead(BandedPictureRtf(Four, C.XDest, C.YDest));
      const std::vector<AnsiString> Pages = Render<TgtBMPEngine>(Doc, (Dir / "page").string());
      ASSERT_FALSE(Pages.empty());
      std::istringstream Inside(Pixels(Pages[0], Frame)), Page(Pixels(Pages[0]));
      std::string InsideDrawn, PageDrawn, Box;
      std::getline(Inside, InsideDrawn);
      std::getline(Page, PageDrawn);
      std::getline(Page, Box);
      EXPECT_EQ(InsideDrawn, C.Drawn);
      // Every pixel of the picture's colours lies inside its frame.
      EXPECT_EQ(PageDrawn.substr(PageDrawn.find(' ')), InsideDrawn.substr(InsideDrawn.find(' '))) << Box;

      fs::remove_all(Dir / "img");
      fs::create_directories(Dir / "img");
      const std::vector<AnsiString> Pdf = Render<TgtPDFEngine>(Doc, (Dir / "page").string());
      ASSERT_EQ(Pdf.size(), 1u);
      const std::vector<sxtest::TPdfImage> Images = sxtest::PdfImages(Pdf[0]);
      ASSERT_EQ(Images.size(), 1u);
      EXPECT_EQ(std::to_string(Images[0].Width) + " " + std::to_string(Images[0].Height), C.Image);
    }
  fs::remove_all(Dir);
}

// Ten bytes of run-length data claiming 4,096 x 4,096 pixels, played by
// SetDIBitsToDevice, land some 3,900 page pixels wide in a frame of one
// inch (96): only the part the frame shows is decoded, the PDF's image
// about the frame's pixels (the kept pixels a little denser than the
// page's, and a whole one at each edge), not 4,096 a side.
TEST(DibRecordPictures, AHugeRunLengthClaimShownSmallDecodesOnlyWhatItsFrameShows) {
  if (sxtest::RunStatus("command -v pdfimages >/dev/null") != 0) GTEST_SKIP() << "pdfimages missing";
  const fs::path Dir = FreshDir("sx_dib_claim");
  const int Claim = 4096;
  const std::vector<Byte> Runs = {0, 2, 255, 255, 0, 2, 255, 255, 0, 1};
  TEmrSetDIBitsToDevice R;
  R.Bounds = {0, 0, 99, 99};
  R.cxSrc = R.cySrc = Claim;
  R.Scans = Claim;
  R.Bmi = sxtest::DibInfoBlock(Claim, Claim, 8, BI_RLE8, Palette, 3, DWORD(Runs.size()));
  R.Bits = Runs;
  TEmfBuilder B;
  B.Add(R);
  const std::string Rtf =
      DocumentWithPicture("\\emfblip\\picw2645\\pich2645\\picwgoal1440\\pichgoal1440 " + Hex(B.Finish(TestHeader())));
  const std::vector<AnsiString> Pdf = Render<TgtPDFEngine>(RtfRead(Rtf), (Dir / "page").string());
  ASSERT_EQ(Pdf.size(), 1u);
  const std::vector<sxtest::TPdfImage> Images = sxtest::PdfImages(Pdf[0]);
  ASSERT_FALSE(Images.empty()) << "no image in the PDF";
  EXPECT_GE(Images[0].Width, 96);
  EXPECT_LE(Images[0].Width, 110);
  EXPECT_GE(Images[0].Height, 96);
  EXPECT_LE(Images[0].Height, 110);
  fs::remove_all(Dir);
}

namespace {

// A band of Rows rows of palette colour Index, Side pixels wide, its first
// scan line Start, at XDest of a picture of Side x Side pixels. A
// bottom-up band's header holds its rows; a top-down one's counts them
// from the top, as many as its source height.
TEmrSetDIBitsToDevice BandRecord(DWORD Start, int Rows, Byte Index, bool TopDown, int XDest = 0) {
  TEmrSetDIBitsToDevice R;
  R.Bounds = {XDest, 0, XDest + Side - 1, Side - 1};
  R.xDest = XDest;
  R.cxSrc = Side;
  R.cySrc = TopDown ? Rows : Side;
  R.StartScan = Start;
  R.Scans = DWORD(Rows);
  R.Bmi = sxtest::DibInfoBlock(Side, TopDown ? -Rows : Rows, 8, BI_RGB, Palette, 3);
  R.Bits.assign(std::size_t(Side * Rows), Index);
  return R;
}

}  // namespace

// A picture sent in bands of scan lines draws each band's rows wherever
// the band stands on the page: first on the page, after text, top-down
// and bottom-up, alone or after its picture's first band, on every engine
// format (a band with nothing drawn before it once ended the conversion).
// The page formats show its red rows across the picture's frame (and the
// first band's blue ones); a band whose frame shows nothing of it draws
// nothing.
TEST(DibRecordPictures, ABandDrawsItsRowsWhereverItStandsOnEveryFormat) {
  if (!PictureReadersPresent() || sxtest::RunStatus("command -v pdftoppm rsvg-convert >/dev/null") != 0)
    GTEST_SKIP() << "pdftoppm, rsvg-convert or PIL missing";
  const fs::path Dir = FreshDir("sx_dib_bands");
  std::ofstream(Dir / "boxes.py") << ColourBoxes;
  struct TForm {
    const char* Name;
    const char* Before;  // text before the picture
    bool FirstBand, TopDown, Outside;
  } const Forms[] = {
      {"first on the page", "", false, false, false},
      {"after text", "A ", false, false, false},
      {"top-down, first on the page", "", false, true, false},
      {"bottom-up, after its first band", "", true, false, false},
      {"top-down, after its first band", "A ", true, true, false},
      {"outside its frame", "", false, false, true},
  };
  struct TFormat {
    const char* Name;
    std::vector<AnsiString> (*Render)(const TRichDocument&, const std::string&);
  } const Formats[] = {
      {"pdf", Render<TgtPDFEngine>},   {"png", Render<TgtPNGEngine>},     {"bmp", Render<TgtBMPEngine>},
      {"jpg", Render<TgtJPEGEngine>},  {"svg", Render<TgtSVGEngine>},     {"xls", Render<TgtExcelEngine>},
      {"wk1", Render<TgtLotusEngine>}, {"wb1", Render<TgtQuattroProEngine>},
  };
  for (const TForm& F : Forms) {
    TEmfBuilder B;
    if (F.FirstBand) B.Add(BandRecord(0, Side / 2, Blue, F.TopDown));
    B.Add(BandRecord(Side / 2, Side / 2, Red, F.TopDown, F.Outside ? 3 * Side : 0));
    const TRichDocument Doc = RtfRead(DocumentWithPicture(EmfPict(B, Side, 423), F.Before));
    for (const TFormat& Format : Formats) {
      SCOPED_TRACE(std::string(F.Name) + ", " + Format.Name);
      fs::remove_all(Dir / "out");
      fs::create_directories(Dir / "out");
      const std::vector<AnsiString> Files = Format.Render(Doc, (Dir / "out" / "page").string());
      ASSERT_FALSE(Files.empty());
      ASSERT_TRUE(fs::is_regular_file(Files[0])) << Files[0];
      // The page's pixels, at 96 pixels an inch as the raster pages are.
      const std::string Kind = Format.Name, Shot = (Dir / "out" / "shot").string();
      std::string Page;
      if (Kind == "png" || Kind == "bmp") {
        Page = Files[0];
      } else if (Kind == "pdf") {
        Page = Shot + ".png";
        ASSERT_EQ(sxtest::RunStatus("pdftoppm -r 96 -png -singlefile " + sxtest::ShellQuote(Files[0]) + " " +
                                    sxtest::ShellQuote(Shot)),
                  0);
      } else if (Kind == "svg") {
        Page = Shot + ".png";
        ASSERT_EQ(sxtest::RunStatus("rsvg-convert -b white -o " + sxtest::ShellQuote(Page) + " " +
                                    sxtest::ShellQuote(Files[0])),
                  0);
      }
      if (Page.empty()) continue;
      TBox RedBox, BlueBox;
      ReadBoxes(Dir, Page, RedBox, BlueBox);
      if (F.Outside) {
        EXPECT_EQ(RedBox.Count, 0);
        continue;
      }
      // The band's rows span the picture's 1440-twip frame (96 pixels).
      EXPECT_GE(RedBox.Count, 96 * 4);
      EXPECT_NEAR(RedBox.R - RedBox.L, 96, 4);
      if (F.FirstBand) {
        EXPECT_GE(BlueBox.Count, 96 * 4);
        EXPECT_NEAR(BlueBox.R - BlueBox.L, 96, 4);
      }
    }
  }
  fs::remove_all(Dir);
}
