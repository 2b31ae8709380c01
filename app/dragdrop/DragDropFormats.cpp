/*
 * Moves data between OLE data objects and the drag-and-drop data formats: text, numbers, a class
 * id, virtual files and drop feedback. Incoming, DoGetData measures the medium, CopyMediumTo
 * copies it into a string and ReadData parses it. Outgoing, DoSetData asks GetSize, lets WriteData
 * fill a zeroed buffer and wraps that in a stream or global block. Data formats exchange values
 * with clipboard formats through Assign and AssignTo. File contents take separate paths, one
 * reading the streams at once and one producing them on request, and the register and unregister
 * functions maintain the format map.
 */
#include "app/dragdrop/DragDropFormats.h"

#include <algorithm>
#include <cstring>

#include "platform/ole/DataObject.h"
#include "platform/ole/DropFormats.h"
#include "platform/ole/OleStream.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/Clipboard.h"

// --- the simple-format machinery -----------------------------------------------------------------

bool TCustomSimpleClipboardFormat::DoGetData(IDataObject* DataObject, const STGMEDIUM& Medium) {
  // Size comes from the medium itself. GlobalSize may report more than the sender asked for,
  // because the system can round a block up, so the ReadData methods may see extra bytes at the
  // end.
  std::size_t Size = 0;
  if (Medium.tymed == TYMED_HGLOBAL) {
    if (!Medium.hGlobal) return false;
    Size = GlobalSize(Medium.hGlobal);
  } else if (Medium.tymed == TYMED_ISTREAM) {
    if (!Medium.pstm) return false;
    STATSTG Stat;
    // STATFLAG_NONAME keeps Stat from allocating a name string that would have to be freed here.
    if (!Succeeded(Medium.pstm->Stat(&Stat, STATFLAG_NONAME))) return false;
    Size = std::size_t(Stat.cbSize);
  } else
    return false;
  // An empty medium counts as success, but ReadData is not called, so the format's fields keep the
  // values they had.
  if (Size == 0) return true;
  return ReadDataFromMedium(DataObject, Medium, Size);
}

// Parses a private copy, so ReadData works on plain memory whichever medium the bytes came in and
// needs no lock or stream handling.
bool TCustomSimpleClipboardFormat::ReadDataFromMedium(IDataObject*, const STGMEDIUM& Medium, std::size_t Size) {
  std::string Bytes;
  if (!CopyMediumTo(Medium, Size, Bytes)) return false;
  return ReadData(Bytes.data(), Bytes.size());
}

// Fills Buffer with at most Size bytes. A stream that ends early still succeeds with the bytes it
// gave; a read error empties the buffer and fails, and so does a medium that yields nothing.
bool TCustomSimpleClipboardFormat::CopyMediumTo(const STGMEDIUM& Medium, std::size_t Size, std::string& Buffer) {
  Buffer.clear();
  if (Size < 1) return false;
  if (Medium.tymed == TYMED_HGLOBAL) {
    if (!Medium.hGlobal) return false;
    const void* P = GlobalLock(Medium.hGlobal);
    if (!P) return false;
    // Size is capped by the real block size, so a caller's larger figure cannot make the copy run
    // past the block.
    Buffer.assign(static_cast<const char*>(P), std::min<std::size_t>(Size, GlobalSize(Medium.hGlobal)));
    GlobalUnlock(Medium.hGlobal);
  } else if (Medium.tymed == TYMED_ISTREAM) {
    // The stream may arrive with its position anywhere, so reading starts from an explicit seek to
    // the beginning.
    if (!Medium.pstm || !Succeeded(Medium.pstm->Seek(0, STREAM_SEEK_SET, nullptr))) return false;
    // The buffer grows with what arrives, so a stream that claims a huge
    // size and holds little costs only what it holds.
    constexpr std::size_t Chunk = std::size_t(1) << 20;
    while (Buffer.size() < Size) {
      // For a Size of 2.5 MiB the reads ask for 1, 1 and 0.5 MiB.
      const std::size_t At = Buffer.size(), Want = std::min(Size - At, Chunk);
      Buffer.resize(At + Want);
      ULONG Got = 0;
      if (!Succeeded(Medium.pstm->Read(Buffer.data() + At, ULONG(Want), &Got))) {
        Buffer.clear();
        return false;
      }
      // Trims the part that was not filled. If 10 bytes arrive for a 1 MiB request at offset 0,
      // the buffer shrinks to 10 and the next read continues there.
      Buffer.resize(At + std::min<std::size_t>(Got, Want));
      // A read of zero bytes marks the end of the stream; without this exit a stream shorter than
      // its stated size would loop forever.
      if (Got == 0) break;
    }
  } else
    return false;
  return !Buffer.empty();
}

