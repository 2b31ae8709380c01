/*
 * Implements a date and date-time editor with a drop-down calendar, from value conversion and edit
 * masks through to the control itself. Text becomes a date in the properties object, which also
 * picks the mask, formats display text, and validates typed input against bounds and the error
 * policy. The editor owns one calendar, loads it each time the popup is set up, and takes the
 * chosen date back through the calendar's change event. For date-only editors it also keeps a
 * saved time of day, which is added again when a date arrives without one. Zero in a date variable
 * is not blank; NullDate marks "no date", and Null is its counterpart in edit values.
 */
#include "fields/dateedit/cxDateEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include "fields/base/cxEditConsts.h"
#include "fields/masks/cxDateUtils.h"
#include "fields/masks/cxFormats.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"

namespace {
int GDateEditStart = 0;

// Gives the size of the fraction, never its sign, so -1.25 yields 0.25. Code that puts a time back
// onto a day therefore multiplies it by DateSign first; a plain addition would move a negative
// date towards zero.
double TimeOf(TDateTime D) { return std::fabs(D - std::trunc(D)); }

// Text counts as blank here only when it has no characters at all. A string of spaces passes this
// test and is caught later, when TextToDateValue trims it.
bool IsBlankValue(const Variant& V) {
  return VarIsNull(V) || VarIsEmpty(V) || (VarType(V) == varString && VarToStr(V).empty()) || VariantIsNullDate(V);
}

// A date from a stored value: false for a value that reads as none.
bool ValueToDate(const Variant& V, TDateTime& D) {
  if (VarIsNull(V) || VarIsEmpty(V)) return false;
  if (VarType(V) == varDate || VarIsNumeric(V)) {
    try {
      D = V.AsDouble();
    } catch (const Exception&) {
      return false;
    }
    // D has already been overwritten when this test fails, so callers must look at the result
    // before they use D.
    return std::isfinite(D) && D != NullDate;
  }
  // Text ends up here and is refused. Callers that accept strings pass them through
  // TextToDateValue first.
  return false;
}
}  // namespace

// ---------------------------------------------------------------------------
// Popup calendar

void TcxPopupCalendar::UpdateHotHeader() {
  // The hot header part is tracked only while the popup is open; otherwise it is reset to 0, so no
  // highlight carries over to the next opening.
  if (Edit && Edit->IsPopupOpen())
    TcxCustomCalendar::UpdateHotHeader();
  else
    SetHotHeaderPart(0);
}

void TcxPopupCalendar::HidePopup(TObject* Sender, Byte Reason) {
  // The base class finishes first, then the event reaches the editor, which InitializeEdit
  // connected through CalendarHidePopup.
  TcxCustomCalendar::HidePopup(Sender, Reason);
  if (OnHidePopup) OnHidePopup(Sender, Reason);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomCalendar::KeyDown(Key, Shift);
  const bool Alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_TAB:
      // In date-time mode Tab is left to the base handling. In date mode the selection is posted
      // first if the properties ask for it, and the key then goes to the editor as if pressed
      // there.
      if (GetKind() == ckDateTime) break;
      if (Edit && Edit->ActiveDateProperties()->GetPostPopupValueOnTab()) DoDateTimeChanged();
      if (Edit) Edit->EditKeyDown(Key, Shift);
      break;
    case VK_RETURN:
      // While the month list is showing, Enter does not accept the date or close the popup.
      if (MonthList()->GetVisible()) break;
      HidePopup(this, pcrAccept);
      DoDateTimeChanged();
      break;
    case VK_ESCAPE:
      // Escape works in steps: a visible month list that is not showing years is closed alone, and
      // the popup stays open. In the other cases the whole popup is cancelled.
      if (!MonthList()->GetVisible() || MonthList()->ShowsYears())
        HidePopup(this, pcrCancel);
      else
        MonthList()->HidePopup();
      break;
    case VK_UP:
    case VK_DOWN:
      // The shift state must be exactly Alt; Alt together with Shift or Ctrl does not toggle the
      // popup.
      if (Shift == TShiftState{ssAlt}) HidePopup(this, pcrToggle);
      break;
    case VK_F4:
      if (!Alt) HidePopup(this, pcrToggle);
      break;
    default: break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  // Nothing is abandoned while the arrow timer runs, since the pointer may then be outside for a
  // reason other than a date drag.
  if (ArrowTimer()->GetEnabled() || !Shift.Contains(ssLeft) || !Edit) return;
  const TRect R = GetClientRect();
  // The right and bottom edges are exclusive: with Right at 200, X = 199 is inside and X = 200 is
  // already outside.
  if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return;
  // Dragging out of the calendar abandons the drag selection.
  InternalSetSelectDate(false, Edit->GetDate());
  InvalidateWeeks();
}

// ---------------------------------------------------------------------------
// Popup window

