/*
 * Keeps a tree of registry keys and values in memory, backed by one text file, and gives TRegistry
 * objects access to it. Key and value operations take the store's lock, let Sync reload the tree
 * if the file has changed, and walk from a root to the node they need. A TRegistry remembers its
 * open key as a path and not as a node pointer, because a reload or a deletion frees nodes.
 * Changes set a dirty flag, and Flush then writes the whole tree out again.
 */
#include "platform/rtl/Registry.h"
#include "platform/rtl/ByteOrder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Strings.h"

// --- The store --------------------------------------------------------------------
//
// File layout, one item a line (CR LF or LF):
//   SXREG 1
//   [HKEY_CURRENT_USER\Software\Vendor]      a key (parents implied)
//   "Name"=dword:0000002a                     REG_DWORD
//   "Text"="a \"quoted\" text"                REG_SZ (the final NUL implied)
//   "Path"=expand:"%HOME%\x"                  REG_EXPAND_SZ
//   "Blob"=hex:01,ff                          REG_BINARY
//   @=hex(7):61,00,00                         the default value; any other type
// Names and texts escape \\ \" and control bytes as \xHH; other bytes are
// the ANSI bytes as stored. Lines that do not parse are skipped.

namespace {

constexpr size_t MaxKeyNameLength = 255;
constexpr size_t MaxValueNameLength = 16383;

// Data holds the raw bytes: text with its final NUL, a REG_DWORD as four bytes with the lowest
// first. An empty Name is the key's default value.
struct TRegValue {
  AnsiString Name;
  DWORD Type = REG_NONE;
  std::string Data;
};

// Sub-keys are held by pointer, so a TRegNode* stays valid while its siblings are added. Values
// lie directly in the vector, so a pointer from FindValue holds just until Values is next changed.
struct TRegNode {
  AnsiString Name;
  std::vector<std::unique_ptr<TRegNode>> Keys;
  std::vector<TRegValue> Values;

  TRegNode* FindKey(const AnsiString& KeyName) const {
    for (const auto& K : Keys)
      if (AnsiSameText(K->Name, KeyName)) return K.get();
    return nullptr;
  }
  TRegNode* AddKey(const AnsiString& KeyName) {
    Keys.push_back(std::make_unique<TRegNode>());
    Keys.back()->Name = KeyName;
    return Keys.back().get();
  }
  TRegValue* FindValue(const AnsiString& ValueName) {
    for (auto& V : Values)
      if (AnsiSameText(V.Name, ValueName)) return &V;
    return nullptr;
  }
};

struct TRootName {
  HKEY Key;
  const char* Name;
};
// The position here is also the index into TRegStore::FRoots; Root and Flush both rely on the two
// arrays running in step.
const TRootName RootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

// Empty components are kept: "A\B" gives two parts, "A\" gives "A" and "", and "" gives none.
// ResolvePath and Load decide what an empty part means.
std::vector<AnsiString> SplitPath(const AnsiString& Path) {
  std::vector<AnsiString> Parts;
  if (Path.empty()) return Parts;
  size_t Start = 0;
  for (;;) {
    const size_t Sep = Path.find('\\', Start);
    Parts.push_back(Path.substr(Start, Sep == AnsiString::npos ? AnsiString::npos : Sep - Start));
    if (Sep == AnsiString::npos) break;
    Start = Sep + 1;
  }
  return Parts;
}

AnsiString Escape(const AnsiString& S) {
  AnsiString R;
  for (const char C : S) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the "< 0x20" test; as
    // unsigned they go through unescaped.
    const auto U = static_cast<unsigned char>(C);
    if (C == '\\' || C == '"') {
      R += '\\';
      R += C;
    } else if (U < 0x20 || U == 0x7F) {
      char Buf[5];
      std::snprintf(Buf, sizeof Buf, "\\x%02X", U);
      R += Buf;
    } else {
      R += C;
    }
  }
  return R;
}


