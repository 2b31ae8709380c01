// What the pages hold: every word of a document's plain text is drawn inside
// the text rectangle of some page, once, whatever the layout had to do to
// fit it (cut a tall row, narrow a row past the right edge, lift a line
// taller than the page), and pages start where the document says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Layout_TestSupport.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/EmfRecords.h"
#include "platform/richedit/RichFormatRange.h"
#include "platform/richedit/RichLayout.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/CodePages.h"
#include "support/TestFiles.h"

using namespace richtest;

namespace {

std::string Fixture(const char* Name) {
  return sxtest::ReadFile(std::filesystem::path(SX_SOURCE_DIR) / "tests/fixtures/rtf" / Name);
}

// The text rectangle of every page: 25..600 x 25..800 pixels.
const TRect PageRect{375, 375, 9000, 12000};
const TRect PagePixels{25, 25, 600, 800};

struct TDrawnPage {
  std::vector<std::string> Words;   // drawn inside the rectangle, in drawing order
  std::vector<std::string> Outside; // drawn, but not (wholly) inside it
  int Pictures = 0;                 // bitmaps and metafiles drawn
};

std::vector<std::string> SplitWords(const std::u16string& Text) {
  std::vector<std::string> Out;
  std::u16string W;
  for (char16_t C : Text + u" ") {
    if (C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f' || C == 0xFFFC) {
      if (!W.empty()) Out.push_back(UTF8Encode(W));
      W.clear();
    } else {
      W += C;
    }
  }
  return Out;
}

// Pages through the document as the export engine does, each page into a
// metafile of its own, and reads back what each page drew.
//
// With KeepPercent, as the printing link prints on a printer that needs more
// room than was measured: every page is measured first in the whole
// rectangle, then drawn up to its measured end into a rectangle that keeps
// only KeepPercent of the height; where a page stops short the next one
// starts, and what the last one cannot hold goes on pages after it.
std::vector<TDrawnPage> DrawPages(const TRichDocument& Doc, int KeepPercent = 0) {
  std::vector<LONG> Ends;  // measured, when printing
  TRect Rect = PageRect;
  TRect Pixels = PagePixels;
  if (KeepPercent > 0) {
    const TPaging Measured = PageThrough(Doc, PageRect);
    Ends.assign(Measured.Starts.begin() + 1, Measured.Starts.end());
    Rect.Bottom = Rect.Top + (Rect.Bottom - Rect.Top) * KeepPercent / 100;
    Pixels.Bottom = Rect.Bottom / 15;
  }
  std::vector<TDrawnPage> Pages;
  TRichFormatRange Fr;
  const LONG Last = Doc.TextLength() - 1;
  LONG Start = 0;
  for (int Guard = 0; Guard < 1000; ++Guard) {
    HDC Dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    FORMATRANGE R;
    R.hdc = R.hdcTarget = Dc;
    R.rc = Rect;
    R.rcPage = PageRect;
    R.chrg = {Start, Pages.size() < Ends.size() ? Ends[Pages.size()] : -1};
    const LONG Next = LONG(Fr.Format(Doc, u"Arial", true, &R));
    HENHMETAFILE Mf = CloseEnhMetaFile(Dc);
    TDrawnPage Page;
    const auto Bytes = EmfBytes(Mf);
    EmfForEachRecord(*Bytes, [&](const TEmfRecord& Rec) {
      if (Rec.Type() == EMR_STRETCHDIBITS) {
        ++Page.Pictures;
      } else if (Rec.Type() == EMR_EXTTEXTOUTW) {
        const TEmrExtTextOut T = TEmrExtTextOut::Read(Rec);
        long long Right = T.Reference.X;
        for (Integer D : T.Dx) Right += D;
        // Tables may reach half an inch (48 pixels) into the right margin.
        const bool Inside = T.Reference.X >= Pixels.Left && Right <= Pixels.Right + 48 &&
                            T.Reference.Y >= Pixels.Top && T.Reference.Y < Pixels.Bottom;
        for (auto& W : SplitWords(T.Text)) (Inside ? Page.Words : Page.Outside).push_back(W);
      }
      return true;
    });
    DeleteEnhMetaFile(Mf);
    Pages.push_back(std::move(Page));
    if (Next >= Last || Next == -1) break;
    EXPECT_GT(Next, Start);
    if (Next <= Start) break;
    Start = Next;
  }
  Fr.Release();
  return Pages;
}

// Every word of the plain text is drawn inside a page exactly once.
void ExpectEveryWordOnce(const TRichDocument& Doc, const std::vector<TDrawnPage>& Pages) {
  std::map<std::string, int> Want, Got;
  for (const auto& W : SplitWords(Doc.PlainText())) ++Want[W];
  for (const auto& P : Pages) {
    for (const auto& W : P.Words) ++Got[W];
    EXPECT_TRUE(P.Outside.empty()) << "drawn outside the rectangle: " << P.Outside.front();
  }
  EXPECT_EQ(Got, Want);
}

std::string Joined(const TDrawnPage& P) {
  std::string S;
  for (const auto& W : P.Words) S += (S.empty() ? "" : " ") + W;
  return S;
}

bool Holds(const TDrawnPage& P, const std::string& Word) {
  return std::find(P.Words.begin(), P.Words.end(), Word) != P.Words.end();
}

}  // namespace

