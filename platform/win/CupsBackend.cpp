// The CUPS scheduler as a source of printers: destinations and the
// default from the client library, a printer's state, papers (the media
// database) and trays over IPP, jobs made at StartDoc and given their PDF at
// EndDoc. Every request goes over one connection opened with a one-second
// limit, so an unreachable scheduler costs a second and leaves the File
// Printer alone.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/Cups_p.h"
#include "platform/win/Spooler_p.h"

namespace {

constexpr int ConnectMilliseconds = 1000;
constexpr double ReplySeconds = 10.0;
// How long Connection answers null without trying again after a failure.
constexpr std::chrono::seconds RetryAfter{30};

int GiveUp(http_t*, void*) { return 0; }   // a reply later than the limit ends the request

// A device URI as the port: the user and password part never shows.
AnsiString PortOfUri(const AnsiString& Uri) {
  const std::size_t Scheme = Uri.find("://");
  if (Scheme == std::string::npos) return Uri;
  const std::size_t Start = Scheme + 3;
  const std::size_t Slash = Uri.find('/', Start);
  // The search runs backwards from the first slash after the scheme, so it finds the last @ of the
  // host part. A password that itself contains an @ is therefore removed whole, while an @ in the
  // path is kept.
  const std::size_t At = Uri.rfind('@', Slash == std::string::npos ? Uri.size() : Slash);
  if (At == std::string::npos || At < Start) return Uri;
  return Uri.substr(0, Start) + Uri.substr(At + 1);
}

// The queue's own names of its media, as its driver (the PPD's PageSize
// choices) gives them to every dialog: "US Letter" for Letter. A medium is
// found by its PWG name, else by its size (whole points, as PPDs give
// them). None for a queue without a PPD (driverless), whose names then come
// from the client library. The PPD calls are the only way to the driver's
// texts, and the library marks them deprecated.
struct TDriverMedium {
  // Empty when the choice has no PWG name, just as the size stays 0 when the PPD gives none;
  // FindDriverMedium then relies on the other of the two.
  std::string Pwg;
  int Width = 0, Length = 0;  // points
  AnsiString Text;
};

std::vector<TDriverMedium> DriverMedia(http_t* Http, const char* Queue) {
  std::vector<TDriverMedium> Media;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const char* File = cupsGetPPD2(Http, Queue);
  if (!File) return Media;
  // The library keeps the name in storage of its own, so it is copied before further calls. The
  // file is a temporary copy that the caller must remove, which the unlink below does even when it
  // does not open as a PPD.
  const std::string Path = File;
  if (ppd_file_t* Ppd = ppdOpenFile(Path.c_str())) {
    if (ppd_option_t* O = ppdFindOption(Ppd, "PageSize"))
      for (int I = 0; I < O->num_choices; ++I) {
        const ppd_choice_t& C = O->choices[I];
        // A choice without text has no name to offer; its medium then gets the client library's
        // name in ReadCapabilities.
        if (!C.text[0]) continue;
        TDriverMedium M;
        if (pwg_media_t* P = pwgMediaForPPD(C.choice); P && P->pwg) M.Pwg = P->pwg;
        if (ppd_size_t* Z = ppdPageSize(Ppd, C.choice)) {
          M.Width = int(std::lround(Z->width));
          M.Length = int(std::lround(Z->length));
        }
        M.Text = C.text;
        Media.push_back(std::move(M));
      }
    ppdClose(Ppd);
  }
#pragma GCC diagnostic pop
  unlink(Path.c_str());
  return Media;
}

// Names are tried over the whole list before sizes, so a medium of equal size earlier in the list
// cannot win over an exact name. The answer points into Media and is good only as long as that
// vector is unchanged.
const TDriverMedium* FindDriverMedium(const std::vector<TDriverMedium>& Media, const cups_size_t& Size) {
  for (const TDriverMedium& M : Media)
    if (!M.Pwg.empty() && M.Pwg == Size.media) return &M;
  // Hundredths of a millimetre to points.
  const int W = int(std::lround(Size.width * 72.0 / 2540.0)), L = int(std::lround(Size.length * 72.0 / 2540.0));
  // A4, 21000 by 29700 hundredths, comes to 595 by 842 points. One point of slack either way
  // absorbs the rounding in the PPD and here.
  for (const TDriverMedium& M : Media)
    if (std::abs(M.Width - W) <= 1 && std::abs(M.Length - L) <= 1) return &M;
  return nullptr;
}

// Reasons are compared by their beginning because IPP may append a severity: "media-empty-error"
// and "media-empty-warning" both mean paper out. Several bits can be set together, and an idle
// printer with no matching reason gives 0.
DWORD StatusOf(int State, const std::vector<AnsiString>& Reasons) {
  DWORD S = 0;
  if (State == IPP_PSTATE_STOPPED) S |= PRINTER_STATUS_PAUSED;
  if (State == IPP_PSTATE_PROCESSING) S |= PRINTER_STATUS_PRINTING;
  auto Starts = [](const AnsiString& R, const char* P) { return R.compare(0, std::strlen(P), P) == 0; };
  for (const AnsiString& R : Reasons) {
    if (Starts(R, "media-empty") || Starts(R, "media-needed")) S |= PRINTER_STATUS_PAPER_OUT;
    if (Starts(R, "media-jam")) S |= PRINTER_STATUS_PAPER_JAM;
    if (Starts(R, "toner-low") || Starts(R, "marker-supply-low")) S |= PRINTER_STATUS_TONER_LOW;
    if (Starts(R, "door-open") || Starts(R, "cover-open")) S |= PRINTER_STATUS_DOOR_OPEN;
    if (Starts(R, "offline")) S |= PRINTER_STATUS_OFFLINE;
  }
  return S;
}

class TCupsBackend;

class TCupsJob : public TQueueJob {
public:
  // The job keeps a reference to the backend and uses its connection later, so the backend must
  // outlive the job.
  TCupsJob(TCupsBackend& Backend, AnsiString Printer, int Id) : FBackend(Backend), FPrinter(std::move(Printer)), FId(Id) {}
  ~TCupsJob() override {
    // A job that was made but neither sent nor cancelled is withdrawn here, so that an abandoned
    // document leaves no empty job in the queue.
    if (!FSent) Cancel();
  }
  bool Send(const std::string& PdfPath, DWORD& Error) override;
  void Cancel() override;

private:
  TCupsBackend& FBackend;
  AnsiString FPrinter;
  int FId;
  // Set as soon as Send or Cancel begins, whatever the outcome; it tells the destructor that there
  // is nothing left for it to do.
  bool FSent = false;
};

class TCupsBackend : public TSpoolBackend {
public:
  ~TCupsBackend() override { Disconnect(); }

