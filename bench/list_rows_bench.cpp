// Tables whose second column holds a bulleted list item in every row, the
// shape of a Word table with a bulleted column: read into the editor (its
// RTF import, a nested item opening with its level's blanks) and by the
// rich edit. Each doubling of the rows should double the time.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/controls/DCMemo.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/Streams.h"

namespace {

// Rows rows of "A" and a level-two list item "B".
std::string ListRows(int Rows) {
  std::string Doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\froman\\fcharset2 Symbol;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f1}"
      "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f1}{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f1}"
      "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
  for (int Row = 0; Row < Rows; ++Row)
    Doc += "\\trowd\\cellx2000\\cellx6000\\pard\\intbl A\\cell {\\listtext\\pard\\plain\\f1 \\'b7\\tab}"
           "\\pard\\intbl\\ls1\\ilvl2\\fi-360\\li2160 B\\cell\\row\n";
  return Doc + "\\pard After\\par}";
}

void BM_EditorImportListRows(benchmark::State& State) {
  const std::string Doc = ListRows(int(State.range(0)));
  TDCMemo M(nullptr);
  for (auto _ : State) {
    TStringStream In(Doc);
    M.ImportFromStream(&In);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Doc.size()));
}
BENCHMARK(BM_EditorImportListRows)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_RichEditReadListRows(benchmark::State& State) {
  const std::string Doc = ListRows(int(State.range(0)));
  for (auto _ : State) {
    TRichDocument D = RtfRead(Doc);
    benchmark::DoNotOptimize(D);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Doc.size()));
}
BENCHMARK(BM_RichEditReadListRows)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
