// LibreOffice's own letter and fax templates, saved by it as RTF, opened in
// the main window: Convert to PDF and Ctrl+P to the File Printer put every
// word of LibreOffice's text of the template on the page, the placeholders
// of its MACROBUTTON fields and the text of its frames among them. Word's
// text boxes and its SYMBOL field without a result come out as LibreOffice
// shows them, the box's words once. Skipped without LibreOffice Writer or
// pdftotext.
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

  // Opens the document, then Convert to PDF and Ctrl+P to the File Printer:
  // each road's name and its page text.
  std::vector<std::pair<std::string, std::string>> ConvertAndPrint(const std::string& Rtf, const std::string& Name) {
    std::vector<std::pair<std::string, std::string>> Pages;
    EXPECT_TRUE(Main->LoadDocument(Rtf));
    const std::string Pdf = Out / (Name + ".pdf");
    {
      // The input editor keeps no pictures: a template with a logo is
      // written without it and the notice says so.
      TDialogScript Script;
      Script.ThenFile(Pdf).Then(IDOK);
      Click("ConvertToPDF");
      HeadlessDisplay().ProcessMessages();
      for (std::size_t I = 1; I < Script.Asked().size(); ++I)
        EXPECT_EQ(Script.Asked()[I].Caption, "Figures left out") << Script.Asked()[I].Text;
    }
    EXPECT_TRUE(std::filesystem::exists(Pdf));
    Pages.emplace_back("Convert to PDF", PdfText(Pdf));
    const std::string Printed = Out / (Name + ".prn");
    Main->DCMemo->SetFocus();
    sxtest::DrivePrinting(
        [] {
          HeadlessDisplay().KeyDown(VK_CONTROL);
          HeadlessDisplay().KeyPress('P');
          HeadlessDisplay().KeyUp(VK_CONTROL);
          HeadlessDisplay().ProcessMessages();
        },
        PrintToFile(Printed));
    EXPECT_TRUE(std::filesystem::exists(Printed));
    Pages.emplace_back("Ctrl+P to the File Printer", PdfText(Printed));
    return Pages;
  }
};

TEST_F(OfficeTemplatesTest, ConvertAndPrintShowEveryWordOfTheTemplate) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const auto& Templates = sxtest::OfficeTemplates();
  if (Templates.empty()) GTEST_SKIP() << "LibreOffice Writer or its templates are not installed";
  for (const sxtest::TOfficeTemplate& T : Templates) {
    SCOPED_TRACE(T.Name);
    for (const auto& [Road, Page] : ConvertAndPrint(T.Rtf, T.Name)) {
      SCOPED_TRACE(Road);
      EXPECT_EQ(sxtest::MissingOfficeWords(T.Text, Page), "") << Page;
    }
  }
}

TEST_F(OfficeTemplatesTest, ConvertAndPrintShowWordsTextBoxOnce) {
  const std::string Rtf = SX_SOURCE_DIR "/tests/fixtures/rtf/word_text_boxes.rtf";
  const std::string Office = sxtest::OfficePageText(Rtf);
  if (Office.empty()) GTEST_SKIP() << "LibreOffice Writer or pdftotext is not installed";
  for (const auto& [Road, Page] : ConvertAndPrint(Rtf, "word_text_boxes")) {
    SCOPED_TRACE(Road);
    EXPECT_EQ(sxtest::MissingOfficeWords(Office, Page), "") << Page;
    EXPECT_EQ(sxtest::MissingOfficeWords(Page, Office), "") << "words LibreOffice does not show:\n" << Page;
  }
}

}  // namespace
