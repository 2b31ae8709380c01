// dxPSStorage.cpp — stored reports: the layout a report link writes its
// built report in ("rps" files), and how a link in storage mode reads it
// back. The bytes read are outside data: every position and count is
// checked against the stream before it is used.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSPools.h"

namespace {

// Writes a built report as four sections behind a table of their offsets, and reads it back into a
// link. WriteStoredReport writes a provisional table, records where each section begins and then
// overwrites the table; ReadStoredReport follows those offsets in the same order.
// LoadDataFromStream checks a stream and keeps a copy in memory, from which LoadStoredReport fills
// the link, going back to the backup title and document on failure. The Extract functions query a
// stream and put its position back. Each ReadData must take its fields in the order in which the
// matching WriteData puts them.
constexpr Integer OffsetTableSize = 8 * 4;
// The table is preceded by its own 4-byte size, so no section can begin before this position.
constexpr Integer StorageInfoOffset = 4 + OffsetTableSize;  // 36
constexpr const char* EngineVersionText = "3.5.5";

[[noreturn]] void BadStoredReport() { throw EReadError("Invalid stored report"); }

// A class of the registry by the name a stored report gives it (at most
// 255 characters); nil for one that is not registered.
TClass ResolveClass(const AnsiString& AName) {
  const AnsiString Name = AName.substr(0, 255);
  // "nil" is the name written for a link without a component; it and an empty name skip the
  // registry lookup.
  return Name.empty() || Name == "nil" ? nullptr : GetClass(Name);
}

// Keeps a stream's position across a query, also when it fails.
struct TKeepPosition {
  TStream* Stream;
  Int64 Position;
  explicit TKeepPosition(TStream* S) : Stream(S), Position(S->GetPosition()) {}
  ~TKeepPosition() {
    try {
      // An exception leaving a destructor would end the program, so a failed restore is swallowed.
      Stream->SetPosition(Position);
    } catch (...) {
    }
  }
};

// Moves the reader to a section's offset, refusing one outside the stream.
void SeekSection(TdxPSDataReader* AReader, Integer AOffset) {
  // An offset below 36 would point into the table itself. One equal to the stream's size is
  // accepted.
  if (AOffset < StorageInfoOffset || Int64(AOffset) > AReader->GetStream()->GetSize()) BadStoredReport();
  AReader->SetPosition(AOffset);
}

// What ARead reads from the stream's start, the stream's position kept;
// nil when the stream holds no stored report (or the error, with ARaise).
template <class T, class F>
std::unique_ptr<T> ReadFromStart(TStream* AStream, bool ARaise, F ARead) {
  // Declared outside the try block, so the position is restored after Reader has been destroyed,
  // on success and on failure alike.
  TKeepPosition Keep(AStream);
  try {
    AStream->SetPosition(0);
    TdxPSDataReader Reader(AStream);
    return ARead(Reader);
  } catch (...) {
    if (ARaise) throw;
    return nullptr;
  }
}

}  // namespace

// --- the offset table ---

TdxPSDataStorageOffsetTable::TdxPSDataStorageOffsetTable(const TdxPSDataStorageOffsetTable* ASource) {
  // A null source is allowed; WriteStoredReport uses one to get its provisional table.
  if (ASource) std::memcpy(Offsets, ASource->Offsets, sizeof(Offsets));
}

void TdxPSDataStorageOffsetTable::Clear() { std::memset(Offsets, 0, sizeof(Offsets)); }

