// The spin edit: legend, clamping, rounding, stepping; the button pair's
// drag spinning at each sensitivity.
#include "preview/control/PreviewTestSupport.h"

#include "platform/forms/ControlMessages.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Picture.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/EditControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "preview/controls/dxExtCtrls.h"

namespace {
// Shared setup for the spin edit tests: a form from PreviewTest whose preview is hidden, with one
// spin edit at its default settings. The form is passed as the edit's owner, and
// PreviewTest::TearDown ends the form, so nothing here deletes E.
class SpinEditTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    // The preview is hidden, not removed: a test that needs a second control to take the focus
    // shows it again.
    P->SetVisible(false);
    E = new TdxPSSpinEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(10, 10, 90, 22);
    Pump();
  }
  TdxPSSpinEdit* E = nullptr;
};
}  // namespace

// One edit goes through all the rows, so each row sets every property it depends on; nothing may
// be left over from the row before.
TEST_F(SpinEditTest, LegendClampingAndRoundingMatchTheTable) {
  struct TCase {
    TdxSpinValueType Type;
    Byte Decimal;
    const char* Legend;
    Extended Min, Max, Value;
    const char* Text;
    const char* Why;
  };
  // Integer rows carry Decimal 2 and still show no decimals. 12.5 and 13.5 both go to the even
  // neighbour, 12 and 14, so plain rounding up would fail the first of them. In the last row 42
  // becomes 0: bounds of 0 and 0 are a real range, not "no limits".
  const TCase Cases[] = {
      {svtInteger, 2, "%", 10, 500, 100, "100 %", "the legend after a blank"},
      {svtInteger, 2, " mm", 0, 1000, 12, "12 mm", "a legend with its own blank"},
      {svtInteger, 2, "", 10, 500, 600, "500", "above the maximum"},
      {svtInteger, 2, "", 10, 500, 3, "10", "below the minimum"},
      {svtInteger, 2, "", 0, 100, 12.5, "12", "half to even: down"},
      {svtInteger, 2, "", 0, 100, 13.5, "14", "half to even: up"},
      {svtFloat, 1, "", 0, 100, 12.46, "12.5", "one decimal"},
      {svtFloat, 2, "", 0, 100, 7, "7.00", "fixed decimals"},
      {svtInteger, 2, "", 0, 0, 42, "0", "both bounds 0: every value is 0"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    E->SetValueType(C.Type);
    E->SetDecimal(C.Decimal);
    E->SetLegendText(C.Legend);
    E->SetMaxValue(C.Max);
    E->SetMinValue(C.Min);
    // The value comes last, when the row's own kind, legend and bounds are in force; set earlier,
    // it would be clamped and formatted by the settings of the row before.
    E->SetValue(C.Value);
    EXPECT_EQ(E->GetText(), C.Text);
  }
}

// Spin is called directly with the key that stands for each step, so no focus or keyboard input is
// involved. Each of the three calls must raise the click event exactly once, even the one that is
// cut short at the maximum.
TEST_F(SpinEditTest, SteppingStopsAtTheBoundsAndLoweringTheMaximumClampsTheValue) {
  E->SetMaxValue(500);
  E->SetMinValue(10);
  E->SetValue(495);
  int Clicks = 0;
  struct THear : TObject {
    int* N;
    TdxButtonType LastType;
    void Click(TObject*, TdxButtonType T, TUDBtnType) {
      ++*N;
      LastType = T;
    }
  } H;
  H.N = &Clicks;
  E->OnButtonClick = TdxSpinButtonClickEvent(&H, &THear::Click);
  // A page step of 10 from 495 would give 505; the maximum holds it at 500, and the event still
  // reports a page step.
  E->Spin(VK_PRIOR, {});
  EXPECT_EQ(E->GetValue(), 500);
  EXPECT_EQ(H.LastType, btPage);
  E->Spin(VK_DOWN, {});
  EXPECT_EQ(E->GetValue(), 499);
  // Ctrl turns the line step into a page step: 499 - 10 = 489.
  E->Spin(VK_DOWN, TShiftState{ssCtrl});
  EXPECT_EQ(E->GetValue(), 489);
  EXPECT_EQ(Clicks, 3);
  E->SetValue(500);
  // No new value is set after this: lowering the maximum must by itself bring the shown 500 down
  // to 200.
  E->SetMaxValue(200);
  EXPECT_EQ(E->GetText(), "200");
}

// The characters of the legend count as valid input besides digits, because the formatted text
// itself contains them ("25 %").
TEST_F(SpinEditTest, TypedTextIsCheckedAndUnparsableTextFallsBackToTheDefault) {
  E->SetLegendText("%");
  EXPECT_TRUE(E->IsValidChar('%'));
  EXPECT_TRUE(E->IsValidChar('7'));
  EXPECT_FALSE(E->IsValidChar('x'));
  E->SetMaxValue(100);
  E->SetDefaultValue(25);
  E->SetText("abc");
  EXPECT_EQ(E->GetValue(), 25);
  // GetValue answers 25 for the text "abc"; writing that answer back is what puts a formatted
  // number in the edit again.
  E->SetValue(E->GetValue());
  EXPECT_EQ(E->GetText(), "25 %");
}

// Drag spinning counts the pixels moved since the last step, and one mouse move gives at most one
// step. The final value must be exactly minus the steps, so neither the press nor the release may
// add a step of its own.
TEST_F(SpinEditTest, DragSpinningStepsOncePerSensitivityDistance) {
  struct TCase {
    TdxScrollMouseSensetivity Sens;
    int Moves, Each, Steps;
    const char* Why;
  };
  // Medium sensitivity: 10 moves of 1 pixel give 10 / 5 = 2 steps, but 3 moves of 20 pixels give 3
  // steps, not 60 / 5 = 12. Low: 20 / 10 = 2. High: one step for each of the 4 pixels.
  const TCase Cases[] = {
      {msMedium, 10, 1, 2, "a step every fifth pixel of one-pixel moves"},
      {msMedium, 3, 20, 3, "one step per move however far"},
      {msLow, 20, 1, 2, "every tenth pixel"},
      {msHigh, 4, 1, 4, "every pixel"},
  };
  TdxUpDown* B = E->LineButtons();
  ASSERT_TRUE(B);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // The range is wide on both sides of 0 so that clamping cannot hide a step too many or in the
    // wrong direction.
    E->SetMaxValue(1000);
    E->SetMinValue(-1000);
    E->SetValue(0);
    E->SetScrollMouseSens(C.Sens);
    const Integer Mid = B->GetHeight() / 2;
    Press(B, {B->GetWidth() / 2, Mid});
    // The press alone, at half the pair's height, has to start the drag, before any move.
    ASSERT_TRUE(B->IsDragSpinning());
    for (int I = 1; I <= C.Moves; ++I) MoveTo(B, {B->GetWidth() / 2, Mid + I * C.Each});
    Release(B, {B->GetWidth() / 2, Mid + C.Moves * C.Each});
    EXPECT_FALSE(B->IsDragSpinning());
    EXPECT_EQ(E->GetValue(), -C.Steps) << "moving down steps down";
  }
}

