// dxPSPrVw.h — TCustomdxPSPreviewWindow, the common body of the print
// preview windows: an explorer pane on the left, the page preview with its
// margin bar in the middle, a strip of page thumbnails on the right and a
// status bar at the bottom that turns into a progress bar while a report is
// built or printed. It implements the preview-window interface the
// component printer drives and runs the commands the concrete windows'
// menus, tool bars and keys bind to (dxPSPrVwCmd.cpp).
//
// Ownership: the panes are components of the window; the zoom list, the
// function list and the event subscribers are owned here. The window frees
// itself when closed (a modal one is freed by the printer after its loop).
#pragma once
#include <memory>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StatusBar.h"
#include "platform/rtl/Strings.h"
#include "preview/control/dxPreVw.h"
#include "printing/explorer/dxPSExplorer.h"
#include "printing/links/dxPSPrVw.h"

class TdxPrinterPage;
class TdxPreviewDropTarget;
class TdxEventSubscriber;
class TdxPrintStyleManager;
struct TdxPreviewOptionsDlgData;

// The status and margin bars: they repaint whole on every resize.
class TdxPSStatusBar : public TStatusBar {
  SX_CLASS(TdxPSStatusBar, TStatusBar)
public:
  explicit TdxPSStatusBar(TComponent* AOwner) : TStatusBar(AOwner) {}
  bool SizeGrip = true;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
};

// The explorer pane's caption strip: flat draws a shadow frame, else a
// raised inner edge; with themes on, inside it the theme's header item and
// its caption as the theme's text.
class TdxPSExplorerToolBar : public TPanel {
  SX_CLASS(TdxPSExplorerToolBar, TPanel)
public:
  explicit TdxPSExplorerToolBar(TComponent* AOwner) : TPanel(AOwner) {}
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);

protected:
  void Paint() override;

private:
  bool FFlat = false;
};

class TdxPSExplorerCloseButton : public TSpeedButton {
  SX_CLASS(TdxPSExplorerCloseButton, TSpeedButton)
public:
  explicit TdxPSExplorerCloseButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
  bool FlatLook = false;

protected:
  void Paint() override;
};

// A blend of the face, highlight and window colours in percent (each
// channel clamped to 0..255); the highlight itself when the face is black
// or white.
TColor dxPSBlendFaceColor(Integer AFace, Integer AHighlight, Integer AWindow);

// What the windows' Active Page spins show: the page numbers 1 to the
// link's page count, standing at the selected page. The spin is enabled
// with more than one page; a disabled one still names the page the status
// bar names (a one-page report shows 1, not a value out of its range).
struct TdxActivePageSpinState {
  bool Enabled = false;
  Integer MinValue = 1, MaxValue = 1, Value = 1;
};

class TCustomdxPSPreviewWindow : public TBasedxPreviewWindow, public IdxPSExplorerTreeContainerHost {
  SX_CLASS(TCustomdxPSPreviewWindow, TBasedxPreviewWindow)
public:
  explicit TCustomdxPSPreviewWindow(TComponent* AOwner);
  ~TCustomdxPSPreviewWindow() override;
  // Runs once (the printer makes the window without it; the concrete
  // windows' constructors run it at their end).
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // --- the preview-window interface ---
  Integer GetSelPageIndex() override;
  TdxBackground* GetPageBackground() override;
  TCustomdxComponentPrinter* GetComponentPrinter() override { return FComponentPrinter; }
  TObject* GetExplorerTree() override { return FExplorerTree.get(); }
  Integer GetHFTextPartIndex() override { return FHFTextPartIndex; }
  Integer GetPageCount() override;
  TdxPreviewEnableOptions GetEnableOptions() override { return FEnableOptions; }
  TdxPreviewVisibleOptions GetVisibleOptions() override { return FVisibleOptions; }
  bool GetSaveZoomPosition() override { return FSaveZoomPosition; }
  bool GetShowExplorer() override { return FShowExplorer; }
  bool GetShowThumbnails() override { return FShowThumbnails; }
  Integer GetHFEditMode() override { return FHFEditMode; }
  Integer GetThumbnailsSize() override { return FThumbnailsSize; }
  TPoint GetZoomedPageSize() override;
  Integer GetZoomFactor() override;
  void SetSelPageIndex(Integer Value) override;
  void SetPageBackground(TdxBackground* Value) override;
  void SetComponentPrinter(TCustomdxComponentPrinter* Value) override;
  void SetHFTextPartIndex(Integer Value) override { FHFTextPartIndex = Value; }
  void SetPageCount(Integer Value) override;
  void SetEnableOptions(TdxPreviewEnableOptions Value) override;
  void SetVisibleOptions(TdxPreviewVisibleOptions Value) override;
  void SetSaveZoomPosition(bool Value) override;
  void SetShowExplorer(bool Value) override;
  void SetShowThumbnails(bool Value) override;
  void SetHFEditMode(Integer Value) override { FHFEditMode = Value; }
  void SetThumbnailsSize(Integer Value) override;
  void SetZoomFactor(Integer Value) override;
  void BeginUpdate() override;
  void CancelUpdate() override;
  void EndUpdate() override;
  bool IsUpdateLocked() override { return FUpdateCount > 0; }
  TBasedxPreviewWindow* InitContent() override;
  bool CanLoadDroppedFile() override;
  void GoToFirstPage() override;
  void GoToLastPage() override;
  void GoToNextPage() override;
  void GoToPrevPage() override;
  void UpdatePageSize() override;
  void InvalidatePages() override;
  void InvalidatePage(Integer APageIndex) override;
  void InvalidateAllPages() override;
  void InvalidatePagesContent() override;
  void InvalidatePagesHeaderContent() override;
  void InvalidatePagesFooterContent() override;
  void UpdateControls() override;

