/*
 * Implements a preview window with a classic tool bar, main menu and popup menus on top of a base
 * class that does the actual work on the report. Buttons and menu items are created in code with a
 * name, an image and a tag; the handlers pass the command to the base class, often choosing the
 * variant by the tag. UpdateControls brings the window back in line with the report: it sets the
 * buttons first and then copies their state to the menu items, which the popup menus copy again
 * when they open. Components are found by name, so the names are part of the logic. The parts have
 * to be built in the order images, menus, tool bar, tool controls.
 */
#include "preview/windows/dxPSPrVwStd.h"

#include <algorithm>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "preview/windows/dxPSZoomCombo.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSAutoText.h"
#include "printing/styles/dxPSStyles.h"

namespace {
// The commands a second click must not start while the first still runs
// (the dialogs they open run a message loop), shared by every window.
bool GPrintRunning = false, GPageSetupRunning = false, GSaveRunning = false, GLoadRunning = false;

// Holds a tool button down while a command runs.
struct THoldDown {
  // A null button is allowed and turns the object into a no-op, which the load and save commands
  // use when there is an explorer. The destructor lifts the button on every way out of the
  // command, exceptions included.
  explicit THoldDown(TToolButton* AButton) : Button(AButton) {
    if (Button) Button->SetDown(true);
  }
  ~THoldDown() {
    if (Button) Button->SetDown(false);
  }
  TToolButton* Button;
};

// Pixel sizes for one look of the tool bar. ZoomPanelWidth serves both the panel and the zoom box
// inside it, so the two stay equally wide.
struct TSizes {
  Integer ToolBarHeight, ButtonWidth, ButtonHeight, ZoomPanelWidth;
};
constexpr TSizes SmallSizes{38, 25, 24, 140}, LargeSizes{54, 40, 40, 160};

// The zoom box's entries show these glyphs, in list order.
constexpr Integer ZoomGlyphs[13] = {-1, -1, -1, 5, -1, -1, -1, -1, 6, 7, 8, 9, 11};

bool EndsWith(const AnsiString& S, const AnsiString& Tail) {
  // The length test has to come first: the sizes are unsigned, so with a tail longer than the text
  // the subtraction would wrap round to a huge start position.
  return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// Turns the sender of an event into the number of the command variant. A sender that is not a
// component gives 0, which is itself a valid variant: 100 percent for zooming, the first page for
// navigation, printing without the dialog.
Integer TagOf(TObject* Sender) {
  if (auto* C = dynamic_cast<TComponent*>(Sender)) return C->GetTag();
  return 0;
}
}  // namespace

TdxfmStdPreview::TdxfmStdPreview(TComponent* AOwner) : TCustomdxPSPreviewWindow(AOwner) {
  SetName("dxfmStdPreview");
  SetClientWidth(1004 - 8);
  SetClientHeight(492 - 27);
  GetFont()->SetName("Tahoma");
  GetFont()->SetSize(8);
  // Lets the form see key presses before the focused control does, which KeyDown needs for Alt+Z
  // and Alt+A.
  SetKeyPreview(true);
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetOnTimer(TNotifyEvent(this, &TdxfmStdPreview::Timer1Timer));
  // The order of these calls matters. The menus take their pictures from the image lists, the tool
  // bar takes pmToolBar as its popup menu, the tool controls sit on panels made with the tool bar,
  // and LoadStrings writes hints to the zoom box and the page spin.
  CreateImages();
  CreateMenus();
  CreateToolBar();
  CreateToolControls();
  LoadStrings();
  // Called by hand once the parts exist. ToolBar is set by now, so the early return is passed and
  // the sizes, images and look are applied.
  AfterConstruction();
}

TdxfmStdPreview::~TdxfmStdPreview() {
  // Makes UpdateControls and UpdateExplorerContextCommands return at once if they are called
  // during destruction. The lists are only cleared here: their menu items were created with this
  // form as owner and are freed with it.
  FDestroyingWindow = true;
  FExplorerMenuItems.clear();
  FExplorerPopupItems.clear();
  FCommandItems.clear();
}

void TdxfmStdPreview::AfterConstruction() {
  if (!ToolBar) return;  // the base class's call, before this window's parts exist
  // The flags get their starting values before the base class runs, and the Apply calls follow it,
  // so they work with whatever values hold by then.
  FFlatCtrls = true;
  FLargeBtns = false;
  TCustomdxPSPreviewWindow::AfterConstruction();
  ApplyButtonSizes();
  ApplyButtonImages();
  ApplyFlatCtrls();
  ToolBar->HandleNeeded();
  ToolBar->ArrangeButtons();
}

// --- construction ---

void TdxfmStdPreview::CreateImages() {
  // Loads one strip of 16 by 16 pictures, with magenta as the transparent colour. If the bitmap
  // can't be loaded or is empty, the list is still created and stays empty, so the pointers to it
  // remain valid.
  auto Load = [&](const char* AName, const char* AResource) {
    auto* L = new TImageList(this, 16, 16);
    L->SetName(AName);
    TBitmap B;
    if (LoadPSBitmap(&B, AResource) && !B.Empty()) L->AddMasked(&B, TColor(0xFF00FF));
    return L;
  };
  ilToolBarSmall = Load("ilToolBarSmall", "IDB_DXPSSTDPREVIEW_TOOLBAR");
  ilStub = Load("ilStub", "IDB_DXPSSTDPREVIEW_STUB");
  MakeLargeImages();
}

// Derives the large pictures from the small ones at double size, 16 by 16 becoming 32 by 32. Both
// lists keep the same order, so an image index means the same picture in either and
// ApplyButtonImages can swap the lists without touching the buttons.
void TdxfmStdPreview::MakeLargeImages() {
  const Integer W = ilToolBarSmall->GetWidth(), H = ilToolBarSmall->GetHeight();
  ilToolBarLarge = new TImageList(this, W * 2, H * 2);
  ilToolBarLarge->SetName("ilToolBarLarge");
  for (Integer I = 0; I < ilToolBarSmall->Count(); ++I) {
    TBitmap Small, Large;
    Small.SetSize(W, H);
    // The background is painted in the mask colour before the picture is drawn on it. The
    // transparent parts are therefore still magenta after the stretch, and AddMasked can make them
    // transparent again.
    Small.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    Small.Canvas()->FillRect({0, 0, W, H});
    ilToolBarSmall->Draw(Small.Canvas(), 0, 0, I);
    Large.SetSize(W * 2, H * 2);
    Large.Canvas()->StretchDraw({0, 0, W * 2, H * 2}, &Small);
    ilToolBarLarge->AddMasked(&Large, TColor(0xFF00FF));
  }
}

// Creates one tool button and attaches it to the bar. The name is how UpdateControls and
// LoadStrings find the button later, and the tag selects the variant when several buttons share a
// handler. Separators pass -1 for the image and no handler.
TToolButton* TdxfmStdPreview::AddButton(const char* AName, Integer AImage, Integer ATag, TToolButtonStyle AStyle,
                                        void (TdxfmStdPreview::*AClick)(TObject*)) {
  auto* B = new TToolButton(this);
  B->SetName(AName);
  B->SetStyle(AStyle);
  B->SetImageIndex(AImage);
  B->SetTag(ATag);
  if (AClick) B->OnClick = TNotifyEvent(this, AClick);
  B->SetShowHint(true);
  B->SetParent(ToolBar);
  return B;
}

void TdxfmStdPreview::CreateToolBar() {
  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetAlign(alTop);
  ToolBar->SetFlat(true);
  ToolBar->SetIndent(4);
  ToolBar->SetPopupMenu(pmToolBar);
  ToolBar->SetParent(this);
  using F = TdxfmStdPreview;
  const TToolButtonStyle Sep = tbsSeparator;
  // The image numbers are positions in the tool bar strip, and the menu items for the same
  // commands use the same numbers. The names must match the strings in UpdateControls: several
  // lookups there use the button without a null test, so renaming one here means renaming it there
  // too.
  AddButton("tbReportDesigner", 0, 0, tbsButton, &F::DesignClick);
  AddButton("tbFileLoad", 23, 0, tbsButton, &F::FileLoadClick);
  AddButton("tbFileUnload", 24, 0, tbsButton, &F::FileCloseClick);
  AddButton("tbFileSave", 19, 0, tbsButton, &F::FileSaveClick);
  AddButton("tbSeparator1", -1, 0, Sep, nullptr);
  AddButton("tbPrint", 1, 0, tbsButton, &F::PrintClick);
  AddButton("tbPrintDialog", 2, 1, tbsButton, &F::PrintClick);
  AddButton("tbPageSetup", 3, 2, tbsButton, &F::PageSetupClick);
  AddButton("tbSeparator3", -1, 0, Sep, nullptr);
  AddButton("tbViewExplorer", 30, 0, tbsCheck, &F::ViewExplorerClick);
  AddButton("tbViewThumbnails", 31, 0, tbsCheck, &F::ViewThumbnailsClick);
  AddButton("tbSeparator2", -1, 0, Sep, nullptr);
  AddButton("tbShrinkToPageWidth", 12, 0, tbsCheck, &F::ShrinkToPageWidthClick);
  AddButton("tbPageBackground", 4, 0, tbsButton, &F::PageBackgroundClick);
  AddButton("tbSeparator6", -1, 0, Sep, nullptr);
  // The zoom buttons share ZoomClick and differ by tag: 0 is 100 percent, 1 page width, 2 whole
  // page, 3 two pages, 4 four pages and 5 widen to source width. The menu items made by ZoomItems
  // carry the same tags.
  AddButton("tbPercent100", 5, 0, tbsButton, &F::ZoomClick);
  AddButton("tbPageWidth", 6, 1, tbsButton, &F::ZoomClick);
  AddButton("tbOnePage", 7, 2, tbsButton, &F::ZoomClick);
  AddButton("tbTwoPage", 8, 3, tbsButton, &F::ZoomClick);
  AddButton("tbFourPage", 9, 4, tbsButton, &F::ZoomClick);
  AddButton("tbMultiplePages", 10, 0, tbsButton, &F::tbMultiplePagesClick);
  AddButton("tbWidenToSourceWidth", 11, 5, tbsButton, &F::ZoomClick);
  AddButton("tbSeparator4", -1, 0, Sep, nullptr);
  pnlZoomCbx = new TPanel(this);
  pnlZoomCbx->SetName("pnlZoomCbx");
  pnlZoomCbx->SetBevelOuter(bvNone);
  pnlZoomCbx->SetCaption("");
  pnlZoomCbx->SetWidth(SmallSizes.ZoomPanelWidth);
  // Connected before the zoom box exists, since that is created later in CreateToolControls. The
  // handler therefore tests FZoomCombo for null, and the one for the page panel tests seActivePage
  // likewise.
  pnlZoomCbx->OnResize = TNotifyEvent(this, &F::pnlZoomCbxResize);
  ToolBar->AddControl(pnlZoomCbx);
  AddButton("tbSeparator5", -1, 0, Sep, nullptr);
  AddButton("tbGotoFirstPage", 13, 0, tbsButton, &F::GoToPageClick);
  AddButton("tbGotoPrevPage", 14, 1, tbsButton, &F::GoToPageClick);
  AddButton("tbSeparator7", -1, 0, Sep, nullptr);
  pnlCurrentPage = new TPanel(this);
  pnlCurrentPage->SetName("pnlCurrentPage");
  pnlCurrentPage->SetBevelOuter(bvNone);
  pnlCurrentPage->SetCaption("");
  pnlCurrentPage->SetWidth(59);
  pnlCurrentPage->OnResize = TNotifyEvent(this, &F::pnlCurrentPageResize);
  ToolBar->AddControl(pnlCurrentPage);
  AddButton("tbSeparator9", -1, 0, Sep, nullptr);
  AddButton("tbGotoNextPage", 15, 2, tbsButton, &F::GoToPageClick);
  AddButton("tbGotoLastPage", 16, 3, tbsButton, &F::GoToPageClick);
  AddButton("tbSeparator8", -1, 0, Sep, nullptr);
  AddButton("tbHelp", 17, 0, tbsButton, &F::HelpClick);
  AddButton("tbClose", 18, 0, tbsButton, &F::CloseClick);
}

// Creates a menu item with its text, shortcut, image and tag, and adds it to the end of the
// parent. Items with a text id are also remembered in FCaptions, so LoadStrings can reload their
// captions. A null shortcut or handler leaves that part unset.
TMenuItem* TdxfmStdPreview::AddItem(TMenuItem* AParent, const char* AName, unsigned ACaption, const char* AShortCut,
                                    Integer AImage, Integer ATag, void (TdxfmStdPreview::*AClick)(TObject*)) {
  auto* I = new TMenuItem(this);
  if (AName) I->SetName(AName);
  I->SetCaption(ACaption ? dxPSLoadStr(ACaption) : AnsiString());
  if (AShortCut) I->SetShortCut(TextToShortCut(AShortCut));
  I->SetImageIndex(AImage);
  I->SetTag(ATag);
  if (AClick) I->OnClick = TNotifyEvent(this, AClick);
  AParent->Add(I);
  if (ACaption) FCaptions.emplace_back(I, ACaption);
  return I;
}

// Adds a separator, which is an item with the caption "-". It isn't entered in FCaptions, so
// reloading the texts leaves it alone. Only lines that are shown or hidden later need a name.
TMenuItem* TdxfmStdPreview::AddLine(TMenuItem* AParent, const char* AName) {
  auto* I = new TMenuItem(this);
  if (AName) I->SetName(AName);
  I->SetCaption("-");
  AParent->Add(I);
  return I;
}

void TdxfmStdPreview::CreateMenus() {
  using F = TdxfmStdPreview;
  // Each popup menu gets a handler that runs just before it opens and brings its items up to date,
  // so most popup items need no care while the menu is closed.
  auto Popup = [&](const char* AName, void (F::*AOnPopup)(TObject*)) {
    auto* M = new TPopupMenu(this);
    M->SetName(AName);
    M->OnPopup = TNotifyEvent(this, AOnPopup);
    return M;
  };
  pmPreview = Popup("pmPreview", &F::pmPreviewPopup);
  pmPrintStyles = Popup("pmPrintStyles", &F::pmPrintStylesPopup);
  pmExplorer = Popup("pmExplorer", &F::pmExplorerPopup);
  pmThumbnails = Popup("pmThumbnails", &F::pmThumbnailsPopup);
  pmToolBar = Popup("pmToolBar", &F::pmToolBarPopup);

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  TMenuItem* Root = MainMenu1->Items();
  // File
  TMenuItem* File = AddItem(Root, "miFile", 64348, nullptr, -1, 0, nullptr);
  AddItem(File, "miFileDesign", 64359, "Ctrl+D", 0, 0, &F::DesignClick);
  AddItem(File, "miFileRebuild", 64192, "Ctrl+F5", -1, 0, &F::miFileRebuildClick);
  AddLine(File);
  AddItem(File, "miFileLoad", 64362, "Ctrl+O", 23, 0, &F::FileLoadClick);
  AddItem(File, "miFileClose", 64363, "Ctrl+F4", 24, 0, &F::FileCloseClick);
  AddLine(File);
  AddItem(File, "miFileSave", 64365, "Ctrl+S", 19, 0, &F::FileSaveClick);
  AddLine(File, "miLine2");
  AddItem(File, "miFilePrint", 64367, "Ctrl+P", 2, 1, &F::PrintClick);
  AddItem(File, "miFilePageSetup", 64369, nullptr, 3, 0, &F::PageSetupClick);
  AddItem(File, "miFilePrintStyles", prvw::sdxPrintStyles, nullptr, -1, 0, nullptr);
  AddLine(File, "miLine3");
  AddItem(File, "miFilePreferences", 64756, nullptr, -1, 0, &F::OptionsClick);
  AddLine(File, "miLine1");
  AddItem(File, "miFileExit", 64371, nullptr, 18, 0, &F::CloseClick);
  // Explorer
  TMenuItem* Explorer = AddItem(Root, "miExplorer", 64349, nullptr, -1, 0, nullptr);
  AddItem(Explorer, "miExplorerCreateNewFolder", 64373, "Alt+5", 20, 0, &F::ExplorerCreateNewFolderClick);
  AddLine(Explorer);
  AddItem(Explorer, "miExplorerDelete", 64776, "Del", 22, 0, &F::ExplorerDeleteClick);
  AddItem(Explorer, "miExplorerRename", 64376, "F2", -1, 0, &F::ExplorerRenameClick);
  AddLine(Explorer);
  AddItem(Explorer, "miExplorerProperties", 64378, "Alt+F10", 29, 0, &F::ExplorerPropertiesClick);
  // View
  TMenuItem* View = AddItem(Root, "miView", 64352, nullptr, -1, 0, nullptr);
  AddItem(View, "miViewMargins", 64326, "Ctrl+M", -1, 0, &F::miViewMarginsClick);
  AddLine(View);
  AddItem(View, "miViewFlatTBtns", 64483, nullptr, -1, 0, &F::pmiFlatBtnsClick);
  AddItem(View, "miViewLargeTBtns", 64484, nullptr, -1, 0, &F::pmiLargeBtnsClick);
  AddLine(View);
  AddItem(View, "miViewMarginBar", 64408, nullptr, -1, 0, &F::miViewMarginBarClick);
  AddItem(View, "miViewStatusBar", 64410, nullptr, -1, 0, &F::miViewStatusBarClick);
  AddItem(View, "miViewExplorer", 64349, "Ctrl+X", 30, 0, &F::ViewExplorerClick);
  AddItem(View, "miViewThumbnails", 64413, "Ctrl+U", 31, 0, &F::ViewThumbnailsClick);
  AddLine(View);
  TMenuItem* Zoom = AddItem(View, "miViewZoom", 64354, nullptr, -1, 0, nullptr);
  AddLine(View);
  AddItem(View, "miViewPageHeaders", 64430, nullptr, -1, 0, &F::miViewPageHeadersClick);
  AddItem(View, "miViewPageFooters", 64431, nullptr, -1, 0, &F::miViewPageFootersClick);
  // Fills a zoom menu; used for the main menu with the prefix "miZoom" and for the preview's popup
  // with "pmiZoom". The equal suffixes let pmPreviewPopup pair the items by name, for example
  // pmiZoomTwoPages with miZoomTwoPages.
  auto ZoomItems = [&](TMenuItem* AParent, const char* APrefix) {
    auto N = [&](const char* ASuffix) {
      // The string outlives the lambda so that the returned pointer stays valid, but the next call
      // of N overwrites it. That is enough here, as each AddItem call uses one name and sets it
      // before the next is built.
      static thread_local std::string Name;
      Name = std::string(APrefix) + ASuffix;
      return Name.c_str();
    };
    AddItem(AParent, N("Percent100"), 64420, "Ctrl+\\", 5, 0, &F::ZoomClick);
    AddLine(AParent);
    AddItem(AParent, N("PageWidth"), 64307, "Ctrl+0", 6, 1, &F::ZoomClick);
    AddItem(AParent, N("WholePage"), 64308, "Ctrl+1", 7, 2, &F::ZoomClick);
    AddItem(AParent, N("TwoPages"), 64309, "Ctrl+2", 8, 3, &F::ZoomClick);
    AddItem(AParent, N("FourPages"), 64310, "Ctrl+4", 9, 4, &F::ZoomClick);
    AddLine(AParent);
    AddItem(AParent, N("WidenToSourceWidth"), 64425, "Ctrl+W", 11, 5, &F::ZoomClick);
  };
  ZoomItems(Zoom, "miZoom");
  AddLine(Zoom);
  AddItem(Zoom, "miZoomSetup", 64427, nullptr, -1, 0, &F::miZoomSetupClick);
  // Format
  TMenuItem* Format = AddItem(Root, "miFormat", 64353, nullptr, -1, 0, nullptr);
  AddItem(Format, "miFormatAutoText", 64387, nullptr, -1, 0, &F::miFormatAutoTextClick);
  AddLine(Format, "miLine14");
  AddItem(Format, "miFormatTitle", 64442, nullptr, 26, 0, &F::miFormatTitleClick);
  AddLine(Format);
  AddItem(Format, "miFormatDateTime", 64445, nullptr, 28, 0, &F::miFormatDateTimeClick);
  AddItem(Format, "miFormatPageNumbering", 64447, nullptr, 29, 0, &F::miFormatPageNumberingClick);
  AddLine(Format);
  AddItem(Format, "miFormatShowHideEmptyPages", 64452, nullptr, -1, 0, &F::miFormatShowHideEmptyPagesClick);
  AddItem(Format, "miFormatShrinkToPageWidth", 64450, nullptr, 12, 0, &F::ShrinkToPageWidthClick);
  AddLine(Format, "miLine13");
  AddItem(Format, "miFormatPageBackground", 64449, "Ctrl+K", 4, 0, &F::PageBackgroundClick);
  // Go
  auto GoItems = [&](TMenuItem* AParent, const char* APrefix) {
    const std::string P = APrefix;
    AddItem(AParent, (P + "FirstPage").c_str(), 64458, "Home", 13, 0, &F::GoToPageClick);
    AddItem(AParent, (P + "PrevPage").c_str(), 64459, "PgUp", 14, 1, &F::GoToPageClick);
    AddLine(AParent);
    AddItem(AParent, (P + "NextPage").c_str(), 64460, "PgDn", 15, 2, &F::GoToPageClick);
    AddItem(AParent, (P + "LastPage").c_str(), 64461, "End", 16, 3, &F::GoToPageClick);
  };
  TMenuItem* Go = AddItem(Root, "miGoToPage", 64356, nullptr, -1, 0, nullptr);
  GoItems(Go, "miGoTo");
  // Help
  TMenuItem* Help = AddItem(Root, "miHelp", 64769, nullptr, -1, 0, nullptr);
  AddItem(Help, "miHelpTopics", 64475, nullptr, 17, 0, &F::HelpClick);
  SetMenu(MainMenu1);

  // The page preview's menu.
  TMenuItem* P = pmPreview->Items();
  AddItem(P, "pmiReportDesign", 64359, "Ctrl+D", 0, 0, &F::DesignClick)->SetDefault(true);
  AddLine(P, "miLine11");
  AddItem(P, "pmiPageSetup", 64369, nullptr, 3, 0, &F::PageSetupClick);
  AddItem(P, "pmiFilePrintStyles", prvw::sdxPrintStyles, nullptr, -1, 0, nullptr);
  AddItem(P, "pmiReportShrinkToPageWidth", 64450, nullptr, 12, 0, &F::ShrinkToPageWidthClick);
  AddLine(P);
  ZoomItems(AddItem(P, "pmiZoom", 64354, nullptr, -1, 0, nullptr), "pmiZoom");
  AddLine(P);
  GoItems(P, "pmiGoTo");
  // The explorer tree's menu.
  TMenuItem* E = pmExplorer->Items();
  // The default item of the explorer's popup. Its handler is the one behind the Load button, so
  // both run through the same guard against a second start.
  AddItem(E, "pmiExplorerLoadData", 64362, "Ctrl+Enter", 23, 0, &F::FileLoadClick)->SetDefault(true);
  AddItem(E, "pmiExplorerUnloadData", 64363, "Ctrl+F4", 24, 0, &F::FileCloseClick);
  AddLine(E);
  AddItem(E, "pmiExplorerCreateFolder", 64373, "Alt+5", 20, 0, &F::ExplorerCreateNewFolderClick);
  AddLine(E);
  AddItem(E, "pmiExplorerDelete", 64776, "Del", 22, 0, &F::ExplorerDeleteClick);
  AddItem(E, "pmiExplorerRename", 64376, "F2", -1, 0, &F::ExplorerRenameClick);
  AddLine(E);
  AddItem(E, "pmiExplorerProperties", 64378, "Alt+Enter", 29, 0, &F::ExplorerPropertiesClick);
  // The thumbnails' menu.
  for (Integer T = 0; T < 2; ++T) {
    // T is both the loop counter and the tag: 0 is the small size and 1 the large one, and
    // pmiThumbnailsSizeClick passes the tag straight to SetThumbnailsSize.
    TMenuItem* I = AddItem(pmThumbnails->Items(), T ? "pmiLargeThumbnails" : "pmiSmallThumbnails",
                           T ? 64416 : 64415, nullptr, -1, T, &F::pmiThumbnailsSizeClick);
    I->SetRadioItem(true);
    // The shared group makes the two items exclusive, so pmThumbnailsPopup has to check just one
    // and the other loses its mark.
    I->SetGroupIndex(1);
  }
  // The tool bar's menu.
  AddItem(pmToolBar->Items(), "pmiFlatBtns", 64483, nullptr, -1, 0, &F::pmiFlatBtnsClick);
  AddItem(pmToolBar->Items(), "pmiLargeBtns", 64484, nullptr, -1, 0, &F::pmiLargeBtnsClick);

  for (TPopupMenu* M : {pmToolBar, pmPrintStyles, pmPreview, pmExplorer}) {
    M->SetOwnerDraw(true);
    M->SetImages(ilToolBarSmall);
  }
  MainMenu1->SetImages(ilToolBarSmall);
  // The thumbnails menu takes the stub list instead of the tool bar pictures; its two items have
  // no image of their own.
  pmThumbnails->SetOwnerDraw(true);
  pmThumbnails->SetImages(ilStub);
}

void TdxfmStdPreview::CreateToolControls() {
  using F = TdxfmStdPreview;
  seActivePage = new TdxPSSpinEdit(this);
  seActivePage->SetName("seActivePage");
  seActivePage->SetParent(pnlCurrentPage);
  // Makes the edit reach from its left edge to the right edge of the panel.
  seActivePage->SetWidth(pnlCurrentPage->GetWidth() - seActivePage->GetLeft());
  seActivePage->SetValue(0);
  seActivePage->OnKeyPress = TKeyPressEvent(this, &F::seKeyPress);
  seActivePage->OnButtonClick = TdxSpinButtonClickEvent(this, &F::seActivePageButtonClick);
  seActivePage->OnExit = TNotifyEvent(this, &F::seActivePageExit);
  FZoomCombo = new TdxZoomFactorComboEdit(pnlZoomCbx);
  FZoomCombo->SetName("cbxPredefinedZoom");
  // Takes the height of the page spin so that the two boxes match on the bar, which is why the
  // spin is created first.
  FZoomCombo->SetHeight(seActivePage->GetHeight());
  // The drop-down is as long as the list of zoom entries, so the list opens without scrolling.
  FZoomCombo->SetDropDownCount(ZoomList()->GetCount());
  FZoomCombo->OnClick = TNotifyEvent(this, &F::cbxPredefinedZoomClick);
  FZoomCombo->OnCloseUp = TdxCloseUpEvent(this, &F::cbxPredefinedZoomCloseUp);
  FZoomCombo->OnExit = TNotifyEvent(this, &F::cbxPredefinedZoomExit);
  FZoomCombo->OnKeyDown = TKeyEvent(this, &F::cbxPredefinedZoomKeyDown);
  PreviewControl()->SetPopupMenu(pmPreview);
}

// --- sizes, images, look ---

void TdxfmStdPreview::ApplyButtonSizes() {
  const TSizes& S = FLargeBtns ? LargeSizes : SmallSizes;
  ToolBar->SetHeight(S.ToolBarHeight);
  ToolBar->SetButtonWidth(S.ButtonWidth);
  ToolBar->SetButtonHeight(S.ButtonHeight);
  pnlZoomCbx->SetWidth(S.ZoomPanelWidth);
  FZoomCombo->SetWidth(S.ZoomPanelWidth);
  // A box whose window exists already is rebuilt to take on the new size; one without a window has
  // nothing to rebuild yet.
  if (FZoomCombo->HandleAllocated()) FZoomCombo->RecreateWnd();
  ToolBar->ArrangeButtons();
}

// Switches the bar and the zoom box to the small or large list and gives the zoom entries their
// glyphs. Entry 3 gets picture 5, the one on the 100 percent button, and entries 8 to 12 get 6, 7,
// 8, 9 and 11, those of page width to widen. The value -1 stands for no picture.
void TdxfmStdPreview::ApplyButtonImages() {
  TImageList* L = FLargeBtns ? ilToolBarLarge : ilToolBarSmall;
  ToolBar->SetImages(L);
  FZoomCombo->SetImages(L);
  // Bounded by the list and by the 13 glyphs of the table, so a list of another length never reads
  // past the table; entries beyond it keep the image they have.
  for (Integer I = 0; I < FZoomCombo->GetItems()->GetCount() && I < 13; ++I)
    FZoomCombo->SetItemImageIndex(I, ZoomGlyphs[I]);
}

void TdxfmStdPreview::ApplyFlatCtrls() {
  ToolBar->SetFlat(FFlatCtrls);
  FZoomCombo->SetFlat(FFlatCtrls);
  seActivePage->SetFlat(FFlatCtrls);
}

// An unchanged value returns at once. Under an update lock the look is applied but the check marks
// are left for the next UpdateControls.
void TdxfmStdPreview::SetFlatCtrls(bool Value) {
  if (FFlatCtrls == Value) return;
  FFlatCtrls = Value;
  ApplyFlatCtrls();
  if (!IsUpdateLocked()) UpdateControls();
}

void TdxfmStdPreview::SetLargeBtns(bool Value) {
  if (FLargeBtns == Value) return;
  FLargeBtns = Value;
  // Images come before sizes: ApplyButtonSizes rebuilds the zoom box and arranges the bar, and
  // both should then already have the new pictures.
  ApplyButtonImages();
  ApplyButtonSizes();
  if (!IsUpdateLocked()) UpdateControls();
}

void TdxfmStdPreview::pnlZoomCbxResize(TObject*) {
  // Centres the box vertically and moves it one pixel down. With a panel 24 high and a box 21 high
  // the top is (24 - 21) / 2 + 1 = 2.
  if (FZoomCombo) FZoomCombo->SetTop((pnlZoomCbx->GetHeight() - FZoomCombo->GetHeight()) / 2 + 1);
}

void TdxfmStdPreview::pnlCurrentPageResize(TObject*) {
  if (seActivePage) seActivePage->SetTop((pnlCurrentPage->GetHeight() - seActivePage->GetHeight()) / 2 + 1);
}

// --- lookups ---

TToolButton* TdxfmStdPreview::Button(const AnsiString& AName) const {
  // Gives null both for an unknown name and for a component that is not a tool button.
  // UpdateControls relies on this to try a name as a button first and as a menu item second.
  return dynamic_cast<TToolButton*>(const_cast<TdxfmStdPreview*>(this)->FindComponent(AName));
}

TMenuItem* TdxfmStdPreview::Item(const AnsiString& AName) const {
  return dynamic_cast<TMenuItem*>(const_cast<TdxfmStdPreview*>(this)->FindComponent(AName));
}

// --- strings and hints ---

AnsiString TdxfmStdPreview::HintOf(unsigned AText, const char* AItem, const char* AFormHint) const {
  // Builds the text shown for a button, with the shortcut in brackets. A named menu item wins and
  // supplies its current shortcut; the fixed text is used only when no item is named. So
  // tbFileSave ends in the shortcut of miFileSave, Ctrl+S, while tbPageSetup gets no brackets
  // because its menu item has no shortcut.
  AnsiString Suffix;
  if (AItem) {
    if (TMenuItem* I = Item(AItem); I && I->GetShortCut()) Suffix = ShortCutToText(I->GetShortCut());
  } else if (AFormHint) {
    Suffix = AFormHint;
  }
  AnsiString H = dxPSLoadStr(AText);
  if (!Suffix.empty()) H += " (" + Suffix + ")";
  return H;
}

void TdxfmStdPreview::LoadStrings() {
  TCustomdxPSPreviewWindow::LoadStrings();
  if (!ToolBar) return;
  // Sets the captions back to the plain loaded texts. Dots that UpdatePageSize appended to the
  // load and save items are gone until it runs again.
  for (auto& [I, Id] : FCaptions) I->SetCaption(dxPSLoadStr(Id));
  struct THint {
    const char* Button;
    unsigned Text;
    const char* Item;
    const char* FormHint;
  };
  // Each row names a button, its text id, then either the menu item whose shortcut is shown or a
  // fixed shortcut text. Where both are null the hint is the bare text. The print button is not in
  // the table, since its hint contains the printer name and is built by RefreshPrintHint.
  static const THint Hints[] = {
      {"tbReportDesigner", 64360, "miFileDesign", nullptr}, {"tbFileLoad", 64301, "miFileLoad", nullptr},
      {"tbFileUnload", 64364, "miFileClose", nullptr}, {"tbFileSave", 64366, "miFileSave", nullptr},
      {"tbPrintDialog", 64368, nullptr, "Ctrl+P"}, {"tbPageSetup", 64370, "miFilePageSetup", nullptr},
      {"tbViewExplorer", 64412, "miViewExplorer", nullptr}, {"tbViewThumbnails", 64414, "miViewThumbnails", nullptr},
      {"tbShrinkToPageWidth", 64451, nullptr, nullptr}, {"tbPageBackground", 64258, nullptr, "Ctrl+K"},
      {"tbPercent100", 64421, "miZoomPercent100", nullptr}, {"tbPageWidth", 64422, "miZoomPageWidth", nullptr},
      {"tbOnePage", 64342, "miZoomWholePage", nullptr}, {"tbTwoPage", 64343, "miZoomTwoPages", nullptr},
      {"tbFourPage", 64344, "miZoomFourPages", nullptr}, {"tbMultiplePages", 64424, nullptr, nullptr},
      {"tbWidenToSourceWidth", 64426, "miZoomWidenToSourceWidth", nullptr},
      {"tbGotoFirstPage", 64462, "pmiGoToFirstPage", nullptr}, {"tbGotoPrevPage", 64463, "pmiGoToPrevPage", nullptr},
      {"tbGotoNextPage", 64469, "pmiGoToNextPage", nullptr}, {"tbGotoLastPage", 64470, "pmiGoToLastPage", nullptr},
      {"tbHelp", 64476, "miHelp", nullptr}, {"tbClose", 64372, "miFileExit", nullptr}};
  for (const THint& H : Hints)
    if (TToolButton* B = Button(H.Button)) B->SetHint(HintOf(H.Text, H.Item, H.FormHint));
  FZoomCombo->SetHint(dxPSLoadStr(64305));
  seActivePage->SetHint(dxPSLoadStr(64472));
  RefreshPrintHint();
}

// Shows the default printer's name in the hint of the print button, or just the text when there is
// no default printer. It is read anew at each call, because the user can change the default
// printer outside the program.
void TdxfmStdPreview::RefreshPrintHint() {
  TToolButton* B = Button("tbPrint");
  if (!B) return;
  AnsiString H = dxPSLoadStr(64131);
  const AnsiString Printer = GetDefaultPrinterName();
  if (!Printer.empty()) H += " (" + Printer + ")";
  B->SetHint(H);
}

void TdxfmStdPreview::Timer1Timer(TObject*) {
  RefreshPrintHint();
  // Stops the timer after one tick, so one activation of the window leads to one refresh; WndProc
  // starts it again at the next.
  Timer1->SetEnabled(false);
}

void TdxfmStdPreview::AfterPrintReport(bool AShowDialog) {
  // Only the print dialog gives the user a chance to pick another printer, so printing without it
  // leaves the hint alone.
  if (AShowDialog) RefreshPrintHint();
}

// --- state ---

void TdxfmStdPreview::UpdatePageSize() {
  TCustomdxPSPreviewWindow::UpdatePageSize();
  if (!ToolBar) return;
  ThumbnailsPreview()->SetPopupMenu(pmThumbnails);
  if (TBasedxReportLink* L = GetReportLink()) seActivePage->SetMaxValue(L->GetPageCount());
  SetZoomComboText();
  const bool HasExplorer = GetComponentPrinter() && GetComponentPrinter()->GetExplorer();
  // Without an explorer the load and save captions end in "...". This method can run many times,
  // so the ending is tested first to keep the dots from piling up.
  if (!HasExplorer)
    for (const char* N : {"miFileSave", "miFileLoad"})
      if (TMenuItem* I = Item(N); I && !EndsWith(I->GetCaption(), "...")) I->SetCaption(I->GetCaption() + "...");
}

// Sets the enabled, visible and checked state of buttons and menu items from the state of the
// report and the options of the window. The order of the numbered steps matters: the later ones
// read what the earlier ones wrote to the buttons. It expects the named buttons and items to
// exist.
void TdxfmStdPreview::UpdateControls() {
  if (IsUpdateLocked() || !ToolBar || FDestroyingWindow) return;
  TCustomdxPSPreviewWindow::UpdateControls();
  // From here until CancelUpdate the window counts as locked. A nested call returns at once, and
  // handlers that test IsUpdateLocked, such as the one for leaving the page spin, ignore events
  // caused by the changes below.
  BeginUpdate();
  try {
    TBasedxReportLink* L = GetReportLink();
    TdxPreview* Pv = PreviewControl();
    const Integer PageCount = Pv ? Pv->PageCount() : 0;
    const bool HasPages = PageCount > 0;
    const Integer Sel = Pv ? Pv->GetSelPageIndex() : 0;
    const bool HasExplorer = GetComponentPrinter() && GetComponentPrinter()->GetExplorer();
    const bool Printing = IsPrinting();
    // Looks for a button first and falls back to a menu item; an unknown name does nothing. Vis
    // works the same way, while Chk handles menu items only and Down buttons only.
    auto En = [&](const char* N, bool V) {
      if (TToolButton* B = Button(N)) B->SetEnabled(V);
      else if (TMenuItem* I = Item(N)) I->SetEnabled(V);
    };
    auto Vis = [&](const char* N, bool V) {
      if (TToolButton* B = Button(N)) B->SetVisible(V);
      else if (TMenuItem* I = Item(N)) I->SetVisible(V);
    };
    auto Chk = [&](const char* N, bool V) {
      if (TMenuItem* I = Item(N)) I->SetChecked(V);
    };
    auto Down = [&](const char* N, bool V) {
      if (TToolButton* B = Button(N)) B->SetDown(V);
    };
    // Reads the state back from a button, so the button must have been set earlier in this call
    // and must exist: there is no null test.
    auto BtnEnabled = [&](const char* N) { return Button(N)->GetEnabled(); };
    // 1.
    En("tbReportDesigner", CanDesign());
    En("tbFileLoad", CanLoadReport());
    En("tbFileUnload", CanUnloadReport());
    En("tbFileSave", CanSaveReport());
    En("tbPrint", CanPrint());
    En("tbPrintDialog", CanPrintFromPageSetup());
    En("tbPageSetup", CanPageSetup());
    // 2.
    TToolButton* PageSetupBtn = Button("tbPageSetup");
    // With print styles to show, the page setup button gets an arrow that opens the styles menu.
    // Style and menu are touched only when the style really changes.
    const TToolButtonStyle Style = CanShowPrintStyles() ? tbsDropDown : tbsButton;
    if (PageSetupBtn->GetStyle() != Style) {
      PageSetupBtn->SetStyle(Style);
      PageSetupBtn->SetDropdownMenu(Style == tbsDropDown ? pmPrintStyles : nullptr);
      // A manager whose list was made before this window opened has not
      // told it of its styles yet.
      if (Style == tbsDropDown && L && pmPrintStyles->Items()->Count() == 0)
        StyleListChanged(reinterpret_cast<TObject*>(L->GetStyleManager()));
    }
    // 3.
    En("tbClose", !Printing);
    En("tbPageBackground", GetEnableOptions().Contains(peoPageBackground) && !Printing);
    En("tbShrinkToPageWidth", HasPages && !Printing);
    // 4.
    Vis("tbViewExplorer", HasExplorer);
    Down("tbViewExplorer", GetShowExplorer());
    Down("tbViewThumbnails", GetShowThumbnails());
    // 5.
    for (const char* N : {"tbPercent100", "tbPageWidth", "tbOnePage", "tbMultiplePages"}) En(N, HasPages);
    // Two pages side by side need at least two pages, four pages need at least four. The zoom box
    // entries below follow the same limits.
    En("tbTwoPage", PageCount > 1);
    En("tbFourPage", PageCount > 3);
    En("tbWidenToSourceWidth", HasPages && !Printing);
    if (L) Down("tbShrinkToPageWidth", L->GetShrinkToPageWidth());
    FZoomCombo->SetEnabled(HasPages);
    const Integer Entries = FZoomCombo->GetItems()->GetCount();
    // Counted from the end of the list, where two pages, four pages and widen stand. With 13
    // entries these are indexes 10 and 11, the ones with glyphs 8 and 9.
    FZoomCombo->SetItemEnabled(Entries - 3, PageCount > 1);
    FZoomCombo->SetItemEnabled(Entries - 2, PageCount > 3);
    // 6.
    En("tbGotoFirstPage", HasPages && Sel != 0);
    En("tbGotoPrevPage", HasPages && Sel != 0);
    En("tbGotoNextPage", HasPages && Sel + 1 != PageCount);
    En("tbGotoLastPage", HasPages && Sel + 1 != PageCount);
    const TdxActivePageSpinState Spin = ActivePageSpinState();
    seActivePage->SetEnabled(Spin.Enabled);
    En("tbHelp", GetEnableOptions().Contains(peoHelp));
    // 7.
    En("miFileDesign", BtnEnabled("tbReportDesigner"));
    En("miFileSave", BtnEnabled("tbFileSave"));
    En("miFileLoad", BtnEnabled("tbFileLoad"));
    En("miFileClose", BtnEnabled("tbFileUnload"));
    En("miFilePrint", BtnEnabled("tbPrint"));
    En("miFilePageSetup", BtnEnabled("tbPageSetup"));
    En("miFilePrintStyles", BtnEnabled("tbPageSetup"));
    En("miFileExit", BtnEnabled("tbClose"));
    En("miFormatPageBackground", BtnEnabled("tbPageBackground"));
    En("miFormatShrinkToPageWidth", BtnEnabled("tbShrinkToPageWidth"));
    En("miViewZoom", HasPages);
    En("miGoToPage", HasPages);
    // With no pages the parent item is disabled, so its children can't be reached and keep their
    // old state.
    if (Item("miViewZoom")->GetEnabled()) {
      En("miZoomPercent100", BtnEnabled("tbPercent100"));
      En("miZoomPageWidth", BtnEnabled("tbPageWidth"));
      En("miZoomWholePage", BtnEnabled("tbOnePage"));
      En("miZoomTwoPages", BtnEnabled("tbTwoPage"));
      En("miZoomFourPages", BtnEnabled("tbFourPage"));
      En("miZoomWidenToSourceWidth", BtnEnabled("tbWidenToSourceWidth"));
    }
    En("miGoToFirstPage", BtnEnabled("tbGotoFirstPage"));
    En("miGoToPrevPage", BtnEnabled("tbGotoPrevPage"));
    En("miGoToNextPage", BtnEnabled("tbGotoNextPage"));
    En("miGoToLastPage", BtnEnabled("tbGotoLastPage"));
    En("miHelp", BtnEnabled("tbHelp"));
    En("miFileRebuild", CanRebuild());
    En("miFilePreferences", GetEnableOptions().Contains(peoPreferences));
    // The copied state is narrowed further here: with a link, the menu item also needs the design
    // option, at least one page and a link that can be designed.
    if (Item("miFileDesign")->GetEnabled() && L)
      En("miFileDesign", GetEnableOptions().Contains(peoReportDesign) && HasPages && LinkCanDesignReport());
    En("miExplorer", HasExplorer);
    En("miExplorerCreateNewFolder", HasExplorer && CanExplorerCreateNewFolder());
    En("miExplorerDelete", HasExplorer && CanExplorerDeleteSelection());
    En("miExplorerRename", HasExplorer && CanExplorerRenameSelection());
    En("miExplorerProperties", HasExplorer && CanShowExplorerItemProperties());
    // Binds the Del key to the main menu item only while there is something to delete, so that the
    // shortcut doesn't claim the key otherwise.
    Item("miExplorerDelete")->SetShortCut(Item("miExplorerDelete")->GetEnabled() ? TextToShortCut("Del") : 0);
    En("miFormatAutoText", HasStyleManager());
    En("miFormatTitle", L && L->CanChangeTitle());
    const bool Idle = HasPages && !IsBuilding() && !Printing;
    for (const char* N : {"miFormatShowHideEmptyPages", "miViewPageHeaders", "miViewPageFooters"}) En(N, Idle);
    // 8.
    if (L) {
      Vis("miFormatShowHideEmptyPages", L->CanHideEmptyPages());
      Chk("miFormatShowHideEmptyPages", L->GetHideEmptyPages());
      Chk("miViewPageHeaders", L->GetShowPageHeader());
      Chk("miViewPageFooters", L->GetShowPageFooter());
    }
    // Reads the button, which step 5 set from the link. Without a link the button keeps its last
    // state and the check mark follows that.
    Chk("miFormatShrinkToPageWidth", Button("tbShrinkToPageWidth")->GetDown());
    Chk("miViewStatusBar", GetStatusBarVisible());
    Chk("miViewMarginBar", GetMarginBarVisible());
    Vis("miViewExplorer", HasExplorer);
    Chk("miViewExplorer", GetShowExplorer());
    Chk("miViewThumbnails", GetShowThumbnails());
    Chk("miViewMargins", Pv && Pv->GetOptionsView().Contains(povMargins));
    Chk("pmiFlatBtns", FFlatCtrls);
    Chk("miViewFlatTBtns", FFlatCtrls);
    Chk("pmiLargeBtns", FLargeBtns);
    Chk("miViewLargeTBtns", FLargeBtns);
    // 9.
    const TdxPreviewVisibleOptions V = GetVisibleOptions();
    Vis("tbReportDesigner", V.Contains(pvoReportDesign));
    for (const char* N : {"tbFileLoad", "tbFileSave", "tbFileUnload"}) Vis(N, IsReportFileCommandVisible());
    // Separators follow the commands they divide, so that hiding a command doesn't leave a stray
    // line behind.
    Vis("tbSeparator1", Button("tbReportDesigner")->GetVisible());
    Vis("tbPrint", V.Contains(pvoPrint));
    Vis("tbPrintDialog", V.Contains(pvoPrint));
    Vis("tbPageSetup", V.Contains(pvoPageSetup));
    Vis("tbSeparator2", V.Contains(pvoPrint) || V.Contains(pvoPageSetup));
    Vis("tbPageBackground", V.Contains(pvoPageBackground));
    Vis("tbSeparator3", V.Contains(pvoPageBackground));
    Vis("tbHelp", V.Contains(pvoHelp));
    // 10.
    for (const char* N : {"miFileLoad", "miFileSave", "miFileClose"}) Vis(N, IsReportFileCommandVisible());
    Vis("miFilePreferences", V.Contains(pvoPreferences));
    Vis("miLine1", V.Contains(pvoPreferences));
    Vis("miFileDesign", V.Contains(pvoReportDesign));
    Vis("miLine2", V.Contains(pvoReportDesign));
    Vis("miFilePrint", Button("tbPrint")->GetVisible());
    Vis("miFilePageSetup", Button("tbPageSetup")->GetVisible());
    Vis("miFilePrintStyles", CanShowPrintStyles());
    Vis("miFormatPageBackground", Button("tbPageBackground")->GetVisible());
    Vis("miLine13", Button("tbPageBackground")->GetVisible());
    // Reads the visibility that was just given to the three items, so it has to come after them.
    Vis("miLine3", Item("miFilePrint")->GetVisible() || Item("miFilePageSetup")->GetVisible() ||
                       Item("miFilePrintStyles")->GetVisible());
    Vis("miFormatAutoText", HasStyleManager());
    Vis("miLine14", HasStyleManager());
    Vis("miHelp", V.Contains(pvoHelp));
    Vis("miExplorer", HasExplorer);
    // 11.
    seActivePage->SetMinValue(Spin.MinValue);
    seActivePage->SetMaxValue(Spin.MaxValue);
    seActivePage->SetValue(Spin.Value);
    // 12.
    UpdateExplorerContextCommands();
    CancelUpdate();
  } catch (...) {
    // The lock must be released on the error path too. Otherwise IsUpdateLocked would stay true
    // and later calls of this method would return at their first line.
    CancelUpdate();
    throw;
  }
  // Done after the visibility changes, because buttons and separators that appear or vanish move
  // the ones that follow.
  ToolBar->ArrangeButtons();
  ToolBar->Repaint();
}

// Writes the zoom in force into the box. Both zoom notifications below end here, so the text also
// follows changes made outside the box.
void TdxfmStdPreview::SetZoomComboText() {
  if (!FZoomCombo || !PreviewControl()) return;
  FZoomCombo->SetText(ZoomFactorText());
}

void TdxfmStdPreview::DoZoomFactorChanged() { SetZoomComboText(); }
void TdxfmStdPreview::DoZoomModeChanged() { SetZoomComboText(); }

void TdxfmStdPreview::StyleListChanged(TObject* Sender) {
  TBasedxReportLink* L = GetReportLink();
  // Ignores lists of other style managers: only the manager of the link shown in this window
  // counts.
  if (!L || !L->GetStyleManager() || reinterpret_cast<TObject*>(L->GetStyleManager()) != Sender) return;
  // The same list of styles goes into three places: the drop-down of the page setup button, the
  // File menu and the preview's popup. A change to the arguments has to be made in all three
  // calls.
  L->BuildPageSetupMenu(pmPrintStyles->Items(), nullptr, true);
  L->BuildPageSetupMenu(Item("miFilePrintStyles"), nullptr, true);
  L->BuildPageSetupMenu(Item("pmiFilePrintStyles"), nullptr, true);
}

// Marks the entry of the current print style. Style entries are recognised by their tag, which is
// compared with the address of the current style, and the search ends at the first match.
void TdxfmStdPreview::CheckCurrentStyle(TMenuItem* AItem) {
  if (!AItem || !CanShowPrintStyles()) return;
  TBasedxReportLink* L = GetReportLink();
  TdxPrintStyleManager* M = L ? L->GetStyleManager() : nullptr;
  if (!M) return;
  for (Integer I = 0; I < AItem->Count(); ++I)
    if (AItem->Items(I)->GetTag() == reinterpret_cast<intptr_t>(M->GetCurrentStyle())) {
      AItem->Items(I)->SetChecked(true);
      return;
    }
}

// --- menus opening ---

void TdxfmStdPreview::pmPreviewPopup(TObject*) {
  // Copies the enabled state of a main menu item to its popup counterpart. The popup therefore
  // shows what the last UpdateControls decided; if either name is unknown, nothing happens.
  auto Twin = [&](const char* APopup, const char* AMain) {
    TMenuItem* P = Item(APopup);
    TMenuItem* M = Item(AMain);
    if (P && M) P->SetEnabled(M->GetEnabled());
  };
  Twin("pmiReportDesign", "miFileDesign");
  Item("pmiReportDesign")->SetVisible(Item("miFileDesign")->GetVisible());
  Twin("pmiPageSetup", "miFilePageSetup");
  Item("pmiPageSetup")->SetVisible(Item("miFilePageSetup")->GetVisible());
  Item("pmiFilePrintStyles")->SetVisible(CanShowPrintStyles());
  CheckCurrentStyle(Item("pmiFilePrintStyles"));
  // The line belongs to the design item above it and disappears with it.
  Item("miLine11")->SetVisible(Item("pmiReportDesign")->GetVisible());
  Twin("pmiReportShrinkToPageWidth", "miFormatShrinkToPageWidth");
  Item("pmiReportShrinkToPageWidth")->SetChecked(Item("miFormatShrinkToPageWidth")->GetChecked());
  Item("pmiZoom")->SetEnabled(PreviewControl()->PageCount() > 0);
  for (const char* N : {"Percent100", "PageWidth", "WholePage", "TwoPages", "FourPages", "WidenToSourceWidth"})
    Twin((std::string("pmiZoom") + N).c_str(), (std::string("miZoom") + N).c_str());
  for (const char* N : {"FirstPage", "PrevPage", "NextPage", "LastPage"})
    Twin((std::string("pmiGoTo") + N).c_str(), (std::string("miGoTo") + N).c_str());
}

void TdxfmStdPreview::pmPrintStylesPopup(TObject*) { CheckCurrentStyle(pmPrintStyles->Items()); }

void TdxfmStdPreview::pmExplorerPopup(TObject*) {
  UpdateExplorerContextCommands();
  Item("pmiExplorerLoadData")->SetEnabled(CanLoadReport());
  Item("pmiExplorerUnloadData")->SetEnabled(CanUnloadReport());
  for (const char* N : {"CreateFolder", "Delete", "Rename", "Properties"}) {
    // The names of the pairs differ in one case: pmiExplorerCreateFolder corresponds to
    // miExplorerCreateNewFolder. The other three differ only in the prefix.
    const std::string Main = std::string("miExplorer") + (std::string(N) == "CreateFolder" ? "CreateNewFolder" : N);
    Item((std::string("pmiExplorer") + N).c_str())->SetEnabled(Item(Main.c_str())->GetEnabled());
  }
}

void TdxfmStdPreview::pmThumbnailsPopup(TObject*) {
  (GetThumbnailsSize() == 1 ? Item("pmiLargeThumbnails") : Item("pmiSmallThumbnails"))->SetChecked(true);
}

void TdxfmStdPreview::pmToolBarPopup(TObject*) {
  Item("pmiFlatBtns")->SetChecked(FFlatCtrls);
  Item("pmiLargeBtns")->SetChecked(FLargeBtns);
}

// --- commands ---

void TdxfmStdPreview::DesignClick(TObject*) {
  // Keeps the button pressed for as long as the designer call runs.
  THoldDown Hold(Button("tbReportDesigner"));
  DesignReport();
}

void TdxfmStdPreview::miFileRebuildClick(TObject*) { RebuildReport(); }

void TdxfmStdPreview::FileLoadClick(TObject*) {
  // The flag is tested before the guard takes it, so a second request returns without disturbing
  // the first. It is shared by all windows of this class, which means that a load running in one
  // also blocks the others.
  if (GLoadRunning) return;
  TdxPSRunningGuard G(GLoadRunning);
  const bool HasExplorer = GetComponentPrinter() && GetComponentPrinter()->GetExplorer();
  // With an explorer the button is not held down: the null pointer makes the holder do nothing.
  THoldDown Hold(HasExplorer ? nullptr : Button("tbFileLoad"));
  LoadReport();
}

void TdxfmStdPreview::FileSaveClick(TObject*) {
  if (GSaveRunning) return;
  TdxPSRunningGuard G(GSaveRunning);
  const bool HasExplorer = GetComponentPrinter() && GetComponentPrinter()->GetExplorer();
  THoldDown Hold(HasExplorer ? nullptr : Button("tbFileSave"));
  SaveReport();
}

void TdxfmStdPreview::FileCloseClick(TObject*) { UnloadReport(); }

void TdxfmStdPreview::PrintClick(TObject* Sender) {
  if (GPrintRunning) return;
  TdxPSRunningGuard G(GPrintRunning);
  THoldDown Hold(Button("tbPrintDialog"));
  // Tag 1, on tbPrintDialog and miFilePrint, asks for the print dialog. Tag 0, on tbPrint, prints
  // without it.
  PrintReport(TagOf(Sender) == 1);
}

void TdxfmStdPreview::PageSetupClick(TObject*) {
  if (GPageSetupRunning) return;
  TdxPSRunningGuard G(GPageSetupRunning);
  THoldDown Hold(Button("tbPageSetup"));
  PageSetup(0);
}

void TdxfmStdPreview::OptionsClick(TObject*) { ShowOptions(); }
void TdxfmStdPreview::CloseClick(TObject*) { Close(); }
void TdxfmStdPreview::HelpClick(TObject*) { ShowHelpContext(); }
void TdxfmStdPreview::miZoomSetupClick(TObject*) { ShowZoomSetup(); }

void TdxfmStdPreview::ExplorerCreateNewFolderClick(TObject*) { ExplorerCreateNewFolder(); }
void TdxfmStdPreview::ExplorerDeleteClick(TObject*) { ExplorerDeleteSelection(); }
void TdxfmStdPreview::ExplorerRenameClick(TObject*) { ExplorerRenameSelection(); }
void TdxfmStdPreview::ExplorerPropertiesClick(TObject*) { ShowExplorerItemProperties(); }

// Adds a command of the explorer to two menus, the explorer's popup and the Explorer main menu,
// with one new item in each. Objects of another class are ignored. FCommandItems keeps plain
// pointers to the commands, so ForgetExplorerContextCommands has to be called before the commands
// are destroyed.
void TdxfmStdPreview::AddExplorerContextCommand(TObject* ACommand) {
  auto* C = dynamic_cast<TCustomdxPSExplorerContextCommand*>(ACommand);
  if (!C || !pmExplorer) return;
  const bool Separator = dynamic_cast<TdxPSExplorerContextCommandSeparator*>(C) != nullptr;
  const std::pair<TMenuItem*, std::vector<TMenuItem*>*> Targets[] = {{pmExplorer->Items(), &FExplorerPopupItems},
                                                                     {Item("miExplorer"), &FExplorerMenuItems}};
  for (const auto& [Parent, List] : Targets) {
    if (!Parent) continue;
    auto* I = new TMenuItem(this);
    if (C->GetBitmap() && !C->GetBitmap()->Empty()) I->SetBitmap(C->GetBitmap());
    I->SetCaption(Separator ? AnsiString("-") : C->Caption);
    I->SetHint(C->Hint);
    I->SetShortCut(C->ShortCut);
    I->SetEnabled(C->Enabled());
    I->OnClick = TNotifyEvent(this, &TdxfmStdPreview::ExplorerContextCommandClick);
    // Inserts at the top, so the command added last stands first: adding A and then B shows B
    // above A. Whoever adds commands must do so from bottom to top.
    Parent->Insert(0, I);
    // Separators are entered here as well, so that ForgetExplorerContextCommands deletes them
    // along with the rest.
    FCommandItems.emplace_back(I, C);
    if (!Separator && std::find(List->begin(), List->end(), I) == List->end()) List->push_back(I);
  }
}

void TdxfmStdPreview::ForgetExplorerContextCommands() {
  std::vector<std::pair<TMenuItem*, TCustomdxPSExplorerContextCommand*>> Items;
  // The member list is emptied before the first item is deleted, so code that runs during the
  // deletion finds no entry pointing to a freed item.
  Items.swap(FCommandItems);
  FExplorerMenuItems.clear();
  FExplorerPopupItems.clear();
  for (auto& P : Items) delete P.first;
}

// Asks each command again whether it can run now. Called from UpdateControls and once more when
// the explorer's popup opens, so the state is fresh at the moment of choice.
void TdxfmStdPreview::UpdateExplorerContextCommands() {
  if (FDestroyingWindow) return;
  for (const auto& [I, C] : FCommandItems)
    if (I->GetCaption() != "-") I->SetEnabled(C->Enabled());
}

void TdxfmStdPreview::ExplorerContextCommandClick(TObject* Sender) {
  for (const auto& [I, C] : FCommandItems)
    if (I == Sender) {
      RunExplorerContextCommand(C);
      // Leaves the loop straight after the command: it may have changed FCommandItems, and going
      // on would then use an iterator that is no longer valid.
      return;
    }
}

void TdxfmStdPreview::PopupExplorerMenu(TPoint AScreenPoint) {
  if (pmExplorer) pmExplorer->Popup(AScreenPoint.X, AScreenPoint.Y);
}

void TdxfmStdPreview::miViewMarginsClick(TObject*) {
  if (IsUpdateLocked()) return;
  // Works on a copy of the option set and hands it back through SetVisibleOptions, so the window
  // can react to the change.
  TdxPreviewVisibleOptions V = GetVisibleOptions();
  if (V.Contains(pvoPageMargins)) V.Exclude(pvoPageMargins);
  else V.Include(pvoPageMargins);
  SetVisibleOptions(V);
}

void TdxfmStdPreview::miViewMarginBarClick(TObject*) {
  if (IsUpdateLocked()) return;
  SetMarginBarVisibleFlag(!GetMarginBarVisible());
  UpdateControls();
}

void TdxfmStdPreview::miViewStatusBarClick(TObject*) {
  if (IsUpdateLocked()) return;
  SetStatusBarVisibleFlag(!GetStatusBarVisible());
  UpdateControls();
}

void TdxfmStdPreview::ViewExplorerClick(TObject*) {
  // The new state is the opposite of what the window reports, not of the button, which as a check
  // button has its own pressed state. UpdateControls sets the button from the window again.
  if (!IsUpdateLocked()) SetShowExplorer(!GetShowExplorer());
}

void TdxfmStdPreview::ViewThumbnailsClick(TObject*) {
  if (!IsUpdateLocked()) SetShowThumbnails(!GetShowThumbnails());
}

void TdxfmStdPreview::pmiFlatBtnsClick(TObject*) {
  if (!IsUpdateLocked()) SetFlatCtrls(!FFlatCtrls);
}

void TdxfmStdPreview::pmiLargeBtnsClick(TObject*) {
  if (IsUpdateLocked()) return;
  SetLargeBtns(!FLargeBtns);
  PreviewControl()->Invalidate();
}

void TdxfmStdPreview::miViewPageHeadersClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  auto* I = dynamic_cast<TMenuItem*>(Sender);
  if (!I) return;
  // The item's own check mark holds the new state, which is then passed on. A sender that is not a
  // menu item has no such mark and is ignored.
  I->SetChecked(!I->GetChecked());
  SetShowPageHeaders(I->GetChecked());
}

