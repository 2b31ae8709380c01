// Group separators take room in a toolbar's layout: the look's own
// separator size between two items of a line, and a separator band between
// the lines of a wrapping bar where a group starts the next line. A wrapping
// bar keeps a group together on one line when it fits.
#include "../extitems/ExtItemsTestSupport.h"

#include <vector>
#include "../../support/FormInput.h"
#include "bars/drawing/dxBarPainters.h"

namespace {

class BarGroupLayoutTest : public ExtItemsWindowTest {
protected:
  // Buttons with captions of one width; Groups marks the links that begin
  // a group.
  void AddButtons(const std::vector<bool>& Groups) {
    for (std::size_t I = 0; I < Groups.size(); ++I) {
      const std::string Name = "B" + std::to_string(I);
      auto* B = Add<TdxBarButton>(Name.c_str(), "Wxyz");
      B->SetPaintStyle(psCaption);
      Bar->ItemLinks()->GetItem(Integer(I))->SetBeginGroup(Groups[I]);
    }
  }
  TRect RectOf(Integer I) const { return Bar->ItemLinks()->GetItem(I)->GetItemRect(); }
  Integer Separator() const { return Window()->GetPainter()->GetToolbarSeparatorSize(); }
  // The line (0 first) of each link, from the rectangles' tops.
  std::vector<Integer> Lines() const {
    std::vector<Integer> L;
    Integer Line = 0;
    for (Integer I = 0; I < Bar->ItemLinks()->Count(); ++I) {
      if (I > 0 && RectOf(I).Top >= RectOf(I - 1).Bottom) ++Line;
      L.push_back(Line);
    }
    return L;
  }
  // Floats the bar with room for a line of the given length.
  void FloatWithLine(Integer Along) {
    Bar->SetVisible(false);
    Bar->SetDockingStyle(dsNone);
    Bar->SetFloatLeft(100);
    Bar->SetFloatTop(150);
    Bar->SetFloatClientWidth(Along);
    Bar->SetVisible(true);
    Settle();
  }
};

TEST_F(BarGroupLayoutTest, ItemsOfALineLeaveTheLooksSeparatorBetweenGroups) {
  AddButtons({false, true, false, true});
  Show();
  for (TdxBarManagerStyle Style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11, bmsXP}) {
    SCOPED_TRACE(int(Style));
    M->SetStyle(Style);
    Settle();
    const Integer S = Separator();
    EXPECT_EQ(RectOf(1).Left - RectOf(0).Right, S);
    EXPECT_EQ(RectOf(2).Left, RectOf(1).Right);
    EXPECT_EQ(RectOf(3).Left - RectOf(2).Right, S);
    for (Integer I = 0; I < 4; ++I) EXPECT_FALSE(RectOf(I).IsEmpty()) << "every item has room";
  }
  M->SetStyle(bmsFlat);
  Settle();
  sxtest::SaveShot(Form, "barswin-groups-docked");
  // The separator is drawn in its gap: the flat look's line in the shadow
  // colour, at the look's offset from the gap's start.
  const TRect A = RectOf(0);
  const Integer X = A.Right + Window()->GetPainter()->GetToolbarSeparatorOffset();
  EXPECT_EQ(Pixel({X, (A.Top + A.Bottom) / 2}), ColorToRGB(clBtnShadow));
}

// A wrapping bar docked at a side starts its first column at its right edge
// and adds the next columns to the left of it.
TEST_F(BarGroupLayoutTest, WrappingVerticalBarFillsItsColumnsFromTheRight) {
  AddButtons(std::vector<bool>(12, false));
  Bar->ItemLinks()->GetItem(8)->SetBeginGroup(true);
  Bar->SetMultiLine(true);
  Bar->SetDockingStyle(dsLeft);
  Show();
  TCustomdxBarControl* W = Window();
  ASSERT_NE(W, nullptr);
  // The first link of the second column: the one that starts at the top again.
  Integer Next = -1;
  for (Integer I = 1; I < 12 && Next < 0; ++I)
    if (RectOf(I).Top < RectOf(I - 1).Bottom) Next = I;
  ASSERT_GT(Next, 0) << "the bar wraps";
  EXPECT_LE(RectOf(Next).Right, RectOf(0).Left) << "the second column lies left of the first";
  for (Integer I = 1; I < Next; ++I) EXPECT_EQ(RectOf(I).Left, RectOf(0).Left) << "one column";
  // The first column ends where the room for items ends: no room is left
  // to its right.
  Integer RightMost = 0, LeftMost = W->ClientWidth();
  for (Integer I = 0; I < 12; ++I) {
    RightMost = std::max(RightMost, RectOf(I).Right);
    LeftMost = std::min(LeftMost, RectOf(I).Left);
  }
  EXPECT_EQ(RectOf(0).Right, RightMost);
  EXPECT_LE(W->ClientWidth() - RightMost, LeftMost + 1) << "the columns sit in the middle of the bar, not at its left";
  sxtest::SaveShot(Form, "barswin-vertical-columns");
}

