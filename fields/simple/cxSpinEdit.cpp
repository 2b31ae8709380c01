/*
 * Edits a number that can be typed, or stepped by up to four buttons, the arrow and page keys and
 * the mouse wheel. Each stepping input ends in DoStep, which reads GetValue, moves the number with
 * SpinStepInt or SpinStepFloat, keeps it in FInternalValue and shows it as text. Typed text goes
 * the other way: FCustomText marks it, and ConvertText parses it, with OnGetValue as the fallback.
 * The properties decide whether values are integers or floats and supply the bounds. Step kinds
 * and button indices are the same numbers: 0 down, 1 up, 2 large down, 3 large up.
 */
#include "fields/simple/cxSpinEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include "controls/base/cxTimer.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "fields/base/cxEditConsts.h"
#include "fields/base/cxEditUtils.h"
#include "fields/text/cxTextEditView.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/UxTheme.h"

namespace {
// Counts initialization calls not yet matched by a finalization, so the class is registered by the
// first and removed by the last.
int GSpinEditStart = 0;
using Wide = __int128;
constexpr Int64 Int64Min = std::numeric_limits<Int64>::min();
constexpr Int64 Int64Max = std::numeric_limits<Int64>::max();

// Casting a floating value outside the target's range to an integer is undefined in C++, so the
// ends are tested before the cast. NaN fails every comparison and needs its own test; it becomes
// 0.
Int64 SaturateToInt64(long double X) {
  if (std::isnan(X)) return 0;
  if (X <= -9223372036854775808.0L) return Int64Min;
  if (X >= 9223372036854775807.0L) return Int64Max;
  return Int64(X);
}

// Rounds half to even, as a value-type cast does, saturating at the ends.
Int64 RoundToInt64(double X) { return SaturateToInt64(std::nearbyint(static_cast<long double>(X))); }

// Infinities end up on the limits and NaN becomes 0, so the result is always finite.
double ClampFloat(long double X) {
  if (std::isnan(X)) return 0;
  return double(std::clamp<long double>(X, -cxSpinMaxFloat, cxSpinMaxFloat));
}
}  // namespace

// ---------------------------------------------------------------------------
// Stepping

namespace {
// A value outside the bounds steps onto the bound it moves toward, or
// wraps to the far one; nullopt while it stays inside, where the caller
// steps it. The bounds come ordered.
template <typename T>
std::optional<bool> StepFromOutside(T AValue, T AMin, T AMax, T AIncrement, int AMode, T& AResult) {
  // With bounds 0 to 10, a value of 15 stepped by -1 gives 10. Stepped by +1 it wraps to 0 in wrap
  // mode; in the other modes the step fails and AResult stays untouched.
  if (AValue < AMin) {
    if (AIncrement > 0) return AResult = AMin, true;
    if (AMode == cxSpinStepWrap) return AResult = AMax, true;
    return false;
  }
  if (AValue > AMax) {
    if (AIncrement < 0) return AResult = AMax, true;
    if (AMode == cxSpinStepWrap) return AResult = AMin, true;
    return false;
  }
  return std::nullopt;
}
}  // namespace

// Returns false when the step is refused, and AResult is then not written. Bounds given in the
// wrong order are swapped first, since every later comparison relies on AMin being the smaller.
bool SpinStepInt(Int64 AValue, Int64 AMin, Int64 AMax, Int64 AIncrement, int AMode, Int64& AResult) {
  if (AMin > AMax) std::swap(AMin, AMax);
  if (auto Outside = StepFromOutside(AValue, AMin, AMax, AIncrement, AMode, AResult)) return *Outside;
  // In 128 bits the distances to the bounds and the sum are exact.
  const Wide Low = Wide(AMin) - AValue, High = Wide(AMax) - AValue, I = AIncrement;
  // Comparing the step with the distances tells whether the sum stays inside. From 8 in 0 to 10,
  // Low is -8 and High is 2, so a step of 5 goes past the top.
  if (Low <= I && I <= High) return AResult = Int64(Wide(AValue) + I), true;
  if (AMode == cxSpinStepFail) return false;
  if (AMode == cxSpinStepClamp) return AResult = I < Low ? AMin : AMax, true;
  // Round the range: once for a step just past a bound, as often as needed
  // for a step longer than the range.
  const Wide Count = Wide(AMax) - AMin + 1;
  // Both bounds belong to the cycle, hence the + 1 in Count. From 8 in 0 to 10 a step of 5 gives
  // 13 % 11 = 2. From 1 a step of -3 gives -2, which C++ keeps negative, so 11 is added to reach
  // 9. The full Int64 range has 2^64 values, a count that only the wide type can hold.
  Wide Offset = (Wide(AValue) - AMin + I) % Count;
  if (Offset < 0) Offset += Count;
  AResult = Int64(Wide(AMin) + Offset);
  return true;
}

bool SpinStepFloat(double AValue, double AMin, double AMax, double AIncrement, int AMode, double& AResult) {
  // NaN compares false with everything and would slip through the tests below, so it is refused at
  // the start.
  if (std::isnan(AValue) || std::isnan(AIncrement)) return false;
  if (AMin > AMax) std::swap(AMin, AMax);
  if (auto Outside = StepFromOutside(AValue, AMin, AMax, AIncrement, AMode, AResult)) return *Outside;
  // Long double holds the differences of any two values within +-1.7e308.
  const long double V = AValue, Low = AMin - V, High = AMax - V, I = AIncrement;
  if (Low <= I && I <= High) return AResult = ClampFloat(V + I), true;
  if (AMode == cxSpinStepFail) return false;
  if (AMode == cxSpinStepClamp) return AResult = I < Low ? AMin : AMax, true;
  // Going from one bound to the other costs one unit, as with integers: from 8 in 0 to 10 a step
  // of 5 gives 0 + 5 - 1 - 2 = 2. An overshoot of less than one unit falls short of the far bound
  // and is clamped onto it: 9.5 stepped by 1 gives -0.5, which becomes 0.
  const long double W = I < Low ? AMax + I + 1 - Low : AMin + I - 1 - High;
  // A step longer than the range lands inside it all the same.
  AResult = double(std::clamp<long double>(W, AMin, AMax));
  return true;
}

// ---------------------------------------------------------------------------
// Buttons and values

void TcxSpinEditButtons::Published(TPublished<TcxSpinEditButtons>& P) {
  using C = TcxSpinEditButtons;
  P.Property("Position", &C::GetPosition, &C::SetPosition).Default(sbpVert);
  P.Property("ShowFastButtons", &C::GetShowFastButtons, &C::SetShowFastButtons).Default(false);
}

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

