/*
 * Stores Variants, binary blocks, property sets and streamed objects below EdRegistryRoot, or
 * objects as hex lines in an ini file section. Registry accesses split their path with
 * SplitRegistryPath, open the key on the one shared TRegistry and close it again, so no caller may
 * count on a key staying open across another call. TRegistryStream collects data in memory and
 * hands it to WriteLongBinary on Commit; whole components are stored through it.
 * TPropsReaderWriter instead walks the published properties, storing simple ones as single values
 * and descending into sub-objects.
 */
#include "editor/base/RegStorage.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/base/EdConsts.h"
#include "editor/base/PersHolder.h"
#include "editor/base/SortedLists.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypInfo.h"

namespace {
std::unique_ptr<TRegistry>& SharedRegistry() {
  static std::unique_ptr<TRegistry> R;
  return R;
}
// Chooses how long binaries are stored: whole under NT, otherwise as a header and chunks.
// ReadLongHeader looks for a header only when the setting is not NT, so chunked values need the
// same setting when they are read, while whole ones fall through to the plain read.
Integer PlatformId = VER_PLATFORM_WIN32_NT;

// Closes the key an operation opened, also when it fails.
struct TKeyCloser {
  TRegistry* Reg;
  ~TKeyCloser() { Reg->CloseKey(); }
};

[[noreturn]] void Unsupported() { RaiseError(LoadResText(EdConsts::SUnsupportedRegType)); }

// The registry resolves a key with a leading backslash from the root, so an
// access never depends on which key the shared object had open.
bool OpenPathKey(TRegistry* Reg, const AnsiString& Key, bool CanCreate) {
  Reg->CloseKey();
  return Reg->OpenKey("\\" + Key, CanCreate);
}

// Gives "Data__0", "Data__1" and so on for the value Data. ReadLongBinary adds the same suffix to
// the whole path, so the two must change together.
AnsiString ChunkName(const AnsiString& ValueName, Integer N) { return ValueName + "__" + IntToStr(N); }

// Chunk values N, N+1, … that an earlier, longer value left behind.
void DeleteChunksFrom(TRegistry* Reg, const AnsiString& ValueName, Integer N) {
  while (Reg->ValueExists(ChunkName(ValueName, N))) Reg->DeleteValue(ChunkName(ValueName, N++));
}

// Total is the length of all data in bytes, Chunk the size of every chunk but the last, which may
// be shorter; a number that does not parse becomes 0.
struct TLongHeader {
  Integer Total = 0;
  Integer Chunk = 0;
};

// Only a value of at most the header's size can be one: the original read
// it into a 36-byte buffer, which a larger value does not fit.
bool ReadLongHeader(const AnsiString& Path, TLongHeader& H) {
  if (IsWinNT()) return false;
  const Integer Size = GetRegistryDataSize(Path);
  const Integer SigLen = Integer(std::strlen(LongRegKeySignature));
  // The -1 of a key that does not open is turned away here as well.
  if (Size < SigLen || Size > LongRegKeyHeaderSize) return false;
  char Buf[LongRegKeyHeaderSize] = {};
  if (ReadBinaryFromRegistry(Path, Buf, Size) != Size) return false;
  if (std::memcmp(Buf, LongRegKeySignature, std::size_t(SigLen)) != 0) return false;
  const AnsiString Text(Buf, std::size_t(Size));
  // Copy counts from 1. Behind a signature of 15 characters the total takes positions 16 to 25, a
  // space 26 and the chunk size 27 to 36, as WriteLongBinary prints them; "0000002500" gives 2500.
  H.Total = StrToIntDef(Trim(Copy(Text, 16, 10)), 0);
  H.Chunk = StrToIntDef(Trim(Copy(Text, 27, 10)), 0);
  return true;
}
}  // namespace

TRegistry* GetSharedRegistry() {
  auto& R = SharedRegistry();
  if (!R) R = std::make_unique<TRegistry>();
  return R.get();
}

// Pointers handed out by GetSharedRegistry end here; the next request makes a new object.
void FreeSharedRegistry() { SharedRegistry().reset(); }

Integer GetEdPlatformId() { return PlatformId; }
void SetEdPlatformId(Integer Id) { PlatformId = Id; }
bool IsWinNT() { return PlatformId == VER_PLATFORM_WIN32_NT; }

