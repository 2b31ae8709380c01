// Printers.h — the class library's printer: Printer() is the one TPrinter
// of the program, over the spooler (platform/win/Spooler.h). It lists the
// printers, keeps the chosen one's settings (a DEVMODE in a global block
// that GetPrinter hands out and SetPrinter takes), and runs jobs whose
// pages its canvas draws on the printer DC (platform/gdi/PrinterDC.h).
//
// Ownership: Printer() owns its DC, canvas and DEVMODE block; the handle
// GetPrinter returns stays the printer's (the caller copies it if it keeps
// it); a block given to SetPrinter becomes the printer's. Errors are
// EPrinter with the class library's messages.
#pragma once
#include <memory>
#include <vector>
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PrintTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/WinTypes.h"

// A page's orientation: the one type the class library, the export engines'
// page settings and the printing system share.
SX_ENUM(TPrinterOrientation, poPortrait, poLandscape)

SX_DECLARE_EXCEPTION(EPrinter, Exception);

class TPrinter;

// A printer of the list: its names (the list's objects).
struct TPrinterEntry : TObject {
  AnsiString Device, Driver, Port;
};

// The printer's canvas: its DC is the printer's, made on first use; it may
// only draw while a job runs, and its font follows the printer's resolution.
// A canvas's font scaled to its DC's resolution, keeping its point size
// (printer canvases, whose DC is not the screen's).
void ScaleFontToCanvasDevice(TCanvas& Canvas);

class TPrinterCanvas : public TCanvas {
  SX_CLASS(TPrinterCanvas, TCanvas)
public:
  explicit TPrinterCanvas(TPrinter* APrinter) : FPrinter(APrinter) {}
  // The font scaled to the DC's resolution, keeping its point size.
  void UpdateFont();

protected:
  void CreateHandle() override;
  void Changing() override;

private:
  TPrinter* FPrinter;
};

class TPrinter : public TObject {
  SX_CLASS(TPrinter, TObject)
public:
  TPrinter();
  ~TPrinter() override;

  // --- jobs -------------------------------------------------------------------
  // Starts a job titled Title on the chosen printer (into a file when
  // FileName is set); raises EPrinter when one runs already or the printer
  // cannot start it.
  void BeginDoc();
  void NewPage();
  // Raises EPrinter when the document could not be delivered whole.
  void EndDoc();
  void Abort();
  bool GetPrinting() const { return FPrinting; }
  bool GetAborted() const { return FAborted; }
  Integer GetPageNumber() const { return FPageNumber; }
  AnsiString Title;
  AnsiString FileName;   // this layer's: a job's output file (empty: the printer's own way)

  // --- the printer ----------------------------------------------------------------
  TStrings* GetPrinters();
  // -1 is the default printer.
  Integer GetPrinterIndex();
  void SetPrinterIndex(Integer Value);
  // Forgets the printer list, which is read again on next use.
  void Refresh();
  TCanvas* GetCanvas();
  HDC GetHandle();
  TStrings* GetFonts();
  Integer GetPageWidth();    // HORZRES of the printer
  Integer GetPageHeight();   // VERTRES
  TPrinterOrientation GetOrientation();
  void SetOrientation(TPrinterOrientation Value);
  Integer GetCopies();
  void SetCopies(Integer Value);

  // The chosen printer's names and its DEVMODE's global block (the
  // printer's; copy it to keep it).
  void GetPrinter(char* Device, char* Driver, char* Port, HGLOBAL& DeviceMode);
  // Chooses Device (on Port), and takes DeviceMode (a global block, or
  // null for the printer's defaults) as its settings; the block becomes
  // the printer's.
  void SetPrinter(const char* Device, const char* Driver, const char* Port, HGLOBAL DeviceMode);

private:
  void CheckPrinting(bool Value) const;
  void SetState(int State);   // 0 none, 1 information context, 2 device context
  void FreePrinter();
  void SelectPrinter(Integer Index);
  DEVMODEA* DevMode();

  std::unique_ptr<TStringList> FPrinters;
  std::vector<std::unique_ptr<TPrinterEntry>> FEntries;
  std::unique_ptr<TStringList> FFonts;
  std::unique_ptr<TPrinterCanvas> FCanvas;
  Integer FPrinterIndex = -1;
  bool FIndexResolved = false;
  AnsiString FDevice, FDriver, FPort;
  HGLOBAL FDevMode = nullptr;
  HDC FDC = nullptr;
  int FState = 0;
  bool FPrinting = false;
  bool FAborted = false;
  Integer FPageNumber = 0;
  friend class TPrinterCanvas;
};

// The program's printer, made on first use.
TPrinter* Printer();
// Replaces it (tests); returns the previous one, which the caller now owns.
TPrinter* SetPrinter(TPrinter* NewPrinter);
