// The printer page as its owner streams it: every published property back
// as it was, lengths in either unit (and converted once when the page
// follows a locale of other units), a stored page's background, header and
// footer, and a stored page out of bounds bounded when loading ends.
#include <gtest/gtest.h>

#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "tests/printing/device/DeviceTestSupport.h"

namespace {

using devtest::DeviceTest;

// A link or style: publishes its page and tells it when loading ends.
class TPageOwner : public TComponent {
  SX_CLASS(TPageOwner, TComponent)
public:
  explicit TPageOwner(TComponent* AOwner) : TComponent(AOwner), FPage(std::make_unique<TdxPrinterPage>(this)) {}
  static void Published(TPublished<TPageOwner>& P) {
    P.Property("PrinterPage", &TPageOwner::GetPage, &TPageOwner::SetPage);
  }
  TdxPrinterPage* GetPage() const { return FPage.get(); }
  void SetPage(TdxPrinterPage* Value) { FPage->Assign(Value); }
  void Loaded() override {
    TComponent::Loaded();
    FPage->Loaded();
  }

private:
  std::unique_ptr<TdxPrinterPage> FPage;
};

class PageStreamTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    UsePrinters(0);
  }
  // The owner read back into a new owner, under the locale units given
  // for reading; with Preset, into one whose page was set to other
  // explicit units first.
  std::unique_ptr<TPageOwner> ReadBack(TMemoryStream& S, const char* LoadMeasure, TdxMeasurementUnits Preset) {
    UseLocale(LoadMeasure, "9");
    FreeDefaultPrinterPage();
    auto Loaded = std::make_unique<TPageOwner>(nullptr);
    if (Preset != muDefault) Loaded->GetPage()->SetMeasurementUnits(Preset);
    S.SetPosition(0);
    ReadComponentFromStream(&S, Loaded.get());
    return Loaded;
  }
};

// Every published property away from its default. Lengths are given in
// the page's units.
void Fill(TdxPrinterPage& P, TdxMeasurementUnits Units, const TRect& Margins, Integer Header, Integer Footer,
          const TRect& MinMargins) {
  P.SetMeasurementUnits(Units);
  P.AutoSwapMargins = false;
  P.CenterOnPageH = true;
  P.CenterOnPageV = true;
  P.GrayShading = true;
  P.PageOrder = poDownThenOver;
  P.ReverseTitlesOnEvenPages = true;
  P.SetDMPaper(5);  // Legal
  P.SetOrientation(poLandscape);
  P.SetMinMargins(MinMargins);
  P.SetHeader(Header);
  P.SetFooter(Footer);
  P.SetMargins(Margins);
  P.SetPaperSource(3);
  // Fit values kept while scaling by a factor: the mode is the factor's.
  P.SetFitToPagesByTall(2);
  P.SetFitToPagesByWide(3);
  P.SetScaleFactor(150);
  P.GetBackground()->SetMode(bmBrush);
  P.GetBackground()->SetBkColor(clYellow);
  P.GetBackground()->GetBrush()->SetColor(clNavy);
  P.GetBackground()->GetBrush()->SetStyle(bsDiagCross);
  P.GetPageHeader()->GetLeftTitle()->Add("Report");
  P.GetPageHeader()->GetRightTitle()->Add("[Date Printed]");
  P.GetPageHeader()->SetCenterTextAlignY(taTop);
  P.GetPageFooter()->GetCenterTitle()->Add("Page [Page #] of [Total Pages]");
  P.GetPageFooter()->SetRightTextAlignY(taDistributeY);
  P.GetPageFooter()->GetFont()->SetSize(11);
  P.GetPageFooter()->GetFont()->SetStyle({fsBold});
}