AnsiString AddBackslash(const AnsiString& S) {
  // An empty string stays empty, so joining a path onto it does not give that path a leading
  // backslash.
  if (S.empty() || S.back() == '\\') return S;
  return S + "\\";
}

AnsiString RemoveBackslash(const AnsiString& S) {
  if (!S.empty() && S.back() == '\\') return S.substr(0, S.size() - 1);
  return S;
}

void SplitRegistryPath(const AnsiString& Path, AnsiString& Key, AnsiString& ValueName) {
  const AnsiString Full = AddBackslash(EdRegistryRoot) + Path;
  // Splits at the last backslash: with root "Software\Demo" and path "Fonts\Size" the key is
  // "Software\Demo\Fonts" and the name "Size". A path ending in a backslash gives an empty name.
  // With no backslash at all rfind returns npos, and npos + 1 wraps to 0, so the whole text
  // becomes the name and the key is empty.
  const std::size_t Last = Full.rfind('\\');
  ValueName = Full.substr(Last + 1);
  Key = RemoveBackslash(Full.substr(0, Last + 1));
}

// ---------------------------------------------------------------------------
// Variant values

void WriteToRegistry(const AnsiString& Path, const Variant& Value) {
  if (Path.empty()) return;
  AnsiString Key, Name;
  SplitRegistryPath(Path, Key, Name);
  TRegistry* Reg = GetSharedRegistry();
  if (!OpenPathKey(Reg, Key, true)) throw ERegistryException("Failed to create key " + Key);
  TKeyCloser Closer{Reg};
  // The Variant's type decides the stored form, and ReadFromRegistry has to mirror each case.
  // Booleans go in as 0 or 1, dates as floats.
  switch (VarType(Value)) {
    case varSmallint:
    case varInteger:
    case varByte: Reg->WriteInteger(Name, Value.AsInteger()); break;
    case varSingle:
    case varDouble: Reg->WriteFloat(Name, Value.AsDouble()); break;
    case varCurrency: {
      // Currency is kept as its scaled 64-bit integer, which avoids the rounding of a float; the
      // reader insists on exactly these 8 bytes.
      const Int64 Scaled = Value.AsCurrency().Scaled;
      Reg->WriteBinaryData(Name, &Scaled, sizeof Scaled);
      break;
    }
    case varDate: Reg->WriteFloat(Name, Value.AsDateTime()); break;
    case varOleStr:
    case varString: Reg->WriteString(Name, Value.AsString()); break;
    case varBoolean: Reg->WriteInteger(Name, Value.AsBoolean() ? 1 : 0); break;
    default: Unsupported();
  }
}

// The type of Default selects how the value is read, so it should be the type that was written.
// Default itself comes back for an empty path, a key that does not open or a value that does not
// exist. An Empty or Null default raises an error once the value exists.
Variant ReadFromRegistry(const AnsiString& Path, const Variant& Default) {
  Variant Result = Default;
  if (Path.empty()) return Result;
  AnsiString Key, Name;
  SplitRegistryPath(Path, Key, Name);
  TRegistry* Reg = GetSharedRegistry();
  if (!OpenPathKey(Reg, Key, false)) return Result;
  TKeyCloser Closer{Reg};
  if (!Reg->ValueExists(Name)) return Result;
  switch (VarType(Default)) {
    case varSmallint:
    case varInteger:
    case varByte: return Variant(Reg->ReadInteger(Name));
    case varSingle:
    case varDouble: return Variant(Reg->ReadFloat(Name));
    case varCurrency: {
      Int64 Scaled = 0;
      if (Reg->GetDataSize(Name) != Integer(sizeof Scaled))
        throw ERegistryException("Invalid data type for '" + Name + "'");
      Reg->ReadBinaryData(Name, &Scaled, sizeof Scaled);
      return Variant(Currency::FromScaled(Scaled));
    }
    case varDate: return Variant::FromDate(Reg->ReadFloat(Name));
    case varOleStr:
    case varString: return Variant(Reg->ReadString(Name));
    case varBoolean: return Variant(Reg->ReadBool(Name));
    default:
      RaiseError(LoadResText(EdConsts::SUnsupportedRegType) + "($" + IntToHex(VarType(Default), 4) + ")");
  }
}