TEST(RichPages, ARowTallerThanThePageContinuesOnTheNextPages) {
  const TRichDocument Doc = RtfRead(Fixture("richedit_tall_row.rtf"));
  const auto Pages = DrawPages(Doc);
  ASSERT_EQ(Pages.size(), 2u);
  ExpectEveryWordOnce(Doc, Pages);
  // The row starts under the paragraph before it, both cells side by side;
  // the long cell goes on where the first page ends, and so does the text
  // after the table.
  EXPECT_TRUE(Holds(Pages[0], "Before"));
  EXPECT_TRUE(Holds(Pages[0], "Beside"));
  EXPECT_TRUE(Holds(Pages[1], "60"));
  EXPECT_TRUE(Holds(Pages[1], "After"));
}

TEST(RichPages, RowCutsNameTheirPageStartsAndAgreeWithMeasuring) {
  // Cells of unequal line heights, a table nested two or three deep, and
  // rows taller than several pages: every page starts past the last,
  // measuring and drawing agree, and nothing is drawn twice or lost.
  for (const int Depth : {2, 3}) {
    SCOPED_TRACE(Depth);
    std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\trowd\\cellx3000\\cellx6000\\cellx9000 ";
    for (int I = 0; I < 150; ++I) Rtf += "\\pard\\intbl a" + std::to_string(I) + "\\par ";
    Rtf += "\\pard\\intbl a150\\cell ";
    for (int I = 0; I < 60; ++I) Rtf += "\\pard\\intbl\\fs40 b" + std::to_string(I) + "\\par ";
    Rtf += "\\pard\\intbl\\fs40 b60\\cell \\pard\\intbl\\fs20 ";
    const std::string Itap = "\\pard\\intbl\\itap" + std::to_string(Depth) + " ";
    // The third level's rows stand in the first cell of a second level's row.
    if (Depth == 3) Rtf += "\\pard\\intbl\\itap2 m\\par ";
    for (int I = 0; I < 40; ++I)
      Rtf += Itap + "n" + std::to_string(I) + "\\nestcell n" + std::to_string(I) + "x\\nestcell "
             "{\\*\\nesttableprops\\trowd\\cellx1400\\cellx2800\\nestrow}";
    if (Depth == 3)
      Rtf += "\\pard\\intbl\\itap2 \\nestcell side\\nestcell "
             "{\\*\\nesttableprops\\trowd\\cellx2200\\cellx3000\\nestrow}";
    Rtf += "\\pard\\intbl c\\cell \\row \\pard Tail\\par }";
    const TRichDocument Doc = RtfRead(Rtf);
    const auto Pages = DrawPages(Doc);
    EXPECT_GE(Pages.size(), 3u);
    ExpectEveryWordOnce(Doc, Pages);
    const TPaging Measured = PageThrough(Doc, PageRect);
    TCanvas C(640, 840);
    const TPaging Drawn = PageThrough(Doc, PageRect, C.Dc(), /*Render=*/true);
    EXPECT_EQ(Measured.Starts, Drawn.Starts);
    EXPECT_EQ(Measured.Bottoms, Drawn.Bottoms);
    EXPECT_EQ(Measured.Starts.size(), Pages.size());
  }
}

