// RtfReader.cpp — the RTF tokenizer and the group/destination state machine
// that turns RTF into a TRichDocument. Pictures are decoded in
// RtfPicture.cpp; the word table is in RtfWords.cpp.
#include "platform/richedit/RtfReader.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/richedit/FieldInstruction.h"
#include "platform/richedit/RtfListNumbers.h"
#include "platform/richedit/RtfReader_p.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/RtfCharacters.h"
#include "platform/rtl/RtfFormFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SymbolFaces.h"
#include "platform/rtl/NumberedNames.h"
#include "platform/rtl/Utf16.h"

namespace {

using namespace RtfInternal;

enum class TDest : Byte {
  Normal,        // text goes into the document
  FontTable,     // entries of \fonttbl, flat or one group each
  ColorTable,
  StyleSheet,    // the \stylesheet group itself
  StyleEntry,    // one style's group
  Pict,
  Numbering,     // \pn: numbering words for the enclosing paragraph
  NumberingBefore,  // \pntxtb
  NumberingAfter,   // \pntxta
  NestProps,     // \nesttableprops: the nested row's definition and \nestrow (and text some writers put there)
  UprFallback,   // \upr: the ANSI half, dropped in favour of \ud
  Ignore,        // text dropped, groups still parsed (unused font-table text and the like)
  Shape,         // \shp, \shpgrp, \do, \shpinst: text stays where the shape is anchored; the picture
                 // property (pib) is read, the text box kept aside
  ShapeProperty, // \sp: a shape property's name and value, no text
  ShapeName,     // \sn: a shape property's name
  ShapeType,     // \sv of the shapeType property
  ShapePicture,  // \sv of the pib property: its \pict is the shape's picture
  FieldInstruction,  // \fldinst: the text is the field's instruction, not the document's
  NestedFieldResult, // \fldrslt of a field inside another's instruction: the text is what it shows there
};

enum class TBorderTarget : Byte {
  None, ParaLeft, ParaTop, ParaRight, ParaBottom, ParaBox,
  CellLeft, CellTop, CellRight, CellBottom,
  RowLeft, RowTop, RowRight, RowBottom, RowInsideH, RowInsideV,
};

constexpr int FollowDefaultFont = -2;  // \plain: the font is \deff's, whenever that is read
constexpr Integer MaxLength = 0x7FFFF;  // twips; about 360 inches
constexpr Integer MaxFontSize = 3276;   // half-points
constexpr size_t MaxTabs = 32;
constexpr size_t MaxCells = 256;
// Tables nested deeper than this go into the cells of the deepest: no text
// is lost, and layout's nesting stays bounded.
constexpr size_t MaxTableDepth = 64;

// What a \pn group says about its mark's look; unset parts follow the
// paragraph's first character.
struct TNumberingLook {
  int Font = -1;          // \pnf
  Integer Size = 0;       // \pnfs, half-points
  int Bold = -1, Italic = -1;  // \pnb, \pni: -1 not given
  int Color = -1;         // \pncf: colour-table index
  bool Given() const { return Font >= 0 || Size > 0 || Bold >= 0 || Italic >= 0 || Color >= 0; }
};

struct TState {
  TDest Dest = TDest::Normal;
  TRichCharFormat Cf;
  int Font = FollowDefaultFont;
  TRichParaFormat Pf;
  TNumberingLook PnLook;    // travels with Pf's numbering
  bool InTable = false;
  int Itap = 0;             // table depth of the paragraph: 2 and deeper is the nested level
  int Uc = 1;
  TRichTabKind TabKind = TRichTabKind::Left;
  TRichTabLeader TabLeader = TRichTabLeader::None;
  TBorderTarget Border = TBorderTarget::None;
  bool BorderStyled = false;
  Integer BorderWidth = 0;
  // Style entries: the number and whether it is a paragraph or a character style.
  int StyleNumber = 0;
  bool StyleIsParagraph = true;
  bool StyleSkip = false;   // \ds, \ts: not ours
  bool StyleSaved = false;
  int DefinedFont = -1;     // the font-table entry this group's \f started
  int ListFace = -1;        // a "\listtext" that names no face: its list level's, which \plain keeps
  int ListLs = -1;          // the paragraph's list, "\lsN"; -1 none
  int ListLevel = 0;        // and its level there, "\ilvlN"
};

// A font-table entry but its name. The table of a long document may name
// many more fonts than its text uses: it keeps the names in its own blocks.
struct TFontInfo {
  std::int16_t Charset = -1;  // -1: not given
  BYTE PitchAndFamily = 0;
  UINT CodePage = 0;          // \cpg; 0: not given
};
using TFontTable = TNumberedNames<char16_t, TFontInfo>;

// A font as the text finds it: in the table, or the entry being defined.
struct TFontRef {
  std::u16string_view Name;
  TFontInfo Info;
  bool Found = false;
  explicit operator bool() const { return Found; }
  BYTE Charset() const { return Info.Charset >= 0 ? BYTE(Info.Charset) : DEFAULT_CHARSET; }
};

struct TColorEntry {
  bool Auto = true;
  COLORREF Color = 0;
};

// \ql and \qr name the page's sides, as Word and LibreOffice read them:
// Word writes a right-to-left paragraph that stands at the right \rtlpar\qr.
// A right-to-left paragraph that names no side starts at its start, the
// right.
void PageSides(TRichParaFormat& Pf) {
  if (Pf.RightToLeft && !Pf.AlignmentGiven && Pf.Alignment == TRichAlignment::Left)
    Pf.Alignment = TRichAlignment::Right;
  Pf.AlignmentGiven = false;
}

struct TStyle {
  TRichCharFormat Cf;
  int Font = FollowDefaultFont;
  TRichParaFormat Pf;
  bool IsParagraph = true;
};

Integer ClampLength(Int64 V) { return Integer(std::clamp<Int64>(V, -MaxLength, MaxLength)); }

// Text boxes inside text boxes are read this deep; deeper ones are left out.
constexpr int MaxTextBoxDepth = 16;

class TRtfParser {
public:
  TRtfParser(std::string_view In, const TRtfConsumed& Consumed) : FIn(In), FConsumed(Consumed) {}
  TRichDocument Run();

private:
  TState& St() { return FStack.back(); }
  bool AtTop() const { return FOverflow == 0; }

  // Tokens.
  void Step();
  void ParseControl();
  void TextChunk();
  size_t EscapedLineEnd(size_t At) const;
  void SkipGroup();
  void PushGroup();
  void PopGroup();
  void CloseDestination(TState& Closing, TState* Parent);

  // Text.
  UINT CurrentCodePage();
  TRtfRunFace RunFace();
  void AddBytes(std::string_view B);
  void FlushBytes();
  void FlushText();
  void EmitWide(std::u16string_view W);
  void EmitUnicode(Int64 N);
  void EmitInFace(char16_t C, const WideString& Face, BYTE Charset);
  void EmitByteAsText(char C);
  void EndOfEntry();
  TRichCharFormat EffectiveFormat();
  WideString DefaultFontFace() const;
  // Font N as it stands now; empty when there is none.
  TFontRef Font(int N) const;
  // The entry being defined goes into the table.
  void KeepDefinedFont();

  // Words.
  void Word(std::string_view Name, bool HasParam, Int64 Param);
  bool Destination(TRtfWord W, bool Ignorable);
  void PastDepthDestination(TRtfWord W);
  void CharWord(TRtfWord W, bool HasParam, Int64 Param);
  void ParaWord(TRtfWord W, bool HasParam, Int64 Param);
  void TableWord(TRtfWord W, Int64 Param);
  void BorderWord(TRtfWord W, bool HasParam, Int64 Param);
  void FontTableWord(TRtfWord W, Int64 Param);
  void ApplyStyle(int Number);
  void ApplyBorder();
  std::vector<TRichBorder*> BorderTargets();
  void AddTab(Integer Position, TRichTabKind Kind);

  // Fields and text boxes.
  void EndField();
  void AppendFieldSymbol(const TFieldSymbol<char16_t>& Symbol, TRichCharFormat Format);
  void OpenShape(TDest Parent);
  Integer ContentLength() const;
  void EndShape();
  void KeepTextBox();
  void PlaceTextBoxes();
  size_t FirstKeptByte() const;

  // Structure.
  void EndParagraph(TRichParagraphEnd End, bool NestedCell = false);
  void EndParagraphWith(TRichParagraphEnd End, const TRichParaFormat& Pf, const TRichCharFormat& Mark,
                        bool NestedCell);
  void NestedRowEnd(const TRichTableRow* Def);
  size_t NestLevel() const;
  struct TNestedRow;
  TNestedRow& NestedRowAt(size_t Level);
  void CloseNestedRows(size_t From);
  void ApplyNumberingLook(TRichParaFormat& Pf, const TRichCharFormat& Mark, const TNumberingLook& Look);
  TRichParaFormat EndingFormat(const TRichCharFormat& Mark);
  void ApplyListLabel(TRichParaFormat& Pf, const TRichCharFormat& Mark, WideString Label, int Face);
  void StartSection(TRichParaFormat& Pf);
  Integer EnsureRow();
  void CloseRow();

  std::string_view FIn;
  size_t FPos = 0;
  // Reported between tokens only: a token being read still looks at its
  // first byte, nothing before the token is looked at again.
  const TRtfConsumed& FConsumed;
  static constexpr size_t ConsumedStep = size_t(1) << 20;
  size_t FNextConsumed = ConsumedStep;
  bool FDone = false;
  TRichDocument FDoc;
  std::vector<TState> FStack;
  int FOverflow = 0;         // groups opened beyond RtfMaxDepth
  int FFootnoteMarks = 0;    // the footnote marks (\chftn) of the text so far
  int FPageBreaks = 0;       // the page breaks (\page) of the text so far
  bool FIgnorableNext = false;
  TRtfFallback FFallback;    // the \uc fallback of the last \u

  TRtfListFaces FListFaces;
  TRtfListNumbers FListNumbers;
  bool FListTextRead = false;  // the open paragraph's "\listtext" group: its label as the document gives it
  std::string FBytes;        // text bytes not decoded yet, all in FBytesCp
  UINT FBytesCp = 1252;
  WideString FWide;          // decoded text not yet handed to its destination

  UINT FAnsiCp = 1252;
  int FDeff = 0;
  TFontTable FFonts;
  int FCurFont = -1;         // entry being defined in the font table, not yet in FFonts
  TFontInfo FCurInfo;        // and what it has been given so far
  WideString FCurName;
  int FLastFontLookup = -3;  // cache for CurrentCodePage and RunFace
  UINT FLastFontCp = 1252;
  TRtfRunFace FLastFontFace;
  bool FLastFontFaceKnown = false;  // read from the face's name only when a \u needs it
  std::vector<TColorEntry> FColors;
  TColorEntry FPendingColor;
  bool FColorStarted = false;
  std::unordered_map<int, TStyle> FStyles;
  WideString FNumberingText;

  TRichTableRow FRowDef;
  TRichTableCell FCellDef;
  Integer FRow = -1;
  Integer FCellIndex = 0;
  Integer FCellsUsed = 0;    // cells the open row's paragraphs name
  // The open nested rows, one a level from the second down, each as the
  // outer one above. A nested row's definition arrives last, in
  // \nesttableprops, whose table words must not touch the outer row's
  // definition: it is kept aside meanwhile.
  struct TNestedRow {
    Integer Row = -1;
    Integer CellIndex = 0;
    Integer CellsUsed = 0;
  };
  std::vector<TNestedRow> FNestRows;
  TRichTableRow FOuterRowDef;
  TRichTableCell FOuterCellDef;

