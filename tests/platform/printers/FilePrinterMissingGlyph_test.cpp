// A character no installed face has, printed to the File Printer's PDF:
// the page shows the missing glyph's box where it stands (in a face whose
// own glyph 0 is empty too), and the text layer keeps the character, in
// and beyond the basic plane, drawn alone or with the advances a rich edit
// gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePages.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "support/FacelessCharacters.h"

using namespace sxtest;

namespace {

struct TFacelessLine {
  const char* Name;
  const char* Face;
  std::u32string Faceless;  // the characters no face has, between letters
  bool LaidOut;             // drawn with its measured advances, as a rich edit draws
};

// Ink over white at 96 dpi.
bool Ink(COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 160; }

}  // namespace

TEST(FilePrinterMissingGlyph, ShowsTheBoxAndKeepsTheCharacterInTheText) {
  const char32_t Ideograph = FacelessIdeograph(), Emoji = FacelessEmoji();
  // A second ideograph beyond the basic plane, after the first.
  const char32_t Second = Ideograph ? FacelessIdeograph(Ideograph) : 0;
  if (!Ideograph || !Emoji || !Second)
    GTEST_SKIP() << "an installed face has the candidate ideographs or emoji";
  const TFacelessLine Lines[] = {
      {"two ideographs in Times New Roman", "Times New Roman", {Ideograph, Second}, false},
      {"two ideographs laid out", "Times New Roman", {Ideograph, Second}, true},
      {"an emoji in Arial laid out", "Arial", {Emoji}, true},
      {"an emoji in Times New Roman", "Times New Roman", {Emoji}, false},
  };
  TSpoolerScope Scope;
  TScratchDir Dir("printmissing");
  const std::string Pdf = Dir / "missing.pdf";
  // Where each line's faceless characters stand, in device pixels.
  struct TSpan {
    int Left, Right, Top, Bottom;
  };
  std::vector<TSpan> Spans;
  int Dpi = 0;
  {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    ASSERT_TRUE(Dc.Get());
    Dpi = GetDeviceCaps(Dc.Get(), LOGPIXELSY);
    DOCINFOA Doc;
    Doc.lpszDocName = "Missing glyphs";
    Doc.lpszOutput = Pdf.c_str();
    ASSERT_GT(StartDocA(Dc.Get(), &Doc), 0);
    ASSERT_GT(StartPage(Dc.Get()), 0);
    SetBkMode(Dc.Get(), TRANSPARENT);
    for (std::size_t I = 0; I < std::size(Lines); ++I) {
      const TFacelessLine& L = Lines[I];
      TUniqueGdiObject<HFONT> F(MakeFont(L.Face, Dpi / 3));
      TSelectObjectGuard G(Dc.Get(), F.Get());
      std::u16string Middle;
      for (char32_t C : L.Faceless) Middle += CodePointToUtf16(C);
      const std::u16string Text = u"A" + Middle + u"B";
      const UINT N = UINT(Text.size());
      std::vector<int> Ends(N), Dx;
      TSize Size;
      GetTextExtentExPointW(Dc.Get(), Text.data(), int(N), 0, nullptr, Ends.data(), &Size);
      for (UINT K = 0; K < N; ++K) Dx.push_back(Ends[K] - (K ? Ends[K - 1] : 0));
      const int X = Dpi / 2, Y = Dpi / 2 + int(I) * Dpi / 2;
      ExtTextOutW(Dc.Get(), X, Y, 0, nullptr, Text.data(), N, L.LaidOut ? Dx.data() : nullptr);
      Spans.push_back({X + Ends[0], X + Ends[N - 2], Y, Y + Size.cy});
    }
    ASSERT_GT(EndPage(Dc.Get()), 0);
    ASSERT_GT(EndDoc(Dc.Get()), 0);
  }
  int Status = -1;
  const std::string Text = RunCommand("pdftotext " + ShellQuote(Pdf) + " -", &Status);
  ASSERT_EQ(Status, 0) << "pdftotext failed";
  const TPpm Page = RenderPdfPage(Pdf, 1, 96, Dir);
  ASSERT_GT(Page.Width, 0) << "pdftoppm failed";
  for (std::size_t I = 0; I < std::size(Lines); ++I) {
    const TFacelessLine& L = Lines[I];
    SCOPED_TRACE(L.Name);
    std::u16string Middle;
    for (char32_t C : L.Faceless) Middle += CodePointToUtf16(C);
    EXPECT_NE(Text.find(UTF8Encode(u"A" + Middle + u"B")), std::string::npos) << "the text layer keeps them: " << Text;
    // Each faceless character's share of the span has ink: a box, not a gap.
    const TSpan& S = Spans[I];
    const int Count = int(L.Faceless.size());
    for (int K = 0; K < Count; ++K) {
      const int From = (S.Left + (S.Right - S.Left) * K / Count) * 96 / Dpi;
      const int To = (S.Left + (S.Right - S.Left) * (K + 1) / Count) * 96 / Dpi;
      int Inked = 0;
      for (int X = From; X < To; ++X)
        for (int Y = S.Top * 96 / Dpi; Y < S.Bottom * 96 / Dpi; ++Y) Inked += Ink(Page.Pixel(X, Y));
      EXPECT_GT(Inked, 20) << "ink where character " << K + 1 << " stands, columns " << From << " to " << To;
    }
  }
}
