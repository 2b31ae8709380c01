// Replays the DEVMODE seeds (a whole record, one with another printer's
// extra part, a short old record, one claiming sizes it lacks) and seeded
// mutations of them through the fuzz entry, so every CI run covers what
// the fuzzer checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/TestFiles.h"

void DevModeFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

void Feed(const std::string& S) { DevModeFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_devmode_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

}  // namespace

TEST(DevModeFuzz, SeedsMerge) {
  const auto S = Seeds();
  ASSERT_GE(S.size(), 4u);
  for (const std::string& Seed : S) Feed(Seed);
  Feed("");
}

TEST(DevModeFuzz, SeededMutationsGiveThePrintersOwnRecord) {
  std::mt19937 Rng(20261212);
  for (const std::string& Seed : Seeds()) {
    for (int Round = 0; Round < 200; ++Round) {
      std::string S = Seed;
      const int Edits = 1 + int(Rng() % 6);
      for (int E = 0; E < Edits && !S.empty(); ++E) {
        const std::size_t At = Rng() % S.size();
        switch (Rng() % 5) {
          case 0: S[At] = char(Rng()); break;
          case 1: S[At] = char(0xFF); break;   // sizes and counts at their ends
          case 2: S[At] = char(0x80); break;   // negative shorts
          case 3: S.resize(At); break;         // truncation
          case 4: S[At] = char(S[At] ^ 0x01); break;
        }
      }
      Feed(S);
    }
  }
}
