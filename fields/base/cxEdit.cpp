#include "fields/base/cxEdit.h"

#include <algorithm>
#include <memory>
#include "fields/base/cxEditConsts.h"
#include "fields/container/cxContainer.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ControlMessages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Resources.h"

namespace {
struct TEditUnit {
  int InitCount = 0;
  std::unique_ptr<TcxRegisteredClasses> Registry;
  std::unique_ptr<TcxStyleController> DefaultController;
  std::vector<TcxCustomEditProperties*> PropertiesList;
};
TEditUnit& Unit() {
  static TEditUnit U;
  return U;
}
}  // namespace

TcxRegisteredClasses& EditPropertiesRegistry() {
  TEditUnit& U = Unit();
  if (!U.Registry) {
    U.Registry = std::make_unique<TcxRegisteredClasses>(/*ARegisterClasses=*/false);
    U.Registry->SetSorted(true);
  }
  return *U.Registry;
}

TcxStyleController* GetDefaultEditStyleController() { return Unit().DefaultController.get(); }

void cxEditInitialization() {
  TEditUnit& U = Unit();
  if (U.InitCount++ != 0) return;
  if (Screen)
    if (HCURSOR C = LoadCursorA(ProgramInstance(), "CXEDIT_MOUSEWHEEL")) Screen->SetCursors(crcxEditMouseWheel, C);
  U.DefaultController = std::make_unique<TcxEditStyleController>(nullptr);
  SetDefaultContainerStyleController(U.DefaultController.get());
}

void cxEditFinalization() {
  TEditUnit& U = Unit();
  if (U.InitCount == 0 || --U.InitCount != 0) return;
  U.Registry.reset();
  U.PropertiesList.clear();
  // The containers' reference goes first: styles that outlive the
  // controller must not relink to it while it is being freed.
  SetDefaultContainerStyleController(nullptr);
  U.DefaultController.reset();
}

const std::vector<TcxCustomEditProperties*>& EditPropertiesList() { return Unit().PropertiesList; }

// ---------------------------------------------------------------------------
// TcxCustomEditProperties

void TcxCustomEditProperties::Published(TPublished<TcxCustomEditProperties>& P) {
  using C = TcxCustomEditProperties;
  P.Property("Alignment", &C::GetAlignment, &C::SetAlignment).Stored(&C::IsAlignmentStored);
  P.Property("AutoSelect", &C::AutoSelect, &C::AutoSelect).Default(true);
  P.Property("Buttons", &C::GetButtons, &C::SetButtons);
  P.Property("BeepOnError", &C::BeepOnError, &C::BeepOnError).Default(false);
  P.Property("ClearKey", &C::ClearKey, &C::ClearKey).Default(0);
  P.Property("ClickKey", &C::ClickKey, &C::ClickKey).Default(16397);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::ImmediatePost).Default(false);
  P.Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Stored(&C::IsReadOnlyAssigned);
  P.Property("Transparent", &C::Transparent, &C::Transparent).Default(false);
  P.Property("UseLeftAlignmentOnEditing", &C::UseLeftAlignmentOnEditing, &C::UseLeftAlignmentOnEditing)
      .Stored(&C::IsUseLeftAlignmentOnEditingStored);
  P.Property("UseMouseWheel", &C::UseMouseWheel, &C::UseMouseWheel).Default(true);
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::ValidateOnEnter).Default(false);
  P.Property("OnButtonClick", &C::OnButtonClick, &C::OnButtonClick);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
  P.Property("OnValidate", &C::OnValidate, &C::OnValidate);
}

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  FButtons = std::make_unique<TcxEditButtons>(this);
  FButtons->OnChange = TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChanged);
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  if (Unit().InitCount > 0) Unit().PropertiesList.push_back(this);
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  auto& L = Unit().PropertiesList;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!S) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  FButtons->Assign(S->FButtons.get());
  ButtonsLayout = S->ButtonsLayout;
  AutoSelect = S->AutoSelect;
  FAlignment->Assign(S->FAlignment.get());
  Transparent = S->Transparent;
  UseLeftAlignmentOnEditing = S->UseLeftAlignmentOnEditing;
  UseMouseWheel = S->UseMouseWheel;
  OnButtonClick = S->OnButtonClick;
  BeepOnError = S->BeepOnError;
  ClearKey = S->ClearKey;
  ClickKey = S->ClickKey;
  ImmediatePost = S->ImmediatePost;
  ValidateOnEnter = S->ValidateOnEnter;
  FReadOnly = S->FReadOnly;
  FReadOnlyAssigned = S->FReadOnlyAssigned;
  OnChange = S->OnChange;
  OnEditValueChanged = S->OnEditValueChanged;
  OnValidate = S->OnValidate;
  Changed();
  EndUpdate();
}

