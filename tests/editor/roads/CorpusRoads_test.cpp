// Every corpus document on the editor's road (the RTF importer fills the
// input editor, the editor exports RTF, the hidden rich edit reads that)
// and on the rich edit's own road (it reads the document itself), to PDF
// and to XLS, in this one process; the outside readers (pdftotext, xlrd)
// read both back. The editor's road keeps every letter the rich edit's own
// road keeps; the differences it may have are the formatting the editor
// drops on purpose, listed below with their reasons.
// Skipped when the corpus or a reader is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/HarnessFormats.h"
#include "tools/HarnessRoads.h"
#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using sxtest::ReadFile;
using sxtest::RunCommand;
using sxtest::ShellQuote;

const char* const Python = "/usr/bin/python3";

// Every sheet's cells of each workbook, a line "=== file" before each.
const char* const SheetScript = R"PY(
import sys, xlrd
for f in sys.argv[1:]:
    sys.stdout.write('=== ' + f + '\n')
    try:
        book = xlrd.open_workbook(f)
    except Exception as e:
        sys.stdout.write('!!! ' + str(e).replace('\n', ' ') + '\n')
        continue
    for sh in book.sheets():
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                v = sh.cell_value(r, c)
                if isinstance(v, str): sys.stdout.write(v + '\n')
                else: sys.stdout.write(repr(v) + '\n')
)PY";

fs::path CorpusDir() { return fs::path(SX_CORPUS_DIR) / "rtf"; }

// The characters of a reader's text that are not layout: blanks of every
// width, line and page ends, and the soft hyphen (which a PDF shows only at
// a break) are left out, so only the letters, digits and signs count.
std::map<char32_t, int> Letters(const std::string& Utf8) {
  std::map<char32_t, int> M;
  const WideString W = UTF8Decode(Utf8);
  for (std::size_t I = 0; I < W.size(); ++I) {
    char32_t C = W[I];
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < W.size() && W[I + 1] >= 0xDC00 && W[I + 1] < 0xE000)
      C = 0x10000 + ((C - 0xD800) << 10) + (W[++I] - 0xDC00);
    if (C <= 0x20 || C == 0xA0 || C == 0xAD || (C >= 0x2000 && C <= 0x200F) || C == 0x2028 || C == 0x2029 ||
        C == 0x3000 || C == 0xFEFF)
      continue;
    ++M[C];
  }
  return M;
}

// A PDF's text as pdftotext reads it keeping its lines: in its reading
// mode it joins a line that ends in "-" to the next and leaves the "-" out,
// so a hyphen would count only on a road that does not break a line after
// it.
std::string PdfText(const std::string& File) {
  return RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuote(File) + " - 2>/dev/null");
}

std::string Utf8Of(char32_t C) {
  WideString W;
  if (C >= 0x10000) {
    W += char16_t(0xD800 + ((C - 0x10000) >> 10));
    W += char16_t(0xDC00 + ((C - 0x10000) & 0x3FF));
  } else {
    W += char16_t(C);
  }
  return UTF8Encode(W);
}

// The letters A has more of than B, as "x×3 y×1".
std::string MoreIn(const std::map<char32_t, int>& A, const std::map<char32_t, int>& B) {
  std::string R;
  for (const auto& [C, N] : A) {
    const auto It = B.find(C);
    const int Diff = N - (It == B.end() ? 0 : It->second);
    if (Diff <= 0) continue;
    // Private-use characters (a symbol font's) show as their numbers.
    char Code[16] = "";
    if (C >= 0xE000 && C < 0xF900) std::snprintf(Code, sizeof Code, "(U+%04X)", unsigned(C));
    R += Utf8Of(C) + Code + "x" + std::to_string(Diff) + " ";
  }
  return R;
}

