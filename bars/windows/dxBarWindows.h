// dxBarWindows.h — the windows of the bar library: bar windows (toolbars and
// sub-menus), dock sites and their rows and columns, popup menus and their
// bindings to controls, the hint window and menu shadows.
//
// Ownership: a bar window belongs to the TdxBarItemLinks it shows (created
// when a bar is shown or a menu opens, freed when it hides or closes) and
// owns the item controls of its shown links through those links. The four
// built-in dock sites belong to TdxBars; a placed site (TdxBarDockControl)
// belongs to the form and registers with the manager. A dock site owns its
// rows, a row its columns; a column refers to one bar window. Popup menus
// are owned by the form and listed by their manager, which frees them.
//
// Bar windows and built-in dock sites name the manager as their component
// owner, so that a form tearing down its children never frees them behind
// the links' or the bars' backs; their real owners free them explicitly.
#pragma once
#include <memory>
#include <vector>
#include "bars/model/dxBarTypes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/HintWindow.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/rtl/Collection.h"
#include "controls/base/cxControlHelpers.h"

class TdxBarHintWindow;
class TdxBarPaintWindow;
class TdxBarWindowPaint;
class TBitmap;

// Bar window messages.
constexpr UINT WM_DXBAR_RECALCULATE = WM_USER + 1;  // posted: recalculate later
// Posted by an edit item's window: end typing (wParam the control, lParam
// one of the TdxBarStopEditing values).
constexpr UINT WM_DXBAR_STOPEDITING = WM_USER + 2;
enum TdxBarStopEditing : LPARAM {
  seDrop = 0,     // the typed text is dropped
  seAccept = 1,   // the typed text is taken
  seTabNext = 2,  // taken, and the selection moves on to the next control
  seTabPrev = 3,  // taken, and the selection moves back to the previous one
  // Escape: the typed text dropped (or, with the manager's AlwaysSaveText
  // and Ctrl or Alt held, taken); the control stays selected.
  seEscapeDrop = 4,
  seEscapeAccept = 5,
};

// A window that shows one TdxBarItemLinks.
class TCustomdxBarControl : public TCustomControl {
  SX_CLASS(TCustomdxBarControl, TCustomControl)
public:
  explicit TCustomdxBarControl(TdxBarManager* AManager);
  ~TCustomdxBarControl() override;

  TdxBarItemLinks* ItemLinks() const { return FItemLinks; }
  // Binds the window to the links it shows (the links then own it).
  void SetItemLinks(TdxBarItemLinks* Value);
  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBarItemControlPainterClass GetPainter() const;
  // The window as the painter sees it.
  const TdxBarPaintWindow& PaintWindow() const;

  TdxBarItemControl* SelectedControl() const { return FSelectedControl; }
  // Clears the selection field without any side effect (a dying control).
  void ForgetControl(TdxBarItemControl* AControl);
  bool GetActive() const { return FActive; }
  virtual void SetActive(bool Value);
  virtual void SelectControl(TdxBarItemControl* AControl);
  void SetSelectedControl(TdxBarItemControl* AControl);
  void HotTrackControl(TdxBarItemControl* AControl);
  // Leaves menu mode here and in every window this one was opened from.
  virtual void HideAll();
  // Rebuilds the item controls, the size and the layout.
  virtual void Recalculate();
  // Frees every item control (they are made again by the next layout).
  void DestroyControlsNow() { DestroyControls(); }
  void RecalculateLater();

  TCustomdxBarControl* ChildBar() const { return FChildBar; }
  void SetChildBar(TCustomdxBarControl* Value) { FChildBar = Value; }
  TCustomdxBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TCustomdxBarControl* Value) { FParentBar = Value; }
  const TRect& OwnerRect() const { return FOwnerRect; }
  void SetOwnerRect(const TRect& R, TCustomdxBarControl* AOwnerBar) {
    FOwnerRect = R;
    FOwnerBar = AOwnerBar;
  }
  // The outermost window of the chain this one was opened from.
  TCustomdxBarControl* RootBar();
  bool IsParentOf(TCustomdxBarControl* ABar) const;

  virtual bool IsPopup() const { return false; }
  // The quick-customization window a toolbar's mark opens.
  virtual bool IsQuickCustomization() const { return false; }
  // Items stacked top to bottom (menus and vertically docked toolbars).
  virtual bool IsVertical() const { return false; }
  // 0 horizontal toolbar, 1 menu, 2 vertical toolbar.
  virtual Integer PaintType() const { return 0; }
  virtual bool IsCustomizing() const;
  virtual bool IsLastVisibleLink(TdxBarItemControl*) const { return false; }

  TdxBarItemControl* GetControlAtPos(TPoint ClientPt) const;
  // The control under the point that a press acts on: an enabled one that
  // can be selected or clicked; nil for a disabled one, as for no control.
  TdxBarItemControl* UsableControlAt(TPoint ClientPt) const;
  bool HasControl(TdxBarItemControl* AControl) const;
  TRect GetLinkRect(TdxBarItemControl* AControl) const;
  TRect GetScreenLinkRect(TdxBarItemControl* AControl);
  bool SendKeyToSelected(WORD Key);
  // The next (or previous) selectable control after the selected one, with
  // wrap-around; nil when none.
  TdxBarItemControl* NextSelectable(TdxBarItemControl* AFrom, bool Forward) const;
  TdxBarItemControl* FirstSelectable() const;
  // Draws one control (or invalidates it while the repaint flag is set).
  virtual void DrawItem(TdxBarItemControl* AControl);
  void SetInvalidateRepaint(bool Value) { FInvalidateRepaint = Value; }
  bool IsLocked() const { return FLocked; }

  Integer TextSize() const { return FTextSize; }
  Integer Indent() const { return FIndent; }
  Integer EditHeight() const { return FEditHeight; }
  Integer ComboButtonWidth() const { return FComboButtonWidth; }
  // The manager's look changed: the sizes the painter gives are taken again
  // and the window lays out anew.
  void StyleChanged();
  // Double clicks are taken in the styles other than Standard and while
  // customizing.
  void UpdateControlStyle();
  // A glyph button's extent: the manager's image size plus the look's frame
  // (23 by 22 for 16-pixel images, also without a manager).
  Integer ButtonWidth() const;
  Integer ButtonHeight() const;

  // The item control whose press is being tracked with the mouse captured.
  TdxBarItemControl* PressedControl() const { return FPressedControl; }
  // The font the window measures and draws its items with: the manager's,
  // or a popup menu's or bar's own with UseOwnFont.
  virtual TFont* BarFont() const;
  // The handle the window measures its edit fields with (the manager's,
  // or the bar's or popup menu's own with UseOwnFont).
  virtual HFONT FontHandle() const;
  // The window's font changed: it measures and lays out again.
  void BarFontChanged();

