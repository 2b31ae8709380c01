// The Define Print Styles dialog (through the manager's entry point) and the
// Report Title dialog, driven by keyboard and mouse.
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "preview/dialogs/DialogsTestSupport.h"
#include "preview/dialogs/dxPSDefineStylesDlg.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxfmTTl.h"

namespace {

using dlgtest::Corners;
using dlgtest::DialogTest;
using dlgtest::Drive;

// Opens the dialog through the style manager and feeds it steps. A step gets the form that is on
// top at that moment, so when Copy opens page setup the next step receives page setup, and the one
// after it the styles dialog again.
class DefineStylesTest : public DialogTest {
protected:
  bool Run(std::vector<std::function<void(TForm*)>> Steps) {
    bool Result = false;
    Drive([&] { Result = Manager->ShowDefinePrintStylesDialog(Preview, Print); }, Steps);
    return Result;
  }
  // Gives null when another form is on top, which is why the first step of a test asserts the
  // result before using it.
  static TdxfmDefinePrintStyles* Dialog(TForm* F) { return dynamic_cast<TdxfmDefinePrintStyles*>(F); }
  bool Preview = false, Print = false;
};

TEST_F(DefineStylesTest, TheListShowsTheStylesAndClosingMakesTheSelectionCurrent) {
  TBasedxPrintStyle* Second = Manager->AddStyle(TdxPSPrintStyle::StaticClass());
  Second->SetStyleCaption("Second");
  // Makes the first style current whatever adding the second one did. The dialog then has to open
  // on it, and the later change to Second can come from the click alone.
  Manager->SetCurrentStyle(Style);
  Run({[&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->GetCaption(), "Define Print Styles");
    ASSERT_EQ(D->lbxPrintStyles->GetItems()->GetCount(), 2);
    EXPECT_EQ(D->SelectedStyle(), Style);
    EXPECT_EQ(D->btnCopy->GetCaption(), "&Copy...");
    EXPECT_EQ(D->btnReset->GetCaption(), "&Delete...");
    EXPECT_FALSE(D->btnHelp->GetVisible());
    // At y = 34 + 17 = 51 the click lands in the second row, past the first row's 34 pixels.
    sxtest::ClickAt(D->lbxPrintStyles, 60, 34 + 17);
  }, [&](TForm* F) {
    auto* D = Dialog(F);
    EXPECT_EQ(D->SelectedStyle(), Second);
    D->btnClose->Click();
  }});
  EXPECT_EQ(Manager->GetCurrentStyle(), Second);
}

// The list erases only the area below its items (the items paint their own
// rows), so a row is never wiped before it is drawn.
TEST_F(DefineStylesTest, TheListErasesOnlyBelowItsItems) {
  Manager->AddStyle(TdxPSPrintStyle::StaticClass())->SetStyleCaption("Second");
  Run({[&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_NE(D, nullptr);
    TListBox* L = D->lbxPrintStyles;
    ASSERT_EQ(L->GetItems()->GetCount(), 2);
    const TRect Last = L->ItemRect(1);
    // The spots tested below the rows reach 3 pixels past the last one, so the list needs empty
    // space there.
    ASSERT_LT(Last.Bottom + 4, L->ClientHeight());
    // The list is asked to erase into a bitmap filled with green. Pixels that are still green
    // afterwards were left alone, and erased ones have the window colour.
    const TColor Marker = TColor(0x00FF00);
    TBitmap B;
    B.SetWidth(L->ClientWidth());
    B.SetHeight(L->ClientHeight());
    B.Canvas()->Brush()->SetColor(Marker);
    B.Canvas()->FillRect({0, 0, B.GetWidth(), B.GetHeight()});
    // A non-zero answer tells Windows that the background has been dealt with, so it does no
    // erasing of its own.
    EXPECT_NE(L->Perform(WM_ERASEBKGND, WPARAM(B.Canvas()->GetHandle()), 0), 0);
    // The bottom of a rectangle is exclusive. Last.Bottom - 1 is the last pixel line of the second
    // row and must stay green, while Last.Bottom is the first line under it and must be erased.
    for (Integer Y : {Integer(2), Last.Top + 2, Last.Bottom - 1})
      EXPECT_EQ(ColorToRGB(B.Canvas()->GetPixel(5, Y)), ColorToRGB(Marker)) << "a row erased at " << Y;
    for (Integer Y : {Last.Bottom, Last.Bottom + 3, L->ClientHeight() - 1})
      EXPECT_EQ(ColorToRGB(B.Canvas()->GetPixel(5, Y)), ColorToRGB(clWindow)) << "below the rows at " << Y;
    // On screen too the rows are drawn and the rest is the window colour.
    EXPECT_EQ(dlgtest::ScreenRgb(L, 5, L->ClientHeight() - 2), dlgtest::ScreenRgb(L, L->ClientWidth() - 3, Last.Bottom + 2));
    EXPECT_TRUE(GetClassLongPtrA(L->Handle(), GCL_STYLE) & CS_HREDRAW) << "a wider list repaints whole";
    D->btnClose->Click();
  }});
}

