// Replays stretched-blit metafiles (Windows and enhanced) and seeded byte
// mutations of them through the metafile-picture fuzz entry, so every CI
// run covers what the fuzzer checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/Wmf.h"
#include "support/HostileMetafiles.h"
#include "support/TestFiles.h"

void MetafilePictureFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

void Feed(const std::string& S) {
  MetafilePictureFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
}

// The seeds: the first byte picks the picture kind (bits 0-1: WMF, EMF) and
// its goal size (bits 2-3).
std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  for (int Ext : {0, 1, 3}) {
    const std::string Wmf = sxtest::StretchedBlitWmf(Ext);
    const auto* P = reinterpret_cast<const Byte*>(Wmf.data());
    const std::vector<Byte> Emf = WmfToEmf(std::span<const Byte>(P, Wmf.size()), nullptr, TMetafileReference());
    for (char Goal = 0; Goal < 4; ++Goal) {
      Out.push_back(std::string(1, char(Goal << 2)) + Wmf);
      Out.push_back(std::string(1, char(Goal << 2 | 1)).append(Emf.begin(), Emf.end()));
    }
  }
  return Out;
}

}  // namespace

TEST(MetafilePictureFuzz, StretchedBlitsMakeAPage) {
  for (const std::string& S : Seeds()) Feed(S);
}

TEST(MetafilePictureFuzz, SeededMutationsMakeAPage) {
  std::mt19937 Rng(20261211);
  for (const std::string& Seed : Seeds()) {
    for (int Round = 0; Round < 12; ++Round) {
      std::string S = Seed;
      const int Edits = 1 + int(Rng() % 6);
      for (int E = 0; E < Edits && S.size() > 1; ++E) {
        const std::size_t At = 1 + Rng() % (S.size() - 1);
        switch (Rng() % 4) {
          case 0: S[At] = char(Rng()); break;
          case 1: S[At] = char(0xFF); break;        // extents and sizes at their ends
          case 2: S[At] = char(S[At] ^ 0x80); break;
          case 3: S.resize(At); break;              // truncation
        }
      }
      Feed(S);
    }
  }
}

// Found by the fuzzer: an enhanced metafile whose bitmap claims 1363968 x 1
// pixels. The picture is left out; the page is still made.
TEST(MetafilePictureFuzz, APictureTooWideForABitmapLeavesThePage) {
  const std::string S(
      "\x04\x01\x00\x09\x00\x00\x03\x3b\x00\x00\x00\x00\x00\x3b\x00\x00\x00\x00\x00\x05\x00\x00\x00\x0c"
      "\x02\x01\x00\x01\x00\x2a\x00\x00\x00\x43\x0f\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00"
      "\x00\x00\x00\x00\x10\x00\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18"
      "\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x20\x80\xe0\x80\x20\xe0\x00\x00\x20\x80\xe0\x20\x80\xe0\x00\x00\x03\x00\x00\x00\x00\x00",
      119);
  Feed(S);
}

// The inputs other picture fuzzers stopped on, as pictures of a document:
// an EMF whose SetDIBitsToDevice record declares more scan lines than its
// bits hold, and one whose frame starts at INT_MIN. Then the pictures that
// once stopped the page's recording: valid run-length bitmaps in EMF
// StretchDIBits and SetDIBitsToDevice and WMF STRETCHDIB records (read
// past their compressed bits), and coordinates near INT_MAX in
// SetDIBitsToDevice, MaskBlt and StretchDIBits records (sums that wrapped),
// and a SetDIBitsToDevice of 16 run-length rows whose destination is 65296
// units tall, which the page once made and copied whole, some 18 million
// pixels, to show a few hundred rows; and a SetDIBitsToDevice band (its
// first scan line 1) that no picture comes before, which once ended the
// page's playing where it stood first. The page is made.
TEST(MetafilePictureFuzz, FindingsMakeAPage) {
  const auto Findings = sxtest::ReadFindings("sx_metafile_picture_fuzzer");
  ASSERT_GE(Findings.size(), 10u);
  for (const auto& [Name, Bytes] : Findings) {
    SCOPED_TRACE(Name);
    Feed(Bytes);
  }
}
