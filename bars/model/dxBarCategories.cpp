/*
 * Keeps a bar manager's category list and the items' category numbers in step, and implements
 * groups that set state on many items at once. An item refers to its category by list index, so
 * inserting, deleting, exchanging or moving an entry also renumbers items through
 * ChangeItemsCategory. Settings kept per category hang on the string entries as owned objects. A
 * group holds its entries without owning them and relies on free notifications to drop destroyed
 * ones. When a form loads, group entries arrive as names and become pointers in Loaded.
 */
#include "bars/model/dxBarCategories.h"

#include <algorithm>
#include "bars/items/dxBarItem.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/rtl/Filer.h"

// ---------------------------------------------------------------------------
// Categories

TdxBarManagerCategories::TdxBarManagerCategories(TdxBarManager* ABarManager) : FBarManager(ABarManager) {
  if (!FBarManager->IsLoading()) Add(dxBarStr(dxSBAR_DEFAULTCATEGORYNAME));
}

TdxBarManagerCategories::~TdxBarManagerCategories() { FreeAllData(); }

// Each slot is nulled after its object is deleted, so running this again, as the destructor does
// after Clear, deletes nothing twice.
void TdxBarManagerCategories::FreeAllData() {
  for (Integer I = 0; I < GetCount(); ++I) {
    delete GetObjects(I);
    SetObjects(I, nullptr);
  }
}

TdxBarCategoryData* TdxBarManagerCategories::Data(Integer Index) const {
  return Index >= 0 && Index < GetCount() ? static_cast<TdxBarCategoryData*>(GetObjects(Index)) : nullptr;
}

// Creates the settings object on first need; the result is nil only for an index outside the list.
TdxBarCategoryData* TdxBarManagerCategories::EnsureData(Integer Index) {
  TdxBarCategoryData* D = Data(Index);
  if (!D && Index >= 0 && Index < GetCount()) {
    D = new TdxBarCategoryData;
    SetObjects(Index, D);
  }
  return D;
}

void TdxBarManagerCategories::Clear() {
  FreeAllData();
  TStringList::Clear();
}

// Once two categories share a number their items can't be told apart, so callers must order their
// calls so that ANew is free at that moment.
void TdxBarManagerCategories::ChangeItemsCategory(Integer AOld, Integer ANew) {
  for (Integer I = 0; I < FBarManager->GetItemCount(); ++I)
    if (TdxBarItem* It = FBarManager->GetItem(I); It->GetCategory() == AOld) It->SetCategoryField(ANew);
}

void TdxBarManagerCategories::Delete(Integer Index) {
  // During Move only the string entry goes: the items are already renumbered, and they and the
  // category's data must survive.
  if (FMoving) {
    TStringList::Delete(Index);
    return;
  }
  if (Index >= 0 && Index < GetCount()) {
    // Gathered into a separate list first, so the loop doesn't walk the manager's own items while
    // they are being destroyed.
    std::vector<TdxBarItem*> Items;
    FBarManager->GetItemsByCategory(Index, Items);
    for (TdxBarItem* It : Items) delete It;
    // Upwards, each number being free by the time it is reused: deleting 1 of four categories
    // turns 2 into 1, then 3 into 2. Downwards, 3 would merge with 2.
    for (Integer C = Index + 1; C < GetCount(); ++C) ChangeItemsCategory(C, C - 1);
    delete Data(Index);
    TStringList::Delete(Index);
  }
  // Also reached when Index was out of range; Delete doesn't leave the list empty.
  if (GetCount() == 0) Add(dxBarStr(dxSBAR_DEFAULTCATEGORYNAME));
}

void TdxBarManagerCategories::Insert(Integer Index, const AnsiString& S) {
  // Downwards, for the same reason Delete goes upwards: inserting at 1 among three turns 2 into 3,
  // then 1 into 2, leaving 1 free. Appending shifts nothing.
  if (!FMoving && Index >= 0 && Index < GetCount())
    for (Integer C = GetCount() - 1; C >= Index; --C) ChangeItemsCategory(C, C + 1);
  TStringList::Insert(Index, S);
}

void TdxBarManagerCategories::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= GetCount() || Index2 < 0 || Index2 >= GetCount()) return;
  // No list index is negative, so items parked under this number mix with no category during the
  // swap.
  constexpr Integer Marker = -1000;
  ChangeItemsCategory(Index1, Marker);
  ChangeItemsCategory(Index2, Index1);
  ChangeItemsCategory(Marker, Index2);
  TStringList::Exchange(Index1, Index2);
}

