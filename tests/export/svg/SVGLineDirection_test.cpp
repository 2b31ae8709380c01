// Lines that open with a word of the other direction: the SVG holds each
// line in the direction of its paragraph, so a viewer draws its words in the
// order the page shows them. rsvg-convert draws the SVG (as a PDF, whose
// words pdftotext places) and its lines must stand in the order of the
// same road's PDF page, which is drawn as the PNG is.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "../../platform/richedit/Layout_TestSupport.h"
#include "export/HarnessRun.h"
#include "export/engine/RichEditTarget.h"
#include "export/image/RasterSupport.h"
#include "export/pdf/PdfEngine.h"
#include "export/svg/SvgEngine.h"
#include "export/svg/SvgTextLines.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/CodePages.h"
#include "support/PdfReadBack.h"

namespace {

namespace fs = std::filesystem;

// Page 1's lines, top to bottom, each its words' characters left to right
// without blanks (how far apart a viewer sets two words is its own affair;
// their order is the page's).
std::vector<std::string> LineOrders(const std::string& Pdf) {
  std::vector<std::string> Out;
  for (const auto& Row : sxtest::PdfWordLines(Pdf)) {
    std::string Line;
    for (const sxtest::TPdfWord& W : Row) Line += W.Text;
    Out.push_back(Line);
  }
  return Out;
}

const char* const Hebrew = R"(\'f9\'ec\'e5\'ed)";              // שלום in code page 1255
const char* const Hebrew2 = R"(\'f2\'e5\'ec\'ed)";             // עולם
const char* const Arabic = R"(\'e3\'d1\'cd\'c8\'c7)";          // مرحبا in code page 1256

// Paragraphs that open with a word of the other direction, in both
// directions, with numbers and punctuation at either end; each stands on a
// line of its own.
std::string MixedDocument() {
  const std::string Lines[] = {
      std::string(R"(\ltrpar {\f1 )") + Hebrew + R"(} abc def.)",
      std::string(R"(\ltrpar {\f2 )") + Arabic + R"(} 123 abc, xyz)",
      std::string(R"(\ltrpar ({\f1 )") + Hebrew + " " + Hebrew2 + R"(}) abc 45.)",
      std::string(R"(\ltrpar 12 {\f1 )") + Hebrew + R"(} abc!)",
      std::string(R"(\rtlpar abc {\f1 )") + Hebrew + " " + Hebrew2 + R"(}.)",
      std::string(R"(\rtlpar Word 2024 {\f2 )") + Arabic + R"(}!)",
      std::string(R"(\rtlpar 12 abc {\f1 )") + Hebrew + R"(} 7)",
      std::string(R"(\rtlpar "abc" {\f1 )") + Hebrew2 + R"(} (x).)",
  };
  std::string Rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset177 Arial;})"
                    R"({\f2\fswiss\fcharset178 Arial;}}\f0\fs24 )";
  for (const std::string& L : Lines) Rtf += "\\pard" + L + "\\par\n";
  return Rtf + "}";
}

std::string WriteFile(const fs::path& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
  return Path.string();
}

class TSvgLineDirection : public ::testing::Test {
protected:
  void SetUp() override {
    if (!svgtest::HaveRsvgAndPdftotext()) GTEST_SKIP() << "rsvg-convert or pdftotext missing";
    Dir = raster::OutDir("svg_line_direction");
  }
  // On each road: the SVG's lines as rsvg-convert draws them stand in the
  // order of the same road's PDF page.
  void ExpectRoadsAgree(const std::string& In, std::size_t Lines) {
    for (const auto Road :
         {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
      SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
      const auto P = sxtest::RunConvertHarness(In, "pdf", Dir + "page.pdf", Road);
      ASSERT_EQ(P.Status, 0) << P.Error;
      ASSERT_EQ(P.Files.size(), 1u);
      const std::vector<std::string> Want = LineOrders(P.Files[0]);
      ASSERT_EQ(Want.size(), Lines);
      const auto S = sxtest::RunConvertHarness(In, "svg", Dir + "page.svg", Road);
      ASSERT_EQ(S.Status, 0) << S.Error;
      ASSERT_GE(S.Files.size(), 1u);
      EXPECT_EQ(LineOrders(svgtest::DrawnByRsvg(S.Files[0])), Want);
    }
  }
  std::string Dir;
};

}  // namespace

TEST_F(TSvgLineDirection, LinesOpeningWithAWordOfTheOtherDirectionKeepThePagesOrderOnEveryRoad) {
  ExpectRoadsAgree(WriteFile(Dir + "mixed.rtf", MixedDocument()), 8);
}

// pandoc's Arabic document: its full stop and the Arabic phrases around
// TRUE stand where the page has them.
TEST_F(TSvgLineDirection, PandocsArabicDocumentKeepsThePagesOrderOnEveryRoad) {
  ExpectRoadsAgree(std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/ltr_arabic_comma_pandoc.rtf", 4);
}

// The rich edit engine's own road: each text element reads in its
// paragraph's direction, the line's text in reading order, and the page
// rsvg-convert draws stands as the PDF engine's page of the same document.
TEST_F(TSvgLineDirection, RichEditEngineWritesLinesInTheirParagraphsDirection) {
  const TRichDocument Doc = RtfRead(MixedDocument());
  auto Svg = std::make_unique<TgtSVGEngine>(nullptr);
  Svg->SetMeasurementUnit(muPixels);
  Svg->GetPreferences()->SetShowSetupDialog(false);
  Svg->GetPreferences()->SetOpenAfterCreate(false);
  Svg->SetFileName(Dir + "engine");
  TgtRichDocumentTarget Target(Doc);
  Svg->BeginDoc();
  Svg->RenderRichEdit(Target, 0, 25, 25, 600, 800);
  Svg->EndDoc();
  TgtPDFEngine Pdf;
  Pdf.SetMeasurementUnit(muPixels);
  Pdf.GetPreferences()->SetShowSetupDialog(false);
  Pdf.GetPreferences()->SetOpenAfterCreate(false);
  Pdf.SetFileName(Dir + "engine");
  TgtRichDocumentTarget PdfTarget(Doc);
  Pdf.BeginDoc();
  Pdf.RenderRichEdit(PdfTarget, 0, 25, 25, 600, 800);
  Pdf.EndDoc();
  EXPECT_EQ(LineOrders(svgtest::DrawnByRsvg(Dir + "engine1.svg")), LineOrders(Dir + "engine.pdf"));

  // Each line's element: "direction|text", its text as typed.
  const std::string Want = "ltr|שלום abc def.\nltr|مرحبا 123 abc, xyz\nltr|(שלום עולם) abc 45.\nltr|12 שלום abc!\n"
                           "rtl|abc שלום עולם.\nrtl|Word 2024 مرحبا!\nrtl|12 abc שלום 7\nrtl|\"abc\" עולם (x).";
  EXPECT_EQ(svgtest::SvgTextLines(Dir + "engine1.svg"), Want);
}
