// The report link's services beyond building: drawing while a page paints,
// form-description streaming of preview options, title and document, the
// dialogs reached through registrations, pages as pictures, registry
// settings and the names a file drop carries (stored reports, and the
// preview taking one dropped on it, have their own test program in
// tests/printing/stored).
#include "tests/printing/links/LinksTestSupport.h"

#include <fstream>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PngCodec.h"
#include "platform/ole/DataObject.h"
#include "platform/ole/DropFormats.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Registry.h"
#include "platform/shell/ShellApi.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSEvents.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "printing/report/dxPSReportCells.h"
#include "tests/support/ScratchDir.h"

namespace linktest {
namespace {

// The fixture installs the test preview for every test, after the base set-up. Tests that expect a
// preview to open compare TTestPreviewWindow::Shown before and after a step, because the counter
// is static and keeps its value from one test to the next.
class PartsTest : public LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    UseTestPreview();
  }
  // The text is loaded before the link is added and the report is rebuilt at once, so the page
  // count can be read on return. Lines decides how many pages there are: a handful where the count
  // does not matter, 120 where a second page is needed, 300 where three are.
  TdxRichEditReportLink* BuiltRichLink(int Lines) {
    LoadLines(Lines);
    TdxRichEditReportLink* L = AddRichLink();
    Printer->RebuildReport(L);
    return L;
  }
  // Ink is any pixel whose lower 24 bits differ from white, so the area has to be white before the
  // drawing under test. Right and Bottom are excluded, and an empty rectangle has no ink.
  static bool AnyInkIn(TCanvas* C, const TRect& R) {
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X)
        if ((C->GetPixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  }
};

// --- drawing services ---

struct TServiceCall {
  const char* Name;
  std::function<void(TBasedxReportLink*, TCanvas*, const TRect&)> Call;
  bool Draws;  // while painting
};

// Each entry calls one service with arguments that leave visible marks. The sort mark appears
// twice because its last argument decides the outcome: order 0 must stay blank even on a page,
// order 1 must draw.
std::vector<TServiceCall> ServiceCalls() {
  return {
      {"FillEllipse", [](auto L, auto C, auto& R) { L->FillEllipse(C, R, clBlack); }, true},
      {"FillRoundRect", [](auto L, auto C, auto& R) { L->FillRoundRect(C, R, 4, 4, clBlack); }, true},
      {"FillRectEx",
       [](auto L, auto C, auto& R) {
         L->FillRectEx(C, R, TdxPSSolidFillPattern::StaticClass(), clWhite, clBlack);
       },
       true},
      {"DrawRectangle",
       [](auto L, auto C, auto& R) {
         L->DrawRectangle(C, R, 2, clBlack, TdxPSSolidFillPattern::StaticClass(), clWhite, clBlack);
       },
       true},
      {"DrawCheckBox", [](auto L, auto C, auto& R) { L->DrawCheckBox(C, R, true, false, true, true); }, true},
      {"DrawText",
       [](auto L, auto C, auto& R) {
         // The font is a local of this call, gone when the lambda returns, so it serves this one
         // drawing only. The wide letters at size 14 make sure some pixels land in a small box.
         TFont F;
         F.SetName("Arial");
         F.SetSize(14);
         L->DrawText(C, R, "WWWW", &F, taLeft, taTop);
       },
       true},
      {"DrawSortMark order 0", [](auto L, auto C, auto& R) { L->DrawSortMark(C, R, true, 0); }, false},
      {"DrawSortMark ascending", [](auto L, auto C, auto& R) { L->DrawSortMark(C, R, true, 1); }, true},
  };
}

// Outside of a page's painting a service draws nothing; inside it (from
// the printer's custom-draw hook) it draws through the renderer, except a
// sort mark of order 0.
TEST_F(PartsTest, DrawingServicesDrawOnlyWhileAPagePaints) {
  TdxRichEditReportLink* L = BuiltRichLink(3);
  ASSERT_GT(L->GetPageCount(), 0);
  const TRect Box{40, 40, 80, 80};
  for (const TServiceCall& S : ServiceCalls()) {
    SCOPED_TRACE(S.Name);
    TBitmap Outside;
    Outside.SetSize(120, 120);
    // The bitmap is painted white first, so a single pixel touched by the service would count as
    // ink.
    Outside.Canvas()->Brush()->SetColor(clWhite);
    Outside.Canvas()->FillRect({0, 0, 120, 120});
    // No page is being painted at this point, so the same call that draws from the hook below has
    // to leave the canvas blank.
    S.Call(L, Outside.Canvas(), Box);
    EXPECT_FALSE(AnyInkIn(Outside.Canvas(), {0, 0, 120, 120}));

    // The box lies in the bottom margin of the page, where the page has no
    // text of its own; the hook gets the paper's rectangle in the page's
    // logical units.
    struct THook : TObject {
      THook(const TServiceCall* AS) : S(AS) {}
      // The hook is a local class and cannot capture the loop variable, so it carries a pointer to
      // the case it runs.
      const TServiceCall* S;
      // Box stays empty until the hook runs. For a service that draws, the check after the
      // painting therefore also proves that the hook was called.
      TRect Box{};
      void Draw(TObject*, TBasedxReportLink* AL, TCanvas* AC, Integer, const TRect& APaper, Integer, Integer) {
        const Integer W = APaper.Right - APaper.Left, H = APaper.Bottom - APaper.Top;
        // The rectangle is given in shares of the paper, 40 to 45 percent across and 94 to 97
        // percent down, so it works whatever logical units the page uses.
        const TRect R{W * 40 / 100, H * 94 / 100, W * 45 / 100, H * 97 / 100};
        S->Call(AL, AC, R);
        // The same shares in pixels of the 850 by 1100 bitmap: left 340, top 1034, right 382,
        // bottom 1067. These numbers must change together with the ones for R and with the
        // bitmap's size, or the check looks at the wrong place.
        Box = {850 * 40 / 100, 1100 * 94 / 100, 850 * 45 / 100, 1100 * 97 / 100};
      }
    } Hook(&S);
    TBitmap Page;
    Page.SetSize(850, 1100);
    // The event points at Hook, which lives for one turn of the loop, so it is cleared again right
    // after the painting and before Hook goes out of scope.
    Printer->OnCustomDrawPage = TdxCustomDrawPageEvent(&Hook, &THook::Draw);
    Printer->PaintPage(Page.Canvas(), 0, {0, 0, 850, 1100}, {0, 0, 850, 1100});
    Printer->OnCustomDrawPage = nullptr;
    EXPECT_EQ(AnyInkIn(Page.Canvas(), Hook.Box), S.Draws);
  }
}

// A thumbnail shows the page's number in the thumbnails' font (blue by
// default), centred; switched off, the page alone.
TEST_F(PartsTest, ThumbnailsShowTheirPageNumbers) {
  TdxRichEditReportLink* L = BuiltRichLink(120);
  ASSERT_GE(L->GetPageCount(), 2);
  // Counts clearly blue pixels: blue above 160 with red and green both below 100. White paper
  // fails on red and green, black or grey text on blue or on the other two, so only the page
  // number can add to the count.
  auto Blue = [](TCanvas* C, const TRect& R) {
    int N = 0;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X) {
        const TColor P = C->GetPixel(X, Y);
        if (GetBValue(P) > 160 && GetRValue(P) < 100 && GetGValue(P) < 100) ++N;
      }
    return N;
  };
  const TRect Page{0, 0, 170, 220};
  // A box of 70 by 80 pixels around the middle of the thumbnail, (85, 110), where a centred number
  // must lie.
  const TRect Middle{50, 70, 120, 150};
  TBitmap On, Off;
  for (TBitmap* B : {&On, &Off}) {
    B->SetSize(170, 220);
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(Page);
  }
  // Page indexes start at 0, so index 1 is the second page, which the ASSERT above guarantees to
  // exist.
  Printer->PaintThumbnailPage(On.Canvas(), 1, Page, Page);
  // The option is the only thing that changes between the two paintings, so any blue that
  // disappears was the number.
  Printer->GetPreviewOptions()->GetThumbnailsOptions()->SetShowPageNumbers(false);
  Printer->PaintThumbnailPage(Off.Canvas(), 1, Page, Page);
  EXPECT_GT(Blue(On.Canvas(), Middle), 50);
  // The whole thumbnail is searched here, not just the middle. That shows the page's own text has
  // no blue, so the blue counted in the other bitmap can only be the number.
  EXPECT_EQ(Blue(Off.Canvas(), Page), 0);
  // The picture is written for a person to look at and only when the variable is set; the test's
  // result does not depend on it.
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) {
    TFileStream Out(AnsiString(Shots) + "/thumbnail-page2.png", fmCreate);
    // One row buffer serves the whole picture: the callback refills it for each Y and returns a
    // pointer to it. It is declared outside the lambda so that the pointer stays valid after the
    // callback returns.
    std::vector<std::uint32_t> Row(170);
    WritePngRgb(&Out, 170, 220, [&](int Y) {
      for (int X = 0; X < 170; ++X) {
        const TColor C = On.Canvas()->GetPixel(X, Y);
        // A TColor keeps red in its lowest byte, while the row wants red in bits 16 to 23, so the
        // channels are taken apart and put together in the other order.
        Row[std::size_t(X)] = (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
      }
      return Row.data();
    });
  }
}

