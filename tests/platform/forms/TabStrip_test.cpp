// The tab row the tabbed controls share, on its own: where the tabs lie
// with and without images, which tab a point hits, the body under the row,
// and what a painted row shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/TabStrip.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "support/TestFiles.h"
#include "platform/win/Win.h"

namespace {

// One 16x24 image, solid red: taller than a caption line.
std::unique_ptr<TCustomImageList> TallImages() {
  // The list has no owner, so the returned pointer alone frees it. B dies when this function
  // returns, so the tests depend on the list keeping the pixels itself.
  auto L = std::make_unique<TCustomImageList>(nullptr, 16, 24);
  TBitmap B;
  B.SetWidth(16);
  B.SetHeight(24);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(TRect{0, 0, 16, 24});
  L->Add(&B, nullptr);
  return L;
}

// Only "Second" names an image, index 0; -1 means none. The tests share this row, so changing an
// index or the order shifts the widths, hits and pixels they expect.
const std::vector<TTabStripItem> Three = {{"One", -1, true}, {"Second", 0, true}, {"Three", -1, false}};

}  // namespace

TEST(TTabStrip, TabsLieSideBySideInTheRowAndOnlyAnImageWidensOne) {
  TFont Font;
  auto Images = TallImages();
  const TTabStrip Plain(&Font), WithImages(&Font, Images.get());
  // The image is 24 pixels high and the row adds 6, giving 30.
  EXPECT_EQ(WithImages.RowHeight(), 24 + 6) << "the taller images set the row";
  EXPECT_GT(Plain.RowHeight(), 8) << "the font's line and the edges";

  struct TCase {
    const TTabStrip* Strip;
    const char* Why;
  };
  for (const TCase& C : {TCase{&Plain, "plain"}, TCase{&WithImages, "with images"}}) {
    SCOPED_TRACE(C.Why);
    // Both strips go through the same checks, because placement rules must not depend on whether a
    // list is present.
    const std::vector<TRect> R = C.Strip->TabRects(Three);
    ASSERT_EQ(R.size(), 3u);
    // Tabs start 2 pixels in and 2 pixels down. Paint uses that margin to raise the chosen tab.
    EXPECT_EQ(R[0].Left, 2);
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_EQ(R[I].Top, 2);
      // Bottom equals the row height, so a tab is 2 pixels shorter than the row: 28 in a row of
      // 30.
      EXPECT_EQ(R[I].Bottom, C.Strip->RowHeight());
      if (I > 0) {
        // Right is exclusive, so neighbours can share an edge value without both owning that
        // column.
        EXPECT_EQ(R[I].Left, R[I - 1].Right) << "no gap between tabs";
      }
    }
    EXPECT_EQ(C.Strip->TabRect(Three, 1), R[1]);
    // An index outside the items, on either side, gives a zero rectangle instead of raising.
    EXPECT_EQ(C.Strip->TabRect(Three, 3), TRect{}) << "past the last tab";
    EXPECT_EQ(C.Strip->TabRect(Three, -1), TRect{});
  }
  const std::vector<TRect> P = Plain.TabRects(Three), W = WithImages.TabRects(Three);
  EXPECT_EQ(W[0].Width(), P[0].Width()) << "a tab without an image index";
  // With the 16-pixel image and its 3-pixel gap, the second tab is 19 pixels wider than in the
  // plain strip.
  EXPECT_EQ(W[1].Width(), P[1].Width() + 16 + 3) << "the image and its gap";
  EXPECT_TRUE(Plain.TabRects({}).empty());
}

