// dxPSPools.h — the three pools of a report: solid brushes by colour (the
// renderer's), fonts and background bitmaps (the report's, stored with it).
// Each keeps one instance of each distinct value in insertion order and
// owns what it holds, including what it reads from a stored report.
#pragma once
#include <memory>
#include <vector>
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/TypInfo.h"

class TBitmap;
class TFont;
class TdxPSDataReader;
class TdxPSDataWriter;

class TdxPSBrushPoolItem : public TObject {
  SX_CLASS(TdxPSBrushPoolItem, TObject)
public:
  explicit TdxPSBrushPoolItem(TColor AColor);
  ~TdxPSBrushPoolItem() override;
  COLORREF GetColor() const { return FColor; }
  // Made on first request.
  HBRUSH GetBrush();

private:
  COLORREF FColor;
  HBRUSH FBrush;
};

class TdxPSReportBrushPool : public TObject {
  SX_CLASS(TdxPSReportBrushPool, TObject)
public:
  HBRUSH GetBrush(TColor AColor);
  Integer IndexOf(TColor AColor) const;
  Integer Add(TColor AColor);
  void Clear() { FItems.clear(); }
  Integer Count() const { return Integer(FItems.size()); }
  TdxPSBrushPoolItem* Items(Integer Index) const { return FItems[std::size_t(Index)].get(); }

private:
  std::vector<std::unique_ptr<TdxPSBrushPoolItem>> FItems;
};

class TdxPSFontPoolItem : public TObject {
  SX_CLASS(TdxPSFontPoolItem, TObject)
public:
  explicit TdxPSFontPoolItem(TFont* AFont);
  ~TdxPSFontPoolItem() override;
  TFont* GetFont() const { return FFont.get(); }
  Integer GetOriginalSize() const { return FOriginalSize; }

private:
  std::unique_ptr<TFont> FFont;
  Integer FOriginalSize;
};

class TdxPSReportFontPool : public TObject {
  SX_CLASS(TdxPSReportFontPool, TObject)
public:
  // The index of an equal font (colour, name, pitch, style, size; not the
  // charset), else of a new item holding a copy.
  Integer Add(TFont* AFont);
  Integer IndexOf(TFont* AFont) const;
  void Clear() { FItems.clear(); }
  Integer Count() const { return Integer(FItems.size()); }
  TFont* Fonts(Integer Index) const { return FItems[std::size_t(Index)]->GetFont(); }
  TdxPSFontPoolItem* Items(Integer Index) const { return FItems[std::size_t(Index)].get(); }
  // With the lock set: every font s points high becomes s x units / 72
  // logical units high.
  void Scale(Integer AUnitsPerInch);
  bool Locked = false;

  void ReadData(TdxPSDataReader* AReader);
  void WriteData(TdxPSDataWriter* AWriter);

private:
  std::vector<std::unique_ptr<TdxPSFontPoolItem>> FItems;
};

class TdxPSBackgroundBitmapPool : public TObject {
  SX_CLASS(TdxPSBackgroundBitmapPool, TObject)
public:
  ~TdxPSBackgroundBitmapPool() override;
  // Takes ownership: the index of an equal pooled bitmap (and ABitmap is
  // freed), else ABitmap is appended.
  Integer Add(TBitmap* ABitmap);
  // The index of an equal bitmap (the bitmap stays the caller's), else of
  // a copy appended.
  Integer AddCopy(TBitmap* ABitmap);
  Integer IndexOf(TBitmap* ABitmap) const;
  TBitmap* Items(Integer Index) const;
  Integer Count() const { return Integer(FItems.size()); }
  void Clear();

  void ReadData(TdxPSDataReader* AReader);
  void WriteData(TdxPSDataWriter* AWriter);

private:
  std::vector<std::unique_ptr<TBitmap>> FItems;
};
