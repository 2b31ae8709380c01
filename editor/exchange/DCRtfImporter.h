// DCRtfImporter.h — the RTF importer: every input document enters the
// editor through it. A small RTF reader over TDCRtfParser (the table-driven
// tokenizer set up for RTF): it reads the font and colour tables, keeps one
// character-format record per open group and hands each piece of text to
// the importer's OnAddText as a run with a font and a background colour.
// Paragraph formatting, lists, pictures and objects are not imported
// (a list item's bullet or number comes in as its text, indented by its
// level); tables come in as TAB-separated text. The document's page (paper size,
// margins, turn) is kept beside the text (PageGeometry). A field shows its result, or, when
// it has none or an empty one, a MACROBUTTON's display text or a SYMBOL's
// character; a shape's text box (and an older drawing object's) comes in
// after the paragraph that anchors the shape; a form check box whose result
// is empty shows its state (RtfFormFields.h). What characters a run holds
// (its code page, symbol codes, a list text's face) follows the rules both
// RTF readers share (RtfCharacters.h), and so does what a group is: which
// word names a destination and whether its text shows, what "\*" does, a
// "\u"'s fallback, "\bin" (RtfGrammar.h).
//
// Everything but TDCRtfImporter lives for one Import call.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <optional>
#include <vector>
#include "editor/exchange/DCImporter.h"
#include "editor/exchange/DCParser.h"
#include "editor/exchange/PageGeometry.h"
#include "platform/rtl/NumberedNames.h"
#include "platform/rtl/RtfCharacters.h"
#include "platform/rtl/RtfFormFields.h"
#include "platform/rtl/RtfGrammar.h"

// Token codes of TDCRtfParser.
enum : Integer {
  rtkEnd = 0,
  rtkText = 1,
  rtkInteger = 4,
  rtkReal = 5,
  rtkWord = 6,         // a control word of the importer's word list
  rtkChar = 7,         // one character no other handler took
  rtkGroupOpen = 20,
  rtkGroupClose = 21,
  rtkOtherWord = 22,   // an unlisted control word or a control symbol
  rtkHex = 23,         // \'hh
};

// The importer's control words, in the order of their codes.
enum TRtfImportWord : Integer {
  rwB, rwBlue, rwBullet, rwCell, rwCf, rwChftn, rwColortbl, rwColumn, rwDeff, rwDeflang, rwEmdash,
  rwEmspace, rwEndash, rwEnspace, rwF, rwFonttbl, rwFs, rwGreen, rwHighlight, rwI, rwLdblquote,
  rwLine, rwLquote, rwLtrpar, rwNosupersub, rwPage, rwPar, rwPard, rwPlain, rwPnf, rwPnlvlblt, rwPnlvlbody,
  rwPntext, rwQc, rwQmspace, rwQr, rwRdblquote, rwRed, rwRow, rwRquote, rwRtf, rwRtlpar, rwSect,
  rwSoftline, rwStrike, rwSub, rwSuper, rwTab, rwTrowd, rwU, rwUl, rwUlnone, rwV,
  rwZwj, rwZwnj, rwCount
};
// "\b", "\blue", … by code.
const char* RtfWordText(Integer Code);

class TDCRtfParser : public TCustomDCParser {
  SX_CLASS(TDCRtfParser, TCustomDCParser)
public:
  explicit TDCRtfParser(TComponent* AOwner = nullptr);

  // The word-list code of the last control word; -1 for an unlisted one.
  Integer RtfWordIndex = -1;
  // The byte of the last \'hh.
  Byte SpecialChar = 0;
  // Plain text that directly followed the last "{".
  AnsiString TextAfterBrace;

