/*
 * Keeps graphics objects in one process-wide slot table and turns 32-bit handles into pointers to
 * them. An added object gets a slot and a fresh generation; its handle carries both, so freeing
 * the object makes the handle fail at the next lookup even after the slot is reused. Table state
 * changes under one recursive lock, which callers can also hold across several calls. The rest
 * describes pens, brushes, palettes and bitmaps in Win32 records, and stores bitmap pixels:
 * Allocate must set up the storage, or other code must set Bits and the layout, before pixels are
 * read or written.
 */
#include "platform/gdi/GdiObjectTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/DcObject.h"
#include "platform/rtl/Exceptions.h"

namespace {
constexpr unsigned KindBits = 5, SlotBits = 16, GenBits = 11;
constexpr std::uint32_t KindMask = (1u << KindBits) - 1;
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
constexpr std::uint32_t GenMask = (1u << GenBits) - 1;

// Gen stays when Obj is freed, so the next object in the slot gets a different generation.
struct TSlot {
  std::unique_ptr<TGdiObject> Obj;
  std::uint32_t Gen = 0;
};

struct TTable {
  // Recursive because the selection calls hold it while GdiLookup takes it again.
  std::recursive_mutex Lock;
  std::vector<TSlot> Slots{1};  // slot 0 unused, so no handle is null
  std::vector<std::uint32_t> Free;
  std::size_t Live = 0;
};

TTable& Table() {
  static TTable* T = new TTable;  // never destroyed: handles may outlive main
  return *T;
}

// Kind 7 in slot 1 with generation 1 gives (1 << 21) | (1 << 5) | 7 = 0x200027. Kind must fit in
// KindBits, or it would spill into the slot bits.
HGDIOBJ Pack(DWORD Kind, std::uint32_t Slot, std::uint32_t Gen) {
  std::uintptr_t V = (std::uintptr_t(Gen) << (KindBits + SlotBits)) |
                     (std::uintptr_t(Slot) << KindBits) | Kind;
  return reinterpret_cast<HGDIOBJ>(V);
}

// Call with the lock held, and drop the result before the lock goes: Slots may grow and move its
// elements.
TSlot* Resolve(TTable& T, HGDIOBJ H) {
  std::uintptr_t V = reinterpret_cast<std::uintptr_t>(H);
  // On a 64-bit build this also turns away HGDI_ERROR, whose upper bits are set.
  if (V == 0 || V > 0xFFFFFFFFu) return nullptr;
  std::uint32_t Slot = (V >> KindBits) & SlotMask;
  std::uint32_t Gen = (V >> (KindBits + SlotBits)) & GenMask;
  if (Slot == 0 || Slot >= T.Slots.size()) return nullptr;
  TSlot& S = T.Slots[Slot];
  // An empty slot, an older generation or a different kind each mean that H doesn't name the
  // object now stored here.
  if (!S.Obj || S.Gen != Gen || S.Obj->Kind != (V & KindMask)) return nullptr;
  return &S;
}

// Follows the GetObject convention: a null Buffer asks for the size, and a short one gets only the
// leading bytes that fit.
template <class T>
int CopyOut(const T& V, int Size, void* Buffer) {
  if (!Buffer) return int(sizeof(T));
  if (Size <= 0) return 0;
  int N = Size < int(sizeof(T)) ? Size : int(sizeof(T));
  std::memcpy(Buffer, &V, std::size_t(N));
  return N;
}
}  // namespace

int TGdiObject::GetObjectData(int, void*) const { return 0; }

// Takes ownership even on failure: when the table is full, Obj is destroyed on return.
HGDIOBJ GdiAddObject(std::unique_ptr<TGdiObject> Obj) {
  if (!Obj) return nullptr;
  TTable& T = Table();
  std::lock_guard<std::recursive_mutex> G(T.Lock);
  std::uint32_t Slot;
  // Freed slots are reused first, latest first, so the table grows only when none is free.
  if (!T.Free.empty()) {
    Slot = T.Free.back();
    T.Free.pop_back();
  } else {
    if (T.Slots.size() > SlotMask) return nullptr;
    Slot = std::uint32_t(T.Slots.size());
    T.Slots.emplace_back();
  }
  // Taken only after emplace_back, which may move the slots.
  TSlot& S = T.Slots[Slot];
  S.Gen = (S.Gen + 1) & GenMask;
  // Generation 0 is skipped on wrap-around: after 2047 comes 1.
  if (S.Gen == 0) S.Gen = 1;
  HGDIOBJ H = Pack(Obj->Kind, Slot, S.Gen);
  Obj->Handle = H;
  S.Obj = std::move(Obj);
  ++T.Live;
  return H;
}

