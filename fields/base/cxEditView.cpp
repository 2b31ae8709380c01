/*
 * Holds the editor styles and buttons, lays an editor out and paints it. View data reads the
 * properties and the style, then writes border extents, button rectangles, button states and the
 * client rectangle into a view info, from which painting later works. Sizing runs the same layout
 * in a large rectangle and measures what borders and buttons take. Order matters: buttons are
 * placed before the client rectangle, which they narrow, and a view info must be kept between
 * mouse events, because the press rules read the button states of the previous computation.
 */
#include "fields/base/cxEditView.h"

#include <algorithm>
#include <iterator>
#include "controls/base/cxControlHelpers.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/painters/cxLookAndFeelPainters.h"
#include "fields/base/cxEdit.h"
#include "fields/base/cxEditUtils.h"
#include "platform/gdi/DcApi.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UxTheme.h"

using BS = TcxContainerBorderStyle;
using EBS = TcxEditBorderStyle;
using BTS = TcxEditButtonStyle;
using BK = TcxEditButtonKind;

namespace {
// M holds four widths to take off, not a rectangle. The result may turn inside out in a small
// editor, which ComputeButtonBounds tests before it places a button.
TRect Shrunk(const TRect& R, const TRect& M) {
  return {R.Left + M.Left, R.Top + M.Top, R.Right - M.Right, R.Bottom - M.Bottom};
}
bool RectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
}  // namespace

// ---------------------------------------------------------------------------
// TcxEditButton

void TcxEditButton::Published(TPublished<TcxEditButton>& P) {
  using C = TcxEditButton;
  P.Property("Caption", &C::GetCaption, &C::SetCaption);
  // A property equal to its declared default is left out of the stream, so the defaults given here
  // must agree with the values a new button starts with.
  P.Property("Default", &C::GetDefault, &C::SetDefault).Default(false);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  // GetGlyph creates an empty bitmap when merely read; the condition keeps such a bitmap out of
  // the stream.
  P.Property("Glyph", &C::GetGlyph, &C::SetGlyph).Stored(&C::HasUsableGlyph);
  P.Property("Kind", &C::GetKind, &C::SetKind).Default(TcxEditButtonKind::bkDown);
  P.Property("LeftAlignment", &C::GetLeftAlignment, &C::SetLeftAlignment).Default(false);
  P.Property("Stretchable", &C::GetStretchable, &C::SetStretchable).Default(true);
  P.Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  P.Property("Width", &C::GetWidth, &C::SetWidth).Default(0);
}

// Joins its collection only when whole: the collection's change reaches
// the editor, which reads the button at once.
TcxEditButton::TcxEditButton(TCollection* ACollection) : TCollectionItem(nullptr) {
  // The only button of a designed editor becomes its default one.
  if (auto* Own = dynamic_cast<TcxEditButtons*>(ACollection); Own && Own->Count() == 0) {
    // The first component up the owner chain: the editor or repository item.
    TPersistent* O = Own->OwnerObject();
    TComponent* Owner = dynamic_cast<TComponent*>(O);
    if (auto* P = dynamic_cast<TcxInterfacedPersistent*>(O)) Owner = dynamic_cast<TComponent*>(P->Owner());
    // While a form loads, the stream brings the Default values itself, so the rule is kept to
    // buttons added at design time.
    if (Owner && Owner->ComponentState().Contains(csDesigning) && !Owner->ComponentState().Contains(csLoading))
      FDefault = true;
  }
  SetCollection(ACollection);
}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxEditButton*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters below report their changes one by one; the bracket lets the collection hold its
  // notification until the button is complete. A button outside a collection has nothing to
  // bracket.
  if (Collection()) Collection()->BeginUpdate();
  SetCaption(S->FCaption);
  SetDefault(S->FDefault);
  SetEnabled(S->FEnabled);
  if (S->FGlyph) SetGlyph(S->FGlyph.get());
  SetKind(S->FKind);
  SetLeftAlignment(S->FLeftAlignment);
  SetStretchable(S->FStretchable);
  SetTextColor(S->FTextColor);
  SetVisible(S->FVisible);
  SetWidth(S->FWidth);
  if (Collection()) Collection()->EndUpdate();
}

void TcxEditButton::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // The caption without its accelerator marks is kept alongside, because EditButtonWidth and
  // GetEditSize measure that form while drawing uses the full caption.
  FVisibleCaption = StripAccelChars(Value);
  Changed(false);
}

void TcxEditButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  // At most one button of a collection is the default. The flags of the others are cleared
  // directly, not through this setter, so the whole switch leads to a single notification.
  if (Value)
    if (auto* B = dynamic_cast<TcxEditButtons*>(Collection()))
      for (int I = 0; I < B->Count(); ++I) B->Button(I)->FDefault = false;
  FDefault = Value;
  // True reports a change of the whole collection, since another button may have lost its flag.
  Changed(true);
}

void TcxEditButton::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed(false);
}

// Creates the bitmap on first request and hooks its change event, so drawing into the bitmap
// reaches the button without a call of SetGlyph. Code that just wants to know whether there is a
// picture should ask HasUsableGlyph, which creates nothing.
TBitmap* TcxEditButton::GetGlyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxEditButton::GlyphChanged);
  }
  return FGlyph.get();
}

void TcxEditButton::SetGlyph(TBitmap* Value) {
  // A value is copied into the button's own bitmap and stays the caller's. Null destroys that
  // bitmap, so a pointer taken from GetGlyph earlier must not be used afterwards.
  if (Value)
    GetGlyph()->Assign(Value);
  else
    FGlyph.reset();
  Changed(false);
}

bool TcxEditButton::HasUsableGlyph() const {
  return FGlyph && !FGlyph->Empty() && FGlyph->GetWidth() > 0 && FGlyph->GetHeight() > 0;
}

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (Value == FLeftAlignment) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetStretchable(bool Value) {
  if (Value == FStretchable) return;
  FStretchable = Value;
  Changed(false);
}