// Checks the widths in three places that must agree: the properties, the button windows' real
// positions, and the rectangle the edit leaves for its text.
TEST_F(SpinEditTest, TheButtonPairsTakeTheirWidthsAndTheTextStopsBeforeThem) {
  // The default width is that of a vertical scroll bar, but not below 9. ButtonsWidth equals a
  // single width at first because the page pair is off.
  const Integer SB = std::max(GetSystemMetrics(SM_CXVSCROLL), 9);
  EXPECT_EQ(E->GetIncrButtonWidth(), SB);
  EXPECT_EQ(E->GetPageIncrButtonWidth(), SB);
  EXPECT_EQ(E->ButtonsWidth(), SB);
  struct TCase {
    bool Page;
    Integer Line, PageW;      // asked for
    Integer GotLine, GotPage;  // given
  };
  // 4 and 5 are raised to the minimum of 9. In the first and last rows the page pair is off, yet
  // its width is still stored, so turning the pair on later finds it.
  const TCase Cases[] = {
      {false, 20, 30, 20, 30}, {true, 20, 30, 20, 30}, {true, 4, 5, 9, 9}, {false, 12, 9, 12, 9}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    E->SetUsePageIncr(C.Page);
    E->SetIncrButtonWidth(C.Line);
    E->SetPageIncrButtonWidth(C.PageW);
    Pump();
    EXPECT_EQ(E->GetIncrButtonWidth(), C.GotLine);
    EXPECT_EQ(E->GetPageIncrButtonWidth(), C.GotPage) << "kept without page buttons too";
    ASSERT_TRUE(E->LineButtons());
    EXPECT_EQ(E->LineButtons()->GetWidth(), C.GotLine);
    EXPECT_EQ(E->LineButtons()->GetLeft(), E->ClientWidth() - C.GotLine) << "the line pair at the right";
    // PageButtons is null while page stepping is off, so the pointer is used only under the check
    // that follows.
    ASSERT_EQ(E->PageButtons() != nullptr, C.Page);
    if (C.Page) {
      EXPECT_EQ(E->PageButtons()->GetWidth(), C.GotPage);
      EXPECT_EQ(E->PageButtons()->GetLeft(), E->ClientWidth() - C.GotLine - C.GotPage);
    }
    // With widths 20 and 30 and both pairs shown this is 50; with the page pair off it is 20,
    // whatever page width is stored.
    EXPECT_EQ(E->ButtonsWidth(), C.GotLine + (C.Page ? C.GotPage : 0));
    TRect R;
    SendMessageA(E->Handle(), EM_GETRECT, 0, LPARAM(&R));
    // Two more pixels stay free between text and buttons: with pairs of 20 and 30 the text ends at
    // the client width - 52. Without this limit long text would run under the buttons.
    EXPECT_EQ(R.Right, E->ClientWidth() - E->ButtonsWidth() - 2) << "the text ends before the buttons";
  }
}

// Sends the same menu request first to the button window, then to the edit. The second half proves
// that the form's handler is connected, so the count of 0 in the first half means something.
TEST_F(SpinEditTest, ARightClickOnTheSpinButtonsOpensNoMenuOfTheForm) {
  int Asked = 0;
  struct TCount : TObject {
    int* N;
    void Popup(TObject*, TPoint, bool& Handled) {
      ++*N;
      // Marks the request as handled, so the form's handler is the end of the road for the edit's
      // own request.
      Handled = true;
    }
  } Count;
  Count.N = &Asked;
  Form->OnContextPopup = TContextPopupEvent(&Count, &TCount::Popup);
  const TPoint At = E->ClientToScreen({2, 2});
  const LPARAM Pos = MAKELPARAM(At.X, At.Y);
  SendMessageA(E->LineButtons()->Handle(), WM_CONTEXTMENU, WPARAM(E->LineButtons()->Handle()), Pos);
  Pump();
  EXPECT_EQ(Asked, 0) << "the buttons' menu request stops at the edit";
  SendMessageA(E->Handle(), WM_CONTEXTMENU, WPARAM(E->Handle()), Pos);
  Pump();
  EXPECT_EQ(Asked, 1) << "the edit's own goes on to the form as ever";
}

