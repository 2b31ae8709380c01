// The class library's printer over the spooler: its canvas's pages reach
// the PDF, its settings travel through GetPrinter/SetPrinter handles.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/forms/Printers.h"
#include "platform/win/GlobalMemory.h"
#include "tests/platform/printers/PrintTestSupport.h"

using namespace sxtest;

namespace {

// Runs one job from BeginDoc to EndDoc, then judges the file with outside readers: pdftotext for
// the words, pdfinfo for the page count and a rendered page for the colour.
TEST(TPrinter, CanvasPagesReachThePdf) {
  TSpoolerScope Scope;
  TScratchDir Dir("tprinter");
  TPrinter P;
  EXPECT_EQ(P.GetPrinters()->GetCount(), 1);
  EXPECT_EQ(P.GetPrinterIndex(), 0) << "the default printer";
  EXPECT_EQ(P.GetPageWidth(), GetDeviceCaps(P.GetHandle(), HORZRES));
  // The canvas can be had before a job starts, but drawing on it then raises EPrinter.
  EXPECT_THROW(P.GetCanvas()->TextOut(10, 10, "no job"), EPrinter);
  P.Title = "Canvas job";
  P.FileName = Dir / "canvas.pdf";
  P.BeginDoc();
  EXPECT_TRUE(P.GetPrinting());
  EXPECT_EQ(P.GetPageNumber(), 1);
  TCanvas* C = P.GetCanvas();
  C->Font()->SetName("Arial");
  C->Font()->SetSize(12);
  // 12 points are 12/72 of an inch, 100 pixels at 600 dpi; the bound of 90 leaves some room for
  // the font's metrics.
  EXPECT_GT(C->TextHeight("Mg"), 90) << "12 points at 600 dots per inch";
  C->TextOut(600, 600, "First page text");
  C->Brush()->SetColor(clRed);
  C->Rectangle(600, 1000, 1800, 1600);
  P.NewPage();
  EXPECT_EQ(P.GetPageNumber(), 2);
  C->TextOut(600, 600, "Second page text");
  P.EndDoc();
  EXPECT_FALSE(P.GetPrinting());
  const std::string Text = RunCommand("pdftotext " + ShellQuote(P.FileName) + " -");
  EXPECT_NE(Text.find("First page text"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Second page text"), std::string::npos) << Text;
  // The run of spaces belongs to pdfinfo's aligned output and must match it exactly.
  EXPECT_NE(RunCommand("pdfinfo " + ShellQuote(P.FileName)).find("Pages:           2"), std::string::npos);
  const TPpm Page = RenderPdfPage(P.FileName, 1, 60, Dir);
  // At 60 dpi every coordinate is a tenth of the printer's: the rectangle spans 60 to 180 by 100
  // to 160, so (120, 130) is its centre.
  EXPECT_TRUE(Near(Page.Pixel(120, 130), RGB(255, 0, 0))) << "the rectangle's inside";
}

TEST(TPrinter, AbortLeavesNoFileAndAFailedStartRaises) {
  TSpoolerScope Scope;
  TScratchDir Dir("tprinterabort");
  TPrinter P;
  P.FileName = Dir / "aborted.pdf";
  P.BeginDoc();
  P.GetCanvas()->TextOut(100, 100, "gone");
  P.Abort();
  EXPECT_FALSE(P.GetPrinting());
  EXPECT_FALSE(std::filesystem::exists(P.FileName));
  // An empty directory also rules out a temporary file left under another name.
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
  // The folder "missing" is never created, so the output file cannot be opened; the failed
  // BeginDoc must not leave the printer in the printing state.
  P.FileName = Dir / "missing/folder.pdf";
  EXPECT_THROW(P.BeginDoc(), EPrinter);
  EXPECT_FALSE(P.GetPrinting());
}

TEST(TPrinter, SettingsTravelThroughHandles) {
  TSpoolerScope Scope;
  TPrinter P;
  P.SetOrientation(poLandscape);
  P.SetCopies(3);
  EXPECT_GT(P.GetPageWidth(), P.GetPageHeight());
  char Device[64], Driver[64], Port[64];
  HGLOBAL Mode = nullptr;
  P.GetPrinter(Device, Driver, Port, Mode);
  EXPECT_STREQ(Device, "File Printer");
  EXPECT_STREQ(Port, "FILE:");
  // The lines below read through this handle, so the test stops here if it is null.
  ASSERT_TRUE(Mode);
  // A copy the caller keeps, changed and handed back.
  const SIZE_T Size = GlobalSize(Mode);
  // GHND gives a movable, zeroed block, so it has to be locked to get a pointer. The size comes
  // from GlobalSize, since a DEVMODE may carry driver data after its public fields.
  HGLOBAL Copy = GlobalAlloc(GHND, Size);
  std::memcpy(GlobalLock(Copy), GlobalLock(Mode), Size);
  GlobalUnlock(Mode);
  auto* Dm = static_cast<DEVMODEA*>(GlobalLock(Copy));
  EXPECT_EQ(Dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Dm->dmCopies, 3);
  Dm->dmOrientation = DMORIENT_PORTRAIT;
  Dm->dmPaperSize = DMPAPER_LETTER;
  // dmFields says which members count, so the new paper size is flagged as well as set.
  Dm->dmFields |= DM_PAPERSIZE;
  GlobalUnlock(Copy);
  P.SetPrinter(Device, Driver, Port, Copy);
  EXPECT_EQ(P.GetOrientation(), poPortrait);
  // The copy's dmCopies was not touched, so the 3 set at the start has to survive the round trip.
  EXPECT_EQ(P.GetCopies(), 3);
  // Letter is 8.5 inches wide, and 8.5 * 600 = 5100; a sheet still in landscape would give 11 *
  // 600 = 6600.
  EXPECT_EQ(GetDeviceCaps(P.GetHandle(), PHYSICALWIDTH), 5100) << "Letter at 600 dots per inch";
  EXPECT_THROW(P.SetPrinter("No Such Printer", "", "", nullptr), EPrinter);
  EXPECT_THROW(P.SetPrinterIndex(5), EPrinter);
}

TEST(TPrinter, ThePrintersOwnBlockChangedAndHandedBack) {
  TSpoolerScope Scope;
  TPrinter P;
  char Device[64], Driver[64], Port[64];
  HGLOBAL Mode = nullptr;
  P.GetPrinter(Device, Driver, Port, Mode);
  auto* Dm = static_cast<DEVMODEA*>(GlobalLock(Mode));
  Dm->dmOrientation = DMORIENT_LANDSCAPE;
  Dm->dmFields |= DM_ORIENTATION;
  GlobalUnlock(Mode);
  // The usual round trip: the same handle back, never freed before it is read.
  P.SetPrinter(Device, Driver, Port, Mode);
  EXPECT_EQ(P.GetOrientation(), poLandscape);
  HGLOBAL Again = nullptr;
  P.GetPrinter(Device, Driver, Port, Again);
  // A second fetch after the hand-back must still yield a whole DEVMODE, not a stale or shrunken
  // block.
  EXPECT_GE(GlobalSize(Again), sizeof(DEVMODEA));
  P.SetPrinter(Device, Driver, Port, Again);
  EXPECT_EQ(P.GetOrientation(), poLandscape);
}

TEST(TPrinter, FontsAreTheScreensAtThePrintersResolution) {
  TSpoolerScope Scope;
  TPrinter P;
  TStrings* Fonts = P.GetFonts();
  for (const char* Face : {"Arial", "Times New Roman", "Courier New"})
    EXPECT_GE(Fonts->IndexOf(Face), 0) << Face;
  TCanvas* C = P.GetCanvas();
  C->Font()->SetName("Arial");
  C->Font()->SetSize(10);
  // Ten points are 10/72 of an inch: about 83 device pixels at 600 dpi.
  const Integer Height = C->TextHeight("Mg");
  // The range lies around 83 with room for leading; measuring at a screen's 96 dpi would give
  // about 13 and fail.
  EXPECT_GT(Height, 70);
  EXPECT_LT(Height, 120);
}

}  // namespace