TcxDateEditPopupWindow::TcxDateEditPopupWindow(TControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {
  // Key preview lets the window see keys before the focused child does, which KeyDown relies on to
  // redirect them to the calendar.
  SetKeyPreview(true);
}

// Decides which keys go to the calendar although another control in the popup has the focus. Plain
// Up and Down stay with that control, so a time field can still use them.
bool TcxDateEditPopupWindow::IsCalendarKey(Word Key, TShiftState Shift) const {
  const bool Alt = Shift.Contains(ssAlt);
  if (Key == VK_UP || Key == VK_DOWN) return Alt;
  if (Key == VK_F4) return !Alt;
  if (Key != VK_ESCAPE) return false;
  TWinControl* A = GetActiveControl();
  if (dynamic_cast<TcxButton*>(A)) return true;
  // The focus may sit on an inner child of the time edit, so the parents are searched as well.
  // Escape goes to the calendar only if the time is unmodified; after a change it stays with the
  // time edit. With no active control the answer is false.
  for (TWinControl* C = A; C; C = C->GetParent())
    if (auto* T = dynamic_cast<TcxTimeEdit*>(C)) return !T->GetModifiedAfterEnter();
  return false;
}

void TcxDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TcxPopupEditPopupWindow::KeyDown(Key, Shift);
  // The base handler may have consumed the key by setting it to 0, in which case it must not be
  // handled twice.
  if (Key == 0 || !IsCalendarKey(Key, Shift)) return;
  auto* E = dynamic_cast<TcxCustomDateEdit*>(Edit());
  if (E && E->Calendar()) E->Calendar()->KeyDown(Key, Shift);
  // The calendar took it: the focused control must not act on it again.
  Key = 0;
}

// ---------------------------------------------------------------------------
// Mask mode

char TcxDateEditMaskStandardMode::GetBlankChar(int APosition) const {
  // Asks the properties for the blank of each position, so that time positions can show digits.
  // Properties of another class fall back to the standard blank.
  if (auto* P = dynamic_cast<TcxCustomDateEditProperties*>(GetProperties())) return P->GetMaskBlankAt(APosition);
  return TcxMaskEditStandardMode::GetBlankChar(APosition);
}

// ---------------------------------------------------------------------------
// Assigned values

void TcxDateEditPropertiesValues::Published(TPublished<TcxDateEditPropertiesValues>& P) {
  using C = TcxDateEditPropertiesValues;
  P.Property("DateButtons", &C::GetDateButtons, &C::SetDateButtons).Stored(false);
  P.Property("InputKind", &C::GetInputKind, &C::SetInputKind).Stored(false);
}

void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxDateEditPropertiesValues*>(Source);
  BeginUpdate();
  TcxTextEditPropertiesValues::Assign(Source);
  // The flags are copied straight into the fields, which avoids a Changed call from each setter. A
  // source of another class passes through the base Assign only.
  if (S) {
    FDateButtons = S->FDateButtons;
    FInputKind = S->FInputKind;
  }
  EndUpdate();
}

void TcxDateEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  // With both flags cleared, the getters of the properties ignore their stored fields and return
  // defaults that depend on the kind.
  FDateButtons = FInputKind = false;
}

void TcxDateEditPropertiesValues::SetDateButtons(bool Value) {
  if (Value == FDateButtons) return;
  FDateButtons = Value;
  if (Properties()) Properties()->Changed();
}

void TcxDateEditPropertiesValues::SetInputKind(bool Value) {
  if (Value == FInputKind) return;
  FInputKind = Value;
  if (Properties()) Properties()->Changed();
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  // Must come first: the later steps reach GetInputKind, which reads its assigned flag from this
  // object.
  ReplaceAssignedValues();
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  UpdateEditMask();
}

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  AssignKind<TcxCustomPopupEditProperties>(this, Source, [this](TcxCustomDateEditProperties& S) {
    FArrowsForYear = S.FArrowsForYear;
    // Clearing the flag first matters, because SetAssignedValue returns early for an equal value
    // that is already assigned. If the source has no explicit value, the flag stays off and this
    // object uses its default too. The same holds for InputKind below.
    DateValues()->SetDateButtons(false);
    if (S.DateValues()->GetDateButtons()) SetDateButtons(S.FDateButtons);
    FDateOnError = S.FDateOnError;
    DateValues()->SetInputKind(false);
    if (S.DateValues()->GetInputKind()) SetInputKind(S.FInputKind);
    FKind = S.FKind;
    FSaveTime = S.FSaveTime;
    FShowTime = S.FShowTime;
    FYearsInMonthList = S.FYearsInMonthList;
  });
}

void TcxCustomDateEditProperties::Changed() {
  // Setting the mask or its kind can lead back into Changed. The flag lets the nested call skip
  // the mask update, which would otherwise recurse, while the base notification still runs. It is
  // cleared on an exception too, or later changes would no longer update the mask.
  if (!FUpdatingMask) {
    FUpdatingMask = true;
    try {
      UpdateEditMask();
    } catch (...) {
      FUpdatingMask = false;
      throw;
    }
    FUpdatingMask = false;
  }
  TcxCustomPopupEditProperties::Changed();
}

void TcxCustomDateEditProperties::UpdateEditMask() {
  // The earlier state is restored at the end instead of plain false, so a call made from within
  // Changed keeps the guard up until Changed lowers it.
  const bool Was = FUpdatingMask;
  FUpdatingMask = true;
  TcxFormatController* F = FormatControllerInstance();
  const bool DT = FKind == ckDateTime;
  switch (GetInputKind()) {
    case ikMask:
      // The kind and the mask are written only when they differ, to avoid needless change
      // notifications. The mask comes from the shared format controller and follows FKind.
      if (GetMaskKind() != emkStandard) SetMaskKind(emkStandard);
      if (OwnEditMask() != (DT ? F->StandardDateTimeEditMask() : F->StandardDateEditMask()))
        SetEditMask(DT ? F->StandardDateTimeEditMask() : F->StandardDateEditMask());
      break;
    case ikRegExpr:
      if (GetMaskKind() != emkRegExprEx) SetMaskKind(emkRegExprEx);
      if (OwnEditMask() != (DT ? F->RegExprDateTimeEditMask() : F->RegExprDateEditMask()))
        SetEditMask(DT ? F->RegExprDateTimeEditMask() : F->RegExprDateEditMask());
      break;
    default:
      // Free text input has no mask, so one left from an earlier input kind is removed.
      if (!OwnEditMask().empty()) SetEditMask(AnsiString());
      break;
  }
  FUpdatingMask = Was;
}

