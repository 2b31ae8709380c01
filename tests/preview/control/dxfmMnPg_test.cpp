// The page grid chooser: placement near each corner, keys and a mouse sweep.
#include "preview/control/PreviewTestSupport.h"

#include <functional>
#include <memory>

#include "platform/win/Input.h"
#include "preview/controls/dxfmMnPg.h"
#include "printing/core/dxPSUtl.h"

// Checks where the page grid opens, then drives its modal loop with keys and a mouse sweep.
// Placement is tested first as a plain calculation without a window: 0 is above and leftwards, 1
// above and rightwards, 2 below and rightwards, 3 below and leftwards. The last case sits on the
// limit, as 940 + 3 * 26 + 6 is exactly 1024 and 680 + 2 * 26 + 6 exactly 738, so touching the
// edge still fits. The other tests queue their steps before calling Execute, whose loop runs them
// when idle.
TEST(PageChooserPlacement, OpensAwayFromTheWorkAreasEdges) {
  const TRect Work{0, 0, 1024, 738};
  struct TCase {
    TPoint Anchor;
    Integer Placement;
    const char* Why;
  };
  const TCase Cases[] = {
      {{100, 100}, 2, "top left: below, growing right"},
      {{1000, 100}, 3, "top right: below, growing left"},
      {{100, 700}, 1, "bottom left: above, growing right"},
      {{1000, 700}, 0, "bottom right: above, growing left"},
      {{1024 - 3 * 26 - 6, 738 - 2 * 26 - 6}, 2, "exactly fits both ways"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(TfmPageChooser::CalcPlacement(C.Anchor, 3, 2, {26, 26}, Work), C.Placement);
  }
}

namespace {
class PageChooserTest : public PreviewTest {
protected:
  // One step runs at each idle call, and false is returned once they are used up. The counter is
  // on the heap because the handler is a const callable that can be copied, and copies must share
  // their progress. Steps refer to the test's locals, so they have to run before the test returns.
  void DriveModal(std::vector<std::function<void()>> Steps) {
    auto I = std::make_shared<std::size_t>(0);
    D().SetIdleHandler([Steps = std::move(Steps), I] {
      if (*I >= Steps.size()) return false;
      Steps[(*I)++]();
      return true;
    });
  }
};
}  // namespace

TEST_F(PageChooserTest, KeysGrowTheSelectionAndEnterConfirms) {
  TfmPageChooser F(nullptr);
  std::vector<std::function<void()>> Steps;
  AnsiString Caption;
  Steps.push_back([&] { D().KeyPress(VK_RIGHT); });
  Steps.push_back([&] { D().KeyPress(VK_RIGHT); });
  Steps.push_back([&] { D().KeyPress(VK_DOWN); });
  Steps.push_back([&] { D().KeyPress(VK_RIGHT); });  // past the grid: it grows
  Steps.push_back([&] {
    Caption = F.CaptionText();
    // A selected and an unselected cell, a cell frame and the caption band.
    ExpectGoldenAt(F.BoundsRect(), "page_chooser.png", {{10, 10}, {F.GetWidth() - 10, 40}, {4, 4}, {8, F.GetHeight() - 8}});
    D().KeyPress(VK_RETURN);
  });
  DriveModal(std::move(Steps));
  Integer Rows = 2, Cols = 3;
  // The selection starts one short of the values passed in, at 2 columns and 1 row. Two steps
  // right give 4 columns, Down gives 2 rows and the last Right gives 5 columns.
  const bool Ok = F.Execute(nullptr, -1, {100, 100}, Rows, Cols, 4, 5, 20);
  EXPECT_TRUE(Ok);
  EXPECT_EQ(F.Placement(), 2);
  EXPECT_EQ(Cols, 5) << "from 2 (the initial 3 - 1): three steps right, the grid growing with them";
  EXPECT_EQ(Rows, 2);
  EXPECT_EQ(Caption, "2 x 5 Pages");
  EXPECT_EQ(F.ColCount(), 5);
}

TEST_F(PageChooserTest, EscapeCancels) {
  TfmPageChooser F(nullptr);
  DriveModal({[&] { D().KeyPress(VK_ESCAPE); }});
  Integer Rows = 2, Cols = 3;
  EXPECT_FALSE(F.Execute(nullptr, -1, {100, 100}, Rows, Cols, 4, 5, 20));
  EXPECT_EQ(Rows, 2);
  EXPECT_EQ(Cols, 3);
}

TEST_F(PageChooserTest, AMouseSweepChoosesTheGridUnderTheRelease) {
  TfmPageChooser F(nullptr);
  std::vector<std::function<void()>> Steps;
  AnsiString Outside;
  // Called from inside the steps, because the form has its place and its cells once Execute has
  // laid it out. The point is in screen coordinates, 5 pixels into the cell.
  auto Cell = [&](Integer C, Integer R) {
    const TRect Rc = F.CellRect(C, R);
    return TPoint{F.GetLeft() + Rc.Left + 5, F.GetTop() + Rc.Top + 5};
  };
  Steps.push_back([&] {
    const TPoint P{F.GetLeft() + F.GetWidth() + 40, F.GetTop() + F.GetHeight() + 40};
    D().MouseMove(P.X, P.Y);
  });
  Steps.push_back([&] {
    Outside = F.CaptionText();
    const TPoint P = Cell(0, 0);
    D().MouseDown(P.X, P.Y);
  });
  Steps.push_back([&] {
    const TPoint P = Cell(1, 1);
    D().MouseMove(P.X, P.Y);
  });
  Steps.push_back([&] {
    const TPoint P = Cell(2, 1);
    D().MouseMove(P.X, P.Y);
  });
  Steps.push_back([&] {
    const TPoint P = Cell(2, 1);
    D().MouseUp(P.X, P.Y);
  });
  DriveModal(std::move(Steps));
  Integer Rows = 2, Cols = 3;
  EXPECT_TRUE(F.Execute(nullptr, -1, {200, 150}, Rows, Cols, 4, 5, 20));
  EXPECT_EQ(Outside, "Cancel") << "outside the grid with the button up";
  // Cells count from 0, so a release over column 2, row 1 gives 3 columns and 2 rows.
  EXPECT_EQ(Cols, 3);
  EXPECT_EQ(Rows, 2);
}

TEST_F(PageChooserTest, NearTheBottomRightCornerTheGridOpensAboveFlushRight) {
  const TRect Work = GetDesktopWorkArea();
  TfmPageChooser F(nullptr);
  DriveModal({[&] { D().KeyPress(VK_ESCAPE); }});
  Integer Rows = 2, Cols = 3;
  F.Execute(nullptr, -1, {Work.Right - 20, Work.Bottom - 10}, Rows, Cols, 4, 5, 20);
  EXPECT_EQ(F.Placement(), 0);
  EXPECT_EQ(F.GetLeft() + F.GetWidth(), Work.Right);
  // Opening above also clears the 20 passed last to Execute, so the bottom edge lies 30 above that
  // of the work area.
  EXPECT_EQ(F.GetTop() + F.GetHeight(), Work.Bottom - 10 - 20);
}