// --- form descriptions ---

template <class T>
void RoundTrip(T* ASource, T* ATarget) {
  // The target must already exist and be of the source's class: the reader fills the given root
  // and creates only the components below it.
  TMemoryStream M;
  {
    // The writer ends with its block, before the stream is rewound and read, so whatever it still
    // does on destruction is done by then.
    TWriter W(&M);
    W.WriteRootComponent(ASource);
  }
  // Writing leaves the position at the end of the stream; without the rewind the reader would find
  // nothing.
  M.SetPosition(0);
  TReader R(&M);
  R.ReadRootComponent(ATarget);
}

// ARoot's form description as text, with plain line ends.
AnsiString WriteDescription(TComponent* ARoot) {
  TMemoryStream Written;
  {
    TWriter W(&Written);
    W.WriteRootComponent(ARoot);
  }
  Written.SetPosition(0);
  TStringStream Out("");
  ObjectBinaryToText(&Written, &Out);
  AnsiString Text = Out.DataString();
  // The expected texts are string literals whose lines end in a bare line feed, so carriage
  // returns have to go before the two are compared.
  std::erase(Text, '\r');
  return Text;
}

// Reads a form description written as text into ATarget.
void ReadDescription(const std::string& AText, TComponent* ATarget) {
  TStringStream In(AText);
  TMemoryStream Binary;
  // The reader understands only the binary form, so the text is converted first and the result
  // rewound.
  ObjectTextToBinary(&In, &Binary);
  Binary.SetPosition(0);
  TReader(&Binary).ReadRootComponent(ATarget);
}

TEST_F(PartsTest, PreviewOptionsKeepTheirAssignedFlagsThroughAFormDescription) {
  TdxPreviewOptions* O = Printer->GetPreviewOptions();
  // An empty caption is still an assigned one. The copy must report it as assigned and give back
  // the empty text, not the default "Print Preview" that an unassigned caption shows.
  O->SetCaption("");
  // Only the width is set, yet that marks the bounds as a whole as assigned. The complete
  // rectangle is noted below so that the sides nobody set are compared as well.
  O->SetWidth(800);
  O->SetVisibleOptions({pvoPrint});
  O->SavePosition = false;
  O->GetThumbnailsOptions()->SetShowPageNumbers(false);
  const TRect Bounds = O->GetBoundsRect();
  Printer->SetDateFormat(1);

  auto Copy = std::make_unique<TdxComponentPrinter>(nullptr);
  RoundTrip<TComponent>(Printer, Copy.get());
  TdxPreviewOptions* C = Copy->GetPreviewOptions();
  EXPECT_TRUE(C->IsCaptionAssigned());
  EXPECT_EQ(C->GetCaption(), "");
  EXPECT_TRUE(C->IsBoundsAssigned());
  EXPECT_EQ(C->GetBoundsRect(), Bounds);
  EXPECT_EQ(C->GetWidth(), 800);
  EXPECT_EQ(C->GetVisibleOptions(), TdxPreviewVisibleOptions{pvoPrint});
  EXPECT_FALSE(C->SavePosition);
  EXPECT_FALSE(C->GetThumbnailsOptions()->GetShowPageNumbers());
  // No icon was ever set, so the flag must not appear merely because other options were stored.
  EXPECT_FALSE(C->IsIconAssigned());
  EXPECT_EQ(Copy->GetDateFormat(), 1);

  // Unassigned options stay unassigned: their defaults follow the system.
  auto Fresh = std::make_unique<TdxComponentPrinter>(nullptr);
  auto Again = std::make_unique<TdxComponentPrinter>(nullptr);
  RoundTrip<TComponent>(Fresh.get(), Again.get());
  EXPECT_FALSE(Again->GetPreviewOptions()->IsCaptionAssigned());
  EXPECT_FALSE(Again->GetPreviewOptions()->IsBoundsAssigned());
  EXPECT_EQ(Again->GetPreviewOptions()->GetCaption(), "Print Preview");
}

TEST_F(PartsTest, TitleAndDocumentKeepTheirAssignedFlagsThroughAFormDescription) {
  auto* L = dynamic_cast<TdxRichEditReportLink*>(Printer->CreateLink(TdxRichEditReportLink::StaticClass(), nullptr,
                                                                     nullptr));
  // CreateLink hands the link over to the caller here, and this pointer frees it at the end of the
  // test, while the printer still exists.
  std::unique_ptr<TdxRichEditReportLink> Own(L);
  TdxReportTitle* T = L->GetReportTitle();
  T->SetText("Quarterly");
  T->SetMode(tmOnFirstPage);
  T->GetFont()->SetSize(20);
  T->SetTextAlignX(taRight);
  T->SetTransparent(false);
  TdxPSReportDocument* D = L->GetReportDocument();
  D->SetCaption("");
  D->SetCreator("Someone");
  // The description passes through "x" on its way to empty, so it really changes and ends up
  // assigned but empty. That state has to survive the trip, just like the caption that is set to
  // empty directly.
  D->SetDescription("x");
  D->SetDescription("");
  L->SetOnlySelected(true);

  std::unique_ptr<TdxRichEditReportLink> Copy(new TdxRichEditReportLink(nullptr));
  RoundTrip<TComponent>(L, Copy.get());
  TdxReportTitle* CT = Copy->GetReportTitle();
  EXPECT_EQ(CT->GetText(), "Quarterly");
  EXPECT_EQ(CT->GetMode(), tmOnFirstPage);
  EXPECT_EQ(CT->GetFont()->GetSize(), 20);
  // Bold is never set in this test, only the size is. It belongs to the title's font from the
  // start and must not be lost when the changed font is stored.
  EXPECT_TRUE(CT->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(CT->GetTextAlignX(), taRight);
  EXPECT_FALSE(CT->GetTransparent());
  TdxPSReportDocument* CD = Copy->GetReportDocument();
  EXPECT_TRUE(CD->IsCaptionAssigned());
  EXPECT_EQ(CD->GetCaption(), "");
  EXPECT_TRUE(CD->IsCreatorAssigned());
  EXPECT_EQ(CD->GetCreator(), "Someone");
  EXPECT_TRUE(CD->IsDescriptionAssigned());
  EXPECT_EQ(CD->GetDescription(), "");
  EXPECT_TRUE(Copy->GetOnlySelected());
}

// A form with a printer and its link: the link is written as the
// printer's child and joins the printer again when the form is read.
TEST_F(PartsTest, ALinkTravelsAsItsPrintersChildInAFormDescription) {
  // The names matter: the copy is searched by name, and the link's reference to the rich edit
  // travels as a name and is resolved again in the new form.
  Form->SetName("LinkForm");
  Rich->SetName("Rich");
  Printer->SetName("Printer");
  TdxRichEditReportLink* L = AddRichLink();
  L->SetName("RichLink");
  L->GetReportTitle()->SetText("Kept title");
  L->SetShowPageFooter(false);
  Printer->GetPreviewOptions()->SetCaption("My preview");

  // The reader creates child controls by class name, so TRichEdit has to be registered while it
  // reads. It is taken out again only if this test put it in, which leaves the registry as it was
  // found.
  const bool Register = !GetClass("TRichEdit");
  if (Register) RegisterClass(TRichEdit::StaticClass());
  auto Copy = std::make_unique<TForm>(nullptr);
  RoundTrip<TComponent>(Form.get(), Copy.get());
  // This comes right after the reading and before the ASSERTs, since a failing ASSERT leaves the
  // test at once and would skip it.
  if (Register) UnRegisterClass(TRichEdit::StaticClass());
  auto* P = dynamic_cast<TdxComponentPrinter*>(Copy->FindComponent("Printer"));
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->LinkCount(), 1);
  auto* CL = dynamic_cast<TdxRichEditReportLink*>(P->Links(0));
  ASSERT_NE(CL, nullptr);
  EXPECT_EQ(P->GetCurrentLink(), CL);
  // The reference must lead to the rich edit of the copied form, not to the one the original link
  // prints.
  EXPECT_EQ(CL->GetComponent(), Copy->FindComponent("Rich"));
  EXPECT_EQ(CL->GetReportTitle()->GetText(), "Kept title");
  EXPECT_FALSE(CL->GetShowPageFooter());
  EXPECT_EQ(P->GetPreviewOptions()->GetCaption(), "My preview");
}