  // The next token's code and text, the position left unchanged.
  Integer Peek(AnsiString& Text);
  // A parameter's look-ahead for the usual case, with no state to save and
  // restore: the digits of a plain integer token at the source position
  // (empty when the next token may be something else).
  std::string_view PlainIntegerAhead() const;
  // Takes a token found ahead, as NextToken would have.
  void TakeAhead(std::string_view Token, Integer Code);
  // The word-list code of a control word given with its backslash; -1 for
  // an unlisted one.
  static Integer WordCode(std::string_view Word) {
    return Word.size() > 1 ? LookupWord(Word.data() + 1, Word.size() - 1) : -1;
  }
  // A "-" directly followed by a digit, then digits.
  void SkipParameter();
  // Unsigned decimal digits at the source position; 0 when there are none.
  Integer ReadDigits();
  // The characters up to the next terminator; the source moves past them.
  AnsiString TakeText();
  // Steps over Count bytes, never past End.
  void SkipBytes(Int64 Count, const char* End);
  char CurrentChar() const { return *FSourcePtr; }
  char NextChar() const { return *FSourcePtr ? FSourcePtr[1] : 0; }
  void StepChar() {
    if (*FSourcePtr) ++FSourcePtr;
  }
  bool AtLineStart() const { return FTokenPtr == FLineStart; }

  static bool IsTerminator(char C) {
    const unsigned char U = static_cast<unsigned char>(C);
    return U < 32 || C == '\\' || C == '{' || C == '}';
  }

protected:
  void InitStates() override;

private:
  Integer ScanText();
  Integer ScanGroupOpen();
  Integer ScanGroupClose();
  Integer ScanControl();
  static Integer LookupWord(const char* P, size_t Len);
};

// The font table: sparse, so that "\f99999" costs one entry, not 100000,
// and compact, so that a table of many fonts the text never uses costs
// little more than their names.
using TRtfFontEntry = TNumberedNames<char, Byte>::TEntry;  // Data: the charset; Name valid while the table lives
class TRtfFontTable {
public:
  // One past the highest number; what "append" means.
  Integer Count() const { return FCount; }
  // Nothing when no font has that number.
  std::optional<TRtfFontEntry> Find(Integer N) const { return FFonts.Find(N); }
  void Set(Integer N, std::string_view Name, Byte Charset);
  void Clear();
  // A font whose code page no charset stands for (\cpg850, the fonts of a
  // \pc document): its bytes are read through that page into characters.
  // 0 for the others, whose charset says how their bytes read.
  void SetReadPage(Integer N, UINT CodePage);
  UINT ReadPage(Integer N) const;

private:
  TNumberedNames<char, Byte> FFonts;
  std::unordered_map<Integer, UINT> FReadPages;  // most documents have none
  Integer FCount = 0;
};

// Reads the tables; descendants run the document.
// Told the offset in the text before which nothing will be read again.
using TTextPassed = std::function<void(std::size_t Position)>;

class TRTFConverter : public TObject {
  SX_CLASS(TRTFConverter, TObject)
public:
  // Text is borrowed and must outlive the converter; a NUL byte follows its
  // last one (as it does an AnsiString's). Passed, when given, hears now and
  // then how far the reading has come: the text before that position is not
  // read again.
  explicit TRTFConverter(std::string_view Text, TTextPassed Passed = {});
  ~TRTFConverter() override;

  static TClass ParserClass() { return TDCRtfParser::StaticClass(); }

  TDCRtfParser& Parser() { return *FParser; }
  const std::vector<TColor>& ColorTable() const { return FColorTable; }
  const TRtfFontTable& FontTable() const { return FFontTable; }

  // From just after "\fonttbl" to the brace that closes its group. A font
  // without "\fcharset" takes the charset of its "\cpg", else DocCharset
  // when it is not DEFAULT_CHARSET; a code page no charset stands for (its
  // "\cpg"'s, else DocReadPage) becomes the font's read page.
  void ReadFontTable(Byte DocCharset = DEFAULT_CHARSET, UINT DocReadPage = 0);
  // From the "\colortbl" word to the brace that closes its group.
  void ReadColorTable();
  // From inside a group through the brace that closes it.
  void SkipGroup();
  // Past the data of the "\bin" just read.
  void SkipBinary();
  // The next token when it is an integer (consumed); false leaves it.
  bool ReadIntParam(Integer& Value);
  // The next token inside the group being read, tracking nested groups in
  // Depth; rtkEnd once that group closes or the input ends.
  Integer NextInGroup(Integer& Depth);

protected:
  // The parser's next token, telling Passed when the reading has come far
  // enough since it last did.
  Integer NextToken();

