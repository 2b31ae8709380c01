// The main window's printing commands: Page Setup, Print Preview and Print
// of the focused editor, through the printing engine and its dialogs.
#include "MainWindowPrintingFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include "PreviewDouble.h"
#include "bars/items/dxBarItem.h"
#include "controls/tabs/cxPC.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "printing/core/dxPSEngn.h"
#include "printing/links/dxPSRELnk.h"
#include "printing/styles/StylesTestSupport.h"
#include "printing/styles/dxPSStyles.h"
#include "support/FormInput.h"
#include "support/OtherUser.h"
#include "support/PrintDialogSteps.h"

namespace fs = std::filesystem;

namespace {

using sxtest::DrivePrinting;
using sxtest::MainWindowTest;
using sxtest::RunCommand;
using sxtest::TPreviewDouble;

class PrintingTest : public sxtest::MainWindowPrintingTest {
protected:
  // Lines enough for several pages, each with its own number.
  void TypeDocument(Integer ALines = 240) {
    AnsiString T;
    for (Integer I = 1; I <= ALines; ++I) T += "Row " + std::string(4 - std::to_string(I).size(), '0') + std::to_string(I) + "\r\n";
    Main->SetInputText(T);
    Input()->SetFocus();
    ASSERT_TRUE(Input()->Focused());
  }
  // The input editor as a control (its own header clashes with the bars').
  TWinControl* Input() const { return dynamic_cast<TWinControl*>(Main->FindComponent("DCMemo")); }
  std::string PrintRtf() const { return Dir.Data("Printer/print.rtf"); }
  // Ctrl+P in the focused editor, and the print dialog's Print to File
  // into File.
  void PrintToFileWithCtrlP(const std::string& File) {
    DrivePrinting(
        [&] {
          HeadlessDisplay().KeyDown(VK_CONTROL);
          HeadlessDisplay().KeyPress('P');
          HeadlessDisplay().KeyUp(VK_CONTROL);
          HeadlessDisplay().ProcessMessages();
        },
        sxtest::PrintToFileSteps(File));
  }
  // LibreOffice Writer's RTF of Source (wide.txt or wide.html in Out),
  // read with Options: Out's wide.rtf.
  std::string WideRtfByWriter(const std::string& Source, const std::string& Options = "") {
    const std::string Work = Out.Path();
    sxtest::RunCommand("cd " + sxtest::ShellQuote(Work) + " && HOME=" + sxtest::ShellQuote(Work) +
                           " soffice -env:UserInstallation=file://" + Work + "/profile --headless --norestore " +
                           Options + " --convert-to rtf " + Source + " >/dev/null 2>&1",
                       nullptr, 240);
    return Out / "wide.rtf";
  }
  // Rtf opened in the main window and printed with Ctrl+P into Pdf.
  void OpenAndPrintWithCtrlP(const std::string& Rtf, const std::string& Pdf) {
    Main->HandleCommandLine("x", "Indent", Rtf);
    Input()->SetFocus();
    ASSERT_TRUE(Input()->Focused());
    PrintToFileWithCtrlP(Pdf);
    ASSERT_TRUE(fs::exists(Pdf));
  }
};

TEST_F(PrintingTest, ThePrintingItemsAreEnabledAndInertOnTheBatchPage) {
  for (const char* Name : {"Design", "PageSetup", "PrintPreview", "Print"}) {
    ASSERT_NE(Main->Item(Name), nullptr) << Name;
    EXPECT_TRUE(Main->Item(Name)->GetEnabled()) << Name;
  }
  TypeDocument();
  Main->cxPageControl->SetActivePageNo(1);
  for (const char* Name : {"PageSetup", "PrintPreview", "Print"}) Click(Name);
  EXPECT_EQ(TPreviewDouble::Shown, 0);
  EXPECT_EQ(Main->PrinterComponent(), nullptr) << "nothing was set up";
}

TEST_F(PrintingTest, PreviewShowsTheFocusedEditorAndReusesThePrintingObjects) {
  TypeDocument();
  Click("PrintPreview");
  ASSERT_EQ(TPreviewDouble::Shown, 1);
  TdxComponentPrinter* Printer = Main->PrinterComponent();
  ASSERT_NE(Printer, nullptr);
  TBasedxReportLink* Link = Main->PrintLink();
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(TPreviewDouble::LastPrinter, Printer);
  EXPECT_EQ(TPreviewDouble::LastLink, Link);
  EXPECT_GT(TPreviewDouble::LastPageCount, 1);
  EXPECT_EQ(Link->GetStyleManager(), Main->PrintStyleManager());
  EXPECT_EQ(Printer->GetPreviewOptions()->WindowState, wsMaximized);
  EXPECT_EQ(PSEngine()->DialogsLookAndFeel, pslfOffice11);
  EXPECT_FALSE(PSEngine()->UseNativeLookAndFeel);
  EXPECT_FALSE(fs::exists(PrintRtf())) << "print.rtf goes after the command";

  // The bold Print button and Ctrl+Alt+P preview as well, with the same objects.
  Click("Design");
  EXPECT_EQ(TPreviewDouble::Shown, 2);
  Input()->SetFocus();
  HeadlessDisplay().KeyDown(VK_CONTROL);
  HeadlessDisplay().KeyDown(VK_MENU);
  HeadlessDisplay().KeyPress('P');
  HeadlessDisplay().KeyUp(VK_MENU);
  HeadlessDisplay().KeyUp(VK_CONTROL);
  HeadlessDisplay().ProcessMessages();
  EXPECT_EQ(TPreviewDouble::Shown, 3);
  EXPECT_EQ(Main->PrinterComponent(), Printer);
  EXPECT_EQ(Main->PrintLink(), Link);
  EXPECT_EQ(Printer->LinkCount(), 1);
  EXPECT_FALSE(fs::exists(PrintRtf()));
}

TEST_F(PrintingTest, APlantedPrintRtfIsNotPrintedWithoutAFocusedEditor) {
  TypeDocument();
  fs::create_directories(fs::path(PrintRtf()).parent_path());
  std::ofstream(PrintRtf()) << "{\\rtf1 planted}";
  // The focus on the window itself: neither editor has it.
  ::SetFocus(Main->Handle());
  HeadlessDisplay().ProcessMessages();
  ASSERT_FALSE(Input()->Focused());
  Main->cxPageControl->SetActivePageNo(0);
  Click("PrintPreview");
  EXPECT_EQ(TPreviewDouble::Shown, 0);
  EXPECT_FALSE(fs::exists(PrintRtf()));
}

TEST_F(PrintingTest, TheCommandLinePreviewsTheLoadedDocument) {
  const std::string Doc = Out / "note.txt";
  { std::ofstream(Doc) << "A short note\n"; }
  Input()->SetFocus();
  Main->HandleCommandLine("x", "Print", Doc);
  EXPECT_EQ(Main->FCurrentFile, Doc);
  EXPECT_EQ(TPreviewDouble::Shown, 1);
}

TEST_F(PrintingTest, PageSetupLandscapeAndAFooterShowInTheNextPreview) {
  TypeDocument();
  DrivePrinting([&] { Click("PageSetup"); },
        {[&](TForm* F) {
           auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
           ASSERT_NE(D, nullptr);
           sxtest::ClickAt(D->rbtnLandscape, 6, 8);
         },
         [&](TForm* F) {
           auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
           ASSERT_NE(D, nullptr);
           EXPECT_TRUE(D->rbtnLandscape->GetChecked());
           D->pctlMain->SetActivePage(D->tshHeaderFooter);
         },
         [&](TForm* F) {
           auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
           ASSERT_NE(D, nullptr);
           sxtest::ClickAt(D->memHF[4], 10, 10);
         },
         [&](TForm* F) {
           auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
           ASSERT_NE(D, nullptr);
           EXPECT_EQ(D->GetActiveControl(), D->memHF[4]);
           D->memHF[4]->SetText("[Page #] of [Total Pages]");
           D->btnOK->Click();
         }});
  EXPECT_FALSE(fs::exists(PrintRtf()));
  Input()->SetFocus();
  Click("PrintPreview");
  ASSERT_EQ(TPreviewDouble::Shown, 1);
  TBasedxReportLink* Link = TPreviewDouble::LastLink;
  ASSERT_NE(Link, nullptr);
  TdxPrinterPage* Page = Link->GetRealPrinterPage();
  EXPECT_EQ(Page->GetOrientation(), poLandscape);
  ASSERT_EQ(Page->GetPageFooter()->GetCenterTitle()->GetCount(), 1);
  EXPECT_EQ(Page->GetPageFooter()->GetCenterTitle()->GetStrings(0), "[Page #] of [Total Pages]");
  EXPECT_GT(TPreviewDouble::LastPageCount, 1);
}

// File > Print's dialog has a Page Setup button (the program's style
// manager has no styles to list instead): it opens the page setup of the
// printed link, and what is set there is what the link prints with.
TEST_F(PrintingTest, ThePrintDialogsPageSetupButtonSetsUpThePrintedLink) {
  TypeDocument();
  bool SetupOpened = false;
  DrivePrinting([&] { Click("Print"); }, sxtest::PageSetupToLandscapeFromPrintDialog({
                                     .PrintDialog = nullptr,
                                     .PageSetup =
                                         [&](TdxfmPrintDialog& D, TdxfmPageSetupDialog&) {
                                           SetupOpened = true;
                                           EXPECT_FALSE(D.StylesShown());
                                         },
                                     .Back = nullptr,
                                 }));
  EXPECT_TRUE(SetupOpened);
  ASSERT_NE(Main->PrintLink(), nullptr);
  EXPECT_EQ(Main->PrintLink()->GetRealPrinterPage()->GetOrientation(), poLandscape);
  EXPECT_FALSE(fs::exists(PrintRtf()));
}

TEST_F(PrintingTest, PrintThroughTheDialogWritesTheChosenPagesAndCopies) {
  TypeDocument();
  const std::string Pdf = Out / "printed.prn";
  DrivePrinting([&] { Click("Print"); },
        {[&](TForm* F) {
          auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
          ASSERT_NE(D, nullptr);
          ASSERT_GE(D->DialogData().MaxRange, 3) << "a document of three pages or more";
          sxtest::ClickAt(D->chbxPrintToFile, 6, 8);
        },
        [&](TForm* F) {
          auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
          ASSERT_NE(D, nullptr);
          EXPECT_TRUE(D->chbxPrintToFile->GetChecked());
          D->cbxFileName->SetText(Pdf);
          D->rbtnPageRanges->SetChecked(true);
          D->edPageRanges->SetText("2-3");
          D->seCopies->SetValue(2);
          D->chbxCollate->SetChecked(true);
          D->btnOK->Click();
        }});
  ASSERT_TRUE(fs::exists(Pdf));
  EXPECT_FALSE(fs::exists(PrintRtf()));
  const std::string Info = RunCommand("pdfinfo " + sxtest::ShellQuote(Pdf));
  const auto At = Info.find("Pages:");
  ASSERT_NE(At, std::string::npos) << Info;
  EXPECT_EQ(std::stoi(Info.substr(At + 6)), 4) << "pages 2, 3, 2, 3";
  std::vector<std::string> Text;
  for (int P = 1; P <= 4; ++P)
    Text.push_back(RunCommand("pdftotext -f " + std::to_string(P) + " -l " + std::to_string(P) + " " +
                              sxtest::ShellQuote(Pdf) + " -"));
  EXPECT_EQ(Text[0], Text[2]) << "collated: 2, 3, 2, 3";
  EXPECT_EQ(Text[1], Text[3]);
  EXPECT_NE(Text[0], Text[1]);
  EXPECT_EQ(Text[0].find("Row 0001"), std::string::npos) << "page 1 is not printed";
  EXPECT_NE(Text[0].find("Row "), std::string::npos);
}

// A Sinhala document (pandoc's form, its lines full, in a face without its
// letters) printed with Ctrl+P to a file: the editor's RTF is laid out for
// the printer, and every word of the printed pages ends inside the text
// rectangle, none cut off at the margin.
TEST_F(PrintingTest, CtrlPPrintsEveryWordOfAShapedScriptInsideTheMargin) {
  Main->HandleCommandLine("x", "Indent", std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/ltr_sinhala_pandoc.rtf");
  Input()->SetFocus();
  ASSERT_TRUE(Input()->Focused());
  const std::string Pdf = Out / "sinhala.prn";
  PrintToFileWithCtrlP(Pdf);
  ASSERT_TRUE(fs::exists(Pdf));
  auto* Info = dynamic_cast<TdxPSREReportLinkRenderInfo*>(Main->PrintLink()->GetRenderInfo());
  ASSERT_NE(Info, nullptr);
  ASSERT_GT(Info->PageCount(), 0);
  const double Right = Info->REPages(0)->TextRect.Right / 20.0;   // points from the page's left
  const std::string Boxes = RunCommand("pdftotext -bbox " + sxtest::ShellQuote(Pdf) + " -");
  const std::regex Word(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  int Words = 0;
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It, ++Words)
    EXPECT_LE(std::stod((*It)[1].str()), Right + 0.5) << (*It)[2].str();
  EXPECT_GE(Words, 4);
}

// LibreOffice's RTF of lines with emoji and CJK Extension B ideographs
// (characters beyond the basic plane, which it writes as surrogate \u
// pairs; no face here draws the ideographs), one line ending in them,
// printed with Ctrl+P to a file: the printed text layer holds every
// character, those drawn as boxes too.
TEST_F(PrintingTest, CtrlPPrintsEveryCharacterBeyondTheBasicPlaneIntoTheText) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  const std::string Lines[] = {
      "Emoji \xF0\x9F\x98\x80 and \xF0\x9F\x8E\x89, CJK \xE9\x9A\x80 \xF0\xA2\xA5\x9E \xF0\xA3\x80\x92 end.",
      "\xE9\x9A\x80 \xF0\xA2\xA5\x9E \xF0\xA3\x80\x92",  // 隀 𢥞 𣀒
  };
  {
    std::ofstream Txt(Out / "wide.txt");
    for (const std::string& L : Lines) Txt << L << "\n";
  }
  const std::string Rtf = WideRtfByWriter("wide.txt");
  ASSERT_TRUE(fs::exists(Rtf)) << "LibreOffice made no RTF";
  ASSERT_NE(sxtest::ReadFile(Rtf).find("\\u55370"), std::string::npos) << "the ideographs as surrogate pairs";
  const std::string Pdf = Out / "wide.prn";
  OpenAndPrintWithCtrlP(Rtf, Pdf);
  const std::string Text = RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Pdf) + " -");
  for (const std::string& L : Lines) EXPECT_NE(Text.find(L), std::string::npos) << L << " in\n" << Text;
}


