/*
 * Runs an edit control's value from key press to stored value, with the properties, repository
 * items and data binding that steer it. Keys and messages end in DoEditKeyDown or SetEditValue;
 * typed text is marked through ContentChanged, checked by ValidateEdit, applied to FEditValue and
 * handed to the binding or the host by PostEditValue. ActiveProperties decides whether the
 * editor's own properties or a shared repository item's apply. FModified, FModifiedAfterEnter,
 * FValidated and FUserAction carry the state between these steps. Event handlers may free the
 * editor, so code that fires one checks a TcxObjectLinkGuard before it touches a member again.
 * Initialization and finalization calls are counted and must be paired.
 */
#include "fields/base/cxEdit.h"

#include <algorithm>
#include <memory>
#include "fields/base/cxEditConsts.h"
#include "fields/container/cxContainer.h"
#include "fields/values/cxVariants.h"
#include "platform/rtl/CodePages.h"
#include "platform/forms/AppActivation.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ControlMessages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Resources.h"
#include "controls/base/cxTimer.h"
#include "platform/rtl/AnsiStrings.h"

namespace {
// State shared by the whole program. PropertiesList holds plain pointers and owns nothing: each
// properties object enters itself in its constructor and leaves in its destructor.
struct TEditUnit {
  int InitCount = 0;
  std::unique_ptr<TcxRegisteredClasses> Registry;
  std::unique_ptr<TcxStyleController> DefaultController;
  std::vector<TcxCustomEditProperties*> PropertiesList;
};
// A function-local static is built at the first call, so a properties object made during another
// module's static initialisation already finds the list ready.
TEditUnit& Unit() {
  static TEditUnit U;
  return U;
}
}  // namespace

// Built at first use, independent of cxEditInitialization, so classes can register before it has
// run. A call after finalization starts a new, empty registry.
TcxRegisteredClasses& EditPropertiesRegistry() {
  TEditUnit& U = Unit();
  if (!U.Registry) {
    U.Registry = std::make_unique<TcxRegisteredClasses>(/*ARegisterClasses=*/false);
    U.Registry->SetSorted(true);
  }
  return *U.Registry;
}

TcxStyleController* GetDefaultEditStyleController() { return Unit().DefaultController.get(); }

// Work is done on the first call alone; later calls raise the count. After two initializations,
// one finalization leaves the count at 1 and everything stays alive.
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
  // A finalization without a matching initialization is ignored, so the count cannot go below
  // zero.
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
  P.Property("AssignedValues", &C::GetAssignedValues, &C::SetAssignedValues);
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
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::ValidateOnEnter).Stored(&C::IsValidateOnEnterStored);
  P.Property("OnButtonClick", &C::OnButtonClick, &C::OnButtonClick);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
  P.Property("OnValidate", &C::OnValidate, &C::OnValidate);
}

// There are two alignments: FInnerAlignment is the stored one, FAlignment the face handed to
// callers. A change made on the face comes back through AlignmentChanged, which copies it into the
// stored one and reports it.
TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  FButtons = std::make_unique<TcxEditButtons>(this);
  FButtons->OnChange = TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChanged);
  FInnerAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  FAssignedValues = CreateAssignedValues();
  UseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
  // Every live properties object is listed, so that a dying provider finds
  // those that still refer to it.
  Unit().PropertiesList.push_back(this);
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  auto& L = Unit().PropertiesList;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  FDefaultValuesProvider = nullptr;
}

// Creates an object of the same run-time class, without an owner, and passes ownership to the
// caller. A class that yields no edit properties is replaced by a plain TcxCustomEditProperties,
// so the result is not null.
TcxCustomEditProperties* TcxCustomEditProperties::CreateSameKind() const {
  TObject* O = ClassType()->Create(nullptr);
  auto* P = dynamic_cast<TcxCustomEditProperties*>(O);
  if (!P) {
    delete O;
    return new TcxCustomEditProperties(nullptr);
  }
  return P;
}

TcxEditAlignment* TcxCustomEditProperties::GetAlignment() const {
  // The face gets the stored values; an unset Horz reads the default.
  TcxEditAlignment* A = FAlignment.get();
  // The handler is taken off while the face is filled. Otherwise Assign would report a change, and
  // a mere read would write the face back into the stored alignment and notify the owner.
  A->OnChanged = TNotifyEvent();
  A->Assign(FInnerAlignment.get());
  if (!FInnerAlignment->IsHorzAssigned()) A->SetDefaultHorz(GetDefaultHorzAlignment());
  A->OnChanged = TNotifyEvent(const_cast<TcxCustomEditProperties*>(this), &TcxCustomEditProperties::AlignmentChanged);
  return A;
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  FInnerAlignment->Assign(Value);
  Changed();
}

void TcxCustomEditProperties::AlignmentChanged(TObject*) {
  FInnerAlignment->Assign(FAlignment.get());
  Changed();
}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() const {
  return FDefaultValuesProvider ? FDefaultValuesProvider->DefaultAlignment() : FInnerAlignment->GetHorz();
}

// FAssignedValues holds no value, just the mark that ReadOnly was set here. With the mark
// FReadOnly counts, without it the provider's default, and with neither the answer is false.
bool TcxCustomEditProperties::GetReadOnly() const {
  if (FAssignedValues->GetReadOnly()) return FReadOnly;
  return FDefaultValuesProvider ? FDefaultValuesProvider->DefaultReadOnly() : false;
}

// An explicit ReadOnly of false wins at once, even over a provider that would refuse the change.
// If nothing is assigned, the provider must not be read-only by default and must agree in both
// CanModify and CanSetEditValue.
bool TcxCustomEditProperties::IsEditable() const {
  if (FAssignedValues->GetReadOnly() && !FReadOnly) return true;
  if (GetReadOnly()) return false;
  if (!FDefaultValuesProvider) return true;
  return FDefaultValuesProvider->CanModify() && FDefaultValuesProvider->CanSetEditValue();
}

// Reports a change just for properties owned by an editor. A repository item's properties get
// their provider swapped by ActiveProperties again and again, which must not look like a change to
// the item.
void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  FDefaultValuesProvider = Value;
  if (dynamic_cast<TcxCustomEdit*>(Owner())) Changed();
}

// Bit 1 of the flags allows the provider's format at all; bit 2 is passed on inverted. Flags 1
// asks IsDisplayFormatDefined(true), flags 3 asks it with false, and flags 0 or 2 answer false
// without asking. A focused editor gets false too.
bool TcxCustomEditProperties::IsProviderDisplayFormatDefined(bool AEditFocused) const {
  const int Flags = GetEditValueFormatFlags();
  if (AEditFocused || !(Flags & 1) || !FDefaultValuesProvider) return false;
  return FDefaultValuesProvider->IsDisplayFormatDefined(!(Flags & 2));
}

bool TcxCustomEditProperties::UsesProviderDisplayFormat() const {
  const int Flags = GetEditValueFormatFlags();
  return (Flags & 1) && !UsesProviderFormat(true) && UsesProviderFormat(false) && FDefaultValuesProvider &&
         FDefaultValuesProvider->IsDisplayFormatDefined(!(Flags & 2));
}

// Two values are equal when they would be displayed alike. The types of the prepared values must
// match as well, so a number 1 and a text "1" differ even where the variant comparison would
// convert one to the other.
bool TcxCustomEditProperties::CompareDisplayValues(const Variant& A, const Variant& B) {
  Variant DA, DB;
  PrepareDisplayValue(A, DA, false);
  PrepareDisplayValue(B, DB, false);
  return VarType(DA) == VarType(DB) && DA == DB;
}

// ---------------------------------------------------------------------------
// TcxCustomEditPropertiesValues

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomEditPropertiesValues*>(Source)) {
    SetReadOnly(S->FReadOnly);
    return;
  }
  TPersistent::Assign(Source);
}

// This flag means that ReadOnly has been assigned, not that the editor is read-only. A change goes
// to the owner's Changed, which is why the owner's SetReadOnly wraps this call in an update lock.
void TcxCustomEditPropertiesValues::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  FOwner->Changed();
}

void TcxCustomEditPropertiesValues::BeginUpdate() { FOwner->BeginUpdate(); }
void TcxCustomEditPropertiesValues::EndUpdate() { FOwner->EndUpdate(true); }
TPersistent* TcxCustomEditPropertiesValues::GetOwner() { return FOwner; }

bool TcxCustomEditPropertiesValues::IsPropertyPublished(const AnsiString& AName) const {
  for (const TPropInfo* P : FOwner->ClassType()->Properties())
    if (SameText(P->Name, AName)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TcxCustomEditDefaultValuesProvider

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ClearUsages(); }

// The comparison goes through GetInstance because the properties hold an interface pointer, which
// need not have the same address as the provider object.
void TcxCustomEditDefaultValuesProvider::ClearUsages() {
  for (TcxCustomEditProperties* P : std::vector<TcxCustomEditProperties*>(Unit().PropertiesList))
    if (P->GetDefaultValuesProvider() && P->GetDefaultValuesProvider()->GetInstance() == this)
      P->ClearDefaultValuesProvider();
}

// The update lock joins the notifications of the single setters. The provider pointer is copied
// directly, without SetDefaultValuesProvider, so both objects then refer to the same provider,
// which neither owns.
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
  BeepOnError = S->BeepOnError;
  ClearKey = S->ClearKey;
  ClickKey = S->ClickKey;
  UseLeftAlignmentOnEditing = S->UseLeftAlignmentOnEditing;
  FDefaultValuesProvider = S->FDefaultValuesProvider;
  FInnerAlignment->Assign(S->FInnerAlignment.get());
  // The mark is cleared first, so a source without an assigned ReadOnly leaves this object
  // following its provider. Without this step an earlier assignment here would survive the copy.
  FAssignedValues->SetReadOnly(false);
  if (S->IsReadOnlyAssigned()) SetReadOnly(S->GetReadOnly());
  ImmediatePost = S->ImmediatePost;
  Transparent = S->Transparent;
  UseMouseWheel = S->UseMouseWheel;
  ValidateOnEnter = S->ValidateOnEnter;
  OnButtonClick = S->OnButtonClick;
  OnChange = S->OnChange;
  OnEditValueChanged = S->OnEditValueChanged;
  OnValidate = S->OnValidate;
  OnCloseReason = S->OnCloseReason;
  Changed();
  EndUpdate();
}

