// The standard preview window: opened by Print Preview when its class is
// registered last, its tool bar's sizes in both button sizes, the states
// its commands take from the link and the pages, the print-style drop-down
// and the keys that reach the zoom box.
#include <gtest/gtest.h>

#include <functional>

#include "preview/windows/PreviewWindowTestSupport.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/win/Menus.h"
#include "preview/windows/dxPSPrVwStd.h"
#include "preview/windows/dxPSZoomCombo.h"
#include "printing/device/dxPrnDev.h"
#include "tests/printing/styles/StylesTestSupport.h"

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
  // Keys queued before the pump: the menu loop they start reads the rest.
  // A menu still open when they run out is closed and reported.
  bool Type(const std::vector<WORD>& AKeys) {
    for (WORD K : AKeys) {
      D().KeyDown(K);
      D().KeyUp(K);
    }
    bool LeftOpen = false;
    D().SetIdleHandler([&] {
      if (!TrackedMenu()) return false;
      LeftOpen = true;
      EndMenu();
      return true;
    });
    Pump();
    D().SetIdleHandler(nullptr);
    return !LeftOpen;
  }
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

// The main menu from the keyboard: Alt alone selects the bar, a title's
// mnemonic or the arrows open a menu, arrows move inside it and into a
// sub-menu, and an item's mnemonic or Enter runs it. The menus' items are
// drawn by the window (they carry glyphs), so their mnemonics must come
// from the items' captions, not from the system.
TEST_F(StdPreviewTest, TheMainMenuRunsItsCommandsFromTheKeyboard) {
  ASSERT_NE(OpenStd(), nullptr);
  TdxPreview* View = Std->PreviewControl();
  struct TCase {
    const char* Keys;  // what is typed
    std::vector<WORD> Typed;
    TdxPreviewZoomMode Mode;
    Integer Factor, Across, Down, Page;
  };
  const Integer Last = View->PageCount() - 1;
  const TCase Cases[] = {
      {"Alt V Z W: View, Zoom, Page Width", {VK_MENU, 'V', 'Z', 'W'}, pzmPageWidth, -1, -1, -1, 0},
      {"Alt V Z 1: View, Zoom, Percent 100", {VK_MENU, 'V', 'Z', '1'}, pzmNone, 100, -1, -1, 0},
      {"Alt V Z Down Down Enter: Whole Page", {VK_MENU, 'V', 'Z', VK_DOWN, VK_DOWN, VK_RETURN}, pzmPages, -1, 1, 1, 0},
      {"Alt V Z T: Two Pages", {VK_MENU, 'V', 'Z', 'T'}, pzmPages, -1, 2, 1, 0},
      {"Alt Right Right Right Down End Enter: Go, Last Page",
       {VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_END, VK_RETURN}, pzmPages, -1, 2, 1, Last},
      {"Alt G F: Go, First Page", {VK_MENU, 'G', 'F'}, pzmPages, -1, 2, 1, 0},
      {"Alt V End Up Up Right Enter: Zoom opened by Right, Percent 100",
       {VK_MENU, 'V', VK_END, VK_UP, VK_UP, VK_RIGHT, VK_RETURN}, pzmNone, 100, -1, -1, 0},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Keys);
    Std->SetFocus();
    Pump();
    EXPECT_TRUE(Type(T.Typed)) << "the keys leave no menu open";
    EXPECT_EQ(View->GetZoomMode(), T.Mode);
    if (T.Factor >= 0) {
      EXPECT_EQ(View->GetZoomFactor(), T.Factor);
    }
    if (T.Mode == pzmPages) {
      EXPECT_EQ(View->GetPageXCount(), T.Across);
      EXPECT_EQ(View->GetPageYCount(), T.Down);
    }
    EXPECT_EQ(View->GetSelPageIndex(), T.Page);
    EXPECT_EQ(GetCapture(), nullptr) << "the menu loop has ended";
  }

  // Esc closes the open menu, a second Esc leaves the bar: nothing runs,
  // and the window's own keys work again.
  Std->SetFocus();
  Pump();
  const Integer Factor = View->GetZoomFactor();
  EXPECT_TRUE(Type({VK_MENU, 'V', 'Z', VK_ESCAPE, VK_ESCAPE, VK_ESCAPE}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(View->GetZoomFactor(), Factor);
  EXPECT_EQ(View->GetZoomMode(), pzmNone);
  KeyChord('Z', false, false, true);
  EXPECT_EQ(GetFocus(), Std->ZoomCombo()->Handle()) << "Alt+Z reaches the window once the menu is left";

  // The preview's context menu: "&Fit to Page" and "&First Page" share F,
  // so F selects the one after the selection and only Enter runs it.
  Std->GoToLastPage();
  View->SetFocus();
  Pump();
  const bool Shrunk = Std->Item("miFormatShrinkToPageWidth")->GetChecked();
  EXPECT_TRUE(Type({VK_APPS, 'F', 'F', VK_RETURN}));
  EXPECT_EQ(View->GetSelPageIndex(), 0) << "First Page ran";
  EXPECT_EQ(Std->Item("miFormatShrinkToPageWidth")->GetChecked(), Shrunk) << "Fit to Page did not";
}

// The View menu's and tool bar's check items show and hide what they name,
// and the zoom buttons and Rebuild act at once.
TEST_F(StdPreviewTest, TheViewItemsAndToolButtonsActOnTheWindow) {
  ASSERT_NE(OpenStd(4), nullptr);
  TdxPreview* View = Std->PreviewControl();
  struct TCase {
    const char* Name;
    bool IsButton;
    std::function<bool()> Shown;
  };
  const TCase Cases[] = {
      {"miViewMargins", false, [&] { return View->GetOptionsView().Contains(povMargins); }},
      {"miViewMarginBar", false, [&] { return Std->MarginBar()->GetVisible(); }},
      {"miViewStatusBar", false, [&] { return Std->StatusBar()->GetVisible(); }},
      {"miViewThumbnails", false, [&] { return Std->GetShowThumbnails(); }},
      {"tbViewThumbnails", true, [&] { return Std->GetShowThumbnails(); }},
      {"miViewPageHeaders", false, [&] { return Link->GetShowPageHeader(); }},
      {"miViewPageFooters", false, [&] { return Link->GetShowPageFooter(); }},
      {"miViewFlatTBtns", false, [&] { return Std->GetFlatCtrls(); }},
      {"tbShrinkToPageWidth", true, [&] { return Link->GetShrinkToPageWidth(); }},
      {"miFormatShowHideEmptyPages", false, [&] { return Link->GetHideEmptyPages(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const bool Was = C.Shown();
    for (bool Now : {!Was, Was}) {
      if (C.IsButton) B(C.Name)->Click();
      else Std->Item(C.Name)->Click();
      Pump();
      EXPECT_EQ(C.Shown(), Now);
      if (C.IsButton) {
        EXPECT_EQ(B(C.Name)->GetDown(), Now);
      }
    }
  }
  struct TZoom {
    const char* Button;
    TdxPreviewZoomMode Mode;
    Integer Across;
  };
  for (const TZoom& Z : {TZoom{"tbPageWidth", pzmPageWidth, 1}, TZoom{"tbOnePage", pzmPages, 1},
                         TZoom{"tbPercent100", pzmNone, 1}}) {
    SCOPED_TRACE(Z.Button);
    B(Z.Button)->Click();
    EXPECT_EQ(View->GetZoomMode(), Z.Mode);
    if (Z.Mode == pzmNone) {
      EXPECT_EQ(View->GetZoomFactor(), 100);
    }
    if (Z.Mode == pzmPages) {
      EXPECT_EQ(View->GetPageXCount(), Z.Across);
    }
  }
  const Integer Before = View->PageCount();
  LoadLines(LinesLoaded * 2);
  Std->Item("miFileRebuild")->Click();
  Pump();
  EXPECT_GT(View->PageCount(), Before) << "rebuilt from the longer document";
}

// The menu items that open dialogs open them.
TEST_F(StdPreviewTest, TheDialogItemsOpenTheirDialogs) {
  ASSERT_NE(OpenStd(), nullptr);
  const struct {
    const char* Item;
    const char* Shown;
  } Cases[] = {{"miFilePreferences", "TdxfmOptions"},        {"miZoomSetup", "TfmZoom"},
               {"miFormatDateTime", "TdxfmDateTimeFormats"}, {"miFormatPageNumbering", "TdxfmPageNumberFormat"},
               {"miFormatTitle", "TdxfmReportTitleProperties"}, {"miFormatAutoText", "TdxfmAutoText"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    ASSERT_TRUE(Std->Item(C.Item)->GetEnabled());
    AnsiString Shown;
    stylestest::Drive([&] { Std->Item(C.Item)->Click(); }, {[&](TForm* F) {
                        Shown = F->ClassName();
                        F->SetModalResult(mrCancel);
                      }});
    EXPECT_EQ(Shown, C.Shown);
  }
}
