// A character that no installed face has is drawn the same way on every
// road: the text calls draw the face's missing glyph, a hollow box, at that
// glyph's advance (a box of their own where the face's glyph 0 is empty,
// as Liberation Serif's is); the picture engines' pages carry those pixels,
// the PDF engine that glyph with that advance, and the SVG engine the box
// itself (a viewer would otherwise draw such a character its own way).
// The character stays in the PDF's and the SVG's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <memory>
#include "RasterSupport.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/pdf/PdfEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/CodePages.h"
#include "support/FacelessCharacters.h"

using namespace raster;

namespace {

// Dark enough to be a glyph's ink.
bool Ink(COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 160; }

using TPixelAt = std::function<COLORREF(Integer X, Integer Y)>;

// The glyphs of the first text line at or below Top, as runs of inked
// columns; for each the rows it inks and whether its middle is blank.
struct TRun {
  Integer Left, Right, Top, Bottom;
  bool Hollow;
};
std::vector<TRun> Runs(Integer Width, Integer Height, Integer Top, const TPixelAt& Pixel) {
  Integer Y0 = -1;
  for (Integer Y = Top; Y < Height && Y0 < 0; ++Y)
    for (Integer X = 0; X < Width; ++X)
      if (Ink(Pixel(X, Y))) {
        Y0 = Y;
        break;
      }
  std::vector<TRun> Out;
  if (Y0 < 0) return Out;
  Integer Y1 = Y0;
  for (bool Any = true; Any && Y1 < Height; ++Y1) {
    Any = false;
    for (Integer X = 0; X < Width && !Any; ++X) Any = Ink(Pixel(X, Y1));
  }
  auto Column = [&](Integer X) {
    for (Integer Y = Y0; Y < Y1; ++Y)
      if (Ink(Pixel(X, Y))) return true;
    return false;
  };
  for (Integer X = 0; X < Width; ++X) {
    if (!Column(X)) continue;
    TRun R{X, X, Y1, Y0, false};
    while (X < Width && Column(X)) ++X;
    R.Right = X;
    for (Integer C = R.Left; C < R.Right; ++C)
      for (Integer Y = Y0; Y < Y1; ++Y)
        if (Ink(Pixel(C, Y))) {
          R.Top = std::min(R.Top, Y);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    R.Hollow = !Ink(Pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    Out.push_back(R);
  }
  return Out;
}

// A page picture of any of the formats, as pixels over white.
TPixelAt PagePixels(const std::string& File, std::shared_ptr<std::vector<std::uint32_t>>& Keep) {
  const auto Bytes = sxtest::ReadFileBytes(File);
  const std::string Ext = File.substr(File.size() - 3);
  const TDib Page = Ext == "png"   ? ReadPng(Bytes.data(), Bytes.size(), TPngAlpha::OverWhite)
                    : Ext == "bmp" ? ReadBmp(Bytes.data(), Bytes.size())
                                   : JpegDecompress(Bytes.data(), Bytes.size());
  Keep = std::make_shared<std::vector<std::uint32_t>>(DibToBgra32(Page));
  const std::uint32_t* Pixels = Keep->data();
  const Integer W = Page.Width();
  return [Pixels, W](Integer X, Integer Y) {
    const std::uint32_t P = Pixels[std::size_t(Y) * std::size_t(W) + std::size_t(X)];
    return COLORREF(RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF));
  };
}

// "A", a character no face has, "B", at 24 points in a face, drawn by the
// wide text call on a bitmap as the editor and the preview draw.
std::vector<TRun> ScreenRuns(const char* Face, const WideString& Text) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(200, 80);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect({0, 0, 200, 80});
  C->Font()->SetName(Face);
  C->Font()->SetSize(24);
  C->Font()->SetColor(clBlack);
  C->RequiredState({csHandleValid, csFontValid});
  SetBkMode(C->GetHandle(), TRANSPARENT);
  ExtTextOutW(C->GetHandle(), 10, 10, 0, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
  return Runs(200, 80, 0, [&](Integer X, Integer Y) { return COLORREF(C->GetPixel(X, Y)); });
}

// The engines that draw the rich edit's pages.
struct TRoad {
  const char* Name;
  std::function<std::unique_ptr<TgtCustomDocumentEngine>()> Make;
  const char* Ext;
  const char* Render;  // the outside program that makes a picture of the page
};
const TRoad Roads[] = {
    {"png", [] { return std::make_unique<TgtPNGEngine>(nullptr); }, "png", nullptr},
    {"bmp", [] { return std::make_unique<TgtBMPEngine>(nullptr); }, "bmp", nullptr},
    {"jpeg", [] { return std::make_unique<TgtJPEGEngine>(nullptr); }, "jpg", nullptr},
    {"svg", [] { return std::make_unique<TgtSVGEngine>(nullptr); }, "svg", "/usr/bin/rsvg-convert"},
    {"pdf", [] { return std::make_unique<TgtPDFEngine>(nullptr); }, "pdf", "/usr/bin/pdftoppm"},
};

// Doc's first page through the road's engine, as the rich edit's pages
// are drawn: the file the engine wrote.
std::string RichEditPage(const TRoad& R, const std::string& Doc, const std::string& Dir) {
  auto E = R.Make();
  E->SetMeasurementUnit(muPixels);
  E->GetPreferences()->SetShowSetupDialog(false);
  E->GetPreferences()->SetOpenAfterCreate(false);
  E->SetFileName(Dir + R.Name);
  E->BeginDoc();
  E->RenderRTFFile(Doc, 0, 25, 25, 600, 800);
  E->EndDoc();
  EXPECT_EQ(E->GetDocumentState(), dsFinished);
  for (const auto& Name : E->GetOutputFiles())
    if (Name.size() > 4 && Name.substr(Name.size() - 3) == R.Ext) return Name;
  return "";
}

// The page's text, an SVG's or a PDF's, holds Character between an A and
// a B (the SVG's as it is written, the PDF's as pdftotext reads it).
void ExpectTextHolds(const TRoad& R, const std::string& Page, const WideString& Character) {
  int Status = -1;
  if (std::string(R.Ext) == "svg") {
    EXPECT_NE(ReadFile(Page).find(UTF8Encode(Character)), std::string::npos) << "the SVG text keeps it";
  }
  if (std::string(R.Ext) != "pdf") return;
  const std::string Text = RunCommand("pdftotext '" + Page + "' - 2>&1", &Status);
  ASSERT_EQ(Status, 0);
  EXPECT_NE(Text.find("A" + UTF8Encode(Character) + "B"), std::string::npos) << "the PDF text keeps it: " << Text;
}

// The page as a picture: the page itself, or the picture the road's outside
// program draws of its SVG or PDF; empty when that program failed.
std::string PagePicture(const TRoad& R, const std::string& Page, const std::string& Dir) {
  int Status = -1;
  if (std::string(R.Ext) == "svg") {
    RunCommand("rsvg-convert -b white -o '" + Page + ".png' '" + Page + "' 2>&1", &Status);
    return Status == 0 ? Page + ".png" : "";
  }
  if (std::string(R.Ext) == "pdf") {
    RunCommand("pdftoppm -r 96 -f 1 -l 1 -png -singlefile '" + Page + "' '" + Dir + "pdfpage' 2>&1", &Status);
    return Status == 0 ? Dir + "pdfpage.png" : "";
  }
  return Page;
}

struct TFacelessCase {
  const char* Name;
  const char* Face;     // Arial's stand-in draws a box as its glyph 0; Times New Roman's draws nothing
  char32_t Character;   // 0: every candidate has a face here
};

}  // namespace

TEST(MissingGlyph, IsAHollowBoxOfTheSameSizeAndPlaceOnEveryRoad) {
  const TFacelessCase Cases[] = {
      {"unassigned code point in Arial", "Arial", 0x0378},
      {"extension B ideograph in Times New Roman", "Times New Roman", sxtest::FacelessIdeograph()},
      {"emoji in Times New Roman", "Times New Roman", sxtest::FacelessEmoji()},
      {"extension A ideograph in Arial", "Arial", sxtest::FacelessExtensionA()},
  };
  int Tried = 0;
  for (const TFacelessCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (!Case.Character) {
      std::printf("skipped \"%s\": an installed face has every candidate\n", Case.Name);
      continue;
    }
    ++Tried;
    const WideString Character = CodePointToUtf16(Case.Character);
    // The screen's road: the text call on a bitmap, as the editor draws.
    const std::vector<TRun> Want = ScreenRuns(Case.Face, u"A" + Character + u"B");
    ASSERT_EQ(Want.size(), 3u) << "A, the box, B";
    ASSERT_TRUE(Want[1].Hollow) << "the missing glyph is a hollow box";
    const Integer BoxWidth = Want[1].Right - Want[1].Left, BoxHeight = Want[1].Bottom - Want[1].Top;
    ASSERT_GT(BoxWidth, 6);
    ASSERT_GT(BoxHeight, 12);

    const std::string Dir = OutDir("missing_glyph");
    const std::string Doc = Dir + "missing.rtf";
    std::ofstream(Doc) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " << Case.Face << ";}}\\f0\\fs48 A"
                       << sxtest::RtfUnicode(Case.Character) << "B\\par}";
    for (const TRoad& R : Roads) {
      SCOPED_TRACE(R.Name);
      if (R.Render && !HaveTool(R.Render)) continue;
      const std::string Page = RichEditPage(R, Doc, Dir);
      ASSERT_FALSE(Page.empty());
      // The character is in the page's text, though the box stands for it.
      ExpectTextHolds(R, Page, Character);
      int Status = -1;
      if (std::string(R.Ext) == "pdf") {
        // The subset that draws the missing glyph is whole, and embedded.
        if (HaveTool("/usr/bin/qpdf")) {
          const std::string Check = RunCommand("qpdf --check '" + Page + "' 2>&1", &Status);
          EXPECT_EQ(Status, 0) << Check;
        }
        const std::string Fonts = RunCommand("pdffonts '" + Page + "' 2>&1", &Status);
        EXPECT_EQ(Status, 0);
        std::istringstream Lines(Fonts.substr(std::min(Fonts.size(), Fonts.find("\n---") + 1)));
        std::string FontLine;
        std::getline(Lines, FontLine);  // the rule under the header
        while (std::getline(Lines, FontLine)) {
          // name, type, encoding, then emb, sub, uni and the object's number and generation
          std::istringstream Words(FontLine);
          std::vector<std::string> W{std::istream_iterator<std::string>(Words), {}};
          ASSERT_GE(W.size(), 5u) << FontLine;
          EXPECT_EQ(W[W.size() - 5], "yes") << "embedded: " << FontLine;
        }
      }
      const std::string Picture = PagePicture(R, Page, Dir);
      ASSERT_FALSE(Picture.empty());
      if (const char* Keep = std::getenv("SX_SHOTS_DIR"); Keep && *Keep)
        std::filesystem::copy_file(Picture, std::string(Keep) + "/missing-glyph-" + std::to_string(Tried) + "-" + R.Name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
      std::shared_ptr<std::vector<std::uint32_t>> Keep;
      const TPixelAt Pixel = PagePixels(Picture, Keep);
      const std::vector<TRun> Got = Runs(300, 200, 20, Pixel);
      ASSERT_EQ(Got.size(), 3u) << "A, the box, B";
      EXPECT_TRUE(Got[1].Hollow) << "a hollow box";
      EXPECT_NEAR(Got[1].Right - Got[1].Left, BoxWidth, 2) << "as wide as the text call's";
      EXPECT_NEAR(Got[1].Bottom - Got[1].Top, BoxHeight, 2) << "as tall as the text call's";
      // Where the box and the letter after it stand, from the A on.
      EXPECT_NEAR(Got[1].Left - Got[0].Left, Want[1].Left - Want[0].Left, 2) << "the box after the A";
      EXPECT_NEAR(Got[2].Left - Got[0].Left, Want[2].Left - Want[0].Left, 2) << "the B after the box's advance";
      EXPECT_NEAR(Got[1].Bottom - Got[0].Bottom, Want[1].Bottom - Want[0].Bottom, 2) << "on the A's baseline";
    }
  }
  if (!Tried) GTEST_SKIP() << "every candidate character has a face here";
}

