// The input editor's glyph cells with documents whose fonts are not the
// editor's own: imported headings, bold, small and large text, Chinese in
// a GB2312 font, a Find highlight and typed text, all on the monospaced grid.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "MemoOnScreen.h"
#include "editor/base/OptionExt.h"
#include "editor/text/MemoSource.h"
#include "editor/text/Search.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"

namespace {

namespace fs = std::filesystem;

const AnsiString Corpus = AnsiString(SX_CORPUS_DIR) + "/rtf/";

class GlyphCells : public MemoOnScreen {
protected:
  // The input editor, a little larger than the main window's default.
  void Open(const char* Doc) {
    Form->SetBounds(20, 20, 640, 420);
    LoadInputEditor();
    Memo->ImportFromFile(Corpus + Doc);
    Show();
  }
  void TearDown() override {
    MemoOnScreen::TearDown();
    DoneGlobalOptions();
  }
};

// The characters of a line as the editor lays them on the grid: first
// column and width in columns (two for a double-byte character of a font
// whose charset has such a code page).
struct TCellChar {
  Integer Column, Columns;
  bool Lined;  // underlined or struck out: a blank of it still shows the line
};

std::vector<TCellChar> CellChars(TDCMemo* Memo, const AnsiString& S, const AnsiString& Attrs) {
  std::vector<TCellChar> Chars;
  for (Integer P = 0; P < Integer(S.size());) {
    const Integer St = P < Integer(Attrs.size()) ? Byte(Attrs[size_t(P)]) : -1;
    TFont* F = St >= 0 ? Memo->GetStyleFont(St) : Memo->GetFont();
    const UINT Cp = DoubleByteCodePage(Byte(F->GetCharset()));
    const Integer N = Cp && P + 1 < Integer(S.size()) && IsDBCSLeadByteEx(Cp, Byte(S[size_t(P)])) ? 2 : 1;
    const TFontStyles Style = F->GetStyle();
    Chars.push_back({P, N, Style.Contains(fsUnderline) || Style.Contains(fsStrikeOut)});
    P += N;
  }
  return Chars;
}

// Blanks every other character of each painted line (those whose index has
// the phase's parity), so that the cells between the glyphs left show
// whether a glyph reached into them.
struct TBlanker : TObject {
  TDCMemo* Memo = nullptr;
  Integer Phase = 0;
  void Blank(TObject*, AnsiString& S, AnsiString& Attrs) {
    const auto Chars = CellChars(Memo, S, Attrs);
    for (size_t K = 0; K < Chars.size(); ++K)
      if (Integer(K % 2) == Phase)
        for (Integer C = 0; C < Chars[K].Columns; ++C) S[size_t(Chars[K].Column + C)] = ' ';
  }
};

}  // namespace

