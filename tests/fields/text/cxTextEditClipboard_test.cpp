// The clipboard keys of the field editors with text in a script the ANSI
// code page lacks: Ctrl+C and Ctrl+X put the characters on the clipboard,
// Ctrl+V takes another program's characters, in every text-based kind,
// with a maximum length counted in whole characters, through the masks and
// into the fixed lists, which judge them as characters.
#include <string>

#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/memo/cxMemo.h"
#include "fields/text/TextEditTest.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"
#include "support/ClipboardText.h"

namespace {

// A code page, a word it lacks and a text it holds (two bytes a character
// under the double-byte code pages), which goes before the word; another
// word the page lacks, whose ANSI form is the same question marks.
struct TScript {
  UINT CodePage;
  const char16_t* Word;
  const char16_t* Held;
  const char16_t* Other;
};
const TScript Scripts[] = {
    {1252, u"Привет", u"Café ", u"Лондон"},
    {1251, u"Ελλάδα", u"Мир ", u"Σπάρτη"},
    {932, u"שלום", u"日本 ", u"עולם"},
    {936, u"สวัสดี", u"中文 ", u"ขอบคุณ"},
};

// An editor of the demonstration form, set up for the word: the masks take
// any character at each of its positions.
struct TEditorKind {
  const char* Name;
  const char* Mask;  // "c" repeats a position per character; null: no mask
  int MaxLength;
  bool TakesHeldText;  // the held text goes before the word (not in a mask)
};
const TEditorKind Kinds[] = {
    {"TextLeft", nullptr, 0, true},       {"TextLeft", nullptr, 20, true},   {"ButtonEdit", nullptr, 0, true},
    {"Memo", nullptr, 20, true},          {"MaskStandard", "c", 0, false},   {"MaskRegExpr", ".*", 0, false},
    {"MaskRegExprEx", ".*", 0, false},
};

enum TOperation { opCopy, opCut, opCutReadOnly, opPaste };
const char* const OperationNames[] = {"Ctrl+C", "Ctrl+X", "cut read-only", "Ctrl+V"};

std::string Shown(const WideString& W) { return UTF8Encode(W); }

class ClipboardCharsTest : public TextEditTest {
protected:
  TcxCustomTextEdit* Prepare(const TEditorKind& K, const TScript& S) {
    auto* E = Ed<TcxCustomTextEdit>(K.Name);
    auto* P = E->ActiveTextProperties();
    P->SetReadOnly(false);
    P->SetMaxLength(K.MaxLength);
    if (auto* M = dynamic_cast<TcxMaskEdit*>(E))
      M->GetProperties()->SetEditMask(std::string(K.Mask) == "c" ? AnsiString(CodePoints(S.Word), 'c')
                                                                   : AnsiString(K.Mask));
    E->SetEditValue(Null());
    return E;
  }
  static size_t CodePoints(const WideString& W) {
    size_t N = 0;
    for (char16_t C : W) N += !IsLowSurrogate(C);
    return N;
  }
  void Press(char Key) { Keys({WORD(Key)}, /*Ctrl=*/true); }
};

TEST_F(ClipboardCharsTest, ClipboardKeysCarryTheCharactersTheCodePageLacks) {
  for (const TScript& S : Scripts) {
    TAnsiCodePageOverride Acp(S.CodePage);
    const WideString Word = S.Word;
    ASSERT_NE(AnsiToWide(WideToAnsi(Word)), Word) << S.CodePage << " lacks the word";
    for (const TEditorKind& K : Kinds) {
      const WideString Held = K.TakesHeldText ? WideString(S.Held) : WideString();
      const int HeldEnd = int(WideToAnsi(Held).size());  // the inner edit's position after it
      for (const TOperation Op : {opCopy, opCut, opCutReadOnly, opPaste}) {
        SCOPED_TRACE(std::to_string(S.CodePage) + " " + K.Name + (K.MaxLength ? " MaxLength" : "") + " " +
                     OperationNames[Op]);
        TcxCustomTextEdit* E = Prepare(K, S);
        E->SetEditValue(Variant(Held + (Op == opPaste ? WideString() : Word)));
        if (Op == opCutReadOnly) E->ActiveTextProperties()->SetReadOnly(true);
        Focus(E);
        if (Op == opPaste) {
          ASSERT_TRUE(sxtest::PutUnicodeText(Word));
          Select(E, HeldEnd, 0);
          Press('V');
          EXPECT_EQ(Shown(E->GetWideText()), Shown(Held + Word));
          continue;
        }
        ASSERT_TRUE(sxtest::PutUnicodeText(u"before"));
        Select(E, HeldEnd, int(E->GetText().size()) - HeldEnd);
        if (Op == opCutReadOnly)
          // Ctrl+X is refused as a key that changes the text; a cut
          // command (WM_CUT) copies.
          SendMessageA(E->InnerTextEdit()->Handle(), WM_CUT, 0, 0);
        else
          Press(Op == opCopy ? 'C' : 'X');
        Pump();
        EXPECT_EQ(Shown(sxtest::GetUnicodeText()), Shown(Word)) << "what another program pastes";
        if (Op == opCut && !K.Mask) {
          EXPECT_EQ(Shown(E->GetWideText()), Shown(Held)) << "the word is cut";
        } else if (Op != opCut) {
          EXPECT_EQ(Shown(E->GetWideText()), Shown(Held + Word)) << "the text stays";
        }
      }
    }
  }
}

// A pasted text meets the mask as the same characters typed one by one
// do: a character the mask refuses is left out, never kept as '?'. A SUB
// control character is left out too, though the mask writes SUB for a
// character the code page lacks, in any pattern that holds one as well.
TEST_F(ClipboardCharsTest, AMaskJudgesPastedCharactersAsTypedOnes) {
  TAnsiCodePageOverride Acp(1252);
  const struct {
    const char* Name;
    const char* Mask;
    const char16_t* Text;
    const char16_t* Want;
  } Cases[] = {
      {"MaskStandard", "lll", u"Жab", u"ab_"},
      {"MaskStandard", "cc9", u"Ж1Я", u"Ж1_"},
      {"MaskRegExpr", "[a-z]*", u"aМb", u"ab"},
      {"MaskRegExprEx", "[^0-9]*", u"Ж1日", u"Ж日"},
      {"MaskStandard", "ccc", u"a\x1a" "b", u"ab_"},
      {"MaskRegExpr", "a.*", u"a\x1a" "b", u"ab"},
      {"MaskRegExpr", "a\x1a*b?", u"a\x1a" "b", u"ab"},
      {"MaskRegExprEx", "a\x1a*b?", u"a\x1a" "b", u"ab"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " " + C.Mask + " " + Shown(C.Text));
    auto* E = Ed<TcxMaskEdit>(C.Name);
    E->GetProperties()->SetEditMask(C.Mask);
    for (const bool Pasted : {false, true}) {
      E->SetEditValue(Null());
      Focus(E);
      Select(E, 0, 0);
      if (Pasted) {
        ASSERT_TRUE(sxtest::PutUnicodeText(C.Text));
        Press('V');
      } else {
        D().TypeUnicode(C.Text);
        Pump();
      }
      EXPECT_EQ(Shown(E->GetWideText()), Shown(C.Want)) << (Pasted ? "pasted" : "typed");
    }
  }
}

// Another program's text pasted with a maximum length keeps as many
// whole characters as the length allows, counted alike whether the code
// page holds them or not: a double-byte character is never split, a pair
// beyond the basic plane is kept whole or left out, and characters the
// editor holds already that the code page lacks stay themselves.
TEST_F(ClipboardCharsTest, APasteIsCutAtMaxLengthInWholeCharacters) {
  const struct {
    UINT CodePage;
    int MaxLength;
    const char16_t *Before, *Pasted, *Want;
  } Cases[] = {
      {932, 3, u"", u"日本", u"日本"},
      {932, 4, u"", u"日本語", u"日本語"},
      {932, 4, u"", u"日本語한", u"日本語한"},
      {932, 5, u"日本", u"語😀한", u"日本語😀"},
      {936, 3, u"", u"中文字体", u"中文字"},
      {936, 3, u"中", u"文字体", u"中文字"},
      {1252, 4, u"", u"Café au lait", u"Café"},
      {1252, 4, u"", u"Привет", u"Прив"},
      {1252, 8, u"Привет", u"abc", u"Приветab"},
      {1251, 5, u"Ελ", u"Мир", u"ΕλМир"},
      {1251, 3, u"", u"a😀b", u"a😀"},
      {1251, 2, u"", u"a😀b", u"a"},
  };
  for (const auto& C : Cases) {
    TAnsiCodePageOverride Acp(C.CodePage);
    for (const char* Kind : {"TextLeft", "Memo"}) {
      SCOPED_TRACE(std::to_string(C.CodePage) + " " + Kind + " MaxLength " + std::to_string(C.MaxLength) + " " +
                   Shown(C.Before) + " + " + Shown(C.Pasted));
      TcxCustomTextEdit* E = Prepare({Kind, nullptr, C.MaxLength, true}, Scripts[0]);
      E->SetEditValue(Variant(WideString(C.Before)));
      Focus(E);
      Select(E, int(E->GetText().size()), 0);
      ASSERT_TRUE(sxtest::PutUnicodeText(C.Pasted));
      Press('V');
      EXPECT_EQ(Shown(E->GetWideText()), Shown(C.Want));
      EXPECT_EQ(E->GetText(), WideToAnsi(E->GetWideText())) << "the ANSI text ends on a whole character";
      EXPECT_EQ(SelStart(E), int(E->GetText().size())) << "the caret after what was kept";
    }
  }
}

// The maximum length counts characters on every road into the editor:
// typed (a double-byte character arrives as two bytes), pasted, and put in
// place of the selection from code all keep the same characters.
TEST_F(ClipboardCharsTest, TypedPastedAndCodeTextCountMaxLengthAlike) {
  const struct {
    UINT CodePage;
    const char16_t *Entered, *Want;
  } Cases[] = {
      {932, u"日本語です", u"日本語"}, {932, u"日aｱbc", u"日aｱ"}, {936, u"中文字体", u"中文字"},
      {1252, u"Café au lait", u"Caf"}, {1252, u"Привет", u"При"},   {1251, u"Мир😀", u"Мир"},
  };
  enum TRoad { Typed, Pasted, FromCode };
  const char* const RoadNames[] = {"typed", "pasted", "from code"};
  for (const auto& C : Cases) {
    TAnsiCodePageOverride Acp(C.CodePage);
    for (const char* Kind : {"TextLeft", "Memo"})
      for (const TRoad Road : {Typed, Pasted, FromCode}) {
        SCOPED_TRACE(std::to_string(C.CodePage) + " " + Kind + " " + RoadNames[Road] + " " + Shown(C.Entered));
        TcxCustomTextEdit* E = Prepare({Kind, nullptr, 3, true}, Scripts[0]);
        Focus(E);
        Select(E, 0, 0);
        if (Road == Typed) {
          sxtest::TypeChars(C.Entered);
          Pump();
        } else if (Road == Pasted) {
          ASSERT_TRUE(sxtest::PutUnicodeText(C.Entered));
          Press('V');
        } else {
          E->InnerTextEdit()->SetSelText(WideToAnsi(C.Entered));
          Pump();
        }
        const WideString Want = Road == FromCode ? AnsiToWide(WideToAnsi(C.Want)) : WideString(C.Want);
        EXPECT_EQ(Shown(E->GetWideText()), Shown(Want));
        EXPECT_EQ(E->GetText(), WideToAnsi(E->GetWideText())) << "the ANSI text ends on a whole character";
        // At the maximum a further character is refused, whatever its bytes.
        sxtest::TypeChars(u"語x");
        Pump();
        EXPECT_EQ(Shown(E->GetWideText()), Shown(Want));
      }
  }
}

// A fixed list takes a pasted text only when it is one of its items by its
// characters, as a typed text is: another word whose ANSI form reads the
// same question marks as an item is no item.
TEST_F(ClipboardCharsTest, AFixedListJudgesPastedTextByItsCharacters) {
  for (const TScript& S : Scripts) {
    TAnsiCodePageOverride Acp(S.CodePage);
    ASSERT_EQ(WideToAnsi(S.Word), WideToAnsi(S.Other)) << S.CodePage;
    SCOPED_TRACE(S.CodePage);
    // A combo whose text must be one of its items, pasted over with Ctrl+V.
    auto* Combo = Ed<TcxComboBox>("ComboFixed");
    Combo->GetProperties()->SetDropDownListStyle(lsEditFixedList);
    Combo->GetProperties()->SetImmediateDropDown(false);
    TWideLinesStringList* Items = Combo->GetProperties()->GetWideItems();
    Items->Clear();
    Items->AddWide(S.Word);
    Items->AddWide(u"Paris");
    Combo->SetEditValue(Variant(AnsiString("Paris")));
    Focus(Combo);
    for (const char16_t* Pasted : {S.Other, S.Word}) {
      Select(Combo, 0, int(Combo->GetText().size()));
      ASSERT_TRUE(sxtest::PutUnicodeText(Pasted));
      Press('V');
    }
    EXPECT_EQ(Shown(Combo->GetWideText()), Shown(S.Word)) << "only the item pasted becomes the text";
    Focus(Ed<TcxCustomTextEdit>("TextLeft"));
    EXPECT_EQ(Shown(VarToWideStr(Combo->GetEditValue())), Shown(S.Word));
    Focus(Combo);
    Select(Combo, 0, int(Combo->GetText().size()));
    ASSERT_TRUE(sxtest::PutUnicodeText(S.Other));
    Press('V');
    EXPECT_EQ(Shown(Combo->GetWideText()), Shown(S.Word)) << "the combo keeps its item";

    // The fixed list of images takes the paste command of the program's
    // menu. Its descriptions are ANSI: one of question marks is those
    // characters, not the word pasted.
    auto* Image = Ed<TcxImageComboBox>("ImageCombo");
    Image->GetProperties()->GetItems()->Item(0)->SetDescription(WideToAnsi(S.Word));
    Image->SetEditValue(Variant(Integer(2)));
    Focus(Image);
    ASSERT_TRUE(sxtest::PutUnicodeText(S.Other));
    SendMessageA(Image->Handle(), WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(Image->GetText(), "Green") << "the image combo keeps its item";
  }
}

}  // namespace
