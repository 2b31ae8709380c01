/*
 * Builds and runs the print dialog: printer choice, print to file, page range, copies, collation
 * and an optional panel of print styles. ShowPrintDialog creates the form, hands it the caller's
 * record through Initialize, runs it through Execute and copies the outcome back. While the form
 * is open the handlers write the user's choices into FData, and FSaved keeps the values that came
 * in. FLoading is raised while code fills the controls, so that most handlers ignore those
 * changes. On closing with OK, CloseQuery validates the input if asked to and ApplyData collects
 * the final values.
 */
#include "preview/dialogs/dxPrnDlg.h"

#include <filesystem>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"
#include "platform/win/Input.h"
#include "platform/win/Spooler.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"

// Initialize passes this to PlaceHelpButton, so a new value takes effect in the next dialog that
// is initialized, not in one already open.
Integer PrintDialogHelpContext = 0;

namespace {
using prvw::sdxBtnPrintEllipsis;
using prvw::sdxPrintStyles;
using dxdlg::Make;

// String resource numbers for dxPSLoadStr. They do not run in sequence (sdxPageRangeGroup is 64198
// between 64547 and 64548), so a new entry needs its value written out.
enum : unsigned {
  sdxNoPrinters = 64509,
  sdxPrintingDocumentsWaiting = 64510,
  sdxPrinterBusyPrinting = 64528,
  sdxChooseFileName = 64529,
  sdxAllFiles = 64531,
  sdxPrinterFiles = 64532,
  sdxPageNumbersOutOfRange = 64533,
  sdxPageNumsAll = 64534,
  sdxPageNumsEven = 64535,
  sdxPageNumsOdd = 64536,
  sdxPrintStylesGroup = 64537,
  sdxEnterFileName = 64538,
  sdxInvalidFileName = 64539,
  sdxFileExists = 64540,
  sdxEnterPageNumbers = 64541,
  sdxPrinterGroup = 64542,
  sdxNameLabel = 64543,
  sdxTypeLabel = 64544,
  sdxWhereLabel = 64545,
  sdxCommentLabel = 64546,
  sdxPrintToFile = 64547,
  sdxPageRangeGroup = 64198,
  sdxAllPages = 64548,
  sdxCurrentPage = 64549,
  sdxSelection = 64550,
  sdxPagesLabel = 64551,
  sdxPageRangesDescription = 64552,
  sdxCopiesGroup = 64553,
  sdxNumberOfPages = 64554,
  sdxNumberOfCopies = 64555,
  sdxCollateCopies = 64556,
  sdxStatusLabel = 64325,
  sdxBtnProperties = 64781,
  sdxBtnNetwork = 64782,
  sdxBtnBrowse = 64783,
  sdxBtnPageSetup = 64752,
  sdxBtnPreview = 64754,
  sdxBtnDefineStyles = 64757,
};

// Spooler status values and their texts.
struct TStatusText {
  DWORD Status;
  unsigned Id;
};
// GetPrinterStatusText searches this from the top for an equal Status, so the order of the rows
// has no meaning. Zero has a row of its own, which gives a printer with no status set a text too.
const TStatusText StatusTexts[] = {
    {0, 64172},       {0x1, 64512},     {0x2, 64176},     {0x4, 64514},     {0x8, 64174},
    {0x10, 64516},    {0x20, 64517},    {0x40, 64519},    {0x80, 64521},    {0x100, 64523},
    {0x200, 64525},   {0x400, 64527},   {0x800, 64511},   {0x1000, 64513},  {0x2000, 64170},
    {0x4000, 64515},  {0x8000, 64173},  {0x10000, 64171}, {0x20000, 64518}, {0x40000, 64520},
    {0x80000, 64522}, {0x100000, 64524}, {0x200000, 64526}, {0x400000, 64175},
};

// Size in pixels of one sheet in the collate picture. DrawCollatePage draws with it and
// CollatePaint centres the stacks with it, so both must use the same values.
constexpr Integer PageWidth = 19, PageHeight = 24;

// Draws one small sheet with its top left corner at X, Y. The number is placed from the lower
// right corner, using its measured width and height, because in a stack the sheets in front cover
// the lower left part of those behind.
void DrawCollatePage(TCanvas* C, Integer X, Integer Y, Integer ANumber) {
  TRect R{X, Y, X + PageWidth, Y + PageHeight};
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clWindow);
  C->FillRect(R);
  TRect Outer = R;
  DrawEdge(C->GetHandle(), &Outer, EDGE_RAISED, BF_RECT);
  TRect Inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  DrawEdge(C->GetHandle(), &Inner, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
  const AnsiString N = IntToStr(ANumber);
  // The clear brush lets the digits be drawn without a filled box behind them, which could paint
  // over the edges just drawn.
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(clWindowText);
  C->TextOut(R.Right - 2 - C->TextWidth(N), R.Bottom - 1 - C->TextHeight(N), N);
}
}  // namespace

// Compares the whole value with each row; a value that has no row gives an empty string.
AnsiString GetPrinterStatusText(DWORD AStatus) {
  for (const TStatusText& S : StatusTexts)
    if (S.Status == AStatus) return dxPSLoadStr(S.Id);
  return AnsiString();
}

// Turns the typed name into the one that is stored. A quoted name loses its quotes and keeps its
// extension, while an unquoted one gets .prn in place of its own: "report.txt" typed with quotes
// gives report.txt, and typed without them gives report.prn. ValidateInput and ApplyData both call
// this, so the file that is checked for is the file that is stored.
AnsiString NormalizePrintFileName(const AnsiString& AName) {
  if (AName.empty()) return AName;
  if (AName.size() >= 2 && AName.front() == '"' && AName.back() == '"') return AName.substr(1, AName.size() - 2);
  return std::filesystem::path(AName).replace_extension(".prn").string();
}

// Tells whether the text parses and each page number it yields lies within AMinRange and
// AMaxRange, both included. With 1 and 10, a list containing 10 passes and one containing 11
// fails.
bool CheckPageRanges(const AnsiString& AText, Integer AMinRange, Integer AMaxRange) {
  // A maximum of -1 means there is no known limit, and then the text is accepted without being
  // parsed at all.
  if (AMaxRange == -1) return true;
  TIntegers Pages;
  if (!ParsePageRanges(AText, Pages)) return false;
  for (Integer P : Pages)
    if (P < AMinRange || P > AMaxRange) return false;
  return true;
}

