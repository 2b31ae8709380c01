/*
 * Checks the canvas wrapper mostly by drawing into small off-screen boxes and reading pixels back.
 * Each box starts in one colour, so whatever differs from it was drawn by the call under test.
 * Results that depend on the font are compared with a second box or with a measured line height,
 * not with fixed numbers. Rectangles leave out their right and bottom edges, so many checks read
 * the last pixel inside and the first one outside.
 */
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "controls/base/cxGraphics.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Gdi.h"

using cxtest::TPaintBox;

namespace {
constexpr TColor White = TColor(0xFFFFFF);
// The columns of a box that hold anything but the background.
std::pair<int, int> InkColumns(TPaintBox& B, int W, int H, TColor Bg = White) {
  // Both start at impossible values, so a box of width 120 without ink gives 120 and -1, a first
  // column beyond the last.
  int First = W, Last = -1;
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y)
      if (B.Pixel(X, Y) != Bg) {
        First = std::min(First, X);
        Last = std::max(Last, X);
      }
  return {First, Last};
}
}  // namespace

TEST(TcxCanvas, DisabledRightAlignedTextEndsItsHighlightCopyAtTheRightEdge) {
  // On blue, so that the white highlight copy shows as ink too (on white
  // only the shadow copy would, and where it ends depends on the face).
  const TColor Blue = TColor(0xFF0000);
  TPaintBox Enabled(120, 20, Blue), Disabled(120, 20, Blue);
  const int Flags = cxAlignRight | cxAlignVCenter | cxSingleLine;
  Enabled.Canvas()->DrawTextWithFlags("Wide text", {0, 0, 120, 20}, Flags, true);
  Disabled.Canvas()->DrawTextWithFlags("Wide text", {0, 0, 120, 20}, Flags, false);
  const auto E = InkColumns(Enabled, 120, 20, Blue);
  const auto D = InkColumns(Disabled, 120, 20, Blue);
  // Column 119 is the last one in the box. This makes sure the enabled text is a sound reference
  // before the disabled one is compared with it.
  ASSERT_LE(E.second, 119);
  EXPECT_EQ(D.first, E.first - 1) << "the shadow copy starts one pixel further left";
  EXPECT_EQ(D.second, E.second) << "the highlight copy ends where the enabled text ends";
}

TEST(TcxCanvas, FramesAndFillsStayInsideTheirRectangles) {
  TPaintBox Box(20, 20, White);
  // The rectangle is 3 wide and 10 high, covering columns 5 to 7 and rows 5 to 14, so a frame
  // width of 10 has to be cut down to what is there.
  Box.Canvas()->FrameSides({5, 5, 8, 15}, TColor(0xFF), 10, cxBordersAll);
  EXPECT_EQ(Box.Pixel(5, 5), TColor(0xFF));
  EXPECT_EQ(Box.Pixel(7, 14), TColor(0xFF));
  EXPECT_EQ(Box.Pixel(8, 10), White) << "a width beyond the rectangle fills it, not more";
  EXPECT_EQ(Box.Pixel(4, 10), White);
  TPaintBox Ring(10, 10, White);
  Ring.Canvas()->Draw3DEdgeRing({0, 0, 10, 10}, /*ASunken=*/true, /*AOuter=*/true);
  // A sunken edge is dark at the left and light at the right, as if lit from the top left.
  EXPECT_EQ(Ring.Pixel(0, 5), cxtest::Rgb(clBtnShadow));
  EXPECT_EQ(Ring.Pixel(9, 5), cxtest::Rgb(clBtnHighlight));
}

TEST(TcxCanvas, TiledFillsOfAdjacentRectanglesLineUp) {
  TBitmap Tile;
  Tile.SetPixelFormat(pf32bit);
  Tile.SetSize(3, 3);
  // Nine different values, from 0 to 0x80, so that a shift of even one pixel in either direction
  // shows up.
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 3; ++X) Tile.Canvas()->SetPixel(X, Y, TColor(0x10 * (X + 3 * Y)));
  TPaintBox Split(12, 6, White), Whole(12, 6, White);
  Split.Canvas()->FillArea({0, 0, 5, 6}, &Tile);
  // Starts at column 5, which is tile column 2 (5 = 3 + 2). A fill that began the pattern afresh
  // at its own corner would start with column 0 and leave a seam.
  Split.Canvas()->FillArea({5, 0, 12, 6}, &Tile);
  Whole.Canvas()->FillArea({0, 0, 12, 6}, &Tile);
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 12; ++X) ASSERT_EQ(Split.Pixel(X, Y), Whole.Pixel(X, Y)) << X << "," << Y;
}

