// A large page is tidied a piece at a time; the page, the tidier's report
// and its exit status must be what one run over the whole page gives. Every
// page here is tidied both ways by the system's tidier with the program's
// configuration, the pieces as small as the cuts allow, and compared byte
// for byte: the corpus documents as the export walk writes them, and
// crafted pages with the markup the exporter can write besides.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "app/CaptureDOS.h"
#include "editor/controls/DCMemo.h"
#include "export/HtmlTidy.h"
#include "export/HtmlTidyPieces.h"
#include "platform/rtl/Exceptions.h"
#include "platform/shell/Processes.h"
#include "MainWindowFixture.h"
#include "app/public_unit.h"
#include "app/start.h"
#include "support/OtherUser.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

const char* const SystemTidy = "/usr/bin/tidy";

// Pieces as small as the cuts allow: every line break that may be cut is.
const TTidyPieceSizes Tiniest{/*Threshold=*/0, /*Piece=*/0};

// The data folder as the program ships it, and a folder for each way.
class TTidyFolders {
public:
  // ConfigTail: options appended to the shipped configuration.
  explicit TTidyFolders(const std::string& ConfigTail = "") : FScratch("tidy-pieces") {
    fs::create_directories(Data());
    fs::create_symlink(SystemTidy, Data() + "tidy");
    fs::copy_file(fs::path(SX_SOURCE_DIR) / "data" / "tdy_config.txt", Data() + "tdy_config.txt");
    std::ofstream(Data() + "tdy_config.txt", std::ios::app) << ConfigTail;
    fs::create_directories(Whole());
    fs::create_directories(Pieces());
  }
  std::string Data() const { return FScratch / "data" + "/"; }
  std::string Whole() const { return FScratch / "whole" + "/"; }
  std::string Pieces() const { return FScratch / "pieces" + "/"; }
  std::string Page() const { return FScratch / "page.html"; }

private:
  sxtest::TScratchDir FScratch;
};

struct TTidied {
  std::string Page, Report;
  DWORD ExitCode = 0;
  int Runs = 0;
  std::vector<int> PagesPerRun;  // the pages each run was given
  int Pages() const { return std::accumulate(PagesPerRun.begin(), PagesPerRun.end(), 0); }
};

// The files the tidying leaves in Dir that it wrote itself.
std::vector<std::string> LeftBehind(const std::string& Dir) {
  std::vector<std::string> Left;
  for (const auto& E : fs::directory_iterator(Dir)) {
    const std::string Name = E.path().filename().string();
    if (Name.rfind("tdy_piece", 0) == 0 || Name == "tdy_joined.html" || E.path().extension() == ".part")
      Left.push_back(Name);
  }
  return Left;
}

int PagesIn(const AnsiString& CommandLine) {
  const std::vector<AnsiString> Args = SplitCommandLine(CommandLine);
  return int(std::count(Args.begin(), Args.end(), "-im"));
}

// The tidier run as the program runs it, hidden and with its time limit.
TTidied TidyIn(const TTidyFolders& F, const std::string& Dir, const std::string& Bytes, bool InPieces,
                const TTidyPieceSizes& Sizes = Tiniest) {
  const std::string Page = Dir + "tdy.html";
  std::ofstream(Page, std::ios::binary) << Bytes;
  TTidied T;
  auto Run = [&T](const AnsiString& CommandLine) -> DWORD {
    ++T.Runs;
    T.PagesPerRun.push_back(PagesIn(CommandLine));
    const TConsoleToolResult R = RunConsoleTool(CommandLine);
    if (R.End != TConsoleToolEnd::Ended) throw Exception("the tidier did not end: " + R.Error);
    return R.ExitCode;
  };
  T.ExitCode = InPieces ? TidyPage(F.Data(), Page, Dir, Run, Sizes) : Run(TidyCommandLine(F.Data(), {Page}, Dir));
  T.Page = sxtest::ReadFile(Page);
  T.Report = fs::exists(Dir + "err.txt") ? sxtest::ReadFile(Dir + "err.txt") : "(no report)";
  EXPECT_EQ(LeftBehind(Dir), std::vector<std::string>()) << "pieces or the joined page were left behind";
  return T;
}