// Paints one style row: a picture in a 32 by 32 square at the left, then the caption. A null style
// is accepted and draws nothing, which StyleDrawItem relies on when its cast fails. The manager
// may be null too; the row then has no image list and no bold caption.
void DrawPrintStyleItem(TCanvas* C, TRect R, TBasedxPrintStyle* AStyle, bool ASelected, bool ABoldCurrent, bool AFit) {
  if (!AStyle) return;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(ASelected ? clHighlight : clWindow);
  C->FillRect(R);
  TdxPrintStyleManager* M = AStyle->GetStyleManager();
  TImageList* Images = M ? M->GetImages() : nullptr;
  const TRect GlyphArea{R.Left, R.Top, R.Left + 32, R.Top + 32};
  // The image list comes first, and the style's own glyph is used only when there is no list or
  // the index is outside it. The image is centred in the square: one 16 pixels wide starts 8
  // pixels from the left edge.
  if (Images && AStyle->GetImageIndex() >= 0 && AStyle->GetImageIndex() < Images->Count()) {
    Images->Draw(C, GlyphArea.Left + (32 - Images->GetWidth()) / 2, GlyphArea.Top + (32 - Images->GetHeight()) / 2,
                 AStyle->GetImageIndex());
  } else if (TBitmap* G = AStyle->GetStyleGlyph(); G && !G->Empty()) {
    G->SetTransparent(true);
    G->SetTransparentMode(tmFixed);
    G->SetTransparentColor(TColor(0xFF00FF));
    C->Draw(GlyphArea.Left + 1, GlyphArea.Top + 1, G);
  }
  TRect Text{R.Left + 32 + 4, R.Top, R.Right, R.Bottom};
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(ASelected ? clHighlightText : clWindowText);
  TFontStyles Styles = C->Font()->GetStyle();
  // The canvas font carries over from one row to the next, so bold has to be removed as well as
  // added, or the rows after the current style would stay bold.
  if (ABoldCurrent && M && M->GetCurrentStyle() == AStyle) Styles.Include(fsBold); else Styles.Exclude(fsBold);
  C->Font()->SetStyle(Styles);
  AnsiString Caption = AStyle->GetStyleCaption();
  UINT Format = DT_NOPREFIX | DT_LEFT;
  // DT_VCENTER works only together with DT_SINGLELINE, so a caption too wide for the row is
  // wrapped from the top instead of being centred.
  if (AFit && C->TextWidth(Caption) > Text.Width())
    Format |= DT_WORDBREAK;
  else
    Format |= DT_SINGLELINE | DT_VCENTER;
  DrawTextA(C->GetHandle(), Caption.data(), Integer(Caption.size()), &Text, Format);
}

// --- the form ------------------------------------------------------------------------------

