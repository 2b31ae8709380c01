/*
 * Works out how a container control looks: border, colours, font, edges, shadow and hot tracking,
 * for each control state. A value is taken from the style itself if assigned there, else from the
 * same state's style in the linked controller and on along the chain of controllers, else from a
 * default; state styles mostly derive theirs from the normal style. The controller link, the own
 * font and the look and feel live in the normal style, and state styles reach them through it. A
 * change runs from the style's OnChanged to its controller, which passes it on to the styles
 * listening to it. The rest is drawing and comparing helpers, and a counted start-up that must run
 * before the screen canvas or the scroll bar function is used.
 */
#include "fields/container/cxContainer.h"

#include <algorithm>
#include <iterator>
#include "platform/forms/Controls.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/Modules.h"
#include "platform/win/Win.h"

using BS = TcxContainerBorderStyle;
using ST = TcxContainerStateItem;

namespace {
// A controller chain longer than this is a loop that slipped past the
// link-time check (it cannot be built through SetStyleController).
constexpr int MaxControllerChain = 256;

// Not owned here. Styles without a controller of their own link to it, and GetStyleController
// reports it as null.
TcxStyleController* GDefaultStyleController = nullptr;

// A name's index is the number of its style value, so the order must follow the cxsv constants.
// The names also find the published properties in IsAssignedValuesStored, so they must match those
// too.
const char* const StyleValueNames[] = {"BorderColor", "BorderStyle", "Color",    "Edges",     "Font",
                                       "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};

// Values that belong to the normal style alone: IsValueStored refuses to write them for a state
// style.
constexpr TcxContainerStyleValues BaseResidentValues =
    cxsv::Bit(cxsv::Edges) | cxsv::Bit(cxsv::Font) | cxsv::Bit(cxsv::HotTrack) | cxsv::Bit(cxsv::Shadow) |
    cxsv::Bit(cxsv::TransparentBorder);

// The factory used when no other style class is given.
TcxContainerStyle* NewContainerStyle(TPersistent* AOwner, bool ADirect, TcxContainerStyle* AParent, ST AState) {
  return new TcxContainerStyle(AOwner, ADirect, AParent, AState);
}
}  // namespace

TcxStyleController* GetDefaultContainerStyleController() { return GDefaultStyleController; }
void SetDefaultContainerStyleController(TcxStyleController* AController) { GDefaultStyleController = AController; }

// ---------------------------------------------------------------------------
// TcxContainerStyle

TcxStyleValuesTypeInfo::TcxStyleValuesTypeInfo(const std::vector<AnsiString>& AValueNames) {
  // The ordinal of each enum name is its place in the list, and the prefix makes "Color" into
  // "svColor".
  FElement.Kind = tkEnumeration;
  FElement.Name = "TcxContainerStyleValue";
  for (const AnsiString& N : AValueNames) FElement.EnumNames.push_back("sv" + N);
  FSet.Kind = tkSet;
  FSet.Name = "TcxContainerStyleValues";
  // Points into this same object, so a copy of it would still refer to the original's element
  // type.
  FSet.CompType = &FElement;
}

void TcxContainerStyle::Published(TPublished<TcxContainerStyle>& P) {
  using S = TcxContainerStyle;
  // Static, so the names and type data are built once and outlive the call.
  static const TcxStyleValuesTypeInfo Values(ContainerStyleValueNames());
  P.Property("AssignedValues", &S::GetAssignedValueSet, &S::SetAssignedValueSet)
      .Type(Values.Info())
      .Stored(&S::IsAssignedValuesStored);
  P.Property("BorderColor", &S::GetBorderColor, &S::SetBorderColor).Stored(&S::IsBorderColorStored);
  P.Property("BorderStyle", &S::GetBorderStyle, &S::SetBorderStyle).Stored(&S::IsBorderStyleStored);
  P.Property("Color", &S::GetColor, &S::SetColor).Stored(&S::IsColorStored);
  P.Property("Edges", &S::GetEdgeSet, &S::SetEdgeSet).Stored(&S::IsEdgesStored);
  P.Property("Font", &S::GetFont, &S::SetFont).Stored(&S::IsFontStored);
  P.Property("HotTrack", &S::GetHotTrack, &S::SetHotTrack).Stored(&S::IsHotTrackStored);
  // Only the normal style has a look and feel, so state styles do not write one.
  P.Property("LookAndFeel", &S::GetLookAndFeel, &S::SetLookAndFeel).Stored(&S::IsBaseStyle);
  P.Property("Shadow", &S::GetShadow, &S::SetShadow).Stored(&S::IsShadowStored);
  P.Property("StyleController", &S::GetStyleController, &S::SetStyleController)
      .Stored(&S::IsStyleControllerStored);
  P.Property("TextColor", &S::GetTextColor, &S::SetTextColor).Stored(&S::IsTextColorStored);
  P.Property("TextStyle", &S::GetTextStyle, &S::SetTextStyle).Stored(&S::IsTextStyleStored);
  P.Property("TransparentBorder", &S::GetTransparentBorder, &S::SetTransparentBorder)
      .Stored(&S::IsTransparentBorderStored);
}

// A direct-access style serves its fields as they are instead of looking them up, and makes no
// font of its own: FFont is whatever SetFont or Assign hands it.
TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                     TcxContainerStateItem AState)
    : FDirectAccessMode(ADirectAccessMode), FOwner(AOwner), FParentStyle(AParentStyle), FState(AState) {
  if (FDirectAccessMode)
    FAssignedValues = cxsv::Bit(cxsv::Color) | cxsv::Bit(cxsv::Font) | cxsv::Bit(cxsv::TextColor) |
                      cxsv::Bit(cxsv::TextStyle);
  if (IsBaseStyle() && !FDirectAccessMode) {
    FOwnFont = std::make_unique<TFont>();
    // Edits made straight to the font that GetFont returns are noticed through this handler.
    FOwnFont->OnChange = TNotifyEvent(this, &TcxContainerStyle::ParentFontChanged);
    FFont = FOwnFont.get();
  }
  FVisibleFont = std::make_unique<TFont>();
  if (IsBaseStyle()) {
    // Must exist before the controller is linked, because AddListener sets the look and feel's
    // master.
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxContainerStyle::LookAndFeelChanged);
    SetStyleController(GetDefaultStyleController());
  }
}

