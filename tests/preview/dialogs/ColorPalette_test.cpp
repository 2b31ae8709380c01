// The colour palette drop-down: the button a background opens with, where
// the palette opens near each corner of the work area (and above it), the
// choices it writes, the ways it is dismissed, and its golden.
#include <functional>

#include "FillEffectsTestSupport.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Timers.h"
#include "preview/dialogs/dxfmClrPalette.h"
#include "preview/dialogs/dxfmFillEffects.h"
#include "printing/core/dxPSUtl.h"
#include "printing/styles/StylesTestSupport.h"

namespace {

// Runs the palette on a virtual clock with scripted idle steps. TearDown drops the idle handler
// first, because one left behind would refer to the locals of a finished call, and it restores the
// real clock before the base class cleans up.
class ColorPaletteTest : public stylestest::StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    UseVirtualClock();
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    UseRealClock();
    StylesTest::TearDown();
  }
};

// The form a user sees on top: a modal one, else a shown palette.
TForm* TopForm() {
  // The modal form is asked for first, so that once Fill Effects has opened from the palette the
  // next step receives that dialog. The palette is found by searching the screen's forms from the
  // last one back, passing over hidden ones.
  if (TForm* F = stylestest::ShownModalForm()) return F;
  for (Integer I = Screen->FormCount() - 1; I >= 0; --I)
    if (auto* P = dynamic_cast<TdxfmColorPalette*>(Screen->Forms(I)); P && P->GetVisible()) return P;
  return nullptr;
}

// Runs Show and, each time the loop is idle, the next step on the top form.
void DrivePalette(const std::function<void()>& Show, std::vector<std::function<void(TForm*)>> Steps) {
  // Next counts the steps started, Idle the idle calls that found a form with steps left. Both
  // live in this frame and the handler refers to them, so it has to be removed before the function
  // returns.
  size_t Next = 0;
  int Idle = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    TForm* F = TopForm();
    // Coming here with the steps used up means that the last one did not close the form. It is
    // closed now so that Show can return and the test fails instead of hanging: a palette takes
    // Close, a dialog a modal result.
    if (!F || Next >= Steps.size()) {
      ADD_FAILURE() << "no form to drive, or still open after " << Next << " steps";
      if (auto* P = dynamic_cast<TdxfmColorPalette*>(F)) P->Close();
      else if (F) F->SetModalResult(mrCancel);
      return false;
    }
    // The first idle call that finds a form is let pass, which gives the loop one more turn before
    // the first step.
    if (++Idle == 1) return true;
    // Next moves on before the step runs, so a step that starts a nested loop is not entered a
    // second time from there.
    Steps[Next++](F);
    return true;
  });
  Show();
  HeadlessDisplay().SetIdleHandler(nullptr);
  // Catches the opposite case, a form that closed before all its steps had run.
  EXPECT_EQ(Next, Steps.size());
}

TdxBackgroundDlgData PageData() {
  TdxBackgroundDlgData D;
  InitPageBackgroundDlgData(D);
  return D;
}

// Tags run from -1, the no-fill button, to 39, and a colour's tag is its column plus 8 times its
// row. ButtonOfTag has to find a button for every tag tried, as the result is used unchecked. Null
// means that nothing is pressed.
TSpeedButton* DownButton(TdxfmColorPalette* P) {
  for (Integer T = -1; T < 40; ++T)
    if (P->ButtonOfTag(T)->GetDown()) return P->ButtonOfTag(T);
  return nullptr;
}

}  // namespace

