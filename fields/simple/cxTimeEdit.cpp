/*
 * Turns the spin edit into an editor for a time of day, held as a date-time value whose whole part
 * is the day and whose fraction is the time. Stepping works in seconds since midnight: the value
 * is read from the mask text, the part under the caret decides the increment, and the result goes
 * back as a fraction of a day. The properties choose the mask and the display format from the time
 * format and the 12/24-hour setting, so a change to either setting takes the mask again. The
 * control keeps the day of the current value aside in FDatePart, because the edited text holds no
 * date, and joins it on again when text or a new time becomes the edit value. The 12-hour masks
 * depend on the regional AM/PM texts and are shared by the unit, with a format listener that
 * rebuilds them.
 */
#include "fields/simple/cxTimeEdit.h"

#include <cctype>
#include <cmath>
#include "fields/base/cxEditConsts.h"
#include "fields/values/cxVariants.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {
// Counts initialization calls, so that only the first registers and only the matching last
// finalization undoes it.
int GTimeEditStart = 0;
// The 12-hour masks by time format, built at start-up and again whenever
// the regional AM/PM texts change.
AnsiString G12HourMasks[3];
bool G12HourMasksBuilt = false;
// Indexed by the Part of TcxTimeEditTimePartInfo: hour, minute, second, half of the day.
constexpr int SecondsPerPart[] = {3600, 60, 1, 43200};

// The half-of-day part of the 12-hour masks: as wide as the regional texts.
AnsiString AmPmMaskPart() {
  // Noon is formatted because it yields the PM text. With "12:00:00 PM" the loop starts after the
  // eight digits and colons and turns " PM" into " cc": spaces stay literal and other characters
  // become mask positions. An empty PM text leaves an empty part, hence a mask of digits alone.
  const AnsiString Noon = FormatDateTime("hh:mm:ss AMPM", 0.5);
  AnsiString Part;
  for (size_t I = 8; I < Noon.size(); ++I) Part += Noon[I] == ' ' ? ' ' : 'c';
  while (!Part.empty() && Part.back() == ' ') Part.pop_back();
  return Part;
}

void Build12HourMasks() {
  // In the order of the time format values, which index both this table and G12HourMasks.
  static const char* const Masks[] = {"00:00:00", "00:00", "00"};
  const AnsiString AmPm = AmPmMaskPart();
  for (int I = 0; I < 3; ++I) G12HourMasks[I] = AnsiString(Masks[I]) + AmPm + ";1;0";
  G12HourMasksBuilt = true;
}

class TcxTimeEditFormatListener final : public IcxFormatControllerListener {
public:
  void FormatChanged() override { Build12HourMasks(); }
};
// Owned here, while the controller is handed just the raw pointer; it must be unregistered before
// it is destroyed.
std::unique_ptr<TcxTimeEditFormatListener> GFormatListener;

// Reads two digits at the zero-based index I, or gives -1 when the text ends too early or either
// character is no digit. The unsigned casts matter: std::isdigit is undefined for negative char
// values.
int DigitsAt(const AnsiString& S, size_t I) {
  if (I + 2 > S.size()) return -1;
  const unsigned char A = static_cast<unsigned char>(S[I]), B = static_cast<unsigned char>(S[I + 1]);
  if (!std::isdigit(A) || !std::isdigit(B)) return -1;
  return (A - '0') * 10 + (B - '0');
}
}  // namespace

AnsiString TimeEditDisplayFormat(TcxTimeEditTimeFormat AFormat, bool A24Hour) {
  static const char* const Formats[] = {"hh:nn:ss", "hh:nn", "hh"};
  AnsiString F = Formats[int(AFormat)];
  if (!A24Hour) F += " ampm";
  return F;
}

