// dxPSPrVwRes.h — the string ids of the preview windows and their dialogs
// (resources/strings.txt); texts are loaded through dxPSLoadStr when shown.
#pragma once

namespace prvw {
enum : unsigned {
  // The window's panes and bars.
  sdxExplorerCaption = 64747,
  sdxCloseExplorerHint = 64323,
  sdxPageLabel = 64239,
  sdxOf = 64090,
  sdxPagesLabel = 64298,
  sdxPaperSize = 64324,
  sdxStatus = 64325,
  sdxStatusReady = 64172,
  sdxMarginsOutOfPrintable = 64346,
  sdxBuildingReport = 64195,
  sdxPrintingReport = 64196,
  sdxHintDoubleClickForChangePaperSize = 64347,
  sdxAbortPrinting = 64494,
  sdxMarginsLabel = 64326,
  sdxLeftLabel = 64327,  // .. 64332: top, right, bottom, header, footer
  // The zoom list's texts: 64333 .. 64340 the percentages, then these.
  sdxPageWidth = 64341,
  sdxWholePage = 64342,
  sdxTwoPages = 64343,
  sdxFourPages = 64344,
  sdxWidenToSourceWidth = 64345,
  sdxPrint = 64131,
  sdxMenuBar = 64091,
  sdxStandardBar = 64101,
  sdxHeaderFooterBar = 64748,
  sdxShortcutMenusBar = 64746,
  sdxAutoTextBar = 64749,
  sdxExplorerBar = 64747,
  sdxHelpCategory = 64745,
  sdxEditCategory = 64744,
  sdxSaveEllipsis = 64283,
  sdxLoadEllipsis = 64481,
  sdxPrintStyles = 64758,
  sdxDefinePrintStylesMenuItem = 64492,
  sdxAutoTextEditItem = 64387,
  // Menu and item texts run from 64348 ("&File") to 64480 in the order of
  // the window's tables; each is named where it is used.
  // The preview options dialog.
  sdxOptionsCaption = 64205,
  sdxShowGroup = 64284,
  sdxGeneralSheet = 64285,
  sdxMeasurementUnits = 64286,
  sdxUnitsDefault = 64287,
  sdxUnitsInches = 64288,
  sdxUnitsMillimeters = 64289,
  sdxShowMargins = 64290,
  sdxShowMarginsHints = 64291,
  sdxShowMarginsHintsWhileDragging = 64292,
  sdxMarginsColor = 64293,
  sdxZoomParameters = 64294,
  sdxZoomOnRoll = 64295,
  sdxZoomStep = 64296,
  // The zoom dialog.
  sdxZoomCaption = 64305,
  sdxZoomTo = 64306,
  sdxZoomPageWidth = 64307,
  sdxZoomWholePage = 64308,
  sdxZoomTwoPages = 64309,
  sdxZoomFourPages = 64310,
  sdxZoomManyPages = 64311,
  sdxZoomPercent = 64312,
  sdxZoomPreview = 64313,
  sdxZoomFontPreview = 64314,
  sdxFontPreviewSample = 64092,
  sdxBtnOK = 64796,
  sdxBtnCancel = 64798,
  sdxBtnHelp = 64769,
  // Texts that several dialogs and windows show: named here once.
  sdxBtnPrintEllipsis = 64755,
  sdxNoFill = 64764,
  sdxHorizontally = 64581,
  sdxVertically = 64582,
};
}  // namespace prvw
