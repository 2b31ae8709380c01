// cxEditPaintUtils.h — solid brushes by colour for the editors' many small
// fills: the system colours answer the system's own brushes (never
// deleted); other colours come from a cache that makes each brush once and
// keeps up to its capacity, evicting the least-requested brush when full.
// A system palette or colour change empties the cache. Callers never
// delete a brush they are given.
#pragma once
#include <memory>
#include <vector>
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Object.h"

class TCanvas;
class TcxCanvas;
class TcxSystemPaletteChangedNotifier;

class TcxSolidBrushCache : public TObject {
public:
  explicit TcxSolidBrushCache(int ACapacity = 128);
  ~TcxSolidBrushCache() override;
  TcxSolidBrushCache(const TcxSolidBrushCache&) = delete;
  TcxSolidBrushCache& operator=(const TcxSolidBrushCache&) = delete;

  HBRUSH GetBrush(TColor AColor);
  // Deletes every cached brush; the capacity stays.
  void Clear();
  int Depth() const { return FDepth; }
  int Capacity() const { return int(FCapacity); }

protected:
  // The palette notifier's callback.
  virtual void SystemPaletteChanged(TObject* Sender);

private:
  std::vector<TColor> FBrushColors;  // ascending, compared as unsigned
  std::vector<HBRUSH> FBrushes;
  std::vector<unsigned> FCounts;
  int FDepth = 0;
  unsigned FCapacity;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FNotifier;
};

// The process-wide cache (capacity 128) and the system brushes, between the
// unit's start-up and finalization; before and after, GetCachedSolidBrush
// makes no brush and answers 0.
HBRUSH GetCachedSolidBrush(TColor AColor);
HBRUSH GetCanvasSolidBrush(TcxCanvas* ACanvas, TColor AColor);
HBRUSH GetCanvasSolidBrush(TCanvas* ACanvas, TColor AColor);
TcxSolidBrushCache* GetSolidBrushCache();

void cxEditPaintUtilsInitialization();
void cxEditPaintUtilsFinalization();
