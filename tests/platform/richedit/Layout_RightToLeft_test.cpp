// Right-to-left paragraphs and mixed-direction lines: what the reader makes
// of \rtlpar, \ltrpar and \rtlch, where the layout puts the text, the
// numbering mark and the tab stops of a right-to-left paragraph, and the
// visual order of a line's pieces. Target pixels at 96 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Layout_TestSupport.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextShaping.h"
#include "platform/richedit/RichBidi.h"
#include "platform/richedit/RichLayout.h"
#include "platform/richedit/RtfReader.h"

using namespace richtest;

namespace {

TRichLayoutParams At96(int WidthTwips) {
  TRichLayoutParams P;
  P.WidthTwips = WidthTwips;
  return P;
}

std::vector<int> LineXs(const TRichLine& L) {
  std::vector<int> Out;
  for (const auto& It : L.Items) Out.push_back(It.X);
  return Out;
}

// A document in Courier New 10 pt (8 px an advance at 96 dpi).
std::string Mono10(const std::string& Body) {
  return R"({\rtf1\ansi{\fonttbl{\f0\fmodern Courier New;}}\f0\fs20 )" + Body + "}";
}

}  // namespace

TEST(RtfReader, ParagraphDirectionAndItsDefaultAlignment) {
  // \ql and \qr name the page's sides, as Word and LibreOffice read them
  // (Word writes a right-to-left paragraph at the right \rtlpar\qr). A
  // right-to-left paragraph that names none starts at its start: the right.
  struct TCase {
    const char* Body;
    bool RightToLeft;
    TRichAlignment Align;
    const char* Why;
  };
  const TCase Cases[] = {
      {R"(\pard\rtlpar a\par)", true, TRichAlignment::Right, "no alignment word: at the right"},
      {R"(\pard\rtlpar a)", true, TRichAlignment::Right, "the last paragraph too"},
      {R"(\pard\rtlpar\ql a\par)", true, TRichAlignment::Left, "\\ql: the left of the page"},
      {R"(\pard\ql\rtlpar a\par)", true, TRichAlignment::Left, "whatever the order"},
      {R"(\pard\rtlpar\qr a\par)", true, TRichAlignment::Right, "\\qr: the right, as Word writes it"},
      {R"({\stylesheet{\s1\ql Start;}}\pard\s1\rtlpar a\par)", true, TRichAlignment::Left,
       "a style's \\ql too"},
      {R"(\pard\rtlpar\ql a\par\pard\rtlpar b\par)", true, TRichAlignment::Right,
       "\\pard forgets the side: the next names none"},
      {R"(\pard\ltrpar\qr a\par)", false, TRichAlignment::Right, "left to right: \\qr is the right"},
      {R"(\pard\rtlpar\qc a\par)", true, TRichAlignment::Center, "\\qc"},
      {R"(\pard\rtlpar\qj a\par)", true, TRichAlignment::Justify, "\\qj"},
      {R"({\stylesheet{\s1\qc Centre;}}\pard\s1\rtlpar a\par)", true, TRichAlignment::Center,
       "a style's alignment counts as given"},
      {R"(\pard\rtlpar\ltrpar a\par)", false, TRichAlignment::Left, "\\ltrpar turns it back"},
      {R"(\pard\rtlpar\qc a\par\pard b\par)", false, TRichAlignment::Left, "\\pard resets both"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument D = RtfRead(Mono10(C.Body));
    const TRichParaFormat& F = *D.Paragraphs().back().Format;
    EXPECT_EQ(F.RightToLeft, C.RightToLeft);
    EXPECT_EQ(F.Alignment, C.Align);
  }
}

TEST(RtfReader, RtlchMarksRunsAndTheLastDirectionWordWins) {
  // Word writes "\rtlch … \ltrch …" on every run: the later word decides.
  const TRichDocument D = RtfRead(Mono10(R"({\rtlch a}{\ltrch b}{\rtlch\fcs1\ltrch\fcs0 c}{\ltrch\rtlch d}{\rtlch\plain e}\par)"));
  const auto& P = D.Paragraphs()[0];
  std::u16string Flags;
  for (const TRichRun& R : P.Runs)
    for (Integer I = 0; I < R.Length; ++I) Flags += D.CharFormat(R.Format).RightToLeft ? u'R' : u'L';
  EXPECT_EQ(Flags, u"RLLRLL");   // the end mark takes the base format
}

TEST(TRichLayout, RightToLeftParagraphsMirrorIndentsTabsAndStartAtTheRight) {
  const int A = MetricsOf(Mono()).Advance;
  ASSERT_EQ(A, 8);
  const int Width = 40 * A;
  struct TCase {
    const char* Body;
    std::vector<int> Xs;
    const char* Why;
  };
  // Latin letters in a right-to-left paragraph are pieces of their own: the
  // line runs from the right, so "a" (logically first) stands rightmost.
  const TCase Cases[] = {
      {R"(\rtlpar ab)", {Width - 2 * A}, "right edge at the right margin"},
      {R"(\rtlpar\li720\fi360 ab)", {Width - 72 - 2 * A}, "\\li and \\fi count from the right"},
      {R"(\rtlpar\ri720 ab)", {Width - 2 * A}, "\\ri is on the left"},
      {R"(\rtlpar\li720\qr ab)", {Width - 48 - 2 * A}, "\\qr: at the right, short of \\li"},
      {R"(\rtlpar\ri720\ql ab)", {48}, "\\ql: at the left, past \\ri"},
      {R"(\rtlpar\qc ab)", {(Width - 2 * A) / 2}, "centred"},
      {R"(\rtlpar a\tab b)", {Width - A, Width - 48, Width - 48 - A}, "default tab stops from the right"},
      {R"(\rtlpar\tx1440 a\tab b)", {Width - A, Width - 96, Width - 96 - A}, "own tab stop from the right"},
      {R"(\ltrpar a\tab b)", {0, A, 48}, "left to right as before"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(Mono10(std::string(R"(\pard)") + C.Body + R"(\par)"));
    TRichLayout L(Doc, At96(Width * 15));
    EXPECT_EQ(LineXs(L.Paragraph(0).Lines.at(0)), C.Xs);
  }
}

TEST(TRichLayout, ARightToLeftListItemHasItsMarkOnTheRight) {
  const int A = MetricsOf(Mono()).Advance;
  const int Width = 40 * A;
  TRichParaFormat F;
  F.RightToLeft = true;
  F.Alignment = TRichAlignment::Right;
  F.Numbering = TRichNumbering::Bullet;
  F.LeftIndent = 720;
  F.FirstIndent = -360;
  const TRichDocument Doc = TDocBuilder().Para(u"item", F).Done();
  TRichLayout L(Doc, At96(Width * 15));
  const TRichParaLayout& P = L.Paragraph(0);
  ASSERT_FALSE(P.Marker.empty());
  const auto& Text = P.Lines.at(0).Items.at(0);
  // Mark at the first-line indent from the right, text at the hanging indent.
  EXPECT_EQ(P.MarkerX + int(P.Marker.size()) * A, Width - 24);
  EXPECT_EQ(Text.X + Text.Width, Width - 48);
  EXPECT_GT(P.MarkerX, Text.X + Text.Width) << "the mark stands right of the text";
}

TEST(TRichLayout, MixedLinesTakeTheVisualOrderOfTheirPieces) {
  const int Width = 9000;
  const std::u16string Alef = u"\u0627\u0644\u0639", Beh = u"\u0628\u064A\u062A";
  TRichCharFormat Bold = Mono();
  Bold.Bold = true;
  TRichParaFormat Rtl;
  Rtl.RightToLeft = true;
  Rtl.Alignment = TRichAlignment::Right;
  auto Pieces = [](const TRichLine& L, const TRichParagraph& P) {
    // The pieces' texts from left to right.
    std::vector<const TRichLineItem*> V;
    for (const auto& It : L.Items) V.push_back(&It);
    std::sort(V.begin(), V.end(), [](auto* X, auto* Y) { return X->X < Y->X; });
    std::vector<std::u16string> Out;
    for (auto* It : V) Out.push_back(P.Text.substr(std::size_t(It->Start), std::size_t(It->Length)));
    return Out;
  };
  struct TCase {
    std::u16string Text;
    std::vector<std::u16string> Pieces;   // left to right
    const char* Why;
  };
  const TCase Cases[] = {
      {Alef + u" cd 12 " + Beh, {u" " + Beh, u"cd 12", Alef + u" "},
       "an English phrase with its number reads left to right between the Arabic words"},
      {Alef + u" 12 " + Beh, {u" " + Beh, u"12", Alef + u" "}, "a number between Arabic words"},
      {u"ab " + Alef, {u" " + Alef, u"ab"}, "an English word first stands on the right"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = TDocBuilder().Para(C.Text, Rtl).Done();
    TRichLayout L(Doc, At96(Width));
    const TRichLine& Line = L.Paragraph(0).Lines.at(0);
    EXPECT_EQ(Pieces(Line, Doc.Paragraphs()[0]), C.Pieces);
    EXPECT_EQ(Line.Items.front().X + Line.Items.front().Width, L.Paragraph(0).Width)
        << "the first piece ends at the right margin";
  }
  {
    SCOPED_TRACE("left-to-right paragraph: two Arabic words in two styles swap places");
    const TRichDocument Doc =
        TDocBuilder().Text(u"x ").Text(Alef, Bold).Text(u" " + Beh + u" y").End().Done();
    TRichLayout L(Doc, At96(Width));
    const TRichLine& Line = L.Paragraph(0).Lines.at(0);
    EXPECT_EQ(Pieces(Line, Doc.Paragraphs()[0]),
              (std::vector<std::u16string>{u"x ", u" " + Beh, Alef, u" y"}));
    EXPECT_EQ(Line.Items.front().X, 0);
  }
}

// A paragraph whose lines end in line breaks (as the editor's RTF joins a
// document's lines) orders each line on its own: a list mark or a row
// number that starts a line stays at the paragraph's start side, whatever
// the line above ends with.
TEST(TRichLayout, EachLineOfAParagraphKeepsItsLeadingMarkAtTheStartSide) {
  const int Width = 9000;
  const std::u16string Alef = u"\u0627\u0644\u0639", Beh = u"\u0628\u064A\u062A";
  struct TCase {
    bool RightToLeft;
    std::u16string Above, Line;
    const char* Why;
  };
  const TCase Cases[] = {
      {false, Alef + u" " + Beh, u"\u2022    " + Alef + u" TRUE " + Beh,
       "a bullet (its tab written as blanks) after an Arabic line, in a line mixing Arabic and English"},
      {false, Beh + u" TRUE " + Alef, u"2 " + Alef + u" TRUE " + Beh, "a row number after an Arabic line"},
      {false, Alef, u"\u2022\t" + Beh, "a bullet and a tab"},
      {false, Alef, u"\u2022 " + Beh, "a bullet before Arabic alone"},
      {true, u"ab TRUE", u"2 cd " + Alef, "a number starting a right-to-left line after an English one"},
      {true, u"ab TRUE", u"\u2022\t" + Alef + u" cd", "a bullet in a right-to-left paragraph"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRichParaFormat F;
    F.RightToLeft = C.RightToLeft;
    F.Alignment = C.RightToLeft ? TRichAlignment::Right : TRichAlignment::Left;
    const TRichDocument Doc = TDocBuilder().Para(C.Above + u"\v" + C.Line, F).Done();
    TRichLayout L(Doc, At96(Width));
    const TRichParaLayout& P = L.Paragraph(0);
    ASSERT_EQ(P.Lines.size(), 2u);
    const TRichLine& Line = P.Lines[1];
    ASSERT_FALSE(Line.Items.empty());
    const TRichLineItem* First = nullptr;   // the piece holding the line's first character
    int Left = 1 << 30, Right = -1;
    for (const auto& It : Line.Items) {
      if (It.Start == Line.Start) First = &It;
      Left = std::min(Left, It.X);
      Right = std::max(Right, It.X + It.Width);
    }
    ASSERT_NE(First, nullptr);
    if (C.RightToLeft) {
      EXPECT_EQ(First->X + First->Width, Right) << "its piece is rightmost";
    } else {
      EXPECT_EQ(First->X, Left) << "its piece is leftmost";
    }
    // Within its piece it stands at the start side too: the piece runs in
    // the paragraph's direction, unless it holds the mark alone.
    if (First->Length > 1) {
      EXPECT_EQ(First->RightToLeft(), C.RightToLeft) << "and runs from there";
    }
  }
}

// Rule L1 on each displayed line: blanks before the line's end take the
// paragraph's direction, so those after an English word ending a
// right-to-left line stand at the line's left end, not between its words.
TEST(RichBidi, LinesResolveApartAndTheirEndBlanksTakeTheBaseLevel) {
  const std::u16string Alef = u"\u0627\u0644\u0639";
  {
    SCOPED_TRACE("a line break ends the line for the algorithm");
    const std::u16string Text = Alef + u"\v\u2022 2 " + Alef;
    const std::vector<Byte> Levels = RichBidiLevels(Text, false);
    EXPECT_EQ(Levels[4], 0) << "the bullet takes the base level";
    EXPECT_EQ(Levels[6], 0) << "the number stays European, at the base level";
  }
  {
    SCOPED_TRACE("trailing blanks and those before a tab");
    const std::u16string Line = Alef + u" ab  \t" + Alef + u" cd  ";
    std::vector<Byte> Levels = RichBidiLevels(Line, true);
    RichResetLineEnds(Line, true, Levels.data());
    const std::vector<Byte> Want = {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1};
    EXPECT_EQ(Levels, Want);
  }
}

// Rule L1 on every displayed line of the layout: an Arabic paragraph read
// left to right wraps after blanks, and each wrapped line's trailing blank
// takes the paragraph's level, so it hangs at the line's right end and the
// Arabic words start at the left margin; left at the words' level it would
// run with them and stand at their left.
TEST(TRichLayout, TheBlankEndingEachWrappedLineHangsOnTheParagraphsSide) {
  std::u16string Text;
  for (int K = 0; K < 40; ++K) Text += (K % 2 ? u"\u0627\u0644\u0639 " : u"\u0628\u064A\u062A\u0647 ");
  const TRichDocument Doc = TDocBuilder().Para(Text).Done();
  TRichLayout L(Doc, At96(2880));
  const TRichParaLayout& P = L.Paragraph(0);
  ASSERT_GE(P.Lines.size(), 3u);
  for (std::size_t K = 0; K + 1 < P.Lines.size(); ++K) {
    SCOPED_TRACE(K);
    const TRichLine& Line = P.Lines[K];
    int Left = 1 << 30, Right = -1;
    const TRichLineItem* Blank = nullptr;   // the piece of the line's last character
    for (const auto& It : Line.Items) {
      Left = std::min(Left, It.X);
      Right = std::max(Right, It.X + It.Width);
      if (It.Start + It.Length == Line.End) Blank = &It;
    }
    ASSERT_NE(Blank, nullptr);
    EXPECT_EQ(Doc.Paragraphs()[0].Text[std::size_t(Line.End - 1)], u' ');
    EXPECT_EQ(Blank->Level, 0) << "the trailing blank takes the paragraph's level";
    EXPECT_EQ(Blank->X + Blank->Width, Right) << "and stands at the line's right end";
    EXPECT_EQ(Left, 0) << "the words start at the left margin";
  }
}

TEST(TRichLayout, ARightToLeftRowPutsItsFirstCellAtTheRight) {
  struct TCase {
    const char* RowWords;
    std::vector<std::pair<int, int>> Cells;   // left and right edges, pixels
    const char* Why;
  };
  const TCase Cases[] = {
      {R"(\rtlrow)", {{500, 600}, {300, 500}}, "mirrored in the 600-pixel rectangle"},
      {R"(\rtlrow\ltrrow)", {{0, 100}, {100, 300}}, "\\ltrrow: left to right"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(Mono10(std::string(R"(\trowd)") + C.RowWords +
                                             R"(\trgaph75\cellx1500\cellx4500\pard\intbl a\cell b\cell\row)"));
    TRichLayout L(Doc, At96(9000));
    const TRichRowLayout& Row = L.RowOf(0);
    std::vector<std::pair<int, int>> Edges;
    for (const auto& Cell : Row.Cells) Edges.push_back({Cell.Left, Cell.Right});
    EXPECT_EQ(Edges, C.Cells);
    ASSERT_FALSE(Row.Cells[0].Paragraphs.empty());
    EXPECT_EQ(Row.Cells[0].Paragraphs[0].Left, C.Cells[0].first + 5) << "the text follows its cell";
  }
}

TEST(TRichLayout, TextMarkedRightToLeftOrdersAsItsLettersDo) {
  // Hebrew and Arabic marked \rtlch inside a left-to-right paragraph, as
  // Word marks what is typed on such a keyboard, read as LibreOffice shows
  // them: as unmarked text. A bracket pair around the marked word stays a
  // pair (rule N0), and a neutral between it and the English around it
  // takes the paragraph's direction: the closing period, a quotation mark,
  // the Arabic comma after TRUE. A number keeps its separators.
  const std::string He1 = R"(\u1488?\u1489?\u1490?)", He2 = R"(\u1491?\u1492?\u1493?)";
  const std::u16string H1 = u"\u05D0\u05D1\u05D2", H2 = u"\u05D3\u05D4\u05D5";
  const std::string Ar = R"(\u1605?\u1585?\u1581?\u1576?\u1575?)";
  const std::u16string A = u"\u0645\u0631\u062D\u0628\u0627";
  struct TCase {
    std::string Run;
    std::vector<std::u16string> Pieces;  // left to right
    const char* Why;
  };
  const TCase Cases[] = {
      {R"({\rtlch )" + He1 + ", " + He2 + ".}", {u"ab ", H1 + u", " + H2, u". cd"},
       "the period between the words and the English takes the paragraph's direction"},
      {R"({\rtlch )" + He1 + " 1,000.50%.}", {u"ab ", u"1,000.50%", H1 + u" ", u". cd"},
       "the number keeps its comma, point and percent sign"},
      {R"({\rtlch ()" + He1 + ")}", {u"ab (", H1, u") cd"}, "brackets around the word stay a pair"},
      {R"({\rtlch ()" + Ar + ")}", {u"ab (", A, u") cd"}, "and around an Arabic word"},
      {R"({\rtlch \u171?)" + Ar + R"(\u187?})", {u"ab \u00AB", A, u"\u00BB cd"}, "quotation marks"},
      {R"({\rtlch [)" + He1 + "] 12 " + He2 + "}", {u"ab [", H1, u"] ", u" " + H2, u"12", u" cd"},
       "a pair after English takes its direction; the number stands between the words"},
      {R"(TRUE{\rtlch \u1548? )" + Ar + "}", {u"ab TRUE\u060C ", A, u" cd"}, "the comma stays beside TRUE"},
      {R"({\rtlch \ltrch )" + He1 + ", " + He2 + ".}", {u"ab ", H1 + u", " + H2, u". cd"},
       "\\rtlch \\ltrch: left to right"},
      {"" + He1 + ", " + He2 + ".", {u"ab ", H1 + u", " + H2, u". cd"}, "unmarked: left to right"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(Mono10(R"(\pard\ltrpar ab )" + C.Run + R"( cd\par)"));
    TRichLayout L(Doc, At96(9000));
    const TRichLine& Line = L.Paragraph(0).Lines.at(0);
    std::vector<const TRichLineItem*> V;
    for (const auto& It : Line.Items) V.push_back(&It);
    std::sort(V.begin(), V.end(), [](auto* X, auto* Y) { return X->X < Y->X; });
    // Neighbouring pieces of one level read as one, whatever their formats.
    std::vector<std::u16string> Got;
    Byte Level = 255;
    for (auto* It : V) {
      const std::u16string T = Doc.Paragraphs()[0].Text.substr(std::size_t(It->Start), std::size_t(It->Length));
      if (!Got.empty() && It->Level == Level) Got.back() += T;
      else Got.push_back(T);
      Level = It->Level;
    }
    EXPECT_EQ(Got, C.Pieces);
  }
}

// A line's height counts the faces that draw it: Arabic in a face without
// Arabic is drawn by a fallback face, usually taller than the Latin face, and
// lines measured by the Latin face alone overlapped (OCR lost whole lines).
TEST(TRichLayout, ALineDrawnByAFallbackFaceIsAsTallAsThatFace) {
  TRichCharFormat Serif;
  Serif.Face = u"Times New Roman";
  Serif.Size = 24;
  const int Px = (TRichMeasureFonts::EffectiveHalfPoints(Serif) * 10 * 96 + 720) / 1440;
  const std::shared_ptr<TFontInstance> Own =
      TFontInstance::Get(TRichMeasureFonts::FontFor(Serif, u"MS Sans Serif", Px));
  // The face that draws an Arabic word, as the text layer shapes it.
  const TFontInstance* Fallback = ShapeText(*Own, u"\u0641\u064A", true).Glyphs.at(0).Font;
  if (Fallback == Own.get()) GTEST_SKIP() << "the serif face has Arabic itself";
  const TEXTMETRICW& Tm = Own->Metrics();
  const TEXTMETRICW& FallbackTm = Fallback->Metrics();
  if (FallbackTm.tmAscent <= Tm.tmAscent && FallbackTm.tmDescent <= Tm.tmDescent)
    GTEST_SKIP() << "the fallback face is no taller than the serif face";
  struct TCase {
    std::u16string Text;
    int Ascent, Descent;
    const char* Why;
  };
  const TCase Cases[] = {
      {u"Latin only", Tm.tmAscent, Tm.tmDescent, "the face's own height"},
      {u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
       std::max(Tm.tmAscent, FallbackTm.tmAscent), std::max(Tm.tmDescent, FallbackTm.tmDescent),
       "the fallback face's height"},
      {u"Paris \u0641\u064A",
       std::max(Tm.tmAscent, FallbackTm.tmAscent), std::max(Tm.tmDescent, FallbackTm.tmDescent),
       "one fallback character is enough"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = TDocBuilder().Para(u"x", {}, Serif).Para(C.Text, {}, Serif).Done();
    TRichLayout L(Doc, At96(9000));
    const TRichLine& Line = L.Paragraph(1).Lines.at(0);
    EXPECT_EQ(Line.Ascent, C.Ascent);
    EXPECT_EQ(Line.Descent, C.Descent);
    EXPECT_EQ(Line.Baseline, C.Ascent) << "the text stands below the taller ascent";
    EXPECT_EQ(L.Paragraph(0).Height, Tm.tmAscent + Tm.tmDescent)
        << "the line before keeps its height";
  }
}

// Fully pointed Arabic and Persian lines set in a Latin face are drawn by
// the face chosen for the script's words; a line must be as tall as that
// face, whatever face a lone letter of it would fall back to. A Hebrew line
// first lets a face with Hebrew and basic Arabic be met before the face the
// Arabic words are drawn in: lines measured by it came out too short for
// the marks. The paragraphs alternate red and blue, at three sizes: no red
// pixel may touch a blue one.
TEST(TRichLayout, MarksOfNeighbouringLinesNeverTouch) {
  const std::u16string Lines[] = {
      u"שלום",
      u"إِنَّ الْإِنْسَانَ لَفِي خُسْرٍ",
      u"يُولَدُ جَمِيعُ النَّاسِ أَحْرَارًا مُتَسَاوِينَ",
      u"فِي الْكَرَامَةِ وَالْحُقُوقِ وَقَدْ وُهِبُوا عَقْلًا",
      u"بیشتر می\u200Cآیند یکدیگر",
      u"وَضَمِيرًا وَعَلَيْهِمْ أَنْ يُعَامِلَ بَعْضُهُمْ",
  };
  constexpr int Width = 640, Height = 840;
  for (int HalfPoints : {16, 20, 28}) {
    SCOPED_TRACE("half-points " + std::to_string(HalfPoints));
    TRichCharFormat Serif;
    Serif.Face = u"Times New Roman";
    Serif.Size = HalfPoints;
    Serif.AutoColor = false;
    TRichParaFormat RightToLeft;
    RightToLeft.RightToLeft = true;
    TDocBuilder B;
    for (int K = 0; K < 2 * int(std::size(Lines)); ++K) {
      Serif.Color = K % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0);
      B.Para(Lines[std::size_t(K) % std::size(Lines)], RightToLeft, Serif);
    }
    TCanvas C(Width, Height);
    PageThrough(B.Done(), TRect{375, 375, 9000, 12000}, C.Dc(), /*Render=*/true);
    // 1: red ink, 2: blue ink, 0: neither (anti-aliased edges are tinted).
    std::vector<int> Kinds(std::size_t(Width * Height));
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        const COLORREF P = GetPixel(C.Dc(), X, Y);
        const int R = GetRValue(P), Bl = GetBValue(P);
        Kinds[std::size_t(Y * Width + X)] = R > Bl + 60 ? 1 : Bl > R + 60 ? 2 : 0;
      }
    int Touching = 0, FirstY = -1;
    for (int Y = 0; Y + 1 < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        for (int Dx = -1; Dx <= 1; ++Dx) {
          const int K = Kinds[std::size_t(Y * Width + X)];
          const int Below = Kinds[std::size_t((Y + 1) * Width + std::clamp(X + Dx, 0, Width - 1))];
          if (K && Below && Below != K && ++Touching == 1) FirstY = Y;
        }
    EXPECT_EQ(Touching, 0) << "the ink of two lines touches, first at y " << FirstY;
  }
}

// A word longer than a page (a long paragraph is laid out a page at a
// time, and the pages share the word's one shaping): its lines break at the
// same places whatever the page height, so where a page starts changes
// nothing in the lines.
TEST(TRichLayout, AWordLongerThanAPageBreaksIntoTheSameLinesWhateverThePageHeight) {
  const char16_t Letters[] = {u'\u0628', u'\u062A', u'\u0633', u'\u0645', u'\u0646'};   // each joins both ways
  std::u16string Word;
  for (int K = 0; K < 40000; ++K) Word += Letters[K % 5];
  const TRichDocument Doc = TDocBuilder().Para(Word).Done();
  auto LineStarts = [&Doc](int PageTwips) {
    TRichLayout L(Doc, At96(4320));
    std::vector<Integer> Starts;
    for (Integer Cp = 0; Cp < Doc.TextLength();) {
      const TRichPage Page = L.Paginate(Cp, -1, PageTwips);
      for (const TRichPagePiece& Piece : Page.Pieces)
        if (Piece.Para)
          for (std::size_t K = Piece.FirstLine; K < Piece.LastLine; ++K) Starts.push_back(Piece.Para->Lines[K].Start);
      if (Page.CpEnd <= Cp) break;
      Cp = Page.CpEnd;
    }
    return Starts;
  };
  const std::vector<Integer> Short = LineStarts(1440), Tall = LineStarts(2300);
  ASSERT_GT(Short.size(), 100u);
  EXPECT_EQ(Short, Tall);
}
