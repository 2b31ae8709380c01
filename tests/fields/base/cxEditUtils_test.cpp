// The editors' small drawing routines: sizes and flag conversion as tables,
// and the shapes they draw at chosen pixels of a small golden.
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEdit.h"
#include "fields/base/cxEditUtils.h"
#include "controls/ControlsTestSupport.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "fields/container/cxEditPaintUtils.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "fields/base/cxEditView.h"
#include <cstring>
#include <memory>

namespace {

TEST(cxEditUtils, ArrowSizesFollowTheSmallerSide) {
  struct {
    TSize In;
    int Dir;
    TSize Want;
  } Cases[] = {
      {{16, 16}, cxadDown, {7, 4}},  // (15 div 2) = 7, odd already
      {{17, 30}, cxadUp, {9, 5}},    // 8 made odd
      {{30, 10}, cxadDown, {5, 3}},  // the height is the smaller side
      {{16, 16}, cxadLeft, {4, 7}},  // swapped across
      {{16, 16}, cxadRight, {4, 7}},
      {{3, 3}, cxadDown, {1, 1}},
      {{1, 1}, cxadDown, {1, 1}},  // 0 made odd
  };
  for (const auto& C : Cases) {
    const TSize R = ComputeArrowSize(C.In, C.Dir);
    EXPECT_EQ(R.cx, C.Want.cx) << C.In.cx << "x" << C.In.cy << " dir " << C.Dir;
    EXPECT_EQ(R.cy, C.Want.cy) << C.In.cx << "x" << C.In.cy << " dir " << C.Dir;
  }
}

TEST(cxEditUtils, TextFlagsConvertBothWays) {
  struct {
    int Layout, Canvas;
  } Cases[] = {
      {0x000, 0},  // left and top are zero in the layout flags
      {0x001, cxAlignHCenter},
      {0x002, cxAlignRight},
      {0x010, cxAlignVCenter},
      {0x020, cxAlignBottom},
      {0x200, cxSingleLine},
      {0x100, cxWordBreak},
      {0x331, cxAlignHCenter | cxAlignVCenter | cxAlignBottom | cxSingleLine | cxWordBreak},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(TextLayoutFlagsToCanvasFlags(C.Layout), C.Canvas) << std::hex << C.Layout;
    EXPECT_EQ(CanvasFlagsToTextLayoutFlags(C.Canvas), C.Layout) << std::hex << C.Canvas;
  }
  // The canvas's left and top give nothing back; bits without a partner
  // are dropped.
  EXPECT_EQ(CanvasFlagsToTextLayoutFlags(cxAlignLeft | cxAlignTop | cxShowPrefix), 0);
  EXPECT_EQ(TextLayoutFlagsToCanvasFlags(0x1000), 0);
}

TEST(cxEditUtils, CentringMovesOnlyWhereAPressedShapeStillFits) {
  struct {
    TRect R;
    TSize S;
    bool Pressed;
    int X, Y;
  } Cases[] = {
      {{0, 0, 10, 10}, {4, 4}, false, 3, 3},
      {{0, 0, 10, 10}, {4, 4}, true, 4, 4},
      {{0, 0, 10, 10}, {10, 4}, true, 0, 4},   // no room across: only down
      {{5, 5, 9, 9}, {4, 4}, true, 5, 5},      // exactly filled
      {{0, 0, 10, 10}, {14, 2}, false, -2, 4}, // wider than the rectangle
  };
  for (const auto& C : Cases) {
    int X = 0, Y = 0;
    CenterInRect(C.R, C.S, X, Y, C.Pressed);
    EXPECT_EQ(X, C.X);
    EXPECT_EQ(Y, C.Y);
  }
}

TEST_F(FieldsTest, SmallQuestionsOfTheUtilities) {
  TBitmap B;
  EXPECT_FALSE(IsBitmapUsable(nullptr));
  EXPECT_FALSE(IsBitmapUsable(&B));
  B.SetSize(0, 5);
  EXPECT_FALSE(IsBitmapUsable(&B));
  B.SetSize(3, 5);
  EXPECT_TRUE(IsBitmapUsable(&B));
  EXPECT_EQ(GetHighlightBorderColor(false), clHighlight);
  EXPECT_EQ(GetHighlightBorderColor(true), Office11SelectedBorderColor());
  TcxCustomEditProperties P(nullptr);
  EXPECT_EQ(GetNativeContentHeightCorrection(&P, true), 0);
  P.GetButtons()->Add();
  EXPECT_EQ(GetNativeContentHeightCorrection(&P, true), 1);
  EXPECT_EQ(GetNativeContentHeightCorrection(&P, false), 0);
}

// One picture of the shapes: down arrows (two, pressed), a right arrow,
// button lines on three sides, a frame left by FillRectExcept and a
// brushed poly-line.
TEST_F(FieldsTest, TheUtilitiesDrawTheirShapesAtTheirPixels) {
  cxtest::TPaintBox Box(64, 24, clWhite);
  TcxCanvas* C = Box.Canvas();
  DrawArrows(C, 3, TRect(0, 0, 11, 12), cxadDown, 1, /*APressed=*/true, clBlack);
  DrawArrows(C, 4, TRect(12, 0, 20, 12), cxadRight, 0, false, clBlue);
  TRect L(22, 2, 30, 10);
  DrawButtonLines(C, L, 1 | 2 | 4, clRed);
  EXPECT_EQ(L, TRect(23, 3, 29, 10)) << "each drawn side moves inwards";
  FillRectExcept(C, TRect(32, 2, 42, 12), TRect(34, 4, 40, 10), GetCachedSolidBrush(clGreen));
  const TPoint Poly[] = {{44, 2}, {54, 2}, {54, 10}, {46, 10}};
  DrawPolyLine(C, Poly, 4, clNavy, /*AUseBrush=*/true);
  const TPoint Pen[] = {{44, 14}, {60, 14}, {60, 20}};
  DrawPolyLine(C, Pen, 3, clMaroon, false);

  auto At = [&](int X, int Y) { return cxtest::Rgb(Box.Pixel(X, Y)); };
  // Two down arrows of height 3 (base 5) stacked in 11x12: group 5x6 at
  // (3, 3), pressed one more: first apex row at y 4 spans x 4..8.
  EXPECT_EQ(At(4, 4), clBlack);
  EXPECT_EQ(At(8, 4), clBlack);
  EXPECT_EQ(At(9, 4), clWhite);
  EXPECT_EQ(At(6, 6), clBlack) << "the first apex";
  EXPECT_EQ(At(5, 6), clWhite);
  EXPECT_EQ(At(4, 7), clBlack) << "the second arrow starts below the first";
  EXPECT_EQ(At(6, 9), clBlack);
  EXPECT_EQ(At(6, 10), clWhite);
  // Right arrow of height 4 (base 7) in (12,0)-(20,12): at (14, 2);
  // base column x 14, apex x 17 at y 5.
  EXPECT_EQ(At(14, 2), clBlue);
  EXPECT_EQ(At(14, 8), clBlue);
  EXPECT_EQ(At(17, 5), clBlue);
  EXPECT_EQ(At(17, 4), clWhite);
  EXPECT_EQ(At(18, 5), clWhite);
  // Lines: left and right full height, top between them, no bottom.
  EXPECT_EQ(At(22, 9), clRed);
  EXPECT_EQ(At(29, 9), clRed);
  EXPECT_EQ(At(25, 2), clRed);
  EXPECT_EQ(At(25, 9), clWhite);
  // The frame is two pixels wide and hollow.
  EXPECT_EQ(At(32, 2), clGreen);
  EXPECT_EQ(At(41, 11), clGreen);
  EXPECT_EQ(At(39, 9), clWhite);
  EXPECT_EQ(At(34, 4), clWhite);
  // Brushed poly-line with its last pixel; the pen one too.
  EXPECT_EQ(At(49, 2), clNavy);
  EXPECT_EQ(At(54, 6), clNavy);
  EXPECT_EQ(At(46, 10), clNavy);
  EXPECT_EQ(At(45, 10), clWhite);
  EXPECT_EQ(At(50, 6), clWhite);
  EXPECT_EQ(At(50, 14), clMaroon);
  EXPECT_EQ(At(60, 20), clMaroon) << "the pen leaves the last pixel; it is set";
  cxtest::ExpectMatchesGolden(Box, "../fields/edit_utils.png",
                              {{4, 4}, {6, 6}, {4, 7}, {14, 2}, {17, 5}, {22, 9}, {25, 2}, {32, 2}, {34, 4}, {49, 2},
                               {46, 10}, {60, 20}, {30, 18}});
}

TEST_F(FieldsTest, FillingAroundAnEmptyOrEqualInnerRectangle) {
  cxtest::TPaintBox Box(20, 20, clWhite);
  const HBRUSH Red = GetCachedSolidBrush(clRed);
  FillRectExcept(Box.Canvas(), TRect(2, 2, 8, 8), TRect(2, 2, 8, 8), Red);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(4, 4)), clWhite) << "equal: nothing";
  FillRectExcept(Box.Canvas(), TRect(5, 5, 5, 9), TRect(), Red);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(5, 6)), clWhite) << "an empty outer rectangle: nothing";
  FillRectExcept(Box.Canvas(), TRect(10, 10, 14, 14), TRect(), Red);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(12, 12)), clRed) << "no inner rectangle: all";
  FillRectCachedBrush(Box.Canvas(), TRect(0, 16, 4, 20), clBlue);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(1, 17)), clBlue);
}