AnsiString TimeEditMask(TcxTimeEditTimeFormat AFormat, bool A24Hour) {
  static const char* const Masks[] = {"00:00:00;1;0", "00:00;1;0", "00;1;0"};
  if (A24Hour) return Masks[int(AFormat)];
  // Covers a 12-hour mask asked for before initialization or after finalization, when the table is
  // empty.
  if (!G12HourMasksBuilt) Build12HourMasks();
  return G12HourMasks[int(AFormat)];
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner) : TcxCustomSpinEditProperties(AOwner) {
  // The setters run as one batch, and the bounds are in seconds: 86399 is 23:59:59, the last
  // second of a day.
  BeginUpdate();
  SetValueType(vtFloat);
  MaskFromTable();
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  SetMinValue(0);
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
  EndUpdate(false);
  FormatControllerInstance()->AddListener(this);
}

TcxCustomTimeEditProperties::~TcxCustomTimeEditProperties() {
  // The controller may no longer exist at this point, so the pointer is tested before use.
  if (TcxFormatController* F = FormatControllerIfCreated()) F->RemoveListener(this);
}

// The unit's listener may hear the change after this one: the masks are
// built again here so that the mask taken below has the new texts.
void TcxCustomTimeEditProperties::FormatChanged() {
  Build12HourMasks();
  BeginUpdate();
  try {
    MaskFromTable();
    TcxCustomSpinEditProperties::FormatChanged();
  } catch (...) {
    // Both ways out close the update, so an exception cannot leave the properties locked in
    // BeginUpdate.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomTimeEditProperties::MaskFromTable() { SetEditMask(TimeEditMask(FTimeFormat, FUse24HourFormat)); }

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  // A source of another kind has no time settings to copy and is left to the base class.
  if (!S) {
    TcxCustomSpinEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomSpinEditProperties::Assign(Source);
  FAutoCorrectHours = S->FAutoCorrectHours;
  FShowDate = S->FShowDate;
  FTimeFormat = S->FTimeFormat;
  FUse24HourFormat = S->FUse24HourFormat;
  FUseTimeFormatWhenUnfocused = S->FUseTimeFormatWhenUnfocused;
  // Has to follow the copying of FTimeFormat and FUse24HourFormat, since the mask is looked up
  // from these two.
  MaskFromTable();
  Changed();
  EndUpdate();
}

void TcxCustomTimeEditProperties::SetShowDate(bool V) {
  if (V == FShowDate) return;
  FShowDate = V;
  Changed();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat V) {
  if (V == FTimeFormat) return;
  FTimeFormat = V;
  BeginUpdate();
  MaskFromTable();
  Changed();
  EndUpdate();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool V) {
  if (V == FUse24HourFormat) return;
  FUse24HourFormat = V;
  BeginUpdate();
  MaskFromTable();
  Changed();
  EndUpdate();
}

void TcxCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool V) {
  if (V == FUseTimeFormatWhenUnfocused) return;
  FUseTimeFormatWhenUnfocused = V;
  Changed();
}

// Maps a one-based text position to the part of the time it lies in and the one-based position
// where that part starts. DoStep, GetIncrement and AcceptTypedChar pass the caret or typing
// position here, so they agree on what is being edited.
TcxTimeEditTimePartInfo TcxCustomTimeEditProperties::GetTimePartInfo(int APosition) const {
  TcxTimeEditTimePartInfo I;
  I.Use24HourFormat = FUse24HourFormat;
  const int TF = int(FTimeFormat);
  const int MaxLength = GetMaxLength();
  if (MaxLength > 0 && APosition > MaxLength) APosition = MaxLength;
  // The digits take 8, 5 or 2 characters depending on the format; anything beyond them in 12-hour
  // mode is the AM/PM marker. With seconds shown it starts at position 10, after the space at 9.
  if (!FUse24HourFormat && APosition > 8 - 3 * TF) {
    I.Part = 3;
    I.Start = 10 - 3 * TF;
    return I;
  }
  const AnsiString F = UpperCase(GetTimeDisplayFormat());
  auto At = [&](int P) { return P >= 1 && P <= int(F.size()) ? F[size_t(P - 1)] : ' '; };
  char C = At(APosition);
  // A position on a separator counts for the part to its right: position 3 in HH:NN:SS looks at 4
  // and finds the minutes. Past the end, the index is held to the last character, so the last part
  // is taken.
  if (C != 'H' && C != 'N' && C != 'S') C = At(std::min(APosition + 1, int(F.size())));
  I.Part = C == 'H' ? 0 : C == 'N' ? 1 : 2;
  // Each part is two digits and a colon, so the parts start at 1, 4 and 7.
  I.Start = 3 * I.Part + 1;
  return I;
}

// Reads mask text into seconds since midnight, or -1 when a part the format requires is not two
// digits. The parts are not checked against 23 or 59 here, so the result may reach 86400 or more,
// which IsDisplayValueValid tests for.
int TcxCustomTimeEditProperties::TextToSeconds(const AnsiString& AText) const {
  int H = DigitsAt(AText, 0);
  if (H < 0) return -1;
  // In 12-hour text 12 stands for 0: "12:00:00 AM" gives 0, and "12:00:00 PM" gives 0 plus the
  // 43200 added below.
  if (!FUse24HourFormat) H %= 12;
  int S = H * 3600;
  if (FTimeFormat != tfHour) {
    const int M = DigitsAt(AText, 3);
    if (M < 0) return -1;
    S += M * 60;
  }
  if (FTimeFormat == tfHourMinSec) {
    const int Sec = DigitsAt(AText, 6);
    if (Sec < 0) return -1;
    S += Sec;
  }
  if (!FUse24HourFormat) {
    // The marker counts as PM only when the text ends with the regional PM text exactly. "01:30:00
    // PM" gives 5400 + 43200 = 48600.
    const AnsiString& PM = FormatSettings().TimePMString;
    if (!PM.empty() && AText.size() >= PM.size() && AText.compare(AText.size() - PM.size(), PM.size(), PM) == 0)
      S += 43200;
  }
  return S;
}

AnsiString TcxCustomTimeEditProperties::TimeText(double ATime) const {
  // The trim removes the space before the marker when the regional AM/PM text is empty.
  return TrimRight(FormatDateTime(GetTimeDisplayFormat(), ATime));
}

// Numbers and dates are taken as day counts, strings are parsed, and everything else is refused. A
// refused number has already been written to ADateTime, so callers must go by the result and not
// by the output.
bool TcxCustomTimeEditProperties::ValueToDateTime(const Variant& AValue, double& ADateTime) const {
  if (VarType(AValue) == varDate || VarIsNumeric(AValue)) {
    ADateTime = AValue.AsDouble();
    return std::isfinite(ADateTime) && std::fabs(ADateTime) < 2958466.0;  // up to the year 9999
  }
  if (VarType(AValue) == varString) {
    TDateTime D = 0;
    if (!TryStrToDateTime(VarToStr(AValue), D)) return false;
    ADateTime = D;
    return true;
  }
  return false;
}

void TcxCustomTimeEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    // A focused editor shows midnight for a null value so that the mask has digits to edit; an
    // unfocused one stays empty.
    ADisplayValue = Variant(AEditFocused ? TimeText(0) : AnsiString());
    return;
  }
  double V = 0;
  // A value that reads as no time shows none, rather than the clock's.
  if (!ValueToDateTime(AEditValue, V)) {
    ADisplayValue = Variant(AnsiString());
    return;
  }
  // A plain time has 0 as its whole part: 0.75 has no date, 45000.75 has one.
  const bool HasDate = std::trunc(V) != 0;
  // Focused text always takes the time format, because it must fit the mask and be readable by
  // TextToSeconds. The date and the regional long forms can appear only without focus.
  AnsiString S;
  if (!AEditFocused && !FUseTimeFormatWhenUnfocused)
    S = FShowDate && HasDate ? DateTimeToStr(V) : TimeToStr(V);
  else if (!AEditFocused && FShowDate && HasDate)
    S = DateTimeToStr(V);
  else
    S = FormatDateTime(GetTimeDisplayFormat(), V);
  ADisplayValue = Variant(TrimRight(S));
}