  std::string_view FText;
  const char* FEnd;
  std::unique_ptr<TDCRtfParser> FParser;
  std::vector<TColor> FColorTable;
  TRtfFontTable FFontTable;

private:
  TTextPassed FPassed;
  std::size_t FNextPassed;
};

// One record per open RTF group.
struct TImportRecord {
  Integer Key = -1;
  AnsiString FontName;  // empty: inherit
  Byte Charset = DEFAULT_CHARSET;
  UINT ReadPage = 0;    // with FontName: see TRtfFontTable::ReadPage
  bool BulletFace = false;  // with FontName: the font table's face is LibreOffice's bullet face (FontName may be the face showing its text)
  TFontStyles AddStyles;
  TFontStyles RemoveStyles;
  Integer Color = -1;      // -1: inherit
  Integer Size = -1;       // points; -1: inherit
  Integer BackColor = -1;  // -1: none
  bool StylesSet = false;
  bool BackSet = false;
  Integer Hidden = -1;  // \v: 1 hidden, 0 shown, -1 inherit
  Integer Uc = -1;      // \uc: fallback characters after \u; -1 inherit
  Integer ListFace = -1;  // a "\listtext" in its list level's face: the font that \plain keeps; -1 inherit
};

// A run set aside while a field's instruction or a text box is read, with
// the look it had; a run without text is a paragraph's direction report.
// Set-aside runs are a list: a box's runs pass to its shape, the paragraph
// that anchors it and the box around it by splicing, so boxes nested in
// boxes (and groups in groups) cost no copy of the inner runs per level.
struct TImportedRun {
  AnsiString Text;
  Integer RightToLeftLines = 0;  // the report's Lines
  AnsiString FontName;
  Byte Charset = DEFAULT_CHARSET;
  Integer Size = 12;
  TColor Color = TColor(0);
  TFontStyles Style;
  Integer BackColor = -1;
};
using TImportedRuns = std::list<TImportedRun>;

class TInternalImporter : public TObject {
  SX_CLASS(TInternalImporter, TObject)
public:
  // Both borrowed.
  TInternalImporter(TDCImporter* Owner, const TRtfFontTable* FontTable);
  ~TInternalImporter() override;

  void ClearRecord(TImportRecord& R);
  void PushStyle(Integer Key);
  void PopStyle(Integer Key);
  void PopAll();
  TImportRecord& TopRecord();
  void SetStyle(TFontStyle Style, bool On);
  void SetColor(TColor Value) { TopRecord().Color = Value; }
  void SetFontSize(Integer Points) { TopRecord().Size = Points; }
  void SetFontName(const AnsiString& Name, Byte Charset, UINT ReadPage = 0, bool BulletFace = false);
  // The font table's font N, if there is one.
  void SetFont(Integer N);
  // The group's text is in font N, \plain or not: a "\listtext" in its
  // list level's face.
  void SetListFace(Integer N);
  void SetBackColor(Integer Value);
  void SetHidden(bool On) { TopRecord().Hidden = On ? 1 : 0; }
  void SetUnicodeSkip(Integer Count) { TopRecord().Uc = Count; }
  // The fallback count in force: the innermost group's that set one, else 1.
  Integer UnicodeSkip();
  void ResetStyle();
  // The charset of text in no font of the table (\ansicpg's), or the code
  // page its bytes are read through when no charset stands for it.
  void SetDocCharset(Byte Charset, UINT ReadPage = 0) {
    FDocCharset = Charset;
    FDocReadPage = ReadPage;
    FLookStale = true;
  }
  void GetDefaultFont(AnsiString& Name, Byte& Charset) const;
  UINT DefaultReadPage() const;
  void ComputeFont();
  // The run font is computed again only after the stack or the font table
  // changed; a group that sets nothing changes no look.
  void LookMayHaveChanged() { FLookStale = true; }
  void AddText(const AnsiString& Text);
  // Text whose bytes are in Charset's code page rather than the run font's.
  void AddTextInCharset(const AnsiString& Text, Byte Charset);
  // Symbol's codes, in Symbol.
  void AddSymbolText(const AnsiString& Text) { AddTextInFont(Text, "Symbol", SYMBOL_CHARSET); }
  // While Runs is set, text and direction reports go there instead of to
  // the owner (nil: to the owner again). Borrowed.
  void SetCapture(TImportedRuns* Runs) { FCapture = Runs; }
  // Hands on runs set aside, as they came: to the capture in force, if any
  // (moved there, not copied).
  void AddRuns(TImportedRuns&& Runs);
  // The paragraph that ends with the line being read runs right to left,
  // and so do its Lines - 1 lines before it.
  void ReportRightToLeft(Integer Lines);
  // The owner's last line has text after its last line break.
  bool LineOpen() const { return FLineOpen; }
  // How many pieces of text have been added so far, captured or not: grows
  // whenever something shows.
  std::size_t TextAdded() const { return FTextAdded; }
  // Text in the document's default face, in Charset's code page.
  void AddInDefaultFace(const AnsiString& Text, Byte Charset) {
    AnsiString Name;
    Byte DefaultCharset;
    GetDefaultFont(Name, DefaultCharset);
    AddTextInFont(Text, Name.empty() ? nullptr : Name.c_str(), Charset);
  }
  // The charset of the run's font: its bytes are text of its code page.
  Byte RunCharset();
  // What the run's face draws.
  TRtfRunFace RunFace();
  // The code page the run's bytes are read through into characters when
  // no charset stands for it; 0 when the charset says.
  UINT RunReadPage();
  TFont* RunFont() const { return FRunFont.get(); }
  Integer RunBackColor() const { return FBackColor; }
  size_t Depth() const { return FStack.size() + size_t(FOverflow); }
  TDCImporter* Owner() const { return FOwner; }