// ---------------------------------------------------------------------------
// Binary values

void WriteBinaryToRegistry(const AnsiString& Path, const void* Data, Integer Size) {
  if (Path.empty()) return;
  AnsiString Key, Name;
  SplitRegistryPath(Path, Key, Name);
  // Data needs both a key and a name, so a path ending in a backslash is ignored without an error.
  if (Key.empty() || Name.empty()) return;
  TRegistry* Reg = GetSharedRegistry();
  if (!OpenPathKey(Reg, Key, true)) throw ERegistryException("Failed to create key " + Key);
  TKeyCloser Closer{Reg};
  Reg->WriteBinaryData(Name, Data, Size);
}

Integer GetRegistryDataSize(const AnsiString& Path) {
  // The answer is -1, not 0, when there is no path or key to look in; TRegistryStream::Commit
  // tests for it.
  if (Path.empty()) return -1;
  AnsiString Key, Name;
  SplitRegistryPath(Path, Key, Name);
  TRegistry* Reg = GetSharedRegistry();
  if (!OpenPathKey(Reg, Key, false)) return -1;
  TKeyCloser Closer{Reg};
  return Reg->GetDataSize(Name);
}

Integer ReadBinaryFromRegistry(const AnsiString& Path, void* Buffer, Integer Size) {
  if (Path.empty()) return 0;
  AnsiString Key, Name;
  SplitRegistryPath(Path, Key, Name);
  TRegistry* Reg = GetSharedRegistry();
  if (!OpenPathKey(Reg, Key, false)) return 0;
  TKeyCloser Closer{Reg};
  return Reg->ReadBinaryData(Name, Buffer, Size);
}

void WriteLongBinary(const AnsiString& Path, const void* Data, Integer Size) {
  if (Path.empty()) return;
  AnsiString Key, Name;
  SplitRegistryPath(Path, Key, Name);
  if (Key.empty() || Name.empty()) return;
  if (Size < 0) Size = 0;
  TRegistry* Reg = GetSharedRegistry();
  if (!OpenPathKey(Reg, Key, true)) throw ERegistryException("Failed to create key " + Key);
  TKeyCloser Closer{Reg};
  // Counts the chunk values written below. Under NT it stays 0, which makes the clean-up at the
  // end start with chunk 0.
  Integer Chunks = 0;
  if (IsWinNT()) {
    Reg->WriteBinaryData(Name, Data, Size);
  } else {
    // The extra byte takes the terminating zero of snprintf, which is not stored.
    char Header[LongRegKeyHeaderSize + 1];
    std::snprintf(Header, sizeof Header, "%s%.10d %.10d", LongRegKeySignature, int(Size), int(LongBinaryChunkSize));
    Reg->WriteBinaryData(Name, Header, LongRegKeyHeaderSize);
    const auto* P = static_cast<const Byte*>(Data);
    // Were the chunk size 1000, 2500 bytes would go out as chunks 0, 1 and 2 with 1000, 1000 and
    // 500 bytes. A size of 0 leaves the header alone.
    for (Integer Done = 0; Done < Size; Done += LongBinaryChunkSize)
      Reg->WriteBinaryData(ChunkName(Name, Chunks++), P + Done, IntMin(Size - Done, LongBinaryChunkSize));
  }
  // Needs the key still open. It starts right behind the chunks just written, at 3 after three of
  // them, and ends at the first number that does not exist.
  DeleteChunksFrom(Reg, Name, Chunks);
}

Integer GetLongBinarySize(const AnsiString& Path) {
  TLongHeader H;
  if (ReadLongHeader(Path, H)) return H.Total;
  return GetRegistryDataSize(Path);
}