// Renders the value into Medium, choosing a stream when the request allows both kinds. Medium is
// filled in after the data has been written, so a refusal leaves it unchanged.
bool TCustomSimpleClipboardFormat::DoSetData(const FORMATETC& Format, STGMEDIUM& Medium) {
  const std::size_t Size = GetSize();
  if (Size == 0) return false;
  // The zero fill matters: the text formats ask for room for a terminator but copy just their
  // characters, and this buffer supplies the zero.
  std::string Bytes(Size, '\0');
  if (Format.tymed & TYMED_ISTREAM) {
    if (!WriteData(Bytes.data(), Size)) return false;
    auto* S = new TMemoryStream;
    S->WriteBuffer(Bytes.data(), Integer(Size));
    auto* A = new TFixedStreamAdapter(S);
    // The reference taken here belongs to the medium, and whoever releases the medium gives it up.
    A->_AddRef();
    Medium.tymed = TYMED_ISTREAM;
    Medium.pstm = A;
    return true;
  }
  if (Format.tymed & TYMED_HGLOBAL) {
    if (!WriteData(Bytes.data(), Size)) return false;
    HGLOBAL H = GlobalFromBytes(Bytes.data(), Size);
    if (!H) return false;
    Medium.tymed = TYMED_HGLOBAL;
    Medium.hGlobal = H;
    return true;
  }
  return false;
}

// --- string and value bases ----------------------------------------------------------------------

bool TCustomStringClipboardFormat::ReadData(const void* Bytes, std::size_t Size) {
  // Takes the bytes as they are, inner zeroes included, unless TrimZeroes is set. Then "ab", a
  // zero and padding become "ab", which also drops the slack of a rounded-up memory block.
  Data.assign(static_cast<const char*>(Bytes), Size);
  if (TrimZeroes) {
    const std::size_t Zero = Data.find('\0');
    if (Zero != std::string::npos) Data.resize(Zero);
  }
  return true;
}

bool TCustomStringClipboardFormat::WriteData(void* Buffer, std::size_t Size) {
  // The buffer may be one byte longer than the text, for the terminator. "abc" fits a Size of 4:
  // three bytes are copied and the fourth is left as the caller set it.
  if (Data.size() + 1 < Size) return false;
  std::memcpy(Buffer, Data.data(), std::min(Size, Data.size()));
  return true;
}

// Counts a terminator unless the text already ends in one, so "abc" with or without its zero gives
// 4. Empty text gives 0, which makes DoSetData refuse.
std::size_t TCustomTextClipboardFormat::GetSize() {
  if (Data.empty()) return 0;
  return Data.back() == '\0' ? Data.size() : Data.size() + 1;
}

bool TCustomWideTextClipboardFormat::ReadData(const void* Bytes, std::size_t Size) {
  const Byte* B = static_cast<const Byte*>(Bytes);
  WideText.clear();
  // Reads whole 16-bit units, so a Size of 5 gives two units and drops the odd byte. Zeroes are
  // kept, and users of WideText have to cut at the terminator themselves.
  for (std::size_t I = 0; I + 1 < Size; I += 2) WideText.push_back(char16_t(ByteOrder::ReadLE16(B + I)));
  return true;
}

bool TCustomWideTextClipboardFormat::WriteData(void* Buffer, std::size_t Size) {
  // Allows for one terminating unit: "ab" takes 4 bytes and accepts a Size of up to 6. The loop
  // below stops before a unit that would not fit completely.
  if (WideText.size() * 2 + 2 < Size) return false;
  Byte* B = static_cast<Byte*>(Buffer);
  for (std::size_t I = 0; I < WideText.size() && 2 * I + 1 < Size; ++I) ByteOrder::WriteLE16(B + 2 * I, WideText[I]);
  return true;
}

std::size_t TCustomWideTextClipboardFormat::GetSize() {
  if (WideText.empty()) return 0;
  // "ab" needs 6 bytes, and so does "ab" with its zero already in place.
  return WideText.size() * 2 + (WideText.back() == 0 ? 0 : 2);
}

bool TCustomDWORDClipboardFormat::ReadData(const void* Bytes, std::size_t Size) {
  // Extra bytes are accepted on reading, as a memory block may be larger than its content, while
  // WriteData insists on exactly 4.
  if (Size < 4) return false;
  Value = ByteOrder::ReadLE32(static_cast<const Byte*>(Bytes));
  return true;
}

bool TCustomDWORDClipboardFormat::WriteData(void* Buffer, std::size_t Size) {
  if (Size != 4) return false;
  ByteOrder::WriteLE32(static_cast<Byte*>(Buffer), Value);
  return true;
}

// --- concrete formats ----------------------------------------------------------------------------

