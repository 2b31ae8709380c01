/*
 * Supplies what the spreadsheet writers share: cell metrics, row bookkeeping from page to page,
 * direct cell and table output, keyed style lists and record headers. StartDocument measures a
 * probe font to fix the column width and row height, and nearly all placement below divides or
 * multiplies by those two numbers, so it must run before cells or tables are placed. Each finished
 * page pushes FRowOffset down by the rows it took. AddFont and AddCellAttrib return indexes into
 * lists that FreeSheetLists empties, and both register their colours through GetPaletteIndex on
 * the way. The counters of lost characters and lines outlive FinishDocument, because
 * GetConversionWarning reads them only afterwards.
 */
#include "export/sheet/SpreadsheetEngine.h"
#include <algorithm>
#include <cmath>
#include "export/engine/EngineBasics.h"
#include "export/sheet/SheetText.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

// The entries are written as RRGGBB and the macro swaps them into TColor's order, red in the low
// byte: 0xFF9900 becomes 0x0099FF. Position is the palette index, so entries must not be
// reordered. Some colours occur twice; a lookup from the front finds the first, so 0x000080 gives
// 10 and not 24.
const TColor TgtCustomSpreadSheetEngine::DefaultPalette[56] = {
#define C(rgb) TColor(((rgb >> 16) & 0xFF) | ((rgb) & 0xFF00) | (((rgb) & 0xFF) << 16))
    C(0x000000), C(0xFFFFFF), C(0xFF0000), C(0x00FF00), C(0x0000FF), C(0xFFFF00), C(0xFF00FF), C(0x00FFFF),
    C(0x800000), C(0x008000), C(0x000080), C(0x808000), C(0x800080), C(0x008080), C(0xC0C0C0), C(0x808080),
    C(0x9999FF), C(0x993366), C(0xFFFFCC), C(0xCCFFFF), C(0x660066), C(0xFF8080), C(0x0066CC), C(0xCCCCFF),
    C(0x000080), C(0xFF00FF), C(0xFFFF00), C(0x00FFFF), C(0x800080), C(0x800000), C(0x008080), C(0x0000FF),
    C(0x00CCFF), C(0xCCFFFF), C(0xCCFFCC), C(0xFFFF99), C(0x99CCFF), C(0xFF99CC), C(0xCC99FF), C(0xE3E3E3),
    C(0x3366FF), C(0x33CCCC), C(0x99CC00), C(0xFFCC00), C(0xFF9900), C(0xFF6600), C(0x666699), C(0x969696),
    C(0x003366), C(0x339966), C(0x003300), C(0x333300), C(0x993300), C(0x993366), C(0x333399), C(0x333333),
#undef C
};

namespace {
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
// Cuts every unit up to and including the space from both ends, control characters too. A blank
// string leaves B equal to E and gives an empty result.
WideString TrimW(const WideString& S) {
  std::size_t B = 0, E = S.size();
  while (B < E && S[B] <= u' ') ++B;
  while (E > B && S[E - 1] <= u' ') --E;
  return S.substr(B, E - B);
}
}  // namespace

TgtCustomSpreadSheetEngine::TgtCustomSpreadSheetEngine(TComponent* AOwner)
    : TgtCustomDocumentEngine(AOwner), FFormatting(std::make_unique<TgtSheetFormatting>()) {
  // A virtual call made while the base constructor runs cannot reach this class's
  // GetPreferencesClass, so the preferences are made again here.
  RecreatePreferences();
  SetSplitTextList(true);
  // A cell holds a line's words whole, whatever character sets drew them.
  SetJoinTextRuns(true);
  // A cell's reader takes a symbol face's codes as letters of its code page.
  SetSymbolCodesAsText(true);
  SetItemsToRender(1 << irText);
}

TgtCustomSpreadSheetEngine::~TgtCustomSpreadSheetEngine() = default;