  // Groups nested deeper than this share the deepest record.
  static constexpr size_t MaxDepth = 4096;

private:
  // Text in another face (Name; nil keeps the run's) and charset than the
  // run's, which is left as it was.
  void AddTextInFont(const AnsiString& Text, const char* Name, Byte Charset);
  // What the records up to one of them give, folded from the bottom.
  struct TFoldedLook {
    size_t NameRecord = size_t(-1);  // the record whose face is in force; none: the default face
    Byte Charset = DEFAULT_CHARSET;
    UINT ReadPage = 0;
    Integer Size = -1, Color = -1, BackColor = -1, Uc = -1, ListFace = -1;
    TFontStyles Style;
    bool Hidden = false;
  };
  // The top record's folded look. Only records pushed or changed since the
  // last call are folded: a group or a setter costs one record's fold, not
  // a walk of the whole stack, however deep the groups nest.
  const TFoldedLook& Folded();
  // The folds from record Index up are out of date.
  void Unfold(size_t Index) { FFoldedCount = std::min(FFoldedCount, Index); }
  std::vector<TImportRecord> FStack;
  std::vector<TFoldedLook> FFolded;  // by record; the first FFoldedCount are up to date
  size_t FFoldedCount = 0;
  Integer FOverflow = 0;
  std::unique_ptr<TFont> FRunFont;
  std::unique_ptr<TFont> FSetAsideFont;  // the look of runs handed on by AddRuns
  TImportedRuns* FCapture = nullptr;
  bool FLineOpen = false;
  std::size_t FTextAdded = 0;
  Integer FBackColor = -1;
  UINT FReadPage = 0;
  TRtfRunFace FRunFace;
  bool FHidden = false;
  bool FLookStale = true;
  Byte FDocCharset = DEFAULT_CHARSET;
  UINT FDocReadPage = 0;
  TDCImporter* FOwner;
  const TRtfFontTable* FFontTable;
};

class TRtfImporter : public TRTFConverter {
  SX_CLASS(TRtfImporter, TRTFConverter)
public:
  // Passed: see TRTFConverter.
  TRtfImporter(std::string_view Text, TDCImporter* Owner, TTextPassed Passed = {});
  ~TRtfImporter() override;

