/*
 * Tests a table that keeps a name and some data under each number, whatever order the numbers
 * arrive in. Most of the work is done by one helper, which plays the same assignments into the
 * table and into a std::map and then compares them number by number. The other tests cover what
 * the map cannot show: that names are copied, and that a search goes in the order of first
 * setting.
 */
#include "platform/rtl/NumberedNames.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using TTable = TNumberedNames<char, int>;

// Sets each (number, name) in turn, with the step as the Info, and checks
// every number against a map given the same.
void CheckAgainstMap(const std::vector<std::pair<Integer, std::string>>& Sets) {
  TTable Table;
  std::map<Integer, std::pair<std::string, int>> Want;
  int Step = 0;
  for (const auto& [N, Name] : Sets) {
    Table.Set(N, Name, Step);
    // The table has just been given the same Step; it is raised afterwards, so each assignment has
    // its own data and a stale entry cannot pass for the latest.
    Want[N] = {Name, Step++};
  }
  // Counts different numbers, not calls: the row that sets 0, 1 and 5 twice each must give 3.
  EXPECT_EQ(Table.Size(), Want.size());
  for (const auto& [N, Entry] : Want) {
    const std::optional<TTable::TEntry> E = Table.Find(N);
    ASSERT_TRUE(E) << N;
    EXPECT_EQ(E->Number, N);
    EXPECT_EQ(E->Name, Entry.first) << N;
    EXPECT_EQ(E->Data, Entry.second) << N;
    // A number after a gap must not be found. The first test keeps N + 1 from overflowing at the
    // largest Integer.
    if (N < std::numeric_limits<Integer>::max() && !Want.count(N + 1)) {
      EXPECT_FALSE(Table.Find(N + 1)) << N + 1;
    }
  }
}

std::string NameOf(Integer N) { return "Font " + std::to_string(N); }

}  // namespace

TEST(TNumberedNames, EveryNumberFindsTheNameAndInfoLastSetForIt) {
  const std::string Long(20000, 'L');  // longer than any block of names
  struct TCase {
    const char* Why;
    std::vector<std::pair<Integer, std::string>> Sets;
  };
  std::vector<TCase> Cases = {
      {"numbers in turn from 0", {{0, "Arial"}, {1, "Times"}, {2, "Courier"}}},
      {"a gap, then numbers before it", {{0, "A"}, {1, "B"}, {7, "C"}, {3, "D"}, {2, "E"}}},
      {"set again: the last wins, in and out of turn",
       {{0, "A"}, {1, "B"}, {0, "A2"}, {5, "C"}, {1, "B2"}, {5, "C2"}}},
      {"negative and huge numbers", {{-1, "Minus"}, {2147483647, "Max"}, {-2147483647 - 1, "Min"}}},
      {"empty and long names", {{0, ""}, {1, Long}, {2, "Short"}, {3, Long + "!"}, {4, ""}}},
      {"names about as long as a byte can count",
       {{0, std::string(254, 'a')}, {1, std::string(255, 'b')}, {2, std::string(256, 'c')}, {3, "d"}}},
  };
  TCase Many{"thousands, out of turn and set twice", {}};
  // 7919 shares no factor with 5000, so the products visit each number from 0 to 4999 exactly
  // once, out of order: 0, 2919, 838 and so on.
  for (Integer I = 0; I < 5000; ++I) Many.Sets.push_back({(I * 7919) % 5000, NameOf(I)});
  for (Integer I = 0; I < 5000; I += 3) Many.Sets.push_back({I, NameOf(-I)});
  Cases.push_back(Many);
  TCase Dense{"thousands in turn, names filling many blocks", {}};
  for (Integer I = 0; I < 5000; ++I) Dense.Sets.push_back({I, NameOf(I) + std::string(size_t(I % 900), 'x')});
  Cases.push_back(Dense);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    CheckAgainstMap(C.Sets);
  }
}

TEST(TNumberedNames, NamesAreCopiesThatOutliveTheirSource) {
  TTable Table;
  {
    std::string Name = "Transient";
    Table.Set(4, Name, 0);
    // Overwrites the characters in place, so a table that had kept a view of them would now show
    // question marks.
    Name.assign(Name.size(), '?');
  }
  // Thousands of later names make the storage grow; the early name must survive that as well.
  for (Integer I = 0; I < 3000; ++I) Table.Set(I + 10, NameOf(I), 0);
  EXPECT_EQ(Table.Find(4)->Name, "Transient");
  EXPECT_EQ(Table.Find(2999 + 10)->Name, NameOf(2999));
}

TEST(TNumberedNames, FindFirstGoesInTheOrderNumbersWereFirstSet) {
  TTable Table;
  Table.Set(9, "Same", 1);
  Table.Set(2, "Same", 2);
  Table.Set(9, "Same", 3);  // replaced in place: still the first set
  // Number 9 was set first, so it is found ahead of 2, although 2 is smaller.
  const auto E = Table.FindFirst([](const TTable::TEntry& X) { return X.Name == "Same"; });
  ASSERT_TRUE(E);
  EXPECT_EQ(E->Number, 9);
  EXPECT_EQ(E->Data, 3);
  EXPECT_FALSE(Table.FindFirst([](const TTable::TEntry& X) { return X.Name == "Other"; }));
  Table.Clear();
  EXPECT_EQ(Table.Size(), 0u);
  EXPECT_FALSE(Table.Find(9));
}
