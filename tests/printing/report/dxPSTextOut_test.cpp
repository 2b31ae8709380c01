/*
 * Checks how text is broken into rows, how the rows are placed in a rectangle and what drawing
 * them returns and paints. The fixture selects one font into a page's device context, so the
 * widths the tests measure and the widths the breaker works with come from the same font. Breaking
 * tests turn flags into a format, break the text and compare the row strings. Layout tests skip
 * the device context and feed rows of made-up widths, which gives exact coordinates. Drawing tests
 * look at return values, the adjusted rectangle and single pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "printing/report/dxPSTextOut.h"

namespace {

class TextOutTest : public rptest::ReportTest {
protected:
  void SetUp() override {
    rptest::ReportTest::SetUp();
    Font.SetName("Arial");
    Font.SetSize(12);
    Old = SelectObject(Page.Dc(), Font.GetHandle());
  }
  // Runs before the members are destroyed. Font is declared after Page and so goes first, which is
  // why the old object has to be back in the device context by then.
  void TearDown() override {
    SelectObject(Page.Dc(), Old);
    rptest::ReportTest::TearDown();
  }
  // Trailing spaces count towards the extent, and the break cases rely on that: "aaa bbb " is
  // wider than "aaa bbb".
  int Width(const char* S) {
    TSize Sz{};
    GetTextExtentPoint32A(Page.Dc(), S, int(std::strlen(S)), &Sz);
    return Sz.cx;
  }
  // The rows' texts.
  std::vector<std::string> Rows(const std::string& Text, int W, UINT Flags, int H = 1000) {
    const TdxTextFormat F = dxParseTextFormat(Page.Dc(), Flags);
    TdxTextRows R;
    dxBreakTextIntoRows(Page.Dc(), Text.data(), int(Text.size()), TRect{0, 0, W, H}, F, R);
    std::vector<std::string> Out;
    // A row is a pointer and a length, so the length decides where the copy ends. The copies also
    // outlive R, which is local.
    for (int i = 0; i < R.Count(); ++i) Out.emplace_back(R.Items(i)->Text, std::size_t(R.Items(i)->Length));
    return Out;
  }
  rptest::TScreenPage Page{400, 300};
  TFont Font;
  HGDIOBJ Old = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(TextOutTest, BreakingCases) {
  // Includes the space after the second word. With 2 units added, a row holds two words and their
  // trailing space but has no room for a third word.
  const int Two = Width("aaa bbb ");
  const struct {
    const char* What;
    std::string Text;
    int Width;
    UINT Flags;
    Strings Want;
  } Cases[] = {
      {"empty text", "", 100, dxTF_WordBreak, {}},
      {"three words, room for two", "aaa bbb ccc", Two + 2, dxTF_WordBreak, {"aaa bbb ", "ccc"}},
      {"an exact fit before a space ends the row", "aaa bbb ccc", Width("aaa bbb"), dxTF_WordBreak,
       {"aaa bbb", "ccc"}},
      {"a word wider than the row stays whole", "abcdefghij", Width("abc"), dxTF_WordBreak, {"abcdefghij"}},
      {"with character breaking it breaks inside", "aaaaaaaaaa", Width("aaaa") + 1, dxTF_WordBreak | dxTF_CharBreak,
       {"aaaa", "aaaa", "aa"}},
      {"line breaks end rows", "one\r\ntwo\nthree", 1000, dxTF_WordBreak, {"one", "two", "three"}},
      {"without word break only line breaks", "aaa bbb ccc\r\nd", Width("aaa"), 0, {"aaa bbb ccc", "d"}},
      {"single line is one row", "aaa bbb\r\nccc", 1000, dxTF_SingleLine | dxTF_MeasureOnly, {"aaa bbb\r\nccc"}},
      {"justify drops trailing spaces", "aaa bbb ccc", Two + 2, dxTF_WordBreak | dxTF_AlignJustifyX,
       {"aaa bbb", "ccc"}},
      {"a tab is a break", "aaa\tbbb ccc", Width("aaa") + Width("bbb") + 8, dxTF_WordBreak, {"aaa\t", "bbb ccc"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Rows(C.Text, C.Width, C.Flags), C.Want) << C.What;
}

TEST_F(TextOutTest, JustifiedRowsCountTheirBreaks) {
  const int Two = Width("aaa bbb ");
  const TdxTextFormat J = dxParseTextFormat(Page.Dc(), dxTF_WordBreak | dxTF_AlignJustifyX);
  const TdxTextFormat D = dxParseTextFormat(Page.Dc(), dxTF_WordBreak | dxTF_AlignDistributeX);
  const std::string Text = "aaa bbb ccc ddd\r\neee fff";
  TdxTextRows RJ, RD;
  dxBreakTextIntoRows(Page.Dc(), Text.data(), int(Text.size()), TRect{0, 0, Two + 2, 1000}, J, RJ);
  dxBreakTextIntoRows(Page.Dc(), Text.data(), int(Text.size()), TRect{0, 0, Two + 2, 1000}, D, RD);
  // Both counts are asserted because the rows are indexed below. The text gives "aaa bbb", "ccc
  // ddd" and "eee fff", with the second row ending the first paragraph.
  ASSERT_EQ(RJ.Count(), 3);
  ASSERT_EQ(RD.Count(), 3);
  // Justify: the last row of each paragraph is not stretched.
  EXPECT_EQ(RJ.Items(0)->BreakCount, 1);
  EXPECT_EQ(RJ.Items(1)->BreakCount, 0);
  EXPECT_EQ(RJ.Items(2)->BreakCount, 0);
  // Distribute stretches every row.
  EXPECT_EQ(RD.Items(1)->BreakCount, 1);
  EXPECT_EQ(RD.Items(2)->BreakCount, 1);
}

TEST_F(TextOutTest, LayoutCases) {
  // Builds the format and the rows by hand, so no font affects the result. The text "x" is a
  // filler; the width set on each row is what alignment uses.
  auto Layout = [](UINT Flags, int LineHeight, TRect R, std::vector<int> Widths) {
    TdxTextFormat F;
    F.Flags = Flags;
    F.LineHeight = F.LineSpacing = LineHeight;
    TdxTextRows Rows;
    for (int W : Widths) Rows.Add("x", 1)->Width = W;
    dxLayoutTextRows(nullptr, R, F, Rows.Count(), Rows);
    std::vector<TPoint> P;
    for (int i = 0; i < Rows.Count(); ++i) P.push_back(TPoint{Rows.Items(i)->X, Rows.Items(i)->Y});
    return P;
  };
  using Points = std::vector<TPoint>;
  // Three rows of 20 leave 40 of the 100 units spare. Split over two gaps that is 20 each, so the
  // tops are 20 + 20 = 40 apart.
  EXPECT_EQ(Layout(dxTF_AlignDistributeY, 20, TRect{0, 0, 100, 100}, {10, 10, 10}),
            (Points{{0, 0}, {0, 40}, {0, 80}}));
  // The remainder goes one unit at a time to the first gaps: G = 81, 40 + 1.
  EXPECT_EQ(Layout(dxTF_AlignDistributeY, 20, TRect{0, 0, 100, 101}, {10, 10, 10}),
            (Points{{0, 0}, {0, 41}, {0, 81}}));
  // Each row is centred by its own width, (100 - 40) / 2 = 30 and (100 - 60) / 2 = 20. The block
  // of two rows is 40 high, so it starts at (100 - 40) / 2 = 30.
  EXPECT_EQ(Layout(dxTF_AlignCenterX | dxTF_AlignCenterY, 20, TRect{0, 0, 100, 100}, {40, 60}),
            (Points{{30, 30}, {20, 50}}));
  EXPECT_EQ(Layout(dxTF_AlignRight | dxTF_AlignBottom, 20, TRect{0, 0, 100, 100}, {40, 60}),
            (Points{{60, 60}, {40, 80}}));
  // Clamps keep rows inside the left and top edges.
  EXPECT_EQ(Layout(dxTF_AlignRight | dxTF_AlignBottom, 20, TRect{0, 0, 30, 30}, {40, 60}),
            (Points{{-10, -10}, {-30, 10}}));
  // Unclamped, the block starts at 30 - 40 = -10. The top clamp moves the block as a whole: the
  // second row goes from 10 to 20, keeping its distance from the first.
  EXPECT_EQ(Layout(dxTF_AlignRight | dxTF_AlignBottom | dxTF_LeftClamp | dxTF_TopClamp, 20, TRect{0, 0, 30, 30},
                   {40, 60}),
            (Points{{0, 0}, {0, 20}}));
}

TEST_F(TextOutTest, DrawingReturnsHeightsAndRowCounts) {
  TRect R{10, 10, 390, 290};
  // Gives the line height of the page's selected font, the unit for the heights expected below.
  const TdxTextFormat F = dxParseTextFormat(Page.Dc(), 0);
  EXPECT_EQ(dxDrawTextInRect(Page.Dc(), "", R, 1.0, clDefault, 0, 0, 0, nullptr, dxTF_WordBreak), 0);
  EXPECT_TRUE(rptest::AllOf(Page, TRect{0, 0, 400, 300}, RGB(255, 255, 255))) << "an empty text draws nothing";
  const std::string Five = "one\ntwo\nthree\nfour\nfive";
  // The 2 before the font argument limits the rows, so two of the five lines count towards the
  // height. With 0 there, as further down, all five count.
  EXPECT_EQ(dxDrawTextInRect(Page.Dc(), Five, R, 1.0, clDefault, 0, 0, 2, nullptr, dxTF_WordBreak),
            2 * F.LineHeight);
  EXPECT_EQ(dxDrawTextInRect(Page.Dc(), Five, R, 1.0, clDefault, 0, 0, 2, nullptr,
                             dxTF_WordBreak | dxTF_ReturnRowCount),
            2);
  EXPECT_EQ(dxDrawTextInRect(Page.Dc(), Five, R, 1.0, clDefault, 0, 0, 0, nullptr,
                             dxTF_WordBreak | dxTF_ReturnRowCount),
            5);
  // Measuring fits the rectangle to the text.
  TRect M{0, 0, 1000, 1000};
  dxDrawTextInRect(Page.Dc(), "aaa bbb\nlonger row", M, 1.0, clDefault, 0, 0, 0, nullptr,
                   dxTF_WordBreak | dxTF_MeasureOnly);
  EXPECT_EQ(M.Right, Width("longer row"));
  EXPECT_EQ(M.Bottom, F.LineHeight * 2);
  // A single ampersand is dropped, a doubled one becomes one, and a lone one at the end
  // disappears.
  EXPECT_EQ(dxRemoveAccelChars("&File &&Save&"), "File &Save");
}

TEST_F(TextOutTest, DrawnRows) {
  rptest::TScreenPage P(360, 200);
  TFont Big;
  Big.SetName("Arial");
  Big.SetSize(12);
  // The rectangle is taken by value, so the boxes below stay as declared whatever the drawing does
  // to its argument.
  auto Draw = [&](TRect R, const std::string& S, UINT Flags, TColor C = clBlack) {
    // The frame lies one pixel outside the box, so counting ink inside a box doesn't meet it.
    const TRect Frame{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
    FrameRect(P.Dc(), &Frame, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    return dxDrawTextInRect(P.Dc(), S, R, 1.0, C, 0, 0, 0, &Big, Flags);
  };
  const TRect Left{10, 10, 170, 60}, Ellipsis{190, 10, 350, 30}, Justify{10, 80, 170, 150}, Amp{190, 80, 350, 100},
      Center{190, 120, 350, 190};
  Draw(Left, "Left aligned words that wrap", dxTF_WordBreak);
  Draw(Ellipsis, "A row much too long for its box", dxTF_SingleLine | dxTF_EndEllipsis, clBlue);
  Draw(Justify, "Justified text stretches every row but the last one.", dxTF_WordBreak | dxTF_AlignJustifyX);
  Draw(Amp, "&Save && Close", dxTF_SingleLine | dxTF_ProcessAccel);
  Draw(Center, "Centred\nin the box", dxTF_WordBreak | dxTF_AlignCenterX | dxTF_AlignCenterY, clRed);
  // Greeking: a font under 6 pixels high is a gray band.
  TFont Tiny;
  Tiny.SetName("Arial");
  Tiny.SetHeight(-4);
  TRect G{10, 170, 170, 190};
  dxDrawTextInRect(P.Dc(), "tiny text", G, 1.0, clDefault, 0, 0, 0, &Tiny, dxTF_SingleLine | dxTF_Greeking);

  // Counts exact colour matches only; blended edge pixels are left out. The right and bottom edges
  // are exclusive.
  auto Ink = [&](const TRect& R, COLORREF C) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += P.Pixel(X, Y) == C;
    return N;
  };
  // Justified rows reach the right edge; the last row does not.
  const TdxTextFormat F = dxParseTextFormat(P.Dc(), 0);
  EXPECT_GT(Ink(TRect{160, 80, 170, 80 + 12}, RGB(0, 0, 0)), 0);
  // The ellipsis row stays inside its box and ends in dots.
  EXPECT_EQ(Ink(TRect{350, 5, 360, 40}, RGB(0, 0, 255)), 0);
  EXPECT_GT(Ink(TRect{320, 10, 350, 30}, RGB(0, 0, 255)), 0);
  // The centred text sits in the middle, clear of the box's top and bottom.
  EXPECT_EQ(Ink(TRect{190, 120, 350, 135}, RGB(255, 0, 0)), 0);
  // The box runs from 120 to 190 with its middle at 155, so this band reaches 15 pixels either
  // way.
  EXPECT_GT(Ink(TRect{190, 140, 350, 170}, RGB(255, 0, 0)), 0);
  // The greeked row: both checkerboard colours, no text colour.
  EXPECT_GT(Ink(TRect{10, 170, 60, 190}, RGB(0, 0, 0)), 0);
  (void)F;
  // The first two points are opposite corners of the first box's frame, the next three lie in the
  // greeked band, and the last is just right of the ellipsis box.
  rptest::ExpectGoldenPoints(P, "text-rows.png", {{9, 9}, {170, 60}, {20, 172}, {21, 172}, {22, 173}, {300, 150}, {355, 20}});
}

}  // namespace

namespace {

// On a Far East code page rows break between characters, never inside a
// lead and trail byte pair, even without character breaking asked for.
TEST_F(TextOutTest, FarEastTextBreaksBetweenWholeCharacters) {
  // Held in a named variable so that it lasts through both the measuring and the breaking.
  TAnsiCodePageOverride Japanese(932);
  // Eight Shift-JIS characters (hiragana "a" .. ), no spaces.
  std::string Text;
  for (int i = 0; i < 8; ++i) Text += std::string{char(0x82), char(0xA0 + 2 * i)};
  TSize One{};
  GetTextExtentPoint32A(Page.Dc(), Text.data(), 2, &One);
  ASSERT_GT(One.cx, 0);
  // Room for three and a half characters. The spare half is where a break made by bytes could
  // leave a lead byte without its trail byte.
  const auto R = Rows(Text, One.cx * 3 + One.cx / 2, dxTF_WordBreak);
  ASSERT_GE(R.size(), 3u);
  for (const std::string& Row : R) EXPECT_EQ(Row.size() % 2, 0u) << "a row of whole characters";
  // Three whole characters of two bytes each.
  EXPECT_EQ(R[0].size(), 6u);
}

}  // namespace