// Reads a quoted, escaped text at P (which points at the opening quote);
// leaves P after the closing quote. False when malformed.
bool Unquote(const AnsiString& Line, size_t& P, AnsiString& Out) {
  if (P >= Line.size() || Line[P] != '"') return false;
  ++P;
  Out.clear();
  while (P < Line.size()) {
    const char C = Line[P++];
    if (C == '"') return true;
    if (C != '\\') {
      Out += C;
      continue;
    }
    if (P >= Line.size()) return false;
    const char E = Line[P++];
    if (E == 'x') {
      // Both digits must lie within the line, so the bounds test has to come before Line[P + 1] is
      // read.
      const int Value = P + 2 > Line.size() ? -1 : HexByteValue(Line[P], Line[P + 1]);
      if (Value < 0) return false;
      Out += static_cast<char>(Value);
      P += 2;
    } else {
      Out += E;
    }
  }
  return false;
}

// Reads two-digit bytes separated by commas: "01,ff" gives two bytes. An empty text succeeds with
// no bytes, which is how a value of size zero comes back from the file.
bool ParseHexBytes(const AnsiString& S, std::string& Out) {
  Out.clear();
  size_t P = 0;
  while (P < S.size()) {
    const int Value = P + 2 > S.size() ? -1 : HexByteValue(S[P], S[P + 1]);
    if (Value < 0) return false;
    Out += static_cast<char>(Value);
    P += 2;
    if (P < S.size()) {
      if (S[P] != ',') return false;
      ++P;
    }
  }
  return true;
}

// A text value written as text: one final NUL and no other.
bool IsPlainText(const std::string& Data) {
  // The first NUL must also be the last byte. "ab\0" passes; "a\0b\0" does not, and FormatValue
  // then writes it as hex(1) so that the inner NUL survives.
  return !Data.empty() && Data.back() == '\0' && Data.find('\0') == Data.size() - 1;
}

AnsiString FormatValue(const TRegValue& V) {
  AnsiString Line = V.Name.empty() ? AnsiString("@") : "\"" + Escape(V.Name) + "\"";
  Line += '=';
  // The short form fits exactly four bytes; a REG_DWORD of another size falls through to hex(4),
  // which keeps its data as it is.
  if (V.Type == REG_DWORD && V.Data.size() == 4) {
    DWORD D = 0;
    // Goes from the highest byte down to the lowest: the bytes 2a 00 00 00 become 0000002a.
    for (int I = 3; I >= 0; --I) D = (D << 8) | static_cast<unsigned char>(V.Data[static_cast<size_t>(I)]);
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "dword:%08x", static_cast<unsigned>(D));
    return Line + Buf;
  }
  if ((V.Type == REG_SZ || V.Type == REG_EXPAND_SZ) && IsPlainText(V.Data)) {
    if (V.Type == REG_EXPAND_SZ) Line += "expand:";
    return Line + "\"" + Escape(V.Data.substr(0, V.Data.size() - 1)) + "\"";
  }
  Line += V.Type == REG_BINARY ? AnsiString("hex:") : "hex(" + std::to_string(V.Type) + "):";
  // Byte by byte from a table: the editor's options hold long binary values,
  // and the whole store is written at each flush.
  static constexpr char Digits[] = "0123456789abcdef";
  Line.reserve(Line.size() + V.Data.size() * 3);
  for (size_t I = 0; I < V.Data.size(); ++I) {
    const auto B = static_cast<unsigned char>(V.Data[I]);
    if (I) Line += ',';
    Line += Digits[B >> 4];
    Line += Digits[B & 15];
  }
  return Line;
}

