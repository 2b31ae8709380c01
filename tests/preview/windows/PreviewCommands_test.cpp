// The preview window's commands that open other windows or reach the
// printing system's registries: the colour palette for the page and the
// header and footer backgrounds, the Page Setup drop-down's style list,
// the thumbnails' context-menu registration, and printing after a build
// that was stopped.
#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "bars/model/dxBarItemLinks.h"
#include "platform/forms/Screen.h"
#include "preview/dialogs/dxfmClrPalette.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/device/dxPrnPg.h"

namespace {

class PreviewCommandsTest : public PreviewWindowTest {
protected:
  // The shown colour palette, if any.
  static TdxfmColorPalette* Palette() {
    for (Integer I = Screen->FormCount() - 1; I >= 0; --I)
      if (auto* P = dynamic_cast<TdxfmColorPalette*>(Screen->Forms(I)); P && P->GetVisible()) return P;
    return nullptr;
  }
  // Runs Show; once the palette is up, clicks the swatch of ATag (-1: no
  // fill). Answers where the palette stood.
  TRect PickFromPalette(const std::function<void()>& Show, Integer ATag) {
    TRect Where{};
    int Idle = 0;
    D().SetIdleHandler([&] {
      TdxfmColorPalette* P = Palette();
      if (!P) {
        ADD_FAILURE() << "no palette";
        return false;
      }
      if (++Idle == 1) return true;
      GetWindowRect(P->Handle(), &Where);
      TSpeedButton* B = P->ButtonOfTag(ATag);
      const TPoint C = B->ClientToScreen({B->GetWidth() / 2, B->GetHeight() / 2});
      D().Click(C.X, C.Y);
      return true;
    });
    Show();
    D().SetIdleHandler(nullptr);
    return Where;
  }
};

// Format > Background drops the palette under the item; the colour chosen
// reaches the page preview and the printer page the report prints on.
TEST_F(PreviewCommandsTest, PageBackgroundGoesThroughThePaletteToThePrinterPage) {
  ASSERT_NE(Open(), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  ASSERT_EQ(Pg->GetBackground()->GetMode(), bmNone);
  // Swatch 2 x 8 + 1: a colour of the palette's third row.
  const Integer Tag = 1 + 2 * dxPaletteColCount;
  const TColor Want = dxPaletteColor(1, 2);
  const TRect At = PickFromPalette([&] { Window->Item("bbFormatPageBackground")->Click(); }, Tag);
  EXPECT_FALSE(At.IsEmpty());
  EXPECT_EQ(P()->GetPageBackground()->GetMode(), bmBrush);
  EXPECT_EQ(P()->GetPageBackground()->GetBrush()->GetColor(), Want);
  EXPECT_EQ(Pg->GetBackground()->GetMode(), bmBrush);
  EXPECT_EQ(Pg->GetBackground()->GetBrush()->GetColor(), Want);
  // Not clicked on a bar: the palette stands at the page preview's corner.
  const TPoint Origin = P()->ClientToScreen({0, 0});
  EXPECT_EQ(At.Left, Origin.X);
  EXPECT_EQ(At.Top, Origin.Y);
}

// Header/Footer Background colours the part being edited, and nothing
// outside header and footer editing.
TEST_F(PreviewCommandsTest, HeaderFooterBackgroundColoursThePartBeingEdited) {
  ASSERT_NE(Open(), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  const Integer Tag = 3 + 1 * dxPaletteColCount;
  const TColor Want = dxPaletteColor(3, 1);
  Window->ShowHFBackground({100, 100});  // not editing: no palette
  EXPECT_EQ(Palette(), nullptr);
  struct TCase {
    bool Footer;
  };
  for (const TCase& C : {TCase{false}, TCase{true}}) {
    Window->Item("bbFormatHeaderAndFooter")->Click();
    if (C.Footer) Window->Item("bbViewHFSwitchHeaderFooter")->Click();
    ASSERT_EQ(Window->GetHFEditMode(), C.Footer ? 2 : 1);
    PickFromPalette([&] { Window->Item("bbFormatHFBackground")->Click(); }, Tag);
    TCustomdxPageObject* Edited = C.Footer ? static_cast<TCustomdxPageObject*>(Pg->GetPageFooter())
                                           : static_cast<TCustomdxPageObject*>(Pg->GetPageHeader());
    TCustomdxPageObject* Other = C.Footer ? static_cast<TCustomdxPageObject*>(Pg->GetPageHeader())
                                          : static_cast<TCustomdxPageObject*>(Pg->GetPageFooter());
    EXPECT_EQ(Edited->GetBackground()->GetMode(), bmBrush) << C.Footer;
    EXPECT_EQ(Edited->GetBackground()->GetBrush()->GetColor(), Want) << C.Footer;
    if (!C.Footer) {
      EXPECT_EQ(Other->GetBackground()->GetMode(), bmNone);
    }
    Window->Item("bbViewHFClose")->Click();
  }
}

// The Page Setup button's drop-down lists the style manager's styles with
// the current one chosen, and its last item defines styles.
TEST_F(PreviewCommandsTest, ThePageSetupDropDownListsThePrintStyles) {
  Styles->AddStyle(TdxPSPrintStyle::StaticClass());
  Styles->AddStyle(TdxPSPrintStyle::StaticClass());
  ASSERT_GE(Styles->Count(), 2);
  Styles->SetCurrentStyle(Styles->Styles(1));
  ASSERT_NE(Open(), nullptr);
  auto* List = dynamic_cast<TdxBarListItem*>(Window->Item("bliPrintStyles"));
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->Items()->GetCount(), Styles->Count());
  for (Integer I = 0; I < Styles->Count(); ++I) {
    EXPECT_EQ(List->Items()->GetStrings(I), Styles->Styles(I)->GetStyleCaption()) << I;
    EXPECT_EQ(List->Items()->GetObjects(I), Styles->Styles(I)) << I;
  }
  EXPECT_EQ(List->GetItemIndex(), 1);
  TdxBarItem* Define = Window->Item("bbDefinePrintStyles");
  EXPECT_EQ(Define->GetCaption(), "Define Print &Styles...");
  EXPECT_TRUE(static_cast<TdxBarButton*>(Define)->OnClick.Assigned());
  EXPECT_EQ(Btn("bbFilePageSetup")->GetButtonStyle(), bsDropDown);
  // A change of the manager's list reaches the drop-down.
  Styles->AddStyle(TdxPSPrintStyle::StaticClass());
  EXPECT_EQ(List->Items()->GetCount(), Styles->Count());
  // Choosing a style in the drop-down makes it the current one.
  List->SetItemIndex(0);
  List->OnClick(List);
  EXPECT_EQ(Styles->GetCurrentStyle(), Styles->Styles(0));
}

// The thumbnails take their context menu through the printing system's
// controller while the window lives.
TEST_F(PreviewCommandsTest, TheThumbnailsAreRegisteredWithThePopupMenuControllerWhileTheWindowLives) {
  ASSERT_NE(Open(), nullptr);
  TdxPreview* Thumbs = Window->ThumbnailsPreview();
  EXPECT_TRUE(PSPopupMenuController()->IsControlRegistered(Thumbs));
  EXPECT_FALSE(PSPopupMenuController()->IsControlRegistered(P()));
  const int Before = PSPopupMenuController()->ControlCount();
  Printer->DestroyPreviewWindow();
  Window = nullptr;
  EXPECT_EQ(PSPopupMenuController()->ControlCount(), Before - 1);
}

// A right click on the thumbnails still opens their bar menu.
TEST_F(PreviewCommandsTest, ARightClickOnTheThumbnailsOpensTheirBarMenu) {
  ASSERT_NE(Open(), nullptr);
  Window->SetShowThumbnails(true);
  Pump();
  TdxPreview* Thumbs = Window->ThumbnailsPreview();
  ASSERT_GT(Thumbs->GetWidth(), 0);
  const TPoint At = Thumbs->ClientToScreen({Thumbs->GetWidth() / 2, 40});
  // The bar menu runs its own loop: it is looked at, and closed, from there.
  TdxBarItemLinks* Shown = nullptr;
  int Idle = 0;
  D().SetIdleHandler([&] {
    if (TCustomdxBarControl* Open = GetActiveBarControl()) {
      Shown = Open->ItemLinks();
      Open->HideAll();
      return true;
    }
    return ++Idle < 20;
  });
  D().Click(At.X, At.Y, TInputButton::Right);
  Pump();
  Pump();
  D().SetIdleHandler(nullptr);
  EXPECT_EQ(Shown, Window->pmThumbnails->ItemLinks()) << "the thumbnails' menu opened";
}

// A build stopped with Esc leaves the preview without pages; printing then
// builds the report again and prints every page.
TEST_F(PreviewCommandsTest, PrintingAfterAStoppedBuildPrintsEveryPage) {
  ASSERT_NE(Open(), nullptr);
  struct TEsc : TObject {
    TdxfmPreviewWdxBar* W = nullptr;
    bool Sent = false;
    void Progress(TObject*, TBasedxReportLink*, double) {
      if (Sent) return;
      Sent = true;
      SendMessageA(W->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
  } Esc;
  Esc.W = Window;
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Esc, &TEsc::Progress);
  Printer->RebuildReport(Link);
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent();
  ASSERT_TRUE(Esc.Sent);
  EXPECT_EQ(Link->GetPageCount(), 0) << "the stopped build left no pages";
  Pump();
  EXPECT_TRUE(Printer->Print(false, nullptr, Link));
  EXPECT_FALSE(Printer->AbortBuilding);
  EXPECT_EQ(PdfPages(), 12);
  EXPECT_EQ(P()->PageCount(), 12) << "the preview shows the report built for printing";
}

}  // namespace

namespace {
// Whole Page fits one page into the preview: with one page there is nothing
// to scroll; with more, the vertical bar moves from page to page.
TEST_F(PreviewCommandsTest, WholePageScrollsOnlyWhenThereAreMorePages) {
  struct TCase {
    Integer Pages;
    bool Scrolls;
  };
  for (const TCase& C : {TCase{1, false}, TCase{12, true}}) {
    ASSERT_NE(Open(C.Pages), nullptr);
    Window->Item("bbZoomWholePage")->Click();
    Pump();
    EXPECT_EQ(P()->GetZoomMode(), pzmPages) << C.Pages;
    const TRect Page = P()->Pages(P()->GetSelPageIndex() < 0 ? 0 : P()->GetSelPageIndex())->Bounds();
    EXPECT_GE(Page.Top, 0) << C.Pages;
    EXPECT_LE(Page.Bottom, P()->ClientHeight()) << "the whole page is in view: " << C.Pages;
    EXPECT_EQ(P()->CanScrollVert(), C.Scrolls) << C.Pages;
    Printer->DestroyPreviewWindow();
    Window = nullptr;
  }
}
}  // namespace