protected:
  // The window's own PaintWindow (a device context) stays reachable beside
  // the painter's view above.
  using TCustomControl::PaintWindow;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void CreateWnd() override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void AdjustSize() override {}

  virtual void CreateControls();
  virtual void DestroyControls();
  virtual void CalcDrawingConsts();
  // Draws one control in the window's paint.
  virtual void DrawControl(TdxBarItemControl* AControl, const TRect& R);
  // Places every shown link's rectangle; descendants decide where.
  virtual void CalcLayout() {}
  // Paints the frame, grip or caption around the items.
  virtual void PaintFrame() {}
  // Paints a step of an opening animation instead of the window; false
  // when the window is not animating.
  virtual bool PaintAnimationStep() { return false; }
  virtual void SelectionChanged(TdxBarItemControl* OldControl);
  virtual void MouseLeft();
  // A release on a disabled control that is not the selected one leaves an
  // active toolbar's menu mode, unless a button is held pressed.
  bool EndsMenuModeOnRelease(TdxBarItemControl* AControl, TdxBarItemControl* APressed) const;
  // The caret cursor over an edit or combo item's typing area.
  void UpdateEditCursor(TPoint ClientPt);
  virtual void KeyDownMsg(WORD Key);
  // Tab: the next (or previous) selectable control; an edit or combo
  // reached this way starts typing.
  void SelectByTab(bool Forward);
  // Ctrl+Tab: menu mode moves from the root toolbar to the next (or the
  // previous) visible toolbar with something to select.
  void SelectNextBar(bool Forward);
  // A press on the window outside every item (grip, caption, empty room).
  virtual void EmptyAreaMouseDown(TPoint) {}
  // Keys: the button and modifier flags of the double click.
  virtual void LButtonDblClk(TPoint ClientPt, WPARAM Keys);
  // A double click on a control that passes it to the bar: a control
  // without a menu gets its DblClick; a sub-item expands its open menu
  // when that shows its expand button.
  virtual void ItemDblClick(TdxBarItemControl* Control);
  void FillItemBackground(const TRect& R);

  TdxBarManager* FBarManager = nullptr;  // not owned
  TdxBarItemLinks* FItemLinks = nullptr;  // the owner of this window
  TdxBarItemControl* FSelectedControl = nullptr;
  TdxBarItemControl* FPressedControl = nullptr;
  TCustomdxBarControl* FChildBar = nullptr;
  TCustomdxBarControl* FParentBar = nullptr;
  TCustomdxBarControl* FOwnerBar = nullptr;
  TCustomdxBarControl* FPrevActive = nullptr;
  TRect FOwnerRect;
  bool FActive = false;
  bool FLocked = false;
  bool FInvalidateRepaint = false;
  bool FIgnoreMouseClick = false;
  bool FTrackingLeave = false;
  bool FRecalcPosted = false;
  Integer FTextSize = 19;
  Integer FIndent = 4;
  Integer FEditHeight = 19;
  Integer FComboButtonWidth = 11;
  TPoint FLastCursorPos{-1, -1};
  std::unique_ptr<TdxBarWindowPaint> FPaint;
};

// A docked or floating toolbar (or the main menu bar) of one TdxBar.
class TdxBarControl : public TCustomdxBarControl {
  SX_CLASS(TdxBarControl, TCustomdxBarControl)
public:
  TdxBarControl(TdxBarManager* AManager, TdxBar* ABar);
  ~TdxBarControl() override;
  TdxBar* Bar() const { return FBar; }
  // Bar windows float with a caption; a window that clears it offers no
  // close button (its bar cannot close).
  bool HasFloatingCaption() const { return FHasFloatingCaption; }
  void SetHasFloatingCaption(bool Value) { FHasFloatingCaption = Value; }
  TdxDockControl* DockControl() const { return FDockControl; }
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  bool IsVertical() const override { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }
  // A vertical bar whose items turn (the bar's RotateWhenVertical): they
  // paint as vertical items with captions running down. Without the turn
  // a vertical bar stacks its items as they are.
  bool IsRotated() const;
  Integer PaintType() const override { return IsRotated() ? 2 : 0; }
  bool IsLastVisibleLink(TdxBarItemControl* AControl) const override;