// Accepts a text and also rewrites it in the time format. Parts that overflow are carried over: in
// 24-hour form "00:75:00" reads as 4500 seconds and becomes "01:15:00".
bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool) {
  TDateTime D = 0;
  const AnsiString T = VarToStr(ADisplayValue);
  if (T.empty()) return true;
  const int S = TextToSeconds(T);
  if (S >= 0 && S < 86400) {
    ADisplayValue = Variant(TimeText(S / 86400.0));
    return true;
  }
  // Reached by text that does not fit the mask layout or gives a full day or more, such as
  // "24:00:00"; the regional parser then decides.
  if (!TryStrToDateTime(T, D)) return false;
  ADisplayValue = Variant(TimeText(D));
  return true;
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  if (AErrorText.empty()) AErrorText = cxGetResourceString(cxSEditTimeConvertError);
  // The check works on a copy, since IsDisplayValueValid rewrites its argument and the caller's
  // text should stay as typed.
  Variant V = ADisplayValue;
  if (!IsDisplayValueValid(V, true)) {
    AError = true;
    AErrorText = cxGetResourceString(cxSEditTimeConvertError);
  }
  // Calls the root properties class directly, which bypasses any validation by the spin and mask
  // classes in between.
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomTimeEditProperties::CreateMode(TcxEditMaskKind AKind,
                                                                              TcxCustomMaskEdit* AEdit) {
  // The masks built here are of the standard kind; other kinds keep the inherited mode.
  if (AKind == emkStandard) return std::make_unique<TcxTimeEditMaskMode>(AEdit, this);
  return TcxCustomSpinEditProperties::CreateMode(AKind, AEdit);
}

char TcxTimeEditMaskMode::GetBlankChar(int APosition) const {
  auto* P = dynamic_cast<TcxCustomTimeEditProperties*>(GetProperties());
  // The marker has no blank character (a zero char, not the digit), while an erased digit becomes
  // '0' and so keeps the time readable.
  if (P && P->GetTimePartInfo(APosition).Part == 3) return 0;
  return '0';
}

void TcxTimeEditProperties::Published(TPublished<TcxTimeEditProperties>& P) {
  using C = TcxTimeEditProperties;
  KeepBaseEditSettings(P, TextKindEditSettings({"ImmediatePost"}));
  P.Property("AutoCorrectHours", &C::GetAutoCorrectHours, &C::SetAutoCorrectHours).Default(true);
  P.Property("Circular", &C::GetCircular, &C::SetCircular).Default(false);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("ShowDate", &C::GetShowDate, &C::SetShowDate).Default(false);
  P.Property("TimeFormat", &C::GetTimeFormat, &C::SetTimeFormat).Default(tfHourMinSec);
  P.Property("UseCtrlIncrement", &C::GetUseCtrlIncrement, &C::SetUseCtrlIncrement).Default(false);
  P.Property("Use24HourFormat", &C::GetUse24HourFormat, &C::SetUse24HourFormat).Default(true);
  P.Property("UseTimeFormatWhenUnfocused", &C::GetUseTimeFormatWhenUnfocused, &C::SetUseTimeFormatWhenUnfocused)
      .Default(true);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
}

// ---------------------------------------------------------------------------
// The control

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomSpinEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
  // Starts at midnight without a date rather than at null.
  SetEditValue(Variant(0.0));
}