// A description that names the link's published settings, those kept in
// its document and title among them, loads and comes back the same.
TEST_F(PartsTest, ALinksPublishedSettingsLoadFromADescriptionAndRoundTrip) {
  // Second stands after First in the text but asks for index 0, so the order of the links after
  // loading comes from the property and not from the position. First sets nothing and shows what a
  // link falls back to.
  const std::string Text = R"(object LinkForm: TForm
  object Printer: TdxComponentPrinter
    CustomizeDlgOptions = []
    DateFormat = 1
    object First: TdxRichEditReportLink
    end
    object Second: TdxRichEditReportLink
      AssignedFormatValues = [fvDate, fvTime]
      BuiltInReportLink = True
      Caption = 'Quarter'
      DateFormat = 0
      DateTime = 45000.5
      Description = 'Figures of the quarter'
      Index = 0
      IsCurrentLink = True
      ReportTitleMode = tmOnFirstPage
      ReportTitleText = 'Title of the report'
      ShowDesigner = True
      TimeFormat = 1
    end
  end
end
)";
  auto Loaded = std::make_unique<TForm>(nullptr);
  ReadDescription(Text, Loaded.get());

  // The same checks run on the form read from the text and on the copy written from it, so a
  // setting that loads but is not stored fails in the second round only. SCOPED_TRACE tells the
  // two apart.
  auto Check = [](TForm* F, const char* What) {
    SCOPED_TRACE(What);
    auto* P = dynamic_cast<TdxComponentPrinter*>(F->FindComponent("Printer"));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->CustomizeDlgOptions, TdxCPCustomizeDlgOptions{});
    ASSERT_EQ(P->LinkCount(), 2);
    TBasedxReportLink* L = P->Links(0);
    EXPECT_EQ(L->GetName(), "Second") << "Index 0 puts it first";
    EXPECT_EQ(L->GetIndex(), 0);
    EXPECT_EQ(P->Links(1)->GetIndex(), 1);
    EXPECT_TRUE(L->GetIsCurrentLink());
    EXPECT_EQ(P->GetCurrentLink(), L);
    EXPECT_EQ(L->GetCaption(), "Quarter");
    EXPECT_TRUE(L->GetReportDocument()->IsCaptionAssigned());
    EXPECT_DOUBLE_EQ(L->GetDateTime(), 45000.5);
    EXPECT_EQ(L->GetDescription(), "Figures of the quarter");
    EXPECT_EQ(L->GetReportTitleMode(), tmOnFirstPage);
    EXPECT_EQ(L->GetReportTitle()->GetText(), "Title of the report");
    EXPECT_TRUE(L->GetShowDesigner());
    EXPECT_TRUE(L->GetBuiltInReportLink());
    EXPECT_FALSE(P->Links(1)->GetBuiltInReportLink()) << "made at run time";
    // The link's own date format 0 is kept although the printer's is 1.
    EXPECT_EQ(L->GetAssignedFormatValues(), (TdxAssignedFormatValues{fvDate, fvTime}));
    EXPECT_EQ(L->GetDateFormat(), 0);
    EXPECT_EQ(L->GetTimeFormat(), 1);
    TBasedxReportLink* Other = P->Links(1);
    // The first link in the text names no formats, so its set is empty and its date format is
    // whatever the printer has, here 1.
    EXPECT_EQ(Other->GetAssignedFormatValues(), TdxAssignedFormatValues{});
    EXPECT_EQ(Other->GetDateFormat(), 1) << "the printer's";
    EXPECT_FALSE(Other->GetShowDesigner());
    EXPECT_EQ(Other->GetReportTitleMode(), tmOnEveryTopPage);
    EXPECT_FALSE(Other->GetReportDocument()->IsCaptionAssigned());
  };
  Check(Loaded.get(), "loaded");
  auto Copy = std::make_unique<TForm>(nullptr);
  RoundTrip<TComponent>(Loaded.get(), Copy.get());
  Check(Copy.get(), "written and read again");

  // At run time a format equal to the printer's is not kept as the
  // link's own: its page number format is the printer's, its date format
  // (0) is not (1).
  auto* P = dynamic_cast<TdxComponentPrinter*>(Copy->FindComponent("Printer"));
  TBasedxReportLink* Other = P->Links(1);
  // The link had no formats of its own before this. Of the two asked for, the page number is
  // dropped for being the printer's, and the date stays with the value 0 the link kept underneath.
  Other->SetAssignedFormatValues({fvDate, fvPageNumber});
  EXPECT_EQ(Other->GetAssignedFormatValues(), TdxAssignedFormatValues{fvDate});
  EXPECT_EQ(Other->GetDateFormat(), 0);
  // Setting the printer's own value, 1, takes the date out of the set again, so from here on the
  // link follows the printer.
  Other->SetDateFormat(1);
  EXPECT_EQ(Other->GetAssignedFormatValues(), TdxAssignedFormatValues{});
  // Index writes are clamped to the list.
  Other->SetIndex(-4);
  EXPECT_EQ(P->Links(0), Other);
  Other->SetIndex(9);
  EXPECT_EQ(P->Links(1), Other);
}

