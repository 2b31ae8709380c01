/*
 * Builds the properties dialog of a stored report in code, fills it from the report's document and
 * writes the edits back. The constructor lays out the controls, then calls CreateControls for the
 * picture viewer and LoadStrings for the captions. LoadData copies the document into the fields,
 * CloseQuery checks a changed name before the dialog may close, and SaveData stores name and
 * description once the modal result is mrOk. Without an explorer item of the expected type these
 * three leave the document alone. The two functions at the end register this class as the
 * properties dialog and clear it again.
 */
#include "preview/explorer/dxfmPSReportProperties.h"

#include <cstdio>

#include "platform/gdi/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"
#include "preview/controls/dxfmPicPrv.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"

using dxdlg::Make;

// The constructor is the one reader here, so a new value has to be set before the dialog is made.
Integer ReportPropertiesDialogHelpContext = 0;

namespace {
constexpr unsigned sdxCreatorLabelId = 64124;       // "Creato&r:"
constexpr unsigned sdxCreationDateLabelId = 64128;  // "Create&d:"
constexpr unsigned sdxDescriptionLabelId = 64129;   // "&Description:"
constexpr unsigned sdxPreviewId = 64281;            // "Previe&w"
constexpr unsigned sdxSummaryId = 64607;            // "Summary"
constexpr unsigned sdxPropertiesId = 64608;         // "&Properties"

// The locale's long date and time (the run-time library's when the
// locale names none), as the Created field shows them.
AnsiString FormatCreationDate(TDateTime ADate) {
  // wDayOfWeek stays 0, because GetDateFormatA works out the weekday from the year, month and day
  // itself.
  SYSTEMTIME T{};
  DecodeDate(ADate, T.wYear, T.wMonth, T.wDay);
  DecodeTime(ADate, T.wHour, T.wMinute, T.wSecond, T.wMilliseconds);
  char Picture[256] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SLONGDATE, Picture, sizeof Picture) == 0 || !Picture[0])
    std::snprintf(Picture, sizeof Picture, "%s", "mmmm d, yyyy");
  // Both result buffers start zeroed, so a format call that fails leaves an empty string and the
  // function still returns valid text, at worst just the separator.
  char Date[256] = {};
  GetDateFormatA(GetThreadLocale(), 0, &T, Picture, Date, sizeof Date);
  char TimePicture[256] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_STIMEFORMAT, TimePicture, sizeof TimePicture) == 0 || !TimePicture[0])
    std::snprintf(TimePicture, sizeof TimePicture, "%s", FormatSettings().LongTimeFormat.c_str());
  char Time[256] = {};
  GetTimeFormatA(GetThreadLocale(), 0, &T, TimePicture, Time, sizeof Time);
  return AnsiString(Date) + ",   " + Time;
}
}  // namespace

