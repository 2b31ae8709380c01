// The progress bar: its properties' rules, the rectangles its view data
// lays out, each bar style at chosen pixels in both orientations, the text
// inverted over the fill, and values that must stay inside the bar.
#include <cmath>
#include <limits>
#include "fields/groups/GroupsTestSupport.h"
#include "fields/progress/cxProgressBar.h"
#include "platform/gdi/GdiObjectTable.h"

namespace {
COLORREF Rgb(TColor C) { return ColorToRGB(C); }

class ProgressTest : public GroupsTest {
protected:
  // A borderless bar without text, so that pixels count from its edge.
  TcxProgressBar* Bar(int W, int H, bool Vertical = false) {
    auto* B = Place<TcxProgressBar>(10, 10, W, H);
    // Auto size goes off before the bounds are set again, so the width and height asked for hold,
    // whatever placing the bar has made of them.
    B->SetAutoSize(false);
    B->SetBounds(10, 10, W, H);
    Borderless(B);
    TcxCustomProgressBarProperties* P = B->BarProperties();
    P->SetShowText(false);
    if (Vertical) P->SetOrientation(cxorVertical);
    Pump();
    return B;
  }
  // The refresh makes the view info follow the properties set just before. The result refers to
  // the bar's own view info and is not a copy, so tests call View again after a change.
  const TcxCustomProgressBarViewInfo& View(TcxProgressBar* B) {
    B->RefreshStateAtCursor(false);
    return *B->BarViewInfo();
  }
  // Repaints first, since a pixel read straight after a setter could still show the old state.
  COLORREF Px(TcxProgressBar* B, int X, int Y) {
    Repaint(B);
    return sxtest::PixelAt(B, X, Y);
  }
  COLORREF Back(TcxProgressBar* B) { return Rgb(B->BarViewInfo()->BackgroundColor); }
};

// Calls the mapping functions directly, without a form. With a bar 100 pixels long the expected
// pixel is also the percentage: 0.25 in 0..0.5 gives 0.25 / 0.5, or pixel 50.
TEST(ProgressMapping, ValuesBecomePixelsInsideTheBar) {
  const double Inf = std::numeric_limits<double>::infinity(), NaN = std::nan("");
  const struct {
    // The range -1e308..1e308 spans 2e308, more than a double holds (about 1.8e308), so a plain
    // Max - Min would be infinite; the middle value 0 must still land on pixel 50.
    double V, Min, Max;
    int Want;
    const char* Why;
  } Cases[] = {
      {50, 0, 100, 50, "half of 100"},
      {0.5, 0, 0.5, 100, "a range narrower than 1 divides by the range: full"},
      {0.25, 0, 0.5, 50, ""},
      {5, 5, 5, 0, "an empty range divides by 1"},
      {7, 5, 5, 100, "and is held at the bar's end"},
      {NaN, 0, 100, 0, "NaN draws nothing"},
      {Inf, 0, 100, 100, "infinity stops at the end"},
      {-Inf, 0, 100, 0, ""},
      {1e308, -1e308, 1e308, 100, "ranges near the limits stay finite"},
      {0, -1e308, 1e308, 50, ""},
      {Inf, -Inf, Inf, 0, "infinity over infinity counts as the start"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(ProgressPixels(C.V, C.Min, C.Max, 100), C.Want) << C.V;
  }
  EXPECT_EQ(ProgressPercentText(25, 0, 50), "50 %") << "a percentage of the range";
  EXPECT_EQ(ProgressPercentText(250, 0, 0), "100 %") << "never above 100";
  EXPECT_EQ(ProgressPercentText(-3, 0, 10), "0 %");
  // Step 1 of 2 between black and white gives 255 / 2 = 127.5 in each channel, which becomes 128,
  // or 0x80.
  EXPECT_EQ(ProgressGradientColor(TColor(0), TColor(0xFFFFFF), 1, 2), TColor(0x808080)) << "127.5 rounds to even";
}

TEST_F(ProgressTest, RangeWritersKeepMinMaxOverloadAndPeakInOrder) {
  TcxProgressBar* B = Bar(100, 20);
  TcxCustomProgressBarProperties* P = B->BarProperties();
  P->SetMin(60);
  P->SetMax(50);
  EXPECT_EQ(P->GetMax(), 100) << "a Max not above Min is ignored";
  P->SetMin(0);
  P->SetPeakValue(30);
  // Min passes Max, the overload value and the peak at 30, and lifts all three to 150. The range
  // is then empty, 150..150, until SetMax(200) opens it again.
  P->SetMin(150);
  EXPECT_EQ(P->GetMax(), 150);
  EXPECT_EQ(P->GetOverloadValue(), 150);
  EXPECT_EQ(P->GetPeakValue(), 150);
  P->SetMax(200);
  P->SetOverloadValue(500);
  EXPECT_EQ(P->GetOverloadValue(), 200) << "clamped into the range";
  P->SetPeakSize(0);
  EXPECT_EQ(P->GetPeakSize(), 1);
}

TEST_F(ProgressTest, StringValuesAndDisplayTexts) {
  TcxProgressBar* B = Bar(100, 20);
  // A string counts only when the whole of it is a number: "42x" gives 0, not 42. Text without a
  // number and Null give 0 too.
  const struct {
    Variant V;
    double Position;
  } Cases[] = {{Variant("abc"), 0}, {Variant("42"), 42}, {Variant("42x"), 0}, {Variant(12.5), 12.5}, {Null(), 0}};
  for (const auto& C : Cases) {
    B->SetEditValue(C.V);
    EXPECT_EQ(B->GetPosition(), C.Position) << VarToStr(C.V);
  }
  TcxCustomProgressBarProperties* P = B->BarProperties();
  // With Max at 50 the two texts differ: position 25 is half the range, so it reads "50 %" as a
  // percentage and "25" as a position.
  P->SetMax(50);
  B->SetPosition(25);
  AnsiString Text;
  B->CurrentDisplayText(Text);
  EXPECT_EQ(Text, "50 %") << "the percentage the bar shows, not the position";
  P->SetShowText(true);
  EXPECT_EQ(View(B).GetBarText(), "50 %");
  P->SetShowTextStyle(cxtsPosition);
  B->CurrentDisplayText(Text);
  EXPECT_EQ(Text, "25");
  B->SetPosition(80);
  EXPECT_EQ(B->GetPosition(), 50) << "positions are held in the range";
}

// Until Max becomes 0.5, one unit of the range is one pixel, so the expected rectangles can be
// read as positions.
TEST_F(ProgressTest, GeometryOfFillOverloadAndPeak) {
  TcxProgressBar* B = Bar(100, 20);
  TcxCustomProgressBarProperties* P = B->BarProperties();
  P->SetShowOverload(true);
  P->SetOverloadValue(80);
  B->SetPosition(90);
  const TcxCustomProgressBarViewInfo& V = View(B);
  EXPECT_TRUE(V.IsOverloadVisible);
  EXPECT_EQ(V.ProgressRect, (TRect{0, 0, 80, 20}));
  EXPECT_EQ(V.OverloadRect, (TRect{80, 0, 90, 20}));
  B->SetPosition(70);
  EXPECT_FALSE(View(B).IsOverloadVisible) << "below the overload value";
  EXPECT_EQ(View(B).ProgressRect, (TRect{0, 0, 70, 20}));

  P->SetShowOverload(false);
  P->SetShowPeak(true);
  P->SetPeakSize(4);
  // A marker 4 wide starting at pixel 100 would lie outside the bar, so it is moved back to
  // 96..100.
  B->SetPosition(100);
  EXPECT_EQ(View(B).PeakRect, (TRect{96, 0, 100, 20})) << "flush against the far edge";
  B->SetPosition(10);
  EXPECT_EQ(View(B).PeakRect, (TRect{96, 0, 100, 20})) << "the peak remembers the highest position";
  // A lower position leaves the peak where it is, so it is put back by hand; position 20 then
  // lifts it from 0 to 20 and the marker covers 20..24.
  P->SetPeakValue(0);
  B->SetPosition(20);
  EXPECT_EQ(View(B).PeakRect, (TRect{20, 0, 24, 20}));

  P->SetOrientation(cxorVertical);
  B->SetBounds(10, 10, 20, 100);
  B->SetPosition(100);
  EXPECT_EQ(View(B).ProgressRect, (TRect{0, 0, 20, 100}));
  EXPECT_EQ(View(B).PeakRect, (TRect{0, 0, 20, 4})) << "flush against the top";

  P->SetOrientation(cxorHorizontal);
  B->SetBounds(10, 10, 100, 20);
  // Dividing by at least 1 would fill only 50 of the 100 pixels here; the range of 0.5 has to be
  // used as it is.
  P->SetMax(0.5);
  B->SetPosition(0.5);
  EXPECT_EQ(View(B).ProgressRect, (TRect{0, 0, 100, 20})) << "0..0.5 is full at 0.5";
}

// One bar goes through the cases in turn and keeps what each has set, so later cases run on top of
// earlier ones. Its size stays 120 x 24, also after the turn to vertical, so one pair of limits
// serves them all.
TEST_F(ProgressTest, BadValuesDrawInsideTheBarOrNotAtAll) {
  const double Inf = std::numeric_limits<double>::infinity();
  TcxProgressBar* B = Bar(120, 24);
  TcxCustomProgressBarProperties* P = B->BarProperties();
  P->SetShowPeak(true);
  P->SetShowOverload(true);
  P->SetShowText(true);
  struct TCase {
    const char* Why;
    // A plain function pointer, which a lambda converts to only without captures; the cases
    // therefore get the bar as an argument and make infinity for themselves.
    void (*Set)(TcxProgressBar*);
  };
  const TCase Cases[] = {
      {"NaN", [](TcxProgressBar* B) { B->SetEditValue(Variant(std::nan(""))); }},
      {"infinity", [](TcxProgressBar* B) { B->SetEditValue(Variant(std::numeric_limits<double>::infinity())); }},
      {"huge range", [](TcxProgressBar* B) {
         B->BarProperties()->SetMin(-1e308);
         B->BarProperties()->SetMax(1e308);
         B->SetPosition(1e308);
       }},
      {"empty range", [](TcxProgressBar* B) {
         B->BarProperties()->SetMin(5);
         B->BarProperties()->SetMax(5);
         B->SetEditValue(Variant(-std::numeric_limits<double>::infinity()));
       }},
      {"peak size", [](TcxProgressBar* B) { B->BarProperties()->SetPeakSize(2147483647); }},
      {"border width", [](TcxProgressBar* B) { B->BarProperties()->SetBorderWidth(65535); }},
      {"vertical", [](TcxProgressBar* B) { B->BarProperties()->SetOrientation(cxorVertical); }},
  };
  (void)Inf;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    C.Set(B);
    const TcxCustomProgressBarViewInfo& V = View(B);
    for (const TRect& R : {V.ProgressRect, V.PeakRect}) {
      // A rectangle without width or height paints nothing, so where it lies does not matter.
      if (R.Right <= R.Left || R.Bottom <= R.Top) continue;
      EXPECT_GE(R.Left, 0);
      EXPECT_GE(R.Top, 0);
      EXPECT_LE(R.Right, 120);
      EXPECT_LE(R.Bottom, 24);
    }
    Repaint(B);
  }
}

TEST_F(ProgressTest, ForegroundImagesOfNoneOrOnePixelDrawInsideTheBar) {
  TcxProgressBar* B = Bar(60, 20);
  TcxCustomProgressBarProperties* P = B->BarProperties();
  B->SetPosition(100);
  const COLORREF Bg = Back(B);
  for (auto Style : {cxbsBitmap, cxbsBitmapLEDs}) {
    P->SetBarStyle(Style);
    // A tile loop stepping by a size of 0 would never reach the end of the fill; with such an
    // image the paint must still return and show the background.
    P->GetForegroundImage()->SetSize(0, 0);
    EXPECT_EQ(Px(B, 30, 10), Bg) << "an empty image draws no fill";
    TBitmap One;
    One.SetSize(1, 1);
    One.Canvas()->SetPixel(0, 0, clGreen);
    P->SetTransparentImage(false);
    P->SetForegroundImage(&One);
    EXPECT_EQ(Px(B, 30, 10), Rgb(clGreen)) << Style;
    // Drops the image before the next style. The next pass calls GetForegroundImage()->SetSize at
    // once, so there must still be an image object after a nullptr.
    P->SetForegroundImage(nullptr);
  }
}

// One pixel to probe on a fresh bar at position 50. Filled only says that the pixel differs from
// the background, not which colour it has.
struct TStylePixel {
  TcxProgressBarBarStyle Style;
  bool Vertical;
  TPoint P;
  bool Filled;  // else the background
  const char* Why;
};

// In the plain LED style the pattern repeats every 22 pixels: 0..19 filled, 20 and 21 empty,
// 22..41 filled, 42 and 43 empty, then 44..49 as the remainder up to 50. Vertical bars count from
// the bottom and leave row 99 empty, so the first segment is 98..79 and 78 is gap.
TEST_F(ProgressTest, EveryBarStylePaintsAtChosenPixels) {
  // Horizontal bars 100 x 30, vertical ones 30 x 100, half full, no bevel.
  const TStylePixel Cases[] = {
      {cxbsSolid, false, {10, 15}, true, "solid fill"},
      {cxbsSolid, false, {60, 15}, false, "beyond the position"},
      {cxbsSolid, true, {15, 90}, true, "a vertical bar fills from the bottom"},
      {cxbsSolid, true, {15, 40}, false, ""},
      {cxbsLEDs, false, {10, 15}, true, "the first segment starts at the edge"},
      {cxbsLEDs, false, {20, 15}, false, "segments of 20 with 2-pixel gaps"},
      {cxbsLEDs, false, {21, 15}, false, ""},
      {cxbsLEDs, false, {22, 15}, true, ""},
      {cxbsLEDs, false, {47, 15}, true, "the remainder up to the position"},
      {cxbsLEDs, false, {55, 15}, false, ""},
      {cxbsLEDs, true, {15, 99}, false, "the first vertical segment ends one pixel up"},
      {cxbsLEDs, true, {15, 98}, true, ""},
      {cxbsLEDs, true, {15, 78}, false, "its gap"},
      {cxbsLEDs, true, {15, 40}, false, ""},
      {cxbsGradient, false, {0, 15}, true, "the gradient starts at BeginColor"},
      {cxbsGradient, false, {60, 15}, false, ""},
      {cxbsGradient, true, {15, 99}, true, ""},
      {cxbsGradientLEDs, false, {5, 15}, true, ""},
      {cxbsGradientLEDs, false, {21, 15}, false, "its gaps"},
      {cxbsGradientLEDs, true, {15, 78}, false, ""},
  };
  for (const TStylePixel& C : Cases) {
    SCOPED_TRACE(C.Why);
    TcxProgressBar* B = C.Vertical ? Bar(30, 100, true) : Bar(100, 30);
    B->BarProperties()->SetBarStyle(C.Style);
    B->SetPosition(50);
    const COLORREF Got = Px(B, C.P.X, C.P.Y);
    SCOPED_TRACE(std::to_string(C.Style) + (C.Vertical ? " vertical " : " ") + std::to_string(C.P.X) + "," +
                 std::to_string(C.P.Y));
    EXPECT_EQ(Got != Back(B), C.Filled);
    if (C.Style == cxbsGradient && C.P.X == 0 && !C.Vertical) {
      EXPECT_EQ(Got, Rgb(clNavy));
    }
    delete B;
  }
}

TEST_F(ProgressTest, AtTheMaximumLEDsFillTheRestSolid) {
  TcxProgressBar* H = Bar(100, 30);
  H->BarProperties()->SetBarStyle(cxbsLEDs);
  // Four segments with their gaps take 4 x 22 = 88 pixels. Pixel 87 ends the last gap, and 88..99,
  // too short for a fifth segment, is filled solid.
  H->SetPosition(100);
  EXPECT_EQ(Px(H, 87, 15), Back(H)) << "the gap before the rest";
  EXPECT_EQ(Px(H, 95, 15), Rgb(clNavy)) << "the rest after the last whole segment";
  // A fill too short for one whole segment is drawn from its own start, in
  // both orientations, and only inside the bar.
  H->SetBounds(10, 10, 21, 30);
  // A border of 3 on both sides leaves 21 - 6 = 15 pixels for the fill; pixel 10 lies in it, pixel
  // 1 in the border.
  H->BarProperties()->SetBorderWidth(3);
  EXPECT_EQ(Px(H, 10, 15), Rgb(clNavy));
  EXPECT_EQ(Px(H, 1, 15), Back(H)) << "not from the bitmap's left edge";
  TcxProgressBar* V = Bar(30, 15, true);
  V->BarProperties()->SetBarStyle(cxbsLEDs);
  V->SetPosition(100);
  EXPECT_EQ(Px(V, 15, 7), Rgb(clNavy)) << "a vertical rest is drawn as well";
}

TEST_F(ProgressTest, OverloadAndPeakTakeTheirColours) {
  TcxProgressBar* B = Bar(100, 20);
  TcxCustomProgressBarProperties* P = B->BarProperties();
  P->SetShowOverload(true);
  P->SetShowPeak(true);
  // The overload value keeps its default, which has to lie above 40 and not above 85 for these
  // pixels. Position 90 also carries the peak along, so its marker starts at pixel 90 and ends
  // before 95.
  B->SetPosition(90);
  EXPECT_EQ(Px(B, 40, 10), Rgb(clNavy));
  EXPECT_EQ(Px(B, 85, 10), Rgb(TColor(0x8080FF))) << "the overload zone";
  EXPECT_EQ(Px(B, 90, 10), Rgb(clRed)) << "the peak marker at the position";
  EXPECT_EQ(Px(B, 95, 10), Back(B));
}

TEST_F(ProgressTest, TextOverTheFillIsInverted) {
  TcxProgressBar* B = Bar(120, 24);
  TcxCustomProgressBarProperties* P = B->BarProperties();
  P->SetShowText(true);
  // Text is smoothed: count the pixels of each kind of ink in an area. The
  // navy bar has no red, its inverse (the inverted text) is mostly red and
  // green; the black font colour is dark in every channel.
  auto Count = [&](TRect R, bool (*Is)(COLORREF)) {
    Repaint(B);
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += Is(sxtest::PixelAt(B, X, Y));
    return N;
  };
  // The inverse of navy (0, 0, 128) is (255, 255, 127), so red tells it from the bar. A light
  // background would pass too, which is why this ink is counted only where the fill lies below.
  auto InvertedInk = [](COLORREF C) { return GetRValue(C) > 128; };
  // All three channels are tested so that navy itself, with 128 in blue, does not count as dark.
  auto DarkInk = [](COLORREF C) { return GetRValue(C) < 64 && GetGValue(C) < 64 && GetBValue(C) < 64; };
  const TRect Middle{30, 0, 90, 24};
  B->SetPosition(100);
  EXPECT_GT(Count(Middle, InvertedInk), 10) << "\"100 %\" shows in the inverse of the bar";
  EXPECT_EQ(Count(Middle, DarkInk), 0);
  P->SetSolidTextColor(true);
  EXPECT_GT(Count(Middle, DarkInk), 10) << "SolidTextColor draws in the font colour";
  EXPECT_EQ(Count(Middle, InvertedInk), 0);
  P->SetSolidTextColor(false);
  B->SetPosition(0);
  EXPECT_GT(Count(Middle, DarkInk), 10) << "over the empty part, the font colour";
  // Half full: the text's left part over the fill is inverted, its right
  // part over the background plain.
  B->SetPosition(50);
  EXPECT_GT(Count({30, 0, 60, 24}, InvertedInk), 3);
  EXPECT_GT(Count({60, 0, 90, 24}, DarkInk), 3);
  P->SetTextOrientation(cxorVertical);
  P->SetOrientation(cxorVertical);
  B->SetBounds(10, 10, 30, 120);
  B->SetPosition(100);
  EXPECT_GT(Count({0, 20, 30, 100}, InvertedInk), 10) << "vertical text, inverted over a full vertical bar";
  B->SetPosition(0);
  EXPECT_GT(Count({0, 20, 30, 100}, DarkInk), 10) << "and plain over an empty one";
  sxtest::SaveShot(Form.get(), "fields-progress-text");
}

TEST_F(ProgressTest, AStandaloneBarNeverTakesTheFocus) {
  TcxProgressBar* B = Bar(100, 20);
  EXPECT_FALSE(B->CanFocus());
  EXPECT_EQ(B->BarProperties()->GetSupportedOperations(), 0x109);
}
}  // namespace

