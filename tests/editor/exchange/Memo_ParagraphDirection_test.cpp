// Right-to-left paragraphs through the editor: the import marks the lines
// of \rtlpar paragraphs, and both exports (the document's looks, and the
// charsets alone, as the intermediate file for the engines is written) put
// them back into paragraphs of their own that the rich edit reads as right
// to left, Hebrew and Arabic runs marked \rtlch.
#include <gtest/gtest.h>

#include "editor/controls/DCMemo.h"
#include "editor/exchange/DCRTFExporter.h"
#include "platform/richedit/Layout_TestSupport.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace {

void Import(TCustomDCMemo& M, const AnsiString& Rtf) {
  TStringStream In(Rtf);
  M.ImportFromStream(&In);
}

AnsiString Export(TCustomDCMemo& M, TExportLooks Looks) {
  TStringStream Out;
  M.ExportToStream(&Out, &ExporterClassOf<TDCRTFExporter>, false, Looks);
  return Out.DataString();
}

std::vector<bool> LineDirections(TCustomDCMemo& M) {
  std::vector<bool> Out;
  for (Integer L = 0; L < M.GetSource()->GetLineCount(); ++L) Out.push_back(M.GetSource()->GetLineItem(L)->RightToLeft);
  return Out;
}

// The rich edit's paragraphs: their text (a line break as '|') and 'R' or
// 'L' for their direction; 'r' or 'l' when it does not stand on its
// direction's side of the page, where the editor shows it.
std::vector<std::pair<std::u16string, char>> RichParagraphs(const AnsiString& Rtf) {
  std::vector<std::pair<std::u16string, char>> Out;
  const TRichDocument D = RtfRead(Rtf);
  for (const auto& P : D.Paragraphs()) {
    std::u16string T = P.Text.str();
    T.pop_back();
    for (char16_t& C : T)
      if (C == u'\v') C = u'|';
    const bool Rtl = P.Format->RightToLeft;
    const bool OnItsSide = P.Format->Alignment == (Rtl ? TRichAlignment::Right : TRichAlignment::Left);
    Out.push_back({T, OnItsSide ? (Rtl ? 'R' : 'L') : (Rtl ? 'r' : 'l')});
  }
  return Out;
}

// A list item as LibreOffice writes it: its mark's group says \pard, which
// ends with the group. (The editor's TAB key makes the tab blanks.)
const char* const Mixed =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "\\pard\\rtlpar {\\listtext\\pard\\plain -\\tab}one\\par\\pard two\\par\\par\\rtlpar three\\line four\\par"
    "\\pard five}";

}  // namespace

TEST(TCustomDCMemoParagraphDirection, RightToLeftParagraphsSurviveImportAndBothExports) {
  TDCMemo M(nullptr);
  Import(M, Mixed);
  ASSERT_EQ(M.GetSource()->GetLineCount(), 6);
  EXPECT_EQ(LineDirections(M), (std::vector<bool>{true, false, false, true, true, false}));
  const std::vector<std::pair<std::u16string, char>> Want = {
      {u"-        one", 'R'}, {u"two|", 'L'}, {u"three|four", 'R'}, {u"five", 'L'}};
  for (TExportLooks Looks : {elStyles, elCharsetsOnly}) {
    SCOPED_TRACE(Looks == elStyles ? "the document's looks" : "charsets only");
    const AnsiString Rtf = Export(M, Looks);
    EXPECT_EQ(RichParagraphs(Rtf), Want) << Rtf;
    // And back into the editor: the same lines keep their direction.
    TDCMemo Again(nullptr);
    Import(Again, Rtf);
    EXPECT_EQ(LineDirections(Again), LineDirections(M));
  }
}

TEST(TCustomDCMemoParagraphDirection, LeftToRightDocumentsExportAsBefore) {
  TDCMemo M(nullptr);
  Import(M, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one\\par two\\par\\ltrpar three}");
  EXPECT_EQ(LineDirections(M), (std::vector<bool>{false, false, false}));
  const AnsiString Rtf = Export(M, elStyles);
  EXPECT_EQ(Rtf.find("\\par"), AnsiString::npos) << "lines join with line breaks in one paragraph: " << Rtf;
  EXPECT_EQ(Rtf.find("rtl"), AnsiString::npos) << Rtf;
  EXPECT_EQ(Rtf.find("ltrpar"), AnsiString::npos) << Rtf;
}

// The export marks what reads right to left (\rtlch): the letters of a
// Hebrew or Arabic run, not the punctuation at its edge, its Latin words or
// its numbers, which readers order by their neighbours and the paragraph.
TEST(TCustomDCMemoParagraphDirection, TheRightToLeftLettersOfHebrewAndArabicRunsAreMarked) {
  TDCMemo M(nullptr);
  Import(M,
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset178 Arial;}{\\f2\\fcharset177 Arial;}}\\f0\\fs20 "
         "\\rtlpar {\\f1 \\'c7\\'e1!} ab {\\f2 \\'f9\\'ec 12}\\par}");
  const AnsiString Rtf = Export(M, elCharsetsOnly);
  const TRichDocument D = RtfRead(Rtf);
  const auto& P = D.Paragraphs().at(0);
  std::u16string Text, Flags;
  for (const TRichRun& R : P.Runs)
    for (Integer I = R.Start; I < R.Start + R.Length; ++I) {
      Text += P.Text[std::size_t(I)];
      Flags += D.CharFormat(R.Format).RightToLeft ? u'R' : u'L';
    }
  // The closing \par leaves the editor an empty last line: a line break here.
  EXPECT_EQ(Text, u"\u0627\u0644! ab \u05E9\u05DC 12\v\r");
  EXPECT_EQ(Flags, u"RRLLLLLRRLLLLL") << Rtf;
  EXPECT_TRUE(P.Format->RightToLeft);
}

