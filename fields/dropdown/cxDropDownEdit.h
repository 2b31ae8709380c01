// cxDropDownEdit.h — the drop-down editors' base: a masked editor with a
// drop-down button that opens a popup window under or over it, and the
// popup window itself (size from the editor's settings, placement flipped
// into the work area, a frame in one of four styles, a shadow, and a
// system panel with a size grip and a close button). The editor owns the
// whole open/close cycle: when a popup may open, which keys and clicks
// open or close it, whether closing accepts the popup's choice, and the
// order of the events.
#pragma once
#include <memory>
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "fields/base/cxEditView.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/text/cxTextEditView.h"

// Why a popup closed; 1, 2 and 4 accept the popup's choice.
enum TcxEditCloseUpReason : Byte { pcrNone, pcrTab, pcrToggle, pcrCancel, pcrAccept };
// wParam: the typed character's byte; with lParam 1, a code point the ANSI
// code page lacks.
constexpr UINT CM_POPUPSENDCHAR = WM_APP + 107;
constexpr UINT CM_SYNCPOPUPLIST = WM_APP + 108;

class TcxCustomDropDownEdit;

// --- The popup window's layout and painting.

class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
public:
  virtual void Calculate();
  // Draws the popup's border and leaves R as the area inside it; the
  // container's own border drawing stays hidden here.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  virtual void DrawBorder(TcxCanvas* ACanvas, TRect& R);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  virtual void CalculateClientExtents(TRect& E);
  void GetClientExtents(TRect& E) { CalculateClientExtents(E); }
  virtual int GetSysPanelHeight() const;
  // Sets the sizing directions (-1, 0, +1) of a press at (X, Y).
  virtual bool GetSizingHitTest(int X, int Y, int& AHorz, int& AVert) const;
  void DrawContents(TcxCanvas* ACanvas) override;
  int FrameWidth() const;
  int ClientEdgeWidth() const;
  bool GripAtLeft() const { return SizeGripCorner == 0 || SizeGripCorner == 2; }
  bool GripAtTop() const { return SizeGripCorner == 0 || SizeGripCorner == 1; }

  TcxEditPopupBorderStyle PopupBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  bool ClientEdge = false;
  bool CloseButton = false;
  TRect CloseButtonRect;
  TcxLookAndFeelKind CloseButtonLookAndFeelKind = lfStandard;
  int CloseButtonThemeState = 0;
  Byte CloseButtonState = 1;  // 1 normal, 2 hot, 3 pressed
  int MinSysPanelHeight = 0;
  bool Sizeable = false;
  Byte SizeGripCorner = 3;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  TRect SizeGripRect;
  TRect SizeGripSizingRect;
  TRect SizingRegionBounds;
  int SizingOffset = 0;
  int SysPanelHeight = 0;
  bool SysPanelStyle = false;

protected:
  // The themes the system panel draws with in native style; nil without.
  HTHEME WindowTheme() const;
  HTHEME ScrollBarTheme() const;
  void DrawGrip(TcxCanvas* ACanvas);
  void DrawCloseButton(TcxCanvas* ACanvas);
};

class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
public:
  void DrawBorder(TcxCanvas* ACanvas, TRect& R) override;
};

// --- The popup window.

