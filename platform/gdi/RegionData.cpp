#include "platform/gdi/RegionData.h"

#include <algorithm>

namespace {
using TSpans = std::vector<std::pair<Integer, Integer>>;

// Sorts and joins spans in place; spans of no width go.
void MergeSpans(TSpans& S) {
  if (!std::is_sorted(S.begin(), S.end())) std::sort(S.begin(), S.end());
  std::size_t N = 0;
  for (const auto& P : S) {
    if (P.second <= P.first) continue;
    if (N && P.first <= S[N - 1].second)
      S[N - 1].second = std::max(S[N - 1].second, P.second);
    else
      S[N++] = P;
  }
  S.resize(N);
}

// Spans of the band of R holding [Y0, Y1) (bands never straddle the
// breakpoints the sweep uses, so one Y identifies the band).
void SpansAt(const std::vector<TRect>& R, std::size_t& I, Integer Y, TSpans& Out) {
  Out.clear();
  while (I < R.size() && R[I].Bottom <= Y) ++I;
  for (std::size_t J = I; J < R.size() && R[J].Top <= Y && R[J].Top == R[I].Top; ++J)
    Out.push_back({R[J].Left, R[J].Right});
}

// Both span lists are sorted and their spans apart (a band of a region), so
// one walk over their edges in order combines them.
void CombineSpans(const TSpans& A, const TSpans& B, int Mode, TSpans& Out) {
  Out.clear();
  // Edge K of a list: the left end of span K / 2 when K is even, else its
  // right end.
  const auto Edge = [](const TSpans& S, std::size_t K) { return K % 2 ? S[K / 2].second : S[K / 2].first; };
  const std::size_t EndA = A.size() * 2, EndB = B.size() * 2;
  std::size_t KA = 0, KB = 0;
  bool InA = false, InB = false, In = false;
  Integer Start = 0;
  while (KA < EndA || KB < EndB) {
    const bool FromA = KB == EndB || (KA < EndA && Edge(A, KA) < Edge(B, KB));
    const Integer X = FromA ? Edge(A, KA) : Edge(B, KB);
    for (; KA < EndA && Edge(A, KA) == X; ++KA) InA = KA % 2 == 0;
    for (; KB < EndB && Edge(B, KB) == X; ++KB) InB = KB % 2 == 0;
    bool Now = false;
    switch (Mode) {
      case RGN_AND: Now = InA && InB; break;
      case RGN_OR: Now = InA || InB; break;
      case RGN_XOR: Now = InA != InB; break;
      case RGN_DIFF: Now = InA && !InB; break;
      default: Now = InA; break;
    }
    if (Now && !In) Start = X;
    if (!Now && In) Out.push_back({Start, X});
    In = Now;
  }
}

// Whether rectangles already have a region's form but for equal adjacent
// bands left apart: bands from the top down, each of one Top and Bottom,
// its rectangles from the left, apart. A region's own rectangles (stored in
// a metafile, say) come so.
bool IsBanded(const std::vector<TRect>& R) {
  for (std::size_t I = 0; I < R.size(); ++I) {
    if (R[I].Left >= R[I].Right || R[I].Top >= R[I].Bottom) return false;
    if (I == 0) continue;
    const TRect& P = R[I - 1];
    const bool SameBand = R[I].Top == P.Top && R[I].Bottom == P.Bottom && R[I].Left > P.Right;
    if (!SameBand && R[I].Top < P.Bottom) return false;
  }
  return true;
}
}  // namespace

TRegionData::TRegionData(const TRect& R) {
  if (!R.IsEmpty()) FRects.push_back(R);
  FBounds = R.IsEmpty() ? TRect() : R;
}

void TRegionData::TBuilder::AddRow(Integer Y, std::vector<std::pair<Integer, Integer>>& Spans) {
  MergeSpans(Spans);
  if (FOpen && FBandBottom == Y && Spans == FCur) {
    FBandBottom = Y + 1;
    return;
  }
  Flush();
  if (Spans.empty()) return;
  FCur = Spans;
  FBandTop = Y;
  FBandBottom = Y + 1;
  FOpen = true;
}

void TRegionData::TBuilder::Flush() {
  if (!FOpen) return;
  for (auto& S : FCur) FRects.push_back({S.first, FBandTop, S.second, FBandBottom});
  FOpen = false;
}

TRegionData TRegionData::TBuilder::Finish() {
  Flush();
  TRegionData R;
  R.FRects.swap(FRects);
  R.Normalize();
  return R;
}

void TRegionData::Normalize() {
  // Merge vertically adjacent bands with equal spans, in place: the bands
  // kept are moved down over the ones merged away.
  std::size_t PrevStart = 0, PrevEnd = 0;  // previous band kept
  std::size_t I = 0, Kept = 0;
  while (I < FRects.size()) {
    std::size_t J = I;
    while (J < FRects.size() && FRects[J].Top == FRects[I].Top) ++J;
    bool Merge = PrevEnd > PrevStart && FRects[PrevStart].Bottom == FRects[I].Top && PrevEnd - PrevStart == J - I;
    for (std::size_t K = 0; Merge && K < J - I; ++K)
      Merge = FRects[PrevStart + K].Left == FRects[I + K].Left && FRects[PrevStart + K].Right == FRects[I + K].Right;
    if (Merge) {
      for (std::size_t K = PrevStart; K < PrevEnd; ++K) FRects[K].Bottom = FRects[I].Bottom;
    } else {
      PrevStart = Kept;
      const auto At = [this](std::size_t K) { return FRects.begin() + std::ptrdiff_t(K); };
      if (Kept != I) std::copy(At(I), At(J), At(Kept));
      Kept += J - I;
      PrevEnd = Kept;
    }
    I = J;
  }
  FRects.resize(Kept);
  if (FRects.empty()) {
    FBounds = TRect();
    return;
  }
  FBounds = {FRects.front().Left, FRects.front().Top, FRects.front().Right, FRects.back().Bottom};
  for (auto& R : FRects) {
    FBounds.Left = std::min(FBounds.Left, R.Left);
    FBounds.Right = std::max(FBounds.Right, R.Right);
  }
}

