/*
 * Drives the selected Windows printer: lists printers, holds the chosen one's handle and DEVMODE,
 * offers its papers and bins, and runs print jobs. Lists, printer and device context are created
 * on first use, and a getter may therefore select the default printer on the way. Setters edit the
 * DEVMODE and mark it changed; the edits reach an open context through ApplyDevModeChanges, or
 * through the next context that SetState creates. A job runs BeginDoc, NewPage for each further
 * page, then EndDoc or Abort. Releasing the printer drops its papers, bins, canvas and DEVMODE
 * together, so pointers to them do not outlive a printer change.
 */
#include "printing/device/dxPrnDev.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/forms/Application.h"
#include "platform/forms/Printers.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Modules.h"
#include "platform/win/Spooler.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

namespace {

// The words by which a paper is an envelope and a bin chooses for itself.
const char* const EnvelopeWord = "Env";
const char* const AutoBinWord = "Auto";

// Private message by which the utility window asks itself for a deferred refresh.
constexpr UINT WM_DX_REFRESH = WM_USER + 2;
// Paper numbers from 256 up are treated as user-defined: TdxPaperInfo::SetExtent resizes only
// those, and the custom entry added to the paper list carries this number.
constexpr Integer CustomPaper = 256;
// In tenths of a millimetre, the unit of DEVMODE paper sizes: 210 by 297 mm, which is A4.
constexpr TPoint DefaultCustomSize{2100, 2970};

TdxPrintDevice* GDevice = nullptr;
// When set, answers capability queries in place of the spooler's DeviceCapabilitiesA. It must keep
// the same contract, since the callers size their buffers from its counts.
TdxDeviceCapabilitiesProc GCapabilities = nullptr;
// While true, GDefaultKind is returned without asking the spooler again; ResetDefaultPaperKind
// clears it.
bool GDefaultKindKnown = false;
Integer GDefaultKind = 1;

[[noreturn]] void RaiseDevice(unsigned Id) { throw EdxPrintDevice(dxPSLoadStr(Id)); }

// Every capability query here passes through this function, so a replacement set by
// SetDeviceCapabilitiesProc sees them all. A null Output asks for a count or a plain value, and a
// negative result means failure.
int Capabilities(const AnsiString& Device, const AnsiString& Port, WORD Item, char* Output, const DEVMODEA* Dm) {
  return GCapabilities ? GCapabilities(Device.c_str(), Port.c_str(), Item, Output, Dm)
                       : DeviceCapabilitiesA(Device.c_str(), Port.c_str(), Item, Output, Dm);
}

// A name from a driver's fixed-size slot: a full slot has no terminator.
AnsiString SlotText(const char* Slot, std::size_t Length) { return AnsiString(Slot, strnlen(Slot, Length)); }

// Tries the word at each position, ignoring case: "Env" is found in "Envelope #10" and in "C5
// ENVELOPE". An empty word matches any text.
bool ContainsNoCase(const AnsiString& S, const AnsiString& Word) {
  if (Word.empty()) return true;
  // The sizes are unsigned, so a text shorter than the word is turned away before any position is
  // tried.
  if (S.size() < Word.size()) return false;
  for (std::size_t I = 0; I + Word.size() <= S.size(); ++I)
    if (strncasecmp(S.c_str() + I, Word.c_str(), Word.size()) == 0) return true;
  return false;
}

// The spooler library's optional entry points, found once.
struct TWinspool {
  HMODULE Library = nullptr;
  BOOL (*GetDefaultPrinter)(char*, DWORD*) = nullptr;
  HANDLE (*ConnectToPrinterDlg)(HWND, DWORD) = nullptr;
  TWinspool() {
    const HMODULE H = LoadLibraryA("winspool.drv");
    // LoadLibrary's old convention: values up to 32 are error codes, not modules. The entry points
    // then stay null, and the callers test them before use.
    if (reinterpret_cast<std::uintptr_t>(H) <= 32) return;
    Library = H;
    GetDefaultPrinter = reinterpret_cast<BOOL (*)(char*, DWORD*)>(GetProcAddress(H, "GetDefaultPrinterA"));
    ConnectToPrinterDlg = reinterpret_cast<HANDLE (*)(HWND, DWORD)>(GetProcAddress(H, "ConnectToPrinterDlg"));
  }
};
TWinspool& Winspool() {
  // A function-local static, so the library is loaded at the first request and not at program
  // start.
  static TWinspool W;
  return W;
}

// GDI passes no user data to an abort procedure, so the flag is read from the shared device. FALSE
// tells GDI to cancel the job.
BOOL AbortProc(HDC, int) { return GDevice && GDevice->GetAborted() ? FALSE : TRUE; }

HGLOBAL DuplicateBlock(HGLOBAL H) { return H ? CopyGlobalMemory(H) : nullptr; }

// GlobalUnlock returns nonzero while locks remain, so the loop drops the lock that FDevMode relies
// on and any nested ones before the block is freed. The handle is cleared in the caller's
// variable, which makes a second call harmless.
void FreeBlock(HGLOBAL& H) {
  if (!H) return;
  while (GlobalUnlock(H)) {
  }
  GlobalFree(H);
  H = nullptr;
}

}  // namespace

// --- papers ----------------------------------------------------------------------

void TdxPaperInfo::SetExtent(Integer Index, Integer Value) {
  // Standard papers keep the size their driver reported; only entries numbered 256 and up can be
  // resized.
  if (DMPaper < CustomPaper) return;
  (Index == 0 ? Size.X : Size.Y) = Value;
  // The DEVMODE is kept in step with the list entry, so a resized custom paper also reaches the
  // driver. A paper without an owner changes only its own record.
  if (!Owner) return;
  if (DEVMODEA* Dm = Owner->GetDeviceMode()) {
    if (Index == 0) Dm->dmPaperWidth = SHORT(Value);
    else Dm->dmPaperLength = SHORT(Value);
  }
}

// --- the canvas --------------------------------------------------------------------

void TdxPrintDeviceCanvas::CreateHandle() {
  // Without a context yet, an information context is opened. That is enough to measure text and
  // read metrics before a job starts.
  if (FDevice->FState == 0) FDevice->SetState(1);
  SetHandle(FDevice->FDC);
  UpdateFont();
}

// Drawing is allowed only inside a job: outside one, CheckPrinting raises before the base class is
// told of the change.
void TdxPrintDeviceCanvas::Changing() {
  FDevice->CheckPrinting(true);
  TCanvas::Changing();
  UpdateFont();
}

void TdxPrintDeviceCanvas::UpdateFont() { ScaleFontToCanvasDevice(*this); }

// --- the device ------------------------------------------------------------------------