void TdxPSDataStorageOffsetTable::ReadData(TdxPSDataReader* AReader) {
  Byte Raw[4];
  AReader->Read(Raw, 4);
  // Built byte by byte, lowest first, so the result does not depend on the machine's byte order:
  // 20 00 00 00 in hex gives 32. The casts to unsigned keep a high last byte from overflowing a
  // signed shift. A size with its top bit set turns negative and fails the check below.
  const Integer Size = Integer(std::uint32_t(Raw[0]) | std::uint32_t(Raw[1]) << 8 | std::uint32_t(Raw[2]) << 16 |
                               std::uint32_t(Raw[3]) << 24);
  // The table's size is the stream's word: never more than the 8 offsets
  // are read, a larger table is skipped within the stream, a smaller one
  // cannot hold them.
  if (Size < OffsetTableSize || Int64(Size) > AReader->BytesLeft()) BadStoredReport();
  Byte Table[OffsetTableSize];
  AReader->Read(Table, OffsetTableSize);
  for (Integer I = 0; I < OffsetCount; ++I) {
    const Byte* P = Table + 4 * I;
    Offsets[I] = Integer(std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 |
                         std::uint32_t(P[3]) << 24);
  }
  if (Size > OffsetTableSize) AReader->SkipBytes(Size - OffsetTableSize);
  const Int64 StreamSize = AReader->GetStream()->GetSize();
  // Only the first four offsets are checked, as only these are used to find sections; the other
  // four are kept as read.
  for (Integer I = 0; I < 4; ++I)
    if (Offsets[I] < StorageInfoOffset || Int64(Offsets[I]) > StreamSize) BadStoredReport();
}

void TdxPSDataStorageOffsetTable::WriteData(TdxPSDataWriter* AWriter) {
  Byte Raw[4 + OffsetTableSize];
  auto Put = [&Raw](Integer At, Integer V) {
    for (Integer I = 0; I < 4; ++I) Raw[At + I] = Byte(std::uint32_t(V) >> (8 * I));
  };
  // The size counts the offsets alone: 32 is stored although 36 bytes are written. ReadData
  // expects the same.
  Put(0, OffsetTableSize);
  for (Integer I = 0; I < OffsetCount; ++I) Put(4 + 4 * I, Offsets[I]);
  AWriter->Write(Raw, sizeof(Raw));
}

// --- the storage info ---

TdxPSDataStorageInfo::TdxPSDataStorageInfo(TBasedxReportLink* ALink)
    : StorageVersion(CurrentStorageVersion), EngineVersion{3, 5, 5} {
  (void)EngineVersionText;
  // Without a link, as when reading, only the versions are set here and ReadData supplies the
  // names and classes.
  if (ALink) {
    LinkClass = ALink->ClassType();
    LinkClassName = ALink->ClassName();
    ComponentClass = ALink->GetComponent() ? ALink->GetComponent()->ClassType() : nullptr;
    ComponentClassName = ALink->GetComponent() ? ALink->GetComponent()->ClassName() : AnsiString("nil");
  }
}

void TdxPSDataStorageInfo::ReadData(TdxPSDataReader* AReader) {
  StorageVersion = AReader->ReadInteger();
  Byte Raw[12];
  AReader->Read(Raw, 12);
  auto Get = [&Raw](Integer At) {
    return Integer(std::uint32_t(Raw[At]) | std::uint32_t(Raw[At + 1]) << 8 | std::uint32_t(Raw[At + 2]) << 16 |
                   std::uint32_t(Raw[At + 3]) << 24);
  };
  // Three 32-bit numbers, lowest byte first, at bytes 0, 4 and 8 of the block; WriteData lays them
  // out the same way.
  EngineVersion = {Get(0), Get(4), Get(8)};
  LinkClassName = AReader->ReadString().substr(0, 255);
  ComponentClassName = AReader->ReadString().substr(0, 255);
  // A class that is not registered gives nil and raises no error, while its name stays available
  // to the caller.
  LinkClass = ResolveClass(LinkClassName);
  ComponentClass = ResolveClass(ComponentClassName);
}

void TdxPSDataStorageInfo::WriteData(TdxPSDataWriter* AWriter) {
  AWriter->WriteInteger(StorageVersion);
  Byte Raw[12];
  const Integer V[3] = {EngineVersion.Major, EngineVersion.Minor, EngineVersion.SubMinor};
  for (Integer I = 0; I < 3; ++I)
    for (Integer B = 0; B < 4; ++B) Raw[4 * I + B] = Byte(std::uint32_t(V[I]) >> (8 * B));
  AWriter->Write(Raw, 12);
  AWriter->WriteString(LinkClassName);
  // An empty name is written as "nil", which ResolveClass turns back into no class.
  AWriter->WriteString(ComponentClassName.empty() ? AnsiString("nil") : ComponentClassName);
}

// --- title and document sections ---

