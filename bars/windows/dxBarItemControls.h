// dxBarItemControls.h — item controls: the on-screen part of one shown item
// link inside a bar window. The link owns its control; the control refers
// to its link, item and bar window, measures itself for the window's layout,
// draws itself and turns mouse and keys into the item's click.
//
// The registry (bars/model/dxBarRegistry.h) pairs each item class with its
// control class; TdxBarItemLink::CreateControl makes the control of the
// item's exact class (a subclass of a registered item class takes the
// control of its nearest registered ancestor).
#pragma once
#include "bars/model/dxBarTypes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/win/WinTypes.h"

class TCustomImageList;

class TCanvas;
class TEdit;
struct TdxBarItemPaint;

class TdxBarItemControl : public TObject {
  SX_CLASS(TdxBarItemControl, TObject)
public:
  explicit TdxBarItemControl(TdxBarItemLink* ALink);
  ~TdxBarItemControl() override;

  TdxBarItemLink* ItemLink() const { return FItemLink; }
  TCustomdxBarControl* Parent() const { return FParent; }
  TdxBarItem* GetItem() const;
  TdxBarManager* GetBarManager() const;

  virtual void BarWindowDestroying() {}
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged() { Repaint(); }
  virtual void VisibilityChanged();
  virtual bool IsClickable() const { return true; }
  virtual bool CanSelect() const { return true; }
  virtual void Click(bool ByMouse);
  virtual void Activate(bool) { FActive = true; }
  virtual void Deactivate(bool) { FActive = false; }
  virtual void BeforeClick(bool) {}
  virtual void PerformClick(bool ByMouse);
  virtual bool IsSelected() const;
  virtual void KeyDown(WORD) {}
  virtual bool WantsKey(WORD) const { return false; }
  virtual AnsiString GetCaption() const;
  // The caption's characters: the item's own, those the code page lacks
  // included, where the caption shown is the item's.
  WideString GetWideCaption() const;
  virtual bool GetEnabled() const;
  virtual AnsiString GetHint() const;
  virtual TShortCut GetShortCut() const;
  // Images: the item's index into the manager's lists; the large lists on a
  // toolbar with large icons, the disabled ones for a disabled control.
  virtual Integer GetImageIndex() const;
  virtual TCustomImageList* GetImageList(bool Large) const;
  virtual TCustomImageList* GetHotImageList() const;
  virtual TCustomImageList* GetLargeImageList() const;
  // Whether the image is drawn as it is (not embossed or faded as disabled).
  virtual bool IsImageAvailable() const;
  virtual Integer GetHeight() const { return 0; }
  virtual Integer GetWidth() const { return 0; }
  // The least a client-aligned control is laid out with.
  virtual Integer GetMinHeight() const { return 1; }
  virtual Integer GetMinWidth() const { return 1; }
  // The extent a toolbar lays the control out with: a client-aligned
  // control counts with its minimum along the line and takes the rest of
  // the line afterwards.
  Integer GetLayoutHeight() const;
  Integer GetLayoutWidth() const;
  virtual TdxBarSubMenuControl* GetSubMenuControl() const { return nullptr; }
  virtual bool ShowsHint() const;
  virtual bool ClosesMenusOnClick() const { return true; }
  virtual bool HasSubMenu() const { return false; }
  // A double click the bar window hands to the control itself.
  virtual void DblClick() {}
  // Whether the bar window handles a double click on this control itself
  // (while designing, or on a control that opens a menu) instead of taking
  // it as a second press.
  virtual bool PassesDblClickToBar() const;
  virtual bool TracksMouseDown() const { return false; }
  // PaintType: 0 horizontal toolbar, 1 menu, 2 vertical toolbar.
  virtual void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType);
  // What the painter needs of this control: state, caption and glyph.
  virtual void FillPaint(TdxBarItemPaint& C) const;
  // The bar window moved or resized the control's rectangle.
  virtual void BoundsChanged() {}
  // A wheel turn (WHEEL_DELTA units, positive away from the user) while
  // the control is selected in an open bar; true when it took it.
  virtual bool MouseWheel(Integer) { return false; }
  // The menu window opened from this control closed.
  virtual void MenuClosed() { FActive = false; Repaint(); }
  void Repaint();

  bool GetActive() const { return FActive; }
  bool Clicking() const { return FClicking; }
  void SetClicking(bool Value);
  bool SelectedByMouse() const { return FSelectedByMouse; }
  void SetSelectedByMouse(bool Value) { FSelectedByMouse = Value; }
  bool CanSelectOrClick() const { return CanSelect() || IsClickable(); }
  TdxBarItemAlign GetAlign() const;
  bool IsPressedUnderCursor() const;
  bool IsWindowControl() const { return FWindowControl; }
  // Where the accelerator (the character after '&') of the caption is; 0
  // when there is none.
  char Accelerator() const;

