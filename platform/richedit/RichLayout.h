// RichLayout.h — word wrap and pagination of a rich-edit document against a
// target device. The layout measures with fonts realized at the target's
// resolution (hdcTarget's LOGPIXELSX/Y) and keeps every position in target
// device pixels, so what it decides is exactly what the target would show;
// rendering (RichFormatRange.h) converts those positions to the drawing DC's
// logical units.
//
// A layout borrows the document, which must outlive it and stay unchanged;
// the control drops its layout whenever the document changes. Lines of a
// paragraph and table rows are laid out on first use and kept until a page
// is laid out from a later position: then those wholly before it go, so
// paging through a document from its start costs one wrap of each
// paragraph and holds only the layouts from the current page on. A very
// long paragraph (one text with line breaks, as an editor exports it) is
// paged as it goes instead: each page wraps only the lines it takes. A page's
// pieces point into the layout and stay valid until the next Paginate.
//
// Vertical structure: the document is a sequence of blocks, either one
// paragraph outside tables or one table row (the cells' paragraphs side by
// side; a table nested in a cell is laid out inside that cell, as part of
// the outer row). A page breaks between lines of a paragraph or between
// rows; a row taller than a page is cut between lines (see
// TRichRowLayout::Breaks). An FF character ends its line and the page.
// A row that would pass the right edge of the text rectangle by more than
// half an inch is narrowed to reach just that far, its cells side by side
// in their proportions, so no cell is drawn off the page. Only a row of
// more cells than a page can hold side by side wraps them into bands, each
// below the cells before it.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/richedit/RichDocument.h"

class TFontFile;
class TFontInstance;

// Whether a UTF-16 unit's width depends on its neighbours once the text
// layer shapes it: combining marks, the scripts that join or cluster
// (Hebrew to Mongolian, Arabic presentation forms), joiners, direction
// controls, and units past the BMP. Text holding one is measured as a
// string (TFont::Advances), not unit by unit.
bool RichShapesWithNeighbours(char16_t C);

// Whether text of the two formats is drawn alike: they differ at most in
// the charset (neither a symbol one) and the right-to-left mark, which
// change no glyph of Unicode text.
bool RichDrawAlike(const TRichCharFormat& A, const TRichCharFormat& B);

// Entries of BMP units in pages of 256, one per high byte, each made when a
// unit of it is first met: a font mostly meets a page or two, and a
// document may use thousands of fonts. A page may be shared with others
// that hold the same entries.
template <class T>
class TRichUnitPages {
public:
  // The page's entries, or null when it has not been made.
  T* Find(int Page) const {
    if (Page == 0) return FFirst.get();
    return FOthers ? (*FOthers)[std::size_t(Page)].get() : nullptr;
  }
  T* Put(int Page, std::shared_ptr<T[]> Entries) {
    if (Page == 0) return (FFirst = std::move(Entries)).get();
    if (!FOthers) FOthers = std::make_unique<std::array<std::shared_ptr<T[]>, 256>>();
    return ((*FOthers)[std::size_t(Page)] = std::move(Entries)).get();
  }

private:
  std::shared_ptr<T[]> FFirst;  // Latin text needs no other
  std::unique_ptr<std::array<std::shared_ptr<T[]>, 256>> FOthers;
};

// Fonts of the document's character formats at one device resolution,
// measured on a private memory DC (never on the caller's DC, so measuring a
// metafile target records nothing into it). Owns its fonts and the DC.
class TRichMeasureFonts {
public:
  TRichMeasureFonts(int DpiX, int DpiY, WideString DefaultFace);
  ~TRichMeasureFonts();
  TRichMeasureFonts(const TRichMeasureFonts&) = delete;
  TRichMeasureFonts& operator=(const TRichMeasureFonts&) = delete;

  struct TFont {
    HFONT Handle = nullptr;   // owned by the cache
    int Ascent = 0;           // target pixels
    int Descent = 0;
    int Shift = 0;            // baseline shift, pixels, positive = up
    // Advance of a UTF-16 code unit in target pixels (see ByUnit).
    int Advance(char16_t Ch) const;
    // The advance of every unit of Text measured as one string, so that
    // text the text layer shapes (joined Arabic, clusters, marks) measures
    // as it is drawn: a cluster's width falls on its first unit.
    std::vector<int> Advances(std::u16string_view Text) const;
    // Ascent and descent of the face that draws Ch: this font's, or those
    // of the installed face the text layer draws its words with when this
    // face lacks the character (DrawingFace), so that a line drawn partly
    // in a fallback face is as tall as what it draws.
    std::pair<int, int> Extent(char32_t Ch) const;

