// cxCheckBox.h — the check box editor: a three-state check with an optional
// caption. Any variant can be its edit value; ValueChecked, ValueUnchecked
// and ValueGrayed name the three states, and everything else (Null among
// it) reads as grayed. It has no inner window: the view info draws the
// check in the look-and-feel kind of its style, or from a glyph strip.
//
// Ownership: the properties own their Glyph; a view info only points at
// it. The check-mark mask is the unit's, made at start-up.
#pragma once
#include <memory>
#include "fields/base/cxEdit.h"
#include "platform/forms/ControlActionLink.h"
#include "platform/gdi/Bitmap.h"

SX_ENUM(TcxCheckBoxState, cbsUnchecked, cbsChecked, cbsGrayed)
SX_ENUM(TcxCheckBoxNullValueShowingStyle, nssUnchecked, nssInactive, nssGrayedChecked)

// The check's own button state, kept by the view info.
enum TcxCheckBoxButtonState : Byte { cbbsNormal, cbbsHot, cbbsPressed, cbbsDisabled };

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
  SX_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomCheckBoxProperties(TPersistent* AOwner);
  ~TcxCustomCheckBoxProperties() override;
  void Assign(TPersistent* Source) override;

  bool GetAllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool V) { Set(FAllowGrayed, V); }
  const AnsiString& GetCaption() const { return FCaption; }
  // Read from old descriptions only: the editor moves it into its Text.
  void SetCaption(const AnsiString& V);
  bool IsCaptionAssigned() const { return FCaptionAssigned; }
  void ClearCaptionAssigned() { FCaptionAssigned = false; }
  const AnsiString& GetDisplayChecked() const { return FDisplayChecked; }
  void SetDisplayChecked(const AnsiString& V) { Set(FDisplayChecked, V); }
  const AnsiString& GetDisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const AnsiString& V) { Set(FDisplayGrayed, V); }
  const AnsiString& GetDisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const AnsiString& V) { Set(FDisplayUnchecked, V); }
  bool IsDisplayCheckedStored() const;
  bool IsDisplayGrayedStored() const { return !FDisplayGrayed.empty(); }
  bool IsDisplayUncheckedStored() const;
  bool GetFullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool V) { Set(FFullFocusRect, V); }
  // Made on first read; its changes are the properties'.
  virtual TBitmap* GetGlyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  // Copies AValue; nil frees the glyph.
  void SetGlyph(TBitmap* AValue);
  int GetGlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int V);
  bool GetMultiLine() const { return FMultiLine; }
  void SetMultiLine(bool V) { Set(FMultiLine, V); }
  TcxCheckBoxNullValueShowingStyle GetNullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle V) { Set(FNullStyle, V); }
  bool GetUseAlignmentWhenInplace() const { return FUseAlignmentWhenInplace; }
  void SetUseAlignmentWhenInplace(bool V) { Set(FUseAlignmentWhenInplace, V); }
  // A value equal to another state's value is refused, and so is Null for
  // the checked and unchecked values.
  const Variant& GetValueChecked() const { return FValueChecked; }
  void SetValueChecked(const Variant& V);
  const Variant& GetValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const Variant& V);
  const Variant& GetValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& V);
  bool IsValueCheckedStored() const;
  bool IsValueGrayedStored() const { return !VarIsNull(FValueGrayed); }
  bool IsValueUncheckedStored() const;
  TAlignment GetCheckAlignment() const { return GetAlignment()->GetHorz(); }
  void SetCheckAlignment(TAlignment V) { GetAlignment()->SetHorz(V); }
  bool IsCheckAlignmentStored() const { return IsAlignmentStored(); }

  // The state an edit value shows: checked, unchecked, or grayed for
  // anything else.
  TcxCheckBoxState GetState(const Variant& AEditValue) const;
  // The value that stands for a state.
  Variant StateValue(TcxCheckBoxState AState) const;
  AnsiString GetDisplayText(const Variant& AEditValue) const;
  // When True an in-place check box keeps its caption like a stand-alone one.
  virtual bool IsInplaceTextShown() const { return false; }

  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) override;
  AnsiString GetDisplayTextW(const Variant& AEditValue, bool = false) override { return GetDisplayText(AEditValue); }
  // Equal when both values give the same state.
  bool CompareDisplayValues(const Variant& A, const Variant& B) override { return GetState(A) == GetState(B); }
  bool FiresChangeWhileTyping() const override { return true; }
  bool CanCompareEditValues() const override { return true; }
  bool IsCheckKind() const override { return true; }
  Byte GetKindFeatureFlags() const override { return Byte(TcxCustomEditProperties::GetKindFeatureFlags() | 4); }
  int GetSupportedOperations() const override { return 1453; }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  template <class T>
  void Set(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  void ReadCaption(TReader* Reader);
  void GlyphChanged(TObject*) { Changed(); }
  bool IsOtherStateValue(const Variant& V, const Variant* AOwn) const;
  bool FAllowGrayed = false;
  AnsiString FCaption;
  bool FCaptionAssigned = false;
  AnsiString FDisplayChecked, FDisplayGrayed, FDisplayUnchecked;
  bool FFullFocusRect = false;
  std::unique_ptr<TBitmap> FGlyph;
  int FGlyphCount = 6;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  bool FUseAlignmentWhenInplace = false;
  Variant FValueChecked, FValueGrayed, FValueUnchecked;
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  SX_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
  static void Published(TPublished<TcxCheckBoxProperties>& P);
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

// The check box draws no container border: the style's BorderStyle is the
// border of the check.
class TcxCheckBoxStyle : public TcxEditStyle {
  SX_CLASS(TcxCheckBoxStyle, TcxEditStyle)
public:
  using TcxEditStyle::TcxEditStyle;
  bool HasBorder() const override { return false; }
};
TcxContainerStyle* NewCheckBoxStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                    TcxContainerStateItem AState);

