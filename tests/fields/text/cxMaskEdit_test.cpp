// The masked editors on the demonstration form: the standard mode's
// positions, the regular-expression modes' head and tail, the editor's
// key routing, mask and kind changes, the button edit, and bad input.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "fields/masks/cxFormats.h"
#include "fields/text/TextEditTest.h"
#include "platform/rtl/ObjectText.h"

namespace {

struct TKeyLog : public TObject {
  std::vector<Word> EditKeys, KeyDowns;
  void EditKey(TObject*, Word& Key, TShiftState) { EditKeys.push_back(Key); }
  void KeyDown(TObject*, Word& Key, TShiftState) { KeyDowns.push_back(Key); }
};

class MaskEditTest : public TextEditTest {
protected:
  TcxMaskEdit* M(const char* Name) { return Ed<TcxMaskEdit>(Name); }
  // Focused, empty and with the caret at the start.
  TcxMaskEdit* Fresh(const char* Name) {
    TcxMaskEdit* E = M(Name);
    E->SetEditValue(Null());
    Focus(E);
    Select(E, 0, 0);
    return E;
  }
};

TEST_F(MaskEditTest, StandardMaskTypingFillsThePositions) {
  TcxMaskEdit* E = Fresh("MaskStandard");
  EXPECT_EQ(E->GetText(), "___-__");
  EXPECT_EQ(SelLength(E), 1) << "the caret is a block";
  const int Before = Beeps();
  Type("1x2");
  EXPECT_EQ(E->GetText(), "12_-__") << "a letter is dropped";
  EXPECT_EQ(Beeps(), Before) << "silently";
  Type("345");
  EXPECT_EQ(E->GetText(), "123-45");
  EXPECT_EQ(SelStart(E), 6) << "the caret ends at the end";
  // Over the dash, a digit goes on to the next position.
  Select(E, 3, 1);
  Type("9");
  EXPECT_EQ(E->GetText(), "123-95");
  // Backspace at position 4 jumps back over the dash and blanks the 3.
  Select(E, 4, 1);
  Type("\b");
  EXPECT_EQ(E->GetText(), "12_-95");
  // Delete over "2_-9" blanks the digit positions and keeps the dash.
  Select(E, 1, 4);
  Keys({VK_DELETE});
  EXPECT_EQ(E->GetText(), "1__-_5");
  // Home on a mask that starts with a literal puts the block after it.
  E->GetProperties()->SetEditMask("(000)");
  Focus(E);
  Select(E, 3, 0);
  Keys({VK_HOME});
  EXPECT_EQ(SelStart(E), 1);
  EXPECT_EQ(SelLength(E), 1);
}

TEST_F(MaskEditTest, StandardValidityAndTheDateMask) {
  TcxMaskEdit* E = M("MaskStandard");
  auto* Mode = static_cast<TcxMaskEditStandardMode*>(E->Mode());
  EXPECT_FALSE(Mode->IsTextValid("___-__"));
  EXPECT_TRUE(Mode->IsTextValid("123-45"));
  E->GetProperties()->SetIgnoreMaskBlank(true);
  EXPECT_TRUE(Mode->IsTextValid("___-__")) << "all blank counts as empty";
  EXPECT_FALSE(Mode->IsTextValid("1__-__"));

  // Unfocused, blanks show as spaces unless blanks and literals always show.
  E->SetEditValue(Variant("12"));
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(E->GetText().find('_'), AnsiString::npos) << E->GetText();
  E->GetProperties()->SetAlwaysShowBlanksAndLiterals(true);
  E->SetEditValue(Variant("12"));
  EXPECT_NE(E->GetText().find('_'), AnsiString::npos) << E->GetText();
  EXPECT_EQ(E->GetText().substr(0, 2), "12");

  TcxMaskEdit* D = Fresh("MaskDate");
  EXPECT_EQ(D->GetProperties()->GetEditMask(), FormatControllerInstance()->StandardDateEditMask());
  Type("01022024");
  EXPECT_TRUE(D->Mode()->IsTextValid(D->GetText())) << D->GetText();
  EXPECT_NE(D->GetText().find("2024"), AnsiString::npos) << D->GetText();
  // The value 1/2/2024 is laid into the positions.
  D->SetEditValue(Variant("1/2/2024"));
  Focus(D);
  EXPECT_TRUE(D->Mode()->IsTextValid(D->GetText())) << "[" << D->GetText() << "]";
  EXPECT_NE(D->GetText().find("2024"), AnsiString::npos) << "[" << D->GetText() << "]";
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(VarToStr(D->GetEditValue()), "1/2/2024") << "[" << D->GetText() << "]";
  TcxMaskEdit* R = Fresh("MaskRegExprDate");
  Type("1/2/2024");
  EXPECT_EQ(R->GetText(), "1/2/2024");
  EXPECT_TRUE(R->Mode()->IsTextValid(R->GetText()));
}

TEST_F(MaskEditTest, PlainExpressionModeKeepsTheTextAPrefixOfAMatch) {
  TcxMaskEdit* E = Fresh("MaskRegExpr");
  int Before = Beeps();
  Type("1a2");
  EXPECT_EQ(E->GetText(), "12");
  EXPECT_EQ(Beeps(), Before + 1) << "one beep, for the refused a";
  auto* Mode = static_cast<TcxMaskEditRegExprMode*>(E->Mode());
  EXPECT_EQ(Mode->FormatText("abc"), "") << "a paste of letters formats to nothing";
  EXPECT_EQ(Mode->FormatText("1a2"), "12");

  struct TCase {
    const char* Mask;
    const char* Text;
    int SelStart, SelLength;
    const char* Typed;
    const char* Expected;
    int Beeps;
  };
  const TCase Cases[] = {
      // The tail that can no longer follow is cut off.
      {"\\d+|\\dx", "123", 1, 0, "x", "1x", 0},
      // Typed over a selection that cuts the tail: in without a beep.
      {"\\d+|\\dx", "123", 1, 1, "x", "1x", 0},
      {"a\\d*b", "a12b", 1, 0, "x", "a12b", 1},
      // Literal letters take the pattern's case.
      {"'AB'\\d", "", 0, 0, "ab1", "AB1", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Mask);
    E->GetProperties()->SetEditMask(C.Mask);
    E->SetEditValue(Variant(C.Text));
    Focus(E);
    Select(E, C.SelStart, C.SelLength);
    E->Mode()->CorrectCaret();
    Before = Beeps();
    Type(C.Typed);
    EXPECT_EQ(E->GetText(), C.Expected);
    EXPECT_EQ(Beeps(), Before + C.Beeps);
    EXPECT_EQ(Mode->Head() + Mode->Tail(), E->GetText());
  }
  // Deleting the 1 of a12b keeps a2b.
  E->GetProperties()->SetEditMask("a\\d*b");
  E->SetEditValue(Variant("a12b"));
  Focus(E);
  Select(E, 1, 0);
  E->Mode()->CorrectCaret();
  Keys({VK_DELETE});
  EXPECT_EQ(E->GetText(), "a2b");
}

// A mask one of whose alternatives can never be complete (x{0} closes a
// repeat) is no bad mask: both expression modes take it, and what the user
// types for its other alternatives goes in and is a valid text.
TEST_F(MaskEditTest, AMaskWithAnAlternativeThatNeverEndsTakesTheOthers) {
  struct TCase {
    const char* Mask;
    const char* Typed;
    const char* Want;
    bool Valid;
  } const Cases[] = {
      {"\\d+x{0}|[a-z]+", "abc", "abc", true},
      {"\\d+x{0}|[a-z]+", "12", "12", false},
      {"(ab)+c{0}|d", "d", "d", true},
  };
  for (const char* Name : {"MaskRegExpr", "MaskRegExprEx"})
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(Name) + " " + C.Mask + " " + C.Typed);
      TcxMaskEdit* E = M(Name);
      ASSERT_NO_THROW(E->GetProperties()->SetEditMask(C.Mask));
      EXPECT_EQ(E->GetProperties()->GetEditMask(), C.Mask);
      E->SetEditValue(Null());
      Focus(E);
      Select(E, 0, 0);
      Type(C.Typed);
      EXPECT_EQ(E->GetText(), C.Want);
      EXPECT_EQ(E->Mode()->IsTextValid(E->GetText()), C.Valid);
    }
}