TEST_F(SpinEditTest, TheAlignmentGoesToTheEditStyle) {
  struct TCase {
    TAlignment A;
    DWORD Style;
  };
  for (const TCase& C : {TCase{taRightJustify, ES_RIGHT}, TCase{taCenter, ES_CENTER}, TCase{taLeftJustify, 0}}) {
    E->SetAlignment(C.A);
    Pump();
    // The mask leaves just the two alignment bits. Left alignment has no bit of its own, and its
    // row follows the centred one, so it passes only if the old bit was cleared.
    EXPECT_EQ(DWORD(GetWindowLongA(E->Handle(), GWL_STYLE)) & (ES_RIGHT | ES_CENTER), C.Style);
  }
}

namespace {
// The window's own pixel (window coordinates, border included).
COLORREF WindowPixel(THeadlessDisplay& D, TWinControl* C, int X, int Y) {
  // Works on the whole window rectangle, because the frames under test lie outside the client
  // area. Negative coordinates count from the far edge: in a window 90 wide, X = -1 is column 89.
  TRect W;
  GetWindowRect(C->Handle(), &W);
  return D.ScreenPixel(W.Left + (X < 0 ? W.Width() + X : X), W.Top + (Y < 0 ? W.Height() + Y : Y));
}
}  // namespace

// The frame depends on four things: whether the edit is flat, enabled, focused, and under the
// mouse. The first half compares edits in different states side by side; the second moves focus
// and mouse and follows the frame of one cold edit.
TEST_F(SpinEditTest, TheFlatBorderShowsFocusHoverAndTheDisabledState) {
  E->SetLegendText("%");
  E->SetMaxValue(500);
  E->SetValue(100);
  // Top is both the position and the value, so every edit in the picture shows a number of its own
  // (40, 70 and 100 mm), all below the maximum of 500.
  auto Make = [&](Integer Top, bool Enabled) {
    auto* F = new TdxPSSpinEdit(Form.get());
    F->SetParent(Form.get());
    F->SetBounds(10, Top, 90, 22);
    F->SetFlat(true);
    F->SetMaxValue(500);
    F->SetLegendText("mm");
    F->SetValue(Top);
    F->SetEnabled(Enabled);
    return F;
  };
  TdxPSSpinEdit* Plain = Make(40, true);
  TdxPSSpinEdit* Focused = Make(70, true);
  TdxPSSpinEdit* Disabled = Make(100, false);
  // A plain edit that can take the focus later, so that no spin edit has it.
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 130, 90, 22);
  Focused->SetFocus();
  Pump();
  const COLORREF Face = ColorToRGB(clBtnFace), Shadow = ColorToRGB(clBtnShadow),
                 Light = ColorToRGB(clBtnHighlight);
  struct TCase {
    TdxPSSpinEdit* Edit;
    COLORREF Corner, Inner, FarCorner;
    const char* Why;
  };
  // A sunken edge is dark at the top left and light at the bottom right, so the focused row needs
  // different colours in its two corners; the other two states have the same colour in both.
  const TCase Cases[] = {
      {Plain, Face, Face, Face, "flat and cold: button-face frames"},
      {Focused, Shadow, Face, Light, "focused: a sunken outer edge"},
      {Disabled, Face, Light, Face, "disabled: a button-face and a highlight frame"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(WindowPixel(D(), C.Edit, 0, 0), C.Corner);
    EXPECT_EQ(WindowPixel(D(), C.Edit, 1, 1), C.Inner);
    EXPECT_EQ(WindowPixel(D(), C.Edit, -1, -1), C.FarCorner);
  }
  EXPECT_NE(WindowPixel(D(), E, 1, 1), Face) << "the standard edit keeps its 3-D edge";
  const TPoint O = At(Form.get(), {0, 0});
  // 110 x 160 takes in all five edits, the last of which ends at 130 + 22 = 152. The points fall
  // on frame pixels of the four spin edits and, at x = 95, inside the right end of the focused
  // one.
  ExpectGoldenAt({O.X, O.Y, O.X + 110, O.Y + 160}, "spin_edit.png", {{10, 10}, {11, 41}, {10, 70}, {11, 101}, {95, 80}});

  // The mouse over a cold one warms it, unless another spin edit has the
  // focus. (The messages as the application's idle step sends them.)
  MoveTo(Plain, {20, 10});
  Plain->Perform(CM_MOUSEENTER);
  EXPECT_EQ(WindowPixel(D(), Plain, 0, 0), Face) << "another spin edit is focused";
  // Ends the refused hover, so that the next enter message starts from a cold edit.
  Plain->Perform(CM_MOUSELEAVE);
  Other->SetFocus();
  Pump();
  EXPECT_EQ(WindowPixel(D(), Focused, 0, 0), Face) << "no longer focused";
  MoveTo(Plain, {21, 10});
  Plain->Perform(CM_MOUSEENTER);
  EXPECT_EQ(WindowPixel(D(), Plain, 0, 0), Shadow) << "hot under the mouse";
  // Over its own buttons the mouse is still over the edit.
  TdxUpDown* B = Plain->LineButtons();
  MoveTo(B, {3, 3});
  // The order of a mouse crossing from the edit onto its buttons: the edit is left first, then the
  // button entered. The frame must be hot again after the pair of messages.
  Plain->Perform(CM_MOUSELEAVE);
  B->Perform(CM_MOUSEENTER);
  EXPECT_EQ(WindowPixel(D(), Plain, 0, 0), Shadow);
  MoveTo(Form.get(), {300, 300});
  // This time the leave message goes to the buttons alone, and it has to cool the edit's frame as
  // well.
  B->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(WindowPixel(D(), Plain, 0, 0), Face) << "the mouse left";
}

