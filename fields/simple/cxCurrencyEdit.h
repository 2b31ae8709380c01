// cxCurrencyEdit.h — the currency edit: a text editor for a money amount
// held as a Double. It shows the regional currency format by default,
// lets no more than DecimalPlaces digits be typed after the separator,
// reads "." and "," as the regional decimal separator and shows NullString
// for an empty value while unfocused.
#pragma once
#include "fields/text/cxTextEdit.h"

// A text as an amount: thousand separators dropped, the regional decimal
// separator; 0 or a magnitude within 5e-324..1.7e308, else false.
bool CurrencyTextToAmount(const AnsiString& AText, double& AValue);

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
  SX_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  bool DefaultValidateOnEnter() const override { return true; }
  int GetDecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int V) { FDecimalPlaces = V; }
  bool GetNullable() const { return FNullable; }
  void SetNullable(bool V);
  const AnsiString& GetNullString() const { return FNullString; }
  void SetNullString(const AnsiString& V);
  bool GetUseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool V);

  // Whether a typed text may stand: at most DecimalPlaces digits after
  // the separator (up to an exponent), and an amount.
  bool IsAmountText(const AnsiString& AText) const;
  int GetEditValueFormatFlags() const override { return 3; }
  bool IsNumericValue() const override { return true; }
  AnsiString GetDefaultDisplayFormat() const override;
  bool UsesDisplayFormat(bool AFocused) const override { return FUseThousandSeparator && !AFocused; }
  bool UsesProviderFormat(bool AFocused) const override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;

private:
  int FDecimalPlaces = 2;
  bool FNullable = true;
  AnsiString FNullString;
  bool FUseThousandSeparator = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  SX_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
  static void Published(TPublished<TcxCurrencyEditProperties>& P);
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
  SX_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomCurrencyEdit(TComponent* AOwner) : TcxCustomCurrencyEdit(AOwner, false) {}
  TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCurrencyEditProperties::StaticClass(); }
  TcxCustomCurrencyEditProperties* CurrencyProperties() const {
    return static_cast<TcxCustomCurrencyEditProperties*>(ActiveProperties());
  }
  double GetValue() const;
  // Clamped into the bounds that apply, stored as a Double.
  void SetValue(double Value);
  bool IsValueStored() const { return GetValue() != 0; }
  void PasteFromClipboard() override;

protected:
  bool IsValidChar(char AChar) const override;
  void DoEditKeyPress(char& Key) override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override;
  void GetDisplayValueAsEditValue(Variant& AValue) override;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  SX_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
  static void Published(TPublished<TcxCurrencyEdit>& P);
  explicit TcxCurrencyEdit(TComponent* AOwner) : TcxCurrencyEdit(AOwner, false) {}
  TcxCurrencyEdit(TComponent* AOwner, bool AIsInplace);
  TcxCurrencyEditProperties* GetProperties() const {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxCurrencyEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxCurrencyEditInitialization();
void cxCurrencyEditFinalization();
