// The print preview window on a real X server: Print Preview opens it
// maximised with its bars and pages, and Ctrl with the wheel zooms the
// page preview through XTest.
#include "X11Fixture.h"

#include <X11/keysym.h>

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