  TRtfPictureData FPict;
  WideString FShapeName;     // the name of the shape property being read
  WideString FShapeType;     // the shapeType property's value being read

  // The fields whose groups are open, innermost last. A field without a
  // result, or whose result adds nothing, shows what its form data (a
  // check box's state) or else its instruction names (FieldSymbol,
  // FieldDisplayRange), once its group closes: the result, when there is
  // one, comes after the instruction.
  struct TOpenField {
    size_t Depth = 0;          // FStack's size inside the field's group
    WideString Instruction;
    TRichCharFormat Format;    // the instruction text's look
    bool HasResult = false;
    Integer ResultStart = 0;   // the document's length where \fldrslt opened
    // A field inside another's instruction (a MACROBUTTON's display text,
    // an IF's operand) shows its result there, not in the document: in the
    // outer field's instruction, or in its result when that field is
    // nested as well and the inner one stands in its result.
    bool Nested = false;
    bool IntoResult = false;
    WideString Result;         // a nested field's result text
    char16_t FormCharacter = 0;  // what its form data says an empty result shows (RtfFormFieldCharacter)
  };
  std::vector<TOpenField> FFields;
  void EndNestedField(const TOpenField& Field);
  // A text box (\shptxt, or a drawing object's \dptxbxtext) is read from
  // its bytes once the paragraph that anchors its shape has ended: in
  // reading order its paragraphs follow that one. The shape's result
  // (\shprslt) is never read: the form older readers get (a drawing object
  // repeating the box, a picture of the shape, paragraphs of text) would
  // repeat it, or add text the shape's page does not show. A picture frame
  // shows its picture, not its box.
  struct TTextBox {
    size_t Start = 0, End = 0;  // the group's bytes after "\shptxt", its closing brace included
    TState State;               // the state the group opens with
  };
  struct TOpenShape {
    size_t Depth = 0;           // FStack's size inside the shape's group
    size_t FirstBox = 0;        // its boxes in FShapeBoxes start here
    bool PictureFrame = false;
  };
  std::vector<TTextBox> FShapeBoxes;    // of the outermost shape being read and the shapes in it
  std::vector<TOpenShape> FShapes;      // the shapes whose groups are open, innermost last
  std::vector<TTextBox> FPendingBoxes;  // of the shapes in the paragraph being read
  int FTextBoxDepth = 0;