// A page that cuts an outer row through the rows of a table nested two or
// three deep draws the nested rows' frames only as far as the lines it
// holds: nothing of the nested tables stands under the cut (the rows below
// it come on the next page, frames and text), and every nested cell's text
// is on a page once.
TEST(RichPages, ANestedRowCutByThePageEndsItsFramesAtTheCut) {
  const TRichDocument Doc = RtfRead(Fixture("richedit_nested_rows_cut.rtf"));
  ExpectEveryWordOnce(Doc, DrawPages(Doc));
  TRichLayout Layout(Doc, TRichLayoutParams{96, 96, PageRect.Right - PageRect.Left, u"Arial"});
  int Cuts = 0;
  Integer Cp = 0;
  for (int Guard = 0; Guard < 20; ++Guard) {
    const TRichPage Page = Layout.Paginate(Cp, -1, PageRect.Bottom - PageRect.Top);
    TCanvas Canvas(640, 840);
    RichRenderPage(Canvas.Dc(), Layout, Page, PageRect, nullptr);
    for (const TRichPagePiece& P : Page.Pieces) {
      if (!P.Row || P.RowTo >= P.Row->Height) continue;
      SCOPED_TRACE("the row cut on the page from cp " + std::to_string(Cp));
      ++Cuts;
      // The columns of the nested tables, and the lowest point the page's
      // slice reaches: its cut, or a line of it that passes the cut.
      int Left = std::numeric_limits<int>::max(), Right = 0, Reach = P.RowTo;
      for (const TRichCellLayout& Cell : P.Row->Cells) {
        for (const TRichCellFrame& F : Cell.NestedCells) {
          Left = std::min(Left, F.Left);
          Right = std::max(Right, F.Right);
        }
        for (const TRichParaLayout& Para : Cell.Paragraphs)
          for (const TRichLine& Line : Para.Lines)
            if (Line.Top >= P.RowFrom && Line.Top < P.RowTo) Reach = std::max(Reach, Line.Top + Line.Height);
      }
      ASSERT_LT(Left, Right) << "no nested table in the cut row";
      // A frame's bottom border lies on the cut, a pixel wide.
      const int From = PagePixels.Top + P.Top + Reach - P.RowFrom + 2;
      const int To = PagePixels.Top + P.Top + P.Height;
      ASSERT_LT(From, To) << "the page leaves no room under the cut";
      int Ink = 0, Lowest = -1;
      for (int Y = From; Y < To; ++Y)
        for (int X = PagePixels.Left + Left; X <= PagePixels.Left + Right + 1; ++X)
          if (GetPixel(Canvas.Dc(), X, Y) != RGB(255, 255, 255)) {
            ++Ink;
            Lowest = Y;
          }
      EXPECT_EQ(Ink, 0) << "nested frames drawn under the cut (" << From << ".." << To << " px), down to " << Lowest;
    }
    if (Page.CpEnd <= Cp || Page.CpEnd >= Doc.TextLength() - 1) break;
    Cp = Page.CpEnd;
  }
  EXPECT_EQ(Cuts, 2) << "one cut row of each depth";
}

// A packed 2 x 1 DIB, drawn as tall as its goal size says.
std::string TallPicture(int HeightTwips) {
  return "{\\pict\\dibitmap0\\picw2\\pich1\\picwgoal1440\\pichgoal" + std::to_string(HeightTwips) +
         " 280000000200000001000000010018000000000008000000000000000000000000000000000000000000ffff00000000}";
}

std::string Lines(const char* Prefix, int Count, const char* Mark = "\\par ") {
  std::string S;
  for (int I = 1; I <= Count; ++I) S += std::string("\\pard\\intbl ") + Prefix + std::to_string(I) + (I < Count ? "\\par " : Mark);
  return S;
}

// Printed as the printing link prints, every word is drawn inside a page
// once: a picture taller than the room left keeps the text beside it on the
// page, the lines of a cell beside a tall picture each get a page where they
// fit, and a row cut at the end a page was measured with keeps the lines of
// every cell above the cut, also of cells right of the one naming it.
TEST(RichPages, PrintedPagesDrawEveryWordOnceWhateverRoomThePrinterLeaves) {
  const std::string Head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Before\\par ";
  const std::string Tail = "\\pard After the text\\par }";
  const std::string Row = "\\trowd\\cellx3000\\cellx9000 ";
  struct TCase {
    const char* Why;
    std::string Rtf;
    int KeepPercent;
  } Cases[] = {
      {"text beside a picture taller than the room", Head + TallPicture(6000) + " beside the picture\\par " + Tail, 20},
      {"a cell of lines right of a tall picture",
       Head + Row + "\\pard\\intbl " + TallPicture(6000) + " caption\\cell " + Lines("right", 40, "\\cell ") +
           "\\row " + Tail,
       20},
      {"a cell of lines left of a tall picture",
       Head + Row + Lines("left", 20, "\\cell ") + "\\pard\\intbl " + TallPicture(6000) + "\\cell \\row " + Tail,
       20},
      {"a row taller than the page, its tallest cell first, as measured",
       Head + Row + Lines("left", 120, "\\cell ") + Lines("right", 100, "\\cell ") + "\\row " + Tail, 100},
      {"the same row on a printer that needs more room",
       Head + Row + Lines("left", 120, "\\cell ") + Lines("right", 100, "\\cell ") + "\\row " + Tail, 40},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(C.Rtf);
    ExpectEveryWordOnce(Doc, DrawPages(Doc, C.KeepPercent));
  }
}

