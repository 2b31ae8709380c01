// Combo items in any script: the list draws an item's characters, typing
// searches them, choosing an item makes them the editor's text and value,
// and the MRU edit keeps a typed text of a script the code page lacks.
#include "fields/dropdown/DropDownTest.h"

#include <string>
#include <vector>
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/lists/cxInnerListBox.h"
#include "platform/rtl/CodePages.h"
#include "support/ClipboardText.h"

namespace {

std::string U(const WideString& S) { return UTF8Encode(S); }

class ComboWideItemsTest : public DropDownTest {
protected:
  void SetUp() override {
    DropDownTest::SetUp();
    MRU = sxtest::Named<TcxMRUEdit>(Form.get(), "MRUEdit");
  }
  void TypeWide(const WideString& S) {
    D().TypeUnicode(S);
    Pump();
  }
  static void SetWideItems(TWideLinesStringList* L, std::initializer_list<const char16_t*> Texts) {
    L->Clear();
    for (const char16_t* T : Texts) L->AddWide(T);
  }
  // The list's rows as the user reads them.
  static std::vector<std::string> Rows(TcxCustomEditListBox* L) {
    std::vector<std::string> R;
    for (int I = 0; I < L->GetItems()->GetCount(); ++I) R.push_back(U(L->GetItemWideText(I)));
    return R;
  }
  static std::vector<std::string> Lines(TWideLinesStringList* L) {
    std::vector<std::string> R;
    for (Integer I = 0; I < L->GetCount(); ++I) R.push_back(U(L->GetWide(I)));
    return R;
  }
  // The list's picture, row by row.
  static std::vector<COLORREF> Picture(TControl* C) {
    std::vector<COLORREF> Out;
    for (int Y = 0; Y < C->GetHeight(); ++Y)
      for (int X = 0; X < C->GetWidth(); ++X) Out.push_back(sxtest::PixelAt(C, X, Y));
    return Out;
  }
  TcxMRUEdit* MRU = nullptr;
};

// The open list shows the characters (not their question marks), and the
// item chosen with the keys becomes the editor's text and a wide value.
TEST_F(ComboWideItemsTest, AComboShowsAndChoosesItemsInAnyScript) {
  TAnsiCodePageOverride Acp(1252);
  TWideLinesStringList* Items = Combo->GetProperties()->GetWideItems();
  SetWideItems(Items, {u"??????", u"Paris", u"???"});  // their ANSI forms
  Combo->SetEditValue(Null());
  Open(Combo);
  TcxCustomEditListBox* List = ComboList(Combo)->GetListControl();
  ASSERT_NE(List, nullptr);
  ASSERT_TRUE(Combo->IsPopupOpen());
  const std::vector<COLORREF> Marks = Picture(List);
  Key(VK_ESCAPE);

  SetWideItems(Items, {u"Привет", u"Paris", u"日本語"});
  EXPECT_EQ(Items->GetStrings(0), "??????") << "the published items stay ANSI";
  Open(Combo);
  ASSERT_TRUE(Combo->IsPopupOpen());
  EXPECT_EQ(Rows(List), (std::vector<std::string>{U(u"Привет"), "Paris", U(u"日本語")}));
  EXPECT_NE(Picture(List), Marks) << "the list draws the characters";
  TRect R, P;
  GetWindowRect(Form->Handle(), &R);
  GetWindowRect(List->Handle(), &P);
  R = {std::min(R.Left, P.Left), std::min(R.Top, P.Top), std::max(R.Right, P.Right), std::max(R.Bottom, P.Bottom)};
  D().SaveScreenshot(sxtest::ShotPath("fields-combo-wide-items.png"), &R);

  Key(VK_NEXT);  // to the last item
  Key(VK_RETURN);
  EXPECT_FALSE(Combo->IsPopupOpen());
  EXPECT_EQ(U(Combo->GetWideText()), U(u"日本語"));
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  EXPECT_EQ(VarType(Combo->GetEditValue()), varOleStr);
  EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(u"日本語"));

  // From code: the index names the item whose characters the text shows.
  Combo->SetItemIndex(0);
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Привет"));
  EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(u"Привет"));
  Combo->SetItemIndex(1);
  EXPECT_EQ(VarType(Combo->GetEditValue()), varString) << "an ANSI item is an ANSI value";
  EXPECT_EQ(VarToStr(Combo->GetEditValue()), "Paris");
}