void TcxEditButton::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(int Value) {
  if (FWidth < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed(false);
}

int TcxEditButtons::VisibleCount() const {
  int N = 0;
  for (int I = 0; I < Count(); ++I) N += Button(I)->GetVisible() ? 1 : 0;
  return N;
}

// ---------------------------------------------------------------------------
// Edit styles

TcxContainerStyle* NewEditStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
  return new TcxEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

namespace {
// A name's position is its style value less 10, as NameOfStyleValue computes it: value 12 is
// PopupBorderStyle. A new name goes at the end and needs the range test there widened.
const char* const EditStyleValueNames[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle", "GradientButtons"};

std::vector<AnsiString> AllEditStyleValueNames() {
  std::vector<AnsiString> R = TcxContainerStyle::ContainerStyleValueNames();
  R.insert(R.end(), std::begin(EditStyleValueNames), std::end(EditStyleValueNames));
  return R;
}
}  // namespace

void TcxEditStyle::Published(TPublished<TcxEditStyle>& P) {
  using S = TcxEditStyle;
  static const TcxStyleValuesTypeInfo Values(AllEditStyleValueNames());
  // Redeclared with the editors' own value names.
  P.Property("AssignedValues", &S::GetAssignedValueSet, &S::SetAssignedValueSet)
      .Type(Values.Info())
      .Stored(&S::IsAssignedValuesStored);
  P.Property("BorderStyle", &S::GetEditBorderStyle, &S::SetEditBorderStyle).Stored(&S::IsEditBorderStyleStored);
  P.Property("ButtonStyle", &S::GetButtonStyle, &S::SetButtonStyle).Stored(&S::IsButtonStyleStored);
  P.Property("ButtonTransparency", &S::GetButtonTransparency, &S::SetButtonTransparency)
      .Stored(&S::IsButtonTransparencyStored);
  P.Property("PopupBorderStyle", &S::GetPopupBorderStyle, &S::SetPopupBorderStyle)
      .Stored(&S::IsPopupBorderStyleStored);
}

AnsiString TcxCustomEditStyle::NameOfStyleValue(TcxContainerStyleValue AValue) const {
  if (AValue >= 10 && AValue < 14) return EditStyleValueNames[AValue - 10];
  return TcxContainerStyle::NameOfStyleValue(AValue);
}

// Finds the style that supplies a value. In direct access mode only this style's own assignment
// counts; otherwise LookupValue names the supplier. Null sends the getters to their defaults, and
// that also happens when the supplier is a plain container style, which has no editor fields to
// read.
const TcxCustomEditStyle* TcxCustomEditStyle::Lookup(TcxContainerStyleValue AValue) const {
  if (DirectAccessMode()) return IsOwnValueAssigned(AValue) ? this : nullptr;
  const TcxContainerStyle* From = nullptr;
  if (!LookupValue(AValue, From)) return nullptr;
  return dynamic_cast<const TcxCustomEditStyle*>(From);
}

TcxEditButtonStyle TcxCustomEditStyle::GetButtonStyle() const {
  const TcxCustomEditStyle* S = Lookup(cxsv::ButtonStyle);
  // The field is read from the style that was found, not from this one, whose own field may hold a
  // value that was not assigned.
  return S ? S->FButtonStyle : GetDefaultButtonStyle();
}

TcxEditButtonTransparency TcxCustomEditStyle::GetButtonTransparency() const {
  const TcxCustomEditStyle* S = Lookup(cxsv::ButtonTransparency);
  return S ? S->FButtonTransparency : GetDefaultButtonTransparency();
}

TcxEditPopupBorderStyle TcxCustomEditStyle::GetPopupBorderStyle() const {
  const TcxCustomEditStyle* S = Lookup(cxsv::PopupBorderStyle);
  return S ? S->FPopupBorderStyle : GetDefaultPopupBorderStyle();
}

bool TcxCustomEditStyle::GetGradientButtons() const {
  const TcxCustomEditStyle* S = Lookup(cxsv::GradientButtons);
  return S ? S->FGradientButtons : GetDefaultGradientButtons();
}

TcxEditButtonStyle TcxCustomEditStyle::GetDefaultButtonStyle() const {
  // A state style passes the question on to the normal style; the base style answers with a
  // constant, which ends the chain.
  return IsBaseStyle() ? TcxEditButtonStyle::btsDefault : Normal()->GetButtonStyle();
}
TcxEditButtonTransparency TcxCustomEditStyle::GetDefaultButtonTransparency() const {
  return IsBaseStyle() ? TcxEditButtonTransparency::ebtNone : Normal()->GetButtonTransparency();
}
bool TcxCustomEditStyle::GetDefaultGradientButtons() const {
  return IsBaseStyle() ? false : Normal()->GetGradientButtons();
}
TcxEditPopupBorderStyle TcxCustomEditStyle::GetDefaultPopupBorderStyle() const {
  return IsBaseStyle() ? TcxEditPopupBorderStyle::epbsDefault : Normal()->GetPopupBorderStyle();
}

template <class T>
void TcxCustomEditStyle::SetOwnEditValue(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AValue, T ANew) {
  // An equal value is skipped only if it is also assigned. Setting btsDefault on a style whose
  // unassigned field already holds btsDefault still has to mark it, since the mark is what stops
  // the lookup from going on to another style.
  if (IsOwnValueAssigned(AValue) && this->*AField == ANew) return;
  this->*AField = ANew;
  MarkAssigned(AValue);
  Changed();
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  SetOwnEditValue(&TcxCustomEditStyle::FButtonStyle, cxsv::ButtonStyle, Value);
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value) {
  // Written to the normal style whichever state style receives the call, as is the popup border
  // style. ButtonStyle and GradientButtons stay with the style they are set on.
  Normal()->SetOwnEditValue(&TcxCustomEditStyle::FButtonTransparency, cxsv::ButtonTransparency, Value);
}

void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  Normal()->SetOwnEditValue(&TcxCustomEditStyle::FPopupBorderStyle, cxsv::PopupBorderStyle, Value);
}

void TcxCustomEditStyle::SetGradientButtons(bool Value) {
  SetOwnEditValue(&TcxCustomEditStyle::FGradientButtons, cxsv::GradientButtons, Value);
}

// This value has no assigned mark and takes no part in the lookup; the normal style's field is the
// one answer for the states.
bool TcxCustomEditStyle::GetPopupStyleValue() const { return Normal()->FPopupCloseButton; }

void TcxCustomEditStyle::SetPopupStyleValue(bool Value) {
  TcxCustomEditStyle* N = Normal();
  if (N->FPopupCloseButton == Value) return;
  N->FPopupCloseButton = Value;
  N->Changed();
}

TcxStyleController* TcxCustomEditStyle::GetDefaultStyleController() const {
  if (DirectAccessMode()) return nullptr;
  // A directly accessed style and the style of an in-place editor are kept apart from the default
  // controller, so its settings do not reach them.
  if (auto* O = dynamic_cast<IcxContainerStyleOwner*>(Owner()); O && O->IsInplace()) return nullptr;
  return TcxContainerStyle::GetDefaultStyleController();
}

void TcxCustomEditStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomEditStyle*>(Source);
  // The bracket covers the editor fields and the container part, so listeners are not told of a
  // half-copied style. A source of another class skips the fields and goes to the container style
  // alone.
  BeginUpdate();
  if (S) {
    FButtonStyle = S->FButtonStyle;
    FButtonTransparency = S->FButtonTransparency;
    FGradientButtons = S->FGradientButtons;
    FPopupBorderStyle = S->FPopupBorderStyle;
    FPopupCloseButton = S->FPopupCloseButton;
  }
  TcxContainerStyle::Assign(Source);
  Changed();
  EndUpdate();
}

TcxEditStyleController::TcxEditStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {
  CreateStyles();  // again, now that the edit style class is heard
}

void TcxEditStyleController::Published(TPublished<TcxEditStyleController>& P) {
  using C = TcxEditStyleController;
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("OnStyleChanged", &C::OnStyleChanged, &C::OnStyleChanged);
}

// ---------------------------------------------------------------------------
// View data

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : Properties(AProperties), Style(AStyle), IsInplace(AIsInplace) {}

bool TcxCustomEditViewData::IsNativeStyle() const {
  return IsNativeThemeAvailable(Style->GetLookAndFeel()->GetNativeStyle(), totEdit);
}

bool TcxCustomEditViewData::HasShadow() const { return Style->GetShadow() && !IsNativeStyle(); }

TcxEditBorderStyle TcxCustomEditViewData::GetBorderStyle() const {
  if (IsInplace) return EBS::ebsNone;
  const EBS S = Style->GetEditBorderStyle();
  // These two styles share the single-line frame in layout; what sets them apart is the colour,
  // which GetBorderColor picks from the unreduced style.
  return S == EBS::ebsUltraFlat || S == EBS::ebsOffice11 ? EBS::ebsSingle : S;
}

TColor TcxCustomEditViewData::GetBorderColor() const {
  const EBS S = Style->GetEditBorderStyle();
  if (S != EBS::ebsUltraFlat && S != EBS::ebsOffice11) return Style->GetBorderColor();
  // The frame lights up when focused, when hot with hot tracking on, or at design time while
  // enabled; otherwise it takes the shadow colour.
  if (Focused || (Hot && Style->GetHotTrack()) || (IsDesigning && Enabled))
    return S == EBS::ebsOffice11 ? Office11SelectedBorderColor() : clHighlight;
  return clBtnShadow;
}

// Works out how far the content lies inside the bounds on each side. In place the host's extents
// are the whole answer; a transparent border keeps its 2 pixels so that the content does not jump
// when a border appears.
void TcxCustomEditViewData::GetClientExtent(TRect& ARect) const {
  if (IsInplace) {
    ARect = InplaceExtents;
    return;
  }
  const bool N = IsNativeStyle();
  const auto* NormalStyle = static_cast<const TcxCustomEditStyle*>(Style->BaseStyle());
  if (Style->GetTransparentBorder())
    ARect = {2, 2, 2, 2};
  else if (!Style->HasBorder() || (N && NormalStyle->GetEditBorderStyle() == EBS::ebsNone))
    ARect = {0, 0, 0, 0};
  else if (N)
    ARect = {2, 2, 2, 2};
  else {
    // Only edges that are switched on take room. With a width of 2 and just the left and top edges
    // the result is (2, 2, 0, 0), and a shadow then makes it (2, 2, 3, 3).
    const int W = GetContainerBorderWidth(TcxContainerBorderStyle(GetBorderStyle()));
    const TcxBorders E = Style->GetEdges();
    ARect = {(E & cxBorderBit(bLeft)) ? W : 0, (E & cxBorderBit(bTop)) ? W : 0, (E & cxBorderBit(bRight)) ? W : 0,
             (E & cxBorderBit(bBottom)) ? W : 0};
  }
  if (HasShadow()) {
    ARect.Right += 3;
    ARect.Bottom += 3;
  }
}

// The frame the buttons are laid out in. It parts from GetClientExtent in native style, where the
// buttons follow the theme's own content margins instead of a fixed 2 pixels.
void TcxCustomEditViewData::GetButtonsArea(TRect& ARect) const {
  if (IsInplace) {
    ARect = InplaceExtents;
    return;
  }
  if (!IsNativeStyle()) {
    GetClientExtent(ARect);
    return;
  }
  const auto* NormalStyle = static_cast<const TcxCustomEditStyle*>(Style->BaseStyle());
  const bool None = NormalStyle->GetEditBorderStyle() == EBS::ebsNone;
  if (None) {
    ARect = Style->GetTransparentBorder() ? TRect{2, 2, 2, 2} : TRect{0, 0, 0, 0};
    return;
  }
  // The edit theme's content margins in a 100 by 100 rectangle.
  ARect = {2, 2, 2, 2};
  if (HTHEME T = GetThemeHandle(totEdit)) {
    const TRect B{0, 0, 100, 100};
    // The margins are the distances between the sample rectangle and the content area the theme
    // reports: a content of (1, 1, 99, 99) gives 1 on each side. Without a theme handle the 2
    // pixels set above stand.
    TRect C = B;
    GetThemeBackgroundContentRect(T, nullptr, 1, 1, &B, &C);
    ARect = {C.Left - B.Left, C.Top - B.Top, B.Right - C.Right, B.Bottom - C.Bottom};
  }
}

