// The characters of any script beside the ANSI text of the edit and combo
// items: an item's Text and its characters change together the way callers
// of the ANSI Text expect (the list keeping each entry's characters is
// tested with the string lists, tests/platform/rtl/WideLines_test.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "bars/items/dxBarComboStrings.h"
#include "bars/items/dxBarItems.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Component.h"

namespace {
const WideString Tokyo = u"\u6771\u4EAC", Moscow = u"\u041C\u043E\u0441\u043A\u0432\u0430";

std::string U(const WideString& S) { return UTF8Encode(S); }

struct TCounter : TObject {
  std::vector<WideString> Seen;
  TdxBarWindowItem* Item = nullptr;
  void Changed(TObject*) { Seen.push_back(Item->GetWideText()); }
};
}  // namespace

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

// A sorted combo keeps each entry in another script, in its place by
// characters, and answers where it went; choosing by text finds it there.
TEST(TdxBarComboStrings, ASortedComboKeepsEntriesWhoseAnsiFormsAreTheSame) {
  TAnsiCodePageOverride Acp(1252);
  TComponent Owner(nullptr);
  auto* Combo = new TdxBarCombo(&Owner);
  Combo->SetSorted(true);
  const WideString Privet = u"\u041F\u0440\u0438\u0432\u0435\u0442";
  EXPECT_EQ(Combo->AddWideItem(Privet), 0);
  EXPECT_EQ(Combo->AddWideItem(Moscow), 0) << "Москва goes in before Привет";
  ASSERT_EQ(Combo->Items()->GetCount(), 2);
  EXPECT_EQ(U(Combo->GetWideItem(1)), U(Privet));
  Combo->SetWideText(Privet);
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  Combo->SetWideText(Moscow);
  EXPECT_EQ(Combo->GetItemIndex(), 0);
}
