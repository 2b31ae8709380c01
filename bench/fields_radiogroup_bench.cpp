// The radio group with 10 000 items in 1 000 columns: making its buttons,
// realigning them when the group changes size, and clearing the items.
// Each of these once walked every sibling window per button.
#include <benchmark/benchmark.h>

#include "FieldsBenchSupport.h"
#include "fields/groups/cxRadioGroup.h"
#include "platform/rtl/AnsiStrings.h"

namespace {
// Drives the item collection of one radio group and drains the message queue after each change, so
// that layout and painting it has queued count too. Filling and clearing are opposite halves of
// one cycle: each benchmark times one half and runs the other with the clock paused, which gives
// every iteration the same starting state.
constexpr int Items = 10000;

void Fill(TcxRadioGroup* G, int ACount) {
  TcxCustomRadioGroupProperties* P = G->RadioProperties();
  // With 10 000 items this gives ten rows.
  P->SetColumns(1000);
  P->BeginUpdate();
  for (int I = 0; I < ACount; ++I) P->GetRadioItems()->AddItem(IntToStr(I));
  P->EndUpdate();
}

struct TRadioBench : bench::TFieldsBench<TcxRadioGroup> {
  TRadioBench() : TFieldsBench({1200, 700}, {8, 8, 1108, 608}) {}
};

void BM_MakeTheButtons(benchmark::State& State) {
  TRadioBench B;
  for (auto _ : State) {
    Fill(B.Edit, int(State.range(0)));
    B.App->ProcessMessages();
    State.PauseTiming();
    B.Edit->RadioProperties()->GetRadioItems()->Clear();
    B.App->ProcessMessages();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MakeTheButtons)->Arg(Items)->Unit(benchmark::kMillisecond);

void BM_RealignOnResize(benchmark::State& State) {
  TRadioBench B;
  Fill(B.Edit, Items);
  B.App->ProcessMessages();
  int W = 1108;
  for (auto _ : State) {
    // The width alternates between 1008 and 1108, so each SetBounds is a real change of size.
    W = W == 1108 ? 1008 : 1108;
    B.Edit->SetBounds(8, 8, W, 608);
    B.App->ProcessMessages();
  }
  // Checked after the loop, outside the timing: a realignment that had lost buttons would look
  // fast.
  if (B.Edit->ButtonCount() != Items) State.SkipWithError("the buttons are not all there");
}
BENCHMARK(BM_RealignOnResize)->Unit(benchmark::kMillisecond);

void BM_ClearTheItems(benchmark::State& State) {
  TRadioBench B;
  for (auto _ : State) {
    State.PauseTiming();
    Fill(B.Edit, Items);
    // Messages left over from filling are handled before the clock resumes, or they would be
    // charged to the clearing.
    B.App->ProcessMessages();
    State.ResumeTiming();
    B.Edit->RadioProperties()->GetRadioItems()->Clear();
    B.App->ProcessMessages();
  }
}
BENCHMARK(BM_ClearTheItems)->Unit(benchmark::kMillisecond);
}  // namespace
