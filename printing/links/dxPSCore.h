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
// A link's stored report (its "rps" form) is held in a memory stream the
// link owns; the title and document of the component wait in backup copies
// while a stored report shows its own. Virtual operations are declared in
// slot order.
#pragma once
#include <functional>
#include <vector>
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSPgsMnuBld.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSPrVw.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Persistent.h"
#include "printing/device/dxPrnPg.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/styles/dxPSStyles.h"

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
class TdxPSReportFontPool;
class TdxPSBackgroundBitmapPool;
class TCustomdxPageObject;
class TGraphic;
class TCustomImageList;
class TAbstractdxReportLinkDesignWindow;
class TdxCompositionReportLink;

// Hands one image list of the report to the report cells, which gather
// them for stored reports.
using TdxPSGetImageListProc = void (*)(TCustomImageList* AImageList, void* AData);

SX_ENUM(TdxCPOption, cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint, cpoGenerateReportProgressEvent,
        cpoShowHourGlass, cpoDropStorageModeAfterPreview)
using TdxCPOptions = TSet<TdxCPOption>;

SX_ENUM(TdxAssignedFormatValue, fvDate, fvTime, fvPageNumber)
using TdxAssignedFormatValues = TSet<TdxAssignedFormatValue>;

SX_ENUM(TdxCPCustomizeDlgOption, cdoShowDescription)
using TdxCPCustomizeDlgOptions = TSet<TdxCPCustomizeDlgOption>;

using TdxReportLinkNotifyEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink)>;
using TdxPreviewEvent = TdxReportLinkNotifyEvent;
using TdxCustomDrawReportLinkHFEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, Integer APageIndex, TRect& ARect, Integer ANom, Integer ADenom,
                bool& ADefaultDrawText, bool& ADefaultDrawBackground)>;
using TdxCustomDrawReportLinkTitleEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, Integer ANom, Integer ADenom,
                TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY, TColor& AColor, TFont* AFont, bool& ADone)>;
using TdxMeasureReportLinkTitleEvent = TEvent<void(TObject* Sender, Integer& AHeight)>;
using TdxFilterStyleEvent = TEvent<void(TObject* Sender, TBasedxPrintStyle* AStyle, bool& ASupported)>;
using TdxCustomDrawPageEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, TCanvas* ACanvas,
                                           Integer APageIndex, const TRect& ARect, Integer ANom, Integer ADenom)>;
using TdxCustomDrawPageHFEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, TCanvas* ACanvas, Integer APageIndex, TRect& ARect,
                Integer ANom, Integer ADenom, bool& ADefaultDrawText, bool& ADefaultDrawBackground)>;
using TdxCustomDrawReportTitleEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, TCanvas* ACanvas, const TRect& ARect, Integer ANom,
                Integer ADenom, TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY, TColor& AColor,
                TFont* AFont, bool& ADone)>;
using TdxMeasureReportTitleEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer& AHeight)>;
using TdxGenerateReportProgressEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, double APercentDone)>;
using TdxNewPageEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer APageIndex)>;
using TdxStartPrintEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer APageCount)>;
using TdxPrintDeviceProblemEvent = TEvent<void(TObject* Sender, bool& ADone)>;
// Receives each exported page picture (freed after the call: copy what is
// kept); AContinue False stops the export.
using TdxExportPageCallback =
    std::function<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer AIndex, Integer APageIndex,
                       TGraphic* APicture, void* AData, bool& AContinue)>;
using TdxExportPrepareGraphicEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, TGraphic* AGraphic, void* AData)>;
using TdxExportProgressEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer APageCount,
                                           Integer AIndex, Integer APageIndex, void* AData)>;
using TdxExportGetPageFileNameEvent =
    TEvent<void(TObject* Sender, Integer AIndex, Integer APageIndex, AnsiString& AFileName)>;
using TdxBeforeDesignReportEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink,
                                               TAbstractdxReportLinkDesignWindow* ADesignWindow)>;
using TdxDesignReportEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, bool& ADone)>;

// --- report title and report document ---

// The text printed above the report on its first or every top page. A
// change that moves the report (text, mode, font, scale adjustment)
// repaginates the owning link once per change or update.
class TdxReportTitle : public TPersistent {
  SX_CLASS(TdxReportTitle, TPersistent)
public:
  explicit TdxReportTitle(TBasedxReportLink* AReportLink = nullptr);
  ~TdxReportTitle() override;
  static void Published(TPublished<TdxReportTitle>& P);
  void Assign(TPersistent* Source) override;
  bool IsFontStored() const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void CancelUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
  void RestoreDefaults();
  void RestoreDefaultsLocked();

  bool GetAdjustOnReportScale() const { return FAdjustOnReportScale; }
  void SetAdjustOnReportScale(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TdxReportTitleMode GetMode() const { return FMode; }
  void SetMode(TdxReportTitleMode Value);
  AnsiString GetText() const { return FText; }
  void SetText(const AnsiString& Value);
  TdxTextAlignX GetTextAlignX() const { return FTextAlignX; }
  void SetTextAlignX(TdxTextAlignX Value) { if (Value <= taRight) FTextAlignX = Value; }
  TdxTextAlignY GetTextAlignY() const { return FTextAlignY; }
  void SetTextAlignY(TdxTextAlignY Value) { if (Value <= taBottom) FTextAlignY = Value; }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TBasedxReportLink* GetReportLink() const { return FReportLink; }
  static void InitializeDefaultFont(TFont* AFont);
  // The title in a stored report; reading does not repaginate.
  void ReadData(TdxPSDataReader* AReader);
  void WriteData(TdxPSDataWriter* AWriter);

private:
  void Changed();
  void FontChanged(TObject* Sender);
  TBasedxReportLink* FReportLink = nullptr;
  Integer FUpdateCount = 0;
  bool FSilentFont = false;
  bool FAdjustOnReportScale = false;
  TColor FColor = clWhite;
  std::unique_ptr<TFont> FFont;
  TdxReportTitleMode FMode = tmOnEveryTopPage;
  AnsiString FText;
  TdxTextAlignX FTextAlignX = taCenterX;
  TdxTextAlignY FTextAlignY = taCenterY;
  bool FTransparent = true;
};

// What describes a built report: caption, creator, creation date and
// description. A text reads its default until it is assigned, so an
// assigned empty text stays empty.
class TdxPSReportDocument : public TPersistent {
  SX_CLASS(TdxPSReportDocument, TPersistent)
public:
  explicit TdxPSReportDocument(TBasedxReportLink* AReportLink = nullptr);
  ~TdxPSReportDocument() override;
  static void Published(TPublished<TdxPSReportDocument>& P);
  void Assign(TPersistent* Source) override;
  // The picture of the report's first page, refreshed by UpdatePreview.
  TMetafile* GetPreview() const { return FPreview.get(); }
  virtual void UpdatePreview();

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void CancelUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
  bool IsUpdateLocked() const { return FUpdateCount > 0; }
  void Changed();
  void ResetAssignedFlags();

