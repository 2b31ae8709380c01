// The memo on the demonstration form: Enter and Tab as text or not,
// reversed line breaks doubled, MaxLength cutting a paste, Ctrl+A, and a
// single display text from a value of several lines.
#include "fields/simple/SimpleEditTest.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include "controls/base/cxGraphics.h"
#include "fields/filters/cxFilterEditHelpers.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/EditControl.h"
#include "support/ClipboardText.h"

namespace {
class MemoTest : public SimpleEditTest {
protected:
  TcxMemo* Memo() { return Ed<TcxMemo>("Memo"); }
  void Clear(TcxMemo* E) {
    Focus(E);
    E->InnerTextEdit()->SetText("");
    Pump();
  }
};
}  // namespace

TEST_F(MemoTest, EnterAndTabAreTextOnlyWhenWanted) {
  TcxMemo* E = Memo();
  struct TCase {
    bool WantReturns, WantTabs, Ctrl;
    WORD Key;
    const char* Want;
  };
  const TCase Cases[] = {
      {true, false, false, VK_RETURN, "a\r\n"},
      {false, false, false, VK_RETURN, "a"},
      {false, false, true, VK_RETURN, "a\r\n"},
      {true, true, false, VK_TAB, "a\t"},
      {true, false, false, VK_TAB, "a"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.WantReturns) + std::to_string(T.WantTabs) + std::to_string(T.Ctrl) +
                 std::to_string(T.Key));
    E->GetProperties()->SetWantReturns(T.WantReturns);
    E->GetProperties()->SetWantTabs(T.WantTabs);
    Clear(E);
    Type("a");
    Keys({T.Key}, T.Ctrl);
    EXPECT_EQ(TextOf(E), T.Want);
  }
}

// In place, the Enter that makes a line break goes past the container
// (and OnKeyDown) to the memo's own handling; any other Enter, and every
// Enter out of place, meets the container first.
TEST_F(MemoTest, InPlaceTheLineBreakEnterGoesPastOnKeyDown) {
  struct TKeyedMemo : TcxMemo {
    using TcxMemo::TcxMemo;
    using TcxCustomMemo::KeyDown;
  };
  struct TLog : TObject {
    int Heard = 0;
    void KeyDown(TObject*, Word&, TShiftState) { ++Heard; }
  } Log;
  struct TCase {
    bool Inplace, WantReturns, Ctrl;
    int Heard;
  } const Cases[] = {{true, true, false, 0},
                     {true, false, true, 0},
                     {true, true, true, 1},
                     {true, false, false, 1},
                     {false, true, false, 1}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(testing::Message() << T.Inplace << T.WantReturns << T.Ctrl);
    auto* E = new TKeyedMemo(Form.get(), T.Inplace);
    E->SetParent(Form.get());
    E->GetProperties()->SetWantReturns(T.WantReturns);
    E->OnKeyDown = TKeyEvent(&Log, &TLog::KeyDown);
    Log.Heard = 0;
    Word Key = VK_RETURN;
    E->KeyDown(Key, T.Ctrl ? TShiftState{ssCtrl} : TShiftState{});
    EXPECT_EQ(Log.Heard, T.Heard);
    delete E;
  }
}

TEST_F(MemoTest, PastedReversedLineBreaksAreDoubledAndMaxLengthCuts) {
  TcxMemo* E = Memo();
  Clear(E);
  Clipboard()->SetAsText("x\n\ry\n\r");
  Keys({'V'}, /*Ctrl=*/true);
  EXPECT_EQ(TextOf(E), "x\r\n\r\ny\r\n\r\n") << "the last pair too";
  EXPECT_EQ(NormalizeReplacedLineBreaks("a\r\nb"), "a\r\nb") << "CR LF stays";
  E->GetProperties()->SetMaxLength(10);
  Clear(E);
  Type("12345678");
  Clipboard()->SetAsText("abcde");
  Keys({'V'}, /*Ctrl=*/true);
  EXPECT_EQ(TextOf(E), "12345678ab");
  Clipboard()->SetAsText(AnsiString("nul\0byte", 8));
  Clear(E);
  Keys({'V'}, /*Ctrl=*/true);
  EXPECT_LE(TextOf(E).size(), 10u) << "a NUL byte neither breaks nor overruns the text";
}