// The reverse of FormatValue; what one writes the other must read back to the same type and bytes.
// On false, V may be partly filled, so the caller has to discard it.
bool ParseValue(const AnsiString& Line, TRegValue& V) {
  size_t P = 0;
  if (Line.compare(0, 2, "@=") == 0) {
    V.Name.clear();
    // Leaves P on the '=', where Unquote also leaves it for a named value written by FormatValue,
    // so one test below serves both forms.
    P = 1;
  } else if (!Unquote(Line, P, V.Name)) {
    return false;
  }
  if (P >= Line.size() || Line[P] != '=') return false;
  const AnsiString Rest = Line.substr(P + 1);
  if (Rest.compare(0, 6, "dword:") == 0) {
    const AnsiString Hex = Rest.substr(6);
    if (Hex.size() != 8 || !std::all_of(Hex.begin(), Hex.end(), [](char C) { return HexDigitValue(C) >= 0; }))
      return false;
    const auto D = static_cast<DWORD>(std::strtoul(Hex.c_str(), nullptr, 16));
    V.Type = REG_DWORD;
    V.Data.assign({static_cast<char>(D), static_cast<char>(D >> 8), static_cast<char>(D >> 16),
                   static_cast<char>(D >> 24)});
    return true;
  }
  if (Rest.compare(0, 4, "hex:") == 0) {
    V.Type = REG_BINARY;
    return ParseHexBytes(Rest.substr(4), V.Data);
  }
  if (Rest.compare(0, 4, "hex(") == 0) {
    const size_t Close = Rest.find("):");
    // "hex(" is four characters long, so a parenthesis found at 4 means that the type number is
    // missing.
    if (Close == AnsiString::npos || Close == 4) return false;
    const AnsiString Num = Rest.substr(4, Close - 4);
    // Ten digits are enough for the largest DWORD, 4294967295.
    if (Num.size() > 10 || !std::all_of(Num.begin(), Num.end(), [](char C) { return C >= '0' && C <= '9'; }))
      return false;
    V.Type = static_cast<DWORD>(std::strtoul(Num.c_str(), nullptr, 10));
    return ParseHexBytes(Rest.substr(Close + 2), V.Data);
  }
  size_t Q = 0;
  AnsiString Text;
  AnsiString Quoted = Rest;
  V.Type = REG_SZ;
  if (Rest.compare(0, 7, "expand:") == 0) {
    V.Type = REG_EXPAND_SZ;
    Quoted = Rest.substr(7);
  }
  // Text after the closing quote makes the whole line invalid.
  if (!Unquote(Quoted, Q, Text) || Q != Quoted.size()) return false;
  // Puts back the final NUL that FormatValue left out.
  V.Data = Text + '\0';
  return true;
}

// Tells whether the file is still the one last read or written. The inode takes part because a
// rename puts a different file under the same name, perhaps with equal size and time. Two missing
// files compare equal, so an absent store is not loaded again at each access.
struct TFileStamp {
  bool Exists = false;
  Int64 Size = 0, MTimeNs = 0, Ino = 0;
  bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const AnsiString& FileName) {
  TFileStamp S;
  struct stat St{};
  if (::stat(FileName.c_str(), &St) != 0) return S;
  S.Exists = true;
  S.Size = static_cast<Int64>(St.st_size);
  S.MTimeNs = static_cast<Int64>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
  S.Ino = static_cast<Int64>(St.st_ino);
  return S;
}

class TRegStore {
public:
  std::mutex Lock;

  ~TRegStore() {
    // Last chance for changes of a registry object that was never closed.
    try {
      std::lock_guard<std::mutex> Guard(Lock);
      Flush(TSaveMode::Durable);
    } catch (...) {
    }
  }

  // Brings the in-memory tree up to date with the file (caller holds Lock).
  void Sync() {
    const AnsiString Name = RegStoreFileName();
    // The name depends on the environment and can change while the program runs. Pending changes
    // belong to the old file, so they are flushed before FFileName is replaced.
    if (FLoaded && Name != FFileName) {
      Flush(TSaveMode::Durable);
      FLoaded = false;
    }
    // With unsaved changes the tree in memory wins over a file changed by someone else, because
    // loading would throw those changes away.
    if (FLoaded && (FDirty || StampOf(Name) == FStamp)) return;
    FFileName = Name;
    Load();
  }

  TRegNode* Root(HKEY Key) {
    for (size_t I = 0; I < std::size(RootNames); ++I)
      if (RootNames[I].Key == Key) return &FRoots[I];
    return nullptr;
  }

  // The node at Parts below Root; nullptr when missing (or, with Create,
  // when a part cannot be a key name).
  TRegNode* Walk(HKEY RootKey, const std::vector<AnsiString>& Parts, bool Create) {
    // With no parts this yields the root node itself. An HKEY that is not in RootNames yields
    // nullptr.
    TRegNode* N = Root(RootKey);
    for (const auto& Part : Parts) {
      if (!N) return nullptr;
      TRegNode* Next = N->FindKey(Part);
      if (!Next) {
        if (!Create) return nullptr;
        Next = N->AddKey(Part);
        // A newly created key is a change in itself, so it is written at the next flush even if it
        // never receives a value.
        FDirty = true;
      }
      N = Next;
    }
    return N;
  }

  void MarkDirty() { FDirty = true; }