  AnsiString GetCaption() const;
  void SetCaption(const AnsiString& Value);
  AnsiString GetCreator() const;
  void SetCreator(const AnsiString& Value);
  AnsiString GetDescription() const;
  void SetDescription(const AnsiString& Value);
  TDateTime GetCreationDate() const { return FCreationDate; }
  void SetCreationDate(TDateTime Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool IsCreatorAssigned() const { return FIsCreatorAssigned; }
  bool IsDescriptionAssigned() const { return FIsDescriptionAssigned; }
  void SetIsCaptionAssigned(bool Value) { FIsCaptionAssigned = Value; }
  void SetIsCreatorAssigned(bool Value) { FIsCreatorAssigned = Value; }
  void SetIsDescriptionAssigned(bool Value) { FIsDescriptionAssigned = Value; }
  AnsiString GetInfoText() const;
  // The document in a stored report (writing refreshes the preview first);
  // reading changes once at its end.
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);
  virtual AnsiString GetDefaultCaption() const;
  virtual AnsiString GetDefaultCreator() const;
  virtual AnsiString GetDefaultDescription() const { return AnsiString(); }

  TNotifyEvent OnChanged;

protected:
  // The assigned flags of empty texts, so that they stay empty.
  void DefineProperties(TFiler* Filer) override;

private:
  bool IsCaptionStored() const { return FIsCaptionAssigned && FCaption != GetDefaultCaption(); }
  bool IsCreatorStored() const { return FIsCreatorAssigned && FCreator != GetDefaultCreator(); }
  bool IsDescriptionStored() const { return FIsDescriptionAssigned && FDescription != GetDefaultDescription(); }
  TBasedxReportLink* FReportLink = nullptr;
  std::unique_ptr<TMetafile> FPreview;
  Integer FUpdateCount = 0;
  AnsiString FCaption, FCreator, FDescription;
  TDateTime FCreationDate = 0;
  bool FIsCaptionAssigned = false;
  bool FIsCreatorAssigned = false;
  bool FIsDescriptionAssigned = false;
};
using TdxOnFilterComponentEvent = TEvent<void(TObject* Sender, TComponent*& AComponent, AnsiString& ACaption,
                                              AnsiString& ADescription, bool& Accept)>;
using TdxOnGetSupportedComponentsEvent = TEvent<void(TObject* Sender, TStrings* AComponents)>;

// The print dialog's data: the dialog edits DialogData and answers OK
// (True) or Cancel; PreviewBtnClicked asks for a preview instead of a job.
struct TdxPrintDialogData {
  Integer Copies = 1;
  bool Collate = false;
  AnsiString FileName;
  Integer MaxRange = -1;
  Integer MinRange = 0;
  Integer PageCount = 0;
  Byte PageNums = 0;    // 0 all, 1 even, 2 odd
  Byte PageRanges = 0;  // 0 all, 1 current page, 2 ranges, 3 selection
  AnsiString Pages;
  bool PrintToFile = false;
};
struct TdxPrintDlgData {
  TdxPrintDialogData DialogData;
  AnsiString Title;
  Integer ButtonsEnabled = 0;
  Integer ButtonsVisible = 0;
  Integer OptionsEnabled = 0;
  Integer OptionsVisible = 0;
  bool CheckUserInput = false;
  bool PreviewBtnClicked = false;
  // Earlier print-to-file names, most recent first (the caller's; may be none).
  TStrings* FileList = nullptr;
  // Whose styles the dialog lists; none hides the style list.
  TdxPrintStyleManager* StyleManager = nullptr;
  // Page setup when there is no style manager: ADone starts True.
  TEvent<void(TObject* Sender, bool& ADone, bool* APreviewBtnClicked, bool* APrintBtnClicked)> OnPageSetup;
  TNotifyEvent OnClose;
  TNotifyEvent OnShow;
};
// Sees the print-dialog data the printer has just filled or is about to
// free (the printer owns the FileList of a record it filled).
using TdxPrintDlgDataEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, TdxPrintDlgData& AData)>;
// The print dialog, registered by the printing dialogs.
using TdxPSShowPrintDialog = bool (*)(TdxPrintDlgData& AData);
TdxPSShowPrintDialog dxPSSetPrintDialog(TdxPSShowPrintDialog AShow);
TdxPSShowPrintDialog dxPSGetPrintDialog();

// The format dialogs a link opens, registered by the printing dialogs;
// each edits its record and answers OK (True) or Cancel. Without a
// registration the link's Show...Dlg answers False and changes nothing.
struct TdxPSDateTimeFormatsRequest {
  TStrings* DateFormats = nullptr;
  TStrings* TimeFormats = nullptr;
  Integer DateFormatIndex = 0;
  Integer TimeFormatIndex = 0;
  bool AutoUpdate = false;
  bool DefaultButtonVisible = false;
  bool SetAsDefault = false;
};
struct TdxPSPageNumberFormatRequest {
  TStrings* PageNumberFormats = nullptr;
  TdxPageNumberFormat PageNumberFormat = pnfNumeral;
  bool ContinuousAllowed = false;
  bool ContinueFromPrevious = false;
  Integer StartIndex = 1;
  bool DefaultButtonVisible = false;
  bool SetAsDefault = false;
};
using TdxPSShowDateTimeFormatsDialog = bool (*)(TdxPSDateTimeFormatsRequest& AData);
using TdxPSShowPageNumberFormatDialog = bool (*)(TdxPSPageNumberFormatRequest& AData);
using TdxPSShowReportTitleDialog = bool (*)(TdxReportTitle* ATitle);
TdxPSShowDateTimeFormatsDialog dxPSSetDateTimeFormatsDialog(TdxPSShowDateTimeFormatsDialog AShow);
TdxPSShowPageNumberFormatDialog dxPSSetPageNumberFormatDialog(TdxPSShowPageNumberFormatDialog AShow);
TdxPSShowReportTitleDialog dxPSSetReportTitleDialog(TdxPSShowReportTitleDialog AShow);

// --- stored reports ---