TEST(RichPages, SectionBreaksStartANewPageUnlessContinuous) {
  const TRichDocument Doc = RtfRead(Fixture("richedit_sections.rtf"));
  const auto Pages = DrawPages(Doc);
  ASSERT_EQ(Pages.size(), 2u);
  EXPECT_EQ(Joined(Pages[0]), "Section one");
  EXPECT_EQ(Joined(Pages[1]), "Section two Section three");
  // A section break that ends the document opens no empty page.
  EXPECT_EQ(DrawPages(RtfRead("{\\rtf1 Only\\sect }")).size(), 1u);
}

TEST(RichPages, AnExactLineTallerThanThePageKeepsItsText) {
  const TRichDocument Doc = RtfRead(Fixture("richedit_exact_line.rtf"));
  const auto Pages = DrawPages(Doc);
  ASSERT_EQ(Pages.size(), 3u);
  ExpectEveryWordOnce(Doc, Pages);
  EXPECT_EQ(Joined(Pages[1]), "Tall exact line");
}

// A row that passes the right edge by more than half an inch is narrowed
// to that reach, and a nested row wider than its cell to the cell: cells
// stay side by side in the row's first band, in their order, none wider
// than the room, and every word is drawn inside a page once. A row of more cells than can stand side by side goes into
// bands, as before.
TEST(RichPages, CellsPastTheRightEdgeStaySideBySide) {
  struct TCase {
    const char* Why;
    std::string Rtf;
    bool SideBySide;
  };
  std::string Many = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\cellx1000 ";
  for (int I = 1; I <= 2000; ++I) Many += "\\pard\\intbl w" + std::to_string(I) + "\\cell ";
  Many += "\\row }";
  std::string Wide = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\cellx3000\\cellx30000 \\pard\\intbl Near\\cell "
                     "\\pard\\intbl";
  for (int I = 0; I < 60; ++I) Wide += " far" + std::to_string(I);
  Wide += "\\cell \\row }";
  const TCase Cases[] = {
      {"ten cells of two inches", Fixture("richedit_wide_cells.rtf"), true},
      {"a cell reaching far past the edge", Wide, true},
      {"a word processor's full-width row, pulled left by its gap",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\trgaph108\\trleft-108\\cellx4680\\cellx9360 "
       "\\pard\\intbl Left\\cell \\pard\\intbl Right\\cell \\row }",
       true},
      {"a row of a right-to-left table",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\rtlrow\\cellx6000\\cellx12000 "
       "\\pard\\intbl First\\cell \\pard\\intbl Second\\cell \\row }",
       true},
      {"a nested row twice as wide as its cell",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\cellx3000\\cellx9000 \\pard\\intbl\\itap2 Inner\\nestcell "
       "Other\\nestcell {\\*\\nesttableprops\\trowd\\cellx3000\\cellx6000\\nestrow}\\pard\\intbl Outer\\cell "
       "\\pard\\intbl Beside\\cell \\row }",
       true},
      // The reader makes up boundaries for the cells past the one given:
      // far too many to stand side by side.
      {"2000 cells under one boundary", Many, false},
  };
  const int Reach = (PageRect.Right - PageRect.Left + 720) / 15;   // pixels
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(C.Rtf);
    ExpectEveryWordOnce(Doc, DrawPages(Doc));
    if (!C.SideBySide) continue;
    TRichLayoutParams Params;
    Params.WidthTwips = PageRect.Right - PageRect.Left;
    TRichLayout L(Doc, Params);
    for (Integer P = 0; P < Integer(Doc.Paragraphs().size()); ++P) {
      if (Doc.Paragraphs()[std::size_t(P)].Row < 0) continue;
      const TRichRowLayout& Row = L.RowOf(P);
      for (std::size_t K = 0; K < Row.Cells.size(); ++K) {
        const TRichCellLayout& Cell = Row.Cells[K];
        EXPECT_EQ(Cell.Top, 0) << "cell " << K << " stands under the cells before it";
        EXPECT_LE(Cell.Right, Reach) << "cell " << K;
        EXPECT_LE(Cell.Left, Cell.Right) << "cell " << K;
        // Beside the one before it (to its right, or its left in a
        // right-to-left row), never across it.
        if (K > 0) {
          const TRichCellLayout& Before = Row.Cells[K - 1];
          EXPECT_LE(std::min(Before.Right, Cell.Right), std::max(Before.Left, Cell.Left)) << "cell " << K;
        }
        // A nested row's cells stay inside the cell that holds them.
        for (std::size_t N = 0; N < Cell.NestedCells.size(); ++N) {
          EXPECT_GE(Cell.NestedCells[N].Left, Cell.Left) << "nested cell " << N;
          EXPECT_LE(Cell.NestedCells[N].Right, Cell.Right) << "nested cell " << N;
          if (N > 0) {
            EXPECT_LE(Cell.NestedCells[N - 1].Right, Cell.NestedCells[N].Left) << "nested cell " << N;
          }
        }
      }
    }
  }
}

