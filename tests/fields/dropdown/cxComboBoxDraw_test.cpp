// The combo's owner drawing and measuring, its fixed-list view through the
// drawing handler, the list following typed text, and dragging from the
// editor into the open list.
#include "fields/dropdown/DropDownTest.h"

#include "platform/rtl/CodePages.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "support/TestFiles.h"

namespace {
// Records what the drawing and measuring handlers were asked.
struct TItemPainter : TObject {
  std::vector<int> Drawn;          // item indexes, in order
  std::vector<bool> DrawnInEditor;  // odComboBoxEdit per call
  std::vector<TcxCustomComboBox*> Controls;
  int Measured = 0;
  int TallIndex = -1;  // this item is 30 high, the others 12
  void Draw(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect,
            TOwnerDrawState AState) {
    Drawn.push_back(AIndex);
    DrawnInEditor.push_back(AState.Contains(odComboBoxEdit));
    Controls.push_back(AControl);
    // A green bar marks an owner-drawn row.
    ACanvas->Canvas()->FillRect(ARect);
    ACanvas->Canvas()->Brush()->SetColor(TColor(0x00A000));
    ACanvas->Canvas()->FillRect(TRect{ARect.Left + 2, ARect.Top + 2, ARect.Left + 10, ARect.Bottom - 2});
  }
  void Measure(TcxCustomComboBox*, Integer AIndex, TcxCanvas*, Integer& AHeight) {
    ++Measured;
    AHeight = AIndex == TallIndex ? 30 : 12;
  }
};
}  // namespace

class ComboDrawTest : public DropDownTest {
protected:
  TItemPainter Painter;
  void BindDraw(TcxCustomComboBoxProperties* P) {
    P->OnDrawItem = TcxEditDrawItemEvent(&Painter, &TItemPainter::Draw);
  }
  void BindMeasure(TcxCustomComboBoxProperties* P) {
    P->OnMeasureItem = TcxEditMeasureItemEvent(&Painter, &TItemPainter::Measure);
  }
};

TEST_F(ComboDrawTest, TheDrawingHandlerPaintsTheListRowsInsteadOfTheList) {
  BindDraw(Combo->GetProperties());
  Open(Combo);
  ASSERT_TRUE(Combo->GetDroppedDown());
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  UpdateWindow(List->Handle());
  Pump();
  ASSERT_FALSE(Painter.Drawn.empty());
  for (size_t I = 0; I < Painter.Drawn.size(); ++I) {
    EXPECT_FALSE(Painter.DrawnInEditor[I]) << "a list row is no editor drawing";
    EXPECT_EQ(Painter.Controls[I], Combo);
  }
  // The green mark of the handler is on the screen in the first row.
  const TPoint P = List->ClientToScreen({5, 8});
  EXPECT_EQ(D().ScreenPixel(P.X, P.Y) & 0xFFFFFF, COLORREF(0x00A000));
  // For looking at: every row carries the mark, the highlight included.
  TRect Shot = Combo->PopupWindow()->BoundsRect();
  Shot.Top -= 4;
  Shot.Left -= 4;
  Shot.Right += 4;
  Shot.Bottom += 4;
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-combo-drawn.png"), &Shot));
}

TEST_F(ComboDrawTest, MeasuredRowsMakeTheListVariableAndSizeThePopup) {
  auto* P = Combo->GetProperties();
  P->SetItemHeight(0);
  Painter.TallIndex = 1;
  BindMeasure(P);
  Open(Combo);
  ASSERT_TRUE(Combo->GetDroppedDown());
  auto* List = static_cast<TcxComboBoxListBox*>(Combo->LookupData()->GetListControl());
  EXPECT_EQ(List->GetStyle(), lbOwnerDrawVariable);
  EXPECT_GT(Painter.Measured, 0);
  // Eight rows of ten: seven of 12 and the tall one.
  EXPECT_EQ(List->GetItemsHeight(8), 7 * 12 + 30);
  EXPECT_EQ(List->GetHeight(), 7 * 12 + 30);
  TRect R{};
  SendMessageA(List->Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&R));
  EXPECT_EQ(R.Bottom - R.Top, 30) << "the window measured the tall row";
  Key(VK_ESCAPE);
  // Without the handler the rows are fixed again.
  P->OnMeasureItem = nullptr;
  Open(Combo);
  ASSERT_TRUE(Combo->GetDroppedDown());
  EXPECT_EQ(List->GetStyle(), lbOwnerDrawFixed);
  EXPECT_EQ(List->GetHeight(), 8 * List->GetItemHeight());
}