// With every other character blanked, each blanked character's cells stay
// one colour: no glyph of the characters beside them reaches in. Both
// phases together look at every character's neighbours.
TEST_F(GlyphCells, NoGlyphReachesIntoItsNeighboursCells) {
  const char* const Docs[] = {
      "aft_aft2rtf_doc.rtf",           // 24- and 18-point bold headings, 8-point text
      "textedit_sc3_gendy5_help.rtf",  // a large heading, bold code: "ampdist" overlapped
      "word_pandoc_formatting.rtf",    // bold, italic, underlined, struck out
      "gen_rtfpipe_issue23_cjk.rtf",   // GB2312 runs: two cells per character
  };
  for (const char* Doc : Docs) {
    SCOPED_TRACE(Doc);
    if (!fs::exists(Corpus + Doc)) GTEST_SKIP() << "corpus absent";
    for (Integer Phase = 0; Phase < 2; ++Phase) {
      SCOPED_TRACE(Phase);
      TearDown();
      SetUp();
      Form->SetBounds(20, 20, 640, 420);
      LoadInputEditor();
      // One row per line: the grid's columns are the line's.
      Memo->SetWordWrap(false);
      Memo->SetHideCaret(true);
      Memo->ImportFromFile(Corpus + Doc);
      TBlanker B;
      B.Memo = Memo;
      B.Phase = Phase;
      Memo->OnCustomString = TCustomStringEvent(&B, &TBlanker::Blank);
      Show();
      const Integer Lh = Memo->LineHeight(), Cw = Memo->CharWidth(), Left = Memo->TextLeftEdge();
      const Integer Rows = std::min<Integer>(Src()->GetLineCount(), Memo->ClientHeight() / Lh);
      Integer Checked = 0;
      for (Integer Line = 0; Line < Rows; ++Line) {
        const AnsiString S = Src()->GetExpandedLine(Line);
        AnsiString Attrs;
        Src()->GetExpandedColorData(Line, Attrs);
        const auto Chars = CellChars(Memo, S, Attrs);
        for (size_t K = 0; K < Chars.size(); ++K) {
          if (Integer(K % 2) != Phase || Chars[K].Lined) continue;
          const Integer X0 = Left + Chars[K].Column * Cw, X1 = X0 + Chars[K].Columns * Cw;
          if (X1 > Memo->ClientWidth()) break;
          const COLORREF Back = Pixel(X0, Line * Lh);
          for (Integer Y = Line * Lh; Y < (Line + 1) * Lh; ++Y)
            for (Integer X = X0; X < X1; ++X)
              if (Pixel(X, Y) != Back) {
                ADD_FAILURE() << "ink at (" << X << ", " << Y << ") in the cell of column " << Chars[K].Column
                              << " of line " << Line << " (cells " << X0 << ".." << X1 << ", width " << Cw << ")";
                SaveShot("touching.png");
                return;
              }
          ++Checked;
        }
      }
      EXPECT_GT(Checked, 20);
    }
  }
}

// Runs of three sizes on one line stand on one baseline: the feet of their
// capitals end on the same pixel row, and the small run is not raised.
TEST_F(GlyphCells, RunsOfEverySizeStandOnTheRowsBaseline) {
  const std::string File = GetTempPath() + "sx_glyphcells_sizes.rtf";
  {
    std::ofstream F(File);
    F << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 HH\\fs40 HH\\fs24 HH\\par}";
  }
  LoadInputEditor();
  Memo->SetHideCaret(true);
  Memo->ImportFromFile(File.c_str());
  std::remove(File.c_str());
  Show();
  const Integer Lh = Memo->LineHeight(), Cw = Memo->CharWidth(), Left = Memo->TextLeftEdge();
  const COLORREF Back = ColorToRGB(clWindow);
  auto Foot = [&](Integer Column) {
    Integer Last = -1;
    for (Integer Y = 0; Y < Lh; ++Y)
      for (Integer X = Left + Column * Cw; X < Left + (Column + 1) * Cw; ++X)
        if (Pixel(X, Y) != Back) Last = Y;
    return Last;
  };
  ASSERT_GT(Foot(0), 0);
  EXPECT_EQ(Foot(0), Foot(2)) << "small and large";
  EXPECT_EQ(Foot(2), Foot(4)) << "large and middle";
}

// Word wrap of a line of Chinese without blanks breaks between characters,
// never between the two bytes of one.
TEST_F(GlyphCells, WrapNeverSplitsADoubleByteCharacter) {
  const std::string File = GetTempPath() + "sx_glyphcells_gb2312.rtf";
  {
    std::ofstream F(File);
    F << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 a";
    for (int I = 0; I < 90; ++I) F << "\\'b2\\'e2";
    F << "\\par}";
  }
  LoadInputEditor();
  Memo->ImportFromFile(File.c_str());
  std::remove(File.c_str());
  Show();
  ASSERT_EQ(Src()->GetLineText(0).size(), 181u);
  Integer Rows = 0;
  for (Integer Row = 1; Memo->RowToText(0, Row).Y == 0; ++Row, ++Rows)
    EXPECT_EQ(Memo->RowToText(0, Row).X % 2, 1) << "row " << Row << " begins inside a character";
  EXPECT_GT(Rows, 0) << "the line wraps";
}