// A table a little wider than the page's reach, whose first column just
// holds its longest word: narrowed, that column keeps the word's width and
// the wide column gives up the rest, the same in every row of the table,
// so the word is not cut and the columns stay in line. Where the words
// cannot all keep their widths the row narrows in one proportion, as
// before.
TEST(RichPages, ANarrowedTableKeepsItsWordsWholeAndItsColumnsInLine) {
  const std::string Head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  const std::string Word = "SIKKERHEDSUDVALGETS";
  TRichLayoutParams Params;
  Params.WidthTwips = PageRect.Right - PageRect.Left;
  // The word's width alone, in twips.
  const TRichDocument Alone = RtfRead(Head + "\\b " + Word + "\\par }");
  TRichLayout Measure(Alone, Params);
  int WordPx = 0;
  for (const TRichLineItem& It : Measure.Paragraph(0).Lines.at(0).Items) WordPx += It.Width;
  const int Gap = 108, First = (WordPx + 3) * 15 + 2 * Gap;
  std::string Long;
  for (int I = 0; I < 30; ++I) Long += " text" + std::to_string(I);
  auto Table = [&](int Second) {
    const std::string Row = "\\trowd\\trgaph" + std::to_string(Gap) + "\\cellx" + std::to_string(First) + "\\cellx" +
                            std::to_string(First + Second) + " ";
    return Head + Row + "\\pard\\intbl{\\b " + Word + "}\\cell \\pard\\intbl" + Long + "\\cell \\row " + Row +
           "\\pard\\intbl Short\\cell \\pard\\intbl" + Long + "\\cell \\row " + Row + "\\pard\\intbl {\\b " + Word +
           "}\\cell \\pard\\intbl last\\cell \\row }";
  };
  const int Reach = Params.WidthTwips + 720;
  struct TCase {
    const char* Why;
    int Second;      // the wide column's twips
    bool WordWhole;  // whether the first column can keep the word's width
  } const Cases[] = {
      {"a tenth too wide", (Reach - First) * 11 / 10, true},
      {"twice too wide", (Reach - First) * 2, true},
      {"fitting", Reach - First - 300, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(Table(C.Second));
    ExpectEveryWordOnce(Doc, DrawPages(Doc));
    TRichLayout L(Doc, Params);
    std::vector<std::pair<int, int>> Columns;
    for (Integer P = 0; P < Integer(Doc.Paragraphs().size()); ++P) {
      if (Doc.Paragraphs()[std::size_t(P)].Row < 0) continue;
      const TRichRowLayout& Row = L.RowOf(P);
      ASSERT_EQ(Row.Cells.size(), 2u);
      if (Columns.empty())
        for (const TRichCellLayout& Cell : Row.Cells) Columns.push_back({Cell.Left, Cell.Right});
      for (std::size_t K = 0; K < 2; ++K) {
        EXPECT_EQ(Row.Cells[K].Left, Columns[K].first) << "cell " << K;
        EXPECT_EQ(Row.Cells[K].Right, Columns[K].second) << "cell " << K;
        EXPECT_LE(Row.Cells[K].Right, Reach / 15) << "cell " << K;
        EXPECT_EQ(Row.Cells[K].Top, 0) << "cell " << K;
      }
      const auto& Lines = Row.Cells[0].Paragraphs.at(0).Lines;
      if (C.WordWhole) {
        EXPECT_EQ(Lines.size(), 1u) << "the first column's word is cut";
      }
    }
  }
  // The same cells again as a second table after a paragraph: each table
  // is measured on its own, so the word in the second keeps its width
  // though the first has only short words.
  {
    const std::string Row = "\\trowd\\trgaph" + std::to_string(Gap) + "\\cellx" + std::to_string(First) + "\\cellx" +
                            std::to_string(Reach + (Reach - First) / 10) + " ";
    const TRichDocument Doc = RtfRead(Head + Row + "\\pard\\intbl Short\\cell \\pard\\intbl" + Long + "\\cell \\row " +
                                      "\\pard Between the tables.\\par " + Row + "\\pard\\intbl {\\b " + Word +
                                      "}\\cell \\pard\\intbl" + Long + "\\cell \\row }");
    ExpectEveryWordOnce(Doc, DrawPages(Doc));
    TRichLayout L(Doc, Params);
    const Integer Last = Integer(Doc.Paragraphs().size()) - 2;   // the second table's last cell
    ASSERT_GE(Doc.Paragraphs()[std::size_t(Last)].Row, 0);
    // The first table is laid out first, as pages are.
    EXPECT_LE(L.RowOf(0).Cells.at(1).Right, Reach / 15);
    const TRichRowLayout& Second = L.RowOf(Last);
    ASSERT_EQ(Second.Cells.size(), 2u);
    EXPECT_EQ(Second.Cells[0].Paragraphs.at(0).Lines.size(), 1u) << "the second table's word is cut";
    EXPECT_LE(Second.Cells[1].Right, Reach / 15);
  }
  // Twelve columns holding the word cannot all keep its width: the row
  // narrows in one proportion, its cells side by side and alike.
  std::string Many = Head + "\\trowd\\trgaph" + std::to_string(Gap);
  for (int K = 1; K <= 12; ++K) Many += "\\cellx" + std::to_string(K * First);
  Many += " ";
  for (int K = 1; K <= 12; ++K) Many += "\\pard\\intbl{\\b " + Word + "}\\cell ";
  const TRichDocument Tight = RtfRead(Many + "\\row }");
  TRichLayout L(Tight, Params);
  const TRichRowLayout& Row = L.RowOf(0);
  ASSERT_EQ(Row.Cells.size(), 12u);
  for (std::size_t K = 1; K < 12; ++K) {
    EXPECT_LE(Row.Cells[K - 1].Right, Row.Cells[K].Left) << "cell " << K;
    EXPECT_NEAR(Row.Cells[K].Right - Row.Cells[K].Left, Row.Cells[0].Right - Row.Cells[0].Left, 1) << "cell " << K;
  }
}

// A row of exact height shows what fits in it and nothing past its bottom,
// where a line starting inside it would lie over the next row's text; a
// row of at least that height grows to its lines.
TEST(RichPages, ARowOfExactHeightShowsNothingPastItsBottom) {
  const std::string Cell = "\\pard\\intbl one two three four five six seven eight nine ten eleven twelve\\cell \\row }";
  const std::string Head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\trowd";
  const int RowPx = 300 / 15;
  struct TCase {
    const char* Why;
    std::string Rule;
    bool Within;
  } const Cases[] = {
      {"exact", "\\trrh-300", true},
      {"at least", "\\trrh300", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument Doc = RtfRead(Head + C.Rule + "\\cellx2000 " + Cell);
    TCanvas Canvas(640, 840);
    PageThrough(Doc, TRect{0, 0, 9000, 12000}, Canvas.Dc(), /*Render=*/true);
    const TRect Ink = Canvas.Ink();
    ASSERT_LT(Ink.Top, RowPx) << "the row's first line is not drawn";
    EXPECT_EQ(Ink.Bottom <= RowPx, C.Within) << "ink down to " << Ink.Bottom << " px";
  }
}

// Paragraphs that are each one word longer than a page, so that a page
// holds the end of one and the start of the next (those past the length
// from which a paragraph is wrapped a page at a time, and those short of
// it), and such words between short paragraphs and a table: every letter
// is drawn inside a page once, in order.
TEST(RichPages, WordsLongerThanAPageKeepEveryLetter) {
  struct TCase {
    int Paragraphs, Letters;
    const char* Between;   // RTF after each long word
  } const Cases[] = {
      {2, 20000, "\\par "},
      {10, 17000, "\\par "},
      {100, 5000, "\\par "},
      {3, 17000, "\\par a few short words\\par "},
      {2, 17000, "\\par \\trowd\\cellx3000\\cellx6000 \\pard\\intbl x\\cell y\\cell \\row \\pard "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Paragraphs) + " words of " + std::to_string(C.Letters) + " letters, then " + C.Between);
    std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int P = 0; P < C.Paragraphs; ++P) {
      std::string Word(std::size_t(C.Letters), ' ');
      for (int I = 0; I < C.Letters; ++I) Word[std::size_t(I)] = char('a' + (P + I) % 26);
      Rtf += Word + C.Between;
    }
    const TRichDocument Doc = RtfRead(Rtf + "}");
    std::string Want, Got;
    for (const auto& W : SplitWords(Doc.PlainText())) Want += W;
    for (const auto& Page : DrawPages(Doc)) {
      for (const auto& W : Page.Words) Got += W;
      EXPECT_TRUE(Page.Outside.empty()) << "drawn outside the rectangle: " << Page.Outside.front();
    }
    EXPECT_EQ(Got.size(), Want.size());
    EXPECT_TRUE(Got == Want) << "the letters drawn differ from the document's";
  }
}

