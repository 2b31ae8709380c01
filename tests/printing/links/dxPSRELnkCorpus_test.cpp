// The rich-edit link prints every character once: each corpus document
// printed through the link to the File Printer holds all of the rich edit's
// visible words in order (compared with pdftotext), and the preview's pages
// painted after the print still cover the whole text.
#include "tests/printing/links/LinksTestSupport.h"



#include "platform/gdi/Bitmap.h"
#include "printing/device/dxPrnDev.h"
#include "tests/support/TestFiles.h"

namespace linktest {
namespace {

bool IsWordChar(char32_t C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

// The words of the text: runs of ASCII letters and digits (anything else,
// accented letters too, parts them, in the rich edit's text and in the
// PDF's alike).
template <class TChars>
std::vector<std::string> Words(const TChars& Text) {
  std::vector<std::string> R;
  std::string W;
  for (auto C : Text) {
    if (IsWordChar(char32_t(C))) {
      W += char(C);
    } else if (!W.empty()) {
      R.push_back(std::move(W));
      W.clear();
    }
  }
  if (!W.empty()) R.push_back(W);
  return R;
}

// The first of Want's words that the PDF's text does not hold after the
// ones before it, or -1 when it holds all of them in order. The PDF's
// letters are compared without its word breaks (a superscript ends a line
// of pdftotext's output in mid-word), and a word must follow the one
// before within a reach: list numbers, page footers and the text inside
// pictures lie between, a lost page does not.
long FirstMissingWord(const std::vector<std::string>& Want, const std::string& PdfText) {
  std::string Letters;
  for (char C : PdfText)
    if (IsWordChar(char32_t(static_cast<unsigned char>(C)))) Letters += C;
  constexpr std::size_t Reach = 6000;
  std::size_t At = 0;
  for (std::size_t I = 0; I < Want.size(); ++I) {
    const std::size_t Found = Letters.find(Want[I], At);
    if (Found == std::string::npos || Found - At > Reach) return long(I);
    At = Found + Want[I].size();
  }
  return -1;
}

std::string Around(const std::vector<std::string>& W, long I) {
  std::string S;
  for (long J = std::max(0L, I - 5); J < std::min<long>(long(W.size()), I + 6); ++J)
    S += (J == I ? "[" : "") + W[std::size_t(J)] + (J == I ? "] " : " ");
  return S;
}

class RichCorpusTest : public LinksTest {
protected:
  TdxPSREReportLinkRenderInfo* Info(TBasedxReportLink* L) {
    return static_cast<TdxPSREReportLinkRenderInfo*>(L->GetRenderInfo());
  }
  // The pages' ranges join without gap or overlap and end at the text's end.
  void ExpectWholeText(TBasedxReportLink* L, const char* When) {
    SCOPED_TRACE(When);
    TdxPSREReportLinkRenderInfo* R = Info(L);
    const LONG Length = LONG(SendMessageA(Rich->Handle(), WM_GETTEXTLENGTH, 0, 0));
    if (Length == 0) return;
    ASSERT_GT(R->PageCount(), 0);
    EXPECT_EQ(R->REPages(0)->StartChar, 0);
    for (Integer I = 1; I < R->PageCount(); ++I)
      EXPECT_EQ(R->REPages(I)->StartChar, R->REPages(I - 1)->EndChar) << "page " << I;
    EXPECT_EQ(R->REPages(R->PageCount() - 1)->EndChar, Length);
    EXPECT_FALSE(R->StoppedShort());
  }
};

TEST_F(RichCorpusTest, EveryCorpusDocumentPrintsAllItsWordsInOrder) {
  const auto Dir = CorpusDir();
  if (!std::filesystem::exists(Dir)) GTEST_SKIP() << "corpus absent: " << Dir;
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    if (E.path().extension() == ".rtf") Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  ASSERT_FALSE(Names.empty());
  IsPrinterAvailable(true);
  TdxRichEditReportLink* L = AddRichLink();
  Printer->Options.Exclude(cpoAutoRebuildBeforePrint);
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    LoadCorpus(Name);
    L->RebuildReportWithPreview();
    // What the rich edit lays out: its text without the hidden runs.
    const std::vector<std::string> Want = Words(Rich->Document().PlainText());
    if (Want.empty()) continue;
    const std::string Pdf = OutPdf("corpus-print.pdf");
    PrintDevice()->FileName = Pdf;
    ASSERT_TRUE(L->Print(false));
    int Status = -1;
    const std::string Text = sxtest::RunCommand("pdftotext -raw " + sxtest::ShellQuote(Pdf) + " -", &Status, 120);
    ASSERT_EQ(Status, 0) << "pdftotext failed";
    const long Missing = FirstMissingWord(Want, Text);
    EXPECT_EQ(Missing, -1) << Want.size() << " words; the first one missing: " << Around(Want, Missing);
    ExpectWholeText(L, "after the print");
    // The preview paints the pages as they stand after the print.
    TBitmap Bmp;
    Bmp.SetSize(200, 280);
    for (Integer P = 0; P < L->GetPageCount(); ++P)
      Printer->PaintPage(Bmp.Canvas(), P, {0, 0, 200, 280}, {0, 0, 200, 280});
    ExpectWholeText(L, "after painting the preview's pages");
  }
}

}  // namespace
}  // namespace linktest
