// Loading and saving the memo source's text, and backups.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/base/EdConsts.h"
#include "editor/base/FileSystems.h"
#include "editor/base/SortedLists.h"
#include "editor/exchange/PlainText.h"
#include "editor/text/MemoSource.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"

void TCustomMemoSource::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

namespace {

constexpr size_t FileBlock = 64 * 1024;

// Whether the stream, from its position, starts with a byte-order mark; the
// position is left where it was.
bool StartsWithByteOrderMark(TStream* Stream) {
  const Int64 At = Stream->GetPosition();
  unsigned char Head[3] = {};
  const Integer N = Stream->Read(Head, 3);
  Stream->Seek(At, soBeginning);
  return (N >= 2 && ((Head[0] == 0xFF && Head[1] == 0xFE) || (Head[0] == 0xFE && Head[1] == 0xFF))) ||
         (N == 3 && Head[0] == 0xEF && Head[1] == 0xBB && Head[2] == 0xBF);
}

// The stream's lines, read a block at a time with the rules of the class
// library's text setter (breaks at CR, LF and CR LF) and without NUL bytes,
// as ReadPlainText and SetText would give them.
class TStreamLines {
public:
  explicit TStreamLines(TStream* Stream) : FStream(Stream), FBlock(FileBlock, '\0') {}
  // The next line into Line; false at the end of the stream.
  bool Next(AnsiString& Line) {
    Line.clear();
    for (;;) {
      // Only a byte other than NUL starts a line: the NULs are gone before
      // the text splits.
      if (FPos == FLength && !Fill()) return !Line.empty();
      if (FSkipLf) {
        // NULs between a CR and its LF vanish too.
        while (FPos < FLength && FBlock[FPos] == '\0') ++FPos;
        if (FPos == FLength) continue;
        FSkipLf = false;
        if (FBlock[FPos] == '\n') {
          ++FPos;
          continue;
        }
      }
      const char* Start = FBlock.data() + FPos;
      const char* End = FBlock.data() + FLength;
      const char* P = Start;
      while (P != End && *P != '\n' && *P != '\r') ++P;
      AppendWithoutNul(Line, Start, P);
      if (P == End) {
        FPos = FLength;
        continue;
      }
      FPos = size_t(P - FBlock.data()) + 1;
      FSkipLf = *P == '\r';
      return true;
    }
  }

private:
  bool Fill() {
    FLength = size_t(FStream->Read(FBlock.data(), Integer(FBlock.size())));
    FPos = 0;
    return FLength > 0;
  }
  static void AppendWithoutNul(AnsiString& Line, const char* From, const char* To) {
    while (From != To) {
      const char* Nul = static_cast<const char*>(std::memchr(From, 0, size_t(To - From)));
      const char* Stop = Nul ? Nul : To;
      Line.append(From, size_t(Stop - From));
      From = Nul ? Nul + 1 : To;
    }
  }
  TStream* FStream;
  AnsiString FBlock;
  size_t FPos = 0, FLength = 0;
  bool FSkipLf = false;  // the last break was a CR: an LF right after it belongs to it
};

// Gathers the lines of a save into blocks, so that a long text is written
// without being copied whole first.
class TBlockWriter {
public:
  explicit TBlockWriter(TStream* Stream) : FStream(Stream) { FBlock.reserve(FileBlock); }
  void Write(std::string_view S) {
    if (FBlock.size() + S.size() > FileBlock) Flush();
    if (S.size() >= FileBlock) FStream->WriteBuffer(S.data(), Integer(S.size()));
    else FBlock.append(S);
  }
  void Flush() {
    if (!FBlock.empty()) FStream->WriteBuffer(FBlock.data(), Integer(FBlock.size()));
    FBlock.clear();
  }

private:
  TStream* FStream;
  AnsiString FBlock;
};

}  // namespace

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
          TStreamLines Lines(Stream);
          AnsiString Line;
          while (Lines.Next(Line)) FLines->Add(Line);
        } catch (...) {
          FLines->EndUpdate();
          throw;
        }
        FLines->EndUpdate();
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
  // The new text goes to disk first; the old file then becomes the backup
  // by a second name, and the new one replaces it in one step, so at no
  // moment is there no file under FileName. Any failure leaves the old file
  // and removes the temporary one.
  TAtomicFileStream Out(FileName);
  FLines->SaveToStream(&Out);
  TWin32FileSystem Files(nullptr);
  AnsiString BackFileName;
  GetBackupName(FileName, BackFileName);
  Files.DeleteFileChecked(BackFileName);
  if (::FileExists(FileName) && ::link(FileName.c_str(), BackFileName.c_str()) != 0) {
    // A file system without hard links, or a backup on another one: copy.
    try {
      TFileStream Old(FileName, fmOpenRead | fmShareDenyWrite);
      std::string Bytes(std::size_t(Old.GetSize()), '\0');
      if (!Bytes.empty()) Old.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
      SaveFileAtomically(BackFileName, Bytes);
    } catch (const Exception&) {
      RaiseErrorFmt(LoadResText(EdConsts::SCantRenameFile), {FileName, BackFileName});
    }
  }
  Out.Commit();
}