  // Takes a new site (or floats for dsNone) and makes the window of that kind.
  void ChangeDocking(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl);
  // Makes and shows the window of a visible floating bar.
  void ShowFloatingWindow();
  // The outer size the window needs for a style: all items on one line.
  TSize GetBarSize(TdxBarDockingStyle AStyle);
  // The extent across a line of items for a length along it.
  Integer CalcSizeAcross(Integer AAlong);
  // The frame's extent along and across the lines.
  Integer FrameAlong() const;
  Integer FrameAcross() const;
  Integer GetMaxAlong();
  Integer GetMinAlong();
  // The grip in client coordinates: the area in front of a docked bar's
  // items, the caption band of a floating one. The pointer shows the move
  // cursor over it.
  TRect GetDragGripRect() const;
  // Whether a press at the client point moves the bar and a double click
  // there docks or floats it: every point of the window but the items a
  // press would use (any item while customizing), the caption buttons, the
  // mark, the floating close button and the size grip.
  bool InMoveZone(TPoint ClientPt) const;
  bool Dragging() const { return FDragging; }
  void SetDragging(bool Value) { FDragging = Value; }
  bool MenusOpenOnSelect() const { return FMenusOpenOnSelect; }
  void SetMenusOpenOnSelect(bool Value) { FMenusOpenOnSelect = Value; }
  void EnterMenuMode(TdxBarItemControl* AControl);
  void ExitMenuMode();
  void SetActive(bool Value) override;
  void SelectControl(TdxBarItemControl* AControl) override;
  // The bar's caption changed: the window's text and its floating caption
  // follow.
  void CaptionChanged();
  // Writes where the window is into the bar (docked or floating place).
  void StoreBarPosition();
  // Lays out the rectangles for the current window size.
  void CalcLayout() override;
  void Recalculate() override;
  TFont* BarFont() const override;
  HFONT FontHandle() const override;
  // A floating window takes its bar's AlphaBlendValue as its opacity; a
  // docked one is opaque.
  void ApplyAlphaBlend();
  // A floating window never goes wholly off the screen.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // A shown floating window casts the shadow of the looks that want one;
  // UpdateShadow makes it follow the window (and the system colours).
  const TdxBarShadow* Shadow() const { return FShadow.get(); }
  void UpdateShadow();
  bool Truncated() const { return FTruncated; }
  void SetTruncated(bool Value) { FTruncated = Value; }
  // The mark (More Buttons) of a docked bar whose items do not all fit, or
  // of every docked bar that allows quick customizing where the look has
  // a mark; pressing it opens the quick-customization window (the hidden
  // items and "&Add or Remove Buttons"), or without customizing support a
  // menu of the hidden items.
  bool IsMarkVisible() const;
  // The mark shows whether or not every item fits (and the bar's size
  // leaves it room).
  bool ReservesMark() const;
  TRect MarkRect() const;
  static constexpr Integer MarkSize = 11;  // along the bar
  Integer MarkState() const { return FMarkState; }
  // 0 normal, 1 hot (the "More Buttons" hint; on a floating bar a 50 ms
  // timer watches the cursor leave), 2 pressed (its menu open).
  void SetMarkState(Integer State);
  static constexpr UINT_PTR MarkTimer = 5;
  void ShowHiddenItems();
  // The links of that menu while it is open; nil otherwise.
  TdxBarItemLinks* HiddenItemLinks() const { return FHiddenLinks.get(); }
  // The quick-customization window while it is open; nil otherwise.
  TCustomdxBarControl* QuickControl() const { return FQuickControl; }
  // The press offset inside the window when a drag starts.
  TPoint DragPressOffset() const { return FPressOffset; }
  // A floating bar's sizing edge under a screen point (HTLEFT, HTRIGHT,
  // HTTOP, HTBOTTOM; corners count as the edge they are nearer along the
  // frame), else HTNOWHERE: the bar resizes along one dimension at a time.
  Integer SizingHitTest(TPoint ScreenPt) const;
  // The window rectangle a drag of a sizing edge (WMSZ_*) settles on: the
  // items wrap to the new width (or to the narrowest width that fits the
  // new height) and the window takes the size they need.
  void AdjustSizingRect(Integer Edge, TRect& R);

