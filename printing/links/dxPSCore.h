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
  virtual void SetComponent(TComponent* Value);
  TCustomdxComponentPrinter* GetComponentPrinter() const { return FComponentPrinter; }
  void SetComponentPrinter(TCustomdxComponentPrinter* Value);

  // Class-level: the registry maps AClass to exactly ALinkClass.
  static bool SupportsComponentClass(TClass ALinkClass, TClass AClass);
  // Class-level: AComponent is given and its class is supported.
  static bool SupportsComponent(TClass ALinkClass, TComponent* AComponent);

  // Virtual operations in slot order (FIXME: each with its own issue).
  virtual void PaintPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                         Integer AContinuousPageIndex, Integer AZoomFactor);
  virtual TdxPSReportRenderInfo* CreateRenderInfo();
  virtual TClass GetRenderInfoClass();
  virtual TdxPSReportRenderer* CreateRenderer();
  virtual TClass GetRendererClass();
  virtual void InitializeDefaultFont(TFont* AFont);
  virtual void UpdateHFDateTime();
  virtual TdxReportCells* CreateReportCells();
  virtual TClass GetReportCellsClass();
  virtual bool SupportsContinuousPageIndexes() { return false; }
  virtual bool GetImageListDrawFlag() { return true; }
  virtual bool GetContinuousPageIndexes() { return false; }
  virtual bool CanHideEmptyPages() { return false; }
  virtual Integer GetRealScaleFactor();
  virtual Integer GetReportHeight();
  virtual Integer GetReportWidth();
  virtual void SetActive(bool Value);
  virtual void SetModified(bool AValue);
  virtual void ConstructReport(TdxReportCells* ACells);
  virtual void ConvertCoords();
  virtual void RebuildReport();
  virtual void ClearReport();
  virtual Integer GetPageCount();
  virtual bool UsesHardBreaks() { return false; }
  virtual Integer GetVisiblePageCount();
  virtual void Rebuild();
  virtual void RestoreDefaults();
  virtual void RestoreFromOriginal();
  virtual bool CanShowPageHeaderFooter() { return true; }
  virtual void GetBreakCandidates(TdxReportCells* ACells, TIntegers& AHorzList, TIntegers& AVertList);
  virtual void PageParamsChanged(TdxPrinterPage* APage, TBasedxPrintStyle* AStyle, Byte AKinds);

  void RebuildReportWithPreview();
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
