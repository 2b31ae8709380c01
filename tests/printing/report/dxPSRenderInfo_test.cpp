#include <gtest/gtest.h>

#include <string>

#include "PageLinkSupport.h"
#include "ReportTestSupport.h"
#include "platform/rtl/Streams.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/styles/dxPSStyles.h"

namespace {

using rptest::TPageLink;

class RenderInfoTest : public rptest::ReportTest {};

// Printable area of 1000 x 2000 paper units throughout; at 100 % a page
// shows 1000 x 2000 units of the sheet.
constexpr Integer PW = 1000, PH = 2000;

struct TColumnCase {
  const char* Why;
  Integer SheetWidth;
  Integer Scale;
  TIntegers Candidates;
  TIntegers Want;
};

TEST_F(RenderInfoTest, ColumnsAreCutAtTheLastCandidateThatFits) {
  const TColumnCase Cases[] = {
      {"a 1.5-page sheet with no candidates", 1500, 100, {}, {0, 1000, 1500}},
      {"a sheet of exactly one page", 1000, 100, {}, {0, 1000}},
      {"the last candidate that fits ends the column", 2500, 100, {400, 900, 1100, 1700}, {0, 900, 1700, 2500}},
      {"a cell wider than a page is cut at one page width", 3000, 100, {500, 2500}, {0, 500, 1500, 2500, 3000}},
      {"at 50 % a page holds twice the sheet", 3000, 50, {}, {0, 2000, 3000}},
      {"at 200 % half of it", 1200, 200, {}, {0, 500, 1000, 1200}},
      {"candidates past the sheet are dropped", 800, 100, {700, 5000}, {0, 800}},
  };
  for (const TColumnCase& C : Cases) {
    TPageLink L;
    L.Info()->Printable = {PW, PH};
    L.Scale = C.Scale;
    L.HorzCandidates = C.Candidates;
    L.AddCell({0, 0, C.SheetWidth, 100});
    L.Paginate();
    EXPECT_EQ(L.Info()->HorzBreaks, C.Want) << C.Why;
    EXPECT_EQ(L.Info()->GetPageColCount(), Integer(C.Want.size()) - 1) << C.Why;
  }
}

struct TRowCase {
  const char* Why;
  Integer SheetHeight;
  TIntegers Candidates, Hard;
  bool StopAtHard;
  TIntegers Want;
};

TEST_F(RenderInfoTest, RowsAreCutAtCandidatesAndHardBreaks) {
  const TRowCase Cases[] = {
      {"no candidates: whole page heights", 4500, {}, {}, false, {0, 2000, 4000, 4500}},
      {"rows end at the last candidate that fits", 4500, {1500, 1900, 2100, 3800}, {}, false,
       {0, 1900, 3800, 4500}},
      {"a hard break ends the row early", 4500, {300, 1900}, {700}, false, {0, 700, 1900, 3900, 4500}},
      {"the last hard break within the row wins", 4500, {1900}, {500, 1200}, false, {0, 1200, 1900, 3900, 4500}},
      {"or the first one, when the link asks", 4500, {1900}, {500, 1200}, true, {0, 500, 1200, 1900, 3900, 4500}},
      {"a hard break in the last page is not needed", 1500, {}, {700}, false, {0, 1500}},
  };
  for (const TRowCase& C : Cases) {
    TPageLink L;
    L.Info()->Printable = {PW, PH};
    L.VertCandidates = C.Candidates;
    L.HardBreaks = C.Hard;
    L.StopAtHardBreak = C.StopAtHard;
    L.AddCell({0, 0, 500, C.SheetHeight});
    L.Paginate();
    EXPECT_EQ(L.Info()->VertBreaks, C.Want) << C.Why;
  }
}

struct TTitleCase {
  const char* Why;
  TdxReportTitleMode Mode;
  Integer Columns;
  TIntegers WantRows;
  std::vector<bool> TitleOnPage;
};

// A title of 10 screen pixels is 500 units at 100 %.
TEST_F(RenderInfoTest, OnlyTheTopRowMakesRoomForTheTitle) {
  const TTitleCase Cases[] = {
      {"no title", tmNone, 1, {0, 2000, 4000, 5000}, {false, false, false}},
      {"first page", tmOnFirstPage, 1, {0, 1500, 3500, 5000}, {true, false, false}},
      {"every top page, one column", tmOnEveryTopPage, 1, {0, 1500, 3500, 5000}, {true, false, false}},
      // Three columns: rows 1 and 2 draw no title, so they keep the whole
      // page height (their row number is not a page number).
      {"every top page, three columns", tmOnEveryTopPage, 3, {0, 1500, 3500, 5000},
       {true, true, true, false, false, false, false, false, false}},
      {"first page, three columns", tmOnFirstPage, 3, {0, 1500, 3500, 5000},
       {true, false, false, false, false, false, false, false, false}},
  };
  for (const TTitleCase& C : Cases) {
    TPageLink L;
    L.Info()->Printable = {PW, PH};
    L.TitleMode = C.Mode;
    L.TitleText = "Title";
    L.TitlePixels = 10;
    L.AddCell({0, 0, PW * C.Columns, 5000});
    L.Paginate();
    EXPECT_EQ(L.Info()->VertBreaks, C.WantRows) << C.Why;
    ASSERT_EQ(L.Info()->PageCount(), Integer(C.TitleOnPage.size())) << C.Why;
    for (Integer I = 0; I < L.Info()->PageCount(); ++I)
      EXPECT_EQ(L.Info()->Pages(I)->HasTitle(), bool(C.TitleOnPage[size_t(I)])) << C.Why << " page " << I;
    if (C.Mode != tmNone) {
      EXPECT_EQ(L.Info()->TitleRect, (TRect{0, 0, PW, 500})) << C.Why;
    }
  }
}

TEST_F(RenderInfoTest, BandsAreReservedOnEveryRowWhenTheyFit) {
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.HeaderBand = L.FooterBand = true;
  L.AddCell({0, 0, PW, 3000});
  L.Cells()->HeaderCell()->BoundsRect = {0, 0, PW, 300};
  L.Cells()->FooterCell()->BoundsRect = {0, 0, PW, 200};
  L.Paginate();
  auto* RI = L.Info();
  EXPECT_TRUE(RI->BandsFit);
  EXPECT_EQ(RI->VertBreaks, (TIntegers{0, 1500, 3000}));
  for (Integer I = 0; I < RI->PageCount(); ++I) {
    EXPECT_TRUE(RI->Pages(I)->HasHeaderBand());
    EXPECT_TRUE(RI->Pages(I)->HasFooterBand());
    EXPECT_EQ(RI->Pages(I)->ExtendedPageRect.Bottom - RI->Pages(I)->ExtendedPageRect.Top, 2000);
  }
}

TEST_F(RenderInfoTest, ARowWithoutRoomGetsBreakZeroAndTheNextStartsAtTheTop) {
  // Bands and title taller than the printable height: the top row has no
  // room; the footer band is then not reserved, and later rows drop the
  // header band too.
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.HeaderBand = L.FooterBand = true;
  L.TitleMode = tmOnFirstPage;
  L.TitleText = "Title";
  L.TitlePixels = 10;
  L.AddCell({0, 0, PW, 3000});
  L.Cells()->HeaderCell()->BoundsRect = {0, 0, PW, 2100};
  L.Cells()->FooterCell()->BoundsRect = {0, 0, PW, 100};
  L.Paginate();
  auto* RI = L.Info();
  ASSERT_GE(RI->VertBreaks.size(), 3u);
  EXPECT_EQ(RI->VertBreaks[0], 0);
  EXPECT_EQ(RI->VertBreaks[1], 0) << "the top row got no room";
  EXPECT_EQ(RI->VertBreaks[2], 2000) << "the next row starts again at the top with the whole page";
  EXPECT_FALSE(RI->BandsFit);
  EXPECT_TRUE(RI->Pages(0)->HasHeaderBand());
  EXPECT_FALSE(RI->Pages(1)->HasHeaderBand());
}

TEST_F(RenderInfoTest, APrintableAreaOfZeroGivesNoPagesAndAnError) {
  for (TPoint Area : {TPoint{0, PH}, TPoint{PW, -5}, TPoint{-1, 0}}) {
    TPageLink L;
    L.Info()->Printable = Area;
    if (!Area.X && !Area.Y) continue;
    L.AddCell({0, 0, 5000, 5000});
    L.Info()->PrepareBreakCandidates();
    EXPECT_THROW(L.Info()->Calculate(), EdxPSPaginationError) << Area.X << "x" << Area.Y;
    EXPECT_EQ(L.Info()->PageCount(), 0);
    EXPECT_TRUE(L.Info()->HorzBreaks.empty() && L.Info()->VertBreaks.empty());
    EXPECT_FALSE(L.Info()->IsLocked());
  }
  // Every row but the top one without room (bands as tall as the page):
  // no endless walk either.
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.HeaderBand = L.FooterBand = true;
  L.AddCell({0, 0, PW, 9000});
  L.Cells()->HeaderCell()->BoundsRect = {0, 0, PW, 1000};
  L.Cells()->FooterCell()->BoundsRect = {0, 0, PW, 1000};
  L.Info()->PrepareBreakCandidates();
  EXPECT_THROW(L.Info()->Calculate(), EdxPSPaginationError);
  EXPECT_EQ(L.Info()->PageCount(), 0);
}

TEST_F(RenderInfoTest, HugeSheetsAndTinyPagesAreRefusedNotGroundThrough) {
  struct TCase {
    const char* Why;
    TPoint Printable;
    TRect Cell;
    Integer Scale;
  };
  const TCase Cases[] = {
      {"ten thousand by ten thousand pages", {10, 10}, {0, 0, 100000, 100000}, 100},
      {"a sheet as wide as the coordinates go", {PW, PH}, {0, 0, 2147483000, 100}, 100},
      {"and as tall", {PW, PH}, {0, 0, 100, 2147483000}, 100},
  };
  for (const TCase& C : Cases) {
    TPageLink L;
    L.Info()->Printable = C.Printable;
    L.Scale = C.Scale;
    L.AddCell(C.Cell);
    L.Info()->PrepareBreakCandidates();
    EXPECT_THROW(L.Info()->Calculate(), EdxPSPaginationError) << C.Why;
    EXPECT_EQ(L.Info()->PageCount(), 0) << C.Why;
  }
  // Near the end of the coordinates the last step stops at the sheet's end.
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.Scale = 1;  // a page holds 100 000 units of the sheet
  L.HorzCandidates = {2147483000 - 150000, -2000000000};
  L.AddCell({0, 0, 2147483000, 100});
  L.Paginate();
  EXPECT_EQ(L.Info()->HorzBreaks.back(), 2147483000);
  EXPECT_EQ(L.Info()->HorzBreaks.front(), 0) << "negative candidates are dropped";
}

TEST_F(RenderInfoTest, ASheetOfWidthZeroHasColumnsOnlyForBands) {
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.Paginate();
  EXPECT_TRUE(L.Info()->HorzBreaks.empty());
  EXPECT_EQ(L.Info()->GetPageColCount(), 0);
  EXPECT_EQ(L.Info()->PageCount(), 0);
  // Header and footer cells with children give one column (and row).
  new TdxReportCell(L.Cells()->HeaderCell());
  new TdxReportCell(L.Cells()->FooterCell());
  EXPECT_EQ(L.Info()->GetPageColCount(), 1);
  EXPECT_EQ(L.Info()->GetPageRowCount(), 1);
}

// One column of five pages; the cells lie on pages 0, 2 and 4.
TEST_F(RenderInfoTest, HiddenEmptyPagesMapVisibleNumbersToRealPages) {
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.CanHide = true;
  L.HideEmpty = true;
  for (Integer P : {0, 2, 4}) L.AddCell({0, P * PH + 100, 500, P * PH + 600});
  L.Root()->BoundsRect.Bottom = 5 * PH;
  L.Paginate();
  auto* RI = L.Info();
  ASSERT_EQ(RI->PageCount(), 5);
  EXPECT_EQ(RI->GetEmptyPageCount(), 2);
  EXPECT_EQ(RI->GetNonEmptyPageCount(), 3);
  const Integer Real[] = {0, 2, 4};
  for (Integer V = 0; V < 3; ++V) {
    EXPECT_EQ(RI->VirtualToRealPageIndex(V), Real[V]);
    EXPECT_EQ(RI->GetPageIndexes(V), (TPoint{Real[V], V}));
  }
  EXPECT_EQ(RI->RealToVirtualPageIndex(4), 2);
  EXPECT_EQ(RI->VirtualToRealPageIndex(7), 4) << "past the end: the last page";
  EXPECT_FALSE(RI->IsPageVisible(1));
  EXPECT_TRUE(RI->IsPageVisible(2));
  // Not hiding: numbers are real indexes, unless asked to skip anyway.
  L.HideEmpty = false;
  EXPECT_EQ(RI->VirtualToRealPageIndex(1), 1);
  EXPECT_EQ(RI->VirtualToRealPageIndex(1, true), 2);
  EXPECT_TRUE(RI->IsPageVisible(1));
  // A link that cannot hide counts no empty pages.
  L.CanHide = false;
  L.Paginate();
  EXPECT_EQ(RI->GetEmptyPageCount(), 0);
}

// The link shows (previews and prints) every page unless it hides its
// empty pages: the pages behind an empty one are never left out.
TEST_F(RenderInfoTest, TheLinkCountsItsEmptyPagesUnlessItHidesThem) {
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.CanHide = true;
  for (Integer P : {0, 2, 4}) L.AddCell({0, P * PH + 100, 500, P * PH + 600});
  L.Root()->BoundsRect.Bottom = 5 * PH;
  L.Paginate();
  struct Case {
    bool Hide;
    TIntegers Shown;  // the real page behind each page the link shows
  } Cases[] = {
      {false, {0, 1, 2, 3, 4}},
      {true, {0, 2, 4}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Hide ? "hiding" : "showing");
    L.HideEmpty = C.Hide;
    ASSERT_EQ(L.GetPageCount(), Integer(C.Shown.size()));
    EXPECT_EQ(L.GetVisiblePageCount(), L.GetPageCount());
    for (Integer V = 0; V < L.GetPageCount(); ++V) EXPECT_EQ(L.Info()->GetPageIndexes(V).X, C.Shown[size_t(V)]);
  }
}

TEST_F(RenderInfoTest, PagesListTheRunsOfCellsTheyShow) {
  // Two columns, two rows. The scan of a page goes on past a cell that is
  // not on it (cell 1, in the other column) while that cell ends above the
  // page's bottom; a cell of no height counts where its top lies.
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.AddCell({0, 0, 500, 500});
  L.AddCell({1200, 0, 1500, 500});
  L.AddCell({0, 600, 500, 900});
  L.AddCell({0, 2500, 500, 2600});
  L.AddCell({0, 2600, 500, 2600});
  using TRuns = std::vector<TdxContinuedIndexPair>;
  L.Paginate();
  auto* RI = L.Info();
  ASSERT_EQ(RI->PageCount(), 4);
  EXPECT_EQ(RI->Pages(0)->CellRuns(), (TRuns{{0, 0}})) << "one run when the link cannot hide pages";
  EXPECT_EQ(RI->Pages(1)->CellRuns(), (TRuns{{1, 1}}));
  EXPECT_EQ(RI->Pages(2)->CellRuns(), (TRuns{{3, 4}}));
  // A cell of no height is placed by its top alone, in every column.
  EXPECT_EQ(RI->Pages(3)->CellRuns(), (TRuns{{4, 4}}));
  L.CanHide = true;
  L.Paginate();
  EXPECT_EQ(RI->Pages(0)->CellRuns(), (TRuns{{0, 0}, {2, 2}}));
  EXPECT_EQ(RI->Pages(1)->CellRuns(), (TRuns{{1, 1}}));
  EXPECT_EQ(RI->Pages(2)->CellRuns(), (TRuns{{3, 4}}));
  EXPECT_TRUE(RI->Pages(3)->IsEmpty());
  EXPECT_FALSE(RI->Pages(2)->IsEmpty());
}

TEST_F(RenderInfoTest, OverlayChildrenAreListedOnThePagesTheyCross) {
  TPageLink L;
  L.Info()->Printable = {PW, PH};
  L.AddCell({0, 0, 500, 4000});
  TdxReportCell* O = L.Cells()->AddOverlay();
  for (TRect R : {TRect{0, 100, 50, 200}, TRect{0, 1900, 50, 2100}, TRect{0, 3000, 50, 3100}}) {
    auto* C = new TdxReportCell(O);
    C->BoundsRect = R;
  }
  L.Paginate();
  ASSERT_EQ(L.Info()->PageCount(), 2);
  EXPECT_EQ(L.Info()->Pages(0)->OverlayIndexes(), (std::vector<TdxPageOverlayIndexes>{{0, 1}}));
  EXPECT_EQ(L.Info()->Pages(1)->OverlayIndexes(), (std::vector<TdxPageOverlayIndexes>{{1, 2}}));
}

TEST_F(RenderInfoTest, ContentOriginFollowsMarginsTitleAndCentring) {
  TPageLink L;
  L.Page->SetMeasurementUnits(muMillimeters);
  L.Page->SetMargins({25400, 12700, 25400, 12700});  // 1 inch, half an inch
  L.TitleMode = tmOnFirstPage;
  L.TitleText = "T";
  L.TitlePixels = 10;
  L.AddCell({0, 0, 2400, 2400});
  L.Paginate();
  auto* P = L.Info()->Pages(0);
  EXPECT_EQ(P->TitleOrigin, (TPoint{4800, 2400}));
  EXPECT_EQ(P->ContentOrigin, (TPoint{4800, 2400 + 500}));
  const TPoint Printable = L.Info()->GetPrintableSizeInUnits();
  L.Page->CenterOnPageH = true;
  L.Paginate();
  EXPECT_EQ(L.Info()->Pages(0)->ContentOrigin.X, 4800 + (Printable.X - 2400) / 2);
  // At 50 % the sheet's units are half as large on paper.
  L.Scale = 50;
  L.Page->CenterOnPageH = false;
  L.Paginate();
  EXPECT_EQ(L.Info()->Pages(0)->ContentOrigin.X, 9600);
}

// With a style manager, pagination takes the current style's page (its
// paper, margins and orientation), as the renderer draws it, not the link's
// own page.
TEST_F(RenderInfoTest, PagesAreCutOnTheCurrentStylesPage) {
  TComponent Owner(nullptr);
  auto* M = new TdxPrintStyleManager(&Owner);
  TBasedxPrintStyle* S = M->AddStyle(TdxPSPrintStyle::StaticClass());
  M->SetCurrentStyle(S);
  S->GetPrinterPage()->SetOrientation(poLandscape);
  S->GetPrinterPage()->SetMeasurementUnits(muMillimeters);
  S->GetPrinterPage()->SetMargins({12700, 25400, 12700, 25400});  // half an inch, one inch
  {
    TPageLink L;
    L.Page->SetOrientation(poPortrait);
    const TPoint Own = L.Info()->GetPageSizeInUnits();
    EXPECT_LT(Own.X, Own.Y);
    L.SetStyleManager(M);
    const TPoint Size = L.Info()->GetPageSizeInUnits();
    EXPECT_GT(Size.X, Size.Y) << "the style's landscape page";
    L.AddCell({0, 0, 2400, 2400});
    L.Paginate();
    // Its left margin of half an inch and top margin of one inch.
    EXPECT_EQ(L.Info()->Pages(0)->ContentOrigin, (TPoint{2400, 4800}));
    L.SetStyleManager(nullptr);
  }
  Owner.DestroyComponents();
}

TEST_F(RenderInfoTest, CandidatesRoundTripAndHostileCountsAreRefused) {
  TPageLink L;
  L.Info()->HorzCandidates = {0, 100, -5};
  L.Info()->VertCandidates = {0, 2000000000};
  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    L.Info()->WriteData(&W);
  }
  TPageLink M;
  S.SetPosition(0);
  {
    TdxPSDataReader R(&S);
    M.Info()->ReadData(&R);
  }
  EXPECT_EQ(M.Info()->HorzCandidates, L.Info()->HorzCandidates);
  EXPECT_EQ(M.Info()->VertCandidates, L.Info()->VertCandidates);
  // A count far beyond the bytes left is a read error, and nothing changes.
  TMemoryStream B;
  {
    TdxPSDataWriter W(&B);
    W.WriteInteger(0x10000000);
  }
  B.SetPosition(0);
  TdxPSDataReader R(&B);
  EXPECT_THROW(M.Info()->ReadData(&R), EReadError);
  EXPECT_EQ(M.Info()->HorzCandidates, L.Info()->HorzCandidates);
}

}  // namespace