void TcxCustomDateEditProperties::SetArrowsForYear(bool Value) { SetAndChange(FArrowsForYear, Value); }

TDateButtons TcxCustomDateEditProperties::GetDateButtons() const {
  if (DateValues()->GetDateButtons()) return FDateButtons;
  // Without an explicit choice the second button follows the kind, so changing Kind also changes
  // the buttons offered.
  return FKind == ckDateTime ? TDateButtons{btnClear, btnNow} : TDateButtons{btnClear, btnToday};
}

template <typename T>
void TcxCustomDateEditProperties::SetAssignedValue(T& AField, T AValue, bool AAssigned,
                                                   void (TcxDateEditPropertiesValues::*AMarkAssigned)(bool)) {
  // An equal value still has to be recorded when it was not assigned before: from then on it is
  // the user's choice and no longer follows Kind.
  if (AAssigned && AValue == AField) return;
  // The field is written before the flag, because marking the flag can run Changed at once and
  // that must read the new value. The Changed call at the end covers the case where the flag was
  // already set and its setter returned early.
  AField = AValue;
  (DateValues()->*AMarkAssigned)(true);
  Changed();
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  SetAssignedValue(FDateButtons, Value, DateValues()->GetDateButtons(), &TcxDateEditPropertiesValues::SetDateButtons);
}

void TcxCustomDateEditProperties::SetDateOnError(TDateOnError Value) { SetAndChange(FDateOnError, Value); }

TcxInputKind TcxCustomDateEditProperties::GetInputKind() const {
  if (DateValues() && DateValues()->GetInputKind()) return FInputKind;
  // Date-time editors default to the fixed mask and date editors to the regular expression. This
  // is also the answer while DateValues() gives null.
  return FKind == ckDateTime ? ikMask : ikRegExpr;
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  SetAssignedValue(FInputKind, Value, DateValues()->GetInputKind(), &TcxDateEditPropertiesValues::SetInputKind);
}

void TcxCustomDateEditProperties::SetKind(TcxCalendarKind Value) { SetAndChange(FKind, Value); }

void TcxCustomDateEditProperties::SetSaveTime(bool Value) { SetAndChange(FSaveTime, Value); }

void TcxCustomDateEditProperties::SetShowTime(bool Value) { SetAndChange(FShowTime, Value); }

void TcxCustomDateEditProperties::SetYearsInMonthList(bool Value) { SetAndChange(FYearsInMonthList, Value); }

bool TcxCustomDateEditProperties::IsValueBoundDefined(int ABound) const {
  // A bound of 0 means unset. When both are set they count only if the maximum is greater: with
  // minimum 200 and maximum 100, or with two equal values, neither bound is in force.
  if (GetMinValue() != 0 && GetMaxValue() != 0) return GetMaxValue() > GetMinValue();
  return (ABound == 0 ? GetMinValue() : GetMaxValue()) != 0;
}

bool TcxCustomDateEditProperties::HasValueBounds() const {
  if (GetMinValue() != 0 && GetMaxValue() != 0) return GetMaxValue() > GetMinValue();
  return GetMinValue() != 0 || GetMaxValue() != 0;
}

bool TcxCustomDateEditProperties::GetTimePartAt(int APosition, TcxTimeEditTimePartInfo& APart) const {
  // Time parts exist only under the fixed date-time mask. Positions count from 1, and the part
  // numbers are 0 hour, 1 minute, 2 second and 3 time suffix.
  if (FKind != ckDateTime || GetInputKind() != ikMask) return false;
  TcxFormatController* F = FormatControllerInstance();
  TcxDateTimeFormatItemInfo I;
  if (!F->FindFormatItemAt(F->DateTimeFormatInfo(), APosition, I)) return false;
  int Part;
  switch (I.Kind) {
    case cdtHour: Part = 0; break;
    case cdtMinute: Part = 1; break;
    case cdtSecond: Part = 2; break;
    case cdtTimeSuffix: Part = 3; break;
    default: return false;
  }
  APart.Part = Part;
  APart.Start = I.ItemStart;
  APart.Length = I.ItemLength;
  // A format without a suffix item is taken as a 24-hour one.
  APart.Use24HourFormat = !F->DateTimeFormatInfo().Defined[cdtTimeSuffix];
  return true;
}

char TcxCustomDateEditProperties::GetMaskBlankAt(int APosition) const {
  TcxTimeEditTimePartInfo P;
  if (!GetTimePartAt(APosition, P)) return ' ';
  // Digits of hours, minutes and seconds are blanked with '0'; the suffix gets the null character
  // and positions outside the time part get a space.
  return P.Part == 3 ? '\0' : '0';
}

