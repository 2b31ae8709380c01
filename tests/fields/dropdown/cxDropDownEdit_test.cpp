/*
 * Drives the drop-down editors as a user would, with keys, mouse moves and clicks sent through the
 * test display, and checks how their popups open, place themselves, resize and close. The event
 * tests call Record first, so that the fixture's Log holds the popup events in firing order, then
 * open the popup and compare the lines. Opening a combo is a queued request, which is why Pump
 * stands between an action and its check. A popup edit behaves differently: its popup runs inside
 * the call that opens it, so those checks sit in an idle handler, which must also set a modal
 * result to end the run.
 */
#include "DropDownTest.h"

#include "controls/ControlsTestSupport.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "platform/forms/Clipbrd.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/Input.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

using sxtest::Named;

TEST_F(DropDownTest, TheCycleFiresItsEventsInOrderWithTheReasonOfEachWayOfClosing) {
  // One way of closing an open popup, with the close reason it must report. Rows that leave the
  // choice open, such as a click elsewhere or a direct property change, expect pcrNone.
  struct TCase {
    const char* Why;
    std::function<void()> Close;
    int Reason;
  };
  auto* Other = Named<TcxTextEdit>(Form.get(), "TextLeft");
  const TCase Cases[] = {
      {"Alt+Down toggles", [&] { AltKey(VK_DOWN); }, pcrToggle},
      {"Alt+Up toggles", [&] { AltKey(VK_UP); }, pcrToggle},
      {"F4 toggles", [&] { Key(VK_F4); }, pcrToggle},
      {"Enter accepts", [&] { Key(VK_RETURN); }, pcrAccept},
      {"Esc cancels", [&] { Key(VK_ESCAPE); }, pcrCancel},
      {"a second click on the button",
       [&] {
         // The pointer is put on the button before the click, so the second press arrives over the
         // same button that the popup belongs to.
         MoveTo(Combo, ButtonCentre(Combo));
         ClickAt(Combo, ButtonCentre(Combo));
       },
       pcrNone},
      {"a click on another editor",
       [&] {
         ClickAt(Other, {5, 5});
         EXPECT_TRUE(Other->Focused()) << "the click went on to the editor";
       },
       pcrNone},
      {"DroppedDown := False", [&] { Combo->SetDroppedDown(false); }, pcrNone},
  };
  Record(Combo);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // Each pass starts with an empty log and a closed popup, so the rows do not depend on one
    // another.
    Log.Lines.clear();
    Open(Combo);
    ASSERT_TRUE(Combo->GetDroppedDown());
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"init", "popup"}));
    // The lambda is responsible for any message handling it needs, because the popup is checked as
    // closed straight after it returns.
    C.Close();
    EXPECT_FALSE(Combo->GetDroppedDown());
    // The reason is logged between finalize and closeup. For F4, for example, the lines are init,
    // popup, finalize, the pcrToggle reason and closeup, so a repeated or misplaced event fails
    // the comparison.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"init", "popup", "finalize",
                                                   "reason " + std::to_string(C.Reason), "closeup"}));
    EXPECT_FALSE(Combo->PopupWindow()->GetVisible());
  }
}

TEST_F(DropDownTest, TabClosesWithTheTabReasonOnlyWhenThePopupValueIsPostedOnTab) {
  Record(Combo);
  // The option is set before the list opens. With it on, Tab both reports pcrTab and takes the
  // highlighted item into the text.
  Combo->GetProperties()->SetPostPopupValueOnTab(true);
  Open(Combo);
  Key(VK_DOWN);  // the list highlights its first item
  Key(VK_TAB);
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.LastReason(), pcrTab);
  EXPECT_EQ(Combo->GetText(), "Alpha") << "Tab accepted the highlighted item";
}

TEST_F(DropDownTest, EscKeepsTheOldTextAndEnterTakesTheHighlightedItem) {
  // Starts from an item in the middle of the list: Gamma is item 2, so one Down highlights item 3,
  // Delta.
  Combo->SetText("Gamma");
  Pump();
  Open(Combo);
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Combo->GetText(), "Gamma");
  // The reopened list has to start from Gamma again. Had Esc left the highlight on Delta, this
  // Down would go one item further and Enter would not give Delta.
  Open(Combo);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Combo->GetText(), "Delta");
}

TEST_F(DropDownTest, ASecondOpenRequestBeforeThePopupShowsOpensNothingMore) {
  Record(Combo);
  Focus(Combo);
  Combo->SetDroppedDown(true);
  Combo->SetDroppedDown(true);  // the show message is still queued
  // Delivers the queued show request. One init and one popup in the log mean that the second
  // SetDroppedDown(true) started no cycle of its own.
  Pump();
  EXPECT_TRUE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"init", "popup"}));
}

TEST_F(DropDownTest, ClicksInsideTheListAndRightClicksElsewhereLeaveItOpen) {
  Open(Combo);
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  ASSERT_NE(List, nullptr);
  // Moves the clock on so that the coming click is not paired with an earlier one as a double
  // click.
  AdvanceClock(1000);
  // A point given in the form's client coordinates and turned into screen coordinates, which is
  // what the display's Click expects.
  const TPoint Right = Form->ClientToScreen({300, 512});
  D().Click(Right.X, Right.Y, TInputButton::Right);
  Pump();
  EXPECT_TRUE(Combo->GetDroppedDown()) << "a right click never closes";
  // Rows are 16 pixels high, so y = 20 falls in the second one, which covers 16 to 31.
  ClickAt(List, {5, 20});  // the second item
  EXPECT_FALSE(Combo->GetDroppedDown()) << "an item click closes and accepts";
  EXPECT_EQ(Combo->GetText(), "Beta");
}

TEST_F(DropDownTest, HidingTheOwnerOrItsFormOrLosingTheActivationCloses) {
  // Act takes away something the open popup depends on, and Undo restores it so that the next row
  // can open the popup again.
  struct TCase {
    const char* Why;
    std::function<void()> Act, Undo;
  };
  const TCase Cases[] = {
      {"the editor hidden", [&] { Combo->SetVisible(false); }, [&] { Combo->SetVisible(true); }},
      {"the form hidden", [&] { Form->Hide(); }, [&] { Form->Show(); }},
      {"another program activated", [&] { DeactivateApplication(); }, [&] { SetActiveWindow(Form->Handle()); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    Open(Combo);
    ASSERT_TRUE(Combo->GetDroppedDown());
    C.Act();
    Pump();
    EXPECT_FALSE(Combo->GetDroppedDown());
    // Asks the window itself as well as the editor's own state, since the two could disagree after
    // a forced close.
    EXPECT_FALSE(IsWindowVisible(Combo->PopupWindow()->Handle()));
    C.Undo();
    Pump();
  }
}

TEST_F(DropDownTest, TheEditorFreedWithItsPopupOpenLeavesNoWindowBehind) {
  Open(Combo);
  // The handle is copied while the editor exists. After the delete neither Combo nor its popup
  // object may be touched, but a plain handle can still be tested.
  const HWND H = Combo->PopupWindow()->Handle();
  ASSERT_TRUE(IsWindowVisible(H));
  delete Combo;
  Pump();
  // Passes when the window is destroyed and also when it exists but is hidden. What must not
  // remain is a window on the screen.
  EXPECT_FALSE(IsWindow(H) && IsWindowVisible(H));
  EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(DropDownTest, AShowMessageArrivingAfterTheEditorWasHiddenShowsNothing) {
  Record(Combo);
  Focus(Combo);
  Combo->SetDroppedDown(true);  // queued
  // Hiding comes between the request and its delivery, so the show message finds an editor that
  // can no longer drop down.
  Combo->SetVisible(false);
  Pump();
  EXPECT_FALSE(Combo->PopupWindow()->GetVisible());
  EXPECT_TRUE(OpenPopups().empty());
  // No popup or closeup line appears, as nothing was ever shown, yet the init still gets its
  // matching finalize.
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"init", "finalize"})) << "the pending open is finalized";
}