// A Find match is highlighted over every cell of the word, from its first
// letter to its last.
TEST_F(GlyphCells, FindHighlightsTheWholeMatch) {
  const char* Doc = "textedit_lynkeos_en_license.rtf";
  if (!fs::exists(Corpus + Doc)) GTEST_SKIP() << "corpus absent";
  Form->SetBounds(20, 20, 640, 420);
  LoadInputEditor();
  Memo->SetWordWrap(false);
  Memo->SetHideCaret(true);
  Memo->ImportFromFile(Corpus + Doc);
  Show();
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "MERCHANTABILITY";
  O->Origin = soEntireScope;
  for (int Match = 0; Match < 2; ++Match) {
    SCOPED_TRACE(Match);
    if (Match == 0) Src()->FindText();
    else Src()->FindNext();
    HeadlessDisplay().ProcessMessages();
    const TRect Found = Src()->GetFoundRect();
    ASSERT_EQ(Found.Right - Found.Left, 15);
    for (Integer Column = Found.Left; Column < Found.Right; ++Column) {
      const TPoint P = Memo->TextToPoint(Column, Found.Top);
      if (P.X + Memo->CharWidth() > Memo->ClientWidth() || P.Y < 0 || P.Y >= Memo->ClientHeight()) continue;
      EXPECT_EQ(Pixel(P.X, P.Y), ColorToRGB(Memo->GetMatchBackColor())) << "column " << Column;
    }
  }
}

// The corpus documents that showed the faults, against reviewed pictures
// (tests/fixtures/editor/cells/; SX_SHOTS_DIR keeps this run's too): 16-
// and 24-point headings with 8-point text, bold and italic, bold code whose
// letters overlapped, Chinese in a GB2312 font, Cyrillic, a Find match.
// Compared on the grid, cell by cell, so that other faces on another
// machine still pass: a cell the golden inks is inked on the screen and a
// blank one stays blank (a glyph that spilt over, or a character drawn
// in the wrong cells, shows as a difference), the Find match's cells are
// the match colour from edge to edge, and the points off the text are
// the golden's colours.
TEST_F(GlyphCells, CorpusDocumentsMatchTheirGoldens) {
  struct TShot {
    const char* Doc;
    const char* Name;
    const char* Find;
  };
  const TShot Shots[] = {
      {"aft_aft2rtf_doc.rtf", "headings_small_large.png", nullptr},
      {"word_pandoc_formatting.rtf", "bold_italic.png", nullptr},
      {"textedit_sc3_gendy5_help.rtf", "sample.png", nullptr},
      {"gen_rtfpipe_issue23_cjk.rtf", "gb2312.png", nullptr},
      {"gen_rtfpipe_issue34_cp1251.rtf", "cyrillic.png", nullptr},
      {"textedit_lynkeos_en_license.rtf", "find_merchantability.png", "MERCHANTABILITY"},
      // Headings of 18 down to 13 points, the 16-point one among them, over 12-point text.
      {"pandocwriter_pandoc_writer.rtf", "headings_16pt.png", nullptr},
  };
  for (const TShot& S : Shots) {
    SCOPED_TRACE(S.Doc);
    if (!fs::exists(Corpus + S.Doc)) GTEST_SKIP() << "corpus absent";
    TearDown();
    SetUp();
    Open(S.Doc);
    Memo->SetHideCaret(true);
    if (S.Find) {
      TSearchOptions* O = GetSearchOptions();
      O->TextToFind = S.Find;
      O->Origin = soEntireScope;
      Src()->FindText();
    }
    HeadlessDisplay().ProcessMessages();
    ASSERT_GT(Src()->GetLineCount(), 3);
    SaveShot(S.Name);
    const std::string Golden = std::string(SX_SOURCE_DIR "/tests/fixtures/editor/cells/") + S.Name;
    if (sxtest::UpdatingGoldens()) {
      fs::create_directories(fs::path(Golden).parent_path());
      ASSERT_TRUE(SaveClientArea(Golden));
      continue;
    }
    sxtest::TGoldenPicture D;
    ASSERT_TRUE(sxtest::ReadGolden(Golden, D)) << "golden missing";
    ASSERT_EQ(D.Width, Memo->ClientWidth());
    ASSERT_EQ(D.Height, Memo->ClientHeight());
    const Integer Lh = Memo->LineHeight(), Cw = Memo->CharWidth(), Left = Memo->TextLeftEdge();
    auto Inked = [&](auto&& At, Integer X0, Integer Y0) {
      for (Integer Y = Y0; Y < Y0 + Lh; ++Y)
        for (Integer X = X0; X < X0 + Cw; ++X)
          if (At(X, Y) != At(X0, Y0)) return true;
      return false;
    };
    auto Screen = [&](Integer X, Integer Y) { return Pixel(X, Y); };
    auto Reviewed = [&](Integer X, Integer Y) { return D.At(X, Y); };
    Integer Differ = 0, InkedCells = 0;
    for (Integer Y0 = 0; Y0 + Lh <= Memo->ClientHeight(); Y0 += Lh)
      for (Integer X0 = Left; X0 + Cw <= Memo->ClientWidth(); X0 += Cw) {
        const bool Want = Inked(Reviewed, X0, Y0);
        InkedCells += Want;
        if (Inked(Screen, X0, Y0) != Want && Differ++ < 5)
          ADD_FAILURE() << "the cell at (" << X0 << ", " << Y0 << ") is " << (Want ? "blank" : "inked")
                        << " on the screen, not as the golden";
      }
    EXPECT_GE(InkedCells, 6) << "the golden shows the document";
    // Off the text: the gutter and the bottom-right background.
    for (const TPoint P : {TPoint{1, 1}, TPoint{Memo->ClientWidth() - 2, Memo->ClientHeight() - 2}})
      EXPECT_EQ(Pixel(P.X, P.Y), D.At(P.X, P.Y)) << "at (" << P.X << ", " << P.Y << ")";
    if (S.Find) {
      const TRect Found = Src()->GetFoundRect();
      ASSERT_EQ(Found.Right - Found.Left, Integer(strlen(S.Find)));
      const COLORREF Match = ColorToRGB(Memo->GetMatchBackColor());
      for (Integer Column = Found.Left; Column < Found.Right; ++Column) {
        const TPoint P = Memo->TextToPoint(Column, Found.Top);
        if (P.X + Cw > Memo->ClientWidth() || P.Y < 0 || P.Y + Lh > Memo->ClientHeight()) continue;
        for (const TPoint Q : {P, TPoint{P.X + Cw - 1, P.Y + Lh - 1}}) {
          EXPECT_EQ(D.At(Q.X, Q.Y), Match) << "column " << Column << " in the golden";
          EXPECT_EQ(Pixel(Q.X, Q.Y), Match) << "column " << Column;
        }
      }
    }
  }
}