void TcxCustomEditProperties::RestoreDefaults() {
  FInnerAlignment->Reset();
  BeginUpdate();
  FAssignedValues->RestoreDefaults();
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

// The first explicit setting counts even when the value is the same. With FHorz at left and
// nothing assigned, SetHorz(left) sets the mark and reports a change; a second SetHorz(left)
// returns at once.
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

// Drops just the mark: FHorz keeps its last value and the vertical alignment stays as it is.
void TcxEditAlignment::Reset() {
  FHorzAssigned = false;
  Changed();
}

// Setting the mark would itself notify the owner, so it is done under a lock that ends silently,
// and one Changed follows for value and mark together.
void TcxCustomEditProperties::SetReadOnly(bool Value) {
  if (IsReadOnlyAssigned() && FReadOnly == Value) return;
  FReadOnly = Value;
  BeginUpdate();
  FAssignedValues->SetReadOnly(true);
  EndUpdate(false);
  Changed();
}

// Just the outermost call reports. After two BeginUpdate calls the first EndUpdate takes the count
// from 2 to 1 in silence, the second reaches 0 and calls Changed, whether or not anything was
// altered. A surplus call is ignored.
void TcxCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0 && AInvokeChanged) Changed();
}

// A change that arrives while locked is dropped, not remembered; reporting it is up to whoever
// ends the lock. Owners that are being destroyed are not told, as their handlers would meet
// half-freed objects.
void TcxCustomEditProperties::Changed() {
  if (IsChangeLocked()) return;
  if (auto* C = dynamic_cast<TComponent*>(Owner()))
    if (C->ComponentState().Contains(csDestroying)) return;
  if (auto* E = dynamic_cast<TcxCustomEdit*>(Owner()))
    if (E->IsBeingDestroyed()) return;
  if (OnPropertiesChanged.Assigned()) OnPropertiesChanged(this);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                              bool AIsInplace, bool AEmptyDisplay) {
  auto D = std::make_unique<TcxCustomEditViewData>(this, AStyle, AIsInplace);
  D->EmptyDisplay = AEmptyDisplay;
  D->ButtonsOnly = ButtonsLayout == TcxEditButtonsLayout::eblButtonsOnly;
  return D;
}

AnsiString TcxCustomEditProperties::GetValidateErrorText(int) const {
  return cxGetResourceString(cxSEditInvalidInputValue);
}

// The handlers get the value, the text and the error flag by reference, so the repository item's
// handler sees what the editor's own handler made of them. Without an editor, the handler of this
// object is asked instead.
void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                   TcxCustomEdit* AEdit) {
  if (!CanValidate()) return;
  // The default text is filled in before any handler runs, so a text alone does not mean failure;
  // callers must look at AError.
  if (AErrorText.empty()) AErrorText = GetValidateErrorText(0);
  if (!AEdit) {
    if (OnValidate.Assigned()) OnValidate(AEdit, ADisplayValue, AErrorText, AError);
    return;
  }
  // The editor's own handler, then its repository item's.
  TcxCustomEditProperties* Own = AEdit->GetProperties();
  TcxEditRepositoryItem* Item = AEdit->GetRepositoryItem();
  TcxCustomEditProperties* ItemProps = Item ? Item->GetProperties() : nullptr;
  if (!Own->OnValidate.Assigned() && !(ItemProps && ItemProps->OnValidate.Assigned())) return;
  const Variant Before = ADisplayValue;
  // A handler may free the editor. After that neither the item's handler nor the display text may
  // be touched.
  TcxObjectLinkGuard Alive(AEdit);
  if (Own->OnValidate.Assigned()) Own->OnValidate(AEdit, ADisplayValue, AErrorText, AError);
  if (!Alive.Alive()) return;
  if (ItemProps && ItemProps->OnValidate.Assigned()) ItemProps->OnValidate(AEdit, ADisplayValue, AErrorText, AError);
  if (!Alive.Alive()) return;
  // An error that left the value alone refers to what the editor shows.
  if (AError && VarToStr(ADisplayValue) == VarToStr(Before)) {
    AnsiString Shown;
    AEdit->CurrentDisplayText(Shown);
    ADisplayValue = Variant(Shown);
  }
}

// ---------------------------------------------------------------------------
// TcxEditRepositoryItem and TcxEditRepository

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {
  FProperties = std::make_unique<TcxCustomEditProperties>(this);
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxEditRepositoryItem::PropertiesChanged);
}

// Null is ignored. Otherwise the old object is destroyed here, so pointers taken from
// GetProperties before the call become invalid, and the new object needs the item's change handler
// again.
void TcxEditRepositoryItem::ReplaceProperties(std::unique_ptr<TcxCustomEditProperties> AProperties) {
  if (!AProperties) return;
  FProperties = std::move(AProperties);
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxEditRepositoryItem::PropertiesChanged);
}

// Each listener is taken off the list before it is told, so the loop ends even if the listener
// tries to remove itself as well. Leaving the repository here is also what lets
// TcxEditRepository::Clear finish.
TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // The editors drop their reference silently, last listener first.
  while (!FListeners.empty()) {
    IcxRepositoryItemListener* L = FListeners.back();
    FListeners.pop_back();
    L->ItemRemoved(this);
  }
  SetRepository(nullptr);
  FProperties->OnPropertiesChanged = TNotifyEvent();
}

// Null and repeated listeners are ignored, so an editor is told once per change however often it
// registers.
void TcxEditRepositoryItem::AddListener(IcxRepositoryItemListener* AListener) {
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxRepositoryItemListener* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

void TcxEditRepositoryItem::PropertiesChanged(TObject*) {
  // A listener may leave while it is told: walk a copy, skip those gone.
  const std::vector<IcxRepositoryItemListener*> Copy(FListeners);
  for (size_t I = Copy.size(); I-- > 0;)
    if (std::find(FListeners.begin(), FListeners.end(), Copy[I]) != FListeners.end())
      Copy[I]->PropertiesChanged(this);
}

// FRepository is emptied before RemoveItem is called. RemoveItem calls back here when the item
// still names that repository; with the field already null it does not, and the two methods cannot
// call each other endlessly.
void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (Value == FRepository) return;
  TcxEditRepository* Old = FRepository;
  FRepository = nullptr;
  if (Old) Old->RemoveItem(this);
  FRepository = Value;
  if (FRepository) FRepository->AddItem(this);
}

// Joins the repository's name and whatever follows the prefix in the class name. An item of class
// TcxEditRepositoryTextItem in a repository named Repo gives RepoTextItem; a class name without
// the prefix gives just Repo.
AnsiString TcxEditRepositoryItem::GetBaseName() const {
  const AnsiString Prefix = "TcxEditRepository";
  const AnsiString Class = ClassName();
  const size_t At = Class.find(Prefix);
  AnsiString Base = At == AnsiString::npos ? AnsiString() : Class.substr(At + Prefix.size());
  return (FRepository ? FRepository->GetName() : AnsiString()) + Base;
}

TComponent* TcxEditRepositoryItem::GetParentComponent() { return FRepository; }

// While loading, the call is ignored because ReadState takes the repository from the reader's
// parent. A parent of another kind raises an error; null takes the item out of its repository.
void TcxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* R = dynamic_cast<TcxEditRepository*>(Value);
  if (Value && !R) throw EInvalidCast("Invalid class typecast");
  SetRepository(R);
}

void TcxEditRepositoryItem::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* R = dynamic_cast<TcxEditRepository*>(Reader->Parent())) SetRepository(R);
}

TcxEditRepository::~TcxEditRepository() { Clear(); }

// A null class and a class that is no repository item both end in the exception, the stray object
// being freed first. A created item is in the repository when it is returned.
TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TcxEditRepositoryItemClass AClass, TComponent* AOwner) {
  TObject* O = AClass ? AClass->Create(AOwner) : nullptr;
  auto* Item = dynamic_cast<TcxEditRepositoryItem*>(O);
  if (!Item) {
    delete O;
    throw EInvalidCast("Invalid class typecast");
  }
  Item->SetRepository(this);
  return Item;
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* AItem) {
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
  if (AItem && AItem->GetRepository() == this) AItem->SetRepository(nullptr);
}

// The loop relies on the item's destructor: it calls SetRepository(nullptr), which calls
// RemoveItem, which shortens FItems. An item that did not leave the list this way would keep the
// loop from ending.
void TcxEditRepository::Clear() {
  // Each item leaves the list while it is freed.
  while (!FItems.empty()) delete FItems.back();
}

// Reports just the items owned by Root, from a copy of the list, so Proc may add or remove items
// during the walk.
void TcxEditRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TcxEditRepositoryItem* I : std::vector<TcxEditRepositoryItem*>(FItems))
    if (I->Owner() == Root) Proc(I);
}

// The editor's link is cleared just when it still points here, since the editor may have been
// given other data in the meantime.
TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit && FEdit->FEditData == this) FEdit->FEditData = nullptr;
}

// ---------------------------------------------------------------------------
// TcxEditDataBinding

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* AEdit) : FEdit(AEdit) {
  FProvider = CreateDefaultValuesProvider();
}

TcxEditDataBinding::~TcxEditDataBinding() = default;

void TcxEditDataBinding::ReplaceDefaultValuesProvider() { FProvider = CreateDefaultValuesProvider(); }

TPersistent* TcxEditDataBinding::GetOwner() { return FEdit; }

void TcxEditDataBinding::RefreshProperties() {
  TcxEditRepositoryItem* Item = FEdit->GetRepositoryItem();
  if (!Item) {
    FEdit->ActiveProperties()->Changed();
    return;
  }
  // Only this editor reacts, not every user of the item.
  TcxCustomEditProperties* P = Item->GetProperties();
  P->BeginUpdate();
  P->Changed();
  P->EndUpdate(false);
  FEdit->PropertiesChanged(P);
}

void TcxEditDataBinding::GetDisplayValue(Variant& AValue) { FEdit->CurrentDisplayValue(AValue); }