TEST_F(PageStreamTest, EveryPublishedPropertyComesBackInTheUnitsItWasSavedIn) {
  const TRect MMMargins{0, 60000, 20000, 25000}, InMargins{0, 2400, 800, 1000};
  struct Case {
    const char *SaveMeasure, *LoadMeasure;
    TdxMeasurementUnits Units;
    bool InchesSaved;  // the lengths given are in inches
    bool InchesLoaded;
  } Cases[] = {
      {"0", "0", muMillimeters, false, false},
      {"0", "1", muMillimeters, false, false},  // explicit units ignore the reading locale
      {"1", "0", muInches, true, true},
      {"0", "0", muInches, true, true},
      {"0", "0", muDefault, false, false},
      {"1", "1", muDefault, true, true},
      {"0", "1", muDefault, false, true},  // the locale's units: converted once
      {"1", "0", muDefault, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.SaveMeasure) + " -> " + C.LoadMeasure + " units " + std::to_string(C.Units));
    UseLocale(C.SaveMeasure, "9");
    FreeDefaultPrinterPage();
    TPageOwner Saved(nullptr);
    TdxPrinterPage& P = *Saved.GetPage();
    if (C.InchesSaved) Fill(P, C.Units, InMargins, 2000, 300, {0, 100, 0, 200});
    else Fill(P, C.Units, MMMargins, 50000, 8000, {0, 2540, 0, 5080});
    ASSERT_EQ(P.GetMargins(), C.InchesSaved ? InMargins : MMMargins) << "the filled page is within its bounds";
    ASSERT_EQ(P.ScaleMode, smAdjust);

    TMemoryStream Stream;
    WriteComponentToStream(&Stream, &Saved);
    for (TdxMeasurementUnits Preset : {muDefault, C.InchesLoaded ? muMillimeters : muInches}) {
      SCOPED_TRACE(Preset == muDefault ? "into a new page" : "into a page of other units");
      auto Loaded = ReadBack(Stream, C.LoadMeasure, Preset);
      TdxPrinterPage& L = *Loaded->GetPage();
      EXPECT_EQ(L.GetMeasurementUnits(), C.Units);
      EXPECT_EQ(L.GetLastRealUnits(), C.InchesLoaded ? muInches : muMillimeters);
      if (C.InchesLoaded) {
        EXPECT_EQ(L.GetMargins(), InMargins);
        EXPECT_EQ(L.GetHeader(), 2000);
        EXPECT_EQ(L.GetFooter(), 300);
        EXPECT_EQ(L.GetPageSize(), (TPoint{8500, 14000}));
        EXPECT_EQ(L.GetMinMargins(), (TRect{0, 100, 0, 200}));
      } else {
        // From inches: 2400 -> 60960, 2000 -> 50800; the saved millimetres as they were.
        EXPECT_EQ(L.GetMargins(), C.InchesSaved ? (TRect{0, 60960, 20320, 25400}) : MMMargins);
        EXPECT_EQ(L.GetHeader(), C.InchesSaved ? 50800 : 50000);
        EXPECT_EQ(L.GetFooter(), C.InchesSaved ? 7620 : 8000);
        EXPECT_EQ(L.GetPageSize(), (TPoint{215900, 355600}));
        EXPECT_EQ(L.GetMinMargins(), (TRect{0, 2540, 0, 5080}));
      }
      EXPECT_EQ(L.GetOrientation(), poLandscape);
      EXPECT_EQ(L.GetDMPaper(), 5);
      EXPECT_FALSE(L.AutoSwapMargins);
      EXPECT_TRUE(L.CenterOnPageH && L.CenterOnPageV && L.GrayShading && L.ReverseTitlesOnEvenPages);
      EXPECT_EQ(L.PageOrder, poDownThenOver);
      EXPECT_EQ(L.GetPaperSource(), 3);
      EXPECT_EQ(L.ScaleMode, smAdjust) << "the fit values do not switch a stored page to fitting";
      EXPECT_EQ(L.GetScaleFactor(), 150);
      EXPECT_EQ(L.GetFitToPagesByWide(), 3);
      EXPECT_EQ(L.GetFitToPagesByTall(), 2);
      EXPECT_TRUE(L.GetBackground()->IsEqual(P.GetBackground()));
      EXPECT_TRUE(L.GetPageHeader()->IsEqual(P.GetPageHeader()));
      EXPECT_TRUE(L.GetPageFooter()->IsEqual(P.GetPageFooter()));
      EXPECT_EQ(L.GetPageFooter()->GetFont()->GetSize(), 11);
      if (C.InchesSaved == C.InchesLoaded && Preset == muDefault) {
        EXPECT_TRUE(L.IsEqual(&P));
      }
    }
  }
}