void TdxReportTitle::ReadData(TdxPSDataReader* AReader) {
  // Cancel pairs this with CancelUpdate on every way out, including an exception from a read.
  BeginUpdate();
  struct TCancel {
    TdxReportTitle* T;
    ~TCancel() { T->CancelUpdate(); }
  } Cancel{this};
  // Everything is read into locals before the first setter runs, so a stream that breaks off or
  // holds a bad mode leaves the title as it was.
  const bool Adjust = AReader->ReadBoolean();
  const Integer Color = AReader->ReadInteger();
  TFont Font;
  AReader->ReadFont(&Font);
  const Integer Mode = AReader->ReadInteger();
  const AnsiString Text = AReader->ReadString();
  const Integer AlignX = AReader->ReadInteger();
  const Integer AlignY = AReader->ReadInteger();
  const bool Transparent = AReader->ReadBoolean();
  // A mode out of range rejects the whole report, whereas an alignment out of range is skipped
  // below and the title keeps the alignment it had.
  if (Mode < Integer(tmNone) || Mode > Integer(tmOnEveryTopPage)) BadStoredReport();
  SetAdjustOnReportScale(Adjust);
  SetColor(TColor(Color));
  SetFont(&Font);
  SetMode(TdxReportTitleMode(Mode));
  SetText(Text);
  if (AlignX >= 0 && AlignX <= Integer(taRight)) SetTextAlignX(TdxTextAlignX(AlignX));
  if (AlignY >= 0 && AlignY <= Integer(taBottom)) SetTextAlignY(TdxTextAlignY(AlignY));
  SetTransparent(Transparent);
}

void TdxReportTitle::WriteData(TdxPSDataWriter* AWriter) {
  AWriter->WriteBoolean(FAdjustOnReportScale);
  AWriter->WriteInteger(Integer(FColor));
  AWriter->WriteFont(FFont.get());
  AWriter->WriteInteger(Integer(FMode));
  AWriter->WriteString(FText);
  AWriter->WriteInteger(Integer(FTextAlignX));
  AWriter->WriteInteger(Integer(FTextAlignY));
  AWriter->WriteBoolean(FTransparent);
}

void TdxPSReportDocument::ReadData(TdxPSDataReader* AReader) {
  // End calls EndUpdate on every way out. It swallows exceptions because it may run while another
  // one is already passing through.
  BeginUpdate();
  struct TEnd {
    TdxPSReportDocument* D;
    ~TEnd() {
      try {
        D->EndUpdate();
      } catch (...) {
      }
    }
  } End{this};
  // As with the title, all fields and the picture are read into locals first, so a failed read
  // changes nothing in the document.
  const AnsiString Caption = AReader->ReadString();
  const double Created = AReader->ReadDateTime();
  const AnsiString Creator = AReader->ReadString();
  const AnsiString Description = AReader->ReadString();
  TMetafile Preview;
  AReader->ReadImage(&Preview);
  SetCaption(Caption);
  SetCreationDate(Created);
  SetCreator(Creator);
  SetDescription(Description);
  FPreview->Assign(&Preview);
}

void TdxPSReportDocument::WriteData(TdxPSDataWriter* AWriter) {
  // Writing is not a pure read of the document: UpdatePreview runs first, ahead of the write of
  // FPreview.
  UpdatePreview();
  AWriter->WriteString(GetCaption());
  AWriter->WriteDateTime(FCreationDate);
  AWriter->WriteString(GetCreator());
  AWriter->WriteString(GetDescription());
  AWriter->WriteImage(FPreview.get());
}

// --- the link's sections ---

TClass TBasedxReportLink::GetDataReaderClass() { return TdxPSDataReader::StaticClass(); }
TClass TBasedxReportLink::GetDataWriterClass() { return TdxPSDataWriter::StaticClass(); }

TdxPSDataStorageInfo* TBasedxReportLink::CreateStorageInfo() { return new TdxPSDataStorageInfo(this); }

TdxPSDataStorageOffsetTable* TBasedxReportLink::ReadOffsetTable(TdxPSDataReader* AReader) {
  // Holds the table until ReadData has succeeded, so an exception frees it. After release the
  // caller owns the result, as with ReadStorageInfo.
  auto Table = std::make_unique<TdxPSDataStorageOffsetTable>();
  Table->ReadData(AReader);
  return Table.release();
}

