/*
 * Keeps enhanced metafiles as immutable byte vectors in one process-wide table and hands out
 * handles that encode a slot and its generation. Bytes from a caller's buffer or from a file pass
 * EmfValidate before EmfCreateHandle stores them. Queries and copies fetch the bytes through
 * EmfBytes, which holds the table's lock just long enough to take a shared pointer, so a reader
 * keeps its data even when another thread deletes the handle. TEmfBuilder works apart from the
 * table: it gathers records behind a placeholder header, and Finish turns them into a complete
 * byte stream.
 */
#include "platform/gdi/Emf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"

namespace {

// HENHMETAFILE values: a tag, a generation and a slot, so that a deleted or
// foreign handle is recognised instead of reaching freed memory.
constexpr std::uintptr_t HandleTag = std::uintptr_t(0xE3) << 48;

// Bytes is null while the slot is free. Generation outlives the metafile, so the slot's next user
// gets a different handle value.
struct TSlot {
  std::uint32_t Generation = 1;
  std::shared_ptr<const std::vector<Byte>> Bytes;
};

struct TMetafileTable {
  // Guards both Slots and Free; hold it for any access to either.
  std::mutex Lock;
  std::vector<TSlot> Slots;
  std::vector<std::uint32_t> Free;
};

TMetafileTable& Table() {
  // Built on first use, which C++ makes thread-safe, so callers need no set-up step.
  static TMetafileTable T;
  return T;
}

// Splits a handle into its 16-bit tag, 24-bit generation and 24-bit slot number:
// 0x00E3000001000001 is slot 0, generation 1. This checks the form alone; the caller must still
// compare slot and generation with the table under its lock.
bool Unpack(HENHMETAFILE H, std::uint32_t& Slot, std::uint32_t& Gen) {
  auto V = reinterpret_cast<std::uintptr_t>(H);
  if ((V & (std::uintptr_t(0xFFFF) << 48)) != HandleTag) return false;
  Gen = std::uint32_t((V >> 24) & 0xFFFFFF);
  std::uint32_t S = std::uint32_t(V & 0xFFFFFF);
  // The handle stores the slot plus one, so zero here belongs to no slot.
  if (S == 0) return false;
  Slot = S - 1;
  return true;
}

HENHMETAFILE FromFile(const std::string& Name) {
  std::ifstream F(Name, std::ios::binary);
  if (!F) return nullptr;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<Byte> Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  try {
    EmfValidate(Bytes);
  } catch (const EEmfError&) {
    return nullptr;
  }
  return EmfCreateHandle(std::move(Bytes));
}

HENHMETAFILE Copy(HENHMETAFILE Mf, const std::string* FileName) {
  auto Bytes = EmfBytes(Mf);
  if (!Bytes) return nullptr;
  // The file is written before the handle is made, so a failed write leaves no new handle for
  // anyone to delete.
  if (FileName && !TrySaveFileAtomically(*FileName, Bytes->data(), Bytes->size())) return nullptr;
  // The vector is passed by value, so the new handle owns a separate copy and lives on after the
  // first is deleted.
  return EmfCreateHandle(*Bytes);
}

}  // namespace

// Takes ownership of the bytes without checking them. A freed slot is reused before the table
// grows, and the answer is null once the table is full.
HENHMETAFILE EmfCreateHandle(std::vector<Byte> Bytes) {
  auto Shared = std::make_shared<const std::vector<Byte>>(std::move(Bytes));
  TMetafileTable& T = Table();
  std::lock_guard<std::mutex> G(T.Lock);
  std::uint32_t Slot;
  if (!T.Free.empty()) {
    Slot = T.Free.back();
    T.Free.pop_back();
  } else {
    // Keeps Slot + 1 within the handle's 24 bits.
    if (T.Slots.size() >= 0xFFFFFE) return nullptr;
    Slot = std::uint32_t(T.Slots.size());
    T.Slots.emplace_back();
  }
  T.Slots[Slot].Bytes = std::move(Shared);
  std::uintptr_t V = HandleTag | (std::uintptr_t(T.Slots[Slot].Generation) << 24) | (Slot + 1);
  return reinterpret_cast<HENHMETAFILE>(V);
}

std::shared_ptr<const std::vector<Byte>> EmfBytes(HENHMETAFILE Mf) {
  std::uint32_t Slot, Gen;
  if (!Unpack(Mf, Slot, Gen)) return nullptr;
  TMetafileTable& T = Table();
  std::lock_guard<std::mutex> G(T.Lock);
  // A handle kept past its deletion fails here, because DeleteEnhMetaFile has moved the slot's
  // generation on.
  if (Slot >= T.Slots.size() || T.Slots[Slot].Generation != Gen) return nullptr;
  return T.Slots[Slot].Bytes;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE Mf) {
  std::uint32_t Slot, Gen;
  if (!Unpack(Mf, Slot, Gen)) return 0;
  TMetafileTable& T = Table();
  std::lock_guard<std::mutex> G(T.Lock);
  // The null test rejects a slot that is already free; without it the slot could enter Free twice
  // and serve two metafiles at once.
  if (Slot >= T.Slots.size() || T.Slots[Slot].Generation != Gen || !T.Slots[Slot].Bytes) return 0;
  // Drops the table's reference only; the memory goes when the last reader lets go of its pointer.
  T.Slots[Slot].Bytes.reset();
  T.Slots[Slot].Generation = (T.Slots[Slot].Generation + 1) & 0xFFFFFF;
  // After 0xFFFFFF the masked counter wraps to 0 and is moved on to 1, so generation 0 is not
  // handed out.
  if (T.Slots[Slot].Generation == 0) T.Slots[Slot].Generation = 1;
  T.Free.push_back(Slot);
  return 1;
}

