// dxPSCore.h — the seam between the application, the report links and the
// preview windows: the component printer (TCustomdxComponentPrinter), the
// report link base (TBasedxReportLink) and the abstract preview window
// (TBasedxPreviewWindow) that subsystem 7 implements.
//
// Ownership: a link is a component owned by whoever created it (the
// printer's owner for AddLink); the printer lists its links but frees one
// only through DeleteLink. A link owns its report cells, render info,
// renderer and printer page. The printer owns its preview options and the
// open preview window.
//
// State: the link list (InsertLink/RemoveLink/LinkCount/Links/IndexOfLink/
// FindLinkByComponent) and the two events the components provider asks are
// built; everything else is declared in slot order with FIXME bodies that
// raise ENotImplemented until its own issue builds it.
#pragma once
#include <vector>
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSReportCells.h"

class TBasedxReportLink;
class TBasedxPreviewWindow;
class TCustomdxComponentPrinter;
class TCustomdxPSExplorer;
class TdxPrinterPage;
class TdxPSReportRenderInfo;
class TdxPSReportRenderer;
class TBasedxPrintStyle;
class TdxPrintStyleManager;
class TdxBackground;
class TdxPSDataReader;
class TdxPSDataWriter;
class TdxPSDataStorageInfo;
class TdxPSDataStorageOffsetTable;
class TdxPSReportDocument;
class TCustomdxPageObject;
class TGraphic;
class TCustomImageList;

// Hands one image list of the report to the report cells, which gather
// them for stored reports.
using TdxPSGetImageListProc = void (*)(TCustomImageList* AImageList, void* AData);

SX_ENUM(TdxCPOption, cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint, cpoGenerateReportProgressEvent,
        cpoShowHourGlass, cpoDropStorageModeAfterPreview)
using TdxCPOptions = TSet<TdxCPOption>;

using TdxReportLinkNotifyEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink)>;
using TdxOnFilterComponentEvent = TEvent<void(TObject* Sender, TComponent*& AComponent, AnsiString& ACaption,
                                              AnsiString& ADescription, bool& Accept)>;
using TdxOnGetSupportedComponentsEvent = TEvent<void(TObject* Sender, TStrings* AComponents)>;

// --- the report link ---

class TBasedxReportLink : public TComponent {
  SX_CLASS(TBasedxReportLink, TComponent)
public:
  explicit TBasedxReportLink(TComponent* AOwner);
  ~TBasedxReportLink() override;

  TComponent* GetComponent() const { return FComponent; }
  TCustomdxComponentPrinter* GetComponentPrinter() const { return FComponentPrinter; }
  void SetComponentPrinter(TCustomdxComponentPrinter* Value);

  // Class-level: the registry maps AClass to exactly ALinkClass.
  static bool SupportsComponentClass(TClass ALinkClass, TClass AClass);
  // Class-level: AComponent is given and its class is supported.
  static bool SupportsComponent(TClass ALinkClass, TComponent* AComponent);

