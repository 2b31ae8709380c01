// Mixed-direction lines on the conversion roads a user takes (the batch:
// editor import, RTF export, rich edit, engine; the main window's plain
// lines; the rich edit reading the document itself), read back with
// pdftotext's word boxes in the order they stand on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/HarnessRun.h"
#include "support/PdfReadBack.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using sxtest::RunCommand;
using sxtest::THarnessInput;

// A page's lines, top to bottom: the words of each as they stand from left
// to right, one blank where they stand apart, none where they touch
// (pdftotext splits a word where the font changes). Right is the line's
// right end, in points.
struct TPageLine {
  std::string Visual;
  double Left = 0, Right = 0;
};

std::vector<TPageLine> PageLines(const std::string& Pdf) {
  std::vector<TPageLine> Lines;
  for (const auto& Row : sxtest::PdfWordLines(Pdf)) {
    TPageLine L{"", Row.front().Left, Row.back().Right};
    for (std::size_t K = 0; K < Row.size(); ++K) {
      if (K > 0 && Row[K].Left - Row[K - 1].Right > 1) L.Visual += ' ';
      L.Visual += Row[K].Text;
    }
    Lines.push_back(L);
  }
  return Lines;
}

std::vector<std::string> Visuals(const std::vector<TPageLine>& Lines) {
  std::vector<std::string> Out;
  for (const TPageLine& L : Lines) Out.push_back(L.Visual);
  return Out;
}

// The lines' characters in the order they stand, without the blanks: how
// far apart two words stand depends on the faces that draw them (the main
// window's road draws in the rich edit's own font), their order does not.
std::vector<std::string> Orders(const std::vector<TPageLine>& Lines) {
  std::vector<std::string> Out;
  for (const TPageLine& L : Lines) {
    Out.push_back(L.Visual);
    std::erase(Out.back(), ' ');
  }
  return Out;
}

// LibreOffice's PDF of the file, or "" when its word processor is missing.
std::string LibreOfficePdf(const sxtest::TScratchDir& Dir, const std::string& File) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) return "";
  RunCommand("soffice --headless -env:UserInstallation=file://" + Dir / "profile" + " --convert-to pdf --outdir " +
                 sxtest::HarnessQuote(Dir / "lo") + " " + sxtest::HarnessQuote(File) + " >/dev/null 2>&1",
             nullptr, 240);
  const std::string Name = fs::path(File).stem().string() + ".pdf";
  return fs::exists(Dir / ("lo/" + Name)) ? Dir / ("lo/" + Name) : "";
}

constexpr THarnessInput Roads[] = {THarnessInput::Editor, THarnessInput::MainWindow, THarnessInput::InputRtf};

std::string Utf8File(const sxtest::TScratchDir& Dir, const std::string& Name, const std::string& Bytes) {
  const std::string Path = Dir / Name;
  std::ofstream(Path, std::ios::binary) << Bytes;
  return Path;
}

}  // namespace

// Right-to-left stretches marked \rtlch inside left-to-right paragraphs, as
// Word marks what is typed on an Arabic or Hebrew keyboard and as the
// editor's own export marks its Arabic and Hebrew runs: on every road each
// line stands as on LibreOffice's page of the same document. A bracket or
// quotation pair around the stretch stays a pair, and a neutral between the
// stretch and left-to-right text takes the paragraph's direction (the
// comma stays beside the English word before it, the full stop after a
// number or a word ends the stretch's side at the right).
TEST(HarnessBidiRoads, MarkedRightToLeftStretchesStandAsOnLibreOfficesPage) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("bidi-roads");
  const char* const Marhaba = R"(\'e3\'d1\'cd\'c8\'c7)";  // مرحبا in code page 1256
  const char* const Alef = R"(\'e0\'e1\'e2)", *Dalet = R"(\'e3\'e4\'e5)";  // אבג, דהו in 1255
  const std::string Cases[] = {
      std::string(R"(He wrote {\rtlch\f1 ()") + Marhaba + R"()} today.)",            // brackets
      std::string(R"(She said {\rtlch\f1 \'ab)") + Marhaba + R"(\'bb} twice.)",       // quotation marks
      std::string(R"(If it is TRUE{\rtlch\f1 \'a1 )") + Marhaba + "} go.",              // the comma after TRUE
      std::string(R"(ab {\rtlch\f2 )") + Alef + R"( 1,000.50%.} cd)",                   // a number, a full stop
      std::string(R"(ab {\rtlch\f2 )") + Alef + ", " + Dalet + R"(.} cd)",              // blanks, comma, full stop
      std::string(R"(ab {\rtlch\f2 [)") + Alef + R"(] 12 )" + Dalet + R"(} cd)",         // brackets and digits inside
      std::string(R"(He said {\rtlch\f1 ")") + Marhaba + R"(".} Then)",                  // straight quotes
  };
  std::string Rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset178 Arial;})"
                    R"({\f2\fswiss\fcharset177 Arial;}}\f0\fs24 )";
  for (const std::string& C : Cases) Rtf += R"(\pard\ltrpar )" + C + "\\par\n";
  Rtf += "}";
  const std::string In = Utf8File(Dir, "marked.rtf", Rtf);
  const std::string Theirs = LibreOfficePdf(Dir, In);
  if (Theirs.empty()) GTEST_SKIP() << "LibreOffice's word processor is missing";
  const std::vector<std::string> Want = Orders(PageLines(Theirs));
  ASSERT_EQ(Want.size(), std::size(Cases));
  for (const THarnessInput Road : Roads) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const auto R = sxtest::RunConvertHarness(In, "pdf", Dir / "ours.pdf", Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    EXPECT_EQ(Orders(PageLines(Dir / "ours.pdf")), Want);
  }
}

// Plain-text lines that begin with Hebrew or Arabic and go on in Latin
// letters and digits: a line without a stated direction runs in its first
// strong letter's, so on the page it stands at the right, its words in the
// bidirectional algorithm's order: "abc 123" one left-to-right stretch with
// its blank, the full stop at the line's end, its left.
TEST(HarnessBidiRoads, PlainTextLinesStandOnTheSideOfTheirFirstLetter) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("bidi-plain");
  const std::string In = Utf8File(Dir, "mixed.txt",
                                  "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D abc 123.\n"
                                  "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 abc 123.\n"
                                  "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123.\n");
  // Left to right as they stand: Hebrew and Arabic words letter by letter
  // from the left.
  const std::vector<std::string> Want = {
      ".abc 123 \xD7\x9D\xD7\x9C\xD7\x95\xD7\xA2 \xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9",
      ".abc 123 \xD8\xA7\xD8\xA8\xD8\xAD\xD8\xB1\xD9\x85",
      "abc 123 \xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9.",
  };
  for (const THarnessInput Road : {THarnessInput::Editor, THarnessInput::MainWindow}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const auto R = sxtest::RunConvertHarness(In, "pdf", Dir / "ours.pdf", Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    const std::vector<TPageLine> Lines = PageLines(Dir / "ours.pdf");
    EXPECT_EQ(Visuals(Lines), Want);
    ASSERT_EQ(Lines.size(), 3u);
    // The page's text column ends at 450 points (600 pixels from 25).
    EXPECT_GT(Lines[0].Right, 440) << "the Hebrew line at the right";
    EXPECT_GT(Lines[1].Right, 440) << "the Arabic line at the right";
    EXPECT_LT(Lines[2].Left, 30) << "the line that begins in Latin at the left";
  }
}