  private:
    friend class TRichMeasureFonts;
    const TRichMeasureFonts* Owner = nullptr;
    mutable TRichUnitPages<int> Pages;  // -1: not measured yet
    // Each unit measured when met rather than a page at once: a page holds
    // characters the face lacks, and measuring one looks for a fallback
    // face, a search the document may never need. The first page (Latin)
    // is measured whole but in a symbol face drawn through its table,
    // whose codes stand for characters of every kind.
    bool ByUnit = false;
    // Per BMP unit, the fallback face's ascent and descent (0 = this font
    // draws it, -1 = not looked up yet).
    mutable TRichUnitPages<std::pair<short, short>> FallbackPages;
    mutable std::unordered_map<char32_t, std::pair<int, int>> FallbackAstral;  // past the BMP
  };

  // The font of a character format (looked up by the format's index in the
  // document it came from; one cache serves one document). Formats whose
  // fonts realize alike (names the system lacks that stand in with one
  // face, at one size and style) share one TFont: a font table of
  // thousands of such names costs a pointer per format, not a font each.
  const TFont& Get(Integer FormatIndex, const TRichCharFormat& F);
  // The LOGFONT a format gets at a height in device units, for any DC.
  static LOGFONTW FontFor(const TRichCharFormat& F, const WideString& DefaultFace, int Height);
  // Point size of a format after the super/subscript reduction, half-points.
  static int EffectiveHalfPoints(const TRichCharFormat& F);
  // Baseline shift of a format, in twips (positive = up).
  static int ShiftTwips(const TRichCharFormat& F);

  int DpiX() const { return FDpiX; }
  int DpiY() const { return FDpiY; }
  const WideString& DefaultFace() const { return FDefaultFace; }

private:
  // Measures a page of the font's advances; answers its entries.
  const int* FillPage(const TFont& F, int Page) const;
  // Measures one unit of a font measured by unit; answers its advance.
  int FillUnit(const TFont& F, char16_t Ch) const;
  // The page of advances already held with the same entries as Widths, or
  // Widths, kept from now on for the pages to come.
  std::shared_ptr<int[]> SharedPage(std::shared_ptr<int[]> Widths) const;
  std::pair<int, int> FallbackExtent(const TFont& F, char32_t Ch) const;
  int FDpiX, FDpiY;
  WideString FDefaultFace;
  // What decides a font's measures: its description but the face name,
  // what the name resolved to, and the baseline shift.
  static std::string MeasureKey(const LOGFONTW& Lf, const TFontInstance& Realized, int Shift);
  TMemoryDc FDc;  // for measuring; our fonts get selected into it
  std::vector<const TFont*> FByFormat;  // index = format index; null until asked
  // The fonts, one per measure key; each keeps the file its key names.
  std::unordered_map<std::string, std::pair<std::unique_ptr<TFont>, std::shared_ptr<TFontFile>>> FByMeasure;
  // Pages of advances by a hash of their entries: fonts that measure alike
  // (names that lead to one installed face) hold one copy.
  mutable std::unordered_multimap<std::size_t, std::shared_ptr<int[]>> FWidthPages;
};

// One drawable piece of a line: text of one format without tabs, a tab, or
// a picture. Offsets are within the paragraph's Text.
struct TRichLineItem {
  enum class TKind : Byte { Text, Tab, Picture };
  TKind Kind = TKind::Text;
  Integer Start = 0;
  Integer Length = 0;
  Integer Format = 0;
  Integer Picture = -1;
  int X = 0;       // from the line's left edge (the block's left), pixels
  int Width = 0;   // including the justification spread of its spaces
  int Spaces = 0;  // spaces that receive justification extra
  // The bidirectional embedding level of its characters: odd ones run right
  // to left. Items stay in logical order in the line; X places them in the
  // visual order their levels give.
  Byte Level = 0;
  bool RightToLeft() const { return (Level & 1) != 0; }
};

struct TRichLine {
  Integer Start = 0;      // offset of the first character in the paragraph
  Integer End = 0;        // offset after the last character (end mark included)
  int Top = 0;            // from the block's top, pixels
  int Height = 0;
  int Baseline = 0;       // from the line's top
  int Ascent = 0;         // of the line's content, above the baseline
  int TextAscent = 0;     // of its text alone (pictures left out), above the baseline
  int Descent = 0;        // of the line's content, below the baseline
  int JustifyExtra = 0;   // pixels spread over JustifySpaces spaces
  int JustifySpaces = 0;
  bool PageBreak = false; // the line ends with FF
  std::vector<TRichLineItem> Items;
};