// GetPreferences casts to TgtSpreadSheetPreferences without a check, so an override must return
// that class or one derived from it.
std::unique_ptr<TgtPreferences> TgtCustomSpreadSheetEngine::GetPreferencesClass() {
  return std::make_unique<TgtSpreadSheetPreferences>();
}

// ---- document ---------------------------------------------------------------------------

void TgtCustomSpreadSheetEngine::StartDocument() {
  TgtCustomDocumentEngine::StartDocument();
  TFont Probe;
  Probe.SetName("Arial");
  Probe.SetSize(10);
  const TSize A = GetTextExtent(u"a", &Probe);
  // The width is 8.43 times that of an "a" in Arial 10, then scaled: an "a" 7 pixels wide gives
  // 59.01 pixels at scale 1.
  FColumnWidth = A.cx * 8.43 * FFormatting->GetScaleX();
  SetLineTolerance(A.cy * FFormatting->GetScaleY());
  // At least 1, since EndPage divides by it. Unlike the line tolerance, which serves as the row
  // height of the grid, it leaves out ScaleY.
  FDefaultRowHeight = std::max<Integer>(1, A.cy);
  FColumnWidths.clear();
  // The list holds bare item addresses, so one left from an earlier document could match a new
  // table at the same address and suppress it.
  FWrittenTables.clear();
  FRowOffset = 0;
  FHighestRow = -1;
  FUncarriedChars = 0;
  FCutChars = 0;
  FUnheldLines = 0;
}

void TgtCustomSpreadSheetEngine::BeginPage() { FHighestRow = -1; }

// Moves the next page's start below this one, by the page's height in default rows or by the
// lowest row written, whichever is greater, plus one. A page 1056 pixels high with 16-pixel rows
// counts 66 and moves the offset by 67; had a table reached row 70, it would move by 71. Without a
// page item and without rows the offset still grows by one.
void TgtCustomSpreadSheetEngine::EndPage() {
  Integer PageRows = 0;
  if (TgtPageItem* Page = GetCurrentPageItem())
    PageRows = RoundInt(RoundInt(Page->PageSettings.GetHeight()) / double(FDefaultRowHeight));
  FRowOffset += std::max(PageRows, FHighestRow) + 1;
  FHighestRow = -1;
  TgtCustomDocumentEngine::EndPage();
}

void TgtCustomSpreadSheetEngine::FinishDocument() {
  TgtCustomDocumentEngine::FinishDocument();
  FColumnWidths.clear();
  FWrittenTables.clear();
}

void TgtCustomSpreadSheetEngine::EndParagraph() { ParagraphToTextItems(); }

