// LotusEngine.h — TgtLotusEngine writes the grid as a Lotus 1-2-3 WK1
// worksheet: numbers as NUMBER records with a fixed/currency format byte,
// everything else as left-aligned labels in LMBCS (export/sheet/SheetText.h).
#pragma once
#include <memory>
#include <vector>
#include "export/sheet/SpreadsheetEngine.h"
#include "platform/rtl/ScratchStream.h"

// A WK1 sheet's grid, and the most bytes of text a LABEL record holds
// (beside its format, cell, prefix and terminating zero). The readers take
// labels longer than the 240 characters 1-2-3 itself let one type.
constexpr Integer gtLotusMaxRows = 8192;
constexpr Integer gtLotusMaxColumns = 256;
constexpr std::size_t gtLotusMaxLabelBytes = 0xFFFF - 7;

class TgtLotusEngine : public TgtCustomSpreadSheetEngine {
public:
  explicit TgtLotusEngine(TComponent* AOwner);
  ~TgtLotusEngine() override;
  // "Lotus Setup" (export/dialogs).
  Word ShowSetupDialog() override;

protected:
  void StartDocument() override;
  void EncodeTextItem(TgtTextItem* Item) override;
  void FinishDocument() override;

private:
  // Whether every cell stands above the sheet's last row as laid out.
  bool CellsFit() const;
  // A document longer than the sheet gives up its empty rows (between its
  // pages, between its lines): its cells keep their order, each row of
  // cells right below the last. The cells past the last row are left out
  // and their rows counted as lines the sheet could not hold; none is
  // ever written over another.
  void WritePackedCells();

  TStream* FOutput = nullptr;
  // The cells wait here for the records that go before them at the end.
  std::unique_ptr<TScratchStream> FCells;
  // Each record's row on a sheet without end, in the order of FCells.
  std::vector<Integer> FCellRows;
};