  // Virtual operations in slot order after the virtual constructor. The
  // class-level ones answer the same for every instance of a class. FIXME:
  // a body that raises ENotImplemented is not built yet.
  virtual void PaintPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                         Integer AContinuousPageIndex, Integer AZoomFactor);
  virtual TdxPSReportRenderInfo* CreateRenderInfo();
  virtual TClass GetRenderInfoClass();
  virtual TdxPSReportRenderer* CreateRenderer();
  virtual TClass GetRendererClass();
  virtual void InitializeDefaultFont(TFont* AFont);
  virtual void UpdateHFDateTime();
  virtual TClass GetReportDocumentClass();  // class-level
  virtual TdxReportCells* CreateReportCells();
  virtual TClass GetReportCellsClass();
  virtual TClass GetDataReaderClass();  // class-level
  virtual TClass GetDataWriterClass();  // class-level
  // Stored reports (13 sections).
  virtual void ReadStoredReport(TdxPSDataReader* AReader);
  virtual void WriteStoredReport(TdxPSDataWriter* AWriter);
  virtual TdxPSDataStorageInfo* CreateStorageInfo();
  virtual void ReadReportData(TdxPSDataReader* AReader);
  virtual TdxPSDataStorageOffsetTable* ReadOffsetTable(TdxPSDataReader* AReader);  // class-level
  virtual void ReadDocument(TdxPSDataReader* AReader, TdxPSReportDocument* ADocument);  // class-level
  virtual TdxPSDataStorageInfo* ReadStorageInfo(TdxPSDataReader* AReader);  // class-level
  virtual void ReadTitle(TdxPSDataReader* AReader);
  virtual void WriteReportData(TdxPSDataWriter* AWriter);
  virtual void WriteOffsetTable(TdxPSDataWriter* AWriter, TdxPSDataStorageOffsetTable* ATable);  // class-level
  virtual void WriteDocument(TdxPSDataWriter* AWriter, TdxPSReportDocument* ADocument);  // class-level
  virtual void WriteStorageInfo(TdxPSDataWriter* AWriter, TdxPSDataStorageInfo* AInfo);  // class-level
  virtual void WriteTitle(TdxPSDataWriter* AWriter);
  virtual bool SupportsContinuousPageIndexes() { return false; }
  virtual bool GetImageListDrawFlag() { return true; }
  virtual bool GetContinuousPageIndexes() { return false; }
  virtual bool CanHideEmptyPages() { return false; }
  virtual Integer GetRealScaleFactor();
  virtual Integer GetReportHeight();
  virtual Integer GetReportWidth();
  virtual bool IsFontStored();
  virtual void SetActive(bool Value);
  virtual void SetColor(TColor Value);
  virtual void SetComponent(TComponent* Value);
  virtual void SetContinuousPageIndexes(bool /*Value*/) {}
  virtual void SetFont(TFont* Value);
  virtual void SetUseFooterBand(bool Value);
  virtual void SetUseHeaderBand(bool Value);
  virtual void SetChangedFlag(bool Value);
  virtual void LinkModified(TObject* Sender);
  virtual void SetModified(bool AValue);
  virtual void NotifyPrinterDesignReport(bool ADone);
  virtual void NotifyPrinterBeforeDesign();
  virtual void StyleAfterPrinting();
  virtual void StyleBeforePrinting();
  virtual Integer GetFitToPageWidthScale();
  virtual AnsiString GetNoDataSourceText();
  virtual void ConstructReport(TdxReportCells* ACells);
  virtual void ConvertCoords();
  virtual void CustomDrawItem(TAbstractdxReportCellData* AItem, TCanvas* ACanvas, const TRect& ABoundsRect,
                              const TRect& AClientRect, bool& ADone);
  virtual TClass GetDesignerClass();
  virtual void DoDesignerApplied(TObject* Sender);
  virtual void RebuildReport();
  virtual void ClearReport();
  virtual void NotifyPrinterChanged();
  virtual void FreeExternalStream();
  virtual Integer GetReportCellsOffset() { return 0; }
  virtual Integer GetCellRowHeight(TdxReportCell* ACell);
  virtual void GetImageLists(TdxPSGetImageListProc /*AProc*/, void* /*AData*/) {}
  virtual Integer GetPageCount();
  virtual bool IsPageParamsChangeRelevant(Byte /*AKinds*/) { return false; }
  virtual bool UsesHardBreaks() { return false; }
  virtual Integer GetVisiblePageCount();
  virtual void Rebuild();
  virtual void RestoreDefaults();
  virtual void RestoreFromOriginal();
  virtual bool GetUseFooterBand() { return FUseFooterBand; }
  virtual bool GetUseHeaderBand() { return FUseHeaderBand; }
  virtual bool CanShowPageHeaderFooter() { return true; }
  virtual bool IsSupportedCustomDraw(TAbstractdxReportCellData* /*AItem*/) { return false; }
  virtual void GetBreakCandidates(TdxReportCells* ACells, TIntegers& AHorzList, TIntegers& AVertList);
  virtual void AfterLoadStoredReport() {}
  virtual void PageParamsChanged(TdxPrinterPage* APage, TBasedxPrintStyle* AStyle, Byte AKinds);
  virtual bool IsCustomDrawnItem(TAbstractdxReportCellData* AItem);
  virtual void HideEmptyPagesChanged();
  virtual void ShowPageFooterChanged();
  virtual void ShowPageHeaderChanged();
  [[noreturn]] virtual void RaiseNoDataSource();
  virtual void ConvertWin9xCoords(TdxReportCells* ACells);
  // Painting hooks (6 operations).
  virtual void CustomDrawPage(TCanvas* ACanvas, const TRect& ARect, Integer APageIndex);
  virtual void DrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas, Integer APageIndex,
                                    TRect& ARect, bool& ADefaultDrawText, bool& ADefaultDrawBackground);
  virtual void CustomDrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas, Integer APageIndex,
                                          TRect& ARect, Integer ANom, bool& ADefaultDrawText,
                                          bool& ADefaultDrawBackground);
  virtual void CustomDrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer ANom, TdxTextAlignX& ATextAlignX,
                                     TdxTextAlignY& ATextAlignY, TColor& AColor, TFont* AFont, bool& ADone);
  virtual void DrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer ANom, TdxTextAlignX& ATextAlignX,
                               TdxTextAlignY& ATextAlignY, TColor& AColor, TFont* AFont, bool& ADone);
  virtual void MeasureReportTitle(Integer& AHeight);
  virtual bool CanJoinComposition(TBasedxReportLink* /*AComposition*/) { return true; }
  virtual bool FilterStyle(TBasedxPrintStyle* AStyle);
  virtual bool GetRenderInTwoPasses() { return false; }
  virtual bool CanBeAggregated() { return true; }       // class-level
  virtual bool CanBeExplorerStubLink() { return true; }  // class-level
  virtual bool CanStoreReportData() { return true; }     // class-level
  virtual Integer GetDefaultDateFormat();
  virtual TdxPageNumberFormat GetDefaultPageNumberFormat();
  virtual Integer GetDefaultTimeFormat();
  virtual AnsiString GetDefaultDesignerCaption();
  virtual TFont* GetDefaultFont();
  virtual void DoRestoreDefaults();
  virtual void DoRestoreFromOriginal();
  virtual bool DataProviderPresent();
  virtual bool HasDesignerClass() { return GetDesignerClass() != nullptr; }
  virtual void Deactivate() { SetActive(false); }
  virtual void GetPageCounts(Integer& AAcross, Integer& ADown);
  virtual void BeforeDesignReport() {}
  virtual bool IsEmptyPage(Integer APageIndex);
  virtual bool IsReportEmpty();
  virtual void RebuildReportWithPreview();
  virtual bool SupportsScaling() { return true; }
  virtual bool SupportsTitle() { return true; }
  virtual bool SupportsStorage() { return true; }
  virtual bool CanSaveReportData();
  virtual bool IsDataSourceStorage() { return FDataSource == 1; }
  virtual AnsiString GetDefaultStorageName();
  virtual void LoadDataFromFile(const AnsiString& AName);
  virtual void LoadDataFromStream(TStream* AStream);
  virtual void SaveDataToFile(const AnsiString& AName);
  virtual void SaveDataToStream(TStream* AStream);
  // Drawing services (19 operations): each
  // does nothing unless the link is painting. Their full argument lists
  // follow the renderer's.
  virtual void DrawCheckBox(TCanvas* ACanvas, const TRect& ARect, bool AFlat, bool ABold, bool AEnabled,
                            bool AChecked);
  virtual void DrawCheckBoxEx(TCanvas* ACanvas, const TRect& ARect, TColor AColor, Integer AEdgeStyle,
                              Integer AKind, bool AEnabled, bool AChecked);
  virtual void DrawEdge(TCanvas* ACanvas, const TRect& ARect, UINT AEdge, UINT AFlags);
  virtual void DrawEllipse(TCanvas* ACanvas, const TRect& ARect, TColor AForeColor, TColor ABackColor);
  virtual void DrawExpandButton(TCanvas* ACanvas, const TRect& ARect, bool AExpanded);
  virtual void DrawGraphic(TCanvas* ACanvas, const TRect& ARect, TGraphic* AGraphic);
  virtual void DrawGraphicEx(TCanvas* ACanvas, const TRect& ARect, TGraphic* AGraphic, bool ATransparent);
  virtual void DrawRectangle(TCanvas* ACanvas, const TRect& ARect, TColor AForeColor, TColor ABackColor);
  virtual void DrawRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                             TColor AForeColor, TColor ABackColor);
  virtual void DrawSortMark(TCanvas* ACanvas, const TRect& ARect, bool AAscending, Integer ASortOrder);
  virtual void DrawText(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText);
  virtual void DrawTextEx(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, UINT AFormat);
  virtual void FillEllipse(TCanvas* ACanvas, const TRect& ARect, TColor AColor);
  virtual void FillEllipseEx(TCanvas* ACanvas, const TRect& ARect, TColor AColor, TColor ABackColor);
  virtual void FillRectEx(TCanvas* ACanvas, const TRect& ARect, TColor AColor, TColor ABackColor);
  virtual void FillRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                             TColor AColor);
  virtual void FillRoundRectEx(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth,
                               Integer AEllipseHeight, TColor AColor, TColor ABackColor);
  virtual void FillRgnEx(TCanvas* ACanvas, HRGN ARegion, TColor AColor, TColor ABackColor);
  virtual void FrameRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                              TColor AColor);
  virtual Integer PageIndexToRenderPage(Integer APageIndex);
  virtual Integer RenderPageToPageIndex(Integer ARenderPage);

  bool PageSetup();

  TdxReportCells* GetReportCells() const { return FReportCells.get(); }
  TdxPSReportRenderInfo* GetRenderInfo() const { return FRenderInfo.get(); }
  TdxPSReportRenderer* GetRenderer() const { return FRenderer.get(); }
  TdxPrinterPage* GetPrinterPage() const { return FPrinterPage; }
  bool GetActive() const { return FActive; }

