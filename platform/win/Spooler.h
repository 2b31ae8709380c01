// Spooler.h — the print spooler: which printers there are, their settings
// (DEVMODE) and capabilities, and print jobs, with the winspool calls'
// contracts (failure in the return value plus SetLastError).
//
// Where printers come from (TSpoolerSources, SetSpoolerSources): the
// built-in "File Printer" (port "FILE:", writes each job as a PDF file),
// the CUPS scheduler that CUPS_SERVER / the client configuration names, and
// fake printers a test describes (SetFakePrinters). A program sees the File
// Printer and CUPS; the environment variable SX_PRINTERS ("none", or a
// comma list of "file", "cups", "fake") chooses otherwise, and the test
// programs run with SX_PRINTERS=file so no test meets the machine's printers.
//
// Capabilities: OpenPrinterA takes one snapshot of the printer's papers,
// bins and abilities; GetPrinterA, DocumentPropertiesA and
// DeviceCapabilitiesA answer from it while any handle on that printer is
// open, so a count and the fill that follows it always agree.
//
// Jobs: a printer DC (platform/gdi/PrinterDC.h) of any of these printers
// records pages; the spooler's job turns them into a PDF (gdi/PrintPdf.h)
// into a temporary file beside the output, renames it at EndDoc, or sends
// it to the CUPS queue at EndDoc (the queue's job is created at StartDoc and
// cancelled by AbortDoc). A DOCINFO output file makes any printer write its
// PDF there. The File Printer without one asks for a name through the hook
// platform/forms installs (SetPrintFileQuestion).
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "platform/gdi/PrintTypes.h"
#include "platform/win/WinTypes.h"

