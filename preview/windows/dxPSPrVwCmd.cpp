// The preview window's commands, their availability, the zoom texts, the
// progress display while a report is built or printed, the close question
// and the reactions to the page preview's events.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/forms/Application.h"
#include "platform/forms/FileDialogs.h"
#include "platform/gdi/Rects.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/VirtualKeys.h"
#include "preview/control/dxPreVwMargins.h"
#include "preview/controls/dxfmMnPg.h"
#include "preview/dialogs/dxPSExtDlgs.h"
#include "preview/dialogs/dxfmClrPalette.h"
#include "preview/windows/dxPSPrVw.h"
#include "preview/windows/dxPSPrVwOpt.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "preview/windows/dxfmZoom.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSStyles.h"

// --- availability ---

bool TCustomdxPSPreviewWindow::IsBuilding() { return FComponentPrinter && FComponentPrinter->IsBuilding(); }

// Printing counts from two sides: this window's component printer, or the print device itself,
// which can be busy with a job that the component printer does not report. The device is asked
// only once it exists.
bool TCustomdxPSPreviewWindow::IsPrinting() {
  if (FComponentPrinter && FComponentPrinter->IsPrinting()) return true;
  return PrintDeviceExists() && PrintDevice()->GetPrinting();
}

// Narrower than IsPrinting: the print device's own state is left out, so a job known only to the
// device blocks CanPrint and CanDesign but not CanRebuild.
bool TCustomdxPSPreviewWindow::IsBusy() {
  return FComponentPrinter && (FComponentPrinter->IsBuilding() || FComponentPrinter->IsPrinting());
}

bool TCustomdxPSPreviewWindow::LinkCanDesignReport() {
  TBasedxReportLink* L = GetReportLink();
  if (!L) return false;
  // A link class whose designer is not there yet answers by raising: it
  // has none to offer.
  try {
    return L->CanDesignReport();
  } catch (const ENotImplemented&) {
    // Only ENotImplemented is turned into "no designer"; other exceptions from the link still
    // reach the caller through CanDesign.
    return false;
  }
}

bool TCustomdxPSPreviewWindow::CanDesign() {
  TBasedxReportLink* L = GetReportLink();
  // The link must be tested before the calls that follow it. Both option sets have to allow the
  // command: hiding it through the visible options also disables it.
  return FVisibleOptions.Contains(pvoReportDesign) && FEnableOptions.Contains(peoReportDesign) && L &&
         LinkCanDesignReport() && !IsPrinting() && !IsBuilding();
}

bool TCustomdxPSPreviewWindow::CanPrint() {
  TBasedxReportLink* L = GetReportLink();
  // The null test on L has to stand before the page count. A report without pages, or a system
  // without a default printer, leaves the command disabled.
  return FVisibleOptions.Contains(pvoPrint) && FEnableOptions.Contains(peoPrint) && L && L->GetPageCount() >= 1 &&
         !GetDefaultPrinterName().empty() && !IsPrinting();
}

bool TCustomdxPSPreviewWindow::HasStyleManager() {
  TBasedxReportLink* L = GetReportLink();
  return L && L->GetStyleManager();
}

bool TCustomdxPSPreviewWindow::CanShowPrintStyles() {
  return HasStyleManager() && FVisibleOptions.Contains(pvoPrintStyles);
}

bool TCustomdxPSPreviewWindow::CanRebuild() {
  TBasedxReportLink* L = GetReportLink();
  return L && L->DataProviderPresent() && !IsBusy();
}

// With an explorer the file commands work on its tree (the program's
// printer has none: its link stores no reports).
bool TCustomdxPSPreviewWindow::CanLoadReport() {
  // With an explorer the visible options are not consulted; the tree's selection decides.
  // LoadReport relies on this test having found the tree before it uses it.
  if (Explorer()) return FExplorerTree && FExplorerTree->CanLoadSelectedItemData() && !IsBuilding();
  TBasedxReportLink* L = GetReportLink();
  return FVisibleOptions.Contains(pvoReportFileOperations) && L && L->SupportsStorage() && !IsBuilding();
}

bool TCustomdxPSPreviewWindow::CanSaveReport() {
  // In the component printer's explorer mode saving is ruled out before the link or the tree is
  // asked. Otherwise an explorer needs a tree that can take a new item, while plain file saving
  // leaves the last word to the link's CanSaveReportData.
  if (FComponentPrinter && FComponentPrinter->IsExplorerMode()) return false;
  TBasedxReportLink* L = GetReportLink();
  if (Explorer()) return L && L->SupportsStorage() && FExplorerTree && FExplorerTree->CanCreateItem() && !IsBuilding();
  return L && FVisibleOptions.Contains(pvoReportFileOperations) && L->SupportsStorage() && L->CanSaveReportData();
}

bool TCustomdxPSPreviewWindow::CanUnloadReport() {
  if (Explorer()) return FExplorerTree && FExplorerTree->CanUnloadItemData() && !IsBuilding();
  TBasedxReportLink* L = GetReportLink();
  return FVisibleOptions.Contains(pvoReportFileOperations) && L && L->IsDataSourceStorage();
}

bool TCustomdxPSPreviewWindow::CanExplorerCreateNewFolder() {
  return FExplorerTree && FExplorerTree->CanCreateFolder();
}

bool TCustomdxPSPreviewWindow::CanExplorerDeleteSelection() {
  return FExplorerTree && FExplorerTree->CanDeleteSelection();
}

bool TCustomdxPSPreviewWindow::CanExplorerRenameSelection() {
  return FExplorerTree && FExplorerTree->CanRenameSelection();
}

bool TCustomdxPSPreviewWindow::CanShowExplorerItemProperties() {
  return FExplorerTree && FExplorerTree->CanShowPropertySheets();
}

bool TCustomdxPSPreviewWindow::CanPageSetup() {
  return FVisibleOptions.Contains(pvoPageSetup) && FEnableOptions.Contains(peoPageSetup) && FComponentPrinter &&
         !IsPrinting();
}

