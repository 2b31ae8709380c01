// Replays the picture-value seeds (a small bitmap, icon, enhanced metafile
// and JPEG read as their own class and as the others, with and without the
// 8-byte header, a header that lies about the length, a bitmap declaring
// 200 000 x 200 000 pixels) and seeded mutations of them through the fuzz
// entry. SX_WRITE_SEEDS=dir writes the seeds anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/Mutations.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/Wmf.h"
#include "support/HostileMetafiles.h"
#include "support/TestFiles.h"

int PictureValueFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {
int Feed(const std::string& S) { return PictureValueFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// The first byte: the class (0 bitmap, 1 icon, 2 metafile, 3 JPEG, 4 none),
// 8 the true header, 16 a lying one.
enum : char { Bmp = 0, Ico = 1, Emf = 2, Jpg = 3, NoClass = 4, Header = 8, LyingHeader = 16 };

std::string Bytes(const std::vector<Byte>& V) { return std::string(V.begin(), V.end()); }

void Le32(std::string& S, std::size_t At, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + std::size_t(I)] = char(V >> (8 * I));
}

std::string SmallBmp() {
  std::uint32_t Px[24];
  for (int I = 0; I < 24; ++I) Px[I] = I % 2 ? 0xFF0000u : 0x00FF00u;
  return Bytes(WriteBmp(DibFromBgra32(Px, 6, 4, 24)));
}

std::string HugeBmp() {
  std::string S(54 + 16, '\0');
  S[0] = 'B';
  S[1] = 'M';
  Le32(S, 2, std::uint32_t(S.size()));
  Le32(S, 10, 54);
  Le32(S, 14, 40);
  Le32(S, 18, 200000);
  Le32(S, 22, 200000);
  S[26] = 1;
  S[28] = 24;
  return S;
}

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
  Dib += std::string(4 * 4, '\0');
  Le32(S, 6 + 8, std::uint32_t(Dib.size()));
  Le32(S, 6 + 12, 22);
  return S + Dib;
}

std::string SmallEmf() {
  const std::string Wmf = sxtest::StretchedBlitWmf(20);
  const auto* P = reinterpret_cast<const Byte*>(Wmf.data());
  return Bytes(WmfToEmf(std::span<const Byte>(P, Wmf.size()), nullptr, TMetafileReference()));
}

std::string SmallJpeg() {
  std::vector<std::uint32_t> Px(16 * 8, 0x3366CCu);
  return Bytes(JpegCompress(Px.data(), 16, 8));
}

struct TSeed {
  std::string Name;
  std::string Bytes;
  int Loads;  // what the entry answers
};

std::vector<TSeed> MadeSeeds() {
  std::vector<TSeed> Out;
  const std::pair<const char*, char> Kinds[] = {{"bmp", Bmp}, {"icon", Ico}, {"emf", Emf}, {"jpeg", Jpg}};
  const std::string Files[] = {SmallBmp(), SmallIcon(), SmallEmf(), SmallJpeg()};
  for (int K = 0; K < 4; ++K) {
    // Each file read as its own class, with and without the header.
    Out.push_back({Kinds[K].first, std::string(1, Kinds[K].second) + Files[K], 1});
    Out.push_back({std::string(Kinds[K].first) + "_header", std::string(1, char(Kinds[K].second | Header)) + Files[K], 1});
    // Read as the next class: refused.
    const char Other = char((Kinds[K].second + 1) % 4);
    Out.push_back({std::string(Kinds[K].first) + "_as_other", std::string(1, Other) + Files[K], 0});
  }
  Out.push_back({"bmp_no_class", std::string(1, NoClass) + Files[0], 1});
  Out.push_back({"bmp_lying_header", std::string(1, char(Bmp | LyingHeader)) + Files[0], 0});
  Out.push_back({"huge_bmp", std::string(1, Bmp) + HugeBmp(), 0});
  Out.push_back({"huge_bmp_header", std::string(1, char(Bmp | Header)) + HugeBmp(), 0});
  Out.push_back({"seven_bytes", std::string(1, Bmp) + Files[0].substr(0, 7), 0});
  return Out;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_picture_value_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}
}  // namespace

TEST(PictureValueFuzz, SeedsLoadOrAreRefusedAsTheyShould) {
  if (const char* D = std::getenv("SX_WRITE_SEEDS"); D && *D)
    for (const TSeed& S : MadeSeeds()) std::ofstream(std::filesystem::path(D) / S.Name, std::ios::binary) << S.Bytes;
  const auto Files = Seeds();
  for (const TSeed& S : MadeSeeds()) {
    SCOPED_TRACE(S.Name);
    EXPECT_NE(std::find(Files.begin(), Files.end(), S.Bytes), Files.end()) << "the checked-in seed is what is made now";
    EXPECT_EQ(Feed(S.Bytes), S.Loads);
  }
  EXPECT_EQ(Feed(""), 0);
}

TEST(PictureValueFuzz, SeededMutationsEndCleanly) {
  FeedBinaryMutations(Seeds(), 20261212, 120, 16, [](const std::string& S) { Feed(S); });
}