enum class TWay { Cut, Whole };

// Tidies Bytes both ways and compares; Way says whether the page is to be
// cut at all (a page the pieces cannot reproduce gets the one run).
TTidied ExpectSameBothWays(const std::string& Bytes, TWay Way, const TTidyPieceSizes& Sizes = Tiniest,
                           const std::string& ConfigTail = "") {
  TTidyFolders F(ConfigTail);
  const TTidied Whole = TidyIn(F, F.Whole(), Bytes, false);
  const TTidied Pieces = TidyIn(F, F.Pieces(), Bytes, true, Sizes);
  EXPECT_EQ(Pieces.Page, Whole.Page);
  EXPECT_EQ(Pieces.Report, Whole.Report);
  EXPECT_EQ(Pieces.ExitCode, Whole.ExitCode);
  // Cut: the joints' page, then at least two pieces.
  if (Way == TWay::Cut) EXPECT_GT(Pieces.Pages(), 2) << "the page was not cut";
  else EXPECT_EQ(Pieces.Runs, 1) << "the page should have had the one run";
  return Pieces;
}

// The export walk's frame around the body's lines.
const std::string Head =
    "<Html><Head></Head><Title>doc.rtf</Title><Body><font face=\"Times New Roman\">\r\n"
    "<Body BGCOLOR=\"#FFFFFF\">\r\n<font face=\"Courier New\"><font SIZE=\"2\"><font color=\"#000000\">";
const std::string Tail = "</font></font></font></Body></font></Body></Html>";

std::string Lines(const std::vector<std::string>& L) {
  std::string S = Head;
  for (size_t I = 0; I < L.size(); ++I) S += (I ? "<BR>\r\n" : "") + L[I];
  return S + Tail;
}

struct TPageCase {
  const char* Why;
  std::string Bytes;
  TWay Way;
};