TdxPrintDevice::TdxPrintDevice() { FWindow = CreateUtilityWindow(TWndMethod(this, &TdxPrintDevice::WndProc)); }

TdxPrintDevice::~TdxPrintDevice() {
  // A job still open is aborted first, because SetState(0) below refuses to drop the context while
  // FPrinting is set.
  if (FPrinting) {
    try {
      Abort();
    } catch (const Exception&) {
      // Clearing the flag by hand keeps SetState(0) from raising out of the destructor when Abort
      // failed before it could do so.
      FPrinting = false;
    }
  }
  // Stock objects replace the canvas's pen, brush and font, because GDI objects should not be
  // deleted while still selected into a context.
  if (FDC) {
    SelectObject(FDC, GetStockObject(BLACK_PEN));
    SelectObject(FDC, GetStockObject(NULL_BRUSH));
    SelectObject(FDC, GetStockObject(SYSTEM_FONT));
  }
  SetState(0);
  DestroyUtilityWindow(FWindow);
  ReleasePrinter();
  FreePrinters();
}

// AValue is the state the caller needs, not the current one: CheckPrinting(true) with no job
// raises sdxNotPrinting, and CheckPrinting(false) during a job raises sdxPrintingInProgress.
void TdxPrintDevice::CheckPrinting(bool AValue) const {
  if (FPrinting != AValue) RaiseDevice(AValue ? sdxNotPrinting : sdxPrintingInProgress);
}

// Handlers run from here and may end the job or change the printer, so callers must check their
// state again afterwards, as NewPage does. Without an Application object the thread's queue is
// pumped directly.
void TdxPrintDevice::ProcessPendingMessages() {
  if (Application) {
    Application->ProcessMessages();
    return;
  }
  MSG M;
  while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&M);
    DispatchMessageA(&M);
  }
}