class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  SX_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
public:
  explicit TcxCustomEditPopupWindow(TControl* AOwnerControl);
  ~TcxCustomEditPopupWindow() override;
  TcxCustomDropDownEdit* Edit() const;
  TcxCustomEditPopupWindowViewInfo* PopupViewInfo() const {
    return static_cast<TcxCustomEditPopupWindowViewInfo*>(ViewInfo());
  }

  void ShowPopup(TWinControl* AFocusControl) override;
  void CalcPosition(TPoint& P) override;
  void CalcPopupSize() override;
  void CloseUp() override;
  void CorrectBounds(TPoint& P) override { TcxCustomPopupWindow::CorrectBounds(P); }
  virtual void CalculateViewInfo();
  virtual void SendCharToFocusedControl(char ACh);
  // A character the ANSI code page lacks (one code point), typed whole.
  virtual void SendWideCharToFocusedControl(const WideString& AChar);
  virtual void GetMinSize(TSize& ASize);
  void RecalculateLayout();
  void UpdateWindowRegion();
  // What the size rules measure with: the client extents, the minimum size
  // and the content's preferred size.
  struct TSizeInputs {
    TRect Extents;
    TSize Min;
    TSize Content{0, 0};
  };
  // The start of every size rule: the grip back at the bottom-right and the
  // owner's rectangle taken anew.
  void PrepareSize(TSizeInputs& AInputs);
  // The end of every size rule: a sizeable popup at least its minimal
  // width and height, and none below the minimum size.
  void ApplySize(int AWidth, int AHeight, const TSizeInputs& AInputs);
  // The frame shown while the user drags an edge (tests read it).
  static bool IsSizing();
  static TRect SizingFrameRect();

  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) override { FAutoSize = Value; }
  TcxEditPopupBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxEditPopupBorderStyle Value);
  bool GetClientEdge() const { return FClientEdge; }
  void SetClientEdge(bool Value);
  bool GetCloseButton() const { return FCloseButton; }
  void SetCloseButton(bool Value);
  int GetMinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { FMinHeight = Value; }
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { FMinWidth = Value; }
  void SetMinSysPanelHeight(int Value) { PopupViewInfo()->MinSysPanelHeight = Value; }
  bool GetNativeStyle() const { return FNativeStyle; }
  void SetNativeStyle(bool Value);
  int GetPopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }
  int GetPopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = Value; }
  bool GetShadow() const { return FShadow; }
  void SetShadow(bool Value);
  bool GetSizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  bool GetSysPanelStyle() const { return FSysPanelStyle; }
  void SetSysPanelStyle(bool Value);
  TRect OwnerRect;  // the editor's rectangle in its parent's coordinates

protected:
  bool CanCorrectBounds() const override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  void AdjustClientRect(TRect& Rect) const override;
  void DoClosed() override;
  void DoClosing() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  void MouseLeaveHook(TControl* AControl) override;
  void Dispatch(TMessage& Message) override;
  void PaintWindow(HDC DC) override;

private:
  void SetCloseButtonState(Byte AState);
  void UpdateSizingCursor(int X, int Y);
  bool FAutoSize = true;
  TcxEditPopupBorderStyle FBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  bool FClientEdge = false;
  bool FCloseButton = false;
  int FMinHeight = 0, FMinWidth = 0;
  bool FNativeStyle = false;
  int FPopupHeight = 0, FPopupWidth = 0;
  bool FShadow = false;
  bool FSizeable = false;
  bool FSysPanelStyle = false;
  bool FUpdatingRegion = false;
  bool FHasRegion = false;
};

class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  SX_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
public:
  explicit TcxComboBoxPopupWindow(TControl* AOwnerControl) : TcxCustomEditPopupWindow(AOwnerControl) {}
  void CalcPopupSize() override;
};

class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  SX_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
public:
  explicit TcxPopupEditPopupWindow(TControl* AOwnerControl);

protected:
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override {
    return std::make_unique<TcxPopupEditPopupWindowViewInfo>();
  }
};

// --- The settings.

// Runs AStep inside one update of AProperties; the update ends also when
// the step raises.
template <typename TProperties, typename F>
void UnderUpdate(TProperties* AProperties, F AStep) {
  AProperties->BeginUpdate();
  try {
    AStep();
  } catch (...) {
    AProperties->EndUpdate();
    throw;
  }
  AProperties->EndUpdate();
}

// Assign of a settings kind, in one update: what TBase takes, then, from
// a source of the same kind, the kind's own settings (ACopyOwn).
template <typename TBase, typename TKind, typename F>
void AssignKind(TKind* ASelf, TPersistent* ASource, F ACopyOwn) {
  UnderUpdate(ASelf, [&] {
    ASelf->TBase::Assign(ASource);
    if (auto* S = dynamic_cast<TKind*>(ASource)) ACopyOwn(*S);
  });
}

