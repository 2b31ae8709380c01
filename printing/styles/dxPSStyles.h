// dxPSStyles.h — print styles: TBasedxPrintStyle, a named reusable set of page
// settings with a caption, description and glyph, and the style manager
// (TdxPrintStyleManager) that keeps an ordered list of styles, the current
// one and the AutoText entries, and saves and loads them as a print-style
// file. Also the registry of print-style classes and the entry points that
// open the page setup and the define-styles dialogs (which the dialogs'
// unit registers; until then they answer False). The links and the renderer
// use it, so it lives below them although its dialogs are subsystem 7's.
//
// Ownership: a style is a component of the manager's owner (the manager
// lists it but does not own it); a manager without an owner frees the
// styles it lists. A style owns its printer page and glyphs.
//
// The print-style file: Int32 version, Int32 current index (-1 none), then
// the manager as a "TPF0" component stream with every style as a child.
// Reading one is all or nothing: a bad file (wrong version, damaged,
// absurd) leaves the manager as it was and shows one message.
#pragma once
#include <memory>
#include <vector>
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Messages.h"
#include "printing/core/dxBase.h"
#include "printing/device/dxPrnPg.h"

class TdxPrintStyleManager;
class TBasedxPrintStyle;
class TImageList;
class TdxPaperInfo;

using TdxFilterPaperEvent = TEvent<void(TBasedxPrintStyle* Sender, TdxPaperInfo* APaper, bool& AIsSupported)>;

// --- the class registry ------------------------------------------------------------------

// Classes listed here are also registered for streaming, so a style file
// can name them. MakeDefault makes the class the default one.
void RegisterPrintStyleClass(TClass AClass, bool MakeDefault = false);
void UnregisterPrintStyleClass(TClass AClass);
// Nil until the first registration; freed at shutdown.
TdxClassList* RegisteredPrintStyleClasses();
TClass DefaultPrintStyleClass();
void SetDefaultPrintStyleClass(TClass AClass);

// The unit's start (the base style's registration) and end.
void dxPSStylesInitialize();
void dxPSStylesFinalize();

// --- the style's page ---------------------------------------------------------------------

class TdxPrintStylePrinterPage : public TdxPrinterPage {
  SX_CLASS(TdxPrintStylePrinterPage, TdxPrinterPage)
public:
  explicit TdxPrintStylePrinterPage(TComponent* AOwner = nullptr) : TdxPrinterPage(AOwner) {}
  TBasedxPrintStyle* GetStyle() const;
  // After the page's own work: the style hears it when it is current.
  void PageParamsChanged(Byte AKinds) override;
  // A title part is stored only when it differs from the style's default.
  bool IsTitleStored(TCustomdxPageObject* AObject, Integer APart) override;
  AnsiString GetNamePath() override;
};

// --- styles ---------------------------------------------------------------------------------

class TBasedxPrintStyle : public TComponent {
  SX_CLASS(TBasedxPrintStyle, TComponent)
public:
  explicit TBasedxPrintStyle(TComponent* AOwner);
  ~TBasedxPrintStyle() override;
  // OnDestroy, the manager's auto-save while every style still exists, then
  // the style leaves its manager. Never throws.
  void BeforeDestruction() override;

  static void Published(TPublished<TBasedxPrintStyle>& P);
  void Assign(TPersistent* Source) override;

