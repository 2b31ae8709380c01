// TDrawGrid: cells and their rectangles, the current cell moved by keys and
// the mouse (each move a click), the top row following it, and the owner
// drawing the visible cells.
#include "platform/forms/Grids.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "platform/forms/Forms.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"

namespace {

// Receives the grid's events and keeps what the tests ask about: how many clicks came, which cells
// were drawn and which was drawn as selected.
struct TClicks : TObject {
  int Count = 0;
  // A set, so a cell painted more than once still counts as one.
  std::set<std::pair<Integer, Integer>> Drawn;
  std::pair<Integer, Integer> Selected{-1, -1};
  void Click(TObject*) { ++Count; }
  void Draw(TObject*, Integer C, Integer R, const TRect&, TGridDrawState S) {
    Drawn.insert({C, R});
    if (S.Contains(gdSelected)) Selected = {C, R};
  }
};

class DrawGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    // The form owns the grid and deletes it, which is why the fixture holds only a plain pointer.
    Grid = new TDrawGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetColCount(4);
    Grid->SetRowCount(6);
    Grid->SetDefaultColWidth(20);
    Grid->SetDefaultRowHeight(10);
    Grid->SetScrollBars(ssVertical);
    Grid->SetBounds(8, 8, 120, 40);
    Grid->OnClick = TNotifyEvent(&Events, &TClicks::Click);
    Grid->OnDrawCell = TDrawCellEvent(&Events, &TClicks::Draw);
    Grid->HandleNeeded();
  }
  std::unique_ptr<TForm> Form;
  TDrawGrid* Grid = nullptr;
  TClicks Events;
};

TEST_F(DrawGridTest, CellsAndPointsMeetOnePixelLinesApart) {
  EXPECT_EQ(Grid->CellRect(0, 0), (TRect{0, 0, 20, 10}));
  // Each cell is followed by a line one pixel wide, so columns repeat every 21 pixels and rows
  // every 11: column 1 starts at 21, row 2 at 2 * 11 = 22.
  EXPECT_EQ(Grid->CellRect(1, 2), (TRect{21, 22, 41, 32}));
  EXPECT_TRUE(Grid->CellRect(4, 0).IsEmpty()) << "past the last column";
  struct TCase {
    Integer X, Y;
    bool On;
    Integer Col, Row;
  };
  // A line belongs to the cell before it: 20, 10 is still cell 0, 0 and 21, 11 is already 1, 1.
  // Four columns end at 4 * 21 = 84 and six rows at 66, so 84 and 70 miss.
  const TCase Cases[] = {{0, 0, true, 0, 0},    {25, 12, true, 1, 1}, {20, 10, true, 0, 0},
                         {21, 11, true, 1, 1},  {84, 5, false, -1, -1}, {-1, 5, false, -1, -1},
                         {5, 70, false, -1, -1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.X << ", " << C.Y);
    // Starts at 9 so that a miss has to write -1 itself.
    Integer Col = 9, Row = 9;
    EXPECT_EQ(Grid->MouseToCell(C.X, C.Y, Col, Row), C.On);
    EXPECT_EQ(Col, C.Col);
    EXPECT_EQ(Row, C.Row);
  }
}

TEST_F(DrawGridTest, KeysMoveTheCurrentCellAndTheTopRowFollows) {
  const Integer Visible = Grid->VisibleRowCount();
  ASSERT_EQ(Visible, 3) << "36 pixels inside the frame, rows of 10 and a line";
  struct TStep {
    Word Key;
    Integer Col, Row;
    int Clicks;
  };
  // Clicks is the running total. Page keys move by the three visible rows, 1 to 4 and back, while
  // Home and End change only the column.
  const TStep Steps[] = {
      {VK_RIGHT, 1, 0, 1}, {VK_END, 3, 0, 2},  {VK_RIGHT, 3, 0, 2} /* at the edge: no move, no click */,
      {VK_DOWN, 3, 1, 3},  {VK_NEXT, 3, 4, 4}, {VK_HOME, 0, 4, 5},
      {VK_PRIOR, 0, 1, 6}, {VK_UP, 0, 0, 7},   {VK_UP, 0, 0, 7}};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Key);
    Grid->Perform(WM_KEYDOWN, S.Key, 0);
    EXPECT_EQ(Grid->GetCol(), S.Col);
    EXPECT_EQ(Grid->GetRow(), S.Row);
    EXPECT_EQ(Events.Count, S.Clicks);
    EXPECT_LE(Grid->GetTopRow(), Grid->GetRow());
    EXPECT_LT(Grid->GetRow(), Grid->GetTopRow() + Visible) << "the current row is in view";
  }
  Grid->FocusCell(2, 5);
  // Row 5 is the last, so with three rows in view the top one is 3. Asking for 100 below is held
  // to the same limit.
  EXPECT_EQ(Grid->GetTopRow(), 6 - Visible);
  EXPECT_EQ(Events.Count, 7) << "a move by the program is no click";
  Grid->SetTopRow(100);
  EXPECT_EQ(Grid->GetTopRow(), 6 - Visible);
}

TEST_F(DrawGridTest, TheOwnerDrawsTheVisibleCellsWithTheCurrentOneSelected) {
  Form->Show();
  Grid->FocusCell(1, 1);
  // Forgets the cells drawn so far, so only the repaint forced below is judged; UpdateWindow
  // paints at once instead of waiting for the message loop.
  Events.Drawn.clear();
  Grid->Invalidate();
  UpdateWindow(Grid->Handle());
  EXPECT_EQ(Events.Selected, (std::pair<Integer, Integer>{1, 1}));
  EXPECT_TRUE(Events.Drawn.count({0, 0}));
  EXPECT_TRUE(Events.Drawn.count({3, Grid->VisibleRowCount() - 1}));
  // Row 5 would start at 5 * 11 = 55, beyond the 36 pixels inside the frame.
  EXPECT_FALSE(Events.Drawn.count({0, 5})) << "a row below the client area";
}

}  // namespace
