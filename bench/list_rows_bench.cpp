// Tables whose second column holds a bulleted list item in every row, the
// shape of a Word table with a bulleted column: read into the editor (its
// RTF import, a nested item opening with its level's blanks) and by the
// rich edit; and tables whose list texts are a TAB alone, through the
// roads a user takes (the conversion harness to HTML, and the main
// window's road to PDF). Each doubling of the rows should double the time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HarnessProcess.h"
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

#ifdef SX_CONVERT_HARNESS
// Rows rows of "Name" and a level-two list item whose list text is a TAB
// alone.
std::string ListTabRows(int Rows) {
  std::string Doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
      "{\\*\\listtable{\\list{\\listlevel\\f1}{\\listlevel\\f1}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
  for (int Row = 0; Row < Rows; ++Row)
    Doc += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Name\\cell{\\listtext\\tab}\\ls1\\ilvl1 item\\cell\\row\n";
  return Doc + "\\pard After the table.\\par}";
}

// The harness's CPU seconds for the rows (range 0) on a road (range 1: 0
// the editor's road to HTML, 1 the main window's road to PDF).
void BM_RoadsListTabRows(benchmark::State& State) {
  namespace fs = std::filesystem;
  const int Rows = int(State.range(0));
  const bool MainWindow = State.range(1) == 1;
  const fs::path Dir = fs::temp_directory_path() / ("sx_list_rows_bench_" + std::to_string(getpid()));
  fs::create_directories(Dir);
  const fs::path In = Dir / "rows.rtf";
  const std::string Doc = ListTabRows(Rows);
  std::ofstream(In, std::ios::binary) << Doc;
  std::vector<std::string> Args = {"timeout", "600", bench::HarnessPath(SX_CONVERT_HARNESS)};
  if (MainWindow) Args.push_back("--main-window");
  Args.insert(Args.end(), {In.string(), MainWindow ? "pdf" : "html", (Dir / "out").string()});
  State.SetLabel(MainWindow ? "main window, pdf" : "editor, html");
  State.counters["file_KB"] = double(Doc.size()) / 1024.0;
  bench::MeasureHarness(State, Args);
  fs::remove_all(Dir);
}
BENCHMARK(BM_RoadsListTabRows)
    ->ArgsProduct({{1000, 2000, 4000, 8000, 16000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
#endif

}  // namespace