void TdxBarManagerCategories::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= GetCount() || NewIndex < 0 || NewIndex >= GetCount())
    return;
  constexpr Integer Marker = -1000;
  ChangeItemsCategory(CurIndex, Marker);
  // Moving 1 to 3 parks the items of 1, turns 2 into 1 and 3 into 2, then gives the parked ones 3.
  if (CurIndex < NewIndex)
    for (Integer C = CurIndex + 1; C <= NewIndex; ++C) ChangeItemsCategory(C, C - 1);
  else
    for (Integer C = CurIndex - 1; C >= NewIndex; --C) ChangeItemsCategory(C, C + 1);
  ChangeItemsCategory(Marker, NewIndex);
  // Keeps Delete and Insert from destroying or renumbering items while the base class moves the
  // entry. It is cleared on an exception too, or later deletions would leave their items behind.
  FMoving = true;
  try {
    TStringList::Move(CurIndex, NewIndex);
  } catch (...) {
    FMoving = false;
    throw;
  }
  FMoving = false;
}

// ---------------------------------------------------------------------------
// Groups

void TdxBarGroup::Published(TPublished<TdxBarGroup>& P) {
  P.Property("Enabled", &TdxBarGroup::GetEnabled, &TdxBarGroup::SetEnabled).Default(true);
  P.Property("Visible", &TdxBarGroup::GetVisible, &TdxBarGroup::SetVisible).Default(ivAlways);
}

TdxBarGroup::TdxBarGroup(TComponent* AOwner) : TComponent(AOwner) {}

TdxBarGroup::~TdxBarGroup() {
  Destroying();
  if (FBarManager) {
    FBarManager->RemoveGroup(this);
    FBarManager->RemoveFromGroups(this);
  }
  // Entries can outlive the group and must not notify it once it is gone.
  for (TComponent* C : FEntries) C->RemoveFreeNotification(this);
}

TComponent* TdxBarGroup::GetItem(Integer Index) const {
  return Index >= 0 && Index < GetCount() ? FEntries[std::size_t(Index)] : nullptr;
}

Integer TdxBarGroup::IndexOf(TComponent* AComponent) const {
  auto It = std::find(FEntries.begin(), FEntries.end(), AComponent);
  return It == FEntries.end() ? -1 : Integer(It - FEntries.begin());
}

// Searches nested groups to any depth; the recursion ends because Add refuses cycles.
bool TdxBarGroup::Contains(const TdxBarGroup* AGroup) const {
  for (TComponent* C : FEntries)
    if (auto* G = dynamic_cast<TdxBarGroup*>(C); G && (G == AGroup || G->Contains(AGroup))) return true;
  return false;
}

// Nil, duplicates and anything but an item or group are ignored. If A holds B, adding A to B
// throws before the list changes.
void TdxBarGroup::Add(TComponent* AComponent) {
  if (!AComponent || IndexOf(AComponent) >= 0) return;
  auto* G = dynamic_cast<TdxBarGroup*>(AComponent);
  if (!G && !dynamic_cast<TdxBarItem*>(AComponent)) return;
  if (G && (G == this || G->Contains(this))) throw Exception(dxBarStr(dxSBAR_RECURSIVEGROUPS));
  FEntries.push_back(AComponent);
  AComponent->FreeNotification(this);
}

void TdxBarGroup::Remove(TComponent* AComponent) {
  Integer I = IndexOf(AComponent);
  if (I < 0) return;
  FEntries.erase(FEntries.begin() + I);
  AComponent->RemoveFreeNotification(this);
}

// Compares pointers only and, unlike Remove, leaves the free notification registered.
void TdxBarGroup::ForgetEntry(TComponent* AComponent) { std::erase(FEntries, AComponent); }

// ANewIndex is the final position: moving 0 to 2 in A B C D gives B C A D.
void TdxBarGroup::MoveEntry(Integer AOldIndex, Integer ANewIndex) {
  if (AOldIndex < 0 || AOldIndex >= GetCount() || ANewIndex < 0 || ANewIndex >= GetCount()) return;
  TComponent* C = FEntries[std::size_t(AOldIndex)];
  FEntries.erase(FEntries.begin() + AOldIndex);
  FEntries.insert(FEntries.begin() + ANewIndex, C);
}

Integer TdxBarGroup::GetIndex() const {
  for (Integer I = 0; FBarManager && I < FBarManager->GetGroupCount(); ++I)
    if (FBarManager->GetGroup(I) == this) return I;
  return -1;
}

void TdxBarGroup::SetIndex(Integer Value) {
  if (FBarManager) FBarManager->MoveGroup(this, Value);
}

// Passes the value down through nested groups, overwriting what each entry had. An unchanged value
// is passed on as well, which realigns entries that were set individually.
void TdxBarGroup::SetEnabled(bool Value) {
  FEnabled = Value;
  // An open quick-customization menu would go with the bars' rebuild at the
  // end of the lock.
  bool Lock = FBarManager && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying) &&
              !dxBarMarkMenuOwner();
  std::unique_ptr<TdxBarLockUpdateGuard> Guard;
  if (Lock) Guard = std::make_unique<TdxBarLockUpdateGuard>(FBarManager);
  for (TComponent* C : FEntries) {
    if (auto* It = dynamic_cast<TdxBarItem*>(C)) It->SetEnabled(Value);
    else if (auto* G = dynamic_cast<TdxBarGroup*>(C)) G->SetEnabled(Value);
  }
}