void TcxCustomEditProperties::RestoreDefaults() {
  FAlignment->Reset();
  BeginUpdate();
  FReadOnlyAssigned = false;
  FReadOnly = false;
  Changed();
  EndUpdate();
}

void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxEditAlignment*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FVert = S->FVert;
  FHorz = S->FHorz;
  FHorzAssigned = S->FHorzAssigned;
  Changed();
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  if (FHorzAssigned && FHorz == Value) return;
  FHorzAssigned = true;
  FHorz = Value;
  Changed();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  Changed();
}

void TcxEditAlignment::Reset() {
  FHorzAssigned = false;
  Changed();
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  if (FReadOnlyAssigned && FReadOnly == Value) return;
  FReadOnly = Value;
  FReadOnlyAssigned = true;
  Changed();
}

void TcxCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && AInvokeChanged && FChangedPending) Changed();
}

void TcxCustomEditProperties::Changed() {
  if (FUpdateCount > 0) {
    FChangedPending = true;
    return;
  }
  FChangedPending = false;
  if (OnPropertiesChanged.Assigned()) OnPropertiesChanged(this);
}

AnsiString TcxCustomEditProperties::GetValidateErrorText(int) const {
  return cxGetResourceString(cxSEditInvalidInputValue);
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                   TcxCustomEdit* AEdit) {
  if (OnValidate.Assigned()) OnValidate(AEdit, ADisplayValue, AErrorText, AError);
}

// ---------------------------------------------------------------------------
// TcxEditRepositoryItem

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {
  FProperties = std::make_unique<TcxCustomEditProperties>(this);
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxEditRepositoryItem::PropertiesChanged);
}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // Every editor that uses the item goes back to its own properties.
  for (TcxCustomEdit* E : std::vector<TcxCustomEdit*>(FListeners)) E->SetRepositoryItem(nullptr);
  FListeners.clear();
}

void TcxEditRepositoryItem::AddListener(TcxCustomEdit* AEdit) {
  if (std::find(FListeners.begin(), FListeners.end(), AEdit) == FListeners.end()) FListeners.push_back(AEdit);
}

void TcxEditRepositoryItem::RemoveListener(TcxCustomEdit* AEdit) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AEdit), FListeners.end());
}

void TcxEditRepositoryItem::PropertiesChanged(TObject* Sender) {
  for (TcxCustomEdit* E : std::vector<TcxCustomEdit*>(FListeners)) E->Invalidate();
  (void)Sender;
}

// ---------------------------------------------------------------------------
// TcxCustomEdit: value flow

