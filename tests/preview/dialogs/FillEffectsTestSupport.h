// FillEffectsTestSupport.h — what the Fill Effects and colour palette tests
// share: screen pixels as RGB, the golden comparison at chosen points, and
// picture files written for the dialog to load.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "preview/dialogs/DialogGoldens.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/FormInput.h"
#include "support/PictureFiles.h"

namespace feftest {

using dlgtest::CompareWithGolden;
using dlgtest::ScreenRgb;

inline void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
}

// A 24-bit bitmap file: the left half AColor, the right half white, the
// bottom row black.
inline void WriteBmp(const std::string& Path, Integer W, Integer H, TColor AColor) {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(W, H);
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, W, H});
  B.Canvas()->Brush()->SetColor(AColor);
  B.Canvas()->FillRect(TRect{0, 0, W / 2, H});
  B.Canvas()->Brush()->SetColor(clBlack);
  B.Canvas()->FillRect(TRect{0, H - 1, W, H});
  B.SaveToFile(Path);
}

using sxtest::BmpDeclaring;
using sxtest::SetLe32;

// An icon directory with one entry whose bitmap declares W x (2 H).
inline std::string IconDeclaring(std::uint32_t W, std::uint32_t H) {
  std::string S(6 + 16 + 40 + 16, '\0');
  S[2] = 1;
  S[4] = 1;
  S[6 + 12 - 4] = 0;  // bytes in resource, set below
  SetLe32(S, 6 + 8, 40 + 16);
  SetLe32(S, 6 + 12, 22);
  SetLe32(S, 22, 40);
  SetLe32(S, 26, W);
  SetLe32(S, 30, 2 * H);
  S[34] = 1;
  S[36] = 32;
  return S;
}

}  // namespace feftest
