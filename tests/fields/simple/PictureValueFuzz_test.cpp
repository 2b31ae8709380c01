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
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

int PictureValueFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {
int Feed(const std::string& S) { return PictureValueFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// The first byte: the class (0 bitmap, 1 icon, 2 metafile, 3 JPEG, 4 none),
// 8 the true header, 16 a lying one.
enum : char { Bmp = 0, Ico = 1, Emf = 2, Jpg = 3, NoClass = 4, Header = 8, LyingHeader = 16 };

struct TSeed {
  std::string Name;
  std::string Bytes;
  int Loads;  // what the entry answers
};

std::vector<TSeed> MadeSeeds() {
  std::vector<TSeed> Out;
  const std::pair<const char*, char> Kinds[] = {{"bmp", Bmp}, {"icon", Ico}, {"emf", Emf}, {"jpeg", Jpg}};
  const std::string Files[] = {sxtest::SmallBmpFile(), sxtest::SmallIconFile(), sxtest::SmallEmfFile(),
                               sxtest::SmallJpegFile()};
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
  Out.push_back({"huge_bmp", std::string(1, Bmp) + sxtest::BmpDeclaring(200000, 200000), 0});
  Out.push_back({"huge_bmp_header", std::string(1, char(Bmp | Header)) + sxtest::BmpDeclaring(200000, 200000), 0});
  Out.push_back({"seven_bytes", std::string(1, Bmp) + Files[0].substr(0, 7), 0});
  return Out;
}

std::vector<std::string> Seeds() { return sxtest::ReadSeeds("sx_picture_value_fuzzer"); }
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

// The inputs the fuzzer stopped on, kept beside the seeds: stored
// metafiles, one whose SetDIBitsToDevice record declares more scan lines
// than its bits hold, one whose StretchDIBits source lies at the far end
// of the int range (both records are skipped), one whose ANSI text record
// gives its advances in pairs (ETO_PDY), one whose text is in a font
// thousands of pixels high (its glyphs are not all kept); and a JPEG of
// 4112 x 12552 pixels, an ordinary large photo, held once as its bitmap
// on its way to the screen. The pictures read and draw. A JPEG of 106
// bytes claiming 12552 x 12304 pixels (463 MB decoded) is refused.
TEST(PictureValueFuzz, FindingsReadAndDraw) {
  const auto Findings = sxtest::ReadFindings("sx_picture_value_fuzzer");
  ASSERT_EQ(Findings.size(), 6u);
  for (const auto& [Name, B] : Findings) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(Feed(B), Name.find("refused") == std::string::npos ? 1 : 0);
  }
}
