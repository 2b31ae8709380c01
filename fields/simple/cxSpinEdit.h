// cxSpinEdit.h — the spin edit: a masked text editor for an integer or a
// floating-point number with arrow buttons that step it by an increment
// (auto-repeating while held: once at once, after 400 ms, then every
// 100 ms), the arrow and page keys and the wheel. Bounds apply when set;
// Circular wraps around them.
//
// Stepping never overflows: integer steps are computed in 128 bits, so the
// distances to the bounds and the wrap-around are exact even at the 64-bit
// extremes, and floating steps keep within +-1.7e308.
#pragma once
#include <memory>
#include "fields/masks/cxMaskEdit.h"
#include "fields/text/cxTextEditView.h"

SX_ENUM(TcxSpinEditValueType, vtInt, vtFloat)
SX_ENUM(TcxSpinEditButtonsPosition, sbpHorzLeftRight, sbpHorzRight, sbpVert)

class TcxTimer;
class TcxCustomSpinEditProperties;

// What a step does at a bound: 0 fail, 1 stop at the bound, 2 wrap around.
constexpr int cxSpinStepFail = 0, cxSpinStepClamp = 1, cxSpinStepWrap = 2;
// The 64-bit integer step: false when it cannot be made (mode 0 past a
// bound). Wrapping goes round the range as often as the step asks.
bool SpinStepInt(Int64 AValue, Int64 AMin, Int64 AMax, Int64 AIncrement, int AMode, Int64& AResult);
// The floating step within [AMin, AMax] (each within +-1.7e308).
bool SpinStepFloat(double AValue, double AMin, double AMax, double AIncrement, int AMode, double& AResult);
// The largest magnitude of a floating spin value.
constexpr double cxSpinMaxFloat = 1.7e308;

class TcxSpinEditButtons : public TPersistent {
  SX_CLASS(TcxSpinEditButtons, TPersistent)
public:
  static void Published(TPublished<TcxSpinEditButtons>& P);
  explicit TcxSpinEditButtons(TcxCustomSpinEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxSpinEditButtonsPosition GetPosition() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition V);
  bool GetShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool V);

protected:
  TPersistent* GetOwner() override;

private:
  TcxCustomSpinEditProperties* FOwner;
  TcxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
};

class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
  SX_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  // Written through the properties' own ValueType, which marks it again.
  static void Published(TPublished<TcxSpinEditPropertiesValues>& P) {
    P.Property("ValueType", &TcxSpinEditPropertiesValues::GetValueType, &TcxSpinEditPropertiesValues::SetValueType)
        .Stored(false);
  }
  explicit TcxSpinEditPropertiesValues(TcxCustomEditProperties* AOwner) : TcxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool GetValueType() const { return FValueType; }
  void SetValueType(bool Value);

private:
  bool FValueType = false;
};

using TcxSpinEditGetValueEvent =
    TEvent<void(TObject* Sender, const AnsiString& AText, Variant& AValue, bool& AError, AnsiString& AErrorText)>;

class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
  SX_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomSpinEditProperties(TPersistent* AOwner);
  ~TcxCustomSpinEditProperties() override;
  void Assign(TPersistent* Source) override;
  void Changed() override;
  TcxSpinEditPropertiesValues* SpinValues() const {
    return static_cast<TcxSpinEditPropertiesValues*>(GetAssignedValues());
  }

  TcxSpinEditButtons* GetSpinButtons() const { return FSpinButtons.get(); }
  void SetSpinButtons(TcxSpinEditButtons* V) { FSpinButtons->Assign(V); }
  bool GetCanEdit() const { return FCanEdit; }
  void SetCanEdit(bool V) { FCanEdit = V; }
  bool GetCircular() const { return FCircular; }
  void SetCircular(bool V) { FCircular = V; }
  double GetIncrement() const { return FIncrement; }
  void SetIncrement(double V) { FIncrement = V; }
  bool IsIncrementStored() const { return FIncrement != 1.0; }
  double GetLargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double V) { FLargeIncrement = V; }
  bool IsLargeIncrementStored() const { return FLargeIncrement != 10.0; }
  // The assigned type, else the binding's default, else vtFloat.
  TcxSpinEditValueType GetValueType() const;
  void SetValueType(TcxSpinEditValueType V);
  bool IsValueTypeStored() const { return SpinValues()->GetValueType(); }
  bool GetExceptionOnInvalidInput() const { return FExceptionOnInvalidInput; }
  void SetExceptionOnInvalidInput(bool V) { FExceptionOnInvalidInput = V; }
  bool GetUseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool V) { FUseCtrlIncrement = V; }
  TcxSpinEditGetValueEvent OnGetValue;

  // --- Values of the value type.
  virtual bool CanStep() const { return true; }
  // 2 with Circular, else 1 when the kind can step, else 0.
  int GetStepMode() const { return FCircular ? 2 : CanStep() ? 1 : 0; }
  virtual Variant GetMinValueAsValue() const;
  virtual Variant GetMaxValueAsValue() const;
  virtual bool IsValueTypeBound() const { return true; }
  // Null or "" becomes 0; the result has the value type.
  virtual Variant PrepareValue(const Variant& AValue) const;
  virtual bool KeepsSelectionOnStep() const { return false; }
  // A numeric variant in the value type (an Int64 or a Double); others as
  // they are. Doubles beyond the 64-bit range saturate.
  Variant ToValueType(const Variant& AValue) const;
  // Parses a text in the value type; false when it does not read.
  bool TextToValue(const AnsiString& AText, Variant& AValue) const;
  // 0 clamped into the bounds, in the value type.
  Variant ClampedZero() const;
  // The text of a value (an integer keeps all its digits).
  AnsiString ValueText(const Variant& AValue) const;

  bool IsNumericValue() const override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  bool UsesProviderFormat(bool AFocused) const override {
    return !AFocused && !Values()->GetDisplayFormat();
  }
  void GetNullDisplayValue(Variant& AValue) const override { AValue = Variant(AnsiString()); }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