// Writes the optional title row, then the rows up to CurrentRow, keeping running offsets in pixels
// that Write turns into grid cells. The same table with an unchanged row and column count is
// skipped; one whose CurrentRow or ColumnCount has changed since is written again.
void TgtCustomSpreadSheetEngine::EncodeTableItem(TgtTableItem* Item) {
  if (!Item) return;
  for (const TWrittenTable& W : FWrittenTables)
    if (W.Item == Item && W.CurrentRow == Item->CurrentRow && W.ColumnCount == Item->ColumnCount) return;
  FWrittenTables.push_back({Item, Item->CurrentRow, Item->ColumnCount});
  // Falls back to 1 so that the divisions in Write hold even when a metric is zero.
  const double CW = FColumnWidth > 0 ? FColumnWidth : 1, RH = GetRowHeightPx() > 0 ? GetRowHeightPx() : 1;
  TgtFmTextItem Cell;
  // One Cell object serves all calls and is overwritten by the next, so EncodeTextItem must not
  // keep its address.
  auto Write = [&](double X, double Y, const WideString& Text, TFont* Font, TBrush* Brush) {
    Cell.Column = RoundInt(X / CW);
    Cell.Row = RoundInt(Y / RH);
    Cell.X = X;
    Cell.Y = Y;
    Cell.Font.Assign(Font);
    Cell.Brush.Assign(Brush);
    Cell.Lines.Clear();
    Cell.Lines.Add(Text);
    EncodeTextItem(&Cell);
    // Rows written below the page's own keep the next page clear of them.
    FHighestRow = std::max(FHighestRow, Cell.Row);
  };
  const Integer Columns = std::min<Integer>(Item->ColumnCount, Integer(Item->Columns.size()));
  const Integer LastRow = std::min<Integer>(Item->CurrentRow, Integer(Item->Rows.size()) - 1);
  double YOff = 0;
  // Row -1 stands for the title row, which takes its texts from the column captions.
  for (Integer Row = Item->Settings.TitleRow ? -1 : 0; Row <= LastRow; ++Row) {
    double XOff = 0;
    for (Integer C = 0; C < Columns; ++C) {
      // The width is added before the position is taken, which puts the cell at the column's right
      // edge: widths of 100 and 50 give offsets 100 and 150.
      XOff += Item->Columns[std::size_t(C)]->Width;
      const double X = Item->X + XOff, Y = Item->Y + YOff;
      if (Row < 0) {
        Write(X, Y, Item->Columns[std::size_t(C)]->Caption, &Item->Font, &Item->Brush);
        continue;
      }
      for (const TgtItemRef& Ref : Item->Rows[std::size_t(Row)]) {
        if (auto* Text = AsTextItem(Ref.get())) {
          // Inside a table a text's X holds its column number, not pixels. The first item that
          // matches the column fills the cell and ends the search.
          if (RoundInt(Text->X) != C) continue;
          WideString First;
          ReplaceVariables(Text->Lines.Count() > 0 ? Text->Lines.Get(0) : WideString(), true, First);
          Write(X, Y, First, &Text->Font, &Text->Brush);
          break;
        }
        if (auto* Image = AsImageItem(Ref.get())) {
          if (RoundInt(Image->X) != C) continue;
          Image->X = X;
          Image->Y = Y;
          EncodeImageItem(Image);
          break;
        }
      }
    }
    if (Row < 0) YOff += Item->Settings.TitleRowHeightPx();
    else if (std::size_t(Row) < Item->RowHeights.size()) YOff += Item->RowHeights[std::size_t(Row)];
  }
}

// Widths are appended without looking for an earlier one, so a column set twice has two entries,
// in call order. Calls outside an open document are ignored.
void TgtCustomSpreadSheetEngine::SetColumnWidth(Integer Column, double Width) {
  if (IsDocumentOpen()) FColumnWidths.push_back({Column, Width});
}

void TgtCustomSpreadSheetEngine::CellText(Integer Row, Integer Column, const WideString& Text, Byte Alignment,
                                          Byte FormatKind) {
  CellTextWrapped(Row, Column, Text, Alignment, FormatKind, GetPreferences()->GetWordWrap());
}

// Queues a cell as an item instead of writing it at once. The call does nothing when no document
// is open, text is not allowed, or the text bit is missing from the items to render. X and Y are
// derived from the row and column, so they agree with the grid that table cells are rounded to.
void TgtCustomSpreadSheetEngine::CellTextWrapped(Integer Row, Integer Column, const WideString& Text,
                                                 Byte Alignment, Byte FormatKind, bool WordWrap) {
  if (!IsDocumentOpen() || !CanText() || !(GetItemsToRender() & (1 << irText))) return;
  auto Item = std::make_shared<TgtSheetTextItem>();
  Item->X = Column * FColumnWidth;
  Item->Y = Row * GetRowHeightPx();
  Item->Row = Row;
  Item->Column = Column;
  Item->Font.Assign(GetFont());
  Item->Brush.Assign(GetBrush());
  Item->HorzAlignment = Alignment;
  Item->FormatKind = FormatKind;
  Item->WordWrap = WordWrap;
  Item->Lines.Add(Text);
  AddItem(Item);
}

// ---- sheet lists ------------------------------------------------------------------------------

void TgtCustomSpreadSheetEngine::CreateSheetLists() {
  FreeSheetLists();
  FSheetListsOpen = true;
}

