// PictureFiles.h — small picture files made in memory for the fuzz tests'
// seeds and the picture dialogs' tests: a 6 x 4 bitmap, a 16 x 8 JPEG, a
// 4 x 4 icon, an enhanced metafile of a stretched blit, and a bitmap header
// that declares a picture of any size. Each is made the same way every
// time: the checked-in seeds are compared with what is made now.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/Wmf.h"
#include "support/HostileMetafiles.h"
#include "support/TestFiles.h"

namespace sxtest {

inline std::string BytesOf(const std::vector<Byte>& V) { return std::string(V.begin(), V.end()); }

// Overwrites four bytes at At with V, least significant first.
inline void SetLe32(std::string& S, std::size_t At, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + std::size_t(I)] = char(V >> (8 * I));
}

// 6 x 4 pixels, green and red in turn.
inline std::string SmallBmpFile() {
  std::uint32_t Px[24];
  for (int I = 0; I < 24; ++I) Px[I] = I % 2 ? 0xFF0000u : 0x00FF00u;
  return BytesOf(WriteBmp(DibFromBgra32(Px, 6, 4, 24)));
}

// A 24-bit bitmap's headers declaring W x H pixels, followed by 16 bytes
// of them only.
inline std::string BmpDeclaring(std::uint32_t W, std::uint32_t H) {
  std::string S(54 + 16, '\0');
  S[0] = 'B';
  S[1] = 'M';
  SetLe32(S, 2, std::uint32_t(S.size()));
  SetLe32(S, 10, 54);
  SetLe32(S, 14, 40);
  SetLe32(S, 18, W);
  SetLe32(S, 22, H);
  S[26] = 1;
  S[28] = 24;
  return S;
}

// An icon of one 4 x 4 32-bit image (colour rows and mask rows).
inline std::string SmallIconFile() {
  std::string S(6 + 16, '\0');
  S[2] = 1;
  S[4] = 1;
  S[6] = 4;
  S[7] = 4;
  S[10] = 1;
  S[12] = 32;
  std::string Dib(40, '\0');
  SetLe32(Dib, 0, 40);
  SetLe32(Dib, 4, 4);
  SetLe32(Dib, 8, 8);
  Dib[12] = 1;
  Dib[14] = 32;
  Dib += std::string(4 * 4 * 4, '\x7F');
  Dib += std::string(4 * 4, '\0');  // the mask, rows padded to four bytes
  SetLe32(S, 6 + 8, std::uint32_t(Dib.size()));
  SetLe32(S, 6 + 12, 22);
  return S + Dib;
}

// The JPEG with its frame header (baseline or progressive) made to claim
// W x H pixels: a few bytes that ask for any size.
inline std::vector<Byte> JpegClaiming(std::vector<Byte> Jpeg, unsigned W, unsigned H) {
  for (std::size_t I = 2; I + 9 < Jpeg.size(); ++I)
    if (Jpeg[I] == 0xFF && (Jpeg[I + 1] == 0xC0 || Jpeg[I + 1] == 0xC2)) {
      Jpeg[I + 5] = Byte(H >> 8);
      Jpeg[I + 6] = Byte(H);
      Jpeg[I + 7] = Byte(W >> 8);
      Jpeg[I + 8] = Byte(W);
      break;
    }
  return Jpeg;
}

// 16 x 8 pixels of one blue.
inline std::string SmallJpegFile() {
  std::vector<std::uint32_t> Px(16 * 8, 0x3366CCu);
  return BytesOf(JpegCompress(Px.data(), 16, 8));
}

// The stretched-blit Windows metafile of a 20 x 20 frame, converted.
inline std::string SmallEmfFile() {
  const std::string Wmf = StretchedBlitWmf(20);
  const auto* P = reinterpret_cast<const Byte*>(Wmf.data());
  return BytesOf(WmfToEmf(std::span<const Byte>(P, Wmf.size()), nullptr, TMetafileReference()));
}

// The checked-in seeds of a fuzzer (tests/fuzz/seeds/AFuzzer), in the
// folder's order.
inline std::vector<std::string> ReadSeeds(const std::string& AFuzzer) {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds" / AFuzzer;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(ReadFile(E.path()));
  return Out;
}

}  // namespace sxtest
