// The print preview window on a real X server: Print Preview opens it
// maximised with its bars and pages, and Ctrl with the wheel zooms the
// page preview through XTest.
#include "X11Fixture.h"

#include <X11/keysym.h>

#include "controls/ControlsTestSupport.h"
#include "platform/win/HeadlessDisplay.h"

#include "bars/model/dxBarRegistry.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "platform/win/Resources.h"
#include "platform/win/Spooler.h"
#include "platform/win/Window.h"
#include "preview/dxPSStartup.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "printing/core/dxPSEngn.h"
#include "printing/links/dxPSCore.h"

namespace {
class PreviewWindowX11Test : public TX11Fixture {
protected:
  void SetUp() override {
    if (!OpenDisplay()) GTEST_SKIP() << "no X server";
    FSources = SetSpoolerSources(spFilePrinter);
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    SetFormDescriptionDir(SX_SOURCE_DIR "/resources");
    App = std::make_unique<TApplication>(nullptr);
    RegisterBarItems();
    dxPSStartup();
    PSEngine()->DialogsLookAndFeel = pslfOffice11;
    PSEngine()->UseNativeLookAndFeel = false;
    Form = std::make_unique<TForm>(nullptr);
    auto* Rich = new TRichEdit(Form.get());
    Rich->SetParent(Form.get());
    Rich->SetVisible(false);
    AnsiString T;
    for (int I = 0; I < 300; ++I) T += "Line of text number " + std::to_string(I + 1) + "\r\n";
    Rich->GetLines()->SetText(T);
    Printer = new TdxComponentPrinter(Form.get());
    Link = Printer->AddLink(Rich);
    Printer->GetPreviewOptions()->SetWindowState(wsMaximized);
  }
  void TearDown() override {
    if (!X) return;
    if (Printer && Printer->GetPreviewWindow()) Printer->DestroyPreviewWindow();
    Form.reset();
    dxPSShutdown();
    SetSpoolerSources(FSources);
    SetResourceDir("");
    CloseDisplay();
  }
  std::unique_ptr<TForm> Form;
  TdxComponentPrinter* Printer = nullptr;
  TBasedxReportLink* Link = nullptr;
  TSpoolerSources FSources = 0;
};
}  // namespace

TEST_F(PreviewWindowX11Test, PrintPreviewOpensMaximisedAndCtrlWheelZooms) {
  Printer->Preview(false, Link);
  auto* W = dynamic_cast<TdxfmPreviewWdxBar*>(Printer->GetPreviewWindow());
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(W->Handle())); }));
  Settle();
  EXPECT_EQ(W->GetWindowState(), wsMaximized);
  TRect R;
  GetWindowRect(W->Handle(), &R);
  EXPECT_GT(R.Width(), Session->Width() * 9 / 10) << "maximised on the screen";
  EXPECT_GT(R.Height(), Session->Height() * 8 / 10);
  EXPECT_TRUE(W->BarByCaption("Standard")->GetVisible());
  TdxPreview* P = W->PreviewControl();
  ASSERT_GT(P->PageCount(), 1);
  P->SetZoomFactor(100);
  Settle();
  const TPoint C = P->ClientToScreen({P->ClientWidth() / 2, P->ClientHeight() / 2});
  Session->MoveTo(C.X, C.Y);
  Settle(100);
  Session->Key(XK_Control_L, true);
  Session->Button(4, true);
  Session->Button(4, false);
  Session->Key(XK_Control_L, false);
  EXPECT_TRUE(PumpUntil([&] { return P->GetZoomFactor() > 100; })) << "Ctrl with the wheel up zooms in";
  const Integer In = P->GetZoomFactor();
  Session->Key(XK_Control_L, true);
  Session->Button(5, true);
  Session->Button(5, false);
  Session->Key(XK_Control_L, false);
  EXPECT_TRUE(PumpUntil([&] { return P->GetZoomFactor() < In; })) << "and down zooms out";
}