// The lines of one paragraph in a column, positions relative to the column.
struct TRichParaLayout {
  Integer Paragraph = 0;
  int Left = 0;            // column's left edge from the text rectangle's left, pixels
  int Width = 0;           // the column's width, pixels
  int SpaceBefore = 0;     // pixels above the first line (included in Lines[0].Top)
  int Height = 0;          // everything, space after included
  std::vector<TRichLine> Lines;
  // The numbering mark (bullet or number) drawn on the first line, when the
  // layout starts at the paragraph's start.
  WideString Marker;
  Integer MarkerFormat = 0;
  int MarkerX = 0;         // its left edge (right of the text in a right-to-left paragraph)
  // Wrapped only as far as one page needs: Lines stop before the paragraph
  // does, and Height is the last line's bottom.
  bool Partial = false;
};

// The frame of a cell of a table nested in a cell: drawn under the text.
struct TRichCellFrame {
  int Left = 0, Right = 0;    // from the text rectangle's left, pixels
  int Top = 0, Bottom = 0;    // from the row's top, pixels
  bool HasShading = false;
  COLORREF Shading = 0;
  TRichBorders Borders;
};

// A table row: its cells' paragraphs, each cell a column.
struct TRichCellLayout {
  int Left = 0, Right = 0;    // cell edges from the text rectangle's left, pixels
  int Top = 0, Bottom = 0;    // from the row's top: the cell's band
  // A turned cell's paragraphs are laid out as if the cell were turned
  // upright: lines Along pixels long, stacked across the cell; line tops
  // count from the cell's first line and items from the lines' start.
  TRichTextFlow Flow = TRichTextFlow::Horizontal;
  int Along = 0;
  int Gap = 0;                // the cell's inner margin, pixels
  bool HasShading = false;
  COLORREF Shading = 0;
  TRichBorders Borders;
  // Every paragraph of the cell, those of nested tables included, placed:
  // Left includes the (nested) cell's, line tops count from the row's top.
  std::vector<TRichParaLayout> Paragraphs;
  std::vector<TRichCellFrame> NestedCells;
  // A page's slice of a cell of many paragraphs finds them without walking
  // the cell: ParaReach[K] is the lowest point a line of paragraphs 0..K
  // reaches, ParaTop[K] the highest first line of paragraphs K.. (INT_MAX
  // past the last with lines); neither decreases. Empty for a turned cell.
  std::vector<int> ParaReach, ParaTop;
  // The paragraphs [first, last) that may have lines with tops in [From,
  // To) (pixels from the row's top).
  std::pair<std::size_t, std::size_t> ParagraphsAcross(int From, int To) const;
};

// The first of Lines (tops increasing) whose top lies at or below Top.
std::vector<TRichLine>::const_iterator RichFirstLineFrom(const std::vector<TRichLine>& Lines, int Top);
struct TRichRowLayout {
  Integer Row = 0;
  Integer FirstParagraph = 0, LastParagraph = 0;  // inclusive
  int Height = 0;
  std::vector<TRichCellLayout> Cells;
  // Where a row taller than a page may be cut: line tops (from the row's
  // top) with the cp of the line that starts there, both increasing. They
  // are the lines of each band's tallest cell, so that a cut at one of them
  // is named by its cp alone: a page that starts at that cp starts the row
  // at that top and draws every line of every cell from there down. Below a
  // line taller than the page (a tall picture) a row may also be cut at
  // another cell's line, which names its top the same way.
  std::vector<std::pair<int, Integer>> Breaks;
  Integer FirstCp = 0, EndCp = 0;   // the row's cps: [FirstCp, EndCp)
  // Its height is the rule's whatever its lines need (a negative \trrh):
  // what passes its bottom is not shown, as a word processor hides it,
  // rather than drawn over what follows.
  bool Exact = false;
  // A page's slice of a row of many cells finds its cells without walking
  // the row. Cells stand in band order, so their tops never decrease; Reach
  // holds, for each cell, the lowest point that it or any cell before it
  // reaches (a band's bottom, or a line's below it in a row of exact
  // height), which never decreases either.
  std::vector<int> Reach;
  // Where each paragraph of the row (from FirstParagraph) was laid out: its
  // cell and its index in the cell's Paragraphs; NoPlace for the paragraphs
  // of turned cells, whose lines run across the row.
  static constexpr std::size_t NoPlace = std::size_t(-1);
  std::vector<std::pair<std::size_t, std::size_t>> Places;
  // The cells [first, last) whose bands or lines may reach into the row's
  // stretch [From, To) (pixels from the row's top): every other cell lies
  // wholly above From or starts at To or below.
  std::pair<std::size_t, std::size_t> CellsAcross(int From, int To) const;
};

