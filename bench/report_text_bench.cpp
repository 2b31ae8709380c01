// The report's text output: 10 000 rows of text broken for a width and
// drawn (word break, justify, tabs, the renderer's flags), on a 32-bit
// memory DC at 96 dpi and in report units (4800 per inch). Rows per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "printing/report/dxPSTextOut.h"

namespace {

// About 10 000 rows at 300 pixels: 1000 paragraphs (cells) of ordinary
// words, some tabs.
std::vector<std::string> Paragraphs() {
  const std::string Words[] = {"report", "cells", "are", "drawn", "with", "their", "own", "text", "output,",
                               "which", "breaks", "rows", "for", "a", "width\tand", "lays", "them", "out."};
  std::vector<std::string> Out;
  for (int P = 0; P < 1000; ++P) {
    std::string S;
    for (int W = 0; W < 90; ++W) {
      S += Words[(P * 7 + W) % 18];
      S += ' ';
    }
    Out.push_back(S);
  }
  return Out;
}

void BreakAndDraw(benchmark::State& State, bool ReportUnits, UINT Flags) {
  TBitmap Page;
  Page.SetPixelFormat(pf32bit);
  Page.SetSize(320, 2000);
  HDC Dc = Page.Canvas()->GetHandle();
  int K = 1;
  if (ReportUnits) {
    SetMapMode(Dc, MM_ANISOTROPIC);
    SetWindowExtEx(Dc, 4800, 4800, nullptr);
    SetViewportExtEx(Dc, 96, 96, nullptr);
    K = 50;
  }
  TFont Font;
  Font.SetName("Arial");
  Font.SetHeight(-12 * K);
  const std::vector<std::string> Cells = Paragraphs();
  std::int64_t Rows = 0;
  for (auto _ : State) {
    // Each cell below the last, from the top again when the page is full.
    int Y = 0;
    for (const std::string& Text : Cells) {
      TRect R{0, Y * K, 300 * K, (Y + 250) * K};
      const Integer N = dxDrawTextInRect(Dc, Text, R, 1.0, clDefault, 0, 0, 0, &Font, Flags | dxTF_ReturnRowCount);
      Rows += N;
      Y += 250;
      if (Y + 250 > 2000) Y = 0;
    }
  }
  State.counters["rows"] = benchmark::Counter(double(Rows) / double(State.iterations()));
  State.counters["rows/s"] = benchmark::Counter(double(Rows), benchmark::Counter::kIsRate);
}

}  // namespace

static void BM_ReportTextRowsScreen(benchmark::State& State) {
  BreakAndDraw(State, false, dxTF_WordBreak | dxTF_InnerGap | dxTF_CharBreak);
}
BENCHMARK(BM_ReportTextRowsScreen)->Unit(benchmark::kMillisecond);

static void BM_ReportTextRowsJustifiedTabs(benchmark::State& State) {
  BreakAndDraw(State, false, dxTF_WordBreak | dxTF_AlignJustifyX | dxTF_ExpandTabs | 0x31400);
}
BENCHMARK(BM_ReportTextRowsJustifiedTabs)->Unit(benchmark::kMillisecond);

static void BM_ReportTextRowsReportUnits(benchmark::State& State) {
  BreakAndDraw(State, true, dxTF_WordBreak | 0x31400);
}
BENCHMARK(BM_ReportTextRowsReportUnits)->Unit(benchmark::kMillisecond);

// Measuring only (cells while the report is built).
static void BM_ReportTextRowsMeasure(benchmark::State& State) {
  BreakAndDraw(State, false, dxTF_WordBreak | dxTF_MeasureOnly | 0x31400);
}
BENCHMARK(BM_ReportTextRowsMeasure)->Unit(benchmark::kMillisecond);
