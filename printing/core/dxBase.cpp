/*
 * Gives persistent objects change notification, copying and streaming, and keeps ordered lists of
 * classes and a cache that owns its objects. Nested updates are counted so that only the outermost
 * pair reports, and streaming goes through a temporary TdxSaver. The factory puts its newest class
 * first; the class maps add a pair class to each entry, and PairByClass searches these from oldest
 * to newest.
 */
#include "printing/core/dxBase.h"

#include <algorithm>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"

void dxAbstractError() { throw EAbstractError("Abstract Error"); }

// --- TdxBaseObject ---

void TdxBaseObject::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxBaseObject*>(Source)) {
    BeginUpdate();
    // EndUpdate runs on both paths, so a failing DoAssign does not leave the count raised and
    // later changes unreported.
    try {
      DoAssign(S);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else {
    TPersistent::Assign(Source);
  }
}

std::unique_ptr<TdxBaseObject> TdxBaseObject::Clone() {
  // Made from the runtime class, so a descendant is cloned as itself.
  std::unique_ptr<TdxBaseObject> Result(static_cast<TdxBaseObject*>(ClassType()->Create()));
  Result->Assign(this);  // a raise frees the new instance
  return Result;
}

bool TdxBaseObject::IsEqual(TdxBaseObject* Other) {
  // Compares classes only: Other must be of this object's class or a descendant, so a base object
  // accepts a derived one but not the reverse.
  return Other && Other->ClassType()->InheritsFrom(ClassType());
}

void TdxBaseObject::BeginUpdate() {
  // Two nested BeginUpdate calls and their two EndUpdate calls report once with true and once with
  // false.
  if (FUpdateCount == 0) DoChanged(true);
  ++FUpdateCount;
}

void TdxBaseObject::CancelUpdate() {
  // Drops one level without reporting a change, even when it is the last.
  if (FUpdateCount > 0) --FUpdateCount;
}

void TdxBaseObject::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) DoChanged(false);
}

void TdxBaseObject::DoChanged(bool Locking) {
  if (OnChanged.Assigned()) OnChanged(this, Locking);
}

void TdxBaseObject::SaveToStream(TStream* Stream) {
  // The writer takes a component as its root, so a temporary saver fills that role and carries
  // this object.
  TdxSaver Saver(nullptr);
  Saver.FPersistent = this;
  TWriter Writer(Stream);
  Writer.WriteRootComponent(&Saver);
}

void TdxBaseObject::ReadFrom(TStream* Stream) {
  TdxSaver Saver(nullptr);
  Saver.FPersistent = this;
  TReader Reader(Stream);
  Reader.ReadRootComponent(&Saver);
}

void TdxBaseObject::LoadFromStream(TStream* Stream) {
  // A stream can fail half way, after some properties were set. It is read
  // first into a fresh object of this class; only when that succeeds is it
  // read again into this one, so a bad stream changes nothing here.
  TMemoryStream Copy;
  // Counted from the current position, so data before it is not read.
  const Int64 Rest = Stream->GetSize() - Stream->GetPosition();
  if (Rest > 0) Copy.CopyFrom(Stream, Rest);
  std::unique_ptr<TObject> Scratch;
  try {
    Scratch.reset(ClassType()->Create());
  } catch (const EInvalidOperation&) {
    // A class that cannot be made from its class reference: read directly.
  }
  // An exception here leaves the method before this object is touched. Without a scratch object
  // the trial is skipped.
  if (auto* Trial = dynamic_cast<TdxBaseObject*>(Scratch.get())) {
    Copy.SetPosition(0);
    Trial->ReadFrom(&Copy);
  }
  Copy.SetPosition(0);
  ReadFrom(&Copy);
}

void TdxBaseObject::SaveToFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

void TdxBaseObject::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyRead);
  LoadFromStream(&Stream);
}

// --- TdxClassList ---

int TdxClassList::AddClass(TClass AClass, bool OnlyIfAbsent) {
  if (OnlyIfAbsent) {
    const int I = IndexOfClass(AClass);
    if (I >= 0) return I;
  }
  FItems.push_back(AClass);
  return int(FItems.size()) - 1;
}

void TdxClassList::InsertClass(int Index, TClass AClass, bool OnlyIfAbsent) {
  // The duplicate test comes before the range check, so a class already listed returns quietly
  // even with a bad index. An index equal to Count appends.
  if (OnlyIfAbsent && Exists(AClass)) return;
  if (Index < 0 || Index > Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  FItems.insert(FItems.begin() + Index, AClass);
}

bool TdxClassList::Find(TClass AClass, int& Index) const {
  Index = IndexOfClass(AClass);
  return Index >= 0;
}

int TdxClassList::IndexOfClass(TClass AClass) const {
  auto It = std::find(FItems.begin(), FItems.end(), AClass);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

void TdxClassList::RemoveClass(TClass AClass) {
  const int I = IndexOfClass(AClass);
  if (I >= 0) Delete(I);
}

void TdxClassList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  FItems.erase(FItems.begin() + Index);
}

TClass TdxClassList::GetClassItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}

