// The lookups ignore letter case as the code page has it: Cyrillic, Greek
// and accented Latin letters in their own code pages, and never the trail
// byte of a double-byte character, whose value may be an ASCII letter's.
// Typed and pasted text meet the same rule in a free-text combo, a fixed
// list and an image combo; a free-text combo announces a word by its
// characters.
#include "fields/dropdown/DropDownTest.h"

#include <string>
#include <vector>
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/lists/cxInnerListBox.h"
#include "platform/rtl/CodePages.h"
#include "support/ClipboardText.h"

namespace {

std::string U(const WideString& S) { return UTF8Encode(S); }

// An item the code page holds, a start of it in other letter cases (or a
// double-byte character whose trail byte differs from the item's first
// character's by 0x20), and the whole item so spelled.
struct TLetterCase {
  UINT CodePage;
  const char16_t* Item;
  const char16_t* Prefix;
  const char16_t* Whole;
  bool Found;
  const char* Why;
};
const TLetterCase LetterCases[] = {
    {1251, u"Москва", u"мОС", u"МОСКВА", true, "Cyrillic under its own page"},
    {1252, u"Café", u"cAFÉ", u"CAFÉ", true, "accented Latin under the Western page"},
    {1252, u"Москва", u"мос", u"МОСКВА", true, "Cyrillic the Western page lacks"},
    {1253, u"Αθήνα", u"αθ", u"ΑΘΉΝΑ", true, "Greek under its own page"},
    {932, u"Tokyo", u"tOK", u"TOKYO", true, "ASCII under a double-byte page"},
    {932, u"アジア", u"ヂ", u"ヂジア", false, "ヂ 83 61 is not ア 83 41"},
    {950, u"乙醇", u"兀", u"兀醇", false, "兀 A4 61 is not 乙 A4 41"},
    {936, u"傾向", u"僡", u"僡向", false, "僡 83 61 is not 傾 83 41"},
};

// The double-byte pairs differ only in their trail bytes, by 0x20 (an
// ASCII letter's case).
TEST(LookupLetterCasePairs, TheDoubleByteCasesDifferInTheTrailByteAlone) {
  for (const TLetterCase& C : LetterCases) {
    if (C.Found) continue;
    SCOPED_TRACE(C.Why);
    TAnsiCodePageOverride Acp(C.CodePage);
    const AnsiString Item = WideToAnsi(WideString(C.Item).substr(0, 1)), Typed = WideToAnsi(C.Prefix);
    ASSERT_EQ(Item.size(), 2u);
    ASSERT_EQ(Typed.size(), 2u);
    EXPECT_EQ(Item[0], Typed[0]);
    EXPECT_EQ(Byte(Typed[1]) - Byte(Item[1]), 0x20);
  }
}

enum class TEntry { Typed, Pasted };
const char* const EntryNames[] = {"typed", "pasted"};

class LookupLetterCaseTest : public DropDownTest {
protected:
  void SetUp() override {
    DropDownTest::SetUp();
    Image = sxtest::Named<TcxImageComboBox>(Form.get(), "ImageCombo");
  }
  void Enter(TEntry E, const WideString& S) {
    if (E == TEntry::Typed) {
      D().TypeUnicode(S);
      Pump();
      return;
    }
    ASSERT_TRUE(sxtest::PutUnicodeText(S));
    sxtest::Key('V', /*Ctrl=*/true);
    Pump();
  }
  static void SetItems(TcxCustomTextEditProperties* P, const TLetterCase& C) {
    TWideLinesStringList* L = P->GetWideLookupItems();
    L->Clear();
    L->AddWide(u"Other");
    L->AddWide(C.Item);
  }
  void SetDescriptions(const TLetterCase& C) {
    TcxImageComboBoxItems* Items = Image->GetProperties()->GetItems();
    Items->Clear();
    for (const char16_t* D : {u"Other", C.Item}) {
      TcxImageComboBoxItem* Item = Items->AddItem();
      Item->SetValue(Variant(Integer(Items->Count() - 1)));
      Item->SetDescription(WideToAnsi(D));
    }
  }
  void Leave() {
    Box("KindFlat")->SetFocus();
    Pump();
  }
  TcxImageComboBox* Image = nullptr;
};

// A free-text combo: the start typed or pasted in other letters' case
// selects the item in the list that opens; Enter takes the item.
TEST_F(LookupLetterCaseTest, AComboFindsItsItemIgnoringCaseAsTheCodePageDoes) {
  TcxComboBoxProperties* P = Combo->GetProperties();
  P->SetImmediateDropDown(true);
  for (const TLetterCase& C : LetterCases)
    for (const TEntry E : {TEntry::Typed, TEntry::Pasted}) {
      SCOPED_TRACE(std::string(C.Why) + ", " + EntryNames[int(E)]);
      TAnsiCodePageOverride Acp(C.CodePage);
      SetItems(P, C);
      Combo->SetEditValue(Null());
      Focus(Combo);
      Enter(E, C.Prefix);
      TcxCustomEditListBox* List = ComboList(Combo)->GetListControl();
      const int Shown = Combo->IsPopupOpen() && List ? List->GetItemIndex() : -1;
      EXPECT_EQ(Shown, C.Found ? 1 : -1) << "the item the list shows";
      if (E == TEntry::Typed) {
        EXPECT_EQ(U(Combo->GetWideText()), U(C.Found ? WideString(C.Item) : WideString(C.Prefix)))
            << "completed in the item's spelling, or as typed";
      }
      if (Combo->IsPopupOpen()) Key(C.Found ? VK_RETURN : VK_ESCAPE);
      Leave();
      if (C.Found) {
        EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(C.Item));
        EXPECT_EQ(Combo->GetItemIndex(), 1);
      } else {
        EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(C.Prefix)) << "a text of its own";
        EXPECT_EQ(Combo->GetItemIndex(), -1);
      }
    }
  // An ANSI item found keeps its very bytes as the value.
  TAnsiCodePageOverride Acp(1252);
  SetItems(P, LetterCases[1]);
  Combo->SetEditValue(Null());
  Focus(Combo);
  Enter(TEntry::Typed, u"CAF");
  Key(VK_RETURN);
  Leave();
  EXPECT_EQ(VarType(Combo->GetEditValue()), varString);
  EXPECT_EQ(VarToStr(Combo->GetEditValue()), "Caf\xE9");
}