// FColorTable is left alone, so colours appended to the built-in palette keep their indexes from
// one document to the next.
void TgtCustomSpreadSheetEngine::FreeSheetLists() {
  FFonts.clear();
  FFontKeys.clear();
  FCellAttribs.clear();
  FCellAttribKeys.clear();
  FColors.clear();
  FColorKeys.clear();
  FSheetListsOpen = false;
}

// Finds or adds a colour and returns its zero-based index. Without the default palette the list
// simply grows by key. With it, the colour is resolved to RGB and sought in the table, then
// appended while there is room; the 56 built-in entries leave 45 free places of 101.
Integer TgtCustomSpreadSheetEngine::GetPaletteIndex(TColor Color) {
  if (!GetPreferences()->GetUseDefaultPalette()) {
    const AnsiString Key = ColorToString(Color);
    auto It = FColorKeys.find(Key);
    if (It != FColorKeys.end()) return It->second;
    FColors.push_back(Color);
    return FColorKeys[Key] = Integer(FColors.size()) - 1;
  }
  if (!FPaletteInitialised) {
    FColorTable.assign(std::begin(DefaultPalette), std::end(DefaultPalette));
    FPaletteInitialised = true;
  }
  const TColor Rgb = TColor(ColorToRGB(Color));
  for (std::size_t I = 0; I < FColorTable.size(); ++I)
    if (FColorTable[I] == Rgb) return Integer(I);
  if (Integer(FColorTable.size()) < ColorTableSize) {
    FColorTable.push_back(Rgb);
    return Integer(FColorTable.size()) - 1;
  }
  // A full table keeps its entries; the colour takes the closest one.
  auto Dist = [](TColor A, TColor B) {
    const int DR = int(A & 0xFF) - int(B & 0xFF), DG = int((A >> 8) & 0xFF) - int((B >> 8) & 0xFF),
              DB = int((A >> 16) & 0xFF) - int((B >> 16) & 0xFF);
    return DR * DR + DG * DG + DB * DB;
  };
  Integer Best = 0;
  for (std::size_t I = 1; I < FColorTable.size(); ++I)
    if (Dist(FColorTable[I], Rgb) < Dist(FColorTable[std::size_t(Best)], Rgb)) Best = Integer(I);
  return Best;
}

Integer TgtCustomSpreadSheetEngine::PaletteIndexWithin(TColor Color, Integer PaletteSize) {
  // The qualified call bypasses virtual dispatch, so an override of GetPaletteIndex can call this
  // method without recursing into itself.
  const Integer Index = TgtCustomSpreadSheetEngine::GetPaletteIndex(Color);
  if (Index < PaletteSize) return Index;
  const std::vector<TColor> Table = PaletteColors();
  const COLORREF Rgb = ColorToRGB(Color);
  auto Dist = [&](TColor C) {
    const int DR = int(C & 0xFF) - int(Rgb & 0xFF), DG = int((C >> 8) & 0xFF) - int((Rgb >> 8) & 0xFF),
              DB = int((C >> 16) & 0xFF) - int((Rgb >> 16) & 0xFF);
    return DR * DR + DG * DG + DB * DB;
  };
  Integer Best = 0;
  // Only the first PaletteSize entries compete: with a size of 56, a colour at index 60 gets the
  // nearest of 0 to 55.
  for (Integer I = 1; I < PaletteSize && I < Integer(Table.size()); ++I)
    if (Dist(Table[std::size_t(I)]) < Dist(Table[std::size_t(Best)])) Best = I;
  return Best;
}

// Follows the same preference as GetPaletteIndex, so entry N here is the colour that method
// numbered N. The preference must therefore not change between adding colours and writing them.
std::vector<TColor> TgtCustomSpreadSheetEngine::PaletteColors() const {
  if (GetPreferences()->GetUseDefaultPalette()) {
    if (FPaletteInitialised) return FColorTable;
    return std::vector<TColor>(std::begin(DefaultPalette), std::end(DefaultPalette));
  }
  std::vector<TColor> Out;
  for (TColor C : FColors) Out.push_back(TColor(ColorToRGB(C)));
  return Out;
}