protected:
  // The caption's extent (accelerator marks removed) on the bar window's
  // font, and that font's size in points.
  TSize TextExtent(const AnsiString& S) const;
  // The same for the caption shown, measured in its characters.
  TSize CaptionExtent() const;
  Integer FontPointSize() const;

  TdxBarItemLink* FItemLink = nullptr;  // the owner of this control
  TCustomdxBarControl* FParent = nullptr;
  bool FActive = false;
  bool FClicking = false;
  bool FSelectedByMouse = false;
  bool FWindowControl = false;
};

class TdxBarButtonControl : public TdxBarItemControl {
  SX_CLASS(TdxBarButtonControl, TdxBarItemControl)
public:
  explicit TdxBarButtonControl(TdxBarItemLink* ALink) : TdxBarItemControl(ALink) {}
  ~TdxBarButtonControl() override;
  TdxBarButton* Button() const;
  Integer GetHeight() const override;
  Integer GetWidth() const override;
  // Nothing while the drop-down menu is open; a checked button toggles
  // Down; the control is deactivated before the item's click runs.
  void PerformClick(bool ByMouse) override;
  void BeforeClick(bool ByMouse) override;
  void Deactivate(bool ByMouse) override;
  // A psStandard button lays its bar out again (its caption shows only
  // without a picture); the other styles repaint.
  void GlyphChanged() override;
  // Hot or keyboard-selected outside customizing, or running its click.
  bool IsSelected() const override;
  // A press is tracked (pressed look, capture) only while the menu is closed.
  bool TracksMouseDown() const override { return !FDropped; }
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override;
  // The caption shows on a toolbar only with a caption style.
  void FillPaint(TdxBarItemPaint& C) const override;
  // The link's paint style; on a toolbar a psStandard button without an
  // image shows its caption instead (CheckCaptionShown).
  TdxBarPaintStyle GetEffectivePaintStyle() const;
  virtual void CheckCaptionShown(TdxBarPaintStyle& PaintStyle) const;
  // The extent across a horizontal toolbar (a menu row's height) and along
  // it (a menu row's width), by the effective paint style.
  virtual Integer CalcDefaultHeight() const;
  virtual Integer CalcDefaultWidth() const;
  bool IsDropDown() const;
  bool ClosesMenusOnClick() const override;
  // A split button opens its menu from the keyboard: Up or Down on a
  // toolbar, Right in a menu.
  bool WantsKey(WORD Key) const override;
  void KeyDown(WORD Key) override;
  // The open drop-down menu's window; nil while it is closed.
  TdxBarSubMenuControl* GetSubMenuControl() const override;
  // The arrow part's width: the menu's arrow column in a menu, the
  // manager's button arrow width on a toolbar.
  virtual Integer GetArrowWidth() const;
  // A press at a client point of the bar window lands on the arrow part.
  bool IsArrowPoint(TPoint ClientPt) const;
  // Opens the drop-down menu beside the button on a menu or a vertically
  // docked toolbar, below it otherwise; opened by the keyboard, the menu's
  // first entry is selected.
  void DropDown(bool ByMouse);
  bool Dropped() const { return FDropped; }
  void MenuClosed() override;
  // On a toolbar: the effective paint style shows the caption (a standard
  // button without a picture to show does).
  bool ShowsToolbarCaption() const;

private:
  // A rotated vertical toolbar turns a button that shows its caption.
  bool IsTurned() const;
  Integer LoweredExtra() const;
  bool FDropped = false;
};

