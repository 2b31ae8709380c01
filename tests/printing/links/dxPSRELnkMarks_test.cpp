// Combining marks printed through the rich-edit link to the File Printer
// (the road of the main window's print and of Ctrl+P): each harakah, shadda
// or Shahmukhi zer and pesh reads back in the PDF's text on the letter it
// was typed after, also in the words that end a line or open the next.
#include "tests/printing/links/LinksTestSupport.h"

#include <cstring>
#include <sstream>

#include "platform/richedit/RtfReader.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/TestFiles.h"
#include "support/PdfReadBack.h"

namespace linktest {
namespace {

TEST_F(LinksTest, PrintedMarksStayOnTheirLettersAcrossLineEnds) {
  const std::string In = std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/rtl_marks_line_ends.rtf";
  const std::vector<std::string> Want = sxtest::SpacedWords(UTF8Encode(RtfRead(sxtest::ReadFile(In)).PlainText()));
  ASSERT_GT(Want.size(), 100u);
  IsPrinterAvailable(true);
  Rich->GetLines()->LoadFromFile(In);
  TdxRichEditReportLink* L = AddRichLink();
  ASSERT_NE(L, nullptr);
  const std::string Pdf = OutPdf("marks.pdf");
  PrintDevice()->FileName = Pdf;
  ASSERT_TRUE(L->Print(false));
  for (const char* Mode : {"", "-layout "}) {
    SCOPED_TRACE(std::string("pdftotext ") + Mode);
    int Status = -1;
    const std::string Text = sxtest::RunCommand("pdftotext " + std::string(Mode) + sxtest::ShellQuote(Pdf) + " -", &Status, 120);
    ASSERT_EQ(Status, 0) << "pdftotext failed";
    sxtest::ExpectSameWords(sxtest::SpacedWords(Text), Want);
  }
}

}  // namespace
}  // namespace linktest
