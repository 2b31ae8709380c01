// Spooler_p.h — where the spooler's printers come from. Each source (the
// File Printer, fake printers, CUPS) is a TSpoolBackend; the spooler asks
// them in turn and keeps no printer of its own.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "platform/gdi/PrinterDC.h"
#include "platform/win/Spooler.h"

// The queue's side of one job: made at StartDoc, given the finished PDF at
// EndDoc, cancelled by AbortDoc. Destroying an unsent job cancels it.
class TQueueJob {
public:
  virtual ~TQueueJob() = default;
  // False (Error set to a system error code) when the queue did not take it.
  virtual bool Send(const std::string& PdfPath, DWORD& Error) = 0;
  virtual void Cancel() = 0;
};

class TSpoolBackend {
public:
  virtual ~TSpoolBackend() = default;
  // Every printer of this source (empty when the source cannot be reached).
  virtual std::vector<TSpoolPrinter> Printers() = 0;
  // One printer's description and abilities now; false when it is gone.
  virtual bool Describe(const AnsiString& Name, TSpoolPrinter& Printer, TSpoolCapabilities& Caps) = 0;
  // A job on the queue, or null with Error set.
  virtual std::unique_ptr<TQueueJob> CreateJob(const AnsiString& Printer, const AnsiString& Title,
                                               const DEVMODEA& DevMode, const TSpoolCapabilities& Caps,
                                               DWORD& Error) = 0;
  // The File Printer writes to a file only.
  virtual bool FileOnly() const { return false; }
};

// The CUPS scheduler (CupsBackend.cpp).
std::unique_ptr<TSpoolBackend> MakeCupsBackend();
// A device URI as a printer's port: without its user and password part.
AnsiString SpoolerPortOfUri(const AnsiString& Uri);
// PRINTER_STATUS_* bits of a CUPS printer-state (3 idle, 4 processing,
// 5 stopped) and its printer-state-reasons keywords.
DWORD SpoolerStatusOf(int State, const std::vector<AnsiString>& Reasons);
// Papers named after the paper table where their size is a kind of it,
// numbered from 257 otherwise, names cut to 63 and bins to 23 characters,
// unusable sizes dropped.
void NormalizeCapabilities(TSpoolCapabilities& Caps);
// A system error number as a Windows error code.
DWORD ErrorFromErrno(int Errno);
// Installs the spooler's printer driver maker into the graphics layer.
void InstallSpoolerDriverMaker();

// Jobs (SpoolJobs.cpp). A file job writes its PDF into a temporary file
// beside Output and renames it at the end; a queue job writes it into a
// temporary file and gives it to the queue at the end. Both leave nothing
// behind when aborted or destroyed unfinished. Null (error set) when the
// temporary file cannot be made.
std::unique_ptr<TPrintJob> MakeFileJob(const AnsiString& Output);
std::unique_ptr<TPrintJob> MakeQueueJob(std::unique_ptr<TQueueJob> Queue);
// How much of a caller's DEVMODE may be read: a global block's real size
// when it is one, else the public record as far as its dmSize says (never
// the driver-extra part it claims).
std::size_t CallerDevModeSize(const DEVMODEA* DevMode);
