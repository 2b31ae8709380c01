// Text printed in a font of any charset reaches the File Printer's PDF
// with its glyphs: a Latin run and a run of the charset's own letters, in
// faces this machine has and in faces it substitutes, each read back from
// the PDF's text and leaving ink on its page.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePages.h"
#include "tests/platform/printers/PrintTestSupport.h"

using namespace sxtest;

namespace {

struct TCharsetCase {
  BYTE CharSet;
  const char16_t* Face;
  const char16_t* Own;     // letters of the charset, drawn through the wide call
  const char* OwnUtf8;     // the same letters as the PDF gives them back; null: not read back
};

// The symbol font comes first, as a document's bullets do: what it draws
// with must not keep the faces after it from drawing.
const TCharsetCase Cases[] = {
    {SYMBOL_CHARSET, u"Symbol", u"abc\u00B7", nullptr},
    {ANSI_CHARSET, u"Arial", u"Gr\u00FC\u00DFe", "Grüße"},
    {GB2312_CHARSET, u"Arial", u"\u4E2D\u6587", "中文"},
    {EASTEUROPE_CHARSET, u"Arial", u"\u00E1rv\u00EDzt\u0171r\u0151", "árvíztűrő"},
    {RUSSIAN_CHARSET, u"Arial", u"\u041F\u0440\u0438\u0432\u0435\u0442", "Привет"},
    {GREEK_CHARSET, u"Arial", u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1", "Ελλάδα"},
    {GB2312_CHARSET, u"Times New Roman", u"\u4E2D\u6587", "中文"},
    {EASTEUROPE_CHARSET, u"Courier New", u"\u0151\u0171", "őű"},
    // Faces this machine has not got: substitutes that have the letters.
    {EASTEUROPE_CHARSET, u"Times New Roman CE", u"\u00E1rv\u00EDzt\u0171r\u0151", "árvíztűrő"},
    {GB2312_CHARSET, u"\u5B8B\u4F53", u"\u4E2D\u6587", "中文"},
    {RUSSIAN_CHARSET, u"Nowhere Sans", u"\u041F\u0440\u0438", "При"},
};

int DarkPixels(const TPpm& P, const TRect& R) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const COLORREF C = P.Pixel(X, Y);
      if (C != CLR_INVALID && GetRValue(C) + GetGValue(C) + GetBValue(C) < 300) ++N;
    }
  return N;
}

// Prints Lines, one a line at 600 dpi, each in its own font; returns the PDF.
struct TLine {
  BYTE CharSet;
  std::u16string Face;
  std::u16string Text;
};

std::string PrintLines(const std::vector<TLine>& Lines, const TScratchDir& Dir) {
  const std::string Pdf = Dir / "charsets.pdf";
  TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
  EXPECT_TRUE(Dc.Get());
  if (!Dc.Get()) return Pdf;
  DOCINFOA Doc;
  Doc.lpszDocName = "Charsets";
  Doc.lpszOutput = Pdf.c_str();
  EXPECT_GT(StartDocA(Dc.Get(), &Doc), 0);
  EXPECT_GT(StartPage(Dc.Get()), 0);
  // Logical units of 1/100 inch, as a report scales its pages onto paper.
  SetMapMode(Dc.Get(), MM_ANISOTROPIC);
  SetWindowExtEx(Dc.Get(), 100, 100, nullptr);
  SetViewportExtEx(Dc.Get(), 600, 600, nullptr);
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    LOGFONTW Lf{};
    Lf.lfHeight = -17;
    Lf.lfCharSet = Lines[I].CharSet;
    Lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    Lines[I].Face.copy(Lf.lfFaceName, LF_FACESIZE - 1);
    TUniqueGdiObject<HFONT> F(CreateFontIndirectW(&Lf));
    TSelectObjectGuard G(Dc.Get(), F.Get());
    // Laid-out text comes with its advances, as a rich edit draws it.
    const UINT N = UINT(Lines[I].Text.size());
    std::vector<int> Ends(N), Dx(N);
    TSize Size;
    GetTextExtentExPointW(Dc.Get(), Lines[I].Text.data(), int(N), 0, nullptr, Ends.data(), &Size);
    for (UINT K = 0; K < N; ++K) Dx[K] = Ends[K] - (K ? Ends[K - 1] : 0);
    ExtTextOutW(Dc.Get(), 50, int(50 + 34 * I), 0, nullptr, Lines[I].Text.data(), UINT(Lines[I].Text.size()),
                Dx.data());
  }
  EXPECT_GT(EndPage(Dc.Get()), 0);
  EXPECT_GT(EndDoc(Dc.Get()), 0);
  return Pdf;
}

}  // namespace

TEST(FilePrinterCharsets, EveryCharsetPrintsLatinAndItsOwnLetters) {
  TSpoolerScope Scope;
  TScratchDir Dir("printcharsets");
  std::vector<TLine> Lines;
  for (const TCharsetCase& C : Cases) Lines.push_back({C.CharSet, C.Face, u"Latin " + std::u16string(C.Own)});
  const std::string Pdf = PrintLines(Lines, Dir);
  int Status = -1;
  const std::string Text = RunCommand("pdftotext -raw " + ShellQuote(Pdf) + " -", &Status);
  ASSERT_EQ(Status, 0) << "pdftotext failed";
  const TPpm Page = RenderPdfPage(Pdf, 1, 60, Dir);
  ASSERT_GT(Page.Width, 0);
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const TCharsetCase& C = Cases[I];
    SCOPED_TRACE(UTF8Encode(WideString(C.Face)) + " in charset " + std::to_string(C.CharSet));
    if (C.OwnUtf8) {
      EXPECT_NE(Text.find(std::string("Latin ") + C.OwnUtf8), std::string::npos) << Text;
    }
    // At 60 dpi each line's cell is 20 pixels below the one before, from y = 30.
    const int Top = int(30 + 20.4 * double(I));
    EXPECT_GT(DarkPixels(Page, {30, Top, 50, Top + 12}), 5) << "no ink at the line's start";
  }
}
