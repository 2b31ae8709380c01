/*
 * Runs a print preview window whose commands sit on bars, and lets the printing system's own menus
 * appear as bar menus. The constructor loads the form description, indexes its items by name and
 * fills in their texts. Clicks arrive in small handlers that mostly pass on to the base window's
 * commands, and UpdateControls carries the window's state back to the items. Writing that state
 * can set off the same handlers, so the update lock, FInBarUpdate and FSettingZoomText tell the
 * window's own writes from the user's. The builders at the end work apart from the window and are
 * registered by dxPSPrVwAdvInitialize and removed by dxPSPrVwAdvFinalize.
 */
#include "preview/windows/dxPSPrVwAdv.h"

#include <algorithm>

#include "bars/customize/dxBarCustForm.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarCategories.h"
#include "bars/model/dxBarItemLinks.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/Application.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/styles/dxPSStyles.h"

namespace {
// Category indexes, in the order of the manager's list.
enum : Integer {
  catFile,
  catExplorer,
  catEdit,
  catInsert,
  catView,
  catFormat,
  catZoom,
  catTools,
  catGo,
  catHelp,
  catBuiltInMenus,
  catShortcutMenus,
  catNewMenu
};
// Caption ids by category position, so entry 4 (64352) names catView. LoadStrings walks exactly 13
// entries; a new category needs a place in the enum, in this table and in that loop.
const unsigned CategoryTexts[] = {64348, 64349, 64350, 64351, 64352, 64353, 64354,
                                  64355, 64356, 64769, 64357, 64746, 64358};

// "Print" running flags: a click that arrives while the previous one of the
// same kind still runs is ignored.
bool GPrintRunning = false;
// Kept apart from GPrintRunning, so neither command blocks the other. Both flags are file-wide: a
// command running in one window also holds off the same command in a second window of this class.
bool GPageSetupRunning = false;

// Gives nullptr for a missing item as well as for one that is not a submenu, since dynamic_cast
// passes null through. CopyLinks and AddExplorerContextCommand accept that null.
TdxBarItemLinks* LinksOf(TdxBarItem* AItem) {
  auto* S = dynamic_cast<TCustomdxBarSubItem*>(AItem);
  return S ? S->ItemLinks() : nullptr;
}

// The string-table texts of each item of the form description: its caption
// and its hint (0: none).
struct TItemText {
  // The item's component name in the form description. BindItems passes over a name that has no
  // item there.
  const char* Name;
  // The caption is loaded for each entry; a hint of 0 leaves the item's hint as it is.
  unsigned Caption, Hint;
};
// Spelling matters, as the name is the lookup key: "bsiShortCutExplorer" has a capital C where
// "bsiShortcutPreview" has none. Some ids serve two items, such as 64367 for both print commands,
// and LoadStrings then alters the copy on bbFilePrint.
const TItemText ItemTexts[] = {
    {"bbFile", 64348, 0},
    {"bbExplorer", 64349, 0},
    {"bbEdit", 64350, 0},
    {"bbInsert", 64351, 0},
    {"bbView", 64352, 0},
    {"bbFormat", 64353, 0},
    {"bbGoToPage", 64356, 0},
    {"bbTools", 64355, 0},
    {"bbHelp", 64769, 0},
    {"bbViewZoom", 64354, 0},
    {"bsiInsertHFAutoText", 64386, 0},
    {"bsiInsertAutoText", 64389, 0},
    {"bsiShortcutPreview", 64479, 0},
    {"bsiShortCutExplorer", 64747, 0},
    {"bsiShortcutThumbnails", 64480, 0},
    {"bsiNewMenuNewMenu", 64358, 0},
    {"bbFileDesign", 64359, 64360},
    {"bbFileRebuild", 64192, 64361},
    {"bbFileLoad", 64362, 64301},
    {"bbFileClose", 64363, 64364},
    {"bbFileSave", 64365, 64366},
    {"bbFilePrint", 64367, 64131},
    {"bbFilePrintDialog", 64367, 64368},
    {"bbFilePageSetup", 64369, 64370},
    {"bliPrintStyles", prvw::sdxPrintStyles, 0},
    {"bbDefinePrintStyles", 64492, 0},
    {"bbFileExit", 64371, 64372},
    {"bbExplorerCreateNewFolder", 64373, 64374},
    {"bbExplorerDelete", 64776, 64375},
    {"bbExplorerRename", 64376, 64377},
    {"bbExplorerProperties", 64378, 64379},
    {"bbEditFind", 64380, 64383},
    {"bbEditFindNext", 64381, 64384},
    {"bbEditReplace", 64382, 64385},
    {"bbInsertEditAutoText", 64387, 64388},
    {"bliInsertAutoTextEntries", 64390, 0},
    {"bbInsertHFPageNumber", 64391, 64392},
    {"bbInsertHFTotalPages", 64393, 64394},
    {"bbInsertHFPageOfPages", 64395, 64396},
    {"bbInsertHFDateTime", 64397, 64398},
    {"bbInsertHFDate", 64399, 64400},
    {"bbInsertHFTime", 64401, 64402},
    {"bbInsertHFUserName", 64403, 64404},
    {"bbInsertHFMachineName", 64405, 64406},
    {"bbViewMargins", 64326, 64407},
    {"bbViewMarginBar", 64408, 64409},
    {"bbViewStatusBar", 64410, 64411},
    {"bbViewExplorer", 64349, 64412},
    {"bbViewThumbnails", 64413, 64414},
    {"bbThumbnailsSmall", 64415, 64417},
    {"bbThumbnailsLarge", 64416, 64418},
    {"bbViewToolbars", 64419, 0},
    {"bbZoomPercent100", 64420, 64421},
    {"bbZoomPageWidth", 64307, 64422},
    {"bbZoomWholePage", 64308, 64342},
    {"bbZoomTwoPages", 64309, 64343},
    {"bbZoomFourPages", 64310, 64344},
    {"bbZoomMultiplePages", 64423, 64424},
    {"bbZoomWidenToSourceWidth", 64425, 64426},
    {"bbZoomSetup", 64427, 64428},
    {"cbxPredefinedZoom", 64354, 64305},
    {"bbViewPages", 64429, 0},
    {"bbViewPageHeaders", 64430, 64432},
    {"bbViewPageFooters", 64431, 64433},
    {"bbViewSwitchToLeftPart", 64434, 64437},
    {"bbViewSwitchToCenterPart", 64435, 64438},
    {"bbViewSwitchToRightPart", 64436, 64439},
    {"bbViewHFSwitchHeaderFooter", 64440, 64441},
    {"bbViewHFClose", 64371, 64799},
    {"bbFormatTitle", 64442, 64443},
    {"bbFormatHeaderAndFooter", 64444, 64748},
    {"bbFormatDateTime", 64445, 64446},
    {"bbFormatPageNumbering", 64447, 64448},
    {"bbFormatPageBackground", 64449, 64258},
    {"bbFormatShrinkToPageWidth", 64450, 64451},
    {"bbFormatShowHideEmptyPages", 64452, 64453},
    {"bbFormatHFBackground", 64454, 64455},
    {"bbFormatHFClear", 64456, 64457},
    {"bbGoToFirstPage", 64458, 64462},
    {"bbGoToPrevPage", 64459, 64463},
    {"bbGoToNextPage", 64460, 64469},
    {"bbGoToLastPage", 64461, 64470},
    {"seActivePage", 64471, 64472},
    {"bbToolsCustomize", 64473, 64474},
    {"bbToolsOptions", 64756, 64205},
    {"bbHelpTopics", 64475, 64476},
    {"bbHelpAbout", 64477, 64478},
};
}  // namespace

// --- construction ---

TdxfmPreviewWdxBar::TdxfmPreviewWdxBar(TComponent* AOwner) : TCustomdxPSPreviewWindow(AOwner) {
  // The bars, items, menus, the picture list and the hint timer come from
  // the form description (resources/TdxfmPreviewWdxBar.dfm); their texts
  // from the string table (LoadStrings).
  InitializeForm();
  // The order of these calls counts: the pictures and the item index need the objects the form
  // description made, and LoadStrings walks FTexts, which BindItems fills. AfterConstruction comes
  // last because it uses all of them.
  CreateToolBarImages();
  BindItems();
  SetBarManagerStyle();
  LoadStrings();
  AfterConstruction();
}

