/*
 * Turns file system paths into item-id lists and back, and serves folders over them. A list is a
 * packed run of items, each with a two-byte size, a kind byte and a name, closed by a zero size;
 * an absolute list starts with a place (desktop, home, root or a mounted volume). SplitIDList
 * checks a list and yields items, PathOfItems joins them into a path, and ItemsOfPath with
 * MakeIDList goes the other way. The folder class appends a child's relative items to its own
 * before it touches the disk. Lists handed out come from the task allocator, while the IL
 * functions that only locate an item return pointers into the caller's list.
 */
#include "platform/shell/ShlObj.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

#include "platform/ole/DataObject.h"
#include "platform/ole/DropFormats.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/shell/ShellItems_p.h"
#include "platform/shell/ShellData.h"
#include "platform/win/Modules.h"
#include "platform/rtl/Utf16.h"

// Win32 error codes 2 and 3 in HRESULT form, so callers that test for the usual shell results
// recognise them.
constexpr HRESULT HRESULT_FILE_NOT_FOUND = HRESULT(0x80070002u);
constexpr HRESULT HRESULT_PATH_NOT_FOUND = HRESULT(0x80070003u);

// --- items ------------------------------------------------------------------------------------------

namespace {

const Byte* ListBytes(LPCITEMIDLIST P) { return reinterpret_cast<const Byte*>(P); }

// The byte length of a list including its terminator, bounded by the cap;
// 0 for a malformed one.
std::size_t SafeSize(LPCITEMIDLIST P) {
  // Null gives 0 like a malformed list, so callers that treat null as the desktop must test for it
  // before they call this.
  if (!P) return 0;
  const Byte* B = ListBytes(P);
  std::size_t At = 0;
  // The walk knows only the cap, not how much memory P points at, so P must lead to a terminated
  // list. Bytes of known length go through IDListFromBytes instead.
  while (At + 2 <= ShellMaxIDListSize) {
    const std::size_t Cb = ByteOrder::ReadLE16(B + At);
    if (Cb == 0) return At + 2;
    // An item's size counts its own two size bytes, so a size of 1 cannot occur in a well-formed
    // list.
    if (Cb < 2) return 0;
    At += Cb;
  }
  return 0;
}

// A name must be exactly one path component. With a "/" or ".." in it, joining the items could
// lead to a path outside the folder the list describes.
bool ValidName(const std::string& N) {
  return !N.empty() && N != "." && N != ".." && N.find('/') == std::string::npos &&
         N.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::vector<TShellItem>> SplitIDList(LPCITEMIDLIST Pidl) {
  std::vector<TShellItem> Items;
  // A null list means the desktop, just like a list that holds only the terminator: both give an
  // empty vector, which is different from nullopt for a malformed list.
  if (!Pidl) return Items;
  const std::size_t Size = SafeSize(Pidl);
  if (!Size) return std::nullopt;
  const Byte* B = ListBytes(Pidl);
  std::size_t At = 0;
  // Size includes the two terminator bytes, so the loop ends when At stands on them. An empty list
  // has size 2 and never enters the loop.
  while (At + 2 < Size) {
    const std::size_t Cb = ByteOrder::ReadLE16(B + At);
    // SafeSize accepts an item of 2 bytes, but such an item has no kind byte, and Cb - 3 below
    // would wrap around.
    if (Cb < 3) return std::nullopt;
    const Byte Kind = B[At + 2];
    TShellItem I{TItemKind(Kind), std::string(reinterpret_cast<const char*>(B + At + 3), Cb - 3)};
    switch (I.Kind) {
      case TItemKind::DesktopPlace:
      case TItemKind::HomePlace:
      case TItemKind::RootPlace:
      case TItemKind::VolumePlace:
        // A place carries a whole path rather than a component, so it is held to a different rule
        // than files and folders: absolute and without a zero byte.
        if (I.Name.empty() || I.Name[0] != '/' || I.Name.find('\0') != std::string::npos) return std::nullopt;
        break;
      case TItemKind::File:
      case TItemKind::Folder:
        if (!ValidName(I.Name)) return std::nullopt;
        break;
      default: return std::nullopt;
    }
    Items.push_back(std::move(I));
    At += Cb;
  }
  return Items;
}

std::string MakeItemBytes(const TShellItem& Item) {
  std::string S(3, '\0');
  // The size covers the header as well as the name. A file "a.txt" gives 3 + 5 = 8, so the bytes
  // are 08 00, the kind 10 and then the five letters, with no zero after the name.
  const std::size_t Cb = 3 + Item.Name.size();
  ByteOrder::WriteLE16(reinterpret_cast<std::uint8_t*>(S.data()), std::uint16_t(Cb));
  S[2] = char(Item.Kind);
  return S + Item.Name;
}

LPITEMIDLIST MakeIDList(const std::vector<TShellItem>& Items) {
  std::string All;
  for (const TShellItem& I : Items) All += MakeItemBytes(I);
  // The zero size that ends the list. With no items these two bytes are the whole result, which is
  // the desktop's list.
  All.append(2, '\0');
  void* P = CoTaskMemAlloc(All.size());
  if (!P) return nullptr;
  std::memcpy(P, All.data(), All.size());
  return static_cast<LPITEMIDLIST>(P);
}

std::optional<std::string> PathOfItems(const std::vector<TShellItem>& Items) {
  if (Items.empty() || !Items[0].IsPlace()) return std::nullopt;
  std::string P = Items[0].Name;
  for (std::size_t I = 1; I < Items.size(); ++I) {
    // A place is an absolute path of its own, so it may stand only at the front; further down it
    // cannot be joined to what precedes it.
    if (Items[I].IsPlace()) return std::nullopt;
    // The root place already ends in "/", so "/" and "etc" give "/etc", while "/home/u" and "docs"
    // need the separator added.
    if (P.back() != '/') P += '/';
    P += Items[I].Name;
  }
  return P;
}

// --- places ------------------------------------------------------------------------------------------

namespace {

// Guards PinnedPlaces, which replaces the real places while it is set. Take it for every read or
// write of that pointer.
std::mutex PlacesLock;
std::unique_ptr<TShellPlaces> PinnedPlaces;

std::string HomeFolder() {
  // A relative HOME is ignored, because the result becomes a place and places must be absolute.
  // The password database comes next and "/" is the last resort.
  if (const char* H = std::getenv("HOME"); H && *H == '/') return H;
  if (const passwd* Pw = getpwuid(getuid()); Pw && Pw->pw_dir) return Pw->pw_dir;
  return "/";
}

bool IsDir(const std::string& P) {
  struct stat S;
  // stat follows links, so a link to a folder counts as a folder here, and a dangling link does
  // not.
  return stat(P.c_str(), &S) == 0 && S_ISDIR(S.st_mode);
}

// An XDG user folder ("DESKTOP", "DOCUMENTS" …) from user-dirs.dirs; ""
// when it is not set there.
std::string XdgUserDir(const char* Which) {
  const std::string Home = HomeFolder();
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  const std::string File = (Config && *Config ? std::string(Config) : Home + "/.config") + "/user-dirs.dirs";
  std::ifstream In(File);
  const std::string Key = std::string("XDG_") + Which + "_DIR=";
  std::string Line;
  while (std::getline(In, Line)) {
    // The key must stand at the very start of the line, which also skips the file's "#" comment
    // lines.
    if (Line.compare(0, Key.size(), Key) != 0) continue;
    std::string V = Line.substr(Key.size());
    if (V.size() >= 2 && V.front() == '"' && V.back() == '"') V = V.substr(1, V.size() - 2);
    // With a home of /home/u, the value "$HOME/Desktop" becomes "/home/u/Desktop". Other variables
    // are not expanded; such a value does not start with "/", so it is passed over and the search
    // goes on.
    if (V.compare(0, 5, "$HOME") == 0) V = Home + V.substr(5);
    if (!V.empty() && V[0] == '/') return V;
  }
  return "";
}

// Mount points as /proc/self/mounts writes them (\040 for a space).
std::string UnescapeMount(const std::string& S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    // A backslash counts as an escape only with three digits after it; otherwise it is copied as
    // it is. For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a space.
    if (S[I] == '\\' && I + 3 < S.size() && std::isdigit(Byte(S[I + 1])) && std::isdigit(Byte(S[I + 2])) &&
        std::isdigit(Byte(S[I + 3]))) {
      Out.push_back(char((S[I + 1] - '0') * 64 + (S[I + 2] - '0') * 8 + (S[I + 3] - '0')));
      I += 3;
    } else {
      Out.push_back(S[I]);
    }
  }
  return Out;
}

std::vector<std::string> MountedVolumes() {
  std::vector<std::string> Out;
  std::ifstream In("/proc/self/mounts");
  std::string Dev, Dir, Rest;
  while (In >> Dev >> Dir && std::getline(In, Rest)) {
    // Unescaping has to follow the split into fields: the escapes are what keep a space in a mount
    // point from ending the field early.
    Dir = UnescapeMount(Dir);
    // The prefixes end in "/" and the path must be longer than the prefix, so a mount directly on
    // /mnt is no volume but /mnt/usb is. A folder mounted more than once is listed once.
    for (const char* Root : {"/media/", "/run/media/", "/mnt/"})
      if (Dir.compare(0, std::strlen(Root), Root) == 0 && Dir.size() > std::strlen(Root) &&
          std::find(Out.begin(), Out.end(), Dir) == Out.end())
        Out.push_back(Dir);
  }
  return Out;
}

}  // namespace

TShellPlaces ShellPlaces() {
  {
    // The pinned places are copied out under the lock. The block ends before the environment and
    // the disk are read, so slow file access never holds the lock.
    std::lock_guard<std::mutex> L(PlacesLock);
    if (PinnedPlaces) return *PinnedPlaces;
  }
  TShellPlaces P;
  P.Home = HomeFolder();
  std::string Desk = XdgUserDir("DESKTOP");
  if (Desk.empty()) Desk = P.Home + "/Desktop";
  // The desktop place is left out when its folder is missing or is the home folder itself, which
  // would show the same folder twice. P.Desktop then stays as TShellPlaces initialises it.
  if (Desk != P.Home && IsDir(Desk)) P.Desktop = Desk;
  P.Volumes = MountedVolumes();
  return P;
}

void SetShellPlacesForTest(const TShellPlaces* Places) {
  std::lock_guard<std::mutex> L(PlacesLock);
  // Takes a copy, so the caller's object need not outlive the call. Null drops the pinned set and
  // brings the real places back.
  PinnedPlaces = Places ? std::make_unique<TShellPlaces>(*Places) : nullptr;
}

namespace {

// The order here is the order in which the desktop lists its places, and it decides ties in
// ItemsOfPath. The root is always among them, so an absolute path always finds a place that holds
// it.
std::vector<TShellItem> PlaceItems() {
  const TShellPlaces P = ShellPlaces();
  std::vector<TShellItem> Out;
  if (!P.Desktop.empty()) Out.push_back({TItemKind::DesktopPlace, P.Desktop});
  Out.push_back({TItemKind::HomePlace, P.Home});
  Out.push_back({TItemKind::RootPlace, "/"});
  for (const std::string& V : P.Volumes) Out.push_back({TItemKind::VolumePlace, V});
  return Out;
}

// "/a/./b//c/../d" -> "/a/b/d"; "" for a relative path.
std::string NormalisePath(const std::string& Path) {
  if (Path.empty() || Path[0] != '/') return "";
  std::vector<std::string> Parts;
  std::size_t At = 0;
  // The bound includes Path.size() so that a path ending in "/" yields one last empty part, which
  // is dropped; At then becomes size + 1 and the loop ends.
  while (At <= Path.size()) {
    std::size_t End = Path.find('/', At);
    if (End == std::string::npos) End = Path.size();
    const std::string Part = Path.substr(At, End - At);
    if (Part == "..") {
      // Extra ".." parts at the root are swallowed, so "/../a" gives "/a". The work is done on the
      // text alone: after a link, ".." removes the link's name and does not go to the parent of
      // its target.
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    At = End + 1;
  }
  std::string Out;
  for (const std::string& P : Parts) Out += "/" + P;
  return Out.empty() ? "/" : Out;
}

// Whether Path lies in Folder (or is it); Rest gets what follows.
bool Within(const std::string& Folder, const std::string& Path, std::string& Rest) {
  // The root already ends in the separator, so the check for a "/" after the folder's name,
  // further down, would fail for it. Path must be normalised and not empty.
  if (Folder == "/") {
    Rest = Path.substr(1);
    return true;
  }
  if (Path.compare(0, Folder.size(), Folder) != 0) return false;
  if (Path.size() == Folder.size()) {
    Rest.clear();
    return true;
  }
  // An equal prefix is not enough: "/home/u" is a prefix of "/home/user/x", but the next character
  // is "s", so the path lies elsewhere.
  if (Path[Folder.size()] != '/') return false;
  Rest = Path.substr(Folder.size() + 1);
  return true;
}

}  // namespace

std::optional<std::vector<TShellItem>> ItemsOfPath(const std::string& RawPath) {
  const std::string Path = NormalisePath(RawPath);
  if (Path.empty()) return std::nullopt;
  struct stat S;
  // lstat rather than stat, so a link that points nowhere still exists as an item.
  if (lstat(Path.c_str(), &S) != 0) return std::nullopt;
  // The place that holds the path most closely.
  const TShellItem* Best = nullptr;
  std::string BestRest;
  const std::vector<TShellItem> Places = PlaceItems();
  for (const TShellItem& P : Places) {
    std::string Rest;
    // The longest place wins: with places /home/u/Desktop, /home/u and /, the path
    // /home/u/Desktop/a.txt becomes the desktop place and one file. On equal length the earlier
    // place stays. Best points into Places, which therefore must not change during the loop or
    // after it.
    if (Within(P.Name, Path, Rest) && (!Best || P.Name.size() > Best->Name.size())) {
      Best = &P;
      BestRest = Rest;
    }
  }
  if (!Best) return std::nullopt;
  std::vector<TShellItem> Items{*Best};
  std::string Walk = Best->Name;
  std::size_t At = 0;
  while (At < BestRest.size()) {
    std::size_t End = BestRest.find('/', At);
    if (End == std::string::npos) End = BestRest.size();
    const std::string Name = BestRest.substr(At, End - At);
    if (Walk.back() != '/') Walk += '/';
    Walk += Name;
    // Each step is checked on disk with the full path so far, because the kind byte is part of the
    // item: a folder recorded as a file would give different bytes and a different sort position.
    Items.push_back({IsDir(Walk) ? TItemKind::Folder : TItemKind::File, Name});
    At = End + 1;
  }
  return Items;
}

std::string ItemLabel(const TShellItem& Item) {
  switch (Item.Kind) {
    case TItemKind::HomePlace: return "Home";
    case TItemKind::RootPlace: return "File System";
    case TItemKind::DesktopPlace:
    case TItemKind::VolumePlace: {
      // Desktop and volume items hold an absolute path, so only its last part is shown:
      // /media/u/STICK appears as "STICK".
      const std::size_t Slash = Item.Name.find_last_of('/');
      return Slash == std::string::npos ? Item.Name : Item.Name.substr(Slash + 1);
    }
    default: return Item.Name;
  }
}

// --- the IL helpers ------------------------------------------------------------------------------------

namespace {
// Items are packed: an item's size field sits at any address, so it is
// read as bytes.
std::size_t ItemSize(LPCITEMIDLIST P) { return ByteOrder::ReadLE16(ListBytes(P)); }
}  // namespace

UINT ILGetSize(LPCITEMIDLIST Pidl) { return UINT(SafeSize(Pidl)); }

LPITEMIDLIST ILGetNext(LPCITEMIDLIST Pidl) {
  // Null comes back only for a null list or when Pidl already stands on the terminator. From the
  // last item the result is the terminator, so loops must test the item's size and not wait for
  // null. The list itself is not checked here.
  if (!Pidl || ItemSize(Pidl) == 0) return nullptr;
  auto* Next = reinterpret_cast<LPITEMIDLIST>(const_cast<Byte*>(ListBytes(Pidl)) + ItemSize(Pidl));
  return Next;
}

bool ILIsEmpty(LPCITEMIDLIST Pidl) { return !Pidl || ItemSize(Pidl) == 0; }

LPITEMIDLIST ILClone(LPCITEMIDLIST Pidl) {
  const std::size_t Size = SafeSize(Pidl);
  if (!Size) return nullptr;
  void* P = CoTaskMemAlloc(Size);
  if (P) std::memcpy(P, Pidl, Size);
  return static_cast<LPITEMIDLIST>(P);
}

// An empty list gives a new empty list rather than null, since First is 0 and only the terminator
// is written.
LPITEMIDLIST ILCloneFirst(LPCITEMIDLIST Pidl) {
  if (!SafeSize(Pidl)) return nullptr;
  const std::size_t First = ItemSize(Pidl);
  auto* P = static_cast<Byte*>(CoTaskMemAlloc(First + 2));
  if (!P) return nullptr;
  std::memcpy(P, Pidl, First);
  P[First] = P[First + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(P);
}

LPITEMIDLIST ILCombine(LPCITEMIDLIST Parent, LPCITEMIDLIST Child) {
  if (!Parent && !Child) return nullptr;
  if (!Parent) return ILClone(Child);
  if (!Child) return ILClone(Parent);
  const std::size_t A = SafeSize(Parent), B = SafeSize(Child);
  // The parent loses its two-byte terminator and the child keeps its own, so 10 and 12 bytes make
  // 20. Both sizes must be non-zero before A - 2 is taken, and the result must stay within the cap
  // or SafeSize would refuse it later.
  if (!A || !B || A - 2 + B > ShellMaxIDListSize) return nullptr;
  auto* P = static_cast<Byte*>(CoTaskMemAlloc(A - 2 + B));
  if (!P) return nullptr;
  std::memcpy(P, Parent, A - 2);
  std::memcpy(P + A - 2, Child, B);
  return reinterpret_cast<LPITEMIDLIST>(P);
}

void ILFree(LPITEMIDLIST Pidl) { CoTaskMemFree(Pidl); }

// Returns a pointer into Pidl, which must not be freed on its own. For an empty list that is the
// list's own terminator.
LPITEMIDLIST ILFindLastID(LPCITEMIDLIST Pidl) {
  if (!SafeSize(Pidl)) return nullptr;
  LPCITEMIDLIST Last = Pidl;
  for (LPCITEMIDLIST P = Pidl; ItemSize(P); P = ILGetNext(P)) Last = P;
  return const_cast<LPITEMIDLIST>(Last);
}

BOOL ILRemoveLastID(LPITEMIDLIST Pidl) {
  if (ILIsEmpty(Pidl) || !SafeSize(Pidl)) return FALSE;
  LPITEMIDLIST Last = ILFindLastID(Pidl);
  // Zeroing the last item's size cuts the list in place. The block keeps its allocated length, and
  // older pointers to the removed item now see an empty list.
  std::memset(Last, 0, 2);  // the terminator, at whatever alignment
  return TRUE;
}

// Compares bytes, not paths: the same folder reached through the home place and through the root
// place has two different lists. Null or malformed lists are equal to nothing, not even to each
// other.
BOOL ILIsEqual(LPCITEMIDLIST A, LPCITEMIDLIST B) {
  const std::size_t SA = SafeSize(A), SB = SafeSize(B);
  return SA && SA == SB && std::memcmp(A, B, SA) == 0;
}

LPITEMIDLIST ILFindChild(LPCITEMIDLIST Parent, LPCITEMIDLIST Child) {
  const std::size_t SP = SafeSize(Parent), SC = SafeSize(Child);
  if (!SP || !SC || SP > SC) return nullptr;
  // The parent's items must be whole items of the child.
  LPCITEMIDLIST C = Child;
  // Sizes are compared before the bytes, so C cannot run past the child's terminator: there its
  // size is 0 while P's is not, and the search fails. For equal lists the result is the child's
  // terminator.
  for (LPCITEMIDLIST P = Parent; ItemSize(P); P = ILGetNext(P), C = ILGetNext(C))
    if (ItemSize(C) != ItemSize(P) || std::memcmp(C, P, ItemSize(P)) != 0) return nullptr;
  return const_cast<LPITEMIDLIST>(C);
}

BOOL ILIsParent(LPCITEMIDLIST Parent, LPCITEMIDLIST Child, BOOL Immediate) {
  LPCITEMIDLIST Rest = ILFindChild(Parent, Child);
  if (!Rest) return FALSE;
  if (!Immediate) return TRUE;
  // An immediate child leaves exactly one item after the parent's. A list counts as its own parent
  // when Immediate is false, but not when it is true.
  return ItemSize(Rest) && ItemSize(ILGetNext(Rest)) == 0;
}

LPITEMIDLIST ILCreateFromPathA(const char* Path) {
  if (!Path) return nullptr;
  auto Items = ItemsOfPath(Path);
  return Items ? MakeIDList(*Items) : nullptr;
}

std::string IDListToBytes(LPCITEMIDLIST Pidl) {
  const std::size_t Size = SafeSize(Pidl);
  return Size ? std::string(reinterpret_cast<const char*>(Pidl), Size) : std::string();
}

LPITEMIDLIST IDListFromBytes(const std::string& Bytes) {
  // The number of bytes at hand is passed along, which SafeSize could not take into account. Bytes
  // after the list's end are not copied.
  const std::size_t Size = BoundedIDListSize(Bytes.data(), Bytes.size());
  if (!Size) return nullptr;
  void* P = CoTaskMemAlloc(Size);
  if (P) std::memcpy(P, Bytes.data(), Size);
  return static_cast<LPITEMIDLIST>(P);
}

// --- names ----------------------------------------------------------------------------------------------

WideString PathToWide(const std::string& Path) {
  // Decodes UTF-8, and maps each byte that does not belong to a valid sequence to the single unit
  // 0xDC00 + byte, so 0xFF becomes 0xDCFF. File names may hold any bytes, and WideToPath turns
  // these units back into the same bytes.
  WideString Out;
  const auto* B = reinterpret_cast<const Byte*>(Path.data());
  const std::size_t N = Path.size();
  std::size_t I = 0;
  while (I < N) {
    const Byte C = B[I];
    std::uint32_t Cp = 0;
    std::size_t Len = 0;
    if (C < 0x80) {
      Cp = C;
      Len = 1;
    } else if ((C & 0xE0) == 0xC0) {
      Cp = C & 0x1F;
      Len = 2;
    } else if ((C & 0xF0) == 0xE0) {
      Cp = C & 0x0F;
      Len = 3;
    } else if ((C & 0xF8) == 0xF0) {
      Cp = C & 0x07;
      Len = 4;
    }
    // Len stays 0 for a stray continuation byte or an impossible lead byte, and a sequence cut off
    // by the end of the name fails too. Ok must be settled before B is read further.
    bool Ok = Len > 0 && I + Len <= N;
    for (std::size_t K = 1; Ok && K < Len; ++K) {
      if ((B[I + K] & 0xC0) != 0x80) Ok = false;
      else Cp = Cp << 6 | (B[I + K] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static const std::uint32_t Min[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the minimum 0x80 for two bytes, so it is refused and kept as two
    // escaped bytes. Refusing encoded surrogates keeps them apart from the escape units.
    if (Ok && (Cp < Min[Len] || Cp > 0x10FFFF || IsSurrogate(Cp))) Ok = false;
    if (!Ok) {
      Out.push_back(char16_t(0xDC00 + C));
      // Only the failing byte is skipped, so a valid character that starts right after it is still
      // decoded.
      ++I;
      continue;
    }
    AppendCodePoint(Out, char32_t(Cp));
    I += Len;
  }
  return Out;
}

std::string WideToPath(std::u16string_view W) {
  std::string Out;
  for (std::size_t I = 0; I < W.size(); ++I) {
    std::uint32_t Cp = W[I];
    // An escaped byte from PathToWide. The low half of a real pair never gets here, because the
    // pair branch consumes both units: U+1F480 is D83D DC80, and the DC80 is skipped together with
    // its partner.
    if (Cp >= 0xDC80 && Cp <= 0xDCFF) {
      Out.push_back(char(Cp - 0xDC00));
      continue;
    }
    if (IsSurrogatePairAt(W, I)) {
      Cp = CodePointOfPair(W[I], W[I + 1]);
      ++I;
    } else if (IsSurrogate(Cp)) {
      // A half pair outside the escape range has no byte to go back to, so it becomes the
      // replacement character, and the original unit is lost.
      Cp = 0xFFFD;
    }
    if (Cp < 0x80) {
      Out.push_back(char(Cp));
    } else if (Cp < 0x800) {
      // For U+00E9 the upper bits give C0 | 3 = C3 and the lower six give 80 | 29 = A9, in hex.
      Out.push_back(char(0xC0 | (Cp >> 6)));
      Out.push_back(char(0x80 | (Cp & 0x3F)));
    } else if (Cp < 0x10000) {
      Out.push_back(char(0xE0 | (Cp >> 12)));
      Out.push_back(char(0x80 | ((Cp >> 6) & 0x3F)));
      Out.push_back(char(0x80 | (Cp & 0x3F)));
    } else {
      Out.push_back(char(0xF0 | (Cp >> 18)));
      Out.push_back(char(0x80 | ((Cp >> 12) & 0x3F)));
      Out.push_back(char(0x80 | ((Cp >> 6) & 0x3F)));
      Out.push_back(char(0x80 | (Cp & 0x3F)));
    }
  }
  return Out;
}

namespace {

void SetStrRet(STRRET* R, const std::string& Bytes) {
  const WideString W = PathToWide(Bytes);
  auto* P = static_cast<char16_t*>(CoTaskMemAlloc((W.size() + 1) * sizeof(char16_t)));
  if (!P) {
    // Without memory the result is an empty inline string, so the STRRET is still well formed and
    // a reader has nothing to free.
    R->uType = STRRET_CSTR;
    R->cStr[0] = 0;
    return;
  }
  std::copy(W.begin(), W.end(), P);
  P[W.size()] = 0;
  R->uType = STRRET_WSTR;
  R->pOleStr = P;
}

std::u16string_view WideView(const char16_t* S) {
  if (!S) return {};
  std::size_t N = 0;
  while (S[N]) ++N;
  return {S, N};
}

bool StrRetBytes(STRRET* Str, LPCITEMIDLIST Item, std::string& Out) {
  if (!Str) return false;
  switch (Str->uType) {
    case STRRET_WSTR:
      Out = WideToPath(WideView(Str->pOleStr));
      // Reading consumes the string: it is freed and the STRRET is turned into an empty inline
      // one. A second read gives "" and does not free the same pointer again.
      CoTaskMemFree(Str->pOleStr);
      Str->pOleStr = nullptr;
      Str->uType = STRRET_CSTR;
      Str->cStr[0] = 0;
      return true;
    case STRRET_CSTR: Out.assign(Str->cStr, strnlen(Str->cStr, sizeof Str->cStr)); return true;
    case STRRET_OFFSET: {
      const std::size_t Size = SafeSize(Item);
      // The offset counts from the start of the item list, so the text must begin inside the
      // list's measured size, and the length is limited to what is left of it.
      if (!Size || Str->uOffset >= Size) return false;
      const char* S = reinterpret_cast<const char*>(Item) + Str->uOffset;
      Out.assign(S, strnlen(S, Size - Str->uOffset));
      return true;
    }
    default: return false;
  }
}

}  // namespace

HRESULT StrRetToStrA(STRRET* Str, LPCITEMIDLIST Item, char** Out) {
  if (!Out) return E_INVALIDARG;
  *Out = nullptr;
  std::string S;
  // The STRRET is used up by this call even if the allocation below fails. On success the caller
  // frees the result with CoTaskMemFree.
  if (!StrRetBytes(Str, Item, S)) return E_FAIL;
  auto* P = static_cast<char*>(CoTaskMemAlloc(S.size() + 1));
  if (!P) return E_OUTOFMEMORY;
  std::memcpy(P, S.c_str(), S.size() + 1);
  *Out = P;
  return S_OK;
}

HRESULT StrRetToBufA(STRRET* Str, LPCITEMIDLIST Item, char* Buffer, UINT Size) {
  if (!Buffer || !Size) return E_INVALIDARG;
  std::string S;
  if (!StrRetBytes(Str, Item, S)) {
    Buffer[0] = 0;
    return E_FAIL;
  }
  // A name that does not fit is cut to Size - 1 bytes and still reported as S_OK: with a Size of
  // 4, "Home" arrives as "Hom" and the zero.
  const std::size_t N = std::min<std::size_t>(S.size(), Size - 1);
  std::memcpy(Buffer, S.data(), N);
  Buffer[N] = 0;
  return S_OK;
}

// --- folders ---------------------------------------------------------------------------------------

namespace {

// Walks a snapshot of items taken when the folder was listed, so later changes on disk do not show
// up. FAt never passes the number of items.
class TEnumIDList : public TInterfacedObject, public IEnumIDList {
public:
  explicit TEnumIDList(std::vector<TShellItem> Items, std::size_t At = 0) : FItems(std::move(Items)), FAt(At) {}
  HRESULT Next(ULONG Count, LPITEMIDLIST* Out, ULONG* Fetched) override {
    if (!Out) return E_POINTER;
    ULONG N = 0;
    while (N < Count && FAt < FItems.size()) Out[N++] = MakeIDList({FItems[FAt++]});
    // S_FALSE with a smaller count marks the end of the list. Each list handed out holds one item
    // relative to the folder and is the caller's to free.
    if (Fetched) *Fetched = N;
    return N == Count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG Count) override {
    const std::size_t Left = FItems.size() - FAt;
    FAt += std::min<std::size_t>(Count, Left);
    return Count <= Left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FAt = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** Enum) override {
    if (!Enum) return E_POINTER;
    auto* E = new TEnumIDList(FItems, FAt);
    // This is the reference the caller receives. The copy has its own items and starts at the
    // current position, and the two then advance independently.
    E->_AddRef();
    *Enum = E;
    return S_OK;
  }

protected:
  bool GetInterface(const TGUID& IID, void** Obj) override {
    return OfferInterface<IEnumIDList>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
  }

private:
  std::vector<TShellItem> FItems;
  std::size_t FAt;
};

int CompareNoCase(const std::string& A, const std::string& B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    // The cast to Byte matters: tolower is undefined for negative values, which a plain char gives
    // for bytes above 0x7F. The comparison goes byte by byte, not by character.
    const int CA = std::tolower(Byte(A[I])), CB = std::tolower(Byte(B[I]));
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

ULONG AttributesOfPath(const std::string& Path, ULONG Wanted, bool& Exists) {
  struct stat L, S;
  Exists = lstat(Path.c_str(), &L) == 0;
  if (!Exists) return 0;
  const bool Link = S_ISLNK(L.st_mode);
  // A link that loops or points nowhere is an item of its own, not a folder.
  const bool Resolved = !Link || stat(Path.c_str(), &S) == 0;
  if (!Link) S = L;
  ULONG A = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_FILESYSTEM;
  if (Link) A |= SFGAO_LINK;
  const std::size_t Slash = Path.find_last_of('/');
  // A leading dot in the last component hides the item. The root has nothing after its slash and
  // is never hidden.
  if (Slash != std::string::npos && Slash + 1 < Path.size() && Path[Slash + 1] == '.') A |= SFGAO_HIDDEN;
  if (Resolved && S_ISDIR(S.st_mode)) {
    A |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET;
    // Opening the folder is the costly part, so it is done only when the caller asks for this bit.
    if (Wanted & SFGAO_HASSUBFOLDER) {
      // Enough to draw an expand button: stop at the first sub-folder, and
      // after a bounded look assume there may be one.
      if (DIR* D = opendir(Path.c_str())) {
        int Looked = 0;
        while (dirent* E = readdir(D)) {
          if (E->d_name[0] == '.' && (!E->d_name[1] || (E->d_name[1] == '.' && !E->d_name[2]))) continue;
          if (++Looked > 4096) {
            A |= SFGAO_HASSUBFOLDER;
            break;
          }
          if (E->d_type == DT_DIR) {
            A |= SFGAO_HASSUBFOLDER;
            break;
          }
          // Some file systems do not report a type, and a link may lead to a folder, so both need
          // a stat.
          if (E->d_type == DT_LNK || E->d_type == DT_UNKNOWN) {
            struct stat C;
            if (stat((Path + "/" + E->d_name).c_str(), &C) == 0 && S_ISDIR(C.st_mode)) {
              A |= SFGAO_HASSUBFOLDER;
              break;
            }
          }
        }
        closedir(D);
      }
    }
  } else {
    A |= SFGAO_STREAM;
  }
  if (access(Path.c_str(), W_OK) != 0) A |= SFGAO_READONLY;
  return A;
}

class TShellFolderImpl : public TInterfacedObject, public IShellFolder {
public:
  // Items: the folder's absolute items (empty for the desktop).
  explicit TShellFolderImpl(std::vector<TShellItem> Items) : FItems(std::move(Items)) {
    // FPath is empty for the desktop, and also when the items do not form a path; EnumObjects then
    // lists nothing.
    if (!FItems.empty()) FPath = PathOfItems(FItems).value_or("");
  }
  bool IsDesktop() const { return FItems.empty(); }

  HRESULT ParseDisplayName(HWND, void*, const char16_t* Name, ULONG* Eaten, LPITEMIDLIST* Pidl,
                           ULONG* Attributes) override {
    if (!Pidl) return E_POINTER;
    *Pidl = nullptr;
    if (!Name) return E_INVALIDARG;
    const std::string Text = WideToPath(WideView(Name));
    std::string Full;
    if (IsDesktop()) {
      // The desktop has no path of its own to complete a relative name with, so it takes absolute
      // paths only.
      if (Text.empty() || Text[0] != '/') return E_INVALIDARG;
      Full = Text;
    } else {
      if (Text.empty()) return E_INVALIDARG;
      Full = Text[0] == '/' ? Text : FPath + (FPath == "/" ? "" : "/") + Text;
    }
    // For the desktop these are the result; for other folders they only prove that the path
    // exists, since they start at the nearest place and not at this folder.
    auto Items = ItemsOfPath(Full);
    if (!Items) return HRESULT_FILE_NOT_FOUND;
    std::vector<TShellItem> Rel;
    if (IsDesktop()) {
      Rel = *Items;
    } else {
      // Relative to this folder: the path must lie below it.
      std::string Rest;
      // In /home/u, "docs/a.txt" leaves the rest "docs/a.txt" and gives a folder and a file item.
      // "../x" normalises to /home/x, which is not below this folder, and the folder's own path is
      // refused as well.
      if (!Within(FPath, NormalisePath(Full), Rest) || Rest.empty()) return E_INVALIDARG;
      std::string Walk = FPath;
      std::size_t At = 0;
      while (At < Rest.size()) {
        std::size_t End = Rest.find('/', At);
        if (End == std::string::npos) End = Rest.size();
        const std::string N = Rest.substr(At, End - At);
        Walk += (Walk == "/" ? "" : "/") + N;
        Rel.push_back({IsDir(Walk) ? TItemKind::Folder : TItemKind::File, N});
        At = End + 1;
      }
    }
    *Pidl = MakeIDList(Rel);
    if (!*Pidl) return E_OUTOFMEMORY;
    // The name is always taken whole, so the count is its full length in UTF-16 units.
    if (Eaten) *Eaten = ULONG(WideView(Name).size());
    if (Attributes) {
      bool Exists = false;
      *Attributes &= AttributesOfPath(NormalisePath(Full), *Attributes, Exists);
    }
    return S_OK;
  }

  HRESULT EnumObjects(HWND, DWORD Flags, IEnumIDList** Enum) override {
    if (!Enum) return E_POINTER;
    *Enum = nullptr;
    std::vector<TShellItem> Items;
    if (IsDesktop()) {
      if (Flags & SHCONTF_FOLDERS) Items = PlaceItems();
    } else {
      if (FPath.empty()) return S_FALSE;
      DIR* D = opendir(FPath.c_str());
      if (!D) return S_FALSE;  // gone or unreadable: nothing to list
      // Empty for the root, so that the joined path reads "/etc" and not "//etc".
      const std::string Base = FPath == "/" ? "" : FPath;
      while (dirent* E = readdir(D)) {
        const std::string N = E->d_name;
        if (N == "." || N == "..") continue;
        if (N[0] == '.' && !(Flags & SHCONTF_INCLUDEHIDDEN)) continue;
        bool Folder = E->d_type == DT_DIR;
        if (E->d_type == DT_LNK || E->d_type == DT_UNKNOWN) {
          struct stat S;
          const std::string P = Base + "/" + N;
          // A link that leads nowhere stays in the list as a non-folder, in line with
          // AttributesOfPath.
          if (stat(P.c_str(), &S) == 0) Folder = S_ISDIR(S.st_mode);
          else if (E->d_type == DT_UNKNOWN && lstat(P.c_str(), &S) != 0)
            continue;  // vanished since it was listed
        }
        if (Folder ? !(Flags & SHCONTF_FOLDERS) : !(Flags & SHCONTF_NONFOLDERS)) continue;
        Items.push_back({Folder ? TItemKind::Folder : TItemKind::File, N});
      }
      closedir(D);
    }
    auto* R = new TEnumIDList(std::move(Items));
    R->_AddRef();
    *Enum = R;
    return S_OK;
  }

  HRESULT BindToObject(LPCITEMIDLIST Pidl, void*, const TIID& Iid, void** Out) override {
    if (!Out) return E_POINTER;
    *Out = nullptr;
    auto Rel = SplitIDList(Pidl);
    if (!Rel || Rel->empty()) return E_INVALIDARG;
    std::vector<TShellItem> All = FItems;
    All.insert(All.end(), Rel->begin(), Rel->end());
    auto Path = PathOfItems(All);
    // This also refuses a place below another folder, and for the desktop a first item that is not
    // a place.
    if (!Path) return E_INVALIDARG;
    if (!IsDir(*Path)) return HRESULT_PATH_NOT_FOUND;
    auto* F = new TShellFolderImpl(std::move(All));
    // Holds a reference during the query, so the object is released again if the interface is not
    // supported.
    TIntfPtr<IShellFolder> Hold(F);
    return F->QueryInterface(Iid, Out);
  }

  HRESULT BindToStorage(LPCITEMIDLIST, void*, const TIID&, void** Out) override {
    if (Out) *Out = nullptr;
    return E_NOTIMPL;
  }

  HRESULT CompareIDs(LPARAM, LPCITEMIDLIST A, LPCITEMIDLIST B) override {
    auto IA = SplitIDList(A), IB = SplitIDList(B);
    if (!IA || !IB) return E_INVALIDARG;
    int R = 0;
    const std::size_t N = std::min(IA->size(), IB->size());
    for (std::size_t I = 0; I < N && R == 0; ++I) {
      const TShellItem &X = (*IA)[I], &Y = (*IB)[I];
      // The kind values give the order: desktop, home, root, then volumes. They are all below
      // File, so a place also sorts ahead of any file or folder.
      if (X.IsPlace() || Y.IsPlace()) {
        // Places keep the desktop's own order.
        R = X.Kind == Y.Kind ? X.Name.compare(Y.Name) : (X.Kind < Y.Kind ? -1 : 1);
      } else if (X.IsFolderLike() != Y.IsFolderLike()) {
        R = X.IsFolderLike() ? -1 : 1;
      } else {
        R = CompareNoCase(X.Name, Y.Name);
        // Names that differ only in case are different files here, so an exact comparison breaks
        // the tie; 0 then really means the same name.
        if (R == 0) R = X.Name.compare(Y.Name);
      }
      R = R < 0 ? -1 : (R > 0 ? 1 : 0);
    }
    if (R == 0 && IA->size() != IB->size()) R = IA->size() < IB->size() ? -1 : 1;
    // The order travels in the low 16 bits of a success code: -1 becomes 0x0000FFFF. Callers read
    // those bits back as a signed short and must not test the whole value for being negative.
    return HRESULT(std::uint16_t(std::int16_t(R)));
  }

  HRESULT CreateViewObject(HWND, const TIID&, void** Out) override {
    if (Out) *Out = nullptr;
    return E_NOTIMPL;
  }

  HRESULT GetAttributesOf(UINT Count, LPCITEMIDLIST* Items, ULONG* InOut) override {
    if (!InOut) return E_POINTER;
    const ULONG Wanted = *InOut;
    if (Count == 0 || !Items) {
      // The folder itself.
      *InOut &= SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | (IsDesktop() ? 0 : SFGAO_FILESYSTEM);
      return S_OK;
    }
    // Starts with all bits set and is narrowed by each item, so only what holds for every item
    // remains.
    ULONG All = ~ULONG(0);
    for (UINT I = 0; I < Count; ++I) {
      auto Rel = SplitIDList(Items[I]);
      if (!Rel || Rel->empty()) return E_INVALIDARG;
      std::vector<TShellItem> Abs = FItems;
      Abs.insert(Abs.end(), Rel->begin(), Rel->end());
      auto Path = PathOfItems(Abs);
      if (!Path) return E_INVALIDARG;
      bool Exists = false;
      ULONG A = AttributesOfPath(*Path, Wanted, Exists);
      if (!Exists) {
        // A missing item fails the call only when validation was asked for; otherwise it simply
        // contributes no attributes.
        if (Wanted & SFGAO_VALIDATE) return E_FAIL;
        A = 0;
      }
      if (Abs.size() == 1 && Abs[0].IsPlace()) {
        A |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
        // Places are fixed points of the namespace: a user may not rename, delete or move them
        // there, and they show even if their folder's name starts with a dot.
        A &= ~(SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE | SFGAO_HIDDEN);
        if (Abs[0].Kind == TItemKind::VolumePlace) A |= SFGAO_REMOVABLE;
      }
      All &= A;
    }
    *InOut = Wanted & All & ~SFGAO_VALIDATE;
    return S_OK;
  }

  HRESULT GetUIObjectOf(HWND, UINT Count, LPCITEMIDLIST* Items, const TIID& Iid, UINT*, void** Out) override {
    if (!Out) return E_POINTER;
    *Out = nullptr;
    if (!(Iid == IDataObject::IID())) return E_NOINTERFACE;
    if (!Count || !Items) return E_INVALIDARG;
    std::vector<std::string> Paths;
    for (UINT I = 0; I < Count; ++I) {
      auto Rel = SplitIDList(Items[I]);
      if (!Rel || Rel->empty()) return E_INVALIDARG;
      std::vector<TShellItem> Abs = FItems;
      Abs.insert(Abs.end(), Rel->begin(), Rel->end());
      auto Path = PathOfItems(Abs);
      if (!Path) return E_INVALIDARG;
      Paths.push_back(*Path);
    }
    TIntfPtr<IDataObject> D = CreateShellDataObject(Paths);
    if (!D) return E_FAIL;
    *Out = D.Get();
    // D gives up its own reference when it goes out of scope, so the caller's reference has to be
    // added before that.
    D->_AddRef();
    return S_OK;
  }

  HRESULT GetDisplayNameOf(LPCITEMIDLIST Pidl, DWORD Flags, STRRET* Name) override {
    if (!Name) return E_POINTER;
    auto Rel = SplitIDList(Pidl);
    if (!Rel) return E_INVALIDARG;
    std::vector<TShellItem> Abs = FItems;
    Abs.insert(Abs.end(), Rel->begin(), Rel->end());
    if (Abs.empty()) {
      SetStrRet(Name, (Flags & SHGDN_FORPARSING) ? "" : "Desktop");
      return S_OK;
    }
    const TShellItem& Last = Abs.back();
    if (Flags & SHGDN_FORPARSING) {
      // For docs in /home/u, parsing within the folder gives "docs" and parsing alone gives
      // "/home/u/docs". A place yields its absolute path either way, because that is its name.
      if (Flags & SHGDN_INFOLDER) {
        SetStrRet(Name, Last.Name);
      } else {
        auto Path = PathOfItems(Abs);
        if (!Path) return E_INVALIDARG;
        SetStrRet(Name, *Path);
      }
    } else {
      SetStrRet(Name, ItemLabel(Last));
    }
    return S_OK;
  }

  HRESULT SetNameOf(HWND, LPCITEMIDLIST, const char16_t*, DWORD, LPITEMIDLIST* Out) override {
    if (Out) *Out = nullptr;
    return E_NOTIMPL;
  }

protected:
  bool GetInterface(const TGUID& IID, void** Obj) override {
    return OfferInterface<IShellFolder>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
  }

private:
  std::vector<TShellItem> FItems;
  std::string FPath;
};

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** Folder) {
  if (!Folder) return E_INVALIDARG;
  // Every call makes a new object; an empty item vector is what marks it as the desktop.
  auto* F = new TShellFolderImpl({});
  F->_AddRef();
  *Folder = F;
  return S_OK;
}

HRESULT SHGetMalloc(IMalloc** Malloc) { return CoGetMalloc(1, Malloc); }

std::string ShellPathOfIDList(LPCITEMIDLIST Pidl) {
  auto Items = SplitIDList(Pidl);
  // "" stands for a malformed list, the desktop and a relative list alike; callers cannot tell
  // them apart.
  if (!Items) return "";
  return PathOfItems(*Items).value_or("");
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST Pidl, char* Path) {
  if (!Path) return FALSE;
  Path[0] = 0;
  const std::string P = ShellPathOfIDList(Pidl);
  // Path must have room for MAX_PATH bytes including the zero, so a path of exactly MAX_PATH bytes
  // is already too long. It is refused, not cut, and Path stays empty.
  if (P.empty() || P.size() >= MAX_PATH) return FALSE;
  std::memcpy(Path, P.c_str(), P.size() + 1);
  return TRUE;
}

namespace {

std::string SpecialFolderPath(int Folder) {
  const std::string Home = HomeFolder();
  auto Xdg = [&](const char* Which) {
    // An unset user folder falls back to the home folder. The desktop has a separate case below,
    // because its fallback is a folder named Desktop.
    const std::string D = XdgUserDir(Which);
    return D.empty() ? Home : D;
  };
  auto EnvOr = [&](const char* Var, const std::string& Default) {
    const char* V = std::getenv(Var);
    return V && *V == '/' ? std::string(V) : Default;
  };
  // The mask strips flag bits such as CSIDL_FLAG_CREATE, leaving the folder number.
  switch (Folder & 0xFF) {
    case CSIDL_DESKTOPDIRECTORY: {
      const std::string D = XdgUserDir("DESKTOP");
      return D.empty() ? Home + "/Desktop" : D;
    }
    case CSIDL_PERSONAL: return Xdg("DOCUMENTS");
    case CSIDL_TEMPLATES: return Xdg("TEMPLATES");
    case CSIDL_MYPICTURES: return Xdg("PICTURES");
    case CSIDL_PROFILE: return Home;
    case CSIDL_APPDATA: return EnvOr("XDG_CONFIG_HOME", Home + "/.config");
    case CSIDL_LOCAL_APPDATA: return EnvOr("XDG_DATA_HOME", Home + "/.local/share");
    case CSIDL_FONTS: return EnvOr("XDG_DATA_HOME", Home + "/.local/share") + "/fonts";
    case CSIDL_DRIVES: return "/";
    default: return "";
  }
}

}  // namespace

HRESULT SHGetSpecialFolderLocation(HWND, int Folder, LPITEMIDLIST* Pidl) {
  if (!Pidl) return E_INVALIDARG;
  *Pidl = nullptr;
  // The desktop is the namespace root and not a folder on disk, so it gets the empty list here;
  // SpecialFolderPath has no path for it and the call would fail below.
  if ((Folder & 0xFF) == CSIDL_DESKTOP) {
    *Pidl = MakeIDList({});
    return *Pidl ? S_OK : E_OUTOFMEMORY;
  }
  const std::string P = SpecialFolderPath(Folder);
  if (P.empty()) return E_INVALIDARG;
  // Creation has to come before ItemsOfPath, which accepts only existing paths. If creating fails,
  // that call finds nothing and reports it.
  if ((Folder & CSIDL_FLAG_CREATE) && !IsDir(P)) ForceDirectories(P);
  auto Items = ItemsOfPath(P);
  if (!Items) return HRESULT_FILE_NOT_FOUND;
  *Pidl = MakeIDList(*Items);
  return *Pidl ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetSpecialFolderPathA(HWND, char* Path, int Folder, BOOL Create) {
  if (!Path) return FALSE;
  Path[0] = 0;
  const std::string P = SpecialFolderPath(Folder);
  if (P.empty() || P.size() >= MAX_PATH) return FALSE;
  if (Create && !IsDir(P)) ForceDirectories(P);
  // Checked after the attempt to create, so a failed creation and a folder that never existed both
  // return FALSE with an empty Path.
  if (!IsDir(P)) return FALSE;
  std::memcpy(Path, P.c_str(), P.size() + 1);
  return TRUE;
}

// Entries with a number can be bound by that number, so changing one would break programs that use
// it; the SH functions are registered by name alone.
void RegisterShellLibraryModule() {
  // The export numbers of the IL helpers are the ones programs bind by.
  RegisterLibraryModule(
      "shell32.dll",
      {ModuleEntry("ILFindLastID", &ILFindLastID, 16), ModuleEntry("ILRemoveLastID", &ILRemoveLastID, 17),
       ModuleEntry("ILClone", &ILClone, 18), ModuleEntry("ILCloneFirst", &ILCloneFirst, 19),
       ModuleEntry("ILIsEqual", &ILIsEqual, 21), ModuleEntry("ILIsParent", &ILIsParent, 23),
       ModuleEntry("ILFindChild", &ILFindChild, 24), ModuleEntry("ILCombine", &ILCombine, 25),
       ModuleEntry("ILGetSize", &ILGetSize, 152), ModuleEntry("ILGetNext", &ILGetNext, 153),
       ModuleEntry("ILFree", &ILFree, 155), ModuleEntry("ILCreateFromPathA", &ILCreateFromPathA, 189),
       ModuleEntry("SHGetDesktopFolder", &SHGetDesktopFolder), ModuleEntry("SHGetMalloc", &SHGetMalloc),
       ModuleEntry("SHGetPathFromIDListA", &SHGetPathFromIDListA),
       ModuleEntry("SHGetSpecialFolderLocation", &SHGetSpecialFolderLocation),
       ModuleEntry("SHGetSpecialFolderPathA", &SHGetSpecialFolderPathA)});
}
