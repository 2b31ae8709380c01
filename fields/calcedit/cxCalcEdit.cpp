/*
 * Implements an edit field for numbers whose popup is a calculator working directly on the field's
 * text. The calculator reads the editor's text and writes results back through the inner edit,
 * while its closing keys travel through OnHidePopup to a deferred close. The properties class
 * converts between text and value in both directions and supplies the precision and beep settings
 * that the editor copies to the calculator. The editor owns the calculator, remembers the value
 * found when the popup opens, and puts it back if a calculation ends in the error text.
 * Initialization can run more than once, so it reuses the existing calculator and format listener.
 */
#include "fields/calcedit/cxCalcEdit.h"

#include <cmath>
#include <cstdio>
#include "fields/base/cxEditConsts.h"
#include "fields/buttons/cxButtons.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"

namespace {
// Counts initialization calls not yet matched by a finalization, so the properties class is
// registered by the first and removed by the last.
int GCalcEditStart = 0;

AnsiString WithoutThousandSeparators(const AnsiString& AText) {
  const char T = FormatSettings().ThousandSeparator;
  AnsiString S;
  S.reserve(AText.size());
  for (char C : AText)
    if (C != T) S += C;
  return S;
}
}  // namespace

// Strict parser used to vet typed characters. AValue is 0 whenever the result is false, so callers
// must test the result to tell a failure from a real zero. The length limit applies after
// separators and outer blanks are gone.
bool TryTextToCalcValue(const AnsiString& AText, double& AValue) {
  AValue = 0;
  const AnsiString S = Trim(WithoutThousandSeparators(AText));
  // No number a person types is this long; the parser is spared megabytes.
  if (S.empty() || S.size() > 400) return false;
  double D = 0;
  if (!TryStrToFloat(S, D) || !std::isfinite(D)) return false;
  const double M = std::fabs(D);
  // Zero is exempt because its magnitude would fail the lower bound. The upper bound lies slightly
  // under the largest double, so 1.75E308 is finite and still refused.
  if (D != 0 && (M < 4.94065645841247E-324 || M > 1.7E+308)) return false;
  AValue = D;
  return true;
}

// Shortens the mantissa and leaves the exponent alone: with a point as decimal separator,
// 1.50000E+003 becomes 1.5E+003. Text without a capital E comes back unchanged, so the zeros of a
// plain 100 are kept.
AnsiString TrimScientificZeros(const AnsiString& AText) {
  const size_t E = AText.find('E');
  if (E == AnsiString::npos) return AText;
  AnsiString Mantissa = AText.substr(0, E);
  const AnsiString Exponent = AText.substr(E);
  while (!Mantissa.empty() && Mantissa.back() == '0') Mantissa.pop_back();
  // When all decimals were zeros the separator is left dangling: 2.000E+000 is now 2. and loses
  // the point here, giving 2E+000.
  if (!Mantissa.empty() && Mantissa.back() == FormatSettings().DecimalSeparator) Mantissa.pop_back();
  return Mantissa + Exponent;
}

// ---------------------------------------------------------------------------
// The popup calculator

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { FIsPopup = true; }

// Follows the editor's popup look and feel, and falls back to the calculator's own painter when
// there is no editor or no such look and feel.
TcxLookAndFeelPainterClass TcxPopupCalculator::GetCalcPainter() const {
  if (!Edit || !Edit->PopupControlsLookAndFeel()) return TcxCustomCalculator::GetCalcPainter();
  TcxLookAndFeelPainterClass P = Edit->PopupControlsLookAndFeel()->GetActivePainter();
  // The Office 11 painter is swapped for the XP one if button themes are available, and otherwise
  // for the standard one. Other painters pass through as they are.
  if (P == TcxOffice11LookAndFeelPainter::Instance())
    P = AreThemesAvailable(1u << totButton) ? TcxWinXPLookAndFeelPainter::Instance()
                                            : TcxStandardLookAndFeelPainter::Instance();
  return P;
}

void TcxPopupCalculator::GetEditorText(AnsiString& Text) { Text = Edit ? Edit->GetText() : AnsiString(); }