void TdxPrintDevice::WndProc(TMessage& Message) {
  // A settings change is only posted on, not acted upon here. Several notices in a row can then be
  // merged into a single refresh.
  if (Message.Msg == WM_WININICHANGE && AutoRefresh) {
    PostMessageA(FWindow, WM_DX_REFRESH, 0, 0);
  } else if (Message.Msg == WM_DX_REFRESH && AutoRefresh) {
    MSG M;
    if (!FPrinting) {
      // Removes the refresh requests still queued behind this one, so that five notices lead to
      // one rebuild and not five.
      while (PeekMessageA(&M, FWindow, WM_DX_REFRESH, WM_DX_REFRESH, PM_REMOVE)) {
      }
      Refresh();
    } else {
      // The refresh waits for the job to end. Posting it again now would
      // keep the job's own message pump busy with it for ever: the end of
      // the job posts it.
      FRefreshPending = true;
    }
  }
  Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

// --- printers ----------------------------------------------------------------------------

void TdxPrintDevice::BuildPrinters() {
  FPrinters = std::make_unique<TStringList>();
  try {
    const AnsiString Default = GetDefaultPrinterName();
    // Level 4 answers with names and attributes only, so those entries have an empty port. Level
    // 5, used on Windows 9x, also gives the ports.
    const DWORD Level = IsWin9x ? 5 : 4;
    const DWORD Flags = IsWin9x ? PRINTER_ENUM_LOCAL : PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD Needed = 0, Count = 0;
    // The first call has no buffer and serves only to learn the size. With no printers Needed
    // stays 0, and the list is left empty but valid.
    EnumPrintersA(Flags, nullptr, Level, nullptr, 0, &Needed, &Count);
    std::vector<Byte> Buf(Needed);
    if (Needed && EnumPrintersA(Flags, nullptr, Level, Buf.data(), Needed, &Needed, &Count)) {
      auto Add = [&](const AnsiString& Caption, const AnsiString& Device, const AnsiString& Port, bool Network) {
        auto Info = std::make_unique<TdxPrintDeviceInfo>();
        Info->Device = Device;
        Info->Port = Port;
        Info->IsNetwork = Network;
        // The comparison is by name alone, so a default printer listed on several ports is marked
        // as default in each of its entries.
        Info->IsDefault = strcasecmp(Device.c_str(), Default.c_str()) == 0;
        FPrinters->AddObject(Caption, Info.get());
        // Moving the owning pointer does not move the record, so the address just given to
        // FPrinters stays valid, even when the vector grows.
        FPrinterInfos.push_back(std::move(Info));
      };
      for (DWORD I = 0; I < Count; ++I) {
        if (Level == 4) {
          const auto& P = reinterpret_cast<const PRINTER_INFO_4A*>(Buf.data())[I];
          const AnsiString Name = P.pPrinterName ? P.pPrinterName : "";
          Add(Name, Name, "", (P.Attributes & PRINTER_ATTRIBUTE_NETWORK) != 0);
        } else {
          const auto& P = reinterpret_cast<const PRINTER_INFO_5A*>(Buf.data())[I];
          const AnsiString Name = P.pPrinterName ? P.pPrinterName : "";
          const AnsiString Ports = P.pPortName ? P.pPortName : "";
          std::size_t At = 0;
          // Splits the comma-separated ports into one entry each. For "LPT1:, FILE:" the first
          // comma is at 5, giving "LPT1:"; At becomes 6, the blank is skipped, and "FILE:"
          // follows. At is then 13, past the size of 12, and the loop ends. Empty parts are
          // skipped.
          while (At <= Ports.size()) {
            std::size_t End = Ports.find(',', At);
            if (End == AnsiString::npos) End = Ports.size();
            std::size_t From = At;
            while (From < End && Ports[From] == ' ') ++From;
            const AnsiString Port = Ports.substr(From, End - From);
            if (!Port.empty()) Add(Format(dxPSLoadStr(sdxPrinterOnPort), {Name, Port}), Name, Port, false);
            At = End + 1;
          }
        }
      }
    }
  } catch (...) {
    // A half-filled list is dropped, so that the next GetPrinters builds it afresh rather than
    // returning what was gathered before the failure.
    FreePrinters();
    throw;
  }
}

void TdxPrintDevice::FreePrinters() {
  FPrinters.reset();
  FPrinterInfos.clear();
}

TStrings* TdxPrintDevice::GetPrinters() {
  if (!FPrinters) BuildPrinters();
  return FPrinters.get();
}

// Does not build the list: the count is 0 until GetPrinters or BuildPrinters has run.
Integer TdxPrintDevice::GetPrinterCount() const { return FPrinters ? FPrinters->GetCount() : 0; }

TdxPrintDeviceInfo* TdxPrintDevice::GetPrinterInfo(Integer Index) const {
  if (!FPrinters || Index < 0 || Index >= FPrinters->GetCount()) return nullptr;
  return static_cast<TdxPrintDeviceInfo*>(FPrinters->GetObjects(Index));
}

// Device names are compared without regard to case. A port decides only when both sides have one;
// an empty port on either side matches, which lets entries without ports be found by name. The
// result is -1 if nothing fits.
Integer TdxPrintDevice::FindPrinterIndex(const AnsiString& ADevice, const AnsiString& APort) {
  TStrings* List = GetPrinters();
  for (Integer I = 0; I < List->GetCount(); ++I) {
    const TdxPrintDeviceInfo* Info = GetPrinterInfo(I);
    if (strcasecmp(Info->Device.c_str(), ADevice.c_str()) != 0) continue;
    if (APort.empty() || Info->Port.empty() || Info->Port == APort) return I;
  }
  return -1;
}

// Selects the default printer on first use, and raises if there is none. If the printer was found
// but could not be opened, the index stays unresolved and the next call tries again.
Integer TdxPrintDevice::GetPrinterIndex() {
  if (FPrinterIndex == UnresolvedIndex) SelectDefaultPrinter();
  return FPrinterIndex;
}

void TdxPrintDevice::SetPrinterIndex(Integer Value) {
  CheckPrinting(false);
  // -1 stands for the system's default printer; other values must be positions in the list.
  if (Value == -1) {
    SelectDefaultPrinter();
  } else {
    if (Value < 0 || Value >= GetPrinters()->GetCount()) RaiseDevice(sdxPrinterIndexOutOfRange);
    SetPrinter(Value);
  }
  SetState(0);
}

void TdxPrintDevice::SelectDefaultPrinter() {
  const Integer Index = FindPrinterIndex(GetDefaultPrinterName(), "");
  if (Index < 0) RaiseDevice(sdxNoDefaultPrinter);
  SetPrinter(Index);
}

// Owns a copy of a DEVMODE block while the printer is being replaced, and frees it on every way
// out, exceptions included. Code that takes the block over must set Block to null.
struct TdxPrintDevice::TSaved {
  HGLOBAL Block = nullptr;
  ~TSaved() { FreeBlock(Block); }
  const DEVMODEA* DevMode() const { return Block ? static_cast<const DEVMODEA*>(GlobalLock(Block)) : nullptr; }
};

// Replaces the current printer, carrying the user's settings across if KeepSettings is on. The
// settings and paper size are captured before ReleasePrinter, which destroys both. If the new
// printer cannot be loaded, none is left selected and OnPrinterChanged is not called.
void TdxPrintDevice::SetPrinter(Integer Index) {
  if (Index == FPrinterIndex) return;
  TSaved Saved;
  TPoint SavedSize{};
  bool HaveSize = false;
  if (KeepSettings && FDevMode) {
    Saved.Block = DuplicateBlock(FDevModeHandle);
    const Integer Paper = GetPaperIndex();
    if (TdxPaperInfo* P = GetPaperInfo(Paper)) {
      SavedSize = P->Size;
      HaveSize = true;
    }
  }
  ReleasePrinter();
  if (!LoadPrinter(Index)) return;
  // Set before the settings are restored: RestoreSettings works through getters that resolve an
  // unresolved index, which would otherwise start selecting the default printer in the middle of
  // this selection.
  FPrinterIndex = Index;
  const AnsiString& Port = FPort;
  FMaxCopies = Capabilities(FDevice, Port, DC_COPIES, nullptr, FDevMode);
  FMaxExtent = DWORD(Capabilities(FDevice, Port, DC_MAXEXTENT, nullptr, FDevMode));
  FMinExtent = DWORD(Capabilities(FDevice, Port, DC_MINEXTENT, nullptr, FDevMode));
  NormalizeExtents();
  if (const DEVMODEA* Old = Saved.DevMode()) {
    // Only the public DEVMODE structure is copied. Private driver data behind it belongs to the
    // old printer and is not carried to the new one.
    const DEVMODEA Copy = *Old;
    GlobalUnlock(Saved.Block);
    RestoreSettings(Copy, HaveSize ? &SavedSize : nullptr);
  }
  if (OnPrinterChanged.Assigned()) OnPrinterChanged(this);
}

// Opens the printer and fetches its default DEVMODE. On failure after the names are taken,
// ReleasePrinter puts every field back, so the device is either fully loaded or empty.
bool TdxPrintDevice::LoadPrinter(Integer Index) {
  const TdxPrintDeviceInfo* Info = GetPrinterInfo(Index);
  if (!Info) return false;
  FDevice = Info->Device;
  FDriver = Info->Driver;
  FPort = Info->Port;
  if (!OpenPrinterA(FDevice.c_str(), &FPrinterHandle, nullptr)) {
    FPrinterHandle = nullptr;
    ReleasePrinter();
    return false;
  }
  // With mode 0 the call returns the number of bytes needed, including the driver's private data.
  // That is why the block is not simply sizeof(DEVMODEA).
  const LONG Size = DocumentPropertiesA(nullptr, FPrinterHandle, FDevice.c_str(), nullptr, nullptr, 0);
  if (Size > 0) FDevModeHandle = GlobalAlloc(GHND, SIZE_T(Size));
  // The block stays locked for as long as FDevMode points into it; FreeBlock undoes the lock.
  if (FDevModeHandle) FDevMode = static_cast<DEVMODEA*>(GlobalLock(FDevModeHandle));
  if (!FDevMode ||
      DocumentPropertiesA(nullptr, FPrinterHandle, FDevice.c_str(), FDevMode, nullptr, DM_OUT_BUFFER) != IDOK) {
    ReleasePrinter();
    return false;
  }
  return true;
}

// Returns the device to its unselected state. It must not run during a job, because SetState(0)
// raises then. The canvas, papers and bins are destroyed here, so callers have to fetch them again
// after a printer change. The printer list itself is kept.
void TdxPrintDevice::ReleasePrinter() {
  FDevice.clear();
  FDriver.clear();
  FPort.clear();
  FBins.reset();
  FPapers.reset();
  FPaperInfos.clear();
  FDevMode = nullptr;
  FreeBlock(FDevModeHandle);
  if (FPrinterHandle) ClosePrinter(FPrinterHandle);
  FPrinterHandle = nullptr;
  SetState(0);
  FCanvas.reset();
  FDevModeChanged = false;
  FMaxCopies = 0;
  FMaxExtent = FMinExtent = 0;
  FPrinterIndex = UnresolvedIndex;
}

// Extents are packed with the width in the low word and the height in the high one: 2100 by 2970
// is 0x0B9A0834. If a driver answers 0 or -1 for both, the maximum becomes 7620 by 7620, and the
// minimum starts at 254 and is raised to 500 on each side.
void TdxPrintDevice::NormalizeExtents() {
  auto Lo = [](DWORD V) { return Integer(V & 0xFFFF); };
  auto Hi = [](DWORD V) { return Integer((V >> 16) & 0xFFFF); };
  Integer MaxW = Lo(FMaxExtent), MaxH = Hi(FMaxExtent), MinW = Lo(FMinExtent), MinH = Hi(FMinExtent);
  if (FMaxExtent == 0 || FMaxExtent == DWORD(-1)) MaxW = MaxH = 7620;
  if (FMinExtent == 0 || FMinExtent == DWORD(-1)) MinW = MinH = 254;
  // Papers widen the range only if their list is already built; it is not built for this purpose.
  if (FPapers)
    for (const auto& P : FPaperInfos) {
      MinW = std::min(MinW, Integer(P->Size.X));
      MinH = std::min(MinH, Integer(P->Size.Y));
      MaxW = std::max(MaxW, Integer(P->Size.X));
      MaxH = std::max(MaxH, Integer(P->Size.Y));
    }
  // The order matters: the minimum is raised first, then the maximum is lifted to at least that,
  // so the two cannot cross.
  MinW = std::max(MinW, 500);
  MinH = std::max(MinH, 500);
  MaxW = std::max(MaxW, MinW);
  MaxH = std::max(MaxH, MinH);
  // Both halves are 16-bit: the largest paper a DEVMODE can say.
  MaxW = std::min(MaxW, 0xFFFF);
  MaxH = std::min(MaxH, 0xFFFF);
  MinW = std::min(MinW, MaxW);
  MinH = std::min(MinH, MaxH);
  FMaxExtent = DWORD(MaxW) | (DWORD(MaxH) << 16);
  FMinExtent = DWORD(MinW) | (DWORD(MinH) << 16);
}

// Copies only the settings that make sense on another printer, and marks each in dmFields, because
// drivers ignore members whose bit is not set. Duplex and orientation are skipped if the saved
// value is outside the defined constants.
void TdxPrintDevice::RestoreSettings(const DEVMODEA& ASaved, const TPoint* APaperSize) {
  if (!FDevMode) return;
  FDevMode->dmCopies = ASaved.dmCopies;
  FDevMode->dmFields |= DM_COPIES;
  if (ASaved.dmDuplex >= DMDUP_SIMPLEX && ASaved.dmDuplex <= DMDUP_HORIZONTAL) {
    FDevMode->dmDuplex = ASaved.dmDuplex;
    FDevMode->dmFields |= DM_DUPLEX;
  }
  if (ASaved.dmOrientation == DMORIENT_PORTRAIT || ASaved.dmOrientation == DMORIENT_LANDSCAPE) {
    FDevMode->dmOrientation = ASaved.dmOrientation;
    FDevMode->dmFields |= DM_ORIENTATION;
  }
  // The same paper number is preferred. Only if the new printer lacks it is the size tried, which
  // may end in the custom entry, clamped to the new printer's limits.
  if (!SelectPaperByDMPaper(ASaved.dmPaperSize) && APaperSize) {
    Integer W = APaperSize->X, H = APaperSize->Y;
    SelectPaperBySize(W, H);
  }
  SelectBinByNumber(ASaved.dmDefaultSource);
  FDevModeChanged = true;
}

// Rebuilds the printer list and finds the same printer again by name and port, since its position
// may have changed. If it is gone, the default printer takes its place. If no printer was loaded
// before, none is selected now.
void TdxPrintDevice::Refresh() {
  // Copied by value, because ReleasePrinter clears both members before they are needed for the
  // search.
  const AnsiString Device = FDevice, Port = FPort;
  TSaved Saved;
  // The whole block is saved, private driver data included, which is sound here because it goes
  // back only to the same printer.
  Saved.Block = DuplicateBlock(FDevModeHandle);
  ReleasePrinter();
  FreePrinters();
  BuildPrinters();
  if (Saved.Block) {
    Integer Index = FindPrinterIndex(Device, Port);
    if (Index < 0 && GetPrinterCount() > 0) {
      try {
        SelectDefaultPrinter();
      } catch (const EdxPrintDevice&) {
        // No default printer: the device stays unresolved.
      }
    } else if (Index >= 0) {
      SetPrinter(Index);
      if (FDevModeHandle) {
        FreeBlock(FDevModeHandle);
        FDevModeHandle = Saved.Block;
        // Ownership has passed to the device; without this line the destructor of Saved would free
        // the block that FDevMode points into.
        Saved.Block = nullptr;
        FDevMode = static_cast<DEVMODEA*>(GlobalLock(FDevModeHandle));
        FPapers.reset();
        FPaperInfos.clear();
        FBins.reset();
        FDevModeChanged = true;
      }
    }
  }
  if (OnRefresh.Assigned()) OnRefresh(this);
}

// --- the selected printer ----------------------------------------------------------------

bool TdxPrintDevice::HasDevMode() {
  if (GetPrinters()->GetCount() == 0) return false;
  GetPrinterIndex();
  return FDevMode != nullptr;
}

AnsiString TdxPrintDevice::GetDeviceName() {
  if (GetPrinters()->GetCount() == 0) return "";
  GetPrinterIndex();
  return FDevice;
}

AnsiString TdxPrintDevice::GetDriverName() {
  if (GetPrinters()->GetCount() == 0) return "";
  GetPrinterIndex();
  return FDriver;
}

AnsiString TdxPrintDevice::GetPort() {
  if (GetPrinters()->GetCount() == 0) return "";
  GetPrinterIndex();
  return FPort;
}

DEVMODEA* TdxPrintDevice::GetDeviceMode() { return HasDevMode() ? FDevMode : nullptr; }

HGLOBAL TdxPrintDevice::GetDeviceModeHandle() { return HasDevMode() ? FDevModeHandle : nullptr; }

Integer TdxPrintDevice::GetCopies() { return HasDevMode() ? FDevMode->dmCopies : 0; }

bool TdxPrintDevice::GetCollate() { return HasDevMode() && FDevMode->dmCollate == DMCOLLATE_TRUE; }

// Index 0 is the width, anything else the height. Without a printer, fixed limits of 500 to 5000
// stand in, so a custom size can still be clamped.
Integer TdxPrintDevice::GetMaxExtent(Integer Index) {
  if (!HasDevMode()) return 5000;
  return Index == 0 ? Integer(FMaxExtent & 0xFFFF) : Integer(FMaxExtent >> 16);
}

Integer TdxPrintDevice::GetMinExtent(Integer Index) {
  if (!HasDevMode()) return 500;
  return Index == 0 ? Integer(FMinExtent & 0xFFFF) : Integer(FMinExtent >> 16);
}

// Any failure to open a context counts as no offset, so callers can lay out a page without a
// working printer.
Integer TdxPrintDevice::GetPhysicalOffset(Integer Index) {
  if (GetPrinters()->GetCount() == 0) return 0;
  try {
    return GetDeviceCaps(GetHandle(), Index == 0 ? PHYSICALOFFSETX : PHYSICALOFFSETY);
  } catch (const Exception&) {
    return 0;
  }
}

// States are 0 for no context, 1 for an information context that can only be measured, and 2 for a
// device context that can print. Going to 0 raises during a job.
void TdxPrintDevice::SetState(Integer ANewState) {
  if (ANewState == FState) return;
  if (ANewState == 0) {
    CheckPrinting(false);
    if (FCanvas) FCanvas->SetHandle(nullptr);
    if (FDC) DeleteDC(FDC);
    FDC = nullptr;
    FState = 0;
    return;
  }
  // A printing context also answers every query an information context can, so it is kept.
  if (ANewState == 1 && FState == 2) return;
  GetPrinterIndex();
  // The canvas lets go of the old handle before it is deleted. State is set to 0 as well, so that
  // a failed creation below leaves a consistent device without a context.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) DeleteDC(FDC);
  FDC = nullptr;
  FState = 0;
  const HDC Dc = FPrinterIndex >= 0 && FDevMode
                     ? (ANewState == 2 ? CreateDCA(FDriver.c_str(), FDevice.c_str(), FPort.c_str(), FDevMode)
                                       : CreateICA(FDriver.c_str(), FDevice.c_str(), FPort.c_str(), FDevMode))
                     : nullptr;
  if (!Dc) RaiseDevice(sdxInvalidPrinter);
  FDC = Dc;
  FState = ANewState;
  // The new context was created from the current DEVMODE, so no change is waiting to be applied.
  FDevModeChanged = false;
  if (FCanvas) {
    FCanvas->SetHandle(FDC);
    FCanvas->UpdateFont();
  }
}

HDC TdxPrintDevice::GetHandle() {
  if (FState == 0) SetState(1);
  return FDC;
}

Integer TdxPrintDevice::GetPageWidth() { return GetDeviceCaps(GetHandle(), HORZRES); }

Integer TdxPrintDevice::GetPageHeight() { return GetDeviceCaps(GetHandle(), VERTRES); }

TCanvas* TdxPrintDevice::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TdxPrintDeviceCanvas>(this);
  return FCanvas.get();
}