namespace {
// Shared setup for the colour combo tests: the preview is hidden and one combo with default
// settings stands on the form, which is its owner.
class ColorComboTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetVisible(false);
    C = new TdxPSColorCombo(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(10, 10, 150, 22);
    Pump();
  }
  TdxPSColorCombo* C = nullptr;
};

// Answers the custom-colour request with a fixed colour or a cancel.
struct TPicker : TObject {
  // Confirm chooses between OK and cancel, and Asked counts the calls of the procedure handed out,
  // not the requests for it.
  bool Confirm = true;
  TColor Give = TColor(0x123456);
  int Asked = 0;
  void Get(TObject*, TdxSelectColorProc& Proc) {
    // The procedure captures this object, so the picker has to live as long as the procedure may
    // be called. On a cancel it leaves the colour alone and answers false.
    Proc = [this](TColor& Col) {
      ++Asked;
      if (Confirm) Col = Give;
      return Confirm;
    };
  }
};
}  // namespace

// The counts add up from the parts: 20 pure colours, 25 system colours, and one entry each for
// Auto and Custom. So both kinds with Custom give 20 + 25 + 1 = 46, and the system colours with
// both extras give 25 + 2 = 27. An empty set of types still gives the 20 pure ones.
TEST_F(ColorComboTest, TheItemCountsFollowTheColourTypesAndEntries) {
  struct TCase {
    TdxColorTypes Types;
    bool Auto, Custom;
    Integer Count;
  };
  const TCase Cases[] = {
      {{ctPure, ctSystem}, false, true, 46}, {{ctSystem}, true, true, 27}, {{ctPure}, false, false, 20},
      {{ctPure}, true, false, 21},           {{}, false, false, 20},
  };
  for (const TCase& T : Cases) {
    C->SetColorTypes(T.Types);
    C->SetShowAutoColor(T.Auto);
    C->SetShowCustomColor(T.Custom);
    // Asking for the handle makes sure that the window exists, and with it the filled list, before
    // the items are counted.
    C->Handle();
    EXPECT_EQ(C->GetItems()->GetCount(), T.Count);
  }
  // The last row left both extra entries off, so item 0 is the first real colour here; once they
  // are on, Auto takes the first place and Custom the last.
  EXPECT_EQ(C->GetColorName(0), "Black");
  C->SetShowAutoColor(true);
  C->SetShowCustomColor(true);
  C->Handle();
  EXPECT_EQ(C->GetColorName(0), "Auto");
  EXPECT_EQ(C->GetColorName(C->GetItems()->GetCount() - 1), "Custom...");
}

TEST_F(ColorComboTest, AColourNotInTheListGoesToTheCustomEntry) {
  // A TColor holds blue in its high byte and red in its low one, so 0xFF0000 is blue.
  C->SetColorValue(TColor(0xFF0000));
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Blue");
  // No item has this colour: the last entry is selected instead, and the exact value is kept
  // rather than the nearest listed one.
  C->SetColorValue(TColor(0x010203));
  EXPECT_EQ(C->GetItemIndex(), C->GetItems()->GetCount() - 1);
  EXPECT_EQ(C->GetColorValue(), TColor(0x010203));
}

TEST_F(ColorComboTest, TheCustomEntryTakesTheColourTheProcedureGivesAndKeepsItOnCancel) {
  TPicker K;
  C->OnGetSelectColorProc = TdxGetSelectColorProcEvent(&K, &TPicker::Get);
  const Integer Last = C->GetItems()->GetCount() - 1;
  // Selecting the entry by its index does not open the choice; the count is 1 only after
  // SelectCustomColor below.
  C->SetItemIndex(Last);
  C->SelectCustomColor();
  EXPECT_EQ(K.Asked, 1);
  EXPECT_EQ(C->GetColorValue(), TColor(0x123456));
  K.Confirm = false;
  C->SelectCustomColor();
  EXPECT_EQ(C->GetColorValue(), TColor(0x123456)) << "cancelled: unchanged";
  K.Confirm = true;
  K.Give = TColor(0x0000FF);
  C->SelectCustomColor();
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Red") << "a listed colour selects its item";
}

