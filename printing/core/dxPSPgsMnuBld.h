// dxPSPgsMnuBld.h — the page-setup menu: a link offers its style manager's
// print styles as a menu (one radio item per style, the current one
// checked, then "Define Print &Styles..."). A process-wide factory hands
// out the builder that fills it: the standard one fills a class-library
// menu item; the bar-based preview window registers one that makes bar
// items, and the last registered builder wins.
#pragma once
#include <memory>
#include "platform/forms/Menus.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBase.h"

class TBasedxPrintStyle;

class TAbstractdxPSPageSetupMenuBuilder : public TObject {
  SX_CLASS(TAbstractdxPSPageSetupMenuBuilder, TObject)
public:
  TAbstractdxPSPageSetupMenuBuilder() = default;
  // Fills ARoot with the styles of AStyles (its objects), ACurrentStyle
  // checked. AData is the builder's own; the standard builder ignores it.
  virtual void BuildPageSetupMenu(TComponent* ARoot, void* AData, TNotifyEvent AOnDefineStylesClick,
                                  TNotifyEvent AOnStyleClick, TBasedxPrintStyle* ACurrentStyle, TStrings* AStyles,
                                  bool AIncludeDefineItem) = 0;
  // The style a clicked item stands for; nil in the base.
  virtual TBasedxPrintStyle* ExtractPrintStyle(TObject* /*ASender*/) { return nullptr; }
};

class TdxStandardPSPageSetupMenuBuilder : public TAbstractdxPSPageSetupMenuBuilder {
  SX_CLASS(TdxStandardPSPageSetupMenuBuilder, TAbstractdxPSPageSetupMenuBuilder)
public:
  TdxStandardPSPageSetupMenuBuilder() = default;
  void BuildPageSetupMenu(TComponent* ARoot, void* AData, TNotifyEvent AOnDefineStylesClick,
                          TNotifyEvent AOnStyleClick, TBasedxPrintStyle* ACurrentStyle, TStrings* AStyles,
                          bool AIncludeDefineItem) override;
  TBasedxPrintStyle* ExtractPrintStyle(TObject* ASender) override;
};

class TdxPSPageSetupMenuBuilderFactory : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSPageSetupMenuBuilderFactory, TBasedxPSSingleton)
public:
  explicit TdxPSPageSetupMenuBuilderFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  void RegisterBuilder(TClass ABuilderClass);
  void UnregisterBuilder(TClass ABuilderClass);
  // The last registered class, else the standard builder.
  TClass GetActualBuilderClass() const;
  // A builder of the actual class, owned by the caller.
  std::unique_ptr<TAbstractdxPSPageSetupMenuBuilder> CreateBuilder() const;
  int BuilderCount() const { return FBuilders ? FBuilders->Count() : 0; }

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

private:
  std::unique_ptr<TdxClassList> FBuilders;
};

TdxPSPageSetupMenuBuilderFactory* PSPageSetupMenuBuilderFactory();