// Publishes fields and handlers under their C++ names, which is how the form description refers to
// them. Renaming a member here therefore means renaming it in the form description as well.
void TdxfmPreviewWdxBar::Published(TPublished<TdxfmPreviewWdxBar>& P) {
  using F = TdxfmPreviewWdxBar;
// #Name turns the member's name into the published string, so the two cannot drift apart.
// Stored(false) keeps these references from being written out as property values.
#define SX_FIELD(Name) P.Property(#Name, &F::Name, &F::Name).Stored(false)
  SX_FIELD(dxBarManager); SX_FIELD(ilToolBar); SX_FIELD(TimerHint); SX_FIELD(pmPreview); SX_FIELD(pmPrintStyles);
  SX_FIELD(pmExplorer); SX_FIELD(pmThumbnails); SX_FIELD(cbxPredefinedZoom); SX_FIELD(seActivePage);
#undef SX_FIELD
// A handler named by the form description has to be listed here to be found. The combo's label
// click is not among the form's events and is bound in BindItems.
#define SX_HANDLER(Name) P.Method(#Name, &F::Name)
  SX_HANDLER(bbViewMarginsClick); SX_HANDLER(bbViewMarginBarClick); SX_HANDLER(bbViewStatusBarClick);
  SX_HANDLER(bbViewExplorerClick); SX_HANDLER(pmExplorerPopup); SX_HANDLER(bbThumbnailsSizeClick);
  SX_HANDLER(bbViewThumbnailsClick); SX_HANDLER(DesignClick); SX_HANDLER(bbFileRebuildClick); SX_HANDLER(PrintClick);
  SX_HANDLER(PageSetupClick); SX_HANDLER(FileSaveClick); SX_HANDLER(ExplorerLoadDataClick);
  SX_HANDLER(bbFileCloseClick); SX_HANDLER(ExplorerCreateNewFolderClick); SX_HANDLER(ExplorerDeleteItemClick);
  SX_HANDLER(ExplorerRenameItemClick); SX_HANDLER(bbExplorerPropertiesClick); SX_HANDLER(ExplorerContextCommandClick); SX_HANDLER(PageBackgroundClick); SX_HANDLER(bbFormatShrinkToPageWidthClick);
  SX_HANDLER(bbFormatShowHideEmptyPagesClick); SX_HANDLER(bbZoomSetupClick); SX_HANDLER(bbZoomMultiplePagesClick);
  SX_HANDLER(GoToPageClick); SX_HANDLER(CloseClick); SX_HANDLER(HelpClick); SX_HANDLER(ZoomClick);
  SX_HANDLER(seActivePageChange); SX_HANDLER(seActivePageButtonClick); SX_HANDLER(cbxPredefinedZoomChange);
  SX_HANDLER(dxBarManagerBarVisibleChange); SX_HANDLER(bbViewHFCloseClick); SX_HANDLER(bbFormatHeaderAndFooterClick);
  SX_HANDLER(InsertHFClick); SX_HANDLER(bbFormatHFClearClick); SX_HANDLER(bbViewHFSwitchHeaderFooterClick);
  SX_HANDLER(bbFormatDateTimeClick); SX_HANDLER(bbFormatTitleClick); SX_HANDLER(bbFormatPageNumbersClick);
  SX_HANDLER(SwitchPartClick); SX_HANDLER(bbFormatHFBackgroundClick); SX_HANDLER(bbViewPageHeadersClick);
  SX_HANDLER(bbViewPageFootersClick); SX_HANDLER(bbToolsCustomizeClick); SX_HANDLER(bbToolsOptionsClick);
  SX_HANDLER(dxBarManagerShowCustomizingForm); SX_HANDLER(dxBarManagerHideCustomizingForm);
  SX_HANDLER(TimerHintTimer);
#undef SX_HANDLER
}

// FDestroyingWindow is raised before anything is freed, so that an UpdateControls set off by the
// disappearing bars returns at once instead of touching items that are half gone.
TdxfmPreviewWdxBar::~TdxfmPreviewWdxBar() {
  FDestroyingWindow = true;
  // The bars go before the panes they were laid out around.
  delete dxBarManager;
  // The base destructor still has to run. Clearing the pointer lets the checks on dxBarManager see
  // that the bars are gone.
  dxBarManager = nullptr;
}

// The base step comes first, because the popup links below attach to the preview and thumbnail
// controls. The explorer menu gets no link here: PopupExplorerMenu opens it by hand at the point
// of the mouse release.
void TdxfmPreviewWdxBar::AfterConstruction() {
  TCustomdxPSPreviewWindow::AfterConstruction();
  if (!dxBarManager) return;
  // As many rows as there are zoom entries, so the list drops down without scrolling.
  cbxPredefinedZoom->SetDropDownCount(ZoomList()->GetCount());
  seActivePage->SetValue(1);
  if (FHFBar) FHFBar->SetVisible(false);
  // This bar holds copies of the popup menus for customizing and is hidden the rest of the time;
  // dxBarManagerShowCustomizingForm brings it out.
  if (FShortcutBar) FShortcutBar->SetHidden(true);
  TdxBarPopupMenuLinks* Links = dxBarPopupMenuLinks(dxBarManager);
  TdxBarPopupMenuLink* L0 = Links->Add();
  L0->SetPopupMenu(pmPreview);
  L0->SetControl(PreviewControl());
  TdxBarPopupMenuLink* L1 = Links->Add();
  L1->SetPopupMenu(pmThumbnails);
  L1->SetControl(ThumbnailsPreview());
}

// The native look needs both the engine's wish and available themes. With UseNativeLookAndFeel set
// but no themes, the choice falls through to DialogsLookAndFeel, so pslfFlat gives bmsFlat.
void TdxfmPreviewWdxBar::SetBarManagerStyle() {
  TdxPSEngine* E = PSEngine();
  if (E->UseNativeLookAndFeel && AreThemesAvailable()) {
    dxBarManager->GetLookAndFeel()->SetNativeStyle(true);
    dxBarManager->SetStyle(bmsUseLookAndFeel);
    return;
  }
  // A look outside these four leaves the style the manager already has.
  switch (E->DialogsLookAndFeel) {
    case pslfStandard: dxBarManager->SetStyle(bmsEnhanced); break;
    case pslfFlat: dxBarManager->SetStyle(bmsFlat); break;
    case pslfWinXP: dxBarManager->SetStyle(bmsXP); break;
    case pslfOffice11: dxBarManager->SetStyle(bmsOffice11); break;
  }
}

// Gives nullptr for an unknown name. The SetItem helpers accept that, but several callers use the
// result directly, among them LoadStrings with bbFilePrint and UpdateControls with
// bbFilePageSetup, so those items must stay in the form description.
TdxBarItem* TdxfmPreviewWdxBar::Item(const AnsiString& AName) const {
  auto It = FItems.find(AName);
  return It == FItems.end() ? nullptr : It->second;
}

// Captions come from the string table, so a caller has to pass the same loaded text that
// LoadStrings gave the bar, and can find it only after LoadStrings has run.
TdxBar* TdxfmPreviewWdxBar::BarByCaption(const AnsiString& ACaption) const {
  return dxBarManager ? dxBarManager->FindBarByCaption(ACaption) : nullptr;
}

// Runs once, after the form description is loaded. Buttons made later for explorer commands are
// not entered here, so Item() does not find them; they are kept in FContextCommandButtons.
void TdxfmPreviewWdxBar::BindItems() {
  // Every item and bar by name, and the string-table texts of each item.
  for (Integer I = 0; I < dxBarManager->GetItemCount(); ++I) {
    TdxBarItem* It = dxBarManager->GetItem(I);
    // The map does not own the items. If two items shared a name, the later one would take the
    // place of the earlier.
    FItems[It->GetName()] = It;
  }
  for (const TItemText& T : ItemTexts)
    if (TdxBarItem* It = Item(T.Name)) FTexts[It] = {T.Caption, T.Hint};
  for (Integer I = 0; I < dxBarManager->Bars()->Count(); ++I) {
    TdxBar* B = dxBarManager->Bars()->GetItem(I);
    // The bars are told apart by component name because their captions change with the language.
    if (B->GetName() == "HeaderFooter") FHFBar = B;
    else if (B->GetName() == "ShortcutMenus") FShortcutBar = B;
  }
  // The combo gets its own copy of the zoom texts, which is why LoadStrings has to refresh the
  // worded entries in both places.
  cbxPredefinedZoom->Items()->Assign(ZoomList());
  // The combo publishes no click: its label's click is bound here.
  cbxPredefinedZoom->OnClick = TNotifyEvent(this, &TdxfmPreviewWdxBar::bbZoomSetupClick);
}

// The 48 tool-bar pictures: one sheet of 16 x 16 glyphs drawn by the
// resource script (magenta is clear). Without the sheet the list still
// holds 48 clear pictures, so that every item's index stays valid.
void TdxfmPreviewWdxBar::CreateToolBarImages() {
  // Drops whatever pictures came with the form description, so that the indexes count from the
  // sheet's first glyph.
  ilToolBar->Clear();
  ilToolBar->SetWidth(16);
  ilToolBar->SetHeight(16);
  TBitmap Sheet;
  // AddMasked cuts the sheet into pieces of the list's width: 48 glyphs need a sheet 768 pixels
  // wide. A sheet of another height would be cut wrongly and is passed over; surplus pictures are
  // removed from the end.
  if (LoadPSBitmap(&Sheet, "IDB_DXPSPREVIEW_TOOLBAR") && !Sheet.Empty() && Sheet.GetHeight() == 16)
    ilToolBar->AddMasked(&Sheet, TColor(0xFF00FF));
  while (ilToolBar->Count() > ToolBarImageCount) ilToolBar->Delete(ilToolBar->Count() - 1);
  // A missing or narrow sheet is made up with blanks. A sheet 640 pixels wide gives 40 pictures,
  // so eight clear ones are added behind them and the first 40 keep their indexes.
  if (ilToolBar->Count() < ToolBarImageCount) {
    TBitmap Clear;
    Clear.SetSize(16, 16);
    // The fill is the same magenta that AddMasked treats as clear, so the whole picture is
    // transparent.
    Clear.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    Clear.Canvas()->FillRect({0, 0, 16, 16});
    while (ilToolBar->Count() < ToolBarImageCount) ilToolBar->AddMasked(&Clear, TColor(0xFF00FF));
  }
}