CLIPFORMAT TTextClipboardFormat::GetClipboardFormat() { return CLIPFORMAT(CF_TEXT); }
CLIPFORMAT TPreferredDropEffectClipboardFormat::GetClipboardFormat() {
  return ClipboardFormatOf(CFSTR_PREFERREDDROPEFFECT);
}
CLIPFORMAT TPerformedDropEffectClipboardFormat::GetClipboardFormat() {
  return ClipboardFormatOf(CFSTR_PERFORMEDDROPEFFECT);
}
CLIPFORMAT TLogicalPerformedDropEffectClipboardFormat::GetClipboardFormat() {
  return ClipboardFormatOf(CFSTR_LOGICALPERFORMEDDROPEFFECT);
}
CLIPFORMAT TPasteSuccededClipboardFormat::GetClipboardFormat() { return ClipboardFormatOf(CFSTR_PASTESUCCEEDED); }
CLIPFORMAT TInShellDragLoopClipboardFormat::GetClipboardFormat() { return ClipboardFormatOf(CFSTR_INDRAGLOOP); }
CLIPFORMAT TTargetCLSIDClipboardFormat::GetClipboardFormat() { return ClipboardFormatOf(CFSTR_TARGETCLSID); }

bool TTargetCLSIDClipboardFormat::ReadData(const void* Bytes, std::size_t Size) {
  // The 16 bytes are one 32-bit and two 16-bit little-endian fields, then eight bytes in plain
  // order. Reading field by field keeps the result independent of the host's byte order and
  // alignment.
  if (Size != 16) return false;
  const Byte* B = static_cast<const Byte*>(Bytes);
  CLSID.D1 = ByteOrder::ReadLE32(B);
  CLSID.D2 = ByteOrder::ReadLE16(B + 4);
  CLSID.D3 = ByteOrder::ReadLE16(B + 6);
  std::memcpy(CLSID.D4, B + 8, 8);
  return true;
}

bool TTargetCLSIDClipboardFormat::WriteData(void* Buffer, std::size_t Size) {
  if (Size != 16) return false;
  Byte* B = static_cast<Byte*>(Buffer);
  ByteOrder::WriteLE32(B, CLSID.D1);
  ByteOrder::WriteLE16(B + 4, CLSID.D2);
  ByteOrder::WriteLE16(B + 6, CLSID.D3);
  std::memcpy(B + 8, CLSID.D4, 8);
  return true;
}

// --- file group descriptors and contents -------------------------------------------------------

CLIPFORMAT TFileGroupDescritorClipboardFormat::GetClipboardFormat() { return ClipboardFormatOf(CFSTR_FILEDESCRIPTORA); }
CLIPFORMAT TFileGroupDescritorWClipboardFormat::GetClipboardFormat() {
  return ClipboardFormatOf(CFSTR_FILEDESCRIPTORW);
}

bool TFileGroupDescritorClipboardFormat::ReadData(const void* Data, std::size_t Size) {
  if (Size < 4) return false;
  const Byte* B = static_cast<const Byte*>(Data);
  const DWORD Count = ByteOrder::ReadLE32(B);
  // Division ignores a tail shorter than one item, so padding is allowed but a missing or surplus
  // item is not. It also bounds the loop, since Count cannot exceed what the block holds. The
  // check precedes Clear, so a refused block leaves the old descriptors.
  if ((Size - 4) / ItemSize() != Count) return false;
  Descriptors.clear();
  for (DWORD I = 0; I < Count; ++I)
    Descriptors.emplace_back(reinterpret_cast<const char*>(B + 4 + I * ItemSize()), ItemSize());
  return true;
}

std::size_t TFileGroupDescritorClipboardFormat::GetSize() {
  // Four bytes hold the count in front of the items. With no descriptors the size is 0, not 4, so
  // that DoSetData offers nothing.
  return Descriptors.empty() ? 0 : Descriptors.size() * ItemSize() + 4;
}

bool TFileGroupDescritorClipboardFormat::WriteData(void* Buffer, std::size_t Size) {
  if (Size < 4 || (Size - 4) / ItemSize() != Descriptors.size()) return false;
  Byte* B = static_cast<Byte*>(Buffer);
  ByteOrder::WriteLE32(B, DWORD(Descriptors.size()));
  // A stored descriptor shorter than ItemSize() is copied as far as it goes, and the rest of its
  // slot keeps the buffer's bytes.
  for (std::size_t I = 0; I < Descriptors.size(); ++I)
    std::memcpy(B + 4 + I * ItemSize(), Descriptors[I].data(), std::min(ItemSize(), Descriptors[I].size()));
  return true;
}

