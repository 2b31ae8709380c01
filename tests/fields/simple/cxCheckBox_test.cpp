// The check box editor on the demonstration form: clicks, the space key
// held and released, the accelerator, the AllowGrayed cycle, values that
// read as grayed, refused state values, glyph strips shorter than a state
// asks for, and the check drawn in each look-and-feel kind.
#include "fields/simple/SimpleEditTest.h"
#include "fields/base/cxEditUtils.h"
#include "support/TestFiles.h"

#include <optional>

namespace {
// Adds to the form fixture what the check box tests share: finding a box by name, the centre of
// its check, and a key pressed under a modifier. The tests drive the form through simulated keys
// and mouse, let the messages run, and then read the box's state, its view info or its pixels on
// the screen. View info and pixels follow the last layout and paint, so a test that changes a
// box's look repaints it before it measures.
class CheckBoxTest : public SimpleEditTest {
protected:
  TcxCheckBox* Box(const char* Name = "CheckBox") { return Ed<TcxCheckBox>(Name); }
  // The centre of the check.
  TPoint CheckCentre(TcxCheckBox* C) {
    // The rectangle is read anew on each call, because a glyph or a style can change the check's
    // size. A point kept from before such a change may miss the check.
    const TRect R = C->CheckViewInfo()->CheckBoxRect;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  // The modifier goes down first and comes up last, so the key is both pressed and released under
  // it. The messages run once, after the whole chord.
  void Chord(WORD AModifier, WORD AKey) {
    D().KeyDown(AModifier);
    D().KeyDown(AKey);
    D().KeyUp(AKey);
    D().KeyUp(AModifier);
    Pump();
  }
};
}  // namespace

// Three ways of toggling are run one after the other, each starting from the state the last one
// left. From unchecked, the two-state box goes checked, unchecked, checked; with AllowGrayed it
// goes grayed, checked, unchecked, which is one full cycle.
TEST_F(CheckBoxTest, ClicksSpaceAndTheAcceleratorStepThroughTheStates) {
  TcxCheckBox* C = Box();
  TEventCount Clicks;
  C->OnClick = Clicks.Handler();
  struct TCase {
    bool AllowGrayed;
    TcxCheckBoxState Want[3];
  };
  const TCase Cases[] = {
      {false, {cbsChecked, cbsUnchecked, cbsChecked}},
      {true, {cbsGrayed, cbsChecked, cbsUnchecked}},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.AllowGrayed);
    C->SetState(cbsUnchecked);
    C->GetCheckBoxProperties()->SetAllowGrayed(T.AllowGrayed);
    // Cleared after the state and AllowGrayed are set, so that an event raised by this preparation
    // is not counted with those of the three inputs.
    Clicks.N = 0;
    ClickAt(C, CheckCentre(C));
    EXPECT_EQ(C->GetState(), T.Want[0]) << "a click";
    EXPECT_EQ(Clicks.N, 1) << "OnClick once per change, never twice for one click";
    // The space key goes to the focused control, so the box is focused explicitly instead of
    // relying on the click before.
    Focus(C);
    Key(VK_SPACE);
    EXPECT_EQ(C->GetState(), T.Want[1]) << "space";
    EXPECT_EQ(Clicks.N, 2);
    Chord(VK_MENU, 'K');
    EXPECT_EQ(C->GetState(), T.Want[2]) << "Alt and the caption's accelerator";
    EXPECT_EQ(Clicks.N, 3);
  }
}

// The space key works in two halves: the press changes the button state alone, the release
// toggles. The test first completes the pair, then breaks it by moving the focus in between.
TEST_F(CheckBoxTest, SpaceHeldShowsThePressedCheckAndLeavingDropsItWithoutAToggle) {
  TcxCheckBox* C = Box();
  Focus(C);
  // A check under the mouse reads as hot, so the pointer is moved off for the release to give
  // cbbsNormal.
  MouseAway();
  D().KeyDown(VK_SPACE);
  Pump();
  EXPECT_EQ(C->CheckViewInfo()->CheckBoxButtonState, cbbsPressed);
  EXPECT_EQ(C->GetState(), cbsUnchecked) << "nothing changes until the key is released";
  D().KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(C->CheckViewInfo()->CheckBoxButtonState, cbbsNormal);
  EXPECT_EQ(C->GetState(), cbsChecked);

  // The second hold starts from checked. A toggle on leaving or on the later release would give
  // unchecked, so the final cbsChecked shows that neither happened.
  D().KeyDown(VK_SPACE);
  Pump();
  ASSERT_TRUE(C->IsCheckPressedByKey());
  Focus(Ed<TcxCheckBox>("CheckFlat"));
  EXPECT_FALSE(C->IsCheckPressedByKey());
  EXPECT_NE(C->CheckViewInfo()->CheckBoxButtonState, cbbsPressed);
  // The key comes up while CheckFlat has the focus. The release also keeps the simulated keyboard
  // from holding space into what follows.
  D().KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(C->GetState(), cbsChecked) << "the release elsewhere toggles nothing here";
}

