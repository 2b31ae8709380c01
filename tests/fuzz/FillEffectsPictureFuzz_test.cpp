// Replays the Fill Effects picture seeds (a small bitmap, JPEG, icon,
// Windows and enhanced metafile, each as a picture and as a texture, and
// files declaring 50 000 x 50 000 pixels) and seeded mutations of them
// through the fuzz entry. SX_WRITE_SEEDS=dir writes the seeds anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Mutations.h"
#include "platform/gdi/Bitmap.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

int FillEffectsPictureFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

int Feed(const std::string& S) {
  return FillEffectsPictureFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
}

// The first byte: bits 0-2 the extension (bmp, jpg, ico, wmf, emf, png),
// bit 3 a texture.
enum : char { KindBmp = 0, KindJpg = 1, KindIco = 2, KindWmf = 3, KindEmf = 4, KindPng = 5, AsTexture = 8 };

std::string HugeJpeg() {
  std::string S = sxtest::SmallJpegFile();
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
  sxtest::SetLe32(H, 0, 0x9AC6CDD7u);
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
  std::vector<std::pair<std::string, std::string>> Out;
  auto Add = [&](const std::string& Name, char Kind, const std::string& File) {
    Out.emplace_back(Name, std::string(1, Kind) + File);
    Out.emplace_back(Name + "_texture", std::string(1, char(Kind | AsTexture)) + File);
  };
  Add("bmp", KindBmp, sxtest::SmallBmpFile());
  Add("jpeg", KindJpg, sxtest::SmallJpegFile());
  Add("icon", KindIco, sxtest::SmallIconFile());
  Add("wmf", KindWmf, PlaceableWmf());
  Add("emf", KindEmf, sxtest::SmallEmfFile());
  Out.emplace_back("huge_bmp", std::string(1, KindBmp) + sxtest::BmpDeclaring(50000, 50000));
  Out.emplace_back("huge_jpeg", std::string(1, KindJpg) + HugeJpeg());
  return Out;
}

std::vector<std::string> Seeds() { return sxtest::ReadSeeds("sx_fill_effects_picture_fuzzer"); }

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

// The inputs the fuzzer stopped on, kept beside the seeds: an EMF whose
// SetDIBitsToDevice record declares more scan lines than its bits hold
// (the record is skipped, the picture loads), one whose frame starts at
// INT_MIN (refused: no picture is that wide), one whose AngleArc sweeps
// more steps than an int counts, one whose text is in a font thousands of
// pixels high. Each ends within the dialog's limits
// (the entry checks them).
TEST(FillEffectsPictureFuzz, FindingsLoadWithinTheLimits) {
  const std::map<std::string, int> Expected = {{"finding_emf_setdibits_overflow", 2}, {"finding_emf_frame_intmin", 0}};
  const auto Findings = sxtest::ReadFindings("sx_fill_effects_picture_fuzzer");
  ASSERT_GE(Findings.size(), 4u);
  for (const auto& [Name, B] : Findings) {
    SCOPED_TRACE(Name);
    const int Loaded = Feed(B);
    if (const auto It = Expected.find(Name); It != Expected.end()) {
      EXPECT_EQ(Loaded, It->second);
    }
  }
}