  virtual bool GetAllowChangeHFText() { return FAllowChangeHFText; }
  virtual bool GetAllowChangeMargins() { return FAllowChangeMargins; }
  virtual bool GetAllowChangeOrientation() { return FAllowChangeOrientation; }
  virtual bool GetAllowChangePaper() { return FAllowChangePaper; }
  virtual bool GetAllowChangeScale() { return FAllowChangeScale; }
  virtual bool GetAllowCustomPaperSizes() { return FAllowCustomPaperSizes; }
  virtual void SetAllowChangeHFText(bool Value) { FAllowChangeHFText = Value; }
  virtual void SetAllowChangeMargins(bool Value) { FAllowChangeMargins = Value; }
  virtual void SetAllowChangeOrientation(bool Value) { FAllowChangeOrientation = Value; }
  virtual void SetAllowChangePaper(bool Value) { FAllowChangePaper = Value; }
  virtual void SetAllowChangeScale(bool Value) { FAllowChangeScale = Value; }
  virtual void SetAllowCustomPaperSizes(bool Value) { FAllowCustomPaperSizes = Value; }
  virtual void CreatePrinterPage();
  virtual TClass GetPrinterPageClass();
  virtual void InitializePrinterPage();
  virtual void LoadDefaultStyleGlyph(TBitmap* /*ABitmap*/) {}
  virtual void StyleGlyphChanged();
  virtual AnsiString GetDefaultDescription() { return AnsiString(); }
  // Parts: 0 left, 1 centre, 2 right.
  virtual AnsiString GetDefaultPageFooterText(Integer /*ATitlePart*/) { return AnsiString(); }
  virtual AnsiString GetDefaultPageHeaderText(Integer /*ATitlePart*/) { return AnsiString(); }
  virtual AnsiString GetDefaultStyleCaption();
  virtual TBitmap* GetDefaultStyleGlyph();
  virtual void RestoreDefaultGlyph();
  virtual void RestoreDefaults();

  // The report link calls these around printing.
  void BeforePrinting() { DoBeforePrinting(); }
  void AfterPrinting() { DoAfterPrinting(); }
  // Every printer paper that passes DoFilterPaper, with its paper info.
  void GetPaperList(TStrings* AStrings);
  virtual bool DoFilterPaper(TdxPaperInfo* APaper);

  // The assigned text, else the default; setting a different value assigns it.
  AnsiString GetStyleCaption();
  void SetStyleCaption(const AnsiString& Value);
  AnsiString GetDescription();
  void SetDescription(const AnsiString& Value);
  TBitmap* GetStyleGlyph();
  void SetStyleGlyph(TBitmap* Value);
  bool IsStyleCaptionAssigned() const { return FIsStyleCaptionAssigned; }
  bool IsDescriptionAssigned() const { return FIsDescriptionAssigned; }
  bool IsStyleGlyphAssigned() const { return FIsStyleGlyphAssigned; }

  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  // Position in the manager; -1 without one. Setting moves the style.
  Integer GetIndex() const;
  void SetIndex(Integer Value);
  bool GetIsCurrentStyle() const;
  void SetIsCurrentStyle(bool Value);
  bool GetBuiltIn() const { return FBuiltIn; }
  void SetBuiltIn(bool Value) { FBuiltIn = Value; }
  // Set by the manager while a clone is being made (CloneStyle..EndCloneStyle).
  bool IsBeingCloned() const { return FBeingCloned; }

  TdxPrinterPage* GetPrinterPage() const { return FPrinterPage.get(); }
  void SetPrinterPage(TdxPrinterPage* Value);
  TdxPrintStyleManager* GetStyleManager() const { return FStyleManager; }
  void SetStyleManager(TdxPrintStyleManager* Value);

  // As the manager's child in a stream.
  bool HasParent() override { return FStyleManager != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void Loaded() override;

  TNotifyEvent OnDestroy;
  TdxFilterPaperEvent OnFilterPaper;

protected:
  friend class TdxPrintStyleManager;
  friend class TdxPrintStylePrinterPage;
  void DefineProperties(TFiler* Filer) override;
  virtual void DoAfterPrinting() {}
  virtual void DoBeforePrinting() {}
  virtual void DoDestroy();
  virtual void DoPageParamsChanged(Byte AKinds);

  std::unique_ptr<TdxPrinterPage> FPrinterPage;
  TdxPrintStyleManager* FStyleManager = nullptr;

private:
  // Handlers and references belong to a form, not to a print-style file.
  bool IsEventStored() const;
  bool IsDescriptionStored() const;
  bool IsStyleCaptionStored() const;
  bool IsStyleGlyphStored() const;
  void GlyphChanged(TObject*) { StyleGlyphChanged(); }

  AnsiString FStyleCaption, FDescription;
  bool FIsStyleCaptionAssigned = false;
  bool FIsDescriptionAssigned = false;
  bool FIsStyleGlyphAssigned = false;
  bool FAllowChangeHFText = true;
  bool FAllowChangeMargins = true;
  bool FAllowChangeOrientation = true;
  bool FAllowChangePaper = true;
  bool FAllowChangeScale = true;
  bool FAllowCustomPaperSizes = true;
  bool FBuiltIn = false;
  bool FBeingCloned = false;
  Integer FImageIndex = -1;
  std::unique_ptr<TBitmap> FStyleGlyph;
  std::unique_ptr<TBitmap> FDefaultStyleGlyph;
};

// --- the manager ------------------------------------------------------------------------

class TdxPrintStyleManager : public TComponent {
  SX_CLASS(TdxPrintStyleManager, TComponent)
public:
  explicit TdxPrintStyleManager(TComponent* AOwner);
  ~TdxPrintStyleManager() override;
  // The auto-save runs here, while the manager and its styles are whole.
  void BeforeDestruction() override;