// The lock ends on return, so the pointer stays good only until someone frees the object. Hold
// GdiLockTable across the lookup and the use when other threads may do so.
TGdiObject* GdiLookup(HGDIOBJ H, DWORD Kind) {
  TTable& T = Table();
  std::lock_guard<std::recursive_mutex> G(T.Lock);
  TSlot* S = Resolve(T, H);
  if (!S || (Kind != 0 && S->Obj->Kind != Kind)) return nullptr;
  return S->Obj.get();
}

BOOL GdiFreeObject(HGDIOBJ H) {
  TTable& T = Table();
  // Declared outside the locked block so that it outlives the guard.
  std::unique_ptr<TGdiObject> Dead;
  {
    std::lock_guard<std::recursive_mutex> G(T.Lock);
    TSlot* S = Resolve(T, H);
    if (!S) return FALSE;
    Dead = std::move(S->Obj);
    T.Free.push_back(std::uint32_t((reinterpret_cast<std::uintptr_t>(H) >> KindBits) & SlotMask));
    --T.Live;
  }
  return TRUE;  // Dead is destroyed outside the lock
}

void GdiAddSelection(HGDIOBJ H) {
  auto G = GdiLockTable();
  if (TGdiObject* O = GdiLookup(H)) ++O->SelectCount;
}

void GdiReleaseSelection(HGDIOBJ H) {
  bool Free = false;
  {
    auto G = GdiLockTable();
    TGdiObject* O = GdiLookup(H);
    if (!O) return;
    if (O->SelectCount > 0) --O->SelectCount;
    // Decided under the same lock as the decrement, so two threads releasing the last selections
    // can't both see a count they didn't produce.
    Free = O->SelectCount == 0 && O->DeletePending;
  }
  if (Free) GdiFreeObject(H);  // destroyed outside the lock, as GdiFreeObject does
}

std::size_t GdiObjectCount() {
  TTable& T = Table();
  std::lock_guard<std::recursive_mutex> G(T.Lock);
  return T.Live;
}

// The table stays locked as long as the returned object lives; a caller that discards the result
// unlocks at once.
std::unique_lock<std::recursive_mutex> GdiLockTable() { return std::unique_lock<std::recursive_mutex>(Table().Lock); }

// --- GetObject answers --------------------------------------------------------

int TPenObject::GetObjectData(int Size, void* Buffer) const {
  if (Kind == OBJ_PEN) {
    LOGPEN P;
    P.lopnStyle = Style;
    P.lopnWidth.x = Width;
    P.lopnColor = Color;
    return CopyOut(P, Size, Buffer);
  }
  // EXTLOGPEN with its style entries following the fixed part.
  std::size_t Need = offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * std::max<std::size_t>(UserStyle.size(), 0);
  // With no style entries the fixed part can be shorter than the padded struct. On a 64-bit build
  // it is 28 bytes against 32, so 32 is reported; three entries need 28 + 12 = 40.
  if (Need < sizeof(EXTLOGPEN)) Need = sizeof(EXTLOGPEN);
  if (!Buffer) return int(Need);
  // Unlike CopyOut, a buffer too small for the fixed part gets nothing.
  if (Size < int(offsetof(EXTLOGPEN, elpStyleEntry))) return 0;
  // Built in a byte buffer because the struct declares room for one style entry only.
  std::vector<Byte> Tmp(Need, 0);
  auto* E = reinterpret_cast<EXTLOGPEN*>(Tmp.data());
  E->elpPenStyle = Style;
  E->elpWidth = DWORD(Width);
  E->elpBrushStyle = BrushStyle;
  E->elpColor = Color;
  E->elpHatch = Hatch;
  E->elpNumEntries = DWORD(UserStyle.size());
  if (!UserStyle.empty())
    std::memcpy(Tmp.data() + offsetof(EXTLOGPEN, elpStyleEntry), UserStyle.data(),
                UserStyle.size() * sizeof(DWORD));
  int N = std::min<int>(Size, int(Need));
  std::memcpy(Buffer, Tmp.data(), std::size_t(N));
  return N;
}

