// The page setup dialog, opened through the print styles' entry point and
// driven by keyboard and mouse.
#include <cmath>

#include "preview/control/dxPreVwMargins.h"
#include "preview/dialogs/DialogsTestSupport.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxfmClrPalette.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "printing/device/dxPrnPg.h"

namespace {

using dlgtest::Corners;
using dlgtest::DialogTest;
using dlgtest::Drive;

// Runs page setup on the fixture's style. Each test passes a list of steps, and the members keep
// what the dialog reported after it has closed.
class PageSetupTest : public DialogTest {
protected:
  // Opens the dialog on the style and runs the steps; answers the result.
  bool Run(std::vector<std::function<void(TdxfmPageSetupDialog*)>> Steps, Integer APage = 0) {
    // Each step is wrapped to receive the dialog under its own type. If another form is on top,
    // the assertion leaves just that wrapper, so the step is skipped and the test is marked as
    // failed. The step is captured by copy because the wrapper is called after the loop has ended.
    std::vector<std::function<void(TForm*)>> Wrapped;
    for (auto& S : Steps)
      Wrapped.push_back([S](TForm* F) {
        auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
        ASSERT_NE(D, nullptr) << "topmost: " << (F ? F->ClassName() : "none");
        S(D);
      });
    bool Result = false;
    // Preview and Print are filled in by the call. They are members so that a test can read them
    // after Run has returned.
    Drive([&] { Result = ExecutePageSetupDialog(Style, APage, true, true, Preview, Print); }, Wrapped);
    return Result;
  }
  // This is the page of the style itself, not of the copy the dialog edits. Inside a step it
  // therefore still holds the old values until OK is accepted.
  TdxPrinterPage* Page() const { return Style->GetPrinterPage(); }
  bool Preview = false, Print = false;
};

// The page stores lengths in thousandths, the spins show whole units with decimals: 1250 becomes
// 1.25.
double Units(Integer AThousandths) { return AThousandths / 1000.0; }

TEST_F(PageSetupTest, TheEntryPointOpensTheDialogOnTheStyle) {
  const bool Result = Run({[&](TdxfmPageSetupDialog* D) {
    EXPECT_EQ(D->GetCaption(), "Page Setup: Plain");
    EXPECT_EQ(D->edStyleName->GetText(), "Plain");
    EXPECT_TRUE(D->btnPreview->GetVisible());
    EXPECT_TRUE(D->btnPrint->GetVisible());
    EXPECT_FALSE(D->btnHelp->GetVisible());
    EXPECT_EQ(D->pctlMain->GetActivePageIndex(), 0);
    EXPECT_GT(D->lbxPaperTypes->GetItems()->GetCount(), 0);
    // The spins must open on the style's own values, converted to units.
    EXPECT_DOUBLE_EQ(D->seTop->GetValue(), Units(Page()->GetMargins().Top));
    EXPECT_DOUBLE_EQ(D->seHeader->GetValue(), Units(Page()->GetHeader()));
    EXPECT_FALSE(D->InvalidMargins());
    D->btnCancel->Click();
  }});
  EXPECT_FALSE(Result);
  EXPECT_FALSE(Preview);
  EXPECT_FALSE(Print);
}

TEST_F(PageSetupTest, ScreenshotsOfTheFourPagesMatchTheReviewedGoldens) {
  // Puts some text into the footer, so the picture of the header and footer page shows more than
  // empty memos.
  Page()->GetPageFooter()->GetCenterTitle()->SetText("[Page #]");
  const char* Names[] = {"page_setup_page.png", "page_setup_margins.png", "page_setup_header_footer.png",
                         "page_setup_scaling.png"};
  std::vector<std::function<void(TdxfmPageSetupDialog*)>> Steps;
  // One step for each page, and the index is also the number of the page expected. It is captured
  // by value, because the steps run after the loop variable is gone.
  for (Integer I = 0; I < 4; ++I)
    Steps.push_back([&, I](TdxfmPageSetupDialog* D) {
      ASSERT_EQ(D->pctlMain->GetActivePageIndex(), I);
      auto Points = Corners({D->pctlMain, D->btnOK, D->btnCancel, D->btnPreview, D->btnPrint});
      // A control is added when the page on show is its parent or its parent's parent. Controls of
      // the other pages are hidden, and their points would hit whatever is drawn there instead.
      TTabSheet* Sheet = D->pctlMain->GetActivePage();
      for (TControl* C : {static_cast<TControl*>(D->gbxPaper), static_cast<TControl*>(D->pnlMargins),
                          static_cast<TControl*>(D->prvMargins), static_cast<TControl*>(D->memHF[4]),
                          static_cast<TControl*>(D->seScaleFactor)})
        if (C->GetParent() == Sheet || C->GetParent()->GetParent() == Sheet)
          for (auto& P : Corners({C})) Points.push_back(P);
      dlgtest::CompareWithGolden(D, Names[I], Points);
      // The page is turned at the end of a step, so the new page is there when the next step takes
      // its picture. The fourth step closes the dialog instead.
      if (I < 3)
        D->pctlMain->SelectNextPage(true);
      else
        D->btnCancel->Click();
    });
  Run(Steps);
}

TEST_F(PageSetupTest, CancelLeavesTheStyleUntouchedAfterManyEdits) {
  // Copies taken before the dialog opens, to compare with the style after Cancel.
  const TRect Margins = Page()->GetMargins();
  const auto Orientation = Page()->GetOrientation();
  Run({[&](TdxfmPageSetupDialog* D) {
    D->rbtnLandscape->SetChecked(true);
    D->chbxShading->SetChecked(true);
    D->pctlMain->SetActivePage(D->tshMargins);
    D->seTop->SetValue(2);
    // Setting the spin from code doesn't leave the field, so the exit handler is called to make
    // the dialog take the new margin. Without it there would be no margin edit for Cancel to undo.
    D->MarginExit(D->seTop);
    D->memHF[0]->SetText("left");
    D->btnCancel->Click();
  }});
  EXPECT_EQ(Page()->GetMargins(), Margins);
  EXPECT_EQ(Page()->GetOrientation(), Orientation);
  EXPECT_FALSE(Page()->GrayShading);
  // The text typed into the first memo belongs to the left part of the header, so that title must
  // still have no lines.
  EXPECT_EQ(Page()->GetPageHeader()->GetLeftTitle()->GetCount(), 0);
}

TEST_F(PageSetupTest, LandscapeExchangesTheSizeSpinsAndReachesTheStyleOnOK) {
  // Size and limits are remembered across the steps, because the exchange can be seen only after
  // the click has been handled.
  double W = 0, H = 0, MaxW = 0, MaxH = 0;
  const bool Result = Run({[&](TdxfmPageSetupDialog* D) {
    W = D->sePaperWidth->GetValue(), H = D->sePaperHeight->GetValue();
    MaxW = D->sePaperWidth->GetMaxValue(), MaxH = D->sePaperHeight->GetMaxValue();
    // The style must start in portrait with different sides. With equal sides, the exchange
    // checked below would prove nothing.
    ASSERT_LT(W, H);
    sxtest::ClickAt(D->rbtnLandscape, 6, 8);
  }, [&](TdxfmPageSetupDialog* D) {
    EXPECT_DOUBLE_EQ(D->sePaperWidth->GetValue(), H);
    EXPECT_DOUBLE_EQ(D->sePaperHeight->GetValue(), W);
    // The limits change places together with the values. If they stayed, the long side could
    // exceed the limit meant for the short one.
    EXPECT_DOUBLE_EQ(D->sePaperWidth->GetMaxValue(), MaxH);
    EXPECT_DOUBLE_EQ(D->sePaperHeight->GetMaxValue(), MaxW);
    EXPECT_EQ(D->prvMargins->GetOrientation(), ppoLandscape);
    D->btnOK->Click();
  }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(Page()->GetOrientation(), poLandscape);
}

// The remaining choices of the four pages, each clicked as the user does,
// reach the style on OK.
TEST_F(PageSetupTest, ThePagesChoicesReachTheStyleOnOk) {
  TDialogScript Fonts;
  // One font answer is queued for each of the two font buttons, both with the same font, so header
  // and footer can be checked in one loop.
  TDialogFont Big;
  Big.Name = "Courier New";
  Big.Size = 15;
  Fonts.ThenFont(Big).ThenFont(Big);
  // Stays at -1 when the paper source list is disabled or has a single entry. The check at the end
  // is then left out, so the test doesn't depend on the printer having several bins.
  Integer LastBin = -1;
  // A click waits in the input queue until the step ends: each step clicks
  // and the next one turns the page.
  const bool Result = Run({[&](TdxfmPageSetupDialog* D) {
    if (D->cbxPaperSource->GetEnabled() && D->cbxPaperSource->GetItems()->GetCount() > 1) {
      // Each entry carries its bin number in the item's object slot, stored as a number and not as
      // a real object. The last entry is taken.
      LastBin = Integer(reinterpret_cast<std::intptr_t>(
          D->cbxPaperSource->GetItems()->GetObjects(D->cbxPaperSource->GetItems()->GetCount() - 1)));
      D->cbxPaperSource->SetItemIndex(D->cbxPaperSource->GetItems()->GetCount() - 1);
      // The index was set from code, so the change event is raised by hand.
      D->cbxPaperSource->OnChange(D->cbxPaperSource);
    }
    sxtest::ClickAt(D->rbtnDownThenOver, 6, 8);
  }, [&](TdxfmPageSetupDialog* D) { D->pctlMain->SetActivePage(D->tshMargins); },
  [&](TdxfmPageSetupDialog* D) { sxtest::ClickAt(D->chbxCenterHorz, 6, 8); },
  [&](TdxfmPageSetupDialog* D) { sxtest::ClickAt(D->chbxCenterVert, 6, 8); },
  [&](TdxfmPageSetupDialog* D) { D->pctlMain->SetActivePage(D->tshHeaderFooter); },
  [&](TdxfmPageSetupDialog* D) {
    sxtest::ClickAt(D->chbxReverse, 6, 8);
    D->btnHeaderFont->Click();
    D->btnFooterFont->Click();
  }, [&](TdxfmPageSetupDialog* D) { D->pctlMain->SetActivePage(D->tshScaling); },
  [&](TdxfmPageSetupDialog* D) { sxtest::ClickAt(D->rbtnFitTo, 6, 8); },
  [&](TdxfmPageSetupDialog* D) {
    // Checked one step after the click on Fit To, when the click has been handled and the focus
    // has moved.
    EXPECT_EQ(D->GetActiveControl(), D->seFitWide) << "Fit To focuses its spin";
    D->seFitWide->SetValue(2);
    D->btnOK->Click();
  }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(Page()->PageOrder, poDownThenOver);
  EXPECT_TRUE(Page()->CenterOnPageH);
  EXPECT_TRUE(Page()->CenterOnPageV);
  EXPECT_TRUE(Page()->ReverseTitlesOnEvenPages);
  EXPECT_EQ(Page()->ScaleMode, smFit);
  EXPECT_EQ(Page()->GetFitToPagesByWide(), 2);
  for (TCustomdxPageObject* T : {static_cast<TCustomdxPageObject*>(Page()->GetPageHeader()),
                          static_cast<TCustomdxPageObject*>(Page()->GetPageFooter())}) {
    EXPECT_EQ(T->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(T->GetFont()->GetSize(), 15);
  }
  // Nothing left in the queue means that both font dialogs were opened and each took its answer.
  EXPECT_EQ(Fonts.Pending(), 0u) << "both font buttons asked";
  if (LastBin >= 0) {
    EXPECT_EQ(Page()->GetPaperSource(), LastBin);
  }
}

TEST_F(PageSetupTest, OneSectionModeShowsOnlyTheLeftMemos) {
  TdxPageSetupDialog Dialog(nullptr);
  Dialog.SetPrintStyle(Style);
  Dialog.HFMode = hfmOneSection;
  // Page index 2 is the header and footer page, confirmed by the first check in the step.
  Dialog.SetActivePageIndex(2);
  std::vector<std::function<void(TForm*)>> Steps{[&](TForm* F) {
    auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->pctlMain->GetActivePage(), D->tshHeaderFooter);
    // The memos are ordered left, centre, right, first for the header (0 to 2) and then for the
    // footer (3 to 5). With one section just 0 and 3 remain.
    const bool Visible[6] = {true, false, false, true, false, false};
    for (Integer I = 0; I < 6; ++I) EXPECT_EQ(D->memHF[I]->GetVisible(), Visible[I]) << I;
    D->btnCancel->Click();
  }};
  Drive([&] { Dialog.Execute(); }, Steps);
  // The component still names the page after the dialog has closed.
  EXPECT_EQ(Dialog.GetActivePageIndex(), 2);
}

TEST_F(PageSetupTest, AThreePartAutoTextEntryFillsTheFooterMemos) {
  // All six titles are emptied, so text found in the memos later must come from the AutoText
  // entry.
  for (TCustomdxPageObject* O : {static_cast<TCustomdxPageObject*>(Page()->GetPageFooter()),
                                 static_cast<TCustomdxPageObject*>(Page()->GetPageHeader())})
    for (TStrings* T : {O->GetLeftTitle(), O->GetCenterTitle(), O->GetRightTitle()}) T->Clear();
  // Removes the existing entries, so the one added next is the first in the menu.
  Manager->GetAutoHFTextEntries()->Clear();
  // The commas divide the entry into its left, centre and right parts. The middle part keeps its
  // two fields and the words between them as one text.
  Manager->GetAutoHFTextEntries()->Add("Left part, [Page #] of [Total Pages], Right part");
  const bool Result = Run(
      {[&](TdxfmPageSetupDialog* D) {
         ASSERT_TRUE(D->tshHeaderFooter->GetTabVisible());
         D->pctlMain->SetActivePage(D->tshHeaderFooter);
       },
       [&](TdxfmPageSetupDialog* D) { sxtest::ClickAt(D->memHF[3], 10, 10); },
       [&](TdxfmPageSetupDialog* D) {
         // The entry goes to the part that has the focus. The click put it in the footer's left
         // memo, so the three footer memos are filled and the header stays empty.
         ASSERT_EQ(D->GetActiveControl(), D->memHF[3]);
         // The AutoText button's popup item for the first entry.
         TMenuItem* Item = nullptr;
         // The popup menu is found among the components the tool bar owns. The search ends as soon
         // as a menu has yielded an item, and that menu's first item is taken.
         for (Integer I = 0; I < D->tbrFunctions->ComponentCount() && !Item; ++I)
           if (auto* Popup = dynamic_cast<TPopupMenu*>(D->tbrFunctions->Components(I)))
             Item = Popup->Items()->Count() > 0 ? Popup->Items()->Items(0) : nullptr;
         ASSERT_NE(Item, nullptr) << "no AutoText entries on the tool bar";
         Item->Click();
         // Blanks around the parts, such as those after the commas, are not part of what is
         // checked here.
         EXPECT_EQ(Trim(D->memHF[3]->GetText()), "Left part");
         EXPECT_EQ(Trim(D->memHF[4]->GetText()), "[Page #] of [Total Pages]");
         EXPECT_EQ(Trim(D->memHF[5]->GetText()), "Right part");
         EXPECT_EQ(D->memHF[0]->GetText(), "");
         D->btnOK->Click();
       }});
  EXPECT_TRUE(Result);
  // Read from the style itself after OK, this time without trimming.
  EXPECT_EQ(Page()->GetPageFooter()->GetCenterTitle()->GetStrings(0), "[Page #] of [Total Pages]");
}

TEST_F(PageSetupTest, FixAndRestoreOriginalRepairTheMargins) {
  // Kept for the comparison after Restore Original.
  const TRect M = Page()->GetMargins();
  Run({[&](TdxfmPageSetupDialog* D) {
    D->pctlMain->SetActivePage(D->tshMargins);
    // Header 2 with the top margin below it breaks the rules.
    D->seHeader->SetValue(2);
    // The check of the margins hangs on leaving the field, so the exit handler is called after the
    // value is set.
    D->MarginExit(D->seHeader);
    EXPECT_TRUE(D->InvalidMargins());
    EXPECT_TRUE(D->btnFix->GetEnabled());
    EXPECT_TRUE(D->wpMargins->GetState());
    EXPECT_EQ(D->wpMargins->GetHint(), "One or more margins has invalid values");
    D->btnFix->Click();
    EXPECT_FALSE(D->InvalidMargins());
    // Fix keeps the header at 2 and moves the top margin to it, the smallest top value that no
    // longer lies above the header.
    EXPECT_DOUBLE_EQ(D->seTop->GetValue(), 2);
    EXPECT_FALSE(D->btnFix->GetEnabled());
    // After Fix the margins are valid but differ from the style's, so Fix goes grey while Restore
    // Original stays available.
    EXPECT_TRUE(D->btnRestoreOriginal->GetEnabled());
    D->btnRestoreOriginal->Click();
    EXPECT_DOUBLE_EQ(D->seTop->GetValue(), Units(M.Top));
    // The style still holds its old header, because nothing has been accepted yet. It can
    // therefore serve as the expected value here.
    EXPECT_DOUBLE_EQ(D->seHeader->GetValue(), Units(Page()->GetHeader()));
    EXPECT_DOUBLE_EQ(D->seLeft->GetValue(), Units(M.Left));
    D->btnCancel->Click();
  }});
}

TEST_F(PageSetupTest, CloseOnInvalidMarginsKeepsTheDialogOpenAtTheFailingSpin) {
  const TRect M = Page()->GetMargins();
  TDialogScript Answers;
  Answers.Then(mrCancel);  // "Close" in the three-button box
  // The checks that matter sit in the second step. If OK closed the dialog after all, that step
  // would not run and its checks would be lost unnoticed, so the flag proves that it did.
  bool SecondStepRan = false;
  const bool Result = Run({[&](TdxfmPageSetupDialog* D) {
                             D->pctlMain->SetActivePage(D->tshMargins);
                             D->seHeader->SetValue(2);
                             D->MarginExit(D->seHeader);
                             // OK is pressed from another page, so the test can see that the
                             // dialog turns back to the margins by itself.
                             D->pctlMain->SetActivePage(D->tshPage);
                             D->btnOK->Click();
                           },
                           [&](TdxfmPageSetupDialog* D) {
                             SecondStepRan = true;
                             ASSERT_EQ(Answers.Asked().size(), 1u);
                             EXPECT_NE(Answers.Asked()[0].Text.find("invalid values"), AnsiString::npos);
                             EXPECT_EQ(D->pctlMain->GetActivePage(), D->tshMargins);
                             // The header was edited, but the top margin is the value found to be
                             // out of order, and so its spin gets the focus.
                             EXPECT_EQ(D->GetActiveControl(), D->seTop);
                             D->btnCancel->Click();
                           }});
  EXPECT_TRUE(SecondStepRan);
  EXPECT_FALSE(Result);
  EXPECT_EQ(Page()->GetMargins(), M);
}

TEST_F(PageSetupTest, ASystemColourChangeRepaintsTheMarginsSampleOnItsPage) {
  // Whether the sample waits for a repaint after the form hears of new
  // system colours.
  auto RepaintsOnChange = [](TdxfmPageSetupDialog* D) {
    // Clears any repaint already waiting, so an update region found afterwards was caused by the
    // message sent below.
    ValidateRect(D->prvMargins->Handle(), nullptr);
    TRect R{};
    SendMessageA(D->Handle(), WM_SYSCOLORCHANGE, 0, 0);
    // GetUpdateRect answers nonzero when some part of the window waits for painting. The last
    // argument keeps it from erasing the background.
    return GetUpdateRect(D->prvMargins->Handle(), &R, FALSE) != FALSE;
  };
  // The page is turned in a step of its own, so the sample is on show before its repaint is
  // tested.
  Run({[&](TdxfmPageSetupDialog* D) { D->pctlMain->SetActivePage(D->tshMargins); },
       [&](TdxfmPageSetupDialog* D) {
         EXPECT_TRUE(RepaintsOnChange(D)) << "on the Margins page";
         D->pctlMain->SetActivePage(D->tshPage);
         // The same message must leave the sample alone while its page is hidden.
         EXPECT_FALSE(RepaintsOnChange(D)) << "on another page";
         D->btnCancel->Click();
       }});
}

TEST_F(PageSetupTest, DraggingTheHeaderPastTheTopMarginMovesTheTopMargin) {
  const bool Result = Run({[&](TdxfmPageSetupDialog* D) {
                             D->pctlMain->SetActivePage(D->tshMargins);
                           },
                           [&](TdxfmPageSetupDialog* D) {
                             // The positions of the lines are read from the sample itself, so the
                             // drag doesn't depend on its scale.
                             TdxPreviewPageMargin* Header = D->prvMargins->GetMargins()->Header();
                             TdxPreviewPageMargin* Top = D->prvMargins->GetMargins()->Top();
                             const Integer HeaderY = Header->LineBounds().Top, TopY = Top->LineBounds().Top;
                             ASSERT_LT(HeaderY, TopY);
                             const Integer X = D->prvMargins->GetWidth() / 2;
                             // The drag ends 12 pixels below the top margin's line, so the header
                             // would overtake it. The x position in the middle of the sample is
                             // used for both ends.
                             sxtest::DragFromTo(D->prvMargins, {X, HeaderY}, {X, TopY + 12}, 6);
                           },
                           [&](TdxfmPageSetupDialog* D) {
                             // The style's page still has the old top margin at this point, so the
                             // header is compared with the place it was dragged past.
                             EXPECT_GT(D->seHeader->GetValue(), Units(Page()->GetMargins().Top));
                             EXPECT_DOUBLE_EQ(D->seTop->GetValue(), D->seHeader->GetValue());
                             D->btnOK->Click();
                           }});
  EXPECT_TRUE(Result);
  // The margin was pushed along with the header, so both reach the style with the same value.
  EXPECT_EQ(Page()->GetHeader(), Page()->GetMargins().Top);
}

TEST_F(PageSetupTest, DisabledPreviewAndPrintStayDisabledAfterRefreshes) {
  TdxPageSetupDialog Dialog(nullptr);
  Dialog.SetPrintStyle(Style);
  // The two buttons are disabled through the component's settings, before the dialog is built.
  Dialog.ButtonsEnabled.Exclude(psbPreview);
  Dialog.ButtonsEnabled.Exclude(psbPrint);
  Drive([&] { Dialog.Execute(); }, {[&](TForm* F) {
          auto* D = dynamic_cast<TdxfmPageSetupDialog*>(F);
          ASSERT_NE(D, nullptr);
          EXPECT_FALSE(D->btnPreview->GetEnabled());
          // Margin checks and fixes refresh the buttons.
          D->seHeader->SetValue(2);
          D->MarginExit(D->seHeader);
          // The header at 2 makes the margins invalid and this repairs them, so the button states
          // are worked out anew both ways. Neither pass may enable what the component has
          // disabled.
          D->FixClick(D->btnFix);
          EXPECT_FALSE(D->btnPreview->GetEnabled());
          EXPECT_FALSE(D->btnPrint->GetEnabled());
          D->btnCancel->Click();
        }});
}

TEST_F(PageSetupTest, PreviewAndPrintCloseWithOkAndMakeTheStyleCurrent) {
  // A second style is made current, so that a change to the edited style can be noticed.
  TBasedxPrintStyle* Other = Manager->AddStyle(TdxPSPrintStyle::StaticClass());
  Manager->SetCurrentStyle(Other);
  for (const bool UsePrint : {false, true}) {
    SCOPED_TRACE(UsePrint ? "Print" : "Preview");
    // Needed in each round: the first one leaves the edited style current, and the second would
    // then pass without any change.
    Manager->SetCurrentStyle(Other);
    const bool Result = Run({[&](TdxfmPageSetupDialog* D) { (UsePrint ? D->btnPrint : D->btnPreview)->Click(); }});
    EXPECT_TRUE(Result);
    // The flag of the button pressed must be set and the other one clear, also in the second
    // round, where Preview is still true from the first.
    EXPECT_EQ(Print, UsePrint);
    EXPECT_EQ(Preview, !UsePrint);
    EXPECT_EQ(Manager->GetCurrentStyle(), Style);
  }
}

TEST_F(PageSetupTest, ANameAnotherStyleUsesKeepsTheDialogOpen) {
  TBasedxPrintStyle* Other = Manager->AddStyle(TdxPSPrintStyle::StaticClass());
  // Differs from the name typed below in letter case alone, which shows that names are compared
  // without regard to case.
  Other->SetStyleCaption("Taken");
  TDialogScript Answers;
  // Answers the message about the name. The dialog itself stays open, so a second step can correct
  // it.
  Answers.Then(mrOk);
  Run({[&](TdxfmPageSetupDialog* D) {
         D->edStyleName->SetText("TAKEN");
         D->btnOK->Click();
       },
       [&](TdxfmPageSetupDialog* D) {
         ASSERT_EQ(Answers.Asked().size(), 1u);
         EXPECT_EQ(Answers.Asked()[0].Text, "The style name \"TAKEN\" already exists. Please supply another name.");
         EXPECT_EQ(D->GetActiveControl(), D->edStyleName);
         // With a free name the same OK goes through and the caption reaches the style.
         D->edStyleName->SetText("Fresh");
         D->btnOK->Click();
       }});
  EXPECT_EQ(Style->GetStyleCaption(), "Fresh");
}

TEST_F(PageSetupTest, APageSetupSurvivesTheStyleFile) {
  const bool Result = Run({[&](TdxfmPageSetupDialog* D) { sxtest::ClickAt(D->rbtnLandscape, 6, 8); },
                           [&](TdxfmPageSetupDialog* D) {
    D->pctlMain->SetActivePage(D->tshHeaderFooter);
    D->memHF[4]->SetText("[Page #] of [Total Pages]");
    // The memo's text was set from code, so its exit handler is called to hand it to the edited
    // copy.
    D->MemoExit(D->memHF[4]);
    D->pctlMain->SetActivePage(D->tshMargins);
    D->seLeft->SetValue(1.25);
    D->MarginExit(D->seLeft);
    D->btnOK->Click();
  }});
  ASSERT_TRUE(Result);
  const AnsiString Path = File("styles.dat");
  Manager->SaveToFile(Path);
  // A separate owner keeps the loaded manager apart from the fixture's own and frees it at the end
  // of the test.
  TComponent Other(nullptr);
  auto* Loaded = new TdxPrintStyleManager(&Other);
  Loaded->SetName("Manager");
  Loaded->LoadFromFile(Path);
  ASSERT_EQ(Loaded->Count(), 1);
  TdxPrinterPage* P = Loaded->Styles(0)->GetPrinterPage();
  EXPECT_EQ(P->GetOrientation(), poLandscape);
  EXPECT_EQ(P->GetMargins(), Page()->GetMargins());
  // The 1.25 entered in the dialog, in thousandths. Checking the number itself guards against a
  // loss that would affect saving and comparing alike.
  EXPECT_EQ(P->GetMargins().Left, 1250);
  EXPECT_EQ(P->GetPageFooter()->GetCenterTitle()->GetStrings(0), "[Page #] of [Total Pages]");
  // Goes beyond the single values above and compares the two pages as a whole.
  EXPECT_TRUE(P->IsEqual(Page()));
}

}  // namespace

namespace {

// The background buttons drop the colour palette down under themselves; the
// choice reaches the part's background and the button's glyph, and the
// style on OK.
TEST_F(PageSetupTest, TheBackgroundButtonsChooseFromThePaletteAndShowTheChoice) {
  struct TCase {
    const char* What;
    bool Footer;
    // Tags run along rows of eight: column 5 in row 3 gives 5 + 24 = 29, and column 0 in row 4
    // gives 32.
    Integer Tag;  // the palette button: -1 no fill
    TdxBackgroundMode Mode;
    // Colours are written with blue in the highest byte and red in the lowest. 0xCE9EFF is
    // therefore full red with some green and more blue, and 0xFFCF00 has no red at all.
    TColor Colour;
  };
  const TCase Cases[] = {
      {"rose in the footer", true, 0 + 4 * 8, bmBrush, TColor(0xCE9EFF)},
      {"sky blue in the header", false, 5 + 3 * 8, bmBrush, TColor(0xFFCF00)},
      {"no fill in the header", false, -1, bmNone, clWhite},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxBackground* Target = C.Footer ? Page()->GetPageFooter()->GetBackground() : Page()->GetPageHeader()->GetBackground();
    // Each case starts from a yellow brush, a colour that none of them chooses, so a button that
    // isn't updated can be told from one that is.
    Target->GetBrush()->SetColor(TColor(0x00FFFF));
    Target->SetMode(bmBrush);
    TBitBtn* Button = nullptr;
    const bool Result = Run(
        {[&](TdxfmPageSetupDialog* D) { D->pctlMain->SetActivePage(D->tshHeaderFooter); },
         [&](TdxfmPageSetupDialog* D) {
           Button = C.Footer ? D->btnFooterBackground : D->btnHeaderBackground;
           ASSERT_NE(Button->GetGlyph(), nullptr);
           // Yellow, as the part's background is now.
           EXPECT_EQ(ColorToRGB(Button->GetGlyph()->Canvas()->GetPixel(40, 10)), ColorToRGB(TColor(0x00FFFF)));
           sxtest::ClickAt(Button, 20, 10);
         },
         [&](TdxfmPageSetupDialog*) {
           TdxfmColorPalette* P = nullptr;
           // The palette is a form of its own, so it is looked up among the visible forms on the
           // screen.
           for (Integer I = Screen->FormCount() - 1; I >= 0 && !P; --I)
             if (auto* F = dynamic_cast<TdxfmColorPalette*>(Screen->Forms(I)); F && F->GetVisible()) P = F;
           ASSERT_NE(P, nullptr) << "the palette is not shown";
           // The lower left corner of the button in screen coordinates, where the palette's upper
           // left corner has to be.
           const TPoint Under = Button->ClientToScreen(TPoint{0, Button->GetHeight()});
           EXPECT_EQ(P->GetLeft(), Under.X);
           EXPECT_EQ(P->GetTop(), Under.Y);
           P->ButtonOfTag(C.Tag)->Click();
           // The palette waits for a message before it looks at its outcome.
           PostMessageA(P->Handle(), WM_NULL, 0, 0);
         },
         [&](TdxfmPageSetupDialog* D) {
           EXPECT_EQ(Target->GetMode(), bmBrush) << "the source style waits for OK";
           // The choice goes into the dialog's working copy at once, while the style's own
           // background keeps its yellow until OK.
           TdxBackground* Copy = C.Footer ? D->StyleCopy()->GetPrinterPage()->GetPageFooter()->GetBackground()
                                          : D->StyleCopy()->GetPrinterPage()->GetPageHeader()->GetBackground();
           EXPECT_EQ(Copy->GetMode(), C.Mode);
           const TColor Glyph = Button->GetGlyph()->Canvas()->GetPixel(40, 10);
           if (C.Mode == bmBrush) {
             EXPECT_EQ(ColorToRGB(Glyph), ColorToRGB(C.Colour));
           } else {
             // Without a fill there is no chosen colour to expect, so it is enough that the yellow
             // is gone.
             EXPECT_NE(ColorToRGB(Glyph), ColorToRGB(TColor(0x00FFFF)));
           }
           // The picture is taken in the footer case, which runs first, before any case has
           // changed the header's background.
           if (C.Footer) {
             auto Points = dlgtest::Corners({D->pctlMain, D->btnHeaderBackground, D->btnFooterBackground});
             for (TControl* B : {static_cast<TControl*>(D->btnHeaderBackground), static_cast<TControl*>(D->btnFooterBackground)})
               for (Integer X = 90; X < 150; X += 6) Points.push_back({B, TPoint{X, 16}});
             dlgtest::CompareWithGolden(D, "page_setup_backgrounds.png", Points);
           }
           D->btnOK->Click();
         }});
    EXPECT_TRUE(Result);
    EXPECT_EQ(Target->GetMode(), C.Mode);
    if (C.Mode == bmBrush) {
      // The colour is compared for a brush alone. In the case without a fill the mode says all
      // that counts.
      EXPECT_EQ(Target->GetBrush()->GetColor(), C.Colour);
    }
  }
}

}  // namespace

namespace {

// A form holding a style manager, its style and a page setup dialog
// component whose events the form handles.
class TPageSetupHostForm : public TForm {
  SX_CLASS(TPageSetupHostForm, TForm)
public:
  explicit TPageSetupHostForm(TComponent* AOwner) : TForm(AOwner) {}
  // Publishing the handlers under their names lets a form description store an event as a method
  // name and find the method again when it is read.
  static void Published(TPublished<TPageSetupHostForm>& P) {
    P.Method("PageSetupClose", &TPageSetupHostForm::PageSetupClose);
    P.Method("PageSetupShow", &TPageSetupHostForm::PageSetupShow);
    P.Method("PageSetupCustomDrawPreview", &TPageSetupHostForm::PageSetupCustomDrawPreview);
  }
  // The handlers are empty because the tests look at whether they are attached and written, not at
  // what they do.
  void PageSetupClose(TObject*) {}
  void PageSetupShow(TObject*) {}
  void PageSetupCustomDrawPreview(TBasedxPrintStyle*, TCanvas*, TRect, TRect, TRect, TRect) {}
};

// What the component publishes, below what every component does.
TEST(TdxPageSetupDialog, PublishesTheDialogsSettingsAndEvents) {
  std::vector<AnsiString> Own;
  const auto& Base = TComponent::StaticClass()->Properties();
  // Properties inherited from TComponent are recognised by their shared description records and
  // left out. The rest is compared as a sequence, so the order in which they are published counts
  // too.
  for (const TPropInfo* P : TdxPageSetupDialog::StaticClass()->Properties())
    if (std::find(Base.begin(), Base.end(), P) == Base.end()) Own.push_back(P->Name);
  const std::vector<AnsiString> Want = {"ActivePageIndex", "ButtonsEnabled",      "ButtonsVisible", "HelpContext",
                                        "HFMode",          "OptionsEnabled",      "OptionsVisible", "PrintStyle",
                                        "Title",           "OnClose",             "OnCustomDrawPreview", "OnShow"};
  EXPECT_EQ(Own, Want);
}

class PageSetupComponentTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A description names its components by class, and reading it needs those classes registered.
    // Classes that are registered already are left alone, and the ones added here are remembered
    // so that TearDown removes no others.
    for (TClass C : {TPageSetupHostForm::StaticClass(), TdxPrintStyleManager::StaticClass(),
                     TdxPSPrintStyle::StaticClass(), TdxPageSetupDialog::StaticClass()})
      if (!GetClass(C->ClassName())) {
        RegisterClass(C);
        Registered.push_back(C);
      }
  }
  void TearDown() override {
    for (TClass C : Registered) UnRegisterClass(C);
    DialogTest::TearDown();
  }
  // A host with a manager, a style named Wide and the dialog component
  // "PageSetup" that the manager names as its page setup dialog.
  TPageSetupHostForm* MakeHost() {
    // The fixture's Owner frees the form if the test doesn't. The manager and the dialog belong to
    // the form in turn and go with it.
    auto* F = new TPageSetupHostForm(&Owner);
    F->SetName("PageSetupHost");
    auto* M = new TdxPrintStyleManager(F);
    M->SetName("Styles");
    TBasedxPrintStyle* S = M->AddStyle(TdxPSPrintStyle::StaticClass());
    S->SetName("Wide");
    S->SetStyleCaption("Wide");
    auto* D = new TdxPageSetupDialog(F);
    D->SetName("PageSetup");
    M->SetPageSetupDialog(D);
    return F;
  }
  // Finds the dialog by the name MakeHost gave it. The result is null if the form has no such
  // component.
  static TdxPageSetupDialog* DialogOf(TComponent* F) {
    return dynamic_cast<TdxPageSetupDialog*>(F->FindComponent("PageSetup"));
  }
  std::vector<TClass> Registered;
};

// Every published property set away from its default is written into the
// form description and read back equal; the description then writes out
// the same again. A component left at its defaults writes none of them.
TEST_F(PageSetupComponentTest, AFormDescriptionCarriesEveryPublishedProperty) {
  TPageSetupHostForm* F = MakeHost();
  const AnsiString Plain = ComponentToText(F);
  // "PrintStyle" is searched for with its equals sign, because the bare word also occurs in the
  // class name of the manager.
  for (const char* Name : {"ActivePageIndex", "Buttons", "HelpContext", "HFMode", "Options", "PrintStyle = ",
                           "Title", "OnClose", "OnShow", "OnCustomDrawPreview"})
    EXPECT_EQ(Plain.find(Name), AnsiString::npos) << Name << " in\n" << Plain;

  TdxPageSetupDialog* D = DialogOf(F);
  D->SetActivePageIndex(2);
  // The sets are chosen to differ from the defaults, since a property equal to its default would
  // not be written at all.
  D->ButtonsEnabled = {psbPreview};
  D->ButtonsVisible = {psbHelp, psbPrint};
  D->HelpContext = 4711;
  D->HFMode = hfmOneSection;
  D->OptionsEnabled = {psoMargins, psoHFText};
  D->OptionsVisible = {psoCenterOnPage, psoHFVertAlignment};
  D->SetPrintStyle(dynamic_cast<TBasedxPrintStyle*>(F->FindComponent("Wide")));
  D->SetTitle("Layout");
  D->OnClose = TNotifyEvent(F, &TPageSetupHostForm::PageSetupClose);
  D->OnShow = TNotifyEvent(F, &TPageSetupHostForm::PageSetupShow);
  D->OnCustomDrawPreview = TdxCustomDrawPreviewEvent(F, &TPageSetupHostForm::PageSetupCustomDrawPreview);
  const AnsiString Text = ComponentToText(F);
  SCOPED_TRACE(Text);
  // Sets are written in the order of their members, and the reference and the events as plain
  // names.
  for (const char* Line : {"ActivePageIndex = 2", "ButtonsEnabled = [psbPreview]", "ButtonsVisible = [psbHelp, psbPrint]",
                           "HelpContext = 4711", "HFMode = hfmOneSection", "OptionsEnabled = [psoMargins, psoHFText]",
                           "OptionsVisible = [psoCenterOnPage, psoHFVertAlignment]", "PrintStyle = Wide",
                           "Title = 'Layout'", "OnClose = PageSetupClose", "OnCustomDrawPreview = PageSetupCustomDrawPreview",
                           "OnShow = PageSetupShow", "PageSetupDialog = PageSetup"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line;

  // Read into a form of its own (beside the first, it would be renamed).
  std::unique_ptr<TPageSetupHostForm> Read(new TPageSetupHostForm(nullptr));
  TPageSetupHostForm* G = Read.get();
  TextToComponent(Text, G);
  TdxPageSetupDialog* E = DialogOf(G);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetActivePageIndex(), 2);
  EXPECT_EQ(E->ButtonsEnabled, TdxPageSetupDlgButtons{psbPreview});
  EXPECT_EQ(E->ButtonsVisible, (TdxPageSetupDlgButtons{psbHelp, psbPrint}));
  EXPECT_EQ(E->HelpContext, 4711);
  EXPECT_EQ(E->HFMode, hfmOneSection);
  EXPECT_EQ(E->OptionsEnabled, (TdxPageSetupDlgOptions{psoMargins, psoHFText}));
  EXPECT_EQ(E->OptionsVisible, (TdxPageSetupDlgOptions{psoCenterOnPage, psoHFVertAlignment}));
  ASSERT_NE(E->GetPrintStyle(), nullptr);
  // The reference must lead to the style inside the new form, not to the one of the same name in
  // the form that was written.
  EXPECT_EQ(E->GetPrintStyle(), G->FindComponent("Wide"));
  EXPECT_EQ(E->GetTitle(), "Layout");
  EXPECT_TRUE(E->OnClose.Assigned());
  EXPECT_TRUE(E->OnShow.Assigned());
  EXPECT_TRUE(E->OnCustomDrawPreview.Assigned());
  EXPECT_EQ(dynamic_cast<TdxPrintStyleManager*>(G->FindComponent("Styles"))->GetPageSetupDialog(), E);
  EXPECT_EQ(ComponentToText(G), Text) << "read and written back equal";
}

// The title: the default is not written, an assigned one is, and an
// assigned empty one survives through its "IsTitleAssigned" mark. The
// style a dialog names may go: the reference is cleared.
TEST_F(PageSetupComponentTest, TheTitleKeepsItsAssignedStateAndAGoneStyleIsForgotten) {
  struct TCase {
    // Null leaves SetTitle uncalled, which is not the same as assigning an empty string.
    const char* Title;  // nullptr: never assigned
    const char* Written;
    bool Assigned;
  };
  const TCase Cases[] = {
      {nullptr, nullptr, false},
      {"Page Setup", nullptr, true},  // the default text, assigned
      {"", "IsTitleAssigned = True", true},
      {"Pages", "Title = 'Pages'", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Title ? C.Title : "(unassigned)");
    TPageSetupHostForm* F = MakeHost();
    if (C.Title) DialogOf(F)->SetTitle(C.Title);
    const AnsiString Text = ComponentToText(F);
    // When nothing is to be written, the word "Title" must be missing altogether, which also rules
    // out the mark for an assigned title.
    if (C.Written) EXPECT_NE(Text.find(C.Written), AnsiString::npos) << Text;
    else EXPECT_EQ(Text.find("Title"), AnsiString::npos) << Text;
    // The first form is gone before the text is read, so the second one is built from the
    // description alone.
    delete F;
    std::unique_ptr<TPageSetupHostForm> G(new TPageSetupHostForm(nullptr));
    TextToComponent(Text, G.get());
    TdxPageSetupDialog* E = DialogOf(G.get());
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->GetTitle(), C.Title ? C.Title : "Page Setup");
    // The default text, assigned, is not written and reads back unassigned.
    EXPECT_EQ(E->IsTitleAssigned(), C.Assigned && C.Written != nullptr);
  }
  TPageSetupHostForm* F = MakeHost();
  TdxPageSetupDialog* D = DialogOf(F);
  D->SetPrintStyle(dynamic_cast<TBasedxPrintStyle*>(F->FindComponent("Wide")));
  // Deleting the style makes the dialog drop its reference, so it isn't left pointing at a freed
  // object.
  delete F->FindComponent("Wide");
  EXPECT_EQ(D->GetPrintStyle(), nullptr);
  EXPECT_FALSE(D->Execute()) << "without a style nothing opens";
  delete F;
}

}  // namespace