TdxfmPSReportProperties::TdxfmPSReportProperties(TComponent* AOwner) : TCustomdxPSExplorerItemPropertySheets(AOwner) {
  SetName("dxfmPSReportProperties");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Options.Include(psfoSizeGrip);
  SetPosition(poScreenCenter);
  SetClientWidth(367);
  SetClientHeight(502);
  // The minimum is the full window size, frame included, that a client area of 367 by 502 gives.
  // It has to be read after the border style and client size are set; from then on the dialog can
  // grow but not shrink below its designed layout.
  GetConstraints()->SetMinWidth(GetWidth());
  GetConstraints()->SetMinHeight(GetHeight());

  pcSummary = Make<TPageControl>(this, this, "pcSummary", 6, 6, 355, 454);
  pcSummary->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // A tab sheet joins its page control through SetPageControl, and the order of these calls is the
  // order of the tabs.
  tshSummary = new TTabSheet(this);
  tshSummary->SetName("tshSummary");
  tshSummary->SetPageControl(pcSummary);
  edName = Make<TEdit>(this, tshSummary, "edName", 8, 10, 331, 21);
  edName->SetAnchors(TAnchors{akLeft, akTop, akRight});
  lblCreator = Make<TLabel>(this, tshSummary, "lblCreator", 8, 46, 60, 13);
  edCreator = Make<TEdit>(this, tshSummary, "edCreator", 90, 44, 249, 18);
  edCreator->SetReadOnly(true);
  edCreator->SetBorderStyle(bsNone);
  edCreator->SetAnchors(TAnchors{akLeft, akTop, akRight});
  lblCreationDate = Make<TLabel>(this, tshSummary, "lblCreationDate", 8, 68, 60, 13);
  edCreationDate = Make<TEdit>(this, tshSummary, "edCreationDate", 90, 66, 249, 18);
  edCreationDate->SetReadOnly(true);
  edCreationDate->SetBorderStyle(bsNone);
  edCreationDate->SetAnchors(TAnchors{akLeft, akTop, akRight});
  lblCreator->SetFocusControl(edCreator);
  lblCreationDate->SetFocusControl(edCreationDate);
  pcDescription = Make<TPageControl>(this, tshSummary, "pcDescription", 8, 94, 331, 324);
  pcDescription->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  tshDescription = new TTabSheet(this);
  tshDescription->SetName("tshDescription");
  tshDescription->SetPageControl(pcDescription);
  memDescription = Make<TMemo>(this, tshDescription, "memDescription", 0, 0, 323, 296);
  memDescription->SetAlign(alClient);
  memDescription->SetScrollBars(ssBoth);
  tshPreview = new TTabSheet(this);
  tshPreview->SetName("tshPreview");
  tshPreview->SetPageControl(pcDescription);
  // The bevel is a placeholder: it stays hidden and CreateControls reads its rectangle, so it must
  // exist before that call.
  bvlPreviewHost = Make<TBevel>(this, tshPreview, "bvlPreviewHost", 4, 4, 315, 256);
  bvlPreviewHost->SetVisible(false);
  btnPreview = Make<TButton>(this, tshPreview, "btnPreview", 4, 266, 90, 23);
  btnPreview->SetAnchors(TAnchors{akLeft, akBottom});
  btnPreview->OnClick = TNotifyEvent(this, &TdxfmPSReportProperties::PreviewClick);

  btnOK = Make<TButton>(this, this, "btnOK", 125, 470, 75, 23);
  // The modal results set on these buttons are what CloseQuery and SaveData test: mrCancel skips
  // the name check, and mrOk alone lets the data be stored.
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = Make<TButton>(this, this, "btnCancel", 205, 470, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = Make<TButton>(this, this, "btnHelp", 285, 470, 75, 23);
  for (TButton* B : {btnOK, btnCancel, btnHelp}) B->SetAnchors(TAnchors{akRight, akBottom});
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, ReportPropertiesDialogHelpContext);

  CreateControls();
  LoadStrings();
  pcDescription->SetActivePage(tshDescription);
  pcSummary->SetActivePage(tshSummary);
}

