/*
 * Turns typed text into a money amount and back, with CurrencyTextToAmount as the one parser
 * behind key filtering, validation and reading the value. A key first has its decimal separator
 * mapped in DoEditKeyPress, and IsValidChar then judges the text that the key would produce.
 * ConvertDisplayValue makes the edit value from the finished text, and PrepareDisplayValue goes
 * the other way, choosing what a null shows. Separators come from the shared FormatSettings at
 * each call, so a regional change takes effect without any state here. Initialization and
 * finalization calls are counted and must be paired.
 */
#include "fields/simple/cxCurrencyEdit.h"

#include <cctype>
#include <cmath>
#include "fields/base/cxEditConsts.h"
#include "fields/masks/cxFormats.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

namespace {
// Number of initialization calls not yet matched by a finalization; the class is registered while
// it is above zero.
int GCurrencyStart = 0;
}  // namespace

// Thousand separators are removed wherever they stand, not checked for grouping: with "," as that
// separator "1,234.50" is parsed as "1234.50", and "1,2,3" gives 123. AValue is zeroed first, so a
// refused text leaves 0 in it.
bool CurrencyTextToAmount(const AnsiString& AText, double& AValue) {
  AValue = 0;
  const TFormatSettings& F = FormatSettings();
  AnsiString S;
  S.reserve(AText.size());
  for (char C : AText)
    if (C != F.ThousandSeparator) S += C;
  S = Trim(S);
  // No amount a person types is this long; the parser is spared megabytes.
  if (S.empty() || S.size() > 400) return false;
  double D = 0;
  // The finite test is separate because a parser may succeed and still deliver an infinity or a
  // NaN, which no later step could treat as an amount.
  if (!TryStrToFloat(S, D) || !std::isfinite(D)) return false;
  const double M = std::fabs(D);
  if (D != 0 && (M < 5e-324 || M > 1.7e308)) return false;
  AValue = D;
  return true;
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // A virtual call in a constructor resolves to this class's own version, so the value set here is
  // true whatever a descendant overrides.
  ValidateOnEnter = DefaultValidateOnEnter();
}

// A source of another class, or a null one, is left to the base. Otherwise the fields are copied
// directly, past the setters, so Changed has to be called by hand; the update bracket also covers
// the base's part of the copy.
void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  if (!S) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  FDecimalPlaces = S->FDecimalPlaces;
  FNullable = S->FNullable;
  FNullString = S->FNullString;
  FUseThousandSeparator = S->FUseThousandSeparator;
  Changed();
  EndUpdate();
}

// As in the setters below, an equal value returns early, so Changed is called for real changes
// only.
void TcxCustomCurrencyEditProperties::SetNullable(bool V) {
  if (V == FNullable) return;
  FNullable = V;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullString(const AnsiString& V) {
  if (V == FNullString) return;
  FNullString = V;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool V) {
  if (V == FUseThousandSeparator) return;
  FUseThousandSeparator = V;
  Changed();
}

AnsiString TcxCustomCurrencyEditProperties::GetDefaultDisplayFormat() const {
  return FormatControllerInstance()->CurrencyFormat();
}

// A focused editor never takes the provider's format, and having no default values provider simply
// counts as no.
bool TcxCustomCurrencyEditProperties::UsesProviderFormat(bool AFocused) const {
  if (AFocused) return false;
  IcxEditDefaultValuesProvider* D = GetDefaultValuesProvider();
  return D && D->IsEditFormatHandled();
}

// Counts the characters between the separator and the exponent, or the end of the text. With two
// decimal places and "." as separator, "1.234" has 5 - 1 - 1 = 3 and fails, while "1.25e3" stops
// at the "e" with 4 - 1 - 1 = 2 and passes on to the parser.
bool TcxCustomCurrencyEditProperties::IsAmountText(const AnsiString& AText) const {
  const char Sep = FormatSettings().DecimalSeparator;
  const size_t P = AText.find(Sep);
  if (P != AnsiString::npos) {
    size_t End = AText.size();
    for (size_t I = P + 1; I < AText.size(); ++I)
      if (AText[I] == 'e' || AText[I] == 'E') {
        End = I;
        break;
      }
    if (int(End - P - 1) > FDecimalPlaces) return false;
  }
  double D = 0;
  return CurrencyTextToAmount(AText, D);
}

void TcxCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  // Null, unassigned and the empty string all count as no value. A focused editor then shows an
  // empty text to type into; an unfocused one shows NullString if Nullable, else a zero formatted
  // by the base.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ||
      (VarType(AEditValue) == varString && VarToStr(AEditValue).empty())) {
    if (AEditFocused)
      ADisplayValue = Variant(AnsiString());
    else if (FNullable)
      ADisplayValue = Variant(FNullString);
    else
      TcxCustomTextEditProperties::PrepareDisplayValue(Variant(0.0), ADisplayValue, false);
    return;
  }
  try {
    TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
  } catch (const EConvertError&) {
    // A value that cannot be formatted is still shown as its raw text while unfocused, but editing
    // starts from an empty text.
    ADisplayValue = AEditFocused ? Variant(AnsiString()) : Variant(VarToStr(AEditValue));
  } catch (const EVariantError&) {
    ADisplayValue = AEditFocused ? Variant(AnsiString()) : Variant(AnsiString());
  }
}