TEST(TcxCanvas, ClipRegionsFetchApplyAndLeaveTheCallersRegionAlone) {
  TPaintBox Box(20, 20, White);
  TcxCanvas* C = Box.Canvas();
  auto All = C->FetchClipRegion();
  TRect R;
  GetRgnBox(All->Handle(), &R);
  EXPECT_EQ(R, (TRect{0, 0, 30000, 30000})) << "no clip region stands for everything";
  TcxRegion Hole(5, 5, 10, 10);
  // Takes the hole out of the current clipping, so the fill that follows leaves (7, 7) white and
  // still reaches (2, 2).
  C->ApplyClipRegion(&Hole, roSubtract);
  GetRgnBox(Hole.Handle(), &R);
  EXPECT_EQ(R, (TRect{5, 5, 10, 10})) << "the caller's region is unchanged";
  C->FillRect({0, 0, 20, 20}, TColor(0xFF));
  EXPECT_EQ(Box.Pixel(7, 7), White);
  EXPECT_EQ(Box.Pixel(2, 2), TColor(0xFF));
  TcxRegion Everything(0, 0, 20, 20);
  // Replaces the clipping instead of combining with it, so the hole cut above can be painted
  // again.
  C->ApplyClipRegion(&Everything, roSet);
  C->FillRect({0, 0, 20, 20}, TColor(0xFF00));
  EXPECT_EQ(Box.Pixel(7, 7), TColor(0xFF00)) << "a saved region re-applied";
}

TEST(TcxCanvas, TurnBitmapTurnsAndMirrors) {
  struct TCase {
    int Mode;
    bool Mirror;
    int W, H;
    TPoint Marked;  // where the pixel from (1, 0) of the 16 x 8 bitmap lands
  };
  // For a 16 by 8 bitmap, mode 1 takes (x, y) to (y, 15 - x), so (1, 0) lands on (0, 14), a
  // quarter turn to the left. Mode 2 gives (7 - y, x) = (7, 1), a quarter turn to the right, and
  // mode 3 gives (15 - x, 7 - y) = (14, 7), a half turn. Mirroring flips the turned result top to
  // bottom: (0, 14) becomes (0, 1).
  const TCase Cases[] = {
      {1, false, 8, 16, {0, 14}}, {2, false, 8, 16, {7, 1}},  {3, false, 16, 8, {14, 7}},
      {0, true, 16, 8, {1, 7}},   {1, true, 8, 16, {0, 1}},   {3, true, 16, 8, {14, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << C.Mode << (C.Mirror ? " mirrored" : ""));
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(16, 8);
    B.Canvas()->Brush()->SetColor(White);
    B.Canvas()->FillRect({0, 0, 16, 8});
    B.Canvas()->SetPixel(1, 0, TColor(0xFF));
    // Works on the bitmap in place, so a quarter turn also swaps its width and height.
    TcxCanvas::TurnBitmap(&B, C.Mode, C.Mirror);
    EXPECT_EQ(B.GetWidth(), C.W);
    EXPECT_EQ(B.GetHeight(), C.H);
    EXPECT_EQ(TColor(ColorToRGB(B.Canvas()->GetPixel(C.Marked.X, C.Marked.Y))), TColor(0xFF));
  }
}

TEST(TcxCanvas, TextFlagsBecomeDrawTextFlags) {
  // Left and top add no bits of their own. Prefix handling is off unless asked for, which is the
  // reverse of how DrawText behaves by default.
  EXPECT_EQ(ConvertTextFlagsToDT(cxAlignLeft | cxAlignTop), int(DT_NOPREFIX));
  EXPECT_EQ(ConvertTextFlagsToDT(cxShowPrefix | cxSingleLine), int(DT_SINGLELINE));
  EXPECT_EQ(ConvertTextFlagsToDT(cxWordBreak), int(DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL));
  // The extra flag removes only DT_EDITCONTROL, the bit that lets a word too wide for the line be
  // broken between characters.
  EXPECT_EQ(ConvertTextFlagsToDT(cxWordBreak | cxDontBreakChars), int(DT_NOPREFIX | DT_WORDBREAK));
  TPaintBox Box(10, 10);
  TRect R{0, 0, 0, 0};
  Box.Canvas()->MeasureTextRect("Some words", R, cxWordBreak);
  EXPECT_GT(R.Height(), Box.Canvas()->TextHeight("Some") ) << "measured one pixel wide: a word a line";
}

// FillWithBorders: the chosen sides in the border colour, the inside in the
// background's colour, the unchosen sides filled like the inside.
TEST(TcxCanvas, FillWithBordersFramesTheChosenSidesAndFillsTheRest) {
  TPaintBox Box(20, 20, White);
  TcxBackgroundParams Back;
  Back.Color = TColor(0x00FF00);
  // With a width of 2 the left border takes columns 2 and 3 and the inside starts at 4. On the
  // right, column 17 is the last one filled and 18 is untouched.
  Box.Canvas()->FillWithBorders({2, 2, 18, 18}, Back, cxBorderBit(bLeft) | cxBorderBit(bTop), TColor(0xFF), 2);
  EXPECT_EQ(Box.Pixel(2, 10), TColor(0xFF)) << "left border";
  EXPECT_EQ(Box.Pixel(3, 10), TColor(0xFF));
  EXPECT_EQ(Box.Pixel(10, 3), TColor(0xFF)) << "top border";
  EXPECT_EQ(Box.Pixel(4, 4), TColor(0x00FF00)) << "inside";
  EXPECT_EQ(Box.Pixel(17, 17), TColor(0x00FF00)) << "right and bottom: no border";
  EXPECT_EQ(Box.Pixel(18, 18), White);
}

// Multi-line text aligned to the bottom is measured the way it is drawn:
// without word break a long line stays one line, so it sits lower than the
// same text broken into several lines.
TEST(TcxCanvas, MultiLineVerticalAlignmentMeasuresWithTheCallersFlags) {
  const AnsiString Text = "one two three four five six";
  TPaintBox Box(40, 100, White);
  TRect Broken{0, 0, 40, 100}, Whole{0, 0, 40, 100};
  Box.Canvas()->PrepareMultiLineVertAlignment(Broken, Text, false, true, false, /*AWordBreak=*/true, mvaBottom);
  Box.Canvas()->PrepareMultiLineVertAlignment(Whole, Text, false, true, false, /*AWordBreak=*/false, mvaBottom);
  const int Line = Box.Canvas()->TextHeight("Qq");
  // Alignment works by moving Top down: with a line of 13 pixels, one line at the bottom of 100
  // starts at 87, and centred it starts at 43.
  EXPECT_EQ(Whole.Top, 100 - Line) << "one line high";
  EXPECT_LE(Broken.Top, 100 - 3 * Line) << "several lines high";
  TRect Centred{0, 0, 40, 100}, Untouched{0, 10, 40, 100};
  Box.Canvas()->PrepareMultiLineVertAlignment(Centred, "a", false, true, false, false, mvaCenter);
  EXPECT_EQ(Centred.Top, (100 - Line) / 2);
  Box.Canvas()->PrepareMultiLineVertAlignment(Untouched, "a", false, true, false, false, mvaNone);
  // Without an alignment the rectangle must stay as given, so the start value of 10 differs from
  // anything a calculation from 0 would give.
  EXPECT_EQ(Untouched.Top, 10);
  // Drawn: a bottom-aligned text without word break ends at the bottom.
  TPaintBox Drawn(40, 60, White);
  Drawn.Canvas()->DrawTextWithFlags("long line of words", {0, 0, 40, 60}, cxAlignBottom);
  int LastInk = -1;
  // Rows are scanned from the top down, so the last value stored is the lowest row holding any
  // ink.
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 40; ++X)
      if (Drawn.Pixel(X, Y) != White) LastInk = Y;
  EXPECT_GT(LastInk, 60 - Line) << "drawn in the last line's place";
}

