/*
 * Answers the Win32 printer calls for the printers of up to three backends: the File Printer, fake
 * printers and CUPS. Backends picks them, AllPrinters lists them, and a question about one printer
 * goes through SnapshotOf to a TSnapshot holding its normalized capabilities and default DEVMODE.
 * Open handles, DocumentPropertiesA, DeviceCapabilitiesA and the driver behind printer DCs share
 * these snapshots, so they agree on paper and tray numbers. The state sits in one TSpooler under a
 * recursive lock; Backends, AllPrinters and SnapshotOf don't take it, so their callers must.
 * Prompts and broadcasts run outside the lock.
 */
#include "platform/win/Spooler.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Locale.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/PaperKinds.h"
#include "platform/win/Spooler_p.h"
#include "platform/win/Timers.h"

const char* const FilePrinterName = "File Printer";

namespace {
// DocumentPropertiesA's answers: the dialog results' numbers.
constexpr LONG SpoolIdOk = 1;
constexpr LONG SpoolIdCancel = 2;
}  // namespace

namespace {

// --- the File Printer ------------------------------------------------------------

class TFilePrinterBackend : public TSpoolBackend {
public:
  std::vector<TSpoolPrinter> Printers() override { return {Describe()}; }
  bool Describe(const AnsiString& Name, TSpoolPrinter& Printer, TSpoolCapabilities& Caps) override {
    if (strcasecmp(Name.c_str(), FilePrinterName) != 0) return false;
    Printer = Describe();
    Caps = Capabilities();
    return true;
  }
  std::unique_ptr<TQueueJob> CreateJob(const AnsiString&, const AnsiString&, const DEVMODEA&,
                                       const TSpoolCapabilities&, DWORD& Error) override {
    Error = ERROR_INVALID_PARAMETER;   // it only writes files
    return nullptr;
  }
  // Makes StartDoc ask for a file name instead of creating a queue job, and makes this printer the
  // fallback default in AllPrinters.
  bool FileOnly() const override { return true; }

private:
  static TSpoolPrinter Describe() {
    TSpoolPrinter P;
    P.Name = FilePrinterName;
    P.Driver = "Sourcelux PDF";
    P.Port = "FILE:";
    P.Comment = "Writes the printed pages to a PDF file";
    return P;
  }
  static TSpoolCapabilities Capabilities() {
    TSpoolCapabilities C;
    for (const TPaperKind& K : PaperKinds()) {
      TSpoolPaper P;
      P.Number = K.Number;
      P.Name = K.Name;
      P.Size = {K.Width, K.Height};
      C.Papers.push_back(P);
    }
    TSpoolPaper Custom;
    Custom.Number = DMPAPER_USER;
    Custom.Name = "Custom Size";
    Custom.Size = {2100, 2970};
    C.Papers.push_back(Custom);
    C.Bins.push_back({DMBIN_AUTO, "Automatically Select", ""});
    C.DefaultBin = DMBIN_AUTO;
    C.Color = true;
    C.Duplex = false;
    C.CustomSizes = true;
    char Size[8] = {};
    // The locale answers with the paper number as text, for instance 9 for A4. Anything but the
    // three kinds tested below, also an empty answer, ends as Letter.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, Size, sizeof(Size));
    const int Kind = std::atoi(Size);
    C.DefaultPaper = (Kind == DMPAPER_LEGAL || Kind == DMPAPER_A3 || Kind == DMPAPER_A4) ? SHORT(Kind) : DMPAPER_LETTER;
    return C;
  }
};

// --- fake printers -------------------------------------------------------------------

class TFakeQueueJob : public TQueueJob {
public:
  explicit TFakeQueueJob(AnsiString Output) : FOutput(std::move(Output)) {}
  bool Send(const std::string& PdfPath, DWORD& Error) override {
    FILE* In = std::fopen(PdfPath.c_str(), "rb");
    FILE* Out = In ? std::fopen(FOutput.c_str(), "wb") : nullptr;
    bool Ok = In && Out;
    char Buf[65536];
    while (Ok) {
      const std::size_t N = std::fread(Buf, 1, sizeof(Buf), In);
      if (N == 0) break;
      Ok = std::fwrite(Buf, 1, N, Out) == N;
    }
    if (In) std::fclose(In);
    if (Out && std::fclose(Out) != 0) Ok = false;
    if (!Ok) Error = ERROR_WRITE_FAULT;
    return Ok;
  }
  void Cancel() override {}

private:
  AnsiString FOutput;
};

class TFakeBackend : public TSpoolBackend {
public:
  std::vector<TSpoolPrinter> Printers() override {
    std::vector<TSpoolPrinter> R;
    for (const TFakePrinter& F : FPrinters) R.push_back(F.Printer);
    return R;
  }
  bool Describe(const AnsiString& Name, TSpoolPrinter& Printer, TSpoolCapabilities& Caps) override {
    for (const TFakePrinter& F : FPrinters)
      if (strcasecmp(F.Printer.Name.c_str(), Name.c_str()) == 0) {
        Printer = F.Printer;
        Caps = F.Capabilities;
        NormalizeCapabilities(Caps);
        return true;
      }
    return false;
  }
  std::unique_ptr<TQueueJob> CreateJob(const AnsiString& Name, const AnsiString&, const DEVMODEA&,
                                       const TSpoolCapabilities&, DWORD& Error) override {
    for (const TFakePrinter& F : FPrinters)
      if (strcasecmp(F.Printer.Name.c_str(), Name.c_str()) == 0) {
        if (F.Refuse) {
          Error = ERROR_NOT_READY;
          return nullptr;
        }
        return std::make_unique<TFakeQueueJob>(F.OutputFile);
      }
    Error = ERROR_INVALID_PRINTER_NAME;
    return nullptr;
  }
  std::vector<TFakePrinter> FPrinters;
};

// --- state ----------------------------------------------------------------------------

// What one open printer (or a capabilities question) sees: taken once.
struct TSnapshot {
  TSpoolPrinter Printer;
  TSpoolCapabilities Caps;
  std::shared_ptr<TSpoolBackend> Backend;   // kept alive while a snapshot uses it
  std::vector<Byte> DevMode;   // the printer's defaults
};

struct TSpooler {
  std::recursive_mutex Lock;
  TSpoolerSources Sources = 0;
  bool SourcesChosen = false;
  std::shared_ptr<TFilePrinterBackend> File = std::make_shared<TFilePrinterBackend>();
  std::shared_ptr<TFakeBackend> Fake = std::make_shared<TFakeBackend>();
  std::shared_ptr<TSpoolBackend> Cups;
  TPrintFileQuestion Question;
  TDevModePrompt Prompt;
  std::map<std::uintptr_t, std::shared_ptr<TSnapshot>> Open;
  // Counts up with each open, so a closed handle's number isn't given out again and fails the
  // lookup in FromHandle.
  std::uintptr_t NextHandle = 0x5000;
  std::map<AnsiString, std::shared_ptr<TSnapshot>> Latest;   // by lower-case name
  AnsiString LastSignature;
  bool HaveSignature = false;
  UINT_PTR Timer = 0;
};

// Created on first use and never deleted, so late calls from static destructors still find the
// state and its lock.
TSpooler& Spooler() {
  static TSpooler* S = new TSpooler;
  return *S;
}

// Without SX_PRINTERS the File Printer and CUPS are on. With it only the words listed count:
// file,fake gives those two, and a set but empty variable gives no printers at all. Words must
// match exactly, so one with a capital letter or a space is passed over like an unknown one.
TSpoolerSources SourcesFromEnvironment() {
  const char* E = std::getenv("SX_PRINTERS");
  if (!E) return spFilePrinter | spCups;
  TSpoolerSources R = 0;
  std::string V = E;
  std::size_t Start = 0;
  while (Start <= V.size()) {
    std::size_t End = V.find(',', Start);
    if (End == std::string::npos) End = V.size();
    const std::string Word = V.substr(Start, End - Start);
    if (Word == "file") R |= spFilePrinter;
    else if (Word == "cups") R |= spCups;
    else if (Word == "fake") R |= spFake;
    Start = End + 1;
  }
  return R;
}

// The order matters: TakeSnapshot asks in this order, so when two backends know the same name the
// File Printer comes before a fake one and a fake one before CUPS.
std::vector<std::shared_ptr<TSpoolBackend>> Backends() {
  TSpooler& S = Spooler();
  if (!S.SourcesChosen) {
    S.Sources = SourcesFromEnvironment();
    S.SourcesChosen = true;
  }
  InstallSpoolerDriverMaker();
  std::vector<std::shared_ptr<TSpoolBackend>> R;
  if (S.Sources & spFilePrinter) R.push_back(S.File);
  if (S.Sources & spFake) R.push_back(S.Fake);
  if (S.Sources & spCups) {
    if (!S.Cups) S.Cups = MakeCupsBackend();
    if (S.Cups) R.push_back(S.Cups);
  }
  return R;
}

AnsiString Lower(AnsiString S) {
  // tolower is undefined for negative values, which a plain char above 127 may have.
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

// Every printer with its default flag settled: the sources' own default
// (CUPS's or a fake one) wins, else the File Printer is the default.
std::vector<std::pair<TSpoolPrinter, std::shared_ptr<TSpoolBackend>>> AllPrinters() {
  std::vector<std::pair<TSpoolPrinter, std::shared_ptr<TSpoolBackend>>> R;
  for (const auto& B : Backends())
    for (TSpoolPrinter& P : B->Printers()) R.emplace_back(std::move(P), B);
  bool HaveDefault = false;
  for (auto& [P, B] : R) {
    // Keeps the first default and clears the flag on the others, so callers don't find two from
    // the sources.
    if (P.IsDefault && HaveDefault) P.IsDefault = false;
    HaveDefault = HaveDefault || P.IsDefault;
  }
  if (!HaveDefault)
    for (auto& [P, B] : R)
      if (B->FileOnly()) P.IsDefault = true;
  return R;
}

// The first backend that knows the name wins; null means none does. The capabilities are
// normalized before the DEVMODE is built from them, since it stores the paper and tray numbers
// given out there.
std::shared_ptr<TSnapshot> TakeSnapshot(const AnsiString& Name) {
  for (const auto& B : Backends()) {
    auto Snap = std::make_shared<TSnapshot>();
    if (!B->Describe(Name, Snap->Printer, Snap->Caps)) continue;
    NormalizeCapabilities(Snap->Caps);
    Snap->Backend = B;
    Snap->DevMode = DefaultDevMode(Snap->Printer.Name, Snap->Caps);
    return Snap;
  }
  return nullptr;
}

// The snapshot an open handle of that printer holds, else the latest one
// taken, else a new one.
std::shared_ptr<TSnapshot> SnapshotOf(const AnsiString& Name, bool Fresh) {
  // An open handle's snapshot comes first even when Fresh is set, so calls by name and calls by
  // handle see the same tables while the printer is open. Fresh skips only the Latest cache.
  TSpooler& S = Spooler();
  const AnsiString Key = Lower(Name);
  for (auto& [H, Snap] : S.Open)
    if (Lower(Snap->Printer.Name) == Key) return Snap;
  if (!Fresh) {
    auto It = S.Latest.find(Key);
    if (It != S.Latest.end()) return It->second;
  }
  auto Snap = TakeSnapshot(Name);
  if (Snap) S.Latest[Key] = Snap;
  else S.Latest.erase(Key);
  return Snap;
}

// The handle is looked up and never dereferenced, so a stale or made-up one just gives null.
std::shared_ptr<TSnapshot> FromHandle(HANDLE Printer) {
  auto& Open = Spooler().Open;
  auto It = Open.find(reinterpret_cast<std::uintptr_t>(Printer));
  return It == Open.end() ? nullptr : It->second;
}

// --- packing records into a caller's buffer --------------------------------------------

class TPacker {
public:
  // Fills a buffer in the Win32 manner: fixed records in front, their strings and blocks packed
  // from the end towards them. First Need or NeedBlock is called for each item, then Fits, and
  // only then Put or PutBlock for the same items; a Put without its Need could run into the
  // records.
  TPacker(BYTE* Buffer, DWORD Size, std::size_t Fixed) : FBuf(Buffer), FSize(Size), FFixed(Fixed), FEnd(Size) {}
  // Measuring pass when the buffer is too small.
  void Need(const AnsiString& S) { FStrings += S.size() + 1; }
  // The 8 extra bytes pay for the rounding in PutBlock, which loses 7 at most.
  void NeedBlock(std::size_t N) { FStrings += N + 8; }
  std::size_t Total() const { return FFixed + FStrings; }
  // A null buffer doesn't fit, which makes the usual first call, with no buffer, a pure size
  // question.
  bool Fits() const { return FBuf && Total() <= FSize; }
  // Strings and blocks go at the end of the buffer, downwards.
  char* Put(const AnsiString& S) {
    FEnd -= S.size() + 1;
    char* P = reinterpret_cast<char*>(FBuf + FEnd);
    std::memcpy(P, S.c_str(), S.size() + 1);
    return P;
  }
  void* PutBlock(const void* Data, std::size_t N) {
    FEnd -= N;
    // Rounds down to a multiple of 8 from the buffer's start: a block of 156 bytes with FEnd at
    // 1000 starts at 840, not 844.
    FEnd &= ~std::size_t(7);
    void* P = FBuf + FEnd;
    std::memcpy(P, Data, N);
    return P;
  }

private:
  BYTE* FBuf;
  std::size_t FSize, FFixed, FEnd;
  std::size_t FStrings = 0;
};

DWORD Attributes(const TSpoolPrinter& P) {
  return (P.IsDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0) | (P.Network ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
}

// Every string and block put here must be counted in NeedInfo2, which lists the same ten strings
// and the DEVMODE; changing one function means changing the other.
void FillInfo2(PRINTER_INFO_2A& I, TPacker& K, const TSpoolPrinter& P, const std::vector<Byte>& Dm) {
  I = PRINTER_INFO_2A();
  I.pServerName = nullptr;
  I.pPrinterName = K.Put(P.Name);
  I.pShareName = K.Put("");
  I.pPortName = K.Put(P.Port);
  I.pDriverName = K.Put(P.Driver);
  I.pComment = K.Put(P.Comment);
  I.pLocation = K.Put(P.Location);
  I.pDevMode = Dm.empty() ? nullptr : static_cast<DEVMODEA*>(K.PutBlock(Dm.data(), Dm.size()));
  I.pSepFile = K.Put("");
  I.pPrintProcessor = K.Put("");
  I.pDatatype = K.Put("RAW");
  I.pParameters = K.Put("");
  I.Attributes = Attributes(P);
  I.Status = P.Status;
  I.cJobs = P.Jobs;
}

void NeedInfo2(TPacker& K, const TSpoolPrinter& P, const std::vector<Byte>& Dm) {
  for (const AnsiString* S : {&P.Name, &P.Port, &P.Driver, &P.Comment, &P.Location}) K.Need(*S);
  K.Need("");
  K.Need("");
  K.Need("");
  K.Need("RAW");
  K.Need("");
  K.NeedBlock(Dm.size());
}

// Cuts a long name so that a terminating zero fits: 40 characters in a 32-byte field keep the
// first 31. The rest of the field is zeroed. Size must not be 0.
void CopyName(char* Dst, std::size_t Size, const AnsiString& S) {
  std::memset(Dst, 0, Size);
  std::memcpy(Dst, S.data(), std::min(S.size(), Size - 1));
}

TSpoolPaper* FindPaper(TSpoolCapabilities& C, SHORT Number) {
  for (TSpoolPaper& P : C.Papers)
    if (P.Number == Number) return &P;
  return nullptr;
}
}  // namespace

// --- capabilities and DEVMODE ---------------------------------------------------------

DWORD ErrorFromErrno(int Errno) {
  switch (Errno) {
    case ENOENT: case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_PARAMETER;
    default: return ERROR_WRITE_FAULT;
  }
}

// A size may be off by one tenth of a millimetre each way: 2101 by 2969 still counts as 2100 by
// 2970, 2102 doesn't. Returns 0 when no kind fits.
SHORT PaperKindOfSize(TSize Size) {
  for (const TPaperKind& K : PaperKinds())
    if (std::abs(K.Width - Size.cx) < 2 && std::abs(K.Height - Size.cy) < 2) return K.Number;
  return 0;
}

// Brings a backend's raw capabilities into the shape the Win32 calls need: each paper and tray
// gets a positive number, names fit their fields, and the defaults name entries that exist, or are
// 0 for an empty list. Numbers are given in list order, so the same list gets the same numbers
// again.
void NormalizeCapabilities(TSpoolCapabilities& C) {
  std::vector<TSpoolPaper> Papers;
  // Starts above DMPAPER_USER, which is 256, so a number given here can't be mistaken for the
  // custom size.
  SHORT NextCustom = 257;
  for (TSpoolPaper P : C.Papers) {
    if (P.Number == DMPAPER_USER) {
      Papers.push_back(P);
      continue;
    }
    // A DEVMODE holds sizes as 16-bit tenths of a millimetre.
    if (P.Size.cx <= 0 || P.Size.cy <= 0 || P.Size.cx > 32767 || P.Size.cy > 32767) continue;
    if (P.Number <= 0) {
      const SHORT Kind = PaperKindOfSize(P.Size);
      bool Taken = false;
      // A standard number already held by an earlier paper isn't given twice: of two unnumbered
      // papers of the same standard size, the first gets the standard number and the second counts
      // from 257.
      for (const TSpoolPaper& Q : Papers) Taken = Taken || Q.Number == Kind;
      if (Kind && !Taken) {
        P.Number = Kind;
      } else {
        if (NextCustom == 32767) continue;
        P.Number = NextCustom++;
      }
    }
    if (P.Name.size() >= PAPER_NAME_LENGTH) P.Name.resize(PAPER_NAME_LENGTH - 1);
    for (int* M : {&P.Margins.Left, &P.Margins.Top, &P.Margins.Right, &P.Margins.Bottom}) *M = std::max(0, *M);
    if (P.Margins.Left + P.Margins.Right >= P.Size.cx || P.Margins.Top + P.Margins.Bottom >= P.Size.cy)
      P.Margins = {};
    Papers.push_back(std::move(P));
  }
  C.Papers = std::move(Papers);
  // Trays programs know by number keep it; the others count from 256.
  struct TBinKeyword {
    const char* Keyword;
    SHORT Number;
  };
  static const TBinKeyword Known[] = {{"top", 1},      {"upper", 1},    {"tray-1", 1},  {"bottom", 2},
                                      {"lower", 2},    {"tray-2", 2},   {"middle", 3},  {"tray-3", 3},
                                      {"manual", 4},   {"envelope", 5}, {"auto", 7},    {"large-capacity", 11}};
  SHORT NextBin = DMBIN_USER;
  for (std::size_t I = 0; I < C.Bins.size(); ++I) {
    TSpoolBin& B = C.Bins[I];
    if (B.Name.size() >= BIN_NAME_LENGTH) B.Name.resize(BIN_NAME_LENGTH - 1);
    if (B.Number > 0) continue;
    for (const TBinKeyword& K : Known)
      if (B.Keyword == K.Keyword) B.Number = K.Number;
    // Two keywords can share a number: with trays top and upper, the first gets 1, the second
    // clashes, falls back to 0 and gets 256 from NextBin.
    for (std::size_t J = 0; J < I; ++J)
      if (C.Bins[J].Number == B.Number) B.Number = 0;
    if (B.Number <= 0) B.Number = NextBin++;
  }
  if (!FindPaper(C, C.DefaultPaper)) C.DefaultPaper = C.Papers.empty() ? 0 : C.Papers.front().Number;
  bool HaveBin = false;
  for (const TSpoolBin& B : C.Bins) HaveBin = HaveBin || B.Number == C.DefaultBin;
  if (!HaveBin) C.DefaultBin = C.Bins.empty() ? 0 : C.Bins.front().Number;
  C.MaxCopies = std::clamp(C.MaxCopies, 1, 9999);
  // Anything outside 1 to 4800 becomes 600, which also keeps the resolution within the SHORT
  // fields of the DEVMODE.
  if (C.Dpi <= 0 || C.Dpi > 4800) C.Dpi = 600;
}

namespace {
// Writes the backend's own names of the chosen paper and tray into the private part behind the
// DEVMODE. It reads dmPaperSize and dmDefaultSource, so it must run after they're set; a number
// without an entry leaves the keyword as a fresh record has it. Dm must have the length
// DefaultDevMode gives it.
void SetKeywords(std::vector<Byte>& Dm, const TSpoolCapabilities& C) {
  auto* D = reinterpret_cast<DEVMODEA*>(Dm.data());
  auto* X = reinterpret_cast<TDevModeExtra*>(Dm.data() + sizeof(DEVMODEA));
  *X = TDevModeExtra();
  for (const TSpoolPaper& P : C.Papers)
    if (P.Number == D->dmPaperSize) CopyName(X->MediaKeyword, sizeof(X->MediaKeyword), P.Keyword);
  for (const TSpoolBin& B : C.Bins)
    if (B.Number == D->dmDefaultSource) CopyName(X->SourceKeyword, sizeof(X->SourceKeyword), B.Keyword);
}

DWORD FieldsOf(const TSpoolCapabilities& C) {
  DWORD F = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_TTOPTION;
  if (C.CustomSizes) F |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (!C.Bins.empty()) F |= DM_DEFAULTSOURCE;
  if (C.Color) F |= DM_COLOR;
  if (C.Duplex) F |= DM_DUPLEX;
  if (C.Collate) F |= DM_COLLATE;
  return F;
}
}  // namespace

// Builds the public DEVMODE followed by the private TDevModeExtra in one block; dmSize and
// dmDriverExtra tell the two lengths. C must be normalized, as the default paper is looked up by
// its number.
std::vector<Byte> DefaultDevMode(const AnsiString& Printer, const TSpoolCapabilities& C) {
  std::vector<Byte> Dm(sizeof(DEVMODEA) + sizeof(TDevModeExtra), 0);
  auto* D = reinterpret_cast<DEVMODEA*>(Dm.data());
  *D = DEVMODEA();
  CopyName(D->dmDeviceName, sizeof(D->dmDeviceName), Printer);
  D->dmSpecVersion = DM_SPECVERSION;
  D->dmDriverVersion = 1;
  D->dmSize = sizeof(DEVMODEA);
  D->dmDriverExtra = sizeof(TDevModeExtra);
  D->dmFields = FieldsOf(C);
  D->dmOrientation = DMORIENT_PORTRAIT;
  D->dmPaperSize = C.DefaultPaper;
  D->dmScale = 100;
  D->dmCopies = 1;
  D->dmDefaultSource = C.DefaultBin;
  D->dmPrintQuality = SHORT(C.Dpi);
  D->dmYResolution = SHORT(C.Dpi);
  D->dmColor = C.Color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  D->dmDuplex = DMDUP_SIMPLEX;
  D->dmCollate = C.Collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  D->dmTTOption = 1;   // DMTT_BITMAP
  if (const TSpoolPaper* P = FindPaper(const_cast<TSpoolCapabilities&>(C), C.DefaultPaper)) {
    D->dmPaperWidth = SHORT(P->Size.cx);
    D->dmPaperLength = SHORT(P->Size.cy);
    CopyName(D->dmFormName, sizeof(D->dmFormName), P->Name);
  }
  SetKeywords(Dm, C);
  return Dm;
}

// Takes over from In only those settings that are flagged, complete in the record and possible on
// this printer; the others keep their value in Base. Calls can therefore be stacked: defaults
// first, then the caller's record, then the dialog's. A record too short to hold dmFields is
// ignored.
void MergeDevMode(std::vector<Byte>& Base, const TSpoolCapabilities& C, const Byte* In, std::size_t Size) {
  if (!In || Size < offsetof(DEVMODEA, dmFields) + sizeof(DWORD) || Base.size() < sizeof(DEVMODEA)) return;
  // The record as far as both its real size and its own dmSize reach; the
  // rest reads as absent.
  DEVMODEA Src;
  WORD Claimed = 0;
  std::memcpy(&Claimed, In + offsetof(DEVMODEA, dmSize), sizeof(WORD));
  // For instance, a caller with 156 bytes whose dmSize says 60 has 60 usable, and a flagged field
  // beyond them is ignored.
  const std::size_t Usable = std::min<std::size_t>({Size, Claimed, sizeof(DEVMODEA)});
  std::memcpy(&Src, In, Usable);
  auto Has = [&](DWORD Field, std::size_t Offset, std::size_t Width) {
    return (Src.dmFields & Field) && Offset + Width <= Usable;
  };
  auto* D = reinterpret_cast<DEVMODEA*>(Base.data());
  const DWORD Supported = FieldsOf(C);
  TSpoolCapabilities& Caps = const_cast<TSpoolCapabilities&>(C);
#define SX_HAS(F, M) Has(F, offsetof(DEVMODEA, M), sizeof(Src.M))
  if (SX_HAS(DM_ORIENTATION, dmOrientation) &&
      (Src.dmOrientation == DMORIENT_PORTRAIT || Src.dmOrientation == DMORIENT_LANDSCAPE))
    D->dmOrientation = Src.dmOrientation;
  if (SX_HAS(DM_PAPERSIZE, dmPaperSize)) {
    // A listed paper brings its size from the printer's table; the caller's width and length are
    // read only for a custom size, which needs both. Other numbers leave the paper as it was.
    if (const TSpoolPaper* P = FindPaper(Caps, Src.dmPaperSize); P && P->Number != DMPAPER_USER) {
      D->dmPaperSize = P->Number;
      D->dmPaperWidth = SHORT(P->Size.cx);
      D->dmPaperLength = SHORT(P->Size.cy);
      CopyName(D->dmFormName, sizeof(D->dmFormName), P->Name);
    } else if (Src.dmPaperSize == DMPAPER_USER && C.CustomSizes && SX_HAS(DM_PAPERWIDTH, dmPaperWidth) &&
               SX_HAS(DM_PAPERLENGTH, dmPaperLength)) {
      D->dmPaperSize = DMPAPER_USER;
      // The upper bound is raised to the lower one if need be, because std::clamp is undefined
      // when they're the wrong way round. With 900 to 3000, a width of 5000 becomes 3000.
      D->dmPaperWidth = SHORT(std::clamp<int>(Src.dmPaperWidth, C.MinExtent.cx, std::max(C.MinExtent.cx, C.MaxExtent.cx)));
      D->dmPaperLength = SHORT(std::clamp<int>(Src.dmPaperLength, C.MinExtent.cy, std::max(C.MinExtent.cy, C.MaxExtent.cy)));
      CopyName(D->dmFormName, sizeof(D->dmFormName), "Custom Size");
    }
  }
  if (SX_HAS(DM_SCALE, dmScale) && Src.dmScale >= 10 && Src.dmScale <= 400) D->dmScale = Src.dmScale;
  if (SX_HAS(DM_COPIES, dmCopies) && Src.dmCopies >= 1) D->dmCopies = SHORT(std::min<int>(Src.dmCopies, C.MaxCopies));
  if (SX_HAS(DM_DEFAULTSOURCE, dmDefaultSource))
    for (const TSpoolBin& B : C.Bins)
      if (B.Number == Src.dmDefaultSource) D->dmDefaultSource = B.Number;
  if (SX_HAS(DM_COLOR, dmColor) && C.Color && (Src.dmColor == DMCOLOR_COLOR || Src.dmColor == DMCOLOR_MONOCHROME))
    D->dmColor = Src.dmColor;
  if (SX_HAS(DM_DUPLEX, dmDuplex) && C.Duplex && Src.dmDuplex >= DMDUP_SIMPLEX && Src.dmDuplex <= DMDUP_HORIZONTAL)
    D->dmDuplex = Src.dmDuplex;
  if (SX_HAS(DM_COLLATE, dmCollate) && C.Collate && (Src.dmCollate == DMCOLLATE_FALSE || Src.dmCollate == DMCOLLATE_TRUE))
    D->dmCollate = Src.dmCollate;
#undef SX_HAS
  // Tells what the printer supports, not what the caller had flagged.
  D->dmFields = Supported;
  SetKeywords(Base, C);
}

// --- the printer driver GDI's printer DCs use -------------------------------------------

namespace {
// Connects a printer DC to its printer: gives GDI the device caps, takes changed settings through
// Reset and starts the job. It holds the snapshot itself, so closing the printer handle doesn't
// pull the capabilities away. FDevMode is its own copy; Reset doesn't touch the shared defaults.
class TSpoolDriver : public TPrinterDriver {
public:
  // FDevMode is read out of FSnap, so FSnap must stay declared first.
  explicit TSpoolDriver(std::shared_ptr<TSnapshot> Snap) : FSnap(std::move(Snap)), FDevMode(FSnap->DevMode) {}
  const std::vector<Byte>& DevMode() const override { return FDevMode; }
  TDeviceCaps Caps() const override {
    const auto* D = reinterpret_cast<const DEVMODEA*>(FDevMode.data());
    const TSpoolCapabilities& C = FSnap->Caps;
    TSize Size{D->dmPaperWidth, D->dmPaperLength};
    TRect Margins;
    for (const TSpoolPaper& P : C.Papers)
      if (P.Number == D->dmPaperSize && P.Number != DMPAPER_USER) {
        Size = P.Size;
        Margins = P.Margins;
      }
    if (Size.cx <= 0 || Size.cy <= 0) Size = {2100, 2970};
    if (D->dmOrientation == DMORIENT_LANDSCAPE) {
      std::swap(Size.cx, Size.cy);
      // In landscape the portrait sheet's top edge becomes the left one: margins of 10 left, 20
      // top, 30 right and 40 bottom become 20, 30, 40 and 10 in the same order. This agrees with
      // the 90 degrees DC_ORIENTATION answers.
      Margins = {Margins.Top, Margins.Right, Margins.Bottom, Margins.Left};
    }
    const int Dpi = C.Dpi;
    // 254 tenths of a millimetre make an inch: at 600 dpi a width of 2100 is 4961 pixels, and
    // margins of 42 on both sides take 99 each, which leaves 4763.
    auto Px = [Dpi](int Tenths) { return int(std::lround(Tenths * Dpi / 254.0)); };
    TDeviceCaps Caps;
    Caps.Technology = DT_RASPRINTER;
    Caps.LogPixelsX = Caps.LogPixelsY = Dpi;
    Caps.BitsPixel = 24;
    Caps.PhysicalWidth = Px(Size.cx);
    Caps.PhysicalHeight = Px(Size.cy);
    Caps.PhysicalOffsetX = Px(Margins.Left);
    Caps.PhysicalOffsetY = Px(Margins.Top);
    Caps.HorzRes = std::max(1, Caps.PhysicalWidth - Caps.PhysicalOffsetX - Px(Margins.Right));
    Caps.VertRes = std::max(1, Caps.PhysicalHeight - Caps.PhysicalOffsetY - Px(Margins.Bottom));
    return Caps;
  }
  bool Reset(const DEVMODEA* Dm) override {
    if (!Dm) return false;
    // Merges into the current settings, not the defaults, so earlier changes stay unless Dm names
    // them again.
    MergeDevMode(FDevMode, FSnap->Caps, reinterpret_cast<const Byte*>(Dm), CallerDevModeSize(Dm));
    return true;
  }
  std::unique_ptr<TPrintJob> StartDoc(const DOCINFOA& Info) override;

private:
  std::shared_ptr<TSnapshot> FSnap;
  std::vector<Byte> FDevMode;
};

// Decides where the job goes. A named output makes a file job on any printer; FILE: counts as no
// name. Without a name a file-only printer asks for one, and other printers get a queue job from
// their backend.
std::unique_ptr<TPrintJob> TSpoolDriver::StartDoc(const DOCINFOA& Info) {
  const AnsiString Title = Info.lpszDocName ? AnsiString(Info.lpszDocName) : AnsiString();
  AnsiString Output = Info.lpszOutput ? AnsiString(Info.lpszOutput) : AnsiString();
  if (strcasecmp(Output.c_str(), "FILE:") == 0) Output.clear();
  if (Output.empty() && FSnap->Backend->FileOnly()) {
    TPrintFileQuestion Q;
    {
      // Only the copy is made under the lock: the question may wait for the user, and other
      // threads' printer calls would wait with it.
      std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
      Q = Spooler().Question;
    }
    // Without anyone to ask there is no name: as if the question was cancelled.
    if (!Q || !Q(Title, Output) || Output.empty()) {
      SetLastError(ERROR_CANCELLED);
      return nullptr;
    }
  }
  const auto& Dm = *reinterpret_cast<const DEVMODEA*>(FDevMode.data());
  if (!Output.empty()) return MakeFileJob(Output);
  DWORD Error = 0;
  std::unique_ptr<TQueueJob> Queue = FSnap->Backend->CreateJob(FSnap->Printer.Name, Title, Dm, FSnap->Caps, Error);
  if (!Queue) {
    SetLastError(Error ? Error : ERROR_NOT_READY);
    return nullptr;
  }
  return MakeQueueJob(std::move(Queue));
}
}  // namespace

void InstallSpoolerDriverMaker() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    SetPrinterDriverMaker([](const char* Device, const DEVMODEA* Dm) -> std::unique_ptr<TPrinterDriver> {
      std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
      // Takes a cached snapshot if there is one, so the DC uses the same paper numbers a program
      // has just read through DocumentPropertiesA.
      auto Snap = SnapshotOf(Device, false);
      if (!Snap) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
      }
      auto Driver = std::make_unique<TSpoolDriver>(Snap);
      if (Dm) Driver->Reset(Dm);
      return Driver;
    });
  });
}

