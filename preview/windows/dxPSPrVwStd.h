// dxPSPrVwStd.h — TdxfmStdPreview, the classic print preview window: the
// common preview window with a tool bar of tool buttons, a main menu, four
// context menus, the zoom box and the Active Page spin edit. The printer
// opens the preview window class registered last, so this one shows only
// while the bar-based window's class is not registered.
//
// Ownership: every button, menu, item, image list and the timer is a
// component of the window; the explorer command items are the window's
// too, listed (not owned) in the two explorer item lists.
#pragma once
#include <vector>

#include "platform/forms/Menus.h"
#include "platform/forms/ToolBar.h"
#include "platform/gdi/ImageList.h"
#include "preview/controls/dxExtCtrls.h"
#include "preview/windows/dxPSPrVw.h"

class TdxZoomFactorComboEdit;
class TTimer;

class TdxfmStdPreview : public TCustomdxPSPreviewWindow {
  SX_CLASS(TdxfmStdPreview, TCustomdxPSPreviewWindow)
public:
  explicit TdxfmStdPreview(TComponent* AOwner);
  ~TdxfmStdPreview() override;
  void AfterConstruction() override;

  void UpdatePageSize() override;
  void UpdateControls() override;
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;
  // An item per explorer command on top of the Explorer menu and of the
  // explorer's context menu.
  void AddExplorerContextCommand(TObject* ACommand) override;
  void UpdateExplorerContextCommands() override;
  const std::vector<TMenuItem*>& ExplorerMenuItems() const { return FExplorerMenuItems; }
  const std::vector<TMenuItem*>& ExplorerPopupItems() const { return FExplorerPopupItems; }

  bool GetFlatCtrls() const { return FFlatCtrls; }
  void SetFlatCtrls(bool Value);
  bool GetLargeBtns() const { return FLargeBtns; }
  void SetLargeBtns(bool Value);

  // A button or menu item by its name ("tbPrint", "miFilePrint"); nil.
  TToolButton* Button(const AnsiString& AName) const;
  TMenuItem* Item(const AnsiString& AName) const;
  TdxZoomFactorComboEdit* ZoomCombo() const { return FZoomCombo; }
  TdxPSSpinEdit* ActivePage() const { return seActivePage; }

  // Handlers the buttons and items run.
  void DesignClick(TObject* Sender);
  void miFileRebuildClick(TObject* Sender);
  void FileLoadClick(TObject* Sender);
  void FileCloseClick(TObject* Sender);
  void FileSaveClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PageSetupClick(TObject* Sender);
  void OptionsClick(TObject* Sender);
  void CloseClick(TObject* Sender);
  void ExplorerCreateNewFolderClick(TObject* Sender);
  void ExplorerDeleteClick(TObject* Sender);
  void ExplorerRenameClick(TObject* Sender);
  void ExplorerPropertiesClick(TObject* Sender);
  void ExplorerContextCommandClick(TObject* Sender);
  void miViewMarginsClick(TObject* Sender);
  void pmiFlatBtnsClick(TObject* Sender);
  void pmiLargeBtnsClick(TObject* Sender);
  void miViewMarginBarClick(TObject* Sender);
  void miViewStatusBarClick(TObject* Sender);
  void ViewExplorerClick(TObject* Sender);
  void ViewThumbnailsClick(TObject* Sender);
  void ZoomClick(TObject* Sender);
  void miZoomSetupClick(TObject* Sender);
  void tbMultiplePagesClick(TObject* Sender);
  void miViewPageHeadersClick(TObject* Sender);
  void miViewPageFootersClick(TObject* Sender);
  void miFormatAutoTextClick(TObject* Sender);
  void miFormatTitleClick(TObject* Sender);
  void miFormatDateTimeClick(TObject* Sender);
  void miFormatPageNumberingClick(TObject* Sender);
  void miFormatShowHideEmptyPagesClick(TObject* Sender);
  void ShrinkToPageWidthClick(TObject* Sender);
  void PageBackgroundClick(TObject* Sender);
  void GoToPageClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void pmPreviewPopup(TObject* Sender);
  void pmToolBarPopup(TObject* Sender);
  void pmPrintStylesPopup(TObject* Sender);
  void pmExplorerPopup(TObject* Sender);
  void pmThumbnailsPopup(TObject* Sender);
  void pmiThumbnailsSizeClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void pnlZoomCbxResize(TObject* Sender);
  void pnlCurrentPageResize(TObject* Sender);
  void cbxPredefinedZoomClick(TObject* Sender);
  void cbxPredefinedZoomCloseUp(TObject* Sender, bool Accept);
  void cbxPredefinedZoomExit(TObject* Sender);
  void cbxPredefinedZoomKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void seActivePageExit(TObject* Sender);
  void seKeyPress(TObject* Sender, char& Key);
  void seActivePageButtonClick(TObject* Sender, TdxButtonType AType, TUDBtnType AButton);

  TToolBar* ToolBar = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TPopupMenu* pmPreview = nullptr;
  TPopupMenu* pmPrintStyles = nullptr;
  TPopupMenu* pmExplorer = nullptr;
  TPopupMenu* pmThumbnails = nullptr;
  TPopupMenu* pmToolBar = nullptr;
  TPanel* pnlZoomCbx = nullptr;
  TPanel* pnlCurrentPage = nullptr;
  TImageList* ilToolBarSmall = nullptr;
  TImageList* ilStub = nullptr;
  TImageList* ilToolBarLarge = nullptr;
  TTimer* Timer1 = nullptr;
  TdxPSSpinEdit* seActivePage = nullptr;

protected:
  void AfterPrintReport(bool AShowDialog) override;
  void DoZoomFactorChanged() override;
  void DoZoomModeChanged() override;
  void LoadStrings() override;
  void StyleListChanged(TObject* Sender) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoShow() override;
  void WndProc(TMessage& Message) override;
  void PopupExplorerMenu(TPoint AScreenPoint) override;
  void ForgetExplorerContextCommands() override;

private:
  void CreateImages();
  void CreateToolBar();
  void CreateMenus();
  void CreateToolControls();
  void MakeLargeImages();
  void ApplyButtonSizes();
  void ApplyButtonImages();
  void ApplyFlatCtrls();
  void CheckCurrentStyle(TMenuItem* AItem);
  TPoint GetDropPoint(TObject* AControl);
  void SetZoomComboText();
  void RefreshPrintHint();
  AnsiString HintOf(unsigned AText, const char* AItem, const char* AFormHint = nullptr) const;

  TToolButton* AddButton(const char* AName, Integer AImage, Integer ATag, TToolButtonStyle AStyle,
                         void (TdxfmStdPreview::*AClick)(TObject*));
  TMenuItem* AddItem(TMenuItem* AParent, const char* AName, unsigned ACaption, const char* AShortCut,
                     Integer AImage, Integer ATag, void (TdxfmStdPreview::*AClick)(TObject*));
  TMenuItem* AddLine(TMenuItem* AParent, const char* AName = nullptr);

  bool FFlatCtrls = false;
  bool FLargeBtns = true;
  TdxZoomFactorComboEdit* FZoomCombo = nullptr;
  std::vector<TMenuItem*> FExplorerMenuItems;
  std::vector<TMenuItem*> FExplorerPopupItems;
  std::vector<std::pair<TMenuItem*, TCustomdxPSExplorerContextCommand*>> FCommandItems;  // every command item
  std::vector<std::pair<TMenuItem*, unsigned>> FCaptions;  // items and their caption ids
};

// The unit's start and end: registers the window class (once) and removes
// the last registered class again.
void dxPSPrVwStdInitialize();
void dxPSPrVwStdFinalize();
