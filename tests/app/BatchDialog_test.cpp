// The batch dialog's run over the batch list: entries whose file is gone
// are skipped and not counted, each output is named after its input with
// the kind's extension, Stop ends the run after the file in progress, and
// an HTML run tidies every listed file's page that exists beside it, also
// after a Stop and also a page of an earlier run.
#include "MainWindowFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Wait.h"
#include "export/HtmlTidyPieces.h"
#include "export/engine/DocumentEngine.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {
namespace fs = std::filesystem;
using sxtest::MainWindowTest;

class BatchDialogTest : public MainWindowTest {
protected:
  // Lists the files (RTF content unless the name says "plain") and returns
  // their full names.
  void ListFiles(std::initializer_list<const char*> Names) {
    TStringList List;
    for (const char* N : Names) {
      if (std::string(N).find("plain") != std::string::npos) std::ofstream(Out / N) << "plain words\n";
      else std::ofstream(Out / N) << "{\\rtf1\\ansi Batch document " << N << ".\\par}";
      List.Add(AnsiString(Out / N));
    }
    Main->AddFilesFromList(&List);
  }
  // The dialog as the convert command makes it, its start timer held so
  // the test runs the batch itself.
  std::unique_ptr<TWaitDlg> Dialog(TBatchKind Kind) {
    auto D = std::make_unique<TWaitDlg>(Main);
    D->Timer->SetEnabled(false);
    D->Kind = Kind;
    return D;
  }
  // Stop is pressed as soon as the run first lets messages through, that
  // is after its first file.
  static void StopAfterFirstFile(TWaitDlg& D) {
    D.Show();
    HeadlessDisplay().ProcessMessages();
    PostMessageA(D.CancelBtn->Handle(), BM_CLICK, 0, 0);
  }
};

TEST_F(BatchDialogTest, SkipsGoneFilesNamesOutputsAfterInputsAndCounts) {
  CreateMainWindow();
  ListFiles({"a.rtf.rtf", "gone.rtf", "Notes.DOC", "plain.rtf", "e.rtf"});
  fs::remove(Out / "gone.rtf");
  auto D = Dialog(bkPDF);
  D->ExportFiles();
  EXPECT_EQ(D->Label_Count->GetCaption(), "4");
  for (const char* Pdf : {"a.rtf.pdf", "Notes.pdf", "plain.pdf", "e.pdf"}) EXPECT_TRUE(fs::exists(Out / Pdf)) << Pdf;
  EXPECT_FALSE(fs::exists(Out / "gone.pdf"));
  // Content that is not RTF is converted as plain lines.
  EXPECT_NE(sxtest::RunCommand("pdftotext " + sxtest::ShellQuote(Out / "plain.pdf") + " -").find("plain words"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(Dir.Data("Printer/print.rtf")));
}

TEST_F(BatchDialogTest, StopEndsTheRunAfterTheFileInProgress) {
  CreateMainWindow();
  ListFiles({"a.rtf", "b.rtf", "c.rtf", "d.rtf", "e.rtf"});
  auto D = Dialog(bkPDF);
  StopAfterFirstFile(*D);
  D->ExportFiles();
  EXPECT_TRUE(D->Stop);
  EXPECT_EQ(D->Label_Count->GetCaption(), "1");
  EXPECT_TRUE(fs::exists(Out / "a.pdf"));
  for (const char* Pdf : {"b.pdf", "c.pdf", "d.pdf", "e.pdf"}) EXPECT_FALSE(fs::exists(Out / Pdf)) << Pdf;
}

TEST_F(BatchDialogTest, HtmlRunTidiesEveryListedPageAlsoAfterStop) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  CreateMainWindow();
  ListFiles({"a.rtf", "b.rtf", "c.rtf"});
  // A page of an earlier run beside the last entry, as the tidier never
  // writes it: no character set, bare line ends.
  std::ofstream(Out / "c.html") << "<html>\n<head><title>c</title></head>\n<body><p>earlier</p></body>\n</html>\n";
  auto D = Dialog(bkHTML);
  StopAfterFirstFile(*D);
  D->ExportFiles();
  EXPECT_EQ(D->Label_Count->GetCaption(), "1");
  EXPECT_FALSE(fs::exists(Out / "b.html"));
  for (const char* Page : {"a.html", "c.html"}) {
    SCOPED_TRACE(Page);
    const std::string Text = sxtest::ReadFile(Out / Page);
    EXPECT_NE(Text.find("charset"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\r\n"), std::string::npos) << Text;
  }
  EXPECT_NE(sxtest::ReadFile(Out / "c.html").find("earlier"), std::string::npos);
  EXPECT_FALSE(fs::exists(Dir.Data("err.txt")));
}

bool IsLink(const fs::path& P) {
  std::error_code Ec;
  return fs::is_symlink(fs::symlink_status(P, Ec));
}

// A page over the size that is tidied a piece at a time is saved as every
// output is: a link stays a link and the file it names, in another folder
// or on another file system, takes the tidied page; a page on another file
// system than the work folder's is tidied as well.
TEST_F(BatchDialogTest, ALargePageIsTidiedIntoTheFileItsNameLeadsToWhereverItLies) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  CreateMainWindow();
  const auto Far = sxtest::ScratchDirOnAnotherFileSystem("batch-far");
  if (!Far) std::fprintf(stderr, "no second file system: only the link to another folder is tried\n");
  const fs::path Elsewhere = Out / "elsewhere";
  fs::create_directories(Elsewhere);
  struct TCase {
    fs::path Input;   // the listed document; its page is beside it
    fs::path Target;  // the file its page's name leads to
  };
  std::vector<TCase> Cases = {{Out / "near.rtf", Elsewhere / "near-target.html"}};
  if (Far) {
    Cases.push_back({Out / "far.rtf", Far->Path() / "far-target.html"});
    Cases.push_back({Far->Path() / "there.rtf", Far->Path() / "there.html"});
  }
  TStringList List;
  for (const TCase& C : Cases) {
    std::ofstream Doc(C.Input, std::ios::binary);
    Doc << "{\\rtf1\\ansi ";
    for (int I = 0; I < 12000; ++I) Doc << "Line " << I << " of a long batch document\\par\n";
    Doc << "Closing\\par}";
    const fs::path Page = fs::path(C.Input).replace_extension(".html");
    if (Page != C.Target) {
      std::ofstream(C.Target) << "an earlier page";
      fs::create_symlink(C.Target, Page);
    }
    List.Add(AnsiString(C.Input.string()));
  }
  Main->AddFilesFromList(&List);
  auto D = Dialog(bkHTML);
  D->ExportFiles();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Input.string());
    const fs::path Page = fs::path(C.Input).replace_extension(".html");
    if (Page != C.Target) {
      EXPECT_TRUE(IsLink(Page)) << "the link was replaced by a file";
    }
    const std::string Text = sxtest::ReadFile(C.Target);
    EXPECT_GT(Text.size(), std::size_t(TTidyPieceSizes{}.Threshold));
    EXPECT_NE(Text.find("charset"), std::string::npos) << "not tidied";
    EXPECT_NE(Text.find("Closing"), std::string::npos) << "not whole";
  }
  EXPECT_FALSE(fs::exists(Dir.Data("err.txt")));
}

