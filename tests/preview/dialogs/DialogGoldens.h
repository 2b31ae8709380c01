// DialogGoldens.h — the printing dialogs' tests compare a dialog's window
// with a reviewed golden at chosen points, and read screen pixels as RGB.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/FormInput.h"

namespace dlgtest {

inline std::uint32_t ScreenRgb(TControl* C, Integer X, Integer Y) {
  const COLORREF Px = sxtest::PixelAt(C, X, Y);
  return std::uint32_t(((Px & 0xFF) << 16) | (Px & 0xFF00) | ((Px >> 16) & 0xFF));
}

// Saves the form's window (SX_SHOTS_DIR, SX_UPDATE_GOLDENS=1) and compares
// the chosen points with the reviewed golden.
inline void CompareWithGolden(TForm* F, const std::string& Name,
                              const std::vector<std::pair<TControl*, TPoint>>& Points) {
  TRect Window;
  GetWindowRect(F->Handle(), &Window);
  const std::string Golden = std::string(SX_SOURCE_DIR) + "/tests/fixtures/preview/dialogs/" + Name;
  if (const char* Shots = std::getenv("SX_SHOTS_DIR"))
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/" + Name, &Window);
  if (const char* U = std::getenv("SX_UPDATE_GOLDENS"); U && std::string(U) == "1")
    HeadlessDisplay().SaveScreenshot(Golden, &Window);
  int GW = 0, GH = 0;
  std::vector<std::uint32_t> Px;
  ASSERT_TRUE(cxtest::ReadPng(Golden, GW, GH, Px)) << "golden missing: " << Name;
  ASSERT_EQ(GW, Window.Width());
  ASSERT_EQ(GH, Window.Height());
  for (const auto& [C, Q] : Points) {
    const TPoint S = C->ClientToScreen(Q);
    const std::uint32_t Want = Px[std::size_t((S.Y - Window.Top) * GW + (S.X - Window.Left))];
    EXPECT_EQ(ScreenRgb(C, Q.X, Q.Y), Want) << Name << ": " << C->GetName() << " at (" << Q.X << ", " << Q.Y << ")";
  }
}

}  // namespace dlgtest