int TBrushObject::GetObjectData(int Size, void* Buffer) const {
  LOGBRUSH B;
  B.lbStyle = Style;
  B.lbColor = Style == BS_SOLID || Style == BS_HATCHED ? Color : 0;
  B.lbHatch = Style == BS_HATCHED ? std::uintptr_t(Hatch)
              : Style == BS_PATTERN ? reinterpret_cast<std::uintptr_t>(PatternHandle) : 0;
  return CopyOut(B, Size, Buffer);
}

// A palette answers with just its entry count, as a WORD.
int TPaletteObject::GetObjectData(int Size, void* Buffer) const {
  WORD N = WORD(Entries.size());
  return CopyOut(N, Size, Buffer);
}

int TBitmapObject::GetObjectData(int Size, void* Buffer) const {
  BITMAP B;
  B.bmType = 0;
  B.bmWidth = Width;
  B.bmHeight = Height;
  // A device bitmap reports WORD-aligned rows although its storage is DWORD-aligned: 10 pixels at
  // 1 bit give 2 here, while Stride is 4.
  B.bmWidthBytes = IsDIBSection ? Stride : ((Width * BitsPerPixel + 15) / 16) * 2;
  B.bmPlanes = 1;
  B.bmBitsPixel = WORD(BitsPerPixel);
  B.bmBits = IsDIBSection ? Bits : nullptr;
  return CopyOut(B, Size, Buffer);
}

// --- bitmap storage -------------------------------------------------------------

