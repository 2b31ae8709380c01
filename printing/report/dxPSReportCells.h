// dxPSReportCells.h — the report content: a TdxReportCells container owned
// by its report link, holding a tree of TdxReportCell (each owning its child
// cells and its data items, TAbstractdxReportCellData descendants), groups
// whose frame a group look-and-feel of the container draws, and the
// streaming of the whole tree as the cell section of a stored report.
//
// Ownership: the container owns the root cell, the header and footer cells,
// the overlays and the group look-and-feels; a cell owns its children and
// data items and frees them last first. Items refer to their parent.
//
// Streams are outside data when read: nesting is bounded, a class that is
// not registered for streaming stops the read with an error naming it, and
// the container is left with an empty root, never half a tree.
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
class TdxPSReportFontPool;
class TdxPSBackgroundBitmapPool;
class TdxPSReportGroupLookAndFeel;
class TdxPSCellBorderPainter;
class TCustomImageList;
class TFont;
class TBitmap;

// The flag word of a visual item.
inline constexpr Cardinal dxFormatCellSides = 0x0000000F;
inline constexpr Cardinal dxFormatCaptionAlignment = 0x00000070;
inline constexpr Cardinal dxFormatUseOwnBorderClass = 0x00000200;
inline constexpr Cardinal dxFormatTransparent = 0x00000800;
inline constexpr Cardinal dxFormatShowShadow = 0x00020000;
inline constexpr Cardinal dxFormatExcludeFromClipRgn = 0x00040000;
inline constexpr Cardinal dxFormatClipChildren = 0x00080000;
inline constexpr Cardinal dxFormatShowCaption = 0x10000000;
inline constexpr Cardinal dxFormatCaptionTransparent = 0x20000000;
inline constexpr Cardinal dxFormatVisible = 0x80000000;

// Deepest nesting of cells a stream may hold.
inline constexpr Integer dxMaxReportNesting = 256;
// The farthest an item's edge may lie from its parent's origin and from the
// report's: a thousand million units (over 200 000 inches at the default
// 4800 units per inch), and far enough inside the int range that an item's
// width, and the sum of a place in the report and one on a page, cannot
// overflow. One rule for what is built, saved and read: a report beyond it
// is not built, not written, and refused when read.
inline constexpr Integer dxMaxReportCoordinate = 1000000000;

class TdxReportCell;
// Whether bounds R of an item in AParent lie within dxMaxReportCoordinate,
// in the parent's coordinates and in the report's.
bool dxReportItemBoundsFit(const TRect& R, const TdxReportCell* AParent);

// The draw stage of a cell's own background and borders.
inline constexpr Integer dxDrawStageBackground = 1;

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
  // Class-level: whether its parent writes the item.
  virtual bool IsStored() { return true; }

  TdxReportCell* GetParent() const { return FParent; }
  void SetParent(TdxReportCell* Value);
  Integer GetIndex() const;
  void SetIndex(Integer Value);
  TdxReportCell* AsCell();
  // An item of the same class under AParent, assigned from this one.
  TdxReportItem* Clone(TdxReportCell* AParent);

  Integer Data = 0;

protected:
  TdxReportCell* FParent = nullptr;
};

class TdxReportVisualItem : public TdxReportItem {
  SX_CLASS(TdxReportVisualItem, TdxReportItem)
public:
  explicit TdxReportVisualItem(TdxReportCell* AParent);
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;