TEST_F(MaskEditTest, ExtendedModeInsertsAndRemovesForcedLiterals) {
  TcxMaskEdit* E = Fresh("MaskRegExprEx");
  Type("12");
  EXPECT_EQ(E->GetText(), "12:");
  EXPECT_EQ(SelStart(E), 3);
  Type("\b");
  EXPECT_EQ(E->GetText(), "1") << "Backspace takes the colon and the 2 together";
  Type("23");
  EXPECT_EQ(E->GetText(), "12:3");

  // A leading literal is the empty text and cannot be deleted.
  E->GetProperties()->SetEditMask("'('\\d+')'");
  EXPECT_EQ(E->Mode()->GetEmptyText(), "(");
  EXPECT_TRUE(E->Mode()->IsTextValid("(")) << "only the leading literals: empty and valid";
  E->SetEditValue(Null());
  Focus(E);
  EXPECT_EQ(E->GetText(), "(");
  int Before = Beeps();
  Keys({VK_HOME, VK_DELETE});
  EXPECT_EQ(E->GetText(), "(");
  EXPECT_EQ(Beeps(), Before + 1);
  Select(E, 1, 0);
  E->Mode()->CorrectCaret();
  Before = Beeps();
  Type("\b");
  EXPECT_EQ(E->GetText(), "(");
  EXPECT_EQ(Beeps(), Before + 1);
}