AnsiString TcxCustomDateEditProperties::GetEmptyText(bool AFocused) {
  // Only a focused, masked editor has an empty text of its own, made of the mask's literals and
  // blanks. Other editors show nothing.
  if (!AFocused || !IsMasked()) return AnsiString();
  try {
    // A temporary mode with no editor attached compiles the mask, so the result depends on the
    // properties alone.
    std::unique_ptr<TcxMaskEditCustomMode> M = CreateMode(GetMaskKind(), nullptr);
    M->CompileMask(GetEditMask());
    AnsiString Empty = M->GetEmptyText();
    if (FKind == ckDateTime && GetInputKind() == ikMask) {
      // The time part shows midnight, so an empty date-time field reads as
      // a date still to be typed at 00:00.
      AnsiString Midnight;
      // The day is arbitrary, as only characters at time positions are copied from this text.
      DateTimeToEditText(true, true, false, Midnight, EncodeDate(2000, 1, 1));
      TcxTimeEditTimePartInfo Part;
      // Positions count from 1 while the string index counts from 0. Stopping at the shorter text
      // keeps both indexes in range if the mask and the formatted date differ in length.
      for (int I = 1; I <= int(std::min(Empty.size(), Midnight.size())); ++I)
        if (GetTimePartAt(I, Part)) Empty[size_t(I - 1)] = Midnight[size_t(I - 1)];
    }
    return Empty;
  } catch (const Exception&) {
    return AnsiString();
  }
}

bool TcxCustomDateEditProperties::ShowsTimePart(bool AFocused, TDateTime AValue) const {
  const bool HasTime = TimeOf(AValue) != 0;
  // Without focus the time is dropped only for a date editor with ShowTime off. With focus, a
  // date-time mask shows even midnight, as its positions must be filled, while a date editor shows
  // the time only in free text input and only if it is not zero.
  if (!AFocused) return !(FKind == ckDate && !FShowTime);
  if (FKind == ckDateTime) return HasTime || GetInputKind() == ikMask;
  return FShowTime && HasTime && GetInputKind() == ikStandard;
}

AnsiString TcxCustomDateEditProperties::DateToEditText(TDateTime ADate, bool AMasked) const {
  AnsiString S;
  DateTimeToEditText(AMasked && GetInputKind() == ikMask, FKind == ckDateTime, false, S, ADate);
  return S;
}

Variant TcxCustomDateEditProperties::TextToDateValue(const AnsiString& AText) {
  // The bare mask counts as empty, so an untouched masked field gives Null and does not trigger
  // the DateOnError policy.
  if (Trim(AText).empty() || AText == GetEmptyText(true)) return Null();
  TDateTime D = NullDate;
  bool Done;
  // With local formats the date-only reading is tried first and the date-time reading second.
  if (FormatControllerInstance()->UseGlobalFormatSettings)
    Done = TryTextToDateTime(AText, false, D);
  else
    Done = TryTextToDate(AText, D) || TryTextToDateTime(AText, true, D);
  if (Done && IsValidCalendarDate(D) && D != NullDate) return Variant::FromDate(D);
  // Under deToday unreadable text turns into the current date, or the current date and time for
  // ckDateTime. The other policies give Null here; telling them apart is left to
  // ValidateDisplayValue.
  if (FDateOnError == deToday) return Variant::FromDate(FKind == ckDateTime ? Now() : Date());
  return Null();
}

AnsiString TcxCustomDateEditProperties::DateToText(const Variant& AValue, bool AFocused) {
  if (IsBlankValue(AValue)) return GetEmptyText(AFocused);
  TDateTime D = NullDate;
  // A stored string is parsed under the same rules as typed text, so with deToday an unreadable
  // one shows the current date instead of raising.
  if (VarType(AValue) == varString) {
    const Variant V = TextToDateValue(VarToStr(AValue));
    if (!ValueToDate(V, D)) throw EConvertError(cxGetResourceString(cxSEditDateConvertError));
  } else if (!ValueToDate(AValue, D)) {
    throw EConvertError(cxGetResourceString(cxSEditDateConvertError));
  }
  // A value beyond the calendar's years has no text of its own.
  if (!IsValidCalendarDate(D)) throw EConvertError(cxGetResourceString(cxSEditDateConvertError));
  // Cutting the time off here also makes the TimeOf test below come out as zero.
  if (!ShowsTimePart(AFocused, D)) D = std::trunc(D);
  AnsiString S;
  const bool Masked = AFocused && GetInputKind() == ikMask;
  // A date-time value at midnight is formatted with its time only under the focused mask;
  // elsewhere it appears as a plain date.
  DateTimeToEditText(Masked, FKind == ckDateTime && (Masked || TimeOf(D) != 0), false, S, D);
  return TrimRight(S);
}

void TcxCustomDateEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  AnsiString S;
  try {
    S = DateToText(AEditValue, AEditFocused);
  } catch (const EConvertError&) {
    // Hosts paint and compare through here: a value that is no date shows
    // as none instead of failing every paint of its cell.
    S = GetEmptyText(AEditFocused);
  }
  // Masked text passes through the base class so that it is fitted to the mask; unmasked or empty
  // text is used as it is.
  if (AEditFocused && IsMasked() && !S.empty())
    TcxCustomPopupEditProperties::PrepareDisplayValue(Variant(S), ADisplayValue, true);
  else
    ADisplayValue = Variant(S);
}

// Dates, numbers and blanks compare directly. A string qualifies only if it can be turned into a
// date, so an empty string does not.
bool TcxCustomDateEditProperties::CanCompareEditValue(const Variant& AValue) {
  if (VarType(AValue) != varString)
    return VarIsNull(AValue) || VarIsEmpty(AValue) || VarType(AValue) == varDate || VarIsNumeric(AValue);
  try {
    TDateTime D;
    return ValueToDate(TextToDateValue(VarToStr(AValue)), D);
  } catch (...) {
    return false;
  }
}