// A 4 x 4 glyph: a red square of 2 x 2 in its middle on lime, the lime
// bottom-left pixel making lime its transparent colour.
void MakeGlyph(TBitmap& G) {
  G.SetSize(4, 4);
  G.Canvas()->Brush()->SetColor(clLime);
  G.Canvas()->FillRect({0, 0, 4, 4});
  G.Canvas()->Brush()->SetColor(clRed);
  G.Canvas()->FillRect({1, 1, 3, 3});
}

TEST_F(FieldsTest, AGlyphShowsItsTransparentColourAsTheBackgroundOrWhatLiesBelow) {
  TBitmap Glyph;
  MakeGlyph(Glyph);
  struct TCase {
    const char* Why;
    bool Enabled;
    TColor Background;
    bool OntoBitmap;
    TColor Edge, Middle;  // at (X, Y) and (X + 1, Y + 1) of the drawn glyph
  } Cases[] = {
      {"on the background colour", true, clBlue, false, clBlue, clRed},
      {"clNone: on what is there", true, clNone, false, clWhite, clRed},
      {"onto a bitmap: on the bitmap's own pixels", true, clBlue, true, clYellow, clRed},
      {"disabled: grey on the colour", false, clBlue, false, clBlue, TColor(-1)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    cxtest::TPaintBox Box(12, 12, clWhite);
    TBitmap Target;
    if (C.OntoBitmap) {
      Target.SetSize(4, 4);
      Target.Canvas()->Brush()->SetColor(clYellow);
      Target.Canvas()->FillRect({0, 0, 4, 4});
    }
    DrawGlyph(Box.Canvas(), 4, 4, &Glyph, C.Enabled, C.Background, C.OntoBitmap ? &Target : nullptr);
    EXPECT_EQ(cxtest::Rgb(Box.Pixel(4, 4)), C.Edge);
    EXPECT_EQ(cxtest::Rgb(Box.Pixel(7, 4)), C.Edge);  // clear of a disabled glyph's raised copy
    if (C.Middle != TColor(-1)) EXPECT_EQ(cxtest::Rgb(Box.Pixel(5, 5)), C.Middle);
    else {
      const TColor M = cxtest::Rgb(Box.Pixel(5, 5));
      EXPECT_NE(M, clRed) << "a disabled glyph loses its colour";
      EXPECT_NE(M, clBlue) << "but still shows";
    }
    EXPECT_EQ(cxtest::Rgb(Box.Pixel(3, 3)), clWhite) << "nothing outside the glyph";
    EXPECT_EQ(cxtest::Rgb(Box.Pixel(8, 8)), clWhite);
  }
}

TEST_F(FieldsTest, AnEditGlyphComesFromItsImageListOnTheColour) {
  TBitmap Glyph;
  MakeGlyph(Glyph);
  TCustomImageList Images(nullptr, 4, 4);
  Images.AddMasked(&Glyph, clLime);
  cxtest::TPaintBox Box(12, 12, clWhite);
  DrawEditGlyph(Box.Canvas(), &Images, 0, TRect(2, 3, 10, 10), clBlue, true);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(2, 3)), clBlue) << "the image's top-left at the rectangle's";
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(3, 4)), clRed);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(6, 3)), clWhite) << "a bitmap of the image's size only";
  DrawEditGlyph(Box.Canvas(), &Images, 5, TRect(0, 0, 4, 4), clBlue, true);
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(0, 0)), clWhite) << "an index past the list draws nothing";
}