int TRegionData::Kind() const {
  if (FRects.empty()) return NULLREGION;
  return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::size_t TRegionData::FirstRectAtOrBelow(Integer Y) const {
  auto It = std::partition_point(FRects.begin(), FRects.end(),
                                 [Y](const TRect& R) { return R.Bottom <= Y; });
  return std::size_t(It - FRects.begin());
}

bool TRegionData::Contains(Integer X, Integer Y) const {
  if (!FBounds.Contains({X, Y})) return false;
  for (std::size_t I = FirstRectAtOrBelow(Y); I < FRects.size() && FRects[I].Top <= Y; ++I)
    if (X >= FRects[I].Left && X < FRects[I].Right) return true;
  return false;
}

bool TRegionData::Intersects(const TRect& R) const {
  if (R.IsEmpty()) return false;
  for (std::size_t I = FirstRectAtOrBelow(R.Top); I < FRects.size() && FRects[I].Top < R.Bottom; ++I)
    if (FRects[I].Left < R.Right && FRects[I].Right > R.Left) return true;
  return false;
}

void TRegionData::Offset(Integer DX, Integer DY) {
  for (auto& R : FRects) { R.Left += DX; R.Right += DX; R.Top += DY; R.Bottom += DY; }
  if (!FRects.empty()) {
    FBounds.Left += DX; FBounds.Right += DX; FBounds.Top += DY; FBounds.Bottom += DY;
  }
}

TRegionData TRegionData::Intersect(const TRect& Clip) const {
  if (FRects.size() == 1 || Clip.IsEmpty()) {
    if (FRects.empty() || Clip.IsEmpty()) return {};
    const TRect& A = FRects[0];
    return TRegionData(TRect(std::max(A.Left, Clip.Left), std::max(A.Top, Clip.Top),
                             std::min(A.Right, Clip.Right), std::min(A.Bottom, Clip.Bottom)));
  }
  return Combine(*this, TRegionData(Clip), RGN_AND);
}

TRegionData TRegionData::Combine(const TRegionData& A, const TRegionData& B, int Mode) {
  if (Mode == RGN_COPY) return A;
  std::vector<Integer> Ys;
  Ys.reserve((A.FRects.size() + B.FRects.size()) * 2);
  for (auto& R : A.FRects) { Ys.push_back(R.Top); Ys.push_back(R.Bottom); }
  for (auto& R : B.FRects) { Ys.push_back(R.Top); Ys.push_back(R.Bottom); }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  TRegionData Out;
  TSpans SA, SB, SO;
  std::size_t IA = 0, IB = 0;
  for (std::size_t K = 0; K + 1 < Ys.size(); ++K) {
    Integer Y0 = Ys[K], Y1 = Ys[K + 1];
    SpansAt(A.FRects, IA, Y0, SA);
    SpansAt(B.FRects, IB, Y0, SB);
    if (!SA.empty() && A.FRects[IA].Top > Y0) SA.clear();
    if (!SB.empty() && B.FRects[IB].Top > Y0) SB.clear();
    CombineSpans(SA, SB, Mode, SO);
    for (auto& S : SO) Out.FRects.push_back({S.first, Y0, S.second, Y1});
  }
  Out.Normalize();
  return Out;
}

// Rectangles already in a region's banded order (a region's own, as a
// metafile stores them) are taken in one pass.
TRegionData TRegionData::Union(std::vector<TRect> Rects) {
  Rects.erase(std::remove_if(Rects.begin(), Rects.end(), [](const TRect& R) { return R.IsEmpty(); }), Rects.end());
  TRegionData Out;
  if (Rects.empty()) return Out;
  if (Rects.size() == 1) return TRegionData(Rects.front());
  if (IsBanded(Rects)) {
    Out.FRects = std::move(Rects);
    Out.Normalize();
    return Out;
  }
  const auto ByTop = [](const TRect& A, const TRect& B) { return A.Top < B.Top; };
  if (!std::is_sorted(Rects.begin(), Rects.end(), ByTop)) std::sort(Rects.begin(), Rects.end(), ByTop);
  std::vector<Integer> Ys;
  Ys.reserve(Rects.size() * 2);
  for (auto& R : Rects) { Ys.push_back(R.Top); Ys.push_back(R.Bottom); }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  // Sweep the bands between breakpoints, keeping the rectangles that span
  // the current band.
  std::vector<const TRect*> Active;
  std::size_t Next = 0;
  TSpans Spans;
  for (std::size_t K = 0; K + 1 < Ys.size(); ++K) {
    const Integer Y0 = Ys[K], Y1 = Ys[K + 1];
    Active.erase(std::remove_if(Active.begin(), Active.end(), [Y0](const TRect* R) { return R->Bottom <= Y0; }),
                 Active.end());
    while (Next < Rects.size() && Rects[Next].Top <= Y0) Active.push_back(&Rects[Next++]);
    Spans.clear();
    for (const TRect* R : Active) Spans.push_back({R->Left, R->Right});
    MergeSpans(Spans);
    for (auto& S : Spans) Out.FRects.push_back({S.first, Y0, S.second, Y1});
  }
  Out.Normalize();
  return Out;
}