TEST_F(ComboDrawTest, SnappingWalksTheRowsOfDifferentHeights) {
  auto* P = Combo->GetProperties();
  P->SetItemHeight(0);
  P->SetDropDownSizeable(true);
  Painter.TallIndex = 2;  // rows 12, 12, 30, 12, ...
  BindMeasure(P);
  Open(Combo);
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  const int Current = List->GetHeight();
  ASSERT_EQ(Current, 6 * 12 + 30 + 12);
  struct TCase {
    int Asked, Want;
    const char* Why;
  };
  const TCase Cases[] = {{Current + 5, Current, "growing past a part of a row keeps the whole rows"},
                         {40, 54, "shrinking into the tall row keeps it"},
                         {20, 24, "shrinking into the second row keeps it"},
                         {1000, 9 * 12 + 30, "never beyond the last item"}};
  for (const TCase& C : Cases) {
    TSize S{List->GetWidth(), C.Asked};
    ComboList(Combo)->SnapListSize(S, 0);
    EXPECT_EQ(S.cy, C.Want) << C.Why;
  }
}

TEST_F(ComboDrawTest, AFocusedFixedListShowsItsItemThroughTheHandlerInSelectionColours) {
  BindDraw(Fixed->GetProperties());
  Fixed->SetItemIndex(1);
  Focus(Fixed);
  Painter.Drawn.clear();
  Fixed->Invalidate();
  UpdateWindow(Fixed->Handle());
  Pump();
  ASSERT_FALSE(Painter.Drawn.empty());
  EXPECT_EQ(Painter.Drawn.back(), 1) << "the chosen item";
  EXPECT_TRUE(Painter.DrawnInEditor.back());
  auto* V = dynamic_cast<TcxCustomComboBoxViewInfo*>(Fixed->EditViewInfo());
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->ItemIndex, 1);
  // The handler filled the row with the brush it was given: the selection colour.
  const TPoint P = Fixed->ClientToScreen({40, Fixed->GetHeight() / 2});
  EXPECT_EQ(D().ScreenPixel(P.X, P.Y) & 0xFFFFFF, COLORREF(ColorToRGB(clHighlight)) & 0xFFFFFF);
  // A free-text combo keeps drawing its text itself.
  BindDraw(Combo->GetProperties());
  Focus(Combo);
  auto* CV = dynamic_cast<TcxCustomComboBoxViewInfo*>(Combo->EditViewInfo());
  ASSERT_NE(CV, nullptr);
  EXPECT_EQ(CV->ItemIndex, -1);
  EXPECT_FALSE(CV->UseCustomDrawText);
}

