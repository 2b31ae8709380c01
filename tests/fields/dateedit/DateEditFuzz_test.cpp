// Replays the date edit's fuzz seeds, the seed files of its libFuzzer
// target and seeded mutations of them through the fuzz entry.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "fields/FieldsTestSupport.h"
#include "fuzz/Mutations.h"
#include "platform/rtl/FormatSettings.h"
#include "support/TestFiles.h"

void DateEditFuzzOne(const std::uint8_t* Data, std::size_t Size);
std::size_t DateEditFuzzRegionCount();
TFormatSettings DateEditFuzzRegion(std::size_t AIndex);

namespace {
void Feed(const std::string& S) { DateEditFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// Mode byte, the region byte when bit 3 is set ('0' is the first region),
// then the typed text (see DateEditFuzz.cpp).
const char* const Seeds[] = {
    "\x02" "5/6/2024",           "\x0A" "0" "31-2-2024",       "\x04" "12/31/9999 11:59:59 PM",
    "\x05" "  /  /       :  :",  "\x10" "1/1/1899",            "\x30" "1/1/2000",
    "\x42" "nonsense",           "\x82" "today+99999999",      "\x03" "1/1/0099",
    "\x0B" "0" "29-2-2023 25.61", "\x02" "99999999999999999999", "\x06" "eom-3",
    "\x0B" "1" "9999-12-31 23:59:59", "\x0D" "2" "12.31.9999 11:59:59 p.m.", "\x0A" "3" "29/02/00",
    "\x0C" "4" "99 12 31",       "\x0B" "5" "31-Dec-9999 23:59:59", "\x4A" "5" "1-Jan-0100",
};

// A date typed in the region's short form, the year as given.
std::string Typed(const TFormatSettings& S, const std::string& Year, int Month, int Day) {
  std::string Out;
  const AnsiString& F = S.ShortDateFormat;
  for (size_t I = 0; I < F.size();) {
    const char C = char(std::toupper(static_cast<unsigned char>(F[I])));
    size_t Run = 1;
    while (I + Run < F.size() && std::toupper(static_cast<unsigned char>(F[I + Run])) == C) ++Run;
    if (C == 'Y')
      Out += Year;
    else if (C == 'M')
      Out += Run >= 3 ? std::string(S.ShortMonthNames[size_t(Month - 1)]) : std::to_string(Month);
    else if (C == 'D')
      Out += std::to_string(Day);
    else if (C == '/')
      Out += S.DateSeparator;
    else
      Out += std::string(Run, F[I]);
    I += Run;
  }
  return Out;
}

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

// The years at the calendar's ends and just past them, typed in the short
// form of each region in each input kind, date and date-and-time kind,
// with and without bounds.
TEST_F(DateEditFuzzTest, TheYearsAtTheCalendarsEndsReadCleanlyUnderEachRegion) {
  const char* const Years[] = {"99", "0099", "100", "0100", "9999", "10000"};
  int Fed = 0;
  for (std::size_t Region = 0; Region < DateEditFuzzRegionCount(); ++Region) {
    const TFormatSettings S = DateEditFuzzRegion(Region);
    for (const char* Year : Years)
      for (unsigned Kinds = 0; Kinds < 6; ++Kinds)  // bit 0 the kind, the rest the input kind
        for (unsigned Extra : {0u, 0x10u, 0x40u}) {
          const std::string Text = Typed(S, Year, 12, 31);
          SCOPED_TRACE(Text);
          std::string Input{char(Kinds | 8 | Extra), char(Region)};
          Feed(Input + Text);
          if (Kinds & 1) Feed(Input + Text + " 23" + S.TimeSeparator + "59");
          ++Fed;
        }
  }
  EXPECT_EQ(Fed, int(DateEditFuzzRegionCount()) * 6 * 6 * 3);
}
