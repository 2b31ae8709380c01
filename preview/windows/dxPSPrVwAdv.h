// dxPSPrVwAdv.h — TdxfmPreviewWdxBar, the print preview window the program
// shows: the common preview window with a menu bar, tool bars, context
// menus, a zoom combo and a page spin built on the bar manager (Office 2003
// look by the printing engine's dialogs look), header and footer editing,
// and a stored tool-bar layout. The bars, items, menus, picture list and
// hint timer are read from the form description
// (resources/TdxfmPreviewWdxBar.dfm); texts come from the string table and
// the 48 glyphs from the program's pictures (IDB_DXPSPREVIEW_TOOLBAR). The unit also holds the three builders that
// show the printing system's menus as bar menus (popup menus of registered
// controls, the print-style list, the AutoText list).
//
// Ownership: the bar manager, its items, bars and popup menus belong to the
// window. The builders' host form owns what a popup builder makes.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/ImageList.h"
#include "preview/windows/dxPSPrVw.h"
#include "printing/core/dxPSPgsMnuBld.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/styles/dxPSAutoText.h"

// The bar library's extra items stay out of this header: their spin value
// kinds share names with the printing dialogs' spin edit.
class TdxBarImageCombo;
class TdxBarSpinEdit;
enum TdxBarSpinEditButton : int;
class TdxfmPreviewWdxBar : public TCustomdxPSPreviewWindow {
  SX_CLASS(TdxfmPreviewWdxBar, TCustomdxPSPreviewWindow)
public:
  explicit TdxfmPreviewWdxBar(TComponent* AOwner);
  ~TdxfmPreviewWdxBar() override;
  // The components and handlers its form description names.
  static void Published(TPublished<TdxfmPreviewWdxBar>& P);
  void AfterConstruction() override;

  void UpdatePageSize() override;
  void UpdateControls() override;
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;
  // A button per explorer command, first in the Explorer menu, the
  // Explorer bar and the explorer's context menu.
  void AddExplorerContextCommand(TObject* ACommand) override;
  void UpdateExplorerContextCommands() override;
  // The buttons made for the explorer's commands, in the order added.
  const std::vector<TdxBarButton*>& ContextCommandButtons() const { return FContextCommandButtons; }

  // The tool bar's pictures (the page chooser shows number 35).
  static constexpr Integer ToolBarImageCount = 48;
  TdxBarManager* BarManager() const { return dxBarManager; }
  TImageList* ToolBarImages() const { return ilToolBar; }
  // An item by its name ("bbFilePrint"); nil when there is none.
  TdxBarItem* Item(const AnsiString& AName) const;
  TdxBar* BarByCaption(const AnsiString& ACaption) const;
  // Header and footer editing: the "Header and Footer" bar.
  void ShowHFToolBar(bool Value) override;
  void EnableHFItems(bool Value);

  // Handlers the bar items run.
  void bbViewMarginsClick(TObject* Sender);
  void bbViewMarginBarClick(TObject* Sender);
  void bbViewStatusBarClick(TObject* Sender);
  void bbViewExplorerClick(TObject* Sender);
  void bbThumbnailsSizeClick(TObject* Sender);
  void bbViewThumbnailsClick(TObject* Sender);
  void DesignClick(TObject* Sender);
  void bbFileRebuildClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PageSetupClick(TObject* Sender);
  void FileSaveClick(TObject* Sender);
  void ExplorerLoadDataClick(TObject* Sender);
  void ExplorerCreateNewFolderClick(TObject* Sender);
  void ExplorerDeleteItemClick(TObject* Sender);
  void ExplorerRenameItemClick(TObject* Sender);
  void bbExplorerPropertiesClick(TObject* Sender);
  void ExplorerContextCommandClick(TObject* Sender);
  void bbFileCloseClick(TObject* Sender);
  void PageBackgroundClick(TObject* Sender);
  void bbFormatShrinkToPageWidthClick(TObject* Sender);
  void bbFormatShowHideEmptyPagesClick(TObject* Sender);
  void bbZoomSetupClick(TObject* Sender);
  void bbZoomMultiplePagesClick(TObject* Sender);
  void GoToPageClick(TObject* Sender);
  void CloseClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void ZoomClick(TObject* Sender);
  void seActivePageChange(TObject* Sender);
  void seActivePageButtonClick(TdxBarSpinEdit* Sender, TdxBarSpinEditButton AButton);
  void cbxPredefinedZoomChange(TObject* Sender);
  void dxBarManagerBarVisibleChange(TdxBarManager* Sender, TdxBar* ABar);
  void bbViewHFCloseClick(TObject* Sender);
  void bbFormatHeaderAndFooterClick(TObject* Sender);
  void InsertHFClick(TObject* Sender);
  void bbFormatHFClearClick(TObject* Sender);
  void bbViewHFSwitchHeaderFooterClick(TObject* Sender);
  void bbFormatDateTimeClick(TObject* Sender);
  void bbFormatTitleClick(TObject* Sender);
  void bbFormatPageNumbersClick(TObject* Sender);
  void SwitchPartClick(TObject* Sender);
  void bbFormatHFBackgroundClick(TObject* Sender);
  void bbViewPageHeadersClick(TObject* Sender);
  void bbViewPageFootersClick(TObject* Sender);
  void bbToolsCustomizeClick(TObject* Sender);
  void bbToolsOptionsClick(TObject* Sender);
  void dxBarManagerShowCustomizingForm(TObject* Sender);
  void dxBarManagerHideCustomizingForm(TObject* Sender);
  void TimerHintTimer(TObject* Sender);
  void pmExplorerPopup(TObject* Sender);

