// The rich-edit link: pagination with EM_FORMATRANGE over corpus documents
// (every character once, in order), selection and title, the guard that
// ends pagination when nothing fits, and the pages printed through the
// File Printer to PDF and painted on a screen bitmap.
#include "tests/printing/links/LinksTestSupport.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <regex>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Modules.h"
#include "platform/richedit/RichEditMessages.h"
#include "printing/device/dxPrnDev.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "printing/styles/dxPSStyles.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/support/TestFiles.h"

namespace linktest {
namespace {

using sxtest::RunCommand;
using sxtest::ShellQuote;

class RichLinkTest : public LinksTest {
protected:
  TdxPSREReportLinkRenderInfo* Info(TBasedxReportLink* L) {
    return static_cast<TdxPSREReportLinkRenderInfo*>(L->GetRenderInfo());
  }
  // The pages' ranges join without gap or overlap from First to Last.
  void ExpectContiguous(TBasedxReportLink* L, LONG First, LONG Last) {
    TdxPSREReportLinkRenderInfo* R = Info(L);
    ASSERT_GT(R->PageCount(), 0);
    EXPECT_EQ(R->REPages(0)->StartChar, First);
    for (Integer I = 0; I < R->PageCount(); ++I) {
      TdxPSREPageRenderInfo* P = R->REPages(I);
      EXPECT_GT(P->EndChar, P->StartChar) << "page " << I;
      if (I > 0) {
        EXPECT_EQ(P->StartChar, R->REPages(I - 1)->EndChar) << "page " << I;
      }
    }
    EXPECT_EQ(R->REPages(R->PageCount() - 1)->EndChar, Last);
  }
  LONG TextLength() { return LONG(SendMessageA(Rich->Handle(), WM_GETTEXTLENGTH, 0, 0)); }
};

TEST_F(RichLinkTest, AnEmptyDocumentHasNoPages) {
  TdxRichEditReportLink* L = AddRichLink();
  L->SetActive(true);
  EXPECT_TRUE(L->GetActive());
  EXPECT_EQ(L->GetPageCount(), 0);
  EXPECT_TRUE(L->IsReportEmpty());
}

TEST_F(RichLinkTest, CorpusDocumentsArePaginatedEveryCharacterOnceInOrder) {
  for (const char* Name : {"aft_aft2rtf_doc.rtf", "cxref_memory_c.rtf", "word_striprtf_bvwgt_large.rtf"}) {
    SCOPED_TRACE(Name);
    LoadCorpus(Name);
    if (IsSkipped()) return;
    TdxRichEditReportLink* L = AddRichLink();
    L->SetActive(true);
    ExpectContiguous(L, 0, TextLength());
    EXPECT_FALSE(Info(L)->StoppedShort());
    delete L;
  }
}

TEST_F(RichLinkTest, OnlySelectedPrintsTheSelectionAndATitleLowersOnlyTheFirstPage) {
  LoadLines(400);
  TdxRichEditReportLink* L = AddRichLink();
  L->SetActive(true);
  const Integer Whole = L->GetPageCount();
  ASSERT_GE(Whole, 3);
  const LONG FirstPageChars = Info(L)->REPages(0)->EndChar;
  const LONG SecondPageChars = Info(L)->REPages(1)->EndChar - Info(L)->REPages(1)->StartChar;

  L->GetReportTitle()->SetText("A title above the text");
  L->RebuildReportWithPreview();
  ExpectContiguous(L, 0, TextLength());
  EXPECT_LT(Info(L)->REPages(0)->EndChar, FirstPageChars);
  EXPECT_GT(Info(L)->REPages(0)->TextRect.Top, Info(L)->REPages(1)->TextRect.Top);
  EXPECT_EQ(Info(L)->REPages(1)->TextRect.Top, Info(L)->PaintRectTwips().Top);
  EXPECT_GE(Info(L)->REPages(1)->EndChar - Info(L)->REPages(1)->StartChar, SecondPageChars - 40);
  L->GetReportTitle()->SetText("");

  CHARRANGE Sel{1000, 5000};
  SendMessageA(Rich->Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Sel));
  L->SetOnlySelected(true);
  EXPECT_TRUE(L->GetModified());
  L->RebuildReportWithPreview();
  ExpectContiguous(L, 1000, 5000);
  EXPECT_LT(L->GetPageCount(), Whole);
  // An empty selection prints the whole text.
  Sel = {20, 20};
  SendMessageA(Rich->Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Sel));
  L->RebuildReportWithPreview();
  ExpectContiguous(L, 0, TextLength());
}

// What the title's height depends on repaginates at once, without a
// rebuild; its colour and transparency leave the pages as they are.
TEST_F(RichLinkTest, TitleModeAndTextRepaginateAtOnceItsColourDoesNot) {
  LoadLines(400);
  TdxRichEditReportLink* L = AddRichLink();
  TdxReportTitle* T = L->GetReportTitle();
  T->SetText("A title above the text");
  T->SetMode(tmNone);
  L->SetActive(true);
  const LONG Top = Info(L)->PaintRectTwips().Top;
  auto FirstPage = [&] { return Info(L)->REPages(0); };
  ASSERT_EQ(FirstPage()->TextRect.Top, Top);
  const LONG FullPage = FirstPage()->EndChar;
  T->SetMode(tmOnFirstPage);
  EXPECT_GT(FirstPage()->TextRect.Top, Top) << "the mode repaginates";
  EXPECT_LT(FirstPage()->EndChar, FullPage);
  ExpectContiguous(L, 0, TextLength());
  // A mark that a new pagination would wipe out.
  FirstPage()->TextRect.Left = 1;
  T->SetColor(clRed);
  T->SetTransparent(false);
  EXPECT_EQ(FirstPage()->TextRect.Left, 1) << "colour and transparency do not repaginate";
  T->SetText("");
  EXPECT_EQ(FirstPage()->TextRect.Top, Top) << "no text, no title";
  EXPECT_EQ(FirstPage()->EndChar, FullPage);
}