// What fits on one page from a start position.
struct TRichPagePiece {
  // A paragraph outside tables: lines [FirstLine, LastLine) of Para; or a row.
  const TRichParaLayout* Para = nullptr;
  std::size_t FirstLine = 0, LastLine = 0;
  const TRichRowLayout* Row = nullptr;
  // The slice of the row on this page: its lines whose tops lie in
  // [RowFrom, RowTo), drawn RowFrom higher; Height is the room it takes.
  int RowFrom = 0, RowTo = 0, Height = 0;
  int Top = 0;             // where the piece's line FirstLine (or the row) starts, pixels
  int LineOffset = 0;      // subtract from a line's Top to place it at Top
  bool Oversize = false;   // taller than the page: drawn clipped to the rectangle
  // A row's lines on the page are those in [RowFrom, RowTo), whatever their
  // characters; otherwise the page's CpLimit also holds inside the row.
  bool ByTop = false;
};
struct TRichPage {
  Integer CpMin = 0;       // first character laid out
  Integer CpEnd = 0;       // first character not laid out
  Integer CpLimit = 0;     // characters at or after this are not drawn
  int Height = 0;          // pixels used
  int Avail = 0;           // the page's height, pixels
  std::vector<TRichPagePiece> Pieces;
};

struct TRichLayoutParams {
  int DpiX = 96, DpiY = 96;      // target resolution
  int WidthTwips = 0;            // the text rectangle's width
  WideString DefaultFace = u"MS Sans Serif";
  friend bool operator==(const TRichLayoutParams&, const TRichLayoutParams&) = default;
};

// The word of a paragraph a wrap shaped last, as one string from From (its
// start, or the first unit a wrap met of it) up to To, with the blanks
// after it: the advance of each unit. A long paragraph is wrapped a page at
// a time, and a word longer than a page is still shaped once, not again
// from each page's first line.
struct TRichShapedWord {
  Integer Paragraph = -1;
  Integer From = 0, To = 0;
  std::vector<int> Advances;
};

class TRichLayout {
public:
  TRichLayout(const TRichDocument& Doc, TRichLayoutParams Params);
  ~TRichLayout();

  const TRichLayoutParams& Params() const { return FParams; }
  const TRichDocument& Document() const { return FDoc; }
  TRichMeasureFonts& Fonts() { return FFonts; }

  // Lays out from CpMin (clamped into the text) into a page HeightTwips
  // high, stopping before CpMax (-1: the end). Releases the layouts of the
  // paragraphs and rows that end before CpMin's paragraph. At least one line or row is
  // taken whenever characters remain, even when it does not fit, so callers
  // always advance.
  TRichPage Paginate(Integer CpMin, Integer CpMax, int HeightTwips);

  // The mark of a numbered paragraph ("1.", "b)", a bullet), counting the
  // numbered paragraphs of the same kind just before it.
  WideString NumberingText(Integer Index) const;
  // The wrapped lines of a paragraph outside tables (cached).
  const TRichParaLayout& Paragraph(Integer Index);
  // The layout of the row that paragraph Index belongs to (cached).
  const TRichRowLayout& RowOf(Integer Paragraph);

  int TwipsToPxX(long long Twips) const;
  int TwipsToPxY(long long Twips) const;

