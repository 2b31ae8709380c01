/*
 * Tests the fill and edge pattern factories, from the pixels of each pattern to the bookkeeping of
 * the registry. A pattern class is the key throughout: it gives the pattern's properties, and
 * together with a screen or printer flag it gives a cached item that owns the bitmap. Printer
 * bitmaps depend on a resolution set outside the factory, so the fixture fixes it before each test
 * and the expected sizes follow from it.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/rtl/ClassRegistry.h"
#include "printing/report/dxPSFillPatterns.h"

namespace {

class FillPatternsTest : public rptest::ReportTest {
protected:
  void SetUp() override {
    rptest::ReportTest::SetUp();
    dxSetPatternPrinterResolution(600);
  }
  void TearDown() override {
    // Undone in reverse order of SetUp. The resolution is set through a free function, not held by
    // the fixture, so 600 would otherwise outlast the test.
    dxSetPatternPrinterResolution(0);
    rptest::ReportTest::TearDown();
  }
};

// A pattern class the system never registers.
class TNeverFillPattern : public TdxPSFillPattern {
  SX_CLASS(TNeverFillPattern, TdxPSFillPattern)
};

// An exact match with pure white. A '#' in the tables below therefore asks only for a pixel that
// is not white.
bool White(TBitmap* B, int X, int Y) { return GetPixel(B->Canvas()->GetHandle(), X, Y) == RGB(255, 255, 255); }

TEST_F(FillPatternsTest, BitmapsFollowTheRows) {
  // Y picks the string and X the character, so each row needs eight characters. In Horizontal, (3,
  // 1) is '#' and must not be white, while (3, 0) is '.' and must be.
  const struct {
    TClass Pattern;
    const char* Name;
    const char* Rows[8];  // '#' the foreground (black in the bitmap)
  } Cases[] = {
      {TdxPSGray50FillPattern::StaticClass(), "50% Gray",
       {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}},
      {TdxPSHorizontalFillPattern::StaticClass(), "Horizontal",
       {"........", "########", "........", "........", "........", "........", "........", "........"}},
      {TdxPSVerticalFillPattern::StaticClass(), "Vertical",
       {"......#.", "......#.", "......#.", "......#.", "......#.", "......#.", "......#.", "......#."}},
      {TdxPSFDiagonalFillPattern::StaticClass(), "FDiagonal",
       {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {TdxPSBDiagonalFillPattern::StaticClass(), "BDiagonal",
       {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
      {TdxPSCrossFillPattern::StaticClass(), "Cross",
       {"......#.", "########", "......#.", "......#.", "......#.", "......#.", "......#.", "......#."}},
      {TdxPSDiagCrossFillPattern::StaticClass(), "DiagCros",
       {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(dxFillPattern(C.Pattern)->Name(), C.Name);
    TdxPSFillPatternItem* I = dxPSFillPatternFactory()->Items(C.Pattern, false);
    ASSERT_NE(I, nullptr);
    // Fatal on a mismatch, because the loops below read a fixed 8 by 8 area.
    ASSERT_EQ(I->GetBitmap()->GetWidth(), 8);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) EXPECT_EQ(White(I->GetBitmap(), X, Y), C.Rows[Y][X] == '.') << X << "," << Y;
  }
  EXPECT_TRUE(dxFillPattern(TdxPSSolidFillPattern::StaticClass())->Solid());
  EXPECT_FALSE(dxFillPattern(TdxPSSolidFillPattern::StaticClass())->RequiredScaling());
}

TEST_F(FillPatternsTest, RegistryKeepsOneEntryAndParallelSlots) {
  auto* F = dxPSFillPatternFactory();
  const Integer N = F->Count();
  // The seven patterns of the table above and the solid one.
  EXPECT_EQ(N, 8);
  // Registering a class a second time must leave the count as it was.
  F->Register(TdxPSCrossFillPattern::StaticClass());
  EXPECT_EQ(F->Count(), N);
  EXPECT_EQ(GetClass("TdxPSCrossFillPattern"), TdxPSCrossFillPattern::StaticClass());

  TdxPSFillPatternItem* Screen = F->Items(TdxPSGray50FillPattern::StaticClass(), false);
  TdxPSFillPatternItem* Printer = F->Items(TdxPSGray50FillPattern::StaticClass(), true);
  EXPECT_NE(Screen, Printer);
  // Scaled to 600 dpi from the screen's 96: 8 * 600 / 96 = 50.
  EXPECT_EQ(Printer->GetBitmap()->GetWidth(), 50);
  EXPECT_EQ(Printer->GetBitmap()->GetHeight(), 50);
  EXPECT_EQ(F->Items(TdxPSSolidFillPattern::StaticClass(), true)->GetBitmap()->GetWidth(), 8) << "solid: unscaled";
  F->ResetPrintItems();
  EXPECT_EQ(F->Items(TdxPSGray50FillPattern::StaticClass(), false), Screen) << "screen items stay";
  // No printer item is requested between the reset and this change, so the next request builds one
  // at the new resolution: 8 * 300 / 96 = 25.
  dxSetPatternPrinterResolution(300);
  EXPECT_EQ(F->Items(TdxPSGray50FillPattern::StaticClass(), true)->GetBitmap()->GetWidth(), 25) << "built anew";

  // Unregistering removes the class with its two slots; the others keep theirs.
  F->Unregister(TdxPSHorizontalFillPattern::StaticClass());
  EXPECT_EQ(F->Count(), N - 1);
  EXPECT_EQ(F->Items(TdxPSGray50FillPattern::StaticClass(), false), Screen);
  // A null class yields a null item, whereas a class that is not registered raises an error naming
  // it.
  EXPECT_EQ(F->Items(nullptr, false), nullptr);
  try {
    F->Items(TNeverFillPattern::StaticClass(), false);
    FAIL() << "no error";
  } catch (const EdxPSFillPattern& E) {
    EXPECT_EQ(E.Message(), "Pattern \"TNeverFillPattern\" is not registered");
  }
}

TEST_F(FillPatternsTest, EdgePatternIsRegisteredAsBorderAndEdge) {
  EXPECT_EQ(dxPSEdgePatternFactory()->Count(), 1);
  EXPECT_EQ(GetClass("TdxPSSolidEdgePattern"), TdxPSSolidEdgePattern::StaticClass());
  // The lookup goes through the border function, and the cast succeeds only if the object found
  // there is an edge pattern too.
  const auto* E = dynamic_cast<const TdxPSEdgePattern*>(dxBorderKind(TdxPSSolidEdgePattern::StaticClass()));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Size(), 8);
  EXPECT_EQ(E->GetThickness(), 1);
  EXPECT_TRUE(E->IsSolid());
  TdxPSEdgePatternItem* I = dxPSEdgePatternFactory()->Items(TdxPSSolidEdgePattern::StaticClass(), true);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->GetBitmap(false)->GetWidth(), 8) << "solid: unscaled";
  EXPECT_FALSE(White(I->GetBitmap(false), 3, 3));
  EXPECT_FALSE(White(I->GetBitmap(true), 5, 2));
}

}  // namespace
