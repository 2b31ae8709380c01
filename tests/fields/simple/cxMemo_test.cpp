// The memo on the demonstration form: Enter and Tab as text or not,
// reversed line breaks doubled, MaxLength cutting a paste, Ctrl+A, and a
// single display text from a value of several lines.
#include "fields/simple/SimpleEditTest.h"

#include <string>
#include "controls/base/cxGraphics.h"
#include "platform/win/EditControl.h"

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
