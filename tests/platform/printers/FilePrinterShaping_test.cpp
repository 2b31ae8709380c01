// Right-to-left text printed to the File Printer's PDF reads back in its
// logical order: the glyphs stand right to left, joined, and the text layer
// gives the words as they were written (copy, search, screen readers).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/rtl/CodePages.h"
#include "tests/platform/printers/PrintTestSupport.h"

using namespace sxtest;

namespace {

struct TRtlLine {
  const char* Name;
  const char16_t* Face;
  std::u16string Text;
  const char* Utf8;
  UINT Options;
  bool LaidOut;  // drawn with its measured advances, as a rich edit draws
};

const TRtlLine Lines[] = {
    {"Arabic", u"Times New Roman", u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u063A\u0629 \u062C\u0645\u064A\u0644\u0629",
     "العربية لغة جميلة", ETO_RTLREADING, false},
    {"Arabic with advances", u"Arial", u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u063A\u0629",
     "العربية لغة", 0, true},
    {"Hebrew", u"Arial", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D2\u05D3\u05D5\u05DC", "שלום עולם גדול",
     ETO_RTLREADING, false},
    {"Hebrew with advances", u"Times New Roman", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", "שלום עולם", 0,
     true},
};

}  // namespace

TEST(FilePrinterShaping, RightToLeftLinesReadBackInTheirOrder) {
  TSpoolerScope Scope;
  TScratchDir Dir("printshaping");
  const std::string Pdf = Dir / "rtl.pdf";
  {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    ASSERT_TRUE(Dc.Get());
    DOCINFOA Doc;
    Doc.lpszDocName = "Right to left";
    Doc.lpszOutput = Pdf.c_str();
    ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
    ASSERT_GT(StartPage(Dc.Get()), 0);
    SetMapMode(Dc.Get(), MM_ANISOTROPIC);
    SetWindowExtEx(Dc.Get(), 100, 100, nullptr);
    SetViewportExtEx(Dc.Get(), 600, 600, nullptr);
    for (std::size_t I = 0; I < std::size(Lines); ++I) {
      const TRtlLine& L = Lines[I];
      LOGFONTW Lf{};
      Lf.lfHeight = -20;
      std::u16string(L.Face).copy(Lf.lfFaceName, LF_FACESIZE - 1);
      TUniqueGdiObject<HFONT> F(CreateFontIndirectW(&Lf));
      TSelectObjectGuard G(Dc.Get(), F.Get());
      const UINT N = UINT(L.Text.size());
      std::vector<int> Dx;
      if (L.LaidOut) {
        std::vector<int> Ends(N);
        TSize Size;
        GetTextExtentExPointW(Dc.Get(), L.Text.data(), int(N), 0, nullptr, Ends.data(), &Size);
        for (UINT K = 0; K < N; ++K) Dx.push_back(Ends[K] - (K ? Ends[K - 1] : 0));
      }
      ExtTextOutW(Dc.Get(), 50, int(50 + 40 * I), L.Options, nullptr, L.Text.data(), N, L.LaidOut ? Dx.data() : nullptr);
    }
    ASSERT_GT(EndPage(Dc.Get()), 0);
    ASSERT_GT(EndDoc(Dc.Get()), 0);
  }
  int Status = -1;
  // In reading order, as a reader gives a page: it marks right-to-left
  // lines with embedding controls, left out here.
  std::string Text = RunCommand("pdftotext " + ShellQuote(Pdf) + " -", &Status);
  ASSERT_EQ(Status, 0) << "pdftotext failed";
  for (const char* Mark : {"\u202B", "\u202C"})
    for (std::size_t At; (At = Text.find(Mark)) != std::string::npos;) Text.erase(At, std::strlen(Mark));
  for (const TRtlLine& L : Lines) {
    SCOPED_TRACE(L.Name);
    EXPECT_NE(Text.find(L.Utf8), std::string::npos) << Text;
  }
}
