// The memo under a megabyte of text: pasted into an empty memo with its
// look-and-feel bars, then scrolled to the end by the bar; a hundred lines scrolled by the bar;
// and the caret put at the end, which scrolls the memo and its bars.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FieldsBenchSupport.h"
#include "fields/memo/cxMemo.h"
#include "platform/forms/Clipbrd.h"
#include "platform/win/EditControl.h"
#include "platform/win/Messages.h"

namespace {
struct TMemoBench : bench::TFieldsBench<TcxMemo> {
  TMemoBench()
      : TFieldsBench({640, 480}, {8, 8, 608, 408}, [](TcxMemo* M) { M->GetProperties()->SetScrollBars(ssBoth); }) {}
  HWND Inner() const { return Memo->InnerTextEdit()->Handle(); }
  TcxMemo* Memo = Edit;
};

// About 1 MB in lines of 64 characters.
AnsiString Megabyte() {
  AnsiString S;
  S.reserve(1 << 20);
  for (int I = 0; S.size() < (1u << 20); ++I)
    S += "line " + std::to_string(I) + " of a megabyte of memo text, written for the benchmark\r\n";
  return S;
}

void BM_PasteAMegabyteAndScrollToTheEnd(benchmark::State& State) {
  TMemoBench B;
  const AnsiString Text = Megabyte();
  for (auto _ : State) {
    B.Memo->SetEditValue(Null());
    Clipboard()->SetAsText(Text);
    SendMessageA(B.Inner(), WM_PASTE, 0, 0);
    Integer Pos = 1 << 30;
    B.Memo->ScrollContent(sbVertical, scTrack, Pos);
    B.App->ProcessMessages();
    benchmark::DoNotOptimize(Pos);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Text.size()));
}
BENCHMARK(BM_PasteAMegabyteAndScrollToTheEnd)->Unit(benchmark::kMillisecond);

void BM_ScrollAMegabyteByLines(benchmark::State& State) {
  TMemoBench B;
  B.Memo->SetText(Megabyte());
  B.App->ProcessMessages();
  for (auto _ : State) {
    Integer Pos = 0;
    B.Memo->ScrollContent(sbVertical, scTop, Pos);
    for (int I = 0; I < 100; ++I) B.Memo->ScrollContent(sbVertical, scLineDown, Pos);
    benchmark::DoNotOptimize(Pos);
  }
}
BENCHMARK(BM_ScrollAMegabyteByLines)->Unit(benchmark::kMillisecond);

void BM_CaretToTheEndOfAMegabyte(benchmark::State& State) {
  TMemoBench B;
  B.Memo->SetText(Megabyte());
  B.App->ProcessMessages();
  const WPARAM End = WPARAM(B.Memo->GetText().size());
  for (auto _ : State) {
    SendMessageA(B.Inner(), EM_SETSEL, 0, 0);
    SendMessageA(B.Inner(), EM_SCROLLCARET, 0, 0);
    SendMessageA(B.Inner(), EM_SETSEL, End, LPARAM(End));
    SendMessageA(B.Inner(), EM_SCROLLCARET, 0, 0);
    B.App->ProcessMessages();
    benchmark::DoNotOptimize(SendMessageA(B.Inner(), EM_GETFIRSTVISIBLELINE, 0, 0));
  }
}
BENCHMARK(BM_CaretToTheEndOfAMegabyte)->Unit(benchmark::kMillisecond);
}  // namespace