// The write is dropped silently when the editor is gone, may not be edited now or has no inner
// edit. A successful write also marks the editor as modified, so a calculated number counts as a
// change just like a typed one.
void TcxPopupCalculator::SetEditorText(const AnsiString& Text) {
  if (!Edit || !Edit->AllowsEditingNow() || !Edit->InnerEdit()) return;
  Edit->InnerEdit()->SetEditValue(Variant(Text));
  Edit->SetModifiedAfterEnter(true);
}

void TcxPopupCalculator::ResetKeyButton() {
  // A key held while the popup opened must not stay drawn down.
  Word None = 0;
  TcxCustomCalculator::KeyUp(None, {});
}

// Runs at each popup setup, after the font has been assigned. The font comes first so that the
// resize works with it, and the engine reset means that memory and a pending operation do not
// carry over from the previous opening.
void TcxPopupCalculator::Relayout() {
  FontModified();
  Resize();
  ResetEngine();
}

// The base class sees the key first and may change it through the reference, so the switch acts on
// whatever value it leaves. Closing keys differ in their reason: Enter accepts, Escape cancels,
// and F4 or Alt with an arrow toggles.
void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomCalculator::KeyDown(Key, Shift);
  const bool AltOnly = Shift == TShiftState{ssAlt};
  switch (Key) {
    case VK_TAB:
      if (Edit) Edit->EditKeyDown(Key, Shift);
      break;
    case VK_RETURN: HidePopup(this, pcrAccept); break;
    case VK_ESCAPE: HidePopup(this, pcrCancel); break;
    case VK_UP:
    case VK_DOWN:
      if (AltOnly) HidePopup(this, pcrToggle);
      break;
    case VK_F4:
      // Alt+F4 is left alone here, since it is the system's shortcut for closing a window.
      if (!Shift.Contains(ssAlt)) HidePopup(this, pcrToggle);
      break;
    case VK_INSERT:
      if (Shift == TShiftState{ssShift}) PasteFromClipboard();
      else if (Shift == TShiftState{ssCtrl}) CopyToClipboard();
      break;
    default: break;
  }
}

// The base class handles the key before the popup is asked to close, so an accepting close comes
// after the calculator has had its turn at the equals sign.
void TcxPopupCalculator::KeyPress(char& Key) {
  TcxCustomCalculator::KeyPress(Key);
  if (Key == '=' && Edit && Edit->ActiveCalcProperties()->GetQuickClose()) HidePopup(this, pcrAccept);
}

// ---------------------------------------------------------------------------
// Assigned values

void TcxCalcEditPropertiesValues::Published(TPublished<TcxCalcEditPropertiesValues>& P) {
  P.Property("Precision", &TcxCalcEditPropertiesValues::GetPrecision, &TcxCalcEditPropertiesValues::SetPrecision)
      .Stored(false);
}

// This flag says whether a precision was set explicitly; the number itself is kept in the
// properties object. A change of the flag notifies the owning properties, if there are any.
void TcxCalcEditPropertiesValues::SetPrecision(bool Value) {
  if (Value == FPrecision) return;
  FPrecision = Value;
  if (Properties()) Properties()->Changed();
}

// A source of another class leaves the precision flag untouched. The flag is copied directly
// instead of through the setter, inside the update bracket, so it raises no notification of its
// own.
void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCalcEditPropertiesValues*>(Source);
  BeginUpdate();
  TcxTextEditPropertiesValues::Assign(Source);
  if (S) FPrecision = S->FPrecision;
  EndUpdate();
}

void TcxCalcEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  FPrecision = false;
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  ReplaceAssignedValues();
  BeepOnError = true;
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  AssignKind<TcxCustomPopupEditProperties>(this, Source, [this](TcxCustomCalcEditProperties& S) {
    BeepOnError = S.BeepOnError;
    // The flag is cleared first so that a source without an explicit precision removes ours too.
    // If we had 10 and the source has none, GetPrecision goes back to the provider's default or
    // 15.
    CalcValues()->SetPrecision(false);
    if (S.CalcValues()->GetPrecision()) SetPrecision(S.FPrecision);
    FQuickClose = S.FQuickClose;
    FScientificFormat = S.FScientificFormat;
    FUseThousandSeparator = S.FUseThousandSeparator;
  });
}

