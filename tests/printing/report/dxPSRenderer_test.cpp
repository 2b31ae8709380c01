#include <gtest/gtest.h>

#include <string>

#include "ReportTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/printers/PrintTestSupport.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportCells.h"
#include "platform/rtl/MulDiv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using rptest::Rgb;

class RendererTest : public rptest::ReportTest {};

// The services drawn on one sheet; K logical units make one sheet pixel.
void DrawSheet(TdxPSReportRenderer& R, HDC Dc, int K) {
  auto Box = [K](int L, int T, int W, int H) { return TRect{L * K, T * K, (L + W) * K, (T + H) * K}; };
  int X = 6;
  // Check boxes by edge style (0, 2, 3, 4, 5), unchecked and checked; radio
  // buttons; the frame-control look (style 1).
  for (int Style : {0, 2, 3, 4, 5})
    for (bool Checked : {false, true}) {
      R.DrawCheckBox(Dc, Box(X, 6, 16, 16), clRed, Style, 0, true, Checked);
      X += 18;
    }
  R.DrawCheckBox(Dc, Box(X, 6, 16, 16), clRed, 4, 0, false, true);
  X += 18;
  for (int Style : {2, 4, 5}) {
    R.DrawCheckBox(Dc, Box(X, 6, 16, 16), clRed, Style, 1, true, true);
    X += 18;
  }
  R.DrawCheckBox(Dc, Box(X, 6, 16, 16), clRed, 1, 0, true, true);
  R.DrawCheckBox(Dc, Box(X + 18, 6, 16, 16), clRed, 1, 1, true, false);

  // Expand buttons, sort marks and edges.
  R.DrawExpandButton(Dc, Box(6, 34, 14, 14), clWhite, clBtnShadow, true, false, 0, true, true, false);
  R.DrawExpandButton(Dc, Box(24, 34, 14, 14), clWhite, clBlack, true, true, 0, false, true, true);
  R.DrawExpandButton(Dc, Box(42, 34, 14, 14), clWhite, clBlack, false, false, 0, false, false, true);
  TRect Up = Box(62, 34, 14, 14), Down = Box(80, 34, 14, 14);
  R.DrawSortMark(Dc, Up, 1);
  R.DrawSortMark(Dc, Down, 2);
  R.DrawEdge(Dc, Box(100, 34, 30, 16), clBlue, csAll, 0, 0);
  for (int Style = 0; Style < 6; ++Style) R.DrawEdge(Dc, Box(136 + Style * 36, 34, 30, 16), clBlue, csAll, 1, Style);
  R.DrawEdge(Dc, Box(352, 34, 30, 16), clRed, csLeft | csBottom, 0, 0);

  // Shapes.
  R.DrawRectangle(Dc, Box(6, 62, 60, 40), 2, clBlack, TdxPSGray50FillPattern::StaticClass(), clWhite, clNavy);
  R.DrawRoundRect(Dc, Box(72, 62, 60, 40), 2, clRed, TdxPSCrossFillPattern::StaticClass(), clYellow, clBlack, 16 * K,
                  16 * K);
  R.DrawEllipse(Dc, Box(138, 62, 60, 40), 2, clGreen, TdxPSFDiagonalFillPattern::StaticClass(), clWhite, clNavy);
  R.FillRoundRect(Dc, Box(204, 62, 60, 40), 20 * K, 20 * K, clTeal);
  R.FillEllipse(Dc, Box(270, 62, 60, 40), clPurple);
  R.FrameRect(Dc, Box(336, 62, 40, 40), 1, csAll, clBlack);
  R.FrameRoundRect(Dc, Box(382, 62, 40, 40), 3, clMaroon, 12 * K, 12 * K);

  // Every fill pattern.
  const TClass Patterns[] = {TdxPSSolidFillPattern::StaticClass(),      TdxPSGray50FillPattern::StaticClass(),
                             TdxPSHorizontalFillPattern::StaticClass(), TdxPSVerticalFillPattern::StaticClass(),
                             TdxPSFDiagonalFillPattern::StaticClass(),  TdxPSBDiagonalFillPattern::StaticClass(),
                             TdxPSCrossFillPattern::StaticClass(),      TdxPSDiagCrossFillPattern::StaticClass()};
  for (int i = 0; i < 8; ++i)
    R.FillRectEx(Dc, Box(6 + i * 46, 112, 40, 40), Patterns[i], clYellow, clNavy);
  R.FillRectEx(Dc, Box(6 + 8 * 46, 112, 40, 40), nullptr, clYellow, clNavy);  // nothing
}