// The table at the start of a stored report: its size (32) and the
// positions of the storage info, the document, the title and the report
// data, then four unused zeros.
class TdxPSDataStorageOffsetTable : public TObject {
  SX_CLASS(TdxPSDataStorageOffsetTable, TObject)
public:
  static constexpr Integer OffsetCount = 8;
  TdxPSDataStorageOffsetTable() = default;
  explicit TdxPSDataStorageOffsetTable(const TdxPSDataStorageOffsetTable* ASource);
  void Clear();
  // A size below 32 is refused; a larger table is skipped past its 8
  // offsets (within the stream, never into the offsets); an offset outside
  // the stream is refused.
  void ReadData(TdxPSDataReader* AReader);
  void WriteData(TdxPSDataWriter* AWriter);
  Integer Offsets[OffsetCount] = {};
};

// Who wrote a stored report: the format's version, the engine's, the
// link's and its component's class names.
class TdxPSDataStorageInfo : public TObject {
  SX_CLASS(TdxPSDataStorageInfo, TObject)
public:
  static constexpr Integer CurrentStorageVersion = 1;
  TdxPSDataStorageInfo() = default;
  explicit TdxPSDataStorageInfo(TBasedxReportLink* ALink);
  void ReadData(TdxPSDataReader* AReader);
  void WriteData(TdxPSDataWriter* AWriter);
  Integer StorageVersion = 0;
  TdxPSVersion EngineVersion;
  AnsiString LinkClassName;
  AnsiString ComponentClassName;
  TClass LinkClass = nullptr;
  TClass ComponentClass = nullptr;
};

// --- the report link ---

class TBasedxReportLink : public TComponent, public IdxPSReportRenderLink {
  SX_CLASS(TBasedxReportLink, TComponent)
public:
  explicit TBasedxReportLink(TComponent* AOwner);
  ~TBasedxReportLink() override;
  static void Published(TPublished<TBasedxReportLink>& P);
  // From another link its look, formats, page, title and document; from a
  // print style only its page.
  void Assign(TPersistent* Source) override;
  void SetReportTitle(TdxReportTitle* Value) { FReportTitle->Assign(Value); }
  void SetReportDocument(TdxPSReportDocument* Value) { FReportDocument->Assign(Value); }
  void SetPrinterPage(TdxPrinterPage* Value) { FPrinterPage->Assign(Value); }

  TComponent* GetComponent() const { return FComponent; }
  TCustomdxComponentPrinter* GetComponentPrinter() const { return FComponentPrinter; }
  void SetComponentPrinter(TCustomdxComponentPrinter* Value);

  // Class-level: the registry maps AClass to exactly ALinkClass.
  static bool SupportsComponentClass(TClass ALinkClass, TClass AClass);
  // Class-level: AComponent is given and its class is supported.
  static bool SupportsComponent(TClass ALinkClass, TComponent* AComponent);