TEST_F(MaskEditTest, TheEditorRoutesKeysThroughTheMode) {
  TKeyLog Log;
  TcxMaskEdit* E = M("MaskStandard");
  E->OnEditKeyDown = TEvent<void(TObject*, Word&, TShiftState)>(&Log, &TKeyLog::EditKey);
  E->OnKeyDown = TEvent<void(TObject*, Word&, TShiftState)>(&Log, &TKeyLog::KeyDown);
  E->SetEditValue(Variant("12345"));
  Focus(E);
  Select(E, 0, 0);
  E->Mode()->CorrectCaret();
  Log.EditKeys.clear();
  Log.KeyDowns.clear();
  // Left at the start is eaten after telling OnKeyDown (a grid may act).
  Keys({VK_LEFT});
  EXPECT_EQ(SelStart(E), 0);
  EXPECT_EQ(Log.EditKeys, std::vector<Word>{VK_LEFT});
  // Ctrl+Right is End, Ctrl+Left Home; the End and Home keys the editor
  // sends itself raise no events.
  Keys({VK_RIGHT}, /*Ctrl=*/true);
  EXPECT_EQ(SelStart(E), 6);
  Keys({VK_LEFT}, /*Ctrl=*/true);
  EXPECT_EQ(SelStart(E), 0);
  EXPECT_EQ(std::count(Log.EditKeys.begin(), Log.EditKeys.end(), Word(VK_HOME)), 0);
  EXPECT_EQ(std::count(Log.EditKeys.begin(), Log.EditKeys.end(), Word(VK_END)), 0);
  EXPECT_TRUE(Log.KeyDowns.empty());
  // Cutting a selection blanks its positions and leaves the block.
  Select(E, 0, 2);
  E->Mode()->CorrectCaret();
  Keys({'X'}, /*Ctrl=*/true);
  EXPECT_EQ(E->GetText(), "__3-45");
  EXPECT_EQ(Clipboard()->GetAsText(), "12");
  E->OnEditKeyDown = {};
  E->OnKeyDown = {};
}

TEST_F(MaskEditTest, ABlankMaskBehavesAsTheTextEditor) {
  TcxMaskEdit* E = M("MaskStandard");
  E->GetProperties()->SetEditMask("");
  EXPECT_FALSE(E->IsMasked());
  E->GetProperties()->SetMaxLength(3);
  EXPECT_EQ(E->GetProperties()->GetMaxLength(), 3);
  E->SetEditValue(Null());
  Focus(E);
  Type("abcdef");
  EXPECT_EQ(E->GetText(), "abc");
  // Masked, the length limit is gone, and stays gone when set again.
  E->GetProperties()->SetEditMask("000");
  EXPECT_EQ(E->GetProperties()->GetMaxLength(), 0);
  E->GetProperties()->SetMaxLength(5);
  EXPECT_EQ(E->GetProperties()->GetMaxLength(), 0);
}

