// The rich-edit link printed to the private scheduler's fixture queue: the
// job arrives under the printer's print title with as many pages as the
// link has.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/forms/Dialogs.h"
#include "tests/platform/cups/PrivateCups.h"
#include "printing/links/dxPSRELnk.h"
#include "tests/printing/links/LinksTestSupport.h"

namespace {

class RichLinkCupsTest : public linktest::LinksTest {
protected:
  static void SetUpTestSuite() {
    sxtest::TPrivateCups& C = sxtest::Cups();
    if (!C.Ready()) return;
    const std::string Ppd = std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd";
    C.Admin("lpadmin -p Office -E -v sxtest:/sink -P " + sxtest::ShellQuote(Ppd));
    C.Admin("lpadmin -d Office");
  }
  static void TearDownTestSuite() { sxtest::CupsHolder().reset(); }
  void SetUp() override {
    linktest::LinksTest::SetUp();
    if (!sxtest::Cups().Ready()) GTEST_SKIP() << "no private CUPS scheduler: " << sxtest::Cups().Why();
    UsePrinters(spCups | spFilePrinter);
  }
};

// The newest job of the queue and its name, as the scheduler reports them.
std::pair<int, std::string> NewestJob(const char* Queue) {
  std::pair<int, std::string> R{0, ""};
  http_t* Http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
  if (!Http) return R;
  cups_job_t* Jobs = nullptr;
  const int N = cupsGetJobs2(Http, &Jobs, Queue, 0, CUPS_WHICHJOBS_ALL);
  for (int I = 0; I < N; ++I)
    if (Jobs[I].id > R.first) R = {Jobs[I].id, Jobs[I].title ? Jobs[I].title : ""};
  cupsFreeJobs(N, Jobs);
  httpClose(Http);
  return R;
}

// The PDF the queue's sink writes for job Id, once it is there (at most 30
// seconds are waited for it).
std::filesystem::path JobPdf(int Id) {
  const std::filesystem::path Pdf = sxtest::Cups().Out() / ("job-" + std::to_string(Id) + ".pdf");
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(Pdf) && std::chrono::steady_clock::now() < End)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return Pdf;
}

TEST_F(RichLinkCupsTest, TheDocumentArrivesWithItsTitleAndPageCount) {
  LoadLines(200);
  TdxRichEditReportLink* L = AddRichLink();
  TdxPrintDevice* D = PrintDevice();
  const Integer Office = D->FindPrinterIndex("Office", "");
  ASSERT_GE(Office, 0);
  D->SetPrinterIndex(Office);
  D->FileName = "";
  Printer->PrintTitle = "Rich edit report";
  // The default margins lie outside this queue's printable area: "No"
  // prints nothing and Print says so; "Yes" raises them and prints.
  {
    TDialogScript Script;
    Script.Then(IDNO);
    const int Before = NewestJob("Office").first;
    EXPECT_FALSE(L->Print(false));
    EXPECT_EQ(NewestJob("Office").first, Before);
    ASSERT_EQ(Script.Asked().size(), 1u);
  }
  TDialogScript Script;
  Script.Then(IDYES);
  ASSERT_TRUE(L->Print(false));
  ASSERT_GT(L->GetPageCount(), 1);
  const auto [Id, Title] = NewestJob("Office");
  ASSERT_GT(Id, 0);
  EXPECT_EQ(Title, "Rich edit report");
  const std::filesystem::path Pdf = JobPdf(Id);
  ASSERT_TRUE(std::filesystem::exists(Pdf));
  int Pages = -1;
  devtest::PdfPageSizes(Pdf.string(), &Pages);
  EXPECT_EQ(Pages, L->GetPageCount());
}


