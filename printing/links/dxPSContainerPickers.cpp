// dxPSContainerPickers.cpp — producers for the date and time picker and the
// extended combo box, and their registration.
#include "printing/links/dxPSContainerPickers.h"

#include "platform/forms/ComCtrlsExtra.h"
#include "platform/gdi/ImageList.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportDataItems.h"

// Describes date and time pickers and extended combo boxes as report items. ItemClass picks the
// item type from the control's state, and InitializeItem then runs the inherited set-up first and
// overrides parts of it. The static casts of Control() rely on the class pairs made in the
// register function, which the unregister function undoes in reverse.
TClass TdxPSDateTimePickerProducer::ItemClass() {
  return static_cast<TDateTimePicker*>(Control())->GetShowCheckbox() ? TdxReportCellCheck::StaticClass()
                                                                    : TdxReportCellString::StaticClass();
}

void TdxPSDateTimePickerProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  auto* P = static_cast<TDateTimePicker*>(Control());
  // Matches when ItemClass chose the check item; a plain string item keeps just the inherited
  // set-up.
  if (auto* Check = dynamic_cast<TdxReportCellCheck*>(AItem)) {
    Check->SetButtonEdgeStyle(1);
    Check->SetChecked(P->GetChecked());
    Check->SetCheckPos(0);
  }
}

TClass TdxPSCustomComboBoxExProducer::ItemClass() { return TdxReportCellImage::StaticClass(); }

void TdxPSCustomComboBoxExProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  auto* C = static_cast<TCustomComboBoxEx*>(Control());
  auto* Image = dynamic_cast<TdxReportCellImage*>(AItem);
  if (!Image) return;
  const Integer Index = C->GetItemIndex();
  // Guards the lookups below: an index of -1, or one past the last row, sets no image index.
  const bool Chosen = Index >= 0 && Index < C->GetItemsEx()->Count();
  Image->ImageList = C->GetImages();
  if (Chosen) Image->ImageIndex = C->ImageIndexOf(Index);
  // Rows without an image keep their text where the others have it.
  Image->SetMakeSpaceForEmptyImage(true);
  // For this style the inherited text gives way to the chosen row's caption, or to empty text when
  // no row is chosen.
  if (C->GetStyleEx() == csExDropDownList)
    Image->SetText(Chosen ? C->GetItemsEx()->Items(Index)->GetCaption() : AnsiString());
}

void TdxPSCustomComboBoxExProducer::GetImageLists(TdxPSGetImageListProc AProc, void* AData) {
  // A combo without an image list reports nothing.
  if (TCustomImageList* L = static_cast<TCustomComboBoxEx*>(Control())->GetImages()) AProc(L, AData);
}

void dxRegisterContainerPickerProducers() {
  TdxPSContainerItemProducerFactory* F = PSContainerItemProducerFactory();
  F->Register(TdxPSDateTimePickerProducer::StaticClass(), TDateTimePicker::StaticClass());
  F->Register(TdxPSCustomComboBoxExProducer::StaticClass(), TCustomComboBoxEx::StaticClass());
}

void dxUnregisterContainerPickerProducers() {
  TdxPSContainerItemProducerFactory* F = PSContainerItemProducerFactory();
  F->Unregister(TdxPSCustomComboBoxExProducer::StaticClass());
  F->Unregister(TdxPSDateTimePickerProducer::StaticClass());
}