// --- TdxPersistentClassList ---

TdxPersistentClassList::~TdxPersistentClassList() { TdxPersistentClassList::Clear(); }

void TdxPersistentClassList::UnregisterAll() {
  for (TClass C : FItems) UnRegisterClass(C);
}

int TdxPersistentClassList::Register(TClass AClass) {
  if (!AClass || Exists(AClass)) return -1;
  const int I = AddClass(AClass);
  RegisterClass(AClass);
  return I;
}

void TdxPersistentClassList::RegisterAt(int Index, TClass AClass) {
  if (!AClass || Exists(AClass)) return;
  // Insertion comes first: a bad index throws before the class is registered.
  InsertClass(Index, AClass);
  RegisterClass(AClass);
}

void TdxPersistentClassList::Unregister(TClass AClass) {
  const int I = IndexOfClass(AClass);
  if (I < 0) return;
  UnRegisterClass(AClass);
  Delete(I);
}

void TdxPersistentClassList::Clear() {
  // UnregisterAll walks the list, so it has to run before the list is emptied.
  UnregisterAll();
  TdxClassList::Clear();
}

// --- TdxCustomClassFactory ---

void TdxCustomClassFactory::InitializeInstance() {
  TBasedxPSSingleton::InitializeInstance();
  FItems = std::make_unique<TdxClassList>();
}

void TdxCustomClassFactory::FinalizeInstance() {
  FItems.reset();
  TBasedxPSSingleton::FinalizeInstance();
}

// The newest class goes to the front and one already present keeps its place; PairByClass relies
// on this order.
void TdxCustomClassFactory::Register(TClass AClass) { FItems->InsertClass(0, AClass, true); }

void TdxCustomClassFactory::Unregister(TClass AClass) { FItems->RemoveClass(AClass); }

void TdxCustomClassFactory::UnregisterAll() { FItems->Clear(); }

// --- TdxCustomClassMaps ---

void TdxCustomClassMaps::Register(TClass AItemClass, TClass APairClass) {
  // Must run before Register, after which Exists would be true. Registering a known item class
  // again keeps its first pair.
  if (!FItems->Exists(AItemClass)) FPairs[AItemClass] = APairClass;
  Register(AItemClass);
}

void TdxCustomClassMaps::Unregister(TClass AItemClass) {
  TdxCustomClassFactory::Unregister(AItemClass);
  FPairs.erase(AItemClass);
}

void TdxCustomClassMaps::FinalizeInstance() {
  FPairs.clear();
  TdxCustomClassFactory::FinalizeInstance();
}

TClass TdxCustomClassMaps::PairClassOf(TClass AItemClass) const {
  auto It = FPairs.find(AItemClass);
  return It == FPairs.end() ? nullptr : It->second;
}

TClass TdxCustomClassMaps::PairByClass(TClass AClass) const {
  if (!AClass) return nullptr;
  TClass Result = nullptr, ResultPair = nullptr;
  // From the oldest registration to the newest.
  for (int I = Count() - 1; I >= 0; --I) {
    const TClass Pair = PairClassOf(Items(I));
    if (!Pair || !AClass->InheritsFrom(Pair)) continue;
    // The pair nearest to AClass wins: if AClass derives from B and B from A, and both are pairs,
    // B replaces A but A does not replace B. A class inherits from itself, so a newer entry with
    // the same pair also replaces the older one.
    if (!Result || Pair->InheritsFrom(ResultPair)) {
      Result = Items(I);
      ResultPair = Pair;
    }
    // An exact pair cannot be bettered, so the search ends at its oldest registration.
    if (ResultPair == AClass) break;
  }
  return Result;
}

// --- TdxCustomCache ---

TdxCustomCache::~TdxCustomCache() { TdxCustomCache::Clear(); }

int TdxCustomCache::Add(TObject* AObject) {
  FItems.push_back(AObject);
  return int(FItems.size()) - 1;
}

TObject* TdxCustomCache::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}

int TdxCustomCache::IndexOfClass(TClass AClass) const {
  // Matches the exact class, not descendants, and reads entries without a null check, so they must
  // not be null.
  for (int I = 0; I < Count(); ++I)
    if (FItems[size_t(I)]->ClassType() == AClass) return I;
  return -1;
}

void TdxCustomCache::Clear() {
  // The cache owns what Add received; pointers taken from Items are dead after this.
  for (TObject* O : FItems) delete O;
  FItems.clear();
}