// The image of a glyph strip that a state shows: unchecked 0, checked 1,
// grayed 2, three more while pressed; a strip without that image gives
// the same state unpressed, and a strip shorter still its last image.
int CheckGlyphIndex(TcxCheckBoxState AState, bool APressed, int AGlyphCount);

// Paints a check box (frame and mark, or an image of the glyph strip) in R.
void PaintEditCheck(TcxCanvas* ACanvas, TRect R, TcxCheckBoxState AState, TcxCheckBoxButtonState AButtonState,
                    TBitmap* AGlyph, int AGlyphCount, TcxEditBorderStyle ABorderStyle, bool ANative,
                    TColor ABorderColor, TColor ABackgroundColor, bool AOpaque, bool ADesigning, bool AFocused,
                    TcxCheckBoxNullValueShowingStyle ANullStyle);

class TcxCustomCheckBoxViewInfo : public TcxCustomEditViewInfo {
public:
  void DrawContents(TcxCanvas* ACanvas) override;
  void AssignFrom(TcxContainerViewInfo* AViewInfo) override;
  void MoveBy(int DX, int DY) override;

  TAlignment Alignment = taLeftJustify;
  int CheckBorderOffset = 0;
  TcxEditBorderStyle CheckBorderStyle = TcxEditBorderStyle::ebsNone;
  TBitmap* Glyph = nullptr;  // the properties', not owned
  int GlyphCount = 0;
  TRect CheckBoxRect;
  TcxCheckBoxButtonState CheckBoxButtonState = cbbsNormal;
  TRect FocusRect;
  TRect TextRect;
  AnsiString Text;
  int TextFlags = 0;
  bool HasGlyph = false;
  bool IsTextColorAssigned = false;
  TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
  TcxCheckBoxState CheckBoxState = cbsUnchecked;
  // The check's frame colour (in place, single border).
  TColor CheckBorderColor = clBtnShadow;
};

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  TcxEditBorderStyle GetBorderStyle() const override { return TcxEditBorderStyle::ebsNone; }
  void GetEditSize(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeProperties& ASizeProperties,
                   TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo, TSize& AConstantSize) override;
  virtual int GetCaptionTextFlags(TAlignment AAlignment) const;
  // Held down by the space key (set by the editor).
  bool CheckPressedByKey = false;
  // The check's state before this computation.
  TcxCheckBoxButtonState PrevButtonState = cbbsNormal;
  AnsiString Caption;