TEST(TcxCanvas, OriginsCopyRectAndFontPassThrough) {
  TPaintBox Box(20, 20, White);
  SetWindowOrgEx(Box.Canvas()->GetDC(), 3, 4, nullptr);
  SetViewportOrgEx(Box.Canvas()->GetDC(), 10, 10, nullptr);
  EXPECT_EQ(Box.Canvas()->ReadWindowOrigin(), (TPoint{3, 4}));
  EXPECT_EQ(Box.Canvas()->ReadViewportOrigin(), (TPoint{10, 10}));
  // The offset is the viewport origin less the window origin: 10 - 3 = 7 across and 10 - 4 = 6
  // down.
  EXPECT_EQ(Box.Canvas()->GetOriginOffset(), (TPoint{7, 6}));
  // Both origins go back to zero, since otherwise the copy below would land shifted by that
  // offset.
  SetWindowOrgEx(Box.Canvas()->GetDC(), 0, 0, nullptr);
  SetViewportOrgEx(Box.Canvas()->GetDC(), 0, 0, nullptr);
  TPaintBox Source(4, 4, TColor(0xFF));
  Box.Canvas()->CopyRect({0, 0, 4, 4}, Source.Bitmap()->Canvas(), {0, 0, 4, 4});
  EXPECT_EQ(Box.Pixel(3, 3), TColor(0xFF));
  // The copy covers columns and rows 0 to 3, so (4, 4) is the first pixel that must stay as it
  // was.
  EXPECT_EQ(Box.Pixel(4, 4), White);
  TFont Big;
  Big.SetSize(30);
  Box.Canvas()->AssignFont(&Big);
  EXPECT_EQ(Box.Canvas()->GetFont()->GetSize(), 30);
}
