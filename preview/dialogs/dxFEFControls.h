// dxFEFControls.h — the small control the Fill Effects dialog draws
// its choices in: a grid of equal cells that the form paints (one current
// cell, a top row that scrolls, a vertical scroll bar on request); the
// picture areas are the class library's TPaintBox.
#pragma once
#include "platform/forms/Controls.h"
#include "platform/rtl/Sets.h"

SX_ENUM(TdxFEFGridDrawState, gdSelected, gdFocused)
using TdxFEFGridDrawStates = TSet<TdxFEFGridDrawState>;
using TdxFEFDrawCellEvent =
    TEvent<void(TObject* Sender, Integer ACol, Integer ARow, const TRect& ARect, TdxFEFGridDrawStates AState)>;

class TdxFEFDrawGrid : public TCustomControl {
  SX_CLASS(TdxFEFDrawGrid, TCustomControl)
public:
  explicit TdxFEFDrawGrid(TComponent* AOwner);

  Integer GetColCount() const { return FColCount; }
  void SetColCount(Integer Value);
  Integer GetRowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  Integer GetDefaultColWidth() const { return FColWidth; }
  void SetDefaultColWidth(Integer Value);
  Integer GetDefaultRowHeight() const { return FRowHeight; }
  void SetDefaultRowHeight(Integer Value);
  bool GetVertScrollBar() const { return FVertScrollBar; }
  void SetVertScrollBar(bool Value);

  // The current cell; setting it scrolls it into view.
  Integer GetCol() const { return FCol; }
  Integer GetRow() const { return FRow; }
  void SetCell(Integer ACol, Integer ARow);
  Integer GetTopRow() const { return FTopRow; }
  void SetTopRow(Integer Value);
  // Whole rows that fit the client area (at least 1).
  Integer VisibleRowCount() const;
  // The cell's rectangle in client coordinates (empty above the top row).
  TRect CellRect(Integer ACol, Integer ARow) const;
  // False when the point lies on no cell.
  bool MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const;
  void InvalidateCell(Integer ACol, Integer ARow);

  TdxFEFDrawCellEvent OnDrawCell;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  void UpdateScrollBar();
  // Moves the current cell as the user does: the grid's click follows.
  void MoveTo(Integer ACol, Integer ARow);
  Integer FColCount = 5, FRowCount = 5;
  Integer FColWidth = 64, FRowHeight = 24;
  Integer FCol = 0, FRow = 0, FTopRow = 0;
  bool FVertScrollBar = false;
};