// A notebook cannot carry the euro sign and the ellipsis the editor holds: the
// run still writes every file, and before the dialog closes one notice
// names each file with how many characters were replaced; a file that lost
// nothing is not named.
TEST_F(BatchDialogTest, FilesThatLostCharactersAreNamedWithTheirWarning) {
  CreateMainWindow();
  std::ofstream(Out / "quotes.rtf") << "{\\rtf1\\ansi Caf\\'e9 \\'80 5\\'85\\par}";
  std::ofstream(Out / "plain.rtf") << "{\\rtf1\\ansi Nothing special.\\par}";
  TStringList List;
  List.Add(AnsiString(Out / "quotes.rtf"));
  List.Add(AnsiString(Out / "plain.rtf"));
  Main->AddFilesFromList(&List);
  auto D = Dialog(bkQuattroPro);
  TDialogScript Script;
  Script.Then(IDOK);
  D->ExportFiles();
  EXPECT_EQ(D->Label_Count->GetCaption(), "2");
  EXPECT_TRUE(fs::exists(Out / "quotes.wb1"));
  EXPECT_TRUE(fs::exists(Out / "plain.wb1"));
  const std::string Warning =
      AnsiString(Out / "quotes.rtf") + ": 2 characters could not be carried into WB1 and were replaced with \"?\".";
  ASSERT_EQ(D->Warnings(), std::vector<WideString>{AnsiToWide(Warning)});
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Text, Warning);
  EXPECT_EQ(Script.Asked()[0].Caption, "Characters replaced");
  EXPECT_EQ(Script.Asked()[0].Style, UINT(MB_OK | MB_ICONWARNING));
  // The same files into a workbook: all carried, nothing to tell.
  auto X = Dialog(bkExcel);
  X->ExportFiles();
  EXPECT_TRUE(X->Warnings().empty());
  EXPECT_EQ(Script.Asked().size(), 1u);
}

// The file in progress shows by its own name, whatever the code page lacks.
TEST_F(BatchDialogTest, TheFileLabelShowsANameInOtherScripts) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  const char* Name = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1\xE4\xBA\xAC.doc";  // Отчёт 東京.doc
  ListFiles({Name});
  auto D = Dialog(bkRTF);
  D->Show();
  D->ExportFiles();
  EXPECT_EQ(UTF8Encode(D->Label_File->GetWideText()), std::string(Out / Name));
  EXPECT_TRUE(fs::exists(Out / "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1\xE4\xBA\xAC.rtf"));
  HeadlessDisplay().ProcessMessages();
  TRect R;
  GetWindowRect(D->Handle(), &R);
  HeadlessDisplay().SaveScreenshot(sxtest::TmpPath("app-batch-wait-other-scripts.png"), &R);
}

}  // namespace

// The engines live for the session, but "Show Setup Dialog" counts as it
// stands at each run: unticked in the options, the next batch asks no
// setup.
TEST_F(BatchDialogTest, TheSetupDialogOptionCountsFromTheNextRun) {
  CreateMainWindow();
  for (bool Show : {true, false, true}) {
    SCOPED_TRACE(Show);
    TGeneralOptions O = ReadGeneralOptions();
    O.ShowSetupDialog = Show;
    WriteGeneralOptions(O);
    auto D = Dialog(bkPNG);
    D->ExportFiles();  // nothing listed: the run only prepares its engine
    ASSERT_TRUE(Main->EngineExists(bkPNG));
    EXPECT_EQ(Main->Engine(bkPNG)->GetPreferences()->GetShowSetupDialog(), Show);
  }
}
