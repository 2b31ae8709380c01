// The characters of any script beside the ANSI text of the edit and combo
// items: the combo's strings keep each entry's characters through what a
// string list does to its lines, and an item's Text and its characters
// change together the way callers of the ANSI Text expect.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "bars/items/dxBarComboStrings.h"
#include "bars/items/dxBarItems.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Component.h"

namespace {
const WideString Tokyo = u"\u6771\u4EAC", Moscow = u"\u041C\u043E\u0441\u043A\u0432\u0430",
                 Athens = u"\u0391\u03B8\u03AE\u03BD\u03B1";

// Each line's characters in UTF-8, for readable failures.
std::vector<std::string> Lines(const TdxBarComboStrings& L) {
  std::vector<std::string> R;
  for (Integer I = 0; I < L.GetCount(); ++I) R.push_back(UTF8Encode(L.GetWide(I)));
  return R;
}
std::string U(const WideString& S) { return UTF8Encode(S); }

struct TCounter : TObject {
  std::vector<WideString> Seen;
  TdxBarWindowItem* Item = nullptr;
  void Changed(TObject*) { Seen.push_back(Item->GetWideText()); }
};
}  // namespace

// Sorting, exchanging, moving, deleting and copying lines take each line's
// characters with it; a line replaced through the ANSI operations is ANSI
// text again, and ANSI lines read as themselves.
TEST(TdxBarComboStrings, EachLineKeepsItsCharactersWhereverItGoes) {
  TAnsiCodePageOverride Acp(1252);
  TdxBarComboStrings L;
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

  TdxBarComboStrings Copy;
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

// Text and its characters: set in characters, Text is their ANSI form and
// OnChange fires when either changes, also between two texts whose ANSI
// forms are the same; ANSI text equal to Text changes nothing, as ever.
TEST(TdxBarComboStrings, AnItemsTextAndItsCharactersChangeTogether) {
  TAnsiCodePageOverride Acp(1252);
  TComponent Owner(nullptr);
  auto* Edit = new TdxBarEdit(&Owner);
  TCounter Changes;
  Changes.Item = Edit;
  Edit->OnChange = TNotifyEvent(&Changes, &TCounter::Changed);

  Edit->SetWideText(Tokyo);
  EXPECT_EQ(Edit->GetText(), "??");
  EXPECT_EQ(U(Edit->GetWideText()), U(Tokyo));
  Edit->SetWideText(u"\u5927\u962A");  // another "??"
  EXPECT_EQ(U(Edit->GetWideText()), "\xE5\xA4\xA7\xE9\x98\xAA");
  Edit->SetText("??");
  EXPECT_EQ(U(Edit->GetWideText()), "\xE5\xA4\xA7\xE9\x98\xAA") << "the same ANSI text leaves the characters";
  Edit->SetWideText(u"??");
  EXPECT_EQ(U(Edit->GetWideText()), "??") << "question marks typed as such";
  Edit->SetText("caf\xE9");
  EXPECT_EQ(U(Edit->GetWideText()), "caf\xC3\xA9");
  Edit->SetWideText(u"caf\u00E9");
  EXPECT_EQ(Changes.Seen.size(), 4u) << "no change for the same text, in ANSI or in characters";

  // The combo's index follows the characters, not the ANSI form.
  auto* Combo = new TdxBarCombo(&Owner);
  Combo->AddWideItem(Tokyo);
  Combo->AddWideItem(Moscow);
  Combo->Items()->Add("??");
  Combo->SetWideText(Tokyo);
  EXPECT_EQ(Combo->GetItemIndex(), 0);
  Combo->SetText("??");
  EXPECT_EQ(Combo->GetItemIndex(), 0) << "the same ANSI text changes nothing";
  Combo->SetItemIndex(1);
  EXPECT_EQ(U(Combo->GetWideText()), U(Moscow));
  Combo->SetText("??");
  EXPECT_EQ(Combo->GetItemIndex(), 2) << "ANSI \"??\" is the entry of those characters";
  Combo->SetItemIndex(1);
  Combo->SetWideText(u"\u043C\u043E\u0441\u043A\u0432\u0430");
  EXPECT_EQ(Combo->GetItemIndex(), 1) << "found ignoring case, as Items finds ANSI text";
  EXPECT_EQ(Combo->FindWideItem(u"\u6771"), 0);
  EXPECT_EQ(Combo->FindItem("?"), 2) << "a typed '?' is no CJK character";
}
