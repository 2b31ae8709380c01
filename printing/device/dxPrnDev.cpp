#include "printing/device/dxPrnDev.h"

namespace {
TdxPrintDevice* GDevice = nullptr;
}

TdxPrintDevice::TdxPrintDevice() = default;
TdxPrintDevice::~TdxPrintDevice() = default;

TdxPrintDevice* PrintDevice() {
  if (!GDevice) GDevice = new TdxPrintDevice();
  return GDevice;
}

void FreePrintDevice() {
  delete GDevice;
  GDevice = nullptr;
}

// FIXME: every body below is built by the printer device issue.
bool IsPrinterAvailable(bool) { SX_NOT_IMPLEMENTED("IsPrinterAvailable"); }
AnsiString GetDefaultPrinterName() { SX_NOT_IMPLEMENTED("GetDefaultPrinterName"); }
TStrings* TdxPrintDevice::GetPrinters() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPrinters"); }
Integer TdxPrintDevice::GetPrinterCount() const { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPrinterCount"); }
Integer TdxPrintDevice::FindPrinterIndex(const AnsiString&, const AnsiString&) { SX_NOT_IMPLEMENTED("TdxPrintDevice::FindPrinterIndex"); }
Integer TdxPrintDevice::GetPrinterIndex() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPrinterIndex"); }
void TdxPrintDevice::SetPrinterIndex(Integer) { SX_NOT_IMPLEMENTED("TdxPrintDevice::SetPrinterIndex"); }
void TdxPrintDevice::SelectDefaultPrinter() { SX_NOT_IMPLEMENTED("TdxPrintDevice::SelectDefaultPrinter"); }
void TdxPrintDevice::Refresh() { SX_NOT_IMPLEMENTED("TdxPrintDevice::Refresh"); }
AnsiString TdxPrintDevice::GetDeviceName() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetDeviceName"); }
AnsiString TdxPrintDevice::GetPort() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPort"); }
HDC TdxPrintDevice::GetHandle() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetHandle"); }
Integer TdxPrintDevice::GetPageWidth() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPageWidth"); }
Integer TdxPrintDevice::GetPageHeight() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPageHeight"); }
TCanvas* TdxPrintDevice::GetCanvas() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetCanvas"); }
TStrings* TdxPrintDevice::GetPapers() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPapers"); }
Integer TdxPrintDevice::GetPaperIndex() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetPaperIndex"); }
void TdxPrintDevice::SetPaperIndex(Integer) { SX_NOT_IMPLEMENTED("TdxPrintDevice::SetPaperIndex"); }
bool TdxPrintDevice::SelectPaperByDMPaper(Integer) { SX_NOT_IMPLEMENTED("TdxPrintDevice::SelectPaperByDMPaper"); }
TStrings* TdxPrintDevice::GetBins() { SX_NOT_IMPLEMENTED("TdxPrintDevice::GetBins"); }
void TdxPrintDevice::SetOrientation(TdxPrinterOrientation) { SX_NOT_IMPLEMENTED("TdxPrintDevice::SetOrientation"); }
void TdxPrintDevice::SetCopies(Integer) { SX_NOT_IMPLEMENTED("TdxPrintDevice::SetCopies"); }
void TdxPrintDevice::SetCollate(bool) { SX_NOT_IMPLEMENTED("TdxPrintDevice::SetCollate"); }
Integer TdxPrintDevice::BeginDoc() { SX_NOT_IMPLEMENTED("TdxPrintDevice::BeginDoc"); }
void TdxPrintDevice::NewPage() { SX_NOT_IMPLEMENTED("TdxPrintDevice::NewPage"); }
void TdxPrintDevice::EndDoc() { SX_NOT_IMPLEMENTED("TdxPrintDevice::EndDoc"); }
void TdxPrintDevice::Abort() { SX_NOT_IMPLEMENTED("TdxPrintDevice::Abort"); }