// The title is drawn in the printable width: a title wider than that but
// narrower than the paper takes two lines there, and gets room for both.
TEST_F(RichLinkTest, ATitleGetsRoomForTheLinesItTakesInThePrintableWidth) {
  LoadLines(50);
  TdxRichEditReportLink* L = AddRichLink();
  TdxReportTitle* T = L->GetReportTitle();
  TdxPrinterPage* P = L->GetRealPrinterPage();
  const TRect Printable = P->GetPrintableRectPixels();
  const Integer Room = Printable.Right - Printable.Left, Paper = P->GetRealPageSizePixels().X;
  const HDC DC = GetDC(nullptr);
  TFont Font;
  Font.Assign(T->GetFont());
  const HGDIOBJ Old = SelectObject(DC, Font.GetHandle());
  AnsiString Text;
  TSize Ext{};
  for (int I = 1; Ext.cx <= Room; ++I) {
    Text += (I > 1 ? " word" : "word") + std::to_string(I);
    GetTextExtentPoint32A(DC, Text.c_str(), Integer(Text.size()), &Ext);
  }
  TRect Two{0, 0, Room, 0};
  DrawTextA(DC, Text.data(), Integer(Text.size()), &Two, DT_CALCRECT | DT_WORDBREAK);
  TSize Line{};
  GetTextExtentPoint32A(DC, "Wg", 2, &Line);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  ASSERT_LT(Ext.cx, Paper) << "one line on the paper's width";
  ASSERT_GE(Two.Bottom, 2 * Line.cy) << "two lines in the printable width";
  T->SetText(Text);
  L->SetActive(true);
  const TRect& Title = Info(L)->TitleRect();
  EXPECT_GE(Title.Bottom - Title.Top, Two.Bottom);
  // No mode, no title, whatever its text.
  T->SetMode(tmNone);
  EXPECT_EQ(Info(L)->TitleRect().Bottom - Info(L)->TitleRect().Top, 0);
}

// A title taller than the page keeps at most half the printable height, so
// the first page still holds text, and that text is on the paper.
TEST_F(RichLinkTest, ATitleOfOneHundredTwentyLinesLeavesTheFirstPagesTextOnPaper) {
  LoadLines(300);
  TdxRichEditReportLink* L = AddRichLink();
  AnsiString Title;
  for (int I = 0; I < 120; ++I) Title += "Title line " + std::to_string(I + 1) + "\r\n";
  L->GetReportTitle()->SetText(Title);
  L->SetActive(true);
  ExpectContiguous(L, 0, TextLength());
  TdxPSREPageRenderInfo* First = Info(L)->REPages(0);
  const TRect Paint = Info(L)->PaintRectTwips();
  EXPECT_LE(First->TextRect.Top - Paint.Top, (Paint.Bottom - Paint.Top) / 2 + 15);
  EXPECT_GT(First->EndChar, First->StartChar);
  IsPrinterAvailable(true);
  const std::string Pdf = OutPdf("tall-title.pdf");
  PrintDevice()->FileName = Pdf;
  ASSERT_TRUE(Printer->PrintPages("1", 0, 1, false, L));
  const std::string Text = RunCommand("pdftotext -f 1 -l 1 -raw " + ShellQuote(Pdf) + " -", nullptr, 60);
  EXPECT_NE(Text.find("Line of text number 1\n"), std::string::npos) << Text.substr(0, 400);
}

// The page is drawn by the common page rendering: the link's header, footer
// and title events fire in that order, with the drawing device's pixels per
// inch, and the header, footer and title appear around the text.
struct TRichDrawEvents : TObject {
  std::vector<std::string> Calls;
  std::vector<Integer> Noms;
  void Header(TObject*, TCanvas*, Integer APage, TRect&, Integer ANom, Integer, bool&, bool&) {
    Calls.push_back("header " + std::to_string(APage));
    Noms.push_back(ANom);
  }
  void Footer(TObject*, TCanvas*, Integer APage, TRect&, Integer ANom, Integer, bool&, bool&) {
    Calls.push_back("footer " + std::to_string(APage));
    Noms.push_back(ANom);
  }
  void Title(TObject*, TCanvas*, const TRect&, Integer ANom, Integer, TdxTextAlignX&, TdxTextAlignY&, TColor&,
             TFont*, bool&) {
    Calls.push_back("title");
    Noms.push_back(ANom);
  }
};