namespace {
TEST_F(ProgressTest, BitmapPiecesAreNeverLongerThanTheBarIsThick) {
  TBitmap Image;
  Image.SetSize(32, 2);
  Image.Canvas()->Brush()->SetColor(clGreen);
  Image.Canvas()->FillRect({0, 0, 32, 2});
  // Vertical: an image 2 pixels high gives pieces 2 high with 2-pixel gaps.
  TcxProgressBar* V = Bar(20, 100, true);
  V->BarProperties()->SetTransparentImage(false);
  V->BarProperties()->SetForegroundImage(&Image);
  V->BarProperties()->SetBarStyle(cxbsBitmapLEDs);
  // Counted from the bottom: 99 is empty, 98 and 97 are a piece, 96 and 95 a gap, and 94 starts
  // the next piece; the pattern repeats every 4 pixels.
  V->SetPosition(100);
  const COLORREF Green = ColorToRGB(clGreen);
  EXPECT_NE(Px(V, 10, 99), Green) << "the first gap at the bottom";
  EXPECT_EQ(Px(V, 10, 98), Green);
  EXPECT_EQ(Px(V, 10, 97), Green);
  EXPECT_NE(Px(V, 10, 96), Green);
  EXPECT_NE(Px(V, 10, 95), Green);
  EXPECT_EQ(Px(V, 10, 94), Green);
  // Horizontal: a fill 10 high with an image 32 wide gives pieces 10 long.
  TcxProgressBar* H = Bar(100, 10);
  H->BarProperties()->SetTransparentImage(false);
  H->BarProperties()->SetForegroundImage(&Image);
  H->BarProperties()->SetBarStyle(cxbsBitmapLEDs);
  // The image's 32 pixels are cut to the bar's thickness of 10, so the pattern repeats every 12:
  // 0..9 filled, 10 and 11 empty, 12 filled again. The fill ends at 50, which leaves pixel 60
  // bare.
  H->SetPosition(50);
  EXPECT_EQ(Px(H, 0, 5), Green);
  EXPECT_EQ(Px(H, 9, 5), Green);
  EXPECT_NE(Px(H, 10, 5), Green) << "the gap after ten pixels";
  EXPECT_NE(Px(H, 11, 5), Green);
  EXPECT_EQ(Px(H, 12, 5), Green);
  H->BarProperties()->SetBarStyle(cxbsBitmap);
  EXPECT_EQ(Px(H, 10, 5), Green) << "the plain bitmap style tiles without gaps";
  EXPECT_NE(Px(H, 60, 5), Green);
}
}  // namespace