// Every border kind with a shadow, and report text, below the sheet.
void DrawBordersAndText(TdxPSReportRenderer& R, HDC Dc, int K) {
  const TClass Kinds[] = {TdxPSCellUltraFlatBorder::StaticClass(), TdxPSCellBoldFlatBorder::StaticClass(),
                          TdxPSColorBorder::StaticClass(),         TdxPSCellRaisedBorder::StaticClass(),
                          TdxPSCellRaisedSoftBorder::StaticClass(), TdxPSCellSunkenBorder::StaticClass(),
                          TdxPSCellSunkenSoftBorder::StaticClass(), TdxPSCellEtchedBorder::StaticClass(),
                          TdxPSCellBumpedBorder::StaticClass()};
  TdxReportCell Parent(nullptr);
  Parent.Color = clYellow;
  Parent.Transparent = false;
  for (int i = 0; i < 9; ++i) {
    auto* Item = new TAbstractdxReportCellData(&Parent);
    Item->BoundsRect = TRect{(6 + i * 46) * K, 200 * K, (46 + i * 46) * K, 240 * K};
    Item->BorderClass = Kinds[i];
    Item->BorderColor = clBlue;
    Item->BorderSideColors[0] = clRed;
    Item->BorderSideColors[2] = clGreen;
    Item->ShowShadow = true;
    Item->ShadowDepth = 4 * K;
    Item->ShadowColor = clGray;
    TdxPSCellBorderPainter* P = R.GetBorderPainter(dxBorderKind(Kinds[i])->GetPainterClass());
    P->SetItem(Item);
    P->DrawBorder(Dc);
    P->SetItem(nullptr);
  }
  TFont F;
  F.SetName("Arial");
  F.SetSize(10);
  // The report's fonts are sized in the context's units.
  F.SetHeight(-MulDiv(10, GetDeviceCaps(Dc, LOGPIXELSY) * R.GetPixelSize(), 72));
  R.DrawReportText(Dc, TRect{6 * K, 250 * K, 206 * K, 310 * K},
                   "Justified report text in a cell, broken into rows that reach both edges.", &F, clNavy,
                   taJustifyX, taTop, false, false, true);
  R.DrawReportText(Dc, TRect{216 * K, 250 * K, 336 * K, 270 * K}, "An ellipsis ends this long row", &F, clMaroon,
                   taLeft, taCenterY, true, false, false, 10, 0, TColor(0xE0E0E0));
}

TEST_F(RendererTest, LineThicknessFollowsTheDeviceAndZoom) {
  rptest::TScreenPage Page(10, 10);
  TdxPSReportRenderer R(nullptr);
  const struct {
    Integer Zoom, Thickness;
  } Screen[] = {{100, 1}, {150, 1}, {200, 2}, {50, 1}, {400, 4}};
  for (const auto& C : Screen) {
    R.BeginDrawing(Page.Dc(), C.Zoom);
    EXPECT_EQ(R.GetLineThickness(), C.Thickness) << C.Zoom;
  }
  // Report units on the screen: 4800 per inch at 96 dpi, 50 per pixel.
  SetMapMode(Page.Dc(), MM_ANISOTROPIC);
  SetWindowExtEx(Page.Dc(), 4800, 4800, nullptr);
  SetViewportExtEx(Page.Dc(), 96, 96, nullptr);
  R.BeginDrawing(Page.Dc(), 200);
  EXPECT_EQ(R.GetPixelSize(), 50);
  EXPECT_EQ(R.GetLineThickness(), 100);
  R.EndDrawing();
  EXPECT_EQ(R.GetLineThickness(), 1);

  // A 600-dpi printer at 4800 units per inch: P = 8, t = MulDiv(67, 1, 2).
  sxtest::TSpoolerScope Scope;
  TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
  ASSERT_EQ(GetDeviceCaps(Dc.Get(), LOGPIXELSX), 600);
  SetMapMode(Dc.Get(), MM_ANISOTROPIC);
  SetWindowExtEx(Dc.Get(), 4800, 4800, nullptr);
  SetViewportExtEx(Dc.Get(), 600, 600, nullptr);
  R.BeginDrawing(Dc.Get(), 100);
  EXPECT_TRUE(R.IsPrinting());
  EXPECT_EQ(R.GetPixelSize(), 8);
  EXPECT_EQ(R.GetLineThickness(), 34);
  R.EndDrawing();
}