// An Index out of range throws from at(). A name that fills its field without a zero is returned
// at the full NameLength.
std::string TFileGroupDescritorClipboardFormat::FileName(std::size_t Index) const {
  const std::string& D = Descriptors.at(Index);
  const std::string Field = D.substr(NameOffset, NameLength);
  return Field.substr(0, Field.find('\0'));
}

void TFileGroupDescritorClipboardFormat::AddFileName(const std::string& Name) {
  std::string D(DescriptorSize, '\0');
  // As many bytes are replaced as are inserted, so the descriptor keeps its length and later
  // fields do not shift. At most NameLength - 1 bytes are taken, which leaves the last one as
  // terminator.
  D.replace(NameOffset, std::min(Name.size(), NameLength - 1), Name, 0, NameLength - 1);
  D.resize(DescriptorSize);
  Descriptors.push_back(D);
}

std::string TFileGroupDescritorWClipboardFormat::FileName(std::size_t Index) const {
  const std::string& D = Descriptors.at(Index);
  std::u16string W;
  // Stops at the first zero or at the end of the field, whichever comes first, so an unterminated
  // name does not run into the bytes behind it.
  for (std::size_t I = 0; I < NameLength; ++I) {
    const char16_t C = char16_t(ByteOrder::ReadLE16(reinterpret_cast<const Byte*>(D.data()) + NameOffset + 2 * I));
    if (!C) break;
    W.push_back(C);
  }
  return WideToPath(W);
}

void TFileGroupDescritorWClipboardFormat::AddFileName(const std::string& Name) {
  std::string D(DescriptorSizeW, '\0');
  const WideString W = PathToWide(Name);
  // The bound I + 1 < NameLength leaves the last unit of the field zero, so a longer name is cut
  // and still terminated.
  for (std::size_t I = 0; I < W.size() && I + 1 < NameLength; ++I)
    ByteOrder::WriteLE16(reinterpret_cast<Byte*>(D.data()) + NameOffset + 2 * I, W[I]);
  Descriptors.push_back(D);
}

// The index selects one file in a group; 0 is the first, matching the single descriptor that
// TTextDataFormat::AssignTo writes.
TFileContentsClipboardFormat::TFileContentsClipboardFormat() { SetIndex(0); }

CLIPFORMAT TFileContentsClipboardFormat::GetClipboardFormat() { return ClipboardFormatOf(CFSTR_FILECONTENTS); }

// --- streams and memory blocks -------------------------------------------------------------------

TStreamList::~TStreamList() { FItems.clear(); }

Integer TStreamList::Add(TStream* Stream, const AnsiString& Name) {
  // Ownership is taken before the notification, so the stream is freed if OnChanging or the
  // insertion throws.
  std::unique_ptr<TStream> Owned(Stream);
  if (OnChanging) OnChanging(this);
  FItems.emplace_back(Name, std::move(Owned));
  return Integer(FItems.size()) - 1;
}

void TStreamList::Clear() {
  if (OnChanging) OnChanging(this);
  FItems.clear();
}

// Moves the streams instead of copying them: Other ends up empty, and its OnChanging is not
// called. A null Other just clears this list.
void TStreamList::Assign(TStreamList* Other) {
  Clear();
  if (!Other || Other == this) return;
  FItems = std::move(Other->FItems);
  Other->FItems.clear();
}

Integer TMemoryList::Add(const void* Data, std::size_t Size) {
  // Null Data reserves an item of Size zero bytes.
  FItems.push_back(Data ? std::string(static_cast<const char*>(Data), Size) : std::string(Size, '\0'));
  return Integer(FItems.size()) - 1;
}

void TMemoryList::Delete(Integer Index) {
  // An index out of range is ignored without an error.
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
}

namespace {
using TDescr = TFileGroupDescritorClipboardFormat;

std::string DescriptorName(const std::string& D) {
  // substr throws when its start lies past the end, so a descriptor too short to reach the name
  // field gives an empty name here.
  if (D.size() < TDescr::NameOffset) return {};
  const std::string Field = D.substr(TDescr::NameOffset, TDescr::NameLength);
  return Field.substr(0, Field.find('\0'));
}

void SetDescriptorName(std::string& D, const AnsiString& Name) {
  if (D.size() < TDescr::DescriptorSize) D.resize(TDescr::DescriptorSize, '\0');
  // Wipes the whole field first; otherwise writing "a.txt" over "longer.txt" would leave part of
  // the old name behind the new one.
  std::fill(D.begin() + TDescr::NameOffset, D.begin() + TDescr::NameOffset + TDescr::NameLength, '\0');
  // The field keeps a terminating zero.
  const std::size_t N = std::min(Name.size(), TDescr::NameLength - 1);
  std::copy(Name.begin(), Name.begin() + std::ptrdiff_t(N), D.begin() + TDescr::NameOffset);
}
}  // namespace

