/*
 * Adds a preview panel to the file dialog and fills it from the selected report. The constructor
 * builds the panel without a form; CreateForm attaches it to the new form and DoShow lays it out.
 * A selection change resolves the file name, reads its document and refreshes the picture, button
 * and hint. FLastFileName and FReportDocument are the shared state: the first prevents a repeated
 * read, the second supplies the picture, and Execute clears both. The save dialog changes options
 * and title on top of this.
 */
#include "preview/dialogs/dxPSExtDlgs.h"

#include <sys/stat.h>

#include "platform/forms/Application.h"
#include "platform/forms/FileDialogForm.h"
#include "platform/forms/FileListView.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "preview/controls/dxfmPicPrv.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

namespace {
enum : unsigned {
  sdxPreview = 64281,             // "Previe&w"
  sdxReportFiles = 64300,         // "Report Files"
  sdxLoadReport = 64301,          // "Load Report"
  sdxSaveReportAs = 64302,        // "Save Report As"
  sdxNotReportDocument = 64303,   // "(File is not a ReportDocument or Corrupted)"
  sdxNone = 64304,                // "(None)"
};
constexpr Integer PanelWidth = 260;
constexpr Integer ToolBarHeight = 31;

// Drops doubled ampersands too; "Previe&w" becomes "Preview".
AnsiString RemoveAllAmpersands(const AnsiString& S) {
  AnsiString R;
  for (char C : S)
    if (C != '&') R += C;
  return R;
}
}  // namespace

TdxPSOpenReportDialog::TdxPSOpenReportDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // A virtual call made in a constructor runs this class's version, so a descendant's
  // CreateControls is not reached from here.
  CreateControls();
  SetDefaultExt("rps");
  // The %1:s index uses the second argument twice, giving a filter such as "Report Files
  // (*.rps)|*.rps".
  SetFilter(Format("%s (*.%1:s)|*.%1:s", {dxPSLoadStr(sdxReportFiles), AnsiString("rps")}));
  TOpenOptions O = GetOptions();
  O.Include(ofPathMustExist);
  O.Include(ofFileMustExist);
  SetOptions(O);
  SetTitle(dxPSLoadStr(sdxLoadReport));
}

TdxPSOpenReportDialog::~TdxPSOpenReportDialog() = default;

TdxPSSaveReportDialog::TdxPSSaveReportDialog(TComponent* AOwner) : TdxPSOpenReportDialog(AOwner) {
  // The base constructor has already set its options, so these changes are made on top of them.
  TOpenOptions O = GetOptions();
  O.Include(ofOverwritePrompt);
  // A report saved under a new name need not exist yet.
  O.Exclude(ofFileMustExist);
  SetOptions(O);
  SetTitle(dxPSLoadStr(sdxSaveReportAs));
}

void TdxPSOpenReportDialog::CreateControls() {
  pnlPicture = new TPanel(this);
  pnlPicture->SetName("pnlPicture");
  pnlPicture->SetBevelInner(bvNone);
  pnlPicture->SetBevelOuter(bvNone);
  pnlPicture->SetCaption("");
  pnlPicture->SetBounds(0, 0, PanelWidth, 200);

  pnlToolBar = new TPanel(this);
  pnlToolBar->SetName("pnlToolBar");
  pnlToolBar->SetParent(pnlPicture);
  pnlToolBar->SetBevelInner(bvNone);
  pnlToolBar->SetBevelOuter(bvNone);
  pnlToolBar->SetCaption("");
  pnlToolBar->SetAlign(alTop);
  pnlToolBar->SetHeight(ToolBarHeight);

  lblPreview = new TLabel(this);
  lblPreview->SetName("lblPreview");
  lblPreview->SetParent(pnlToolBar);
  lblPreview->SetAutoSize(false);
  lblPreview->SetBounds(2, 9, 120, 13);

  btnPreview = new TSpeedButton(this);
  btnPreview->SetName("btnPreview");
  btnPreview->SetParent(pnlToolBar);
  // 25 pixels wide with a 2-pixel margin: 260 - 2 - 25 = 233. UpdateLayout places it again from
  // the tool bar's real width.
  btnPreview->SetBounds(PanelWidth - 2 - 25, 3, 25, 25);
  btnPreview->SetShowHint(true);
  btnPreview->SetEnabled(false);
  btnPreview->SetAnchors(TAnchors{akTop, akRight});
  TBitmap Glyph;
  if (LoadPSBitmap(&Glyph, "IDB_DXPSPREVIEW")) btnPreview->SetGlyph(&Glyph);
  btnPreview->OnClick = TNotifyEvent(this, &TdxPSOpenReportDialog::PreviewClick);

  sbxPreview = new TdxPSImageScrollBox(this);
  sbxPreview->SetName("sbxPreview");
  sbxPreview->SetParent(pnlPicture);
  sbxPreview->SetAlign(alClient);
  sbxPreview->OnDblClick = TNotifyEvent(this, &TdxPSOpenReportDialog::PreviewClick);
}