void TcxCustomCalcEditProperties::SetBeepOnError(bool Value) {
  if (Value == BeepOnError) return;
  BeepOnError = Value;
  Changed();
}

// An explicit precision wins, then the provider's default, then 15. Results outside 0 to 15 become
// 15: both 16 and -1 give 15. Zero is passed on, and PrepareDisplayValue treats it as 15 digits.
Byte TcxCustomCalcEditProperties::GetPrecision() const {
  int P = 15;
  if (CalcValues()->GetPrecision())
    P = FPrecision;
  else if (IcxEditDefaultValuesProvider* D = GetDefaultValuesProvider())
    P = D->DefaultPrecision();
  // The engine carries no more than 15 significant digits.
  return Byte(P >= 16 || P < 0 ? 15 : P);
}

void TcxCustomCalcEditProperties::SetPrecision(Byte Value) {
  // An equal number is skipped only if it was already explicit. Setting the value the field
  // happens to hold still has to raise the flag, or the default would continue to apply.
  if (CalcValues()->GetPrecision() && Value == FPrecision) return;
  FPrecision = Value;
  CalcValues()->SetPrecision(true);  // calls Changed
}

void TcxCustomCalcEditProperties::SetQuickClose(bool Value) { SetAndChange(FQuickClose, Value); }

void TcxCustomCalcEditProperties::SetScientificFormat(bool Value) { SetAndChange(FScientificFormat, Value); }

void TcxCustomCalcEditProperties::SetUseThousandSeparator(bool Value) { SetAndChange(FUseThousandSeparator, Value); }

// Blank text is a valid entry and yields Null, not 0. Text that cannot be read also leaves Null
// but returns false, so the result is what separates the two.
bool TcxCustomCalcEditProperties::TextToEditValue(const AnsiString& AText, Variant& AValue) const {
  // Separators are removed under the same condition that PrepareDisplayValue inserts them, so
  // displayed text can be read back: with a comma as separator, 1,234.5 is parsed as 1234.5.
  const AnsiString S = FUseThousandSeparator && !FScientificFormat ? WithoutThousandSeparators(AText) : AText;
  AValue = Null();
  if (Trim(S).empty()) return true;
  double D = 0;
  if (S.size() > 400 || !TryStrToFloat(Trim(S), D) || !std::isfinite(D)) return false;
  AValue = Variant(D);
  return true;
}

// Null, unassigned and empty string values count as comparable. Other strings must parse as a
// number within 400 characters, and the remaining types must be numeric.
bool TcxCustomCalcEditProperties::CanCompareEditValue(const Variant& AValue) const {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return true;
  if (VarType(AValue) != varString) return VarIsNumeric(AValue);
  const AnsiString S = VarToStr(AValue);
  double D = 0;
  return S.empty() || (S.size() <= 400 && TryStrToFloat(S, D));
}

// The provider's format applies only without focus and only while no display format has been set
// explicitly on these properties.
bool TcxCustomCalcEditProperties::UsesProviderFormat(bool AFocused) const {
  if (AFocused || Values()->GetDisplayFormat()) return false;
  IcxEditDefaultValuesProvider* D = GetDefaultValuesProvider();
  return D && D->IsDisplayFormatDefined(true);
}