TEST(TidyPage, CraftedPagesTidyInPiecesAsWhole) {
  if (!fs::exists(SystemTidy)) GTEST_SKIP() << "no tidier installed";
  const std::string Run = "<font face=\"Arial\"><font SIZE=\"3\"><B><font color=\"#FF0000\">";
  const std::string EndRun = "</font></B></font></font>";
  const TPageCase Cases[] = {
      {"plain lines", Lines({"one&nbsp;line", "two", "three&amp;four&lt;", "five"}), TWay::Cut},
      {"styled runs", Lines({Run + "bold&nbsp;red" + EndRun, Run + "a" + EndRun + "b", "c" + Run + "d" + EndRun}),
       TWay::Cut},
      {"empty lines between", Lines({"a", "", "", "b", "", "c"}), TWay::Cut},
      {"a run that holds the empty lines after it (a group crossing the breaks)",
       Lines({Run + "a<BR>\r\n<BR>\r\n" + EndRun + "b", "c", Run + "d<BR>\r\n" + EndRun, "e"}), TWay::Cut},
      {"pictures, links, sub- and superscript, big and small",
       Lines({"<img src=\"a.png\" WIDTH=\"10\" HEIGHT=\"20\">x", "<A href=\"t.html\">topic</A>\r\n<font SIZE=\"1\">y</font>",
              "<sub>2</sub><sup>3</sup><BIG>b</BIG><SMALL>s</SMALL><I><U><S>ius</S></U></I>", "z"}),
       TWay::Cut},
      {"the title holds the words that mark the joints",
       "<Html><Head></Head><Title>sxjointbefore sxjointafter</Title><Body>a<BR>\r\nb<BR>\r\nc</Body></Html>",
       TWay::Cut},
      {"text in other code pages", Lines({"caf\xe9", "\xe0\xe8\xec", "\x80\x99"}), TWay::Cut},
      {"misnested inline tags", Lines({"a", "<B><I>x</B></I>", "b"}), TWay::Whole},
      {"a table", Lines({"a", "<TABLE border=\"1\"><TR><TD width=\"5\">x</TD></TR></TABLE>", "b"}), TWay::Whole},
      {"a list", Lines({"a", "<ul><li>x</li></ul>", "<ol><li>y</li></ol>"}), TWay::Whole},
      {"paragraphs and a rule", Lines({"a", "<P Align=\"center\">x</P>", "<HR>", "b"}), TWay::Whole},
      {"a block quote", Lines({"a", "<blockquote>x</blockquote>", "b"}), TWay::Whole},
      {"an unknown tag the tidier reports", Lines({"a", "<blink>x</blink>", "b"}), TWay::Whole},
      {"stray markup in the text", Lines({"a", "x < y", "b"}), TWay::Whole},
      {"a comment", Lines({"a", "<!-- x -->", "b"}), TWay::Whole},
      {"a page with no body", "<Html><Head></Head><Title>t</Title>a<BR>\r\nb</Html>", TWay::Whole},
      {"text after the page's end", Lines({"a", "b"}) + "c", TWay::Whole},
      {"an empty page", "", TWay::Whole},
      {"a single long line of text: nowhere to cut", Lines({std::string(5000, 'x')}), TWay::Whole},
      {"a single line of runs, cut at the seams between them",
       Lines({"<font face=\"Arial\">w&nbsp;</font><font face=\"Arial\">&#1074;&nbsp;</font><B>b</B><I>i</I>"
              "<font color=\"#FF0000\"><B>x</B></font>y<font SIZE=\"3\">z</font><SMALL>s</SMALL><A href=\"t\">t</A>"}),
       TWay::Cut},
      {"seams with blanks beside them", Lines({"<B>a </B><I>b</I><B>c</B><I> d</I><B>e</B>\r\n<I>f</I>"}), TWay::Cut},
      {"seams beside empty elements and breaks",
       Lines({"<B>a</B><I></I><B>b</B><font face=\"Arial\"><BR>\r\n</font><B>c</B><I><img src=\"a.png\"></I><B>d</B>",
              "e"}),
       TWay::Cut},
  };
  for (const TPageCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    ExpectSameBothWays(C.Bytes, C.Way);
  }
}

// Every corpus document as the input editor exports it, in a handful of
// pieces each (a piece per line would take minutes on the longer ones).
TEST(TidyPage, CorpusPagesTidyInPiecesAsWhole) {
  if (!fs::exists(SystemTidy)) GTEST_SKIP() << "no tidier installed";
  const fs::path Corpus = fs::path(SX_CORPUS_DIR) / "rtf";
  if (!fs::exists(Corpus)) GTEST_SKIP() << "no RTF corpus";
  sxtest::TScratchDir Scratch("tidy-corpus");
  int Cut = 0;
  for (const auto& E : fs::directory_iterator(Corpus)) {
    if (E.path().extension() != ".rtf") continue;
    SCOPED_TRACE(E.path().filename().string());
    TDCMemo M(nullptr);
    M.ImportFromFile(E.path().string());
    if (M.IsTextEmpty()) continue;
    M.ExportToHtmlFile(Scratch / "page.html");
    const std::string Bytes = sxtest::ReadFile(Scratch / "page.html");
    TTidyFolders F;
    const TTidied Whole = TidyIn(F, F.Whole(), Bytes, false);
    // Four pieces to a run: a page of six is tidied in a full run and a part.
    const TTidied Pieces =
        TidyIn(F, F.Pieces(), Bytes, true, {/*Threshold=*/0, /*Piece=*/Bytes.size() / 6, /*PiecesPerRun=*/4});
    EXPECT_EQ(Pieces.Page, Whole.Page);
    EXPECT_EQ(Pieces.Report, Whole.Report);
    EXPECT_EQ(Pieces.ExitCode, Whole.ExitCode);
    if (Pieces.Pages() > 2) ++Cut;
  }
  EXPECT_GT(Cut, 0) << "no corpus page was cut: the test shows nothing";
}