namespace {
// The edit value in the object text form: Null, a Boolean, an integer, a
// float or a string.
void WriteVariantValue(TWriter* W, const Variant& V) {
  switch (VarType(V) & varTypeMask) {
    case varEmpty:
    case varNull: W->WriteValue(vaNull); break;
    case varBoolean: W->WriteBoolean(V.AsBoolean()); break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: W->WriteInteger(V.AsInt64()); break;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: W->WriteFloat(V.AsDouble()); break;
    default: W->WriteString(V.AsString()); break;
  }
}

Variant ReadVariantValue(TReader* R) {
  switch (R->NextValue()) {
    case vaNull:
    case vaNil: R->ReadValue(); return Null();
    case vaFalse:
    case vaTrue: return Variant(R->ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(int(R->ReadInteger()));
    case vaInt64: return Variant(R->ReadInt64());
    case vaExtended:
    case vaSingle:
    case vaDouble:
    case vaCurrency:
    case vaDate: return Variant(R->ReadFloat());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(R->ReadString());
    default: R->SkipValue(); return Null();  // a list or binary value is no edit value
  }
}
}  // namespace

void TcxCustomEdit::Published(TPublished<TcxCustomEdit>& P) {
  using C = TcxCustomEdit;
  P.Property("Properties", &C::GetProperties, &C::SetProperties);
  P.Property("RepositoryItem", &C::GetRepositoryItem, &C::SetRepositoryItem);
  P.Property("OnEditing", &C::OnEditing, &C::OnEditing);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomEdit::CreateViewInfo() const {
  return std::make_unique<TcxCustomEditViewInfo>();
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEdit::CreateViewData() {
  auto D = std::make_unique<TcxCustomEditViewData>(ActiveProperties(), static_cast<TcxCustomEditStyle*>(ActiveStyle()),
                                                   IsInplace());
  D->Edit = this;
  return D;
}

void TcxCustomEdit::ComputeViewState(TPoint P, bool AHotTrackAllowed) {
  TcxContainer::ComputeViewState(P, AHotTrackAllowed);
  TcxCustomEditViewInfo* V = EditViewInfo();
  std::unique_ptr<TcxCustomEditViewData> D = CreateViewData();
  const Byte State = V->ContainerState;
  D->Enabled = GetEnabled();
  D->Focused = (State & cxcs::Focused) != 0;
  D->Hot = (State & cxcs::Hot) != 0;
  D->IsDesigning = IsInDesignMode();
  D->HasCapture = GetMouseCapture();
  D->CaptureButton = FCaptureButton;
  D->ButtonsOnly = ActiveProperties()->ButtonsLayout == TcxEditButtonsLayout::eblButtonsOnly;
  V->Enabled = D->Enabled;
  V->Focused = D->Focused;
  V->IsInplace = IsInplace();
  V->EditBorderStyle = D->GetBorderStyle();
  V->TextColor = ActiveStyle()->GetTextColor();
  V->Font = ActiveStyle()->GetVisibleFont();
  V->PopupBorderStyle = D->Style->GetPopupBorderStyle();
  D->GetClientExtent(V->BorderExtents);
  D->ComputeButtons(V->Bounds, P, FMouseButton, FMouseShift, V, FMouseEvent);
  TRect M;
  D->GetEditConstantPartSize(V, M);
  V->ClientRect = {V->Bounds.Left + M.Left, V->Bounds.Top + M.Top, V->Bounds.Right - M.Right,
                   V->Bounds.Bottom - M.Bottom};
  // Buttons wider than the editor leave the content no room, never less.
  V->ClientRect.Right = std::max(V->ClientRect.Right, V->ClientRect.Left);
  V->ClientRect.Bottom = std::max(V->ClientRect.Bottom, V->ClientRect.Top);
  V->InnerEditRect = InnerControl() ? InnerControl()->BoundsRect() : V->ClientRect;
}

bool TcxCustomEdit::RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  if (IsBeingDestroyed()) return false;
  if (!GetMouseCapture()) FCaptureButton = -1;
  TcxCustomEditViewInfo* V = EditViewInfo();
  const int PrevPressed = V->PressedButton, PrevHot = V->HotButton;
  std::vector<std::pair<TRect, TcxEditButtonViewState>> Before;
  for (auto& B : V->Buttons) Before.emplace_back(B->Bounds, B->State);
  FMouseButton = AButton;
  FMouseShift = AShift;
  FMouseEvent = AIsMouseEvent;
  TcxObjectLinkGuard Alive(this);
  const bool Result = TcxContainer::RefreshState(P, AButton, AShift, AIsMouseEvent);
  if (!Alive.Alive()) return Result;
  FMouseButton = 0;
  FMouseShift = TShiftState();
  FMouseEvent = false;
  // Only the buttons whose picture changed are painted again.
  if (HandleAllocated()) {
    const bool Same = Before.size() == V->Buttons.size();
    for (size_t I = 0; I < V->Buttons.size(); ++I) {
      const TcxEditButtonViewInfo& B = *V->Buttons[I];
      if (Same && Before[I].first == B.Bounds && Before[I].second == B.State) continue;
      InvalidateRect(Handle(), &B.Bounds, FALSE);
      if (Same) InvalidateRect(Handle(), &Before[I].first, FALSE);
    }
    if (!Same && InnerControl()) InvalidateFrameArea(Handle(), V->Bounds, V->ClientRect, false);
  }
  if (AIsMouseEvent && (PrevPressed != V->PressedButton || PrevHot != V->HotButton)) HandleButtonStateChange(PrevPressed);
  return Result;
}

void TcxCustomEdit::HandleButtonStateChange(int APrevPressed) {
  TcxCustomEditViewInfo* V = EditViewInfo();
  TcxObjectLinkGuard Alive(this);
  const int Pressed = V->PressedButton, Hot = V->HotButton;
  if (APrevPressed >= 0 && APrevPressed != Pressed) {
    DoButtonUp(APrevPressed);
    if (!Alive.Alive()) return;
    if (APrevPressed == Hot) DoButtonClick(APrevPressed);
    if (!Alive.Alive()) return;
  }
  if (Pressed >= 0 && APrevPressed < 0) DoButtonDown(Pressed);
}

void TcxCustomEdit::DoButtonClick(int AIndex) {
  TcxCustomEditViewInfo* V = EditViewInfo();
  if (AIndex < 0 || AIndex >= V->ButtonCount()) return;
  const int Index = V->Button(AIndex).ButtonIndex;
  TcxObjectLinkGuard Alive(this);
  if (FProperties->OnButtonClick.Assigned()) FProperties->OnButtonClick(this, Index);
  if (Alive.Alive() && FRepositoryItem && FRepositoryItem->GetProperties()->OnButtonClick.Assigned())
    FRepositoryItem->GetProperties()->OnButtonClick(this, Index);
}

void TcxCustomEdit::ClickDefaultButton() {
  TcxCustomEditViewInfo* V = EditViewInfo();
  for (int I = 0; I < V->ButtonCount(); ++I)
    if (V->Button(I).Default) {
      DoButtonClick(I);
      return;
    }
}

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TcxContainer::MouseDown(Button, Shift, X, Y);
  if (!Alive.Alive()) return;
  // The pressed button keeps the press while the mouse is held, also
  // after it has been dragged out and back.
  if (Button == mbLeft && GetMouseCapture()) {
    const int I = EditViewInfo()->ButtonAt({X, Y});
    if (I >= 0 && EditViewInfo()->Button(I).State == ebvsPressed) FCaptureButton = I;
  }
}

void TcxCustomEdit::DblClick() {
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  if (EditViewInfo()->ButtonAt(P) < 0) {
    TcxContainer::DblClick();
    return;
  }
  // Over a button the second click presses it again instead.
  TcxObjectLinkGuard Alive(this);
  TShiftState S = GetCurrentShiftState();
  S.Include(ssLeft);
  MouseDown(mbLeft, S, P.X, P.Y);
  if (Alive.Alive()) Click();
}

void TcxCustomEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && !IsBeingDestroyed()) {
    // Alt+letter of a button caption clicks the first enabled button
    // that has that accelerator.
    TcxCustomEditViewInfo* V = EditViewInfo();
    TcxEditButtons* Buttons = ActiveProperties()->GetButtons();
    for (int I = 0; I < V->ButtonCount(); ++I) {
      const int Index = V->Button(I).ButtonIndex;
      if (Index < 0 || Index >= Buttons->Count()) continue;
      TcxEditButton* B = Buttons->Button(Index);
      if (B->GetEnabled() && IsAccel(Word(Message.WParam), B->GetCaption())) {
        DoButtonClick(I);
        Message.Result = 1;
        return;
      }
    }
  }
  TcxContainer::Dispatch(Message);
}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner) : TcxContainer(AOwner) {
  RecreateStyles();
  RecreateViewInfo();
  FProperties = std::make_unique<TcxCustomEditProperties>(this);
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
  FEditValue = Null();
}