void TBitmapObject::Allocate(int AWidth, int AHeight, int ABitsPerPixel) {
  // Size and format are checked before any field changes, so these throws leave the bitmap as it
  // was. A zero width or height passes and gives empty storage.
  if (AWidth < 0 || AHeight < 0)
    throw EOutOfMemory("Bitmap size " + std::to_string(AWidth) + "x" + std::to_string(AHeight) +
                       " is invalid");
  switch (ABitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw EInvalidGraphicOperation("Unsupported bits per pixel: " + std::to_string(ABitsPerPixel));
  }
  // Rounds a row up to whole DWORDs: 5 pixels at 24 bits are 120 bits, so 16 bytes.
  std::int64_t StrideL = ((std::int64_t(AWidth) * ABitsPerPixel + 31) / 32) * 4;
  std::int64_t Total = StrideL * AHeight;
  // 1 GiB is beyond any page or image this program makes.
  if (Total > (std::int64_t(1) << 30))
    throw EOutOfMemory("Bitmap " + std::to_string(AWidth) + "x" + std::to_string(AHeight) +
                       " is too large");
  Width = AWidth;
  Height = AHeight;
  BitsPerPixel = ABitsPerPixel;
  Stride = int(StrideL);
  Storage.assign(std::size_t(Total), 0);
  Bits = Storage.data();
  // A colour table set before the call is kept; only an empty one gets defaults.
  if (BitsPerPixel <= 8 && ColorTable.empty()) {
    if (BitsPerPixel == 1) {
      ColorTable = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else {
      const auto& Pal = DefaultPaletteEntries();
      std::size_t N = std::size_t(1) << BitsPerPixel;
      for (std::size_t I = 0; I < N; ++I) {
        // Indexes past the end of the default list repeat its last entry.
        const PALETTEENTRY& E = Pal[I < Pal.size() ? I : Pal.size() - 1];
        ColorTable.push_back(RGBQUAD{E.peBlue, E.peGreen, E.peRed, 0});
      }
    }
  }
}

// For 24 and 32 bits this covers the three colour bytes, leaving out the top byte of a 32-bit
// pixel.
std::uint32_t TBitmapObject::PixelMask() const {
  switch (BitsPerPixel) {
    case 1: return 1;
    case 4: return 0xF;
    case 8: return 0xFF;
    case 16: return 0xFFFF;
    default: return 0xFFFFFF;
  }
}

// X and Y are not checked and must lie inside the bitmap. Row order is left to ScanLine.
std::uint32_t TBitmapObject::GetPixelValue(int X, int Y) const {
  const Byte* L = ScanLine(Y);
  switch (BitsPerPixel) {
    case 32: { std::uint32_t V; std::memcpy(&V, L + X * 4, 4); return V & 0xFFFFFF; }
    case 24: return std::uint32_t(L[X * 3]) | (std::uint32_t(L[X * 3 + 1]) << 8) |
                    (std::uint32_t(L[X * 3 + 2]) << 16);
    case 16: return std::uint32_t(L[X * 2]) | (std::uint32_t(L[X * 2 + 1]) << 8);
    case 8: return L[X];
    // The left pixel of a pair sits in the high nibble: X = 3 reads the low nibble of byte 1.
    case 4: return (L[X / 2] >> ((X & 1) ? 0 : 4)) & 0xF;
    // The leftmost pixel is the top bit: X = 10 reads byte 1 shifted right by 5.
    case 1: return (L[X / 8] >> (7 - (X & 7))) & 1;
  }
  return 0;
}

void TBitmapObject::SetPixelValue(int X, int Y, std::uint32_t V) {
  Byte* L = ScanLine(Y);
  switch (BitsPerPixel) {
    // The unused top byte is written as zero.
    case 32: { V &= 0xFFFFFF; std::memcpy(L + X * 4, &V, 4); break; }
    case 24: L[X * 3] = Byte(V); L[X * 3 + 1] = Byte(V >> 8); L[X * 3 + 2] = Byte(V >> 16); break;
    case 16: L[X * 2] = Byte(V); L[X * 2 + 1] = Byte(V >> 8); break;
    case 8: L[X] = Byte(V); break;
    case 4: {
      int Sh = (X & 1) ? 0 : 4;
      // Pixels below 8 bits share a byte, so the neighbour's bits must be kept.
      L[X / 2] = Byte((L[X / 2] & ~(0xF << Sh)) | ((V & 0xF) << Sh));
      break;
    }
    case 1: {
      Byte M = Byte(0x80 >> (X & 7));
      L[X / 8] = (V & 1) ? Byte(L[X / 8] | M) : Byte(L[X / 8] & ~M);
      break;
    }
  }
}

void TBitmapObject::FillRow(int X, int Y, int N, std::uint32_t V) {
  if (N <= 0) return;
  // Such pixels may start or end inside a byte, so they can't be copied as whole bytes.
  if (BitsPerPixel < 8) {
    for (int I = 0; I < N; ++I) SetPixelValue(X + I, Y, V);
    return;
  }
  // The first pixel as SetPixelValue writes it, then copies of what is
  // written, doubling.
  SetPixelValue(X, Y, V);
  const std::size_t Size = std::size_t(BitsPerPixel / 8);
  Byte* P = ScanLine(Y) + std::size_t(X) * Size;
  const std::size_t Total = std::size_t(N) * Size;
  for (std::size_t Done = Size; Done < Total;) {
    // Step never exceeds Done, so source and target don't overlap. Five 32-bit pixels make 20
    // bytes: after the first 4, the copies are 4, 8 and 4.
    const std::size_t Step = std::min(Done, Total - Done);
    std::memcpy(P + Done, P, Step);
    Done += Step;
  }
}

namespace {
// Position of the mask's lowest set bit: 0x03E0 gives 5, and an empty mask gives 0.
int MaskShift(DWORD M) { int S = 0; while (M && !(M & 1)) { M >>= 1; ++S; } return S; }
// Length of the run of ones from the lowest set bit: 0x7C00 gives 5.
int MaskBits(DWORD M) { M >>= MaskShift(M); int B = 0; while (M & 1) { M >>= 1; ++B; } return B; }
// Keeps the channel's high bits: 200 under 0x7C00 becomes 200 >> 3 = 25, placed at bit 10.
std::uint32_t ToField(Byte C, DWORD M) {
  int B = MaskBits(M);
  if (B == 0) return 0;
  return (std::uint32_t(C) >> (8 - std::min(B, 8))) << MaskShift(M);
}
Byte FromField(std::uint32_t V, DWORD M) {
  int B = MaskBits(M);
  if (B == 0) return 0;
  std::uint32_t F = (V & M) >> MaskShift(M);
  if (B >= 8) return Byte(F >> (B - 8));
  // Replicate the high bits so full scale maps to 255.
  std::uint32_t Out = 0;
  int Have = 0;
  // A 5-bit 25 becomes 25 * 32 + 25 = 825 in 10 bits, then 825 >> 2 = 206; 31 becomes 1023 >> 2 =
  // 255.
  while (Have < 8) { Out = (Out << B) | F; Have += B; }
  return Byte(Out >> (Have - 8));
}
}  // namespace

std::uint32_t TBitmapObject::ColorToPixel(COLORREF C) const {
  Byte R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
  switch (BitsPerPixel) {
    case 32:
    case 24:
      // Red and blue trade places: COLORREF holds red in its low byte, a pixel value holds blue
      // there.
      return (std::uint32_t(R) << 16) | (std::uint32_t(G) << 8) | B;
    case 16: {
      // RedMask alone decides between the bitmap's own masks and 5-5-5, so the three must be set
      // together.
      DWORD RM = RedMask ? RedMask : 0x7C00, GM = RedMask ? GreenMask : 0x03E0,
            BM = RedMask ? BlueMask : 0x001F;
      return ToField(R, RM) | ToField(G, GM) | ToField(B, BM);
    }
    default: {
      // Black-and-white bitmaps go by brightness: grey 128 sums to 384 and gives 1, grey 127 sums
      // to 381 and gives 0.
      if (DDBMono || (BitsPerPixel == 1 && ColorTable.size() == 2 &&
                      ColorTable[0] == RGBQUAD{0, 0, 0, 0} &&
                      ColorTable[1] == RGBQUAD{255, 255, 255, 0}))
        return (int(R) + G + B) >= 384 ? 1u : 0u;
      std::uint32_t Best = 0;
      // Nearest table entry by squared RGB distance; -1 means none seen yet. The lowest index wins
      // a tie, and an empty table yields 0.
      long BestD = -1;
      for (std::size_t I = 0; I < ColorTable.size(); ++I) {
        long DR = long(ColorTable[I].rgbRed) - R, DG = long(ColorTable[I].rgbGreen) - G,
             DB = long(ColorTable[I].rgbBlue) - B;
        long D = DR * DR + DG * DG + DB * DB;
        if (BestD < 0 || D < BestD) { BestD = D; Best = std::uint32_t(I); }
      }
      return Best;
    }
  }
}

// Reverses ColorToPixel, though not exactly for 16 bits or a colour table, where precision was
// lost.
COLORREF TBitmapObject::PixelToColor(std::uint32_t V) const {
  switch (BitsPerPixel) {
    case 32:
    case 24:
      return RGB(Byte(V >> 16), Byte(V >> 8), Byte(V));
    case 16: {
      DWORD RM = RedMask ? RedMask : 0x7C00, GM = RedMask ? GreenMask : 0x03E0,
            BM = RedMask ? BlueMask : 0x001F;
      return RGB(FromField(V, RM), FromField(V, GM), FromField(V, BM));
    }
    default:
      // An index beyond the table reads as black.
      if (V < ColorTable.size())
        return RGB(ColorTable[V].rgbRed, ColorTable[V].rgbGreen, ColorTable[V].rgbBlue);
      return 0;
  }
}

// The order matters: Allocate copies entries by position, so it fixes what each index shows in a
// bitmap given no table. The list is built on first use and the reference stays good afterwards.
const std::vector<PALETTEENTRY>& DefaultPaletteEntries() {
  // The 20 static colours: 10 at the bottom, 10 at the top of a 256 palette;
  // the 16-colour VGA set first for 4-bit bitmaps.
  static const std::vector<PALETTEENTRY> P = {
      {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
      {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
      {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
      {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
  };
  return P;
}
