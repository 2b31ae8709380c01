/*
 * Lists the components that new report links could be made for, and keeps the providers that
 * produce such lists. Registration goes by class: the free functions reach the singleton, which
 * creates the provider from its class and owns it until it is unregistered or the singleton is
 * finalized.
 */
#include "printing/links/dxPSComponentsProvider.h"

#include "printing/links/dxPSCore.h"

TdxComponentItem* CreateComponentItem(TComponent* AComponent, const AnsiString& ACaption,
                                      const AnsiString& ADescription) {
  return new TdxComponentItem(AComponent, ACaption, ADescription);
}

void TAbstractdxPSComponentsProvider::GetComponents(TCustomdxComponentPrinter*, TClass, TStrings*) {
  dxAbstractError();
}

void TdxPSRunTimeComponentsProvider::GetComponents(TCustomdxComponentPrinter* APrinter, TClass ALinkClass,
                                                   TStrings* AComponents) {
  // A true result ends the call with whatever AComponents then holds; the owner is not scanned.
  if (APrinter->DoGetSupportedComponents(AComponents)) return;
  TComponent* Root = APrinter->Owner();
  if (!Root) return;
  auto Offer = [&](TComponent* C) {
    if (APrinter->FindLinkByComponent(C)) return;
    // A given link class decides alone; with none, IsSupportedComponent is asked instead.
    if (ALinkClass ? !TBasedxReportLink::SupportsComponent(ALinkClass, C) : !IsSupportedComponent(C)) return;
    AnsiString Caption = C->GetName(), Description;
    // The filter runs before the entry is made, so the item gets Caption and Description as they
    // stand after this call.
    if (!APrinter->DoFilterComponent(C, Caption, Description)) return;
    AComponents->AddObject(Caption, CreateComponentItem(C, Caption, Description));
  };
  Offer(Root);
  for (Integer I = 0; I < Root->ComponentCount(); ++I) Offer(Root->Components(I));
}

// --- the factory ---

TdxPSComponentProvidersFactory* dxPSComponentProvidersFactory() { return TdxPSComponentProvidersFactory::Instance(); }

void TdxPSComponentProvidersFactory::InitializeInstance() {
  TBasedxPSSingleton::InitializeInstance();
  FProviders = std::make_unique<std::vector<std::unique_ptr<TAbstractdxPSComponentsProvider>>>();
}

void TdxPSComponentProvidersFactory::FinalizeInstance() {
  // From index 0 upward.
  for (auto& P : *FProviders) P.reset();
  // Count() reads a null FProviders as zero, so IndexOf finds nothing from here on.
  FProviders.reset();
  TBasedxPSSingleton::FinalizeInstance();
}

int TdxPSComponentProvidersFactory::IndexOf(TClass AProviderClass) const {
  for (int I = 0; I < Count(); ++I)
    if (Items(I)->ClassType() == AProviderClass) return I;
  return -1;
}

void TdxPSComponentProvidersFactory::Register(TClass AProviderClass) {
  if (!AProviderClass || IndexOf(AProviderClass) >= 0) return;
  // Obj keeps ownership until the cast has succeeded, so an object that is not a provider is
  // deleted on the early return.
  std::unique_ptr<TObject> Obj(AProviderClass->Create());
  auto* P = dynamic_cast<TAbstractdxPSComponentsProvider*>(Obj.get());
  if (!P) return;
  Obj.release();
  FProviders->emplace_back(P);
}

void TdxPSComponentProvidersFactory::Unregister(TClass AProviderClass) {
  const int I = IndexOf(AProviderClass);
  if (I >= 0) FProviders->erase(FProviders->begin() + I);
}

void RegisterComponentsProvider(TClass AProviderClass) { dxPSComponentProvidersFactory()->Register(AProviderClass); }

void UnregisterComponentsProvider(TClass AProviderClass) {
  dxPSComponentProvidersFactory()->Unregister(AProviderClass);
}
