/*
 * Keeps the tree of owners and owned components, and the notices sent when one joins or leaves.
 * Each link is held at both ends, the child's FOwner and the owner's FComponents, and Insert and
 * Remove change the two together. A notice starts at the owner and runs down through what it owns;
 * components that do not share an owner are linked through FFreeNotifies instead. On deletion
 * BeforeDestruction sends the notices, and the destructor then frees the children and unlinks from
 * the owner.
 */
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/ObjectModel_p.h"

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Empty after BeforeDestruction unless a derived destructor asked again,
  // or the component was not deleted (see Object.h).
  NotifyFreeNotifies();
  DestroyComponents();
  if (FOwner) {
    // The owner has already heard opRemove from BeforeDestruction, so only the link is cut;
    // RemoveComponent would send the notice a second time.
    if (FOwnerNotified) FOwner->Remove(this);
    else FOwner->RemoveComponent(this);
  }
}

// Those who hold this component hear of its going while it is whole, so a
// handler may still ask what it is (a dynamic_cast of the sender sees the
// real class, not the TComponent a destructor would leave of it).
void TComponent::BeforeDestruction() {
  if (!FComponentState.Contains(csDestroying)) Destroying();
  NotifyFreeNotifies();
  if (FOwner && !FOwnerNotified) {
    FOwnerNotified = true;
    FOwner->Notification(this, opRemove);
  }
}

void TComponent::NotifyFreeNotifies() {
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    // Taken off the list before the call, because the base Notification unlinks both sides and a
    // handler may change this list; the loop then looks at the list afresh.
    FFreeNotifies.pop_back();
    Other->Notification(this, opRemove);
  }
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[size_t(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& L = FOwner->FComponents;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : Integer(It - L.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  auto& L = FOwner->FComponents;
  Integer Cur = ComponentIndex();
  if (Cur < 0) return;
  // Value is the final position, counted after the erase: in A, B, C, moving A to 9 clamps to 2
  // and gives B, C, A.
  Value = std::clamp<Integer>(Value, 0, Integer(L.size()) - 1);
  if (Value == Cur) return;
  L.erase(L.begin() + Cur);
  L.insert(L.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const {
  // Unnamed components hold an empty name, so without this test an empty search would match the
  // first of them.
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (sx_name::SameText(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::SetName(const AnsiString& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !sx_name::IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName) {
  // A change of case alone, as from Edit1 to EDIT1, must pass: the lookup ignores case and would
  // find the component itself.
  if (AComponent && !sx_name::SameText(CurName, NewName) && AComponent->FOwner == this &&
      FindComponent(NewName))
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetSubComponent(bool Value) {
  if (Value) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetState(TComponentStateElem Elem, bool On) {
  if (On) FComponentState.Include(Elem);
  else FComponentState.Exclude(Elem);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  AComponent->FOwnerNotified = false;
  std::erase(FComponents, AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) return;
  if (AComponent->FOwner == this) return;
  // Checked before leaving the old owner, so a refused move changes nothing.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    // Unlinked first, so the child's destructor finds no owner and leaves this list alone. Taking
    // the last one afresh each turn allows for a child whose end frees others.
    Remove(C);
    delete C;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear of their siblings (index-safe: a handler may
  // free components).
  for (size_t i = FComponents.size(); i-- > 0;) {
    // If a handler at index 4 leaves two of five components, 3 and 2 are passed over and the walk
    // goes on at 1.
    if (i >= FComponents.size()) continue;
    FComponents[i]->Notification(AComponent, Operation);
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Components with the same owner need no entry, since that owner's Notification reaches both.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      // Added before the call back, which is what ends the mutual calls: the partner adds this
      // one, calls here again, and finds itself already listed.
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) { std::erase(FFreeNotifies, AComponent); }

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }
void TComponent::GetChildren(const TGetChildProc& /*Proc*/, TComponent* /*Root*/) {}
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

TComponent* CreateComponent(TClass AClass, TComponent* AOwner) {
  // Create takes the owner as an untyped pointer, so the class must be a component with the Owner
  // kind of constructor before the pointer is handed over.
  if (!AClass || !AClass->InheritsFrom(TComponent::StaticClass()) || AClass->CtorKind() != TCtorKind::Owner)
    throw EInvalidOperation("Cannot create a component of class " + (AClass ? AClass->ClassName() : AnsiString("nil")));
  return static_cast<TComponent*>(AClass->Create(static_cast<void*>(AOwner)));
}
