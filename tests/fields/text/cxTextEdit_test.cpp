// The text editor on the demonstration form: completion from the lookup
// items, the maximum length against a paste, the keys that only notify,
// the window-text messages, the properties' range, format and display
// rules, painting without the inner window and the form round trip.
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include "fields/text/TextEditTest.h"
#include "fields/text/cxTextEditView.h"
#include "controls/base/cxGraphics.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Input.h"
#include "platform/win/HeadlessDisplay.h"
#include "fields/text/cxEditTextUtils.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "support/TestFiles.h"

namespace {

struct TKeyLog : public TObject {
  std::vector<Word> Keys;
  void EditKey(TObject*, Word& Key, TShiftState) { Keys.push_back(Key); }
};

TEST_F(TextEditTest, TypingCompletesFromTheLookupItemsOnlyAtTheEnd) {
  TcxTextEdit* E = Ed("TextLookup");
  Focus(E);
  struct TStep {
    const char* Typed;
    const char* Text;
    int SelStart, SelLength;
  };
  // Two items share "ap": the first in list order wins until a letter only
  // the second continues.
  const TStep Steps[] = {{"a", "apple", 1, 4}, {"p", "apple", 2, 3}, {"r", "apricot", 3, 4}, {"i", "apricot", 4, 3}};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Typed);
    Type(S.Typed);
    EXPECT_EQ(E->GetText(), S.Text);
    EXPECT_EQ(SelStart(E), S.SelStart);
    EXPECT_EQ(SelLength(E), S.SelLength);
    EXPECT_TRUE(E->IsCompletionSelected());
  }
  // Backspace over a completion searches again without the last letter.
  Type("\b");
  EXPECT_EQ(E->GetText(), "apricot");
  EXPECT_EQ(SelStart(E), 3);
  // Left or Right takes the completion as typed.
  Keys({VK_RIGHT});
  EXPECT_FALSE(E->IsCompletionSelected());
  EXPECT_EQ(SelStart(E), 7);
  EXPECT_EQ(SelLength(E), 0);
  // In the middle of the text, with nothing selected, nothing completes.
  E->SetText("xyz");
  Select(E, 1, 0);
  Type("b");
  EXPECT_EQ(E->GetText(), "xbyz");
  EXPECT_EQ(SelLength(E), 0);
  // No time-out: however slowly typed, the text before the caret counts.
  E->SetText("");
  Select(E, 0, 0);
  Type("b");
  Wait(700);
  Type("a");
  EXPECT_EQ(E->GetText(), "banana");
  EXPECT_EQ(SelStart(E), 2);
}

TEST_F(TextEditTest, ADoubleByteCharacterKeepsTheCompletionAfterBothBytes) {
  TAnsiCodePageOverride Japanese(932);
  TcxTextEdit* E = Ed("TextLookup");
  TStrings* Items = E->GetProperties()->GetLookupItems();
  Items->Clear();
  Items->Add("a\x82\xA0z");  // a, HIRAGANA A, z
  E->SetText("");
  Focus(E);
  Type("a");
  ASSERT_EQ(E->GetText(), "a\x82\xA0z");
  ASSERT_EQ(SelStart(E), 1);
  // The keyboard types the character: one WM_IME_CHAR, then its two bytes.
  const WideString A = u"\u3042";
  QueueKeyEvent('A', true, 0, &A);
  QueueKeyEvent('A', false, 0, nullptr);
  Pump();
  EXPECT_EQ(E->GetText(), "a\x82\xA0z");
  EXPECT_EQ(SelStart(E), 3) << "after the whole character";
  EXPECT_EQ(SelLength(E), 1);
  EXPECT_TRUE(E->IsCompletionSelected());
  // A trail byte without its lead byte is one ordinary character.
  E->SetText("");
  SendMessageA(E->InnerTextEdit()->Handle(), WM_IME_CHAR, 0xA0, 0);
  Pump();
  EXPECT_EQ(E->InnerTextEdit()->GetPendingImeByte(), '\0');
  EXPECT_EQ(E->GetText(), "\xA0");
}

// The inner edit's word keys under 936 step over whole characters: the
// trail byte of 丄 is 'A', which a step by bytes took for a word's start.
TEST_F(TextEditTest, WordKeysInTheInnerEditKeepDoubleByteCharactersWhole) {
  TAnsiCodePageOverride Chinese(936);
  TcxTextEdit* E = Ed("TextLeft");
  E->SetText("x \x81\x41");  // x 丄
  Focus(E);
  Select(E, 0, 0);
  Keys({VK_RIGHT}, /*Ctrl=*/true);
  Type("z");
  EXPECT_EQ(E->GetText(), "x z\x81\x41");
  Keys({VK_END});
  Keys({VK_BACK}, /*Ctrl=*/true);
  EXPECT_EQ(E->GetText(), "x z") << "Ctrl+Backspace takes the Han run, its last character whole";
  Keys({VK_BACK}, /*Ctrl=*/true);
  EXPECT_EQ(E->GetText(), "x ") << "and then the Latin one";
}