  // Opens the connection on first use and shares it among all requests of the backend and its
  // jobs. Callers must expect null and must not close what they get.
  http_t* Connection() {
    if (FHttp) return FHttp;
    // A scheduler that did not answer is asked again only after a while:
    // the spooler's polling must not stall the program each time.
    const auto Now = std::chrono::steady_clock::now();
    // With a failure at second 0, a call at second 29 gets null at once and one at second 30 tries
    // again. The steady clock keeps the wait right when the system time is changed.
    if (FFailedAt && Now - *FFailedAt < RetryAfter) return nullptr;
    FHttp = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMilliseconds,
                         nullptr);
    if (FHttp) {
      // The limit given to httpConnect2 covers only the opening; this one covers the waits for
      // data afterwards.
      httpSetTimeout(FHttp, ReplySeconds, GiveUp, nullptr);
      FFailedAt.reset();
    } else {
      FFailedAt = Now;
    }
    return FHttp;
  }
  void Disconnect() {
    if (FHttp) httpClose(FHttp);
    FHttp = nullptr;
  }

  std::vector<TSpoolPrinter> Printers() override {
    std::vector<TSpoolPrinter> R;
    http_t* Http = Connection();
    if (!Http) return R;
    cups_dest_t* Dests = nullptr;
    const int N = cupsGetDests2(Http, &Dests);
    // No destinations with a good status is simply a system without printers, and the connection
    // is kept. Only a failed status drops it.
    if (N <= 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
      Disconnect();
      // A scheduler that took the connection but did not answer (or broke
      // it) is left alone for a while too, like one that cannot be reached.
      if (cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) FFailedAt = std::chrono::steady_clock::now();
    }
    for (int I = 0; I < N; ++I) {
      const cups_dest_t& D = Dests[I];
      // An instance is a saved set of options for a queue that is also listed by itself; taking it
      // would show the same printer twice.
      if (D.instance) continue;
      TSpoolPrinter P;
      FromOptions(D, P);
      R.push_back(std::move(P));
    }
    cupsFreeDests(N, Dests);
    return R;
  }

