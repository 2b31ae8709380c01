// Drawing the cell tree: backgrounds, borders, clipping of children, the
// order of data items, custom drawing, and groups in the four
// look-and-feels, on a 96-dpi screen page (one report unit a pixel).
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Text.h"

#include "printing/report/ReportCellsSupport.h"
#include "printing/report/ReportTestSupport.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSReportDataItems.h"

namespace {

using rptest::Rgb;
using rptest::TCellsLink;

class ReportCellsDrawTest : public rptest::ReportTest {};

// Makes an opaque item without borders, so that a test can read its plain colour right up to its
// edges. The rectangle is relative to the parent, and the caller gets the pointer only to look at
// or change the item; nothing here deletes it.
TAbstractdxReportCellData* Box(TdxReportCell* AParent, TRect R, TColor AColor) {
  auto* I = new TAbstractdxReportCellData(AParent);
  I->BoundsRect = R;
  I->Transparent = false;
  I->SetColor(AColor);
  I->CellSides = 0;
  return I;
}

// Runs one whole drawing pass over the page. The look-and-feels are prepared after BeginDrawing
// and before the tree is drawn, because their caption heights are measured on the device context.
// The pass is closed here, so a caller must not have one of its own open.
void Draw(TCellsLink& Link, rptest::TScreenPage& Page) {
  TdxPSReportRenderer* R = Link.GetRenderer();
  R->BeginDrawing(Page.Dc());
  TdxReportCells* A = Link.Cells();
  A->PrepareGroupLookAndFeels(Page.Dc());
  TdxReportCell* Root = A->GetCells();
  Root->DrawItself(Page.Dc(), TRect{0, 0, Page.Width(), Page.Height()});
  R->EndDrawing();
}

TEST_F(ReportCellsDrawTest, CellsClipTheirChildrenAndTheFirstDataItemLiesOnTop) {
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  Root->BoundsRect = TRect{0, 0, 120, 60};
  Root->CellSides = 0;
  auto* C = new TdxReportCell(Root);
  C->BoundsRect = TRect{10, 10, 60, 50};
  C->Transparent = false;
  C->SetColor(clYellow);
  C->SetClipChildren(true);
  Box(C, TRect{30, 10, 80, 20}, clBlue);  // runs out of the cell: clipped
  Box(C, TRect{5, 20, 25, 30}, clRed);    // first: on top
  Box(C, TRect{15, 25, 35, 35}, clLime);
  // This item would cover 90, 30 if it were drawn, so a white pixel there proves that it was
  // skipped.
  auto* Hidden = Box(Root, TRect{70, 10, 110, 50}, clFuchsia);
  Hidden->SetVisible(false);
  rptest::TScreenPage Page(120, 60);
  Draw(Link, Page);
  rptest::WritePng(rptest::ShotPath("cells-clip.png"), Page.Width(), Page.Height(), Page.Rgb());
  EXPECT_EQ(Page.Pixel(50, 45), RGB(255, 255, 0)) << "the cell's background";
  // An ultra-flat line lies outside the cell on the left and top (on its
  // neighbour's last line), inside it on the right and bottom.
  EXPECT_EQ(Page.Pixel(9, 30), RGB(0, 0, 0)) << "its ultra-flat border";
  EXPECT_EQ(Page.Pixel(10, 30), RGB(255, 255, 0));
  EXPECT_EQ(Page.Pixel(30, 9), RGB(0, 0, 0));
  EXPECT_EQ(Page.Pixel(30, 49), RGB(0, 0, 0));
  EXPECT_EQ(Page.Pixel(30, 50), RGB(255, 255, 255));
  EXPECT_EQ(Page.Pixel(55, 25), RGB(0, 0, 255));
  EXPECT_EQ(Page.Pixel(65, 25), RGB(255, 255, 255)) << "clipped at the cell's right edge";
  EXPECT_EQ(Page.Pixel(30, 37), RGB(255, 0, 0)) << "the first item over the second";
  EXPECT_EQ(Page.Pixel(42, 42), RGB(0, 255, 0));
  EXPECT_EQ(Page.Pixel(90, 30), RGB(255, 255, 255)) << "invisible items are not drawn";
}

// A row far taller than a page (300 000 000 units, past the 2^27 a device
// context keeps logical coordinates in) inside a root as tall: every page
// it spans shows its background and side borders, the child cell and the
// data item placed on that page, its top border only on the first page
// and its bottom border only on the last. Drawing leaves every bound and
// the DC's origin as they were.
TEST_F(ReportCellsDrawTest, ACellFarTallerThanAPageShowsOnEveryPageItSpans) {
  constexpr Integer Tall = 300000000, PageW = 120, PageH = 50;
  const struct {
    const char* Name;
    Integer Top;
    bool TopBorder, BottomBorder;
  } Pages[] = {{"first page", 0, true, false}, {"middle page", Tall / 2, false, false},
               {"last page", Tall - PageH, false, true}};
  // The pages start at 0, 150 000 000 and 299 999 950. Each gets a fresh tree, with the child and
  // the item moved to the page under test.
  for (const auto& P : Pages) {
    SCOPED_TRACE(P.Name);
    TCellsLink Link;
    TdxReportCell* Root = Link.Cells()->GetCells();
    Root->BoundsRect = TRect{0, 0, PageW, Tall};
    Root->CellSides = 0;
    auto* Row = new TdxReportCell(Root);
    Row->BoundsRect = TRect{10, 5, 110, Tall};
    Row->Transparent = false;
    Row->SetColor(clYellow);
    auto* Child = new TdxReportCell(Row);
    // The row starts at 10, 5 in the root, so on the page the child covers 20..50 by 25..35. The
    // item below it covers 60..90 by the same lines. Both are clear of 60, 40, where the
    // background is read.
    Child->BoundsRect = TRect{10, P.Top + 20, 40, P.Top + 30};
    Child->Transparent = false;
    Child->SetColor(clRed);
    Child->CellSides = 0;
    auto* Item = Box(Row, TRect{50, P.Top + 20, 80, P.Top + 30}, clBlue);
    // The rectangles are copied by value before drawing, so the comparison at the end notices a
    // bound that was shifted and not put back.
    const std::vector<TRect> Before{Root->BoundsRect, Row->BoundsRect, Child->BoundsRect, Item->BoundsRect};

    rptest::TScreenPage Page(PageW, PageH);
    TdxPSReportRenderer* R = Link.GetRenderer();
    R->BeginDrawing(Page.Dc());
    SetWindowOrgEx(Page.Dc(), 0, P.Top, nullptr);
    Root->DrawItself(Page.Dc(), TRect{0, P.Top, PageW, P.Top + PageH});
    TPoint Org{};
    // The origin has to be read before the reset to zero, or the check would say nothing about
    // what DrawItself left behind.
    GetWindowOrgEx(Page.Dc(), &Org);
    SetWindowOrgEx(Page.Dc(), 0, 0, nullptr);
    R->EndDrawing();

    const COLORREF Black = RGB(0, 0, 0), Yellow = RGB(255, 255, 0);
    EXPECT_EQ(Page.Pixel(60, 40), Yellow) << "the row's background";
    EXPECT_EQ(Page.Pixel(9, 40), Black) << "its left border";
    EXPECT_EQ(Page.Pixel(109, 40), Black) << "its right border";
    EXPECT_EQ(Page.Pixel(25, 25), RGB(255, 0, 0)) << "the child cell on the page";
    EXPECT_EQ(Page.Pixel(65, 25), RGB(0, 0, 255)) << "the data item on the page";
    EXPECT_EQ(Page.Pixel(60, 4), P.TopBorder ? Black : Yellow) << "its top border";
    EXPECT_EQ(Page.Pixel(60, PageH - 1), P.BottomBorder ? Black : Yellow) << "its bottom border";
    EXPECT_EQ(Org, (TPoint{0, P.Top}));
    EXPECT_EQ((std::vector<TRect>{Root->BoundsRect, Row->BoundsRect, Child->BoundsRect, Item->BoundsRect}), Before);
    if (P.Top == Tall / 2)
      rptest::WritePng(rptest::ShotPath("cells-tall-middle.png"), Page.Width(), Page.Height(), Page.Rgb());
  }
}

TEST_F(ReportCellsDrawTest, ACustomDrawHandlerCannotChangeTheItemForGood) {
  // The item is copied (made again by its class) before the handler runs.
  dxRegisterReportItem<TAbstractdxReportCellData>();
  // Takes the registration back when the test ends, however it is left. Since it is declared
  // before Link, it is destroyed after it, so the class stays registered while the cells are still
  // alive.
  struct TUnregister {
    ~TUnregister() { dxUnregisterReportItemClass(TAbstractdxReportCellData::StaticClass()); }
  } Unregister;
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  Root->BoundsRect = TRect{0, 0, 60, 30};
  Root->CellSides = 0;
  auto* A = Box(Root, TRect{5, 5, 25, 25}, clBlue);
  auto* B = Box(Root, TRect{35, 5, 55, 25}, clBlue);
  Link.CustomDrawn = true;
  std::vector<std::string> Seen;
  // The handler records the font and brush it is given before it changes anything. Returning true
  // means that it has drawn the item itself; returning false lets the item draw with the changes
  // just made.
  Link.OnCustomDraw = [&](TAbstractdxReportCellData* I, TCanvas* Canvas, const TRect&) {
    // The canvas comes with the item's font and colour.
    Seen.push_back(std::string(Canvas->Font()->GetName()) + " " + std::to_string(Canvas->Font()->GetSize()) + " " +
                   std::to_string(ColorToRGB(Canvas->Brush()->GetColor())));
    I->SetColor(clRed);
    I->FontIndex = -1;
    // Comparing with A works because the handler receives the original item and not the copy. The
    // copy is what keeps the old state to restore.
    if (I != A) return false;  // the item draws itself, in the changed colour
    Canvas->Brush()->SetColor(clLime);
    // The rectangle is larger than the whole page, so only clipping can keep the gap between the
    // two items white.
    Canvas->FillRect(TRect{0, 0, 100, 100});
    return true;
  };
  rptest::TScreenPage Page(60, 30);
  Draw(Link, Page);
  EXPECT_EQ(Link.CustomDrawCalls, 2);
  const std::string Blue = "Arial 10 " + std::to_string(ColorToRGB(clBlue));
  // Both entries show the original blue and font, so the changes made to one item do not leak into
  // the canvas prepared for the other.
  EXPECT_EQ(Seen, (std::vector<std::string>{Blue, Blue}));
  EXPECT_EQ(Page.Pixel(15, 15), RGB(0, 255, 0)) << "drawn by the handler";
  EXPECT_EQ(Page.Pixel(45, 15), RGB(255, 0, 0)) << "drawn by the item as the handler left it";
  EXPECT_EQ(Page.Pixel(30, 15), RGB(255, 255, 255)) << "the handler is clipped to the item";
  for (auto* I : {A, B}) {
    EXPECT_EQ(I->Color, TColor(ColorToRGB(clBlue))) << "put back afterwards";
    EXPECT_EQ(I->FontIndex, 0);
  }
}

// A single-line text with ShrinkFont is drawn smaller until it fits, but no
// smaller than two thirds of its size; one that fits keeps its size.
TEST_F(ReportCellsDrawTest, ShrinkFontDrawsATooWideTextSmaller) {
  const AnsiString Text = "WWWWWWWWWW";
  TFont Big;
  Big.SetName("Arial");
  Big.SetSize(24);
  Integer Full = 0;
  {
    // Only the device context is needed to measure the text, so the size of this page does not
    // matter.
    rptest::TScreenPage Probe(10, 10);
    SelectObject(Probe.Dc(), Big.GetHandle());
    TSize Sz{};
    GetTextExtentPoint32A(Probe.Dc(), Text.c_str(), Integer(Text.size()), &Sz);
    Full = Sz.cx;
  }
  ASSERT_GT(Full, 100);
  // The box around the dark pixels starts out empty. If nothing was drawn, Height is -1 - 2^30 +
  // 1, far below zero, so a blank page fails the height checks instead of passing them.
  struct TInk {
    int Right = -1, Top = 1 << 30, Bottom = -1;
    int Height() const { return Bottom - Top + 1; }
  };
  // Draws the text in an item of the given width and returns the extent of its ink. Each call
  // builds its own link and adds the 24-point font to it, so no state carries over between cases.
  auto Draw1 = [&](Integer AWidth, bool AShrink) {
    TCellsLink Link;
    const Integer FontIndex = Link.Fonts.Add(&Big);
    TdxReportCell* Root = Link.Cells()->GetCells();
    Root->BoundsRect = TRect{0, 0, Full + 40, 60};
    Root->CellSides = 0;
    auto* S = new TdxReportCellString(Root);
    S->BoundsRect = TRect{0, 0, AWidth, 60};
    S->CellSides = 0;
    S->FontIndex = FontIndex;
    S->ShrinkFont = AShrink;
    S->SetText(Text);
    // The page is wider than the widest item tried, which leaves room for text running past the
    // item's edge to be seen.
    rptest::TScreenPage Page(Full + 40, 60);
    Draw(Link, Page);
    TInk I;
    // The scan covers the whole page and not just the item, since ink outside the item is one of
    // the things to detect.
    for (int Y = 0; Y < Page.Height(); ++Y)
      for (int X = 0; X < Page.Width(); ++X)
        if (GetRValue(Page.Pixel(X, Y)) < 128) {
          // A pixel counts as ink when its red part is below 128, so the lighter edge pixels of
          // smoothed text are left out.
          I.Right = std::max(I.Right, X);
          I.Top = std::min(I.Top, Y);
          I.Bottom = std::max(I.Bottom, Y);
        }
    return I;
  };
  // This height, from an item with room to spare and no shrinking, is the measure for the cases
  // below.
  const TInk Own = Draw1(Full + 20, false);
  ASSERT_GT(Own.Height(), 10);
  struct TCase {
    Integer Width;
    bool Shrink;
    int MinHeight, MaxHeight;
    const char* Why;
  };
  // Were the full width 300 and the height 30, the widths would be 320, 255, 255 and 100. At 255
  // the text needs about 85 percent of its size, above the two-thirds limit, so its height must
  // lie between 19 and 28. At 100 it would need a third, so it stops near 20 and is cut. The few
  // pixels of leeway allow for rounding of font sizes.
  const TCase Cases[] = {
      {Full + 20, true, Own.Height(), Own.Height(), "fits: its own size"},
      {Full * 85 / 100, false, Own.Height(), Own.Height(), "no shrinking: cut at the edge"},
      {Full * 85 / 100, true, Own.Height() * 2 / 3 - 1, Own.Height() - 2, "shrunk until it fits"},
      {Full / 3, true, Own.Height() * 2 / 3 - 2, Own.Height() * 2 / 3 + 2, "never fits: two thirds"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TInk I = Draw1(C.Width, C.Shrink);
    EXPECT_GE(I.Height(), C.MinHeight);
    EXPECT_LE(I.Height(), C.MaxHeight);
    EXPECT_LT(I.Right, C.Width) << "clipped to the item";
  }
}

TEST_F(ReportCellsDrawTest, GroupsInTheFourLookAndFeels) {
  TCellsLink Link;
  TdxReportCells* A = Link.Cells();
  TdxReportCell* Root = A->GetCells();
  Root->BoundsRect = TRect{0, 0, 420, 80};
  Root->CellSides = 0;
  A->GroupCaptionColor = clSkyBlue;
  A->GroupCaptionSeparatorColor = clNavy;
  A->GroupBorderColor = clTeal;
  // The order matches Names below and sets the position on the page: the group with index K spans
  // x from 10 + K * 100 to 100 + K * 100, so the office group, index 2, takes 210 to 300.
  const TClass Kinds[] = {TdxPSReportGroupNullLookAndFeel::StaticClass(),
                          TdxPSReportGroupStandardLookAndFeel::StaticClass(),
                          TdxPSReportGroupOfficeLookAndFeel::StaticClass(),
                          TdxPSReportGroupWebLookAndFeel::StaticClass()};
  rptest::TScreenPage Page(420, 80);
  for (int K = 0; K < 4; ++K) {
    auto* L = A->CreateGroupLookAndFeel(Kinds[K]);
    L->SetCaptionFontIndex(0);
    // Only the web look has these two thicknesses, so the cast picks it out and gives null for the
    // other three.
    if (auto* W = dynamic_cast<TdxPSReportGroupWebLookAndFeel*>(L)) {
      W->SetBorderThickness(2);
      W->SetCaptionSeparatorThickness(2);
    }
    auto* G = new TdxReportGroup(Root);
    G->BoundsRect = TRect{10 + K * 100, 10, 100 + K * 100, 70};
    G->Caption = L->GetDescription();
    const char* Names[] = {"Null", "Standard", "Office", "Web"};
    EXPECT_EQ(G->Caption, Names[K]) << "from the string table";
    G->LookAndFeel = L;
    G->Transparent = false;
    G->SetColor(clBtnFace);
    Box(G, TRect{10, 30, 30, 45}, clRed);
  }
  // A first pass only measures. The caption widths need a device context and must be stored in the
  // groups before they are drawn. It is closed before Draw, which opens a pass of its own.
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  A->PrepareGroupLookAndFeels(Page.Dc());
  // The static cast holds because the root's cells are just the four groups; the red boxes are
  // data items inside them.
  for (Integer I = 0; I < Root->CellCount(); ++I) {
    auto* G = static_cast<TdxReportGroup*>(Root->Cells(I));
    G->CaptionTextWidth = G->CalculateCaptionTextWidth(Page.Dc());
    EXPECT_GT(G->CaptionTextWidth, 4);
  }
  EXPECT_GT(A->LookAndFeel->GetCaptionHeight(), 8) << "measured on the DC";
  Link.GetRenderer()->EndDrawing();
  Draw(Link, Page);
  rptest::ExpectGoldenPoints(Page, "groups-look-and-feels.png",
                             {{12, 12}, {50, 14}, {110, 40}, {150, 11}, {112, 68}, {300, 10}, {260, 40},
                              {311, 12}, {350, 18}, {360, 30}, {411, 40}, {325, 40}, {395, 69}, {211, 40},
                              {212, 40}, {299, 40}, {255, 68}, {255, 69}, {111, 40}});
  // The office look frames the top side only; the standard one all four.
  for (TPoint P : {TPoint{210, 40}, TPoint{211, 40}, TPoint{299, 40}, TPoint{255, 68}, TPoint{255, 69}})
    EXPECT_NE(Page.Pixel(P.X, P.Y), RGB(0, 0, 0)) << "no office frame line at " << P.X << "," << P.Y;
  // The standard group has index 1 and starts at 110. Its left line is on the first column inside
  // the bounds, unlike an ultra-flat cell border, which lies one pixel outside.
  EXPECT_EQ(Page.Pixel(110, 40), RGB(0, 0, 0)) << "the standard frame's left line";
}

// Painters are looked up by class and kept: asking twice for the web painter gives the same
// object, and the standard painter is a different one. A class that is not a painter, or a null
// class, gives null, so callers must be ready for that.
TEST_F(ReportCellsDrawTest, TheRendererKeepsOnePainterPerLookAndFeelClass) {
  TCellsLink Link;
  TdxPSReportRenderer* R = Link.GetRenderer();
  auto* P = R->GetLookAndFeelPainter(TdxPSReportGroupWebLookAndFeelPainter::StaticClass());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->ClassType(), TdxPSReportGroupWebLookAndFeelPainter::StaticClass());
  EXPECT_EQ(P->Renderer(), R);
  EXPECT_EQ(R->GetLookAndFeelPainter(TdxPSReportGroupWebLookAndFeelPainter::StaticClass()), P);
  EXPECT_NE(R->GetLookAndFeelPainter(TdxPSReportGroupStandardLookAndFeelPainter::StaticClass()), P);
  EXPECT_EQ(R->GetLookAndFeelPainter(TdxPSReportGroupWebLookAndFeel::StaticClass()), nullptr) << "not a painter";
  EXPECT_EQ(R->GetLookAndFeelPainter(nullptr), nullptr);
}

}  // namespace
