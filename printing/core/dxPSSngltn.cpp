/*
 * Keeps the list of live services and carries out their creation and release. GFactory is the
 * single shared state: registering a service creates the factory on demand, while lookups and
 * unregistering only use one that exists. Releasing the factory releases every listed service
 * before the global is cleared and the factory itself deleted.
 */
#include "printing/core/dxPSSngltn.h"

#include <algorithm>

#include "platform/rtl/Format.h"

namespace {
TdxPSSingletonFactory* GFactory = nullptr;
}

void TBasedxPSSingleton::RaiseCreate(TClass AClass) {
  throw EdxPSSingleton(Format("Access class %s through Instance only", {AClass->ClassName()}));
}

void TBasedxPSSingleton::RaiseAccessCode(int Code) {
  throw EdxPSSingleton(Format("Illegal AccessCode %d in GetInstance", {Code}));
}

// The service stays listed, and so reachable through its class, while FinalizeInstance runs. The
// object deletes itself, so nothing may touch it after this call.
void TBasedxPSSingleton::Release() {
  FinalizeInstance();
  UnregisterSingleton();
  delete this;
}

void TBasedxPSSingleton::RegisterSingleton() { dxPSSingletonFactory()->AddSingleton(this); }

// Goes to the global directly, because dxPSSingletonFactory would create a new factory just to
// remove something from it.
void TBasedxPSSingleton::UnregisterSingleton() {
  if (GFactory) GFactory->RemoveSingleton(this);
}

int TBasedxPSSingleton::IndexInFactory(TClass AClass) {
  return GFactory ? GFactory->IndexOfClass(AClass) : -1;
}

// An index of 0 or more proves that GFactory is set.
TBasedxPSSingleton* TBasedxPSSingleton::FindInFactory(TClass AClass) {
  const int I = IndexInFactory(AClass);
  return I < 0 ? nullptr : GFactory->Items(I);
}

// --- TdxPSSingletonFactory ---

TdxPSSingletonFactory::~TdxPSSingletonFactory() = default;

TdxPSSingletonFactory* TdxPSSingletonFactory::AccessInstance(int Code) {
  switch (Code) {
    case dxPSAccessRead: break;
    case dxPSAccessGet:
      if (!GFactory) {
        GFactory = new TdxPSSingletonFactory(TdxPSSingletonKey());
        GFactory->InitializeInstance();
      }
      break;
    // Only drops the pointer; the deletion follows in Release, which got here through
    // UnregisterSingleton.
    case dxPSAccessForget: GFactory = nullptr; break;
    default: RaiseAccessCode(Code);
  }
  return GFactory;
}

void TdxPSSingletonFactory::ReleaseInstance() {
  if (TdxPSSingletonFactory* F = AccessInstance(dxPSAccessRead)) F->Release();
}

void TdxPSSingletonFactory::UnregisterSingleton() {
  if (GFactory == this) AccessInstance(dxPSAccessForget);
}

// The loop ends because each Release takes its service off the list through GFactory, which must
// therefore still be set. Services listed as A, B, C go in the order C, B, A.
void TdxPSSingletonFactory::FinalizeInstance() {
  // Newest first: a later service may use an earlier one while it goes.
  while (Count() > 0) Items(Count() - 1)->Release();
  TBasedxPSSingleton::FinalizeInstance();
}

void TdxPSSingletonFactory::AddSingleton(TBasedxPSSingleton* AInstance) {
  if (!FSingletons) FSingletons = std::make_unique<std::vector<TBasedxPSSingleton*>>();
  FSingletons->push_back(AInstance);
}

// An instance that is not listed is ignored, and the emptied list is dropped until AddSingleton
// makes another.
void TdxPSSingletonFactory::RemoveSingleton(TBasedxPSSingleton* AInstance) {
  if (!FSingletons) return;
  auto It = std::find(FSingletons->begin(), FSingletons->end(), AInstance);
  if (It != FSingletons->end()) FSingletons->erase(It);
  if (FSingletons->empty()) FSingletons.reset();
}

int TdxPSSingletonFactory::Count() const { return FSingletons ? int(FSingletons->size()) : 0; }

TBasedxPSSingleton* TdxPSSingletonFactory::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return (*FSingletons)[size_t(Index)];
}

TClass TdxPSSingletonFactory::ItemClasses(int Index) const { return Items(Index)->ClassType(); }

// Compares exact classes, so an instance of a derived class does not count as its base.
// AccessInstanceOf takes -1 as the sign to create the service.
int TdxPSSingletonFactory::IndexOfClass(TClass AClass) const {
  for (int I = 0; I < Count(); ++I)
    if ((*FSingletons)[size_t(I)]->ClassType() == AClass) return I;
  return -1;
}

TdxPSSingletonFactory* dxPSSingletonFactory() { return TdxPSSingletonFactory::Instance(); }

// Asks without creating the factory, unlike dxPSSingletonFactory.
bool HasSingletonFactory() { return GFactory != nullptr; }