// A combo whose text must be one of its items, and an image combo (a
// fixed list of descriptions): a start typed in other letters' case
// selects the item (an image combo searches by the first letter); a whole
// text pasted in other letters' case is the item, and one that only reads
// alike to a comparison folding trail bytes is refused. Typed text comes
// as a keyboard sends it: a double-byte character as its two bytes.
TEST_F(LookupLetterCaseTest, FixedListsTakeTheirItemsIgnoringCaseAsTheCodePageDoes) {
  Fixed->GetProperties()->SetDropDownListStyle(lsEditFixedList);
  Fixed->GetProperties()->SetImmediateDropDown(false);
  Image->GetProperties()->SetShowDescriptions(true);
  for (const TLetterCase& C : LetterCases)
    for (const bool Images : {false, true}) {
      // Descriptions are ANSI text.
      if (Images && AnsiToWide(WideToAnsi(C.Item)) != C.Item) continue;
      for (const TEntry E : {TEntry::Typed, TEntry::Pasted}) {
        SCOPED_TRACE(std::string(C.Why) + ", " + EntryNames[int(E)] + (Images ? ", image combo" : ""));
        TAnsiCodePageOverride Acp(C.CodePage);
        TcxCustomComboBox* List = Images ? static_cast<TcxCustomComboBox*>(Image) : Fixed;
        if (Images) {
          SetDescriptions(C);
          Image->SetEditValue(Variant(Integer(0)));
        } else {
          SetItems(Fixed->GetProperties(), C);
          Fixed->SetItemIndex(0);
        }
        Focus(List);
        const WideString Entered = E == TEntry::Pasted ? WideString(C.Whole)
                                   : Images            ? WideString(C.Prefix).substr(0, 1)
                                                       : WideString(C.Prefix);
        if (E == TEntry::Typed) {
          D().TypeUnicode(Entered);
        } else {
          ASSERT_TRUE(sxtest::PutUnicodeText(Entered));
          // The program's paste command.
          SendMessageA(List->Handle(), WM_PASTE, 0, 0);
        }
        Pump();
        if (List->IsPopupOpen()) Key(VK_RETURN);
        const WideString Shown = List->GetWideText();
        Leave();
        // An image combo's value comes from its list, not from a paste; the
        // description pasted is judged as the editor asks (below).
        if (Images && E == TEntry::Pasted) continue;
        EXPECT_EQ(U(WideUpperCase(Shown)), U(WideUpperCase(C.Found ? C.Item : u"Other")));
        if (E == TEntry::Typed) {
          EXPECT_EQ(U(Shown), U(C.Found ? C.Item : u"Other")) << "in the item's spelling";
        }
        if (Images) {
          EXPECT_EQ(Image->GetEditValue().AsInteger(), C.Found ? 1 : 0);
        } else {
          EXPECT_EQ(Fixed->GetItemIndex(), C.Found ? 1 : 0);
        }
      }
    }
  // The published form the editor asks finds a description ignoring case
  // as the code page does.
  for (const TLetterCase& C : LetterCases) {
    TAnsiCodePageOverride Acp(C.CodePage);
    if (AnsiToWide(WideToAnsi(C.Item)) != C.Item) continue;
    SetDescriptions(C);
    EXPECT_EQ(Image->GetProperties()->FindLookupItem(WideToAnsi(C.Whole)), C.Found) << C.Why;
  }
}