TcxContainerStyle::~TcxContainerStyle() {
  // Silences OnChanged for whatever the teardown below sets off.
  FDestroying = true;
  // Leave the controller while the look and feel is still there: RemoveListener clears its master.
  if (IsBaseStyle())
    if (TcxStyleController* C = ActiveStyleController()) C->RemoveListener(this);
  FLookAndFeel.reset();
  FVisibleFont.reset();
  FOwnFont.reset();
}

IcxContainerStyleOwner* TcxContainerStyle::ContainerOwner() const {
  return dynamic_cast<IcxContainerStyleOwner*>(FOwner);
}

TcxStyleController* TcxContainerStyle::ActiveStyleController() const { return BaseStyle()->FStyleController; }

// Finds the style that supplies a value: this one, then the style of the same state in each
// controller along the chain. A hot style thus asks the controller's hot style, not its own normal
// style; that step is left to the GetDefault methods. AFrom is set only when the result is true.
bool TcxContainerStyle::LookupValue(TcxContainerStyleValue AValue, const TcxContainerStyle*& AFrom) const {
  const TcxContainerStyle* S = this;
  for (int Step = 0; S && Step < MaxControllerChain; ++Step) {
    if (S->FAssignedValues & cxsv::Bit(AValue)) {
      AFrom = S;
      return true;
    }
    TcxStyleController* C = S->ActiveStyleController();
    // A controller that is going away no longer supplies values, so styles that let go of it do
    // not pick up its settings again.
    if (!C || C->IsDestroying()) return false;
    const TcxContainerStyle* Next = C->Styles()->Style(S->FState);
    // A controller's style that leads to itself ends the search.
    if (Next == S) return false;
    S = Next;
  }
  return false;
}

TcxContainerStyleValues TcxContainerStyle::GetAssignedValues() const {
  // In direct access every value counts as assigned. With ten values the mask is (1 << 10) - 1 =
  // 1023; the test for 32 avoids a shift by the full width of the mask, which is undefined.
  if (FDirectAccessMode) return CountStyleValues() >= 32 ? ~0u : (1u << CountStyleValues()) - 1;
  return FAssignedValues;
}

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // If the Font bit was just cleared, the own font has to take the controller's or the default
  // font again.
  if (IsBaseStyle()) UpdateFont();
  Changed();
}

TcxStyleValueSet TcxContainerStyle::GetAssignedValueSet() const {
  const TcxContainerStyleValues Values = GetAssignedValues();
  TcxStyleValueSet R;
  for (int V = 0; V < CountStyleValues(); ++V)
    if (Values & cxsv::Bit(V)) R.Include(Byte(V));
  return R;
}

void TcxContainerStyle::SetAssignedValueSet(TcxStyleValueSet Value) {
  TcxContainerStyleValues Values = 0;
  // Goes over the full width of the mask, so values added by descendants are taken as well.
  for (int V = 0; V < 32; ++V)
    if (Value.Contains(Byte(V))) Values |= cxsv::Bit(V);
  // While the owner is being read, the settings read before this line have
  // assigned their values: they stay, so the order of the lines does not
  // matter.
  if (IsOwnerLoading()) Values |= FAssignedValues;
  SetAssignedValues(Values);
}

// An owner that is no component is never seen as loading.
bool TcxContainerStyle::IsOwnerLoading() const {
  auto* C = dynamic_cast<TComponent*>(FOwner);
  return C && C->ComponentState().Contains(csLoading);
}

// Counts values supplied by a controller too; IsOwnValueAssigned looks at this style alone. The
// range test keeps the bit shift valid.
bool TcxContainerStyle::IsValueAssigned(TcxContainerStyleValue AValue) const {
  if (AValue < 0 || AValue >= CountStyleValues()) return false;
  if (FDirectAccessMode) return true;
  const TcxContainerStyle* From = nullptr;
  return LookupValue(AValue, From);
}

bool TcxContainerStyle::IsOwnValueAssigned(TcxContainerStyleValue AValue) const {
  return (GetAssignedValues() & cxsv::Bit(AValue)) != 0;
}