// A description that gives every stored setting of a printer, its link
// and the link's title, document and page a value of its own reads in and
// is written out again word for word: nothing is dropped, defaulted or
// reordered on the way. ShrinkToPageWidth is left out because it sets the
// fit-to-pages counts back to one.
TEST_F(PartsTest, EveryStoredSettingOfPrinterAndLinkWritesBackAsItWasRead) {
  // The text must match the writer's output to the letter, including the order of the properties
  // and the indentation. A property newly stored by any of these classes has to be added here at
  // the place where the writer puts it. The link's time format equals the printer's, 1, and still
  // stays in AssignedFormatValues: equal formats are dropped when set at run time, not when
  // loaded.
  const std::string Text = R"(object LinkForm: TForm
  Left = 0
  Top = 0
  Width = 0
  Height = 0
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  object Printer: TdxComponentPrinter
    AutoUpdateDateTime = False
    BeepAfterLongOperations = False
    CurrentLink = Link
    CustomizeDlgOptions = []
    DateFormat = 2
    LongOperationTime = 750
    Options = [cpoAutoRebuildBeforePrint, cpoShowHourGlass]
    OverWriteExistingFiles = True
    PageNumberFormat = pnfUpperRoman
    PreviewOptions.EnableOptions = [peoPrint]
    PreviewOptions.Caption = 'Proofs'
    PreviewOptions.HelpContext = 17
    PreviewOptions.SavePosition = False
    PreviewOptions.SaveZoomPosition = False
    PreviewOptions.ShowExplorer = True
    PreviewOptions.ThumbnailsOptions.ShowPageNumbers = False
    PreviewOptions.VisibleOptions = [pvoPrint, pvoPageMargins]
    PreviewOptions.WindowState = wsMaximized
    PrintTitle = 'Proof run'
    TimeFormat = 1
    Version = 3
    object Link: TdxRichEditReportLink
      AssignedFormatValues = [fvDate, fvTime, fvPageNumber]
      Color = clYellow
      DateFormat = 1
      DesignerCaption = 'Shape the report'
      DesignerHelpContext = 42
      HideEmptyPages = True
      PageNumberFormat = pnfChars
      PrinterPage.AutoSwapMargins = False
      PrinterPage.CenterOnPageH = True
      PrinterPage.CenterOnPageV = True
      PrinterPage.DMPaper = 9
      PrinterPage.FitToPagesByTall = 2
      PrinterPage.FitToPagesByWide = 3
      PrinterPage.Footer = 9000
      PrinterPage.GrayShading = True
      PrinterPage.Header = 8000
      PrinterPage.Margins.Left = 21000
      PrinterPage.Margins.Top = 22000
      PrinterPage.Margins.Right = 23000
      PrinterPage.Margins.Bottom = 24000
      PrinterPage.MeasurementUnits = muMillimeters
      PrinterPage.MinMargins.Left = 1000
      PrinterPage.MinMargins.Top = 2000
      PrinterPage.MinMargins.Right = 3000
      PrinterPage.MinMargins.Bottom = 4000
      PrinterPage.Orientation = poLandscape
      PrinterPage.PageFooter.CenterTextAlignY = taBottom
      PrinterPage.PageFooter.CenterTitle.Strings = (
        'Foot centre')
      PrinterPage.PageHeader.LeftTextAlignY = taTop
      PrinterPage.PageHeader.LeftTitle.Strings = (
        'Head left')
      PrinterPage.PageHeader.RightTextAlignY = taDistributeY
      PrinterPage.PageHeader.RightTitle.Strings = (
        'Head right')
      PrinterPage.PageOrder = poDownThenOver
      PrinterPage.PageSize.X = 210000
      PrinterPage.PageSize.Y = 297000
      PrinterPage.PaperSource = 4
      PrinterPage.ReverseTitlesOnEvenPages = True
      PrinterPage.ScaleFactor = 80
      PrinterPage.ScaleMode = smFit
      PrinterPage._dxMeasurementUnits_ = 2
      PrinterPage._dxLastMU_ = 2
      ReportDocument.Caption = 'Quarter'
      ReportDocument.CreationDate = 45000.5
      ReportDocument.Creator = 'Someone'
      ReportDocument.Description = 'Figures of the quarter'
      ReportTitle.AdjustOnReportScale = True
      ReportTitle.Color = clAqua
      ReportTitle.Mode = tmOnFirstPage
      ReportTitle.Text = 'Title of the report'
      ReportTitle.TextAlignX = taRight
      ReportTitle.TextAlignY = taBottom
      ReportTitle.Transparent = False
      ShowDesigner = True
      ShowPageFooter = False
      ShowPageHeader = False
      StartPageIndex = 5
      StorageName = 'quarter.rps'
      TimeFormat = 1
      OnlySelected = True
      BuiltInReportLink = True
    end
  end
end
)";
  auto Loaded = std::make_unique<TForm>(nullptr);
  ReadDescription(Text, Loaded.get());

  // One comparison of the whole text covers every setting, and a difference shows up as the lines
  // that changed.
  EXPECT_EQ(WriteDescription(Loaded.get()), Text);
}

// A form whose methods handle printer and link events named in its
// description.
class TPrintHandlerForm : public TForm {
  SX_CLASS(TPrintHandlerForm, TForm)
public:
  explicit TPrintHandlerForm(TComponent* AOwner) : TForm(AOwner) {}
  // An event line in a description holds just a method name. The names listed here are what such
  // lines are matched with on reading, and what is written back for a bound event.
  static void Published(TPublished<TPrintHandlerForm>& P) {
    P.Method("LinkAdded", &TPrintHandlerForm::LinkAdded);
    P.Method("CurrentLinkChanged", &TPrintHandlerForm::CurrentLinkChanged);
    P.Method("TitleMeasured", &TPrintHandlerForm::TitleMeasured);
    P.Method("LinkDeleted", &TPrintHandlerForm::LinkDeleted);
  }
  void LinkAdded(TObject*, TBasedxReportLink*) { ++Added; }
  // Live separates events that arrive while the form is whole from those that arrive during its
  // destruction, which count as Late.
  void CurrentLinkChanged(TObject*) { Live ? ++Changed : ++Late; }
  // Any value the caller would not have by itself will do; 77 shows that the call reached this
  // form and that the height travels back by reference.
  void TitleMeasured(TObject*, Integer& AHeight) { AHeight = 77; }
  void LinkDeleted(TObject*, TBasedxReportLink*) { Live ? ++Deleted : ++Late; }
  int Added = 0, Changed = 0, Deleted = 0;
  // Events reaching the form after its own part is gone.
  static inline int Late = 0;
  ~TPrintHandlerForm() override {
    Changed = Deleted = 0;
    Live = false;
  }
  bool Live = true;
};

TEST_F(PartsTest, PrinterAndLinkEventsBindToTheFormsHandlersThroughADescription) {
  const std::string Text = R"(object HandlerForm: TPrintHandlerForm
  object Printer: TdxComponentPrinter
    OnAddReportLink = LinkAdded
    OnChangeCurrentLink = CurrentLinkChanged
    OnDeleteReportLink = LinkDeleted
    object Link: TdxRichEditReportLink
      OnMeasureReportLinkTitle = TitleMeasured
    end
  end
end
)";
  auto Loaded = std::make_unique<TPrintHandlerForm>(nullptr);
  ReadDescription(Text, Loaded.get());

  auto* P = dynamic_cast<TdxComponentPrinter*>(Loaded->FindComponent("Printer"));
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->LinkCount(), 1);
  ASSERT_TRUE(P->Links(0)->OnMeasureReportLinkTitle);
  Integer Height = 0;
  // The event is fired by hand, so binding is tested without building a report.
  P->Links(0)->OnMeasureReportLinkTitle(P->Links(0), Height);
  EXPECT_EQ(Height, 77);
  std::unique_ptr<TBasedxReportLink> Added(P->CreateLink(TdxRichEditReportLink::StaticClass(), nullptr, nullptr));
  // Exactly one: creating a link in code raises the event, while the link read from the
  // description has not been counted.
  EXPECT_EQ(Loaded->Added, 1);
  P->SetCurrentLink(Added.get());
  // At least one, because the test leaves open whether other steps have also changed the current
  // link.
  EXPECT_GE(Loaded->Changed, 1);
  // Destroying the link is enough to raise the delete event; nobody has to remove it from the
  // printer first.
  Added.reset();
  EXPECT_EQ(Loaded->Deleted, 1);

  const AnsiString Back = WriteDescription(Loaded.get());
  for (const char* Line : {"OnAddReportLink = LinkAdded", "OnChangeCurrentLink = CurrentLinkChanged",
                           "OnMeasureReportLinkTitle = TitleMeasured"})
    EXPECT_NE(Back.find(Line), std::string::npos) << Line;

  // The form's link goes before its printer while the form is destroyed:
  // the printer, going too, tells the half-destroyed form nothing.
  P->SetCurrentLink(P->Links(0));
  Loaded.reset();
  // Late is static, so it can still be read now that the form is gone.
  EXPECT_EQ(TPrintHandlerForm::Late, 0);
}

// --- dialogs through their registrations ---

struct TPageSetupDouble {
  // The registration takes a plain function, so the answers and the records of the dialog are
  // static. They keep their values from test to test, and each test has to set the ones it relies
  // on.
  static inline bool Result = true;
  static inline bool ClickPreview = false;
  static inline int Calls = 0;
  static inline bool ShownFlag = false;
  static inline TCustomdxComponentPrinter* Printer = nullptr;
  static inline bool PreviewButton = false;
  static bool Run(TBasedxPrintStyle* AStyle, Integer, bool AShowPreview, bool, bool& APreview, bool& APrint) {
    ++Calls;
    // The flag is read while the dialog runs, the only time it should be set; the tests check
    // after the call that it is down again.
    ShownFlag = Printer && Printer->IsPageSetupShown();
    PreviewButton = AShowPreview;
    // The dialog always turns the page to landscape, whatever it answers. A link that is landscape
    // afterwards has taken the page over, and one still in portrait has ignored it, as it must on
    // cancel.
    AStyle->GetPrinterPage()->SetOrientation(poLandscape);
    APreview = ClickPreview;
    APrint = false;
    return Result;
  }
};