void TcxCustomEditViewData::GetButtonsExtent(TRect& ARect) const {
  ARect = IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3};
}

void TcxCustomEditViewData::GetEditConstantPartSize(TcxCustomEditViewInfo* AViewInfo, TRect& ARect) const {
  GetClientExtent(ARect);
  // With buttons alone the horizontal margins must match the frame the buttons were placed in, or
  // a gap would remain beside them.
  if (ButtonsOnly && AViewInfo->ButtonCount() > 0) {
    TRect A;
    GetButtonsArea(A);
    ARect.Left = A.Left;
    ARect.Right = A.Right;
  }
  const TRect& B = AViewInfo->Bounds;
  // A margin reaches to the inner edge of the innermost button on its side. In bounds from 0 to
  // 100 a right button at 83 to 99 makes the right margin 17. Bounds is used, not VisibleBounds,
  // so buttons that do not fit can push the margins past the width; ComputeViewInfo then limits
  // the client rectangle.
  for (auto& Btn : AViewInfo->Buttons) {
    if (Btn->LeftAlignment)
      ARect.Left = std::max(ARect.Left, Btn->Bounds.Right - B.Left);
    else
      ARect.Right = std::max(ARect.Right, B.Right - Btn->Bounds.Left);
  }
}

namespace {
int EditButtonWidth(TcxEditButton* AButton, bool ANative, bool AComboBoxStyle, int ADefaultWidth);
}

TcxEditButtonStyle TcxCustomEditViewData::EffectiveButtonStyle() const {
  const BTS S = Style->GetButtonStyle();
  if (S != BTS::btsDefault) return S;
  // An in-place editor has no border of its own to take the button style from, so the host's look
  // and feel decides.
  if (IsInplace) {
    switch (Style->GetLookAndFeel()->GetKind()) {
      case lfFlat: return BTS::btsFlat;
      case lfStandard: return BTS::bts3D;
      case lfUltraFlat: return BTS::btsUltraFlat;
      default: return BTS::btsOffice11;
    }
  }
  // Indexed by the ordinal of the border style, so the entries must keep the order of that
  // enumeration; a border style of ordinal 2, for example, brings 3-D buttons.
  static const BTS ByBorder[] = {BTS::btsSimple, BTS::btsHotFlat,   BTS::bts3D,      BTS::btsFlat,
                                 BTS::bts3D,     BTS::btsUltraFlat, BTS::btsOffice11};
  return ByBorder[int(Style->GetEditBorderStyle()) % 7];
}

int TcxCustomEditViewData::QueryDefaultButtonWidth(int AIndex) {
  // Zero means that there is no default; it is what EditButtonWidth sees when no handler is
  // assigned or the handler leaves W alone.
  int W = 0;
  if (OnGetDefaultButtonWidth.Assigned()) OnGetDefaultButtonWidth(nullptr, AIndex, W);
  return W;
}

int GetEditButtonWidth(TcxEditButton* AButton, bool ANative, bool AComboBoxStyle, int ADefaultWidth) {
  // The cap is the extent of the measuring layout, so one huge Width cannot run beyond the
  // coordinates that layout works with.
  return std::min(EditButtonWidth(AButton, ANative, AComboBoxStyle, ADefaultWidth), cxMaxContainerExtent);
}

namespace {
// The button's own width comes first, then the default width, then a width by kind. For a caption
// 40 pixels wide with margins of 4 and a scroll bar height of 17 the result is max(17, 40 + 3 + 4)
// = 47.
int EditButtonWidth(TcxEditButton* AButton, bool ANative, bool AComboBoxStyle, int ADefaultWidth) {
  int Margins = 4;
  if (ANative) {
    if (HTHEME T = GetThemeHandle(AComboBoxStyle ? totComboBox : totButton)) {
      const TRect B{0, 0, 100, 100};
      TRect C = B;
      GetThemeBackgroundContentRect(T, nullptr, 1, 1, &B, &C);
      Margins = (C.Left - B.Left) + (B.Right - C.Right);
    }
  }
  const int W = AButton->GetWidth() != 0 ? AButton->GetWidth() : ADefaultWidth;
  // Even a width that was asked for must hold the margins: 2 with margins of 4 becomes 4.
  if (W >= 1) return std::max(W, Margins);
  const int Scroll = GetSystemMetrics(SM_CYHSCROLL);
  switch (AButton->GetKind()) {
    case BK::bkGlyph:
      if (AButton->HasUsableGlyph()) return AButton->GetGlyph()->GetWidth() + Margins;
      return Scroll;
    case BK::bkText: {
      TcxCanvas* C = GetContainerScreenCanvas();
      // Without a screen canvas to measure on, the width is estimated at eight pixels a character.
      const int TW = C ? C->TextWidth(AButton->VisibleCaption()) : int(AButton->VisibleCaption().size()) * 8;
      return std::max(Scroll, TW + 3 + Margins);
    }
    default: return Scroll;
  }
}
}  // namespace

