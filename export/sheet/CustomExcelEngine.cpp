/*
 * Writes pages of text as a BIFF5 Excel workbook. Text items become cell records in FCells,
 * WriteWorksheet wraps those into a complete sheet in FSheetData, and FinishDocument puts the
 * workbook globals in front and stores both in a compound file. Labels are first kept as UTF-16 in
 * provisional records, because the workbook has one code page and it is chosen only after all text
 * has been seen. EncodePendingText then rewrites them and corrects the sheet ends. The globals
 * must come after that, as they name the code page and the sheet positions.
 */
#include "export/sheet/CustomExcelEngine.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "export/engine/EngineBasics.h"
#include "export/sheet/ExcelOleStream.h"
#include "export/sheet/SheetText.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Format.h"

namespace {
// BIFF record numbers. The trailing underscore of EOF_ avoids the standard EOF macro.
constexpr Word BOF = 0x0809, EOF_ = 0x000A, NUMBER = 0x0203, LABEL = 0x0204, FONT = 0x0031, XF = 0x00E0;

// Strips control characters as well as spaces, since anything up to U+0020 counts as blank.
WideString TrimW(const WideString& S) {
  std::size_t B = 0, E = S.size();
  while (B < E && S[B] <= u' ') ++B;
  while (E > B && S[E - 1] <= u' ') --E;
  return S.substr(B, E - B);
}

// Serves records spelled out byte by byte, header included: number and length come first, low byte
// leading, so 0x3E, 0x02, 0x0A, 0x00 opens record 0x023E with 10 bytes.
void WriteBytes(TStream* S, std::initializer_list<Byte> Bytes) {
  for (Byte B : Bytes) S->WriteU8(B);
}

// Ignores case, because Excel treats sheet names that differ only in case as the same.
bool SameTextA(const AnsiString& A, const AnsiString& B) { return UpperCase(A) == UpperCase(B); }
}  // namespace

TgtCustomExcelEngine::TgtCustomExcelEngine(TComponent* AOwner)
    : TgtCustomSpreadSheetEngine(AOwner), FCellBorder(std::make_unique<TgtCellBorder>()) {
  RecreatePreferences();
  SetFileExtension("xls");
  SetFileDescription("Microsoft Excel Workbook");
  SetItemsToRender((1 << irText) | (1 << irImage));
  GetImageSettings()->SetOutputImageFormat(ifMetafile);
}

TgtCustomExcelEngine::~TgtCustomExcelEngine() = default;

std::unique_ptr<TgtPreferences> TgtCustomExcelEngine::GetPreferencesClass() {
  return std::make_unique<TgtExcelPreferences>();
}

Byte TgtCustomExcelEngine::ExcelFillPattern(TBrushStyle Style) {
  switch (Style) {
    case bsSolid: return 1;
    case bsClear: return 0;
    case bsHorizontal: return 11;
    case bsVertical: return 12;
    case bsFDiagonal: return 7;
    case bsBDiagonal: return 8;
    case bsCross: return 15;
    case bsDiagCross: return 9;
    default: return 0;
  }
}

// The result counts from 0 within the workbook's palette. Records add 8 to it, since Excel's first
// eight colour indexes are fixed.
Integer TgtCustomExcelEngine::GetPaletteIndex(TColor Color) { return PaletteIndexWithin(Color, gtExcelPaletteSize); }

std::vector<AnsiString> TgtCustomExcelEngine::SheetNames() const {
  std::vector<AnsiString> Out;
  for (auto& S : FSheets) Out.push_back(S.Name);
  return Out;
}

// ---- document ------------------------------------------------------------------------------

void TgtCustomExcelEngine::StartDocument() {
  TgtCustomSpreadSheetEngine::StartDocument();
  FOutput = OpenDocumentOutput(GetFileName() + "." + OutputExtension());
  FSheetData = std::make_unique<TScratchStream>();
  FCells = std::make_unique<TScratchStream>();
  FSheets.clear();
  FSheetCount = 0;
  FSheetHasCells = false;
  FCodePages.Clear();
  // Provisional value; EncodePendingText replaces it before any font or CODEPAGE record is
  // written.
  FCodePage = GetACP();
  CreateSheetLists();
}