TEST_F(FieldsTest, TheEditPainterAndTheButtonsContentOffset) {
  struct {
    bool Native, Themes;
    TcxLookAndFeelKind Kind;
    TcxLookAndFeelPainterClass Want;
  } Painters[] = {
      {false, false, lfFlat, TcxFlatLookAndFeelPainter::Instance()},
      {false, true, lfStandard, TcxStandardLookAndFeelPainter::Instance()},
      {true, false, lfUltraFlat, TcxUltraFlatLookAndFeelPainter::Instance()},
      {true, true, lfOffice11, TcxWinXPLookAndFeelPainter::Instance()},
      {false, false, lfOffice11, TcxOffice11LookAndFeelPainter::Instance()},
  };
  for (const auto& C : Painters) {
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (C.Themes) Themes = std::make_unique<cxtest::TThemesOn>();
    EXPECT_EQ(GetEditLookAndFeelPainter(C.Native, C.Kind), C.Want) << C.Native << C.Themes << int(C.Kind);
  }
  TcxCustomEditViewInfo V;
  EXPECT_EQ(GetEditButtonsContentOffset(nullptr, &V), 2) << "no buttons";
  V.Buttons.push_back(std::make_unique<TcxEditButtonViewInfo>());
  const std::pair<TcxEditButtonStyle, int> Offsets[] = {
      {TcxEditButtonStyle::btsDefault, 0}, {TcxEditButtonStyle::bts3D, 4}, {TcxEditButtonStyle::btsFlat, 2},
      {TcxEditButtonStyle::btsHotFlat, 2}, {TcxEditButtonStyle::btsOffice11, 2}};
  for (const auto& [Style, Want] : Offsets) {
    V.Buttons[0]->Style = Style;
    EXPECT_EQ(GetEditButtonsContentOffset(nullptr, &V), Want) << int(Style);
  }
  V.Buttons[0]->NativeStyle = true;
  EXPECT_EQ(GetEditButtonsContentOffset(nullptr, &V), 2) << "native without themes: by the style";
}

TEST_F(FieldsTest, TheCanvasFontComesFromAndGoesToALogFont) {
  cxtest::TPaintBox Box(4, 4);
  LOGFONTA Lf{};
  Lf.lfHeight = -15;
  Lf.lfWeight = FW_BOLD;
  Lf.lfItalic = 1;
  std::strcpy(Lf.lfFaceName, "Courier New");
  SetCanvasFontFromLogFont(Box.Canvas(), Lf);
  EXPECT_EQ(Box.Canvas()->GetFont()->GetName(), "Courier New");
  EXPECT_TRUE(Box.Canvas()->GetFont()->GetStyle().Contains(fsBold));
  const LOGFONTA Back = GetCanvasLogFont(Box.Canvas());
  EXPECT_EQ(Back.lfHeight, -15);
  EXPECT_EQ(Back.lfWeight, FW_BOLD);
  EXPECT_EQ(Back.lfItalic, 1);
  EXPECT_STREQ(Back.lfFaceName, "Courier New");
}

}  // namespace