// --- papers and bins ---------------------------------------------------------------------------

void TdxPrintDevice::BuildPapers() {
  // The printer is resolved first: resolving it drops the papers, which
  // would take the list being filled here with them.
  const bool HasPrinter = GetPrinters()->GetCount() > 0 && GetPrinterIndex() >= 0;
  FPapers = std::make_unique<TStringList>();
  FPaperInfos.clear();
  auto Add = [&](Integer Number, const AnsiString& Name, TPoint Size) {
    auto Info = std::make_unique<TdxPaperInfo>();
    Info->DMPaper = Number;
    Info->Name = Name;
    Info->Size = Size;
    Info->Owner = this;
    FPapers->AddObject(Name, Info.get());
    FPaperInfos.push_back(std::move(Info));
  };
  try {
    bool Ok = false;
    if (HasPrinter) {
      const int Count = Capabilities(FDevice, FPort, DC_PAPERS, nullptr, FDevMode);
      if (Count > 0) {
        std::vector<char> Names(std::size_t(Count) * PAPER_NAME_LENGTH, 0);
        std::vector<WORD> Numbers(std::size_t(Count), 0);
        std::vector<LONG> Sizes(std::size_t(Count) * 2, 0);
        // Each fill must agree with the count: a driver that answers more
        // would have written past the buffers, one that answers less left
        // entries unfilled.
        Ok = Capabilities(FDevice, FPort, DC_PAPERNAMES, Names.data(), FDevMode) == Count &&
             Capabilities(FDevice, FPort, DC_PAPERS, reinterpret_cast<char*>(Numbers.data()), FDevMode) == Count &&
             Capabilities(FDevice, FPort, DC_PAPERSIZE, reinterpret_cast<char*>(Sizes.data()), FDevMode) == Count;
        // Sizes holds pairs: the paper at position 3 has its width at 6 and its height at 7. A
        // custom entry, starting with the first paper's size, is added unless the driver's last
        // paper is already named as custom. Later code relies on the last entry being the custom
        // one.
        if (Ok) {
          for (int I = 0; I < Count; ++I)
            Add(Numbers[std::size_t(I)], SlotText(&Names[std::size_t(I) * PAPER_NAME_LENGTH], PAPER_NAME_LENGTH),
                TPoint{Integer(Sizes[std::size_t(I) * 2]), Integer(Sizes[std::size_t(I) * 2 + 1])});
          if (FPapers->GetStrings(Count - 1).find(dxPSLoadStr(sdxCustom)) == AnsiString::npos)
            Add(CustomPaper, dxPSLoadStr(sdxCustomSize), FPaperInfos.front()->Size);
        }
      }
    }
    // With no printer, or a driver whose answers disagree, the list still gets one custom A4-sized
    // entry. The list is thus never empty after a successful build.
    if (!Ok) {
      FPapers->Clear();
      FPaperInfos.clear();
      Add(CustomPaper, dxPSLoadStr(sdxCustomSize), DefaultCustomSize);
    }
  } catch (...) {
    FPapers.reset();
    FPaperInfos.clear();
    throw;
  }
}

