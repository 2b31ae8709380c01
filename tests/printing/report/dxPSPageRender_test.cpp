// Whole pages of a paginated report drawn by the renderer: on a 96-dpi
// screen bitmap at 100 % and 200 %, and through the File Printer to PDF
// (read back with pdftoppm). The report: 4 x 3 inch paper, quarter-inch
// margins, a title on the first page, header and footer bands, page header
// titles, rows of coloured cells with text, a group and an overlay. Every
// text is in Arial. Margins of 5 mm are 945 report units (18.9 pixels).
#include <gtest/gtest.h>

#include <string>

#include "PageLinkSupport.h"
#include "ReportTestSupport.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/printers/PrintTestSupport.h"
#include "printing/core/dxBkGnd.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSShapes.h"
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
constexpr Integer SheetW = 340 * Px;
const TColor RowColors[] = {TColor(0xE0E0FF), TColor(0xD0FFD0)};

// Twenty-two rows: 8 on the first page (title and bands), 9 on the second,
// 5 on the third.
void BuildReport(TPageLink& L) {
  TdxPrinterPage* P = L.Page.get();
  P->SetMeasurementUnits(muMillimeters);
  P->SetPageSize({101600, 76200});
  P->SetHeader(1300);
  P->SetFooter(1300);
  P->SetMargins({5000, 5000, 5000, 5000});
  for (TCustomdxPageObject* O : {static_cast<TCustomdxPageObject*>(P->GetPageHeader()),
                                 static_cast<TCustomdxPageObject*>(P->GetPageFooter())}) {
    TFont F;
    F.SetName("Arial");
    F.SetSize(8);
    O->SetFont(&F);
  }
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
  G->BoundsRect = {100 * Px, 1 * Px, 180 * Px, RowH - 1 * Px};
  G->Caption = "Group";
  G->LookAndFeel = L.Cells()->LookAndFeel;
  G->LookAndFeel->SetCaptionFontIndex(0);
  G->Transparent = false;
  G->SetColor(clBtnFace);
  // Items of other kinds on the last page: shapes, a check box, expand
  // buttons with tree lines (sizes in report units).
  {
    auto* E = new TdxReportCellEllipse(L.Root()->Cells(17));
    E->BoundsRect = {150 * Px, 2 * Px, 200 * Px, 22 * Px};
    E->ShapeColor = clBlue;
    E->ShapeBorderColor = clBlack;
    E->ContentPattern = TdxPSSolidFillPattern::StaticClass();
    E->CellSides = 0;
    auto* R = new TdxReportCellRoundRect(L.Root()->Cells(17));
    R->BoundsRect = {210 * Px, 2 * Px, 260 * Px, 22 * Px};
    R->ShapeColor = clYellow;
    R->ShapeBorderColor = clRed;
    R->ContentPattern = TdxPSSolidFillPattern::StaticClass();
    R->CellSides = 0;
    auto* C = new TdxReportCellCheck(L.Root()->Cells(18));
    C->BoundsRect = {150 * Px, 2 * Px, 170 * Px, 22 * Px};
    C->SetChecked(true);
    C->CellSides = 0;
    for (Integer I = 0; I < 2; ++I) {
      auto* B = new TdxReportCellExpandButton(L.Root()->Cells(19 + I));
      B->BoundsRect = {150 * Px, 0, 174 * Px, RowH};
      B->ButtonSize = 9 * Px;
      B->CellSides = 0;
      B->SetTreeLineMode(I == 0 ? 3 : 2);
      B->SetFlag(dxShowButton, I == 0);
    }
  }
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
  O->BoundsRect = {320 * Px, 9 * RowH + 4 * Px, 330 * Px, 9 * RowH + 14 * Px};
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
  EXPECT_EQ(RI->Pages(0)->ContentOrigin, (TPoint{945, 945 + 24 * Px}));
  EXPECT_EQ(RI->Pages(1)->ContentOrigin, (TPoint{945, 945}));
  EXPECT_EQ(RI->Pages(0)->TitleOrigin, (TPoint{945, 945}));
}

TEST_F(PageRenderTest, PagesOnTheScreenMatchTheirGoldens) {
  TPageLink L;
  BuildReport(L);
  for (Integer I = 0; I < 3; ++I) {
    auto Page = Render(L, I, 100);
    const std::string Name = "page" + std::to_string(I + 1) + ".png";
    // Margins, header titles, title, header band, cells, their text, the
    // group, the footer band and the page footer.
    rptest::ExpectGoldenPoints(*Page, Name,
                               {{5, 5},    {30, 10},   {60, 10},  {330, 10},  {180, 30},  {150, 25},  {30, 48},
                                {200, 60}, {30, 66},   {40, 66},  {130, 115}, {150, 104}, {100, 157}, {150, 252},
                                {190, 278}, {196, 278}, {380, 280}, {360, 150}, {194, 42}, {254, 42},
                                {181, 66}, {182, 91}, {187, 91}, {182, 110}});
  }
  EXPECT_EQ(L.CustomDrawnPages, (std::vector<Integer>{0, 1, 2}));
}

