// The page preview control with a 1 000-page document whose pages a cheap
// painter fills: a full repaint of a 1280 x 800 control at 10, 100 and
// 500 %, ten zoom steps, and Page Down through every page.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "preview/control/dxPreVw.h"

namespace {
// One rectangle per page: what a report painter does at the least.
struct TCheapPainter : TObject {
  void Draw(TObject*, TCanvas* ACanvas, TRect R, Integer) {
    const TRect Inner{R.Left + R.Width() / 8, R.Top + R.Height() / 8, R.Right - R.Width() / 8,
                      R.Bottom - R.Height() / 8};
    FillRect(ACanvas->GetHandle(), &Inner, GetSysColorBrush(COLOR_BTNFACE));
  }
};

struct TPreviewFixture {
  TPreviewFixture() {
    SetDisplay(nullptr);
    ResetWindowSystem();
    UseVirtualClock(100000);
    App = std::make_unique<TApplication>(nullptr);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1300, 860);
    P = new TdxPreview(Form.get());
    P->SetParent(Form.get());
    P->SetBounds(0, 0, 1280, 800);
    P->OnDrawPageContent = TdxDrawPageContentEvent(&Painter, &TCheapPainter::Draw);
    Form->Show();
    App->ProcessMessages();
    P->SetPageCount(1000);
    App->ProcessMessages();
  }
  ~TPreviewFixture() {
    Form.reset();
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TForm> Form;
  TdxPreview* P = nullptr;
  TCheapPainter Painter;
};

void BM_PreviewRepaintVisiblePages(benchmark::State& State) {
  TPreviewFixture F;
  F.P->SetZoomFactor(int(State.range(0)));
  F.P->SetTopPos(F.P->TotalHeight() / 2);
  F.App->ProcessMessages();
  for (auto _ : State) {
    InvalidateRect(F.P->Handle(), nullptr, FALSE);
    UpdateWindow(F.P->Handle());
  }
}
BENCHMARK(BM_PreviewRepaintVisiblePages)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_PreviewTenZoomSteps(benchmark::State& State) {
  TPreviewFixture F;
  for (auto _ : State) {
    for (int I = 0; I < 10; ++I) {
      F.P->SetZoomFactor(10 + I * 50);
      UpdateWindow(F.P->Handle());
    }
  }
}
BENCHMARK(BM_PreviewTenZoomSteps)->Unit(benchmark::kMillisecond);

// The key as the user presses it: each Page Down selects the next page,
// scrolls it into view and repaints what the scroll uncovered.
void BM_PreviewPageDownThroughAllPages(benchmark::State& State) {
  TPreviewFixture F;
  F.P->SetZoomFactor(50);
  for (auto _ : State) {
    F.P->SetSelPageIndex(0);
    UpdateWindow(F.P->Handle());
    for (int I = 0; I < 999; ++I) {
      SendMessageA(F.P->Handle(), WM_KEYDOWN, VK_NEXT, 0);
      UpdateWindow(F.P->Handle());
    }
    if (F.P->GetSelPageIndex() != 999) State.SkipWithError("Page Down did not reach the last page");
  }
}
BENCHMARK(BM_PreviewPageDownThroughAllPages)->Unit(benchmark::kMillisecond);
}  // namespace
