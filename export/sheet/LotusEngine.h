// LotusEngine.h — TgtLotusEngine writes the grid as a Lotus 1-2-3 WK1
// worksheet: numbers as NUMBER records with a fixed/currency format byte,
// everything else as left-aligned labels in LMBCS (export/sheet/SheetText.h).
#pragma once
#include <memory>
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
  TStream* FOutput = nullptr;
  // The cells wait here for the records that go before them at the end.
  std::unique_ptr<TScratchStream> FCells;
};