  // The frame around the items for a docking style, one extent per side:
  // the floating caption and border, a docked bar's border and grip, or a
  // status-bar-like bar's top border and size grip.
  virtual TRect FrameExtents(TdxBarDockingStyle AStyle) const;
  // A status-bar-like bar shows its size grip: the bar allows it, the form
  // is not maximized and the window's bottom lies on the bottom of every
  // parent's client area up to the form.
  bool ShowsSizeGrip() const;
  // The size grip in client coordinates (empty when not shown).
  TRect SizeGripRect() const;
  // The room in front of a docked bar's items: the look's grip area when
  // the bar can dock at all, else the look's plain indent.
  Integer GripAreaWidth() const;
  // A floating window's caption band in window coordinates: inside the
  // look's border, the look's small caption height high.
  TRect CaptionRect() const;
  // The caption's last square, and the look's close box centred in it.
  TRect CloseButtonSquare() const;
  TRect CloseButtonRect() const;
  // The floating caption's close button: 0 normal, 1 hot, 2 pressed.
  Integer CloseButtonState() const { return FCloseButtonState; }
  // Stores a changed state and draws the button at once.
  void SetCloseButtonState(Integer State);
  // The main menu's caption buttons: the lone close button of the
  // manager's ShowCloseButton (a form here never has MDI children).
  bool HasCaptionButtons() const;
  Integer CaptionButtonWidth() const { return FCaptionButtonWidth; }
  Integer CaptionButtonHeight() const { return FCaptionButtonHeight; }
  // The buttons' extent along the bar and across it.
  Integer CaptionButtonsAlong() const;
  Integer CaptionButtonsAcross() const;
  // The close button at the end of the items' line (empty without it).
  TRect CaptionButtonRect() const;
  // 0 normal, 1 hot, 2 held down with the pointer on it (held with the
  // pointer off it, it is normal: the release there does not click).
  Integer CaptionButtonState() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void PaintFrame() override;
  void KeyDownMsg(WORD Key) override;
  void EmptyAreaMouseDown(TPoint ClientPt) override;
  void LButtonDblClk(TPoint ClientPt, WPARAM Keys) override;
  void MouseLeft() override;
  // The group separators the last layout left room for.
  void PaintSeparators();
  void CalcDrawingConsts() override;

private:
  friend class TdxDockControl;
  TRect ItemsRect() const;
  // A press on a floating bar makes its form the active window, unless the
  // manager hides floating bars with an inactive form.
  bool TakesFormActivation() const;
  void ActivateOwnerForm();
  // A floating window's rectangle that meets no monitor is moved just
  // inside the work area nearest the pointer, on the side it left.
  static void KeepOnAMonitor(TRect& R);
  // Lays the shown links out along lines of the given length; returns the
  // extent across that all lines take.
  Integer LayoutLinks(Integer AAlong, bool AApply);
  // The room a group separator takes: the look's separator size.
  Integer GetBeginGroupSize() const;
  TdxBar* FBar = nullptr;
  bool FHasFloatingCaption = true;
  Integer FCloseButtonState = 0;
  // Holds the floating close button down until the release: true when it
  // was released over the button.
  bool TrackCloseButton();
  void CloseFromCaption();
  void TrackCloseButtonHot(TPoint ClientPt);
  Integer FCaptionButtonWidth = 16, FCaptionButtonHeight = 14;
  bool FCaptionHot = false, FCaptionHeld = false, FCaptionUnderMouse = false;
  // A press on the caption button: held with the mouse until the release.
  bool CaptionButtonMouseDown(TPoint ClientPt);
  void SetCaptionHot(bool Value);
  void PaintCaptionButtons();
  // Where the last layout left the caption buttons: the items' area along
  // the bar, their line's band across it.
  TRect FCaptionBand;
  TdxDockControl* FDockControl = nullptr;
  TdxBarDockingStyle FDockingStyle = dsNone;
  HWND FSavedFocus = nullptr;
  bool FDragging = false;
  bool FMenusOpenOnSelect = false;
  bool FTruncated = false;
  // A one-line bar too short for its links shows the most recently used
  // ones that fit (the rest through the mark).
  bool FRecentLimited = false;
  // Set while the links are measured: a layout that a measurement sets off
  // (the window made for the canvas) must not change which links have
  // controls.
  Integer FMeasuring = 0;
  struct TMeasuring {
    Integer& Count;
    explicit TMeasuring(Integer& C) : Count(C) { ++Count; }
    ~TMeasuring() { --Count; }
  };
  bool FDroppingHandle = false;  // the window goes on purpose (ChangeDocking)
  std::unique_ptr<TdxBarShadow> FShadow;
  bool FitRecentLinks(Integer ARoom);
  void TrackMarkHot(TPoint ClientPt);
  // Runs F with the links' changes not posting a new layout: the caller lays out.
  template <class F> void WithoutPostedLayout(F&& Fn);
  // The group separators of the last layout: a strip between two items of
  // a line, or a band before a line that a group starts (drawn as a
  // horizontal line on a horizontal strip).
  struct TSeparator {
    TRect R;
    bool Horizontal;
  };
  std::vector<TSeparator> FSeparators;
  bool FMenuMode = false;
  TPoint FPressOffset;
  Integer FMarkState = 0;
  std::unique_ptr<TdxBarItemLinks> FHiddenLinks;
  TCustomdxBarControl* FQuickControl = nullptr;  // the quick-customization window while open
  void HiddenItemsClosed(TObject*);
};

// An open sub-menu or popup menu.
class TdxBarSubMenuControl : public TCustomdxBarControl {
  SX_CLASS(TdxBarSubMenuControl, TCustomdxBarControl)
public:
  explicit TdxBarSubMenuControl(TdxBarManager* AManager);
  ~TdxBarSubMenuControl() override;
  bool IsPopup() const override { return true; }
  bool IsVertical() const override { return true; }
  Integer PaintType() const override { return 1; }
  // The shadow's strips are made again (they draw in the system colours).
  void RefreshShadow();
  const TdxBarShadow* Shadow() const { return FShadow.get(); }

  // Sizes the window, places it at Left/Top (flipped to stay on the work
  // area), shows it without activation and makes it the active window.
  void Show();
  // Closes the menu: the window is freed by its links when they can do so
  // safely (a posted close), the links forget it at once.
  void CloseAndFree();
  TdxBarItemControl* OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(TdxBarItemControl* Value) { FOwnerControl = Value; }
  // The popup menu whose links this window shows (nil for a sub-item's).
  TdxBarPopupMenu* PopupMenu() const;
  // The sub-item whose links this window shows (nil for a popup menu's).
  TCustomdxBarSubItem* SubItem() const;
  // The side bar's width: the popup menu's BarSize, else 0.
  Integer GetSideBarWidth() const;
  // A context menu (shown at a point, or opened from one) takes a right
  // click as a left one; a toolbar's drop-down menu does not.
  bool AcceptsRightButton() const;
  Integer OwnerWidth = 0, OwnerHeight = 0;
  bool Animate = false;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnPopup;
  void CalcLayout() override;
  void Recalculate() override;
  void HideAll() override;
  // Container items (lists and the like) show their generated entries while
  // the menu is open; the links are as before once it closes.
  void CreateControls() override;
  void DestroyControls() override;
  bool Closed() const { return FClosed; }
  // The opening animation (unfold or slide), run on a timer of the GUI
  // thread; input to the menu and closing it finish it at once. Not a
  // worker thread: the window, its size and its picture belong to the GUI
  // thread, and a second thread moving them would race with its messages.
  bool Animating() const { return FAnimKind != maNone; }
  void FinishAnimation();

  static constexpr Integer FrameSize = 3;
  static constexpr UINT_PTR AnimationTimer = 1;
  static constexpr UINT_PTR ScrollTimer = 4;
  static constexpr UINT ScrollInterval = 80;