bool TcxCustomCurrencyEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  if (!AEditFocused) return true;
  bool Currency = false, ProviderFormats = false;
  AnsiString Format;
  GetEditFormat(Currency, ProviderFormats, Format);
  // With an edit format or a provider format the text may hold more than a bare number, which the
  // plain parser would refuse, so it is accepted here unparsed.
  if (!Format.empty() || ProviderFormats) return true;
  double D = 0;
  return CurrencyTextToAmount(VarToStr(ADisplayValue), D);
}

void TcxCurrencyEditProperties::Published(TPublished<TcxCurrencyEditProperties>& P) {
  using C = TcxCurrencyEditProperties;
  KeepBaseEditSettings(P, {"Alignment", "AssignedValues", "AutoSelect", "ClearKey", "ReadOnly",
                           "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged",
                           "OnValidate"});
  // The defaults declared here repeat the field initialisers in the class (2 places, Nullable
  // true, no thousand separator). Change both together, or a default that is left out on saving
  // would come back as another value.
  P.Property("DecimalPlaces", &C::GetDecimalPlaces, &C::SetDecimalPlaces).Default(2);
  P.Property("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat).Stored(&C::IsDisplayFormatStored);
  P.Property("EchoMode", &C::GetEchoMode, &C::SetEchoMode).Default(eemNormal);
  P.Property("EditFormat", &C::GetEditFormatText, &C::SetEditFormat).Stored(&C::IsEditFormatStored);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("MaxValue", &C::GetMaxValue, &C::SetMaxValue).Stored(&C::IsMaxValueStored);
  P.Property("MinValue", &C::GetMinValue, &C::SetMinValue).Stored(&C::IsMinValueStored);
  P.Property("Nullable", &C::GetNullable, &C::SetNullable).Default(true);
  P.Property("NullString", &C::GetNullString, &C::SetNullString);
  P.Property("PasswordChar", &C::GetPasswordChar, &C::SetPasswordChar).Default('\0');
  P.Property("UseDisplayFormatWhenEditing", &C::GetUseDisplayFormatWhenEditing, &C::SetUseDisplayFormatWhenEditing)
      .Default(false);
  P.Property("UseThousandSeparator", &C::GetUseThousandSeparator, &C::SetUseThousandSeparator).Default(false);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
}

// ---------------------------------------------------------------------------
// The control

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace) {
  // Runs again in the TcxCurrencyEdit constructor; during this first call virtual calls do not yet
  // reach that class.
  InitializeEdit();
}

// Control characters go to the base. Other keys must belong to the characters of a number and must
// also leave a valid text: in "12.34" with two places, "5" at the end would give "12.345" and is
// refused, but typed over a selected "4" it gives "12.35" and passes.
bool TcxCustomCurrencyEdit::IsValidChar(char AChar) const {
  TcxCustomCurrencyEditProperties* P = CurrencyProperties();
  const TFormatSettings& F = FormatSettings();
  if (Byte(AChar) < 32) return TcxCustomTextEdit::IsValidChar(AChar);
  const bool Allowed = std::isdigit(static_cast<unsigned char>(AChar)) || AChar == '+' || AChar == '-' ||
                       AChar == F.DecimalSeparator || AChar == 'e' || AChar == 'E' ||
                       (P->GetUseThousandSeparator() && AChar == F.ThousandSeparator);
  if (!Allowed) return false;
  const AnsiString Text = GetText();
  bool Currency = false, ProviderFormats = false;
  AnsiString Format;
  P->GetEditFormat(Currency, ProviderFormats, Format, const_cast<TcxCustomCurrencyEdit*>(this));
  // When a format is in use and the present text is not a plain amount, testing the result would
  // block nearly every key, so the character check alone decides.
  if ((!Format.empty() || ProviderFormats) && !P->IsAmountText(Text)) return true;
  // Start and length are clamped into the text because AnsiString::replace may not begin past its
  // end.
  const size_t Start = std::min<size_t>(size_t(std::max(GetSelStart(), 0)), Text.size());
  const size_t Length = std::min<size_t>(size_t(std::max(GetSelLength(), 0)), Text.size() - Start);
  AnsiString Next = Text;
  Next.replace(Start, Length, 1, AChar);
  // A lone minus is no amount yet, but it must pass or a negative number could not be typed from
  // its sign.
  if (Next == "-") return true;
  return P->IsAmountText(Next);
}

