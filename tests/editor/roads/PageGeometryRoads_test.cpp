// A Word document's page on the roads that rewrite it through the editor:
// the editor's own RTF (Convert To RTF, the batch's RTF output) and the
// intermediate file the engines lay out carry the document's paper and
// margins, and LibreOffice opens the editor's RTF at that page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/ExportSteps.h"
#include "editor/base/EdLibrary.h"
#include "editor/controls/DCMemo.h"
#include "platform/forms/Forms.h"
#include "support/OfficeConversion.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "tools/HarnessEditor.h"

namespace {

namespace fs = std::filesystem;
using sxtest::ReadFile;

fs::path CorpusFile(const char* Name) { return fs::path(SX_CORPUS_DIR) / "rtf" / Name; }

// The page words of one of the editor's RTF files, in the order it writes
// them; "" when it writes none.
std::string PageWords(const std::string& Rtf) {
  static const std::regex Word(R"(\\(paperw|paperh|margl|margr|margt|margb)-?\d+|\\landscape\b)");
  std::string Words;
  for (std::sregex_iterator It(Rtf.begin(), Rtf.end(), Word), End; It != End; ++It) Words += It->str();
  return Words;
}

struct TCorpusPage {
  const char* File;
  const char* Words;
};

// Word documents of three pages: A4 turned by its first section, A4 with
// uneven margins, and margins without a paper size.
const TCorpusPage CorpusPages[] = {
    {"word_striprtf_issue_29_cp1251_large.rtf",
     "\\paperw16840\\paperh11907\\margl567\\margr567\\margt567\\margb567\\landscape"},
    {"word_striprtf_ansicpg1250.rtf", "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt709\\margb567"},
    {"word_rtfpipe_tables_from_web1.rtf", "\\margl1080\\margr1080\\margt1080\\margb1080"},
};

class TPageGeometryRoads : public ::testing::Test {
protected:
  void SetUp() override {
    Memo.SetParent(&Form);
    ConfigureInputEditor(Memo);
  }
  TEditorLibrary EditorLibrary;
  TForm Form{nullptr};
  TDCMemo Memo{nullptr};
  sxtest::TScratchDir Dir{"page-roads"};
};

}  // namespace

TEST_F(TPageGeometryRoads, AWordDocumentsPageSurvivesTheEditorsRoundTrip) {
  for (const TCorpusPage& C : CorpusPages) {
    SCOPED_TRACE(C.File);
    const fs::path Doc = CorpusFile(C.File);
    if (!fs::exists(Doc)) GTEST_SKIP() << "no corpus";
    Memo.ImportFromFile(Doc.string());
    const std::string Saved = Dir / "saved.rtf";
    Memo.ExportToRtfFile(Saved);
    EXPECT_EQ(PageWords(ReadFile(Saved)), C.Words);
    // The saved file, opened and saved again, keeps it.
    Memo.ImportFromFile(Saved);
    const std::string Again = Dir / "again.rtf";
    Memo.ExportToRtfFile(Again);
    EXPECT_EQ(PageWords(ReadFile(Again)), C.Words);
  }
}

// The batch gives the engines the imported document, the main window its
// plain lines in the rich edit's font: both lay it out at its page.
TEST_F(TPageGeometryRoads, TheIntermediateFileCarriesThePageOnBothRoads) {
  const TCorpusPage& C = CorpusPages[0];
  const fs::path Doc = CorpusFile(C.File);
  if (!fs::exists(Doc)) GTEST_SKIP() << "no corpus";
  TFont RichEditFont;
  RichEditFont.SetName("Arial");
  struct TRoad {
    const char* Name;
    TIntermediateText Text;
    const TFont* Font;
  };
  for (const TRoad& R : {TRoad{"batch", TIntermediateText::Formatted, nullptr},
                         TRoad{"main window", TIntermediateText::PlainLines, &RichEditFont}}) {
    SCOPED_TRACE(R.Name);
    Memo.ImportFromFile(Doc.string());
    const std::string Print = Dir / "print.rtf";
    WriteIntermediateRtf(Memo, Print, R.Text, R.Font);
    EXPECT_EQ(PageWords(ReadFile(Print)), C.Words);
  }
  // A plain-text input has no page of its own: the engine's stands.
  const std::string Plain = Dir / "plain.txt";
  std::ofstream(Plain, std::ios::binary) << "Just words\r\n";
  Memo.ImportFromFile(Plain);
  const std::string Print = Dir / "print.rtf";
  WriteIntermediateRtf(Memo, Print, TIntermediateText::Formatted);
  EXPECT_EQ(PageWords(ReadFile(Print)), "");
}

// LibreOffice opens the editor's RTF of a turned A4 document and of an
// upright one at their pages, not at its own default.
TEST_F(TPageGeometryRoads, LibreOfficeOpensTheEditorsRtfAtTheDocumentsPage) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  struct TPage {
    const char* Name;
    const char* Words;
    double Width, Height;  // points
  };
  const TPage Pages[] = {
      {"turned", "\\paperw12240\\paperh15840\\sectd\\pgwsxn16838\\pghsxn11906\\lndscpsxn", 841.9, 595.3},
      {"upright", "\\paperw11906\\paperh16838\\margl1134\\margr1134", 595.3, 841.9},
  };
  std::vector<std::string> Saved;
  for (const TPage& P : Pages) {
    const std::string In = Dir / (std::string(P.Name) + "-in.rtf");
    std::ofstream(In, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" << P.Words
                                        << " Page words\\par}";
    Memo.ImportFromFile(In);
    Saved.push_back(Dir / (std::string(P.Name) + ".rtf"));
    Memo.ExportToRtfFile(Saved.back());
  }
  for (size_t I = 0; I < Saved.size(); ++I) {
    SCOPED_TRACE(Pages[I].Name);
    const std::string Pdf = sxtest::OfficeConversion(Saved[I], Saved, "pdf");
    ASSERT_FALSE(Pdf.empty()) << "LibreOffice did not convert the document";
    const std::string Info = sxtest::RunCommand("pdfinfo " + sxtest::ShellQuote(Pdf), nullptr, 60);
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Info, M, std::regex(R"(Page size: +([0-9.]+) x ([0-9.]+) pts)"))) << Info;
    EXPECT_NEAR(std::stod(M[1]), Pages[I].Width, 1.0) << Info;
    EXPECT_NEAR(std::stod(M[2]), Pages[I].Height, 1.0) << Info;
  }
}
