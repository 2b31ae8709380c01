// What a document's pictures cost across its pages on the rich edit's
// road (--input-rtf), the conversion harness run as its own process:
//   BM_RunLengthClaims/N     N pages, each an EMF picture whose 10 bytes
//                            of RLE8 in a SetDIBitsToDevice record claim
//                            4,096 x 4,096 pixels (to PDF);
//   BM_ProgressiveJpegs/N/S  N pictures on one page, each a grey 8192 x
//                            8192 progressive JPEG of S scans in a two-inch
//                            box (to PDF);
//   BM_FullPageAlbum/N       N pages, each a 3000 x 3000 PNG shown 6.25
//                            inches square (to PDF, PNG and SVG).
// Each reports the process's CPU seconds and peak resident megabytes per
// doubling of N; a warning naming a picture left out shows above its line.
// SX_HARNESS=other/convert-harness measures another build's harness.
//   build/bench/picture_work_bench [--benchmark_filter=BM_RunLengthClaims]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HarnessProcess.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfRecords.h"
#include "platform/gdi/PngCodec.h"
#include "platform/emf/EmfTestUtil.h"
#include "platform/rtl/Streams.h"
#include "support/DibInfoBlock.h"
#include "support/ProgressiveJpegs.h"
#include "support/HostileMetafiles.h"

namespace {
namespace fs = std::filesystem;

std::string Hex(const std::vector<Byte>& B) { return sxtest::HexBytes(std::string(B.begin(), B.end())); }

// An EMF whose SetDIBitsToDevice record claims Side x Side pixels of RLE8:
// one delta over most of the picture each way, twice, then its end.
std::string RunLengthClaim(int Side) {
  const std::vector<Byte> Runs = {0, 2, 255, 255, 0, 2, 255, 255, 0, 1};
  TEmrSetDIBitsToDevice R;
  R.Bounds = {0, 0, 99, 99};
  R.cxSrc = R.cySrc = Side;
  R.Scans = DWORD(Side);
  R.Bmi = sxtest::DibInfoBlock(Side, Side, 8, BI_RLE8, {0x000000, 0xFF0000, 0x0000FF}, 3, DWORD(Runs.size()));
  R.Bits = Runs;
  TEmfBuilder B;
  B.Add(R);
  return "{\\pict\\emfblip\\picw2645\\pich2645\\picwgoal1440\\pichgoal1440 " + Hex(B.Finish(TestHeader())) + "}";
}

std::string FullPagePng() {
  constexpr int Side = 3000;
  std::vector<std::uint32_t> Row(Side);
  TMemoryStream S;
  WritePngRgb(&S, Side, Side, [&](int Y) {
    for (int X = 0; X < Side; ++X) Row[std::size_t(X)] = std::uint32_t((X ^ Y) & 0xFF) * 0x010101u;
    return Row.data();
  });
  std::string Data(std::size_t(S.GetSize()), '\0');
  S.SetPosition(0);
  S.ReadBuffer(Data.data(), Integer(Data.size()));
  return "{\\pict\\pngblip\\picwgoal9000\\pichgoal9000\\bin" + std::to_string(Data.size()) + " " + Data + "}";
}

const std::string& ProgressiveJpeg(int Scans) {
  static std::map<int, std::string> Made;
  auto It = Made.find(Scans);
  if (It != Made.end()) return It->second;
  const std::vector<Byte> Jpeg = sxtest::GreyJpegOfScans(8192, 8192, Scans);
  return Made.emplace(Scans, "{\\pict\\jpegblip\\picwgoal2880\\pichgoal2880\\bin" + std::to_string(Jpeg.size()) + " " +
                                 std::string(Jpeg.begin(), Jpeg.end()) + "}")
      .first->second;
}

// Pictures, each after its caption, on pages of their own or one page.
std::string Document(const std::string& Picture, int Count, bool PageEach) {
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  for (int I = 1; I <= Count; ++I) {
    if (I > 1 && PageEach) Rtf += "\\page ";
    Rtf += "Picture " + std::to_string(I) + " " + Picture + "\\par ";
  }
  return Rtf + "}";
}

void Convert(benchmark::State& State, const std::string& Rtf, const char* Format) {
  const fs::path Dir = fs::temp_directory_path() / ("sx_picture_work_bench_" + std::to_string(getpid()));
  fs::create_directories(Dir);
  const fs::path In = Dir / "in.rtf";
  std::ofstream(In, std::ios::binary) << Rtf;
  const std::vector<std::string> Args = {"timeout", "900", bench::HarnessPath(SX_CONVERT_HARNESS), "--input-rtf",
                                         In.string(), Format, (Dir / "out").string()};
  State.counters["rtf_KB"] = double(Rtf.size()) / 1024.0;
  bench::MeasureHarness(State, Args);
  fs::remove_all(Dir);
}

void BM_RunLengthClaims(benchmark::State& State) {
  Convert(State, Document(RunLengthClaim(4096), int(State.range(0)), true), "pdf");
}

void BM_ProgressiveJpegs(benchmark::State& State) {
  Convert(State, Document(ProgressiveJpeg(int(State.range(1))), int(State.range(0)), false), "pdf");
}

// Arguments: pages, then the road: 0 PDF, 1 PNG, 2 SVG.
void BM_FullPageAlbum(benchmark::State& State) {
  static const std::string Picture = FullPagePng();
  static const char* const Formats[] = {"pdf", "png", "svg"};
  State.SetLabel(Formats[State.range(1)]);
  Convert(State, Document(Picture, int(State.range(0)), true), Formats[State.range(1)]);
}

}  // namespace

BENCHMARK(BM_RunLengthClaims)->RangeMultiplier(2)->Range(1, 64)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgressiveJpegs)
    ->ArgsProduct({{1, 5, 10, 20}, {64, 128, 255}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FullPageAlbum)
    ->ArgsProduct({{4, 8, 16, 32}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