// A tidier that wraps lines writes a line's markup by the column it has
// reached: a line is cut only at its breaks then, and a page that is one
// line gets the one run.
TEST(TidyPage, ALineIsCutAtSeamsOnlyWhenTheTidierWrapsNoLines) {
  if (!fs::exists(SystemTidy)) GTEST_SKIP() << "no tidier installed";
  std::string Runs;
  for (int I = 0; I < 12; ++I)
    Runs += "<font face=\"Arial\">word&nbsp;</font><font face=\"Arial\"><B>&#1074;</B></font>";
  ExpectSameBothWays(Lines({Runs}), TWay::Cut);
  ExpectSameBothWays(Lines({Runs}), TWay::Whole, Tiniest, "wrap: 68\n");
  ExpectSameBothWays(Lines({Runs, Runs, Runs}), TWay::Cut, Tiniest, "wrap: 68\n");
}

TEST(TidyPage, TheConfigurationSaysWhetherTheTidierWrapsLines) {
  sxtest::TScratchDir Scratch("tidy-wrap");
  const std::string Config = Scratch / "tdy_config.txt";
  struct TCase {
    const char* Text;
    bool Whole;
  };
  const TCase Cases[] = {
      {"wrap: 0\n", true},
      {"indent: auto\r\nwrap:0\r\nquiet: yes\r\n", true},
      {"wrap: 68\n", false},
      {"wrap: 0\nwrap: 80\n", false},
      {"wrap: 80\nwrap: 0\n", true},
      {"wrap-attributes: no\nwrap-sections: 0\n", false},
      {"// wrap: 0\n", false},
      {"", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    std::ofstream(Config, std::ios::binary) << C.Text;
    EXPECT_EQ(TidierKeepsLinesWhole(Config), C.Whole);
  }
  EXPECT_FALSE(TidierKeepsLinesWhole(Scratch / "missing.txt"));
  EXPECT_TRUE(TidierKeepsLinesWhole(std::string(SX_SOURCE_DIR) + "/data/tdy_config.txt"))
      << "the shipped configuration wraps lines: a long line can no longer be cut";
}

// Many pieces go to one run, each a file of its own: a page of five lines
// in runs of one, two (the last line alone in the last run), five and more.
TEST(TidyPage, PiecesTidiedSeveralToARunJoinAsWhole) {
  if (!fs::exists(SystemTidy)) GTEST_SKIP() << "no tidier installed";
  const std::string Page = Lines({"one", "<B><font color=\"#FF0000\">two</font></B>", "three&amp;", "", "five"});
  struct TCase {
    std::size_t PiecesPerRun;
    std::vector<int> PagesPerRun;  // the joints' probe first
  };
  const TCase Cases[] = {
      {1, {1, 1, 1, 1, 1, 1}}, {2, {1, 2, 2, 1}}, {5, {1, 5}}, {16, {1, 5}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.PiecesPerRun);
    const TTidied T = ExpectSameBothWays(Page, TWay::Cut, {0, 0, C.PiecesPerRun});
    EXPECT_EQ(T.PagesPerRun, C.PagesPerRun);
  }
}

// Words that switch between Western, Cyrillic and Greek fonts of one face,
// eight to a paragraph (or all in one): the most markup a word of input
// gives, and the tidier's largest tree per byte. 2,000 words write a page
// of some 300 KB.
void WriteCharsetWords(const std::string& FileName, int Words = 2000, int PerParagraph = 8) {
  std::ofstream Rtf(FileName, std::ios::binary);
  Rtf << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset161 Arial;}}"
         "\\f0\\fs20 ";
  for (int I = 1; I <= Words; ++I)
    Rtf << "\\f0 word \\f1 \\'e2\\'ee\\'f0 \\f2 \\'e1\\'e5 " << (I % PerParagraph ? "" : "\\par\r\n");
  Rtf << "}";
}