TEST_F(DefineStylesTest, ABuiltInStyleOffersResetWithoutAShortcut) {
  Style->SetBuiltIn(true);
  // Gray shading is switched on so that Reset has a visible change to undo. The count at the end
  // shows that the style itself is kept.
  Style->GetPrinterPage()->GrayShading = true;
  Run({[&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->btnReset->GetCaption(), "&Reset");
    EXPECT_EQ(D->miReset->GetShortCut(), 0);
    sxtest::ClickAt(D->btnReset, 10, 10);
  }, [&](TForm* F) { Dialog(F)->btnClose->Click(); }});
  EXPECT_FALSE(Style->GetPrinterPage()->GrayShading);
  EXPECT_EQ(Manager->Count(), 1);
}

TEST_F(DefineStylesTest, DeleteAsksAndTheListFollows) {
  TBasedxPrintStyle* Second = Manager->AddStyle(TdxPSPrintStyle::StaticClass());
  Second->SetStyleCaption("Second");
  Manager->SetCurrentStyle(Style);
  TDialogScript Answers;
  // Answers are used up in order: the first click on Delete meets Cancel, the second meets OK.
  Answers.Then(mrCancel).Then(mrOk);
  Run({[&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_NE(D, nullptr);
    EXPECT_NE(D->miReset->GetShortCut(), 0) << "Delete has Del";
    sxtest::ClickAt(D->btnReset, 10, 10);
  }, [&](TForm* F) {
    EXPECT_EQ(Manager->Count(), 2) << "Cancel keeps it";
    sxtest::ClickAt(Dialog(F)->btnReset, 10, 10);
  }, [&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_EQ(Answers.Asked().size(), 2u);
    // Index 1 is the second question, the one that was confirmed. It names the style being
    // deleted, which is the selected first one.
    EXPECT_EQ(Answers.Asked()[1].Text, "Do you want to delete \"Plain\" ?");
    EXPECT_EQ(Manager->Count(), 1);
    EXPECT_EQ(D->lbxPrintStyles->GetItems()->GetCount(), 1);
    // Deleting the current style has to move both the manager and the list on to the remaining
    // one, so they are compared with each other.
    EXPECT_EQ(D->SelectedStyle(), Manager->GetCurrentStyle());
    D->btnClose->Click();
  }});
  EXPECT_EQ(Manager->Styles(0), Second);
}

// Clear in the list's context menu asks once and then deletes every style
// that is not built in; with none left to delete it is disabled.
TEST_F(DefineStylesTest, ClearDeletesEveryStyleThatIsNotBuiltIn) {
  // With one built-in style and two others, Clear has to take the count from 3 down to 1.
  Style->SetBuiltIn(true);
  for (const char* Caption : {"Second", "Third"})
    Manager->AddStyle(TdxPSPrintStyle::StaticClass())->SetStyleCaption(Caption);
  TDialogScript Answers;
  Answers.Then(mrOk);
  Run({[&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_NE(D, nullptr);
    // The popup handler brings the enabled state of Clear up to date. It is called by hand because
    // no menu is opened here, and again after the deletion, when the state has to change.
    D->pmPrintStyles->OnPopup(D->pmPrintStyles);
    ASSERT_TRUE(D->miClear->GetEnabled());
    D->miClear->Click();
  }, [&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_EQ(Answers.Asked().size(), 1u);
    EXPECT_EQ(Answers.Asked()[0].Text, "Do you want to delete all not built-in styles ?");
    EXPECT_EQ(Manager->Count(), 1);
    EXPECT_EQ(D->lbxPrintStyles->GetItems()->GetCount(), 1);
    D->pmPrintStyles->OnPopup(D->pmPrintStyles);
    EXPECT_FALSE(D->miClear->GetEnabled());
    D->btnClose->Click();
  }});
  EXPECT_EQ(Manager->Styles(0), Style);
}