void TgtCustomExcelEngine::EndPage() {
  TgtCustomSpreadSheetEngine::EndPage();
  const Integer Per = GetPreferences()->GetPagesPerWorksheet();
  // With 3 pages per worksheet a sheet is closed after pages 3, 6 and so on. With 0 all pages go
  // to one sheet, closed in FinishDocument, unless the rows overflow it.
  if (Per > 0 && GetPageNo() % Per == 0) WriteWorksheet(++FSheetCount);
}

void TgtCustomExcelEngine::FinishDocument() {
  // With 3 pages per sheet, 7 pages leave a remainder of 1 and need a third sheet here, while 6
  // leave nothing to close. Testing for 0 first also avoids a division by zero.
  const Integer Per = GetPreferences()->GetPagesPerWorksheet();
  // A workbook needs one sheet even when no page was rendered.
  if (Per == 0 || GetPageCount() % Per != 0 || FSheetCount == 0) WriteWorksheet(++FSheetCount);
  // Has to precede the globals: it settles the code page and moves the sheet ends from which the
  // sheet offsets are computed.
  EncodePendingText();
  TMemoryStream Globals;
  WriteWorkbookGlobals(&Globals);
  TgtExcelOLEStream Ole;
  Ole.SetWorkbook(&Globals, FSheetData.get());
  Ole.WriteCompoundFile(FOutput);
  CloseDocumentOutput();
  FOutput = nullptr;
  FCells.reset();
  FSheetData.reset();
  FreeSheetLists();
  TgtCustomSpreadSheetEngine::FinishDocument();
}

// ---- cells ------------------------------------------------------------------------------------