TEST(RichPages, ShapePicturesAreDrawnOnceWhereTheShapeIs) {
  const TRichDocument Doc = RtfRead(Fixture("richedit_shape_pictures.rtf"));
  // The shape's picture (pib) and the \shppict one; neither the shape's
  // result nor \nonshppict repeats them.
  ASSERT_EQ(Doc.Pictures().size(), 2u);
  EXPECT_EQ(Doc.Pictures()[0].DisplaySize().cx, 1440);
  EXPECT_EQ(Doc.Pictures()[1].DisplaySize().cx, 720);
  EXPECT_EQ(Doc.PlainText(), u"Shape: \uFFFC and inline: \uFFFC end.");
  const auto Pages = DrawPages(Doc);
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(Pages[0].Pictures, 2);
  ExpectEveryWordOnce(Doc, Pages);
}

TEST(RichPages, TurnedCellsDrawTheirTextUpwardsOrDownwards) {
  const TRichDocument Doc = RtfRead(Fixture("richedit_turned_cells.rtf"));
  ASSERT_EQ(Doc.Rows().size(), 1u);
  const auto Pages = DrawPages(Doc);
  ASSERT_EQ(Pages.size(), 1u);
  ExpectEveryWordOnce(Doc, Pages);
  // The ink of each cell's column: the turned ones stand upright and the
  // row is as tall as their text is long.
  TCanvas C(640, 840);
  PageThrough(Doc, PageRect, C.Dc(), /*Render=*/true);
  auto InkIn = [&](int Left, int Right) {
    TRect R{Right, 840, Left, 0};
    for (int Y = 0; Y < 840; ++Y)
      for (int X = Left; X < Right; ++X)
        if (GetPixel(C.Dc(), X, Y) != RGB(255, 255, 255)) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    return R;
  };
  const TRect Up = InkIn(27, 123), Down = InkIn(127, 223), Plain = InkIn(227, 600);
  EXPECT_GT(Up.Bottom - Up.Top, 3 * (Up.Right - Up.Left));
  EXPECT_GT(Down.Bottom - Down.Top, 3 * (Down.Right - Down.Left));
  EXPECT_LT(Plain.Bottom - Plain.Top, Plain.Right - Plain.Left);
  // Upwards text starts at the bottom, downwards text at the top.
  EXPECT_GT(Up.Bottom, Plain.Bottom + 20);
  EXPECT_LT(Down.Top, Plain.Top + 5);
}