// The copy goes through the setters, so a real difference reaches the owner's Changed, which adds
// or removes the fast buttons. The update bracket groups the two possible notifications.
void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FOwner->BeginUpdate();
  SetPosition(S->FPosition);
  SetShowFastButtons(S->FShowFastButtons);
  FOwner->EndUpdate();
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition V) {
  if (V == FPosition) return;
  FPosition = V;
  FOwner->Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool V) {
  if (V == FShowFastButtons) return;
  FShowFastButtons = V;
  FOwner->Changed();
}

// FValueType is only a flag here, telling whether a value type was set explicitly. The type itself
// is kept in the properties' own FValueType.
void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) FValueType = S->FValueType;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxSpinEditPropertiesValues::RestoreDefaults() {
  FValueType = false;
  TcxTextEditPropertiesValues::RestoreDefaults();
}

void TcxSpinEditPropertiesValues::SetValueType(bool Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  // An object without properties has nobody to notify, so the flag just changes.
  if (Properties()) Properties()->Changed();
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this)) {
  ReplaceAssignedValues();
  BeginUpdate();
  // Index 0 steps down and index 1 steps up. Changed relies on this starting count of two when it
  // adds or removes the fast pair.
  for (int I = 0; I < 2; ++I) GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkGlyph);
  ValidateOnEnter = true;
  EndUpdate(false);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!S) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomMaskEditProperties::Assign(Source);
  FSpinButtons->Assign(S->FSpinButtons.get());
  FCanEdit = S->FCanEdit;
  FCircular = S->FCircular;
  FIncrement = S->FIncrement;
  FLargeIncrement = S->FLargeIncrement;
  // The type is copied only when the source set it explicitly. Otherwise the source's FValueType
  // is a leftover that its own GetValueType ignores, and copying it would turn a default into a
  // choice.
  if (S->SpinValues()->GetValueType()) SetValueType(S->FValueType);
  FExceptionOnInvalidInput = S->FExceptionOnInvalidInput;
  FUseCtrlIncrement = S->FUseCtrlIncrement;
  OnGetValue = S->OnGetValue;
  Changed();
  EndUpdate();
}

void TcxCustomSpinEditProperties::Changed() {
  // The buttons follow ShowFastButtons: two, or four with the fast pair.
  if (!FSyncingButtons) {
    // The flag keeps a Changed raised by the button edits below from starting the sync again. Only
    // counts of exactly two and four are acted on, so a half-built list in the constructor is left
    // alone.
    FSyncingButtons = true;
    TcxEditButtons* B = GetButtons();
    if (FSpinButtons->GetShowFastButtons() && B->Count() == 2) {
      for (int I = 0; I < 2; ++I) B->AddButton()->SetKind(TcxEditButtonKind::bkGlyph);
    } else if (!FSpinButtons->GetShowFastButtons() && B->Count() == 4) {
      // The higher index goes first, because deleting 2 would move 3 down into its place.
      B->Delete(3);
      B->Delete(2);
    }
    FSyncingButtons = false;
  }
  TcxCustomMaskEditProperties::Changed();
}

// An explicit type wins, then the type suggested by the default values provider, where 0 means
// integer, and without either the editor works with floats.
TcxSpinEditValueType TcxCustomSpinEditProperties::GetValueType() const {
  if (SpinValues()->GetValueType()) return FValueType;
  if (IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider())
    return P->DefaultValueType() == 0 ? vtInt : vtFloat;
  return vtFloat;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType V) {
  // Setting the type that is already in force by default still passes this test, because it turns
  // the default into an explicit choice.
  if (SpinValues()->GetValueType() && V == FValueType) return;
  FValueType = V;
  BeginUpdate();
  // This notifies only when the flag turns on. The Changed call after it covers the case where the
  // flag was already set and just the type differs.
  SpinValues()->SetValueType(true);
  Changed();
  EndUpdate();
}

// Brings a number or boolean to the current value type; strings and nulls come back unchanged, so
// callers must still check what they got. For integers 2.5 becomes 2 and 3.5 becomes 4.
Variant TcxCustomSpinEditProperties::ToValueType(const Variant& AValue) const {
  if (!VarIsNumeric(AValue) && VarType(AValue) != varBoolean) return AValue;
  if (GetValueType() == vtInt) {
    // A 64-bit integer is returned as it is, since a detour through double would lose digits above
    // 2^53.
    if (VarType(AValue) == varInt64) return AValue;
    if (VarType(AValue) == varDouble || VarType(AValue) == varSingle || VarType(AValue) == varCurrency)
      return Variant(RoundToInt64(AValue.AsDouble()));
    return Variant(AValue.AsInt64());
  }
  if (VarType(AValue) == varInt64) return Variant(double(AValue.AsInt64()));
  return Variant(ClampFloat(AValue.AsDouble()));
}

// A bound that is not defined becomes the limit of the value type, so the stepping code always has
// two bounds to work with. Defined bounds are doubles and are rounded for integers: 1.5 becomes 2.
Variant TcxCustomSpinEditProperties::GetMinValueAsValue() const {
  if (IsValueBoundDefined(0))
    return GetValueType() == vtInt ? Variant(RoundToInt64(GetMinValue())) : Variant(ClampFloat(GetMinValue()));
  return GetValueType() == vtInt ? Variant(Int64Min) : Variant(-cxSpinMaxFloat);
}

Variant TcxCustomSpinEditProperties::GetMaxValueAsValue() const {
  if (IsValueBoundDefined(1))
    return GetValueType() == vtInt ? Variant(RoundToInt64(GetMaxValue())) : Variant(ClampFloat(GetMaxValue()));
  return GetValueType() == vtInt ? Variant(Int64Max) : Variant(cxSpinMaxFloat);
}

// Null, unassigned and empty string values become a plain zero, which may lie outside the bounds;
// ClampedZero is the variant that respects them. Other strings pass through unconverted.
Variant TcxCustomSpinEditProperties::PrepareValue(const Variant& AValue) const {
  if (VarIsNull(AValue) || VarIsEmpty(AValue) || (VarType(AValue) == varString && VarToStr(AValue).empty()))
    return ToValueType(Variant(Integer(0)));
  return ToValueType(AValue);
}

// The value closest to zero that the defined bounds allow: 5 for a range of 5 to 10, -5 for -10 to
// -5, and 0 when the range contains it.
Variant TcxCustomSpinEditProperties::ClampedZero() const {
  double Z = 0;
  if (IsValueBoundDefined(0) && Z < GetMinValue()) Z = GetMinValue();
  if (IsValueBoundDefined(1) && Z > GetMaxValue()) Z = GetMaxValue();
  return ToValueType(Variant(Z));
}

