/*
 * Implements the Win32 drawing-object calls on top of a handle table: a call resolves its HDC or
 * HGDIOBJ to an object, checks its arguments, then forwards to the TDC or builds a new object and
 * hands it to the table. Stock objects, the 1x1 stock bitmap and the system colour brushes are
 * made on first request and cached in one mutex-guarded TStock, so later requests return the same
 * handle. A handle that does not resolve gives the call's own failure value, such as null, FALSE,
 * 0, CLR_INVALID or GDI_ERROR. DeleteObject decides under the table lock whether an object is
 * kept, marked for later deletion or freed.
 */
#include "platform/gdi/DcApi.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <cstring>
#include <mutex>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/SysColorBrushes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Exceptions.h"

// --- stock objects -------------------------------------------------------------

namespace {
// Sets Stock before the object enters the table, so no other thread can find it unmarked and have
// DeleteObject free it. Ownership moves to the table and the caller keeps only the handle.
HGDIOBJ AddStock(std::unique_ptr<TGdiObject> O) {
  O->Stock = true;
  return GdiAddObject(std::move(O));
}

// The pen is not in the table yet: the caller chooses between AddStock and GdiAddObject. Arguments
// are stored as given; clamping the width and masking the colour is done by CreatePen.
std::unique_ptr<TPenObject> MakePen(DWORD Style, int Width, COLORREF Color) {
  auto P = std::make_unique<TPenObject>(OBJ_PEN);
  P->Style = Style;
  P->Width = Width;
  P->Color = Color;
  return P;
}

std::unique_ptr<TBrushObject> MakeSolid(COLORREF Color) {
  auto B = std::make_unique<TBrushObject>();
  B->Style = BS_SOLID;
  B->Color = Color;
  return B;
}

// A null slot means "not created yet". Both arrays are indexed directly by the caller's number, so
// GdiStockObject and GetSysColorBrush must range-check before they touch them.
struct TStock {
  std::mutex Lock;
  HGDIOBJ Objects[DC_PEN + 1] = {};
  HBITMAP Bitmap = nullptr;
  HGDIOBJ SysBrushes[31] = {};
};
// The instance is allocated once and never destroyed, so stock handles and the mutex stay usable
// while other static objects are being torn down at exit. C++ makes the first initialisation of
// the local static thread-safe.
TStock& Stock() {
  static TStock* S = new TStock;
  return *S;
}
}  // namespace

// Looks in the cache, creates the object without holding the lock, then takes the lock again to
// publish it. Index 9 is a gap in the Win32 stock numbering, between NULL_PEN (8) and
// OEM_FIXED_FONT (10).
HGDIOBJ GdiStockObject(int Index) {
  if (Index < 0 || Index > DC_PEN || Index == 9) return nullptr;
  TStock& St = Stock();
  {
    // The lock covers only the lookup, so creation below runs without it. The price is that two
    // threads may both build the object, which the second locked section settles.
    std::lock_guard<std::mutex> G(St.Lock);
    if (St.Objects[Index]) return St.Objects[Index];
  }
  HGDIOBJ H = nullptr;
  switch (Index) {
    case WHITE_BRUSH: H = AddStock(MakeSolid(RGB(255, 255, 255))); break;
    case LTGRAY_BRUSH: H = AddStock(MakeSolid(RGB(192, 192, 192))); break;
    case GRAY_BRUSH: H = AddStock(MakeSolid(RGB(128, 128, 128))); break;
    case DKGRAY_BRUSH: H = AddStock(MakeSolid(RGB(64, 64, 64))); break;
    case BLACK_BRUSH: H = AddStock(MakeSolid(RGB(0, 0, 0))); break;
    case NULL_BRUSH: {
      auto B = std::make_unique<TBrushObject>();
      B->Style = BS_NULL;
      H = AddStock(std::move(B));
      break;
    }
    // Width 0 stays a one-pixel line under every mapping: PenInfo scales it to 0 and so treats the
    // pen as cosmetic.
    case WHITE_PEN: H = AddStock(MakePen(PS_SOLID, 0, RGB(255, 255, 255))); break;
    case BLACK_PEN: H = AddStock(MakePen(PS_SOLID, 0, RGB(0, 0, 0))); break;
    case NULL_PEN: H = AddStock(MakePen(PS_NULL, 0, 0)); break;
    // DCBrush tells this brush apart from an ordinary white one. The colour chosen with
    // SetDCBrushColor is held in each DC's state and not here, because one stock brush serves all
    // DCs.
    case DC_BRUSH: {
      auto B = MakeSolid(RGB(255, 255, 255));
      B->DCBrush = true;
      H = AddStock(std::move(B));
      break;
    }
    // Unlike DC_BRUSH this pen carries no flag: PenInfo recognises it by comparing its handle with
    // GdiStockObject(DC_PEN) and then takes the DC's DCPenColor.
    case DC_PEN: H = AddStock(MakePen(PS_SOLID, 0, 0)); break;
    case DEFAULT_PALETTE: {
      auto P = std::make_unique<TPaletteObject>();
      const auto& E = DefaultPaletteEntries();
      P->Entries.assign(E.begin(), E.end());
      H = AddStock(std::move(P));
      break;
    }
    // The remaining indices go to the stock font maker. The font enters the table there, so it can
    // only be marked as stock afterwards, and the lookup covers a failed creation.
    default: {
      H = GdiCreateStockFont(Index);
      if (TGdiObject* O = GdiLookup(H)) O->Stock = true;
      break;
    }
  }
  std::lock_guard<std::mutex> G(St.Lock);
  if (St.Objects[Index]) {  // another thread won: keep one
    // The duplicate loses its stock mark before it is freed, since only the object in the cache is
    // to live on.
    if (TGdiObject* O = GdiLookup(H)) O->Stock = false;
    GdiFreeObject(H);
    return St.Objects[Index];
  }
  St.Objects[Index] = H;
  return H;
}

