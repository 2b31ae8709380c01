// The main window's print dialog a second time: the printer keeps the last
// print's "Print to File" and its file, so the box shows ticked; unticking
// it sends the next print to the printer (the File Printer's own question,
// or a queue of a private CUPS scheduler), ticking it again to a file. What
// arrived is read back with pdftotext. A print with no page to print puts
// nothing out, and a dialog nobody answers during a print is that dialog's
// fault, not the printer's.
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "MainWindowPrintingFixture.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Spooler.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "printing/device/dxPrnDev.h"
#include "support/FormInput.h"
#include "support/PrintDialogSteps.h"
#include "tests/platform/cups/PrivateCups.h"

namespace fs = std::filesystem;

namespace {

using TSteps = std::vector<std::function<void(TForm*)>>;

std::string PdfText(const std::string& Pdf) {
  return sxtest::RunCommand("pdftotext -layout " + sxtest::ShellQuote(Pdf) + " -", nullptr, 30);
}

int PdfPages(const std::string& Pdf) {
  const std::string Info = sxtest::RunCommand("pdfinfo " + sxtest::ShellQuote(Pdf), nullptr, 30);
  const auto At = Info.find("Pages:");
  return At == std::string::npos ? -1 : std::stoi(Info.substr(At + 6));
}

TdxfmPrintDialog* PrintDialogOf(TForm* F) {
  auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
  EXPECT_NE(D, nullptr) << (F ? F->ClassName() : AnsiString("no form"));
  return D;
}

class PrintAgainTest : public sxtest::MainWindowPrintingTest {
protected:
  void TearDown() override {
    sxtest::MainWindowPrintingTest::TearDown();
    // The next test finds its printers afresh.
    FreePrintDevice();
  }
  // Lines enough for one page, in the focused input editor.
  void TypeDocument() {
    Main->SetInputText("Row 0001\r\nRow 0002\r\nRow 0003\r\n");
    auto* Input = dynamic_cast<TWinControl*>(Main->FindComponent("DCMemo"));
    ASSERT_NE(Input, nullptr);
    Input->SetFocus();
    ASSERT_TRUE(Input->Focused());
  }
  // Ctrl+P with the dialog's Steps; the dialog nobody answered on the way,
  // if one was left so.
  std::optional<TDialogRequest> CtrlP(TSteps Steps) {
    try {
      sxtest::DrivePrinting(
          [] {
            HeadlessDisplay().KeyDown(VK_CONTROL);
            HeadlessDisplay().KeyPress('P');
            HeadlessDisplay().KeyUp(VK_CONTROL);
            HeadlessDisplay().ProcessMessages();
          },
          std::move(Steps));
    } catch (const EDialogNotAnswered& E) {
      HeadlessDisplay().SetIdleHandler(nullptr);
      UseRealClock();
      return E.Request;
    }
    return std::nullopt;
  }
  // Steps that find the box unticked, tick it (the dialog then offers
  // Offered, the latest file of its list) and print to File.
  static TSteps TickAndPrintTo(const std::string& File, const std::string& Offered) {
    return {[Offered](TForm* F) {
              TdxfmPrintDialog* D = PrintDialogOf(F);
              ASSERT_NE(D, nullptr);
              EXPECT_FALSE(D->chbxPrintToFile->GetChecked()) << "the last print went to no file";
              sxtest::ClickAt(D->chbxPrintToFile, 6, 8);
              EXPECT_EQ(D->cbxFileName->GetText(), Offered);
            },
            [File](TForm* F) {
              TdxfmPrintDialog* D = PrintDialogOf(F);
              ASSERT_NE(D, nullptr);
              D->cbxFileName->SetText(File);
              D->btnOK->Click();
            }};
  }
  // Three prints in one window: to the file First; again with the box
  // unticked, to the printer (what arrived there is Arrived's to say);
  // with the box ticked again, to the file Third.
  void PrintFileThenPrinterThenFile(const std::function<void()>& Arrived) {
    const std::string First = Out / "first.prn", Third = Out / "third.prn";
    EXPECT_FALSE(CtrlP(TickAndPrintTo(First, "")));
    ASSERT_TRUE(fs::exists(First));
    EXPECT_NE(PdfText(First).find("Row 0002"), std::string::npos);
    const auto FirstTime = fs::last_write_time(First);

    EXPECT_FALSE(CtrlP({[&](TForm* F) {
                          TdxfmPrintDialog* D = PrintDialogOf(F);
                          ASSERT_NE(D, nullptr);
                          EXPECT_TRUE(D->chbxPrintToFile->GetChecked()) << "the last print went to a file";
                          EXPECT_EQ(D->cbxFileName->GetText(), First);
                          EXPECT_TRUE(D->cbxFileName->GetEnabled());
                          EXPECT_TRUE(D->btnBrowse->GetEnabled());
                          sxtest::SaveShot(D, "app-print-dialog-second-time");
                          sxtest::ClickAt(D->chbxPrintToFile, 6, 8);
                        },
                        [](TForm* F) {
                          TdxfmPrintDialog* D = PrintDialogOf(F);
                          ASSERT_NE(D, nullptr);
                          EXPECT_FALSE(D->chbxPrintToFile->GetChecked());
                          EXPECT_FALSE(D->cbxFileName->GetEnabled());
                          D->btnOK->Click();
                        }}));
    Arrived();
    EXPECT_EQ(fs::last_write_time(First), FirstTime) << "the file of the first print is left alone";

    EXPECT_FALSE(CtrlP(TickAndPrintTo(Third, First)));
    ASSERT_TRUE(fs::exists(Third));
    EXPECT_NE(PdfText(Third).find("Row 0002"), std::string::npos);
  }
};

// The File Printer asks where its PDF goes when no file was ticked.
TEST_F(PrintAgainTest, UntickedTheFilePrinterAsksWhereAndTickedAgainTheFileIsWritten) {
  TypeDocument();
  const std::string Asked = Out / "asked.pdf";
  TDialogScript Script;
  Script.ThenFile(Asked);
  PrintFileThenPrinterThenFile([&] {
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Caption, "Print to File");
    ASSERT_TRUE(fs::exists(Asked));
    EXPECT_NE(PdfText(Asked).find("Row 0002"), std::string::npos);
  });
  EXPECT_EQ(Script.Asked().size(), 1u) << "no other question, no error";
}