void TcxCustomEdit::ReplaceProperties(std::unique_ptr<TcxCustomEditProperties> AProperties) {
  if (!AProperties) return;
  FProperties->OnPropertiesChanged = TNotifyEvent();
  FProperties = std::move(AProperties);
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
}

TcxCustomEdit::~TcxCustomEdit() {
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  FProperties->OnPropertiesChanged = TNotifyEvent();
}

void TcxCustomEdit::DefineProperties(TFiler* Filer) {
  TcxContainer::DefineProperties(Filer);
  // The edit value is a Variant: written by its own type, Null when absent.
  Filer->DefineProperty(
      "EditValue", [this](TReader* R) { SetEditValue(ReadVariantValue(R)); },
      [this](TWriter* W) { WriteVariantValue(W, FEditValue); }, IsEditValueStored());
}

TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() const {
  return FRepositoryItem ? FRepositoryItem->GetProperties() : FProperties.get();
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
  }
  PropertiesChanged(ActiveProperties());
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRepositoryItem) FRepositoryItem = nullptr;
}

void TcxCustomEdit::PropertiesChanged(TObject*) {
  if (IsBeingDestroyed()) return;
  FValidated = false;
  if (HandleAllocated()) RefreshStateAtCursor(false);
  Invalidate();
}

void TcxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (Value) {
    FValidated = false;
    FModified = true;
  }
}

