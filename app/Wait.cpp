#include "app/Wait.h"

#include <algorithm>
#include <utility>

#include "app/DocumentCheck.h"
#include "app/ExportSteps.h"
#include "app/start.h"
#include "editor/controls/DCMemo.h"
#include "export/engine/DocumentEngine.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FileKind.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Win.h"

TWaitDlg::TWaitDlg(TComponent* AOwner) : TForm(AOwner), FMain(dynamic_cast<TMainForm*>(AOwner)) {
  InitializeForm();
}

void TWaitDlg::Published(TPublished<TWaitDlg>& P) {
  using F = TWaitDlg;
  P.Property("Label1", &F::Label1, &F::Label1).Stored(false);
  P.Property("Label_File", &F::Label_File, &F::Label_File).Stored(false);
  P.Property("Label2", &F::Label2, &F::Label2).Stored(false);
  P.Property("Label_Count", &F::Label_Count, &F::Label_Count).Stored(false);
  P.Property("CancelBtn", &F::CancelBtn, &F::CancelBtn).Stored(false);
  P.Property("DCMemo", &F::DCMemo, &F::DCMemo).Stored(false);
  P.Property("RichEdit", &F::RichEdit, &F::RichEdit).Stored(false);
  P.Property("Timer", &F::Timer, &F::Timer).Stored(false);
  P.Method("FormCreate", &F::FormCreate);
  P.Method("TimerTimer", &F::TimerTimer);
  P.Method("CancelBtnClick", &F::CancelBtnClick);
}

AnsiString TWaitDlg::KindExtension(Byte Kind) {
  static const char* const Extensions[10] = {".html", ".rtf", ".pdf", ".wk1", ".bmp",
                                             ".png",  ".jpg", ".svg", ".wb1", ".xls"};
  return Kind < 10 ? Extensions[Kind] : "";
}

void TWaitDlg::FormCreate(TObject*) {
  Stop = false;
  // The hidden editor keeps what the importer gave each run of text; a
  // syntax parser would colour it anew and lose the document's formats.
  DCMemo->SetSyntaxParser(nullptr);
  // Each value starts after its caption, however wide the face the
  // caption's font maps to draws it ("Current File :" reached into the
  // file name); the value keeps its right edge.
  for (auto [Caption, Value] : {std::pair{Label1, Label_File}, std::pair{Label2, Label_Count}}) {
    const Integer Right = Value->GetLeft() + Value->GetWidth();
    const Integer Left = std::max<Integer>(Value->GetLeft(), Caption->GetLeft() + Caption->GetWidth() + 4);
    Value->SetBounds(Left, Value->GetTop(), std::max<Integer>(Right - Left, 0), Value->GetHeight());
  }
  Timer->SetEnabled(true);
}

void TWaitDlg::CancelBtnClick(TObject*) { Stop = true; }