void TdxfmStdPreview::miViewPageFootersClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  auto* I = dynamic_cast<TMenuItem*>(Sender);
  if (!I) return;
  I->SetChecked(!I->GetChecked());
  SetShowPageFooters(I->GetChecked());
}

void TdxfmStdPreview::miFormatShowHideEmptyPagesClick(TObject* Sender) {
  if (IsUpdateLocked()) return;
  auto* I = dynamic_cast<TMenuItem*>(Sender);
  if (!I) return;
  I->SetChecked(!I->GetChecked());
  SetHideEmptyPages(I->GetChecked());
}

void TdxfmStdPreview::ShrinkToPageWidthClick(TObject*) {
  if (IsUpdateLocked()) return;
  if (TBasedxReportLink* L = GetReportLink()) {
    // Toggles the link's own setting, so the tool button and both menu items behave alike. The
    // page count is updated afterwards because scaling to the page width changes how the report is
    // divided into pages.
    L->SetShrinkToPageWidth(!L->GetShrinkToPageWidth());
    UpdatePageCount();
  }
}

void TdxfmStdPreview::miFormatAutoTextClick(TObject*) {
  TBasedxReportLink* L = GetReportLink();
  // Without a link or a style manager there are no entries to edit, and the command does nothing.
  if (TdxPrintStyleManager* M = L ? L->GetStyleManager() : nullptr) ShowAutoHFTextEntriesDlg(M->GetAutoHFTextEntries());
}

