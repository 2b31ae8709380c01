/*
 * Loads the program's pictures and strings from a resource folder. The first lookup parses two
 * text indexes into a table held in the shared window state, and later lookups go to that table. A
 * picture request turns kind and name into a key, finds the entry, decodes its PNG file and builds
 * a bitmap, icon or cursor handle from the pixels. Program cursors and system icons are kept on
 * their entry after the first success, while the other loads build a new handle each time.
 * Changing the folder replaces the whole table, so the next lookup reads the indexes again.
 */
#include "platform/win/Resources.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/IconApi.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/WinState_p.h"
#include "platform/win/Window.h"

namespace {
constexpr DWORD ErrorResourceNameNotFound = 1814;

TResourceTable& State() { return WinState().Resources; }

// The leading digit keeps equal names of different kinds apart: bitmap number 101 becomes "0#101",
// and the cursor of that number "1#101". A value up to 0xFFFF is taken as a number and not
// followed as a pointer. Null would become number 0, so Find turns it away first.
AnsiString Key(TResourceKind Kind, const char* Name) {
  const auto Id = reinterpret_cast<std::uintptr_t>(Name);
  const AnsiString N = Id <= 0xFFFF ? AnsiString(1, '#').append(std::to_string(Id)) : UpperCase(AnsiString(Name));
  return AnsiString(1, char('0' + int(Kind))) + N;
}

// "\n", "\r", "\t", "\\" in string tables.
AnsiString Unescape(const AnsiString& S) {
  // A backslash before any other character yields that character, which is how "\\" becomes one
  // backslash. A lone backslash at the end of the text is kept.
  AnsiString R;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\\' && i + 1 < S.size()) {
      const char C = S[++i];
      R += C == 'n' ? '\n' : C == 'r' ? '\r' : C == 't' ? '\t' : C;
    } else {
      R += S[i];
    }
  }
  return R;
}

void Load() {
  auto& St = State();
  if (St.Loaded) return;
  // Set before reading, so a missing index leaves an empty table and is not tried again until
  // SetResourceDir resets the flag.
  St.Loaded = true;
  std::ifstream In(ResourceDir() + "resources.txt");
  for (std::string Line; std::getline(In, Line);) {
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream L(Line);
    std::string Kind, Name, File;
    TResourceEntry E;
    if (!(L >> Kind >> Name >> File)) continue;
    if (Kind == "BITMAP") E.Kind = TResourceKind::Bitmap;
    else if (Kind == "CURSOR") E.Kind = TResourceKind::Cursor;
    else if (Kind == "ICON") E.Kind = TResourceKind::Icon;
    else continue;
    L >> E.HotX >> E.HotY;
    E.File = File;
    // A later line with the same kind and name replaces the earlier one.
    St.Entries[Key(E.Kind, Name.c_str())] = E;
  }
  std::ifstream Strings(ResourceDir() + "strings.txt");
  for (std::string Line; std::getline(Strings, Line);) {
    if (Line.empty() || Line[0] == '#') continue;
    const size_t Space = Line.find(' ');
    if (Space == std::string::npos) continue;
    char* End = nullptr;
    const unsigned long Id = std::strtoul(Line.c_str(), &End, 10);
    // The number must run right up to the first space: "100 Hello" is stored under 100, "100x
    // Hello" is skipped. Only that one space is dropped, so further spaces belong to the text.
    if (End != Line.c_str() + Space) continue;
    St.Strings[UINT(Id)] = Unescape(Line.substr(Space + 1));
  }
}

// The result points into the table, so it must not be used after SetResourceDir has replaced the
// table.
const TResourceEntry* Find(TResourceKind Kind, const char* Name) {
  Load();
  if (!Name) return nullptr;
  auto& E = State().Entries;
  auto It = E.find(Key(Kind, Name));
  return It == E.end() ? nullptr : &It->second;
}

