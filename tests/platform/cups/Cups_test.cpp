// The spooler over a real CUPS scheduler: the test starts its own cupsd on
// a free loopback port with every file in a temporary folder (never the
// machine's cupsd or /etc/cups), adds a queue with a fixture PPD whose
// device is a backend of the test's own, and stops the scheduler by its
// pid (PrivateCups.h). Without a cupsd that starts, the tests are skipped
// with a message.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <memory>
#include <optional>
#include <thread>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/Text.h"
#include "platform/win/Messages.h"
#include "platform/win/Spooler.h"
#include "platform/win/Window.h"
#include "tests/platform/cups/PrivateCups.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sxtest::RunCommand;
using sxtest::ShellQuote;

using sxtest::TPrivateCups;
using sxtest::Cups;
using sxtest::CupsHolder;
using sxtest::FreePort;
using sxtest::WriteFile;

class CupsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TPrivateCups& C = Cups();
    if (!C.Ready()) return;
    const std::string Ppd = std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd";
    std::string Out;
    for (const char* Q : {"Office", "Other"})
      if (C.Admin("lpadmin -p " + std::string(Q) + " -E -v sxtest:/sink -P " + ShellQuote(Ppd) +
                  " -D 'The test queue' -L 'Room 7'", &Out) != 0)
        ADD_FAILURE() << "lpadmin: " << Out;
    C.Admin("lpadmin -d Office");
  }
  static void TearDownTestSuite() { CupsHolder().reset(); }
  void SetUp() override {
    if (!Cups().Ready()) GTEST_SKIP() << "no private CUPS scheduler: " << Cups().Why();
    FOld = SetSpoolerSources(spCups | spFilePrinter);
  }
  void TearDown() override {
    if (Cups().Ready()) SetSpoolerSources(FOld);
  }
  TSpoolerSources FOld = 0;
};

std::vector<std::string> PrinterNames() {
  DWORD Needed = 0, Count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &Needed, &Count);
  std::vector<Byte> Buf(Needed);
  std::vector<std::string> R;
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, Buf.data(), Needed, &Needed, &Count)) return R;
  for (DWORD I = 0; I < Count; ++I) R.push_back(reinterpret_cast<PRINTER_INFO_4A*>(Buf.data())[I].pPrinterName);
  return R;
}

TEST_F(CupsTest, ListsTheQueuesAndTheDefault) {
  const auto Names = PrinterNames();
  for (const char* Want : {"Office", "Other", "File Printer"})
    EXPECT_NE(std::find(Names.begin(), Names.end(), Want), Names.end()) << Want;
  char Default[64];
  DWORD Size = sizeof(Default);
  ASSERT_TRUE(GetDefaultPrinterA(Default, &Size));
  EXPECT_STREQ(Default, "Office");

  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Office", &H, nullptr));
  DWORD Needed = 0;
  GetPrinterA(H, 2, nullptr, 0, &Needed);
  std::vector<Byte> Buf(Needed);
  ASSERT_TRUE(GetPrinterA(H, 2, Buf.data(), Needed, &Needed));
  const auto& I = *reinterpret_cast<PRINTER_INFO_2A*>(Buf.data());
  EXPECT_STREQ(I.pDriverName, "Sourcelux Test Printer");
  EXPECT_STREQ(I.pComment, "The test queue");
  EXPECT_STREQ(I.pLocation, "Room 7");
  EXPECT_STREQ(I.pPortName, "sxtest:/sink");
  EXPECT_EQ(I.Status & PRINTER_STATUS_PAUSED, 0u);
  ClosePrinter(H);
}

