#include "editor/view/ClusterCells.h"

#include <algorithm>

#include "editor/view/GlyphCells.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"

bool TClusterLine::MayNeed(const AnsiString& Text) {
  return std::any_of(Text.begin(), Text.end(), [](char C) { return Byte(C) >= 0x80; });
}

bool TClusterLine::MayHoldClusters(UINT CodePage) {
  // UTF-8 holds every script; Thai (874) and Vietnamese (1258) are the
  // single-byte pages with combining marks. Hebrew and Arabic lines take
  // the bidirectional layout.
  return CodePage == CP_UTF8 || CodePage == 874 || CodePage == 1258;
}

TClusterLine::TClusterLine(HDC Dc, const AnsiString& Text, const std::vector<TBidiFontRun>& Runs, Integer CellWidth)
    : FText(Text), FCellWidth(std::max<Integer>(CellWidth, 1)) {
  const Integer N = Integer(Text.size());
  FStarts.assign(size_t(N), true);
  FAdvance.assign(size_t(N), 0);
  FEdges.assign(size_t(N) + 1, 0);
  HGDIOBJ Old = GetCurrentObject(Dc, OBJ_FONT);
  std::vector<int> Extents;
  for (const TBidiFontRun& R : Runs) {
    const Integer From = std::max<Integer>(R.From, 0), To = std::min(R.To, N);
    if (To <= From) continue;
    const UINT Cp = FontCodePage(R.Font);
    const bool Clusters = MayHoldClusters(Cp);
    const UINT MultiByte = Cp && (IsDBCSCodePage(Cp) || Cp == CP_UTF8) ? Cp : 0;
    // The extents of the run as one call shapes it: a character the shaper
    // put into the cluster before it adds nothing.
    if (R.Font) SelectObject(Dc, R.Font);
    Extents.assign(size_t(To - From), 0);
    TSize Size{};
    GetTextExtentExPointA(Dc, Text.data() + From, int(To - From), 0, nullptr, Extents.data(), &Size);
    Integer Before = 0, Cluster = -1;
    for (Integer P = From; P < To;) {
      const Integer Bytes = std::max<Integer>(1, CharacterBytes(MultiByte, Text.data() + P, To - P));
      const Integer Extent = Extents[size_t(P + Bytes - 1 - From)];
      const Integer Advance = Extent - Before;
      Before = Extent;
      for (Integer K = 1; K < Bytes; ++K) FStarts[size_t(P + K)] = false;
      if (Cp == CP_UTF8 && Bytes > 1) FNeeded = true;
      if (Clusters && Cluster >= 0 && Advance == 0) {
        FStarts[size_t(P)] = false;
        FNeeded = true;
      } else {
        Cluster = P;
      }
      FAdvance[size_t(Cluster)] += Advance;
      P += Bytes;
    }
  }
  SelectObject(Dc, Old);
  // Whole cells: as many as the cluster's shaped width needs, none for a
  // cluster that draws nothing.
  Integer X = 0, Start = 0;
  for (Integer C = 0; C < N; ++C) {
    if (FStarts[size_t(C)]) {
      Start = C;
      FEdges[size_t(C)] = X;
      X += (FAdvance[size_t(C)] + FCellWidth - 1) / FCellWidth * FCellWidth;
    } else {
      FEdges[size_t(C)] = FEdges[size_t(Start)];
    }
  }
  FEdges[size_t(N)] = X;
}

bool TClusterLine::Starts(Integer Column) const {
  return Column < 0 || Column >= Integer(FStarts.size()) || FStarts[size_t(Column)];
}

Integer TClusterLine::ClusterStart(Integer Column) const {
  while (!Starts(Column)) --Column;
  return Column;
}

Integer TClusterLine::ClusterEnd(Integer Column) const {
  ++Column;
  while (!Starts(Column)) ++Column;
  return Column;
}

Integer TClusterLine::X(Integer Column) const {
  const Integer N = Integer(FStarts.size());
  if (Column <= 0) return 0;
  if (Column <= N) return FEdges[size_t(Column)];
  return FEdges[size_t(N)] + (Column - N) * FCellWidth;
}

Integer TClusterLine::ColumnAt(Integer X, bool Round) const {
  const Integer N = Integer(FStarts.size());
  if (X <= 0) return 0;
  if (X >= FEdges[size_t(N)]) {
    const Integer Past = X - FEdges[size_t(N)];
    return N + Past / FCellWidth + (Round && Past % FCellWidth > FCellWidth / 2 ? 1 : 0);
  }
  // The last cluster that begins at or left of X.
  Integer C = Integer(std::upper_bound(FEdges.begin(), FEdges.begin() + N, X) - FEdges.begin()) - 1;
  C = ClusterStart(std::max<Integer>(C, 0));
  const Integer End = ClusterEnd(C);
  return Round && 2 * (X - FEdges[size_t(C)]) > FEdges[size_t(End)] - FEdges[size_t(C)] ? End : C;
}

void TClusterLine::Draw(HDC Dc, Integer X, Integer Y, const TRect& Clip, Integer From, Integer To) const {
  To = std::min(To, Integer(FStarts.size()));
  if (To <= From || Clip.Right <= Clip.Left) return;
  // Whole clusters; From's edge is its cluster's, so X stays.
  From = ClusterStart(From);
  To = ClusterEnd(To - 1);
  // The pen position of a cluster: centred in its cells.
  auto Origin = [&](Integer C) {
    const Integer Span = FEdges[size_t(ClusterEnd(C))] - FEdges[size_t(C)];
    return FEdges[size_t(C)] - FEdges[size_t(From)] + std::max<Integer>(0, (Span - FAdvance[size_t(C)]) / 2);
  };
  // Each cluster advances to the next one's pen position; the characters
  // inside a cluster advance by nothing, so the shaper keeps their places.
  std::vector<int> Dx(size_t(To - From), 0);
  Integer Last = From, LastOrigin = Origin(From);
  for (Integer C = ClusterEnd(From); C <= To; C = ClusterEnd(C)) {
    const Integer Next = C < To ? Origin(C) : FEdges[size_t(C)] - FEdges[size_t(From)];
    Dx[size_t(Last - From)] = int(Next - LastOrigin);
    Last = C;
    LastOrigin = Next;
    if (C == To) break;
  }
  ExtTextOutA(Dc, X + Origin(From), Y, ETO_CLIPPED, &Clip, FText.data() + From, UINT(To - From), Dx.data());
}