  // A menu taller than the work area is cut and scrolls: TopIndex is the
  // shown link in its first slot. Scrolled down, that slot shows the up
  // arrow; with more links below, the last slot shows the down arrow.
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer Value);
  bool CanScrollUp() const { return FTopIndex > 0; }
  bool CanScrollDown() const { return FMoreBelow; }
  TRect UpArrowRect() const { return FUpArrow; }
  TRect DownArrowRect() const { return FDownArrow; }

  // Recent items first: a menu of a style other than Standard opens with
  // the links its usage counts as recent and an expand button at the
  // bottom; expanding shows every link (the others marked not recent), and
  // every menu opened after it in the same menu mode opens expanded.
  bool IsMarkVisible() const;
  bool IsExpanded() const;
  Integer MarkSize() const { return FMarkSize; }
  // The width of a split button's arrow part in this menu, as the look
  // measures it for the menu's font.
  Integer ArrowPartWidth() const { return FArrowPartWidth; }
  Integer MarkState() const { return FMarkState; }  // 0 normal, 1 hot
  // 2 expands; 1 makes the button hot (with ShowFullMenusAfterDelay it
  // expands a second later, else the hint shows), 0 normal.
  void SetMarkState(Integer State);
  TRect GetExpandButtonRect() const;
  void ExpandMenu();
  // A link shown only because the menu is expanded, and the first of a run
  // of links of the same recency.
  bool IsNotRecent(const TdxBarItemLink* L) const;
  bool StartsRecencyBlock(const TdxBarItemLink* L) const;
  // The pixel row a look that draws a line above a recency block's first
  // entry leaves for it (0 or 1).
  Integer BlockStartRoom(const TdxBarItemLink* L) const;
  static constexpr UINT_PTR ExpandHotTimer = 2, ExpandTimer = 3;

  // Tearing off: a detachable sub-item's menu has a strip above its
  // entries; dragging it more than 15 pixels away closes the menu and
  // floats the sub-item's DetachingBar under the cursor; back inside, or
  // Esc, opens the menu again.
  bool IsDetachable() const;
  bool CanDetach() const;
  Integer GetDetachBarHeight() const;
  Integer DetachBarSize() const { return FDetachBarSize; }
  TRect GetDetachBarRect() const;
  bool DetachBarHot() const { return FDetachBarHot; }
  static constexpr UINT ExpandDelay = 4000, ExpandHotDelay = 1000;
  TFont* BarFont() const override;
  HFONT FontHandle() const override;
  // While a not-recent entry draws: its ground is the recent brush (the
  // button face 20 lighter in each part).
  bool OnRecentBrush() const { return FOnRecentBrush; }
  HBRUSH RecentBrush();

protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintFrame() override;
  bool PaintAnimationStep() override;
  void KeyDownMsg(WORD Key) override;
  void WndProc(TMessage& Message) override;
  void SelectionChanged(TdxBarItemControl* OldControl) override;
  void CalcDrawingConsts() override;
  void MouseLeft() override;

private:
  void ApplyRecentItemCount();
  void StartExpandTimer(UINT Elapse, bool Expand);
  void StopExpandTimer();
  // Sizes, places and lays the menu out from its first position.
  void PlaceAndShow(bool AllowAnimation);
  Integer FMarkState = 0, FMarkSize = 14, FArrowPartWidth = 19;
  UINT_PTR FExpandTimerId = 0;
  Integer FFirstLeft = 0, FFirstTop = 0;
  bool FActivatedOnce = false;
  bool FHasRecentRule = false;
  bool FOnRecentBrush = false;
  bool FDetachBarHot = false;
  Integer FDetachBarSize = 7;
  void SetDetachBarHot(bool Value);
  void DetachLoop();
  TUniqueGdiObject<HBRUSH> FRecentBrush;
  void DrawControl(TdxBarItemControl* AControl, const TRect& R) override;
  std::vector<const TdxBarItemLink*> FRecentLinks;  // what the collapsed menu shows
  TSize CalcSize();
  // Places the menu of size S on the work area beside its owner; returns
  // whether it opened to the left of or above its owner point.
  void CalcPlacement(TSize S, Integer& X, Integer& Y, Integer& H) const;
  // The height the menu may take from its top down.
  Integer FitHeight(Integer Top, Integer H) const;
  void MouseMoveScroll(TPoint ClientPt);
  void StopScrollTimer();
  Integer FTopIndex = 0;
  bool FMoreBelow = false;
  TRect FUpArrow, FDownArrow;
  Integer FDownIndex = 0;  // the shown index in the down arrow's slot
  Integer FScrollDir = 0;  // the running scroll timer's step (0: none)
  void UpdateShadow();
  // The animation kind this showing takes (random resolved), or maNone.
  TdxBarMenuAnimations AnimationKindToUse() const;
  bool StartAnimation(TdxBarMenuAnimations AKind, bool AnchorRight, bool AnchorBottom);
  void AnimationStep();
  TRect AnimationRect(Integer AStep) const;
  std::unique_ptr<TdxBarShadow> FShadow;
  std::unique_ptr<TBitmap> FAnimImage;  // the whole menu, painted once
  TdxBarMenuAnimations FAnimKind = maNone;
  TRect FAnimFinal;
  Integer FAnimStep = 0, FAnimSize = 8, FAnimSteps = 0, FAnimD = 0;
  bool FAnimRight = false, FAnimBottom = false;
  TdxBarItemControl* FOwnerControl = nullptr;
  bool FClosed = false;
  void ExpandContainers();
  void CollapseContainers();
  std::vector<TdxBarItemLink*> FContainerLinks;  // the links expanded, in link order
  bool FExpanding = false;
};

