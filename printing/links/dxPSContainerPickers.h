// dxPSContainerPickers.h — the container link's producers for the date and
// time picker (its shown text, with a check item when it shows a check
// box) and the extended combo box (the chosen item's image before its
// text).
//
// Ownership: producers as in dxPSContainerProducers.h; the combo's image
// list is borrowed by the item and reported to the link.
#pragma once
#include "printing/links/dxPSContainerProducers.h"

class TdxPSDateTimePickerProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSDateTimePickerProducer, TdxPSContainerWinControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSCustomComboBoxExProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSCustomComboBoxExProducer, TdxPSContainerWinControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  void GetImageLists(TdxPSGetImageListProc AProc, void* AData) override;
};

// Start-up and shutdown of the producers above.
void dxRegisterContainerPickerProducers();
void dxUnregisterContainerPickerProducers();