void TFileDescriptorToFilenameStrings::Insert(Integer Index, const AnsiString& S) {
  // New names can be added at the end alone; an insertion at another position is dropped silently.
  if (Index != GetCount()) return;
  std::string D(TDescr::DescriptorSize, '\0');
  SetDescriptorName(D, S);
  FList->Add(D.data(), D.size());
}

AnsiString TFileDescriptorToFilenameStrings::Get(Integer Index) const {
  // Reading a bad index throws, whereas Put ignores one.
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  return DescriptorName(FList->Items(Index));
}

void TFileDescriptorToFilenameStrings::Put(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index >= GetCount()) return;
  // Items gives access to the stored descriptor itself, so the name is changed in place and its
  // other fields survive.
  SetDescriptorName(FList->Items(Index), S);
}

// Copies through a buffer of at most 1 MiB and reports the bytes read and written separately.
// Reaching the end of the source early is not an error; the totals show the shortfall.
HRESULT TFixedStreamAdapter::CopyTo(IStream* Dest, UInt64 Count, UInt64* ReadOut, UInt64* WrittenOut) {
  if (ReadOut) *ReadOut = 0;
  if (WrittenOut) *WrittenOut = 0;
  if (!Dest) return STG_E_INVALIDPOINTER;
  try {
    TStream* S = Stream();
    // A Count with its top bit set, such as the all-ones value, asks for everything that remains.
    // If the position is already at the end, as it is after a stream has just been filled, copying
    // restarts at the beginning.
    if (Int64(Count) < 0) {
      if (S->GetPosition() >= S->GetSize()) S->SetPosition(0);
      Count = UInt64(S->GetSize() - S->GetPosition());
    }
    std::string Buffer(std::size_t(std::min<UInt64>(Count, 1u << 20)), '\0');
    UInt64 TotalRead = 0, TotalWritten = 0;
    HRESULT Result = S_OK;
    while (Count > 0) {
      const Integer Want = Integer(std::min<UInt64>(Count, Buffer.size()));
      const Integer Got = S->Read(Buffer.data(), Want);
      if (Got <= 0) break;
      TotalRead += UInt64(Got);
      ULONG Written = 0;
      Result = Dest->Write(Buffer.data(), ULONG(Got), &Written);
      // A short write that claims success is treated as a failure, because the bytes not accepted
      // would otherwise be lost from the copy.
      if (Succeeded(Result) && Written < ULONG(Got)) Result = E_FAIL;
      TotalWritten += Written;
      if (!Succeeded(Result)) break;
      Count -= Written;
    }
    if (ReadOut) *ReadOut = TotalRead;
    if (WrittenOut) *WrittenOut = TotalWritten;
    return Result;
  } catch (...) {
    // C++ exceptions must not cross a COM interface. The two counters still hold the zeroes set at
    // the top, even if some bytes had already been written.
    return E_UNEXPECTED;
  }
}

// --- file contents -------------------------------------------------------------------------------

TFileContentsStreamClipboardFormat::TFileContentsStreamClipboardFormat() : TClipboardFormat(TYMED_ISTREAM) {}

CLIPFORMAT TFileContentsStreamClipboardFormat::GetClipboardFormat() { return ClipboardFormatOf(CFSTR_FILECONTENTS); }

// Reads the contents of the offered files into memory streams named after their descriptors. It
// succeeds when at least one stream was read.
bool TFileContentsStreamClipboardFormat::GetData(IDataObject* DataObject) {
  Clear();
  if (!DataObject) return false;
  TFileGroupDescritorClipboardFormat Group;
  // These start values make the loop run once with lindex -1 when there is no descriptor group.
  // With a group of three, Index runs from 0 to 2 instead.
  LONG Count = 0, Index = -1;
  if (Group.GetData(DataObject)) {
    Count = LONG(Group.Descriptors.size());
    Index = 0;
  }
  bool Result = false;
  while (Index < Count) {
    FORMATETC F = FormatEtc();
    F.lindex = Index;
    STGMEDIUM Medium;
    // A refused request ends the loop but keeps the streams already collected.
    if (!Succeeded(DataObject->GetData(&F, &Medium))) break;
    // Advancing before the checks lets both continue statements move on to the next file instead
    // of asking for the same one again.
    ++Index;
    if (Medium.tymed != TYMED_ISTREAM || !Medium.pstm) {
      ReleaseStgMedium(&Medium);
      continue;
    }
    std::string Bytes;
    const bool Read = ReadWholeStream(Medium.pstm, Bytes);
    // The medium is released whether or not the read worked; from here on the bytes live in the
    // local string.
    ReleaseStgMedium(&Medium);
    if (!Read) continue;
    auto* M = new TMemoryStream;
    if (!Bytes.empty()) M->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    // Writing left the position at the end, so it is reset for the reader.
    M->SetPosition(0);
    // Index has moved on: the descriptor read is the one before it.
    FContentStreams.Add(M, Index > 0 && Count > 0 ? AnsiString(Group.FileName(std::size_t(Index - 1))) : AnsiString());
    Result = true;
  }
  return Result;
}

