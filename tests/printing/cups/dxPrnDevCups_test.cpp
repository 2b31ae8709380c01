// The printer device over a real CUPS scheduler (the test program's own,
// see PrivateCups.h): the fixture queue's papers and trays as the device
// lists them, its default paper for new pages, and settings carried from
// the queue to the File Printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/platform/cups/PrivateCups.h"
#include "tests/printing/device/DeviceTestSupport.h"

namespace {

class DeviceCupsTest : public devtest::DeviceTest {
protected:
  static void SetUpTestSuite() {
    sxtest::TPrivateCups& C = sxtest::Cups();
    if (!C.Ready()) return;
    const std::string Ppd = std::string(SX_SOURCE_DIR) + "/tests/fixtures/printers/sxtest.ppd";
    std::string Out;
    if (C.Admin("lpadmin -p Office -E -v sxtest:/sink -P " + sxtest::ShellQuote(Ppd), &Out) != 0)
      ADD_FAILURE() << "lpadmin: " << Out;
    C.Admin("lpadmin -d Office");
  }
  static void TearDownTestSuite() { sxtest::CupsHolder().reset(); }
  void SetUp() override {
    devtest::DeviceTest::SetUp();
    if (!sxtest::Cups().Ready()) GTEST_SKIP() << "no private CUPS scheduler: " << sxtest::Cups().Why();
    UsePrinters(spCups | spFilePrinter);
  }
};

TEST_F(DeviceCupsTest, TheQueuesPapersAndTraysComeThroughTheDevice) {
  TdxPrintDevice* D = PrintDevice();
  const Integer Office = D->FindPrinterIndex("Office", "");
  ASSERT_GE(Office, 0);
  EXPECT_TRUE(D->GetPrinterInfo(Office)->IsDefault);
  EXPECT_EQ(D->GetPrinterIndex(), Office) << "the scheduler's default";
  EXPECT_EQ(D->GetDeviceName(), "Office");

  TStrings* Papers = D->GetPapers();
  ASSERT_EQ(Papers->GetCount(), 4) << "three media and the custom size";
  std::set<Integer> Kinds;
  for (Integer I = 0; I < 3; ++I) Kinds.insert(D->GetPaperInfo(I)->DMPaper);
  EXPECT_EQ(Kinds, (std::set<Integer>{1, 9, 257})) << "the card is no kind of the table";
  // Sizes as the scheduler gives them (whole points): within a tenth of a millimetre.
  const TPoint A4 = D->GetPaperInfo(D->FindPaperIndex(9))->Size, Letter = D->GetPaperInfo(D->FindPaperIndex(1))->Size;
  EXPECT_NEAR(A4.X, 2100, 1);
  EXPECT_NEAR(A4.Y, 2970, 1);
  EXPECT_NEAR(Letter.X, 2159, 1);
  EXPECT_NEAR(Letter.Y, 2794, 1);
  // Named as the queue's driver names them, as every dialog shows them.
  EXPECT_EQ(Papers->GetStrings(D->FindPaperIndex(9)), "A4");
  EXPECT_EQ(Papers->GetStrings(D->FindPaperIndex(1)), "US Letter");
  EXPECT_EQ(Papers->GetStrings(D->FindPaperIndex(257)), "4x6 Card");
  EXPECT_EQ(Papers->GetStrings(3), "Custom Size");
  EXPECT_EQ(D->GetPaperInfo(3)->DMPaper, 256);
  EXPECT_EQ(D->GetPaperInfo(3)->Size, D->GetPaperInfo(0)->Size) << "the size of the driver's first paper";
  EXPECT_EQ(D->GetPaperIndex(), D->FindPaperIndex(9)) << "the queue's default medium";

  // The trays by the scheduler's names for them ("top", "bottom"), with the
  // numbers programs know them by.
  TStrings* Bins = D->GetBins();
  ASSERT_EQ(Bins->GetCount(), 2);
  EXPECT_FALSE(Bins->GetStrings(0).empty());
  EXPECT_EQ(D->FindBinIndex(1), 0);
  EXPECT_EQ(D->FindBinIndex(2), 1);
  EXPECT_TRUE(D->SupportsDuplex());
  D->SetDuplex(1);
  EXPECT_EQ(D->GetDuplex(), 1);
  EXPECT_TRUE(D->SelectBinByNumber(2));
  EXPECT_EQ(D->GetDeviceMode()->dmDefaultSource, 2);
  EXPECT_TRUE(D->SelectPaperByDMPaper(1));
  EXPECT_EQ(D->GetDeviceMode()->dmPaperSize, 1);
  EXPECT_TRUE(IsPrinterAvailable(false));
}

TEST_F(DeviceCupsTest, NewPagesTakeTheQueuesPaper) {
  UseLocale("1", "1");   // a US user's locale would say Letter
  EXPECT_EQ(GetDefaultPaperKind(), 9);
  TdxPrinterPage Page;
  EXPECT_EQ(Page.GetDMPaper(), 9);
  EXPECT_EQ(Page.GetPageSize(), (TPoint{8268, 11693})) << "A4 in thousandths of an inch";
}

TEST_F(DeviceCupsTest, SettingsGoFromTheQueueToTheFilePrinter) {
  TdxPrintDevice* D = PrintDevice();
  D->SetPrinterIndex(D->FindPrinterIndex("Office", ""));
  ASSERT_TRUE(D->SelectPaperByDMPaper(257));   // the card: no kind the File Printer knows by number
  D->SetOrientation(poLandscape);
  D->SetCopies(4);
  D->SetPrinterIndex(D->FindPrinterIndex(FilePrinterName, ""));
  const DEVMODEA* Dm = D->GetDeviceMode();
  EXPECT_EQ(Dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Dm->dmCopies, 4);
  EXPECT_EQ(Dm->dmPaperSize, 256) << "the card's size as a custom paper";
  EXPECT_NEAR(Dm->dmPaperWidth, 1016, 1);
  EXPECT_NEAR(Dm->dmPaperLength, 1524, 1);
}

}  // namespace