TdxfmPrintDialog::TdxfmPrintDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmPrintDialog");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(430);
  SetClientHeight(376);

  gbxPrinter = Make<TGroupBox>(this, this, "gbxPrinter", 8, 6, 414, 152);
  lblName = Make<TLabel>(this, gbxPrinter, "lblName", 12, 24, 60, 13);
  cbxPrinters = Make<TComboBox>(this, gbxPrinter, "cbxPrinters", 80, 20, 242, 21);
  cbxPrinters->SetStyle(csDropDownList);
  cbxPrinters->OnChange = TNotifyEvent(this, &TdxfmPrintDialog::PrintersChange);
  lblName->SetFocusControl(cbxPrinters);
  btnProperties = Make<TButton>(this, gbxPrinter, "btnProperties", 328, 19, 78, 23);
  btnProperties->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::PropertiesClick);
  btnNetwork = Make<TButton>(this, gbxPrinter, "btnNetwork", 328, 46, 78, 23);
  btnNetwork->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::NetworkClick);
  TLabel** Labels[] = {&lblStatus, &lblType, &lblWhere, &lblComment};
  TLabel** Infos[] = {&lblStatusInfo, &lblTypeInfo, &lblWhereInfo, &lblCommentInfo};
  const char* Names[] = {"lblStatus", "lblType", "lblWhere", "lblComment"};
  const char* InfoNames[] = {"lblStatusInfo", "lblTypeInfo", "lblWhereInfo", "lblCommentInfo"};
  for (Integer I = 0; I < 4; ++I) {
    *Labels[I] = Make<TLabel>(this, gbxPrinter, Names[I], 12, 50 + I * 18, 60, 13);
    *Infos[I] = Make<TLabel>(this, gbxPrinter, InfoNames[I], 80, 50 + I * 18, 240, 13);
    (*Infos[I])->SetAutoSize(false);
    (*Infos[I])->SetShowAccelChar(false);
  }
  pnlPrintToFile = Make<TPanel>(this, gbxPrinter, "pnlPrintToFile", 4, 120, 406, 28);
  pnlPrintToFile->SetBevelOuter(bvNone);
  chbxPrintToFile = Make<TCheckBox>(this, pnlPrintToFile, "chbxPrintToFile", 8, 5, 90, 17);
  chbxPrintToFile->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::PrintToFileClick);
  cbxFileName = Make<TComboBox>(this, pnlPrintToFile, "cbxFileName", 100, 3, 218, 21);
  btnBrowse = Make<TButton>(this, pnlPrintToFile, "btnBrowse", 324, 2, 78, 23);
  btnBrowse->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::BrowseClick);

  gbxPageRange = Make<TGroupBox>(this, this, "gbxPageRange", 8, 164, 214, 172);
  rbtnAllPages = Make<TRadioButton>(this, gbxPageRange, "rbtnAllPages", 12, 20, 190, 17);
  rbtnCurrentPage = Make<TRadioButton>(this, gbxPageRange, "rbtnCurrentPage", 12, 40, 190, 17);
  // The tags are the values stored in FData.PageRanges: 0 for all pages, 1 for the current page, 2
  // for typed ranges and 3 for the selection. The first button keeps the default tag of 0. The
  // array in LoadControls follows the same numbering, so both must change together.
  rbtnCurrentPage->SetTag(1);
  rbtnSelection = Make<TRadioButton>(this, gbxPageRange, "rbtnSelection", 12, 60, 190, 17);
  rbtnSelection->SetTag(3);
  rbtnPageRanges = Make<TRadioButton>(this, gbxPageRange, "rbtnPageRanges", 12, 82, 64, 17);
  rbtnPageRanges->SetTag(2);
  for (TRadioButton* R : {rbtnAllPages, rbtnCurrentPage, rbtnSelection, rbtnPageRanges})
    R->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::PageRangeClick);
  edPageRanges = Make<TEdit>(this, gbxPageRange, "edPageRanges", 80, 80, 122, 21);
  edPageRanges->OnKeyPress = TKeyPressEvent(this, &TdxfmPrintDialog::PageRangesKeyPress);
  edPageRanges->OnChange = TNotifyEvent(this, &TdxfmPrintDialog::PageRangesChange);
  edPageRanges->OnExit = TNotifyEvent(this, &TdxfmPrintDialog::PageRangesExit);
  lblDescription = Make<TLabel>(this, gbxPageRange, "lblDescription", 12, 104, 194, 40);
  lblDescription->SetAutoSize(false);
  lblDescription->SetWordWrap(true);
  bvlPRWarningHolder = Make<TBevel>(this, gbxPageRange, "bvlPRWarningHolder", 8, 142, 198, 26);
  bvlPRWarningHolder->SetVisible(false);
  wpPageRanges = Make<TdxPSWarningPane>(this, gbxPageRange, "wpPageRanges", 8, 142, 198, 26);

  gbxCopies = Make<TGroupBox>(this, this, "gbxCopies", 228, 164, 194, 172);
  lblNumberOfPages = Make<TLabel>(this, gbxCopies, "lblNumberOfPages", 12, 24, 90, 13);
  cbxNumberOfPages = Make<TComboBox>(this, gbxCopies, "cbxNumberOfPages", 108, 20, 76, 21);
  cbxNumberOfPages->SetStyle(csDropDownList);
  cbxNumberOfPages->OnChange = TNotifyEvent(this, &TdxfmPrintDialog::NumberOfPagesChange);
  lblNumberOfPages->SetFocusControl(cbxNumberOfPages);
  lblCopies = Make<TLabel>(this, gbxCopies, "lblCopies", 12, 52, 90, 13);
  bvlCopiesHolder = Make<TBevel>(this, gbxCopies, "bvlCopiesHolder", 108, 48, 76, 21);
  bvlCopiesHolder->SetVisible(false);
  seCopies = Make<TdxPSSpinEdit>(this, gbxCopies, "seCopies", 108, 48, 76, 21);
  // A wide range for the time being, so that LoadControls can put in the caller's number of
  // copies. UpdatePrinterInfo then narrows it to 1 up to what the printer allows.
  seCopies->SetMinValue(0);
  seCopies->SetMaxValue(2147483647.0);
  seCopies->OnExit = TNotifyEvent(this, &TdxfmPrintDialog::CopiesExit);
  lblCopies->SetFocusControl(seCopies);
  pbxCollate = Make<TPaintBox>(this, gbxCopies, "pbxCollate", 12, 78, 172, 60);
  pbxCollate->OnPaint = TNotifyEvent(this, &TdxfmPrintDialog::CollatePaint);
  pbxCollate->OnDblClick = TNotifyEvent(this, &TdxfmPrintDialog::CollateDblClick);
  chbxCollate = Make<TCheckBox>(this, gbxCopies, "chbxCollate", 12, 146, 170, 17);
  chbxCollate->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::CollateClick);

  btnPageSetup = Make<TBitBtn>(this, this, "btnPageSetup", 8, 344, 90, 23);
  // Both glyphs are made once and kept by the form. UpdateToggleGlyph shows number 0 while the
  // styles panel is open and number 1 while it is closed.
  for (Integer Kind = 0; Kind < 2; ++Kind)
    FToggleGlyphs[Kind].reset(CreateDoubleGlyphBitmap(Kind, /*AWidth=*/8, /*AHeight=*/16, /*APointSize=*/8));
  btnPageSetup->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::PageSetupClick);
  btnPreview = Make<TButton>(this, this, "btnPreview", 102, 344, 80, 23);
  btnPreview->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::PreviewClick);
  btnOK = Make<TButton>(this, this, "btnOK", 194, 344, 74, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = Make<TButton>(this, this, "btnCancel", 272, 344, 74, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = Make<TButton>(this, this, "btnHelp", 350, 344, 72, 23);

  // The panel starts at 376, exactly the client height, so it lies below the visible area until
  // ShowStyles makes the form taller by the panel's 124 pixels.
  pnlStyles = Make<TPanel>(this, this, "pnlStyles", 0, 376, 430, 124);
  pnlStyles->SetBevelOuter(bvNone);
  FStylesHeight = pnlStyles->GetHeight();
  gbxPrintStyles = Make<TGroupBox>(this, pnlStyles, "gbxPrintStyles", 8, 0, 414, 116);
  lbxPrintStyles = Make<TListBox>(this, gbxPrintStyles, "lbxPrintStyles", 12, 20, 298, 86);
  lbxPrintStyles->SetStyle(lbOwnerDrawFixed);
  lbxPrintStyles->SetItemHeight(34);
  lbxPrintStyles->OnDrawItem = TDrawItemEvent(this, &TdxfmPrintDialog::StyleDrawItem);
  lbxPrintStyles->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::StyleClick);
  lbxPrintStyles->OnDblClick = TNotifyEvent(this, &TdxfmPrintDialog::StylePageSetupClick);
  btnStylePageSetup = Make<TButton>(this, gbxPrintStyles, "btnStylePageSetup", 318, 20, 88, 23);
  btnStylePageSetup->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::StylePageSetupClick);
  btnDefineStyles = Make<TButton>(this, gbxPrintStyles, "btnDefineStyles", 318, 48, 88, 23);
  btnDefineStyles->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::DefineStylesClick);
  pmPrintStyles = new TPopupMenu(this);
  pmPrintStyles->OnPopup = TNotifyEvent(this, &TdxfmPrintDialog::StylesPopup);
  miPageSetup = new TMenuItem(pmPrintStyles);
  miPageSetup->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::StylePageSetupClick);
  pmPrintStyles->Items()->Add(miPageSetup);
  miDefineStyles = new TMenuItem(pmPrintStyles);
  miDefineStyles->OnClick = TNotifyEvent(this, &TdxfmPrintDialog::DefineStylesClick);
  pmPrintStyles->Items()->Add(miDefineStyles);
  FMenuImages = std::make_unique<TImageList>(nullptr);
  for (const char* Name : {"IDB_DXPSDLG_PAGESETUP", "IDB_DXPSDLG_DEFINESTYLES"})
    if (TBitmap B; LoadPSBitmap(&B, Name)) FMenuImages->AddMasked(&B, clFuchsia);
  // The pictures are used only if both loaded. With one missing, the other would sit at index 0
  // and the menu items would show the wrong picture or none.
  if (FMenuImages->Count() == 2) {
    pmPrintStyles->SetImages(FMenuImages.get());
    miPageSetup->SetImageIndex(0);
    miDefineStyles->SetImageIndex(1);
  }
  lbxPrintStyles->SetPopupMenu(pmPrintStyles);
  PSPopupMenuController()->RegisterControl(lbxPrintStyles);
  pnlStyles->SetVisible(false);

  // The subscription is by event class, so notices from other style managers can arrive here as
  // well; StyleListChanged sorts them out.
  FSubscriber = std::make_unique<TdxStyleListChangedSubscriber>(
      std::initializer_list<TClass>{TdxSMStyleListChangedEvent::StaticClass()});
  FSubscriber->OnStyleListChanged = TNotifyEvent(this, &TdxfmPrintDialog::StyleListChanged);
}

TdxfmPrintDialog::~TdxfmPrintDialog() {
  // The subscriber goes first, so that no style list notice can reach the form while it is being
  // taken apart.
  FSubscriber.reset();
  // The menu goes with the form, after the pictures it shows.
  pmPrintStyles->SetImages(nullptr);
  // The popup controller may already be gone when the form is destroyed, hence the test for null
  // before the list box is unregistered.
  if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead)) C->UnregisterControl(lbxPrintStyles);
}