  // Fills P from the destination first and then replaces the status and job count with live
  // values. When the live query fails, the destination's values stand and the answer is still
  // true; false means no connection or no such queue.
  bool Describe(const AnsiString& Name, TSpoolPrinter& P, TSpoolCapabilities& Caps) override {
    http_t* Http = Connection();
    if (!Http) return false;
    cups_dest_t* Dest = cupsGetNamedDest(Http, Name.c_str(), nullptr);
    if (!Dest) return false;
    FromOptions(*Dest, P);
    // The state as it is now, with the job count the destination list lacks.
    ipp_t* Req = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char Uri[1024];
    // Assembling the URI encodes characters in the queue name that a URI cannot hold. The host in
    // it only identifies the printer object; the request itself travels over Http.
    httpAssembleURIf(HTTP_URI_CODING_ALL, Uri, sizeof(Uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     Name.c_str());
    ippAddString(Req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri);
    static const char* const Wanted[] = {"printer-state", "printer-state-reasons", "queued-job-count",
                                         "printer-is-accepting-jobs", "printer-resolution-default"};
    ippAddStrings(Req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(Wanted)), nullptr,
                  Wanted);
    // cupsDoRequest frees the request whatever the outcome, so only the response is deleted here.
    if (ipp_t* Resp = cupsDoRequest(Http, Req, "/")) {
      if (ippGetStatusCode(Resp) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        int State = IPP_PSTATE_IDLE;
        if (ipp_attribute_t* A = ippFindAttribute(Resp, "printer-state", IPP_TAG_ENUM)) State = ippGetInteger(A, 0);
        std::vector<AnsiString> Reasons;
        if (ipp_attribute_t* A = ippFindAttribute(Resp, "printer-state-reasons", IPP_TAG_KEYWORD))
          for (int I = 0; I < ippGetCount(A); ++I) Reasons.push_back(ippGetString(A, I, nullptr));
        P.Status = StatusOf(State, Reasons);
        if (ipp_attribute_t* A = ippFindAttribute(Resp, "queued-job-count", IPP_TAG_INTEGER))
          P.Jobs = DWORD(std::max(0, ippGetInteger(A, 0)));
        if (ipp_attribute_t* A = ippFindAttribute(Resp, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
          ipp_res_t Units;
          int Y = 0;
          const int X = ippGetResolution(A, 0, &Y, &Units);
          // A default of 600 per inch is taken; a value per centimetre or outside 72 to 2400
          // leaves the caller's Dpi as it was.
          if (Units == IPP_RES_PER_INCH && X >= 72 && X <= 2400) Caps.Dpi = X;
        }
      }
      ippDelete(Resp);
    }
    ReadCapabilities(Http, Dest, Caps);
    cupsFreeDests(1, Dest);
    return true;
  }

  // Translates the DEVMODEA into CUPS options and opens a job that holds no document yet;
  // TCupsJob::Send supplies it. Caps must be the capabilities of this same queue, because the
  // paper and tray numbers in Dm are looked up there to find the keywords the scheduler knows.
  std::unique_ptr<TQueueJob> CreateJob(const AnsiString& Printer, const AnsiString& Title, const DEVMODEA& Dm,
                                       const TSpoolCapabilities& Caps, DWORD& Error) override {
    http_t* Http = Connection();
    cups_dest_t* Dest = Http ? cupsGetNamedDest(Http, Printer.c_str(), nullptr) : nullptr;
    if (!Dest) {
      // Without a connection the printer is not ready; with one, the scheduler does not know the
      // queue name.
      Error = Http ? ERROR_INVALID_PRINTER_NAME : ERROR_NOT_READY;
      return nullptr;
    }
    cups_dinfo_t* Info = cupsCopyDestInfo(Http, Dest);
    cups_option_t* Options = nullptr;
    int N = 0;
    for (const TSpoolPaper& P : Caps.Papers)
      if (P.Number == Dm.dmPaperSize && !P.Keyword.empty()) N = cupsAddOption("media", P.Keyword.c_str(), N, &Options);
    // A user size is in tenths of a millimetre, so 1000 by 1500 becomes
    // custom_100.0x150.0mm_100.0x150.0mm. Adding "media" again replaces a value set by the loop
    // above.
    if (Dm.dmPaperSize == DMPAPER_USER && Dm.dmPaperWidth > 0 && Dm.dmPaperLength > 0) {
      char Custom[64];
      std::snprintf(Custom, sizeof(Custom), "custom_%.1fx%.1fmm_%.1fx%.1fmm", Dm.dmPaperWidth / 10.0,
                    Dm.dmPaperLength / 10.0, Dm.dmPaperWidth / 10.0, Dm.dmPaperLength / 10.0);
      N = cupsAddOption("media", Custom, N, &Options);
    }
    for (const TSpoolBin& B : Caps.Bins)
      if (B.Number == Dm.dmDefaultSource && !B.Keyword.empty())
        N = cupsAddOption("media-source", B.Keyword.c_str(), N, &Options);
    // Vertical duplex turns the sheet on its long edge, horizontal on its short edge. The option
    // is sent only to a queue that can print on both sides.
    const char* Sides = Dm.dmDuplex == DMDUP_VERTICAL ? "two-sided-long-edge"
                      : Dm.dmDuplex == DMDUP_HORIZONTAL ? "two-sided-short-edge" : "one-sided";
    if (Caps.Duplex) N = cupsAddOption("sides", Sides, N, &Options);
    N = cupsAddIntegerOption("copies", std::max<int>(1, Dm.dmCopies), N, &Options);
    N = cupsAddOption("multiple-document-handling",
                      Dm.dmCollate == DMCOLLATE_TRUE ? "separate-documents-collated-copies"
                                                     : "separate-documents-uncollated-copies",
                      N, &Options);
    N = cupsAddOption("print-color-mode", Dm.dmColor == DMCOLOR_MONOCHROME ? "monochrome" : "color", N, &Options);
    int Id = 0;
    const ipp_status_t St =
        cupsCreateDestJob(Http, Dest, Info, &Id, Title.empty() ? "Untitled" : Title.c_str(), N, Options);
    cupsFreeOptions(N, Options);
    cupsFreeDestInfo(Info);
    cupsFreeDests(1, Dest);
    // A good status alone is not enough: Send and Cancel need a positive job number to address the
    // job.
    if (St > IPP_STATUS_OK_EVENTS_COMPLETE || Id <= 0) {
      Error = St == IPP_STATUS_ERROR_NOT_FOUND ? ERROR_INVALID_PRINTER_NAME : ERROR_NOT_READY;
      return nullptr;
    }
    return std::make_unique<TCupsJob>(*this, Printer, Id);
  }

private:
  // A missing option reads as an empty string, so callers can assign it or pass it to atoi without
  // a null test. The pointer belongs to D and must not be kept after the destination is freed.
  static const char* Option(const cups_dest_t& D, const char* Name) {
    const char* V = cupsGetOption(Name, D.num_options, D.options);
    return V ? V : "";
  }

  // Works from the options already held in D and sends no request, so it is cheap enough to run
  // for each printer in the list.
  static void FromOptions(const cups_dest_t& D, TSpoolPrinter& P) {
    P.Name = D.name;
    P.IsDefault = D.is_default != 0;
    P.Driver = Option(D, "printer-make-and-model");
    P.Port = PortOfUri(Option(D, "device-uri"));
    P.Comment = Option(D, "printer-info");
    P.Location = Option(D, "printer-location");
    // The type is a bit mask written as a decimal number; when it is missing it reads as 0 and the
    // printer counts as local.
    const int Type = std::atoi(Option(D, "printer-type"));
    P.Network = (Type & CUPS_PRINTER_REMOTE) != 0;
    std::vector<AnsiString> Reasons;
    const AnsiString All = Option(D, "printer-state-reasons");
    std::size_t Start = 0;
    // Splits at commas: "media-jam,door-open" gives two reasons. A comma at the end adds nothing,
    // and an empty piece between two commas matches no reason in StatusOf.
    while (Start < All.size()) {
      std::size_t End = All.find(',', Start);
      if (End == std::string::npos) End = All.size();
      Reasons.push_back(All.substr(Start, End - Start));
      Start = End + 1;
    }
    P.Status = StatusOf(std::atoi(Option(D, "printer-state")), Reasons);
  }

  // Replaces the papers and trays in Caps with what the queue offers. If the destination's
  // information cannot be had, Caps stays as it was; a single attribute the queue does not report
  // likewise leaves its field alone.
  static void ReadCapabilities(http_t* Http, cups_dest_t* Dest, TSpoolCapabilities& Caps) {
    cups_dinfo_t* Info = cupsCopyDestInfo(Http, Dest);
    if (!Info) return;
    Caps.Papers.clear();
    Caps.Bins.clear();
    const int Media = cupsGetDestMediaCount(Http, Dest, Info, CUPS_MEDIA_FLAGS_DEFAULT);
    // The queue's own default medium; the client library's guess (from the
    // locale) only when the queue names none.
    AnsiString DefaultKeyword;
    if (ipp_attribute_t* A = cupsFindDestDefault(Http, Dest, Info, "media"))
      if (const char* K = ippGetString(A, 0, nullptr)) DefaultKeyword = K;
    cups_size_t Default{};
    if (DefaultKeyword.empty() && cupsGetDestMediaDefault(Http, Dest, Info, CUPS_MEDIA_FLAGS_DEFAULT, &Default))
      DefaultKeyword = Default.media;
    // The PPD is fetched once before the loop, and only when there are media to name.
    const std::vector<TDriverMedium> Driver = Media > 0 ? DriverMedia(Http, Dest->name) : std::vector<TDriverMedium>{};
    for (int I = 0; I < Media; ++I) {
      cups_size_t Size{};
      if (!cupsGetDestMediaByIndex(Http, Dest, Info, I, CUPS_MEDIA_FLAGS_DEFAULT, &Size)) continue;
      TSpoolPaper P;
      P.Keyword = Size.media;
      if (const TDriverMedium* M = FindDriverMedium(Driver, Size)) {
        P.Name = M->Text;
      } else {
        const char* Shown = cupsLocalizeDestMedia(Http, Dest, Info, CUPS_MEDIA_FLAGS_DEFAULT, &Size);
        P.Name = Shown && *Shown ? Shown : Size.media;
      }
      // Hundredths of a millimetre to tenths.
      P.Size = {int(std::lround(Size.width / 10.0)), int(std::lround(Size.length / 10.0))};
      // The margins are divided as integers, so 635 hundredths become 63 tenths.
      P.Margins = {Size.left / 10, Size.top / 10, Size.right / 10, Size.bottom / 10};
      Caps.Papers.push_back(std::move(P));
    }
    // The papers need their numbers before the default can be recorded, since DefaultPaper holds a
    // number and not a keyword.
    NormalizeCapabilities(Caps);
    // The first paper stands in as the default until the loop finds the one with the queue's
    // default keyword; 0 means there are no papers.
    Caps.DefaultPaper = Caps.Papers.empty() ? 0 : Caps.Papers.front().Number;
    for (const TSpoolPaper& P : Caps.Papers)
      if (!DefaultKeyword.empty() && P.Keyword == DefaultKeyword) Caps.DefaultPaper = P.Number;
    if (ipp_attribute_t* A = cupsFindDestSupported(Http, Dest, Info, "media-source")) {
      for (int I = 0; I < ippGetCount(A); ++I) {
        TSpoolBin B;
        B.Keyword = ippGetString(A, I, nullptr);
        const char* Shown = cupsLocalizeDestValue(Http, Dest, Info, "media-source", B.Keyword.c_str());
        B.Name = Shown && *Shown ? Shown : B.Keyword;
        Caps.Bins.push_back(std::move(B));
      }
    }
    NormalizeCapabilities(Caps);   // numbers the trays
    // Runs after the trays are numbered, for the same reason as with the papers. A default that
    // matches no tray leaves DefaultBin unchanged.
    if (ipp_attribute_t* A = cupsFindDestDefault(Http, Dest, Info, "media-source"))
      for (const TSpoolBin& B : Caps.Bins)
        if (B.Keyword == ippGetString(A, 0, nullptr)) Caps.DefaultBin = B.Number;
    Caps.Duplex = cupsCheckDestSupported(Http, Dest, Info, "sides", "two-sided-long-edge") != 0;
    Caps.Color = cupsCheckDestSupported(Http, Dest, Info, "print-color-mode", "color") != 0;
    if (ipp_attribute_t* A = cupsFindDestSupported(Http, Dest, Info, "copies")) {
      int Upper = 1;
      // The attribute is a range, and its upper end is the limit: 1 to 99 gives 99. The max keeps
      // MaxCopies at 1 or more.
      ippGetRange(A, 0, &Upper);
      Caps.MaxCopies = std::max(1, Upper);
    }
    Caps.CustomSizes = false;
    NormalizeCapabilities(Caps);
    cupsFreeDestInfo(Info);
  }

  http_t* FHttp = nullptr;
  // Empty while no failure is pending. A failed connection sets it, as does a server failure in
  // Printers, and the next successful connection clears it.
  std::optional<std::chrono::steady_clock::time_point> FFailedAt;
  friend class TCupsJob;
};

// Streams the finished PDF into the job made by CreateJob. The queue is looked up again by name
// because the job keeps no destination of its own between the two calls.
bool TCupsJob::Send(const std::string& PdfPath, DWORD& Error) {
  FSent = true;
  http_t* Http = FBackend.Connection();
  cups_dest_t* Dest = Http ? cupsGetNamedDest(Http, FPrinter.c_str(), nullptr) : nullptr;
  if (!Dest) {
    Error = ERROR_NOT_READY;
    return false;
  }
  cups_dinfo_t* Info = cupsCopyDestInfo(Http, Dest);
  // The final 1 marks this as the job's last document, so the scheduler need not wait for more.
  // HTTP_STATUS_CONTINUE means it is ready for the data.
  bool Ok = cupsStartDestDocument(Http, Dest, Info, FId, "document.pdf", CUPS_FORMAT_PDF, 0, nullptr, 1) ==
            HTTP_STATUS_CONTINUE;
  FILE* In = Ok ? std::fopen(PdfPath.c_str(), "rb") : nullptr;
  Ok = Ok && In;
  char Buf[65536];
  // Sends pieces of up to 64 KB. Reading nothing more leaves Ok true, while a piece the scheduler
  // does not accept ends the loop with Ok false.
  while (Ok) {
    const std::size_t N = std::fread(Buf, 1, sizeof(Buf), In);
    if (N == 0) break;
    Ok = cupsWriteRequestData(Http, Buf, N) == HTTP_STATUS_CONTINUE;
  }
  if (In) std::fclose(In);
  // The scheduler's answer to the whole document decides.
  const ipp_status_t St = cupsFinishDestDocument(Http, Dest, Info);
  // Both must hold: a good final status does not make up for a file that could not be opened or a
  // write that failed.
  Ok = Ok && St <= IPP_STATUS_OK_EVENTS_COMPLETE;
  cupsFreeDestInfo(Info);
  cupsFreeDests(1, Dest);
  if (!Ok) Error = ERROR_NOT_READY;
  return Ok;
}

// Does what it can and reports nothing, since the destructor calls it too: without a connection or
// the queue it simply returns. Setting FSent first keeps the destructor from cancelling again.
void TCupsJob::Cancel() {
  FSent = true;
  http_t* Http = FBackend.Connection();
  cups_dest_t* Dest = Http ? cupsGetNamedDest(Http, FPrinter.c_str(), nullptr) : nullptr;
  if (!Dest) return;
  cupsCancelDestJob(Http, Dest, FId);
  cupsFreeDests(1, Dest);
}
}  // namespace

TDynamicLibrary& CupsLibrary() {
  // Made on the first call and shared by later ones, so a program that never asks for CUPS never
  // constructs it.
  static TDynamicLibrary Library("libcups.so.2");
  return Library;
}

// The availability test must stay ahead of cupsSetServer, the first call into the client library.
// Callers must take a null answer as no CUPS backend.
std::unique_ptr<TSpoolBackend> MakeCupsBackend() {
  // A machine without the CUPS client has no CUPS printers.
  if (!CupsLibrary().Available()) return nullptr;
  // The scheduler as CUPS_SERVER and the client configuration name it now.
  cupsSetServer(nullptr);
  return std::make_unique<TCupsBackend>();
}

// For the tests of the URI and state rules.
AnsiString SpoolerPortOfUri(const AnsiString& Uri) { return PortOfUri(Uri); }
// State is the IPP number: 4, processing, gives PRINTER_STATUS_PRINTING and 5, stopped, gives
// PRINTER_STATUS_PAUSED.
DWORD SpoolerStatusOf(int State, const std::vector<AnsiString>& Reasons) { return StatusOf(State, Reasons); }