class TdxDockCol;
// One row of a dock site: its columns, in order (owned).
class TdxDockRow : public TObject {
public:
  explicit TdxDockRow(TdxDockControl* ADockControl) : FDockControl(ADockControl) {}
  ~TdxDockRow() override;
  TdxDockControl* DockControl() const { return FDockControl; }
  Integer ColCount() const { return Integer(FCols.size()); }
  TdxDockCol* Col(Integer Index) const { return FCols[std::size_t(Index)].get(); }
  TdxDockCol* InsertCol(Integer Index, TdxBarControl* ABarControl);
  void RemoveCol(TdxDockCol* ACol);
  Integer IndexOf(const TdxDockCol* ACol) const;
  Integer Thickness = 0;  // extent across, from the last layout
  Integer Offset = 0;     // start across, from the last layout

private:
  TdxDockControl* FDockControl = nullptr;
  std::vector<std::unique_ptr<TdxDockCol>> FCols;
};
// One bar window's place in a row.
class TdxDockCol : public TObject {
public:
  TdxDockCol(TdxDockRow* ARow, TdxBarControl* ABarControl) : FRow(ARow), FBarControl(ABarControl) {}
  TdxDockRow* Row() const { return FRow; }
  TdxBarControl* BarControl() const { return FBarControl; }
  Integer Pos = 0;  // stored position along the row, in site coordinates

private:
  TdxDockRow* FRow = nullptr;
  TdxBarControl* FBarControl = nullptr;
};

// A dock site: one of the form's four edges, or a placed TdxBarDockControl.
class TdxDockControl : public TCustomControl {
  SX_CLASS(TdxDockControl, TCustomControl)
public:
  TdxDockControl(TComponent* AOwner, TdxBarManager* AManager, TdxBarDockingStyle AStyle);
  ~TdxDockControl() override;
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* Value);
  bool IsVertical() const { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }

  Integer RowCount() const { return Integer(FRows.size()); }
  TdxDockRow* Row(Integer Index) const { return FRows[std::size_t(Index)].get(); }
  TdxDockCol* FindCol(TdxBarControl* ABarControl) const;
  Integer RowIndexOf(TdxBarControl* ABarControl) const;
  // Docks a window at a screen point (or, for a window being shown from its
  // bar's stored place, at the bar's row).
  void DockBar(TdxBarControl* ABarControl, TPoint ScreenPt, bool ALayout, bool AFromStoredPlace);
  void UndockBar(TdxBarControl* ABarControl, bool ALayout);
  void MoveBar(TdxBarControl* ABarControl, TPoint ScreenPt);
  // Lays the rows out and sizes the site to them.
  void UpdateDock();
  // The row a screen point falls in, and whether it asks for a new row.
  void RowIndexAt(TPoint ScreenPt, Integer& ARow, bool& ANewRow) const;
  // The site grown by the docking zone, in screen coordinates.
  TRect GetDockZoneRect();
  Integer GetRowsSize() const;
  void UpdateColPositions();
  bool CanDock(TdxBar*) const { return FAllowDocking; }
  bool AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(bool Value) { FAllowDocking = Value; }
  bool GetAllowDocking() const { return FAllowDocking; }
  // The site's own picture, tiled behind its bars before the manager's.
  TBitmap* GetBackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  // A sunken one-pixel frame outside the client area (the manager's
  // SunkenBorder unless a placed site has its own).
  virtual bool GetSunkenBorder() const;
  // The manager's DockColor, or the form's colour with AutoDockColor.
  virtual void UpdateColor();
  // The frame changed: the window's non-client area and the layout follow.
  void UpdateFrame();
  // The manager's dock colour or border changed.
  void ManagerDockChanged() {
    UpdateColor();
    UpdateFrame();
  }

  static constexpr Integer DockZone = 23;
  // The form a press on the site brings to the front: the manager's.
  virtual TCustomForm* GetDockingForm() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void AdjustSize() override {}

  TdxBarManager* FBarManager = nullptr;
  TdxBarDockingStyle FDockingStyle = dsTop;
  // Every docked window takes the site's docking style and lays out again.
  void RestyleDockedBars();

private:
  void CalcLayout();
  Integer ColIndexAt(TdxDockRow* ARow, TPoint SitePt) const;
  std::vector<std::unique_ptr<TdxDockRow>> FRows;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  void BackgroundChanged(TObject*);
  bool FAllowDocking = true;
  bool FUpdating = false;
  Integer FLaidOutAlong = -1;  // the length along the rows at the last WM_SIZE
};

// A dock site placed on the form by its designer.
class TdxBarDockControl : public TdxDockControl {
  SX_CLASS(TdxBarDockControl, TdxDockControl)
public:
  explicit TdxBarDockControl(TComponent* AOwner);
  static void Published(TPublished<TdxBarDockControl>& P);
  void SetBarManagerProp(TdxBarManager* Value) { SetBarManager(Value); }
  TdxBarManager* GetBarManagerProp() const { return FBarManager; }
  // The placed site's alignment decides its docking style; its docked bars
  // turn with it.
  void SetDockAlign(TAlign Value);
  TdxBarDockAlign GetDockAlignProp() const;
  void SetDockAlignProp(TdxBarDockAlign Value);
  // Its own colour (setting it turns UseOwnColor on) instead of the manager's.
  bool GetUseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(bool Value);
  TColor GetOwnColor() const { return GetColor(); }
  void SetOwnColor(TColor Value);
  bool IsColorStored() const { return FUseOwnColor && !GetParentColor(); }
  // Taking the parent's colour is a colour of its own too: the manager's
  // dock colour no longer applies.
  void SetOwnParentColor(bool Value);
  // Its own sunken border (setting it turns UseOwnSunkenBorder on).
  bool GetOwnSunkenBorder() const { return GetSunkenBorder(); }
  void SetOwnSunkenBorder(bool Value);
  bool GetUseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(bool Value);
  bool IsSunkenBorderStored() const { return FUseOwnSunkenBorder; }
  bool GetAllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(bool Value) { FAllowZeroSizeInDesignTime = Value; }
  bool GetSunkenBorder() const override;
  void UpdateColor() override;
  // The form the site is placed on, when it is on one.
  TCustomForm* GetDockingForm() const override;

private:
  bool FUseOwnColor = false;
  bool FUseOwnSunkenBorder = false;
  bool FSunkenBorder = false;
  bool FAllowZeroSizeInDesignTime = false;
};


