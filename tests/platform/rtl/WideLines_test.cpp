// A string list whose lines keep their characters: they follow each line
// through what a string list does to its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "platform/rtl/CodePages.h"
#include "platform/rtl/WideLines.h"

namespace {
const WideString Tokyo = u"\u6771\u4EAC", Moscow = u"\u041C\u043E\u0441\u043A\u0432\u0430",
                 Athens = u"\u0391\u03B8\u03AE\u03BD\u03B1";

// Each line's characters in UTF-8, for readable failures.
std::vector<std::string> Lines(const TWideLinesStringList& L) {
  std::vector<std::string> R;
  for (Integer I = 0; I < L.GetCount(); ++I) R.push_back(UTF8Encode(L.GetWide(I)));
  return R;
}
std::string U(const WideString& S) { return UTF8Encode(S); }
}  // namespace

// Sorting, exchanging, moving, deleting and copying lines take each line's
// characters with it; a line replaced through the ANSI operations is ANSI
// text again, and ANSI lines read as themselves.
TEST(TWideLinesStringList, EachLineKeepsItsCharactersWhereverItGoes) {
  TAnsiCodePageOverride Acp(1252);
  TWideLinesStringList L;
  L.AddWide(Tokyo);
  L.Add("Paris");
  L.AddWide(Moscow);
  L.InsertWide(0, Athens);
  EXPECT_EQ(L.GetStrings(0), "?????") << "the ANSI line";
  EXPECT_EQ(Lines(L), (std::vector<std::string>{U(Athens), U(Tokyo), "Paris", U(Moscow)}));

  L.Exchange(0, 3);
  EXPECT_EQ(Lines(L), (std::vector<std::string>{U(Moscow), U(Tokyo), "Paris", U(Athens)}));
  L.Move(3, 1);
  EXPECT_EQ(Lines(L), (std::vector<std::string>{U(Moscow), U(Athens), U(Tokyo), "Paris"}));
  L.Delete(0);
  EXPECT_EQ(Lines(L), (std::vector<std::string>{U(Athens), U(Tokyo), "Paris"}));
  // ANSI order puts "??..." before "Paris"; the characters follow their
  // lines through the sort.
  L.Add("Berlin");
  L.SetSorted(true);
  EXPECT_EQ(Lines(L), (std::vector<std::string>{U(Tokyo), U(Athens), "Berlin", "Paris"}));
  L.AddWide(Moscow);
  EXPECT_EQ(L.GetCount(), 5);
  EXPECT_EQ(U(L.GetWide(L.IndexOf("??????"))), U(Moscow));

  TWideLinesStringList Copy;
  Copy.Assign(&L);
  EXPECT_EQ(Lines(Copy), Lines(L));
  TStringList Plain;
  Plain.Assign(&L);
  EXPECT_EQ(Plain.GetStrings(0), "??") << "an ordinary list takes the ANSI lines";

  L.SetSorted(false);
  L.SetStrings(0, "??");
  EXPECT_EQ(U(L.GetWide(0)), "??") << "a line put in ANSI is ANSI text";
  L.PutWide(0, Tokyo);
  EXPECT_EQ(U(L.GetWide(0)), U(Tokyo));
  L.Clear();
  L.Add("??");
  EXPECT_EQ(U(L.GetWide(0)), "??") << "nothing is left of the cleared lines";
}

