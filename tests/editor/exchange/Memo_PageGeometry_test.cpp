// A document's page (paper size, margins, turn) goes with it from the RTF
// import to the editor's RTF: readers lay the text out at the document's
// own width, not at their default page.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "editor/controls/DCMemo.h"
#include "editor/exchange/DCRtfImporter.h"
#include "support/MemoRtf.h"
#include "support/ScratchDir.h"
#include "platform/rtl/Streams.h"

namespace {

AnsiString Document(const AnsiString& PageWords) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + PageWords + " Hello\\par}";
}

void Import(TCustomDCMemo& M, const AnsiString& Rtf) {
  TStringStream In(Rtf);
  M.ImportFromStream(&In);
}

AnsiString ExportRtf(TCustomDCMemo& M, bool SelectionOnly = false) {
  TStringStream Out;
  M.ExportRtfToStream(&Out, SelectionOnly);
  return Out.DataString();
}

// The page's words the RTF writes: the line between the header's tables and
// the editor's "{\plain" group; "" when there is none.
AnsiString PageWordsOf(const AnsiString& Rtf) {
  const size_t Tables = Rtf.find("{\\colortbl"), Plain = Rtf.find("{\\plain");
  if (Tables == AnsiString::npos || Plain == AnsiString::npos) return "<no header>";
  const size_t From = Rtf.find("}\r\n\r\n", Tables);
  if (From == AnsiString::npos || From > Plain) return "<no header>";
  AnsiString Words = Rtf.substr(From + 5, Plain - From - 5);
  while (!Words.empty() && (Words.back() == '\n' || Words.back() == '\r')) Words.pop_back();
  return Words;
}

// No word of a page anywhere in the file.
bool WritesNoPage(const AnsiString& Rtf) {
  for (const char* W : {"\\paper", "\\marg", "\\landscape", "sxn"})
    if (Rtf.find(W) != AnsiString::npos) return false;
  return true;
}

struct TPageCase {
  const char* Name;
  const char* Read;     // the document's words
  const char* Written;  // the editor's RTF's words
};

const TPageCase PageCases[] = {
    {"LetterOneInch", "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440",
     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"},
    {"A4TwoCentimetres", "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134",
     "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134"},
    {"Landscape", "\\paperw15840\\paperh12240\\margl1440\\margr1440\\landscape",
     "\\paperw15840\\paperh12240\\margl1440\\margr1440\\landscape"},
    {"SomeValuesOnly", "\\margl720", "\\margl720"},
    // Word writes a section's own page after \sectd; the first section's is
    // the page the text starts on.
    {"FirstSectionOverrides",
     "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\sectd\\pgwsxn15840\\pghsxn12240"
     "\\marglsxn720\\margrsxn720\\lndscpsxn",
     "\\paperw15840\\paperh12240\\margl720\\margr720\\margt1440\\landscape"},
    {"LaterSectionIsItsOwn", "\\paperw12240\\margl1440 First\\sect\\sectd\\pgwsxn15840\\marglsxn720",
     "\\paperw12240\\margl1440"},
    {"OddValuesDropped", "\\paperw-12240\\paperh0\\margl40000\\margr31680\\margt\\margb1440",
     "\\margr31680\\margb1440"},
    {"OddSectionValueLeavesTheDocuments", "\\paperw12240\\sectd\\pgwsxn99999", "\\paperw12240"},
    {"InsideHeaderNotRead", "{\\header \\paperw15840 x}\\margl1440", "\\margl1440"},
    {"None", "", ""},
};

void PrintTo(const TPageCase& C, std::ostream* Os) { *Os << C.Name; }

class TMemoPageGeometry : public ::testing::TestWithParam<TPageCase> {};

}  // namespace