// Notifies when the outermost update ends, even if nothing was changed in between. A call without
// a matching BeginUpdate is ignored.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  Changed();
}

// Inside an update the change is only noted; EndUpdate calls here again when the count is back to
// 0.
void TcxContainerStyle::Changed() {
  FModified = true;
  if (FUpdateCount != 0) return;
  FModified = false;
  if (!FDestroying && !FDirectAccessMode && OnChanged.Assigned()) OnChanged(this);
}

void TcxContainerStyle::FontChanged() {
  UpdateFont();
  Changed();
}

// Handles any change of the own font. Unless the lock is held, the change counts as the user's
// choice and marks Font as assigned, which stops UpdateFont from replacing it.
void TcxContainerStyle::ParentFontChanged(TObject*) {
  if (FFontAssignedLock == 0) MarkAssigned(cxsv::Font);
  Changed();
}

// Refreshes an unassigned own font: from the controller chain if a font is assigned there, else
// from a new default font. If the owner follows its parent's font, the font is left as it stands.
void TcxContainerStyle::UpdateFont() {
  if (!IsBaseStyle() || FDirectAccessMode || !FOwnFont || (FAssignedValues & cxsv::Bit(cxsv::Font))) return;
  // Without the lock the copy below would mark Font as assigned, and later controller fonts would
  // no longer get through.
  ++FFontAssignedLock;
  const TcxContainerStyle* From = nullptr;
  if (LookupValue(cxsv::Font, From) && From != this && From->GetFont())
    FOwnFont->Assign(From->GetFont());
  else if (IcxContainerStyleOwner* O = ContainerOwner(); !O || !O->GetParentFontFlag()) {
    TFont Fresh;
    FOwnFont->Assign(&Fresh);
  }
  --FFontAssignedLock;
}

// --- values ---

template <class T>
void TcxContainerStyle::SetOwnValue(T TcxContainerStyle::*AField, TcxContainerStyleValue AValue, const T& ANew) {
  // An equal value is skipped only when already assigned here. Setting a value that equals the
  // inherited one still assigns it, and so detaches it from the controller.
  if (IsOwnValueAssigned(AValue) && this->*AField == ANew) return;
  this->*AField = ANew;
  MarkAssigned(AValue);
  Changed();
}

TColor TcxContainerStyle::GetBorderColor() const {
  if (FDirectAccessMode) return clDefault;
  const TcxContainerStyle* From = nullptr;
  return LookupValue(cxsv::BorderColor, From) ? From->FBorderColor : GetDefaultBorderColor();
}

TColor TcxContainerStyle::GetDefaultBorderColor() const {
  // For example, a hot style with no border colour of its own or from a controller gets the normal
  // style's colour, while a disabled one gets clBtnShadow.
  if (IsBaseStyle()) return clWindowFrame;
  if (FState == ST::csDisabled) return clBtnShadow;
  return FParentStyle->GetBorderColor();
}

void TcxContainerStyle::SetBorderColor(TColor Value) {
  SetOwnValue(&TcxContainerStyle::FBorderColor, cxsv::BorderColor, Value);
}

TcxContainerBorderStyle TcxContainerStyle::GetBorderStyle() const {
  // Direct access looks at its own bit only; no controller is asked.
  if (FDirectAccessMode)
    return (FAssignedValues & cxsv::Bit(cxsv::BorderStyle)) ? FBorderStyle : GetDefaultBorderStyle();
  const TcxContainerStyle* From = nullptr;
  return LookupValue(cxsv::BorderStyle, From) ? From->FBorderStyle : GetDefaultBorderStyle();
}

// Derives a state's border from the normal one. With hot tracking, a cbsSingle base becomes
// cbsThick in a state such as hot; without it such a state uses the normal row and stays
// cbsSingle. Normal and disabled keep the base either way.
TcxContainerBorderStyle TcxContainerStyle::StateBorderStyle(TcxContainerBorderStyle ABase) const {
  const bool OwnRow = GetHotTrack() || FState == ST::csDisabled;
  const ST Row = OwnRow ? FState : ST::csNormal;
  if (Row == ST::csNormal || Row == ST::csDisabled) return ABase;
  switch (ABase) {
    case BS::cbsNone: return BS::cbsFlat;
    case BS::cbsSingle: return BS::cbsThick;
    case BS::cbsFlat: return BS::cbs3D;
    default: return ABase;  // thick, 3-D, ultra-flat and Office 2003 stay
  }
}

TcxContainerBorderStyle TcxContainerStyle::GetDefaultBorderStyle() const {
  // The parent's border style is already resolved through its own controller chain and look and
  // feel.
  if (!IsBaseStyle()) return StateBorderStyle(FParentStyle->GetBorderStyle());
  switch (GetLookAndFeel()->GetKind()) {
    case lfFlat: return BS::cbsFlat;
    case lfStandard: return BS::cbs3D;
    case lfOffice11: return BS::cbsOffice11;
    default: return BS::cbsUltraFlat;
  }
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  SetOwnValue(&TcxContainerStyle::FBorderStyle, cxsv::BorderStyle, Value);
}

