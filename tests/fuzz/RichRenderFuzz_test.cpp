// Replays the rich edit's page road through its fuzz entry: the seeds
// (pictures of each kind, tables, fields, long words, a few corpus
// documents), seeded mutations of them and what the fuzzer stopped on, so
// every CI run covers what the fuzzer checks.
#include <gtest/gtest.h>

#include "fuzz/Mutations.h"

#include <cstdint>
#include <string>
#include <vector>

#include "support/PictureFiles.h"
#include "support/TestFiles.h"

void RichRenderFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

void Feed(const std::string& S) { RichRenderFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

std::vector<std::string> Seeds() { return sxtest::ReadSeeds("sx_rich_render_fuzzer"); }

}  // namespace

TEST(RichRenderFuzz, SeedsMakeTheirPages) {
  const auto All = Seeds();
  ASSERT_GE(All.size(), 4u);
  for (const std::string& S : All) Feed(S);
}

TEST(RichRenderFuzz, SeededMutationsMakeTheirPages) {
  const auto All = Seeds();
  std::vector<const char*> Texts;
  for (const std::string& S : All) Texts.push_back(S.c_str());
  FeedMutations(Texts, 20261217, 6, "{}\\ 0123456789abcdefpicxrowdelltrq-\r\n", Feed);
}

TEST(RichRenderFuzz, FindingsMakeTheirPages) {
  for (const auto& [Name, Bytes] : sxtest::ReadFindings("sx_rich_render_fuzzer")) {
    SCOPED_TRACE(Name);
    Feed(Bytes);
  }
}