// Unlike GdiStockObject it creates the object while holding the lock, so no duplicate can arise.
// CreateBitmap and CreateCompatibleBitmap return this shared bitmap for a zero width or height; as
// it is stock, deleting it reports success and leaves it in place.
HBITMAP GdiStockBitmap() {
  TStock& St = Stock();
  std::lock_guard<std::mutex> G(St.Lock);
  if (!St.Bitmap) {
    auto B = std::make_unique<TBitmapObject>();
    B->DDBMono = true;
    B->Allocate(1, 1, 1);
    St.Bitmap = HBITMAP(AddStock(std::move(B)));
  }
  return St.Bitmap;
}

HGDIOBJ GetStockObject(int Index) { return GdiStockObject(Index); }

// The bound 31 is the size of SysBrushes, so valid indices are 0 to 30. The brush is shared and
// marked as stock, so a caller that deletes it does no harm to other users.
HBRUSH GetSysColorBrush(int Index) {
  if (Index < 0 || Index >= 31) return nullptr;
  TStock& St = Stock();
  std::lock_guard<std::mutex> G(St.Lock);
  if (!St.SysBrushes[Index]) St.SysBrushes[Index] = AddStock(MakeSolid(GetSysColor(Index)));
  return HBRUSH(St.SysBrushes[Index]);
}

void GdiSysColorsChanged() {
  // The brushes keep their handles, as programs hold them; only their colour follows the table.
  TStock& St = Stock();
  std::lock_guard<std::mutex> G(St.Lock);
  // Only brushes that were already handed out need updating; an empty slot reads the current
  // colour table when it is first requested.
  for (int i = 0; i < 31; ++i)
    if (St.SysBrushes[i])
      if (auto* B = dynamic_cast<TBrushObject*>(GdiLookup(St.SysBrushes[i]))) B->Color = GetSysColor(i);
}

// --- device contexts ---------------------------------------------------------------

HDC CreateCompatibleDC(HDC Dc) {
  TDeviceCaps Caps = ScreenDeviceCaps();
  // Null means the screen, but a non-null handle that is not a live DC fails instead of falling
  // back to the screen.
  if (Dc) {
    TDC* D = GdiLookupDC(Dc);
    if (!D) return nullptr;
    Caps = D->Caps();
    // A memory DC made from an enhanced-metafile DC takes the screen's capabilities, not those
    // held by the recording DC.
    if (D->Kind == OBJ_ENHMETADC) Caps = ScreenDeviceCaps();
  }
  return GdiAddDC(std::make_unique<TDC>(OBJ_MEMDC, Caps));
}