TColor TcxContainerStyle::GetColor() const {
  if (FDirectAccessMode) return FColor;
  TColor Parent;
  // While the owner supplies a parent colour, it wins even over a colour assigned here.
  // GetVisibleColor uses the opposite order.
  if (IsBaseStyle())
    if (IcxContainerStyleOwner* O = ContainerOwner(); O && O->GetParentColorValue(Parent)) return Parent;
  const TcxContainerStyle* From = nullptr;
  return LookupValue(cxsv::Color, From) ? From->FColor : GetDefaultColor();
}

// The assigned colour comes first here, and the parent's colour is used only as a fallback for an
// owner that is not in place.
TColor TcxContainerStyle::GetVisibleColor() const {
  if (FDirectAccessMode) return FColor;
  const TcxContainerStyle* From = nullptr;
  if (LookupValue(cxsv::Color, From)) return From->FColor;
  TColor Parent;
  if (IsBaseStyle())
    if (IcxContainerStyleOwner* O = ContainerOwner(); O && !O->IsInplace() && O->GetParentColorValue(Parent))
      return Parent;
  return GetDefaultColor();
}

TColor TcxContainerStyle::GetDefaultColor() const {
  IcxContainerStyleOwner* O = ContainerOwner();
  // A normal style with no container owner counts as one that takes its parent's colour by
  // default.
  if (IsBaseStyle()) return !O || O->DefaultParentColor() ? clBtnFace : clWindow;
  if (FState == ST::csDisabled && O && !O->DefaultParentColor()) return clBtnFace;
  return FParentStyle->GetColor();
}

void TcxContainerStyle::SetColor(TColor Value) { SetOwnValue(&TcxContainerStyle::FColor, cxsv::Color, Value); }

TcxBorders TcxContainerStyle::GetEdges() const {
  if (FDirectAccessMode) return 0;
  // Edges are kept once for all states, so the search starts at the normal style even when a state
  // style is asked. Hot track, shadow and transparent border work the same way.
  const TcxContainerStyle* B = BaseStyle();
  const TcxContainerStyle* From = nullptr;
  return B->LookupValue(cxsv::Edges, From) ? From->FEdges : B->GetDefaultEdges();
}

void TcxContainerStyle::SetEdges(TcxBorders Value) {
  // Bits outside the four edges are dropped. Set on a state style, the value lands in the normal
  // style and so applies to all states.
  BaseStyle()->SetOwnValue(&TcxContainerStyle::FEdges, cxsv::Edges, TcxBorders(Value & cxBordersAll));
}

TcxBorderSet TcxContainerStyle::GetEdgeSet() const {
  TcxBorderSet S;
  const TcxBorders E = GetEdges();
  for (TcxBorder B : {bLeft, bTop, bRight, bBottom})
    if (E & cxBorderBit(B)) S.Include(B);
  return S;
}

void TcxContainerStyle::SetEdgeSet(TcxBorderSet Value) {
  TcxBorders E = 0;
  for (TcxBorder B : {bLeft, bTop, bRight, bBottom})
    if (Value.Contains(B)) E |= cxBorderBit(B);
  SetEdges(E);
}

// All states share the normal style's font; state differences in colour and text style are merged
// in by GetVisibleFont.
TFont* TcxContainerStyle::GetFont() const { return BaseStyle()->FFont; }

void TcxContainerStyle::SetFont(TFont* Value) {
  TcxContainerStyle* B = BaseStyle();
  if (B->FDirectAccessMode) {
    // Only the pointer is kept, so the caller's font must outlive its use here. No assignment is
    // marked and no notice is sent.
    B->FFont = Value;
    return;
  }
  if (!Value || !B->FOwnFont) return;
  B->FOwnFont->Assign(Value);
  // Marked explicitly, so that the font becomes assigned even if copying it raised no change
  // notice.
  B->MarkAssigned(cxsv::Font);
  B->Changed();
}

bool TcxContainerStyle::GetHotTrack() const {
  const TcxContainerStyle* B = BaseStyle();
  if (FDirectAccessMode)
    return (B->FAssignedValues & cxsv::Bit(cxsv::HotTrack)) ? B->FHotTrack : B->GetDefaultHotTrack();
  const TcxContainerStyle* From = nullptr;
  return B->LookupValue(cxsv::HotTrack, From) ? From->FHotTrack : B->GetDefaultHotTrack();
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  BaseStyle()->SetOwnValue(&TcxContainerStyle::FHotTrack, cxsv::HotTrack, Value);
}

TcxLookAndFeel* TcxContainerStyle::GetLookAndFeel() const { return BaseStyle()->FLookAndFeel.get(); }

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) {
  if (Value) GetLookAndFeel()->Assign(Value);
}

bool TcxContainerStyle::GetShadow() const {
  if (FDirectAccessMode) return false;
  const TcxContainerStyle* B = BaseStyle();
  const TcxContainerStyle* From = nullptr;
  return B->LookupValue(cxsv::Shadow, From) ? From->FShadow : B->GetDefaultShadow();
}

void TcxContainerStyle::SetShadow(bool Value) {
  BaseStyle()->SetOwnValue(&TcxContainerStyle::FShadow, cxsv::Shadow, Value);
}

TColor TcxContainerStyle::GetTextColor() const {
  if (FDirectAccessMode) return FTextColor;
  const TcxContainerStyle* From = nullptr;
  return LookupValue(cxsv::TextColor, From) ? From->FTextColor : GetDefaultTextColor();
}