bool TcxEditDataBinding::IsEditModified() { return FEdit->GetModifiedAfterEnter(); }
// With no data source behind it, the base binding is answered by the editor itself: the stored
// value is simply the current edit value.
void TcxEditDataBinding::GetStoredValue(Variant& AValue) { AValue = FEdit->GetEditValue(); }
void TcxEditDataBinding::Reset() { FEdit->RevertEditValue(); }
void TcxEditDataBinding::SetDisplayValue(const Variant& AValue) { FEdit->InnerEditDisplayValue(AValue); }
bool TcxEditDataBinding::IsEditorInDesignState() { return FEdit->ComponentState().Contains(csDesigning); }
void TcxEditDataBinding::UpdateDisplayValue() { FEdit->DisplayFromEditValue(); }

// ---------------------------------------------------------------------------
// TcxCustomEdit: value flow


void TcxCustomEdit::Published(TPublished<TcxCustomEdit>& P) {
  using C = TcxCustomEdit;
  // Written by DefineProperties: not while the size follows the value.
  P.Property("Height", &C::GetHeight, &C::SetHeight).Stored(false);
  P.Property("Width", &C::GetWidth, &C::SetWidth).Stored(false);
  P.Property("Properties", &C::GetProperties, &C::SetProperties);
  P.Property("RepositoryItem", &C::GetRepositoryItem, &C::SetRepositoryItem);
  P.Property("PropertiesEvents", &C::PropertiesEvents, &C::PropertiesEvents);
  P.Property("OnEditing", &C::OnEditing, &C::OnEditing);
  P.Property("OnFocusChanged", &C::OnFocusChanged, &C::OnFocusChanged);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomEdit::CreateViewInfo() const {
  return std::make_unique<TcxCustomEditViewInfo>();
}

// The link to the editor is left out while an expected inner edit does not exist, as during
// construction or destruction. The window handle is passed just when the window has been created.
std::unique_ptr<TcxCustomEditViewData> TcxCustomEdit::CreateViewData() {
  auto D = ActiveProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(ActiveStyle()), IsInplace());
  if (!IsInnerEditMissing()) D->Edit = this;
  if (HandleAllocated()) D->WindowHandle = Handle();
  FillInnerEditState(D.get());
  return D;
}

// The container's pass runs first because it sets ContainerState, from which focus and hot state
// are read here. The mouse button, shift state and event flag come from the fields that
// RefreshState fills for the length of its call.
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
  V->Edit = this;
  V->Transparent = IsTransparent();
  V->TextColor = ActiveStyle()->GetTextColor();
  V->Font = ActiveStyle()->GetVisibleFont();
  V->PopupBorderStyle = D->Style->GetPopupBorderStyle();
  D->ComputeViewInfo(GetCxCanvas(), V->Bounds, P, FMouseButton, FMouseShift, V, FMouseEvent);
  V->InnerEditRect = InnerControl() ? InnerControl()->BoundsRect() : V->ClientRect;
}

// Takes a snapshot of the buttons, lets the container recompute the state, then compares. Of three
// buttons where the middle one turns hot, the outer two are skipped and the middle one's old and
// new rectangles are invalidated. If the number of buttons changed, every button is repainted, and
// the frame area too when there is an inner control.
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
  // The mouse fields describe one call. Left filled, a later recomputation without the mouse would
  // still see the button as held.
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

// A click is a press and release on the same button. Pressing button 0 goes from -1 to 0 and calls
// DoButtonDown(0). Releasing over it gives DoButtonUp(0) and, as it is still hot,
// DoButtonClick(0); releasing elsewhere gives just the DoButtonUp.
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

// AIndex counts the buttons of the current layout; handlers get ButtonIndex, the place in the
// Buttons collection. The range is checked because the layout may have changed since the caller
// found the index. The editor's own handler runs before the repository item's.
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

// The click timer runs after ActivateByMouse, when the first click went to the host's window and
// Windows therefore reports no double click. It is stopped before DblClick is called, because
// DblClick may come back here. The ordinary press handling follows in either case.
void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  if (Button == mbLeft && IsClickTimerRunning()) {
    // A quick second click after an activation by the mouse.
    FClickTimer->SetEnabled(false);
    if (EditViewInfo()->ButtonAt({X, Y}) < 0) {
      DblClick();
      if (!Alive.Alive()) return;
    }
  }
  TcxContainer::MouseDown(Button, Shift, X, Y);
  if (!Alive.Alive()) return;
  // The pressed button keeps the press while the mouse is held, also
  // after it has been dragged out and back.
  if (Button == mbLeft && GetMouseCapture()) {
    const int I = EditViewInfo()->ButtonAt({X, Y});
    if (I >= 0 && EditViewInfo()->Button(I).State == ebvsPressed) FCaptureButton = I;
  }
}

// The call brings no coordinates, so the cursor position is read and converted. The shift state
// gets ssLeft added, since the simulated press has to look like one of the left button.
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
  switch (Message.Msg) {
    case WM_COPY: CopyToClipboard(); return;
    // Cutting from a read-only editor falls back to copying. FUserAction makes the value change
    // ask DoEditing first; the old value is put back instead of false because the message may
    // arrive inside another user action.
    case WM_CUT: {
      const bool Saved = FUserAction;
      FUserAction = true;
      TcxObjectLinkGuard Alive(this);
      if (IsReadOnlyOrNoData())
        CopyToClipboard();
      else
        CutToClipboard();
      if (Alive.Alive()) FUserAction = Saved;
      return;
    }
    case WM_PASTE:
      if (!IsReadOnlyOrNoData()) {
        const bool Saved = FUserAction;
        FUserAction = true;
        TcxObjectLinkGuard Alive(this);
        PasteFromClipboard();
        if (Alive.Alive()) FUserAction = Saved;
      }
      return;
    default: break;
  }
  if (Message.Msg == CM_SHOWINGCHANGED) {
    TcxContainer::Dispatch(Message);
    if (GetVisible() && !IsBeingDestroyed()) PlaceInnerControl();
    return;
  }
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

// Styles and view info come first because InitializeEdit uses the view info. A descendant's
// overrides are not reached from this constructor, so InitializeEdit can run again later and then
// replaces just the parts whose class differs.
TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, bool AIsInplace) : TcxContainer(AOwner), FIsInplace(AIsInplace) {
  RecreateStyles();
  RecreateViewInfo();
  InitializeEdit();
}

namespace {
std::unique_ptr<TcxEditDataBinding> NewEditDataBinding(TcxCustomEdit* AEdit) {
  return std::make_unique<TcxEditDataBinding>(AEdit);
}

// Adds csReplicatable to a control and to every control inside it.
void MakeReplicatable(TControl* AControl) {
  // Works down the control tree, so an inner edit with children of its own is marked completely.
  TControlStyle CS = AControl->ControlStyle();
  CS.Include(csReplicatable);
  AControl->SetControlStyle(CS);
  if (auto* W = dynamic_cast<TWinControl*>(AControl))
    for (Integer I = 0; I < W->ControlCount(); ++I) MakeReplicatable(W->Controls(I));
}
}  // namespace

TcxEditDataBindingClass TcxCustomEdit::GetDataBindingClass() const { return &NewEditDataBinding; }

// May run more than once. Properties, data binding and inner edit are each kept if their class
// still matches and replaced if not, in that order, because the inner edit's set-up may already
// ask the binding.
void TcxCustomEdit::InitializeEdit() {
  // The own properties: the provider and change handler go with them.
  const TClass PropertiesClass = GetPropertiesClass();
  if (!FProperties || FProperties->ClassType() != PropertiesClass) {
    TObject* O = PropertiesClass ? PropertiesClass->Create(this) : nullptr;
    auto* P = dynamic_cast<TcxCustomEditProperties*>(O);
    if (!P) {
      delete O;
      // On the first run an unsuitable class falls back to the base properties. Later it is an
      // error, raised before the existing properties are touched.
      if (FProperties) throw EInvalidCast("Invalid class typecast");
      P = new TcxCustomEditProperties(this);
    }
    if (FProperties) {
      FProperties->OnPropertiesChanged = TNotifyEvent();
      if (!FIsInplace) FProperties->SetDefaultValuesProvider(nullptr);
    }
    FProperties.reset(P);
  }
  TControlStyle CS = ControlStyle();
  CS.Include(csCaptureMouse);
  CS.Include(csSetCaption);
  SetControlStyle(CS);
  SetTabStop(true);
  // The data binding, before the inner edit, whose set-up may ask it; the
  // old binding's provider detaches the properties.
  const TcxEditDataBindingClass BindingClass = GetDataBindingClass();
  if (!FDataBinding || BindingClass != FDataBindingClass) {
    // The provider belongs to the binding that is about to be replaced, so the properties let go
    // of it first. An in-place editor is left alone, because its provider is not taken from this
    // binding.
    if (FProperties && !FIsInplace) FProperties->SetDefaultValuesProvider(nullptr);
    FDataBinding = BindingClass ? BindingClass(this) : NewEditDataBinding(this);
    FDataBindingClass = BindingClass;
  }
  // The inner edit, when the kind has one of another class than now.
  const TClass InnerClass = GetInnerEditClass();
  TWinControl* Inner = FInnerEdit ? FInnerEdit->GetControl() : nullptr;
  if (!Inner || Inner->ClassType() != InnerClass) {
    FreeInnerEdit();
    IcxCustomInnerEdit* E = nullptr;
    CreateInnerEdit(E);
    // Stored before the set-up, since SetupInnerEdit reaches the control through this member.
    FInnerEdit = E;
    if (FInnerEdit) {
      SetupInnerEdit();
      SetInnerControl(FInnerEdit->GetControl());
    }
  }
  MakeReplicatable(this);
  // The missing timer marks the first run. It is created further down, after this test; creating
  // it earlier would leave these starting values unset.
  if (!FClickTimer) {  // the first run only: the user's values stay
    TcxContainer::SetAutoSize(!FIsInplace);
    FEditValue = Null();
    FCaptureButton = -1;
  }
  FProperties->OnPropertiesChanged =
      FRepositoryItem ? TNotifyEvent() : TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
  if (FIsInplace) {
    // Without an inner edit the editor takes Tab too.
    TcxWantedKeys Keys = (1u << wkAll) | (1u << wkArrows);
    if (!GetInnerEditClass()) Keys |= 1u << wkTab;
    SetWantedKeys(Keys);
  }
  if (!FClickTimer) {
    FClickTimer = std::make_unique<TcxTimer>(nullptr);
    FClickTimer->SetEnabled(false);
    // The system's double-click time is the window in which a second click after a mouse
    // activation counts as a double click.
    FClickTimer->SetInterval(GetDoubleClickTime());
    FClickTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomEdit::ClickTimerTick));
  }
  if (!FIsInplace && !FRepositoryItem) FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
  EditViewInfo()->Edit = this;
  FFirstParentPending = true;
}