TEST_F(CupsTest, PapersAndTraysComeFromTheQueue) {
  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Office", &H, nullptr));
  const int N = DeviceCapabilitiesA("Office", nullptr, DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(N, 3);
  std::vector<WORD> Papers(N);
  std::vector<LONG> Sizes(std::size_t(N) * 2);
  DeviceCapabilitiesA("Office", nullptr, DC_PAPERS, reinterpret_cast<char*>(Papers.data()), nullptr);
  DeviceCapabilitiesA("Office", nullptr, DC_PAPERSIZE, reinterpret_cast<char*>(Sizes.data()), nullptr);
  std::sort(Papers.begin(), Papers.end());
  EXPECT_EQ(Papers, (std::vector<WORD>{DMPAPER_LETTER, DMPAPER_A4, 257})) << "the card is no kind of the table";
  const int Bins = DeviceCapabilitiesA("Office", nullptr, DC_BINS, nullptr, nullptr);
  EXPECT_EQ(Bins, 2);
  EXPECT_EQ(DeviceCapabilitiesA("Office", nullptr, DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesA("Office", nullptr, DC_COLORDEVICE, nullptr, nullptr), 1);
  DEVMODEA Dm[2] = {};
  ASSERT_EQ(DocumentPropertiesA(nullptr, H, "Office", Dm, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(Dm[0].dmPaperSize, DMPAPER_A4) << "the queue's default medium";
  ClosePrinter(H);
}

TEST_F(CupsTest, ADisabledQueueShowsPaused) {
  ASSERT_EQ(Cups().Admin("cupsdisable Other"), 0);
  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Other", &H, nullptr));
  DWORD Needed = 0;
  GetPrinterA(H, 2, nullptr, 0, &Needed);
  std::vector<Byte> Buf(Needed);
  ASSERT_TRUE(GetPrinterA(H, 2, Buf.data(), Needed, &Needed));
  EXPECT_TRUE(reinterpret_cast<PRINTER_INFO_2A*>(Buf.data())->Status & PRINTER_STATUS_PAUSED);
  ClosePrinter(H);
  Cups().Admin("cupsenable Other");
}

TEST_F(CupsTest, ARemovedQueueIsBroadcast) {
  sxtest::TWinIniListener Listener;
  ASSERT_TRUE(Listener.Ok());
  auto& Broadcasts = sxtest::TWinIniListener::Heard;
  const std::string Ppd = std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd";
  ASSERT_EQ(Cups().Admin("lpadmin -p Passing -E -v sxtest:/sink -P " + ShellQuote(Ppd)), 0);
  PollPrinterChanges();
  Broadcasts().clear();
  ASSERT_EQ(Cups().Admin("lpadmin -x Passing"), 0);
  PollPrinterChanges();
  ASSERT_EQ(Broadcasts().size(), 1u);
  EXPECT_EQ(Broadcasts()[0], "devices");
  const auto Names = PrinterNames();
  EXPECT_EQ(std::find(Names.begin(), Names.end(), "Passing"), Names.end());
}

TEST_F(CupsTest, AQueueGoneBetweenListingAndOpeningIsNoPrinter) {
  const std::string Ppd = std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd";
  ASSERT_EQ(Cups().AddQueue("Fleeting", Ppd), 0);
  const auto Listed = PrinterNames();
  ASSERT_NE(std::find(Listed.begin(), Listed.end(), "Fleeting"), Listed.end());
  ASSERT_EQ(Cups().Admin("lpadmin -x Fleeting"), 0);
  HANDLE H = nullptr;
  SetLastError(0);
  EXPECT_FALSE(OpenPrinterA("Fleeting", &H, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(CreateDCA(nullptr, "Fleeting", nullptr, nullptr)) << "nor can a DC be made for it";
}

TEST_F(CupsTest, APasswordInTheDeviceUriNeverShows) {
  const std::string Ppd = std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd";
  ASSERT_EQ(Cups().AddQueue("Guarded", Ppd, "sxtest://alice:secret@printhost/sink"), 0);
  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Guarded", &H, nullptr));
  DWORD Needed = 0;
  GetPrinterA(H, 2, nullptr, 0, &Needed);
  std::vector<Byte> Buf(Needed);
  ASSERT_TRUE(GetPrinterA(H, 2, Buf.data(), Needed, &Needed));
  const std::string Port = reinterpret_cast<PRINTER_INFO_2A*>(Buf.data())->pPortName;
  EXPECT_EQ(Port.find("secret"), std::string::npos) << Port;
  EXPECT_EQ(Port.find("alice"), std::string::npos) << Port;
  EXPECT_NE(Port.find("printhost/sink"), std::string::npos) << Port;
  ClosePrinter(H);
  // Nor in the list of ports.
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &Needed, nullptr);
  Buf.assign(Needed, 0);
  DWORD Count = 0;
  ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, Buf.data(), Needed, &Needed, &Count));
  for (DWORD I = 0; I < Count; ++I)
    EXPECT_EQ(std::string(reinterpret_cast<PRINTER_INFO_5A*>(Buf.data())[I].pPortName).find("secret"), std::string::npos);
  Cups().Admin("lpadmin -x Guarded");
}

// A PPD with hundreds of sizes, one of no size, one too large for a DEVMODE,
// and a size and a tray whose names are longer than their fields.
std::string CrowdedPpd(const fs::path& Folder) {
  std::string Sizes, Regions, Areas, Dims;
  auto Add = [&](const std::string& Key, const std::string& Text, int W, int H) {
    const std::string Dim = std::to_string(W) + " " + std::to_string(H);
    Sizes += "*PageSize " + Key + "/" + Text + ": \"<</PageSize[" + Dim + "]>>setpagedevice\"\n";
    Regions += "*PageRegion " + Key + "/" + Text + ": \"<</PageSize[" + Dim + "]>>setpagedevice\"\n";
    Areas += "*ImageableArea " + Key + "/" + Text + ": \"0 0 " + Dim + "\"\n";
    Dims += "*PaperDimension " + Key + "/" + Text + ": \"" + Dim + "\"\n";
  };
  Add("A4", "A4", 595, 842);
  for (int I = 0; I < 300; ++I) Add("w" + std::to_string(200 + I) + "h500", "Size " + std::to_string(I), 200 + I, 500);
  Add("Zero", "No size at all", 0, 0);
  Add("Huge", "Wider than a DEVMODE holds", 99999, 842);
  Add("w300h301", std::string(78, 'L'), 300, 301);
  const std::string Text =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
      "*LanguageEncoding: ISOLatin1\n*PCFileName: \"CROWDED.PPD\"\n*Manufacturer: \"Sourcelux\"\n"
      "*Product: \"(Crowded)\"\n*ModelName: \"Crowded\"\n*ShortNickName: \"Crowded\"\n*NickName: \"Crowded\"\n"
      "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n"
      "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
      "*cupsVersion: 2.4\n*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
      "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n" +
      Sizes + "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
      "*DefaultPageRegion: A4\n" + Regions + "*CloseUI: *PageRegion\n*DefaultImageableArea: A4\n" + Areas +
      "*DefaultPaperDimension: A4\n" + Dims +
      "*OpenUI *InputSlot/Paper Source: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n*DefaultInputSlot: Upper\n"
      "*InputSlot Upper/Upper: \"<</MediaPosition 0>>setpagedevice\"\n"
      "*InputSlot Side/" + std::string(70, 'T') + ": \"<</MediaPosition 1>>setpagedevice\"\n"
      "*CloseUI: *InputSlot\n*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
  const fs::path P = Folder / "crowded.ppd";
  WriteFile(P, Text);
  return P.string();
}

TEST_F(CupsTest, AQueueOfHundredsOfOddSizesIsMadeSafe) {
  ASSERT_EQ(Cups().AddQueue("Crowded", CrowdedPpd(Cups().Folder())), 0);
  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Crowded", &H, nullptr));
  const int N = DeviceCapabilitiesA("Crowded", nullptr, DC_PAPERS, nullptr, nullptr);
  EXPECT_GE(N, 250);
  // The queue gets other papers between the count and the fill: the fill
  // still answers from the snapshot the count came from.
  ASSERT_EQ(Cups().AddQueue("Crowded", std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd"), 0);
  std::vector<WORD> Numbers(std::size_t(std::max(N, 0)));
  std::vector<LONG> Sizes(Numbers.size() * 2);
  std::vector<char> Names(Numbers.size() * PAPER_NAME_LENGTH);
  EXPECT_EQ(DeviceCapabilitiesA("Crowded", nullptr, DC_PAPERS, reinterpret_cast<char*>(Numbers.data()), nullptr), N);
  EXPECT_EQ(DeviceCapabilitiesA("Crowded", nullptr, DC_PAPERSIZE, reinterpret_cast<char*>(Sizes.data()), nullptr), N);
  EXPECT_EQ(DeviceCapabilitiesA("Crowded", nullptr, DC_PAPERNAMES, Names.data(), nullptr), N);
  std::set<WORD> Seen;
  for (int I = 0; I < N; ++I) {
    SCOPED_TRACE(I);
    EXPECT_TRUE(Seen.insert(Numbers[std::size_t(I)]).second) << "numbers are unique";
    EXPECT_GT(Sizes[std::size_t(I) * 2], 0);
    EXPECT_GT(Sizes[std::size_t(I) * 2 + 1], 0);
    EXPECT_LE(Sizes[std::size_t(I) * 2], 32767);
    const char* Name = &Names[std::size_t(I) * PAPER_NAME_LENGTH];
    EXPECT_LT(strnlen(Name, PAPER_NAME_LENGTH), std::size_t(PAPER_NAME_LENGTH)) << "ends within its field";
  }
  EXPECT_TRUE(Seen.count(DMPAPER_A4));
  const int Bins = DeviceCapabilitiesA("Crowded", nullptr, DC_BINNAMES, nullptr, nullptr);
  ASSERT_EQ(Bins, 2);
  std::vector<char> BinNames(std::size_t(Bins) * BIN_NAME_LENGTH);
  DeviceCapabilitiesA("Crowded", nullptr, DC_BINNAMES, BinNames.data(), nullptr);
  for (int I = 0; I < Bins; ++I)
    EXPECT_LT(strnlen(&BinNames[std::size_t(I) * BIN_NAME_LENGTH], BIN_NAME_LENGTH), std::size_t(BIN_NAME_LENGTH));
  // Every paper the list offers can be chosen and prints at its size.
  DEVMODEA Dm{};
  Dm.dmSize = sizeof(DEVMODEA);
  Dm.dmFields = DM_PAPERSIZE;
  Dm.dmPaperSize = SHORT(Numbers.back());
  DEVMODEA Out[2] = {};
  ASSERT_EQ(DocumentPropertiesA(nullptr, H, "Crowded", Out, &Dm, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(Out[0].dmPaperSize, Dm.dmPaperSize);
  ClosePrinter(H);
  // Opened again: the queue's papers as they are now.
  ASSERT_TRUE(OpenPrinterA("Crowded", &H, nullptr));
  EXPECT_EQ(DeviceCapabilitiesA("Crowded", nullptr, DC_PAPERS, nullptr, nullptr), 3);
  ClosePrinter(H);
  Cups().Admin("lpadmin -x Crowded");
}

// The scheduler's view of the queue's last job.
struct TJobSeen {
  int Id = 0;
  std::string Media, Sides, Color, Name;
  int Copies = 0;
};

TJobSeen LastJob(const char* Queue) {
  TJobSeen R;
  http_t* Http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
  if (!Http) return R;
  cups_job_t* Jobs = nullptr;
  const int N = cupsGetJobs2(Http, &Jobs, Queue, 0, CUPS_WHICHJOBS_ALL);
  for (int I = 0; I < N; ++I) R.Id = std::max(R.Id, Jobs[I].id);
  cupsFreeJobs(N, Jobs);
  if (!R.Id) {
    httpClose(Http);
    return R;
  }
  ipp_t* Req = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char Uri[256];
  std::snprintf(Uri, sizeof(Uri), "ipp://localhost/jobs/%d", R.Id);
  ippAddString(Req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, Uri);
  // The job's owner sees its private values (its name among them).
  ippAddString(Req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  if (ipp_t* Resp = cupsDoRequest(Http, Req, "/")) {
    auto Str = [&](const char* Name) {
      ipp_attribute_t* A = ippFindAttribute(Resp, Name, IPP_TAG_ZERO);
      const char* V = A ? ippGetString(A, 0, nullptr) : nullptr;
      return std::string(V ? V : "");
    };
    R.Media = Str("media");
    R.Sides = Str("sides");
    R.Color = Str("print-color-mode");
    R.Name = Str("job-name");
    if (ipp_attribute_t* A = ippFindAttribute(Resp, "copies", IPP_TAG_INTEGER)) R.Copies = ippGetInteger(A, 0);
    ippDelete(Resp);
  }
  httpClose(Http);
  return R;
}

TEST_F(CupsTest, AJobArrivesAsOurPdfWithItsSettings) {
  DEVMODEA Dm{};
  Dm.dmSize = sizeof(DEVMODEA);
  Dm.dmFields = DM_PAPERSIZE | DM_DUPLEX | DM_COPIES | DM_COLOR | DM_COLLATE;
  Dm.dmPaperSize = DMPAPER_LETTER;
  Dm.dmDuplex = DMDUP_VERTICAL;
  Dm.dmCopies = 2;
  Dm.dmColor = DMCOLOR_MONOCHROME;
  Dm.dmCollate = DMCOLLATE_TRUE;
  TUniqueDc Dc(CreateDCA(nullptr, "Office", nullptr, &Dm));
  ASSERT_TRUE(Dc.Get());
  DOCINFOA Doc;
  Doc.lpszDocName = "Quarterly report";
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  StartPage(Dc.Get());
  TextOutA(Dc.Get(), 300, 300, "Sent to CUPS", 12);
  EndPage(Dc.Get());
  ASSERT_GT(EndDoc(Dc.Get()), 0) << GetLastError();

  const TJobSeen Job = LastJob("Office");
  ASSERT_GT(Job.Id, 0);
  EXPECT_EQ(Job.Name, "Quarterly report");
  EXPECT_EQ(Job.Media, "na_letter_8.5x11in");
  EXPECT_EQ(Job.Sides, "two-sided-long-edge");
  EXPECT_EQ(Job.Copies, 2);
  EXPECT_EQ(Job.Color, "monochrome");

  const fs::path Pdf = Cups().Out() / ("job-" + std::to_string(Job.Id) + ".pdf");
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(Pdf) && std::chrono::steady_clock::now() < End)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(Pdf)) << "the backend never got job " << Job.Id;
  EXPECT_EQ(sxtest::ReadFile(Pdf).substr(0, 5), "%PDF-");
  EXPECT_NE(RunCommand("pdftotext " + ShellQuote(Pdf.string()) + " -").find("Sent to CUPS"), std::string::npos);
  const auto Sizes = RunCommand("pdfinfo " + ShellQuote(Pdf.string()));
  EXPECT_NE(Sizes.find("612 x 792"), std::string::npos) << Sizes;
}

TEST_F(CupsTest, EndDocFailsWhenTheSchedulerNoLongerWantsTheJob) {
  ASSERT_EQ(Cups().AddQueue("Doomed", std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd"), 0);
  // The job's temporary PDF goes into a folder of this test's own.
  sxtest::TScratchDir Temp("cupsdoomed");
  const char* OldTemp = std::getenv("TMPDIR");
  const std::string SavedTemp = OldTemp ? OldTemp : "";
  setenv("TMPDIR", Temp.Path().c_str(), 1);
  TUniqueDc Dc(CreateDCA(nullptr, "Doomed", nullptr, nullptr));
  ASSERT_TRUE(Dc.Get());
  DOCINFOA Doc;
  Doc.lpszDocName = "Withdrawn";
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  StartPage(Dc.Get());
  TextOutA(Dc.Get(), 300, 300, "Withdrawn", 9);
  EndPage(Dc.Get());
  // The queue, with the job waiting for its document, goes away.
  ASSERT_EQ(Cups().Admin("lpadmin -x Doomed"), 0);
  SetLastError(0);
  EXPECT_EQ(EndDoc(Dc.Get()), SP_ERROR) << "the document was not accepted";
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_TRUE(fs::is_empty(Temp.Path())) << "the job's temporary PDF is gone";
  if (OldTemp) setenv("TMPDIR", SavedTemp.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST_F(CupsTest, ARefusingQueueFailsStartDoc) {
  ASSERT_EQ(Cups().Admin("cupsreject Other"), 0);
  TUniqueDc Dc(CreateDCA(nullptr, "Other", nullptr, nullptr));
  ASSERT_TRUE(Dc.Get());
  DOCINFOA Doc;
  Doc.lpszDocName = "Refused";
  SetLastError(0);
  EXPECT_EQ(StartDocA(Dc.Get(), &Doc), SP_ERROR);
  EXPECT_NE(GetLastError(), 0u);
  Cups().Admin("cupsaccept Other");
}

// No scheduler at all: the File Printer alone, and quickly.
TEST(CupsUnreachable, OnlyTheFilePrinterWithinASecond) {
  const int Port = FreePort();   // nobody listens there
  const char* Old = std::getenv("CUPS_SERVER");
  const std::string Saved = Old ? Old : "";
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(Port)).c_str(), 1);
  const TSpoolerSources Sources = SetSpoolerSources(spCups | spFilePrinter);
  // (The connection is tried with a one-second limit; a refused one ends at once.)
  EXPECT_EQ(PrinterNames(), std::vector<std::string>{"File Printer"});
  HANDLE H = nullptr;
  EXPECT_FALSE(OpenPrinterA("Office", &H, nullptr));
  SetSpoolerSources(Sources);
  if (Old) setenv("CUPS_SERVER", Saved.c_str(), 1);
  else unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

// A scheduler that takes the connection and never answers: the File
// Printer alone, and the program does not knock again at every look.
TEST(CupsUnreachable, ASilentSchedulerIsLeftAloneForAWhile) {
  const int Listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(Listener, reinterpret_cast<sockaddr*>(&A), sizeof(A)), 0);
  ASSERT_EQ(listen(Listener, 8), 0);
  socklen_t L = sizeof(A);
  getsockname(Listener, reinterpret_cast<sockaddr*>(&A), &L);
  const char* Old = std::getenv("CUPS_SERVER");
  const std::string Saved = Old ? Old : "";
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(A.sin_port))).c_str(), 1);
  const TSpoolerSources Sources = SetSpoolerSources(spCups | spFilePrinter);
  // Connections waiting at the silent end, taken and closed.
  auto Knocks = [&] {
    int N = 0;
    for (int C; (C = accept(Listener, nullptr, nullptr)) >= 0; ++N) close(C);
    return N;
  };
  EXPECT_EQ(PrinterNames(), std::vector<std::string>{"File Printer"});
  EXPECT_GE(Knocks(), 1);
  EXPECT_EQ(PrinterNames(), std::vector<std::string>{"File Printer"});
  EXPECT_EQ(Knocks(), 0) << "asked again at once";
  SetSpoolerSources(Sources);
  if (Old) setenv("CUPS_SERVER", Saved.c_str(), 1);
  else unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  close(Listener);
}

}  // namespace