TEST_F(ColorPaletteTest, ItOpensWithTheBackgroundsButtonPressed) {
  struct TCase {
    const char* What;
    std::function<void(TdxBackground&)> Prepare;
    Integer Tag;  // -2: nothing pressed
  };
  // Colours are written in blue, green, red order, so 0x00FFFF is full green and red, which is
  // yellow. Its button is in column 2 of row 3, tag 26.
  const TCase Cases[] = {
      {"no fill", [](TdxBackground&) {}, -1},
      {"yellow", [](TdxBackground& B) { B.GetBrush()->SetColor(TColor(0x00FFFF)); B.SetMode(bmBrush); }, 2 + 3 * 8},
      {"rose", [](TdxBackground& B) { B.GetBrush()->SetColor(TColor(0xCE9EFF)); B.SetMode(bmBrush); }, 0 + 4 * 8},
      {"a colour of no button", [](TdxBackground& B) { B.GetBrush()->SetColor(TColor(0x123456)); B.SetMode(bmBrush); }, -2},
      {"a picture", [](TdxBackground& B) { B.SetMode(bmPicture); }, -2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxBackground B;
    C.Prepare(B);
    TdxfmColorPalette P(nullptr);
    P.Initialize(&B, TPoint{100, 100}, PageData());
    TSpeedButton* Down = DownButton(&P);
    if (C.Tag == -2) {
      EXPECT_EQ(Down, nullptr);
    } else {
      EXPECT_EQ(Down, P.ButtonOfTag(C.Tag));
    }
  }
  TdxfmColorPalette P(nullptr);
  EXPECT_EQ(P.ButtonOfTag(2 + 3 * 8)->GetHint(), "Yellow");
  // Button names count from 1 and tags from 0, so tag 26 is SpeedButton27.
  EXPECT_EQ(P.ButtonOfTag(2 + 3 * 8)->GetName(), "SpeedButton27");
  EXPECT_EQ(P.ButtonOfTag(39)->GetHint(), "White");
  EXPECT_EQ(dxPaletteColor(6, 0), TColor(0x943431)) << "Indigo";
}

TEST_F(ColorPaletteTest, ItOpensInsideTheWorkAreaNearEachCorner) {
  TdxBackground B;
  TdxfmColorPalette Probe(nullptr);
  // A first palette is set up just to learn the size, which the expected positions are built from.
  Probe.Initialize(&B, TPoint{0, 0}, PageData());
  const Integer W = Probe.GetWidth(), H = Probe.GetHeight();
  const TRect Work = GetDesktopWorkArea();
  // Room for two palettes in both directions keeps the left and top cases clear of the limits at
  // the right and the bottom.
  ASSERT_GT(Work.Width(), 2 * W);
  ASSERT_GT(Work.Height(), 2 * H);
  struct TCase {
    const char* What;
    TPoint At;
    TPoint Want;
  };
  // The two axes are limited independently. At Work.Right - 10 the palette would stick out by W -
  // 10, so its left edge moves back to Work.Right - W while its top stays at Work.Top + 4.
  const TCase Cases[] = {
      {"top-left", {Work.Left + 3, Work.Top + 4}, {Work.Left + 3, Work.Top + 4}},
      {"top-right", {Work.Right - 10, Work.Top + 4}, {Work.Right - W, Work.Top + 4}},
      {"bottom-left", {Work.Left + 3, Work.Bottom - 10}, {Work.Left + 3, Work.Bottom - H}},
      {"bottom-right", {Work.Right - 1, Work.Bottom - 1}, {Work.Right - W, Work.Bottom - H}},
      {"above the top", {Work.Left + 20, Work.Top - 300}, {Work.Left + 20, Work.Top}},
      {"left of the left", {Work.Left - 300, Work.Top + 20}, {Work.Left, Work.Top + 20}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxfmColorPalette P(nullptr);
    P.Initialize(&B, C.At, PageData());
    EXPECT_EQ(P.GetLeft(), C.Want.X);
    EXPECT_EQ(P.GetTop(), C.Want.Y);
    EXPECT_GE(P.GetTop(), Work.Top);
    EXPECT_LE(P.GetTop() + P.GetHeight(), Work.Bottom);
  }
  // Without the lower buttons only the top panel shows.
  TdxBackgroundDlgData Bare = PageData();
  Bare.FillEffectsVisible = Bare.MoreColorsVisible = false;
  TdxfmColorPalette P(nullptr);
  P.Initialize(&B, TPoint{10, 10}, Bare);
  EXPECT_EQ(P.ClientHeight(), 121);
  EXPECT_FALSE(P.pnlBottom->GetVisible());
}

TEST_F(ColorPaletteTest, APaletteButtonWritesASolidBrush) {
  TdxBackground B;
  TBitmap Pic;
  Pic.SetSize(8, 8);
  B.SetPicture(&Pic);
  // Starts in picture mode, so the click has to switch the mode to a brush as well as set the
  // colour.
  B.SetMode(bmPicture);
  bool Result = false;
  DrivePalette([&] { Result = ShowColorPalette(&B, TPoint{200, 150}, PageData()); },
               {[&](TForm* F) {
                 auto* P = dynamic_cast<TdxfmColorPalette*>(F);
                 // A failed assertion leaves just this step. The palette then stays open, and
                 // DrivePalette reports and closes it at the next idle call.
                 ASSERT_NE(P, nullptr);
                 EXPECT_EQ(DownButton(P), nullptr);
                 feftest::CompareWithGolden(P, "color_palette.png",
                                            {{P->btnNoFill, TPoint{70, 11}},
                                             {P->ButtonOfTag(0), TPoint{9, 9}},
                                             {P->ButtonOfTag(2 + 3 * 8), TPoint{9, 9}},
                                             {P->ButtonOfTag(39), TPoint{1, 1}},
                                             {P->sBtnFillEffects, TPoint{12, 12}}});
                 sxtest::ClickAt(P->ButtonOfTag(0 + 4 * 8), 9, 9);  // Rose
               }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmBrush);
  EXPECT_EQ(B.GetBrush()->GetStyle(), bsSolid);
  EXPECT_EQ(B.GetBrush()->GetColor(), TColor(0xCE9EFF));
  // No fill clears it again.
  DrivePalette([&] { Result = ShowColorPalette(&B, TPoint{200, 150}, PageData()); },
               {[&](TForm* F) {
                 auto* P = dynamic_cast<TdxfmColorPalette*>(F);
                 ASSERT_NE(P, nullptr);
                 // The colour written by the first run is recognised when the palette opens again:
                 // tag 32 is column 0 of row 4, the rose button.
                 EXPECT_EQ(DownButton(P), P->ButtonOfTag(32));
                 sxtest::ClickAt(P->btnNoFill, 20, 10);
               }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmNone);
  EXPECT_EQ(B.GetBrush()->GetColor(), clWhite);
}

TEST_F(ColorPaletteTest, DismissedPalettesWriteNothing) {
  struct TCase {
    const char* What;
    std::vector<std::function<void(TForm*)>> Steps;
    std::function<void(TDialogScript&)> Answers;
  };
  const TCase Cases[] = {
      {"Escape", {[](TForm*) { sxtest::Key(VK_ESCAPE); }}, [](TDialogScript&) {}},
      {"Alt with a key",
       {[](TForm*) {
         // X is pressed while Alt is down, so it reaches the palette as an Alt combination.
         HeadlessDisplay().KeyDown(VK_MENU);
         HeadlessDisplay().KeyPress('X');
         HeadlessDisplay().KeyUp(VK_MENU);
       }},
       [](TDialogScript&) {}},
      {"colour dialog cancelled",
       {[](TForm* F) { sxtest::ClickAt(dynamic_cast<TdxfmColorPalette*>(F)->sBtnMoreColors, 20, 10); }},
       [](TDialogScript& S) { S.ThenColor(clRed, mrCancel); }},
      {"Fill Effects cancelled by its keypad key",
       {[](TForm*) { sxtest::Key(VK_NUMPAD6); }, [](TForm* F) {
          // The keypad key has opened the dialog, so this step receives it and not the palette.
          // Escape must end the palette's call too, because no step follows to close it.
          EXPECT_NE(dynamic_cast<TdxFEFDialog*>(F), nullptr);
          sxtest::Key(VK_ESCAPE);
        }},
       [](TDialogScript&) {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxBackground B;
    // The background already holds a yellow brush, so an unwanted write shows in the mode or the
    // colour. The cancelled colour dialog carries red for the same reason: a colour taken in spite
    // of the cancel would be seen.
    B.GetBrush()->SetColor(TColor(0x00FFFF));
    B.SetMode(bmBrush);
    TDialogScript Script;
    C.Answers(Script);
    // Starts as the opposite of the expected answer, so the check cannot pass on a value that was
    // never assigned.
    bool Result = true;
    DrivePalette([&] { Result = ShowColorPalette(&B, TPoint{200, 150}, PageData()); }, C.Steps);
    // Keys still on their way (the Alt release) belong to this case only.
    Application->ProcessMessages();
    EXPECT_FALSE(Result);
    EXPECT_EQ(B.GetMode(), bmBrush);
    EXPECT_EQ(B.GetBrush()->GetColor(), TColor(0x00FFFF));
  }
}

TEST_F(ColorPaletteTest, MoreColorsWritesTheDialogsColour) {
  TdxBackground B;
  B.GetBrush()->SetColor(TColor(0x00FFFF));
  B.SetMode(bmBrush);
  TDialogScript Script;
  // Queued before the palette opens, so that the answer is ready when the keypad key brings up the
  // colour dialog.
  Script.ThenColor(TColor(0x102030));
  bool Result = false;
  DrivePalette([&] { Result = ShowColorPalette(&B, TPoint{200, 150}, PageData()); },
               {[](TForm*) { sxtest::Key(VK_NUMPAD2); }});
  EXPECT_TRUE(Result);
  // Exactly one question shows that the key opened the dialog, and opened it once.
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(B.GetMode(), bmBrush);
  EXPECT_EQ(B.GetBrush()->GetColor(), TColor(0x102030));
}

TEST_F(ColorPaletteTest, AClickOutsideDismissesIt) {
  // An ordinary form to click on. TopForm passes over it, as it is neither modal nor a palette, so
  // the step is still triggered by the palette being open.
  TForm Other(nullptr);
  Other.SetBounds(400, 300, 200, 150);
  Other.Show();
  TdxBackground B;
  bool Result = true;
  DrivePalette([&] { Result = ShowColorPalette(&B, TPoint{100, 100}, PageData()); },
               {[&](TForm*) { sxtest::ClickAt(&Other, 50, 50); }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(B.GetMode(), bmNone);
}

TEST_F(ColorPaletteTest, FillEffectsChosenFromThePaletteIsWritten) {
  TdxBackground B;
  bool Result = false;
  TdxFEFDialog* D = nullptr;
  // The palette's button opens the dialog, a click picks its first texture and Return confirms.
  // Confirming has to close the palette as well, since the steps end there.
  DrivePalette([&] { Result = ShowColorPalette(&B, TPoint{200, 150}, PageData()); },
               {[](TForm* F) { sxtest::ClickAt(dynamic_cast<TdxfmColorPalette*>(F)->sBtnFillEffects, 20, 10); },
                [&](TForm* F) {
                  D = dynamic_cast<TdxFEFDialog*>(F);
                  ASSERT_NE(D, nullptr);
                  const TRect C = D->dgTexture->CellRect(0, 0);
                  sxtest::ClickAt(D->dgTexture, C.Left + 10, C.Top + 10);
                },
                [&](TForm*) { sxtest::Key(VK_RETURN); }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(B.GetMode(), bmBrushBitmap);
  // The chosen texture arrives as the background's picture, 64 pixels wide.
  EXPECT_EQ(B.GetPicture()->GetWidth(), 64);
}
