// cxTimeEdit.h — the time edit: a spin edit over a standard mask that
// edits the time of day as "hh:nn:ss", "hh:nn" or "hh", in 24-hour or
// 12-hour form. The buttons and keys step the part under the caret; typed
// digits are corrected so that each part stays in range. The edit value is
// a date-time whose date part the editor keeps.
//
// A stored value that does not read as a time shows no time (not the
// clock's), and text that does not read as a time is refused with "Could
// not convert to time" rather than taken as midnight.
#pragma once
#include "fields/masks/cxFormats.h"
#include "fields/simple/cxSpinEdit.h"

SX_ENUM(TcxTimeEditTimeFormat, tfHourMinSec, tfHourMin, tfHour)

// The time parts: 0 hour, 1 minute, 2 second, 3 the half of the day.
// The display format and edit mask of a form.
AnsiString TimeEditDisplayFormat(TcxTimeEditTimeFormat AFormat, bool A24Hour);
AnsiString TimeEditMask(TcxTimeEditTimeFormat AFormat, bool A24Hour);

// The properties follow the regional AM/PM texts: when the user changes
// them, the edit mask is rebuilt and the editors show the new texts.
class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties, public IcxFormatControllerListener {
  SX_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
  ~TcxCustomTimeEditProperties() override;
  void FormatChanged() override;
  void Assign(TPersistent* Source) override;
  bool GetAutoCorrectHours() const { return FAutoCorrectHours; }
  void SetAutoCorrectHours(bool V) { FAutoCorrectHours = V; }
  bool GetShowDate() const { return FShowDate; }
  void SetShowDate(bool V);
  TcxTimeEditTimeFormat GetTimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat V);
  bool GetUse24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool V);
  bool GetUseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool V);
  AnsiString GetTimeDisplayFormat() const { return TimeEditDisplayFormat(FTimeFormat, FUse24HourFormat); }
  // The part at a 1-based caret position of a text of this form.
  virtual TcxTimeEditTimePartInfo GetTimePartInfo(int APosition) const;
  // Seconds of a shown text (an integer), or -1 when it is no time.
  int TextToSeconds(const AnsiString& AText) const;
  // A day fraction in this form.
  AnsiString TimeText(double ATime) const;
  // A stored value as a date-time; false when it reads as none.
  bool ValueToDateTime(const Variant& AValue, double& ADateTime) const;

  bool CanStep() const override { return false; }
  bool IsValueTypeBound() const override { return false; }
  Variant PrepareValue(const Variant&) const override { return Variant(0.0); }
  bool KeepsSelectionOnStep() const override { return true; }
  bool IsNumericValue() const override { return false; }
  int GetEditValueFormatFlags() const override { return 3; }
  void GetNullDisplayValue(Variant& AValue) const override { AValue = Variant(TimeText(0)); }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind AKind, TcxCustomMaskEdit* AEdit) override;

private:
  void MaskFromTable();
  bool FAutoCorrectHours = true;
  bool FShowDate = false;
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  SX_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
  static void Published(TPublished<TcxTimeEditProperties>& P);
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

// The hour, minute and second parts blank to "0"; the half of the day
// keeps its text.
class TcxTimeEditMaskMode : public TcxMaskEditStandardMode {
public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  char GetBlankChar(int APosition) const override;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  SX_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
  explicit TcxCustomTimeEdit(TComponent* AOwner) : TcxCustomTimeEdit(AOwner, false) {}
  TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxTimeEditProperties::StaticClass(); }
  TcxCustomTimeEditProperties* TimeProperties() const {
    return static_cast<TcxCustomTimeEditProperties*>(ActiveProperties());
  }
  double GetTime() const;
  void SetTime(double Value);
  bool IsTimeStored() const { return GetTime() != 0; }
  double DatePart() const { return FDatePart; }
  bool DoStep(int AKind) override;
  Variant GetIncrement(int AKind) const override;
  Variant GetValue() const override;
  void SetValue(const Variant& AValue) override;
  AnsiString GetValueDisplayText(const Variant& AValue) override;
  bool AcceptTypedChar(char& ACh, int APosition1) override;

protected:
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override;
  bool IsValidChar(char) const override { return true; }
  void RefreshDisplayFromEditValue() override;

private:
  double FDatePart = 0;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  SX_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
  static void Published(TPublished<TcxTimeEdit>& P);
  explicit TcxTimeEdit(TComponent* AOwner) : TcxTimeEdit(AOwner, false) {}
  TcxTimeEdit(TComponent* AOwner, bool AIsInplace);
  TcxTimeEditProperties* GetProperties() const {
    return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxTimeEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxTimeEditInitialization();
void cxTimeEditFinalization();