// --- strings ---

void TdxfmPreviewWdxBar::LoadStrings() {
  TCustomdxPSPreviewWindow::LoadStrings();
  if (!dxBarManager) return;
  const Integer BarCount = dxBarManager->Bars()->Count();
  // Matched to the bars by position, so this order has to follow the manager's list of bars.
  const unsigned BarTexts[] = {prvw::sdxMenuBar,          prvw::sdxStandardBar,  prvw::sdxHeaderFooterBar,
                               prvw::sdxShortcutMenusBar, prvw::sdxAutoTextBar, prvw::sdxExplorerBar};
  // Stops at six texts or at the last bar, whichever comes first; bars beyond the sixth, such as
  // ones added while customizing, keep their captions.
  for (Integer I = 0; I < BarCount && I < 6; ++I) dxBarManager->Bars()->GetItem(I)->SetCaption(dxPSLoadStr(BarTexts[I]));
  // The accelerator marks are removed here and again in CategoryIndex. The two must agree, or the
  // categories could no longer be found by name.
  for (Integer I = 0; I < 13; ++I)
    dxBarManager->Categories()->SetStrings(I, RemoveAccelChars(dxPSLoadStr(CategoryTexts[I])));
  for (auto& [Item, Texts] : FTexts) {
    AnsiString Caption = dxPSLoadStr(Texts.first);
    Item->SetCaption(Caption);
    if (Texts.second) Item->SetHint(dxPSLoadStr(Texts.second));
  }
  // Has to follow the loop above, which gave bbFilePrint the same caption as bbFilePrintDialog.
  // Without its trailing dots the item reads as the one that does not ask first.
  Item("bbFilePrint")->SetCaption(DropEndEllipsis(dxPSLoadStr(64367)));
  cbxPredefinedZoom->SetCaption(dxPSLoadStr(64354) + ":");
  // Entries 8 to 12 are copied again from the zoom list so that they follow the loaded strings;
  // the earlier entries keep the text copied in BindItems. The count check allows for a shorter
  // list.
  for (Integer I = 8; I <= 12 && I < cbxPredefinedZoom->Items()->GetCount(); ++I)
    cbxPredefinedZoom->Items()->SetStrings(I, ZoomList()->GetStrings(I));
  RefreshPrintHint();
}

// Replaces the table's hint for bbFilePrint with the print text and the default printer in
// brackets, or the text alone when there is no default printer. It runs with LoadStrings, after a
// print with the dialog, and shortly after the window is activated.
void TdxfmPreviewWdxBar::RefreshPrintHint() {
  if (TdxBarItem* P = Item("bbFilePrint")) {
    AnsiString H = dxPSLoadStr(prvw::sdxPrint);
    const AnsiString Name = GetDefaultPrinterName();
    if (!Name.empty()) H += " (" + Name + ")";
    P->SetHint(H);
  }
}

// --- state ---

Integer TdxfmPreviewWdxBar::CategoryIndex(unsigned AName) const {
  // Looks up by the translated name, so it is of use only after LoadStrings. Callers take a
  // negative result as not found.
  return dxBarManager->Categories()->IndexOf(RemoveAccelChars(dxPSLoadStr(AName)));
}

void TdxfmPreviewWdxBar::SetItemEnabled(const char* AName, bool Value) {
  if (TdxBarItem* I = Item(AName)) I->SetEnabled(Value);
}

// Uses just ivAlways and ivNever; UpdateControls later reads ivAlways as "shown" when it enables
// the items.
void TdxfmPreviewWdxBar::SetItemVisible(const char* AName, bool Value) {
  if (TdxBarItem* I = Item(AName)) I->SetVisible(Value ? ivAlways : ivNever);
}

// An item that is missing or is not a button is passed over. Setting the state can raise the
// item's click, which is why the view handlers test the update lock.
void TdxfmPreviewWdxBar::SetItemDown(const char* AName, bool Value) {
  if (auto* B = dynamic_cast<TdxBarButton*>(Item(AName))) B->SetDown(Value);
}

void TdxfmPreviewWdxBar::UpdatePageSize() {
  TCustomdxPSPreviewWindow::UpdatePageSize();
  if (!dxBarManager) return;
  // Raises the spin's upper limit along with the link's page count, ahead of the next
  // UpdateControls.
  if (TBasedxReportLink* L = GetReportLink()) seActivePage->SetMaxValue(L->GetPageCount());
  SetZoomComboText();
  // Without an explorer, saving and loading go through a file dialog, so both captions get an
  // ellipsis.
  if (!GetComponentPrinter() || !GetComponentPrinter()->GetExplorer()) {
    for (const char* N : {"bbFileSave", "bbFileLoad"}) {
      TdxBarItem* I = Item(N);
      const AnsiString C = I->GetCaption();
      // Testing the last character keeps repeated calls from adding more dots: "Save" becomes
      // "Save..." and then stays so.
      if (C.empty() || C.back() != '.') I->SetCaption(C + "...");
    }
  }
}

