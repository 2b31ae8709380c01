// A document printed through a printer DC of the File Printer: the PDF it
// writes, against outside readers and against our own raster DC.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>

#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/rtl/FileUtils.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/support/OtherUser.h"

using namespace sxtest;

namespace {

DEVMODEA PaperMode(SHORT Paper, SHORT Orientation) {
  DEVMODEA Dm{};
  Dm.dmSize = sizeof(DEVMODEA);
  Dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  Dm.dmPaperSize = Paper;
  Dm.dmOrientation = Orientation;
  return Dm;
}

// Everything in Dir, by name.
std::vector<std::string> Files(const TScratchDir& Dir) {
  std::vector<std::string> R;
  for (const auto& E : std::filesystem::directory_iterator(Dir.Path())) R.push_back(E.path().filename().string());
  std::sort(R.begin(), R.end());
  return R;
}

// Page sizes in points as pdfinfo reports them.
std::vector<std::pair<double, double>> PageSizes(const std::string& Pdf) {
  const std::string Out = RunCommand("pdfinfo -f 1 -l 2 " + ShellQuote(Pdf));
  std::vector<std::pair<double, double>> R;
  static const std::regex Line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
  for (std::sregex_iterator It(Out.begin(), Out.end(), Line), End; It != End; ++It)
    R.emplace_back(std::stod((*It)[1]), std::stod((*It)[2]));
  return R;
}

int DarkPixels(const TPpm& P, const TRect& R) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const COLORREF C = P.Pixel(X, Y);
      if (C != CLR_INVALID && GetRValue(C) + GetGValue(C) + GetBValue(C) < 200) ++N;
    }
  return N;
}

// A white page of a rendered PDF page's size in a memory DC: our raster
// DC's side of each comparison with what poppler draws of the PDF.
class TRasterPage {
public:
  explicit TRasterPage(const TPpm& Page)
      : FDc(CreateCompatibleDC(nullptr)), FBmp(MakeDib(Page.Width, Page.Height)), FSel(FDc.Get(), FBmp.Get()) {
    PatBlt(FDc.Get(), 0, 0, Page.Width, Page.Height, WHITENESS);
  }
  HDC Dc() const { return FDc.Get(); }

private:
  static HBITMAP MakeDib(int W, int H) {
    BITMAPINFO Bi{};
    Bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Bi.bmiHeader.biWidth = W;
    Bi.bmiHeader.biHeight = -H;
    Bi.bmiHeader.biPlanes = 1;
    Bi.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    return CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
  }
  TUniqueDc FDc;
  TUniqueGdiObject<HBITMAP> FBmp;
  TSelectObjectGuard FSel;
};

struct TSpot {
  TPoint P;
  COLORREF Want;
  const char* Why;
};

// Each spot shows its colour both in the PDF's page and on our raster DC.
template <std::size_t N>
void ExpectSpots(const TPpm& Page, const TRasterPage& Raster, const TSpot (&Spots)[N]) {
  for (const TSpot& Sp : Spots) {
    SCOPED_TRACE(Sp.Why);
    EXPECT_TRUE(Near(Page.Pixel(Sp.P.X, Sp.P.Y), Sp.Want)) << std::hex << Page.Pixel(Sp.P.X, Sp.P.Y);
    const COLORREF Mine = GetPixel(Raster.Dc(), Sp.P.X, Sp.P.Y);
    EXPECT_TRUE(Near(Mine, Sp.Want)) << std::hex << Mine;
  }
}

// Both pictures have ink in R, about as much (within half the larger count
// plus Slack): glyphs differ between the two rasterizers, not their place.
void ExpectAlikeInk(const TPpm& Pdf, const TPpm& Raster, const TRect& R, int Least, int Slack) {
  const int InPdf = DarkPixels(Pdf, R), InRaster = DarkPixels(Raster, R);
  EXPECT_GT(InPdf, Least);
  EXPECT_GT(InRaster, Least);
  EXPECT_LT(std::abs(InPdf - InRaster), std::max(InPdf, InRaster) / 2 + Slack) << InPdf << " against " << InRaster;
}