TEST(RichPages, PicturesInTurnedCellsTurnWithTheirText) {
  // Upwards a picture turns a quarter left (its top to the page's left, its
  // start at the bottom), downwards a quarter right; the ordinary cell
  // keeps it upright. The DIB is 48 x 32 pixels upright, the metafile 134 x 62.
  const TRichDocument Doc = RtfRead(Fixture("richedit_turned_pictures.rtf"));
  ASSERT_EQ(Doc.Pictures().size(), 3u);
  const auto Pages = DrawPages(Doc);
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(Pages[0].Pictures, 3);
  ExpectEveryWordOnce(Doc, Pages);
  TCanvas C(640, 840);
  PageThrough(Doc, PageRect, C.Dc(), /*Render=*/true);
  // The box of one colour between two columns of the page.
  auto Box = [&](COLORREF Colour, int Left, int Right) {
    TRect R{Right, 840, Left, 0};
    for (int Y = 0; Y < 840; ++Y)
      for (int X = Left; X < Right; ++X)
        if (GetPixel(C.Dc(), X, Y) == Colour) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    return R;
  };
  const COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 255, 0), Yellow = RGB(255, 255, 0);
  struct TQuarter {
    COLORREF Colour;
    int Left, Right;      // the cell's columns (no gap: the pictures reach its edges)
    TSize Size;           // on the page
    COLORREF RightOf;     // the colour beside it on the right, or 0
    COLORREF Below;       // the colour under it, or 0
    const char* Why;
  } const Cases[] = {
      {Blue, 25, 125, {16, 24}, Yellow, Red, "upwards: the top edge on the left, its right end at the top"},
      {Green, 25, 125, {16, 24}, 0, 0, "upwards: the bottom right quarter"},
      {Red, 125, 225, {62, 67}, 0, Blue, "downwards: the metafile's left half on top"},
      {Blue, 125, 225, {62, 67}, 0, 0, "downwards: its right half below"},
      {Red, 225, 600, {24, 16}, Blue, Green, "upright in the ordinary cell"},
  };
  for (const TQuarter& K : Cases) {
    SCOPED_TRACE(K.Why);
    const TRect R = Box(K.Colour, K.Left, K.Right);
    EXPECT_NEAR(R.Right - R.Left, K.Size.cx, 1);
    EXPECT_NEAR(R.Bottom - R.Top, K.Size.cy, 1);
    if (K.RightOf) {
      const TRect N = Box(K.RightOf, K.Left, K.Right);
      EXPECT_EQ(N.Left, R.Right);
      EXPECT_EQ(N.Top, R.Top);
    }
    if (K.Below) {
      const TRect N = Box(K.Below, K.Left, K.Right);
      EXPECT_EQ(N.Top, R.Bottom);
      EXPECT_EQ(N.Left, R.Left);
    }
  }
}