// The created object either supplies the interface through a helper or implements it itself, tried
// in that order. An object that does neither is freed before the exception. Null on return means
// that this kind of editor has no inner edit.
void TcxCustomEdit::CreateInnerEdit(IcxCustomInnerEdit*& AInnerEdit) {
  AInnerEdit = nullptr;
  const TClass C = GetInnerEditClass();
  if (!C) return;
  TObject* O = C->Create(this);
  if (!O) return;
  if (auto* Source = dynamic_cast<IcxInnerEditSource*>(O)) AInnerEdit = Source->GetHelperInterface();
  if (!AInnerEdit) AInnerEdit = dynamic_cast<IcxCustomInnerEdit*>(O);
  if (!AInnerEdit) {
    delete O;
    throw EInvalidCast("Invalid class typecast");
  }
}

void TcxCustomEdit::SetupInnerEdit() {
  FInnerEdit->SetParent(this);
  FInnerEdit->SetOnChange(TNotifyEvent(this, &TcxCustomEdit::InnerEditChanged));
  FInnerEdit->GetControl()->SetParentShowHint(false);
}

// The control is cut off before it is deleted: window hook, inner control link, change handler,
// then the member itself. Messages sent while its window is destroyed thus find no half-freed
// inner edit through the editor.
void TcxCustomEdit::FreeInnerEdit() {
  if (!FInnerEdit) return;
  TWinControl* C = FInnerEdit->GetControl();
  FInnerEditHook.Unhook();
  if (InnerControl() == C) SetInnerControl(nullptr);
  FInnerEdit->SetOnChange(TNotifyEvent());
  FInnerEdit = nullptr;
  delete C;
}

// True when an inner edit is expected but not there, and throughout destruction. An editor whose
// kind has no inner edit is complete without one.
bool TcxCustomEdit::IsInnerEditMissing() const {
  return IsBeingDestroyed() || (GetInnerEditClass() && !FInnerEdit);
}

void TcxCustomEdit::FillInnerEditState(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = GetEnabled();
  AViewData->Focused = Focused();
  AViewData->InnerEdit = FInnerEdit;
  AViewData->IsDesigning = IsInDesignMode();
}

void TcxCustomEdit::HookInnerEditWindow() {
  TWinControl* C = FInnerEdit ? FInnerEdit->GetControl() : nullptr;
  if (!C || !C->HandleAllocated()) return;
  FInnerEditHook.Hook(C->Handle(), [this](TMessage& M) { CallInnerDefaultWndProc(M); });
}

void TcxCustomEdit::UnhookInnerEditWindow() { FInnerEditHook.Unhook(); }

void TcxCustomEdit::CallInnerDefaultWndProc(TMessage& Message) { FInnerEditHook.CallPrevious(Message); }

// The form's active control counts too, so the answer stays true when the window focus is
// elsewhere, for instance while another application is in front.
bool TcxCustomEdit::IsActiveEditor() const {
  if (Focused()) return true;
  TCustomForm* F = GetParentForm(const_cast<TcxCustomEdit*>(this));
  TWinControl* A = F ? F->GetActiveControl() : nullptr;
  return A && (A == this || A == InnerControl());
}

bool TcxCustomEdit::IsInnerWindow(HWND AWnd) const {
  if (!AWnd || !HandleAllocated()) return false;
  const HWND Own = const_cast<TcxCustomEdit*>(this)->Handle();
  return AWnd != Own && IsChild(Own, AWnd) != FALSE;
}

// While the user is typing, FEditValue is still the old value, so the text not yet validated is
// converted and compared instead. Otherwise FEditValue is current.
void TcxCustomEdit::GetValueForComparison(Variant& AValue) {
  if (Focused() && !FValidated && FModifiedAfterEnter)
    GetDisplayValueAsEditValue(AValue);
  else
    AValue = FEditValue;
}

// Null is allowed and means no item. An item fits if its properties are of the class this editor
// needs or descend from it.
bool TcxCustomEdit::CanUseRepositoryItem(TcxEditRepositoryItem* AItem) const {
  return !AItem || AItem->GetProperties()->InheritsFrom(GetPropertiesClass());
}

// Everything that could call back is cut off before it goes: application events, the host's edit
// data, the item's listener list. The properties lose their provider before the data binding that
// owns it is freed. The edit data belongs to the host and is just unlinked.
TcxCustomEdit::~TcxCustomEdit() {
  ListenToActivation(false);
  FClickTimer.reset();
  if (FEditData) FEditData->FEdit = nullptr;  // the host keeps data with no editor
  FEditData = nullptr;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  FreeInnerEdit();
  FProperties->OnPropertiesChanged = TNotifyEvent();
  if (!FIsInplace) FProperties->SetDefaultValuesProvider(nullptr);
  FDataBinding.reset();
}

// ---------------------------------------------------------------------------
// TcxCustomEdit: in-place activation, automatic size, keys and clipboard

void TcxCustomEdit::ClickTimerTick(TObject*) { FClickTimer->SetEnabled(false); }

void TcxCustomEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  // Applying what was typed does not count as a change from code.
  SaveModified();
  TcxObjectLinkGuard Alive(this);
  try {
    InternalApplyDisplayValue(ADisplayValue);
  } catch (...) {
    if (Alive.Alive()) RestoreModified();
    throw;
  }
  if (Alive.Alive()) RestoreModified();
}

// A stack, because the calls nest: HandleExit saves the flags, and validation inside it saves them
// again in ApplyDisplayValue. Each save needs one restore, also on an exception, or an outer
// restore would take the wrong entry.
void TcxCustomEdit::SaveModified() { FModifiedStack.push_back({FModified, FModifiedAfterEnter}); }

void TcxCustomEdit::RestoreModified() {
  if (FModifiedStack.empty()) return;
  FModified = FModifiedStack.back().first;
  FModifiedAfterEnter = FModifiedStack.back().second;
  FModifiedStack.pop_back();
}

bool TcxCustomEdit::IsClickTimerRunning() const { return FClickTimer && FClickTimer->GetEnabled(); }

void TcxCustomEdit::ReleaseEditDataIfCleared() {
  if (FEditData && FEditData->Cleared()) {
    ReleaseInnerEditData();
    FEditData->SetCleared(false);
  }
}

// The host keeps the edit data in its own variable; it is created on the first activation and
// reused later. Data last used by another editor is unlinked there first. Showing and focusing can
// run handlers that free the editor, hence the repeated checks. The last step clears the modified
// flags, as activation is not a change.
void TcxCustomEdit::Activate(TcxCustomEditData*& AEditData) {
  if (!AEditData)
    if (const TcxCustomEditDataClass C = GetEditDataClass()) AEditData = C(this);
  if (AEditData) {
    if (AEditData->FEdit && AEditData->FEdit != this && AEditData->FEdit->FEditData == AEditData)
      AEditData->FEdit->FEditData = nullptr;
    AEditData->FEdit = this;
  }
  FEditData = AEditData;
  ReleaseEditDataIfCleared();
  TcxObjectLinkGuard Alive(this);
  SetVisible(true);
  if (!Alive.Alive()) return;
  if (HandleAllocated() && CanReceiveFocus()) {
    SetFocus();
    if (!Alive.Alive()) return;
    if (ActiveProperties()->AutoSelect) SelectAll();
  }
  RefreshDisplayFromEditValue();
  if (!Alive.Alive()) return;
  SetEditModified(false);
}

// The inner edit's window is hooked during the activation and the replay of the key. Unhook is
// declared after Alive and so destroyed before it, on every way out, while the guard can still
// tell whether the editor exists.
void TcxCustomEdit::ActivateByKey(char AKey, TcxCustomEditData*& AEditData) {
  TcxObjectLinkGuard Alive(this);
  HookInnerEditWindow();
  struct TUnhook {
    TcxCustomEdit* E;
    TcxObjectLinkGuard& Alive;
    ~TUnhook() {
      if (Alive.Alive()) E->UnhookInnerEditWindow();
    }
  } Unhook{this, Alive};
  Activate(AEditData);
  if (!Alive.Alive()) return;
  if (CanReplayKey(AKey) && HandleAllocated()) {
    // The key goes to the window with the focus: the inner edit's, or ours.
    HWND W = InnerControl() && InnerControl()->HandleAllocated() ? InnerControl()->Handle() : Handle();
    // The cast to Byte keeps characters above 127 intact. Where char is signed, 0xE9 is -23 and
    // would be widened to a huge number; through Byte it arrives as 233.
    SendMessageA(W, WM_CHAR, WPARAM(Byte(AKey)), 0);
  }
}