// What the editor's road may show differently, and why: the letters it may
// lack and the letters it may add against the rich edit's own road, for
// each format ("pdf", "xls" or "" for both).
struct TExplained {
  const char* Doc;
  const char* Format;
  const char* MayLack;  // UTF-8, each character once
  const char* MayAdd;
  const char* Why;
};

const TExplained Explained[] = {
#include "CorpusRoads_Explained.inc"
};

bool Allowed(const std::string& Doc, const std::string& Format, const std::string& Lacks, bool Adds) {
  for (const TExplained& E : Explained) {
    if (Doc != E.Doc || (*E.Format && Format != E.Format)) continue;
    const std::map<char32_t, int> Allowed = Letters(Adds ? E.MayAdd : E.MayLack);
    bool All = true;
    std::istringstream S(Lacks);
    for (std::string Item; S >> Item;) {
      std::string Char = Item.substr(0, Item.rfind('x'));
      if (const auto Code = Char.find("(U+"); Code != std::string::npos && Code > 0) Char.erase(Code);
      const std::map<char32_t, int> One = Letters(Char);
      for (const auto& [C, N] : One) All = All && Allowed.count(C);
    }
    if (All) return true;
  }
  return false;
}

class TCorpusRoads : public ::testing::Test {
protected:
  void SetUp() override {
    Work = fs::temp_directory_path() / ("sx_corpus_roads_" + std::to_string(getpid()));
    fs::remove_all(Work);
    fs::create_directories(Work / "data");
  }
  void TearDown() override { fs::remove_all(Work); }
  fs::path Work;
};

}  // namespace

TEST_F(TCorpusRoads, EditorRoadKeepsTheLettersOfTheRichEditsOwnRoad) {
  if (!fs::is_directory(CorpusDir())) GTEST_SKIP() << "no corpus";
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  if (sxtest::RunStatus(std::string(Python) + " -c 'import xlrd' 2>/dev/null") != 0) GTEST_SKIP() << "xlrd missing";
  std::vector<fs::path> Docs;
  for (const auto& E : fs::directory_iterator(CorpusDir()))
    if (E.path().extension() == ".rtf") Docs.push_back(E.path());
  std::sort(Docs.begin(), Docs.end());
  ASSERT_FALSE(Docs.empty());
  const THarnessFormat* Pdf = nullptr;
  const THarnessFormat* Xls = nullptr;
  for (const auto& F : HarnessEngineFormats()) {
    if (F.Name == "pdf") Pdf = &F;
    if (F.Name == "xls") Xls = &F;
  }
  ASSERT_TRUE(Pdf && Xls);

  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  const std::string Data = (Work / "data").string() + "/";
  // Output file per document, road and format; empty when the road wrote
  // none (a document without text).
  struct TOut {
    std::string Pdf[2], Xls[2];
  };
  std::vector<TOut> Outs(Docs.size());
  for (std::size_t D = 0; D < Docs.size(); ++D)
    for (int Road = 0; Road < 2; ++Road)
      for (const THarnessFormat* F : {Pdf, Xls}) {
        const std::string Out =
            (Work / (Docs[D].stem().string() + (Road ? ".in." : ".ed.") + F->Name)).string();
        std::vector<std::string> Files;
        try {
          Files = ConvertDocument(&Form, Data, Docs[D].string(), Road ? hiInputRtf : hiEditor, F->Name, F, Out);
        } catch (const THarnessError&) {
          // A document without text: no road converts it.
        } catch (const Exception& E) {
          ADD_FAILURE() << Docs[D].filename() << " " << F->Name << (Road ? " own road: " : " editor road: ")
                        << E.Message();
        }
        if (Files.empty()) continue;
        (F == Pdf ? Outs[D].Pdf : Outs[D].Xls)[Road] = Files.front();
      }

  // The workbooks, all in one run of the reader.
  std::string XlsArgs;
  for (const TOut& O : Outs)
    for (const std::string& X : O.Xls)
      if (!X.empty()) XlsArgs += " " + ShellQuote(X);
  std::map<std::string, std::string> SheetText;
  {
    std::ofstream(Work / "sheet.py") << SheetScript;
    std::istringstream Lines(RunCommand(std::string(Python) + " " + ShellQuote((Work / "sheet.py").string()) + XlsArgs, nullptr, 600));
    std::string Current;
    for (std::string L; std::getline(Lines, L);) {
      if (L.rfind("=== ", 0) == 0) Current = L.substr(4);
      else SheetText[Current] += L + "\n";
    }
  }

  for (std::size_t D = 0; D < Docs.size(); ++D) {
    const std::string Name = Docs[D].stem().string();
    SCOPED_TRACE(Name);
    for (const char* Format : {"pdf", "xls"}) {
      const bool IsPdf = std::string(Format) == "pdf";
      const std::string* Files = IsPdf ? Outs[D].Pdf : Outs[D].Xls;
      if (Files[1].empty()) {
        EXPECT_TRUE(Files[0].empty()) << "the editor's road wrote a file where the own road wrote none";
        continue;
      }
      // The editor's road converts nothing for a document it holds no text
      // of (pictures only): its text is then empty.
      std::string Text[2];
      for (int Road = 0; Road < 2; ++Road) {
        if (Files[Road].empty()) continue;
        Text[Road] = IsPdf ? PdfText(Files[Road]) : SheetText[Files[Road]];
        EXPECT_EQ(Text[Road].find("!!! "), std::string::npos) << Format << " unreadable: " << Text[Road];
      }
      const auto Editor = Letters(Text[0]), Own = Letters(Text[1]);
      const std::string Lacks = MoreIn(Own, Editor), Adds = MoreIn(Editor, Own);
      if (!Lacks.empty() && !Allowed(Name, Format, Lacks, false))
        ADD_FAILURE() << Name << " " << Format << ": the editor's road lacks " << Lacks;
      if (!Adds.empty() && !Allowed(Name, Format, Adds, true))
        ADD_FAILURE() << Name << " " << Format << ": the editor's road adds " << Adds;
    }
  }
}