void TcxCustomEdit::SetEditModified(bool Value) {
  FModified = Value;
  if (!Value) FModifiedAfterEnter = false;
}

bool TcxCustomEdit::CanModifyNow() const {
  TcxCustomEditProperties* P = ActiveProperties();
  return !(P->IsReadOnlyAssigned() && P->GetReadOnly());
}

bool TcxCustomEdit::DoEditing() {
  if (FModifiedAfterEnter) return true;
  bool CanEdit = CanModifyNow();
  if (CanEdit && OnEditing.Assigned()) {
    ++FEditValueSettingLock;
    TcxObjectLinkGuard Alive(this);
    OnEditing(this, CanEdit);
    if (!Alive.Alive()) return false;
    --FEditValueSettingLock;
  }
  return CanEdit;
}

void TcxCustomEdit::SetEditValue(const Variant& Value) {
  if (FEditValueSettingLock > 0) return;
  if (FUserAction && !DoEditing()) return;
  InternalSetEditValue(Value, false);
}

void TcxCustomEdit::InternalSetEditValue(const Variant& AValue, bool) {
  if (FUserAction && !DoEditing()) return;
  TcxCustomEditProperties* P = ActiveProperties();
  const bool Changed = P->CanCompareEditValues()
                           ? (VarType(AValue) != VarType(FEditValue) || !(AValue == FEditValue))
                           : true;
  FEditValue = AValue;
  TcxObjectLinkGuard Alive(this);
  RefreshDisplayFromEditValue();
  if (!Alive.Alive()) return;
  if (FUserAction)
    SetModifiedAfterEnter(true);
  else
    SetEditModified(false);
  if (!Changed) return;
  DoEditValueChanged();
  if (Alive.Alive() && !P->FiresChangeWhileTyping()) DoChange();
}

void TcxCustomEdit::ContentChanged() {
  if (Focused()) SetModifiedAfterEnter(true);
  DoChange();
}

void TcxCustomEdit::DoOnChange() {
  TcxObjectLinkGuard Alive(this);
  if (FProperties->OnChange.Assigned()) FProperties->OnChange(this);
  if (Alive.Alive() && FRepositoryItem && FRepositoryItem->GetProperties()->OnChange.Assigned())
    FRepositoryItem->GetProperties()->OnChange(this);
}

void TcxCustomEdit::DoOnEditValueChanged() {
  TcxObjectLinkGuard Alive(this);
  if (FProperties->OnEditValueChanged.Assigned()) FProperties->OnEditValueChanged(this);
  if (Alive.Alive() && FRepositoryItem && FRepositoryItem->GetProperties()->OnEditValueChanged.Assigned())
    FRepositoryItem->GetProperties()->OnEditValueChanged(this);
}