void TdxfmStdPreview::miFormatTitleClick(TObject*) { ShowReportTitleProperties(); }
void TdxfmStdPreview::miFormatDateTimeClick(TObject*) { ShowDateTimeFormats(); }
void TdxfmStdPreview::miFormatPageNumberingClick(TObject*) { ShowPageNumberFormats(); }

// Finds the screen position for a drop-down panel: the lower left corner of the button that was
// clicked, or the upper left corner of the preview when the command came from a menu item.
TPoint TdxfmStdPreview::GetDropPoint(TObject* AControl) {
  if (auto* B = dynamic_cast<TToolButton*>(AControl)) return B->ClientToScreen({0, B->GetHeight()});
  return PreviewControl()->ClientToScreen({0, 0});
}

void TdxfmStdPreview::PageBackgroundClick(TObject* Sender) {
  THoldDown Hold(Button("tbPageBackground"));
  ShowPageBackground(GetDropPoint(Sender));
}

void TdxfmStdPreview::ZoomClick(TObject* Sender) { ZoomByTag(TagOf(Sender)); }

void TdxfmStdPreview::tbMultiplePagesClick(TObject*) {
  TToolButton* B = Button("tbMultiplePages");
  THoldDown Hold(B);
  // Passes the upper left corner of the button together with its height, so the panel can be
  // placed against the button's edges.
  ShowMultiplePages(ilStub, 1, B->ClientToScreen({0, 0}), B->GetHeight());
}