  static void Published(TPublished<TdxPrintStyleManager>& P);
  void Assign(TPersistent* Source) override;

  Integer Count() const { return Integer(FStyles.size()); }
  TBasedxPrintStyle* Styles(Integer Index) const { return FStyles.at(size_t(Index)); }
  Integer IndexOfStyle(const TBasedxPrintStyle* AStyle) const;
  // First style whose component name matches, ignoring case.
  TBasedxPrintStyle* FindStyleByName(const AnsiString& AName) const;
  TBasedxPrintStyle* GetCurrentStyle() const { return FCurrentStyle; }
  // Ignored for a style not in the list.
  void SetCurrentStyle(TBasedxPrintStyle* Value);
  Integer GetCurrentStyleIndex() const;
  void SetCurrentStyleIndex(Integer Index);

  // A style of the class owned by the manager's owner, attached; nil for no class.
  TBasedxPrintStyle* AddStyle(TClass AStyleClass);
  // A copy of the style at Index (-1: a new style of the default class)
  // placed after it; the caller ends it with EndCloneStyle.
  TBasedxPrintStyle* CloneStyle(Integer Index);
  void EndCloneStyle(TBasedxPrintStyle* AStyle);
  // The manager's name + "Style%d" with the smallest free number.
  AnsiString MakeUniqueStyleName(TBasedxPrintStyle* AStyle);
  void Delete(Integer Index);
  void Clear();
  void DeleteNonBuiltInStyles();
  bool HasNonBuiltInStyles() const;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdateLocked() const { return FUpdateCount > 0; }

  // Nothing for an empty name or a missing file.
  void LoadFromFile(const AnsiString& AFileName);
  // A file of another version or a damaged one changes nothing; the reason
  // is shown once through the application's error display.
  void LoadFromStream(TStream* AStream);
  // Raises EFCreateError, naming the file, when it cannot be written.
  void SaveToFile(const AnsiString& AFileName);
  void SaveToStream(TStream* AStream);
  virtual void RestoreDefaults();

  // The dialogs (registered by the dialogs' unit).
  bool ShowDefinePrintStylesDialog(bool& APreviewBtnClicked, bool& APrintBtnClicked);
  // Builds the AutoText menu through the actual AutoText menu builder.
  void BuildAutoHFTextEntriesMenu(TComponent* ARootItem, TObject* AEditItem, bool AIncludeEditItem);

  TStrings* GetAutoHFTextEntries() const { return FAutoHFTextEntries.get(); }
  void SetAutoHFTextEntries(TStrings* Value);
  bool GetAutoSave() const { return FAutoSave; }
  void SetAutoSave(bool Value) { FAutoSave = Value; }
  AnsiString GetCloneStyleCaptionPrefix() const;
  void SetCloneStyleCaptionPrefix(const AnsiString& Value);
  virtual AnsiString GetDefaultCloneStyleCaptionPrefix() const;
  virtual AnsiString GetDefaultTitle() const;
  AnsiString GetTitle() const;
  void SetTitle(const AnsiString& Value);
  Integer GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  TImageList* GetImages() const { return FImages; }
  void SetImages(TImageList* Value);
  TComponent* GetPageSetupDialog() const { return FPageSetupDialog; }
  void SetPageSetupDialog(TComponent* Value);
  const AnsiString& GetStorageName() const { return FStorageName; }
  void SetStorageName(const AnsiString& Value) { FStorageName = Value; }
  Integer GetVersion() const { return FVersion; }
  void SetVersion(Integer Value) { FVersion = Value; }
  // AutoSave on, being destroyed, not saved yet and the storage file not
  // one that failed to load.
  bool CanAutoSave() const;
  bool IsInternalStreaming() const { return FInternalStreaming; }
  // Empty without the printing system's registry root.
  AnsiString GetAutoHFTextEntriesRegistryPath() const;

