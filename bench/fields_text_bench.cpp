// The text and masked editors under long input: 10 000 characters pasted
// into a digits pattern with automatic literals and into a standard mask,
// 2 000 characters typed one by one into a regular-expression editor, and
// the incremental search of a text editor over 100 000 lookup items.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fields/cxFieldsLibrary.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/text/cxTextEdit.h"
#include "platform/forms/Application.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace {
// A shown form with one editor of class T, focused.
template <class T>
struct TBench {
  TBench() {
    ResetWindowSystem();
    UseVirtualClock(100000);
    App = std::make_unique<TApplication>(nullptr);
    Library = std::make_unique<TFieldsLibrary>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 200);
    Edit = new T(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(8, 8, 300, 21);
    Form->Show();
    Edit->SetFocus();
    App->ProcessMessages();
  }
  ~TBench() {
    Form.reset();
    Library.reset();
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  void Paste(const AnsiString& S) {
    Clipboard()->SetAsText(S);
    SendMessageA(Edit->InnerTextEdit()->Handle(), WM_PASTE, 0, 0);
  }
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TFieldsLibrary> Library;
  std::unique_ptr<TForm> Form;
  T* Edit = nullptr;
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