class PrintAgainCupsTest : public PrintAgainTest {
protected:
  static void SetUpTestSuite() {
    sxtest::TPrivateCups& C = sxtest::Cups();
    if (!C.Ready()) return;
    C.AddQueue("Office", std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd");
    C.Admin("lpadmin -d Office");
  }
  static void TearDownTestSuite() { sxtest::CupsHolder().reset(); }
  void SetUp() override {
    PrintAgainTest::SetUp();
    if (!sxtest::Cups().Ready()) GTEST_SKIP() << "no private CUPS scheduler: " << sxtest::Cups().Why();
    // The printers are listed at the first print, with the queue among them.
    FSources = SetSpoolerSources(spCups | spFilePrinter);
    FreePrintDevice();
  }
  void TearDown() override {
    PrintAgainTest::TearDown();
    if (FSources) SetSpoolerSources(*FSources);
  }
  // The PDFs the queue's sink has received.
  static std::vector<fs::path> Jobs() {
    std::vector<fs::path> R;
    for (const auto& E : fs::directory_iterator(sxtest::Cups().Out()))
      if (E.path().extension() == ".pdf") R.push_back(E.path());
    return R;
  }
  // The sink's PDFs once there are Count of them (at most 30 seconds).
  static std::vector<fs::path> JobsOnceThereAre(std::size_t Count) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<fs::path> R = Jobs();
    while (R.size() < Count && std::chrono::steady_clock::now() < End) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      R = Jobs();
    }
    return R;
  }
  std::optional<TSpoolerSources> FSources;
};

// With a queue as the printer, the unticked print is a job of that queue.
TEST_F(PrintAgainCupsTest, UntickedTheJobGoesToTheQueueAndTickedAgainTheFileIsWritten) {
  TypeDocument();
  TDialogScript Script;
  Script.Then(IDYES);  // the document's margins lie outside the queue's printable area
  PrintFileThenPrinterThenFile([&] {
    const std::vector<fs::path> Spooled = JobsOnceThereAre(1);
    ASSERT_EQ(Spooled.size(), 1u);
    EXPECT_NE(PdfText(Spooled[0].string()).find("Row 0002"), std::string::npos);
  });
  EXPECT_EQ(Jobs().size(), 1u) << "the prints to files reached no queue";
  ASSERT_EQ(Script.Asked().size(), 1u) << "only the margins question, no error";
  EXPECT_EQ(Script.Asked()[0].Kind, "MessageBox");
  EXPECT_NE(Script.Asked()[0].Style & MB_YESNO, 0u);
}

// Even pages of a one-page document: nothing to print, so no blank sheet
// and no file; odd pages print that page.
TEST_F(PrintAgainTest, APageFilterThatLeavesNoPagePutsNothingOut) {
  TypeDocument();
  const struct {
    Integer PageNums;
    int Pages;  // -1: no file
  } Cases[] = {{1, -1}, {2, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.PageNums);
    const std::string Pdf = Out / ("filtered-" + std::to_string(C.PageNums) + ".prn");
    EXPECT_FALSE(CtrlP({[](TForm* F) {
                          TdxfmPrintDialog* D = PrintDialogOf(F);
                          ASSERT_NE(D, nullptr);
                          if (!D->chbxPrintToFile->GetChecked()) sxtest::ClickAt(D->chbxPrintToFile, 6, 8);
                        },
                        [&](TForm* F) {
                          TdxfmPrintDialog* D = PrintDialogOf(F);
                          ASSERT_NE(D, nullptr);
                          ASSERT_EQ(D->DialogData().MaxRange, 1) << "a one-page document";
                          D->cbxFileName->SetText(Pdf);
                          D->cbxNumberOfPages->SetItemIndex(C.PageNums);
                          D->btnOK->Click();
                        }}));
    EXPECT_EQ(fs::exists(Pdf) ? PdfPages(Pdf) : -1, C.Pages);
    EXPECT_FALSE(PrintDevice()->GetPrinting());
  }
}

// The File Printer's question left unanswered in a run without a display
// reaches the test as that question; the job ends, and the next print
// works.
TEST_F(PrintAgainTest, AQuestionNobodyAnswersIsNotReportedAsAPrinterError) {
  TypeDocument();
  const std::optional<TDialogRequest> Unanswered = CtrlP({[](TForm* F) {
    TdxfmPrintDialog* D = PrintDialogOf(F);
    ASSERT_NE(D, nullptr);
    EXPECT_FALSE(D->chbxPrintToFile->GetChecked());
    D->btnOK->Click();
  }});
  ASSERT_TRUE(Unanswered.has_value());
  EXPECT_EQ(Unanswered->Kind, "TSaveDialog");
  EXPECT_EQ(Unanswered->Caption, "Print to File");
  EXPECT_FALSE(PrintDevice()->GetPrinting());
  const std::string Pdf = Out / "after.prn";
  EXPECT_FALSE(CtrlP(sxtest::PrintToFileSteps(Pdf)));
  ASSERT_TRUE(fs::exists(Pdf));
  EXPECT_NE(PdfText(Pdf).find("Row 0001"), std::string::npos);
}

}  // namespace