bool TcxCustomDateEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  // Free text has no mask to check against, so parsing decides, and blank text is allowed.
  if (GetInputKind() == ikStandard) {
    const AnsiString T = VarToStr(ADisplayValue);
    if (Trim(T).empty()) return true;
    TDateTime D;
    return TryTextToDate(T, D) || TryTextToDateTime(T, true, D);
  }
  return TcxCustomPopupEditProperties::IsDisplayValueValid(ADisplayValue, AEditFocused);
}

// Turns typed text into a date value or reports an error. The result is left in ADisplayValue as a
// date on success, as the empty text when there is no date, and as the editor's current text on
// failure.
void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* E = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  AErrorText = cxGetResourceString(cxSDateInvalid);
  auto IsEmptyText = [&](const AnsiString& T) { return Trim(T).empty() || T == GetEmptyText(true); };
  auto Parse = [&](const AnsiString& T, TDateTime& D) {
    D = NullDate;
    const bool Done = TryTextToDate(T, D) || TryTextToDateTime(T, true, D);
    return Done && IsValidCalendarDate(D) && D != NullDate;
  };
  try {
    AnsiString Text = VarToStr(ADisplayValue);
    bool Empty = IsEmptyText(Text);
    TDateTime D = NullDate;
    if (!Empty && !Parse(Text, D)) AError = true;
    // A handler may be attached to these properties, to the repository item or to the editor's own
    // properties. If one exists, it decides about bad input and the DateOnError policy is not
    // applied.
    const bool Handler = OnValidate.Assigned() ||
                         (E && E->GetRepositoryItem() && E->GetRepositoryItem()->GetProperties()->OnValidate.Assigned()) ||
                         (E && E->GetProperties()->OnValidate.Assigned());
    if (Handler) {
      // The handler gets readable input in normalised form; unreadable input reaches it as typed,
      // with AError already set.
      if (!AError && !Empty) ADisplayValue = Variant(DateToEditText(D, true));
      TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
      Text = VarToStr(ADisplayValue);
      Empty = IsEmptyText(Text);
      // The handler may have replaced the text, so it is parsed again. Clearing the error while
      // leaving unreadable text in place therefore brings the error back.
      if (!Empty && !AError && !Parse(Text, D)) AError = true;
    } else if (AError) {
      // deToday substitutes the current date, which still has to pass the range check below.
      // deNull leaves D at NullDate and so takes the "no date" branch. With deNoChange the error
      // stands.
      if (FDateOnError == deToday) {
        D = FKind == ckDateTime ? Now() : Date();
        AError = false;
      } else if (FDateOnError == deNull) {
        D = NullDate;
        AError = false;
      }
    }
    if (!AError && D != NullDate && !Empty) {
      if (HasValueBounds()) CheckRange(Variant::FromDate(D), AError, AErrorText, AEdit);
      // A date-only editor keeps the time the value had, or puts it back.
      if (!AError && FKind == ckDate && E) {
        // A typed time replaces the saved one. Otherwise the saved time is added: day 100 with a
        // saved 0.25 becomes 100.25, and day -100 becomes -100.25. With SaveTime off the saved
        // time is cleared.
        if (TimeOf(D) != 0)
          E->SetSavedTime(TimeOf(D));
        else if (FSaveTime)
          D = D + DateSign(D) * E->SavedTime();
        else
          E->SetSavedTime(0);
      }
      // Passing on a date instead of text keeps a time that the display does not show;
      // ApplyDisplayValue and ConvertDisplayValue take such a value directly.
      if (!AError) ADisplayValue = Variant::FromDate(D);
    } else if (!AError) {
      // No date: an emptied text never becomes the kept time on day zero.
      if (E) {
        E->ValueFromValidation(Null());
        E->SetSavedTime(0);
      }
      ADisplayValue = Variant(GetEmptyText(true));
    }
  } catch (const Exception&) {
    AError = true;
  }
  if (AError && E) {
    AnsiString Current;
    E->CurrentDisplayText(Current);
    ADisplayValue = Variant(Current);
  }
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomDateEditProperties::CreateMode(TcxEditMaskKind AKind,
                                                                              TcxCustomMaskEdit* AEdit) {
  // The date version of the standard mode supplies the time blanks; the other mask kinds need
  // nothing special.
  if (AKind == emkStandard) return std::make_unique<TcxDateEditMaskStandardMode>(AEdit, this);
  return TcxCustomPopupEditProperties::CreateMode(AKind, AEdit);
}

TcxCustomEditPopupWindow* TcxCustomDateEditProperties::CreatePopupWindow(TControl* AOwner) const {
  return new TcxDateEditPopupWindow(AOwner);
}