void TdxfmStdPreview::GoToPageClick(TObject* Sender) { GoToPageByTag(TagOf(Sender)); }

void TdxfmStdPreview::pmiThumbnailsSizeClick(TObject* Sender) { SetThumbnailsSize(TagOf(Sender)); }

// --- the zoom box and the page spin ---

void TdxfmStdPreview::cbxPredefinedZoomClick(TObject*) {
  ApplyZoomText(FZoomCombo->GetText());
  UpdateControls();
  SetZoomComboText();
}

void TdxfmStdPreview::cbxPredefinedZoomExit(TObject* Sender) { cbxPredefinedZoomClick(Sender); }

void TdxfmStdPreview::cbxPredefinedZoomCloseUp(TObject*, bool) {
  // Giving the focus to the preview takes it from the zoom box, which also triggers the box's exit
  // handler.
  if (PreviewControl()->CanFocus()) PreviewControl()->SetFocus();
}

void TdxfmStdPreview::cbxPredefinedZoomKeyDown(TObject*, Word& Key, TShiftState) {
  // Return and Escape just move the focus to the preview; the exit handler does the rest.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && PreviewControl()->CanFocus()) PreviewControl()->SetFocus();
}

void TdxfmStdPreview::seActivePageExit(TObject*) {
  // The spin counts pages from 1 and GoToPage from 0, so 5 in the box goes to index 4. The lock
  // test keeps updates of the box from turning pages.
  if (!IsUpdateLocked()) GoToPage(seActivePage->GetAsInteger() - 1);
}

