/*
 * Two option controls that keep what they show in step with stored data. The colour list keeps
 * each colour in its row's item data, so selecting, drawing and change handling get the colour
 * from the row, and the optional Custom row has to stay last. The check box turns a dotted path
 * into an object plus either a Boolean property or one bit of a set. ResolvePath fills those bound
 * fields, UpdateState reads the property through them to set the tick, and a user's toggle goes
 * the other way through WriteBack.
 */
#include "editor/dialogs/OptionControls.h"

#include <cstdint>

#include "platform/forms/ControlMessages.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Guards.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/OwnerDraw.h"

namespace {
// A row carries its colour as its data.
TObject* ColorData(TColor C) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(C)); }
// Cutting the pointer back to 32 bits undoes the widening in ColorData, so a colour with its top
// bit set comes back unchanged.
TColor DataColor(TObject* O) { return TColor(static_cast<std::int32_t>(reinterpret_cast<intptr_t>(O))); }
// Pixels kept free left of the text. Dispatch adds this to the row's left edge and DrawItem
// subtracts it again, so both must use the same value.
constexpr Integer SwatchRoom = 32;
}  // namespace

// --- TDCColorCombo ----------------------------------------------------------

TDCColorCombo::TDCColorCombo(TComponent* AOwner) : TCustomComboBox(AOwner) { SetStyle(csOwnerDrawFixed); }

void TDCColorCombo::Published(TPublished<TDCColorCombo>& P) {
  using C = TDCColorCombo;
  // The defaults of the first three properties equal the field initialisers in the header (0, 0
  // and true); change them together.
  P.Property("SelectedColor", &C::GetSelectedColor, &C::SetSelectedColor).Default(0);
  P.Property("CustomColor", &C::GetCustomColor, &C::SetCustomColor).Default(0);
  P.Property("UseCustomColor", &C::GetUseCustomColor, &C::SetUseCustomColor).Default(true);
  P.Property("Color", &C::GetColor, &C::SetColor).Default(clWindow);
  P.Property("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount).Default(8);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("Font", &C::GetFont, &C::SetFont).Stored(&C::IsFontStored);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder).Default(-1);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  P.Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  P.Property("OnEnter", &C::OnEnter, &C::OnEnter);
  P.Property("OnExit", &C::OnExit, &C::OnExit);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnDropDown", &C::OnDropDown, &C::OnDropDown);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnSelect", &C::OnSelect, &C::OnSelect);
}

// The index is passed on unchecked; SelectColor, Change and DrawItem each make sure of a valid row
// first.
TColor TDCColorCombo::ItemColor(Integer Index) const { return DataColor(GetItems()->GetObjects(Index)); }

// A name that is no known colour adds no row. The "cl" prefix is dropped in any letter case, so
// "clRed" is listed as "Red", while a bare "cl" would stay whole.
void TDCColorCombo::AddColorItem(const AnsiString& Ident) {
  TColor C;
  if (!IdentToColor(Ident, C)) return;
  const AnsiString Text = (Ident.size() > 2 && SameText(Ident.substr(0, 2), "cl")) ? Ident.substr(2) : Ident;
  GetItems()->AddObject(Text, ColorData(C));
}

// Appended after the named colours. SetCustomColor and SetUseCustomColor find this row as Count -
// 1, so nothing may be added behind it.
void TDCColorCombo::AddCustomItem() { GetItems()->AddObject("Custom", ColorData(FCustomColor)); }

// The first match wins, so a custom colour that equals a named one selects the named row. Without
// a match the selection is cleared, and FSelectedColor is not written here.
void TDCColorCombo::SelectColor(TColor Value) {
  TStrings* Items = GetItems();
  for (Integer I = 0; I < Items->GetCount(); ++I)
    if (ItemColor(I) == Value) {
      SetItemIndex(I);
      return;
    }
  SetItemIndex(-1);
}

// The rows are rebuilt whenever the window is made. Clearing first prevents duplicates, and since
// that loses the selection, it is found again from FSelectedColor once the update guard has ended.
void TDCColorCombo::CreateWnd() {
  TCustomComboBox::CreateWnd();
  TStrings* Items = GetItems();
  {
    TUpdateGuard<TStrings> Update(*Items);
    Items->Clear();
    GetColorValues([this](const AnsiString& Ident) { AddColorItem(Ident); });
    if (FUseCustomColor) AddCustomItem();
  }
  SelectColor(FSelectedColor);
}

void TDCColorCombo::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  AnsiString Ident;
  if (ColorToIdent(Value, Ident)) {
    FSelectedColor = Value;
    SelectColor(Value);
  } else if (FUseCustomColor) {
    // SetCustomColor also stores the value as the selected colour and ends in Change, which the
    // named branch above does not call itself.
    SetCustomColor(Value);
  } else {
    FSelectedColor = TColor(-1);
    SetItemIndex(-1);
  }
}

