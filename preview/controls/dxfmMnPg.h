// dxfmMnPg.h — the page grid chooser: a borderless pop-up grid of page
// symbols the user sweeps over to choose how many pages to show side by
// side and one below the other. It runs its own message loop until the
// user confirms or cancels.
#pragma once
#include "platform/forms/Forms.h"
#include "platform/gdi/ImageList.h"

class TfmPageChooser : public TForm {
  SX_CLASS(TfmPageChooser, TForm)
public:
  explicit TfmPageChooser(TComponent* AOwner);

  // Where the grid opens from the anchor: 0 above growing left, 1 above
  // growing right, 2 below growing right, 3 below growing left.
  static Integer CalcPlacement(TPoint Anchor, Integer Columns, Integer Rows, TSize Cell, const TRect& WorkArea);
  TSize CellSize() const;
  Integer CaptionHeight() const;
  Integer Placement() const { return FPlacement; }
  Integer ColCount() const { return FColCount; }
  Integer RowCount() const { return FRowCount; }
  Integer SelCols() const { return FSelCols; }
  Integer SelRows() const { return FSelRows; }
  // The caption text: "R x C Pages" or "Cancel".
  AnsiString CaptionText() const;
  TRect CellRect(Integer Col, Integer Row) const;
  // Runs the loop; true with a selection of at least 1 x 1.
  bool Execute(TCustomImageList* AImages, Integer AImageIndex, TPoint AAnchor, Integer& ARows, Integer& AColumns,
               Integer AMaxRows, Integer AMaxColumns, Integer AAnchorHeight);

protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void SetColCount(Integer Value);
  void SetRowCount(Integer Value);
  void SelectCells(Integer Cols, Integer Rows, bool Tracking);
  void TrackMouse(TPoint P);
  void PaintGrid(HDC DC);
  TRect CaptionRect() const;
  TRect Client() const;
  TColor BackgroundColor() const;
  bool FlatLook() const;
  void InvalidateSelectionChange(Integer OldCols, Integer OldRows);

  TCustomImageList* FImages = nullptr;
  Integer FImageIndex = -1;
  TRect FWorkArea;
  Integer FPlacement = 2;
  Integer FColCount = 0, FRowCount = 0, FMaxCols = 1, FMaxRows = 1;
  Integer FSelCols = 0, FSelRows = 0;
  bool FTracking = false;
  TPoint FLastMouse{-1, -1};
  Integer FResult = 0;  // 0 running, 1 OK, 2 cancel
};

bool ShowPageChooser(TCustomImageList* AImages, Integer AImageIndex, TPoint AAnchor, Integer& ARows,
                     Integer& AColumns, Integer AMaxRows, Integer AMaxColumns, Integer AAnchorHeight);