// The name test ignores case. ("display", null) and (null, "DISPLAY") both give a screen DC, while
// a null driver with another device name goes to the printer path. The third argument, the output
// port, is not used.
HDC CreateDCA(const char* Driver, const char* Device, const char*, const void* InitData) {
  auto IsDisplay = [](const char* S) { return S && strcasecmp(S, "DISPLAY") == 0; };
  if (!IsDisplay(Driver) && !(Driver == nullptr && IsDisplay(Device)))
    return GdiCreatePrinterDC(Device, InitData, /*InfoOnly=*/false);
  return GdiAddDC(std::make_unique<TDC>(OBJ_DC, ScreenDeviceCaps()));
}

// GdiFreeObject also frees pens, bitmaps and other objects, so the DC lookup is what makes this
// call refuse a handle that is not a DC.
BOOL DeleteDC(HDC Dc) {
  if (!GdiLookupDC(Dc)) return FALSE;
  return GdiFreeObject(Dc);
}

int GetDeviceCaps(HDC Dc, int Index) {
  TDC* D = GdiLookupDC(Dc);
  return D ? D->GetDeviceCaps(Index) : 0;
}

int SaveDC(HDC Dc) {
  TDC* D = GdiLookupDC(Dc);
  return D ? D->SaveDC() : 0;
}

BOOL RestoreDC(HDC Dc, int SavedDC) {
  TDC* D = GdiLookupDC(Dc);
  return D ? D->RestoreDC(SavedDC) : FALSE;
}

// --- objects ---------------------------------------------------------------------

HGDIOBJ SelectObject(HDC Dc, HGDIOBJ Obj) {
  TDC* D = GdiLookupDC(Dc);
  if (!D) return nullptr;
  // A handle without an object returns null before the DC is asked, so the current selection stays
  // as it was.
  TGdiObject* O = GdiLookup(Obj);
  if (!O) return nullptr;
  // For a region the Win32 result is a complexity code and not the previously selected handle, so
  // it is passed on without the bitmap check below.
  if (O->Kind == OBJ_REGION) {
    HGDIOBJ R = D->SelectObject(Obj);
    return R;
  }
  HGDIOBJ R = D->SelectObject(Obj);
  if (!R && O->Kind == OBJ_BITMAP) return nullptr;
  return R;
}

// The order of the tests matters: DCs are refused, stock objects are kept, a share is given up, a
// selected object is only marked, and just what is left over is freed.
BOOL DeleteObject(HGDIOBJ Obj) {
  {
    // Shares and selections are decided in one step: another thread may
    // hold the same (shared) font.
    auto G = GdiLockTable();
    TGdiObject* O = GdiLookup(Obj);
    if (!O) return FALSE;
    switch (O->Kind) {
      case OBJ_DC: case OBJ_MEMDC: case OBJ_ENHMETADC: case OBJ_METADC:
        return FALSE;  // DeleteDC frees DCs
    }
    // Programs may delete stock handles without harm: the call reports success and the object
    // lives on.
    if (O->Stock) return TRUE;
    // A false result means that this call only gave up one share and other holders remain, so the
    // object stays and the caller still sees success.
    if (!O->ReleaseShare()) return TRUE;
    // A selected object cannot be freed while a DC uses it. A selected bitmap refuses the
    // deletion; a pen or brush is marked instead, so the first call returns TRUE and a second one
    // FALSE.
    if (O->SelectCount > 0) {
      if (O->Kind == OBJ_BITMAP) return FALSE;
      if (O->DeletePending) return FALSE;
      O->DeletePending = true;
      return TRUE;
    }
    if (O->DeletePending) return FALSE;
  }
  return GdiFreeObject(Obj);
}

// An object marked DeletePending still exists because a DC uses it, but to callers it already
// counts as deleted: this call and GetObjectType both answer 0.
int GetObjectA(HGDIOBJ Obj, int Size, void* Buffer) {
  TGdiObject* O = GdiLookup(Obj);
  if (!O || O->DeletePending) return 0;
  return O->GetObjectData(Size, Buffer);
}

int GetObjectW(HGDIOBJ Obj, int Size, void* Buffer) {
  // Only fonts differ between A and W; the font object answers with its own
  // layout through GetObjectData, keyed on the buffer size.
  return GetObjectA(Obj, Size, Buffer);
}

DWORD GetObjectType(HGDIOBJ Obj) {
  TGdiObject* O = GdiLookup(Obj);
  return O && !O->DeletePending ? O->Kind : 0;
}