// Checks the header first, then steps from record to record by their sizes until the EOF record.
// Bytes may run on past the size the header claims, but no record may cross it.
void EmfValidate(std::span<const Byte> Bytes) {
  if (Bytes.size() < EMF_HEADER_BASE_SIZE) throw EEmfError("Metafile shorter than its header");
  DWORD HeaderSize = EmfGetDword(Bytes.data() + 4);
  if (EmfGetDword(Bytes.data()) != EMR_HEADER || HeaderSize < EMF_HEADER_BASE_SIZE ||
      HeaderSize % 4 || HeaderSize > Bytes.size())
    throw EEmfError("Metafile does not start with a header record");
  TEmrHeader H = TEmrHeader::Read(TEmfRecord(Bytes.data(), HeaderSize));
  if (H.Bytes > Bytes.size() || H.Bytes < HeaderSize)
    throw EEmfError("Metafile header claims " + std::to_string(H.Bytes) + " bytes, " +
                    std::to_string(Bytes.size()) + " present");
  std::size_t Pos = 0;
  std::size_t Count = 0;
  for (;;) {
    // Pos never exceeds H.Bytes, because each size is checked against the remainder before it is
    // added, so the subtraction cannot wrap. Eight bytes are the type and size fields.
    if (H.Bytes - Pos < 8) throw EEmfError("Metafile ends without an EOF record");
    DWORD Type = EmfGetDword(Bytes.data() + Pos);
    DWORD Size = EmfGetDword(Bytes.data() + Pos + 4);
    if (Size < 8 || Size % 4 || Size > H.Bytes - Pos)
      throw EEmfError("Metafile record " + std::to_string(Count) + " at " + std::to_string(Pos) +
                      " has the bad size " + std::to_string(Size));
    if (Count > 0 && Type == EMR_HEADER) throw EEmfError("Metafile holds a second header");
    Pos += Size;
    ++Count;
    if (Type == EMR_EOF) break;
  }
}

TEmrHeader EmfReadHeader(std::span<const Byte> Bytes) {
  if (Bytes.size() < 8) throw EEmfError("Metafile shorter than its header");
  DWORD Size = EmfGetDword(Bytes.data() + 4);
  if (Size > Bytes.size()) throw EEmfError("Metafile header runs past the data");
  return TEmrHeader::Read(TEmfRecord(Bytes.data(), Size));
}

// A malformed record ends the walk silently instead of throwing. The EOF record is still passed to
// Visit before the walk stops.
void EmfForEachRecord(std::span<const Byte> Bytes,
                      const std::function<bool(const TEmfRecord&)>& Visit) {
  std::size_t Pos = 0;
  while (Bytes.size() - Pos >= 8) {
    DWORD Type = EmfGetDword(Bytes.data() + Pos);
    DWORD Size = EmfGetDword(Bytes.data() + Pos + 4);
    if (Size < 8 || Size % 4 || Size > Bytes.size() - Pos) return;
    if (!Visit(TEmfRecord(Bytes.data() + Pos, Size))) return;
    Pos += Size;
    if (Type == EMR_EOF) return;
  }
}

HENHMETAFILE SetEnhMetaFileBits(UINT Size, const BYTE* Data) {
  if (!Data) return nullptr;
  std::span<const Byte> Bytes(Data, Size);
  try {
    EmfValidate(Bytes);
    // The field follows type and size (8), two rectangles (32), signature and version (8), at
    // offset 48. Validation has shown that N is at most Size, and bytes after N are left out of
    // the copy.
    DWORD N = EmfGetDword(Data + 8 + 32 + 8);  // nBytes
    return EmfCreateHandle(std::vector<Byte>(Data, Data + N));
  } catch (const EEmfError&) {
    return nullptr;
  }
}

UINT GetEnhMetaFileBits(HENHMETAFILE Mf, UINT Size, BYTE* Data) {
  auto Bytes = EmfBytes(Mf);
  if (!Bytes) return 0;
  if (!Data) return UINT(Bytes->size());
  // A buffer that is too small receives nothing, not a part.
  if (Size < Bytes->size()) return 0;
  std::memcpy(Data, Bytes->data(), Bytes->size());
  return UINT(Bytes->size());
}