// The direction in force at a paragraph's end is the whole paragraph's,
// its lines before a line break too: the editor gives it to all of them and
// writes them back as one paragraph, as the rich edit reads the document.
TEST(TCustomDCMemoParagraphDirection, LinesBeforeALineBreakTakeTheirParagraphsDirection) {
  TDCMemo M(nullptr);
  Import(M, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one\\line\\rtlpar two\\par"
            "\\rtlpar three\\line\\pard four\\par five}");
  EXPECT_EQ(LineDirections(M), (std::vector<bool>{true, true, false, false, false}));
  const std::vector<std::pair<std::u16string, char>> Want = {{u"one|two", 'R'}, {u"three|four|five", 'L'}};
  EXPECT_EQ(RichParagraphs(Export(M, elStyles)), Want);
}

namespace {

const std::u16string Arabic = u"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";  // مرحبا بالعالم

// Plain lines, as a UTF-8 text file brings them: no line states a direction.
void ImportPlain(TCustomDCMemo& M, const std::vector<std::u16string>& Lines) {
  WideString Text;
  for (const std::u16string& L : Lines) Text += L + u"\r\n";
  Import(M, "\xEF\xBB\xBF" + UTF8Encode(Text));
}

}  // namespace

// A plain line reads in its first strong letter's direction; an empty one
// has none of its own and stays in the paragraph it stands in, whichever
// side its neighbours read from: the rich edit reads it so.
TEST(TCustomDCMemoParagraphDirection, AnEmptyPlainLineKeepsItsNeighboursDirection) {
  struct {
    const char* Why;
    std::vector<std::u16string> Lines;
    std::vector<std::pair<std::u16string, char>> Want;
  } const Cases[] = {
      {"between Arabic lines", {Arabic, u"", Arabic}, {{Arabic + u"||" + Arabic, 'R'}}},
      {"between Latin lines", {u"one", u"", u"two"}, {{u"one||two", 'L'}}},
      {"after Arabic, before Latin", {Arabic, u"", u"one"}, {{Arabic + u"|", 'R'}, {u"one", 'L'}}},
      {"after Latin, before Arabic", {u"one", u"", Arabic}, {{u"one|", 'L'}, {Arabic, 'R'}}},
      {"two empty lines in Arabic", {Arabic, u"", u"", Arabic}, {{Arabic + u"|||" + Arabic, 'R'}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TDCMemo M(nullptr);
    ImportPlain(M, C.Lines);
    ASSERT_EQ(M.GetSource()->GetLineCount(), Integer(C.Lines.size()));
    for (TExportLooks Looks : {elStyles, elCharsetsOnly}) {
      const AnsiString Rtf = Export(M, Looks);
      EXPECT_EQ(RichParagraphs(Rtf), C.Want) << Rtf;
    }
  }
}

// A plain line of two Arabic words on the page: at the right margin, the
// first word right of the second, a blank's gap between them.
TEST(TCustomDCMemoParagraphDirection, TwoPlainArabicWordsStandRightToLeftOnThePageWithAGap) {
  TDCMemo M(nullptr);
  ImportPlain(M, {Arabic});
  const TRichDocument D = RtfRead(Export(M, elCharsetsOnly));
  ASSERT_FALSE(D.Paragraphs().empty());
  EXPECT_TRUE(D.Paragraphs()[0].Format->RightToLeft);
  constexpr int Width = 640, Height = 200;
  richtest::TCanvas C(Width, Height);
  // 25 to 600 pixels across at 96 dpi.
  richtest::PageThrough(D, TRect{375, 375, 9000, 2800}, C.Dc(), /*Render=*/true);
  const TRect Ink = C.Ink();
  ASSERT_GT(Ink.Right, Ink.Left);
  EXPECT_GT(Ink.Right, 590) << "the line stands at the right margin";
  EXPECT_LE(Ink.Right, 600);
  // The columns with ink, and the blank columns between the two words.
  std::vector<bool> Inked(std::size_t(Width), false);
  for (int X = Ink.Left; X < Ink.Right; ++X)
    for (int Y = Ink.Top; Y < Ink.Bottom && !Inked[std::size_t(X)]; ++Y)
      Inked[std::size_t(X)] = GetPixel(C.Dc(), X, Y) != RGB(255, 255, 255);
  int GapFrom = -1, GapTo = -1, Widest = 0;
  for (int X = Ink.Left; X < Ink.Right;) {
    if (Inked[std::size_t(X)]) {
      ++X;
      continue;
    }
    int E = X;
    while (E < Ink.Right && !Inked[std::size_t(E)]) ++E;
    if (E - X > Widest) Widest = E - X, GapFrom = X, GapTo = E;
    X = E;
  }
  ASSERT_GE(Widest, 2) << "no gap between the words";
  // The first word (مرحبا) is the narrower one: it stands right of the gap.
  EXPECT_LT(Ink.Right - GapTo, GapFrom - Ink.Left) << "the first word stands at the right";
}