TColor TcxContainerStyle::GetDefaultTextColor() const {
  // Without an assigned text colour the font's own colour shows through, so changing the font can
  // change the text colour.
  if (IsBaseStyle()) return GetFont() ? GetFont()->GetColor() : clWindowText;
  if (FState == ST::csDisabled) return clBtnShadow;
  return FParentStyle->GetTextColor();
}

void TcxContainerStyle::SetTextColor(TColor Value) {
  if (IsOwnValueAssigned(cxsv::TextColor) && GetTextColor() == Value) return;
  FTextColor = Value;
  MarkAssigned(cxsv::TextColor);
  Changed();
}

TFontStyles TcxContainerStyle::GetTextStyle() const {
  if (FDirectAccessMode) return GetFont() ? GetFont()->GetStyle() : TFontStyles();
  const TcxContainerStyle* From = nullptr;
  return LookupValue(cxsv::TextStyle, From) ? From->FTextStyle : GetDefaultTextStyle();
}

TFontStyles TcxContainerStyle::GetDefaultTextStyle() const {
  if (IsBaseStyle()) return GetFont() ? GetFont()->GetStyle() : TFontStyles();
  return FParentStyle->GetTextStyle();
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value) {
  if (IsOwnValueAssigned(cxsv::TextStyle) && GetTextStyle() == Value) return;
  FTextStyle = Value;
  MarkAssigned(cxsv::TextStyle);
  Changed();
}

bool TcxContainerStyle::GetTransparentBorder() const {
  if (FDirectAccessMode) return true;
  const TcxContainerStyle* B = BaseStyle();
  const TcxContainerStyle* From = nullptr;
  return B->LookupValue(cxsv::TransparentBorder, From) ? From->FTransparentBorder : B->GetDefaultTransparentBorder();
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  BaseStyle()->SetOwnValue(&TcxContainerStyle::FTransparentBorder, cxsv::TransparentBorder, Value);
}

// Merges the shared font with this state's text colour and style. The result belongs to the style
// and is overwritten by the next call, so callers should not keep or free it.
TFont* TcxContainerStyle::GetVisibleFont() {
  if (TFont* F = GetFont()) FVisibleFont->Assign(F);
  // Has to follow the font copy, which would otherwise overwrite the colour and style.
  FVisibleFont->SetColor(GetTextColor());
  FVisibleFont->SetStyle(GetTextStyle());
  return FVisibleFont.get();
}

// --- the controller link ---

TcxStyleController* TcxContainerStyle::GetDefaultStyleController() const { return GDefaultStyleController; }

// Null stands for the default controller, which keeps it out of streaming and ends the walk in
// SetStyleController. ActiveStyleController gives the real link.
TcxStyleController* TcxContainerStyle::GetStyleController() const {
  TcxStyleController* C = BaseStyle()->FStyleController;
  return C == GetDefaultStyleController() ? nullptr : C;
}

bool TcxContainerStyle::IsStyleControllerStored() const {
  return FState == ST::csNormal && GetStyleController() != nullptr;
}

// Links the normal style to a controller, with null meaning the default one. A link that would
// close a loop is ignored without an error, so callers who need to know must read the property
// back.
void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!IsBaseStyle()) {
    FParentStyle->SetStyleController(Value);
    return;
  }
  // The default controller's own styles take no controller: it is the end of every chain.
  if (GetDefaultStyleController() && GetDefaultStyleController() == FOwner) return;
  if (!Value) Value = GetDefaultStyleController();
  // A controller whose chain leads back here would make every lookup loop.
  int Step = 0;
  // Suppose X already uses Y. Linking Y's style to X starts at X, goes on to Y, finds this very
  // style there and returns with the old link intact.
  for (TcxStyleController* C = Value; C; C = C->Style()->GetStyleController()) {
    if (C->Style() == this || ++Step > MaxControllerChain) return;
  }
  if (Value == FStyleController) return;
  // Leave the old controller before joining the new one: removal clears the look and feel's
  // master, which AddListener then sets afresh.
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  // The new controller may supply another font, so the own font is refreshed before the change is
  // announced.
  FontChanged();
}

// Falls back to the default controller when the one in use goes away; notices about other
// controllers are ignored.
void TcxContainerStyle::ControllerFreeNotification(TcxStyleController* AController) {
  if (AController && AController == ActiveStyleController()) SetStyleController(nullptr);
}

// --- names, assignment, streaming ---

AnsiString TcxContainerStyle::NameOfStyleValue(TcxContainerStyleValue AValue) const {
  // Empty for a number outside the ten base names.
  return AValue >= 0 && AValue < 10 ? AnsiString(StyleValueNames[AValue]) : AnsiString();
}

std::vector<AnsiString> TcxContainerStyle::ContainerStyleValueNames() {
  return {std::begin(StyleValueNames), std::end(StyleValueNames)};
}

// Ignores case. AIndex is left untouched when the name is unknown.
bool TcxContainerStyle::FindStyleValue(const AnsiString& AName, TcxContainerStyleValue& AIndex) const {
  for (int I = 0; I < CountStyleValues(); ++I)
    if (SameText(NameOfStyleValue(I), AName)) {
      AIndex = I;
      return true;
    }
  return false;
}

