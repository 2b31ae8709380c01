// cxSplitter.h — the splitter: resizes the neighbouring control it sticks
// to by dragging (an inverted line follows the mouse, or the control
// follows live), and collapses that control to nothing and brings it back
// with one click on its hot zone, a small button in its middle drawn by a
// pluggable hot-zone style (cxHotZoneStyles.h).
#pragma once
#include <memory>
#include "controls/base/cxControls.h"
#include "controls/painters/cxHotZoneStyles.h"

// The default set in the splitter's fields is salLeft, which is not the first name in the list, so
// a zero-initialised value of this type need not equal the default.
SX_ENUM(TcxSplitterAlign, salBottom, salLeft, salRight, salTop)

using TcxCanResizeEvent = TEvent<void(TObject* Sender, int& NewSize, bool& Accept)>;
using TBeforeOpenHotZoneEvent = TEvent<void(TObject* Sender, int& NewSize, bool& AllowOpen)>;
using TBeforeCloseHotZoneEvent = TEvent<void(TObject* Sender, bool& AllowClose)>;

// Two states run side by side: FState tells whether the neighbour is collapsed, and FDragState
// tells what the mouse is doing at the moment. The splitter is also the owner its hot-zone style
// reports to, so a changed style comes back as HotZoneStyleChanged and ends in a repaint of the
// splitter.
class TcxCustomSplitter : public TcxControl, public IcxHotZoneStyleOwner {
  SX_CLASS(TcxCustomSplitter, TcxControl)
public:
  explicit TcxCustomSplitter(TComponent* AOwner);
  ~TcxCustomSplitter() override;
  static void Published(TPublished<TcxCustomSplitter>& P);

  TcxSplitterAlign GetAlignSplitter() const { return FAlignSplitter; }
  void SetAlignSplitter(TcxSplitterAlign Value);
  bool GetAllowHotZoneDrag() const { return FAllowHotZoneDrag; }
  void SetAllowHotZoneDrag(bool Value);
  bool GetAutoPosition() const { return FAutoPosition; }
  // Only stores the flag: nothing is moved or repainted here, so the new value counts from the
  // next time it is read.
  void SetAutoPosition(bool Value) { FAutoPosition = Value; }
  int GetDragThreshold() const { return FDragThreshold; }
  // Values below 1 are stored as 1, so both 0 and -5 give 1 and a later reader can rely on a
  // positive threshold.
  void SetDragThreshold(int Value) { FDragThreshold = Value < 1 ? 1 : Value; }
  bool GetNativeBackground() const { return FNativeBackground; }
  void SetNativeBackground(bool Value);
  int GetPositionAfterOpen() const { return FPositionAfterOpen; }
  void SetPositionAfterOpen(int Value) { FPositionAfterOpen = Value; }
  bool GetAutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  bool GetInvertDirection() const { return FInvertDirection; }
  void SetInvertDirection(bool Value);
  int GetMinSize() const { return FMinSize; }
  // Raised to 1 like the drag threshold, so a minimum of 0 cannot be stored. GetMinControlSize may
  // still give a larger figure when the control's own minimum is higher.
  void SetMinSize(int Value) { FMinSize = Value < 1 ? 1 : Value; }
  bool GetResizeUpdate() const { return FResizeUpdate; }
  void SetResizeUpdate(bool Value) { FResizeUpdate = Value; }
  bool GetResizeIgnoreSnap() const { return FResizeIgnoreSnap; }
  void SetResizeIgnoreSnap(bool Value) { FResizeIgnoreSnap = Value; }
  TControl* GetControl() const { return FControl; }
  void SetControl(TControl* Value);
  AnsiString GetHotZoneClassName() const { return FHotZone.GetClassName(); }
  void SetHotZoneClassName(const AnsiString& Value);
  // The holder keeps the ownership. The pointer must not be kept across SetHotZone, which frees
  // the style it replaces.
  TcxHotZoneStyle* GetHotZone() const { return FHotZone.Get(); }
  // Takes the style over (the previous one is freed).
  void SetHotZone(TcxHotZoneStyle* Value);