void TWaitDlg::TimerTimer(TObject*) {
  Timer->SetEnabled(false);
  if (Screen) Screen->SetCursor(crHourGlass);
  auto Finish = [this] {
    if (Screen) Screen->SetCursor(crDefault);
    SetModalResult(mrOk);
  };
  try {
    ExportFiles();
  } catch (const Exception&) {
    // The run ended at a file that failed. The dialog closes: left open it
    // would go on saying "Exporting Files..." over a run that no longer
    // goes on. The application shows why, as for any failed command, and
    // right after it what the files before the failure lost and which were
    // left out: the user hears of them as after a whole run.
    Finish();
    if (!Application) throw;
    Application->HandleException(Timer);
    ShowRunNotices();
    return;
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

bool TWaitDlg::ImportInput(const AnsiString& InputFile) {
  DCMemo->ImportFromFile(InputFile);
  return !DCMemo->IsTextEmpty();
}

void TWaitDlg::ExportOne(const AnsiString& InputFile, const AnsiString& OutputFile) {
  // Listed while it was a document, or listed by an older version: a file
  // that is none now would convert to garbage.
  const TDocumentVerdict Verdict = JudgeDocument(InputFile);
  if (Verdict == TDocumentVerdict::NotAFile) {
    FNotFiles.push_back(InputFile);
    return;
  }
  if (!IsDocument(Verdict)) {
    FRefused.push_back(InputFile);
    return;
  }
  // What the editor will not keep of the document is left out of every
  // format: told with what the output lost. Looked for before the editor
  // holds the document, so the two are never in memory together.
  const TRtfUnkept Unkept = FindRtfUnkeptInFile(InputFile);
  if (!ImportInput(InputFile)) {
    FWithoutText.push_back(InputFile);
    return;
  }
  if (Kind == bkHTML) {
    DCMemo->ExportToHtmlFile(OutputFile);
    FWritten.push_back(OutputFile);
    NoteLosses(InputFile, nullptr, Unkept);
    return;
  }
  if (Kind == bkRTF) {
    // An ".rtf" input would be its own output: never overwrite a source.
    if (SameText(ExpandFileName(InputFile), ExpandFileName(OutputFile)))
      throw Exception("the output would replace the input itself");
    DCMemo->ExportToRtfFile(OutputFile);
    FWritten.push_back(OutputFile);
    NoteLosses(InputFile, nullptr, Unkept);
    return;
  }
  TgtCustomDocumentEngine* Engine = FMain->Engine(TBatchKind(Kind));
  Integer Width = 600, Height = 800;
  if (Kind == bkPDF) {
    const TGeneralOptions O = ReadGeneralOptions();
    Width = O.PdfPageWidth;
    Height = O.PdfPageHeight;
  }
  TIntermediateRtf PrintRtf;
  WriteIntermediateRtf(*DCMemo, PrintRtf.Name(), TIntermediateText::Formatted);
  // The hidden editor's lines are in the file now: a long document is not
  // kept twice, as lines and as the rich edit's text, while pages are drawn.
  DCMemo->GetLines()->Clear();
  RenderRtfWithEngine(*Engine, *RichEdit, PrintRtf.Name(), OutputFile, Width, Height);
  for (const AnsiString& Out : Engine->GetOutputFiles()) FWritten.push_back(Out);
  NoteLosses(InputFile, Engine, Unkept);
}

void TWaitDlg::NoteLosses(const AnsiString& InputFile, const TgtCustomDocumentEngine* Engine,
                          const TRtfUnkept& Unkept) {
  const AnsiString Warning = ConversionWarning(Engine, Unkept);
  if (Warning.empty()) return;
  FWarnings.push_back(ConversionWarningLine(InputFile, Warning));
  FLosses |= ConversionLosses(Engine, Unkept);
  Label_File->SetWideText(FWarnings.back());
}

void TWaitDlg::ShowWarnings() { ShowConversionWarnings(FWarnings, FLosses); }

void TWaitDlg::ShowRunNotices() {
  ShowWarnings();
  TLeftOutFiles LeftOut;
  LeftOut.NoDocuments = FRefused;
  LeftOut.WithoutText = FWithoutText;
  LeftOut.NotFiles = FNotFiles;
  ShowLeftOutFiles(LeftOut, true);
}

void TWaitDlg::ExportFiles() {
  FWritten.clear();
  FWarnings.clear();
  FLosses = 0;
  FRefused.clear();
  FWithoutText.clear();
  FNotFiles.clear();
  if (!FMain) return;
  ShowSetupDialog = ReadGeneralOptions().ShowSetupDialog;
  OpenAfterCreate = false;
  const AnsiString Extension = KindExtension(Kind);
  if (Extension.empty()) return;
  if (Kind != bkHTML && Kind != bkRTF) {
    TgtCustomDocumentEngine* Engine = FMain->Engine(TBatchKind(Kind));
    // The engine lives for the whole session; the option as it is now
    // decides, so a change in the options dialog counts at once.
    Engine->GetPreferences()->SetShowSetupDialog(ShowSetupDialog);
    Engine->GetPreferences()->SetOpenAfterCreate(false);
  }
  TStrings* List = FMain->ListBox->GetItems();
  auto OutputOf = [&](const AnsiString& Name) { return ChangeFileExt(Name, Extension); };
  Integer Count = 0;
  for (Integer I = 0; I < List->GetCount(); ++I) {
    const AnsiString Name = Trim(List->GetStrings(I));
    // A file gone since it was listed is passed over; a folder or a pipe
    // under its name is told.
    if (FileKindOf(Name) == TFileKind::Missing) continue;
    if (Stop) break;
    Label_File->SetWideText(FileNameToWideText(Name));
    ExportOne(Name, OutputOf(Name));
    Label_Count->SetCaption(IntToStr(++Count));
    const int Pumps = Kind == bkPNG || Kind == bkJPG ? 4 : 1;
    for (int P = 0; P < Pumps; ++P)
      if (Application) Application->ProcessMessages();
    if (Stop) break;
  }
  if (Kind == bkHTML) {
    std::vector<AnsiString> Pages;
    for (Integer I = 0; I < List->GetCount(); ++I) {
      const AnsiString Out = OutputOf(Trim(List->GetStrings(I)));
      if (FileExists(Out)) Pages.push_back(Out);
    }
    if (!Pages.empty()) RunTidierOn(Pages);
  }
  // Before the dialog closes, each file with what it lost, and those left out.
  ShowRunNotices();
}