void TgtCustomExcelEngine::EncodeTextItem(TgtTextItem* Item) {
  TgtCustomSpreadSheetEngine::EncodeTextItem(Item);
  auto* Fm = dynamic_cast<TgtFmTextItem*>(Item);
  // An item without a row and column has no place in the grid and is skipped here, as is one
  // arriving while no document is open.
  if (!Fm || !FCells) return;
  WideString Replaced;
  ReplaceVariables(Item->Lines.Get(0), true, Replaced);
  WideString Wide = TrimW(Replaced);
  if (Wide.empty()) return;
  {
    WideString Digits;
    for (char16_t C : Wide)
      if (C != u',' && C != u'-' && C != u'.') Digits += C;
    const bool AllDigits = !Digits.empty() &&
                           std::all_of(Digits.begin(), Digits.end(), [](char16_t C) { return C >= u'0' && C <= u'9'; });
    // Moves a trailing minus to the front, so 1,250- becomes -1,250. AllDigits is false for a lone
    // minus, which therefore stays as it is.
    if (AllDigits && Wide.back() == u'-') {
      Wide.pop_back();
      Wide.insert(0, 1, u'-');
    }
  }
  // Numbers and formats are told apart in the system's code page; a label's
  // text keeps its characters until the workbook's code page is known.
  const AnsiString Text = WideToAnsi(Wide);
  bool WordWrap = GetPreferences()->GetWordWrap();
  Byte Kind, Alignment;
  if (auto* Sheet = dynamic_cast<TgtSheetTextItem*>(Item)) {
    Kind = Sheet->FormatKind;
    Alignment = Sheet->HorzAlignment;
    WordWrap = Sheet->WordWrap;
  } else {
    Kind = DetectCellFormat(Text);
    // Alignment 4 is turned into Excel's general alignment by WriteCellXF, so numbers go right and
    // text left.
    Alignment = 4;
  }
  static const Word FormatOfKind[7] = {0, 1, 2, 5, 19, 15, 22};
  // The table holds numbers of Excel's built-in formats; a kind beyond it falls back to 0,
  // General.
  const Word Format = Kind < 7 ? FormatOfKind[Kind] : 0;
  // The globals write four default fonts, numbers 0 to 3, and BIFF has no font 4, so the first
  // font of the list is number 5.
  const Integer FontIndex = AddFont(&Item->Font) + 5;
  // Fifteen style XFs and the background XF come first in the globals, so the cell XFs start at
  // 16. Both offsets must change together with WriteWorkbookGlobals.
  const Integer XFIndex = AddCellAttrib(FontIndex, Alignment, WordWrap, &Item->Brush, Format) + 16;

  Integer Row = Fm->Row + FRowOffset;
  // Rows past the sheet's end continue on a new worksheet; a single page
  // taller than a sheet keeps its last rows on the sheet's last row.
  if (Row >= gtExcelMaxRows && FRowOffset > 0 && FSheetHasCells) {
    // Saved first because WriteWorksheet resets FRowOffset. With an offset of 16380 and an item on
    // row 10 of its page, Row was 16390 and becomes 10 on the new sheet.
    const Integer Shift = FRowOffset;
    WriteWorksheet(++FSheetCount);
    FRowOffset = 0;
    Row -= Shift;
  }
  Row = std::clamp<Integer>(Row, 0, gtExcelMaxRows - 1);
  const Integer Column = std::clamp<Integer>(Fm->Column, 0, gtExcelMaxColumns - 1);

  if (Kind >= fkInteger && Kind <= fkCurrency) {
    AnsiString N = Text;
    // Accounting style: (123.45) becomes -123.45, the closing bracket dropped and the opening one
    // overwritten.
    if (N.size() >= 2 && N.front() == '(' && N.back() == ')') {
      N.pop_back();
      N[0] = '-';
    }
    double Value;
    // A text that only looked numeric stays a label rather than ending the export.
    if (TryStrToFloat(CleanNumberText(N), Value)) {
      // The 14 bytes are three words and an eight-byte double. A number holds no text, so it can
      // be written in final form at once.
      WriteRecord(NUMBER, 14, FCells.get());
      FCells->WriteU16(Word(Row));
      FCells->WriteU16(Word(Column));
      FCells->WriteU16(Word(XFIndex));
      FCells->WriteDouble(Value);
      FSheetHasCells = true;
      return;
    }
  }
  // Only text that really becomes a label is noted, so numbers have no say in the choice of code
  // page.
  NoteText(Wide, &Item->Font);
  WritePendingText(PendingLabel, {Word(Row), Word(Column), Word(XFIndex)}, {}, Wide);
  FSheetHasCells = true;
}

// ---- text in the workbook's code page ------------------------------------------------------------

void TgtCustomExcelEngine::NoteText(const WideString& Text, TFont* Font) {
  FCodePages.AddText(Text);
  if (Font) FCodePages.AddCharset(Byte(Font->GetCharset()));
}

// Stores text until the code page is known: a word count, the head words, a four-byte field count,
// the fields, then UTF-16 units up to the end of the record. EncodePendingText reads exactly this
// layout, so both must change together.
void TgtCustomExcelEngine::WritePendingText(Word Kind, std::initializer_list<Word> Head,
                                            const std::vector<Byte>& Fields, const WideString& Text) {
  // A label with three head words and 5 characters takes 2 + 6 + 4 + 0 + 10 = 22 bytes. As the
  // length is a 16-bit field, such a label can keep at most (65535 - 12) / 2 = 32761 units.
  const std::size_t Length = 2 + Head.size() * 2 + 4 + Fields.size() + Text.size() * 2;
  // A text too long for one record is cut to what fits; no cell or box
  // holds that much anyway.
  const std::size_t Units = Length > 0xFFFF ? (0xFFFF - (Length - Text.size() * 2)) / 2 : Text.size();
  TStream* S = FCells.get();
  WriteRecord(Kind, Word(Length - (Text.size() - Units) * 2), S);
  S->WriteU16(Word(Head.size()));
  for (Word W : Head) S->WriteU16(W);
  S->WriteU32(DWORD(Fields.size()));
  if (!Fields.empty()) S->WriteBuffer(Fields.data(), Integer(Fields.size()));
  for (std::size_t I = 0; I < Units; ++I) S->WriteU16(Text[I]);
}