// AValue is written only on success, so a caller may keep an earlier value in it. Surrounding
// blanks are ignored, and the minimum and maximum are not checked here. An integer editor refuses
// "12.5" instead of rounding it.
bool TcxCustomSpinEditProperties::TextToValue(const AnsiString& AText, Variant& AValue) const {
  if (GetValueType() == vtInt) {
    Int64 I = 0;
    if (!TryStrToInt64(Trim(AText), I)) return false;
    AValue = Variant(I);
    return true;
  }
  AnsiString S = Trim(AText);
  // A text of this length is no number a person typed; refusing it keeps
  // the parser from working through megabytes of digits.
  if (S.empty() || S.size() > 400) return false;
  double D = 0;
  if (!TryStrToFloat(S, D) || !std::isfinite(D) || std::fabs(D) > cxSpinMaxFloat) return false;
  AValue = Variant(D);
  return true;
}

AnsiString TcxCustomSpinEditProperties::ValueText(const Variant& AValue) const {
  if (VarType(AValue) == varInt64) return IntToStr(AValue.AsInt64());
  if (VarIsNumeric(AValue)) return FloatToStr(AValue.AsDouble());
  return VarToStr(AValue);
}

void TcxCustomSpinEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  // Integers keep every digit (a double holds only 53 bits of them).
  if (VarType(AEditValue) == varInt64 && (AEditFocused || GetDisplayFormat().empty())) {
    // Through a double, 9007199254740993 would be shown as 9007199254740992. An unfocused editor
    // with a display format skips this branch, because the format has to be applied.
    ADisplayValue = Variant(IntToStr(AEditValue.AsInt64()));
    return;
  }
  TcxCustomMaskEditProperties::PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomSpinEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                   bool AIsInplace,
                                                                                   bool AEmptyDisplay) {
  auto D = std::make_unique<TcxSpinEditViewData>(this, AStyle, AIsInplace);
  D->FormatsByProvider = UsesProviderDisplayFormat();
  D->EmptyDisplay = AEmptyDisplay;
  return D;
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomSpinEditProperties::CreateViewInfo() const {
  return std::make_unique<TcxSpinEditViewInfo>();
}

void TcxSpinEditProperties::Published(TPublished<TcxSpinEditProperties>& P) {
  using C = TcxSpinEditProperties;
  KeepBaseEditSettings(P, TextKindEditSettings({"ImmediatePost"}));
  P.Property("CanEdit", &C::GetCanEdit, &C::SetCanEdit).Default(true);
  P.Property("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat).Stored(&C::IsDisplayFormatStored);
  P.Property("EchoMode", &C::GetEchoMode, &C::SetEchoMode).Default(eemNormal);
  P.Property("EditFormat", &C::GetEditFormatText, &C::SetEditFormat).Stored(&C::IsEditFormatStored);
  P.Property("ExceptionOnInvalidInput", &C::GetExceptionOnInvalidInput, &C::SetExceptionOnInvalidInput)
      .Default(false);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("Increment", &C::GetIncrement, &C::SetIncrement).Stored(&C::IsIncrementStored);
  P.Property("LargeIncrement", &C::GetLargeIncrement, &C::SetLargeIncrement).Stored(&C::IsLargeIncrementStored);
  P.Property("MaxValue", &C::GetMaxValue, &C::SetMaxValue).Stored(&C::IsMaxValueStored);
  P.Property("MinValue", &C::GetMinValue, &C::SetMinValue).Stored(&C::IsMinValueStored);
  P.Property("PasswordChar", &C::GetPasswordChar, &C::SetPasswordChar).Default('\0');
  P.Property("SpinButtons", &C::GetSpinButtons, &C::SetSpinButtons);
  P.Property("UseCtrlIncrement", &C::GetUseCtrlIncrement, &C::SetUseCtrlIncrement).Default(false);
  P.Property("UseDisplayFormatWhenEditing", &C::GetUseDisplayFormatWhenEditing, &C::SetUseDisplayFormatWhenEditing)
      .Default(false);
  P.Property("ValueType", &C::GetValueType, &C::SetValueType).Stored(&C::IsValueTypeStored);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
  P.Property("OnGetValue", &C::OnGetValue, &C::OnGetValue);
}

// ---------------------------------------------------------------------------
// View data and view info

void TcxSpinEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                          TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = dynamic_cast<TcxSpinEditViewInfo*>(AViewInfo);
  if (V) {
    V->ButtonsPosition = Spin()->GetSpinButtons()->GetPosition();
    // Cleared before the layout, because ComputeButtonBounds only ever turns it on and an earlier
    // layout may have left it set.
    V->HasSeparator = false;
  }
  // ComputeButtonBounds has no canvas parameter but needs one to measure text, so the canvas is
  // lent through this field for the duration of the inherited call only.
  FCanvas = ACanvas;
  TcxCustomTextEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  FCanvas = nullptr;
  // The spin parts of the visual style, or none at all without it (the
  // button class's theme is not the spin's).
  const bool Themed = SpinThemed();
  const HTHEME Theme = Themed ? GetThemeHandle(totSpin) : nullptr;
  const bool Vert = Spin()->GetSpinButtons()->GetPosition() == sbpVert;
  for (int I = 0; I < AViewInfo->ButtonCount(); ++I) {
    TcxEditButtonViewInfo& B = AViewInfo->Button(I);
    const int Index = B.ButtonIndex < 0 ? I : B.ButtonIndex;
    if (!Theme) {
      // A part of 0 is the sign for DrawButton and DrawContents that the button is not themed.
      B.NativePart = B.NativeState = 0;
      continue;
    }
    // Translates B.State into the numbering of the Windows spin parts: 1 normal, 2 hot, 3 pressed,
    // 4 disabled. The table depends on the order of the button state enumeration.
    static const int States[] = {4, 1, 3, 2};
    // The Windows spin parts are 1 up, 2 down, 3 up horizontal and 4 down horizontal. The upright
    // parts are used only for buttons 0 and 1 in the vertical layout; the fast buttons always take
    // the horizontal ones.
    B.NativePart = Index == 1 || Index == 3 ? (Vert && Index == 1 ? 1 : 3) : (Vert && Index == 0 ? 2 : 4);
    B.NativeState = States[B.State];
    B.PartiallyTransparent = IsThemeBackgroundPartiallyTransparent(Theme, B.NativePart, B.NativeState) != 0;
  }
}

bool TcxSpinEditViewData::SpinThemed() const { return IsNativeStyle() && IsNativeThemeAvailable(true, totSpin); }

void TcxSpinEditViewData::ComputeButtonBounds(TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect& ARect) {
  // Every button is placed when the last one is asked for (they come last
  // first); the calls for the others find them placed.
  const int N = AViewInfo->ButtonCount();
  if (AIndex != N - 1) return;
  auto* V = dynamic_cast<TcxSpinEditViewInfo*>(AViewInfo);
  for (int I = 0; I < N; ++I) AViewInfo->Button(I).Bounds = AViewInfo->Button(I).VisibleBounds = TRect{};
  // The rectangles were emptied just before, so leaving here hides the buttons: DrawButton skips
  // empty bounds.
  if (ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top || N < 2) return;
  const int W = std::max(AViewInfo->Button(N - 1).Width, 1);
  const int Height = ARect.Bottom - ARect.Top;
  const int Side = std::min(W + 2, Height / 2 + 2);
  // The arrow's base is made odd so that its tip falls on a pixel. With W = 16 and a height of 20,
  // Side is 12, A is 5, Arrow is 3 and the unthemed button width H is 9.
  int A = (Side - 1) / 2;
  if (A % 2 == 0) --A;
  A = std::max(A, 1);
  const int Arrow = A / 2 + 1;
  if (V) V->ArrowSize = Arrow;
  const bool Themed = SpinThemed();
  int H = std::max(4 * Arrow - 3, 1);
  if (Themed && FCanvas) {
    // Half the height of a line of text in the editor, rounded up.
    TRect Client, Extent;
    GetClientExtent(Client);
    GetButtonsExtent(Extent);
    FCanvas->AssignFont(Style->GetVisibleFont());
    const int Line = Extent.Top + FCanvas->TextHeight("Zg") + Client.Top + Client.Bottom - Extent.Top -
                     Extent.Bottom - 1;
    H = std::max((Line + 1) / 2, 1);
  }
  // Fast buttons are one and a half times as wide as the horizontal ones, rounded up: 9 gives 14.
  const int F = (3 * H + 1) / 2;
  // Themed buttons leave a pixel between the two for the separator.
  const int Gap = Themed ? 1 : 0;
  // The lambda sees ARect by reference, and ARect shrinks as buttons take their share. A button
  // must therefore be placed before its width is taken off, or its visible part would come out
  // empty.
  auto Place = [&](int AButton, int ALeft, int ATop, int ARight, int ABottom) {
    TcxEditButtonViewInfo& B = AViewInfo->Button(AButton);
    B.Bounds = {ALeft, ATop, ARight, ABottom};
    IntersectRect(&B.VisibleBounds, &B.Bounds, &ARect);
  };
  const TRect Area = ARect;
  const bool Fast = N >= 4;
  const TcxSpinEditButtonsPosition Pos = Spin()->GetSpinButtons()->GetPosition();
  // Buttons are laid from the right edge inward, the fast up button outermost. What is left of
  // ARect at the end is the room for the text.
  if (Fast) {
    Place(3, ARect.Right - F, Area.Top, ARect.Right, Area.Bottom);
    ARect.Right -= F;
  }
  if (Pos == sbpVert) {
    // Up sits above down. With a height of 21 and a gap of 1 both get 10 rows and row 10 stays
    // free for the separator; without the gap the odd row goes to the lower button.
    const int Mid = Area.Top + (Height - Gap) / 2;
    Place(1, ARect.Right - W, Area.Top, ARect.Right, Mid);
    Place(0, ARect.Right - W, Mid + Gap, ARect.Right, Area.Bottom);
    ARect.Right -= W;
  } else {
    Place(1, ARect.Right - H, Area.Top, ARect.Right, Area.Bottom);
    ARect.Right -= H + Gap;
  }
  if (Pos == sbpHorzLeftRight) {
    if (Fast) {
      Place(2, ARect.Left, Area.Top, ARect.Left + F, Area.Bottom);
      ARect.Left += F;
    }
    Place(0, ARect.Left, Area.Top, ARect.Left + H, Area.Bottom);
    ARect.Left += H;
    // These buttons stand to the left of the text, unlike the buttons in the other layouts, and
    // are marked so.
    AViewInfo->Button(0).LeftAlignment = true;
    if (Fast) AViewInfo->Button(2).LeftAlignment = true;
  } else {
    if (Pos == sbpHorzRight) {
      Place(0, ARect.Right - H, Area.Top, ARect.Right, Area.Bottom);
      ARect.Right -= H;
    }
    if (Fast) {
      Place(2, ARect.Right - F, Area.Top, ARect.Right, Area.Bottom);
      ARect.Right -= F;
    }
  }
  // In an editor narrower than its buttons the text area would get a negative width; it becomes
  // empty instead.
  if (ARect.Right < ARect.Left) ARect.Right = ARect.Left;
  // The line runs through the pixel left free by Gap. With the buttons at opposite ends of the
  // editor there is no common edge, hence no separator.
  if (V && Themed && Pos != sbpHorzLeftRight) {
    const TRect& B0 = AViewInfo->Button(0).Bounds;
    const TRect& B1 = AViewInfo->Button(1).Bounds;
    if (Pos == sbpHorzRight) {
      V->SeparatorFrom = {B0.Right, B0.Top};
      V->SeparatorTo = {B0.Right, B0.Bottom - 1};
    } else {
      V->SeparatorFrom = {B1.Left, B1.Bottom};
      V->SeparatorTo = {B1.Right - 1, B1.Bottom};
    }
    V->HasSeparator = true;
  }
}

void TcxSpinEditViewInfo::DrawContents(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::DrawContents(ACanvas);
  if (!HasSeparator || ButtonCount() < 2 || Button(0).NativePart == 0) return;
  // The end points belong to the line while a rectangle's right and bottom do not, so 1 is added:
  // a line from (50, 0) to (50, 19) becomes a rectangle 1 wide and 20 high. It is clipped to the
  // border rectangle before filling.
  TRect Line{std::min(SeparatorFrom.X, SeparatorTo.X), std::min(SeparatorFrom.Y, SeparatorTo.Y),
             std::max(SeparatorFrom.X, SeparatorTo.X) + 1, std::max(SeparatorFrom.Y, SeparatorTo.Y) + 1};
  if (IntersectRect(&Line, &Line, &BorderRect)) ACanvas->FillRect(Line, BackgroundColor);
}

namespace {
// The sides of a hot-flat button drawn in the shadow colour (the others
// take the face colour), so that neighbouring buttons share one line:
// 1 left, 2 top, 4 right, 8 bottom.
int HotFlatShadowSides(int AKind) {
  switch (AKind) {
    case 0: return 1 | 2 | 8;
    case 2:
    case 4: return 2 | 4 | 8;
    case 5: return 4 | 8;
    case 7: return 1 | 4 | 8;
    default: return 1 | 2 | 4 | 8;
  }
}

// The hot-flat frame kind of a button by the buttons' position and count.
int HotFlatFrameKind(TcxSpinEditButtonsPosition APosition, int AIndex, int ACount) {
  // Rows are chosen by the numeric value of the position and columns by the button index, so the
  // tables depend on the enumeration's order. Position 2 with two buttons gives button 0 kind 7,
  // which leaves its top side in the face colour, and button 1 kind 6 with all four sides in
  // shadow; the line between them is then drawn once.
  static const int Two[3][2] = {{1, 3}, {3, 2}, {7, 6}};
  static const int Four[3][4] = {{1, 3, 0, 2}, {2, 2, 3, 2}, {5, 4, 3, 2}};
  const int P = std::clamp(int(APosition), 0, 2);
  if (ACount >= 4) return AIndex >= 0 && AIndex < 4 ? Four[P][AIndex] : 0;
  return AIndex >= 0 && AIndex < 2 ? Two[P][AIndex] : 0;
}

// The sides a hot or pressed flat button draws so that neighbours share
// one line: 1 left, 2 top, 4 right, 8 bottom (DrawButtonLines' bits).
int FlatFrameSides(int AKind, bool AAtLeftEdge) {
  switch (AKind) {
    case 0: return 4;
    case 1: return AAtLeftEdge ? 4 : 1 | 4;
    case 2: return 1;
    case 3: return 1 | 4 | 8;
    case 4: return 1 | 2 | 4;
    // The left side is left out where the button already touches the editor's left border, which
    // would otherwise be doubled.
    case 5: return 8 | (AAtLeftEdge ? 0 : 1);
    case 6: return 2 | (AAtLeftEdge ? 0 : 1);
    default: return 0;
  }
}

// The frame kind of a button by the buttons' position and count.
int FlatFrameKind(TcxSpinEditButtonsPosition APosition, int AIndex, int ACount) {
  // Indexed like the hot-flat tables, but the kinds have their own meaning in FlatFrameSides.
  // Position 2 with two buttons gives button 0 kind 6, top and left, and button 1 kind 5, bottom
  // and left.
  static const int Two[3][2] = {{0, 2}, {1, 2}, {6, 5}};
  static const int Four[3][4] = {{1, 1, 0, 2}, {1, 1, 1, 2}, {4, 3, 1, 2}};
  const int P = std::clamp(int(APosition), 0, 2);
  if (ACount >= 4) return AIndex >= 0 && AIndex < 4 ? Four[P][AIndex] : 0;
  return AIndex >= 0 && AIndex < 2 ? Two[P][AIndex] : 0;
}
}  // namespace

// Picks one of four ways to paint the background: visual style, hot-flat, flat, or the inherited
// button. A themed button is finished after its background; the other three go on to the arrow at
// the end.
void TcxSpinEditViewInfo::DrawButton(TcxCanvas* ACanvas, int AIndex) {
  TcxEditButtonViewInfo& B = Button(AIndex);
  if (B.Bounds.Right <= B.Bounds.Left || B.Bounds.Bottom <= B.Bounds.Top) return;
  const int Index = B.ButtonIndex < 0 ? AIndex : B.ButtonIndex;
  const bool Flat = (B.Style == TcxEditButtonStyle::btsUltraFlat || B.Style == TcxEditButtonStyle::btsOffice11) &&
                    B.NativeState == 0;
  TRect Inner = B.Bounds;
  InflateRect(&Inner, -1, -1);
  // If no theme handle can be had at this point, the nonzero NativeState keeps both flat branches
  // out and the inherited button is drawn.
  if (B.NativePart != 0) {
    // The part draws its own arrow.
    if (HTHEME T = GetThemeHandle(totSpin)) {
      DrawThemeBackground(T, ACanvas->GetDC(), B.NativePart, B.NativeState, &B.Bounds, nullptr);
      return;
    }
  }
  TColor ArrowColor = clBtnText;
  if (B.Style == TcxEditButtonStyle::btsHotFlat && B.NativeState == 0) {
    static const TColor FaceByState[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
    const TColor Face = FaceByState[B.State];
    // The face is dark in these two states, so the arrow turns light to stay visible.
    if (B.State == ebvsPressed || B.State == ebvsHot) ArrowColor = clBtnHighlight;
    const int Count = ButtonCount() >= 4 ? 4 : 2;
    const int Shadow = HotFlatShadowSides(HotFlatFrameKind(ButtonsPosition, Index, Count));
    // Face sides first: a shadow side owns the corners it shares.
    for (const bool InShadow : {false, true})
      for (const int Bit : {1, 2, 4, 8}) {
        if (bool(Shadow & Bit) != InShadow) continue;
        TRect Line = B.Bounds;
        if (Bit == 1) Line.Right = Line.Left + 1;
        if (Bit == 2) Line.Bottom = Line.Top + 1;
        if (Bit == 4) Line.Left = Line.Right - 1;
        if (Bit == 8) Line.Top = Line.Bottom - 1;
        ACanvas->FillRect(Line, InShadow ? clBtnShadow : Face);
      }
    // A custom draw handler gets the first chance, and the face is filled only when it declines.
    if (!CustomDrawButtonBackground(ACanvas, Inner, AIndex)) ACanvas->FillRect(Inner, Face);
  } else if (Flat) {
    const bool Office = B.Style == TcxEditButtonStyle::btsOffice11;
    const TColor L = GetHighlightBorderColor(Office);
    TColor F;
    if (B.State == ebvsDisabled)
      F = clBtnFace;
    else if (B.State == ebvsNormal)
      F = Office ? Office11ButtonNormalFaceColor() : clBtnFace;
    else
      F = GetEditLookAndFeelPainter(false, Office ? lfOffice11 : lfUltraFlat)
              ->ButtonFaceColor(B.State == ebvsPressed ? cxbsPressed : cxbsHot);
    const bool Quiet = B.State == ebvsDisabled || B.State == ebvsNormal;
    TRect Content = B.Bounds;
    if (Quiet || (B.IsInplace && !(PaintOptions & 4))) {
      // A quiet button gets a frame in the background colour, which makes it look frameless. On a
      // transparent editor even that is skipped, so that what lies behind shows through.
      if (!Quiet || !Transparent) ACanvas->FrameSides(B.Bounds, Quiet ? BackgroundColor : L, 1);
      Content = Inner;
    } else {
      const int Count = ButtonCount() >= 4 ? 4 : 2;
      const bool AtLeftEdge = B.Bounds.Left <= BorderRect.Left;
      DrawButtonLines(ACanvas, Content, FlatFrameSides(FlatFrameKind(ButtonsPosition, Index, Count), AtLeftEdge), L);
    }
    if (!CustomDrawButtonBackground(ACanvas, Content, AIndex)) ACanvas->FillRect(Content, F);
  } else {
    TcxCustomTextEditViewInfo::DrawButton(ACanvas, AIndex);
  }
  int Dir;
  // Fast buttons point sideways in every layout; only buttons 0 and 1 turn to down and up when
  // they are stacked.
  if (Index >= 2)
    Dir = Index == 2 ? cxadLeft : cxadRight;
  else if (ButtonsPosition == sbpVert)
    Dir = Index == 0 ? cxadDown : cxadUp;
  else
    Dir = Index == 0 ? cxadLeft : cxadRight;
  const bool Pressed = B.State == ebvsPressed;
  const int Count = Index >= 2 ? 1 : 0;
  if (B.State == ebvsDisabled) {
    // A light copy one pixel down and right, with the shadow-coloured arrow drawn over it, gives
    // the engraved look of a disabled button. The order matters, as the second arrow must cover
    // the first.
    TRect S = Inner;
    OffsetRect(&S, 1, 1);
    DrawArrows(ACanvas, ArrowSize, S, Dir, Count, false, clBtnHighlight);
    DrawArrows(ACanvas, ArrowSize, Inner, Dir, Count, false, clBtnShadow);
  } else {
    DrawArrows(ACanvas, ArrowSize, Inner, Dir, Count, Pressed, ArrowColor);
  }
}

// ---------------------------------------------------------------------------
// The control

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomMaskEdit(AOwner, AIsInplace) {
  // While the base constructor runs, virtual calls do not reach this class, so the view info is
  // created again here. The value comes last because ClampedZero needs the properties in place.
  RecreateViewInfo();
  InitializeEdit();
  NewModeForProperties();
  FInternalValue = SpinProperties()->ClampedZero();
  SetEditValue(FInternalValue);
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() { FTimer.reset(); }

std::unique_ptr<TcxCustomEditViewData> TcxCustomSpinEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> D = TcxCustomMaskEdit::CreateViewData();
  // FPressedState is the step kind held down by a key plus one, with 0 for none, so that button 0
  // can be told apart from no button.
  if (auto* S = dynamic_cast<TcxSpinEditViewData*>(D.get())) S->PressedState = FPressedState;
  return D;
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomSpinEdit::CreateViewInfo() const {
  return std::make_unique<TcxSpinEditViewInfo>();
}

// Kinds 2 and 3 take the large increment, and the even kinds negate it. An integer editor rounds
// the increment as it does values, so 2.5 steps by 2.
Variant TcxCustomSpinEdit::GetIncrement(int AKind) const {
  TcxCustomSpinEditProperties* P = SpinProperties();
  const double D = AKind >= 2 ? P->GetLargeIncrement() : P->GetIncrement();
  const bool Negative = AKind == 0 || AKind == 2;
  if (P->GetValueType() == vtInt) {
    Int64 I = RoundToInt64(D);
    // -Int64Min does not exist: the largest negative step stands in.
    if (Negative) I = I == Int64Min ? Int64Max : -I;
    return Variant(I);
  }
  return Variant(Negative ? -ClampFloat(D) : ClampFloat(D));
}

bool TcxCustomSpinEdit::ConvertText(const AnsiString& AText, Variant& AValue, AnsiString& AErrorText, bool ARaise) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  if (AText.empty()) {
    IcxEditDefaultValuesProvider* D = P->GetDefaultValuesProvider();
    // Empty text means no value, unless the provider fixes the value type; then the zero nearest
    // to the bounds takes its place.
    AValue = D && D->IsValueTypeFixed() ? P->ClampedZero() : Null();
    return true;
  }
  bool Error = !P->TextToValue(AText, AValue);
  if (Error) {
    // OnGetValue is user code and may destroy the editor. The guard is asked after each call,
    // before any member is touched again.
    TcxObjectLinkGuard Alive(this);
    // The editor's own properties come first, then the active ones, which may be another object.
    // When both are the same, the break below keeps the handler from running twice. A handler
    // accepts the text by setting AValue and clearing Error.
    for (TcxCustomEditProperties* Q : {static_cast<TcxCustomEditProperties*>(TcxCustomEdit::GetProperties()),
                                       ActiveProperties()}) {
      auto* S = static_cast<TcxCustomSpinEditProperties*>(Q);
      if (!S->OnGetValue.Assigned()) continue;
      try {
        S->OnGetValue(this, AText, AValue, Error, AErrorText);
      } catch (const Exception& E) {
        if (ARaise) throw Exception(E.Message());
        AErrorText = E.Message();
        Error = true;
      }
      if (!Alive.Alive()) return false;
      if (Q == ActiveProperties()) break;
    }
  }
  if (Error) {
    if (AErrorText.empty()) AErrorText = cxGetResourceString(cxSEditInvalidNumericValue);
    // The message is passed on only if the properties ask for exceptions; otherwise the failure
    // stays silent and the last known number replaces the text.
    if (!P->GetExceptionOnInvalidInput()) AErrorText = AnsiString();
    if (ARaise && P->GetExceptionOnInvalidInput()) throw Exception(AErrorText);
    AValue = FInternalValue;
    return false;
  }
  // A handler may return any kind of number, so the result is brought to the editor's type here.
  AValue = P->ToValueType(AValue);
  return true;
}

// Chooses among three sources: the typed text while the focused editor holds one, FInternalValue
// when its text came from a step or refresh, and the edit value without focus. Typed text that
// gives no number, including empty text, counts as zero.
Variant TcxCustomSpinEdit::GetValue() const {
  TcxCustomSpinEditProperties* P = SpinProperties();
  if (Focused() && FCustomText) {
    Variant V;
    AnsiString Err;
    AnsiString T;
    // The text is parsed afresh on each call, which can run OnGetValue handlers; that is why the
    // const has to be cast away.
    GetCurrentDisplayText(T);
    if (!const_cast<TcxCustomSpinEdit*>(this)->ConvertText(T, V, Err, false) || !VarIsNumeric(V))
      return P->ToValueType(Variant(Integer(0)));
    return V;
  }
  if (Focused()) return P->ToValueType(FInternalValue);
  const Variant& E = GetEditValue();
  if (VarIsNumeric(E)) return P->ToValueType(E);
  if (VarType(E) == varString) {
    Variant V;
    if (P->TextToValue(VarToStr(E), V)) return P->ToValueType(V);
  }
  return P->ClampedZero();
}

// Values that are not numeric are ignored, null included, and the bounds are not applied.
// FInternalValue is set first so that handlers called during the change already read the new
// number through GetValue.
void TcxCustomSpinEdit::SetValue(const Variant& AValue) {
  if (!VarIsNumeric(AValue)) return;
  const Variant V = SpinProperties()->PrepareValue(AValue);
  FInternalValue = V;
  SetEditValueFromUser(V);
}

AnsiString TcxCustomSpinEdit::GetValueDisplayText(const Variant& AValue) {
  Variant D;
  SpinProperties()->PrepareDisplayValue(AValue, D, true);
  return VarToStr(D);
}

bool TcxCustomSpinEdit::IsValueStored() const {
  const Variant V = GetValue();
  return VarType(V) == varInt64 ? V.AsInt64() != 0 : V.AsDouble() != 0;
}

// Returns true only if the shown text changed. A step that clamps onto the bound already shown
// returns false and does not mark the editor as modified.
bool TcxCustomSpinEdit::DoStep(int AKind) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  TcxObjectLinkGuard Alive(this);
  // Change events stay locked for the whole step. Every way out must unlock them again, except
  // when the editor was destroyed in between, as there is then nothing left to unlock.
  LockChangeEvents(true);
  bool Changed = false;
  try {
    if (!DoEditing()) {
      if (Alive.Alive()) LockChangeEvents(false);
      return false;
    }
    const Variant V = GetValue(), Min = P->GetMinValueAsValue(), Max = P->GetMaxValueAsValue();
    const Variant I = GetIncrement(AKind);
    const int Mode = P->GetStepMode();
    Variant NewValue;
    bool Ok;
    if (P->GetValueType() == vtInt) {
      Int64 R = 0;
      Ok = SpinStepInt(V.AsInt64(), Min.AsInt64(), Max.AsInt64(), I.AsInt64(), Mode, R);
      NewValue = Variant(R);
    } else {
      double R = 0;
      Ok = SpinStepFloat(V.AsDouble(), Min.AsDouble(), Max.AsDouble(), I.AsDouble(), Mode, R);
      NewValue = Variant(R);
    }
    if (Ok) {
      AnsiString Before;
      GetCurrentDisplayText(Before);
      const int SelStart = GetSelStart(), SelLength = GetSelLength();
      FInternalValue = NewValue;
      const bool SavedUser = FUserAction;
      // Makes the text change count as the user's, with the previous state put back afterwards.
      FUserAction = true;
      SetInnerEditDisplayValue(Variant(GetValueDisplayText(NewValue)));
      if (!Alive.Alive()) return false;
      FUserAction = SavedUser;
      // The text now comes from FInternalValue, so GetValue must read that number and not parse
      // the text, which may show fewer digits.
      FCustomText = false;
      AnsiString After;
      GetCurrentDisplayText(After);
      if (After != Before) {
        Changed = true;
        SetModifiedAfterEnter(true);
        if (P->KeepsSelectionOnStep()) {
          SetSelStart(SelStart);
          SetSelLength(SelLength);
        } else {
          SetSelStart(int(After.size()));
        }
        // With ImmediatePost each step is posted at once if it validates. The text is then rebuilt
        // from the edit value, as posting may have altered it.
        if (P->ImmediatePost && IsInEditMode() && ValidateEdit(true)) {
          if (!Alive.Alive()) return false;
          PostEditValue(false);
          if (!Alive.Alive()) return false;
          DisplayFromEditValue();
        }
      }
    }
  } catch (...) {
    if (Alive.Alive()) LockChangeEvents(false);
    throw;
  }
  if (Alive.Alive()) LockChangeEvents(false);
  return Changed;
}

void TcxCustomSpinEdit::DoButtonDown(int AIndex) {
  // A button already held by a key blocks the mouse, so two repeats cannot run together.
  if (FPressedState != 0 || AIndex < 0 || AIndex > 3) return;
  TcxObjectLinkGuard Alive(this);
  DoStep(AIndex);
  if (!Alive.Alive()) return;
  // Checked after the step because its handlers may have changed the state. Without the right to
  // edit, no repeat is started.
  if (SpinProperties()->GetReadOnly() || !DataBinding()->IsDataAvailable()) return;
  FTimerKind = AIndex;
  FTimer = std::make_unique<TcxTimer>();
  FTimer->SetInterval(400);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomSpinEdit::TimerTick));
}

