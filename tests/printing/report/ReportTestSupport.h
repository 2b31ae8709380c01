// ReportTestSupport.h — what the report drawing tests share: the printing
// system started and stopped around each test, a 96-dpi screen bitmap to
// draw on, pictures saved for looking at, and reviewed goldens under
// tests/fixtures/printing/report compared at chosen pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "preview/dxPSStartup.h"
#include "printing/core/dxPSSngltn.h"
#include "printing/core/PrintingTestSupport.h"
#include "support/GoldenPictures.h"

namespace rptest {

class ReportTest : public pstest::PrintingTest {
protected:
  void SetUp() override {
    pstest::PrintingTest::SetUp();
    dxPSStartup();
  }
};

// A white 32-bit screen bitmap of W x H pixels (96 dpi) with its DC.
class TScreenPage {
public:
  TScreenPage(int W, int H) {
    FBitmap.SetPixelFormat(pf32bit);
    FBitmap.SetSize(W, H);
    const TRect R{0, 0, W, H};
    ::FillRect(Dc(), &R, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  HDC Dc() { return FBitmap.Canvas()->GetHandle(); }
  TCanvas* Canvas() { return FBitmap.Canvas(); }
  TBitmap& Bitmap() { return FBitmap; }
  int Width() const { return FBitmap.GetWidth(); }
  int Height() const { return FBitmap.GetHeight(); }
  COLORREF Pixel(int X, int Y) { return GetPixel(Dc(), X, Y); }
  // The picture as 0x00RRGGBB rows.
  std::vector<std::uint32_t> Rgb() {
    std::vector<std::uint32_t> P(std::size_t(Width()) * Height());
    for (int Y = 0; Y < Height(); ++Y)
      for (int X = 0; X < Width(); ++X) {
        const COLORREF C = Pixel(X, Y);
        P[std::size_t(Y) * Width() + X] = std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 |
                                          GetBValue(C);
      }
    return P;
  }

private:
  TBitmap FBitmap;
};

inline void WritePng(const std::string& Path, int W, int H, const std::vector<std::uint32_t>& Px) {
  TMemoryStream S;
  WritePngRgb(&S, W, H, [&](int Y) { return Px.data() + std::size_t(Y) * W; });
  S.SaveToFile(Path);
}

// Where pictures for a person to look at go: $SX_SHOTS_DIR, else the
// test's temporary folder.
inline std::string ShotPath(const std::string& Name) {
  const char* D = std::getenv("SX_SHOTS_DIR");
  const std::filesystem::path Dir = D && *D ? D : std::filesystem::temp_directory_path();
  return (Dir / Name).string();
}

inline std::string GoldenPath(const std::string& Name) {
  return std::string(SX_SOURCE_DIR) + "/tests/fixtures/printing/report/" + Name;
}

// Saves the page for looking at, then compares the points with the
// reviewed golden; SX_UPDATE_GOLDENS=1 writes the golden from the page.
inline void ExpectGoldenPoints(TScreenPage& Page, const std::string& Name, const std::vector<TPoint>& Points) {
  const auto Px = Page.Rgb();
  WritePng(ShotPath(Name), Page.Width(), Page.Height(), Px);
  {
    // Four times as large, for looking at.
    const int K = 4, W = Page.Width() * K, H = Page.Height() * K;
    std::vector<std::uint32_t> Big(std::size_t(W) * H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) Big[std::size_t(Y) * W + X] = Px[std::size_t(Y / K) * Page.Width() + X / K];
    WritePng(ShotPath("x4-" + Name), W, H, Big);
  }
  sxtest::ExpectMatchesGolden(
      GoldenPath(Name), Page.Width(), Page.Height(), sxtest::GoldenPoints(Points),
      [&](int X, int Y) { return sxtest::ColorOfRgb(Px[std::size_t(Y) * Page.Width() + X]); },
      [&](const std::string& Path) {
        WritePng(Path, Page.Width(), Page.Height(), Px);
        return true;
      });
}

// Every pixel of R (in page pixels) has colour C.
inline bool AllOf(TScreenPage& Page, const TRect& R, COLORREF C) {
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (Page.Pixel(X, Y) != C) return false;
  return true;
}

inline COLORREF Rgb(TColor C) { return ColorToRGB(C); }

}  // namespace rptest