void TgtCustomExcelEngine::WriteTextRecord(TStream* S, Word Kind, const std::vector<Word>& Head,
                                           const std::vector<Byte>&, const AnsiString& Text) {
  // Other provisional kinds write nothing here.
  if (Kind != PendingLabel) return;
  // The 8 bytes are the row, column and XF words of the head plus the length word, so Head must
  // hold exactly three words.
  WriteRecord(LABEL, Word(Text.size() + 8), S);
  for (Word W : Head) S->WriteU16(W);
  S->WriteU16(Word(Text.size()));
  S->WriteBuffer(Text.data(), Integer(Text.size()));
}

// A BIFF5 label's length is one byte's worth.
std::size_t TgtCustomExcelEngine::TextByteLimit(Word) const { return 255; }

// Copies the finished sheets into a new stream, turning provisional records into final ones and
// passing the others through unchanged.
void TgtCustomExcelEngine::EncodePendingText() {
  FCodePage = FCodePages.Choose();
  auto Out = std::make_unique<TScratchStream>();
  TStream* In = FSheetData.get();
  In->SetPosition(0);
  const Int64 Size = In->GetSize();
  // The next sheet whose end still refers to the old stream. FSheets is in stream order, so one
  // forward pass is enough. A 5-character label shrinks from 26 bytes with its header to 17 in a
  // single-byte code page, which moves later ends back by 9.
  std::size_t Sheet = 0;
  std::vector<Byte> Body;
  while (In->GetPosition() + 4 <= Size) {
    const Word Id = In->ReadU16(), Length = In->ReadU16();
    Body.resize(Length);
    if (Length) In->ReadBuffer(Body.data(), Length);
    if (Id == PendingLabel || Id == PendingTextObject) {
      std::size_t At = 0;
      auto Take16 = [&] {
        const Word W = Word(Body[At] | (Body[At + 1] << 8));
        At += 2;
        return W;
      };
      std::vector<Word> Head(Take16());
      for (Word& W : Head) W = Take16();
      // The low half is read in a statement of its own, because within one expression the two
      // reads could happen in either order.
      const DWORD FieldsLow = Take16();
      const DWORD FieldCount = FieldsLow | (DWORD(Take16()) << 16);
      const std::vector<Byte> Fields(Body.begin() + std::ptrdiff_t(At), Body.begin() + std::ptrdiff_t(At + FieldCount));
      At += FieldCount;
      WideString Text;
      while (At + 1 < Body.size()) Text += char16_t(Take16());
      WriteTextRecord(Out.get(), Id, Head, Fields,
                      EncodeCountingWithin(Text, FCodePage, TextByteLimit(Id), FUncarriedChars, &FCutChars));
    } else {
      WriteRecord(Id, Length, Out.get());
      if (Length) Out->WriteBuffer(Body.data(), Length);
    }
    // Each worksheet ends where its EOF now ends.
    while (Sheet < FSheets.size() && In->GetPosition() == FSheets[Sheet].EndPosition)
      FSheets[Sheet++].EndPosition = Out->GetSize();
  }
  // Frees the stream In points to, so nothing may read from it after this.
  FSheetData = std::move(Out);
}

// ---- worksheets -------------------------------------------------------------------------------