// A context menu made of item links; owned by the form. Look-and-feel
// controls take it as their popup menu.
class TdxBarPopupMenu : public TComponent, public IcxPopupMenuProvider {
  SX_CLASS(TdxBarPopupMenu, TComponent)
public:
  // The key message's shortcut (Shift and Ctrl from the keyboard state,
  // Alt from bit 29 of its key data) runs an item of the menu: true.
  bool IsShortCut(TMessage& Message) override;
  void Popup(Integer X, Integer Y) override { PopupAt(X, Y); }
  // Raises Exception when no bar manager exists.
  explicit TdxBarPopupMenu(TComponent* AOwner);
  ~TdxBarPopupMenu() override;
  static void Published(TPublished<TdxBarPopupMenu>& P);
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  TdxBarItemLinks* GetItemLinksProp() const { return FItemLinks.get(); }
  void SetItemLinksProp(TdxBarItemLinks* Value);
  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* Value);
  TdxBarSubMenuControl* GetBarControl() const;

  // Shows the menu at a screen point and, unless it drops down from a
  // button, waits until it closes.
  void PopupAt(Integer X, Integer Y);
  void PopupAtCursor();
  void PopupFromItem(Integer X, Integer Y, Integer AOwnerWidth, Integer AOwnerHeight, bool AAnimate,
                     const TRect* AExclude, bool ADropDown);
  bool FindShortCut(TShortCut AShortCut);
  bool PoppedUp() const { return FPoppedUp; }
  bool IsDropDown() const { return FDropDown; }
  // Tiled behind the menu's items.
  TBitmap* GetBackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  // Width of the side bar painted by OnPaintBar (never negative).
  Integer GetBarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = Value < 0 ? 0 : Value; }
  // The menu's own font, used with UseOwnFont; any change of it sets
  // UseOwnFont. Without it the font follows the manager's.
  TFont* GetFont() const;
  void SetFont(TFont* Value);
  bool GetUseOwnFont() const;
  void SetUseOwnFont(bool Value);
  // The handle its window measures with while UseOwnFont is set; nil
  // otherwise.
  HFONT FontHandle() const;
  // The manager's font or Scaled changed.
  void ManagerFontChanged();
  // The menu keeps recent-use order.
  bool GetUseRecentItems() const;
  void SetUseRecentItems(bool Value);

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnPopup;
  TdxBarPaintSubMenuBarEvent OnPaintBar;

  void Loaded() override;

private:
  void DoCloseUp(TObject*);
  void DoPopup(TObject*);
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TdxBarOwnFont> FOwnFont;
  Integer FBarSize = 0;
  TdxBarManager* FBarManager = nullptr;
  bool FDropDown = false;
  bool FPoppedUp = false;
  bool FAnimate = true;
  TRect FExclude;
  bool FHasExclude = false;
  Integer FOwnerWidth = 0, FOwnerHeight = 0;
};

using TdxBarPopupMenuLinkActionEvent =
    TEvent<void(TdxBarPopupMenuLink* Sender, Integer& X, Integer& Y, bool ClickedByMouse, bool& AllowPopup)>;

// Binds a popup menu to a control of the form.
class TdxBarPopupMenuLink : public TCollectionItem {
  SX_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
  explicit TdxBarPopupMenuLink(TCollection* ACollection);
  static void Published(TPublished<TdxBarPopupMenuLink>& P);
  void Assign(TPersistent* Source) override;
  TWinControl* GetControl() const { return FControl; }
  // A control on a form of another manager is stored as nil.
  void SetControl(TWinControl* Value);
  TdxBarPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarPopupMenu* Value) { FPopupMenu = Value; }
  bool GetProcessChildren() const { return FProcessChildren; }
  void SetProcessChildren(bool Value) { FProcessChildren = Value; }
  TdxBarPopupMenuLinkActionEvent OnAction;

private:
  friend class TdxBarPopupMenuLinks;
  TdxBarManager* Manager() const;
  TWinControl* FControl = nullptr;
  TdxBarPopupMenu* FPopupMenu = nullptr;
  bool FProcessChildren = true;
};

class TdxBarPopupMenuLinks : public TCollection {
  SX_CLASS(TdxBarPopupMenuLinks, TCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* AManager);
  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBarPopupMenuLink* GetItem(Integer Index) const;
  TdxBarPopupMenuLink* Add();
  // A context menu for a control at a screen point (X -1 for the keyboard);
  // true when a link handled it.
  bool ProcessContextMenu(TWinControl* AControl, TPoint ScreenPt);
  bool ProcessShortCut(TWinControl* AControl, TShortCut AShortCut);
  // Clears every link's reference to a component that goes away.
  void ComponentRemoved(TComponent* AComponent);

protected:
  TPersistent* GetOwner() override;

private:
  template <class F>
  bool Walk(TWinControl* AControl, F Try);
  TdxBarManager* FBarManager;
};

// The one tooltip window of the process.
class TdxBarHintWindow : public THintWindow {
  SX_CLASS(TdxBarHintWindow, THintWindow)
public:
  explicit TdxBarHintWindow(TComponent* AOwner);
  // Shows Text with its top-left corner at a screen point, kept inside
  // the work area of that point's monitor: moved left to end at its right
  // edge, or above the cursor (20 pixels above the point) near its bottom.
  // The font is the status font with the manager's UseSystemFont, else
  // the manager's Font.
  void ActivateHintAt(TPoint ScreenPt, const AnsiString& Text, TdxBarManager* AManager);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
};

