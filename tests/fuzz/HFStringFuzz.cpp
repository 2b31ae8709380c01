// HFStringFuzz.cpp — the fuzz entry for the header and footer texts'
// template expansion: ProcessHFString on any text ends in time linear in
// its length and agrees with a plain, step-by-step reading of the rule
// (find "[", find the next "]", replace a known template by its value
// framed by spaces, go on after it). Answers whether anything was expanded.
// The replay test calls HFStringFuzzOne; the libFuzzer target builds this
// file with SX_HF_STRING_FUZZER.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win/Resources.h"
#include "printing/styles/dxPSHFFunctions.h"

namespace {
// The rule read literally, on a working copy that is cut and spliced.
AnsiString Reference(const AnsiString& Source, TdxHFFunctionLibrary& L, TdxHFFunctionFormatObject& F) {
  AnsiString R = Source;
  size_t P = 0;
  while (P < R.size()) {
    const size_t Start = R.find('[', P);
    if (Start == AnsiString::npos || Start + 1 >= R.size()) break;
    const size_t Finish = R.find(']', Start + 1);
    if (Finish == AnsiString::npos) break;
    P = Finish;
    if (Finish - Start - 1 == 0) continue;
    const AnsiString Token = R.substr(Start, Finish - Start + 1);
    const Integer Index = L.IndexOf(Token);
    if (Index < 0) continue;
    R.erase(Start, Token.size());
    const AnsiString Value = L.Functions(Index)->ProcessString(Token, &F);
    if (!Value.empty()) {
      R.insert(Start, " " + Value + " ");
      P = Start + Value.size() + 2;
    } else {
      P = Start;
    }
  }
  return R;
}
}  // namespace

bool HFStringFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  // The templates are the program's texts: the source tree's string table.
  static const bool Resources = [] {
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources/");
    return true;
  }();
  (void)Resources;
  static TdxStandardHFFunctionLibrary Library;
  static TdxHFFunctionFormatObject Format;
  Format.StartPageIndex = 7;
  Format.CurrentPage = 2;
  Format.TotalPages = 40;
  Format.UserName = Size % 2 ? "user" : "";  // empty values too
  Format.MachineName = "[Page #]";           // a value that looks like a template
  Format.DateFormat = "yyyy-MM-dd";
  Format.TimeFormat = "HH:mm";
  Format.PageNumberFormat = TdxPageNumberFormat(Size % 5);
  const AnsiString Source(reinterpret_cast<const char*>(Data), Size);
  const AnsiString Got = Library.ProcessString(Source, &Format);
  // The spliced reading is quadratic: compared on texts of moderate size.
  if (Size <= 8192 && Got != Reference(Source, Library, Format)) std::abort();
  if (Source.find('[') == AnsiString::npos && Got != Source) std::abort();
  return Got != Source;
}

#ifdef SX_HF_STRING_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  HFStringFuzzOne(Data, Size);
  return 0;
}
#endif