TStrings* TdxPrintDevice::GetPapers() {
  if (!FPapers) BuildPapers();
  return FPapers.get();
}

Integer TdxPrintDevice::GetPaperCount() const { return FPapers ? FPapers->GetCount() : 0; }

TdxPaperInfo* TdxPrintDevice::GetPaperInfo(Integer Index) {
  TStrings* Papers = GetPapers();
  if (Index < 0 || Index >= Papers->GetCount()) return nullptr;
  return static_cast<TdxPaperInfo*>(Papers->GetObjects(Index));
}

// Falls back to the first paper if the DEVMODE names one that the list lacks, and also gives 0
// without a printer.
Integer TdxPrintDevice::GetPaperIndex() {
  if (!GetDeviceMode()) return 0;
  TStrings* Papers = GetPapers();
  if (!Papers) return -1;
  const Integer Index = FindPaperIndex(FDevMode->dmPaperSize);
  return Index >= 0 ? Index : 0;
}

Integer TdxPrintDevice::FindPaperIndex(Integer ADMPaper) {
  TStrings* Papers = GetPapers();
  for (Integer I = 0; I < Papers->GetCount(); ++I)
    if (GetPaperInfo(I)->DMPaper == ADMPaper) return I;
  return -1;
}

// Needs an exact match on both sides; otherwise it answers with the last entry, the custom paper.
// A caller therefore cannot take the result as proof that the size was found.
Integer TdxPrintDevice::FindPaperIndexBySize(Integer AWidth, Integer AHeight) {
  TStrings* Papers = GetPapers();
  for (Integer I = 0; I < Papers->GetCount(); ++I)
    if (GetPaperInfo(I)->Size.X == AWidth && GetPaperInfo(I)->Size.Y == AHeight) return I;
  return Papers->GetCount() - 1;
}

