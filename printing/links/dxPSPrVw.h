// dxPSPrVw.h — TBasedxPreviewWindow, the preview window as the component
// printer sees it: the abstract interface that subsystem 7's windows
// implement (the bar-based and the standard preview window). The printer
// creates the class registered last (CurrentPreviewWindowClass), binds it
// with SetComponentPrinter and shows it.
//
// Ownership: the component printer owns the open window.
// State: declared in slot order. Operations the interface leaves to each
// window raise EAbstractError here. A stored report dropped on the window
// comes through GetDropTarget, which the window class registers.
#pragma once
#include <memory>
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/ole/OleApi.h"
#include "printing/core/dxBase.h"
#include "printing/core/dxPSForm.h"

class TCustomdxComponentPrinter;
class TdxBackground;
class TBasedxPreviewWindow;

SX_ENUM(TdxPreviewEnableOption, peoCanChangeMargins, peoHelp, peoPageBackground, peoPageSetup, peoPreferences,
        peoPrint, peoReportDesign)
using TdxPreviewEnableOptions = TSet<TdxPreviewEnableOption>;
SX_ENUM(TdxPreviewVisibleOption, pvoHelp, pvoPageBackground, pvoPageSetup, pvoPreferences, pvoPrint,
        pvoReportDesign, pvoPrintStyles, pvoReportFileOperations, pvoPageMargins)
using TdxPreviewVisibleOptions = TSet<TdxPreviewVisibleOption>;

// The page numbers the printer draws on thumbnails, and their font.
class TdxComponentPrinterThumbnailsOptions : public TPersistent {
  SX_CLASS(TdxComponentPrinterThumbnailsOptions, TPersistent)
public:
  TdxComponentPrinterThumbnailsOptions();
  ~TdxComponentPrinterThumbnailsOptions() override;
  static void Published(TPublished<TdxComponentPrinterThumbnailsOptions>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults();

  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const;
  bool GetShowPageNumbers() const { return FShowPageNumbers; }
  void SetShowPageNumbers(bool Value) { FShowPageNumbers = Value; }
  static void InitializeDefaultFont(TFont* AFont);

private:
  std::unique_ptr<TFont> FFont;
  bool FShowPageNumbers = true;
};

// How the printer's preview window opens: which commands it enables and
// shows, its caption, icon and bounds (each a default until assigned), its
// zoom memory, explorer and window state. Changes reach an open preview.
// Beside its published properties it stores "PreviewBoundsRect" (16 bytes:
// left, top, right, bottom, little-endian) and the "IsCaptionAssigned" and
// "IsIconAssigned" flags, so that an assigned empty text or icon survives.
class TdxPreviewOptions : public TdxBaseObject {
  SX_CLASS(TdxPreviewOptions, TdxBaseObject)
public:
  explicit TdxPreviewOptions(TCustomdxComponentPrinter* APrinter = nullptr);
  ~TdxPreviewOptions() override;
  static void Published(TPublished<TdxPreviewOptions>& P);

  TdxPreviewEnableOptions GetEnableOptions() const { return FEnableOptions; }
  void SetEnableOptions(TdxPreviewEnableOptions Value);
  TdxPreviewVisibleOptions GetVisibleOptions() const { return FVisibleOptions; }
  void SetVisibleOptions(TdxPreviewVisibleOptions Value);
  AnsiString GetCaption() const;
  void SetCaption(const AnsiString& Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool IsCaptionStored() const;
  // The stored icon while assigned (or while the printer loads, so that a
  // stored icon is read into it), else the default icon.
  TIcon* GetIcon();
  void SetIcon(TIcon* Value);
  bool IsIconAssigned() const { return FIsIconAssigned; }
  bool IsIconStored() const;
  // The stored bounds when assigned, else the desktop's work area.
  TRect GetBoundsRect() const;
  void SetBoundsRect(const TRect& Value);
  bool IsBoundsAssigned() const { return FIsBoundsAssigned; }
  Integer GetLeft() const { return GetBoundsRect().Left; }
  Integer GetTop() const { return GetBoundsRect().Top; }
  Integer GetWidth() const { return GetBoundsRect().Width(); }
  Integer GetHeight() const { return GetBoundsRect().Height(); }
  void SetLeft(Integer Value);
  void SetTop(Integer Value);
  void SetWidth(Integer Value);
  void SetHeight(Integer Value);
  bool GetShowExplorer() const { return FShowExplorer; }
  void SetShowExplorer(bool Value);
  Integer GetHelpContext() const { return HelpContext; }
  void SetHelpContext(Integer Value);
  // Kept in the printing system's settings.
  AnsiString GetHelpFile() const;
  void SetHelpFile(const AnsiString& Value);
  AnsiString GetRegistryPath() const;
  void SetRegistryPath(const AnsiString& Value);
  bool GetSavePosition() const { return SavePosition; }
  void SetSavePosition(bool Value) { SavePosition = Value; }
  bool GetSaveZoomPosition() const { return SaveZoomPosition; }
  void SetSaveZoomPosition(bool Value) { SaveZoomPosition = Value; }
  TWindowState GetWindowState() const { return WindowState; }
  void SetWindowState(TWindowState Value);
  TdxComponentPrinterThumbnailsOptions* GetThumbnailsOptions() const { return FThumbnailsOptions.get(); }
  void SetThumbnailsOptions(TdxComponentPrinterThumbnailsOptions* Value) { FThumbnailsOptions->Assign(Value); }
  void RestoreOptionDefaults();
  void Assign(TPersistent* Source) override;

  Integer HelpContext = 0;
  bool SavePosition = true;
  bool SaveZoomPosition = true;
  TWindowState WindowState = wsNormal;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  TBasedxPreviewWindow* OpenPreview() const;
  void IconChanged(TObject* Sender);
  TCustomdxComponentPrinter* FPrinter;
  TdxPreviewEnableOptions FEnableOptions{peoCanChangeMargins, peoPageBackground, peoPageSetup, peoPreferences,
                                         peoPrint, peoReportDesign};
  TdxPreviewVisibleOptions FVisibleOptions{pvoPageBackground, pvoPageSetup, pvoPreferences, pvoPrint,
                                           pvoReportDesign, pvoPrintStyles, pvoReportFileOperations,
                                           pvoPageMargins};
  AnsiString FCaption;
  bool FIsCaptionAssigned = false;
  std::unique_ptr<TIcon> FIcon;
  std::unique_ptr<TIcon> FDefaultIcon;  // made on first request
  bool FIsIconAssigned = false;
  TRect FBounds{};
  bool FIsBoundsAssigned = false;
  bool FShowExplorer = false;
  std::unique_ptr<TdxComponentPrinterThumbnailsOptions> FThumbnailsOptions;
};

class TBasedxPreviewWindow : public TCustomdxPSForm {
  SX_CLASS(TBasedxPreviewWindow, TCustomdxPSForm)
public:
  explicit TBasedxPreviewWindow(TComponent* AOwner) : TCustomdxPSForm(AOwner) {}