bool TCustomdxPSPreviewWindow::CanChangeMargins() {
  return FEnableOptions.Contains(peoCanChangeMargins) && !IsPrinting() && !IsBuilding();
}

bool TCustomdxPSPreviewWindow::IsReportFileCommandVisible() {
  // An explorer is enough to show the file commands, whatever the visible options say. This
  // settles visibility only; whether a command is enabled comes from CanLoadReport, CanSaveReport
  // and CanUnloadReport.
  return (FComponentPrinter && FComponentPrinter->GetExplorer()) ||
         FVisibleOptions.Contains(pvoReportFileOperations);
}

// --- commands ---

void TCustomdxPSPreviewWindow::PrintReport(bool AShowDialog) {
  if (!FComponentPrinter) return;
  // A close asked for while Print runs is refused by CanClose, which only sets FCloseRequested and
  // the abort flag. The window is therefore released below, after Print has returned and
  // AfterPrintReport has run, so neither works on a window that is already going away.
  FComponentPrinter->Print(AShowDialog, nullptr, GetReportLink());
  UpdateControls();
  AfterPrintReport(AShowDialog);
  if (FCloseRequested) ReleaseWindow();
}

// A modal window ends its loop (the printer frees it then); another frees
// itself once the messages now queued are handled.
void TCustomdxPSPreviewWindow::ReleaseWindow() {
  if (FormState().Contains(fsModal)) SetModalResult(mrCancel);
  else Release();
}

// Inside the preview the dialog offers no Print Preview button: the pages
// are shown already. Print is offered only when printing could start now.
void TCustomdxPSPreviewWindow::PageSetup(Integer APageIndex) {
  if (!FComponentPrinter) return;
  bool PreviewClicked = false, PrintClicked = false;
  const bool Changed = FComponentPrinter->PageSetupEx(APageIndex, /*AShowPreviewButton=*/false,
                                                      CanPrintFromPageSetup(), PreviewClicked, PrintClicked,
                                                      GetReportLink());
  // Sizes and controls are refreshed only when the dialog reports a change, but the page content
  // is repainted in either case. Printing comes last, so it starts with the new setup already
  // taken over by the window.
  if (Changed) {
    UpdatePageSize();
    UpdateControls();
  }
  InvalidatePagesContent();
  if (PrintClicked) PrintReport(true);
}