void TcxCustomSpinEdit::DoButtonUp(int) { StopSpinning(); }

void TcxCustomSpinEdit::TimerTick(TObject*) {
  if (!FTimer) return;
  // The first tick comes after 400 ms, to tell a click from a hold; from then on the steps follow
  // every 100 ms.
  if (FTimer->GetInterval() != 100) FTimer->SetInterval(100);
  // The button still pressed: by the mouse, or by a key.
  int Kind = FPressedState > 0 ? FPressedState - 1 : -1;
  if (Kind < 0) {
    TcxCustomEditViewInfo* V = EditViewInfo();
    // If the view reports no pressed button, the tick makes no step but the timer keeps running
    // until StopSpinning.
    if (V->PressedButton >= 0 && V->PressedButton < V->ButtonCount())
      Kind = V->Button(V->PressedButton).ButtonIndex;
  }
  if (Kind >= 0) DoStep(Kind);
}

// May be called when nothing is spinning. The repaint is needed only for a button held by a key,
// which the view shows through FPressedState.
void TcxCustomSpinEdit::StopSpinning() {
  const bool Was = FPressedState != 0;
  FPressedState = 0;
  FTimerKind = -1;
  FTimer.reset();
  if (GetMouseCapture()) SetMouseCapture(false);
  if (Was) {
    RefreshStateAtCursor(false);
    Invalidate();
  }
}