// The same characters as Writer keeps them from a web page's paragraphs
// (in the far-east font of the paragraph), where a line may start with an
// ideograph no face has: each printed line reads back whole, the
// characters drawn as boxes in their place between the others.
TEST_F(PrintingTest, CtrlPPrintsTheCharactersBeyondTheBasicPlaneOfAWebPageLineByLine) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  const std::string A = "\xF0\xA2\xA5\x9E", B = "\xF0\xA3\x80\x92", Smile = "\xF0\x9F\x98\x80";  // 𢥞 𣀒 😀
  std::string Many;
  for (int I = 0; I < 10; ++I) Many += A + B;
  const std::string Lines[] = {
      "\xE9\x9A\x80" + A + B,                // after a drawn ideograph, no blanks
      "CJK \xE9\x9A\x80" + A + B + " end.",  // inside a Latin line
      Smile + A,                             // after an emoji
      A + Smile,                             // starting the line, before an emoji
      A + B + " end.",                       // starting the line, before Latin
      Many,                                  // twenty in a row
  };
  {
    std::ofstream Html(Out / "wide.html");
    Html << "<html><head><meta charset=\"utf-8\"></head><body>\n";
    for (const std::string& L : Lines) Html << "<p>" << L << "</p>\n";
    Html << "</body></html>\n";
  }
  const std::string Rtf = WideRtfByWriter("wide.html", "--infilter='HTML (StarWriter)'");
  ASSERT_TRUE(fs::exists(Rtf)) << "LibreOffice made no RTF";
  const std::string Pdf = Out / "wide.prn";
  OpenAndPrintWithCtrlP(Rtf, Pdf);
  for (const char* Mode : {"", "-raw ", "-layout "}) {
    const std::string Text = RunCommand(std::string("pdftotext -enc UTF-8 ") + Mode + sxtest::ShellQuote(Pdf) + " -");
    std::vector<std::string> Read;
    std::istringstream In(Text);
    for (std::string L; std::getline(In, L);) {
      const std::size_t From = L.find_first_not_of(" \f"), To = L.find_last_not_of(' ');
      if (From != std::string::npos) Read.push_back(L.substr(From, To - From + 1));
    }
    for (const std::string& L : Lines)
      EXPECT_NE(std::find(Read.begin(), Read.end(), L), Read.end()) << "pdftotext " << Mode << ": " << L << " in\n" << Text;
  }
}

}  // namespace

