// Replays the print-style file seeds (files as the manager writes them:
// named styles, a changed page, an empty description, the AutoText
// entries) and the header/footer text seeds, with seeded mutations of
// both, through the fuzz entries, so every CI run covers what the fuzzers
// check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mutations.h"
#include "support/TestFiles.h"

bool PrintStyleFileFuzzOne(const std::uint8_t* Data, std::size_t Size);
bool HFStringFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

std::vector<std::string> Seeds(const char* Fuzzer) {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds" / Fuzzer;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

bool FeedFile(const std::string& S) {
  return PrintStyleFileFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
}
bool FeedText(const std::string& S) {
  return HFStringFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size());
}

}  // namespace

TEST(PrintStyleFileFuzz, SeedsAreReadAndMutationsLeaveTheManagerSound) {
  const auto S = Seeds("sx_print_style_file_fuzzer");
  ASSERT_GE(S.size(), 3u);
  for (const std::string& Seed : S) EXPECT_TRUE(FeedFile(Seed)) << "a file the manager wrote";
  EXPECT_FALSE(FeedFile(""));
  EXPECT_FALSE(FeedFile(std::string(8, '\0') + "TPF0"));
  FeedBinaryMutations(S, 20261212, 60, 22, [](const std::string& M) { FeedFile(M); });
}

TEST(HFStringFuzz, SeedsAndMutationsAgreeWithTheRuleReadStepByStep) {
  const auto S = Seeds("sx_hf_string_fuzzer");
  ASSERT_GE(S.size(), 3u);
  int Expanded = 0;
  for (const std::string& Seed : S) Expanded += FeedText(Seed);
  EXPECT_GT(Expanded, 0);
  std::vector<const char*> Texts;
  for (const std::string& Seed : S) Texts.push_back(Seed.c_str());
  FeedMutations(Texts, 20261212, 300, "[]#PageTotal ", [](const std::string& M) { FeedText(M); });
}
