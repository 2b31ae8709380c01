// The memo on the demonstration form: Enter and Tab as text or not,
// reversed line breaks doubled, MaxLength cutting a paste, Ctrl+A, and a
// single display text from a value of several lines.
#include "fields/simple/SimpleEditTest.h"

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
  EXPECT_EQ(P->GetDisplayText(Variant(AnsiString("one\r\ntwo"))), "one");
  EXPECT_EQ(P->GetDisplayText(Variant(AnsiString("one\r\ntwo")), true), "one\r\ntwo");
  EXPECT_EQ(P->GetDisplayText(Variant(AnsiString(300, 'x'))).size(), 250u);
  P->SetVisibleLineCount(-4);
  EXPECT_EQ(P->GetVisibleLineCount(), 0);
}