Integer TgtCustomSpreadSheetEngine::AddFont(TFont* Font) {
  // The key is built from the caller's font before the window colour is replaced below, so the
  // same request finds its entry again.
  AnsiString Key = Font->GetName() + " " + IntToStr(Font->GetSize()) + " " + ColorToString(Font->GetColor());
  const TFontStyles S = Font->GetStyle();
  if (S.Contains(fsBold)) Key += " Bold";
  if (S.Contains(fsItalic)) Key += " Italic";
  if (S.Contains(fsUnderline)) Key += " UnderLine";
  if (S.Contains(fsStrikeOut)) Key += " StrikeOut";
  auto It = FFontKeys.find(Key);
  if (It != FFontKeys.end()) return It->second;
  auto Copy = std::make_unique<TFont>();
  Copy->Assign(Font);
  // Window-coloured text would vanish on the sheet's window-coloured cells.
  if (ColorToRGB(Copy->GetColor()) == ColorToRGB(clWindow)) Copy->SetColor(clWindowText);
  // Called for its side effect: the colour must be in the table before the palette is written.
  GetPaletteIndex(Copy->GetColor());
  FFonts.push_back(std::move(Copy));
  return FFontKeys[Key] = Integer(FFonts.size()) - 1;
}

Integer TgtCustomSpreadSheetEngine::AddCellAttrib(Integer FontIndex, Byte Alignment, bool WordWrap, TBrush* Brush,
                                                  Integer FormatIndex) {
  TBrush Clear;
  Clear.SetStyle(bsClear);
  if (!Brush) Brush = &Clear;
  const AnsiString Key = IntToStr(FontIndex) + IntToStr(Alignment) + IntToStr(FormatIndex) +
                         ColorToString(Brush->GetColor()) + IntToStr(Integer(Brush->GetStyle()) & 127) +
                         (WordWrap ? "-1" : "0");
  auto It = FCellAttribKeys.find(Key);
  if (It != FCellAttribKeys.end()) return It->second;
  auto A = std::make_unique<TgtCellAttrib>();
  A->FontIndex = FontIndex;
  A->FormatIndex = Word(FormatIndex);
  A->Alignment = Alignment;
  A->Brush.Assign(Brush);
  A->WordWrap = WordWrap;
  GetPaletteIndex(Brush->GetColor());
  FCellAttribs.push_back(std::move(A));
  return FCellAttribKeys[Key] = Integer(FCellAttribs.size()) - 1;
}

// ---- number formats --------------------------------------------------------------------------