namespace {

TEST_F(PrintingTest, AReportLinkSavedToAFileLoadsBackAndABrokenFileChangesNothing) {
  Main->SetupPrintingUI();
  TBasedxReportLink* L = Main->PrintLink();
  ASSERT_NE(L, nullptr);
  L->SetShrinkToPageWidth(true);
  L->SetStartPageIndex(7);
  L->GetReportTitle()->SetText("Saved title");
  const std::string File = Out / "link.sxl";
  Main->SaveReportLink(L, File);
  ASSERT_TRUE(fs::exists(File));
  EXPECT_FALSE(fs::exists(File + ".part"));

  L->SetShrinkToPageWidth(false);
  L->SetStartPageIndex(2);
  L->GetReportTitle()->SetText("Changed");
  Main->LoadReportLink(L, File);
  EXPECT_TRUE(L->GetShrinkToPageWidth());
  EXPECT_EQ(L->GetStartPageIndex(), 7);
  EXPECT_EQ(L->GetReportTitle()->GetText(), "Saved title");

  // Cut short, emptied, or not a component stream at all: the load raises
  // and the link keeps what it had.
  std::string Whole;
  {
    std::ifstream In(File, std::ios::binary);
    Whole.assign(std::istreambuf_iterator<char>(In), {});
  }
  ASSERT_GT(Whole.size(), 16u);
  const std::pair<const char*, std::string> Broken[] = {
      {"half", Whole.substr(0, Whole.size() / 2)},
      {"empty", ""},
      {"text", "this is not a component\n"},
      {"last byte gone", Whole.substr(0, Whole.size() - 1)},
  };
  L->SetStartPageIndex(3);
  for (const auto& [What, Bytes] : Broken) {
    SCOPED_TRACE(What);
    const std::string Bad = Out / "broken.sxl";
    std::ofstream(Bad, std::ios::binary | std::ios::trunc) << Bytes;
    EXPECT_THROW(Main->LoadReportLink(L, Bad), Exception);
    EXPECT_EQ(L->GetStartPageIndex(), 3);
    EXPECT_EQ(L->GetReportTitle()->GetText(), "Saved title");
  }

  // A save that cannot be written leaves the earlier file whole.
  const std::string Missing = (fs::path(Out / "no-such-folder") / "link.sxl").string();
  EXPECT_THROW(Main->SaveReportLink(L, Missing), Exception);
  EXPECT_FALSE(fs::exists(Missing + ".part"));
  Main->LoadReportLink(L, File);
  EXPECT_EQ(L->GetStartPageIndex(), 7);
}

// The link's file is saved as every file is: through a link, the file it
// names takes the state, in another folder or on another file system, and
// the link stays; a file the user may not write is refused with the words
// every road uses and keeps its bytes. Root may write any file, so as root
// that save runs as another user.
TEST_F(PrintingTest, AReportLinkIsSavedThroughLinksAndNotOverAFileTheUserMayNotWrite) {
  Main->SetupPrintingUI();
  TBasedxReportLink* L = Main->PrintLink();
  ASSERT_NE(L, nullptr);
  const auto Far = sxtest::ScratchDirOnAnotherFileSystem("report-link-far");
  std::vector<fs::path> Targets = {fs::path(Out / "elsewhere") / "target.sxl"};
  if (Far) Targets.push_back(Far->Path() / "target.sxl");
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    SCOPED_TRACE(Targets[I].string());
    fs::create_directories(Targets[I].parent_path());
    std::ofstream(Targets[I]) << "an earlier file";
    const std::string Link = Out / ("link" + std::to_string(I) + ".sxl");
    fs::create_symlink(Targets[I], Link);
    L->SetStartPageIndex(Integer(5 + I));
    Main->SaveReportLink(L, Link);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Link))) << "the link was replaced by a file";
    L->SetStartPageIndex(1);
    Main->LoadReportLink(L, Targets[I].string());
    EXPECT_EQ(L->GetStartPageIndex(), Integer(5 + I));
  }

  sxtest::TOtherUserScratch User("report-link");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir Folder("report-link", User.Path());
  ASSERT_TRUE(User.GiveAway(Folder.Path()));
  const std::string Kept = "the user's own bytes", ReadOnly = Folder / "kept.sxl";
  std::ofstream(ReadOnly, std::ios::binary) << Kept;
  ASSERT_TRUE(User.GiveAway(ReadOnly));
  ASSERT_EQ(::chmod(ReadOnly.c_str(), 0444), 0);
  EXPECT_EQ(User.Run([&]() -> std::string {
    try {
      Main->SaveReportLink(L, ReadOnly);
      return "written";
    } catch (const Exception& E) {
      const std::string Refusal = "Cannot open file \"" + ReadOnly + "\". Access is denied";
      return E.Message().find(Refusal) == std::string::npos ? E.Message() : "";
    }
  }),
            "");
  EXPECT_EQ(sxtest::ReadFile(ReadOnly), Kept);
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1)
      << "a temporary file was left beside it";
}

}  // namespace