void TcxDateEditProperties::Published(TPublished<TcxDateEditProperties>& P) {
  using C = TcxDateEditProperties;
  KeepBaseEditSettings(P, {"Alignment", "AssignedValues", "AutoSelect", "ClearKey", "ImmediatePost", "ReadOnly",
                           "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged",
                           "OnValidate"});
  P.Property("ArrowsForYear", &C::GetArrowsForYear, &C::SetArrowsForYear).Default(true);
  P.Property("ButtonGlyph", &C::GetButtonGlyph, &C::SetButtonGlyph).Stored(&C::IsButtonGlyphStored);
  // DateButtons and InputKind have defaults that depend on Kind, so a stored test is used where
  // other properties name a fixed default.
  P.Property("DateButtons", &C::GetDateButtons, &C::SetDateButtons).Stored(&C::IsDateButtonsStored);
  P.Property("DateOnError", &C::GetDateOnError, &C::SetDateOnError).Default(deNoChange);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("InputKind", &C::GetInputKind, &C::SetInputKind).Stored(&C::IsInputKindStored);
  P.Property("Kind", &C::GetKind, &C::SetKind).Default(ckDate);
  P.Property("MaxDate", &C::GetMaxDate, &C::SetMaxDate).Stored(&C::IsMaxValueStored);
  P.Property("MinDate", &C::GetMinDate, &C::SetMinDate).Stored(&C::IsMinValueStored);
  P.Property("PostPopupValueOnTab", &C::GetPostPopupValueOnTab, &C::SetPostPopupValueOnTab).Default(false);
  P.Property("SaveTime", &C::GetSaveTime, &C::SetSaveTime).Default(true);
  P.Property("ShowTime", &C::GetShowTime, &C::SetShowTime).Default(true);
  P.Property("YearsInMonthList", &C::GetYearsInMonthList, &C::SetYearsInMonthList).Default(true);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
  P.Property("OnValidate", &C::OnValidate, &C::OnValidate);
}

// ---------------------------------------------------------------------------
// The editor

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomPopupEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

TcxCustomDateEdit::~TcxCustomDateEdit() {
  // The calendar goes first: nothing it hears may reach a half-gone editor.
  if (FCalendar) {
    FCalendar->Edit = nullptr;
    FCalendar->OnHidePopup = {};
    FCalendar->OnDateTimeChanged = TNotifyEvent();
  }
  // The properties must let go of the calendar before it is deleted, or they would keep a dangling
  // pointer.
  if (GetProperties()) static_cast<TcxCustomPopupEditProperties*>(GetProperties())->SetPopupControl(nullptr);
  delete FCalendar;
  FCalendar = nullptr;
}

void TcxCustomDateEdit::InitializeEdit() {
  // A popup window made anew frees the children left in the old one.
  if (FCalendar) FCalendar->SetParent(nullptr);
  TcxCustomPopupEdit::InitializeEdit();
  TControlStyle CS = ControlStyle();
  // Otherwise the component's name could be taken over as its text.
  CS.Exclude(csSetCaption);
  SetControlStyle(CS);
  // This method runs more than once per editor. The calendar is created only the first time, while
  // its parent and its link to the properties are renewed on each run.
  if (!FCalendar) {
    // Created without an owner, so the editor's destructor has to delete it.
    FCalendar = new TcxPopupCalendar(nullptr);
    FCalendar->Edit = this;
    FCalendar->OnHidePopup = TEvent<void(TObject*, Byte)>(this, &TcxCustomDateEdit::CalendarHidePopup);
    for (TCalendarButton B : {cbClear, cbOk, cbNow, cbToday})
      FCalendar->Button(B)->LookAndFeel()->SetMaster(PopupControlsLookAndFeel());
    FCalendar->TimeEdit()->GetStyle()->GetLookAndFeel()->SetMaster(PopupControlsLookAndFeel());
    FPopupDate = NullDate;
  }
  FCalendar->SetParent(PopupWindow());
  if (auto* P = dynamic_cast<TcxCustomPopupEditProperties*>(GetProperties())) P->SetPopupControl(FCalendar);
}

// Closing is deferred because the calendar is still inside its own handler: on Enter it calls
// HidePopup first and posts the date afterwards.
void TcxCustomDateEdit::CalendarHidePopup(TObject*, Byte AReason) { ClosePopupDeferred(AReason); }

void TcxCustomDateEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  PopupWindow()->SetOwnMessageLoop(false);
}

bool TcxCustomDateEdit::CanDropDown() const { return FCalendar != nullptr; }

void TcxCustomDateEdit::DoInitPopup() {
  TcxCustomPopupEdit::DoInitPopup();
  ActivePopupProperties()->SetPopupControl(FCalendar);
}

void TcxCustomDateEdit::DropDown() {
  // The active properties can be another object than the one InitializeEdit linked, for instance
  // those of a repository item, so the calendar is set again before opening.
  ActivePopupProperties()->SetPopupControl(FCalendar);
  TcxCustomPopupEdit::DropDown();
}