void TDCColorCombo::SetCustomColor(TColor Value) {
  // Kept even while the Custom row is off; AddCustomItem picks it up when the row is switched on.
  FCustomColor = Value;
  if (!FUseCustomColor) return;
  // Stored before the row check, so that a colour set while there are no rows is still selected by
  // CreateWnd.
  FSelectedColor = Value;
  TStrings* Items = GetItems();
  const Integer Last = Items->GetCount() - 1;
  if (Last < 0) return;  // no rows before the window: made with them
  Items->SetObjects(Last, ColorData(Value));
  // Cleared first, so that the row repaints with its new swatch.
  SetItemIndex(-1);
  SetItemIndex(Last);
  Change();
}

void TDCColorCombo::SetUseCustomColor(bool Value) {
  if (Value == FUseCustomColor) return;
  FUseCustomColor = Value;
  TStrings* Items = GetItems();
  // With neither window nor rows the flag alone is enough, because CreateWnd reads it when it
  // fills the list.
  if (!HandleAllocated() && Items->GetCount() == 0) return;
  if (Value) {
    AddCustomItem();
  } else {
    // Must be read before the delete: afterwards Count - 1 is the last named colour.
    const bool WasSelected = GetItemIndex() == Items->GetCount() - 1;
    Items->Delete(Items->GetCount() - 1);
    if (WasSelected || GetItemIndex() < 0) SetItemIndex(0);
  }
}

// FSelectedColor is taken from the row before OnChange runs, so a handler reads the new colour.
// With no row selected the old value stays.
void TDCColorCombo::Change() {
  Perform(CM_CHANGED, 0, 0);
  const Integer I = GetItemIndex();
  if (I >= 0) FSelectedColor = ItemColor(I);
  if (OnChange.Assigned()) OnChange(this);
}

void TDCColorCombo::Dispatch(TMessage& Message) {
  // The text starts right of the swatch.
  if (Message.Msg == CN_DRAWITEM && Message.LParam)
    reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->rcItem.Left += SwatchRoom;
  TCustomComboBox::Dispatch(Message);
}

// Rect arrives already moved right by Dispatch. For a row from 0 to 200, Rect.Left is 32, the
// strip from 0 to 32 is filled with the row's background and the swatch spans 2 to 30. The old
// brush colour is put back before the base class draws the text.
void TDCColorCombo::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (Index >= 0 && Index < GetItems()->GetCount()) {
    TCanvas* C = Canvas();
    const TColor Old = C->Brush()->GetColor();
    C->FillRect({Rect.Left - SwatchRoom, Rect.Top, Rect.Left, Rect.Bottom});
    C->Brush()->SetColor(ItemColor(Index));
    C->Rectangle(Rect.Left - 30, Rect.Top + 1, Rect.Left - 2, Rect.Bottom - 1);
    C->Brush()->SetColor(Old);
  }
  TCustomComboBox::DrawItem(Index, Rect, State);
}

// --- TDCPropCheck -----------------------------------------------------------

TDCPropCheck::~TDCPropCheck() {
  // Withdrawn so that the component does not notify a destroyed check box. A persistent object
  // that is no component never had a notification.
  if (auto* C = dynamic_cast<TComponent*>(FComponent)) C->RemoveFreeNotification(this);
}

void TDCPropCheck::Published(TPublished<TDCPropCheck>& P) {
  using C = TDCPropCheck;
  P.Property("Component", &C::GetComponent, &C::SetComponent);
  P.Property("PropName", &C::GetPropName, &C::SetPropName);
  P.Property("Inverted", &C::GetInverted, &C::SetInverted).Default(false);
}

// Walks the path one dot at a time. For "Font.Style.fsBold", Font moves Current to the font
// object, Style is a set and leaves Current there, and "fsBold" is looked up among the set's
// element names. The bound fields are overwritten even on failure, so a caller that gets false
// must resolve another path or call Unbind.
bool TDCPropCheck::ResolvePath(const AnsiString& Path) {
  // A path without a dot skips the loop, and is then taken as a Boolean property of the component
  // itself.
  FBoundKind = 1;
  FBoundSetProp = nullptr;
  TObject* Current = FComponent;
  AnsiString Rest = Path;
  for (size_t Dot = Rest.find('.'); Dot != AnsiString::npos && Current; Dot = Rest.find('.')) {
    const AnsiString Name = Rest.substr(0, Dot);
    Rest = Rest.substr(Dot + 1);
    const TPropInfo* P = GetPropInfo(Current, Name);
    if (!P) return false;
    if (P->Kind() == tkSet) {
      FBoundKind = 2;
      FBoundSetProp = P;
    } else if (P->Kind() == tkClass) {
      FBoundKind = 1;
      Current = GetObjectProp(Current, P);
    } else {
      FBoundKind = 0;
      Current = nullptr;
    }
  }
  FBoundName = Rest;
  FBoundObject = Current;
  if (!Current) return false;
  if (FBoundKind == 1) {
    const TPropInfo* P = GetPropInfo(Current, FBoundName);
    // The type is matched by its name, so other ordinal properties are refused.
    return P && SameText(P->PropType->Name, "Boolean");
  }
  if (FBoundKind == 2) {
    const TTypeInfo* Elem = FBoundSetProp->PropType->CompType;
    if (!Elem) return false;
    for (size_t I = 0; I < Elem->EnumNames.size(); ++I)
      if (SameText(Elem->EnumNames[I], FBoundName)) {
        // The position in the name list is also the bit number: index 2 stands for mask 4.
        FBoundElement = Integer(I);
        return true;
      }
  }
  return false;
}