// A control that hosts an edit window while the user types.
class TdxBarWinControl : public TdxBarItemControl {
  SX_CLASS(TdxBarWinControl, TdxBarItemControl)
public:
  explicit TdxBarWinControl(TdxBarItemLink* ALink);
  ~TdxBarWinControl() override;
  bool IsClickable() const override { return false; }
  void BarWindowDestroying() override { DestroyEditWindow(); }
  void BoundsChanged() override;
  void Click(bool ByMouse) override;
  void BeforeClick(bool ByMouse) override;
  void Deactivate(bool ByMouse) override;
  bool Focused() const;
  bool Editing() const { return FEdit != nullptr; }
  // The child edit window while the user types; nil otherwise.
  TEdit* EditWindow() const { return FEdit; }
  // Starts typing: creates the child window and gives it the focus.
  virtual void StartEditing();
  // Ends typing: commits (Accept) or drops the typed text.
  virtual void StopEditing(bool Accept);
  // Ends typing with the text taken, the bar window staying in menu mode
  // (Tab moves the selection on from here).
  void StopEditingAndStay(bool Accept = true);
  // The text of the edit window (whole, any length).
  AnsiString GetText() const;
  // The same in characters of any script (the edit window keeps those its
  // ANSI text has as '?').
  WideString GetWideText() const;

  // Where the text is typed, in the bar window's client coordinates.
  virtual TRect EditRect() const;

protected:
  virtual void CommitText(const AnsiString& AText) = 0;
  virtual AnsiString ItemText() const = 0;
  // The characters of ItemText: the item's own when ItemText is the item's
  // text, else ItemText read in the ANSI code page.
  virtual WideString ItemWideText() const { return AnsiToWide(ItemText()); }
  // The characters of the text CommitText is committing: the edit window's
  // when AText is their ANSI form, else AText read in the ANSI code page.
  WideString CommittingWideText(const AnsiString& AText) const;
  // The edit window's style: the look's.
  virtual unsigned EditWindowStyle() const;
  virtual bool EditKey(WORD& Key);
  // The edit window's text changed while typing.
  virtual void EditTextChanged() {}
  void DestroyEditWindow();
  bool AlwaysSaveText() const;
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditKeyPress(TObject* Sender, char& Key);
  void EditKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void EditEnter(TObject* Sender);
  void EditExit(TObject* Sender);
  void EditChange(TObject* Sender);
  TEdit* FEdit = nullptr;
  bool FStopping = false;
  bool FSettingText = false;  // the control itself puts text into the window
  bool FStayInMenuMode = false;  // set by StopEditingAndStay
  const WideString* FCommittingChars = nullptr;  // while CommitText runs
};

class TdxBarEditControl : public TdxBarWinControl {
  SX_CLASS(TdxBarEditControl, TdxBarWinControl)
public:
  explicit TdxBarEditControl(TdxBarItemLink* ALink) : TdxBarWinControl(ALink) {}
  TdxBarEdit* Edit() const;
  Integer GetHeight() const override;
  Integer GetWidth() const override;
  Integer GetMinWidth() const override { return CaptionWidth() + 20; }
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override;
  TRect EditRect() const override;

protected:
  void CommitText(const AnsiString& AText) override;
  AnsiString ItemText() const override;
  WideString ItemWideText() const override;
  virtual Integer ButtonWidth() const { return 0; }
  // In a menu, or with the item's ShowCaption, the caption stands left of
  // the edit box.
  bool IsCaptionShown() const;
  // The caption's width when it shows; 0 otherwise.
  Integer CaptionWidth() const;

public:
  Integer CaptionPartWidth() const { return CaptionWidth(); }
};

// A combo's control: its button (or, without an editor, the whole field),
// F4 and Alt+Down or Alt+Up drop the item's window down and close it; keys
// the item accepts go to that window while it is down.
class TCustomdxBarComboControl : public TdxBarEditControl {
  SX_CLASS(TCustomdxBarComboControl, TdxBarEditControl)
public:
  explicit TCustomdxBarComboControl(TdxBarItemLink* ALink) : TdxBarEditControl(ALink) {}
  ~TCustomdxBarComboControl() override;
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  void BeforeClick(bool ByMouse) override;
  void StopEditing(bool Accept) override;
  void Deactivate(bool ByMouse) override;
  void EnabledChanged() override;

protected:
  Integer ButtonWidth() const override;
  bool EditKey(WORD& Key) override;
  // False for combos that drop a window of their own down without the
  // item's drop-down protocol.
  virtual bool UsesItemDropDown() const { return true; }
  // The point a press at ClientPt lies on the drop-down button.
  bool IsButtonPoint(TPoint ClientPt) const;
  // The part of the link's rectangle the combo itself takes.
  virtual TRect ComboPartRect() const;

private:
  bool FDroppedDown = false;
};