void TcxCustomEdit::DoChange() {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  const bool Assigned = FProperties->OnChange.Assigned() || ActiveProperties()->OnChange.Assigned();
  if (Assigned) {
    if (FChangeLock > 0) {
      FChangePending = true;
    } else {
      TcxObjectLinkGuard Alive(this);
      DoOnChange();
      if (!Alive.Alive()) return;
    }
  }
  TcxCustomEditProperties* P = ActiveProperties();
  if (!P->FiresChangeWhileTyping() && !P->CanCompareEditValues()) DoEditValueChanged();
}

void TcxCustomEdit::DoEditValueChanged() {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  if (!FProperties->OnEditValueChanged.Assigned() && !ActiveProperties()->OnEditValueChanged.Assigned()) return;
  if (FChangeLock > 0) {
    FEditValueChangedPending = true;
    return;
  }
  DoOnEditValueChanged();
}

void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokeEvents) {
  if (ALock) {
    if (FChangeLock == 0) FChangePending = FEditValueChangedPending = false;
    ++FChangeLock;
    return;
  }
  if (FChangeLock == 0 || --FChangeLock != 0 || !AInvokeEvents) return;
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  TcxObjectLinkGuard Alive(this);
  if (FChangePending && (FProperties->OnChange.Assigned() || ActiveProperties()->OnChange.Assigned())) {
    FChangePending = false;
    DoOnChange();
    if (!Alive.Alive()) return;
  }
  if (FEditValueChangedPending &&
      (FProperties->OnEditValueChanged.Assigned() || ActiveProperties()->OnEditValueChanged.Assigned())) {
    FEditValueChangedPending = false;
    DoOnEditValueChanged();
  }
}

void TcxCustomEdit::RaiseValidationError(const AnsiString& AText) {
  if (GetVisible() && !Focused()) {
    FValidationFocus = true;
    SetFocus();
    FValidationFocus = false;
  }
  if (GetVisible()) SelectAll();
  if (ActiveProperties()->BeepOnError) MessageBeep(0);
  if (!AText.empty()) throw Exception(AText);
}

bool TcxCustomEdit::ValidateEdit(bool ARaiseException) {
  if (!FModifiedAfterEnter || FValidated) return true;
  // A message handled during the error's turn may ask again: the first
  // validation is still deciding, so the second one reports nothing.
  if (FValidating) return false;
  TcxObjectLinkGuard Alive(this);
  struct TValidating {
    TcxCustomEdit* E;
    TcxObjectLinkGuard& Alive;
    ~TValidating() {
      if (Alive.Alive()) E->FValidating = false;
    }
  } Guard{this, Alive};
  FValidating = true;
  AnsiString Text;
  GetCurrentDisplayText(Text);
  Variant DisplayValue(Text);
  AnsiString ErrorText;
  bool Error = false;
  TcxCustomEditProperties* P = ActiveProperties();
  if (P->CanValidate()) {
    P->ValidateDisplayValue(DisplayValue, ErrorText, Error, this);
    if (!Alive.Alive()) return false;
  }
  if (Error) {
    // The shown text follows what OnValidate made of it, also when the
    // error is raised.
    auto ShowValidated = [&] {
      AnsiString Current;
      GetCurrentDisplayText(Current);
      if (VarToStr(DisplayValue) != Current) {
        SetInnerEditDisplayValue(DisplayValue);
        if (GetVisible()) SelectAll();
      }
    };
    if (ARaiseException) {
      try {
        RaiseValidationError(ErrorText);
      } catch (...) {
        if (Alive.Alive()) ShowValidated();
        throw;
      }
      if (!Alive.Alive()) return false;
      if (Application) Application->ProcessMessages();
      if (!Alive.Alive()) return false;  // a handler freed the editor meanwhile
    }
    ShowValidated();
    return false;
  }
  if (FUserAction && !DoEditing()) return false;
  if (!Alive.Alive()) return false;
  InternalApplyDisplayValue(DisplayValue);
  if (!Alive.Alive()) return false;
  if (!Focused()) FModifiedAfterEnter = false;
  FValidated = true;
  return true;
}