void TdxfmStdPreview::seKeyPress(TObject* Sender, char& Key) {
  if (Key == '\r') {
    seActivePageExit(Sender);
    // Clears the key so that the edit doesn't process Return any further.
    Key = 0;
  }
}

void TdxfmStdPreview::seActivePageButtonClick(TObject*, TdxButtonType, TUDBtnType AButton) {
  if (IsUpdateLocked()) return;
  // The arrows turn the page through the window, and UpdateControls then sets the number in the
  // box from the selected page.
  if (AButton == btNext) GoToNextPage();
  else GoToPrevPage();
}

// --- keys, activation, menus ---

void TdxfmStdPreview::KeyDown(Word& Key, TShiftState Shift) {
  TCustomdxPSPreviewWindow::KeyDown(Key, Shift);
  // Requires Alt alone: Ctrl+Alt+Z, for example, is not taken. Clearing the key afterwards marks
  // it as handled.
  if (Shift != TShiftState{ssAlt}) return;
  if (Key == 'Z' && FZoomCombo->CanFocus()) {
    FZoomCombo->SetFocus();
    Key = 0;
  } else if (Key == 'A' && seActivePage->CanFocus()) {
    seActivePage->SetFocus();
    Key = 0;
  }
}

void TdxfmStdPreview::DoShow() {
  TCustomdxPSPreviewWindow::DoShow();
  // Arranges the bar again on showing, when the window has its final size.
  if (ToolBar) ToolBar->ArrangeButtons();
}

