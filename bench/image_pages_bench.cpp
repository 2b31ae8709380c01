// Pages per second of the picture engines (PNG, BMP, JPEG) as the program
// renders a document (pixels, rectangle 25, 25, 600, 800): 100 near-empty
// pages of one letter each, where a page should cost what drawing and
// encoding it costs; and the corpus's long documents, when the corpus is
// there. Run on one core (taskset -c N) for figures that compare.
//
// CPU ms per page on one core of a shared machine, Release build:
// near-empty PNG 1.3 to 1.9 (about 25 while every page was deflated anew
// and its rows read through the row reader), BMP 1.8 to 4, JPEG 2.8 to 4.2.
// The long documents spent their PNG time in zlib level 9's match search
// on text rows, which their pages do not share: about 185 ms a page for the
// manual and 175 for the 67-page document (186 before). The search of the
// nearest matches that replaced it takes a fifth to an eighth of that
// (bench/text_pages.sh: 140 ms a page of plain text before, 17 to 19 after).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "platform/richedit/RichDocument.h"
#include "platform/richedit/RtfReader.h"

namespace {

namespace fs = std::filesystem;

// "x" and a page break, Pages times.
TRichDocument NearEmptyPages(int Pages) {
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  for (int I = 1; I < Pages; ++I) Rtf += "x\\page ";
  return RtfRead(Rtf + "x}");
}

TRichDocument CorpusDocument(const std::string& Name) {
  std::ifstream In(fs::path(SX_CORPUS_DIR) / "rtf" / Name, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return RtfRead(S.str());
}

using TMakeEngine = std::function<std::unique_ptr<TgtCustomGraphicsEngine>()>;

void Render(benchmark::State& State, const TRichDocument& Doc, const TMakeEngine& Make) {
  const fs::path Dir = fs::temp_directory_path() / "sx_image_pages_bench";
  fs::create_directories(Dir);
  int Pages = 0;
  for (auto _ : State) {
    std::unique_ptr<TgtCustomGraphicsEngine> E = Make();
    E->SetMeasurementUnit(muPixels);
    E->GetPreferences()->SetShowSetupDialog(false);
    E->GetPreferences()->SetOpenAfterCreate(false);
    E->SetFileName((Dir / "page").string());
    TgtRichDocumentTarget Target(Doc);
    E->BeginDoc();
    E->RenderRichEdit(Target, 0, 25, 25, 600, 800);
    Pages = E->GetPageCount();
    E->EndDoc();
  }
  State.counters["pages"] = Pages;
  State.counters["pages_per_second"] =
      benchmark::Counter(double(Pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  std::error_code Ec;
  fs::remove_all(Dir, Ec);
}

template <class TEngine>
TMakeEngine Maker() {
  return [] { return std::make_unique<TEngine>(nullptr); };
}

void NearEmpty(benchmark::State& State, const TMakeEngine& Make) {
  static const TRichDocument Doc = NearEmptyPages(100);
  Render(State, Doc, Make);
}

// The corpus's longest documents in pages.
const char* const LongDocuments[] = {"pandocwriter_topparser_manual_jpeg.rtf", "word_striprtf_bvwgt_large.rtf"};

void Corpus(benchmark::State& State, const TMakeEngine& Make) {
  const std::string Name = LongDocuments[State.range(0)];
  if (!fs::exists(fs::path(SX_CORPUS_DIR) / "rtf" / Name)) {
    State.SkipWithError("corpus absent");
    return;
  }
  State.SetLabel(Name);
  const TRichDocument Doc = CorpusDocument(Name);
  Render(State, Doc, Make);
}

void BM_PngNearEmptyPages(benchmark::State& State) { NearEmpty(State, Maker<TgtPNGEngine>()); }
void BM_BmpNearEmptyPages(benchmark::State& State) { NearEmpty(State, Maker<TgtBMPEngine>()); }
void BM_JpegNearEmptyPages(benchmark::State& State) { NearEmpty(State, Maker<TgtJPEGEngine>()); }
void BM_PngCorpusPages(benchmark::State& State) { Corpus(State, Maker<TgtPNGEngine>()); }
void BM_BmpCorpusPages(benchmark::State& State) { Corpus(State, Maker<TgtBMPEngine>()); }
void BM_JpegCorpusPages(benchmark::State& State) { Corpus(State, Maker<TgtJPEGEngine>()); }

}  // namespace

BENCHMARK(BM_PngNearEmptyPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpNearEmptyPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegNearEmptyPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngCorpusPages)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpCorpusPages)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegCorpusPages)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
