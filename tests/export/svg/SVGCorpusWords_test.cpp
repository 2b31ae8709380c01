// Every corpus document's SVG pages as a viewer draws them read back with
// the words of the document's PDF, in order: rsvg-convert draws each page
// as a PDF and pdftotext reads both. The user's road: the editor's import.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "export/image/RasterSupport.h"
#include "export/svg/SvgTextLines.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"
#include "support/PdfReadBack.h"

namespace {

namespace fs = std::filesystem;

// Characters a viewer sets as no text: zero-width spaces and joiners,
// which it drops, and characters no installed face has (here the private
// use area and the pictographs beyond the basic plane), which it draws as
// boxes of lines. They are left out of both readings.
bool DrawnAsNoText(char32_t C) {
  return (C >= 0x200B && C <= 0x200D) || C == 0x2060 || C == 0xFEFF || (C >= 0xE000 && C <= 0xF8FF) ||
         C >= 0x1F000;
}

std::string WithoutUnseen(const std::string& Utf8) {
  std::u16string Kept;
  const std::u16string Text = UTF8Decode(Utf8);
  for (std::size_t I = 0; I < Text.size();) {
    std::size_t Units = 1;
    if (!DrawnAsNoText(CodePointAt(Text, I, &Units))) Kept.append(Text, I, Units);
    I += Units;
  }
  return UTF8Encode(Kept);
}

// The words of PDF files read one after another.
std::vector<std::string> Words(const std::vector<std::string>& Pdfs) {
  std::vector<std::string> Out;
  for (const std::string& Pdf : Pdfs) {
    const std::string Text =
        sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Pdf) + " - 2>/dev/null", nullptr, 120);
    for (std::string& W : sxtest::SpacedWords(WithoutUnseen(Text))) Out.push_back(std::move(W));
  }
  return Out;
}

struct TReading {
  std::string Error;
  std::vector<std::string> Pdf, Svg;
};

TReading Read(const fs::path& Doc, const std::string& Dir) {
  TReading R;
  const std::string Base = Dir + Doc.stem().string();
  const auto P = sxtest::RunConvertHarness(Doc.string(), "pdf", Base + ".pdf", sxtest::THarnessInput::Editor);
  const auto S = sxtest::RunConvertHarness(Doc.string(), "svg", Base + ".svg", sxtest::THarnessInput::Editor);
  // A document with nothing to convert fails alike on both.
  if (P.Status != S.Status) R.Error = "pdf: " + P.Error + "svg: " + S.Error;
  if (P.Status != 0 || S.Status != 0) return R;
  std::vector<std::string> Drawn;
  for (const std::string& Page : S.Files) Drawn.push_back(svgtest::DrawnByRsvg(Page));
  R.Pdf = Words(P.Files);
  R.Svg = Words(Drawn);
  return R;
}

}  // namespace

TEST(SvgCorpusWords, EveryDocumentsPagesReadInAViewerAsItsPdf) {
  if (!svgtest::HaveRsvgAndPdftotext()) GTEST_SKIP() << "rsvg-convert or pdftotext missing";
  const fs::path Corpus = fs::path(SX_CORPUS_DIR) / "rtf";
  if (!fs::is_directory(Corpus)) GTEST_SKIP() << "no corpus";
  // pdftotext orders a line's words by the heights the fonts declare, and
  // rsvg's PDF declares other heights than ours: here a bullet in a larger
  // face than its line's text reads before the line rather than after its
  // first words. The words themselves must agree.
  const std::set<std::string> OrderByDeclaredHeights = {"winhelp_rtfjs_homeaudiometer"};
  std::vector<fs::path> Docs;
  for (const auto& E : fs::directory_iterator(Corpus))
    if (E.path().extension() == ".rtf") Docs.push_back(E.path());
  std::sort(Docs.begin(), Docs.end());
  ASSERT_FALSE(Docs.empty());
  const std::string Dir = raster::OutDir("svg_corpus_words");
  // Four documents at a time: each waits mostly on the programs it runs.
  std::map<std::string, std::future<TReading>> Readings;
  std::size_t Next = 0;
  auto Start = [&] {
    if (Next < Docs.size()) {
      const fs::path Doc = Docs[Next++];
      Readings.emplace(Doc.stem().string(), std::async(std::launch::async, Read, Doc, Dir));
    }
  };
  for (int I = 0; I < 4; ++I) Start();
  for (std::size_t Done = 0; Done < Docs.size(); ++Done) {
    const std::string Name = Docs[Done].stem().string();
    SCOPED_TRACE(Name);
    TReading R = Readings.at(Name).get();
    Start();
    ASSERT_TRUE(R.Error.empty()) << R.Error;
    if (OrderByDeclaredHeights.count(Name)) {
      std::sort(R.Pdf.begin(), R.Pdf.end());
      std::sort(R.Svg.begin(), R.Svg.end());
    }
    sxtest::ExpectSameWords(R.Svg, R.Pdf);
  }
}