  // --- the explorer tree's host ---
  bool GetFlat() override { return IsFlat(); }
  TBasedxReportLink* GetReportLink() override { return TBasedxPreviewWindow::GetReportLink(); }
  TWinControl* GetTreeContainerParent() override { return FExplorerTreeHost; }
  void UpdateState() override;

  // The printer's explorer and the tree made for it (nil without one).
  TCustomdxPSExplorer* Explorer() const;
  TCustomdxPSExplorerTreeContainer* ExplorerTree() const { return FExplorerTree.get(); }
  bool CanExplorerCreateNewFolder();
  bool CanExplorerDeleteSelection();
  bool CanExplorerRenameSelection();
  bool CanShowExplorerItemProperties();

  // --- command availability ---
  bool CanDesign();
  // The link has a report designer (none of this program's links has one).
  bool LinkCanDesignReport();
  bool CanPrint();
  bool CanPrintFromPageSetup() { return CanPrint(); }
  bool CanShowPrintStyles();
  bool HasStyleManager();
  bool CanRebuild();
  bool CanLoadReport();
  bool CanSaveReport();
  bool CanUnloadReport();
  bool CanPageSetup();
  bool CanChangeMargins();
  bool IsReportFileCommandVisible();
  bool IsBuilding();
  bool IsPrinting();
  bool IsBusy();

  // --- commands ---
  void PrintReport(bool AShowDialog);
  void PageSetup(Integer APageIndex);
  void DesignReport();
  void LoadReport();
  void SaveReport();
  void UnloadReport();
  // Without an explorer: a stored report file chosen in the report open
  // (save) dialog is loaded into (saved from) the current link.
  void LoadReportFromFile();
  void SaveReportToFile();
  void DropStorageMode();
  void ExplorerCreateNewFolder();
  void ExplorerDeleteSelection();
  void ExplorerRenameSelection();
  bool ShowExplorerItemProperties();
  void ShowPageBackground(TPoint APoint);
  void ShowHFBackground(TPoint APoint);
  void InvalidateHFContent();
  void InsertHFText(const AnsiString& AText);
  void ClearHFText();
  void SetShowPageHeaders(bool Value);
  void SetShowPageFooters(bool Value);
  void ShowDateTimeFormats();
  void ShowPageNumberFormats();
  void ShowReportTitleProperties();
  void InvalidateHeadersAndFooters();
  bool ShowZoomSetup();
  void ShowMultiplePages(TCustomImageList* AImages, Integer AImageIndex, TPoint APoint, Integer AHeight);
  void SetHideEmptyPages(bool Value);
  void UpdatePageCount();
  void ShowOptions();
  void ApplyOptions(const TdxPreviewOptionsDlgData& AData);
  void GoToPage(Integer APageIndex);
  // The go commands by their items' tags: 0 first, 1 previous, 2 next,
  // any other the last page.
  void GoToPageByTag(Integer ATag);
  void ApplyZoomText(const AnsiString& AText);
  void SetZoomModeAndFactor(Integer AZoomFactor, Integer APageXCount, TdxPreviewZoomMode AZoomMode,
                            Integer APageYCount);
  // The zoom commands by their items' tags: 0 100%, 1 page width, 3 two
  // pages, 4 four pages, 5 the report's pages across and down (one page
  // without a link), any other the whole page.
  void ZoomByTag(Integer ATag);
  // What the zoom boxes show for the preview's zoom factor ("75%").
  AnsiString ZoomFactorText() const;
  void ShowHelpContext();
  TdxActivePageSpinState ActivePageSpinState();
  void UpdateStatusText();
  void UpdateStatusPanels(Byte AFlags);
  void UpdateMarginBar(TdxPreviewPageMargin* AMargin);
  void RefreshStatusBar(Integer AMode);

