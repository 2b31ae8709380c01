// The spooler's calls over the File Printer and fake printers: listing,
// capabilities, DEVMODE round trips, jobs of a queue.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Locale.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Messages.h"
#include "platform/win/Modules.h"
#include "platform/win/Window.h"
#include "platform/win/Spooler_p.h"
#include "tests/platform/printers/PrintTestSupport.h"

using namespace sxtest;

namespace {

std::vector<Byte> Buffer(DWORD Size) { return std::vector<Byte>(Size + 16, 0xCD); }

TFakePrinter Fake(const char* Name, bool Default = false) {
  TFakePrinter F;
  F.Printer.Name = Name;
  F.Printer.Driver = "Fake Model 1";
  F.Printer.Port = "ipp://printers.example/ipp/fake";
  F.Printer.Comment = "A printer of the test";
  F.Printer.IsDefault = Default;
  F.Capabilities.Papers = {{0, "A4", {2100, 2970}, {}, "iso_a4_210x297mm"},
                           {0, "Letter", {2159, 2794}, {}, "na_letter_8.5x11in"},
                           {0, "Card", {1000, 1500}, {}, "custom_card"}};
  F.Capabilities.Bins = {{0, "Upper", "upper"}, {0, "Lower", "lower"}};
  F.Capabilities.Duplex = true;
  F.Capabilities.Color = true;
  return F;
}

TEST(Spooler, ListsTheFilePrinterAtEveryLevel) {
  TSpoolerScope Scope;
  for (DWORD Level : {2u, 4u, 5u}) {
    SCOPED_TRACE(Level);
    DWORD Needed = 0, Count = 0;
    SetLastError(0);
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, Level, nullptr, 0, &Needed, &Count));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(Needed, 0u);
    auto Buf = Buffer(Needed);
    ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, Level, Buf.data(), Needed, &Needed, &Count));
    ASSERT_EQ(Count, 1u);
    if (Level == 2) {
      const auto& I = *reinterpret_cast<PRINTER_INFO_2A*>(Buf.data());
      EXPECT_STREQ(I.pPrinterName, "File Printer");
      EXPECT_STREQ(I.pPortName, "FILE:");
      EXPECT_TRUE(I.Attributes & PRINTER_ATTRIBUTE_DEFAULT);
      ASSERT_TRUE(I.pDevMode);
      EXPECT_STREQ(I.pDevMode->dmDeviceName, "File Printer");
    } else if (Level == 4) {
      EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_4A*>(Buf.data())->pPrinterName, "File Printer");
    } else {
      EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_5A*>(Buf.data())->pPortName, "FILE:");
    }
  }
  char Name[64];
  DWORD Size = 0;
  EXPECT_FALSE(GetDefaultPrinterA(nullptr, &Size));
  EXPECT_EQ(Size, 13u);
  EXPECT_TRUE(GetDefaultPrinterA(Name, &Size));
  EXPECT_STREQ(Name, "File Printer");

  // The spooler's module binds by name, without the network printer dialog.
  HMODULE Spool = LoadLibraryA("winspool.drv");
  ASSERT_TRUE(Spool);
  EXPECT_TRUE(GetProcAddress(Spool, "GetDefaultPrinterA"));
  EXPECT_FALSE(GetProcAddress(Spool, "ConnectToPrinterDlg"));
  FreeLibrary(Spool);

  SetSpoolerSources(0);
  Size = sizeof(Name);
  EXPECT_FALSE(GetDefaultPrinterA(Name, &Size));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Spooler, CapabilitiesOfTheFilePrinter) {
  TSpoolerScope Scope;
  const char* P = FilePrinterName;
  const int Papers = DeviceCapabilitiesA(P, "FILE:", DC_PAPERS, nullptr, nullptr);
  ASSERT_GT(Papers, 100);
  std::vector<WORD> Numbers(Papers);
  std::vector<LONG> Sizes(std::size_t(Papers) * 2);
  std::vector<char> Names(std::size_t(Papers) * PAPER_NAME_LENGTH);
  EXPECT_EQ(DeviceCapabilitiesA(P, "FILE:", DC_PAPERS, reinterpret_cast<char*>(Numbers.data()), nullptr), Papers);
  EXPECT_EQ(DeviceCapabilitiesA(P, "FILE:", DC_PAPERSIZE, reinterpret_cast<char*>(Sizes.data()), nullptr), Papers);
  EXPECT_EQ(DeviceCapabilitiesA(P, "FILE:", DC_PAPERNAMES, Names.data(), nullptr), Papers);
  const auto A4 = std::find(Numbers.begin(), Numbers.end(), WORD(DMPAPER_A4)) - Numbers.begin();
  ASSERT_LT(A4, Papers);
  EXPECT_EQ(Sizes[std::size_t(A4) * 2], 2100);
  EXPECT_EQ(Sizes[std::size_t(A4) * 2 + 1], 2970);
  EXPECT_STREQ(&Names[std::size_t(A4) * PAPER_NAME_LENGTH], "A4");
  EXPECT_EQ(Numbers.back(), WORD(DMPAPER_USER));

  struct TCase {
    WORD Item;
    int Want;
  };
  const TCase Cases[] = {{DC_BINS, 1},      {DC_DUPLEX, 0},        {DC_COLORDEVICE, 1},
                         {DC_SIZE, 156},    {DC_EXTRA, int(sizeof(TDevModeExtra))},
                         {DC_ORIENTATION, 90}, {DC_COPIES, 999},   {9999, -1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Item);
    EXPECT_EQ(DeviceCapabilitiesA(P, "FILE:", C.Item, nullptr, nullptr), C.Want);
  }
  EXPECT_EQ(DeviceCapabilitiesA("No Such Printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST(Spooler, OddMediaListsAreMadeSafe) {
  TSpoolerScope Scope(spFake);
  TFakePrinter F = Fake("Odd", true);
  F.Capabilities.Papers.clear();
  for (int I = 0; I < 400; ++I)
    F.Capabilities.Papers.push_back({0, "Paper " + std::to_string(I), {1000 + I, 1500 + I}, {}, "p" + std::to_string(I)});
  F.Capabilities.Papers.push_back({0, "Zero", {0, 0}, {}, "zero"});
  F.Capabilities.Papers.push_back({0, "Huge", {900000, 2970}, {}, "huge"});
  F.Capabilities.Papers.push_back({0, std::string(200, 'N'), {2100, 2970}, {5000, 0, 0, 0}, "long"});
  F.Capabilities.Bins = {{0, std::string(100, 'B'), "tray-9"}};
  SetFakePrinters({F});

  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Odd", &H, nullptr));
  const int Papers = DeviceCapabilitiesA("Odd", nullptr, DC_PAPERS, nullptr, nullptr);
  EXPECT_EQ(Papers, 401) << "zero and huge sizes are dropped";
  // The media list changes between the count and the fill: the fill still
  // answers from the snapshot the count came from.
  TFakePrinter More = F;
  More.Capabilities.Papers.insert(More.Capabilities.Papers.end(), 50, {0, "Extra", {1234, 2345}, {}, "x"});
  SetFakePrinters({More});
  std::vector<char> Names(std::size_t(Papers) * PAPER_NAME_LENGTH);
  std::vector<WORD> Numbers(Papers);
  EXPECT_EQ(DeviceCapabilitiesA("Odd", nullptr, DC_PAPERNAMES, Names.data(), nullptr), Papers);
  EXPECT_EQ(DeviceCapabilitiesA("Odd", nullptr, DC_PAPERS, reinterpret_cast<char*>(Numbers.data()), nullptr), Papers);
  const char* Last = &Names[std::size_t(Papers - 1) * PAPER_NAME_LENGTH];
  EXPECT_EQ(std::strlen(Last), std::size_t(PAPER_NAME_LENGTH - 1)) << "names are cut to 63 characters";
  EXPECT_EQ(Numbers.back(), WORD(DMPAPER_A4)) << "a paper of A4's size is A4";
  EXPECT_EQ(Numbers.front(), 257) << "other sizes count from 257";
  std::vector<char> Bins(BIN_NAME_LENGTH);
  EXPECT_EQ(DeviceCapabilitiesA("Odd", nullptr, DC_BINNAMES, Bins.data(), nullptr), 1);
  EXPECT_EQ(std::strlen(Bins.data()), std::size_t(BIN_NAME_LENGTH - 1));
  ClosePrinter(H);

  // A queue gone between listing and opening.
  SetFakePrinters({});
  SetLastError(0);
  EXPECT_FALSE(OpenPrinterA("Odd", &H, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(ClosePrinter(H));
}

TEST(Spooler, GetPrinterDescribesTheOpenPrinter) {
  TSpoolerScope Scope(spFake | spFilePrinter);
  TFakePrinter F = Fake("Office", true);
  F.Printer.Port = "ipp://alice:secret@printers.example/ipp/office";
  F.Printer.Status = PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_OUT;
  F.Printer.Jobs = 3;
  SetFakePrinters({F});
  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Office", &H, nullptr));
  DWORD Needed = 0;
  EXPECT_FALSE(GetPrinterA(H, 2, nullptr, 0, &Needed));
  auto Buf = Buffer(Needed);
  ASSERT_TRUE(GetPrinterA(H, 2, Buf.data(), Needed, &Needed));
  const auto& I = *reinterpret_cast<PRINTER_INFO_2A*>(Buf.data());
  EXPECT_STREQ(I.pDriverName, "Fake Model 1");
  EXPECT_STREQ(I.pComment, "A printer of the test");
  EXPECT_EQ(I.Status, PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_OUT);
  EXPECT_EQ(I.cJobs, 3u);
  EXPECT_TRUE(I.Attributes & PRINTER_ATTRIBUTE_DEFAULT) << "a source's default beats the File Printer";
  ASSERT_TRUE(GetPrinterA(H, 9, Buf.data(), DWORD(Buf.size()), &Needed));
  const DEVMODEA* Dm = reinterpret_cast<PRINTER_INFO_9A*>(Buf.data())->pDevMode;
  ASSERT_TRUE(Dm);
  EXPECT_EQ(Dm->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(Dm->dmDriverExtra, sizeof(TDevModeExtra));
  EXPECT_STREQ(reinterpret_cast<const TDevModeExtra*>(Dm + 1)->MediaKeyword, "iso_a4_210x297mm");
  EXPECT_FALSE(GetPrinterA(H, 7, Buf.data(), DWORD(Buf.size()), &Needed));
  ClosePrinter(H);
  EXPECT_FALSE(GetPrinterA(H, 2, Buf.data(), DWORD(Buf.size()), &Needed)) << "a closed handle";

  // URI passwords never show.
  EXPECT_EQ(SpoolerPortOfUri("ipp://alice:secret@printers.example/ipp/office"), "ipp://printers.example/ipp/office");
  EXPECT_EQ(SpoolerPortOfUri("socket://10.0.0.9:9100"), "socket://10.0.0.9:9100");
  EXPECT_EQ(SpoolerPortOfUri("smb://bob@host/share/q@1"), "smb://host/share/q@1");
}

TEST(Spooler, ACupsStateAndItsReasonsAsStatusBits) {
  struct TCase {
    int State;
    std::vector<AnsiString> Reasons;
    DWORD Want;
  };
  const TCase Cases[] = {
      {3, {"none"}, 0},
      {4, {}, PRINTER_STATUS_PRINTING},
      {5, {"paused"}, PRINTER_STATUS_PAUSED},
      {3, {"media-empty-error"}, PRINTER_STATUS_PAPER_OUT},
      {3, {"media-needed"}, PRINTER_STATUS_PAPER_OUT},
      {3, {"media-jam-error", "door-open-report"}, PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_DOOR_OPEN},
      {3, {"toner-low-warning"}, PRINTER_STATUS_TONER_LOW},
      {5, {"offline-report", "cover-open"}, PRINTER_STATUS_PAUSED | PRINTER_STATUS_OFFLINE | PRINTER_STATUS_DOOR_OPEN},
      {3, {"other-unknown", ""}, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Reasons.empty() ? AnsiString("no reason") : C.Reasons.front());
    EXPECT_EQ(SpoolerStatusOf(C.State, C.Reasons), C.Want);
  }
}

struct TMergeCase {
  const char* Why;
  DWORD Fields;
  SHORT Orientation, Paper, Copies, Duplex, Color, Source;
  SHORT WantOrientation, WantPaper, WantCopies, WantDuplex, WantColor, WantSource;
};

TEST(Spooler, DocumentPropertiesTakesWhatThePrinterCanDo) {
  TSpoolerScope Scope(spFake);
  SetFakePrinters({Fake("Office", true)});
  HANDLE H = nullptr;
  ASSERT_TRUE(OpenPrinterA("Office", &H, nullptr));
  const LONG Size = DocumentPropertiesA(nullptr, H, "Office", nullptr, nullptr, 0);
  ASSERT_EQ(Size, LONG(sizeof(DEVMODEA) + sizeof(TDevModeExtra)));
  const TMergeCase Cases[] = {
      {"landscape, Letter, 3 copies", DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES, 2, 1, 3, 0, 0, 0, 2, 1, 3, 1, 2, 1},
      {"unknown paper and orientation are ignored", DM_ORIENTATION | DM_PAPERSIZE, 7, 999, 0, 0, 0, 0, 1, 9, 1, 1, 2, 1},
      {"fields without their bits are ignored", 0, 2, 1, 4, 2, 1, 2, 1, 9, 1, 1, 2, 1},
      {"duplex, monochrome, lower tray", DM_DUPLEX | DM_COLOR | DM_DEFAULTSOURCE, 0, 0, 0, 3, 1, 2, 1, 9, 1, 3, 1, 2},
      {"a bin the printer lacks", DM_DEFAULTSOURCE, 0, 0, 0, 0, 0, 77, 1, 9, 1, 1, 2, 1},
  };
  for (const TMergeCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    DEVMODEA In{};
    In.dmSize = sizeof(DEVMODEA);
    In.dmFields = C.Fields;
    In.dmOrientation = C.Orientation;
    In.dmPaperSize = C.Paper;
    In.dmCopies = C.Copies;
    In.dmDuplex = C.Duplex;
    In.dmColor = C.Color;
    In.dmDefaultSource = C.Source;
    std::vector<Byte> Out(static_cast<std::size_t>(Size));
    auto* O = reinterpret_cast<DEVMODEA*>(Out.data());
    ASSERT_EQ(DocumentPropertiesA(nullptr, H, "Office", O, &In, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    EXPECT_EQ(O->dmOrientation, C.WantOrientation);
    EXPECT_EQ(O->dmPaperSize, C.WantPaper);
    EXPECT_EQ(O->dmCopies, C.WantCopies);
    EXPECT_EQ(O->dmDuplex, C.WantDuplex);
    EXPECT_EQ(O->dmColor, C.WantColor);
    EXPECT_EQ(O->dmDefaultSource, C.WantSource);
    EXPECT_STREQ(O->dmDeviceName, "Office");
    // Round trip: the output read back as input changes nothing.
    std::vector<Byte> Again(Out.size());
    ASSERT_EQ(DocumentPropertiesA(nullptr, H, "Office", reinterpret_cast<DEVMODEA*>(Again.data()), O,
                                  DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    EXPECT_EQ(Again, Out);
  }
  ClosePrinter(H);
}

TEST(Spooler, ACallersDevModeIsReadByItsRealSize) {
  TSpoolerScope Scope;
  // A block that claims far more than it has: only its real bytes are read.
  HGLOBAL Block = GlobalAlloc(GHND, offsetof(DEVMODEA, dmCopies));
  auto* Short = static_cast<DEVMODEA*>(GlobalLock(Block));
  Short->dmSize = 0xFFFF;
  Short->dmDriverExtra = 0xFFFF;
  Short->dmFields = DM_ORIENTATION | DM_COPIES;
  Short->dmOrientation = DMORIENT_LANDSCAPE;
  DEVMODEA Out[2] = {};
  ASSERT_EQ(DocumentPropertiesA(nullptr, nullptr, FilePrinterName, Out, Short, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(Out[0].dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Out[0].dmCopies, 1) << "dmCopies lies past the block";
  GlobalUnlock(Block);
  GlobalFree(Block);

  // A record whose own size stops before a field: the field is absent.
  DEVMODEA Old{};
  Old.dmSize = offsetof(DEVMODEA, dmColor);
  Old.dmFields = DM_COLOR | DM_COPIES;
  Old.dmCopies = 4;
  Old.dmColor = DMCOLOR_MONOCHROME;
  ASSERT_EQ(DocumentPropertiesA(nullptr, nullptr, FilePrinterName, Out, &Old, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(Out[0].dmCopies, 4);
  EXPECT_EQ(Out[0].dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(Out[0].dmSize, sizeof(DEVMODEA));

  // Another printer's driver-extra part is never taken over.
  std::vector<Byte> Foreign(sizeof(DEVMODEA) + 40, 0x41);
  auto* F = reinterpret_cast<DEVMODEA*>(Foreign.data());
  *F = DEVMODEA();
  F->dmSize = sizeof(DEVMODEA);
  F->dmDriverExtra = 40;
  std::vector<Byte> Mine(sizeof(DEVMODEA) + sizeof(TDevModeExtra));
  ASSERT_EQ(DocumentPropertiesA(nullptr, nullptr, FilePrinterName, reinterpret_cast<DEVMODEA*>(Mine.data()), F,
                                DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(std::memcmp(reinterpret_cast<TDevModeExtra*>(Mine.data() + sizeof(DEVMODEA))->Signature, "SXDM", 4), 0);
}

TEST(Spooler, ThePromptEditsOrKeepsTheSettings) {
  TSpoolerScope Scope;
  DEVMODEA Out[2] = {};
  EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, FilePrinterName, Out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 2)
      << "no dialog to show: cancelled";
  SetDevModePrompt([](HWND, const TSpoolPrinter& P, const TSpoolCapabilities&, DEVMODEA& Dm) {
    EXPECT_EQ(P.Name, FilePrinterName);
    Dm.dmOrientation = DMORIENT_LANDSCAPE;
    return 1;
  });
  EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, FilePrinterName, Out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 1);
  EXPECT_EQ(Out[0].dmOrientation, DMORIENT_LANDSCAPE);
}

TEST(Spooler, DefaultPaperFollowsTheLocale) {
  TSpoolerScope Scope;
  struct TCase {
    const char* Paper;
    SHORT Want;
  };
  for (const TCase& C : {TCase{"9", DMPAPER_A4}, TCase{"1", DMPAPER_LETTER}, TCase{"5", DMPAPER_LEGAL},
                         TCase{"77", DMPAPER_LETTER}}) {
    SCOPED_TRACE(C.Paper);
    TLocaleOverride Locale({{LOCALE_IPAPERSIZE, C.Paper}, {LOCALE_IMEASURE, "0"}});
    char Buf[8];
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, Buf, sizeof(Buf));
    EXPECT_STREQ(Buf, "0");
    HANDLE H = nullptr;
    ASSERT_TRUE(OpenPrinterA(FilePrinterName, &H, nullptr));
    DEVMODEA Out[2] = {};
    DocumentPropertiesA(nullptr, H, nullptr, Out, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(Out[0].dmPaperSize, C.Want);
    ClosePrinter(H);
  }
  char Buf[8];
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, Buf, sizeof(Buf));
  EXPECT_STREQ(Buf, "1") << "the override ended";
}

TEST(Spooler, QueueJobsArriveOrAreRefused) {
  TSpoolerScope Scope(spFake);
  TScratchDir Dir("printqueue");
  TFakePrinter Good = Fake("Good", true);
  Good.OutputFile = Dir / "received.pdf";
  TFakePrinter Refusing = Fake("Refusing");
  Refusing.Refuse = true;
  SetFakePrinters({Good, Refusing});
  DOCINFOA Doc;
  Doc.lpszDocName = "Queued";
  {
    TUniqueDc Dc(CreateDCA(nullptr, "Refusing", nullptr, nullptr));
    ASSERT_TRUE(Dc.Get());
    SetLastError(0);
    EXPECT_EQ(StartDocA(Dc.Get(), &Doc), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  }
  {
    TUniqueDc Dc(CreateDCA(nullptr, "Good", nullptr, nullptr));
    ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
    StartPage(Dc.Get());
    TextOutA(Dc.Get(), 200, 200, "Queued text", 11);
    EndPage(Dc.Get());
    ASSERT_GT(EndDoc(Dc.Get()), 0);
  }
  EXPECT_NE(RunCommand("pdftotext " + ShellQuote(Good.OutputFile) + " -").find("Queued text"), std::string::npos);
}

TEST(Spooler, EndDocFailsWhenTheQueueDoesNotTakeTheDocument) {
  TSpoolerScope Scope(spFake);
  TScratchDir Dir("printlost");
  TScratchDir Temp("printlosttemp");
  // The job's temporary PDF goes into a folder of this test's own.
  const char* OldTemp = std::getenv("TMPDIR");
  const std::string SavedTemp = OldTemp ? OldTemp : "";
  setenv("TMPDIR", Temp.Path().c_str(), 1);
  TFakePrinter Lost = Fake("Lost", true);
  Lost.OutputFile = Dir / "no-such-folder/received.pdf";   // the queue cannot store it
  SetFakePrinters({Lost});
  TUniqueDc Dc(CreateDCA(nullptr, "Lost", nullptr, nullptr));
  DOCINFOA Doc;
  Doc.lpszDocName = "Lost";
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  StartPage(Dc.Get());
  TextOutA(Dc.Get(), 200, 200, "Never stored", 12);
  EndPage(Dc.Get());
  SetLastError(0);
  EXPECT_EQ(EndDoc(Dc.Get()), SP_ERROR) << "a document the queue did not take is no success";
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  EXPECT_TRUE(std::filesystem::is_empty(Temp.Path())) << "the job's temporary PDF is gone";
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
  if (OldTemp) setenv("TMPDIR", SavedTemp.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(Spooler, AChangeOfPrintersIsBroadcast) {
  TSpoolerScope Scope(spFake);
  TWinIniListener Listener;
  ASSERT_TRUE(Listener.Ok());
  auto& Broadcasts = TWinIniListener::Heard;
  SetFakePrinters({Fake("First", true)});
  PollPrinterChanges();   // the first look remembers what there is
  PollPrinterChanges();
  EXPECT_TRUE(Broadcasts().empty()) << "nothing changed";
  SetFakePrinters({Fake("First"), Fake("Second", true)});
  PollPrinterChanges();
  ASSERT_EQ(Broadcasts().size(), 1u) << "a new default";
  EXPECT_EQ(Broadcasts()[0], "devices");
  SetFakePrinters({Fake("Second", true)});
  PollPrinterChanges();
  EXPECT_EQ(Broadcasts().size(), 2u) << "a printer gone";
}

}  // namespace
