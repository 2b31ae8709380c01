// Paragraphs that the list table alone numbers (no "\listtext"), three
// levels deep, every label another than the one before: read by the rich
// edit, and read and laid out page by page as its conversions do. Each
// paragraph's label makes a format of its own; each doubling of the
// paragraphs should double the time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/richedit/RichLayout.h"
#include "platform/richedit/RtfReader.h"

namespace {

// Paragraphs numbered "1.", "1.a.", "1.a.i." … cycling through the levels
// 0, 1, 2, 2, 1, 2.
std::string Numbered(int Paragraphs) {
  std::string Doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1"
      "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\li360\\fi-360}"
      "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}\\li720\\fi-360}"
      "{\\listlevel\\levelnfc2\\levelstartat1{\\leveltext\\'06\\'00.\\'01.\\'02.;}{\\levelnumbers\\'01\\'03\\'05;}"
      "\\li1080\\fi-360}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n";
  static const int Levels[] = {0, 1, 2, 2, 1, 2};
  for (int I = 0; I < Paragraphs; ++I) {
    const int Level = Levels[I % 6];
    Doc += "\\pard\\ls1\\ilvl" + std::to_string(Level) + "\\li" + std::to_string(360 * (Level + 1)) + " word " +
           std::to_string(I) + "\\par\n";
  }
  return Doc + "}";
}

void BM_RichEditReadNumbered(benchmark::State& State) {
  const std::string Doc = Numbered(int(State.range(0)));
  for (auto _ : State) {
    TRichDocument D = RtfRead(Doc);
    benchmark::DoNotOptimize(D.TextLength());
  }
  State.SetItemsProcessed(Int64(State.iterations()) * State.range(0));
}
BENCHMARK(BM_RichEditReadNumbered)->Arg(8000)->Arg(16000)->Arg(32000)->Arg(64000)->Arg(128000)->Unit(benchmark::kMillisecond);

// Read, then every page laid out at the size of a letter page's text.
void BM_RichEditLayOutNumbered(benchmark::State& State) {
  const std::string Doc = Numbered(int(State.range(0)));
  for (auto _ : State) {
    const TRichDocument D = RtfRead(Doc);
    TRichLayoutParams Params;
    Params.WidthTwips = 8625;
    TRichLayout L(D, Params);
    int Pages = 0;
    for (Integer Cp = 0; Cp < D.TextLength(); ++Pages) Cp = L.Paginate(Cp, -1, 12960).CpEnd;
    State.counters["pages"] = Pages;
  }
  State.SetItemsProcessed(Int64(State.iterations()) * State.range(0));
}
BENCHMARK(BM_RichEditLayOutNumbered)->Arg(8000)->Arg(16000)->Arg(32000)->Arg(64000)->Arg(128000)->Unit(benchmark::kMillisecond);

}  // namespace
