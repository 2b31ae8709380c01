// Whole pages of a paginated report drawn by the renderer: on a 96-dpi
// screen bitmap at 100 % and 200 %, and through the File Printer to PDF
// (read back with pdftoppm). The report: 4 x 3 inch paper, quarter-inch
// margins, a title on the first page, header and footer bands, page header
// titles, rows of coloured cells with text, a group and an overlay.
#include <gtest/gtest.h>

#include <string>

#include "PageLinkSupport.h"
#include "ReportTestSupport.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/printers/PrintTestSupport.h"
#include "printing/core/dxBkGnd.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using rptest::Rgb;
using rptest::TPageLink;

class PageRenderTest : public rptest::ReportTest {};

// Report units: 4800 an inch, so 50 a screen pixel.
constexpr Integer Px = 50;
constexpr Integer RowH = 24 * Px;
constexpr Integer SheetW = 168 * Px;  // the printable width, 3.5 inches
const TColor RowColors[] = {TColor(0xE0E0FF), TColor(0xD0FFD0)};

// Twenty-two rows: 8 on the first page (title and bands), 9 on the second,
// 5 on the third.
void BuildReport(TPageLink& L) {
  TdxPrinterPage* P = L.Page.get();
  P->SetMeasurementUnits(muMillimeters);
  P->SetPageSize({101600, 76200});
  P->SetMargins({6350, 6350, 6350, 6350});
  P->SetHeader(1270);
  P->SetFooter(1270);
  P->ReverseTitlesOnEvenPages = true;
  P->GetPageHeader()->GetLeftTitle()->SetText("Left title page [P] wide");
  P->GetPageHeader()->GetRightTitle()->SetText("R");
  P->GetPageFooter()->GetCenterTitle()->SetText("- [P] -");
  L.TitleMode = tmOnFirstPage;
  L.TitleText = "Quarterly report";
  L.TitlePixels = 24;
  L.HeaderBand = L.FooterBand = true;
  L.Root()->BoundsRect = {0, 0, SheetW, 0};
  for (Integer I = 0; I < 22; ++I) {
    TdxReportCell* C = L.AddCell({0, I * RowH, SheetW, (I + 1) * RowH}, RowColors[I % 2]);
    C->CellSides = csBottom;
    auto* S = new TdxReportCellString(C);
    S->BoundsRect = {4 * Px, 0, 100 * Px, RowH};
    S->SetText("Row " + std::to_string(I + 1));
    S->CellSides = 0;
    L.VertCandidates.push_back(I * RowH);
  }
  // A group with a caption in the standard look on row 3.
  auto* G = new TdxReportGroup(L.Root()->Cells(2));
  G->BoundsRect = {100 * Px, 2 * Px, 160 * Px, RowH - 2 * Px};
  G->Caption = "Group";
  G->LookAndFeel = L.Cells()->LookAndFeel;
  TdxReportCell* Header = L.Cells()->HeaderCell();
  Header->BoundsRect = {0, 0, SheetW, 12 * Px};
  auto* H = new TdxReportCell(Header);
  H->BoundsRect = {0, 0, SheetW, 12 * Px};
  H->Transparent = false;
  H->SetColor(clNavy);
  TdxReportCell* Footer = L.Cells()->FooterCell();
  Footer->BoundsRect = {0, 0, SheetW, 12 * Px};
  auto* F = new TdxReportCell(Footer);
  F->BoundsRect = {0, 0, SheetW, 12 * Px};
  F->Transparent = false;
  F->SetColor(clMaroon);
  // An overlay mark on the second page's first row.
  auto* O = new TdxReportCell(L.Cells()->AddOverlay());
  O->BoundsRect = {150 * Px, 9 * RowH + 4 * Px, 160 * Px, 9 * RowH + 14 * Px};
  O->Transparent = false;
  O->SetColor(clRed);
  O->CellSides = 0;
  HDC Screen = GetDC(nullptr);
  L.GetRenderer()->BeginDrawing(Screen);
  L.Cells()->PrepareGroupLookAndFeels(Screen);
  G->CaptionTextWidth = G->CalculateCaptionTextWidth(Screen) * Px;
  L.GetRenderer()->EndDrawing();
  ReleaseDC(nullptr, Screen);
  L.Cells()->LookAndFeel->CaptionHeight *= Px;
  L.Paginate();
}

// The page at AZoom percent on a white screen bitmap.
std::unique_ptr<rptest::TScreenPage> Render(TPageLink& L, Integer APage, Integer AZoom) {
  auto Page = std::make_unique<rptest::TScreenPage>(384 * AZoom / 100, 288 * AZoom / 100);
  L.GetRenderer()->RenderPage(Page->Canvas(), {0, 0, Page->Width(), Page->Height()}, APage, APage, AZoom);
  return Page;
}