  // Writes pending changes; false when the file cannot be written. Callers
  // close a key after nearly every value they store, so an ordinary flush
  // only renames a complete new file into place; the store reaches the disk
  // once it is flushed for good (Durable: at the end of the process, from
  // RegFlushStore, or before another store file is taken up).
  bool Flush(TSaveMode Mode = TSaveMode::Deferred) {
    if (Mode == TSaveMode::Deferred && FHeld > 0) return true;  // written when the last hold ends
    if (!FDirty) {
      // There is nothing new to write, but an earlier deferred flush may have left the file
      // unsynced. FUnsynced stays set when the sync fails, so a later durable flush tries again.
      if (Mode == TSaveMode::Durable && FUnsynced) FUnsynced = !SyncFileToDisk(FFileName);
      return true;
    }
    AnsiString Text = "SXREG 1\r\n";
    for (size_t I = 0; I < std::size(RootNames); ++I) Serialize(FRoots[I], RootNames[I].Name, true, Text);
    try {
      ForceDirectories(ExtractFileDir(FFileName));
      SaveFileAtomically(FFileName, Text, Mode);
    } catch (const Exception&) {
      // FDirty is still set here, which keeps the changes pending for the next flush.
      return false;
    }
    FDirty = false;
    FUnsynced = Mode == TSaveMode::Deferred;
    // Taken after the write, so that Sync does not mistake our own new file for a foreign change
    // and reload it.
    FStamp = StampOf(FFileName);
    return true;
  }

  // Holds are counted, so batches may nest or overlap; the release that brings the count to zero
  // does the write. A durable flush ignores holds.
  void Hold() { ++FHeld; }
  void Release() {
    if (FHeld > 0 && --FHeld == 0) Flush();  // a failure keeps the changes pending
  }

  // Drops unsaved changes without writing them. The hold count is left alone, since batches that
  // are still open will release it later.
  void Reset() {
    FLoaded = false;
    FDirty = false;
    for (auto& R : FRoots) R = TRegNode();
  }

private:
  void Load() {
    for (auto& R : FRoots) R = TRegNode();
    FDirty = false;
    // Set before the file is opened, so a missing or unreadable file counts as a loaded, empty
    // store.
    FLoaded = true;
    // Taken before reading: if the file changes during the load, the stamp no longer matches and
    // the next Sync reads it again.
    FStamp = StampOf(FFileName);
    if (!FStamp.Exists) return;
    TStringList Lines;
    try {
      Lines.LoadFromFile(FFileName);
    } catch (const Exception&) {
      return;  // unreadable: nothing stored, as far as we can tell
    }
    TRegNode* Current = nullptr;
    for (Integer I = 0; I < Lines.GetCount(); ++I) {
      const AnsiString Line = Lines[I];
      if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
        // Cleared first, so that values below a header that is then rejected are skipped and do
        // not end up in the previous key.
        Current = nullptr;
        const auto Parts = SplitPath(Line.substr(1, Line.size() - 2));
        if (Parts.empty()) continue;
        HKEY RootKey = nullptr;
        for (const auto& R : RootNames)
          if (Parts[0] == R.Name) RootKey = R.Key;
        if (!RootKey) continue;
        const std::vector<AnsiString> Rest(Parts.begin() + 1, Parts.end());
        if (std::any_of(Rest.begin(), Rest.end(), [](const AnsiString& P) { return P.empty(); })) continue;
        Current = Walk(RootKey, Rest, /*Create=*/true);
        continue;
      }
      TRegValue V;
      if (!Current || !ParseValue(Line, V)) continue;
      // When a name occurs twice in a key, even in different case, the later line wins and takes
      // the earlier one's position.
      if (TRegValue* Old = Current->FindValue(V.Name))
        *Old = std::move(V);
      else
        Current->Values.push_back(std::move(V));
    }
    // Walk marked the store dirty while building the tree, but that tree came from the file and
    // needs no writing.
    FDirty = false;
  }

  static void Serialize(const TRegNode& N, const AnsiString& Path, bool IsRoot, AnsiString& Out) {
    // A root gets a header only if it has values of its own, while other keys get one even when
    // empty, since the header is all that records them.
    if (!IsRoot || !N.Values.empty()) {
      Out += "[" + Path + "]\r\n";
      for (const auto& V : N.Values) Out += FormatValue(V) + "\r\n";
    }
    for (const auto& K : N.Keys) Serialize(*K, Path + "\\" + K->Name, false, Out);
  }

  AnsiString FFileName;
  bool FLoaded = false;
  bool FDirty = false;
  bool FUnsynced = false;  // written since the last flush to disk
  int FHeld = 0;           // open TRegWriteBatch scopes
  TFileStamp FStamp;
  TRegNode FRoots[std::size(RootNames)];
};