TDateTime TcxCustomDateEdit::GetDateForPopup() {
  // Text typed but not yet posted takes precedence, so the calendar opens on what the user sees.
  if (Focused() && GetModifiedAfterEnter()) return TextToDate(GetText());
  return GetDate();
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxCustomDateEditProperties* P = ActiveDateProperties();
  TcxPopupCalendar* C = FCalendar;
  C->HandleNeeded();
  if (ActiveStyle()) C->SetColor(ActiveStyle()->GetColor());
  C->SetFlat(PopupControlsLookAndFeel()->GetKind() != lfStandard);
  C->SetDateButtons(P->GetDateButtons());
  // Detached while the calendar is loaded, since setting its date and time could otherwise write
  // back into the editor. It is attached again as the last step.
  C->OnDateTimeChanged = TNotifyEvent();
  // FPopupDate stays NullDate for a blank editor although the calendar then shows today.
  // CalendarDateTimeChanged uses that to tell whether there was a time to keep.
  FPopupDate = GetDateForPopup();
  const TDateTime Shown = FPopupDate == NullDate ? Date() : FPopupDate;
  if (P->GetKind() == ckDateTime) {
    C->TimeEdit()->SetTime(TimeOf(Shown));
    C->Clock()->SetTime(TimeOf(Shown));
  }
  // Day and time are loaded separately: 36526.75 gives day 36526 here, and in date-time mode 0.75,
  // or 18:00, in the time edit and clock.
  C->SetFirstDate(std::trunc(Shown));
  C->SetSelectDate(std::trunc(Shown));
  if (ActiveStyle()) {
    C->GetFont()->Assign(ActiveStyle()->GetVisibleFont());
    C->GetFont()->SetColor(clBtnText);
  }
  C->SetArrowsForYear(P->GetArrowsForYear());
  C->SetKind(P->GetKind());
  const TcxDateTimeFormatInfo& F = FormatControllerInstance()->DateTimeFormatInfo();
  // The calendar's time shows the finest unit that the shared format defines, so it matches the
  // text in the editor.
  if (F.Defined[cdtSecond])
    C->SetTimeFormat(tfHourMinSec);
  else if (F.Defined[cdtMinute])
    C->SetTimeFormat(tfHourMin);
  else
    C->SetTimeFormat(tfHour);
  C->SetUse24HourFormat(!F.Defined[cdtTimeSuffix]);
  C->SetYearsInMonthList(P->GetYearsInMonthList());
  C->CalculateLayout();
  C->OnDateTimeChanged = TNotifyEvent(this, &TcxCustomDateEdit::CalendarDateTimeChanged);
}

void TcxCustomDateEdit::PopupWindowShowed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShowed(Sender);
  if (!FCalendar) return;
  FCalendar->CalculateLayout();
  FCalendar->UpdateHotHeader();
}

void TcxCustomDateEdit::PopupWindowClosed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  // Run after the base has handled the closing, so that the calendar can drop its highlight.
  if (FCalendar) FCalendar->UpdateHotHeader();
}

void TcxCustomDateEdit::CalendarDateTimeChanged(TObject*) {
  TcxCustomDateEditProperties* P = ActiveDateProperties();
  TDateTime D = FCalendar->GetSelectDate();
  // In date-time mode the time comes from the time edit. In date mode with SaveTime on, it comes
  // from the date the popup opened with: opening on 36526.75 and picking day 36530 gives 36530.75.
  if (P->GetKind() == ckDateTime && D != NullDate)
    D = std::trunc(D) + DateSign(D) * FCalendar->TimeEdit()->GetTime();
  else if (P->GetKind() == ckDate && P->GetSaveTime() && D != NullDate && FPopupDate != NullDate)
    D = std::trunc(D) + DateSign(D) * TimeOf(FPopupDate);
  const Variant Value = D == NullDate ? Null() : Variant::FromDate(D);
  Variant Display;
  P->PrepareDisplayValue(Value, Display, Focused());
  AnsiString Text = VarToStr(Display);
  // Free text is parsed again later, so it has to read back as the same day. If it does not, the
  // text is rebuilt in the edit format.
  if (P->GetInputKind() == ikStandard && D != NullDate) {
    TDateTime Back;
    if (!TryTextToDate(Text, Back) || std::trunc(Back) != std::trunc(D)) Text = P->DateToEditText(D, false);
  }
  AnsiString Current;
  GetCurrentDisplayText(Current);
  // Value and text are both compared: an unchanged date must still replace text the user typed but
  // has not posted.
  if (D == GetDate() && Text == Current) return;
  // The editor may refuse to start editing, and then nothing has been changed yet.
  if (!DoEditing()) return;
  // Value and inner text are set under one lock, released on both the normal and the exception
  // path, so no listener is called while the two disagree.
  LockChangeEvents(true);
  try {
    SetEditValueFromUser(Value);
    SetModifiedAfterEnter(true);
    SetInnerEditDisplayValue(Variant(Text));
    SelectAll();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

TDateTime TcxCustomDateEdit::TextToDate(const AnsiString& AText) {
  Variant V;
  // Goes through the same conversion as posted text, so the saved time of day is included in the
  // result.
  ConvertDisplayValue(Variant(AText), V, Focused());
  TDateTime D;
  return ValueToDate(V, D) ? D : NullDate;
}

TDateTime TcxCustomDateEdit::GetDate() const {
  const Variant& V = GetEditValue();
  if (VarIsNull(V) || VarIsEmpty(V)) return NullDate;
  TDateTime D;
  if (ValueToDate(V, D)) return D;
  // A string value needs the parser, which is not const although this getter is.
  if (VarType(V) == varString) return const_cast<TcxCustomDateEdit*>(this)->TextToDate(VarToStr(V));
  return NullDate;
}

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  // Anything that is not a usable calendar date clears the editor instead of raising an error.
  if (!std::isfinite(Value) || Value == NullDate || !IsValidCalendarDate(Value)) {
    SetEditValue(Null());
    return;
  }
  TcxCustomDateEditProperties* P = ActiveDateProperties();
  // Only a date without a time receives the saved one, so a time given by the caller is kept.
  if (P->GetKind() == ckDate && P->GetSaveTime() && TimeOf(Value) == 0) Value += DateSign(Value) * FSavedTime;
  SetEditValue(Variant::FromDate(Value));
  // A date set in code stays inside the bounds, as one set at design time.
  DoLookupDataHook();
}

void TcxCustomDateEdit::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomDateEditProperties* P = ActiveDateProperties();
  // A value that validation has already turned into a date is final; parsing or adding the saved
  // time again would alter it.
  if (VarType(ADisplayValue) == varDate || VarIsNumeric(ADisplayValue)) {
    AEditValue = ADisplayValue;
    return;
  }
  AEditValue = P->TextToDateValue(VarToStr(ADisplayValue));
  TDateTime D;
  if (ValueToDate(AEditValue, D) && P->GetKind() == ckDate && P->GetSaveTime() && TimeOf(D) == 0)
    AEditValue = Variant::FromDate(std::trunc(D) + DateSign(D) * FSavedTime);
}

