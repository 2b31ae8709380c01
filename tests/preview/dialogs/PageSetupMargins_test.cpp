// The page setup's margin rules: bounds, the two checks and the repairs.
#include <gtest/gtest.h>

#include "preview/dialogs/dxPSPgSMrg.h"

namespace {

// Letter in inches: 8.5 x 11, a minimum printable extent of 1 inch, page
// minimum margins of a tenth.
TdxMarginPage Letter() {
  // Page sizes count thousandths of an inch, while the margin values the tests set are in inches,
  // so the limit of 100 here is 0.1 in the expectations.
  TdxMarginPage P;
  P.Width = 8500;
  P.Height = 11000;
  P.MinExtent = 1000;
  P.MinLeft = P.MinTop = P.MinRight = P.MinBottom = 100;
  return P;
}

TdxMarginValues Normal() {
  TdxMarginValues V;
  V.Header = V.Footer = 0.5;
  V.Top = V.Bottom = V.Left = V.Right = 1;
  return V;
}

TEST(PageSetupMargins, SpinBoundsLeaveTheMinimumExtent) {
  const TdxMarginPage P = Letter();
  struct TCase {
    TdxMarginSpin Spin;
    double Min, Max;
  };
  // Each maximum is the page side less the minimum extent and the 0.1 kept for the opposite
  // margin: 11 - 1 - 0.1 = 9.9 vertically and 8.5 - 1 - 0.1 = 7.4 horizontally.
  const TCase Cases[] = {{msHeader, 0.1, 9.9}, {msTop, 0.1, 9.9},  {msFooter, 0.1, 9.9},
                         {msBottom, 0.1, 9.9}, {msLeft, 0.1, 7.4}, {msRight, 0.1, 7.4}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Spin));
    EXPECT_DOUBLE_EQ(MarginBounds(P, C.Spin).Min, C.Min);
    EXPECT_DOUBLE_EQ(MarginBounds(P, C.Spin).Max, C.Max);
  }
}

TEST(PageSetupMargins, TheFirstBrokenRuleNamesItsSpin) {
  const TdxMarginPage P = Letter();
  struct TCase {
    const char* What;
    void (*Spoil)(TdxMarginValues&);
    TdxMarginSpin Want;
  };
  // Several rows break more than one rule, which fixes the order of the checks. With header 5 and
  // footer 5.5 the bottom of 1 also lies inside the footer, yet msFooter is wanted. Left 4 and
  // right 3.6 leave 0.9 of 8.5, too little; right 3.5 leaves exactly 1 and passes, as does an
  // excess of 0.000005.
  const TCase Cases[] = {
      {"valid", [](TdxMarginValues&) {}, msNone},
      {"header past the page", [](TdxMarginValues& V) { V.Header = 10.5; }, msHeader},
      {"negative header", [](TdxMarginValues& V) { V.Header = -0.1; }, msHeader},
      {"footer past what the header leaves", [](TdxMarginValues& V) { V.Header = 5; V.Footer = 5.5; V.Top = 5; }, msFooter},
      {"header 2, top 1", [](TdxMarginValues& V) { V.Header = 2; }, msTop},
      {"bottom above the footer", [](TdxMarginValues& V) { V.Footer = 1.5; }, msBottom},
      {"top and bottom leave too little", [](TdxMarginValues& V) { V.Top = 5; V.Bottom = 5.1; }, msTop},
      {"left past the page", [](TdxMarginValues& V) { V.Left = 7.6; }, msLeft},
      {"left and right leave too little", [](TdxMarginValues& V) { V.Left = 4; V.Right = 3.6; }, msRight},
      {"exactly the extent left", [](TdxMarginValues& V) { V.Left = 4; V.Right = 3.5; }, msNone},
      {"within the tolerance", [](TdxMarginValues& V) { V.Left = 4; V.Right = 3.500005; }, msNone},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxMarginValues V = Normal();
    C.Spoil(V);
    EXPECT_EQ(CheckMarginValues(V, P), C.Want);
  }
}

TEST(PageSetupMargins, FixingInvalidValuesPassesTheCheck) {
  const TdxMarginPage P = Letter();
  TdxMarginValues Min;
  Min.Left = Min.Top = Min.Right = Min.Bottom = 0.25;

  TdxMarginValues V = Normal();
  V.Header = 2;  // top 1 below it
  // The repair moves the body margin and leaves the header alone, so the header chosen by the user
  // survives.
  FixInvalidMargins(V, P, Min);
  EXPECT_DOUBLE_EQ(V.Top, 2) << "top raised to the header";
  EXPECT_DOUBLE_EQ(V.Header, 2);
  EXPECT_EQ(CheckMarginValues(V, P), msNone);

  V = Normal();
  // Left is settled first and keeps its 6, being under 7.4; right then gets the rest, 8.5 - 1 - 6
  // = 1.5.
  V.Left = 6;
  V.Right = 6;
  V.Footer = 0.1;  // below the printer's minimum
  FixInvalidMargins(V, P, Min);
  EXPECT_DOUBLE_EQ(V.Left, 6);
  EXPECT_DOUBLE_EQ(V.Right, 1.5) << "what the left leaves";
  EXPECT_DOUBLE_EQ(V.Footer, 0.25);
  EXPECT_EQ(CheckMarginValues(V, P), msNone);
}

TEST(PageSetupMargins, PrintableAreaIsCheckedHeaderFooterLeftRight) {
  TdxMarginValues V = Normal();
  EXPECT_EQ(CheckPrintableArea(V, 0, 0), msNone) << "no printers: no offsets";
  // The first offset is held against left and right, the second against header and footer. Each
  // step below mends only the margin just reported, so the next one in the order comes up.
  EXPECT_EQ(CheckPrintableArea(V, 0.6, 0.6), msHeader);
  V.Header = 0.7;
  EXPECT_EQ(CheckPrintableArea(V, 1.2, 0.6), msFooter);
  V.Footer = 0.7;
  EXPECT_EQ(CheckPrintableArea(V, 1.2, 0.6), msLeft);
  V.Left = 1.5;
  EXPECT_EQ(CheckPrintableArea(V, 1.2, 0.6), msRight);

  TdxMarginValues Min;
  Min.Top = 0.6;
  Min.Bottom = 0.8;
  Min.Left = Min.Right = 1.2;
  // The repair only raises: footer 0.7 goes to Min.Bottom's 0.8 and right 1 to 1.2, while header
  // 0.7 already exceeds Min.Top's 0.6.
  FixPrintableArea(V, Min);
  EXPECT_EQ(CheckPrintableArea(V, 1.2, 0.6), msNone);
  EXPECT_DOUBLE_EQ(V.Header, 0.7) << "not lowered";
  EXPECT_DOUBLE_EQ(V.Footer, 0.8);
  EXPECT_DOUBLE_EQ(V.Bottom, 1);
  EXPECT_DOUBLE_EQ(V.Right, 1.2);
  EXPECT_DOUBLE_EQ(V.Left, 1.5);
}

}  // namespace
