// Replays the date edit's fuzz seeds, the seed files of its libFuzzer
// target and seeded mutations of them through the fuzz entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fields/FieldsTestSupport.h"
#include "fuzz/Mutations.h"
#include "support/TestFiles.h"

void DateEditFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {
void Feed(const std::string& S) { DateEditFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// Mode byte, then the typed text (see DateEditFuzz.cpp).
const char* const Seeds[] = {
    "\x02" "5/6/2024",       "\x0A" "31-2-2024",       "\x04" "12/31/9999 11:59:59 PM", "\x05" "  /  /       :  :",
    "\x10" "1/1/1899",        "\x30" "1/1/2000",        "\x42" "nonsense",               "\x82" "today+99999999",
    "\x03" "1/1/0099",        "\x0B" "29-2-2023 25.61", "\x02" "99999999999999999999",   "\x06" "eom-3",
};

class DateEditFuzzTest : public FieldsTest {};
}  // namespace

TEST_F(DateEditFuzzTest, SeedsAndMutationsReadOrFailCleanly) {
  for (const char* S : Seeds) Feed(S);
  Feed(std::string("\x02", 1) + std::string(100000, '1'));
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_date_edit_fuzzer";
  int Files = 0;
  for (const auto& F : std::filesystem::directory_iterator(Dir)) {
    Feed(sxtest::ReadFile(F.path()));
    ++Files;
  }
  EXPECT_GT(Files, 0);
  FeedMutations(Seeds, 71u, 40, std::string("0123456789/-.: APMtodayeom+\x01\x08\x10\x20\x40\x80"), Feed);
}