TcxContainerStyleValues TcxContainerStyle::GetUnstoredValues() const { return BaseResidentValues; }

bool TcxContainerStyle::HasBorder() const { return IsBaseStyle() ? true : FParentStyle->HasBorder(); }

void TcxContainerStyle::RestoreDefaults() {
  BeginUpdate();
  // Clears only the bits; the fields keep their old contents, which no longer count. It must come
  // before UpdateFont, which does nothing while Font is marked as assigned.
  FAssignedValues = 0;
  if (IsBaseStyle() && FLookAndFeel) FLookAndFeel->ResetAssignedValues();
  if (IsBaseStyle()) UpdateFont();
  Changed();
  EndUpdate();
}

// The mask is written only if reading the stored properties would not rebuild it. If Color alone
// is assigned and its property is stored, both masks hold just that bit and nothing is written; if
// Color is assigned but its property is not stored, the masks differ and the mask is written.
bool TcxContainerStyle::IsAssignedValuesStored() const {
  if (FDirectAccessMode) return false;
  TcxContainerStyleValues Written = 0;
  TcxContainerStyleValues Named = 0;
  auto* Self = const_cast<TcxContainerStyle*>(this);
  for (int V = 0; V < CountStyleValues(); ++V) {
    Named |= cxsv::Bit(V);
    const TPropInfo* P = ClassType()->FindProperty(NameOfStyleValue(V));
    if (P && P->IsStored(Self)) Written |= cxsv::Bit(V);
  }
  return (FAssignedValues & Named) != Written;
}

bool TcxContainerStyle::IsValueStored(TcxContainerStyleValue AValue) const {
  if (FDirectAccessMode || !(FAssignedValues & cxsv::Bit(AValue))) return false;
  // Values shared through the normal style are written there, not once more for each state.
  if (!IsBaseStyle() && (FParentStyle->GetUnstoredValues() & cxsv::Bit(AValue))) return false;
  // Once the value is assigned, a container owner has the last word; it is told whether the style
  // is for a state other than normal.
  if (IcxContainerStyleOwner* O = ContainerOwner())
    return O->IsStylePropertyStored(NameOfStyleValue(AValue), FState != ST::csNormal);
  return true;
}

void TcxContainerStyle::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // State styles have no own font, so the marker concerns the normal style only.
  if (!IsBaseStyle()) return;
  // A font equal to the default writes no property of its own: the marker
  // keeps it assigned, so the controller's font does not replace it.
  Filer->DefineProperty(
      "IsFontAssigned",
      [this](TReader* R) {
        if (R->ReadBoolean()) MarkAssigned(cxsv::Font);
      },
      [](TWriter* W) { W->WriteBoolean(true); }, IsFontStored());
}

// Copies the resolved font, text colour and text style, but the raw fields of the other values.
// The update bracket holds back the notices until all of it is in place.
void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxContainerStyle*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  if (IsBaseStyle()) {
    // Done before the values are copied, because the new link refreshes the font. Null from the
    // source means the default controller, also here.
    SetStyleController(S->GetStyleController());
    if (S->GetLookAndFeel()) GetLookAndFeel()->Assign(S->GetLookAndFeel());
  }
  FBorderColor = S->FBorderColor;
  FBorderStyle = S->FBorderStyle;
  FEdges = S->FEdges;
  FHotTrack = S->FHotTrack;
  FShadow = S->FShadow;
  FTransparentBorder = S->FTransparentBorder;
  FColor = S->FColor;
  if (FDirectAccessMode) {
    // Shares the source's font instead of copying it, so the source must keep it alive.
    FFont = S->GetFont();
    FTextColor = S->GetTextColor();
  } else {
    if (FOwnFont && S->GetFont()) {
      // The assigned mask comes from the source further down; the copy itself must not count as an
      // assignment.
      ++FFontAssignedLock;
      FOwnFont->Assign(S->GetFont());
      if (S->FDirectAccessMode) FOwnFont->SetColor(S->GetTextColor());
      --FFontAssignedLock;
    }
    FTextColor = S->GetTextColor();
    FTextStyle = S->GetTextStyle();
  }
  // Set last, so it replaces any bits changed on the way. A direct-access source passes on all
  // values as assigned.
  FAssignedValues = S->GetAssignedValues() & ((1u << CountStyleValues()) - 1);
  Changed();
  EndUpdate();
}

// ---------------------------------------------------------------------------
// TcxContainerStyles

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, TcxContainerStyleClass AStyleClass) {
  if (!AStyleClass) AStyleClass = &NewContainerStyle;
  // The normal style is built first because the state styles hold a plain pointer to it. A state's
  // number is its index in the array.
  FStyles[0].reset(AStyleClass(AOwner, false, nullptr, ST::csNormal));
  for (int I = 1; I < cxContainerStateCount; ++I)
    FStyles[I].reset(AStyleClass(AOwner, false, FStyles[0].get(), TcxContainerStateItem(I)));
}

TcxContainerStyles::~TcxContainerStyles() {
  // State styles first: they refer to the normal style.
  for (int I = cxContainerStateCount - 1; I >= 0; --I) FStyles[I].reset();
}

