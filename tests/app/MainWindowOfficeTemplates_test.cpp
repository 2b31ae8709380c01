// LibreOffice's own letter and fax templates, saved by it as RTF, opened in
// the main window: Convert to PDF and Ctrl+P to the File Printer put every
// word of LibreOffice's text of the template on the page, the placeholders
// of its MACROBUTTON fields and the text of its frames among them. Skipped
// without LibreOffice Writer or pdftotext.
#include "MainWindowPrintingFixture.h"

#include <filesystem>

#include "editor/controls/DCMemo.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Resources.h"
#include "support/OfficeTemplates.h"
#include "support/PrintDialogSteps.h"

namespace {

using sxtest::RunCommand;
using sxtest::ShellQuote;

std::string PdfText(const std::string& Pdf) {
  return RunCommand("pdftotext -enc UTF-8 " + ShellQuote(Pdf) + " - 2>/dev/null");
}

// The print dialog's answers that print to a file: the dialog keeps "Print
// to file" from the document before, so it is ticked only when it is not.
std::vector<std::function<void(TForm*)>> PrintToFile(const std::string& File) {
  auto Steps = sxtest::PrintToFileSteps(File);
  Steps.front() = [](TForm* F) {
    auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
    ASSERT_NE(D, nullptr);
    if (!D->chbxPrintToFile->GetChecked()) sxtest::ClickAt(D->chbxPrintToFile, 6, 8);
  };
  return Steps;
}

class OfficeTemplatesTest : public sxtest::MainWindowPrintingTest {
protected:
  void SetUp() override {
    SetResourceDir(SX_SOURCE_DIR "/resources");
    sxtest::MainWindowPrintingTest::SetUp();
  }
  void TearDown() override {
    sxtest::MainWindowPrintingTest::TearDown();
    SetResourceDir("");
  }
};

TEST_F(OfficeTemplatesTest, ConvertAndPrintShowEveryWordOfTheTemplate) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const auto& Templates = sxtest::OfficeTemplates();
  if (Templates.empty()) GTEST_SKIP() << "LibreOffice Writer or its templates are not installed";
  for (const sxtest::TOfficeTemplate& T : Templates) {
    SCOPED_TRACE(T.Name);
    ASSERT_TRUE(Main->LoadDocument(T.Rtf));
    {
      SCOPED_TRACE("Convert to PDF");
      const std::string Pdf = Out / (T.Name + ".pdf");
      TDialogScript Script;
      Script.ThenFile(Pdf);
      Click("ConvertToPDF");
      HeadlessDisplay().ProcessMessages();
      ASSERT_TRUE(std::filesystem::exists(Pdf));
      const std::string Page = PdfText(Pdf);
      EXPECT_EQ(sxtest::MissingOfficeWords(T.Text, Page), "") << Page;
    }
    {
      SCOPED_TRACE("Ctrl+P to the File Printer");
      const std::string Printed = Out / (T.Name + ".prn");
      Main->DCMemo->SetFocus();
      sxtest::DrivePrinting(
          [] {
            HeadlessDisplay().KeyDown(VK_CONTROL);
            HeadlessDisplay().KeyPress('P');
            HeadlessDisplay().KeyUp(VK_CONTROL);
            HeadlessDisplay().ProcessMessages();
          },
          PrintToFile(Printed));
      ASSERT_TRUE(std::filesystem::exists(Printed));
      const std::string Page = PdfText(Printed);
      EXPECT_EQ(sxtest::MissingOfficeWords(T.Text, Page), "") << Page;
    }
  }
}

}  // namespace
