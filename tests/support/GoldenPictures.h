// GoldenPictures.h — reviewed pictures under tests/fixtures/: what a test
// drew (the headless screen in an area, or a bitmap of its own) against a
// golden PNG, compared at chosen points so that a change shows where it
// lands without a byte-for-byte match. SX_UPDATE_GOLDENS=1 writes the
// golden from the picture instead (look at it before committing it).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/PngCodec.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"

namespace sxtest {

// A file under tests/fixtures/ ("forms/tabs.png").
inline std::string FixtureFile(const std::string& Relative) {
  return std::string(SX_SOURCE_DIR) + "/tests/fixtures/" + Relative;
}

// A 0x00RRGGBB pixel as a COLORREF.
inline COLORREF ColorOfRgb(std::uint32_t P) { return RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF); }

inline bool UpdatingGoldens() {
  const char* U = std::getenv("SX_UPDATE_GOLDENS");
  return U && std::string(U) == "1";
}

// A point to compare, in the picture's coordinates, with what it shows
// for a failure message.
struct TGoldenPoint {
  TGoldenPoint(TPoint P, std::string AWhat = {}) : X(P.X), Y(P.Y), What(std::move(AWhat)) {}
  TGoldenPoint(int AX, int AY, std::string AWhat = {}) : X(AX), Y(AY), What(std::move(AWhat)) {}
  int X, Y;
  std::string What;
};

inline std::vector<TGoldenPoint> GoldenPoints(const std::vector<TPoint>& Points) {
  return {Points.begin(), Points.end()};
}

// Points in controls' client coordinates as points of Area (screen
// coordinates), each named after its control. TPoints is any range of
// (control, point) pairs.
template <class TPoints>
std::vector<TGoldenPoint> ControlPointsIn(const TRect& Area, const TPoints& Points) {
  std::vector<TGoldenPoint> R;
  for (const auto& [C, Q] : Points) {
    const TPoint S = C->ClientToScreen(Q);
    R.emplace_back(S.X - Area.Left, S.Y - Area.Top,
                   std::string(C->GetName()) + " at " + std::to_string(Q.X) + "," + std::to_string(Q.Y));
  }
  return R;
}

// A golden's pixels as COLORREFs, row by row from the top; transparency
// is composed over white.
struct TGoldenPicture {
  int Width = 0, Height = 0;
  std::vector<COLORREF> Pixels;
  COLORREF At(int X, int Y) const { return Pixels[std::size_t(Y) * std::size_t(Width) + std::size_t(X)]; }
};

// False, with Out untouched, when the file is missing.
inline bool ReadGolden(const std::string& Path, TGoldenPicture& Out) {
  if (!std::filesystem::exists(Path)) return false;
  const std::vector<unsigned char> Bytes = ReadFileBytes(Path);
  const TDib D = ReadPng(Bytes.data(), Bytes.size(), TPngAlpha::OverWhite);
  Out.Width = D.Width();
  Out.Height = D.Height();
  Out.Pixels.assign(std::size_t(Out.Width) * std::size_t(Out.Height), 0);
  const int Bpp = D.BitCount() / 8;
  for (int Y = 0; Y < Out.Height; ++Y) {
    const Byte* Line = D.ScanLine(Y);
    for (int X = 0; X < Out.Width; ++X) {
      const Byte* P = Line + X * Bpp;  // blue, green, red
      Out.Pixels[std::size_t(Y) * std::size_t(Out.Width) + std::size_t(X)] = RGB(P[2], P[1], P[0]);
    }
  }
  return true;
}

// Every StepX-th column of every StepY-th row of a Width x Height picture.
inline std::vector<TGoldenPoint> GoldenGrid(int Width, int Height, int StepX, int StepY) {
  std::vector<TGoldenPoint> Points;
  for (int Y = 0; Y < Height; Y += StepY)
    for (int X = 0; X < Width; X += StepX) Points.emplace_back(X, Y);
  return Points;
}
inline std::vector<TGoldenPoint> GoldenGrid(const TRect& Area, int StepX, int StepY) {
  return GoldenGrid(Area.Width(), Area.Height(), StepX, StepY);
}

// Fails the test where Seen(X, Y) differs from the golden at Path at one
// of Points, naming how many and the first. When goldens are being
// updated, Write(Path) writes the golden from the picture instead.
inline void ExpectMatchesGolden(const std::string& Path, int Width, int Height,
                                const std::vector<TGoldenPoint>& Points,
                                const std::function<COLORREF(int X, int Y)>& Seen,
                                const std::function<bool(const std::string& Path)>& Write) {
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    ASSERT_TRUE(Write(Path)) << "cannot write " << Path;
    return;
  }
  TGoldenPicture Golden;
  ASSERT_TRUE(ReadGolden(Path, Golden)) << "missing golden " << Path;
  ASSERT_EQ(Golden.Width, Width) << Path;
  ASSERT_EQ(Golden.Height, Height) << Path;
  int Differ = 0;
  std::string First;
  for (const TGoldenPoint& P : Points) {
    ASSERT_TRUE(P.X >= 0 && P.X < Width && P.Y >= 0 && P.Y < Height)
        << P.What << " at " << P.X << "," << P.Y << " lies outside the picture";
    const COLORREF Want = Golden.At(P.X, P.Y), Got = Seen(P.X, P.Y);
    if (Got == Want) continue;
    if (Differ++ == 0) {
      char Text[96];
      std::snprintf(Text, sizeof Text, "first at %d,%d: 0x%06X where the golden has 0x%06X", P.X, P.Y, unsigned(Got),
                    unsigned(Want));
      First = Text;
      if (!P.What.empty()) First += " (" + P.What + ")";
    }
  }
  EXPECT_EQ(Differ, 0) << Differ << " of " << Points.size() << " points differ from " << Path << ", " << First;
}

// The headless screen in Area (screen coordinates); Points are in Area's.
inline void ExpectScreenMatchesGolden(const std::string& Path, const TRect& Area,
                                      const std::vector<TGoldenPoint>& Points) {
  THeadlessDisplay& D = HeadlessDisplay();
  ExpectMatchesGolden(
      Path, Area.Width(), Area.Height(), Points,
      [&](int X, int Y) { return D.ScreenPixel(Area.Left + X, Area.Top + Y); },
      [&](const std::string& P) { return D.SaveScreenshot(P, &Area); });
}

}  // namespace sxtest
