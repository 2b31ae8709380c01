// Regions of thousands of rectangles: an elliptic ring (two rectangles a
// row, as a printed ellipse's outline at printer resolution) filled through
// a metafile and played back, rebuilt from its stored rectangles, and
// combined with a second ring; and the union of scattered rectangles. The
// argument is the ring's height in pixels, about its rectangles per row
// pair: the cost should grow with it, not with its square.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjectTable.h"

namespace {

// An elliptic ring H pixels high and twice as wide, the outer ellipse less
// one inset by a tenth of its height.
HRGN Ring(int H, int X = 0) {
  HRGN Outer = CreateEllipticRgn(X, 0, X + 2 * H, H);
  HRGN Inner = CreateEllipticRgn(X + H / 10, H / 10, X + 2 * H - H / 10, H - H / 10);
  CombineRgn(Outer, Outer, Inner, RGN_DIFF);
  DeleteObject(Inner);
  return Outer;
}

std::vector<Byte> RegionBytes(HRGN R) {
  std::vector<Byte> Bytes(GetRegionData(R, 0, nullptr));
  GetRegionData(R, DWORD(Bytes.size()), reinterpret_cast<RGNDATA*>(Bytes.data()));
  return Bytes;
}

void BM_PlayFilledRing(benchmark::State& State) {
  const int H = int(State.range(0));
  HRGN R = Ring(H);
  // The frame in hundredths of a millimetre, at the screen's 96 dpi.
  const TRect Frame(0, 0, 2 * H * 2540 / 96, H * 2540 / 96);
  HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, &Frame, nullptr);
  HBRUSH Brush = CreateSolidBrush(RGB(200, 0, 0));
  FillRgn(Rec, R, Brush);
  HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
  // A small surface: the fill's pixels stay few, the region's work is what
  // is measured.
  HDC Dc = CreateCompatibleDC(nullptr);
  HBITMAP Bmp = CreateBitmap(64, 64, 1, 32, nullptr);
  HGDIOBJ Old = SelectObject(Dc, Bmp);
  const TRect Dest(0, 0, 2 * H, H);
  for (auto _ : State) PlayEnhMetaFile(Dc, Mf, &Dest);
  State.counters["rects"] = double(GdiLookupAs<TRegionObject>(R)->Data.Rects().size());
  SelectObject(Dc, Old);
  DeleteObject(Bmp);
  DeleteDC(Dc);
  DeleteEnhMetaFile(Mf);
  DeleteObject(Brush);
  DeleteObject(R);
}
BENCHMARK(BM_PlayFilledRing)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ExtCreateRegionOfRing(benchmark::State& State) {
  HRGN R = Ring(int(State.range(0)));
  const std::vector<Byte> Bytes = RegionBytes(R);
  for (auto _ : State)
    DeleteObject(ExtCreateRegion(nullptr, DWORD(Bytes.size()), reinterpret_cast<const RGNDATA*>(Bytes.data())));
  State.counters["rects"] = double((Bytes.size() - sizeof(RGNDATAHEADER)) / sizeof(RECT));
  DeleteObject(R);
}
BENCHMARK(BM_ExtCreateRegionOfRing)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_XorOfOverlappingRings(benchmark::State& State) {
  const int H = int(State.range(0));
  HRGN A = Ring(H), B = Ring(H, H / 2), D = CreateRectRgn(0, 0, 0, 0);
  for (auto _ : State) CombineRgn(D, A, B, RGN_XOR);
  State.counters["rects"] = double(GdiLookupAs<TRegionObject>(D)->Data.Rects().size());
  DeleteObject(A);
  DeleteObject(B);
  DeleteObject(D);
}
BENCHMARK(BM_XorOfOverlappingRings)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Scattered rectangles in no order, overlapping here and there.
void BM_UnionOfScatteredRectangles(benchmark::State& State) {
  const int N = int(State.range(0));
  std::vector<TRect> Rects;
  unsigned Seed = 12345;
  const auto Next = [&Seed](unsigned M) { Seed = Seed * 1103515245u + 12345u; return int((Seed >> 8) % M); };
  for (int I = 0; I < N; ++I) Rects.push_back(Bounds(Next(4000), Next(4000), 5 + Next(40), 5 + Next(40)));
  for (auto _ : State) benchmark::DoNotOptimize(TRegionData::Union(Rects));
  // The union's own size bounds its cost from below.
  State.counters["rects"] = double(TRegionData::Union(Rects).Rects().size());
}
BENCHMARK(BM_UnionOfScatteredRectangles)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