TEST_F(DropDownTest, PopupSizeSettingsKeepTheirBounds) {
  auto* P = Combo->GetProperties();
  struct TCase {
    int MinWidth, Width, WantWidth;
  };
  // A width of 50 under a minimum of 100 is raised to 100, and 150 over a minimum of 20 stays as
  // it is. Zero is kept as zero even under a minimum of 100, and a negative width becomes zero.
  const TCase Cases[] = {{100, 50, 100}, {100, 0, 0}, {0, -3, 0}, {20, 150, 150}};
  for (const TCase& C : Cases) {
    // The minimum is set first because each row checks how the width is adjusted against a bound
    // already in force.
    P->SetPopupMinWidth(C.MinWidth);
    P->SetPopupWidth(C.Width);
    EXPECT_EQ(P->GetPopupWidth(), C.WantWidth) << C.MinWidth << " " << C.Width;
  }
  // A negative minimum is stored as zero, which also lets the height of 30 below be accepted
  // unchanged before the bound rises to 60.
  P->SetPopupMinHeight(-5);
  EXPECT_EQ(P->GetPopupMinHeight(), 0);
  P->SetPopupHeight(30);
  P->SetPopupMinHeight(60);
  EXPECT_EQ(P->GetPopupHeight(), 60) << "a new bound rewrites the height";
  P->SetPopupAlignment(taRightJustify);
  EXPECT_EQ(P->GetPopupAlignment(), taRightJustify);
}

TEST_F(DropDownTest, ARightAlignedPopupEndsWithTheEditorsRightEdge) {
  Combo->GetProperties()->SetPopupAlignment(taRightJustify);
  // Automatic width is switched off so that the explicit 200 decides the popup's width.
  Combo->GetProperties()->SetDropDownAutoWidth(false);
  Combo->GetProperties()->SetDropDownWidth(200);
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  // The owner rectangle is in the client coordinates of the editor's parent, so its right edge is
  // converted before it is compared with the popup's screen position.
  const TRect Owner = Combo->GetPopupOwnerRect();
  EXPECT_EQ(W->GetLeft() + W->GetWidth(), Form->ClientToScreen({Owner.Right, 0}).X);
  EXPECT_EQ(W->GetWidth(), 200);
}

TEST_F(DropDownTest, AnEmptyButtonGlyphKeepsTheDropDownKind) {
  auto* P = Combo->GetProperties();
  // A bitmap that was never given a size counts as no glyph. Assigning it leaves an arrow button
  // alone and, further down, turns a glyph button back into bkDown.
  TBitmap Empty;
  P->SetButtonGlyph(&Empty);
  EXPECT_EQ(P->GetButtons()->Button(0)->GetKind(), TcxEditButtonKind::bkDown);
  TBitmap Glyph;
  Glyph.SetWidth(8);
  Glyph.SetHeight(8);
  P->SetButtonGlyph(&Glyph);
  EXPECT_EQ(P->GetButtons()->Button(0)->GetKind(), TcxEditButtonKind::bkGlyph);
  P->SetButtonGlyph(&Empty);
  EXPECT_EQ(P->GetButtons()->Button(0)->GetKind(), TcxEditButtonKind::bkDown);
}

namespace {
// A 9 x 7 glyph, nothing like an arrow: a red top row over a green block,
// with a fuchsia frame (its bottom-left pixel: the transparent colour).
void PaintGlyph(TBitmap& G) {
  G.SetWidth(9);
  G.SetHeight(7);
  TCanvas* C = G.Canvas();
  C->Brush()->SetColor(clFuchsia);
  C->FillRect(TRect{0, 0, 9, 7});
  C->Brush()->SetColor(clRed);
  C->FillRect(TRect{0, 0, 9, 1});
  // The right and bottom edges of a rectangle are exclusive, so the green covers columns 1 to 7
  // and rows 1 to 5. Painting it last over the other fills leaves columns 0 and 8 below the top
  // row, and the whole of row 6, in fuchsia.
  C->Brush()->SetColor(clGreen);
  C->FillRect(TRect{1, 1, 8, 6});
}
}  // namespace

// The description's lines that give the drop-down button's glyph.
AnsiString GlyphLines(const AnsiString& Text) {
  const size_t From = Text.find("  Properties.ButtonGlyph.Data = {");
  // An editor without a glyph writes no such property. The empty result lets the caller tell that
  // apart from a glyph that was found.
  if (From == AnsiString::npos) return AnsiString();
  // The length runs through the closing brace and one character more, the line break. With From at
  // 10 and the brace at 50 it is 42, ending at 51. The caller appends "end" directly to the result
  // and relies on that break.
  return Text.substr(From, Text.find('}', From) + 2 - From);
}

