// The standard preview window: opened by Print Preview when its class is
// registered last, its tool bar's sizes in both button sizes, the states
// its commands take from the link and the pages, the print-style drop-down
// and the keys that reach the zoom box.
#include <gtest/gtest.h>

#include "preview/windows/PreviewWindowTestSupport.h"
#include "platform/rtl/ShortCuts.h"
#include "preview/windows/dxPSPrVwStd.h"
#include "preview/windows/dxPSZoomCombo.h"
#include "printing/device/dxPrnDev.h"

namespace {
class StdPreviewTest : public PreviewWindowTest {
protected:
  // The printing system's start-up registers the standard window before
  // the bar-based one: with that one unregistered, Preview opens this one.
  void SetUp() override {
    PreviewWindowTest::SetUp();
    UnregisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
  }
  void TearDown() override {
    if (Printer && Printer->GetPreviewWindow()) Printer->DestroyPreviewWindow();
    Pump();
    RegisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
    PreviewWindowTest::TearDown();
  }
  TdxfmStdPreview* OpenStd(Integer APages = 12) {
    Std = dynamic_cast<TdxfmStdPreview*>(OpenPreview(APages));
    return Std;
  }
  TToolButton* B(const char* N) const { return Std->Button(N); }
  TdxfmStdPreview* Std = nullptr;
};
}  // namespace

TEST_F(StdPreviewTest, PreviewOpensTheStandardWindowWhenItsClassIsRegisteredLast) {
  ASSERT_NE(OpenStd(), nullptr);
  EXPECT_EQ(Std->ilToolBarSmall->Count(), 32);
  EXPECT_EQ(Std->ilStub->Count(), 2);
  EXPECT_EQ(Std->ilToolBarLarge->GetWidth(), 32);
  EXPECT_EQ(Std->GetMenu(), Std->MainMenu1);
  EXPECT_EQ(Std->Item("miFile")->GetCaption(), "&File");
  EXPECT_EQ(Std->Item("miZoomPercent100")->GetShortCut(), ShortCut(0xDC, TShiftState{ssCtrl}));
  EXPECT_EQ(B("tbReportDesigner")->GetHint(), "Design Report (Ctrl+D)");
  EXPECT_EQ(B("tbPrintDialog")->GetHint(), "Print Dialog (Ctrl+P)");
  EXPECT_EQ(B("tbHelp")->GetHint(), "Help Topics");
  EXPECT_EQ(B("tbPrint")->GetHint(), "Print (" + GetDefaultPrinterName() + ")");
  EXPECT_EQ(Std->ZoomCombo()->GetText(), "100%");
  EXPECT_EQ(Std->ZoomCombo()->GetDropDownCount(), 13);
  // Without an explorer the file commands open file dialogs.
  EXPECT_EQ(Std->Item("miFileSave")->GetCaption(), "&Save...");
  EXPECT_FALSE(Std->Item("miExplorer")->GetVisible());
  EXPECT_FALSE(B("tbViewExplorer")->GetVisible());
  // Registered again, the bar-based window is the one that opens.
  Printer->DestroyPreviewWindow();
  Pump();
  RegisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
  Window = Open();
  EXPECT_NE(Window, nullptr);
  Printer->DestroyPreviewWindow();
  Pump();
  UnregisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
}

TEST_F(StdPreviewTest, TheToolBarTakesTheSizesOfTheButtonSizeItShows) {
  ASSERT_NE(OpenStd(), nullptr);
  struct TCase {
    bool Large;
    Integer BarHeight, ButtonWidth, ButtonHeight, ZoomWidth, GlyphWidth;
  };
  const TCase Cases[] = {{false, 38, 25, 24, 140, 16}, {true, 54, 40, 40, 160, 32}, {false, 38, 25, 24, 140, 16}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Large);
    Std->SetLargeBtns(C.Large);
    Pump();
    EXPECT_EQ(Std->ToolBar->GetHeight(), C.BarHeight);
    EXPECT_EQ(B("tbPrint")->GetWidth(), C.ButtonWidth);
    EXPECT_EQ(B("tbPrint")->GetHeight(), C.ButtonHeight);
    EXPECT_EQ(Std->pnlZoomCbx->GetWidth(), C.ZoomWidth);
    EXPECT_EQ(Std->ZoomCombo()->GetWidth(), C.ZoomWidth);
    EXPECT_EQ(Std->ToolBar->GetImages()->GetWidth(), C.GlyphWidth);
    EXPECT_EQ(Std->ZoomCombo()->GetImages()->GetWidth(), C.GlyphWidth);
    EXPECT_EQ(Std->Item("miViewLargeTBtns")->GetChecked(), C.Large);
  }
  EXPECT_TRUE(Std->GetFlatCtrls());
  Std->pmiFlatBtnsClick(nullptr);
  EXPECT_FALSE(Std->ToolBar->GetFlat());
  EXPECT_FALSE(Std->ZoomCombo()->GetFlat());
}