Integer ReadLongBinary(const AnsiString& Path, void* Buffer, Integer Size) {
  TLongHeader H;
  if (!ReadLongHeader(Path, H)) return ReadBinaryFromRegistry(Path, Buffer, Size);
  // The chunk size is the limit each stored chunk is checked against below, so without one nothing
  // is read.
  if (H.Chunk <= 0) return 0;
  auto* Out = static_cast<Byte*>(Buffer);
  // Limits the copy to what the buffer holds and to what the header promises.
  Integer Remaining = IntMin(Size, H.Total);
  Integer Result = 0;
  std::vector<Byte> Chunk;
  for (Integer N = 0; Remaining > 0; ++N) {
    const AnsiString ChunkPath = Path + "__" + IntToStr(N);
    const Integer Stored = GetRegistryDataSize(ChunkPath);
    if (Stored <= 0 || Stored > H.Chunk) break;  // missing or not one of ours
    Chunk.resize(std::size_t(Stored));
    const Integer Got = ReadBinaryFromRegistry(ChunkPath, Chunk.data(), Stored);
    const Integer Take = IntMin(Got, Remaining);
    std::memcpy(Out + Result, Chunk.data(), std::size_t(Take));
    Result += Take;
    Remaining -= Take;
    // A chunk below full size counts as the last one. With Total 2500 and Chunk 1000 the reads
    // give 1000, 1000 and 500; if chunk 1 held just 600 bytes, reading would end there with a
    // result of 1600.
    if (Got < H.Chunk) break;
  }
  return Result;
}

// ---------------------------------------------------------------------------
// TRegistryStream

TRegistryStream::TRegistryStream(const AnsiString& APath, Word Mode) : FPath(APath) {
  if (Mode == fmCreate) {
    // Creating empties the stored value at once, along with its chunks, before anything is written
    // to the stream.
    WriteLongBinary(FPath, nullptr, 0);
    return;
  }
  FInitialSize = GetLongBinarySize(FPath);
  if (FInitialSize > 0) {
    SetSize(FInitialSize);
    const Integer Got = ReadLongBinary(FPath, Memory(), FInitialSize);
    if (Got < FInitialSize) SetSize(Got);
  }
}

TRegistryStream::~TRegistryStream() {
  try {
    Commit();
  } catch (...) {
    // A destructor cannot report it; callers that must know call Commit.
  }
}

Integer TRegistryStream::Write(const void* Buffer, Integer Count) {
  const Integer N = TMemoryStream::Write(Buffer, Count);
  // Needed for a write that leaves the size as it was, which Commit could not notice by comparing
  // sizes.
  FWritten = true;
  FCommitted = false;
  return N;
}

void TRegistryStream::Commit() {
  if (FCommitted) return;
  const Int64 Size = GetSize();
  // A stream whose value was missing (-1) and that was never written to stores nothing. Otherwise
  // a write, or a size changed without one, is enough.
  if (FWritten || (FInitialSize != -1 && Size != FInitialSize)) WriteLongBinary(FPath, Memory(), Integer(Size));
  // Set only after the write returned, so a failed commit is tried again by the next call or by
  // the destructor.
  FCommitted = true;
}

// ---------------------------------------------------------------------------
// Property values

Variant GetPropAsVariant(TObject* Obj, const TPropInfo* Prop) {
  switch (Prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet: return Variant(Integer(GetOrdProp(Obj, Prop)));
    case tkClass: return Variant(Integer(reinterpret_cast<std::intptr_t>(GetObjectProp(Obj, Prop))));
    case tkFloat: return Variant(GetFloatProp(Obj, Prop));
    case tkString:
    case tkLString:
    case tkWString:
    case tkWChar: return Variant(GetStrProp(Obj, Prop));
    // Read in TPropsReaderWriter takes the Empty Variant as the sign to leave the property alone.
    default: return Variant();
  }
}

void SetPropFromVariant(TObject* Obj, const TPropInfo* Prop, const Variant& Value) {
  switch (Prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet: {
      // Text is converted as a number and raises when it is none; TPropsReaderWriter::Read catches
      // that and goes on with the next property.
      Int64 V;
      if (VarIsStr(Value))
        V = StrToInt(Value.AsString());
      else if (VarType(Value) == varBoolean)
        V = Value.AsBoolean() ? 1 : 0;
      else
        V = Value.AsInteger();
      // GetPropAsVariant narrows a set to a signed Integer, so one that uses bit 31 comes back
      // negative. Keeping the low 32 bits as unsigned removes the sign extension: -2147483648
      // becomes 2147483648.
      if (Prop->Kind() == tkSet) V = Int64(std::uint32_t(V));
      SetOrdProp(Obj, Prop, V);
      break;
    }
    case tkFloat: SetFloatProp(Obj, Prop, Value.AsDouble()); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkWChar: SetStrProp(Obj, Prop, Value.AsString()); break;
    default: break;
  }
}