HGDIOBJ GetCurrentObject(HDC Dc, UINT Type) {
  TDC* D = GdiLookupDC(Dc);
  return D ? D->CurrentObject(Type) : nullptr;
}

// Bad input is repaired, not refused. A style outside PS_SOLID to PS_INSIDEFRAME becomes solid, so
// PS_USERSTYLE and PS_ALTERNATE need ExtCreatePen; a negative width becomes 0; and the mask drops
// the top byte, where a COLORREF keeps its palette flags.
HPEN CreatePen(int Style, int Width, COLORREF Color) {
  if (Style < int(PS_SOLID) || Style > int(PS_INSIDEFRAME)) Style = PS_SOLID;
  auto P = MakePen(DWORD(Style), Width < 0 ? 0 : Width, Color & 0x00FFFFFF);
  return HPEN(GdiAddObject(std::move(P)));
}

HPEN CreatePenIndirect(const LOGPEN* Pen) {
  if (!Pen) return nullptr;
  // Only the x part of lopnWidth counts; Win32 leaves y unused.
  return CreatePen(int(Pen->lopnStyle), Pen->lopnWidth.x, Pen->lopnColor);
}

HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount,
                  const DWORD* StyleEntries) {
  if (!Brush) return nullptr;
  DWORD Line = Style & PS_STYLE_MASK;
  bool Geometric = (Style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (Line > PS_ALTERNATE) return nullptr;
  // A user style needs 1 to 16 entries and other styles must come without any. UserStyle is
  // therefore filled exactly when the line style is PS_USERSTYLE, which the dash builders in
  // DcDraw.cpp rely on.
  if (Line == PS_USERSTYLE) {
    if (StyleCount == 0 || StyleCount > 16 || !StyleEntries) return nullptr;
  } else if (StyleCount != 0 || StyleEntries) {
    return nullptr;
  }
  if (!Geometric) {
    // Cosmetic pens are one pixel wide, solid-coloured, without caps or joins.
    if (Width != 1 || Brush->lbStyle != BS_SOLID || (Style & (PS_ENDCAP_MASK | PS_JOIN_MASK)))
      return nullptr;
  } else if (Line == PS_ALTERNATE) {
    // PS_ALTERNATE sets every other pixel, which has a meaning only for one-pixel cosmetic lines.
    return nullptr;
  }
  // The range test applies to hatched brushes only, because lbHatch can hold something other than
  // a hatch number for other brush styles.
  if (Brush->lbStyle == BS_HATCHED && Brush->lbHatch > HS_DIAGCROSS) return nullptr;
  auto P = std::make_unique<TPenObject>(OBJ_EXTPEN);
  P->Style = Style;
  P->Width = int(Width);
  P->Color = Brush->lbColor & 0x00FFFFFF;
  P->BrushStyle = Brush->lbStyle;
  P->Hatch = Brush->lbHatch;
  if (Line == PS_USERSTYLE) P->UserStyle.assign(StyleEntries, StyleEntries + StyleCount);
  return HPEN(GdiAddObject(std::move(P)));
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  return HBRUSH(GdiAddObject(MakeSolid(Color & 0x00FFFFFF)));
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
  if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS) return nullptr;
  auto B = std::make_unique<TBrushObject>();
  B->Style = BS_HATCHED;
  B->Hatch = Hatch;
  B->Color = Color & 0x00FFFFFF;
  return HBRUSH(GdiAddObject(std::move(B)));
}

HBRUSH CreatePatternBrush(HBITMAP Bmp) {
  auto* Src = static_cast<TBitmapObject*>(GdiLookup(Bmp, OBJ_BITMAP));
  if (!Src || Src->Width <= 0 || Src->Height <= 0) return nullptr;
  auto B = std::make_unique<TBrushObject>();
  B->Style = BS_PATTERN;
  B->PatternHandle = Bmp;
  B->PatWidth = Src->Width;
  B->PatHeight = Src->Height;
  // A monochrome device bitmap paints in the DC's colours; a 1-bpp DIB in its own.
  B->PatMono = Src->DDBMono;
  // Pixels are stored row by row, so pixel (X, Y) is entry Y * PatWidth + X: in a 3x2 pattern (1,
  // 1) is entry 4. Just one of the two vectors is filled: PatBits for a monochrome source,
  // PatColors otherwise.
  for (int Y = 0; Y < Src->Height; ++Y)
    for (int X = 0; X < Src->Width; ++X) {
      std::uint32_t V = Src->GetPixelValue(X, Y);
      if (B->PatMono) B->PatBits.push_back(Byte(V));
      else B->PatColors.push_back(Src->PixelToColor(V));
    }
  return HBRUSH(GdiAddObject(std::move(B)));
}