  TdxBarManager* dxBarManager = nullptr;
  TImageList* ilToolBar = nullptr;
  TTimer* TimerHint = nullptr;
  TdxBarPopupMenu* pmPreview = nullptr;
  TdxBarPopupMenu* pmPrintStyles = nullptr;
  TdxBarPopupMenu* pmExplorer = nullptr;
  TdxBarPopupMenu* pmThumbnails = nullptr;
  TdxBarImageCombo* cbxPredefinedZoom = nullptr;
  TdxBarSpinEdit* seActivePage = nullptr;

protected:
  void AfterPrintReport(bool AShowDialog) override;
  void DoPreviewDblClick(TdxPreview* APreview) override;
  void DoZoomFactorChanged() override;
  void DoZoomModeChanged() override;
  bool CanShowMarginHint() override;
  void HFTextEntriesChanged() override;
  void LoadStrings() override;
  void StyleListChanged(TObject* Sender) override;
  void WndProc(TMessage& Message) override;
  void PopupExplorerMenu(TPoint AScreenPoint) override;
  void ForgetExplorerContextCommands() override;

private:
  void CreateToolBarImages();
  void BindItems();
  void SetBarManagerStyle();
  void SetZoomComboText();
  void RefreshPrintHint();
  void CopyLinks(TdxBarItemLinks* ADest, TdxBarItemLinks* ASource);
  Integer CategoryIndex(unsigned AName) const;
  void SetItemEnabled(const char* AName, bool Value);
  void SetItemVisible(const char* AName, bool Value);
  void SetItemDown(const char* AName, bool Value);
  static TPoint DropPointOf(TObject* Sender, TControl* AFallback, Integer* AHeight = nullptr);

  std::map<AnsiString, TdxBarItem*> FItems;
  std::map<TdxBarItem*, std::pair<unsigned, unsigned>> FTexts;  // caption and hint ids
  std::vector<TCustomdxPSExplorerContextCommand*> FContextCommands;  // the explorer's
  std::vector<TdxBarButton*> FContextCommandButtons;                  // the window's
  TdxBar* FHFBar = nullptr;
  TdxBar* FShortcutBar = nullptr;
  bool FSettingZoomText = false;
  bool FInBarUpdate = false;
};

// --- the menu builders ---

class TdxBarPSPopupMenuBuilder : public TAbstractdxPSPopupMenuBuilder {
  SX_CLASS(TdxBarPSPopupMenuBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TdxBarPSPopupMenuBuilder();
  ~TdxBarPSPopupMenuBuilder() override;
  TObject* BuildPopup(TControl* AControl, TPopupMenu* APopupMenu) override;
  bool CanShowPopup(TPopupMenu* APopupMenu) override;
  void FreePopup(TObject*& AMenuObject) override;
  void InvokePopup(Integer X, Integer Y, TObject* AMenuObject, TControl* AControl) override;
  bool RequiresMenuBuild() override { return true; }
  TdxBarManager* BarManager() const { return FBarManager; }

private:
  void FillLinks(TdxBarItemLinks* ALinks, TMenuItem* AItems);
  std::unique_ptr<TForm> FBarHostForm;
  TdxBarManager* FBarManager = nullptr;
};

class TdxBarPSPageSetupMenuBuilder : public TAbstractdxPSPageSetupMenuBuilder {
  SX_CLASS(TdxBarPSPageSetupMenuBuilder, TAbstractdxPSPageSetupMenuBuilder)
public:
  TdxBarPSPageSetupMenuBuilder() = default;
  void BuildPageSetupMenu(TComponent* ARoot, void* AData, TNotifyEvent AOnDefineStylesClick,
                          TNotifyEvent AOnStyleClick, TBasedxPrintStyle* ACurrentStyle, TStrings* AStyles,
                          bool AIncludeDefineItem) override;
  TBasedxPrintStyle* ExtractPrintStyle(TObject* ASender) override;
};

class TdxBarPSAutoHFTextMenuBuilder : public TAbstractdxPSAutoHFTextMenuBuilder {
  SX_CLASS(TdxBarPSAutoHFTextMenuBuilder, TAbstractdxPSAutoHFTextMenuBuilder)
public:
  TdxBarPSAutoHFTextMenuBuilder() = default;
  void BuildAutoHFTextMenu(TComponent* ARootItem, TObject* AEditItem, bool AIncludeEditItem, TStrings* AEntries,
                           TNotifyEvent AOnEntryClick, TNotifyEvent AOnEditClick) override;
  Integer ExtractEntryIndex(TObject* ASender) override;
};

// No bar control is in its keyboard or menu mode (a context menu never
// opens over an open bar menu).
bool IsBarMenuInactive();

// The unit's start and end: the builders, the window class and the hook.
void dxPSPrVwAdvInitialize();
void dxPSPrVwAdvFinalize();
