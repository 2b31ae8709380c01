// MaskEditFuzz.cpp — the masked editor's fuzz driver. The first byte picks
// the mask kind, the bytes up to the first line feed are the mask, every
// following byte pair is one step: the first byte says what (a key, a
// character, a click at a horizontal position, a paste of the next bytes),
// the second gives its argument. The replay test beside this file calls
// MaskEditFuzzRun; the libFuzzer target (tests/fuzz) builds this file with
// SX_MASK_EDIT_FUZZER, which adds the entry point: one masked editor on a
// shown form of the headless display, kept between inputs, and a failed
// check stops the run.
#include "fields/text/MaskEditFuzz.h"

#include "fields/masks/cxMaskEdit.h"
#include "platform/forms/Application.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"

namespace {
const WORD KeyTable[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_DELETE, VK_BACK, VK_UP, VK_DOWN};

std::string Check(TcxMaskEdit* E) {
  const AnsiString T = E->GetText();
  TcxCustomInnerTextEdit* I = E->InnerTextEdit();
  const int S = I->GetSelStart(), L = I->GetSelLength();
  if (S < 0 || L < 0 || S + L > int(T.size())) return "the caret left the text";
  if (!E->IsMasked()) return std::string();
  TcxMaskEditCustomMode* M = E->Mode();
  if (M->GetModeKind() == emkStandard) {
    const auto* Std = static_cast<TcxMaskEditStandardMode*>(M);
    if (int(T.size()) != Std->StandardMask().Count()) return "not one character per position: " + T;
    return std::string();
  }
  // A regular-expression text is accepted whole from the start.
  TcxRegExpr R;
  R.CaseInsensitive = E->GetProperties()->GetCaseInsensitive();
  R.Compile(E->GetProperties()->GetEditMask());
  for (char C : T) {
    char X = C;
    if (!R.Next(X)) return "a character the pattern refuses: " + T;
  }
  auto* X = static_cast<TcxMaskEditRegExprMode*>(M);
  if (!X->NeedsResync() && X->Head() + X->Tail() != T) return "head and tail differ from the text: " + T;
  return std::string();
}
}  // namespace

std::string MaskEditFuzzRun(TcxMaskEdit* E, const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return std::string();
  const std::string Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const size_t Break = Rest.find('\n');
  const std::string Mask = Rest.substr(0, Break);
  const std::string Steps = Break == std::string::npos ? std::string() : Rest.substr(Break + 1);
  TcxMaskEditProperties* P = E->GetProperties();
  try {
    P->SetMaskKind(TcxEditMaskKind(Data[0] % 3));
    P->SetEditMask(Mask);
  } catch (EcxMaskEditError&) {
    return std::string();  // a bad pattern is refused, the editor stays
  }
  E->SetEditValue(Null());
  E->SetFocus();
  Application->ProcessMessages();
  THeadlessDisplay& D = HeadlessDisplay();
  for (size_t I = 0; I + 1 < Steps.size(); I += 2) {
    const Byte What = Byte(Steps[I]) % 4, Arg = Byte(Steps[I + 1]);
    switch (What) {
      case 0: {
        const bool Shift = Arg & 0x80;
        if (Shift) D.KeyDown(VK_SHIFT);
        D.KeyPress(KeyTable[Arg % 8]);
        if (Shift) D.KeyUp(VK_SHIFT);
        break;
      }
      case 1: SendMessageA(E->InnerTextEdit()->Handle(), WM_CHAR, Arg, 0); break;
      case 2: {
        const TPoint P0 = E->ClientToScreen({2 + Arg % (E->GetWidth() - 4), E->GetHeight() / 2});
        D.Click(P0.X, P0.Y);
        break;
      }
      default: {
        const size_t N = std::min<size_t>(Arg % 24, Steps.size() - I - 2);
        Clipboard()->SetAsText(AnsiString(Steps.substr(I + 2, N)));
        SendMessageA(E->InnerTextEdit()->Handle(), WM_PASTE, 0, 0);
        I += N;
        break;
      }
    }
    Application->ProcessMessages();
    const std::string Failed = Check(E);
    if (!Failed.empty()) return Failed + " (step " + std::to_string(I / 2) + ")";
  }
  return std::string();
}

#ifdef SX_MASK_EDIT_FUZZER
#include <cstdio>
#include <cstdlib>
#include "fields/cxFieldsLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/win/Display.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TcxMaskEdit* Edit = [] {
    SetDisplay(nullptr);
    ResetWindowSystem();
    UseVirtualClock(100000);
    new TApplication(nullptr);  // lives for the whole run
    InitFieldsLibrary();
    auto* Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 240, 80);
    auto* E = new TcxMaskEdit(Form);
    E->SetParent(Form);
    E->SetBounds(8, 8, 160, 21);
    E->GetProperties()->BeepOnError = true;
    Form->Show();
    Application->ProcessMessages();
    return E;
  }();
  const std::string Failed = MaskEditFuzzRun(Edit, Data, Size);
  if (!Failed.empty()) {
    std::fprintf(stderr, "masked editor: %s\n", Failed.c_str());
    std::abort();
  }
  return 0;
}
#endif