// For the pattern styles lbHatch carries the bitmap handle. BS_NULL returns the shared stock brush
// instead of a new one, and styles not listed here give null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush) {
  if (!Brush) return nullptr;
  switch (Brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(Brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(int(Brush->lbHatch), Brush->lbColor);
    case BS_NULL: return HBRUSH(GdiStockObject(NULL_BRUSH));
    case BS_PATTERN:
    case BS_PATTERN8X8:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(Brush->lbHatch));
  }
  return nullptr;
}

// --- bitmaps -----------------------------------------------------------------------

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits) {
  if (Width < 0 || Height < 0 || Planes != 1) return nullptr;
  // A zero dimension is not an error: the caller gets the shared 1x1 monochrome bitmap, whatever
  // depth was asked for.
  if (Width == 0 || Height == 0) return HBITMAP(GdiStockBitmap());
  int Bpp = int(BitsPerPixel);
  if (Bpp != 1 && Bpp != 4 && Bpp != 8 && Bpp != 16 && Bpp != 24 && Bpp != 32) return nullptr;
  auto B = std::make_unique<TBitmapObject>();
  B->DDBMono = Bpp == 1;
  // Allocate reports failure by throwing, while callers of this level expect a null handle. The
  // unique_ptr releases the unfinished object.
  try {
    B->Allocate(Width, Height, Bpp);
  } catch (const Exception&) {
    return nullptr;
  }
  if (Bits) {
    // Device-bitmap rows are WORD-aligned, top row first.
    int SrcStride = ((Width * Bpp + 15) / 16) * 2;
    // The two strides may be padded differently. Three pixels at 24 bits take 9 bytes, and the
    // source row is ((72 + 15) / 16) * 2 = 10 bytes; copying the smaller stride stays inside the
    // row on both sides.
    int Copy = std::min(SrcStride, B->Stride);
    for (int Y = 0; Y < Height; ++Y)
      std::memcpy(B->ScanLine(Y), static_cast<const Byte*>(Bits) + std::size_t(Y) * SrcStride,
                  std::size_t(Copy));
  }
  return HBITMAP(GdiAddObject(std::move(B)));
}

HBITMAP CreateBitmapIndirect(const BITMAP* Bm) {
  if (!Bm) return nullptr;
  return CreateBitmap(Bm->bmWidth, Bm->bmHeight, Bm->bmPlanes, Bm->bmBitsPixel, Bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC Dc, int Width, int Height) {
  TDC* D = GdiLookupDC(Dc);
  if (!D || Width < 0 || Height < 0) return nullptr;
  if (Width == 0 || Height == 0) return HBITMAP(GdiStockBitmap());
  // A memory DC makes bitmaps like the one selected into it (monochrome at
  // first); other DCs make colour ones.
  int Bpp = 32;
  // Only a 1-bit surface hands on its depth. A memory DC with an 8-bit or 24-bit bitmap selected
  // still makes 32-bit bitmaps.
  if (D->Kind == OBJ_MEMDC)
    if (auto* S = D->Surface()) Bpp = S->BitsPerPixel == 1 ? 1 : 32;
  return CreateBitmap(Width, Height, 1, UINT(Bpp), nullptr);
}

BOOL SetBitmapDimensionEx(HBITMAP Bmp, int W, int H, TSize* Old) {
  auto* B = static_cast<TBitmapObject*>(GdiLookup(Bmp, OBJ_BITMAP));
  if (!B) return FALSE;
  if (Old) *Old = B->Dimension;
  B->Dimension = {W, H};
  return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP Bmp, TSize* Size) {
  auto* B = static_cast<TBitmapObject*>(GdiLookup(Bmp, OBJ_BITMAP));
  if (!B || !Size) return FALSE;
  *Size = B->Dimension;
  return TRUE;
}

// --- palettes --------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* Pal) {
  if (!Pal || Pal->palVersion != 0x300 || Pal->palNumEntries == 0) return nullptr;
  auto P = std::make_unique<TPaletteObject>();
  // LOGPALETTE ends in a one-element array that callers allocate longer, so palNumEntries must
  // match the memory really behind the pointer. The entries are copied.
  P->Entries.assign(Pal->palPalEntry, Pal->palPalEntry + Pal->palNumEntries);
  return HPALETTE(GdiAddObject(std::move(P)));
}