private:
  TcxCustomCheckBoxProperties* Check() const { return static_cast<TcxCustomCheckBoxProperties*>(Properties); }
  void ComputeFocusRect(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* V);
};

class TcxCustomCheckBox : public TcxCustomEdit {
  SX_CLASS(TcxCustomCheckBox, TcxCustomEdit)
public:
  explicit TcxCustomCheckBox(TComponent* AOwner) : TcxCustomCheckBox(AOwner, false) {}
  TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCheckBoxProperties::StaticClass(); }
  TcxCustomCheckBoxProperties* CheckProperties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(ActiveProperties());
  }
  TcxCustomCheckBoxViewInfo* CheckViewInfo() const { return static_cast<TcxCustomCheckBoxViewInfo*>(ViewInfo()); }
  TcxCheckBoxState GetState() const;
  void SetState(TcxCheckBoxState Value);
  // Not stored when an action supplies the same state.
  bool IsStateStored() const;
  // The action's Checked, applied without a click or change events.
  void SetCheckedFromAction(bool Value);
  bool GetChecked() const { return GetState() == cbsChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
  // The user's change of state: unchecked, (grayed,) checked, unchecked.
  virtual void Toggle();
  bool IsCheckPressedByKey() const { return FCheckPressedByKey; }
  bool DefaultParentColor() const override { return true; }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomEdit::PropertiesChanged;
  bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;

protected:
  TcxContainerStyleClass GetStyleClass() const override { return &NewCheckBoxStyle; }
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  TcxContainerStyleValues GetUnstoredStyleValues() const override;
  void GetCurrentDisplayText(AnsiString& AText) const override;
  void RefreshDisplayFromEditValue() override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override;
  bool IsClickAllowed() const override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  // An action joined or changed: its Checked, unless CheckDefaults and the
  // box is checked already, or a loaded state waits.
  void ActionChange(TObject* Sender, bool CheckDefaults) override;

private:
  void ShowState();
  bool FCheckPressedByKey = false;
  // The release of the space key toggles; its refresh must not again.
  bool FKeyRelease = false;
  bool FLoadingStateAssigned = false;
  TcxCheckBoxState FLoadingState = cbsUnchecked;
  TcxCheckBoxState FShownState = cbsUnchecked;
};

// A check box's link to its action: the action's Checked reaches the box
// while it does not show grayed.
class TcxCheckBoxActionLink : public TControlActionLink {
public:
  explicit TcxCheckBoxActionLink(TcxCustomCheckBox* AClient) : TControlActionLink(AClient) {}
  TcxCustomCheckBox* CheckBox() const { return static_cast<TcxCustomCheckBox*>(FControl); }
  bool IsCheckedLinked() override;
  void SetChecked(bool Value) override;
};

class TcxCheckBox : public TcxCustomCheckBox {
  SX_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
  static void Published(TPublished<TcxCheckBox>& P);
  explicit TcxCheckBox(TComponent* AOwner) : TcxCustomCheckBox(AOwner) {}
  TcxCheckBoxProperties* GetCheckBoxProperties() const {
    return static_cast<TcxCheckBoxProperties*>(GetProperties());
  }
  void SetCheckBoxProperties(TcxCheckBoxProperties* V) { GetProperties()->Assign(V); }
  TcxCheckBoxStyle* GetCheckBoxStyle() const { return static_cast<TcxCheckBoxStyle*>(GetStyle()); }
  void SetCheckBoxStyle(TcxCheckBoxStyle* V) { SetStyle(V); }
};

void cxCheckBoxInitialization();
void cxCheckBoxFinalization();
