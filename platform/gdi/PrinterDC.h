// PrinterDC.h — printer device contexts and print jobs at the GDI level.
//
// What a printer DC is: a DC that answers GetDeviceCaps as the printer does
// (DT_RASPRINTER, its resolution, printable area and offsets; fonts are the
// screen's, realized at the printer's resolution) and records everything
// drawn on a page as an enhanced metafile. It draws no pixels. Between
// StartDocA and EndDoc it owns one TPrintJob; each EndPage hands the page's
// metafile to the job, EndDoc asks the job to finish and AbortDoc drops it.
//
// Who knows printers: the spooler (platform/win/Spooler.h) installs a
// TPrinterDriverMaker here. CreateDCA/CreateICA with any device but
// "DISPLAY" ask it for the device's TPrinterDriver; without a maker, or for a
// device it does not know, they fail. An information context (CreateICA)
// answers the same caps and measures text but cannot start a job.
//
// Errors: the calls keep Win32's contract (failure in the return value). The
// error code itself is set by the driver and job, which live in the window
// layer that owns SetLastError.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <vector>
#include "platform/gdi/DcObject.h"
#include "platform/gdi/PrintTypes.h"

// One printed page as the job receives it.
struct TPrintedPage {
  std::span<const Byte> Emf;       // drawn in device pixels of the printable area
  TDeviceCaps Caps;                // the page's device: size, resolution, offsets
  const DEVMODEA* DevMode = nullptr;   // the settings it was printed with
};

// One document being printed. Owned by the printer DC from StartDocA until
// EndDoc or AbortDoc; destroying an unfinished job abandons it and must leave
// nothing behind (no file, no queued job).
class TPrintJob {
public:
  virtual ~TPrintJob() = default;
  // False stops the job (EndPage then fails); the job has set the error.
  virtual bool AddPage(const TPrintedPage& Page) = 0;
  // Writes and delivers the document. True only when the output was written
  // whole and (for a queue) accepted.
  virtual bool Finish() = 0;
  // The job is cancelled: whatever was started is withdrawn.
  virtual void Abort() = 0;
};

// One printer with one set of settings, as the spooler describes it.
class TPrinterDriver {
public:
  virtual ~TPrinterDriver() = default;
  // The settings in effect: the printer's defaults merged with a caller's
  // DEVMODE, with the driver-extra part.
  virtual const std::vector<Byte>& DevMode() const = 0;
  // The device for those settings (paper, orientation, resolution).
  virtual TDeviceCaps Caps() const = 0;
  // New settings (ResetDCA); false when the block is not usable.
  virtual bool Reset(const DEVMODEA* DevMode) = 0;
  // A job for Info; null when it cannot start (the driver set the error:
  // a cancelled file question gives ERROR_CANCELLED).
  virtual std::unique_ptr<TPrintJob> StartDoc(const DOCINFOA& Info) = 0;
};

// Device: the printer's name; DevMode: a caller's settings or null.
using TPrinterDriverMaker =
    std::function<std::unique_ptr<TPrinterDriver>(const char* Device, const DEVMODEA* DevMode)>;
// Installs the maker (empty: none); returns the previous one.
TPrinterDriverMaker SetPrinterDriverMaker(TPrinterDriverMaker Maker);

// Information context: caps and measuring, no job.
HDC CreateICA(const char* Driver, const char* Device, const char* Output, const void* InitData);
// A printer DC takes new settings; they apply from the next StartPage
// (at once outside a page). Returns the DC, null on failure.
HDC ResetDCA(HDC Dc, const DEVMODEA* DevMode);
// The job's number (> 0), or SP_ERROR.
int StartDocA(HDC Dc, const DOCINFOA* Info);
inline int StartDoc(HDC Dc, const DOCINFOA* Info) { return StartDocA(Dc, Info); }
int StartPage(HDC Dc);
// Asks the abort procedure; records the page. SP_ERROR when the job failed
// or was cancelled (the job is then aborted).
int EndPage(HDC Dc);
// > 0 only when the document was delivered whole.
int EndDoc(HDC Dc);
int AbortDoc(HDC Dc);
int SetAbortProc(HDC Dc, ABORTPROC Proc);

// The printer DC behind H, or null (for tests and the printing layer).
class TPrinterDC;
TPrinterDC* GdiLookupPrinterDC(HDC H);

// Called by CreateDCA for a device other than the display.
HDC GdiCreatePrinterDC(const char* Device, const void* InitData, bool InfoOnly);
