// cxDateEdit.h — the date edit: a drop-down editor for a date, or a date
// and a time, whose popup is the month calendar. Its text box takes typed
// dates as free text with smart input ("today", "eom+1"), through the
// regional standard mask, or through the regional pattern mask. In the date
// kind a date typed without a time may keep the time of day the value had.
//
// An emptied text always gives no date: a kept time of day never turns into
// that time on the calendar's day zero.
#pragma once
#include "fields/dateedit/cxCalendar.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/masks/cxDateUtils.h"

SX_ENUM(TDateOnError, deNoChange, deToday, deNull)
SX_ENUM(TcxInputKind, ikStandard, ikMask, ikRegExpr)

class TcxCustomDateEdit;

// The calendar inside the date edit's popup.
class TcxPopupCalendar : public TcxCustomCalendar {
  SX_CLASS(TcxPopupCalendar, TcxCustomCalendar)
public:
  explicit TcxPopupCalendar(TComponent* AOwner) : TcxCustomCalendar(AOwner) {}
  TcxCustomDateEdit* Edit = nullptr;
  TEvent<void(TObject* Sender, Byte Reason)> OnHidePopup;
  void UpdateHotHeader() override;
  void HidePopup(TObject* Sender, Byte Reason) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  friend class TcxDateEditPopupWindow;
};

class TcxDateEditPopupWindow : public TcxPopupEditPopupWindow {
  SX_CLASS(TcxDateEditPopupWindow, TcxPopupEditPopupWindow)
public:
  explicit TcxDateEditPopupWindow(TControl* AOwnerControl);
  virtual bool IsCalendarKey(Word Key, TShiftState Shift) const;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// A blank in a time part of the date-time mask is "0".
class TcxDateEditMaskStandardMode : public TcxMaskEditStandardMode {
public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  char GetBlankChar(int APosition) const override;
};

class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
  SX_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  static void Published(TPublished<TcxDateEditPropertiesValues>& P);
  explicit TcxDateEditPropertiesValues(TcxCustomEditProperties* AOwner) : TcxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool GetDateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value);
  bool GetInputKind() const { return FInputKind; }
  void SetInputKind(bool Value);
  bool GetMaxDate() const { return GetMaxValue(); }
  void SetMaxDate(bool Value) { SetMaxValue(Value); }
  bool GetMinDate() const { return GetMinValue(); }
  void SetMinDate(bool Value) { SetMinValue(Value); }