// A line break is CR LF: at MaxLength it goes in whole or not at all,
// pasted (ANSI or another program's Unicode text), put in place from code
// or typed as Enter, so the memo never holds a lone CR; nor is a pair
// beyond the basic plane split.
TEST_F(MemoTest, MaxLengthNeverPartsALineBreak) {
  TAnsiCodePageOverride Acp(1252);
  TcxMemo* E = Memo();
  E->GetProperties()->SetWantReturns(true);
  enum TRoad { AnsiPaste, UnicodePaste, FromCode, Typed };
  const char* const RoadNames[] = {"ANSI paste", "Unicode paste", "from code", "typed"};
  struct TCase {
    int MaxLength;
    const char16_t *Before, *Entered, *Want;
  } const Cases[] = {
      {2, u"", u"a\r\nb", u"a"},
      {3, u"", u"a\r\nb", u"a\r\n"},
      {4, u"ab", u"\r\ncd", u"ab\r\n"},
      {3, u"ab", u"\r\n", u"ab"},
      {4, u"ab", u"\r\n", u"ab\r\n"},
      {3, u"", u"\r\n\r\n", u"\r\n"},
  };
  for (const TCase& C : Cases)
    for (const TRoad Road : {AnsiPaste, UnicodePaste, FromCode, Typed}) {
      // Another program's text reaches the memo as characters when the code
      // page lacks one of them: a Cyrillic letter stands for the 'a'.
      WideString Before = C.Before, Entered = C.Entered, Want = C.Want;
      // Typed, only Enter: a letter typed after a refused Enter goes in.
      if (Road == Typed && Entered.find_first_not_of(u"\r\n") != WideString::npos) continue;
      if (Road == UnicodePaste)
        for (WideString* W : {&Before, &Entered, &Want}) std::replace(W->begin(), W->end(), u'a', u'ж');
      SCOPED_TRACE(std::string(RoadNames[Road]) + ", MaxLength " + std::to_string(C.MaxLength) + ", " +
                   UTF8Encode(Before) + " + " + UTF8Encode(Entered));
      E->GetProperties()->SetMaxLength(0);
      Clear(E);
      E->GetProperties()->SetMaxLength(C.MaxLength);
      E->SetEditValue(Variant(Before));
      Focus(E);
      Select(E, int(E->GetText().size()), 0);
      switch (Road) {
        case AnsiPaste: Paste(WideToAnsi(Entered)); break;
        case UnicodePaste:
          ASSERT_TRUE(sxtest::PutUnicodeText(Entered));
          Keys({'V'}, /*Ctrl=*/true);
          break;
        case FromCode:
          E->InnerTextEdit()->SetSelText(WideToAnsi(Entered));
          Pump();
          break;
        case Typed:
          for (char16_t Ch : Entered)
            if (Ch == u'\r') Keys({VK_RETURN});
          break;
      }
      EXPECT_EQ(UTF8Encode(E->GetWideText()), UTF8Encode(Want));
    }
  E->GetProperties()->SetMaxLength(2);
  Clear(E);
  ASSERT_TRUE(sxtest::PutUnicodeText(u"a\U0001F600"));
  Keys({'V'}, /*Ctrl=*/true);
  EXPECT_EQ(UTF8Encode(E->GetWideText()), "a") << "a pair beyond the basic plane goes in whole or not at all";
}

TEST_F(MemoTest, CtrlASelectsEverythingAndADisplayTextIsTheFirstLine) {
  TcxMemo* E = Memo();
  Clear(E);
  Type("one");
  Keys({VK_RETURN});
  Type("two");
  Keys({'A'}, /*Ctrl=*/true);
  EXPECT_EQ(E->GetSelStart(), 0);
  EXPECT_EQ(E->GetSelLength(), int(TextOf(E).size()));
  EXPECT_EQ(TextOf(E), "one\r\ntwo") << "Ctrl+A types nothing";
  TcxMemoProperties* P = E->GetProperties();
  EXPECT_EQ(P->GetDisplayTextW(Variant(AnsiString("one\r\ntwo"))), "one");
  EXPECT_EQ(P->GetDisplayTextW(Variant(AnsiString("one\r\ntwo")), true), "one\r\ntwo");
  EXPECT_EQ(P->GetDisplayTextW(Variant(AnsiString(300, 'x'))).size(), 250u);
  P->SetVisibleLineCount(-4);
  EXPECT_EQ(P->GetVisibleLineCount(), 0);
}