using TcxEditPopupWindowFactory = TcxCustomEditPopupWindow* (*)(TControl* AOwner);

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  SX_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomDropDownEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  void Changed() override;
  bool HasPopupWindow() const override { return true; }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;

  virtual int GetDropDownButtonIndex() const { return 0; }
  virtual bool DropsDownOnClick() const { return false; }
  virtual bool PostsValueAfterClose() const { return false; }
  // Makes the popup window of this kind for its editor.
  virtual TcxCustomEditPopupWindow* CreatePopupWindow(TControl* AOwner) const;
  virtual bool CanCorrectPopupBounds() const { return true; }
  virtual bool PopupTakesFocus() const { return false; }

  TBitmap* GetButtonGlyph() const;
  void SetButtonGlyph(TBitmap* Value);
  // Only a glyph that replaces the button's arrow is written.
  bool IsButtonGlyphStored() const;
  int GetGlyphButtonIndex() const { return FGlyphButtonIndex; }
  void SetGlyphButtonIndex(int Value);
  bool GetImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
  bool GetImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool Value) { FImmediatePopup = Value; }
  bool GetKeepButtonPressed() const { return FKeepButtonPressed; }
  void SetKeepButtonPressed(bool Value);
  // False: a fixed list keeps the selection colours while the typed part
  // of an incremental search is selected.
  bool GetFixedListSelection() const { return FFixedListSelection; }
  void SetFixedListSelection(bool Value) { FFixedListSelection = Value; }
  bool GetPopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  bool GetPopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value);
  Byte GetPopupDirection() const { return FPopupDirection; }
  void SetPopupDirection(Byte Value) { FPopupDirection = Value; }
  int GetPopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value);
  Byte GetPopupHorzAlignment() const { return FPopupHorzAlignment; }
  TAlignment GetPopupAlignment() const;
  void SetPopupAlignment(TAlignment Value);
  int GetPopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int Value);
  int GetPopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int Value);
  bool GetPopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value);
  bool GetPopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value);
  Byte GetPopupVertAlignment() const { return FPopupVertAlignment; }
  void SetPopupVertAlignment(Byte Value) { FPopupVertAlignment = Value; }
  int GetPopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value);
  bool GetPostPopupValueOnTab() const { return FPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { FPostPopupValueOnTab = Value; }

  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnFinalizePopup;
  TNotifyEvent OnInitPopup;
  TNotifyEvent OnPopup;

protected:
  // Stores a different value and announces the change.
  template <typename T, typename V>
  void SetAndChange(T& AField, const V& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    this->Changed();
  }

private:
  void ApplyGlyphRule();
  int FGlyphButtonIndex = 0;
  bool FImmediateDropDown = true;
  bool FImmediatePopup = false;
  bool FInternalChanging = false;
  bool FKeepButtonPressed = false;
  bool FFixedListSelection = true;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  Byte FPopupDirection = 1;
  int FPopupHeight = 0;
  Byte FPopupHorzAlignment = 0;
  int FPopupMinHeight = 0;
  int FPopupMinWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
  Byte FPopupVertAlignment = 2;
  int FPopupWidth = 0;
  bool FPostPopupValueOnTab = false;
};

// The popup size an in-place host keeps between activations.
class TcxCustomDropDownEditData : public TcxCustomEditData {
public:
  using TcxCustomEditData::TcxCustomEditData;
  bool PopupSizeSet = false;
  int PopupWidth = 0, PopupHeight = 0;
};

class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AIndex) const override;
  bool IsButtonPressedByEditor(TcxCustomEditViewInfo* AViewInfo, int AIndex) const override;
  // A focused fixed list shows its text in the selection colours, unless
  // the typed part of an incremental search is what shows selected.
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  bool IsPopupOpen = false;
  bool HotAndPopup = false;
};

// The look and feel of the controls inside the popup: it follows the
// editor's buttons.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
public:
  explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit);
  TcxLookAndFeelKind GetEffectiveKind() const;
  bool GetEffectiveNativeStyle() const;
  void Refresh();

private:
  TcxCustomDropDownEdit* FEdit;
};

// --- The editor.

// The drop-down's text box: no hint over it while the popup is open.
class TcxCustomDropDownInnerEdit : public TcxCustomInnerTextEdit {
  SX_CLASS(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)
public:
  explicit TcxCustomDropDownInnerEdit(TComponent* AOwner) : TcxCustomInnerTextEdit(AOwner) {}

protected:
  void Dispatch(TMessage& Message) override;
};