protected:
  friend class TCustomdxComponentPrinter;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TComponent* FComponent = nullptr;                          // free-notified
  TCustomdxComponentPrinter* FComponentPrinter = nullptr;   // borrowed
  std::unique_ptr<TdxReportCells> FReportCells;
  std::unique_ptr<TdxPSReportRenderInfo> FRenderInfo;
  std::unique_ptr<TdxPSReportRenderer> FRenderer;
  TdxPrinterPage* FPrinterPage = nullptr;                    // FIXME: the link's own TdxReportLinkPrinterPage
  bool FActive = false;
  bool FModified = false;
  bool FUseFooterBand = false;
  bool FUseHeaderBand = false;
  Integer FDataSource = 0;  // 0 component, 1 stored report
};

// --- the component printer ---

class TCustomdxComponentPrinter : public TComponent {
  SX_CLASS(TCustomdxComponentPrinter, TComponent)
public:
  explicit TCustomdxComponentPrinter(TComponent* AOwner);
  ~TCustomdxComponentPrinter() override;

  // Link list.
  TBasedxReportLink* AddLink(TComponent* AComponent);
  TBasedxReportLink* AddLinkEx(TComponent* AComponent, TComponent* AOwner);
  TBasedxReportLink* CreateLink(TClass ALinkClass, TComponent* AComponent, TComponent* AOwner);
  void DeleteLink(Integer AIndex);
  void DeleteAllLinks();
  TBasedxReportLink* FindLinkByComponent(TComponent* AComponent, bool ACreateIfNotFound = false);
  TBasedxReportLink* FindLinkByName(const AnsiString& AName);
  Integer IndexOfLink(TBasedxReportLink* ALink) const;
  Integer LinkCount() const { return Integer(FLinks.size()); }
  TBasedxReportLink* Links(Integer AIndex) const;
  TBasedxReportLink* GetCurrentLink() const { return FCurrentLink; }
  void SetCurrentLink(TBasedxReportLink* Value);
  void RebuildReport(TBasedxReportLink* ALink = nullptr);