// Runs in three steps: it places the visible buttons, shares spare room among them when there is
// no content, and then derives their states. The view info passed in is both input and output,
// since the states of its last computation tell whether a press goes on.
void TcxCustomEditViewData::ComputeButtons(TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                                           TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxEditButtons* Buttons = Properties->GetButtons();
  const int Visible = Buttons->VisibleCount();
  const auto Transparency = Style->GetButtonTransparency();
  // Hidden buttons are removed from the view info, not merely left unpainted, so the content gets
  // their room and a hit test does not find them.
  const bool Hide = Visible == 0 || (!Focused && (Transparency == TcxEditButtonTransparency::ebtHideInactive ||
                                                  (Transparency == TcxEditButtonTransparency::ebtHideUnselected &&
                                                   !Hot)));
  // The last pressed slot matters to mouse events alone; on another recalculation it must not turn
  // a button under the pointer into a pressed one.
  const int PrevPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  // The states of the previous computation decide the drag rules.
  std::vector<TcxEditButtonViewState> PrevStates;
  // Copied now, because SetButtonCount and the state loop below change the very objects these
  // states live in.
  for (auto& B : AViewInfo->Buttons) PrevStates.push_back(B->State);
  AViewInfo->ButtonPressed = false;
  AViewInfo->PressedButton = AViewInfo->HotButton = -1;
  LeftSideLeftmost = LeftSideRightmost = RightSideLeftmost = RightSideRightmost = -1;
  AViewInfo->HasTextButton = false;
  if (Hide) {
    AViewInfo->SetButtonCount(0);
    return;
  }
  AViewInfo->SetButtonCount(Visible);
  const BTS ButtonStyle = EffectiveButtonStyle();
  TRect Area;
  GetButtonsArea(Area);
  TRect R = Shrunk(ABounds, Area);
  // Slots are filled from the back while the collection is walked from its end, so slot order
  // equals collection order without the invisible buttons. For a visible, a hidden and a visible
  // button, slot 1 gets index 2 and slot 0 gets index 0. On either side the last button is placed
  // first and so lies outermost.
  int Slot = Visible;
  for (int I = Buttons->Count() - 1; I >= 0; --I) {
    TcxEditButton* Btn = Buttons->Button(I);
    if (!Btn->GetVisible()) continue;
    TcxEditButtonViewInfo& V = AViewInfo->Button(--Slot);
    if (Btn->GetKind() == BK::bkText) AViewInfo->HasTextButton = true;
    // Must be set before ComputeButtonViewInfo, which finds the button's properties through it.
    V.ButtonIndex = I;
    V.Style = ButtonStyle;
    ComputeButtonViewInfo(AViewInfo, Slot, R);
  }
  // Buttons-only: the stretchable buttons share what is left over.
  if (ButtonsOnly && R.Right > R.Left) {
    Int64 Total = 0;
    int Count = 0;
    for (auto& B : AViewInfo->Buttons)
      if (B->Stretchable) Total += B->Width, ++Count;
    // If no button is stretchable, they all share the room, as otherwise part of the editor would
    // stay bare.
    const bool All = Count == 0;
    if (All)
      for (auto& B : AViewInfo->Buttons) Total += B->Width;
    int Left = R.Right - R.Left;
    // Shares stay tied to the full amount while Left counts down. With 10 pixels to spare and
    // widths of 20 and 40 in slots 0 and 1, slot 1 gets 10 * 40 / 60 = 6 and slot 0 takes the
    // remaining 4, not its quotient of 3, so rounding loses no pixel.
    const Int64 Shares = Left;
    for (size_t I = AViewInfo->Buttons.size(); I-- > 0;) {
      auto& B = *AViewInfo->Buttons[I];
      if (!All && !B.Stretchable) continue;
      // Wide enough for a measuring layout of 2^20 by thousands of buttons.
      const int Grow = I == 0 || Total == 0 ? Left : int(Shares * B.Width / std::max<Int64>(Total, 1));
      Left -= Grow;
      // Grows away from its side and pushes the buttons of its side before it.
      for (size_t J = 0; J < AViewInfo->Buttons.size(); ++J) {
        auto& O = *AViewInfo->Buttons[J];
        // The two sides grow towards each other, so a growing button moves just the buttons of its
        // own side.
        if (O.LeftAlignment != B.LeftAlignment) continue;
        if (J == I) {
          if (B.LeftAlignment)
            B.Bounds.Right += Grow, B.VisibleBounds.Right += Grow;
          else
            B.Bounds.Left -= Grow, B.VisibleBounds.Left -= Grow;
        } else if (J < I) {
          const int D = B.LeftAlignment ? Grow : -Grow;
          O.Bounds.Left += D, O.Bounds.Right += D, O.VisibleBounds.Left += D, O.VisibleBounds.Right += D;
        }
      }
    }
  }
  // States, in array order.
  const bool LeftHeld = AShift.Contains(ssLeft);
  const bool AnyHeld = LeftHeld || AShift.Contains(ssRight) || AShift.Contains(ssMiddle);
  TShiftState Mouse = AShift;
  Mouse.Exclude(ssShift), Mouse.Exclude(ssAlt), Mouse.Exclude(ssCtrl);
  // A press needs the left button alone; a second mouse button held at the same time rules it out.
  // Shift, Alt and Ctrl were taken out before, and a double click counts as a press.
  const bool ExactlyLeft = Mouse == TShiftState{ssLeft} || Mouse == TShiftState{ssLeft, ssDouble};
  for (int I = 0; I < AViewInfo->ButtonCount(); ++I) {
    TcxEditButtonViewInfo& V = AViewInfo->Button(I);
    // Slots that did not exist in the previous computation count as normal before.
    const TcxEditButtonViewState Was = I < int(PrevStates.size()) ? PrevStates[size_t(I)] : ebvsNormal;
    const bool WasPressed = Was == ebvsPressed;
    // Disabled comes before the other tests, so neither the pointer nor the editor can make such a
    // button look hot or pressed.
    if (!Enabled || !Buttons->Button(V.ButtonIndex)->GetEnabled()) {
      V.State = ebvsDisabled;
    } else if (IsButtonPressedByEditor(AViewInfo, I) || (!IsDesigning && V.VisibleBounds.Contains(P))) {
      const bool ByEditor = IsButtonPressedByEditor(AViewInfo, I);
      // A held button goes back to normal when the pointer is dragged off it. This recognizes the
      // pointer's return: a move with the left button still down over the button that holds the
      // capture, which may then be pressed again.
      const bool Captured = AButton == 0 && LeftHeld && Was == ebvsNormal && HasCapture && CaptureButton == I;
      if (ByEditor || (AButton == 1 && ExactlyLeft) || (WasPressed && LeftHeld) || Captured)
        AViewInfo->ButtonPressed = true;
      // A button is down if the editor holds it down, if a drag came back to it, if a plain left
      // click meets a button that may be pressed, or if it was down already and the left button
      // has not been released.
      if (ByEditor || (Captured && CanPressButton(AViewInfo, I)) ||
          (ExactlyLeft && ((AButton == 1 && CanPressButton(AViewInfo, I)) || PrevPressed == I)) ||
          (WasPressed && LeftHeld)) {
        V.State = ebvsPressed;
        AViewInfo->PressedButton = I;
      } else if (AnyHeld) {
        // With a mouse button held, passing over another button must not light it up, since the
        // drag belongs elsewhere.
        V.State = ebvsNormal;
      } else {
        V.State = ebvsHot;
        AViewInfo->HotButton = I;
      }
    } else {
      V.State = ebvsNormal;
    }
    // Theme part and state.
    const bool Themed =
        V.NativeStyle && IsNativeThemeAvailable(true, V.ComboBoxStyle ? totComboBox : totButton);
    V.NativePart = Themed ? 1 : 0;
    // Indexed by the ordinal of the view state. Windows themes number the states of push buttons
    // and combo box buttons alike: 1 normal, 2 hot, 3 pressed, 4 disabled; reordering the view
    // states would mix them up.
    static const int ThemeStates[] = {4, 1, 3, 2};
    // Zero marks a button without a theme, and DrawEditButtonBorder chooses between theme and
    // classic drawing by that alone.
    V.NativeState = Themed ? ThemeStates[V.State] : 0;
    V.PartiallyTransparent = false;
  }
  // Edge flags.
  if (LeftSideLeftmost >= 0) AViewInfo->Button(LeftSideLeftmost).Leftmost = true;
  // When buttons fill the whole editor and both sides have some, the groups touch in the middle.
  // That seam is not an outer edge, so neither side gets the flag there.
  if (LeftSideRightmost >= 0 && !(ButtonsOnly && RightSideLeftmost >= 0))
    AViewInfo->Button(LeftSideRightmost).Rightmost = true;
  if (RightSideLeftmost >= 0 && !(ButtonsOnly && LeftSideRightmost >= 0))
    AViewInfo->Button(RightSideLeftmost).Leftmost = true;
  if (RightSideRightmost >= 0) AViewInfo->Button(RightSideRightmost).Rightmost = true;
  // Must come last: placing, stretching and the edge flags need the real side, while painting
  // treats a full row as one group. The next computation sets the side again from the properties.
  if (ButtonsOnly)
    for (auto& B : AViewInfo->Buttons) B->LeftAlignment = false;
}

void TcxCustomEditViewData::ComputeButtonViewInfo(TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect& ARect) {
  TcxEditButtons* Buttons = Properties->GetButtons();
  TcxEditButtonViewInfo& V = AViewInfo->Button(AIndex);
  TcxEditButton* Btn = Buttons->Button(V.ButtonIndex);
  // A lone down button is drawn as a combo box button; a second visible button brings it back to
  // the push button theme.
  V.ComboBoxStyle = Buttons->VisibleCount() == 1 && Btn->GetKind() == BK::bkDown;
  V.Kind = Btn->GetKind();
  V.Caption = Btn->GetCaption();
  V.VisibleCaption = Btn->VisibleCaption();
  V.TextColor = Btn->GetTextColor();
  V.Default = Btn->GetDefault();
  // Borrowed from the button, which goes on owning the bitmap, so a change of glyph calls for a
  // new computation before the next painting.
  V.Glyph = Btn->HasUsableGlyph() ? Btn->GetGlyph() : nullptr;
  V.Gradient = Style->GetGradientButtons();
  V.IsInplace = IsInplace;
  V.LeftAlignment = Btn->GetLeftAlignment();
  V.Leftmost = V.Rightmost = false;
  // Read from the view info, not worked out here, so it has to be right before the layout starts.
  V.NativeStyle = AViewInfo->NativeStyle;
  V.Stretchable = Btn->GetStretchable();
  V.Width = GetEditButtonWidth(Btn, V.NativeStyle, V.ComboBoxStyle, QueryDefaultButtonWidth(V.ButtonIndex));
  const auto T = Style->GetButtonTransparency();
  V.Transparent = T == TcxEditButtonTransparency::ebtAlways ||
                  (T == TcxEditButtonTransparency::ebtInactive && !Hot && !Focused);
  V.BackgroundColor = AViewInfo->BackgroundColor;
  ComputeButtonBounds(AViewInfo, AIndex, ARect);
}

void TcxCustomEditViewData::ComputeButtonBounds(TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect& ARect) {
  TcxEditButtonViewInfo& V = AViewInfo->Button(AIndex);
  // Once the room is used up, further buttons get empty rectangles; DrawButtons passes over them
  // and they catch no click.
  if (RectEmpty(ARect)) {
    V.Bounds = V.VisibleBounds = TRect{};
    return;
  }
  const int W = std::max(V.Width, 0);
  // Bounds keeps the full width while VisibleBounds stops at the room left. A right button of 40
  // in a space from 0 to 30 has bounds from -10 to 30 but shows from 0 to 30, so its picture is
  // cut off, not squeezed.
  const int Fit = std::min(W, ARect.Right - ARect.Left);
  if (V.LeftAlignment) {
    V.Bounds = {ARect.Left, ARect.Top, ARect.Left + W, ARect.Bottom};
    V.VisibleBounds = {ARect.Left, ARect.Top, ARect.Left + Fit, ARect.Bottom};
    ARect.Left += Fit;
    // Buttons arrive from the outside in: the first on a side keeps the outer mark, and each later
    // one takes over the inner mark.
    LeftSideRightmost = AIndex;
    if (LeftSideLeftmost < 0) LeftSideLeftmost = AIndex;
  } else {
    V.Bounds = {ARect.Right - W, ARect.Top, ARect.Right, ARect.Bottom};
    V.VisibleBounds = {ARect.Right - Fit, ARect.Top, ARect.Right, ARect.Bottom};
    ARect.Right -= Fit;
    RightSideLeftmost = AIndex;
    if (RightSideRightmost < 0) RightSideRightmost = AIndex;
  }
}