class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  SX_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomDropDownEdit(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner, false) {}
  TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomDropDownEdit() override;
  TClass GetPropertiesClass() const override { return TcxCustomDropDownEditProperties::StaticClass(); }
  TcxCustomDropDownEditProperties* ActiveDropDownProperties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(ActiveProperties());
  }
  TcxCustomDropDownEditProperties* OwnDropDownProperties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::GetProperties());
  }
  // Besides the click key: while an in-place editor's popup is open, every
  // key held with Alt or Ctrl and every code outside 32-255 belongs to the
  // popup, not to the container's key handling.
  bool IsClickKey(Word AKey, TShiftState AShift) const override;

  bool GetDroppedDown() const { return IsPopupOpen(); }
  void SetDroppedDown(bool Value);
  bool IsPopupOpen() const override;
  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow; }
  TcxEditPopupControlLookAndFeel* PopupControlsLookAndFeel() const { return FPopupControlsLookAndFeel.get(); }
  Byte CloseUpReason() const { return FCloseUpReason; }
  bool Focused() const override;

  // What the popup window calls back.
  virtual void CloseUp(Byte AReason);
  virtual void GetPopupClientSize(TSize& ASize) = 0;
  virtual void PositionPopupContent(const TRect& AClientRect);
  virtual void DoFinalizePopup();
  // A popup dragged to ASize (its content's size): a list may snap it to
  // whole rows; False keeps the popup as it is.
  virtual bool CanResizePopupContent(TSize&, int) { return true; }
  TRect GetPopupOwnerRect() const;
  bool PopupSizeChanged = false;
  bool PopupSizeChangedByMouse = false;
  bool ListMouseMoveLock = false;

  void CancelPendingDropDown();
  void UpdateHotAndPopupState();
  void SyncPopupListWithText();

  // In-place activation.
  void Activate(TcxCustomEditData*& AEditData) override;
  void ActivateByKey(char AKey, TcxCustomEditData*& AEditData) override;
  void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) override;
  bool Deactivate() override;
  void PasteFromClipboard() override;
  bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomMaskEdit::PropertiesChanged;
  bool CanNavigateLookupItems(bool AWheel) const override;

protected:
  void BeforeDestruction() override;
  virtual bool CanDropDown() const { return false; }
  virtual void CreatePopupWindow();
  virtual void DoCloseUp();
  virtual void DoInitPopup();
  virtual void DoPopup();
  virtual void DropDown();
  virtual TWinControl* GetPopupFocusedControl();
  virtual void PrepareLookupList();
  virtual void SetupPopupWindow();
  virtual void PopupControlsLookAndFeelChanged(TObject*) {}
  virtual void InitializePopupWindow();
  // The popup window's events.
  virtual void PopupWindowClosed(TObject* Sender);
  virtual void PopupWindowCloseQuery(TObject* Sender, bool& CanClose);
  virtual void PopupWindowClosing(TObject*) {}
  virtual void PopupWindowShowing(TObject*) {}
  virtual void PopupWindowShowed(TObject* Sender);

  void ApplyStyleToControl(TObject* Sender) override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  void DestroyWnd() override;
  void DoButtonDown(int AIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  bool TakeTypedWideChar(const WideString& AChar) override;
  void DoBeforeTabNavigation(TShiftState Shift) override;
  void DoExit() override;
  bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) override;
  void FocusModified() override;
  TcxCustomEditDataClass GetEditDataClass() const override;
  TClass GetInnerEditClass() const override { return TcxCustomDropDownInnerEdit::StaticClass(); }
  void InitializeEdit() override;
  void ReleaseInnerEditData() override;
  TcxContainerStyleValues GetUnstoredStyleValues() const override { return 0; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool CanReplayKey(char AKey) const override;
  bool HandleInnerControlMessage(TMessage& Message) override;
  void CreateHandle() override;
  void Dispatch(TMessage& Message) override;
  // Runs AStep with the change events locked, then unlocks them (firing
  // what was deferred); false when the editor was freed on the way.
  template <typename F>
  bool WithChangeEventsLocked(F AStep);
  // Docking away closes the popup first.
  void DoStartDock(TDragDockObject*& DragObject) override;
  void SetCloseUpReason(Byte AReason) { FCloseUpReason = AReason; }
  // An item taken from the list is the user's change: the editor counts
  // as modified since entering and hears a click.
  void ModifiedAfterEnterAndClick();
  bool FActivatingByMouse = false;
  bool FHotAndPopup = false;
  bool FPopupInitialized = false;
  // Shared with callers that run handlers which may free the editor.
  std::shared_ptr<bool> AliveToken() const { return FAlive; }

private:
  void PopupLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { PopupControlsLookAndFeelChanged(this); }
  bool HasShowMessageQueued() const;
  std::unique_ptr<TcxEditPopupControlLookAndFeel> FPopupControlsLookAndFeel;
  Byte FCloseUpReason = pcrNone;
  bool FOpenedByPress = false;  // until the release of the press that opened the popup
  bool FClosedByButtonPress = false;  // until that press reaches the button
  TcxCustomEditPopupWindow* FPopupWindow = nullptr;  // owned
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

void cxDropDownEditInitialization();
void cxDropDownEditFinalization();
