// Typing in any script into the field editors: the characters the ANSI code
// page lacks reach the edit value (as a wide string) and the editor's wide
// text once the editing ends; the masks judge such a character by itself;
// a combo box's items keep their characters.
#include <string>
#include <vector>
#include "fields/dropdown/cxComboBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/text/TextEditTest.h"
#include "platform/rtl/CodePages.h"

namespace {

struct TMaskCase {
  const char* Mask;
  const char16_t* Typed;
  const char16_t* Want;  // the text after typing, blanks included
  const char* Why;
};

class WideTypingTest : public TextEditTest {
protected:
  void TypeWide(std::u16string_view S) {
    D().TypeUnicode(S);
    Pump();
  }
  // The editing ends: the focus goes to another control of the form.
  void Leave() {
    Box("KindFlat")->SetFocus();
    Pump();
  }
  // Types the case's text into an empty standard mask editor with its mask.
  void ExpectMaskedTyping(const TMaskCase& C);
};

const char16_t* const Words[] = {u"Привет", u"Καλημέρα", u"日本語"};

// What the user reads back from an editor after leaving it.
std::string Shown(const WideString& W) { return UTF8Encode(W); }

void WideTypingTest::ExpectMaskedTyping(const TMaskCase& C) {
  TcxMaskEdit* E = Ed<TcxMaskEdit>("MaskStandard");
  E->GetProperties()->SetEditMask(C.Mask);
  E->SetEditValue(Null());
  Focus(E);
  Select(E, 0, 0);
  TypeWide(C.Typed);
  EXPECT_EQ(Shown(E->GetWideText()), Shown(C.Want));
  Leave();
}

TEST_F(WideTypingTest, EveryFreeTextEditorKeepsTypedCharactersAfterTheEditingEnds) {
  struct TEditor {
    const char* Name;
    const char16_t* Prefix;  // what the kind puts before a typed text when the editing ends
  };
  const TEditor Editors[] = {{"TextLeft", u""},  {"ButtonEdit", u""}, {"HyperLink", u"http://"},
                             {"Memo", u""},      {"ComboBox", u""},   {"PopupEdit", u""},
                             {"MRUEdit", u""},   {"MaskRegExprEx", u""}};
  for (const auto& [Name, Prefix] : Editors) {
    for (const char16_t* Typed : Words) {
      const WideString Word = WideString(Prefix) + Typed;
      SCOPED_TRACE(std::string(Name) + " typed " + Shown(Typed));
      auto* E = Ed<TcxCustomTextEdit>(Name);
      if (std::string(Name) == "MaskRegExprEx") {
        // A blank mask takes any text, as the plain editor does.
        static_cast<TcxMaskEdit*>(E)->GetProperties()->SetEditMask("");
      }
      if (auto* Popup = dynamic_cast<TcxPopupEdit*>(E)) {
        // Typing into the text, not into the popup's panel.
        Popup->GetProperties()->SetImmediateDropDown(false);
      }
      E->SetEditValue(Null());
      Focus(E);
      TypeWide(Typed);
      EXPECT_EQ(Shown(E->GetWideText()), Shown(Typed)) << "while editing";
      Leave();
      EXPECT_EQ(Shown(VarToWideStr(E->GetEditValue())), Shown(Word)) << "the edit value";
      EXPECT_EQ(VarType(E->GetEditValue()), varOleStr) << "a wide string carries what the code page lacks";
      EXPECT_EQ(Shown(E->GetWideText()), Shown(Word)) << "the text after leaving";
      EXPECT_EQ(E->GetText(), WideToAnsi(Word)) << "the ANSI text reads as before";
      // Back in the editor, the value comes back whole.
      Focus(E);
      EXPECT_EQ(Shown(E->GetWideText()), Shown(Word)) << "focused again";
      Leave();
    }
  }
}

TEST_F(WideTypingTest, AWideValueSetFromCodeShowsAndComesBack) {
  TcxTextEdit* E = Ed("TextLeft");
  E->SetEditValue(Variant(WideString(u"Ж и 日本")));
  EXPECT_EQ(Shown(E->GetWideText()), Shown(u"Ж и 日本"));
  Focus(E);
  Keys({VK_END});
  TypeWide(u"語");
  Leave();
  EXPECT_EQ(Shown(VarToWideStr(E->GetEditValue())), Shown(u"Ж и 日本語"));
  // A text the code page holds stays an ANSI string, as every value was.
  Focus(E);
  E->SelectAll();
  TypeWide(u"Café");
  Leave();
  EXPECT_EQ(VarType(E->GetEditValue()), varString);
  EXPECT_EQ(VarToStr(E->GetEditValue()), WideToAnsi(u"Café"));
}

// A text the code page holds, set in characters, gives the value its ANSI
// text gives: an ANSI string (never a wide one), and for the numeric kinds
// what they make of that string.
TEST_F(WideTypingTest, AWideTextTheCodePageHoldsIsSetAsItsAnsiText) {
  TAnsiCodePageOverride Acp(1252);
  auto* Spin = new TcxSpinEdit(Form.get());
  Spin->SetParent(Form.get());
  auto* Currency = new TcxCurrencyEdit(Form.get());
  Currency->SetParent(Form.get());
  const struct {
    TcxCustomTextEdit* E;
    const char16_t* Text;
  } Cases[] = {
      {Ed("TextLeft"), u"Café"},
      {Ed<TcxCustomTextEdit>("ButtonEdit"), u"naïve ©"},
      {Spin, u"42"},
      {Currency, u"12.5"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.E->ClassName() + " " + Shown(C.Text));
    C.E->SetWideText(C.Text);
    const Variant FromChars = C.E->GetEditValue();
    const WideString ShownFromChars = C.E->GetWideText();
    C.E->SetEditValue(Null());
    C.E->SetText(WideToAnsi(C.Text));
    const Variant FromAnsi = C.E->GetEditValue();
    EXPECT_NE(VarType(FromChars), varOleStr);
    EXPECT_EQ(VarType(FromChars), VarType(FromAnsi));
    EXPECT_EQ(VarToStr(FromChars), VarToStr(FromAnsi));
    EXPECT_EQ(Shown(ShownFromChars), Shown(C.E->GetWideText())) << "shown alike";
  }
  EXPECT_EQ(VarType(Ed("TextLeft")->GetEditValue()), varString);
}


// The letter positions take the ASCII letters only; the any-character
// positions take every character of any script. (Optional positions, so
// that leaving a part-filled editor is no validation error.)
TEST_F(WideTypingTest, AMaskPositionJudgesAWideCharacterByItsClass) {
  const TMaskCase Cases[] = {
      {"lll", u"Жar", u"ar_", "a letter position refuses Ж"},
      {"C-C", u"ЖΩ", u"Ж-Ω", "the literal is stepped over"},
      {"CCC", u"日本語", u"日本語", "an any-character position takes CJK"},
      {"999", u"Ж12", u"12_", "a digit position refuses Ж"},
      {"cc99", u"Ж1Я9", u"Ж19_", "any characters and digits in their places"},
      {"aaa", u"Ж1日b", u"1b_", "a letter-or-digit position refuses letters of other scripts"},
  };
  for (const TMaskCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Mask) + ": " + C.Why);
    ExpectMaskedTyping(C);
  }
}