// --- the calls ---------------------------------------------------------------------------

TSpoolerSources SetSpoolerSources(TSpoolerSources Sources) {
  TSpooler& S = Spooler();
  std::lock_guard<std::recursive_mutex> G(S.Lock);
  // Run first so that the first call returns the environment's choice as the old one, and so that
  // this choice doesn't overwrite the new one later.
  Backends();
  const TSpoolerSources Old = S.Sources;
  S.Sources = Sources;
  S.Latest.clear();
  // A new choice reconnects: the scheduler named now may be another one.
  S.Cups.reset();
  return Old;
}

TSpoolerSources SpoolerSources() {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  Backends();
  return Spooler().Sources;
}

void SetFakePrinters(std::vector<TFakePrinter> Printers) {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  Spooler().Fake->FPrinters = std::move(Printers);
  Spooler().Latest.clear();
}

TPrintFileQuestion SetPrintFileQuestion(TPrintFileQuestion Question) {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  std::swap(Spooler().Question, Question);
  return Question;
}

TDevModePrompt SetDevModePrompt(TDevModePrompt Prompt) {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  std::swap(Spooler().Prompt, Prompt);
  return Prompt;
}

namespace {
void PollTimer(HWND, UINT, UINT_PTR, DWORD) { PollPrinterChanges(); }

void StartPolling() {
  TSpooler& S = Spooler();
  // Without a window the timer runs through the calling thread's message loop, every 5 seconds
  // while it dispatches messages. One timer is enough for the process; a failed SetTimer leaves 0
  // and is tried again.
  if (!S.Timer) S.Timer = SetTimer(nullptr, 0, 5000, &PollTimer);
}
}  // namespace