TEST_F(DefineStylesTest, CopyOpensPageSetupAndCancellingLeavesNoStyle) {
  // Cancel goes first, so that the pass with OK starts from the single style again: the count
  // stays at 1, then goes from 1 to 2.
  for (const bool Ok : {false, true}) {
    SCOPED_TRACE(Ok ? "OK" : "Cancel");
    const Integer Before = Manager->Count();
    Run({[&](TForm* F) {
           auto* D = Dialog(F);
           ASSERT_NE(D, nullptr);
           sxtest::ClickAt(D->btnCopy, 10, 10);
         },
         [&](TForm* F) {
           auto* P = dynamic_cast<TdxfmPageSetupDialog*>(F);
           ASSERT_NE(P, nullptr);
           // Page setup is opened for the copy, whose suggested name still contains the caption of
           // the style it was made from.
           EXPECT_NE(P->edStyleName->GetText().find("Plain"), AnsiString::npos);
           (Ok ? P->btnOK : P->btnCancel)->Click();
         },
         [&](TForm* F) {
           auto* D = Dialog(F);
           ASSERT_NE(D, nullptr);
           // Compared with the manager and not with a fixed number, so the check holds for both
           // passes. After Cancel the list may not keep an entry for the dropped copy.
           EXPECT_EQ(D->lbxPrintStyles->GetItems()->GetCount(), Manager->Count());
           D->btnClose->Click();
         }});
    EXPECT_EQ(Manager->Count(), Before + (Ok ? 1 : 0));
  }
}

TEST_F(DefineStylesTest, AnEmptyManagerOffersNewWhichMakesADefaultStyle) {
  // Deleting the style also takes it out of the manager, as the count confirms. The fixture's
  // pointer is cleared so that nothing goes on using the deleted object.
  delete Style;
  Style = nullptr;
  ASSERT_EQ(Manager->Count(), 0);
  Run({[&](TForm* F) {
         auto* D = Dialog(F);
         ASSERT_NE(D, nullptr);
         // One button serves both purposes: it offers New while there is nothing to copy and turns
         // back into Copy once a style exists, which the last step checks.
         EXPECT_EQ(D->btnCopy->GetCaption(), "&New...");
         EXPECT_FALSE(D->btnEdit->GetEnabled());
         sxtest::ClickAt(D->btnCopy, 10, 10);
       },
       [&](TForm* F) {
         auto* P = dynamic_cast<TdxfmPageSetupDialog*>(F);
         ASSERT_NE(P, nullptr);
         P->btnOK->Click();
       },
       [&](TForm* F) {
         auto* D = Dialog(F);
         ASSERT_NE(D, nullptr);
         EXPECT_EQ(D->btnCopy->GetCaption(), "&Copy...");
         D->btnClose->Click();
       }});
  ASSERT_EQ(Manager->Count(), 1);
  // There is no selected style to take a class from, so the new one has to be of the default
  // class.
  EXPECT_EQ(Manager->Styles(0)->ClassType(), DefaultPrintStyleClass());
}