void CopyPublishedProp(TObject* Source, TObject* Dest, const AnsiString& Name) {
  if (!Source || !Dest || Source == Dest) return;
  const TPropInfo* S = Source->ClassType()->FindProperty(Name);
  const TPropInfo* D = Dest->ClassType()->FindProperty(Name);
  // Properties are paired by name, so the two classes may differ: one that is absent on either
  // side or read-only in the destination is passed over. Below, the source's kind picks the case,
  // and the destination must have a setter that fits it.
  if (!S || !D || !D->Writable()) return;
  switch (S->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar:
      if (D->SetOrd && S->GetOrd) SetOrdProp(Dest, D, GetOrdProp(Source, S));
      break;
    case tkClass:
      // The destination's setter receives the source's own object; whether it copies the contents
      // or keeps the pointer is up to that setter.
      if (D->SetObj) SetObjectProp(Dest, D, GetObjectProp(Source, S));
      break;
    case tkFloat:
      if (D->SetFloat) SetFloatProp(Dest, D, GetFloatProp(Source, S));
      break;
    case tkString:
    case tkLString:
      if (D->SetStr || D->SetWStr) SetStrProp(Dest, D, GetStrProp(Source, S));
      break;
    case tkWString:
      // The wide setter is tried first, so text going from wide to wide is not converted on the
      // way.
      if (D->SetWStr) SetWideStrProp(Dest, D, GetWideStrProp(Source, S));
      else if (D->SetStr) SetStrProp(Dest, D, GetStrProp(Source, S));
      break;
    default: break;
  }
}

void CopyPublishedProps(TObject* Source, TObject* Dest, const AnsiString* SkipList) {
  if (!Source || !Dest || Source == Dest) return;
  TStringList Skip;
  // A null SkipList skips nothing. The walk follows the source's properties; names the destination
  // lacks drop out in CopyPublishedProp.
  if (SkipList) Skip.SetCommaText(*SkipList);
  for (const TPropInfo* P : Source->ClassType()->Properties())
    if (Skip.IndexOf(P->Name) < 0) CopyPublishedProp(Source, Dest, P->Name);
}

void AssignPropList(TObject* Source, TObject* Dest, const AnsiString& Names) {
  if (!Source || !Dest || Source == Dest) return;
  TStringList List;
  List.SetCommaText(Names);
  // Copies in the order of the list, which matters when one setter depends on another property.
  for (Integer I = 0; I < List.GetCount(); ++I) CopyPublishedProp(Source, Dest, List.GetStrings(I));
}

void EnumPublishedProps(TObject* Obj, bool OnlyStored, const TEnumPropProc& Proc) {
  if (!Obj) return;
  for (const TPropInfo* P : GetPropList(Obj->ClassType()))
    if (!OnlyStored || P->IsStored(Obj)) Proc(Obj, P);
}

// ---------------------------------------------------------------------------
// Components and objects

void SaveComponentToRegistry(const AnsiString& Path, TPersistent* Obj, bool AsText) {
  TRegistryStream Stream(Path, fmCreate);
  if (AsText)
    WriteComponentText(&Stream, Obj);
  else
    WriteComponentBinary(&Stream, Obj);
  // Committed explicitly because the destructor swallows errors; this way a failed write reaches
  // the caller.
  Stream.Commit();
}

void LoadComponentFromRegistry(const AnsiString& Path, TPersistent* Obj, bool AsText) {
  TRegistryStream Stream(Path, fmOpenRead);
  // With nothing stored Obj stays as it is, and the reader is not started on an empty stream.
  if (Stream.GetSize() == 0) return;
  Stream.SetPosition(0);
  if (AsText)
    ReadComponentText(&Stream, Obj);
  else
    ReadComponentBinary(&Stream, Obj);
}

