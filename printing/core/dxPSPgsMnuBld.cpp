/*
 * Turns a list of print styles into radio menu items and reads the chosen style back from an item.
 * The style object travels in the item's Tag: BuildPageSetupMenu stores it there and
 * ExtractPrintStyle takes it out of the sender. The factory looks up the builder class when
 * CreateBuilder runs, so a registration affects the builders made after it and leaves existing
 * ones alone.
 */
#include "printing/core/dxPSPgsMnuBld.h"

#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/styles/dxPSStyles.h"

TdxPSPageSetupMenuBuilderFactory* PSPageSetupMenuBuilderFactory() {
  return TdxPSPageSetupMenuBuilderFactory::Instance();
}

// The list lives from here until FinalizeInstance. Registering, unregistering and choosing a class
// use it unchecked, so they are valid only in between.
void TdxPSPageSetupMenuBuilderFactory::InitializeInstance() {
  TBasedxPSSingleton::InitializeInstance();
  FBuilders = std::make_unique<TdxClassList>();
}

void TdxPSPageSetupMenuBuilderFactory::FinalizeInstance() {
  FBuilders.reset();
  TBasedxPSSingleton::FinalizeInstance();
}

void TdxPSPageSetupMenuBuilderFactory::RegisterBuilder(TClass ABuilderClass) {
  if (ABuilderClass) FBuilders->AddClass(ABuilderClass, true);
}

void TdxPSPageSetupMenuBuilderFactory::UnregisterBuilder(TClass ABuilderClass) {
  FBuilders->RemoveClass(ABuilderClass);
}

TClass TdxPSPageSetupMenuBuilderFactory::GetActualBuilderClass() const {
  return FBuilders->Count() ? FBuilders->LastClass() : TdxStandardPSPageSetupMenuBuilder::StaticClass();
}

std::unique_ptr<TAbstractdxPSPageSetupMenuBuilder> TdxPSPageSetupMenuBuilderFactory::CreateBuilder() const {
  std::unique_ptr<TObject> O(GetActualBuilderClass()->Create());
  // O keeps ownership until the cast has succeeded: an object of an unsuitable class is freed on
  // return and the caller gets nullptr.
  auto* B = dynamic_cast<TAbstractdxPSPageSetupMenuBuilder*>(O.get());
  if (!B) return nullptr;
  O.release();
  return std::unique_ptr<TAbstractdxPSPageSetupMenuBuilder>(B);
}

void TdxStandardPSPageSetupMenuBuilder::BuildPageSetupMenu(TComponent* ARoot, void*,
                                                           TNotifyEvent AOnDefineStylesClick,
                                                           TNotifyEvent AOnStyleClick,
                                                           TBasedxPrintStyle* ACurrentStyle, TStrings* AStyles,
                                                           bool AIncludeDefineItem) {
  auto* Root = dynamic_cast<TMenuItem*>(ARoot);
  if (!Root) return;
  while (Root->Count() > 0) delete Root->Items(Root->Count() - 1);
  Integer CurrentIndex = -1;
  for (Integer I = 0; I < AStyles->GetCount(); ++I) {
    auto* Style = static_cast<TBasedxPrintStyle*>(AStyles->GetObjects(I));
    auto* Item = new TMenuItem(Root);
    Item->SetCaption(Style->GetStyleCaption());
    // The shared group makes the radio items exclusive: checking one clears the others.
    Item->SetGroupIndex(1);
    Item->SetRadioItem(true);
    Item->SetHint(Style->GetDescription());
    Item->SetTag(ObjectToTag(Style));
    Item->OnClick = AOnStyleClick;
    Root->Add(Item);
    if (Style == ACurrentStyle) CurrentIndex = I;
  }
  if (AStyles->GetCount() > 0 && CurrentIndex >= 0) Root->Items(CurrentIndex)->SetChecked(true);
  if (AIncludeDefineItem) {
    // The separator needs something above it: three styles give items 0 to 2, the line at 3 and
    // the define item at 4, while an empty list gives the define item alone at 0.
    if (Root->Count() > 0) {
      auto* Line = new TMenuItem(Root);
      Line->SetCaption("-");
      Root->Add(Line);
    }
    auto* Item = new TMenuItem(Root);
    Item->SetCaption(dxPSLoadStr(sdxDefinePrintStylesMenuItem));
    Item->SetChecked(false);
    Item->SetTag(-1);
    Item->OnClick = AOnDefineStylesClick;
    Root->Add(Item);
  }
}

TBasedxPrintStyle* TdxStandardPSPageSetupMenuBuilder::ExtractPrintStyle(TObject* ASender) {
  auto* Item = dynamic_cast<TMenuItem*>(ASender);
  return Item ? dynamic_cast<TBasedxPrintStyle*>(TagToObject(Item->GetTag())) : nullptr;
}