TEST_F(MemoTest, LinesReadAndWriteTheText) {
  TcxMemo* E = Memo();
  Clear(E);
  TStrings* L = E->GetLines();
  L->SetText("one\ntwo\r\nthree\n");
  EXPECT_EQ(TextOf(E), "one\r\ntwo\r\nthree");
  ASSERT_EQ(L->GetCount(), 3);
  EXPECT_EQ(L->GetStrings(1), "two");
  L->Add("four");
  L->Delete(0);
  L->Insert(0, "zero");
  L->SetStrings(2, "3");
  EXPECT_EQ(TextOf(E), "zero\r\ntwo\r\n3\r\nfour");
  EXPECT_EQ(VarToStr(E->GetEditValue()), "zero\r\ntwo\r\n3\r\nfour") << "a change of the lines is the value";
  EXPECT_THROW(L->GetStrings(9), Exception);
  L->Clear();
  EXPECT_EQ(L->GetCount(), 0);
}

TEST_F(MemoTest, AVisibleLineCountSizesTheMemoToThatManyRows) {
  TcxMemo* E = Memo();
  E->SetHeight(150);
  Pump();
  EXPECT_EQ(E->GetHeight(), 150) << "no count: the height given";
  int Heights[6] = {};
  for (int Count : {1, 2, 5}) {
    E->GetProperties()->SetVisibleLineCount(Count);
    Pump();
    Heights[Count] = E->GetHeight();
    E->SetHeight(300);
    EXPECT_EQ(E->GetHeight(), Heights[Count]) << "the count keeps the height";
  }
  const int Row = Heights[2] - Heights[1];
  EXPECT_GT(Row, 8);
  EXPECT_EQ(Heights[5] - Heights[2], 3 * Row);
  // The lines fit: five rows of text show without scrolling.
  E->GetLines()->SetText("1\n2\n3\n4\n5");
  Pump();
  EXPECT_EQ(SendMessageA(E->InnerTextEdit()->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  E->GetProperties()->SetVisibleLineCount(0);
  E->SetHeight(120);
  EXPECT_EQ(E->GetHeight(), 120);
}

TEST_F(MemoTest, OnlyTheLookAndFeelBarsAreDrawnAndTheyScrollTheText) {
  TcxMemo* E = Memo();
  E->GetProperties()->SetScrollBars(ssBoth);
  E->GetProperties()->SetWordWrap(false);
  Pump();
  AnsiString T;
  for (int I = 0; I < 30; ++I) T += "line " + AnsiString(std::to_string(I)) + " of a memo that is wider than the window\r\n";
  E->SetText(T);
  Pump();
  ASSERT_TRUE(E->VScrollBar() && E->VScrollBar()->GetVisible());
  ASSERT_TRUE(E->HScrollBar()->GetVisible());
  EXPECT_TRUE(E->VScrollBar()->GetEnabled());
  HWND W = E->InnerTextEdit()->Handle();
  Integer Pos = 0;
  E->ScrollContent(sbVertical, scLineDown, Pos);
  E->ScrollContent(sbVertical, scLineDown, Pos);
  EXPECT_EQ(SendMessageA(W, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  EXPECT_EQ(E->VScrollBar()->GetPosition(), 2) << "the bar follows";
  Pos = 10;
  E->ScrollContent(sbVertical, scTrack, Pos);
  EXPECT_EQ(SendMessageA(W, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
  Pos = 0;
  E->ScrollContent(sbHorizontal, scPageDown, Pos);
  EXPECT_GT(E->HScrollBar()->GetPosition(), 0);
  // Scrolling by the keyboard moves the bars too.
  Focus(E);
  Keys({VK_NEXT, VK_NEXT});
  EXPECT_EQ(E->VScrollBar()->GetPosition(), int(SendMessageA(W, EM_GETFIRSTVISIBLELINE, 0, 0)));
  MouseAway();
  Repaint(E);
  const TRect Area{E->GetLeft(), E->GetTop(), E->GetLeft() + E->GetWidth(), E->GetTop() + E->GetHeight()};
  const int CW = E->GetWidth(), CH = E->GetHeight();
  const TRect VB = E->VScrollBar()->BoundsRect();
  // The corner between the bars, a point of each bar, the text.
  ExpectAreaMatchesGolden(Area, "memo_scroll_bars.png",
                          {{VB.Left + 4, CH - 4}, {VB.Left + 8, CH / 2}, {CW / 2, CH - 6}, {10, 10}, {30, 20}});
  const COLORREF Corner = D().ScreenPixel(Form->ClientToScreen({E->GetLeft() + VB.Left + 4, E->GetTop() + CH - 4}).X,
                                          Form->ClientToScreen({E->GetLeft() + VB.Left + 4, E->GetTop() + CH - 4}).Y);
  EXPECT_EQ(Corner, ColorToRGB(clBtnFace));
}

TEST_F(MemoTest, WithoutItsWindowTheTextIsPaintedAsRows) {
  TcxMemoProperties* P = Memo()->GetProperties();
  struct TCase {
    bool WordWrap;
    const char* Text;
    int RowsWithInk;  // of the first four rows
  };
  const TCase Cases[] = {
      {true, "one\r\ntwo\r\nthree", 3},
      {false, "one\r\ntwo\r\nthree", 3},
      {true, "a long first line that wraps onto the next rows of the cell", 3},
      {false, "a long first line that wraps onto the next rows of the cell", 1},
      {true, "", 0},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Text);
    P->SetWordWrap(T.WordWrap);
    TBitmap B;
    B.SetSize(120, 80);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(TRect{0, 0, 120, 80});
    TcxCanvas C(B.Canvas());
    std::unique_ptr<TcxCustomEditViewData> D = P->CreateViewData(Memo()->GetStyle(), /*AIsInplace=*/true);
    std::unique_ptr<TcxCustomEditViewInfo> V = P->CreateViewInfo();
    V->Font = Memo()->GetStyle()->GetVisibleFont();
    V->TextColor = clBlack;
    V->BackgroundColor = clWhite;
    D->ComputeViewInfo(&C, TRect{0, 0, 120, 80}, TPoint{-1, -1}, 0, TShiftState(), V.get(), false);
    D->DisplayValueToViewInfo(&C, Variant(AnsiString(T.Text)), V.get());
    V->DrawOn(&C);
    C.AssignFont(Memo()->GetStyle()->GetVisibleFont());
    const int Row = C.TextHeight("Wg");
    int Inked = 0;
    for (int R = 0; R < 4; ++R) {
      bool Ink = false;
      for (int Y = 1 + R * Row; Y < 1 + (R + 1) * Row && !Ink; ++Y)
        for (int X = 0; X < 118 && !Ink; ++X) Ink = GetRValue(ColorToRGB(B.Canvas()->GetPixel(X, Y))) < 100;
      Inked += Ink ? 1 : 0;
    }
    EXPECT_EQ(Inked, T.RowsWithInk);
  }
}

// A host or a filter shows one text of a memo value: its first line, at
// most 250 characters; the filter editor reads it through the memo's
// properties, whatever kind of editor holds the value.
TEST_F(MemoTest, AFilterShowsTheFirstLineOfAMemoValueAtMost250Characters) {
  const TcxCustomFilterEditHelper* H = GetFilterEditsController().FindHelper(TcxMemoProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  TcxTextEdit* Filter = Ed("TextLeft");
  TcxMemoProperties* P = Memo()->GetProperties();
  struct TCase {
    AnsiString Value, Shown;
  };
  const TCase Cases[] = {
      {"one\r\ntwo", "one"},
      {AnsiString(300, 'x'), AnsiString(250, 'x')},
      {"cr\ronly", "cr"},
      {"lf\nonly", "lf"},
      {AnsiString(260, 'y') + "\r\nz", AnsiString(250, 'y')},
      {"", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Value.substr(0, 12));
    Filter->SetEditValue(Variant(C.Value));
    AnsiString Text;
    Variant Value;
    H->GetFilterValue(Filter, P, Text, Value);
    EXPECT_EQ(Text, C.Shown);
    EXPECT_EQ(VarToStr(Value), C.Value) << "the value itself stays whole";
    EXPECT_EQ(P->GetDisplayTextW(Variant(C.Value), /*AFullText=*/true), C.Value);
  }
  AnsiString Text;
  Variant Value;
  Filter->SetEditValue(Null());
  H->GetFilterValue(Filter, P, Text, Value);
  EXPECT_EQ(Text, "") << "no value, no text";
}

namespace {
// A binding that reports BLOB data or not.
struct TMemoBinding : public TcxCustomEditDefaultValuesProvider {
  bool Blob = false;
  bool IsBlob() override { return Blob; }
  bool IsDisplayFormatDefined(bool) override { return true; }
};
}  // namespace

// A memo leaves the display format to its binding unless the binding holds
// BLOB data; it never takes the provider's display format for its rows.
TEST_F(MemoTest, AMemoLeavesTheFormatToItsBindingUnlessTheBindingHoldsABlob) {
  TcxMemoProperties P(nullptr);
  const TcxCustomEditProperties& Any = P;
  EXPECT_TRUE(Any.UsesProviderFormat(false)) << "no binding";
  TMemoBinding Binding;
  P.SetDefaultValuesProvider(&Binding);
  for (bool Blob : {false, true}) {
    SCOPED_TRACE(Blob);
    Binding.Blob = Blob;
    for (bool Focused : {false, true}) EXPECT_EQ(Any.UsesProviderFormat(Focused), !Blob);
    EXPECT_FALSE(P.UsesProviderDisplayFormat()) << "the same answer focused or not";
  }
  P.SetDefaultValuesProvider(nullptr);
}

// The inner memo is reached as IcxInnerMemo: the caret by column and line,
// and the window's multi-line settings, which follow the properties.
TEST_F(MemoTest, TheInnerMemoPutsTheCaretByColumnAndLine) {
  TcxMemo* E = Memo();
  Clear(E);
  E->GetLines()->SetText("one\ntwo\nthree");
  IcxInnerMemo* M = E->InnerMemo();
  ASSERT_NE(M, nullptr);
  struct TCase {
    TPoint Caret;
    int Index;
    const char* Typed;
  };
  const TCase Cases[] = {
      {{2, 1}, 7, "one\r\ntwXo\r\nthree"},
      {{0, 0}, 0, "Xone\r\ntwo\r\nthree"},
      {{5, 2}, 15, "one\r\ntwo\r\nthreeX"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Index);
    E->GetLines()->SetText("one\ntwo\nthree");
    M->SetCaretPos(C.Caret);
    EXPECT_EQ(SelStart(E), C.Index);
    EXPECT_EQ(SelLength(E), 0);
    EXPECT_EQ(M->GetCaretPos(), C.Caret);
    Type("X");
    EXPECT_EQ(TextOf(E), C.Typed);
  }
  EXPECT_EQ(M->GetLines(), E->GetLines());
  TcxMemoProperties* P = E->GetProperties();
  P->SetScrollBars(ssVertical);
  P->SetWordWrap(false);
  P->SetWantReturns(false);
  P->SetWantTabs(true);
  Pump();
  EXPECT_EQ(M->GetScrollBars(), ssVertical);
  EXPECT_FALSE(M->GetWordWrap());
  EXPECT_FALSE(M->GetWantReturns());
  EXPECT_TRUE(M->GetWantTabs());
  const LONG Style = GetWindowLongA(E->InnerTextEdit()->Handle(), GWL_STYLE);
  EXPECT_TRUE(Style & WS_VSCROLL);
  EXPECT_FALSE(Style & ES_WANTRETURN) << "the window was made anew";
  EXPECT_TRUE(Style & ES_AUTOHSCROLL) << "no wrap";
  EXPECT_EQ(TextOf(E), "one\r\ntwo\r\nthreeX") << "the text outlives the new window";
}

namespace {
// A form whose handlers a memo's description names.
class TMemoHostForm : public TForm {
  SX_CLASS(TMemoHostForm, TForm)
public:
  static void Published(TPublished<TMemoHostForm>& P) { P.Method("Heard", &TMemoHostForm::Heard); }
  explicit TMemoHostForm(TComponent* AOwner) : TForm(AOwner) {}
  void Heard(TObject*) {}
};

// The text without carriage returns, as the descriptions here are written.
AnsiString Unix(AnsiString S) {
  S.erase(std::remove(S.begin(), S.end(), '\r'), S.end());
  return S;
}

// Whether every line of Want appears in Text, in Want's order (other lines
// may come between).
bool HasLinesInOrder(const AnsiString& Text, const AnsiString& Want) {
  size_t At = 0, From = 0;
  while (From < Want.size()) {
    const size_t End = Want.find('\n', From);
    const AnsiString Line = Want.substr(From, End - From + 1);
    At = Text.find(Line, At);
    if (At == AnsiString::npos) return false;
    At += Line.size();
    From = End == AnsiString::npos ? Want.size() : End + 1;
  }
  return true;
}

// Reads the description into a new host form, writes the form and reads
// that into another, which must write the same.
AnsiString ReadWriteRead(const AnsiString& Description, std::unique_ptr<TMemoHostForm>& Host) {
  RegisterClass(TMemoHostForm::StaticClass());
  Host = std::make_unique<TMemoHostForm>(nullptr);
  TextToComponent(Description, Host.get());
  const AnsiString Written = ComponentToText(Host.get());
  auto Again = std::make_unique<TMemoHostForm>(nullptr);
  TextToComponent(Written, Again.get());
  EXPECT_EQ(ComponentToText(Again.get()), Written) << "read again, written the same";
  return Unix(Written);
}
}  // namespace

// A memo's description carries its text as Lines, empty lines kept (an
// older one's Text still reads), and its properties' alignment as a plain
// alignment; every setting read comes back in the same words.
TEST_F(MemoTest, ADescriptionCarriesTheLinesAndEverySettingReadsBack) {
  const AnsiString Description = "object Host: TMemoHostForm\n"
                                 "  object Written: TcxMemo\n"
                                 "    Properties.Alignment = taRightJustify\n"
                                 "    Properties.ImeMode = imClose\n"
                                 "    Properties.ImeName = 'Latin'\n"
                                 "    Properties.MaxLength = 40\n"
                                 "    Properties.OEMConvert = True\n"
                                 "    Lines.Strings = (\n"
                                 "      ''\n"
                                 "      'second'\n"
                                 "      ''\n"
                                 "      'fourth')\n"
                                 "  end\n"
                                 "end\n";
  std::unique_ptr<TMemoHostForm> Host;
  const AnsiString Written = ReadWriteRead(Description, Host);
  auto* A = sxtest::Named<TcxMemo>(Host.get(), "Written");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetText(), "\r\nsecond\r\n\r\nfourth");
  EXPECT_EQ(VarToStr(A->GetEditValue()), "\r\nsecond\r\n\r\nfourth") << "the lines are the value";
  TcxMemoProperties* P = A->GetProperties();
  EXPECT_EQ(P->GetAlignment()->GetHorz(), taRightJustify);
  EXPECT_EQ(P->GetImeName(), "Latin");
  EXPECT_TRUE(P->GetOEMConvert());
  EXPECT_EQ(PropType(P, "Alignment"), tkEnumeration) << "a plain alignment, no vertical part";
  const size_t From = Description.find("    Properties.Alignment");
  EXPECT_TRUE(HasLinesInOrder(Written, Description.substr(From, Description.find("  end") - From))) << Written;
  EXPECT_EQ(Written.find("Text ="), AnsiString::npos) << "the text is stored once";
  // The editor's input method follows its properties'.
  EXPECT_EQ(A->GetImeMode(), imClose);
  EXPECT_EQ(A->GetImeName(), "Latin");

  // An older description with Text reads, and is written with Lines; an
  // empty memo writes neither.
  const AnsiString Older = ReadWriteRead("object Host: TMemoHostForm\n"
                                         "  object Older: TcxMemo\n"
                                         "    Text = 'kept'\n"
                                         "  end\n"
                                         "  object Empty: TcxMemo\n"
                                         "  end\n"
                                         "end\n",
                                         Host);
  EXPECT_EQ(sxtest::Named<TcxMemo>(Host.get(), "Older")->GetText(), "kept");
  EXPECT_NE(Older.find("    Lines.Strings = (\n      'kept')\n"), AnsiString::npos) << Older;
  EXPECT_EQ(Older.find("Lines", Older.find("object Empty")), AnsiString::npos) << Older;
}

// Reversed line breaks (LF CR) become two line breaks each; CR LF pairs,
// those of empty lines too, stay as they are. The platform's own edit
// control would turn a stray CR or LF into a line break itself, so the
// text that reaches it is what shows the rule.
TEST_F(MemoTest, OnlyReversedLineBreaksAreDoubledWhenPasted) {
  struct TCase {
    const char* Pasted;
    const char* Entered;
  };
  const TCase Cases[] = {
      {"x\n\ry\n\r", "x\r\n\r\ny\r\n\r\n"},
      {"a\r\n\r\nb", "a\r\n\r\nb"},
      {"a\r\n\r\n\r\n", "a\r\n\r\n\r\n"},
      {"\n\r\n\r", "\r\n\r\n\r\n\r\n"},
      {"a\r\nb\n\rc", "a\r\nb\r\n\r\nc"},
      {"\n\r\n", "\r\n\r\n\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Entered);
    EXPECT_EQ(NormalizeReplacedLineBreaks(C.Pasted), C.Entered);
  }
  TcxMemo* E = Memo();
  for (const char* Pasted : {"a\r\n\r\nb", "x\n\ry"}) {
    SCOPED_TRACE(Pasted);
    Clear(E);
    Clipboard()->SetAsText(Pasted);
    Keys({'V'}, /*Ctrl=*/true);
    EXPECT_EQ(TextOf(E), NormalizeReplacedLineBreaks(Pasted));
    EXPECT_EQ(E->GetLines()->GetCount(), 3);
  }
}

// Each of the two roads a text takes into the memo doubles a reversed line
// break on its own: the inner memo's EM_REPLACESEL (the user's paste) and
// the editor's own entry of a text (a program's paste). The platform's edit
// control breaks a stray LF itself, so "a LF CR LF b" shows three line
// breaks when doubled and two when not.
TEST_F(MemoTest, EachRoadIntoTheMemoDoublesAReversedLineBreakOnItsOwn) {
  TcxMemo* E = Memo();
  const char* const Pasted = "a\n\r\nb";
  SCOPED_TRACE("EM_REPLACESEL");
  Clear(E);
  SendMessageA(E->InnerTextEdit()->Handle(), EM_REPLACESEL, 1, LPARAM(Pasted));
  Pump();
  EXPECT_EQ(E->GetLines()->GetCount(), 4) << TextOf(E);

  SCOPED_TRACE("the editor's entry");
  Clear(E);
  Clipboard()->SetAsText(Pasted);
  E->PasteFromClipboard();
  Pump();
  EXPECT_EQ(E->GetLines()->GetCount(), 4) << TextOf(E);
  EXPECT_EQ(VarToStr(E->GetEditValue()), NormalizeReplacedLineBreaks(Pasted)) << "the value too";
}

// The memo's properties publish their list and, besides it, only the
// settings of the editor properties' base; the memo publishes its list,
// with no edit value, auto size or Enter beep among it.
TEST(MemoPublished, TheMemoAndItsPropertiesPublishTheirLists) {
  const std::set<std::string> PropertiesList = {
      "Alignment", "AssignedValues", "AutoSelect", "CharCase", "ClearKey", "HideSelection", "ImeMode", "ImeName",
      "MaxLength", "OEMConvert", "ReadOnly", "ScrollBars", "VisibleLineCount", "WantReturns", "WantTabs",
      "WordWrap", "OnChange", "OnEditValueChanged", "OnValidate"};
  const std::set<std::string> BaseSettings = {"BeepOnError",  "Buttons",     "ClickKey",
                                              "ImmediatePost", "Transparent", "UseLeftAlignmentOnEditing",
                                              "UseMouseWheel", "ValidateOnEnter", "OnButtonClick"};
  std::set<std::string> Published;
  for (const TPropInfo* P : GetPropList(TcxMemoProperties::StaticClass())) Published.insert(P->Name);
  for (const std::string& N : PropertiesList) EXPECT_TRUE(Published.count(N)) << N;
  for (const std::string& N : Published) EXPECT_TRUE(PropertiesList.count(N) || BaseSettings.count(N)) << N;

  const char* const MemoList[] = {
      "Lines",      "Properties", "Align",       "Anchors",   "Constraints", "DragCursor",    "DragKind",
      "DragMode",   "Enabled",    "ImeMode",     "ImeName",   "ParentColor", "ParentFont",    "ParentShowHint",
      "PopupMenu",  "ShowHint",   "Style",       "StyleDisabled", "StyleFocused", "StyleHot", "TabOrder",
      "TabStop",    "Visible",    "OnClick",     "OnContextPopup", "OnDblClick", "OnDragDrop",  "OnDragOver",
      "OnEditing",  "OnEndDock",  "OnEndDrag",   "OnEnter",   "OnExit",      "OnKeyDown",     "OnKeyPress",
      "OnKeyUp",    "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp", "OnStartDock",
      "OnStartDrag"};
  for (const char* N : MemoList) EXPECT_TRUE(IsPublishedProp(TcxMemo::StaticClass(), N)) << N;
  for (const char* N : {"EditValue", "AutoSize", "BeepOnEnter"})
    EXPECT_FALSE(IsPublishedProp(TcxMemo::StaticClass(), N)) << N;
}

// Every control setting the memo publishes, each away from its default,
// reads into the memo and writes back in the same words. (The memo's input
// method follows its properties', and the parent colour is the
// container's: their descriptions are tested with those. The tab stop is
// the container's setting, so it comes first.)
TEST_F(MemoTest, ADescriptionSettingTheMemosControlSettingsWritesBackEqual) {
  const AnsiString Description = "object Host: TMemoHostForm\n"
                                 "  object Settings: TcxMemo\n"
                                 "    TabStop = False\n"
                                 "    Lines.Strings = (\n"
                                 "      'set')\n"
                                 "    Align = alBottom\n"
                                 "    Anchors = [akLeft, akTop, akRight]\n"
                                 "    Constraints.MinHeight = 40\n"
                                 "    DragCursor = crHandPoint\n"
                                 "    DragKind = dkDock\n"
                                 "    DragMode = dmAutomatic\n"
                                 "    ParentFont = False\n"
                                 "    ParentShowHint = False\n"
                                 "    ShowHint = True\n"
                                 "    TabOrder = 0\n"
                                 "    Visible = False\n"
                                 "    OnClick = Heard\n"
                                 "    OnDblClick = Heard\n"
                                 "    OnEnter = Heard\n"
                                 "    OnExit = Heard\n"
                                 "    OnMouseEnter = Heard\n"
                                 "    OnMouseLeave = Heard\n";
  std::unique_ptr<TMemoHostForm> Host;
  const AnsiString Written = ReadWriteRead(Description + "  end\nend\n", Host);
  auto* M = sxtest::Named<TcxMemo>(Host.get(), "Settings");
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetAlign(), alBottom);
  EXPECT_EQ(M->GetDragKind(), dkDock);
  EXPECT_FALSE(M->GetVisible());
  EXPECT_TRUE(M->OnMouseLeave.Assigned());
  EXPECT_TRUE(HasLinesInOrder(Written, Description.substr(Description.find("    TabStop")))) << Written;
}

// A memo written as the top object of a description (as a clipboard copy
// of it is) carries no objects of its own parts, its bars, grip and inner
// window, which it makes itself: the description reads back into a memo.
TEST_F(MemoTest, AMemoWrittenAsTheTopObjectReadsBack) {
  auto M = std::make_unique<TcxMemo>(nullptr);
  M->SetName("Top");
  M->SetParent(Form.get());
  M->GetProperties()->SetScrollBars(ssBoth);
  for (int I = 0; I < 30; ++I) M->GetLines()->Add("line " + IntToStr(I));
  Pump();
  ASSERT_NE(M->VScrollBar(), nullptr) << "its bars exist";
  M->SetParent(nullptr);
  const AnsiString Written = ComponentToText(M.get());
  EXPECT_EQ(Written.find("  object "), AnsiString::npos) << Written;
  auto Again = std::make_unique<TcxMemo>(nullptr);
  TextToComponent(Written, Again.get());
  EXPECT_EQ(Again->GetLines()->GetText(), M->GetLines()->GetText());
  EXPECT_EQ(Again->GetProperties()->GetScrollBars(), ssBoth);
  EXPECT_EQ(ComponentToText(Again.get()), Written);
}

// Buttons are written only by a kind that publishes them (the button
// edit), and always: those it starts with, others, or none after they
// went. The memo, the text and the spin editors publish none, whatever
// buttons they hold.
TEST_F(MemoTest, OnlyAKindThatPublishesButtonsWritesThemAndAlways) {
  RegisterClasses({TcxMemo::StaticClass(), TcxTextEdit::StaticClass(), TcxSpinEdit::StaticClass(),
                   TcxButtonEdit::StaticClass()});
  struct TCase {
    const char* Why;
    std::function<TcxCustomEdit*()> Make;
    bool Written;
    int Buttons;  // after reading the description back; -1: not checked
  };
  const TCase Cases[] = {
      {"a memo", [] { return new TcxMemo(nullptr); }, false, -1},
      {"a text editor", [] { return new TcxTextEdit(nullptr); }, false, -1},
      {"a memo given a button",
       [] {
         auto* M = new TcxMemo(nullptr);
         M->GetProperties()->GetButtons()->AddButton();
         return M;
       },
       false, -1},
      {"a button editor whose buttons went",
       [] {
         auto* E = new TcxButtonEdit(nullptr);
         E->GetProperties()->GetButtons()->Clear();
         return E;
       },
       true, 0},
      {"a button editor given another button",
       [] {
         auto* E = new TcxButtonEdit(nullptr);
         E->GetProperties()->GetButtons()->AddButton();
         return E;
       },
       true, 2},
      {"a button editor, its button as made", [] { return new TcxButtonEdit(nullptr); }, true, 1},
      {"a spin editor, buttons as made", [] { return new TcxSpinEdit(nullptr); }, false, -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    std::unique_ptr<TcxCustomEdit> Edit(C.Make());
    Edit->SetName("E");
    const AnsiString Written = ComponentToText(Edit.get());
    EXPECT_EQ(Written.find("Buttons") != AnsiString::npos, C.Written) << Written;
    std::unique_ptr<TcxCustomEdit> Again(static_cast<TcxCustomEdit*>(Edit->ClassType()->Create(nullptr)));
    TextToComponent(Written, Again.get());
    if (C.Buttons >= 0) {
      EXPECT_EQ(Again->GetProperties()->GetButtons()->Count(), C.Buttons);
    }
    EXPECT_EQ(ComponentToText(Again.get()), Written);
  }
}