// --- the structures -------------------------------------------------------------
struct PRINTER_INFO_2A {
  char* pServerName = nullptr;
  char* pPrinterName = nullptr;
  char* pShareName = nullptr;
  char* pPortName = nullptr;
  char* pDriverName = nullptr;
  char* pComment = nullptr;
  char* pLocation = nullptr;
  DEVMODEA* pDevMode = nullptr;
  char* pSepFile = nullptr;
  char* pPrintProcessor = nullptr;
  char* pDatatype = nullptr;
  char* pParameters = nullptr;
  void* pSecurityDescriptor = nullptr;
  DWORD Attributes = 0;
  DWORD Priority = 0;
  DWORD DefaultPriority = 0;
  DWORD StartTime = 0;
  DWORD UntilTime = 0;
  DWORD Status = 0;
  DWORD cJobs = 0;
  DWORD AveragePPM = 0;
};
struct PRINTER_INFO_4A {
  char* pPrinterName = nullptr;
  char* pServerName = nullptr;
  DWORD Attributes = 0;
};
struct PRINTER_INFO_5A {
  char* pPrinterName = nullptr;
  char* pPortName = nullptr;
  DWORD Attributes = 0;
  DWORD DeviceNotSelectedTimeout = 0;
  DWORD TransmissionRetryTimeout = 0;
};
struct PRINTER_INFO_9A {
  DEVMODEA* pDevMode = nullptr;
};
// The printer chosen in a print dialog: offsets of three strings from the
// record's start, in one global block.
struct DEVNAMES {
  WORD wDriverOffset = 0;
  WORD wDeviceOffset = 0;
  WORD wOutputOffset = 0;
  WORD wDefault = 0;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;
constexpr DWORD PRINTER_STATUS_ERROR = 0x00000002;
constexpr DWORD PRINTER_STATUS_PAPER_JAM = 0x00000008;
constexpr DWORD PRINTER_STATUS_PAPER_OUT = 0x00000010;
constexpr DWORD PRINTER_STATUS_OFFLINE = 0x00000080;
constexpr DWORD PRINTER_STATUS_BUSY = 0x00000200;
constexpr DWORD PRINTER_STATUS_PRINTING = 0x00000400;
constexpr DWORD PRINTER_STATUS_TONER_LOW = 0x00020000;
constexpr DWORD PRINTER_STATUS_DOOR_OPEN = 0x00400000;

// DocumentPropertiesA modes.
constexpr DWORD DM_UPDATE = 1;
constexpr DWORD DM_COPY = 2;
constexpr DWORD DM_PROMPT = 4;
constexpr DWORD DM_MODIFY = 8;
constexpr DWORD DM_OUT_BUFFER = DM_COPY;
constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
constexpr DWORD DM_IN_BUFFER = DM_MODIFY;

// DeviceCapabilitiesA items.
constexpr WORD DC_FIELDS = 1;
constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_PAPERSIZE = 3;
constexpr WORD DC_MINEXTENT = 4;
constexpr WORD DC_MAXEXTENT = 5;
constexpr WORD DC_BINS = 6;
constexpr WORD DC_DUPLEX = 7;
constexpr WORD DC_SIZE = 8;
constexpr WORD DC_EXTRA = 9;
constexpr WORD DC_VERSION = 10;
constexpr WORD DC_DRIVER = 11;
constexpr WORD DC_BINNAMES = 12;
constexpr WORD DC_ENUMRESOLUTIONS = 13;
constexpr WORD DC_TRUETYPE = 15;
constexpr WORD DC_PAPERNAMES = 16;
constexpr WORD DC_ORIENTATION = 17;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_COLLATE = 22;
constexpr WORD DC_COLORDEVICE = 32;
constexpr int PAPER_NAME_LENGTH = 64;   // DC_PAPERNAMES: characters per name
constexpr int BIN_NAME_LENGTH = 24;     // DC_BINNAMES

constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_CANCELLED = 1223;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_PRINT_CANCELLED = 63;
constexpr DWORD ERROR_PRINTER_NOT_FOUND = 3012;

// --- the calls --------------------------------------------------------------------
BOOL EnumPrintersA(DWORD Flags, const char* Name, DWORD Level, BYTE* Buffer, DWORD BufSize, DWORD* Needed,
                   DWORD* Returned);
BOOL OpenPrinterA(const char* Name, HANDLE* Printer, const void* Defaults);
BOOL ClosePrinter(HANDLE Printer);
// Levels 2 and 9 (the per-user DEVMODE).
BOOL GetPrinterA(HANDLE Printer, DWORD Level, BYTE* Buffer, DWORD BufSize, DWORD* Needed);
// Mode 0: the size of this printer's DEVMODE with its extra part. Otherwise
// IDOK (1), IDCANCEL (2) from a cancelled prompt, or a negative value.
LONG DocumentPropertiesA(HWND Wnd, HANDLE Printer, const char* Device, DEVMODEA* Out, const DEVMODEA* In,
                         DWORD Mode);
// Counts (and with Output, fills) the item; -1 for an unknown printer or item.
int DeviceCapabilitiesA(const char* Device, const char* Port, WORD Capability, char* Output,
                        const DEVMODEA* DevMode);
// Size with its zero; FALSE with ERROR_INSUFFICIENT_BUFFER (Size set) or
// ERROR_FILE_NOT_FOUND when there is no default printer.
BOOL GetDefaultPrinterA(char* Buffer, DWORD* Size);

// --- the seam ------------------------------------------------------------------------
enum TSpoolerSource : unsigned { spFilePrinter = 1, spCups = 2, spFake = 4 };
using TSpoolerSources = unsigned;
// Replaces what the spooler sees; returns the previous choice. Open handles
// keep their snapshots.
TSpoolerSources SetSpoolerSources(TSpoolerSources Sources);
TSpoolerSources SpoolerSources();

// A paper as DeviceCapabilitiesA lists it: its DMPAPER number (a kind of the
// paper table by its size, else 257 on), name (up to 63 characters) and
// portrait size in tenths of a millimetre; Margins (left, top, right,
// bottom, tenths of a millimetre) make the printable area.
struct TSpoolPaper {
  SHORT Number = 0;
  AnsiString Name;
  TSize Size;
  TRect Margins;
  AnsiString Keyword;   // the CUPS media name
};
struct TSpoolBin {
  SHORT Number = 0;
  AnsiString Name;      // up to 23 characters
  AnsiString Keyword;   // the CUPS media-source
};
// A printer's abilities: one snapshot of what its backend said.
struct TSpoolCapabilities {
  std::vector<TSpoolPaper> Papers;
  std::vector<TSpoolBin> Bins;
  bool Duplex = false;
  bool Color = true;
  bool Collate = true;
  int MaxCopies = 999;
  int Dpi = 600;
  SHORT DefaultPaper = DMPAPER_A4;
  SHORT DefaultBin = 0;
  TSize MinExtent{254, 254};       // custom sizes, tenths of a millimetre
  TSize MaxExtent{7620, 7620};
  bool CustomSizes = false;
};
// A printer as EnumPrintersA and GetPrinterA level 2 describe it.
struct TSpoolPrinter {
  AnsiString Name;
  AnsiString Driver;     // make and model
  AnsiString Port;       // "FILE:", or the device URI without its user part
  AnsiString Comment;
  AnsiString Location;
  DWORD Status = 0;      // PRINTER_STATUS_*
  DWORD Jobs = 0;
  bool Network = false;
  bool IsDefault = false;
};

// A printer a test invents: what it says, and where its jobs go (each job's
// PDF is written to OutputFile; Refuse makes the queue refuse jobs).
struct TFakePrinter {
  TSpoolPrinter Printer;
  TSpoolCapabilities Capabilities;
  AnsiString OutputFile;
  bool Refuse = false;
};
// Replaces the fake printers (seen when spFake is among the sources).
void SetFakePrinters(std::vector<TFakePrinter> Printers);

// The File Printer's question for an output file name: true with Name set,
// false when the user cancelled. Installed by platform/forms.
using TPrintFileQuestion = std::function<bool(const AnsiString& DocName, AnsiString& Name)>;
TPrintFileQuestion SetPrintFileQuestion(TPrintFileQuestion Question);
// DocumentPropertiesA's DM_IN_PROMPT dialog: edits DevMode (this printer's
// whole block) and answers IDOK or IDCANCEL. Installed by platform/forms.
using TDevModePrompt =
    std::function<int(HWND Parent, const TSpoolPrinter& Printer, const TSpoolCapabilities& Caps, DEVMODEA& DevMode)>;
TDevModePrompt SetDevModePrompt(TDevModePrompt Prompt);

// The name the File Printer has.
extern const char* const FilePrinterName;
// Looks for changes of the printers or the default one and, when there
// are, broadcasts WM_WININICHANGE ("devices") to the top-level windows.
// A timer of the spooler calls it every few seconds once anyone listed
// printers; tests call it directly.
void PollPrinterChanges();

// A caller's DEVMODE of Size real bytes merged onto Base (this printer's
// block): only this printer's fields, only what the record's own size
// covers, values the printer cannot take ignored. Exposed for the fuzzer.
void MergeDevMode(std::vector<Byte>& Base, const TSpoolCapabilities& Caps, const Byte* In, std::size_t Size);
// This printer's default block (public part plus the extra part).
std::vector<Byte> DefaultDevMode(const AnsiString& Printer, const TSpoolCapabilities& Caps);
// The paper-table kind of a portrait size within 2 tenths of a millimetre
// (0 when none).
SHORT PaperKindOfSize(TSize Size);
