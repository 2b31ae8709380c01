// dxPrnDev.h — TdxPrintDevice, the printing system's one gateway to the
// print spooler and the printer driver: the installed printers, the
// selected printer's device mode and context, its papers and bins, page
// settings, and print jobs.
//
// Ownership: the device owns its printer list, names, device-mode block,
// spooler handle, context and canvas. One device per process (PrintDevice),
// freed when the printing system stops.
//
// Errors are EdxPrintDevice with the printing system's texts. A spooler
// that fails while a printer is selected leaves the device without one
// (nothing raised); a failed StartDocA is only BeginDoc's result.
//
// Driver data is outside data: paper and bin names are read from their
// fixed-size slots at most a slot long (a full slot has no terminator), and
// a driver whose paper lists fail, or are empty, gives the one custom paper.
#pragma once
#include <memory>
#include <vector>
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Printers.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PrintTypes.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSGlbl.h"

SX_DECLARE_EXCEPTION(EdxPrintDevice, Exception);

// The class library's orientation: one type for the printer and the device.
using TdxPrinterOrientation = TPrinterOrientation;

class TdxPrintDevice;

// A paper of the selected printer, as its driver lists it.
class TdxPaperInfo : public TObject {
  SX_CLASS(TdxPaperInfo, TObject)
public:
  Integer DMPaper = 0;   // DMPAPER_*; 256 and up are custom sizes
  AnsiString Name;
  TPoint Size{};         // tenths of a millimetre
  TdxPrintDevice* Owner = nullptr;

  // 0 the width, 1 the height.
  Integer GetExtent(Integer Index) const { return Index == 0 ? Size.X : Size.Y; }
  // Only custom papers change; the device's DEVMODE follows.
  void SetExtent(Integer Index, Integer Value);
};

// One entry of the printer list.
class TdxPrintDeviceInfo : public TObject {
  SX_CLASS(TdxPrintDeviceInfo, TObject)
public:
  AnsiString Device, Driver, Port;
  bool IsDefault = false;
  bool IsNetwork = false;
};

// The device's canvas: only draws while a job runs, and its font follows
// the printer's resolution.
class TdxPrintDeviceCanvas : public TCanvas {
  SX_CLASS(TdxPrintDeviceCanvas, TCanvas)
public:
  explicit TdxPrintDeviceCanvas(TdxPrintDevice* ADevice) : FDevice(ADevice) {}
  void UpdateFont();
  TdxPrintDevice* GetDevice() const { return FDevice; }

protected:
  void CreateHandle() override;
  void Changing() override;

private:
  TdxPrintDevice* FDevice;
};

using TdxPrintDeviceEvent = TEvent<void(TdxPrintDevice* Sender)>;

class TdxPrintDevice : public TObject {
  SX_CLASS(TdxPrintDevice, TObject)
public:
  // The index before the default printer has been looked up.
  static constexpr Integer UnresolvedIndex = Integer(0x80000001);

  TdxPrintDevice();
  ~TdxPrintDevice() override;

  // --- printers ------------------------------------------------------------------
  TStrings* GetPrinters();
  Integer GetPrinterCount() const;             // without building the list
  TdxPrintDeviceInfo* GetPrinterInfo(Integer Index) const;
  Integer FindPrinterIndex(const AnsiString& ADevice, const AnsiString& APort);
  Integer GetPrinterIndex();
  void SetPrinterIndex(Integer Value);
  void SelectDefaultPrinter();
  void Refresh();
  bool IsDefault() { return GetPrinterIndex() >= 0 && GetPrinterInfo(GetPrinterIndex())->IsDefault; }

  // --- the selected printer ------------------------------------------------------------
  AnsiString GetDeviceName();
  AnsiString GetDriverName();
  AnsiString GetPort();
  DEVMODEA* GetDeviceMode();
  HGLOBAL GetDeviceModeHandle();
  HANDLE GetPrinterHandle() const { return FPrinterHandle; }
  Integer GetCopies();
  bool GetCollate();
  Integer GetMaxCopies() const { return FMaxCopies; }
  // 0 the width, 1 the height, tenths of a millimetre.
  Integer GetMaxExtent(Integer Index);
  Integer GetMinExtent(Integer Index);
  // 0 horizontal, 1 vertical, device pixels.
  Integer GetPhysicalOffset(Integer Index);
  HDC GetHandle();
  Integer GetPageWidth();
  Integer GetPageHeight();
  TCanvas* GetCanvas();
  // 0 none, 1 an information context, 2 a device context.
  Integer GetState() const { return FState; }
  bool GetDevModeChanged() const { return FDevModeChanged; }