TEST_F(RichLinkTest, PagesDrawHeaderFooterAndTitleThroughTheLinksEvents) {
  LoadLines(200);
  TdxRichEditReportLink* L = AddRichLink();
  TdxPrinterPage* P = L->GetRealPrinterPage();
  P->GetPageHeader()->GetLeftTitle()->SetText("Header on the left");
  P->GetPageFooter()->GetRightTitle()->SetText("Footer on the right");
  L->GetReportTitle()->SetText("The report title");
  L->SetActive(true);
  ASSERT_GE(L->GetPageCount(), 2);
  TRichDrawEvents E;
  L->OnCustomDrawPageHeader = TdxCustomDrawReportLinkHFEvent(&E, &TRichDrawEvents::Header);
  L->OnCustomDrawPageFooter = TdxCustomDrawReportLinkHFEvent(&E, &TRichDrawEvents::Footer);
  L->OnCustomDrawReportLinkTitle = TdxCustomDrawReportLinkTitleEvent(&E, &TRichDrawEvents::Title);
  const Integer W = 816, H = 1056;  // a letter page at 96 dpi
  const std::vector<std::string> Expected[] = {{"header 0", "footer 0", "title"}, {"header 1", "footer 1"}};
  std::unique_ptr<TBitmap> First;
  for (Integer I = 0; I < 2; ++I) {
    auto Bmp = std::make_unique<TBitmap>();
    Bmp->SetSize(W, H);
    Bmp->Canvas()->Brush()->SetColor(clWhite);
    Bmp->Canvas()->FillRect({0, 0, W, H});
    E.Calls.clear();
    E.Noms.clear();
    Printer->PaintPage(Bmp->Canvas(), I, {0, 0, W, H}, {0, 0, W, H});
    EXPECT_EQ(E.Calls, Expected[I]) << "page " << I + 1;
    for (Integer N : E.Noms) EXPECT_EQ(N, GetDeviceCaps(Bmp->Canvas()->GetHandle(), LOGPIXELSX));
    if (I == 0) First = std::move(Bmp);
  }
  const HDC DC = First->Canvas()->GetHandle();
  auto Ink = [&](int Y0, int Y1, int X0, int X1) {
    int N = 0;
    for (int Y = Y0; Y < Y1; ++Y)
      for (int X = X0; X < X1; ++X) N += GetRValue(GetPixel(DC, X, Y)) < 128;
    return N;
  };
  const TRect Header = Info(L)->HeaderRect(), Footer = Info(L)->FooterRect(), Title = Info(L)->TitleRect();
  EXPECT_GT(Ink(Header.Top, Header.Bottom, Header.Left, (Header.Left + Header.Right) / 2), 0) << "left header";
  EXPECT_EQ(Ink(Header.Top, Header.Bottom, (Header.Left + Header.Right) / 2, Header.Right), 0);
  EXPECT_GT(Ink(Footer.Top, Footer.Bottom, (Footer.Left + Footer.Right) / 2, Footer.Right), 0) << "right footer";
  EXPECT_GT(Ink(Title.Top, Title.Bottom, Title.Left, Title.Right), 0) << "title";
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) {
    std::vector<std::uint32_t> Row(static_cast<std::size_t>(W));
    TFileStream Out(AnsiString(Shots) + "/richlink-hf-title.png", fmCreate);
    WritePngRgb(&Out, W, H, [&](int Y) {
      for (int X = 0; X < W; ++X) {
        const COLORREF C = GetPixel(DC, X, Y);
        Row[std::size_t(X)] = (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
      }
      return Row.data();
    });
  }
}

// A page drawn smaller (a preview at a zoom, a thumbnail) draws its text
// smaller with it: the ink of the body text scales with the page.
TEST_F(RichLinkTest, APageDrawnSmallerDrawsItsTextSmaller) {
  LoadLines(200);
  TdxRichEditReportLink* L = AddRichLink();
  L->SetActive(true);
  ASSERT_GE(L->GetPageCount(), 1);
  auto InkBox = [&](Integer W, Integer H) {
    TBitmap Bmp;
    Bmp.SetSize(W, H);
    Bmp.Canvas()->Brush()->SetColor(clWhite);
    Bmp.Canvas()->FillRect({0, 0, W, H});
    Printer->PaintPage(Bmp.Canvas(), 0, {0, 0, W, H}, {0, 0, W, H});
    const HDC DC = Bmp.Canvas()->GetHandle();
    TRect Box{W, H, 0, 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (GetRValue(GetPixel(DC, X, Y)) < 128) {
          Box.Left = std::min(Box.Left, X);
          Box.Top = std::min(Box.Top, Y);
          Box.Right = std::max(Box.Right, X + 1);
          Box.Bottom = std::max(Box.Bottom, Y + 1);
        }
    return Box;
  };
  struct TCase {
    Integer Percent;
  };
  const TRect Full = InkBox(816, 1056);  // a letter page at 96 dpi
  ASSERT_LT(Full.Left, Full.Right) << "the page has text";
  for (const TCase& C : {TCase{50}, TCase{25}}) {
    const TRect Small = InkBox(816 * C.Percent / 100, 1056 * C.Percent / 100);
    ASSERT_LT(Small.Left, Small.Right) << C.Percent;
    EXPECT_NEAR(Small.Left, Full.Left * C.Percent / 100, 3) << C.Percent;
    EXPECT_NEAR(Small.Right, Full.Right * C.Percent / 100, 4) << C.Percent;
    EXPECT_NEAR(Small.Bottom, Full.Bottom * C.Percent / 100, 4) << C.Percent;
  }
}

// A control that formats nothing once a page's rectangle is too small (as
// one that cannot hold a line answers): pagination ends instead of asking
// for the same character for ever, and keeps the pages before.
class TStuckRichEdit : public TRichEdit {
  SX_CLASS(TStuckRichEdit, TRichEdit)
public:
  using TRichEdit::TRichEdit;
  LONG StuckFrom = 0;
  int Asked = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == EM_FORMATRANGE && Message.LParam) {
      auto* R = reinterpret_cast<FORMATRANGE*>(Message.LParam);
      if (!R->hdc || R->chrg.cpMin >= StuckFrom) {
        ++Asked;
        Message.Result = R->chrg.cpMin;
        return;
      }
    }
    TRichEdit::WndProc(Message);
  }
};