HPALETTE SelectPalette(HDC Dc, HPALETTE Pal, BOOL ForceBackground) {
  TDC* D = GdiLookupDC(Dc);
  return D ? D->SelectPalette(Pal, ForceBackground) : nullptr;
}

UINT RealizePalette(HDC Dc) {
  TDC* D = GdiLookupDC(Dc);
  return D ? D->RealizePalette() : UINT(GDI_ERROR);
}

UINT GetPaletteEntries(HPALETTE Pal, UINT Start, UINT Count, PALETTEENTRY* Entries) {
  auto* P = static_cast<TPaletteObject*>(GdiLookup(Pal, OBJ_PAL));
  if (!P) return 0;
  // A null buffer asks for the number of entries; Start and Count are then ignored.
  if (!Entries) return UINT(P->Entries.size());
  if (Start >= P->Entries.size()) return 0;
  // The test above keeps this subtraction from wrapping below zero. With 16 entries, Start 10 and
  // Count 20, N is 6.
  UINT N = std::min<UINT>(Count, UINT(P->Entries.size()) - Start);
  std::copy_n(P->Entries.begin() + Start, N, Entries);
  return N;
}

UINT SetPaletteEntries(HPALETTE Pal, UINT Start, UINT Count, const PALETTEENTRY* Entries) {
  auto* P = static_cast<TPaletteObject*>(GdiLookup(Pal, OBJ_PAL));
  // The default palette is shared by all its users, so a stock palette cannot be changed.
  if (!P || P->Stock || !Entries || Start >= P->Entries.size()) return 0;
  UINT N = std::min<UINT>(Count, UINT(P->Entries.size()) - Start);
  std::copy_n(Entries, N, P->Entries.begin() + Start);
  return N;
}

// Takes the smallest squared RGB distance, where BestD = -1 means nothing has been seen yet. For
// (200, 200, 200) black scores 3 * 40000 = 120000 and white 3 * 3025 = 9075, so white wins. The
// strict comparison gives ties to the lower index.
UINT GetNearestPaletteIndex(HPALETTE Pal, COLORREF C) {
  auto* P = static_cast<TPaletteObject*>(GdiLookup(Pal, OBJ_PAL));
  if (!P || P->Entries.empty()) return UINT(CLR_INVALID);
  UINT Best = 0;
  long BestD = -1;
  for (UINT I = 0; I < P->Entries.size(); ++I) {
    long DR = long(P->Entries[I].peRed) - GetRValue(C), DG = long(P->Entries[I].peGreen) - GetGValue(C),
         DB = long(P->Entries[I].peBlue) - GetBValue(C);
    long D = DR * DR + DG * DG + DB * DB;
    if (BestD < 0 || D < BestD) { BestD = D; Best = I; }
  }
  return Best;
}

COLORREF GetNearestColor(HDC Dc, COLORREF Color) {
  TDC* D = GdiLookupDC(Dc);
  if (!D) return CLR_INVALID;
  // On a memory DC the colour goes through the surface's pixel format and back, so the answer is
  // what a pixel would really hold. Other DCs return the colour without its top byte.
  if (auto* S = D->Surface(); S && D->Kind == OBJ_MEMDC)
    return S->PixelToColor(S->ColorToPixel(Color));
  return Color & 0x00FFFFFF;
}

// --- state -------------------------------------------------------------------------------

#define SX_DC_OR(Fail)        \
  TDC* D = GdiLookupDC(Dc);   \
  if (!D) return Fail