bool TFileContentsStreamClipboardFormat::AssignTo(TCustomDataFormat* Dest) {
  if (auto* D = dynamic_cast<TDataStreamDataFormat*>(Dest)) {
    // Assign moves the streams, so this format holds none afterwards and a second call would hand
    // over an empty list.
    D->ContentStreams()->Assign(&FContentStreams);
    return true;
  }
  return TClipboardFormat::AssignTo(Dest);
}

TFileContentsStreamOnDemandClipboardFormat::TFileContentsStreamOnDemandClipboardFormat()
    : TClipboardFormat(TYMED_ISTREAM) {}

CLIPFORMAT TFileContentsStreamOnDemandClipboardFormat::GetClipboardFormat() {
  return ClipboardFormatOf(CFSTR_FILECONTENTS);
}

// Checks whether the formats are on offer without fetching file contents, so FGotData says that
// contents can be had, not that they are here.
bool TFileContentsStreamOnDemandClipboardFormat::GetData(IDataObject* DataObject) {
  Clear();
  FGotData = HasValidFormats(DataObject);
  return FGotData;
}

bool TFileContentsStreamOnDemandClipboardFormat::Assign(TCustomDataFormat* Source) {
  if (dynamic_cast<TVirtualFileStreamDataFormat*>(Source)) {
    // No bytes move here; the flag records that contents can be delivered, and DoSetData asks for
    // a stream when one is requested.
    FCanDeliver = true;
    return true;
  }
  return TClipboardFormat::Assign(Source);
}

// Needs a handler, a stream request and a definite file number; -1 names no single file and is
// refused.
bool TFileContentsStreamOnDemandClipboardFormat::DoSetData(const FORMATETC& Format, STGMEDIUM& Medium) {
  if (!OnGetStream || !(Format.tymed & TYMED_ISTREAM) || Format.lindex == -1) return false;
  IStream* Stream = nullptr;
  OnGetStream(this, Integer(Format.lindex), Stream);
  if (!Stream) return false;
  Medium.tymed = TYMED_ISTREAM;
  // The pointer is stored without AddRef, so the handler must pass over a reference that the
  // medium can own.
  Medium.pstm = Stream;
  return true;
}

// --- data formats --------------------------------------------------------------------------------

void TTextDataFormat::SetText(const std::string& Value) {
  // Changing() goes before the assignment, so the notification runs while the old text is still in
  // place.
  Changing();
  FText = Value;
}

void TTextDataFormat::Clear() {
  Changing();
  FText.clear();
}

bool TTextDataFormat::Assign(TClipboardFormat* Source) {
  if (auto* T = dynamic_cast<TTextClipboardFormat*>(Source)) {
    SetText(T->Text());
    return true;
  }
  if (auto* C = dynamic_cast<TFileContentsClipboardFormat*>(Source)) {
    SetText(C->Text());
    return true;
  }
  return TCustomDataFormat::Assign(Source);
}

bool TTextDataFormat::AssignTo(TClipboardFormat* Dest) {
  if (auto* T = dynamic_cast<TTextClipboardFormat*>(Dest)) {
    T->SetText(FText);
    return true;
  }
  if (auto* C = dynamic_cast<TFileContentsClipboardFormat*>(Dest)) {
    C->SetText(FText);
    return true;
  }
  // A text offered as a file: one descriptor naming the scrap.
  if (auto* G = dynamic_cast<TFileGroupDescritorClipboardFormat*>(Dest)) {
    // Clearing first guarantees a single descriptor, whatever the format held before.
    G->Clear();
    G->AddFileName("Text scrap.txt");
    return true;
  }
  return TCustomDataFormat::AssignTo(Dest);
}

TDataStreamDataFormat::TDataStreamDataFormat(TDragDropComponent* AOwner) : TCustomDataFormat(AOwner, StaticClass()) {
  // Lets additions and clearing made directly on the stream list reach Changing() too.
  FContentStreams.OnChanging = TNotifyEvent(this, &TDataStreamDataFormat::StreamsChanging);
}

TVirtualFileStreamDataFormat::TVirtualFileStreamDataFormat(TDragDropComponent* AOwner)
    : TCustomDataFormat(AOwner, StaticClass()) {
  // After the map's formats: contents on demand, then the descriptors.
  CompatibleFormats()->Add(new TFileContentsStreamOnDemandClipboardFormat);
  // The registration function maps nothing to this class, so its two formats are attached to each
  // instance here.
  CompatibleFormats()->Add(new TFileGroupDescritorClipboardFormat);
}