TEST_F(PartsTest, PageSetupRunsTheRegisteredDialogOnAStyleAndTakesItsPageOnOk) {
  TdxRichEditReportLink* L = BuiltRichLink(5);
  RegisterPageSetupDialogProc(&TPageSetupDouble::Run);
  TPageSetupDouble::Printer = Printer;
  struct TRec : TObject {
    std::vector<bool> Done;
    void On(TObject*, TBasedxReportLink*, bool ADone) { Done.push_back(ADone); }
  } Rec;
  Printer->OnPageSetup = TEvent<void(TObject*, TBasedxReportLink*, bool)>(&Rec, &TRec::On);

  struct Case {
    bool Ok, Preview;
    TdxPrinterOrientation Expected;
    int Previews;
  } Cases[] = {{false, false, poPortrait, 0}, {true, false, poLandscape, 0}, {true, true, poLandscape, 1}};
  for (const Case& C : Cases) {
    // Every case starts from portrait, so the orientation of an earlier case cannot pass for a
    // result.
    L->GetPrinterPage()->SetOrientation(poPortrait);
    TPageSetupDouble::Result = C.Ok;
    TPageSetupDouble::ClickPreview = C.Preview;
    const int Before = TTestPreviewWindow::Shown;
    EXPECT_EQ(Printer->PageSetup(), C.Ok);
    EXPECT_TRUE(TPageSetupDouble::ShownFlag);
    EXPECT_TRUE(TPageSetupDouble::PreviewButton);
    EXPECT_FALSE(Printer->IsPageSetupShown());
    EXPECT_EQ(L->GetPrinterPage()->GetOrientation(), C.Expected);
    EXPECT_EQ(TTestPreviewWindow::Shown - Before, C.Previews);
  }
  // The event fires once per run, for the cancelled one too, and carries the dialog's answer.
  EXPECT_EQ(Rec.Done, (std::vector<bool>{false, true, true}));
  RegisterPageSetupDialogProc(nullptr);
  // Without a registered dialog nothing is asked and nothing changes.
  TPageSetupDouble::Calls = 0;
  EXPECT_FALSE(Printer->PageSetup());
  EXPECT_EQ(TPageSetupDouble::Calls, 0);
}

// Stands in for the dialog that defines print styles. It always answers OK and never asks to
// print, and it looks at Printer without a check, so the tests set that pointer before the dialog
// can run.
struct TDefineStylesDouble {
  static inline bool ClickPreview = false;
  static inline bool ShownFlag = false;
  static inline TCustomdxComponentPrinter* Printer = nullptr;
  static bool Run(TdxPrintStyleManager*, const AnsiString&, bool& APreview, bool& APrint) {
    ShownFlag = Printer->IsDefineStylesShown();
    APreview = ClickPreview;
    APrint = false;
    return true;
  }
};

// The page-setup menu lists the styles, a click makes one current and
// runs page setup; a cancelled setup brings the previous style back.
TEST_F(PartsTest, PageSetupMenuAndDefineStylesGoThroughTheStyleManager) {
  TdxRichEditReportLink* L = BuiltRichLink(5);
  auto* M = new TdxPrintStyleManager(Form.get());
  TBasedxPrintStyle* First = M->AddStyle(TdxPSPrintStyle::StaticClass());
  TBasedxPrintStyle* Second = M->AddStyle(TdxPSPrintStyle::StaticClass());
  M->SetCurrentStyle(First);
  L->SetStyleManager(M);
  RegisterPageSetupDialogProc(&TPageSetupDouble::Run);
  TPageSetupDouble::Printer = Printer;
  TPageSetupDouble::ClickPreview = false;
  TMenuItem Root(nullptr);
  // A class-library menu is filled by the standard builder; the preview
  // window's bar builders, registered at start-up, step aside meanwhile.
  TdxPSPageSetupMenuBuilderFactory* Builders = PSPageSetupMenuBuilderFactory();
  std::vector<TClass> Aside;
  // Builders are taken off until the standard one is the actual one. The limit of 8 ends the loop
  // even if the standard builder never comes up.
  while (Builders->GetActualBuilderClass() != TdxStandardPSPageSetupMenuBuilder::StaticClass() && Aside.size() < 8) {
    Aside.push_back(Builders->GetActualBuilderClass());
    Builders->UnregisterBuilder(Aside.back());
  }
  L->BuildPageSetupMenu(&Root, nullptr, true);
  // The builders go back in reverse order, the last one removed first. With B registered over A,
  // Aside holds B, A; putting back A and then B leaves B on top as before.
  for (auto It = Aside.rbegin(); It != Aside.rend(); ++It) Builders->RegisterBuilder(*It);
  ASSERT_GE(Root.Count(), 3);  // two styles, then the define item
  // The first click is cancelled. Item 1 is the second style, which becomes current for the setup
  // and must give way to the first again when the dialog says no.
  TPageSetupDouble::Result = false;
  Root.Items(1)->Click();
  EXPECT_EQ(M->GetCurrentStyle(), First);
  TPageSetupDouble::Result = true;
  Root.Items(1)->Click();
  EXPECT_EQ(M->GetCurrentStyle(), Second);
  RegisterPageSetupDialogProc(nullptr);

  RegisterDefinePrintStylesDialogProc(&TDefineStylesDouble::Run);
  TDefineStylesDouble::Printer = Printer;
  TDefineStylesDouble::ClickPreview = true;
  const int Before = TTestPreviewWindow::Shown;
  L->DefinePrintStyles();
  EXPECT_TRUE(TDefineStylesDouble::ShownFlag);
  EXPECT_FALSE(Printer->IsDefineStylesShown());
  EXPECT_EQ(TTestPreviewWindow::Shown - Before, 1);
  RegisterDefinePrintStylesDialogProc(nullptr);
  // The link lets go of the manager, which belongs to the form, before the fixture is taken down.
  L->SetStyleManager(nullptr);
}

// The style manager's news reach the links and the printer through the
// event system: a page change of the current style repaginates the current
// link; an AutoText entry of the link's own manager goes into its header,
// another manager's does not.
TEST_F(PartsTest, StyleManagerNewsReachTheLinkAndThePrinter) {
  TdxRichEditReportLink* L = BuiltRichLink(200);
  auto* M = new TdxPrintStyleManager(Form.get());
  TBasedxPrintStyle* Style = M->AddStyle(TdxPSPrintStyle::StaticClass());
  M->SetCurrentStyle(Style);
  L->SetStyleManager(M);
  Printer->RebuildReport(L);
  const Integer Before = L->GetPageCount();
  TdxPrinterPage* Page = Style->GetPrinterPage();
  TRect Margins = Page->GetMargins();
  // The top margin grows by three times the sum of both margins, so equal margins of 10 and 10
  // give a top of 70. Far less text then fits on a page.
  Margins.Top += (Margins.Bottom + Margins.Top) * 3;
  Page->SetMargins(Margins);
  // Nobody rebuilds the report between the new margins and this line, so the higher page count
  // shows that the change in the style reached the link by itself.
  EXPECT_GT(L->GetPageCount(), Before);

  auto* Other = new TdxPrintStyleManager(Form.get());
  // The event from the unrelated manager goes first. If the link took entries from any manager,
  // "Elsewhere" would already be in the header when the loop below looks for it.
  TdxEvent* E = dxMakeEvent<TdxHFTextEntryChooseEvent>(Other, AnsiString("Elsewhere"));
  dxPSEventSystem()->Publish(E);
  E = dxMakeEvent<TdxHFTextEntryChooseEvent>(M, AnsiString("Chosen"));
  dxPSEventSystem()->Publish(E);
  // The entry is looked up in the page the link really uses, and it is added as a new last line of
  // the left title.
  TStrings* Left = L->GetRealPrinterPage()->GetPageHeader()->GetLeftTitle();
  ASSERT_GE(Left->GetCount(), 1);
  EXPECT_EQ(Left->GetStrings(Left->GetCount() - 1), "Chosen");
  for (Integer I = 0; I < Left->GetCount(); ++I) EXPECT_NE(Left->GetStrings(I), "Elsewhere");
  L->SetStyleManager(nullptr);
}