void TcxContainerStyles::SetOnChanged(TNotifyEvent Value) {
  for (auto& S : FStyles) S->OnChanged = Value;
}

// ---------------------------------------------------------------------------
// TcxStyleController

TcxStyleController::TcxStyleController(TComponent* AOwner) : TComponent(AOwner) { CreateStyles(); }

// The styles that use the controller let go of it while the whole
// controller exists: they call its RemoveListener and read its styles as
// they go back to the default one, and a descendant's overrides must hear.
void TcxStyleController::BeforeDestruction() {
  inherited::BeforeDestruction();
  ForgetListeners();
}

TcxStyleController::~TcxStyleController() {
  // Listeners are left only when the controller was not deleted.
  ForgetListeners();
  FStyles.reset();
}

void TcxStyleController::ForgetListeners() {
  // Set before the styles are told: lookups then stop at this controller, and RemoveListener
  // leaves the list alone until it is cleared below.
  FDestroying = true;
  // Walks a copy, since each style calls back into the controller as it lets go.
  for (TcxContainerStyle* S : std::vector<TcxContainerStyle*>(FListeners)) S->ControllerFreeNotification(this);
  FListeners.clear();
}

TcxContainerStyleClass TcxStyleController::GetStyleClass() const { return &NewContainerStyle; }

void TcxStyleController::CreateStyles() {
  FStyles = std::make_unique<TcxContainerStyles>(this, GetStyleClass());
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxStyleController::StyleChanged));
}

// Null and repeated listeners are ignored. Besides notices, a listener gets its look and feel from
// the controller's, which becomes its master.
void TcxStyleController::AddListener(TcxContainerStyle* AStyle) {
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  if (AStyle->GetLookAndFeel()) AStyle->GetLookAndFeel()->SetMaster(Style()->GetLookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* AStyle) {
  auto It = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (It == FListeners.end()) return;
  // During destruction the entry stays, because ForgetListeners empties the whole list afterwards.
  if (!FDestroying) FListeners.erase(It);
  if (AStyle->GetLookAndFeel()) AStyle->GetLookAndFeel()->SetMaster(nullptr);
}

void TcxStyleController::StyleChanged(TObject*) { Changed(); }

// Silent while the controller is being read; Loaded then sends one notice for all the settings.
// During destruction the event still fires, but listeners are not called.
void TcxStyleController::Changed() {
  if (ComponentState().Contains(csLoading)) return;
  if (OnStyleChanged.Assigned()) OnStyleChanged(this);
  if (FDestroying) return;
  // A copy again, as a listener may link or unlink a controller while it reacts.
  for (TcxContainerStyle* S : std::vector<TcxContainerStyle*>(FListeners)) S->ControllerChanged();
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  Changed();
}

// Scales the font where it is really assigned: a controller without its own font passes the call
// along the chain. For M = 120 and D = 96 a size of 8 becomes 10.
void TcxStyleController::ScaleFont(int M, int D) {
  if (Style()->IsOwnValueAssigned(cxsv::Font)) {
    // Two controllers may inherit the same font and both pass the call on; the flag keeps it from
    // being scaled twice.
    if (FFontScaled) return;
    FFontScaled = true;
    TFont* F = Style()->GetFont();
    F->SetSize(MulDiv(F->GetSize(), M, D));
  } else if (TcxStyleController* Next = Style()->ActiveStyleController(); Next && Next != this) {
    Next->ScaleFont(M, D);
  }
}

// ---------------------------------------------------------------------------
// Routines

int GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle) {
  // Indexed by the border style's ordinal, so the order must match the enum, and a new style needs
  // an entry and a higher limit below. Other values give 0.
  static const int Widths[] = {0, 1, 2, 2, 2, 1, 1};
  const int I = int(ABorderStyle);
  return I >= 0 && I < 7 ? Widths[I] : 0;
}

TRect GetControlSizeRect(TControl* AControl) { return {0, 0, AControl->GetWidth(), AControl->GetHeight()}; }

// Paints a shadow 3 pixels wide below and to the right of R, outside it. For {0, 0, 100, 20} the
// bands are {3, 20, 100, 23} and {100, 3, 103, 23}; the corner belongs to the right band, so they
// do not overlap.
void DrawRectShadow(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->GetBrush()->SetColor(clBtnShadow);
  ACanvas->FillArea({R.Left + 3, R.Bottom, R.Right, R.Bottom + 3}, nullptr, true);
  ACanvas->FillArea({R.Right, R.Top + 3, R.Right + 3, R.Bottom + 3}, nullptr, true);
}

// Moves only the listed edges outwards: {0, 0, 50, 20} with width 2 and bLeft alone becomes {-2,
// 0, 50, 20}.
void ExpandRectOnEdges(TRect& R, int AWidth, TcxBorders AEdges) {
  if (AEdges & cxBorderBit(bLeft)) R.Left -= AWidth;
  if (AEdges & cxBorderBit(bTop)) R.Top -= AWidth;
  if (AEdges & cxBorderBit(bRight)) R.Right += AWidth;
  if (AEdges & cxBorderBit(bBottom)) R.Bottom += AWidth;
}