void TcxCustomEdit::PostEditValue(bool AValidate) {
  if (AValidate) {
    const bool Saved = FUserAction;
    FUserAction = false;
    TcxObjectLinkGuard Alive(this);
    const bool Valid = ValidateEdit(true);
    if (!Alive.Alive()) return;
    FUserAction = Saved;
    if (!Valid) return;
  }
  // The base binding stores nothing.
}

void TcxCustomEdit::RevertEditValue() {
  TcxObjectLinkGuard Alive(this);
  RefreshDisplayFromEditValue();
  if (!Alive.Alive()) return;
  SetModifiedAfterEnter(false);
  FModifiedAfterEnter = false;
  FValidated = true;
  if (GetVisible()) SelectAll();
}

void TcxCustomEdit::DoExit() {
  TcxObjectLinkGuard Alive(this);
  TcxContainer::DoExit();
  if (!Alive.Alive() || FValidationFocus || IsBeingDestroyed()) return;
  // Leaving validates (raising: the focus change stops here) and posts.
  if (FModifiedAfterEnter && !FValidated && ValidateEdit(true) && Alive.Alive()) PostEditValue(false);
}

bool TcxCustomEdit::HandleInnerControlMessage(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN) {
    Word Key = Word(Message.WParam);
    TcxObjectLinkGuard Alive(this);
    FEscHandled = false;
    DoEditKeyDown(Key, GetCurrentShiftState());
    if (!Alive.Alive()) return true;
    Message.Result = 0;
    return Key == 0;
  }
  if (Message.Msg == WM_CHAR && FEscHandled && Message.WParam == VK_ESCAPE) {
    FEscHandled = false;  // the Esc that reverted does not reach the window
    return true;
  }
  return false;
}

void TcxCustomEdit::KeyPress(char& Key) {
  if (Key == char(VK_ESCAPE) && FEscHandled) {
    FEscHandled = false;
    Key = 0;
    return;
  }
  TcxContainer::KeyPress(Key);
}

void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  FEscHandled = false;
  TcxObjectLinkGuard Alive(this);
  DoEditKeyDown(Key, Shift);
  if (!Alive.Alive() || Key == 0) return;
  TcxContainer::KeyDown(Key, Shift);
}

void TcxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == 0) return;
  TcxObjectLinkGuard Alive(this);
  TcxCustomEditProperties* P = ActiveProperties();
  const TShortCut S = ShortCut(Key, Shift);
  if (Key != 0 && P->ClearKey != 0 && S == P->ClearKey) {
    FUserAction = true;
    SetEditValue(Null());
    if (!Alive.Alive()) return;
    FUserAction = false;
    FValidated = true;
    Key = 0;
    return;
  }
  if (P->ClickKey != 0 && S == P->ClickKey) {
    bool HasDefault = false;
    for (auto& B : EditViewInfo()->Buttons) HasDefault = HasDefault || B->Default;
    if (HasDefault) {
      // The character the key makes does not reach the inner edit.
      MSG M;
      for (HWND W : {HandleAllocated() ? Handle() : HWND(nullptr),
                     InnerControl() && InnerControl()->HandleAllocated() ? InnerControl()->Handle() : HWND(nullptr)})
        if (W)
          while (PeekMessageA(&M, W, WM_CHAR, WM_CHAR, PM_REMOVE))
            if (M.message == WM_QUIT) PostQuitMessage(int(M.wParam));
      Key = 0;
      ClickDefaultButton();
      return;
    }
  }
  if (Key == VK_RETURN && P->ValidateOnEnter) {
    Key = 0;
    LockChangeEvents(true);
    bool Valid = false;
    try {
      Valid = ValidateEdit(true);
    } catch (...) {
      if (Alive.Alive()) LockChangeEvents(false);
      throw;
    }
    if (!Alive.Alive()) return;
    if (Valid) PostEditValue(false);
    if (Alive.Alive()) LockChangeEvents(false);
    return;
  }
  if (Key == VK_ESCAPE && FModifiedAfterEnter) {
    RevertEditValue();
    if (!Alive.Alive()) return;
    FEscHandled = true;
    Key = 0;
  }
}
