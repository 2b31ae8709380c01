/*
 * Runs print jobs and keeps the selected printer with its DEVMODEA, its device context and the
 * canvas drawn on. SetState moves between no context (0), an information context for measuring (1)
 * and a device context for printing (2), building each from DevMode(). Changing the printer or its
 * settings drops the context, and the next use makes a new one. A job runs from BeginDoc through
 * NewPage to EndDoc or Abort, and CheckPrinting refuses calls that don't fit the phase.
 */
#include "platform/forms/Printers.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Spooler.h"

namespace {
const char* const PrintingMsg = "Printing in progress";
const char* const NotPrintingMsg = "Printer is not currently printing";
const char* const InvalidPrinterMsg = "Printer selected is not valid";
const char* const NoDefaultMsg = "There is no default printer currently selected";

// Holds the pointer behind Printer(). It is returned by reference so that Printer() and SetPrinter
// can replace it.
TPrinter*& Current() {
  static TPrinter* P = nullptr;
  return P;
}
}  // namespace

// --- the canvas --------------------------------------------------------------

void TPrinterCanvas::CreateHandle() {
  // An information context is enough to measure text before a job starts, so asking for the handle
  // doesn't begin printing.
  if (!FPrinter->FDC) FPrinter->SetState(1);
  SetHandle(FPrinter->FDC);
  UpdateFont();
}

// Refuses a change to the canvas outside a job with an EPrinter, then matches the font to the
// device before drawing goes on.
void TPrinterCanvas::Changing() {
  FPrinter->CheckPrinting(true);
  TCanvas::Changing();
  UpdateFont();
}

void ScaleFontToCanvasDevice(TCanvas& Canvas) {
  if (!Canvas.HandleAllocated()) return;
  const Integer Ppi = GetDeviceCaps(Canvas.GetHandle(), LOGPIXELSY);
  if (Ppi <= 0 || Canvas.Font()->PixelsPerInch == Ppi) return;
  // The point size is read before the resolution changes and set again after it, so the text keeps
  // its physical size. 10 points is about 13 pixels at 96 per inch and about 83 at 600; with the
  // pixel height left alone the print would be tiny.
  const Integer Size = Canvas.Font()->GetSize();
  Canvas.Font()->PixelsPerInch = Ppi;
  Canvas.Font()->SetSize(Size);
}

void TPrinterCanvas::UpdateFont() { ScaleFontToCanvasDevice(*this); }

// --- the printer ---------------------------------------------------------------

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (FPrinting) {
    AbortDoc(FDC);
    FPrinting = false;
  }
  FreePrinter();
}

// Value is the state the caller needs, and the message names the opposite: true throws when no job
// runs, false throws when one does.
void TPrinter::CheckPrinting(bool Value) const {
  if (FPrinting != Value) throw EPrinter(Value ? NotPrintingMsg : PrintingMsg);
}

// Built once and kept until Refresh, even when it came out empty. The list's objects are plain
// pointers to the entries FEntries owns. Refresh destroys the list, so a pointer returned earlier
// must not be used after it.
TStrings* TPrinter::GetPrinters() {
  if (FPrinters) return FPrinters.get();
  FPrinters = std::make_unique<TStringList>();
  FEntries.clear();
  DWORD Needed = 0, Count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &Needed, &Count);
  std::vector<Byte> Buf(Needed);
  if (Needed && EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, Buf.data(), Needed, &Needed,
                              &Count)) {
    for (DWORD I = 0; I < Count; ++I) {
      const auto& Info = reinterpret_cast<const PRINTER_INFO_2A*>(Buf.data())[I];
      FEntries.push_back(std::make_unique<TPrinterEntry>());
      TPrinterEntry* E = FEntries.back().get();
      E->Device = Info.pPrinterName ? Info.pPrinterName : "";
      E->Driver = Info.pDriverName ? Info.pDriverName : "";
      E->Port = Info.pPortName ? Info.pPortName : "";
      FPrinters->AddObject(E->Device, E);
    }
  }
  return FPrinters.get();
}

