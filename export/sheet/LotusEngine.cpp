/*
 * Turns laid-out text items into the records of a WK1 worksheet. StartDocument opens the output
 * and writes the opening record, then EncodeTextItem adds one number or label record per non-empty
 * grid item to the scratch stream FCells and notes its row in FCellRows. FinishDocument writes the
 * margins first, then copies the cells unchanged if they fit or has WritePackedCells renumber
 * their rows. FCells and FCellRows must stay in step, record for record, because the packing
 * matches them by position.
 */
#include "export/sheet/LotusEngine.h"
#include <algorithm>
#include "export/engine/EngineBasics.h"
#include "export/sheet/SheetText.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

TgtLotusEngine::TgtLotusEngine(TComponent* AOwner) : TgtCustomSpreadSheetEngine(AOwner) {
  SetFileExtension("WK1");
  SetFileDescription("Lotus 1-2-3");
  SetCapabilities(capText);
}

TgtLotusEngine::~TgtLotusEngine() = default;

void TgtLotusEngine::StartDocument() {
  TgtCustomSpreadSheetEngine::StartDocument();
  FOutput = OpenDocumentOutput(GetFileName() + "." + OutputExtension());
  FCells = std::make_unique<TScratchStream>();
  FCellRows.clear();
  WriteRecord(0x0000, 2, FOutput, true, {0x0404});
}

void TgtLotusEngine::EncodeTextItem(TgtTextItem* Item) {
  TgtCustomSpreadSheetEngine::EncodeTextItem(Item);
  auto* Fm = dynamic_cast<TgtFmTextItem*>(Item);
  // Only grid items have a row and column, and FCells exists only between StartDocument and
  // FinishDocument.
  if (!Fm || !FCells) return;
  WideString Replaced;
  ReplaceVariables(Item->Lines.Get(0), true, Replaced);
  if (Replaced.empty()) return;
  const AnsiString Text = WideToAnsi(Replaced);
  const auto* Sheet = dynamic_cast<TgtSheetTextItem*>(Item);
  const Byte Kind = Sheet ? Sheet->FormatKind : DetectCellFormat(Text);
  Byte Format = 0xF5;
  if (Kind == fkInteger) Format = 0x80;
  else if (Kind == fkDecimal) {
    // Counts the characters behind the separator: "12.345" has 3, giving 0x83.
    const auto D = Text.find(FormatSettings().DecimalSeparator);
    // The decimals field holds 0..15.
    if (D != AnsiString::npos) Format = Byte(0x80 + std::min<std::size_t>(Text.size() - D - 1, 15));
    else Format = 0x80;
  } else if (Kind == fkCurrency) Format = 0xA0;
  // A row past the sheet's last row is placed again at the end, or left
  // out (WritePackedCells); here it only must not wrap to the top.
  const Word Row = Word(std::clamp<Integer>(Fm->Row + FRowOffset, 0, gtLotusMaxRows - 1));
  // Kept unclamped, unlike Row, so that CellsFit can see an overlong document. Both paths below
  // write exactly one record to match this entry.
  FCellRows.push_back(Fm->Row + FRowOffset);
  const Word Column = Word(std::clamp<Integer>(Fm->Column, 0, gtLotusMaxColumns - 1));
  if (Kind >= fkInteger && Kind <= fkCurrency) {
    double Value;
    if (TryStrToFloat(CleanNumberText(Trim(Text)), Value)) {
      // 13 bytes: format 1, column 2, row 2, double 8.
      WriteRecord(0x000E, 13, FCells.get());
      FCells->WriteU8(Format);
      FCells->WriteU16(Column);
      FCells->WriteU16(Row);
      FCells->WriteDouble(Value);
      return;
    }
    // Text classed as a number that does not parse becomes a label, with the label's format byte.
    Format = 0xF5;
  }
  // Encodes the wide text, since the ANSI copy may already have lost characters.
  const AnsiString Label = EncodeLotusLabel(Replaced, gtLotusMaxLabelBytes, FUncarriedChars, &FCutChars);
  WriteRecord(0x000F, Word(Label.size() + 7), FCells.get());
  FCells->WriteU8(Format);
  FCells->WriteU16(Column);
  FCells->WriteU16(Row);
  FCells->WriteU8('\'');
  FCells->WriteBuffer(Label.data(), Integer(Label.size()));
  FCells->WriteU8(0);
}

void TgtLotusEngine::FinishDocument() {
  TgtCustomSpreadSheetEngine::FinishDocument();
  // Margins in pixels; the caller's unit comes back afterwards.
  const TgtUnitType Unit = GetMeasurementUnit();
  SetMeasurementUnit(muPixels);
  const TgtPageSettings* P = GetPage();
  const double Values[5] = {P->GetLeftMargin(), P->GetRightMargin(), P->GetHeight(), P->GetTopMargin(),
                            P->GetBottomMargin()};
  SetMeasurementUnit(Unit);
  WriteRecord(0x0028, 10, FOutput);
  for (double V : Values) FOutput->WriteU16(Word(std::clamp<Integer>(RoundInt(V), 0, 0xFFFF)));
  FCells->SetPosition(0);
  if (CellsFit()) {
    if (FCells->GetSize() > 0) FOutput->CopyFrom(FCells.get(), FCells->GetSize());
  } else {
    WritePackedCells();
  }
  WriteRecord(0x0001, 0, FOutput);
  CloseDocumentOutput();
  FOutput = nullptr;
  FCells.reset();
  FCellRows = {};
}

// True for a document without cells, so WritePackedCells never meets an empty row list.
bool TgtLotusEngine::CellsFit() const {
  return std::all_of(FCellRows.begin(), FCellRows.end(), [](Integer Row) { return Row < gtLotusMaxRows; });
}

// Sorts the distinct rows and takes each one's position as its new row: 0, 5 and 9000 become 0, 1
// and 2.
void TgtLotusEngine::WritePackedCells() {
  std::vector<Integer> Used = FCellRows;
  std::sort(Used.begin(), Used.end());
  Used.erase(std::unique(Used.begin(), Used.end()), Used.end());
  if (Used.size() > std::size_t(gtLotusMaxRows)) {
    FUnheldLines = Integer(Used.size()) - gtLotusMaxRows;
    Used.resize(std::size_t(gtLotusMaxRows));
  }
  const Integer LastRow = Used.back();
  // The records wait in their order; those after the last one kept are
  // not read.
  std::size_t Records = FCellRows.size();
  while (Records > 0 && FCellRows[Records - 1] > LastRow) --Records;
  AnsiString Body;
  for (std::size_t K = 0; K < Records; ++K) {
    // Records that are left out must still be read, or the stream would fall out of step with K.
    const Word Id = FCells->ReadU16(), Length = FCells->ReadU16();
    Body.resize(Length);
    if (Length > 0) FCells->ReadBuffer(Body.data(), Length);
    // A cell's record: its format byte, its column, then its row.
    if (FCellRows[K] > LastRow || Length < 5) continue;
    // Every row kept is in Used, so the search finds it exactly.
    const auto Row = std::size_t(std::lower_bound(Used.begin(), Used.end(), FCellRows[K]) - Used.begin());
    Body[3] = char(Row & 0xFF);
    Body[4] = char((Row >> 8) & 0xFF);
    WriteRecord(Id, Length, FOutput);
    FOutput->WriteBuffer(Body.data(), Length);
  }
}