// Follows the usual two calls: the first, with a small or null buffer, fails with
// ERROR_INSUFFICIENT_BUFFER and the size in Needed; the second fills the buffer. One pass over the
// printers counts the bytes, a second writes, and both must treat the same strings in each level.
BOOL EnumPrintersA(DWORD Flags, const char*, DWORD Level, BYTE* Buffer, DWORD BufSize, DWORD* Needed,
                   DWORD* Returned) {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  if (Needed) *Needed = 0;
  if (Returned) *Returned = 0;
  if (Level != 2 && Level != 4 && Level != 5) {
    SetLastError(ERROR_INVALID_PARAMETER);  // ERROR_INVALID_LEVEL on the system
    return FALSE;
  }
  auto All = AllPrinters();
  StartPolling();
  // PRINTER_ENUM_DEFAULT overrides the other flags and keeps only the default printer; flags
  // naming none of the kinds tested here give an empty list.
  if (Flags & PRINTER_ENUM_DEFAULT)
    All.erase(std::remove_if(All.begin(), All.end(), [](const auto& P) { return !P.first.IsDefault; }), All.end());
  else if (!(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME)))
    All.clear();
  const std::size_t Fixed = All.size() * (Level == 2 ? sizeof(PRINTER_INFO_2A)
                                          : Level == 4 ? sizeof(PRINTER_INFO_4A) : sizeof(PRINTER_INFO_5A));
  TPacker K(Buffer, BufSize, Fixed);
  // Kept from the counting pass, so the writing pass uses blocks of the counted sizes even if a
  // backend would now answer differently.
  std::vector<std::vector<Byte>> DevModes;
  for (const auto& [P, B] : All) {
    if (Level == 2) {
      TSpoolPrinter Fresh;
      TSpoolCapabilities Caps;
      DevModes.push_back(B->Describe(P.Name, Fresh, Caps) ? (NormalizeCapabilities(Caps), DefaultDevMode(P.Name, Caps))
                                                           : std::vector<Byte>());
      NeedInfo2(K, P, DevModes.back());
    } else {
      K.Need(P.Name);
      K.Need(Level == 4 ? AnsiString() : P.Port);
    }
  }
  if (Needed) *Needed = DWORD(K.Total());
  if (!K.Fits()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  for (std::size_t I = 0; I < All.size(); ++I) {
    const TSpoolPrinter& P = All[I].first;
    if (Level == 2) {
      FillInfo2(reinterpret_cast<PRINTER_INFO_2A*>(Buffer)[I], K, P, DevModes[I]);
    } else if (Level == 4) {
      auto& R = reinterpret_cast<PRINTER_INFO_4A*>(Buffer)[I];
      R = PRINTER_INFO_4A();
      R.pPrinterName = K.Put(P.Name);
      R.pServerName = nullptr;
      K.Put("");
      R.Attributes = Attributes(P);
    } else {
      auto& R = reinterpret_cast<PRINTER_INFO_5A*>(Buffer)[I];
      R = PRINTER_INFO_5A();
      R.pPrinterName = K.Put(P.Name);
      R.pPortName = K.Put(P.Port);
      R.Attributes = Attributes(P);
      R.DeviceNotSelectedTimeout = 15000;
      R.TransmissionRetryTimeout = 45000;
    }
  }
  if (Returned) *Returned = DWORD(All.size());
  return TRUE;
}