void TcxCustomCurrencyEdit::DoEditKeyPress(char& Key) {
  const TFormatSettings& F = FormatSettings();
  const bool Thousand = CurrencyProperties()->GetUseThousandSeparator() && Key == F.ThousandSeparator;
  // With "," as decimal and "." as thousand separator, a typed "." becomes "," unless
  // UseThousandSeparator is on, when it stays. This must precede the base call, which is given the
  // mapped key.
  if (!Thousand && (Key == '.' || Key == ',')) Key = F.DecimalSeparator;
  TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomCurrencyEdit::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomCurrencyEditProperties* P = CurrencyProperties();
  const AnsiString T = VarToStr(ADisplayValue);
  double D = 0;
  // The comparison with NullString comes before parsing, so a NullString that looks like a number,
  // say "0", still reads as no value. Empty and unreadable texts take the same way: Null if
  // Nullable, else zero.
  if (!T.empty() && T != P->GetNullString() && CurrencyTextToAmount(T, D))
    AEditValue = Variant(D);
  else if (P->GetNullable())
    AEditValue = Null();
  else
    AEditValue = Variant(Currency::FromScaled(0));
}

void TcxCustomCurrencyEdit::GetDisplayValueAsEditValue(Variant& AValue) { ConvertDisplayValue(Variant(GetText()), AValue, true); }

// Gives 0 for everything that is not a finite number, so a caller cannot tell null from zero here
// and has to look at the edit value for that. A string value is parsed with the regional
// separators.
double TcxCustomCurrencyEdit::GetValue() const {
  const Variant& E = GetEditValue();
  if (VarIsNull(E) || VarIsEmpty(E)) return 0;
  if (VarType(E) == varString) {
    double D = 0;
    return CurrencyTextToAmount(VarToStr(E), D) ? D : 0;
  }
  try {
    const double D = E.AsDouble();
    return std::isfinite(D) ? D : 0;
  } catch (const Exception&) {
    return 0;
  }
}

void TcxCustomCurrencyEdit::SetValue(double Value) {
  TcxCustomCurrencyEditProperties* P = CurrencyProperties();
  // NaN has to go first: every comparison with it is false, so it would slip past both bounds.
  if (std::isnan(Value)) Value = 0;
  // Index 0 asks for the lower bound and 1 for the upper. With both defined as 0 and 100, 150 is
  // stored as 100 and -5 as 0.
  if (P->IsValueBoundDefined(0) && Value < P->GetMinValue())
    Value = P->GetMinValue();
  else if (P->IsValueBoundDefined(1) && Value > P->GetMaxValue())
    Value = P->GetMaxValue();
  SetEditValueFromUser(Variant(Value));
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (CanModifyNow()) TcxCustomTextEdit::PasteFromClipboard();
}

TcxCurrencyEdit::TcxCurrencyEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomCurrencyEdit(AOwner, AIsInplace) {
  InitializeEdit();
}

void TcxCurrencyEdit::Published(TPublished<TcxCurrencyEdit>& P) {
  // The value is stored by its own name, not as text.
  PublishEditorProperties(P);
  PublishControlProperties(P);
  // A null value reads as 0 through GetValue and therefore is not stored, just like a real zero.
  P.Property("Value", &TcxCurrencyEdit::GetValue, &TcxCurrencyEdit::SetValue).Stored(&TcxCurrencyEdit::IsValueStored);
}

void cxCurrencyEditInitialization() {
  if (GCurrencyStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxCurrencyEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryCurrencyItem));
}

void cxCurrencyEditFinalization() {
  // A call without a matching initialization returns before the decrement, so the count cannot
  // fall below zero.
  if (GCurrencyStart == 0 || --GCurrencyStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxCurrencyEditProperties::StaticClass());
}