TEST_F(RichLinkTest, PaginationEndsWhenThePageHoldsNoLine) {
  auto* Stuck = new TStuckRichEdit(Form.get());
  Stuck->SetParent(Form.get());
  Stuck->SetVisible(false);
  AnsiString T;
  for (int I = 0; I < 300; ++I) T += "Line of text number " + std::to_string(I + 1) + "\r\n";
  Stuck->GetLines()->SetText(T);
  RegisterReportLink(TdxRichEditReportLink::StaticClass(), TStuckRichEdit::StaticClass(), nullptr);
  TBasedxReportLink* L = Printer->AddLink(Stuck);
  ASSERT_NE(L, nullptr);
  Stuck->StuckFrom = 2000;
  L->SetActive(true);
  ASSERT_GE(L->GetPageCount(), 1);
  EXPECT_TRUE(Info(L)->StoppedShort());
  EXPECT_EQ(Stuck->Asked, 1);
  const TdxPSREPageRenderInfo* Last = Info(L)->REPages(L->GetPageCount() - 1);
  EXPECT_LE(Last->StartChar, 2000);
  EXPECT_GE(Last->EndChar, 2000);
  // Stuck from the start: no page at all, and the build still ends.
  Stuck->StuckFrom = 0;
  L->RebuildReportWithPreview();
  EXPECT_EQ(L->GetPageCount(), 0);
}

TEST_F(RichLinkTest, VersionsLoadTheirLibraryAndStorageIsNotOffered) {
  TdxRichEditReportLink* L = AddRichLink();
  EXPECT_TRUE(CheckRichEditVersion(1));
  EXPECT_TRUE(CheckRichEditVersion(2));
  L->SetRichEditVersion(2);
  EXPECT_EQ(L->GetRichEditVersion(), 2);
  L->SetRichEditVersion(3);  // no such version: kept
  EXPECT_EQ(L->GetRichEditVersion(), 2);
  LoadLines(10);
  L->SetActive(true);
  ExpectContiguous(L, 0, TextLength());  // the length through EM_GETTEXTLENGTHEX
  EXPECT_FALSE(L->SupportsStorage());
  EXPECT_FALSE(L->CanStoreReportData());
  EXPECT_FALSE(L->SupportsScaling());
  EXPECT_EQ(L->GetRealScaleFactor(), 100);
  // The error mode the check sets is put back.
  const UINT Before = SetErrorMode(SEM_FAILCRITICALERRORS);
  CheckRichEditVersion(2);
  EXPECT_EQ(SetErrorMode(Before), UINT(SEM_FAILCRITICALERRORS));
}

// --- printing ---

// A corpus document printed without the dialog: as many PDF pages as the
// link has, holding the document's words.
TEST_F(RichLinkTest, ACorpusDocumentPrintsAllItsPagesAndText) {
  LoadCorpus("cxref_memory_c.rtf");
  if (IsSkipped()) return;
  IsPrinterAvailable(true);
  TdxRichEditReportLink* L = AddRichLink();
  const std::string Pdf = OutPdf("corpus.pdf");
  PrintDevice()->FileName = Pdf;
  ASSERT_TRUE(L->Print(false));
  ASSERT_GT(L->GetPageCount(), 1);
  int Pages = -1;
  devtest::PdfPageSizes(Pdf, &Pages);
  EXPECT_EQ(Pages, L->GetPageCount());
  const std::string Text = RunCommand("pdftotext " + ShellQuote(Pdf) + " -", nullptr, 60);
  // Words from the document's start, middle and end.
  AnsiString Plain;
  Plain = Rich->GetLines()->GetText();
  std::vector<std::string> Words;
  std::regex Word("[A-Za-z]{6,}");
  for (std::sregex_iterator It(Plain.begin(), Plain.end(), Word), End; It != End; ++It) Words.push_back(It->str());
  ASSERT_GT(Words.size(), 10u);
  for (std::size_t I : {std::size_t(0), Words.size() / 2, Words.size() - 1})
    EXPECT_NE(Text.find(Words[I]), std::string::npos) << Words[I];
}

struct TJobRecorder : TObject {
  std::vector<Integer> NewPages;
  Integer StartCount = -1;
  int Ends = 0;
  TCustomdxComponentPrinter* AbortOn = nullptr;
  Integer AbortAtSheet = -1;
  bool Busy = false;
  bool Error = false;
  void Start(TObject*, TBasedxReportLink*, Integer N) { StartCount = N; }
  void NewPage(TObject*, TBasedxReportLink*, Integer I) {
    NewPages.push_back(I);
    if (AbortOn && I == AbortAtSheet) AbortOn->AbortPrinting = true;
  }
  void End(TObject*, TBasedxReportLink*) { ++Ends; }
  void OnBusy(TObject*, bool& Done) { Busy = Done = true; }
  void OnError(TObject*, bool& Done) { Error = Done = true; }
};

int PdfPageCount(const std::string& Pdf) {
  int Pages = -1;
  devtest::PdfPageSizes(Pdf, &Pages);
  return Pages;
}

// An edge pattern that scales for the printer: dots along every other line.
class TDottedEdgePattern : public TdxPSEdgePattern {
  SX_CLASS(TDottedEdgePattern, TdxPSEdgePattern)
public:
  Integer Bits(Integer AIndex) const override { return AIndex ? 0xAA : 0x55; }
  AnsiString Name() const override { return "Dotted"; }
  Integer Size() const override { return 8; }
  Integer GetThickness() const override { return 1; }
};

