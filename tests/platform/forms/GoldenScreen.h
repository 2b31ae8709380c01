// GoldenScreen.h — the forms tests' golden pictures: the headless screen in
// an area against a PNG under tests/fixtures/forms/, compared at chosen
// points so that a change shows where it lands without a byte-for-byte
// match. SX_UPDATE_GOLDENS=1 rewrites the golden instead (look at it before
// committing it).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/PngCodec.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace sxtest {

// Every StepX-th column of every StepY-th row of an area, in the area's
// coordinates.
inline std::vector<TPoint> GoldenGrid(const TRect& Area, int StepX, int StepY) {
  std::vector<TPoint> Points;
  for (int Y = 0; Y < Area.Height(); Y += StepY)
    for (int X = 0; X < Area.Width(); X += StepX) Points.push_back({X, Y});
  return Points;
}

// Fails the test where the screen in Area differs from the golden Name at
// one of Points (Area's coordinates), naming how many and the first.
inline void ExpectScreenMatchesGolden(const std::string& Name, const TRect& Area, const std::vector<TPoint>& Points) {
  THeadlessDisplay& D = HeadlessDisplay();
  const std::string Path = std::string(SX_SOURCE_DIR) + "/tests/fixtures/forms/" + Name;
  if (const char* U = std::getenv("SX_UPDATE_GOLDENS"); U && std::string(U) == "1") {
    ASSERT_TRUE(D.SaveScreenshot(Path, &Area));
    return;
  }
  std::ifstream In(Path, std::ios::binary);
  ASSERT_TRUE(In) << "missing golden " << Path;
  std::vector<Byte> Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  TDib Golden = ReadPng(Data);
  ASSERT_EQ(Golden.Width(), Area.Width());
  ASSERT_EQ(Golden.Height(), Area.Height());
  const std::vector<std::uint32_t> G = DibToBgra32(Golden);
  int Differ = 0;
  std::string First;
  for (const TPoint& P : Points) {
    const std::uint32_t Want = G[std::size_t(P.Y) * std::size_t(Area.Width()) + std::size_t(P.X)];
    const COLORREF Wanted = RGB((Want >> 16) & 0xFF, (Want >> 8) & 0xFF, Want & 0xFF);
    const COLORREF Seen = D.ScreenPixel(Area.Left + P.X, Area.Top + P.Y);
    if (Seen == Wanted) continue;
    if (Differ++ == 0) {
      char Text[96];
      std::snprintf(Text, sizeof Text, "first at %d,%d: 0x%06X where the golden has 0x%06X", int(P.X), int(P.Y),
                    unsigned(Seen), unsigned(Wanted));
      First = Text;
    }
  }
  EXPECT_EQ(Differ, 0) << Differ << " of " << Points.size() << " points differ from " << Name << ", " << First;
}

}  // namespace sxtest
