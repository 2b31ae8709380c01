#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/PrintPdf.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Spooler_p.h"

namespace {

// A temporary file for a job's PDF: in Folder (beside the output, so the
// rename at the end stays on one file system) or in the temporary folder.
// mkstemp makes it readable by its owner only; Mode, when given, is what
// it is to be instead.
bool MakeTemporary(const std::string& Pattern, std::string& Name, DWORD& Error, const mode_t* Mode = nullptr) {
  std::string Buf = Pattern + "XXXXXX";
  const int Fd = mkstemp(Buf.data());
  if (Fd < 0) {
    Error = ErrorFromErrno(errno);
    return false;
  }
  if (Mode) fchmod(Fd, *Mode);
  close(Fd);
  Name = Buf;
  return true;
}

// The printed file is the user's like any file the program saves: a file
// it replaces keeps its permissions, a new one gets 0666 less the umask.
mode_t OutputMode(const std::string& Output) {
  struct stat Old;
  if (stat(Output.c_str(), &Old) == 0 && S_ISREG(Old.st_mode)) return Old.st_mode & 07777;
  const mode_t Mask = umask(0);
  umask(Mask);
  return 0666 & ~Mask;
}

std::string TempFolder() {
  const char* T = std::getenv("TMPDIR");
  std::string R = T && *T ? T : "/tmp";
  if (R.back() != '/') R += '/';
  return R;
}

class TPdfJob : public TPrintJob {
public:
  // Output: the file to rename to at the end; empty for a queue job.
  TPdfJob(std::string Temp, std::string Output, std::unique_ptr<TQueueJob> Queue)
      : FTemp(std::move(Temp)), FOutput(std::move(Output)), FQueue(std::move(Queue)),
        FWriter(std::make_unique<TPdfPrintWriter>(FTemp)) {}
  ~TPdfJob() override {
    if (!FDone) Abort();
  }
  bool Ok(DWORD& Error) const {
    if (FWriter->Ok()) return true;
    Error = ErrorFromErrno(FWriter->Error());
    return false;
  }
  bool AddPage(const TPrintedPage& Page) override {
    if (FWriter->AddPage(Page.Emf, Page.Caps)) return true;
    SetLastError(ErrorFromErrno(FWriter->Error()));
    return false;
  }
  bool Finish() override {
    if (!FWriter->Close()) {
      SetLastError(ErrorFromErrno(FWriter->Error()));
      return false;   // EndDoc aborts: the partial file goes
    }
    if (FQueue) {
      DWORD Error = 0;
      const bool Sent = FQueue->Send(FTemp, Error);
      std::remove(FTemp.c_str());
      FDone = true;
      if (!Sent) {
        SetLastError(Error ? Error : ERROR_NOT_READY);
        FQueue->Cancel();
        return false;
      }
      return true;
    }
    if (std::rename(FTemp.c_str(), FOutput.c_str()) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return false;
    }
    FDone = true;
    return true;
  }
  void Abort() override {
    if (FDone) return;
    FDone = true;
    FWriter.reset();
    std::remove(FTemp.c_str());
    if (FQueue) FQueue->Cancel();
  }

private:
  std::string FTemp, FOutput;
  std::unique_ptr<TQueueJob> FQueue;
  std::unique_ptr<TPdfPrintWriter> FWriter;
  bool FDone = false;
};

std::unique_ptr<TPrintJob> Started(std::unique_ptr<TPdfJob> Job) {
  DWORD Error = 0;
  if (!Job->Ok(Error)) {
    Job->Abort();
    SetLastError(Error);
    return nullptr;
  }
  return Job;
}
}  // namespace

std::unique_ptr<TPrintJob> MakeFileJob(const AnsiString& Output) {
  const std::size_t Slash = Output.rfind('/');
  const std::string Folder = Slash == std::string::npos ? std::string() : Output.substr(0, Slash + 1);
  const std::string Base = Slash == std::string::npos ? Output : Output.substr(Slash + 1);
  std::string Temp;
  DWORD Error = 0;
  const mode_t Mode = OutputMode(Output);
  if (!MakeTemporary(Folder + "." + Base + ".", Temp, Error, &Mode)) {
    SetLastError(Error);
    return nullptr;
  }
  return Started(std::make_unique<TPdfJob>(Temp, Output, nullptr));
}

std::unique_ptr<TPrintJob> MakeQueueJob(std::unique_ptr<TQueueJob> Queue) {
  std::string Temp;
  DWORD Error = 0;
  if (!MakeTemporary(TempFolder() + "sourcelux-job-", Temp, Error)) {
    Queue->Cancel();
    SetLastError(Error);
    return nullptr;
  }
  return Started(std::make_unique<TPdfJob>(Temp, std::string(), std::move(Queue)));
}

std::size_t CallerDevModeSize(const DEVMODEA* DevMode) {
  if (!DevMode) return 0;
  if (HGLOBAL H = GlobalHandle(DevMode)) return GlobalSize(H);
  return std::min<std::size_t>(DevMode->dmSize, sizeof(DEVMODEA));
}
