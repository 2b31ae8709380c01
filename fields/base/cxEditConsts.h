// cxEditConsts.h — the texts of the editor family, by string id: messages,
// captions, the words of smart date input, the registration texts of the
// editor kinds, the mask compiler's texts and the stream errors. Every text
// that reaches the user or an exception passes through
// TranslateLoadedString, so a replacement table would translate the family
// without touching code. The ids lie clear of the bar library's.
#pragma once
#include "platform/rtl/Types.h"

enum TcxEditStrId : unsigned {
  // Conversion and validation messages.
  cxSEditDateConvertError = 63488, cxSEditTimeConvertError, cxSEditNumericValueConvertError,
  cxSEditInvalidInputValue, cxSEditValueOutOfBounds, cxSEditInvalidEditValue, cxSEditInvalidNumericValue,
  cxSEditInvalidRepositoryItem, cxSEditCircularReference, cxSEditError,
  // Captions.
  cxSEditTrue = 63504, cxSEditFalse, cxSEditButtonOK, cxSEditButtonCancel, cxSEditButtonClose,
  cxSEditMemoCaption, cxSEditMemoCaptionLower, cxSEditPictureCaption, cxSEditPictureCaptionLower,
  cxSMenuItemCaptionCut, cxSMenuItemCaptionCopy, cxSMenuItemCaptionPaste, cxSMenuItemCaptionDelete,
  cxSMenuItemCaptionLoad, cxSMenuItemCaptionSave, cxSDateClear,
  cxSDateNow = 63520, cxSDateOK, cxSDateToday, cxSDateInvalid,
  // Words of smart date input.
  cxSDateWordToday = 63536, cxSDateWordYesterday, cxSDateWordTomorrow, cxSDateWordSunday, cxSDateWordMonday,
  cxSDateWordTuesday, cxSDateWordWednesday, cxSDateWordThursday, cxSDateWordFriday, cxSDateWordSaturday,
  cxSDateWordFirst, cxSDateWordSecond, cxSDateWordThird, cxSDateWordFourth, cxSDateWordFifth,
  cxSDateWordSixth,
  cxSDateWordSeventh = 63552, cxSDateWordBOM, cxSDateWordEOM, cxSDateWordNow, cxSHyperLinkPrefix,
  // Registration texts of the editor kinds: a name, "|", a description.
  scxSEditRepositoryBlobItem = 63568, scxSEditRepositoryButtonItem, scxSEditRepositoryCalcItem,
  scxSEditRepositoryCheckBoxItem, scxSEditRepositoryComboBoxItem, scxSEditRepositoryCurrencyItem,
  scxSEditRepositoryDateItem, scxSEditRepositoryHyperLinkItem, scxSEditRepositoryImageItem,
  scxSEditRepositoryImageComboBoxItem, scxSEditRepositoryMaskItem, scxSEditRepositoryMemoItem,
  scxSEditRepositoryMRUItem, scxSEditRepositoryPopupItem, scxSEditRepositoryRadioGroupItem,
  scxSEditRepositorySpinItem,
  scxSEditRepositoryTextItem = 63584, scxSEditRepositoryTimeItem, scxSEditRepositoryProgressBarItem,
  // Texts of the regular-expression masks.
  cxSRegExprLine = 63600, cxSRegExprChar, cxSRegExprNotAssignedSourceStream, cxSRegExprEmptySourceStream,
  cxSRegExprIllegalSymbol, cxSRegExprMissing, cxSRegExprUnnecessary, cxSRegExprNotCompiled,
  cxSRegExprErrors,
  // Stream errors of the typed stream readers and writers.
  cxSDataReadError = 63616, cxSDataWriteError,
};

// The text of Id, translated; "" for an id the family does not have.
AnsiString cxGetResourceString(unsigned Id);
// The untranslated text as the table holds it; nullptr when unknown.
const char* cxEditStrText(unsigned Id);
// Every id of the table, in declaration order.
const unsigned* cxEditStrIds(int& Count);