// Drops the descriptors and the contents flag but keeps OnGetStream, so a source's handler
// survives for the next drag.
void TVirtualFileStreamDataFormat::Clear() {
  Changing();
  FDescriptors.Clear();
  FHasContents = false;
}

bool TVirtualFileStreamDataFormat::Assign(TClipboardFormat* Source) {
  if (auto* C = dynamic_cast<TFileContentsStreamOnDemandClipboardFormat*>(Source)) {
    FHasContents = C->HasData();
    return true;
  }
  if (auto* G = dynamic_cast<TFileGroupDescritorClipboardFormat*>(Source)) {
    // The wide format passes the outer cast as well, and its descriptors have another layout, so
    // it is sent to the base class before the stored list is touched.
    if (dynamic_cast<TFileGroupDescritorWClipboardFormat*>(Source)) return TCustomDataFormat::Assign(Source);
    Changing();
    FDescriptors.Clear();
    for (const std::string& D : G->Descriptors) FDescriptors.Add(D.data(), D.size());
    return true;
  }
  return TCustomDataFormat::Assign(Source);
}

bool TVirtualFileStreamDataFormat::AssignTo(TClipboardFormat* Dest) {
  if (auto* C = dynamic_cast<TFileContentsStreamOnDemandClipboardFormat*>(Dest)) {
    // The handler is handed over first; the Assign that follows marks the format as able to
    // deliver, and DoSetData depends on both.
    C->OnGetStream = OnGetStream;
    return C->Assign(this);
  }
  if (auto* G = dynamic_cast<TFileGroupDescritorClipboardFormat*>(Dest)) {
    if (dynamic_cast<TFileGroupDescritorWClipboardFormat*>(Dest)) return TCustomDataFormat::AssignTo(Dest);
    // Refuses before Clear, so Dest keeps its descriptors when there is nothing to send.
    if (FDescriptors.Count() == 0) return false;
    G->Clear();
    for (Integer I = 0; I < FDescriptors.Count(); ++I) G->Descriptors.push_back(FDescriptors.Items(I));
    return true;
  }
  return TCustomDataFormat::AssignTo(Dest);
}

bool TVirtualFileStreamDataFormat::HasData() {
  // Names alone are not enough: contents must be on offer from a source or available through a
  // handler.
  return FDescriptors.Count() > 0 && (FHasContents || OnGetStream.Assigned());
}

// Stays true until descriptors and contents have both arrived, in whichever order; a handler does
// not count here.
bool TVirtualFileStreamDataFormat::NeedsData() { return !(FDescriptors.Count() > 0 && FHasContents); }

void TFeedbackDataFormat::Clear() {
  Changing();
  PreferredEffect = 0;
  PerformedEffect = 0;
  InShellDragLoop = false;
  // This flag tells "reported as false" apart from "not reported", which InShellDragLoop cannot do
  // by itself.
  GotInShellDragLoop = false;
}

// The type of Source selects the one field to update, so values that arrive in separate formats
// build up in this object.
bool TFeedbackDataFormat::Assign(TClipboardFormat* Source) {
  if (auto* F = dynamic_cast<TPreferredDropEffectClipboardFormat*>(Source)) PreferredEffect = F->Value;
  else if (auto* F = dynamic_cast<TPerformedDropEffectClipboardFormat*>(Source)) PerformedEffect = F->Value;
  else if (auto* F = dynamic_cast<TLogicalPerformedDropEffectClipboardFormat*>(Source))
    LogicalPerformedEffect = F->Value;
  else if (auto* F = dynamic_cast<TPasteSuccededClipboardFormat*>(Source)) PasteSucceededEffect = F->Value;
  else if (auto* F = dynamic_cast<TInShellDragLoopClipboardFormat*>(Source)) {
    InShellDragLoop = F->InShellDragLoop();
    GotInShellDragLoop = true;
  } else if (auto* F = dynamic_cast<TTargetCLSIDClipboardFormat*>(Source))
    TargetCLSID = F->CLSID;
  else
    return TCustomDataFormat::Assign(Source);
  return true;
}