// The double fills in every field before it answers, so a cancelled run proves that the link
// discards a changed request and not just an untouched one.
struct TDt {
  static inline bool Ok = false;
  static bool Run(TdxPSDateTimeFormatsRequest& D) {
    EXPECT_NE(D.DateFormats, nullptr);
    EXPECT_TRUE(D.DefaultButtonVisible);
    D.DateFormatIndex = 2;
    D.TimeFormatIndex = 1;
    D.AutoUpdate = false;
    D.SetAsDefault = true;
    return Ok;
  }
};
// Always answers OK. StartIndex becomes the link's start page index and the format its page number
// format.
struct TPn {
  static bool Run(TdxPSPageNumberFormatRequest& D) {
    EXPECT_FALSE(D.ContinuousAllowed);
    D.PageNumberFormat = pnfRoman;
    D.StartIndex = 5;
    return true;
  }
};

TEST_F(PartsTest, FormatDialogsWriteBackOnlyOnOk) {
  TdxRichEditReportLink* L = BuiltRichLink(2);
  // Start-up registers the real dialog; without a registration nothing opens.
  auto OldDt = dxPSSetDateTimeFormatsDialog(nullptr);
  EXPECT_FALSE(L->ShowDateTimeFormatsDlg());
  dxPSSetDateTimeFormatsDialog(&TDt::Run);
  auto OldPn = dxPSSetPageNumberFormatDialog(&TPn::Run);
  EXPECT_FALSE(L->ShowDateTimeFormatsDlg());  // cancelled
  EXPECT_EQ(L->GetDateFormat(), 0);
  EXPECT_TRUE(Printer->AutoUpdateDateTime);
  TDt::Ok = true;
  EXPECT_TRUE(L->ShowDateTimeFormatsDlg());
  EXPECT_EQ(L->GetDateFormat(), 2);
  EXPECT_EQ(L->GetTimeFormat(), 1);
  // SetAsDefault makes the choice count for the printer as well as for the link.
  EXPECT_EQ(Printer->GetDateFormat(), 2);
  EXPECT_FALSE(Printer->AutoUpdateDateTime);
  EXPECT_TRUE(L->ShowPageNumberFormatDlg());
  EXPECT_EQ(L->GetPageNumberFormat(), pnfRoman);
  EXPECT_EQ(L->GetStartPageIndex(), 5);
  dxPSSetDateTimeFormatsDialog(OldDt);
  dxPSSetPageNumberFormatDialog(OldPn);
}

// A print dialog that records the record it is given, puts a file name at
// the top of its list, changes the device as its Properties would, and
// answers as told (with a preview asked for, so that nothing prints).
struct TPrintDialogDouble {
  static inline bool Ok = true;
  static inline bool Throw = false;
  static inline AnsiString NewFile;
  static inline short DeviceOrientation = 0;  // 0: left alone
  static inline short DeviceColor = 0;
  // A copy of the record as it came in. Its list pointer may be compared later but not followed,
  // because the printer frees the list once the dialog is done; the names are kept separately in
  // SeenFiles.
  static inline TdxPrintDlgData Seen;
  static inline std::vector<AnsiString> SeenFiles;
  static inline bool PageSetupDone = false;
  static inline bool RunPageSetup = false;
  static bool Run(TdxPrintDlgData& AData) {
    Seen = AData;
    SeenFiles.clear();
    if (AData.FileList)
      for (Integer I = 0; I < AData.FileList->GetCount(); ++I) SeenFiles.push_back(AData.FileList->GetStrings(I));
    if (RunPageSetup && AData.OnPageSetup.Assigned()) {
      // Done starts as true, so a false at the end must have been written by the handler.
      bool Done = true;
      AData.OnPageSetup(nullptr, Done, &AData.PreviewBtnClicked, nullptr);
      PageSetupDone = Done;
    }
    if (!NewFile.empty() && AData.FileList) AData.FileList->Insert(0, NewFile);
    // There may be no device mode, in which case the device settings are left alone.
    if (DEVMODEA* Dm = PrintDevice()->GetDeviceMode()) {
      if (DeviceOrientation) Dm->dmOrientation = DeviceOrientation;
      if (DeviceColor) Dm->dmColor = DeviceColor;
    }
    // The failure comes after the file list and the device have been changed, so a test can see
    // that these changes are dropped.
    if (Throw) throw Exception("the dialog failed");
    AData.PreviewBtnClicked = true;
    return Ok;
  }
};

struct TDlgDataRecorder : TObject {
  int Initialized = 0, Finalized = 0;
  bool FileListGoneAtFinalize = false;
  void Init(TObject*, TBasedxReportLink*, TdxPrintDlgData& AData) {
    ++Initialized;
    AData.Title = "Print the report";
  }
  void Fin(TObject*, TBasedxReportLink*, TdxPrintDlgData& AData) {
    ++Finalized;
    // The list has to be freed and its pointer cleared before the finalize event, so that a
    // handler cannot reach a dead list.
    FileListGoneAtFinalize = AData.FileList == nullptr;
  }
};

class PrintDlgDataTest : public PartsTest {
protected:
  void SetUp() override {
    PartsTest::SetUp();
    // The base set-up comes first because it provides the printer used below. All the statics of
    // the double are then reset, since a value left by one test would otherwise steer the next.
    Old = dxPSSetPrintDialog(&TPrintDialogDouble::Run);
    TPrintDialogDouble::Ok = true;
    TPrintDialogDouble::Throw = TPrintDialogDouble::RunPageSetup = false;
    TPrintDialogDouble::NewFile.clear();
    TPrintDialogDouble::DeviceOrientation = TPrintDialogDouble::DeviceColor = 0;
    Printer->OnInitializePrintDlgData = TdxPrintDlgDataEvent(&Rec, &TDlgDataRecorder::Init);
    Printer->OnFinalizePrintDlgData = TdxPrintDlgDataEvent(&Rec, &TDlgDataRecorder::Fin);
  }
  void TearDown() override {
    dxPSSetPrintDialog(Old);
    PartsTest::TearDown();
  }
  std::vector<AnsiString> PrinterFiles() { return Names(Printer->GetPrintDialogFiles()); }
  static std::vector<AnsiString> Names(TStrings* S) {
    std::vector<AnsiString> R;
    for (Integer I = 0; I < S->GetCount(); ++I) R.push_back(S->GetStrings(I));
    return R;
  }
  TdxPSShowPrintDialog Old = nullptr;
  // A member rather than a local, so the handlers bound in SetUp have a live receiver for the
  // whole test and during TearDown.
  TDlgDataRecorder Rec;
};

// The defaults the printer gives the dialog: its file names as a list of
// the record's own, the link's style manager, the page setup handler.
TEST_F(PrintDlgDataTest, TheDialogGetsThePrintersDefaults) {
  TdxRichEditReportLink* L = BuiltRichLink(5);
  auto* M = new TdxPrintStyleManager(Form.get());
  M->SetCurrentStyle(M->AddStyle(TdxPSPrintStyle::StaticClass()));
  L->SetStyleManager(M);
  Printer->GetPrintDialogFiles()->Add("/tmp/first.pdf");
  EXPECT_TRUE(Printer->Print(true));
  const TdxPrintDlgData& D = TPrintDialogDouble::Seen;
  EXPECT_EQ(TPrintDialogDouble::SeenFiles, std::vector<AnsiString>{"/tmp/first.pdf"});
  EXPECT_NE(D.FileList, Printer->GetPrintDialogFiles()) << "a copy, not the printer's own list";
  EXPECT_EQ(D.StyleManager, M);
  EXPECT_TRUE(D.OnPageSetup.Assigned());
  EXPECT_EQ(D.ButtonsVisible, 0x7F);
  EXPECT_EQ(D.OptionsVisible, 0x17);
  EXPECT_EQ(D.DialogData.MaxRange, L->GetPageCount());
  // The range offered is the whole report, for instance "1-3" for three pages.
  EXPECT_EQ(D.DialogData.Pages, "1-" + std::to_string(L->GetPageCount()));
  EXPECT_EQ(D.Title, "Print the report") << "the handler's change reaches the dialog";
  EXPECT_EQ(Rec.Initialized, 1);
  EXPECT_EQ(Rec.Finalized, 1);
  EXPECT_TRUE(Rec.FileListGoneAtFinalize);

  // A manager without styles has none to offer: the dialog keeps its Page
  // Setup button.
  L->SetStyleManager(new TdxPrintStyleManager(Form.get()));
  EXPECT_TRUE(Printer->Print(true));
  EXPECT_EQ(TPrintDialogDouble::Seen.StyleManager, nullptr);
  // The manager with a style comes back, and the designed printer below gets the same one. Its
  // missing style manager can then only be due to the design state.
  L->SetStyleManager(M);

  // A printer being designed offers no styles.
  class TDesignedPrinter : public TdxComponentPrinter {
  public:
    using TdxComponentPrinter::TdxComponentPrinter;
    // The state can only be set from inside the class, so a small subclass opens it up for the
    // test.
    void SetDesigning(bool Value) { SetState(csDesigning, Value); }
  };
  auto* Designed = new TDesignedPrinter(Form.get());
  TBasedxReportLink* DL = Designed->AddLink(Rich);
  DL->SetStyleManager(M);
  Designed->SetDesigning(true);
  EXPECT_TRUE(Designed->Print(true));
  EXPECT_EQ(TPrintDialogDouble::Seen.StyleManager, nullptr);
}

