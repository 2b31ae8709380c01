// PreviewGoldens.h — the preview tests compare an area of the screen with a
// reviewed golden at chosen points. SX_UPDATE_GOLDENS=1 rewrites the golden
// (looked at before committing), SX_SHOTS_DIR=dir writes a copy there.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/GoldenPictures.h"

namespace pvtest {

// Folder: below tests/fixtures/; Points are relative to the area R.
inline void ExpectScreenMatchesGolden(const std::string& Folder, const TRect& R, const std::string& Name,
                                      const std::vector<TPoint>& Points) {
  if (const char* Dir = std::getenv("SX_SHOTS_DIR"))
    HeadlessDisplay().SaveScreenshot(std::string(Dir) + "/" + Name, &R);
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(Folder + "/" + Name), R, sxtest::GoldenPoints(Points));
}

}  // namespace pvtest
