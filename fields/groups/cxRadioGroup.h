// cxRadioGroup.h — the look-and-feel radio button (the platform's radio
// button, owner-drawn: glyph by the look-and-feel painter or the "Button"
// theme, its own caption and focus rectangle, a hot and pressed state
// under the mouse) and the radio group editor: one child radio button per
// item, at most one checked, the edit value the checked item's Value (or
// its caption), DefaultValue and DefaultCaption when none is.
//
// Ownership: a radio button owns its look and feel and canvases and
// borrows its popup menu (free notification). A group owns its buttons.
#pragma once
#include "controls/base/cxControlHelpers.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "fields/groups/cxGroupBox.h"
#include "platform/forms/StdCtrls.h"

// The size of a radio glyph that is not themed, measured once at start-up.
TSize RadioButtonGlyphSize();
void InitRadioButtonMetrics();

enum TcxRadioButtonState : Byte { rbsDisabled, rbsHot, rbsNormal, rbsPressed };
// The "Button" theme's BP_RADIOBUTTON state (1..8).
int RadioButtonThemeState(TcxRadioButtonState AState, bool AChecked);

class TcxRadioButton : public TRadioButton, public IcxLookAndFeelHost, public IcxMouseTrackingCaller {
  SX_CLASS(TcxRadioButton, TRadioButton)
public:
  static void Published(TPublished<TcxRadioButton>& P);
  explicit TcxRadioButton(TComponent* AOwner);
  ~TcxRadioButton() override;
  void Invalidate() override;
  TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TComponent* GetPopupMenu() const { return FPopupMenu; }
  // Neither a popup menu nor a popup-menu provider is taken as nil.
  void SetPopupMenu(TComponent* Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TcxRadioButtonState State() const { return FState; }
  const TRect& ButtonRect() const { return FButtonRect; }
  // IcxLookAndFeelHost, IcxMouseTrackingCaller
  TcxLookAndFeel* GetLookAndFeelObject() override { return FLookAndFeel.get(); }
  void NotifyMouseLeft() override { MouseLeave(nullptr); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  virtual void AdjustTextRect(TRect& R, bool ANative) const;
  virtual bool DoShowPopupMenu(TComponent* AMenu, int X, int Y);
  virtual void DrawBackground();
  virtual bool IsInplace() const { return false; }
  virtual bool IsNativeBackground() const;
  virtual bool IsNativeStyle() const;
  virtual bool IsTransparent() const { return FTransparent && !IsInplace(); }
  virtual bool IsTransparentBackground() const { return IsNativeBackground() || IsTransparent(); }
  virtual void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); }
  virtual void Paint();
  virtual void UpdateButtonState(int AButton, TShiftState AShift, TPoint P);
  virtual bool IsGroupButton() const { return false; }
  virtual void MouseEnter(TControl* AControl);
  virtual void MouseLeave(TControl* AControl);
  void UpdateStateAtCursor();
  void DrawCaption(bool ANative);
  TRect CalculateButtonRect(TSize ASize, bool ANative) const;
  TcxCanvas* CxCanvas() const { return FCanvas.get(); }
  TControlCanvas* ControlCanvas() const { return FControlCanvas.get(); }

private:
  TRect FButtonRect;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TComponent* FPopupMenu = nullptr;
  TcxRadioButtonState FState = rbsNormal;
  bool FTransparent = false;
  bool FWordWrap = false;
};

// ---------------------------------------------------------------------------
// Radio group

class TcxRadioGroupItem : public TcxButtonGroupItem {
  SX_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
public:
  static void Published(TPublished<TcxRadioGroupItem>& P);
  explicit TcxRadioGroupItem(TCollection* ACollection) : TcxButtonGroupItem(ACollection) {}
  void Assign(TPersistent* Source) override;
  const Variant& GetValue() const { return FValue; }
  void SetValue(const Variant& Value);
  bool IsValueStored() const { return !VarIsNull(FValue); }

private:
  Variant FValue = Null();
};

class TcxRadioGroupItems : public TcxButtonGroupItems {
  SX_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
public:
  explicit TcxRadioGroupItems(TPersistent* AOwner) : TcxButtonGroupItems(AOwner, TcxRadioGroupItem::StaticClass()) {}
  TcxRadioGroupItem* Item(int Index) const { return static_cast<TcxRadioGroupItem*>(Items(Index)); }
  TcxRadioGroupItem* AddItem(const AnsiString& ACaption, const Variant& AValue = Null());
};

class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
  SX_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
public:
  explicit TcxCustomRadioGroupProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TcxRadioGroupItems* GetRadioItems() const { return static_cast<TcxRadioGroupItems*>(GetItems()); }
  void SetRadioItems(TcxRadioGroupItems* Value) { SetItems(Value); }
  const AnsiString& GetDefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const AnsiString& Value);
  bool IsDefaultCaptionStored() const { return !FDefaultCaption.empty(); }
  const Variant& GetDefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& Value);
  bool IsDefaultValueStored() const { return !VarIsNull(FDefaultValue); }
  // An empty list is the default and leaves no "Items = <>" behind.
  bool IsItemsStored() const { return GetItems()->Count() > 0; }
  // The first item that matches: a Null Value by its caption, else by value.
  int GetItemIndexByValue(const Variant& AValue) const;
  AnsiString GetDisplayText(const Variant& AValue) const;
  int GetColumnCount() const override;
  bool FiresChangeWhileTyping() const override { return true; }
  bool CanCompareEditValues() const override { return true; }
  bool CanRevertValue() const override { return true; }
  int GetSupportedOperations() const override {
    return TcxCustomButtonGroupProperties::GetSupportedOperations() | 0x210;
  }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) override;
  AnsiString GetDisplayTextW(const Variant& AValue, bool = false) override { return GetDisplayText(AValue); }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