// Checks the mapping both ways: a value gives a state and a display text, and a state gives back
// its value. With "Y" and "N" as the two state values, the number 1 and the Boolean true match
// neither and read as grayed.
TEST_F(CheckBoxTest, NullAndForeignValuesReadAsGrayedAndStatesGiveTheirValues) {
  TcxCheckBox* C = Box();
  TcxCheckBoxProperties* P = C->GetCheckBoxProperties();
  P->SetValueChecked(Variant(AnsiString("Y")));
  P->SetValueUnchecked(Variant(AnsiString("N")));
  struct TCase {
    Variant Value;
    TcxCheckBoxState Want;
    const char* Text;
  };
  const TCase Cases[] = {
      {Variant(AnsiString("Y")), cbsChecked, "True"},  {Variant(AnsiString("N")), cbsUnchecked, "False"},
      {Null(), cbsGrayed, ""},                         {Variant(AnsiString("maybe")), cbsGrayed, ""},
      {Variant(Integer(1)), cbsGrayed, ""},            {Variant(true), cbsGrayed, ""},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(VarToStr(T.Value));
    C->SetEditValue(T.Value);
    EXPECT_EQ(C->GetState(), T.Want);
    EXPECT_EQ(P->GetDisplayText(T.Value), T.Text);
  }
  // The way back: checked yields the "Y" set above, and grayed yields Null, since this test sets
  // no grayed value.
  C->SetState(cbsChecked);
  EXPECT_EQ(VarToStr(C->GetEditValue()), "Y");
  C->SetState(cbsGrayed);
  EXPECT_TRUE(VarIsNull(C->GetEditValue()));
}

// The refusals show the values a new properties object starts with: false is refused for checked
// because unchecked holds it, and true is refused for unchecked and grayed because checked holds
// it. Null is refused for checked and unchecked but is a valid grayed value.
TEST_F(CheckBoxTest, AStateValueEqualToAnotherOrNullIsRefused) {
  TcxCheckBoxProperties P(nullptr);
  struct TCase {
    const char* Which;
    Variant Value;
    bool Taken;
  };
  const TCase Cases[] = {
      {"checked", Variant(false), false},   {"checked", Null(), false},          {"unchecked", Variant(true), false},
      {"unchecked", Null(), false},         {"grayed", Variant(true), false},    {"grayed", Variant(Integer(2)), true},
      {"grayed", Null(), true},             {"checked", Variant(Integer(1)), true},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::string(T.Which) + " " + VarToStr(T.Value).c_str());
    // A new object for each case, so that a value taken in one case cannot cause a refusal in the
    // next.
    TcxCheckBoxProperties Q(nullptr);
    const std::string W = T.Which;
    if (W == "checked") Q.SetValueChecked(T.Value);
    if (W == "unchecked") Q.SetValueUnchecked(T.Value);
    if (W == "grayed") Q.SetValueGrayed(T.Value);
    const Variant& Got = W == "checked" ? Q.GetValueChecked() : W == "unchecked" ? Q.GetValueUnchecked() : Q.GetValueGrayed();
    // The comparison must be exact in type. Checked starts as true, and a loose comparison could
    // call that equal to the number 1 even if the setter had refused it.
    EXPECT_EQ(VariantsEqualExact(Got, T.Value), T.Taken);
  }
  EXPECT_EQ(P.GetDisplayGrayed(), "");
}

// The strip's order is unchecked, checked, grayed, then the same three pressed. Checked and
// pressed is 1 + 3 = 4 in a strip of six. With four images, grayed and pressed would be 2 + 3 = 5,
// so the plain image 2 is expected; with two images even 2 is outside, and the last image, 1, is
// expected.
TEST_F(CheckBoxTest, AGlyphStripShorterThanAStateAsksForGivesAnImageInsideIt) {
  struct TCase {
    int Count;
    TcxCheckBoxState State;
    bool Pressed;
    int Want;
  };
  const TCase Cases[] = {
      {6, cbsChecked, true, 4},   {6, cbsGrayed, false, 2},  {3, cbsChecked, true, 1},
      {3, cbsGrayed, true, 2},    {1, cbsGrayed, false, 0},  {1, cbsChecked, true, 0},
      {2, cbsGrayed, false, 1},   {2, cbsChecked, true, 1},  {4, cbsGrayed, true, 2},
      {0, cbsChecked, false, -1},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.Count) + " " + std::to_string(int(T.State)) + (T.Pressed ? " pressed" : ""));
    const int I = CheckGlyphIndex(T.State, T.Pressed, T.Count);
    EXPECT_EQ(I, T.Want);
    // An empty strip has no index inside it and answers -1, so the range is checked for the other
    // counts alone.
    if (T.Count > 0) {
      EXPECT_GE(I, 0);
      EXPECT_LT(I, T.Count);
    }
  }
}

