/*
 * Supplies the fake bar window's brushes and backgrounds, a generated glyph and the golden
 * comparison. With a painter set, the window forwards to it and passes itself along, so the
 * painter can query the test's settings; without one, the base class answers.
 */
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "support/GoldenPictures.h"

namespace bptest {

HBRUSH TTestWindow::CurrentBrush() const {
  if (!Painter) return TdxBarPaintWindow::CurrentBrush();
  if (Type != ptMenu) return Painter->GetToolbarBrush();
  // A menu's background brush; the base style names it by a colour index.
  const HBRUSH B = Painter->GetSubMenuBrush();
  // Null counts as an index too: 0 to 31 give the bar brush, 32 and up are returned as they are.
  return reinterpret_cast<intptr_t>(B) <= 31 ? Painter->GetBarBrush() : B;
}

void TTestWindow::PaintBackground(HDC DC, const TRect& R, HBRUSH Fallback) const {
  if (!PainterBackground || !Painter) {
    TdxBarPaintWindow::PaintBackground(DC, R, Fallback);
    return;
  }
  if (Type == ptMenu)
    Painter->DrawSubMenuBitmapBackground(*this, DC, R);
  else
    Painter->DrawDockedBarBitmapBackground(*this, DC, R);
}

void TTestWindow::PaintDockBackground(HDC DC, const TRect& R, HBRUSH Fallback) const {
  if (!Painter || DockSite.IsEmpty()) {
    TdxBarPaintWindow::PaintDockBackground(DC, R, Fallback);
    return;
  }
  // The dock site's picture, shifted by where the bar sits on it.
  TTestWindow Site;
  // Site's own Painter stays null, so its brushes are the base class's.
  Site.Docking = Docking;
  Site.Client = DockSite;
  TPoint Old;
  // The two shifts cancel: with Docked.Left 5, R.Left 0 becomes site x 5, which lands on device x
  // 0 again.
  OffsetViewportOrgEx(DC, -Docked.Left, -Docked.Top, &Old);
  TRect S = R;
  OffsetRect(&S, Docked.Left, Docked.Top);
  Painter->DrawDockControlBackground(Site, DC, clBtnFace, nullptr, S, {0, 0});
  // The caller goes on using this DC, so its origin must be put back.
  SetViewportOrgEx(DC, Old.X, Old.Y, nullptr);
}

std::unique_ptr<TBitmap> MakeGlyph() {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf32bit);
  B->SetSize(16, 16);
  TCanvas* C = B->Canvas();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      TColor P = clFuchsia;
      if (x >= 2 && x <= 13 && y >= 2 && y <= 13) {
        // Order matters where shapes overlap: (2, 2) is blue, (7, 7) red, (7, 8) green, while (3,
        // 5) stays magenta.
        if (x == 2 || x == 13 || y == 2 || y == 13)
          P = clBlue;
        else if (x == y)
          P = clRed;
        else if (x >= 6 && x <= 9 && y >= 6 && y <= 9)
          P = clLime;
      }
      C->SetPixel(x, y, P);
    }
  return B;
}

void ExpectMatchesGolden(cxtest::TPaintBox& Box, const std::string& Name, const std::vector<TRect>& Skip) {
  // Written before comparing, so a mismatch still leaves a picture.
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) Box.SavePng(std::string(Shots) + "/" + Name, 4);
  const int W = Box.Bitmap()->GetWidth(), H = Box.Bitmap()->GetHeight();
  std::vector<sxtest::TGoldenPoint> Points;
  for (const sxtest::TGoldenPoint& P : sxtest::GoldenGrid(W, H, 1, 1)) {
    bool Skipped = false;
    for (const TRect& S : Skip) Skipped = Skipped || S.Contains({P.X, P.Y});
    if (!Skipped) Points.push_back(P);
  }
  sxtest::ExpectMatchesGolden(
      sxtest::FixtureFile("bars/" + Name), W, H, Points, [&](int X, int Y) { return COLORREF(Box.Pixel(X, Y)); },
      [&](const std::string& Path) {
        // Saves the whole box, skipped areas included.
        Box.SavePng(Path);
        return true;
      });
}

}  // namespace bptest
