#include "fields/cxFieldsLibrary.h"

#include <iterator>
#include "fields/base/cxEdit.h"
#include "fields/base/cxEditUtils.h"
#include "fields/container/cxContainer.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/container/cxEditPaintUtils.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/image/cxImage.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/masks/cxFormats.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"
#include "fields/values/cxValueTypes.h"

namespace {
struct TUnitStep {
  void (*Init)();
  void (*Done)();
};
// The family's units in initialization order; the editor kinds join at the end.
const TUnitStep Units[] = {
    {&cxContainerInitialization, &cxContainerFinalization},
    // The open-popup list and the hooks that close popups.
    {&cxContainerPopupInitialization, &cxContainerPopupFinalization},
    {&cxEditPaintUtilsInitialization, &cxEditPaintUtilsFinalization},
    {&cxEditUtilsInitialization, &cxEditUtilsFinalization},
    {&cxEditInitialization, &cxEditFinalization},
    {&cxValueTypesInitialization, &cxValueTypesFinalization},
    {&cxFormatsInitialization, &cxFormatsFinalization},
    // The text and masked editors.
    {&cxTextEditInitialization, &cxTextEditFinalization},
    {&cxCheckBoxInitialization, &cxCheckBoxFinalization},
    {&cxMaskEditInitialization, &cxMaskEditFinalization},
    {&cxMemoInitialization, &cxMemoFinalization},
    // The spin, time, currency and hyperlink editors.
    {&cxSpinEditInitialization, &cxSpinEditFinalization},
    {&cxTimeEditInitialization, &cxTimeEditFinalization},
    {&cxCurrencyEditInitialization, &cxCurrencyEditFinalization},
    {&cxHyperLinkEditInitialization, &cxHyperLinkEditFinalization},
    // The image editor: its graphic classes and menu pictures.
    {&cxImageInitialization, &cxImageFinalization},
    // The combo box and the popup edit.
    {&cxComboBoxInitialization, &cxComboBoxFinalization},
    {&cxCalcEditInitialization, &cxCalcEditFinalization},
    {&cxDateEditInitialization, &cxDateEditFinalization},
    {&cxImageComboBoxInitialization, &cxImageComboBoxFinalization},
    {&cxMRUEditInitialization, &cxMRUEditFinalization},
    // The radio group measures the radio glyph; the progress bar comes last.
    {&cxRadioGroupInitialization, &cxRadioGroupFinalization},
    {&cxProgressBarInitialization, &cxProgressBarFinalization},
};
int GStartCount = 0;
}  // namespace

void InitFieldsLibrary() {
  if (GStartCount++ != 0) return;
  for (const TUnitStep& U : Units) U.Init();
}

void DoneFieldsLibrary() {
  if (GStartCount == 0 || --GStartCount != 0) return;
  for (auto U = std::rbegin(Units); U != std::rend(Units); ++U) U->Done();
}

bool IsFieldsLibraryStarted() { return GStartCount > 0; }
