// What the preview window shows, compared with reviewed pictures at chosen
// pixels: the bars, margin bar and status bar; with thumbnails; with the
// header and footer bar; during a build; the zoom combo dropped down; with
// each of the Format menu's dialogs open over it.
#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/windows/dxBarItemControls.h"
#include "platform/gdi/Rects.h"
#include "tests/printing/styles/StylesTestSupport.h"

namespace {

class PreviewPicturesTest : public PreviewWindowTest {
public:
  // The status bar's picture (from inside a build).
  void ShootStatusBar(const char* AName) {
    Window->StatusBar()->Repaint();
    ExpectGolden(WindowRect(Window->StatusBar()), AName, {});
  }

protected:
  TdxfmPreviewWdxBar* OpenShown() {
    if (!Open()) return nullptr;
    Window->ApplyZoomText("Whole Page");
    Window->Repaint();
    Pump();
    return Window;
  }
  TRect Whole() {
    TRect R;
    GetWindowRect(Window->Handle(), &R);
    return R;
  }
};

TEST_F(PreviewPicturesTest, TheWindowWithItsBars) {
  ASSERT_NE(OpenShown(), nullptr);
  // The title, menu and tool bars (the thumbnails button's and the page
  // background button's glyphs), the margin bar's values, the preview's
  // background, the page and its margin line, the status bar's panels.
  ExpectGolden(Whole(), "window.png",
               {{400, 12}, {300, 36}, {207, 62}, {484, 62}, {550, 85}, {100, 300}, {390, 300}, {245, 300},
                {70, 545}, {600, 545}, {360, 85}});
}

// Each Format dialog stands over the window that opened it. The points:
// the dialog's caption, its list, field or check box, a button, and the
// window's page beside it.
TEST_F(PreviewPicturesTest, TheFormatDialogsOverTheWindow) {
  ASSERT_NE(OpenShown(), nullptr);
  struct TCase {
    const char* Item;
    const char* Golden;
    std::vector<TPoint> Points;
  };
  const TCase Cases[] = {
      // The date and time lists show today's texts: only their empty white
      // is compared.
      {"bbFormatDateTime", "format_datetime.png", {{450, 257}, {500, 440}, {324, 466}, {560, 490}, {450, 200}}},
      {"bbFormatPageNumbering", "format_pagenumbers.png",
       {{450, 295}, {520, 322}, {500, 354}, {383, 400}, {510, 460}, {300, 200}}},
      {"bbFormatTitle", "format_title.png", {{450, 161}, {500, 189}, {500, 400}, {570, 590}, {450, 130}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Golden);
    bool Shot = false;
    stylestest::Drive([&] { Window->Item(C.Item)->Click(); },
                      {[&](TForm* F) {
                        F->Repaint();
                        Pump();
                        TRect R = Whole();
                        TRect DR;
                        GetWindowRect(F->Handle(), &DR);
                        UnionRect(&R, &R, &DR);
                        ExpectGolden(R, C.Golden, C.Points);
                        Shot = true;
                        F->SetModalResult(mrCancel);
                      }});
    EXPECT_TRUE(Shot);
  }
}

TEST_F(PreviewPicturesTest, TheWindowWithThumbnails) {
  ASSERT_NE(OpenShown(), nullptr);
  Window->SetShowThumbnails(true);
  Window->Repaint();
  Pump();
  // Both previews draw the text at their own zoom: where the full-size text
  // of a page once stood, in the page preview and in a thumbnail, is paper.
  ExpectGolden(Whole(), "thumbnails.png",
               {{207, 62}, {440, 120}, {770, 300}, {389, 300}, {200, 300}, {90, 178}, {465, 180}});
}

TEST_F(PreviewPicturesTest, TheWindowWithTheHeaderAndFooterBar) {
  ASSERT_NE(OpenShown(), nullptr);
  Window->Item("bbFormatHeaderAndFooter")->Click();
  Pump();
  Window->Repaint();
  Pump();
  TRect R = Whole();
  TRect Bar;
  GetWindowRect(Window->BarByCaption("Header and Footer")->ItemLinks()->BarControl()->Handle(), &Bar);
  UnionRect(&R, &R, &Bar);
  ExpectGolden(R, "headerfooter.png", {{500, 210}, {880, 229}, {728, 229}, {814, 229}, {850, 300}});
}

TEST_F(PreviewPicturesTest, TheStatusBarDuringABuild) {
  ASSERT_NE(OpenShown(), nullptr);
  struct TShot : TObject {
    PreviewPicturesTest* T = nullptr;
    bool Done = false;
    void Progress(TObject*, TBasedxReportLink*, double APercent) {
      if (Done || APercent < 40) return;
      Done = true;
      T->ShootStatusBar("building.png");
    }
  } Shot;
  Shot.T = this;
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Shot, &TShot::Progress);
  Printer->RebuildReport(Link);
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent();
  EXPECT_TRUE(Shot.Done);
}

TEST_F(PreviewPicturesTest, TheZoomComboDroppedDown) {
  ASSERT_NE(OpenShown(), nullptr);
  TdxBarImageCombo* C = Window->cbxPredefinedZoom;
  TdxBarItemLink* L = nullptr;
  TdxBar* Standard = Window->BarByCaption("Standard");
  for (Integer I = 0; I < Standard->ItemLinks()->Count(); ++I)
    if (Standard->ItemLinks()->GetItem(I)->GetItem() == C) L = Standard->ItemLinks()->GetItem(I);
  ASSERT_NE(L, nullptr);
  // A click on the combo's arrow drops its list down.
  const TRect IR = L->GetItemRect();
  ClickAt(L->Links()->BarControl(), {IR.Right - 6, (IR.Top + IR.Bottom) / 2});
  Pump();
  ASSERT_TRUE(C->IsDroppedDown());
  TRect R = Whole();
  if (HWND List = C->GetDropDownWindow()) {
    TRect LR;
    GetWindowRect(List, &LR);
    UnionRect(&R, &R, &LR);
  }
  ExpectGolden(R, "zoomcombo.png", {{420, 80}, {380, 61}, {420, 190}, {460, 61}, {375, 223}});
  C->CloseDropDown();
}

}  // namespace