TEST_F(ColorComboTest, TheColourSurvivesANewWindowAndNoSelectionAnswersTheDefault) {
  // The high byte 0xFF marks a system colour, with its index in the low bits. Such a value follows
  // the system's setting instead of being a fixed RGB.
  C->SetColorValue(TColor(0xFF000000 | COLOR_WINDOWTEXT));
  ASSERT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Window Text");
  C->SetCustomColorText("Other...");  // a new window
  C->Handle();
  EXPECT_EQ(COLORREF(ColorToRGB(C->GetColorValue())), COLORREF(ColorToRGB(clWindowText)));
  // After the window is made anew the selection is found by RGB alone, and "Black" comes before
  // "Window Text" in the list. The colour on the screen is the same; the item's name is not.
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Black") << "the first item of the same RGB";
  C->SetItemIndex(-1);
  EXPECT_EQ(C->GetColorValue(), TColor(0)) << "nothing selected: the default colour, not item -1";
}

TEST_F(ColorComboTest, TheListShowsColourBoxesAndNames) {
  C->SetShowAutoColor(true);
  C->Handle();
  C->SetColorValue(TColor(0x0000FF));
  Pump();
  // The box of the selected "Red" in the edit part.
  EXPECT_EQ(ScreenPixel(C, 10, C->ClientHeight() / 2), COLORREF(RGB(255, 0, 0)));
  // Box, its shadow frame, the name's start and the button.
  ExpectGoldenAt(ScreenRect(C), "color_combo.png", {{10, 10}, {4, 4}, {40, 10}, {C->ClientWidth() - 8, 10}});
}

namespace {
// Shared setup for the warning pane tests, with the preview hidden. The pane's height of 34 is
// also the distance it slides, and the animation test counts with that number.
class WarningPaneTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetVisible(false);
    W = new TdxPSWarningPane(Form.get());
    W->SetParent(Form.get());
    W->SetBounds(10, 200, 240, 34);
    Pump();
  }
  TdxPSWarningPane* W = nullptr;
};
}  // namespace

TEST_F(WarningPaneTest, ALongHintWrapsAndAShortOneStaysOnOneLine) {
  W->SetHint("Short");
  EXPECT_FALSE(W->Wrapped());
  W->SetHint("The margins are outside the printable area of the page; parts of the report may be cut off");
  EXPECT_TRUE(W->Wrapped());
}

// BitmapTop is the picture's offset from the top of the pane: 34 when it is fully out of sight and
// 0 when it is fully in. The test reads it after each wait, so it sees the path of the slide and
// not just its end.
TEST_F(WarningPaneTest, ThePaneSlidesInAndOutOnTheClock) {
  W->SetAnimationSpeed(10);
  W->SetAnimationStepCount(10);
  const int Beeps = D().Beeps();
  // Showing the pane beeps once and takes the first of the ten steps at once, without waiting for
  // the clock: 34 / 10 = 3.4 pixels, taken as 4, so the top stands at 30.
  W->SetStateAndHint(true, "Check the margins");
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  EXPECT_TRUE(W->Animating());
  EXPECT_EQ(W->BitmapTop(), 34 - 4) << "step 1 of 10: 4 pixels up";
  std::vector<Integer> Tops;
  // Nine steps are left after the first, so ten waits are enough to reach the end.
  for (int I = 0; I < 10; ++I) {
    Wait(10, 10);
    Tops.push_back(W->BitmapTop());
  }
  EXPECT_FALSE(W->Animating());
  EXPECT_EQ(Tops.back(), 0);
  // Read backwards the offsets must not fall, so forwards they never grow. Equal neighbours are
  // allowed, as when the pane has already arrived.
  EXPECT_TRUE(std::is_sorted(Tops.rbegin(), Tops.rend())) << "it only rises";
  Pump();
  {
    // The frame, the sign's yellow and the hint's background.
    const TPoint O = Form->ClientToScreen({W->GetLeft(), W->GetTop()});
    ExpectGoldenAt({O.X, O.Y, O.X + W->GetWidth(), O.Y + W->GetHeight()}, "warning_pane.png",
                   {{0, 0}, {10, 17}, {200, 5}});
  }
  W->SetState(false);
  Wait(100, 10);
  EXPECT_FALSE(W->Animating());
  EXPECT_EQ(W->BitmapTop(), 34) << "slid out";
  EXPECT_EQ(W->GetHint(), "Check the margins") << "hiding leaves the hint";
}

TEST_F(PreviewTest, ThePaintPanelShrinksItsClientByItsEdgesAndLetsItsOwnerPaint) {
  P->SetVisible(false);
  auto* Panel = new TdxPSPaintPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(10, 10, 100, 60);
  struct TPaint : TObject {
    int N = 0;
    void Paint(TObject* S) {
      ++N;
      // The event passes the panel as its sender, and the owner paints on that panel's canvas,
      // inside the client area, which leaves the edges untouched.
      auto* Pn = static_cast<TdxPSPaintPanel*>(S);
      Pn->Canvas()->Brush()->SetColor(clRed);
      Pn->Canvas()->FillRect(Pn->GetClientRect());
    }
  } Owner;
  Panel->OnPaint = TNotifyEvent(&Owner, &TPaint::Paint);
  Pump();
  EXPECT_GT(Owner.N, 0);
  // An outer and an inner edge, one pixel each, on the left and on the right: 2 * 2 = 4.
  EXPECT_EQ(Panel->ClientWidth(), 100 - 4) << "two edges on both sides";
  EXPECT_EQ(ScreenPixel(Panel, 5, 5), COLORREF(RGB(255, 0, 0)));
  // The raised inner and sunken outer edges around the owner's red.
  TRect W;
  GetWindowRect(Panel->Handle(), &W);
  // The area is the whole window, so the points can name the outer and the inner edge at the top
  // left, both again at the bottom right, and the middle of the red.
  ExpectGoldenAt(W, "paint_panel.png", {{0, 0}, {1, 1}, {99, 59}, {98, 58}, {50, 30}});
  // Without the 3-D look every border is one pixel wide.
  Panel->SetCtl3D(false);
  Pump();
  EXPECT_EQ(Panel->ClientWidth(), 100 - 2);
  Panel->SetCtl3D(true);
  Pump();
  EXPECT_EQ(Panel->ClientWidth(), 100 - 4);
  Panel->SetEdgeInner(esNone);
  // One edge is left, and on the left and top sides only, so a single pixel goes from the width
  // and a single one from the height.
  Panel->SetEdgeBorders({ebLeft, ebTop});
  Pump();
  EXPECT_EQ(Panel->ClientWidth(), 100 - 1);
  EXPECT_EQ(Panel->ClientHeight(), 60 - 1);
}

