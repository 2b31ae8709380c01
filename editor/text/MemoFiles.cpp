// Loading and saving the memo source's text, and backups.
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>

#include "editor/base/EdConsts.h"
#include "editor/base/FileSystems.h"
#include "editor/base/SortedLists.h"
#include "editor/exchange/PlainText.h"
#include "editor/text/BlockWriter.h"
#include "editor/text/MemoSource.h"
#include "platform/rtl/FileKind.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SaveTargets.h"
#include "platform/rtl/Streams.h"

void TCustomMemoSource::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}


void TCustomMemoSource::LoadFromStream(TStream* Stream) {
  BeginUpdate(MemoCode::LoadFromStream);
  try {
    // Byte-order marks and NUL bytes are dealt with before the lines split.
    // A file without a mark is split as it is read, so a long file is never
    // held whole beside its lines.
    if (StartsWithByteOrderMark(Stream)) {
      FLines->SetText(ReadPlainText(Stream));
    } else {
      // What setting the lines' text does, a line at a time.
      BeginUpdate(MemoCode::LinesText);
      const bool OldQuick = FQuickLoad;
      FQuickLoad = true;
      try {
        FLines->BeginUpdate();
        try {
          FLines->Clear();
          TPlainTextLines Lines(Stream);
          AnsiString Line;
          // Taken over, not copied: a file's long line is held once.
          while (Lines.Next(Line)) QuickInsertLine(FStrings->GetCount(), std::move(Line));
        } catch (...) {
          FLines->EndUpdate();
          throw;
        }
        FLines->EndUpdate();
        FStrings->TrimRoom();
        FQuickLoad = OldQuick;
        MarkLinesChanged(0, INT_MAX);
        UpdateLongestLine();
        SetCaretDirect(0, 0);
      } catch (...) {
        FQuickLoad = OldQuick;
        EndUpdate();
        throw;
      }
      EndUpdate();
      ClearUndo();
    }
  } catch (...) {
    EndUpdate();
    ClearUndo();
    throw;
  }
  FState = AllChangedStates;
  WidenChangedRange(0, INT_MAX);
  ResetPositions();
  SetCaretDirect(0, 0);
  EndUpdate();
  ClearUndo();
  SetModified(false);
}

void TCustomMemoSource::SaveToFile(const AnsiString& FileName) { FLines->SaveToFile(FileName); }

void TExternalStrings::SaveToStream(TStream* Stream) const {
  TCustomMemoSource& Src = *FSource;
  TInternalStrings& Store = *Src.FStrings;
  const bool OldRaw = Store.Raw;
  Store.Raw = true;
  try {
    const bool Exclude = Src.HasOption(soExcludeReadOnlyLines);
    if (Exclude || Src.GetOutFormat() != ofWindows) {
      const char* Eol = Src.GetOutFormat() == ofMac ? "\r" : Src.GetOutFormat() == ofUnix ? "\n" : "\r\n";
      TBlockWriter Out(Stream);
      for (Integer I = 0; I < Store.GetCount(); ++I) {
        const TStringItem* Item = Store.Item(I);
        if (Exclude && (Item->Flags & lfReadOnlyLine)) continue;
        Out.Write(Item->Text);
        Out.Write(Eol);
      }
      Out.Flush();
    } else {
      // The lines with CR LF between them, as the text reads.
      TBlockWriter Out(Stream);
      for (Integer I = 0; I < Store.GetCount(); ++I) {
        if (I > 0) Out.Write(sLineBreak);
        Out.Write(Store.RawText(I));
      }
      Out.Flush();
    }
  } catch (...) {
    Store.Raw = OldRaw;
    throw;
  }
  Store.Raw = OldRaw;
}

void TCustomMemoSource::GetBackupName(const AnsiString& FileName, AnsiString& BackFileName) {
  BackFileName = MakeBackupFileName(FileName);
  if (OnGetBackupName.Assigned()) OnGetBackupName(this, FileName, BackFileName);
}

void TCustomMemoSource::SaveToFileWithBackup(const AnsiString& FileName) {
  if (!FOptions.Contains(soCreateBackups)) {
    SaveToFile(FileName);
    return;
  }
  SaveToFileWithBackup(FileName, [this](TStream* Out) { FLines->SaveToStream(Out); });
}

void TCustomMemoSource::SaveToFileWithBackup(const AnsiString& FileName, const std::function<void(TStream*)>& Write,
                                             TSaveMode Mode) {
  if (!FOptions.Contains(soCreateBackups)) {
    // A device or a pipe under the name is written into, never replaced.
    const TFileKind Kind = FileKindOf(FileName);
    if (Kind != TFileKind::Regular && Kind != TFileKind::Missing) {
      TFileStream Out(FileName, fmCreate);
      Write(&Out);
      return;
    }
    // Whole or not at all, as every other save: a full disk leaves the old
    // file (or none), not the start of the new one.
    TAtomicFileStream Out(FileName);
    Write(&Out);
    Out.Commit(Mode);
    return;
  }
  // The new text goes to disk first; the old file then becomes the backup
  // by a second name, and the new one replaces it in one step, so at no
  // moment is there no file under FileName. Any failure leaves the old file
  // and removes the temporary one.
  TAtomicFileStream Out(FileName);
  Write(&Out);
  TWin32FileSystem Files(nullptr);
  AnsiString BackFileName;
  GetBackupName(FileName, BackFileName);
  Files.DeleteFileChecked(BackFileName);
  // The backup is a second name of the old file (the one a link under the
  // name points to), unless the new text is written into that very file.
  if (::FileExists(FileName) &&
      (CommitsInPlace(Out) || ::link(FollowFileLinks(FileName).c_str(), BackFileName.c_str()) != 0)) {
    // A file system without hard links, or a backup on another one: copy,
    // a block at a time, as a long file is not to be held whole.
    try {
      TFileStream Old(FileName, fmOpenRead | fmShareDenyWrite);
      TAtomicFileStream Backup(BackFileName);
      if (Old.GetSize() > 0) Backup.CopyFrom(&Old, 0);
      Backup.Commit(Mode);
    } catch (const Exception&) {
      RaiseErrorFmt(LoadResText(EdConsts::SCantRenameFile), {FileName, BackFileName});
    }
  }
  Out.Commit(Mode);
}
