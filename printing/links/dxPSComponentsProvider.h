// dxPSComponentsProvider.h — components providers: objects that list the
// components a new report link could be made for, each with a caption and
// a description for a chooser. The providers live in one registry
// (TdxPSComponentProvidersFactory, a singleton service) that owns at most
// one provider per exact class; the run-time provider (the printer's
// owner's components) is registered while the printing system runs.
#pragma once
#include <memory>
#include <vector>
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSSngltn.h"

class TCustomdxComponentPrinter;

// One entry of a provider's result; owns its two strings only.
class TdxComponentItem : public TObject {
public:
  TdxComponentItem(TComponent* AComponent, AnsiString ACaption, AnsiString ADescription)
      : Caption(std::move(ACaption)), Component(AComponent), Description(std::move(ADescription)) {}
  AnsiString Caption;
  TComponent* Component = nullptr;
  AnsiString Description;
};

TdxComponentItem* CreateComponentItem(TComponent* AComponent, const AnsiString& ACaption,
                                      const AnsiString& ADescription);

class TAbstractdxPSComponentsProvider : public TObject {
  SX_CLASS(TAbstractdxPSComponentsProvider, TObject)
public:
  TAbstractdxPSComponentsProvider() = default;
  // Fills AComponents with TdxComponentItem entries (the list's objects,
  // owned by the caller). ALinkClass may be nil.
  virtual void GetComponents(TCustomdxComponentPrinter* APrinter, TClass ALinkClass, TStrings* AComponents);
};

// The printer's owner and what it owns, each offered once when no link of
// the printer has it and a link class serves it.
class TdxPSRunTimeComponentsProvider : public TAbstractdxPSComponentsProvider {
  SX_CLASS(TdxPSRunTimeComponentsProvider, TAbstractdxPSComponentsProvider)
public:
  TdxPSRunTimeComponentsProvider() = default;
  void GetComponents(TCustomdxComponentPrinter* APrinter, TClass ALinkClass, TStrings* AComponents) override;
};

class TdxPSComponentProvidersFactory : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSComponentProvidersFactory, TBasedxPSSingleton)
public:
  explicit TdxPSComponentProvidersFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  int Count() const { return FProviders ? int(FProviders->size()) : 0; }
  TAbstractdxPSComponentsProvider* Items(int Index) const { return (*FProviders)[size_t(Index)].get(); }
  int IndexOf(TClass AProviderClass) const;
  // Makes one provider of the class through its virtual constructor, unless
  // one is listed already.
  void Register(TClass AProviderClass);
  void Unregister(TClass AProviderClass);

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

private:
  std::unique_ptr<std::vector<std::unique_ptr<TAbstractdxPSComponentsProvider>>> FProviders;
};

TdxPSComponentProvidersFactory* dxPSComponentProvidersFactory();
void RegisterComponentsProvider(TClass AProviderClass);
void UnregisterComponentsProvider(TClass AProviderClass);
