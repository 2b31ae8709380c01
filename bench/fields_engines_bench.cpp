// The editor engines under load: characters fed to patterns one at a time
// as a user types them, the date masks compiled from the regional settings,
// and a megabyte of text laid out.
#include <benchmark/benchmark.h>

#include "fields/masks/cxFormats.h"
#include "fields/masks/cxRegExpr.h"
#include "fields/text/cxEditTextUtils.h"
#include "platform/gdi/Bitmap.h"

namespace {

void Feed(benchmark::State& State, const char* Pattern, char Ch) {
  for (auto _ : State) {
    TcxRegExpr E;
    E.Compile(AnsiString(Pattern));
    for (int I = 0; I < 2000; ++I) {
      char C = Ch;
      benchmark::DoNotOptimize(E.Next(C));
    }
  }
}

void BM_FeedDigits(benchmark::State& State) { Feed(State, "\\d+", '7'); }
void BM_FeedAmbiguous(benchmark::State& State) { Feed(State, "(a|a)+(a|b?)*a*", 'a'); }

void BM_CompileDateMasks(benchmark::State& State) {
  for (auto _ : State) {
    TcxFormatController Controller;
    TcxRegExpr Date, DateTime;
    Date.Compile(Controller.RegExprDateEditMask());
    DateTime.Compile(Controller.RegExprDateTimeEditMask());
  }
}

void BM_LayoutMegabyte(benchmark::State& State) {
  TBitmap Bitmap;
  Bitmap.SetSize(400, 300);
  Bitmap.Canvas()->RequiredState({csHandleValid, csFontValid});
  std::string Text(1 << 20, 'x');
  for (size_t I = 9; I < Text.size(); I += 10) Text[I] = ' ';
  for (auto _ : State) {
    TcxTextLayoutParams P;
    MakeTextLayoutParams(Bitmap.Canvas()->GetHandle(), tlfWordWrap, P);
    TcxTextRows Rows;
    Integer Count = 0;
    BuildTextRows(Bitmap.Canvas()->GetHandle(), Text, {0, 0, 400, 1 << 30}, P, Rows, Count, 0);
    benchmark::DoNotOptimize(Count);
  }
}

}  // namespace

BENCHMARK(BM_FeedDigits);
BENCHMARK(BM_FeedAmbiguous);
BENCHMARK(BM_CompileDateMasks);
BENCHMARK(BM_LayoutMegabyte)->Unit(benchmark::kMillisecond);