void TcxCustomEditViewData::ComputeViewInfo(TcxCanvas*, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                                            TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewInfo* V = AViewInfo;
  // Bounds and the flags go in first, since the button layout and GetEditConstantPartSize read
  // from the same view info.
  V->Bounds = ABounds;
  V->IsInplace = IsInplace;
  V->Enabled = Enabled;
  V->Focused = Focused;
  V->PaintOptions = PaintOptions;
  V->EditBorderStyle = GetBorderStyle();
  GetClientExtent(V->BorderExtents);
  ComputeButtons(ABounds, P, AButton, AShift, V, AIsMouseEvent);
  TRect M;
  // Needs the finished button rectangles, because they widen the margins that are taken off here.
  GetEditConstantPartSize(V, M);
  V->ClientRect = {ABounds.Left + M.Left, ABounds.Top + M.Top, ABounds.Right - M.Right, ABounds.Bottom - M.Bottom};
  // Buttons wider than the editor leave the content no room, never less.
  V->ClientRect.Right = std::max(V->ClientRect.Right, V->ClientRect.Left);
  V->ClientRect.Bottom = std::max(V->ClientRect.Bottom, V->ClientRect.Top);
  V->PopupBorderStyle = GetPopupBorderStyle(V->EditBorderStyle);
}

TcxEditPopupBorderStyle TcxCustomEditViewData::GetPopupBorderStyle(TcxEditBorderStyle AEditBorderStyle) const {
  using PBS = TcxEditPopupBorderStyle;
  const PBS S = Style->GetPopupBorderStyle();
  if (S != PBS::epbsDefault) return S;
  // A default popup frame matches its editor: in place the look and feel
  // of the host, otherwise the editor's own border.
  if (IsInplace) {
    switch (Style->GetLookAndFeel()->GetKind()) {
      case lfFlat: return PBS::epbsFlat;
      case lfStandard: return PBS::epbsFrame3D;
      default: return PBS::epbsSingle;  // ultra-flat and Office 2003
    }
  }
  // Indexed by the border style's ordinal, so the order must follow that enumeration; a value past
  // the end takes the last entry.
  static const PBS ByBorder[] = {PBS::epbsFlat,   PBS::epbsSingle, PBS::epbsSingle, PBS::epbsFlat,
                                 PBS::epbsSingle, PBS::epbsSingle, PBS::epbsSingle};
  return ByBorder[std::min<size_t>(size_t(AEditBorderStyle), std::size(ByBorder) - 1)];
}

void TcxCustomEditViewData::GetTextMargins(TPoint& APoint) const {
  TRect E;
  GetButtonsExtent(E);
  // Fills the horizontal margins up to 3 in total, whatever the extents are: 1 + 1 leaves a gap of
  // 1. The vertical margin is 2 in place, 3 there with native style and a button, and 4 outside a
  // grid cell.
  const int Gap = 3 - E.Left - E.Right;
  const int Correction = IsNativeStyle() && IsInplace && Properties->GetButtons()->Count() > 0 ? 1 : 0;
  APoint = {E.Left + E.Right + Gap, E.Top + E.Bottom + Correction};
}

void TcxCustomEditViewData::GetContentSize(TcxCanvas*, const Variant&, const TcxEditSizeProperties&, TSize& ASize) {
  ASize = {0, 0};
}

void TcxCustomEditViewData::GetTextAreaSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                            const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  if (!ButtonsOnly) {
    GetContentSize(ACanvas, AEditValue, ASizeProperties, ASize);
    return;
  }
  TPoint M;
  GetTextMargins(M);
  ACanvas->AssignFont(Style->GetVisibleFont());
  // The sample has a capital and a descender, so it covers the full line height. The width is 0,
  // as the buttons alone determine it.
  ASize = {0, ACanvas->TextHeight("Zg") + M.Y};
}

void TcxCustomEditViewData::GetEditSize(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeProperties&,
                                        TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo,
                                        TSize& AConstantSize) {
  const TRect& B = AViewInfo->Bounds;
  const TRect& C = AViewInfo->ClientRect;
  // What borders and buttons take is the difference between bounds and client rectangle, so it
  // does not depend on how large the layout rectangle was. The view info must have been computed
  // beforehand.
  AConstantSize = {(B.Right - B.Left) - (C.Right - C.Left), (B.Bottom - B.Top) - (C.Bottom - C.Top)};
  AMinContentSize = {0, 0};
  int H = 0;
  TcxEditButtons* Buttons = Properties->GetButtons();
  bool FontSet = false;
  for (auto& V : AViewInfo->Buttons) {
    // Passes over entries whose button has since gone from the collection.
    if (V->ButtonIndex < 0 || V->ButtonIndex >= Buttons->Count()) continue;
    TcxEditButton* Btn = Buttons->Button(V->ButtonIndex);
    if (V->Kind == BK::bkGlyph && Btn->HasUsableGlyph()) H = std::max(H, Btn->GetGlyph()->GetHeight());
    // Captions raise the height in place only; glyphs do so in both cases. The font is set once,
    // when the first such caption turns up.
    if (AIsInplace && V->Kind == BK::bkText && !V->VisibleCaption.empty()) {
      if (!FontSet) {
        ACanvas->AssignFont(Style->GetVisibleFont());
        AViewInfo->PrepareCanvasFont(ACanvas);
        FontSet = true;
      }
      H = std::max(H, ACanvas->TextHeight(V->VisibleCaption));
    }
  }
  if (H <= 0) return;
  TRect Area;
  GetButtonsArea(Area);
  const int Offset = GetEditButtonsContentOffset(ACanvas, AViewInfo);
  // The constant height is taken off because CalculateEditSize adds it again. A glyph 20 high with
  // area margins of 2 and 2, an offset of 4 and a constant height of 4 needs 20 + 4 + 4 - 4 = 24,
  // which makes an editor of 28.
  AMinContentSize.cy = std::max(0, H + Area.Top + Area.Bottom + Offset - AConstantSize.cy);
}

void TcxCustomEditViewData::GetEditSizeForValue(TcxCanvas* ACanvas, const TcxEditSizeProperties& ASizeProperties,
                                                TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo,
                                                TSize& AConstantSize) {
  std::unique_ptr<TcxCustomEditViewInfo> Own;
  if (!AViewInfo) {
    // Laid out in a large rectangle with no mouse input.
    Own = Properties->CreateViewInfo();
    AViewInfo = Own.get();
    // The rectangle is large enough that borders and buttons keep their full size, and the point
    // (-1, -1) lies outside it, so the mouse makes no button hot.
    ComputeViewInfo(ACanvas, {0, 0, cxMaxContainerExtent, cxMaxContainerExtent}, {-1, -1}, 0, TShiftState(),
                    AViewInfo, false);
  }
  GetEditSize(ACanvas, IsInplace, ASizeProperties, AMinContentSize, AViewInfo, AConstantSize);
}

void TcxCustomEditViewData::CalculateEditSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                              const TcxEditSizeProperties& ASizeProperties,
                                              TcxCustomEditViewInfo* AViewInfo, TSize& ASize) {
  TSize MinContent{0, 0}, Constant{0, 0};
  GetEditSizeForValue(ACanvas, ASizeProperties, MinContent, AViewInfo, Constant);
  // A requested width narrower than borders and buttons is the answer.
  TcxEditSizeProperties Content = ASizeProperties;
  bool Forced = false;
  if (ASizeProperties.Width >= 0) {
    // For a requested width of 100 and a constant part of 24 the content may use 76. For a width
    // of 20 it would be -4, so the content gets 0 and the answer stays at 20. A negative request
    // means the width is open.
    Content.Width = ASizeProperties.Width - int(Constant.cx);
    if (Content.Width < 0) Content.Width = 0, Forced = true;
  }
  TSize Area{0, 0};
  GetTextAreaSize(ACanvas, AEditValue, Content, Area);
  // The larger of text and button needs wins, so a tall glyph raises an editor with a small font.
  Area.cx = std::max(Area.cx, MinContent.cx);
  Area.cy = std::max(Area.cy, MinContent.cy);
  ASize = {Forced ? ASizeProperties.Width : Constant.cx + Area.cx, Constant.cy + Area.cy};
  if (IsInplace || !Edit) return;
  // The editor's own constraints cap and raise the result.
  const TSizeConstraints* K = Edit->GetConstraints();
  // A constraint of 0 means none. The minimum is applied after the maximum and so prevails when
  // the two contradict each other.
  if (K->GetMaxHeight() != 0) ASize.cy = std::min<LONG>(ASize.cy, K->GetMaxHeight());
  if (K->GetMaxWidth() != 0) ASize.cx = std::min<LONG>(ASize.cx, K->GetMaxWidth());
  if (K->GetMinHeight() != 0) ASize.cy = std::max<LONG>(ASize.cy, K->GetMinHeight());
  if (K->GetMinWidth() != 0) ASize.cx = std::max<LONG>(ASize.cx, K->GetMinWidth());
}

