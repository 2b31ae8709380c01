/*
 * Checks the cache of solid brushes and some small container helpers. Tests of the shared cache go
 * through GetCachedSolidBrush and look at its depth, while those on eviction and ordering build a
 * private cache with a chosen capacity, so earlier requests cannot disturb their counts. The last
 * test covers border widths, rectangle edges, string comparison and mouse button codes.
 */
#include "fields/FieldsTestSupport.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "fields/container/cxContainer.h"
#include "fields/container/cxEditPaintUtils.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Gdi.h"

namespace {

// The three requests for clRed share one entry, and clBtnFace comes from the system, so the depth
// ends at 1.
TEST_F(FieldsTest, BrushCacheGivesOneBrushPerColourAndSystemBrushesForSystemColours) {
  const HBRUSH Red = GetCachedSolidBrush(clRed);
  ASSERT_NE(Red, nullptr);
  EXPECT_EQ(GetCachedSolidBrush(clRed), Red);
  EXPECT_EQ(GetCanvasSolidBrush(static_cast<TcxCanvas*>(nullptr), clRed), Red);
  EXPECT_EQ(GetCachedSolidBrush(clBtnFace), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetSolidBrushCache()->Depth(), 1) << "system colours are not cached";
  LOGBRUSH LB{};
  ASSERT_NE(GetObjectA(Red, sizeof LB, &LB), 0);
  // A COLORREF holds red in its low byte, so pure red reads 0x0000FF.
  EXPECT_EQ(LB.lbColor, COLORREF(0x0000FF));
}

TEST(cxSolidBrushCache, AFullCacheEvictsTheLeastRequestedBrush) {
  TcxSolidBrushCache Cache(4);
  const TColor C[] = {TColor(10), TColor(20), TColor(30), TColor(40)};
  for (TColor X : C) Cache.GetBrush(X);
  // Each but 30 is asked for again: 30 is the least requested.
  const HBRUSH B10 = Cache.GetBrush(C[0]), B20 = Cache.GetBrush(C[1]), B40 = Cache.GetBrush(C[3]);
  // A fifth colour in a cache of four forces one out. 10, 20 and 40 have two requests and 30 has
  // one, so 30 goes and the others must keep their handles.
  Cache.GetBrush(TColor(25));
  EXPECT_EQ(Cache.Depth(), 4);
  EXPECT_EQ(Cache.GetBrush(C[0]), B10);
  EXPECT_EQ(Cache.GetBrush(C[1]), B20);
  EXPECT_EQ(Cache.GetBrush(C[3]), B40);
  LOGBRUSH LB{};
  EXPECT_EQ(GetObjectA(Cache.GetBrush(TColor(25)), sizeof LB, &LB), int(sizeof LB));
  EXPECT_EQ(LB.lbColor, COLORREF(25));
  // Among equals the first in colour order goes: 25 was asked twice now, so
  // a new colour evicts one of those asked twice, the lowest colour first.
  Cache.GetBrush(TColor(5));
  EXPECT_EQ(Cache.Depth(), 4);
}

TEST(cxSolidBrushCache, ColoursSortAsUnsignedValues) {
  TcxSolidBrushCache Cache(8);
  // The high colour goes in first, so the low one has to be placed before it without disturbing
  // its entry.
  const HBRUSH High = Cache.GetBrush(TColor(0x7FFFFFFF));
  const HBRUSH Low = Cache.GetBrush(TColor(1));
  EXPECT_EQ(Cache.GetBrush(TColor(0x7FFFFFFF)), High);
  EXPECT_EQ(Cache.GetBrush(TColor(1)), Low);
}

TEST_F(FieldsTest, ASystemColourChangeEmptiesTheCache) {
  GetCachedSolidBrush(clRed);
  GetCachedSolidBrush(clBlue);
  ASSERT_EQ(GetSolidBrushCache()->Depth(), 2);
  NotifySystemPaletteChanged();
  EXPECT_EQ(GetSolidBrushCache()->Depth(), 0);
  EXPECT_NE(GetCachedSolidBrush(clRed), nullptr) << "made again on the next request";
}

TEST(cxContainerRoutines, BorderWidthsAndRectangleHelpers) {
  using BS = TcxContainerBorderStyle;
  const std::pair<BS, int> Widths[] = {{BS::cbsNone, 0}, {BS::cbsSingle, 1}, {BS::cbsThick, 2}, {BS::cbsFlat, 2},
                                       {BS::cbs3D, 2},   {BS::cbsUltraFlat, 1}, {BS::cbsOffice11, 1}};
  for (auto [Style, W] : Widths) EXPECT_EQ(GetContainerBorderWidth(Style), W) << int(Style);
  TRect R{10, 10, 20, 20};
  // The named edges move outwards by 2: left 10 to 8, bottom 20 to 22.
  ExpandRectOnEdges(R, 2, cxBorderBit(bLeft) | cxBorderBit(bBottom));
  EXPECT_EQ(R, (TRect{8, 10, 20, 22}));
  // Here the edges not named move inwards: top 10 to 12, right 20 to 18.
  ShrinkRectOnMissingEdges(R, 2, cxBorderBit(bLeft) | cxBorderBit(bBottom));
  EXPECT_EQ(R, (TRect{8, 12, 18, 22}));
  EXPECT_TRUE(EqualStrings("abc", "ABC", false));
  EXPECT_FALSE(EqualStrings("abc", "ABC", true));
  EXPECT_EQ(MouseButtonToButtonCode(mbLeft), 1);
  EXPECT_EQ(MouseButtonToButtonCode(mbRight), 2);
  EXPECT_EQ(MouseButtonToButtonCode(mbMiddle), 3);
}

}  // namespace