// Typed characters the code page lacks complete an item of those
// characters, not another whose ANSI form reads alike.
TEST_F(ComboWideItemsTest, TypingCompletesAnItemInAnyScript) {
  TAnsiCodePageOverride Acp(1252);
  SetWideItems(Combo->GetProperties()->GetWideItems(), {u"Пока", u"Привет", u"日本語"});
  Combo->GetProperties()->SetImmediateDropDown(false);
  Combo->SetEditValue(Null());
  Focus(Combo);
  TypeWide(u"пр");
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Привет")) << "completed in the item's spelling";
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(Combo->GetSelStart(), 2);
  EXPECT_EQ(Combo->GetSelLength(), 4) << "the completed rest is selected";
  TypeWide(u"日");
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Пр日")) << "no item goes on so: the text is as typed";
  Combo->SetEditValue(Null());
  TypeWide(u"日");
  EXPECT_EQ(U(Combo->GetWideText()), U(u"日本語"));
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(u"日本語"));
}

// Once the text holds characters the code page lacks, a character typed
// on the keyboard (one the code page has) searches those characters: the
// completed item goes on, instead of another item whose ANSI spelling
// reads like the question marks; Backspace searches them too.
TEST_F(ComboWideItemsTest, AnAnsiCharacterTypedAfterACompletedItemSearchesItsCharacters) {
  TAnsiCodePageOverride Acp(1252);
  SetWideItems(Combo->GetProperties()->GetWideItems(), {u"Берлин, Германия", u"Москва, Россия"});
  Combo->GetProperties()->SetImmediateDropDown(false);
  Combo->SetEditValue(Null());
  Focus(Combo);
  TypeWide(u"Москва");
  ASSERT_EQ(U(Combo->GetWideText()), U(u"Москва, Россия"));
  sxtest::Type(",");
  Pump();
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Москва, Россия"));
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(Combo->GetSelStart(), 7);
  sxtest::Type(" ");
  Pump();
  TypeWide(u"Р");
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Москва, Россия"));
  EXPECT_EQ(Combo->GetSelStart(), 9);
  Key(VK_BACK);
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Москва, Россия")) << "Backspace completes the same item again";
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(u"Москва, Россия"));
}

// Items of a script the code page lacks, the first two with the same ANSI
// form (the same question marks), and what the user enters: the start of
// the item wanted, typed or pasted from another program's copy.
struct TLookupCase {
  UINT CodePage;
  const char16_t* Items[3];
  const char16_t* Entered;
  int Want;
  const char* Why;
};
const TLookupCase LookupCases[] = {
    {1252, {u"Москва", u"Привет", u"Paris"}, u"пр", 1, "Cyrillic under the Western page"},
    {1252, {u"Αθήνα", u"Πάτρα", u"Paris"}, u"πά", 1, "Greek under the Western page"},
    {1251, {u"Αθήνα", u"Πάτρα", u"Мир"}, u"Πά", 1, "Greek under the Cyrillic page"},
    {1252, {u"東京都", u"大阪府", u"Paris"}, u"大阪", 1, "CJK"},
    {1252, {u"مصر", u"قطر", u"Paris"}, u"قط", 1, "Arabic"},
    {1252, {u"Привет", u"? help", u"Paris"}, u"?", 1, "a question mark is no lost letter"},
    {1252, {u"Paris", u"Prague", u"Привет"}, u"pr", 1, "ANSI text as ever"},
};
enum class TEntry { Typed, Pasted, PastedOverTheFirst };
const char* const EntryNames[] = {"typed", "pasted", "pasted over the first item"};

// What the user types or pastes selects the item of those characters, in
// the list that opens and as the text chosen with Enter; another whose
// ANSI form reads alike is not selected.
TEST_F(ComboWideItemsTest, TypedOrPastedTextSelectsItsItemInAnyScript) {
  TcxComboBoxProperties* P = Combo->GetProperties();
  P->SetImmediateDropDown(true);
  for (const TLookupCase& C : LookupCases)
    for (const TEntry E : {TEntry::Typed, TEntry::Pasted, TEntry::PastedOverTheFirst}) {
      SCOPED_TRACE(std::string(C.Why) + ", " + EntryNames[int(E)]);
      TAnsiCodePageOverride Acp(C.CodePage);
      SetWideItems(P->GetWideItems(), {C.Items[0], C.Items[1], C.Items[2]});
      if (E == TEntry::PastedOverTheFirst)
        Combo->SetItemIndex(0);
      else
        Combo->SetEditValue(Null());
      Focus(Combo);
      Combo->SelectAll();
      if (E == TEntry::Typed) {
        TypeWide(C.Entered);
      } else {
        ASSERT_TRUE(sxtest::PutUnicodeText(C.Entered));
        sxtest::Key('V', /*Ctrl=*/true);
        Pump();
      }
      ASSERT_TRUE(Combo->IsPopupOpen()) << "the list opens as the text changes";
      TcxCustomEditListBox* List = ComboList(Combo)->GetListControl();
      ASSERT_NE(List, nullptr);
      EXPECT_EQ(List->GetItemIndex(), C.Want) << "the list shows the item";
      Key(VK_RETURN);
      EXPECT_FALSE(Combo->IsPopupOpen());
      EXPECT_EQ(U(Combo->GetWideText()), U(C.Items[C.Want]));
      EXPECT_EQ(Combo->GetItemIndex(), C.Want);
      Box("KindFlat")->SetFocus();
      Pump();
      EXPECT_EQ(U(VarToWideStr(Combo->GetEditValue())), U(C.Items[C.Want]));
    }
}

