/*
 * Printer device contexts record drawing as a metafile and hand each finished page to a print job.
 * A driver made by the installed maker supplies the device capabilities and settings, and opens
 * the job in StartDocA. From there StartPage begins a fresh recording, EndPage passes it to the
 * job, and EndDoc finishes the job. The DC owns both driver and job, and the calls check Job and
 * InPage to refuse a wrong order with SP_ERROR.
 */
#include "platform/gdi/PrinterDC.h"

#include <strings.h>
#include <cstring>
#include <mutex>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/EmfRecorder.h"

// The printer DC: a recorder whose pictures are pages. It keeps recording
// outside pages too (what is drawn there is dropped at the next StartPage),
// so queries and state calls behave the same whenever they come.
class TPrinterDC : public TEmfRecorderDC {
public:
  // The base is initialized before FDriver, so Driver->Caps() is read while the parameter still
  // owns the driver.
  TPrinterDC(std::unique_ptr<TPrinterDriver> Driver, bool InfoOnly)
      : TEmfRecorderDC(Driver->Caps(), nullptr, WideString(), std::string(), OBJ_DC),
        FDriver(std::move(Driver)), FInfoOnly(InfoOnly) {}

  bool InfoOnly() const { return FInfoOnly; }
  TPrinterDriver& Driver() { return *FDriver; }
  std::unique_ptr<TPrintJob> Job;
  ABORTPROC AbortProc = nullptr;
  bool InPage = false;
  bool ResetPending = false;
  int JobNumber = 0;

  void NewPicture() { StartNewRecording(FDriver->Caps()); }
  // The page as recorded so far, ended; the DC goes on with a fresh picture.
  std::vector<Byte> TakePage() {
    std::vector<Byte> Bytes = Finish();
    NewPicture();
    return Bytes;
  }

private:
  std::unique_ptr<TPrinterDriver> FDriver;
  bool FInfoOnly;
};

namespace {
std::mutex MakerLock;
// The maker is allocated once and never destroyed, so it stays usable during static destruction.
// Callers hold MakerLock while they touch it.
TPrinterDriverMaker& Maker() {
  static TPrinterDriverMaker* M = new TPrinterDriverMaker;
  return *M;
}

int NextJobNumber() {
  static int N = 0;
  return ++N;
}

// Ends a job that failed or was cancelled: the job withdraws what it made.
void DropJob(TPrinterDC& D) {
  if (D.Job) D.Job->Abort();
  D.Job.reset();
  D.InPage = false;
  D.JobNumber = 0;
}
}  // namespace

TPrinterDriverMaker SetPrinterDriverMaker(TPrinterDriverMaker NewMaker) {
  std::lock_guard<std::mutex> G(MakerLock);
  TPrinterDriverMaker Old = std::move(Maker());
  Maker() = std::move(NewMaker);
  return Old;
}

// A handle to another kind of DC fails the cast and gives null, which the calls below turn into
// their error result.
TPrinterDC* GdiLookupPrinterDC(HDC H) { return dynamic_cast<TPrinterDC*>(GdiLookupDC(H)); }

HDC GdiCreatePrinterDC(const char* Device, const void* InitData, bool InfoOnly) {
  if (!Device || !*Device) return nullptr;
  TPrinterDriverMaker M;
  {
    // Only the copy is made under the lock. The maker runs unlocked, so it may call
    // SetPrinterDriverMaker without deadlocking.
    std::lock_guard<std::mutex> G(MakerLock);
    M = Maker();
  }
  if (!M) return nullptr;
  std::unique_ptr<TPrinterDriver> Driver = M(Device, static_cast<const DEVMODEA*>(InitData));
  if (!Driver) return nullptr;
  return GdiAddDC(std::make_unique<TPrinterDC>(std::move(Driver), InfoOnly));
}

HDC CreateICA(const char* Driver, const char* Device, const char* Output, const void* InitData) {
  // Device decides only when Driver is null: a null Driver with Device "display" goes to
  // CreateDCA, while any other non-null Driver goes to the printer path even with that Device.
  if ((Driver && strcasecmp(Driver, "DISPLAY") == 0) || (!Driver && Device && strcasecmp(Device, "DISPLAY") == 0))
    return CreateDCA(Driver, Device, Output, InitData);
  return GdiCreatePrinterDC(Device, InitData, /*InfoOnly=*/true);
}

HDC ResetDCA(HDC Dc, const DEVMODEA* DevMode) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D || !DevMode) return nullptr;
  if (!D->Driver().Reset(DevMode)) return nullptr;
  // Inside a page the page keeps its device; the next StartPage takes the new one.
  if (D->InPage) D->ResetPending = true;
  else D->NewPicture();
  return Dc;
}

int StartDocA(HDC Dc, const DOCINFOA* Info) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D || D->InfoOnly() || D->Job) return SP_ERROR;
  DOCINFOA Doc;
  // The caller's cbSize is not copied; a null Info leaves the defaults, with null names and type
  // 0.
  if (Info) {
    Doc.lpszDocName = Info->lpszDocName;
    Doc.lpszOutput = Info->lpszOutput;
    Doc.lpszDatatype = Info->lpszDatatype;
    Doc.fwType = Info->fwType;
  }
  D->Job = D->Driver().StartDoc(Doc);
  if (!D->Job) return SP_ERROR;
  D->JobNumber = NextJobNumber();
  return D->JobNumber;
}

int StartPage(HDC Dc) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D || !D->Job || D->InPage) return SP_ERROR;
  D->ResetPending = false;
  D->NewPicture();
  D->InPage = true;
  return 1;
}

int EndPage(HDC Dc) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D || !D->Job || !D->InPage) return SP_ERROR;
  D->InPage = false;
  if (D->AbortProc && !D->AbortProc(Dc, 0)) {
    DropJob(*D);
    return SP_APPABORT;
  }
  // Copied before TakePage, which restarts the recording with the driver's current capabilities;
  // after a ResetDCA within the page these can differ from the ones the page was drawn with.
  const TDeviceCaps Caps = D->Caps();
  std::vector<Byte> Bytes = D->TakePage();
  const auto& Dm = D->Driver().DevMode();
  TPrintedPage Page;
  Page.Emf = Bytes;
  Page.Caps = Caps;
  // A settings block shorter than the 156-byte public record is passed as null, so the job must
  // accept a page without one.
  Page.DevMode = Dm.size() >= sizeof(DEVMODEA) ? reinterpret_cast<const DEVMODEA*>(Dm.data()) : nullptr;
  if (!D->Job->AddPage(Page)) {
    DropJob(*D);
    return SP_ERROR;
  }
  return 1;
}

int EndDoc(HDC Dc) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D || !D->Job) return SP_ERROR;
  // A page still open is ended first. If that fails, EndPage has already dropped the job.
  if (D->InPage && EndPage(Dc) <= 0) return SP_ERROR;
  // Taking the job out of the DC first leaves it ready for another StartDocA whether or not Finish
  // succeeds.
  std::unique_ptr<TPrintJob> Job = std::move(D->Job);
  D->JobNumber = 0;
  if (!Job->Finish()) {
    Job->Abort();
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC Dc) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D || !D->Job) return SP_ERROR;
  DropJob(*D);
  D->NewPicture();
  return 1;
}

int SetAbortProc(HDC Dc, ABORTPROC Proc) {
  TPrinterDC* D = GdiLookupPrinterDC(Dc);
  if (!D) return SP_ERROR;
  D->AbortProc = Proc;
  return 1;
}