// Each drop-down kind publishes the glyph of its drop-down button: a
// description that gives only that reads into the button (a glyph button
// then), and what the editor writes reads back the same.
TEST_F(DropDownTest, EachDropDownKindReadsAndWritesItsButtonGlyph) {
  TBitmap G;
  PaintGlyph(G);
  Combo->GetProperties()->SetButtonGlyph(&G);
  // The combo's own output serves as the sample for the other kinds, so the glyph's binary form
  // need not be written out here.
  const AnsiString Lines = GlyphLines(ComponentToText(Combo));
  ASSERT_FALSE(Lines.empty()) << ComponentToText(Combo);
  for (TClass Kind : {TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass(), TcxImageComboBox::StaticClass(),
                      TcxMRUEdit::StaticClass(), TcxCalcEdit::StaticClass(), TcxDateEdit::StaticClass()}) {
    SCOPED_TRACE(Kind->ClassName());
    // The editor is created through its class reference and without an owner, so the unique_ptr
    // alone is responsible for deleting it.
    std::unique_ptr<TcxCustomDropDownEdit> E(dynamic_cast<TcxCustomDropDownEdit*>(Kind->Create(nullptr)));
    // The description holds nothing but the class and the glyph, so a change of the button's kind
    // can come only from reading the glyph.
    TextToComponent("object Glyphed: " + Kind->ClassName() + "\n" + Lines + "end\n", E.get());
    E->SetParent(Form.get());
    Pump();
    TcxCustomDropDownEditProperties* P = E->OwnDropDownProperties();
    // The glyph button's index is asked for and not taken to be 0, because this loop runs over
    // several editor kinds.
    TcxEditButton* B = P->GetButtons()->Button(P->GetGlyphButtonIndex());
    EXPECT_EQ(B->GetKind(), TcxEditButtonKind::bkGlyph);
    ASSERT_NE(P->GetButtonGlyph(), nullptr);
    EXPECT_EQ(P->GetButtonGlyph()->GetWidth(), 9);
    EXPECT_EQ(P->GetButtonGlyph()->GetHeight(), 7);
    // Pixel (4, 0) is the middle of the red top row. Both sides go through ColorToRGB so that they
    // are compared in the same form.
    EXPECT_EQ(ColorToRGB(P->GetButtonGlyph()->Canvas()->GetPixel(4, 0)), ColorToRGB(clRed));
    const AnsiString Text = ComponentToText(E.get());
    // The first of two round trips: the glyph lines come out as they went in. The second reads the
    // complete text into a new editor and expects the complete text back.
    EXPECT_EQ(GlyphLines(Text), Lines) << Text;
    std::unique_ptr<TcxCustomDropDownEdit> Again(dynamic_cast<TcxCustomDropDownEdit*>(Kind->Create(nullptr)));
    TextToComponent(Text, Again.get());
    E.reset();  // the copy takes its place in the form's tab order
    Again->SetParent(Form.get());
    EXPECT_EQ(ComponentToText(Again.get()), Text);
  }
}

// The glyph is drawn on the button instead of the arrow, by the editor
// that was given it and by one read from its description.
TEST_F(DropDownTest, TheButtonShowsItsGlyphInsteadOfTheArrow) {
  TBitmap G;
  PaintGlyph(G);
  Combo->GetProperties()->SetButtonGlyph(&G);
  std::unique_ptr<TcxComboBox> Copy(new TcxComboBox(nullptr));
  AnsiString Text = ComponentToText(Combo);
  // The colon in the search finds the object's name and not the class name, which ends in the same
  // word but has no colon after it. Eight characters are replaced, so the colon itself stays.
  Text.replace(Text.find("ComboBox:"), 8, "Copy");
  TextToComponent(Text, Copy.get());
  Copy->SetParent(Form.get());
  // The description also carries the original's position. Without this move the copy would lie on
  // top of the combo and hide it.
  Copy->SetTop(Combo->GetTop() + Combo->GetHeight() + 40);
  Pump();
  for (TcxComboBox* E : {Combo, Copy.get()}) {
    SCOPED_TRACE(E->GetName());
    const TRect B = E->EditViewInfo()->Buttons.at(0)->Bounds;
    const TPoint O = E->ClientToScreen({0, 0});
    const TRect Shot{O.X - 4, O.Y - 4, O.X + E->GetWidth() + 4, O.Y + E->GetHeight() + 4};
    EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-combo-button-glyph.png"), &Shot));
    // The glyph sits in the button's middle.
    const int X = B.Left + (B.Width() - 9) / 2, Y = B.Top + (B.Height() - 7) / 2;
    // The mask drops the high byte so that just the colour is compared. Offset 4 is the glyph's
    // middle column. Row 0 is red, row 3 lies in the green block, and column 0 of row 3 belongs to
    // the fuchsia frame.
    EXPECT_EQ(sxtest::PixelAt(E, X + 4, Y) & 0xFFFFFF, COLORREF(ColorToRGB(clRed))) << "the red top row";
    EXPECT_EQ(sxtest::PixelAt(E, X + 4, Y + 3) & 0xFFFFFF, COLORREF(ColorToRGB(clGreen))) << "the block";
    EXPECT_NE(sxtest::PixelAt(E, X, Y + 3) & 0xFFFFFF, COLORREF(ColorToRGB(clFuchsia))) << "the frame is see-through";
  }
}

// --- The combo's list.

TEST_F(DropDownTest, TheListShowsDropDownRowsOfItsItemsAndABarOnlyWhenMoreWait) {
  Open(Combo);  // ten items of 16 pixels, eight rows
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  ASSERT_NE(List, nullptr);
  // Eight rows of 16 pixels make 128, although ten items would need 160.
  EXPECT_EQ(List->GetHeight(), 128);
  TSize S;
  // Limits of 1000 by 1000 are far larger than the list needs, so the result is its own preferred
  // size.
  ComboList(Combo)->GetListPreferredSize(1000, 1000, S);
  const int Bar = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(S.cy, 128);
  int Widest = 0;
  for (int I = 0; I < 10; ++I) Widest = std::max(Widest, List->GetItemWidth(I));
  // The width is the widest item plus 4 pixels, and the scroll bar's width is added because two of
  // the ten items are out of view.
  EXPECT_EQ(S.cx, Widest + 4 + Bar);
  Key(VK_ESCAPE);
  Combo->GetProperties()->GetItems()->Clear();
  for (const char* T : {"a", "b", "c"}) Combo->GetProperties()->GetItems()->Add(T);
  Open(Combo);
  // Three items fit into the eight rows, so the height shrinks to 3 x 16 = 48 and the width no
  // longer includes a bar.
  ComboList(Combo)->GetListPreferredSize(1000, 1000, S);
  EXPECT_EQ(S.cy, 48);
  // The list control fetched before the close is used again here: reopening the popup does not
  // replace it.
  EXPECT_EQ(S.cx, std::max(List->GetItemWidth(0), std::max(List->GetItemWidth(1), List->GetItemWidth(2))) + 4);
}

TEST_F(DropDownTest, DraggingTheListSnapsToWholeRows) {
  Combo->GetProperties()->SetDropDownSizeable(true);
  Open(Combo);
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  ASSERT_EQ(List->GetHeight(), 128);
  struct TCase {
    int Asked, Want;
    const char* Why;
  };
  // Rounding goes towards the present height of 128. Asking for 140 is 8.75 rows and gives 8,
  // while 120 is 7.5 rows and gives 8 as well. Asking for 200 is 12.5 rows, but ten items end the
  // list at 160.
  const TCase Cases[] = {{140, 128, "growing rounds down"},
                         {120, 128, "shrinking rounds up"},
                         {200, 160, "never beyond the last item"}};
  for (const TCase& C : Cases) {
    TSize S{List->GetWidth(), C.Asked};
    ComboList(Combo)->SnapListSize(S, 0);
    EXPECT_EQ(S.cy, C.Want) << C.Why;
  }
}