// Copies the caller's record and fits the layout to it. Must run once, before Execute, since the
// shifts below are relative to the positions set in the constructor and a second call would move
// the controls again. The copied record still holds the caller's pointers, such as FileList and
// StyleManager, so these have to outlive the dialog.
void TdxfmPrintDialog::Initialize(const TdxPrintDlgData& AData) {
  FLoading = true;
  FRecord = AData;
  // FData is the working copy that the handlers change. FSaved stays as it came in, and
  // ShowPrintDialog returns it when the dialog is not accepted.
  FData = FSaved = AData.DialogData;
  FCheckUserInput = AData.CheckUserInput;
  const Integer BV = AData.ButtonsVisible, BE = AData.ButtonsEnabled, OV = AData.OptionsVisible,
                OE = AData.OptionsEnabled;
  btnProperties->SetVisible(BV & 0x01);
  // The spooler offers no connect-to-printer dialog here, so there is no
  // Network button to show.
  btnNetwork->SetVisible(false);
  btnPageSetup->SetVisible(BV & 0x08);
  btnStylePageSetup->SetVisible(BV & 0x08);
  btnDefineStyles->SetVisible(BV & 0x10);
  btnPreview->SetVisible(BV & 0x04);
  // Without a page setup button the preview button takes over its place, moving from 102 to 8, so
  // that no gap is left at the left edge.
  if (btnPreview->GetVisible() && !btnPageSetup->GetVisible()) btnPreview->SetLeft(btnPageSetup->GetLeft());
  pnlPrintToFile->SetVisible(OV & 0x01);
  rbtnAllPages->SetVisible(OV & 0x02);
  rbtnCurrentPage->SetVisible(OV & 0x04);
  rbtnSelection->SetVisible(OV & 0x08);
  rbtnPageRanges->SetVisible(OV & 0x10);
  edPageRanges->SetVisible(OV & 0x10);
  lblDescription->SetVisible(rbtnPageRanges->GetVisible());
  // 0x1E is 0x02, 0x04, 0x08 and 0x10 together, so the group stays visible as long as at least one
  // of its four choices is.
  gbxPageRange->SetVisible(OV & 0x1E);
  // Without the print to file panel its 28 pixels are taken out of the printer group, everything
  // below moves up by as much, and the client height drops from 376 to 348. The styles panel has
  // to move too, so that it still begins at the lower edge of the form.
  if (!(OV & 0x01)) {
    const Integer H = pnlPrintToFile->GetHeight();
    gbxPrinter->SetHeight(gbxPrinter->GetHeight() - H);
    for (TControl* C : std::initializer_list<TControl*>{gbxPageRange, gbxCopies, btnPageSetup, btnPreview, btnOK,
                                                        btnCancel, btnHelp, pnlStyles})
      C->SetTop(C->GetTop() - H);
    SetClientHeight(ClientHeight() - H);
  }
  // The panel as the caller asked until Execute, which follows the layout.
  if (!(AData.StyleManager && (OV & 0x20))) pnlStyles->SetVisible(false);
  btnProperties->SetEnabled(BE & 0x01);
  pnlPrintToFile->SetEnabled(OE & 0x01);
  chbxPrintToFile->SetEnabled(OE & 0x01);
  rbtnAllPages->SetEnabled(OE & 0x02);
  rbtnCurrentPage->SetEnabled(OE & 0x04);
  rbtnSelection->SetEnabled(OE & 0x08);
  rbtnPageRanges->SetEnabled(OE & 0x10);
  edPageRanges->SetEnabled(OE & 0x10);
  lblDescription->SetEnabled(rbtnPageRanges->GetEnabled());
  btnPageSetup->SetEnabled(BE & 0x08);
  btnPreview->SetEnabled(BE & 0x04);
  btnHelp->SetEnabled(BE & 0x40);
  if (AData.FileList) {
    cbxFileName->GetItems()->Assign(AData.FileList);
    if (cbxFileName->GetItems()->GetCount() > 0) cbxFileName->SetItemIndex(0);
  }
  // The name in the record is only a fallback: when the file list has filled the box with its
  // first entry, that entry stays.
  if (!FData.FileName.empty() && cbxFileName->GetText().empty()) cbxFileName->SetText(FData.FileName);
  if (edPageRanges->GetEnabled() && edPageRanges->GetVisible()) edPageRanges->SetText(FData.Pages);
  SetCaption(AData.Title);
  OnShow = AData.OnShow;
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, PrintDialogHelpContext);
  FLoading = false;
  UpdateControls();
}

// Shows the dialog and returns true only when it closes with mrOk. With no printers installed it
// warns and returns false without showing the form. LoadControls has to come before ShowStyles and
// FillStyles, as it sets the captions and the data they build on.
bool TdxfmPrintDialog::Execute() {
  if (PrintDevice()->GetPrinters()->GetCount() == 0) {
    MessageWarning(dxPSLoadStr(sdxNoPrinters));
    return false;
  }
  LoadControls();
  ShowStyles(FMaximized && FRecord.StyleManager);
  if (FRecord.StyleManager) FillStyles();
  return ShowModal() == mrOk;
}

// The items are in the same order as the device's printer list, so an item index is also a printer
// index. PrintersChange and UpdateControls depend on this, and sorting the box would break it.
void TdxfmPrintDialog::FillPrinters() {
  TStrings* Items = cbxPrinters->GetItems();
  Items->Clear();
  TStrings* Printers = PrintDevice()->GetPrinters();
  for (Integer I = 0; I < Printers->GetCount(); ++I) Items->Add(Printers->GetStrings(I));
  cbxPrinters->SetItemIndex(PrintDevice()->GetPrinterIndex());
}

