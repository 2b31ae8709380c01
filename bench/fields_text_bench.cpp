// The text and masked editors under long input: 10 000 characters pasted
// into a digits pattern with automatic literals and into a standard mask,
// 2 000 characters typed one by one into a regular-expression editor, and
// the incremental search of a text editor over 100 000 lookup items.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FieldsBenchSupport.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/text/cxTextEdit.h"
#include "platform/forms/Clipbrd.h"
#include "platform/win/Messages.h"

namespace {
// A shown form with one editor of class T, focused.
template <class T>
struct TBench : bench::TFieldsBench<T> {
  TBench() : bench::TFieldsBench<T>({400, 200}, {8, 8, 308, 29}) {}
  void Paste(const AnsiString& S) {
    Clipboard()->SetAsText(S);
    SendMessageA(this->Edit->InnerTextEdit()->Handle(), WM_PASTE, 0, 0);
  }
};

void BM_PasteIntoExtendedDigits(benchmark::State& State) {
  TBench<TcxMaskEdit> B;
  B.Edit->GetProperties()->SetMaskKind(emkRegExprEx);
  B.Edit->GetProperties()->SetEditMask("\\d+");
  const AnsiString Text(10000, '5');
  for (auto _ : State) {
    B.Edit->SetEditValue(Null());
    B.Paste(Text);
    benchmark::DoNotOptimize(B.Edit->GetText().size());
  }
}
BENCHMARK(BM_PasteIntoExtendedDigits)->Unit(benchmark::kMillisecond);

void BM_PasteIntoStandardMask(benchmark::State& State) {
  TBench<TcxMaskEdit> B;
  B.Edit->GetProperties()->SetEditMask("!(999) 000-0000;1;_");
  const AnsiString Text(10000, '5');
  for (auto _ : State) {
    B.Edit->SetEditValue(Null());
    B.Paste(Text);
    benchmark::DoNotOptimize(B.Edit->GetText().size());
  }
}
BENCHMARK(BM_PasteIntoStandardMask)->Unit(benchmark::kMillisecond);

void BM_TypeIntoRegExpr(benchmark::State& State) {
  TBench<TcxMaskEdit> B;
  B.Edit->GetProperties()->SetMaskKind(emkRegExpr);
  B.Edit->GetProperties()->SetEditMask("(\\d|[a-f])+");
  const HWND W = B.Edit->InnerTextEdit()->Handle();
  for (auto _ : State) {
    B.Edit->SetEditValue(Null());
    for (int I = 0; I < 2000; ++I) SendMessageA(W, WM_CHAR, WPARAM("0123456789abcdefx"[I % 17]), 0);
    benchmark::DoNotOptimize(B.Edit->GetText().size());
  }
}
BENCHMARK(BM_TypeIntoRegExpr)->Unit(benchmark::kMillisecond);

void BM_IncrementalSearchOverManyItems(benchmark::State& State) {
  TBench<TcxTextEdit> B;
  TStrings* Items = B.Edit->GetProperties()->GetLookupItems();
  Items->BeginUpdate();
  for (int I = 0; I < 100000; ++I) Items->Add("item " + std::to_string(I));
  Items->Add("zebra");
  Items->EndUpdate();
  const HWND W = B.Edit->InnerTextEdit()->Handle();
  for (auto _ : State) {
    B.Edit->SetText("");
    for (char C : std::string("zeb")) SendMessageA(W, WM_CHAR, WPARAM(C), 0);
    benchmark::DoNotOptimize(B.Edit->GetText().size());
  }
}
BENCHMARK(BM_IncrementalSearchOverManyItems)->Unit(benchmark::kMillisecond);
}  // namespace