void TdxPrintDevice::SetPaperIndex(Integer Value) {
  if (!GetDeviceMode()) return;
  TdxPaperInfo* Paper = GetPaperInfo(Value);
  if (!Paper) return;
  FDevMode->dmPaperSize = SHORT(Paper->DMPaper);
  FDevMode->dmFields |= DM_PAPERSIZE;
  // The last entry is the custom paper. Its number alone says nothing about its size, so the width
  // and length members are declared valid too.
  if (Value == GetPaperCount() - 1) FDevMode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  FDevModeChanged = true;
}

bool TdxPrintDevice::SelectPaperByDMPaper(Integer ADMPaper) {
  const Integer Index = FindPaperIndex(ADMPaper);
  if (Index >= 0) SetPaperIndex(Index);
  return Index >= 0;
}

// Both sizes are passed by reference and may come back changed: if no listed paper fits, the
// custom one is used and the request is clamped. With limits of 500 and 7620, a wish for 100 by
// 9000 returns as 500 by 7620.
bool TdxPrintDevice::SelectPaperBySize(Integer& AWidth, Integer& AHeight) {
  const Integer Index = FindPaperIndexBySize(AWidth, AHeight);
  SetPaperIndex(Index);
  if (GetDeviceMode() && Index >= 0) {
    if (Index == GetPaperCount() - 1) {
      SetCustomPaperSize(AWidth, AHeight);
    } else {
      // A listed paper is defined by its number, so sizes left from an earlier custom choice are
      // cleared.
      FDevMode->dmPaperLength = 0;
      FDevMode->dmPaperWidth = 0;
    }
  }
  return Index >= 0;
}

void TdxPrintDevice::SetCustomPaperSize(Integer& AWidth, Integer& AHeight) {
  AWidth = std::max(std::min(AWidth, GetMaxExtent(0)), GetMinExtent(0));
  AHeight = std::max(std::min(AHeight, GetMaxExtent(1)), GetMinExtent(1));
  TdxPaperInfo* Custom = GetPaperInfo(GetPaperCount() - 1);
  if (!Custom) return;
  const DEVMODEA* Dm = GetDeviceMode();
  if (!Dm || Dm->dmPaperWidth != AWidth) Custom->SetExtent(0, AWidth);
  if (!Dm || Dm->dmPaperLength != AHeight) Custom->SetExtent(1, AHeight);
}

bool TdxPrintDevice::IsEnvelopePaper(Integer Index) {
  const TdxPaperInfo* Paper = GetPaperInfo(Index);
  return Paper && ContainsNoCase(Paper->Name, EnvelopeWord);
}

void TdxPrintDevice::BuildBins() {
  FBins = std::make_unique<TStringList>();
  try {
    bool Ok = false;
    if (GetPrinters()->GetCount() > 0 && GetPrinterIndex() >= 0) {
      const int Count = Capabilities(FDevice, FPort, DC_BINS, nullptr, FDevMode);
      // The printer reports no bins. The empty list is kept, so the driver is not asked again on
      // each call, and no default tray is made up.
      if (Count == 0) return;
      if (Count > 0) {
        std::vector<WORD> Numbers(std::size_t(Count), 0);
        std::vector<char> Names(std::size_t(Count) * BIN_NAME_LENGTH, 0);
        Ok = Capabilities(FDevice, FPort, DC_BINS, reinterpret_cast<char*>(Numbers.data()), FDevMode) == Count &&
             Capabilities(FDevice, FPort, DC_BINNAMES, Names.data(), FDevMode) == Count;
        if (Ok)
          for (int I = 0; I < Count; ++I)
            FBins->AddObject(SlotText(&Names[std::size_t(I) * BIN_NAME_LENGTH], BIN_NAME_LENGTH),
                             reinterpret_cast<TObject*>(std::intptr_t(Numbers[std::size_t(I)])));
      }
    }
    if (!Ok) {
      FBins->Clear();
      FBins->AddObject(dxPSLoadStr(sdxDefaultTray), reinterpret_cast<TObject*>(std::intptr_t(DMBIN_USER)));
    }
  } catch (...) {
    FBins.reset();
    throw;
  }
}

TStrings* TdxPrintDevice::GetBins() {
  if (!FBins) BuildBins();
  return FBins.get();
}

Integer TdxPrintDevice::GetBinCount() const { return FBins ? FBins->GetCount() : 0; }

Integer TdxPrintDevice::FindBinIndex(Integer ABinNumber) {
  return GetBins()->IndexOfObject(reinterpret_cast<TObject*>(std::intptr_t(ABinNumber)));
}

Integer TdxPrintDevice::GetBinIndex() {
  if (!GetDeviceMode()) return -1;
  return FindBinIndex(FDevMode->dmDefaultSource);
}

void TdxPrintDevice::SetBinIndex(Integer Value) {
  if (!GetDeviceMode()) return;
  TStrings* Bins = GetBins();
  if (Value < 0 || Value >= Bins->GetCount()) return;
  // Recovers the bin number that BuildBins stored in the object slot.
  const auto Number = SHORT(reinterpret_cast<std::intptr_t>(Bins->GetObjects(Value)));
  if (Number == FDevMode->dmDefaultSource) return;
  FDevMode->dmDefaultSource = Number;
  FDevMode->dmFields |= DM_DEFAULTSOURCE;
  FDevModeChanged = true;
}

bool TdxPrintDevice::SelectBinByNumber(Integer ABinNumber) {
  const Integer Index = FindBinIndex(ABinNumber);
  if (Index >= 0) SetBinIndex(Index);
  return Index >= 0;
}

bool TdxPrintDevice::IsAutoSelectBin(Integer Index) {
  TStrings* Bins = GetBins();
  return Index >= 0 && Index < Bins->GetCount() && ContainsNoCase(Bins->GetStrings(Index), AutoBinWord);
}

// --- page settings ---------------------------------------------------------------------------------