TEST_P(TMemoPageGeometry, ImportThenExportKeepsThePage) {
  const TPageCase& C = GetParam();
  TDCMemo M(nullptr);
  Import(M, Document(C.Read));
  // The words and their parameters are no text.
  const AnsiString Text = M.GetText();
  EXPECT_NE(Text.find("Hello"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find_first_of("-0123456789"), AnsiString::npos) << Text;
  const AnsiString Rtf = ExportRtf(M);
  if (*C.Written) EXPECT_EQ(PageWordsOf(Rtf), C.Written) << Rtf;
  else EXPECT_TRUE(WritesNoPage(Rtf)) << Rtf;
  // Read again, the editor's RTF gives the same page.
  std::string Again;
  const auto Back = sxtest::ReopenedFromRtf(M, &Again);
  EXPECT_EQ(Back->GetSource()->PageGeometry, M.GetSource()->PageGeometry) << Again;
}

INSTANTIATE_TEST_SUITE_P(Pages, TMemoPageGeometry, ::testing::ValuesIn(PageCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// What else happens to the editor's text decides whether the page stays.
TEST(TMemoPageGeometryLife, APageLastsAsLongAsItsDocument) {
  const AnsiString Letter = Document("\\paperw12240\\paperh15840\\margl1440\\margr1440");
  const AnsiString LetterWords = "\\paperw12240\\paperh15840\\margl1440\\margr1440";
  const sxtest::TScratchDir Dir("page");
  const std::string PlainFile = Dir / "plain.txt";
  std::ofstream(PlainFile, std::ios::binary) << "plain text\r\n";
  struct TStep {
    const char* Name;
    std::function<void(TDCMemo&)> Then;
    const char* Written;
  };
  const TStep Steps[] = {
      {"nothing", [](TDCMemo&) {}, LetterWords.c_str()},
      {"typed text replaces it", [](TDCMemo& M) { M.SetText("typed"); }, ""},
      {"a plain-text file imported",
       [](TDCMemo& M) { Import(M, "plain words"); }, ""},
      {"a plain-text file loaded", [&](TDCMemo& M) { M.LoadFromFile(PlainFile); }, ""},
      {"an RTF document without a page", [](TDCMemo& M) { Import(M, "{\\rtf1\\ansi Other\\par}"); }, ""},
      {"an RTF document of another page",
       [](TDCMemo& M) { Import(M, Document("\\paperw11906\\paperh16838")); }, "\\paperw11906\\paperh16838"},
      {"RTF pasted at the caret",
       [](TDCMemo& M) {
         TStringStream Rtf(Document("\\paperw15840\\landscape"));
         M.ImportRtf(&Rtf);
       },
       LetterWords.c_str()},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Name);
    TDCMemo M(nullptr);
    Import(M, Letter);
    S.Then(M);
    const AnsiString Rtf = ExportRtf(M);
    if (*S.Written) EXPECT_EQ(PageWordsOf(Rtf), S.Written) << Rtf;
    else EXPECT_TRUE(WritesNoPage(Rtf)) << Rtf;
  }
}

// A selection (the clipboard's RTF) is a piece of text, not the document.
TEST(TMemoPageGeometryLife, ASelectionIsWrittenWithoutThePage) {
  TDCMemo M(nullptr);
  Import(M, Document("\\paperw15840\\paperh12240\\landscape"));
  M.GetSource()->SelectAll();
  const AnsiString Rtf = ExportRtf(M, true);
  EXPECT_NE(Rtf.find("Hello"), AnsiString::npos) << Rtf;
  EXPECT_TRUE(WritesNoPage(Rtf)) << Rtf;
}

// The importer alone: a second document does not inherit the first's page.
TEST(TDCRtfImporterPage, EachImportStartsWithoutAPage) {
  TDCRtfImporter Imp;
  EXPECT_FALSE(Imp.PageGeometry().Given());
  Imp.Import(Document("\\paperw15840\\landscape"));
  TRtfPageGeometry Want;
  Want.PaperWidth = 15840;
  Want.Landscape = true;
  EXPECT_EQ(Imp.PageGeometry(), Want);
  Imp.Import(Document(""));
  EXPECT_FALSE(Imp.PageGeometry().Given());
}