TEST_F(StdPreviewTest, CommandStatesFollowThePageCountAndTheSelectedPage) {
  struct TCase {
    Integer Pages;
    bool Two, Four, Spin;
  };
  const TCase Cases[] = {{1, false, false, false}, {3, true, false, true}, {5, true, true, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Pages);
    ASSERT_NE(OpenStd(C.Pages), nullptr);
    EXPECT_EQ(B("tbTwoPage")->GetEnabled(), C.Two);
    EXPECT_EQ(B("tbFourPage")->GetEnabled(), C.Four);
    EXPECT_EQ(Std->ZoomCombo()->GetItemEnabled(10), C.Two) << "Two Pages";
    EXPECT_EQ(Std->ZoomCombo()->GetItemEnabled(11), C.Four) << "Four Pages";
    EXPECT_EQ(Std->ActivePage()->GetEnabled(), C.Spin);
    EXPECT_FALSE(B("tbGotoFirstPage")->GetEnabled()) << "on the first page";
    EXPECT_EQ(B("tbGotoLastPage")->GetEnabled(), C.Pages > 1);
    Std->GoToLastPage();
    Pump();
    EXPECT_FALSE(B("tbGotoNextPage")->GetEnabled()) << "on the last page";
    EXPECT_EQ(B("tbGotoPrevPage")->GetEnabled(), C.Pages > 1);
    EXPECT_EQ(Std->Item("miGoToPrevPage")->GetEnabled(), C.Pages > 1);
    Printer->DestroyPreviewWindow();
    Pump();
  }
}

TEST_F(StdPreviewTest, PageSetupBecomesADropDownListingTheStylesWithTheCurrentOneChecked) {
  Styles->AddStyle(TdxPSPrintStyle::StaticClass());
  ASSERT_NE(OpenStd(), nullptr);
  ASSERT_TRUE(Std->CanShowPrintStyles());
  EXPECT_EQ(B("tbPageSetup")->GetStyle(), tbsDropDown);
  EXPECT_EQ(B("tbPageSetup")->GetDropdownMenu(), Std->pmPrintStyles);
  EXPECT_EQ(B("tbPageSetup")->GetWidth(), 25 + TToolBar::DropDownArrowWidth);
  // Without a style manager the button is a plain one of the button width.
  Link->SetStyleManager(nullptr);
  Std->UpdateControls();
  EXPECT_EQ(B("tbPageSetup")->GetStyle(), tbsButton);
  EXPECT_EQ(B("tbPageSetup")->GetWidth(), 25);
  Link->SetStyleManager(Styles);
  Std->UpdateControls();
  Std->pmPrintStylesPopup(nullptr);
  TMenuItem* Items = Std->pmPrintStyles->Items();
  ASSERT_GE(Items->Count(), Styles->Count());
  Integer Checked = 0;
  for (Integer I = 0; I < Items->Count(); ++I) Checked += Items->Items(I)->GetChecked();
  EXPECT_EQ(Checked, 1);
}

TEST_F(StdPreviewTest, AltZTypedZoomAndEnterZoomAndGiveThePreviewTheFocus) {
  ASSERT_NE(OpenStd(), nullptr);
  Std->SetFocus();
  Pump();
  KeyChord('Z', false, false, true);
  ASSERT_EQ(GetFocus(), Std->ZoomCombo()->Handle());
  Std->ZoomCombo()->SelectAll();
  D().TypeText("150");
  Pump();
  KeyChord(VK_RETURN);
  EXPECT_EQ(Std->PreviewControl()->GetZoomFactor(), 150);
  EXPECT_EQ(GetFocus(), Std->PreviewControl()->Handle());
  EXPECT_EQ(Std->ZoomCombo()->GetText(), "150%");
}

TEST_F(StdPreviewTest, ThePrintButtonPrintsWithoutTheDialog) {
  ASSERT_NE(OpenStd(3), nullptr);
  ClickAt(B("tbPrint"), {5, 5});
  Pump();
  EXPECT_EQ(PdfPages(), 3);
}

TEST_F(StdPreviewTest, TheWindowLooksAsDrawn) {
  ASSERT_NE(OpenStd(), nullptr);
  Pump();
  const TRect R = WindowRect(Std);
  pvtest::ExpectScreenMatchesGolden("preview/periphery", R, "std-preview-small.png",
                                    {{8, 8}, {30, 12}, {400, 300}});
  Std->SetLargeBtns(true);
  Pump();
  pvtest::ExpectScreenMatchesGolden("preview/periphery", R, "std-preview-large.png",
                                    {{8, 8}, {30, 12}, {400, 300}});
}