TEST_F(DefineStylesTest, ScreenshotMatchesTheReviewedGolden) {
  Manager->AddStyle(TdxPSPrintStyle::StaticClass())->SetStyleCaption("A second style with a long caption");
  Run({[&](TForm* F) {
    auto* D = Dialog(F);
    ASSERT_NE(D, nullptr);
    auto Points = Corners({D->lbxPrintStyles, D->btnEdit, D->btnCopy, D->btnReset, D->btnClose});
    // Besides the corners, a point near the right end of the first row is compared, on the line
    // where the click tests expect the middle of a row.
    Points.push_back({D->lbxPrintStyles, {D->lbxPrintStyles->GetWidth() - 8, 17}});
    dlgtest::CompareWithGolden(D, "define_styles.png", Points);
    D->btnClose->Click();
  }});
}

// --- the report title ---

class ReportTitleTest : public DialogTest {
protected:
  // Lets the steps take the title dialog directly. The cast is made once in the wrapper, and if
  // another form is on top the assertion fails and the step is skipped. The value returned tells
  // whether the title was changed, not whether OK was pressed: OK without a change gives false.
  bool Run(TdxReportTitle* ATitle, std::vector<std::function<void(TdxfmReportTitleProperties*)>> Steps) {
    std::vector<std::function<void(TForm*)>> Wrapped;
    for (auto& S : Steps)
      Wrapped.push_back([S](TForm* F) {
        auto* D = dynamic_cast<TdxfmReportTitleProperties*>(F);
        ASSERT_NE(D, nullptr);
        S(D);
      });
    bool Result = false;
    Drive([&] { Result = ShowReportTitleDialog(ATitle); }, Wrapped);
    return Result;
  }
};

// Called without Drive, so there are no steps to close a dialog. A null title has to return at
// once.
TEST_F(ReportTitleTest, NoTitleOpensNothing) { EXPECT_FALSE(ShowReportTitleDialog(nullptr)); }

