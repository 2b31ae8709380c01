// Wait.h — the batch dialog: converts every file of the main window's batch
// list into one format, each output beside its input, from a one-shot
// timer once the dialog is on screen; shows the current file and a
// counter, stops after the current file on Stop, and closes itself when
// done. A file that fails ends the run there: its error is shown, then what
// the files before it lost and which were refused; the files after it and
// the tidier's run are left out, and the dialog closes.
#pragma once
#include <vector>
#include "platform/forms/Forms.h"

class TButton;
class TDCMemo;
class TgtCustomDocumentEngine;
class TLabel;
class TMainForm;
class TRichEdit;
class TTimer;
struct TRtfUnkept;

class TWaitDlg : public TForm {
  SX_CLASS(TWaitDlg, TForm)
public:
  // The owner is the main window whose batch list and engines are used.
  explicit TWaitDlg(TComponent* AOwner);
  static void Published(TPublished<TWaitDlg>& P);

  TLabel* Label1 = nullptr;
  TLabel* Label_File = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label_Count = nullptr;
  TButton* CancelBtn = nullptr;
  TDCMemo* DCMemo = nullptr;
  TRichEdit* RichEdit = nullptr;
  TTimer* Timer = nullptr;

  Byte Kind = 0;  // TBatchKind
  bool Stop = false;
  bool ShowSetupDialog = false;
  bool OpenAfterCreate = false;

  void FormCreate(TObject* Sender);
  void TimerTimer(TObject* Sender);
  void CancelBtnClick(TObject* Sender);
  void ExportFiles();

  // The outputs the last run wrote.
  const std::vector<AnsiString>& Written() const { return FWritten; }
  // "input: warning" for each file of the last run whose output lost
  // something (figures the editor left out, text the format could not
  // carry); shown together when the run ends, also when it ends at a file
  // that failed.
  const std::vector<WideString>& Warnings() const { return FWarnings; }
  // The files of the last run that were no documents (binary data, as a
  // Word document or a picture), left unconverted; told when the run ends,
  // also when it ends at a file that failed.
  const std::vector<AnsiString>& Refused() const { return FRefused; }
  // The documents of the last run that held no text: nothing was written
  // for them; told with the refused files.
  const std::vector<AnsiString>& WithoutText() const { return FWithoutText; }
  // The names of the last run that were no regular files (a folder, a
  // named pipe, a device), told without being opened; told with the
  // refused files.
  const std::vector<AnsiString>& NotFiles() const { return FNotFiles; }
  // The extension of a kind's output (".html" … ".xls").
  static AnsiString KindExtension(Byte Kind);

private:
  void ExportOne(const AnsiString& InputFile, const AnsiString& OutputFile);
  bool ImportInput(const AnsiString& InputFile);
  // Keeps what one file's conversion lost for the notice at the end: the
  // figures the editor did not keep (Unkept) and what Engine's output lost
  // (nil for HTML and RTF).
  void NoteLosses(const AnsiString& InputFile, const TgtCustomDocumentEngine* Engine, const TRtfUnkept& Unkept);
  void ShowWarnings();
  // What the run's files lost, then which files were left out.
  void ShowRunNotices();

  TMainForm* FMain = nullptr;
  std::vector<AnsiString> FWritten;
  std::vector<WideString> FWarnings;
  Byte FLosses = 0;  // what FWarnings tell of (TConversionLoss flags)
  std::vector<AnsiString> FRefused;
  std::vector<AnsiString> FWithoutText;
  std::vector<AnsiString> FNotFiles;
};