TEST_F(ComboDrawTest, AHostPaintingWithoutAnEditorGetsTheItemOfTheValue) {
  auto* P = Fixed->GetProperties();
  BindDraw(P);
  std::unique_ptr<TcxCustomEditViewData> Data = P->CreateViewData(Fixed->GetStyle(), true);
  std::unique_ptr<TcxCustomEditViewInfo> Info = P->CreateViewInfo();
  auto* V = dynamic_cast<TcxCustomComboBoxViewInfo*>(Info.get());
  ASSERT_NE(V, nullptr);
  TBitmap B;
  B.SetSize(120, 22);
  TcxCanvas C(B.Canvas());
  Data->ComputeViewInfo(&C, TRect{0, 0, 120, 22}, TPoint{-1, -1}, 0, TShiftState{}, V, false);
  Data->DisplayValueToViewInfo(&C, Variant(AnsiString("Three")), V);
  EXPECT_EQ(V->ItemIndex, 2);
  V->DrawOn(&C);
  ASSERT_FALSE(Painter.Drawn.empty());
  EXPECT_EQ(Painter.Drawn.back(), 2);
  EXPECT_EQ(Painter.Controls.back(), nullptr) << "no live editor";
  Data->DisplayValueToViewInfo(&C, Variant(AnsiString("Nine")), V);
  EXPECT_EQ(V->ItemIndex, -1) << "a text that is no item";
  // A value in a script the code page lacks is its own item, not the
  // first whose ANSI form is the same question marks.
  TAnsiCodePageOverride Acp(1252);
  TWideLinesStringList* Items = P->GetWideItems();
  Items->Clear();
  for (const char16_t* T : {u"Москва", u"Привет", u"Paris"}) Items->AddWide(T);
  Data->DisplayValueToViewInfo(&C, Variant(WideString(u"Привет")), V);
  EXPECT_EQ(V->ItemIndex, 1);
  Data->DisplayValueToViewInfo(&C, Variant(WideString(u"Лондон")), V);
  EXPECT_EQ(V->ItemIndex, -1) << "no item has those characters";
  Data->DisplayValueToViewInfo(&C, Variant(AnsiString("paris")), V);
  EXPECT_EQ(V->ItemIndex, 2) << "ANSI text as ever";
}

TEST_F(ComboDrawTest, TypingMovesTheCurrentItemOfAListStyleAndMarksTheEditorModified) {
  struct TCase {
    TcxEditDropDownListStyle Style;
    const char* Typed;
    int Want;
  };
  const TCase Cases[] = {{lsEditFixedList, "Ga", 2}, {lsFixedList, "D", 3}};
  for (const TCase& C : Cases) {
    Combo->GetProperties()->SetDropDownListStyle(C.Style);
    Combo->SetItemIndex(-1);
    Focus(Combo);
    Combo->SetModifiedAfterEnter(false);
    D().TypeText(C.Typed);
    Pump();
    EXPECT_EQ(Combo->LookupData()->KeyIndex(), C.Want) << C.Typed;
    EXPECT_TRUE(Combo->GetModifiedAfterEnter()) << C.Typed;
  }
}

TEST_F(ComboDrawTest, DraggingFromTheEditorIntoTheOpenListSelectsThere) {
  Focus(Fixed);
  const TPoint Text = Fixed->ClientToScreen({10, 8});
  D().MouseMove(Text.X, Text.Y);
  D().MouseDown(Text.X, Text.Y);  // a fixed list opens on the press
  Pump();
  ASSERT_TRUE(Fixed->GetDroppedDown());
  EXPECT_TRUE(Fixed->GetMouseCapture()) << "the editor keeps the pointer";
  TcxCustomEditListBox* List = Fixed->LookupData()->GetListControl();
  TRect R{};
  SendMessageA(List->Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&R));
  const TPoint Over = List->ClientToScreen({R.Left + 10, (R.Top + R.Bottom) / 2});
  D().MouseMove(Over.X, Over.Y);
  Pump();
  EXPECT_EQ(List->GetItemIndex(), 2) << "the drag reached the list";
  D().MouseUp(Over.X, Over.Y);
  Pump();
  EXPECT_FALSE(Fixed->GetDroppedDown());
  EXPECT_EQ(Fixed->GetText(), "Three");
}

// An X server sends the release of the click that opened the list to the
// editor it grabbed the pointer for; that release is no second click.
TEST_F(ComboDrawTest, TheReleaseOfTheOpeningClickReachingTheEditorLeavesTheListOpen) {
  Focus(Combo);
  const TPoint B = ButtonCentre(Combo);
  MoveTo(Combo, B);
  Press(Combo, B);
  ASSERT_TRUE(Combo->GetDroppedDown());
  SendMessageA(Combo->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(B.X, B.Y));
  Pump();
  EXPECT_TRUE(Combo->GetDroppedDown());
  // (A second click on the button still closes: the cycle's test.)
}
