// The combo box with 10 000 and 100 000 items: opening and closing its
// list, paging through it while open, wheel turns over the list, the search
// for the item of a text (100 000), and the opening of an owner-measured
// list (10 000), where every visible row is asked.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FieldsBenchSupport.h"
#include "fields/dropdown/cxComboBox.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Messages.h"

namespace {
// Times a combo box as a user drives it: a fixture fills the list once, then opens it, closes it
// and sends it keys, draining the message queue after each step so that the work a step has queued
// is timed with it. The benchmarks that page, turn the wheel or search go past the combo to its
// lookup data. Those that read the list control open the list first and close it after the loop.
struct TComboBench : bench::TFieldsBench<TcxComboBox> {
  explicit TComboBench(int ACount)
      : TFieldsBench({400, 200}, {8, 8, 208, 29}, [ACount](TcxComboBox* C) {
          TStrings* Items = C->GetProperties()->GetItems();
          // The batch makes the items arrive as one change instead of up to 100 000 separate ones.
          Items->BeginUpdate();
          for (int I = 0; I < ACount; ++I) Items->Add("Item number " + std::to_string(I));
          Items->EndUpdate();
        }) {}
  void Open() {
    Combo->SetDroppedDown(true);
    App->ProcessMessages();
  }
  void Close() {
    Combo->SetDroppedDown(false);
    App->ProcessMessages();
  }
  void Press(WORD Vk) {
    // The key goes to the inner text edit, not to the list, so the path by which the combo hands
    // keys on to its open list is part of the cost.
    SendMessageA(Combo->InnerTextEdit()->Handle(), WM_KEYDOWN, Vk, 0);
    App->ProcessMessages();
  }
  TcxComboBox* Combo = Edit;
};

void BM_OpenAndClose(benchmark::State& State) {
  TComboBench B(int(State.range(0)));
  for (auto _ : State) {
    B.Open();
    B.Close();
  }
}
BENCHMARK(BM_OpenAndClose)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PageDownThroughTheOpenList(benchmark::State& State) {
  TComboBench B(int(State.range(0)));
  B.Open();
  TcxCustomEditListBox* List = B.Combo->LookupData()->GetListControl();
  for (auto _ : State) {
    for (int I = 0; I < 100; ++I) B.Press(VK_NEXT);
    // A hundred pages must move the selection by at least one item each; a smaller index marks the
    // run as failed instead of reporting a time for keys that did nothing.
    if (List->GetItemIndex() < 100) State.SkipWithError("the keys did not reach the list");
    B.Press(VK_HOME);
  }
  B.Close();
}
BENCHMARK(BM_PageDownThroughTheOpenList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WheelOverTheOpenList(benchmark::State& State) {
  TComboBench B(int(State.range(0)));
  B.Open();
  TcxCustomEditListBox* List = B.Combo->LookupData()->GetListControl();
  const TPoint P = List->ClientToScreen({10, 10});
  for (auto _ : State) {
    // A delta of 120 is one wheel notch and negative turns down. Equal numbers of turns down and
    // up keep the list from drifting further with each iteration.
    for (int I = 0; I < 100; ++I) List->DoMouseWheel(TShiftState{}, -120, P);
    for (int I = 0; I < 100; ++I) List->DoMouseWheel(TShiftState{}, 120, P);
  }
  B.Close();
}
BENCHMARK(BM_WheelOverTheOpenList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchTypedText(benchmark::State& State) {
  TComboBench B(100000);
  for (auto _ : State) {
    // This is the last of the 100 000 items, the worst case for a search that runs from the front.
    B.Combo->SetText("Item number 99999");
    B.Combo->LookupData()->SyncWithEditText();
    if (B.Combo->LookupData()->KeyIndex() != 99999) State.SkipWithError("the text found no item");
    // Clearing the text makes the next SetText a real change again.
    B.Combo->SetText("");
  }
}
BENCHMARK(BM_SearchTypedText)->Unit(benchmark::kMillisecond);

struct TMeasurer : TObject {
  // Heights cycle through 14, 15 and 16, so item 4 gets 15 and no single row height fits the whole
  // list.
  void Measure(TcxCustomComboBox*, Integer AIndex, TcxCanvas*, Integer& AHeight) { AHeight = 14 + AIndex % 3; }
};

void BM_OpenOwnerMeasured(benchmark::State& State) {
  TComboBench B(10000);
  TMeasurer M;
  B.Combo->GetProperties()->OnMeasureItem = TcxEditMeasureItemEvent(&M, &TMeasurer::Measure);
  for (auto _ : State) {
    B.Open();
    B.Close();
  }
}
BENCHMARK(BM_OpenOwnerMeasured)->Unit(benchmark::kMillisecond);
}  // namespace
