// A bar's docking style or site set by the program moves its shown window
// there: into a new row of the new site, or floating at its stored place.
#include "../extitems/ExtItemsTestSupport.h"

#include "../../support/FormInput.h"

namespace {

class BarDockingTest : public ExtItemsWindowTest {
protected:
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
};

TEST_F(BarDockingTest, SettingTheDockingStyleMovesTheShownWindow) {
  Add<TdxBarButton>("A", "Alpha");
  Add<TdxBarButton>("B", "Beta");
  Show();
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockingStyle(), dsTop);
  for (TdxBarDockingStyle Style : {dsLeft, dsBottom, dsRight, dsTop}) {
    SCOPED_TRACE(int(Style));
    Bar->SetDockingStyle(Style);
    Settle();
    TdxBarControl* W = Toolbar();
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->DockingStyle(), Style);
    ASSERT_NE(W->DockControl(), nullptr);
    EXPECT_EQ(W->DockControl(), dxBarBuiltInDockControl(M, Style));
    EXPECT_EQ(W->GetParent(), W->DockControl());
    EXPECT_GE(W->DockControl()->RowIndexOf(W), 0);
    EXPECT_TRUE(W->GetVisible());
    EXPECT_EQ(Bar->GetDockingStyle(), Style);
    // Vertical sites stack the items downwards.
    EXPECT_EQ(W->IsVertical(), Style == dsLeft || Style == dsRight);
    if (Style != dsTop) {
      EXPECT_EQ(dxBarBuiltInDockControl(M, dsTop)->RowIndexOf(W), -1) << "left the old site";
    }
  }
  Bar->SetFloatLeft(300);
  Bar->SetFloatTop(200);
  Bar->SetDockingStyle(dsNone);
  Settle();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->DockingStyle(), dsNone);
  EXPECT_EQ(W->DockControl(), nullptr);
  EXPECT_EQ(dxBarBuiltInDockControl(M, dsTop)->RowIndexOf(W), -1);
  ASSERT_TRUE(W->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(W->Handle()));
  EXPECT_EQ(W->GetLeft(), 300);
  EXPECT_EQ(W->GetTop(), 200);
}

TEST_F(BarDockingTest, AVerticalBarTurnsItsItemsAndWritesItsCaptionsDownwards) {
  auto* Open = Add<TdxBarButton>("Open", "Open File");
  Open->SetPaintStyle(psCaption);
  Add<TdxBarSubItem>("Tools", "Tools");
  Add<TdxBarEdit>("Find", "Find");
  Bar->SetDockingStyle(dsLeft);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(W->IsRotated());
  EXPECT_EQ(W->PaintType(), 2);
  EXPECT_TRUE(W->PaintWindow().Rotated());
  auto* OpenC = ControlOf<TdxBarButtonControl>(Open);
  ASSERT_NE(OpenC, nullptr);
  const TRect R = Open->GetLink(0)->GetItemRect();
  EXPECT_GT(R.Height(), R.Width()) << "the caption runs along the bar";
  EXPECT_NE(ControlOf<TdxBarButtonControl>(Bar->ItemLinks()->GetItem(2)->GetItem()), nullptr)
      << "no room for a box: the edit shows as a button";
  Settle();
  sxtest::SaveShot(Form, "barswin-vertical-toolbar");
  // The caption's ink is taller than wide: the letters run downwards.
  TRect Ink{R.Right, R.Bottom, R.Left, R.Top};
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X) {
      const COLORREF C = Pixel({X, Y});
      if (GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 96) {
        Ink.Left = std::min(Ink.Left, X);
        Ink.Right = std::max(Ink.Right, X + 1);
        Ink.Top = std::min(Ink.Top, Y);
        Ink.Bottom = std::max(Ink.Bottom, Y + 1);
      }
    }
  ASSERT_FALSE(Ink.IsEmpty()) << "the caption is drawn";
  EXPECT_GT(Ink.Height(), 3 * Ink.Width());

  // Without the turn the items stack as they are: wide captions, a box.
  Bar->SetRotateWhenVertical(false);
  Settle();
  EXPECT_FALSE(W->IsRotated());
  EXPECT_EQ(W->PaintType(), 0);
  const TRect Flat = Open->GetLink(0)->GetItemRect();
  EXPECT_GT(Flat.Width(), Flat.Height());
  EXPECT_EQ(ControlOf<TdxBarButtonControl>(Bar->ItemLinks()->GetItem(2)->GetItem()), nullptr);
  EXPECT_NE(ControlOf<TdxBarEditControl>(Bar->ItemLinks()->GetItem(2)->GetItem()), nullptr);
}