  virtual void AddExplorerContextCommand(TObject* /*ACommand*/) {}
  virtual void UpdateExplorerContextCommands() {}
  virtual Integer GetSelPageIndex() { dxAbstractError(); }
  virtual TdxBackground* GetPageBackground() { dxAbstractError(); }
  virtual TCustomdxComponentPrinter* GetComponentPrinter() { dxAbstractError(); }
  virtual TObject* GetExplorerTree() { return nullptr; }
  virtual Integer GetHFTextPartIndex() { return 0; }
  virtual Integer GetPageCount() { dxAbstractError(); }
  virtual TdxPreviewEnableOptions GetEnableOptions() { dxAbstractError(); }
  virtual TdxPreviewVisibleOptions GetVisibleOptions() { dxAbstractError(); }
  virtual bool GetSaveZoomPosition() { dxAbstractError(); }
  virtual bool GetShowExplorer() { return false; }
  virtual bool GetShowThumbnails() { return false; }
  virtual Integer GetHFEditMode() { return 0; }
  virtual Integer GetThumbnailsSize() { dxAbstractError(); }
  virtual TPoint GetZoomedPageSize() { dxAbstractError(); }
  virtual Integer GetZoomFactor() { dxAbstractError(); }
  virtual void SetSelPageIndex(Integer) { dxAbstractError(); }
  virtual void SetPageBackground(TdxBackground*) { dxAbstractError(); }
  virtual void SetComponentPrinter(TCustomdxComponentPrinter*) { dxAbstractError(); }
  virtual void SetHFTextPartIndex(Integer) { dxAbstractError(); }
  virtual void SetPageCount(Integer) { dxAbstractError(); }
  virtual void SetEnableOptions(TdxPreviewEnableOptions) { dxAbstractError(); }
  virtual void SetVisibleOptions(TdxPreviewVisibleOptions) { dxAbstractError(); }
  virtual void SetSaveZoomPosition(bool) { dxAbstractError(); }
  virtual void SetShowExplorer(bool) {}
  virtual void SetShowThumbnails(bool) {}
  virtual void SetHFEditMode(Integer) { dxAbstractError(); }
  virtual void SetThumbnailsSize(Integer) { dxAbstractError(); }
  virtual void SetZoomFactor(Integer) { dxAbstractError(); }
  virtual void BeginUpdate() {}
  virtual void CancelUpdate() {}
  virtual void EndUpdate() {}
  virtual bool IsUpdateLocked() { return false; }
  virtual TBasedxPreviewWindow* InitContent() { return this; }
  virtual void PaintPage(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, Integer APageIndex);
  virtual void PaintThumbnailPage(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, Integer APageIndex);
  virtual bool HasDroppedFileName() { return !FDroppedFileName.empty(); }
  virtual bool CanLoadDroppedFile();
  virtual void LoadDroppedFile();
  virtual void GoToFirstPage() { dxAbstractError(); }
  virtual void GoToLastPage() { dxAbstractError(); }
  virtual void GoToNextPage() { dxAbstractError(); }
  virtual void GoToPrevPage() { dxAbstractError(); }
  virtual void UpdatePageSize() {}
  virtual void InvalidatePages() {}
  virtual void InvalidatePage(Integer /*APageIndex*/) {}
  virtual void InvalidateAllPages() {}
  virtual void InvalidatePagesContent() {}
  virtual void InvalidatePagesHeaderContent() {}
  virtual void InvalidatePagesFooterContent() {}
  virtual void RebuildReport();
  virtual void UpdateControls();
  // The printer's current link, nil without a printer.
  class TBasedxReportLink* GetReportLink();

  // What takes a stored report dropped on the window: a window class
  // registers it for its window (RegisterDragDrop). It lives while the
  // window holds it and answers nothing once the window is gone.
  IDropTarget* GetDropTarget();
  AnsiString GetDroppedFileName() const { return FDroppedFileName; }

protected:
  friend class TCustomdxComponentPrinter;
  friend class TdxPreviewWindowDropTarget;
  // The printer hears of the window's end (it clears its preview state and
  // fires its after-preview event).
  void BeforeDestruction() override;
  AnsiString FDroppedFileName;
  TCustomdxComponentPrinter* FPrinterToTell = nullptr;
  TIntfPtr<IDropTarget> FDropTarget;
};