// Two printers of different resolutions: the lines are laid out for the one
// that prints (measured again when another was chosen after the build),
// and the pattern brushes of a job are scaled for that printer, not for the
// default one.
TEST_F(RichLinkTest, ThePrinterThatPrintsLaysOutTheLinesAndScalesThePatterns) {
  sxtest::TScratchDir Dir("links");
  auto Fine = devtest::FakePrinter("Fine", {devtest::Paper(9, "A4", 2100, 2970)});
  Fine.Printer.IsDefault = true;
  Fine.Capabilities.Dpi = 600;
  Fine.OutputFile = (Dir.Path() / "fine.pdf").string();
  auto Coarse = devtest::FakePrinter("Coarse", {devtest::Paper(9, "A4", 2100, 2970)});
  Coarse.Capabilities.Dpi = 150;
  Coarse.OutputFile = (Dir.Path() / "coarse.pdf").string();
  UsePrinters(spFake, {Fine, Coarse});
  dxSetPatternPrinterResolution(0);
  LoadCorpus("word_striprtf_bvwgt_large.rtf");
  if (IsSkipped()) return;
  TdxRichEditReportLink* L = AddRichLink();
  Printer->Options.Exclude(cpoAutoRebuildBeforePrint);
  L->SetActive(true);
  EXPECT_EQ(GetDeviceCaps(PrintDevice()->GetHandle(), LOGPIXELSY), 600);
  ExpectContiguous(L, 0, TextLength());
  const TClass Gray = TdxPSGray50FillPattern::StaticClass();
  EXPECT_EQ(dxPSFillPatternFactory()->Items(Gray, true)->GetBitmap()->GetHeight(), 8 * 600 / 96);
  const TClass Dotted = TDottedEdgePattern::StaticClass();
  dxPSEdgePatternFactory()->Register(Dotted);
  // Scaled edge bitmaps keep whole multiples of the pattern's size.
  EXPECT_EQ(dxPSEdgePatternFactory()->Items(Dotted, true)->GetBitmap(false)->GetHeight(), 8 * 600 / 96 / 8 * 8);

  PrintDevice()->SetPrinterIndex(PrintDevice()->FindPrinterIndex("Coarse", ""));
  EXPECT_FALSE(Info(L)->MeasuredForLayoutTarget());
  ASSERT_TRUE(L->Print(false));
  EXPECT_TRUE(Info(L)->MeasuredForLayoutTarget());
  ExpectContiguous(L, 0, TextLength());
  EXPECT_EQ(PdfPageCount(Coarse.OutputFile), L->GetPageCount());
  EXPECT_EQ(dxPSFillPatternFactory()->Items(Gray, true)->GetBitmap()->GetHeight(), 8 * 150 / 96)
      << "the job's printer, not the default one";
  EXPECT_EQ(dxPSEdgePatternFactory()->Items(Dotted, true)->GetBitmap(false)->GetHeight(), 8)
      << "edge patterns too: 8 * 150 / 96 cut down to whole patterns";
  dxPSEdgePatternFactory()->Unregister(Dotted);
  const std::string Text = RunCommand("pdftotext -raw " + ShellQuote(Coarse.OutputFile) + " -", nullptr, 60);
  AnsiString Plain = Rich->GetLines()->GetText();
  const std::size_t LastWord = Plain.find_last_of("abcdefghijklmnopqrstuvwxyz");
  ASSERT_NE(LastWord, std::string::npos);
  const std::size_t From = Plain.find_last_of(" \r\n", LastWord) + 1;
  EXPECT_NE(Text.find(Plain.substr(From, LastWord + 1 - From)), std::string::npos) << "the document's last word";
}

class RichPrintTest : public RichLinkTest {
protected:
  void SetUp() override {
    RichLinkTest::SetUp();
    Link = AddRichLink();
    // Five pages on the default page, the last one partly filled.
    for (int Lines = 200; Lines < 400; Lines += 10) {
      LoadLines(Lines);
      Link->RebuildReportWithPreview();
      if (Link->GetPageCount() == 5) {
        LastLine = Lines;
        break;
      }
    }
    Rec = std::make_unique<TJobRecorder>();
    Printer->OnStartPrint = TdxStartPrintEvent(Rec.get(), &TJobRecorder::Start);
    Printer->OnNewPage = TdxNewPageEvent(Rec.get(), &TJobRecorder::NewPage);
    Printer->OnEndPrint = TdxReportLinkNotifyEvent(Rec.get(), &TJobRecorder::End);
    Printer->OnPrintDeviceBusy = TdxPrintDeviceProblemEvent(Rec.get(), &TJobRecorder::OnBusy);
    Printer->OnPrintDeviceError = TdxPrintDeviceProblemEvent(Rec.get(), &TJobRecorder::OnError);
    Printer->Options.Exclude(cpoAutoRebuildBeforePrint);
    IsPrinterAvailable(true);
  }
  std::unique_ptr<TJobRecorder> Rec;
  TdxRichEditReportLink* Link = nullptr;
  int LastLine = 0;
};

TEST_F(RichPrintTest, TheDocumentPrintsToThePdfWithItsText) {
  ASSERT_EQ(Link->GetPageCount(), 5);
  const std::string Pdf = OutPdf("whole.pdf");
  PrintDevice()->FileName = Pdf;
  Printer->PrintTitle = "Links test";
  EXPECT_TRUE(Link->Print(false));
  EXPECT_EQ(PdfPageCount(Pdf), 5);
  EXPECT_EQ(Rec->StartCount, 5);
  EXPECT_EQ(Rec->Ends, 1);
  const std::string Text = RunCommand("pdftotext -layout " + ShellQuote(Pdf) + " -", nullptr, 60);
  for (int N : {1, LastLine / 2, LastLine - 1, LastLine}) EXPECT_NE(Text.find("Line of text number " + std::to_string(N)), std::string::npos) << N;
}

