/*
 * Decides where an open or save dialog starts and whether the names confirmed in it can be taken.
 * StartFolder supplies the folder to the form and to requests, while names from the form or from a
 * ready answer go through the same AcceptNames. That method completes each name, checks it against
 * the disk, asks the user where the options want it, and stores the result only after the whole
 * set has passed. Execute then remembers the folder for the next dialog of the same class and
 * caption. Nothing here creates or opens the chosen files; the caller does that with the names.
 */
#include "platform/forms/FileDialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/forms/FileDialogForm.h"
#include "platform/forms/FileListModel.h"
#include "platform/gdi/Picture.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"

namespace {
// The folder each dialog (class and caption) was last confirmed in, for
// this run of the program.
std::map<AnsiString, AnsiString>& RememberedFolders() {
  // Made on first use and shared by all dialogs of the process, so it does not depend on the order
  // in which static objects are set up.
  static std::map<AnsiString, AnsiString> M;
  return M;
}

// A name as a message shows it: very long paths keep their ends.
WideString Shown(const AnsiString& FileName) {
  const WideString Name = FileNameToWideText(FileName);
  if (Name.size() <= 200) return Name;
  // A name of 300 units is cut to 80 + 3 + 80 = 163; the start shows where it lies and the end
  // keeps the file name's tail.
  return Name.substr(0, 80) + u"..." + Name.substr(Name.size() - 80);
}

WideString ErrorText(int Err) { return AnsiToWide(std::strerror(Err)); }

enum class TPathState { File, Folder, Missing, TooLong, Other };

// Sorts a path by what stat says. Links are followed, so a link to a folder counts as Folder and a
// dangling one as Missing. File covers whatever exists and is not a directory. Err is written only
// when stat fails.
TPathState StateOf(const AnsiString& Path, int* Err = nullptr) {
  struct stat St {};
  if (stat(Path.c_str(), &St) == 0) return S_ISDIR(St.st_mode) ? TPathState::Folder : TPathState::File;
  if (Err) *Err = errno;
  if (errno == ENAMETOOLONG) return TPathState::TooLong;
  // ENOTDIR arises when a part before the last is a plain file, as in a.txt/b, so the path cannot
  // exist either.
  if (errno == ENOENT || errno == ENOTDIR) return TPathState::Missing;
  return TPathState::Other;
}

// The extension of a filter's first pattern when it names one ("*.png").
AnsiString FilterExtension(const AnsiString& Mask) {
  // "*.jpg;*.jpeg" gives jpg, as only the first pattern counts. "*.*" leaves "*", which is a
  // wildcard and no extension, so the result is empty.
  const AnsiString First = Mask.substr(0, Mask.find(';'));
  if (First.size() < 3 || First.compare(0, 2, "*.") != 0) return AnsiString();
  const AnsiString Ext = First.substr(2);
  if (Ext.find_first_of("*?") != AnsiString::npos) return AnsiString();
  return Ext;
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::Published(TPublished<TOpenDialog>& P) {
  P.Property("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt);
  P.Property("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName);
  P.Property("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter);
  // The defaults given here and for Options equal the initial values of FFilterIndex and FOptions
  // in the class; change them together, or the declared default no longer matches a new dialog.
  P.Property("FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  P.Property("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir);
  P.Property("Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  P.Property("Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle);
  P.Property("OnCanClose", &TOpenDialog::OnCanClose, &TOpenDialog::OnCanClose);
  P.Property("OnClose", &TOpenDialog::OnClose, &TOpenDialog::OnClose);
  P.Property("OnFolderChange", &TOpenDialog::OnFolderChange, &TOpenDialog::OnFolderChange);
  P.Property("OnSelectionChange", &TOpenDialog::OnSelectionChange, &TOpenDialog::OnSelectionChange);
  P.Property("OnShow", &TOpenDialog::OnShow, &TOpenDialog::OnShow);
  P.Property("OnTypeChange", &TOpenDialog::OnTypeChange, &TOpenDialog::OnTypeChange);
}

void TOpenDialog::SetDefaultExt(const AnsiString& Value) {
  // AcceptNames adds the dot itself, so ".txt" is kept as "txt"; otherwise a name would become
  // notes..txt.
  FDefaultExt = !Value.empty() && Value[0] == '.' ? Value.substr(1) : Value;
}

AnsiString TOpenDialog::Caption() const {
  if (!FTitle.empty()) return FTitle;
  return IsSaveDialog() ? "Save As" : "Open";
}

// Dialogs of the same class and caption share one remembered folder; a different title is enough
// to keep them apart.
AnsiString TOpenDialog::FolderKey() const { return ClassName() + "|" + Caption(); }

void TOpenDialog::ForgetFolders() { RememberedFolders().clear(); }

AnsiString TOpenDialog::StartFolder() const {
  const AnsiString Cwd = GetCurrentDir();
  const AnsiString Path = ExtractFilePath(FFileName);
  if (!Path.empty()) {
    // A relative path in FileName counts from the working folder. If the folder is gone, the
    // search goes on with the next choice.
    const AnsiString Dir = ExpandTypedPath(Path, Cwd);
    if (DirectoryExists(Dir)) return IncludeTrailingPathDelimiter(Dir);
  }
  // InitialDir is not tested for existence, so the form reports one it cannot read and then shows
  // home.
  if (!FInitialDir.empty()) return IncludeTrailingPathDelimiter(ExpandTypedPath(FInitialDir, Cwd));
  const auto It = RememberedFolders().find(FolderKey());
  if (It != RememberedFolders().end()) return It->second;
  // Nobody asked for a folder: the first of the working folder, home and
  // the root that the user may list. A program started from a folder it
  // may not list (another user's, or one removed since), whose home is out
  // of reach as well (an account without one, or a home kept from the user
  // it was started by), opens the dialog rather than errors before it.
  for (const AnsiString& Dir : {Cwd, HomeFolder()})
    if (!Dir.empty() && ::access(Dir.c_str(), R_OK | X_OK) == 0) return IncludeTrailingPathDelimiter(Dir);
  return AnsiString(1, PathDelim);
}

bool TOpenDialog::Execute() {
  const bool Ok = inherited::Execute();
  // Reached with Ok only after acceptance, so a cancelled dialog leaves the remembered folder
  // alone.
  if (Ok && !FFileName.empty()) RememberedFolders()[FolderKey()] = ExtractFilePath(FFileName);
  return Ok;
}

TDialogRequest TOpenDialog::MakeRequest() {
  TDialogRequest R;
  R.Kind = ClassName();
  R.Caption = Caption();
  R.InitialDir = StartFolder();
  R.Filter = FFilter;
  R.FileName = FFileName;
  R.Answers = {mrOk, mrCancel};
  return R;
}

// Files goes before FileName, and OK without any name counts as cancelled. Relative names are
// resolved in StartFolder, the same folder MakeRequest gave out.
TCommonDialog::TAnswerTaken TOpenDialog::TakeAnswer(const TDialogAnswer& Answer) {
  if (Answer.Result != mrOk) return TAnswerTaken::Cancelled;
  std::vector<AnsiString> Names = Answer.Files;
  if (Names.empty() && !Answer.FileName.empty()) Names.push_back(Answer.FileName);
  if (Names.empty()) return TAnswerTaken::Cancelled;
  return AcceptNames(Names, StartFolder()) ? TAnswerTaken::Accepted : TAnswerTaken::Rejected;
}

// An old-style dialog shows the plain form: no picture preview.
TForm* TOpenDialog::CreateForm() {
  return new TFileDialogForm(this, IsSaveDialog(), HasPreview() && !FOptions.Contains(ofOldStyleDialog));
}

void TOpenDialog::TakeForm(TForm*) {
  // AcceptNames took the names when the form closed with OK.
}

void TOpenDialog::Warn(const WideString& Text) { MessageDlg(Text, mtWarning, {mbOK}, 0); }

// Only mrYes counts as agreement; closing the message in another way is a refusal.
bool TOpenDialog::Confirm(const WideString& Text) { return MessageDlg(Text, mtWarning, {mbYes, mbNo}, 0) == mrYes; }

// All names pass or none is taken: they are collected in Full, and a failed check returns before
// FFileName or FFiles has changed.
bool TOpenDialog::AcceptNames(const std::vector<AnsiString>& Names, const AnsiString& Folder) {
  if (Names.empty()) return false;
  if (Names.size() > 1 && !FOptions.Contains(ofAllowMultiSelect)) {
    Warn(u"Only one file can be chosen here.");
    return false;
  }
  // The default extension: the chosen filter's own when it names one.
  AnsiString DefExt = FDefaultExt;
  // An empty DefaultExt switches the completion off altogether. With DefaultExt txt, a chosen
  // filter of "*.png;*.bmp" makes it png, while "*.*" leaves it txt.
  if (!DefExt.empty()) {
    const std::vector<TFileFilter> Filters = ParseFileFilter(FFilter);
    // The property accepts any number, so an index outside the filter list falls back to
    // DefaultExt.
    if (FFilterIndex >= 1 && size_t(FFilterIndex) <= Filters.size()) {
      const AnsiString E = FilterExtension(Filters[size_t(FFilterIndex - 1)].Mask);
      if (!E.empty()) DefExt = E;
    }
  }
  std::vector<AnsiString> Full;
  for (const AnsiString& Name : Names) {
    AnsiString F = ExpandTypedPath(Name, Folder);
    if (F.empty() || F.back() == '/') {
      Warn(Shown(Name) + u"\r\nThis is not a valid file name.");
      return false;
    }
    // Saving turns notes into notes.txt. Opening does so only if no file called notes exists, so
    // files without an extension can still be chosen.
    if (!DefExt.empty() && ExtractFileExt(ExtractFileName(F)).empty() &&
        (IsSaveDialog() || StateOf(F) != TPathState::File))
      F += "." + DefExt;
    int Err = 0;
    // The state is taken after the extension was added, because the checks must concern the name
    // that will be returned.
    const TPathState State = StateOf(F, &Err);
    const TPathState DirState = StateOf(ExtractFileDir(F));
    if (State == TPathState::TooLong || DirState == TPathState::TooLong) {
      Warn(Shown(F) + u"\r\nThe file name is too long.");
      return false;
    }
    if (State == TPathState::Folder) {
      Warn(Shown(F) + u"\r\nThis is a folder, not a file.");
      return false;
    }
    if (State == TPathState::Other) {
      // Err is set here, since Other arises only from a failed stat.
      Warn(Shown(F) + u"\r\n" + ErrorText(Err) + u".");
      return false;
    }
    // Either option demands the folder. This comes before the test for the file, so a mistyped
    // folder is named as the cause instead of the file.
    if ((FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) &&
        DirState != TPathState::Folder) {
      Warn(Shown(ExtractFileDir(F)) + u"\r\nPath does not exist.\r\nCheck the path and try again.");
      return false;
    }
    if (State == TPathState::Missing && !IsSaveDialog()) {
      if (FOptions.Contains(ofFileMustExist)) {
        Warn(Shown(F) + u"\r\nFile not found.\r\nCheck the file name and try again.");
        return false;
      }
      // A Yes only accepts the name. With neither option set, a missing file is accepted without a
      // question.
      if (FOptions.Contains(ofCreatePrompt) &&
          !Confirm(Shown(F) + u"\r\nThis file does not exist.\r\nDo you want to create it?"))
        return false;
    }
    if (State == TPathState::File && IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) &&
        !Confirm(Shown(F) + u" already exists.\r\nDo you want to replace it?"))
      return false;
    if (State == TPathState::Missing && IsSaveDialog() && DirState == TPathState::Folder &&
        access(ExtractFileDir(F).c_str(), W_OK) != 0) {
      // Saved at once, because building the message text may change errno.
      const int Denied = errno;
      Warn(Shown(ExtractFileDir(F)) + u"\r\nYou cannot save in this folder: " + ErrorText(Denied) + u".");
      return false;
    }
    Full.push_back(F);
  }
  const AnsiString OldName = FFileName;
  // The new names are in place before OnCanClose runs, so its handler can inspect FileName and
  // Files. If it refuses, the former FileName returns and Files is left empty.
  FFileName = Full.front();
  FFiles->Clear();
  for (const AnsiString& F : Full) FFiles->Add(F);
  if (!DoCanClose()) {
    FFileName = OldName;
    FFiles->Clear();
    return false;
  }
  return true;
}

bool TOpenDialog::DoCanClose() {
  // Starts as true, so a dialog without a handler may close.
  bool CanClose = true;
  if (OnCanClose) OnCanClose(this, CanClose);
  return CanClose;
}

void TOpenDialog::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::DoFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}

void TOpenDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(this);
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // Only a starting value, which the picture save dialog inherits as well; a Filter set later
  // replaces it.
  FFilter = GraphicFilter(TGraphic::StaticClass());
}

void RegisterFileDialogClasses() {
  RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TOpenPictureDialog::StaticClass(),
                   TSavePictureDialog::StaticClass()});
}