// What a DC shows in its top-left W x H pixels, as a picture read back.
TPpm PictureOf(HDC Dc, int W, int H) {
  TPpm P;
  P.Width = W;
  P.Height = H;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const COLORREF C = GetPixel(Dc, X, Y);
      P.Rgb.insert(P.Rgb.end(), {GetRValue(C), GetGValue(C), GetBValue(C)});
    }
  return P;
}

TEST(FilePrinterPdf, DocumentReachesThePdfAsDrawn) {
  TSpoolerScope Scope;
  TScratchDir Dir("printpdf");
  const std::string Pdf = Dir / "document.pdf";

  const DEVMODEA A4 = PaperMode(DMPAPER_A4, DMORIENT_PORTRAIT);
  TUniqueDc Dc(CreateDCA("WINSPOOL", FilePrinterName, nullptr, &A4));
  ASSERT_TRUE(Dc.Get());
  EXPECT_EQ(GetDeviceCaps(Dc.Get(), TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(Dc.Get(), LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(Dc.Get(), PHYSICALWIDTH), 4961);   // 210 mm at 600 dpi
  EXPECT_EQ(GetDeviceCaps(Dc.Get(), PHYSICALHEIGHT), 7016);

  // The page's records, made once: played on the printer and on a raster DC.
  const TRect Frame{0, 0, 21000, 29700};
  HDC Rec = CreateEnhMetaFileA(Dc.Get(), nullptr, &Frame, nullptr);
  DrawTestPage(Rec);
  HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
  ASSERT_TRUE(Mf);

  DOCINFOA Doc;
  Doc.lpszDocName = "Test page";
  Doc.lpszOutput = Pdf.c_str();
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  ASSERT_GT(StartPage(Dc.Get()), 0);
  ASSERT_TRUE(PlayEnhMetaFile(Dc.Get(), Mf, nullptr));
  ASSERT_GT(EndPage(Dc.Get()), 0);
  // The second page is Letter turned to landscape.
  const DEVMODEA Letter = PaperMode(DMPAPER_LETTER, DMORIENT_LANDSCAPE);
  ASSERT_TRUE(ResetDCA(Dc.Get(), &Letter));
  EXPECT_EQ(GetDeviceCaps(Dc.Get(), PHYSICALWIDTH), 6600);
  ASSERT_GT(StartPage(Dc.Get()), 0);
  {
    TUniqueGdiObject<HFONT> F(MakeFont("Arial", 100));
    TSelectObjectGuard G(Dc.Get(), F.Get());
    TextOutA(Dc.Get(), 300, 300, "The second page", 15);
  }
  ASSERT_GT(EndPage(Dc.Get()), 0);
  ASSERT_GT(EndDoc(Dc.Get()), 0);
  // Only the document: the temporary name was renamed.
  EXPECT_EQ(Files(Dir), std::vector<std::string>{"document.pdf"});

  int Status = -1;
  RunCommand("qpdf --check " + ShellQuote(Pdf), &Status);
  EXPECT_EQ(Status, 0) << "qpdf rejects the PDF";

  const auto Sizes = PageSizes(Pdf);
  ASSERT_EQ(Sizes.size(), 2u) << RunCommand("pdfinfo -f 1 -l 2 " + ShellQuote(Pdf) + " 2>&1");
  EXPECT_NEAR(Sizes[0].first, 595.3, 0.5);
  EXPECT_NEAR(Sizes[0].second, 841.9, 0.5);
  EXPECT_NEAR(Sizes[1].first, 792, 0.5);
  EXPECT_NEAR(Sizes[1].second, 612, 0.5);

  // Each face embedded as a subset.
  const std::string Fonts = RunCommand("pdffonts " + ShellQuote(Pdf));
  for (const char* Face : {"LiberationSans", "LiberationSerif", "LiberationMono"}) {
    SCOPED_TRACE(Face);
    bool Found = false;
    std::istringstream Lines(Fonts);
    for (std::string Line; std::getline(Lines, Line);) {
      if (Line.find("+" + std::string(Face)) == std::string::npos) continue;
      // name, type, encoding, emb, sub, uni, object, generation
      std::istringstream Words(Line);
      std::vector<std::string> W{std::istream_iterator<std::string>(Words), {}};
      ASSERT_GE(W.size(), 8u) << Line;
      Found = true;
      EXPECT_EQ(W[W.size() - 5], "yes") << "not embedded: " << Line;
      EXPECT_EQ(W[W.size() - 4], "yes") << "not a subset: " << Line;
    }
    EXPECT_TRUE(Found) << Fonts;
  }

  const std::string Text = RunCommand("pdftotext " + ShellQuote(Pdf) + " -");
  for (const char* Line : {"Printing with Arial", "Printing with Times", "Printing with Courier", "The second page"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << " missing from:\n" << Text;

  // Page one at 50 dpi beside the same records on our raster DC.
  constexpr int Dpi = 50;
  const TPpm Page = RenderPdfPage(Pdf, 1, Dpi, Dir);
  ASSERT_GT(Page.Width, 0);
  const TRasterPage Mem(Page);
  const TRect Whole{0, 0, 21000 * Dpi / 2540, 29700 * Dpi / 2540};
  PlayEnhMetaFile(Mem.Dc(), Mf, &Whole);
  DeleteEnhMetaFile(Mf);

  const TTestPageSpots S;
  auto At = [&](int X600, int Y600) { return TPoint(X600 * Dpi / 600, Y600 * Dpi / 600); };
  const TSpot Spots[] = {
      {At((S.BlueBox.Left + S.BlueBox.Right) / 2, (S.BlueBox.Top + S.BlueBox.Bottom) / 2), RGB(0, 0, 255), "solid fill"},
      {At((S.ClipBox.Left + S.ClipBox.Right) / 2, (S.ClipBox.Top + S.ClipBox.Bottom) / 2), RGB(255, 0, 0), "inside the clip"},
      {At(S.ClipBox.Left + 40, S.ClipBox.Top + 40), RGB(255, 255, 255), "clipped away"},
      {At(S.MaskBox.Left + 60, (S.MaskBox.Top + S.MaskBox.Bottom) / 2), RGB(0, 160, 0), "mask's picture"},
      {At((S.MaskBox.Left + S.MaskBox.Right) / 2, (S.MaskBox.Top + S.MaskBox.Bottom) / 2), RGB(128, 128, 128),
       "mask's hole keeps the page"},
      {At(100, 100), RGB(255, 255, 255), "paper"},
  };
  ExpectSpots(Page, Mem, Spots);
  // Marlett and the text leave ink in both.
  const TPpm Raster = PictureOf(Mem.Dc(), Page.Width, Page.Height);
  const TRect Marlett{S.MarlettBox.Left * Dpi / 600, S.MarlettBox.Top * Dpi / 600, S.MarlettBox.Right * Dpi / 600,
                      S.MarlettBox.Bottom * Dpi / 600};
  const TRect Lines{300 * Dpi / 600, S.TextTop * Dpi / 600, 3000 * Dpi / 600, (S.TextTop + 600) * Dpi / 600};
  for (const TRect& R : {Marlett, Lines}) {
    ExpectAlikeInk(Page, Raster, R, /*Least=*/20, /*Slack=*/10);
  }

  // The pattern brush at the printer's own resolution: rows of four black
  // device pixels over four white ones.
  const std::string Crop = Dir / "pattern";
  RunCommand("pdftoppm -r 600 -x " + std::to_string(S.PatternBox.Left + 100) + " -y " +
             std::to_string(S.PatternBox.Top + 100) + " -W 16 -H 16 -f 1 -l 1 -singlefile " + ShellQuote(Pdf) + " " +
             ShellQuote(Crop));
  const TPpm P = ReadPpm(Crop + ".ppm");
  ASSERT_EQ(P.Width, 16);
  int Black = 0, White = 0, Stripes = 0;
  for (int Y = 0; Y < 12; ++Y) {
    const COLORREF C = P.Pixel(8, Y);
    Black += Near(C, RGB(0, 0, 0), 80);
    White += Near(C, RGB(255, 255, 255), 80);
    Stripes += Near(C, P.Pixel(8, Y + 4), 80) ? 0 : 1;
    EXPECT_TRUE(Near(C, P.Pixel(3, Y), 80)) << "a row is one colour";
  }
  EXPECT_GE(Black, 4);
  EXPECT_GE(White, 4);
  EXPECT_GE(Stripes, 8) << "rows four apart differ";
}

// What PDF cannot say, drawn at Dpi: R2 modes and ternary raster
// operations read the page, so the writer rasterizes where they touch.
void DrawReadingOperations(HDC Dc, int Dpi) {
  auto K = [Dpi](int V) { return V * Dpi / 600; };
  TUniqueGdiObject<HBRUSH> Yellow(CreateSolidBrush(RGB(255, 255, 0)));
  TUniqueGdiObject<HBRUSH> Red(CreateSolidBrush(RGB(255, 0, 0)));
  TUniqueGdiObject<HBRUSH> Blue(CreateSolidBrush(RGB(0, 0, 255)));
  TUniqueGdiObject<HBRUSH> Green(CreateSolidBrush(RGB(0, 255, 0)));
  const TRect Under{K(600), K(600), K(1800), K(1800)};
  FillRect(Dc, &Under, Yellow.Get());
  // Blue XOR yellow is white over the yellow, blue XOR white is yellow beside it.
  SaveDC(Dc);
  SetROP2(Dc, R2_XORPEN);
  SelectObject(Dc, Blue.Get());
  SelectObject(Dc, GetStockObject(NULL_PEN));
  Rectangle(Dc, K(1200), K(1200), K(2400), K(2400));
  // R2_NOT over the red box makes it cyan.
  const TRect Inverted{K(3000), K(600), K(4200), K(1800)};
  RestoreDC(Dc, -1);
  FillRect(Dc, &Inverted, Red.Get());
  SaveDC(Dc);
  SetROP2(Dc, R2_NOT);
  SelectObject(Dc, GetStockObject(NULL_PEN));
  Rectangle(Dc, K(3000), K(600), K(4200), K(1800));
  RestoreDC(Dc, -1);
  // PATINVERT: red XOR green is yellow; DSTINVERT turns white paper black.
  const TRect Pat{K(600), K(3000), K(1800), K(4200)};
  FillRect(Dc, &Pat, Red.Get());
  SelectObject(Dc, Green.Get());
  PatBlt(Dc, Pat.Left, Pat.Top, Pat.Width(), Pat.Height(), PATINVERT);
  PatBlt(Dc, K(3000), K(3000), K(1200), K(1200), DSTINVERT);
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  // Marlett's arrow beside the text of a real face.
  TUniqueGdiObject<HFONT> Marlett(MakeFont("Marlett", K(600), FW_NORMAL, SYMBOL_CHARSET));
  HGDIOBJ Old = SelectObject(Dc, Marlett.Get());
  SetBkMode(Dc, TRANSPARENT);
  TextOutA(Dc, K(600), K(4800), "3", 1);
  SelectObject(Dc, Old);
}

TEST(FilePrinterPdf, ReadingOperationsMatchTheRasterDc) {
  TSpoolerScope Scope;
  TScratchDir Dir("printrops");
  const std::string Pdf = Dir / "rops.pdf";
  TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
  ASSERT_EQ(GetDeviceCaps(Dc.Get(), LOGPIXELSX), 600);
  DOCINFOA Doc;
  Doc.lpszOutput = Pdf.c_str();
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  ASSERT_GT(StartPage(Dc.Get()), 0);
  DrawReadingOperations(Dc.Get(), 600);
  ASSERT_GT(EndPage(Dc.Get()), 0);
  ASSERT_GT(EndDoc(Dc.Get()), 0);
  int Status = -1;
  RunCommand("qpdf --check " + ShellQuote(Pdf), &Status);
  EXPECT_EQ(Status, 0);
  // Marlett has no file to embed: it is drawn as outlines, no font at all.
  const std::string Fonts = RunCommand("pdffonts " + ShellQuote(Pdf));
  EXPECT_EQ(Fonts.find("Marlett"), std::string::npos) << Fonts;

  constexpr int Dpi = 50;
  const TPpm Page = RenderPdfPage(Pdf, 1, Dpi, Dir);
  ASSERT_GT(Page.Width, 0);
  const TRasterPage Mem(Page);
  DrawReadingOperations(Mem.Dc(), Dpi);
  auto At = [](int X600, int Y600) { return TPoint(X600 * Dpi / 600, Y600 * Dpi / 600); };
  const TSpot Spots[] = {
      {At(900, 900), RGB(255, 255, 0), "yellow outside the XOR"},
      {At(1500, 1500), RGB(255, 255, 255), "blue XOR yellow"},
      {At(2100, 2100), RGB(255, 255, 0), "blue XOR paper"},
      {At(3600, 1200), RGB(0, 255, 255), "R2_NOT over red"},
      {At(1200, 3600), RGB(255, 255, 0), "PATINVERT green over red"},
      {At(3600, 3600), RGB(0, 0, 0), "DSTINVERT over paper"},
      {At(2700, 2700), RGB(255, 255, 255), "paper between"},
  };
  ExpectSpots(Page, Mem, Spots);
  // Rasterized areas wider than one tile show no seam where tiles meet.
  for (const TSpot& Row : {TSpot{At(600, 3600), RGB(255, 255, 0), "PATINVERT's row"},
                           TSpot{At(3000, 3600), RGB(0, 0, 0), "DSTINVERT's row"}}) {
    SCOPED_TRACE(Row.Why);
    for (int X = Row.P.X + 2; X < Row.P.X + 1200 * Dpi / 600 - 2; ++X)
      EXPECT_TRUE(Near(Page.Pixel(X, Row.P.Y), Row.Want, 24)) << "at " << X << ": " << std::hex << Page.Pixel(X, Row.P.Y);
  }
  // The arrow leaves about as much ink in both.
  const TRect Arrow{600 * Dpi / 600, 4800 * Dpi / 600, 1200 * Dpi / 600, 5400 * Dpi / 600};
  const TPpm Raster = PictureOf(Mem.Dc(), Page.Width, Page.Height);
  ExpectAlikeInk(Page, Raster, Arrow, /*Least=*/10, /*Slack=*/5);
}

TEST(FilePrinterPdf, TheDcsStateCarriesOverToTheNextPage) {
  TSpoolerScope Scope;
  TScratchDir Dir("printstate");
  const std::string Pdf = Dir / "state.pdf";
  TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
  TUniqueGdiObject<HBRUSH> Green(CreateSolidBrush(RGB(0, 160, 0)));
  // Chosen once, before the job: every page draws with it.
  SelectObject(Dc.Get(), Green.Get());
  SetViewportOrgEx(Dc.Get(), 600, 600, nullptr);
  DOCINFOA Doc;
  Doc.lpszOutput = Pdf.c_str();
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  for (int Page = 0; Page < 2; ++Page) {
    StartPage(Dc.Get());
    PatBlt(Dc.Get(), 0, 0, 600, 600, PATCOPY);
    EndPage(Dc.Get());
  }
  ASSERT_GT(EndDoc(Dc.Get()), 0);
  SelectObject(Dc.Get(), GetStockObject(WHITE_BRUSH));
  for (int Page = 1; Page <= 2; ++Page) {
    SCOPED_TRACE(Page);
    const TPpm P = RenderPdfPage(Pdf, Page, 60, Dir);
    EXPECT_TRUE(Near(P.Pixel(90, 90), RGB(0, 160, 0))) << "the brush and the origin";
    EXPECT_TRUE(Near(P.Pixel(30, 30), RGB(255, 255, 255)));
  }
}

// The printed file is the user's as any saved file is: a new one follows
// the umask, one printed over keeps its permissions.
TEST(FilePrinterPdf, ThePdfsPermissionsFollowTheUmaskOrTheFileItReplaces) {
  TSpoolerScope Scope;
  TScratchDir Dir("printmode");
  const auto Print = [](const std::string& Pdf) {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    DOCINFOA Doc;
    Doc.lpszOutput = Pdf.c_str();
    if (StartDocA(Dc.Get(), &Doc) <= 0) return false;
    StartPage(Dc.Get());
    EndPage(Dc.Get());
    return EndDoc(Dc.Get()) > 0;
  };
  const auto ModeOf = [](const std::string& P) {
    struct stat S {};
    return ::stat(P.c_str(), &S) == 0 ? S.st_mode & 07777 : mode_t(07777);
  };
  struct TUmaskGuard {
    mode_t Saved = ::umask(022);
    ~TUmaskGuard() { ::umask(Saved); }
  } Guard;
  const struct {
    mode_t Umask;
    mode_t Want;
  } Cases[] = {{022, 0644}, {002, 0664}, {077, 0600}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Umask);
    ::umask(C.Umask);
    const std::string Pdf = Dir / ("umask" + std::to_string(C.Umask) + ".pdf");
    ASSERT_TRUE(Print(Pdf));
    EXPECT_EQ(ModeOf(Pdf), C.Want);
  }
  ::umask(022);
  const std::string Kept = Dir / "kept.pdf";
  ASSERT_TRUE(Print(Kept));
  ASSERT_EQ(::chmod(Kept.c_str(), 0640), 0);
  ASSERT_TRUE(Print(Kept));
  EXPECT_EQ(ModeOf(Kept), mode_t(0640)) << "printed over: the file's own permissions";
}

TEST(FilePrinterPdf, AbortAndAbandonLeaveNothing) {
  TSpoolerScope Scope;
  TScratchDir Dir("printabort");
  const std::string Pdf = Dir / "aborted.pdf";
  DOCINFOA Doc;
  Doc.lpszOutput = Pdf.c_str();
  for (int How = 0; How < 3; ++How) {
    SCOPED_TRACE(How == 0 ? "AbortDoc" : How == 1 ? "DeleteDC mid-job" : "abort procedure says stop");
    HDC Dc = CreateDCA(nullptr, FilePrinterName, nullptr, nullptr);
    ASSERT_TRUE(Dc);
    if (How == 2) SetAbortProc(Dc, [](HDC, int) -> BOOL { return FALSE; });
    ASSERT_GT(StartDocA(Dc, &Doc), 0);
    StartPage(Dc);
    TextOutA(Dc, 100, 100, "gone", 4);
    if (How == 0) {
      EndPage(Dc);
      EXPECT_GT(AbortDoc(Dc), 0);
      EXPECT_LE(EndDoc(Dc), 0) << "no job is left to end";
    } else if (How == 2) {
      EXPECT_LE(EndPage(Dc), 0);
      EXPECT_LE(EndDoc(Dc), 0);
    }
    DeleteDC(Dc);
    EXPECT_TRUE(Files(Dir).empty()) << Files(Dir).front();
  }
}

TEST(FilePrinterPdf, AsksForTheFileAndACancelFailsStartDoc) {
  TSpoolerScope Scope;
  TScratchDir Dir("printask");
  TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
  DOCINFOA Doc;
  Doc.lpszDocName = "Asked";

  SetLastError(0);
  EXPECT_EQ(StartDocA(Dc.Get(), &Doc), SP_ERROR) << "nobody to ask: as if cancelled";
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);

  AnsiString AskedFor;
  SetPrintFileQuestion([&](const AnsiString& Name, AnsiString&) {
    AskedFor = Name;
    return false;
  });
  EXPECT_EQ(StartDocA(Dc.Get(), &Doc), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  EXPECT_EQ(AskedFor, "Asked");
  EXPECT_TRUE(Files(Dir).empty());

  const std::string Chosen = Dir / "chosen.pdf";
  SetPrintFileQuestion([&](const AnsiString&, AnsiString& Name) {
    Name = Chosen;
    return true;
  });
  Doc.lpszOutput = "FILE:";   // the port's name asks too
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  StartPage(Dc.Get());
  EndPage(Dc.Get());
  ASSERT_GT(EndDoc(Dc.Get()), 0);
  EXPECT_EQ(Files(Dir), std::vector<std::string>{"chosen.pdf"});
}

TEST(FilePrinterPdf, UnwritablePlacesAndAFullDiskFailWithoutALeftover) {
  // The superuser writes anywhere: as root another user meets the locked
  // folder.
  TOtherUserScratch User("printfull");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  TSpoolerScope Scope;
  TScratchDir Dir("printfull", User.Path());
  TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
  DOCINFOA Doc;
  const std::string Missing = Dir / "no-such-folder/out.pdf";
  Doc.lpszOutput = Missing.c_str();
  SetLastError(0);
  EXPECT_EQ(StartDocA(Dc.Get(), &Doc), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // A folder the user may not write to.
  const std::filesystem::path Locked = Dir.Path() / "locked";
  std::filesystem::create_directory(Locked);
  std::filesystem::permissions(Locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_TRUE(User.GiveAway(Locked));
  const std::string Denied = (Locked / "out.pdf").string();
  EXPECT_EQ(User.Run([&]() -> std::string {
    Doc.lpszOutput = Denied.c_str();
    SetLastError(0);
    if (StartDocA(Dc.Get(), &Doc) != SP_ERROR) return "the document started";
    if (GetLastError() != ERROR_ACCESS_DENIED) return "error " + std::to_string(GetLastError());
    return "";
  }),
            "");
  EXPECT_TRUE(std::filesystem::is_empty(Locked));
  std::filesystem::remove(Locked);

  // A file-size limit stands for a full disk: writes past it fail.
  const std::string Pdf = Dir / "full.pdf";
  Doc.lpszOutput = Pdf.c_str();
  rlimit Old{};
  getrlimit(RLIMIT_FSIZE, &Old);
  auto* OldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &Small);
  ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
  bool Failed = false;
  SetLastError(0);
  for (int Page = 0; Page < 20 && !Failed; ++Page) {
    StartPage(Dc.Get());
    for (int Line = 0; Line < 60; ++Line) {
      const std::string T = "Line " + std::to_string(Line) + " of page " + std::to_string(Page) + " fills the disk";
      TextOutA(Dc.Get(), 100, 100 + Line * 100, T.c_str(), int(T.size()));
    }
    Failed = EndPage(Dc.Get()) <= 0;
  }
  if (!Failed) Failed = EndDoc(Dc.Get()) <= 0;
  const DWORD Error = GetLastError();
  setrlimit(RLIMIT_FSIZE, &Old);
  signal(SIGXFSZ, OldHandler);
  EXPECT_TRUE(Failed) << "the job reported success on a full disk";
  EXPECT_EQ(Error, ERROR_DISK_FULL);
  EXPECT_TRUE(Files(Dir).empty()) << Files(Dir).front();
}

}  // namespace
