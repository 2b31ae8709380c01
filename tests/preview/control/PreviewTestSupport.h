// PreviewTestSupport.h — what the preview control's tests share: a form on
// the headless display holding a preview whose pages a cheap painter fills
// (a light fill and the page number, so pictures show which page is where),
// and the golden-picture comparison at chosen pixels.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "controls/ControlsWindowTest.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/Resources.h"
#include "preview/control/dxPreVw.h"
#include "preview/control/dxPreVwMargins.h"
#include "preview/PreviewGoldens.h"
#include "printing/core/dxPSSngltn.h"

// Paints each page's number in its middle and counts the pages painted.
class TNumberedPages : public TObject {
public:
  int Painted = 0;
  std::vector<Integer> Indexes;
  void Draw(TObject*, TCanvas* ACanvas, TRect ARect, Integer APageIndex) {
    ++Painted;
    Indexes.push_back(APageIndex);
    const AnsiString S = IntToStr(APageIndex + 1);
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Font()->SetColor(clGray);
    ACanvas->Font()->SetSize(std::max(6, ARect.Height() / 12));
    const Integer W = ACanvas->TextWidth(S), H = ACanvas->TextHeight(S);
    ACanvas->TextOut(ARect.Left + (ARect.Width() - W) / 2, ARect.Top + (ARect.Height() - H) / 2, S);
  }
};

class PreviewTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    TCustomdxPreview::RegisterCursors();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 760, 620);
    P = new TdxPreview(Form.get());
    P->SetParent(Form.get());
    P->OnDrawPageContent = TdxDrawPageContentEvent(&Painter, &TNumberedPages::Draw);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    D().SetIdleHandler(nullptr);
    Form.reset();
    // Services the controls started (the popup-menu controller's hooks,
    // the shared dialogs) end with the test's window system.
    TdxPSSingletonFactory::ReleaseInstance();
    SetResourceDir("");
    ControlsWindowTest::TearDown();
  }
  // A control with no border and no bars: the client is exactly W x H.
  void Bare(Integer W, Integer H) {
    P->SetBorderStyle(bsNone);
    P->SetScrollBars(ssNone);
    P->SetBounds(0, 0, W, H);
    Pump();
  }
  TRect ScreenRect(TWinControl* C) {
    const TPoint O = C->ClientToScreen({0, 0});
    return {O.X, O.Y, O.X + C->ClientWidth(), O.Y + C->ClientHeight()};
  }
  // The control's client area as the screen shows it, compared with the
  // golden tests/fixtures/preview/<Name> at the given client points.
  // SX_UPDATE_GOLDENS=1 rewrites the golden (on purpose, looked at before
  // committing); SX_SHOTS_DIR=dir writes a copy there.
  void ExpectGolden(TWinControl* C, const std::string& Name, const std::vector<TPoint>& Points) {
    P->Repaint();
    Pump();
    ExpectGoldenAt(ScreenRect(C), Name, Points);
  }
  // The same for any area of the screen; Points are relative to it.
  void ExpectGoldenAt(const TRect& R, const std::string& Name, const std::vector<TPoint>& Points) {
    pvtest::ExpectScreenMatchesGolden("preview", R, Name, Points);
  }
  COLORREF Pixel(Integer X, Integer Y) { return ScreenPixel(P, X, Y); }

  std::unique_ptr<TForm> Form;
  TdxPreview* P = nullptr;
  TNumberedPages Painter;
};