TEST_F(ReportTitleTest, OkWithoutAChangeReturnsFalseAndLeavesTheTitle) {
  TdxReportTitle Title;
  Title.SetText("Quarterly");
  const bool Result = Run(&Title, {[&](TdxfmReportTitleProperties* D) {
    EXPECT_EQ(D->GetCaption(), "Report Title");
    EXPECT_EQ(D->memText->GetText(), "Quarterly");
    // The box lists the modes in the order of the enumeration, so its index equals the mode's
    // number.
    EXPECT_EQ(D->cbxMode->GetItemIndex(), Integer(Title.GetMode()));
    D->btnOK->Click();
  }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(Title.GetText(), "Quarterly");
}

TEST_F(ReportTitleTest, TransparentDisablesTheColourAndChangesReachTheTitle) {
  TdxReportTitle Title;
  Title.SetTransparent(true);
  const bool Result = Run(&Title, {[&](TdxfmReportTitleProperties* D) {
    D->pctlMain->SetActivePage(D->tshProperties);
    EXPECT_FALSE(D->ccbxColor->GetEnabled());
    // The click goes to the label, which has to act for the check box. Three such clicks take the
    // check from on to off, on and off again, and the colour box must be enabled exactly when the
    // check is off.
    sxtest::ClickAt(D->lblTransparent, 4, 4);
  }, [&](TdxfmReportTitleProperties* D) {
    EXPECT_FALSE(D->chbxTransparent->GetChecked());
    EXPECT_TRUE(D->ccbxColor->GetEnabled());
    // Checked again, the colour box goes off again (a click apart, not a
    // double click).
    AdvanceClock(1000);
    sxtest::ClickAt(D->lblTransparent, 4, 4);
  }, [&](TdxfmReportTitleProperties* D) {
    EXPECT_TRUE(D->chbxTransparent->GetChecked());
    EXPECT_FALSE(D->ccbxColor->GetEnabled());
    AdvanceClock(1000);
    sxtest::ClickAt(D->lblTransparent, 4, 4);
  }, [&](TdxfmReportTitleProperties* D) {
    EXPECT_FALSE(D->chbxTransparent->GetChecked());
    EXPECT_TRUE(D->ccbxColor->GetEnabled());
    D->cbxMode->SetItemIndex(1);
    // The index was set from code, so the change handler is run by hand. Index 1 comes back below
    // as tmOnFirstPage, and index 2 of the alignment box as taRight.
    D->TitleChanged(D->cbxMode);
    D->cbxTextAlignX->SetItemIndex(2);
    D->pctlMain->SetActivePage(D->tshText);
    D->memText->SetText("New title");
    D->btnOK->Click();
  }});
  EXPECT_TRUE(Result);
  EXPECT_FALSE(Title.GetTransparent());
  EXPECT_EQ(Title.GetMode(), tmOnFirstPage);
  EXPECT_EQ(Title.GetTextAlignX(), taRight);
  EXPECT_EQ(Title.GetText(), "New title");
}

TEST_F(ReportTitleTest, RestoreDefaultsThenOkGivesTheDefaults) {
  TdxReportTitle Title;
  Title.SetText("Kept");
  Title.SetMode(tmNone);
  Title.SetTextAlignX(taLeft);
  const bool Result = Run(&Title, {[&](TdxfmReportTitleProperties* D) {
    D->pctlMain->SetActivePage(D->tshProperties);
    D->btnRestoreDefaults->Click();
    D->btnOK->Click();
  }});
  // A fresh title supplies the expected values, so the test follows the class if its defaults
  // change.
  TdxReportTitle Defaults;
  EXPECT_TRUE(Result);
  EXPECT_EQ(Title.GetMode(), Defaults.GetMode());
  EXPECT_EQ(Title.GetTextAlignX(), Defaults.GetTextAlignX());
}

TEST_F(ReportTitleTest, EscInsideTheMemoCancels) {
  TdxReportTitle Title;
  const bool Result = Run(&Title, {[&](TdxfmReportTitleProperties* D) {
    // The memo has the focus, so Escape first meets the control that is being typed in and still
    // has to cancel the dialog. The typed text is dropped and the title stays empty.
    D->memText->SetFocus();
    sxtest::Type("typed");
    sxtest::Key(VK_ESCAPE);
  }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(Title.GetText(), "");
}

TEST_F(ReportTitleTest, ANarrowPropertiesPageKeepsTheVerticalComboInside) {
  TdxReportTitle Title;
  Run(&Title, {[&](TdxfmReportTitleProperties* D) {
    D->pctlMain->SetActivePage(D->tshProperties);
    // The resize handler is called by hand for a narrow and a wide page. At both widths the right
    // edge of the vertical box must stay at least 7 pixels inside the page, and the two alignment
    // boxes must be equally wide.
    for (const Integer W : {400, 600}) {
      D->SetClientWidth(W);
      D->tshPropertiesResize(D->tshProperties);
      const Integer Right = D->cbxTextAlignY->GetLeft() + D->cbxTextAlignY->GetWidth();
      EXPECT_GE(D->tshProperties->ClientWidth() - Right, 7) << W;
      EXPECT_EQ(D->cbxTextAlignX->GetWidth(), D->cbxTextAlignY->GetWidth());
    }
    D->btnCancel->Click();
  }});
}

TEST_F(ReportTitleTest, ScreenshotMatchesTheReviewedGolden) {
  TdxReportTitle Title;
  Title.SetText("Annual report");
  // Changing the page is a step of its own, so the loop gets another turn before the second step
  // compares pixels.
  Run(&Title, {[&](TdxfmReportTitleProperties* D) { D->pctlMain->SetActivePage(D->tshProperties); },
               [&](TdxfmReportTitleProperties* D) {
                 // The sample points below go up to 13 in both directions, so the picture has to
                 // be present at its full width before they mean anything.
                 ASSERT_EQ(D->imgFont->GetPicture()->Width(), 16) << "the font line's picture";
                 auto Points = Corners({D->cbxMode, D->pctlMain, D->edFont, D->btnFont, D->cbxTextAlignX,
                                        D->cbxTextAlignY, D->btnOK, D->btnCancel});
                 // Seven lines, 1 to 13 in steps of 2, with five points on each, 1 to 13 in steps
                 // of 3, give 35 samples spread over the inside of the small picture.
                 for (Integer Y = 1; Y < 15; Y += 2)
                   for (Integer X = 1; X < 15; X += 3) Points.push_back({D->imgFont, TPoint{X, Y}});
                 dlgtest::CompareWithGolden(D, "report_title.png", Points);
                 D->btnCancel->Click();
               }});
}

}  // namespace