  // Virtual operations in slot order after the virtual constructor. The
  // class-level ones answer the same for every instance of a class.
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
  // Before a print job: a link whose pages depend on the device that prints
  // measures them again when that device is not the one they were made for.
  virtual void AdjustToPrintDevice() {}
  // Just before a print job announces its sheets: a link whose pages can
  // hold less on the device than was measured moves their ends (and adds
  // pages behind the last) now, as drawing them would, so that the job
  // knows every sheet it prints.
  virtual void FitPagesToPrintDevice() {}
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
  // The stored-report file of storage mode.
  AnsiString GetStorageName() const { return FStorageName; }
  // A new name of an existing file loads it while in storage mode.
  void SetStorageName(const AnsiString& Value);
  // Class-level queries on a stored report; each keeps the stream's
  // position. Without ARaise a failure answers nil, -1 or False.
  static std::unique_ptr<TdxPSDataStorageOffsetTable> ExtractOffsetTable(TStream* AStream, bool ARaise = false);
  static std::unique_ptr<TdxPSDataStorageInfo> ExtractStorageInfo(TStream* AStream, bool ARaise = false);
  static Integer ExtractStorageVersion(TStream* AStream, bool ARaise = false);
  static bool IsValidStoredReport(TStream* AStream, bool ARaise = false);
  static bool IsValidStoredReportFile(const AnsiString& AFileName, bool ARaise = false);
  static std::unique_ptr<TdxPSReportDocument> ReadReportDocumentFromStream(TStream* AStream, bool ARaise = false);
  // The stored report of storage mode (nil until one is loaded).
  TMemoryStream* GetStorageStream() const { return FStorageStream.get(); }
  virtual void LoadDataFromFile(const AnsiString& AName);
  virtual void LoadDataFromStream(TStream* AStream);
  virtual void SaveDataToFile(const AnsiString& AName);
  virtual void SaveDataToStream(TStream* AStream);
  // Drawing services (19 operations): each does nothing unless the link is
  // painting; otherwise it draws through the renderer on ACanvas's handle.
  // Rectangles are in the page's logical units.
  // AFlatBorder and ABoldBorder choose the frame: a bold border wins, then
  // a flat one, else the 3D check box of the system.
  virtual void DrawCheckBox(TCanvas* ACanvas, const TRect& ARect, bool AFlatBorder, bool ABoldBorder,
                            bool AEnabled, bool AChecked);
  virtual void DrawCheckBoxEx(TCanvas* ACanvas, const TRect& ARect, TColor AColor, Integer AEdgeStyle,
                              Integer AKind, bool AEnabled, bool AChecked);
  virtual void DrawEdge(TCanvas* ACanvas, const TRect& ARect, TdxCellSides ASides, Integer AEdgeMode,
                        Integer A3DStyle);
  virtual void DrawEllipse(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AFrameColor,
                           TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void DrawExpandButton(TCanvas* ACanvas, const TRect& ARect, TColor AFillColor, TColor AFrameColor,
                                bool AFilled, bool AShadowed, Integer AColorIndex, bool A3D, bool AWithFrame,
                                bool AExpanded);
  virtual void DrawGraphic(TCanvas* ACanvas, const TRect& ARect, const TRect& AClipRect, TGraphic* AGraphic,
                           bool ATransparent);
  virtual void DrawGraphicEx(TCanvas* ACanvas, const TRect& ARect, const TRect& AClipRect, Integer AMode,
                             TClass ABkPattern, TColor ABkColor, TColor AForeColor, bool ANoFill,
                             bool ATransparent, TGraphic* AGraphic, Integer AImageIndex = -1,
                             TCustomImageList* AImageList = nullptr);
  virtual void DrawRectangle(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AFrameColor,
                             TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void DrawRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AFrameColor,
                             TClass APattern, TColor ABkColor, TColor AForeColor, Integer AEllipseWidth,
                             Integer AEllipseHeight);
  // ASortOrder 0 none (nothing drawn), 1 ascending, 2 descending.
  virtual void DrawSortMark(TCanvas* ACanvas, const TRect& ARect, bool AAscending, Integer ASortOrder);
  // The report's text routine: one line, clipped, in AFont's colour.
  virtual void DrawText(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, TFont* AFont,
                        TdxTextAlignX AAlignX, TdxTextAlignY AAlignY, TColor AFillColor = clNone);
  virtual void DrawTextEx(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, TFont* AFont,
                          TColor ATextColor, TdxTextAlignX AAlignX, TdxTextAlignY AAlignY, bool AEndEllipsis,
                          bool AProcessAccel, bool AMultiLine, Integer ALeftIndent, Integer ARightIndent,
                          TColor AFillColor = clNone);
  virtual void FillEllipse(TCanvas* ACanvas, const TRect& ARect, TColor AColor);
  virtual void FillEllipseEx(TCanvas* ACanvas, const TRect& ARect, TClass APattern, TColor ABkColor,
                             TColor AForeColor);
  virtual void FillRectEx(TCanvas* ACanvas, const TRect& ARect, TClass APattern, TColor ABkColor,
                          TColor AForeColor);
  virtual void FillRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                             TColor AColor);
  virtual void FillRoundRectEx(TCanvas* ACanvas, const TRect& ARect, Integer AEllipseWidth,
                               Integer AEllipseHeight, TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void FillRgnEx(TCanvas* ACanvas, HRGN ARegion, TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void FrameRoundRect(TCanvas* ACanvas, const TRect& ARect, Integer AThickness, TColor AColor,
                              Integer AEllipseWidth, Integer AEllipseHeight);
  virtual Integer PageIndexToRenderPage(Integer APageIndex);
  virtual Integer RenderPageToPageIndex(Integer ARenderPage);

  // Page setup on page 0 with both buttons; then a preview or a print
  // when one was asked for (the result is then the print's).
  bool PageSetup();
  bool PageSetupEx(Integer AActivePageIndex, bool AShowPreviewButton, bool AShowPrintButton, bool& APreviewClicked,
                   bool& APrintClicked);
  void DefinePrintStyles();
  // The style manager's styles that pass FilterStyle, as a menu under
  // ARootItem (the current one checked) with "Define Print Styles..." when
  // asked; a click makes the style current and runs page setup.
  void BuildPageSetupMenu(TComponent* ARootItem, void* AData, bool AIncludeDefineItem);
  bool ShowDateTimeFormatsDlg();
  bool ShowPageNumberFormatDlg();
  bool ShowTitlePropertiesDlg();
  bool CanChangeTitle();
  bool Print(bool AShowDialog, void* APrintDlgData = nullptr);
  void Preview(bool AModal = true);

  // The link's designer (the design window registered for its component's
  // class, else for its own): run on the link itself, the link put back
  // from a copy when it is cancelled without applying; whether it closed
  // with OK. False without a designer.
  bool RunDesigner();
  bool CanDesignReport();
  // The open designer while RunDesigner runs, else nil.
  TAbstractdxReportLinkDesignWindow* GetDesignWindow() const { return FDesignWindow; }
  // "Format Report" (the class's default) until one is given.
  AnsiString GetDesignerCaption();
  void SetDesignerCaption(const AnsiString& Value);
  Integer GetDesignerHelpContext() const { return FDesignerHelpContext; }
  void SetDesignerHelpContext(Integer Value) { FDesignerHelpContext = Value; }
  // The printer's current link when it is a composition holding this one.
  TdxCompositionReportLink* GetCurrentComposition() const;
  bool GetCompositionNumbersContinuously() override;
  // A caption nobody gave (or an empty one) takes the new name.
  void SetName(const AnsiString& NewName) override;

  TdxReportCells* GetReportCells() const { return FReportCells.get(); }
  // The render info and renderer, made on first use.
  TdxPSReportRenderInfo* GetRenderInfo();
  TdxPSReportRenderer* GetRenderer();
  TdxPrinterPage* GetPrinterPage() const { return FPrinterPage; }
  // The page every page-dependent calculation uses: the current print
  // style's page when the style manager has one, else the link's own.
  TdxPrinterPage* GetRealPrinterPage();
  bool GetActive() const { return FActive; }
  bool GetModified() const { return FModified; }
  Integer GetDataSource() const { return FDataSource; }
  TColor GetColor() const { return FColor; }
  TFont* GetFont() const { return FFont.get(); }
  TdxReportTitle* GetReportTitle() const { return FReportTitle.get(); }
  TdxPSReportDocument* GetReportDocument() const { return FReportDocument.get(); }
  AnsiString GetCaption() const;
  void SetCaption(const AnsiString& Value);
  TDateTime GetDateTime() const;
  void SetDateTime(TDateTime Value);
  TdxPSReportFontPool* GetFontPool() const {
    return FAggregatingLink ? FAggregatingLink->GetFontPool() : FFontPool.get();
  }
  TdxPSBackgroundBitmapPool* GetBackgroundBitmapPool() const { return FBackgroundBitmapPool.get(); }
  Integer AddFontToPool(TFont* AFont);
  // The header and footer switches and empty-page hiding are the current
  // composition's while it holds the link.
  bool GetShowPageHeader() override;
  void SetShowPageHeader(bool Value);
  bool GetShowPageFooter() override;
  void SetShowPageFooter(bool Value);
  bool GetShrinkToPageWidth() override { return FShrinkToPageWidth; }
  // The link's own setting (pagination hides only where the link can).
  bool GetHideEmptyPages() override;
  void SetHideEmptyPages(bool Value);
  void SetShrinkToPageWidth(bool Value);
  Integer GetStartPageIndex() const { return FStartPageIndex; }
  void SetStartPageIndex(Integer Value);
  Integer GetCurrentPage() const { return FCurrentPage; }
  void SetCurrentPage(Integer Value);
  TdxPrintStyleManager* GetStyleManager() const { return FStyleManager; }
  void SetStyleManager(TdxPrintStyleManager* Value);
  TdxAssignedFormatValues GetAssignedFormatValues() const { return FAssignedFormatValues; }
  // A format equal to the printer's default is not kept as the link's own.
  void SetAssignedFormatValues(TdxAssignedFormatValues Value);
  AnsiString GetDescription() const;
  void SetDescription(const AnsiString& Value);
  TdxReportTitleMode GetReportTitleMode() const;
  void SetReportTitleMode(TdxReportTitleMode Value);
  AnsiString GetReportTitleText() const;
  void SetReportTitleText(const AnsiString& Value);
  // The position in the printer's link list (-1 without a printer);
  // writes are clamped to the list. While a form description is read the
  // link has no printer yet: the position and IsCurrentLink wait until it
  // joins one.
  Integer GetIndex() const;
  void SetIndex(Integer Value);
  // Kept for whoever designs the form; the link itself does not read it.
  bool GetShowDesigner() const { return FShowDesigner; }
  void SetShowDesigner(bool Value) { FShowDesigner = Value; }
  Integer GetDateFormat();
  void SetDateFormat(Integer Value);
  Integer GetTimeFormat();
  void SetTimeFormat(Integer Value);
  TdxPageNumberFormat GetPageNumberFormat();
  void SetPageNumberFormat(TdxPageNumberFormat Value);
  bool GetIsCurrentLink() const;
  // Whether the link was created at design time ("BuiltInReportLink").
  bool GetBuiltInReportLink() const { return FBuiltInReportLink; }
  void SetIsCurrentLink(bool Value);
  bool IsPreviewing() const;
  bool CanRebuild(bool AWithPreview);
  // The container link that has taken this link's report into its own;
  // nil while the link prints on its own. A link aggregated into another
  // measures and breaks its report for it and shares its font pool.
  TBasedxReportLink* GetAggregatingLink() const { return FAggregatingLink; }
  // Refuses the link itself and a link aggregated (directly or not) into
  // this one, which would make a loop.
  void SetAggregatingLink(TBasedxReportLink* Value);
  bool IsAggregated() const { return FAggregatingLink != nullptr; }
  bool IsPainting() const { return FPainting; }
  void RecalculatePageLayout();
  void SetDataSource(Integer Value);
  bool HasCustomDrawPageHandler() const;
  bool IsHeaderFooterCustomDrawn(TCustomdxPageObject* APageObject) const;
  bool HasCustomDrawTitleHandler() const;

  // What pagination and the renderer read of the link (the answers of
  // the renderer's IdxPSReportRenderLink, which the link classes take on).
  TdxPSReportTitleInfo GetReportTitleInfo() override;
  bool HasCustomDrawPageHeaderFooter(bool AHeader) override;
  bool HasCustomDrawReportTitle() override { return HasCustomDrawTitleHandler(); }
  bool CanCustomDrawPage() override { return HasCustomDrawPageHandler(); }
  // The header and footer functions put in with this page's values.
  AnsiString ProcessHeaderFooterText(const AnsiString& AText, Integer APageNumber) override;

  // The link's own header or footer event after the printer's, with ANom
  // the units the page is drawn in.
  void DrawPageHeaderFooterAt(TCustomdxPageObject* APageObject, TCanvas* ACanvas, Integer APageIndex, TRect& ARect,
                              Integer ANom, bool& ADefaultDrawText, bool& ADefaultDrawBackground);
  static void InitializeDefaultFontOf(TFont* AFont);

  TdxCustomDrawReportLinkHFEvent OnCustomDrawPageHeader;
  TdxCustomDrawReportLinkHFEvent OnCustomDrawPageFooter;
  TdxCustomDrawReportLinkTitleEvent OnCustomDrawReportLinkTitle;
  TdxMeasureReportLinkTitleEvent OnMeasureReportLinkTitle;
  TdxFilterStyleEvent OnFilterStyle;
  TNotifyEvent OnChangeComponent;
  TNotifyEvent OnDataSourceChanged;
  TNotifyEvent OnDestroy;

protected:
  friend class TCustomdxComponentPrinter;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void BeforeDestruction() override;
  // A print style assigned from a link takes the link's page.
  void AssignTo(TPersistent* Dest) override;
  // In a form description a link is its printer's child.
  bool HasParent() override { return FComponentPrinter != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void DocumentChanged(TObject* Sender);
  bool IsDateFormatStored() const { return FAssignedFormatValues.Contains(fvDate); }
  bool IsTimeFormatStored() const { return FAssignedFormatValues.Contains(fvTime); }
  bool IsPageNumberFormatStored() const { return FAssignedFormatValues.Contains(fvPageNumber); }
  bool IsFontStoredConst() const { return const_cast<TBasedxReportLink*>(this)->IsFontStored(); }
  void PrintStyleClick(TObject* Sender);
  void DefinePrintStylesClick(TObject* /*Sender*/) { DefinePrintStyles(); }
  std::unique_ptr<TAbstractdxPSPageSetupMenuBuilder> FPageSetupMenuBuilder;
  // Hears page changes of the style manager's styles.
  std::unique_ptr<TdxPageParamsChangedSubscriber> FPageParamsSubscriber;
  void StylePageParamsChanged(TdxPrinterPage* APage, TBasedxPrintStyle* AStyle, Byte AUpdateCodes) {
    PageParamsChanged(APage, AStyle, AUpdateCodes);
  }
  // The renderer while a page is painted on ACanvas, else nil.
  TdxPSReportRenderer* PaintingRenderer(TCanvas* ACanvas);

  TComponent* FComponent = nullptr;                          // free-notified
  TCustomdxComponentPrinter* FComponentPrinter = nullptr;   // borrowed
  std::unique_ptr<TdxReportCells> FReportCells;
  std::unique_ptr<TdxPSReportRenderInfo> FRenderInfo;
  std::unique_ptr<TdxPSReportRenderer> FRenderer;
  std::unique_ptr<TdxPrinterPage> FOwnPrinterPage;  // the link's own TdxReportLinkPrinterPage
  TdxPrinterPage* FPrinterPage = nullptr;          // the page in use: the own one unless a descendant sets another
  std::unique_ptr<TdxReportTitle> FReportTitle;
  std::unique_ptr<TdxPSReportDocument> FReportDocument;
  std::unique_ptr<TdxPSReportFontPool> FFontPool;
  TBasedxReportLink* FAggregatingLink = nullptr;  // free-notified
  std::unique_ptr<TdxPSBackgroundBitmapPool> FBackgroundBitmapPool;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FDefaultFont;
  TdxPrintStyleManager* FStyleManager = nullptr;  // free-notified
  TAbstractdxReportLinkDesignWindow* FDesignWindow = nullptr;  // while RunDesigner runs
  AnsiString FDesignerCaption;
  bool FIsDesignerCaptionAssigned = false;
  bool FBuiltInReportLink = false;  // created at design time
  void FormatsChanged();
  TDateTime GetHFDateTime() const;
  Integer FDesignerHelpContext = 0;
  // The designer caption's assigned flag, so that an empty one stays empty.
  void DefineProperties(TFiler* Filer) override;
  bool IsDesignerCaptionStored() const { return FIsDesignerCaptionAssigned; }
  TColor FColor = clWhite;
  bool FActive = false;
  bool FModified = false;
  bool FPainting = false;
  bool FDestroying = false;
  bool FUseFooterBand = false;
  bool FUseHeaderBand = false;
  bool FShowPageHeader = true;
  bool FShowPageFooter = true;
  bool FShrinkToPageWidth = false;
  bool FHideEmptyPages = false;
  AnsiString FStorageName;
  std::unique_ptr<TMemoryStream> FStorageStream;
  std::unique_ptr<TdxReportTitle> FBackupTitle;
  std::unique_ptr<TdxPSReportDocument> FBackupDocument;
  bool FLoadingStored = false;
  bool FSavingStored = false;
  bool FFallingBack = false;
  // Reads the link's stored report; on failure puts back the pools, the
  // font, the title and the document and raises.
  void LoadStoredReport();
  bool FChangedFlag = true;
  bool FPendingActive = false;
  bool FShowDesigner = false;
  Integer FPendingIndex = -1;
  bool FPendingCurrent = false;
  // Applies the position and current state read before the link joined
  // its printer.
  void ApplyPendingPlace();
  Integer FDataSource = 0;  // 0 component, 1 stored report
  Integer FCurrentPage = 1;
  Integer FStartPageIndex = 1;
  TdxAssignedFormatValues FAssignedFormatValues;
  Integer FDateFormat = 0;
  Integer FTimeFormat = 0;
  TdxPageNumberFormat FPageNumberFormat = pnfNumeral;
};

// The link's own page: scaling as the link allows, and page changes passed
// on to the link.
class TdxReportLinkPrinterPage : public TdxPrinterPage {
  SX_CLASS(TdxReportLinkPrinterPage, TdxPrinterPage)
public:
  explicit TdxReportLinkPrinterPage(TBasedxReportLink* ALink) : TdxPrinterPage(ALink), FLink(ALink) {}
  bool SupportsScaling() override { return FLink ? FLink->SupportsScaling() : true; }
  void PageParamsChanged(Byte AKinds) override;
  TBasedxReportLink* GetReportLink() const { return FLink; }

private:
  TBasedxReportLink* FLink;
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
  // Puts ALink at ANewIndex (clamped to the list).
  void MoveLink(TBasedxReportLink* ALink, Integer ANewIndex);

  // Building (reached through a link's Active).
  void ActivateLink(TBasedxReportLink* ALink);
  void DeactivateLink(TBasedxReportLink* ALink);
  // Nested; nothing begins while the printer is being destroyed (see
  // TdxPSLongOperation for a balanced pair).
  void BeginLongOperation();
  void EndLongOperation();
  bool IsDestroying() const { return FDestroying; }
  bool IsRebuildNeeded(bool ABeforePrint);
  virtual void DoGenerateReportProgress(TBasedxReportLink* ALink, double APercentDone);

  // Preview, page setup, painting.
  void Preview(bool AModal = true, TBasedxReportLink* ALink = nullptr);
  bool PageSetup(TBasedxReportLink* ALink = nullptr);
  bool PageSetupEx(Integer AActivePageIndex, bool AShowPreviewButton, bool AShowPrintButton, bool& APreviewClicked,
                   bool& APrintClicked, TBasedxReportLink* ALink = nullptr);
  // Pictures of pages: APageIndexes {-1} is every page; AGraphicClass nil
  // is TMetafile. Each page is drawn on a metafile of the paper's size in
  // screen pixels (its background or white first), converted to the class
  // asked for and handed to ACallback.
  void ExportPagesToGraphics(const TIntegers& APageIndexes, TClass AGraphicClass, bool ADrawBackground,
                             const TdxExportPageCallback& ACallback, void* AData, void* AProgressData,
                             void* APrepareData, TBasedxReportLink* ALink = nullptr);
  bool IsPageSetupShown() const { return FPageSetupShown; }
  bool IsExplorerMode() const { return FExplorerMode; }
  // "Report Explorer" in explorer mode, else the preview options' caption;
  // a stored report shown adds " - " and its file name.
  AnsiString GetPreviewCaption();
  bool IsDefineStylesShown() const { return FDefineStylesShown; }
  virtual void DoPageSetup(TBasedxReportLink* ALink, bool ADone);
  void PaintPage(TCanvas* ACanvas, Integer APageIndex, const TRect& APageBounds, const TRect& AContentBounds,
                 TBasedxReportLink* ALink = nullptr);
  void PaintThumbnailPage(TCanvas* ACanvas, Integer APageIndex, const TRect& APageBounds,
                          const TRect& AContentBounds, TBasedxReportLink* ALink = nullptr);
  virtual void PaintPageOnPrinter(TBasedxReportLink* ALink, Integer APageIndex);
  TBasedxReportLink* GetLinkOrCurrent(TBasedxReportLink* ALink);
  bool IsPreviewShown() const;
  TBasedxPreviewWindow* GetPreviewWindow() const { return FPreviewWindow; }
  void DestroyPreviewWindow();
  // The preview window tells the printer it is going (from its BeforeDestruction).
  void PreviewWindowDestroying(TBasedxPreviewWindow* AWindow);
  void InsertAutoTextEntry(const AnsiString& AEntry);

  // Printing. Print answers whether anything was printed.
  bool Print(bool AShowDialog, void* APrintDlgData = nullptr, TBasedxReportLink* ALink = nullptr);
  bool PrintPages(const AnsiString& APages, Byte APageNums, Integer ACopies, bool ACollate,
                  TBasedxReportLink* ALink = nullptr);
  // 1-based page numbers; answers whether a job ran to its end.
  bool PrintPagesEx(const TIntegers& APageIndexes, Byte APageNums, Integer ACopies, bool ACollate,
                    TBasedxReportLink* ALink = nullptr);
  TIntegers BuildPrintPageList(TBasedxReportLink* ALink, const TIntegers& APageIndexes);
  // The dialog's defaults; the record's FileList is then the printer's to
  // free through FinalizePrintDlgData.
  virtual void InitializePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData);
  virtual void FinalizePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData);
  bool PrintDialog(TBasedxReportLink* ALink, TdxPrintDlgData& AData);
  // Every page of the report; answers whether anything was printed.
  bool PrintAll(Byte APageNums, Integer ACopies, bool ACollate, TBasedxReportLink* ALink = nullptr);
  // The print dialog's Page Setup button: page setup of the current link
  // with the preview button when APreviewRequested is given and the print
  // button when APrintRequested is; the requests are written back through
  // them. An open preview follows the new page.
  void PrintDialogPageSetup(TObject* Sender, bool& ADone, bool* APreviewRequested, bool* APrintRequested);
  bool IsPrintDialogShown() const { return FPrintDialogShown; }
  virtual void ShowPrintDeviceBusy();
  virtual void ShowPrintDeviceError();
  bool IsPrinting() const { return FPrinting; }
  bool IsBuilding() const { return FBuilding; }

  // The print dialog's file names for printing to a file.
  TStrings* GetPrintDialogFiles() const { return FPrintDialogFiles.get(); }
  // The hidden window that hears system setting changes (WM_WININICHANGE).
  HWND GetUtilityWindow() const { return FUtilityWindow; }
  // The report explorer (free-notified): when it unloads its item the
  // current link goes back to its component.
  TCustomdxPSExplorer* GetExplorer() const { return FExplorer; }
  void SetExplorer(TCustomdxPSExplorer* Value);
  // Taken only from a link class that can stand in for stored reports.
  TBasedxReportLink* GetExplorerStubLink() const { return FExplorerStubLink; }
  void SetExplorerStubLink(TBasedxReportLink* Value);
  // The explorer's notifier: ASender unloaded its item.
  void ExplorerItemDataUnloaded(TCustomdxPSExplorer* ASender);
  TdxPreviewOptions* GetPreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TdxPreviewOptions* Value) { FPreviewOptions->Assign(Value); }