TEST_F(RendererTest, ServicesOnTheScreen) {
  rptest::TScreenPage Page(440, 320);
  TdxPSReportRenderer R(nullptr);
  R.BeginDrawing(Page.Dc());
  DrawSheet(R, Page.Dc(), 1);
  DrawBordersAndText(R, Page.Dc(), 1);
  // The second text: filled, indented by 10 pixels, cut with dots.
  EXPECT_EQ(Page.Pixel(218, 252), RGB(0xE0, 0xE0, 0xE0));
  int Maroon = 0;
  for (int Y = 250; Y < 270; ++Y)
    for (int X = 216; X < 226; ++X) Maroon += Page.Pixel(X, Y) == Rgb(clMaroon);
  EXPECT_EQ(Maroon, 0) << "the indent";
  // Patterns take the rectangle's top-left as their origin: the gray
  // checkerboard starts with the background colour wherever it lies.
  for (int i = 1; i < 8; ++i) {
    const int L = 6 + i * 46;
    SCOPED_TRACE(i);
    // Row 0, bit 0: set (background) in all but the forward diagonals.
    EXPECT_EQ(Page.Pixel(L, 112), Rgb(i == 4 || i == 7 ? clNavy : clYellow));
  }
  const int Gray = 6 + 46;
  EXPECT_EQ(Page.Pixel(Gray, 112), Rgb(clYellow));
  EXPECT_EQ(Page.Pixel(Gray + 1, 112), Rgb(clNavy));
  EXPECT_EQ(Page.Pixel(Gray, 113), Rgb(clNavy));
  EXPECT_EQ(Page.Pixel(6 + 2 * 46 + 3, 113), Rgb(clNavy)) << "the horizontal hatch's line";
  EXPECT_EQ(Page.Pixel(6 + 3 * 46 + 6, 120), Rgb(clNavy)) << "the vertical hatch's line";
  EXPECT_TRUE(rptest::AllOf(Page, TRect{6, 112, 46, 152}, Rgb(clNavy))) << "solid: the foreground";
  EXPECT_TRUE(rptest::AllOf(Page, TRect{6 + 8 * 46, 112, 6 + 8 * 46 + 40, 152}, RGB(255, 255, 255)))
      << "no pattern, no fill";
  // The rectangle: a 2-line frame, then the pattern inside it.
  EXPECT_EQ(Page.Pixel(6, 80), Rgb(clBlack));
  EXPECT_EQ(Page.Pixel(7, 80), Rgb(clBlack));
  EXPECT_EQ(Page.Pixel(8, 64), RGB(255, 255, 255)) << "pattern origin inside the frame";
  // Edges: a flat blue line; a raised edge's outer top-left window text.
  EXPECT_EQ(Page.Pixel(100, 40), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(101, 40), RGB(255, 255, 255));
  EXPECT_EQ(Page.Pixel(136, 40), Rgb(clWindowText));
  EXPECT_EQ(Page.Pixel(137, 40), Rgb(clBtnHighlight));
  EXPECT_EQ(Page.Pixel(360, 49), Rgb(clRed)) << "bottom side only";
  EXPECT_EQ(Page.Pixel(370, 34), RGB(255, 255, 255));
  rptest::ExpectGoldenPoints(Page, "services.png",
                             {{6, 40}, {10, 10}, {14, 14}, {30, 14}, {50, 14}, {68, 14}, {86, 14}, {122, 14},
                              {140, 14}, {176, 14}, {194, 14}, {230, 14}, {12, 41}, {30, 41}, {48, 41}, {69, 41},
                              {87, 41}, {20, 80}, {100, 80}, {168, 82}, {234, 82}, {300, 82}, {336, 80},
                              {383, 82}, {160, 40}, {200, 40}, {240, 40}, {280, 40}, {320, 40}, {5, 220},
                              {30, 238}, {7, 238}, {97, 220}, {133, 220}, {143, 220}, {189, 201}, {330, 238},
                              {250, 252}});
}