protected:
  std::unique_ptr<TcxCustomEditPropertiesValues> CreateAssignedValues() override {
    return std::make_unique<TcxSpinEditPropertiesValues>(this);
  }

private:
  std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
  bool FCanEdit = true;
  bool FCircular = false;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  TcxSpinEditValueType FValueType = vtInt;
  bool FExceptionOnInvalidInput = false;
  bool FUseCtrlIncrement = false;
  bool FSyncingButtons = false;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  SX_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
  static void Published(TPublished<TcxSpinEditProperties>& P);
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

// Themed buttons draw the spin parts of the visual style (1 up, 2 down,
// 3 and 4 their horizontal forms), with a one-pixel separator between the
// two buttons in the background colour.
class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawButton(TcxCanvas* ACanvas, int AIndex) override;
  void DrawContents(TcxCanvas* ACanvas) override;
  int ArrowSize = 3;
  TcxSpinEditButtonsPosition ButtonsPosition = sbpVert;
  // The separator's ends (both drawn); none when they are equal and empty.
  TPoint SeparatorFrom{0, 0}, SeparatorTo{0, 0};
  bool HasSeparator = false;
};

class TcxSpinEditViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void ComputeButtonBounds(TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect& ARect) override;
  bool CanPressButton(TcxCustomEditViewInfo*, int) const override { return PressedState == 0; }
  bool IsButtonPressedByEditor(TcxCustomEditViewInfo*, int AIndex) const override {
    return PressedState == AIndex + 1;
  }
  int PressedState = 0;

private:
  bool SpinThemed() const;
  TcxCanvas* FCanvas = nullptr;  // while computing, for the themed button width
  TcxCustomSpinEditProperties* Spin() const { return static_cast<TcxCustomSpinEditProperties*>(Properties); }
};

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
  SX_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomSpinEdit(TComponent* AOwner) : TcxCustomSpinEdit(AOwner, false) {}
  TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomSpinEdit() override;
  TClass GetPropertiesClass() const override { return TcxSpinEditProperties::StaticClass(); }
  TcxCustomSpinEditProperties* SpinProperties() const {
    return static_cast<TcxCustomSpinEditProperties*>(ActiveProperties());
  }
  // Step kinds: 0 decrement, 1 increment, 2 fast decrement, 3 fast increment.
  virtual bool DoStep(int AKind);
  virtual Variant GetIncrement(int AKind) const;
  virtual Variant GetValue() const;
  virtual void SetValue(const Variant& AValue);
  // The text a step shows for a value.
  virtual AnsiString GetValueDisplayText(const Variant& AValue);
  bool IsValueStored() const;
  bool IsEditValueStored() const override { return IsNonZeroEditValueStored(); }
  bool IsSpinning() const { return FTimer != nullptr; }
  int PressedState() const { return FPressedState; }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomMaskEdit::PropertiesChanged;
  void PasteFromClipboard() override;
  void CutToClipboard() override;

protected:
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  TcxContainerStyleValues GetUnstoredStyleValues() const override { return 4096; }
  void DoButtonDown(int AIndex) override;
  void DoButtonUp(int AIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  bool IsValidChar(char AChar) const override;
  bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override;
  void RefreshDisplayFromEditValue() override;
  void UpdateEditValueFromDisplay() override;
  void TextContentChanged() override;
  void DoExit() override;
  void FocusModified() override;
  // The typed text as a value: false (and the last good value) when it
  // does not read; with ARaise and ExceptionOnInvalidInput it raises.
  bool ConvertText(const AnsiString& AText, Variant& AValue, AnsiString& AErrorText, bool ARaise);
  void StopSpinning();

private:
  void TimerTick(TObject*);
  void PressByKey(int AKind);
  std::unique_ptr<TcxTimer> FTimer;
  int FTimerKind = -1;
  int FPressedState = 0;
  bool FCustomTextAction = false;
  bool FCustomText = false;
  Variant FInternalValue;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  SX_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
  static void Published(TPublished<TcxSpinEdit>& P);
  explicit TcxSpinEdit(TComponent* AOwner) : TcxSpinEdit(AOwner, false) {}
  TcxSpinEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxSpinEditProperties::StaticClass(); }
  TcxSpinEditProperties* GetProperties() const {
    return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxSpinEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
  Variant GetPublishedValue() const { return GetValue(); }
  void SetPublishedValue(const Variant& V) { SetValue(V); }
};

void cxSpinEditInitialization();
void cxSpinEditFinalization();