// The drawn counterpart of the index test: each image has its own colour, so the pixel at the
// check's centre tells which image was painted.
TEST_F(CheckBoxTest, AGlyphStripDrawsItsColumnOfTheState) {
  TcxCheckBox* C = Box();
  // Six 10 x 10 images: a coloured square each on white (the bottom-left
  // colour is the transparent one).
  TBitmap Strip;
  Strip.SetSize(60, 10);
  Strip.Canvas()->Brush()->SetColor(clWhite);
  Strip.Canvas()->FillRect({0, 0, 60, 10});
  const TColor Colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};
  for (int I = 0; I < 6; ++I) {
    Strip.Canvas()->Brush()->SetColor(Colours[I]);
    // Each square leaves a rim of two pixels. Image 4, for example, spans columns 40 to 49 and is
    // fuchsia in columns 42 to 47, which is what a checked, pressed box shows from six images.
    Strip.Canvas()->FillRect({I * 10 + 2, 2, I * 10 + 8, 8});
  }
  struct TCase {
    int Count;
    TcxCheckBoxState State;
    bool Pressed;  // space held down
    TColor Want;
  };
  const TCase Cases[] = {
      {6, cbsUnchecked, false, clRed},    {6, cbsChecked, false, clLime},   {6, cbsGrayed, false, clBlue},
      {6, cbsUnchecked, true, clYellow},  {6, cbsChecked, true, clFuchsia}, {6, cbsGrayed, true, clAqua},
      {3, cbsUnchecked, false, clRed},    {3, cbsChecked, false, clLime},   {3, cbsGrayed, false, clBlue},
      {3, cbsChecked, true, clLime},      {3, cbsGrayed, true, clBlue},     {1, cbsGrayed, false, clRed},
      {1, cbsChecked, true, clRed},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.Count) + " " + std::to_string(int(T.State)) + (T.Pressed ? " pressed" : ""));
    TBitmap S;
    S.SetSize(T.Count * 10, 10);
    // Keeps the first Count images of the strip. With three there are no pressed images, so a
    // pressed checked box is expected to stay lime, and with one every state is red.
    S.Canvas()->CopyRect({0, 0, T.Count * 10, 10}, Strip.Canvas(), {0, 0, T.Count * 10, 10});
    C->GetCheckBoxProperties()->SetGlyph(&S);
    C->GetCheckBoxProperties()->SetGlyphCount(T.Count);
    C->SetState(T.State);
    // The pointer is kept off the box, so that the button state comes from the space key or from
    // nothing.
    MouseAway();
    if (T.Pressed) {
      Focus(C);
      // Holding the key shows the pressed image without changing the state set above. That is why
      // the picture is examined before the release.
      D().KeyDown(VK_SPACE);
      Pump();
      ASSERT_EQ(C->CheckViewInfo()->CheckBoxButtonState, cbbsPressed);
    }
    Repaint(C);
    const TRect R = C->CheckViewInfo()->CheckBoxRect;
    EXPECT_EQ(R.Right - R.Left, 10) << "one image wide";
    // With an image 10 pixels wide the centre lies 5 pixels in, inside the square's columns 2 to
    // 7, while the corner tested below lies in the rim.
    const TPoint P = CheckCentre(C);
    EXPECT_EQ(ScreenPixel(C, P.X, P.Y), COLORREF(ColorToRGB(T.Want)));
    // The image's white rim is the transparent colour: the box shows through.
    EXPECT_EQ(ScreenPixel(C, R.Left, R.Top), COLORREF(ColorToRGB(C->CheckViewInfo()->BackgroundColor)));
    if (T.Count == 6 && T.State == cbsChecked && T.Pressed) {
      TRect Shot;
      GetWindowRect(Form->Handle(), &Shot);
      D().SaveScreenshot(sxtest::ShotPath("fields_check_glyph6_pressed.png"), &Shot);
    }
    if (T.Pressed) {
      // This release toggles the box. The next case sets its own state, so nothing carries over,
      // and the key is up again for its repaint.
      D().KeyUp(VK_SPACE);
      Pump();
    }
  }
}

// The golden's points are relative to the area, which starts at (8, 512) on the form: the point
// (135, 38) is the form's (143, 550). The columns of checks are 128 pixels apart, in two rows, so
// moving a box on the form moves it away from its points.
TEST_F(CheckBoxTest, EachKindDrawsItsCheckAndNullStyle) {
  MouseAway();
  for (const char* N : {"CheckBox", "CheckFlat", "CheckUltraFlat", "CheckOffice11"}) Box(N)->SetState(cbsChecked);
  Box("CheckGrayed")->SetState(cbsGrayed);
  Box("CheckInactive")->SetState(cbsGrayed);
  Pump();
  sxtest::SaveShot(Form.get(), "fields_check_boxes");
  // The checks at the left of each box (mark, frame, face), a caption.
  ExpectAreaMatchesGolden({8, 512, 520, 564}, "check_boxes.png",
                          {{7, 10}, {9, 12}, {5, 5}, {135, 10}, {137, 12}, {263, 10}, {265, 12}, {391, 10},
                           {393, 12}, {7, 38}, {9, 40}, {135, 38}, {137, 40}, {30, 10}, {160, 38}});
}