TEST_F(RendererTest, GraphicsAreDrawnWithTheirMaskAndFill) {
  rptest::TScreenPage Page(100, 40);
  TdxPSReportRenderer R(nullptr);
  R.BeginDrawing(Page.Dc());
  TBitmap B;
  B.SetSize(8, 8);
  B.Canvas()->Brush()->SetColor(clFuchsia);
  B.Canvas()->FillRect(TRect{0, 0, 8, 8});
  B.Canvas()->Brush()->SetColor(clBlue);
  B.Canvas()->FillRect(TRect{2, 2, 6, 6});
  // Transparent: the clip rectangle is filled with the window colour, the
  // picture's transparent colour shows it.
  R.DrawGraphic(Page.Dc(), TRect{10, 10, 26, 26}, TRect{6, 6, 30, 30}, &B, true);
  EXPECT_EQ(Page.Pixel(18, 18), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(11, 11), Rgb(clWindow));
  EXPECT_EQ(Page.Pixel(7, 7), Rgb(clWindow));
  EXPECT_FALSE(B.GetTransparent()) << "the picture's own transparency comes back";
  // Opaque: the picture as it is, the clip area around it filled.
  const TRect Dark{40, 0, 100, 40};
  FillRect(Page.Dc(), &Dark, HBRUSH(GetStockObject(BLACK_BRUSH)));
  R.DrawGraphicEx(Page.Dc(), TRect{50, 10, 66, 26}, TRect{46, 6, 70, 30}, 0, TdxPSSolidFillPattern::StaticClass(),
                  clWhite, clLime, false, false, &B);
  EXPECT_EQ(Page.Pixel(51, 11), Rgb(clFuchsia));
  EXPECT_EQ(Page.Pixel(47, 7), Rgb(clLime));
  EXPECT_EQ(Page.Pixel(72, 20), RGB(0, 0, 0)) << "nothing outside the clip rectangle";
  // A missing picture draws nothing but the fill.
  R.DrawGraphic(Page.Dc(), TRect{80, 10, 90, 20}, TRect{80, 10, 90, 20}, nullptr, false);
  EXPECT_EQ(Page.Pixel(85, 15), RGB(0, 0, 0));
  rptest::WritePng(rptest::ShotPath("graphics.png"), Page.Width(), Page.Height(), Page.Rgb());
}

// A list's image is drawn with the list's own mask: a solid image (whose
// corner colour is its only colour) shows whole, a masked-out corner shows
// the fill.
TEST_F(RendererTest, ListImagesAreDrawnWithTheListsMask) {
  TCustomImageList List(nullptr, 8, 8);
  TBitmap Solid, Framed;
  for (TBitmap* B : {&Solid, &Framed}) {
    B->SetSize(8, 8);
    B->Canvas()->Brush()->SetColor(clBlue);
    B->Canvas()->FillRect(TRect{0, 0, 8, 8});
  }
  Framed.Canvas()->Brush()->SetColor(clFuchsia);
  Framed.Canvas()->FillRect(TRect{0, 0, 2, 8});
  List.Add(&Solid, nullptr);
  List.AddMasked(&Framed, clFuchsia);
  rptest::TScreenPage Page(60, 20);
  TdxPSReportRenderer R(nullptr);
  R.BeginDrawing(Page.Dc());
  for (const Integer Index : {0, 1})
    R.DrawGraphicEx(Page.Dc(), TRect{10 + 20 * Index, 4, 18 + 20 * Index, 12},
                    TRect{10 + 20 * Index, 4, 18 + 20 * Index, 12}, 2, TdxPSSolidFillPattern::StaticClass(), clWhite,
                    clLime, false, true, nullptr, Index, &List);
  EXPECT_EQ(Page.Pixel(14, 8), Rgb(clBlue)) << "the solid image";
  EXPECT_EQ(Page.Pixel(10, 4), Rgb(clBlue));
  EXPECT_EQ(Page.Pixel(35, 8), Rgb(clBlue)) << "the masked image's opaque part";
  EXPECT_EQ(Page.Pixel(30, 8), Rgb(clLime)) << "its masked-out strip shows the fill";
}

// A link whose custom-draw handler paints more than the item's bounds.
class TPaintingLink : public TBasedxReportLink {
public:
  TPaintingLink() : TBasedxReportLink(nullptr) {}
  void CustomDrawItem(TAbstractdxReportCellData*, TCanvas* ACanvas, const TRect&, const TRect&, bool& ADone) override {
    ACanvas->Brush()->SetColor(clRed);
    ACanvas->FillRect(TRect{0, 0, 100, 40});
    ADone = true;
  }
};