void GetEditValueSize(TcxCustomEditProperties* AProperties, TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle,
                      bool AIsInplace, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) {
  std::unique_ptr<TcxCustomEditViewData> D = AProperties->CreateViewData(AStyle, AIsInplace, false);
  // No view info is passed, so the size comes from a fresh layout and no displayed state is
  // touched.
  D->CalculateEditSize(ACanvas, AEditValue, ASizeProperties, nullptr, ASize);
}

// ---------------------------------------------------------------------------
// View info

void TcxCustomEditViewInfo::SetButtonCount(int ACount) {
  // Entries that stay keep their old values, which the layout then overwrites. They are held by
  // pointer, so growing the list does not move them, but a reference to a removed entry is dead.
  if (ACount < 0) ACount = 0;
  while (int(Buttons.size()) > ACount) Buttons.pop_back();
  while (int(Buttons.size()) < ACount) Buttons.push_back(std::make_unique<TcxEditButtonViewInfo>());
}

void TcxCustomEditViewInfo::AssignFrom(TcxContainerViewInfo* AViewInfo) {
  TcxContainerViewInfo::AssignFrom(AViewInfo);
  auto* S = dynamic_cast<TcxCustomEditViewInfo*>(AViewInfo);
  if (!S) return;
  SetBackgroundColor(S->BackgroundColor);
  BorderColor = S->BorderColor;
  EditBorderStyle = S->EditBorderStyle;
  ContainerState = S->ContainerState;
  NativeState = S->NativeState;
  // The number of slots must match before the buttons are copied one by one. A source that is not
  // an edit view info has already left with just the container part copied.
  SetButtonCount(S->ButtonCount());
  for (int I = 0; I < ButtonCount(); ++I) Button(I).Assign(S->Button(I));
  PressedButton = S->PressedButton;
  HotButton = S->HotButton;
}

void TcxCustomEditViewInfo::MoveBy(int DX, int DY) {
  TcxContainerViewInfo::MoveBy(DX, DY);
  // The base class moves the rectangles it knows; the inner edit rectangle and the buttons must
  // follow by the same step, or hit tests would miss what is drawn.
  auto Move = [&](TRect& R) { R = {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; };
  Move(InnerEditRect);
  for (auto& B : Buttons) Move(B->Bounds), Move(B->VisibleBounds);
}

bool TcxCustomEditViewInfo::IsPointOnButton(TPoint P) const { return ButtonAt(P) >= 0; }

// Yields a slot of this view info, not an index into the button collection; the slot's ButtonIndex
// leads there. Where buttons overlap the first slot wins.
int TcxCustomEditViewInfo::ButtonAt(TPoint P) const {
  for (size_t I = 0; I < Buttons.size(); ++I)
    if (Buttons[I]->Bounds.Contains(P)) return int(I);
  return -1;
}

TcxEditBackgroundKind TcxCustomEditViewInfo::GetBackgroundKind() const {
  using K = TcxEditBackgroundKind;
  if (IsInplace) {
    // The handler must cope with a null canvas and should have no side effects: it answers whether
    // it would draw, and one painting asks more than once.
    bool Done = false;
    // Asked without a canvas: does the host draw the background itself?
    if (OnCustomDrawBackground.Assigned()) OnCustomDrawBackground(const_cast<TcxCustomEditViewInfo*>(this), nullptr, Done);
    if (Done) return K::bkCustom;
    return Transparent || (Edit && Edit->GetTransparent()) ? K::bkNone : K::bkSolid;
  }
  // Outside a host, transparency shows the parent. The themed parent background is used only in
  // native style, when the editor asks for it and is not transparent.
  if (Transparent || (Edit && Edit->IsTransparent())) return K::bkParentBackground;
  if (!NativeStyle) return K::bkEditorBackground;
  if (Edit && Edit->IsNativeBackground()) return K::bkThemedParentBackground;
  return K::bkSolid;
}

bool TcxCustomEditViewInfo::IsBackgroundTransparent() const {
  const TcxEditBackgroundKind K = GetBackgroundKind();
  // Custom drawing counts as transparent too, so the fills that look at this do not cover what the
  // host painted.
  return K != TcxEditBackgroundKind::bkEditorBackground && K != TcxEditBackgroundKind::bkSolid;
}

void TcxCustomEditViewInfo::DrawBackground(TcxCanvas* ACanvas, const TRect& ARect, const TRect& AExcludeRect,
                                           bool AWithinRect) {
  using K = TcxEditBackgroundKind;
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  // AExcludeRect protects an area from being painted over, and it counts only when AWithinRect is
  // false.
  if (!AWithinRect && !RectEmpty(AExcludeRect)) ACanvas->ExcludeClipRect(AExcludeRect);
  switch (GetBackgroundKind()) {
    case K::bkCustom: {
      ACanvas->IntersectClipRect(ARect);
      bool Done = false;
      // Called without testing that it is assigned, since bkCustom arises only after this handler
      // has answered that it draws. The clip set before keeps it inside ARect.
      OnCustomDrawBackground(this, ACanvas, Done);
      break;
    }
    case K::bkEditorBackground: DrawEditBackgroundAndButtons(ACanvas, true); break;
    case K::bkNone: break;
    case K::bkSolid: ACanvas->FillRect(ARect, BackgroundColor); break;
    case K::bkParentBackground:
      if (Edit) DrawControlParentBackground(Edit, ACanvas, ARect);
      break;
    case K::bkThemedParentBackground:
      if (Edit && Edit->HandleAllocated()) DrawThemeParentBackground(Edit->Handle(), DC, &ARect);
      break;
  }
  RestoreDC(DC, Saved);
}

void TcxCustomEditViewInfo::DrawContents(TcxCanvas* ACanvas) {
  // What lies behind a transparent editor comes first; the border and the
  // buttons are drawn over it.
  const TcxEditBackgroundKind K = GetBackgroundKind();
  // These two kinds need a pass of their own, because the call below leaves the fill out for
  // transparent backgrounds. The other kinds are dealt with there.
  if (K == TcxEditBackgroundKind::bkParentBackground || K == TcxEditBackgroundKind::bkThemedParentBackground)
    DrawBackground(ACanvas, Bounds, TRect{}, true);
  DrawEditBackgroundAndButtons(ACanvas, true);
}

void TcxCustomEditViewInfo::DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, bool AFill, int ANativeMode) {
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  // The button areas are cut out so that the background does not flash up under them. The first
  // button's flag speaks for the whole row.
  if (!Buttons.empty() && !Buttons[0]->PartiallyTransparent)
    for (auto& B : Buttons) ACanvas->ExcludeClipRect(B->VisibleBounds);
  const bool Clear = IsBackgroundTransparent();
  bool CustomDone = false;
  if (IsInplace && OnCustomDrawBackground.Assigned()) {
    OnCustomDrawBackground(this, ACanvas, CustomDone);
  }
  // A host that drew the background itself replaces frame and fill; the buttons still follow at
  // the end.
  if (CustomDone) {
  } else if (!NativeStyle) {
    // Rebuilds the outer frame from BorderRect, which lies inside the border. With (2, 2, 98, 98),
    // a width of 2 and no right edge, the shadow gets (0, 0, 98, 100), so it clings to the visible
    // frame, and DrawBorder then gets the full (0, 0, 100, 100).
    TRect R = BorderRect;
    R.Left -= BorderWidth;
    R.Top -= BorderWidth;
    if (Edges & cxBorderBit(bRight)) R.Right += BorderWidth;
    if (Edges & cxBorderBit(bBottom)) R.Bottom += BorderWidth;
    if (!IsInplace && !Clear) FillTransparentBorder(ACanvas, R);
    if (Shadow) DrawRectShadow(ACanvas, R);
    if (!(Edges & cxBorderBit(bRight))) R.Right += BorderWidth;
    if (!(Edges & cxBorderBit(bBottom))) R.Bottom += BorderWidth;
    DrawBorder(ACanvas, R);
    if (IsInplace) {
      // AFill covers the whole cell. Without it only the strip around BorderRect is painted, and
      // only if the host set extents, so the content inside stays untouched.
      if (!Clear && AFill)
        ACanvas->FillRect(Bounds, BackgroundColor);
      else if (!Clear && InplaceExtentsSet)
        FillFrameArea(ACanvas, Bounds, BorderRect, BackgroundColor);
    } else if (AFill && !Clear) {
      ACanvas->FillRect(BorderRect, BackgroundColor);
    }
  } else if (!IsInplace && BorderStyle != BS::cbsNone) {
    // The themed frame around the inner rectangle the mode names.
    TRect Inner = Bounds;
    // The mode decides where the frame ends: 0 follows the theme's content area, 1 a fixed inset
    // of 3 that stops short of the buttons, and other values the client rectangle.
    if (ANativeMode == 0) {
      if (HTHEME T = GetThemeHandle(TdxThemedObjectType(ThemedObjectType)))
        GetThemeBackgroundContentRect(T, DC, NativePart, NativeState, &Bounds, &Inner);
    } else if (ANativeMode == 1) {
      Inner = {Bounds.Left + 3, Bounds.Top + 3, ClientRect.Right - 1, Bounds.Bottom - 3};
    } else {
      Inner = ClientRect;
    }
    if (!Clear) {
      if (AFill)
        ACanvas->FillRect(Inner, BackgroundColor);
      else if (ANativeMode != 2)
        FillFrameArea(ACanvas, BorderRect, Inner, BackgroundColor);
    }
    // Preset so that a missing theme or a failing colour query still leaves a usable frame colour.
    COLORREF Frame = ColorToRGB(clWindowFrame);
    if (HTHEME T = GetThemeHandle(totComboBox)) GetThemeColor(T, 1, 1, 3801, &Frame);
    FillFrameArea(ACanvas, Bounds, Inner, TColor(Frame));
  } else if (!Clear) {
    ACanvas->FillRect(Bounds, BackgroundColor);
  }
  RestoreDC(DC, Saved);
  // Comes after RestoreDC, since the clip used so far excludes the very areas the buttons are
  // drawn in.
  DrawButtons(ACanvas);
}