void TcxCustomSpinEdit::PressByKey(int AKind) {
  // Once the user has modified the value, permission to edit has already been given and is not
  // asked for again.
  if (!GetModifiedAfterEnter() && !DoEditing()) return;
  FPressedState = AKind + 1;
  RefreshStateAtCursor(false);
  Invalidate();
  if (GetMouseCapture()) SetMouseCapture(false);
  // No timer is started here: the keyboard's own repeat sends further key-down messages, and each
  // one makes a step.
  DoStep(AKind);
}

void TcxCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomSpinEditProperties* P = SpinProperties();
  const bool SpinKey = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
  // With UseCtrlIncrement the plain arrow and page keys go on to the inherited handling and step
  // only together with Ctrl. Alt combinations never step.
  if (SpinKey && (!P->GetUseCtrlIncrement() || Shift.Contains(ssCtrl)) && !Shift.Contains(ssAlt)) {
    const int Kind = Key == VK_UP ? 1 : Key == VK_DOWN ? 0 : Key == VK_PRIOR ? 3 : 2;
    TcxObjectLinkGuard Alive(this);
    PressByKey(Kind);
    if (Alive.Alive()) Key = 0;
    return;
  }
  if (!SpinKey) StopSpinning();
  // Announces that the next text change comes from the user; TextContentChanged picks the mark up.
  // Escape is left out because it is not typing.
  if (Key != VK_ESCAPE) FCustomTextAction = true;
  // When typing is off, a key that would change the text still reaches the key-down event but is
  // then swallowed. Stepping was handled above and keeps working.
  if (!P->GetCanEdit() && IsValueChangingKey(Key, Shift)) {
    DoOnKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) StopSpinning();
  TcxCustomMaskEdit::KeyUp(Key, Shift);
}