  // Streaming.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Loaded() override;

  TNotifyEvent OnChangeCurrentStyle;
  TNotifyEvent OnStyleListChanged;

protected:
  friend class TBasedxPrintStyle;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void CreateAutoHFTextEntries();
  virtual void DoCurrentStyleChanged();
  virtual void DoPageParamsChanged(TBasedxPrintStyle* AStyle, Byte AChanges);
  virtual void DoStyleListChanged();
  void InsertStyle(TBasedxPrintStyle* AStyle);
  void RemoveStyle(TBasedxPrintStyle* AStyle);
  void MoveStyle(Integer ACurIndex, Integer ANewIndex);

private:
  bool IsNotifying() const;
  bool IsAutoHFTextEntriesStored() const;
  bool IsCloneStyleCaptionPrefixStored() const;
  bool IsTitleStored() const;
  bool IsReferenceStored() const { return !FInternalStreaming; }
  void AutoHFTextEntriesChanged(TObject*);
  void MakeCloneCaption(TBasedxPrintStyle* AStyle, Integer ASourceIndex);
  bool CaptionUsed(const AnsiString& ACaption, TBasedxPrintStyle* AExcept) const;
  Integer ReadFile(TStream* AStream);  // the file's current index
  void WriteFile(TStream* AStream);
  void SaveOnDestruction();
  void WndProc(TMessage& Message);
  void EntryClick(TObject* Sender);
  void EditClick(TObject* Sender);

  std::vector<TBasedxPrintStyle*> FStyles;  // borrowed; see the unit's note
  TBasedxPrintStyle* FCurrentStyle = nullptr;
  std::unique_ptr<TStringList> FAutoHFTextEntries;
  bool FAutoSave = false;
  AnsiString FCloneStyleCaptionPrefix, FTitle;
  bool FIsCloneStyleCaptionPrefixAssigned = false, FIsTitleAssigned = false;
  Integer FHelpContext = 0;
  TImageList* FImages = nullptr;
  TComponent* FPageSetupDialog = nullptr;
  AnsiString FStorageName;
  Integer FVersion = 0;
  Integer FUpdateCount = 0;
  bool FInternalStreaming = false;
  bool FSaved = false;
  bool FAutoSaveFailed = false;
  bool FLastLoadFailed = false;
  Integer FReadStyles = 0;
  AnsiString FUnreadFile;  // a storage file that failed to load: never auto-saved over
  // Loaded styles whose names were taken, with those names (a file load only).
  std::vector<std::pair<AnsiString, TBasedxPrintStyle*>> FCollisions;
  HWND FWindow = nullptr;
};

// The print-style file may hold at most this many styles.
constexpr Integer MaxStylesInFile = 1000;

// --- dialogs reached through registration -----------------------------------------------

// The page setup dialog for the style: True when it closed with OK.
using TdxExecutePageSetupDialogProc = bool (*)(TBasedxPrintStyle* AStyle, Integer AActivePageIndex,
                                               bool AShowPreviewBtn, bool AShowPrintBtn, bool& APreviewBtnClicked,
                                               bool& APrintBtnClicked);
// The Define Print Styles dialog for the manager with its title.
using TdxDefinePrintStylesDialogProc = bool (*)(TdxPrintStyleManager* AManager, const AnsiString& ATitle,
                                                bool& APreviewBtnClicked, bool& APrintBtnClicked);
void RegisterPageSetupDialogProc(TdxExecutePageSetupDialogProc AProc);
void RegisterDefinePrintStylesDialogProc(TdxDefinePrintStylesDialogProc AProc);
// False (both flags False) while no dialog is registered.
bool ExecutePageSetupDialog(TBasedxPrintStyle* AStyle, Integer AActivePageIndex, bool AShowPreviewBtn,
                            bool AShowPrintBtn, bool& APreviewBtnClicked, bool& APrintBtnClicked);