  // --- panes and state (also what the tests look at) ---
  TdxPreview* PreviewControl() const { return FPreviewControl; }
  TdxPreview* ThumbnailsPreview() const { return FThumbnailsPreview; }
  TdxPSStatusBar* StatusBar() const { return FStatusBar; }
  TdxPSStatusBar* MarginBar() const { return FMarginBar; }
  TProgressBar* ProgressBar() const { return FProgressBar; }
  TPanel* ExplorerPane() const { return FExplorerPane; }
  TSplitter* ExplorerSplitter() const { return FExplorerSplitter; }
  TPanel* PreviewPane() const { return FPreviewPane; }
  TPanel* ThumbnailsPane() const { return FThumbnailsPane; }
  TSplitter* ThumbnailsSplitter() const { return FThumbnailsSplitter; }
  TStringList* ZoomList() const { return FZoomList.get(); }
  TStringList* HFFunctionList() const { return FHFFunctionList.get(); }
  bool IsFlat() const;
  bool GetCloseRequested() const { return FCloseRequested; }
  Integer GetProgressPosition() const { return FProgressPosition; }
  Integer GetLastZoomFactor() const { return FLastZoomFactor; }
  bool GetMarginBarVisible() const { return FMarginBarVisible; }
  bool GetStatusBarVisible() const { return FStatusBarVisible; }
  void SetMarginBarVisibleFlag(bool Value) { FMarginBarVisible = Value; }
  void SetStatusBarVisibleFlag(bool Value) { FStatusBarVisible = Value; }
  bool GetMarginsValid() const { return FMarginsValid; }
  Integer GetExplorerPaneWidth() const { return FExplorerPaneWidth; }
  Integer GetThumbnailsPaneWidth() const { return FThumbnailsPaneWidth; }
  TdxPrinterPage* PrinterPage();
  bool AreMarginsValid();
  void SetDroppedFileName(const AnsiString& AName) { FDroppedFileName = AName; }
  bool IsDropTargetRegistered() const { return FDropTargetRegistered; }

  // Layout persistence (the printer's key; nothing while no root is set).
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;

protected:
  virtual bool CanClose();
  virtual void CreateControls();
  virtual void CreateEventSubscribers();
  virtual void CreateExplorerPane();
  virtual void CreateExplorerSplitter();
  virtual void CreateExplorerToolBar();
  virtual void CreateExplorerTreeHost();
  virtual void CreateMarginBar();
  virtual void CreatePreviewControl();
  virtual void CreatePreviewPane();
  virtual void CreateProgressBar();
  virtual void CreateStatusBar();
  virtual void CreateThumbnailsPane();
  virtual void CreateThumbnailsSplitter();
  virtual void CreateThumbnailsPreview();
  virtual void AfterPrintReport(bool /*AShowDialog*/) {}
  virtual void DoAfterDragMargin(TdxPreviewPageMargin* AMargin);
  virtual void DoBeforeDragMargin(TdxPreviewPageMargin* AMargin);
  virtual void DoPreviewDblClick(TdxPreview* /*APreview*/) {}
  virtual void DoDragMargin(TdxPreviewPageMargin* AMargin);
  virtual void DoMarginChanged(TdxPreviewPageMargin* AMargin);
  virtual void DoZoomFactorChanged() {}
  virtual void DoZoomModeChanged() {}
  virtual void ShowHFToolBar(bool /*Value*/) {}
  virtual bool CanShowMarginHint() { return true; }
  virtual void HFTextEntriesChanged() {}
  virtual void LoadStrings();
  virtual void StyleListChanged(TObject* /*Sender*/) {}
  // A right-button release in the explorer tree, at a screen point: the
  // concrete windows pop their explorer menu up there.
  virtual void PopupExplorerMenu(TPoint /*AScreenPoint*/) {}
  // A context command run between the explorer's BeginCommand and
  // EndCommand (also when it raises); a disabled one does not run.
  void RunExplorerContextCommand(TCustomdxPSExplorerContextCommand* ACommand);
  // The explorer is going while the window shows it: the items made for
  // its context commands go (the commands go with the explorer).
  virtual void ForgetExplorerContextCommands() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool CloseQuery() override;
  void DoClose(TCloseAction& Action) override;
  void DoShow() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

