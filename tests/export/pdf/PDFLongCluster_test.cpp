// A letter under a long run of combining marks (stacked diacritics, as in
// text from the web or a damaged file) converted to PDF on the three roads
// a user takes: it finishes in about the time any short text does, and the
// text layer keeps every mark. The longest runs go through a face whose
// marks attach to their letter.
#include <fstream>
#include "PdfTestSupport.h"
#include "export/HarnessRun.h"
#include "platform/rtl/CodePages.h"

using namespace pdftest;

namespace {

const int Marks = 10000;

// Far above the second or two the conversion takes; the time grew with the
// cube of the marks, and 10,000 ran for many minutes.
const int ConversionSeconds = 90;

// In a face that attaches each mark to its letter (Courier New's, the plain
// text's), the shaper's time grew with the square of the marks: 200,000
// took minutes where they now take seconds.
const int AttachedMarks = 200000;
const int AttachedSeconds = 60;

struct TLongClusterCase {
  const char* Name;
  const char* Extension;
  sxtest::THarnessInput Input;
  int Marks = ::Marks;
  const char* Face = "Arial";  // the RTF's
  int Seconds = ConversionSeconds;
};

std::ostream& operator<<(std::ostream& Os, const TLongClusterCase& C) { return Os << C.Name; }

class LongCluster : public ::testing::TestWithParam<TLongClusterCase> {};

void WriteInput(const std::string& File, const TLongClusterCase& C) {
  std::ofstream Out(File, std::ios::binary);
  if (std::string(C.Extension) == "txt") {
    Out << "a";
    for (int I = 0; I < C.Marks; ++I) Out << "\xCC\x81";  // U+0301 in UTF-8
  } else {
    Out << "{\\rtf1\\ansi{\\fonttbl{\\f0 " << C.Face << ";}}\\f0\\fs20 a";
    for (int I = 0; I < C.Marks; ++I) Out << "\\u769?";
    Out << "}";
  }
}

TEST_P(LongCluster, MarksConvertInTimeAndReadBackWhole) {
  const TLongClusterCase& C = GetParam();
  TTempDir Dir;
  const std::string In = Dir.File(std::string("marks.") + C.Extension);
  WriteInput(In, C);
  const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File("out.pdf"), C.Input, C.Seconds);
  ASSERT_EQ(R.Status, 0) << "not done within " << C.Seconds << " s: " << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  ASSERT_TRUE(QpdfAccepts(R.Files[0]));
  const WideString Text = UTF8Decode(PdfToText(R.Files[0]));
  std::size_t Letters = 0, Accents = 0;
  for (char16_t U : Text) {
    Letters += U == u'a';
    Accents += U == u'\u0301';
  }
  EXPECT_EQ(Letters, 1u);
  EXPECT_EQ(Accents, std::size_t(C.Marks));
}

const TLongClusterCase Cases[] = {
    {"TextOnTheBatchRoad", "txt", sxtest::THarnessInput::Editor},
    {"TextOnTheMainWindowRoad", "txt", sxtest::THarnessInput::MainWindow},
    {"RtfOnTheBatchRoad", "rtf", sxtest::THarnessInput::Editor},
    {"RtfOnTheMainWindowRoad", "rtf", sxtest::THarnessInput::MainWindow},
    {"RtfOnTheRichEditRoad", "rtf", sxtest::THarnessInput::InputRtf},
    {"AttachedMarksTextOnTheBatchRoad", "txt", sxtest::THarnessInput::Editor, AttachedMarks, "", AttachedSeconds},
    {"AttachedMarksRtfOnTheBatchRoad", "rtf", sxtest::THarnessInput::Editor, AttachedMarks, "Courier New",
     AttachedSeconds},
    {"AttachedMarksRtfOnTheRichEditRoad", "rtf", sxtest::THarnessInput::InputRtf, AttachedMarks, "Courier New",
     AttachedSeconds},
};

INSTANTIATE_TEST_SUITE_P(Roads, LongCluster, ::testing::ValuesIn(Cases),
                         [](const auto& I) { return std::string(I.param.Name); });

}  // namespace