TEST_F(MaskEditTest, KindAndMaskChanges) {
  TcxMaskEdit* E = M("MaskStandard");
  // The kind alone: the standard mask means nothing to an expression.
  E->GetProperties()->SetMaskKind(emkRegExpr);
  EXPECT_EQ(E->GetProperties()->OwnEditMask(), "");
  EXPECT_EQ(E->Mode()->GetModeKind(), emkRegExpr);
  // Both together (Assign) keep the new mask.
  TcxMaskEditProperties Source(nullptr);
  Source.SetMaskKind(emkRegExprEx);
  Source.SetEditMask("\\d\\d");
  E->GetProperties()->SetMaskKind(emkStandard);
  E->GetProperties()->Assign(&Source);
  EXPECT_EQ(E->GetProperties()->GetEditMask(), "\\d\\d");
  EXPECT_EQ(E->Mode()->GetModeKind(), emkRegExprEx);
  // A bad pattern raises and keeps the old mask.
  EXPECT_THROW(E->GetProperties()->SetEditMask("(\\d"), EcxMaskEditError);
  EXPECT_EQ(E->GetProperties()->GetEditMask(), "\\d\\d");
  // Upper case turns case-insensitivity on for good.
  E->GetProperties()->SetCharCase(ecUpperCase);
  E->GetProperties()->SetCaseInsensitive(false);
  EXPECT_TRUE(E->GetProperties()->GetCaseInsensitive());
}

TEST_F(MaskEditTest, MaskPropertiesRoundTripThroughADescription) {
  TcxMaskEdit* E = M("MaskRegExprEx");
  E->GetProperties()->SetIgnoreMaskBlank(true);
  const AnsiString Text = ComponentToText(E);
  auto* Copy = new TcxMaskEdit(Form.get());
  TextToComponent(Text, Copy);
  EXPECT_EQ(Copy->GetProperties()->GetMaskKind(), emkRegExprEx);
  EXPECT_EQ(Copy->GetProperties()->GetEditMask(), E->GetProperties()->GetEditMask());
  EXPECT_TRUE(Copy->GetProperties()->GetIgnoreMaskBlank());
  EXPECT_EQ(Copy->Mode()->GetModeKind(), emkRegExprEx);
  delete Copy;
}