  virtual void BoundsChanged() {}
  virtual void ConvertCoords(Integer ANumerator, Integer ADenominator);
  virtual TRect GetBackgroundBitmapTileBounds(Integer ACol, Integer ARow);
  virtual TRect GetBackgroundBounds(HDC DC);
  virtual TClass GetBorderClass();
  // The band of side 0..3 inside ARect.
  virtual TRect AdjustBorderRect(Integer ASide, const TRect& ARect);
  virtual TClass GetBorderClassForSide(Integer ASide);
  virtual Integer GetBorderOuterThickness(Integer ASide, bool AInner);
  virtual Integer GetBorderThickness(Integer ASide);
  virtual TRect GetBoundsRect(HDC DC);
  virtual bool HasBorderColoration() { return false; }
  virtual TColor GetContentBkColor() { return Color; }
  virtual TClass GetContentPattern();
  virtual TColor GetShadowColor();
  virtual Integer GetShadowDepth();
  virtual void SetContentBkColor(TColor) {}
  virtual void SetContentPattern(TClass) {}
  virtual void SetShadowColor(TColor) {}
  virtual void SetShadowDepth(Integer) {}
  virtual void SetFontIndex(Integer AIndex) { FontIndex = AIndex < -1 ? -1 : AIndex; }
  virtual bool HasBackgroundBitmap();
  virtual bool IsBackgroundDrawn() { return !Transparent; }
  virtual bool HasBorders() { return (CellSides & 15) != 0 || ShowShadow; }
  virtual void CalculateLayout(HDC) {}
  virtual void DrawBackground(HDC DC);
  virtual void DrawBackgroundBitmapTiles(HDC DC);
  virtual void DrawBackgroundBitmapTile(HDC DC, const TRect& ARect);
  // The painter class the border class names (nil without a border class).
  virtual TClass GetBorderPainterClass();
  // Links a painter taken from the renderer's pool to this item.
  virtual void InitializeBorderPainter(TdxPSCellBorderPainter* APainter);
  virtual void DrawBorders(HDC DC);
  // The rectangle the border painter frames: the outer bounds less the
  // shadow.
  virtual TRect GetBorderOuterBounds(HDC DC);
  virtual TRect GetInnerBounds(HDC DC);
  virtual TRect GetOuterBounds(HDC DC);
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  virtual Integer GetContentLineCount(HDC) { return 1; }
  virtual Integer GetBordersHeight();
  virtual Integer GetBordersWidth();
  virtual Integer GetContentHeight(HDC) { return 0; }
  virtual Integer GetContentWidth(HDC) { return 0; }
  virtual Integer MeasureLineHeight(HDC) { return BoundsRect.Bottom - BoundsRect.Top; }
  virtual Integer MeasureHeight(HDC DC);
  virtual Integer MeasureWidth(HDC DC);

  // What the border painters ask of an item.
  // clDefault gives the report's border colour (black without a report).
  virtual TColor GetBorderColor();
  virtual TColor GetBorderSideColor(Integer ASide) { return BorderSideColors[ASide & 3]; }
  // The colour of the nearest ancestor that is not transparent, else
  // 0x1FFFFFFF.
  virtual TColor GetParentColor();

  TdxPSReportRenderer* GetRenderer();
  Integer GetLineThickness();
  TPoint GetAbsoluteOrigin();
  TRect GetAbsoluteBounds();
  // The pooled font of FontIndex; nil for -1 or an index beyond the pool.
  TFont* GetFont();
  TBitmap* GetBackgroundBitmap();
  void SetBackgroundBitmapIndex(Integer AIndex) { BackgroundBitmapIndex = AIndex < -1 ? -1 : AIndex; }
  // Color is kept as RGB: system colours are converted when set.
  void SetColor(TColor AColor);

  // The whole flag word (the side, transparency and shadow bits live in
  // their own fields).
  Cardinal GetFormat() const;
  void SetFormat(Cardinal Value);
  bool GetFormatBit(Cardinal AMask) const { return (GetFormat() & AMask) != 0; }
  void SetFormatBit(Cardinal AMask, bool AValue) { SetFormat(AValue ? GetFormat() | AMask : GetFormat() & ~AMask); }
  bool GetVisible() const { return (Format & dxFormatVisible) != 0; }
  void SetVisible(bool V) { SetFormatBit(dxFormatVisible, V); }
  bool GetExcludeFromClipRgn() const { return (Format & dxFormatExcludeFromClipRgn) != 0; }
  void SetExcludeFromClipRgn(bool V) { SetFormatBit(dxFormatExcludeFromClipRgn, V); }

  Integer BackgroundBitmapIndex = -1;
  TRect BoundsRect{};
  TColor Color = TColor(0xFFFFFF);
  Integer FontIndex = 0;
  bool Transparent = true;
  TClass BorderClass = nullptr;  // nil: the ultra-flat border
  TColor BorderColor = TColor(0x20000000);
  TColor BorderSideColors[4] = {TColor(0), TColor(0), TColor(0), TColor(0)};
  Integer CellSides = 15;  // 1 left, 2 top, 4 right, 8 bottom
  bool ShowShadow = false;
  // The shadow of an item outside a report.
  TColor ShadowColor = TColor(0);
  Integer ShadowDepth = 3;
  // The flag word's other bits.
  Cardinal Format = dxFormatVisible;

protected:
  // R aligned to whole device pixels of DC (nothing without a DC).
  static TRect AlignToPixels(HDC DC, const TRect& R);
};

class TdxReportCell : public TdxReportVisualItem {
  SX_CLASS(TdxReportCell, TdxReportVisualItem)
public:
  explicit TdxReportCell(TdxReportCell* AParent);
  ~TdxReportCell() override;

