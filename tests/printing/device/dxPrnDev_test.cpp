// The printer device on the spooler's printer sets: none, the File Printer,
// fake printers (three of them, a driver without a custom paper, failing
// capabilities, names that fill their slots), and jobs into PDF files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "printing/core/dxPSRes.h"
#include "tests/printing/device/DeviceTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using devtest::DeviceTest;
using devtest::FakePrinter;
using devtest::Names;
using devtest::Paper;

// Exercises the printer device against installed printer sets: a case calls UsePrinters, asks
// PrintDevice for the device, changes settings and reads back the lists, the DEVMODE or the
// finished PDF. ThreePrinters is the set shared by the selection, paper, settings and refresh
// cases, while other cases build one fake printer for a single behaviour. FullSlotDriver stands in
// front of DeviceCapabilitiesA where the raw answers of a driver matter. The printer set, the
// capabilities procedure and IsWin9x have to be in place before the device reads its lists. The
// last case needs no printer and checks the pixels of a drawn combo box row.
std::vector<TFakePrinter> ThreePrinters() {
  auto A = FakePrinter("Alpha", {Paper(9, "A4", 2100, 2970), Paper(5, "Legal", 2159, 3556),
                                 Paper(256, "Custom", 2100, 2970)});
  // Alpha and Beta can print duplex and Gamma cannot. The settings tests rely on this: a duplex
  // choice must survive the change from Alpha to Beta, and must be ignored on Gamma.
  A.Capabilities.Duplex = true;
  auto B = FakePrinter("Beta", {Paper(1, "Letter", 2159, 2794), Paper(5, "Legal", 2159, 3556)});
  B.Capabilities.Duplex = true;
  // The default sits in the middle, so index 1 can only come from a real lookup of the default and
  // not from taking the first printer.
  B.Printer.IsDefault = true;
  // Gamma knows Legal's size only under a number of its own.
  auto C = FakePrinter("Gamma", {Paper(9, "A4", 2100, 2970), Paper(300, "Long", 2159, 3556)},
                       {{3, "Middle", ""}, {2, "Lower Tray", ""}});
  C.Printer.Network = true;
  return {A, B, C};
}

// Papers, bins and extents must answer without a printer. Sizes are in tenths of a millimetre, so
// the single fallback paper of 2100 x 2970 is 210 x 297 mm, and the extents run from 50 to 500 mm.
TEST_F(DeviceTest, WithoutPrintersTheFallbacksHold) {
  UsePrinters(0);
  TdxPrintDevice* D = PrintDevice();
  EXPECT_EQ(D->GetPrinters()->GetCount(), 0);
  TStrings* Papers = D->GetPapers();
  ASSERT_EQ(Papers->GetCount(), 1);
  EXPECT_EQ(Papers->GetStrings(0), "Custom Size");
  EXPECT_EQ(D->GetPaperInfo(0)->DMPaper, 256);
  EXPECT_EQ(D->GetPaperInfo(0)->Size, (TPoint{2100, 2970}));
  TStrings* Bins = D->GetBins();
  ASSERT_EQ(Bins->GetCount(), 1);
  EXPECT_EQ(Bins->GetStrings(0), "Default Tray");
  // The fallback tray answers to bin number 256, so a lookup by that number succeeds even with no
  // driver to ask.
  EXPECT_EQ(D->FindBinIndex(256), 0);
  EXPECT_EQ(D->GetMaxExtent(0), 5000);
  EXPECT_EQ(D->GetMaxExtent(1), 5000);
  EXPECT_EQ(D->GetMinExtent(0), 500);
  EXPECT_EQ(D->GetMinExtent(1), 500);
  EXPECT_EQ(D->GetDeviceName(), "");
  EXPECT_EQ(D->GetDeviceMode(), nullptr);
  EXPECT_EQ(D->GetPhysicalOffset(0), 0);
  EXPECT_FALSE(IsPrinterAvailable(false));
  EXPECT_FALSE(IsPrinterAvailable(true)) << "nothing raised on the way";
  // Index -1 asks for the default printer. A try block is used instead of EXPECT_THROW because the
  // message text is checked too; ADD_FAILURE catches the path where nothing is thrown.
  try {
    D->SetPrinterIndex(-1);
    ADD_FAILURE() << "no default printer";
  } catch (const EdxPrintDevice& E) {
    EXPECT_STREQ(E.Message().c_str(), "There is no default printer selected");
  }
}

