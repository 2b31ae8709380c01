// Replays the option-object stream seeds (streams as the writer makes them,
// with every property kind) and seeded mutations of them through the fuzz
// entry, so every CI run covers what the fuzzer checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Mutations.h"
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
  FeedBinaryMutations(Seeds(), 20261212, 200, 22, [](const std::string& S) { Feed(S); });
}
