// Import of a 1 MB RTF document through the editor's RTF importer: the
// runs go to a handler that copies what a receiver would (text, face, size).
// Also text boxes nested in text boxes, and formatted groups nested in
// groups, whose cost must grow with the file, not with its depth squared.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchDocuments.h"
#include "editor/exchange/DCRtfImporter.h"

namespace {

class TSink : public TObject {
public:
  size_t Bytes = 0;
  AnsiString Face;
  void OnRun(TObject*, const AnsiString& S, TFont* F, Integer) {
    Bytes += S.size();
    Face = F->GetName();
  }
};

using bench::MakeDocument;

void ImportRepeatedly(benchmark::State& State, const AnsiString& Doc) {
  TSink Sink;
  for (auto _ : State) {
    TDCRtfImporter Imp;
    Imp.OnAddText = TImportTextEvent(&Sink, &TSink::OnRun);
    Imp.Import(Doc);
    benchmark::DoNotOptimize(Sink.Bytes);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Doc.size()));
}

void BM_ImportRtf1MB(benchmark::State& State) { ImportRepeatedly(State, MakeDocument(1 << 20)); }
BENCHMARK(BM_ImportRtf1MB)->Unit(benchmark::kMillisecond);

// The largest document of the corpus, when the corpus is there.
void BM_ImportCorpusDocument(benchmark::State& State) {
  std::ifstream In(SX_CORPUS_DIR "/rtf/libreoffice_rtfparser_sample_100kB.rtf", std::ios::binary);
  if (!In) {
    State.SkipWithError("no RTF corpus");
    return;
  }
  std::stringstream Ss;
  Ss << In.rdbuf();
  ImportRepeatedly(State, Ss.str());
}
BENCHMARK(BM_ImportCorpusDocument)->Unit(benchmark::kMillisecond);

// A paragraph anchoring a shape whose text box holds a word and the next
// level's shape, Depth levels deep.
AnsiString NestedBoxes(int Depth) {
  std::string Open, Close;
  for (int K = 1; K <= Depth; ++K) {
    Open += "{\\shp{\\*\\shpinst{\\shptxt w" + std::to_string(K) + " ";
    Close += "\\par}}}";
  }
  return "{\\rtf1 Anchor" + Open + Close + "\\par}";
}

// Groups Depth deep, each bold and holding a letter.
AnsiString NestedGroups(int Depth) {
  std::string Doc = "{\\rtf1 ";
  for (int K = 0; K < Depth; ++K) Doc += "{\\b x";
  return Doc + std::string(size_t(Depth), '}') + "}";
}

void BM_ImportNestedTextBoxes(benchmark::State& State) { ImportRepeatedly(State, NestedBoxes(int(State.range(0)))); }
BENCHMARK(BM_ImportNestedTextBoxes)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ImportNestedGroups(benchmark::State& State) { ImportRepeatedly(State, NestedGroups(int(State.range(0)))); }
BENCHMARK(BM_ImportNestedGroups)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