protected:
  std::unique_ptr<TcxButtonGroupItems> CreateItems() override;

private:
  AnsiString FDefaultCaption;
  Variant FDefaultValue = Null();
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  SX_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
  static void Published(TPublished<TcxRadioGroupProperties>& P);
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
public:
  void DrawButtonCaption(TcxCanvas* ACanvas, int AIndex, const TRect& AGlyphRect) override;
  void DrawButtonGlyph(TcxCanvas* ACanvas, int AIndex, const TRect& AGlyphRect) override;
  TSize GetGlyphSize(TcxCanvas* ACanvas) override;
  bool IsButtonGlyphTransparent(int AIndex) override;
  int ItemIndex = -1;
};

class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
public:
  using TcxButtonGroupViewData::TcxButtonGroupViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void GetButtonMetrics(bool AWidthGiven, TcxCanvas* ACanvas, TcxButtonMetrics& AMetrics) const override;
  void PrepareButtonNativeInfo(TcxCustomEditViewInfo* AViewInfo, int AIndex) override;
};

class TcxCustomRadioGroup;

// One child button of a radio group: it asks its group for its looks and
// hands it its clicks, keys and focus.
class TcxCustomRadioGroupButton : public TcxRadioButton, public IcxContainerInnerControl {
  SX_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
public:
  explicit TcxCustomRadioGroupButton(TComponent* AOwner);
  ~TcxCustomRadioGroupButton() override;
  TcxCustomRadioGroup* Group() const { return FGroup; }
  bool CanFocus() const override;
  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override;
  HDC CanvasDC() const { return CxCanvas()->GetDC(); }

protected:
  void Click() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char& Key) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  bool IsInplace() const override;
  bool IsNativeBackground() const override;
  bool IsNativeStyle() const override;
  bool IsTransparent() const override;
  bool IsGroupButton() const override { return true; }

private:
  bool GroupAlive() const;
  TcxCustomRadioGroup* FGroup;
  bool FInCommand = false;
};

class TcxCustomRadioGroup : public TcxCustomButtonGroup {
  SX_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
public:
  explicit TcxCustomRadioGroup(TComponent* AOwner) : TcxCustomRadioGroup(AOwner, false) {}
  TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxRadioGroupProperties::StaticClass(); }
  TcxCustomRadioGroupProperties* RadioProperties() const {
    return static_cast<TcxCustomRadioGroupProperties*>(ActiveProperties());
  }
  TcxCustomRadioGroupButton* RadioButton(int I) const {
    return static_cast<TcxCustomRadioGroupButton*>(Buttons(I));
  }
  int GetItemIndex() const;
  void SetItemIndex(int Value);
  void UpdateButtons() override;
  bool CanModify() const { return CanModifyNow(); }
  bool Editing() { return DoEditing(); }
  // The user-change flag around a change a child button makes.
  void SetUserChange(bool Value) { FUserAction = Value; }
  // Both go to every button as well.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  void ButtonEntered(TcxCustomRadioGroupButton* AButton);
  // In place: the checked button takes the focus, or the first one (which
  // stays unchecked: an activation chooses nothing).
  void Activate(TcxCustomEditData*& AEditData) override;
  // False while one of the buttons has the focus, so that the group itself
  // can take it from them.
  bool IsContainerFocused() const override;
  // Tab leaves a standalone group by the form's rules; in place it is the host's.
  bool HandlesTabKey() const override { return IsInplace(); }
  bool IsOwnScrollPart(TControl* AControl) const override;

protected:
  friend class TcxCustomRadioGroupButton;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  HDC GetButtonDC(int AIndex) const override;
  TWinControl* CreateButton() override;
  void InitializeButton(TWinControl* AButton) override;
  void UpdateButtonsStyle() override;
  void Loaded() override;
  void InternalSetEditValueAndIndex(const Variant& AValue, int AIndex);
  void RefreshDisplayFromEditValue() override;
  void GetCurrentDisplayText(AnsiString& AText) const override;
  void Dispatch(TMessage& Message) override;
  // The group stands in the tab order only with TabStop; while an item is
  // checked its enabled buttons follow it (the checked one is their stop).
  void GetTabOrderList(TWinControlList& List) const override;
  void ParentBackgroundModified() override;
  void Resize() override;
  // The buttons are made from the items: never written with the group.
  void GetChildren(const TGetChildProc&, TComponent*) override {}
  int FLoadedItemIndex = -1;
  bool FSettingIndex = false;
  bool FActivating = false;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
  SX_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
  static void Published(TPublished<TcxRadioGroup>& P);
  explicit TcxRadioGroup(TComponent* AOwner) : TcxCustomRadioGroup(AOwner) {}
  TcxRadioGroupProperties* GetRadioGroupProperties() const {
    return static_cast<TcxRadioGroupProperties*>(GetProperties());
  }
  void SetRadioGroupProperties(TcxRadioGroupProperties* V) { GetProperties()->Assign(V); }
};

void cxRadioGroupInitialization();
void cxRadioGroupFinalization();