// The step in seconds for the part at the caret; the Increment properties play no role. Fast kinds
// multiply minutes and seconds by ten, so a fast minute step is 600, while hours stay at 3600.
Variant TcxCustomTimeEdit::GetIncrement(int AKind) const {
  const int Part = TimeProperties()->GetTimePartInfo(GetSelStart() + 1).Part;
  int I = SecondsPerPart[Part];
  if ((Part == 1 || Part == 2) && AKind >= 2) I *= 10;
  if (AKind == 0 || AKind == 2) I = -I;
  if (Part == 3) {
    // The half of the day always toggles.
    const double V = GetValue().AsDouble();
    // The direction comes from the value, not from AKind, which keeps the result within the day:
    // 50400 (14:00) goes to 7200 (02:00) and back.
    I = V >= 43200 ? -43200 : 43200;
  }
  return Variant(double(I));
}

// Seconds since midnight as the mask shows them. Parts the format leaves out are lost: 14:30 in
// the hour format reads "14" and gives 50400.
Variant TcxCustomTimeEdit::GetValue() const {
  AnsiString T;
  if (Focused()) {
    GetCurrentDisplayText(T);
  } else {
    Variant D;
    // True asks for the focused form even without focus, because only that layout suits
    // TextToSeconds.
    TimeProperties()->PrepareDisplayValue(GetEditValue(), D, true);
    T = VarToStr(D);
  }
  const int S = TimeProperties()->TextToSeconds(T);
  return Variant(double(S < 0 ? 0 : S));
}