// The program's own sizes: a page of such words just over the size that
// gets one run is cut at a line break, one that is a single line past two
// pieces at a seam, and each comes back as one run writes it.
TEST(TidyPage, PagesJustOverTheThresholdAreCutAtTheProgramsSizes) {
  if (!fs::exists(SystemTidy)) GTEST_SKIP() << "no tidier installed";
  sxtest::TScratchDir Scratch("tidy-charsets");
  const TTidyPieceSizes Sizes;
  struct TCase {
    const char* Why;
    int Words, PerParagraph;
    std::uint64_t AtLeast;  // the page's size
  };
  const TCase Cases[] = {{"eight words to a line", 2000, 8, Sizes.Threshold},
                         {"all words in one line", 4000, 4000, 2 * Sizes.Piece}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    WriteCharsetWords(Scratch / "charsets.rtf", C.Words, C.PerParagraph);
    TDCMemo M(nullptr);
    M.ImportFromFile(Scratch / "charsets.rtf");
    M.ExportToHtmlFile(Scratch / "page.html");
    const std::string Bytes = sxtest::ReadFile(Scratch / "page.html");
    ASSERT_GT(Bytes.size(), C.AtLeast);
    ASSERT_LT(Bytes.size(), C.AtLeast + Sizes.Piece);
    const TTidied T = ExpectSameBothWays(Bytes, TWay::Cut, Sizes);
    EXPECT_EQ(T.PagesPerRun, (std::vector<int>{1, 2}));
  }
}

class TidyRoadTest : public sxtest::MainWindowTest {};

// Convert To HTML in the main window: the large page reaches the tidier in
// pieces, and the page the output editor shows is what one run over the
// whole page writes.
TEST_F(TidyRoadTest, ConvertToHtmlTidiesALargePageInPieces) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  CreateMainWindow();
  const std::string Page = WorkDir() + "tdy.html", Written = Out / "written.html", Log = Out / "runs.txt";
  // The tidier keeps the page as the program wrote it before its first run
  // and notes the pages each run takes.
  fs::remove(Dir.Data("tidy"));
  {
    std::ofstream Tidy(Dir.Data("tidy"));
    Tidy << "#!/bin/sh\n[ -e '" << Written << "' ] || cp '" << Page << "' '" << Written << "'\n"
         << "n=0; for a; do [ \"$a\" = -im ] && n=$((n+1)); done; echo $n >>'" << Log << "'\n"
         << "exec '" << sxtest::SystemTidy() << "' \"$@\"\n";
  }
  fs::permissions(Dir.Data("tidy"), fs::perms::owner_all);
  WriteCharsetWords(Out / "charsets.rtf");
  ASSERT_TRUE(Main->LoadDocument(Out / "charsets.rtf"));
  Click("ConvertToHTML");
  ASSERT_TRUE(fs::exists(Written));
  EXPECT_EQ(sxtest::ReadFile(Log), "1\n2\n") << "the joints' probe, then the two pieces in one run";
  TTidyFolders F;
  const TTidied Whole = TidyIn(F, F.Whole(), sxtest::ReadFile(Written), false);
  EXPECT_EQ(sxtest::ReadFile(Page), Whole.Page);
  EXPECT_FALSE(Main->DCMemo1->IsTextEmpty());
  EXPECT_FALSE(fs::exists(Dir.Data("err.txt")));
  EXPECT_EQ(LeftBehind(fs::path(Page).parent_path().string()), std::vector<std::string>());
}

// The memo's plain walk (no parser): the lines as text in the editor's font.
TEST(TidyPage, PlainEditorTextTidiesInPiecesAsWhole) {
  if (!fs::exists(SystemTidy)) GTEST_SKIP() << "no tidier installed";
  sxtest::TScratchDir Scratch("tidy-plain");
  {
    std::ofstream Text(Scratch / "text.txt", std::ios::binary);
    for (int I = 0; I < 50; ++I) Text << "Line " << I << " with  two blanks & <markup>\r\n" << (I % 7 ? "" : "\r\n");
  }
  TDCMemo M(nullptr);
  M.LoadFromFile(Scratch / "text.txt");
  M.ExportToHtmlFile(Scratch / "page.html");
  ExpectSameBothWays(sxtest::ReadFile(Scratch / "page.html"), TWay::Cut);
}

