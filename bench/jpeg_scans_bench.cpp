// What a progressive JPEG of many scans costs a conversion: a grey 8192 x
// 8192 picture in a box of two inches, converted by the conversion harness
// as its own program (--input-rtf to PDF, PNG and SVG, and through the
// editor to PDF). The pictures: a simple progression of 10 scans, one of
// 200 and one of the most scans a picture may have (MaxJpegScans), each
// scan sending what no earlier one did; one scan more; and the 10 with its
// last scan, a refinement of about 70 bytes, repeated to 3,200 scans. Each
// reports the process's CPU seconds (user and system) and its peak
// resident megabytes, and the file's size; the harness's warning naming a
// picture it left empty shows above its line.
//   build/bench/jpeg_scans_bench [--benchmark_filter=BM_ProgressiveScans/4/]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HarnessProcess.h"
#include "platform/gdi/JpegCodec.h"
#include "support/ProgressiveJpegs.h"

namespace {
namespace fs = std::filesystem;

constexpr int Side = 8192;

// The picture of a case, made once: encoding 64 megapixels takes seconds.
const std::vector<Byte>& Picture(int Case) {
  static std::map<int, std::vector<Byte>> Made;
  auto It = Made.find(Case);
  if (It != Made.end()) return It->second;
  std::vector<Byte> Jpeg;
  switch (Case) {
    case 0: Jpeg = sxtest::GreyJpegOfScans(Side, Side, 10); break;
    case 1: Jpeg = sxtest::GreyJpegOfScans(Side, Side, 200); break;
    case 2: Jpeg = sxtest::GreyJpegOfScans(Side, Side, MaxJpegScans); break;
    case 3: Jpeg = sxtest::GreyJpegOfScans(Side, Side, MaxJpegScans + 1); break;
    default: Jpeg = sxtest::WithLastScanRepeated(Picture(0), 3200 - 10); break;
  }
  return Made.emplace(Case, std::move(Jpeg)).first->second;
}

const char* const CaseNames[] = {"10 scans", "200 scans", "the most scans", "one scan more",
                                 "3,200 scans, the last repeated"};

// Arguments: the case, then the road: 0 PDF, 1 PNG, 2 SVG (all --input-rtf),
// 3 PDF through the editor.
void BM_ProgressiveScans(benchmark::State& State) {
  const int Case = int(State.range(0)), Road = int(State.range(1));
  const fs::path Dir = fs::temp_directory_path() / ("sx_jpeg_scans_bench_" + std::to_string(getpid()));
  fs::create_directories(Dir);
  const std::vector<Byte>& Jpeg = Picture(Case);
  if (Jpeg.empty()) {
    State.SkipWithError("the picture could not be made");
    return;
  }
  const fs::path In = Dir / "scans.rtf";
  {
    std::ofstream Rtf(In, std::ios::binary);
    Rtf << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before {\\pict\\jpegblip\\picwgoal2880\\pichgoal2880\\bin"
        << Jpeg.size() << " ";
    Rtf.write(reinterpret_cast<const char*>(Jpeg.data()), std::streamsize(Jpeg.size()));
    Rtf << "} after\\par}";
  }
  static const char* const Formats[] = {"pdf", "png", "svg", "pdf"};
  std::vector<std::string> Args = {"timeout", "600", bench::HarnessPath(SX_CONVERT_HARNESS)};
  if (Road != 3) Args.push_back("--input-rtf");
  Args.insert(Args.end(), {In.string(), Formats[Road], (Dir / "out").string()});
  State.SetLabel(std::string(CaseNames[Case]) + ", " + (Road == 3 ? "editor " : "") + Formats[Road]);
  State.counters["file_KB"] = double(Jpeg.size()) / 1024.0;
  bench::MeasureHarness(State, Args);
  fs::remove_all(Dir);
}

}  // namespace

BENCHMARK(BM_ProgressiveScans)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