void TdxPSOpenReportDialog::LoadStrings() {
  const AnsiString Preview = dxPSLoadStr(sdxPreview);
  lblPreview->SetCaption(RemoveAllAmpersands(Preview) + ":");
  btnPreview->SetHint(RemoveAccelChars(Preview));
}

void TdxPSOpenReportDialog::UpdateLayout() {
  LoadStrings();
  auto* F = dynamic_cast<TFileDialogForm*>(FForm);
  // When the form does not carry this panel as its extension, there is nothing to align.
  if (F && F->Extension() == pnlPicture) {
    pnlPicture->Realign();
    btnPreview->SetLeft(pnlToolBar->GetWidth() - 2 - btnPreview->GetWidth());
  }
  UpdateControls();
}

bool TdxPSOpenReportDialog::IsFileValid(const AnsiString& AFileName) {
  struct stat St {};
  return !AFileName.empty() && ::stat(AFileName.c_str(), &St) == 0;
}

void TdxPSOpenReportDialog::LoadDocument(const AnsiString& AFileName) {
  // The old document goes first, so every early return leaves none.
  FReportDocument.reset();
  // Only a regular file is read: a folder, a FIFO or a device named like a
  // report would block or never end.
  struct stat St {};
  if (::stat(AFileName.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return;
  try {
    TFileStream Stream(AFileName, fmOpenRead | fmShareDenyWrite);
    FReportDocument = TBasedxReportLink::ReadReportDocumentFromStream(&Stream, true);
  } catch (const Exception&) {
    // Locked, unreadable or no report: the hint says so, the dialog goes on.
    FReportDocument.reset();
  } catch (const std::exception&) {
    FReportDocument.reset();
  }
}

void TdxPSOpenReportDialog::UpdateControls() {
  TMetafile* Picture = FReportDocument ? FReportDocument->GetPreview() : nullptr;
  const bool Has = Picture && !Picture->Empty();
  btnPreview->SetEnabled(Has);
  sbxPreview->SetEnabled(Has);
  if (Has)
    sbxPreview->GetPicture()->Assign(Picture);
  else
    sbxPreview->GetPicture()->SetGraphic(nullptr);
  // Without a picture, an existing path gives the not-a-report text; a missing or empty name gives
  // the "(None)" text.
  sbxPreview->SetHintText(Has ? AnsiString()
                              : dxPSLoadStr(IsFileValid(FLastFileName) ? sdxNotReportDocument : sdxNone));
}

AnsiString TdxPSOpenReportDialog::GetSelectedFileName() const {
  auto* F = dynamic_cast<TFileDialogForm*>(FForm);
  if (!F) return AnsiString();
  const std::vector<Integer> Sel = F->FileList->Selection();
  // One selected entry wins over the typed text; several give no name, so nothing is previewed.
  if (Sel.size() == 1) return F->Folder() + F->Model().Entry(Sel.front()).Name;
  if (Sel.size() > 1) return AnsiString();
  const AnsiString Typed = FileNameFromWideText(F->NameEdit->GetWideText());
  if (Typed.empty()) return AnsiString();
  // In folder "/reports/", a typed "a.rps" becomes "/reports/a.rps", while "/tmp/a.rps" is kept as
  // it is.
  return Typed.front() == '/' ? Typed : F->Folder() + Typed;
}

void TdxPSOpenReportDialog::DoSelectionChange() {
  const AnsiString Name = GetSelectedFileName();
  // A notification with an unchanged name does not read the file again.
  if (Name != FLastFileName) {
    FLastFileName = Name;
    FReportDocument.reset();
    if (IsFileValid(Name)) LoadDocument(Name);
    UpdateControls();
  }
  TOpenDialog::DoSelectionChange();
}

TForm* TdxPSOpenReportDialog::CreateForm() {
  TForm* Form = TOpenDialog::CreateForm();
  auto* F = dynamic_cast<TFileDialogForm*>(Form);
  if (F && !GetOptions().Contains(ofOldStyleDialog)) {
    // The form grows by 268 pixels: the panel's 260 and a gap of 8.
    F->SetClientWidth(F->ClientWidth() + PanelWidth + 8);
    F->SetExtension(pnlPicture, PanelWidth);
  }
  return Form;
}

bool TdxPSOpenReportDialog::Execute() {
  // With the old name kept, choosing the same file in the next run would count as no change and
  // show no preview.
  FLastFileName.clear();
  FReportDocument.reset();
  return TOpenDialog::Execute();
}

void TdxPSOpenReportDialog::DoShow() {
  UpdateLayout();
  TOpenDialog::DoShow();
}

void TdxPSOpenReportDialog::DoClose() {
  TOpenDialog::DoClose();
  if (Application) Application->CancelHint();
}

void TdxPSOpenReportDialog::PreviewClick(TObject*) {
  // The button and a double click on the box both end here, so the document is tested first.
  if (FReportDocument && btnPreview->GetEnabled()) ShowPicturePreview(FReportDocument->GetPreview());
}