// The points are taken from TabRects instead of written as numbers, so the cases hold whatever
// width the font gives the captions.
TEST(TTabStrip, APointHitsTheTabWhoseRectangleHoldsIt) {
  TFont Font;
  const TTabStrip Strip(&Font);
  const std::vector<TRect> R = Strip.TabRects(Three);
  struct TCase {
    TPoint P;
    Integer Want;
    const char* Why;
  };
  // Left and Top are inside a tab, Right and Bottom outside. That is why the far corner is tested
  // at Right - 1, Bottom - 1 and a point at Right itself misses.
  const TCase Cases[] = {
      {{R[0].Left, R[0].Top}, 0, "the first tab's corner"},
      {{R[1].Left, 5}, 1, "a shared edge belongs to the right-hand tab"},
      {{R[2].Right - 1, R[2].Bottom - 1}, 2, "the last tab's far corner"},
      {{R[2].Right, 5}, -1, "past the last tab"},
      {{R[0].Left, R[0].Bottom}, -1, "under the row"},
      {{1, 5}, -1, "the margin before the first tab"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Strip.IndexOfTabAt(Three, C.P.X, C.P.Y), C.Want) << C.Why;
  EXPECT_EQ(Strip.IndexOfTabAt({}, 5, 5), -1);
}

TEST(TTabStrip, TheBodyLiesInsideTheFrameUnderTheRow) {
  TFont Font;
  const TTabStrip Strip(&Font);
  const int Row = Strip.RowHeight();
  // The frame takes 4 pixels on each side: 200 - 4 = 196 and 100 - 4 = 96. With tabs the top moves
  // down by the row height as well.
  EXPECT_EQ(Strip.DisplayRect(200, 100, true), (TRect{4, Row + 4, 196, 96}));
  EXPECT_EQ(Strip.DisplayRect(200, 100, false), (TRect{4, 4, 196, 96})) << "no row without tabs";
  // Taken plainly, 6 pixels would give a left edge of 4 and a right edge of 2, a width of -2; the
  // result must be held at zero.
  const TRect Tiny = Strip.DisplayRect(6, 6, true);
  EXPECT_EQ(Tiny.Width(), 0) << "a control too small for its frame has an empty body, not an inverted one";
  EXPECT_EQ(Tiny.Height(), 0);
}

TEST(TTabStrip, TheChosenTabStandsOutAndShowsItsImage) {
  TFont Font;
  auto Images = TallImages();
  const TTabStrip Strip(&Font, Images.get());
  TBitmap B;
  B.SetWidth(240);
  B.SetHeight(90);
  // Tab 1 is the chosen one, the only tab with an image.
  Strip.Paint(B.Canvas(), 240, 90, Three, 1, true);
  TCanvas* C = B.Canvas();
  {
    // For looking at: the painted row beside the test program.
    std::vector<std::uint32_t> Row(240);
    // The stream lives in this inner block, so the file is closed before the pixel checks begin.
    TFileStream F(sxtest::ShotPath("tab-strip.png").c_str(), fmCreate);
    WritePngRgb(&F, 240, 90, [&](int Y) {
      for (int X = 0; X < 240; ++X) {
        // GetPixel gives red in the low byte while the row wants it in bits 16 to 23, so red and
        // blue change places: 0x0000FF becomes 0xFF0000.
        const std::uint32_t P = std::uint32_t(C->GetPixel(X, Y));
        Row[size_t(X)] = (P & 0xFF) << 16 | (P & 0xFF00) | (P >> 16 & 0xFF);
      }
      // The same buffer is returned for each line and overwritten by the next call.
      return Row.data();
    });
  }
  const std::vector<TRect> R = Strip.TabRects(Three);
  const TColor Face = TColor(GetSysColor(COLOR_BTNFACE));
  // The middle of each tab's top edge is sampled, clear of the corners and of the borders between
  // tabs.
  const Integer Mid0 = (R[0].Left + R[0].Right) / 2, Mid1 = (R[1].Left + R[1].Right) / 2;
  EXPECT_NE(C->GetPixel(Mid1, R[1].Top - 2), Face) << "the chosen tab's top edge is two pixels higher";
  EXPECT_EQ(C->GetPixel(Mid0, R[0].Top - 2), Face);
  EXPECT_NE(C->GetPixel(Mid0, R[0].Top), Face) << "the other tabs' top edge";
  EXPECT_NE(C->GetPixel(Mid0, R[0].Bottom + 1), Face) << "the frame's light line under the row";
  // The image sits at the caption's start (6 px in), centred in the row.
  const Integer ImageX = R[1].Left - 2 + 6, ImageY = R[1].Top - 2 + (R[1].Height() + 3 - 24) / 2;
  // The tab runs from 2 to 30, so ImageY is 0 + (28 + 3 - 24) / 2 = 3. Adding 8 and 12 lands in
  // the middle of the 16x24 image.
  EXPECT_EQ(C->GetPixel(ImageX + 8, ImageY + 12), clRed);
  // The first tab is not chosen, so its offset lacks the 2-pixel shift used above.
  EXPECT_NE(C->GetPixel(R[0].Left + 6 + 8, ImageY + 12), clRed) << "a tab without an image index shows none";
}