TEST_F(PageStreamTest, WhatIsWrittenAndWhatIsLeftOut) {
  UseLocale("0", "9");
  FreeDefaultPrinterPage();
  TPageOwner Owner(nullptr);
  Owner.GetPage()->SetMeasurementUnits(muMillimeters);
  Owner.GetPage()->SetMargin(0, 0);
  const AnsiString Text = ComponentToText(&Owner);
  for (const char* Written : {"PrinterPage.Margins.Left = 0", "PrinterPage.Margins.Top = 12700",
                              "PrinterPage.PageSize.X = 210000", "PrinterPage.Header = 6350",
                              "PrinterPage.DMPaper = 9", "PrinterPage.MeasurementUnits = muMillimeters",
                              "PrinterPage._dxMeasurementUnits_ = 2", "PrinterPage._dxLastMU_ = 2"})
    EXPECT_NE(Text.find(Written), AnsiString::npos) << Written << "\n" << Text;
  // Defaults, zero minimum margins and the default font are left out.
  for (const char* Left : {"MinMargins", "Font", "ScaleMode", "ScaleFactor", "Orientation", "Background.Mode",
                           "AutoSwapMargins", "PaperSource"})
    EXPECT_EQ(Text.find(Left), AnsiString::npos) << Left << "\n" << Text;
  // A stored unit out of range is a read error.
  struct Bad {
    const char *From, *To;
  } Bads[] = {{"_dxLastMU_ = 2", "_dxLastMU_ = 0"}, {"_dxMeasurementUnits_ = 2", "_dxMeasurementUnits_ = 7"}};
  for (const Bad& B : Bads) {
    AnsiString T = Text;
    T.replace(T.find(B.From), std::string(B.From).size(), B.To);
    TPageOwner Target(nullptr);
    EXPECT_THROW(TextToComponent(T, &Target), EReadError) << B.To;
  }
}

// A page stored by a program that did not bound it (or a file edited by
// hand): below the least printable extent, negative and crossing lengths.
constexpr const char* OutOfBounds = R"(object TPageOwner
  PrinterPage.DMPaper = 256
  PrinterPage.Footer = 900000
  PrinterPage.Header = -30000
  PrinterPage.Margins.Left = -1000
  PrinterPage.Margins.Top = 200000
  PrinterPage.Margins.Right = 300000
  PrinterPage.Margins.Bottom = -7
  PrinterPage.MinMargins.Left = -5000
  PrinterPage.MinMargins.Bottom = 900000
  PrinterPage.PageSize.X = 20000
  PrinterPage.PageSize.Y = 10000
  PrinterPage._dxMeasurementUnits_ = 2
  PrinterPage._dxLastMU_ = 2
end
)";

TEST_F(PageStreamTest, AStoredPageOutOfBoundsIsBoundedWhenReadingEnds) {
  UseLocale("0", "9");
  FreeDefaultPrinterPage();
  auto CheckBounded = [](TdxPrinterPage& P) {
    EXPECT_EQ(P.GetRealPageSize(), (TPoint{50000, 50000}));
    const TRect M = P.GetMargins(), Min = P.GetMinMargins();
    for (Integer V : {M.Left, M.Top, M.Right, M.Bottom, Min.Left, Min.Top, Min.Right, Min.Bottom, P.GetHeader(),
                      P.GetFooter()})
      EXPECT_GE(V, 0);
    const TRect R = P.GetPrintableRectLoMetric();
    EXPECT_GT(R.Right - R.Left, 0) << "pagination gets a printable area";
    EXPECT_GT(R.Bottom - R.Top, 0);
    EXPECT_LE(P.GetHeader(), M.Top);
    EXPECT_LE(P.GetFooter(), M.Bottom);
  };
  {
    SCOPED_TRACE("read by its owner");
    TPageOwner Owner(nullptr);
    TextToComponent(OutOfBounds, &Owner);
    CheckBounded(*Owner.GetPage());
  }
  {
    SCOPED_TRACE("read by the page itself");
    TPageOwner Owner(nullptr);
    TMemoryStream Text, Binary;
    const std::string Own = R"(object TdxSaver
  Persistent.DMPaper = 256
  Persistent.Footer = 900000
  Persistent.Header = -30000
  Persistent.Margins.Left = -1000
  Persistent.Margins.Top = 200000
  Persistent.PageSize.X = 20000
  Persistent.PageSize.Y = 10000
  Persistent._dxLastMU_ = 2
end
)";
    Text.Write(Own.data(), Integer(Own.size()));
    Text.SetPosition(0);
    ObjectTextToBinary(&Text, &Binary);
    Binary.SetPosition(0);
    TdxPrinterPage& P = *Owner.GetPage();
    P.SetMeasurementUnits(muMillimeters);
    P.LoadFromStream(&Binary);
    CheckBounded(P);
  }
}

}  // namespace