  Integer GetDateFormat() const { return FDateFormat; }
  void SetDateFormat(Integer Value);
  Integer GetTimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(Integer Value);
  Integer GetLongOperationTime() const { return FLongOperationTime; }
  void SetLongOperationTime(Integer Value) { FLongOperationTime = std::max<Integer>(Value, 0); }

  // Asked by the run-time components provider: the printer's handler may
  // list the components itself (true when it did), and may rename or drop
  // each component the provider offers.
  virtual bool DoGetSupportedComponents(TStrings* AComponents);
  virtual bool DoFilterComponent(TComponent*& AComponent, AnsiString& ACaption, AnsiString& ADescription);

  // Hooks the links call while painting.
  void CustomDrawPage(TBasedxReportLink* ALink, TCanvas* ACanvas, Integer APageIndex, const TRect& ARect,
                      Integer ANom, Integer ADenom);
  void CustomDrawPageHeaderOrFooter(TBasedxReportLink* ALink, TCustomdxPageObject* APageObject, TCanvas* ACanvas,
                                    Integer APageIndex, TRect& ARect, Integer ANom, Integer ADenom,
                                    bool& ADefaultDrawText, bool& ADefaultDrawBackground);
  void CustomDrawReportTitle(TBasedxReportLink* ALink, TCanvas* ACanvas, const TRect& ARect, Integer ANom,
                             Integer ADenom, TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY,
                             TColor& AColor, TFont* AFont, bool& ADone);
  void MeasureReportTitle(TBasedxReportLink* ALink, Integer& AHeight);
  virtual void DoChangeComponent(TBasedxReportLink* ALink);