  // The bidirectional level of every unit of paragraph Index's text; nil
  // for a left-to-right paragraph without right-to-left text, which is laid
  // out left to right as it comes. Valid until the next call.
  const std::vector<Byte>* BidiLevels(Integer Index);

private:
  // Wraps paragraph Index from offset StartOffset into a column Width pixels
  // wide starting at Left. A StartOffset past 0 continues the paragraph: no
  // space before, no first-line indent.
  // A StopBelow of 0 or more stops after the first line whose bottom lies
  // below it, or after a page break (a partial layout).
  TRichParaLayout Wrap(Integer Index, Integer StartOffset, int Left, int Width, int StopBelow = -1);
  // The width in pixels that paragraph Index needs so that no word of it is
  // cut (its widest word or picture with its indents); 0 for a paragraph
  // without text.
  int WidestPiece(Integer Index);
  const TRichParaLayout& Continuation(Integer Index, Integer Offset);
  // The lines of a long paragraph from Offset that a page with Room pixels
  // left can take, and one more: a long paragraph is never wrapped whole,
  // so its layout costs a page, not the paragraph.
  const TRichParaLayout& Window(Integer Index, Integer Offset, int Room);
  // Where a nested row goes, in pixels: the left edge and width of the
  // text of the cell it stands in, that cell's right edge (the row may
  // fill the cell up to it, no further) and its top from the outer row's.
  struct TNestPlace {
    int Left = 0, Width = 0, Edge = 0, Top = 0;
  };
  // Lays out nested row RowIndex, whose paragraphs (those of the rows
  // nested in it included) are [First, Last], into Cell at At; returns its
  // height.
  int NestedRow(TRichCellLayout& Cell, Integer RowIndex, Integer First, Integer Last, const TNestPlace& At);
  // The top (from the row's top) of the line of the row that holds Cp; 0
  // when no line holds it.
  int RowTopAt(const TRichRowLayout& Row, Integer Cp) const;
  // The top of the row's line that starts at Cp, or -1 when no line of a
  // cell starts there.
  int RowLineStartingAt(const TRichRowLayout& Row, Integer Cp) const;
  // Where a page that holds Piece's row from its RowFrom, with room down to
  // Bottom, may end when a line at RowFrom does not fit: the lowest line top
  // in (RowFrom, RowTo) above which every other line fits, named by the
  // start of a line there whose cp lies between Cp and EndCp (so the next
  // page starts there); {-1, 0} when there is none.
  std::pair<int, Integer> CutBelowOversize(const TRichPagePiece& Piece, int Bottom, Integer Cp, Integer EndCp) const;
  void AddBreaks(TRichRowLayout& Row, const TRichCellLayout& Cell) const;
  // Those of Cell's paragraphs Seq (indices in its Paragraphs, in order),
  // which stand in a cell of row Within.
  void AddBreaks(TRichRowLayout& Row, const TRichCellLayout& Cell, const std::vector<std::size_t>& Seq,
                 Integer Within) const;
  // Lays out a turned cell's paragraphs; returns the height it needs.
  int TurnedCell(TRichCellLayout& Cell, const std::vector<Integer>& Paragraphs, int Gap, int Upright);
  // Frees the cached layouts of paragraphs before Paragraph and of rows
  // that end before it.
  void ReleaseBefore(std::size_t Paragraph);
  // Fills the row's Reach and Places once its cells are laid out.
  static void IndexCells(TRichRowLayout& Row);

  const TRichDocument& FDoc;
  TRichLayoutParams FParams;
  TRichMeasureFonts FFonts;
  int FWidthPx;
  std::vector<std::unique_ptr<TRichParaLayout>> FParas;
  std::vector<std::unique_ptr<TRichRowLayout>> FRows;   // by first paragraph
  // A paragraph wrapped from a mid-paragraph start, or a window of a long
  // one; Room is the window's room, -1 when wrapped to the paragraph's end.
  struct TWindow {
    std::unique_ptr<TRichParaLayout> Layout;
    Integer Offset = 0;
    int Room = -1;
  };
  // A window from Offset that serves Room (-1: to the paragraph's end):
  // one the page being laid out already holds, one the page before held,
  // or a new one. It stays until the next Paginate.
  const TRichParaLayout& WindowFrom(Integer Index, Integer Offset, int Room);
  // The windows the page being laid out (or the last one laid out) draws
  // from: a page may hold the end of one long paragraph and the start of
  // the next, so each keeps its own until the page is done with.
  std::vector<TWindow> FWindows;
  std::vector<TWindow> FEarlierWindows;   // the page before's, while a page is laid out
  std::size_t FReleasedTo = 0;   // no paragraph layout is cached below this paragraph (from Paginate's view)
  // No row layout is cached under a paragraph below this one: a row that
  // reaches the page being laid out stops it there, so that paging through
  // a row of many paragraphs does not walk them again for each page.
  std::size_t FRowsReleasedTo = 0;
  std::size_t FLastRow = 0;       // the first paragraph of the row RowOf gave last
  // For a row too wide for the page: the first row of the run of rows of
  // the same cells, one after another with no paragraph between, that it
  // belongs to (-1 until asked), and what each cell of
  // such a run needs so that no word of it is cut (twips), by its first row.
  std::vector<Integer> FRunStart;
  std::unordered_map<Integer, std::vector<long long>> FRunNeeds;
  // BidiLevels' last answer: a long paragraph is wrapped a page at a time.
  Integer FBidiParagraph = -1;
  bool FBidiNeeded = false;
  std::vector<Byte> FBidiLevels;
  TRichShapedWord FShapedWord;
};