// Loads the captions, then puts the values of FData into the controls. FLoading is on meanwhile,
// so the change handlers do not write half-loaded values back into FData.
void TdxfmPrintDialog::LoadControls() {
  FLoading = true;
  SetCaption(FRecord.Title.empty() ? dxPSLoadStr(sdxPrintDialogTitle) : FRecord.Title);
  gbxPrinter->SetCaption(dxPSLoadStr(sdxPrinterGroup));
  lblName->SetCaption(dxPSLoadStr(sdxNameLabel));
  lblStatus->SetCaption(dxPSLoadStr(sdxStatusLabel));
  lblType->SetCaption(dxPSLoadStr(sdxTypeLabel));
  lblWhere->SetCaption(dxPSLoadStr(sdxWhereLabel));
  lblComment->SetCaption(dxPSLoadStr(sdxCommentLabel));
  // The info labels and the printer box start 10 pixels after the widest caption, so longer
  // translations still fit. The right edge of the box stays where it was: with a widest caption of
  // 60, Left is 12 + 60 + 10 = 82 and the box, ending at 322, becomes 240 wide.
  Integer Widest = 0;
  for (TLabel* L : {lblName, lblStatus, lblType, lblWhere, lblComment}) Widest = std::max(Widest, L->GetWidth());
  const Integer Left = lblName->GetLeft() + Widest + 10;
  const Integer ComboRight = cbxPrinters->GetLeft() + cbxPrinters->GetWidth();
  cbxPrinters->SetBounds(Left, cbxPrinters->GetTop(), ComboRight - Left, cbxPrinters->GetHeight());
  for (TLabel* L : {lblStatusInfo, lblTypeInfo, lblWhereInfo, lblCommentInfo}) L->SetLeft(Left);
  chbxPrintToFile->SetCaption(dxPSLoadStr(sdxPrintToFile));
  gbxPageRange->SetCaption(dxPSLoadStr(sdxPageRangeGroup));
  rbtnAllPages->SetCaption(dxPSLoadStr(sdxAllPages));
  rbtnCurrentPage->SetCaption(dxPSLoadStr(sdxCurrentPage));
  rbtnSelection->SetCaption(dxPSLoadStr(sdxSelection));
  rbtnPageRanges->SetCaption(dxPSLoadStr(sdxPagesLabel));
  AnsiString Description = dxPSLoadStr(sdxPageRangesDescription);
  lblDescription->SetCaption(ReplaceAllSubStr(Description, "\n\r", "\n"));
  gbxCopies->SetCaption(dxPSLoadStr(sdxCopiesGroup));
  lblNumberOfPages->SetCaption(dxPSLoadStr(sdxNumberOfPages));
  const Integer PageNums = cbxNumberOfPages->GetItemIndex();
  cbxNumberOfPages->GetItems()->Clear();
  // The order gives the values of FData.PageNums: 0 for all, 1 for even and 2 for odd pages.
  for (unsigned Id : {sdxPageNumsAll, sdxPageNumsEven, sdxPageNumsOdd}) cbxNumberOfPages->GetItems()->Add(dxPSLoadStr(Id));
  cbxNumberOfPages->SetItemIndex(PageNums);
  lblCopies->SetCaption(dxPSLoadStr(sdxNumberOfCopies));
  chbxCollate->SetCaption(dxPSLoadStr(sdxCollateCopies));
  btnProperties->SetCaption(dxPSLoadStr(sdxBtnProperties));
  btnNetwork->SetCaption(dxPSLoadStr(sdxBtnNetwork));
  btnBrowse->SetCaption(dxPSLoadStr(sdxBtnBrowse));
  btnPageSetup->SetCaption(dxPSLoadStr(sdxBtnPageSetup));
  btnStylePageSetup->SetCaption(dxPSLoadStr(sdxBtnPageSetup));
  btnPreview->SetCaption(dxPSLoadStr(sdxBtnPreview));
  btnOK->SetCaption(DropEndEllipsis(dxPSLoadStr(sdxBtnPrintEllipsis)));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  gbxPrintStyles->SetCaption(dxPSLoadStr(sdxPrintStylesGroup));
  btnDefineStyles->SetCaption(dxPSLoadStr(sdxBtnDefineStyles));
  miPageSetup->SetCaption(dxPSLoadStr(sdxBtnPageSetup));
  miDefineStyles->SetCaption(dxPSLoadStr(sdxBtnDefineStyles));

  FillPrinters();
  chbxPrintToFile->SetChecked(FData.PrintToFile);
  // Ordered by the value of FData.PageRanges, not by position on screen. A value of 4 or more
  // checks none of the buttons here.
  TRadioButton* Ranges[] = {rbtnAllPages, rbtnCurrentPage, rbtnPageRanges, rbtnSelection};
  if (FData.PageRanges < 4) Ranges[FData.PageRanges]->SetChecked(true);
  edPageRanges->SetText(FData.Pages);
  cbxNumberOfPages->SetItemIndex(FData.PageNums < 3 ? FData.PageNums : 0);
  seCopies->SetValue(FData.Copies);
  chbxCollate->SetChecked(FData.Collate);
  // With a style manager this button opens and closes the styles panel, so it gets that caption
  // and a glyph for the panel's state. Without one it keeps its page setup role.
  if (FRecord.StyleManager) {
    btnPageSetup->SetCaption(dxPSLoadStr(sdxPrintStyles));
    UpdateToggleGlyph();
  } else if (FRecord.OnPageSetup.Assigned()) {
    btnPageSetup->SetCaption(dxPSLoadStr(sdxBtnPageSetup));
    btnPageSetup->SetGlyph(nullptr);
  }
  const bool HasPrinters = cbxPrinters->GetItems()->GetCount() > 0;
  cbxPrinters->SetEnabled(HasPrinters);
  // Only a button that is still enabled is touched, so one that Initialize disabled at the
  // caller's wish is not switched on again.
  if (btnProperties->GetVisible() && btnProperties->GetEnabled()) btnProperties->SetEnabled(HasPrinters);
  // Has to be cleared before UpdateControls, which leaves the printer selection alone while
  // loading is in progress.
  FLoading = false;
  UpdatePrinterInfo();
  UpdateControls();
}

// Derives the enabled states from the current controls. Call it after a change to the printer, the
// print to file box or the selected style; it can be repeated at will.
void TdxfmPrintDialog::UpdateControls() {
  const bool ToFile = chbxPrintToFile->GetEnabled() && pnlPrintToFile->GetVisible() && chbxPrintToFile->GetChecked();
  cbxFileName->SetEnabled(ToFile);
  cbxFileName->SetColor(ToFile ? clWindow : clBtnFace);
  btnBrowse->SetEnabled(ToFile);
  btnStylePageSetup->SetEnabled(lbxPrintStyles->GetItemIndex() >= 0);
  const bool HasPrinters = cbxPrinters->GetItems()->GetCount() > 0;
  cbxPrinters->SetEnabled(HasPrinters);
  // The selection is taken from the device again, since a page setup handler may have switched to
  // another printer.
  if (HasPrinters && !FLoading) cbxPrinters->SetItemIndex(PrintDevice()->GetPrinterIndex());
  // Printing to a file is enough to allow OK when the printer list is empty.
  btnOK->SetEnabled(HasPrinters || chbxPrintToFile->GetChecked());
}