void TcxCustomEditViewInfo::DrawButtons(TcxCanvas* ACanvas) {
  // A drawing handler that calls back into this method finds the flag set and returns at once,
  // which prevents endless recursion.
  if (FDrawingButtons) return;
  if (Edit && Edit->PaintsOwnButtons(ACanvas->GetDC())) return;
  FDrawingButtons = true;
  for (int I = 0; I < ButtonCount(); ++I) {
    TcxEditButtonViewInfo& B = Button(I);
    // Refreshed at painting time, because the editor's background colour may have changed since
    // the layout.
    B.BackgroundColor = BackgroundColor;
    if (RectEmpty(B.VisibleBounds)) continue;
    HDC DC = ACanvas->GetDC();
    const int Saved = SaveDC(DC);
    // A button that sticks out of the border rectangle is cut to what shows.
    ACanvas->IntersectClipRect(B.VisibleBounds);
    bool Done = false;
    // The handler gets the first chance at each button that shows; the standard drawing follows
    // unless it reports the work as done.
    if (OnCustomDrawButton.Assigned()) OnCustomDrawButton(this, ACanvas, I, Done);
    if (!Done) DrawButton(ACanvas, I);
    RestoreDC(DC, Saved);
  }
  FDrawingButtons = false;
}

bool TcxCustomEditViewInfo::CustomDrawButtonBackground(TcxCanvas* ACanvas, const TRect& ARect, int AIndex) {
  bool Done = false;
  if (OnCustomDrawButtonBackground.Assigned()) OnCustomDrawButtonBackground(this, ACanvas, ARect, AIndex, Done);
  return Done;
}

void TcxCustomEditViewInfo::DrawButton(TcxCanvas* ACanvas, int AIndex) {
  TcxEditButtonViewInfo& B = Button(AIndex);
  BTS S = B.Style;
  // A simple button takes the flat look while hot or pressed. Only the local copy changes, so it
  // falls back to simple by itself afterwards.
  if (S == BTS::btsSimple && (B.State == ebvsPressed || B.State == ebvsHot) && !B.NativeStyle) S = BTS::btsFlat;
  DrawEditButtonBorder(ACanvas, this, AIndex, S, B.Bounds);
}

namespace {
void Line(TcxCanvas* C, int X1, int Y1, int X2, int Y2, TColor AColor) {
  C->FillRect({X1, Y1, X2, Y2}, AColor);
}
// One-pixel lines on the chosen sides (1 left, 2 top, 4 right, 8 bottom);
// each moves that side of R inwards.
void ButtonLines(TcxCanvas* C, TRect& R, int ASides, TColor AColor) {
  // Vertical lines come first and narrow R, so the horizontal ones run between them: all four
  // sides on (0, 0, 10, 10) leave (1, 1, 9, 9).
  if (ASides & 1) Line(C, R.Left, R.Top, R.Left + 1, R.Bottom, AColor), ++R.Left;
  if (ASides & 4) Line(C, R.Right - 1, R.Top, R.Right, R.Bottom, AColor), --R.Right;
  if (ASides & 2) Line(C, R.Left, R.Top, R.Right, R.Top + 1, AColor), ++R.Top;
  if (ASides & 8) Line(C, R.Left, R.Bottom - 1, R.Right, R.Bottom, AColor), --R.Bottom;
}
// Draws one ring and shrinks R by a pixel all round, so calls in a row give nested rings and leave
// the content rectangle behind.
void Frame2(TcxCanvas* C, TRect& R, TColor ATopLeft, TColor ABottomRight) {
  C->DrawTwoColorFrame(R, ATopLeft, ABottomRight);
  R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}
void Frame1(TcxCanvas* C, TRect& R, TColor AColor) { Frame2(C, R, AColor, AColor); }
}  // namespace