  void ReleaseWindow();
  void BeginProgress();
  void EndProgress();
  bool FDestroyingWindow = false;

private:
  void FillZoomList();
  void LayoutExplorerPane();
  void LayoutThumbnailsPane();
  void PageCountHandler(TObject* Sender);
  void PreviewDblClick(TObject* Sender);
  void PreviewSelectedPageChanged(TObject* Sender, Integer APageIndex);
  void ThumbnailsSelectedPageChanged(TObject* Sender, Integer APageIndex);
  void PreviewSelectingPage(TObject* Sender, Integer APageIndex, bool& ACanSelect);
  void PreviewCanShowMarginHint(TObject* Sender, bool& ACanShowHint);
  void PreviewBeforeDragMargin(TObject* Sender, TdxPreviewPageMargin* AMargin);
  void PreviewDragMargin(TObject* Sender, TdxPreviewPageMargin* AMargin);
  void PreviewAfterDragMargin(TObject* Sender, TdxPreviewPageMargin* AMargin);
  void PreviewMarginChanged(TObject* Sender, TdxPreviewPageMargin* AMargin);
  void PreviewZoomFactorChanged(TObject* Sender);
  void PreviewZoomModeChanged(TObject* Sender);
  void PreviewPaneResize(TObject* Sender);
  void ThumbnailsPaneResize(TObject* Sender);
  void ExplorerSplitterCanResize(TObject* Sender, Integer& NewSize, bool& Accept);
  void ExplorerSplitterMoved(TObject* Sender);
  void ThumbnailsSplitterCanResize(TObject* Sender, Integer& NewSize, bool& Accept);
  void ThumbnailsSplitterMoved(TObject* Sender);
  void ExplorerCloseClick(TObject* Sender);
  void ExplorerToolBarResize(TObject* Sender);
  void StatusBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
  void MarginBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
  void StatusBarDblClick(TObject* Sender);
  void StatusBarMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void MarginBarDblClick(TObject* Sender);
  void BuildStart(TObject* Sender, TBasedxReportLink* ALink);
  void BuildProgress(TObject* Sender, TBasedxReportLink* ALink, double APercent);
  void BuildEnd(TObject* Sender, TBasedxReportLink* ALink);
  void PrintStart(TObject* Sender, TBasedxReportLink* ALink, Integer APageCount);
  void PrintProgress(TObject* Sender, TBasedxReportLink* ALink, Integer APageIndex);
  void PrintEnd(TObject* Sender, TBasedxReportLink* ALink);
  void StyleListChangedHandler(TObject* Sender);
  void HFTextEntriesChangedHandler();
  void AddStatusPanel(TStatusBar* ABar, TAlignment AAlign, bool AValue, const AnsiString& AText, Integer AMinWidth,
                      bool AOwnerDraw);
  void DrawPanelFrame(TCanvas* ACanvas, TStatusBar* ABar, TStatusPanel* APanel, TRect& R);
  void DrawPanelText(TCanvas* ACanvas, TStatusBar* ABar, const TRect& R, const AnsiString& AText, TColor ATextColor,
                     TColor ABackColor, bool ASolid);
  void HandleAppCommand(TMessage& Message);
  Integer MarginValuePanel(TdxPreviewPageMargin* AMargin) const;
  void PaintPageHandler(TObject* Sender, TCanvas* ACanvas, TRect ARect, Integer APageIndex);
  void PaintThumbnailHandler(TObject* Sender, TCanvas* ACanvas, TRect ARect, Integer APageIndex);
  void CreateExplorerTree();
  void ExplorerTreeMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