TEST_F(MaskEditTest, ButtonEditStartsWithOneEllipsisAndLoadsOnlyItsStoredButtons) {
  auto* New = new TcxButtonEdit(Form.get());
  ASSERT_EQ(New->GetProperties()->GetButtons()->Count(), 1);
  EXPECT_EQ(New->GetProperties()->GetButtons()->Button(0)->GetKind(), TcxEditButtonKind::bkEllipsis);
  delete New;
  const struct {
    const char* Text;
    int Count;
  } Cases[] = {
      {"object B: TcxButtonEdit\n  Properties.Buttons = <\n    item\n      Kind = bkDown\n    end\n    item\n"
       "      Kind = bkGlyph\n    end>\nend\n",
       2},
      // No buttons listed, or an empty list: none, and written back so.
      {"object B: TcxButtonEdit\n  Text = 'x'\nend\n", 0},
      {"object B: TcxButtonEdit\n  Properties.Buttons = <>\nend\n", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    auto* B = new TcxButtonEdit(Form.get());
    TextToComponent(C.Text, B);
    EXPECT_EQ(B->GetProperties()->GetButtons()->Count(), C.Count);
    EXPECT_TRUE(B->ButtonsLoaded());
    TcxButtonEdit Read(nullptr);
    const AnsiString Written = ComponentToText(B);
    EXPECT_NE(Written.find("Properties.Buttons = <"), AnsiString::npos) << "always listed\n" << Written;
    TextToComponent(Written, &Read);
    EXPECT_EQ(Read.GetProperties()->GetButtons()->Count(), C.Count);
    // A second reading does not clear them again.
    B->GetProperties()->GetButtons()->AddButton();
    TextToComponent("object B: TcxButtonEdit\nend\n", B);
    EXPECT_EQ(B->GetProperties()->GetButtons()->Count(), C.Count + 1);
    delete B;
  }
  // A button edit writes and reads its mask as the masked editor does.
  auto* Masked = new TcxButtonEdit(Form.get());
  Masked->GetProperties()->SetMaskKind(emkRegExpr);
  Masked->GetProperties()->SetEditMask("\\d+");
  Masked->GetProperties()->SetViewStyle(vsHideCursor);
  auto* Read = new TcxButtonEdit(Form.get());
  TextToComponent(ComponentToText(Masked), Read);
  EXPECT_EQ(Read->GetProperties()->GetMaskKind(), emkRegExpr);
  EXPECT_EQ(Read->GetProperties()->GetEditMask(), "\\d+");
  EXPECT_EQ(Read->GetProperties()->GetViewStyle(), vsHideCursor);
  EXPECT_EQ(Read->GetProperties()->GetButtons()->Count(), 1) << "the written ellipsis, not two";
  delete Read;
  delete Masked;
  // The form's button edit fires the properties' button click.
  TcxButtonEdit* F = Ed<TcxButtonEdit>("ButtonEdit");
  struct TClicks : TObject {
    int N = 0;
    void Click(TObject*, int) { ++N; }
  } Clicks;
  F->GetProperties()->OnButtonClick = TcxEditButtonClickEvent(&Clicks, &TClicks::Click);
  MouseAway();
  sxtest::ClickAt(F, F->GetWidth() - 6, F->GetHeight() / 2);
  Pump();
  EXPECT_EQ(Clicks.N, 1);
}

// A button edit always lists its buttons, the one it is made with too, so
// that each setting of a button comes back however little it differs from
// the made one.
TEST_F(MaskEditTest, AButtonDifferingFromTheMadeOneInOneSettingComesBack) {
  const struct {
    const char* Setting;
    const char* Text;  // as written (the caption's letters are escaped); nullptr: not written
    std::function<void(TcxEditButton*)> Set;
  } Cases[] = {
      // bkDown is a new button's kind: written as no kind at all.
      {"Kind", nullptr, [](TcxEditButton* B) { B->SetKind(TcxEditButtonKind::bkDown); }},
      {"Kind", "bkGlyph", [](TcxEditButton* B) { B->SetKind(TcxEditButtonKind::bkGlyph); }},
      {"Default", "True", [](TcxEditButton* B) { B->SetDefault(true); }},
      {"Enabled", "False", [](TcxEditButton* B) { B->SetEnabled(false); }},
      {"Visible", "False", [](TcxEditButton* B) { B->SetVisible(false); }},
      {"LeftAlignment", "True", [](TcxEditButton* B) { B->SetLeftAlignment(true); }},
      {"Stretchable", "False", [](TcxEditButton* B) { B->SetStretchable(false); }},
      {"Width", "30", [](TcxEditButton* B) { B->SetWidth(30); }},
      {"Caption", "", [](TcxEditButton* B) { B->SetCaption("\xCE\xB1\xCE\xB2 &Go"); }},
      {nullptr, "", [](TcxEditButton*) {}},  // the made one, unchanged
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Setting ? C.Setting : "as made");
    TcxButtonEdit Made(nullptr);
    Made.SetName("B");
    TcxEditButton* Button = Made.GetProperties()->GetButtons()->Button(0);
    C.Set(Button);
    const AnsiString Written = ComponentToText(&Made);
    if (C.Setting) {
      const std::string Line = std::string(C.Setting) + " = " + (C.Text ? C.Text : "");
      EXPECT_EQ(Written.find(Line) != AnsiString::npos, C.Text != nullptr) << Written;
    }
    TcxButtonEdit Read(nullptr);
    TextToComponent(Written, &Read);
    TcxEditButtons* Buttons = Read.GetProperties()->GetButtons();
    ASSERT_EQ(Buttons->Count(), 1) << Written;
    for (const char* Name :
         {"Kind", "Default", "Enabled", "Visible", "LeftAlignment", "Stretchable", "Width", "Caption"})
      EXPECT_EQ(GetPropText(Buttons->Button(0), Name), GetPropText(Button, Name)) << Name;
    EXPECT_EQ(ComponentToText(&Read), Written);
  }
}

TEST_F(MaskEditTest, HugePastesAndTextsStayWithinEachMask) {
  const AnsiString Big(100000, '7');
  for (const char* Name : {"MaskStandard", "MaskRegExpr", "MaskRegExprEx"}) {
    SCOPED_TRACE(Name);
    TcxMaskEdit* E = Fresh(Name);
    Paste(Big);
    const AnsiString T = E->GetText();
    EXPECT_LE(T.size(), Big.size() + 8);
    AnsiString Check = T;
    if (E->Mode()->GetModeKind() == emkStandard)
      EXPECT_EQ(T.size(), size_t(static_cast<TcxMaskEditStandardMode*>(E->Mode())->StandardMask().Count()));
    else
      EXPECT_EQ(E->Mode()->FormatText(T), T) << "every character of the text is accepted";
    EXPECT_LE(SelStart(E), int(T.size()));
    // WM_SETTEXT with a huge text is taken as the value.
    EXPECT_EQ(SendMessageA(E->Handle(), WM_SETTEXT, 0, LPARAM(Big.c_str())), 1);
  }
}

}  // namespace