TEST_F(BarGroupLayoutTest, VerticalBarLeavesTheSeparatorAlongItsItems) {
  AddButtons({false, true, false});
  Bar->SetDockingStyle(dsLeft);
  Show();
  const Integer S = Separator();
  EXPECT_EQ(RectOf(1).Top - RectOf(0).Bottom, S);
  EXPECT_EQ(RectOf(2).Top, RectOf(1).Bottom);
  sxtest::SaveShot(Form, "barswin-groups-vertical");
}

TEST_F(BarGroupLayoutTest, WrappingBarMovesAWholeGroupToTheNextLineWithASeparatorBand) {
  AddButtons({false, false, true, false, false, true});
  Show();
  const Integer W = RectOf(0).Width();
  ASSERT_EQ(RectOf(2).Width(), W);
  const Integer S = Separator();
  // Room for two items, a separator and one more: the third item would fit
  // after the first group, but its group does not, so the group moves.
  FloatWithLine(3 * W + S + 2);
  ASSERT_EQ(dynamic_cast<TdxBarControl*>(Window())->DockingStyle(), dsNone);
  sxtest::SaveShot(Form, "barswin-groups-wrapped");
  EXPECT_EQ(Lines(), (std::vector<Integer>{0, 0, 1, 1, 1, 2}));
  // Each line a group starts lies a separator below the line before it,
  // and that band is inside the window.
  EXPECT_EQ(RectOf(2).Top - RectOf(1).Bottom, S);
  EXPECT_EQ(RectOf(5).Top - RectOf(4).Bottom, S);
  EXPECT_EQ(RectOf(2).Left, RectOf(0).Left) << "a moved group starts its line";
  EXPECT_EQ(RectOf(5).Left, RectOf(0).Left);
  EXPECT_LE(RectOf(5).Bottom, Window()->ClientHeight());
  // The band shows the flat look's line across the bar.
  const Integer Y = RectOf(1).Bottom + Window()->GetPainter()->GetToolbarSeparatorOffset();
  EXPECT_EQ(Pixel({RectOf(0).Left + W / 2, Y}), ColorToRGB(clBtnShadow));
}

TEST_F(BarGroupLayoutTest, GroupLongerThanALineIsSplitAndOnlyAGroupStartLeavesABand) {
  AddButtons({false, true, false, false, false});
  Show();
  const Integer W = RectOf(0).Width();
  const Integer S = Separator();
  FloatWithLine(2 * W + 1);
  EXPECT_EQ(Lines(), (std::vector<Integer>{0, 1, 1, 2, 2}));
  EXPECT_EQ(RectOf(1).Top - RectOf(0).Bottom, S) << "the group's start begins a line after a band";
  EXPECT_EQ(RectOf(3).Top, RectOf(2).Bottom) << "the split inside the group has no band";
  EXPECT_LE(RectOf(4).Bottom, Window()->ClientHeight());
}

}  // namespace

// Only a bar's last visible link honours its Align: on a bar that takes
// its whole row it moves to the middle or the end of the rest of the line,
// or stretches to the end; a client-aligned edit still shows on a bar too
// narrow for its width as long as its minimum fits.
TEST_F(BarGroupLayoutTest, TheLastLinkTakesItsAlignOnTheRestOfTheLine) {
  AddButtons({false});
  auto* Find = Add<TdxBarEdit>("Find", "Find");
  Find->SetWidth(100);
  Bar->SetWholeRow(true);
  Show();
  auto RectFor = [&](TdxBarItemAlign A) {
    Find->SetAlign(A);
    Settle();
    return RectOf(1);
  };
  const TRect Left = RectFor(iaLeft), Right = RectFor(iaRight), Centre = RectFor(iaCenter), Client = RectFor(iaClient);
  sxtest::SaveShot(Form, "barswin-align-client");
  ASSERT_FALSE(Left.IsEmpty());
  ASSERT_GT(Right.Left, Left.Left) << "the whole row leaves room after the edit";
  EXPECT_EQ(Right.Width(), Left.Width());
  EXPECT_EQ(Centre.Left, Left.Left + (Right.Left - Left.Left) / 2);
  EXPECT_EQ(Centre.Width(), Left.Width());
  EXPECT_EQ(Client.Left, Left.Left);
  EXPECT_EQ(Client.Right, Right.Right);
  for (const TRect& R : {Right, Centre, Client}) EXPECT_EQ(R.Top, Left.Top);

  // A link that is not the last one keeps its place whatever its Align.
  auto* After = Add<TdxBarButton>("After", "Wxyz");
  After->SetPaintStyle(psCaption);
  Find->SetAlign(iaRight);
  Settle();
  EXPECT_EQ(RectOf(1), Left);
  EXPECT_EQ(RectOf(2).Left, Left.Right);
  delete After;
  Settle();

  // Squeezed below the edit's width, the client-aligned edit takes the rest.
  Find->SetAlign(iaClient);
  const Integer Shrink = (Right.Right - Left.Left) - 60;
  Form->SetWidth(Form->GetWidth() - Shrink);
  Settle();
  const TRect Squeezed = RectOf(1);
  EXPECT_EQ(Squeezed.Left, Left.Left) << "its minimum fits";
  EXPECT_EQ(Squeezed.Right, Right.Right - Shrink);
  Find->SetAlign(iaLeft);
  Settle();
  EXPECT_TRUE(RectOf(1).IsEmpty()) << "left-aligned it no longer fits";
}