TEST(RichPages, MetafilePicturesFillTheBoxTheirGoalSizeGives) {
  // Windows metafiles sized by \picwgoal/\pichgoal (and \picscalex/y):
  // 2010 x 930 twips are 134 x 62 pixels, drawn after "A" on the first line
  // whatever the records inside draw with (a rectangle, a stretched DIB).
  struct TCase {
    const char* File;
    TSize Box;
    bool Halves;   // red on the left half, blue on the right one
  } const Cases[] = {{"richedit_wmf_goal.rtf", {134, 62}, false}, {"richedit_wmf_stretchblt.rtf", {134, 62}, true}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.File);
    const TRichDocument Doc = RtfRead(Fixture(K.File));
    ASSERT_FALSE(Doc.Pictures().empty());
    // Straight onto a bitmap, and through a page metafile played back.
    TCanvas Direct(640, 840);
    PageThrough(Doc, PageRect, Direct.Dc(), /*Render=*/true);
    HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    PageThrough(Doc, PageRect, Rec, /*Render=*/true);
    HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
    TCanvas Played(640, 840);
    ENHMETAHEADER H;
    GetEnhMetaFileHeader(Mf, sizeof H, &H);
    const TRect Bounds{H.rclBounds.Left, H.rclBounds.Top, H.rclBounds.Right + 1, H.rclBounds.Bottom + 1};
    PlayEnhMetaFile(Played.Dc(), Mf, &Bounds);
    DeleteEnhMetaFile(Mf);
    for (TCanvas* C : {&Direct, &Played}) {
      // The red and blue of the first line's picture (the rectangle's has
      // a black edge of a pixel; the stretched DIB is red on its left half
      // and blue on its right one).
      auto Box = [&](COLORREF Colour) {
        TRect R{640, 840, 0, 0};
        for (int Y = 0; Y < 25 + K.Box.cy + 4; ++Y)
          for (int X = 0; X < 640; ++X)
            if (GetPixel(C->Dc(), X, Y) == Colour) {
              R.Left = std::min(R.Left, X);
              R.Top = std::min(R.Top, Y);
              R.Right = std::max(R.Right, X + 1);
              R.Bottom = std::max(R.Bottom, Y + 1);
            }
        return R;
      };
      const TRect Red = Box(RGB(255, 0, 0)), Blue = Box(RGB(0, 0, 255));
      const TRect R{Red.Left, Red.Top, Blue.Right > Blue.Left ? Blue.Right : Red.Right,
                    std::max(Red.Bottom, Blue.Bottom)};
      EXPECT_NEAR(R.Right - R.Left, K.Box.cx, 2);
      EXPECT_NEAR(R.Bottom - R.Top, K.Box.cy, 2);
      EXPECT_NEAR(R.Top, 25, 1);
      if (K.Halves) {
        EXPECT_NEAR(Red.Right - Red.Left, K.Box.cx / 2, 1);
      }
    }
  }
}
