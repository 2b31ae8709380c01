// Lines nobody here typed, on the roads a user takes: a few of the system's
// translations in Turkish, Azerbaijani, Kazakh, Maltese, Yoruba, Sindhi and
// Central Kurdish (catalog_lines.py takes them from the installed message
// catalogs), made into RTF by LibreOffice, pandoc and AbiWord where they are
// installed, and converted by the harness on the batch, main-window and
// rich-edit roads to XLS, WK1, WB1 and SVG. Read back by xlrd, gnumeric and
// an XML parser, every word of a line stands whole in one cell or text
// element, the words of a cell in the line's own (logical) order; a "?"
// stands only for a letter the format lacks, and the warning counts them.
//
// A small fixture does the same with the pieces an editor's RTF export
// makes of such lines: letters outside the run's code page in runs of
// another character set, mid-word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/HarnessRun.h"
#include "support/TestFiles.h"

namespace {
namespace fs = std::filesystem;

const std::string ScriptDir = SX_SOURCE_DIR "/tests/export/sheet/";
const char* const Formats[] = {"xls", "wk1", "wb1", "svg"};

std::string FromHex(const std::string& Hex) {
  std::string Out;
  for (std::size_t I = 0; I + 1 < Hex.size(); I += 2) Out += char(std::stoi(Hex.substr(I, 2), nullptr, 16));
  return Out;
}

// Blanks of any run as one blank, none at either end.
std::string Collapsed(const std::string& S) {
  std::string Out;
  for (char C : S) {
    const bool Blank = C == ' ' || C == '\t' || C == '\r' || C == '\n';
    if (Blank && (Out.empty() || Out.back() == ' ')) continue;
    Out += Blank ? ' ' : C;
  }
  if (!Out.empty() && Out.back() == ' ') Out.pop_back();
  return Out;
}

std::vector<std::string> Words(const std::string& S) {
  std::vector<std::string> Out;
  std::istringstream In(S);
  for (std::string W; In >> W;) Out.push_back(W);
  return Out;
}

// What the reader found in one conversion: the lines as the format carries
// them, how many letters it lacks, and the texts of its cells or elements.
struct TReadBack {
  std::vector<std::string> Expected, Cells;
  int Replaced = -1;
  std::string Raw;
};

TReadBack ReadBack(const std::string& Kind, const std::string& Source, const std::vector<std::string>& Files) {
  std::string Cmd = "/usr/bin/python3 " + sxtest::ShellQuote(ScriptDir + "catalog_lines.py") + " check " + Kind + " " +
                    sxtest::ShellQuote(Source);
  for (const std::string& F : Files) Cmd += " " + sxtest::ShellQuote(F);
  TReadBack R;
  int Status = -1;
  R.Raw = sxtest::RunCommand(Cmd + " 2>&1", &Status, 300);
  EXPECT_EQ(Status, 0) << R.Raw.substr(0, 600);
  std::istringstream Lines(R.Raw);
  for (std::string L; std::getline(Lines, L);) {
    if (L.rfind("EXPECT ", 0) == 0) R.Expected.push_back(Collapsed(FromHex(L.substr(7))));
    else if (L.rfind("CELL ", 0) == 0) R.Cells.push_back(Collapsed(FromHex(L.substr(5))));
    else if (L.rfind("REPLACED ", 0) == 0) R.Replaced = std::stoi(L.substr(9));
  }
  return R;
}

// The count the harness's warning for Format gives, 0 without one.
int WarnedCount(const std::string& Error, const std::string& Format) {
  const std::size_t At = Error.find(" could not be carried into " + Format + " ");
  if (At == std::string::npos) return 0;
  const std::size_t Start = Error.rfind("convert-harness: ", At);
  return Start == std::string::npos ? -1 : std::stoi(Error.substr(Start + 17));
}

// Every word of every line whole in a cell; every cell a piece of one line,
// in its order. Failures name the document, the format and the first few
// words or cells at fault.
void ExpectWordsWhole(const TReadBack& R, const std::string& Where) {
  ASSERT_FALSE(R.Expected.empty()) << Where << "\n" << R.Raw.substr(0, 600);
  std::map<std::string, int> CellWords;
  for (const std::string& C : R.Cells)
    for (const std::string& W : Words(C)) ++CellWords[W];
  std::string Cut;
  int Total = 0, Whole = 0;
  for (const std::string& Line : R.Expected)
    for (const std::string& W : Words(Line)) {
      ++Total;
      if (CellWords.count(W)) ++Whole;
      else if (Cut.size() < 300) Cut += " [" + W + "]";
    }
  EXPECT_EQ(Whole, Total) << Where << ": words not whole in any cell:" << Cut;
  std::string Foreign;
  for (const std::string& C : R.Cells) {
    const bool Piece = std::any_of(R.Expected.begin(), R.Expected.end(),
                                   [&](const std::string& Line) { return Line.find(C) != std::string::npos; });
    if (!Piece && Foreign.size() < 300) Foreign += " [" + C + "]";
  }
  EXPECT_TRUE(Foreign.empty()) << Where << ": cells that are no piece of a line:" << Foreign;
}

// Converts Rtf to every format on Road and checks what each file holds
// against Source, the lines that went in.
void CheckConversions(const std::string& Rtf, const std::string& Source, sxtest::THarnessInput Road,
                      const std::string& Name) {
  for (const char* Format : Formats) {
    const std::string Where = Name + " " + Format;
    SCOPED_TRACE(Where);
    const fs::path Out = fs::path(Rtf).parent_path() / (fs::path(Rtf).stem().string() + "_out");
    const sxtest::THarnessResult H = sxtest::RunConvertHarness(Rtf, Format, Out.string(), Road);
    ASSERT_EQ(H.Status, 0) << H.Error;
    ASSERT_FALSE(H.Files.empty()) << H.Error;
    const std::string Kind = Format;
    const TReadBack R = ReadBack(Kind, Source, H.Files);
    ExpectWordsWhole(R, Where);
    if (Kind != "svg") {
      std::string Upper = Kind;
      for (char& C : Upper) C = char(std::toupper(static_cast<unsigned char>(C)));
      EXPECT_EQ(WarnedCount(H.Error, Upper), R.Replaced) << H.Error;
    }
    for (const std::string& F : H.Files) std::remove(F.c_str());
  }
}

struct TRoad {
  const char* Name;
  sxtest::THarnessInput Input;
};
void PrintTo(const TRoad& Road, std::ostream* Out) { *Out << Road.Name; }
const TRoad Roads[] = {
    {"Batch", sxtest::THarnessInput::Editor},
    {"MainWindow", sxtest::THarnessInput::MainWindow},
    {"RichEdit", sxtest::THarnessInput::InputRtf},
};

class CatalogLines : public testing::TestWithParam<TRoad> {
protected:
  void SetUp() override {
    Work = fs::temp_directory_path() / ("sx_catalog_lines_" + std::to_string(::getpid()));
    fs::remove_all(Work);
    fs::create_directories(Work);
  }
  void TearDown() override { fs::remove_all(Work); }