// Recomputes the items from scratch: visibility, then everything shown enabled, then single items
// switched off, then button states, the page spin and the categories. The order matters, because
// EnableVisible overwrites earlier enabled states and looks at visibility.
void TdxfmPreviewWdxBar::UpdateControls() {
  // FInBarUpdate stops the nested call that would come when setting an item, or the base step,
  // leads back here.
  if (IsUpdateLocked() || FDestroyingWindow || !dxBarManager || FInBarUpdate) return;
  FInBarUpdate = true;
  try {
    TCustomdxPSPreviewWindow::UpdateControls();
    // From here on the view and page handlers see IsUpdateLocked and ignore the clicks and changes
    // that the writes below may raise.
    BeginUpdate();
    TBasedxReportLink* L = GetReportLink();
    const Integer PageCount = PreviewControl() ? PreviewControl()->PageCount() : 0;
    const bool HasPages = PageCount > 0;
    const bool HasExplorer = GetComponentPrinter() && GetComponentPrinter()->GetExplorer();
    // Acts on shown items only, so a hidden item keeps its last enabled state. bbFileExit is
    // enabled whatever the value passed.
    auto EnableVisible = [&](bool Value) {
      for (Integer I = 0; I < dxBarManager->GetItemCount(); ++I)
        if (TdxBarItem* It = dxBarManager->GetItem(I); It->GetVisible() == ivAlways) It->SetEnabled(Value);
      SetItemEnabled("bbFileExit", true);
    };
    // 8: visibility first, so that the enabling below sees it.
    SetItemVisible("bbFileDesign", GetVisibleOptions().Contains(pvoReportDesign));
    for (const char* N : {"bbFileSave", "bbFileLoad", "bbFileClose"}) SetItemVisible(N, IsReportFileCommandVisible());
    SetItemVisible("bbFilePrint", GetVisibleOptions().Contains(pvoPrint));
    SetItemVisible("bbFilePrintDialog", GetVisibleOptions().Contains(pvoPrint));
    SetItemVisible("bbFilePageSetup", GetVisibleOptions().Contains(pvoPageSetup));
    // These items and submenus go together: without an explorer on the printer there is nothing
    // for them to act on.
    for (const char* N : {"bbExplorer", "bbExplorerCreateNewFolder", "bbExplorerDelete", "bbExplorerRename",
                          "bbExplorerProperties", "bsiShortCutExplorer"})
      SetItemVisible(N, HasExplorer);
    for (const char* N : {"bsiInsertHFAutoText", "bsiInsertAutoText", "bbInsertEditAutoText",
                          "bliInsertAutoTextEntries"})
      SetItemVisible(N, HasStyleManager());
    SetItemVisible("bbFormatPageBackground", GetVisibleOptions().Contains(pvoPageBackground));
    SetItemVisible("bbHelp", GetVisibleOptions().Contains(pvoHelp));
    SetItemVisible("bbHelpTopics", GetVisibleOptions().Contains(pvoHelp));
    SetItemVisible("bbViewExplorer", HasExplorer);
    SetItemVisible("bbHelpAbout", false);
    SetItemVisible("bbViewPages", false);
    // The editing commands are kept hidden in each state; step 12 hides their category too.
    for (const char* N : {"bbEdit", "bbEditFind", "bbEditFindNext", "bbEditReplace"}) SetItemVisible(N, false);
    // 1.
    EnableVisible(true);
    // 2.
    SetItemEnabled("bbFileDesign", CanDesign());
    SetItemEnabled("bbFileRebuild", CanRebuild());
    SetItemEnabled("bbFileSave", CanSaveReport());
    SetItemEnabled("bbFileLoad", CanLoadReport());
    SetItemEnabled("bbFileClose", CanUnloadReport());
    SetItemEnabled("bbFilePrint", CanPrint());
    SetItemEnabled("bbFilePrintDialog", CanPrintFromPageSetup());
    SetItemEnabled("bbFilePageSetup", CanPageSetup());
    // The drop-down arrow is offered only while print styles can be shown. The cast is unchecked,
    // so bbFilePageSetup has to be a plain bar button in the form description.
    static_cast<TdxBarButton*>(Item("bbFilePageSetup"))->SetButtonStyle(CanShowPrintStyles() ? bsDropDown : bsDefault);
    SetItemEnabled("bbFileExit", !IsPrinting());
    SetItemEnabled("bbExplorer", HasExplorer);
    SetItemEnabled("bbExplorerCreateNewFolder", HasExplorer && CanExplorerCreateNewFolder());
    SetItemEnabled("bbExplorerDelete", HasExplorer && CanExplorerDeleteSelection());
    SetItemEnabled("bbExplorerRename", HasExplorer && CanExplorerRenameSelection());
    SetItemEnabled("bbExplorerProperties", HasExplorer && CanShowExplorerItemProperties());
    // 3.
    SetItemEnabled("bbFormatTitle", L && L->CanChangeTitle());
    SetItemEnabled("bbFormatPageBackground", GetEnableOptions().Contains(peoPageBackground) && !IsPrinting());
    SetItemEnabled("bbFormatShrinkToPageWidth", HasPages && !IsPrinting());
    SetItemVisible("bbFormatShowHideEmptyPages", L && L->CanHideEmptyPages());
    // Without a link there is no setting to show, and the two buttons keep their last state.
    if (L) {
      SetItemDown("bbFormatShrinkToPageWidth", L->GetShrinkToPageWidth());
      SetItemDown("bbFormatShowHideEmptyPages", L->GetHideEmptyPages());
    }
    // 4.
    for (const char* N : {"bbZoomPageWidth", "bbZoomPercent100", "bbZoomWholePage", "bbZoomMultiplePages"})
      SetItemEnabled(N, HasPages);
    // A view of several pages is offered only when the report can fill it: with three pages, two
    // pages is enabled and four pages is not.
    SetItemEnabled("bbZoomTwoPages", PageCount > 1);
    SetItemEnabled("bbZoomFourPages", PageCount > 3);
    Integer Across = 0, Down = 0;
    if (L) L->GetPageCounts(Across, Down);
    // Widening makes sense only when the report runs over more than one page across. Across starts
    // at 0, so the item is also off without a link.
    SetItemEnabled("bbZoomWidenToSourceWidth", L && Across > 1);
    SetItemEnabled("cbxPredefinedZoom", HasPages);
    SetItemEnabled("bbZoomSetup", HasPages);
    // 5.
    const Integer Sel = PreviewControl() ? PreviewControl()->GetSelPageIndex() : -1;
    // The selected index counts from 0. With five pages and index 4, first and previous are
    // enabled, while next and last are not, since 4 < 4 fails. Without a preview control the index
    // is -1 and HasPages is false.
    SetItemEnabled("bbGoToFirstPage", HasPages && Sel > 0);
    SetItemEnabled("bbGoToPrevPage", HasPages && Sel > 0);
    SetItemEnabled("bbGoToNextPage", HasPages && Sel < PageCount - 1);
    SetItemEnabled("bbGoToLastPage", HasPages && Sel < PageCount - 1);
    const TdxActivePageSpinState Spin = ActivePageSpinState();
    seActivePage->SetEnabled(Spin.Enabled);
    // 6.
    SetItemEnabled("bbHelp", GetEnableOptions().Contains(peoHelp));
    SetItemEnabled("bbHelpTopics", GetEnableOptions().Contains(peoHelp));
    // 7.
    SetItemDown("bbViewMargins", GetVisibleOptions().Contains(pvoPageMargins));
    SetItemDown("bbViewMarginBar", GetMarginBarVisible());
    SetItemDown("bbViewStatusBar", GetStatusBarVisible());
    SetItemDown("bbViewExplorer", GetShowExplorer());
    SetItemDown("bbViewThumbnails", GetShowThumbnails());
    // The size is 0 or 1, the same numbers bbThumbnailsSizeClick takes from the items' tags, so
    // one of the two buttons is down.
    SetItemDown("bbThumbnailsSmall", GetThumbnailsSize() == 0);
    SetItemDown("bbThumbnailsLarge", GetThumbnailsSize() == 1);
    if (L) {
      SetItemDown("bbViewPageHeaders", L->GetShowPageHeader());
      SetItemDown("bbViewPageFooters", L->GetShowPageFooter());
    }
    // 9.
    seActivePage->SetMinValue(Spin.MinValue);
    seActivePage->SetMaxValue(Spin.MaxValue);
    // The range is set before the value, so that a page beyond the old range is not cut back. The
    // update lock keeps this write from being taken as a request to change the page.
    seActivePage->SetValue(Spin.Value);
    // 10.
    if (IsBuilding() || IsPrinting()) EnableVisible(false);
    // 11.
    if (FHFBar) EnableHFItems(FHFBar->GetVisible());
    // 12.
    if (Integer C = CategoryIndex(64350); C >= 0) dxBarManager->SetCategoryVisible(C, false);
    if (Integer C = CategoryIndex(64769); C >= 0)
      dxBarManager->SetCategoryVisible(C, Item("bbHelpTopics")->GetVisible() == ivAlways);
    if (Integer C = CategoryIndex(64746); C >= 0) dxBarManager->SetCategoryVisible(C, false);
    if (Integer C = CategoryIndex(64349); C >= 0) dxBarManager->SetCategoryVisible(C, HasExplorer);
    // 13.
    if (TdxBar* B = BarByCaption(dxPSLoadStr(prvw::sdxAutoTextBar)); B && !HasStyleManager()) B->SetHidden(true);
    // The bar is only ever hidden here. When an explorer is present, the bar stays as the user
    // left it.
    if (TdxBar* B = BarByCaption(dxPSLoadStr(prvw::sdxExplorerBar)); B && !HasExplorer) B->SetHidden(true);
    // 14.
    UpdateExplorerContextCommands();
    CancelUpdate();
  } catch (...) {
    FInBarUpdate = false;
    CancelUpdate();
    throw;
  }
  FInBarUpdate = false;
}

// Switches the header and footer commands as a group. It follows the header and footer bar's
// visibility, both when that changes and on each UpdateControls.
void TdxfmPreviewWdxBar::EnableHFItems(bool Value) {
  for (const char* N : {"bbInsertHFPageNumber", "bbInsertHFTotalPages", "bbInsertHFPageOfPages", "bbInsertHFDate",
                        "bbInsertHFTime", "bbInsertHFDateTime", "bbViewHFSwitchHeaderFooter", "bbInsertHFUserName",
                        "bbInsertHFMachineName", "bbViewHFClose", "bbViewSwitchToLeftPart",
                        "bbViewSwitchToCenterPart", "bbViewSwitchToRightPart", "bbFormatHFClear",
                        "bliInsertAutoTextEntries", "bbFormatHFBackground"})
    SetItemEnabled(N, Value);
}

void TdxfmPreviewWdxBar::SetZoomComboText() {
  if (!cbxPredefinedZoom || !PreviewControl()) return;
  // The combo reports a text change whoever makes it. Without the flag, showing the zoom factor
  // would apply it again through cbxPredefinedZoomChange.
  FSettingZoomText = true;
  cbxPredefinedZoom->SetText(ZoomFactorText());
  FSettingZoomText = false;
}

// --- header and footer editing ---

void TdxfmPreviewWdxBar::ShowHFToolBar(bool Value) {
  // Changes only the bar's visibility. Edit mode, item states and click zoom follow in
  // dxBarManagerBarVisibleChange, so closing the bar by its own button has the same effect as the
  // command.
  if (FHFBar) FHFBar->SetVisible(Value);
}

// The one place where header and footer editing is switched on and off; the commands and the
// double click all arrive here through the bar's visibility.
void TdxfmPreviewWdxBar::dxBarManagerBarVisibleChange(TdxBarManager*, TdxBar* ABar) {
  if (ABar != FHFBar || !PreviewControl()) return;
  const bool Visible = ABar->GetVisible();
  EnableHFItems(Visible);
  TdxPreviewOptionsZoom Z = PreviewControl()->GetOptionsZoom();
  // While the bar is shown, a click on the page belongs to editing and must not zoom; hiding the
  // bar gives click zoom back.
  if (Visible) Z.Exclude(pozZoomOnClick);
  else Z.Include(pozZoomOnClick);
  PreviewControl()->SetOptionsZoom(Z);
  SetItemDown("bbFormatHeaderAndFooter", Visible);
  auto* Switch = static_cast<TdxBarButton*>(Item("bbViewHFSwitchHeaderFooter"));
  // 0 means no editing; otherwise the switch button picks 2 when down and 1 when up, the same
  // mapping as in bbViewHFSwitchHeaderFooterClick.
  SetHFEditMode(!Visible ? 0 : Switch->GetDown() ? 2 : 1);
  InvalidatePagesHeaderContent();
  InvalidatePagesFooterContent();
}