TEST_F(DeviceTest, ThreePrintersAreListedAndSelected) {
  UsePrinters(spFake, ThreePrinters());
  TdxPrintDevice* D = PrintDevice();
  EXPECT_EQ(Names(D->GetPrinters()), (std::vector<AnsiString>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(GetDefaultPrinterName(), "Beta");
  EXPECT_FALSE(D->GetPrinterInfo(0)->IsDefault);
  EXPECT_TRUE(D->GetPrinterInfo(1)->IsDefault);
  EXPECT_TRUE(D->GetPrinterInfo(2)->IsNetwork);
  EXPECT_EQ(D->GetPrinterIndex(), 1) << "the default printer, looked up on first need";
  EXPECT_EQ(D->GetDeviceName(), "Beta");
  // The name is matched without regard to case, and a name that is not found gives -1 rather than
  // an exception.
  EXPECT_EQ(D->FindPrinterIndex("gamma", ""), 2);
  EXPECT_EQ(D->FindPrinterIndex("Delta", ""), -1);
  try {
    D->SetPrinterIndex(5);
    ADD_FAILURE() << "out of range";
  } catch (const EdxPrintDevice& E) {
    EXPECT_STREQ(E.Message().c_str(), "Printer index out of range");
  }
  D->SetPrinterIndex(0);
  EXPECT_EQ(D->GetDeviceName(), "Alpha");
  // Selecting a printer leaves the state at 0. The first GetHandle creates the context and moves
  // it to 1, so merely asking for the handle has a side effect.
  EXPECT_EQ(D->GetState(), 0);
  EXPECT_NE(D->GetHandle(), nullptr);
  EXPECT_EQ(D->GetState(), 1);
  // Here -1 succeeds because Beta is marked as the default, so the selection moves from Alpha to
  // Beta.
  D->SetPrinterIndex(-1);
  EXPECT_EQ(D->GetDeviceName(), "Beta");
  TStringList List;
  FillPrinterNames(&List);
  EXPECT_EQ(Names(&List), (std::vector<AnsiString>{"Alpha", "Beta", "Gamma"}));
  // The objects are compared by pointer: the filled list refers to the device's own printer record
  // and not to a copy.
  EXPECT_EQ(List.GetObjects(2), D->GetPrinterInfo(2));
}

TEST_F(DeviceTest, PapersComeInTheDriversOrderWithACustomSizeAtTheEnd) {
  UsePrinters(spFake, ThreePrinters());
  TdxPrintDevice* D = PrintDevice();
  D->KeepSettings = false;   // else Alpha's A4 would become Beta's custom size
  D->SetPrinterIndex(0);
  EXPECT_EQ(Names(D->GetPapers()), (std::vector<AnsiString>{"A4", "Legal", "Custom"}))
      << "a driver's own custom paper stays the last";
  D->SetPrinterIndex(1);
  EXPECT_EQ(Names(D->GetPapers()), (std::vector<AnsiString>{"Letter", "Legal", "Custom Size"}));
  const TdxPaperInfo* Custom = D->GetPaperInfo(2);
  EXPECT_EQ(Custom->DMPaper, 256);
  EXPECT_EQ(Custom->Size, (TPoint{2159, 2794})) << "the driver's first paper's size";
  EXPECT_EQ(Names(D->GetBins()), (std::vector<AnsiString>{"Upper Tray", "Lower Tray"}));
  // The two lookups differ on a miss. By number, paper 9 is unknown to Beta and gives -1; by size,
  // 1000 x 1000 falls back to the custom entry at index 2, so a caller cannot detect an unknown
  // size by testing for -1.
  EXPECT_EQ(D->FindPaperIndex(5), 1);
  EXPECT_EQ(D->FindPaperIndex(9), -1);
  EXPECT_EQ(D->FindPaperIndexBySize(2159, 3556), 1);
  EXPECT_EQ(D->FindPaperIndexBySize(1000, 1000), 2) << "no such size: the custom entry";
  EXPECT_TRUE(D->SelectPaperByDMPaper(5));
  EXPECT_EQ(D->GetPaperIndex(), 1);
  EXPECT_EQ(D->GetDeviceMode()->dmPaperSize, 5);
  EXPECT_FALSE(D->SelectPaperByDMPaper(70));
}

TEST_F(DeviceTest, CustomSizesAreClampedToTheExtents) {
  auto F = FakePrinter("Roll", {Paper(9, "A4", 2100, 2970)});
  F.Capabilities.MinExtent = {800, 900};
  F.Capabilities.MaxExtent = {3000, 6000};
  F.Capabilities.CustomSizes = true;
  UsePrinters(spFake, {F});
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(0);
  D->GetPapers();
  // Extents as the driver gave them: the paper list is made after them.
  EXPECT_EQ(D->GetMinExtent(0), 800);
  EXPECT_EQ(D->GetMinExtent(1), 900);
  EXPECT_EQ(D->GetMaxExtent(0), 3000);
  EXPECT_EQ(D->GetMaxExtent(1), 6000);
  // Each side is clamped on its own. In the last row the width -5 is raised to the minimum 800
  // while the length 7000 is cut to the maximum 6000.
  struct Case {
    Integer W, H, WantW, WantH;
  } Cases[] = {{1000, 1000, 1000, 1000}, {100, 100, 800, 900}, {9000, 9000, 3000, 6000}, {-5, 7000, 800, 6000}};
  for (const Case& C : Cases) {
    // SelectPaperBySize writes the clamped size back through its arguments, so it gets local
    // copies and the table row stays as it was.
    Integer W = C.W, H = C.H;
    EXPECT_TRUE(D->SelectPaperBySize(W, H));
    EXPECT_EQ(W, C.WantW) << C.W;
    EXPECT_EQ(H, C.WantH) << C.H;
    // None of the clamped sizes equals the A4 of this driver, so each selects custom paper 256 and
    // the size travels in the DEVMODE's width and length.
    EXPECT_EQ(D->GetDeviceMode()->dmPaperSize, 256);
    EXPECT_EQ(D->GetDeviceMode()->dmPaperWidth, C.WantW);
    EXPECT_EQ(D->GetDeviceMode()->dmPaperLength, C.WantH);
  }
  // This size matches a listed paper exactly, so the paper's number 9 is chosen over the custom
  // entry, and the width left by the previous round must be cleared.
  Integer W = 2100, H = 2970;
  EXPECT_TRUE(D->SelectPaperBySize(W, H));
  EXPECT_EQ(D->GetDeviceMode()->dmPaperSize, 9);
  EXPECT_EQ(D->GetDeviceMode()->dmPaperWidth, 0) << "a standard paper carries no size";
}

TEST_F(DeviceTest, ExtentsAreNormalised) {
  struct Case {
    TSize Min, Max;
    // The minimum is settled before the maximum. In the second row 100 x 200 becomes 500 x 500,
    // and the maximum 400 x 300, now below it, is raised to 500 x 500 as well. An unknown maximum
    // gives 7620 here, not the 5000 reported when there is no printer.
    Integer MinW, MinH, MaxW, MaxH;
  } Cases[] = {
      {{0, 0}, {0, 0}, 500, 500, 7620, 7620},          // unknown: the defaults, the minimum raised to 500
      {{100, 200}, {400, 300}, 500, 500, 500, 500},    // a maximum below the minimum
      {{600, 700}, {9000, 8000}, 600, 700, 9000, 8000},
  };
  for (const Case& C : Cases) {
    auto F = FakePrinter("Odd", {Paper(9, "A4", 2100, 2970)});
    F.Capabilities.MinExtent = C.Min;
    F.Capabilities.MaxExtent = C.Max;
    UsePrinters(spFake, {F});
    TdxPrintDevice* D = PrintDevice();
    D->SetPrinterIndex(0);
    EXPECT_EQ(D->GetMinExtent(0), C.MinW);
    EXPECT_EQ(D->GetMinExtent(1), C.MinH);
    EXPECT_EQ(D->GetMaxExtent(0), C.MaxW);
    EXPECT_EQ(D->GetMaxExtent(1), C.MaxH);
    // The device is freed in each round so that the next PrintDevice call starts anew and reads
    // the extents of the next fake printer.
    FreePrintDevice();
  }
}

// A driver that fills every name slot to its end (no terminator) and, for
// the printer "Broken", fails the paper names and the bin names.
int FullSlotDriver(const char* Device, const char* Port, WORD Item, char* Output, const DEVMODEA* Dm) {
  // Only the two name queries fail, with the API's error value -1. Paper numbers and sizes are
  // still delivered, which makes the device cope with a partly answering driver.
  if (std::strcmp(Device, "Broken") == 0 && (Item == DC_PAPERNAMES || Item == DC_BINNAMES)) return -1;
  // The real answer is fetched first, so the count stays right. A call without an output buffer
  // only asks for that count and returns with nothing overwritten.
  const int N = DeviceCapabilitiesA(Device, Port, Item, Output, Dm);
  if (Output && N > 0 && (Item == DC_PAPERNAMES || Item == DC_BINNAMES)) {
    const int Slot = Item == DC_PAPERNAMES ? PAPER_NAME_LENGTH : BIN_NAME_LENGTH;
    for (int I = 0; I < N; ++I) std::memset(Output + I * Slot, 'A' + I, std::size_t(Slot));
  }
  return N;
}

TEST_F(DeviceTest, NamesThatFillTheirSlotsAreReadToTheSlotsEnd) {
  UsePrinters(spFake, {FakePrinter("Wide", {Paper(9, "A4", 2100, 2970), Paper(5, "Legal", 2159, 3556)})});
  SetDeviceCapabilitiesProc(&FullSlotDriver);
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(0);
  TStrings* Papers = D->GetPapers();
  // Two papers from the driver and the custom entry, which the device appends because this driver
  // lists no paper 256.
  ASSERT_EQ(Papers->GetCount(), 3);
  EXPECT_EQ(Papers->GetStrings(0), AnsiString(64, 'A'));
  EXPECT_EQ(Papers->GetStrings(1), AnsiString(64, 'B'));
  EXPECT_EQ(Papers->GetStrings(2), "Custom Size");
  TStrings* Bins = D->GetBins();
  ASSERT_EQ(Bins->GetCount(), 2);
  EXPECT_EQ(Bins->GetStrings(0), AnsiString(24, 'A'));
  EXPECT_EQ(Bins->GetStrings(1), AnsiString(24, 'B'));
}

TEST_F(DeviceTest, FailingOrEmptyCapabilitiesGiveTheFallbacks) {
  auto Broken = FakePrinter("Broken", {Paper(9, "A4", 2100, 2970), Paper(5, "Legal", 2159, 3556)});
  auto Bare = FakePrinter("Bare", {}, {});
  UsePrinters(spFake, {Broken, Bare});
  SetDeviceCapabilitiesProc(&FullSlotDriver);
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(0);
  ASSERT_EQ(Names(D->GetPapers()), (std::vector<AnsiString>{"Custom Size"}));
  EXPECT_EQ(D->GetPaperInfo(0)->Size, (TPoint{2100, 2970}));
  EXPECT_EQ(Names(D->GetBins()), (std::vector<AnsiString>{"Default Tray"}));
  D->SetPrinterIndex(1);
  EXPECT_EQ(Names(D->GetPapers()), (std::vector<AnsiString>{"Custom Size"})) << "a driver with no papers";
  // A failed bin query and an empty one are told apart: -1 from Broken yields the "Default Tray"
  // entry, while a count of zero from Bare leaves the list empty. Code that uses the bins must
  // therefore allow for no entries.
  EXPECT_EQ(D->GetBins()->GetCount(), 0) << "a driver with no bins has none";
  EXPECT_EQ(D->FindBinIndex(7), -1);
}

TEST_F(DeviceTest, APrinterChangeKeepsThePageSettings) {
  UsePrinters(spFake, ThreePrinters());
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(0);
  D->SetCopies(3);
  D->SetDuplex(1);
  D->SetOrientation(poLandscape);
  ASSERT_TRUE(D->SelectPaperByDMPaper(5));
  // Bin 2 exists on all three printers but at different places: Gamma lists bin 3 before it. The
  // setting must be carried over by number and not by index.
  ASSERT_TRUE(D->SelectBinByNumber(2));
  int Changes = 0;
  struct TCounter : TObject {
    int* N;
    void Changed(TdxPrintDevice*) { ++*N; }
  } Counter;
  Counter.N = &Changes;
  // Hooked up after Alpha is selected, so the counter sees only the changes to Beta and to Gamma
  // and must stand at 2 afterwards.
  D->OnPrinterChanged = TdxPrintDeviceEvent(&Counter, &TCounter::Changed);

  D->SetPrinterIndex(1);   // Legal by its number
  const DEVMODEA* Dm = D->GetDeviceMode();
  EXPECT_EQ(Dm->dmCopies, 3);
  // The device counts duplex modes from 0 and the DEVMODE from 1, so SetDuplex(1) arrives as
  // DMDUP_VERTICAL, which is 2.
  EXPECT_EQ(Dm->dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(Dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Dm->dmPaperSize, 5);
  EXPECT_EQ(Dm->dmDefaultSource, 2);
  D->SetPrinterIndex(2);   // Legal's size under another number
  // The DEVMODE is fetched again after the change; a pointer taken under the previous printer is
  // not relied on.
  Dm = D->GetDeviceMode();
  // Gamma has no paper 5, so the match is made by size: 2159 x 3556 is its paper 300.
  EXPECT_EQ(Dm->dmPaperSize, 300);
  EXPECT_EQ(Dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Dm->dmDefaultSource, 2);
  EXPECT_EQ(Changes, 2);

  D->KeepSettings = false;
  D->SetPrinterIndex(0);
  EXPECT_EQ(D->GetDeviceMode()->dmPaperSize, 9) << "without keeping, the printer's own";
  EXPECT_EQ(D->GetDeviceMode()->dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(DeviceTest, SettingsWriteTheDeviceModeAndItsFields) {
  UsePrinters(spFake, ThreePrinters());
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(2);
  DEVMODEA* Dm = D->GetDeviceMode();
  ASSERT_TRUE(D->SelectBinByNumber(2));
  // The field bits are cleared so that the checks below see only the bits set by the calls that
  // follow.
  Dm->dmFields = 0;
  D->GetHandle();   // a fresh context has no pending change
  ASSERT_FALSE(D->GetDevModeChanged());
  D->SetBinIndex(D->FindBinIndex(2));
  EXPECT_FALSE(D->GetDevModeChanged()) << "the bin already is the paper source";
  EXPECT_EQ(Dm->dmFields, 0u);
  D->SetDuplex(2);
  EXPECT_FALSE(D->GetDevModeChanged()) << "Gamma has no duplex";
  D->SetColor(false);
  EXPECT_TRUE(D->GetDevModeChanged());
  EXPECT_EQ(Dm->dmColor, DMCOLOR_MONOCHROME);
  D->SetCollate(true);
  EXPECT_TRUE(D->GetCollate());
  // The exact comparison also proves that the ignored bin and duplex calls left no field bit
  // behind.
  EXPECT_EQ(Dm->dmFields, DM_COLOR | DM_COLLATE);
  // A listed paper is described by its number alone, so only DM_PAPERSIZE may be set. The custom
  // entry at index 2 must add the length and width bits, as its number says nothing about its
  // size.
  D->SetPaperIndex(1);
  EXPECT_EQ(Dm->dmPaperSize, 300);
  EXPECT_EQ(Dm->dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERSIZE);
  D->SetPaperIndex(2);
  EXPECT_EQ(Dm->dmPaperSize, 256);
  EXPECT_EQ(Dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);
  D->SetPaperIndex(9);
  EXPECT_EQ(Dm->dmPaperSize, 256) << "out of range: ignored";
  EXPECT_FALSE(D->IsAutoSelectBin(0));
  EXPECT_FALSE(D->IsEnvelopePaper(0));
}

TEST_F(DeviceTest, OnOtherPlatformsEachPortIsAPrinter) {
  auto Twin = FakePrinter("Twin", {Paper(9, "A4", 2100, 2970)});
  // The port text is a comma-separated list. It is split into one printer for each port, and the
  // blank after the comma must not end up in the name "COM2:".
  Twin.Printer.Port = "LPT1:, COM2:";
  UsePrinters(spFake, {Twin});
  IsWin9x = true;
  TdxPrintDevice* D = PrintDevice();
  EXPECT_EQ(Names(D->GetPrinters()), (std::vector<AnsiString>{"Twin on LPT1:", "Twin on COM2:"}));
  EXPECT_EQ(D->GetPrinterInfo(1)->Device, "Twin");
  EXPECT_EQ(D->GetPrinterInfo(1)->Port, "COM2:");
  EXPECT_EQ(D->FindPrinterIndex("Twin", "COM2:"), 1);
  EXPECT_EQ(D->FindPrinterIndex("Twin", "LPT2:"), -1);
}

TEST_F(DeviceTest, TheDefaultPaperKindFollowsThePrinterElseTheLocale) {
  struct Case {
    TSpoolerSources Sources;
    const char* LocalePaper;
    // The paper number expected. With no printer the locale's 1, 5, 8 and 9 are taken as they are,
    // while "2" and an empty setting fall back to 1, Letter. The File Printer leaves the locale in
    // charge, unlike the fake default printer.
    Integer Want;
  } Cases[] = {{0, "9", 9}, {0, "5", 5}, {0, "8", 8}, {0, "1", 1}, {0, "2", 1}, {0, "", 1},
               {spFake, "9", 1},   // Beta's Letter wins over the locale
               {spFilePrinter, "8", 8}};
  for (const Case& C : Cases) {
    UsePrinters(C.Sources, ThreePrinters());
    UseLocale("0", C.LocalePaper);
    EXPECT_EQ(GetDefaultPaperKind(), C.Want) << C.LocalePaper << " " << C.Sources;
  }
}

TEST_F(DeviceTest, AnAutoRefreshWaitsForTheJobAndComesOnce) {
  UsePrinters(spFilePrinter);
  sxtest::TScratchDir Dir("device");
  TdxPrintDevice* D = PrintDevice();
  int Refreshes = 0;
  struct TCounter : TObject {
    int* N;
    void Refreshed(TdxPrintDevice*) { ++*N; }
  } Counter;
  Counter.N = &Refreshes;
  D->OnRefresh = TdxPrintDeviceEvent(&Counter, &TCounter::Refreshed);
  D->GetPrinterIndex();
  SendMessageA(D->GetWindowHandle(), WM_WININICHANGE, 0, 0);
  App->ProcessMessages();
  EXPECT_EQ(Refreshes, 0) << "auto-refresh is off";
  D->AutoRefresh = true;
  // Two notices arrive before the queue is pumped, and they must end in a single refresh.
  SendMessageA(D->GetWindowHandle(), WM_WININICHANGE, 0, 0);
  SendMessageA(D->GetWindowHandle(), WM_WININICHANGE, 0, 0);
  App->ProcessMessages();
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(D->GetDeviceName(), FilePrinterName) << "the printer is selected again";

  D->FileName = (Dir.Path() / "deferred.pdf").string();
  ASSERT_GT(D->BeginDoc(), 0);
  // A notice during the job is kept and not dropped: the count stays at 1 until EndDoc, then the
  // next pass through the queue brings it to 2.
  SendMessageA(D->GetWindowHandle(), WM_WININICHANGE, 0, 0);
  D->NewPage();
  EXPECT_EQ(Refreshes, 1) << "not while a job runs";
  D->EndDoc();
  App->ProcessMessages();
  EXPECT_EQ(Refreshes, 2);
}

TEST_F(DeviceTest, AnAddedPrinterIsSeenThroughTheSystemsBroadcast) {
  auto Fakes = ThreePrinters();
  UsePrinters(spFake, {Fakes[0], Fakes[1]});
  PollPrinterChanges();   // the spooler's first look: nothing to tell yet
  TdxPrintDevice* D = PrintDevice();
  D->AutoRefresh = true;
  ASSERT_EQ(D->GetDeviceName(), "Beta");
  D->SetOrientation(poLandscape);
  // The set is swapped behind the device's back. PollPrinterChanges has to notice the difference,
  // and ProcessMessages lets the device act on it, so the lists are checked only after both.
  SetFakePrinters(Fakes);
  PollPrinterChanges();
  App->ProcessMessages();
  EXPECT_EQ(Names(D->GetPrinters()), (std::vector<AnsiString>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(D->GetDeviceName(), "Beta");
  EXPECT_EQ(D->GetOrientation(), poLandscape) << "the selected printer keeps its settings";
  Fakes[2].Printer.IsDefault = true;
  SetFakePrinters({Fakes[0], Fakes[2]});   // Beta goes, Gamma is the default
  PollPrinterChanges();
  App->ProcessMessages();
  EXPECT_EQ(Names(D->GetPrinters()), (std::vector<AnsiString>{"Alpha", "Gamma"}));
  EXPECT_EQ(D->GetDeviceName(), "Gamma") << "the default printer now";
}

TEST_F(DeviceTest, ThePrintersPropertiesReplaceTheSettingsOnlyOnOk) {
  UsePrinters(spFilePrinter);
  int Answer = IDCANCEL;
  // The prompt edits the DEVMODE before it answers, even for a cancel, so the first call proves
  // that such edits are discarded. Answer is captured by reference, which lets the later IDOK take
  // effect without a new prompt.
  SetDevModePrompt([&](HWND, const TSpoolPrinter&, const TSpoolCapabilities&, DEVMODEA& Dm) {
    Dm.dmOrientation = DMORIENT_LANDSCAPE;
    Dm.dmCopies = 5;
    return Answer;
  });
  TdxPrintDevice* D = PrintDevice();
  ASSERT_EQ(D->GetOrientation(), poPortrait);
  EXPECT_FALSE(ShowPrinterProperties(nullptr));
  EXPECT_EQ(D->GetOrientation(), poPortrait) << "cancelled";
  Answer = IDOK;
  EXPECT_TRUE(ShowPrinterProperties(nullptr));
  EXPECT_EQ(D->GetOrientation(), poLandscape);
  EXPECT_EQ(D->GetCopies(), 5);
  EXPECT_FALSE(ConnectToNetworkPrinter(nullptr)) << "the spooler offers no connection dialog";
}

// --- jobs -----------------------------------------------------------------------------

TEST_F(DeviceTest, AJobGoesToTheFilePrinterPageByPage) {
  if (!fs::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  UsePrinters(spFilePrinter);
  sxtest::TScratchDir Dir("device");
  TdxPrintDevice* D = PrintDevice();
  ASSERT_TRUE(IsPrinterAvailable(false));
  ASSERT_TRUE(D->SelectPaperByDMPaper(9));
  EXPECT_TRUE(D->IsAutoSelectBin(0)) << D->GetBins()->GetStrings(0);
  // In the Windows paper numbers 20 is the #10 envelope and 9 is A4.
  EXPECT_TRUE(D->IsEnvelopePaper(D->FindPaperIndex(20)));
  EXPECT_FALSE(D->IsEnvelopePaper(D->FindPaperIndex(9)));
  int NewPages = 0;
  struct TCounter : TObject {
    int* N;
    void Paged(TdxPrintDevice*) { ++*N; }
  } Counter;
  Counter.N = &NewPages;
  D->OnNewPage = TdxPrintDeviceEvent(&Counter, &TCounter::Paged);
  EXPECT_THROW(D->GetCanvas()->Rectangle(0, 0, 10, 10), EdxPrintDevice) << "no drawing outside a job";
  const fs::path Pdf = Dir.Path() / "job.pdf";
  D->Title = "Device job";
  D->FileName = Pdf.string();
  ASSERT_GT(D->BeginDoc(), 0);
  EXPECT_TRUE(D->GetPrinting());
  EXPECT_EQ(D->GetPageNumber(), 1);
  EXPECT_THROW(D->BeginDoc(), EdxPrintDevice);
  EXPECT_THROW(D->SetPrinterIndex(0), EdxPrintDevice);
  D->GetCanvas()->Rectangle(100, 100, 1000, 1000);
  // A change made during a page must not touch that page: page 1 stays portrait and page 2 is the
  // first in landscape.
  D->SetOrientation(poLandscape);   // applied between the pages
  D->NewPage();
  // The event belongs to NewPage; the first page, opened by BeginDoc, does not raise it.
  EXPECT_EQ(NewPages, 1);
  EXPECT_EQ(D->GetPageNumber(), 2);
  D->GetCanvas()->TextOut(200, 200, "Second page");
  D->SelectPaperByDMPaper(5);
  D->SetOrientation(poPortrait);
  D->NewPage();
  D->GetCanvas()->TextOut(200, 200, "Third page");
  D->EndDoc();
  EXPECT_FALSE(D->GetPrinting());
  EXPECT_EQ(D->GetPageNumber(), 0);
  EXPECT_EQ(D->GetState(), 0);
  if (const char* Shots = std::getenv("SX_SHOT_DIR"))
    fs::copy_file(Pdf, fs::path(Shots) / "device-job.pdf", fs::copy_options::overwrite_existing);
  int Pages = 0;
  const auto Sizes = devtest::PdfPageSizes(Pdf.string(), &Pages);
  EXPECT_EQ(Pages, 3);
  ASSERT_EQ(Sizes.size(), 3u);
  // PDF sizes are in points, 72 to the inch: 210 mm / 25.4 * 72 gives 595.3. Legal's 215.9 mm
  // gives 612. One point of tolerance absorbs the rounding to device units.
  EXPECT_NEAR(Sizes[0].first, 595.3, 1);    // A4 portrait
  EXPECT_NEAR(Sizes[0].second, 841.9, 1);
  EXPECT_NEAR(Sizes[1].first, 841.9, 1);    // A4 landscape
  EXPECT_NEAR(Sizes[1].second, 595.3, 1);
  EXPECT_NEAR(Sizes[2].first, 612, 1);      // Legal
  EXPECT_NEAR(Sizes[2].second, 1008, 1);
  EXPECT_THROW(D->NewPage(), EdxPrintDevice);
  EXPECT_THROW(D->EndDoc(), EdxPrintDevice);
}

TEST_F(DeviceTest, AnAbortedJobLeavesNoFile) {
  UsePrinters(spFilePrinter);
  sxtest::TScratchDir Dir("device");
  TdxPrintDevice* D = PrintDevice();
  const fs::path Pdf = Dir.Path() / "aborted.pdf";
  D->FileName = Pdf.string();
  ASSERT_GT(D->BeginDoc(), 0);
  D->GetCanvas()->TextOut(100, 100, "Never printed");
  // A second page is begun so that the abort has to discard a completed page as well as an open
  // one.
  D->NewPage();
  D->Abort();
  EXPECT_FALSE(D->GetPrinting());
  // The aborted flag does not outlast the job, so it cannot be used afterwards to learn how the
  // job ended.
  EXPECT_FALSE(D->GetAborted());
  EXPECT_EQ(D->GetPageNumber(), 0);
  EXPECT_FALSE(fs::exists(Pdf));
  EXPECT_TRUE(fs::is_empty(Dir.Path())) << "no temporary file either";
  EXPECT_THROW(D->Abort(), EdxPrintDevice);
}

TEST_F(DeviceTest, AJobThatCannotBeDeliveredIsAnError) {
  sxtest::TScratchDir Dir("device");
  auto F = FakePrinter("Jammed", {Paper(9, "A4", 2100, 2970)});
  // The folder does not exist, yet BeginDoc still succeeds; the failure shows only when EndDoc
  // delivers the file.
  F.OutputFile = (Dir.Path() / "no-such-folder" / "out.pdf").string();
  UsePrinters(spFake, {F});
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(0);
  ASSERT_GT(D->BeginDoc(), 0);
  D->GetCanvas()->TextOut(100, 100, "Lost");
  EXPECT_THROW(D->EndDoc(), EdxPrintDevice);
  EXPECT_FALSE(D->GetPrinting()) << "the job is over all the same";
  EXPECT_EQ(D->GetState(), 0);
}

TEST_F(DeviceTest, AStartThatFailsIsOnlyTheResult) {
  auto F = FakePrinter("Refusing", {Paper(9, "A4", 2100, 2970)});
  F.Refuse = true;
  UsePrinters(spFake, {F});
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(0);
  // A refused start does not throw, unlike a failed delivery in EndDoc. Callers have to test the
  // result, where zero or less means that no job is running.
  EXPECT_LE(D->BeginDoc(), 0);
  EXPECT_FALSE(D->GetPrinting());
  EXPECT_EQ(D->GetPageNumber(), 0);
  EXPECT_EQ(D->GetState(), 0);
}

}  // namespace

namespace {

// The printer and paper combo boxes' item: a filled row, the image centred
// vertically one pixel in, the text to the image's right.
TEST_F(DeviceTest, AnImageListItemIsDrawnBesideItsText) {
  TBitmap Row;
  Row.SetPixelFormat(pf32bit);
  Row.SetSize(160, 24);
  TBitmap Glyph;
  Glyph.SetPixelFormat(pf32bit);
  Glyph.SetSize(16, 16);
  Glyph.Canvas()->Brush()->SetColor(TColor(RGB(200, 0, 0)));
  Glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  TImageList Images(nullptr, 16, 16);
  Images.Add(&Glyph, nullptr);
  TCanvas* C = Row.Canvas();
  C->Brush()->SetColor(TColor(RGB(255, 255, 160)));
  C->Font()->SetColor(clBlack);
  DrawImageListItem(C, TRect(0, 0, 160, 24), "Letter", 0, &Images);
  if (const char* Dir = std::getenv("SX_SHOT_DIR")) {
    TFileStream S(std::string(Dir) + "/image-list-item.png", fmCreate);
    // One line buffer serves all rows. It is declared outside the callback because the writer
    // reads through the returned pointer after the callback has ended.
    std::vector<std::uint32_t> Line(160);
    WritePngRgb(&S, 160, 24, [&](int Y) {
      for (int X = 0; X < 160; ++X) {
        const COLORREF P = COLORREF(C->GetPixel(X, Y));
        // A COLORREF keeps red in its low byte and the PNG writer takes red in the high one, so
        // the outer bytes are swapped: 0x0000C8 becomes 0xC80000.
        Line[std::size_t(X)] = ((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF);
      }
      return Line.data();
    }, {}, TPngDeflate::Full);
  }
  EXPECT_EQ(COLORREF(C->GetPixel(0, 0)), RGB(255, 255, 160)) << "the row is filled";
  EXPECT_EQ(COLORREF(C->GetPixel(159, 23)), RGB(255, 255, 160));
  // Inner height 22, image 16: 3 pixels above it, at 1 + 3.
  EXPECT_EQ(COLORREF(C->GetPixel(3, 3)), RGB(255, 255, 160));
  // The 16-pixel image covers 4 to 19 in both directions, so its two corner pixels are red and the
  // pixels diagonally outside them, at 3 and 20, still show the row's colour.
  EXPECT_EQ(COLORREF(C->GetPixel(4, 4)), RGB(200, 0, 0));
  EXPECT_EQ(COLORREF(C->GetPixel(19, 19)), RGB(200, 0, 0));
  EXPECT_EQ(COLORREF(C->GetPixel(20, 20)), RGB(255, 255, 160));
  // Ink counts pixels with red below 100, which leaves out the row (255) and the image (200) and
  // keeps the black text. InkLeft starts at the row's width, beyond any pixel, so a row without
  // text also fails the upper limit below.
  int Ink = 0, InkLeft = 160;
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 21; X < 160; ++X)
      if (GetRValue(COLORREF(C->GetPixel(X, Y))) < 100) {
        ++Ink;
        InkLeft = std::min(InkLeft, X);
      }
  EXPECT_GT(Ink, 20) << "the text is written";
  EXPECT_GE(InkLeft, 29) << "it starts past the image and its spacing";
  EXPECT_LE(InkLeft, 32);
  EXPECT_EQ(C->Brush()->GetStyle(), bsSolid) << "the solid brush is back";
}

}  // namespace
