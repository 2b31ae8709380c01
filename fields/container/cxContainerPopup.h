// cxContainerPopup.h — the popup form every drop-down editor opens under
// its owner control, the process-wide list of open popups (in the order
// they opened: a popup opened from inside another comes later) and the
// three thread hooks that close popups when the user clicks elsewhere,
// hides or closes the owner's form, or switches to another program. With
// no popup open the hooks only look at the list's count.
#pragma once
#include <memory>
#include <vector>
#include "controls/base/cxPopupWindow.h"
#include "fields/container/cxContainer.h"

constexpr UINT CM_CLOSEPOPUPWINDOW = WM_APP + 101;
constexpr UINT CM_SHOWPOPUPWINDOW = WM_APP + 102;

class TcxCustomPopupWindow : public TcxPopupWindow {
  SX_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
  explicit TcxCustomPopupWindow(TControl* AOwnerControl);
  ~TcxCustomPopupWindow() override;

  // Shows the popup next to its owner and focuses AFocusControl (or the
  // first tab stop). A focus-taking popup with its own loop returns only
  // when it hides; the loop ends at once when the popup, its owner or the
  // owner's form goes meanwhile.
  virtual void ShowPopup(TWinControl* AFocusControl);
  void HidePopup() override;
  virtual void CloseUp() { HidePopup(); }
  void PostCloseMessage();
  void DestroyPopupHandle() { DestroyHandle(); }
  bool IsOwnerVisible() const;
  virtual bool IsNavigationKey(Word Key) const;

  bool GetCaptureFocus() const { return FCaptureFocus; }
  void SetCaptureFocus(bool Value);
  bool GetTopMost() const { return FTopMost; }
  void SetTopMost(bool Value);
  bool GetOwnMessageLoop() const { return FOwnMessageLoop; }
  void SetOwnMessageLoop(bool Value) { FOwnMessageLoop = Value; }
  bool IsClosing() const { return FClosing; }
  void SetClosing(bool Value) { FClosing = Value; }
  TControl* OwnerControl() const { return FOwnerControl; }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value) { FFocusControl = Value; }
  bool DeactivationFlag() const { return FDeactivation; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }

  bool Focused() const override;
  bool CanFocus() const override { return GetVisible(); }
  void GetOwnerScreenRect(TRect& R) const;
  TRect GetOwnerScreenRect() const override;
  void PreparePopup() override {}

  TNotifyEvent OnClosed, OnClosing, OnShowed, OnShowing;

protected:
  virtual bool CanCorrectBounds() const { return false; }
  virtual void DoClosed();
  virtual void DoClosing();
  virtual void DoShowed();
  virtual bool NeedsEraseBackground() const { return false; }
  virtual void StyleChanged(TObject*) {}
  virtual void CorrectBounds(TPoint& P);
  virtual std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const;
  virtual void MouseEnterHook(TControl*) {}
  virtual void MouseLeaveHook(TControl*) {}
  // The form lost the activation.
  virtual void Deactivate();

  // A kind's constructor puts its own view info in place (a base
  // constructor cannot reach the kind's CreateViewInfo).
  void ReplaceViewInfo(std::unique_ptr<TcxContainerViewInfo> AViewInfo) { FViewInfo = std::move(AViewInfo); }
  void VisibilityModified() override;
  void AdjustClientRect(TRect& Rect) const override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void CreateHandle() override;
  void Dispatch(TMessage& Message) override;
  void PaintWindow(HDC DC) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void RestartShowing();
  bool FCaptureFocus = true;
  bool FDeactivation = false;
  TWinControl* FFocusControl = nullptr;
  bool FClosing = false;
  bool FTopMost = false;
  bool FOwnMessageLoop = true;
  bool FInOwnLoop = false;
  TControl* FOwnerControl = nullptr;
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  // Cleared by the destructor: a loop or a hook that outlives the popup
  // sees it and touches nothing more.
  std::shared_ptr<bool> FAlive;
  friend std::shared_ptr<bool> PopupAliveToken(TcxCustomPopupWindow*);
};

// The open popups, first opened first.
const std::vector<TcxCustomPopupWindow*>& OpenPopups();
bool IsPopupWindowOpen(const TCustomForm* AForm);
std::shared_ptr<bool> PopupAliveToken(TcxCustomPopupWindow* APopup);

// Which windows count as part of a control, for the hooks.
bool IsControlWindow(TControl* AControl, HWND AWnd, bool ADeep);
bool BelongsToControl(TControl* AControl, HWND AWnd);
bool BelongsToControlTree(TControl* AControl, HWND AWnd);
bool IsWindowInOwnerForm(TControl* AOwnerControl, HWND AWnd);
// Forms here refuse the MDI styles, so no window lies in an MDI sibling
// area: always False.
bool IsInMdiSiblingArea(TcxCustomPopupWindow* APopup, HWND AWnd);
HWND FindNonChildAncestor(HWND AWnd);
// The mouse hook's decision for a left click on AWnd: False discards it.
bool PopupMouseHookAllowsClick(HWND AWnd, UINT AMsg, TPoint APoint);

// The popup unit's start-up: the open-popup list and the three hooks of
// the calling thread; the finalization removes them.
void cxContainerPopupInitialization();
void cxContainerPopupFinalization();
// How many of the three hooks are installed now (0 outside the start-up).
int PopupHookCount();
