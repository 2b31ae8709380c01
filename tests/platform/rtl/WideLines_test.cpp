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
  // The sort orders by characters (Latin, Greek, CJK), and the characters
  // follow their lines through it.
  L.Add("Berlin");
  L.SetSorted(true);
  EXPECT_EQ(Lines(L), (std::vector<std::string>{"Berlin", "Paris", U(Athens), U(Tokyo)}));
  L.AddWide(Moscow);
  EXPECT_EQ(L.GetCount(), 5);
  EXPECT_EQ(U(L.GetWide(L.IndexOf("??????"))), U(Moscow));

  TWideLinesStringList Copy;
  Copy.Assign(&L);
  EXPECT_EQ(Lines(Copy), Lines(L));
  TStringList Plain;
  Plain.Assign(&L);
  EXPECT_EQ(Plain.GetStrings(4), "??") << "an ordinary list takes the ANSI lines";

  L.SetSorted(false);
  L.SetStrings(0, "??");
  EXPECT_EQ(U(L.GetWide(0)), "??") << "a line put in ANSI is ANSI text";
  L.PutWide(0, Tokyo);
  EXPECT_EQ(U(L.GetWide(0)), U(Tokyo));
  L.Clear();
  L.Add("??");
  EXPECT_EQ(U(L.GetWide(0)), "??") << "nothing is left of the cleared lines";
}

// A sorted list orders and finds its lines by their characters: lines in
// another script whose ANSI forms are the same question marks are each a
// line of their own in their place, and a sorted Add answers the new
// line's index; a duplicate by characters is still refused.
TEST(TWideLinesStringList, ASortedListOrdersAndFindsLinesByTheirCharacters) {
  TAnsiCodePageOverride Acp(1252);
  TWideLinesStringList L;
  L.SetSorted(true);
  const WideString Privet = u"\u041F\u0440\u0438\u0432\u0435\u0442";
  EXPECT_EQ(L.AddWide(Privet), 0);
  EXPECT_EQ(L.AddWide(Moscow), 0) << "Москва sorts before Привет";
  EXPECT_EQ(Lines(L), (std::vector<std::string>{U(Moscow), U(Privet)}));
  EXPECT_EQ(L.AddWide(u"\u043C\u043E\u0441\u043A\u0432\u0430"), 0) << "the same line in other case is a duplicate";
  EXPECT_EQ(L.GetCount(), 2);
  EXPECT_EQ(L.IndexOfWide(Privet), 1);
  EXPECT_EQ(L.IndexOfWide(u"\u0416"), -1);
  EXPECT_EQ(L.IndexOf("??????"), 0) << "ANSI text finds the first line that reads so";

  TWideLinesStringList Abc;
  for (const char16_t* S : {u"\u0432\u0432", u"\u0430\u0430", u"\u0431\u0431"}) Abc.AddWide(S);
  Abc.SetSorted(true);
  EXPECT_EQ(Lines(Abc), (std::vector<std::string>{"\xD0\xB0\xD0\xB0", "\xD0\xB1\xD0\xB1", "\xD0\xB2\xD0\xB2"}))
      << "аа, бб, вв";
  Abc.AddWide(u"\u0431\u0430");
  EXPECT_EQ(U(Abc.GetWide(1)), "\xD0\xB1\xD0\xB0") << "ба goes in before бб";
  Abc.Add("Zurich");
  EXPECT_EQ(Abc.GetStrings(0), "Zurich") << "Latin before Cyrillic, as the locale sorts";
}