// The constructor makes this call, and C++ then runs this class's version even if a derived class
// overrides it. The preview page and the bevel must already exist.
void TdxfmPSReportProperties::CreateControls() {
  // The picture viewer takes the hidden bevel's place and keeps to the
  // page's width.
  FPreviewBox = new TdxPSImageScrollBox(this);
  FPreviewBox->SetName("PreviewBox");
  FPreviewBox->SetParent(tshPreview);
  FPreviewBox->SetBoundsRect(bvlPreviewHost->BoundsRect());
  FPreviewBox->SetAlign(alTop);
  FPreviewBox->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

void TdxfmPSReportProperties::LoadStrings() {
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  btnPreview->SetCaption(AddEndEllipsis(dxPSLoadStr(sdxPreviewId)));
  tshSummary->SetCaption(dxPSLoadStr(sdxSummaryId));
  lblCreator->SetCaption(dxPSLoadStr(sdxCreatorLabelId));
  lblCreationDate->SetCaption(dxPSLoadStr(sdxCreationDateLabelId));
  // Tabs take the label texts without their decoration: "&Description:" loses the accelerator
  // mark, then the colon, and becomes "Description".
  tshDescription->SetCaption(DropEndColon(RemoveAccelChars(dxPSLoadStr(sdxDescriptionLabelId))));
  tshPreview->SetCaption(RemoveAccelChars(dxPSLoadStr(sdxPreviewId)));
}

void TdxfmPSReportProperties::LoadData() {
  TdxPSExplorerItem* Item = GetItem();
  // An explorer item of another type makes GetItem return null, and the fields then keep their
  // initial contents.
  if (!Item) return;
  TdxPSReportDocument* D = Item->GetReportDocument();
  edName->SetText(D->GetCaption());
  edCreator->SetText(D->GetCreator());
  memDescription->GetLines()->SetText(D->GetDescription());
  edCreationDate->SetText(FormatCreationDate(D->GetCreationDate()));
  FPreviewBox->GetPicture()->Assign(D->GetPreview());
  const AnsiString Word = RemoveAccelChars(dxPSLoadStr(sdxPropertiesId));
  // A report called Sales gives the title "Sales" in quotes, two spaces and the word Properties;
  // an empty caption gives the word alone, without empty quotes.
  SetCaption(D->GetCaption().empty() ? Word : "\"" + D->GetCaption() + "\"  " + Word);
  // The report that is currently loaded cannot be renamed here. CloseQuery uses the same condition
  // to skip its name check, so the two must stay in step.
  const bool ReadOnly = Item->IsCurrentlyLoaded();
  edName->SetReadOnly(ReadOnly);
  if (PSEngine()->IsThemesEnabled()) {
    // The themed page paints its own face: the read-only fields show it.
    for (TEdit* E : {edCreator, edCreationDate}) {
      E->SetParentColor(true);
      E->SetParentBackground(true);
    }
  } else {
    edName->SetColor(ReadOnly ? clBtnFace : clWindow);
    edCreator->SetParentColor(true);
    edCreationDate->SetParentColor(true);
  }
  // Without a stored picture there is nothing to enlarge, so the button and the viewer are both
  // disabled.
  const bool HasPicture = FPreviewBox->HasPicture();
  btnPreview->SetEnabled(HasPicture);
  FPreviewBox->SetEnabled(HasPicture);
}

bool TdxfmPSReportProperties::CloseQuery() {
  if (GetModalResult() == mrCancel) return TCustomdxPSExplorerItemPropertySheets::CloseQuery();
  TdxPSExplorerItem* Item = GetItem();
  const AnsiString Name = edName->GetText();
  // An unchanged name passes without the validity test, so a description can be edited without the
  // name being questioned. Returning false keeps the dialog open for another try.
  if (Item && !Item->IsCurrentlyLoaded() && Item->IsNameChanged(Name) && !Item->IsNameValid(Name)) {
    MessageError(Item->GetCannotRenameMessage(Item->GetDisplayName(), Name));
    // SetFocus raises an exception on a control that cannot take the focus, hence the test first.
    if (edName->CanFocus()) edName->SetFocus();
    edName->SelectAll();
    return false;
  }
  return TCustomdxPSExplorerItemPropertySheets::CloseQuery();
}

void TdxfmPSReportProperties::SaveData() {
  TdxPSExplorerItem* Item = GetItem();
  if (!Item || GetModalResult() != mrOk) return;
  TdxPSReportDocument* D = Item->GetReportDocument();
  // One change for both: the item takes the caption as its name once.
  D->BeginUpdate();
  D->SetCaption(edName->GetText());
  D->SetDescription(memDescription->GetLines()->GetText());
  D->EndUpdate();
}

void TdxfmPSReportProperties::CreateWnd() {
  TCustomdxPSExplorerItemPropertySheets::CreateWnd();
  // CreateWnd runs again whenever the window handle is recreated. The icon is loaded once and
  // kept, but it must be sent to each new handle, and since WM_SETICON does not pass ownership,
  // FIcon has to outlive the window's use of it.
  if (!FIcon) {
    FIcon = std::make_unique<TIcon>();
    LoadPSIcon(FIcon.get(), "IDB_DXPSEXPLORERITEM_SMALL");
  }
  if (!FIcon->Empty()) SendMessageA(Handle(), WM_SETICON, ICON_BIG, LPARAM(FIcon->GetHandle()));
}

void TdxfmPSReportProperties::PreviewClick(TObject*) {
  // The picture comes straight from the document, not from the viewer on the page.
  if (TdxPSExplorerItem* Item = GetItem()) ShowPicturePreview(Item->GetReportDocument()->GetPreview());
}

void dxfmPSReportPropertiesInitialize() {
  dxPSSetReportPropertiesSheetsClass(TdxfmPSReportProperties::StaticClass());
}

void dxfmPSReportPropertiesFinalize() { dxPSSetReportPropertiesSheetsClass(nullptr); }