bool TcxCustomSpinEdit::IsValidChar(char AChar) const {
  TcxCustomSpinEditProperties* P = SpinProperties();
  // Without editing only control characters pass, and backspace is excluded because it deletes
  // text.
  if (!P->GetCanEdit()) return Byte(AChar) < 32 && AChar != 8;
  // A handler may give meaning to any text, so no character can be ruled out in advance.
  if (P->OnGetValue.Assigned()) return true;
  if (Byte(AChar) < 32) return true;
  if (P->ValidChars[Byte(AChar)]) return true;
  if ((AChar >= '0' && AChar <= '9') || AChar == '+' || AChar == '-' || AChar == 'e' || AChar == 'E') return true;
  return P->GetValueType() == vtFloat && AChar == FormatSettings().DecimalSeparator;
}

void TcxCustomSpinEdit::DoEditKeyPress(char& Key) {
  // Either key gives the locale's separator, so the point on the numeric pad works where a comma
  // is expected. The swap must precede the check, which knows only the locale's character.
  if (Key == '.' || Key == ',') Key = FormatSettings().DecimalSeparator;
  if ((Byte(Key) >= 32 || Key == 8) && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  if (Byte(Key) >= 32 || Key == 8) FCustomTextAction = true;
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  // Only the user is held back by CanEdit; a call from code, with FUserAction off, still goes
  // through.
  if (FUserAction && !SpinProperties()->GetCanEdit()) return;
  FCustomTextAction = true;
  TcxCustomMaskEdit::PasteFromClipboard();
}

void TcxCustomSpinEdit::CutToClipboard() {
  if (FUserAction && !SpinProperties()->GetCanEdit()) return;
  TcxCustomMaskEdit::CutToClipboard();
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint) {
  if (!CanUseMouseWheel(Shift) || AWheelDelta == 0) return false;
  // One step for each wheel message, however large the delta. The message counts as handled even
  // if the value could not move.
  DoStep(AWheelDelta > 0 ? 1 : 0);
  return true;
}

void TcxCustomSpinEdit::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  AnsiString Err;
  // Text that cannot be read does not raise here: ConvertText leaves the last known number in
  // AEditValue, and the error text is dropped.
  ConvertText(VarToStr(ADisplayValue), AEditValue, Err, false);
}