Integer TPrinter::GetPrinterIndex() {
  if (!FIndexResolved) SetPrinterIndex(-1);
  return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(Integer Value) {
  CheckPrinting(false);
  TStrings* List = GetPrinters();
  // -1 asks for the system's default printer. It throws when there is none or when the list
  // doesn't hold its name.
  if (Value == -1) {
    char Name[256];
    DWORD Size = sizeof(Name);
    Value = GetDefaultPrinterA(Name, &Size) ? List->IndexOf(Name) : -1;
    if (Value < 0) throw EPrinter(NoDefaultMsg);
  }
  if (Value < 0 || Value >= List->GetCount()) throw EPrinter("Printer index out of range");
  SelectPrinter(Value);
}

void TPrinter::SelectPrinter(Integer Index) {
  // The old context and DEVMODEA belong to the previous printer and must go before the names
  // change, or DevMode() would return the old settings.
  FreePrinter();
  auto* E = static_cast<TPrinterEntry*>(GetPrinters()->GetObjects(Index));
  FDevice = E->Device;
  FDriver = E->Driver;
  FPort = E->Port;
  FPrinterIndex = Index;
  FIndexResolved = true;
}

void TPrinter::Refresh() {
  CheckPrinting(false);
  FreePrinter();
  FPrinters.reset();
  FFonts.reset();
  FIndexResolved = false;
}

void TPrinter::FreePrinter() {
  SetState(0);
  if (FDevMode) GlobalFree(FDevMode);
  FDevMode = nullptr;
  FFonts.reset();
}

// Returns this printer's settings, fetched on first use after selecting the default printer if
// none was chosen. The block stays owned by TPrinter, and the pointer is good only until
// FreePrinter runs, as when another printer is selected.
DEVMODEA* TPrinter::DevMode() {
  GetPrinterIndex();
  if (!FDevMode) {
    HANDLE H = nullptr;
    if (!OpenPrinterA(FDevice.c_str(), &H, nullptr)) throw EPrinter(InvalidPrinterMsg);
    // With no buffers and mode 0 the call returns the size to allocate, which includes any private
    // driver data after the DEVMODEA. The second call must return 1 (IDOK), otherwise the block is
    // freed and EPrinter is thrown.
    const LONG Size = DocumentPropertiesA(nullptr, H, FDevice.c_str(), nullptr, nullptr, 0);
    if (Size > 0) {
      FDevMode = GlobalAlloc(GHND, std::size_t(Size));
      auto* Dm = static_cast<DEVMODEA*>(GlobalLock(FDevMode));
      if (DocumentPropertiesA(nullptr, H, FDevice.c_str(), Dm, nullptr, DM_OUT_BUFFER) != 1) {
        GlobalUnlock(FDevMode);
        GlobalFree(FDevMode);
        FDevMode = nullptr;
      } else {
        GlobalUnlock(FDevMode);
      }
    }
    ClosePrinter(H);
    if (!FDevMode) throw EPrinter(InvalidPrinterMsg);
  }
  // A moveable block stays put in this layer: the address outlives the lock.
  auto* Dm = static_cast<DEVMODEA*>(GlobalLock(FDevMode));
  GlobalUnlock(FDevMode);
  return Dm;
}

void TPrinter::SetState(int State) {
  if (State == FState) return;
  if (State == 0) {
    // The canvas lets go of the handle before DeleteDC, so that it never holds a deleted context.
    if (FCanvas) FCanvas->SetHandle(nullptr);
    if (FDC) DeleteDC(FDC);
    FDC = nullptr;
    FState = 0;
    return;
  }
  if (State == 1 && FState == 2) return;   // a device context measures too
  const DEVMODEA* Dm = DevMode();
  HDC Dc = State == 2 ? CreateDCA(nullptr, FDevice.c_str(), nullptr, Dm)
                      : CreateICA(nullptr, FDevice.c_str(), nullptr, Dm);
  // The new context is made before the old one is deleted; if that fails, the old one and its
  // state are still in place.
  if (!Dc) throw EPrinter(InvalidPrinterMsg);
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) DeleteDC(FDC);
  FDC = Dc;
  FState = State;
  if (FCanvas) {
    FCanvas->SetHandle(FDC);
    FCanvas->UpdateFont();
  }
}