// A new caption reaches the floating window's text and caption band at
// once; a caption another bar already has is refused and changes neither.
TEST_F(BarDockingTest, NewCaptionShowsOnTheFloatingWindowADuplicateIsRefused) {
  // Wide enough that the caption band has room for its text beside the mark.
  Add<TdxBarButton>("A", "Alpha Beta Gamma");
  Show();
  Bar->SetFloatLeft(200);
  Bar->SetFloatTop(120);
  Bar->SetDockingStyle(dsNone);
  Settle();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_EQ(W->GetText(), "Extras");
  auto Band = [&] {
    std::vector<COLORREF> Px;
    for (Integer X = 4; X < W->GetWidth() - 24; ++X)
      for (Integer Y = 3; Y < 16; ++Y) Px.push_back(Pixel({X, Y}));
    return Px;
  };
  const std::vector<COLORREF> Before = Band();
  Bar->SetCaption("Fmt");
  Settle();
  EXPECT_EQ(W->GetText(), "Fmt");
  EXPECT_NE(Band(), Before) << "the caption band shows the new caption";
  sxtest::SaveShot(Form, "barswin-floating-caption");

  TdxBar* Other = M->Bars()->Add();
  Other->SetCaption("Other");
  Other->SetDockingStyle(dsTop);
  Other->ItemLinks()->AddItem(Bar->ItemLinks()->GetItem(0)->GetItem());
  Other->SetVisible(true);
  Settle();
  Other->SetCaption("Fmt");
  EXPECT_EQ(Other->GetCaption(), "Other");
  ASSERT_NE(Other->GetBarControl(), nullptr);
  EXPECT_EQ(Other->GetBarControl()->GetText(), "Other");
  EXPECT_EQ(W->GetText(), "Fmt");
}

// A form frees what it owns last first, so a dock site placed after the
// manager goes before it, with its bar's window still in it: the window
// must forget the site, since the manager frees the window later (the
// sanitized build sees a freed site being touched).
TEST_F(BarDockingTest, FormFreesAPlacedSiteBeforeTheManagerThatDocksABarInIt) {
  Add<TdxBarButton>("A", "Alpha");
  auto* Site = new TdxBarDockControl(Form);
  Site->SetName("Placed");
  Site->SetParent(Form);
  Site->SetBarManager(M);
  Site->SetDockAlign(alTop);
  Bar->SetDockControl(Site);
  Show();
  ASSERT_NE(Toolbar(), nullptr);
  ASSERT_EQ(Toolbar()->DockControl(), Site);
  EXPECT_NO_THROW(delete Form);
  Form = nullptr;
  M = nullptr;
  Bar = nullptr;
}

// A site placed on another form belongs to that form's manager: this bar
// takes neither it nor it as its last site, so freeing that form leaves the
// bar nothing freed to read when it is hidden and shown again (run under
// the sanitizers). A site of the bar's own manager is taken.
TEST_F(BarDockingTest, ASiteOfAnotherManagerIsRefusedAndItsFormCanGo) {
  Add<TdxBarButton>("A", "Alpha");
  Show();
  auto* OtherForm = new TForm(App.get());
  OtherForm->SetName("OtherForm");
  OtherForm->SetBounds(100, 400, 400, 200);
  auto* OtherManager = new TdxBarManager(OtherForm);
  auto* Foreign = new TdxBarDockControl(OtherForm);
  Foreign->SetParent(OtherForm);
  ASSERT_EQ(Foreign->BarManager(), OtherManager);
  OtherForm->Show();
  Settle();

  Bar->SetDockControl(Foreign);
  Bar->SetDockedDockControl(Foreign);
  Settle();
  EXPECT_EQ(Bar->GetDockControl(), nullptr);
  EXPECT_EQ(Bar->GetDockedDockControl(), nullptr);
  EXPECT_EQ(Bar->GetDockingStyle(), dsTop);
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockControl(), dxBarBuiltInDockControl(M, dsTop));

  delete OtherForm;
  Settle();
  Bar->SetVisible(false);
  Settle();
  Bar->SetVisible(true);
  Settle();
  ASSERT_NE(Toolbar(), nullptr);
  EXPECT_EQ(Toolbar()->DockingStyle(), dsTop);
  EXPECT_TRUE(IsWindowVisible(Toolbar()->Handle()));

  auto* Own = new TdxBarDockControl(Form);
  Own->SetParent(Form);
  Own->SetDockAlign(alBottom);
  Bar->SetDockControl(Own);
  Bar->SetDockedDockControl(Own);
  Settle();
  EXPECT_EQ(Bar->GetDockControl(), Own);
  EXPECT_EQ(Bar->GetDockedDockControl(), Own);
  EXPECT_EQ(Bar->GetDockedDockingStyle(), dsBottom) << "the last site gives the docked style";
  EXPECT_EQ(Toolbar()->DockControl(), Own);
}

