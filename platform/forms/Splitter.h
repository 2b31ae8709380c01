// Splitter.h — the class library's TSplitter: a thin bar aligned to a side
// of its parent that resizes the control aligned just before it (on the
// same side) when dragged. With resize style rsUpdate the neighbour follows
// the mouse while it moves; OnCanResize may refuse or change a new size,
// OnMoved runs when the drag ends. (controls/splitter's TcxSplitter is
// another, larger class.)
#pragma once
#include "platform/forms/Controls.h"

SX_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern)
using TSplitterCanResizeEvent = TEvent<void(TObject* Sender, Integer& NewSize, bool& Accept)>;

class TSplitter : public TGraphicControl {
  SX_CLASS(TSplitter, TGraphicControl)
public:
  explicit TSplitter(TComponent* AOwner);

  TResizeStyle GetResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  Integer GetMinSize() const { return FMinSize; }
  void SetMinSize(Integer Value) { FMinSize = Value < 1 ? 1 : Value; }
  // The control this splitter resizes: the visible sibling aligned to the
  // same side that touches the splitter's inner edge (nil when none).
  TControl* FindControl() const;
  // Drags by Delta pixels from the current place, as a mouse drag does.
  void MoveBy(Integer Delta);

  TSplitterCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  bool Horizontal() const { return GetAlign() == alLeft || GetAlign() == alRight; }
  Integer SizeOf(TControl* C) const { return Horizontal() ? C->GetWidth() : C->GetHeight(); }
  void Apply(TControl* C, Integer NewSize);
  TResizeStyle FResizeStyle = rsPattern;
  Integer FMinSize = 30;
  bool FDragging = false;
  TPoint FDownPos{};
  Integer FStartSize = 0;
  TControl* FControl = nullptr;
};
