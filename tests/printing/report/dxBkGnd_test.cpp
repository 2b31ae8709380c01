#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/printers/PrintTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "printing/core/dxBkGnd.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using rptest::Rgb;

class BackgroundTest : public rptest::ReportTest {};

// Notes every change a background reports.
class TChangeLog : public TObject {
public:
  void Changed(TObject*, TdxBackgroundParams K) { Kinds.push_back(K); }
  std::vector<TdxBackgroundParams> Kinds;
};

// A W x H picture: red with a blue top-left pixel.
std::unique_ptr<TBitmap> Picture(int W, int H) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(clRed);
  B->Canvas()->FillRect(TRect{0, 0, W, H});
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->FillRect(TRect{0, 0, 1, 1});
  return B;
}

TEST_F(BackgroundTest, ChangesAndRepaints) {
  TdxBackground B;
  TChangeLog Log;
  B.OnChange = TdxBackgroundChangeEvent(&Log, &TChangeLog::Changed);
  EXPECT_TRUE(B.IsEmpty());
  B.SetMode(bmBrush);
  EXPECT_EQ(Log.Kinds.back(), bpMode);
  EXPECT_TRUE(B.RepaintNeeded);
  EXPECT_FALSE(B.IsEmpty());
  B.GetBrush()->SetStyle(bsClear);
  EXPECT_EQ(Log.Kinds.back(), bpBrush);
  EXPECT_TRUE(B.IsEmpty()) << "a clear brush";
  B.GetBrush()->SetStyle(bsSolid);
  B.SetBkColor(clRed);
  EXPECT_EQ(Log.Kinds.back(), bpBkColor);
  EXPECT_FALSE(B.RepaintNeeded) << "a solid brush ignores the background colour";
  B.GetBrush()->SetStyle(bsCross);
  B.SetBkColor(clBlue);
  EXPECT_TRUE(B.RepaintNeeded) << "a hatch shows it";
  const std::size_t Before = Log.Kinds.size();
  B.SetBkColor(clBlue);
  EXPECT_EQ(Log.Kinds.size(), Before) << "an equal value";

  // An update reports once at its end, with every kind.
  B.BeginUpdate();
  B.SetMode(bmPicture);
  B.SetPictureMode(ppmTile);
  B.SetBkColor(clLime);
  EXPECT_EQ(Log.Kinds.size(), Before);
  B.EndUpdate();
  ASSERT_EQ(Log.Kinds.size(), Before + 1);
  EXPECT_EQ(Log.Kinds.back(), bpAll);

  auto P = Picture(4, 4);
  B.SetPicture(P.get());
  EXPECT_EQ(Log.Kinds.back(), bpPicture);
  EXPECT_NE(B.GetPicture(), P.get()) << "a copy";
  EXPECT_FALSE(B.IsEmpty());
  const std::size_t BeforeNil = Log.Kinds.size();
  B.SetPicture(nullptr);
  EXPECT_EQ(Log.Kinds.size(), BeforeNil + 1) << "one report";
  ASSERT_NE(B.GetPicture(), nullptr) << "the picture object stays";
  EXPECT_TRUE(B.GetPicture()->Empty());
  EXPECT_TRUE(B.IsEmpty());

  B.Clear();
  EXPECT_EQ(B.GetMode(), bmNone);
  EXPECT_EQ(B.GetBrush()->GetColor(), clWhite);
}

TEST_F(BackgroundTest, AssignCompareAndStream) {
  TdxBackground A, B;
  A.SetMode(bmPicture);
  A.SetPictureMode(ppmStretch);
  A.SetBkColor(clNavy);
  A.GetBrush()->SetColor(clRed);
  auto P = Picture(3, 2);
  A.SetPicture(P.get());
  EXPECT_FALSE(A.IsEqual(&B));
  B.Assign(&A);
  EXPECT_TRUE(A.IsEqual(&B));
  EXPECT_EQ(B.GetPicture()->GetWidth(), 3);
  TFont NotABackground;
  EXPECT_THROW(B.Assign(&NotABackground), EConvertError);

  TMemoryStream S;
  A.SaveToStream(&S);
  S.SetPosition(0);
  TdxBackground C;
  C.LoadFromStream(&S);
  EXPECT_TRUE(C.IsEqual(&A));
}