TEST_F(WideTypingTest, AMaskedValueKeepsItsWideLettersAfterTheEditingEnds) {
  TcxMaskEdit* E = Ed<TcxMaskEdit>("MaskStandard");
  E->GetProperties()->SetEditMask("CC-00");
  E->SetEditValue(Null());
  Focus(E);
  Select(E, 0, 0);
  TypeWide(u"ЖЯ42");
  EXPECT_EQ(Shown(E->GetWideText()), Shown(u"ЖЯ-42"));
  Leave();
  EXPECT_EQ(Shown(VarToWideStr(E->GetEditValue())), Shown(u"ЖЯ-42"));
  // Overtyping one position keeps the other's letter.
  Focus(E);
  Select(E, 1, 1);
  TypeWide(u"Ω");
  EXPECT_EQ(Shown(E->GetWideText()), Shown(u"ЖΩ-42"));
}

// A value from code goes through the mask as pasted text does: a letter
// position takes an ASCII letter only, so a Cyrillic letter given there is
// left out (the next character takes the position), never shown as '?'.
TEST_F(WideTypingTest, AWideValueFromCodeKeepsOutOfAMasksLetterPositions) {
  TAnsiCodePageOverride Acp(1252);
  TcxMaskEdit* E = Ed<TcxMaskEdit>("MaskStandard");
  const struct {
    const char* Mask;
    const char16_t* Value;
    const char16_t* Focused;  // the text while editing, blanks included
  } Cases[] = {
      {"ll", u"Жa", u"a_"},
      {"ll-00", u"ЖЯ-42", u"__-42"},
      {"cl", u"Жb", u"Жb"},
      {"lc", u"bЖ", u"bЖ"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Mask) + " " + Shown(C.Value));
    E->GetProperties()->SetEditMask(C.Mask);
    E->SetEditValue(Variant(WideString(C.Value)));
    Focus(E);
    EXPECT_EQ(Shown(E->GetWideText()), Shown(C.Focused));
    EXPECT_EQ(E->GetWideText().find(u'?'), WideString::npos);
    Leave();
  }
}