void TCustomdxPSPreviewWindow::DesignReport() {
  if (TBasedxReportLink* L = GetReportLink()) L->RunDesigner();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::LoadReport() {
  // Checked again here because the command can also arrive from HandleAppCommand, which does not
  // look at the availability first.
  if (!CanLoadReport()) return;
  if (FExplorerTree) FExplorerTree->LoadSelectedItemData();
  else LoadReportFromFile();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SaveReport() {
  if (!CanSaveReport()) return;
  if (FExplorerTree) {
    // Saving with a tree makes a new item in it and then opens the explorer pane, so the user sees
    // where the report went. Without a tree the report goes to a file.
    FExplorerTree->CreateItem();
    SetShowExplorer(true);
  } else {
    SaveReportToFile();
  }
  UpdateControls();
}

void TCustomdxPSPreviewWindow::LoadReportFromFile() {
  TBasedxReportLink* L = GetReportLink();
  if (!L) return;
  TdxPSOpenReportDialog D(nullptr);
  if (D.Execute()) L->LoadDataFromFile(D.GetFileName());
}

void TCustomdxPSPreviewWindow::SaveReportToFile() {
  TBasedxReportLink* L = GetReportLink();
  if (!L) return;
  TdxPSSaveReportDialog D(nullptr);
  D.SetFileName(L->GetDefaultStorageName());
  // The extension is replaced whatever the user typed: "sales.txt" is saved as "sales.rps", and
  // "sales" gets the extension added.
  if (D.Execute()) L->SaveDataToFile(ChangeFileExt(D.GetFileName(), ".rps"));
}

void TCustomdxPSPreviewWindow::UnloadReport() {
  if (!CanUnloadReport()) return;
  if (FExplorerTree) FExplorerTree->UnloadItemData();
  else DropStorageMode();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ExplorerCreateNewFolder() {
  if (CanExplorerCreateNewFolder()) FExplorerTree->CreateFolder();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ExplorerDeleteSelection() {
  if (CanExplorerDeleteSelection()) FExplorerTree->DeleteSelection(true);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ExplorerRenameSelection() {
  if (CanExplorerRenameSelection()) FExplorerTree->RenameSelection();
}

bool TCustomdxPSPreviewWindow::ShowExplorerItemProperties() {
  const bool Result = FExplorerTree && ShowSelectedItemProperties(FExplorerTree.get());
  UpdateControls();
  return Result;
}

void TCustomdxPSPreviewWindow::DropStorageMode() {
  if (TBasedxReportLink* L = GetReportLink()) L->SetDataSource(0);
}

void TCustomdxPSPreviewWindow::ShowPageBackground(TPoint APoint) {
  if (!FPreviewControl) return;
  TdxBackgroundDlgData Data;
  InitPageBackgroundDlgData(Data);
  // The dialog works on the preview's own background object. Only an accepted choice is copied to
  // the printer page, which keeps a separate background; without that copy the page on screen and
  // the page definition would differ.
  if (!ShowColorPalette(FPreviewControl->GetPageBackground(), APoint, Data)) return;
  if (TdxPrinterPage* Pg = PrinterPage()) Pg->GetBackground()->Assign(FPreviewControl->GetPageBackground());
}

void TCustomdxPSPreviewWindow::ShowHFBackground(TPoint APoint) {
  // FHFEditMode is 0 when neither band is edited, 1 for the header and 2 for the footer. The text
  // commands below use the same values.
  if (FHFEditMode == 0) return;
  TdxPrinterPage* Pg = PrinterPage();
  if (!Pg) return;
  TCustomdxPageObject* O = FHFEditMode == 1 ? static_cast<TCustomdxPageObject*>(Pg->GetPageHeader())
                                            : static_cast<TCustomdxPageObject*>(Pg->GetPageFooter());
  if (!O || !O->GetBackground()) return;
  // The page setup dialog's record: no title, both lower buttons.
  TdxBackgroundDlgData Data;
  InitPageBackgroundDlgData(Data);
  Data.FormTitle = "";
  // Unlike the page background, the band's background belongs to the printer page and is handed to
  // the dialog directly, so nothing is copied afterwards and only the edited band repaints.
  if (ShowColorPalette(O->GetBackground(), APoint, Data)) InvalidateHFContent();
}

void TCustomdxPSPreviewWindow::InvalidateHFContent() {
  if (!FPreviewControl) return;
  if (FHFEditMode == 1) FPreviewControl->InvalidatePagesHeader();
  else if (FHFEditMode == 2) FPreviewControl->InvalidatePagesFooter();
}

// Finds the text list of one band part: mode 1 is the header, another mode the footer; part 0 is
// left, 1 is centre, another value right. Callers must rule out mode 0 first, since it would
// select the footer here. The result is null when the page has no such band object.
static TStrings* HFPart(TdxPrinterPage* APage, Integer AMode, Integer APart) {
  TCustomdxPageObject* O = AMode == 1 ? static_cast<TCustomdxPageObject*>(APage->GetPageHeader())
                                      : static_cast<TCustomdxPageObject*>(APage->GetPageFooter());
  if (!O) return nullptr;
  switch (APart) {
    case 0: return O->GetLeftTitle();
    case 1: return O->GetCenterTitle();
    default: return O->GetRightTitle();
  }
}

void TCustomdxPSPreviewWindow::InsertHFText(const AnsiString& AText) {
  if (FHFEditMode == 0) return;
  TdxPrinterPage* Pg = PrinterPage();
  if (!Pg) return;
  // The text is added after the part's existing text, not at a caret position, and the other two
  // parts keep theirs.
  if (TStrings* S = HFPart(Pg, FHFEditMode, FHFTextPartIndex)) S->SetText(S->GetText() + AText);
  InvalidateHFContent();
}

void TCustomdxPSPreviewWindow::ClearHFText() {
  TdxPrinterPage* Pg = PrinterPage();
  // Clears only the part now being edited. With no band in edit mode nothing is cleared, and
  // InvalidateHFContent repaints nothing either.
  if (Pg && FHFEditMode != 0)
    if (TStrings* S = HFPart(Pg, FHFEditMode, FHFTextPartIndex)) S->Clear();
  InvalidateHFContent();
}

void TCustomdxPSPreviewWindow::SetShowPageHeaders(bool Value) {
  if (TBasedxReportLink* L = GetReportLink()) L->SetShowPageHeader(Value);
  if (FPreviewControl) FPreviewControl->InvalidatePagesHeader();
}

void TCustomdxPSPreviewWindow::SetShowPageFooters(bool Value) {
  if (TBasedxReportLink* L = GetReportLink()) L->SetShowPageFooter(Value);
  if (FPreviewControl) FPreviewControl->InvalidatePagesFooter();
}

// The date, time and page number texts stand in the header and footer
// bands only: those bands repaint.
void TCustomdxPSPreviewWindow::InvalidateHeadersAndFooters() {
  if (!FPreviewControl) return;
  FPreviewControl->InvalidatePagesHeader();
  FPreviewControl->InvalidatePagesFooter();
}

void TCustomdxPSPreviewWindow::ShowDateTimeFormats() {
  TBasedxReportLink* L = GetReportLink();
  if (L && L->ShowDateTimeFormatsDlg()) InvalidateHeadersAndFooters();
}

void TCustomdxPSPreviewWindow::ShowPageNumberFormats() {
  TBasedxReportLink* L = GetReportLink();
  if (L && L->ShowPageNumberFormatDlg()) InvalidateHeadersAndFooters();
}

// The link rebuilds the report with its new title while it is previewed.
void TCustomdxPSPreviewWindow::ShowReportTitleProperties() {
  if (TBasedxReportLink* L = GetReportLink()) L->ShowTitlePropertiesDlg();
}

bool TCustomdxPSPreviewWindow::ShowZoomSetup() {
  return FPreviewControl && ShowZoomDialog(FPreviewControl);
}

void TCustomdxPSPreviewWindow::ShowMultiplePages(TCustomImageList* AImages, Integer AImageIndex, TPoint APoint,
                                                 Integer AHeight) {
  if (!FPreviewControl) return;
  // The page size is in tenths of a millimetre, and 254 of these make an inch. At 96 pixels per
  // inch a width of 2100 becomes 794 pixels, or 79.4 at a smallest zoom of 10 percent. With a
  // spacing of 10 and a client width of 1000, (1000 - 20) / (79.4 + 10) is 10.96, so 10 columns
  // fit.
  const TPoint Size = FPreviewControl->PageSize();
  const Integer Spacing = FPreviewControl->Indent();
  const double Z = FPreviewControl->GetMinZoomFactor() / 100.0;
  // The page size in pixels at the smallest zoom.
  const double PxW = MulDiv(Size.X, ScreenPixelsPerInch(), 254) * Z;
  const double PxH = MulDiv(Size.Y, ScreenPixelsPerInch(), 254) * Z;
  Integer Cols = Integer(std::floor((FPreviewControl->ClientWidth() - 2 * Spacing) / (PxW + Spacing)));
  Integer Rows = Integer(std::floor((FPreviewControl->ClientHeight() - 2 * Spacing) / (PxH + Spacing)));
  // A very small window can give zero or even a negative count, because the spacing is subtracted
  // first. The chooser still has to offer at least one page.
  Cols = std::max<Integer>(Cols, 1);
  Rows = std::max<Integer>(Rows, 1);
  // The chooser starts from two rows by three columns, or fewer when the window cannot hold that
  // many.
  Integer R = std::min<Integer>(Rows, 2), C = std::min<Integer>(Cols, 3);
  // The chooser hangs from the bottom of what opened it (above it when
  // there is no room below).
  const TPoint Anchor{APoint.X, APoint.Y + AHeight};
  if (ShowPageChooser(AImages, AImageIndex, Anchor, R, C, Rows, Cols, AHeight)) {
    FPreviewControl->SetZoomMode(pzmPages);
    // The order turns round here: the chooser takes rows before columns, while the preview wants
    // the count across first.
    FPreviewControl->SetPageXYCount(C, R);
  }
}

void TCustomdxPSPreviewWindow::SetHideEmptyPages(bool Value) {
  if (TBasedxReportLink* L = GetReportLink()) {
    L->SetHideEmptyPages(Value);
    // Hiding or showing empty pages changes how many pages the preview has to show, so the count
    // is taken from the link again after the option is set.
    UpdatePageCount();
  }
  UpdateControls();
}

void TCustomdxPSPreviewWindow::UpdatePageCount() {
  if (TBasedxReportLink* L = GetReportLink()) {
    const Integer N = L->GetVisiblePageCount();
    // An unchanged count does not mean unchanged pages, so the preview is repainted then; a
    // different count goes through SetPageCount instead.
    if (FPreviewControl && N == FPreviewControl->PageCount()) FPreviewControl->Invalidate();
    else SetPageCount(N);
  }
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ShowOptions() {
  if (!FPreviewControl) return;
  TdxPreviewOptionsDlgData D;
  D.MarginColor = FPreviewControl->GetMarginColor();
  const TdxPreviewMeasurementUnits U = FPreviewControl->GetMeasurementUnits();
  // Units after pmuMillimeters have no line in the dialog's list and travel as a marker value. The
  // marker must stay above Byte(pmuMillimeters), because ApplyOptions uses that comparison to
  // leave such units alone.
  D.MeasurementUnits = U <= pmuMillimeters ? Byte(U) : dxPreviewUnitsWithoutEntry;
  D.ShowMarginHintWhileDragging = FPreviewControl->GetOptionsHint().Contains(pohShowOnDrag);
  D.ShowMarginHints = FPreviewControl->GetOptionsHint().Contains(pohShowForMargins);
  D.ShowMargins = FPreviewControl->GetOptionsView().Contains(povMargins);
  D.ZoomOnMouseRoll = FPreviewControl->GetOptionsZoom().Contains(pozZoomOnMouseRoll);
  D.ZoomStep = FPreviewControl->GetZoomStep();
  if (ShowPreviewOptionsDialog(D)) ApplyOptions(D);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ApplyOptions(const TdxPreviewOptionsDlgData& D) {
  if (!FPreviewControl) return;
  // Option sets are read, changed and written back as a whole, so flags the dialog does not show
  // keep their state.
  TdxPreviewOptionsHint H = FPreviewControl->GetOptionsHint();
  if (D.ShowMarginHints) H.Include(pohShowForMargins);
  else H.Exclude(pohShowForMargins);
  if (D.ShowMarginHintWhileDragging) H.Include(pohShowOnDrag);
  else H.Exclude(pohShowOnDrag);
  FPreviewControl->SetOptionsHint(H);
  TdxPreviewOptionsZoom Z = FPreviewControl->GetOptionsZoom();
  if (D.ZoomOnMouseRoll) Z.Include(pozZoomOnMouseRoll);
  else Z.Exclude(pozZoomOnMouseRoll);
  FPreviewControl->SetOptionsZoom(Z);
  FPreviewControl->SetZoomStep(D.ZoomStep);
  FPreviewControl->SetMarginColor(D.MarginColor);
  // Units without an entry in the dialog's list stay as they were.
  if (D.MeasurementUnits <= Byte(pmuMillimeters)) {
    FPreviewControl->SetMeasurementUnits(TdxPreviewMeasurementUnits(D.MeasurementUnits));
    // The same number is cast to both the preview's and the page's unit type, so the two
    // enumerations must keep the same order up to millimetres.
    if (TdxPrinterPage* Pg = PrinterPage()) Pg->SetMeasurementUnits(TdxMeasurementUnits(D.MeasurementUnits));
  }
  // ShowOptions reads the margin flag from the preview's view options, but the answer is stored in
  // the window's visible options. SetVisibleOptions is the only step here that passes it on.
  TdxPreviewVisibleOptions V = FVisibleOptions;
  if (D.ShowMargins) V.Include(pvoPageMargins);
  else V.Exclude(pvoPageMargins);
  SetVisibleOptions(V);
  UpdateMarginBar(nullptr);
  FPreviewControl->Invalidate();
}

void TCustomdxPSPreviewWindow::GoToPage(Integer APageIndex) {
  TBasedxReportLink* L = GetReportLink();
  if (!L || !FPreviewControl) return;
  // APageIndex counts the report's pages, while the preview selects by position among the pages it
  // shows. The link converts between the two, and PreviewSelectedPageChanged converts the other
  // way.
  FPreviewControl->SetSelPageIndex(L->PageIndexToRenderPage(APageIndex));
}

namespace {
// The number a zoom text stands for: an integer, else a rounded real;
// values beyond the integer range are clamped, not wrapped.
bool ParseZoomNumber(AnsiString S, Integer& AValue) {
  while (!S.empty() && S.back() == '%') S.pop_back();
  // Percent signs go first and blanks after them, so "150 %" becomes "150 " and then "150". A text
  // of percent signs alone ends up empty and is refused.
  S = Trim(S);
  if (S.empty()) return false;
  const char* B = S.c_str();
  char* E = nullptr;
  errno = 0;
  const long long N = std::strtoll(B, &E, 10);
  // The integer counts only if the whole text was used. "75" gives 75 here; "87.5" stops at the
  // point, is read again below as a real and rounds to 88; "abc" fails both ways and returns
  // false.
  if (E && *E == '\0' && E != B) {
    if (errno == ERANGE || N > std::numeric_limits<Integer>::max()) AValue = std::numeric_limits<Integer>::max();
    else if (N < std::numeric_limits<Integer>::min()) AValue = std::numeric_limits<Integer>::min();
    else AValue = Integer(N);
    return true;
  }
  errno = 0;
  const double D = std::strtod(B, &E);
  // NaN has to be refused here: it would fail both range comparisons below and reach the integer
  // conversion, which is undefined for it. An infinite value is fine, since the comparisons clamp
  // it.
  if (!E || *E != '\0' || E == B || std::isnan(D)) return false;
  const double R = std::round(D);
  if (R >= double(std::numeric_limits<Integer>::max())) AValue = std::numeric_limits<Integer>::max();
  else if (R <= double(std::numeric_limits<Integer>::min())) AValue = std::numeric_limits<Integer>::min();
  else AValue = Integer(R);
  return true;
}
}  // namespace

// Turns the zoom combo's text into a zoom. The list is searched first, ignoring case, and the
// position found decides: 0 to 7 are fixed factors, 8 is page width, 9 to 11 show one, two or four
// pages, 12 shows the report's width. Text not in the list is read as a number. Changing the order
// of FZoomList means changing these positions too.
void TCustomdxPSPreviewWindow::ApplyZoomText(const AnsiString& AText) {
  if (!FPreviewControl) return;
  Integer Index = -1;
  for (Integer I = 0; I < FZoomList->GetCount(); ++I)
    if (SameText(FZoomList->GetStrings(I), AText)) {
      Index = I;
      break;
    }
  if (Index < 0) {
    Integer V = FLastZoomFactor;
    // Unreadable text falls back to the last zoom factor, so a typing mistake does not change it
    // to something arbitrary. The result is then clamped to the preview's limits: with a maximum
    // of 500, "900%" becomes 500.
    if (!ParseZoomNumber(AText, V)) V = FLastZoomFactor;
    V = std::clamp(V, FPreviewControl->GetMinZoomFactor(), FPreviewControl->GetMaxZoomFactor());
    FPreviewControl->SetZoomFactor(V);
  } else if (Index <= 7) {
    FPreviewControl->SetZoomMode(pzmNone);
    // The list's object slot holds the factor itself as an integer, not a pointer to an object; it
    // must not be dereferenced or freed.
    FPreviewControl->SetZoomFactor(Integer(reinterpret_cast<intptr_t>(FZoomList->GetObjects(Index))));
  } else if (Index == 8) {
    FPreviewControl->SetZoomMode(pzmPageWidth);
  } else if (Index == 12) {
    // Without a link there is no report width to widen to.
    if (TBasedxReportLink* L = GetReportLink()) {
      Integer Across = 0, Down = 0;
      L->GetPageCounts(Across, Down);
      FPreviewControl->SetZoomMode(pzmPages);
      // Puts all pages across in a single row: a report three pages wide and four deep shows 3 by
      // 1. The lower limit of 1 covers a report that has no pages yet.
      FPreviewControl->SetPageXYCount(std::max<Integer>(Across, 1), 1);
    }
  } else {
    FPreviewControl->SetZoomMode(pzmPages);
    if (Index == 9) FPreviewControl->SetPageXYCount(1, 1);
    else if (Index == 10) FPreviewControl->SetPageXYCount(2, 1);
    else FPreviewControl->SetPageXYCount(2, 2);
  }
  // Read back from the preview because it may have worked out the factor itself in the page modes.
  // This is the value the next unreadable text falls back to.
  FLastZoomFactor = FPreviewControl->GetZoomFactor();
}

void TCustomdxPSPreviewWindow::SetZoomModeAndFactor(Integer AZoomFactor, Integer APageXCount,
                                                    TdxPreviewZoomMode AZoomMode, Integer APageYCount) {
  if (!FPreviewControl) return;
  // The mode is set before its value, and each value counts in one mode only: the factor with
  // pzmNone, the page counts with pzmPages. Page width uses neither, so callers may pass
  // placeholders for the rest.
  FPreviewControl->SetZoomMode(AZoomMode);
  if (AZoomMode == pzmNone) FPreviewControl->SetZoomFactor(AZoomFactor);
  else if (AZoomMode == pzmPages) FPreviewControl->SetPageXYCount(APageXCount, APageYCount);
  UpdateControls();
}

// The tag of a zoom item picks the view. Tag 5 shows the whole report, so a report 3 pages across
// and 2 down gives a 3 by 2 grid; position 12 in ApplyZoomText shows just one row of it. Tag 2 has
// no case of its own and falls to the default, a single page.
void TCustomdxPSPreviewWindow::ZoomByTag(Integer ATag) {
  switch (ATag) {
    case 0: SetZoomModeAndFactor(100, 1, pzmNone, 1); break;
    case 1: SetZoomModeAndFactor(100, 1, pzmPageWidth, 1); break;
    case 3: SetZoomModeAndFactor(100, 2, pzmPages, 1); break;
    case 4: SetZoomModeAndFactor(100, 2, pzmPages, 2); break;
    case 5: {
      Integer Across = 1, Down = 1;
      if (TBasedxReportLink* L = GetReportLink()) L->GetPageCounts(Across, Down);
      SetZoomModeAndFactor(100, std::max<Integer>(Across, 1), pzmPages, std::max<Integer>(Down, 1));
      break;
    }
    default: SetZoomModeAndFactor(100, 1, pzmPages, 1); break;
  }
}

AnsiString TCustomdxPSPreviewWindow::ZoomFactorText() const {
  return IntToStr(FPreviewControl ? FPreviewControl->GetZoomFactor() : 100) + "%";
}

void TCustomdxPSPreviewWindow::GoToPageByTag(Integer ATag) {
  switch (ATag) {
    case 0: GoToFirstPage(); break;
    case 1: GoToPrevPage(); break;
    case 2: GoToNextPage(); break;
    default: GoToLastPage(); break;
  }
}

TdxActivePageSpinState TCustomdxPSPreviewWindow::ActivePageSpinState() {
  TdxActivePageSpinState S;
  const Integer Count = FPreviewControl ? FPreviewControl->PageCount() : 0;
  S.Enabled = Count > 1;
  // With no pages the state keeps its initial values. This return also covers a missing preview
  // control, which the lines below use without a test.
  if (Count == 0) return S;
  TBasedxReportLink* L = GetReportLink();
  // No selection is reported as -1 and is treated as the first page, so the spin shows a real page
  // number.
  const Integer Sel = std::max<Integer>(FPreviewControl->GetSelPageIndex(), 0);
  // The spin counts in report pages, not in pages shown, so its upper limit is the link's full
  // page count. With empty pages hidden, the third report page still reads 3 even if it is drawn
  // second.
  S.MaxValue = std::max<Integer>(L ? L->GetPageCount() : Count, 1);
  S.Value = std::clamp<Integer>((L ? L->RenderPageToPageIndex(Sel) : Sel) + 1, S.MinValue, S.MaxValue);
  return S;
}

void TCustomdxPSPreviewWindow::ShowHelpContext() {
  if (GetHelpContext() != 0 && Application) Application->HelpContext(GetHelpContext());
}

// --- progress ---

void TCustomdxPSPreviewWindow::CreateEventSubscribers() {
  // The subscribers are handed to FSubscribers and call back into this window, so they must not
  // outlive it. The print and build handlers compare Sender with FComponentPrinter, because events
  // of other component printers can reach them as well.
  auto* Print = new TdxPSPrintReportSubscriber({TdxPSPrintEvent::StaticClass()});
  Print->OnStartPrint = TdxPSStartPrintEvent(this, &TCustomdxPSPreviewWindow::PrintStart);
  Print->OnNewPage = TdxPSNewPageEvent(this, &TCustomdxPSPreviewWindow::PrintProgress);
  Print->OnEndPrint = TdxPSReportLinkEvent(this, &TCustomdxPSPreviewWindow::PrintEnd);
  FSubscribers.emplace_back(Print);
  auto* Build = new TdxPSBuildReportSubscriber({TdxPSBuildEvent::StaticClass()});
  Build->OnStartGenerateReport = TdxPSReportLinkEvent(this, &TCustomdxPSPreviewWindow::BuildStart);
  Build->OnGenerateReportProgress =
      TdxPSGenerateReportProgressEvent(this, &TCustomdxPSPreviewWindow::BuildProgress);
  Build->OnEndGenerateReport = TdxPSReportLinkEvent(this, &TCustomdxPSPreviewWindow::BuildEnd);
  FSubscribers.emplace_back(Build);
  auto* Styles = new TdxStyleListChangedSubscriber({TdxSMStyleListChangedEvent::StaticClass()});
  Styles->OnStyleListChanged = TdxStyleListChangedEvent(this, &TCustomdxPSPreviewWindow::StyleListChangedHandler);
  FSubscribers.emplace_back(Styles);
  auto* HF = new TdxHFTextEntriesChangedSubscriber({TdxHFTextEntriesChangedEvent::StaticClass()});
  HF->OnHFTextEntriesChanged =
      TdxHFTextEntriesChangedNotify(this, &TCustomdxPSPreviewWindow::HFTextEntriesChangedHandler);
  FSubscribers.emplace_back(HF);
}

void TCustomdxPSPreviewWindow::StyleListChangedHandler(TObject* Sender) { StyleListChanged(Sender); }
void TCustomdxPSPreviewWindow::HFTextEntriesChangedHandler() { HFTextEntriesChanged(); }

void TCustomdxPSPreviewWindow::BeginProgress() {
  RefreshStatusBar(1);
  // The position is reset before the new maximum is set, since the last run may have ended above
  // it. While printing the bar counts pages, otherwise percent, which is why PrintStart must store
  // FPagesToPrint before it calls this.
  FProgressBar->SetPosition(0);
  FProgressBar->SetMax(IsPrinting() ? std::max<Integer>(FPagesToPrint, 1) : 100);
  FProgressBar->SetParent(FStatusBar);
  TRect R = FStatusBar->PanelRect(0);
  InflateRect(&R, -1, -1);
  if (IsFlat()) R.Bottom -= 1;
  FProgressBar->SetBoundsRect(R);
  FProgressPosition = 0;
  // Paints the status bar at once; the build or print that follows may keep the message loop from
  // doing it in time.
  if (FStatusBar->HandleAllocated()) UpdateWindow(FStatusBar->Handle());
}

void TCustomdxPSPreviewWindow::EndProgress() {
  // Taking the parent away removes the bar from the status panel but keeps the control for the
  // next run. The status text is refreshed by a posted message, so that happens after the current
  // handler has returned.
  FProgressBar->SetParent(nullptr);
  RefreshStatusBar(0);
  UpdateControls();
  if (HandleAllocated()) PostMessageA(Handle(), WMPS_UPDATESTATUSTEXT, 0, 0);
}

void TCustomdxPSPreviewWindow::BuildStart(TObject* Sender, TBasedxReportLink*) {
  // Events of another printer, or events that arrive while the window is being destroyed, are
  // ignored; the controls used below may no longer be there.
  if (Sender != FComponentPrinter || FDestroyingWindow) return;
  for (TdxPreview* P : {FPreviewControl, FThumbnailsPreview}) {
    // Both previews are emptied and repainted before the build goes on, so they do not draw pages
    // of a report that is being replaced.
    P->SetPageCount(0);
    if (P->HandleAllocated()) P->Repaint();
  }
  BeginProgress();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::BuildProgress(TObject* Sender, TBasedxReportLink*, double APercent) {
  if (Sender != FComponentPrinter || FDestroyingWindow) return;
  FProgressPosition = Integer(std::lround(std::clamp(APercent, 0.0, 100.0)));
  FProgressBar->SetPosition(FProgressPosition);
}

void TCustomdxPSPreviewWindow::BuildEnd(TObject* Sender, TBasedxReportLink* ALink) {
  if (Sender != FComponentPrinter || FDestroyingWindow) return;
  EndProgress();
  // A close asked for while the report was built goes through now that the
  // build has stopped.
  if (FCloseRequested) {
    ReleaseWindow();
    return;
  }
  TBasedxReportLink* L = ALink ? ALink : GetReportLink();
  // A rebuilt report can be shorter. With page index 7 selected and only 4 pages left, the
  // selection moves to 3; with no pages left it becomes -1, meaning no selection.
  if (L && FPreviewControl->GetSelPageIndex() > L->GetPageCount() - 1)
    FPreviewControl->SetSelPageIndex(L->GetPageCount() - 1);
}

void TCustomdxPSPreviewWindow::PrintStart(TObject* Sender, TBasedxReportLink*, Integer APageCount) {
  if (Sender != FComponentPrinter || FDestroyingWindow) return;
  FPagesToPrint = APageCount;
  UpdateControls();
  BeginProgress();
}

void TCustomdxPSPreviewWindow::PrintProgress(TObject* Sender, TBasedxReportLink*, Integer APageIndex) {
  if (Sender != FComponentPrinter || FDestroyingWindow) return;
  FProgressPosition = APageIndex;
  FProgressBar->SetPosition(APageIndex);
}

void TCustomdxPSPreviewWindow::PrintEnd(TObject* Sender, TBasedxReportLink*) {
  if (Sender != FComponentPrinter || FDestroyingWindow) return;
  // A pending close is not carried out here, as BuildEnd does: the print call is still on the
  // stack, and PrintReport releases the window once it returns.
  EndProgress();
  UpdateControls();
}

// --- closing and keys ---

bool TCustomdxPSPreviewWindow::CanClose() {
  // Once a close has been asked for, later calls agree at once. That lets ReleaseWindow close the
  // window without asking again.
  if (FCloseRequested || !FComponentPrinter) return true;
  const bool Terminating = Application && Application->Terminated();
  const bool Building = IsBuilding(), Printing = IsPrinting();
  // A running build or print refuses the close for now, even if the user agrees to abort; the
  // window goes when the work has stopped. If the user answers no, the flag stays clear and
  // printing simply goes on. A terminating application is not held up and asks nothing.
  const bool Result = !((Building || Printing) && !Terminating);
  if (!Terminating) {
    if (Building) FCloseRequested = true;
    else if (Printing) FCloseRequested = MessageQuestion(dxPSLoadStr(prvw::sdxAbortPrinting));
    else FCloseRequested = false;
  } else {
    FCloseRequested = false;
  }
  // A close asked for during a build stops the build; only a close during
  // a print stops the print. Either way the flag of the other stays clear,
  // so the window's next print is not cut short.
  if (FCloseRequested) {
    if (Building) FComponentPrinter->AbortBuilding = true;
    else FComponentPrinter->AbortPrinting = true;
  }
  return Result;
}

void TCustomdxPSPreviewWindow::KeyDown(Word& Key, TShiftState Shift) {
  TBasedxPreviewWindow::KeyDown(Key, Shift);
  // The base class sees the key first and may change it, as Key is passed by reference. Escape
  // only stops the work: FCloseRequested is not set, so the window stays open.
  if (Key == VK_ESCAPE && FComponentPrinter) {
    if (IsBuilding()) FComponentPrinter->AbortBuilding = true;
    if (IsPrinting()) FComponentPrinter->AbortPrinting = true;
  }
}

void TCustomdxPSPreviewWindow::HandleAppCommand(TMessage& Message) {
  // The upper four bits of the high word tell which kind of device sent the command, so they are
  // masked off: 0x8001 and 0x0001 both mean command 1.
  const Integer Cmd = Integer(HIWORD(DWORD(Message.LParam)) & ~0xF000);
  bool Handled = true;
  switch (Cmd) {
    case 1: GoToPrevPage(); break;
    case 2: GoToNextPage(); break;
    case 7: GoToFirstPage(); break;
    case 27: ShowHelpContext(); break;
    case 30: LoadReport(); break;
    case 31: Close(); break;
    case 32:
      // Here the result itself is the answer: 1 when the report could be saved, 0 when not.
      // Handled is cleared so that the line after the switch does not overwrite a 0.
      Handled = false;
      Message.Result = CanSaveReport() ? 1 : 0;
      if (Message.Result == 1) SaveReport();
      break;
    case 33: PrintReport(true); break;
    default: Handled = false; break;
  }
  if (Handled) Message.Result = 1;
  // The inherited window procedure still gets the message, but it may write its own result, so the
  // one decided above is put back afterwards.
  const LRESULT Kept = Message.Result;
  TBasedxPreviewWindow::WndProc(Message);
  Message.Result = Kept;
}

// --- page preview events ---

void TCustomdxPSPreviewWindow::PreviewDblClick(TObject*) {
  // The overridable reaction runs before the built-in one, which then uses the cursor's present
  // position in the preview's client coordinates. A double click off the pages opens the designer,
  // one on a margin the page setup.
  DoPreviewDblClick(FPreviewControl);
  TPoint P;
  GetCursorPos(&P);
  P = FPreviewControl->ScreenToClient(P);
  const TdxPreviewHitTests H = FPreviewControl->GetHitInfoAt(P);
  // Off every page the hit test answers the set holding only "nowhere".
  if (H == TdxPreviewHitTests(1 << phtNoWhere) && CanDesign()) DesignReport();
  else if ((H & phtMargins) && CanChangeMargins() && CanPageSetup()) PageSetup(1);
}

void TCustomdxPSPreviewWindow::PreviewSelectedPageChanged(TObject*, Integer APageIndex) {
  // The link counts its current page from 1, hence the added one after the conversion from the
  // shown page to the report page.
  if (TBasedxReportLink* L = GetReportLink()) L->SetCurrentPage(L->RenderPageToPageIndex(APageIndex) + 1);
  UpdateControls();
  if (FStatusBar && FStatusBar->HandleAllocated()) {
    FStatusBar->Invalidate();
    UpdateWindow(FStatusBar->Handle());
  }
  // Selecting a thumbnail raises ThumbnailsSelectedPageChanged, which would select in the main
  // preview again. The flag breaks that circle in both directions.
  if (!FSyncingThumbnails && FThumbnailsPreview) {
    Integer I = APageIndex;
    // When the preview has no selection, the thumbnails still mark their first page, provided they
    // have one.
    if (I == -1 && FThumbnailsPreview->PageCount() > 0) I = 0;
    FSyncingThumbnails = true;
    FThumbnailsPreview->SetSelPageIndex(I);
    FSyncingThumbnails = false;
  }
}

void TCustomdxPSPreviewWindow::ThumbnailsSelectedPageChanged(TObject*, Integer APageIndex) {
  if (FSyncingThumbnails) return;
  FSyncingThumbnails = true;
  // This raises PreviewSelectedPageChanged, which still updates the link's current page and the
  // controls but skips the thumbnails because the flag is set.
  FPreviewControl->SetSelPageIndex(APageIndex);
  FSyncingThumbnails = false;
}

void TCustomdxPSPreviewWindow::PreviewSelectingPage(TObject*, Integer APageIndex, bool& ACanSelect) {
  TBasedxReportLink* L = GetReportLink();
  // Only while the link hides its empty pages: shown, they can be chosen.
  if (L && L->CanHideEmptyPages() && L->GetHideEmptyPages() && L->IsEmptyPage(APageIndex)) ACanSelect = false;
}

void TCustomdxPSPreviewWindow::PreviewCanShowMarginHint(TObject*, bool& ACanShowHint) {
  ACanShowHint = CanShowMarginHint();
}

void TCustomdxPSPreviewWindow::PreviewBeforeDragMargin(TObject*, TdxPreviewPageMargin* M) {
  DoBeforeDragMargin(M);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::PreviewDragMargin(TObject*, TdxPreviewPageMargin* M) { DoDragMargin(M); }

void TCustomdxPSPreviewWindow::PreviewAfterDragMargin(TObject*, TdxPreviewPageMargin* M) {
  DoAfterDragMargin(M);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::PreviewMarginChanged(TObject*, TdxPreviewPageMargin* M) {
  // While updates are locked, nothing is written to the page and the margin bar is not touched
  // either.
  if (IsUpdateLocked()) return;
  if (TdxPrinterPage* Pg = PrinterPage()) {
    // The preview holds tenths of a millimetre; the page keeps thousandths
    // of its own unit, whatever unit the preview shows.
    Integer V = M->GetValue();
    // One inch is 254 in the preview: a page kept in inches gets 254 * 1000 / 254 = 1000, a page
    // in millimetres gets 25400. The page's real unit is asked for, so that a default setting is
    // already resolved.
    V = Pg->GetRealMeasurementUnits() == muInches ? MulDiv(V, 1000, 254) : V * 100;
    if (dynamic_cast<TdxPreviewPageMarginLeft*>(M)) Pg->SetMargin(0, V);
    else if (dynamic_cast<TdxPreviewPageMarginTop*>(M)) Pg->SetMargin(1, V);
    else if (dynamic_cast<TdxPreviewPageMarginRight*>(M)) Pg->SetMargin(2, V);
    else if (dynamic_cast<TdxPreviewPageMarginBottom*>(M)) Pg->SetMargin(3, V);
    else if (dynamic_cast<TdxPreviewPageMarginHeader*>(M)) Pg->SetHeader(V);
    else if (dynamic_cast<TdxPreviewPageMarginFooter*>(M)) Pg->SetFooter(V);
  }
  DoMarginChanged(M);
}

void TCustomdxPSPreviewWindow::PreviewZoomFactorChanged(TObject*) { DoZoomFactorChanged(); }
void TCustomdxPSPreviewWindow::PreviewZoomModeChanged(TObject*) { DoZoomModeChanged(); }

void TCustomdxPSPreviewWindow::DoBeforeDragMargin(TdxPreviewPageMargin* M) { UpdateMarginBar(M); }
void TCustomdxPSPreviewWindow::DoDragMargin(TdxPreviewPageMargin* M) { UpdateMarginBar(M); }

void TCustomdxPSPreviewWindow::DoMarginChanged(TdxPreviewPageMargin* M) {
  // During a drag DoDragMargin already keeps the margin bar current, so only changes made in other
  // ways update it here.
  if (!FPreviewControl->IsMarginDragging()) UpdateMarginBar(M);
}

void TCustomdxPSPreviewWindow::DoAfterDragMargin(TdxPreviewPageMargin* M) {
  UpdateMarginBar(M);
  const bool Valid = AreMarginsValid();
  // The beep marks the step from valid to invalid margins. A second drag that leaves them invalid
  // finds FMarginsValid already false and stays silent; after a valid state in between it sounds
  // again.
  if (Valid != FMarginsValid && !Valid) MessageBeep(MB_OK);
  FMarginsValid = Valid;
  UpdateStatusText();
  UpdateStatusPanels(8);
}

void TCustomdxPSPreviewWindow::LoadStrings() {
  // The texts below go up to panel 9, so fewer than ten panels means none is set. Panels 1, 3, 5
  // and 7 lie between the labels and are left untouched.
  if (!FStatusBar || FStatusBar->Panels()->Count() < 10) return;
  TStatusPanels* Ps = FStatusBar->Panels();
  Ps->Items(0)->SetText(RemoveAccelChars(dxPSLoadStr(prvw::sdxPageLabel)) + ":");
  Ps->Items(2)->SetText(LowerCase(dxPSLoadStr(prvw::sdxOf)));
  Ps->Items(4)->SetText(dxPSLoadStr(prvw::sdxPagesLabel));
  Ps->Items(6)->SetText(dxPSLoadStr(prvw::sdxPaperSize));
  Ps->Items(8)->SetText(dxPSLoadStr(prvw::sdxStatus));
  Ps->Items(9)->SetText(dxPSLoadStr(prvw::sdxStatusReady));
}
