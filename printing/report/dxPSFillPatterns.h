// dxPSFillPatterns.h — fill patterns (solid, 50 % gray, six hatches) and
// edge patterns, each a class with its bit picture as class-level data, and
// the registries that turn a pattern class into a brush: built once from a
// monochrome bitmap and kept, one variant for the screen and one scaled to
// the printer's resolution (ResetPrintItems drops the printer ones).
#pragma once
#include <array>
#include <memory>
#include <vector>
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Persistent.h"
#include "printing/core/dxBase.h"
#include "printing/report/dxPSBorders.h"

class TBitmap;
class TBrush;

using TdxPSFillPatternBits = std::array<Word, 8>;

class TdxPSFillPattern : public TPersistent {
  SX_CLASS(TdxPSFillPattern, TPersistent)
public:
  static void Register(TClass AClass);
  static void Unregister(TClass AClass);
  // Row 0 first; bit j of a row is column j; a set bit takes the
  // background colour, a clear one the foreground colour.
  virtual TdxPSFillPatternBits Bits() const { return {}; }
  virtual TSize Dimensions() const { return TSize{8, 8}; }
  virtual AnsiString Name() const { return AnsiString(); }
  virtual bool RequiredBrushOrigin() const { return true; }
  virtual bool RequiredScaling() const { return true; }
  virtual bool Solid() const { return false; }
};

const TdxPSFillPattern* dxFillPattern(TClass AClass);

#define SX_FILL_PATTERN(Class, Base)  \
  class Class : public Base {         \
    SX_CLASS(Class, Base)             \
  public:                             \
    TdxPSFillPatternBits Bits() const override; \
    AnsiString Name() const override; \
  };
class TdxPSSolidFillPattern : public TdxPSFillPattern {
  SX_CLASS(TdxPSSolidFillPattern, TdxPSFillPattern)
public:
  AnsiString Name() const override;
  bool RequiredBrushOrigin() const override { return false; }
  bool RequiredScaling() const override { return false; }
  bool Solid() const override { return true; }
};
SX_FILL_PATTERN(TdxPSGray50FillPattern, TdxPSFillPattern)
SX_FILL_PATTERN(TdxPSHorizontalFillPattern, TdxPSFillPattern)
SX_FILL_PATTERN(TdxPSVerticalFillPattern, TdxPSFillPattern)
SX_FILL_PATTERN(TdxPSFDiagonalFillPattern, TdxPSFillPattern)
SX_FILL_PATTERN(TdxPSBDiagonalFillPattern, TdxPSFillPattern)
SX_FILL_PATTERN(TdxPSCrossFillPattern, TdxPSFillPattern)
SX_FILL_PATTERN(TdxPSDiagCrossFillPattern, TdxPSFillPattern)
#undef SX_FILL_PATTERN

SX_DECLARE_EXCEPTION(EdxPSFillPattern, Exception);

// The three parallel lists of a pattern registry: index i of each item
// list belongs to pattern class i; an empty slot is an item not built yet.
template <class TItem>
class TdxPatternSlots {
public:
  // False when the class was listed already.
  bool Add(TClass APattern) {
    if (!APattern || FPatterns.Exists(APattern)) return false;
    FPatterns.AddClass(APattern);
    FScreenItems.emplace_back();
    FPrinterItems.emplace_back();
    return true;
  }
  void Remove(TClass APattern) {
    const int I = FPatterns.IndexOfClass(APattern);
    if (I < 0) return;
    FPatterns.Delete(I);
    FScreenItems.erase(FScreenItems.begin() + I);
    FPrinterItems.erase(FPrinterItems.begin() + I);
  }
  // Nil for nil; the error for a class that is not listed; otherwise the
  // item, built on first use.
  TItem* Item(TClass APattern, bool AIsPrinter);
  void ResetPrinterItems() {
    for (auto& I : FPrinterItems) I.reset();
  }
  void Clear() {
    FScreenItems.clear();
    FPrinterItems.clear();
    FPatterns.Clear();
  }
  Integer Count() const { return FPatterns.Count(); }
  TClass Pattern(Integer Index) const { return FPatterns.GetClassItem(Index); }

private:
  std::vector<std::unique_ptr<TItem>> FScreenItems;
  TdxClassList FPatterns;
  std::vector<std::unique_ptr<TItem>> FPrinterItems;
};

// "Pattern \"%s\" is not registered".
[[noreturn]] void dxRaisePatternNotRegistered(TClass APattern);