// The path text goes too, so a component set later is not tried against it.
void TDCPropCheck::Unbind() {
  FPropName.clear();
  FBoundKind = 0;
  FBoundObject = nullptr;
  FBoundSetProp = nullptr;
}

// The free notification moves from the old component to the new one before the path is resolved on
// the new object. With a null Value nothing is resolved, and UpdateState disables the box.
void TDCPropCheck::SetComponent(TPersistent* Value) {
  if (Value == FComponent) return;
  if (auto* Old = dynamic_cast<TComponent*>(FComponent)) Old->RemoveFreeNotification(this);
  FComponent = Value;
  if (auto* New = dynamic_cast<TComponent*>(FComponent)) New->FreeNotification(this);
  if (FComponent && !ResolvePath(FPropName)) Unbind();
  UpdateState();
}

void TDCPropCheck::SetPropName(const AnsiString& Value) {
  const AnsiString V = Trim(Value);
  if (V == FPropName) return;
  const AnsiString Old = FPropName;
  FPropName = V;
  // While loading, the text is only stored; Loaded resolves it once the form has been read.
  if (ComponentState().Contains(csLoading)) return;
  if (!FComponent) {
    UpdateState();
  } else if (ResolvePath(FPropName)) {
    UpdateState();
  } else if (!Old.empty()) {
    // Unbindable: the box keeps what it showed, bound to the old path.
    if (!ResolvePath(Old)) Unbind();
  }
}

void TDCPropCheck::SetInverted(bool Value) {
  if (Value == FInverted) return;
  FInverted = Value;
  UpdateState();
}

// The tick is the property's value, flipped when Inverted is set: a true property shows an empty
// box. An unbound box is disabled and keeps its tick.
void TDCPropCheck::UpdateState() {
  const bool Bound = FComponent && !FPropName.empty() && FBoundKind != 0 && FBoundObject;
  SetEnabled(Bound);
  if (!Bound) return;
  bool Value = false;
  if (FBoundKind == 1) Value = GetOrdProp(FBoundObject, FBoundName) != 0;
  else Value = (FBoundSetProp->GetOrd(FBoundObject) >> FBoundElement) & 1;
  // Through the state, not Checked's writer: showing is not toggling.
  if (GetChecked() != (Value != FInverted)) TCheckBox::SetChecked(Value != FInverted);
}

// The base class flips the tick first, so WriteBack already sees the new state.
void TDCPropCheck::Toggle() {
  TCheckBox::Toggle();
  WriteBack();
}

void TDCPropCheck::WriteBack() {
  if (!FComponent || FPropName.empty() || !FBoundObject) return;
  const bool Checked = GetChecked();
  if (FBoundKind == 1) {
    SetOrdProp(FBoundObject, FBoundName, (Checked != FInverted) ? 1 : 0);
  } else if (FBoundKind == 2) {
    // The whole set is read and one bit changed, so the other elements survive. With bits 0101 and
    // element 1, ticking a box that is not inverted writes 0111.
    Int64 Bits = FBoundSetProp->GetOrd(FBoundObject);
    if (Checked == FInverted) Bits &= ~(Int64(1) << FBoundElement);
    else Bits |= Int64(1) << FBoundElement;
    SetOrdProp(FBoundObject, FBoundSetProp, Bits);
  }
}

void TDCPropCheck::Loaded() {
  TCheckBox::Loaded();
  if (FComponent && !ResolvePath(FPropName)) Unbind();
  UpdateState();
}

// Reads the property again, so a change made elsewhere shows up in the box.
void TDCPropCheck::Update() {
  TCheckBox::Update();
  UpdateState();
}

void TDCPropCheck::Notification(TComponent* AComponent, TOperation Operation) {
  TCheckBox::Notification(AComponent, Operation);
  // The bound object is dropped along with the component, since it may be the component or
  // something reached through it. The path text stays for the next component.
  if (Operation == opRemove && AComponent && static_cast<TPersistent*>(AComponent) == FComponent) {
    FComponent = nullptr;
    FBoundObject = nullptr;
    UpdateState();
  }
}

void RegisterOptionControls() { RegisterClasses({TDCColorCombo::StaticClass(), TDCPropCheck::StaticClass()}); }