namespace {
// Answers the shared colour dialog as a user would: OK with a colour.
struct TColorAnswerer : TDialogAnswerer {
  // Keeps the kind of the dialog that was asked for; it stays empty if no dialog came up at all.
  AnsiString Kind;
  TDialogAnswer Answer(const TDialogRequest& R) override {
    Kind = R.Kind;
    TDialogAnswer A;
    A.Result = mrOk;
    A.Color = TColor(0x336699);
    return A;
  }
};
}  // namespace

// No OnGetSelectColorProc is set here, which is what sends SelectCustomColor to the shared dialog.
TEST_F(ColorComboTest, WithoutAProcedureTheSharedColourDialogGivesTheCustomColour) {
  TColorAnswerer A;
  TDialogAnswerer* Old = SetDialogAnswerer(&A);
  C->SetItemIndex(C->GetItems()->GetCount() - 1);
  C->SelectCustomColor();
  // The answerer is a local of this test, so the old one has to be back in place before it goes
  // out of scope.
  SetDialogAnswerer(Old);
  FreePSDialogs();
  EXPECT_FALSE(A.Kind.empty()) << "the dialog was asked";
  EXPECT_EQ(C->GetColorValue(), TColor(0x336699));
  EXPECT_EQ(C->GetItemIndex(), C->GetItems()->GetCount() - 1);
}

// Invalid letters are refused at the key, while a number out of range may be typed and is put
// right only when the edit loses the focus.
TEST_F(SpinEditTest, TypingALetterBeepsAndLeavingTheEditFormatsWhatWasTyped) {
  E->SetMaxValue(500);
  E->SetMinValue(10);
  E->SetLegendText("%");
  E->SetValue(100);
  E->SetFocus();
  Pump();
  // With everything selected, a letter that got through would replace the text; "100 %" afterwards
  // shows that the refused key did not delete the selection either.
  E->SelectAll();
  const int Beeps = D().Beeps();
  D().TypeText("x");
  Pump();
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  EXPECT_EQ(E->GetText(), "100 %") << "the letter is dropped";
  E->SelectAll();
  D().TypeText("900");
  Pump();
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  // A hidden control cannot take the focus, so the preview is shown before it is used to draw the
  // focus away.
  P->SetVisible(true);
  P->SetFocus();  // leaving the edit clamps and formats
  Pump();
  // The typed 900 replaced the whole text, legend included; leaving clamps it to 500 and adds the
  // legend again.
  EXPECT_EQ(E->GetText(), "500 %");
  E->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(E->GetText(), "499 %") << "Down steps by the increment";
}

