// dxPSReportCells.h — the report content: a TdxReportCells container owned
// by its report link, holding a tree of TdxReportCell (each owning its child
// cells and its data items, TAbstractdxReportCellData descendants).
//
// Ownership: the container owns the root cell; a cell owns its children and
// data items and frees them last first. Items refer to their parent.
//
// State: the tree (create with a parent, detach, index, free) is built;
// drawing, measuring and streaming are declared in slot order with FIXME
// bodies that raise ENotImplemented until the report issue builds them.
#pragma once
#include <memory>
#include <vector>
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Persistent.h"

class TdxReportCell;
class TdxReportCells;
class TBasedxReportLink;
class TdxPSReportRenderer;
class TdxPSDataReader;
class TdxPSDataWriter;

class TdxReportItem : public TPersistent {
  SX_CLASS(TdxReportItem, TPersistent)
public:
  // Adds the item to AParent (a cell to its child cells, anything else to
  // its data items).
  explicit TdxReportItem(TdxReportCell* AParent);
  ~TdxReportItem() override;

  void Assign(TPersistent* Source) override;
  virtual TdxReportCells* GetReportCells();
  virtual bool IsCell() { return false; }
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);

  TdxReportCell* GetParent() const { return FParent; }
  void SetParent(TdxReportCell* Value);
  Integer GetIndex() const;
  void SetIndex(Integer Value);

  Integer Data = 0;

protected:
  TdxReportCell* FParent = nullptr;
};

class TdxReportVisualItem : public TdxReportItem {
  SX_CLASS(TdxReportVisualItem, TdxReportItem)
public:
  using TdxReportItem::TdxReportItem;
  virtual void BoundsChanged() {}
  virtual void ConvertCoords(Integer ANumerator, Integer ADenominator);
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  // FIXME: the drawing and measuring slots of the visual item.
  virtual void DrawBackground(HDC DC);
  virtual void DrawBorders(HDC DC);
  virtual Integer MeasureHeight(HDC DC);
  virtual Integer MeasureWidth(HDC DC);

  // What the border painters ask of an item (the item's part of the
  // cell borders).
  virtual TClass GetBorderClass();
  // clDefault gives the report's border colour (black without a report).
  virtual TColor GetBorderColor();
  virtual TColor GetBorderSideColor(Integer ASide) { return BorderSideColors[ASide & 3]; }
  // The colour of the nearest ancestor that is not transparent, else
  // 0x1FFFFFFF.
  virtual TColor GetParentColor();
  virtual TColor GetShadowColor() { return ShadowColor; }
  virtual Integer GetShadowDepth() { return ShadowDepth; }
  // The rectangle the border painter frames: the bounds less the shadow.
  virtual TRect GetBorderOuterBounds(HDC DC);
  TdxPSReportRenderer* GetRenderer();

  TRect BoundsRect{};
  TColor Color{};
  Integer FontIndex = -1;
  bool Transparent = true;
  TClass BorderClass = nullptr;  // nil: the ultra-flat border
  TColor BorderColor = TColor(0x20000000);
  TColor BorderSideColors[4] = {TColor(0), TColor(0), TColor(0), TColor(0)};
  Integer CellSides = 15;  // 1 left, 2 top, 4 right, 8 bottom
  bool ShowShadow = false;
  TColor ShadowColor = TColor(0);
  Integer ShadowDepth = 3;
};

class TdxReportCell : public TdxReportVisualItem {
  SX_CLASS(TdxReportCell, TdxReportVisualItem)
public:
  explicit TdxReportCell(TdxReportCell* AParent);
  ~TdxReportCell() override;

  TdxReportCells* GetReportCells() override;
  bool IsCell() override { return true; }

  Integer CellCount() const { return Integer(FCells.size()); }
  TdxReportCell* Cells(Integer Index) const { return FCells[size_t(Index)]; }
  Integer DataItemCount() const { return Integer(FDataItems.size()); }
  TdxReportItem* DataItems(Integer Index) const { return FDataItems[size_t(Index)]; }

  // FIXME: drawing slots.
  virtual void DrawItself(HDC DC);
  virtual void DrawNestedCells(HDC DC);
  virtual void DrawNestedDataItems(HDC DC);

private:
  friend class TdxReportItem;
  friend class TdxReportCells;
  std::vector<TdxReportCell*> FCells;       // owned
  std::vector<TdxReportItem*> FDataItems;   // owned
  TdxReportCells* FReportCells = nullptr;   // the root's container
};

class TAbstractdxReportCellData : public TdxReportVisualItem {
  SX_CLASS(TAbstractdxReportCellData, TdxReportVisualItem)
public:
  using TdxReportVisualItem::TdxReportVisualItem;
};

class TdxReportCells : public TPersistent {
  SX_CLASS(TdxReportCells, TPersistent)
public:
  explicit TdxReportCells(TBasedxReportLink* AReportLink);
  ~TdxReportCells() override;

  // Slots after the persistent base's two (FIXME: the report issue).
  void Assign(TPersistent* Source) override;
  virtual void AfterReadData() {}
  virtual void AfterWriteData() {}
  virtual void BeforeReadData() {}
  virtual void BeforeWriteData() {}
  virtual void ConvertCoords(Integer ANumerator, Integer ADenominator);
  virtual TdxReportCell* FindCellParent(TdxReportItem* AItem);
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);

  TdxReportCell* GetCells() const { return FCells.get(); }
  TBasedxReportLink* GetReportLink() const { return FReportLink; }

private:
  TBasedxReportLink* FReportLink = nullptr;
  std::unique_ptr<TdxReportCell> FCells;  // the root
};