// Asks the spooler about the current printer, fills the four info labels and sets the limits for
// copies. Without a printer handle, or when the query fails, the labels are emptied, so no details
// of the previous printer remain. Exceptions are reported here and do not reach the callers.
void TdxfmPrintDialog::UpdatePrinterInfo() {
  try {
    TdxPrintDevice* D = PrintDevice();
    HANDLE H = D->GetPrinterHandle();
    // GetHandle is called for its effect on the device, not for its result: the printer handle is
    // read again afterwards and may still be null.
    if (!H) D->GetHandle();
    H = D->GetPrinterHandle();
    AnsiString Status, Type, Where, Comment;
    bool Busy = false;
    if (H) {
      DWORD Needed = 0;
      // The first call has no buffer and only reports the size needed. The extra 1000 bytes leave
      // room in case the data grows before the second call.
      GetPrinterA(H, 2, nullptr, 0, &Needed);
      std::vector<BYTE> Buffer(size_t(Needed) + 1000);
      if (GetPrinterA(H, 2, Buffer.data(), DWORD(Buffer.size()), &Needed)) {
        const auto* Info = reinterpret_cast<const PRINTER_INFO_2A*>(Buffer.data());
        // Waiting jobs take precedence over the status text. The highlight colour depends on the
        // status alone, so three waiting jobs with status 0 show the count in the normal colour.
        if (Info->cJobs > 0)
          Status = Format(dxPSLoadStr(sdxPrintingDocumentsWaiting), {Integer(Info->cJobs)});
        else
          Status = GetPrinterStatusText(Info->Status);
        Busy = Info->Status != 0;
        // The strings in the structure lie inside Buffer and may be null, so they are copied into
        // local strings before Buffer goes out of scope.
        Type = Info->pDriverName ? Info->pDriverName : "";
        Where = Info->pPortName ? Info->pPortName : "";
        Comment = Info->pComment ? Info->pComment : "";
      }
    }
    lblStatusInfo->SetCaption(Status);
    lblStatusInfo->GetFont()->SetColor(Busy ? clHighlight : GetFont()->GetColor());
    lblTypeInfo->SetCaption(Type);
    lblWhereInfo->SetCaption(Where);
    lblCommentInfo->SetCaption(Comment);
    // A device that reports 0 copies still gets a maximum of 1, so that it never falls below the
    // minimum set next.
    seCopies->SetMaxValue(std::max<Integer>(1, D->GetMaxCopies()));
    seCopies->SetMinValue(1);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// Each item carries a pointer to its style, which the click and draw handlers read back. The list
// must therefore be rebuilt when the manager's styles change, or the items could point at styles
// that no longer exist.
void TdxfmPrintDialog::FillStyles() {
  TdxPrintStyleManager* M = FRecord.StyleManager;
  TStrings* Items = lbxPrintStyles->GetItems();
  Items->Clear();
  if (!M) return;
  for (Integer I = 0; I < M->Count(); ++I) Items->AddObject(M->Styles(I)->GetStyleCaption(), M->Styles(I));
  lbxPrintStyles->SetItemIndex(M->GetCurrentStyleIndex());
  UpdateControls();
}

void TdxfmPrintDialog::StyleListChanged(TObject* Sender) {
  if (FRecord.StyleManager && Sender == FRecord.StyleManager) FillStyles();
}

// Opens or closes the styles panel and changes the form's height with it, for example from 376 to
// 500 and back.
void TdxfmPrintDialog::ShowStyles(bool AShow) {
  // The height is changed by a difference, so repeating the current state would add or remove the
  // 124 pixels twice.
  if (pnlStyles->GetVisible() == AShow) return;
  pnlStyles->SetVisible(AShow);
  SetClientHeight(ClientHeight() + (AShow ? FStylesHeight : -FStylesHeight));
  if (FRecord.StyleManager) UpdateToggleGlyph();
}

void TdxfmPrintDialog::UpdateToggleGlyph() {
  btnPageSetup->SetGlyph(FToggleGlyphs[pnlStyles->GetVisible() ? 0 : 1].get());
}

// Called after changes that reach the printer or the styles at once, which cancelling does not
// take back. Just the caption changes: the button still closes the dialog with mrCancel.
void TdxfmPrintDialog::CancelBecomesClose() { btnCancel->SetCaption(dxPSLoadStr(sdxBtnClose)); }

// --- handlers ---------------------------------------------------------------------------------

void TdxfmPrintDialog::PrintersChange(TObject*) {
  if (FLoading) return;
  const Integer I = cbxPrinters->GetItemIndex();
  if (I < 0) return;
  const TCursor Saved = Screen->GetCursor();
  Screen->SetCursor(crHourGlass);
  try {
    // Switching printers can fail. The cursor is then restored before the error is reported, and
    // the labels and the Cancel caption stay as they were.
    PrintDevice()->SetPrinterIndex(I);
  } catch (...) {
    Screen->SetCursor(Saved);
    if (Application) Application->HandleException(this);
    return;
  }
  Screen->SetCursor(Saved);
  CancelBecomesClose();
  UpdatePrinterInfo();
  UpdateControls();
}

void TdxfmPrintDialog::PropertiesClick(TObject*) {
  TdxPrintDevice* D = PrintDevice();
  if (D->GetPrinting()) {
    MessageWarning(dxPSLoadStr(sdxPrinterBusyPrinting));
    return;
  }
  // Copies and collation are handed to the device first, so that the printer's own dialog starts
  // from the values chosen here. If it is accepted, they are read back into FData and the
  // controls.
  D->SetCopies(FData.Copies);
  D->SetCollate(FData.Collate);
  if (ShowPrinterProperties(Handle())) {
    FData.Copies = D->GetCopies();
    FData.Collate = D->GetCollate();
    // FData already holds the new values, so the handlers are kept from storing them again.
    FLoading = true;
    seCopies->SetValue(FData.Copies);
    chbxCollate->SetChecked(FData.Collate);
    FLoading = false;
    pbxCollate->Invalidate();
    UpdatePrinterInfo();
    CancelBecomesClose();
  }
}

void TdxfmPrintDialog::NetworkClick(TObject*) {
  if (!ConnectToNetworkPrinter(Handle())) return;
  FillPrinters();
  PrintersChange(cbxPrinters);
  CancelBecomesClose();
}

void TdxfmPrintDialog::PrintToFileClick(TObject*) {
  if (FLoading) return;
  FData.PrintToFile = chbxPrintToFile->GetChecked();
  // Comes before the focus change below, because it enables the browse button and CanFocus would
  // fail on a disabled one.
  UpdateControls();
  if (FData.PrintToFile) {
    if (cbxFileName->GetItems()->GetCount() > 0) cbxFileName->SetItemIndex(0);
    if (btnBrowse->CanFocus()) btnBrowse->SetFocus();
  }
}

void TdxfmPrintDialog::BrowseClick(TObject*) {
  TOpenDialog D(nullptr);
  D.SetTitle(dxPSLoadStr(sdxChooseFileName));
  D.SetFilter(Format("%s (*.*)|*.*|%s (*.prn)|*.PRN", {dxPSLoadStr(sdxAllFiles), dxPSLoadStr(sdxPrinterFiles)}));
  // Filter numbers start at 1, so 2 selects the *.prn entry.
  D.SetFilterIndex(2);
  D.SetDefaultExt("prn");
  D.SetFileName(cbxFileName->GetText());
  if (D.Execute()) cbxFileName->SetText(D.GetFileName());
}

void TdxfmPrintDialog::PageRangeClick(TObject* Sender) {
  if (FLoading) return;
  auto* R = dynamic_cast<TRadioButton*>(Sender);
  if (!R || !R->GetChecked()) return;
  // The tag of the checked button is the value to store.
  FData.PageRanges = Byte(R->GetTag());
  if (R == rbtnPageRanges) {
    if (edPageRanges->CanFocus()) {
      edPageRanges->SetFocus();
      edPageRanges->SelectAll();
    }
  } else {
    // Clearing the text raises a change event. If the edit still had the focus, PageRangesChange
    // would check the page ranges button again and undo the user's click.
    FLoading = true;
    edPageRanges->SetText("");
    FLoading = false;
    wpPageRanges->SetStateAndHint(false, wpPageRanges->GetHint());
  }
}

// Digits are accepted at any time; backspace, comma and hyphen only once there is some text, so
// typing cannot start an empty field with a separator. Setting Key to 0 discards the character.
void TdxfmPrintDialog::PageRangesKeyPress(TObject*, char& Key) {
  if (Key >= '0' && Key <= '9') return;
  if ((Key == '\b' || Key == ',' || Key == '-') && !edPageRanges->GetText().empty()) return;
  Key = 0;
  MessageBeep(MB_ICONHAND);
}

void TdxfmPrintDialog::PageRangesChange(TObject*) {
  if (FLoading) return;
  // Typing in the field selects the page ranges button. The test for the active control leaves out
  // changes made by code while the user is elsewhere.
  if (GetActiveControl() == edPageRanges && !rbtnPageRanges->GetChecked()) {
    // PageRangeClick must not run here, as it would select the whole text: after typing 1, the
    // next digit would replace it instead of making 12. The value it would have stored is set by
    // hand below.
    FLoading = true;
    rbtnPageRanges->SetChecked(true);
    FLoading = false;
    FData.PageRanges = 2;
  }
}

// Removes spaces, stores the text and shows or hides the warning. It does not hold the user in the
// field; bad input is refused later by ValidateInput.
void TdxfmPrintDialog::PageRangesExit(TObject*) {
  AnsiString Text;
  for (char C : edPageRanges->GetText())
    if (C != ' ') Text += C;
  if (Text != edPageRanges->GetText()) {
    FLoading = true;
    edPageRanges->SetText(Text);
    FLoading = false;
  }
  FData.Pages = Text;
  TWinControl* Next = GetActiveControl();
  // When focus goes to another range button, that button may not be checked yet, so the control
  // receiving focus is examined as well. The warning is dropped, as the ranges are about to be
  // given up.
  if (!rbtnPageRanges->GetChecked() || Next == rbtnAllPages || Next == rbtnCurrentPage || Next == rbtnSelection) {
    wpPageRanges->SetStateAndHint(false, wpPageRanges->GetHint());
    return;
  }
  const bool Failed = !CheckPageRanges(Text, FData.MinRange, FData.MaxRange);
  if (Failed) {
    wpPageRanges->SetHint(Format(dxPSLoadStr(sdxPageNumbersOutOfRange), {FData.MinRange, FData.MaxRange}));
    // Beeps only when the warning first appears, and not on the way to OK or Cancel: OK has its
    // own message and Cancel discards the input.
    if (!wpPageRanges->GetState() && Next != btnOK && Next != btnCancel) MessageBeep(MB_ICONHAND);
  }
  wpPageRanges->SetStateAndHint(Failed, wpPageRanges->GetHint());
}

void TdxfmPrintDialog::NumberOfPagesChange(TObject*) {
  if (FLoading) return;
  // With nothing selected the index is -1, which would become 255 as a Byte; it is stored as 0,
  // all pages.
  FData.PageNums = Byte(std::max<Integer>(0, cbxNumberOfPages->GetItemIndex()));
}

void TdxfmPrintDialog::CopiesExit(TObject*) { FData.Copies = seCopies->GetAsInteger(); }

void TdxfmPrintDialog::CollateClick(TObject*) {
  if (!FLoading) FData.Collate = chbxCollate->GetChecked();
  // Redrawn during loading too, so that the picture matches the check box whichever way it was
  // changed.
  pbxCollate->Invalidate();
}

void TdxfmPrintDialog::CollateDblClick(TObject*) {
  if (chbxCollate->GetEnabled()) chbxCollate->SetChecked(!chbxCollate->GetChecked());
}

// Shows what collation does: collated, two stacks of pages 1, 2 and 3; otherwise three stacks of
// two sheets with the same number, 1, 2 or 3.
void TdxfmPrintDialog::CollatePaint(TObject*) {
  TCanvas* C = pbxCollate->Canvas();
  C->Font()->Assign(GetFont());
  C->Font()->SetSize(7);
  const bool Collate = chbxCollate->GetChecked();
  const Integer Stacks = Collate ? 2 : 3, PerStack = Collate ? 3 : 2;
  const Integer W = pbxCollate->GetWidth(), H = pbxCollate->GetHeight();
  const Integer Column = W / Stacks;
  for (Integer S = 0; S < Stacks; ++S) {
    // Each stack is centred in its column, with 10 pixels across and 8 up from sheet to sheet. For
    // collated stacks in the 172 by 60 box a column is 86 wide, X0 is (86 - 20 - 19) / 2 = 23 and
    // Y0 is (60 - 24 + 16) / 2 = 26. The sheets then lie at heights 26, 18 and 10.
    const Integer X0 = S * Column + (Column - (PerStack - 1) * 10 - PageWidth) / 2;
    const Integer Y0 = (H - PageHeight + (PerStack - 1) * 8) / 2;
    // Back to front: the last page of a stack lies furthest right and up.
    for (Integer P = PerStack - 1; P >= 0; --P)
      DrawCollatePage(C, X0 + P * 10, Y0 - P * 8, Collate ? P + 1 : S + 1);
  }
}

void TdxfmPrintDialog::PreviewClick(TObject*) {
  FPreviewRequested = true;
  // Closes as cancelled, so CloseQuery neither validates nor applies the input. ShowPrintDialog
  // returns false with the saved data, and the caller learns of the request from
  // PreviewBtnClicked.
  SetModalResult(mrCancel);
}

// Toggles the styles panel when there is a style manager; otherwise it runs the caller's page
// setup handler, which can also ask for a preview through the pointer it receives.
void TdxfmPrintDialog::PageSetupClick(TObject*) {
  if (FRecord.StyleManager) {
    ShowStyles(!pnlStyles->GetVisible());
    return;
  }
  if (!FRecord.OnPageSetup.Assigned()) return;
  bool Done = true;
  try {
    FRecord.OnPageSetup(this, Done, &FPreviewRequested, nullptr);
  } catch (...) {
    if (Application) Application->HandleException(this);
    return;
  }
  if (Done) {
    UpdatePrinterInfo();
    UpdateControls();
    CancelBecomesClose();
  }
  // Unlike the preview button this closes with mrOk, so the current input is applied, though
  // CloseQuery skips validation because a preview was requested.
  if (FPreviewRequested) SetModalResult(mrOk);
}

void TdxfmPrintDialog::StyleClick(TObject*) {
  TdxPrintStyleManager* M = FRecord.StyleManager;
  const Integer I = lbxPrintStyles->GetItemIndex();
  if (!M || I < 0) return;
  // The style becomes current in the manager at once, not when OK is pressed.
  if (auto* S = dynamic_cast<TBasedxPrintStyle*>(lbxPrintStyles->GetItems()->GetObjects(I))) M->SetCurrentStyle(S);
  CancelBecomesClose();
  UpdateControls();
}

// Shared by the button, the menu item and a double click in the list, so it checks for a selected
// style itself instead of relying on the button being disabled.
void TdxfmPrintDialog::StylePageSetupClick(TObject*) {
  const Integer I = lbxPrintStyles->GetItemIndex();
  if (I < 0) return;
  auto* S = dynamic_cast<TBasedxPrintStyle*>(lbxPrintStyles->GetItems()->GetObjects(I));
  if (!S) return;
  bool Preview = false, Print = false;
  if (ExecutePageSetupDialog(S, 0, true, true, Preview, Print)) CancelBecomesClose();
  // The setup may have changed what the row shows, so the list is painted again.
  lbxPrintStyles->Invalidate();
  if (Preview) {
    FPreviewRequested = true;
    SetModalResult(mrOk);
  } else if (Print) {
    // Closes with mrOk like a preview request, but validation still applies, since CloseQuery
    // skips it for previews alone.
    FPrintRequested = true;
    SetModalResult(mrOk);
  }
}

void TdxfmPrintDialog::DefineStylesClick(TObject*) {
  if (!FRecord.StyleManager) return;
  bool Preview = false, Print = false;
  FRecord.StyleManager->ShowDefinePrintStylesDialog(Preview, Print);
  CancelBecomesClose();
  if (Preview) {
    FPreviewRequested = true;
    SetModalResult(mrOk);
  }
}

// Follows the button's state, which UpdateControls sets from the list selection.
void TdxfmPrintDialog::StylesPopup(TObject*) { miPageSetup->SetEnabled(btnStylePageSetup->GetEnabled()); }

void TdxfmPrintDialog::StyleDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  if (Index < 0 || Index >= lbxPrintStyles->GetItems()->GetCount()) return;
  auto* S = dynamic_cast<TBasedxPrintStyle*>(lbxPrintStyles->GetItems()->GetObjects(Index));
  // Bold for the current style is switched off here, as the list selection already marks it; long
  // captions may wrap.
  DrawPrintStyleItem(lbxPrintStyles->Canvas(), Rect, S, State.Contains(odSelected), false, true);
}

// --- closing ------------------------------------------------------------------------------------

bool TdxfmPrintDialog::ValidateInput() {
  if (chbxPrintToFile->GetChecked()) {
    AnsiString Name = Trim(cbxFileName->GetText());
    auto Fail = [&](const AnsiString& AMessage) {
      MessageWarning(AMessage);
      if (cbxFileName->CanFocus()) cbxFileName->SetFocus();
      return false;
    };
    if (Name.empty()) return Fail(dxPSLoadStr(sdxEnterFileName));
    // The file asked about is the one OK stores: a quoted name keeps its
    // extension, so it is normalized as typed, quotes and all.
    const AnsiString Normal = NormalizePrintFileName(Name);
    // The quotes are removed only for the validity test and the message; Normal was worked out
    // before this, while they were still there.
    if (Name.size() > 2 && Name.front() == '"' && Name.back() == '"') Name = Name.substr(1, Name.size() - 2);
    if (!IsValidFileName(Name)) return Fail(Format(dxPSLoadStr(sdxInvalidFileName), {Name}));
    std::error_code Ec;
    // The overload with an error code reports a failed lookup as "does not exist" instead of
    // throwing.
    if (std::filesystem::exists(std::filesystem::path(Normal), Ec) &&
        !MessageQuestion(Format(dxPSLoadStr(sdxFileExists), {Normal}))) {
      if (cbxFileName->CanFocus()) cbxFileName->SetFocus();
      return false;
    }
    return true;
  }
  if (rbtnPageRanges->GetChecked()) {
    AnsiString Text;
    for (char C : edPageRanges->GetText())
      if (C != ' ') Text += C;
    if (Text.empty()) {
      MessageWarning(dxPSLoadStr(sdxEnterPageNumbers));
      if (edPageRanges->CanFocus()) edPageRanges->SetFocus();
      return false;
    }
    if (!CheckPageRanges(Text, FData.MinRange, FData.MaxRange)) {
      MessageWarning(Format(dxPSLoadStr(sdxPageNumbersOutOfRange), {FData.MinRange, FData.MaxRange}));
      if (edPageRanges->CanFocus()) edPageRanges->SetFocus();
      return false;
    }
  }
  return true;
}

// Reads the controls once more instead of trusting the handlers: pressing Enter for the default
// button need not move the focus, so the exit events of the copies and page range fields may not
// have run.
void TdxfmPrintDialog::ApplyData() {
  AnsiString Text;
  for (char C : edPageRanges->GetText())
    if (C != ' ') Text += C;
  FData.Pages = Text;
  for (TRadioButton* R : {rbtnAllPages, rbtnCurrentPage, rbtnPageRanges, rbtnSelection})
    if (R->GetChecked()) FData.PageRanges = Byte(R->GetTag());
  FData.Copies = seCopies->GetAsInteger();
  FData.Collate = chbxCollate->GetChecked();
  FData.PrintToFile = chbxPrintToFile->GetChecked();
  FData.PageNums = Byte(std::max<Integer>(0, cbxNumberOfPages->GetItemIndex()));
  FData.FileName = NormalizePrintFileName(Trim(cbxFileName->GetText()));
  // Puts the name at the front of the caller's own list and removes an earlier equal entry: with
  // a, b, c in the list and b chosen it becomes b, a, c.
  if (FRecord.FileList && !FData.FileName.empty()) {
    const Integer I = FRecord.FileList->IndexOf(FData.FileName);
    if (I >= 0) FRecord.FileList->Delete(I);
    FRecord.FileList->Insert(0, FData.FileName);
  }
}

// Runs for each attempt to close. Any result other than mrOk closes without touching FData or the
// file list. ApplyData comes after validation, so refused input is not applied.
bool TdxfmPrintDialog::CloseQuery() {
  if (!TCustomdxPSForm::CloseQuery()) return false;
  if (GetModalResult() != mrOk) return true;
  if (FCheckUserInput && !FPreviewRequested && !ValidateInput()) return false;
  ApplyData();
  return true;
}

// Gives the focus to the first of these that can take it; CanFocus passes over hidden or disabled
// ones.
void TdxfmPrintDialog::FocusFirst() {
  for (TWinControl* C : std::initializer_list<TWinControl*>{seCopies, cbxNumberOfPages, btnOK})
    if (C->CanFocus()) {
      SetActiveControl(C);
      break;
    }
}

void TdxfmPrintDialog::DoShow() {
  TCustomdxPSForm::DoShow();
  FocusFirst();
}

void TdxfmPrintDialog::Dispatch(TMessage& Message) {
  TCustomdxPSForm::Dispatch(Message);
  // Activating the window gives the focus to the window itself first, and
  // the form then to its first control; the rule is applied again once the
  // modal dialog is active.
  if (Message.Msg == CM_ACTIVATE && FFirstActivation) {
    // Cleared at once, so that coming back to the dialog later leaves the focus where the user had
    // it.
    FFirstActivation = false;
    FocusFirst();
  }
}

void TdxfmPrintDialog::DoHide() {
  TCustomdxPSForm::DoHide();
  if (FRecord.OnClose.Assigned()) FRecord.OnClose(this);
}

// Restores whether the styles panel was open; Execute uses the value. A missing value, one of
// another type or a registry error leaves FMaximized unchanged and does not stop the dialog.
void TdxfmPrintDialog::LoadFromRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::LoadFromRegistry(AKey);
  try {
    TRegistry Reg;
    if (Reg.OpenKeyReadOnly(AKey) && Reg.ValueExists("Maximized") && Reg.GetDataType("Maximized") == rdInteger)
      FMaximized = Reg.ReadInteger("Maximized") != 0;
  } catch (...) {
  }
}

void TdxfmPrintDialog::SaveToRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::SaveToRegistry(AKey);
  // Without a style manager the panel cannot be opened, and saving would overwrite the remembered
  // state with 0.
  if (!FRecord.StyleManager) return;
  try {
    TRegistry Reg;
    if (Reg.OpenKey(AKey, true)) Reg.WriteInteger("Maximized", pnlStyles->GetVisible() ? 1 : 0);
  } catch (...) {
  }
}

// Runs the dialog on AData, which is both input and output. Returns true if it was accepted;
// otherwise DialogData receives the values it had on entry.
bool ShowPrintDialog(TdxPrintDlgData& AData) {
  auto* Form = dxPSCreateForm<TdxfmPrintDialog>(nullptr);
  bool Result = false;
  try {
    Form->Initialize(AData);
    Result = Form->Execute();
    // Both results belong to the form, so they are taken over before it is freed.
    AData.DialogData = Result ? Form->DialogData() : Form->SavedData();
    AData.PreviewBtnClicked = Form->PreviewRequested();
  } catch (...) {
    // Frees the form on the failure path too, then passes the exception on to the caller.
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}