// Created at first use and destroyed at normal program exit, when the destructor makes the final
// durable flush.
TRegStore& Store() {
  static TRegStore S;
  return S;
}

// The size limit counts bytes. Backslashes are not tested here because SplitPath has already cut
// the path at them.
bool ValidKeyName(const AnsiString& Part) {
  if (Part.empty() || Part.size() > MaxKeyNameLength) return false;
  return std::none_of(Part.begin(), Part.end(),
                      [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; });
}

// Types without a class library counterpart, REG_NONE among them, become rdUnknown, which
// ReadBinaryData accepts as raw bytes.
TRegDataType DataTypeOf(DWORD Type) {
  switch (Type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

}  // namespace

AnsiString RegStoreFileName() {
  AnsiString Base;
  if (const char* X = std::getenv("XDG_CONFIG_HOME"); X && *X == '/') {
    Base = X;
  } else {
    const char* Home = std::getenv("HOME");
    Base = AnsiString(Home && *Home ? Home : "/tmp") + "/.config";
  }
  return Base + "/sourcelux/registry";
}

// Writes even while a TRegWriteBatch is alive, because the hold applies to deferred flushes.
bool RegFlushStore() {
  std::lock_guard<std::mutex> Guard(Store().Lock);
  return Store().Flush(TSaveMode::Durable);
}

TRegWriteBatch::TRegWriteBatch() {
  std::lock_guard<std::mutex> Guard(Store().Lock);
  Store().Hold();
}

TRegWriteBatch::~TRegWriteBatch() {
  // An exception leaving a destructor would end the program, so errors from locking or writing are
  // dropped here.
  try {
    std::lock_guard<std::mutex> Guard(Store().Lock);
    Store().Release();
  } catch (...) {
  }
}

void RegResetStore() {
  std::lock_guard<std::mutex> Guard(Store().Lock);
  Store().Reset();
}

// --- TRegistry --------------------------------------------------------------------

struct TRegistry::TRegPath {
  HKEY Root = nullptr;
  std::vector<AnsiString> Parts;
  AnsiString Shown;  // what CurrentPath reports once this key is open
};

TRegistry::~TRegistry() {
  try {
    CloseKey();
  } catch (...) {
  }
}

void TRegistry::SetRootKey(HKEY Value) {
  // Setting the same root again leaves the open key open.
  if (FRootKey == Value) return;
  CloseKey();
  FRootKey = Value;
}

// With "Software" open, "A\B" leads to the parts Software, A, B, while "\A\B" starts at the root
// and gives A, B. An empty Key means the open key, or the root when none is open. Nothing is
// looked up in the store, so success does not mean that the key exists.
bool TRegistry::ResolvePath(const AnsiString& Key, TRegPath& Path) const {
  const bool Relative = Key.empty() || Key[0] != '\\';
  const AnsiString S = Relative ? Key : Key.substr(1);
  const bool FromOpenKey = Relative && FHasKey;
  Path.Root = FromOpenKey ? FKeyRoot : FRootKey;
  Path.Parts = FromOpenKey ? SplitPath(FKeyPath) : std::vector<AnsiString>();
  auto Parts = SplitPath(S);
  // One trailing empty part is dropped; an empty part elsewhere, as in "A\\B" with two
  // backslashes, fails in ValidKeyName.
  if (!Parts.empty() && Parts.back().empty()) Parts.pop_back();  // one trailing backslash
  for (auto& P : Parts) {
    if (!ValidKeyName(P)) return false;
    Path.Parts.push_back(std::move(P));
  }
  // Shown keeps the text as given, including a trailing backslash, whereas Parts holds the cleaned
  // components used for lookups.
  Path.Shown = FromOpenKey ? FCurrentPath + "\\" + S : S;
  return true;
}

bool TRegistry::OpenKey(const AnsiString& Key, bool CanCreate) {
  TRegPath Path;
  if (!ResolvePath(Key, Path)) return false;
  bool Flushed = true;
  {
    // The inner scope ends the lock before CloseKey below, which locks the same non-recursive
    // mutex and would otherwise deadlock.
    std::lock_guard<std::mutex> Guard(Store().Lock);
    Store().Sync();
    if (!Store().Walk(Path.Root, Path.Parts, CanCreate)) return false;
    if (CanCreate) Flushed = Store().Flush();
  }
  (void)Flushed;  // a failed write stays pending and is retried at the next flush
  // The old key is closed only once the new one is found: a relative Key was resolved against it,
  // and a failed open leaves it current.
  CloseKey();
  FHasKey = true;
  FReadOnly = false;
  FKeyRoot = Path.Root;
  FCurrentPath = Path.Shown;
  FKeyPath.clear();
  for (size_t I = 0; I < Path.Parts.size(); ++I) FKeyPath += (I ? "\\" : "") + Path.Parts[I];
  return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& Key) {
  if (!OpenKey(Key, false)) return false;
  // Must follow OpenKey, which clears the flag. PutData and DeleteValue test it.
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  if (FHasKey) {
    std::lock_guard<std::mutex> Guard(Store().Lock);
    // Flushes the shared store, so pending changes made through other TRegistry objects are
    // written too.
    Store().Flush();  // a failure keeps the changes pending for the next flush
  }
  FHasKey = false;
  FReadOnly = false;
  FKeyRoot = nullptr;
  FCurrentPath.clear();
  FKeyPath.clear();
}

bool TRegistry::CreateKey(const AnsiString& Key) {
  TRegPath Path;
  // No parts means a root, which cannot be created, so that counts as failure.
  bool Result = ResolvePath(Key, Path) && !Path.Parts.empty();
  if (Result) {
    std::lock_guard<std::mutex> Guard(Store().Lock);
    Store().Sync();
    Result = Store().Walk(Path.Root, Path.Parts, true) != nullptr;
    Store().Flush();
  }
  if (!Result) throw ERegistryException("Failed to create key " + Key);
  return true;
}

bool TRegistry::DeleteKey(const AnsiString& Key) {
  TRegPath Path;
  // An empty name names no sub-key: neither the open key nor a root goes.
  const bool NoName = Key.find_first_not_of('\\') == AnsiString::npos;
  if (NoName || !ResolvePath(Key, Path) || Path.Parts.empty()) return false;
  std::lock_guard<std::mutex> Guard(Store().Lock);
  Store().Sync();
  const AnsiString Last = Path.Parts.back();
  // The walk stops at the parent because it owns the node; the last component is then looked up in
  // its Keys for the erase.
  Path.Parts.pop_back();
  TRegNode* Parent = Store().Walk(Path.Root, Path.Parts, false);
  if (!Parent) return false;
  auto& Keys = Parent->Keys;
  const auto It = std::find_if(Keys.begin(), Keys.end(), [&](const auto& K) { return AnsiSameText(K->Name, Last); });
  if (It == Keys.end()) return false;
  Keys.erase(It);  // with everything below it
  Store().MarkDirty();
  Store().Flush();
  return true;
}

bool TRegistry::KeyExists(const AnsiString& Key) {
  TRegPath Path;
  if (!ResolvePath(Key, Path)) return false;
  std::lock_guard<std::mutex> Guard(Store().Lock);
  Store().Sync();
  return Store().Walk(Path.Root, Path.Parts, false) != nullptr;
}

// Runs F on the open key's node under the store's lock; F gets nullptr when
// no key is open or the open key has been deleted meanwhile.
template <class F>
static auto WithCurrentKey(bool HasKey, HKEY Root, const AnsiString& KeyPath, F&& Fn) {
  // The lock is held until Fn returns, so Fn must not call anything that locks the store again,
  // such as CloseKey. It should return copies, because node pointers may dangle once the lock is
  // gone.
  std::lock_guard<std::mutex> Guard(Store().Lock);
  Store().Sync();
  TRegNode* N = HasKey ? Store().Walk(Root, SplitPath(KeyPath), false) : nullptr;
  return Fn(N);
}

bool TRegistry::HasSubKeys() {
  return WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [](TRegNode* N) { return N && !N->Keys.empty(); });
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  // The names are copied under the lock and Strings is filled after it is released, so code run by
  // changes to Strings can use the registry without deadlocking.
  std::vector<AnsiString> Names = WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [](TRegNode* N) {
    std::vector<AnsiString> R;
    if (N)
      for (const auto& K : N->Keys) R.push_back(K->Name);
    return R;
  });
  // The registry hands sub-keys out in name order, whatever the creation order.
  std::stable_sort(Names.begin(), Names.end(),
                   [](const AnsiString& A, const AnsiString& B) { return CompareText(A, B) < 0; });
  Strings->BeginUpdate();
  Strings->Clear();
  for (const auto& Name : Names) Strings->Add(Name);
  Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  const std::vector<AnsiString> Names = WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [](TRegNode* N) {
    std::vector<AnsiString> R;
    // The default value appears in the list as an empty name.
    if (N)
      for (const auto& V : N->Values) R.push_back(V.Name);
    return R;
  });
  Strings->BeginUpdate();
  Strings->Clear();
  for (const auto& Name : Names) Strings->Add(Name);
  Strings->EndUpdate();
}