TEST_F(DropDownTest, ANoItemComboDoesNotOpenButStillFinalizes) {
  Record(Combo);
  Combo->GetProperties()->GetItems()->Clear();
  // The init event comes even though there is nothing to list. The attempt then stops, and
  // finalize closes the pair without a popup or closeup event.
  Open(Combo);
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"init", "finalize"}));
}

TEST_F(DropDownTest, AFixedListOpensOnAClickInItsText) {
  Focus(Fixed);
  // The point lies near the left end, in the text and away from the drop-down button.
  ClickAt(Fixed, {10, 8});
  EXPECT_TRUE(Fixed->GetDroppedDown()) << "a click in the text of a fixed list opens it";
  Key(VK_ESCAPE);
  EXPECT_FALSE(Fixed->GetDroppedDown());
}

// --- The popup window.

TEST_F(DropDownTest, TheGripSitsInTheCornerAwayFromTheEditor) {
  Combo->GetProperties()->SetDropDownSizeable(true);
  Open(Combo);
  auto* V = Combo->PopupWindow()->PopupViewInfo();
  EXPECT_EQ(V->SizeGripCorner, 3) << "below, extending right: bottom-right";
  EXPECT_FALSE(V->SizeGripRect.IsEmpty());
  EXPECT_GT(V->SizeGripRect.Top, V->ClientRect.Top) << "the panel lies along the bottom";
  Key(VK_ESCAPE);
  // A work area ending just under the editor: the popup opens above it.
  const TPoint Bottom = Combo->ClientToScreen({0, Combo->GetHeight()});
  // Ten pixels below the editor cannot hold the list, so the popup has to go above. The view info
  // fetched earlier is read again after reopening and must show the new layout.
  D().SetWorkArea({0, 0, 1024, Bottom.Y + 10});
  Open(Combo);
  EXPECT_EQ(V->SizeGripCorner, 1) << "above, extending right: top-right";
  EXPECT_LT(Combo->PopupWindow()->GetTop(), Combo->ClientToScreen({0, 0}).Y);
  EXPECT_LT(V->SizeGripRect.Bottom, V->ClientRect.Bottom) << "the panel lies along the top";
}

// Beside the editor (the horizontal direction) the vertical alignment says
// which way the popup grows: bottom-aligned it ends at the editor's bottom
// and grows upward, top-aligned it starts at the editor's top.
TEST_F(DropDownTest, ThePopupBesideTheEditorHasItsGripWhereItGrows) {
  struct TCase {
    Byte VertAlignment;
    Byte Corner;
    const char* Why;
  };
  const TCase Cases[] = {
      {2, 1, "bottom-aligned: ends at the editor's bottom, grip top-right"},
      {0, 3, "top-aligned: starts at the editor's top, grip bottom-right"},
  };
  TcxComboBoxProperties* P = Combo->GetProperties();
  P->SetDropDownSizeable(true);
  // Direction 0 is the horizontal one, which puts the popup beside the editor. The horizontal
  // alignment then chooses the side and the vertical alignment chooses the way it grows.
  P->SetPopupDirection(0);
  P->SetPopupAlignment(taRightJustify);  // right of the editor, where the form has room
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    P->SetPopupVertAlignment(C.VertAlignment);
    Open(Combo);
    ASSERT_TRUE(Combo->GetDroppedDown());
    TcxCustomEditPopupWindow* W = Combo->PopupWindow();
    const TRect O = Combo->GetPopupOwnerRect();
    // Both corners are converted to screen coordinates, because the popup's position is measured
    // on the screen.
    const TRect Owner{Combo->GetParent()->ClientToScreen(O.TopLeft()), Combo->GetParent()->ClientToScreen({O.Right, O.Bottom})};
    // The popup may share one pixel column with the editor's border, hence the allowance of 1.
    EXPECT_GE(W->GetLeft(), Owner.Right - 1) << "beside the editor";
    if (C.VertAlignment == 2)
      EXPECT_EQ(W->GetTop() + W->GetHeight(), Owner.Bottom);
    else
      EXPECT_EQ(W->GetTop(), Owner.Top);
    EXPECT_EQ(W->PopupViewInfo()->SizeGripCorner, C.Corner);
    Key(VK_ESCAPE);
  }
}

TEST_F(DropDownTest, DraggingTheGripMovesOnlyTheEdgesAtItsCorner) {
  Combo->GetProperties()->SetDropDownSizeable(true);
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  const TRect Before = W->BoundsRect();
  // The grip's rectangle is relative to the popup window. The drag starts at its centre and uses
  // the same coordinates.
  const TRect G = W->PopupViewInfo()->SizeGripSizingRect;
  const TPoint From{(G.Left + G.Right) / 2, (G.Top + G.Bottom) / 2};
  sxtest::DragFromTo(W, From, {From.X + 40, From.Y + 40});
  Pump();
  const TRect After = W->BoundsRect();
  EXPECT_EQ(After.Left, Before.Left);
  EXPECT_EQ(After.Top, Before.Top);
  EXPECT_GT(After.Right, Before.Right);
  // Before.Height() - 128 is the part of the popup that is not list. Taking it off the new height
  // leaves the list's height, which must be a multiple of 16. A drag of 40 asks for 168, for
  // instance, and ten whole rows give 160.
  EXPECT_EQ((After.Height() - (Before.Height() - 128)) % 16, 0) << "whole rows";
  // The sizing state belongs to the class and not to one window, so a finished drag must clear it
  // before another popup can be sized.
  EXPECT_FALSE(TcxCustomEditPopupWindow::IsSizing());
  EXPECT_TRUE(TcxCustomEditPopupWindow::SizingFrameRect().IsEmpty()) << "the frame is gone";
  // Dragging far up and left stops at the minimum size.
  sxtest::DragFromTo(W, {W->GetWidth() - 4, W->GetHeight() - 4}, {-300, -300});
  Pump();
  TSize M;
  W->GetMinSize(M);
  // The grip is at the bottom right, so the left edge stays fixed even when the pointer goes far
  // past it.
  EXPECT_EQ(W->GetLeft(), Before.Left);
  // At least the minimum and not exactly the minimum: snapping to whole rows may leave the popup
  // somewhat larger.
  EXPECT_GE(W->GetWidth(), M.cx);
  EXPECT_GE(W->GetHeight(), M.cy);
  EXPECT_TRUE(Combo->PopupSizeChanged);
}