bool TFeedbackDataFormat::AssignTo(TClipboardFormat* Dest) {
  if (auto* F = dynamic_cast<TPreferredDropEffectClipboardFormat*>(Dest)) F->Value = PreferredEffect;
  else if (auto* F = dynamic_cast<TPerformedDropEffectClipboardFormat*>(Dest)) F->Value = PerformedEffect;
  else if (auto* F = dynamic_cast<TLogicalPerformedDropEffectClipboardFormat*>(Dest))
    F->Value = LogicalPerformedEffect;
  else if (auto* F = dynamic_cast<TPasteSuccededClipboardFormat*>(Dest)) F->Value = PasteSucceededEffect;
  else if (auto* F = dynamic_cast<TInShellDragLoopClipboardFormat*>(Dest)) F->SetInShellDragLoop(InShellDragLoop);
  else if (auto* F = dynamic_cast<TTargetCLSIDClipboardFormat*>(Dest))
    F->CLSID = TargetCLSID;
  else
    return TCustomDataFormat::AssignTo(Dest);
  return true;
}

bool TFeedbackDataFormat::HasData() {
  // An effect of 0 reads as absent, while the drag loop flag counts once it was received, even
  // with the value false.
  return PreferredEffect || PerformedEffect || PasteSucceededEffect || GotInShellDragLoop;
}

bool TFeedbackDataFormat::NeedsData() {
  // True while one of these four items is missing.
  return !(PreferredEffect && PerformedEffect && PasteSucceededEffect && GotInShellDragLoop);
}

// Removes the data format classes before their clipboard formats are unmapped. The on-demand
// contents format is not listed, as it is attached by a constructor and not through the map.
void UnregisterDragDropFormatsUnit() {
  for (TClass C : {TTextDataFormat::StaticClass(), TDataStreamDataFormat::StaticClass(),
                   TVirtualFileStreamDataFormat::StaticClass(), TFeedbackDataFormat::StaticClass()})
    RemoveDataFormatClass(C);
  for (TClass C :
       {TTextClipboardFormat::StaticClass(), TFileContentsClipboardFormat::StaticClass(),
        TFileGroupDescritorClipboardFormat::StaticClass(), TFileGroupDescritorWClipboardFormat::StaticClass(),
        TPreferredDropEffectClipboardFormat::StaticClass(), TPerformedDropEffectClipboardFormat::StaticClass(),
        TPasteSuccededClipboardFormat::StaticClass(), TInShellDragLoopClipboardFormat::StaticClass(),
        TTargetCLSIDClipboardFormat::StaticClass(), TLogicalPerformedDropEffectClipboardFormat::StaticClass(),
        TFileContentsStreamClipboardFormat::StaticClass()})
    UnmapClipboardFormat(C);
}

void RegisterDragDropFormatsUnit() {
  AddDataFormatClass(TTextDataFormat::StaticClass());
  AddDataFormatClass(TDataStreamDataFormat::StaticClass());
  AddDataFormatClass(TVirtualFileStreamDataFormat::StaticClass());
  const TConversionScopes Both{scSource, scTarget};
  // Write marks the values a drop target reports back to the source, such as the performed effect;
  // the rest are read from the source's data.
  const TDataDirections Read{ddRead}, Write{ddWrite};
  MapDataFormat(TTextDataFormat::StaticClass(), TTextClipboardFormat::StaticClass(), 0, Both, Read);
  MapDataFormat(TTextDataFormat::StaticClass(), TFileContentsClipboardFormat::StaticClass(), 1, Both, Read);
  // Source scope alone: dragged text can be offered as a file, but descriptors arriving in a drop
  // are not taken as text.
  MapDataFormat(TTextDataFormat::StaticClass(), TFileGroupDescritorClipboardFormat::StaticClass(), 1, {scSource},
                Read);
  MapDataFormat(TTextDataFormat::StaticClass(), TFileGroupDescritorWClipboardFormat::StaticClass(), 1, {scSource},
                Read);
  MapDataFormat(TFeedbackDataFormat::StaticClass(), TPreferredDropEffectClipboardFormat::StaticClass(), 0, Both, Read);
  MapDataFormat(TFeedbackDataFormat::StaticClass(), TPerformedDropEffectClipboardFormat::StaticClass(), 0, Both,
                Write);
  MapDataFormat(TFeedbackDataFormat::StaticClass(), TPasteSuccededClipboardFormat::StaticClass(), 0, Both, Write);
  MapDataFormat(TFeedbackDataFormat::StaticClass(), TInShellDragLoopClipboardFormat::StaticClass(), 0, Both, Read);
  MapDataFormat(TFeedbackDataFormat::StaticClass(), TTargetCLSIDClipboardFormat::StaticClass(), 0, Both, Write);
  MapDataFormat(TFeedbackDataFormat::StaticClass(), TLogicalPerformedDropEffectClipboardFormat::StaticClass(), 0,
                Both, Write);
  // Target scope alone, since the stream format can fill the data format but has no rendering of
  // its own here.
  MapDataFormat(TDataStreamDataFormat::StaticClass(), TFileContentsStreamClipboardFormat::StaticClass(), 0,
                {scTarget}, Read);
}