TEST_F(PageRenderTest, AReportIsCutIntoThreePagesWithItsBands) {
  TPageLink L;
  BuildReport(L);
  auto* RI = L.Info();
  ASSERT_EQ(RI->PageCount(), 3);
  EXPECT_EQ(RI->VertBreaks, (TIntegers{0, 8 * RowH, 17 * RowH, 22 * RowH}));
  EXPECT_TRUE(RI->BandsFit);
  EXPECT_EQ(RI->Pages(0)->ContentOrigin, (TPoint{24 * Px, 48 * Px}));
  EXPECT_EQ(RI->Pages(1)->ContentOrigin, (TPoint{24 * Px, 24 * Px}));
}

TEST_F(PageRenderTest, PagesOnTheScreenMatchTheirGoldens) {
  TPageLink L;
  BuildReport(L);
  for (Integer I = 0; I < 3; ++I) {
    auto Page = Render(L, I, 100);
    const std::string Name = "page" + std::to_string(I + 1) + ".png";
    // Margins, title, header band, cells, their text and the footer band.
    rptest::ExpectGoldenPoints(*Page, Name,
                               {{5, 5}, {30, 12}, {200, 30}, {30, 55}, {100, 70}, {30, 80}, {10, 150}, {40, 150},
                                {200, 200}, {300, 250}, {200, 268}, {380, 280}, {48, 64}, {60, 100}, {150, 276}});
  }
  EXPECT_EQ(L.CustomDrawnPages, (std::vector<Integer>{0, 1, 2}));
}

TEST_F(PageRenderTest, ThePageLayoutOnTheScreen) {
  TPageLink L;
  BuildReport(L);
  auto P1 = Render(L, 0, 100);
  // Page 1: the title band (24 px), then the header band (12 px, navy),
  // then rows of 24 px from y 60.
  EXPECT_EQ(P1->Pixel(30, 54), Rgb(clNavy));
  EXPECT_EQ(P1->Pixel(150, 62), Rgb(RowColors[0]));
  EXPECT_EQ(P1->Pixel(150, 88), Rgb(RowColors[1]));
  // Footer band after 8 rows: 60 + 192 = 252 .. 264.
  EXPECT_EQ(P1->Pixel(100, 258), Rgb(clMaroon));
  EXPECT_EQ(P1->Pixel(100, 268), RGB(255, 255, 255)) << "the bottom margin";
  EXPECT_EQ(P1->Pixel(10, 100), RGB(255, 255, 255)) << "the screen gets no page background";
  // The overlay on the second page's first row.
  auto P2 = Render(L, 1, 100);
  EXPECT_EQ(P2->Pixel(24 + 155, 24 + 12 + 9), Rgb(clRed));
  // The last page: the footer band right under its fifth row (y 36 + 120).
  auto P3 = Render(L, 2, 100);
  EXPECT_EQ(P3->Pixel(100, 36 + 5 * 24 - 2), Rgb(RowColors[0]));
  EXPECT_EQ(P3->Pixel(100, 36 + 5 * 24 + 6), Rgb(clMaroon));
  EXPECT_EQ(P3->Pixel(100, 230), RGB(255, 255, 255)) << "not at the bottom of the page";
}

// Ink (dark pixels) in the left and right thirds of the page header area.
std::pair<int, int> HeaderInk(rptest::TScreenPage& P) {
  int Left = 0, Right = 0;
  for (int Y = 8; Y < 24; ++Y)
    for (int X = 24; X < 360; ++X)
      if (GetRValue(P.Pixel(X, Y)) < 128) (X < 136 ? Left : X >= 248 ? Right : Left) += X < 136 || X >= 248;
  return {Left, Right};
}

TEST_F(PageRenderTest, EvenPagesSwapTheLeftAndRightTitles) {
  TPageLink L;
  BuildReport(L);
  auto P1 = Render(L, 0, 100);
  auto P2 = Render(L, 1, 100);
  const auto [L1, R1] = HeaderInk(*P1);
  const auto [L2, R2] = HeaderInk(*P2);
  EXPECT_GT(L1, 3 * R1) << "page 1: the long left title on the left";
  EXPECT_GT(R2, 3 * L2) << "page 2: the long left title on the right";
  L.Page->ReverseTitlesOnEvenPages = false;
  auto P2b = Render(L, 1, 100);
  const auto [L3, R3] = HeaderInk(*P2b);
  EXPECT_GT(L3, 3 * R3);
}

