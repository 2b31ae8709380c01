// The print preview window on a 100-page rich-edit document: from the
// component printer's Preview to the first painted frame, repaints of the
// page preview at whole page, 2 x 2, 10 % and 500 %, stepping through the
// zoom combo's entries, and Page Down through every page.
#include <benchmark/benchmark.h>

#include <memory>

#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarRegistry.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormLoader.h"
#include "platform/win/Resources.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Paint.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "preview/dxPSStartup.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "printing/core/dxPSEngn.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSRELnk.h"

namespace {
// Times the print preview window inside a complete application. The fixture builds the
// application, a hidden rich edit and a component printer whose report is already built, all
// outside the timed loops. Open then shows the preview and pumps messages until the window is up,
// and Repaint forces a painted frame. Every benchmark makes its own fixture, so each starts from a
// reset window system under a virtual clock.
struct TWindowFixture {
  TWindowFixture() {
    SetDisplay(nullptr);
    ResetWindowSystem();
    UseVirtualClock(100000);
    HeadlessDisplay().SetScreenSize({1280, 860});
    App = std::make_unique<TApplication>(nullptr);
    RegisterBarItems();
    dxPSStartup();
    // The window's bars come from its form description, its glyphs from
    // the program's pictures.
    SetFormDescriptionDir(SX_SOURCE_DIR "/resources");
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    PSEngine()->DialogsLookAndFeel = pslfOffice11;
    PSEngine()->UseNativeLookAndFeel = false;
    Form = std::make_unique<TForm>(nullptr);
    Rich = new TRichEdit(Form.get());
    Rich->SetParent(Form.get());
    Rich->SetVisible(false);
    AnsiString T;
    // About 55 lines a page.
    for (int I = 0; I < 5500; ++I) T += "Line of the benchmark document, number " + std::to_string(I + 1) + "\r\n";
    // The text goes in before the link is added and the report built: 5,500 lines at about 55 a
    // page give the 100 pages.
    Rich->GetLines()->SetText(T);
    Printer = new TdxComponentPrinter(Form.get());
    Link = Printer->AddLink(Rich);
    Printer->RebuildReport(Link);
  }
  ~TWindowFixture() {
    // Teardown runs against the order of construction. The preview window closes while its
    // printer, owned by Form, still exists; Form and its components go before dxPSShutdown, and
    // the application after it.
    if (Printer->GetPreviewWindow()) Printer->DestroyPreviewWindow();
    Form.reset();
    dxPSShutdown();
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  TdxfmPreviewWdxBar* Open() {
    Printer->Preview(false, Link);
    // The cast gives null for a window of another class, and callers use the result unchecked, so
    // the preview must be this bar-based form.
    auto* W = dynamic_cast<TdxfmPreviewWdxBar*>(Printer->GetPreviewWindow());
    App->ProcessMessages();
    return W;
  }
  void Repaint(TWinControl* C) {
    // RDW_UPDATENOW paints before the call returns, so the cost lands inside the timed loop
    // instead of waiting in the queue; RDW_ALLCHILDREN takes the child windows along.
    RedrawWindow(C->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TForm> Form;
  TRichEdit* Rich = nullptr;
  TdxComponentPrinter* Printer = nullptr;
  TBasedxReportLink* Link = nullptr;
};

void BM_PreviewToFirstFrame(benchmark::State& State) {
  TWindowFixture F;
  for (auto _ : State) {
    TdxfmPreviewWdxBar* W = F.Open();
    F.Repaint(W);
    // Closing the window is left out of the time, yet must happen in each round so that the next
    // Open has to create a new window.
    State.PauseTiming();
    F.Printer->DestroyPreviewWindow();
    F.App->ProcessMessages();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_PreviewToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PreviewRepaint(benchmark::State& State) {
  TWindowFixture F;
  TdxfmPreviewWdxBar* W = F.Open();
  const char* Texts[] = {"Whole Page", "Four Pages", "10%", "500%"};
  W->ApplyZoomText(Texts[State.range(0)]);
  // Messages that the zoom change left behind are handled here, so the loop times repaints alone.
  F.App->ProcessMessages();
  for (auto _ : State) F.Repaint(W->PreviewControl());
  State.SetLabel(Texts[State.range(0)]);
}
BENCHMARK(BM_PreviewRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ZoomComboSteps(benchmark::State& State) {
  TWindowFixture F;
  TdxfmPreviewWdxBar* W = F.Open();
  for (auto _ : State)
    for (Integer I = 0; I < W->ZoomList()->GetCount(); ++I) {
      // Sets the text on the combo item itself, where BM_PreviewRepaint calls ApplyZoomText. One
      // iteration walks the whole list.
      W->cbxPredefinedZoom->SetText(W->ZoomList()->GetStrings(I));
      F.Repaint(W->PreviewControl());
    }
}
BENCHMARK(BM_ZoomComboSteps)->Unit(benchmark::kMillisecond);

void BM_PageDownThroughAllPages(benchmark::State& State) {
  TWindowFixture F;
  TdxfmPreviewWdxBar* W = F.Open();
  for (auto _ : State) {
    W->GoToFirstPage();
    // Starts at 1 because the first page is already selected: 100 pages take 99 steps, each with
    // its repaint.
    for (Integer I = 1; I < W->PreviewControl()->PageCount(); ++I) {
      W->GoToNextPage();
      F.Repaint(W->PreviewControl());
    }
  }
}
BENCHMARK(BM_PageDownThroughAllPages)->Unit(benchmark::kMillisecond);
}  // namespace
