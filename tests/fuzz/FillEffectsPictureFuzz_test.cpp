// Replays the Fill Effects picture seeds (a small bitmap, JPEG, icon,
// Windows and enhanced metafile, each as a picture and as a texture, and
// files declaring 50 000 x 50 000 pixels) and seeded mutations of them
// through the fuzz entry. SX_WRITE_SEEDS=dir writes the seeds anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "Mutations.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/Wmf.h"
#include "support/HostileMetafiles.h"
#include "support/TestFiles.h"

int FillEffectsPictureFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

int Feed(const std::string& S) {
  return FillEffectsPictureFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
}

// The first byte: bits 0-2 the extension (bmp, jpg, ico, wmf, emf, png),
// bit 3 a texture.
enum : char { KindBmp = 0, KindJpg = 1, KindIco = 2, KindWmf = 3, KindEmf = 4, KindPng = 5, AsTexture = 8 };

std::string Bytes(const std::vector<Byte>& V) { return std::string(V.begin(), V.end()); }

void Le32(std::string& S, std::size_t At, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + std::size_t(I)] = char(V >> (8 * I));
}

std::string SmallBmp() {
  std::uint32_t Px[24];
  for (int I = 0; I < 24; ++I) Px[I] = I % 2 ? 0xFF0000u : 0x00FF00u;
  return Bytes(WriteBmp(DibFromBgra32(Px, 6, 4, 24)));
}

std::string SmallJpeg() {
  std::vector<std::uint32_t> Px(16 * 8, 0x3366CCu);
  return Bytes(JpegCompress(Px.data(), 16, 8));
}

// An icon of one 4 x 4 32-bit image (colour rows and mask rows).
std::string SmallIcon() {
  std::string S(6 + 16, '\0');
  S[2] = 1;
  S[4] = 1;
  S[6] = 4;
  S[7] = 4;
  S[10] = 1;
  S[12] = 32;
  std::string Dib(40, '\0');
  Le32(Dib, 0, 40);
  Le32(Dib, 4, 4);
  Le32(Dib, 8, 8);
  Dib[12] = 1;
  Dib[14] = 32;
  Dib += std::string(4 * 4 * 4, '\x7F');
  Dib += std::string(4 * 4, '\0');  // the mask, rows padded to four bytes
  Le32(S, 6 + 8, std::uint32_t(Dib.size()));
  Le32(S, 6 + 12, 22);
  return S + Dib;
}

std::string HugeBmp() {
  std::string S(54 + 16, '\0');
  S[0] = 'B';
  S[1] = 'M';
  Le32(S, 2, std::uint32_t(S.size()));
  Le32(S, 10, 54);
  Le32(S, 14, 40);
  Le32(S, 18, 50000);
  Le32(S, 22, 50000);
  S[26] = 1;
  S[28] = 24;
  return S;
}

std::string HugeJpeg() {
  std::string S = SmallJpeg();
  // The frame header's height and width.
  for (std::size_t I = 2; I + 9 < S.size(); ++I)
    if (Byte(S[I]) == 0xFF && Byte(S[I + 1]) == 0xC0) {
      S[I + 5] = char(0xC3), S[I + 6] = char(0x50), S[I + 7] = char(0xC3), S[I + 8] = char(0x50);
      break;
    }
  return S;
}

// A Windows metafile file: the placeable header (a 20 x 20 box at 96 units
// per inch, its checksum) before the records.
std::string PlaceableWmf() {
  std::string H(22, '\0');
  Le32(H, 0, 0x9AC6CDD7u);
  H[10] = 20;
  H[12] = 20;
  H[14] = 96;
  std::uint16_t Sum = 0;
  for (int I = 0; I < 10; ++I) Sum ^= std::uint16_t(Byte(H[2 * I]) | Byte(H[2 * I + 1]) << 8);
  H[20] = char(Sum & 0xFF);
  H[21] = char(Sum >> 8);
  return H + sxtest::StretchedBlitWmf(20);
}

std::vector<std::pair<std::string, std::string>> MadeSeeds() {
  const std::string Wmf = sxtest::StretchedBlitWmf(20);
  const auto* P = reinterpret_cast<const Byte*>(Wmf.data());
  const std::vector<Byte> EmfBytes = WmfToEmf(std::span<const Byte>(P, Wmf.size()), nullptr, TMetafileReference());
  const std::string Emf(EmfBytes.begin(), EmfBytes.end());
  std::vector<std::pair<std::string, std::string>> Out;
  auto Add = [&](const std::string& Name, char Kind, const std::string& File) {
    Out.emplace_back(Name, std::string(1, Kind) + File);
    Out.emplace_back(Name + "_texture", std::string(1, char(Kind | AsTexture)) + File);
  };
  Add("bmp", KindBmp, SmallBmp());
  Add("jpeg", KindJpg, SmallJpeg());
  Add("icon", KindIco, SmallIcon());
  Add("wmf", KindWmf, PlaceableWmf());
  Add("emf", KindEmf, Emf);
  Out.emplace_back("huge_bmp", std::string(1, KindBmp) + HugeBmp());
  Out.emplace_back("huge_jpeg", std::string(1, KindJpg) + HugeJpeg());
  return Out;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_fill_effects_picture_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

}  // namespace

TEST(FillEffectsPictureFuzz, SeedsLoadOrAreRefusedAsTheyShould) {
  if (const char* D = std::getenv("SX_WRITE_SEEDS"); D && *D)
    for (const auto& [Name, B] : MadeSeeds()) std::ofstream(std::filesystem::path(D) / Name, std::ios::binary) << B;
  const auto Files = Seeds();
  for (const auto& [Name, B] : MadeSeeds()) {
    SCOPED_TRACE(Name);
    EXPECT_NE(std::find(Files.begin(), Files.end(), B), Files.end()) << "the checked-in seed is what is made now";
    const bool Huge = Name.rfind("huge", 0) == 0;
    const bool Texture = Name.find("_texture") != std::string::npos;
    EXPECT_EQ(Feed(B), Huge ? 0 : Texture ? 1 : 2);
  }
  // A PNG is no picture format of this program; nothing at all is nothing.
  EXPECT_EQ(Feed(std::string(1, KindPng) + "\x89PNG\r\n\x1a\n"), 0);
  EXPECT_EQ(Feed(""), 0);
}

TEST(FillEffectsPictureFuzz, SeededMutationsEndCleanly) {
  FeedBinaryMutations(Seeds(), 20261212, 150, 16, [](const std::string& S) { Feed(S); });
}