template <class TItem>
TItem* TdxPatternSlots<TItem>::Item(TClass APattern, bool AIsPrinter) {
  if (!APattern) return nullptr;
  const int I = FPatterns.IndexOfClass(APattern);
  if (I < 0) dxRaisePatternNotRegistered(APattern);
  auto& Slot = (AIsPrinter ? FPrinterItems : FScreenItems)[std::size_t(I)];
  if (!Slot) Slot = std::make_unique<TItem>(APattern, AIsPrinter);
  return Slot.get();
}

// A pattern's brush and the bitmap it is made of, both owned.
class TdxPSFillPatternItem : public TObject {
  SX_CLASS(TdxPSFillPatternItem, TObject)
public:
  TdxPSFillPatternItem(TClass APattern, bool AIsPrinter);
  ~TdxPSFillPatternItem() override;
  TClass GetPattern() const { return FPattern; }
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  HBRUSH GetBrush() const { return FBrush; }

private:
  TClass FPattern;
  std::unique_ptr<TBitmap> FBitmap;
  HBRUSH FBrush = nullptr;
};

class TdxPSFillPatternFactory : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSFillPatternFactory, TBasedxPSSingleton)
public:
  explicit TdxPSFillPatternFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  void Register(TClass APattern);
  void Unregister(TClass APattern);
  // Nil for nil; raises EdxPSFillPattern "Pattern \"%s\" is not registered"
  // for a class that is not registered; built on first use.
  TdxPSFillPatternItem* Items(TClass APattern, bool AIsPrinter) { return FSlots.Item(APattern, AIsPrinter); }
  void ResetPrintItems() { FSlots.ResetPrinterItems(); }
  Integer Count() const { return FSlots.Count(); }
  TClass Patterns(Integer Index) const { return FSlots.Pattern(Index); }

protected:
  void FinalizeInstance() override;

private:
  TdxPatternSlots<TdxPSFillPatternItem> FSlots;
};

TdxPSFillPatternFactory* dxPSFillPatternFactory();

// --- edge patterns ---

class TdxPSEdgePattern : public TdxPSCustomCellBorder {
  SX_CLASS(TdxPSEdgePattern, TdxPSCustomCellBorder)
public:
  // One row of 32 pixels for a line parity of 0 or 1.
  virtual Integer Bits(Integer /*AIndex*/) const { return 0; }
  virtual AnsiString Name() const { return AnsiString(); }
  virtual bool RequiredBrushOrigin() const { return true; }
  virtual bool RequiredScaling() const { return true; }
  virtual Integer Size() const { return 0; }
  bool IsSolid() const override { return false; }
  Integer GetThickness() const override { return 0; }
};

class TdxPSSolidEdgePattern : public TdxPSEdgePattern {
  SX_CLASS(TdxPSSolidEdgePattern, TdxPSEdgePattern)
public:
  Integer Bits(Integer) const override { return -1; }
  AnsiString Name() const override;
  bool RequiredBrushOrigin() const override { return false; }
  bool RequiredScaling() const override { return false; }
  Integer Size() const override { return 8; }
  bool IsSolid() const override { return true; }
  Integer GetThickness() const override { return 1; }
};

class TdxPSEdgePatternItem : public TObject {
  SX_CLASS(TdxPSEdgePatternItem, TObject)
public:
  TdxPSEdgePatternItem(TClass APattern, bool AIsPrinter);
  ~TdxPSEdgePatternItem() override;
  TBitmap* GetBitmap(bool AVertical) const { return FBitmaps[AVertical].get(); }
  HBRUSH GetBrush(bool AVertical) const { return FBrushes[AVertical]; }

private:
  std::unique_ptr<TBitmap> FBitmaps[2];
  HBRUSH FBrushes[2] = {nullptr, nullptr};
};

class TdxPSEdgePatternFactory : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSEdgePatternFactory, TBasedxPSSingleton)
public:
  explicit TdxPSEdgePatternFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  void Register(TClass APattern);
  void Unregister(TClass APattern);
  TdxPSEdgePatternItem* Items(TClass APattern, bool AIsPrinter) { return FSlots.Item(APattern, AIsPrinter); }
  void ResetPrintItems() { FSlots.ResetPrinterItems(); }
  Integer Count() const { return FSlots.Count(); }

protected:
  void FinalizeInstance() override;

private:
  TdxPatternSlots<TdxPSEdgePatternItem> FSlots;
};

TdxPSEdgePatternFactory* dxPSEdgePatternFactory();

// The printing system's start and end of the pattern units: the solid and
// gray fill patterns, the six hatches, the solid edge pattern.
void dxPSFillPatternsInitialize();
void dxPSFillPatternsFinalize();
// The printer resolution printer items are scaled to (LOGPIXELSY of the
// printer being printed on); 0 asks the print device, else the default
// printer. Tests set it.
void dxSetPatternPrinterResolution(Integer APixelsPerInch);
