// BarsGolden.h — a screen area compared with a reviewed golden picture
// under tests/fixtures/bars (README there) at chosen points only: points
// off text, where a fault in drawing shows and font details do not.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "../controls/ControlsTestSupport.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/TestFiles.h"

namespace bartest {

// Saves the area as build/<Shot> for a person to look at, then compares
// the points (relative to the area) with the golden <Name>; with
// SX_UPDATE_GOLDENS=1 the golden is written from the screen first.
inline void ExpectGoldenPoints(const TRect& Area, const std::string& Name, const std::string& Shot,
                               const std::vector<TPoint>& Points) {
  const std::string Golden = std::string(SX_SOURCE_DIR) + "/tests/fixtures/bars/" + Name;
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath(Shot), &Area);
  if (const char* U = std::getenv("SX_UPDATE_GOLDENS"); U && std::string(U) == "1") {
    ASSERT_TRUE(HeadlessDisplay().SaveScreenshot(Golden, &Area));
  }
  int GW = 0, GH = 0;
  std::vector<std::uint32_t> Px;
  ASSERT_TRUE(cxtest::ReadPng(Golden, GW, GH, Px)) << "golden " << Name << " is missing";
  ASSERT_EQ(GW, Area.Width());
  ASSERT_EQ(GH, Area.Height());
  for (std::size_t I = 0; I < Points.size(); ++I) {
    const TPoint P = Points[I];
    ASSERT_TRUE(P.X >= 0 && P.Y >= 0 && P.X < GW && P.Y < GH) << "point " << I;
    const COLORREF Screen = HeadlessDisplay().ScreenPixel(Area.Left + P.X, Area.Top + P.Y);
    const std::uint32_t Want = Px[std::size_t(P.Y * GW + P.X)];
    const std::uint32_t Got = (std::uint32_t(GetRValue(Screen)) << 16) | (std::uint32_t(GetGValue(Screen)) << 8) |
                              GetBValue(Screen);
    EXPECT_EQ(Got, Want) << Name << " point " << I << " at " << P.X << "," << P.Y;
  }
}

}  // namespace bartest