// The letter positions judge a letter alike under every code page: the
// ASCII letters only, whether the code page holds Ж or é (a byte) or not
// (a character); the any-character positions keep either.
TEST_F(WideTypingTest, AMasksLetterPositionsDoNotDependOnTheCodePage) {
  const TMaskCase Cases[] = {
      {"lll", u"Жar", u"ar_", "Ж is no letter of the position"},
      {"lll", u"éar", u"ar_", "nor is é"},
      {"laa", u"Ωb1", u"b1_", "letter-or-digit positions likewise"},
      {"ccc", u"Жé1", u"Жé1", "any character is kept"},
  };
  for (const UINT CodePage : {1252u, 1251u}) {
    TAnsiCodePageOverride Acp(CodePage);
    for (const TMaskCase& C : Cases) {
      SCOPED_TRACE(std::to_string(CodePage) + " " + C.Mask + ": " + C.Why);
      ExpectMaskedTyping(C);
    }
  }
}

// A regular-expression mask keeps a typed character of another script
// where the pattern takes any character, and refuses it where the pattern
// names the characters it takes: never a question mark in its place.
TEST_F(WideTypingTest, ARegularExpressionMaskKeepsOrRefusesWideCharacters) {
  TAnsiCodePageOverride Acp(1252);
  const struct {
    const char* Pattern;
    const char16_t* Typed;
    const char16_t* Want;
  } Cases[] = {
      {".*", u"Мир", u"Мир"},
      {"[a-z]*", u"aМb", u"ab"},
      {"[^0-9]*", u"Ж1日", u"Ж日"},
      {"\\d.\\d", u"1Ж2", u"1Ж2"},
  };
  for (const char* Name : {"MaskRegExpr", "MaskRegExprEx"}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(Name) + " /" + C.Pattern + "/ typed " + Shown(C.Typed));
      auto* E = Ed<TcxMaskEdit>(Name);
      E->GetProperties()->SetEditMask(C.Pattern);
      E->SetEditValue(Null());
      Focus(E);
      TypeWide(C.Typed);
      EXPECT_EQ(Shown(E->GetWideText()), Shown(C.Want)) << "while editing";
      Leave();
      EXPECT_EQ(Shown(VarToWideStr(E->GetEditValue())), Shown(C.Want)) << "the value";
    }
  }
}