TEST_F(TextEditTest, AUserPasteIsCutAtMaxLength) {
  TcxTextEdit* E = Ed("TextLeft");
  E->GetProperties()->SetMaxLength(3);
  E->SetText("");
  Focus(E);
  Select(E, 0, 0);
  Type("ab");
  Paste("xyz");
  EXPECT_EQ(E->GetText(), "abx");
  EXPECT_EQ(SelStart(E), 3);
  // A long paste over the whole text keeps its first three characters.
  Select(E, 0, 3);
  Paste(AnsiString(100000, 'q'));
  EXPECT_EQ(E->GetText(), "qqq");
  // A paste that cannot reach the caret leaves the text alone.
  Select(E, 3, 0);
  Paste("z");
  EXPECT_EQ(E->GetText(), "qqq");
}

TEST_F(TextEditTest, ClipboardKeysGoThroughTheEditorAndFollowReadOnly) {
  TcxTextEdit* E = Ed("TextLeft");
  struct TCase {
    bool ReadOnly;
    WORD Key;  // with Ctrl
    const char* Text;
    const char* Clip;
  };
  // Read-only, Ctrl+X and Ctrl+V change the value: refused as keys.
  const TCase Cases[] = {{false, 'X', "ac", "b"}, {true, 'X', "abc", ""}, {false, 'V', "aqc", "q"},
                         {true, 'V', "abc", "q"},  {false, 'C', "abc", "b"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(1, char(C.Key)) + (C.ReadOnly ? " read-only" : ""));
    E->GetProperties()->SetReadOnly(false);
    E->SetText("abc");
    E->GetProperties()->SetReadOnly(C.ReadOnly);
    Focus(E);
    Select(E, 1, 1);
    Clipboard()->SetAsText(C.Key == 'V' ? "q" : "");
    Keys({C.Key}, /*Ctrl=*/true);
    EXPECT_EQ(E->GetText(), C.Text);
    EXPECT_EQ(Clipboard()->GetAsText(), C.Clip);
  }
  // A cut message to a read-only editor copies.
  E->SetText("abc");
  E->GetProperties()->SetReadOnly(true);
  Select(E, 0, 2);
  SendMessageA(E->InnerTextEdit()->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(E->GetText(), "abc");
  EXPECT_EQ(Clipboard()->GetAsText(), "ab");
  // WM_CLEAR deletes the selection.
  E->GetProperties()->SetReadOnly(false);
  E->SetText("abc");
  Select(E, 0, 2);
  SendMessageA(E->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(E->GetText(), "c");
}

TEST_F(TextEditTest, UpAndDownOnlyRaiseOnEditKeyDown) {
  TKeyLog Log;
  for (const char* Name : {"TextLeft", "TextLookup"}) {
    SCOPED_TRACE(Name);
    Log.Keys.clear();
    TcxTextEdit* E = Ed(Name);
    E->OnEditKeyDown = TEvent<void(TObject*, Word&, TShiftState)>(&Log, &TKeyLog::EditKey);
    E->SetText("apple");
    Focus(E);
    Select(E, 2, 0);
    Keys({VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT});
    EXPECT_EQ(Log.Keys, (std::vector<Word>{VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT}));
    EXPECT_EQ(E->GetText(), "apple") << "the plain editor never steps through its items";
    EXPECT_EQ(SelStart(E), 2);
    // The wheel neither.
    sxtest::WheelAt(E, 10, 10, -120);
    Pump();
    EXPECT_EQ(E->GetText(), "apple");
    E->OnEditKeyDown = {};
  }
}

TEST_F(TextEditTest, TheWindowTextMessagesAnswerTheShownText) {
  TcxTextEdit* E = Ed("TextLeft");
  E->SetText("hello");
  char Buf[16];
  std::fill(std::begin(Buf), std::end(Buf), 'x');
  const struct {
    WPARAM Size;
    LRESULT Result;
    const char* Text;
  } Cases[] = {{0, 0, "x"}, {1, 0, ""}, {3, 2, "he"}, {16, 5, "hello"}};
  for (const auto& C : Cases) {
    Buf[0] = 'x';
    EXPECT_EQ(SendMessageA(E->Handle(), WM_GETTEXT, C.Size, LPARAM(Buf)), C.Result) << C.Size;
    EXPECT_STREQ(C.Size ? Buf : "x", C.Text) << C.Size;
  }
  EXPECT_EQ(SendMessageA(E->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
  // From outside, WM_SETTEXT applies an acceptable text, however long.
  const AnsiString Huge(200000, 'h');
  EXPECT_EQ(SendMessageA(E->Handle(), WM_SETTEXT, 0, LPARAM(Huge.c_str())), 1);
  EXPECT_EQ(E->GetText().size(), Huge.size());
  EXPECT_EQ(SendMessageA(E->Handle(), WM_SETTEXT, 0, 0), 1) << "no text is the empty text";
  EXPECT_EQ(E->GetText(), "");
}

TEST_F(TextEditTest, BadTypedAndPastedTextKeepsTheEditorSound) {
  TcxTextEdit* E = Ed("TextLeft");
  E->SetText("");
  Focus(E);
  // A NUL in the pasted text ends it; CR-only line ends stay on one line.
  Paste(AnsiString("ab\0cd", 5));
  EXPECT_EQ(E->GetText().substr(0, 2), "ab");
  EXPECT_EQ(E->GetText().find('\0'), AnsiString::npos);
  E->SetText("");
  Paste("one\rtwo");
  EXPECT_EQ(E->GetText().find('\n'), AnsiString::npos);
  // A character the code page cannot hold arrives as a question mark.
  E->SetText("");
  Focus(E);
  const WideString Cjk = u"\u4E00";
  QueueKeyEvent('A', true, 0, &Cjk);
  QueueKeyEvent('A', false, 0, nullptr);
  Pump();
  EXPECT_EQ(E->GetText(), "?");
  // Tab never becomes a character.
  E->SetText("");
  Keys({VK_TAB});
  Focus(E);
  EXPECT_EQ(E->GetText(), "");
  // Enter without BeepOnEnter does not beep.
  E->BeepOnEnter = false;
  const int Before = Beeps();
  Keys({VK_RETURN});
  EXPECT_EQ(Beeps(), Before);
}

TEST_F(TextEditTest, PropertiesRangeRules) {
  struct TCase {
    const char* Name;
    bool SetMin, SetMax;
    double Min, Max;
    bool Lower, Upper;
  };
  const TCase Cases[] = {
      {"both, max above min", true, true, 1, 10, true, true},
      {"only MaxValue 10", false, true, 0, 10, true, true},
      {"only MinValue 5", true, false, 5, 0, true, false},
      {"equal", true, true, 3, 3, false, false},
      {"both assigned, max below min", true, true, 5, 1, false, false},
      {"defaults", false, false, 0, 0, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxTextEditProperties P(nullptr);
    if (C.SetMin) P.SetMinValue(C.Min);
    if (C.SetMax) P.SetMaxValue(C.Max);
    EXPECT_EQ(P.IsValueBoundDefined(0), C.Lower);
    EXPECT_EQ(P.IsValueBoundDefined(1), C.Upper);
  }
  // The bounds themselves are inside.
  TcxTextEditProperties P(nullptr);
  P.SetMinValue(5);
  const struct {
    const char* Text;
    bool Error;
  } Values[] = {{"5", false}, {"4.5", true}, {"1000", false}, {"abc", false}};
  for (const auto& V : Values) {
    bool Error = false;
    AnsiString Text;
    P.CheckRange(Variant(V.Text), Error, Text, nullptr);
    EXPECT_EQ(Error, V.Error) << V.Text;
    EXPECT_EQ(Text, Error ? "Value out of bounds" : "") << V.Text;
  }
}

TEST_F(TextEditTest, PropertiesFormatsLengthsAndDisplayTransforms) {
  TFormatSettings& F = FormatSettings();
  const TFormatSettings Saved = F;
  F.ThousandSeparator = ',';
  F.DecimalSeparator = '.';
  const struct {
    const char* In;
    const char* Out;
  } Numbers[] = {{"-1234567.5", "-1,234,567.5"}, {"123", "123"}, {"  1234E+10 ", "  1,234E+10 "},
                 {"1,2,34", "1,234"},           {"1000", "1,000"}, {"12.34567", "12.34567"}};
  for (const auto& N : Numbers)
    EXPECT_EQ(TcxCustomTextEditProperties::InsertThousandSeparators(N.In), N.Out) << N.In;
  F = Saved;

  TcxTextEditProperties P(nullptr);
  P.SetMaxLength(-3);
  EXPECT_EQ(P.GetMaxLength(), 0);
  EXPECT_TRUE(P.Values()->GetMaxLength());
  const struct {
    TcxEditEchoMode Echo;
    char PasswordChar;
    TEditCharCase Case;
    const char* Out;
  } Shown[] = {{eemPassword, '\0', ecNormal, "*****"},
               {eemPassword, '#', ecUpperCase, "#####"},
               {eemNormal, '\0', ecUpperCase, "\xE9T\xC9 A"},
               {eemNormal, '\0', ecLowerCase, "\xE9t\xC9 a"}};
  for (const auto& S : Shown) {
    P.SetEchoMode(S.Echo);
    P.SetPasswordChar(S.PasswordChar);
    P.SetCharCase(S.Case);
    AnsiString T = "\xE9t\xC9 A";
    P.DisplayTextTransform(T);
    EXPECT_EQ(T, S.Out) << "only ASCII letters change case";
  }
}

TEST_F(TextEditTest, PasswordEchoShowsTheEchoCharacterInTheInnerEdit) {
  TcxTextEdit* E = Ed("TextPassword");
  EXPECT_EQ(E->InnerTextEdit()->GetPasswordChar(), '*');
  E->GetProperties()->SetPasswordChar('#');
  EXPECT_EQ(E->InnerTextEdit()->GetPasswordChar(), '#');
  E->GetProperties()->SetEchoMode(eemNormal);
  EXPECT_EQ(E->InnerTextEdit()->GetPasswordChar(), '\0');
  EXPECT_EQ(E->GetText(), "secret");
}

TEST_F(TextEditTest, AnUnfocusedEditorThatIsNotLeftAlignedPaintsItsOwnText) {
  MouseAway();
  Box("KindFlat")->SetFocus();
  Pump();
  TcxTextEdit* L = Ed("TextLeft");
  TcxTextEdit* R = Ed("TextRight");
  EXPECT_TRUE(L->InnerTextEdit()->GetVisible());
  EXPECT_FALSE(R->InnerTextEdit()->GetVisible());
  // The right-aligned text is drawn by the editor at its right side. Its
  // strokes are smoothed, so they are looked for as near-black pixels.
  bool Dark = false;
  for (int X = R->GetWidth() - 30; X < R->GetWidth() - 3 && !Dark; ++X)
    for (int Y = 5; Y < R->GetHeight() - 5 && !Dark; ++Y) {
      const COLORREF P = sxtest::PixelAt(R, X, Y);
      Dark = GetRValue(P) + GetGValue(P) + GetBValue(P) < 3 * 64;
    }
  EXPECT_TRUE(Dark) << "the text is painted near the right border";
  // Focused, the inner edit shows again.
  Focus(R);
  EXPECT_TRUE(R->InnerTextEdit()->GetVisible());
}

TEST_F(TextEditTest, TextPropertiesRoundTripThroughADescription) {
  TcxTextEdit* E = Ed("TextLeft");
  auto* P = E->GetProperties();
  P->SetMaxLength(7);
  P->SetCharCase(ecUpperCase);
  P->SetEchoMode(eemPassword);
  P->GetLookupItems()->Add("one");
  const AnsiString Text = ComponentToText(E);
  EXPECT_NE(Text.find("MaxLength = 7"), AnsiString::npos) << Text;
  auto* Copy = new TcxTextEdit(Form.get());
  TextToComponent(Text, Copy);
  EXPECT_EQ(Copy->GetProperties()->GetMaxLength(), 7);
  EXPECT_TRUE(Copy->GetProperties()->Values()->GetMaxLength());
  EXPECT_EQ(Copy->GetProperties()->GetCharCase(), ecUpperCase);
  EXPECT_EQ(Copy->GetProperties()->GetEchoMode(), eemPassword);
  EXPECT_EQ(Copy->GetProperties()->GetLookupItems()->GetCount(), 1);
  delete Copy;
  // Older descriptions flag an assigned display format by a property of its own.
  auto* Old = new TcxTextEdit(Form.get());
  TextToComponent("object Old: TcxTextEdit\n  Properties.IsDisplayFormatAssigned = True\nend\n", Old);
  EXPECT_TRUE(Old->GetProperties()->Values()->GetDisplayFormat());
  EXPECT_EQ(ComponentToText(Old).find("IsDisplayFormatAssigned"), AnsiString::npos) << "never written";
  delete Old;
}

// The input method set on the properties and on the editor reads from a
// description and is written back the same. (The published lists are
// compared in cxPublishedNames_test.)
TEST_F(TextEditTest, TheInputMethodReadsBack) {
  for (const char* N : {"ImeMode", "ImeName"}) EXPECT_TRUE(IsPublishedProp(TcxTextEdit::StaticClass(), N)) << N;

  const char* const Lines[] = {"  ImeMode = imClose\n", "  ImeName = 'Latin'\n", "  Properties.ImeMode = imClose\n",
                               "  Properties.ImeName = 'Latin'\n"};
  AnsiString Description = "object Ime: TcxTextEdit\n";
  for (const char* L : Lines) Description += L;
  Description += "end\n";
  auto* E = new TcxTextEdit(Form.get());
  TextToComponent(Description, E);
  EXPECT_EQ(E->GetProperties()->GetImeMode(), imClose);
  EXPECT_EQ(E->GetImeMode(), imClose);
  EXPECT_EQ(E->InnerTextEdit()->GetImeMode(), imClose) << "the window's input method follows";
  EXPECT_EQ(E->InnerTextEdit()->GetImeName(), "Latin");
  AnsiString Written = ComponentToText(E);
  Written.erase(std::remove(Written.begin(), Written.end(), '\r'), Written.end());
  for (const char* L : Lines) EXPECT_NE(Written.find(L), AnsiString::npos) << L << Written;
  delete E;
}

// An editor whose description holds its own input method beside the
// properties' keeps its own, whichever line comes first: the properties'
// setting read after it must not overwrite it while loading.
TEST_F(TextEditTest, TheEditorsOwnInputMethodOutlivesThePropertiesLineInEitherOrder) {
  const AnsiString Own = "  ImeMode = imSAlpha\n  ImeName = 'Own'\n",
                   Props = "  Properties.ImeMode = imClose\n  Properties.ImeName = 'Props'\n";
  const struct {
    const char* Order;
    AnsiString Body;
  } Cases[] = {
      {"the editor's line first", Own + Props},
      {"the properties' line first (as the program writes)", Props + Own},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Order);
    auto* E = new TcxTextEdit(Form.get());
    TextToComponent("object Ime: TcxTextEdit\n" + C.Body + "end\n", E);
    EXPECT_EQ(E->GetProperties()->GetImeMode(), imClose);
    EXPECT_EQ(E->GetProperties()->GetImeName(), "Props");
    EXPECT_EQ(E->GetImeMode(), imSAlpha) << "its own stored setting";
    EXPECT_EQ(E->GetImeName(), "Own");
    EXPECT_EQ(E->InnerTextEdit()->GetImeMode(), imSAlpha) << "the window's input method follows the editor's";
    EXPECT_EQ(E->InnerTextEdit()->GetImeName(), "Own");
    delete E;
  }
}

// The full editors publish the control's own properties and events beside
// their editor ones, and a description setting each of those properties
// reads back and is written back the same, whatever the editor's kind.
TEST_F(TextEditTest, TheFullEditorsPublishTheControlsPropertiesAndReadThemBack) {
  const std::set<std::string> Control = {
      "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "ParentColor", "ParentFont",
      "ParentShowHint", "PopupMenu", "ShowHint", "TabStop", "Visible", "OnClick", "OnContextPopup",
      "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown",
      "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp",
      "OnStartDock", "OnStartDrag",
      // and what every editor publishes
      "AutoSize", "BeepOnEnter", "Enabled", "ImeMode", "ImeName", "Properties", "Style", "StyleDisabled",
      "StyleFocused", "StyleHot", "TabOrder", "OnEditing"};
  const char* const Lines[] = {"  Anchors = [akLeft, akTop, akRight]\n", "  Constraints.MinWidth = 50\n",
                               "  DragKind = dkDock\n", "  DragMode = dmAutomatic\n", "  ParentColor = True\n",
                               "  ParentFont = False\n", "  ParentShowHint = False\n", "  ShowHint = True\n",
                               "  TabStop = False\n", "  Visible = False\n"};
  struct TKind {
    const char* Class;
    TcxCustomEdit* (*Make)(TComponent*);
    bool BiDi;
  };
  const TKind Kinds[] = {
      {"TcxTextEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxTextEdit(O); }, false},
      {"TcxMaskEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxMaskEdit(O); }, false},
      {"TcxButtonEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxButtonEdit(O); }, false},
      {"TcxSpinEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxSpinEdit(O); }, false},
      {"TcxTimeEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxTimeEdit(O); }, false},
      {"TcxCurrencyEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxCurrencyEdit(O); }, false},
      {"TcxHyperLinkEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxHyperLinkEdit(O); }, false},
      {"TcxCalcEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxCalcEdit(O); }, true},
      {"TcxDateEdit", [](TComponent* O) -> TcxCustomEdit* { return new TcxDateEdit(O); }, true},
  };
  for (const TKind& K : Kinds) {
    SCOPED_TRACE(K.Class);
    TcxCustomEdit* E = K.Make(Form.get());
    for (const std::string& N : Control) EXPECT_TRUE(IsPublishedProp(E->ClassType(), N.c_str())) << N;
    EXPECT_EQ(IsPublishedProp(E->ClassType(), "BiDiMode"), K.BiDi);
    EXPECT_EQ(IsPublishedProp(E->ClassType(), "ParentBiDiMode"), K.BiDi);
    AnsiString Description = AnsiString("object Full: ") + K.Class + "\n";
    for (const char* L : Lines) Description += L;
    if (K.BiDi) Description += "  BiDiMode = bdRightToLeft\n";
    Description += "end\n";
    TextToComponent(Description, E);
    EXPECT_EQ(E->GetAnchors(), (TAnchors{akLeft, akTop, akRight}));
    EXPECT_EQ(E->GetDragKind(), dkDock);
    EXPECT_FALSE(E->GetTabStop());
    EXPECT_FALSE(E->GetVisible());
    EXPECT_TRUE(E->GetShowHint());
    AnsiString Written = ComponentToText(E);
    Written.erase(std::remove(Written.begin(), Written.end(), '\r'), Written.end());
    for (const char* L : Lines) EXPECT_NE(Written.find(L), AnsiString::npos) << L << Written;
    if (K.BiDi) {
      EXPECT_NE(Written.find("  BiDiMode = bdRightToLeft\n"), AnsiString::npos) << Written;
    }
    delete E;
  }
}

}  // namespace

namespace {

// The form's text and masked editors in each look-and-feel kind: one
// focused, one disabled, the rest unfocused. The picture is kept for
// review; the chosen pixels are the editors' text and the disabled face.
TEST_F(TextEditTest, TheEditorsInEachLookAndFeelKind) {
  const char* const Names[] = {"TextLeft", "TextRight", "TextCenter", "TextPassword", "TextLookup",
                               "MaskStandard", "MaskRegExpr", "MaskRegExprEx", "MaskDate", "ButtonEdit"};
  const std::pair<TcxLookAndFeelKind, const char*> Kinds[] = {
      {lfFlat, "flat"}, {lfStandard, "standard"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  MouseAway();
  for (auto [Kind, KindName] : Kinds) {
    SCOPED_TRACE(KindName);
    for (const char* N : Names) Ed<TcxCustomTextEdit>(N)->GetStyle()->GetLookAndFeel()->SetKind(Kind);
    TcxCustomTextEdit* Disabled = Ed<TcxCustomTextEdit>("TextCenter");
    Disabled->SetEnabled(false);
    Focus(Ed("TextLeft"));
    Pump();
    sxtest::SaveShot(Form.get(), std::string("fields-text-") + KindName);
    // The unfocused right-aligned text sits at the right, the focused
    // left-aligned one at the left: dark pixels there.
    auto DarkIn = [&](TControl* C, int X0, int X1) {
      for (int X = X0; X < X1; ++X)
        for (int Y = 4; Y < C->GetHeight() - 4; ++Y)
          if (GetRValue(sxtest::PixelAt(C, X, Y)) < 80) return true;
      return false;
    };
    TcxTextEdit* R = Ed("TextRight");
    EXPECT_TRUE(DarkIn(R, R->GetWidth() - 30, R->GetWidth() - 3));
    EXPECT_FALSE(DarkIn(R, 3, 40));
    TcxTextEdit* L = Ed("TextLeft");
    EXPECT_TRUE(DarkIn(L, 3, 30));
    Disabled->SetEnabled(true);
  }
}

// A hint is needed only over the text and only when the text is cut.
TEST_F(TextEditTest, AHintOnlyOverCutText) {
  TBitmap B;
  B.SetSize(200, 40);
  TcxCanvas C(B.Canvas());
  TcxCustomTextEditViewInfo V;
  V.TextRect = {4, 4, 60, 20};
  TRect HintRect;
  AnsiString Text;
  V.Text = "short";
  EXPECT_FALSE(V.NeedsHint(&C, {10, 10}, HintRect, Text));
  V.Text = "a text much too long for the sixty pixels";
  EXPECT_TRUE(V.NeedsHint(&C, {10, 10}, HintRect, Text));
  EXPECT_EQ(Text, V.Text);
  EXPECT_FALSE(V.NeedsHint(&C, {100, 10}, HintRect, Text)) << "beside the text";
}


struct TMouseLog : public TObject {
  std::vector<TPoint> Downs;
  void Down(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { Downs.push_back({X, Y}); }
};

// The editor hears a press on its inner edit at the point in its own
// coordinates; an editor that drags automatically starts its drag from a
// press on the inner edit, which then does not move its caret.
TEST_F(TextEditTest, TheInnerEditHandsTheMouseAndDragsToTheEditor) {
  MouseAway();
  TcxTextEdit* E = Ed("TextLeft");
  Focus(E);
  TMouseLog Log;
  E->OnMouseDown = TMouseEvent(&Log, &TMouseLog::Down);
  TCustomEdit* In = E->InnerTextEdit();
  sxtest::ClickAt(In, 5, 4);
  Pump();
  ASSERT_EQ(Log.Downs.size(), 1u);
  EXPECT_EQ(Log.Downs[0].X, 5 + In->GetLeft());
  EXPECT_EQ(Log.Downs[0].Y, 4 + In->GetTop());

  E->SetDragMode(dmAutomatic);
  Select(E, 2, 0);
  const TPoint A = In->ClientToScreen({30, 4});
  D().MouseMove(A.X, A.Y);
  D().MouseDown(A.X, A.Y);
  Pump();
  for (int I = 1; I <= 4; ++I) {
    D().MouseMove(A.X + 5 * I, A.Y + 5 * I);
    Pump();
  }
  EXPECT_TRUE(E->Dragging());
  D().MouseUp(A.X + 20, A.Y + 20);
  Pump();
  EXPECT_FALSE(E->Dragging());
  EXPECT_EQ(SelStart(E), 2) << "the press went to the drag, not to the caret";
  E->SetDragMode(dmManual);
  E->OnMouseDown = TMouseEvent();
}

// A binding that answers the format questions as a test sets them.
struct TFormatAnswers {
  const char* Edit = "";
  const char* Display = "";
  bool Handled = false, Currency = false;
  int Precision = 15;
};

struct TFormatProvider : public TcxCustomEditDefaultValuesProvider {
  explicit TFormatProvider(const TFormatAnswers& A)
      : Edit(A.Edit), Display(A.Display), Handled(A.Handled), Currency(A.Currency), Precision(A.Precision) {}
  AnsiString Edit, Display;
  bool Handled = false, Currency = false;
  int Precision = 15;
  AnsiString DefaultEditFormat() override { return Edit; }
  AnsiString DefaultDisplayFormat() override { return Display; }
  bool IsEditFormatHandled() override { return Handled; }
  bool IsCurrency() override { return Currency; }
  int DefaultPrecision() override { return Precision; }
};

struct TNumberProperties : public TcxTextEditProperties {
  using TcxTextEditProperties::TcxTextEditProperties;
  bool IsNumericValue() const override { return true; }
};

// The focused editor's format comes from the assigned edit format, the
// binding's formats, the display format only when it edits, or the
// binding's currency answer; a currency shows the regional decimals.
TEST_F(TextEditTest, TheEditFormatOfAFocusedNumber) {
  TFormatSettings& FS = FormatSettings();
  const TFormatSettings Saved = FS;
  FS.DecimalSeparator = '.';
  FS.ThousandSeparator = ',';
  FS.CurrencyDecimals = 2;
  const struct {
    const char* Assigned;  // nullptr: not assigned
    const char* AssignedDisplay;
    bool DisplayWhenEditing;
    TFormatAnswers Provider;
    bool Currency, ProviderFormats;
    const char* Format;
    const char* Shown;  // 1234.5 focused
  } Cases[] = {
      {"0.000", nullptr, false, {}, false, false, "0.000", "1234.500"},
      {nullptr, nullptr, false, {}, false, false, "", "1234.5"},
      {nullptr, nullptr, false, {"0", "", false, false, 15}, false, false, "0", "1235"},
      {nullptr, nullptr, false, {"0", "", true, false, 15}, false, true, "", "1234.5"},
      {nullptr, "0.0#", false, {}, false, false, "", "1234.5"},
      {nullptr, "0.00", true, {}, false, false, "0.00", "1234.50"},
      {nullptr, nullptr, true, {"", "#", false, false, 15}, false, false, "#", "1235"},
      {nullptr, nullptr, false, {"", "", false, true, 15}, true, false, "", "1234.50"},
      {nullptr, "0.0", false, {"", "", false, true, 15}, false, false, "", "1234.5"},
  };
  for (const auto& K : Cases) {
    TNumberProperties P(nullptr);
    TFormatProvider Provider(K.Provider);
    P.SetDefaultValuesProvider(&Provider);
    if (K.Assigned) P.SetEditFormat(K.Assigned);
    if (K.AssignedDisplay) P.SetDisplayFormat(K.AssignedDisplay);
    P.SetUseDisplayFormatWhenEditing(K.DisplayWhenEditing);
    bool Currency = true, ProviderFormats = true;
    AnsiString Format = "x";
    P.GetEditFormat(Currency, ProviderFormats, Format);
    SCOPED_TRACE(std::string(K.Format) + " / " + K.Shown);
    EXPECT_EQ(Currency, K.Currency);
    EXPECT_EQ(ProviderFormats, K.ProviderFormats);
    EXPECT_EQ(Format, K.Format);
    Variant Shown;
    P.PrepareDisplayValue(Variant(1234.5), Shown, true);
    EXPECT_EQ(VarToStr(Shown), K.Shown);
    P.SetDefaultValuesProvider(nullptr);
  }
  FS = Saved;
}

// A single-line text that does not fit wraps onto rows when the host
// allows it (from the top when the rows are higher than the editor), and a
// selection is drawn in the colours the host assigns.
TEST_F(TextEditTest, AViewWrapsLongTextAndHighlightsTheSelection) {
  TBitmap B;
  B.SetSize(240, 60);
  TcxCanvas C(B.Canvas());
  C.Canvas()->Brush()->SetColor(clWhite);
  C.Canvas()->FillRect({0, 0, 240, 60});
  TcxCustomTextEditViewInfo V;
  V.InnerEditShown = false;
  V.TextRect = {4, 4, 84, 24};
  V.VertAlignment = 2;
  V.Text = "one two three four five";
  const DWORD Single = V.ComputeTextFlags(&C);
  EXPECT_TRUE(Single & tlfSingleLine) << "wrapping is off unless the host allows it";
  V.WrapAllowed = true;
  const DWORD Wrapped = V.ComputeTextFlags(&C);
  EXPECT_FALSE(Wrapped & tlfSingleLine);
  EXPECT_TRUE(Wrapped & tlfWordWrap);
  EXPECT_EQ(Wrapped & tlfVertMask, 0u) << "rows higher than the editor start at the top";
  V.Text = "fits";
  EXPECT_TRUE(V.ComputeTextFlags(&C) & tlfSingleLine);
  // Drawn where two rows fit: dark pixels span more than one row height.
  V.Text = "one two three four five";
  V.TextRect = {4, 4, 84, 56};
  V.DrawText(&C);
  const int H = C.Canvas()->TextHeight("Zg");
  int First = -1, Last = -1;
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 4; X < 84; ++X)
      if (GetRValue(ColorToRGB(B.Canvas()->GetPixel(X, Y))) < 80) {
        if (First < 0) First = Y;
        Last = Y;
      }
  EXPECT_GT(Last - First, H) << "a second row under the first";

  // Selection colours: assigned background and text, either alone, or
  // neither (the highlight, or black on white over a highlight-coloured
  // editor).
  struct Case { TColor Text, Bk, Style, WantText, WantBk; };
  const Case Cases[] = {
      {clDefault, TColor(0x0000FF), clWindow, TColor(0xFFFF00), TColor(0x0000FF)},
      {TColor(0x00FF00), TColor(0x0000FF), clWindow, TColor(0x00FF00), TColor(0x0000FF)},
      {TColor(0x00FF00), clDefault, clWindow, TColor(0x00FF00), TColor(0xFF00FF)},
      {clDefault, clDefault, clWindow, clHighlightText, clHighlight},
      {clDefault, clDefault, clHighlight, TColor(0xFFFFFF), TColor(0x000000)},
  };
  for (const Case& K : Cases) {
    V.SetSelectionColors(1, 2, K.Text, K.Bk, K.Style);
    EXPECT_EQ(V.SelTextColor, K.WantText);
    EXPECT_EQ(V.SelBkColor, K.WantBk);
  }
  // A selected word on one row is drawn on the selection background.
  TBitmap S;
  S.SetSize(200, 24);
  TcxCanvas SC(S.Canvas());
  SC.Canvas()->Brush()->SetColor(clWhite);
  SC.Canvas()->FillRect({0, 0, 200, 24});
  TcxCustomTextEditViewInfo W;
  W.InnerEditShown = false;
  W.TextRect = {2, 2, 198, 22};
  W.Text = "abc def";
  W.SetSelectionColors(4, 3, clDefault, TColor(0x0000FF), clWindow);
  W.DrawText(&SC);
  // Counted over the whole row of text: a single pixel row runs mostly
  // through the glyphs of the narrower dialog face.
  int Red = 0;
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 0; X < 200; ++X)
      if (ColorToRGB(S.Canvas()->GetPixel(X, Y)) == 0x0000FF) ++Red;
  EXPECT_GT(Red, 40) << "the selection background";
  const std::string File = sxtest::ShotPath("fields-text-view-wrap.png");
  std::vector<std::uint32_t> Px(240 * 60);
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 240; ++X) {
      const COLORREF P = ColorToRGB(B.Canvas()->GetPixel(X, Y));
      Px[size_t(Y * 240 + X)] = (GetRValue(P) << 16) | (GetGValue(P) << 8) | GetBValue(P);
    }
  WritePng(File, 240, 60, Px.data());
}

}  // namespace

namespace {
// A binding that takes every action, as a data-aware binding takes its data
// set's actions.
class TActionBinding : public TcxEditDataBinding {
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  int Executed = 0;
  int Updated = 0;
  bool ExecuteDataAction(TObject*) override { return ++Executed, true; }
  bool UpdateDataAction(TObject*) override { return ++Updated, true; }
};

class TActionTextEdit : public TcxTextEdit {
  SX_CLASS(TActionTextEdit, TcxTextEdit)
public:
  explicit TActionTextEdit(TComponent* AOwner) : TcxTextEdit(AOwner) { InitializeEdit(); }

protected:
  TcxEditDataBindingClass GetDataBindingClass() const override {
    return [](TcxCustomEdit* E) -> std::unique_ptr<TcxEditDataBinding> { return std::make_unique<TActionBinding>(E); };
  }
};
}  // namespace

TEST_F(TextEditTest, AnActionOfferedToTheFocusedInnerEditFallsToTheEditorsBinding) {
  auto* E = new TActionTextEdit(Form.get());
  E->SetParent(Form.get());
  E->SetBounds(300, 300, 120, 22);
  Pump();
  auto* B = static_cast<TActionBinding*>(E->DataBinding());
  Focus(E);
  ASSERT_EQ(Form->GetActiveControl(), E->InnerTextEdit());
  TCustomAction Action(nullptr);
  EXPECT_TRUE(Action.Update());
  EXPECT_TRUE(Action.Execute());
  EXPECT_EQ(B->Updated, 2) << "Execute updates first";
  EXPECT_EQ(B->Executed, 1);
}

// A host compares two values by the texts they show: case counts, the
// variant type does not, a kind's character case and password mask are
// part of the text, and a value a numeric kind cannot convert compares by
// its plain text instead of raising.
TEST(TextEditProperties, TwoValuesAreTheSameToAHostWhenTheyShowTheSameText) {
  struct TCase {
    const char* What;
    TEditCharCase Case;
    TcxEditEchoMode Echo;
    Variant A, B;
    bool Same;
  };
  const Variant Abc(AnsiString("abc")), Upper(AnsiString("ABC"));
  const TCase Cases[] = {
      {"equal texts", ecNormal, eemNormal, Abc, Abc, true},
      {"case counts", ecNormal, eemNormal, Abc, Upper, false},
      {"a number shows its digits", ecNormal, eemNormal, Variant(Integer(12)), Variant(AnsiString("12")), true},
      {"Null shows nothing", ecNormal, eemNormal, Null(), Variant(AnsiString()), true},
      {"upper case shows both alike", ecUpperCase, eemNormal, Abc, Upper, true},
      {"a password shows its length only", ecNormal, eemPassword, Abc, Variant(AnsiString("xyz")), true},
      {"a longer password shows", ecNormal, eemPassword, Abc, Variant(AnsiString("abcd")), false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TcxTextEditProperties P(nullptr);
    P.SetCharCase(C.Case);
    P.SetEchoMode(C.Echo);
    TcxCustomEditProperties& Any = P;
    EXPECT_EQ(Any.CompareDisplayValues(C.A, C.B), C.Same);
    EXPECT_EQ(Any.CompareDisplayValues(C.B, C.A), C.Same) << "either way round";
  }
  TcxSpinEditProperties Spin(nullptr);
  TcxCustomEditProperties& Any = Spin;
  const Variant Many(AnsiString("many"));
  EXPECT_TRUE(Any.CompareDisplayValues(Many, Many));
  EXPECT_FALSE(Any.CompareDisplayValues(Many, Variant(AnsiString("few"))));
  EXPECT_TRUE(Any.CompareDisplayValues(Variant(2.5), Variant(AnsiString("2.5"))));
}