TdxPSDataStorageInfo* TBasedxReportLink::ReadStorageInfo(TdxPSDataReader* AReader) {
  auto Info = std::make_unique<TdxPSDataStorageInfo>();
  Info->ReadData(AReader);
  return Info.release();
}

void TBasedxReportLink::ReadDocument(TdxPSDataReader* AReader, TdxPSReportDocument* ADocument) {
  ADocument->ReadData(AReader);
}
void TBasedxReportLink::ReadTitle(TdxPSDataReader* AReader) { FReportTitle->ReadData(AReader); }

void TBasedxReportLink::ReadReportData(TdxPSDataReader* AReader) {
  // Cells are created only if the link has none; otherwise the stored data is read into the
  // existing ones.
  if (!FReportCells) FReportCells.reset(CreateReportCells());
  // Cells, render info, bitmap pool, font pool: the four parts follow each other without offsets
  // of their own, so this order must stay the same as in WriteReportData.
  FReportCells->ReadData(AReader);
  GetRenderInfo()->ReadData(AReader);
  FBackgroundBitmapPool->ReadData(AReader);
  FFontPool->ReadData(AReader);
}

void TBasedxReportLink::WriteOffsetTable(TdxPSDataWriter* AWriter, TdxPSDataStorageOffsetTable* ATable) {
  TdxPSDataStorageOffsetTable Copy(ATable);
  Copy.WriteData(AWriter);
}
void TBasedxReportLink::WriteDocument(TdxPSDataWriter* AWriter, TdxPSReportDocument* ADocument) {
  ADocument->WriteData(AWriter);
}
void TBasedxReportLink::WriteStorageInfo(TdxPSDataWriter* AWriter, TdxPSDataStorageInfo* AInfo) {
  AInfo->WriteData(AWriter);
}
void TBasedxReportLink::WriteTitle(TdxPSDataWriter* AWriter) { FReportTitle->WriteData(AWriter); }

void TBasedxReportLink::WriteReportData(TdxPSDataWriter* AWriter) {
  FReportCells->WriteData(AWriter);
  GetRenderInfo()->WriteData(AWriter);
  FBackgroundBitmapPool->WriteData(AWriter);
  FFontPool->WriteData(AWriter);
}

void TBasedxReportLink::WriteStoredReport(TdxPSDataWriter* AWriter) {
  // Reserves the first 36 bytes. The final table has the same length and later covers them
  // exactly, without moving a section.
  WriteOffsetTable(AWriter, nullptr);
  TdxPSDataStorageOffsetTable Table;
  // Offsets count from the start of the stream, and the table is rewritten at position 0, so the
  // report has to begin there. This first offset is then 36.
  Table.Offsets[0] = Integer(AWriter->GetPosition());
  {
    std::unique_ptr<TdxPSDataStorageInfo> Info(CreateStorageInfo());
    WriteStorageInfo(AWriter, Info.get());
  }
  Table.Offsets[1] = Integer(AWriter->GetPosition());
  WriteDocument(AWriter, FReportDocument.get());
  Table.Offsets[2] = Integer(AWriter->GetPosition());
  WriteTitle(AWriter);
  Table.Offsets[3] = Integer(AWriter->GetPosition());
  WriteReportData(AWriter);
  const Int64 End = AWriter->GetPosition();
  AWriter->SetPosition(0);
  WriteOffsetTable(AWriter, &Table);
  // Returns to the end of the report, so that the position does not stay just behind the table,
  // where a further write would overwrite the storage info.
  AWriter->SetPosition(End);
}

void TBasedxReportLink::ReadStoredReport(TdxPSDataReader* AReader) {
  // The reader must stand at the start of the table. From here on each section is found by its
  // offset, not by where the previous one ended.
  std::unique_ptr<TdxPSDataStorageOffsetTable> Table(ReadOffsetTable(AReader));
  SeekSection(AReader, Table->Offsets[0]);
  // The info is read and dropped at once; LoadDataFromStream compares the version before it keeps
  // a stream.
  std::unique_ptr<TdxPSDataStorageInfo>(ReadStorageInfo(AReader));
  SeekSection(AReader, Table->Offsets[1]);
  ReadDocument(AReader, FReportDocument.get());
  SeekSection(AReader, Table->Offsets[2]);
  ReadTitle(AReader);
  SeekSection(AReader, Table->Offsets[3]);
  ReadReportData(AReader);
}