BOOL OpenPrinterA(const char* Name, HANDLE* Printer, const void*) {
  if (!Printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *Printer = nullptr;
  if (!Name || !*Name) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  TSpooler& S = Spooler();
  std::lock_guard<std::recursive_mutex> G(S.Lock);
  Backends();
  auto Snap = SnapshotOf(Name, /*Fresh=*/true);
  if (!Snap) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  const std::uintptr_t H = S.NextHandle++;
  S.Open[H] = Snap;
  *Printer = reinterpret_cast<HANDLE>(H);
  return TRUE;
}

BOOL ClosePrinter(HANDLE Printer) {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  // Drops only the map's reference; a driver still printing keeps the snapshot alive.
  if (!Spooler().Open.erase(reinterpret_cast<std::uintptr_t>(Printer))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetPrinterA(HANDLE Printer, DWORD Level, BYTE* Buffer, DWORD BufSize, DWORD* Needed) {
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  if (Needed) *Needed = 0;
  auto Snap = FromHandle(Printer);
  if (!Snap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Level == 2) {
    // The state and job count as they are now; the rest from the snapshot.
    TSpoolPrinter P = Snap->Printer;
    TSpoolPrinter Now;
    TSpoolCapabilities Ignored;
    if (Snap->Backend->Describe(P.Name, Now, Ignored)) {
      P.Status = Now.Status;
      P.Jobs = Now.Jobs;
    }
    // The default flag is settled over all printers, so a single Describe can't tell it.
    for (const auto& [Q, B] : AllPrinters())
      if (Q.Name == P.Name) P.IsDefault = Q.IsDefault;
    TPacker K(Buffer, BufSize, sizeof(PRINTER_INFO_2A));
    NeedInfo2(K, P, Snap->DevMode);
    if (Needed) *Needed = DWORD(K.Total());
    if (!K.Fits()) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    FillInfo2(*reinterpret_cast<PRINTER_INFO_2A*>(Buffer), K, P, Snap->DevMode);
    return TRUE;
  }
  if (Level == 9) {
    TPacker K(Buffer, BufSize, sizeof(PRINTER_INFO_9A));
    K.NeedBlock(Snap->DevMode.size());
    if (Needed) *Needed = DWORD(K.Total());
    if (!K.Fits()) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    reinterpret_cast<PRINTER_INFO_9A*>(Buffer)->pDevMode =
        static_cast<DEVMODEA*>(K.PutBlock(Snap->DevMode.data(), Snap->DevMode.size()));
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Layers the settings: the printer's defaults, then In, then the dialog's result, the last two
// merged so that only values the printer can use get through. A handle goes before the device
// name. Out must have room for the size the call returns with Mode 0, which includes the private
// part.
LONG DocumentPropertiesA(HWND Wnd, HANDLE Printer, const char* Device, DEVMODEA* Out, const DEVMODEA* In,
                         DWORD Mode) {
  std::shared_ptr<TSnapshot> Snap;
  TDevModePrompt Prompt;
  {
    std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
    Snap = Printer ? FromHandle(Printer) : (Device ? SnapshotOf(Device, false) : nullptr);
    Prompt = Spooler().Prompt;
  }
  if (!Snap) {
    SetLastError(Printer ? ERROR_INVALID_HANDLE : ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  if (Mode == 0) return LONG(Snap->DevMode.size());
  std::vector<Byte> Dm = Snap->DevMode;
  if ((Mode & DM_IN_BUFFER) && In)
    MergeDevMode(Dm, Snap->Caps, reinterpret_cast<const Byte*>(In), CallerDevModeSize(In));
  LONG Result = SpoolIdOk;
  if (Mode & DM_IN_PROMPT) {
    // Without a dialog to show, the settings stay as they were.
    DEVMODEA Edit = *reinterpret_cast<const DEVMODEA*>(Dm.data());
    // The dialog edits only a copy of the public part. Merging it back checks its values and
    // renews the keywords behind it.
    Result = Prompt ? Prompt(Wnd, Snap->Printer, Snap->Caps, Edit) : SpoolIdCancel;
    if (Result == SpoolIdOk) MergeDevMode(Dm, Snap->Caps, reinterpret_cast<const Byte*>(&Edit), sizeof(Edit));
  }
  if ((Mode & DM_OUT_BUFFER) && Out) std::memcpy(Out, Dm.data(), Dm.size());
  return Result;
}

// Lists return their count, also when Output is null, so a caller asks once for the count and
// again with a buffer. That buffer must have room for all the entries.
int DeviceCapabilitiesA(const char* Device, const char*, WORD Capability, char* Output, const DEVMODEA*) {
  std::shared_ptr<TSnapshot> Snap;
  {
    std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
    Snap = Device ? SnapshotOf(Device, false) : nullptr;
  }
  if (!Snap) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  const TSpoolCapabilities& C = Snap->Caps;
  const int Papers = int(C.Papers.size()), Bins = int(C.Bins.size());
  switch (Capability) {
    case DC_FIELDS: return int(FieldsOf(C));
    case DC_PAPERS:
      if (Output)
        for (int I = 0; I < Papers; ++I) {
          const WORD N = WORD(C.Papers[I].Number);
          std::memcpy(Output + I * sizeof(WORD), &N, sizeof(WORD));
        }
      return Papers;
    case DC_PAPERSIZE:
      if (Output)
        for (int I = 0; I < Papers; ++I) {
          const LONG Xy[2] = {C.Papers[I].Size.cx, C.Papers[I].Size.cy};
          std::memcpy(Output + I * sizeof(Xy), Xy, sizeof(Xy));
        }
      return Papers;
    case DC_PAPERNAMES:
      if (Output)
        for (int I = 0; I < Papers; ++I) CopyName(Output + I * PAPER_NAME_LENGTH, PAPER_NAME_LENGTH, C.Papers[I].Name);
      return Papers;
    case DC_BINS:
      if (Output)
        for (int I = 0; I < Bins; ++I) {
          const WORD N = WORD(C.Bins[I].Number);
          std::memcpy(Output + I * sizeof(WORD), &N, sizeof(WORD));
        }
      return Bins;
    case DC_BINNAMES:
      if (Output)
        for (int I = 0; I < Bins; ++I) CopyName(Output + I * BIN_NAME_LENGTH, BIN_NAME_LENGTH, C.Bins[I].Name);
      return Bins;
    // Width in the low word, length in the high one: 1000 by 1480 gives 1480 * 65536 + 1000 =
    // 96994280.
    case DC_MINEXTENT: return int(DWORD(WORD(C.MinExtent.cx)) | (DWORD(WORD(C.MinExtent.cy)) << 16));
    case DC_MAXEXTENT: return int(DWORD(WORD(C.MaxExtent.cx)) | (DWORD(WORD(C.MaxExtent.cy)) << 16));
    case DC_DUPLEX: return C.Duplex ? 1 : 0;
    case DC_SIZE: return int(sizeof(DEVMODEA));
    case DC_EXTRA: return int(sizeof(TDevModeExtra));
    case DC_VERSION: return DM_SPECVERSION;
    case DC_DRIVER: return 1;
    case DC_ENUMRESOLUTIONS:
      if (Output) {
        const LONG Xy[2] = {C.Dpi, C.Dpi};
        std::memcpy(Output, Xy, sizeof(Xy));
      }
      return 1;
    case DC_TRUETYPE: return 1;   // DCTT_BITMAP
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return C.MaxCopies;
    case DC_COLLATE: return C.Collate ? 1 : 0;
    case DC_COLORDEVICE: return C.Color ? 1 : 0;
    default: return -1;
  }
}

BOOL GetDefaultPrinterA(char* Buffer, DWORD* Size) {
  if (!Size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> G(Spooler().Lock);
  AnsiString Name;
  for (const auto& [P, B] : AllPrinters())
    if (P.IsDefault) Name = P.Name;
  if (Name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The count includes the terminating zero: File Printer needs 13. Size is set to it on success
  // as well as when the buffer is too small.
  const DWORD Need = DWORD(Name.size() + 1);
  if (!Buffer || *Size < Need) {
    *Size = Need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(Buffer, Name.c_str(), Need);
  *Size = Need;
  return TRUE;
}

// Compares the printer list with the last one seen and tells all windows when names, their order
// or the default changed. The first poll only records the list. Status and job counts aren't part
// of the signature, so they cause no message.
void PollPrinterChanges() {
  AnsiString Signature;
  {
    TSpooler& S = Spooler();
    std::lock_guard<std::recursive_mutex> G(S.Lock);
    for (const auto& [P, B] : AllPrinters()) Signature += P.Name + (P.IsDefault ? "*" : "") + "\n";
    const bool Changed = S.HaveSignature && Signature != S.LastSignature;
    S.LastSignature = Signature;
    S.HaveSignature = true;
    if (!Changed) return;
    S.Latest.clear();
  }
  // Sent after the lock is released, since windows of this thread run their handlers before the
  // call returns. Section is static because other threads may read the text later, when this
  // function has ended.
  static const char Section[] = "devices";
  SendNotifyMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, LPARAM(Section));
}
