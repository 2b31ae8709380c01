// PrinterDialogs.h — the printer set-up dialog (which printer, the page's
// orientation) over the spooler, the printer's document properties dialog
// that DocumentPropertiesA shows for DM_IN_PROMPT, and the question for a
// file name the File Printer asks when a job names none.
//
// The set-up dialog shows the spooler's printers with the state, type and
// place GetPrinterA gives; confirming it chooses that printer and
// orientation for Printer() (Printers.h) too.
#pragma once
#include <vector>
#include "platform/forms/Dialogs.h"
#include "platform/win/Spooler.h"

// The printers the set-up dialog offers, the default first.
std::vector<AnsiString> SetupPrinterNames();
// What the dialog's Status line says of PRINTER_STATUS_* bits and a job count.
AnsiString PrinterStatusText(DWORD Status, DWORD Jobs);

class TPrinterSetupDialog : public TCommonDialog {
  SX_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  static void Published(TPublished<TPrinterSetupDialog>& P);

  // The printer chosen (the default one until a set-up is confirmed).
  AnsiString GetPrinterName() const;
  bool GetLandscape() const { return FLandscape; }
  void SetLandscape(bool Value) { FLandscape = Value; }

protected:
  TDialogRequest MakeRequest() override;
  TAnswerTaken TakeAnswer(const TDialogAnswer& Answer) override;
  TForm* CreateForm() override;
  void TakeForm(TForm* Form) override;

private:
  // Hands the choice to Printer().
  void Apply();
  AnsiString FPrinterName;
  bool FLandscape = false;
};

// A printer's document properties: paper, tray, orientation, sides and
// colour of DevMode, offered as Caps allows.
class TPrinterPropertiesDialog : public TCommonDialog {
  SX_CLASS(TPrinterPropertiesDialog, TCommonDialog)
public:
  TPrinterPropertiesDialog(const TSpoolPrinter& Printer, const TSpoolCapabilities& Caps, const DEVMODEA& DevMode)
      : TCommonDialog(nullptr), FPrinter(Printer), FCaps(Caps), FDevMode(DevMode) {}
  const DEVMODEA& DevMode() const { return FDevMode; }

protected:
  TDialogRequest MakeRequest() override;
  TAnswerTaken TakeAnswer(const TDialogAnswer& Answer) override;
  TForm* CreateForm() override;
  void TakeForm(TForm* Form) override;

private:
  TSpoolPrinter FPrinter;
  TSpoolCapabilities FCaps;
  DEVMODEA FDevMode;
};

// Installs the spooler's dialogs: the DM_IN_PROMPT dialog and the File
// Printer's question for a file ("Print to File", a save dialog). The
// application does this when it starts.
void InstallPrinterPrompts();

// Registers the printer set-up dialog for form descriptions.
void RegisterPrinterDialogClasses();
