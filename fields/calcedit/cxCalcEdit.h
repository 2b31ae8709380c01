// cxCalcEdit.h — the calc edit: a drop-down editor for a floating-point
// number whose popup is the pocket calculator. The editor's own text box is
// the calculator's display: the popup calculator reads and writes the
// editor's text, so a number typed or computed in the popup shows in the
// editor at once.
//
// A calculation that ends in "Error" when the popup closes gives back the
// value the editor had when the popup opened, rather than a made-up 0.
#pragma once
#include "fields/calc/cxCalc.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/masks/cxFormats.h"

class TcxCustomCalcEdit;

// The number a text reads as: thousand separators dropped, then a float
// that is 0 or whose magnitude lies within 4.94065645841247E-324..1.7E+308.
bool TryTextToCalcValue(const AnsiString& AText, double& AValue);
// Drops the trailing zeros of a scientific mantissa ("1.05000E+3" gives
// "1.05E+3"), and a decimal separator left at its end.
AnsiString TrimScientificZeros(const AnsiString& AText);

class TcxPopupCalculator : public TcxCustomCalculator {
  SX_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
  explicit TcxPopupCalculator(TComponent* AOwner);
  TcxCustomCalcEdit* Edit = nullptr;
  virtual void ResetKeyButton();
  // The size and the engine follow the font again (the engine and its
  // memory start afresh).
  void Relayout();
  using TcxCustomCalculator::HidePopup;

protected:
  TcxLookAndFeelPainterClass GetCalcPainter() const override;
  void GetEditorText(AnsiString& Text) override;
  void SetEditorText(const AnsiString& Text) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
};

class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
  SX_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  static void Published(TPublished<TcxCalcEditPropertiesValues>& P);
  explicit TcxCalcEditPropertiesValues(TcxCustomEditProperties* AOwner) : TcxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool GetPrecision() const { return FPrecision; }
  void SetPrecision(bool Value);

private:
  bool FPrecision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  SX_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TcxCalcEditPropertiesValues* CalcValues() const {
    return static_cast<TcxCalcEditPropertiesValues*>(GetAssignedValues());
  }

  bool GetBeepOnError() const { return BeepOnError; }
  void SetBeepOnError(bool Value);
  Byte GetPrecision() const;
  void SetPrecision(Byte Value);
  bool IsPrecisionStored() const { return CalcValues()->GetPrecision(); }
  bool GetQuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value);
  bool GetScientificFormat() const { return FScientificFormat; }
  void SetScientificFormat(bool Value);
  bool GetUseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

  // The edit value of a text: Null for a blank or unreadable one (false).
  bool TextToEditValue(const AnsiString& AText, Variant& AValue) const;
  bool CanCompareEditValue(const Variant& AValue) const;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  bool UsesProviderFormat(bool AFocused) const override;
  bool UsesDisplayFormat(bool) const override { return FUseThousandSeparator && !FScientificFormat; }
  bool IsDisplayValueValid(Variant&, bool) override { return true; }
  bool PostsValueAfterClose() const override { return true; }
  bool CanCorrectPopupBounds() const override { return false; }
  bool IsNumericValue() const override { return true; }
  // Whether a format change is running (the editor ignores the notice).
  bool InFormatChange() const { return FInFormatChange; }

protected:
  std::unique_ptr<TcxCustomEditPropertiesValues> CreateAssignedValues() override {
    return std::make_unique<TcxCalcEditPropertiesValues>(this);
  }

private:
  Byte FPrecision = 15;
  bool FQuickClose = false;
  bool FScientificFormat = false;
  bool FUseThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  SX_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
  static void Published(TPublished<TcxCalcEditProperties>& P);
  explicit TcxCalcEditProperties(TPersistent* AOwner) : TcxCustomCalcEditProperties(AOwner) {}
};

// The calc edit hears the regional settings change, so a shown number
// takes the new separators at once.
class TcxCustomCalcEdit : public TcxCustomPopupEdit, public IcxFormatControllerListener {
  SX_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
  void FormatChanged() override;
  explicit TcxCustomCalcEdit(TComponent* AOwner) : TcxCustomCalcEdit(AOwner, false) {}
  TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomCalcEdit() override;
  TClass GetPropertiesClass() const override { return TcxCustomCalcEditProperties::StaticClass(); }
  TcxCustomCalcEditProperties* ActiveCalcProperties() const {
    return static_cast<TcxCustomCalcEditProperties*>(ActiveProperties());
  }
  TcxPopupCalculator* Calculator() const { return FCalculator; }
  // 0 for no value; a stored text that is no number raises.
  double GetValue() const;
  void SetValue(double Value);
  bool IsValueStored() const { return GetValue() != 0; }
  void PasteFromClipboard() override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomPopupEdit::PropertiesChanged;
  void CloseUp(Byte AReason) override;

  // What the popup calculator asks of its editor.
  bool AllowsEditingNow() { return DoEditing(); }
  void EditKeyDown(Word& Key, TShiftState Shift) { DoEditKeyDown(Key, Shift); }

protected:
  void InitializeEdit() override;
  void CreatePopupWindow() override;
  bool CanDropDown() const override;
  void DoInitPopup() override;
  void SetupPopupWindow() override;
  void PopupWindowShowed(TObject* Sender) override;
  void PopupWindowClosed(TObject* Sender) override;
  void DoEnter() override;
  void DoExit() override;
  void DoEditKeyPress(char& Key) override;
  bool IsValidChar(char AChar) const override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override;
  void GetDisplayValueAsEditValue(Variant& AValue) override;

private:
  bool FListening = false;
  void CalculatorHidePopup(TObject* Sender, Byte AReason);
  void RestoreValueAfterError();
  TcxPopupCalculator* FCalculator = nullptr;  // owned
  Variant FValueAtPopup;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  SX_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
  static void Published(TPublished<TcxCalcEdit>& P);
  explicit TcxCalcEdit(TComponent* AOwner) : TcxCalcEdit(AOwner, false) {}
  TcxCalcEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCalcEditProperties::StaticClass(); }
  TcxCalcEditProperties* GetProperties() const {
    return static_cast<TcxCalcEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxCalcEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxCalcEditInitialization();
void cxCalcEditFinalization();
