// The blanks between Arabic and Hebrew words: a shaped right-to-left run
// whose layout width differs from its shaped width must not take the
// difference out of its blanks, or the words print (and read back) as one.
// pdftotext reads the words apart, and each gap between two words of a line
// (the blank's advance as the content stream places the glyphs) is at least
// half the blank of the face that draws it.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include "PdfTestSupport.h"
#include "export/HarnessRun.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/CodePages.h"

using namespace pdftest;

namespace {

// The narrowest blank, in points, that shaping Text in the face gives.
double NarrowestBlank(const char* Face, int Charset, int Size, const std::u16string& Text) {
  TFont Font;
  Font.SetName(Face);
  Font.SetCharset(TFontCharset(Charset));
  Font.SetSize(Size);
  const auto Instance = FontInstanceAtEm(&Font, 1000);
  if (!Instance) return 0;
  double Narrowest = 1e9;
  for (const TShapedGlyph& G : ShapeText(*Instance, Text, true).Glyphs)
    if (G.Cluster < Text.size() && Text[G.Cluster] == u' ') Narrowest = std::min(Narrowest, G.Advance);
  return Narrowest * Size / 1000.0;
}

std::string RtfUnicode(const std::u16string& Text) {
  std::string Out;
  for (char16_t C : Text) Out += C < 0x80 ? std::string(1, char(C)) : "\\u" + std::to_string(int16_t(C)) + "?";
  return Out;
}

const std::u16string ArabicWords[] = {u"مرحبا", u"بالعالم", u"كيف", u"حالك", u"اليوم", u"صديقي"};
const std::u16string HebrewWords[] = {u"שלום", u"עולם", u"מה", u"שלומך", u"היום", u"חבר"};

std::u16string FirstWords(const std::u16string (&All)[6], int Count) {
  std::u16string Line;
  for (int K = 0; K < Count; ++K) Line += (K ? u" " : u"") + All[K];
  return Line;
}

// Checks the lines of a page: words apart as pdftotext reads them, and the
// gaps between the words of each line at least half a blank wide.
void ExpectWordsApart(const std::string& Pdf, const std::vector<std::u16string>& Lines, double Blank) {
  std::string Want;
  for (const std::u16string& L : Lines) Want += UTF8Encode(L) + "\n";
  EXPECT_EQ(ReadWords(PdfToText(Pdf)), Words(Want));
  const auto Boxes = sxtest::PdfWordLines(Pdf);
  ASSERT_EQ(Boxes.size(), Lines.size());
  for (std::size_t L = 0; L < Lines.size(); ++L) {
    const std::size_t Count = std::count(Lines[L].begin(), Lines[L].end(), u' ') + 1;
    ASSERT_EQ(Boxes[L].size(), Count) << "line " << L + 1 << " reads as fewer words";
    for (std::size_t K = 1; K < Boxes[L].size(); ++K)
      EXPECT_GE(Boxes[L][K].Left - Boxes[L][K - 1].Right, Blank / 2) << "line " << L + 1 << ", gap " << K;
  }
}

}  // namespace

// Two to six words a line, in the three faces a Word document names, at the
// sizes of body text, in left-to-right and right-to-left paragraphs.
TEST(PdfWordBlanks, ArabicAndHebrewWordsKeepTheirBlanks) {
  struct TScript {
    const char* Name;
    int Charset;
    const std::u16string (&Words)[6];
  } const Scripts[] = {{"Arabic", 178, ArabicWords}, {"Hebrew", 177, HebrewWords}};
  for (const TScript& S : Scripts)
    for (const char* Face : {"Arial", "Times New Roman", "Courier New"})
      for (int Size = 9; Size <= 12; ++Size)
        for (const char* Par : {"\\ltrpar", "\\rtlpar"}) {
          SCOPED_TRACE(std::string(S.Name) + ", " + Face + ", " + std::to_string(Size) + " pt, " + Par);
          std::vector<std::u16string> Lines;
          std::string Rtf = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset") +
                            std::to_string(S.Charset) + " " + Face + ";}}";
          double Blank = 1e9;
          for (int Count = 2; Count <= 6; ++Count) {
            Lines.push_back(FirstWords(S.Words, Count));
            Rtf += std::string("\\pard") + Par + "{\\rtlch\\f1\\fs" + std::to_string(2 * Size) + " " +
                   RtfUnicode(Lines.back()) + "}\\par\n";
            Blank = std::min(Blank, NarrowestBlank(Face, S.Charset, Size, Lines.back()));
          }
          Rtf += "}";
          ASSERT_GT(Blank, 0.5);
          TTempDir Dir;
          TgtPDFEngine E;
          E.GetCompression()->Enabled = false;
          const std::string Pdf = RenderDocument(E, RtfRead(Rtf), Dir.File("blanks"));
          ExpectWordsApart(Pdf, Lines, Blank);
        }
}

// A UTF-8 Arabic text file on the batch road, at the plain text's 10 points.
TEST(PdfWordBlanks, ArabicTextFileKeepsItsBlanks) {
  TTempDir Dir;
  std::vector<std::u16string> Lines;
  std::string Text;
  for (int Count = 2; Count <= 6; ++Count) {
    Lines.push_back(FirstWords(ArabicWords, Count));
    Text += UTF8Encode(Lines.back()) + "\n";
  }
  std::ofstream(Dir.File("arabic.txt"), std::ios::binary) << Text;
  const auto R = sxtest::RunConvertHarness(Dir.File("arabic.txt"), "pdf", Dir.File("out"));
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  double Blank = 1e9;
  for (const std::u16string& L : Lines) Blank = std::min(Blank, NarrowestBlank("Courier New", 0, 10, L));
  ExpectWordsApart(R.Files[0], Lines, Blank);
}