Byte TgtCustomSpreadSheetEngine::DetectCellFormat(const AnsiString& Source) const {
  if (!GetPreferences()->GetAutoFormatCells()) return fkText;
  const TFormatSettings& F = FormatSettings();
  const char T = F.ThousandSeparator, D = F.DecimalSeparator, S = F.DateSeparator;
  AnsiString Text = Source;
  const auto FirstD = Text.find(D);
  const bool TAfterD = FirstD != AnsiString::npos && Text.find(T, FirstD + 1) != AnsiString::npos;
  auto GroupingValid = [&] {
    const auto LastT = Text.rfind(T);
    if (LastT == AnsiString::npos) return true;
    std::size_t Digits = 0;
    // Counting stops at four digits, enough to tell that a group is not three long: "1,23" and
    // "1,2345" both fail and keep their separator.
    for (std::size_t I = LastT + 1; I < Text.size() && Digits < 4 && IsDigit(Text[I]); ++I) ++Digits;
    return Digits == 3;
  };
  auto RemoveT = [&] { Text.erase(std::remove(Text.begin(), Text.end(), T), Text.end()); };
  if (T == D) {
  } else if (T == S) {
    // Where dates share the thousands separator, "12.05.2024" stays whole because four digits
    // follow its last point.
    if (!TAfterD && GroupingValid()) RemoveT();
  } else if (S == D) {
    // Two or more separators suggest a date such as "1.2.2024", so such text is not touched.
    if (std::count(Text.begin(), Text.end(), S) < 2 && !TAfterD && GroupingValid()) RemoveT();
  } else {
    if (!TAfterD && GroupingValid()) RemoveT();
    if (Text.size() >= 2 && Text.front() == '(' && Text.back() == ')') {
      Text.pop_back();
      Text[0] = '-';
    }
  }
  double V;
  if (!Text.empty() && TryStrToFloat(Text, V)) {
    const char Last = Text.back();
    // Text ending in a sign or a bare exponent letter stays text even if the parser accepts it.
    if (Last == '+' || Last == '-' || Last == 'e' || Last == 'E') return fkText;
    if (Text.find(D) != AnsiString::npos || Text.find_first_of("eE") != AnsiString::npos) return fkDecimal;
    return fkInteger;
  }
  // Only a currency string of a single byte is recognised, and only in front of the amount.
  if (!Text.empty() && F.CurrencyString.size() == 1 && Text[0] == F.CurrencyString[0] &&
      TryStrToCurr(Text.substr(1), V))
    return fkCurrency;
  TDateTime Time;
  if (!Text.empty() && TryStrToTime(Text, Time)) return fkTime;
  return fkText;
}

// Keeps digits, signs, exponent letters and the decimal separator, and drops the rest: "$1,234.50"
// gives "1234.50" when "." is the decimal separator.
AnsiString TgtCustomSpreadSheetEngine::CleanNumberText(const AnsiString& Source) {
  const AnsiString Text = Trim(Source);
  const char D = FormatSettings().DecimalSeparator;
  AnsiString Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    const bool Sign = C == '+' || C == '-';
    if (!(Sign || IsDigit(C) || C == 'E' || C == 'e' || C == D)) continue;
    // An exponent without a sign gets a plus, so "1E5" becomes "1E+5" and "1E-5" stays as it is.
    if (I > 0 && (Text[I - 1] == 'E' || Text[I - 1] == 'e') && !Sign) Out += '+';
    Out += C;
  }
  return Out;
}

// ---- records ------------------------------------------------------------------------------------

void TgtCustomSpreadSheetEngine::WriteRecord(Word Id, Word Length, TStream* Stream, bool HasData,
                                             std::initializer_list<Word> Data) {
  Stream->WriteU16(Id);
  Stream->WriteU16(Length);
  if (HasData)
    for (Word W : Data) Stream->WriteU16(W);
}

void TgtCustomSpreadSheetEngine::WriteRecordBytes(Word Id, Word Length, TStream* Stream, bool HasData,
                                                  std::initializer_list<Byte> Data) {
  Stream->WriteU16(Id);
  Stream->WriteU16(Length);
  if (HasData)
    for (Byte B : Data) Stream->WriteU8(B);
}

// ---- grid mapping ------------------------------------------------------------------------------

double TgtCustomSpreadSheetEngine::LineWidth(TgtTextItem* Item, bool Trimmed) const {
  const WideString L = Trimmed ? TrimW(Item->Lines.Get(0)) : Item->Lines.Get(0);
  return GetTextExtent(L, &Item->Font).cx;
}

AnsiString TgtCustomSpreadSheetEngine::GetConversionWarning() const {
  // A cancelled or failed document wrote nothing to warn about.
  if (GetDocumentState() != dsFinished) return "";
  const AnsiString Format = UpperCase(GetFileExtension());
  const AnsiString Chars = ::UncarriedCharsWarning(FUncarriedChars, FCutChars, Format);
  const AnsiString Lines = ::UnheldLinesWarning(FUnheldLines, Format);
  return Chars.empty() || Lines.empty() ? Chars + Lines : Chars + " " + Lines;
}
