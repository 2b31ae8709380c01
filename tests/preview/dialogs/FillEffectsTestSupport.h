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

inline void PutLe32(std::string& S, std::size_t At, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + std::size_t(I)] = char((V >> (8 * I)) & 0xFF);
}

// A bitmap file header and information header declaring W x H at 24 bits,
// followed by a few bytes of pixels only.
inline std::string BmpDeclaring(std::uint32_t W, std::uint32_t H) {
  std::string S(54 + 16, '\0');
  S[0] = 'B';
  S[1] = 'M';
  PutLe32(S, 2, std::uint32_t(S.size()));
  PutLe32(S, 10, 54);
  PutLe32(S, 14, 40);
  PutLe32(S, 18, W);
  PutLe32(S, 22, H);
  S[26] = 1;
  S[28] = 24;
  return S;
}

// An icon directory with one entry whose bitmap declares W x (2 H).
inline std::string IconDeclaring(std::uint32_t W, std::uint32_t H) {
  std::string S(6 + 16 + 40 + 16, '\0');
  S[2] = 1;
  S[4] = 1;
  S[6 + 12 - 4] = 0;  // bytes in resource, set below
  PutLe32(S, 6 + 8, 40 + 16);
  PutLe32(S, 6 + 12, 22);
  PutLe32(S, 22, 40);
  PutLe32(S, 26, W);
  PutLe32(S, 30, 2 * H);
  S[34] = 1;
  S[36] = 32;
  return S;
}

}  // namespace feftest