TEST_F(PageRenderTest, ThePageLayoutOnTheScreen) {
  TPageLink L;
  BuildReport(L);
  auto P1 = Render(L, 0, 100);
  // Page 1: the title (24 px from y 18.9), the header band (12 px, navy),
  // then rows of 24 px from y 54.9.
  EXPECT_EQ(P1->Pixel(30, 48), Rgb(clNavy));
  EXPECT_EQ(P1->Pixel(150, 62), Rgb(RowColors[0]));
  EXPECT_EQ(P1->Pixel(150, 86), Rgb(RowColors[1]));
  // The footer band after 8 rows: 246.9 .. 258.9.
  EXPECT_EQ(P1->Pixel(100, 252), Rgb(clMaroon));
  EXPECT_EQ(P1->Pixel(100, 264), RGB(255, 255, 255));
  EXPECT_EQ(P1->Pixel(10, 100), RGB(255, 255, 255)) << "the screen gets no page background";
  // The overlay on the second page's second row.
  auto P2 = Render(L, 1, 100);
  EXPECT_EQ(P2->Pixel(344, 64), Rgb(clRed));
  EXPECT_EQ(P2->Pixel(25, 25), Rgb(clNavy)) << "the header band on every page";
  EXPECT_EQ(P2->Pixel(150, 36), Rgb(RowColors[0]));
  // The last page: the footer band right under its fifth row (from 150.9).
  auto P3 = Render(L, 2, 100);
  EXPECT_EQ(P3->Pixel(100, 148), Rgb(RowColors[1]));
  EXPECT_EQ(P3->Pixel(100, 157), Rgb(clMaroon));
  EXPECT_EQ(P3->Pixel(100, 230), RGB(255, 255, 255)) << "not at the bottom of the page";
  EXPECT_EQ(P3->Pixel(19 + 175, 31 + 12), Rgb(clBlue)) << "the ellipse's middle";
  EXPECT_EQ(P3->Pixel(19 + 235, 31 + 12), Rgb(clYellow)) << "the rounded rectangle's";
}