void TdxfmPreviewWdxBar::DoPreviewDblClick(TdxPreview*) {
  // A double click on the page ends header and footer editing; hiding the bar does the rest
  // through its visibility event.
  if (FHFBar) FHFBar->SetVisible(false);
}

void TdxfmPreviewWdxBar::InsertHFClick(TObject* Sender) {
  auto* I = dynamic_cast<TdxBarItem*>(Sender);
  if (!I) return;
  // The item's tag is an index into the function list. A tag outside the list inserts nothing.
  const Integer Tag = I->GetTag();
  if (Tag >= 0 && Tag < HFFunctionList()->GetCount()) InsertHFText(HFFunctionList()->GetStrings(Tag));
}

void TdxfmPreviewWdxBar::bbViewHFCloseClick(TObject*) { ShowHFToolBar(false); }

void TdxfmPreviewWdxBar::bbFormatHeaderAndFooterClick(TObject* Sender) {
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) ShowHFToolBar(B->GetDown());
}

void TdxfmPreviewWdxBar::bbFormatHFClearClick(TObject*) { ClearHFText(); }

void TdxfmPreviewWdxBar::bbViewHFSwitchHeaderFooterClick(TObject* Sender) {
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) SetHFEditMode(B->GetDown() ? 2 : 1);
}

void TdxfmPreviewWdxBar::SwitchPartClick(TObject* Sender) {
  // The tag gives the part of the header or footer that later insertions and clearing work on.
  if (auto* I = dynamic_cast<TdxBarItem*>(Sender)) SetHFTextPartIndex(I->GetTag());
}

void TdxfmPreviewWdxBar::bbFormatHFBackgroundClick(TObject* Sender) {
  ShowHFBackground(DropPointOf(Sender, PreviewControl()));
}

// --- zoom ---

void TdxfmPreviewWdxBar::ZoomClick(TObject* Sender) {
  auto* I = dynamic_cast<TdxBarItem*>(Sender);
  if (!I) return;
  // Without a link there is no report width to widen to: the item does
  // nothing rather than show one page.
  if (I->GetTag() == 5 && !GetReportLink()) return;
  ZoomByTag(I->GetTag());
}

// Handles a choice or a typed text. Whatever was entered, the box ends up showing the preview's
// real factor, because the text is written back after it has been applied.
void TdxfmPreviewWdxBar::cbxPredefinedZoomChange(TObject*) {
  if (FSettingZoomText) return;
  ApplyZoomText(cbxPredefinedZoom->GetText());
  // With the list still open, the keyboard goes to the preview, so the next keys move through the
  // pages instead of the list.
  if (cbxPredefinedZoom->IsDroppedDown() && PreviewControl()->HandleAllocated())
    ::SetFocus(PreviewControl()->Handle());
  UpdateControls();
  SetZoomComboText();
}

// Brings zoom changes that did not start in the combo, such as a click on the page, into its text.
void TdxfmPreviewWdxBar::DoZoomFactorChanged() { SetZoomComboText(); }
void TdxfmPreviewWdxBar::DoZoomModeChanged() { SetZoomComboText(); }

void TdxfmPreviewWdxBar::bbZoomSetupClick(TObject*) {
  ShowZoomSetup();
  UpdateControls();
}

// Finds where to open a popup for a clicked item. Without AHeight the point is the item's lower
// left corner. With it, the point is the upper left corner and the height comes back separately,
// so the popup can open below or above the item. An item with left 40, top 2 and bottom 24 gives
// (40, 24), or (40, 2) with height 22.
TPoint TdxfmPreviewWdxBar::DropPointOf(TObject* Sender, TControl* AFallback, Integer* AHeight) {
  if (auto* I = dynamic_cast<TdxBarItem*>(Sender))
    if (TdxBarItemLink* L = I->ClickedLink(); L && L->Links() && L->Links()->BarControl()) {
      // The rectangle is in the bar's own coordinates and needs the bar's ClientToScreen.
      const TRect R = L->GetItemRect();
      if (AHeight) *AHeight = R.Height();
      return L->Links()->BarControl()->ClientToScreen({R.Left, AHeight ? R.Top : R.Bottom});
    }
  // No clicked link is at hand, as when the command came from a key: the popup opens at the corner
  // of the fallback control, with a small nominal height and offset.
  if (AHeight) {
    *AHeight = 3;
    const TPoint O = AFallback->ClientToScreen({0, 0});
    return {O.X + 3, O.Y};
  }
  return AFallback->ClientToScreen({0, 0});
}

void TdxfmPreviewWdxBar::bbZoomMultiplePagesClick(TObject* Sender) {
  Integer H = 0;
  const TPoint P = DropPointOf(Sender, PreviewControl(), &H);
  // 35 is an index into the tool-bar pictures, so changing the order of the sheet affects this
  // popup too.
  ShowMultiplePages(ilToolBar, 35, P, H);
  UpdateControls();
}

// --- go ---

void TdxfmPreviewWdxBar::GoToPageClick(TObject* Sender) {
  auto* I = dynamic_cast<TdxBarItem*>(Sender);
  if (I) GoToPageByTag(I->GetTag());
}

void TdxfmPreviewWdxBar::seActivePageChange(TObject*) {
  // UpdateControls writes the spin under the lock; without this test, showing the current page
  // would select it again.
  if (IsUpdateLocked()) return;
  // Typed numbers may lie outside the range. In a report of 12 pages, 99 becomes 12 and selects
  // index 11.
  const long double V = std::clamp(seActivePage->GetValue(), seActivePage->GetMinValue(), seActivePage->GetMaxValue());
  GoToPage(Integer(V) - 1);
}

void TdxfmPreviewWdxBar::seActivePageButtonClick(TdxBarSpinEdit*, TdxBarSpinEditButton AButton) {
  if (IsUpdateLocked()) return;
  // The spin's own step has already gone to its page through the change:
  // the button does not step a second time.
  if (PreviewControl() && PreviewControl()->GetSelPageIndex() == Integer(seActivePage->GetCurValue()) - 1) return;
  // Up leads to the next page because it raises the page number. This is reached only when the
  // spin's value and the selected page differ, for example at a limit.
  if (AButton == sbUp) GoToNextPage();
  else if (AButton == sbDown) GoToPrevPage();
}

// --- view ---

void TdxfmPreviewWdxBar::bbViewMarginsClick(TObject* Sender) {
  // A click raised by UpdateControls setting the button must not be taken for the user's; the
  // other view handlers begin with the same test.
  if (IsUpdateLocked()) return;
  auto* B = dynamic_cast<TdxBarButton*>(Sender);
  if (!B) return;
  // Works on a copy and hands the whole set back, so that SetVisibleOptions sees the change.
  TdxPreviewVisibleOptions V = GetVisibleOptions();
  if (B->GetDown()) V.Include(pvoPageMargins);
  else V.Exclude(pvoPageMargins);
  SetVisibleOptions(V);
}

void TdxfmPreviewWdxBar::bbViewMarginBarClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  // Goes on only when the button and the flag differ. The setter just stores the flag, so
  // UpdateControls has to follow for the change to show.
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender); B && B->GetDown() != GetMarginBarVisible()) {
    SetMarginBarVisibleFlag(B->GetDown());
    UpdateControls();
  }
}

void TdxfmPreviewWdxBar::bbViewStatusBarClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender); B && B->GetDown() != GetStatusBarVisible()) {
    SetStatusBarVisibleFlag(B->GetDown());
    UpdateControls();
  }
}

void TdxfmPreviewWdxBar::bbViewExplorerClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) SetShowExplorer(B->GetDown());
}

void TdxfmPreviewWdxBar::bbViewThumbnailsClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) SetShowThumbnails(B->GetDown());
}

void TdxfmPreviewWdxBar::bbThumbnailsSizeClick(TObject* Sender) {
  if (auto* I = dynamic_cast<TdxBarItem*>(Sender)) SetThumbnailsSize(I->GetTag());
}

void TdxfmPreviewWdxBar::bbViewPageHeadersClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) SetShowPageHeaders(B->GetDown());
}

void TdxfmPreviewWdxBar::bbViewPageFootersClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) SetShowPageFooters(B->GetDown());
}

// --- file ---

void TdxfmPreviewWdxBar::DesignClick(TObject*) { DesignReport(); }

// Asks again at the moment of the click, since the state may have changed after the item was last
// enabled.
void TdxfmPreviewWdxBar::bbFileRebuildClick(TObject*) {
  if (CanRebuild()) RebuildReport();
}