  void Assign(TPersistent* Source) override;
  TdxReportCells* GetReportCells() override;
  bool IsCell() override { return true; }
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  void ConvertCoords(Integer ANumerator, Integer ADenominator) override;
  TRect GetBackgroundBitmapTileBounds(Integer ACol, Integer ARow) override;
  TRect GetBackgroundBounds(HDC DC) override;
  TRect GetBoundsRect(HDC DC) override;
  TRect GetBorderOuterBounds(HDC DC) override;
  TRect GetInnerBounds(HDC DC) override;
  TRect GetOuterBounds(HDC DC) override;
  Integer MeasureHeight(HDC) override { return BoundsRect.Bottom - BoundsRect.Top; }
  Integer MeasureWidth(HDC) override { return BoundsRect.Right - BoundsRect.Left; }

  virtual void ReadCells(TdxPSDataReader* AReader);
  virtual void ReadDataItems(TdxPSDataReader* AReader);
  virtual void ReadProperties(TdxPSDataReader*) {}
  virtual void WriteCells(TdxPSDataWriter* AWriter);
  virtual void WriteDataItems(TdxPSDataWriter* AWriter);
  virtual void WriteProperties(TdxPSDataWriter*) {}
  // Draws the cell, in its own coordinates (the DC's origin at its
  // top-left), with the stages AStages, on the part AClipRect (absolute
  // report coordinates) of the page.
  virtual void DrawItself(HDC DC, const TRect& AClipRect, Integer AStages = dxDrawStageBackground);
  virtual void DrawBackgroundAndBorders(HDC DC, Integer AStages);
  virtual void DrawNestedCells(HDC DC, const TRect& AClipRect, Integer AStages);
  virtual void DrawNestedDataItems(HDC DC, const TRect& AClipRect);
  // Cuts the opaque children flagged so out of the clip region; the
  // region's kind.
  virtual Integer ExcludeNestedItems(HDC DC, const TRect& AClipRect);

  bool GetClipChildren() const { return (Format & dxFormatClipChildren) != 0; }
  void SetClipChildren(bool V) { SetFormatBit(dxFormatClipChildren, V); }

  Integer CellCount() const { return Integer(FCells.size()); }
  TdxReportCell* Cells(Integer Index) const { return FCells[size_t(Index)]; }
  Integer DataItemCount() const { return Integer(FDataItems.size()); }
  TdxReportItem* DataItems(Integer Index) const { return FDataItems[size_t(Index)]; }
  Integer IndexOfItem(TdxReportItem* AItem) const;
  void ClearCells();
  void ClearDataItems();
  void ClearAll();
  // Whether the child lists exist (a cell keeps none while it has no
  // children of that kind).
  bool HasCellList() const { return FCells.capacity() != 0; }
  bool HasDataItemList() const { return FDataItems.capacity() != 0; }

private:
  friend class TdxReportItem;
  friend class TdxReportCells;
  std::vector<TdxReportCell*> FCells;       // owned
  std::vector<TdxReportItem*> FDataItems;   // owned
  TdxReportCells* FReportCells = nullptr;   // the root's container
};

class TdxReportGroup : public TdxReportCell {
  SX_CLASS(TdxReportGroup, TdxReportCell)
public:
  explicit TdxReportGroup(TdxReportCell* AParent);
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  void ConvertCoords(Integer ANumerator, Integer ADenominator) override;
  TClass GetBorderClass() override;
  Integer GetBorderOuterThickness(Integer ASide, bool AInner) override;
  Integer GetBorderThickness(Integer ASide) override;
  bool HasBorders() override;
  void DrawBorders(HDC DC) override;
  TRect GetBorderOuterBounds(HDC DC) override;
  // The inherited way of drawing borders.
  virtual void DrawOwnBorders(HDC DC);

  TdxPSReportGroupLookAndFeel* GetEffectiveLookAndFeel();
  Integer CalculateCaptionTextWidth(HDC DC);
  // 0 left, 1 centre, 2 right.
  Integer GetCaptionAlignment() const { return Integer((Format & dxFormatCaptionAlignment) >> 4); }
  void SetCaptionAlignment(Integer V) { Format = (Format & ~dxFormatCaptionAlignment) | (Cardinal(V & 7) << 4); }
  bool GetShowCaption() const { return (Format & dxFormatShowCaption) != 0; }
  void SetShowCaption(bool V) { SetFormatBit(dxFormatShowCaption, V); }
  bool GetCaptionTransparent() const { return (Format & dxFormatCaptionTransparent) != 0; }
  void SetCaptionTransparent(bool V) { SetFormatBit(dxFormatCaptionTransparent, V); }
  bool GetUseOwnBorderClass() const { return (Format & dxFormatUseOwnBorderClass) != 0; }
  void SetUseOwnBorderClass(bool V) { SetFormatBit(dxFormatUseOwnBorderClass, V); }

