// Pictures on a raster page: a picture stretched far past its page is made
// only as far as the page shows it, and the page's pixels are those of the
// whole picture stretched over its rectangle.
#include <gtest/gtest.h>
#include <memory>
#include "RasterSupport.h"
#include "export/image/BmpEngine.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"

using namespace raster;

namespace {

// How often a picture was stretched onto a bitmap, and the last one's extent.
struct TMade {
  int Draws = 0;
  TRect Made;
};

// A bitmap that notes each bitmap it is stretched onto (the engine owns it
// and may free it when the document ends).
class TMadeSizeBitmap : public TBitmap {
public:
  explicit TMadeSizeBitmap(TMade& Out) : FOut(Out) {}

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override {
    GetClipBox(ACanvas->GetHandle(), &FOut.Made);
    ++FOut.Draws;
    TBitmap::Draw(ACanvas, Rect);
  }

private:
  TMade& FOut;
};

// 7 x 5 pixels, each of its own colour: a pixel taken from the wrong place
// shows.
void PaintPixels(TBitmap& Bmp) {
  Bmp.SetPixelFormat(pf24bit);
  Bmp.SetSize(7, 5);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X) SetPixel(Bmp.Canvas()->GetHandle(), X, Y, RGB(30 * X, 50 * Y, 255 - 20 * X - 10 * Y));
}

// A BMP page of 300 x 200 pixels, no margins, at Scale, holding the 7 x 5
// picture stretched to Rect: how often it was made and onto what extent.
TMade DrawOnPage(const std::string& FileName, const TgtDoubleRect& Rect, double Scale = 1, bool Frame = false) {
  TgtBMPEngine E(nullptr);
  E.SetMeasurementUnit(muPixels);
  E.GetPreferences()->SetShowSetupDialog(false);
  E.GetPreferences()->SetOpenAfterCreate(false);
  E.GetPage()->SetPaperSize(Custom);
  E.GetPage()->SetWidth(300);
  E.GetPage()->SetHeight(200);
  E.GetPage()->SetLeftMargin(0);
  E.GetPage()->SetTopMargin(0);
  E.GetPage()->SetRightMargin(0);
  E.GetPage()->SetBottomMargin(0);
  E.SetScaleX(Scale);
  E.SetScaleY(Scale);
  E.GetImageSettings()->DrawFrame = Frame;
  E.SetFileName(FileName);
  E.BeginDoc();
  TMade Out;
  auto Picture = std::make_unique<TMadeSizeBitmap>(Out);
  PaintPixels(*Picture);
  const Integer Index = E.ReserveImage();
  E.SetImage(Index, std::move(Picture));
  E.DrawImageByIndex(Rect, Index);
  E.EndDoc();
  return Out;
}

struct TPictureCase {
  const char* Why;
  TRect Rect;       // where the picture is stretched to, page pixels
  double Scale;     // the engine's scale on both axes
  bool Frame;
  TRect Made;       // the bitmap the picture is stretched onto
};

}  // namespace

TEST(TgtCustomGraphicsEngine, APictureIsMadeAsFarAsItsPageShowsIt) {
  const TPictureCase Cases[] = {
      {"inside the page, whole", TRect(10, 20, 63, 120), 1, false, TRect(0, 0, 53, 100)},
      {"far past the bottom, cut at it", TRect(10, 20, 63, 100020), 1, false, TRect(0, 0, 53, 180)},
      {"far past both far edges", TRect(250, 150, 100250, 100150), 1, false, TRect(0, 0, 50, 50)},
      {"framed, whole", TRect(10, 20, 63, 520), 1, true, TRect(0, 0, 53, 500)},
      {"a scaled page: past it but small, whole", TRect(10, 20, 63, 520), 2, false, TRect(0, 0, 53, 500)},
      {"a scaled page: past the pixel budget, cut", TRect(10, 20, 63, 400020), 2, false, TRect(0, 0, 53, 180)},
  };
  for (const TPictureCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string Dir = OutDir("pagepictures");
    const TMade M = DrawOnPage(Dir + "p", {double(C.Rect.Left), double(C.Rect.Top), double(C.Rect.Right),
                                           double(C.Rect.Bottom)}, C.Scale, C.Frame);
    ASSERT_EQ(M.Draws, 1);
    EXPECT_EQ(M.Made, C.Made);
    if (C.Scale != 1 || C.Frame) continue;
    // The page as the whole picture stretched over a white page shows it.
    TBitmap Source, Expected, Page;
    PaintPixels(Source);
    Expected.SetPixelFormat(pf24bit);
    Expected.SetSize(300, 200);
    Expected.Canvas()->Brush()->SetColor(clWhite);
    Expected.Canvas()->FillRect(TRect(0, 0, 300, 200));
    Expected.Canvas()->StretchDraw(C.Rect, &Source);
    Page.LoadFromFile(Dir + "p1.bmp");
    ASSERT_EQ(Page.GetWidth(), 300);
    ASSERT_EQ(Page.GetHeight(), 200);
    int Wrong = 0;
    for (int Y = 0; Y < 200; ++Y)
      for (int X = 0; X < 300; ++X)
        Wrong += GetPixel(Page.Canvas()->GetHandle(), X, Y) != GetPixel(Expected.Canvas()->GetHandle(), X, Y);
    EXPECT_EQ(Wrong, 0);
  }
}

TEST(TgtCustomGraphicsEngine, APictureWhollyOffItsPageIsNotMade) {
  const std::string Dir = OutDir("offpage");
  // Its corner lies on the page's last column; rounded, the picture starts
  // past it.
  EXPECT_EQ(DrawOnPage(Dir + "p", {299.6, 10, 100000, 20}).Draws, 0);
  EXPECT_TRUE(FileExists(Dir + "p1.bmp"));
}