// Values outside the enumeration are ignored. Unlike SetEnabled, this takes the update lock even
// with a customization menu open.
void TdxBarGroup::SetVisible(TdxBarItemVisible Value) {
  if (Value < ivNever || Value > ivAlways) return;
  FVisible = Value;
  bool Lock = FBarManager && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
  std::unique_ptr<TdxBarLockUpdateGuard> Guard;
  if (Lock) Guard = std::make_unique<TdxBarLockUpdateGuard>(FBarManager);
  for (TComponent* C : FEntries) {
    if (auto* It = dynamic_cast<TdxBarItem*>(C)) It->SetVisible(Value);
    else if (auto* G = dynamic_cast<TdxBarGroup*>(C)) G->SetVisible(Value);
  }
}

void TdxBarGroup::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != this) std::erase(FEntries, AComponent);
}

TComponent* TdxBarGroup::GetParentComponent() { return FBarManager; }

void TdxBarGroup::SetParentComponent(TComponent* Value) {
  if (auto* M = dynamic_cast<TdxBarManager*>(Value)) M->AddGroup(this);
}

void TdxBarGroup::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  if (auto* M = dynamic_cast<TdxBarManager*>(Reader->Parent())) M->AddGroup(this);
}

void TdxBarGroup::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      "Items", [this](TReader* R) { ReadItems(R); }, [this](TWriter* W) { WriteItems(W); }, !FEntries.empty());
}

// Only collects names, since the components they refer to may not have been read yet.
void TdxBarGroup::ReadItems(TReader* Reader) {
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) FLoadedNames.push_back(Reader->ReadString());
  Reader->ReadListEnd();
}

void TdxBarGroup::WriteItems(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TComponent* C : FEntries) Writer->WriteString(C->GetName());
  Writer->WriteListEnd();
}

// Names the form can't resolve are skipped, and Add applies its usual checks to the rest.
void TdxBarGroup::Loaded() {
  inherited::Loaded();
  TComponent* Form = FBarManager ? FBarManager->Owner() : Owner();
  for (const AnsiString& N : FLoadedNames)
    if (TComponent* C = Form ? Form->FindComponent(N) : nullptr) Add(C);
  FLoadedNames.clear();
}

// ---------------------------------------------------------------------------
// Per-category settings in the form description

void TdxBarManagerCategories::DefineProperties(TFiler* Filer) {
  // The strings come first because the readers below match values to categories by position and
  // need the final count.
  TStringList::DefineProperties(Filer);
  Filer->DefineProperty(
      "ItemsVisibles", [this](TReader* R) { ReadItemsVisibles(R); }, [this](TWriter* W) { WriteItemsVisibles(W); },
      true);
  Filer->DefineProperty(
      "Visibles", [this](TReader* R) { ReadVisibles(R); }, [this](TWriter* W) { WriteVisibles(W); }, true);
}

void TdxBarManagerCategories::ReadItemsVisibles(TReader* Reader) {
  Reader->ReadListBegin();
  BeginUpdate();
  try {
    // As many as there are categories; the rest of a longer list is read and dropped.
    for (Integer I = 0; !Reader->EndOfList(); ++I) {
      // Read before any check, so that a dropped value still advances the stream.
      const Integer V = Reader->ReadInteger();
      if (I < GetCount() && FBarManager && V >= ivNever && V <= ivAlways)
        FBarManager->SetCategoryItemsVisible(I, TdxBarItemVisible(V));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Reader->ReadListEnd();
}

void TdxBarManagerCategories::WriteItemsVisibles(TWriter* Writer) {
  Writer->WriteListBegin();
  // Writes a value for each category, defaults included, because position alone ties a value to
  // its category.
  for (Integer I = 0; I < GetCount(); ++I)
    Writer->WriteInteger(FBarManager ? Integer(FBarManager->GetCategoryItemsVisible(I)) : Integer(ivAlways));
  Writer->WriteListEnd();
}

void TdxBarManagerCategories::ReadVisibles(TReader* Reader) {
  Reader->ReadListBegin();
  BeginUpdate();
  try {
    for (Integer I = 0; !Reader->EndOfList(); ++I) {
      const bool V = Reader->ReadBoolean();
      if (I < GetCount() && FBarManager) FBarManager->SetCategoryVisible(I, V);
    }
  } catch (...) {
    // Balances BeginUpdate when a read fails, before the exception travels on.
    EndUpdate();
    throw;
  }
  EndUpdate();
  Reader->ReadListEnd();
}

void TdxBarManagerCategories::WriteVisibles(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer I = 0; I < GetCount(); ++I) Writer->WriteBoolean(!FBarManager || FBarManager->GetCategoryVisible(I));
  Writer->WriteListEnd();
}
