// DeviceTestSupport.h — what the printer device and page tests share: the
// printing system's texts and globals, a headless display, a spooler that
// sees only the printers a test chooses, the locale a test sets, and the
// device, paper table and default page freed after each test.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/rtl/Locale.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/device/dxPrnPg.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/printing/core/PrintingTestSupport.h"

namespace devtest {

class DeviceTest : public pstest::PrintingFormTest {
protected:
  void SetUp() override {
    pstest::PrintingFormTest::SetUp();
    dxPSGlblInitialize();
    ResetDefaultPaperKind();
  }
  void TearDown() override {
    FreeDefaultPrinterPage();
    FreePaperTable();
    FreePrintDevice();
    SetDeviceCapabilitiesProc(nullptr);
    IsWin9x = false;
    dxPSGlblFinalize();
    ResetDefaultPaperKind();
    FLocale.reset();
    FSpooler.reset();
    pstest::PrintingFormTest::TearDown();
  }
  // The spooler sees only these sources (and the fake printers given).
  void UsePrinters(TSpoolerSources Sources, std::vector<TFakePrinter> Fakes = {}) {
    FSpooler.reset();
    FSpooler = std::make_unique<sxtest::TSpoolerScope>(Sources);
    SetFakePrinters(std::move(Fakes));
  }
  // A metric ("0") or US ("1") user with a paper size of the locale.
  void UseLocale(const char* Measure, const char* Paper) {
    FLocale.reset();
    FLocale = std::make_unique<TLocaleOverride>(
        std::map<LCTYPE, AnsiString>{{LOCALE_IMEASURE, Measure}, {LOCALE_IPAPERSIZE, Paper}});
    ResetDefaultPaperKind();
  }

  std::unique_ptr<sxtest::TSpoolerScope> FSpooler;
  std::unique_ptr<TLocaleOverride> FLocale;
};

// A fake printer with papers (number, name, width, height) and bins.
inline TFakePrinter FakePrinter(const AnsiString& Name, std::vector<TSpoolPaper> Papers,
                                std::vector<TSpoolBin> Bins = {{1, "Upper Tray", ""}, {2, "Lower Tray", ""}}) {
  TFakePrinter F;
  F.Printer.Name = Name;
  F.Printer.Driver = "Test Driver";
  F.Printer.Port = "LPT1:";
  F.Capabilities.Papers = std::move(Papers);
  F.Capabilities.Bins = std::move(Bins);
  F.Capabilities.DefaultPaper = F.Capabilities.Papers.empty() ? 0 : F.Capabilities.Papers.front().Number;
  F.Capabilities.DefaultBin = F.Capabilities.Bins.empty() ? 0 : F.Capabilities.Bins.front().Number;
  return F;
}

inline TSpoolPaper Paper(SHORT Number, const AnsiString& Name, int W, int H) {
  TSpoolPaper P;
  P.Number = Number;
  P.Name = Name;
  P.Size = {W, H};
  return P;
}

inline std::vector<AnsiString> Names(TStrings* S) {
  std::vector<AnsiString> R;
  for (Integer I = 0; I < S->GetCount(); ++I) R.push_back(S->GetStrings(I));
  return R;
}

// Page sizes in points as pdfinfo reports them (within a time limit).
inline std::vector<std::pair<double, double>> PdfPageSizes(const std::string& Pdf, int* Pages) {
  const std::string Out = sxtest::RunCommand("pdfinfo -f 1 -l 20 " + sxtest::ShellQuote(Pdf), nullptr, 60);
  std::vector<std::pair<double, double>> R;
  static const std::regex Line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
  for (std::sregex_iterator It(Out.begin(), Out.end(), Line), End; It != End; ++It)
    R.emplace_back(std::stod((*It)[1]), std::stod((*It)[2]));
  std::smatch M;
  static const std::regex PagesLine(R"(Pages: +(\d+))");
  *Pages = std::regex_search(Out, M, PagesLine) ? std::stoi(M[1]) : -1;
  return R;
}

}  // namespace devtest