// A word too long for its line breaks after its hyphen on both roads; the
// hyphen ending the line is still counted, as are those inside a line in
// other scripts.
TEST_F(TCorpusRoads, AHyphenEndingALineIsCounted) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const THarnessFormat* Pdf = HarnessEngineFormat("pdf");
  ASSERT_TRUE(Pdf);
  const std::string Rtf = (Work / "hyphen.rtf").string();
  std::ofstream(Rtf) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " << std::string(60, 'a') << "-"
                     << std::string(60, 'b')
                     << "\\par \\u1052?\\u1086?\\u1089?\\u1082?\\u1074?\\u1072?-\\u1050?\\u1080?\\u1077?\\u1074? "
                        "\\u913?\\u952?\\u942?\\u957?\\u945?-\\u928?\\u949?\\u953?\\u961?\\u945?\\u953?\\u940?\\u962? "
                        "\\u26481?\\u20140?-\\u22823?\\u38442?\\par}";
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  const std::string Data = (Work / "data").string() + "/";
  for (const THarnessInput Road : {hiEditor, hiInputRtf}) {
    SCOPED_TRACE(Road == hiEditor ? "editor road" : "own road");
    const std::vector<std::string> Files =
        ConvertDocument(&Form, Data, Rtf, Road, "pdf", Pdf, (Work / "hyphen.pdf").string());
    ASSERT_FALSE(Files.empty());
    const std::string Text = PdfText(Files.front());
    EXPECT_NE(Text.find(std::string(60, 'a') + "-\n"), std::string::npos) << Text;
    EXPECT_EQ(Letters(Text)[U'-'], 4) << Text;
    for (const char* Words : {"Москва-Киев", "Αθήνα-Πειραιάς", "東京-大阪"})
      EXPECT_NE(Text.find(Words), std::string::npos) << Words << " in " << Text;
  }
}