// A surrogate half alone in a document (a \\u of one half, high or low) is
// no character: the rich edit's pages draw the replacement character U+FFFD
// in its place, from a face that has it, as the text call draws U+FFFD on
// the editor's road, never the missing glyph's box; the PDF's and the
// SVG's text hold U+FFFD.
TEST(MissingGlyph, ASurrogateHalfAloneIsTheReplacementCharacterOnEveryRoad) {
  const char* const Face = "Times New Roman";
  const std::vector<TRun> Want = ScreenRuns(Face, u"A\uFFFDB");
  ASSERT_EQ(Want.size(), 3u) << "A, the replacement character, B";
  const std::vector<TRun> Box = ScreenRuns(Face, WideString{u'A', char16_t(0xD83D), u'B'});
  ASSERT_EQ(Box.size(), 3u) << "A, the box, B";
  ASSERT_TRUE(Box[1].Hollow);
  // The two tell apart by their size.
  ASSERT_GT(std::abs((Want[1].Bottom - Want[1].Top) - (Box[1].Bottom - Box[1].Top)) +
                std::abs((Want[1].Right - Want[1].Left) - (Box[1].Right - Box[1].Left)),
            4);
  const std::string Dir = OutDir("surrogate_half");
  for (const char* Half : {"\\u-10179?", "\\u-8694?"}) {
    SCOPED_TRACE(Half);
    const std::string Doc = Dir + "half.rtf";
    std::ofstream(Doc) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " << Face << ";}}\\f0\\fs48 A" << Half << "B\\par}";
    for (const TRoad& R : Roads) {
      SCOPED_TRACE(R.Name);
      if (R.Render && !HaveTool(R.Render)) continue;
      const std::string Page = RichEditPage(R, Doc, Dir);
      ASSERT_FALSE(Page.empty());
      ExpectTextHolds(R, Page, u"\uFFFD");
      const std::string Picture = PagePicture(R, Page, Dir);
      ASSERT_FALSE(Picture.empty());
      std::shared_ptr<std::vector<std::uint32_t>> Keep;
      const std::vector<TRun> Got = Runs(300, 200, 20, PagePixels(Picture, Keep));
      ASSERT_EQ(Got.size(), 3u) << "A, the replacement character, B";
      EXPECT_NEAR(Got[1].Right - Got[1].Left, Want[1].Right - Want[1].Left, 2) << "as wide as the text call's";
      EXPECT_NEAR(Got[1].Bottom - Got[1].Top, Want[1].Bottom - Want[1].Top, 2) << "as tall as the text call's";
      EXPECT_NEAR(Got[2].Left - Got[0].Left, Want[2].Left - Want[0].Left, 2) << "the B after its advance";
    }
  }
}
