// Check and radio items, button groups (layout, the radio group's one
// checked button, glyph states) and expand buttons with tree lines.
#include <gtest/gtest.h>

#include "printing/report/ReportCellsSupport.h"
#include "printing/report/ReportTestSupport.h"
#include "printing/report/dxPSReportButtons.h"

namespace {

using rptest::TCellsLink;

class ReportButtonsTest : public rptest::ReportTest {};

// The item index and the buttons' checked flags are two views of one state. Checking button 2
// moves the index to 2 and unchecks button 1. A negative index such as -5 reads back as -1 and
// leaves the four buttons unchecked, while 99 ends at 3, the last of four.
TEST_F(ReportButtonsTest, ARadioGroupKeepsOneButtonChecked) {
  TCellsLink Link;
  auto* G = new TdxReportRadioGroup(Link.Cells()->GetCells());
  for (const char* C : {"a", "b", "c", "d"}) G->Add(C);
  G->Buttons(1)->SetChecked(true);
  EXPECT_EQ(G->GetItemIndex(), 1);
  G->Buttons(2)->SetChecked(true);
  EXPECT_EQ(G->GetItemIndex(), 2);
  EXPECT_FALSE(G->Buttons(1)->GetChecked());
  G->SetItemIndex(-5);
  EXPECT_EQ(G->GetItemIndex(), -1);
  for (Integer I = 0; I < 4; ++I) EXPECT_FALSE(G->Buttons(I)->GetChecked());
  G->SetItemIndex(99);
  EXPECT_EQ(G->GetItemIndex(), 3) << "clamped to the last";
}

// Five buttons in two columns need three rows, so buttons 0 to 2 fill the left half of the 200
// units and buttons 3 and 4 start the right half at 100 or beyond.
TEST_F(ReportButtonsTest, ButtonsFillTheColumnsFirst) {
  TCellsLink Link;
  rptest::TScreenPage Page(10, 10);
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  auto* G = new TdxReportCheckGroup(Link.Cells()->GetCells());
  G->BoundsRect = TRect{0, 0, 200, 60};
  G->SetColumnCount(2);
  for (const char* C : {"one", "two", "three", "four", "five"}) G->Add(C)->SetCheckPos(0);
  EXPECT_EQ(G->RowCount(), 3);
  G->CalculateLayout(Page.Dc());
  for (Integer I = 0; I < 5; ++I) {
    SCOPED_TRACE(I);
    const TRect& R = G->Buttons(I)->BoundsRect;
    EXPECT_EQ(R.Left < 100, I < 3) << "column " << (I < 3 ? 0 : 1);
    EXPECT_TRUE(G->Buttons(I)->GetVisible());
  }
  // Button 3 is the first of the second column, so it shares its top with button 0, while button 1
  // lies below button 0 in the same column.
  EXPECT_EQ(G->Buttons(3)->BoundsRect.Top, G->Buttons(0)->BoundsRect.Top);
  EXPECT_GT(G->Buttons(1)->BoundsRect.Top, G->Buttons(0)->BoundsRect.Top);
  // A group too short for its rows hides the buttons that fall outside.
  G->BoundsRect = TRect{0, 0, 200, 20};
  // The layout is run again because the bounds changed after the first run. At a height of 20,
  // button 0 in the first row stays visible and button 2 in the third does not. Button 1 is left
  // untested.
  G->CalculateLayout(Page.Dc());
  EXPECT_TRUE(G->Buttons(0)->GetVisible());
  EXPECT_FALSE(G->Buttons(2)->GetVisible());
  Link.GetRenderer()->EndDrawing();
}

TEST_F(ReportButtonsTest, GlyphStatesAndCounts) {
  TCellsLink Link;
  auto* C = new TdxReportCellCheckImage(Link.Cells()->GetCells());
  // The glyph count is held between 0 and 6: 9 becomes 6 and -1 becomes 0.
  C->SetGlyphCount(9);
  EXPECT_EQ(C->GetGlyphCount(), 6);
  C->SetGlyphCount(-1);
  EXPECT_EQ(C->GetGlyphCount(), 0);
  struct TCase {
    Integer Count;
    bool Enabled, Checked;
    Integer Index;
  } Cases[] = {{3, false, false, 2}, {2, false, true, 0}, {3, true, true, 1}, {1, true, true, 0}};
  // With three glyphs, enabled and checked picks 1, and disabled and unchecked picks 2. With a
  // single glyph, enabled and checked falls back to 0, as does disabled and checked with two.
  for (const TCase& K : Cases) {
    C->SetGlyphCount(K.Count);
    C->SetEnabled(K.Enabled);
    C->SetChecked(K.Checked);
    EXPECT_EQ(C->GetGlyphIndex(), K.Index) << K.Count << K.Enabled << K.Checked;
  }
}

TEST_F(ReportButtonsTest, ExpandButtonSizesFollowTheLineThickness) {
  TCellsLink Link;
  auto* E = new TdxReportCellExpandButton(Link.Cells()->GetCells());
  EXPECT_FALSE(E->GetFlag(dxButtonExpanded));
  EXPECT_TRUE(E->GetFlag(dxButtonFrameVisible));
  rptest::TScreenPage Page(10, 10);
  // The line thickness is the zoom divided by 100, so a zoom of 400 gives 4 and a size of 8, and
  // 500 gives 5 and a size of 10. The thickness is asserted first because the expected size
  // depends on it.
  for (auto [Zoom, Size] : {std::pair{400, 8}, std::pair{500, 10}}) {
    Link.GetRenderer()->BeginDrawing(Page.Dc(), Zoom);
    ASSERT_EQ(E->GetLineThickness(), Zoom / 100);
    EXPECT_EQ(E->GetActualButtonSize(), Size);
    Link.GetRenderer()->EndDrawing();
  }
}

TEST_F(ReportButtonsTest, ButtonsAndTreeLinesOnAPage) {
  TCellsLink Link;
  TdxReportCells* A = Link.Cells();
  TdxReportCell* Root = A->GetCells();
  Root->BoundsRect = TRect{0, 0, 240, 80};
  Root->CellSides = 0;
  A->TreeLineStyle = 0;
  A->SetTreeLineColor(clBlue);
  auto* G = new TdxReportRadioGroup(Root);
  G->BoundsRect = TRect{5, 5, 120, 75};
  G->SetColumnCount(1);
  G->SetCheckPos(0);
  for (const char* C : {"First", "Second", "Third"}) G->Add(C);
  G->SetItemIndex(1);
  auto* Check = new TdxReportCellCheck(Root);
  Check->BoundsRect = TRect{130, 5, 150, 25};
  Check->SetChecked(true);
  Check->CellSides = 0;
  for (int I = 0; I < 3; ++I) {
    auto* E = new TdxReportCellExpandButton(Root);
    E->BoundsRect = TRect{160, 5 + I * 24, 184, 29 + I * 24};
    E->CellSides = 0;
    // The buttons stand in one column with tops at 5, 29 and 53, and take modes 3, 2 and 4 from
    // top to bottom. Only the first shows its button, so the other two test the lines alone.
    E->SetTreeLineMode(I == 2 ? 4 : I == 1 ? 2 : 3);
    E->SetFlag(dxShowButton, I == 0);
    E->SetFlag(dxButtonExpanded, true);
  }
  rptest::TScreenPage Page(240, 80);
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  // The radio buttons get their places from this call, so it comes before the tree is drawn.
  G->CalculateLayout(Page.Dc());
  Root->DrawItself(Page.Dc(), TRect{0, 0, 240, 80});
  Link.GetRenderer()->EndDrawing();
  rptest::ExpectGoldenPoints(Page, "buttons.png",
                             {{140, 15}, {172, 17}, {180, 17}, {172, 40}, {178, 41}, {172, 56}, {178, 65},
                              {20, 20}, {20, 40}, {60, 40}, {5, 5}});
  // Mode 3 with a button: the right and lower segments stop short of it.
  const TRect B = static_cast<TdxReportCellExpandButton*>(Root->DataItems(1))->GetButtonBoundsOnDC(Page.Dc());
  // Data item 0 is the check, so data item 1 is the first expand button, whose cell is centred on
  // 172, 17. The samples lie on its horizontal and vertical axes, two pixels past the button's
  // right and bottom edges.
  EXPECT_EQ(Page.Pixel(B.Right + 2, 17), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(172, B.Bottom + 2), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(172, 6), RGB(255, 255, 255)) << "no upper segment";
}

TEST_F(ReportButtonsTest, GroupsAndButtonsComeBackFromAStream) {
  TCellsLink From, To;
  TdxReportCell* Root = From.Cells()->GetCells();
  auto* R = new TdxReportRadioGroup(Root);
  R->SetColumnCount(3);
  R->SetIndents(TdxIndents{1, 2, 3, 4});
  for (const char* C : {"x", "y", "z"}) R->Add(C);
  R->SetItemIndex(2);
  auto* K = new TdxReportCheckGroup(Root);
  K->SetGlyphCount(3);
  // A width of 39 holds three glyphs 13 wide, in line with the glyph count of 3.
  K->GetGlyph()->SetSize(39, 13);
  K->Add("c")->SetChecked(true);
  // This button goes into the radio group, after its three radio buttons, which is why it is
  // looked up below as data item 3 of that group.
  auto* E = new TdxReportCellExpandButtonEx(Root->Cells(0));
  E->SetButtonAlignHorz(2);
  E->ButtonSize = 13;
  rptest::Read(To.Cells(), rptest::Write(From.Cells()));
  // Comparing the dumps covers the tree as a whole. The casts that follow also prove that each
  // item came back as its own class, since a wrong class would give null and stop the test.
  EXPECT_EQ(rptest::Dump(To.Cells()), rptest::Dump(From.Cells()));
  auto* R2 = dynamic_cast<TdxReportRadioGroup*>(To.Cells()->GetCells()->Cells(0));
  ASSERT_NE(R2, nullptr);
  EXPECT_EQ(R2->GetItemIndex(), 2);
  EXPECT_EQ(R2->ColumnCount, 3);
  EXPECT_EQ(R2->Indents, (TdxIndents{1, 2, 3, 4}));
  auto* K2 = dynamic_cast<TdxReportCheckGroup*>(To.Cells()->GetCells()->Cells(1));
  ASSERT_NE(K2, nullptr);
  EXPECT_EQ(K2->GlyphCount, 3);
  ASSERT_TRUE(K2->HasGlyph());
  EXPECT_EQ(K2->GetGlyph()->GetWidth(), 39);
  auto* E2 = dynamic_cast<TdxReportCellExpandButtonEx*>(R2->DataItems(3));
  ASSERT_NE(E2, nullptr);
  EXPECT_EQ(E2->GetButtonAlignHorz(), 2);
  EXPECT_EQ(E2->ButtonSize, 13);
}

}  // namespace