void TdxfmStdPreview::WndProc(TMessage& Message) {
  TCustomdxPSPreviewWindow::WndProc(Message);
  // Starts the short timer rather than reading the printer name inside the activation message.
  // Messages can arrive while the form is still being built, hence the test for Timer1.
  if (Message.Msg == WM_ACTIVATE && LOWORD(Message.WParam) != WA_INACTIVE && Timer1) Timer1->SetEnabled(true);
  // Windows sends this message when the menu bar is about to be used, so the current style is
  // marked just before the File menu can open.
  if (Message.Msg == WM_INITMENU) CheckCurrentStyle(Item("miFilePrintStyles"));
}

// --- stored settings ---

void TdxfmStdPreview::LoadFromRegistry(const AnsiString& AKey) {
  // The base class reads its own settings first. The key is opened without being created, and a
  // missing key or value leaves the current look as it is.
  TCustomdxPSPreviewWindow::LoadFromRegistry(AKey);
  TRegistry R;
  try {
    if (!R.OpenKey(AKey, false)) return;
    // Goes through the setters, so a stored value that differs from the current one also updates
    // the bar, the images and the sizes.
    if (R.ValueExists("FlatCtrls")) SetFlatCtrls(R.ReadBool("FlatCtrls"));
    if (R.ValueExists("LargeBtns")) SetLargeBtns(R.ReadBool("LargeBtns"));
  } catch (const ERegistryException&) {
  }
}

void TdxfmStdPreview::SaveToRegistry(const AnsiString& AKey) {
  TCustomdxPSPreviewWindow::SaveToRegistry(AKey);
  TRegistry R;
  try {
    // Here the key is created if it is missing. A registry error ends the saving quietly, since
    // losing the look of the bar must not stop the window.
    if (!R.OpenKey(AKey, true)) return;
    R.WriteBool("FlatCtrls", FFlatCtrls);
    R.WriteBool("LargeBtns", FLargeBtns);
  } catch (const ERegistryException&) {
  }
}

// --- the unit ---

namespace {
// Counts the Initialize calls not yet matched by a Finalize. The window class is registered by the
// first and unregistered by the last, so several users of the unit can start and stop it
// independently.
Integer GStdStarted = 0;
}

void dxPSPrVwStdInitialize() {
  if (GStdStarted++ == 0) RegisterPreviewWindowClass(TdxfmStdPreview::StaticClass());
}

void dxPSPrVwStdFinalize() {
  // The first test keeps an extra call from taking the counter below zero, which would make the
  // next Initialize skip the registration.
  if (GStdStarted > 0 && --GStdStarted == 0) UnregisterPreviewWindowClass(nullptr);
}