// X and Y are in the parent's client coordinates. For an editor at (100, 40) without a border, the
// point (120, 45) becomes (20, 5). The click is then replayed as a press if the left button is in
// the shift state, and as a release otherwise.
void TcxCustomEdit::ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) {
  TcxObjectLinkGuard Alive(this);
  Activate(AEditData);
  if (!Alive.Alive() || !HandleAllocated()) return;
  TPoint P{X, Y};
  if (GetParent()) P = ScreenToClient(GetParent()->ClientToScreen(P));
  // The casts through short and WORD keep negative coordinates, which the receiver reads back as
  // signed words: (-3, 5) is packed as 0x0005FFFD.
  const LPARAM L = MAKELPARAM(WORD(short(P.X)), WORD(short(P.Y)));
  if (AShift.Contains(ssLeft)) {
    WPARAM Keys = 0;
    if (AShift.Contains(ssShift)) Keys |= MK_SHIFT;
    if (AShift.Contains(ssCtrl)) Keys |= MK_CONTROL;
    if (AShift.Contains(ssLeft)) Keys |= MK_LBUTTON;
    if (AShift.Contains(ssRight)) Keys |= MK_RBUTTON;
    if (AShift.Contains(ssMiddle)) Keys |= MK_MBUTTON;
    SendMessageA(Handle(), WM_LBUTTONDOWN, Keys, L);
    if (!Alive.Alive()) return;
    // The button went up before the editor existed: no capture is left.
    if (GetCapture() == Handle() && !(GetKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
  } else {
    SendMessageA(Handle(), WM_LBUTTONUP, 0, L);
    if (!Alive.Alive()) return;
  }
  FClickTimer->SetEnabled(true);
}

// False, or an exception from the validation, means that the host should keep the editor open.
// After success FValidated is set, so another ValidateEdit returns at once without asking the
// handlers again.
bool TcxCustomEdit::Deactivate() {
  TcxObjectLinkGuard Alive(this);
  const bool Valid = ValidateEdit(true);
  if (!Alive.Alive()) return Valid;
  if (Valid) {
    RefreshDisplayFromEditValue();
    if (Alive.Alive()) FValidated = true;
  }
  return Valid;
}

bool TcxCustomEdit::AreButtonsAutoWidth() const {
  return ActiveProperties()->ButtonsLayout == TcxEditButtonsLayout::eblButtonsAutoWidth;
}

void TcxCustomEdit::GetSizeCalcParams(TcxEditSizeProperties& ASizeProperties) const {
  ASizeProperties.Height = -1;
  ASizeProperties.MaxLineCount = 1;
  ASizeProperties.Width = GetWidth();
}

// Changes just the sides that the alignment leaves free. With alTop the width stays and the height
// is computed; with alLeft the height stays and the width follows when the buttons set it; with
// alClient both stay. Without a canvas to measure on, nothing changes.
void TcxCustomEdit::AdjustSize(int& W, int& H) {
  if (!IsAutoSizeActive() || IsBeingDestroyed()) return;
  TcxEditSizeProperties SP;
  GetSizeCalcParams(SP);
  std::unique_ptr<TcxCustomEditViewData> D = CreateViewData();
  TSize Size{0, 0};
  TcxCanvas* C = GetContainerScreenCanvas();
  if (!C) return;
  D->CalculateEditSize(C, FEditValue, SP, nullptr, Size);
  const TAlign A = GetAlign();
  if (AreButtonsAutoWidth() && A != alTop && A != alBottom && A != alClient && A != alCustom) W = Size.cx;
  if (A != alLeft && A != alRight && A != alClient && A != alCustom) H = Size.cy;
}

bool TcxCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool Result = TcxContainer::CanResize(NewWidth, NewHeight);
  if (Result && !ComponentState().Contains(csLoading)) AdjustSize(NewWidth, NewHeight);
  return Result;
}

// An in-place editor is sized by its host, so the call is ignored there. PlaceInnerControl adjusts
// the size just when a window exists, so one is created here if any ancestor already has one.
// FCreatingHandle stops a second attempt from inside the creation.
void TcxCustomEdit::SetAutoSize(bool Value) {
  if (FIsInplace || Value == GetAutoSize()) return;
  TcxContainer::SetAutoSize(Value);
  if (!Value || IsBeingDestroyed()) return;
  bool ParentHasHandle = false;
  for (TWinControl* P = GetParent(); P; P = P->GetParent()) ParentHasHandle = ParentHasHandle || P->HandleAllocated();
  if (ParentHasHandle && !FCreatingHandle) {
    FCreatingHandle = true;
    try {
      HandleNeeded();
    } catch (...) {
      FCreatingHandle = false;
      throw;
    }
    FCreatingHandle = false;
  }
  PlaceInnerControl();
  RefreshStateAtCursor(false);
}

// The size is settled before the inner control is placed, as its rectangle depends on it.
// SetBounds can lead back here; FPlacing makes that inner call skip the sizing, so there is no
// endless recursion.
void TcxCustomEdit::PlaceInnerControl() {
  if (HandleAllocated() && !IsBeingDestroyed() && IsAutoSizeActive() && !FPlacing) {
    int W = GetWidth(), H = GetHeight();
    AdjustSize(W, H);
    if (W != GetWidth() || H != GetHeight()) {
      FPlacing = true;
      try {
        SetBounds(GetLeft(), GetTop(), W, H);
      } catch (...) {
        FPlacing = false;
        throw;
      }
      FPlacing = false;
    }
  }
  TcxContainer::PlaceInnerControl();
  if (FInnerEdit && HandleAllocated() && !IsBeingDestroyed()) PositionInnerEdit();
}

void TcxCustomEdit::PositionInnerEdit() {
  if (!FInnerEdit) return;
  TWinControl* C = FInnerEdit->GetControl();
  TRect R = ViewInfo()->ClientRect;
  if (C->BoundsRect() != R) C->SetBoundsRect(R);
  AlignControls(C, R);
}

void TcxCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (HandleAllocated()) RefreshStateAtCursor(false);
  Invalidate();
}

// A standalone editor may use the wheel. In place, it is left to the host unless UseMouseWheel is
// set or Ctrl is held.
bool TcxCustomEdit::CanUseMouseWheel(TShiftState AShift) const {
  return !FIsInplace || ActiveProperties()->UseMouseWheel || AShift.Contains(ssCtrl);
}

bool TcxCustomEdit::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) {
  if (!CanUseMouseWheel(Shift)) return false;
  return TcxContainer::DoMouseWheel(Shift, AWheelDelta, AMousePos);
}

bool TcxCustomEdit::IsValidChar(char AChar) const {
  IcxEditDefaultValuesProvider* P = ActiveProperties()->GetDefaultValuesProvider();
  return P ? P->IsValidChar(AChar) : true;
}

// Control characters below 32, such as Backspace (8), skip the validity test, and the Byte cast
// keeps characters above 127 out of that group. A character that would change the value then needs
// the consent of DoEditing, which is asked just until the first modification. Key becomes 0 when
// refused.
bool TcxCustomEdit::DoKeyPressValidation(char& Key) {
  if (Byte(Key) >= 32 && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  } else if (!FModifiedAfterEnter && IsValueChangingChar(Key)) {
    TcxObjectLinkGuard Alive(this);
    const bool Allowed = DoEditing();
    if (!Alive.Alive()) return false;
    if (!Allowed) Key = 0;
  }
  return Key != 0;
}

// Short-circuits from left to right: DoEditing, which may fire events or put the data source in
// edit mode, is reached just for the first key that would change the value.
bool TcxCustomEdit::CanModifyByKey(Word& Key, TShiftState Shift) {
  return FModifiedAfterEnter || !IsValueChangingKey(Key, Shift) || DoEditing();
}

void TcxCustomEdit::DoOnKeyDown(Word& Key, TShiftState Shift) {
  if (OnEditKeyDown.Assigned()) OnEditKeyDown(this, Key, Shift);
}

void TcxCustomEdit::Click() {
  if (IsBeingDestroyed() || FClickLock > 0) return;
  if (ComponentState().Contains(csLoading) && !IsClickAllowed()) return;
  TcxContainer::Click();
}

// Locks are counted, so nested value changes keep clicks off until the outermost one ends. A
// surplus unlock is ignored.
void TcxCustomEdit::LockClick(bool ALock) {
  if (ALock)
    ++FClickLock;
  else if (FClickLock > 0)
    --FClickLock;
}

// Properties read from the stream take effect here in one step, with clicks and change events held
// back. The final unlock passes false, so changes noted meanwhile are dropped. The properties
// handler is attached again because SetRepositoryItem does not attach it during loading.
void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  LockChangeEvents(true);
  LockClick(true);
  FDataBinding->Refresh();
  if (!FRepositoryItem) FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
  PropertiesChanged(ActiveProperties());
  LockClick(false);
  LockChangeEvents(false, false);
}

void TcxCustomEdit::SetName(const AnsiString& NewName) {
  TcxContainer::SetName(NewName);
  FDataBinding->Refresh();
}

// The first real parent brings the binding, the properties and the display up to date before the
// container takes it. The flag is cleared beforehand, so a nested call does not repeat this; a
// null parent does not use it up.
void TcxCustomEdit::SetParent(TWinControl* AParent) {
  if (AParent && FFirstParentPending && !IsBeingDestroyed()) {
    FFirstParentPending = false;
    TcxObjectLinkGuard Alive(this);
    FDataBinding->Refresh();
    if (!Alive.Alive()) return;
    PropertiesChanged(static_cast<TObject*>(FProperties.get()));
    if (!Alive.Alive()) return;
    FDataBinding->UpdateDisplayValue();
    if (!Alive.Alive()) return;
  }
  TcxContainer::SetParent(AParent);
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || FDataBinding->ExecuteDataAction(Action);
}

bool TcxCustomEdit::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || FDataBinding->UpdateDataAction(Action);
}

// ---------------------------------------------------------------------------
// Shared routines

TShiftState MouseButtonToShiftFlag(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    default: return TShiftState{ssMiddle};
  }
}

// Buttons 1, 2 and 3 are left, right and middle. Other numbers, including the 0 that RefreshState
// resets its field to, give an empty set.
TShiftState EditButtonKindToShiftFlag(int AButton) {
  switch (AButton) {
    case 1: return TShiftState{ssLeft};
    case 2: return TShiftState{ssRight};
    case 3: return TShiftState{ssMiddle};
    default: return TShiftState();
  }
}

// Builds the key word of a mouse message. Shift with the left button gives MK_SHIFT (4) plus
// MK_LBUTTON (1), which is 5. Alt has no flag in such messages and is left out.
WPARAM ShiftStateToMouseKeys(TShiftState AShift) {
  WPARAM Keys = 0;
  if (AShift.Contains(ssShift)) Keys |= MK_SHIFT;
  if (AShift.Contains(ssCtrl)) Keys |= MK_CONTROL;
  if (AShift.Contains(ssLeft)) Keys |= MK_LBUTTON;
  if (AShift.Contains(ssRight)) Keys |= MK_RBUTTON;
  if (AShift.Contains(ssMiddle)) Keys |= MK_MBUTTON;
  return Keys;
}