TCanvas* TPrinter::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TPrinterCanvas>(this);
  return FCanvas.get();
}

HDC TPrinter::GetHandle() {
  // Keeps a device context during a job, and makes an information context only when there is none.
  SetState(std::max(FState, 1));
  return FDC;
}

TStrings* TPrinter::GetFonts() {
  if (FFonts) return FFonts.get();
  // The handle first: choosing the default printer on the way forgets any list.
  const HDC Dc = GetHandle();
  FFonts = std::make_unique<TStringList>();
  LOGFONTA Lf{};
  Lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(
      Dc, &Lf,
      [](const LOGFONTA* F, const TEXTMETRICA*, DWORD, LPARAM P) {
        auto* L = reinterpret_cast<TStringList*>(P);
        // The enumeration can report a face several times, once for each character set, so a name
        // already listed is skipped. Returning 1 keeps it going.
        if (L->IndexOf(F->lfFaceName) < 0) L->Add(F->lfFaceName);
        return 1;
      },
      reinterpret_cast<LPARAM>(FFonts.get()), 0);
  return FFonts.get();
}

Integer TPrinter::GetPageWidth() { return GetDeviceCaps(GetHandle(), HORZRES); }
Integer TPrinter::GetPageHeight() { return GetDeviceCaps(GetHandle(), VERTRES); }

TPrinterOrientation TPrinter::GetOrientation() {
  return DevMode()->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinting(false);
  DEVMODEA* Dm = DevMode();
  Dm->dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  Dm->dmFields |= DM_ORIENTATION;
  // The context was created with the old settings. Dropping it makes the next page size or job use
  // the new orientation.
  SetState(0);
}

Integer TPrinter::GetCopies() { return DevMode()->dmCopies; }

void TPrinter::SetCopies(Integer Value) {
  CheckPrinting(false);
  DEVMODEA* Dm = DevMode();
  // Zero and negative counts become 1.
  Dm->dmCopies = SHORT(std::max<Integer>(1, Value));
  Dm->dmFields |= DM_COPIES;
  SetState(0);
}

void TPrinter::GetPrinter(char* Device, char* Driver, char* Port, HGLOBAL& DeviceMode) {
  // Called first for its effect: it resolves the default printer and loads the block, so the names
  // copied below are filled in. The buffers must have room for each name and its terminator, as no
  // length is passed; a null buffer is skipped. DeviceMode remains the printer's own block.
  DevMode();
  auto Copy = [](char* To, const AnsiString& From) {
    if (To) std::memcpy(To, From.c_str(), From.size() + 1);
  };
  Copy(Device, FDevice);
  Copy(Driver, FDriver);
  Copy(Port, FPort);
  DeviceMode = FDevMode;
}