bool TRegistry::ValueExists(const AnsiString& Name) {
  TRegDataInfo Info;
  return GetDataInfo(Name, Info);
}

bool TRegistry::DeleteValue(const AnsiString& Name) {
  if (FReadOnly) return false;
  return WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [&](TRegNode* N) {
    if (!N) return false;
    const auto It = std::find_if(N->Values.begin(), N->Values.end(),
                                 [&](const TRegValue& V) { return AnsiSameText(V.Name, Name); });
    if (It == N->Values.end()) return false;
    N->Values.erase(It);
    // Marked but not flushed; the deletion reaches the file when a key is closed or at another
    // flush.
    Store().MarkDirty();
    return true;
  });
}

bool TRegistry::GetDataInfo(const AnsiString& Name, TRegDataInfo& Value) {
  Value = TRegDataInfo();
  return WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [&](TRegNode* N) {
    const TRegValue* V = N ? N->FindValue(Name) : nullptr;
    if (!V) return false;
    Value.RegData = DataTypeOf(V->Type);
    // For text this counts the final NUL, so "abc" has size 4.
    Value.DataSize = static_cast<Integer>(V->Data.size());
    return true;
  });
}

Integer TRegistry::GetDataSize(const AnsiString& Name) {
  TRegDataInfo Info;
  return GetDataInfo(Name, Info) ? Info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const AnsiString& Name) {
  TRegDataInfo Info;
  return GetDataInfo(Name, Info) ? Info.RegData : rdUnknown;
}