// A page only above the threshold is cut; one at or below it gets the one run.
TEST(TidyPage, OnlyPagesAboveTheThresholdAreCut) {
  sxtest::TScratchDir Scratch("tidy-threshold");
  const std::string Bytes = Lines({"a", "b", "c", "d"});
  std::ofstream(Scratch / "tdy.html", std::ios::binary) << Bytes;
  std::vector<AnsiString> Runs;
  // A tidier that writes an empty report and leaves the page as it is.
  auto Run = [&](const AnsiString& CommandLine) -> DWORD {
    Runs.push_back(CommandLine);
    std::ofstream(Scratch / "err.txt");
    return 0;
  };
  TidyPage("/data/", Scratch / "tdy.html", Scratch.Path().string() + "/", Run, {Bytes.size(), 0});
  ASSERT_EQ(Runs.size(), 1u);
  EXPECT_EQ(Runs[0], TidyCommandLine("/data/", {Scratch / "tdy.html"}, Scratch.Path().string() + "/"));
  EXPECT_EQ(PlanTidyPieces(Scratch / "tdy.html", 0).Pieces.size(), 4u);
  EXPECT_EQ(PlanTidyPieces(Scratch / "tdy.html", Bytes.size()).Pieces.size(), 0u);
}

// A tidier that fails part way leaves the page as written, and no piece,
// joined page or report behind.
TEST(TidyPage, AFailedPieceLeavesThePageAsWritten) {
  sxtest::TScratchDir Scratch("tidy-failing");
  const std::string Dir = Scratch.Path().string() + "/";
  const std::string Bytes = Lines({"a", "b", "c", "d"});
  struct TFailure {
    const char* Why;
    bool Throws;  // else it ends without a report
  };
  for (const TFailure& Failure : {TFailure{"the run throws", true}, TFailure{"the run writes no report", false}}) {
    SCOPED_TRACE(Failure.Why);
    std::ofstream(Dir + "tdy.html", std::ios::binary) << Bytes;
    int Runs = 0;
    auto Run = [&](const AnsiString&) -> DWORD {
      // The joints' run and the first two pieces go well; the next run fails.
      if (++Runs < 3) {
        std::ofstream(Dir + "err.txt");
        return 0;
      }
      if (Failure.Throws) throw Exception("the tidier did not end");
      return 2;
    };
    const TTidyPieceSizes TwoPiecesARun{0, 0, 2};
    if (Failure.Throws) EXPECT_THROW(TidyPage("/data/", Dir + "tdy.html", Dir, Run, TwoPiecesARun), Exception);
    else TidyPage("/data/", Dir + "tdy.html", Dir, Run, TwoPiecesARun);
    EXPECT_EQ(Runs, 3);
    EXPECT_EQ(sxtest::ReadFile(Dir + "tdy.html"), Bytes);
    EXPECT_FALSE(fs::exists(Dir + "err.txt"));
    EXPECT_EQ(LeftBehind(Dir), std::vector<std::string>());
  }
}

