// dxPrnDev.h — TdxPrintDevice, the printing system's one gateway to the
// print spooler and the printer driver: the installed printers, the
// selected printer's device mode and context, its papers and bins, page
// settings, and print jobs.
//
// The platform calls it will make (the spooler layer provides them):
// EnumPrintersA, GetDefaultPrinterA, OpenPrinterA/ClosePrinter, GetPrinterA,
// DocumentPropertiesA, DeviceCapabilitiesA (DC_PAPERS, DC_PAPERNAMES,
// DC_PAPERSIZE, DC_BINS, DC_BINNAMES, DC_COPIES, DC_DUPLEX, DC_MAXEXTENT,
// DC_MINEXTENT), CreateICA/CreateDCA/ResetDCA/DeleteDC, GetDeviceCaps,
// StartDocA/StartPage/EndPage/EndDoc/AbortDoc, SetAbortProc,
// ConnectToPrinterDlg, GlobalAlloc/GlobalLock/GlobalUnlock/GlobalFree.
//
// Ownership: the device owns its printer list, names, device-mode block,
// spooler handle, context and canvas. One device per process (PrintDevice).
// State: declared; FIXME bodies raise ENotImplemented until the printer
// device issue builds them.
#pragma once
#include "platform/forms/Printers.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSGlbl.h"

SX_DECLARE_EXCEPTION(EdxPrintDevice, Exception);

// The class library's orientation: one type for the printer and the device.
using TdxPrinterOrientation = TPrinterOrientation;

class TdxPrintDevice;

class TdxPaperInfo : public TObject {
public:
  Integer DMPaper = 0;
  AnsiString Name;
  TPoint Size{};  // tenths of a millimetre
  TdxPrintDevice* Owner = nullptr;
};

class TdxPrintDeviceInfo : public TObject {
public:
  AnsiString Device, Driver, Port;
  bool IsDefault = false;
  bool IsNetwork = false;
};

class TdxPrintDevice : public TObject {
public:
  TdxPrintDevice();
  ~TdxPrintDevice() override;

  TStrings* GetPrinters();
  Integer GetPrinterCount() const;
  Integer FindPrinterIndex(const AnsiString& ADevice, const AnsiString& APort);
  Integer GetPrinterIndex();
  void SetPrinterIndex(Integer Value);
  void SelectDefaultPrinter();
  void Refresh();
  AnsiString GetDeviceName();
  AnsiString GetPort();
  HDC GetHandle();
  Integer GetPageWidth();
  Integer GetPageHeight();
  TCanvas* GetCanvas();
  TStrings* GetPapers();
  Integer GetPaperIndex();
  void SetPaperIndex(Integer Value);
  bool SelectPaperByDMPaper(Integer ADMPaper);
  TStrings* GetBins();
  void SetOrientation(TdxPrinterOrientation Value);
  void SetCopies(Integer Value);
  void SetCollate(bool Value);
  Integer BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();

  AnsiString Title;
  AnsiString FileName;  // empty: print to the printer
  bool AutoRefresh = false;
  bool KeepSettings = true;
};

// Created on first use, freed when the printing system stops.
TdxPrintDevice* PrintDevice();
void FreePrintDevice();
bool IsPrinterAvailable(bool RaiseErrors);
AnsiString GetDefaultPrinterName();