// Grayed has three looks here: a mark on the window colour, an empty face on the window colour,
// and an empty face in the button colour. The checked and unchecked rows give the plain looks to
// compare them with.
TEST_F(CheckBoxTest, UltraFlatMarksFollowTheNullStyle) {
  TcxCheckBox* C = Box("CheckUltraFlat");
  MouseAway();
  struct TCase {
    TcxCheckBoxState State;
    TcxCheckBoxNullValueShowingStyle Null;
    bool Mark;
    TColor Face;
  };
  const TCase Cases[] = {
      {cbsChecked, nssGrayedChecked, true, clWindow},  {cbsUnchecked, nssGrayedChecked, false, clWindow},
      {cbsGrayed, nssGrayedChecked, true, clWindow},   {cbsGrayed, nssUnchecked, false, clWindow},
      {cbsGrayed, nssInactive, false, clBtnFace},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(int(T.State)) + " " + std::to_string(int(T.Null)));
    C->GetCheckBoxProperties()->SetNullStyle(T.Null);
    C->SetState(T.State);
    Repaint(C);
    const TRect R = C->CheckViewInfo()->CheckBoxRect;
    // A corner of the face, and the check's middle where the mark runs.
    EXPECT_EQ(ScreenPixel(C, R.Left + 3, R.Top + 3), COLORREF(ColorToRGB(T.Face)));
    // Counts the pixels that differ from the expected face, leaving out three pixels at each edge
    // so that the frame is not taken for a mark. The comparison is with the case's own face,
    // because the inactive look is filled with clBtnFace.
    int Marked = 0;
    for (int Y = R.Top + 3; Y < R.Bottom - 3; ++Y)
      for (int X = R.Left + 3; X < R.Right - 3; ++X)
        if (ScreenPixel(C, X, Y) != COLORREF(ColorToRGB(T.Face))) ++Marked;
    EXPECT_EQ(Marked > 0, T.Mark);
  }
}

// A colour can reach the box from the form or from a style controller, and in both cases it must
// show without becoming the box's own value. An own value would be written with the form and would
// stop the box from following later changes.
TEST_F(CheckBoxTest, TheBoxFollowsItsFormsAndItsControllersColourAndStoresNoColourOfItsOwn) {
  TcxCheckBox* C = Box();
  TcxContainerStyle* N = C->Styles()->Normal();
  ASSERT_TRUE(C->GetParentColor());
  // Two colours in turn: the second shows that the box follows a change and did not merely copy
  // the first.
  for (TColor Parent : {clYellow, clLime}) {
    SCOPED_TRACE(ColorToString(Parent));
    Form->SetColor(Parent);
    Pump();
    EXPECT_TRUE(C->GetParentColor()) << "still the parent's";
    EXPECT_FALSE(N->IsOwnValueAssigned(cxsv::Color));
    EXPECT_EQ(C->GetColor(), Parent);
    EXPECT_EQ(C->ViewInfo()->BackgroundColor, Parent);
  }
  // The whole word is searched for, so neither a style colour nor ParentColor may appear in the
  // stored text.
  const AnsiString Text = ComponentToText(C);
  EXPECT_EQ(Text.find("Color"), AnsiString::npos) << Text;

  // A controller's colour is the box's while the box has none of its own.
  auto* Controller = new TcxEditStyleController(Form.get());
  Controller->Styles()->Normal()->SetColor(clAqua);
  N->SetStyleController(Controller);
  Pump();
  EXPECT_EQ(N->GetVisibleColor(), clAqua);
  // The controller is changed after it was linked, so the box has to hear of the change and not
  // just read the colour when it joins.
  Controller->Styles()->Normal()->SetColor(clFuchsia);
  Pump();
  EXPECT_EQ(N->GetVisibleColor(), clFuchsia) << "the controller's change reaches the box";
  EXPECT_FALSE(N->IsOwnValueAssigned(cxsv::Color));
  // The order matters: the form's colour changes last, so a box that simply took the latest colour
  // would turn yellow here.
  Form->SetColor(clYellow);
  Pump();
  EXPECT_EQ(N->GetVisibleColor(), clFuchsia) << "the controller's colour wins over the parent's";
  EXPECT_FALSE(N->IsOwnValueAssigned(cxsv::Color));
  const AnsiString Linked = ComponentToText(C);
  EXPECT_EQ(Linked.find("Style.Color"), AnsiString::npos) << Linked;
  EXPECT_EQ(Linked.find("ParentColor"), AnsiString::npos) << Linked;
  // Unlinked before the delete, so that the box's style is not left attached to a controller that
  // is gone.
  N->SetStyleController(nullptr);
  delete Controller;
}

