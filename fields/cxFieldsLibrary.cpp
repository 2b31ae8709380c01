#include "fields/cxFieldsLibrary.h"

#include <iterator>
#include "fields/base/cxEdit.h"
#include "fields/blob/cxBlobEdit.h"
#include "fields/base/cxEditUtils.h"
#include "fields/container/cxContainer.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/container/cxEditPaintUtils.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/image/cxImage.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxDropDownEdit.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/filters/cxFilterEditHelpers.h"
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
// The family's units in the order of the program's start-up; the end runs
// them backwards. Each editor kind registers its properties class in its
// own line.
const TUnitStep Units[] = {
    // The container: the scroll-bar lookup, the screen canvas, the
    // open-popup list and the hooks that close popups.
    {&cxContainerInitialization, &cxContainerFinalization},
    {&cxContainerPopupInitialization, &cxContainerPopupFinalization},
    {&cxValueTypesInitialization, &cxValueTypesFinalization},
    {&cxEditPaintUtilsInitialization, &cxEditPaintUtilsFinalization},
    {&cxEditUtilsInitialization, &cxEditUtilsFinalization},
    // The editor base: the wheel cursor and the default style controller.
    {&cxEditInitialization, &cxEditFinalization},
    {&cxFormatsInitialization, &cxFormatsFinalization},
    // The editor kinds.
    {&cxTextEditInitialization, &cxTextEditFinalization},
    {&cxCheckBoxInitialization, &cxCheckBoxFinalization},
    {&cxMaskEditInitialization, &cxMaskEditFinalization},
    {&cxDropDownEditInitialization, &cxDropDownEditFinalization},
    {&cxComboBoxInitialization, &cxComboBoxFinalization},
    // The image editor: its graphic classes and menu pictures.
    {&cxImageInitialization, &cxImageFinalization},
    {&cxMemoInitialization, &cxMemoFinalization},
    {&cxBlobEditInitialization, &cxBlobEditFinalization},
    {&cxCalcEditInitialization, &cxCalcEditFinalization},
    {&cxSpinEditInitialization, &cxSpinEditFinalization},
    {&cxTimeEditInitialization, &cxTimeEditFinalization},
    {&cxDateEditInitialization, &cxDateEditFinalization},
    {&cxCurrencyEditInitialization, &cxCurrencyEditFinalization},
    {&cxHyperLinkEditInitialization, &cxHyperLinkEditFinalization},
    {&cxImageComboBoxInitialization, &cxImageComboBoxFinalization},
    {&cxMRUEditInitialization, &cxMRUEditFinalization},
    // The radio group measures the radio glyph.
    {&cxRadioGroupInitialization, &cxRadioGroupFinalization},
    {&cxFilterEditHelpersInitialization, &cxFilterEditHelpersFinalization},
    // Last, the progress bar with its filter helper.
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