// The window's picture on the X server matches the headless one: the same
// 800 x 560 window over a 12-page document, its client area read back
// from the server and compared with the headless golden at points the
// document's text does not reach (bars, margin bar, the preview's
// background, paper and margin line, the status bar).
TEST_F(PreviewWindowX11Test, TheWindowsPictureMatchesTheHeadlessOne) {
  Printer->GetPreviewOptions()->SetWindowState(wsNormal);
  Printer->GetPreviewOptions()->SetBoundsRect({0, 0, 800, 560});
  // The headless pictures' document: a rich-edit link of exactly 12 pages.
  auto* Rich = dynamic_cast<TRichEdit*>(Link->GetComponent());
  ASSERT_NE(Rich, nullptr);
  auto Lines = [&](int N) {
    AnsiString T;
    for (int I = 0; I < N; ++I) T += "Line of text number " + std::to_string(I + 1) + "\r\n";
    Rich->GetLines()->SetText(T);
    Printer->RebuildReport(Link);
  };
  Lines(400);
  const Integer Per = std::max<Integer>(400 / std::max<Integer>(Link->GetPageCount(), 1), 1);
  Integer N = Per * 12 - Per / 2;
  for (int Try = 0; Try < 8 && Link->GetPageCount() != 12; ++Try) {
    Lines(N);
    if (Link->GetPageCount() != 12) N += Link->GetPageCount() < 12 ? Per / 3 + 1 : -(Per / 3 + 1);
  }
  ASSERT_EQ(Link->GetPageCount(), 12);
  Printer->Preview(false, Link);
  auto* W = dynamic_cast<TdxfmPreviewWdxBar*>(Printer->GetPreviewWindow());
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(W->Handle())); }));
  const unsigned long XW = X->XWindowOf(W->Handle());
  Settle(500);
  // The headless picture shows the whole page.
  W->ApplyZoomText("Whole Page");
  W->Repaint();
  Settle(300);
  TRect R;
  GetWindowRect(W->Handle(), &R);
  ASSERT_EQ(R.Width(), 800);
  ASSERT_EQ(R.Height(), 560);
  // Where the client area stands in the golden, which holds the whole
  // window as the headless display draws it.
  const TPoint Origin = W->ClientToScreen({0, 0});
  const TPoint Offset{Origin.X - R.Left, Origin.Y - R.Top};
  const int CW = W->ClientWidth(), CH = W->ClientHeight();
  const std::vector<std::uint32_t> Shot = Session->Grab(XW, 0, 0, CW, CH);
  ASSERT_EQ(Shot.size(), size_t(CW) * size_t(CH)) << "the server gave the window's pixels";
  int GW = 0, GH = 0;
  std::vector<std::uint32_t> Golden;
  ASSERT_TRUE(cxtest::ReadPng(SX_SOURCE_DIR "/tests/fixtures/preview/windows/window.png", GW, GH, Golden));
  ASSERT_EQ(GW, 800);
  ASSERT_EQ(GH, 560);
  // Beside the test program, to be looked at beside the golden.
  WritePng("preview-x11-window.png", CW, CH, Shot.data());
  // Window coordinates, as in the headless test's list.
  // (The tool bar only as far as Page Setup: the headless pictures' link
  // has a style manager, which makes that button a wider drop-down one.)
  const TPoint Points[] = {{300, 36}, {128, 62}, {152, 62}, {550, 85}, {360, 85}, {100, 300},
                           {390, 300}, {245, 300}, {70, 545}, {600, 545}};
  for (const TPoint& Q : Points) {
    const int CX = Q.X - Offset.X, CY = Q.Y - Offset.Y;
    ASSERT_TRUE(CX >= 0 && CY >= 0 && CX < CW && CY < CH) << Q.X << ", " << Q.Y;
    EXPECT_EQ(Shot[size_t(CY) * size_t(CW) + size_t(CX)], Golden[size_t(Q.Y) * 800 + size_t(Q.X)])
        << "at (" << Q.X << ", " << Q.Y << ")";
  }
}