void TdxfmPreviewWdxBar::PrintClick(TObject* Sender) {
  if (GPrintRunning) return;
  // The guard clears the flag when the handler ends, also by an exception, so a failed print does
  // not block later ones.
  TdxPSRunningGuard G(GPrintRunning);
  auto* I = dynamic_cast<TdxBarItem*>(Sender);
  // Tag 1 asks for the print dialog. A sender that is not a bar item prints without it.
  PrintReport(I && I->GetTag() == 1);
}

void TdxfmPreviewWdxBar::PageSetupClick(TObject*) {
  if (GPageSetupRunning) return;
  TdxPSRunningGuard G(GPageSetupRunning);
  PageSetup(0);
}

void TdxfmPreviewWdxBar::FileSaveClick(TObject*) { SaveReport(); }
void TdxfmPreviewWdxBar::ExplorerLoadDataClick(TObject*) { LoadReport(); }
void TdxfmPreviewWdxBar::bbFileCloseClick(TObject*) { UnloadReport(); }
void TdxfmPreviewWdxBar::CloseClick(TObject*) { Close(); }
void TdxfmPreviewWdxBar::HelpClick(TObject*) { ShowHelpContext(); }

void TdxfmPreviewWdxBar::AfterPrintReport(bool AShowDialog) {
  // The default printer may be another one after the dialog, and the print item's hint names it.
  if (AShowDialog) RefreshPrintHint();
}

// --- format ---

void TdxfmPreviewWdxBar::PageBackgroundClick(TObject* Sender) {
  ShowPageBackground(DropPointOf(Sender, PreviewControl()));
}

void TdxfmPreviewWdxBar::bbFormatShrinkToPageWidthClick(TObject*) {
  if (TBasedxReportLink* L = GetReportLink()) {
    // Flips the link's own setting instead of reading the button, and UpdateControls later sets
    // the button from the link. The scaling changes how many pages there are, hence
    // UpdatePageCount.
    L->SetShrinkToPageWidth(!L->GetShrinkToPageWidth());
    UpdatePageCount();
  }
}

void TdxfmPreviewWdxBar::bbFormatShowHideEmptyPagesClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  if (auto* B = dynamic_cast<TdxBarButton*>(Sender)) SetHideEmptyPages(B->GetDown());
}

void TdxfmPreviewWdxBar::bbFormatDateTimeClick(TObject*) { ShowDateTimeFormats(); }
void TdxfmPreviewWdxBar::bbFormatTitleClick(TObject*) { ShowReportTitleProperties(); }
void TdxfmPreviewWdxBar::bbFormatPageNumbersClick(TObject*) { ShowPageNumberFormats(); }

// --- tools ---

void TdxfmPreviewWdxBar::bbToolsCustomizeClick(TObject*) { dxBarShowCustomizingForm(dxBarManager, true); }
void TdxfmPreviewWdxBar::bbToolsOptionsClick(TObject*) { ShowOptions(); }

// Assign replaces the whole target list. If either side is missing nothing is copied, so a submenu
// absent from the form description leaves its popup menu alone.
void TdxfmPreviewWdxBar::CopyLinks(TdxBarItemLinks* ADest, TdxBarItemLinks* ASource) {
  if (ADest && ASource) ADest->Assign(ASource);
}

// Popup menus cannot be customized in place. Their links are copied into submenus on the shortcut
// bar, which is shown for as long as the customizing form is open; dxBarManagerHideCustomizingForm
// copies the edited links back.
void TdxfmPreviewWdxBar::dxBarManagerShowCustomizingForm(TObject*) {
  if (FShortcutBar) FShortcutBar->SetHidden(false);
  CopyLinks(LinksOf(Item("bsiShortcutPreview")), pmPreview->ItemLinks());
  CopyLinks(LinksOf(Item("bsiShortCutExplorer")), pmExplorer->ItemLinks());
  CopyLinks(LinksOf(Item("bsiShortcutThumbnails")), pmThumbnails->ItemLinks());
}

// The copies run in the opposite direction to those made on showing. Turned round, they would
// overwrite what the user has just arranged.
void TdxfmPreviewWdxBar::dxBarManagerHideCustomizingForm(TObject*) {
  if (FShortcutBar) FShortcutBar->SetHidden(true);
  CopyLinks(pmPreview->ItemLinks(), LinksOf(Item("bsiShortcutPreview")));
  CopyLinks(pmExplorer->ItemLinks(), LinksOf(Item("bsiShortCutExplorer")));
  CopyLinks(pmThumbnails->ItemLinks(), LinksOf(Item("bsiShortcutThumbnails")));
}

// Fires once for each activation: WndProc enables the timer and this handler turns it off again.
// The printer name is thus looked up a little after the window comes forward, not during the
// activation message.
void TdxfmPreviewWdxBar::TimerHintTimer(TObject*) {
  RefreshPrintHint();
  TimerHint->SetEnabled(false);
}

// Brings the enabled states up to date with the current tree selection before the menu is seen.
void TdxfmPreviewWdxBar::pmExplorerPopup(TObject*) { UpdateControls(); }

// --- explorer ---

void TdxfmPreviewWdxBar::ExplorerCreateNewFolderClick(TObject*) {
  // The folder is made once the bar menu has closed: its name is edited
  // in place at once, and an open menu would take the keyboard.
  if (TCustomdxPSExplorerTreeContainer* T = ExplorerTree()) T->SetFocusedItem(T->GetSelectedItem());
  // The selected item was made the focused one above. WndProc selects it again from there when the
  // message arrives, so the command works on the item chosen at the click.
  PostMessageA(Handle(), WMPS_CREATEFOLDER, 0, 0);
}

void TdxfmPreviewWdxBar::ExplorerDeleteItemClick(TObject*) { ExplorerDeleteSelection(); }
void TdxfmPreviewWdxBar::ExplorerRenameItemClick(TObject*) { ExplorerRenameSelection(); }
void TdxfmPreviewWdxBar::bbExplorerPropertiesClick(TObject*) { ShowExplorerItemProperties(); }

// Puts one explorer command on up to three places: the explorer menu, the explorer bar and the
// tree's popup menu. New links go in at index 0, so commands appear in the reverse of the order in
// which they are handed over.
void TdxfmPreviewWdxBar::AddExplorerContextCommand(TObject* ACommand) {
  auto* C = dynamic_cast<TCustomdxPSExplorerContextCommand*>(ACommand);
  if (!C || !dxBarManager) return;
  TdxBar* Bar = BarByCaption(dxPSLoadStr(prvw::sdxExplorerBar));
  TdxBarItemLinks* Lists[] = {LinksOf(Item("bbExplorer")), Bar ? Bar->ItemLinks() : nullptr, pmExplorer->ItemLinks()};
  // A separator gets no button. It draws a line above the link that is first at the moment, which
  // ends up between that link and the next command added: A, separator, B shows as B, line, A.
  if (dynamic_cast<TdxPSExplorerContextCommandSeparator*>(C)) {
    for (TdxBarItemLinks* L : Lists)
      if (L && L->Count() > 0) L->GetItem(0)->SetBeginGroup(true);
    return;
  }
  // The window owns the button, but ForgetExplorerContextCommands deletes it earlier if the
  // explorer goes first.
  auto* B = new TdxBarButton(this);
  if (C->GetBitmap() && !C->GetBitmap()->Empty()) B->SetGlyph(C->GetBitmap());
  B->SetCaption(C->Caption);
  B->SetHint(C->Hint);
  B->SetShortCut(C->ShortCut);
  B->SetEnabled(C->Enabled());
  B->SetTag(Integer(FContextCommandButtons.size()));
  if (Integer Cat = CategoryIndex(64349); Cat >= 0) B->SetCategory(Cat);
  B->OnClick = TNotifyEvent(this, &TdxfmPreviewWdxBar::ExplorerContextCommandClick);
  for (TdxBarItemLinks* L : Lists) {
    if (!L) continue;
    TdxBarItemLink* Link = L->AddItem(B);
    Link->SetIndex(0);
    Link->SetMostRecentlyUsed(true);
  }
  C->Data = B;
  if (std::find(FContextCommands.begin(), FContextCommands.end(), C) == FContextCommands.end()) {
    // The two lists grow together: the button at an index belongs to the command at the same
    // index. Both the update and the click handler depend on it.
    FContextCommands.push_back(C);
    FContextCommandButtons.push_back(B);
  }
}

// The lists are emptied before the first button is deleted, so an update set off by a deletion
// finds nothing to touch. The commands themselves belong to the explorer and are not freed here.
void TdxfmPreviewWdxBar::ForgetExplorerContextCommands() {
  std::vector<TdxBarButton*> Buttons;
  Buttons.swap(FContextCommandButtons);
  FContextCommands.clear();
  for (TdxBarButton* B : Buttons) delete B;
}

void TdxfmPreviewWdxBar::UpdateExplorerContextCommands() {
  if (FDestroyingWindow) return;
  // Asks each command for its current state, so no command may outlive its explorer in this list.
  for (size_t I = 0; I < FContextCommands.size(); ++I) FContextCommandButtons[I]->SetEnabled(FContextCommands[I]->Enabled());
}