// The list the dialog edits becomes the printer's on OK only; the record
// the printer filled is freed on every way out, a caller's record never.
TEST_F(PrintDlgDataTest, FileNamesComeBackOnOkAndTheRecordIsAlwaysReleased) {
  BuiltRichLink(5);
  Printer->GetPrintDialogFiles()->Add("/tmp/first.pdf");
  struct TCase {
    const char* What;
    bool Ok, Throw;
    std::vector<AnsiString> Files;
  } Cases[] = {
      {"cancelled", false, false, {"/tmp/first.pdf"}},
      {"failed", true, true, {"/tmp/first.pdf"}},
      {"OK", true, false, {"/tmp/second.pdf", "/tmp/first.pdf"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Rec.Initialized = Rec.Finalized = 0;
    TPrintDialogDouble::Ok = C.Ok;
    TPrintDialogDouble::Throw = C.Throw;
    TPrintDialogDouble::NewFile = "/tmp/second.pdf";
    if (C.Throw)
      EXPECT_THROW(Printer->Print(true), Exception);
    else
      EXPECT_EQ(Printer->Print(true), C.Ok);
    EXPECT_EQ(PrinterFiles(), C.Files);
    EXPECT_EQ(Rec.Initialized, 1);
    // The record is finalized exactly once even when the exception passes through Print.
    EXPECT_EQ(Rec.Finalized, 1);
    EXPECT_FALSE(Printer->IsPrintDialogShown());
  }
  // The second print offers what the first remembered.
  TPrintDialogDouble::NewFile.clear();
  TPrintDialogDouble::Throw = false;
  Printer->Print(true);
  EXPECT_EQ(TPrintDialogDouble::SeenFiles, (std::vector<AnsiString>{"/tmp/second.pdf", "/tmp/first.pdf"}));

  // A caller's record keeps its own list and is not released.
  TStringList Mine;
  Mine.Add("/tmp/mine.pdf");
  // A record passed in by the caller is used as it is: neither event fires for it, and the
  // dialog's new name goes straight into the caller's list.
  TdxPrintDlgData Own;
  Own.FileList = &Mine;
  Rec.Initialized = Rec.Finalized = 0;
  TPrintDialogDouble::NewFile = "/tmp/third.pdf";
  Printer->Print(true, &Own);
  EXPECT_EQ(Rec.Initialized + Rec.Finalized, 0);
  EXPECT_EQ(Names(&Mine), (std::vector<AnsiString>{"/tmp/third.pdf", "/tmp/mine.pdf"}));
  // The printer's list is replaced by the caller's, not merged with it: "second" and "first" are
  // gone.
  EXPECT_EQ(PrinterFiles(), Names(&Mine)) << "what the dialog chose is remembered";
}

// After OK the link's page takes what the device holds; the device starts
// from the page, so a page nobody changed keeps its orientation.
TEST_F(PrintDlgDataTest, OnOkThePageTakesTheDevicesOrientationAndShading) {
  TdxRichEditReportLink* L = BuiltRichLink(5);
  IsPrinterAvailable(true);
  // A device value of 0 means that the dialog leaves that setting alone. The first row only holds
  // if the device was given the page's landscape before the dialog opened, and the last one
  // changes both settings and expects neither to arrive.
  struct TCase {
    const char* What;
    TdxPrinterOrientation Before;
    bool Ok;
    short DeviceOrientation, DeviceColor;
    TdxPrinterOrientation After;
    bool Gray;
  } Cases[] = {
      {"landscape left alone", poLandscape, true, 0, 0, poLandscape, false},
      {"turned to landscape", poPortrait, true, DMORIENT_LANDSCAPE, 0, poLandscape, false},
      {"monochrome", poPortrait, true, 0, DMCOLOR_MONOCHROME, poPortrait, true},
      {"cancelled", poPortrait, false, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME, poPortrait, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Both settings are reset on every turn, as a case that ended with OK leaves its results in
    // the page.
    L->GetPrinterPage()->SetOrientation(C.Before);
    L->GetPrinterPage()->GrayShading = false;
    TPrintDialogDouble::Ok = C.Ok;
    TPrintDialogDouble::DeviceOrientation = C.DeviceOrientation;
    TPrintDialogDouble::DeviceColor = C.DeviceColor;
    Printer->Print(true);
    EXPECT_EQ(L->GetPrinterPage()->GetOrientation(), C.After);
    EXPECT_EQ(L->GetPrinterPage()->GrayShading, C.Gray);
  }
}

// The dialog's Page Setup button runs the page setup of the current link
// with a preview button and no print button; a preview asked for there
// is written back and previews once the print dialog closes.
TEST_F(PrintDlgDataTest, ThePageSetupButtonRunsTheLinksPageSetup) {
  TdxRichEditReportLink* L = BuiltRichLink(5);
  RegisterPageSetupDialogProc(&TPageSetupDouble::Run);
  TPageSetupDouble::Printer = Printer;
  TPrintDialogDouble::RunPageSetup = true;
  struct TCase {
    bool Ok, Preview;
    TdxPrinterOrientation Orientation;
  } Cases[] = {{false, false, poPortrait}, {true, false, poLandscape}, {true, true, poLandscape}};
  for (const TCase& C : Cases) {
    // The trace number packs both flags into one: 0 for cancelled, 1 for OK, 3 for OK with a
    // preview.
    SCOPED_TRACE(C.Ok + 2 * C.Preview);
    L->GetPrinterPage()->SetOrientation(poPortrait);
    TPageSetupDouble::Calls = 0;
    TPageSetupDouble::Result = C.Ok;
    TPageSetupDouble::ClickPreview = C.Preview;
    // The print dialog itself is cancelled every time. The page setup made from inside it holds
    // all the same, so the orientation follows the inner dialog's answer alone.
    TPrintDialogDouble::Ok = false;
    Printer->Print(true);
    EXPECT_EQ(TPageSetupDouble::Calls, 1);
    EXPECT_TRUE(TPageSetupDouble::ShownFlag);
    EXPECT_TRUE(TPageSetupDouble::PreviewButton);
    EXPECT_EQ(TPrintDialogDouble::PageSetupDone, C.Ok);
    EXPECT_EQ(L->GetPrinterPage()->GetOrientation(), C.Orientation);
  }
  // Without a current link there is nothing to set up.
  bool Done = true, Preview = true;
  auto Alone = std::make_unique<TdxComponentPrinter>(nullptr);
  Alone->PrintDialogPageSetup(nullptr, Done, &Preview, nullptr);
  EXPECT_FALSE(Done);
  EXPECT_FALSE(Preview);
  RegisterPageSetupDialogProc(nullptr);
  // The flag is lowered and the page setup dialog removed, so neither reaches a later test.
  TPrintDialogDouble::RunPageSetup = false;
}

// --- pages as pictures ---

TEST_F(PartsTest, ExportPagesToGraphicsFollowsThePageListAndTheCallback) {
  TdxRichEditReportLink* L = BuiltRichLink(300);
  const Integer Pages = L->GetPageCount();
  ASSERT_GE(Pages, 3);
  struct TRec : TObject {
    std::vector<Integer> Seen, Progress;
    // Compared with the position in the page list, which starts at 0, so -1 never stops the
    // export.
    Integer StopAfter = -1;
    bool InkOnLast = false;
    TSize Size{};
    void OnProgress(TObject*, TBasedxReportLink*, Integer, Integer, Integer APageIndex, void*) {
      Progress.push_back(APageIndex);
    }
  } Rec;
  Printer->OnExportProgress = TdxExportProgressEvent(&Rec, &TRec::OnProgress);
  auto Callback = [&Rec](TObject*, TBasedxReportLink*, Integer AIndex, Integer APageIndex, TGraphic* P, void*,
                         bool& AContinue) {
    Rec.Seen.push_back(APageIndex);
    Rec.Size = {P->GetWidth(), P->GetHeight()};
    if (auto* B = dynamic_cast<TBitmap*>(P)) {
      bool Ink = false;
      // Every second pixel in each direction is enough to find text, and the search ends at the
      // first ink. The result is overwritten page by page and in the end speaks for the last one.
      for (Integer Y = 0; Y < B->GetHeight() && !Ink; Y += 2)
        for (Integer X = 0; X < B->GetWidth() && !Ink; X += 2) Ink = (B->Canvas()->GetPixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
      Rec.InkOnLast = Ink;
    }
    if (AIndex == Rec.StopAfter) AContinue = false;
  };
  // The single entry -1 stands for all pages of the report.
  Printer->ExportPagesToGraphics({-1}, TBitmap::StaticClass(), false, Callback, nullptr, nullptr, nullptr);
  EXPECT_EQ(Rec.Seen.size(), size_t(Pages));
  // Progress reports the same pages in the same order as the callback when nothing stops the
  // export.
  EXPECT_EQ(Rec.Progress, Rec.Seen);
  const TPoint Lo = L->GetRealPrinterPage()->GetRealPageSizeLoMetric();
  // The page size is in tenths of a millimetre and an inch has 254 of them, so at 96 dots per inch
  // a width of 2100 becomes 793 pixels. One pixel either way allows for rounding.
  EXPECT_NEAR(Rec.Size.cx, Lo.X * 96 / 254, 1);
  EXPECT_NEAR(Rec.Size.cy, Lo.Y * 96 / 254, 1);
  EXPECT_TRUE(Rec.InkOnLast);

  // A page outside the report is a picture of the paper alone; a callback
  // that stops gets no progress for its page.
  Rec.Seen.clear();
  Rec.Progress.clear();
  Rec.StopAfter = 1;
  // The callback stops at position 1, which is page 1. Page 0 is never reached, and page 1 is seen
  // without any progress because progress is reported after the callback agrees to go on.
  Printer->ExportPagesToGraphics({99, 1, 0}, TBitmap::StaticClass(), false, Callback, nullptr, nullptr, nullptr);
  EXPECT_EQ(Rec.Seen, (std::vector<Integer>{99, 1}));
  EXPECT_EQ(Rec.Progress, (std::vector<Integer>{99}));

  // The document's preview is the first page as a metafile.
  L->GetReportDocument()->UpdatePreview();
  EXPECT_FALSE(L->GetReportDocument()->GetPreview()->Empty());
}

// --- registry settings ---

TEST_F(PartsTest, RegistrySettingsAreWrittenOnlyUnderARoot) {
  sxtest::TScratchDir Dir("links-registry");
  // The configuration directory points to the scratch directory for the length of the test, and
  // the variable is removed again at the end.
  setenv("XDG_CONFIG_HOME", Dir.Path().c_str(), 1);
  PSEngine()->RegistryPath = "";
  {
    // Nothing is saved explicitly. The block ends the printer's life before the registry is looked
    // at, with no root set here and with one set further down.
    auto P = std::make_unique<TdxComponentPrinter>(nullptr);
    P->SetName("Quiet");
    P->SetDateFormat(2);
  }
  TRegistry R;
  EXPECT_FALSE(R.KeyExists("Software\\Test\\Printing"));

  PSEngine()->RegistryPath = "Software\\Test\\Printing";
  {
    auto P = std::make_unique<TdxComponentPrinter>(nullptr);
    P->SetName("Main");
    P->SetDateFormat(2);
    P->SetTimeFormat(1);
    P->PageNumberFormat = pnfUpperRoman;
    P->AutoUpdateDateTime = false;
    P->GetPrintDialogFiles()->Add("/tmp/a.pdf");
  }
  EXPECT_TRUE(R.KeyExists("Software\\Test\\Printing"));
  // A value the formats cannot take is not taken.
  ASSERT_TRUE(R.OpenKey("Software\\Test\\Printing", false));
  // A time format index of 1000 is far beyond the list. Loading must bring it to the last valid
  // index, while the settings around it load as stored.
  R.WriteInteger("TimeFormat", 1000);
  R.CloseKey();
  auto Q = std::make_unique<TdxComponentPrinter>(nullptr);
  // The second printer carries the name of the one that stored the settings.
  Q->SetName("Main");
  Q->LoadFromRegistry(PSEngine()->GetRegistryPath());
  EXPECT_EQ(Q->GetDateFormat(), 2);
  EXPECT_EQ(Q->GetTimeFormat(), GetTimeFormatList()->GetCount() - 1);
  EXPECT_EQ(Q->PageNumberFormat, pnfUpperRoman);
  EXPECT_FALSE(Q->AutoUpdateDateTime);
  EXPECT_EQ(Q->GetPrintDialogFiles()->GetCount(), 1);
  PSEngine()->RegistryPath = "";
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(PartsTest, TheUtilityWindowHearsSettingChanges) {
  ASSERT_NE(Printer->GetUtilityWindow(), nullptr);
  TdxRichEditReportLink* L = BuiltRichLink(2);
  const TRect Before = L->GetPrinterPage()->GetMargins();
  // The message is sent, not posted, so it has been handled by the time the margins are compared.
  SendMessageA(Printer->GetUtilityWindow(), WM_WININICHANGE, 0, 0);
  EXPECT_EQ(L->GetPrinterPage()->GetMargins(), Before);  // the locale did not change
}

// --- dropped files ---

TEST(DragQueryFile, ReadsTheNamesOfADropBlock) {
  // The second name contains a space, which must not split it.
  const std::string Block = MakeDropFiles({"/tmp/one.rps", "/tmp/second name.rps"});
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Block.size());
  std::memcpy(GlobalLock(H), Block.data(), Block.size());
  GlobalUnlock(H);
  char Buf[64];
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFileA(H, 0xFFFFFFFFu, nullptr, 0), 2u);
  // Without a buffer the call returns the length of the name, here 20 characters, not counting the
  // closing zero.
  EXPECT_EQ(DragQueryFileA(H, 1, nullptr, 0), 20u);
  EXPECT_EQ(DragQueryFileA(H, 1, Buf, sizeof(Buf)), 20u);
  EXPECT_STREQ(Buf, "/tmp/second name.rps");
  EXPECT_EQ(DragQueryFileA(H, 0, Buf, 5), 4u);  // cut to the buffer
  EXPECT_STREQ(Buf, "/tmp");
  // Valid indexes are 0 and 1, so 2 gives nothing.
  EXPECT_EQ(DragQueryFileA(H, 2, Buf, sizeof(Buf)), 0u);
  // A buffer of size 0 has no room even for the closing zero and yields 0, unlike a null buffer,
  // which asks for the length.
  EXPECT_EQ(DragQueryFileA(H, 0, Buf, 0), 0u);
  // DragFinish releases the block, so H must not be used afterwards.
  DragFinish(H);
  EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
  // A block too short for its header holds no names.
  HGLOBAL Short = GlobalAlloc(GMEM_MOVEABLE, 6);
  EXPECT_EQ(DragQueryFileA(Short, 0xFFFFFFFFu, nullptr, 0), 0u);
  DragFinish(Short);
}

}  // namespace
}  // namespace linktest