// The grayed state is stored with a value and a display text other than the initial ones, so the
// copy can match only if all of it was written and read back. The second half reads the caption
// from its older place and expects it not to be written there again.
TEST_F(CheckBoxTest, StateAndValuesSurviveAFormRoundTrip) {
  TcxCheckBox* C = Box();
  C->GetCheckBoxProperties()->SetValueGrayed(Variant(AnsiString("?")));
  C->GetCheckBoxProperties()->SetDisplayGrayed("unknown");
  C->SetState(cbsGrayed);
  const AnsiString Text = ComponentToText(C);
  auto* Copy = new TcxCheckBox(Form.get());
  TextToComponent(Text, Copy);
  EXPECT_EQ(Copy->GetState(), cbsGrayed) << Text;
  EXPECT_EQ(VarToStr(Copy->GetCheckBoxProperties()->GetValueGrayed()), "?");
  EXPECT_EQ(Copy->GetCheckBoxProperties()->GetDisplayGrayed(), "unknown");
  EXPECT_EQ(Copy->GetText(), C->GetText());
  delete Copy;
  // Older descriptions store the caption with the properties.
  auto* Old = new TcxCheckBox(Form.get());
  TextToComponent("object Old: TcxCheckBox\n  Properties.Caption = 'Old'\nend\n", Old);
  EXPECT_EQ(Old->GetText(), "Old");
  EXPECT_EQ(ComponentToText(Old).find("Properties.Caption"), AnsiString::npos) << "never written";
  delete Old;
}

// State flows from the action to the box while the two agree. OnExecute counts runs of the action,
// so a box that answered a change of state as if it were clicked would be noticed.
TEST_F(CheckBoxTest, AnActionsCheckedReachesTheBoxWithoutAClick) {
  TcxCheckBox* E = Box();
  // A click of the box would run the action: none may come.
  TEventCount Clicks;
  E->GetCheckBoxProperties()->SetAllowGrayed(true);
  TAction* A = new TAction(Form.get());
  A->OnExecute = Clicks.Handler();
  // Checked before the two are joined, so that the box's checked state can only have come from the
  // joining.
  A->SetChecked(true);
  E->SetAction(A);
  EXPECT_TRUE(E->GetChecked()) << "joining takes the action's state";
  EXPECT_FALSE(E->IsStateStored()) << "the action supplies it";
  A->SetChecked(false);
  EXPECT_EQ(E->GetState(), cbsUnchecked);
  A->SetChecked(true);
  EXPECT_EQ(E->GetState(), cbsChecked);
  EXPECT_EQ(Clicks.N, 0);
  // Grayed has no counterpart in the action's Checked, which knows two values. From here the box
  // holds a state of its own: the action's next change passes it by, and the state has to be
  // stored with the form.
  E->SetState(cbsGrayed);
  A->SetChecked(false);
  EXPECT_EQ(E->GetState(), cbsGrayed) << "a grayed box is not in step with the action";
  EXPECT_TRUE(E->IsStateStored());
  // The box lets go of the action before the action is deleted.
  E->SetAction(nullptr);
  delete A;
}

// The measured size lays the caption out in a text rectangle exactly its
// size: accelerators stripped, several rows for a multi-line caption, and
// a disabled flat check (whose text rectangle reaches one pixel further).
TEST_F(CheckBoxTest, TheMeasuredSizeGivesTheCaptionExactlyItsRoom) {
  TcxCheckBox* C = Box();
  struct TCase {
    const char* Caption;
    const char* Shown;  // without the accelerator
    bool MultiLine;
    TAlignment Alignment;
    bool Enabled;
  };
  const TCase Cases[] = {{"&Checked", "Checked", false, taLeftJustify, true},
                         {"A somewhat wider caption", "A somewhat wider caption", false, taRightJustify, true},
                         {"Two\nrows", "Two\nrows", true, taLeftJustify, true},
                         {"Off", "Off", false, taLeftJustify, false}};
  // The bitmap serves only to give a canvas to measure with. Nothing is drawn on it, so its size
  // does not matter.
  TBitmap B;
  B.SetSize(10, 10);
  TcxCanvas Canvas(B.Canvas());
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Caption);
    C->GetCheckBoxProperties()->SetMultiLine(T.MultiLine);
    C->GetCheckBoxProperties()->SetCheckAlignment(T.Alignment);
    auto D = C->GetProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(C->ActiveStyle()), false);
    // The caption is set on the view data and not on the box, so each case is measured without
    // touching the form.
    static_cast<TcxCustomCheckBoxViewData*>(D.get())->Caption = T.Caption;
    D->Enabled = T.Enabled;
    TSize Size{0, 0};
    // The size found here becomes the bounds of the layout below. If the measuring and the layout
    // disagree about a margin, the text rectangle comes out too large or too small for the
    // caption.
    D->CalculateEditSize(&Canvas, C->GetEditValue(), TcxEditSizeProperties{-1, 0, -1}, nullptr, Size);
    auto Info = C->GetProperties()->CreateViewInfo();
    D->ComputeViewInfo(&Canvas, {0, 0, int(Size.cx), int(Size.cy)}, {-1, -1}, 0, TShiftState(), Info.get(), false);
    auto* V = static_cast<TcxCustomCheckBoxViewInfo*>(Info.get());
    Canvas.AssignFont(V->Font);
    // The caption is measured on its own with the font and flags the layout chose. The width of
    // 100000 leaves room for each line, so only the line break in "Two\nrows" makes a second row.
    TRect Text{0, 0, 100000, 0};
    Canvas.MeasureTextRect(T.Shown, Text, V->TextFlags | (T.MultiLine ? cxWordBreak : 0));
    EXPECT_EQ(V->TextRect.Right - V->TextRect.Left, Text.Right - Text.Left);
    // The taller of the check and the caption's rows.
    const int Rows = std::max(Text.Bottom - Text.Top, V->CheckBoxRect.Bottom - V->CheckBoxRect.Top);
    // If, say, the check were 13 pixels high and the caption 26, the text rectangle would have to
    // be 26 high, or 27 for the disabled case.
    EXPECT_EQ(V->TextRect.Bottom - V->TextRect.Top, Rows + (T.Enabled ? 0 : 1));
  }
}