// A placed site takes the form edge its alignment names and the docking
// style of that edge; the bar docked in it turns with it.
TEST_F(BarDockingTest, APlacedSiteSitsOnTheEdgeItsAlignmentNames) {
  Add<TdxBarButton>("A", "Alpha");
  Add<TdxBarButton>("B", "Beta");
  auto* Site = new TdxBarDockControl(Form);
  Site->SetParent(Form);
  Bar->SetDockControl(Site);
  Show();
  const struct {
    TAlign Align;
    TdxBarDockingStyle Style;
    const char* Why;
  } Cases[] = {{alRight, dsRight, "right: against the right edge"},
               {alLeft, dsLeft, "left: against the left edge"},
               {alBottom, dsBottom, "bottom: along the bottom edge"},
               {alTop, dsTop, "top: along the top edge"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    Site->SetDockAlign(C.Align);
    Settle();
    EXPECT_EQ(Site->DockingStyle(), C.Style);
    EXPECT_EQ(Bar->GetDockingStyle(), C.Style);
    ASSERT_NE(Toolbar(), nullptr);
    EXPECT_EQ(Toolbar()->DockControl(), Site);
    EXPECT_EQ(Toolbar()->IsVertical(), C.Style == dsLeft || C.Style == dsRight);
    const TRect R = Site->BoundsRect();
    ASSERT_GT(R.Width(), 0);
    ASSERT_GT(R.Height(), 0);
    switch (C.Style) {
      case dsRight: EXPECT_EQ(R.Right, Form->ClientWidth()); EXPECT_GT(R.Left, Form->ClientWidth() / 2); break;
      case dsLeft: EXPECT_EQ(R.Left, 0); EXPECT_LT(R.Right, Form->ClientWidth() / 2); break;
      case dsBottom: EXPECT_EQ(R.Bottom, Form->ClientHeight()); EXPECT_GT(R.Top, Form->ClientHeight() / 2); break;
      default: EXPECT_EQ(R.Top, 0); EXPECT_LT(R.Bottom, Form->ClientHeight() / 2); break;
    }
  }
}

// Where a dragged bar goes across a top site: the first 9 pixels of a row
// join it, the 5-pixel band after them asks for a new row before the next
// one, the rest of the row joins the next row; past the last row a new row.
TEST_F(BarDockingTest, TheNewRowBandLiesNinePixelsIntoARow) {
  Add<TdxBarButton>("A", "Alpha");
  TdxBar* Second = M->Bars()->Add();
  Second->SetCaption("Second");
  Second->SetDockingStyle(dsTop);
  Second->SetRow(1);
  auto* B = new TdxBarButton(Form);
  B->SetCaption("Beta");
  Second->ItemLinks()->AddItem(B);
  Show();
  Second->SetVisible(true);
  Settle();
  TdxDockControl* D = dxBarBuiltInDockControl(M, dsTop);
  ASSERT_EQ(D->RowCount(), 2);
  const Integer Start0 = D->Row(0)->Offset, Start1 = D->Row(1)->Offset;
  ASSERT_GE(D->Row(0)->Thickness, 20);
  const struct {
    Integer Y;
    Integer Row;
    bool NewRow;
  } Cases[] = {{Start0 + 5, 0, false},  {Start0 + 8, 0, false},  {Start0 + 9, 1, true},
               {Start0 + 11, 1, true},  {Start0 + 13, 1, true},  {Start0 + 14, 1, false},
               {Start0 + 20, 1, false}, {Start1 + 5, 1, false},  {Start1 + 11, 2, true},
               {Start1 + 20, 2, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Y);
    Integer Row = -1;
    bool NewRow = false;
    D->RowIndexAt(D->ClientToScreen({30, C.Y}), Row, NewRow);
    EXPECT_EQ(Row, C.Row);
    EXPECT_EQ(NewRow, C.NewRow);
  }
}

}  // namespace

// A floating bar that was never docked docks, on a double click of its
// caption, at the top in a row of its own after the site's last row.
TEST_F(BarDockingTest, ABarDockedForTheFirstTimeGoesIntoANewLastRow) {
  Add<TdxBarButton>("A", "Alpha");
  TdxBar* Second = M->Bars()->Add();
  Second->SetCaption("Second");
  Second->SetDockingStyle(dsTop);
  Second->SetRow(1);
  Second->SetVisible(true);
  auto* B = new TdxBarButton(Form);
  B->SetCaption("Beta");
  Second->ItemLinks()->AddItem(B);
  TdxBar* Fresh = M->Bars()->Add();
  Fresh->SetCaption("Fresh");
  Fresh->SetDockingStyle(dsNone);
  Fresh->SetFloatLeft(200);
  Fresh->SetFloatTop(300);
  auto* C = new TdxBarButton(Form);
  C->SetCaption("Gamma");
  Fresh->ItemLinks()->AddItem(C);
  Fresh->SetVisible(true);
  Show();
  TdxDockControl* Top = dxBarBuiltInDockControl(M, dsTop);
  const Integer Rows = Top->RowCount();
  ASSERT_GE(Rows, 1);
  auto* W = dynamic_cast<TdxBarControl*>(Fresh->ItemLinks()->BarControl());
  ASSERT_NE(W, nullptr);
  // On the caption past the mark, which keeps its own double click.
  const TRect Grip = W->GetDragGripRect();
  SendMessageA(W->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Grip.Right - 4, (Grip.Top + Grip.Bottom) / 2));
  Settle();
  W = dynamic_cast<TdxBarControl*>(Fresh->ItemLinks()->BarControl());
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->DockControl(), Top);
  ASSERT_EQ(Top->RowCount(), Rows + 1) << "a row of its own";
  EXPECT_EQ(Top->RowIndexOf(W), Rows) << "after the last one";
  EXPECT_EQ(Top->Row(Rows)->ColCount(), 1);
  EXPECT_TRUE(Fresh->GetOneOnRow());
}
