// PrintStyleFileFuzz.cpp — the fuzz entry for the print-style file reader:
// whatever the bytes, LoadFromStream ends in bounded time and memory,
// raises nothing, and a file it refuses leaves the manager with the same
// style objects, captions and current style. A file it takes is written
// again and reads back to as many styles. Answers whether the file was
// taken. The replay test beside this file calls PrintStyleFileFuzzOne; the
// libFuzzer target builds this file with SX_PRINT_STYLE_FILE_FUZZER.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/win/Resources.h"
#include "preview/dxPSStartup.h"
#include "printing/styles/dxPSStyles.h"

namespace {
struct TState {
  std::vector<TBasedxPrintStyle*> Styles;
  std::vector<std::string> Captions;
  TBasedxPrintStyle* Current = nullptr;
};

TState StateOf(TdxPrintStyleManager& M) {
  TState S;
  for (Integer I = 0; I < M.Count(); ++I) {
    S.Styles.push_back(M.Styles(I));
    S.Captions.push_back(M.Styles(I)->GetStyleCaption());
  }
  S.Current = M.GetCurrentStyle();
  return S;
}

bool Same(const TState& A, const TState& B) {
  return A.Styles == B.Styles && A.Captions == B.Captions && A.Current == B.Current;
}
}  // namespace

bool PrintStyleFileFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  static const bool Started = [] {
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources/");
    dxPSStartup();
    return true;
  }();
  (void)Started;
  TComponent Owner(nullptr);
  auto* M = new TdxPrintStyleManager(&Owner);
  M->SetName("Manager");
  for (const char* Name : {"Alpha", "Beta"}) {
    TBasedxPrintStyle* S = M->AddStyle(TBasedxPrintStyle::StaticClass());
    S->SetName(Name);
    S->SetStyleCaption(Name);
  }
  const TState Before = StateOf(*M);
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, Int64(Size));
  S.SetPosition(0);
  M->LoadFromStream(&S);
  if (M->LastLoadFailed()) {
    if (!Same(StateOf(*M), Before) || M->IsUpdateLocked()) std::abort();
    return false;
  }
  TMemoryStream Again;
  M->SaveToStream(&Again);
  Again.SetPosition(0);
  TComponent Owner2(nullptr);
  auto* Copy = new TdxPrintStyleManager(&Owner2);
  Copy->LoadFromStream(&Again);
  if (Copy->LastLoadFailed() || Copy->Count() != M->Count()) std::abort();
  return true;
}

#ifdef SX_PRINT_STYLE_FILE_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  PrintStyleFileFuzzOne(Data, Size);
  return 0;
}
#endif
