// Drawing the cell tree: backgrounds, borders, clipping of children, the
// order of data items, custom drawing, and groups in the four
// look-and-feels, on a 96-dpi screen page (one report unit a pixel).
#include <gtest/gtest.h>

#include "printing/report/ReportCellsSupport.h"
#include "printing/report/ReportTestSupport.h"
#include "printing/report/dxPSBorders.h"

namespace {

using rptest::Rgb;
using rptest::TCellsLink;

class ReportCellsDrawTest : public rptest::ReportTest {};

TAbstractdxReportCellData* Box(TdxReportCell* AParent, TRect R, TColor AColor) {
  auto* I = new TAbstractdxReportCellData(AParent);
  I->BoundsRect = R;
  I->Transparent = false;
  I->SetColor(AColor);
  I->CellSides = 0;
  return I;
}

void Draw(TCellsLink& Link, rptest::TScreenPage& Page) {
  TdxPSReportRenderer* R = Link.GetRenderer();
  R->BeginDrawing(Page.Dc());
  TdxReportCells* A = Link.Cells();
  A->PrepareGroupLookAndFeels(Page.Dc());
  TdxReportCell* Root = A->GetCells();
  Root->DrawItself(Page.Dc(), TRect{0, 0, Page.Width(), Page.Height()});
  R->EndDrawing();
}

TEST_F(ReportCellsDrawTest, CellsClipTheirChildrenAndTheFirstDataItemLiesOnTop) {
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  Root->BoundsRect = TRect{0, 0, 120, 60};
  Root->CellSides = 0;
  auto* C = new TdxReportCell(Root);
  C->BoundsRect = TRect{10, 10, 60, 50};
  C->Transparent = false;
  C->SetColor(clYellow);
  C->SetClipChildren(true);
  Box(C, TRect{30, 10, 80, 20}, clBlue);  // runs out of the cell: clipped
  Box(C, TRect{5, 20, 25, 30}, clRed);    // first: on top
  Box(C, TRect{15, 25, 35, 35}, clLime);
  auto* Hidden = Box(Root, TRect{70, 10, 110, 50}, clFuchsia);
  Hidden->SetVisible(false);
  rptest::TScreenPage Page(120, 60);
  Draw(Link, Page);
  rptest::WritePng(rptest::ShotPath("cells-clip.png"), Page.Width(), Page.Height(), Page.Rgb());
  EXPECT_EQ(Page.Pixel(50, 45), RGB(255, 255, 0)) << "the cell's background";
  EXPECT_EQ(Page.Pixel(10, 30), RGB(0, 0, 0)) << "its ultra-flat border";
  EXPECT_EQ(Page.Pixel(55, 25), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(65, 25), RGB(255, 255, 255)) << "clipped at the cell's right edge";
  EXPECT_EQ(Page.Pixel(30, 37), RGB(255, 0, 0)) << "the first item over the second";
  EXPECT_EQ(Page.Pixel(42, 42), RGB(0, 255, 0));
  EXPECT_EQ(Page.Pixel(90, 30), RGB(255, 255, 255)) << "invisible items are not drawn";
}

TEST_F(ReportCellsDrawTest, ACustomDrawHandlerCannotChangeTheItemForGood) {
  // The item is copied (made again by its class) before the handler runs.
  dxRegisterReportItem<TAbstractdxReportCellData>();
  struct TUnregister {
    ~TUnregister() { dxUnregisterReportItemClass(TAbstractdxReportCellData::StaticClass()); }
  } Unregister;
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  Root->BoundsRect = TRect{0, 0, 60, 30};
  Root->CellSides = 0;
  auto* A = Box(Root, TRect{5, 5, 25, 25}, clBlue);
  auto* B = Box(Root, TRect{35, 5, 55, 25}, clBlue);
  Link.CustomDrawn = true;
  Link.OnCustomDraw = [&](TAbstractdxReportCellData* I, TCanvas* Canvas, const TRect&) {
    I->SetColor(clRed);
    I->FontIndex = -1;
    if (I != A) return false;  // the item draws itself, in the changed colour
    Canvas->Brush()->SetColor(clLime);
    Canvas->FillRect(TRect{0, 0, 100, 100});
    return true;
  };
  rptest::TScreenPage Page(60, 30);
  Draw(Link, Page);
  EXPECT_EQ(Link.CustomDrawCalls, 2);
  EXPECT_EQ(Page.Pixel(15, 15), RGB(0, 255, 0)) << "drawn by the handler";
  EXPECT_EQ(Page.Pixel(45, 15), RGB(255, 0, 0)) << "drawn by the item as the handler left it";
  EXPECT_EQ(Page.Pixel(30, 15), RGB(255, 255, 255)) << "the handler is clipped to the item";
  for (auto* I : {A, B}) {
    EXPECT_EQ(I->Color, TColor(ColorToRGB(clBlue))) << "put back afterwards";
    EXPECT_EQ(I->FontIndex, 0);
  }
}

TEST_F(ReportCellsDrawTest, GroupsInTheFourLookAndFeels) {
  TCellsLink Link;
  TdxReportCells* A = Link.Cells();
  TdxReportCell* Root = A->GetCells();
  Root->BoundsRect = TRect{0, 0, 420, 80};
  Root->CellSides = 0;
  A->GroupCaptionColor = clSkyBlue;
  A->GroupCaptionSeparatorColor = clNavy;
  A->GroupBorderColor = clTeal;
  const TClass Kinds[] = {TdxPSReportGroupNullLookAndFeel::StaticClass(),
                          TdxPSReportGroupStandardLookAndFeel::StaticClass(),
                          TdxPSReportGroupOfficeLookAndFeel::StaticClass(),
                          TdxPSReportGroupWebLookAndFeel::StaticClass()};
  rptest::TScreenPage Page(420, 80);
  for (int K = 0; K < 4; ++K) {
    auto* L = A->CreateGroupLookAndFeel(Kinds[K]);
    L->SetCaptionFontIndex(0);
    if (auto* W = dynamic_cast<TdxPSReportGroupWebLookAndFeel*>(L)) {
      W->SetBorderThickness(2);
      W->SetCaptionSeparatorThickness(2);
    }
    auto* G = new TdxReportGroup(Root);
    G->BoundsRect = TRect{10 + K * 100, 10, 100 + K * 100, 70};
    G->Caption = L->GetDescription();
    const char* Names[] = {"Null", "Standard", "Office", "Web"};
    EXPECT_EQ(G->Caption, Names[K]) << "from the string table";
    G->LookAndFeel = L;
    G->Transparent = false;
    G->SetColor(clBtnFace);
    Box(G, TRect{10, 30, 30, 45}, clRed);
  }
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  A->PrepareGroupLookAndFeels(Page.Dc());
  for (Integer I = 0; I < Root->CellCount(); ++I) {
    auto* G = static_cast<TdxReportGroup*>(Root->Cells(I));
    G->CaptionTextWidth = G->CalculateCaptionTextWidth(Page.Dc());
    EXPECT_GT(G->CaptionTextWidth, 4);
  }
  EXPECT_GT(A->LookAndFeel->GetCaptionHeight(), 8) << "measured on the DC";
  Link.GetRenderer()->EndDrawing();
  Draw(Link, Page);
  rptest::ExpectGoldenPoints(Page, "groups-look-and-feels.png",
                             {{12, 12}, {50, 14}, {110, 40}, {150, 11}, {112, 68}, {300, 10}, {260, 40},
                              {311, 12}, {350, 18}, {360, 30}, {411, 40}, {325, 40}, {395, 69}, {211, 40},
                              {212, 40}, {299, 40}, {255, 68}, {255, 69}, {111, 40}});
  // The office look frames the top side only; the standard one all four.
  for (TPoint P : {TPoint{210, 40}, TPoint{211, 40}, TPoint{299, 40}, TPoint{255, 68}, TPoint{255, 69}})
    EXPECT_NE(Page.Pixel(P.X, P.Y), RGB(0, 0, 0)) << "no office frame line at " << P.X << "," << P.Y;
  EXPECT_EQ(Page.Pixel(110, 40), RGB(0, 0, 0)) << "the standard frame's left line";
}

TEST_F(ReportCellsDrawTest, TheRendererKeepsOnePainterPerLookAndFeelClass) {
  TCellsLink Link;
  TdxPSReportRenderer* R = Link.GetRenderer();
  auto* P = R->GetLookAndFeelPainter(TdxPSReportGroupWebLookAndFeelPainter::StaticClass());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->ClassType(), TdxPSReportGroupWebLookAndFeelPainter::StaticClass());
  EXPECT_EQ(P->Renderer(), R);
  EXPECT_EQ(R->GetLookAndFeelPainter(TdxPSReportGroupWebLookAndFeelPainter::StaticClass()), P);
  EXPECT_NE(R->GetLookAndFeelPainter(TdxPSReportGroupStandardLookAndFeelPainter::StaticClass()), P);
  EXPECT_EQ(R->GetLookAndFeelPainter(TdxPSReportGroupWebLookAndFeel::StaticClass()), nullptr) << "not a painter";
  EXPECT_EQ(R->GetLookAndFeelPainter(nullptr), nullptr);
}

}  // namespace