namespace {

TEST_F(RenderInfoTest, ReportUnitsAreSetAtStartAndReadThroughTheRenderer) {
  EXPECT_EQ(dxPSGetUnitsPerInch(), 4800) << "the platform reports an NT";
  TPageLink L;
  EXPECT_EQ(L.Info()->GetUnitsPerInch(), 4800);
  EXPECT_EQ(L.GetRenderer()->GetUnitsPerInch(), 4800);
  dxPSSetUnitsPerInch(0);  // refused: every conversion divides by it
  EXPECT_EQ(dxPSGetUnitsPerInch(), 4800);
  L.Info()->SetUnitsPerInch(960);
  EXPECT_EQ(dxPSGetUnitsPerInch(), 960);
  EXPECT_EQ(L.Info()->UnitsToPixels(254), 960) << "an inch of paper";
  L.Info()->SetUnitsPerInch(4800);
  // Cells drawn alone on a 96-dpi bitmap are in its pixels.
  rptest::TScreenPage Page(10, 10);
  L.GetRenderer()->BeginDrawing(Page.Dc());
  EXPECT_EQ(L.GetRenderer()->GetUnitsPerInch(), 96);
  L.GetRenderer()->EndDrawing();
  EXPECT_EQ(L.GetRenderer()->GetUnitsPerInch(), 4800);
}

}  // namespace