// With the standard style each footer shows its page number and the date.
TEST_F(RichPrintTest, TheStandardStylePrintsPageNumberAndDateInEveryFooter) {
  auto* Styles = new TdxPrintStyleManager(Form.get());
  TBasedxPrintStyle* Style = Styles->AddStyle(DefaultPrintStyleClass());
  ASSERT_NE(dynamic_cast<TdxPSPrintStyle*>(Style), nullptr) << DefaultPrintStyleClass()->ClassName() << " " << (Style ? Style->ClassName() : AnsiString("nil"));
  Styles->SetCurrentStyle(Style);
  Link->SetStyleManager(Styles);
  Link->RebuildReportWithPreview();
  ASSERT_EQ(Link->GetPageCount(), 5);
  const std::string Pdf = OutPdf("footers.pdf");
  PrintDevice()->FileName = Pdf;
  ASSERT_TRUE(Link->Print(false));
  const std::string Text = RunCommand("pdftotext -layout " + ShellQuote(Pdf) + " -", nullptr, 60);
  const AnsiString Date = FormatHFDate(Link->GetDateTime(), GetDateFormatList()->GetStrings(0));
  ASSERT_FALSE(Date.empty());
  std::vector<std::string> Pages;
  std::size_t From = 0;
  for (std::size_t FF; (FF = Text.find('\f', From)) != std::string::npos; From = FF + 1)
    Pages.push_back(Text.substr(From, FF - From));
  ASSERT_EQ(Pages.size(), 5u);
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    const std::regex Footer("(^|\n)\\s*" + std::to_string(I + 1) + "\\s{3,}" + Date + "\\s*(\n|$)");
    EXPECT_TRUE(std::regex_search(Pages[I], Footer)) << "page " << I + 1 << ":\n" << Pages[I].substr(Pages[I].size() > 300 ? Pages[I].size() - 300 : 0);
  }
}