// Text typed into an imported document, on an empty line and inside a
// paragraph, stands on the row's baseline.
TEST_F(GlyphCells, TypedTextStandsOnTheBaseline) {
  if (!fs::exists(Corpus + "aft_aft2rtf_doc.rtf")) GTEST_SKIP() << "corpus absent";
  Open("aft_aft2rtf_doc.rtf");
  Memo->SetHideCaret(true);
  // Line 9 is empty, line 8 the 18-point heading "Preliminaries".
  ASSERT_EQ(Src()->GetLineText(9), "");
  ASSERT_EQ(Src()->GetLineText(8).substr(0, 4), "Prel");
  Src()->SetCaret(0, 9);
  Type("HH");
  Src()->SetCaret(4, 10);
  Type("HH");
  HeadlessDisplay().ProcessMessages();
  SaveShot("typed.png");
  // The lowest ink of the cell's glyph, from the top of its row.
  const COLORREF Back = ColorToRGB(clWindow);
  auto Foot = [&](Integer Column, Integer Line) {
    const TPoint P = Memo->TextToPoint(Column, Line);
    Integer Last = -1;
    for (Integer Y = P.Y; Y < P.Y + Memo->LineHeight(); ++Y)
      for (Integer X = P.X; X < P.X + Memo->CharWidth(); ++X)
        if (Pixel(X, Y) != Back) Last = Y - P.Y;
    return Last;
  };
  const Integer Heading = Foot(0, 8);
  ASSERT_GT(Heading, Memo->LineHeight() / 2);
  EXPECT_NEAR(Foot(0, 9), Heading, 1) << "typed on an empty line";
  EXPECT_NEAR(Foot(4, 10), Heading, 1) << "typed inside a paragraph";
}
