// Replays hostile variant streams, date texts and formats, and seeded
// mutations of them, through the field-values fuzz entry.
#include <gtest/gtest.h>

#include <string>

#include "fields/masks/cxFormats.h"
#include "fuzz/Mutations.h"

void FieldValuesFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {
void Feed(const std::string& S) { FieldValuesFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// The first byte chooses the reader (modulo 4); 4 stands for 0 so that no
// seed starts with a zero byte. Streams hold zero bytes: the literals keep
// their lengths.
using namespace std::string_literals;
const std::string Seeds[] = {
    "\x04" "\x01\x03\x02\x01\x0C\x03\x00\x00\x00" "abc" "\x01\x02\x00"s,
    "\x04" "\x01\x04\xFF\xFF\xFF\x7F"s,
    "\x04" "\x12\x02\x00\x00\x00" "a" "\x00" "b" "\x00"s,
    "\x04" "\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x7F"s,
    "\x01" "\x0C\xFF\xFF\xFF\x7F" "abc"s,
    "\x01" "\x06\x03" "abc" "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"s,
    "\x02" "today+3"s,
    "\x02" "eom - 9999"s,
    "\x02" "12/31/9999 23:59:59"s,
    "\x02" "Feb 29 2023"s,
    "\x03" "dddd, MMMM d, yyyy h:mm:ss AM/PM"s,
    "\x03" "C ddddd dddddd tt \"quoted\" 'x' zzz"s,
    "\x03" "g yyyy"s,
};
const char* const TextSeeds[] = {"\x02" "today-1", "\x02" "1/2/2024 10:00 PM", "\x03" "h:mm:ss AMPM", "\x03" "yy/M/d"};
}  // namespace

TEST(FieldValuesFuzz, SeedsAndMutationsReadOrFailCleanly) {
  for (const std::string& S : Seeds) {
    Feed(S);
    for (size_t Cut = 1; Cut < S.size(); ++Cut) Feed(S.substr(0, Cut));  // every stream cut short
  }
  FeedMutations(TextSeeds, 1067u, 150, std::string("\x01\x02\x05\x06\x0C\x12\xFF\x7F" "0123456789/:+- dMyhmsAPtCg'\""),
                Feed);
  FreeFormatController();
}