// Empty values give empty text and unreadable strings are shown unchanged, so bad data stays
// visible. A number gets the display format only when the editor is not focused and a format was
// assigned; otherwise it is written in a plain form that can be edited.
void TcxCustomCalcEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ||
      (VarType(AEditValue) == varString && VarToStr(AEditValue).empty())) {
    ADisplayValue = Variant(AnsiString());
    return;
  }
  double V = 0;
  if (VarType(AEditValue) == varString) {
    if (!TryStrToFloat(Trim(VarToStr(AEditValue)), V)) {
      ADisplayValue = Variant(VarToStr(AEditValue));
      return;
    }
  } else {
    // A variant that refuses conversion to a number is shown as empty text, so the exception does
    // not escape into display code.
    try {
      V = AEditValue.AsDouble();
    } catch (const Exception&) {
      ADisplayValue = Variant(AnsiString());
      return;
    }
  }
  AnsiString Text;
  if (AEditFocused || !Values()->GetDisplayFormat()) {
    const int Digits = GetPrecision() == 0 ? 15 : GetPrecision();
    Text = FloatToStrF(V, FScientificFormat ? ffExponent : ffGeneral, Digits, 0);
    if (FUseThousandSeparator && !FScientificFormat) Text = InsertThousandSeparators(Text);
    if (FScientificFormat) Text = TrimScientificZeros(Text);
  } else {
    Text = FormatFloat(GetDisplayFormat(), V);
  }
  ADisplayValue = Variant(Text);
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // Cleared before the base call, so an error flag left by the caller is not mistaken for a result
  // of this validation.
  AError = false;
  TcxCustomPopupEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCalcEditProperties::Published(TPublished<TcxCalcEditProperties>& P) {
  using C = TcxCalcEditProperties;
  KeepBaseEditSettings(P, TextKindEditSettings({"ImmediatePost"}));
  // The default given here has to agree with the constructor, which sets BeepOnError to true;
  // change both together.
  P.Property("BeepOnError", &C::GetBeepOnError, &C::SetBeepOnError).Default(true);
  P.Property("ButtonGlyph", &C::GetButtonGlyph, &C::SetButtonGlyph).Stored(&C::IsButtonGlyphStored);
  P.Property("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat).Stored(&C::IsDisplayFormatStored);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("Precision", &C::GetPrecision, &C::SetPrecision).Stored(&C::IsPrecisionStored);
  P.Property("QuickClose", &C::GetQuickClose, &C::SetQuickClose).Default(false);
  P.Property("ScientificFormat", &C::GetScientificFormat, &C::SetScientificFormat).Default(false);
  P.Property("UseThousandSeparator", &C::GetUseThousandSeparator, &C::SetUseThousandSeparator).Default(false);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
}

// ---------------------------------------------------------------------------
// The editor

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomPopupEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  // The calculator goes first: nothing it hears may reach a half-gone editor.
  if (FListening) {
    if (TcxFormatController* F = FormatControllerIfCreated()) F->RemoveListener(this);
    FListening = false;
  }
  // The calculator is cut off from the editor, and the properties from the calculator, before the
  // delete. From then on the calculator's text hooks find no editor, and the properties hold no
  // pointer to a freed control.
  if (FCalculator) FCalculator->Edit = nullptr;
  if (GetProperties()) static_cast<TcxCustomPopupEditProperties*>(GetProperties())->SetPopupControl(nullptr);
  delete FCalculator;
  FCalculator = nullptr;
}

// Called by both this class's constructor and TcxCalcEdit's, so each step must stand repetition.
// The calculator and the listener are made once, while the parent and the popup control are set
// again every time because the popup window may be a new one.
void TcxCustomCalcEdit::InitializeEdit() {
  // A popup window made anew frees the children left in the old one.
  if (FCalculator) FCalculator->SetParent(nullptr);
  TcxCustomPopupEdit::InitializeEdit();
  if (!FCalculator) {
    // The starting value is set only along with the first calculator; a later run must not reset a
    // value already entered.
    SetEditValue(Variant(0.0));
    // Created without an owner component, so the destructor of the editor has to delete it.
    FCalculator = new TcxPopupCalculator(nullptr);
    FCalculator->Edit = this;
    FCalculator->OnHidePopup = TcxHidePopupEvent(this, &TcxCustomCalcEdit::CalculatorHidePopup);
  }
  if (!FListening) {
    FormatControllerInstance()->AddListener(this);
    FListening = true;
  }
  FCalculator->SetParent(PopupWindow());
  if (auto* P = dynamic_cast<TcxCustomPopupEditProperties*>(GetProperties())) P->SetPopupControl(FCalculator);
}

// The request comes from inside the calculator's own key handling, so the close is deferred until
// that code has returned.
void TcxCustomCalcEdit::CalculatorHidePopup(TObject*, Byte AReason) { ClosePopupDeferred(AReason); }

void TcxCustomCalcEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  PopupWindow()->SetOwnMessageLoop(false);
}

// The popup edits the value, so it stays shut when the properties are read-only or the binding has
// no data available.
bool TcxCustomCalcEdit::CanDropDown() const {
  return !ActiveCalcProperties()->GetReadOnly() && DataBinding() && DataBinding()->IsDataAvailable();
}

void TcxCustomCalcEdit::DoInitPopup() {
  TcxCustomPopupEdit::DoInitPopup();
  // Set again after the base step, so that the calculator is the popup's control whatever that
  // step left there.
  ActivePopupProperties()->SetPopupControl(FCalculator);
}

void TcxCustomCalcEdit::SetupPopupWindow() {
  // Taken before the calculator can write to the editor; RestoreValueAfterError needs the value as
  // it stood at opening.
  FValueAtPopup = GetEditValue();
  TcxCustomPopupEdit::SetupPopupWindow();
  FCalculator->HandleNeeded();
  // The size follows the editor's font (measured once the window exists).
  FCalculator->SetAutoFontSize(false);
  if (ActiveStyle()) FCalculator->GetFont()->Assign(ActiveStyle()->GetFont());
  FCalculator->Relayout();
}

void TcxCustomCalcEdit::PopupWindowShowed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShowed(Sender);
  if (FCalculator) FCalculator->ResetKeyButton();
}

// The error is recognized by comparing the editor's text with the resource string, so the
// calculator has to show exactly that string. Once the value is restored the text no longer
// matches, and a second call does nothing.
void TcxCustomCalcEdit::RestoreValueAfterError() {
  // A failed calculation leaves the value the popup found, not a made-up 0.
  if (GetText() == cxGetResourceString(cxSEditError)) SetEditValueFromUser(FValueAtPopup);
}

void TcxCustomCalcEdit::CloseUp(Byte AReason) {
  // Before an accepting close reads the text as the new value.
  RestoreValueAfterError();
  TcxCustomPopupEdit::CloseUp(AReason);
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  RestoreValueAfterError();
  if (ActiveProperties()->AutoSelect)
    SelectAll();
  else
    SetSelStart(Integer(GetText().size()));
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
}

// Skipped for a change that the properties raise while handling a format change; a null sender is
// let through regardless. The base call can come before the inner edit or calculator exists, hence
// the second test.
void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  if (Sender && ActiveCalcProperties()->InFormatChange()) return;
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  if (IsInnerEditMissing() || !FCalculator) return;
  FCalculator->BeepOnError = ActiveCalcProperties()->GetBeepOnError();
  FCalculator->Precision = ActiveCalcProperties()->GetPrecision();
  ActivePopupProperties()->SetPopupControl(FCalculator);
}

void TcxCustomCalcEdit::DoEnter() {
  RefreshDisplayFromEditValue();
  TcxCustomPopupEdit::DoEnter();
}

// Called through the listener registered in InitializeEdit. The value stays the same, but its text
// contains separators that may have changed and has to be built again.
void TcxCustomCalcEdit::FormatChanged() {
  if (DataBinding()) DataBinding()->UpdateDisplayValue();
}

// The display is rebuilt after the base class has processed the exit, because PrepareDisplayValue
// applies the display format only to an editor without focus.
void TcxCustomCalcEdit::DoExit() {
  TcxCustomPopupEdit::DoExit();
  if (DataBinding()) DataBinding()->UpdateDisplayValue();
}

// Pasting goes through the calculator, the same route as Shift+Insert in the popup, but only after
// DoEditing has agreed to a change.
void TcxCustomCalcEdit::PasteFromClipboard() {
  if (DoEditing() && FCalculator) FCalculator->PasteFromClipboard();
}

