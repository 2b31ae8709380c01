// Replays the option-object stream seeds (streams as the writer makes them,
// with every property kind) and seeded mutations of them through the fuzz
// entry, so every CI run covers what the fuzzer checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/TestFiles.h"

bool BaseObjectStreamFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

bool Feed(const std::string& S) { return BaseObjectStreamFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_base_object_stream_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

}  // namespace

TEST(BaseObjectStreamFuzz, SeedsAreRead) {
  const auto S = Seeds();
  ASSERT_GE(S.size(), 3u);
  for (const std::string& Seed : S) EXPECT_TRUE(Feed(Seed)) << "a seed the writer's format accepts";
  EXPECT_FALSE(Feed(""));
  EXPECT_FALSE(Feed("TPF0"));
}

TEST(BaseObjectStreamFuzz, SeededMutationsLeaveTheObjectSound) {
  std::mt19937 Rng(20261212);
  for (const std::string& Seed : Seeds()) {
    for (int Round = 0; Round < 200; ++Round) {
      std::string S = Seed;
      const int Edits = 1 + int(Rng() % 6);
      for (int E = 0; E < Edits && S.size() > 1; ++E) {
        const std::size_t At = Rng() % S.size();
        switch (Rng() % 6) {
          case 0: S[At] = char(Rng()); break;
          case 1: S[At] = char(0xFF); break;  // lengths and counts at their ends
          case 2: S[At] = 0; break;           // empty names, early end markers
          case 3: S.resize(At); break;        // truncation
          case 4: S.insert(At, 1, char(Rng() % 22)); break;  // a stray value tag
          case 5: S.erase(At, 1 + Rng() % 3); break;
        }
      }
      Feed(S);
    }
  }
}