void TPrinter::SetPrinter(const char* Device, const char* Driver, const char* Port, HGLOBAL DeviceMode) {
  CheckPrinting(false);
  // The block GetPrinter handed out, changed and given back: it is taken
  // like any caller's block, so choosing the printer must not free it first.
  if (DeviceMode && DeviceMode == FDevMode) FDevMode = nullptr;
  TStrings* List = GetPrinters();
  Integer Index = -1;
  for (Integer I = 0; I < List->GetCount() && Index < 0; ++I) {
    auto* E = static_cast<TPrinterEntry*>(List->GetObjects(I));
    // The device name is compared without regard to case. A null or empty port matches any;
    // otherwise the port must be equal too.
    if (Device && strcasecmp(E->Device.c_str(), Device) == 0 && (!Port || !*Port || E->Port == Port)) Index = I;
  }
  if (Index < 0) {
    // A printer the list lacks (added since): read the list again.
    Refresh();
    List = GetPrinters();
    Index = Device ? List->IndexOf(Device) : -1;
  }
  if (Index < 0) {
    if (DeviceMode) GlobalFree(DeviceMode);
    throw EPrinter(InvalidPrinterMsg);
  }
  (void)Driver;
  SelectPrinter(Index);
  if (!DeviceMode) return;
  // The caller's block, merged onto this printer's own by its real size.
  DEVMODEA* Own = DevMode();
  const auto* Theirs = static_cast<const DEVMODEA*>(GlobalLock(DeviceMode));
  // The driver merges into a separate buffer of the same size as the printer's own block, and only
  // a successful result is copied over. If the merge fails, the printer keeps its defaults. The
  // caller's block is freed either way.
  std::vector<Byte> Merged(GlobalSize(FDevMode));
  HANDLE H = nullptr;
  if (Theirs && OpenPrinterA(FDevice.c_str(), &H, nullptr)) {
    if (DocumentPropertiesA(nullptr, H, FDevice.c_str(), reinterpret_cast<DEVMODEA*>(Merged.data()), Theirs,
                            DM_IN_BUFFER | DM_OUT_BUFFER) == 1)
      std::memcpy(Own, Merged.data(), Merged.size());
    ClosePrinter(H);
  }
  GlobalUnlock(DeviceMode);
  GlobalFree(DeviceMode);
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  if (Application) Application->ProcessMessages();
  // Going through 0 forces a new device context with the current settings. FPrinting is set only
  // afterwards, because making the context may select the default printer, which
  // CheckPrinting(false) would refuse during a job.
  SetState(0);
  SetState(2);
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  DOCINFOA Doc;
  Doc.lpszDocName = Title.c_str();
  Doc.lpszOutput = FileName.empty() ? nullptr : FileName.c_str();
  // A lambda without captures can't reach this object, so it reads the aborted flag from the
  // current printer. FALSE tells the spooler to cancel the job.
  SetAbortProc(FDC, [](HDC, int) -> BOOL { return Current() && Current()->GetAborted() ? FALSE : TRUE; });
  if (StartDocA(FDC, &Doc) <= 0 || StartPage(FDC) <= 0) {
    FPrinting = false;
    FPageNumber = 0;
    SetState(0);
    throw EPrinter("Printing was not started (error " + std::to_string(GetLastError()) + ")");
  }
  GetCanvas()->Refresh();
  FCanvas->SetHandle(FDC);
  FCanvas->UpdateFont();
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  const bool Ended = EndPage(FDC) > 0;
  ++FPageNumber;
  if (Application) Application->ProcessMessages();
  if (!Ended || StartPage(FDC) <= 0) {
    FPrinting = false;
    FPageNumber = 0;
    SetState(0);
    throw EPrinter("The page could not be printed (error " + std::to_string(GetLastError()) + ")");
  }
  FCanvas->Refresh();
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  bool Ok = true;
  DWORD Error = 0;
  if (!FAborted) {
    Ok = EndPage(FDC) > 0 && ::EndDoc(FDC) > 0;
    // The error is saved before SetState deletes the context, since that call could overwrite it.
    // The job state is cleared before throwing, so a new job can start after a failure.
    if (!Ok) Error = GetLastError();
  }
  FPrinting = false;
  FAborted = false;
  FPageNumber = 0;
  SetState(0);
  if (!Ok) throw EPrinter("The document was not printed (error " + std::to_string(Error) + ")");
}

void TPrinter::Abort() {
  CheckPrinting(true);
  AbortDoc(FDC);
  // The flag makes EndDoc skip EndPage and the system's EndDoc for a job already cancelled, and do
  // only the cleaning up.
  FAborted = true;
  EndDoc();
}

TPrinter* Printer() {
  if (!Current()) Current() = new TPrinter;
  return Current();
}

// Hands the old printer back without deleting it, so the caller becomes responsible for it. After
// a null NewPrinter the next Printer() creates a new one.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* Old = Current();
  Current() = NewPrinter;
  return Old;
}