  // A section ended (\sect): the next paragraph starts the new section, on
  // a new page unless the section's break kind (\sbk…) says otherwise.
  bool FSectionPending = false;
  bool FSectionNewPage = true;
};

TRichDocument TRtfParser::Run() {
  FStack.emplace_back();  // the state outside the document group
  const size_t N = FIn.size();
  while (FPos < N && !FDone) {
    if (FPos >= FNextConsumed && FConsumed) {
      // Text boxes kept aside are read again later.
      FConsumed(FirstKeptByte());
      FNextConsumed = FPos + ConsumedStep;
    }
    Step();
  }
  // A truncated file: close what is open, so that a picture or a table
  // entry in progress still counts.
  while (!FDone && (FOverflow > 0 || FStack.size() > 1)) PopGroup();
  FlushText();
  KeepDefinedFont();
  if (!FPendingBoxes.empty()) {
    // Shapes anchored in the last paragraph: their boxes follow it.
    if (!FDoc.OpenParagraphEmpty()) EndParagraph(TRichParagraphEnd::Paragraph);
    PlaceTextBoxes();
    FlushText();
  }
  CloseRow();
  const TRichCharFormat Mark = EffectiveFormat();
  TRichParaFormat Pf = EndingFormat(Mark);
  PageSides(Pf);
  if (!FDoc.OpenParagraphEmpty()) StartSection(Pf);
  FDoc.Finish(Pf, Mark);
  return std::move(FDoc);
}

// ---- tokens ---------------------------------------------------------------

void TRtfParser::Step() {
  switch (FIn[FPos]) {
    case '{':
      ++FPos;
      PushGroup();
      break;
    case '}':
      ++FPos;
      PopGroup();
      break;
    case '\\':
      ParseControl();
      break;
    case '\r':
    case '\n':
    case '\0':
      // A NUL byte is no character of the document (other readers pass
      // over it): it neither shows nor counts as a \u's fallback.
      ++FPos;
      break;
    default:
      TextChunk();
      break;
  }
}

void TRtfParser::PushGroup() {
  FlushText();
  FFallback.End();
  FIgnorableNext = false;
  if (FStack.size() > size_t(RtfMaxDepth)) {
    ++FOverflow;
    return;
  }
  const TDest Parent = St().Dest;
  FStack.push_back(FStack.back());
  TState& S = St();
  switch (Parent) {
    case TDest::StyleSheet:
      // Each style starts from the plain formats.
      S.Dest = TDest::StyleEntry;
      S.Cf = TRichCharFormat();
      S.Font = FollowDefaultFont;
      S.Pf = TRichParaFormat();
      S.StyleNumber = 0;
      S.StyleIsParagraph = true;
      S.StyleSkip = false;
      S.StyleSaved = false;
      break;
    case TDest::NumberingBefore:
    case TDest::NumberingAfter:
      S.Dest = TDest::Ignore;
      break;
    default:
      break;
  }
}

void TRtfParser::PopGroup() {
  FlushText();
  FFallback.End();
  FIgnorableNext = false;
  if (FOverflow > 0) {
    --FOverflow;
    return;
  }
  if (FStack.size() <= 1) {
    FDone = true;  // a stray '}' before any '{'
    return;
  }
  if (!FFields.empty() && FFields.back().Depth == FStack.size()) EndField();
  if (!FShapes.empty() && FShapes.back().Depth == FStack.size()) EndShape();
  TState Closing = std::move(FStack.back());
  FStack.pop_back();
  CloseDestination(Closing, FStack.size() > 1 ? &FStack.back() : nullptr);
  if (FStack.size() == 1) {
    // The document group is closed; what follows is not read. The final
    // state is the document group's.
    FStack.back() = std::move(Closing);
    FStack.back().Dest = TDest::Normal;
    FDone = true;
  }
}

void TRtfParser::CloseDestination(TState& Closing, TState* Parent) {
  const TDest ParentDest = Parent ? Parent->Dest : TDest::Normal;
  if (Closing.Dest == TDest::FontTable && Closing.DefinedFont >= 0 &&
      Closing.DefinedFont == FCurFont && (!Parent || Parent->DefinedFont != FCurFont)) {
    // An entry's group closed without its ';'.
    const TDest Saved = FStack.back().Dest;
    FStack.back().Dest = TDest::FontTable;
    EndOfEntry();
    FStack.back().Dest = Saved;
  }
  if (Closing.Dest == ParentDest) return;
  switch (Closing.Dest) {
    case TDest::Pict: {
      std::optional<TRichPicture> P = DecodeRtfPicture(FPict);
      FPict = TRtfPictureData();
      if (P && (ParentDest == TDest::Normal || ParentDest == TDest::ShapePicture)) FDoc.AppendPicture(std::move(*P), EffectiveFormat());
      break;
    }
    case TDest::Numbering:
      if (Parent) {
        TRichParaFormat& Pf = Parent->Pf;
        Pf.Numbering = Closing.Pf.Numbering;
        Pf.NumberingStart = Closing.Pf.NumberingStart;
        Pf.NumberingIndent = Closing.Pf.NumberingIndent;
        Pf.NumberingTextBefore = Closing.Pf.NumberingTextBefore;
        Pf.NumberingTextAfter = Closing.Pf.NumberingTextAfter;
        Parent->PnLook = Closing.PnLook;
      }
      break;
    case TDest::NumberingBefore:
      if (Parent) Parent->Pf.NumberingTextBefore = std::move(FNumberingText);
      FNumberingText.clear();
      break;
    case TDest::NumberingAfter:
      if (Parent) Parent->Pf.NumberingTextAfter = std::move(FNumberingText);
      FNumberingText.clear();
      break;
    case TDest::StyleEntry:
      if (!Closing.StyleSaved && !Closing.StyleSkip)
        FStyles[Closing.StyleNumber] = {Closing.Cf, Closing.Font, Closing.Pf, Closing.StyleIsParagraph};
      break;
    case TDest::FontTable:
      KeepDefinedFont();
      break;
    case TDest::NestProps:
      FRowDef = std::move(FOuterRowDef);
      FCellDef = std::move(FOuterCellDef);
      break;
    case TDest::Shape:
      FPendingBoxes.insert(FPendingBoxes.end(), std::make_move_iterator(FShapeBoxes.begin()),
                           std::make_move_iterator(FShapeBoxes.end()));
      FShapeBoxes.clear();
      break;
    case TDest::ShapeType:
      // Shape type 75 is a picture frame.
      if (!FShapes.empty() && FShapeType == u"75") FShapes.back().PictureFrame = true;
      break;
    case TDest::ColorTable:
      // A last entry without its ';' still counts.
      if (FColorStarted && FColors.size() < 65536) FColors.push_back(FPendingColor);
      FColorStarted = false;
      break;
    default:
      break;
  }
}

void TRtfParser::ParseControl() {
  const size_t At = FPos;
  const TRtfToken T = RtfReadControl(FIn, FPos);
  switch (T.Kind) {
    case TRtfToken::End: return;
    case TRtfToken::Word:
      if (T.Name == "bin") {
        FlushText();
        // Binary data is a picture's when it is no fallback.
        if (!FFallback.TakeWord(T.Name, T.HasParam, T.Param) && St().Dest == TDest::Pict && AtTop()) {
          FPict.Data.insert(FPict.Data.end(), T.Data.begin(), T.Data.end());
          FPict.Binary = true;
        }
        return;
      }
      if (FFallback.TakeWord(T.Name, T.HasParam, T.Param)) return;
      Word(T.Name, T.HasParam, T.Param);
      return;
    case TRtfToken::Hex:
      if (const size_t LineEnd = EscapedLineEnd(At)) {
        FPos = At + LineEnd;
        EmitWide(u"\u000B");
        return;
      }
      if (FFallback.TakeOne() || !T.HasParam || St().Dest == TDest::Pict) return;
      EmitByteAsText(char(T.Param));
      return;
    default:
      break;
  }
  const char C = T.Name[0];
  switch (C) {
    case '*':
      FIgnorableNext = true;
      return;
    case '\r':
    case '\n':
      if (FFallback.TakeSymbol(C)) return;
      FlushText();
      if (St().Dest == TDest::Normal) EndParagraph(TRichParagraphEnd::Paragraph);
      return;
    default:
      break;
  }
  if (FFallback.TakeSymbol(C)) return;
  switch (C) {
    case '\\':
    case '{':
    case '}':
      EmitByteAsText(C);
      break;
    case '\t':
      EmitWide(u"\t");
      break;
    default:
      // \| \: and unknown symbols have no text.
      if (const char16_t S = RtfSymbolCharacter(C)) EmitWide(std::u16string_view(&S, 1));
      break;
  }
}

// The length of the escaped line end at At, when the text is read here and
// no \u fallback is being skipped; else 0.
size_t TRtfParser::EscapedLineEnd(size_t At) const {
  if (FFallback.Active()) return 0;
  const TDest D = FStack.back().Dest;
  if (D != TDest::Normal && D != TDest::NestProps && D != TDest::Shape) return 0;
  return RtfEscapedLineEnd(FIn.substr(At));
}

// Consumes the rest of the current group, its closing brace included, without
// interpreting anything but nesting and \bin.
void TRtfParser::SkipGroup() {
  FlushText();
  const TRtfGroupSpan Group = RtfSkipGroup(FIn, FPos);
  FPos = Group.End;
  if (Group.Closed) PopGroup();
}

void TRtfParser::TextChunk() {
  const size_t N = FIn.size();
  const TDest D = St().Dest;
  if (D == TDest::Pict) {
    while (FPos < N) {
      const char C = FIn[FPos];
      if (C == '{' || C == '}' || C == '\\') break;
      ++FPos;
      if (FFallback.TakeOne()) continue;
      const int V = HexDigitValue(C);
      if (V >= 0 && AtTop()) FPict.AddNibble(V);
    }
    return;
  }
  if (FFallback.Active() || D == TDest::FontTable || D == TDest::ColorTable || D == TDest::StyleEntry ||
      D == TDest::StyleSheet) {
    // Byte by byte: fallback skipping and the tables' ';' need it.
    const char C = FIn[FPos++];
    if (FFallback.TakeOne()) return;
    if (C == ';' && D != TDest::StyleSheet) {
      FlushText();
      EndOfEntry();
      return;
    }
    if (D == TDest::ColorTable || D == TDest::StyleSheet) return;
    EmitByteAsText(C);
    return;
  }
  const size_t Start = FPos;
  bool HasNul = false;
  while (FPos < N) {
    const char C = FIn[FPos];
    if (C == '{' || C == '}' || C == '\\' || C == '\r' || C == '\n') break;
    HasNul |= C == '\0';
    ++FPos;
  }
  if (D == TDest::Ignore || D == TDest::UprFallback || D == TDest::Numbering ||
      D == TDest::ShapeProperty || D == TDest::ShapePicture)
    return;
  // A nested row's definition carries blanks between its words; only other
  // text there is a cell's.
  if (D == TDest::NestProps &&
      std::all_of(FIn.begin() + Int64(Start), FIn.begin() + Int64(FPos), [](char C) { return C == ' ' || C == '\t'; }))
    return;
  // The chunk's bytes without its NULs, so that a lead byte before a NUL
  // still pairs with the trail after it.
  std::string Kept;
  std::string_view Bytes = FIn.substr(Start, FPos - Start);
  if (HasNul) {
    Kept.assign(Bytes);
    Kept.erase(std::remove(Kept.begin(), Kept.end(), '\0'), Kept.end());
    Bytes = Kept;
  }
  const UINT Cp = CurrentCodePage();
  if (IsDBCSCodePage(Cp) && FPos < N && !Bytes.empty() && FIn[FPos] != '\r' && FIn[FPos] != '\n') {
    // A raw lead byte at the end of the chunk takes the next byte as its
    // trail, even when that is a brace or a backslash.
    bool PendingLead = false;
    for (const char B : Bytes) {
      if (PendingLead) {
        PendingLead = false;
      } else if (IsDBCSLeadByteEx(Cp, BYTE(B))) {
        PendingLead = true;
      }
    }
    if (PendingLead) {
      const char Next = FPos + 1 < N ? FIn[FPos + 1] : '\0';
      if (FIn[FPos] == '\\' && (Next == '\\' || Next == '{' || Next == '}')) {
        // The trail byte escaped ("\\", "\{", "\}"): the character is the
        // lead with the escaped byte, and the escape is used up.
        AddBytes(Bytes);
        AddBytes(FIn.substr(FPos + 1, 1));
        FPos += 2;
        return;
      }
      // A trail given as \'hh is read as such; any other byte after the
      // lead, brace or backslash, is its raw trail.
      if (!(FIn[FPos] == '\\' && Next == '\'')) {
        AddBytes(Bytes);
        AddBytes(FIn.substr(FPos, 1));
        ++FPos;
        return;
      }
    }
  }
  AddBytes(Bytes);
}

// ---- text -----------------------------------------------------------------

UINT TRtfParser::CurrentCodePage() {
  const TState& S = St();
  int Font = S.Dest == TDest::FontTable ? FCurFont : (S.Font == FollowDefaultFont ? FDeff : S.Font);
  if (S.Dest == TDest::FontTable && Font < 0) return FAnsiCp;
  if (Font == FLastFontLookup) return FLastFontCp;
  UINT Cp = FAnsiCp;
  if (const TFontRef F = this->Font(Font)) {
    Cp = RtfFontCodePage(F.Info.Charset, F.Info.CodePage, FAnsiCp);
    // A symbol font's name is ordinary text; only its runs keep raw bytes.
    if (Cp == CP_SYMBOL && S.Dest == TDest::FontTable) Cp = FAnsiCp;
  }
  // The font table may still grow while it is read; cache body lookups only.
  if (S.Dest != TDest::FontTable) {
    FLastFontLookup = Font;
    FLastFontCp = Cp;
    FLastFontFaceKnown = false;
  }
  return Cp;
}

TRtfRunFace TRtfParser::RunFace() {
  const UINT Cp = CurrentCodePage();
  // A font's name is text of its own: no face draws it yet.
  if (St().Dest == TDest::FontTable) return {Cp == CP_SYMBOL, false, false, false};
  if (!FLastFontFaceKnown) {
    const TFontRef F = Font(FLastFontLookup);
    FLastFontFace = {Cp == CP_SYMBOL, F && IsSymbolFace(F.Name), F && RtfIsBulletFace(F.Name), false};
    FLastFontFaceKnown = true;
  }
  TRtfRunFace Face = FLastFontFace;
  const TState& S = St();
  Face.ListFaceMissing = S.ListFace >= 0 && S.Font == S.ListFace && !Font(S.ListFace);
  return Face;
}

void TRtfParser::AddBytes(std::string_view B) {
  if (B.empty()) return;
  const UINT Cp = CurrentCodePage();
  if (!FBytes.empty() && Cp != FBytesCp) FlushBytes();
  FBytesCp = Cp;
  FBytes.append(B);
}

void TRtfParser::EmitByteAsText(char C) {
  const TDest D = St().Dest;
  if (D == TDest::Ignore || D == TDest::UprFallback || D == TDest::Numbering ||
      D == TDest::ColorTable || D == TDest::StyleSheet || D == TDest::ShapeProperty ||
      D == TDest::ShapePicture)
    return;
  AddBytes(std::string_view(&C, 1));
}

void TRtfParser::FlushBytes() {
  if (FBytes.empty()) return;
  if (FBytesCp == CP_SYMBOL) {
    for (char C : FBytes) {
      const BYTE B = BYTE(C);
      if (!RtfSymbolCodeShows(B)) continue;
      // A symbol font's blank is a blank: it separates words and lines.
      FWide += B > 0x20 ? char16_t(0xF000 + B) : char16_t(B);
    }
  } else {
    try {
      FWide += AnsiToWide(FBytes, FBytesCp);
    } catch (const Exception&) {
      FWide += AnsiToWide(FBytes, 1252);
    }
  }
  FBytes.clear();
}

void TRtfParser::EmitWide(std::u16string_view W) {
  const TDest D = St().Dest;
  if (D == TDest::Ignore || D == TDest::UprFallback || D == TDest::Numbering ||
      D == TDest::ColorTable || D == TDest::StyleSheet ||
      D == TDest::Pict || D == TDest::ShapeProperty || D == TDest::ShapePicture)
    return;
  FlushBytes();
  FWide.append(W);
}

void TRtfParser::EmitUnicode(Int64 N) {
  const char32_t Code = RtfUnicodeCodePoint(N);
  if (Code > 0xFFFF) {
    EmitWide(CodePointToUtf16(Code));
    return;
  }
  const TRtfUnicodeChar C = RtfUnicodeCharacter(char16_t(Code), RunFace());
  switch (C.Kind) {
    case TRtfUnicodeChar::Drop:
      return;
    case TRtfUnicodeChar::Blank:
      EmitWide(u" ");
      return;
    case TRtfUnicodeChar::FaceCode: {
      // As the run's bytes are kept (FlushBytes): its face draws the code.
      const char16_t Code = char16_t(0xF000 + C.Char);
      EmitWide(std::u16string_view(&Code, 1));
      return;
    }
    case TRtfUnicodeChar::SymbolCode:
      EmitInFace(char16_t(0xF000 + C.Char), u"Symbol", SYMBOL_CHARSET);
      return;
    case TRtfUnicodeChar::DocumentText:
      EmitInFace(C.Char, DefaultFontFace(), DEFAULT_CHARSET);
      return;
    case TRtfUnicodeChar::Text:
      break;
  }
  EmitWide(CodePointToUtf16(char32_t(C.Char)));
}

// A character in a face other than the run's (Face empty: the control's
// own), where the text goes into the document; elsewhere (a field's
// instruction, a font's name) it is the run's text.
void TRtfParser::EmitInFace(char16_t C, const WideString& Face, BYTE Charset) {
  const TDest D = St().Dest;
  if (D != TDest::Normal && D != TDest::NestProps) {
    EmitWide(std::u16string_view(&C, 1));
    return;
  }
  FlushText();
  TRichCharFormat F = EffectiveFormat();
  F.Face = Face;
  F.Charset = Charset;
  F.PitchAndFamily = 0;
  FDoc.AppendText(WideString(1, C), F);
}

// Hands decoded text to the destination it belongs to.
void TRtfParser::FlushText() {
  FlushBytes();
  if (FWide.empty()) return;
  switch (St().Dest) {
    case TDest::Normal:
    case TDest::NestProps:
    case TDest::Shape:  // text a shape's group holds outside its parts shows where it is anchored
      FDoc.AppendText(FWide, EffectiveFormat());
      break;
    case TDest::FontTable:
      if (FCurFont >= 0) FCurName += FWide;
      break;
    case TDest::FieldInstruction:
      if (!FFields.empty()) {
        FFields.back().Instruction += FWide;
        FFields.back().Format = EffectiveFormat();
      }
      break;
    case TDest::NestedFieldResult:
      if (!FFields.empty()) FFields.back().Result += FWide;
      break;
    case TDest::NumberingBefore:
    case TDest::NumberingAfter:
      FNumberingText += FWide;
      break;
    case TDest::ShapeName:
      if (FShapeName.size() < 64) FShapeName += FWide;
      break;
    case TDest::ShapeType:
      if (FShapeType.size() < 16) FShapeType += FWide;
      break;
    default:
      break;  // style names and the like
  }
  FWide.clear();
}

// A ';' in the font, colour or style table.
void TRtfParser::EndOfEntry() {
  switch (St().Dest) {
    case TDest::FontTable:
      if (FCurFont >= 0) {
        WideString& Name = FCurName;
        while (!Name.empty() && Name.front() == u' ') Name.erase(Name.begin());
        while (!Name.empty() && Name.back() == u' ') Name.pop_back();
      }
      KeepDefinedFont();
      break;
    case TDest::ColorTable:
      if (FColors.size() < 65536) FColors.push_back(FPendingColor);
      FPendingColor = TColorEntry();
      FColorStarted = false;
      break;
    case TDest::StyleEntry: {
      TState& S = St();
      if (!S.StyleSaved && !S.StyleSkip)
        FStyles[S.StyleNumber] = {S.Cf, S.Font, S.Pf, S.StyleIsParagraph};
      S.StyleSaved = true;
      break;
    }
    default:
      break;
  }
}

TRichCharFormat TRtfParser::EffectiveFormat() {
  const TState& S = St();
  TRichCharFormat F = S.Cf;
  if (const TFontRef Ref = Font(S.Font == FollowDefaultFont ? FDeff : S.Font)) {
    F.Face = Ref.Name;
    F.Charset = Ref.Charset();
    F.PitchAndFamily = Ref.Info.PitchAndFamily;
    if (F.Charset != SYMBOL_CHARSET && RtfIsBulletFace(Ref.Name)) {
      F.Face = DefaultFontFace();
      F.PitchAndFamily = 0;
    }
  }
  return F;
}

// The \deff font's face when it draws text; else empty, the control's own.
WideString TRtfParser::DefaultFontFace() const {
  const TFontRef Ref = Font(FDeff);
  if (!Ref || Ref.Info.Charset == SYMBOL_CHARSET || IsSymbolFace(Ref.Name) || RtfIsBulletFace(Ref.Name)) return {};
  return WideString(Ref.Name);
}

TFontRef TRtfParser::Font(int N) const {
  if (N >= 0 && N == FCurFont) return {FCurName, FCurInfo, true};
  if (const auto E = FFonts.Find(N)) return {E->Name, E->Data, true};
  return {};
}

void TRtfParser::KeepDefinedFont() {
  if (FCurFont >= 0) {
    const TRtfFontCharset Read = RtfFaceCharset(std::u16string_view(FCurName), {FCurInfo.Charset, FCurInfo.CodePage});
    FCurInfo.Charset = std::int16_t(Read.Charset);
    FCurInfo.CodePage = Read.Cpg;
    FFonts.Set(FCurFont, FCurName, FCurInfo);
  }
  FCurFont = -1;
  FCurInfo = TFontInfo();
  FCurName.clear();
}

// ---- fields and text boxes -----------------------------------------------

// The field's group is closing, its text so far handed on.
void TRtfParser::EndField() {
  const TOpenField Field = std::move(FFields.back());
  FFields.pop_back();
  if (Field.Nested) {
    EndNestedField(Field);
    return;
  }
  // A result that adds nothing (Word leaves a SYMBOL field's and a check
  // box's empty) is no result: the form data, else the instruction, says
  // what shows.
  const bool Shown = Field.HasResult && ContentLength() > Field.ResultStart;
  if (Shown || St().Dest != TDest::Normal) return;
  if (Field.FormCharacter != 0) {
    // In the look of the field's group, as its result would have been.
    EmitUnicode(Field.FormCharacter);
    FlushText();
    return;
  }
  const std::u16string_view Instruction(Field.Instruction);
  if (const auto Symbol = FieldSymbol(Instruction); Symbol.Code != 0) {
    AppendFieldSymbol(Symbol, Field.Format);
    return;
  }
  if (const std::u16string Clock = FieldClockText(Instruction, FieldClockNow()); !Clock.empty()) {
    FDoc.AppendText(Clock, Field.Format);
    return;
  }
  const auto [First, Last] = FieldDisplayRange(Instruction);
  if (First < Last) FDoc.AppendText(Instruction.substr(First, Last - First), Field.Format);
}

// What a field inside another's instruction shows goes into that text: its
// result, else what its own instruction names.
void TRtfParser::EndNestedField(const TOpenField& Field) {
  if (FFields.empty()) return;
  const std::u16string_view Instruction(Field.Instruction);
  WideString Shown = Field.Result;
  if (Shown.empty() && Field.FormCharacter != 0) Shown = WideString(1, Field.FormCharacter);
  if (Shown.empty()) Shown = FieldClockText(Instruction, FieldClockNow());
  if (Shown.empty()) {
    const auto [First, Last] = FieldDisplayRange(Instruction);
    Shown = Instruction.substr(First, Last - First);
  }
  TOpenField& Outer = FFields.back();
  (Field.IntoResult ? Outer.Result : Outer.Instruction) += Shown;
}

// A SYMBOL field's character in the instruction's look, the face and size
// its switches name: in a symbol face a byte is the face's own code, as a
// symbol-charset run's bytes are read.
void TRtfParser::AppendFieldSymbol(const TFieldSymbol<char16_t>& Symbol, TRichCharFormat Format) {
  if (!Symbol.Font.empty()) {
    Format.Face = WideString(Symbol.Font);
    Format.Charset = DEFAULT_CHARSET;
    Format.PitchAndFamily = 0;
    const std::u16string_view Face = Format.Face;
    const auto Named = [&](const TFontTable::TEntry& Entry) { return Entry.Name == Face; };
    if (const auto E = FFonts.FindFirst(Named)) {
      Format.Charset = TFontRef{E->Name, E->Data, true}.Charset();
      Format.PitchAndFamily = E->Data.PitchAndFamily;
    }
  }
  if (Symbol.Points > 0) Format.Size = std::min<Integer>(Symbol.Points * 2, MaxFontSize);
  const bool SymbolFace = Format.Charset == SYMBOL_CHARSET || IsSymbolFace(Format.Face);
  if (SymbolFace) Format.Charset = SYMBOL_CHARSET;
  WideString Text;
  if (Symbol.Unicode) {
    Text = CodePointToUtf16(Symbol.Code);
  } else if (SymbolFace) {
    Text = WideString(1, Symbol.Code > 0x20 ? char16_t(0xF000 + Symbol.Code) : char16_t(Symbol.Code));
  } else {
    UINT Cp = FAnsiCp;
    if (UINT FromCharset = 0; Format.Charset != DEFAULT_CHARSET && CharsetToCodePage(Format.Charset, FromCharset) &&
                              IsValidCodePage(FromCharset))
      Cp = FromCharset;
    const std::string Byte(1, char(Symbol.Code));
    try {
      Text = AnsiToWide(Byte, Cp);
    } catch (const Exception&) {
      Text = AnsiToWide(Byte, 1252);
    }
  }
  FDoc.AppendText(Text, Format);
}

// The document's length, which grows with every character, picture or
// paragraph end added; a new document, finished with its mark, is -1.
Integer TRtfParser::ContentLength() const {
  return FDoc.Paragraphs().size() == 1 && FDoc.OpenParagraphEmpty() ? -1 : FDoc.TextLength();
}

// A shape's group has opened (its state's destination set): a shape
// directly in the text starts the boxes anew.
void TRtfParser::OpenShape(TDest Parent) {
  if (Parent == TDest::Normal) FShapeBoxes.clear();
  TOpenShape Shape;
  Shape.Depth = FStack.size();
  Shape.FirstBox = FShapeBoxes.size();
  FShapes.push_back(Shape);
}

// The shape's group is closing: a picture frame's boxes are left out.
void TRtfParser::EndShape() {
  const TOpenShape Shape = FShapes.back();
  FShapes.pop_back();
  if (Shape.PictureFrame && Shape.FirstBox <= FShapeBoxes.size())
    FShapeBoxes.erase(FShapeBoxes.begin() + std::ptrdiff_t(Shape.FirstBox), FShapeBoxes.end());
}

// At "\shptxt" inside a shape: the group is stepped over now and read when
// the shape's paragraph has ended.
void TRtfParser::KeepTextBox() {
  TTextBox Box;
  Box.Start = FPos;
  Box.State = St();
  Box.State.Dest = TDest::Normal;
  Box.State.InTable = false;
  Box.State.Itap = 0;
  SkipGroup();
  Box.End = FPos;
  FShapeBoxes.push_back(std::move(Box));
}

// Reads the boxes of the shapes anchored in the paragraph just ended, each
// as paragraphs of their own, then goes on where the reading was.
void TRtfParser::PlaceTextBoxes() {
  if (FPendingBoxes.empty()) return;
  std::vector<TTextBox> Boxes;
  Boxes.swap(FPendingBoxes);
  if (!AtTop() || FTextBoxDepth >= MaxTextBoxDepth) return;
  ++FTextBoxDepth;
  std::vector<TTextBox> OuterShape;
  OuterShape.swap(FShapeBoxes);
  std::vector<TOpenShape> OuterShapes;
  OuterShapes.swap(FShapes);
  const size_t Resume = FPos;
  for (TTextBox& Box : Boxes) {
    FlushText();
    // A copy of the state below the box's own: however its braces pair, the
    // box never closes a group of the document around it.
    FStack.push_back(St());
    const size_t Base = FStack.size();
    FStack.push_back(std::move(Box.State));
    FPos = Box.Start;
    while (FPos < Box.End && FStack.size() > Base) Step();
    // The box's last paragraph ends with the box.
    FlushText();
    if (!FDoc.OpenParagraphEmpty()) EndParagraph(TRichParagraphEnd::Paragraph);
    while (FOverflow > 0) PopGroup();
    while (FStack.size() > Base) PopGroup();
    FStack.pop_back();
    FFallback.End();
    FIgnorableNext = false;
    // Shapes in that last paragraph.
    PlaceTextBoxes();
  }
  FPos = Resume;
  FShapeBoxes.swap(OuterShape);
  FShapes.swap(OuterShapes);
  --FTextBoxDepth;
}

// The first byte still to be read again: a text box kept aside, else the
// reading position.
size_t TRtfParser::FirstKeptByte() const {
  size_t First = FPos;
  for (const auto* Boxes : {&FShapeBoxes, &FPendingBoxes})
    for (const TTextBox& Box : *Boxes) First = std::min(First, Box.Start);
  return First;
}

// ---- words ----------------------------------------------------------------

// A destination opened past RtfMaxDepth, where groups no longer get a state
// of their own: the groups that hold the document's text (shapes, their
// text boxes, fields' results) are read flat, in the deepest state read,
// so that no text vanishes however deep a writer nests them; the rest
// (instructions, properties, tables, pictures) is skipped.
void TRtfParser::PastDepthDestination(TRtfWord W) {
  const TDest D = St().Dest;
  if (D != TDest::Normal && D != TDest::Shape) {
    SkipGroup();
    return;
  }
  switch (W) {
    case TRtfWord::shptxt:
    case TRtfWord::dptxbxtext:
      // In a shape the box follows the anchoring paragraph, as every box.
      if (D == TDest::Shape) KeepTextBox();
      return;
    case TRtfWord::shp:
    case TRtfWord::shpgrp:
    case TRtfWord::drawobject:
    case TRtfWord::shpinst:
    case TRtfWord::field:
    case TRtfWord::fldrslt:
    case TRtfWord::result:
      return;
    default:
      SkipGroup();
      return;
  }
}

void TRtfParser::Word(std::string_view Name, bool HasParam, Int64 Param) {
  const TRtfWordFound Found = FindRtfWord(Name);
  const TRtfWord W = Found.Word;
  // "\*" before a word that names no destination ("\cs" in the text) is
  // ignored and the word applies; before an unknown one the group goes.
  const bool Ignorable = FIgnorableNext && RtfStarredWord(Found.Info) != TRtfStarred::Word;
  FIgnorableNext = false;
  FlushText();
  if ((W == TRtfWord::shptxt || W == TRtfWord::dptxbxtext) && AtTop() && St().Dest == TDest::Shape) {
    KeepTextBox();
    return;
  }
  if (Found.Info.Destination() || Ignorable) {
    if (!AtTop()) {
      PastDepthDestination(W);
      return;
    }
    if (!Destination(W, Ignorable)) SkipGroup();
    return;
  }
  TState& S = St();
  switch (W) {
    case TRtfWord::uc:
      S.Uc = int(std::clamp<Int64>(Param, 0, TRtfFallback::MaxFallback));
      return;
    case TRtfWord::u:
      if (S.Dest == TDest::Pict) return;
      EmitUnicode(Param);
      FFallback.Unicode(S.Uc, Param);
      return;
    default:
      break;
  }
  switch (S.Dest) {
    case TDest::FontTable:
      FontTableWord(W, Param);
      return;
    case TDest::ColorTable:
      switch (W) {
        case TRtfWord::red:
          FPendingColor.Color = (FPendingColor.Color & 0xFFFF00) | BYTE(Param);
          break;
        case TRtfWord::green:
          FPendingColor.Color = (FPendingColor.Color & 0xFF00FF) | (COLORREF(BYTE(Param)) << 8);
          break;
        case TRtfWord::blue:
          FPendingColor.Color = (FPendingColor.Color & 0x00FFFF) | (COLORREF(BYTE(Param)) << 16);
          break;
        default:
          return;
      }
      FPendingColor.Auto = false;
      FColorStarted = true;
      return;
    case TDest::Pict:
      FPict.Word(W, HasParam, Param);
      return;
    case TDest::NestProps:
      // The nested row's definition, then its end.
      if (W == TRtfWord::nestrow) {
        NestedRowEnd(&FRowDef);
        return;
      }
      TableWord(W, Param);
      BorderWord(W, HasParam, Param);
      // Some writers put the nested cells' text here too, and other readers
      // show it: it is kept, in the nested cells it ends.
      CharWord(W, HasParam, Param);
      switch (W) {
        case TRtfWord::par: EndParagraph(TRichParagraphEnd::Paragraph); break;
        case TRtfWord::nestcell: EndParagraph(TRichParagraphEnd::Cell, /*NestedCell=*/true); break;
        case TRtfWord::line: EmitWide(u"\u000B"); break;
        case TRtfWord::tab: EmitWide(u"\t"); break;
        default: break;
      }
      return;
    case TDest::Ignore:
    case TDest::UprFallback:
    case TDest::Shape:
    case TDest::ShapeProperty:
    case TDest::ShapeName:
    case TDest::ShapeType:
    case TDest::ShapePicture:
      return;
    default:
      break;
  }
  switch (W) {
    case TRtfWord::rtf:
    case TRtfWord::ansi:
      FAnsiCp = 1252;
      break;
    case TRtfWord::mac:
    case TRtfWord::pc:
    case TRtfWord::pca:
    case TRtfWord::ansicpg:
      if (const UINT Cp = RtfDocumentCodePage(Name, HasParam ? Param : 0)) FAnsiCp = Cp;
      else if (W == TRtfWord::mac) FAnsiCp = 1252;
      break;
    case TRtfWord::deff:
      FDeff = int(Param);
      break;
    default:
      break;
  }
  if (W == TRtfWord::ansicpg || W == TRtfWord::deff || W == TRtfWord::mac || W == TRtfWord::pc ||
      W == TRtfWord::pca || W == TRtfWord::ansi || W == TRtfWord::rtf)
    FLastFontLookup = -3;
  if (S.Dest == TDest::StyleEntry) {
    switch (W) {
      case TRtfWord::s:
        S.StyleNumber = int(Param);
        S.StyleIsParagraph = true;
        return;
      case TRtfWord::cs:
        S.StyleNumber = int(Param);
        S.StyleIsParagraph = false;
        return;
      case TRtfWord::ds:
      case TRtfWord::ts:
        S.StyleSkip = true;
        return;
      default:
        break;
    }
  }
  CharWord(W, HasParam, Param);
  ParaWord(W, HasParam, Param);
  if (S.Dest != TDest::Normal) return;
  TableWord(W, Param);
  BorderWord(W, HasParam, Param);
  switch (W) {
    case TRtfWord::par:
      EndParagraph(TRichParagraphEnd::Paragraph);
      if (!S.InTable) PlaceTextBoxes();
      break;
    case TRtfWord::sect:
      EndParagraph(TRichParagraphEnd::Paragraph);
      PlaceTextBoxes();
      FSectionPending = true;
      break;
    case TRtfWord::sectd:
    case TRtfWord::sbkpage:
    case TRtfWord::sbkcol:
    case TRtfWord::sbkeven:
    case TRtfWord::sbkodd:
      FSectionNewPage = true;
      break;
    case TRtfWord::sbknone:
      FSectionNewPage = false;
      break;
    case TRtfWord::cell:
      EndParagraph(TRichParagraphEnd::Cell);
      break;
    case TRtfWord::nestcell:
      EndParagraph(TRichParagraphEnd::Cell, /*NestedCell=*/true);
      break;
    case TRtfWord::nestrow:
      NestedRowEnd(nullptr);
      break;
    case TRtfWord::row:
      CloseRow();
      break;
    case TRtfWord::line:
      EmitWide(u"\u000B");
      break;
    case TRtfWord::page:
      EmitWide(u"\u000C");
      ++FPageBreaks;
      break;
    case TRtfWord::tab:
      EmitWide(u"\t");
      break;
    case TRtfWord::chpgn: {
      const std::string Number = RtfPageNumberText(FPageBreaks);
      EmitWide(WideString(Number.begin(), Number.end()));
      break;
    }
    // A footnote's mark in the text: its number, as the page numbers the
    // notes (the note is not body text; its own mark is skipped with it).
    case TRtfWord::chftn:
      if (St().Dest == TDest::Normal) {
        const AnsiString Number = IntToStr(++FFootnoteMarks);
        EmitWide(WideString(Number.begin(), Number.end()));
      }
      break;
    default:
      if (const char16_t C = RtfWordCharacter(W)) EmitWide(std::u16string_view(&C, 1));
      break;
  }
}

// Opens the destination W names in the current group; false when the
// group is to be skipped.
bool TRtfParser::Destination(TRtfWord W, bool /*Ignorable*/) {
  TState& S = St();
  const TDest Parent = S.Dest;
  switch (W) {
    case TRtfWord::fonttbl:
      S.Dest = TDest::FontTable;
      KeepDefinedFont();
      return true;
    case TRtfWord::colortbl:
      S.Dest = TDest::ColorTable;
      FPendingColor = TColorEntry();
      FColorStarted = false;
      return true;
    case TRtfWord::stylesheet:
      S.Dest = TDest::StyleSheet;
      return true;
    case TRtfWord::pict:
      if (Parent != TDest::Normal && Parent != TDest::ShapePicture) return false;
      S.Dest = TDest::Pict;
      FPict = TRtfPictureData();
      return true;
    case TRtfWord::pn:
      if (Parent != TDest::Normal) return false;
      S.Dest = TDest::Numbering;
      S.Pf.Numbering = TRichNumbering::None;
      S.Pf.NumberingStart = 1;
      S.Pf.NumberingTextBefore.clear();
      S.Pf.NumberingTextAfter.clear();
      S.Pf.NumberingFormat = -1;
      S.PnLook = TNumberingLook();
      return true;
    case TRtfWord::pntxtb:
    case TRtfWord::pntxta:
      if (Parent != TDest::Normal && Parent != TDest::Numbering) return false;
      S.Dest = W == TRtfWord::pntxtb ? TDest::NumberingBefore : TDest::NumberingAfter;
      FNumberingText.clear();
      return true;
    case TRtfWord::nesttableprops:
      if (Parent != TDest::Normal) return false;
      S.Dest = TDest::NestProps;
      FOuterRowDef = FRowDef;
      FOuterCellDef = FCellDef;
      FRowDef = TRichTableRow();
      FCellDef = TRichTableCell();
      return true;
    case TRtfWord::upr:
      if (Parent != TDest::Normal) return false;
      S.Dest = TDest::UprFallback;
      return true;
    case TRtfWord::ud:
      if (Parent != TDest::UprFallback) return false;
      S.Dest = TDest::Normal;
      return true;
    case TRtfWord::shp:
    case TRtfWord::shpgrp:
    case TRtfWord::drawobject:
      // A shape, a group of them, or an older writer's drawing object: a
      // shape's picture is drawn where it is anchored, and text boxes
      // follow the anchoring paragraph. The shapes of a group are read in
      // its instructions, the drawing objects of a group in the group.
      if (Parent != TDest::Normal && Parent != TDest::Shape) return false;
      S.Dest = TDest::Shape;
      OpenShape(Parent);
      return true;
    case TRtfWord::shpinst:
      return Parent == TDest::Shape;
    case TRtfWord::sp:
      if (Parent != TDest::Shape) return false;
      S.Dest = TDest::ShapeProperty;
      return true;
    case TRtfWord::sn:
      if (Parent != TDest::Shape && Parent != TDest::ShapeProperty) return false;
      S.Dest = TDest::ShapeName;
      FShapeName.clear();
      return true;
    case TRtfWord::sv:
      if (Parent != TDest::Shape && Parent != TDest::ShapeProperty) return false;
      if (FShapeName == u"shapeType") {
        S.Dest = TDest::ShapeType;
        FShapeType.clear();
        return true;
      }
      if (FShapeName != u"pib") return false;
      S.Dest = TDest::ShapePicture;
      return true;
    case TRtfWord::field:
      if (Parent == TDest::FieldInstruction || Parent == TDest::NestedFieldResult) {
        if (FFields.empty()) return false;
        FFields.emplace_back();
        FFields.back().Depth = FStack.size();
        FFields.back().Nested = true;
        FFields.back().IntoResult = Parent == TDest::NestedFieldResult;
        return true;
      }
      if (Parent != TDest::Normal) return false;
      FFields.emplace_back();
      FFields.back().Depth = FStack.size();
      return true;
    case TRtfWord::fldinst:
      if (FFields.empty() || FFields.back().Depth + 1 != FStack.size()) return false;
      if (Parent != TDest::Normal && !FFields.back().Nested) return false;
      S.Dest = TDest::FieldInstruction;
      return true;
    case TRtfWord::fldrslt:
      if (!FFields.empty() && FFields.back().Nested) {
        if (FFields.back().Depth + 1 != FStack.size()) return false;
        S.Dest = TDest::NestedFieldResult;
        return true;
      }
      if (!FFields.empty() && FFields.back().Depth + 1 == FStack.size() && !FFields.back().HasResult) {
        FFields.back().HasResult = true;
        FFields.back().ResultStart = ContentLength();
      }
      return Parent == TDest::Normal;
    case TRtfWord::formfield:
      // A form field's data, in its instruction: read for what the field
      // shows when its result is empty, and skipped.
      if (Parent == TDest::FieldInstruction && !FFields.empty())
        FFields.back().FormCharacter = RtfFormFieldCharacter(FIn, FPos);
      return false;
    case TRtfWord::shprslt:
      // What readers that do not read shapes get: never read (see TTextBox),
      // in a shape or outside one.
      return false;
    case TRtfWord::listtext:
      if (Parent != TDest::Normal) return false;
      FListTextRead = true;
      if (const int Face = FListFaces.ListTextFont(FIn, FPos); Face >= 0) {
        S.Font = S.ListFace = Face;
        FLastFontLookup = -3;
      }
      return true;
    case TRtfWord::listtable:
    case TRtfWord::listoverridetable:
      if (Parent == TDest::Normal) {
        const std::string_view Group = FIn.substr(FPos, RtfGroupEnd(FIn, FPos) - FPos);
        if (W == TRtfWord::listtable) FListFaces.ReadListTable(Group);
        else FListFaces.ReadOverrideTable(Group);
      }
      return false;
    case TRtfWord::result:
    case TRtfWord::shppict:
    case TRtfWord::object:
      return Parent == TDest::Normal;
    default:
      return false;  // skipped destinations, and any unknown \* one
  }
}

void TRtfParser::FontTableWord(TRtfWord W, Int64 Param) {
  FLastFontLookup = -3;
  if (W == TRtfWord::f) {
    KeepDefinedFont();
    // A number below 0 names an entry that nothing can define further.
    const int N = int(Param);
    if (N < 0) FFonts.Set(N, {}, {});
    else FCurFont = N;
    St().DefinedFont = N;
    return;
  }
  if (FCurFont < 0) return;
  TFontInfo& E = FCurInfo;
  switch (W) {
    case TRtfWord::fnil: E.PitchAndFamily = (E.PitchAndFamily & 0x0F) | 0x00; break;
    case TRtfWord::froman: E.PitchAndFamily = (E.PitchAndFamily & 0x0F) | 0x10; break;
    case TRtfWord::fswiss: E.PitchAndFamily = (E.PitchAndFamily & 0x0F) | 0x20; break;
    case TRtfWord::fmodern: E.PitchAndFamily = (E.PitchAndFamily & 0x0F) | 0x30; break;
    case TRtfWord::fscript: E.PitchAndFamily = (E.PitchAndFamily & 0x0F) | 0x40; break;
    case TRtfWord::fdecor: E.PitchAndFamily = (E.PitchAndFamily & 0x0F) | 0x50; break;
    case TRtfWord::fprq:
      E.PitchAndFamily = BYTE((E.PitchAndFamily & 0xF0) | (Param >= 0 && Param <= 2 ? Param : 0));
      break;
    case TRtfWord::fcharset:
      E.Charset = std::int16_t(Param >= 0 && Param <= 255 ? Param : -1);
      break;
    case TRtfWord::cpg:
      E.CodePage = Param > 0 ? UINT(Param) : 0;
      break;
    default:
      break;
  }
}

void TRtfParser::CharWord(TRtfWord W, bool HasParam, Int64 Param) {
  TState& S = St();
  TRichCharFormat& F = S.Cf;
  const bool On = !HasParam || Param != 0;
  auto Color = [&](bool& Auto, COLORREF& Out) {
    if (Param >= 0 && size_t(Param) < FColors.size() && !FColors[size_t(Param)].Auto) {
      Auto = false;
      Out = FColors[size_t(Param)].Color;
    } else {
      Auto = true;
    }
  };
  switch (W) {
    case TRtfWord::plain:
      F = TRichCharFormat();
      S.Font = S.ListFace >= 0 ? S.ListFace : FollowDefaultFont;
      break;
    case TRtfWord::rtlch: F.RightToLeft = true; break;
    case TRtfWord::ltrch: F.RightToLeft = false; break;
    case TRtfWord::b: F.Bold = On; break;
    case TRtfWord::i: F.Italic = On; break;
    case TRtfWord::strike:
    case TRtfWord::striked: F.StrikeOut = On; break;
    case TRtfWord::v: F.Hidden = On; break;
    case TRtfWord::protect: F.Protected = On; break;
    case TRtfWord::ul: F.Underline = On ? TRichUnderline::Single : TRichUnderline::None; break;
    case TRtfWord::ulnone: F.Underline = TRichUnderline::None; break;
    case TRtfWord::ulw: F.Underline = On ? TRichUnderline::Words : TRichUnderline::None; break;
    case TRtfWord::uldb: F.Underline = On ? TRichUnderline::Double : TRichUnderline::None; break;
    case TRtfWord::uld: F.Underline = On ? TRichUnderline::Dotted : TRichUnderline::None; break;
    case TRtfWord::uldash: F.Underline = On ? TRichUnderline::Dash : TRichUnderline::None; break;
    case TRtfWord::uldashd: F.Underline = On ? TRichUnderline::DashDot : TRichUnderline::None; break;
    case TRtfWord::uldashdd:
      F.Underline = On ? TRichUnderline::DashDotDot : TRichUnderline::None;
      break;
    case TRtfWord::ulth: F.Underline = On ? TRichUnderline::Thick : TRichUnderline::None; break;
    case TRtfWord::ulwave: F.Underline = On ? TRichUnderline::Wave : TRichUnderline::None; break;
    case TRtfWord::cf: {
      bool Auto = F.AutoColor;
      Color(Auto, F.Color);
      F.AutoColor = Auto;
      break;
    }
    case TRtfWord::cb:
    case TRtfWord::chcbpat:
    case TRtfWord::highlight: {
      bool None = !F.HasBackground;
      Color(None, F.Background);
      F.HasBackground = !None;
      break;
    }
    case TRtfWord::f:
      S.Font = int(Param);
      break;
    case TRtfWord::fs:
      F.Size = Param <= 0 ? 24 : Integer(std::min<Int64>(Param, MaxFontSize));
      break;
    case TRtfWord::super: F.VerticalPosition = TRichVerticalPosition::Superscript; break;
    case TRtfWord::sub: F.VerticalPosition = TRichVerticalPosition::Subscript; break;
    case TRtfWord::nosupersub: F.VerticalPosition = TRichVerticalPosition::Normal; break;
    case TRtfWord::up:
      F.Offset = Integer(std::clamp<Int64>(HasParam ? Param : 6, -MaxFontSize, MaxFontSize));
      break;
    case TRtfWord::dn:
      F.Offset = -Integer(std::clamp<Int64>(HasParam ? Param : 6, -MaxFontSize, MaxFontSize));
      break;
    case TRtfWord::cs:
      if (S.Dest == TDest::Normal) {
        auto It = FStyles.find(int(Param));
        if (It != FStyles.end()) {
          S.Cf = It->second.Cf;
          S.Font = It->second.Font;
        }
      }
      break;
    default:
      break;
  }
}

void TRtfParser::ApplyStyle(int Number) {
  auto It = FStyles.find(Number);
  if (It == FStyles.end()) return;
  TState& S = St();
  S.Pf = It->second.Pf;
  S.Cf = It->second.Cf;
  S.Font = It->second.Font;
}

void TRtfParser::AddTab(Integer Position, TRichTabKind Kind) {
  TState& S = St();
  std::vector<TRichTabStop>& Tabs = S.Pf.Tabs;
  const TRichTabStop T{ClampLength(Position), Kind, S.TabLeader};
  S.TabKind = TRichTabKind::Left;
  S.TabLeader = TRichTabLeader::None;
  auto It = std::lower_bound(Tabs.begin(), Tabs.end(), T.Position,
                             [](const TRichTabStop& A, Integer P) { return A.Position < P; });
  if (It != Tabs.end() && It->Position == T.Position) {
    *It = T;
  } else if (Tabs.size() < MaxTabs) {
    Tabs.insert(It, T);
  }
}

void TRtfParser::ParaWord(TRtfWord W, bool HasParam, Int64 Param) {
  TState& S = St();
  TRichParaFormat& P = S.Pf;
  const bool On = !HasParam || Param != 0;
  switch (W) {
    case TRtfWord::pard:
      P = TRichParaFormat();
      S.PnLook = TNumberingLook();
      S.ListLs = -1;
      S.ListLevel = 0;
      S.InTable = false;
      S.Itap = 0;
      S.TabKind = TRichTabKind::Left;
      S.TabLeader = TRichTabLeader::None;
      S.Border = TBorderTarget::None;
      break;
    case TRtfWord::s:
      if (S.Dest == TDest::Normal) ApplyStyle(int(Param));
      break;
    // The page's sides, whatever the paragraph's direction (PageSides).
    case TRtfWord::ql:
    case TRtfWord::qc:
    case TRtfWord::qr:
    case TRtfWord::qj:
    case TRtfWord::qd:
      P.Alignment = W == TRtfWord::ql   ? TRichAlignment::Left
                    : W == TRtfWord::qc ? TRichAlignment::Center
                    : W == TRtfWord::qr ? TRichAlignment::Right
                                        : TRichAlignment::Justify;
      P.AlignmentGiven = true;
      break;
    case TRtfWord::li:
    case TRtfWord::lin: P.LeftIndent = ClampLength(Param); break;
    case TRtfWord::ri:
    case TRtfWord::rin: P.RightIndent = ClampLength(Param); break;
    case TRtfWord::fi: P.FirstIndent = ClampLength(Param); break;
    case TRtfWord::sb: P.SpaceBefore = std::max(ClampLength(Param), 0); break;
    case TRtfWord::sa: P.SpaceAfter = std::max(ClampLength(Param), 0); break;
    case TRtfWord::sl: P.LineSpacing = ClampLength(Param); break;
    case TRtfWord::slmult: P.LineSpacingMultiple = On; break;
    case TRtfWord::rtlpar: P.RightToLeft = true; break;
    case TRtfWord::ltrpar: P.RightToLeft = false; break;
    case TRtfWord::keep: P.KeepTogether = On; break;
    case TRtfWord::keepn: P.KeepWithNext = On; break;
    case TRtfWord::pagebb: P.PageBreakBefore = On; break;
    case TRtfWord::intbl:
      S.InTable = On;
      S.Itap = On ? std::max(S.Itap, 1) : 0;
      break;
    case TRtfWord::itap:
      S.Itap = int(std::clamp<Int64>(Param, 0, 1000));
      S.InTable = S.Itap > 0;
      break;
    case TRtfWord::tqr: S.TabKind = TRichTabKind::Right; break;
    case TRtfWord::tqc: S.TabKind = TRichTabKind::Center; break;
    case TRtfWord::tqdec: S.TabKind = TRichTabKind::Decimal; break;
    case TRtfWord::tldot: S.TabLeader = TRichTabLeader::Dots; break;
    case TRtfWord::tlmdot: S.TabLeader = TRichTabLeader::MiddleDots; break;
    case TRtfWord::tlhyph: S.TabLeader = TRichTabLeader::Hyphens; break;
    case TRtfWord::tlul: S.TabLeader = TRichTabLeader::Underline; break;
    case TRtfWord::tlth: S.TabLeader = TRichTabLeader::Thick; break;
    case TRtfWord::tleq: S.TabLeader = TRichTabLeader::Equals; break;
    case TRtfWord::tx: AddTab(Integer(ClampLength(Param)), S.TabKind); break;
    case TRtfWord::tb: AddTab(Integer(ClampLength(Param)), TRichTabKind::Bar); break;
    case TRtfWord::cbpat: {
      if (Param >= 0 && size_t(Param) < FColors.size() && !FColors[size_t(Param)].Auto) {
        P.HasShading = true;
        P.Shading = FColors[size_t(Param)].Color;
      } else {
        P.HasShading = false;
      }
      break;
    }
    case TRtfWord::pnlvlblt: P.Numbering = TRichNumbering::Bullet; break;
    case TRtfWord::ls: S.ListLs = int(std::clamp<Int64>(Param, -1, 0x7FFFFFFF)); break;
    case TRtfWord::ilvl: S.ListLevel = int(std::clamp<Int64>(Param, 0, 8)); break;
    case TRtfWord::pnlvlbody:
      if (P.Numbering == TRichNumbering::None) P.Numbering = TRichNumbering::Arabic;
      break;
    case TRtfWord::pndec: P.Numbering = TRichNumbering::Arabic; break;
    case TRtfWord::pnlcltr: P.Numbering = TRichNumbering::LowerLetter; break;
    case TRtfWord::pnucltr: P.Numbering = TRichNumbering::UpperLetter; break;
    case TRtfWord::pnlcrm: P.Numbering = TRichNumbering::LowerRoman; break;
    case TRtfWord::pnucrm: P.Numbering = TRichNumbering::UpperRoman; break;
    case TRtfWord::pnstart: P.NumberingStart = Integer(std::clamp<Int64>(Param, 0, 32767)); break;
    case TRtfWord::pnindent: P.NumberingIndent = ClampLength(Param); break;
    case TRtfWord::pnf:
      S.PnLook.Font = int(std::clamp<Int64>(Param, 0, 0x7FFFFFFF));
      // The mark's texts (\pntxtb …) are in its font's code page.
      if (S.Dest == TDest::Numbering) S.Font = S.PnLook.Font;
      break;
    case TRtfWord::pnfs:
      S.PnLook.Size = Param <= 0 ? 0 : Integer(std::min<Int64>(Param, MaxFontSize));
      break;
    case TRtfWord::pnb: S.PnLook.Bold = On; break;
    case TRtfWord::pni: S.PnLook.Italic = On; break;
    case TRtfWord::pncf: S.PnLook.Color = int(std::clamp<Int64>(Param, -1, 0x7FFFFFFF)); break;
    default:
      break;
  }
}

void TRtfParser::TableWord(TRtfWord W, Int64 Param) {
  switch (W) {
    case TRtfWord::trowd:
      FRowDef = TRichTableRow();
      FCellDef = TRichTableCell();
      break;
    case TRtfWord::trleft: FRowDef.Left = ClampLength(Param); break;
    case TRtfWord::trgaph: FRowDef.Gap = ClampLength(Param); break;
    case TRtfWord::trrh: FRowDef.Height = ClampLength(Param); break;
    case TRtfWord::trql: FRowDef.Alignment = TRichAlignment::Left; break;
    case TRtfWord::trqc: FRowDef.Alignment = TRichAlignment::Center; break;
    case TRtfWord::trqr: FRowDef.Alignment = TRichAlignment::Right; break;
    case TRtfWord::rtlrow: FRowDef.RightToLeft = true; break;
    case TRtfWord::ltrrow: FRowDef.RightToLeft = false; break;
    case TRtfWord::cellx:
      FCellDef.Right = ClampLength(Param);
      if (FRowDef.Cells.size() < MaxCells) FRowDef.Cells.push_back(FCellDef);
      FCellDef = TRichTableCell();
      break;
    case TRtfWord::clmrg: FCellDef.MergedWithPrevious = true; break;
    case TRtfWord::cltxlrtb:
    case TRtfWord::cltxlrtbv: FCellDef.TextFlow = TRichTextFlow::Horizontal; break;
    case TRtfWord::cltxbtlr: FCellDef.TextFlow = TRichTextFlow::BottomToTop; break;
    case TRtfWord::cltxtbrl:
    case TRtfWord::cltxtbrlv: FCellDef.TextFlow = TRichTextFlow::TopToBottom; break;
    case TRtfWord::clcbpat:
      if (Param >= 0 && size_t(Param) < FColors.size() && !FColors[size_t(Param)].Auto) {
        FCellDef.HasShading = true;
        FCellDef.Shading = FColors[size_t(Param)].Color;
      }
      break;
    default:
      break;
  }
}

std::vector<TRichBorder*> TRtfParser::BorderTargets() {
  TRichBorders& P = St().Pf.Borders;
  TRichBorders& C = FCellDef.Borders;
  TRichBorders& R = FRowDef.Borders;
  switch (St().Border) {
    case TBorderTarget::ParaLeft: return {&P.Left};
    case TBorderTarget::ParaTop: return {&P.Top};
    case TBorderTarget::ParaRight: return {&P.Right};
    case TBorderTarget::ParaBottom: return {&P.Bottom};
    case TBorderTarget::ParaBox: return {&P.Left, &P.Top, &P.Right, &P.Bottom};
    case TBorderTarget::CellLeft: return {&C.Left};
    case TBorderTarget::CellTop: return {&C.Top};
    case TBorderTarget::CellRight: return {&C.Right};
    case TBorderTarget::CellBottom: return {&C.Bottom};
    case TBorderTarget::RowLeft: return {&R.Left};
    case TBorderTarget::RowTop: return {&R.Top};
    case TBorderTarget::RowRight: return {&R.Right};
    case TBorderTarget::RowBottom: return {&R.Bottom};
    case TBorderTarget::RowInsideH: return {&FRowDef.InsideHorizontal};
    case TBorderTarget::RowInsideV: return {&FRowDef.InsideVertical};
    default: return {};
  }
}

void TRtfParser::ApplyBorder() {
  const TState& S = St();
  for (TRichBorder* B : BorderTargets())
    B->Width = S.BorderStyled ? (S.BorderWidth > 0 ? S.BorderWidth : 15) : 0;
}

void TRtfParser::BorderWord(TRtfWord W, bool HasParam, Int64 Param) {
  TState& S = St();
  auto Target = [&](TBorderTarget T) {
    S.Border = T;
    S.BorderStyled = false;
    S.BorderWidth = 0;
  };
  switch (W) {
    case TRtfWord::brdrl: Target(TBorderTarget::ParaLeft); break;
    case TRtfWord::brdrt: Target(TBorderTarget::ParaTop); break;
    case TRtfWord::brdrr: Target(TBorderTarget::ParaRight); break;
    case TRtfWord::brdrb: Target(TBorderTarget::ParaBottom); break;
    case TRtfWord::box: Target(TBorderTarget::ParaBox); break;
    case TRtfWord::clbrdrl: Target(TBorderTarget::CellLeft); break;
    case TRtfWord::clbrdrt: Target(TBorderTarget::CellTop); break;
    case TRtfWord::clbrdrr: Target(TBorderTarget::CellRight); break;
    case TRtfWord::clbrdrb: Target(TBorderTarget::CellBottom); break;
    case TRtfWord::trbrdrl: Target(TBorderTarget::RowLeft); break;
    case TRtfWord::trbrdrt: Target(TBorderTarget::RowTop); break;
    case TRtfWord::trbrdrr: Target(TBorderTarget::RowRight); break;
    case TRtfWord::trbrdrb: Target(TBorderTarget::RowBottom); break;
    case TRtfWord::trbrdrh: Target(TBorderTarget::RowInsideH); break;
    case TRtfWord::trbrdrv: Target(TBorderTarget::RowInsideV); break;
    case TRtfWord::brdrstyle:
      S.BorderStyled = true;
      ApplyBorder();
      break;
    case TRtfWord::brdrnone:
      S.BorderStyled = false;
      ApplyBorder();
      break;
    case TRtfWord::brdrw:
      S.BorderWidth = HasParam ? Integer(std::clamp<Int64>(Param, 0, 1440)) : 0;
      ApplyBorder();
      break;
    case TRtfWord::brdrcf:
      for (TRichBorder* B : BorderTargets()) {
        if (Param >= 0 && size_t(Param) < FColors.size() && !FColors[size_t(Param)].Auto) {
          B->AutoColor = false;
          B->Color = FColors[size_t(Param)].Color;
        } else {
          B->AutoColor = true;
        }
      }
      break;
    default:
      break;
  }
}

// ---- structure ------------------------------------------------------------

Integer TRtfParser::EnsureRow() {
  if (FRow < 0) {
    FRow = FDoc.AddRow(FRowDef);
    FCellIndex = 0;
    FCellsUsed = 0;
  }
  return FRow;
}

namespace {

// Makes up boundaries for cells that text names beyond the row's \cellx.
void AddMissingCells(TRichTableRow& R, Integer Used) {
  const size_t Needed = size_t(std::max<Integer>(Used, 1));
  while (R.Cells.size() < Needed) {
    TRichTableCell C;
    const Integer Prev = R.Cells.empty() ? R.Left : R.Cells.back().Right;
    const Integer Width = R.Cells.size() >= 2
                              ? R.Cells.back().Right - R.Cells[R.Cells.size() - 2].Right
                              : 1440;
    // Not clamped to a length: a thousand made-up cells reach past it, and
    // layout wraps a row of too many cells to stand side by side into bands.
    C.Right = Integer(std::min<Int64>(Int64(Prev) + std::max<Integer>(Width, 1), Int64(1) << 30));
    R.Cells.push_back(C);
  }
}

}  // namespace

// Gives the open row the definition in effect now (writers repeat it
// before \row) and enough cells for the cells its paragraphs name.
void TRtfParser::CloseRow() {
  CloseNestedRows(0);
  if (FRow < 0) return;
  TRichTableRow& R = FDoc.MutableRow(FRow);
  R = FRowDef;
  AddMissingCells(R, FCellsUsed);
  FRow = -1;
  FCellIndex = 0;
}

// The level of the nested row that text at the current \itap goes into, as
// an index in FNestRows (\nestcell without \itap: the second level's). A
// writer may skip levels: text deeper than one below the deepest open row
// goes one below it, so that no row stands empty.
size_t TRtfParser::NestLevel() const {
  const size_t Wanted = size_t(std::max(FStack.back().Itap, 2) - 2);
  return std::min({Wanted, FNestRows.size(), MaxTableDepth - 2});
}

// The open nested row at Level, the rows below it closed; at one level
// below the deepest open row, a new row in its parent's current cell.
TRtfParser::TNestedRow& TRtfParser::NestedRowAt(size_t Level) {
  CloseNestedRows(Level + 1);
  if (Level < FNestRows.size()) return FNestRows[Level];
  TRichTableRow Row;
  Integer& ParentCellsUsed = Level == 0 ? FCellsUsed : FNestRows[Level - 1].CellsUsed;
  Row.ParentRow = Level == 0 ? EnsureRow() : FNestRows[Level - 1].Row;
  Row.ParentCell = Level == 0 ? FCellIndex : FNestRows[Level - 1].CellIndex;
  ParentCellsUsed = std::max(ParentCellsUsed, Row.ParentCell + 1);
  FNestRows.push_back({FDoc.AddRow(std::move(Row)), 0, 0});
  return FNestRows.back();
}

// Closes the open nested rows from level From down, deepest first, each
// with enough cells for those its paragraphs name (made up where no
// definition gave them).
void TRtfParser::CloseNestedRows(size_t From) {
  while (FNestRows.size() > From) {
    AddMissingCells(FDoc.MutableRow(FNestRows.back().Row), FNestRows.back().CellsUsed);
    FNestRows.pop_back();
  }
}

// \nestrow: text left after the last \nestcell is one more nested cell, so
// nothing is lost; then the row of its level is closed with its definition
// (none: the cells its paragraphs name, made up), and rows left open below.
void TRtfParser::NestedRowEnd(const TRichTableRow* Def) {
  if (!FDoc.OpenParagraphEmpty()) EndParagraph(TRichParagraphEnd::Cell, /*NestedCell=*/true);
  if (FNestRows.empty()) return;
  const size_t Level = std::min(NestLevel(), FNestRows.size() - 1);
  CloseNestedRows(Level + 1);
  if (Def) {
    TRichTableRow& R = FDoc.MutableRow(FNestRows.back().Row);
    TRichTableRow Defined = *Def;
    Defined.ParentRow = R.ParentRow;
    Defined.ParentCell = R.ParentCell;
    R = std::move(Defined);
  }
  CloseNestedRows(Level);
}

// The look of a numbered paragraph's mark: its first character's, with
// what the \pn group set. A bullet without a font of its own is the
// control's bullet, in Symbol, as the control itself writes it
// (\pnf Symbol, \pntxtb \'B7): text bytes given for it are symbol codes.
void TRtfParser::ApplyNumberingLook(TRichParaFormat& Pf, const TRichCharFormat& Mark, const TNumberingLook& L) {
  const bool SymbolBullet = Pf.Numbering == TRichNumbering::Bullet && L.Font < 0;
  if (Pf.Numbering == TRichNumbering::None || (!L.Given() && !SymbolBullet)) return;
  const TRichParagraph& Open = FDoc.Paragraphs().back();
  TRichCharFormat F = Open.Runs.empty() || FDoc.OpenParagraphEmpty() ? Mark : FDoc.CharFormat(Open.Runs.front().Format);
  if (SymbolBullet) {
    F.Face = u"Symbol";
    F.Charset = SYMBOL_CHARSET;
    F.PitchAndFamily = 0;
  } else if (const TFontRef Ref = Font(L.Font)) {
    F.Face = Ref.Name;
    F.Charset = Ref.Charset();
    F.PitchAndFamily = Ref.Info.PitchAndFamily;
  }
  if (L.Size > 0) F.Size = L.Size;
  if (L.Bold >= 0) F.Bold = L.Bold != 0;
  if (L.Italic >= 0) F.Italic = L.Italic != 0;
  if (L.Color >= 0) {
    F.AutoColor = size_t(L.Color) >= FColors.size() || FColors[size_t(L.Color)].Auto;
    if (!F.AutoColor) F.Color = FColors[size_t(L.Color)].Color;
  }
  // The mark is drawn whatever its text's effects.
  F.Hidden = false;
  F.Underline = TRichUnderline::None;
  if (F.Charset == SYMBOL_CHARSET) {
    for (WideString* T : {&Pf.NumberingTextBefore, &Pf.NumberingTextAfter})
      for (char16_t& C : *T)
        if (C >= 0x20 && C <= 0xFF) C = char16_t(0xF000 + C);
  }
  Pf.NumberingFormat = FDoc.InternFormat(F);
}

// The open paragraph's format as it ends: with its \pn numbering's look,
// or, a list paragraph whose "\listtext" group did not show its label,
// with the label its list level gives it. Every list paragraph counts.
TRichParaFormat TRtfParser::EndingFormat(const TRichCharFormat& Mark) {
  const TState& S = St();
  TRichParaFormat Pf = S.Pf;
  const bool ListTextRead = std::exchange(FListTextRead, false);
  const WideString Label = S.ListLs >= 0 ? FListNumbers.Next(FListFaces, S.ListLs, S.ListLevel) : WideString();
  if (Pf.Numbering == TRichNumbering::None && !ListTextRead && !Label.empty())
    ApplyListLabel(Pf, Mark, Label, FListFaces.LevelFont(S.ListLs, S.ListLevel));
  else
    ApplyNumberingLook(Pf, Mark, S.PnLook);
  return Pf;
}

// A list level's label as its paragraph's mark, in the level's face (Face;
// -1 none). In a face the font table lacks, Word's bullet codes are the
// bullets Word shows.
void TRtfParser::ApplyListLabel(TRichParaFormat& Pf, const TRichCharFormat& Mark, WideString Label, int Face) {
  TNumberingLook Look;
  if (Face >= 0 && Font(Face)) {
    Look.Font = Face;
  } else if (Face >= 0) {
    TRtfRunFace Missing;
    Missing.ListFaceMissing = true;
    for (char16_t& C : Label) {
      const TRtfUnicodeChar U = RtfUnicodeCharacter(C, Missing);
      if (U.Kind == TRtfUnicodeChar::DocumentText) C = U.Char;
      else if (U.Kind == TRtfUnicodeChar::SymbolCode)
        if (const char32_t Symbol = SymbolFaceCharacter(TSymbolFace::Symbol, U.Char)) C = char16_t(Symbol);
    }
  }
  Pf.Numbering = TRichNumbering::Label;
  Pf.NumberingTextBefore = std::move(Label);
  Pf.NumberingTextAfter.clear();
  ApplyNumberingLook(Pf, Mark, Look);
}

void TRtfParser::EndParagraph(TRichParagraphEnd End, bool NestedCell) {
  FlushText();
  const TState& S = St();
  const TRichCharFormat Mark = EffectiveFormat();
  if (S.Pf.Numbering != TRichNumbering::None || S.ListLs >= 0) {
    EndParagraphWith(End, EndingFormat(Mark), Mark, NestedCell);
  } else {
    FListTextRead = false;
    EndParagraphWith(End, S.Pf, Mark, NestedCell);
  }
}

// The first paragraph of a new section starts its page.
void TRtfParser::StartSection(TRichParaFormat& Pf) {
  if (!FSectionPending) return;
  FSectionPending = false;
  if (FSectionNewPage) Pf.PageBreakBefore = true;
}

void TRtfParser::EndParagraphWith(TRichParagraphEnd End, const TRichParaFormat& PfIn, const TRichCharFormat& Mark,
                                  bool NestedCell) {
  TRichParaFormat Pf = PfIn;
  StartSection(Pf);
  const TState& S = St();
  PageSides(Pf);
  if (NestedCell || (S.InTable && S.Itap >= 2)) {
    // A paragraph of a nested table: in the outer row's current cell.
    const Integer Row = EnsureRow();
    const Integer Cell = FCellIndex;
    TNestedRow& Nest = NestedRowAt(NestLevel());
    const Integer NestCell = Nest.CellIndex;
    FDoc.EndParagraph(Pf, Mark, End, Row, Cell, Nest.Row, NestCell);
    FCellsUsed = std::max(FCellsUsed, Cell + 1);
    Nest.CellsUsed = std::max(Nest.CellsUsed, NestCell + 1);
    if (End == TRichParagraphEnd::Cell && Nest.CellIndex < Integer(MaxCells) * 4) ++Nest.CellIndex;
    return;
  }
  if (End == TRichParagraphEnd::Cell || S.InTable) {
    // Back at the outer level: nested rows left open end here.
    CloseNestedRows(0);
    const Integer Row = EnsureRow();
    const Integer Cell = FCellIndex;
    FDoc.EndParagraph(Pf, Mark, End, Row, Cell);
    FCellsUsed = std::max(FCellsUsed, Cell + 1);
    if (End == TRichParagraphEnd::Cell && FCellIndex < Integer(MaxCells) * 4) ++FCellIndex;
    return;
  }
  CloseRow();
  FDoc.EndParagraph(Pf, Mark);
}

}  // namespace