  // The link-facing side.
  void InsertLink(TBasedxReportLink* ALink);
  void RemoveLink(TBasedxReportLink* ALink);

  // Preview, page setup, painting (FIXME).
  void Preview(bool AModal = true, TBasedxReportLink* ALink = nullptr);
  bool PageSetup(TBasedxReportLink* ALink = nullptr);
  void Print(bool AShowDialog, void* APrintDialogData, TBasedxReportLink* ALink = nullptr);
  void PaintPage(TCanvas* ACanvas, Integer APageIndex, const TRect& APageBounds, const TRect& AContentBounds,
                 TBasedxReportLink* ALink = nullptr);
  void PaintThumbnailPage(TCanvas* ACanvas, Integer APageIndex, const TRect& APageBounds,
                          const TRect& AContentBounds, TBasedxReportLink* ALink = nullptr);
  TBasedxReportLink* GetLinkOrCurrent(TBasedxReportLink* ALink);
  bool IsPreviewShown() const;
  TBasedxPreviewWindow* GetPreviewWindow() const { return FPreviewWindow; }

  TComponent* GetExplorer() const { return FExplorer; }

  // Asked by the run-time components provider (6.123).
  virtual bool DoGetSupportedComponents(TStrings* AComponents);
  virtual bool DoFilterComponent(TComponent*& AComponent, AnsiString& ACaption, AnsiString& ADescription);