// Without a desktop the sizing frame is inverted on the screen's device
// context: it stands at the popup's bounds when the grip is pressed,
// follows the pointer, and leaves the screen as it was on release.
TEST_F(DropDownTest, TheSizingFrameIsInvertedOnTheScreenWhileTheGripIsDragged) {
  Combo->GetProperties()->SetDropDownSizeable(true);
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  const TRect Before = W->BoundsRect();
  // The area reaches 80 pixels past the popup at the right and bottom, which leaves room for the
  // frame after the 40 pixel drag.
  const TRect Area{Before.Left - 10, Before.Top - 10, Before.Right + 80, Before.Bottom + 80};
  HDC Screen = GetDC(nullptr);
  HBRUSH White = CreateSolidBrush(RGB(255, 255, 255));
  // The background is made white because inverting white gives pure black. Inverted can then
  // recognise a frame pixel by testing for black alone.
  FillRect(Screen, &Area, White);
  DeleteObject(White);
  // Reads the area pixel by pixel, row after row, so that two pictures of the screen can be
  // compared as vectors.
  auto Shot = [&] {
    std::vector<COLORREF> Px;
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int X = Area.Left; X < Area.Right; ++X) Px.push_back(GetPixel(Screen, X, Y));
    return Px;
  };
  const std::vector<COLORREF> Clean = Shot();
  // The frame leaves out the shadow band at the right and bottom.
  const int Shadow = W->GetShadow() ? 3 : 0;
  auto Inverted = [&](int X, int Y) { return GetPixel(Screen, X, Y) == RGB(0, 0, 0); };
  // A dotted corner: the dot falls on the corner pixel or beside it, by the
  // frame's size.
  auto CornerInverted = [&](int X, int Y) { return Inverted(X, Y) || Inverted(X - 1, Y) || Inverted(X, Y - 1); };

  const TRect G = W->PopupViewInfo()->SizeGripSizingRect;
  // The display takes mouse positions in screen coordinates, so the grip's centre is converted
  // from the popup's own.
  const TPoint From = W->ClientToScreen({(G.Left + G.Right) / 2, (G.Top + G.Bottom) / 2});
  D().MouseMove(From.X, From.Y);
  D().MouseDown(From.X, From.Y);
  Pump();
  ASSERT_TRUE(TcxCustomEditPopupWindow::IsSizing());
  EXPECT_EQ(TcxCustomEditPopupWindow::SizingFrameRect(), Before);
  EXPECT_TRUE(Inverted(Before.Left, Before.Top));
  EXPECT_TRUE(CornerInverted(Before.Right - Shadow - 1, Before.Bottom - Shadow - 1));
  // Dots on every other pixel: one of two neighbours on the right edge.
  const int EdgeX = Before.Right - Shadow - 1, MidY = (Before.Top + Before.Bottom) / 2;
  // The comparison demands that exactly one of the two pixels is black. A solid line would make
  // both black and a missing one neither.
  EXPECT_TRUE(Inverted(EdgeX, MidY) != Inverted(EdgeX, MidY + 1));

  D().MouseMove(From.X + 40, From.Y + 40);
  Pump();
  const TRect Moved = TcxCustomEditPopupWindow::SizingFrameRect();
  EXPECT_EQ(Moved.TopLeft(), Before.TopLeft());
  EXPECT_GT(Moved.Right, Before.Right);
  // During the drag the movement is seen in the frame alone. The window takes the frame's
  // rectangle when the button is released.
  EXPECT_EQ(W->BoundsRect(), Before) << "the popup keeps its size until the release";
  EXPECT_TRUE(CornerInverted(Moved.Right - Shadow - 1, Moved.Bottom - Shadow - 1));
  // Inverting the same pixels a second time restores them, so both neighbours on the former right
  // edge must be white again.
  EXPECT_FALSE(Inverted(EdgeX, MidY) || Inverted(EdgeX, MidY + 1)) << "the old frame is gone";

  D().MouseUp(From.X + 40, From.Y + 40);
  Pump();
  EXPECT_FALSE(TcxCustomEditPopupWindow::IsSizing());
  EXPECT_EQ(W->BoundsRect(), Moved);
  EXPECT_TRUE(Shot() == Clean) << "nothing of the frame is left on the screen";
  ReleaseDC(nullptr, Screen);
}

TEST_F(DropDownTest, TheMinimumSizeHoldsTheFrameTheCloseButtonAndTheGrip) {
  Combo->GetProperties()->SetDropDownSizeable(true);
  Combo->GetStyle()->SetPopupStyleValue(true);
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  TRect E;
  W->PopupViewInfo()->GetClientExtents(E);
  const int Panel = W->PopupViewInfo()->GetSysPanelHeight();
  TSize M;
  W->GetMinSize(M);
  // The width is the frame's extents plus two parts derived from the panel's height and 10 pixels
  // more. With a panel of 16, for example, that is 12 + 14 + 10 = 36 on top of the extents. The
  // list adds nothing to either minimum.
  EXPECT_EQ(M.cx, E.Left + E.Right + (Panel - 4) + (Panel - 2) + 10);
  EXPECT_EQ(M.cy, E.Top + E.Bottom);
}

TEST_F(DropDownTest, TheCloseButtonFollowsThePointerAndClosesOnlyWhenReleasedOnIt) {
  Record(Combo);
  Combo->GetProperties()->SetDropDownSizeable(true);
  Combo->GetStyle()->SetPopupStyleValue(true);
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  auto* V = W->PopupViewInfo();
  // The button exists only in some layouts, and an empty rectangle would make every click below
  // miss it, so the test stops here in that case.
  ASSERT_FALSE(V->CloseButtonRect.IsEmpty());
  const TPoint C{(V->CloseButtonRect.Left + V->CloseButtonRect.Right) / 2,
                 (V->CloseButtonRect.Top + V->CloseButtonRect.Bottom) / 2};
  MoveTo(W, C);
  EXPECT_EQ(V->CloseButtonState, 2) << "hot";
  Press(W, C);
  EXPECT_EQ(V->CloseButtonState, 3) << "pressed";
  // Thirty pixels up is off the button. The release there abandons the press, and the button goes
  // back to its plain state, 1.
  MoveTo(W, {C.X, C.Y - 30});
  Release(W, {C.X, C.Y - 30});
  EXPECT_TRUE(Combo->GetDroppedDown()) << "released elsewhere";
  EXPECT_EQ(V->CloseButtonState, 1);
  // Makes the recorded close query refuse. The button returns to hot, not plain, because the
  // pointer is still over it.
  Log.AllowClose = false;
  MoveTo(W, C);
  Press(W, C);
  Release(W, C);
  EXPECT_TRUE(Combo->GetDroppedDown()) << "OnCloseQuery refused";
  EXPECT_EQ(V->CloseButtonState, 2);
  Log.AllowClose = true;
  // No move is needed before this press, as the pointer has not left the button since the refused
  // attempt.
  Press(W, C);
  Release(W, C);
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.LastReason(), pcrNone);
}