// SX_DC_OR declares D and returns the given failure value if the handle is dead, so it must stand
// before the first use of D and can appear only once in a scope. Setters go through a TDC method;
// most getters read State() directly.
COLORREF SetTextColor(HDC Dc, COLORREF C) { SX_DC_OR(CLR_INVALID); return D->SetTextColor(C); }
COLORREF GetTextColor(HDC Dc) { SX_DC_OR(CLR_INVALID); return D->State().TextColor; }
COLORREF SetBkColor(HDC Dc, COLORREF C) { SX_DC_OR(CLR_INVALID); return D->SetBkColor(C); }
COLORREF GetBkColor(HDC Dc) { SX_DC_OR(CLR_INVALID); return D->State().BkColor; }
int SetBkMode(HDC Dc, int Mode) { SX_DC_OR(0); return D->SetBkMode(Mode); }
int GetBkMode(HDC Dc) { SX_DC_OR(0); return D->State().BkMode; }
int SetROP2(HDC Dc, int Mode) { SX_DC_OR(0); return D->SetROP2(Mode); }
int GetROP2(HDC Dc) { SX_DC_OR(0); return D->State().Rop2; }
int SetPolyFillMode(HDC Dc, int Mode) { SX_DC_OR(0); return D->SetPolyFillMode(Mode); }
int GetPolyFillMode(HDC Dc) { SX_DC_OR(0); return D->State().PolyFillMode; }
int SetStretchBltMode(HDC Dc, int Mode) { SX_DC_OR(0); return D->SetStretchBltMode(Mode); }
int GetStretchBltMode(HDC Dc) { SX_DC_OR(0); return D->State().StretchMode; }
UINT SetTextAlign(HDC Dc, UINT Align) { SX_DC_OR(UINT(GDI_ERROR)); return D->SetTextAlign(Align); }
UINT GetTextAlign(HDC Dc) { SX_DC_OR(UINT(GDI_ERROR)); return D->State().TextAlign; }
// The failure value is 0x80000000 because 0 is an ordinary setting for the extra spacing.
int SetTextCharacterExtra(HDC Dc, int E) { SX_DC_OR(int(0x80000000)); return D->SetTextCharacterExtra(E); }
int GetTextCharacterExtra(HDC Dc) { SX_DC_OR(int(0x80000000)); return D->State().TextCharExtra; }
BOOL SetTextJustification(HDC Dc, int E, int N) { SX_DC_OR(FALSE); return D->SetTextJustification(E, N); }
int SetArcDirection(HDC Dc, int Dir) { SX_DC_OR(0); return D->SetArcDirection(Dir); }
int GetArcDirection(HDC Dc) { SX_DC_OR(0); return D->State().ArcDirection; }
int SetGraphicsMode(HDC Dc, int Mode) { SX_DC_OR(0); return D->SetGraphicsMode(Mode); }
int GetGraphicsMode(HDC Dc) { SX_DC_OR(0); return D->State().GraphicsMode; }
COLORREF SetDCBrushColor(HDC Dc, COLORREF C) { SX_DC_OR(CLR_INVALID); return D->SetDCBrushColor(C); }
COLORREF GetDCBrushColor(HDC Dc) { SX_DC_OR(CLR_INVALID); return D->State().DCBrushColor; }
COLORREF SetDCPenColor(HDC Dc, COLORREF C) { SX_DC_OR(CLR_INVALID); return D->SetDCPenColor(C); }
COLORREF GetDCPenColor(HDC Dc) { SX_DC_OR(CLR_INVALID); return D->State().DCPenColor; }
BOOL SetMiterLimit(HDC Dc, FLOAT L, FLOAT* Old) { SX_DC_OR(FALSE); return D->SetMiterLimit(L, Old); }
BOOL GetMiterLimit(HDC Dc, FLOAT* L) {
  SX_DC_OR(FALSE);
  if (!L) return FALSE;
  *L = D->State().MiterLimit;
  return TRUE;
}
DWORD SetMapperFlags(HDC Dc, DWORD F) { SX_DC_OR(DWORD(GDI_ERROR)); return D->SetMapperFlags(F); }
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, TPoint* Old) { SX_DC_OR(FALSE); return D->SetBrushOrgEx(X, Y, Old); }
BOOL GetBrushOrgEx(HDC Dc, TPoint* Org) {
  SX_DC_OR(FALSE);
  if (!Org) return FALSE;
  *Org = D->State().BrushOrg;
  return TRUE;
}
BOOL GetCurrentPositionEx(HDC Dc, TPoint* Pos) {
  SX_DC_OR(FALSE);
  if (!Pos) return FALSE;
  *Pos = D->State().CurrentPos;
  return TRUE;
}

