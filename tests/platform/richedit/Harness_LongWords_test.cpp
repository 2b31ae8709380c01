// Paragraphs that are each one word longer than a page, through the
// conversion harness on every road that ends in the rich edit's pages (its
// own RTF, the batch's editor, the main window's plain lines) to PDF, and
// on the rich edit's own road to SVG: every letter comes back, in order,
// as pdftotext and the SVG's text elements read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/HarnessRun.h"
#include "export/image/RasterSupport.h"
#include "export/svg/SvgTextLines.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Paragraph P is one word of Letters letters, running through the alphabet
// from its own letter, so a lost or repeated stretch shows.
std::string UnbrokenWord(int P, int Letters) {
  std::string W(std::size_t(Letters), ' ');
  for (int I = 0; I < Letters; ++I) W[std::size_t(I)] = char('a' + (P + I) % 26);
  return W;
}

std::string WithoutBlanks(const std::string& S) {
  std::string Out;
  for (char C : S)
    if (static_cast<unsigned char>(C) > ' ') Out += C;
  return Out;
}

// What the SVG pages' text elements say, page after page ("ltr|" taken off).
std::string SvgText(const std::vector<std::string>& Files) {
  std::string Out;
  for (const std::string& F : Files) {
    std::string Lines = svgtest::SvgTextLines(F);
    for (std::size_t At; (At = Lines.find("ltr|")) != std::string::npos;) Lines.erase(At, 4);
    Out += Lines;
  }
  return Out;
}

}  // namespace

TEST(RichEditLongWordRoads, ParagraphsLongerThanAPageKeepEveryLetter) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("longwords");
  const int Paragraphs = 2, Letters = 20000;
  std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
  std::string Want;
  for (int P = 0; P < Paragraphs; ++P) {
    Rtf += UnbrokenWord(P, Letters) + "\\par ";
    Want += UnbrokenWord(P, Letters);
  }
  Rtf += "}";
  const std::string In = Dir / "long.rtf";
  std::ofstream(In, std::ios::binary) << Rtf;
  for (const auto& Road : sxtest::HarnessRoads) {
    SCOPED_TRACE(Road.Name);
    const std::string Out = Dir / (std::string(Road.Name) + ".pdf");
    const auto R = sxtest::RunConvertHarness(In, "pdf", Out, Road.Input, 300);
    ASSERT_EQ(R.Status, 0) << R.Error;
    const std::string Text = WithoutBlanks(sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Out) + " -"));
    EXPECT_EQ(Text.size(), Want.size());
    EXPECT_TRUE(Text == Want) << "the letters differ from the document's";
  }
  const auto R = sxtest::RunConvertHarness(In, "svg", Dir / "page", sxtest::THarnessInput::InputRtf, 300);
  ASSERT_EQ(R.Status, 0) << R.Error;
  const std::string Text = WithoutBlanks(SvgText(R.Files));
  EXPECT_EQ(Text.size(), Want.size());
  EXPECT_TRUE(Text == Want) << "the SVG pages' letters differ from the document's";
}