// R comes by value and loses a pixel wherever a line is drawn; what remains is passed on as the
// content rectangle, while B.Bounds still gives the whole button.
void DrawEditButtonBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AIndex, TcxEditButtonStyle AStyle,
                          TRect R) {
  TcxEditButtonViewInfo& B = AViewInfo->Button(AIndex);
  // A transparent button takes the editor's background in place of its own face colour.
  auto Face = [&](TColor F) { return B.Transparent ? AViewInfo->BackgroundColor : F; };
  if (B.NativeState != 0) {
    if (HTHEME T = GetThemeHandle(B.ComboBoxStyle ? totComboBox : totButton)) {
      DrawThemeBackground(T, ACanvas->GetDC(), 1, B.NativeState, &B.Bounds, nullptr);
      // The theme's combo box part already contains the arrow, so no content may be drawn over it.
      // A push button part is just a face, and its content goes into the area the theme leaves
      // free.
      if (B.ComboBoxStyle) return;
      TRect C = B.Bounds;
      GetThemeBackgroundContentRect(T, ACanvas->GetDC(), 1, B.NativeState, &B.Bounds, &C);
      DrawEditButtonContent(ACanvas, AViewInfo, AIndex, R, C, clBtnText, TColor(0));
      return;
    }
  }
  TColor F = clBtnFace;
  switch (AStyle) {
    // Buttons laid out by ComputeButtons do not arrive with this value, because
    // EffectiveButtonStyle resolves it beforehand.
    case BTS::btsDefault: return;
    case BTS::bts3D:
      F = Face(clBtnFace);
      // Both looks use two rings, so the content area keeps its size when the button goes down.
      if (B.State == ebvsPressed) {
        Frame1(ACanvas, R, clBtnShadow);
        Frame1(ACanvas, R, F);
      } else {
        Frame2(ACanvas, R, cl3DLight, cl3DDkShadow);
        Frame2(ACanvas, R, clBtnHighlight, clBtnShadow);
      }
      break;
    case BTS::btsFlat:
      F = Face(clBtnFace);
      ButtonLines(ACanvas, R, 1, F);
      ButtonLines(ACanvas, R, 4, F);
      if (B.State == ebvsPressed)
        Frame2(ACanvas, R, clBtnShadow, clBtnHighlight);
      else
        Frame2(ACanvas, R, clBtnHighlight, clBtnShadow);
      break;
    case BTS::btsSimple:
      F = Face(clBtnFace);
      if (!AViewInfo->Transparent) Frame1(ACanvas, R, AViewInfo->BackgroundColor);
      ButtonLines(ACanvas, R, 1 | 4, F);
      break;
    case BTS::btsHotFlat: {
      static const TColor ByState[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
      F = Face(ByState[B.State]);
      // The innermost button of a group gets a full frame. The others draw the line on their outer
      // side and leave the inner one in the face colour, as the neighbour's line already stands
      // there; two lines would look like a double border.
      if ((B.LeftAlignment && B.Rightmost) || (!B.LeftAlignment && B.Leftmost)) {
        Frame1(ACanvas, R, clBtnShadow);
      } else {
        ButtonLines(ACanvas, R, 2 | 8 | (B.LeftAlignment ? 1 : 4), clBtnShadow);
        ButtonLines(ACanvas, R, B.LeftAlignment ? 4 : 1, F);
      }
      ButtonLines(ACanvas, R, 1 | 4, F);
      // Hot and pressed faces are dark and need light text. A transparent hot button has no dark
      // face, so it shows the shadow colour on the plain background instead.
      const TColor Text = B.State <= ebvsNormal                     ? clBtnText
                          : (B.State == ebvsHot && B.Transparent) ? clBtnShadow
                                                                    : clWindow;
      DrawEditButtonContent(ACanvas, AViewInfo, AIndex, B.Bounds, R, Text, F);
      return;
    }
    case BTS::btsUltraFlat:
    case BTS::btsOffice11: {
      const bool Office = AStyle == BTS::btsOffice11;
      const TColor Highlight = Office ? Office11SelectedBorderColor() : clHighlight;
      if (B.State == ebvsDisabled)
        F = clBtnFace;
      else if (B.State == ebvsNormal)
        F = Office ? Office11ButtonNormalFaceColor() : clBtnFace;
      else
        F = (Office ? TcxOffice11LookAndFeelPainter::Instance() : TcxUltraFlatLookAndFeelPainter::Instance())
                ->ButtonFaceColor(B.State == ebvsPressed ? cxbsPressed : cxbsHot);
      F = Face(F);
      // A quiet button blends in: its frame lines take the editor's background colour, and on a
      // transparent editor the surrounding ring is left out altogether.
      const bool Quiet = B.State == ebvsDisabled || B.State == ebvsNormal;
      if (Quiet || (B.IsInplace && !(AViewInfo->PaintOptions & 4))) {
        if (!AViewInfo->Transparent || !Quiet) Frame1(ACanvas, R, Quiet ? AViewInfo->BackgroundColor : Highlight);
        ButtonLines(ACanvas, R, 1 | 4, Quiet ? AViewInfo->BackgroundColor : Highlight);
      } else {
        // Lines only between the button and the content.
        const TRect& BR = AViewInfo->BorderRect;
        if (B.LeftAlignment) {
          // A line is dropped at the outer end of the row and where the button is flush with
          // BorderRect, since the editor's own frame closes it off there.
          if (!B.Leftmost) ButtonLines(ACanvas, R, 1, Highlight);
          if (R.Right < BR.Right) ButtonLines(ACanvas, R, 4, Highlight);
        } else {
          if (!B.Rightmost) ButtonLines(ACanvas, R, 4, Highlight);
          if (R.Left > BR.Left) ButtonLines(ACanvas, R, 1, Highlight);
        }
      }
      break;
    }
  }
  DrawEditButtonContent(ACanvas, AViewInfo, AIndex, B.Bounds, R, clBtnText, F);
}

namespace {
void DrawButtonBackground(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TcxEditButtonViewInfo& B,
                          const TRect& R, TColor AColor) {
  // The handler wants a slot number but only a reference came in, so the slot is found by
  // comparing addresses. A background drawn by the handler ends the work here.
  for (int I = 0; I < AViewInfo->ButtonCount(); ++I)
    if (&AViewInfo->Button(I) == &B && AViewInfo->CustomDrawButtonBackground(ACanvas, R, I)) return;
  if (B.Style == BTS::btsOffice11 && B.Gradient && !B.Transparent && B.State != ebvsDisabled) {
    // The gradient is stretched over the height of BorderRect and then clipped to R, so
    // neighbouring buttons show the same run of colours whatever their own frames take off. In the
    // normal state it is a line shorter at top and bottom.
    TRect G{R.Left, AViewInfo->BorderRect.Top, R.Right, AViewInfo->BorderRect.Bottom};
    if (B.State == ebvsNormal) ++G.Top, --G.Bottom;
    const TColor C1 = B.State == ebvsPressed ? Office11ButtonPressedColor1()
                      : B.State == ebvsHot   ? Office11ButtonHotColor1()
                                             : Office11ButtonNormalColor1();
    const TColor C2 = B.State == ebvsPressed ? Office11ButtonPressedColor2()
                      : B.State == ebvsHot   ? Office11ButtonHotColor2()
                                             : Office11ButtonNormalColor2();
    HDC DC = ACanvas->GetDC();
    const int Saved = SaveDC(DC);
    ACanvas->IntersectClipRect(R);
    FillGradientRect(DC, G, C1, C2, false);
    RestoreDC(DC, Saved);
    return;
  }
  ACanvas->FillRect(R, AColor);
}

void Dots(TcxCanvas* C, const TRect& R, bool APressed, TColor AColor, int AShift) {
  const int Side = R.Right - R.Left <= 11 ? 1 : 2;
  // Three dots and two gaps of 2. In a width of 17 a dot is 2 wide, W is 10 and the row starts 3
  // pixels in, with dots at 3, 7 and 11.
  const int W = Side * 3 + 4;
  int X = R.Left + (R.Right - R.Left - W) / 2, Y = R.Top + (R.Bottom - R.Top - Side) / 2;
  // The pressed shift applies to both axes or to neither, and only while the row still fits.
  if (APressed && X + W < R.Right && Y + Side < R.Bottom) ++X, ++Y;
  X += AShift, Y += AShift;
  for (int I = 0; I < 3; ++I) C->FillRect({X + I * (Side + 2), Y, X + I * (Side + 2) + Side, Y + Side}, AColor);
}
}  // namespace

void DrawEditButtonContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect R,
                           TRect AContentRect, TColor ATextColor, TColor ABackgroundColor) {
  if (RectEmpty(R)) return;
  TcxEditButtonViewInfo& B = AViewInfo->Button(AIndex);
  const bool Disabled = B.State == ebvsDisabled, Pressed = B.State == ebvsPressed;
  // A button with a glyph is left out because its branch below fills the content area itself; a
  // themed one already has its face.
  if (B.NativeState == 0 && !(B.Kind == BK::bkGlyph && B.Glyph))
    DrawButtonBackground(ACanvas, AViewInfo, B, AContentRect, ABackgroundColor);
  const TRect& C = AContentRect;
  switch (B.Kind) {
    case BK::bkEllipsis:
      if (Disabled) {
        // The light copy one pixel down and to the right goes first and the dark one over it,
        // which gives the engraved look of a disabled sign. Arrow and caption follow the same
        // order.
        Dots(ACanvas, C, false, clBtnHighlight, 1);
        Dots(ACanvas, C, false, clBtnShadow, 0);
      } else {
        Dots(ACanvas, C, Pressed, ATextColor, 0);
      }
      break;
    case BK::bkDown: {
      // The arrow is centred on the full button width, not on what the frame lines left over, so
      // uneven lines do not push it aside. In place the full height is used as well.
      TRect A{B.Bounds.Left, C.Top, B.Bounds.Right, C.Bottom};
      if (B.IsInplace) A.Top = B.Bounds.Top, A.Bottom = B.Bounds.Bottom;
      if (Pressed) A = {A.Left + 1, A.Top + 1, A.Right + 1, A.Bottom + 1};
      auto* P = TcxStandardLookAndFeelPainter::Instance();
      if (Disabled) {
        P->PaintArrow(ACanvas, {A.Left + 1, A.Top + 1, A.Right + 1, A.Bottom + 1}, adDown, clBtnHighlight);
        P->PaintArrow(ACanvas, A, adDown, clBtnShadow);
      } else {
        P->PaintArrow(ACanvas, A, adDown, ATextColor);
      }
      break;
    }
    case BK::bkGlyph:
      if (B.Glyph) {
        if (B.NativeState == 0) ACanvas->FillRect(C, ABackgroundColor);
        HDC DC = ACanvas->GetDC();
        const int Saved = SaveDC(DC);
        // A glyph larger than the button would otherwise spill over the frame or the neighbouring
        // button, because its position may start outside C.
        ACanvas->IntersectClipRect(C);
        int X = C.Left + (C.Right - C.Left - B.Glyph->GetWidth()) / 2;
        int Y = C.Top + (C.Bottom - C.Top - B.Glyph->GetHeight()) / 2;
        if (Pressed && X + B.Glyph->GetWidth() < C.Right) ++X, ++Y;
        // On the background (or the theme's face) already there: the
        // glyph's transparent colour lets it show.
        DrawGlyph(ACanvas, X, Y, B.Glyph, !Disabled, clNone);
        RestoreDC(DC, Saved);
      }
      break;
    case BK::bkText: {
      TRect T{C.Left + 1, C.Top, C.Right - 1, C.Bottom};
      if (!B.IsInplace) ++T.Top, --T.Bottom;
      if (AViewInfo->Font) ACanvas->AssignFont(AViewInfo->Font);
      // Only a hot or pressed hot-flat button uses the text colour passed in, as its face is
      // special. Otherwise the button's own colour counts, and clDefault stands for the editor's
      // text colour.
      TColor Color = (B.Style == BTS::btsHotFlat && (Pressed || B.State == ebvsHot)) ? ATextColor : B.TextColor;
      if (Color == clDefault) Color = AViewInfo->TextColor;
      // A clear brush keeps the text from painting a box over the face or gradient behind it.
      ACanvas->GetBrush()->SetStyle(bsClear);
      if (Pressed) T = {T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1};
      if (Disabled) {
        ACanvas->GetFont()->SetColor(clBtnHighlight);
        // Drawn with the same flags as the main text, so the two copies break and align alike and
        // differ by exactly one pixel.
        ACanvas->DrawTextWithFlags(B.Caption, {T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1}, 0xA64);
        Color = clBtnShadow;
      }
      ACanvas->GetFont()->SetColor(Color);
      ACanvas->DrawTextWithFlags(B.Caption, T, 0xA64);
      break;
    }
  }
}