TEST_F(PageRenderTest, TwiceTheZoomDrawsTheSamePageTwiceAsLarge) {
  TPageLink L;
  BuildReport(L);
  auto P = Render(L, 0, 200);
  rptest::ExpectGoldenPoints(*P, "page1-200.png", {{60, 24}, {60, 108}, {300, 124}, {300, 176}, {200, 516}, {760, 560}});
  EXPECT_EQ(P->Pixel(60, 108), Rgb(clNavy));
  EXPECT_EQ(P->Pixel(300, 124), Rgb(RowColors[0]));
  EXPECT_EQ(P->Pixel(200, 516), Rgb(clMaroon));
}

TEST_F(PageRenderTest, AHiddenEmptyPageDrawsNothing) {
  TPageLink L;
  L.Info()->Printable = {0, 0};
  L.Page->SetMeasurementUnits(muMillimeters);
  L.Page->SetPageSize({101600, 76200});
  L.CanHide = L.HideEmpty = true;
  L.AddCell({0, 0, 1000, 1000}, clBlue);
  L.AddCell({0, 30000, 1000, 31000}, clBlue);  // the second page is empty
  L.Paginate();
  ASSERT_EQ(L.Info()->PageCount(), 3);
  ASSERT_EQ(L.Info()->GetEmptyPageCount(), 1);
  // Visible page 1 is real page 2; real page 1 is never drawn.
  EXPECT_EQ(L.Info()->GetPageIndexes(1), (TPoint{2, 1}));
  auto Second = Render(L, 1, 100);
  EXPECT_EQ(Second->Pixel(30, 30), Rgb(clBlue)) << "visible page 1 shows the real third page";
  EXPECT_FALSE(L.Info()->IsPageVisible(1));
  EXPECT_EQ(L.CustomDrawnPages, (std::vector<Integer>{1}));
}

// The pages printed: the File Printer's PDF, at 96 dpi through pdftoppm,
// against the same goldens' chosen pixels; the printer also gets the page
// background.
TEST_F(PageRenderTest, PagesThroughTheFilePrinterMatchTheScreen) {
  sxtest::TSpoolerScope Scope;
  sxtest::TScratchDir Dir("reportpages");
  const std::string Pdf = Dir / "report.pdf";
  TPageLink L;
  BuildReport(L);
  L.Page->GetBackground()->SetMode(bmBrush);
  L.Page->GetBackground()->GetBrush()->SetColor(TColor(0xC0FFFF));
  {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    DOCINFOA Doc;
    Doc.lpszOutput = Pdf.c_str();
    ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
    const int Dpi = GetDeviceCaps(Dc.Get(), LOGPIXELSX);
    for (Integer I = 0; I < 3; ++I) {
      ASSERT_GT(StartPage(Dc.Get()), 0);
      TCanvas C;
      C.SetHandle(Dc.Get());
      L.GetRenderer()->RenderPage(&C, {0, 0, 4 * Dpi, 3 * Dpi}, I, I, 100);
      C.SetHandle(nullptr);
      ASSERT_GT(EndPage(Dc.Get()), 0);
    }
    ASSERT_GT(EndDoc(Dc.Get()), 0);
  }
  EXPECT_NE(sxtest::RunCommand("qpdf --check " + sxtest::ShellQuote(Pdf) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  for (Integer I = 0; I < 3; ++I) {
    const sxtest::TPpm P = sxtest::RenderPdfPage(Pdf, I + 1, 96, Dir);
    ASSERT_GT(P.Width, 380);
    if (const char* D = std::getenv("SX_SHOTS_DIR"); D && *D)
      std::filesystem::copy_file(Dir / ("page" + std::to_string(I + 1) + ".ppm"),
                                 std::string(D) + "/report-pdf-page" + std::to_string(I + 1) + ".ppm",
                                 std::filesystem::copy_options::overwrite_existing);
    using sxtest::Near;
    EXPECT_TRUE(Near(P.Pixel(5, 5), RGB(255, 255, 192))) << "the page background, page " << I + 1;
    EXPECT_TRUE(Near(P.Pixel(150, I == 0 ? 62 : 38), Rgb(RowColors[0]))) << I;
    EXPECT_TRUE(Near(P.Pixel(30, I == 0 ? 54 : 30), Rgb(clNavy))) << I;
  }
  const sxtest::TPpm Last = sxtest::RenderPdfPage(Pdf, 3, 96, Dir);
  EXPECT_TRUE(sxtest::Near(Last.Pixel(100, 36 + 5 * 24 + 6), Rgb(clMaroon))) << "the footer band under the last row";
}

}  // namespace