TEST_F(DropDownTest, TheWindowsModalResultMapsToAReason) {
  Record(Combo);
  struct TCase {
    TModalResult Result;
    int Reason;
  };
  for (const TCase& C : {TCase{mrOk, pcrAccept}, TCase{mrCancel, pcrCancel}, TCase{mrAbort, pcrNone}}) {
    Open(Combo);
    // The result is set before CloseUp, which derives the reason from it. Accept and cancel have
    // their own results, and mrAbort ends as pcrNone.
    Combo->PopupWindow()->SetModalResult(C.Result);
    Combo->PopupWindow()->CloseUp();
    Pump();
    EXPECT_FALSE(Combo->GetDroppedDown());
    EXPECT_EQ(Log.LastReason(), C.Reason) << C.Result;
  }
}

TEST_F(DropDownTest, APopupOnASecondMonitorStaysOnItsWorkArea) {
  // The form moves onto a second monitor right of the first; the combo
  // sits near that monitor's bottom, so its list opens above it.
  D().SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 738}}, {{1024, 0, 2048, 600}, {1024, 0, 2048, 570}}});
  Form->SetBounds(1300, 400, 680, 560);
  Pump();
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  // The top of the editor on the screen, which the popup's lower edge must not pass when it opens
  // upwards.
  const TPoint Top = Form->ClientToScreen({0, Combo->GetPopupOwnerRect().Top});
  // The popup must keep to the second monitor's horizontal range, 1024 to 2048, and not slide back
  // onto the first.
  EXPECT_GE(W->GetLeft(), 1024);
  EXPECT_LE(W->GetLeft() + W->GetWidth(), 2048);
  EXPECT_LE(W->GetTop() + W->GetHeight(), Top.Y) << "above the editor";
  EXPECT_GE(W->GetTop(), 0);
  EXPECT_EQ(W->PopupViewInfo()->SizeGripCorner, 1);
  Key(VK_ESCAPE);
  // Takes the two-monitor layout away again once the popup is closed.
  D().SetMonitors({});
}

TEST_F(DropDownTest, APopupOnASmallWorkAreaStaysInside) {
  const TPoint TopLeft = Combo->ClientToScreen({0, 0});
  // Leaves 90 pixels to the right of the editor's left edge and 60 below the editor, less than the
  // 128 of the full list. The popup has to be moved or cut to fit.
  D().SetWorkArea({0, 0, TopLeft.X + 90, TopLeft.Y + Combo->GetHeight() + 60});
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  EXPECT_LE(W->GetLeft() + W->GetWidth(), TopLeft.X + 90);
  EXPECT_LE(W->GetTop() + W->GetHeight(), TopLeft.Y + Combo->GetHeight() + 60);
  EXPECT_GE(W->GetLeft(), 0);
  EXPECT_GE(W->GetTop(), 0);
}

// --- The popup edit.

TEST_F(DropDownTest, APanelShownInThePopupReturnsWithItsAlignBoundsAndVisibility) {
  const TRect Bounds = Panel->BoundsRect();
  bool Checked = false;
  // The handler goes in before Open, which does not return until the popup has closed. The flag
  // makes the checks run once, and the modal result set at their end is what lets Open return.
  D().SetIdleHandler([&] {
    if (!Checked && Popup->GetDroppedDown()) {
      Checked = true;
      EXPECT_EQ(Panel->GetParent(), Popup->PopupWindow());
      EXPECT_TRUE(Panel->GetVisible());
      EXPECT_EQ(Panel->GetAlign(), alClient);
      Popup->PopupWindow()->SetModalResult(mrCancel);
    }
    return true;
  });
  Open(Popup);
  // The handler holds references to this test's locals, so it is removed before they go out of
  // scope.
  D().SetIdleHandler(nullptr);
  // Proves that the handler did find the popup open. Without it the test could pass although
  // nothing was ever shown.
  EXPECT_TRUE(Checked);
  EXPECT_FALSE(Popup->GetDroppedDown());
  EXPECT_EQ(Panel->GetParent(), Form.get());
  EXPECT_EQ(Panel->GetAlign(), alBottom);
  EXPECT_EQ(Panel->BoundsRect(), Bounds);
  EXPECT_FALSE(Panel->GetVisible());
}

TEST_F(DropDownTest, AFormShownInThePopupLosesItsFrameAndGetsItBack) {
  TForm Other(nullptr);
  Other.SetBounds(600, 300, 180, 120);
  Popup->GetProperties()->SetPopupControl(&Other);
  bool Checked = false;
  D().SetIdleHandler([&] {
    if (!Checked && Popup->GetDroppedDown()) {
      Checked = true;
      EXPECT_EQ(Other.GetBorderStyle(), bsNone);
      EXPECT_EQ(Other.GetParent(), Popup->PopupWindow());
      Popup->PopupWindow()->SetModalResult(mrOk);
    }
    return true;
  });
  Open(Popup);
  D().SetIdleHandler(nullptr);
  EXPECT_TRUE(Checked);
  EXPECT_EQ(Other.GetBorderStyle(), bsSizeable);
  EXPECT_EQ(Other.GetParent(), nullptr);
  // The form is a local variable, so the editor's property lets go of it before the form is
  // destroyed.
  Popup->GetProperties()->SetPopupControl(nullptr);
}