// A piece whose run speaks of a problem, or whose output does not join as
// planned, hands the page to one run over the whole page, whose report and
// page then stand.
TEST(TidyPage, APieceThatCannotStandGivesTheWholeRun) {
  sxtest::TScratchDir Scratch("tidy-fallback");
  const std::string Dir = Scratch.Path().string() + "/";
  const std::string Bytes = Lines({"a", "b", "c", "d"});
  enum TTrouble { tMessage, tErrorStatus, tUnjoinable };
  struct TCase {
    const char* Why;
    TTrouble Trouble;
  };
  const TCase Cases[] = {{"a message in its report", tMessage},
                         {"an exit status that means errors", tErrorStatus},
                         {"output that does not end as the joints' run said", tUnjoinable}};
  const AnsiString WholeLine = TidyCommandLine("/data/", {Dir + "tdy.html"}, Dir);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    std::ofstream(Dir + "tdy.html", std::ios::binary) << Bytes;
    std::vector<AnsiString> Lines;
    auto Run = [&](const AnsiString& CommandLine) -> DWORD {
      Lines.push_back(CommandLine);
      if (CommandLine == WholeLine) {
        std::ofstream(Dir + "tdy.html", std::ios::binary) << "whole";
        std::ofstream(Dir + "err.txt") << "the whole run's report";
        return 1;
      }
      std::ofstream Report(Dir + "err.txt");
      // The joints' run goes well; the first piece is in trouble.
      if (Lines.size() < 2) return 0;
      if (C.Trouble == tMessage) Report << "line 1 column 1 - Error: something";
      if (C.Trouble == tUnjoinable) std::ofstream(Dir + "tdy_piece1.html", std::ios::binary) << "unjoinable";
      return C.Trouble == tErrorStatus ? 2 : 0;
    };
    EXPECT_EQ(TidyPage("/data/", Dir + "tdy.html", Dir, Run, Tiniest), 1u);
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines.back(), WholeLine);
    EXPECT_EQ(sxtest::ReadFile(Dir + "tdy.html"), "whole");
    EXPECT_EQ(sxtest::ReadFile(Dir + "err.txt"), "the whole run's report");
    EXPECT_EQ(LeftBehind(Dir), std::vector<std::string>());
  }
}

// A large page is saved as every output is: one the user may not write,
// named as it is or through a link, is refused with the words every road
// uses and keeps its bytes and its mode. Root may write any file, so as
// root the tidying runs as another user.
TEST(TidyPage, ALargePageTheUserMayNotWriteIsRefusedAndKept) {
  sxtest::TOtherUserScratch User("tidy-readonly");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir Scratch("tidy-readonly", User.Path());
  const std::string Work = Scratch / "work" + "/", Pages = Scratch / "pages" + "/";
  for (const std::string& Folder : {Work, Pages}) {
    fs::create_directories(Folder);
    ASSERT_TRUE(User.GiveAway(Folder));
  }
  std::vector<std::string> Body(20000, "a line of the page");
  const std::string Bytes = Lines(Body);
  ASSERT_GT(Bytes.size(), TTidyPieceSizes{}.Threshold);
  const std::string Target = Pages + "kept.html", Link = Pages + "link.html";
  std::ofstream(Target, std::ios::binary) << Bytes;
  ASSERT_TRUE(User.GiveAway(Target));
  ASSERT_EQ(::chmod(Target.c_str(), 0444), 0);
  fs::create_symlink("kept.html", Link);
  EXPECT_EQ(User.Run([&]() -> std::string {
    std::string Wrong;
    for (const std::string& Name : {Target, Link}) {
      // A tidier that leaves every page as it is, with an empty report.
      auto Run = [&](const AnsiString&) -> DWORD {
        std::ofstream(Work + "err.txt");
        return 0;
      };
      const std::string Refusal = "Cannot open file \"" + Name + "\". Access is denied";
      try {
        TidyPage("/data/", Name, Work, Run);
        Wrong += Name + " was written; ";
      } catch (const Exception& E) {
        if (E.Message().find(Refusal) == std::string::npos) Wrong += Name + ": " + E.Message() + "; ";
      }
    }
    return Wrong;
  }),
            "");
  EXPECT_EQ(sxtest::ReadFile(Target), Bytes);
  struct stat St;
  ASSERT_EQ(::stat(Target.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0444u);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Link)));
  EXPECT_EQ(LeftBehind(Pages), std::vector<std::string>());
  EXPECT_EQ(LeftBehind(Work), std::vector<std::string>());
}

}  // namespace