// Ctrl+End and Ctrl+Home jump to the bounds; without EditorEnabled Delete,
// Cut and Paste leave the text as it is (Delete with a beep).
TEST_F(SpinEditTest, CtrlEndAndHomeJumpAndAFixedEditorKeepsItsText) {
  E->SetMaxValue(90);
  E->SetMinValue(3);
  E->SetValue(40);
  E->SetFocus();
  Pump();
  // Ctrl has to be released after each key, or the plain Delete further down would arrive as a
  // Ctrl chord.
  auto CtrlKey = [&](WORD Vk) {
    D().KeyDown(VK_CONTROL);
    Key(Vk);
    D().KeyUp(VK_CONTROL);
    Pump();
  };
  CtrlKey(VK_END);
  EXPECT_EQ(E->GetText(), "90");
  CtrlKey(VK_HOME);
  EXPECT_EQ(E->GetText(), "3");
  E->SetEditorEnabled(false);
  E->SelectAll();
  const int Beeps = D().Beeps();
  Key(VK_DELETE);
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  EXPECT_EQ(E->GetText(), "3");
  E->SelectAll();
  // The message goes straight to the window, past the keyboard, so it tests the refusal of the cut
  // itself and not just of its shortcut.
  SendMessageA(E->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(E->GetText(), "3") << "no cut";
  // The same selection and message now empty the edit, which shows that the cut above was refused
  // and did not merely have nothing to do.
  E->SetEditorEnabled(true);
  E->SelectAll();
  SendMessageA(E->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(E->GetText(), "") << "an editable one cuts";
}

TEST_F(ColorComboTest, TheItemHeightFollowsTheFont) {
  // A negative font height is the character height in pixels: 20 pixels give rows of 30, and 4
  // pixels end at the lower limit of 10.
  C->GetFont()->SetHeight(-20);
  Pump();
  EXPECT_EQ(C->GetItemHeight(), 30);
  C->GetFont()->SetHeight(-4);
  Pump();
  EXPECT_EQ(C->GetItemHeight(), 10) << "at least 10";
}

// Enter does the same as leaving the edit, but the focus stays: 77.25 goes to the maximum of 50,
// shown with its one decimal, and 12.46 lies within the raised range and is only rounded.
TEST_F(SpinEditTest, EnterClampsAndFormatsTheTypedValue) {
  E->SetMaxValue(50);
  E->SetValueType(svtFloat);
  E->SetDecimal(1);
  E->SetFocus();
  Pump();
  E->SelectAll();
  D().TypeText("77.25");
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(E->GetText(), "50.0");
  E->SetMaxValue(100);
  E->SelectAll();
  D().TypeText("12.46");
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(E->GetText(), "12.5");
}

TEST_F(ColorComboTest, AColourSetBeforeTheWindowIsSelectedWhenTheListIsFilled) {
  // This form is never shown, so a combo placed on it has no window until the test asks for its
  // handle.
  TForm Hidden(nullptr);
  struct TCase {
    TColor Value;
    const char* Item;
  };
  // A system colour is found as itself, not as the first item of its RGB.
  for (const TCase& C : {TCase{clRed, "Red"}, TCase{clWindowText, "Window Text"}, TCase{TColor(0x123456), "Custom..."}}) {
    SCOPED_TRACE(C.Item);
    auto* K = new TdxPSColorCombo(&Hidden);
    K->SetParent(&Hidden);
    ASSERT_FALSE(K->HandleAllocated());
    K->SetColorValue(C.Value);
    EXPECT_EQ(K->GetColorValue(), C.Value) << "before the window";
    // Creating the window fills the list, and only then can the remembered colour be matched to an
    // item.
    K->Handle();
    ASSERT_GE(K->GetItemIndex(), 0);
    EXPECT_EQ(K->GetItems()->GetStrings(K->GetItemIndex()), C.Item);
    EXPECT_EQ(K->GetColorValue(), C.Value);
  }
}

// Writes a combo as text, reads the text into a second one and compares the two, then checks that
// an untouched combo writes none of these properties.
TEST_F(ColorComboTest, AStreamedComboKeepsItsListItsTextsAndItsColour) {
  C->SetShowAutoColor(true);
  C->SetAutoColor(clNavy);
  C->SetAutoColorText("");
  C->SetCustomColorText("More...");
  C->SetColorTypes({ctPure});
  C->SetColorValue(clOlive);
  C->SetEndEllipsis(true);
  const AnsiString Text = ComponentToText(C);
  SCOPED_TRACE(Text);
  // An empty text on purpose needs this extra mark, or it would look the same as a text that was
  // never set; the custom text is not empty and speaks for itself.
  EXPECT_NE(Text.find("IsAutoColorTextAssigned = True"), AnsiString::npos);
  EXPECT_EQ(Text.find("IsCustomColorTextAssigned"), AnsiString::npos) << "a text that is not empty is written as it is";
  auto* K = new TdxPSColorCombo(Form.get());
  K->SetParent(Form.get());
  TextToComponent(Text, K);
  Pump();
  // Auto, the 20 pure colours and Custom: reading back must build the list for the stored types
  // and not for the default ones.
  EXPECT_EQ(K->GetItems()->GetCount(), 1 + 20 + 1);
  EXPECT_EQ(K->GetAutoColorText(), "");
  EXPECT_EQ(K->GetItems()->GetStrings(0), "");
  EXPECT_EQ(K->GetCustomColorText(), "More...");
  EXPECT_EQ(K->GetAutoColor(), clNavy);
  EXPECT_EQ(K->GetColorValue(), clOlive);
  EXPECT_TRUE(K->GetEndEllipsis());
  const AnsiString Plain = ComponentToText(new TdxPSColorCombo(Form.get()));
  // These are searched as parts of names, so "Assigned" covers both text marks and "AutoColor"
  // every property with that in its name.
  for (const char* Name : {"AutoColor", "ColorTypes", "CustomColorText", "ColorValue", "Assigned"})
    EXPECT_EQ(Plain.find(Name), AnsiString::npos) << Name << " in\n" << Plain;
}

TEST_F(SpinEditTest, AStreamedSpinEditKeepsAFractionAndItsButtons) {
  E->SetValueType(svtFloat);
  E->SetDecimal(1);
  E->SetMaxValue(50);
  E->SetMinValue(-5);
  E->SetIncrement(0.5);
  E->SetLegendText("cm");
  E->SetUsePageIncr(true);
  E->SetPageIncrButtonWidth(25);
  E->SetFlat(true);
  E->SetValue(12.5);
  const AnsiString Text = ComponentToText(E);
  SCOPED_TRACE(Text);
  EXPECT_EQ(Text.find("PageIncrement"), AnsiString::npos) << "10 is not written";
  // "IncrButtonWidth = " is also the tail of "PageIncrButtonWidth = ", 4 letters in. The two
  // positions agree only if the first match is that tail, so no line width stands before it; if
  // both were absent, the check would fail too.
  EXPECT_EQ(Text.find("IncrButtonWidth = "), Text.find("PageIncrButtonWidth = ") + 4) << "only the page width";
  auto* K = new TdxPSSpinEdit(Form.get());
  K->SetParent(Form.get());
  TextToComponent(Text, K);
  Pump();
  // Were the value read while the edit still had the integer kind, 12.5 would be rounded to 12 and
  // the fraction lost.
  EXPECT_EQ(K->GetText(), "12.5 cm") << "the fraction survives: the kind is read before the value";
  EXPECT_EQ(K->GetValue(), 12.5);
  EXPECT_EQ(K->GetIncrement(), 0.5);
  EXPECT_EQ(K->GetMinValue(), -5);
  EXPECT_TRUE(K->GetFlat());
  ASSERT_TRUE(K->PageButtons());
  EXPECT_EQ(K->PageButtons()->GetWidth(), 25);
  const AnsiString Plain = ComponentToText(new TdxPSSpinEdit(Form.get()));
  for (const char* Name : {"Increment", "ButtonWidth", "Value", "Flat", "Decimal"})
    EXPECT_EQ(Plain.find(Name), AnsiString::npos) << Name << " in\n" << Plain;
}

// Asks the class descriptions alone, without creating a control. A name missing here could not be
// set from a form description.
TEST_F(PreviewTest, TheSmallControlsPublishTheirOwnPropertiesAndTheUsualEvents) {
  const struct {
    TClass Class;
    std::vector<const char*> Names;
  } Cases[] = {
      {TdxPSSpinEdit::StaticClass(),
       {"DragMode", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag", "OnEndDock", "OnStartDock"}},
      {TdxPSColorCombo::StaticClass(),
       {"DragMode", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag", "OnEndDock", "OnStartDock"}},
      {TdxPSPaintPanel::StaticClass(),
       {"EdgeBorders", "EdgeInner", "EdgeOuter", "DoubleBuffered", "OnPaint", "OnMouseEnter", "OnMouseLeave",
        "Align", "Color", "PopupMenu", "OnClick", "OnResize"}},
      {TdxPSBitmapAnimator::StaticClass(), {"AnimationSpeed", "AnimationStepCount", "Bitmap", "State", "Align"}},
      {TdxPSWarningPane::StaticClass(), {"Hint", "AnimationSpeed", "State"}},
      {TdxPSImageScrollBox::StaticClass(), {"Center", "HintText", "Picture", "Align", "Color", "OnDblClick"}},
  };
  for (const auto& C : Cases)
    for (const char* Name : C.Names) EXPECT_TRUE(IsPublishedProp(C.Class, Name)) << C.Class->ClassName() << "." << Name;
}

// Each part sets properties away from their defaults, writes the control as text and reads it into
// a fresh one. A value that was not written would show up as the default in the copy.
TEST_F(PreviewTest, TheSmallControlsComeBackFromAFormDescription) {
  P->SetVisible(false);
  auto* Panel = new TdxPSPaintPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetEdgeBorders({ebTop, ebBottom});
  Panel->SetEdgeInner(esNone);
  Panel->SetEdgeOuter(esRaised);
  Panel->SetDoubleBuffered(false);
  const AnsiString PanelText = ComponentToText(Panel);
  SCOPED_TRACE(PanelText);
  auto* Panel2 = new TdxPSPaintPanel(Form.get());
  // The copy has no parent and so no window: reading the properties must work without one.
  TextToComponent(PanelText, Panel2);
  EXPECT_EQ(Panel2->GetEdgeBorders(), (TdxEdgeBorders{ebTop, ebBottom}));
  EXPECT_EQ(Panel2->GetEdgeInner(), esNone);
  EXPECT_EQ(Panel2->GetEdgeOuter(), esRaised);
  EXPECT_FALSE(Panel2->GetDoubleBuffered());
  EXPECT_EQ(ComponentToText(new TdxPSPaintPanel(Form.get())).find("Edge"), AnsiString::npos) << "defaults unwritten";

  auto* Pane = new TdxPSWarningPane(Form.get());
  Pane->SetParent(Form.get());
  Pane->SetBounds(0, 0, 200, 30);
  Pane->SetAnimationSpeed(25);
  Pane->SetAnimationStepCount(4);
  Pane->SetHint("Check the margins");
  auto* Pane2 = new TdxPSWarningPane(Form.get());
  TextToComponent(ComponentToText(Pane), Pane2);
  EXPECT_EQ(Pane2->GetAnimationSpeed(), 25);
  EXPECT_EQ(Pane2->GetAnimationStepCount(), 4);
  EXPECT_EQ(Pane2->GetHint(), "Check the margins");

  auto* Box = new TdxPSImageScrollBox(Form.get());
  Box->SetParent(Form.get());
  Box->SetCenter(false);
  Box->SetHintText("(None)");
  auto B = std::make_unique<TBitmap>();
  // The sides differ, so a picture that came back with width and height exchanged would be
  // noticed. The test keeps ownership of this bitmap.
  B->SetSize(12, 7);
  Box->GetPicture()->SetGraphic(B.get());
  auto* Box2 = new TdxPSImageScrollBox(Form.get());
  TextToComponent(ComponentToText(Box), Box2);
  EXPECT_FALSE(Box2->GetCenter());
  EXPECT_EQ(Box2->GetHintText(), "(None)");
  // Stops the test here if no picture came back, before its size is asked for.
  ASSERT_TRUE(Box2->HasPicture());
  EXPECT_EQ(Box2->GetPicture()->Width(), 12);
  EXPECT_EQ(Box2->GetPicture()->Height(), 7);
}