void TPropsReaderWriter::Write(TPersistent* Obj) const {
  if (!Obj) return;
  // Each value closes its key; the store is written once at the end.
  TRegWriteBatch Batch;
  for (const TPropInfo* P : GetPropList(Obj->ClassType())) {
    if (!P->IsStored(Obj)) continue;
    const AnsiString Path = FPrefix + P->Name;
    if (P->Kind() == tkClass) {
      TObject* Sub = GetObjectProp(Obj, P);
      // Strings and collections are persistents too, so they are tried before the general descent
      // into a sub-object. A nil object fails all three casts and writes nothing.
      if (auto* S = dynamic_cast<TStrings*>(Sub))
        WriteToRegistry(Path, Variant(S->GetText()));
      else if (auto* C = dynamic_cast<TCollection*>(Sub))
        SaveTextObjectToRegistry(Path, C);
      else if (auto* O = dynamic_cast<TPersistent*>(Sub))
        TPropsReaderWriter(Path).Write(O);
      continue;
    }
    WriteToRegistry(Path, GetPropAsVariant(Obj, P));
  }
}

void TPropsReaderWriter::Read(TPersistent* Obj) const {
  if (!Obj) return;
  for (const TPropInfo* P : GetPropList(Obj->ClassType())) {
    if (!P->IsStored(Obj)) continue;
    const AnsiString Path = FPrefix + P->Name;
    // A value that does not read as its property's type (written by another
    // version, or by hand) leaves the property as it was.
    try {
      if (P->Kind() == tkClass) {
        TObject* Sub = GetObjectProp(Obj, P);
        if (auto* S = dynamic_cast<TStrings*>(Sub))
          S->SetText(ReadFromRegistry(Path, Variant(S->GetText())).AsString());
        else if (auto* C = dynamic_cast<TCollection*>(Sub))
          LoadTextObjectFromRegistry(Path, C);
        else if (auto* O = dynamic_cast<TPersistent*>(Sub))
          TPropsReaderWriter(Path).Read(O);
        continue;
      }
      // The current value doubles as the default: its type tells ReadFromRegistry how to read, and
      // for a missing value it comes back unchanged, so the setter then receives what the property
      // already had.
      const Variant Current = GetPropAsVariant(Obj, P);
      if (VarIsEmpty(Current) || !P->Writable()) continue;
      SetPropFromVariant(Obj, P, ReadFromRegistry(Path, Current));
    } catch (const Exception&) {
    }
  }
}

void SavePropsToRegistry(TPersistent* Obj, const AnsiString& Key) { TPropsReaderWriter(Key).Write(Obj); }

void LoadPropsFromRegistry(TPersistent* Obj, const AnsiString& Key) { TPropsReaderWriter(Key).Read(Obj); }

// ---------------------------------------------------------------------------
// Ini storage

bool UseIniStorage = false;
AnsiString IniStorageFileName;

namespace {
constexpr Integer IniBytesPerLine = 32;
constexpr size_t IniSectionLimit = 32767;

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}
}  // namespace

namespace {
bool IsHeader(const AnsiString& Line) {
  const AnsiString T = Trim(Line);
  return T.size() >= 2 && T[0] == '[' && T.back() == ']';
}

bool IsHeaderOf(const AnsiString& Line, const AnsiString& Section) {
  const AnsiString T = Trim(Line);
  // Letter case and blanks inside the brackets do not count: "[ fonts ]" is a header of "Fonts".
  return IsHeader(T) && AnsiCompareText(Trim(T.substr(1, T.size() - 2)), Section) == 0;
}

// The lines of the section (headers excluded) as [First, End) of Lines;
// First is npos without the section.
std::pair<Integer, Integer> SectionRange(const TStringList& Lines, const AnsiString& Section) {
  for (Integer I = 0; I < Lines.GetCount(); ++I) {
    if (!IsHeaderOf(Lines.GetStrings(I), Section)) continue;
    // The section ends at the next header of whatever name, or at the end of the file. With its
    // header at index 4 and the next one at index 7 the result is {5, 7}.
    Integer End = I + 1;
    while (End < Lines.GetCount() && !IsHeader(Lines.GetStrings(End))) ++End;
    return {I + 1, End};
  }
  return {-1, -1};
}
}  // namespace

