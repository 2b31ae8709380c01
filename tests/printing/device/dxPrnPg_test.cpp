// The paper table and the printer page model: lookups, units, bounds,
// rotation, the default page, the device's settings, and a stored page
// that comes in out of bounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/printing/device/DeviceTestSupport.h"

namespace {

using devtest::DeviceTest;

// --- the paper table --------------------------------------------------------------------

TEST_F(DeviceTest, ThePaperTableFindsKindsAndSizes) {
  TdxPapers* T = PaperTable();
  // IndexOfDMPaper turns a paper kind into a position in the table, and Items takes that position,
  // so the two numbers must not be mixed. The assertion ends the test before a -1 could be used as
  // an index.
  const Integer A4 = T->IndexOfDMPaper(9);
  ASSERT_GE(A4, 0);
  EXPECT_EQ(T->Items(A4)->ShortName, "A4");
  EXPECT_EQ(T->Items(A4)->Name, "A4 210 x 297 mm");
  EXPECT_EQ(T->Items(T->IndexOfDMPaper(1))->Name, "Letter 8 1/2 x 11 in");
  EXPECT_EQ(T->Items(T->IndexOfDMPaper(20))->Name, "Envelope #10 4 1/8 x 9 1/2 in");
  EXPECT_EQ(T->Items(T->IndexOfDMPaper(17))->Name, "11x17 in");
  struct Case {
    Integer W, H, Kind;
  } Sizes[] = {{2100, 2970, 9}, {2101, 2969, 9}, {2102, 2970, 0}, {2159, 2794, 1}, {2794, 2159, 75},
               {0, 0, 256}, {1, 1, 256}, {4580, 3240, 118}};
  // Sizes are in tenths of a millimetre. One tenth off on both sides still finds A4 (2101 x 2969),
  // two tenths off on the width does not (2102). The sides are not swapped to find a match: 2794 x
  // 2159 is kind 75, an entry separate from Letter, kind 1. 1 x 1 lands on kind 256 because that
  // entry's stored size is 0 x 0, again one tenth away.
  for (const Case& C : Sizes) {
    const Integer I = T->IndexOfSize(C.W, C.H);
    EXPECT_EQ(I < 0 ? 0 : T->Items(I)->DMPaper, C.Kind) << C.W << " x " << C.H;
  }
  // The kinds have gaps, so a position cannot be worked out from a kind by subtraction. Kinds 1 to
  // 118 less the 13 gaps among them, plus the closing entry 256, give the count checked below: 118
  // - 13 + 1 = 106.
  for (Integer Missing : {48, 49, 71, 72, 73, 74, 82, 84, 85, 86, 87, 91, 92, 119})
    EXPECT_EQ(T->IndexOfDMPaper(Missing), -1) << Missing;
  EXPECT_EQ(T->Items(T->Count() - 1)->DMPaper, 256);
  EXPECT_EQ(T->Items(T->Count() - 1)->Size, (TPoint{0, 0}));
  EXPECT_EQ(T->Count(), 106);
  TdxPapers Copy;
  Copy.Assign(T);
  EXPECT_EQ(Copy.Count(), T->Count());
  EXPECT_EQ(Copy.Items(A4)->Name, "A4 210 x 297 mm");
  // Assigning null empties the table. It neither raises nor leaves the earlier entries in place.
  Copy.Assign(nullptr);
  EXPECT_EQ(Copy.Count(), 0);
}

TEST_F(DeviceTest, OnOlderSystemsThePaperTableEndsAfterKind68) {
  // The flag is cleared before T is constructed, and T is a table of its own. Kinds 1 to 68
  // without 48 and 49 make 66 entries at positions 0 to 65, and kind 256 follows at position 66,
  // hence a count of 67.
  IsWin2KOrLater = false;
  TdxPapers T;
  EXPECT_EQ(T.Count(), 67);
  EXPECT_EQ(T.IndexOfDMPaper(68), 65);
  EXPECT_EQ(T.IndexOfDMPaper(70), -1);
  EXPECT_EQ(T.Items(66)->DMPaper, 256);
}

// --- units -----------------------------------------------------------------------------------

TEST_F(DeviceTest, LengthsConvertWithHalvesToEven) {
  struct Case {
    Integer Value, Inches, Millimeters;
  } Cases[] = {
      {12700, 500, 322580},  // 12.7 mm = 0.5 in
      {6350, 200, 161290},   // 250 thousandths round half to even: 200
      {19050, 800, 483870},  // 750 -> 800
      {500, 0, 12700},
      {200, 0, 5080},
      {210000, 8300, 5334000},
      {0, 0, 0},
      {-12700, -500, -322580},
  };
  // ToInches reads thousandths of a millimetre and rounds to a tenth of an inch: 6350 / 25.4 =
  // 250, which is 2.5 tenths, and the half goes to the even 2, so 200. ToMillimeters reads the
  // same number as thousandths of an inch and multiplies by 25.4 without such rounding, so the two
  // columns of a row are not inverses of each other.
  for (const Case& C : Cases) {
    EXPECT_EQ(TdxPrinterPage::ToInches(C.Value), C.Inches) << C.Value;
    EXPECT_EQ(TdxPrinterPage::ToMillimeters(C.Value), C.Millimeters) << C.Value;
  }
  struct Bound {
    Integer V, Lo, Hi, Want;
  } Bounds[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {50, 10, 0, 50}, {-50, 10, 0, -50}};
  // With ordered limits the value is clamped. With crossed limits, such as 10 and 0, it comes back
  // unchanged, and the page's length bounds depend on that.
  for (const Bound& B : Bounds) EXPECT_EQ(dxBound(B.V, B.Lo, B.Hi), B.Want);
}

TEST_F(DeviceTest, SwitchingUnitsConvertsEveryLength) {
  UsePrinters(0);
  UseLocale("0", "9");
  TdxPrinterPage Page;
  Page.SetMargins({12700, 12700, 12700, 12700});
  // This value is chosen because it does not survive the round trip: 6350 becomes 200 thousandths
  // of an inch, and 200 x 25.4 gives 5080. The margins do survive, since 12700 is exactly half an
  // inch.
  Page.SetHeader(6350);
  ASSERT_EQ(Page.GetRealMeasurementUnits(), muMillimeters);
  Page.SetMeasurementUnits(muInches);
  EXPECT_EQ(Page.GetMargins(), (TRect{500, 500, 500, 500}));
  EXPECT_EQ(Page.GetHeader(), 200);
  // 210000 / 25.4 = 8267.7 is rounded to 8300 and 297000 / 25.4 = 11692.9 to 11700. Switching back
  // multiplies the rounded values, so the page is then 210820 x 297180 and no longer exact A4.
  EXPECT_EQ(Page.GetPageSize(), (TPoint{8300, 11700}));
  // The smallest printable extent is converted like the stored lengths: 50 mm is 1968.5
  // thousandths of an inch, rounded to 2000.
  EXPECT_EQ(Page.GetMinPrintableExtent(), 2000);
  Page.SetMeasurementUnits(muMillimeters);
  EXPECT_EQ(Page.GetMargins(), (TRect{12700, 12700, 12700, 12700}));
  EXPECT_EQ(Page.GetHeader(), 5080);
  EXPECT_EQ(Page.GetPageSize(), (TPoint{210820, 297180}));
  // LoMetric values are tenths of a millimetre, so 12700 / 100 = 127.
  EXPECT_EQ(Page.GetMarginsLoMetric(), (TRect{127, 127, 127, 127}));
  // muDefault follows the locale once it is told the locale changed.
  Page.SetMeasurementUnits(muDefault);
  UseLocale("1", "1");
  Page.UpdateDefaultMeasurementUnits();
  EXPECT_EQ(Page.GetLastRealUnits(), muInches);
  EXPECT_EQ(Page.GetMargins(), (TRect{500, 500, 500, 500}));
}

TEST_F(DeviceTest, TheDefaultPageFollowsTheLocale) {
  UsePrinters(0);
  struct Case {
    const char *Measure, *Paper;
    Integer Kind;
    TPoint Size;
    Integer Margin, Distance;
  } Cases[] = {
      {"0", "9", 9, {210000, 297000}, 12700, 6350},
      {"1", "9", 9, {8268, 11693}, 500, 200},      // converted without rounding to a tenth
      {"1", "1", 1, {8500, 11000}, 500, 200},
      {"0", "5", 5, {215900, 355600}, 12700, 6350},
  };
  for (const Case& C : Cases) {
    UseLocale(C.Measure, C.Paper);
    // The shared default page is dropped after the locale is set and before the next page is made,
    // so that the new page takes its defaults from this row's locale and not from the row before.
    FreeDefaultPrinterPage();
    TdxPrinterPage Page;
    EXPECT_EQ(Page.GetDMPaper(), C.Kind) << C.Measure << C.Paper;
    // In inches the default size is rounded to a whole thousandth (210000 / 25.4 = 8268), where a
    // switch of units would give 8300. The header and footer distance does come out in tenths of
    // an inch: 6350 gives 200, not 250.
    EXPECT_EQ(Page.GetPageSize(), C.Size) << C.Measure << C.Paper;
    EXPECT_EQ(Page.GetMargins(), (TRect{C.Margin, C.Margin, C.Margin, C.Margin}));
    EXPECT_EQ(Page.GetHeader(), C.Distance);
    EXPECT_EQ(Page.GetFooter(), C.Distance);
    EXPECT_EQ(Page.GetOrientation(), poPortrait);
    EXPECT_EQ(Page.GetPaperSource(), 7);
    EXPECT_EQ(Page.GetScaleFactor(), 100);
    EXPECT_TRUE(Page.AutoSwapMargins);
  }
}

// --- bounds ---------------------------------------------------------------------------------

class PageTest : public DeviceTest {
protected:
  // Printers and locale are set before the page is made, because its constructor takes the
  // defaults from them. The explicit unit then fixes the numbers in the tests to thousandths of a
  // millimetre.
  void SetUp() override {
    DeviceTest::SetUp();
    UsePrinters(0);
    UseLocale("0", "9");
    Page = std::make_unique<TdxPrinterPage>();
    Page->SetMeasurementUnits(muMillimeters);
  }
  void TearDown() override {
    // The page goes before the base fixture takes down what the page was built on, the reverse of
    // SetUp.
    Page.reset();
    DeviceTest::TearDown();
  }
  std::unique_ptr<TdxPrinterPage> Page;
};

TEST_F(PageTest, ScalingAndPaperSourceAreClamped) {
  struct Case {
    Integer Set, Want;
  } Scales[] = {{5, 10}, {900, 500}, {10, 10}, {500, 500}, {-3, 10}}, Sources[] = {{0, 1}, {-4, 1}, {20, 15}, {255, 15},
                                                                                {256, 256}, {15, 15}, {7, 7}};
  for (const Case& C : Scales) {
    // Fitting to pages puts the page in smFit first, so each pass shows that SetScaleFactor itself
    // turns the mode back to smAdjust, even when the factor it was given had to be clamped to
    // 10..500.
    Page->SetFitToPagesByWide(2);
    ASSERT_EQ(Page->ScaleMode, smFit);
    Page->SetScaleFactor(C.Set);
    EXPECT_EQ(Page->GetScaleFactor(), C.Want) << C.Set;
    EXPECT_EQ(Page->ScaleMode, smAdjust);
  }
  // Sources are held to 1..15, yet 256 passes as it is. The numbers in between are not rounded up
  // to it: 255 falls back to 15.
  for (const Case& C : Sources) {
    Page->SetPaperSource(C.Set);
    EXPECT_EQ(Page->GetPaperSource(), C.Want) << C.Set;
  }
  Page->SetFitToPagesByTall(0);
  EXPECT_EQ(Page->GetFitToPagesByTall(), 1) << "never fit to no page";
}

TEST_F(PageTest, LengthsAreBoundedByTheOthers) {
  // A4 in millimetres: Wa = 160 mm, Ha = 247 mm.
  Page->SetMargins({20000, 20000, 20000, 20000});
  Page->SetHeader(5000);
  Page->SetFooter(5000);
  // Wa and Ha are the page less the 50 mm that must stay printable: 210 - 50 and 297 - 50. Each
  // limit then takes off the opposite side. Left may reach 160 - 20 = 140 mm, and bottom and
  // header 247 - 20 = 227 mm. The top margin has the header distance as its lower limit, so 1000
  // is raised to 5000.
  struct Case {
    const char* What;
    int Side;   // 0..3 margins, 4 page width, 5 header, 6 min left
    Integer Value, Want;
  } Cases[] = {
      {"left past Wa - right", 0, 200000, 140000},
      {"left inside", 0, 30000, 30000},
      {"negative left", 0, -5000, 0},
      {"top below the header", 1, 1000, 5000},
      {"bottom past Ha - top", 3, 300000, 227000},
      {"page narrower than 50 mm", 4, 30000, 50000},
      {"header past Ha - bottom", 5, 250000, 227000},
      {"header below zero", 5, -10, 0},
  };
  for (const Case& C : Cases) {
    // Size, margins and header are reset for each row, because the limit of one length is worked
    // out from the others and a value left by the row before would shift it. The size goes first,
    // as the margins are bounded by it.
    Page->SetPageSize({210000, 297000});
    Page->SetMargins({20000, 20000, 20000, 20000});
    Page->SetHeader(5000);
    Integer Got = 0;
    if (C.Side < 4) {
      Page->SetMargin(C.Side, C.Value);
      const TRect M = Page->GetMargins();
      Got = C.Side == 0 ? M.Left : C.Side == 1 ? M.Top : C.Side == 2 ? M.Right : M.Bottom;
    } else if (C.Side == 4) {
      Page->SetPageWidth(C.Value);
      Got = Page->GetPageSize().X;
    } else {
      Page->SetHeader(C.Value);
      Got = Page->GetHeader();
    }
    EXPECT_EQ(Got, C.Want) << C.What;
  }
  // A minimum left margin larger than Wa - right leaves the proposal as it is.
  Page->SetPageSize({210000, 297000});
  Page->BeginUpdate();
  // A right margin of 150 mm leaves 160 - 150 = 10 mm as the upper limit for left, below the
  // minimum of 15 mm set next. With the limits crossed 12000 is kept, where ordered limits would
  // have raised it to 15000.
  Page->SetMargins({20000, 20000, 150000, 20000});
  Page->SetMinMargin(0, 15000);
  Page->EndUpdate();
  Page->SetMargin(0, 12000);
  EXPECT_EQ(Page->GetMargins().Left, 12000) << "clamp(v, lo, hi) with hi < lo keeps v";
}

TEST_F(PageTest, MarginsRotateWithTheOrientation) {
  Page->SetHeader(5000);
  Page->SetFooter(5000);
  Page->SetMargins({10000, 20000, 30000, 40000});
  Page->SetOrientation(poLandscape);
  // A turn to landscape moves each margin one side on: left takes the old bottom (40), top the old
  // left (10), right the old top (20) and bottom the old right (30). The turn back undoes this
  // exactly. Header and footer are kept smaller than the margins so that no bound interferes.
  EXPECT_EQ(Page->GetMargins(), (TRect{40000, 10000, 20000, 30000}));
  EXPECT_EQ(Page->GetRealPageSize(), (TPoint{297000, 210000}));
  Page->SetOrientation(poPortrait);
  EXPECT_EQ(Page->GetMargins(), (TRect{10000, 20000, 30000, 40000}));
  // With the swap off, the orientation changes and the margins stay on the sides they were set
  // for.
  Page->AutoSwapMargins = false;
  Page->SetOrientation(poLandscape);
  EXPECT_EQ(Page->GetMargins(), (TRect{10000, 20000, 30000, 40000}));
}

TEST_F(PageTest, RectanglesAndThePrintableArea) {
  Page->SetMargins({10000, 20000, 30000, 40000});
  Page->SetHeader(5000);
  Page->SetFooter(6000);
  // The header runs from its own distance (5 mm) down to the top margin (20 mm), and its right
  // edge is 210 - 30 = 180 mm. The footer mirrors it, from 297 - 40 = 257 to 297 - 6 = 291 mm.
  EXPECT_EQ(Page->GetHeaderRect(), (TRect{10000, 5000, 180000, 20000}));
  EXPECT_EQ(Page->GetFooterRect(), (TRect{10000, 257000, 180000, 291000}));
  EXPECT_EQ(Page->GetPrintableRectLoMetric(), (TRect{100, 200, 1800, 2570}));
  EXPECT_EQ(Page->GetRealPageSizeLoMetric(), (TPoint{2100, 2970}));
  // Pixels are counted at 96 to the inch: 210 / 25.4 x 96 = 793.7 gives 794, and 297 mm gives
  // 1122.5, rounded to 1123.
  EXPECT_EQ(Page->GetRealPageSizePixels(), (TPoint{794, 1123}));
  // No printer list: 6.3 mm of unprintable border.
  EXPECT_FALSE(Page->AreMarginsInPrintableArea()) << "a footer of 6 mm";
  Page->SetFooter(6300);
  EXPECT_FALSE(Page->AreMarginsInPrintableArea()) << "a header of 5 mm";
  Page->SetHeader(6300);
  // A distance equal to the border counts as inside. GetPrinterMinMargins still answers zeros
  // here, so without a printer the 6.3 mm belongs to this check and is not reported as the
  // printer's margins.
  EXPECT_TRUE(Page->AreMarginsInPrintableArea());
  EXPECT_EQ(Page->GetPrinterMinMargins(), (TRect{0, 0, 0, 0}));
}

TEST_F(PageTest, PaperKindsAndPageSizesFollowEachOther) {
  Page->SetDMPaper(5);
  EXPECT_EQ(Page->GetPageSize(), (TPoint{215900, 355600}));
  Page->SetPageSize({148000, 210000});
  EXPECT_EQ(Page->GetDMPaper(), 11) << "A5 by its size";
  Page->SetPageSize({150000, 210000});
  EXPECT_EQ(Page->GetDMPaper(), 256);
  Page->SetDMPaper(256);
  EXPECT_EQ(Page->GetPageSize(), (TPoint{150000, 210000})) << "Custom keeps the page's own size";
  Page->SetMeasurementUnits(muInches);
  // Choosing a kind while the page is in inches rounds the size to tenths of an inch, unlike the
  // default page, which would be 8268 x 11693.
  Page->SetDMPaper(9);
  EXPECT_EQ(Page->GetPageSize(), (TPoint{8300, 11700}));
}

TEST_F(PageTest, ChangesAreReported) {
  struct TListener : TObject {
    std::vector<int> Kinds;
    int Changes = 0;
    void Params(TdxPrinterPage*, Byte K) { Kinds.push_back(K); }
    void Changed(TObject*) { ++Changes; }
  } L;
  Page->OnPageParamsChanged = TdxPrinterPageParamsEvent(&L, &TListener::Params);
  Page->OnChange = TNotifyEvent(&L, &TListener::Changed);
  // One margin reports its own code through OnPageParamsChanged and does not fire OnChange. The
  // orientation below also moves the margins, yet it is told as a single ucAll with one OnChange.
  Page->SetMargin(2, 15000);
  EXPECT_EQ(L.Kinds, (std::vector<int>{ucMarginRight}));
  EXPECT_EQ(L.Changes, 0);
  L.Kinds.clear();
  Page->SetOrientation(poLandscape);
  EXPECT_EQ(L.Kinds, (std::vector<int>{ucAll}));
  EXPECT_EQ(L.Changes, 1);
  L.Kinds.clear();
  // Inside an update the writes are silent, and EndUpdate replaces their separate codes with one
  // ucAll.
  Page->BeginUpdate();
  Page->SetMargin(0, 15000);
  Page->SetMargin(1, 15000);
  EXPECT_TRUE(L.Kinds.empty());
  Page->EndUpdate();
  EXPECT_EQ(L.Kinds, (std::vector<int>{ucAll}));
  L.Changes = 0;
  Page->GetPageHeader()->GetCenterTitle()->Add("Title");
  Page->GetPageFooter()->SetTextAlignY(0, taBottom);
  EXPECT_EQ(L.Changes, 2) << "header and footer changes tell the page";
  // So do the backgrounds' changes, once per change and none inside an update.
  Page->GetBackground()->SetMode(bmBrush);
  Page->GetPageHeader()->GetBackground()->SetBkColor(clRed);
  EXPECT_EQ(L.Changes, 4);
  TdxPageBackground* B = Page->GetBackground();
  EXPECT_EQ(B->GetPageObject(), Page.get());
  // A background has an update count of its own: the colour and the brush change together make one
  // notification when it ends, so the counter goes from 4 to 5 and not to 6.
  B->BeginUpdate();
  B->SetBkColor(clBlue);
  B->GetBrush()->SetColor(clGreen);
  EXPECT_EQ(L.Changes, 4);
  B->EndUpdate();
  EXPECT_EQ(L.Changes, 5);
  L.Kinds.clear();
  Page->BeginUpdate();
  B->SetPictureMode(ppmTile);
  EXPECT_EQ(L.Changes, 5) << "the page's own update holds the background's news back";
  Page->EndUpdate();
  EXPECT_EQ(L.Changes, 6);
}

TEST_F(PageTest, CopiesCompareEqual) {
  Page->SetOrientation(poLandscape);
  Page->SetMargins({11000, 12000, 13000, 14000});
  Page->SetFitToPagesByWide(3);
  Page->GrayShading = true;
  Page->GetPageFooter()->GetRightTitle()->Add("[Page #]");
  Page->GetBackground()->SetMode(bmBrush);
  Page->GetBackground()->GetBrush()->SetColor(clTeal);
  Page->GetPageHeader()->GetBackground()->SetBkColor(clSilver);
  TdxPrinterPage Copy;
  EXPECT_FALSE(Copy.IsEqual(Page.get()));
  // Assign must bypass what the writers do on their own. Setting landscape through the writer
  // would turn these margins into 14000, 11000, 12000, 13000, and setting a scale factor would put
  // the mode back to smAdjust.
  Copy.Assign(Page.get());
  EXPECT_TRUE(Copy.IsEqual(Page.get()));
  EXPECT_EQ(Copy.GetBackground()->GetBrush()->GetColor(), clTeal);
  EXPECT_EQ(Copy.GetBackground()->GetPageObject(), &Copy) << "the copy keeps its own background";
  // The colour is changed in the copy alone. That the pages then differ shows they do not share
  // one header background.
  Copy.GetPageHeader()->GetBackground()->SetBkColor(clWhite);
  EXPECT_FALSE(Copy.IsEqual(Page.get())) << "the header's background is part of the header";
  EXPECT_EQ(Copy.GetMargins(), (TRect{11000, 12000, 13000, 14000})) << "assigning does not rotate";
  EXPECT_EQ(Copy.ScaleMode, smFit) << "the copied scale mode survives the writers";
  EXPECT_EQ(Copy.GetFitToPagesByWide(), 3);
}

// A link or style whose loading state the page follows.
class TLoadingOwner : public TComponent {
public:
  TLoadingOwner() : TComponent(nullptr) {}
  // Sets csLoading by hand, so a test can place writes inside and outside the loading phase
  // without a stream.
  void Loading(bool On) { SetState(csLoading, On); }
};

TEST_F(PageTest, AStoredPageOutOfBoundsIsBoundedWhenLoadingEnds) {
  // The owner is declared before the page, so it is destroyed after the page that refers to it.
  TLoadingOwner Owner;
  TdxPrinterPage Loaded(&Owner);
  Loaded.SetMeasurementUnits(muMillimeters);
  Owner.Loading(true);
  Loaded.SetPageSize({20000, 10000});
  Loaded.SetMinMargins({-5000, 0, 0, 900000});
  Loaded.SetMargins({-1000, 200000, 300000, -7});
  Loaded.SetHeader(400000);
  EXPECT_EQ(Loaded.GetPageSize(), (TPoint{20000, 10000})) << "stored values are read back unchanged";
  EXPECT_EQ(Loaded.GetMargins(), (TRect{-1000, 200000, 300000, -7}));
  // The order matters: the flag is cleared first, then Loaded() brings the raw values into bounds.
  // The 20 x 10 mm page has both sides raised to the 50 mm minimum.
  Owner.Loading(false);
  Loaded.Loaded();
  const TPoint S = Loaded.GetRealPageSize();
  EXPECT_EQ(S, (TPoint{50000, 50000}));
  const TRect M = Loaded.GetMargins(), Min = Loaded.GetMinMargins();
  for (Integer V : {M.Left, M.Top, M.Right, M.Bottom, Min.Left, Min.Top, Min.Right, Min.Bottom})
    EXPECT_GE(V, 0);
  const TRect P = Loaded.GetPrintableRectLoMetric();
  EXPECT_GT(P.Right - P.Left, 0) << "pagination gets a printable area";
  EXPECT_GT(P.Bottom - P.Top, 0);
  EXPECT_LE(Loaded.GetHeader(), M.Top);
  EXPECT_LE(Loaded.GetFooter(), M.Bottom);
}

// --- the device ------------------------------------------------------------------------

TEST_F(DeviceTest, APageIsAppliedToTheDevice) {
  UsePrinters(spFilePrinter);
  UseLocale("0", "9");
  TdxPrinterPage Page;
  Page.SetMeasurementUnits(muMillimeters);
  Page.SetOrientation(poLandscape);
  Page.GrayShading = true;
  Page.SetDMPaper(5);
  Page.SetPaperSource(7);
  Page.ApplyToPrintDevice();
  // This pointer is read again after the second ApplyToPrintDevice, so the test relies on the
  // device keeping its mode at the same address.
  const DEVMODEA* Dm = PrintDevice()->GetDeviceMode();
  ASSERT_NE(Dm, nullptr);
  EXPECT_EQ(Dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Dm->dmColor, DMCOLOR_MONOCHROME);
  EXPECT_EQ(Dm->dmPaperSize, 5);
  EXPECT_EQ(Dm->dmDefaultSource, 7);
  Page.SetPageSize({150000, 200000});
  ASSERT_EQ(Page.GetDMPaper(), 256);
  Page.ApplyToPrintDevice();
  EXPECT_EQ(Dm->dmPaperSize, 256);
  // The mode holds tenths of a millimetre, so 150000 becomes 1500. Width and length are passed
  // unswapped although the page is landscape, because dmOrientation carries the turn.
  EXPECT_EQ(Dm->dmPaperWidth, 1500);
  EXPECT_EQ(Dm->dmPaperLength, 2000);
  // The File Printer has no unprintable border.
  EXPECT_EQ(Page.GetPrinterMinMargins(), (TRect{0, 0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(DeviceTest, MarginsAreFixedToThePrintersBorder) {
  auto F = devtest::FakePrinter("Bordered", {devtest::Paper(9, "A4", 2100, 2970)});
  F.Capabilities.Papers[0].Margins = {50, 60, 50, 60};   // 5 and 6 mm unprintable
  F.Printer.IsDefault = true;
  // The border and the default mark are filled in before the list is handed over. The page asks
  // this printer for its margins later on.
  UsePrinters(spFake, {F});
  UseLocale("0", "9");
  // Whichever of header and footer lies in the unprintable border is raised
  // to it; the other stays.
  const struct {
    Integer Header, Footer;
    const char* Why;
  } Cases[] = {{3000, 10000, "the header outside"}, {10000, 2000, "the footer outside"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TdxPrinterPage Page;
    Page.SetMeasurementUnits(muMillimeters);
    Page.SetMargins({1000, 20000, 2000, 20000});
    Page.SetHeader(C.Header);
    Page.SetFooter(C.Footer);
    const TRect Border = Page.GetPrinterMinMargins();
    // The border may be off by up to 0.06 mm from the nominal 5 and 6 mm. The checks after the fix
    // compare with Border itself, so that difference does not matter to them.
    EXPECT_NEAR(Border.Left, 5000, 60);
    EXPECT_NEAR(Border.Top, 6000, 60);
    EXPECT_EQ(Border.Right, Border.Left);
    EXPECT_EQ(Border.Bottom, Border.Top);
    EXPECT_FALSE(Page.AreMarginsInPrintableArea());
    Page.FixMarginsToPrinter();
    EXPECT_EQ(Page.GetMargins().Left, Border.Left);
    EXPECT_EQ(Page.GetMargins().Right, Border.Right);
    // In the first row the header goes from 3 mm to the 6 mm border while the footer keeps its 10
    // mm; the second row is the reverse. Left and right start at 1 and 2 mm, so both are raised,
    // and the 20 mm top and bottom are left alone.
    EXPECT_EQ(Page.GetHeader(), std::max(C.Header, Border.Top));
    EXPECT_EQ(Page.GetFooter(), std::max(C.Footer, Border.Bottom));
    EXPECT_EQ(Page.GetMargins().Top, 20000);
    EXPECT_EQ(Page.GetMargins().Bottom, 20000);
    EXPECT_TRUE(Page.AreMarginsInPrintableArea());
  }
}

}  // namespace