// The picture of an entry as top-down BGRA with alpha; nullopt when its
// file cannot be read.
struct TPicture {
  int W = 0, H = 0;
  std::vector<std::uint32_t> Px;
};
// A Width or Height of 0 keeps the picture's own size on that axis; the two axes scale
// independently.
std::optional<TPicture> ReadPicture(const TResourceEntry& E, int Width, int Height) {
  std::ifstream In(ResourceDir() + E.File, std::ios::binary);
  std::vector<Byte> Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (!IsPngData(Data.data(), Data.size())) return std::nullopt;
  TDib Dib;
  try {
    Dib = ReadPng(Data);
  } catch (const Exception&) {
    return std::nullopt;
  }
  TPicture P{Dib.Width(), Dib.Height(), DibToBgra32(Dib)};
  if ((Width > 0 && Width != P.W) || (Height > 0 && Height != P.H)) {
    // Nearest-neighbour: the pictures are pixel drawings.
    const int W = Width > 0 ? Width : P.W, H = Height > 0 ? Height : P.H;
    std::vector<std::uint32_t> S(size_t(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) S[size_t(y) * W + x] = P.Px[size_t(y * P.H / H) * P.W + size_t(x * P.W / W)];
    P = {W, H, std::move(S)};
  }
  return P;
}

// The handle is released from the local bitmap object, so the caller has to delete it.
HBITMAP BitmapOf(const TPicture& P, int BitCount) {
  TBitmap B;
  B.LoadFromDib(DibFromBgra32(P.Px.data(), P.W, P.H, BitCount));
  return B.ReleaseHandle();
}

// Icons made here have no partial transparency: alpha 127 becomes fully clear and 128 fully
// opaque. A clear pixel is white in the mask and black in the colour bitmap, the pair that leaves
// the screen unchanged.
HICON IconOf(const TResourceEntry& E, bool Cursor, int Width, int Height) {
  auto P = ReadPicture(E, Width, Height);
  if (!P) return nullptr;
  TPicture Colour = *P, Mask = *P;
  for (size_t i = 0; i < P->Px.size(); ++i) {
    const bool Clear = (P->Px[i] >> 24) < 128;
    Mask.Px[i] = Clear ? 0xFFFFFF : 0;
    Colour.Px[i] = Clear ? 0 : (P->Px[i] | 0xFF000000u);
  }
  ICONINFO Info;
  Info.fIcon = Cursor ? FALSE : TRUE;
  Info.xHotspot = DWORD(E.HotX);
  Info.yHotspot = DWORD(E.HotY);
  Info.hbmColor = BitmapOf(Colour, 32);
  Info.hbmMask = BitmapOf(Mask, 1);
  HICON Icon = CreateIconIndirect(&Info);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeded.
  DeleteObject(Info.hbmColor);
  DeleteObject(Info.hbmMask);
  return Icon;
}

template <class T>
T NotFound() {
  SetLastError(ErrorResourceNameNotFound);
  return nullptr;
}
}  // namespace

AnsiString ResourceDir() {
  auto& St = State();
  if (St.Dir.empty()) St.Dir = ExtractFilePath(ExeName()) + "resources" + PathDelim;
  return St.Dir;
}

// The separator is added because file names are appended directly to the folder. An empty Dir
// makes ResourceDir work out the default again.
void SetResourceDir(const AnsiString& Dir) {
  auto& St = State();
  St = TResourceTable();
  St.Dir = Dir.empty() ? AnsiString() : IncludeTrailingPathDelimiter(Dir);
}

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

bool ProgramResourceExists(TResourceKind Kind, const char* Name) { return Find(Kind, Name) != nullptr; }

HBITMAP LoadProgramBitmap(const char* Name) {
  const TResourceEntry* E = Find(TResourceKind::Bitmap, Name);
  if (!E) return NotFound<HBITMAP>();
  auto P = ReadPicture(*E, 0, 0);
  // Bitmap resources carry no alpha: the glyphs mark transparency by colour.
  return P ? BitmapOf(*P, 24) : NotFound<HBITMAP>();
}