// Backspace, Delete and a one-character step in a field editor's inner
// edit take a whole character: one beyond the basic plane, and one of two
// bytes under a double-byte code page. The caret starts after the middle
// character or before it; M in the wanted text is that character.
TEST_F(WideTypingTest, EditingKeysTakeWholeCharacters) {
  const struct {
    UINT CodePage;
    const char16_t* Middle;
  } Texts[] = {{1252, u"\U00020BB7"}, {936, u"\u4E2D"}};
  const struct {
    bool FromAfter;
    WORD Vk;
    bool Shift, TypeX;
    const char16_t* Want;
    const char* What;
  } Steps[] = {
      {true, VK_BACK, false, false, u"ab", "Backspace"},
      {false, VK_DELETE, false, false, u"ab", "Delete"},
      {true, VK_LEFT, false, true, u"axMb", "Left"},
      {false, VK_RIGHT, false, true, u"aMxb", "Right"},
      {true, VK_LEFT, true, true, u"axb", "Shift+Left selects the character"},
  };
  for (const auto& T : Texts) {
    TAnsiCodePageOverride Acp(T.CodePage);
    const WideString Middle = T.Middle;
    for (const char* Name : {"TextLeft", "Memo"}) {
      for (const auto& S : Steps) {
        SCOPED_TRACE(std::string(Name) + " " + std::to_string(T.CodePage) + ": " + S.What);
        auto* E = Ed<TcxCustomTextEdit>(Name);
        E->SetEditValue(Variant(u"a" + Middle + u"b"));
        Focus(E);
        const int After = int(E->GetText().size()) - 1;  // the ANSI positions
        Select(E, S.FromAfter ? After : 1, 0);
        Keys({S.Vk}, /*Ctrl=*/false, S.Shift);
        if (S.TypeX) Type("x");
        WideString Want;
        for (const char16_t* C = S.Want; *C; ++C) Want += *C == u'M' ? Middle : WideString(1, *C);
        EXPECT_EQ(Shown(E->GetWideText()), Shown(Want));
        Leave();
      }
    }
  }
}

// The editor's picture, row by row.
std::vector<COLORREF> Picture(TControl* C) {
  std::vector<COLORREF> Out;
  for (int Y = 0; Y < C->GetHeight(); ++Y)
    for (int X = 0; X < C->GetWidth(); ++X) Out.push_back(sxtest::PixelAt(C, X, Y));
  return Out;
}

TEST_F(WideTypingTest, EditorsPaintingTheirOwnTextDrawTheCharacters) {
  // Unfocused, a right-aligned or centred editor and a masked one draw
  // their text themselves instead of showing the inner edit.
  const char* const Names[] = {"TextRight", "TextCenter", "MaskRegExprEx"};
  Ed<TcxMaskEdit>("MaskRegExprEx")->GetProperties()->SetEditMask("");
  Leave();
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    auto* E = Ed<TcxCustomTextEdit>(Name);
    E->SetEditValue(Variant(AnsiString("??????")));
    Pump();
    const std::vector<COLORREF> Marks = Picture(E);
    E->SetEditValue(Variant(WideString(u"Привет")));
    Pump();
    EXPECT_NE(Picture(E), Marks) << "the characters, not their question marks";
  }
  Ed<TcxTextEdit>("TextLeft")->SetEditValue(Variant(WideString(u"Ελληνικά 日本語")));
  Ed<TcxMaskEdit>("MaskStandard")->GetProperties()->SetEditMask("CC-00");
  Ed<TcxMaskEdit>("MaskStandard")->SetEditValue(Variant(WideString(u"ЖЯ-42")));
  Ed<TcxTextEdit>("TextCenter")->SetEditValue(Variant(WideString(u"東京")));
  Pump();
  sxtest::SaveShot(Form.get(), "fields-wide-typing");
}

}  // namespace