// Pages 2 and 3 in two collated copies: the printer sends the pages itself,
// so the queue's document holds 2, 3, 2, 3 (and asks for one copy of it).
TEST_F(RichLinkCupsTest, PagesTwoToThreeInTwoCollatedCopiesArriveAsOneJob) {
  LoadLines(200);
  TdxRichEditReportLink* L = AddRichLink();
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(D->FindPrinterIndex("Office", ""));
  D->FileName = "";
  Printer->PrintTitle = "Pages two and three";
  TDialogScript Script;
  Script.Then(IDYES);  // raise the margins into the queue's printable area
  const int Before = NewestJob("Office").first;
  ASSERT_TRUE(Printer->PrintPages("2-3", 0, 2, true, L));
  ASSERT_GE(L->GetPageCount(), 3);
  const auto [Id, Title] = NewestJob("Office");
  ASSERT_GT(Id, Before) << "no job arrived";
  EXPECT_EQ(Title, "Pages two and three");
  const std::filesystem::path Pdf = JobPdf(Id);
  ASSERT_TRUE(std::filesystem::exists(Pdf));
  int Pages = -1;
  devtest::PdfPageSizes(Pdf.string(), &Pages);
  ASSERT_EQ(Pages, 4) << "pages 2, 3, 2, 3";
  std::vector<std::string> Text;
  for (int P = 1; P <= 4; ++P)
    Text.push_back(sxtest::RunCommand("pdftotext -f " + std::to_string(P) + " -l " + std::to_string(P) +
                                      " " + sxtest::ShellQuote(Pdf.string()) + " -"));
  EXPECT_EQ(Text[0], Text[2]) << "collated";
  EXPECT_EQ(Text[1], Text[3]);
  EXPECT_NE(Text[0], Text[1]);
  EXPECT_EQ(Text[0].find("number 1\n"), std::string::npos) << "page 1 is not printed";
  EXPECT_NE(Text[0].find("Line of text number"), std::string::npos);
}

// Sinhala and Gujarati documents (pandoc's and LibreOffice's forms, their
// lines full) printed to the queue: the rich edit lays each line out for
// the printer and the printer draws it, shaped and in the face the text
// layer picks for the script, so every word of the job ends inside the
// text rectangle; a line measured otherwise than it is drawn runs past the
// margin and loses its last word to the paper's clip.
TEST_F(RichLinkCupsTest, LinesOfShapedScriptsEndInsideTheMargin) {
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(D->FindPrinterIndex("Office", ""));
  D->FileName = "";
  for (const char* Doc : {"ltr_sinhala_pandoc.rtf", "ltr_sinhala_libreoffice.rtf", "ltr_gujarati_pandoc.rtf",
                          "ltr_gujarati_libreoffice.rtf", "ltr_malayalam_pandoc.rtf"}) {
    SCOPED_TRACE(Doc);
    Rich->GetLines()->LoadFromFile(std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/" + Doc);
    TdxRichEditReportLink* L = AddRichLink();
    Printer->PrintTitle = Doc;
    TDialogScript Script;
    Script.Then(IDYES);  // raise the margins into the queue's printable area
    const int Before = NewestJob("Office").first;
    ASSERT_TRUE(L->Print(false));
    const auto [Id, Title] = NewestJob("Office");
    ASSERT_GT(Id, Before) << "no job arrived";
    const std::filesystem::path Pdf = JobPdf(Id);
    ASSERT_TRUE(std::filesystem::exists(Pdf));
    const auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(L->GetRenderInfo());
    ASSERT_GT(Info->PageCount(), 0);
    const double Right = Info->REPages(0)->TextRect.Right / 20.0;   // points from the page's left
    const std::string Boxes = sxtest::RunCommand("pdftotext -bbox " + sxtest::ShellQuote(Pdf.string()) + " -");
    const std::regex Word(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    int Words = 0;
    for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It, ++Words)
      EXPECT_LE(std::stod((*It)[1].str()), Right + 0.5) << (*It)[2].str();
    EXPECT_GE(Words, 4);
    Printer->DeleteLink(L->GetIndex());
  }
}

}  // namespace