  AnsiString Caption;
  Integer CaptionTextWidth = 0;
  TdxPSReportGroupLookAndFeel* LookAndFeel = nullptr;  // the container's
};

class TAbstractdxReportCellData : public TdxReportVisualItem {
  SX_CLASS(TAbstractdxReportCellData, TdxReportVisualItem)
public:
  explicit TAbstractdxReportCellData(TdxReportCell* AParent);
  Integer GetContentHeight(HDC) override { return BoundsRect.Bottom - BoundsRect.Top; }
  Integer GetContentWidth(HDC) override { return BoundsRect.Right - BoundsRect.Left; }
  // The outer bounds, in the parent's coordinates / in the report's.
  virtual TRect GetContentBounds(HDC DC) { return GetOuterBounds(DC); }
  TRect GetAbsoluteContentBounds(HDC DC);
  // Text alignment (the order of TdxTextAlignX / TdxTextAlignY) and the
  // text flags of the flag word.
  Integer GetTextAlignX() const { return Integer((Format & 0x70) >> 4); }
  void SetTextAlignX(Integer V) { Format = (Format & ~Cardinal(0x70)) | (Cardinal(V & 7) << 4); }
  Integer GetTextAlignY() const { return Integer((Format & 0x180) >> 7); }
  void SetTextAlignY(Integer V) { Format = (Format & ~Cardinal(0x180)) | (Cardinal(V & 3) << 7); }
  bool GetMultiline() const { return (Format & 0x400) != 0; }
  void SetMultiline(bool V) { SetFormatBit(0x400, V); }
  bool GetEndEllipsis() const { return (Format & 0x200) != 0; }
  bool GetHidePrefix() const { return (Format & 0x80000) != 0; }
  // Whether the item draws at all (visible, with something to show).
  virtual bool IsDrawingNeeded(HDC DC, const TRect& AClipRect);
  // The item's content, in its parent's coordinates.
  virtual void DrawContent(HDC DC, Integer AStages = dxDrawStageBackground);
  // The text-output flags of the item's alignment and text bits.
  virtual Cardinal GetDefaultDTFormat() { return 0x35400; }
  virtual Cardinal GetDTFormat();
  // Whether the link custom-draws this item; CustomDraw lets it (clipped
  // to the item) and answers whether it drew.
  virtual bool IsCustomDrawn();
  virtual bool CustomDraw(HDC DC);
  virtual bool IntersectsRect(HDC DC, const TRect& ARect);
  virtual Integer GetData() { return Data; }
};

// The classes that streams may name as report items: registered by name at
// start-up together with how to create one under a parent.
using TdxReportItemMaker = TdxReportItem* (*)(TdxReportCell* AParent);
void dxRegisterReportItemClass(TClass AClass, TdxReportItemMaker AMaker);
void dxUnregisterReportItemClass(TClass AClass);
// nil when AClass is not registered as a report item.
TdxReportItem* dxCreateReportItem(TClass AClass, TdxReportCell* AParent);
template <class T>
void dxRegisterReportItem() {
  dxRegisterReportItemClass(T::StaticClass(), [](TdxReportCell* P) -> TdxReportItem* { return new T(P); });
}
// The report item classes of this unit (cells, groups, data items).
void dxRegisterReportItemClasses();
void dxUnregisterReportItemClasses();

class TdxReportCells : public TPersistent {
  SX_CLASS(TdxReportCells, TPersistent)
public:
  explicit TdxReportCells(TBasedxReportLink* AReportLink);
  ~TdxReportCells() override;