TdxPrinterOrientation TdxPrintDevice::GetOrientation() {
  return GetDeviceMode() && FDevMode->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TdxPrintDevice::SetOrientation(TdxPrinterOrientation Value) {
  if (!GetDeviceMode()) return;
  FDevMode->dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  FDevMode->dmFields |= DM_ORIENTATION;
  FDevModeChanged = true;
}

void TdxPrintDevice::SetCopies(Integer Value) {
  CheckPrinting(false);
  if (!GetDeviceMode()) return;
  // dmCopies is a signed 16-bit member: 0 becomes 1, and 40000 becomes 32767 instead of wrapping
  // to a negative count.
  FDevMode->dmCopies = SHORT(std::clamp(Value, 1, 32767));
  FDevMode->dmFields |= DM_COPIES;
  FDevModeChanged = true;
}

void TdxPrintDevice::SetCollate(bool Value) {
  if (!GetDeviceMode()) return;
  FDevMode->dmCollate = Value ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  FDevMode->dmFields |= DM_COLLATE;
  FDevModeChanged = true;
}

bool TdxPrintDevice::GetColor() { return GetDeviceMode() && FDevMode->dmColor == DMCOLOR_COLOR; }

void TdxPrintDevice::SetColor(bool Value) {
  if (!GetDeviceMode()) return;
  FDevMode->dmColor = Value ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  FDevMode->dmFields |= DM_COLOR;
  FDevModeChanged = true;
}

bool TdxPrintDevice::SupportsDuplex() {
  return GetDeviceMode() && Capabilities(FDevice, FPort, DC_DUPLEX, nullptr, FDevMode) == 1;
}

// Shifts the DEVMODE constants 1 to 3 down to 0 to 2, where 0 is simplex. SetDuplex shifts back,
// so a value of 1 is stored as 2, DMDUP_VERTICAL. An undefined value reads as simplex.
Integer TdxPrintDevice::GetDuplex() {
  if (!GetDeviceMode()) return 0;
  return FDevMode->dmDuplex >= DMDUP_SIMPLEX && FDevMode->dmDuplex <= DMDUP_HORIZONTAL ? FDevMode->dmDuplex - 1 : 0;
}

void TdxPrintDevice::SetDuplex(Integer Value) {
  if (!SupportsDuplex() || Value < 0 || Value > 2) return;
  FDevMode->dmDuplex = SHORT(Value + 1);
  FDevMode->dmFields |= DM_DUPLEX;
  FDevModeChanged = true;
}

// Pushes edited settings into the open context without replacing it, so a running job goes on.
// AForce is for callers that changed the DEVMODE without setting the flag. Without a context
// nothing happens and the flag stays set.
void TdxPrintDevice::ApplyDevModeChanges(bool AForce) {
  if (!(FDevModeChanged || AForce) || !FDC || !FDevMode) return;
  FDevModeChanged = false;
  // ResetDCA gives the context back in its defaults: what the canvas had
  // chosen is put back afterwards.
  TCanvas Temp;
  TdxPrintDeviceCanvas* C = FCanvas.get();
  if (C) {
    Temp.Brush()->Assign(C->Brush());
    Temp.Font()->Assign(C->Font());
    Temp.Pen()->Assign(C->Pen());
    Temp.CopyMode = C->CopyMode;
  }
  const TPoint Pos = C && C->HandleAllocated() ? C->GetPenPos() : TPoint{};
  const TNotifyEvent Change = C ? C->OnChange : TNotifyEvent(), Changing = C ? C->OnChanging : TNotifyEvent();
  if (C) {
    // The event handlers are detached so that restoring brush, font and pen is not reported as
    // changes made by the user.
    C->OnChange = nullptr;
    C->OnChanging = nullptr;
    // The canvas gives up the handle before the reset, so it does not go on believing that its
    // tools are still selected.
    C->SetHandle(nullptr);
  }
  ResetDCA(FDC, FDevMode);
  if (C) {
    C->SetHandle(FDC);
    C->Brush()->Assign(Temp.Brush());
    C->Font()->Assign(Temp.Font());
    C->Pen()->Assign(Temp.Pen());
    C->CopyMode = Temp.CopyMode;
    MoveToEx(FDC, Pos.X, Pos.Y, nullptr);
    C->OnChange = Change;
    C->OnChanging = Changing;
    C->UpdateFont();
  }
}

// --- jobs -------------------------------------------------------------------------------------------

Integer TdxPrintDevice::BeginDoc() {
  ProcessPendingMessages();
  CheckPrinting(false);
  // Any earlier context is dropped, since an information context cannot print and the new one has
  // to take up the current DEVMODE.
  SetState(0);
  SetState(2);
  TdxPrintDeviceCanvas* C = static_cast<TdxPrintDeviceCanvas*>(GetCanvas());
  C->SetHandle(FDC);
  C->UpdateFont();
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  DOCINFOA Info;
  Info.cbSize = 20;
  Info.lpszDocName = Title.c_str();
  Info.lpszOutput = FileName.empty() ? nullptr : FileName.c_str();
  SetAbortProc(FDC, &AbortProc);
  const int Result = StartDocA(FDC, &Info);
  if (Result <= 0) {
    // FPrinting has to be cleared before SetState(0), which raises while a job is marked as
    // running.
    FPrinting = false;
    FAborted = false;
    SetState(0);
    FPageNumber = 0;
  } else {
    StartPage(FDC);
  }
  return Result;
}

void TdxPrintDevice::NewPage() {
  CheckPrinting(true);
  EndPage(FDC);
  ++FPageNumber;
  ProcessPendingMessages();
  // The context is gone by then, so nothing below may touch it.
  if (!FPrinting) return;   // a message handler ended the job
  if (OnNewPage.Assigned()) OnNewPage(this);
  // Stands between EndPage and StartPage, the only place where a context may be reset during a
  // job. It follows OnNewPage, so an orientation set by that handler already holds for the page
  // about to start.
  ApplyDevModeChanges();
  StartPage(FDC);
  if (FCanvas) FCanvas->Refresh();
}

void TdxPrintDevice::EndDoc() {
  CheckPrinting(true);
  EndPage(FDC);
  // After an abort, AbortDoc has already ended the job, so the system's EndDoc is skipped and no
  // error is reported. The result is kept until the clean-up is done; raising at once would leave
  // the device marked as printing.
  const bool Delivered = FAborted || ::EndDoc(FDC) > 0;
  FPrinting = false;
  FAborted = false;
  SetState(0);
  FPageNumber = 0;
  // A refresh that arrived during the job is posted now that the printer may be released.
  if (FRefreshPending) {
    FRefreshPending = false;
    PostMessageA(FWindow, WM_DX_REFRESH, 0, 0);
  }
  // A document that never reached its printer or file is no success.
  if (!Delivered) RaiseDevice(sdxPrintError);
}

void TdxPrintDevice::Abort() {
  CheckPrinting(true);
  AbortDoc(FDC);
  // Set before EndDoc, which reads it to tell an aborted job from a failed one.
  FAborted = true;
  EndDoc();
}

// --- globals ----------------------------------------------------------------------------------------

TdxPrintDevice* PrintDevice() {
  if (!GDevice) GDevice = new TdxPrintDevice();
  return GDevice;
}

bool PrintDeviceExists() { return GDevice != nullptr; }

void FreePrintDevice() {
  delete GDevice;
  GDevice = nullptr;
}

// Creates the device if needed and opens a context, so a printer that is listed but cannot be used
// counts as unavailable.
bool IsPrinterAvailable(bool RaiseErrors) {
  try {
    TdxPrintDevice* D = PrintDevice();
    return D->GetPrinters()->GetCount() > 0 && D->GetHandle() != nullptr;
  } catch (const Exception&) {
    if (RaiseErrors) throw;
    return false;
  }
}

AnsiString GetDefaultPrinterName() {
  auto* Get = Winspool().GetDefaultPrinter;
  // Without the call there is no WIN.INI device line to fall back to here.
  if (!Get) return "";
  DWORD Size = 0;
  // This call fails by design: with no buffer it only stores the needed length in Size.
  // GetLastError is read straight after it, before another call can overwrite the code.
  Get(nullptr, &Size);
  if (GetLastError() == ERROR_FILE_NOT_FOUND || Size == 0) return "";
  std::vector<char> Buf(Size + 1, 0);
  if (!Get(Buf.data(), &Size)) return "";
  return AnsiString(Buf.data(), strnlen(Buf.data(), Buf.size()));
}

// Answers with a DMPAPER number and remembers it. The user's default printer is asked first; if
// that yields nothing, the locale decides.
Integer GetDefaultPaperKind() {
  if (GDefaultKindKnown) return GDefaultKind;
  Integer Kind = 0;
  if (IsWin2KOrLater) {
    const AnsiString Name = GetDefaultPrinterName();
    HANDLE H = nullptr;
    if (!Name.empty() && OpenPrinterA(Name.c_str(), &H, nullptr)) {
      DWORD Needed = 0;
      // Level 9 holds the current user's own printer defaults. Its pDevMode is null if the user
      // has none, and Kind then stays 0 so that the locale is used.
      GetPrinterA(H, 9, nullptr, 0, &Needed);
      std::vector<Byte> Buf(Needed);
      if (Needed >= sizeof(PRINTER_INFO_9A) && GetPrinterA(H, 9, Buf.data(), Needed, &Needed)) {
        const auto* Info = reinterpret_cast<const PRINTER_INFO_9A*>(Buf.data());
        if (Info->pDevMode) Kind = Info->pDevMode->dmPaperSize;
      }
      ClosePrinter(H);
    }
  }
  if (Kind <= 0) {
    char Value[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, Value, sizeof(Value));
    const AnsiString S(Value, strnlen(Value, sizeof(Value)));
    // The locale's digits are the same as the DMPAPER numbers, so "9" gives 9, A4. Anything
    // unexpected, an empty answer included, becomes 1, US Letter.
    Kind = S == "5" ? 5 : S == "8" ? 8 : S == "9" ? 9 : 1;
  }
  GDefaultKind = Kind;
  GDefaultKindKnown = true;
  return Kind;
}

void ResetDefaultPaperKind() { GDefaultKindKnown = false; }

bool ConnectToNetworkPrinter(HWND AParentWindow) {
  auto* Connect = Winspool().ConnectToPrinterDlg;
  if (!Connect) return false;
  const HANDLE H = Connect(AParentWindow, 0);
  if (!H) return false;
  // The dialog has already made the connection; the handle is not needed for it. Refresh then
  // brings the new printer into the list.
  ClosePrinter(H);
  PrintDevice()->Refresh();
  return true;
}

bool ShowPrinterProperties(HWND AParentWindow) {
  TdxPrintDevice* D = PrintDevice();
  const HGLOBAL Current = D->GetDeviceModeHandle();
  if (!Current) return false;
  // The dialog writes to a copy, so the live settings stay untouched if the user cancels.
  HGLOBAL Copy = CopyGlobalMemory(Current);
  auto* Out = static_cast<DEVMODEA*>(GlobalLock(Copy));
  const LONG R = DocumentPropertiesA(AParentWindow, D->GetPrinterHandle(), D->GetDeviceName().c_str(), Out,
                                     D->GetDeviceMode(), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  GlobalUnlock(Copy);
  if (R != IDOK) {
    GlobalFree(Copy);
    return false;
  }
  // The block is written over in place, which keeps FDevMode and the handle valid. The smaller of
  // the two sizes limits the copy, so neither block is overrun.
  std::memcpy(D->GetDeviceMode(), GlobalLock(Copy), std::min(GlobalSize(Copy), GlobalSize(Current)));
  GlobalUnlock(Copy);
  GlobalFree(Copy);
  // Forced, because the copy above bypassed the setters that mark the DEVMODE as changed.
  D->ApplyDevModeChanges(true);
  return true;
}

// The objects handed over are the device's own printer records. They stay valid only until the
// printer list is rebuilt, so they must not be freed or kept beyond a refresh.
void FillPrinterNames(TStrings* AStrings) {
  AStrings->BeginUpdate();
  try {
    AStrings->Clear();
    TStrings* List = PrintDevice()->GetPrinters();
    for (Integer I = 0; I < List->GetCount(); ++I) AStrings->AddObject(List->GetStrings(I), List->GetObjects(I));
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the list would stay locked against
    // repainting.
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

void DrawImageListItem(TCanvas* ACanvas, const TRect& ARect, const AnsiString& AText, Integer AImageIndex,
                       TCustomImageList* AImages) {
  TRect R = ARect;
  ACanvas->FillRect(R);
  InflateRect(&R, -1, -1);
  const Integer ImageW = AImages ? AImages->GetWidth() : 0, ImageH = AImages ? AImages->GetHeight() : 0;
  // Centres the image vertically and uses the same gap on its left. In a row 20 high at the origin
  // with 16-pixel images, the inner height is 18 and Offset is 1: the image is drawn at 2, 2 and
  // the text starts at 23, 3.
  const Integer Offset = (R.Bottom - R.Top - ImageH) / 2;
  if (AImages) AImages->Draw(ACanvas, R.Left + Offset, R.Top + Offset, AImageIndex);
  R.Left += ImageW + 2 * (Offset + 1);
  // A clear brush keeps the text from painting its own background box. The style is set to solid
  // afterwards, whatever it was before.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextOut(R.Left + Offset + 1, R.Top + Offset + 1, AText);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// Returns the previous function so that the caller can put it back; null restores the spooler's
// own call. Papers and bins already loaded are not read again.
TdxDeviceCapabilitiesProc SetDeviceCapabilitiesProc(TdxDeviceCapabilitiesProc AProc) {
  const TdxDeviceCapabilitiesProc Old = GCapabilities;
  GCapabilities = AProc;
  return Old;
}