TEST_F(RendererTest, CustomDrawnCellsAreClippedToTheirBounds) {
  rptest::TScreenPage Page(100, 40);
  TPaintingLink Link;
  TdxPSReportRenderer R(&Link);
  TdxReportCell Cell(nullptr);
  auto* Item = new TAbstractdxReportCellData(&Cell);
  Item->BoundsRect = TRect{10, 10, 30, 30};
  EXPECT_FALSE(R.CustomDrawCellData(Item)) << "no page being drawn";
  R.BeginDrawing(Page.Dc());
  EXPECT_TRUE(R.CustomDrawCellData(Item));
  EXPECT_EQ(Page.Pixel(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(Page.Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(Page.Pixel(30, 20), RGB(255, 255, 255));
  R.EndDrawing();
}

TEST_F(RendererTest, MeasuringServices) {
  rptest::TScreenPage Page(10, 10);
  TdxPSReportRenderer R(nullptr);
  R.BeginDrawing(Page.Dc());
  TFont F;
  F.SetName("Arial");
  F.SetSize(10);
  const Integer Line = R.MeasureLineHeight(Page.Dc(), &F);
  EXPECT_GT(Line, 6);
  EXPECT_EQ(R.MeasureTextHeight(Page.Dc(), "aaa bbb ccc ddd", 1000, &F, true), Line);
  const Integer W = R.MeasureTextWidth(Page.Dc(), "aaa bbb", &F);
  EXPECT_GT(W, 0);
  EXPECT_EQ(R.MeasureTextLineCount(Page.Dc(), "aaa bbb aaa bbb", W + 4, &F), 2);
  EXPECT_GT(R.MeasureTextHeight(Page.Dc(), "aaa bbb aaa bbb", W + 8, &F, true), Line);
  EXPECT_EQ(R.MeasureTextHeight(Page.Dc(), "aaa bbb aaa bbb", W + 8, &F, false), Line) << "single line";
}

// The same sheet printed: the File Printer's PDF at 600 dpi, in report
// units (4800 per inch), read back through pdftoppm.
TEST_F(RendererTest, ServicesOnThePrinterPdf) {
  sxtest::TSpoolerScope Scope;
  sxtest::TScratchDir Dir("reportsheet");
  const std::string Pdf = Dir / "sheet.pdf";
  {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    DOCINFOA Doc;
    Doc.lpszOutput = Pdf.c_str();
    ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
    ASSERT_GT(StartPage(Dc.Get()), 0);
    SetMapMode(Dc.Get(), MM_ANISOTROPIC);
    SetWindowExtEx(Dc.Get(), 4800, 4800, nullptr);
    SetViewportExtEx(Dc.Get(), 600, 600, nullptr);
    dxPSFillPatternFactory()->ResetPrintItems();
    dxSetPatternPrinterResolution(600);
    TdxPSReportRenderer R(nullptr);
    R.BeginDrawing(Dc.Get());
    ASSERT_EQ(R.GetLineThickness(), 34);
    DrawSheet(R, Dc.Get(), 50);  // 50 units: one 96-dpi pixel
    DrawBordersAndText(R, Dc.Get(), 50);
    // A frame of one line: 34 units, 4.25 printer pixels.
    R.FrameRect(Dc.Get(), TRect{50 * 50, 170 * 50, 90 * 50, 190 * 50}, 1, csAll, clBlack);
    R.EndDrawing();
    dxSetPatternPrinterResolution(0);
    ASSERT_GT(EndPage(Dc.Get()), 0);
    ASSERT_GT(EndDoc(Dc.Get()), 0);
  }
  // The top-left corner of the page at 600 dpi (the sheet's pixel is 6.25
  // of these).
  const std::string Out = Dir / "sheet";
  sxtest::RunCommand("pdftoppm -r 600 -x 0 -y 0 -W 2800 -H 2000 -singlefile " + sxtest::ShellQuote(Pdf) + " " +
                     sxtest::ShellQuote(Out));
  const sxtest::TPpm P = sxtest::ReadPpm(Out + ".ppm");
  if (const char* D = std::getenv("SX_SHOTS_DIR"); D && *D)
    std::filesystem::copy_file(Out + ".ppm", std::string(D) + "/services-pdf.ppm",
                               std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(P.Width, 2800);
  auto At = [&](double SX, double SY) { return P.Pixel(int(SX * 6.25), int(SY * 6.25)); };
  using sxtest::Near;
  // The one-line frame is 4 or 5 printer pixels wide.
  int Dark = 0;
  for (int X = 50 * 6.25 - 3; X < 50 * 6.25 + 12; ++X) Dark += Near(P.Pixel(X, int(180 * 6.25)), RGB(0, 0, 0), 100);
  EXPECT_GE(Dark, 4);
  EXPECT_LE(Dark, 5);
  // Solid fill; the gray pattern scaled to the printer (cells of 6.25
  // printer pixels, so one sheet pixel each).
  EXPECT_TRUE(Near(At(26, 132), Rgb(clNavy)));
  EXPECT_TRUE(Near(At(52.5, 112.5), Rgb(clYellow))) << "the pattern's top-left cell";
  EXPECT_TRUE(Near(At(53.5, 112.5), Rgb(clNavy)));
  EXPECT_TRUE(Near(At(52.5, 113.5), Rgb(clNavy)));
  EXPECT_TRUE(Near(At(54.5, 112.5), Rgb(clYellow)));
  // The horizontal hatch: line 1 of every 8, tiled across the box.
  for (int Row = 0; Row < 4; ++Row) {
    EXPECT_TRUE(Near(At(120, 113.5 + Row * 8), Rgb(clNavy))) << Row;
    EXPECT_TRUE(Near(At(120, 116.5 + Row * 8), Rgb(clYellow))) << Row;
  }
  // Shapes and edges.
  EXPECT_TRUE(Near(At(6.1, 80), Rgb(clBlack)));
  EXPECT_TRUE(Near(At(300, 82), Rgb(clPurple)));
  EXPECT_TRUE(Near(At(234, 82), Rgb(clTeal)));
  EXPECT_TRUE(Near(At(100.3, 40), Rgb(clBlue)));
  EXPECT_TRUE(Near(At(110, 45), RGB(255, 255, 255)));
  // Glyphs: a check box's interior (window colour) inside its frame, the
  // Marlett check mark in window text.
  int Ink = 0;
  for (int Y = int(6 * 6.25); Y < int(22 * 6.25); ++Y)
    for (int X = int(132 * 6.25); X < int(148 * 6.25); ++X) Ink += Near(P.Pixel(X, Y), RGB(0, 0, 0), 60);
  EXPECT_GT(Ink, 200) << "style 4's frame and mark";
  // Dark ink in a sheet box (the printer's 6.25 pixels per sheet pixel).
  auto DarkIn = [&](int L, int T, int W, int H) {
    int N = 0;
    for (int Y = int(T * 6.25); Y < int((T + H) * 6.25); ++Y)
      for (int X = int(L * 6.25); X < int((L + W) * 6.25); ++X) N += Near(P.Pixel(X, Y), RGB(0, 0, 0), 90);
    return N;
  };
  EXPECT_GT(DarkIn(42, 34, 14, 14), 30) << "the minus sign of the frameless expand button";
  EXPECT_GT(DarkIn(6, 34, 14, 14), 30) << "the plus sign of the 3D expand button";
  EXPECT_GT(DarkIn(258, 6, 16, 16), 150) << "the control-look check box fills its rectangle";
  // Borders with shadows: the ultra-flat line is 34 units (4 or 5 pixels),
  // the shadow 4 sheet pixels below; a raised border's window-text outer
  // line; the colour border's own side colours.
  EXPECT_TRUE(Near(At(6.3, 220), Rgb(clBlue)));
  EXPECT_TRUE(Near(At(8, 220), RGB(255, 255, 255)));
  EXPECT_TRUE(Near(At(30, 238), Rgb(clGray)));
  EXPECT_TRUE(Near(At(7, 238), Rgb(clYellow))) << "the shadow's corner";
  EXPECT_TRUE(Near(At(98.3, 220), Rgb(clRed)));
  EXPECT_TRUE(Near(At(133.6, 220), Rgb(clGreen)));
  EXPECT_TRUE(Near(At(144.3, 220), Rgb(clWindowText)));
  // Text: navy ink in the justified cell's first row, up to its right edge.
  int Navy = 0, Right = 0;
  for (int Y = int(252 * 6.25); Y < int(264 * 6.25); ++Y)
    for (int X = int(6 * 6.25); X < int(206 * 6.25); ++X) {
      const bool Ink = Near(P.Pixel(X, Y), Rgb(clNavy), 90);
      Navy += Ink;
      Right += Ink && X > int(196 * 6.25);
    }
  EXPECT_GT(Navy, 1000);
  EXPECT_GT(Right, 20) << "justified to the right edge";
  // The picture for looking at: every fourth printer pixel.
  std::vector<std::uint32_t> Small;
  const int W = P.Width / 4, H = P.Height / 4;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const COLORREF C = P.Pixel(X * 4, Y * 4);
      Small.push_back(std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C));
    }
  rptest::WritePng(rptest::ShotPath("services-pdf.png"), W, H, Small);
}

}  // namespace