void TdxfmPreviewWdxBar::ExplorerContextCommandClick(TObject* Sender) {
  // The button's tag is its command's place in the list.
  if (auto* B = dynamic_cast<TdxBarItem*>(Sender)) {
    // Searches for the button itself and uses its position to pick the command. A sender that is
    // not in the list runs nothing.
    const auto It = std::find(FContextCommandButtons.begin(), FContextCommandButtons.end(), B);
    if (It != FContextCommandButtons.end())
      RunExplorerContextCommand(FContextCommands[size_t(It - FContextCommandButtons.begin())]);
  }
  UpdateControls();
}

void TdxfmPreviewWdxBar::PopupExplorerMenu(TPoint AScreenPoint) {
  // While another bar menu is open, the right click opens no second one.
  if (pmExplorer && IsBarMenuInactive()) pmExplorer->PopupAt(AScreenPoint.X, AScreenPoint.Y);
}

void TdxfmPreviewWdxBar::WndProc(TMessage& Message) {
  // The second half of ExplorerCreateNewFolderClick. The message is fully handled here and does
  // not reach the base window.
  if (Message.Msg == WMPS_CREATEFOLDER) {
    if (TCustomdxPSExplorerTreeContainer* T = ExplorerTree()) T->SetSelectedItem(T->GetFocusedItem());
    ExplorerCreateNewFolder();
    return;
  }
  TCustomdxPSPreviewWindow::WndProc(Message);
  // The low word of WParam holds the activation state. The timer is tested because messages
  // already arrive while the form is still being built.
  if (Message.Msg == WM_ACTIVATE && LOWORD(Message.WParam) != WA_INACTIVE && TimerHint)
    TimerHint->SetEnabled(true);
}

// A margin hint would otherwise appear over an open bar menu.
bool TdxfmPreviewWdxBar::CanShowMarginHint() { return IsBarMenuInactive(); }

void TdxfmPreviewWdxBar::StyleListChanged(TObject* Sender) {
  TBasedxReportLink* L = GetReportLink();
  // News from a style manager other than the current link's is ignored, since the menu lists only
  // this link's styles.
  if (!L || !L->GetStyleManager() || reinterpret_cast<TObject*>(L->GetStyleManager()) != Sender || !dxBarManager)
    return;
  // The define item travels as an untyped pointer, and the builder casts it back to TObject, so it
  // has to be turned into a TObject pointer before the call.
  L->BuildPageSetupMenu(Item("bliPrintStyles"), static_cast<TObject*>(Item("bbDefinePrintStyles")), true);
}

void TdxfmPreviewWdxBar::HFTextEntriesChanged() {
  TBasedxReportLink* L = GetReportLink();
  // The entries belong to the style manager, so without one the list keeps its present content.
  if (!L || !L->GetStyleManager() || !dxBarManager) return;
  L->GetStyleManager()->BuildAutoHFTextEntriesMenu(Item("bliInsertAutoTextEntries"), Item("bbInsertEditAutoText"),
                                                   true);
}

// --- layout persistence ---

void TdxfmPreviewWdxBar::LoadFromRegistry(const AnsiString& AKey) {
  TCustomdxPSPreviewWindow::LoadFromRegistry(AKey);
  if (!dxBarManager) return;
  bool Loaded = false;
  try {
    TRegistry Reg;
    // A stored layout is used only if both version numbers exist, are integers and equal the
    // running ones. A layout saved by another version could refer to bars and items that are no
    // longer the same.
    if (Reg.OpenKeyReadOnly(AKey + "\\Version") && Reg.ValueExists("Major") && Reg.ValueExists("Minor") &&
        Reg.GetDataType("Major") == rdInteger && Reg.GetDataType("Minor") == rdInteger &&
        Reg.ReadInteger("Major") == GetPSVersionMajor() && Reg.ReadInteger("Minor") == GetPSVersionMinor()) {
      Reg.CloseKey();
      dxBarManager->LoadFromRegistry(AKey + "\\ToolBars");
      // Set only after the manager has finished, so a registry error while reading the bars also
      // counts as not loaded.
      Loaded = true;
    }
  } catch (const ERegistryException&) {
    Loaded = false;
  }
  if (Loaded) {
    // The stored bars include the shortcut submenus, and these carry the user's popup menus, so
    // the popups are filled from them. In the other branch the popups from the form description
    // fill the submenus. Either way each pair matches afterwards.
    CopyLinks(pmPreview->ItemLinks(), LinksOf(Item("bsiShortcutPreview")));
    CopyLinks(pmExplorer->ItemLinks(), LinksOf(Item("bsiShortCutExplorer")));
    CopyLinks(pmThumbnails->ItemLinks(), LinksOf(Item("bsiShortcutThumbnails")));
  } else {
    CopyLinks(LinksOf(Item("bsiShortcutPreview")), pmPreview->ItemLinks());
    CopyLinks(LinksOf(Item("bsiShortCutExplorer")), pmExplorer->ItemLinks());
    CopyLinks(LinksOf(Item("bsiShortcutThumbnails")), pmThumbnails->ItemLinks());
  }
}

void TdxfmPreviewWdxBar::SaveToRegistry(const AnsiString& AKey) {
  TCustomdxPSPreviewWindow::SaveToRegistry(AKey);
  if (!dxBarManager) return;
  try {
    TRegistry Reg;
    // The true argument creates the key when it is missing. LoadFromRegistry checks these two
    // numbers before it reads the bars.
    if (Reg.OpenKey(AKey + "\\Version", true)) {
      Reg.WriteInteger("Major", GetPSVersionMajor());
      Reg.WriteInteger("Minor", GetPSVersionMinor());
    }
  } catch (const ERegistryException&) {
  }
  // Stands outside the try block, so a registry error while writing the version does not keep the
  // bars from being saved. The popup menus are stored through their copies on the shortcut bar.
  dxBarManager->SaveToRegistry(AKey + "\\ToolBars");
}

// --- the menu builders ---

bool IsBarMenuInactive() { return GetActiveBarControl() == nullptr; }

// A bar manager needs a form to belong to, and popups for arbitrary controls have none to offer,
// so the builder keeps a form of its own that is not shown here.
TdxBarPSPopupMenuBuilder::TdxBarPSPopupMenuBuilder() {
  FBarHostForm = std::make_unique<TForm>(nullptr);
  FBarHostForm->SetName("dxBarPSPopupMenuHost");
  // Owned by the host form, so it goes when the form is freed and needs no delete of its own.
  FBarManager = new TdxBarManager(FBarHostForm.get());
  TdxPSEngine* E = PSEngine();
  // The same choice of style as in SetBarManagerStyle, so these popups match the preview window's
  // bars.
  if (E->UseNativeLookAndFeel && AreThemesAvailable()) {
    FBarManager->GetLookAndFeel()->SetNativeStyle(true);
    FBarManager->SetStyle(bmsUseLookAndFeel);
  } else {
    // Indexed directly by DialogsLookAndFeel, so the order has to follow that enumeration, and a
    // new look needs an entry here.
    static const TdxBarManagerStyle Styles[] = {bmsEnhanced, bmsFlat, bmsXP, bmsOffice11};
    FBarManager->SetStyle(Styles[E->DialogsLookAndFeel]);
  }
}

TdxBarPSPopupMenuBuilder::~TdxBarPSPopupMenuBuilder() = default;

bool TdxBarPSPopupMenuBuilder::CanShowPopup(TPopupMenu* APopupMenu) {
  return TAbstractdxPSPopupMenuBuilder::CanShowPopup(APopupMenu) && IsBarMenuInactive();
}

// Makes a bar item for each entry of a class-library menu and calls itself for submenus, so each
// level handles its own separators. The items belong to the host form and stay until FreePopup
// removes them.
void TdxBarPSPopupMenuBuilder::FillLinks(TdxBarItemLinks* ALinks, TMenuItem* AItems) {
  for (Integer I = 0; I < AItems->Count(); ++I) {
    TMenuItem* M = AItems->Items(I);
    TdxBarItem* B = nullptr;
    TdxBarButton* Btn = nullptr;
    // An entry with children becomes a submenu, and Btn stays null. Click, check mark and radio
    // group are therefore carried over only for plain entries.
    if (M->Count() > 0) B = new TdxBarSubItem(FBarHostForm.get());
    else B = Btn = new TdxBarButton(FBarHostForm.get());
    // The action goes first, so that the entry's own caption, state and shortcut, set afterwards,
    // win over what the action supplies.
    if (M->GetAction()) B->SetAction(M->GetAction());
    B->SetImageIndex(M->GetImageIndex());
    if (M->GetBitmap() && !M->GetBitmap()->Empty()) B->SetGlyph(M->GetBitmap());
    B->SetCaption(M->GetCaption());
    B->SetEnabled(M->GetEnabled());
    B->SetHelpContext(M->HelpContext);
    B->SetHint(M->GetHint());
    B->SetShortCut(M->GetShortCut());
    B->SetTag(M->GetTag());
    B->SetVisible(M->GetVisible() ? ivAlways : ivNever);
    if (Btn) {
      Btn->OnClick = M->OnClick;
      // A radio entry gets the checkable style even while unchecked; its group index ties it to
      // the others in its group.
      if (M->GetChecked() || M->GetRadioItem()) {
        Btn->SetButtonStyle(bsChecked);
        if (M->GetRadioItem()) Btn->SetGroupIndex(M->GetGroupIndex());
      }
      // Comes after the style and the group, which decide how a pressed state is treated.
      Btn->SetDown(M->GetChecked());
    }
    ALinks->AddItem(B);
    if (TdxBarItemLinks* Sub = LinksOf(B)) FillLinks(Sub, M);
  }
  // A class-library separator becomes a group line above the next item.
  for (Integer I = ALinks->Count() - 1; I >= 0; --I) {
    // Walks backwards because deleting a link moves the later ones up. For A, "-", B the link at 1
    // is deleted, B moves to 1 and gets the group line.
    TdxBarItemLink* L = ALinks->GetItem(I);
    if (!L || !L->GetItem() || L->GetItem()->GetCaption() != "-") continue;
    delete L;
    if (TdxBarItemLink* Next = ALinks->GetItem(I)) Next->SetBeginGroup(true);
  }
}