void TcxCustomDateEdit::GetDisplayValueAsEditValue(Variant& AValue) {
  ConvertDisplayValue(Variant(GetText()), AValue, true);
}

void TcxCustomDateEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  if (VarType(ADisplayValue) == varString) {
    TcxCustomPopupEdit::ApplyDisplayValue(ADisplayValue);
    return;
  }
  // A validated date is stored directly, without a detour through text that could lose its time
  // part.
  LockChangeEvents(true);
  try {
    SetEditValueFromUser(ADisplayValue);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomDateEdit::RefreshDisplayFromEditValue() {
  // The time of day a date typed without one keeps.
  TcxCustomDateEditProperties* P = ActiveDateProperties();
  if (P && P->GetKind() == ckDate) {
    TDateTime D;
    const Variant& V = GetEditValue();
    // Taken from the new value before the display is refreshed. A date or readable string sets the
    // saved time; a blank or unreadable value, or SaveTime being off, resets it to 0, so a later
    // date does not inherit an old time.
    if (P->GetSaveTime() && ValueToDate(V, D))
      FSavedTime = TimeOf(D);
    else if (P->GetSaveTime() && VarType(V) == varString && ValueToDate(P->TextToDateValue(VarToStr(V)), D))
      FSavedTime = TimeOf(D);
    else
      FSavedTime = 0;
  }
  TcxCustomPopupEdit::RefreshDisplayFromEditValue();
}

// The time parts of the date-time mask take typed characters as the time
// edit does.
bool TcxCustomDateEdit::AcceptTypedChar(char& ACh, int APosition1) {
  TcxTimeEditTimePartInfo I;
  if (!ActiveDateProperties()->GetTimePartAt(APosition1, I)) return true;
  // The fourth field passed is the last position of the part: a part starting at 12 with length 2
  // ends at 13.
  return AcceptTypedTimePartChar(I, I.Length, I.Start + I.Length - 1, ACh, APosition1);
}

void TcxCustomDateEdit::GetTextForWindowMessages(AnsiString& AText) const { GetCurrentDisplayText(AText); }

bool TcxCustomDateEdit::IsTextAcceptable(const AnsiString& AText) { return IsTextValid(AText); }

void TcxCustomDateEdit::DoLookupDataHook() {
  TcxCustomDateEditProperties* P = ActiveDateProperties();
  const TDateTime D = GetDate();
  // A blank editor stays blank and is not moved to a bound.
  if (!P || D == NullDate) return;
  // Pulls the value to the nearest bound in force: with bounds 100 and 200, 250 becomes 200.
  // Reversed bounds are not defined according to IsValueBoundDefined and change nothing.
  TDateTime Clamped = D;
  if (P->IsValueBoundDefined(0) && D < P->GetMinDate())
    Clamped = P->GetMinDate();
  else if (P->IsValueBoundDefined(1) && D > P->GetMaxDate())
    Clamped = P->GetMaxDate();
  if (Clamped == D) return;
  // Carries over whether the user had modified the value while the clamped one is set; it is reset
  // on both paths so it cannot affect later assignments.
  FUserAction = GetModifiedAfterEnter();
  try {
    SetEditValue(Variant::FromDate(Clamped));
  } catch (...) {
    FUserAction = false;
    throw;
  }
  FUserAction = false;
}

TcxDateEdit::TcxDateEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomDateEdit(AOwner, AIsInplace) {
  // Virtual calls made inside the base constructor do not reach this class, so both steps are
  // repeated once the object is a TcxDateEdit.
  InitializeEdit();
  NewModeForProperties();
}

void TcxDateEdit::Published(TPublished<TcxDateEdit>& P) {
  // The value is stored by its own name, not as text.
  PublishEditorProperties(P);
  PublishControlProperties(P);
  P.Property("BiDiMode", &TcxDateEdit::GetBiDiMode, &TcxDateEdit::SetBiDiMode).Stored(&TcxDateEdit::IsBiDiModeStored);
  P.Property("ParentBiDiMode", &TcxDateEdit::GetParentBiDiMode, &TcxDateEdit::SetParentBiDiMode).Default(true);
  P.Property("Date", &TcxDateEdit::GetDate, &TcxDateEdit::SetDate).Stored(&TcxDateEdit::IsDateStored);
}

void cxDateEditInitialization() {
  // Calls are counted and only the first one registers the class, so each call needs a matching
  // finalization.
  if (GDateEditStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxDateEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryDateItem));
}

void cxDateEditFinalization() {
  // Only the last matching call removes the class; a call without a prior initialization is
  // ignored and cannot push the count below zero.
  if (GDateEditStart == 0 || --GDateEditStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxDateEditProperties::StaticClass());
}
