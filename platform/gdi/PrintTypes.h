// PrintTypes.h — the records a printer and a print job are described with:
// DEVMODEA (a printer's settings), DOCINFOA (a document to print) and the
// numbers stored in them. The layouts are the published ones, since programs
// keep DEVMODE blocks in their settings and hand them between printers.
//
// A DEVMODEA block is followed by dmDriverExtra bytes of the printer's own.
// This layer's printers put a TDevModeExtra there: the CUPS media and tray
// keywords a paper or bin number stands for.
#pragma once
#include <cstddef>
#include "platform/gdi/GdiTypes.h"

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct DEVMODEA {
  char dmDeviceName[CCHDEVICENAME] = {};
  WORD dmSpecVersion = 0;
  WORD dmDriverVersion = 0;
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  DWORD dmFields = 0;
  // The printer half of the record's union (the display half overlays it).
  SHORT dmOrientation = 0;
  SHORT dmPaperSize = 0;
  SHORT dmPaperLength = 0;   // tenths of a millimetre
  SHORT dmPaperWidth = 0;
  SHORT dmScale = 0;
  SHORT dmCopies = 0;
  SHORT dmDefaultSource = 0;
  SHORT dmPrintQuality = 0;
  SHORT dmColor = 0;
  SHORT dmDuplex = 0;
  SHORT dmYResolution = 0;
  SHORT dmTTOption = 0;
  SHORT dmCollate = 0;
  char dmFormName[CCHFORMNAME] = {};
  WORD dmLogPixels = 0;
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFlags = 0;
  DWORD dmDisplayFrequency = 0;
  DWORD dmICMMethod = 0;
  DWORD dmICMIntent = 0;
  DWORD dmMediaType = 0;
  DWORD dmDitherType = 0;
  DWORD dmReserved1 = 0;
  DWORD dmReserved2 = 0;
  DWORD dmPanningWidth = 0;
  DWORD dmPanningHeight = 0;
};
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA has the published layout");
using DEVMODE = DEVMODEA;
using PDEVMODEA = DEVMODEA*;

// What this layer's printers keep after the public record (dmDriverExtra).
struct TDevModeExtra {
  char Signature[4] = {'S', 'X', 'D', 'M'};
  char MediaKeyword[64] = {};    // the CUPS media name of dmPaperSize
  char SourceKeyword[24] = {};   // the CUPS media-source of dmDefaultSource
};
constexpr WORD DM_SPECVERSION = 0x0401;

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;

constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;
constexpr SHORT DMCOLOR_MONOCHROME = 1;
constexpr SHORT DMCOLOR_COLOR = 2;
constexpr SHORT DMDUP_SIMPLEX = 1;
constexpr SHORT DMDUP_VERTICAL = 2;
constexpr SHORT DMDUP_HORIZONTAL = 3;
constexpr SHORT DMCOLLATE_FALSE = 0;
constexpr SHORT DMCOLLATE_TRUE = 1;
constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_LEGAL = 5;
constexpr SHORT DMPAPER_A3 = 8;
constexpr SHORT DMPAPER_A4 = 9;
constexpr SHORT DMPAPER_USER = 256;
constexpr SHORT DMBIN_UPPER = 1;
constexpr SHORT DMBIN_AUTO = 7;
constexpr SHORT DMBIN_USER = 256;

struct DOCINFOA {
  int cbSize = sizeof(DOCINFOA);
  const char* lpszDocName = nullptr;
  const char* lpszOutput = nullptr;   // a file to print into (null: the printer)
  const char* lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using DOCINFO = DOCINFOA;

// Asked at each EndPage with the DC and 0; FALSE cancels the job.
using ABORTPROC = BOOL (*)(HDC Dc, int Code);
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