UINT GetEnhMetaFileHeader(HENHMETAFILE Mf, UINT Size, ENHMETAHEADER* Header) {
  auto Bytes = EmfBytes(Mf);
  if (!Bytes) return 0;
  if (!Header) return sizeof(ENHMETAHEADER);
  TEmrHeader H = EmfReadHeader(*Bytes);
  ENHMETAHEADER E{};
  E.iType = EMR_HEADER;
  E.nSize = EmfGetDword(Bytes->data() + 4);
  E.rclBounds = H.Bounds;
  E.rclFrame = H.Frame;
  E.dSignature = ENHMETA_SIGNATURE;
  E.nVersion = H.Version;
  E.nBytes = H.Bytes;
  E.nRecords = H.Records;
  E.nHandles = H.Handles;
  E.nDescription = DWORD(H.Description.size());
  E.offDescription = H.Description.empty() ? 0 : H.HeaderSize;
  E.nPalEntries = H.PalEntries;
  E.szlDevice = H.Device;
  E.szlMillimeters = H.Millimeters;
  E.szlMicrometers = H.Micrometers;
  // A caller with a shorter, older structure gets just the leading fields: a Size of 88 ends after
  // szlMillimeters.
  UINT N = std::min<UINT>(Size, sizeof(ENHMETAHEADER));
  std::memcpy(Header, &E, N);
  return N;
}

UINT GetEnhMetaFileDescriptionW(HENHMETAFILE Mf, UINT Count, char16_t* Buffer) {
  auto Bytes = EmfBytes(Mf);
  // A bad handle answers all ones, since 0 already means a metafile without a description.
  if (!Bytes) return UINT(-1);
  TEmrHeader H = EmfReadHeader(*Bytes);
  if (!Buffer) return UINT(H.Description.size());
  UINT N = std::min<UINT>(Count, UINT(H.Description.size()));
  std::copy_n(H.Description.begin(), N, Buffer);
  return N;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE Mf, const char* FileName) {
  if (!FileName) return Copy(Mf, nullptr);
  std::string Name(FileName);
  return Copy(Mf, &Name);
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE Mf, const char16_t* FileName) {
  if (!FileName) return Copy(Mf, nullptr);
  std::string Name = UTF8Encode(WideString(FileName));
  return Copy(Mf, &Name);
}

HENHMETAFILE GetEnhMetaFileA(const char* FileName) {
  return FileName ? FromFile(FileName) : nullptr;
}

HENHMETAFILE GetEnhMetaFileW(const char16_t* FileName) {
  return FileName ? FromFile(UTF8Encode(WideString(FileName))) : nullptr;
}

TEmfBuilder::TEmfBuilder() {
  // Room for the header; Finish rewrites it in place.
  TEmrHeader Placeholder;
  Placeholder.Write(FWriter);
}

// Tracks the highest object index seen. Slot 0 is reserved, so the count starts at 1, the default
// index 0 leaves it alone, and index 3 raises it to 4. Stock objects take no slot.
void TEmfBuilder::Counted(DWORD ObjectIndex) {
  ++FRecords;
  if (!(ObjectIndex & ENHMETA_STOCK_OBJECT) && ObjectIndex + 1 > FHandles)
    FHandles = ObjectIndex + 1;
}

// Appends the EOF, then replaces the placeholder with the caller's header once all the counts are
// known.
std::vector<Byte> TEmfBuilder::Finish(TEmrHeader Header) {
  TEmrEof Eof;
  Eof.Write(FWriter);
  std::vector<Byte> Bytes = FWriter.TakeBytes();
  const std::size_t OldHeader = EmfGetDword(Bytes.data() + 4);
  // FRecords leaves out the header and the EOF: 5 counted records give 7.
  Header.Records = DWORD(FRecords + 2);
  Header.Handles = Word(std::min<DWORD>(FHandles, 0xFFFF));
  Header.PalEntries = 0;
  // A first write only measures the header, whose own Bytes field depends on that length.
  TEmfWriter Sized;
  Header.Write(Sized);
  const std::size_t NewHeader = Sized.Position();
  // With 1000 bytes recorded behind a 100-byte placeholder, a 140-byte header gives 1040.
  Header.Bytes = DWORD(Bytes.size() - OldHeader + NewHeader);
  TEmfWriter Final;
  Header.Write(Final);
  // The real header goes where the placeholder stood, in the recorded bytes
  // themselves: a page's metafile is not held twice while it is finished.
  if (NewHeader < OldHeader) Bytes.erase(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(OldHeader - NewHeader));
  else Bytes.insert(Bytes.begin(), NewHeader - OldHeader, Byte(0));
  // The front has just been cut or padded to exactly the new header's length, so this overwrites
  // no record.
  std::copy(Final.Bytes().begin(), Final.Bytes().end(), Bytes.begin());
  // Room left over from growing stays only while it is small beside the
  // metafile, which may be kept for long.
  if (Bytes.capacity() - Bytes.size() > Bytes.size() / 4) Bytes.shrink_to_fit();
  return Bytes;
}