void WriteStreamToIniSection(const AnsiString& FileName, const AnsiString& Section, TStream* Stream) {
  static const char Digits[] = "0123456789ABCDEF";
  // The section's lines are no key=value pairs: the file is edited as
  // lines, everything outside the section kept as it was.
  TStringList Lines;
  if (FileExists(FileName)) Lines.LoadFromFile(FileName);
  // Removes every section of that name, not just the first. The range starts behind the header, so
  // going down to R.first - 1 takes the header too: {5, 7} deletes 6, 5 and 4. Going backwards
  // keeps the indexes still to be deleted valid.
  for (auto R = SectionRange(Lines, Section); R.first >= 0; R = SectionRange(Lines, Section))
    for (Integer I = R.second - 1; I >= R.first - 1; --I) Lines.Delete(I);
  // Sets the new section off with a blank line unless there is one already. The section ends up
  // last in the file, wherever it stood before.
  if (Lines.GetCount() > 0 && !Trim(Lines.GetStrings(Lines.GetCount() - 1)).empty()) Lines.Add("");
  Lines.Add("[" + Section + "]");
  Stream->SetPosition(0);
  Byte Buffer[IniBytesPerLine];
  for (;;) {
    const Integer N = Stream->Read(Buffer, IniBytesPerLine);
    if (N <= 0) break;
    AnsiString Line;
    for (Integer I = 0; I < N; ++I) {
      // High half first: the byte 0x3F becomes "3F", and a full line of 32 bytes has 64 digits.
      Line += Digits[Buffer[I] >> 4];
      Line += Digits[Buffer[I] & 15];
    }
    Lines.Add(Line);
  }
  SaveFileAtomically(FileName, Lines.GetText());
}

void ReadStreamFromIniSection(const AnsiString& FileName, const AnsiString& Section, TStream* Stream) {
  if (!FileExists(FileName)) return;
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  const auto R = SectionRange(Lines, Section);
  if (R.first < 0) return;
  size_t Seen = 0;
  std::vector<Byte> Bytes;
  for (Integer L = R.first; L < R.second && Seen < IniSectionLimit; ++L) {
    const AnsiString Line = Trim(Lines.GetStrings(L));
    // The limit counts characters and line ends together. Full lines of 64 digits cost 65 each, so
    // 504 of them use 32760; a 505th has room for 7 characters, which give 3 bytes.
    const size_t Room = std::min(Line.size(), IniSectionLimit - Seen);
    // The line's end counted as the terminator a section buffer holds.
    Seen += Room + 1;
    for (size_t I = 0; I + 1 < Room; I += 2) {
      const int Hi = HexDigit(Line[I]), Lo = HexDigit(Line[I + 1]);
      // A character that is no hex digit ends its line, but the following lines are still read. An
      // odd digit at the end of a line is dropped by the loop condition.
      if (Hi < 0 || Lo < 0) break;
      Bytes.push_back(Byte(Hi * 16 + Lo));
    }
  }
  if (!Bytes.empty()) Stream->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
}

namespace {
// The object as the root the component stream writes: itself when it is a
// component, else a holder named as the stored sections expect.
struct TIniRoot {
  // Root can point to the Holder inside this same object, so a TIniRoot must not be copied or
  // moved while Root is in use. Either way the binary streaming gets a component and adds no
  // holder of its own.
  explicit TIniRoot(TPersistent* Obj) : Holder(nullptr) {
    Root = dynamic_cast<TComponent*>(Obj);
    if (!Root) {
      Holder.SetName("PersHolder");
      Holder.SetP(Obj);
      Root = &Holder;
    }
  }
  TPersHolder Holder;
  TComponent* Root = nullptr;
};
}  // namespace

void SavePropsToIni(TPersistent* Obj, const AnsiString& FileName, const AnsiString& Section) {
  if (!Obj) return;
  TIniRoot R(Obj);
  TMemoryStream Stream;
  // The object is streamed completely before the file is touched, so a failure here leaves the ini
  // file as it was.
  WriteComponentBinary(&Stream, R.Root);
  WriteStreamToIniSection(FileName, Section, &Stream);
}

void LoadPropsFromIni(TPersistent* Obj, const AnsiString& FileName, const AnsiString& Section) {
  if (!Obj) return;
  TMemoryStream Stream;
  ReadStreamFromIniSection(FileName, Section, &Stream);
  // A missing file or section, or one without hex data, leaves the stream empty, and Obj then
  // keeps its values.
  if (Stream.GetSize() == 0) return;
  Stream.SetPosition(0);
  TIniRoot R(Obj);
  ReadComponentBinary(&Stream, R.Root);
}