class TdxBarComboControl : public TCustomdxBarComboControl {
  SX_CLASS(TdxBarComboControl, TCustomdxBarComboControl)
public:
  explicit TdxBarComboControl(TdxBarItemLink* ALink) : TCustomdxBarComboControl(ALink) {}
  TdxBarCombo* Combo() const;
  TdxBarCustomCombo* ListCombo() const;
  // Up and Down step through the strings while typing (the list is closed).
  bool EditKey(WORD& Key) override;
  void CommitText(const AnsiString& AText) override;
  AnsiString ItemText() const override;
  void StartEditing() override;
  bool MouseWheel(Integer Delta) override;
  // The entry the edit window shows while editing (-1: typed text).
  Integer CurrentIndex() const { return FCurrentIndex; }
  void SetCurrentIndex(Integer Index);
  // The current index and the open list follow the edit window's text.
  void SyncWithText();

protected:
  void EditTextChanged() override { SyncWithText(); }

private:
  Integer FCurrentIndex = -1;
};

class TdxBarSubItemControl : public TdxBarItemControl {
  SX_CLASS(TdxBarSubItemControl, TdxBarItemControl)
public:
  explicit TdxBarSubItemControl(TdxBarItemLink* ALink) : TdxBarItemControl(ALink) {}
  ~TdxBarSubItemControl() override;
  TCustomdxBarSubItem* SubItem() const;
  virtual TdxBarSubMenuControl* GetSubMenuBar() const;
  virtual TdxBarSubMenuControl* CreateSubMenuBar();
  virtual bool CanDropDown() const { return true; }
  bool IsClickable() const override { return false; }
  // A picture changes the control's size.
  void GlyphChanged() override;
  void Activate(bool ByMouse) override;
  void Deactivate(bool ByMouse) override;
  void BeforeClick(bool ByMouse) override;
  void KeyDown(WORD Key) override;
  bool WantsKey(WORD Key) const override;
  // The look's sub-item extents: across a horizontal toolbar (a menu row's
  // height) and along it (a menu row's width).
  virtual Integer CalcDefaultHeight() const;
  virtual Integer CalcDefaultWidth() const;
  // A rotated vertical toolbar turns the control: the extents swap.
  Integer GetHeight() const override;
  Integer GetWidth() const override;
  // On a toolbar the caption shows as the item's ShowCaption says.
  void FillPaint(TdxBarItemPaint& C) const override;
  TdxBarSubMenuControl* GetSubMenuControl() const override { return GetSubMenuBar(); }
  bool ClosesMenusOnClick() const override { return false; }
  bool HasSubMenu() const override { return true; }
  bool PassesDblClickToBar() const override;
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override;
  bool AnimateNextDropDown = false;

  // The delay before a menu entry opens or closes its menu on hover.
  static constexpr UINT HoverDelay = 400;

private:
  void OpenMenu();
  // The item's ShowCaption (a menu row always shows its caption).
  bool ShowsCaption() const;
};

// A container item's own link (a list, or a container of links): on a
// toolbar it opens a menu of the entries the container generates; in a
// menu, where the entries stand in its place, it shows only while
// customizing.
class TdxBarContainerItemControl : public TdxBarSubItemControl {
  SX_CLASS(TdxBarContainerItemControl, TdxBarSubItemControl)
public:
  explicit TdxBarContainerItemControl(TdxBarItemLink* ALink) : TdxBarSubItemControl(ALink) {}
  TCustomdxBarContainerItem* Container() const;
  // A menu of the container's own links filled with its entries; none
  // while customizing.
  TdxBarSubMenuControl* CreateSubMenuBar() override;
  // In parentheses where the container's entries replace its link.
  AnsiString GetCaption() const override;
  bool HasSubMenu() const override;
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override;
  // True on a toolbar; in a menu only for a container that keeps its link.
  bool ShowsOwnCaption() const;
};

// Makes the control of a link's item (nil when its class has none).
TdxBarItemControl* dxBarCreateItemControl(TdxBarItemLink* ALink);

// The control of one of Item's links that is editing right now; nil when
// none is. What an edit item's current text is read from and written to.
TdxBarWinControl* dxBarEditingControl(const TdxBarItem* Item);
