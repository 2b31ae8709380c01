// Characters no installed face has, in a document printed through the
// rich-edit link: the File Printer's page and the preview's picture of it
// show a box where each stands (Times New Roman's stand-in has an empty
// glyph 0 of its own), and the page's text layer keeps them.
#include "tests/printing/links/LinksTestSupport.h"

#include <fstream>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/support/FacelessCharacters.h"
#include "tests/support/TestFiles.h"

namespace linktest {
namespace {

// Runs of inked columns in the first band of inked rows of a picture.
template <class TDark>
int InkedRunsOfFirstLine(int Width, int Height, TDark Dark) {
  int Top = -1, Bottom = -1;
  for (int Y = 0; Y < Height && (Bottom < 0); ++Y) {
    bool Any = false;
    for (int X = 0; X < Width && !Any; ++X) Any = Dark(X, Y);
    if (Any && Top < 0) Top = Y;
    if (!Any && Top >= 0) Bottom = Y;
  }
  if (Top < 0) return 0;
  int Runs = 0;
  bool In = false;
  for (int X = 0; X < Width; ++X) {
    bool Any = false;
    for (int Y = Top; Y < Bottom && !Any; ++Y) Any = Dark(X, Y);
    if (Any && !In) ++Runs;
    In = Any;
  }
  return Runs;
}

bool DarkColor(COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 160; }

TEST_F(LinksTest, FacelessCharactersPrintAndPreviewAsBoxesAndStayInTheText) {
  const char32_t First = sxtest::FacelessIdeograph();
  const char32_t Second = First ? sxtest::FacelessIdeograph(First) : 0;
  const char32_t Emoji = sxtest::FacelessEmoji();
  if (!First || !Second || !Emoji)
    GTEST_SKIP() << "an installed face has the candidate ideographs or emoji";
  // "A", two ideographs, "B", an emoji, "C": six inked runs on a line,
  // the letters and the boxes between them.
  sxtest::TScratchDir Dir("linksmissing");
  const std::string Rtf = Dir / "faceless.rtf";
  std::ofstream(Rtf) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs48 A"
                     << sxtest::RtfUnicode(First) << sxtest::RtfUnicode(Second) << "B" << sxtest::RtfUnicode(Emoji)
                     << "C\\par}";
  Rich->GetLines()->LoadFromFile(Rtf);
  TdxRichEditReportLink* L = dynamic_cast<TdxRichEditReportLink*>(Printer->AddLink(Rich));
  ASSERT_NE(L, nullptr);
  const std::string Pdf = OutPdf("faceless.pdf");
  PrintDevice()->FileName = Pdf;
  ASSERT_TRUE(L->Print(false));
  int Status = -1;
  const std::string Text = sxtest::RunCommand("pdftotext " + sxtest::ShellQuote(Pdf) + " -", &Status, 60);
  ASSERT_EQ(Status, 0);
  const std::u16string Line = u"A" + CodePointToUtf16(First) + CodePointToUtf16(Second) + u"B" +
                              CodePointToUtf16(Emoji) + u"C";
  EXPECT_NE(Text.find(UTF8Encode(Line)), std::string::npos) << "the text layer keeps them: " << Text;

  const sxtest::TPpm Paper = sxtest::RenderPdfPage(Pdf, 1, 96, Dir);
  ASSERT_GT(Paper.Width, 0);
  EXPECT_EQ(InkedRunsOfFirstLine(Paper.Width, Paper.Height, [&](int X, int Y) { return DarkColor(Paper.Pixel(X, Y)); }),
            6)
      << "A, a box, a box, B, a box, C on paper";
  // The preview paints the same page on a screen bitmap.
  TBitmap Bmp;
  Bmp.SetSize(Paper.Width, Paper.Height);
  Printer->PaintPage(Bmp.Canvas(), 0, {0, 0, Paper.Width, Paper.Height}, {0, 0, Paper.Width, Paper.Height});
  const HDC Screen = Bmp.Canvas()->GetHandle();
  EXPECT_EQ(InkedRunsOfFirstLine(Paper.Width, Paper.Height, [&](int X, int Y) { return DarkColor(GetPixel(Screen, X, Y)); }),
            6)
      << "A, a box, a box, B, a box, C in the preview";
}

}  // namespace
}  // namespace linktest
