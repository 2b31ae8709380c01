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
#include "support/GoldenPictures.h"

namespace bartest {

// Saves the area as build/<Shot> for a person to look at, then compares
// the points (relative to the area) with the golden <Name>; with
// SX_UPDATE_GOLDENS=1 the golden is written from the screen first.
inline void ExpectGoldenPoints(const TRect& Area, const std::string& Name, const std::string& Shot,
                               const std::vector<TPoint>& Points) {
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath(Shot), &Area);
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("bars/" + Name), Area, sxtest::GoldenPoints(Points));
}

}  // namespace bartest
