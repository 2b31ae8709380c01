/*
 * Keeps the untranslated texts of the editor family in one constant table and serves them by id. A
 * lookup scans the table and yields the stored text or null; the translating accessor builds on
 * that lookup, passing a text it found through TranslateLoadedString and turning an unknown id
 * into an empty string. The list of ids is copied from the same table, so ids and texts cannot
 * drift apart. The table does not change at run time.
 */
#include "fields/base/cxEditConsts.h"

#include <iterator>
#include "controls/base/cxClasses.h"

namespace {
// Text points to a string literal, which lives for the whole run, so lookups hand the pointer out
// without copying and callers must not free it.
struct TEditStr {
  unsigned Id;
  const char* Text;
};
// Keep an id to one entry: the scan stops at the first match, so a second entry would stay
// unreachable. The marks inside the texts are part of the data: & sets the accelerator of a
// caption, | parts an editor's name from its description, and %s is the place a formatting call
// fills.
const TEditStr EditStrs[] = {
    {cxSEditDateConvertError, "Could not convert to date"},
    {cxSEditTimeConvertError, "Could not convert to time"},
    {cxSEditNumericValueConvertError, "Could not convert to numeric value"},
    {cxSEditInvalidInputValue, "Invalid input value. Use escape key to abandon changes"},
    {cxSEditValueOutOfBounds, "Value out of bounds"},
    {cxSEditInvalidEditValue, "The edit value is invalid"},
    {cxSEditInvalidNumericValue, "Invalid numeric value"},
    {cxSEditInvalidRepositoryItem, "The repository item is not acceptable"},
    {cxSEditCircularReference, "Circular referencing is not allowed"},
    {cxSEditError, "Error"},
    {cxSEditTrue, "True"}, {cxSEditFalse, "False"}, {cxSEditButtonOK, "&OK"},
    {cxSEditButtonCancel, "&Cancel"}, {cxSEditButtonClose, "&Close"}, {cxSEditMemoCaption, "(MEMO)"},
    {cxSEditMemoCaptionLower, "(memo)"}, {cxSEditPictureCaption, "(PICTURE)"},
    {cxSEditPictureCaptionLower, "(picture)"}, {cxSMenuItemCaptionCut, "Cu&t"},
    {cxSMenuItemCaptionCopy, "&Copy"}, {cxSMenuItemCaptionPaste, "&Paste"},
    {cxSMenuItemCaptionDelete, "&Delete"}, {cxSMenuItemCaptionLoad, "&Load..."},
    {cxSMenuItemCaptionSave, "Save &As..."}, {cxSDateClear, "Clear"}, {cxSDateNow, "Now"},
    {cxSDateOK, "OK"}, {cxSDateToday, "Today"}, {cxSDateInvalid, "Invalid Date"},
    {cxSDateWordToday, "today"}, {cxSDateWordYesterday, "yesterday"}, {cxSDateWordTomorrow, "tomorrow"},
    {cxSDateWordSunday, "Sunday"}, {cxSDateWordMonday, "Monday"}, {cxSDateWordTuesday, "Tuesday"},
    {cxSDateWordWednesday, "Wednesday"}, {cxSDateWordThursday, "Thursday"}, {cxSDateWordFriday, "Friday"},
    {cxSDateWordSaturday, "Saturday"}, {cxSDateWordFirst, "first"}, {cxSDateWordSecond, "second"},
    {cxSDateWordThird, "third"}, {cxSDateWordFourth, "fourth"}, {cxSDateWordFifth, "fifth"},
    {cxSDateWordSixth, "sixth"}, {cxSDateWordSeventh, "seventh"}, {cxSDateWordBOM, "bom"},
    {cxSDateWordEOM, "eom"}, {cxSDateWordNow, "now"}, {cxSHyperLinkPrefix, "http://"},
    {scxSEditRepositoryBlobItem, "BlobEdit|Represents the BLOB editor"},
    {scxSEditRepositoryButtonItem, "ButtonEdit|Represents an edit control with embedded buttons"},
    {scxSEditRepositoryCalcItem, "CalcEdit|Represents an edit control with a dropdown calculator window"},
    {scxSEditRepositoryCheckBoxItem, "CheckBox|Represents a check box control that allows selecting an option"},
    {scxSEditRepositoryComboBoxItem, "ComboBox|Represents the combo box editor"},
    {scxSEditRepositoryCurrencyItem, "CurrencyEdit|Represents an editor enabling editing currency data"},
    {scxSEditRepositoryDateItem, "DateEdit|Represents an edit control with a dropdown calendar"},
    {scxSEditRepositoryHyperLinkItem, "HyperLink|Represents a text editor with hyperlink functionality"},
    {scxSEditRepositoryImageItem, "Image|Represents an image editor"},
    {scxSEditRepositoryImageComboBoxItem,
     "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
     "window"},
    {scxSEditRepositoryMaskItem, "MaskEdit|Represents a generic masked edit control."},
    {scxSEditRepositoryMemoItem, "Memo|Represents an edit control that allows editing memo data"},
    {scxSEditRepositoryMRUItem,
     "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a "
     "dropdown window"},
    {scxSEditRepositoryPopupItem, "PopupEdit|Represents an edit control with a dropdown list"},
    {scxSEditRepositoryRadioGroupItem, "RadioGroup|Represents a group of radio buttons"},
    {scxSEditRepositorySpinItem, "SpinEdit|Represents a spin editor"},
    {scxSEditRepositoryTextItem, "TextEdit|Represents a single line text editor"},
    {scxSEditRepositoryTimeItem, "TimeEdit|Represents an editor displaying time values"},
    {scxSEditRepositoryProgressBarItem, "ProgressBar|Represents a ProgressBar"},
    {cxSRegExprLine, "Line"}, {cxSRegExprChar, "Char"},
    {cxSRegExprNotAssignedSourceStream, "The source stream is not assigned"},
    {cxSRegExprEmptySourceStream, "The source stream is empty"}, {cxSRegExprIllegalSymbol, "Illegal '%s'"},
    {cxSRegExprMissing, "Missing '%s'"}, {cxSRegExprUnnecessary, "Unnecessary '%s'"},
    {cxSRegExprNotCompiled, "Regular expression is not compiled"},
    {cxSRegExprErrors, "Regular expression errors:"},
    {cxSDataReadError, "Stream read error"}, {cxSDataWriteError, "Stream write error"},
};
}  // namespace

const char* cxEditStrText(unsigned Id) {
  // The ids come in blocks with gaps, for example 63497 for cxSEditError is followed by 63504 for
  // cxSEditTrue, so an id cannot serve as an index and is searched for instead.
  for (const TEditStr& S : EditStrs)
    if (S.Id == Id) return S.Text;
  return nullptr;
}

AnsiString cxGetResourceString(unsigned Id) {
  const char* Text = cxEditStrText(Id);
  // Null is caught here and does not reach TranslateLoadedString. A caller that must tell an
  // unknown id from an empty text asks cxEditStrText and tests for null.
  return Text ? TranslateLoadedString(Text) : AnsiString();
}

// The array is static and sized from the table at compile time, so a new table entry enlarges it
// by itself. The pointer stays valid after the return and the caller owns nothing; Count is
// overwritten with the number of ids.
const unsigned* cxEditStrIds(int& Count) {
  static unsigned Ids[std::size(EditStrs)];
  for (std::size_t I = 0; I < std::size(EditStrs); ++I) Ids[I] = EditStrs[I].Id;
  Count = int(std::size(EditStrs));
  return Ids;
}
