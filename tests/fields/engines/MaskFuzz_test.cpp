// Replays hostile masks and patterns and seeded mutations of them through
// the mask fuzz entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/Mutations.h"
#include "support/TestFiles.h"

void MaskFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {
void Feed(const std::string& S) { MaskFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// Mode byte: bit 0 standard mask, bits 1 and 2 its switches (case-blind and
// auto-complete for patterns); bit 3 means nothing and keeps the byte from 0.
const char* const Seeds[] = {
    "\x08" "\\d{2}':'\\d{2}\n1234\b\b56",
    "\x04" "\\d{2}':'\\d{2}\n12\b\b\b3",
    "\x06" "'('\\d+')'\n(12)x",
    "\x08" "(a|b)\\1{2,5}[^0-9a-z]?\nabba!",
    "\x02" "([012]?[1-9]|[123]0|31)/(0?[1-9]|1[012])/\\d\\d\\d\\d\n12/3/2024",
    "\x08" "((a{100}){100}){100}\naaa",
    "\x08" "a{2,}{3}?+*\naaaaaaaa",
    "\x08" "[z-a][]\\x4g\\ (\n",
    "\x08" "'unclosed\n",
    "\x08" "(a|a)+\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "\x01" "!99/99/9999;1; \n1/2/2024",
    "\x03" ">LL<ll\nabCD",
    "\x05" "000-00;0\n12345",
    "\x07" "\\L#c;1;x\n\xE9-x",
    "\x01" ";;;\\\n;;;",
};
}  // namespace

TEST(MaskFuzz, SeedsAndMutationsCompileOrFailCleanly) {
  for (const char* S : Seeds) Feed(S);
  Feed(std::string("\x00", 1) + "a{1,1000}{1,1000}\naaaa");
  Feed(std::string("\x00", 1) + std::string(5000, '(') + "a");
  Feed(std::string("\x00", 1) + "a" + std::string(5000, '?'));
  Feed(std::string("\x00", 1) + "(a|b|c|d)*(a|b|c|d)*(a|b|c|d)*\n" + std::string(3000, 'a'));
  Feed(std::string("\x01", 1) + std::string(100000, '0') + "\n" + std::string(100000, '7'));
  FeedMutations(Seeds, 67u, 200, std::string("\\(){}[]|*+?.-^,'0123456789adwsx:/;!<>Ll#\n\b"), Feed);
}

// The libFuzzer target's seed files, with the inputs it stopped on.
TEST(MaskFuzz, SeedFilesAndFindingsReplay) {
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_mask_fuzzer";
  int Files = 0;
  for (const auto& F : std::filesystem::directory_iterator(Dir)) {
    SCOPED_TRACE(F.path().filename().string());
    Feed(sxtest::ReadFile(F.path()));
    ++Files;
  }
  EXPECT_GE(Files, 5);
}