AnsiString TgtCustomExcelEngine::ValidSheetName(AnsiString Name, Integer SheetNo) const {
  // Used when the wanted name is empty or taken: a second sheet asked to be called Sales becomes
  // Sheet2, or Sheet2 (2) if an earlier sheet already has that name.
  const AnsiString Fallback = "Sheet" + IntToStr(SheetNo);
  AnsiString Clean;
  for (char C : Name)
    if (Byte(C) >= 0x20 && !std::strchr("[]:*?/\\", C)) Clean += C;
  while (!Clean.empty() && (Clean.front() == '\'' || Clean.front() == ' ')) Clean.erase(0, 1);
  while (!Clean.empty() && (Clean.back() == '\'' || Clean.back() == ' ')) Clean.pop_back();
  // Excel accepts at most 31 characters in a sheet name.
  if (Clean.size() > 31) Clean.resize(31);
  auto Taken = [&](const AnsiString& N) {
    return std::any_of(FSheets.begin(), FSheets.end(), [&](const TSheetItem& S) { return SameTextA(S.Name, N); });
  };
  if (Clean.empty() || Taken(Clean)) Clean = Fallback;
  // A handler may have used "SheetN" for an earlier sheet.
  for (Integer K = 2; Taken(Clean); ++K) Clean = Fallback + " (" + IntToStr(K) + ")";
  return Clean;
}

// Closes the current sheet: settings, objects and the collected cells go to FSheetData between BOF
// and EOF, then the per-sheet state starts afresh. Sheet numbers count from 1.
void TgtCustomExcelEngine::WriteWorksheet(Integer SheetNo) {
  TStream* S = FSheetData.get();
  WriteRecord(BOF, 8, S, true, {0x0500, 0x0010, 0x126B, 0x07CC});
  for (const TColumnWidth& C : FColumnWidths) {
    const Word Col = Word(std::clamp<Integer>(C.Column, 0, gtExcelMaxColumns - 1));
    // Widths are stored in 1/256 of a character, so 10.5 becomes 2688. 15 is the background XF,
    // given to the whole column, and the single byte written next completes the 11.
    WriteRecord(0x007D, 11, S, true,
                {Col, Col, Word(std::clamp<Integer>(RoundInt(C.Width * 256), 0, 0xFFFF)), 15, 0});
    S->WriteU8(0);
  }
  WriteRecord(0x0200, 10, S, true, {0, 1, 0, 1, 0});
  if (SheetNo == 1) WriteBytes(S, {0x3E, 0x02, 0x0A, 0x00, 0xB6, 0x02, 0, 0, 0, 0, 0, 0, 0, 0});
  if (GetPreferences()->GetPageMargins()) {
    const TgtPageSettings* P = GetPage();
    const double Ppi = gtScreenPPI();
    // Pixels divided by pixels per inch give the inches that Excel expects.
    const double Margins[4] = {UnitToPixelsX(P->GetLeftMargin()) / Ppi, UnitToPixelsX(P->GetRightMargin()) / Ppi,
                               UnitToPixelsY(P->GetTopMargin()) / Ppi, UnitToPixelsY(P->GetBottomMargin()) / Ppi};
    for (int I = 0; I < 4; ++I) {
      // Records 0x0026 to 0x0029 are the left, right, top and bottom margins, so the array must
      // keep this order.
      WriteRecord(Word(0x0026 + I), 8, S);
      S->WriteDouble(Margins[I]);
    }
  }
  if (GetPreferences()->GetPrintGridLines()) WriteRecord(0x002B, 4, S, true, {1, 0});
  WriteSheetObjects();
  // Writing left the position at the end, and the copy has to start from the first cell.
  FCells->SetPosition(0);
  if (FCells->GetSize() > 0) S->CopyFrom(FCells.get(), FCells->GetSize());
  FCells = std::make_unique<TScratchStream>();
  FSheetHasCells = false;
  WriteRecord(EOF_, 0, S);

  AnsiString Name = "Sheet" + IntToStr(SheetNo);
  if (OnNeedSheetName) OnNeedSheetName(this, Name, SheetNo);
  // The size is taken after the EOF record, so EndPosition is also where the next sheet begins.
  // The name is checked against earlier sheets before this one joins the list.
  FSheets.push_back({ValidSheetName(Name, SheetNo), S->GetSize()});
  FRowOffset = 0;
  FHighestRow = 0;
  OnWorksheetWritten();
}

