// Grids.h — TDrawGrid: a grid of equal cells its owner paints through
// OnDrawCell. Small: no fixed rows or columns, no editing, no sizing by
// the user; one current cell that the keys and the mouse move (each move
// is reported as a click), a top row that scrolls, and a vertical scroll
// bar on request. Every cell is followed by a one-pixel grid line.
#pragma once
#include "platform/forms/Controls.h"
#include "platform/rtl/Sets.h"

SX_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed)
using TGridDrawState = TSet<TGridDrawStateItem>;
using TDrawCellEvent =
    TEvent<void(TObject* Sender, Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState)>;

class TDrawGrid : public TCustomControl {
  SX_CLASS(TDrawGrid, TCustomControl)
public:
  explicit TDrawGrid(TComponent* AOwner);
  static void Published(TPublished<TDrawGrid>& P);

  Integer GetColCount() const { return FColCount; }
  void SetColCount(Integer Value);
  Integer GetRowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  Integer GetDefaultColWidth() const { return FColWidth; }
  void SetDefaultColWidth(Integer Value);
  Integer GetDefaultRowHeight() const { return FRowHeight; }
  void SetDefaultRowHeight(Integer Value);
  // ssNone or ssVertical (a horizontal bar is not offered).
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);

  // The current cell; moving it scrolls it into view.
  Integer GetCol() const { return FCol; }
  void SetCol(Integer Value) { FocusCell(Value, FRow); }
  Integer GetRow() const { return FRow; }
  void SetRow(Integer Value) { FocusCell(FCol, Value); }
  void FocusCell(Integer ACol, Integer ARow);
  Integer GetTopRow() const { return FTopRow; }
  void SetTopRow(Integer Value);
  // Whole rows that fit the client area (at least 1).
  Integer VisibleRowCount() const;
  // The cell's rectangle in client coordinates (empty above the top row).
  TRect CellRect(Integer ACol, Integer ARow) const;
  // False (and -1, -1) when the point lies on no cell.
  bool MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const;
  void InvalidateCell(Integer ACol, Integer ARow);

  TDrawCellEvent OnDrawCell;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  bool HasVertBar() const { return FScrollBars == ssVertical || FScrollBars == ssBoth; }
  void UpdateScrollBar();
  // Moves the current cell as the user does: the grid's click follows.
  void MoveTo(Integer ACol, Integer ARow);
  Integer FColCount = 5, FRowCount = 5;
  Integer FColWidth = 64, FRowHeight = 24;
  Integer FCol = 0, FRow = 0, FTopRow = 0;
  TScrollStyle FScrollBars = ssNone;
};