TObject* TdxBarPSPopupMenuBuilder::BuildPopup(TControl*, TPopupMenu* APopupMenu) {
  // A missing or empty menu gives nullptr, and InvokePopup then shows nothing.
  if (!APopupMenu || !APopupMenu->Items() || APopupMenu->Items()->Count() == 0) return nullptr;
  auto* Menu = new TdxBarPopupMenu(FBarHostForm.get());
  // The image list stays the property of the popup menu's side, so it has to live as long as the
  // bar popup is in use.
  FBarManager->SetImages(APopupMenu->GetImages());
  try {
    FillLinks(Menu->ItemLinks(), APopupMenu->Items());
  } catch (...) {
    // The manager must not go on pointing at the pictures of a menu that could not be built.
    FBarManager->SetImages(nullptr);
    delete Menu;
    throw;
  }
  return Menu;
}

// Removes every item the manager holds, not just this menu's, so the builder can serve one popup
// at a time. The loop takes the last item each round and ends because a deleted item leaves the
// manager. The caller's pointer is cleared as well.
void TdxBarPSPopupMenuBuilder::FreePopup(TObject*& AMenuObject) {
  while (FBarManager->GetItemCount() > 0) delete FBarManager->GetItem(FBarManager->GetItemCount() - 1);
  delete AMenuObject;
  AMenuObject = nullptr;
}

void TdxBarPSPopupMenuBuilder::InvokePopup(Integer X, Integer Y, TObject* AMenuObject, TControl*) {
  if (auto* M = dynamic_cast<TdxBarPopupMenu*>(AMenuObject)) M->PopupAt(X, Y);
}

void TdxBarPSPageSetupMenuBuilder::BuildPageSetupMenu(TComponent* ARoot, void* ADefineItem, TNotifyEvent AOnDefineStylesClick,
                                                      TNotifyEvent AOnStyleClick, TBasedxPrintStyle* ACurrentStyle,
                                                      TStrings* AStyles, bool AIncludeDefineItem) {
  auto* List = dynamic_cast<TdxBarListItem*>(ARoot);
  // A class-library menu (the standard preview window's) is filled the
  // standard way, as its clicks are read.
  if (!List) {
    // A temporary standard builder does the whole job, so menus of both kinds can go through this
    // one registered class.
    TdxStandardPSPageSetupMenuBuilder().BuildPageSetupMenu(ARoot, ADefineItem, AOnDefineStylesClick, AOnStyleClick,
                                                           ACurrentStyle, AStyles, AIncludeDefineItem);
    return;
  }
  // Emptied first, so that without styles the list does not keep the previous link's entries.
  List->Items()->Clear();
  // The style objects come along with the names, and ExtractPrintStyle reads them back. If the
  // manager has A, B and C and the link leaves out B, the current style C is found at index 1, not
  // 2.
  if (AStyles) List->Items()->Assign(AStyles);
  // The list may hold fewer styles than the manager (a link filters them):
  // the current one is found by its object.
  if (AStyles && AStyles->GetCount() > 0 && ACurrentStyle)
    if (const Integer I = AStyles->IndexOfObject(ACurrentStyle); I >= 0) List->SetItemIndex(I);
  List->OnClick = AOnStyleClick;
  // The define command is a separate button beside the list, so its caption and click are set here
  // and it is not added as an entry.
  if (AIncludeDefineItem)
    if (auto* Define = dynamic_cast<TdxBarButton*>(static_cast<TObject*>(ADefineItem))) {
      Define->SetCaption(dxPSLoadStr(prvw::sdxDefinePrintStylesMenuItem));
      Define->OnClick = AOnDefineStylesClick;
    }
}

TBasedxPrintStyle* TdxBarPSPageSetupMenuBuilder::ExtractPrintStyle(TObject* ASender) {
  auto* List = dynamic_cast<TdxBarListItem*>(ASender);
  // A class-library menu item (the printing system's own menus) is read the
  // standard way.
  if (!List) return TdxStandardPSPageSetupMenuBuilder().ExtractPrintStyle(ASender);
  // With nothing chosen the index is negative, and the caller gets nullptr instead of a style.
  if (List->GetItemIndex() < 0 || List->GetItemIndex() >= List->Items()->GetCount()) return nullptr;
  return dynamic_cast<TBasedxPrintStyle*>(List->Items()->GetObjects(List->GetItemIndex()));
}

void TdxBarPSAutoHFTextMenuBuilder::BuildAutoHFTextMenu(TComponent* ARootItem, TObject* AEditItem,
                                                        bool AIncludeEditItem, TStrings* AEntries,
                                                        TNotifyEvent AOnEntryClick, TNotifyEvent AOnEditClick) {
  auto* List = dynamic_cast<TdxBarListItem*>(ARootItem);
  // Unlike the page setup builder, this one does nothing for a root that is not a bar list.
  if (!List) return;
  List->Items()->Clear();
  if (AEntries) List->Items()->Assign(AEntries);
  // The entry click goes to the list as a whole; ExtractEntryIndex then tells which entry was
  // meant by the list's item index, which follows the order of AEntries.
  List->OnClick = AOnEntryClick;
  if (AIncludeEditItem)
    if (auto* B = dynamic_cast<TdxBarButton*>(AEditItem)) {
      B->SetCaption(dxPSLoadStr(prvw::sdxAutoTextEditItem));
      B->OnClick = AOnEditClick;
    }
}

Integer TdxBarPSAutoHFTextMenuBuilder::ExtractEntryIndex(TObject* ASender) {
  auto* List = dynamic_cast<TdxBarListItem*>(ASender);
  // A class-library menu item (the function tool bar's popup) carries its
  // entry in its tag, as the standard builder reads it.
  return List ? List->GetItemIndex() : TdxStandardPSAutoHFTextMenuBuilder().ExtractEntryIndex(ASender);
}

// --- the unit's start and end ---

void dxPSPrVwAdvInitialize() {
  // The classes the window's form description names beside the bar items.
  RegisterClasses({TImageList::StaticClass(), TdxBarPopupMenu::StaticClass(), TTimer::StaticClass()});
  // From here on the printing system can build its popup, page setup and auto-text menus with the
  // classes above. Each registration has its counterpart in dxPSPrVwAdvFinalize.
  PSPopupMenuController()->RegisterBuilder(TdxBarPSPopupMenuBuilder::StaticClass());
  PSPageSetupMenuBuilderFactory()->RegisterBuilder(TdxBarPSPageSetupMenuBuilder::StaticClass());
  PSAutoHFTextMenuBuilderFactory()->RegisterBuilder(TdxBarPSAutoHFTextMenuBuilder::StaticClass());
  RegisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
  // Lets code outside this unit ask whether a bar menu is open without depending on the bars.
  CheckOptionalHookProc = &IsBarMenuInactive;
}

void dxPSPrVwAdvFinalize() {
  // Cleared only if it still points to this unit's function, so a hook set later by someone else
  // survives.
  if (CheckOptionalHookProc == &IsBarMenuInactive) CheckOptionalHookProc = nullptr;
  // The window class is withdrawn before the builders. The factories are then asked for with read
  // access and tested for null, as they may already be gone at shutdown.
  UnregisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
  if (auto* F = TdxPSAutoHFTextMenuBuilderFactory::AccessInstance(dxPSAccessRead))
    F->UnregisterBuilder(TdxBarPSAutoHFTextMenuBuilder::StaticClass());
  if (auto* F = TdxPSPageSetupMenuBuilderFactory::AccessInstance(dxPSAccessRead))
    F->UnregisterBuilder(TdxBarPSPageSetupMenuBuilder::StaticClass());
  if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead))
    C->UnregisterBuilder(TdxBarPSPopupMenuBuilder::StaticClass());
}