TEST_F(BackgroundTest, WrappersNotifyOnlyRealChanges) {
  TdxRectWrapper R(1, 2, 3, 4);
  struct TLog : TObject {
    std::vector<Integer> Changed;
    void OnChanged(TObject*, TdxRectSides S) { Changed.push_back(S); }
    void OnChanging(TObject*, TdxRectSides S, Integer (&V)[4]) {
      if (S == 4) V[2] = 99;  // the handler may change the new value
    }
  } Log;
  R.OnChanged = TdxRectWrapperChangedEvent(&Log, &TLog::OnChanged);
  R.OnChanging = TdxRectWrapperChangingEvent(&Log, &TLog::OnChanging);
  R.SetRect(TRect{1, 2, 3, 4});
  EXPECT_TRUE(Log.Changed.empty());
  R.SetRight(10);
  EXPECT_EQ(R.GetRight(), 99);
  R.SetSide(3, 7);
  R.SetRect(TRect{0, 0, 5, 5});
  EXPECT_EQ(Log.Changed, (std::vector<Integer>{4, 8, 15}));
  EXPECT_FALSE(R.IsEmpty());
  EXPECT_FALSE(R.IsEmpty(false));
  R.Assign(nullptr);
  EXPECT_TRUE(R.IsEmpty());
  EXPECT_EQ(Log.Changed.back(), 15);
  TdxRectWrapper Other(5, 6, 7, 8);
  R.Assign(&Other);
  EXPECT_TRUE(R.IsEqual(TRect{5, 6, 7, 8}));
  TdxPointWrapper Pt;
  EXPECT_THROW(R.Assign(&Pt), EConvertError);

  TdxPointWrapper P(3, 4);
  int N = 0;
  struct TPLog : TObject {
    int* N;
    void OnChanged(TObject*, TdxPointCoords) { ++*N; }
  } PL;
  PL.N = &N;
  P.OnChanged = TdxPointWrapperChangedEvent(&PL, &TPLog::OnChanged);
  P.SetPoint(TPoint{3, 4});
  P.SetX(3);
  EXPECT_EQ(N, 0);
  P.SetY(9);
  P.SetPoint(TPoint{1, 1});
  EXPECT_EQ(N, 2);
  EXPECT_EQ(P.GetPoint(), (TPoint{1, 1}));
}

// The modes on a screen bitmap: brush, hatch, a small picture as a brush,
// the four picture modes.
TEST_F(BackgroundTest, FillModesOnTheScreen) {
  rptest::TScreenPage Page(420, 70);
  auto Fill = [&](TRect R, auto Set) {
    TdxBackground B;
    Set(B);
    B.Paint(Page.Canvas(), R);
  };
  Fill(TRect{5, 5, 55, 65}, [](TdxBackground& B) {
    B.SetMode(bmBrush);
    B.GetBrush()->SetColor(clTeal);
  });
  Fill(TRect{60, 5, 110, 65}, [](TdxBackground& B) {
    B.SetMode(bmBrush);
    B.GetBrush()->SetColor(clNavy);
    B.GetBrush()->SetStyle(bsDiagCross);
  });
  auto Small = Picture(4, 4);
  Fill(TRect{115, 5, 165, 65}, [&](TdxBackground& B) {
    B.SetMode(bmBrushBitmap);
    B.SetPicture(Small.get());
  });
  auto Big = Picture(20, 10);
  const TRect Boxes[] = {{170, 5, 230, 65}, {235, 5, 295, 65}, {300, 5, 360, 65}, {365, 5, 415, 65}};
  const TdxPicturePaintMode Modes[] = {ppmCenter, ppmStretch, ppmTile, ppmProportional};
  for (int i = 0; i < 4; ++i)
    Fill(Boxes[i], [&](TdxBackground& B) {
      B.SetMode(bmPicture);
      B.SetPictureMode(Modes[i]);
      B.SetPicture(Big.get());
    });
  // An empty brush paints nothing.
  Fill(TRect{0, 0, 420, 3}, [](TdxBackground& B) {
    B.SetMode(bmBrush);
    B.GetBrush()->SetStyle(bsClear);
  });

  EXPECT_TRUE(rptest::AllOf(Page, TRect{5, 5, 55, 65}, Rgb(clTeal)));
  EXPECT_TRUE(rptest::AllOf(Page, TRect{0, 0, 420, 3}, RGB(255, 255, 255)));
  // The 4 x 4 picture repeats as a brush pattern: its blue pixel every 4.
  int Blue = 0;
  for (int Y = 5; Y < 65; ++Y)
    for (int X = 115; X < 165; ++X) Blue += Page.Pixel(X, Y) == RGB(0, 0, 255);
  EXPECT_GE(Blue, 12 * 15 - 15);
  // Centre: 20 x 10 in the middle of 60 x 60; the rest untouched.
  EXPECT_EQ(Page.Pixel(190, 30), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(200, 35), RGB(255, 0, 0));
  EXPECT_EQ(Page.Pixel(175, 10), RGB(255, 255, 255));
  // Stretch covers the box; its top-left 3 x 6 is blue.
  EXPECT_EQ(Page.Pixel(236, 6), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(290, 60), RGB(255, 0, 0));
  // Tile: the blue pixel at every 20 x 10 step, nothing outside the box.
  for (int Ty = 0; Ty < 6; ++Ty)
    for (int Tx = 0; Tx < 3; ++Tx) EXPECT_EQ(Page.Pixel(300 + Tx * 20, 5 + Ty * 10), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(361, 30), RGB(255, 255, 255));
  // Proportional: 50 wide, 25 high, centred vertically.
  EXPECT_EQ(Page.Pixel(370, 20), RGB(255, 255, 255));
  EXPECT_EQ(Page.Pixel(366, 23), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(400, 40), RGB(255, 0, 0));
  EXPECT_EQ(Page.Pixel(400, 50), RGB(255, 255, 255));
  rptest::ExpectGoldenPoints(Page, "background.png",
                             {{30, 30}, {70, 15}, {75, 20}, {85, 35}, {120, 10}, {121, 10}, {190, 30}, {236, 6},
                              {301, 6}, {366, 23}, {400, 50}});
}