// The demonstration form's second form, shown by PopupFormEdit, driven as
// a user does: a click on the drop-down button, a note typed into the form
// inside the popup, a click on its OK button.
TEST_F(DropDownTest, TheDemoFormsPopupFormShowsWithoutItsFrameAndGetsItBack) {
  auto* Edit = Named<TcxPopupEdit>(Form.get(), "PopupFormEdit");
  TFieldsDemoPopupForm* Other = Form->PopupForm();
  ASSERT_TRUE(Edit && Other && Other->Note && Other->OkButton);
  EXPECT_EQ(Edit->GetProperties()->GetPopupControl(), Other);
  EXPECT_EQ(Other->GetBorderStyle(), bsSizeable);
  EXPECT_FALSE(Other->GetVisible());
  // The handle and the style are read afresh on every call, so the answer stays right when the
  // window changes its style or handle between a border change and the next check.
  auto Style = [Other] { return GetWindowLongA(Other->Handle(), GWL_STYLE); };
  EXPECT_TRUE(Style() & WS_CAPTION);
  // Counts the idle passes with the popup open. Pass 0 checks the form and types, pass 1 clicks
  // OK, and later passes wait for the popup to close.
  int Step = 0;
  bool Inside = false;
  D().SetIdleHandler([&] {
    if (!Edit->GetDroppedDown()) return true;
    if (Step == 0) {
      Inside = true;
      TcxCustomEditPopupWindow* W = Edit->PopupWindow();
      EXPECT_EQ(Other->GetBorderStyle(), bsNone);
      EXPECT_EQ(Other->GetParent(), W);
      EXPECT_TRUE(Other->GetVisible());
      EXPECT_EQ(Other->GetAlign(), alClient);
      EXPECT_FALSE(Style() & WS_CAPTION) << "no caption inside the popup";
      EXPECT_FALSE(Style() & WS_THICKFRAME) << "no sizing frame inside the popup";
      EXPECT_TRUE(Style() & WS_CHILD);
      // The form's client fills the popup's: its first control sits where
      // the description puts it, right under the popup's top edge.
      const TPoint NoteAt = Other->Note->ClientToScreen({0, 0});
      const TPoint FormAt = Other->ClientToScreen({0, 0});
      EXPECT_EQ(NoteAt.X - FormAt.X, 8);
      EXPECT_EQ(NoteAt.Y - FormAt.Y, 8);
      // The distance from the popup's top to the form's client must be smaller than any caption
      // bar would make it.
      EXPECT_LT(FormAt.Y - W->GetTop(), 8) << "no caption bar above the form's client";
      EXPECT_TRUE(Other->Note->Focused()) << "the popup's focus goes to the form's first control";
      TRect R = W->BoundsRect();
      R.Top = Edit->ClientToScreen({0, 0}).Y - 4;
      R.Left -= 4;
      R.Right += 4;
      R.Bottom += 4;
      EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-popup-form-open.png"), &R));
      // The typing and the OK click are in separate passes, so that the characters reach the note
      // before the form is closed.
      sxtest::Type("note");
    } else if (Step == 1) {
      sxtest::ClickAt(Other->OkButton, 20, 12);
    } else if (Step > 20) {
      // A way out if OK does not close the popup. The pass that cancels leaves Step at 22 or more,
      // so the later check against 20 fails and the test does not hang.
      Edit->PopupWindow()->SetModalResult(mrCancel);
    }
    ++Step;
    return true;
  });
  const TPoint B = ButtonCentre(Edit);
  AdvanceClock(1000);
  sxtest::ClickAt(Edit, B.X, B.Y);
  Pump();
  D().SetIdleHandler(nullptr);
  ASSERT_TRUE(Inside);
  EXPECT_LE(Step, 20) << "OK closed the popup";
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(Other->GetBorderStyle(), bsSizeable);
  EXPECT_EQ(Other->GetParent(), nullptr);
  EXPECT_EQ(Other->GetAlign(), alNone);
  EXPECT_FALSE(Other->GetVisible());
  EXPECT_EQ(Edit->GetText(), "note") << "OK hands the note to the editor";
  EXPECT_TRUE(Edit->Focused());
  // Shown on its own again, the form has its caption and frame.
  Other->Show();
  // Lets the form appear as a window of its own before its style is read. Caption and sizing frame
  // must be back and the child style gone.
  Pump();
  EXPECT_TRUE(Style() & WS_CAPTION);
  EXPECT_TRUE(Style() & WS_THICKFRAME);
  EXPECT_FALSE(Style() & WS_CHILD);
  const TPoint ClientAt = Other->ClientToScreen({0, 0});
  EXPECT_GE(ClientAt.Y - Other->GetTop(), GetSystemMetrics(SM_CYCAPTION)) << "a caption bar above the client";
  sxtest::SaveShot(Other, "fields-popup-form-alone");
  Other->Hide();
  Pump();
}

TEST_F(DropDownTest, APopupControlThatHoldsTheEditorIsRefused) {
  Record(Popup);
  // The form contains the editor, so showing it in the popup would put a parent inside its own
  // child.
  Popup->GetProperties()->SetPopupControl(Form.get());
  Focus(Popup);
  // The refusal comes before the cycle starts. The log is therefore empty, without even the init
  // and finalize pair of a combo that has no items.
  EXPECT_THROW(Popup->SetDroppedDown(true), Exception);
  EXPECT_FALSE(Popup->GetDroppedDown());
  EXPECT_TRUE(Log.Lines.empty()) << "OnInitPopup did not fire";
  Popup->GetProperties()->SetPopupControl(nullptr);
  Popup->SetDroppedDown(true);
  Pump();
  EXPECT_FALSE(Popup->GetDroppedDown()) << "nothing to show";
}