// ---- workbook globals --------------------------------------------------------------------------

void TgtCustomExcelEngine::WriteFont(TStream* S, TFont* Font) {
  // The length is stored in a single byte.
  const AnsiString Name = Font->GetName().substr(0, 255);
  const TFontStyles St = Font->GetStyle();
  // The 15 bytes are five words, four single bytes and the name's length byte.
  WriteRecord(FONT, Word(Name.size() + 15), S);
  // Font heights are in twentieths of a point, so 10 points give 200; the sign of the size is
  // ignored.
  S->WriteU16(Word(std::clamp<Integer>(std::abs(Font->GetSize()) * 20, 0, 0x7FFF)));
  // Bit 0 repeats the bold weight; readers take boldness from either.
  S->WriteU16(Word((St.Contains(fsBold) ? 1 : 0) | (St.Contains(fsItalic) ? 2 : 0) |
                   (St.Contains(fsStrikeOut) ? 8 : 0)));
  S->WriteU16(Word(GetPaletteIndex(Font->GetColor()) + 8));
  S->WriteU16(St.Contains(fsBold) ? 700 : 400);
  S->WriteU16(0);
  S->WriteU8(St.Contains(fsUnderline) ? 1 : 0);
  S->WriteU8(0);
  // Readers decode a cell's bytes by the character set of its font, not by
  // CODEPAGE: every font names the set of the workbook's code page.
  S->WriteU8(CharsetFromCodePage(FCodePage));
  S->WriteU8(0);
  S->WriteU8(Byte(Name.size()));
  S->WriteBuffer(Name.data(), Integer(Name.size()));
}

void TgtCustomExcelEngine::WriteCellXF(TStream* S, Integer FontIndex, Integer FormatIndex, Byte Alignment,
                                       TBrush* Brush, bool WordWrap) {
  WriteRecord(XF, 16, S);
  S->WriteU16(Word(FontIndex));
  S->WriteU16(Word(FormatIndex));
  S->WriteU16(0x0001);
  // Maps 1 to right, 2 to centre, 4 to general and everything else to left. Wrapping sets bit 3 on
  // top, so right-aligned wrapped text gives 11.
  Byte Align = Alignment == 1 ? 3 : Alignment == 2 ? 2 : Alignment == 4 ? 0 : 1;
  if (WordWrap) Align |= 8;
  S->WriteU8(Align);
  S->WriteU8(0);
  Byte B[8] = {0xC0, 0x20, 0, 0, 0, 0, 0, 0};
  if (Brush) {
    const Integer W = GetPaletteIndex(TColor(0xFFFFFF)), C = GetPaletteIndex(Brush->GetColor());
    B[0] = Byte(((W + 8) * 128 + (C + 8)) & 0xFF);
    B[2] = Byte(ExcelFillPattern(Brush->GetStyle()) & 0x3F);
  }
  if (FCellBorder->GetEnabled()) {
    const DWORD St = DWORD(FCellBorder->GetStyle()) & 7;
    const DWORD C = DWORD(GetPaletteIndex(FCellBorder->GetColor()) + 8) & 0x7F;
    // The bottom line's style is split over two bytes: style 5, binary 101, puts 01 into the top
    // bits of B[2] and 1 into the lowest bit of B[3], below the colour.
    B[2] = Byte(B[2] | ((St & 3) << 6));
    B[3] = Byte(((St >> 2) & 1) | (C << 1));
    // The other three sides share one 32-bit value, with three bits for each style from bit 0 and
    // seven for each colour from bit 9. All sides get the same line.
    const DWORD Lines = St | (St << 3) | (St << 6) | (C << 9) | (C << 16) | (C << 23);
    for (int I = 0; I < 4; ++I) B[4 + I] = Byte(Lines >> (8 * I));
  }
  S->WriteBuffer(B, 8);
}