// A hatch and a small picture as a brush are tiled pictures on a printer:
// the PDF shows them at the screen's size, not the printer's tiny pitch.
TEST_F(BackgroundTest, HatchesAreTiledOnThePrinter) {
  sxtest::TSpoolerScope Scope;
  sxtest::TScratchDir Dir("bkgnd");
  const std::string Pdf = Dir / "bkgnd.pdf";
  auto Small = Picture(4, 4);
  {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    DOCINFOA Doc;
    Doc.lpszOutput = Pdf.c_str();
    ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
    ASSERT_GT(StartPage(Dc.Get()), 0);
    TCanvas C;
    C.SetHandle(Dc.Get());
    TdxBackground Hatch;
    Hatch.SetMode(bmBrush);
    Hatch.GetBrush()->SetColor(clNavy);
    Hatch.GetBrush()->SetStyle(bsHorizontal);
    // 600 dpi: 8 printer pixels per hatch cell, tiled over 400 x 400.
    Hatch.Paint(&C, TRect{100, 100, 500, 500});
    TdxBackground Bits;
    Bits.SetMode(bmBrushBitmap);
    Bits.SetPicture(Small.get());
    Bits.Paint(&C, TRect{600, 100, 1000, 500});
    C.SetHandle(nullptr);
    ASSERT_GT(EndPage(Dc.Get()), 0);
    ASSERT_GT(EndDoc(Dc.Get()), 0);
  }
  const std::string Out = Dir / "page";
  sxtest::RunCommand("pdftoppm -r 600 -x 0 -y 0 -W 1100 -H 600 -singlefile " + sxtest::ShellQuote(Pdf) + " " +
                     sxtest::ShellQuote(Out));
  const sxtest::TPpm P = sxtest::ReadPpm(Out + ".ppm");
  ASSERT_EQ(P.Width, 1100);
  if (const char* D = std::getenv("SX_SHOTS_DIR"); D && *D)
    std::filesystem::copy_file(Out + ".ppm", std::string(D) + "/background-pdf.ppm",
                               std::filesystem::copy_options::overwrite_existing);
  // The hatch's rows, one per 8 printer pixels (a tiled 8 x 8 picture;
  // the rasterizer draws its one-pixel lines faint, and now and then drops
  // whole rows of tiles at this resolution, so a part of the 50 is enough
  // when every one found lies on the period).
  std::vector<int> Starts;
  bool Was = false;
  for (int Y = 100; Y < 500; ++Y) {
    bool Ink = false;
    for (int X = 120; X < 480; X += 9) {
      const COLORREF C = P.Pixel(X, Y);
      Ink = Ink || GetRValue(C) < 235;
    }
    if (Ink && !Was) Starts.push_back(Y);
    Was = Ink;
  }
  EXPECT_GE(Starts.size(), 25u);
  EXPECT_LE(Starts.size(), 50u);
  for (int Y : Starts) EXPECT_EQ((Y - 100) % 8, 7) << Y;
  // The 4 x 4 picture repeats every 4 printer pixels (tiled as is).
  int Blue = 0;
  for (int X = 600; X < 1000; ++X) Blue += sxtest::Near(P.Pixel(X, 100), RGB(0, 0, 255), 80);
  EXPECT_EQ(Blue, 100);
}

}  // namespace