  TNotifyEvent HotZoneEvents;
  // NewSize is passed by reference, so a handler can alter the proposed size as well as refuse it
  // through Accept.
  TcxCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;
  TBeforeOpenHotZoneEvent OnBeforeOpen;
  TNotifyEvent OnAfterOpen;
  TBeforeCloseHotZoneEvent OnBeforeClose;
  TNotifyEvent OnAfterClose;

  bool IsClosed() const { return FState == 1; }
  // 0 none, 1 sizing, 2 pressed on the hot zone.
  int DragState() const { return FDragState; }
  bool IsLineVisible() const { return FLineVisible; }
  int SplitOffset() const { return FSplitOffset; }
  void OpenSplitter();
  void CloseSplitter();
  // The effective minimum: MinSize or the control's own minimum, the larger.
  int GetMinControlSize() const;

  // IcxHotZoneStyleOwner
  void HotZoneStyleChanged() override { Invalidate(); }
  int GetArrowDirection() const override;
  TColor GetHotZoneBackColor() const override { return GetColor(); }

protected:
  virtual bool DoCanResize(int& NewSize);
  // Declaring a CanResize here hides the base class's functions of that name, which is why the
  // using declaration below has to stay with it.
  virtual bool CanResize(int& NewSize);
  // The control's size check (width and height) stays reachable.
  using TcxControl::CanResize;
  virtual void DrawLine(bool AEntire, int ADelta, bool AForward);
  virtual void DrawHotZone();
  virtual void StopSizing();
  virtual int GetMinThickness() const;
  virtual int GetMaxThickness() const;
  virtual void DoBeforeOpen(int& NewSize, bool& AllowOpen);
  virtual void DoAfterOpen();
  virtual void DoBeforeClose(bool& AllowClose);
  virtual void DoAfterClose();
  virtual void DoMoved();
  virtual void EndSizing(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool UpdateHotZoneState(int X, int Y);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  bool MayFocusOnClick() const override { return false; }
  bool UsesScrollBars() const override { return false; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void NotifyMouseLeave(TControl* AControl) override;
  TCursor GetCursorAt(int X, int Y) const override;

private:
  void FindControl();
  void UpdateConstraints();
  void CalculateMaxSize();
  int SplitSize(int X, int Y, bool AClamp);
  void StartSizing();
  void ApplySize();
  void RecordReopenSize();
  int ControlSize() const;
  void SizingKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  TRect HotZoneRect() const;

  TcxSplitterAlign FAlignSplitter = salLeft;
  bool FAllowHotZoneDrag = true, FAutoPosition = true, FNativeBackground = true, FAutoSnap = false;
  bool FInvertDirection = false, FResizeUpdate = false, FResizeIgnoreSnap = false;
  int FDragThreshold = 3, FPositionAfterOpen = 30, FMinSize = 30;
  TControl* FControl = nullptr;
  // Receives this while the members are still being initialised. The fields declared below it have
  // no values yet at that point, so the holder may keep the pointer but must not read them during
  // its construction.
  TcxHotZoneStyleHolder FHotZone{this};

  int FState = 0;  // 0 open, 1 closed
  // FAppliedSize starts at -1, a value no real size has, so it differs from every size that could
  // be applied first.
  int FNewSize = 30, FAppliedSize = -1, FReopenSize = 30, FMaxSize = 0;
  int FDragState = 0;
  // The values are bits and can be combined: 3 means that the button is down and the pointer is
  // over the hot zone.
  int FMouseFlags = 0;  // 1 left button down, 2 pointer over the hot zone
  TPoint FPressPoint{-1, -1}, FDownPoint{0, 0};
  int FSplitOffset = 0;
  bool FLineVisible = false;
  // Plain GDI handles that do not release themselves: whatever code obtains one must also give it
  // back and set the field to null again.
  HDC FScreenDC = nullptr;
  HBRUSH FDragBrush = nullptr, FPrevBrush = nullptr;
  HBITMAP FPatternBitmap = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TKeyEvent FSavedKeyDown;
  bool FSavedShowHint = false, FSavedParentShowHint = true;
};

// Adds no behaviour of its own: it takes over the constructors and everything else from
// TcxCustomSplitter.
class TcxSplitter : public TcxCustomSplitter {
  SX_CLASS(TcxSplitter, TcxCustomSplitter)
public:
  using TcxCustomSplitter::TcxCustomSplitter;
};

void RegisterSplitterClasses();