bool TRegistry::GetData(const AnsiString& Name, void* Buffer, Integer BufSize, Integer& Size, DWORD& Type) {
  return WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [&](TRegNode* N) {
    const TRegValue* V = N ? N->FindValue(Name) : nullptr;
    // A value that is too large fails before the copy, leaving Buffer, Size and Type untouched.
    if (!V || BufSize < 0 || V->Data.size() > static_cast<size_t>(BufSize)) return false;
    std::memcpy(Buffer, V->Data.data(), V->Data.size());
    Size = static_cast<Integer>(V->Data.size());
    Type = V->Type;
    return true;
  });
}

void TRegistry::PutData(const AnsiString& Name, const void* Buffer, Integer BufSize, DWORD Type) {
  // The size test must come before the lambda runs, since a negative BufSize cast to size_t would
  // become a huge length.
  const bool Done = !FReadOnly && BufSize >= 0 && Name.size() <= MaxValueNameLength &&
                    WithCurrentKey(FHasKey, FKeyRoot, FKeyPath, [&](TRegNode* N) {
    if (!N) return false;
    std::string Data(static_cast<const char*>(Buffer), static_cast<size_t>(BufSize));
    if (TRegValue* V = N->FindValue(Name)) {
      // An unchanged value leaves the store clean, which saves rewriting the whole file when a key
      // is closed after storing the same settings again.
      if (V->Type == Type && V->Data == Data) return true;  // nothing to write out
      V->Type = Type;
      V->Data = std::move(Data);
    } else {
      N->Values.push_back(TRegValue{Name, Type, std::move(Data)});
    }
    Store().MarkDirty();
    return true;
  });
  if (!Done) throw ERegistryException("Failed to set data for '" + Name + "'");
}

void TRegistry::ReadError(const AnsiString& Name) {
  throw ERegistryException("Invalid data type for '" + Name + "'");
}