TEST_F(DropDownTest, APopupControlFreedWhileShownLeavesThePopupToCloseSafely) {
  auto* Box = new TPanel(Form.get());
  Box->SetParent(Form.get());
  Box->SetBounds(8, 505, 120, 40);
  Popup->GetProperties()->SetPopupControl(Box);
  bool Freed = false;
  D().SetIdleHandler([&] {
    if (!Freed && Popup->GetDroppedDown()) {
      Freed = true;
      delete Box;
      // Laying out straight after the delete makes the window work without its content, which
      // fails if it still refers to the freed panel.
      Popup->PopupWindow()->RecalculateLayout();
      Popup->PopupWindow()->SetModalResult(mrCancel);
    }
    return true;
  });
  Open(Popup);
  D().SetIdleHandler(nullptr);
  EXPECT_TRUE(Freed);
  EXPECT_FALSE(Popup->GetDroppedDown());
  EXPECT_EQ(Popup->GetProperties()->GetPopupControl(), nullptr);
  EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(DropDownTest, APopupControlFreedElsewhereIsForgotten) {
  auto* Box = new TPanel(Form.get());
  // This control is never shown, so the property has to learn of the delete without the help of an
  // open popup.
  Popup->GetProperties()->SetPopupControl(Box);
  delete Box;
  EXPECT_EQ(Popup->GetProperties()->GetPopupControl(), nullptr);
}

// Pictures of each popup open, for looking at.
TEST_F(DropDownTest, PicturesOfTheOpenPopups) {
  Combo->GetProperties()->SetDropDownSizeable(true);
  Combo->GetStyle()->SetPopupStyleValue(true);
  Open(Combo);
  Key(VK_DOWN);
  Pump();
  TRect R = Combo->PopupWindow()->BoundsRect();
  const TPoint A = Combo->ClientToScreen({0, 0});
  // The rectangle is widened to take in the editor as well as its popup, with a margin of 4
  // pixels.
  R.Left = std::min<int>(R.Left, A.X) - 4;
  R.Top = A.Y - 4;
  R.Right += 4;
  R.Bottom += 4;
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-combo-open.png"), &R));
  // The reviewed picture, at the highlighted row, plain rows, the close
  // button, the grip and the editor's frame.
  sxtest::ExpectScreenMatchesGolden(
      sxtest::FixtureFile("fields/dropdown/combo-open.png"), R,
      sxtest::GoldenPoints({{20, 28}, {90, 45}, {90, 140}, {14, 158}, {116, 162}, {60, 4}, {112, 100}}));
  Key(VK_ESCAPE);
  bool Shot = false;
  // The popup edit's picture is taken from the idle handler, because its popup is no longer on the
  // screen once Open returns.
  D().SetIdleHandler([&] {
    if (!Shot && Popup->GetDroppedDown()) {
      Shot = true;
      TRect P = Popup->PopupWindow()->BoundsRect();
      const TPoint B = Popup->ClientToScreen({0, 0});
      P.Top = B.Y - 4;
      P.Left -= 4;
      P.Right += 4;
      P.Bottom += 4;
      EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-popupedit-open.png"), &P));
      Popup->PopupWindow()->SetModalResult(mrCancel);
    }
    return true;
  });
  Open(Popup);
  D().SetIdleHandler(nullptr);
  EXPECT_TRUE(Shot);
}
TEST_F(DropDownTest, ARevertableComboStepsOnDoubleClickAndWrapsToTheFirst) {
  Combo->GetProperties()->SetRevertable(true);
  Focus(Combo);
  // Item 8 is the last but one of ten. The first double click moves to item 9, Kappa, and the
  // second wraps to item 0, Alpha.
  Combo->SetItemIndex(8);
  Pump();
  for (const char* Want : {"Kappa", "Alpha"}) {
    // Separates the pairs of clicks. Within a pair the clock stands still, so its two clicks count
    // as one double click.
    AdvanceClock(1000);
    const TPoint P = Combo->ClientToScreen({10, 8});
    D().Click(P.X, P.Y);
    D().Click(P.X, P.Y);
    Pump();
    EXPECT_EQ(Combo->GetText(), Want);
    EXPECT_FALSE(Combo->GetDroppedDown());
  }
}

namespace {
// Counts how often the event it is attached to fires. It derives from TObject so that its method
// can serve as the target of a TNotifyEvent.
struct TClickCount : TObject {
  int Clicks = 0;
  void Click(TObject*) { ++Clicks; }
};
}  // namespace

// A press and release in the combo's text is no click of the combo: only a
// changed item is.
TEST_F(DropDownTest, ReleasingTheButtonInTheTextFiresNoClick) {
  TClickCount Count;
  Combo->OnClick = TNotifyEvent(&Count, &TClickCount::Click);
  Focus(Combo);
  AdvanceClock(1000);
  ClickAt(Combo, {10, 8});
  // Lets more time pass before the count is read, so that a click fired late would be noticed too.
  AdvanceClock(1000);
  Pump();
  EXPECT_EQ(Count.Clicks, 0);
  EXPECT_FALSE(Combo->GetDroppedDown());
}

// An item taken from the list clicks the combo once, whichever way it was
// taken; closing without a new item clicks nothing.
TEST_F(DropDownTest, TakingAnItemFromTheListClicksOnceAndKeepingItClicksNot) {
  struct TCase {
    const char* Why;
    std::function<void()> Take;
    const char* Text;
    int Clicks;
  };
  const TCase Cases[] = {
      {"Enter", [&] { Key(VK_DOWN); Key(VK_RETURN); }, "Beta", 1},
      {"Alt+Down", [&] { Key(VK_DOWN); AltKey(VK_DOWN); }, "Beta", 1},
      {"Tab", [&] { Key(VK_DOWN); Key(VK_TAB); }, "Beta", 1},
      {"a click on an item",
       [&] {
         // The list control is looked up when the case runs, with the popup already open. The
         // point lies in the second row, Beta.
         AdvanceClock(1000);
         ClickAt(Combo->LookupData()->GetListControl(), {5, 20});
       },
       "Beta", 1},
      {"Enter on the current item", [&] { Key(VK_RETURN); }, "Alpha", 0},
      {"Esc after moving", [&] { Key(VK_DOWN); Key(VK_ESCAPE); }, "Alpha", 0},
      {"a second click on the button after moving",
       [&] {
         // The highlight moves to Beta first, so the unchanged text shows that closing by the
         // button drops the highlighted item.
         Key(VK_DOWN);
         MoveTo(Combo, ButtonCentre(Combo));
         ClickAt(Combo, ButtonCentre(Combo));
       },
       "Alpha", 0},
  };
  TClickCount Count;
  Combo->OnClick = TNotifyEvent(&Count, &TClickCount::Click);
  Combo->GetProperties()->SetPostPopupValueOnTab(true);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    Combo->SetItemIndex(0);
    Open(Combo);
    ASSERT_TRUE(Combo->GetDroppedDown());
    // The counter is cleared after the item is set and the list opened, so that only clicks caused
    // by Take are counted.
    Count.Clicks = 0;
    C.Take();
    Pump();
    EXPECT_FALSE(Combo->GetDroppedDown());
    EXPECT_EQ(Combo->GetText(), C.Text);
    EXPECT_EQ(Count.Clicks, C.Clicks);
  }
  // An item's text pasted with the list open moves the list there: one
  // click too.
  Combo->SetItemIndex(0);
  Open(Combo);
  // With the whole text selected, the paste replaces it. Otherwise the result would be a mixture
  // of Alpha and Gamma that matches no item.
  Combo->SelectAll();
  Count.Clicks = 0;
  Clipboard()->SetAsText("Gamma");
  sxtest::Key('V', /*Ctrl=*/true);
  Pump();
  EXPECT_TRUE(Combo->GetDroppedDown());
  EXPECT_EQ(Combo->GetText(), "Gamma");
  // Gamma is the third item, index 2. The list has followed the pasted text while staying open.
  EXPECT_EQ(Combo->LookupData()->KeyIndex(), 2);
  EXPECT_EQ(Count.Clicks, 1);
  Key(VK_ESCAPE);
}

TEST_F(DropDownTest, TheListTakesThePopupsLookAndFeel) {
  Open(Combo);
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->LookAndFeel()->GetMaster(), Combo->PopupControlsLookAndFeel());
  Key(VK_ESCAPE);
  // The look is changed while the popup is closed. The same list control must show the new kind
  // after the next opening.
  Combo->GetStyle()->GetLookAndFeel()->SetKind(lfOffice11);
  Open(Combo);
  EXPECT_EQ(List->LookAndFeel()->GetKind(), Combo->PopupControlsLookAndFeel()->GetKind());
  EXPECT_EQ(List->VScrollBar()->GetLookAndFeel()->GetKind(), lfOffice11) << "its bars follow too";
}

// After the keys move the selection, the mouse move the list makes as it
// scrolls does not move it again; the next real move does.
TEST_F(DropDownTest, TheFirstMouseMoveAfterTheSelectionMovedIsIgnored) {
  Open(Combo);
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  ASSERT_NE(List, nullptr);
  Key(VK_DOWN);
  Key(VK_DOWN);
  const int Chosen = List->GetItemIndex();
  ASSERT_GE(Chosen, 0);
  // Item 5 lies well away from the one chosen with two Down keys, so any effect of the mouse shows
  // in the item index.
  const TRect Item = List->ItemRect(5);
  const TPoint P1 = List->ClientToScreen({Item.Left + 5, Item.Top + 3});
  D().MouseMove(P1.X, P1.Y);
  Pump();
  EXPECT_EQ(List->GetItemIndex(), Chosen) << "the first move is the list's own";
  // Three pixels right and two down of the first point, a real change of position within the same
  // item. The item index now follows the pointer.
  const TPoint P2 = List->ClientToScreen({Item.Left + 8, Item.Top + 5});
  D().MouseMove(P2.X, P2.Y);
  Pump();
  EXPECT_EQ(List->GetItemIndex(), 5);
}