// Brings FInternalValue in line with the edit value before the inherited code rebuilds the text. A
// string edit value is parsed, and anything that yields no number counts as the zero nearest to
// the bounds.
void TcxCustomSpinEdit::RefreshDisplayFromEditValue() {
  TcxCustomSpinEditProperties* P = SpinProperties();
  const Variant& E = GetEditValue();
  Variant V;
  if (VarIsNumeric(E))
    FInternalValue = P->PrepareValue(E);
  else if (VarType(E) == varString && P->TextToValue(VarToStr(E), V))
    FInternalValue = P->PrepareValue(V);
  else
    FInternalValue = P->ClampedZero();
  FCustomText = false;
  TcxCustomMaskEdit::RefreshDisplayFromEditValue();
}

void TcxCustomSpinEdit::UpdateEditValueFromDisplay() {
  TcxCustomMaskEdit::UpdateEditValueFromDisplay();
  // A null edit value leaves FInternalValue alone, so the last number remains available as the
  // fallback in ConvertText.
  if (VarIsNumeric(GetEditValue())) FInternalValue = SpinProperties()->ToValueType(GetEditValue());
}

void TcxCustomSpinEdit::TextContentChanged() {
  // The mark is used up by one change. A later change made by code, without a new mark, is
  // therefore not taken for typed text.
  FCustomText = FCustomTextAction;
  FCustomTextAction = false;
  TcxCustomMaskEdit::TextContentChanged();
}