// A sorted combo keeps two items whose ANSI forms are the same, in their
// order by characters.
TEST_F(ComboWideItemsTest, ASortedComboKeepsItemsInAnyScript) {
  TAnsiCodePageOverride Acp(1252);
  TWideLinesStringList* Items = Combo->GetProperties()->GetWideItems();
  Items->Clear();
  Combo->GetProperties()->SetSorted(true);
  for (const char16_t* S : {u"Привет", u"Москва", u"вв", u"аа"}) Items->AddWide(S);
  EXPECT_EQ(Lines(Items), (std::vector<std::string>{U(u"аа"), U(u"вв"), U(u"Москва"), U(u"Привет")}));
  Combo->SetItemIndex(3);
  EXPECT_EQ(U(Combo->GetWideText()), U(u"Привет"));
}

// Items added to an unsorted combo are put in order by Sort once the combo
// is sorted: by their characters (Latin before Cyrillic, the letter case
// aside), not by their ANSI forms, whose question marks would come first
// and keep "вв" before "аа" as added.
TEST_F(ComboWideItemsTest, SortingAComboOrdersItsItemsByTheirCharacters) {
  TAnsiCodePageOverride Acp(1252);
  TcxComboBoxProperties* P = Combo->GetProperties();
  P->SetSorted(false);
  TWideLinesStringList* Items = P->GetWideItems();
  SetWideItems(Items, {u"Москва", u"вв", u"Привет", u"аа", u"berlin", u"Athen"});
  P->SetSorted(true);
  EXPECT_EQ(Lines(Items), (std::vector<std::string>{"Athen", "berlin", U(u"аа"), U(u"вв"), U(u"Москва"),
                                                    U(u"Привет")}));
  // The list the user opens shows that order.
  Combo->SetEditValue(Null());
  Open(Combo);
  TcxCustomEditListBox* List = ComboList(Combo)->GetListControl();
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(Rows(List), Lines(Items));
  Key(VK_ESCAPE);
}

// A typed Cyrillic text goes to the top of the history whole, next to
// another of the same length (both "??????" in ANSI), and is offered again.
TEST_F(ComboWideItemsTest, TheMRUEditKeepsTypedTextsInAnyScript) {
  TAnsiCodePageOverride Acp(1252);
  TcxMRUEditProperties* P = MRU->GetProperties();
  P->SetImmediateDropDown(false);
  TWideLinesStringList* History = P->GetWideLookupItems();
  SetWideItems(History, {u"Paris"});
  for (const char16_t* Typed : {u"Москва", u"Лондон", u"Москва"}) {
    SCOPED_TRACE(U(Typed));
    MRU->SetEditValue(Null());
    Focus(MRU);
    MRU->SelectAll();
    TypeWide(Typed);
    EXPECT_EQ(U(MRU->GetWideText()), U(Typed));
    Key(VK_RETURN);
  }
  EXPECT_EQ(Lines(History), (std::vector<std::string>{U(u"Москва"), U(u"Лондон"), "Paris"}));

  MRU->SetEditValue(Null());
  Focus(MRU);
  TypeWide(u"Ло");
  EXPECT_EQ(U(MRU->GetWideText()), U(u"Лондон")) << "offered again whole";
  Key(VK_RETURN);
  EXPECT_EQ(Lines(History), (std::vector<std::string>{U(u"Лондон"), U(u"Москва"), "Paris"}));
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(U(VarToWideStr(MRU->GetEditValue())), U(u"Лондон"));
}

}  // namespace