private:
  bool FDateButtons = false;
  bool FInputKind = false;
};

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  SX_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomDateEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  void Changed() override;
  TcxDateEditPropertiesValues* DateValues() const {
    return static_cast<TcxDateEditPropertiesValues*>(GetAssignedValues());
  }

  bool GetArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TDateButtons GetDateButtons() const;
  void SetDateButtons(TDateButtons Value);
  bool IsDateButtonsStored() const { return DateValues()->GetDateButtons(); }
  TDateOnError GetDateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TcxInputKind GetInputKind() const;
  void SetInputKind(TcxInputKind Value);
  bool IsInputKindStored() const { return DateValues()->GetInputKind(); }
  TcxCalendarKind GetKind() const { return FKind; }
  void SetKind(TcxCalendarKind Value);
  bool GetSaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value);
  bool GetShowTime() const { return FShowTime; }
  void SetShowTime(bool Value);
  bool GetYearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value);
  TDateTime GetMaxDate() const { return GetMaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime GetMinDate() const { return GetMinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }

  // The text an empty value shows (the mask's blanks while focused; the
  // time part of a date-time mask as zeros).
  AnsiString GetEmptyText(bool AFocused);
  bool ShowsTimePart(bool AFocused, TDateTime AValue) const;
  // Null, or the date a text gives (DateOnError may turn a bad text into
  // today or now).
  Variant TextToDateValue(const AnsiString& AText);
  AnsiString DateToText(const Variant& AValue, bool AFocused);
  // The display form of a date (the mask form while focused with a mask).
  AnsiString DateToEditText(TDateTime ADate, bool AMasked) const;
  virtual char GetMaskBlankAt(int APosition) const;
  // The time part at a 1-based position of the date-time mask: false
  // outside one (and outside the date-time kind with its mask).
  virtual bool GetTimePartAt(int APosition, TcxTimeEditTimePartInfo& APart) const;
  bool CanCompareEditValue(const Variant& AValue);

  int GetEditValueFormatFlags() const override { return 3; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  bool UsesProviderFormat(bool) const override { return false; }
  bool IsNumericValue() const override { return true; }
  bool IsValueBoundDefined(int ABound) const override;
  bool HasValueBounds() const override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind AKind, TcxCustomMaskEdit* AEdit) override;
  bool PostsValueAfterClose() const override { return true; }
  bool CanCorrectPopupBounds() const override { return false; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TControl* AOwner) const override;

protected:
  std::unique_ptr<TcxCustomEditPropertiesValues> CreateAssignedValues() override {
    return std::make_unique<TcxDateEditPropertiesValues>(this);
  }

private:
  void UpdateEditMask();
  // A value with an assigned flag: stored and marked assigned, announced
  // unless it was assigned already with the same value.
  template <typename T>
  void SetAssignedValue(T& AField, T AValue, bool AAssigned, void (TcxDateEditPropertiesValues::*AMarkAssigned)(bool));
  bool FArrowsForYear = true;
  TDateButtons FDateButtons{btnClear, btnToday};
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  TcxCalendarKind FKind = ckDate;
  bool FSaveTime = true;
  bool FShowTime = true;
  bool FYearsInMonthList = true;
  bool FUpdatingMask = false;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  SX_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
  static void Published(TPublished<TcxDateEditProperties>& P);
  explicit TcxDateEditProperties(TPersistent* AOwner) : TcxCustomDateEditProperties(AOwner) {}
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  SX_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomDateEdit(TComponent* AOwner) : TcxCustomDateEdit(AOwner, false) {}
  TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomDateEdit() override;
  TClass GetPropertiesClass() const override { return TcxCustomDateEditProperties::StaticClass(); }
  TcxCustomDateEditProperties* ActiveDateProperties() const {
    return static_cast<TcxCustomDateEditProperties*>(ActiveProperties());
  }
  TcxPopupCalendar* Calendar() const { return FCalendar; }
  // The null date for no value.
  TDateTime GetDate() const;
  // In the date kind a date without a time keeps the saved time with
  // SaveTime; the bounds hook then keeps it inside MinDate..MaxDate.
  void SetDate(TDateTime Value);
  bool IsDateStored() const { return GetDate() != NullDate; }
  TDateTime TextToDate(const AnsiString& AText);
  TDateTime PopupDate() const { return FPopupDate; }
  double SavedTime() const { return FSavedTime; }
  void SetSavedTime(double Value) { FSavedTime = Value; }
  bool AcceptTypedChar(char& ACh, int APosition1) override;

  // What the popup calendar asks of its editor.
  void EditKeyDown(Word& Key, TShiftState Shift) { DoEditKeyDown(Key, Shift); }
  void ValueFromValidation(const Variant& AValue) { InternalSetEditValue(AValue, false); }

protected:
  void InitializeEdit() override;
  void CreatePopupWindow() override;
  bool CanDropDown() const override;
  void DoInitPopup() override;
  void DropDown() override;
  void SetupPopupWindow() override;
  void PopupWindowShowed(TObject* Sender) override;
  void PopupWindowClosed(TObject* Sender) override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void GetDisplayValueAsEditValue(Variant& AValue) override;
  void ApplyDisplayValue(const Variant& ADisplayValue) override;
  void RefreshDisplayFromEditValue() override;
  // The value's own text: the date edit keeps no separate masked copy.
  void GetTextForWindowMessages(AnsiString& AText) const override;
  bool IsTextAcceptable(const AnsiString& AText) override;
  // A loaded date edit takes its value from the stored date, never from
  // the mask's blank text.
  void ApplyTextAsDisplayValue() override {}
  // Keeps a set date inside MinDate..MaxDate.
  void DoLookupDataHook() override;

private:
  void CalendarDateTimeChanged(TObject*);
  void CalendarHidePopup(TObject*, Byte AReason);
  TDateTime GetDateForPopup();
  TcxPopupCalendar* FCalendar = nullptr;  // owned
  TDateTime FPopupDate = NullDate;
  double FSavedTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
  SX_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
  static void Published(TPublished<TcxDateEdit>& P);
  explicit TcxDateEdit(TComponent* AOwner) : TcxDateEdit(AOwner, false) {}
  TcxDateEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxDateEditProperties::StaticClass(); }
  TcxDateEditProperties* GetProperties() const {
    return static_cast<TcxDateEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxDateEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxDateEditInitialization();
void cxDateEditFinalization();
