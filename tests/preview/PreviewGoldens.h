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

namespace pvtest {

// Folder: below tests/fixtures/; Points are relative to the area R.
inline void ExpectScreenMatchesGolden(const std::string& Folder, const TRect& R, const std::string& Name,
                                      const std::vector<TPoint>& Points) {
  auto& D = HeadlessDisplay();
  const std::string Path = std::string(SX_SOURCE_DIR) + "/tests/fixtures/" + Folder + "/" + Name;
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) D.SaveScreenshot(std::string(Dir) + "/" + Name, &R);
  if (const char* U = std::getenv("SX_UPDATE_GOLDENS"); U && std::string(U) == "1") {
    D.SaveScreenshot(Path, &R);
    return;
  }
  int W = 0, H = 0;
  std::vector<std::uint32_t> Px;
  ASSERT_TRUE(cxtest::ReadPng(Path, W, H, Px)) << "golden " << Name << " is missing";
  ASSERT_EQ(W, R.Width());
  ASSERT_EQ(H, R.Height());
  for (const TPoint& Q : Points) {
    const COLORREF Cl = D.ScreenPixel(R.Left + Q.X, R.Top + Q.Y);
    const std::uint32_t Got = ((Cl & 0xFF) << 16) | (Cl & 0xFF00) | ((Cl >> 16) & 0xFF);
    EXPECT_EQ(Got, Px[std::size_t(Q.Y * W + Q.X)]) << Name << " at (" << Q.X << ", " << Q.Y << ")";
  }
}

}  // namespace pvtest