HCURSOR LoadProgramCursor(const char* Name) {
  const TResourceEntry* E = Find(TResourceKind::Cursor, Name);
  if (!E) return NotFound<HCURSOR>();
  // The cursor is shared by all callers, so none may destroy it. A failure is not remembered, and
  // the next call reads the file again.
  if (!E->Cursor) E->Cursor = reinterpret_cast<HCURSOR>(IconOf(*E, true, 0, 0));
  return E->Cursor ? E->Cursor : NotFound<HCURSOR>();
}

HICON LoadIconA(HINSTANCE Instance, const char* Name) {
  if (!Instance) {
    // The system's icons, drawn for this project, live in the same table
    // under their IDI_ names.
    static const char* const Names[] = {"IDI_APPLICATION", "IDI_HAND", "IDI_QUESTION",
                                        "IDI_EXCLAMATION", "IDI_ASTERISK", "IDI_WINLOGO"};
    const auto Id = reinterpret_cast<std::uintptr_t>(Name);
    // The range check guards the index below: 32514 gives Names[2], "IDI_QUESTION". The order of
    // Names must follow the IDI_ numbers.
    if (Id < 32512 || Id > 32517) return NotFound<HICON>();
    const TResourceEntry* E = Find(TResourceKind::Icon, Names[Id - 32512]);
    if (!E) return NotFound<HICON>();
    if (!E->SharedIcon) E->SharedIcon = IconOf(*E, false, 0, 0);
    return E->SharedIcon ? E->SharedIcon : NotFound<HICON>();
  }
  const TResourceEntry* E = Find(TResourceKind::Icon, Name);
  if (!E) return NotFound<HICON>();
  // Unlike the system icons above, this is a new icon for each call, and the caller owns it.
  HICON I = IconOf(*E, false, 0, 0);
  return I ? I : NotFound<HICON>();
}

HANDLE LoadImageA(HINSTANCE Instance, const char* Name, UINT Type, int Width, int Height, UINT) {
  if (!Instance) return NotFound<HANDLE>();
  switch (Type) {
    case IMAGE_BITMAP: {
      const TResourceEntry* E = Find(TResourceKind::Bitmap, Name);
      auto P = E ? ReadPicture(*E, Width, Height) : std::nullopt;
      return P ? HANDLE(BitmapOf(*P, 24)) : NotFound<HANDLE>();
    }
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      const bool Cursor = Type == IMAGE_CURSOR;
      const TResourceEntry* E = Find(Cursor ? TResourceKind::Cursor : TResourceKind::Icon, Name);
      HICON I = E ? IconOf(*E, Cursor, Width, Height) : nullptr;
      return I ? HANDLE(I) : NotFound<HANDLE>();
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

int LoadStringA(HINSTANCE, UINT Id, char* Buffer, int BufferMax) {
  Load();
  auto& S = State().Strings;
  auto It = S.find(Id);
  if (It == S.end()) {
    SetLastError(ErrorResourceNameNotFound);
    if (Buffer && BufferMax > 0) Buffer[0] = 0;
    return 0;
  }
  if (!Buffer || BufferMax <= 0) return 0;
  // One byte is reserved for the terminator: "Hello" with BufferMax 4 copies "Hel" and answers 3.
  const int N = std::min<int>(int(It->second.size()), BufferMax - 1);
  std::memcpy(Buffer, It->second.data(), size_t(N));
  Buffer[N] = 0;
  return N;
}

// Unlike LoadStringA, this sets no error code, so a missing string looks the same as an empty one.
AnsiString LoadResString(UINT Id) {
  Load();
  auto& S = State().Strings;
  auto It = S.find(Id);
  return It == S.end() ? AnsiString() : It->second;
}
