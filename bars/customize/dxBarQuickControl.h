// dxBarQuickControl.h — the quick-customization window that a toolbar's
// mark opens: a small popup toolbar showing the toolbar's buttons that
// found no room, then the "&Add or Remove Buttons" entry whose list shows
// and hides the toolbar's buttons (dxBarQuickCust.h).
//
// Ownership: the window shows the links of a hidden host bar that it adds
// to the manager; the host bar's links own the window, and the window
// frees the host bar when it is freed on its own (the toolbar frees it
// when its mark leaves the pressed state). A manager going frees the host
// bar and so the window. The window refers to the toolbar only while that
// toolbar's window lives.
#pragma once
#include "bars/customize/dxBarQuickCust.h"
#include "bars/items/dxBarItems.h"
#include "bars/windows/dxBarWindows.h"

// The class of the "&Add or Remove Buttons" entry.
class TdxBarQuickSubItem : public TdxBarSubItem {
  SX_CLASS(TdxBarQuickSubItem, TdxBarSubItem)
public:
  explicit TdxBarQuickSubItem(TComponent* AOwner) : TdxBarSubItem(AOwner) {}
  ~TdxBarQuickSubItem() override;
};

class TdxBarQuickControl : public TdxBarControl {
  SX_CLASS(TdxBarQuickControl, TdxBarControl)
public:
  // Builds the window for the toolbar window whose mark was pressed; it
  // shows only through ShowAt.
  TdxBarQuickControl(TdxBarManager* AManager, TdxBarControl* ABarControl);
  ~TdxBarQuickControl() override;

  // The toolbar window whose mark opened this one; nil once it went.
  TdxBarControl* OwnerToolbar() const;
  TdxBarQuickSubItem* AddRemoveItem() const { return FAddRemoveItem; }
  // ShowAt has shown it (a window only built was never on screen).
  bool Shown() const { return FShown; }

  bool IsPopup() const override { return true; }
  bool IsQuickCustomization() const override { return true; }
  // Leaving menu mode closes the window through its toolbar's mark.
  void HideAll() override;
  // A border of the look's floating-border width on each side, no caption.
  TRect FrameExtents(TdxBarDockingStyle AStyle) const override;

  // Sizes the window for its links on one line, places it beside the mark
  // (its screen rectangle) inside the work area, shows it without taking
  // the activation and makes it the active bar window.
  void ShowAt(const TRect& AMarkScreenRect);

  // Another bar window outside menu mode selected a control: a check
  // after CloseDelay closes this window when the selection is still on
  // another toolbar then.
  static void StartCloseTimer();
  static constexpr UINT CloseDelay = 200;

protected:
  void WndProc(TMessage& Message) override;
  void PaintFrame() override;
  // An empty place neither moves the window nor closes it.
  void EmptyAreaMouseDown(TPoint) override {}
  void LButtonDblClk(TPoint ClientPt, WPARAM Keys) override;

private:
  static TdxBar* AddHostBar(TdxBarManager* AManager, TdxBarControl* ABarControl);
  void AddOverflowLinks();
  void FillAddRemoveMenu();
  // The toolbar's mark leaves the pressed state (which frees this window).
  void ReleaseMark();

  TdxBarQuickSubItem* FAddRemoveItem = nullptr;
  TdxBarControl* FBarControl = nullptr;
  TdxBarQuickCustItem* FQuickCustItem = nullptr;  // a transient item, shared by the list's rows
  TdxBar* FHostBar = nullptr;
  bool FShown = false;
};

// The open quick-customization window (at most one); nil when none.
TdxBarQuickControl* dxBarActiveQuickControl();
// Whether the close check after a selection elsewhere is pending.
bool dxBarQuickControlTimerRunning();
// What the bar windows report to the quick-customization window.
void dxBarQuickControlBarWindowSelected(TCustomdxBarControl* AWindow);
// Registers the entry's class (not offered in customizing).
void dxBarRegisterQuickControlItems();