void TBasedxReportLink::LoadStoredReport() {
  if (!FStorageStream) RaiseNoDataSource();
  // Stays set during both the reading and the page layout, and is cleared on the failure path as
  // well as at the end.
  FLoadingStored = true;
  try {
    // The kept stream can be read more than once, so each load rewinds it.
    FStorageStream->SetPosition(0);
    TdxPSDataReader Reader(FStorageStream.get());
    ReadStoredReport(&Reader);
    // Cut into pages with the read: a stored report that cannot be (one
    // too wide for any page) is as unusable as one that does not read,
    // and goes back to the component the same way.
    if (!(FComponentPrinter && FComponentPrinter->AbortBuilding) && !IsAggregated()) {
      // The units must be set before the layout is calculated. Both steps are left out when
      // building was aborted or the link is part of an aggregate.
      dxPSSetUnitsPerInch(GetRenderInfo()->GetUnitsPerInch());
      RecalculatePageLayout();
    }
  } catch (...) {
    FLoadingStored = false;
    // The read may have failed halfway, with pools and cells partly filled, so all of it is
    // discarded. The link's own font goes back into the emptied pool, and the title and document
    // are taken from their backups before the error is passed on.
    FFontPool->Clear();
    FBackgroundBitmapPool->Clear();
    AddFontToPool(FFont.get());
    FReportCells.reset();
    if (FRenderInfo) FRenderInfo->Refresh();
    FReportTitle->BeginUpdate();
    FReportTitle->Assign(FBackupTitle.get());
    FReportTitle->CancelUpdate();
    FReportDocument->Assign(FBackupDocument.get());
    throw;
  }
  FLoadingStored = false;
}

// --- queries on a stream ---

std::unique_ptr<TdxPSDataStorageOffsetTable> TBasedxReportLink::ExtractOffsetTable(TStream* AStream, bool ARaise) {
  // A null stream gives nil even with ARaise; only errors met while reading are raised.
  if (!AStream) return nullptr;
  return ReadFromStart<TdxPSDataStorageOffsetTable>(AStream, ARaise, [](TdxPSDataReader& Reader) {
    auto Table = std::make_unique<TdxPSDataStorageOffsetTable>();
    Table->ReadData(&Reader);
    return Table;
  });
}

std::unique_ptr<TdxPSDataStorageInfo> TBasedxReportLink::ExtractStorageInfo(TStream* AStream, bool ARaise) {
  // The table is read in a pass of its own, which restores the position. The second pass starts
  // again from 0 and jumps to the info's offset.
  std::unique_ptr<TdxPSDataStorageOffsetTable> Table = ExtractOffsetTable(AStream, ARaise);
  if (!Table) return nullptr;
  return ReadFromStart<TdxPSDataStorageInfo>(AStream, ARaise, [&](TdxPSDataReader& Reader) {
    SeekSection(&Reader, Table->Offsets[0]);
    auto Info = std::make_unique<TdxPSDataStorageInfo>();
    Info->ReadData(&Reader);
    return Info;
  });
}

Integer TBasedxReportLink::ExtractStorageVersion(TStream* AStream, bool ARaise) {
  std::unique_ptr<TdxPSDataStorageInfo> Info = ExtractStorageInfo(AStream, ARaise);
  // -1 reports that no storage info could be read.
  return Info ? Info->StorageVersion : -1;
}

bool TBasedxReportLink::IsValidStoredReport(TStream* AStream, bool ARaise) {
  // ARaise covers unreadable data only: a report that reads well but has a different version gives
  // false without an exception.
  return AStream && ExtractStorageVersion(AStream, ARaise) == TdxPSDataStorageInfo::CurrentStorageVersion;
}