// Stricter than the plain comparison: an integer 1 and a text "1" are different. Two nulls, or two
// empties, are equal without their contents being compared.
bool VariantsEqualExact(const Variant& V1, const Variant& V2) {
  if (VarType(V1) != VarType(V2)) return false;
  if (VarIsNull(V1) || VarIsEmpty(V1)) return true;
  return V1 == V2;
}

// Keeps text as an ANSI string when the system code page can hold it, and as a wide one otherwise.
// The conversion back also catches a character replaced by a similar one without Lost being set.
// On a Western European code page an accented e stays ANSI, while a Cyrillic letter makes the
// value wide.
Variant cxStringValue(const WideString& AText) {
  bool Lost = false;
  AnsiString Ansi = WideToAnsi(AText, CP_ACP, &Lost);
  if (!Lost && AnsiToWide(Ansi) == AText) return Variant(std::move(Ansi));
  return Variant(AText);
}

bool VarHoldsWideChars(const Variant& V) {
  if (VarType(V) != varOleStr) return false;
  const WideString W = V.AsWideString();
  bool Lost = false;
  const AnsiString Ansi = WideToAnsi(W, CP_ACP, &Lost);
  return Lost || AnsiToWide(Ansi) != W;
}

bool IsWhiteSpaceChar(char C) { return C == 0 || C == '\t' || C == '\n' || C == '\f' || C == '\r' || C == ' '; }

// SendMessage returns after the key has been handled, so handlers have already run and the editor
// may be gone when this returns.
void SendKeyDown(TcxCustomEdit* AEdit, Word AKey) {
  if (AEdit && AEdit->HandleAllocated()) SendMessageA(AEdit->Handle(), WM_KEYDOWN, AKey, 0);
}

void SendChar(TcxCustomEdit* AEdit, char AChar) {
  if (AEdit && AEdit->HandleAllocated()) SendMessageA(AEdit->Handle(), WM_CHAR, WPARAM(Byte(AChar)), 0);
}

// Starts with the object itself, so a component is its own answer. An alignment leads to its
// properties object and from there to the editor or repository item. Null results when the chain
// ends or meets a class not known here.
TComponent* FirstComponentOwner(TPersistent* APersistent) {
  // Up the owner chain of the persistents this family owns.
  for (TPersistent* P = APersistent; P;) {
    if (auto* C = dynamic_cast<TComponent*>(P)) return C;
    if (auto* I = dynamic_cast<TcxInterfacedPersistent*>(P))
      P = I->Owner();
    else if (auto* A = dynamic_cast<TcxEditAlignment*>(P))
      P = A->Owner();
    else if (auto* V = dynamic_cast<TcxCustomEditPropertiesValues*>(P))
      P = V->Properties();
    else
      return nullptr;
  }
  return nullptr;
}

// The click key counts just when the current layout has a default button to press; otherwise the
// key keeps its ordinary meaning. A ClearKey of 0 stands for none.
bool IsClearOrClickKey(TcxCustomEdit* AEdit, Word AKey, TShiftState AShift) {
  TcxCustomEditProperties* P = AEdit->ActiveProperties();
  const TShortCut S = ShortCut(AKey, AShift);
  if (P->ClearKey != 0 && S == P->ClearKey) return true;
  if (S != P->ClickKey) return false;
  for (auto& B : AEdit->EditViewInfo()->Buttons)
    if (B->Default) return true;
  return false;
}

int GetButtonIndexAt(TcxCustomEdit* AEdit, TPoint P) { return AEdit->EditViewInfo()->ButtonAt(P); }

bool TcxCustomEdit::IsReadOnlyOrNoData() const {
  return ActiveProperties()->GetReadOnly() || !FDataBinding->IsDataAvailable();
}

bool TcxCustomEdit::IsInEditMode() const { return FDataBinding->IsEditModified() && !IsInDesignMode(); }

bool TcxCustomEdit::IsShowingEditValue() const {
  return Focused() || !ActiveProperties()->IsDisplayValueFormatted();
}

bool TcxCustomEdit::IsBindingDataStored() const { return FDataBinding->GetDefaultValuesProvider()->IsDataStored(); }

bool TcxCustomEdit::IsPaintedByDataBinding() const {
  return ControlState().Contains(csPaintCopy) && IsBindingDataStored();
}

// The control that hosts an in-place editor leaves the list, so Tab does not stop at the host in
// addition to the editor inside it.
void TcxCustomEdit::GetTabOrderList(TWinControlList& List) const {
  TcxContainer::GetTabOrderList(List);
  if (FIsInplace && GetVisible() && GetParent()) std::erase(List, GetParent());
}

void TcxCustomEdit::CreateHandle() {
  TcxContainer::CreateHandle();
  if (InnerControl() && !IsBeingDestroyed() && Focused()) FocusInnerControl();
}

void TcxCustomEdit::RequestAlign() {
  TcxContainer::RequestAlign();
  RefreshStateAtCursor(false);
}

// Answering 0 without touching the rectangle leaves the proposed client area as it is while the
// window region is being updated.
void TcxCustomEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCCALCSIZE && IsUpdatingRegion()) {
    Message.Result = 0;
    return;
  }
  TcxContainer::WndProc(Message);
}

void TcxCustomEdit::Paint() {
  if (IsPaintedByDataBinding())
    PaintByDataBinding();
  else
    TcxContainer::Paint();
}

// Paints the value from the data binding, not the one being edited, as is needed when one control
// is drawn repeatedly for several records. It works on a separate view info so the live layout and
// its button states stay untouched. The point (-1, -1) keeps any button from looking hot.
void TcxCustomEdit::PaintByDataBinding() {
  TcxCanvas* C = GetCxCanvas();
  const TRect R = SizeRect();
  const TRect Clip = GetRegionBounds();
  C->IntersectClipRect(Clip);
  std::unique_ptr<TcxContainerViewInfo> Owned = CreateViewInfo();
  auto* V = static_cast<TcxCustomEditViewInfo*>(Owned.get());
  std::unique_ptr<TcxCustomEditViewData> D = CreateViewData();
  // The frame, colours and border as the editor shows them now; the
  // layout is computed afresh, without the mouse.
  const TcxCustomEditViewInfo* Own = EditViewInfo();
  V->AssignFrom(EditViewInfo());
  V->BorderRect = Own->BorderRect;
  V->BorderStyle = Own->BorderStyle;
  V->BorderWidth = Own->BorderWidth;
  V->Edges = Own->Edges;
  V->NativeStyle = Own->NativeStyle;
  V->Shadow = Own->Shadow;
  V->NativePart = Own->NativePart;
  V->NativeState = Own->NativeState;
  V->ThemedObjectType = Own->ThemedObjectType;
  V->Edit = this;
  V->Transparent = IsTransparent();
  V->TextColor = ActiveStyle()->GetTextColor();
  V->Font = ActiveStyle()->GetVisibleFont();
  V->Bounds = R;
  Variant Stored;
  FDataBinding->GetStoredValue(Stored);
  D->DisplayValueToViewInfo(C, Stored, V);
  D->ComputeViewInfo(C, R, TPoint{-1, -1}, 0, TShiftState(), V, false);
  V->DrawOn(C);
  // The painted area is taken out of the clipping region, so later drawing on this canvas does not
  // cover it.
  C->ExcludeClipRect(R);
}

void TcxCustomEdit::DoClosePopup(Byte AReason) {
  TcxObjectLinkGuard Alive(this);
  if (FProperties->OnCloseReason.Assigned()) FProperties->OnCloseReason(this, AReason);
  if (!Alive.Alive()) return;
  if (FRepositoryItem && FRepositoryItem->GetProperties()->OnCloseReason.Assigned())
    FRepositoryItem->GetProperties()->OnCloseReason(this, AReason);
}

// A value is silently ignored while FEditValueSettingLock is held, which is the case while
// DoEditing runs an in-place OnEditing handler or opens the data for editing.
void TcxCustomEdit::SetEditValueFromUser(const Variant& Value) {
  if (FEditValueSettingLock > 0) return;
  if (FUserAction && !DoEditing()) return;
  InternalSetEditValue(Value, false);
}

// Called from the item's destructor. The free notification is withdrawn so that no second removal
// follows. Setting the provider on the editor's own properties would normally report a change, so
// they are locked meanwhile.
void TcxCustomEdit::ItemRemoved(TcxEditRepositoryItem* AItem) {
  if (AItem != FRepositoryItem) return;
  // Silently: back to the own properties, no events.
  FRepositoryItem->RemoveFreeNotification(this);
  FRepositoryItem = nullptr;
  if (!IsBeingDestroyed()) {
    FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
    if (!FIsInplace) FProperties->SetChangedLocked(true);
    if (!FIsInplace) FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
    FProperties->SetChangedLocked(false);
  }
}

void TcxCustomEdit::PropertiesChanged(TcxEditRepositoryItem* AItem) {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  PropertiesChanged(static_cast<TObject*>(AItem->GetProperties()));
}

// A size that the editor computes itself is not written. With automatic size and ordinary buttons
// Width is written and Height is not; with automatically wide buttons neither is. Both are read
// whenever the stream holds them.
void TcxCustomEdit::DefineProperties(TFiler* Filer) {
  TcxContainer::DefineProperties(Filer);
  Filer->DefineProperty(
      "Height", [this](TReader* R) { SetHeight(int(R->ReadInteger())); },
      [this](TWriter* W) { W->WriteInteger(GetHeight()); }, !IsAutoSizeActive());
  Filer->DefineProperty(
      "Width", [this](TReader* R) { SetWidth(int(R->ReadInteger())); },
      [this](TWriter* W) { W->WriteInteger(GetWidth()); }, !(IsAutoSizeActive() && AreButtonsAutoWidth()));
}

// Not a plain getter: it points the shared item's properties at this editor's provider. Another
// editor's call on the same item points them elsewhere, so fetch them again through this method
// instead of keeping the pointer across code that may run other editors.
TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() const {
  if (!FRepositoryItem) return FProperties.get();
  // The item's properties answer with this editor's binding defaults.
  TcxCustomEditProperties* P = FRepositoryItem->GetProperties();
  P->SetChangedLocked(true);
  P->SetDefaultValuesProvider(FDataBinding ? FDataBinding->GetDefaultValuesProvider() : nullptr);
  P->SetChangedLocked(false);
  return P;
}