  // --- papers and bins ---------------------------------------------------------------------
  TStrings* GetPapers();
  Integer GetPaperCount() const;
  TdxPaperInfo* GetPaperInfo(Integer Index);
  Integer GetPaperIndex();
  Integer FindPaperIndex(Integer ADMPaper);
  Integer FindPaperIndexBySize(Integer AWidth, Integer AHeight);
  void SetPaperIndex(Integer Value);
  bool SelectPaperByDMPaper(Integer ADMPaper);
  bool SelectPaperBySize(Integer& AWidth, Integer& AHeight);
  void SetCustomPaperSize(Integer& AWidth, Integer& AHeight);
  bool IsEnvelopePaper(Integer Index);
  TStrings* GetBins();
  Integer GetBinCount() const;
  Integer FindBinIndex(Integer ABinNumber);
  Integer GetBinIndex();
  void SetBinIndex(Integer Value);
  bool SelectBinByNumber(Integer ABinNumber);
  bool IsAutoSelectBin(Integer Index);

  // --- page settings (into the DEVMODE) ---------------------------------------------------
  TdxPrinterOrientation GetOrientation();
  void SetOrientation(TdxPrinterOrientation Value);
  void SetCopies(Integer Value);
  void SetCollate(bool Value);
  bool GetColor();
  void SetColor(bool Value);
  bool SupportsDuplex();
  Integer GetDuplex();            // 0 simplex, 1 vertical, 2 horizontal
  void SetDuplex(Integer Value);
  // Applies DEVMODE changes to the context (ResetDCA) when any are pending
  // or AForce is set.
  void ApplyDevModeChanges(bool AForce = false);

  // --- jobs ---------------------------------------------------------------------------------------
  // StartDocA's result (> 0 started).
  Integer BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool GetPrinting() const { return FPrinting; }
  bool GetAborted() const { return FAborted; }
  Integer GetPageNumber() const { return FPageNumber; }
  HWND GetWindowHandle() const { return FWindow; }

  AnsiString Title;
  AnsiString FileName;  // empty: print to the printer
  bool AutoRefresh = false;
  bool KeepSettings = true;
  TdxPrintDeviceEvent OnNewPage;
  TdxPrintDeviceEvent OnPrinterChanged;
  TdxPrintDeviceEvent OnRefresh;

private:
  friend class TdxPrintDeviceCanvas;
  struct TSaved;
  void CheckPrinting(bool AValue) const;
  void BuildPrinters();
  void FreePrinters();
  void SetPrinter(Integer Index);
  void ReleasePrinter();
  bool LoadPrinter(Integer Index);
  void NormalizeExtents();
  void RestoreSettings(const DEVMODEA& ASaved, const TPoint* APaperSize);
  void BuildPapers();
  void BuildBins();
  void SetState(Integer ANewState);
  bool HasDevMode();
  void WndProc(TMessage& Message);
  void ProcessPendingMessages();

  std::unique_ptr<TStringList> FPrinters;
  std::vector<std::unique_ptr<TdxPrintDeviceInfo>> FPrinterInfos;
  Integer FPrinterIndex = UnresolvedIndex;
  AnsiString FDevice, FDriver, FPort;
  HANDLE FPrinterHandle = nullptr;
  HGLOBAL FDevModeHandle = nullptr;
  DEVMODEA* FDevMode = nullptr;
  bool FDevModeChanged = false;
  Integer FState = 0;
  HDC FDC = nullptr;
  std::unique_ptr<TdxPrintDeviceCanvas> FCanvas;
  bool FPrinting = false;
  bool FAborted = false;
  Integer FPageNumber = 0;
  Integer FMaxCopies = 0;
  DWORD FMaxExtent = 0;
  DWORD FMinExtent = 0;
  std::unique_ptr<TStringList> FPapers;
  std::vector<std::unique_ptr<TdxPaperInfo>> FPaperInfos;
  std::unique_ptr<TStringList> FBins;
  HWND FWindow = nullptr;
  bool FRefreshPending = false;
};

// Created on first use, freed when the printing system stops.
TdxPrintDevice* PrintDevice();
void FreePrintDevice();
bool PrintDeviceExists();
bool IsPrinterAvailable(bool RaiseErrors);
AnsiString GetDefaultPrinterName();
// The paper kind of new pages: the default printer's, else the locale's
// LOCALE_IPAPERSIZE. Worked out once; tests forget it to ask again.
Integer GetDefaultPaperKind();
void ResetDefaultPaperKind();
bool ConnectToNetworkPrinter(HWND AParentWindow);
bool ShowPrinterProperties(HWND AParentWindow);
void FillPrinterNames(TStrings* AStrings);
class TCustomImageList;
void DrawImageListItem(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, Integer AImageIndex,
                       TCustomImageList* AImages);

// The driver's capability query the device asks. A test may stand in for a
// driver (names that fill their slots, items that fail); returns the
// previous one, nil meaning the spooler's own.
using TdxDeviceCapabilitiesProc = int (*)(const char* Device, const char* Port, WORD Capability, char* Output,
                                          const DEVMODEA* DevMode);
TdxDeviceCapabilitiesProc SetDeviceCapabilitiesProc(TdxDeviceCapabilitiesProc AProc);