void TgtCustomExcelEngine::WriteWorkbookGlobals(TStream* S) {
  const Int64 Start = S->GetSize();
  WriteRecord(BOF, 8, S, true, {0x0500, 0x0005, 0x126B, 0x07CC});
  WriteRecord(0x0042, 2, S, true, {Word(FCodePage)});
  WriteBytes(S, {0x3D, 0x00, 0x12, 0x00, 0x00, 0x00, 0x69, 0x00, 0x9F, 0x33, 0x5D,
                 0x1B, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02});
  TFont* Default = GetDefaultFont();
  GetPaletteIndex(Default->GetColor());
  // Fonts 0 to 3, which together with the unused number 4 explain the 5 added in EncodeTextItem.
  for (int I = 0; I < 4; ++I) WriteFont(S, Default);
  for (auto& F : FFonts) WriteFont(S, F.get());
  for (int I = 0; I < 15; ++I) {
    WriteRecord(XF, 16, S);
    WriteBytes(S, {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0, 0, 0, 0, 0, 0, 0});
  }
  {
    TBrush Background;
    Background.SetColor(GetBackgroundColor());
    Background.SetStyle(bsSolid);
    // A background in the window colour gets no brush, so that empty cells stay unfilled.
    const bool Plain = ColorToRGB(GetBackgroundColor()) == ColorToRGB(clWindow);
    WriteCellXF(S, 0, 0, 4, Plain ? nullptr : &Background, GetPreferences()->GetWordWrap());
  }
  // The order of FCellAttribs is the numbering the cell records already use, so it must not change
  // here.
  for (auto& A : FCellAttribs) WriteCellXF(S, A->FontIndex, A->FormatIndex, A->Alignment, &A->Brush, A->WordWrap);
  WriteBytes(S, {0x93, 0x02, 0x04, 0x00, 0x00, 0x80, 0x00, 0xFF});
  // The colours the cells use; indexes past them keep the built-in ones.
  std::vector<TColor> Colors = PaletteColors();
  if (Colors.size() > std::size_t(gtExcelPaletteSize)) Colors.resize(gtExcelPaletteSize);
  // Two bytes for the count and four per colour: 3 colours give 14.
  WriteRecord(0x0092, Word(Colors.size() * 4 + 2), S);
  S->WriteU16(Word(Colors.size()));
  for (TColor C : Colors) {
    const COLORREF Rgb = ColorToRGB(C);
    WriteBytes(S, {Byte(Rgb & 0xFF), Byte((Rgb >> 8) & 0xFF), Byte((Rgb >> 16) & 0xFF), 0});
  }
  // The sheet offsets depend on the size of the very records that hold them, so it is worked out
  // beforehand. Each takes a 4-byte header, 7 fixed bytes and the name; two sheets with 6-letter
  // names give 4 + 17 + 17 = 38. A record added further down must be counted here as well.
  Int64 Directory = 4;   // the EOF
  for (auto& Sheet : FSheets) Directory += 11 + Int64(Sheet.Name.size());
  const Int64 GlobalsSize = S->GetSize() - Start + Directory;
  Int64 PrevEnd = 0;
  for (auto& Sheet : FSheets) {
    WriteRecord(0x0085, Word(Sheet.Name.size() + 7), S);
    // The sheets follow the globals directly, so the first starts at GlobalsSize and each later
    // one where its predecessor ended.
    S->WriteU32(DWORD(GlobalsSize + PrevEnd));
    S->WriteU8(0);
    S->WriteU8(0);
    S->WriteU8(Byte(Sheet.Name.size()));
    S->WriteBuffer(Sheet.Name.data(), Integer(Sheet.Name.size()));
    PrevEnd = Sheet.EndPosition;
  }
  WriteRecord(EOF_, 0, S);
}