TEST_F(RichPrintTest, JobCasesCountSheetsAndPdfPages) {
  struct Case {
    const char* What;
    AnsiString Pages;
    Byte PageNums;
    Integer Copies;
    bool Collate;
    Integer Sheets;      // sheets printed
    Integer StartCount;  // what OnStartPrint hears
  } Cases[] = {
      {"all", "1-5", 0, 1, false, 5, 5},
      {"a range", "2-4", 0, 1, false, 3, 3},
      {"two copies collated", "1-5", 0, 2, true, 10, 10},
      {"two copies not collated", "1-5", 0, 2, false, 10, 10},
      {"even pages by number", "2-5", 1, 1, false, 2, 2},
      {"odd pages by number", "2-5", 2, 1, false, 2, 2},
      {"0 copies is one", "1-3", 0, 0, false, 3, 3},
      {"a page beyond the report", "4,9", 0, 1, false, 1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Rec->NewPages.clear();
    const std::string Pdf = OutPdf("case.pdf");
    PrintDevice()->FileName = Pdf;
    EXPECT_TRUE(Printer->PrintPages(C.Pages, C.PageNums, C.Copies, C.Collate));
    EXPECT_EQ(Integer(Rec->NewPages.size()) + 1, C.Sheets);
    EXPECT_EQ(Rec->StartCount, C.StartCount);
    EXPECT_EQ(PdfPageCount(Pdf), C.Sheets);
  }
  EXPECT_FALSE(Printer->PrintPages("5-2", 0, 1, false));  // not a range list
}

// The print dialog's page-range choices, answered by a dialog double:
// all pages and the selection print every page, the current page one,
// ranges their pages; the file name chosen is where the job goes.
struct TRangeDialog {
  static inline Byte PageRanges = 0;
  static inline AnsiString Pages;
  static inline AnsiString File;
  static bool Run(TdxPrintDlgData& AData) {
    AData.DialogData.PageRanges = PageRanges;
    AData.DialogData.Pages = Pages;
    AData.DialogData.PrintToFile = true;
    AData.DialogData.FileName = File;
    return true;
  }
};

TEST_F(RichPrintTest, ThePrintDialogsPageRangesPrintTheirPages) {
  TdxPSShowPrintDialog Old = dxPSSetPrintDialog(&TRangeDialog::Run);
  Link->SetCurrentPage(3);
  struct Case {
    const char* What;
    Byte PageRanges;
    AnsiString Pages;
    Integer Sheets;
  } Cases[] = {
      {"all pages", 0, "", 5},
      {"the current page", 1, "", 1},
      {"ranges", 2, "2-3", 2},
      {"the selection", 3, "", 5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Rec->StartCount = -1;
    TRangeDialog::PageRanges = C.PageRanges;
    TRangeDialog::Pages = C.Pages;
    TRangeDialog::File = OutPdf("dialog.pdf");
    EXPECT_TRUE(Printer->Print(true));
    EXPECT_EQ(Rec->StartCount, C.Sheets);
    EXPECT_EQ(PdfPageCount(TRangeDialog::File), C.Sheets);
  }
  dxPSSetPrintDialog(Old);
}

TEST_F(RichPrintTest, PageOrderAndFilterFollowPageNumbers) {
  TIntegers Order;
  struct TPainter : TObject {
    TIntegers* Order;
    void Draw(TObject*, TBasedxReportLink*, TCanvas*, Integer P, const TRect&, Integer, Integer) {
      Order->push_back(P + 1);
    }
  } Painter;
  Painter.Order = &Order;
  Printer->OnCustomDrawPage = TdxCustomDrawPageEvent(&Painter, &TPainter::Draw);
  struct Case {
    AnsiString Pages;
    Byte PageNums;
    Integer Copies;
    bool Collate;
    TIntegers Expected;
  } Cases[] = {
      {"1-5", 0, 2, false, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
      {"1-5", 0, 2, true, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
      {"2-5", 1, 1, false, {2, 4}},
      {"2-5", 2, 1, false, {3, 5}},
      {"5,1,3", 0, 1, false, {5, 1, 3}},
  };
  for (const Case& C : Cases) {
    Order.clear();
    PrintDevice()->FileName = OutPdf("order.pdf");
    Printer->PrintPages(C.Pages, C.PageNums, C.Copies, C.Collate);
    EXPECT_EQ(Order, C.Expected) << C.Pages;
  }
}

TEST_F(RichPrintTest, AbortDuringPageTwoLeavesNoFileAndStillEnds) {
  const std::string Pdf = OutPdf("aborted.pdf");
  PrintDevice()->FileName = Pdf;
  Rec->AbortOn = Printer;
  Rec->AbortAtSheet = 2;
  EXPECT_FALSE(Printer->PrintPages("1-5", 0, 1, false));
  EXPECT_EQ(Rec->NewPages, (std::vector<Integer>{1, 2}));
  EXPECT_EQ(Rec->Ends, 1);
  EXPECT_FALSE(Printer->AbortPrinting);
  EXPECT_FALSE(std::filesystem::exists(Pdf));
  EXPECT_FALSE(PrintDevice()->GetPrinting());
}

TEST_F(RichPrintTest, ABusyDeviceAndAFailedStartAreReported) {
  PrintDevice()->FileName = OutPdf("first.pdf");
  PrintDevice()->BeginDoc();
  EXPECT_FALSE(Printer->PrintPages("1", 0, 1, false));
  EXPECT_TRUE(Rec->Busy);
  PrintDevice()->Abort();
  // An output path under a regular file: the job cannot start.
  const std::string File = OutPdf("plain-file");
  std::ofstream(File) << "x";
  PrintDevice()->FileName = File + "/out.pdf";
  EXPECT_FALSE(Printer->PrintPages("1-2", 0, 1, false));
  EXPECT_TRUE(Rec->Error);
  EXPECT_FALSE(std::filesystem::exists(File + "/out.pdf"));
}

// The numbers of the lines "Line of text number N" in the printed text, in
// the order they stand there.
std::vector<int> PrintedLineNumbers(const std::string& Text) {
  std::vector<int> R;
  const std::regex Line("Line of text number ([0-9]+)");
  for (std::sregex_iterator It(Text.begin(), Text.end(), Line), End; It != End; ++It)
    R.push_back(std::stoi((*It)[1].str()));
  return R;
}

// What the open preview saw while the printer needed more room.
struct TMoreRoomSeen {
  std::vector<Integer> Invalidated;
  Integer PageCount = 0;
  bool Printed = false;
};
TMoreRoomSeen MoreRoomSeen;

// The pages measured hold more than the printer takes: each page's end moves
// back while it prints and the next page starts there; what the last page
// cannot hold goes on pages added behind it, printed in the same job. The
// open preview repaints each page whose start moved and learns the new
// count.
TEST_F(RichPrintTest, APrinterThatNeedsMoreRoomMovesPageStartsBackAndPrintsTheRest) {
  ASSERT_EQ(Link->GetPageCount(), 5);
  std::vector<LONG> Measured;
  for (Integer I = 0; I < 5; ++I) Measured.push_back(Info(Link)->REPages(I)->StartChar);
  const std::string Pdf = OutPdf("more-room.pdf");
  PrintDevice()->FileName = Pdf;
  MoreRoomSeen = {};
  UseTestPreview();
  TTestPreviewWindow::OnModal = [](TTestPreviewWindow* W) {
    TBasedxReportLink* L = W->GetComponentPrinter()->GetCurrentLink();
    NeedMoreRoomThanMeasured(static_cast<TdxPSREReportLinkRenderInfo*>(L->GetRenderInfo()));
    MoreRoomSeen.Printed = L->Print(false);
    MoreRoomSeen.Invalidated = W->Invalidated;
    MoreRoomSeen.PageCount = W->GetPageCount();
  };
  Printer->Preview(true);
  ASSERT_TRUE(MoreRoomSeen.Printed);
  const Integer Pages = Link->GetPageCount();
  ASSERT_GT(Pages, 5);
  for (Integer I = 1; I < 5; ++I) EXPECT_LT(Info(Link)->REPages(I)->StartChar, Measured[std::size_t(I)]) << I;
  ExpectContiguous(Link, 0, TextLength());
  EXPECT_EQ(PdfPageCount(Pdf), Pages) << "every page added was printed";
  EXPECT_EQ(int(Rec->NewPages.size()) + 1, Pages);
  EXPECT_EQ(Rec->StartCount, Pages) << "the job announced the sheets it printed";
  std::vector<int> Want(static_cast<std::size_t>(LastLine));
  std::iota(Want.begin(), Want.end(), 1);
  EXPECT_EQ(PrintedLineNumbers(RunCommand("pdftotext -raw " + ShellQuote(Pdf) + " -", nullptr, 60)), Want)
      << "every line once, in order";
  for (Integer I = 1; I < Pages; ++I)
    EXPECT_NE(std::find(MoreRoomSeen.Invalidated.begin(), MoreRoomSeen.Invalidated.end(), I),
              MoreRoomSeen.Invalidated.end())
        << "page " << I << " repainted";
  EXPECT_EQ(MoreRoomSeen.PageCount, Pages);
}

// The printer needs more room than was measured, with no preview open: the
// job announces every sheet it then prints, the pages added behind the last
// one included, in copies collated or not and when only the last page is
// asked for; every line of the document's end reaches the paper. With half
// the room, the page added behind the last spills in its turn (page 6 onto
// page 7): that one prints too.
TEST_F(RichPrintTest, AJobThatAddsPagesAnnouncesEverySheetItPrints) {
  TIntegers Order;
  struct TPainter : TObject {
    TIntegers* Order;
    void Draw(TObject*, TBasedxReportLink*, TCanvas*, Integer P, const TRect&, Integer, Integer) {
      Order->push_back(P + 1);
    }
  } Painter;
  Painter.Order = &Order;
  Printer->OnCustomDrawPage = TdxCustomDrawPageEvent(&Painter, &TPainter::Draw);
  enum TWhat { All, Uncollated, Collated, LastOnly };
  const struct {
    const char* What;
    TWhat Kind;
    AnsiString Pages;
    Integer Copies;
    bool Collate;
    int KeepPercent;   // of each page's room the printer leaves
    Integer Added;     // pages the cut adds behind page 5
  } Cases[] = {
      {"all pages", All, "1-5", 1, false, 80, 1},
      {"two copies not collated", Uncollated, "1-5", 2, false, 80, 1},
      {"two copies collated", Collated, "1-5", 2, true, 80, 1},
      {"only the last page", LastOnly, "5", 1, false, 80, 1},
      {"a chained spill, two copies not collated", Uncollated, "1-5", 2, false, 50, 2},
      {"a chained spill, two copies collated", Collated, "1-5", 2, true, 50, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Link->RebuildReportWithPreview();
    ASSERT_EQ(Link->GetPageCount(), 5);
    NeedMoreRoomThanMeasured(Info(Link), C.KeepPercent);
    Order.clear();
    Rec->NewPages.clear();
    Rec->StartCount = -1;
    const std::string Pdf = OutPdf("added-pages.pdf");
    PrintDevice()->FileName = Pdf;
    ASSERT_TRUE(Printer->PrintPages(C.Pages, 0, C.Copies, C.Collate));
    const Integer N = Link->GetPageCount();
    ASSERT_EQ(N, 5 + C.Added) << "the pages the cut adds";
    TIntegers Want;
    switch (C.Kind) {
      case All:
      case Collated:
        for (Integer K = 0; K < C.Copies; ++K)
          for (Integer P = 1; P <= N; ++P) Want.push_back(P);
        break;
      case Uncollated:
        for (Integer P = 1; P <= N; ++P) Want.insert(Want.end(), {P, P});
        break;
      case LastOnly:
        for (Integer P = 5; P <= N; ++P) Want.push_back(P);
        break;
    }
    EXPECT_EQ(Order, Want);
    EXPECT_EQ(Rec->StartCount, Integer(Want.size()));
    EXPECT_EQ(Integer(Rec->NewPages.size()) + 1, Integer(Want.size()));
    EXPECT_EQ(PdfPageCount(Pdf), Integer(Want.size()));
    const std::vector<int> Lines = PrintedLineNumbers(RunCommand("pdftotext -raw " + ShellQuote(Pdf) + " -", nullptr, 60));
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), LastLine), C.Copies) << "the document's last line";
    if (C.Kind != LastOnly) {
      for (int L = 1; L <= LastLine; ++L)
        ASSERT_EQ(std::count(Lines.begin(), Lines.end(), L), C.Copies) << "line " << L << " in every copy";
    }
    if (C.Kind == All) {
      std::vector<int> Every(static_cast<std::size_t>(LastLine));
      std::iota(Every.begin(), Every.end(), 1);
      EXPECT_EQ(Lines, Every);
    }
  }
  Printer->OnCustomDrawPage = TdxCustomDrawPageEvent();
}

// Page 1 on the printer and on a screen bitmap agree where the text is.
TEST_F(RichPrintTest, PageOneOnPaperAndOnScreenAgree) {
  const std::string Pdf = OutPdf("page1.pdf");
  PrintDevice()->FileName = Pdf;
  ASSERT_TRUE(Printer->PrintPages("1", 0, 1, false));
  sxtest::TScratchDir Dir("links");
  const sxtest::TPpm Paper = sxtest::RenderPdfPage(Pdf, 1, 96, Dir);
  ASSERT_GT(Paper.Width, 0);
  TBitmap Bmp;
  Bmp.SetSize(Paper.Width, Paper.Height);
  Printer->PaintPage(Bmp.Canvas(), 0, {0, 0, Paper.Width, Paper.Height}, {0, 0, Paper.Width, Paper.Height});
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) {
    // Both pictures side by side, to look at.
    std::vector<std::uint32_t> Row(std::size_t(Paper.Width) * 2);
    const HDC Shot = Bmp.Canvas()->GetHandle();
    TFileStream Out(AnsiString(Shots) + "/richlink-page1.png", fmCreate);
    WritePngRgb(&Out, Paper.Width * 2, Paper.Height, [&](int Y) {
      for (int X = 0; X < Paper.Width; ++X) {
        const COLORREF S = GetPixel(Shot, X, Y), P = Paper.Pixel(X, Y);
        Row[std::size_t(X)] = (GetRValue(S) << 16) | (GetGValue(S) << 8) | GetBValue(S);
        Row[std::size_t(Paper.Width + X)] = (GetRValue(P) << 16) | (GetGValue(P) << 8) | GetBValue(P);
      }
      return Row.data();
    });
  }
  // Ink: the same first line and left edge, the same number of text lines.
  // (Lines are laid out against the device drawn on, so on a 96-dpi screen
  // their heights round to whole pixels and the page runs a little longer.)
  struct TInk {
    int FirstRow = -1, LeftColumn = 1 << 30, Bands = 0;
  };
  auto Measure = [&](auto Dark) {
    TInk I;
    bool InBand = false;
    for (int Y = 0; Y < Paper.Height; ++Y) {
      bool Any = false;
      for (int X = 0; X < Paper.Width; ++X)
        if (Dark(X, Y)) {
          Any = true;
          I.LeftColumn = std::min(I.LeftColumn, X);
        }
      if (Any && I.FirstRow < 0) I.FirstRow = Y;
      if (Any && !InBand) ++I.Bands;
      InBand = Any;
    }
    return I;
  };
  auto DarkColor = [](COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 128; };
  const TInk OnPaper = Measure([&](int X, int Y) { return DarkColor(Paper.Pixel(X, Y)); });
  const HDC DC = Bmp.Canvas()->GetHandle();
  const TInk OnScreen = Measure([&](int X, int Y) { return DarkColor(GetPixel(DC, X, Y)); });
  ASSERT_GT(OnPaper.Bands, 0);
  EXPECT_NEAR(OnPaper.FirstRow, OnScreen.FirstRow, 2);
  EXPECT_NEAR(OnPaper.LeftColumn, OnScreen.LeftColumn, 2);
  EXPECT_EQ(OnPaper.Bands, OnScreen.Bands);
}

}  // namespace
}  // namespace linktest
