// Combining marks in the PDF's text layer: each harakah, shadda or
// Shahmukhi zer and pesh reads back on the letter it was typed after, also
// in the words that end a line or open the next. A document whose every
// word carries marks, in right-to-left and left-to-right paragraphs that
// wrap over many lines, reads back word for word on every road.
#include <cstring>
#include "PdfTestSupport.h"
#include "export/HarnessRun.h"
#include "platform/rtl/CodePages.h"

using namespace pdftest;

namespace {

std::string Fixture(const std::string& Name) { return std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/" + Name; }

}  // namespace

TEST(PdfMarksText, MarksStayOnTheirLettersAcrossLineEndsOnEveryRoad) {
  const std::string In = Fixture("rtl_marks_line_ends.rtf");
  const std::string Want = Words(UTF8Encode(RtfRead(ReadFile(In)).PlainText()));
  ASSERT_GT(Want.size(), 1000u);
  for (const auto Road :
       {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    TTempDir Dir;
    const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File("out"), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    for (const char* Mode : {"", "-layout"}) {
      SCOPED_TRACE(std::string("pdftotext ") + Mode);
      const std::string Got = ReadWords(PdfToText(R.Files[0], Mode));
      std::size_t Same = 0;
      while (Same < Got.size() && Same < Want.size() && Got[Same] == Want[Same]) ++Same;
      const std::size_t From = Want.rfind(' ', Same) == std::string::npos ? 0 : Want.rfind(' ', Same) + 1;
      EXPECT_EQ(Got.substr(From, 80), Want.substr(From, 80)) << "the texts part at byte " << Same;
    }
  }
}