  TdxReportLinkNotifyEvent OnAddReportLink;
  TdxReportLinkNotifyEvent OnDeleteReportLink;
  TdxReportLinkNotifyEvent OnChangeComponent;
  TdxReportLinkNotifyEvent OnStartGenerateReport;
  TdxReportLinkNotifyEvent OnEndGenerateReport;
  TdxReportLinkNotifyEvent OnEndPrint;
  TdxPreviewEvent OnBeforePreview;
  TdxPreviewEvent OnAfterPreview;
  TNotifyEvent OnChangeCurrentLink;
  TdxGenerateReportProgressEvent OnGenerateReportProgress;
  TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, AnsiString& ATitle)> OnGetPrintTitle;
  TdxNewPageEvent OnNewPage;
  TdxStartPrintEvent OnStartPrint;
  TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, bool ADone)> OnPageSetup;
  TdxPrintDeviceProblemEvent OnPrintDeviceBusy;
  TdxPrintDeviceProblemEvent OnPrintDeviceError;
  TdxCustomDrawPageEvent OnCustomDrawPage;
  TdxCustomDrawPageHFEvent OnCustomDrawPageHeader;
  TdxCustomDrawPageHFEvent OnCustomDrawPageFooter;
  TdxCustomDrawReportTitleEvent OnCustomDrawReportTitle;
  TdxMeasureReportTitleEvent OnMeasureReportTitle;
  TdxOnFilterComponentEvent OnFilterComponent;
  TdxOnGetSupportedComponentsEvent OnGetSupportedComponents;
  TdxBeforeDesignReportEvent OnBeforeDesignReport;
  TdxDesignReportEvent OnDesignReport;
  TdxPrintDlgDataEvent OnInitializePrintDlgData;
  TdxPrintDlgDataEvent OnFinalizePrintDlgData;

  // The captions of the links AComposition could hold (no composition),
  // the links as objects; AExcludeAggregated leaves out those it holds.
  // Nothing for a composition of another printer.
  void GetPrinterLinkCaptions(TdxCompositionReportLink* AComposition, TStrings* AStrings, bool AExcludeAggregated);
  virtual void DoBeforeDesignReport(TBasedxReportLink* ALink, TAbstractdxReportLinkDesignWindow* AWindow);
  // After a designer closed; an OK with changes not applied rebuilds the
  // link unless the handler says it is not done.
  virtual void DoDesignReport(TBasedxReportLink* ALink, bool ADone);

  bool AbortBuilding = false;
  bool AbortPrinting = false;
  bool AutoUpdateDateTime = true;
  bool BeepAfterLongOperations = true;
  TdxPageNumberFormat PageNumberFormat = pnfNumeral;
  TdxCPOptions Options{cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint, cpoGenerateReportProgressEvent,
                       cpoShowHourGlass, cpoDropStorageModeAfterPreview};
  AnsiString PrintTitle;
  Integer Version = 0;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The links the form being written owns are written as the printer's.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  virtual void DoAddReportLink(TBasedxReportLink* ALink);
  virtual void DoDeleteReportLink(TBasedxReportLink* ALink);
  virtual void DoChangeCurrentLink();
  virtual void DoStartGenerateReport(TBasedxReportLink* ALink);
  virtual void DoEndGenerateReport(TBasedxReportLink* ALink);
  virtual void DoBeforePreview(TBasedxReportLink* ALink);
  virtual void DoAfterPreview(TBasedxReportLink* ALink);
  virtual void DoStartPrint(TBasedxReportLink* ALink, Integer APageCount);
  virtual void DoNewPage(TBasedxReportLink* ALink, Integer APageIndex);
  virtual void DoEndPrint(TBasedxReportLink* ALink);
  virtual void DoExportPrepareGraphic(TBasedxReportLink* /*ALink*/, TGraphic* /*AGraphic*/, void* /*AData*/) {}
  virtual void DoExportProgress(TBasedxReportLink* /*ALink*/, Integer /*APageCount*/, Integer /*AIndex*/,
                                Integer /*APageIndex*/, void* /*AData*/) {}
  virtual void DoPrintDeviceBusy();
  virtual void DoPrintDeviceError();
  virtual void DoInitializePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData);
  virtual void DoFinalizePrintDlgData(TBasedxReportLink* ALink, TdxPrintDlgData& AData);
  virtual AnsiString DoGetPrintTitle(TBasedxReportLink* ALink);
  virtual TBasedxPreviewWindow* CreatePreviewWindow();