class TdxBarShadow;
// One strip of a shadow: a window without input, just below its bar window
// in the z-order, filled with the button-shadow colour.
class TdxBarShadowPart : public TCustomControl {
  SX_CLASS(TdxBarShadowPart, TCustomControl)
public:
  TdxBarShadowPart(TdxBarShadow* AShadow, const TRect& ABounds);
  void ShowPart();
  void HidePart();

protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void AdjustSize() override {}

private:
  TdxBarShadow* FShadow;
};

// The shadow a menu casts: strips right of and below the window (and the
// item it dropped from, as one outline). Without layered windows the
// strips are solid, two pixels wide.
class TdxBarShadow : public TObject {
public:
  explicit TdxBarShadow(TCustomdxBarControl* AOwner) : FOwner(AOwner) {}
  ~TdxBarShadow() override;
  // The outline for a window rectangle R2 dropped from an item R1 (empty
  // when none), in screen coordinates; the strips follow when they exist.
  void SetOwnerBounds(const TRect& R1, const TRect& R2);
  // The rectangles of the outline's parts after SetOwnerBounds.
  const std::vector<TRect>& Parts() const { return FParts; }
  static Integer ShadowSize() { return 2; }
  TCustomdxBarControl* Owner() const { return FOwner; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Rebuilds the strip windows from the outline.
  void Refresh();

private:
  TCustomdxBarControl* FOwner;
  std::vector<TRect> FParts;
  // Which parts are usable: a part with a faded end smaller than the
  // shadow in either direction is never shown.
  std::vector<bool> FUsable;
  std::vector<std::unique_ptr<TdxBarShadowPart>> FWindows;
  bool FVisible = false;
};

// --- Unit services of the window layer ---------------------------------------

// Every live bar window; a window is alive while it is listed.
bool IsLiveBarControl(const TCustomdxBarControl* ABar);
// The innermost window in menu or keyboard mode; nil when none.
TCustomdxBarControl* GetActiveBarControl();
// The toolbar whose mark has its menu (quick customization or the hidden
// items) open; nil when none.
// A floating toolbar's frame in a look, one extent per side: the border,
// and with a caption the caption band and the look's indents.
TRect dxBarFloatingFrame(TdxBarItemControlPainterClass P, bool WithCaption);
TdxBarControl* dxBarMarkMenuOwner();
// Bars whose windows went with their form's (or a dock site's) window while
// they stayed visible wait here; once the window is made anew they show
// again: with a dock site, those docked in it; with none, floating bars and
// those whose site has its window.
void dxBarAddPendingBar(TdxBar* ABar);
void dxBarShowPendingBars(TdxBarManager* AManager, TdxDockControl* ADock);
bool dxBarIsPendingBar(TdxBar* ABar);
// The same for every manager once the messages now queued are handled.
void dxBarShowPendingBarsLater();
// Runs the item a shortcut found, as clicked through ALink. Found inside a
// keyboard hook, the click waits until the hook has returned (a message the
// queue delivers before any later input): the item's work may read input
// itself (a modal window, a report build draining keys), which must not
// happen while the key that started it is still being read. An item that
// goes or turns disabled meanwhile is not clicked.
void dxBarClickShortCutItem(TdxBarItem* AItem, TdxBarItemLink* ALink);
// Every open menu of a manager makes its shadow again.
void dxBarRefreshShadows(TdxBarManager* AManager);
// The built-in dock site of a style, made on first use.
TdxDockControl* dxBarBuiltInDockControl(TdxBarManager* AManager, TdxBarDockingStyle AStyle);
// Shows or hides a bar's window (TdxBar::SetVisible and the docking changes).
void dxBarUpdateBarWindow(TdxBar* ABar);
// Moves a shown bar's window to the docking style and site the bar now
// names (a new row at the end of the site, or floating at its stored place).
void dxBarRedockBarWindow(TdxBar* ABar);
// The popup-menu links of a manager (made on first use).
TdxBarPopupMenuLinks* dxBarPopupMenuLinks(TdxBarManager* AManager);
// Hooks and the hint window follow the manager list.
void dxBarManagerAdded(TdxBarManager* AManager);
void dxBarManagerRemoved(TdxBarManager* AManager);
TdxBarHintWindow* dxBarHintWindow();
// Requests (Show) or cancels the hint of a manager; Text replaces the
// selected item's hint when not empty.
void dxBarUpdateHint(TdxBarManager* AManager, bool Show, const AnsiString& Text);
void dxBarShowHintNow(TdxBarManager* AManager);
// The drag of a toolbar by its grip or caption: a modal mouse loop.
void dxBarDragBarControl(TdxBarControl* ABarControl);
// One step of that drag at a screen point (also used by tests).
void dxBarMoveBarControl(TdxBarControl* ABarControl, TPoint ScreenPt);
// Where a bar dropped at a screen point docks: dsNone to float.
TdxBarDockingStyle dxBarFindDockSite(TdxBar* ABar, TPoint ScreenPt, TdxDockControl*& ADockControl);
// Shows (without activation) or hides the manager's floating toolbars as
// its form's activation does, the setting that hides them kept in mind.
void dxBarShowFloatingBars(TdxBarManager* AManager, bool Show);
// The form messages the manager reacts to (from the call-window hook).
void dxBarHandleFormMessage(TdxBarManager* AManager, UINT Msg, WPARAM WParam, LPARAM LParam);
// The window layer's item-control classes in the item-class registry.
void RegisterBarItemControls();
// The customizing unit takes the bar windows' mouse presses first: while
// the manager customizes, a left press (or double click) on a link starts
// dragging it and a right press opens the customizing popup; outside
// customizing a right press on a toolbar opens the toolbars popup. The hook answers true when
// it took the press.
using TdxBarCustomizeMouseHook = bool (*)(TCustomdxBarControl* ABar, UINT AMsg, TPoint AClientPt);
void dxBarSetCustomizeMouseHook(TdxBarCustomizeMouseHook AHook);

