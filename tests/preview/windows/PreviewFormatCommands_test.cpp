// The preview window's Format and page setup commands, driven as a user
// does: the Format menu's dialogs through the menu bar's mnemonics (the
// page repaints with the change), page setup opened on the page of what
// was double-clicked, Print from inside that page setup, a double click
// beside the pages opening the report designer, and Show Empty Pages.
#include <gtest/gtest.h>

#include <cstdint>

#include "PreviewWindowTestSupport.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "preview/dialogs/dxfmDTFmt.h"
#include "preview/dialogs/dxfmPNFmt.h"
#include "preview/dialogs/dxfmTTl.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSLinkDesignWnd.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSRELnk.h"
#include "support/FormInput.h"
#include "tests/printing/styles/StylesTestSupport.h"

namespace {
using stylestest::Drive;

// A designer that only counts its runs and closes at once.
class TCountingDesigner : public TAbstractdxReportLinkDesignWindow {
  SX_CLASS(TCountingDesigner, TAbstractdxReportLinkDesignWindow)
public:
  explicit TCountingDesigner(TComponent* AOwner) : TAbstractdxReportLinkDesignWindow(AOwner) {}
  bool Execute() override {
    ++Runs;
    return false;
  }
  bool CanApply() override { return false; }
  static inline int Runs = 0;
};

// The rich-edit link of a report that may hide its empty pages.
class THidingRichLink : public TdxRichEditReportLink {
  SX_CLASS(THidingRichLink, TdxRichEditReportLink)
public:
  explicit THidingRichLink(TComponent* AOwner) : TdxRichEditReportLink(AOwner) {}
  bool CanHideEmptyPages() override { return true; }
  // The second page counts as empty.
  bool IsEmptyPage(Integer APageIndex) override { return APageIndex == 1; }
};

class PreviewFormatTest : public PreviewWindowTest {
protected:
  // Alt, then each mnemonic: the menu bar's keyboard road to an item.
  void Menu(std::initializer_list<char> AKeys) {
    P()->SetFocus();
    Pump();
    D().KeyPress(VK_MENU);
    Pump();
    for (char C : AKeys) {
      D().KeyPress(WORD(C));
      Pump();
    }
  }
  // A fingerprint of what the screen shows in the band of the first
  // page's rectangle between the fractions ATop and ABottom of its height.
  std::uint64_t Band(double ATop, double ABottom) {
    Window->Repaint();
    Pump();
    const TRect Pg = P()->Pages(0)->Bounds();
    const TPoint O = P()->ClientToScreen({0, 0});
    std::uint64_t H = 1469598103934665603ull;
    const Integer Y0 = Pg.Top + Integer(Pg.Height() * ATop), Y1 = Pg.Top + Integer(Pg.Height() * ABottom);
    for (Integer Y = Y0; Y < Y1; ++Y)
      for (Integer X = Pg.Left; X < Pg.Right; ++X) H = (H ^ D().ScreenPixel(O.X + X, O.Y + Y)) * 1099511628211ull;
    return H;
  }
  std::uint64_t Header() { return Band(0.0, 0.14); }
  std::uint64_t Footer() { return Band(0.86, 1.0); }
};

template <class TDialog>
TDialog* As(TForm* F) {
  auto* D = dynamic_cast<TDialog*>(F);
  EXPECT_NE(D, nullptr) << "shown: " << (F ? F->ClassName() : "none");
  return D;
}

// Format > Date And Time..., Page Numbering... and Title... open the link's
// dialogs; what is chosen there reaches the link and shows on the page: the
// date in the header, the page number in the footer, the title at the top.
TEST_F(PreviewFormatTest, TheFormatMenuOpensTheLinksDialogsAndThePageShowsTheChange) {
  ASSERT_NE(Open(2), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  Pg->GetPageHeader()->GetCenterTitle()->SetText(Window->HFFunctionList()->GetStrings(4));  // the date
  Pg->GetPageFooter()->GetCenterTitle()->SetText(Window->HFFunctionList()->GetStrings(0));  // the page number
  Window->ApplyZoomText("Whole Page");
  P()->SetSelPageIndex(0);
  struct TCase {
    const char* What;
    std::initializer_list<char> Keys;
    std::function<void(TForm*)> Act;
    std::function<void()> Check;
    bool Header, Footer;  // the band that changes
  };
  const TCase Cases[] = {
      {"Format > Date And Time...",
       {'O', 'T'},
       [](TForm* F) {
         auto* Dlg = As<TdxfmDateTimeFormats>(F);
         if (!Dlg) return;
         const Integer H = Dlg->lbxDateFormats->GetItemHeight();
         sxtest::DoubleClickAt(Dlg->lbxDateFormats, 20, 3 * H + H / 2);
       },
       [&] { EXPECT_EQ(Link->GetDateFormat(), 3); },
       true, false},
      {"Format > Page Numbering...",
       {'O', 'N'},
       [](TForm* F) {
         auto* Dlg = As<TdxfmPageNumberFormat>(F);
         if (!Dlg) return;
         Dlg->cbxPageNumberingFormat->SetItemIndex(Integer(pnfRoman));
         Dlg->cbxPageNumberingFormatChange(Dlg->cbxPageNumberingFormat);
         Dlg->btnOK->Click();
       },
       [&] { EXPECT_EQ(Link->GetPageNumberFormat(), pnfRoman); },
       false, true},
      {"Format > Title...",
       {'O', 'I'},
       [](TForm* F) {
         auto* Dlg = As<TdxfmReportTitleProperties>(F);
         if (!Dlg) return;
         Dlg->memText->SetText("Quarterly Figures");
         Dlg->cbxMode->SetItemIndex(2);
         Dlg->TitleChanged(Dlg->cbxMode);
         Dlg->btnOK->Click();
       },
       [&] { EXPECT_EQ(Link->GetReportTitle()->GetText(), "Quarterly Figures"); },
       true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::uint64_t HeaderBefore = Header(), FooterBefore = Footer();
    AnsiString Shown;
    Drive([&] { Menu(C.Keys); },
          {[&](TForm* F) {
            Shown = F->ClassName();
            C.Act(F);
          }});
    EXPECT_FALSE(Shown.empty()) << "a dialog opened";
    EXPECT_EQ(GetActiveBarControl(), nullptr) << "the menus are closed";
    C.Check();
    if (C.Header) {
      EXPECT_NE(Header(), HeaderBefore) << "the top of the page shows the change";
    }
    if (C.Footer) {
      EXPECT_NE(Footer(), FooterBefore) << "the foot of the page shows the change";
    }
  }
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) D().SaveScreenshot(std::string(Dir) + "/format_after.png");
}

// A double click on the margin bar or on a margin line opens page setup on
// its Margins page, one on the status bar's paper size on its Paper page;
// inside the preview the dialog offers no Print Preview, and Print only
// while printing could start.
TEST_F(PreviewFormatTest, PageSetupOpensOnThePageOfWhatWasDoubleClicked) {
  ASSERT_NE(Open(2), nullptr);
  Window->ApplyZoomText("Whole Page");
  P()->SetSelPageIndex(0);
  Pump();
  struct TCase {
    const char* What;
    std::function<void()> DoubleClick;
    Integer Page;
  };
  const TCase Cases[] = {
      {"the margin bar",
       [&] { sxtest::DoubleClickAt(Window->MarginBar(), 30, Window->MarginBar()->ClientHeight() / 2); }, 1},
      {"the top margin line",
       [&] {
         const TRect L = P()->GetMargins()->Top()->LineBounds();
         sxtest::DoubleClickAt(P(), (L.Left + L.Right) / 2, L.Top);
       },
       1},
      {"the paper size panel",
       [&] {
         const TRect R = Window->StatusBar()->PanelRect(7);
         sxtest::DoubleClickAt(Window->StatusBar(), (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
       },
       0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TRect Margins = Link->GetRealPrinterPage()->GetMargins();
    Integer Shown = -1;
    Drive(
        [&] {
          C.DoubleClick();
          Pump();
        },
          {[&](TForm* F) {
            auto* Dlg = As<TdxfmPageSetupDialog>(F);
            if (!Dlg) return;
            Shown = Dlg->pctlMain->GetActivePageIndex();
            EXPECT_FALSE(Dlg->btnPreview->GetVisible()) << "the preview is open already";
            EXPECT_TRUE(Dlg->btnPrint->GetVisible());
            Dlg->btnCancel->Click();
          }});
    EXPECT_EQ(Shown, C.Page);
    EXPECT_EQ(Link->GetRealPrinterPage()->GetMargins(), Margins) << "nothing moved";
  }
  // Without a printer to print on, Print is not offered.
  UsePrinters(spFake, {});
  FreePrintDevice();
  ASSERT_FALSE(Window->CanPrintFromPageSetup());
  bool PrintShown = true;
  Drive(
      [&] {
        sxtest::DoubleClickAt(Window->MarginBar(), 30, Window->MarginBar()->ClientHeight() / 2);
        Pump();
      },
        {[&](TForm* F) {
          auto* Dlg = As<TdxfmPageSetupDialog>(F);
          if (!Dlg) return;
          PrintShown = Dlg->btnPrint->GetVisible();
          Dlg->btnCancel->Click();
        }});
  EXPECT_FALSE(PrintShown);
}

// Print pressed inside the page setup goes on to the print dialog.
TEST_F(PreviewFormatTest, PrintFromThePageSetupOpensThePrintDialog) {
  ASSERT_NE(Open(2), nullptr);
  std::vector<AnsiString> Shown;
  Drive(
      [&] {
        sxtest::DoubleClickAt(Window->MarginBar(), 30, Window->MarginBar()->ClientHeight() / 2);
        Pump();
      },
        {[&](TForm* F) {
           Shown.push_back(F->ClassName());
           if (auto* Dlg = As<TdxfmPageSetupDialog>(F)) sxtest::ClickAt(Dlg->btnPrint, 10, 10);
         },
         [&](TForm* F) {
           Shown.push_back(F->ClassName());
           if (auto* Dlg = As<TdxfmPrintDialog>(F)) Dlg->btnCancel->Click();
         }});
  EXPECT_EQ(Shown, (std::vector<AnsiString>{"TdxfmPageSetupDialog", "TdxfmPrintDialog"}));
  EXPECT_EQ(PdfPages(), -1) << "the print dialog was cancelled";
}

class PreviewDesignTest : public PreviewFormatTest {
protected:
  void SetUp() override {
    PreviewFormatTest::SetUp();
    RegisterReportLink(THidingRichLink::StaticClass(), TRichEdit::StaticClass(), TCountingDesigner::StaticClass());
    TCountingDesigner::Runs = 0;
  }
  void TearDown() override {
    PreviewFormatTest::TearDown();
    UnregisterReportLink(THidingRichLink::StaticClass(), TRichEdit::StaticClass(), TCountingDesigner::StaticClass());
  }
};

// Off every page a double click opens the report designer; on a page it
// does not (the page zooms instead).
TEST_F(PreviewDesignTest, ADoubleClickBesideThePagesOpensTheDesigner) {
  ASSERT_NE(Open(2), nullptr);
  ASSERT_NE(dynamic_cast<THidingRichLink*>(Link), nullptr);
  Window->ApplyZoomText("Two Pages");
  Pump();
  ASSERT_TRUE(Window->CanDesign());
  const TRect Pg = P()->Pages(0)->Bounds();
  struct TCase {
    const char* What;
    TPoint At;
    int Runs;
  };
  const TCase Cases[] = {
      {"above the first page", {Pg.Left + 20, Pg.Top / 2}, 1},
      {"in the middle of a page", {(Pg.Left + Pg.Right) / 2, (Pg.Top + Pg.Bottom) / 2}, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_EQ(P()->GetHitInfoAt(C.At) == TdxPreviewHitTests(1 << phtNoWhere), C.Runs == 1);
    const int Before = TCountingDesigner::Runs;
    sxtest::DoubleClickAt(P(), C.At.X, C.At.Y);
    Pump();
    EXPECT_EQ(TCountingDesigner::Runs - Before, C.Runs);
  }
}

// Format > Show Empty Pages shows pressed while the link hides its empty
// pages and takes each click to the link; Title follows whether the link
// may change its title. (The item is clicked as the program does: a click
// through a menu's item control turns a check button twice, once in the
// control and once in the item, so it reaches the window unchanged.)
TEST_F(PreviewDesignTest, ShowEmptyPagesAndTitleFollowTheLink) {
  ASSERT_NE(Open(2), nullptr);
  TdxBarButton* Empty = Btn("bbFormatShowHideEmptyPages");
  ASSERT_EQ(Empty->GetVisible(), ivAlways) << "the link can hide empty pages";
  EXPECT_FALSE(Empty->GetDown());
  for (bool Hide : {true, false}) {
    SCOPED_TRACE(Hide ? "hiding" : "showing");
    Empty->Click();
    Pump();
    EXPECT_EQ(Link->GetHideEmptyPages(), Hide);
    EXPECT_EQ(Empty->GetDown(), Hide);
    EXPECT_EQ(P()->PageCount(), Link->GetVisiblePageCount());
  }
  Link->SetHideEmptyPages(true);
  Window->UpdateControls();
  EXPECT_TRUE(Empty->GetDown()) << "set by the program, shown pressed";
  EXPECT_TRUE(Window->Item("bbFormatTitle")->GetEnabled());
  Link->SetDataSource(1);  // a stored report
  Window->UpdateControls();
  EXPECT_FALSE(Link->CanChangeTitle());
  EXPECT_FALSE(Window->Item("bbFormatTitle")->GetEnabled()) << "a stored report keeps its title";
}

// An empty page is refused as the selection only while the link hides its
// empty pages.
TEST_F(PreviewDesignTest, AnEmptyPageIsChosenOnlyWhileEmptyPagesShow) {
  ASSERT_NE(Open(3), nullptr);
  for (bool Hide : {false, true}) {
    SCOPED_TRACE(Hide ? "hiding" : "showing");
    Link->SetHideEmptyPages(Hide);
    Window->UpdateControls();
    P()->SetSelPageIndex(0);
    P()->SetSelPageIndex(1);
    EXPECT_EQ(P()->GetSelPageIndex(), Hide ? 0 : 1);
  }
}

}  // namespace