// A centred check in a host's cell shows its focus only when the host asks
// for it (paint option 16); a stand-alone one never lays a focus over its
// check.
TEST_F(CheckBoxTest, AnInPlaceCentredCheckShowsItsFocusOnlyWhenTheHostAsks) {
  TcxCheckBox* C = Box();
  TBitmap B;
  B.SetSize(60, 20);
  TcxCanvas Canvas(B.Canvas());
  // Lays out and draws one 60 x 20 cell as a host would and hands back two things: the focus
  // rectangle and the colours of pixel row 1. That row is the top edge of the expected rectangle
  // {1, 1, 59, 19}, so a focus frame changes it.
  auto RowOne = [&](Byte AOptions, bool AFocused, TRect& AFocus) {
    auto D = C->GetProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(C->ActiveStyle()), true);
    D->PaintOptions = AOptions;
    D->Focused = AFocused;
    auto V = C->GetProperties()->CreateViewInfo();
    D->ComputeViewInfo(&Canvas, {0, 0, 60, 20}, {-1, -1}, 0, TShiftState(), V.get(), false);
    AFocus = static_cast<TcxCustomCheckBoxViewInfo*>(V.get())->FocusRect;
    // The bitmap is shared by all the calls. Without this fill, a frame drawn in one case would
    // still be there in the next.
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect({0, 0, 60, 20});
    V->DrawOn(&Canvas);
    std::vector<TColor> Row;
    for (int X = 1; X < 59; ++X) Row.push_back(B.Canvas()->GetPixel(X, 1));
    return Row;
  };
  TRect Plain;
  // The row with no focus and no options is the measure for the cases below: a shown focus must
  // differ from it, a hidden one must equal it.
  const std::vector<TColor> Unfocused = RowOne(0, false, Plain);
  struct TCase {
    Byte Options;
    bool Focused;
    bool Shown;
  };
  // The focus needs both the option and the focused flag. Option 4 shows that it is bit 16 that
  // counts and not just any option.
  const TCase Cases[] = {{16, true, true}, {0, true, false}, {4, true, false}, {16, false, false}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(testing::Message() << "options " << int(T.Options) << " focused " << T.Focused);
    TRect Focus;
    const std::vector<TColor> Row = RowOne(T.Options, T.Focused, Focus);
    if (T.Shown) {
      EXPECT_EQ(Focus, (TRect{1, 1, 59, 19}));
      EXPECT_NE(Row, Unfocused) << "the focus frame is drawn";
    } else {
      // No extent in either direction makes the rectangle empty, so no exact coordinates are
      // required of a focus that is not shown.
      EXPECT_TRUE(Focus.Right <= Focus.Left || Focus.Bottom <= Focus.Top);
      EXPECT_EQ(Row, Unfocused);
    }
  }
}