bool TBasedxReportLink::IsValidStoredReportFile(const AnsiString& AFileName, bool ARaise) {
  // A missing file gives false even with ARaise.
  if (!FileExists(AFileName)) return false;
  // A pipe or a device named like a report is none, and opening a pipe
  // would wait for a writer for good.
  struct stat St;
  if (::stat(AFileName.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) {
    if (ARaise) throw EFOpenError("Cannot open file \"" + AFileName + "\". Not a regular file.");
    return false;
  }
  try {
    TFileStream F(AFileName, fmOpenRead | fmShareDenyWrite);
    return IsValidStoredReport(&F, ARaise);
  } catch (...) {
    if (ARaise) throw;
    return false;
  }
}

std::unique_ptr<TdxPSReportDocument> TBasedxReportLink::ReadReportDocumentFromStream(TStream* AStream, bool ARaise) {
  std::unique_ptr<TdxPSDataStorageOffsetTable> Table = ExtractOffsetTable(AStream, ARaise);
  if (!Table) return nullptr;
  return ReadFromStart<TdxPSReportDocument>(AStream, ARaise, [&](TdxPSDataReader& Reader) {
    SeekSection(&Reader, Table->Offsets[1]);
    // Fills a separate document that the caller owns; the one belonging to a link is not touched.
    auto Document = std::make_unique<TdxPSReportDocument>(nullptr);
    Document->ReadData(&Reader);
    return Document;
  });
}

// --- loading and saving ---

void TBasedxReportLink::SetStorageName(const AnsiString& Value) {
  // Setting the same name again does not reload the file. A new name is recorded in any case, but
  // loaded only in storage mode and if the file exists.
  if (FStorageName == Value) return;
  FStorageName = Value;
  if (IsDataSourceStorage() && FileExists(Value)) LoadDataFromFile(Value);
}

void TBasedxReportLink::LoadDataFromFile(const AnsiString& AName) {
  struct stat St;
  if (::stat(AName.c_str(), &St) == 0 && !S_ISREG(St.st_mode))
    throw EFOpenError("Cannot open file \"" + AName + "\". Not a regular file.");
  TFileStream F(AName, fmOpenRead | fmShareDenyWrite);
  // Taken over once the file is open, before its contents are checked.
  FStorageName = AName;
  LoadDataFromStream(&F);
}

void TBasedxReportLink::LoadDataFromStream(TStream* AStream) {
  // Unreadable data raises here. A null stream or a different version returns quietly, and the
  // link keeps the report it had.
  if (!IsValidStoredReport(AStream, true)) return;
  // A copy in memory frees the link from the caller's stream, which LoadDataFromFile closes as
  // soon as this returns.
  auto Copy = std::make_unique<TMemoryStream>();
  AStream->SetPosition(0);
  // A count of 0 copies the whole source.
  Copy->CopyFrom(AStream, 0);
  Copy->SetPosition(0);
  // Replaced only after the copy is complete, so a failed copy leaves the earlier stream in place.
  FStorageStream = std::move(Copy);
  // SetDataSource is called only for a real change. If the value is already 1, the rebuild has to
  // be requested directly, provided CanRebuild allows it.
  if (FDataSource != 1)
    SetDataSource(1);
  else if (CanRebuild(true))
    RebuildReportWithPreview();
}

// The file appears whole or not at all, as every other save: a failure
// leaves any earlier file as it was and reaches the caller. A link under
// the name keeps pointing to the file, which takes the new report.
void TBasedxReportLink::SaveDataToFile(const AnsiString& AName) {
  TAtomicFileStream F(AName);
  SaveDataToStream(&F);
  // Not reached when the save throws, so F is then destroyed without a commit.
  F.Commit();
}

void TBasedxReportLink::SaveDataToStream(TStream* AStream) {
  // A link with data but no cells builds its report first. If there are still no cells afterwards,
  // nothing is written to the stream.
  if (DataProviderPresent() && !FReportCells) RebuildReportWithPreview();
  if (!FReportCells) return;
  TdxPSLongOperation Long(FComponentPrinter);
  // TEnd clears the flag even when a write throws.
  FSavingStored = true;
  struct TEnd {
    TBasedxReportLink* L;
    ~TEnd() { L->FSavingStored = false; }
  } End{this};
  TdxPSDataWriter Writer(AStream);
  WriteStoredReport(&Writer);
  // Flushed explicitly, so that the data is in the stream before SaveDataToFile commits it.
  Writer.Flush();
}