// Ink (dark pixels) in the left and right thirds of the page header area.
std::pair<int, int> HeaderInk(rptest::TScreenPage& P) {
  int Left = 0, Right = 0;
  for (int Y = 3; Y < 18; ++Y)
    for (int X = 19; X < 365; ++X)
      if (GetRValue(P.Pixel(X, Y)) < 128) {
        if (X < 130) ++Left;
        else if (X >= 254) ++Right;
      }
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

// The link's own header, footer and title events, recorded as the renderer
// reaches them; each may take over the drawing of its part.
struct TLinkDrawEvents : TObject {
  std::vector<std::string> Calls;
  bool HeaderDrawsItself = false, TitleDrawsItself = false;
  Integer Nom = 0, Denom = 0;
  void Header(TObject*, TCanvas*, Integer APageIndex, TRect&, Integer ANom, Integer ADenom, bool& AText,
              bool& ABack) {
    Calls.push_back("header " + std::to_string(APageIndex));
    Nom = ANom;
    Denom = ADenom;
    if (HeaderDrawsItself) AText = ABack = false;
  }
  void Footer(TObject*, TCanvas*, Integer APageIndex, TRect&, Integer, Integer, bool&, bool&) {
    Calls.push_back("footer " + std::to_string(APageIndex));
  }
  void Title(TObject*, TCanvas*, const TRect&, Integer ANom, Integer ADenom, TdxTextAlignX&, TdxTextAlignY&, TColor&,
             TFont*, bool& ADone) {
    Calls.push_back("title");
    EXPECT_EQ(ANom, dxPSGetUnitsPerInch());
    EXPECT_EQ(ADenom, Screen ? Screen->PixelsPerInch() : 96);
    if (TitleDrawsItself) ADone = true;
  }
};

TEST_F(PageRenderTest, TheLinksHeaderFooterAndTitleEventsFireAsEachPagePartIsDrawn) {
  TPageLink L;
  BuildReport(L);
  TLinkDrawEvents E;
  L.OnCustomDrawPageHeader = TdxCustomDrawReportLinkHFEvent(&E, &TLinkDrawEvents::Header);
  L.OnCustomDrawPageFooter = TdxCustomDrawReportLinkHFEvent(&E, &TLinkDrawEvents::Footer);
  L.OnCustomDrawReportLinkTitle = TdxCustomDrawReportLinkTitleEvent(&E, &TLinkDrawEvents::Title);
  // Header, then footer, then the title on the page that has it; the page
  // index is the visible page's.
  const std::vector<std::string> Expected[] = {
      {"header 0", "footer 0", "title"}, {"header 1", "footer 1"}, {"header 2", "footer 2"}};
  for (Integer I = 0; I < 3; ++I) {
    E.Calls.clear();
    Render(L, I, 100);
    EXPECT_EQ(E.Calls, Expected[I]) << "page " << I + 1;
  }
  EXPECT_EQ(E.Nom, dxPSGetUnitsPerInch());
  EXPECT_EQ(E.Denom, Screen ? Screen->PixelsPerInch() : 96);

  // Handlers that draw their part themselves leave the page's header
  // titles and the report title undrawn.
  auto Plain = Render(L, 0, 100);
  E.HeaderDrawsItself = E.TitleDrawsItself = true;
  auto Own = Render(L, 0, 100);
  rptest::WritePng(rptest::ShotPath("page-own-header-title.png"), Own->Width(), Own->Height(), Own->Rgb());
  EXPECT_GT(HeaderInk(*Plain).first, 0);
  EXPECT_EQ(HeaderInk(*Own).first, 0);
  EXPECT_EQ(HeaderInk(*Own).second, 0);
  auto TitleInk = [](rptest::TScreenPage& P) {
    int N = 0;
    for (int Y = 20; Y < 43; ++Y)
      for (int X = 19; X < 365; ++X) N += GetRValue(P.Pixel(X, Y)) < 128;
    return N;
  };
  EXPECT_GT(TitleInk(*Plain), 0);
  EXPECT_EQ(TitleInk(*Own), 0);
}

TEST_F(PageRenderTest, ATitleLineWiderThanTheHeaderStartsAtItsLeftEdge) {
  TPageLink L;
  BuildReport(L);
  TdxPageHeader* H = L.Page->GetPageHeader();
  H->GetLeftTitle()->SetText("");
  // A short right-aligned line, then one wider than the header area.
  H->GetRightTitle()->SetText("x\r\n" + std::string(90, 'W'));
  H->SetTextAlignY(2, taTop);
  L.Page->SetMargin(1, 12000);  // a header area of 10.7 mm (40 pixels) from y 4.9
  L.Paginate();
  auto P = Render(L, 0, 100);
  rptest::WritePng(rptest::ShotPath("page-wide-title.png"), P->Width(), P->Height(), P->Rgb());
  auto InkIn = [&](int X0, int X1, int Y0, int Y1) {
    int N = 0;
    for (int Y = Y0; Y < Y1; ++Y)
      for (int X = X0; X < X1; ++X) N += GetRValue(P->Pixel(X, Y)) < 128;
    return N;
  };
  // Lines of 12 pixels ("Hg" of Arial 8 pt) from y 4.9.
  EXPECT_GT(InkIn(19, 40, 17, 29), 10) << "the wide line begins at the area's left edge";
  EXPECT_EQ(InkIn(19, 330, 5, 17), 0) << "the short line is not at the left";
  EXPECT_GT(InkIn(340, 366, 5, 17), 0) << "but at the right";
  EXPECT_EQ(InkIn(0, 18, 5, 40), 0) << "nothing left of the area";
}

TEST_F(PageRenderTest, TwiceTheZoomDrawsTheSamePageTwiceAsLarge) {
  TPageLink L;
  BuildReport(L);
  auto P = Render(L, 0, 200);
  rptest::ExpectGoldenPoints(*P, "page1-200.png",
                             {{10, 10}, {60, 20}, {360, 60}, {60, 97}, {300, 130}, {300, 176}, {200, 505}, {760, 560},
                              {60, 133}, {80, 133}});
  EXPECT_EQ(P->Pixel(60, 97), Rgb(clNavy));
  EXPECT_EQ(P->Pixel(300, 124), Rgb(RowColors[0]));
  EXPECT_EQ(P->Pixel(200, 505), Rgb(clMaroon));
}

// A cell that notes the passes it is drawn in.
class TPassCell : public TdxReportCell {
public:
  using TdxReportCell::TdxReportCell;
  void DrawItself(HDC DC, const TRect& AClipRect, Integer AStages) override {
    Passes.push_back(AStages);
    if (Throw) throw EInvalidOperation("cell failed");
    TdxReportCell::DrawItself(DC, AClipRect, AStages);
  }
  std::vector<Integer> Passes;
  bool Throw = false;
};

TEST_F(PageRenderTest, ContentIsDrawnInOnePassOrTwo) {
  for (bool Two : {false, true}) {
    TPageLink L;
    L.Page->SetMeasurementUnits(muMillimeters);
    L.Page->SetPageSize({101600, 76200});
    L.TwoPasses = Two;
    auto* C = new TPassCell(L.Root());
    C->BoundsRect = {0, 0, 1000, 1000};
    L.Root()->BoundsRect = C->BoundsRect;
    L.Paginate();
    Render(L, 0, 100);
    EXPECT_EQ(C->Passes, Two ? (std::vector<Integer>{1, 2}) : (std::vector<Integer>{3}));
    EXPECT_EQ(L.GetRenderer()->GetRenderStage(), 0) << "back to none after the page";
    EXPECT_FALSE(L.GetRenderer()->IsPainting());
    EXPECT_FALSE(L.Info()->IsLocked());
    // A failing cell ends the page as well: unlocked, the DC's mapping back.
    C->Throw = true;
    rptest::TScreenPage Page(384, 288);
    EXPECT_THROW(L.GetRenderer()->RenderPage(Page.Canvas(), {0, 0, 384, 288}, 0, 0, 100), EInvalidOperation);
    EXPECT_FALSE(L.Info()->IsLocked());
    EXPECT_FALSE(L.GetRenderer()->IsPainting());
    EXPECT_EQ(GetMapMode(Page.Dc()), MM_TEXT);
  }
}

TEST_F(PageRenderTest, AHiddenEmptyPageDrawsNothing) {
  TPageLink L;
  L.Info()->Printable = {16000, 12000};
  L.Page->SetMeasurementUnits(muMillimeters);
  L.Page->SetPageSize({101600, 76200});
  L.Page->SetHeader(0);
  L.Page->SetFooter(0);
  L.Page->SetMargins({5000, 5000, 5000, 5000});
  L.CanHide = L.HideEmpty = true;
  L.AddCell({0, 0, 1000, 1000}, clBlue);
  L.AddCell({0, 24000, 1000, 25000}, clBlue);  // the second page is empty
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

// The first page is empty and hidden: the page now shown first reserved no
// room for the title, so it draws none (its cells would lie under it).
TEST_F(PageRenderTest, TheTitleOfAHiddenFirstPageIsNotDrawnOverTheNext) {
  TPageLink L;
  L.Info()->Printable = {16000, 12000};
  L.Page->SetMeasurementUnits(muMillimeters);
  L.Page->SetPageSize({101600, 76200});
  L.Page->SetHeader(0);
  L.Page->SetFooter(0);
  L.Page->SetMargins({5000, 5000, 5000, 5000});
  L.CanHide = L.HideEmpty = true;
  L.TitleMode = tmOnFirstPage;
  L.TitleText = "TITLE";
  L.TitlePixels = 24;
  L.AddCell({0, 10800, 16000, 11800}, clBlue);  // the second page (the first holds 12000 - 1200)
  L.Root()->BoundsRect.Top = 0;
  L.Paginate();
  ASSERT_TRUE(L.Info()->Pages(0)->IsEmpty());
  ASSERT_TRUE(L.Info()->Pages(0)->HasTitle());
  auto P = Render(L, 0, 100);
  EXPECT_EQ(P->Pixel(100, 25), Rgb(clBlue)) << "the cell at the top of the content, no title above it";
  EXPECT_EQ(P->Pixel(192, 30), Rgb(clBlue)) << "where the title text would be";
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
    EXPECT_TRUE(Near(P.Pixel(150, I == 0 ? 62 : 38), Rgb(RowColors[I == 2 ? 1 : 0]))) << I;
    EXPECT_TRUE(Near(P.Pixel(30, I == 0 ? 48 : 25), Rgb(clNavy))) << I;
  }
  const sxtest::TPpm Last = sxtest::RenderPdfPage(Pdf, 3, 96, Dir);
  EXPECT_TRUE(sxtest::Near(Last.Pixel(100, 157), Rgb(clMaroon))) << "the footer band under the last row";
  EXPECT_TRUE(sxtest::Near(Last.Pixel(100, 230), RGB(255, 255, 192)));
  EXPECT_TRUE(sxtest::Near(Last.Pixel(19 + 175, 31 + 12), Rgb(clBlue))) << "the ellipse";
  const sxtest::TPpm Second = sxtest::RenderPdfPage(Pdf, 2, 96, Dir);
  EXPECT_TRUE(sxtest::Near(Second.Pixel(344, 64), Rgb(clRed))) << "the overlay";
}

}  // namespace