  TdxReportLinkNotifyEvent OnAddReportLink;
  TdxReportLinkNotifyEvent OnDeleteReportLink;
  TNotifyEvent OnChangeCurrentLink;
  TdxOnFilterComponentEvent OnFilterComponent;
  TdxOnGetSupportedComponentsEvent OnGetSupportedComponents;

  bool AbortBuilding = false;
  bool AbortPrinting = false;
  bool AutoUpdateDateTime = true;
  bool BeepAfterLongOperations = true;
  Integer DateFormat = 0;
  Integer TimeFormat = 0;
  TdxPageNumberFormat PageNumberFormat = pnfNumeral;
  Integer LongOperationTime = 5000;
  TdxCPOptions Options{cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint, cpoGenerateReportProgressEvent,
                       cpoShowHourGlass, cpoDropStorageModeAfterPreview};
  AnsiString PrintTitle;
  Integer Version = 0;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoAddReportLink(TBasedxReportLink* ALink);
  virtual void DoDeleteReportLink(TBasedxReportLink* ALink);
  virtual void DoChangeCurrentLink();

private:
  std::vector<TBasedxReportLink*> FLinks;  // not owned
  TBasedxReportLink* FCurrentLink = nullptr;
  TBasedxPreviewWindow* FPreviewWindow = nullptr;  // FIXME: owned once preview opens
  TComponent* FExplorer = nullptr;                 // FIXME: TCustomdxPSExplorer, free-notified
};

class TdxComponentPrinter : public TCustomdxComponentPrinter {
  SX_CLASS(TdxComponentPrinter, TCustomdxComponentPrinter)
public:
  explicit TdxComponentPrinter(TComponent* AOwner) : TCustomdxComponentPrinter(AOwner) {}
  bool OverWriteExistingFiles = false;
};
