// dxPSRes.h — the printing system's texts: identifiers into the program's
// string table (resources/strings.txt, 64112..64799 less the fifteen that
// belong to other units), loaded through the control foundation's
// replacement lookup each time they are shown, never cached. Leading and
// trailing blanks are part of a text (" Orientation ").
//
// Only the identifiers the code names live here; the table holds them all.
#pragma once
#include "platform/rtl/Types.h"

constexpr unsigned dxPSFirstResString = 64112;
constexpr unsigned dxPSLastResString = 64799;
// Inside the range but another unit's: the colour combo's texts and the
// editor-mask and image messages.
constexpr bool dxPSIsForeignResString(unsigned Id) {
  return (Id >= 64125 && Id <= 64127) || (Id >= 64784 && Id <= 64795);
}

enum : unsigned {
  sdxBtnOK = 64796,
  sdxBtnOKAccelerated = 64797,
  sdxBtnCancel = 64798,
  sdxBtnClose = 64799,
  sdxBtnApply = 64768,
  sdxBtnHelp = 64769,

  sdxFontStyleBold = 64464,
  sdxFontStyleItalic = 64465,
  sdxFontStyleUnderline = 64466,
  sdxFontStyleStrikeOut = 64467,
  sdxPt = 64468,
  sdxDefinePrintStylesMenuItem = 64492,
  sdxStandardStyle = 64493,
  sdxAbortPrinting = 64494,
  sdxBaseStyle = 64495,

  // The component printer and its links.
  sdxNoRegisteredPreviewForm = 64112,
  sdxReportExplorer = 64113,
  sdxFormatReport = 64114,
  sdxInvalidExternalStorage = 64115,
  sdxMissingComponent = 64116,
  sdxComponentNotSupported = 64117,
  sdxCannotLoadReportFile = 64118,
  sdxReportFileCorrupted = 64119,
  sdxOriginalReportRestored = 64120,
  sdxPrintPreview = 64121,
  sdxCaptionLabel = 64123,
  sdxCreatorLabel = 64124,
  sdxCreationDateLabel = 64128,
  sdxDescriptionLabel = 64129,
  sdxPrintDialogTitle = 64131,
  sdxOutsideMargins = 64132,
  sdxContinuePrinting = 64133,
  sdxPrinterBusy = 64134,
  sdxPrintError = 64135,
  // The print device.
  sdxPrinterOnPort = 64136,
  sdxPrintingInProgress = 64137,
  sdxPrinterIndexOutOfRange = 64138,
  sdxNoDefaultPrinter = 64139,
  sdxInvalidPrinter = 64140,
  sdxNotPrinting = 64141,
  sdxCustomSize = 64142,
  sdxDefaultTray = 64143,
  sdxCustom = 64144,
  sdxPatternNotRegistered = 64145,
  // The names of the shapes and of the fill patterns (the patterns' and
  // the last two shapes' texts stand outside the range, which is full).
  sdxShapeEllipse = 64146,
  sdxShapeCircle = 64147,
  sdxShapeRectangle = 64148,
  sdxShapeSquare = 64149,
  sdxShapeRoundRect = 64093,
  sdxShapeRoundSquare = 64094,
  sdxPatternSolid = 64104,
  sdxPatternGray50 = 64105,
  sdxPatternHorizontal = 64106,
  sdxPatternVertical = 64107,
  sdxPatternFDiagonal = 64108,
  sdxPatternBDiagonal = 64109,
  sdxPatternCross = 64110,
  sdxPatternDiagCross = 64111,
  // The explorer's name of a new item.
  sdxNewReport = 64095,
  // Print styles, header and footer functions and AutoText.
  sdxPage = 64239,
  sdxAutoTextEditItem = 64387,
  sdxEditAutoTextEntriesCaption = 64388,
  sdxInsertAutoText = 64389,
  sdxPreviewAccelerated = 64281,
  sdxCloneStyleCaptionPrefix = 64485,
  sdxDefinePrintStylesTitle = 64486,
  sdxCannotCreateUniqueName = 64487,
  sdxHFFunctionTemplatePageNumber = 64488,
  sdxHFFunctionNamePageNumber = 64489,
  sdxHFFunctionHintPageNumber = 64489,
  sdxHFFunctionTemplateTotalPages = 64490,
  sdxHFFunctionNameTotalPages = 64490,
  sdxHFFunctionHintTotalPages = 64490,
  sdxHFFunctionTemplatePageOfPages = 64491,
  sdxHFFunctionNamePageOfPages = 64491,
  sdxHFFunctionHintPageOfPages = 64491,
  sdxHFFunctionTemplateDateTime = 64496,
  sdxHFFunctionHintDateTime = 64497,
  sdxHFFunctionNameDateTime = 64397,
  sdxHFFunctionTemplateDate = 64498,
  sdxHFFunctionHintDate = 64498,
  sdxHFFunctionNameDate = 64499,
  sdxHFFunctionTemplateTime = 64500,
  sdxHFFunctionHintTime = 64500,
  sdxHFFunctionNameTime = 64501,
  sdxHFFunctionTemplateUserName = 64502,
  sdxHFFunctionHintUserName = 64502,
  sdxHFFunctionNameUserName = 64502,
  sdxHFFunctionTemplateMachineName = 64503,
  sdxHFFunctionHintMachineName = 64503,
  sdxHFFunctionNameMachineName = 64503,
  sdxPageNumberFormatNumeral = 64504,  // .. 64508 the upper roman numerals
  sdxConfidential = 64596,
  sdxCreatedBy = 64597,
  sdxCreatedOn = 64598,
  sdxPrintedBy = 64599,
  sdxPrintedOn = 64600,
  sdxLastPrinted = 64601,
  sdxEnterAutoTextEntriesHere = 64602,
  sdxBtnAdd = 64774,
  sdxBtnDeleteEllipsis = 64776,

  // The date and time, page number and title format dialogs.
  sdxDateTimeFormatsCaption = 64397,
  sdxAvailableDateFormats = 64726,
  sdxAvailableTimeFormats = 64727,
  sdxUpdateAutomatically = 64728,
  sdxDateTimeSetAsDefaultQuestion = 64729,
  sdxPageNumberFormatCaption = 64730,
  sdxNumberFormat = 64731,
  sdxPageNumbering = 64732,
  sdxContinueFromPrevSection = 64733,
  sdxStartAt = 64734,
  sdxPageNumberingSetAsDefaultQuestion = 64735,
  sdxBtnDefault = 64775,
  sdxBtnFix = 64770,
  sdxBtnRestoreOriginal = 64779,
};

// The text of Id as shown now.
AnsiString dxPSLoadStr(unsigned Id);