  void Assign(TPersistent* Source) override;
  virtual void AfterReadData() {}
  virtual void AfterWriteData();
  virtual void BeforeReadData();
  virtual void BeforeWriteData();
  virtual void ConvertCoords(Integer ANumerator, Integer ADenominator);
  virtual TdxReportCell* FindCellParent(TdxReportItem* AItem);
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);

  TdxReportCell* GetCells() const { return FCells.get(); }
  TBasedxReportLink* GetReportLink() const { return FReportLink; }
  TdxPSReportRenderer* GetRenderer() const;

  // The pools items take fonts and background bitmaps from: the link's
  // (borrowed; a container without a link is given them).
  void SetFontPool(TdxPSReportFontPool* APool) { FFontPool = APool; }
  TdxPSReportFontPool* GetFontPool() const { return FFontPool; }
  void SetBackgroundBitmapPool(TdxPSBackgroundBitmapPool* APool) { FBitmapPool = APool; }
  TFont* GetFontByIndex(Integer AIndex) const;
  TBitmap* GetBackgroundBitmapByIndex(Integer AIndex) const;

  // Group look-and-feels.
  TdxPSReportGroupLookAndFeel* CreateGroupLookAndFeel(TClass AClass, bool AUseExisting = true);
  TdxPSReportGroupLookAndFeel* FindGroupLookAndFeelByClass(TClass AClass) const;
  Integer IndexOfGroupLookAndFeel(const TdxPSReportGroupLookAndFeel* A) const;
  TdxPSReportGroupLookAndFeel* GroupLookAndFeels(Integer Index) const;
  Integer GroupLookAndFeelCount() const { return Integer(FLookAndFeels.size()); }
  void ClearGroupLookAndFeels();
  void PrepareGroupLookAndFeels(HDC DC);
  TdxPSReportGroupLookAndFeel* LookAndFeel = nullptr;  // the default

  // Header, footer, overlays.
  TdxReportCell* FooterCell();
  TdxReportCell* HeaderCell();
  bool HasFooterCell() const { return FFooterCell != nullptr; }
  bool HasHeaderCell() const { return FHeaderCell != nullptr; }
  TRect FooterCellBounds() const { return FFooterCell ? FFooterCell->BoundsRect : TRect{}; }
  TRect HeaderCellBounds() const { return FHeaderCell ? FHeaderCell->BoundsRect : TRect{}; }
  Integer FooterCellCount() const { return FFooterCell ? FFooterCell->CellCount() : 0; }
  Integer HeaderCellCount() const { return FHeaderCell ? FHeaderCell->CellCount() : 0; }
  TdxReportCell* AddOverlay();
  TdxReportCell* Overlays(Integer Index) const { return FOverlays[size_t(Index)].get(); }
  Integer OverlayCount() const { return Integer(FOverlays.size()); }
  bool HasOverlayList() const { return FHasOverlayList; }
  void ClearOverlays() { FOverlays.clear(); }
  void FreeOverlays() {
    FOverlays.clear();
    FHasOverlayList = false;
  }
  void AppendOverlays(TdxReportCells* AOther, Integer DX, Integer DY);
  void AssignOverlays(TdxReportCells* AOther, Integer DX, Integer DY);
  bool IsTopCell(const TdxReportCell* ACell) const;

  // Image lists.
  void AddImageList(TCustomImageList* AList);
  TCustomImageList* ImageLists(Integer Index) const;
  Integer ImageListCount() const { return Integer(FImageLists.size()); }
  Integer IndexOfImageList(const TCustomImageList* AList) const;
  void ClearImageLists();
  void GatherImageLists();
  bool OwnsImageLists = false;

  Integer GetHeight();
  Integer GetWidth();
  // Whether every item stored (the tree, the header and footer cells, the
  // overlays) lies within dxMaxReportCoordinate (dxReportItemBoundsFit).
  bool BoundsFit() const;

  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor V);
  TColor GetShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor V);
  Integer GetShadowDepth() const { return FShadowDepth; }
  void SetShadowDepth(Integer V) { FShadowDepth = V < 0 ? 0 : V; }
  TColor GetTreeLineColor() const { return FTreeLineColor; }
  void SetTreeLineColor(TColor V);
  Byte TreeLineStyle = 1;  // 0 solid, 1 dotted
  TClass GetTreeLinePattern() const;
  Integer Setting = 1;     // copied and streamed only
  TColor ExpandButtonBorderColor = TColor(0);
  TColor GroupBorderColor = clBtnFace;
  TColor GroupCaptionColor = clBtnFace;
  TColor GroupCaptionSeparatorColor = clBtnFace;
  TColor GroupColor = clBtnFace;

private:
  void ClearRoot() { FCells->ClearAll(); }
  TBasedxReportLink* FReportLink = nullptr;
  std::unique_ptr<TdxReportCell> FCells;  // the root
  std::unique_ptr<TdxReportCell> FFooterCell, FHeaderCell;
  std::vector<std::unique_ptr<TdxReportCell>> FOverlays;
  bool FHasOverlayList = false;
  std::vector<std::unique_ptr<TdxPSReportGroupLookAndFeel>> FLookAndFeels;
  std::vector<TCustomImageList*> FImageLists;
  TdxPSReportFontPool* FFontPool = nullptr;
  TdxPSBackgroundBitmapPool* FBitmapPool = nullptr;
  TColor FBorderColor = TColor(0);
  TColor FShadowColor = TColor(0);
  Integer FShadowDepth = 3;
  TColor FTreeLineColor = TColor(0x808080);
};