// Every border style in every look-and-feel kind, with the three null
// styles: the two outer rings are the offset and the frame, the face
// starts two pixels in, and the mark shows where the state asks for it.
TEST_F(CheckBoxTest, EachBorderStyleFramesTheCheckInEachKind) {
  // The focus is parked on another editor and the pointer moved off, so that each check is first
  // seen at rest.
  Focus(Ed<TcxCustomEdit>("SpinEdit"));
  MouseAway();
  using EBS = TcxEditBorderStyle;
  // Names for the colours a ring may have. They are resolved when a box is examined, since Back
  // and Border depend on that box's view info.
  enum TRing { Back, Border, Shadow, Highlight, Face, DkShadow, Light, BtnShadow, BtnText };
  struct TBorder {
    EBS Style;
    TRing Outer[2], Inner[2];  // left and right side of the ring
    bool Flat;                 // face and mark of its own, not the system's check
    EBS Hot;                   // the style the check takes under the mouse
  };
  // Under the mouse the editor's hot style already reads Flat for None,
  // and the check maps that once more.
  const TBorder Borders[] = {
      {EBS::ebsNone, {Back, Back}, {Back, Back}, false, EBS::ebs3D},
      {EBS::ebsSingle, {Back, Back}, {Border, Border}, false, EBS::ebsThick},
      {EBS::ebsThick, {Border, Border}, {Border, Border}, false, EBS::ebsThick},
      {EBS::ebsFlat, {Shadow, Highlight}, {Face, Face}, false, EBS::ebs3D},
      {EBS::ebs3D, {Shadow, Highlight}, {DkShadow, Light}, false, EBS::ebs3D},
      {EBS::ebsUltraFlat, {Back, Back}, {BtnShadow, BtnShadow}, true, EBS::ebsUltraFlat},
      {EBS::ebsOffice11, {Back, Back}, {BtnText, BtnText}, true, EBS::ebsOffice11},
  };
  // Finds the row for a hot style. Each Hot value in the table has a row of its own, so the last
  // return is there for the compiler and is not reached.
  auto BorderOf = [&](EBS S) -> const TBorder& {
    for (const TBorder& B : Borders)
      if (B.Style == S) return B;
    return Borders[0];
  };
  struct TLook {
    TcxCheckBoxState State;
    TcxCheckBoxNullValueShowingStyle Null;
    bool Mark;
    TColor FlatFace, SystemFace;  // the face's colour in the two families
  };
  // The two families differ in one look alone, grayed with a mark: the flat face stays clWindow
  // while the system's turns clBtnFace.
  const TLook Looks[] = {
      {cbsUnchecked, nssGrayedChecked, false, clWindow, clWindow},
      {cbsGrayed, nssGrayedChecked, true, clWindow, clBtnFace},
      {cbsGrayed, nssUnchecked, false, clWindow, clWindow},
      {cbsGrayed, nssInactive, false, clBtnFace, clBtnFace},
      {cbsChecked, nssGrayedChecked, true, clWindow, clWindow},
  };
  auto Rgb = [](TColor C) { return COLORREF(ColorToRGB(C)); };
  // Both rings at a third of the check's height. The flat families frame
  // the check in BtnShadow or BtnText at rest; under the mouse that frame
  // takes the one lit colour instead.
  auto ExpectRings = [&](TcxCheckBox* C, const TBorder& B, std::optional<COLORREF> LitFrame) {
    const TcxCustomCheckBoxViewInfo* V = C->CheckViewInfo();
    auto Want = [&](TRing Ring) {
      switch (Ring) {
        case Back: return Rgb(V->BackgroundColor);
        case Border: return Rgb(V->CheckBorderColor);
        case Shadow: return Rgb(clBtnShadow);
        case Highlight: return Rgb(clBtnHighlight);
        case Face: return Rgb(clBtnFace);
        case DkShadow: return Rgb(cl3DDkShadow);
        case Light: return Rgb(cl3DLight);
        case BtnShadow: return LitFrame.value_or(Rgb(clBtnShadow));
        case BtnText: break;
      }
      return LitFrame.value_or(Rgb(clBtnText));
    };
    const TRect R = V->CheckBoxRect;
    // For a check 13 pixels high this is row 5, well away from the corners, where the sides of a
    // frame meet its top and bottom.
    const int Y = R.Top + 1 + (R.Bottom - R.Top) / 3;
    EXPECT_EQ(ScreenPixel(C, R.Left, Y), Want(B.Outer[0])) << "outer ring, left";
    EXPECT_EQ(ScreenPixel(C, R.Right - 1, Y), Want(B.Outer[1])) << "outer ring, right";
    EXPECT_EQ(ScreenPixel(C, R.Left + 1, Y), Want(B.Inner[0])) << "inner ring, left";
    EXPECT_EQ(ScreenPixel(C, R.Right - 2, Y), Want(B.Inner[1])) << "inner ring, right";
  };
  for (const TBorder& B : Borders) {
    for (const char* N : {"CheckBox", "CheckFlat", "CheckUltraFlat", "CheckOffice11"}) {
      TcxCheckBox* C = Box(N);
      C->GetCheckBoxStyle()->SetEditBorderStyle(B.Style);
      for (const TLook& L : Looks) {
        SCOPED_TRACE(testing::Message() << N << " border " << int(B.Style) << " state " << int(L.State) << " null "
                                        << int(L.Null));
        C->GetCheckBoxProperties()->SetNullStyle(L.Null);
        C->SetState(L.State);
        Repaint(C);
        const TcxCustomCheckBoxViewInfo* V = C->CheckViewInfo();
        // The colours expected below are those of the check's own painting. A check drawn by the
        // system theme would not have them, so the test stops here if one is in use.
        ASSERT_FALSE(V->NativeStyle);
        ASSERT_EQ(V->CheckBorderStyle, B.Style);
        ExpectRings(C, B, std::nullopt);
        const TRect R = V->CheckBoxRect;
        const COLORREF Face = Rgb(B.Flat ? L.FlatFace : L.SystemFace);
        // The face's corners, the first pixels inside the frame.
        for (const TPoint P : {TPoint{R.Left + 2, R.Top + 2}, TPoint{R.Right - 3, R.Bottom - 3}})
          EXPECT_EQ(ScreenPixel(C, P.X, P.Y), Face) << "face at " << P.X << "," << P.Y;
        int Marked = 0;
        // Ink keeps the last pixel that is not the face's colour, and Marked counts them. Two
        // pixels are left out at each edge for the two rings, so what remains inside is the mark.
        COLORREF Ink = Face;
        for (int Y2 = R.Top + 2; Y2 < R.Bottom - 2; ++Y2)
          for (int X = R.Left + 2; X < R.Right - 2; ++X)
            if (const COLORREF P = ScreenPixel(C, X, Y2); P != Face) {
              ++Marked;
              Ink = P;
            }
        EXPECT_EQ(Marked > 0, L.Mark);
        // A grayed mark is the shadow gray in every family, never black.
        if (L.Mark) {
          EXPECT_EQ(Ink, Rgb(L.State == cbsChecked ? clBtnText : clBtnShadow)) << "the mark's colour";
        }
      }
      // Under the mouse the check takes the hot border style; the flat
      // families light their frame and face.
      SCOPED_TRACE(testing::Message() << N << " border " << int(B.Style) << " hot");
      const TRect R = C->CheckViewInfo()->CheckBoxRect;
      // The mouse is moved in screen coordinates, while CheckCentre answers in the box's own.
      const TPoint Centre = C->ClientToScreen(CheckCentre(C));
      D().MouseMove(Centre.X, Centre.Y);
      Wait(30);
      Repaint(C);
      const TcxCustomCheckBoxViewInfo* V = C->CheckViewInfo();
      ASSERT_EQ(V->CheckBoxButtonState, cbbsHot);
      EXPECT_EQ(V->CheckBorderStyle, B.Hot);
      // The rings are now judged by the hot style's row. A Single border, for example, has its
      // frame in the inner ring at rest and becomes Thick under the mouse, with the frame in both
      // rings.
      const TBorder& H = BorderOf(B.Hot);
      ExpectRings(C, H, Rgb(GetHighlightBorderColor(B.Hot == EBS::ebsOffice11)));
      const TcxLookAndFeelKind Painter = B.Hot == EBS::ebsOffice11 ? lfOffice11 : lfUltraFlat;
      // The last look left the box checked, so a face of the system family is clWindow here, and a
      // flat one takes the painter's hot colour.
      const COLORREF Face =
          Rgb(H.Flat ? GetEditLookAndFeelPainter(false, Painter)->ButtonFaceColor(cxbsHot) : clWindow);
      EXPECT_EQ(ScreenPixel(C, R.Left + 2, R.Top + 2), Face) << "the hot face";
      // Leaves the box at rest before the next one, or the next border style, is examined.
      MouseAway();
    }
    // The four kinds, checked, in this border style.
    TRect Shot;
    GetWindowRect(Form->Handle(), &Shot);
    D().SaveScreenshot(sxtest::ShotPath("fields_check_border_" + std::to_string(int(B.Style)) + ".png"), &Shot);
  }
}

// A host compares two check box values by the state each gives: any two
// values that are neither state's are the same grayed state.
TEST(CheckBoxProperties, TwoValuesAreTheSameToAHostWhenTheyGiveTheSameState) {
  TcxCheckBoxProperties P(nullptr);
  const Variant Yes(AnsiString("Y")), No(AnsiString("N"));
  P.SetValueChecked(Yes);
  P.SetValueUnchecked(No);
  struct TCase {
    const char* What;
    Variant A, B;
    bool Same;
  };
  const TCase Cases[] = {
      {"checked twice", Yes, Yes, true},
      {"checked and unchecked", Yes, No, false},
      {"unchecked and grayed", No, Null(), false},
      {"Null and a foreign value are both grayed", Null(), Variant(AnsiString("maybe")), true},
      {"a number that is no state's value", Variant(Integer(1)), Variant(true), true},
  };
  // Called through the base class, as a host that knows only the general properties would call it.
  TcxCustomEditProperties& Any = P;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(Any.CompareDisplayValues(C.A, C.B), C.Same);
    // The order of the two values must not matter, so each pair is also compared the other way
    // round.
    EXPECT_EQ(Any.CompareDisplayValues(C.B, C.A), C.Same);
  }
}