  // The languages whose catalogs are installed, their lines written.
  std::vector<std::string> WriteLines() {
    std::vector<std::string> Langs;
    const std::string Out = sxtest::RunCommand("/usr/bin/python3 " + sxtest::ShellQuote(ScriptDir + "catalog_lines.py") +
                                               " write " + sxtest::ShellQuote(Work.string()));
    std::istringstream Lines(Out);
    for (std::string L; std::getline(Lines, L);)
      if (L.rfind("LANG ", 0) == 0) Langs.push_back(L.substr(5));
    return Langs;
  }

  // Each producer's RTF of each language, by producer, in the test's own
  // folder; a producer that is not installed gives none. The three roads'
  // tests convert the same documents: a test that finds them made in the
  // test program's temporary folder (named by the lines, so other lines are
  // made anew) copies them from there, with what each producer's run
  // answered; the first keeps what it makes there. A test that meets
  // another one making them makes its own rather than wait idle.
  std::map<std::string, std::vector<std::string>> MakeDocuments(const std::vector<std::string>& Langs) {
    std::string Key = Installed();
    for (const std::string& L : Langs) Key += L + '\n' + sxtest::ReadFile(Work / (L + ".html")) + '\n';
    const fs::path Kept = fs::temp_directory_path() / ("catalog-documents-" + std::to_string(std::hash<std::string>{}(Key)));
    const fs::path Mine = Work / "documents";
    const int Lock = open((fs::temp_directory_path() / "catalog-documents.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (Lock >= 0 && flock(Lock, LOCK_EX | LOCK_NB) == 0) {
      if (!fs::exists(Kept / "answers")) {
        fs::remove_all(Kept);
        fs::create_directories(Kept);
        const std::string Answers = Produce(Langs, Kept);
        std::ofstream(Kept / "answers.part") << Answers;
        fs::rename(Kept / "answers.part", Kept / "answers");
      }
      fs::copy(Kept, Mine, fs::copy_options::recursive);
    } else {
      fs::create_directories(Mine);
      std::ofstream(Mine / "answers") << Produce(Langs, Mine);
    }
    if (Lock >= 0) close(Lock);
    // One line a producer's run: the producer, the language it made (or
    // "-" for a run that made them all) and its exit status.
    std::map<std::string, std::vector<std::string>> Docs;
    std::istringstream Answers(sxtest::ReadFile(Mine / "answers"));
    for (std::string Producer, File; Answers >> Producer >> File;) {
      int Status = -1;
      Answers >> Status;
      EXPECT_EQ(Status, 0) << Producer << " " << File;
    }
    for (const char* Producer : {"LibreOffice", "pandoc", "AbiWord"})
      if (fs::exists(Mine / Producer))
        for (const std::string& L : Langs) Docs[Producer].push_back((Mine / Producer / (L + ".rtf")).string());
    return Docs;
  }

  // Which producers this machine has, one letter each.
  static std::string Installed() {
    return std::string(sxtest::HaveOfficeModule("libswlo.so") ? "L" : "-") +
           (sxtest::RunCommand("command -v pandoc").empty() ? "-" : "P") +
           (sxtest::RunCommand("command -v abiword").empty() ? "-" : "A");
  }

  // Runs each installed producer on every language's HTML, its RTF into
  // Into/<producer>/<language>.rtf; the producers' answers, as
  // MakeDocuments reads them.
  std::string Produce(const std::vector<std::string>& Langs, const fs::path& Into) {
    std::ostringstream Answers;
    auto Html = [&](const std::string& L) { return sxtest::ShellQuote((Work / (L + ".html")).string()); };
    const std::string Have = Installed();
    if (Have[0] == 'L') {
      const fs::path Dir = Into / "LibreOffice";
      fs::create_directories(Dir);
      std::string Cmd = "cd " + sxtest::ShellQuote(Dir.string()) + " && HOME=" + sxtest::ShellQuote(Dir.string()) +
                        " soffice --headless --norestore -env:UserInstallation=file://" + Dir.string() +
                        "/profile --infilter='HTML (StarWriter)' --convert-to rtf --outdir .";
      for (const std::string& L : Langs) Cmd += " " + Html(L);
      Answers << "LibreOffice - " << sxtest::RunStatus(Cmd + " >/dev/null 2>&1", 300) << "\n";
      fs::remove_all(Dir / "profile");
    }
    if (Have[1] == 'P') {
      fs::create_directories(Into / "pandoc");
      for (const std::string& L : Langs) {
        const std::string Rtf = (Into / "pandoc" / (L + ".rtf")).string();
        Answers << "pandoc " << L << " "
                << sxtest::RunStatus("pandoc -s -f html -t rtf " + Html(L) + " -o " + sxtest::ShellQuote(Rtf), 60)
                << "\n";
      }
    }
    if (Have[2] == 'A') {
      fs::create_directories(Into / "AbiWord");
      for (const std::string& L : Langs) {
        const std::string Rtf = (Into / "AbiWord" / (L + ".rtf")).string();
        Answers << "AbiWord " << L << " "
                << sxtest::RunStatus("abiword --to=rtf --to-name=" + sxtest::ShellQuote(Rtf) + " " + Html(L) +
                                         " >/dev/null 2>&1",
                                     120)
                << "\n";
      }
    }
    return Answers.str();
  }

  fs::path Work;
};

}  // namespace

TEST_P(CatalogLines, EveryWordStandsWholeInOneCellOrTextElement) {
  if (sxtest::RunCommand("command -v ssconvert").empty()) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  if (sxtest::RunStatus("/usr/bin/python3 -c 'import xlrd'") != 0) GTEST_SKIP() << "xlrd is not installed";
  const std::vector<std::string> Langs = WriteLines();
  if (Langs.empty()) GTEST_SKIP() << "none of the message catalogs is installed";
  const auto Docs = MakeDocuments(Langs);
  if (Docs.empty()) GTEST_SKIP() << "no word processor (LibreOffice, pandoc, AbiWord) is installed";
  for (const auto& [Producer, Files] : Docs)
    for (std::size_t I = 0; I < Files.size(); ++I) {
      ASSERT_TRUE(fs::exists(Files[I])) << Producer << " made no " << Files[I];
      CheckConversions(Files[I], (Work / (Langs[I] + ".txt")).string(), GetParam().Input,
                       Producer + " " + Langs[I]);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, CatalogLines, testing::ValuesIn(Roads),
                         [](const testing::TestParamInfo<TRoad>& I) { return std::string(I.param.Name); });

// An editor's RTF of a Turkish, a Maltese and a Sindhi line: the letters
// outside each run's code page in runs of another character set, inside
// the words.
TEST(CatalogLinesFixture, RunsOfOtherCharacterSetsStayInTheirWords) {
  if (sxtest::RunCommand("command -v ssconvert").empty()) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  const fs::path Work = fs::temp_directory_path() / ("sx_catalog_fixture_" + std::to_string(::getpid()));
  fs::create_directories(Work);
  const std::string Rtf = (Work / "charset_runs.rtf").string();
  fs::copy_file(SX_SOURCE_DIR "/tests/fixtures/rtf/charset_runs.rtf", Rtf, fs::copy_options::overwrite_existing);
  const std::string Source = (Work / "charset_runs.txt").string();
  fs::copy_file(SX_SOURCE_DIR "/tests/fixtures/rtf/charset_runs.txt", Source, fs::copy_options::overwrite_existing);
  CheckConversions(Rtf, Source, sxtest::THarnessInput::InputRtf, "fixture");
  fs::remove_all(Work);
}
