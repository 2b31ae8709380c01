// The single-document page: the input document (Open File, Paste From
// Clipboard, Close File), Convert and the ten Convert To commands with
// their three roads (HTML through the tidier, RTF through the editor's
// exporter, the engine formats through "print.rtf" and the hidden rich
// edit), the output pane, and the window's file dialogs.
#include "app/start.h"

#include "app/AppTexts.h"
#include "app/ExportSteps.h"
#include "app/RtfUnkept.h"
#include "app/Wait.h"
#include "app/public_unit.h"
#include "app/browser/EmbeddedWB.h"
#include "controls/tabs/cxPC.h"
#include "editor/controls/DCMemo.h"
#include "editor/syntax/SyntaxParser.h"
#include "export/engine/DocumentEngine.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/pdf/PdfEngine.h"
#include "export/sheet/ExcelEngine.h"
#include "export/sheet/LotusEngine.h"
#include "export/sheet/QuattroProEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Screen.h"
#include "platform/ole/DragDrop.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/shell/ShellApi.h"
#include "platform/win/Resources.h"
#include "platform/win/Win.h"

namespace {

const char* const RtfFilter = "RTF Files (*.rtf;*.doc;)|*.rtf;*.doc;|All Files (*.*)|*.*";
const char* const HtmlFilter =
    "HTML Documents (*.htm*;*.php;*.asp*;*.shtm*)|*.htm*;*.php;*.asp*;*.shtm*|All Files (*.*)|*.*";
const char* const TextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

struct TFormatInfo {
  const char* Filter;
};

// By TBatchKind.
const TFormatInfo Formats[10] = {
    {HtmlFilter},
    {"RTF Documents (*.rtf)|*.rtf|All Files (*.*)|*.*"},
    {"PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*"},
    {"Lotus Documents (*.wk1)|*.wk1|All Files (*.*)|*.*"},
    {"Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*"},
    {"PNG Images (*.png)|*.png|All Files (*.*)|*.*"},
    {"JPG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*"},
    {"SVG Documents (*.svg)|*.svg|All Files (*.*)|*.*"},
    {"QuattroPro Documents (*.wb1)|*.wb1|All Files (*.*)|*.*"},
    {"Excel Documents (*.xls)|*.xls|All Files (*.*)|*.*"},
};

// The hourglass for the length of a step, the default cursor after it on
// every path.
class THourGlass {
public:
  THourGlass() {
    if (Screen) Screen->SetCursor(crHourGlass);
  }
  ~THourGlass() {
    if (Screen) Screen->SetCursor(crDefault);
  }
};

// Sets a flag for the length of a scope, also when it is left by an error.
class TFlagScope {
public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

TBatchKind KindOfExportFormat(Integer Format) {
  switch (Format) {
    case efPDF: return bkPDF;
    case efRTF: return bkRTF;
    case efLotus: return bkLotus;
    case efBitmap: return bkBitmap;
    case efPNG: return bkPNG;
    case efJPG: return bkJPG;
    case efSVG: return bkSVG;
    case efQuattroPro: return bkQuattroPro;
    case efExcel: return bkExcel;
    default: return bkHTML;
  }
}

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  // The description's drop target registers with OLE as it is read; a
  // second call only counts up.
  OleInitialize(nullptr);
  InitializeForm();
}

TMainForm::~TMainForm() = default;

// --- file dialogs

bool TMainForm::OpenDlg(const AnsiString& InitialDir, const AnsiString& Filter, AnsiString& FileName,
                        bool MultiSelect) {
  TOpenDialog Dialog(this);
  Dialog.SetFilter(Filter.empty() ? AnsiString(RtfFilter) : Filter);
  TOpenOptions Options{ofHideReadOnly, ofFileMustExist, ofEnableSizing};
  if (MultiSelect) Options.Include(ofAllowMultiSelect);
  Dialog.SetOptions(Options);
  if (!InitialDir.empty()) Dialog.SetInitialDir(InitialDir);
  if (!Dialog.Execute()) return false;
  const AnsiString Result = MultiSelect ? Dialog.Files()->GetText() : Dialog.GetFileName();
  if (Result.empty()) return false;
  FileName = Result;
  return true;
}

bool TMainForm::SaveDlg(const AnsiString& InitialDir, const AnsiString& Filter, AnsiString& FileName) {
  TSaveDialog Dialog(this);
  Dialog.SetFilter(Filter.empty() ? AnsiString(RtfFilter) : Filter);
  Dialog.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
  if (!InitialDir.empty()) Dialog.SetInitialDir(InitialDir);
  if (!Dialog.Execute() || Dialog.GetFileName().empty()) return false;
  FileName = Dialog.GetFileName();
  return true;
}

// --- input document

bool TMainForm::LoadDocument(const AnsiString& FileName) {
  const TDocumentVerdict Verdict = JudgeDocument(FileName);
  if (!IsDocument(Verdict)) {
    RefuseDocument(FileName, Verdict);
    return false;
  }
  ImportDocument(FileName, Verdict == TDocumentVerdict::Rtf);
  return true;
}

void TMainForm::ImportDocument(const AnsiString& FileName, bool Rtf) {
  // What the editor will not keep, for the conversions to tell; looked for
  // before the editor holds the document, so the two are never in memory
  // together.
  FCurrentUnkept = Rtf ? FindRtfUnkeptInFile(FileName) : TRtfUnkept();
  DCMemo->ImportFromFile(FileName);
  // The output belongs to the document it came from: Save Output must not
  // write the previous document's text under the new one's name.
  DCMemo1->SetText("");
  // The HTML page is titled after the document it holds.
  DCMemo->GetSource()->SetFileName(FileName);
  FCurrentFile = FileName;
  FCurrentFileIsRtf = Rtf;
  SetWideText(AnsiToWide(AnsiString(AppTitle) + " - [") + FileNameToWideText(FileName) + u"]");
}

void TMainForm::RefuseDocument(const AnsiString& FileName, TDocumentVerdict Verdict) {
  Application->MessageBox(NotADocumentText(FileName, Verdict), NotADocumentCaption(), MB_OK | MB_ICONWARNING);
}

bool TMainForm::SaveInputDocument(const AnsiString& FileName) {
  if (!FCurrentFileIsRtf || FileName != FCurrentFile) {
    DCMemo->SaveToFile(FileName);
    return true;
  }
  // Plain lines written over an RTF document would leave a text file under
  // its name, its formatting gone: it is written as RTF again. What the
  // editor never held (pictures, tables …) the user is told about first,
  // and the changes go to a new file instead.
  AnsiString Target = FileName;
  const TRtfUnkept Unkept = FindRtfUnkeptInFile(FileName);
  if (Unkept.Any()) {
    const WideString Text = FormatWide(LoadResString(sxContentWouldBeLost),
                                       {FileNameToWideText(FileName), AnsiToWide(DescribeRtfUnkept(Unkept))});
    if (Application->MessageBox(Text, LoadResString(sxContentWouldBeLostCaption), MB_OKCANCEL | MB_ICONWARNING) !=
        IDOK)
      return false;
    if (!SaveDlg(ExtractFilePath(FileName), Formats[bkRTF].Filter, Target)) return false;
    if (ExtractFileExt(Target).empty()) Target += ".rtf";
  }
  DCMemo->ExportToRtfFile(Target);
  return true;
}

void TMainForm::OpenFileClick(TObject*) {
  if (cxPageControl->GetActivePageNo() != 0) return;
  AnsiString Name;
  if (!OpenDlg("", "", Name, false) || !FileExists(Name)) return;
  // A file that is no document is refused before anything is asked.
  const TDocumentVerdict Verdict = JudgeDocument(Name);
  if (!IsDocument(Verdict)) {
    RefuseDocument(Name, Verdict);
    return;
  }
  // The document about to be replaced may hold unsaved work.
  if (!OfferToSaveInput()) return;
  ImportDocument(Name, Verdict == TDocumentVerdict::Rtf);
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  if (!DCMemo->GetModified()) return;
  // A window in the tray or minimized comes back first: the question is
  // about the document it shows.
  if (!GetVisible() || GetWindowState() == wsMinimized) CoolTrayIconClick(this);
  CanClose = OfferToSaveInput();
}

bool TMainForm::OfferToSaveInput() {
  if (!DCMemo->GetModified()) return true;
  // A second question over the first (the close box, a hot key while it
  // shows) would save or drop the document under the first one's feet.
  if (FAskingToSave) return false;
  TFlagScope Asking(FAskingToSave);
  switch (Application->MessageBox("This file has been modified, would you like to save it before?", "Save this file?",
                                  MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
      return false;
    case IDYES: {
      // A pasted document has no name yet: ask for one; cancelling that
      // dialog cancels the whole command and keeps the text.
      AnsiString Name = FCurrentFile;
      if (Name.empty() && !SaveDlg("", TextFilter, Name)) return false;
      return SaveInputDocument(Name);
    }
    default:
      return true;
  }
}

bool TMainForm::CloseThisFile() {
  if (!OfferToSaveInput()) return false;
  if (!FCurrentFile.empty()) {
    const AnsiString Preview = ExtractFilePath(FCurrentFile) + "~preview.html";
    if (FileExists(Preview)) DeleteFile(Preview);
  }
  DCMemo->SetText("");
  DCMemo->SetModified(false);
  // A page made from what comes next (pasted text) names no closed file.
  DCMemo->GetSource()->SetFileName("");
  DCMemo1->SetText("");
  FCurrentFile = "";
  FCurrentFileIsRtf = false;
  FCurrentUnkept = {};
  SetCaption(AppTitle);
  return true;
}

void TMainForm::CloseThisFileClick(TObject*) { CloseThisFile(); }

void TMainForm::PasteFromClipBoardClick(TObject*) {
  if (!DCMemo->IsTextEmpty() &&
      Application->MessageBox("Would you like to clear the editor content before?", "Clear Content?",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
    // Close File asks about saving; its Cancel keeps the user's text and
    // ends the paste.
    if (!CloseThisFile()) return;
    DCMemo->SetText("");
  }
  DCMemo->PasteFromClipboard();
}

// --- Convert

void TMainForm::ExportSingleFileClick(TObject*) {
  ConvertTo(KindOfExportFormat(ReadGeneralOptions().DefaultExportFormat));
}

void TMainForm::ConvertToHTMLClick(TObject*) { ConvertTo(bkHTML); }
void TMainForm::ConvertToRTFClick(TObject*) { ConvertTo(bkRTF); }
void TMainForm::ConvertToPDFClick(TObject*) { ConvertTo(bkPDF); }
void TMainForm::ConvertToLotusClick(TObject*) { ConvertTo(bkLotus); }
void TMainForm::ConvertToBitmapClick(TObject*) { ConvertTo(bkBitmap); }
void TMainForm::ConvertToPNGClick(TObject*) { ConvertTo(bkPNG); }
void TMainForm::ConvertToJPGClick(TObject*) { ConvertTo(bkJPG); }
void TMainForm::ConvertToSVGClick(TObject*) { ConvertTo(bkSVG); }
void TMainForm::ConvertToQuattroProClick(TObject*) { ConvertTo(bkQuattroPro); }
void TMainForm::ConvertToExcelClick(TObject*) { ConvertTo(bkExcel); }

void TMainForm::ConvertTo(TBatchKind Kind) {
  TLongStep Step(*this);
  if (!Step.Active()) return;
  THourGlass Cursor;
  if (cxPageControl->GetActivePageNo() == 1) {
    RunBatch(Kind);
    return;
  }
  // The pane's page is told of once, as the command converts, not each
  // time the pane shows it again.
  if (Kind == bkHTML) {
    if (ConvertSingleToHtml()) TellConversionLosses(nullptr);
  } else if (Kind == bkRTF) {
    ConvertSingleToRtf();
  } else {
    ConvertSingleWithEngine(Kind);
  }
}

void TMainForm::TellConversionLosses(const TgtCustomDocumentEngine* Engine) {
  const AnsiString Warning = ConversionWarning(Engine, FCurrentUnkept);
  // Told as the batch dialog tells it, the document named.
  if (!Warning.empty())
    ShowConversionWarnings({ConversionWarningLine(FCurrentFile, Warning)}, ConversionLosses(Engine, FCurrentUnkept));
}

bool TMainForm::ConvertSingleToHtml() {
  if (DCMemo->IsTextEmpty()) return false;
  const AnsiString Page = PreviewFileName();
  DCMemo->ExportToHtmlFile(Page);
  RunTidierOn({Page});
  DCMemo1->LoadFromFile(Page);
  DCMemo1->SetSyntaxParser(SyntaxParser1);
  return true;
}

void TMainForm::ConvertSingleToRtf() {
  if (DCMemo->IsTextEmpty()) return;
  AnsiString Name;
  if (!SaveDlg("", Formats[bkRTF].Filter, Name)) return;
  DCMemo->ExportToRtfFile(Name);
  TellConversionLosses(nullptr);
}

void TMainForm::ConvertSingleWithEngine(TBatchKind Kind) {
  if (DCMemo->IsTextEmpty()) return;
  AnsiString Name;
  if (!SaveDlg("", Formats[Kind].Filter, Name)) return;
  // The single document reaches the engine as its plain lines in the rich
  // edit's own font, each in its own character set; only the batch road
  // carries the imported formats.
  TIntermediateRtf PrintRtf;
  WriteIntermediateRtf(*DCMemo, PrintRtf.Name(), TIntermediateText::PlainLines, RichEdit->GetFont());
  TgtCustomDocumentEngine* E = Engine(Kind);
  Integer Width = 600, Height = 800;
  if (Kind == bkPDF) {
    const TGeneralOptions O = ReadGeneralOptions();
    E->GetPreferences()->SetShowSetupDialog(O.ShowSetupDialog);
    E->GetPreferences()->SetOpenAfterCreate(O.OpenAfterExport);
    Width = O.PdfPageWidth;
    Height = O.PdfPageHeight;
  }
  RenderRtfWithEngine(*E, *RichEdit, PrintRtf.Name(), Name, Width, Height);
  TellConversionLosses(E);
}

bool TMainForm::EngineExists(TBatchKind Kind) const { return Kind < FEngines.size() && FEngines[Kind]; }

std::vector<AnsiString> TMainForm::EngineOutputFiles(TBatchKind Kind) const {
  if (!EngineExists(Kind)) return {};
  return FEngines[Kind]->GetOutputFiles();
}

TgtCustomDocumentEngine* TMainForm::Engine(TBatchKind Kind) {
  if (Kind >= FEngines.size()) return nullptr;
  std::unique_ptr<TgtCustomDocumentEngine>& E = FEngines[Kind];
  if (!E) {
    switch (Kind) {
      case bkPDF: E = std::make_unique<TgtPDFEngine>(nullptr); break;
      case bkLotus: E = std::make_unique<TgtLotusEngine>(nullptr); break;
      case bkBitmap: E = std::make_unique<TgtBMPEngine>(nullptr); break;
      case bkPNG: E = std::make_unique<TgtPNGEngine>(nullptr); break;
      case bkJPG: E = std::make_unique<TgtJPEGEngine>(nullptr); break;
      case bkSVG: E = std::make_unique<TgtSVGEngine>(nullptr); break;
      case bkQuattroPro: E = std::make_unique<TgtQuattroProEngine>(nullptr); break;
      case bkExcel: E = std::make_unique<TgtExcelEngine>(nullptr); break;
      default: return nullptr;
    }
    E->SetMeasurementUnit(muPixels);
    // The roads never go back to a page: each is written as it closes.
    E->SetStreamPages(true);
    E->GetPreferences()->SetShowSetupDialog(false);
    E->GetPreferences()->SetOpenAfterCreate(false);
  }
  return E.get();
}

void TMainForm::RunBatch(TBatchKind Kind) {
  std::unique_ptr<TWaitDlg> Dialog(new TWaitDlg(this));
  Dialog->Kind = Kind;
  Dialog->ShowModal();
}

// --- output pane

void TMainForm::ConvertInputToHtml() {
  TLongStep Step(*this);
  if (!Step.Active()) return;
  THourGlass Cursor;
  ConvertSingleToHtml();
}

void TMainForm::SaveOutputClick(TObject*) {
  // The output pane's own conversion is the input document's, also when
  // the batch page is active: a save never starts a batch.
  if (DCMemo1->IsTextEmpty()) ConvertInputToHtml();
  if (DCMemo1->IsTextEmpty()) return;
  AnsiString Name;
  if (!SaveDlg("", HtmlFilter, Name)) return;
  if (ExtractFileExt(Name).empty()) Name += ".html";
  // A converter's output, committed as the other converters commit theirs:
  // not flushed to disk, as it is made again from its document.
  DCMemo1->SaveToFile(Name, TSaveMode::Deferred);
}

void TMainForm::PreviewClick(TObject*) {
  if (DCMemo1->IsTextEmpty()) return;
  ConvertInputToHtml();
  ShellExecuteA(Handle(), "Open", PreviewFileName().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

AnsiString TMainForm::PreviewFileName() const { return WorkDir() + "tdy.html"; }

void TMainForm::Tab_OutputChange(TObject*) {
  ConvertInputToHtml();
  // The browser loads synchronously: the page is on screen when this ends.
  if (EmbeddedWB && FileExists(PreviewFileName())) EmbeddedWB->Navigate(AnsiToWide(PreviewFileName()));
}