private:
  friend class TBasedxReportLink;
  void CurrentLinkChanged();
  void PrepareLink(TBasedxReportLink* ALink);
  void UnprepareLink(TBasedxReportLink* ALink) { (void)ALink; FLinkPrepared = false; }
  // The link prepared (PrepareLink) for the guard's life, unprepared when
  // it ends, also on an exception.
  class TLinkPreparation {
  public:
    TLinkPreparation(TCustomdxComponentPrinter* APrinter, TBasedxReportLink* ALink)
        : FPrinter(APrinter), FLink(ALink) {
      FPrinter->PrepareLink(FLink);
    }
    ~TLinkPreparation() { FPrinter->UnprepareLink(FLink); }
    TLinkPreparation(const TLinkPreparation&) = delete;
    TLinkPreparation& operator=(const TLinkPreparation&) = delete;

  private:
    TCustomdxComponentPrinter* FPrinter;
    TBasedxReportLink* FLink;
  };
  void PrintOneSheet(TBasedxReportLink* ALink, Integer APageIndex, Integer& ASheet);
  std::vector<TBasedxReportLink*> FLinks;  // not owned
  TBasedxReportLink* FCurrentLink = nullptr;
  TBasedxPreviewWindow* FPreviewWindow = nullptr;  // owned while open
  TCustomdxPSExplorer* FExplorer = nullptr;        // free-notified
  TBasedxReportLink* FExplorerStubLink = nullptr;  // free-notified
  std::unique_ptr<TObject> FExplorerNotifier;      // made with the first explorer
  // A preview's build with an explorer: a failure from the explorer's
  // loaded report is told through the explorer; answers whether the
  // preview goes on.
  bool RebuildForExplorer(TBasedxReportLink* ALink);
  bool FBuilding = false;
  bool FPreviewShown = false;
  bool FModalPreview = false;
  bool FPrinting = false;
  bool FLinkPrepared = false;
  bool FWholeReport = false;
  bool FPrintToFile = false;
  bool FPrintDialogShown = false;
  bool FPageSetupShown = false;
  bool FDefineStylesShown = false;
  bool FExplorerMode = false;  // set while the report explorer drives the preview
  bool FDestroying = false;
  Integer FLongOperationDepth = 0;
  DWORD FLongOperationStart = 0;
  Integer FRememberedPreviewPage = -1;
  Integer FDateFormat = 0;
  Integer FTimeFormat = 0;
  Integer FLongOperationTime = 5000;
  std::unique_ptr<TdxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TStringList> FPrintDialogFiles;
  HWND FUtilityWindow = nullptr;
  void UtilityWndProc(TMessage& Message);
  // Hears AutoText entries chosen in a style manager's menus.
  std::unique_ptr<TdxHFTextEntryChooseSubscriber> FAutoTextSubscriber;
  void AutoTextEntryChosen(TObject* Sender, const AnsiString& AEntry);
};