bool IsRtf(std::string_view Bytes) { return Bytes.substr(0, 5) == "{\\rtf"; }

TRichDocument RtfRead(std::string_view Rtf, const TRtfConsumed& Consumed) {
  if (!IsRtf(Rtf)) return PlainTextRead(Rtf, {}, 0 /* CP_ACP */, Consumed);
  TRtfParser Parser(Rtf, Consumed);
  return Parser.Run();
}

namespace {

// Plain text's paragraphs, fed a piece at a time: each piece is added to the
// paragraph that is open and ends one at each line end it holds.
class TPlainTextParagraphs {
public:
  explicit TPlainTextParagraphs(const TRichCharFormat& Format) : FFormat(Format) {}
  // A piece ending in the middle of a CR LF pair takes the LF of the next
  // piece as part of that line end.
  void Add(std::u16string_view Text) {
    size_t Start = 0;
    if (FAfterCr && !Text.empty() && Text[0] == u'\n') Start = 1;
    FAfterCr = false;
    for (size_t I = Start; I < Text.size(); ++I) {
      const char16_t C = Text[I];
      if (C != u'\r' && C != u'\n') continue;
      FDoc.AppendText(Text.substr(Start, I - Start), FFormat);
      FDoc.EndParagraph(FParaFormat, FFormat);
      if (C == u'\r') {
        if (I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
        else if (I + 1 == Text.size()) FAfterCr = true;
      }
      Start = I + 1;
    }
    if (Start < Text.size()) FDoc.AppendText(Text.substr(Start), FFormat);
  }
  TRichDocument Finish() {
    // Even an empty text carries its format.
    FDoc.AppendText(std::u16string_view(), FFormat);
    FDoc.Finish(FParaFormat, FFormat);
    return std::move(FDoc);
  }

private:
  const TRichCharFormat& FFormat;
  const TRichParaFormat FParaFormat;
  TRichDocument FDoc;
  bool FAfterCr = false;
};

// About this many bytes are converted at a time.
constexpr size_t PlainTextPiece = 64 * 1024;

// The bytes converted from CodePage, a run of lines at a time: a long file
// never stands in memory a second time as wide characters. A piece ends
// just after an LF, which no ANSI code page uses inside a character, so each
// piece converts as it would within the whole text. Consumed is told the end
// of each piece once it is in the document.
TRichDocument ReadPlainTextPieces(std::string_view Bytes, const TRichCharFormat& Format, UINT CodePage,
                                  const TRtfConsumed& Consumed) {
  TPlainTextParagraphs Paragraphs(Format);
  size_t Start = 0;
  while (Start < Bytes.size()) {
    size_t End = Bytes.size();
    if (End - Start > PlainTextPiece) {
      const size_t Lf = Bytes.find('\n', Start + PlainTextPiece - 1);
      if (Lf != std::string_view::npos) End = Lf + 1;
    }
    Paragraphs.Add(std::u16string_view(AnsiToWide(Bytes.substr(Start, End - Start), CodePage)));
    Start = End;
    if (Consumed) Consumed(Start);
  }
  return Paragraphs.Finish();
}

}  // namespace

TRichDocument PlainTextRead(std::u16string_view Text, const TRichCharFormat& Format) {
  TPlainTextParagraphs Paragraphs(Format);
  Paragraphs.Add(Text);
  return Paragraphs.Finish();
}

TRichDocument PlainTextRead(std::string_view Bytes, const TRichCharFormat& Format, UINT CodePage,
                            const TRtfConsumed& Consumed) {
  // A code page this system cannot convert reads as Windows Latin 1; the
  // conversion refuses such a page before it looks at any byte.
  try {
    AnsiToWide(std::string_view(), CodePage);
  } catch (const Exception&) {
    CodePage = 1252;
  }
  return ReadPlainTextPieces(Bytes, Format, CodePage, Consumed);
}

TRichDocument LoadRichText(std::string_view Bytes, bool PlainText, const TRichCharFormat& Format,
                           const TRtfConsumed& Consumed) {
  if (!PlainText && IsRtf(Bytes)) return RtfRead(Bytes, Consumed);
  return PlainTextRead(Bytes, Format, 0 /* CP_ACP */, Consumed);
}