int SetMapMode(HDC Dc, int Mode) { SX_DC_OR(0); return D->SetMapMode(Mode); }
int GetMapMode(HDC Dc) { SX_DC_OR(0); return D->State().MapMode; }
BOOL SetWindowOrgEx(HDC Dc, int X, int Y, TPoint* Old) { SX_DC_OR(FALSE); return D->SetWindowOrgEx(X, Y, Old); }
BOOL SetViewportOrgEx(HDC Dc, int X, int Y, TPoint* Old) { SX_DC_OR(FALSE); return D->SetViewportOrgEx(X, Y, Old); }
BOOL OffsetWindowOrgEx(HDC Dc, int X, int Y, TPoint* Old) { SX_DC_OR(FALSE); return D->OffsetWindowOrgEx(X, Y, Old); }
BOOL OffsetViewportOrgEx(HDC Dc, int X, int Y, TPoint* Old) { SX_DC_OR(FALSE); return D->OffsetViewportOrgEx(X, Y, Old); }
BOOL SetWindowExtEx(HDC Dc, int X, int Y, TSize* Old) { SX_DC_OR(FALSE); return D->SetWindowExtEx(X, Y, Old); }
BOOL SetViewportExtEx(HDC Dc, int X, int Y, TSize* Old) { SX_DC_OR(FALSE); return D->SetViewportExtEx(X, Y, Old); }
BOOL ScaleWindowExtEx(HDC Dc, int XN, int XD, int YN, int YD, TSize* Old) {
  SX_DC_OR(FALSE);
  return D->ScaleWindowExtEx(XN, XD, YN, YD, Old);
}
BOOL ScaleViewportExtEx(HDC Dc, int XN, int XD, int YN, int YD, TSize* Old) {
  SX_DC_OR(FALSE);
  return D->ScaleViewportExtEx(XN, XD, YN, YD, Old);
}
BOOL GetWindowOrgEx(HDC Dc, TPoint* P) { SX_DC_OR(FALSE); if (!P) return FALSE; *P = D->State().WindowOrg; return TRUE; }
BOOL GetViewportOrgEx(HDC Dc, TPoint* P) { SX_DC_OR(FALSE); if (!P) return FALSE; *P = D->State().ViewportOrg; return TRUE; }
BOOL GetWindowExtEx(HDC Dc, TSize* S) { SX_DC_OR(FALSE); if (!S) return FALSE; *S = D->State().WindowExt; return TRUE; }
BOOL GetViewportExtEx(HDC Dc, TSize* S) { SX_DC_OR(FALSE); if (!S) return FALSE; *S = D->State().ViewportExt; return TRUE; }
BOOL SetWorldTransform(HDC Dc, const XFORM* X) { SX_DC_OR(FALSE); return X ? D->SetWorldTransform(*X) : FALSE; }
BOOL GetWorldTransform(HDC Dc, XFORM* X) { SX_DC_OR(FALSE); if (!X) return FALSE; *X = D->State().World; return TRUE; }
// A null matrix is passed on, unlike in SetWorldTransform, because the identity mode of the Win32
// call does not need one.
BOOL ModifyWorldTransform(HDC Dc, const XFORM* X, DWORD Mode) { SX_DC_OR(FALSE); return D->ModifyWorldTransform(X, Mode); }

// Converts in place. A null array is accepted as long as Count is not positive, since the loop
// then does nothing.
BOOL LPtoDP(HDC Dc, TPoint* Points, int Count) {
  SX_DC_OR(FALSE);
  if (!Points && Count > 0) return FALSE;
  for (int I = 0; I < Count; ++I) Points[I] = D->ToDevice(Points[I]);
  return TRUE;
}

BOOL DPtoLP(HDC Dc, TPoint* Points, int Count) {
  SX_DC_OR(FALSE);
  if (!Points && Count > 0) return FALSE;
  for (int I = 0; I < Count; ++I) Points[I] = D->ToLogical(Points[I]);
  return TRUE;
}

// This is the offset that TPainter adds to device coordinates to reach pixels of the surface.
BOOL GetDCOrgEx(HDC Dc, TPoint* Org) {
  SX_DC_OR(FALSE);
  if (!Org) return FALSE;
  *Org = D->DeviceOrigin();
  return TRUE;
}