void TcxCustomTimeEdit::SetValue(const Variant& AValue) {
  if (!VarIsNumeric(AValue)) return;
  // Seconds become a fraction of a day: 43200 gives 0.5.
  SetTime(AValue.AsDouble() * 1000 / 86400000);
}

AnsiString TcxCustomTimeEdit::GetValueDisplayText(const Variant& AValue) {
  return TimeProperties()->TimeText(AValue.AsDouble() * 1000 / 86400000);
}

double TcxCustomTimeEdit::GetTime() const {
  double V = 0;
  if (Focused()) {
    AnsiString T;
    GetCurrentDisplayText(T);
    Variant E;
    // The conversion is not declared const, yet it writes only to its output, here the local E.
    const_cast<TcxCustomTimeEdit*>(this)->ConvertDisplayValue(Variant(T), E, true);
    if (!TimeProperties()->ValueToDateTime(E, V)) V = 0;
  } else if (!TimeProperties()->ValueToDateTime(GetEditValue(), V)) {
    V = 0;
  }
  // The sign belongs to the day, not to the time: -1.25 is a quarter of a day, 06:00, on day -1.
  return std::fabs(V - std::trunc(V));
}

// Uses just the time in Value; a day in it is dropped in favour of FDatePart. Infinite and NaN
// input becomes midnight.
void TcxCustomTimeEdit::SetTime(double Value) {
  if (!std::isfinite(Value)) Value = 0;
  const double F = std::fabs(Value - std::trunc(Value));
  // Before day 0 the fraction counts away from zero, so the time is subtracted: day -2 at 06:00 is
  // -2.25.
  const double S = FDatePart >= 0 ? 1 : -1;
  SetEditValueFromUser(Variant(TDateTime(F * S + FDatePart)));
}

void TcxCustomTimeEdit::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomTimeEditProperties* P = TimeProperties();
  AnsiString T = VarToStr(ADisplayValue);
  const int TF = int(P->GetTimeFormat());
  AnsiString Rest;
  if (!P->GetUse24HourFormat()) {
    // Splits digits from marker at 8, 5 or 2 characters: "01:30:00 PM" becomes "01:30:00" and "
    // PM".
    const size_t Keep = size_t(8 - 3 * TF);
    if (T.size() > Keep) Rest = T.substr(Keep);
    T = T.substr(0, std::min(T.size(), Keep));
  }
  // The hour format yields a bare "14", which is completed to "14:00" before parsing.
  if (T.size() == 2) T += ":00";
  if (!P->GetUse24HourFormat()) {
    const TFormatSettings& F = FormatSettings();
    T += " ";
    T += !F.TimeAMString.empty() && Rest.find(F.TimeAMString) != AnsiString::npos ? F.TimeAMString : F.TimePMString;
  }
  TDateTime D = 0;
  // A text that reads as no time leaves the value as it was; validation
  // refuses it.
  if (!TryStrToTime(Trim(T), D)) {
    AEditValue = GetEditValue();
    return;
  }
  const double S = FDatePart >= 0 ? 1 : -1;
  const double V = double(D) * S + FDatePart;
  // Midnight without a date is stored as a plain 0.0, the same form the constructor sets.
  AEditValue = V == 0 ? Variant(0.0) : Variant(TDateTime(V));
}

void TcxCustomTimeEdit::RefreshDisplayFromEditValue() {
  double V = 0;
  const Variant& E = GetEditValue();
  // Remembers the day before the base class refreshes the text, since the text cannot give it
  // back. SetTime and ConvertDisplayValue rely on it; null or unreadable values reset it to 0.
  FDatePart = !VarIsNull(E) && TimeProperties()->ValueToDateTime(E, V) ? std::trunc(V) : 0;
  TcxCustomSpinEdit::RefreshDisplayFromEditValue();
}