// The first keys a fixed list gets after taking the focus (its inner
// window made meanwhile) are searched as later ones: a double-byte
// character whole, never its lead byte alone, which begins many items.
TEST_F(LookupLetterCaseTest, AFixedListJustFocusedSearchesADoubleByteCharacterWhole) {
  TAnsiCodePageOverride Acp(932);
  ASSERT_EQ(Fixed->GetProperties()->GetDropDownListStyle(), lsFixedList);
  Fixed->GetProperties()->SetImmediateDropDown(false);
  SetItems(Fixed->GetProperties(), LetterCases[5]);
  Fixed->SetItemIndex(0);
  Focus(Fixed);
  D().TypeUnicode(u"ヂ");
  Pump();
  EXPECT_EQ(U(Fixed->GetWideText()), "Other") << "no item begins with ヂ";
  EXPECT_EQ(Fixed->GetItemIndex(), 0);
  D().TypeUnicode(u"ア");
  Pump();
  EXPECT_EQ(U(Fixed->GetWideText()), U(u"アジア"));
  EXPECT_EQ(Fixed->GetItemIndex(), 1);
}

// A descendant's override of the published one-argument form is what the
// editor asks when it judges a text for a fixed list.
class TOnlyFirstItem : public TcxComboBoxProperties {
public:
  using TcxComboBoxProperties::TcxComboBoxProperties;
  mutable std::vector<AnsiString> Asked;
  bool FindLookupItem(const AnsiString& AText) const override {
    Asked.push_back(AText);
    return AText == GetLookupItems()->GetStrings(0);
  }
};

TEST_F(LookupLetterCaseTest, TheEditorAsksTheOneArgumentFindLookupItem) {
  TOnlyFirstItem P(nullptr);
  P.SetDropDownListStyle(lsFixedList);
  P.GetLookupItems()->Add("Alpha");
  P.GetLookupItems()->Add("Beta");
  Variant V(AnsiString("Beta"));
  EXPECT_FALSE(P.IsDisplayValueValid(V, true)) << "the override refuses the second item";
  V = Variant(AnsiString("Alpha"));
  EXPECT_TRUE(P.IsDisplayValueValid(V, true));
  EXPECT_EQ(P.Asked, (std::vector<AnsiString>{"Beta", "Alpha"}));
  // The default form goes by the characters of the text being checked.
  TAnsiCodePageOverride Acp(1252);
  TcxComboBoxProperties Plain(nullptr);
  Plain.SetDropDownListStyle(lsFixedList);
  Plain.GetWideItems()->AddWide(u"Привет");
  V = cxStringValue(u"ПРИВЕТ");
  EXPECT_TRUE(Plain.IsDisplayValueValid(V, true));
  V = cxStringValue(u"Лондон");
  EXPECT_FALSE(Plain.IsDisplayValueValid(V, true)) << "the same '?' in ANSI, another word";
  EXPECT_FALSE(Plain.FindLookupItem("??????")) << "question marks are no lost letters";
}

// A free-text combo announces a typed word none of its items has, by its
// characters: under 1252 "Лондон" reads "??????" in ANSI like the item
// "Привет"; under 1251 an item in other letters' case is no news.
TEST_F(LookupLetterCaseTest, AComboAnnouncesANewWordByItsCharacters) {
  struct THeard : TObject {
    std::vector<std::string> Texts;
    void New(TObject* Sender, const AnsiString&) {
      Texts.push_back(U(static_cast<TcxCustomTextEdit*>(Sender)->GetWideText()));
    }
  } Heard;
  TcxComboBoxProperties* P = Combo->GetProperties();
  P->SetImmediateDropDown(false);
  P->OnNewLookupDisplayText = decltype(P->OnNewLookupDisplayText)(&Heard, &THeard::New);
  for (const UINT Cp : {1252u, 1251u}) {
    SCOPED_TRACE(Cp);
    TAnsiCodePageOverride Acp(Cp);
    P->GetWideItems()->Clear();
    P->GetWideItems()->AddWide(u"Привет");
    Heard.Texts.clear();
    for (const char16_t* Typed : {u"Лондон", u"ПРИВЕТ"}) {
      Combo->SetEditValue(Null());
      Focus(Combo);
      D().TypeUnicode(Typed);
      Pump();
      Key(VK_RETURN);
      Leave();
    }
    EXPECT_EQ(Heard.Texts, (std::vector<std::string>{U(u"Лондон")}));
  }
  P->OnNewLookupDisplayText = {};
}

}  // namespace
