// dxPSAutoText.h — AutoText entries: ready-made header and footer texts of
// up to three comma-separated parts (left, centre, right) that may hold
// function templates; the default entries; the factory and builders that
// turn the entries into a menu (the last registered builder wins, the
// standard one fills a class-library menu item); the tool bar of function
// buttons with its "In&sert AutoText" button; and the AutoText dialog.
//
// Ownership: the default entry list and the arrow glyph are the unit's,
// made on first use and freed by dxPSAutoTextFinalize. Builders are made
// per use; a tool bar's buttons and popup menu belong to the tool bar.
#pragma once
#include <memory>
#include "platform/forms/Menus.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBase.h"

class TToolBar;
class TImageList;

// Left, centre and right: the pieces up to the first, second and third
// comma, trimmed; text after a third comma is ignored.
void SplitAutoTextEntry(const AnsiString& AEntry, AnsiString& ALeft, AnsiString& ACentre, AnsiString& ARight);
TStrings* GetDefaultAutoTextEntries();
void FillDefaultAutoTextEntries(TStrings* AList);

// The arrow glyph of the "In&sert AutoText" button (made on first use).
TBitmap* AutoTextArrowGlyph();

void dxPSAutoTextInitialize();
void dxPSAutoTextFinalize();

// --- menu builders ---------------------------------------------------------------------

class TAbstractdxPSAutoHFTextMenuBuilder : public TObject {
  SX_CLASS(TAbstractdxPSAutoHFTextMenuBuilder, TObject)
public:
  TAbstractdxPSAutoHFTextMenuBuilder() = default;
  virtual void BuildAutoHFTextMenu(TComponent* ARootItem, TObject* AEditItem, bool AIncludeEditItem,
                                   TStrings* AEntries, TNotifyEvent AOnEntryClick, TNotifyEvent AOnEditClick) = 0;
  // The index of the clicked entry; 0 in the base.
  virtual Integer ExtractEntryIndex(TObject* /*ASender*/) { return 0; }
};

class TdxStandardPSAutoHFTextMenuBuilder : public TAbstractdxPSAutoHFTextMenuBuilder {
  SX_CLASS(TdxStandardPSAutoHFTextMenuBuilder, TAbstractdxPSAutoHFTextMenuBuilder)
public:
  TdxStandardPSAutoHFTextMenuBuilder() = default;
  // Acts only on a class-library menu item: its sub-items are replaced by
  // one per entry (tag = index), then a line and "AutoTe&xt..." when asked.
  void BuildAutoHFTextMenu(TComponent* ARootItem, TObject* AEditItem, bool AIncludeEditItem, TStrings* AEntries,
                           TNotifyEvent AOnEntryClick, TNotifyEvent AOnEditClick) override;
  // The sender's tag.
  Integer ExtractEntryIndex(TObject* ASender) override;
};

class TdxPSAutoHFTextMenuBuilderFactory : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSAutoHFTextMenuBuilderFactory, TBasedxPSSingleton)
public:
  explicit TdxPSAutoHFTextMenuBuilderFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  void RegisterBuilder(TClass ABuilderClass);
  void UnregisterBuilder(TClass ABuilderClass);
  // The last registered class, else the standard builder.
  TClass GetActualBuilderClass() const;
  std::unique_ptr<TAbstractdxPSAutoHFTextMenuBuilder> CreateBuilder() const;

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

private:
  std::unique_ptr<TdxClassList> FBuilders;
};

TdxPSAutoHFTextMenuBuilderFactory* PSAutoHFTextMenuBuilderFactory();

// --- the function tool bar and the dialog ------------------------------------------------

// Fills the tool bar with one button per template of ATemplates (objects:
// the functions) that fits, and with AShowAutoText the "In&sert AutoText"
// button whose popup lists AEntries. Invisible without buttons.
void BuildHFFunctionToolBar(TToolBar* AToolBar, TImageList* AImageList, bool ACentered,
                            TNotifyEvent AOnAutoTextEntryClick, TNotifyEvent AOnFunctionClick, TStrings* AEntries,
                            TStrings* ATemplates, bool AShowAutoText);

// Edits a copy of the entries; on OK the list takes it. False for no list
// or Cancel.
bool ShowAutoHFTextEntriesDlg(TStrings* AEntries);
// The help context of the AutoText dialog (0: no Help button).
extern Integer AutoTextDialogHelpContext;