// A long operation of a printer (none without one, or while it is being
// destroyed) from construction to destruction, also when the work in
// between throws.
class TdxPSLongOperation {
public:
  explicit TdxPSLongOperation(TCustomdxComponentPrinter* APrinter)
      : FPrinter(APrinter && !APrinter->IsDestroying() ? APrinter : nullptr) {
    if (FPrinter) FPrinter->BeginLongOperation();
  }
  ~TdxPSLongOperation() {
    if (FPrinter) FPrinter->EndLongOperation();
  }
  TdxPSLongOperation(const TdxPSLongOperation&) = delete;
  TdxPSLongOperation& operator=(const TdxPSLongOperation&) = delete;

private:
  TCustomdxComponentPrinter* FPrinter;
};

class TdxComponentPrinter : public TCustomdxComponentPrinter {
  SX_CLASS(TdxComponentPrinter, TCustomdxComponentPrinter)
public:
  explicit TdxComponentPrinter(TComponent* AOwner) : TCustomdxComponentPrinter(AOwner) {}
  ~TdxComponentPrinter() override;
  static void Published(TPublished<TdxComponentPrinter>& P);
  // The four format settings and the print dialog's file names under the
  // printing system's registry root; nothing at all while the root is
  // empty. Registry errors are ignored in both directions.
  void LoadFromRegistry(const AnsiString& APath);
  void SaveToRegistry(const AnsiString& APath);
  // Format (the pattern with the page index) unless OnExportGetPageFileName names the file.
  AnsiString DoExportGetPageFileName(const AnsiString& APattern, Integer AIndex, Integer APageIndex);
  bool OverWriteExistingFiles = false;
  // Whether the customize dialog shows the components' descriptions.
  TdxCPCustomizeDlgOptions CustomizeDlgOptions{cdoShowDescription};
  TdxExportGetPageFileNameEvent OnExportGetPageFileName;
  TdxExportPrepareGraphicEvent OnExportPrepareGraphic;
  TdxExportProgressEvent OnExportProgress;

protected:
  void Loaded() override;
  void DoExportPrepareGraphic(TBasedxReportLink* ALink, TGraphic* AGraphic, void* AData) override;
  void DoExportProgress(TBasedxReportLink* ALink, Integer APageCount, Integer AIndex, Integer APageIndex,
                        void* AData) override;
};

// --- the standard print style ---

// The style the printing system makes by default: its page footer shows
// the page number in the centre and the date on the right from the start,
// and it tells its owner around generating and printing.
class TdxPSPrintStyle : public TBasedxPrintStyle {
  SX_CLASS(TdxPSPrintStyle, TBasedxPrintStyle)
public:
  explicit TdxPSPrintStyle(TComponent* AOwner);
  static void Published(TPublished<TdxPSPrintStyle>& P);
  void LoadDefaultStyleGlyph(TBitmap* ABitmap) override;
  AnsiString GetDefaultPageFooterText(Integer ATitlePart) override;
  AnsiString GetDefaultStyleCaption() override;
  virtual void InitializePageFooter();
  virtual void AfterGenerating();
  virtual void BeforeGenerating();

  TNotifyEvent OnAfterGenerating;
  TNotifyEvent OnAfterPrinting;
  TNotifyEvent OnBeforeGenerating;
  TNotifyEvent OnBeforePrinting;

protected:
  void DoAfterPrinting() override;
  void DoBeforePrinting() override;
};

void dxPSStdStyleInitialize();
void dxPSStdStyleFinalize();