// The counterpart for edges that are not listed, which move inwards: {0, 0, 50, 20} with width 2
// and bLeft alone becomes {0, 2, 48, 18}.
void ShrinkRectOnMissingEdges(TRect& R, int AWidth, TcxBorders AEdges) {
  if (!(AEdges & cxBorderBit(bLeft))) R.Left += AWidth;
  if (!(AEdges & cxBorderBit(bTop))) R.Top += AWidth;
  if (!(AEdges & cxBorderBit(bRight))) R.Right -= AWidth;
  if (!(AEdges & cxBorderBit(bBottom))) R.Bottom -= AWidth;
}

namespace {
// The strips of Outer around Inner (the whole Outer when Inner is empty);
// none when Outer is empty or equals Inner.
std::vector<TRect> FrameStrips(const TRect& AOuter, const TRect& AInner) {
  if (AOuter.IsEmpty() || AOuter == AInner) return {};
  if (AInner.IsEmpty()) return {AOuter};
  // The side strips take the full height and the other two fit between them, so nothing is covered
  // twice if Inner lies within Outer. Outer {0, 0, 100, 50} and Inner {10, 5, 90, 45} give {0, 0,
  // 10, 50}, {10, 0, 90, 5}, {10, 45, 90, 50} and {90, 0, 100, 50}.
  return {{AOuter.Left, AOuter.Top, AInner.Left, AOuter.Bottom},
          {AInner.Left, AOuter.Top, AInner.Right, AInner.Top},
          {AInner.Left, AInner.Bottom, AInner.Right, AOuter.Bottom},
          {AInner.Right, AOuter.Top, AOuter.Right, AOuter.Bottom}};
}
}  // namespace

void FillFrameArea(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor) {
  ACanvas->GetBrush()->SetColor(AColor);
  for (const TRect& R : FrameStrips(AOuter, AInner)) ACanvas->FillArea(R);
}

void InvalidateFrameArea(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase) {
  for (const TRect& R : FrameStrips(AOuter, AInner)) InvalidateRect(AWnd, &R, AErase);
}

int MouseButtonToButtonCode(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return 1;
    case mbRight: return 2;
    default: return 3;
  }
}

bool EqualStrings(const AnsiString& A, const AnsiString& B, bool ACaseSensitive) {
  // The case-sensitive branch compares by locale order; the other one compares the upper-case
  // forms of both strings.
  return ACaseSensitive ? AnsiCompareStr(A, B) == 0 : AnsiUpperCase(A) == AnsiUpperCase(B);
}

// ---------------------------------------------------------------------------
// The unit's start-up

namespace {
using TGetScrollBarInfo = BOOL (*)(HWND, LONG, SCROLLBARINFO*);
// State shared by the start-up routines and the accessors below.
struct TContainerUnit {
  int InitCount = 0;
  TGetScrollBarInfo GetScrollBarInfoProc = nullptr;
  HMODULE User32 = nullptr;
  std::unique_ptr<TcxScreenCanvas> ScreenCanvas;
};
TContainerUnit& Unit() {
  // A local static is built on first use, so it is ready however early another unit calls in.
  static TContainerUnit U;
  return U;
}
}  // namespace

void LoadScrollBarInfoFunction() {
  TContainerUnit& U = Unit();
  // The module handle is kept, so repeated calls load it once and a single FreeLibrary balances
  // it.
  if (!U.User32) U.User32 = LoadLibraryA("User32");
  U.GetScrollBarInfoProc =
      U.User32 ? reinterpret_cast<TGetScrollBarInfo>(GetProcAddress(U.User32, "GetScrollBarInfo")) : nullptr;
}

bool IsScrollBarInfoAvailable() { return Unit().GetScrollBarInfoProc != nullptr; }

// Returns FALSE without touching AInfo when the function was not found. The size field is filled
// in here, so callers need not set it.
BOOL CallGetScrollBarInfo(HWND AWnd, LONG AObjectId, SCROLLBARINFO& AInfo) {
  if (!Unit().GetScrollBarInfoProc) return FALSE;
  AInfo.cbSize = 60;
  return Unit().GetScrollBarInfoProc(AWnd, AObjectId, &AInfo);
}

// Null before the first initialization and after the last finalization. The unit keeps ownership.
TcxCanvas* GetContainerScreenCanvas() { return Unit().ScreenCanvas.get(); }

void cxContainerInitialization() {
  // Only the first call sets things up; later ones just raise the count, and each needs its own
  // finalization.
  if (Unit().InitCount++ != 0) return;
  LoadScrollBarInfoFunction();
  Unit().ScreenCanvas = std::make_unique<TcxScreenCanvas>();
}

void cxContainerFinalization() {
  // After two initializations the first call here lowers the count from 2 to 1 and returns, and
  // the second releases everything. A surplus call finds 0 and does nothing.
  if (Unit().InitCount == 0 || --Unit().InitCount != 0) return;
  TContainerUnit& U = Unit();
  U.ScreenCanvas.reset();
  // Cleared before the library is released, since the pointer leads into that module;
  // IsScrollBarInfoAvailable then answers false.
  U.GetScrollBarInfoProc = nullptr;
  if (U.User32) FreeLibrary(U.User32);
  U.User32 = nullptr;
}