void TcxCustomCalcEdit::DoEditKeyPress(char& Key) {
  // Both marks become the decimal separator before the check below, which accepts no other mark.
  // Where the separator is a comma, typing 1.5 enters 1,5; a thousand separator cannot be typed.
  if (Key == '.' || Key == ',') Key = FormatSettings().DecimalSeparator;
  if (Byte(Key) >= 32 && !IsValidChar(Key)) {
    if (ActiveCalcProperties()->GetBeepOnError()) MessageBeep(0);
    Key = 0;
    return;
  }
  TcxCustomPopupEdit::DoEditKeyPress(Key);
}

// Judges a character by the text it would produce, not by itself. With 12 in the field, a minus
// typed at the start gives -12 and is accepted, while one typed between the digits gives 1-2 and
// is refused. Control characters are left to the base class.
bool TcxCustomCalcEdit::IsValidChar(char AChar) const {
  if (Byte(AChar) < 32) return TcxCustomPopupEdit::IsValidChar(AChar);
  const char Sep = FormatSettings().DecimalSeparator;
  const bool Numeric =
      (AChar >= '0' && AChar <= '9') || AChar == '+' || AChar == '-' || AChar == Sep || AChar == 'e' || AChar == 'E';
  if (!Numeric) return false;
  const AnsiString Text = GetText();
  // Start and length are clamped because replace throws if the start lies beyond the text. With
  // five characters, a start of 3 and a length of 10, only 2 are replaced.
  const size_t Start = std::min<size_t>(size_t(std::max(GetSelStart(), 0)), Text.size());
  const size_t Length = std::min<size_t>(size_t(std::max(GetSelLength(), 0)), Text.size() - Start);
  AnsiString Next = Text;
  Next.replace(Start, Length, 1, AChar);
  // A lone minus is not yet a number but has to be allowed, or a negative number could not be
  // typed from its first character.
  if (Next == "-") return true;
  double D = 0;
  return TryTextToCalcValue(Next, D);
}

// The parser's result is not passed on: unreadable text arrives as Null, just as blank text does.
void TcxCustomCalcEdit::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  ActiveCalcProperties()->TextToEditValue(VarToStr(ADisplayValue), AEditValue);
}

void TcxCustomCalcEdit::GetDisplayValueAsEditValue(Variant& AValue) {
  ConvertDisplayValue(Variant(GetText()), AValue, true);
}

// Null, unassigned and empty string values all read as 0, so a caller that must tell an empty
// field from a zero has to look at the edit value instead.
double TcxCustomCalcEdit::GetValue() const {
  const Variant& E = GetEditValue();
  if (VarIsNull(E) || VarIsEmpty(E)) return 0;
  if (VarType(E) == varString) {
    if (VarToStr(E).empty()) return 0;
  }
  return E.AsDouble();
}

void TcxCustomCalcEdit::SetValue(double Value) { SetEditValueFromUser(Variant(Value)); }

TcxCalcEdit::TcxCalcEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomCalcEdit(AOwner, AIsInplace) {
  // Repeats the setup now that the object is a TcxCalcEdit. The calculator from the first run is
  // kept and attached to the current popup window.
  InitializeEdit();
  NewModeForProperties();
}

void TcxCalcEdit::Published(TPublished<TcxCalcEdit>& P) {
  // The value is stored by its own name, not as text.
  PublishEditorProperties(P);
  PublishControlProperties(P);
  P.Property("BiDiMode", &TcxCalcEdit::GetBiDiMode, &TcxCalcEdit::SetBiDiMode).Stored(&TcxCalcEdit::IsBiDiModeStored);
  P.Property("ParentBiDiMode", &TcxCalcEdit::GetParentBiDiMode, &TcxCalcEdit::SetParentBiDiMode).Default(true);
  P.Property("Value", &TcxCalcEdit::GetValue, &TcxCalcEdit::SetValue).Stored(&TcxCalcEdit::IsValueStored);
}

void cxCalcEditInitialization() {
  if (GCalcEditStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxCalcEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryCalcItem));
}

void cxCalcEditFinalization() {
  // The zero test keeps an unmatched call from driving the count negative. After two
  // initializations, the first call here goes from 2 to 1 and returns; the second reaches 0 and
  // removes the class.
  if (GCalcEditStart == 0 || --GCalcEditStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxCalcEditProperties::StaticClass());
}