  TCustomdxComponentPrinter* FComponentPrinter = nullptr;
  TdxPreviewEnableOptions FEnableOptions{peoCanChangeMargins, peoPageBackground, peoPageSetup, peoPreferences,
                                         peoPrint, peoReportDesign};
  TdxPreviewVisibleOptions FVisibleOptions{pvoPageBackground, pvoPageSetup, pvoPreferences, pvoPrint,
                                           pvoReportDesign, pvoPrintStyles, pvoReportFileOperations,
                                           pvoPageMargins};
  bool FSaveZoomPosition = true;
  bool FShowExplorer = false, FShowThumbnails = false;
  bool FMarginBarVisible = true, FStatusBarVisible = true;
  Integer FExplorerPaneWidth = 220, FThumbnailsPaneWidth = 400;
  Byte FExplorerVisibility = 0, FThumbnailsVisibility = 0, FStoredMarginsVisibility = 0;
  Integer FThumbnailsSize = 1;
  Integer FHFEditMode = 0;
  Integer FHFTextPartIndex = 0;
  Integer FUpdateCount = 0;
  Integer FLastZoomFactor = 100;
  Integer FProgressPosition = 0, FPagesToPrint = 0;
  bool FMarginsValid = false;
  bool FCloseRequested = false;
  bool FSyncingThumbnails = false;
  bool FConstructed = false;
  bool FInUpdateControls = false;
  std::unique_ptr<TStringList> FZoomList;
  std::unique_ptr<TStringList> FHFFunctionList;
  std::vector<std::unique_ptr<TdxEventSubscriber>> FSubscribers;

  TPanel* FExplorerPane = nullptr;
  TdxPSExplorerToolBar* FExplorerToolBar = nullptr;
  TdxPSExplorerCloseButton* FExplorerCloseButton = nullptr;
  TPanel* FExplorerTreeHost = nullptr;
  TSplitter* FExplorerSplitter = nullptr;
  TPanel* FPreviewPane = nullptr;
  TdxPSStatusBar* FMarginBar = nullptr;
  TdxPreview* FPreviewControl = nullptr;
  TPanel* FThumbnailsPane = nullptr;
  TSplitter* FThumbnailsSplitter = nullptr;
  TdxPreview* FThumbnailsPreview = nullptr;
  TdxPSStatusBar* FStatusBar = nullptr;
  TProgressBar* FProgressBar = nullptr;
  bool FStatusBarNormal = true;
  bool FDropTargetRegistered = false;
  TdxPreviewDropTarget* FDropTarget = nullptr;  // held by its registration and lock
  // The explorer's tree in the explorer pane, the notifier that updates
  // the commands when a stored report is loaded or unloaded, and the
  // builder that hands the explorer's context commands to the window.
  std::unique_ptr<TCustomdxPSExplorerTreeContainer> FExplorerTree;
  std::unique_ptr<TdxPSExplorerChangeNotifier> FExplorerNotifier;
  std::unique_ptr<class TdxPSPreviewCommandBuilder> FCommandBuilder;
  TMouseEvent FTreeMouseUp;  // the container's own handler, run first
  TCustomdxPSExplorer* FTreeExplorer = nullptr;  // the explorer of FExplorerTree, free-notified
  bool FReleasingExplorer = false;
  void ReleaseExplorerTree();
};

// Marks a command as running for as long as it lives: a second click that
// arrives while the first still runs (its dialog runs a message loop) finds
// the flag set and is ignored.
struct TdxPSRunningGuard {
  explicit TdxPSRunningGuard(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TdxPSRunningGuard() { Flag = false; }
  TdxPSRunningGuard(const TdxPSRunningGuard&) = delete;
  TdxPSRunningGuard& operator=(const TdxPSRunningGuard&) = delete;
  bool& Flag;
};

// Which drags of the status bar's paper-size panel are inside it, shared by
// every preview window.
extern bool dxPSPreviewPaperPanelTracked;

// Private messages the window posts to itself.
constexpr UINT WMPS_PREVIEWSHOWN = WM_USER + 1;
constexpr UINT WMPS_UPDATESTATUSTEXT = WM_USER + 2;
constexpr UINT WMPS_CREATEFOLDER = WM_USER + 5;
