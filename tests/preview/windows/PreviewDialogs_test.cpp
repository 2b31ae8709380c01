// The preview options dialog and the zoom dialog, driven as the user does.
#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "preview/controls/dxExtCtrls.h"
#include "platform/win/SysMetrics.h"
#include "support/FormInput.h"
#include "preview/windows/dxPSPrVwOpt.h"
#include "preview/windows/dxfmZoom.h"
#include "tests/printing/styles/StylesTestSupport.h"

namespace {
using stylestest::Drive;

// Runs the preview options dialog and the zoom dialog modally and checks what they hand back. Each
// test gives Drive the call that opens the dialog and a list of steps that work on its form; input
// made in one step is mostly checked in a later one, and the last step ends the dialog by a modal
// result or its OK button. The options tests mostly compare a TdxPreviewOptionsDlgData record
// before and after the call, while the zoom tests need a window from Open() first and then look at
// its preview through P(). Two picture tests compare the dialogs' looks with stored images.
class PreviewDialogsTest : public PreviewWindowTest {
protected:
  // The dialog's client area as the screen shows it.
  TRect ClientOf(TForm* F) { return WindowRect(F); }
};

TEST_F(PreviewDialogsTest, OptionsOkWithoutAChangeAnswersFalseAndKeepsTheRecord) {
  TdxPreviewOptionsDlgData D;
  D.ZoomStep = 7;
  D.MarginColor = clRed;
  // Starts as true, so the false expected below can only come from the call.
  bool Result = true;
  // OK is given with nothing touched: the function's answer tells whether something changed, not
  // which button closed the dialog.
  Drive([&] { Result = ShowPreviewOptionsDialog(D); }, {[](TForm* F) { F->SetModalResult(mrOk); }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(D.ZoomStep, 7);
  EXPECT_EQ(D.MarginColor, clRed);
}

TEST_F(PreviewDialogsTest, OptionsRoundTripTheRecord) {
  TdxPreviewOptionsDlgData D;
  D.ShowMargins = true;
  D.MeasurementUnits = 1;
  // Above the dialog's limit on purpose: the spin edit shows 20 for the 25, and OK writes that 20
  // back into the record.
  D.ZoomStep = 25;
  bool Result = false;
  Integer Shown = 0;
  Drive([&] { Result = ShowPreviewOptionsDialog(D); },
        {[&](TForm* F) {
           auto* O = dynamic_cast<TdxfmOptions*>(F);
           // An ASSERT inside a step returns from that step's lambda only; the expectations after
           // Drive still run.
           ASSERT_NE(O, nullptr);
           Shown = O->seZoomStep->GetAsInteger();
           EXPECT_EQ(O->cbxMeasurementUnits->GetItemIndex(), 1);
           EXPECT_EQ(O->GetCaption(), "Options");
           O->chbxShowMargins->SetChecked(false);
           O->cbxMeasurementUnits->SetItemIndex(2);
           // The index was set in code, so the handler is called by hand; the dialog's change code
           // then runs whether or not SetItemIndex raises the event.
           O->cbxMeasurementUnits->OnChange(O->cbxMeasurementUnits);
           F->SetModalResult(mrOk);
         }});
  EXPECT_EQ(Shown, 20) << "the step is at most 20";
  EXPECT_TRUE(Result);
  EXPECT_FALSE(D.ShowMargins);
  EXPECT_EQ(D.MeasurementUnits, 2);
  EXPECT_EQ(D.ZoomStep, 20);
}

// The hint check boxes, the colour, the zoom step and, with a wheel, zoom
// on roll: each clicked or typed as the user does, back in the record.
TEST_F(PreviewDialogsTest, OptionsTheOtherChoicesComeBack) {
  TdxPreviewOptionsDlgData D;
  bool Result = false, RollEnabled = false;
  Drive([&] { Result = ShowPreviewOptionsDialog(D); },
        {[&](TForm* F) {
           auto* O = dynamic_cast<TdxfmOptions*>(F);
           ASSERT_NE(O, nullptr);
           // Kept for the next step and for the check of the record, so the test holds on machines
           // with and without a mouse wheel.
           RollEnabled = O->chbxZoomOnRoll->GetEnabled();
           EXPECT_EQ(RollEnabled, GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0);
           sxtest::ClickAt(O->chbxShowMarginsHintsWhileDragging, 6, 8);
         },
         [&](TForm* F) {
           auto* O = dynamic_cast<TdxfmOptions*>(F);
           // Without a wheel the box is disabled and is left alone.
           if (RollEnabled) sxtest::ClickAt(O->chbxZoomOnRoll, 6, 8);
         },
         [&](TForm* F) {
           auto* O = dynamic_cast<TdxfmOptions*>(F);
           O->ccbxMarginColor->SetColorValue(clRed);
           O->ccbxMarginColor->OnChange(O->ccbxMarginColor);
           O->seZoomStep->SetValue(15);
           // Closes through the button itself rather than by setting the modal result, so the
           // button's own click is tested too.
           O->btnOk->Click();
         }});
  EXPECT_TRUE(Result);
  EXPECT_FALSE(D.ShowMarginHintWhileDragging);
  // This box was not touched: it must stay true while the similar "while dragging" option went to
  // false, which shows that the two are not mixed up.
  EXPECT_TRUE(D.ShowMarginHints);
  // With a wheel the click turned the option on; without one it stays false. Either way it equals
  // RollEnabled.
  EXPECT_EQ(D.ZoomOnMouseRoll, RollEnabled);
  EXPECT_EQ(D.MarginColor, clRed);
  EXPECT_EQ(D.ZoomStep, 15);
}

// A preview in centimetres has no entry in the units list: a change of
// something else keeps its units.
TEST_F(PreviewDialogsTest, OptionsKeepUnitsTheListHasNoEntryFor) {
  ASSERT_NE(Open(), nullptr);
  for (TdxPreviewMeasurementUnits U : {pmuCentimeters, pmuPoints, pmuPicas}) {
    P()->SetMeasurementUnits(U);
    Drive([&] { Window->ShowOptions(); }, {[](TForm* F) {
            auto* O = dynamic_cast<TdxfmOptions*>(F);
            // No entry is selected, so OK must not take the list's index for a unit.
            EXPECT_EQ(O->cbxMeasurementUnits->GetItemIndex(), -1);
            // Gives OK a change to report. With none the dialog answers false, as in the first
            // test, and keeping the units would prove little.
            O->chbxShowMarginsHints->SetChecked(!O->chbxShowMarginsHints->GetChecked());
            F->SetModalResult(mrOk);
          }});
    EXPECT_EQ(P()->GetMeasurementUnits(), U);
  }
}

TEST_F(PreviewDialogsTest, ZoomDialogStateFollowsThePreview) {
  ASSERT_NE(Open(), nullptr);
  P()->SetZoomMode(pzmPages);
  // Three across and one down is none of the fixed grids (1 x 1, 2 x 1, 2 x 2), so the dialog must
  // come up with the many-pages choice checked.
  P()->SetPageXYCount(3, 1);
  bool Result = true;
  Drive([&] { Result = Window->ShowZoomSetup(); }, {[](TForm* F) {
          auto* Z = dynamic_cast<TfmZoom*>(F);
          ASSERT_NE(Z, nullptr);
          EXPECT_TRUE(Z->rbtnManyPages->GetChecked());
          EXPECT_EQ(Z->stxtFontPreview->GetCaption(), " 12pt Times New Roman ") << "the text sample's caption";
          EXPECT_TRUE(Z->rbtnTwoPages->GetEnabled());
          EXPECT_TRUE(Z->rbtnFourPages->GetEnabled());
          F->SetModalResult(mrCancel);
        }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(P()->GetPageXCount(), 3) << "Cancel leaves the preview";
}

TEST_F(PreviewDialogsTest, ZoomDialogAppliesATypedPercent) {
  ASSERT_NE(Open(), nullptr);
  bool Result = false;
  Drive([&] { Result = Window->ShowZoomSetup(); }, {[](TForm* F) {
                                                      auto* Z = dynamic_cast<TfmZoom*>(F);
                                                      // The edit needs the focus here because the Return
                                                      // of the next step is sent as a key press, not to a
                                                      // named control.
                                                      Z->sePercent->SetFocus();
                                                      Z->sePercent->SetText("37");
                                                    },
                                                    [](TForm* F) {
                                                      // Return makes the edit take over the typed text;
                                                      // the next step still finds the dialog open and
                                                      // reads 37 from it.
                                                      HeadlessDisplay().KeyPress(VK_RETURN);
                                                      (void)F;
                                                    },
                                                    [](TForm* F) {
                                                      auto* Z = dynamic_cast<TfmZoom*>(F);
                                                      EXPECT_EQ(Z->sePercent->GetAsInteger(), 37);
                                                      // The dialog's own preview follows the edit before
                                                      // OK; the window's preview is checked only after the
                                                      // dialog has closed.
                                                      EXPECT_EQ(Z->HiddenPreview->GetZoomFactor(), 37);
                                                      F->SetModalResult(mrOk);
                                                    }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(P()->GetZoomMode(), pzmNone);
  EXPECT_EQ(P()->GetZoomFactor(), 37);
}

TEST_F(PreviewDialogsTest, ZoomDialogWithOnePageDisablesTheManyPageChoices) {
  ASSERT_NE(Open(1), nullptr);
  Drive([&] { Window->ShowZoomSetup(); }, {[](TForm* F) {
          auto* Z = dynamic_cast<TfmZoom*>(F);
          EXPECT_FALSE(Z->rbtnTwoPages->GetEnabled());
          EXPECT_FALSE(Z->rbtnFourPages->GetEnabled());
          // Index 1 is the 200% button; the buttons run from the largest percentage down.
          Z->rbtnPercents[1]->Click();
          F->SetModalResult(mrOk);
        }});
  EXPECT_EQ(P()->GetZoomFactor(), 200);
}

// Every choice of the Zoom To group, clicked, reaches the preview on OK in
// its own mode: a percentage stays a percentage whatever page grid it fits,
// and a page mode keeps the grid the dialog worked out.
TEST_F(PreviewDialogsTest, EachZoomChoiceReachesThePreview) {
  ASSERT_NE(Open(), nullptr);
  // In the order of rbtnPercents, since one index serves both; the loop's bound of 8 has to change
  // with the list.
  const Integer Percents[] = {500, 200, 150, 100, 75, 50, 25, 10};
  for (Integer I = 0; I < 8; ++I) {
    SCOPED_TRACE(Percents[I]);
    // Each round starts in another mode, so pzmNone afterwards must come from the dialog and not
    // from the round before.
    P()->SetZoomMode(pzmPageWidth);
    Drive([&] { Window->ShowZoomSetup(); }, {[&](TForm* F) {
            auto* Z = dynamic_cast<TfmZoom*>(F);
            sxtest::ClickAt(Z->rbtnPercents[I], 6, 8);
          },
                                             [&](TForm* F) {
                                               auto* Z = dynamic_cast<TfmZoom*>(F);
                                               // Read one step after the click: the percent edit
                                               // follows the radio button chosen.
                                               EXPECT_EQ(Z->sePercent->GetAsInteger(), Percents[I]);
                                               Z->btnOK->Click();
                                             }});
    EXPECT_EQ(P()->GetZoomMode(), pzmNone);
    EXPECT_EQ(P()->GetZoomFactor(), Percents[I]);
  }
  const struct {
    const char* Name;
    TdxPreviewZoomMode Mode;
    // The grid expected afterwards; zeros for Page Width, where it is not checked.
    Integer Across, Down;
  } Modes[] = {{"Page Width", pzmPageWidth, 0, 0},
               {"Whole Page", pzmPages, 1, 1},
               {"Two Pages", pzmPages, 2, 1},
               {"Four Pages", pzmPages, 2, 2}};
  for (const auto& M : Modes) {
    SCOPED_TRACE(M.Name);
    // Again a mode that none of these choices gives, so a dialog that did nothing would fail.
    P()->SetZoomMode(pzmNone);
    Drive([&] { Window->ShowZoomSetup(); }, {[&](TForm* F) {
            auto* Z = dynamic_cast<TfmZoom*>(F);
            // Across is tested before Down because Whole Page and Two Pages both have one row. For
            // 2 x 1, Across is not 1 but Down is, which picks rbtnTwoPages; 2 x 2 falls through to
            // rbtnFourPages.
            TRadioButton* R = M.Mode == pzmPageWidth ? Z->rbtnPageWidth
                              : M.Across == 1        ? Z->rbtnWholePage
                              : M.Down == 1          ? Z->rbtnTwoPages
                                                     : Z->rbtnFourPages;
            sxtest::ClickAt(R, 6, 8);
          },
                                             [&](TForm* F) { dynamic_cast<TfmZoom*>(F)->btnOK->Click(); }});
    EXPECT_EQ(P()->GetZoomMode(), M.Mode);
    if (M.Mode == pzmPages) {
      EXPECT_EQ(P()->GetPageXCount(), M.Across);
      EXPECT_EQ(P()->GetPageYCount(), M.Down);
    }
  }
}

TEST_F(PreviewDialogsTest, TheOptionsDialogPicture) {
  // Left at its defaults: the picture shows these values, so a changed default can change the
  // picture.
  TdxPreviewOptionsDlgData D;
  Drive([&] { ShowPreviewOptionsDialog(D); }, {[&](TForm* F) {
          F->Repaint();
          // The tab, the group captions, a check box, the colour and the
          // spin edit, the buttons.
          ExpectGolden(ClientOf(F), "options.png", {{30, 15}, {40, 40}, {33, 61}, {165, 197}, {180, 269}, {200, 320}});
          F->SetModalResult(mrCancel);
        }});
}

TEST_F(PreviewDialogsTest, TheZoomDialogPicture) {
  ASSERT_NE(Open(), nullptr);
  Drive([&] { Window->ShowZoomSetup(); }, {[&](TForm* F) {
          // Painted afresh before its pixels are compared with the stored picture.
          F->Repaint();
          // The radio buttons, the monitor's screen and a page on it, the
          // text sample, the buttons.
          ExpectGolden(ClientOf(F), "zoom.png", {{25, 28}, {270, 40}, {330, 60}, {300, 150}, {340, 200}, {240, 234}});
          F->SetModalResult(mrCancel);
        }});
}
}  // namespace