// An unsuitable item is refused before anything has changed. Exactly one properties object drives
// the editor: with an item, the own properties lose their provider and handler; without one, they
// get both back. The handler is attached before the provider, so that setting the provider can
// report the change.
void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  if (!CanUseRepositoryItem(Value)) throw Exception(cxGetResourceString(cxSEditInvalidRepositoryItem));
  TcxObjectLinkGuard Alive(this);
  RepositoryItemChanging();
  if (!Alive.Alive()) return;
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  const bool Quiet = ComponentState().Contains(csLoading) || IsBeingDestroyed();
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
    FProperties->SetChangedLocked(true);
    FProperties->SetDefaultValuesProvider(nullptr);
    FProperties->SetChangedLocked(false);
    FProperties->OnPropertiesChanged = TNotifyEvent();
    if (!Quiet) PropertiesChanged(static_cast<TObject*>(FRepositoryItem->GetProperties()));
  } else {
    if (!Quiet) FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
    FProperties->SetDefaultValuesProvider(FIsInplace ? nullptr : FDataBinding->GetDefaultValuesProvider());
    if (FIsInplace && !Quiet) PropertiesChanged(static_cast<TObject*>(FProperties.get()));
  }
  if (Alive.Alive()) RepositoryItemChanged();
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// New properties may bring new rules, so an earlier validation no longer counts. If the editor may
// not be changed any more, the typed-text mark is dropped too, and leaving it will neither
// validate nor post. Transparent is taken over when set; clearing it in the properties does not
// switch it off here.
void TcxCustomEdit::PropertiesChanged(TObject*) {
  if (IsBeingDestroyed()) return;
  FValidated = false;
  if (IsReadOnlyOrNoData()) FModifiedAfterEnter = false;
  if (ActiveProperties()->Transparent) FTransparent = true;
  if (HandleAllocated()) RefreshStateAtCursor(false);
  Invalidate();
}

// FModifiedAfterEnter means there is input since the focus arrived, FModified that the value
// counts as changed. Setting the first also sets the second and voids the validation;
// SetEditModified(false) clears both, while SetEditModified(true) leaves the first alone.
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

// For a standalone editor an explicit ReadOnly, true or false, overrides the data binding. Without
// one, the binding's provider has to agree on both points.
bool TcxCustomEdit::CanModifyNow() const {
  TcxCustomEditProperties* P = ActiveProperties();
  if (FIsInplace) return P->IsEditable();
  if (P->IsReadOnlyAssigned()) return !P->GetReadOnly();
  IcxEditDefaultValuesProvider* D = FDataBinding->GetDefaultValuesProvider();
  return D->CanModify() && D->CanSetEditValue();
}

// The gate before a user's change. Once the binding reports a modification the answer is true
// without asking again, so OnEditing is not fired for each key. While the in-place handler or
// BeginDataEdit runs, the lock makes SetEditValue ignore values pushed into the editor. If the
// editor is freed meanwhile, the counter must not be touched.
bool TcxCustomEdit::DoEditing() {
  if (!CanStartEditing()) return false;
  if (FDataBinding->IsEditModified()) return true;
  bool CanEdit = CanModifyNow();
  TcxObjectLinkGuard Alive(this);
  if (CanEdit && OnEditing.Assigned()) {
    if (FIsInplace) ++FEditValueSettingLock;
    OnEditing(this, CanEdit);
    if (!Alive.Alive()) return false;
    if (FIsInplace) --FEditValueSettingLock;
  }
  if (CanEdit && !FIsInplace) {
    ++FEditValueSettingLock;
    CanEdit = FDataBinding->BeginDataEdit();
    if (!Alive.Alive()) return false;
    --FEditValueSettingLock;
  }
  return CanEdit;
}

// A value set from code needs no consent; one set during a user action goes through DoEditing.
// Clicks are locked because in some editors a change of value could otherwise count as a click.
void TcxCustomEdit::SetEditValue(const Variant& Value) {
  if (FEditValueSettingLock > 0) return;
  TcxObjectLinkGuard Alive(this);
  LockClick(true);
  try {
    if (!FUserAction || DoEditing()) InternalSetEditValue(Value, false);
  } catch (...) {
    if (Alive.Alive()) LockClick(false);
    throw;
  }
  if (Alive.Alive()) LockClick(false);
}

