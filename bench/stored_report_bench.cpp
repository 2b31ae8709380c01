// A 1 000-page stored report: the report of a link of rows (a coloured cell
// and a line of text each) saved as an "rps" stream and file, and loaded
// into a link without a component and built again. Pages per second, and
// the stream's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PrintingBenchSupport.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Streams.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSReportDataItems.h"

namespace {

class TBenchRows : public TComponent {
  SX_CLASS(TBenchRows, TComponent)
public:
  explicit TBenchRows(TComponent* AOwner) : TComponent(AOwner) {}
  Integer Rows = 0;
};

// A row is 60 units: a coloured band with its number as text.
class TBenchRowsLink : public TBasedxReportLink {
  SX_CLASS(TBenchRowsLink, TBasedxReportLink)
public:
  explicit TBenchRowsLink(TComponent* AOwner) : TBasedxReportLink(AOwner) {}
  void ConstructReport(TdxReportCells* ACells) override {
    TBasedxReportLink::ConstructReport(ACells);
    auto* Source = dynamic_cast<TBenchRows*>(GetComponent());
    const Integer Rows = Source ? Source->Rows : 0;
    TdxReportCell* Root = ACells->GetCells();
    Root->FontIndex = 0;
    for (Integer I = 0; I < Rows; ++I) {
      auto* Cell = new TdxReportCell(Root);
      Cell->BoundsRect = {0, I * 60, 500, I * 60 + 60};
      Cell->SetColor(I % 2 ? clSilver : clNavy);
      Cell->Transparent = false;
      Cell->CellSides = 0;
      auto* Text = new TdxReportCellString(Cell);
      Text->BoundsRect = {4, 4, 496, 56};
      Text->FontIndex = 0;
      Text->SetText("Row number " + std::to_string(I + 1) + " of the stored report");
    }
    Root->BoundsRect = {0, 0, 500, Rows * 60};
  }
};

constexpr Integer kPages = 1000;

struct TBench {
  TBench() {
    RegisterReportLink(TBenchRowsLink::StaticClass(), TBenchRows::StaticClass(), nullptr);
    Owner = std::make_unique<TComponent>(nullptr);
    Source = new TBenchRows(Owner.get());
    Source->SetName("Rows");
    Printer = new TdxComponentPrinter(Owner.get());
    Link = Printer->CreateLink(TBenchRowsLink::StaticClass(), Source, Owner.get());
    // As many rows as make 1 000 pages on the default page.
    Source->Rows = 200;
    Printer->RebuildReport(Link);
    const Integer PerPage = std::max<Integer>(1, 200 / std::max<Integer>(1, Link->GetPageCount()));
    Source->Rows = PerPage * kPages;
    Printer->RebuildReport(Link);
    while (Link->GetPageCount() < kPages) {
      Source->Rows += PerPage;
      Printer->RebuildReport(Link);
    }
    Link->SaveDataToStream(&Saved);
    Stored = Printer->CreateLink(TBenchRowsLink::StaticClass(), nullptr, Owner.get());
  }
  ~TBench() {
    Owner.reset();
    UnregisterReportLink(TBenchRowsLink::StaticClass(), TBenchRows::StaticClass(), nullptr);
  }
  bench::TPrintingSystem System;  // first made, last gone
  std::unique_ptr<TComponent> Owner;
  TBenchRows* Source = nullptr;          // owned by Owner
  TdxComponentPrinter* Printer = nullptr;  // owned by Owner
  TBasedxReportLink* Link = nullptr;     // owned by Owner
  TBasedxReportLink* Stored = nullptr;   // owned by Owner
  TMemoryStream Saved;
};

TBench& Bench() {
  static TBench B;
  return B;
}

void Counters(benchmark::State& State, TBasedxReportLink* L) {
  State.counters["pages"] = L->GetPageCount();
  State.counters["bytes"] = double(Bench().Saved.GetSize());
  State.SetItemsProcessed(int64_t(State.iterations()) * L->GetPageCount());
}

void SaveToStream(benchmark::State& State) {
  TBench& B = Bench();
  for (auto _ : State) {
    TMemoryStream M;
    B.Link->SaveDataToStream(&M);
    benchmark::DoNotOptimize(M.GetSize());
  }
  Counters(State, B.Link);
}
BENCHMARK(SaveToStream)->Unit(benchmark::kMillisecond);

void SaveToFile(benchmark::State& State) {
  TBench& B = Bench();
  const auto Name = (std::filesystem::temp_directory_path() / "stored_report_bench.rps").string();
  for (auto _ : State) B.Link->SaveDataToFile(Name);
  std::filesystem::remove(Name);
  Counters(State, B.Link);
}
BENCHMARK(SaveToFile)->Unit(benchmark::kMillisecond);

// The stream taken in and the report read and paginated again.
void LoadAndBuild(benchmark::State& State) {
  TBench& B = Bench();
  for (auto _ : State) {
    B.Saved.SetPosition(0);
    B.Stored->LoadDataFromStream(&B.Saved);
    B.Printer->RebuildReport(B.Stored);
    if (B.Stored->GetPageCount() != B.Link->GetPageCount()) State.SkipWithError("the stored report lost pages");
  }
  Counters(State, B.Stored);
}
BENCHMARK(LoadAndBuild)->Unit(benchmark::kMillisecond);

// A long report freed (as every load and rebuild frees the one before):
// the time per row stays flat as the rows grow, where unlinking each row
// from its parent once searched the parent's whole list.
void FreeRows(benchmark::State& State) {
  const Integer Rows = Integer(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    auto Root = std::make_unique<TdxReportCell>(nullptr);
    for (Integer I = 0; I < Rows; ++I) new TdxReportCell(Root.get());
    State.ResumeTiming();
    Root.reset();
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * Rows);
}
BENCHMARK(FreeRows)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
