// MaskFuzz.cpp — the fuzz entry for the two mask engines. The first byte
// chooses the engine and its switches; the bytes up to the first line feed
// are the mask, the rest is the text typed into it. A pattern compiles or
// raises its error list; a compiled one is fed the text with steps back and
// filtered; a standard mask lays the text in, tests it and reads its value.
// Nothing may crash, hang or allocate without bound. The replay test beside
// this file calls MaskFuzzOne; the libFuzzer target (tests/fuzz) builds
// this file with SX_MASK_FUZZER, which adds the entry point.
#include <cstdint>
#include <string>

#include "fields/masks/cxRegExpr.h"
#include "fields/masks/cxStandardMask.h"

void MaskFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return;
  const unsigned Mode = Data[0];
  const std::string Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const size_t Break = Rest.find('\n');
  const std::string Mask = Rest.substr(0, Break);
  const std::string Text = Break == std::string::npos ? std::string() : Rest.substr(Break + 1);
  if (Mode & 1) {
    TcxStandardMask M;
    M.SetMask(Mask);
    AnsiString Laid = Text;
    M.Format(Laid, (Mode & 2) != 0, (Mode & 4) != 0);
    AnsiString Checked = Laid;
    (void)M.IsValid(Checked);
    AnsiString Value = Laid;
    M.GetValue(Value);
    AnsiString Raw = Text;
    (void)M.IsValid(Raw);
    (void)M.GetEmptyText();
    (void)M.GetEmptyValue();
    return;
  }
  TcxRegExpr E;
  E.CaseInsensitive = (Mode & 2) != 0;
  E.SetAutoComplete((Mode & 4) != 0);
  std::string Added;
  E.OnSymbolAdded = [&](char Ch) { Added += Ch; };
  E.OnSymbolRemoved = [&] {
    if (!Added.empty()) Added.pop_back();
  };
  try {
    E.Compile(Mask);
  } catch (const EcxRegExprError& Error) {
    for (const auto& Item : Error.Errors()) (void)Item.Text();
    return;
  }
  for (size_t I = 0; I < Text.size(); ++I) {
    char Ch = Text[I];
    if (Ch == '\b')
      (void)E.Prev();
    else
      (void)E.Next(Ch);
    (void)E.IsFinal();
  }
  (void)E.IsAtStart();
  E.Reset();
  (void)E.FilterText(Text);
}

#ifdef SX_MASK_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  MaskFuzzOne(Data, Size);
  return 0;
}
#endif
