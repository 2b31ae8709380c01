// The main window's printing commands: Page Setup, Print Preview and Print
// of the focused editor's document. The document goes to the printing
// engine as RTF: exported into "print.rtf", loaded into the hidden rich
// edit and printed by the rich-edit report link. The printing objects are
// made on the first command and kept while the window lives.
#include "app/ExportSteps.h"
#include "app/start.h"
#include "editor/controls/DCMemo.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "preview/dxPSStartup.h"
#include "printing/core/dxPSEngn.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSStyles.h"
#include "controls/tabs/cxPC.h"

// The link goes first, then the printer, then the manager the link uses.
struct TMainForm::TPrintingObjects {
  std::unique_ptr<TdxPrintStyleManager> Manager;
  std::unique_ptr<TdxComponentPrinter> Printer;
  std::unique_ptr<TBasedxReportLink> Link;
};

void TMainForm::TPrintingObjectsDeleter::operator()(TPrintingObjects* P) const { delete P; }

TdxPrintStyleManager* TMainForm::PrintStyleManager() const { return FPrinting ? FPrinting->Manager.get() : nullptr; }
TdxComponentPrinter* TMainForm::PrinterComponent() const { return FPrinting ? FPrinting->Printer.get() : nullptr; }
TBasedxReportLink* TMainForm::PrintLink() const { return FPrinting ? FPrinting->Link.get() : nullptr; }

void TMainForm::LoadReportLink(TComponent* AComponent, const AnsiString& AFileName) {
  if (!AComponent) return;
  TMemoryStream Data;
  Data.LoadFromFile(AFileName);
  // The whole stream is parsed first, so a broken file changes nothing.
  {
    TMemoryStream Text;
    Data.SetPosition(0);
    ObjectBinaryToText(&Data, &Text);
  }
  Data.SetPosition(0);
  ReadComponentFromStream(&Data, AComponent);
}

void TMainForm::SaveReportLink(TComponent* AComponent, const AnsiString& AFileName) {
  if (!AComponent) return;
  TMemoryStream Data;
  WriteComponentToStream(&Data, AComponent);
  SaveFileAtomically(AFileName, Data.Memory(), std::size_t(Data.GetSize()));
}

void TMainForm::SetupPrintingUI() {
  dxPSStartup();
  if (!FPrinting) FPrinting.reset(new TPrintingObjects);
  if (!FPrinting->Manager) FPrinting->Manager = std::make_unique<TdxPrintStyleManager>(nullptr);
  if (!FPrinting->Printer) {
    FPrinting->Printer = std::make_unique<TdxComponentPrinter>(nullptr);
    FPrinting->Printer->GetPreviewOptions()->WindowState = wsMaximized;
    FPrinting->Link.reset(FPrinting->Printer->AddLink(RichEdit));
    if (TBasedxReportLink* L = FPrinting->Link.get()) {
      L->SetActive(true);
      L->SetStyleManager(FPrinting->Manager.get());
    }
  }
  // The look of the window's page controls.
  PSEngine()->DialogsLookAndFeel = pslfOffice11;
  PSEngine()->UseNativeLookAndFeel = false;
}

void TMainForm::RunPrintCommand(TPrintCommand Command) {
  if (cxPageControl->GetActivePageNo() != 0) return;
  TIntermediateRtf PrintRtf;
  // Only what this command exports is printed: a file an earlier run left
  // behind is not this document.
  if (FileExists(PrintRtf.Name())) DeleteFile(PrintRtf.Name());
  TCustomDCMemo* Source = nullptr;
  if (DCMemo1->Focused())
    Source = DCMemo1;
  else if (DCMemo->Focused())
    Source = DCMemo;
  if (!Source) return;
  Source->ExportToRtfFile(PrintRtf.Name());
  if (!FileExists(PrintRtf.Name())) return;
  RichEdit->GetLines()->LoadFromFile(PrintRtf.Name());
  SetupPrintingUI();
  switch (Command) {
    case TPrintCommand::PageSetup: PrinterComponent()->PageSetup(FRichEditLink); break;
    case TPrintCommand::Preview: PrinterComponent()->Preview(true, FRichEditLink); break;
    case TPrintCommand::Print: PrinterComponent()->Print(true, nullptr, FRichEditLink); break;
  }
}

void TMainForm::PageSetupClick(TObject*) { RunPrintCommand(TPrintCommand::PageSetup); }
void TMainForm::PrintPreviewClick(TObject*) { RunPrintCommand(TPrintCommand::Preview); }
void TMainForm::PrintClick(TObject*) { RunPrintCommand(TPrintCommand::Print); }
