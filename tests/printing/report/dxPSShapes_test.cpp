// Shape items: their geometry, drawing (outline and interior), the shape
// registry and streaming (rounded corners are not carried).
#include <gtest/gtest.h>

#include "printing/report/ReportCellsSupport.h"
#include "printing/report/ReportTestSupport.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSShapes.h"

namespace {

using rptest::TCellsLink;

class ShapesTest : public rptest::ReportTest {};

// In the 300 by 200 item the circle's side is 200, and the 100 units left over are split into 50
// on each side, giving 50 to 250. The ellipse keeps its full 301 by 201 rectangle. A negative
// border thickness is stored as 0.
TEST_F(ShapesTest, SquareShapesTakeTheSmallerSideCentred) {
  TCellsLink Link;
  auto* C = new TdxReportCellCircle(Link.Cells()->GetCells());
  C->BoundsRect = TRect{0, 0, 300, 200};
  EXPECT_EQ(C->GetShapeBounds(), (TRect{50, 0, 250, 200}));
  auto* E = new TdxReportCellEllipse(Link.Cells()->GetCells());
  E->BoundsRect = TRect{10, 10, 311, 211};
  EXPECT_EQ(E->GetShapeBounds(), (TRect{10, 10, 311, 211}));
  E->SetShapeBorderThickness(-3);
  EXPECT_EQ(E->ShapeBorderThickness, 0);
  EXPECT_EQ(dxPSShapeFactory()->Count(), 6);
  EXPECT_EQ(dxPSShapeFactory()->Items(0), TdxReportCellRoundSquare::StaticClass()) << "newest first";
}

TEST_F(ShapesTest, EachShapeHasItsName) {
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  // The last entry is the common base class, whose name is empty.
  const std::pair<TCustomdxReportCellShape*, const char*> Cases[] = {
      {new TdxReportCellEllipse(Root), "Ellipse"},       {new TdxReportCellCircle(Root), "Circle"},
      {new TdxReportCellRectangle(Root), "Rectangle"},   {new TdxReportCellSquare(Root), "Square"},
      {new TdxReportCellRoundRect(Root), "RoundRect"},   {new TdxReportCellRoundSquare(Root), "RoundSquare"},
      {new TCustomdxReportCellShape(Root), ""}};
  for (const auto& [Shape, Name] : Cases) EXPECT_EQ(Shape->GetShapeName(), Name) << Shape->ClassName();
}

TEST_F(ShapesTest, ARoundedShapeComesBackWithTwoByTwoCorners) {
  TCellsLink From, To;
  auto* R = new TdxReportCellRoundRect(From.Cells()->GetCells());
  R->BoundsRect = TRect{0, 0, 40, 30};
  // Width and height differ from each other and from the 2 expected after reading, so a value that
  // was carried over or swapped would show.
  R->SetEllipseWidth(12);
  R->SetEllipseHeight(9);
  R->ContentPattern = TdxPSGray50FillPattern::StaticClass();
  R->ContentBkColor = clYellow;
  R->ShapeColor = clRed;
  R->ShapeBorderColor = clBlue;
  R->SetShapeBorderThickness(3);
  rptest::Read(To.Cells(), rptest::Write(From.Cells()));
  auto* B = dynamic_cast<TdxReportCellRoundRect*>(To.Cells()->GetCells()->DataItems(0));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->EllipseWidth, 2);
  EXPECT_EQ(B->EllipseHeight, 2);
  // The pattern is a class reference, not an object, so it is compared with the class itself.
  EXPECT_EQ(B->ContentPattern, TdxPSGray50FillPattern::StaticClass());
  EXPECT_EQ(B->ContentBkColor, clYellow);
  EXPECT_EQ(B->ShapeColor, clRed);
  EXPECT_EQ(B->ShapeBorderColor, clBlue);
  EXPECT_EQ(B->ShapeBorderThickness, 3);
  // Copying keeps them.
  auto* Copy = static_cast<TdxReportCellRoundRect*>(R->Clone(From.Cells()->GetCells()));
  EXPECT_EQ(Copy->EllipseWidth, 12);
  EXPECT_EQ(Copy->ContentPattern, TdxPSGray50FillPattern::StaticClass());
}

TEST_F(ShapesTest, TheSixShapesOnAPage) {
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  Root->BoundsRect = TRect{0, 0, 380, 60};
  Root->CellSides = 0;
  TCustomdxReportCellShape* Shapes[] = {
      new TdxReportCellEllipse(Root),   new TdxReportCellCircle(Root),    new TdxReportCellRectangle(Root),
      new TdxReportCellSquare(Root),    new TdxReportCellRoundRect(Root), new TdxReportCellRoundSquare(Root)};
  // Each shape gets a 60 by 50 box, and the boxes start 62 apart: shape 0 spans 5 to 65, shape 5
  // spans 315 to 375, which still fits the 380 wide page. The rectangle at index 2 has no pattern
  // and the square at index 3 no outline; the checks at the end depend on these two.
  for (int I = 0; I < 6; ++I) {
    TCustomdxReportCellShape* S = Shapes[I];
    S->BoundsRect = TRect{5 + I * 62, 5, 65 + I * 62, 55};
    S->ContentPattern = I == 2 ? nullptr : TdxPSSolidFillPattern::StaticClass();
    S->ShapeColor = clYellow;
    S->ShapeBorderColor = clBlue;
    S->SetShapeBorderThickness(I == 3 ? 0 : 2);
    if (auto* R = dynamic_cast<TdxReportCellRoundRect*>(S)) {
      R->SetEllipseWidth(16);
      R->SetEllipseHeight(16);
    }
  }
  rptest::TScreenPage Page(380, 60);
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  Root->DrawItself(Page.Dc(), TRect{0, 0, 380, 60});
  Link.GetRenderer()->EndDrawing();
  // The points follow from the boxes. The circle's box spans 67 to 127, so its 50 wide square
  // starts at 72 and (72, 30) touches its left edge. The round square starts at 320, and (372, 8)
  // lies to the right of its end at 370.
  rptest::ExpectGoldenPoints(Page, "shapes.png",
                             {{35, 30}, {6, 30}, {35, 6}, {72, 30}, {98, 30}, {160, 30}, {130, 6}, {211, 30},
                              {218, 30}, {320, 30}, {254, 6}, {256, 30}, {340, 30}, {372, 8}});
  EXPECT_EQ(Page.Pixel(160, 30), RGB(255, 255, 255)) << "no pattern: the outline alone";
  // The outline is two thick and the box begins at row 5, so row 6 is still within it.
  EXPECT_EQ(Page.Pixel(160, 6), RGB(0, 0, 255));
  // The square is centred in the box from 191 to 251 and spans 196 to 246. Row 5 is its first row,
  // where an outline would be blue, so yellow shows that the interior reaches the edge.
  EXPECT_EQ(Page.Pixel(198, 5), RGB(255, 255, 0)) << "thickness 0: no outline ring";
}

}  // namespace
