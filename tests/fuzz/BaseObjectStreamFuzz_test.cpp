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

// The seeds, and with AndFindings the inputs the fuzzer stopped on too.
std::vector<std::string> Seeds(bool AndFindings = true) {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_base_object_stream_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    if (AndFindings || !sxtest::IsFinding(E.path())) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

}  // namespace

TEST(BaseObjectStreamFuzz, SeedsAreRead) {
  const auto S = Seeds(false);
  ASSERT_GE(S.size(), 3u);
  for (const std::string& Seed : S) EXPECT_TRUE(Feed(Seed)) << "a seed the writer's format accepts";
  EXPECT_FALSE(Feed(""));
  EXPECT_FALSE(Feed("TPF0"));
}

TEST(BaseObjectStreamFuzz, SeededMutationsLeaveTheObjectSound) {
  FeedBinaryMutations(Seeds(), 20261212, 200, 22, [](const std::string& S) { Feed(S); });
}

// The inputs the fuzzer stopped on, kept beside the seeds: a stored scale
// that is not a number, as a single and as a double. Written again it
// would never read back as equal; the stream is refused and the object
// keeps its values.
TEST(BaseObjectStreamFuzz, NotANumberIsRefused) {
  const auto Findings = sxtest::ReadFindings("sx_base_object_stream_fuzzer");
  ASSERT_EQ(Findings.size(), 2u);
  for (const auto& [Name, S] : Findings) EXPECT_FALSE(Feed(S)) << Name;
}
