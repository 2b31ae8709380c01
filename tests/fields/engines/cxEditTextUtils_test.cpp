// Text rows and text layout: rows by width and breaks, placing, drawing with
// ellipsis and selection at chosen pixels, and a kept layout that owns its
// text.
#include "fields/text/cxEditTextUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/ControlsTestSupport.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"

namespace {

using cxtest::TPaintBox;

class TextLayoutTest : public ::testing::Test {
protected:
  TextLayoutTest() : Box(240, 120, clWhite) {
    Bitmap()->Canvas()->Font()->SetName("Arial");
    Bitmap()->Canvas()->Font()->SetHeight(-12);
    Bitmap()->Canvas()->Font()->SetColor(clBlack);
    Bitmap()->Canvas()->RequiredState({csHandleValid, csFontValid});
  }
  TBitmap* Bitmap() { return Box.Bitmap(); }
  HDC Dc() { return Bitmap()->Canvas()->GetHandle(); }
  Integer Extent(const std::string& S) {
    TSize Size;
    GetTextExtentPoint32A(Dc(), S.data(), Integer(S.size()), &Size);
    return Size.cx;
  }
  // The rows' texts of Text laid out Width wide (tall enough for all).
  std::vector<std::string> Rows(const std::string& Text, Integer Width, DWORD Flags, Integer MaxRows = 0,
                                bool* Whole = nullptr) {
    TcxTextLayoutParams P;
    MakeTextLayoutParams(Dc(), Flags, P);
    TcxTextRows R;
    Integer Count = 0;
    const bool Done = BuildTextRows(Dc(), Text, {0, 0, Width, 1000}, P, R, Count, MaxRows);
    if (Whole) *Whole = Done;
    std::vector<std::string> Out;
    for (Integer I = 0; I < Count; ++I) Out.push_back(Text.substr(size_t(R[size_t(I)].StartOffset), size_t(R[size_t(I)].Length)));
    return Out;
  }
  // Ink (non-white) pixels inside a rectangle.
  int Ink(const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (Box.Pixel(X, Y) != clWhite) ++N;
    return N;
  }
  void Shot(const char* Name) {
    if (const char* Dir = std::getenv("SX_SHOTS_DIR")) Box.SavePng(std::string(Dir) + "/" + Name + ".png", 3);
  }
  TPaintBox Box;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(TextLayoutTest, RowsBreakAtWordsLinesAndWidths) {
  const Integer TwoWords = Extent("aaa bbb ") + 1;
  EXPECT_EQ(Rows("aaa bbb ccc", TwoWords, tlfWordWrap), (V{"aaa bbb ", "ccc"}));
  EXPECT_EQ(Rows("aaa bbb ccc", TwoWords, tlfJustify), (V{"aaa bbb", "ccc"}));  // trailing breaks dropped
  // A word wider than the row stays whole, unless long words break.
  const Integer Narrow = Extent("abcd") + 1;
  EXPECT_EQ(Rows("abcdefgh ij", Narrow, tlfWordWrap), (V{"abcdefgh ", "ij"}));
  EXPECT_EQ(Rows("abcdefgh ij", Narrow, tlfWordWrap | tlfBreakLongWords), (V{"abcd", "efgh ", "ij"}));
  EXPECT_EQ(Rows("abc", 1, tlfWordWrap | tlfBreakLongWords), (V{"a", "b", "c"}));  // at least one character
  // Hard breaks: the pair ends a row and spaces after it stay; spaces after a
  // width break go.
  EXPECT_EQ(Rows("ab\r\n  cd", 1000, tlfWordWrap), (V{"ab", "  cd"}));
  EXPECT_EQ(Rows("ab\r\n\r\ncd", 1000, 0), (V{"ab", "", "cd"}));
  // The space that overflows is the row's last break; the spaces after it go.
  EXPECT_EQ(Rows("aaa    bbb", Extent("aaa ") + 1, tlfWordWrap), (V{"aaa  ", "bbb"}));
  EXPECT_EQ(Rows("ab\r\ncd", 1000, tlfSingleLine), (V{"ab\r\ncd"}));
  // A maximum row count stops the layout and says text was left.
  bool Whole = true;
  EXPECT_EQ(Rows("a\nb\nc", 1000, 0, 2, &Whole), (V{"a", "b"}));
  EXPECT_FALSE(Whole);
  Rows("a\nb", 1000, 0, 2, &Whole);
  EXPECT_TRUE(Whole);
}

TEST_F(TextLayoutTest, JustifyLeavesParagraphEndsAlone) {
  TcxTextLayoutParams P;
  MakeTextLayoutParams(Dc(), tlfJustify, P);
  TcxTextRows R;
  Integer Count = 0;
  const std::string Text = "aa bb cc dd\r\nee ff";
  BuildTextRows(Dc(), Text, {0, 0, Extent("aa bb ") + 2, 1000}, P, R, Count, 0);
  ASSERT_EQ(Count, 3);
  EXPECT_EQ(R[0].BreakCount, 1);  // "aa bb": one break inside
  EXPECT_EQ(R[1].BreakCount, 0);  // "cc dd" ends its paragraph
  EXPECT_EQ(R[2].BreakCount, 0);  // the text's last row
  MakeTextLayoutParams(Dc(), tlfDistribute, P);
  BuildTextRows(Dc(), Text, {0, 0, Extent("aa bb ") + 2, 1000}, P, R, Count, 0);
  EXPECT_EQ(R[1].BreakCount, 1);  // distribute stretches every row with breaks
}

TEST_F(TextLayoutTest, PlacingByAlignment) {
  TcxTextLayoutParams P;
  TcxTextRows R;
  Integer Count = 0;
  const TRect Area{10, 10, 210, 110};
  MakeTextLayoutParams(Dc(), tlfRight | tlfBottom, P);
  BuildTextRows(Dc(), "x\ny", Area, P, R, Count, 0);
  PlaceTextRows(Dc(), Area, P, Count, R);
  EXPECT_EQ(R[0].Left, 210 - R[0].Width);
  EXPECT_EQ(R[1].Top, 110 - P.RowStep);
  MakeTextLayoutParams(Dc(), tlfHCenter | tlfVCenter, P);
  PlaceTextRows(Dc(), Area, P, Count, R);
  EXPECT_EQ(R[0].Left, 10 + (200 - R[0].Width) / 2);
  EXPECT_EQ(R[0].Top, 10 + (100 - 2 * P.RowStep) / 2);
  MakeTextLayoutParams(Dc(), tlfVDistribute, P);
  const Integer Normal = P.RowStep;
  PlaceTextRows(Dc(), Area, P, 1, R);
  EXPECT_EQ(R[0].Top, 10);  // one row stays at the top
  PlaceTextRows(Dc(), Area, P, 2, R);
  EXPECT_EQ(R[1].Top, 10 + (100 - P.FontHeight));  // the last row at the bottom
  EXPECT_GT(P.RowStep, Normal);
  MakeTextLayoutParams(Dc(), tlfRight | tlfClampLeft, P);
  R[0].Width = 500;
  PlaceTextRows(Dc(), Area, P, 1, R);
  EXPECT_EQ(R[0].Left, 10);
}

TEST_F(TextLayoutTest, DrawsTheEllipsisAndTheSelectionWhereTheyBelong) {
  const std::string Text = "The quick brown fox jumps over the lazy dog";
  TRect Area{4, 4, 124, 24};
  DrawLayoutText(Dc(), Text, Area, tlfEndEllipsis | tlfSingleLine, 4, 5, clBlue, clWhite);
  // Below it the same text justified: the first row reaches the right edge.
  TRect Justified{4, 40, 124, 110};
  const Integer Height = DrawLayoutText(Dc(), Text, Justified, tlfJustify);
  Shot("layout-ellipsis-selection");
  EXPECT_GT(Height, 2 * 12);
  EXPECT_GT(Ink({114, 40, 124, 52}), 0);
  EXPECT_EQ(Ink({124, 40, 240, 110}), 0);
  // The selection "quick" is a blue run starting at the width of "The ".
  const Integer SelLeft = 4 + Extent("The ");
  const Integer SelRight = 4 + Extent("The quick");
  EXPECT_EQ(Box.Pixel(SelLeft + 1, 6), clBlue);
  EXPECT_EQ(Box.Pixel(SelRight - 1, 6), clBlue);
  EXPECT_NE(Box.Pixel(SelRight + 1, 6), clBlue);
  EXPECT_EQ(Box.Pixel(SelLeft - 1, 6), clWhite);
  // Nothing is drawn right of the rectangle; the dots end the row inside it.
  EXPECT_EQ(Ink({124, 0, 240, 40}), 0);
  const Integer DotsWidth = Extent("...");
  EXPECT_GT(Ink({124 - DotsWidth - 4, 4, 124, 24}), 0);
}

TEST_F(TextLayoutTest, ASelectionOutsideTheTextDrawsNoHighlight) {
  for (Integer SelStart : {Integer(-1), Integer(5), Integer(100)}) {
    TPaintBox Fresh(120, 30, clWhite);
    Fresh.Bitmap()->Canvas()->Font()->SetName("Arial");
    TRect Area{0, 0, 120, 30};
    DrawCanvasLayoutText(Fresh.Bitmap()->Canvas(), "hello", Area, tlfSingleLine, SelStart, 3, clBlue, clWhite);
    for (int X = 0; X < 120; ++X) ASSERT_NE(Fresh.Pixel(X, 6), clBlue) << SelStart;
  }
}

TEST_F(TextLayoutTest, CalcRectMeasuresWithoutDrawing) {
  TRect R{0, 0, 1000, 0};
  const Integer Height = DrawLayoutText(Dc(), "ab\r\ncd", R, tlfCalcRect | tlfSingleLine);
  EXPECT_EQ(R.Right, Extent("ab\r\ncd"));
  EXPECT_GT(Height, 0);
  EXPECT_EQ(Ink({0, 0, 240, 120}), 0);
  TRect Wrapped{0, 0, Extent("aaa bbb ") + 1, 0};
  EXPECT_EQ(DrawLayoutText(Dc(), "aaa bbb ccc", Wrapped, tlfCalcRect | tlfWordWrap | tlfReturnRowCount), 2);
  EXPECT_LE(Wrapped.Right, Extent("aaa bbb ") + 1);
}

TEST_F(TextLayoutTest, AKeptLayoutDrawsItsOwnTextAfterTheCallersChanged) {
  auto Caller = std::make_unique<std::string>("kept text");
  TcxTextOutData Data;
  Data.Text = *Caller;
  DrawTextOutData(Dc(), Data, {0, 0, 200, 30}, tlfSingleLine);
  ASSERT_TRUE(Data.IsLaidOut);
  const int First = Ink({0, 0, 200, 30});
  EXPECT_GT(First, 0);
  *Caller = std::string(1000, 'W');  // the caller's text changes and goes
  Caller.reset();
  Bitmap()->Canvas()->Brush()->SetColor(clWhite);
  Bitmap()->Canvas()->FillRect({0, 0, 240, 120});
  DrawTextOutData(Dc(), Data, {0, 0, 200, 30}, tlfSingleLine);
  EXPECT_EQ(Ink({0, 0, 200, 30}), First);
}

TEST_F(TextLayoutTest, HostileTextsAndRectangles) {
  TRect Empty{10, 10, 10, 40};
  EXPECT_EQ(DrawLayoutText(Dc(), "abc", Empty, tlfWordWrap), 0);
  TRect Inverted{50, 50, 10, 10};
  EXPECT_EQ(DrawLayoutText(Dc(), "abc", Inverted, tlfWordWrap), 0);
  TRect Any{0, 0, 100, 100};
  EXPECT_EQ(DrawLayoutText(Dc(), "", Any, tlfWordWrap), 0);
  const std::string Breaks(2000, '\n');
  TRect Tall{0, 0, 100, 100000};
  EXPECT_EQ(DrawLayoutText(Dc(), Breaks, Tall, tlfReturnRowCount), 2000);
  EXPECT_EQ(Rows(std::string(5000, ' '), 50, tlfWordWrap).size(), 1u);
  std::string Line(1 << 20, 'x');
  for (size_t I = 7; I < Line.size(); I += 8) Line[I] = ' ';
  TRect Small{0, 0, 200, 40};
  EXPECT_GT(DrawLayoutText(Dc(), Line, Small, tlfEndEllipsis | tlfSingleLine), 0);
  EXPECT_GT(DrawLayoutText(Dc(), Line, Small, tlfWordWrap | tlfReturnRowCount), 0);
}

TEST_F(TextLayoutTest, FarEastTextBreaksInsideWordsAndKeepsCharactersWhole) {
  TAnsiCodePageOverride Chinese(936);
  const std::string Text = "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0";  // five two-byte characters
  const auto Out = Rows(Text, Extent("\xD6\xD0\xCE\xC4") + 1, tlfWordWrap);
  ASSERT_GE(Out.size(), 2u);
  for (const auto& Row : Out) EXPECT_EQ(Row.size() % 2, 0u) << "a row cut a character in half";
  EXPECT_TRUE(IsSpecialCharSetText(134, "\xD6\xD0"));
  EXPECT_FALSE(IsSpecialCharSetText(134, "ab"));
  EXPECT_FALSE(IsSpecialCharSetText(0, "\xD6\xD0"));
}