bool TcxCustomTimeEdit::DoStep(int AKind) {
  TcxCustomTimeEditProperties* P = TimeProperties();
  // A start of -1 means there is no window handle, and the selection is then left alone.
  int SelStart = -1, SelLength = 0;
  if (HandleAllocated()) {
    const int C = GetSelStart();
    const TcxTimeEditTimePartInfo I = P->GetTimePartInfo(C + 1);
    if (I.Part == 3) {
      AnsiString T;
      GetCurrentDisplayText(T);
      // Finds the marker by skipping the spaces after the digits: in "01:30:00 PM" it moves from 8
      // to 9.
      size_t From = size_t(std::max(0, 8 - 3 * int(P->GetTimeFormat())));
      while (From < T.size() && T[From] == ' ') ++From;
      SelStart = int(From);
      // The step toggles the marker, so the selection takes the length of the one about to appear,
      // which may differ from the current one.
      const bool PM = GetValue().AsDouble() >= 43200;
      SelLength = int((PM ? FormatSettings().TimeAMString : FormatSettings().TimePMString).size());
    } else {
      // Selects the last digit of the part being stepped, at zero-based 1, 4 or 7. A caret on a
      // colon goes to the part on its right, as in GetTimePartInfo.
      SelStart = C < 2 ? 1 : C <= 4 ? 4 : 7;
      SelLength = 1;
    }
  }
  // Tells whether the control outlived the base step; the selection is touched only if it did.
  TcxObjectLinkGuard Alive(this);
  const bool Result = TcxCustomSpinEdit::DoStep(AKind);
  if (Alive.Alive() && SelStart >= 0) {
    SetSelStart(SelStart);
    SetSelLength(SelLength);
  }
  return Result;
}

bool TcxCustomTimeEdit::AcceptTypedChar(char& ACh, int APosition1) {
  const TcxTimeEditTimePartInfo I = TimeProperties()->GetTimePartInfo(APosition1);
  // The marker runs to the end of the text.
  const int Size = int(GetText().size());
  // The second argument is the length from the start of the part to the end of the text: 11 - 9 =
  // 2 for the marker of "01:30:00 PM". It is held at 0 when the text is shorter than that start.
  return AcceptTypedTimePartChar(I, std::max(0, Size - (I.Start - 1)), Size, ACh, APosition1);
}

TcxTimeEdit::TcxTimeEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomTimeEdit(AOwner, AIsInplace) {
  // The base constructor made the same calls, but virtual calls there cannot reach overrides of
  // this class, so they are repeated.
  InitializeEdit();
  NewModeForProperties();
}

void TcxTimeEdit::Published(TPublished<TcxTimeEdit>& P) {
  // The value is stored by its own name, not as text.
  PublishEditorProperties(P);
  PublishControlProperties(P);
  P.Property("Time", &TcxTimeEdit::GetTime, &TcxTimeEdit::SetTime).Stored(&TcxTimeEdit::IsTimeStored);
}

void cxTimeEditInitialization() {
  if (GTimeEditStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxTimeEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryTimeItem));
  Build12HourMasks();
  GFormatListener = std::make_unique<TcxTimeEditFormatListener>();
  FormatControllerInstance()->AddListener(GFormatListener.get());
}

void cxTimeEditFinalization() {
  // The zero test keeps a surplus call from driving the count negative.
  if (GTimeEditStart == 0 || --GTimeEditStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxTimeEditProperties::StaticClass());
  if (TcxFormatController* F = FormatControllerIfCreated(); F && GFormatListener)
    F->RemoveListener(GFormatListener.get());
  // Comes after RemoveListener, so the controller is not left with a pointer to a destroyed
  // listener.
  GFormatListener.reset();
  for (AnsiString& M : G12HourMasks) M.clear();
  // Cleared together with the masks, so a later TimeEditMask rebuilds them instead of returning
  // empty text.
  G12HourMasksBuilt = false;
}