// The difference is worked out before FEditValue is overwritten. A change of type counts, so 5
// replaced by "5" is a change, and kinds that cannot compare values treat each setting as one.
// Display and modified flags are updated before the events, so handlers see the finished state.
void TcxCustomEdit::InternalSetEditValue(const Variant& AValue, bool) {
  if (FUserAction && !DoEditing()) return;
  TcxCustomEditProperties* P = ActiveProperties();
  const bool Changed = P->CanCompareEditValues()
                           ? (VarType(AValue) != VarType(FEditValue) || !VariantsEqual(AValue, FEditValue))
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

// OnChange is fired, or noted while a lock is held. Kinds that neither compare values nor report
// while typing have no other point at which an altered value shows, so OnEditValueChanged goes out
// along with it.
void TcxCustomEdit::DoChange() {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  const bool Assigned = FProperties->OnChange.Assigned() || ActiveProperties()->OnChange.Assigned();
  if (Assigned) {
    if (FChangeLock > 0) {
      FChangePending = true;
    } else {
      TcxObjectLinkGuard Alive(this);
      FireAsModified(&TcxCustomEdit::DoOnChange);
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
  FireAsModified(&TcxCustomEdit::DoOnEditValueChanged);
}

// A standalone editor fires with its flags as they are. In place, both flags are raised for the
// length of the handler and then put back, also when the handler throws.
void TcxCustomEdit::FireAsModified(void (TcxCustomEdit::*AFire)()) {
  if (!FIsInplace) {
    (this->*AFire)();
    return;
  }
  // A host reads the flags in the handler: an in-place change counts as
  // modified while it is being told, whatever the flags say around it.
  TcxObjectLinkGuard Alive(this);
  SaveModified();
  FModified = FModifiedAfterEnter = true;
  try {
    (this->*AFire)();
  } catch (...) {
    if (Alive.Alive()) RestoreModified();
    throw;
  }
  if (Alive.Alive()) RestoreModified();
}

// Changes made under the lock are collected: three calls of DoChange lead to one OnChange when the
// outermost lock ends. The first lock clears what an earlier one left behind, and OnChange comes
// before OnEditValueChanged. With AInvokeEvents false nothing is fired.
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

// FValidationFocus makes DoEnter, HandleExit and FocusModified skip their work, so fetching the
// focus back does not reset the modified flags or the value saved for Esc. With an empty text it
// returns normally after focusing and selecting, which PostEditValue makes use of.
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

// True means that the value may be used, including when nothing was typed or it was already
// validated. The shown text goes through the OnValidate handlers, which may alter it, and the
// result is applied as the edit value. An error gives false, or an exception if one is asked for
// and the error has a text.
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
  // Guard resets this on every way out, also by exception, unless the editor has been freed.
  FValidating = true;
  Variant DisplayValue;
  GetCurrentDisplayValue(DisplayValue);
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
      Variant Current;
      GetCurrentDisplayValue(Current);
      if (VarToWideStr(DisplayValue) != VarToWideStr(Current)) {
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
  // During a user action the change still needs consent; a refusal leaves FEditValue as it was.
  if (FUserAction && !DoEditing()) return false;
  if (!Alive.Alive()) return false;
  ApplyDisplayValue(DisplayValue);
  if (!Alive.Alive()) return false;
  // With the focus still here the mark stays, because IsInEditMode depends on it through the base
  // binding: after Enter the value can then still be posted, now or on leaving. FValidated is what
  // keeps the handlers from being asked a second time.
  if (!Focused()) FModifiedAfterEnter = false;
  FValidated = true;
  return true;
}

// Callers that have just validated pass false. For the validation FUserAction is switched off, so
// applying the text does not ask DoEditing. In place, the host takes the value in OnPostValue and
// the flags are cleared; a standalone editor hands FEditValue to its binding.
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
  TcxObjectLinkGuard Alive(this);
  try {
    LockPosting();
    if (FIsInplace) {
      if (OnPostValue.Assigned()) OnPostValue(this);
      if (Alive.Alive()) SetEditModified(false);
    } else {
      FDataBinding->StoreValue(FEditValue);
    }
    if (Alive.Alive()) UnlockPosting();
  } catch (...) {
    if (!Alive.Alive()) throw;
    UnlockPosting();
    // Focus and selection, without a second message.
    if (!FIsInplace) RaiseValidationError(AnsiString());
    throw;
  }
}

// Goes back to the value saved by DoEnter, or to the binding's stored value if it has one. With 10
// on entry and 12 typed, the editor shows 10 again. Events wait until the value, the flags and the
// selection are settled. An ImmediatePost then skips validation.
void TcxCustomEdit::RevertEditValue() {
  if (!FModifiedAfterEnter || !ActiveProperties()->CanRevertValue()) return;
  TcxObjectLinkGuard Alive(this);
  LockChangeEvents(true);
  try {
    FModifiedAfterEnter = false;
    Variant V = FSavedEditValue;
    if (IsBindingDataStored()) FDataBinding->GetStoredValue(V);
    SetEditValueFromUser(V);
    if (!Alive.Alive()) return;
    SetEditModified(true);
    SelectAll();
    if (ActiveProperties()->ImmediatePost && IsInEditMode()) PostEditValue(false);
  } catch (...) {
    if (Alive.Alive()) LockChangeEvents(false);
    throw;
  }
  if (Alive.Alive()) LockChangeEvents(false);
}

// Skipped when the focus comes back because of a validation error, as that input is still being
// corrected. Otherwise the value is saved for RevertEditValue, and FModified is put back after the
// refreshes, which may have cleared it.
void TcxCustomEdit::DoEnter() {
  if (IsBeingDestroyed()) return;
  TcxObjectLinkGuard Alive(this);
  if (!FValidationFocus) {
    const bool SavedModified = FModified;
    TcxContainer::DoEnter();
    if (!Alive.Alive()) return;
    if (RefreshDataOnExit()) FDataBinding->UpdateDisplayValue();
    if (!Alive.Alive()) return;
    if (ActiveProperties()->CanRevertValue()) FSavedEditValue = FEditValue;
    if (RefreshDataOnExit()) RefreshDisplayFromEditValue();
    if (!Alive.Alive()) return;
    FModified = SavedModified;
    FModifiedAfterEnter = false;
  }
  RefreshStateAtCursor(false);
}

// Leaving is not itself an edit by the user, so FUserAction is off while the input is validated
// and posted; otherwise DoEditing would be asked again.
void TcxCustomEdit::DoExit() {
  TcxObjectLinkGuard Alive(this);
  const bool Saved = FUserAction;
  FUserAction = false;
  try {
    HandleExit(true);
  } catch (...) {
    if (Alive.Alive()) FUserAction = Saved;
    throw;
  }
  if (Alive.Alive()) FUserAction = Saved;
}

// Typed input is validated, posted if the editor is standalone, and then the display is refreshed.
// The flags saved at the start are restored before OnExit, so its handler still sees whether the
// value was modified; FModifiedAfterEnter is cleared after it.
void TcxCustomEdit::HandleExit(bool ACallDoExit) {
  if (IsBeingDestroyed() || FValidationFocus) return;
  TcxObjectLinkGuard Alive(this);
  SaveModified();
  if (FModifiedAfterEnter) {
    // Validation first: an exit it refuses is no exit, so OnExit waits for
    // the one that succeeds.
    LockChangeEvents(true);
    bool Valid = false;
    try {
      Valid = ValidateEdit(true);
      if (Alive.Alive() && Valid && !FIsInplace && IsInEditMode()) PostEditValue(false);
    } catch (...) {
      if (Alive.Alive()) {
        LockChangeEvents(false);
        if (Alive.Alive()) RestoreModified();
      }
      throw;
    }
    if (!Alive.Alive()) return;
    // Releasing the lock fires the collected events, and their handlers may free the editor, so
    // the guard is checked once more afterwards.
    LockChangeEvents(false);
    if (!Alive.Alive()) return;
    if (!Valid) {
      RestoreModified();
      return;
    }
  }
  if (RefreshDataOnExit()) FDataBinding->UpdateDisplayValue();
  if (!Alive.Alive()) return;
  RefreshDisplayValue();
  if (!Alive.Alive()) return;
  RefreshStateAtCursor(false);
  RestoreModified();
  if (ACallDoExit) TcxContainer::DoExit();
  if (Alive.Alive()) FModifiedAfterEnter = false;
}

// Adds or removes the handler just on a real change, so it is registered at most once however
// often the focus moves.
void TcxCustomEdit::ListenToActivation(bool AListen) {
  if (AListen == FListeningToActivation) return;
  FListeningToActivation = AListen;
  const TNotifyEvent Handler(this, &TcxCustomEdit::ApplicationActivationChanged);
  if (AListen)
    AddApplicationActivationHandler(Handler);
  else
    RemoveApplicationActivationHandler(Handler);
}

void TcxCustomEdit::FocusModified() {
  if (IsBeingDestroyed() || FValidationFocus) return;
  ListenToActivation(Focused());
  // Focus counts just while the application is active, so switching to another program is treated
  // like losing it. Calls that leave this combined state unchanged stop at the next line.
  const bool Now = Focused() && (!Application || Application->Active());
  if (Now == FFocusedInActiveApp) return;
  FFocusedInActiveApp = Now;
  TcxObjectLinkGuard Alive(this);
  TcxContainer::FocusModified();
  if (!Alive.Alive()) return;
  RefreshDisplayValue();
  if (!Alive.Alive()) return;
  // Two ways out that bring no exit: a modal form closing with a result
  // (hidden before its controls lose focus), and the focus moving to a
  // window of the same top-level window when the editor is its form's only
  // control.
  TCustomForm* Form = GetParentForm(this);
  bool Validate = false;
  if (Form && Form->FormState().Contains(fsModal) && Form->HandleAllocated() && !IsWindowVisible(Form->Handle()) &&
      Form->GetModalResult() != mrNone && Form->GetModalResult() != mrCancel)
    Validate = true;
  else if (!Now && Form && Form->ControlCount() == 1 && Form->Controls(0) == this && HandleAllocated()) {
    const HWND Focus = GetFocus();
    // Focus that moved to another top-level window, such as a separate dialog, does not trigger
    // validation here. The check below passes false, so a rejected value raises no exception
    // during a focus change.
    Validate = Focus && GetAncestor(Focus, GA_ROOT) == GetAncestor(Handle(), GA_ROOT);
  }
  if (Validate) ValidateEdit(false);
}

// Sees the inner edit's keys before the inner edit does; true means the message is used up. It is
// also the answer when a handler freed the editor, so that nothing more is done with the message.
// A character altered by OnKeyPress is written back to the message.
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
  if (Message.Msg == WM_CHAR) {
    char Key = char(Message.WParam);
    TcxObjectLinkGuard Alive(this);
    if (OnKeyPress.Assigned()) OnKeyPress(this, Key);
    if (!Alive.Alive()) return true;
    if (Key != 0) DoEditKeyPress(Key);
    if (!Alive.Alive()) return true;
    if (Key == 0) return true;
    Message.WParam = WPARAM(Byte(Key));
  }
  return false;
}

// The counterpart for characters that arrive at the editor's own window. The Esc that
// DoEditKeyDown used for reverting is followed by a character of its own, which is swallowed once
// here.
void TcxCustomEdit::KeyPress(char& Key) {
  if (Key == char(VK_ESCAPE) && FEscHandled) {
    FEscHandled = false;
    Key = 0;
    return;
  }
  TcxObjectLinkGuard Alive(this);
  TcxContainer::KeyPress(Key);
  if (Alive.Alive() && Key != 0) DoEditKeyPress(Key);
}

// Without a default button in the layout the key is not special and takes the ordinary path
// through the container.
bool TcxCustomEdit::IsClickKey(Word AKey, TShiftState AShift) const {
  TcxCustomEditProperties* P = ActiveProperties();
  if (P->ClickKey == 0 || ShortCut(AKey, AShift) != P->ClickKey) return false;
  for (auto& B : EditViewInfo()->Buttons)
    if (B->Default) return true;
  return false;
}

// The container (OnKeyDown, Tab) sees a key first; what it leaves is the
// editor's. The click key skips the container, so no handler can take it
// from the default button.
void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  FEscHandled = false;
  TcxObjectLinkGuard Alive(this);
  if (!IsClickKey(Key, Shift)) {
    TcxContainer::KeyDown(Key, Shift);
    if (!Alive.Alive()) return;
  }
  DoEditKeyDown(Key, Shift);
}

// The tests run in a fixed order: clear key, click key, Enter, the consent to change the value,
// Tab, Esc and navigation keys. Setting Key to 0 marks the key as used up, both for the caller and
// for the inner edit.
void TcxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == 0) return;
  TcxObjectLinkGuard Alive(this);
  TcxCustomEditProperties* P = ActiveProperties();
  const TShortCut S = ShortCut(Key, Shift);
  if (Key != 0 && P->ClearKey != 0 && S == P->ClearKey) {
    // Clearing is a user action and so asks DoEditing. The value change voids the validation, so
    // FValidated is set afterwards: the null is then posted on leaving without going through
    // OnValidate.
    FUserAction = true;
    SetEditValueFromUser(Null());
    if (!Alive.Alive()) return;
    FUserAction = false;
    FValidated = true;
    Key = 0;
    return;
  }
  {
    if (TcxCustomEdit::IsClickKey(Key, Shift)) {
      // The character the key makes does not reach the inner edit.
      MSG M;
      // PeekMessage hands out WM_QUIT whatever message range is asked for. A quit request caught
      // here is posted again, or the program would miss its end.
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
    // Cleared before the validation, so Enter is used up even if that throws. Validation and
    // posting share one event lock, so change handlers run after the value has been posted, and
    // the posting does not validate a second time.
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
    try {
      if (Valid && IsInEditMode()) PostEditValue(false);
    } catch (...) {
      if (Alive.Alive()) LockChangeEvents(false);
      throw;
    }
    if (Alive.Alive()) LockChangeEvents(false);
    return;
  }
  // A key that would change a value that may not be changed is still shown to OnEditKeyDown, then
  // used up before the inner edit can act on it.
  if (!CanModifyByKey(Key, Shift)) {
    if (!Alive.Alive()) return;
    DoOnKeyDown(Key, Shift);
    if (Alive.Alive()) Key = 0;
    return;
  }
  if (!Alive.Alive()) return;
  // Ctrl+Tab, Alt+Tab and kinds that want the tab character are left alone. A handler can keep the
  // focus here by setting Key to 0. Otherwise the focus moves on from the form's active control,
  // backwards with Shift.
  if (Key == VK_TAB && Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !P->WantsTab()) {
    DoBeforeTabNavigation(Shift);
    if (!Alive.Alive()) return;
    DoOnKeyDown(Key, Shift);
    if (!Alive.Alive() || Key == 0) return;
    Key = 0;
    if (TCustomForm* F = GetParentForm(this)) {
      TWinControl* From = F->GetActiveControl() ? F->GetActiveControl() : this;
      F->SelectNext(From, !Shift.Contains(ssShift), true);
    }
    if (!Alive.Alive()) return;
    // Nowhere else to go: the inner edit keeps the keys.
    if (HandleAllocated() && GetFocus() == Handle()) FocusInnerControl();
    return;
  }
  // Esc is taken just when there is input to revert; otherwise it goes on, for example to a host
  // that closes on it. FEscHandled is set for the character message that follows.
  if (Key == VK_ESCAPE && FModifiedAfterEnter) {
    RevertEditValue();
    if (!Alive.Alive()) return;
    FEscHandled = true;
    Key = 0;
    return;
  }
  // Covers the key codes 33 to 40: Page Up, Page Down, End, Home and the four arrows. Unless the
  // kind handles them itself, they are used up after OnEditKeyDown has seen them.
  if (!HandlesNavigationKeys() && Key >= VK_PRIOR && Key <= VK_DOWN) {
    DoOnKeyDown(Key, Shift);
    if (Alive.Alive()) Key = 0;
  }
}
