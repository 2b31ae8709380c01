/*
 * Checks the border kinds of report cells in two ways: by the facts a kind answers about itself,
 * and by the pixels its painter leaves on a screen bitmap. A kind is reached from its class
 * reference through dxBorderKind, and it names the painter class that the renderer then supplies.
 * For the drawing tests TBareItem builds an item under a coloured parent, and Paint lends that
 * item to the painter for one DrawBorder call. BeginDrawing has to come first, since it sets the
 * line thickness on which the expected pixel positions rest.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/RegisteredClasses.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportCells.h"

namespace {

using rptest::Rgb;

class BordersTest : public rptest::ReportTest {};

TEST_F(BordersTest, KindsAnswerTheirClassLevelFacts) {
  // Stands for no colour: the expected answer of the two general 3D kinds, which leave the colours
  // to their descendants.
  const COLORREF None = 0x1FFFFFFF;
  const struct {
    TClass Kind;
    Integer Lines;
    bool Soft, Sunken, Is3D, Flat;
    TClass Painter;
    // Rows of flat kinds leave these at zero; they are compared only when the kind turns out to be
    // a 3D one.
    TColor InnerBR = TColor(0), OuterBR = TColor(0), InnerTL = TColor(0), OuterTL = TColor(0);  // 3D kinds only
  } Cases[] = {
      {TdxPSCustomCellBorder::StaticClass(), 0, false, false, false, true, TdxPSCellBorderPainter::StaticClass()},
      {TdxPSCellNullBorder::StaticClass(), 0, false, false, false, true, TdxPSCellNullBorderPainter::StaticClass()},
      {TdxPSCellFlatBorder::StaticClass(), 0, false, false, false, true, TdxPSCellBorderPainter::StaticClass()},
      {TdxPSCellBoldFlatBorder::StaticClass(), 2, false, false, false, true, TdxPSCellBorderPainter::StaticClass()},
      {TdxPSCellUltraFlatBorder::StaticClass(), 1, false, false, false, true, TdxPSCellBorderPainter::StaticClass()},
      {TdxPSColorBorder::StaticClass(), 1, false, false, false, true, TdxPSColorBorderPainter::StaticClass()},
      {TdxPSCustomCell3DBorder::StaticClass(), 2, false, false, true, false, TdxPSCell3DBorderPainter::StaticClass(),
       TColor(None), TColor(None), TColor(None), TColor(None)},
      {TdxPSCellRaisedBorder::StaticClass(), 2, false, false, true, false, TdxPSCell3DBorderPainter::StaticClass(),
       clBtnShadow, clWindowText, clBtnHighlight, clWindowText},
      {TdxPSCellRaisedSoftBorder::StaticClass(), 2, true, false, true, false, TdxPSCell3DBorderPainter::StaticClass(),
       clBtnFace, clWindowText, clBtnHighlight, clWindowText},
      {TdxPSCellSunkenBorder::StaticClass(), 2, false, true, true, false, TdxPSCell3DBorderPainter::StaticClass(),
       clBtnFace, clBtnHighlight, clBtnShadow, clWindowText},
      {TdxPSCellSunkenSoftBorder::StaticClass(), 2, true, true, true, false, TdxPSCell3DBorderPainter::StaticClass(),
       clBtnFace, clBtnHighlight, clBtnFace, clWindowText},
      {TdxPSCellTwistedBorder::StaticClass(), 2, false, false, true, false,
       TdxPSCellTwistedBorderPainter::StaticClass(), TColor(None), TColor(None), TColor(None), TColor(None)},
      {TdxPSCellEtchedBorder::StaticClass(), 2, false, false, true, false,
       TdxPSCellTwistedBorderPainter::StaticClass(), clBtnHighlight, clWindowText, clBtnHighlight, clWindowText},
      {TdxPSCellBumpedBorder::StaticClass(), 2, false, false, true, false,
       TdxPSCellTwistedBorderPainter::StaticClass(), clWindowText, clBtnHighlight, clWindowText, clBtnHighlight},
  };
  for (const auto& C : Cases) {
    const auto* K = dxBorderKind(C.Kind);
    // An assertion that ends the test, because the lines below dereference K.
    ASSERT_NE(K, nullptr);
    // Names the kind in every failure of this round, since the checks themselves look alike.
    SCOPED_TRACE(C.Kind->ClassName());
    EXPECT_EQ(K->GetLineCount(), C.Lines);
    EXPECT_EQ(K->IsSoft(), C.Soft);
    EXPECT_EQ(K->IsSunken(), C.Sunken);
    EXPECT_EQ(K->Is3D(), C.Is3D);
    EXPECT_EQ(K->IsFlat(), C.Flat);
    EXPECT_EQ(K->GetPainterClass(), C.Painter);
    // The cast gives null for the flat kinds, which have no such colours to ask for.
    if (const auto* K3 = dynamic_cast<const TdxPSCustomCell3DBorder*>(K)) {
      EXPECT_EQ(K3->GetInnerBottomRightColor(), C.InnerBR);
      EXPECT_EQ(K3->GetOuterBottomRightColor(), C.OuterBR);
      EXPECT_EQ(K3->GetInnerTopLeftColor(), C.InnerTL);
      EXPECT_EQ(K3->GetOuterTopLeftColor(), C.OuterTL);
      // A kind without a colour must give the no-brush value. Otherwise the low byte of a system
      // colour is its index: clBtnFace is 0xFF00000F, so the brush expected is that of index 15.
      if (C.InnerBR == TColor(None)) EXPECT_EQ(K3->GetInnerBottomRightBrush(), dxNoBorderBrush);
      else EXPECT_EQ(K3->GetInnerBottomRightBrush(), GetSysColorBrush(int(C.InnerBR) & 0xFF));
    }
  }
  // Null and a class that is no border both give null instead of raising an error.
  EXPECT_EQ(dxBorderKind(nullptr), nullptr);
  EXPECT_EQ(dxBorderKind(TdxReportCell::StaticClass()), nullptr);
}

TEST_F(BordersTest, SideOffsetsAndRegistration) {
  // Side 0 left .. 3 bottom; (inner flag false, true).
  const auto* Bold = dxBorderKind(TdxPSCellBoldFlatBorder::StaticClass());   // 2 lines, flat
  const auto* Sunken = dxBorderKind(TdxPSCellSunkenBorder::StaticClass());  // 2 lines, 3D
  const auto* Ultra = dxBorderKind(TdxPSCellUltraFlatBorder::StaticClass());
  // A flat kind puts its whole line count on one side of the edge: with two lines the left side
  // has 0 inside and 2 outside, while the right has 0 outside and the bottom 2 inside. The 3D kind
  // answers 1 with either flag.
  EXPECT_EQ(Bold->GetSideOffset(0, true), 0);
  EXPECT_EQ(Bold->GetSideOffset(0, false), 2);
  EXPECT_EQ(Bold->GetSideOffset(2, false), 0);
  EXPECT_EQ(Bold->GetSideOffset(3, true), 2);
  EXPECT_EQ(Sunken->GetSideOffset(1, false), 1);
  EXPECT_EQ(Sunken->GetSideOffset(2, true), 1);
  EXPECT_EQ(Ultra->GetSideOffset(0, false), 1);
  EXPECT_EQ(Ultra->GetSideOffset(0, true), 0);

  // The class is found by name before the calls below, so both of them register a class that is
  // already known; the count of 1 shows that repeats add no second entry.
  EXPECT_EQ(GetClass("TdxPSCellEtchedBorder"), TdxPSCellEtchedBorder::StaticClass());
  TdxPSCustomCellBorder::Register(TdxPSCellEtchedBorder::StaticClass());
  TdxPSCustomCellBorder::Register(TdxPSCellEtchedBorder::StaticClass());
  int N = 0;
  for (TClass C : RegisteredClasses()) N += C == TdxPSCellEtchedBorder::StaticClass();
  EXPECT_EQ(N, 1);
}

// A bare item of the report tree with a border and a shadow.
struct TBareItem {
  // Must stay ahead of Item: members are initialized in the order of declaration, and Item's
  // initializer takes Parent's address.
  TdxReportCell Parent{nullptr};
  TAbstractdxReportCellData* Item = new TAbstractdxReportCellData(&Parent);
  TBareItem(TClass Kind, TRect R, Integer Sides = csAll) {
    // An opaque yellow parent makes the corner that the shadow leaves free visible; it is filled
    // with the parent's colour.
    Parent.Color = clYellow;
    Parent.Transparent = false;
    Item->BoundsRect = R;
    Item->BorderClass = Kind;
    Item->BorderColor = clBlue;
    Item->CellSides = Sides;
  }
};

// Goes from the item's border class to the kind, from there to the painter class, and lets the
// renderer supply the painter.
void Paint(TdxPSReportRenderer& Renderer, HDC Dc, TdxReportVisualItem* Item) {
  TdxPSCellBorderPainter* P = Renderer.GetBorderPainter(dxBorderKind(Item->GetBorderClass())->GetPainterClass());
  // In a helper this leaves only Paint; the calling test goes on.
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P, Renderer.GetBorderPainter(P->ClassType())) << "one painter per class";
  P->SetItem(Item);
  P->DrawBorder(Dc);
  // The painter belongs to the renderer and is used again, while the item may be gone after the
  // call, so the pointer is taken back.
  P->SetItem(nullptr);
}

TEST_F(BordersTest, EveryKindIsDrawnWithItsShadow) {
  rptest::TScreenPage Page(470, 60);
  {
    // A tinted page, so that highlight lines show.
    const TRect All{0, 0, 470, 60};
    // The fill does not take over the brush, so it is deleted here.
    HBRUSH Tint = CreateSolidBrush(RGB(170, 200, 230));
    FillRect(Page.Dc(), &All, Tint);
    DeleteObject(Tint);
  }
  TdxPSReportRenderer Renderer(nullptr);
  Renderer.BeginDrawing(Page.Dc(), 300);  // 3-pixel lines, visible in the picture
  // The positions checked below are multiples of this thickness, so with another value there is no
  // point in going on.
  ASSERT_EQ(Renderer.GetLineThickness(), 3);
  const TClass Kinds[] = {TdxPSCellNullBorder::StaticClass(),     TdxPSCellFlatBorder::StaticClass(),
                          TdxPSCellBoldFlatBorder::StaticClass(), TdxPSCellUltraFlatBorder::StaticClass(),
                          TdxPSColorBorder::StaticClass(),        TdxPSCellRaisedBorder::StaticClass(),
                          TdxPSCellRaisedSoftBorder::StaticClass(), TdxPSCellSunkenBorder::StaticClass(),
                          TdxPSCellSunkenSoftBorder::StaticClass(), TdxPSCellEtchedBorder::StaticClass(),
                          TdxPSCellBumpedBorder::StaticClass()};
  // Boxes are 36 wide and start every 42 pixels: 4, 46, 88, 130, 172, 214, 256, 298, 340, 382,
  // 424. The last ends at 460, within the 470 of the page. The checks below use these left edges.
  int X = 4;
  for (TClass K : Kinds) {
    TBareItem B(K, TRect{X, 8, X + 36, 48});
    B.Item->ShowShadow = true;
    // The shadow takes its 4 pixels from the item's own bounds, so the frame is 32 wide, not 36,
    // and ends at row 44 instead of 48.
    B.Item->ShadowDepth = 4;
    B.Item->ShadowColor = clGray;
    // Left, top, right, bottom. The colour border uses these; bold flat and ultra-flat are still
    // expected in BorderColor, blue, on the left, where this array says red.
    B.Item->BorderSideColors[0] = clRed;
    B.Item->BorderSideColors[1] = clLime;
    B.Item->BorderSideColors[2] = clBlue;
    B.Item->BorderSideColors[3] = clFuchsia;
    Paint(Renderer, Page.Dc(), B.Item);
    X += 42;
  }
  const COLORREF Tint = RGB(170, 200, 230);
  // Frame of the first box (null): no lines, only the shadow.
  EXPECT_EQ(Page.Pixel(5, 20), Tint);
  // The first box spans rows 8 to 47, so the band below is rows 44 to 47. It begins 4 pixels in
  // from the left, which leaves column 5 to the corner.
  EXPECT_EQ(Page.Pixel(34, 46), Rgb(clGray)) << "shadow band below";
  EXPECT_EQ(Page.Pixel(5, 46), Rgb(clYellow)) << "corner in the parent's colour";
  // Flat (0 lines): nothing; bold flat: 6 pixels of blue; ultra-flat: 3.
  // A flat kind's left lines start outside the item, by its outer offset
  // (2 lines for bold flat, 1 for ultra-flat) times the item's own line
  // thickness (1: it has no report of its own).
  EXPECT_EQ(Page.Pixel(47, 20), Tint);
  EXPECT_EQ(Page.Pixel(88 - 2 - 1, 20), Tint);
  // Two bands of 3 pixels from 86: columns 86 to 91 are blue, 85 and 92 are still tint.
  EXPECT_EQ(Page.Pixel(88 - 2, 20), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(88 - 2 + 5, 20), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(88 - 2 + 6, 20), Tint);
  // One band of 3 pixels from 129: columns 129 to 131.
  EXPECT_EQ(Page.Pixel(130 - 1, 20), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(130 - 1 + 2, 20), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(130 - 1 + 3, 20), Tint);
  // Colour border: each side its own colour.
  EXPECT_EQ(Page.Pixel(172 + 1, 25), Rgb(clRed));
  EXPECT_EQ(Page.Pixel(172 + 15, 9), Rgb(clLime));
  EXPECT_EQ(Page.Pixel(172 + 31, 25), Rgb(clBlue)) << "right side ends at the shadow";
  EXPECT_EQ(Page.Pixel(172 + 15, 42), Rgb(clFuchsia));
  // Raised: outer top-left window text, inner top-left highlight, inner
  // bottom-right shadow.
  EXPECT_EQ(Page.Pixel(214 + 1, 25), Rgb(clWindowText));
  // The second band covers offsets 3 to 5, so 4 is its middle.
  EXPECT_EQ(Page.Pixel(214 + 4, 25), Rgb(clBtnHighlight));
  // The frame ends at offset 32: the outer band is 29 to 31, the inner one 26 to 28, and 27 is its
  // middle.
  EXPECT_EQ(Page.Pixel(214 + 32 - 5, 25), Rgb(clBtnShadow));
  // Sunken: outer bottom-right highlight, inner top-left shadow.
  EXPECT_EQ(Page.Pixel(298 + 31, 25), Rgb(clBtnHighlight));
  EXPECT_EQ(Page.Pixel(298 + 4, 25), Rgb(clBtnShadow));
  // Etched: the inner (highlight) line one thickness down and right of the
  // outer (window text) one.
  EXPECT_EQ(Page.Pixel(382 + 1, 25), Rgb(clWindowText));
  EXPECT_EQ(Page.Pixel(382 + 4, 25), Rgb(clBtnHighlight));
  // The points also cover raised soft, sunken soft and bumped, which have no check of their own
  // above.
  rptest::ExpectGoldenPoints(Page, "borders.png",
                             {{5, 20}, {34, 46}, {91, 20}, {131, 20}, {173, 25}, {203, 25}, {215, 25}, {218, 25},
                              {241, 25}, {258, 12}, {302, 25}, {329, 25}, {340, 12}, {383, 25}, {386, 25},
                              {424, 12}, {428, 25}, {450, 46}, {460, 30}});
}

TEST_F(BordersTest, BandsOfTwoSidesAndShadowDepths) {
  rptest::TScreenPage Page(120, 60);
  TdxPSReportRenderer Renderer(nullptr);
  Renderer.BeginDrawing(Page.Dc(), 200);
  const Integer T = Renderer.GetLineThickness();
  ASSERT_EQ(T, 2);
  // Only two sides are asked for, so the top and right edges must stay white.
  TBareItem B(TdxPSCellBoldFlatBorder::StaticClass(), TRect{10, 10, 50, 50}, csLeft | csBottom);
  Paint(Renderer, Page.Dc(), B.Item);
  // Two bands on the left, the second inside the first, from 2 units left
  // of the item (bold flat lies outside on the left, inside at the bottom);
  // none at the top.
  EXPECT_EQ(Page.Pixel(7, 30), RGB(255, 255, 255));
  // Two bands of 2 pixels starting at 10 - 2 = 8 give columns 8 to 11. The rows stop at 40 to keep
  // clear of the bottom bands.
  EXPECT_TRUE(rptest::AllOf(Page, TRect{8, 12, 12, 40}, Rgb(clBlue)));
  EXPECT_EQ(Page.Pixel(12, 30), RGB(255, 255, 255));
  // The bottom bands lie inside the item, in rows 46 to 49; starting at column 20 keeps the corner
  // out.
  EXPECT_TRUE(rptest::AllOf(Page, TRect{20, 46, 50, 50}, Rgb(clBlue)));
  EXPECT_EQ(Page.Pixel(30, 10), RGB(255, 255, 255));
  EXPECT_EQ(Page.Pixel(49, 30), RGB(255, 255, 255));

  // A shadow of depth 0 draws nothing.
  TBareItem S(TdxPSCellNullBorder::StaticClass(), TRect{60, 10, 100, 50});
  // The shadow is switched on and its depth alone is 0. The null border draws no lines, so any
  // mark would come from the shadow.
  S.Item->ShowShadow = true;
  S.Item->ShadowDepth = 0;
  S.Item->ShadowColor = clBlack;
  Paint(Renderer, Page.Dc(), S.Item);
  // Reaches 2 pixels beyond the item at the left and top and 4 at the right and bottom, so stray
  // drawing outside the bounds is caught as well.
  EXPECT_TRUE(rptest::AllOf(Page, TRect{58, 8, 104, 54}, RGB(255, 255, 255)));
}

}  // namespace
