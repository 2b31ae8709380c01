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
#include "support/GoldenPictures.h"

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
  if (const char* Shots = std::getenv("SX_SHOTS_DIR"))
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/" + Name, &Window);
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("preview/dialogs/" + Name), Window,
                                    sxtest::ControlPointsIn(Window, Points));
}

}  // namespace dlgtest