AnsiString TRegistry::ReadString(const AnsiString& Name) {
  const Integer Len = GetDataSize(Name);
  // Covers both a missing value (-1) and one without data (0); the latter gives "" whatever its
  // type.
  if (Len <= 0) return AnsiString();
  std::string Buf(static_cast<size_t>(Len), '\0');
  Integer Size = 0;
  DWORD Type = REG_NONE;
  // The size was read under a separate lock, so another thread may have removed or enlarged the
  // value since; that ends here as an exception.
  if (!GetData(Name, Buf.data(), Len, Size, Type))
    throw ERegistryException("Failed to get data for '" + Name + "'");
  if (Type != REG_SZ && Type != REG_EXPAND_SZ) ReadError(Name);
  Buf.resize(static_cast<size_t>(Size));
  // Cuts at the first NUL; without one, find gives npos and the whole text is returned.
  return Buf.substr(0, Buf.find('\0'));
}

void TRegistry::WriteString(const AnsiString& Name, const AnsiString& Value) {
  const AnsiString Data = Value + '\0';
  PutData(Name, Data.data(), static_cast<Integer>(Data.size()), REG_SZ);
}

void TRegistry::WriteExpandString(const AnsiString& Name, const AnsiString& Value) {
  const AnsiString Data = Value + '\0';
  PutData(Name, Data.data(), static_cast<Integer>(Data.size()), REG_EXPAND_SZ);
}

Integer TRegistry::ReadInteger(const AnsiString& Name) {
  unsigned char B[4] = {};
  Integer Size = 0;
  DWORD Type = REG_NONE;
  // More than four bytes fail here as "Failed to get data"; a shorter value or another type gets
  // as far as ReadError.
  if (!GetData(Name, B, 4, Size, Type)) throw ERegistryException("Failed to get data for '" + Name + "'");
  if (Type != REG_DWORD || Size != 4) ReadError(Name);
  return static_cast<Integer>(ByteOrder::ReadLE32(B));
}

void TRegistry::WriteInteger(const AnsiString& Name, Integer Value) {
  const auto D = static_cast<DWORD>(Value);
  // Lowest byte first, independent of the machine: 42 is stored as 2a 00 00 00, and -1 as four ff
  // bytes that ReadInteger turns back into -1.
  const unsigned char B[4] = {static_cast<unsigned char>(D), static_cast<unsigned char>(D >> 8),
                              static_cast<unsigned char>(D >> 16), static_cast<unsigned char>(D >> 24)};
  PutData(Name, B, 4, REG_DWORD);
}

// Any nonzero integer counts as true, and a missing value raises as in ReadInteger.
bool TRegistry::ReadBool(const AnsiString& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const AnsiString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const AnsiString& Name) {
  unsigned char B[8] = {};
  Integer Size = 0;
  DWORD Type = REG_NONE;
  if (!GetData(Name, B, 8, Size, Type)) throw ERegistryException("Failed to get data for '" + Name + "'");
  if (Type != REG_BINARY || Size != 8) ReadError(Name);
  UInt64 Bits = 0;
  // B[7] goes in first and ends up as the highest byte, undoing the order WriteFloat stores.
  for (int I = 7; I >= 0; --I) Bits = (Bits << 8) | B[I];
  double D;
  std::memcpy(&D, &Bits, sizeof D);
  return D;
}

void TRegistry::WriteFloat(const AnsiString& Name, double Value) {
  UInt64 Bits;
  std::memcpy(&Bits, &Value, sizeof Bits);
  unsigned char B[8];
  for (int I = 0; I < 8; ++I) B[I] = static_cast<unsigned char>(Bits >> (8 * I));
  PutData(Name, B, 8, REG_BINARY);
}

Integer TRegistry::ReadBinaryData(const AnsiString& Name, void* Buffer, Integer BufSize) {
  TRegDataInfo Info;
  if (!GetDataInfo(Name, Info)) return 0;
  // Text and integer values are refused even if they would fit. Checking the size here reports a
  // small buffer as "Invalid data type" before GetData can fail on it.
  if ((Info.RegData != rdBinary && Info.RegData != rdUnknown) || Info.DataSize > BufSize) ReadError(Name);
  Integer Size = 0;
  DWORD Type = REG_NONE;
  if (!GetData(Name, Buffer, BufSize, Size, Type))
    throw ERegistryException("Failed to get data for '" + Name + "'");
  return Size;
}

void TRegistry::WriteBinaryData(const AnsiString& Name, const void* Buffer, Integer BufSize) {
  PutData(Name, Buffer, BufSize, REG_BINARY);
}