  void Execute();
  TInternalImporter& Styles() { return *FStyles; }
  // The page the document is laid out on: the document's paper and
  // margins, each that its first section gives in its place.
  TRtfPageGeometry PageGeometry() const;

private:
  void AddRun(const AnsiString& Text);
  // A break inside the paragraph (\line, a page or column break): the
  // paragraph's direction is the one in force at its end, so its lines
  // learn it then.
  void BreakLine();
  // A paragraph's end: its lines learn its direction.
  void EndParagraph();
  // A table cell's end: a TAB on the editor's line.
  void EndCell();
  void ReportDirection();
  // Fields and shapes: see TZone. Whether Word opened a zone or a part of
  // one.
  bool OpenZones(std::string_view Word);
  void CloseZone();
  void UpdateCapture();
  void PlaceTextBoxes();
  // Whether Word, naming the group that opens inside ParentGroups open
  // groups, is the text box of the shape whose instructions are open.
  bool OpensTextBox(std::string_view Word, size_t ParentGroups) const;
  void FinishDocument();
  // A group's closing brace has been read: its record goes, and with the
  // document's own group the document ends (true).
  bool CloseGroup();
  // The rest of the group goes unread (its closing brace included).
  void SkipRestOfGroup();
  void CleanTextToken(AnsiString& S, Integer PrevToken);
  void DoWord(Integer Code);
  void DoGroupOpen();
  // A control word (Word, with its backslash) as the grammar reads it:
  // true when it named the group it stands in, or "\*" made the rest of
  // the group go unread, and it is dealt with.
  bool GroupWord(std::string_view Word, const TRtfWordInfo& Info);
  // The destination Word names the group being read.
  void OpenDestination(std::string_view Word, const TRtfWordInfo& Info);
  // A piece of the fallback of the last "\u" (see TRtfFallback): true when
  // the token Tok is one, passed over.
  bool SkipFallback(Integer Tok, Integer PrevToken);
  void AddHexChars();
  // Bytes of the document as text of the run: through its read page when
  // it has one, else as they are.
  void AddDocumentBytes(const AnsiString& Bytes);
  // \ansicpg, \mac, \pc, \pca: the code page of fonts that give no
  // charset of their own, and of text in no font.
  void SetDocCodePage(UINT CodePage);
  void AddUnicodeChar();
  // One UTF-16 code unit as editor text (a high surrogate waits for its
  // low one).
  void AddWideChar(WCHAR W);
  // A "\u" character that is not the run's text as it stands.
  void AddUnicodeMeaning(TRtfUnicodeChar C);
  // Whether the run is in a symbol font, whose bytes are its codes.
  bool InSymbolRun();
  // A list item's text (its bullet or number) is about to be read: an item
  // of a nested level that opens its line opens with ListLevelIndent
  // blanks a level, so that the editor's plain line shows, and its RTF
  // gives, how deep it stands. An item inside a line (a table's second
  // cell) has none.
  void IndentListItem();
  static constexpr Integer ListLevelIndent = 4;
  // A control word of the page's geometry, of the first section's own page
  // (Section) or the document's, that sets Value (nil: the page is
  // turned), with its parameter.
  void ReadPageWord(bool Section, std::optional<Integer> TRtfPageGeometry::*Value);
  WCHAR FHighSurrogate = 0;
  TRtfFallback FFallback;
  // "\*" has been read: the next word decides the group.
  bool FStarred = false;
  // The document's group has closed inside an action.
  bool FEnded = false;
  TRtfListFaces FListFaces;
  // FOpenGroups inside the list text being read ("\listtext", "\pntext");
  // 0 outside one.
  size_t FListTextGroups = 0;
  // TextAdded() just after the last cell's end.
  std::size_t FCellEndAt = std::size_t(-1);
  // The document's page, and what its first section says of its own; the
  // first \sect ends that section.
  TRtfPageGeometry FDocumentPage, FFirstSectionPage;
  bool FFirstSectionEnded = false;
  std::unique_ptr<TInternalImporter> FStyles;
  // Set by an action that read further tokens: the token code that counts
  // as the previous one for the next text.
  Integer FPrevOverride = -1;
  // The document's code page (see SetDocCodePage) as a charset, or, when
  // no charset stands for it, as the page its bytes are read through.
  Byte FDocCharset = DEFAULT_CHARSET;
  UINT FDocReadPage = 0;
  // Groups open whose records are on the style stack; the brace that
  // closes the first one ends the document.
  size_t FOpenGroups = 0;
  bool FDocumentOpened = false;
  // \rtlpar until \ltrpar or \pard: the paragraph being read runs right to
  // left. A group gives it back as it found it ("{\listtext\pard …}" inside
  // a right-to-left list item leaves the item right to left).
  bool FRightToLeft = false;
  // \ilvlN until \pard: the list level of the paragraph being read; -1
  // none said. A group gives it back too.
  Integer FListLevel = -1;
  struct TParagraphState {
    bool RightToLeft;
    Integer ListLevel;
  };
  std::vector<TParagraphState> FOuterParagraphStates;  // of the groups open
  // Lines of the paragraph being read that breaks inside it have ended.
  Integer FParagraphBreaks = 0;
  Integer FFootnoteMarks = 0;  // the footnote marks read so far
  int FPageBreaks = 0;        // the page breaks (\page) read so far
  // Groups whose text waits to be placed: a field's instruction is kept
  // until the field's end shows whether a result came; a shape's text box
  // (read with the paragraph state it interrupts set aside) until the
  // paragraph that anchors the shape has ended. A shape's result
  // (\shprslt), the form readers that do not read shapes get, is skipped
  // unread. A picture frame's boxes are dropped; so is the rest of a
  // shape's instructions, but for the shape's type (a property's name and
  // value). A drawing object (\do) outside a shape is a shape whose
  // instructions are its group.
  static constexpr size_t NoResult = size_t(-1);
  static constexpr size_t NoZone = size_t(-1);
  // Text boxes inside text boxes are read this deep, as the rich edit
  // reads them; deeper ones are skipped unread.
  static constexpr size_t MaxTextBoxDepth = 16;
  // A "\upr" group holds text for readers without Unicode (Fallback),
  // unread, and its "\ud" part the same for those with it (Unicode), read
  // where the "\upr" stands.
  enum class TZoneKind : Byte {
    Field, Instruction, Shape, ShapeInstructions, Property, TextBox, PropertyName, PropertyValue, Fallback, Unicode
  };
  struct TZone {
    TZoneKind Kind = TZoneKind::Field;
    size_t Groups = 0;      // FOpenGroups inside the zone's group
    TImportedRuns Runs;     // what it read; a field's instruction; a shape's boxes; a property's text
    size_t ResultAt = NoResult;   // a field: TextAdded where its result opened
    char16_t FormCharacter = 0;   // a field: what its form data says an empty result shows (RtfFormFieldCharacter)
    bool PictureFrame = false;    // a shape
    AnsiString Property;          // a shape property (\sp): its name
    bool OuterRightToLeft = false;  // a text box: the paragraph it interrupts
    Integer OuterBreaks = 0;
    TImportedRuns OuterPending;
    // Kept as the zone opens, so that nesting costs no walk over the zones:
    // the zone (an index in FZones) whose runs take the text read while
    // this one is innermost, and whether that text is a shape's own,
    // outside its text boxes.
    size_t CaptureZone = NoZone;
    size_t OuterCapture = NoZone;  // the zone that took the text around this one
    bool ShapeOutsideBoxes = false;
  };
  std::vector<TZone> FZones;
  size_t FTextBoxDepth = 0;  // text box zones open
  bool InShapeOutsideBoxes() const { return !FZones.empty() && FZones.back().ShapeOutsideBoxes; }
  // Boxes of shapes in the paragraph being read.
  TImportedRuns FPendingBoxes;
};

class TDCRtfImporter : public TDCImporter {
  SX_CLASS(TDCRtfImporter, TDCImporter)
public:
  TDCRtfImporter() = default;
  // True when more than 4 bytes follow and the first five are "{\rtf";
  // the stream is left at 0.
  bool CanImport(TStream* Stream) override;
  void Import(const AnsiString& Text) override;
  // As Import, for a text that Passed may give back as the reading passes
  // it (see TRtfImporter); a NUL byte follows its last one.
  void ImportPassing(std::string_view Text, TTextPassed Passed);
  // The page geometry of the document imported last (see
  // TRtfImporter::PageGeometry); none before an import.
  const TRtfPageGeometry& PageGeometry() const { return FPageGeometry; }

private:
  TRtfPageGeometry FPageGeometry;
};
