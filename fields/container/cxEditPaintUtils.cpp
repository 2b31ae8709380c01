/*
 * Hands out solid brushes by colour. Start-up fills a table with the system's own brushes and
 * makes the shared cache; both last until the finalization that matches the first start. A request
 * goes through GetCachedSolidBrush to GetBrush, which tries the table, then a binary search over
 * three parallel arrays sorted by colour, and creates a brush when both miss. A later request or a
 * palette change can delete a cached brush, so callers should fetch it again for each use.
 */
#include "fields/container/cxEditPaintUtils.h"

#include <array>
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace {
constexpr int SystemBrushCount = 31;
struct TPaintUtilsUnit {
  int InitCount = 0;
  bool HasSystemBrushes = false;
  std::array<HBRUSH, SystemBrushCount> SystemBrushes{};
  std::unique_ptr<TcxSolidBrushCache> Cache;
};
TPaintUtilsUnit& Unit() {
  static TPaintUtilsUnit U;
  return U;
}
unsigned Key(TColor C) { return static_cast<unsigned>(C); }
}  // namespace

TcxSolidBrushCache::TcxSolidBrushCache(int ACapacity) : FCapacity(ACapacity > 0 ? unsigned(ACapacity) : 1u) {
  FBrushColors.resize(FCapacity);
  FBrushes.resize(FCapacity);
  FCounts.resize(FCapacity);
  FNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(/*AIsPrimary=*/true);
  FNotifier->OnSystemPaletteChanged = TNotifyEvent(this, &TcxSolidBrushCache::SystemPaletteChanged);
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // The notifier goes first, so no palette change can call Clear while the brushes are being
  // deleted.
  FNotifier.reset();
  Clear();
}

void TcxSolidBrushCache::SystemPaletteChanged(TObject*) { Clear(); }

void TcxSolidBrushCache::Clear() {
  for (int I = 0; I < FDepth; ++I)
    if (FBrushes[I]) DeleteObject(FBrushes[I]);
  FDepth = 0;
}

HBRUSH TcxSolidBrushCache::GetBrush(TColor AColor) {
  TPaintUtilsUnit& U = Unit();
  const unsigned K = Key(AColor);
  // System colours sit at clSystemColor plus an index from 0 to 30, the same index
  // GetSysColorBrush takes, so the offset picks the table entry.
  if (U.HasSystemBrushes && K >= Key(TColor(clSystemColor)) && K <= Key(TColor(clSystemColor)) + 30)
    return U.SystemBrushes[K - Key(TColor(clSystemColor))];
  int Lo = 0, Hi = FDepth;
  while (Lo < Hi) {
    const int Mid = (Lo + Hi) / 2;
    if (Key(FBrushColors[Mid]) < K)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  if (Lo < FDepth && Key(FBrushColors[Lo]) == K) {
    ++FCounts[Lo];
    return FBrushes[Lo];
  }
  int Index = Lo;
  if (unsigned(FDepth) == FCapacity) {
    // Evict the least-requested brush (the first in colour order among equals).
    int Victim = 0;
    for (int I = 1; I < FDepth; ++I)
      if (FCounts[I] < FCounts[Victim]) Victim = I;
    if (FBrushes[Victim]) DeleteObject(FBrushes[Victim]);
    for (int I = Victim; I < FDepth - 1; ++I) {
      FBrushColors[I] = FBrushColors[I + 1];
      FBrushes[I] = FBrushes[I + 1];
      FCounts[I] = FCounts[I + 1];
    }
    --FDepth;
    // Removing a victim below the insertion point moves that point down by one: with a victim at 5
    // and a new colour due at 40, the new brush goes in at 39.
    if (Victim < Index) --Index;
  }
  for (int I = FDepth; I > Index; --I) {
    FBrushColors[I] = FBrushColors[I - 1];
    FBrushes[I] = FBrushes[I - 1];
    FCounts[I] = FCounts[I - 1];
  }
  FBrushColors[Index] = AColor;
  FBrushes[Index] = CreateSolidBrush(ColorToRGB(AColor));
  FCounts[Index] = 0;
  ++FDepth;
  return FBrushes[Index];
}

HBRUSH GetCachedSolidBrush(TColor AColor) {
  TcxSolidBrushCache* C = Unit().Cache.get();
  return C ? C->GetBrush(AColor) : nullptr;
}
HBRUSH GetCanvasSolidBrush(TcxCanvas*, TColor AColor) { return GetCachedSolidBrush(AColor); }
HBRUSH GetCanvasSolidBrush(TCanvas*, TColor AColor) { return GetCachedSolidBrush(AColor); }
TcxSolidBrushCache* GetSolidBrushCache() { return Unit().Cache.get(); }

void cxEditPaintUtilsInitialization() {
  TPaintUtilsUnit& U = Unit();
  if (U.InitCount++ != 0) return;
  for (int I = 0; I < SystemBrushCount; ++I) U.SystemBrushes[std::size_t(I)] = GetSysColorBrush(I);
  U.HasSystemBrushes = true;
  U.Cache = std::make_unique<TcxSolidBrushCache>(128);
}

void cxEditPaintUtilsFinalization() {
  TPaintUtilsUnit& U = Unit();
  if (U.InitCount == 0 || --U.InitCount != 0) return;
  U.Cache.reset();
  // The system's brushes are never deleted.
  U.SystemBrushes.fill(nullptr);
  U.HasSystemBrushes = false;
}