void TcxCustomSpinEdit::DoExit() {
  // Once the focus is gone the key-up message goes elsewhere, so a held key or button has to be
  // released here.
  StopSpinning();
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomSpinEdit::FocusModified() {
  StopSpinning();
  TcxCustomMaskEdit::FocusModified();
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  // During loading the properties arrive one after another, and a value must not be forced into
  // bounds that are only half read.
  if (IsBeingDestroyed() || ComponentState().Contains(csLoading)) return;
  // Only a value the user is in the middle of changing is pulled into the new bounds: with 50
  // entered, lowering MaxValue to 40 turns it into 40. An untouched value stays as it is, even
  // outside them.
  if (GetModifiedAfterEnter()) {
    TcxCustomSpinEditProperties* P = SpinProperties();
    const Variant V = GetValue(), Min = P->GetMinValueAsValue(), Max = P->GetMaxValueAsValue();
    const bool Int = P->GetValueType() == vtInt;
    const bool Below = Int ? V.AsInt64() < Min.AsInt64() : V.AsDouble() < Min.AsDouble();
    const bool Above = Int ? V.AsInt64() > Max.AsInt64() : V.AsDouble() > Max.AsDouble();
    if (Below || Above) {
      const bool Saved = FUserAction;
      FUserAction = true;
      SetValue(Below ? Min : Max);
      FUserAction = Saved;
    }
  }
}

TcxSpinEdit::TcxSpinEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomSpinEdit(AOwner, AIsInplace) {
  // Repeated from the base constructor because virtual calls reach this class only from here on.
  InitializeEdit();
  NewModeForProperties();
}

void TcxSpinEdit::Published(TPublished<TcxSpinEdit>& P) {
  // The value is stored by its own name, not as text.
  PublishEditorProperties(P);
  PublishControlProperties(P);
  P.Property("Value", &TcxSpinEdit::GetPublishedValue, &TcxSpinEdit::SetPublishedValue)
      .Stored(&TcxSpinEdit::IsValueStored);
}

void cxSpinEditInitialization() {
  if (GSpinEditStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxSpinEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositorySpinItem));
}

void cxSpinEditFinalization() {
  // A call without a matching initialization does nothing and cannot drive the counter below zero.
  if (GSpinEditStart == 0 || --GSpinEditStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxSpinEditProperties::StaticClass());
}
