/*
 * Turns drawing calls on a device context into enhanced metafile records instead of pixels. A
 * typical override lets the base DC update its state, widens the picture's device bounds and
 * passes one record to Emit, which appends it to the builder. Pens, brushes, fonts and palettes
 * get a slot in the metafile's object table when first used, and the slot is released once their
 * handle is found dead. CloseEnhMetaFile finishes the byte stream, deletes the DC, saves the file
 * if a name was given and returns a metafile handle. After Finish further records are dropped
 * until StartNewRecording clears the builder and writes the DC's current state into the new
 * picture.
 */
#include "platform/gdi/EmfRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Saturate.h"

namespace {

// ObjectIndex tries stock indexes 0 to 19 against this limit.
constexpr int StockCount = 20;

// Decides between the compact 16-bit and the 32-bit form of a point record. One coordinate outside
// -32768..32767, say X = 40000, pushes the whole record to 32 bits; an empty list fits.
bool Fits16(const TPoint* P, std::size_t N) {
  for (std::size_t I = 0; I < N; ++I)
    if (P[I].X < -32768 || P[I].X > 32767 || P[I].Y < -32768 || P[I].Y > 32767) return false;
  return true;
}

TEmfXForm ToEmf(const XFORM& X) { return {X.eM11, X.eM12, X.eM21, X.eM22, X.eDx, X.eDy}; }

// The rectangles are copied without any coordinate mapping, so the record holds them in whatever
// units the region had.
TEmfRegionData ToEmf(const TRegionData& R) {
  TEmfRegionData D;
  D.Bound = R.Bounds();
  D.Rects = R.Rects();
  return D;
}

// The code's bits 16 to 23 form a truth table over pattern, source and destination, and entries
// two bits apart differ only in the source. SRCCOPY has 0xCC: 0x33 ^ 0xCC = 0xFF, masked with 0x33
// is nonzero, so the source matters. PATCOPY has 0xF0: 0x3C ^ 0xF0 = 0xCC, masked it is 0, so no
// source is needed.
bool RopUsesSource(DWORD Rop) { return (((Rop >> 2) ^ Rop) & 0x00330000) != 0; }

// A 32-bit bottom-up DIB of colours, row 0 at the top.
void ColorsToDib(const std::vector<COLORREF>& Colors, int W, int H, std::vector<Byte>& Bmi,
                 std::vector<Byte>& Bits) {
  TDib D = MakeDib(W, H, 32);
  for (int Y = 0; Y < H; ++Y) {
    Byte* Row = D.ScanLine(Y);
    for (int X = 0; X < W; ++X) {
      COLORREF C = Colors[std::size_t(Y) * W + X];
      // A COLORREF keeps red in its lowest byte while a 32-bit DIB stores blue first, so the
      // channels are taken apart and written in reverse.
      Row[X * 4] = GetBValue(C);
      Row[X * 4 + 1] = GetGValue(C);
      Row[X * 4 + 2] = GetRValue(C);
      // Alpha stays 0 here; SourceDib fills it in afterwards when a blend needs it.
      Row[X * 4 + 3] = 0;
    }
  }
  // The header bytes are taken before the move, while D is still whole.
  Bmi = DibInfoBytes(D);
  Bits = std::move(D.Bits);
}

// "App\0Title\0\0": up to and including the double null.
template <class TChar>
std::basic_string<TChar> DoubleNullString(const TChar* S) {
  std::basic_string<TChar> Out;
  if (!S) return Out;
  // The limit ends the scan for a string that has no double null within 65536 characters.
  for (std::size_t I = 0; I < 65536; ++I) {
    Out.push_back(S[I]);
    if (S[I] == 0 && I > 0 && S[I - 1] == 0) break;
    // An empty string has one null that can be relied on. The second one is added here without
    // reading S[1].
    if (S[I] == 0 && I == 0) {
      Out.push_back(0);
      break;
    }
  }
  return Out;
}

// A null reference means the screen, but a handle that is given and not found fails instead of
// falling back to it. The capabilities are copied, so the reference DC need not outlive the
// recorder.
HDC CreateRecorder(HDC Reference, std::string FileName, const TRect* Frame, WideString Desc) {
  TDeviceCaps Caps = ScreenDeviceCaps();
  if (Reference) {
    TDC* R = GdiLookupDC(Reference);
    if (!R) return nullptr;
    Caps = R->Caps();
  }
  return GdiAddDC(std::make_unique<TEmfRecorderDC>(Caps, Frame, std::move(Desc), std::move(FileName)));
}

}  // namespace

HDC CreateEnhMetaFileA(HDC Reference, const char* FileName, const TRect* Frame,
                       const char* Description) {
  std::string D = DoubleNullString(Description);
  // A null file name becomes an empty one, which CloseEnhMetaFile takes as a picture kept in
  // memory only.
  return CreateRecorder(Reference, FileName ? FileName : "", Frame, AnsiToWide(D));
}

HDC CreateEnhMetaFileW(HDC Reference, const char16_t* FileName, const TRect* Frame,
                       const char16_t* Description) {
  // The wide name is converted to UTF-8 because the recorder keeps its file name as a byte string.
  return CreateRecorder(Reference, FileName ? UTF8Encode(WideString(FileName)) : "", Frame,
                        DoubleNullString(Description));
}

// Ends the recording and gives the caller a metafile handle. A handle that is no plain metafile DC
// returns null and is left alone.
HENHMETAFILE CloseEnhMetaFile(HDC Dc) {
  auto* R = dynamic_cast<TEmfRecorderDC*>(GdiLookupDC(Dc));
  if (R && R->Kind != OBJ_ENHMETADC) R = nullptr;  // a printer DC ends with EndDoc
  if (!R) return nullptr;
  // Bytes and name are copied out first, because DeleteDC destroys the recorder that R points to.
  std::vector<Byte> Bytes = R->Finish();
  const std::string Name = R->FileName();
  DeleteDC(Dc);
  // A failed save returns null although the DC is already gone, so the caller cannot retry with
  // the same DC.
  if (!Name.empty() && !TrySaveFileAtomically(Name, Bytes.data(), Bytes.size())) return nullptr;
  return EmfCreateHandle(std::move(Bytes));
}

// A null Frame leaves FFrame unset, and Finish then derives the frame from the recorded bounds.
// Kind goes on to the base DC, which lets a recorder present itself as something other than a
// metafile DC.
TEmfRecorderDC::TEmfRecorderDC(const TDeviceCaps& Reference, const TRect* Frame,
                               WideString Description, std::string FileName, DWORD Kind)
    : TDC(Kind, Reference), FRef(Reference), FDescription(std::move(Description)),
      FFileName(std::move(FileName)) {
  if (Frame) FFrame = *Frame;
}

// The common way into the builder for the overrides. ObjectIndex is given for records that create
// an object and tells the builder which table slot they fill.
template <class TRec>
void TEmfRecorderDC::Emit(const TRec& Rec, DWORD ObjectIndex) {
  if (FFinished) return;
  // Deleted objects are noticed around every record: a freed object is never
  // the selected one, so its DELETEOBJECT may go anywhere before its slot is reused.
  FlushDeleted();
  FBuilder.Add(Rec, ObjectIndex);
  FlushDeleted();
}

// Looks for table entries whose handle no longer resolves, writes their DELETEOBJECT and frees the
// slot, so a later object can take the same index.
void TEmfRecorderDC::FlushDeleted() {
  for (auto It = FObjects.begin(); It != FObjects.end();) {
    if (GdiLookup(It->first)) {
      ++It;
      continue;
    }
    // This goes straight to the builder: through Emit it would call FlushDeleted again while the
    // map is being walked.
    FBuilder.Add(TEmrDword{EMR_DELETEOBJECT, It->second});
    FSlots[It->second] = false;
    // erase returns the following entry, which is why the loop header does not advance the
    // iterator itself.
    It = FObjects.erase(It);
  }
}

// Gives the index by which a record refers to H, writing the creation record on first use. Callers
// must therefore ask for the index before they emit the record that uses it. Zero means the object
// cannot be referred to.
DWORD TEmfRecorderDC::ObjectIndex(HGDIOBJ H) {
  TGdiObject* O = GdiLookup(H);
  if (!O) return 0;
  if (O->Stock) {
    // A stock object takes no slot and needs no creation record; its index is its stock number
    // with the stock flag set.
    for (int I = 0; I < StockCount; ++I)
      if (GdiStockObject(I) == H) return ENHMETA_STOCK_OBJECT | DWORD(I);
  }
  if (auto It = FObjects.find(H); It != FObjects.end()) return It->second;
  // Dead objects are flushed before the search, so their slots count as free and their
  // DELETEOBJECT comes ahead of the record that reuses the index.
  FlushDeleted();
  // Slot 0 stands for the metafile itself, so the search for the lowest free index starts at 1.
  DWORD Index = 1;
  while (Index < FSlots.size() && FSlots[Index]) ++Index;
  // The largest index handed out is 0xFFFE, which keeps the table size, slot 0 included, within
  // the header's 16-bit handle count.
  if (Index >= 0xFFFF) return 0;
  switch (O->Kind) {
    case OBJ_PEN: {
      auto* P = static_cast<TPenObject*>(O);
      // A pen's width travels in the X half of a point; the Y half is unused and written as 0.
      Emit(TEmrCreatePen{Index, P->Style, {P->Width, 0}, P->Color}, Index);
      break;
    }
    case OBJ_EXTPEN: {
      auto* P = static_cast<TPenObject*>(O);
      TEmrExtCreatePen X;
      X.ihPen = Index;
      X.PenStyle = P->Style;
      X.Width = DWORD(P->Width);
      X.BrushStyle = P->BrushStyle;
      X.Color = P->Color;
      // FIXME: pattern-brush pens keep only their style; the pattern is not embedded.
      X.Hatch = DWORD(P->Hatch);
      X.StyleEntries = P->UserStyle;
      Emit(X, Index);
      break;
    }
    case OBJ_BRUSH: {
      auto* B = static_cast<TBrushObject*>(O);
      // Pattern brushes carry their pixels into the record as a DIB, while solid and hatched ones
      // fit the small fixed record below.
      if (B->Style == BS_PATTERN || B->Style == BS_DIBPATTERN || B->Style == BS_DIBPATTERNPT) {
        TEmrCreateDibBrush X;
        X.ihBrush = Index;
        X.Usage = DIB_RGB_COLORS;
        if (B->PatMono) {
          // 1 bit per pixel; bit set = background colour, as the brush stores it.
          X.Type = EMR_CREATEMONOBRUSH;
          // Colour 0 is black and colour 1 white, so the table agrees with the bits set below.
          TDib D = MakeDib(B->PatWidth, B->PatHeight, 1, TDibOrientation::BottomUp,
                           {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
          // Pixels are packed with the leftmost in the highest bit: column 10 goes to byte 1 with
          // mask 0x80 >> 2 = 0x20.
          for (int Y = 0; Y < B->PatHeight; ++Y)
            for (int Xp = 0; Xp < B->PatWidth; ++Xp)
              if (B->PatBits[std::size_t(Y) * B->PatWidth + Xp])
                D.ScanLine(Y)[Xp / 8] |= Byte(0x80 >> (Xp % 8));
          X.Bmi = DibInfoBytes(D);
          X.Bits = std::move(D.Bits);
        } else {
          ColorsToDib(B->PatColors, B->PatWidth, B->PatHeight, X.Bmi, X.Bits);
        }
        Emit(X, Index);
      } else {
        Emit(TEmrCreateBrushIndirect{Index, B->Style, B->Color, DWORD(B->Hatch)}, Index);
      }
      break;
    }
    case OBJ_FONT: {
      const LOGFONTW& L = static_cast<TFontObject*>(O)->LogFont;
      TEmrExtCreateFontIndirectW X;
      X.ihFont = Index;
      X.Font = {L.lfHeight, L.lfWidth, L.lfEscapement, L.lfOrientation, L.lfWeight,
                L.lfItalic, L.lfUnderline, L.lfStrikeOut, L.lfCharSet, L.lfOutPrecision,
                L.lfClipPrecision, L.lfQuality, L.lfPitchAndFamily, {}};
      // The name ends at its null or at LF_FACESIZE, so a name that fills the array without a null
      // is still read within bounds.
      for (int I = 0; I < LF_FACESIZE && L.lfFaceName[I]; ++I) X.Font.FaceName.push_back(L.lfFaceName[I]);
      Emit(X, Index);
      break;
    }
    case OBJ_PAL: {
      TEmrCreatePalette X;
      X.ihPal = Index;
      // Each entry is packed with red lowest: red 0x11, green 0x22, blue 0x33 and flags 0 give
      // 0x00332211.
      for (const PALETTEENTRY& E : static_cast<TPaletteObject*>(O)->Entries)
        X.Entries.push_back(DWORD(E.peRed) | (DWORD(E.peGreen) << 8) | (DWORD(E.peBlue) << 16) |
                            (DWORD(E.peFlags) << 24));
      Emit(X, Index);
      break;
    }
    // Other kinds, such as bitmaps and regions, have no place in the table; nothing was written
    // and no slot is taken.
    default:
      return 0;
  }
  // The slot is claimed after the creation record went out. With three slots in use, index 3 grows
  // the vector to four.
  if (FSlots.size() <= Index) FSlots.resize(Index + 1, false);
  FSlots[Index] = true;
  FObjects[H] = Index;
  return Index;
}

// Adds a rectangle in device units to the picture's bounds and returns it with its edges in order,
// so callers can store the result in their record.
TRect TEmfRecorderDC::AccumulateDevice(TRect D) {
  if (D.Right < D.Left) std::swap(D.Left, D.Right);
  if (D.Bottom < D.Top) std::swap(D.Top, D.Bottom);
  // The first rectangle replaces the bounds outright. Merging it with the initial zero rectangle
  // would pull the point (0, 0) into each picture.
  if (!FHaveBounds) {
    FBounds = D;
    FHaveBounds = true;
  } else {
    FBounds = {std::min(FBounds.Left, D.Left), std::min(FBounds.Top, D.Top),
               std::max(FBounds.Right, D.Right), std::max(FBounds.Bottom, D.Bottom)};
  }
  return D;
}

// Maps logical points to device units and adds the rectangle around them to the bounds. No points
// give the empty rectangle 0, 0, -1, -1 and leave the bounds as they were.
TRect TEmfRecorderDC::Accumulate(const TPoint* P, std::size_t N, bool WithPen) {
  if (N == 0) return {0, 0, -1, -1};
  double MinX = 1e18, MinY = 1e18, MaxX = -1e18, MaxY = -1e18;
  for (std::size_t I = 0; I < N; ++I) {
    double X, Y;
    ToDevice(P[I].X, P[I].Y, X, Y);
    MinX = std::min(MinX, X);
    MinY = std::min(MinY, Y);
    MaxX = std::max(MaxX, X);
    MaxY = std::max(MaxY, Y);
  }
  double Grow = 0;
  if (WithPen) {
    const TPenObject* Pen = CurrentPen();
    // A line spreads half its width to either side: width 5 at a device scale of 2 adds 5 units
    // around the points. Width 0 is treated as 1, and a null pen adds nothing.
    if (Pen && Pen->LineStyle() != PS_NULL) Grow = std::max(1, Pen->Width) * DeviceScaleX() / 2;
  }
  // Converting a double outside the int range is undefined in C++, so values are held to
  // ±2,000,000,000 first.
  auto Clamp = [](double V) { return Integer(std::clamp(V, -2e9, 2e9)); };
  return AccumulateDevice({Clamp(std::floor(MinX - Grow)), Clamp(std::floor(MinY - Grow)),
                           Clamp(std::ceil(MaxX + Grow)), Clamp(std::ceil(MaxY + Grow))});
}

// All four corners are mapped, since under a rotation or shear any of them may turn out to be the
// outermost.
TRect TEmfRecorderDC::AccumulateBox(int L, int T, int R, int B, bool WithPen) {
  const TPoint P[4] = {{L, T}, {R, T}, {R, B}, {L, B}};
  return Accumulate(P, 4, WithPen);
}

// The far edge saturates instead of wrapping: X = 2000000000 with W = 1000000000 ends at the int
// limit. The 64-bit sizes let unsigned 32-bit extents arrive without turning negative.
TRect TEmfRecorderDC::AccumulateSized(int X, int Y, Int64 W, Int64 H) {
  return AccumulateBox(X, Y, SatAdd(X, W), SatAdd(Y, H), false);
}

// Completes the picture and returns its bytes; a second call returns an empty vector.
std::vector<Byte> TEmfRecorderDC::Finish() {
  if (FFinished) return {};
  // Objects deleted since the last record still need their DELETEOBJECT before the stream is
  // closed.
  FlushDeleted();
  TEmrHeader H;
  // A picture in which nothing was drawn gets the empty rectangle, with right and bottom below
  // left and top.
  H.Bounds = FHaveBounds ? FBounds : TRect(0, 0, -1, -1);
  H.Device = {FRef.HorzRes, FRef.VertRes};
  H.Millimeters = {FRef.HorzSizeMM(), FRef.VertSizeMM()};
  H.Micrometers = {H.Millimeters.cx * 1000, H.Millimeters.cy * 1000};
  // The caller's frame wins. Otherwise the bounds are scaled to hundredths of a millimetre: 1920
  // pixels over 508 mm give about 26.458 per pixel, so a right edge of 960 becomes 25400. The max
  // with 1 avoids a division by zero for a device that reports no pixels.
  if (FFrame) {
    H.Frame = *FFrame;
  } else {
    // The bounds in .01 mm of the reference device.
    const double Kx = 100.0 * H.Millimeters.cx / std::max(1, H.Device.cx);
    const double Ky = 100.0 * H.Millimeters.cy / std::max(1, H.Device.cy);
    H.Frame = {Integer(std::lround(H.Bounds.Left * Kx)), Integer(std::lround(H.Bounds.Top * Ky)),
               Integer(std::lround(H.Bounds.Right * Kx)), Integer(std::lround(H.Bounds.Bottom * Ky))};
  }
  H.Description = FDescription;
  // From here on Emit ignores records, though the DC still exists and can take calls.
  FFinished = true;
  return FBuilder.Finish(H);
}

// Starts another picture on the same DC. A new metafile begins with default state and an empty
// object table, so everything the DC has selected must be written into it again.
void TEmfRecorderDC::StartNewRecording(const TDeviceCaps& Reference) {
  FBuilder = TEmfBuilder();
  FRef = Reference;
  SetCaps(Reference);
  FObjects.clear();
  // Slot 0 is marked as taken from the start, matching the search in ObjectIndex.
  FSlots.assign(1, true);
  FHaveBounds = false;
  FBounds = {};
  // This must be cleared before the setters below run, or Emit would drop what they record.
  FFinished = false;
  // Write the state through the recording setters: each records its value
  // and leaves it unchanged.
  const TDcState Cur = S;
  // Cur is a copy because the setters write to S as they go. The object map was just emptied, so
  // each selection also writes a new creation record.
  for (HGDIOBJ H : {HGDIOBJ(Cur.Pen), HGDIOBJ(Cur.Brush), HGDIOBJ(Cur.Font)})
    if (H) SelectObject(H);
  if (Cur.Palette) SelectPalette(Cur.Palette, FALSE);
  SetTextColor(Cur.TextColor);
  SetBkColor(Cur.BkColor);
  SetBkMode(Cur.BkMode);
  SetROP2(Cur.Rop2);
  SetPolyFillMode(Cur.PolyFillMode);
  SetStretchBltMode(Cur.StretchMode);
  SetTextAlign(Cur.TextAlign);
  SetArcDirection(Cur.ArcDirection);
  SetMapperFlags(Cur.MapperFlags);
  SetMiterLimit(Cur.MiterLimit, nullptr);
  SetBrushOrgEx(Cur.BrushOrg.X, Cur.BrushOrg.Y, nullptr);
  // The map mode goes ahead of the extents, which count only in the isotropic and anisotropic
  // modes. The window extent precedes the viewport extent because isotropic mode adjusts the
  // viewport to fit the window.
  SetMapMode(Cur.MapMode);
  SetWindowExtEx(Cur.WindowExt.cx, Cur.WindowExt.cy, nullptr);
  SetViewportExtEx(Cur.ViewportExt.cx, Cur.ViewportExt.cy, nullptr);
  SetWindowOrgEx(Cur.WindowOrg.X, Cur.WindowOrg.Y, nullptr);
  SetViewportOrgEx(Cur.ViewportOrg.X, Cur.ViewportOrg.Y, nullptr);
  // A world transform can be set only in advanced graphics mode, so it is left out otherwise.
  if (Cur.GraphicsMode == GM_ADVANCED) SetWorldTransform(Cur.World);
  // RGN_COPY replaces the clip with the same region, so the DC's own state does not change.
  if (Cur.ClipRgn) ExtSelectClipRgn(&*Cur.ClipRgn, RGN_COPY);
  MoveToEx(Cur.CurrentPos.X, Cur.CurrentPos.Y, nullptr);
}

// ---- objects and state ---------------------------------------------------------

HGDIOBJ TEmfRecorderDC::SelectObject(HGDIOBJ H) {
  TGdiObject* O = GdiLookup(H);
  if (O && O->Kind == OBJ_BITMAP) return nullptr;  // a metafile DC holds no bitmap
  HGDIOBJ Old = TDC::SelectObject(H);
  // Regions went through ExtSelectClipRgn, which records them.
  if (Old && O && O->Kind != OBJ_REGION) {
    // ObjectIndex may write the creation record here, which puts it ahead of the selection. An
    // index of 0 leaves the selection unrecorded.
    if (DWORD Index = ObjectIndex(H)) EmitDword(EMR_SELECTOBJECT, Index);
  }
  return Old;
}

int TEmfRecorderDC::SaveDC() {
  int R = TDC::SaveDC();
  if (R) Emit(TEmrNoParams{EMR_SAVEDC});
  return R;
}

BOOL TEmfRecorderDC::RestoreDC(int Level) {
  BOOL R = TDC::RestoreDC(Level);
  // The level is stored as passed: -1, the most recent save, becomes 0xFFFFFFFF and keeps its
  // meaning when read back as signed.
  if (R) EmitDword(EMR_RESTOREDC, DWORD(Level));
  return R;
}

// These setters write their record whatever the base returns and even if the value is unchanged.
// StartNewRecording depends on that to write out the current state.
#define SX_RECORD_SETTER(Ret, Name, Arg, Type)  \
  Ret TEmfRecorderDC::Name(Arg V) {             \
    Ret Old = TDC::Name(V);                     \
    EmitDword(Type, DWORD(V));                  \
    return Old;                                 \
  }
SX_RECORD_SETTER(COLORREF, SetTextColor, COLORREF, EMR_SETTEXTCOLOR)
SX_RECORD_SETTER(COLORREF, SetBkColor, COLORREF, EMR_SETBKCOLOR)
SX_RECORD_SETTER(int, SetBkMode, int, EMR_SETBKMODE)
SX_RECORD_SETTER(int, SetROP2, int, EMR_SETROP2)
SX_RECORD_SETTER(int, SetPolyFillMode, int, EMR_SETPOLYFILLMODE)
SX_RECORD_SETTER(int, SetStretchBltMode, int, EMR_SETSTRETCHBLTMODE)
SX_RECORD_SETTER(UINT, SetTextAlign, UINT, EMR_SETTEXTALIGN)
SX_RECORD_SETTER(int, SetArcDirection, int, EMR_SETARCDIRECTION)
SX_RECORD_SETTER(DWORD, SetMapperFlags, DWORD, EMR_SETMAPPERFLAGS)
SX_RECORD_SETTER(int, SetMapMode, int, EMR_SETMAPMODE)
#undef SX_RECORD_SETTER

BOOL TEmfRecorderDC::SetMiterLimit(float Limit, float* Old) {
  BOOL R = TDC::SetMiterLimit(Limit, Old);
  // The record holds a whole number, so 10.4 is written as 10, and a negative limit as 0.
  if (R) EmitDword(EMR_SETMITERLIMIT, DWORD(std::lround(std::max(0.0f, Limit))));
  return R;
}

BOOL TEmfRecorderDC::SetBrushOrgEx(int X, int Y, TPoint* Old) {
  BOOL R = TDC::SetBrushOrgEx(X, Y, Old);
  if (R) Emit(TEmrPointL{EMR_SETBRUSHORGEX, {X, Y}});
  return R;
}

// Records nothing when the base refuses the palette. ForceBackground acts on this DC only and does
// not go into the record.
HPALETTE TEmfRecorderDC::SelectPalette(HPALETTE Pal, BOOL ForceBackground) {
  HPALETTE Old = TDC::SelectPalette(Pal, ForceBackground);
  if (Old)
    if (DWORD Index = ObjectIndex(Pal)) EmitDword(EMR_SELECTPALETTE, Index);
  return Old;
}

UINT TEmfRecorderDC::RealizePalette() {
  UINT R = TDC::RealizePalette();
  // Recorded whatever the base returns, since a count of zero remapped entries is no failure.
  Emit(TEmrNoParams{EMR_REALIZEPALETTE});
  return R;
}

// ---- coordinate spaces ---------------------------------------------------------

BOOL TEmfRecorderDC::SetWindowOrgEx(int X, int Y, TPoint* Old) {
  BOOL R = TDC::SetWindowOrgEx(X, Y, Old);
  if (R) Emit(TEmrPointL{EMR_SETWINDOWORGEX, {X, Y}});
  return R;
}

BOOL TEmfRecorderDC::SetViewportOrgEx(int X, int Y, TPoint* Old) {
  BOOL R = TDC::SetViewportOrgEx(X, Y, Old);
  if (R) Emit(TEmrPointL{EMR_SETVIEWPORTORGEX, {X, Y}});
  return R;
}

// The offset calls are recorded as the origin they produce.
BOOL TEmfRecorderDC::OffsetWindowOrgEx(int DX, int DY, TPoint* Old) {
  // The base call comes first because the record takes the resulting origin from S: origin (10, 0)
  // moved by (5, 0) is written as (15, 0).
  BOOL R = TDC::OffsetWindowOrgEx(DX, DY, Old);
  if (R) Emit(TEmrPointL{EMR_SETWINDOWORGEX, S.WindowOrg});
  return R;
}

BOOL TEmfRecorderDC::OffsetViewportOrgEx(int DX, int DY, TPoint* Old) {
  BOOL R = TDC::OffsetViewportOrgEx(DX, DY, Old);
  if (R) Emit(TEmrPointL{EMR_SETVIEWPORTORGEX, S.ViewportOrg});
  return R;
}

BOOL TEmfRecorderDC::SetWindowExtEx(int X, int Y, TSize* Old) {
  BOOL R = TDC::SetWindowExtEx(X, Y, Old);
  if (R) Emit(TEmrPointL{EMR_SETWINDOWEXTEX, {X, Y}});
  return R;
}

BOOL TEmfRecorderDC::SetViewportExtEx(int X, int Y, TSize* Old) {
  BOOL R = TDC::SetViewportExtEx(X, Y, Old);
  if (R) Emit(TEmrPointL{EMR_SETVIEWPORTEXTEX, {X, Y}});
  return R;
}

// Unlike the offset calls, scaling is recorded as its factors, so a player repeats the arithmetic
// on its own extents.
BOOL TEmfRecorderDC::ScaleWindowExtEx(int XNum, int XDenom, int YNum, int YDenom, TSize* Old) {
  BOOL R = TDC::ScaleWindowExtEx(XNum, XDenom, YNum, YDenom, Old);
  if (R) Emit(TEmrScaleExt{EMR_SCALEWINDOWEXTEX, XNum, XDenom, YNum, YDenom});
  return R;
}

BOOL TEmfRecorderDC::ScaleViewportExtEx(int XNum, int XDenom, int YNum, int YDenom, TSize* Old) {
  BOOL R = TDC::ScaleViewportExtEx(XNum, XDenom, YNum, YDenom, Old);
  if (R) Emit(TEmrScaleExt{EMR_SCALEVIEWPORTEXTEX, XNum, XDenom, YNum, YDenom});
  return R;
}

BOOL TEmfRecorderDC::SetWorldTransform(const XFORM& X) {
  BOOL R = TDC::SetWorldTransform(X);
  if (R) Emit(TEmrXForm{EMR_SETWORLDTRANSFORM, ToEmf(X), 0});
  return R;
}

BOOL TEmfRecorderDC::ModifyWorldTransform(const XFORM* X, DWORD Mode) {
  BOOL R = TDC::ModifyWorldTransform(X, Mode);
  // The identity mode may come with a null matrix; a default one is then written, and the mode
  // tells the player what to do.
  if (R) Emit(TEmrXForm{EMR_MODIFYWORLDTRANSFORM, X ? ToEmf(*X) : TEmfXForm{}, Mode});
  return R;
}

// ---- clipping ----------------------------------------------------------------------

int TEmfRecorderDC::ExtSelectClipRgn(const TRegionData* Rgn, int Mode) {
  int R = TDC::ExtSelectClipRgn(Rgn, Mode);
  if (R != ERROR) {
    TEmrExtSelectClipRgn X;
    X.Mode = DWORD(Mode);
    // A null region, which with RGN_COPY removes the clip, becomes a record without region data.
    if (Rgn) {
      X.HasRegion = true;
      X.Region = ToEmf(*Rgn);
    }
    Emit(X);
  }
  return R;
}

// The edges are recorded in the caller's logical units, not as the clip they produce, so the
// player's mapping applies to them. An ERROR from the base leaves no record.
int TEmfRecorderDC::IntersectClipRect(int L, int T, int R, int B) {
  int Res = TDC::IntersectClipRect(L, T, R, B);
  if (Res != ERROR) Emit(TEmrRectL{EMR_INTERSECTCLIPRECT, {L, T, R, B}});
  return Res;
}

int TEmfRecorderDC::ExcludeClipRect(int L, int T, int R, int B) {
  int Res = TDC::ExcludeClipRect(L, T, R, B);
  if (Res != ERROR) Emit(TEmrRectL{EMR_EXCLUDECLIPRECT, {L, T, R, B}});
  return Res;
}

int TEmfRecorderDC::OffsetClipRgn(int DX, int DY) {
  int Res = TDC::OffsetClipRgn(DX, DY);
  if (Res != ERROR) Emit(TEmrPointL{EMR_OFFSETCLIPRGN, {DX, DY}});
  return Res;
}

int TEmfRecorderDC::SetMetaRgn() {
  int Res = TDC::SetMetaRgn();
  Emit(TEmrNoParams{EMR_SETMETARGN});
  return Res;
}

int TEmfRecorderDC::SelectClipPath(int Mode) {
  int Res = TDC::SelectClipPath(Mode);
  if (Res) EmitDword(EMR_SELECTCLIPPATH, DWORD(Mode));
  return Res;
}

// ---- drawing -------------------------------------------------------------------------

BOOL TEmfRecorderDC::MoveToEx(int X, int Y, TPoint* Old) {
  TDC::MoveToEx(X, Y, Old);
  Emit(TEmrPointL{EMR_MOVETOEX, {X, Y}});
  return TRUE;
}

// The record holds only the end point, as a player tracks its own position. The start is needed
// here for the bounds and must be read before the base call moves it.
BOOL TEmfRecorderDC::LineTo(int X, int Y) {
  const TPoint P[2] = {S.CurrentPos, {X, Y}};
  Accumulate(P, 2);
  Emit(TEmrPointL{EMR_LINETO, {X, Y}});
  TDC::LineTo(X, Y);
  return TRUE;
}

// Shared by the polyline, polygon and Bézier calls. A Bézier curve stays within the hull of its
// control points, so the bounds of the points cover the curve too.
void TEmfRecorderDC::Poly(DWORD Type16, DWORD Type32, const TPoint* P, std::size_t N) {
  TEmrPoly X;
  X.Type = Fits16(P, N) ? Type16 : Type32;
  X.Bounds = Accumulate(P, N);
  X.Points.assign(P, P + N);
  Emit(X);
}

BOOL TEmfRecorderDC::Polyline(const TPoint* P, int N) {
  if (!P || N < 2) return FALSE;
  Poly(EMR_POLYLINE16, EMR_POLYLINE, P, std::size_t(N));
  TDC::Polyline(P, N);
  return TRUE;
}

BOOL TEmfRecorderDC::PolylineTo(const TPoint* P, int N) {
  if (!P || N < 1) return FALSE;
  // The current position joins the points for the bounds alone. The record and its 16-bit test use
  // just the caller's points, and the base call that moves the position comes last.
  std::vector<TPoint> All{S.CurrentPos};
  All.insert(All.end(), P, P + N);
  TEmrPoly X;
  X.Type = Fits16(P, std::size_t(N)) ? EMR_POLYLINETO16 : EMR_POLYLINETO;
  X.Bounds = Accumulate(All.data(), All.size());
  X.Points.assign(P, P + N);
  Emit(X);
  TDC::PolylineTo(P, N);
  return TRUE;
}

BOOL TEmfRecorderDC::Polygon(const TPoint* P, int N) {
  if (!P || N < 2) return FALSE;
  Poly(EMR_POLYGON16, EMR_POLYGON, P, std::size_t(N));
  TDC::Polygon(P, N);
  return TRUE;
}

BOOL TEmfRecorderDC::PolyBezier(const TPoint* P, DWORD N) {
  // A chain is one start point and three points per curve, so 4, 7 or 10 points pass and 5 or 6
  // fail. Testing N < 4 first keeps N - 1 from wrapping at zero.
  if (!P || N < 4 || (N - 1) % 3) return FALSE;
  Poly(EMR_POLYBEZIER16, EMR_POLYBEZIER, P, N);
  TDC::PolyBezier(P, N);
  return TRUE;
}

BOOL TEmfRecorderDC::PolyBezierTo(const TPoint* P, DWORD N) {
  // The current position is the start point here, so the count must be a multiple of three.
  if (!P || N < 3 || N % 3) return FALSE;
  std::vector<TPoint> All{S.CurrentPos};
  All.insert(All.end(), P, P + N);
  TEmrPoly X;
  X.Type = Fits16(P, N) ? EMR_POLYBEZIERTO16 : EMR_POLYBEZIERTO;
  X.Bounds = Accumulate(All.data(), All.size());
  X.Points.assign(P, P + N);
  Emit(X);
  TDC::PolyBezierTo(P, N);
  return TRUE;
}

// The points lie in one flat array and Counts cuts it up: counts 3 and 4 take points 0 to 2 and 3
// to 6, seven in total. Callers have checked the pointers and the counts.
void TEmfRecorderDC::PolyPoly(DWORD Type16, DWORD Type32, const TPoint* P, const DWORD* Counts,
                              DWORD NPolys) {
  TEmrPolyPoly X;
  std::size_t Total = 0;
  for (DWORD I = 0; I < NPolys; ++I) {
    X.Counts.push_back(Counts[I]);
    Total += Counts[I];
  }
  X.Type = Fits16(P, Total) ? Type16 : Type32;
  X.Bounds = Accumulate(P, Total);
  X.Points.assign(P, P + Total);
  Emit(X);
}

BOOL TEmfRecorderDC::PolyPolygon(const TPoint* P, const int* Counts, int NPolys) {
  if (!P || !Counts || NPolys < 1) return FALSE;
  std::vector<DWORD> C;
  for (int I = 0; I < NPolys; ++I) {
    // One polygon with fewer than two points refuses the whole call before anything is recorded.
    if (Counts[I] < 2) return FALSE;
    C.push_back(DWORD(Counts[I]));
  }
  PolyPoly(EMR_POLYPOLYGON16, EMR_POLYPOLYGON, P, C.data(), DWORD(NPolys));
  TDC::PolyPolygon(P, Counts, NPolys);
  return TRUE;
}

BOOL TEmfRecorderDC::PolyPolyline(const TPoint* P, const DWORD* Counts, DWORD NPolys) {
  if (!P || !Counts || NPolys < 1) return FALSE;
  for (DWORD I = 0; I < NPolys; ++I)
    if (Counts[I] < 2) return FALSE;
  PolyPoly(EMR_POLYPOLYLINE16, EMR_POLYPOLYLINE, P, Counts, NPolys);
  TDC::PolyPolyline(P, Counts, NPolys);
  return TRUE;
}

BOOL TEmfRecorderDC::Rectangle(int L, int T, int R, int B) {
  AccumulateBox(L, T, R, B);
  Emit(TEmrRectL{EMR_RECTANGLE, {L, T, R, B}});
  TDC::Rectangle(L, T, R, B);
  return TRUE;
}

BOOL TEmfRecorderDC::RoundRect(int L, int T, int R, int B, int W, int H) {
  AccumulateBox(L, T, R, B);
  Emit(TEmrRoundRect{{L, T, R, B}, {W, H}});
  TDC::RoundRect(L, T, R, B, W, H);
  return TRUE;
}

BOOL TEmfRecorderDC::Ellipse(int L, int T, int R, int B) {
  AccumulateBox(L, T, R, B);
  Emit(TEmrRectL{EMR_ELLIPSE, {L, T, R, B}});
  TDC::Ellipse(L, T, R, B);
  return TRUE;
}

// The bounds take the full box of the ellipse, which is larger than a partial arc but contains it.
// The start and end points only give directions from the centre, may lie far outside, and are left
// out.
void TEmfRecorderDC::ArcRecord(DWORD Type, int L, int T, int R, int B, int XS, int YS, int XE,
                               int YE) {
  AccumulateBox(L, T, R, B);
  Emit(TEmrArc{Type, {L, T, R, B}, {XS, YS}, {XE, YE}});
}

BOOL TEmfRecorderDC::Arc(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  ArcRecord(EMR_ARC, L, T, R, B, XS, YS, XE, YE);
  TDC::Arc(L, T, R, B, XS, YS, XE, YE);
  return TRUE;
}

BOOL TEmfRecorderDC::ArcTo(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  // ArcTo first draws a line from the current position to the arc, so that point belongs in the
  // bounds; it is read before the base call moves it.
  const TPoint Cur = S.CurrentPos;
  Accumulate(&Cur, 1);
  ArcRecord(EMR_ARCTO, L, T, R, B, XS, YS, XE, YE);
  TDC::ArcTo(L, T, R, B, XS, YS, XE, YE);
  return TRUE;
}

BOOL TEmfRecorderDC::Chord(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  ArcRecord(EMR_CHORD, L, T, R, B, XS, YS, XE, YE);
  TDC::Chord(L, T, R, B, XS, YS, XE, YE);
  return TRUE;
}

BOOL TEmfRecorderDC::Pie(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  ArcRecord(EMR_PIE, L, T, R, B, XS, YS, XE, YE);
  TDC::Pie(L, T, R, B, XS, YS, XE, YE);
  return TRUE;
}

BOOL TEmfRecorderDC::AngleArc(int X, int Y, DWORD Radius, float Start, float Sweep) {
  // The cap makes the radius fit an int for the bounds; the record keeps it as given.
  const int Rr = int(std::min<DWORD>(Radius, 0x3FFFFFFF));
  const TPoint Cur = S.CurrentPos;
  Accumulate(&Cur, 1);
  AccumulateBox(X - Rr, Y - Rr, X + Rr, Y + Rr);
  Emit(TEmrAngleArc{{X, Y}, Radius, Start, Sweep});
  TDC::AngleArc(X, Y, Radius, Start, Sweep);
  return TRUE;
}

// There is no fill-rectangle record, so this is written as selecting the brush, a PATCOPY transfer
// and selecting the previous brush again.
BOOL TEmfRecorderDC::FillRect(const TRect& R, HBRUSH Brush) {
  // A system colour index + 1 stands for that colour's brush.
  auto V = reinterpret_cast<std::uintptr_t>(Brush);
  // The lookup comes first, so a real handle wins over the small-number reading. For example
  // COLOR_WINDOW + 1 is 6 and yields the brush of colour 5.
  if (!GdiLookup(Brush) && V >= 1 && V <= 31) Brush = GetSysColorBrush(int(V - 1));
  HGDIOBJ Old = SelectObject(Brush);
  if (!Old) return FALSE;
  PatBlt(R.Left, R.Top, R.Width(), R.Height(), PATCOPY);
  // Besides restoring the DC's brush this writes a second SELECTOBJECT, so the player's brush is
  // restored as well.
  SelectObject(Old);
  return TRUE;
}

// Draws the border as four strips one logical unit thick, using the brush as FillRect does. An
// empty rectangle succeeds without a record.
BOOL TEmfRecorderDC::FrameRect(const TRect& R, HBRUSH Brush) {
  if (R.IsEmpty()) return TRUE;
  auto V = reinterpret_cast<std::uintptr_t>(Brush);
  if (!GdiLookup(Brush) && V >= 1 && V <= 31) Brush = GetSysColorBrush(int(V - 1));
  HGDIOBJ Old = SelectObject(Brush);
  if (!Old) return FALSE;
  const int W = R.Width(), H = R.Height();
  PatBlt(R.Left, R.Top, W, 1, PATCOPY);
  PatBlt(R.Left, R.Bottom - 1, W, 1, PATCOPY);
  // The side strips skip the corners already painted: a height of 5 leaves 3 rows between top and
  // bottom. With a height of 1 or 2 the horizontal strips cover it all.
  if (H > 2) {
    PatBlt(R.Left, R.Top + 1, 1, H - 2, PATCOPY);
    PatBlt(R.Right - 1, R.Top + 1, 1, H - 2, PATCOPY);
  }
  SelectObject(Old);
  return TRUE;
}

BOOL TEmfRecorderDC::InvertRect(const TRect& R) {
  return PatBlt(R.Left, R.Top, R.Width(), R.Height(), DSTINVERT);
}

// Returns the colour asked for, since there is no surface here from which a nearest colour could
// be read back.
COLORREF TEmfRecorderDC::SetPixel(int X, int Y, COLORREF C) {
  const TPoint P{X, Y};
  Accumulate(&P, 1, false);
  Emit(TEmrSetPixelV{P, C});
  return C;
}

// Shared by the four region calls; inverting and painting pass a null brush, because they need
// none of their own.
void TEmfRecorderDC::Region(DWORD Type, const TRegionData& Rgn, HBRUSH Brush, TSize Stroke) {
  TEmrRegion X;
  X.Type = Type;
  if (Brush) {
    X.ihBrush = ObjectIndex(Brush);
    // A brush that gets no table index drops the record before the bounds are touched.
    if (!X.ihBrush) return;
  }
  const TRect B = Rgn.Bounds();
  X.Bounds = AccumulateBox(B.Left, B.Top, B.Right, B.Bottom, false);
  X.Stroke = Stroke;
  X.Region = ToEmf(Rgn);
  Emit(X);
}

BOOL TEmfRecorderDC::FillRgn(const TRegionData& Rgn, HBRUSH Brush) {
  Region(EMR_FILLRGN, Rgn, Brush, {});
  return TRUE;
}

BOOL TEmfRecorderDC::FrameRgn(const TRegionData& Rgn, HBRUSH Brush, int W, int H) {
  Region(EMR_FRAMERGN, Rgn, Brush, {W, H});
  return TRUE;
}

BOOL TEmfRecorderDC::InvertRgn(const TRegionData& Rgn) {
  Region(EMR_INVERTRGN, Rgn, nullptr, {});
  return TRUE;
}

BOOL TEmfRecorderDC::PaintRgn(const TRegionData& Rgn) {
  Region(EMR_PAINTRGN, Rgn, nullptr, {});
  return TRUE;
}

// ---- paths ------------------------------------------------------------------------------

#define SX_RECORD_PATH(Name, Type)               \
  BOOL TEmfRecorderDC::Name() {                  \
    BOOL R = TDC::Name();                        \
    if (R) Emit(TEmrNoParams{Type});             \
    return R;                                    \
  }
// A call the base refuses leaves no record, so the path brackets in the metafile match the ones
// this DC accepted.
SX_RECORD_PATH(BeginPath, EMR_BEGINPATH)
SX_RECORD_PATH(EndPath, EMR_ENDPATH)
SX_RECORD_PATH(AbortPath, EMR_ABORTPATH)
SX_RECORD_PATH(CloseFigure, EMR_CLOSEFIGURE)
SX_RECORD_PATH(FlattenPath, EMR_FLATTENPATH)
SX_RECORD_PATH(WidenPath, EMR_WIDENPATH)
#undef SX_RECORD_PATH

namespace {
// The path's points are already in device units. Rounding goes outward, so 1.2 to 3.4 becomes 1 to
// 4, and an empty path gives a rectangle with right below left.
TRect PathBounds(const TPathData& P) {
  if (P.X.empty()) return {0, 0, -1, -1};
  auto [MinX, MaxX] = std::minmax_element(P.X.begin(), P.X.end());
  auto [MinY, MaxY] = std::minmax_element(P.Y.begin(), P.Y.end());
  return {Integer(std::floor(*MinX)), Integer(std::floor(*MinY)), Integer(std::ceil(*MaxX)),
          Integer(std::ceil(*MaxY))};
}
}  // namespace

// The bounds are read before the base call, because drawing a path uses it up. They go to
// AccumulateDevice directly, as mapping them once more would apply the transform twice.
#define SX_RECORD_PATH_DRAW(Name, Type)          \
  BOOL TEmfRecorderDC::Name() {                  \
    TRect B = PathBounds(Path());                \
    BOOL R = TDC::Name();                        \
    if (R) {                                     \
      if (B.Right >= B.Left) AccumulateDevice(B); \
      Emit(TEmrRectL{Type, B});                  \
    }                                            \
    return R;                                    \
  }
SX_RECORD_PATH_DRAW(FillPath, EMR_FILLPATH)
SX_RECORD_PATH_DRAW(StrokePath, EMR_STROKEPATH)
SX_RECORD_PATH_DRAW(StrokeAndFillPath, EMR_STROKEANDFILLPATH)
#undef SX_RECORD_PATH_DRAW

// ---- text -------------------------------------------------------------------------------

BOOL TEmfRecorderDC::ExtTextOutW(int X, int Y, UINT Options, const TRect* Rect,
                                 const char16_t* Str, UINT Count, const int* Dx) {
  // A null string is accepted with a count of 0, which is how an opaque rectangle is painted
  // without text.
  if (Count && !Str) return FALSE;
  TEmrExtTextOut T;
  T.Type = EMR_EXTTEXTOUTW;
  T.GraphicsMode = DWORD(S.GraphicsMode);
  // The scales are filled in for compatible graphics mode; in advanced mode they keep the record's
  // initial values.
  if (S.GraphicsMode == GM_COMPATIBLE) {
    // .01 mm per device pixel of the reference device.
    T.exScale = float(100.0 * FRef.HorzSizeMM() / std::max(1, FRef.HorzRes));
    T.eyScale = float(100.0 * FRef.VertSizeMM() / std::max(1, FRef.VertRes));
  }
  const bool UpdateCP = S.TextAlign & TA_UPDATECP;
  // With TA_UPDATECP the text starts at the current position and the X and Y arguments are
  // ignored.
  T.Reference = UpdateCP ? S.CurrentPos : TPoint{X, Y};
  T.Options = Options;
  T.Rect = Rect ? *Rect : TRect(0, 0, -1, -1);
  T.Text.assign(Str ? Str : u"", Count);
  if (Dx) {
    // ETO_PDY means an x and a y advance for each character, so three characters bring six values.
    T.Dx.assign(Dx, Dx + Count * ((Options & ETO_PDY) ? 2 : 1));
  } else {
    // Always with advances, so that a player needs no font metrics.
    std::vector<int> A = GdiTextAdvances(HDC(Handle), Str, Count, Options & ETO_GLYPH_INDEX);
    T.Dx.assign(A.begin(), A.end());
    // The computed advances are horizontal only, so the flag is cleared to match the array.
    T.Options &= ~ETO_PDY;
  }
  // Brings the array to exactly the length the options imply, padding with 0, so that the loop
  // below and a player can index it without a check.
  T.Dx.resize(Count * ((T.Options & ETO_PDY) ? 2 : 1), 0);
  // Bounds: the text box for the alignment, and the rectangle when it is painted.
  // Advances come from the caller (a played record): summed in 64 bits,
  // the box kept within the int range.
  Int64 Advance = 0;
  // With pairs the step of 2 picks the x advances and skips the y ones.
  for (std::size_t I = 0; I < Count; ++I) Advance += T.Dx[I * ((T.Options & ETO_PDY) ? 2 : 1)];
  const Integer Width = SatInt(Advance);
  TEXTMETRICW Tm{};
  GetTextMetricsW(HDC(Handle), &Tm);
  // TA_CENTER and TA_BASELINE serve as masks because their bits include those of TA_RIGHT and
  // TA_BOTTOM.
  const UINT HAlign = S.TextAlign & TA_CENTER, VAlign = S.TextAlign & TA_BASELINE;
  const Int64 RefX = T.Reference.X, RefY = T.Reference.Y;
  // Centred text at 100 with a width of 41 starts at 100 - 20 = 80; right-aligned text starts at
  // 59.
  const Int64 Left = HAlign == TA_CENTER ? RefX - Width / 2 : HAlign == TA_RIGHT ? RefX - Width : RefX;
  const Int64 Top = VAlign == TA_BASELINE ? RefY - Tm.tmAscent : VAlign == TA_BOTTOM ? RefY - Tm.tmHeight : RefY;
  if (Count)
    T.Bounds = AccumulateBox(SatInt(Left), SatInt(Top), SatInt(Left + Width), SatInt(Top + Tm.tmHeight), false);
  // The painted rectangle counts even if there are no characters. T.Bounds was set above only when
  // Count is nonzero, so the two are merged just in that case.
  if (Rect && (Options & ETO_OPAQUE)) {
    TRect B = AccumulateBox(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom, false);
    T.Bounds = Count ? TRect(std::min(B.Left, T.Bounds.Left), std::min(B.Top, T.Bounds.Top),
                             std::max(B.Right, T.Bounds.Right), std::max(B.Bottom, T.Bounds.Bottom))
                     : B;
  }
  Emit(T);
  // No base text call is made here, so the current position is moved by hand: left for
  // right-aligned text, right for left-aligned text, and not at all for centred text.
  if (UpdateCP) {
    if (HAlign == TA_RIGHT) S.CurrentPos.X = SatSub(S.CurrentPos.X, Width);
    else if (HAlign != TA_CENTER) S.CurrentPos.X = SatAdd(S.CurrentPos.X, Width);
  }
  return TRUE;
}

// ---- bitmaps -----------------------------------------------------------------------------

bool TEmfRecorderDC::SourceDib(HDC Src, int XSrc, int YSrc, int W, int H, std::vector<Byte>& Bmi,
                               std::vector<Byte>& Bits, bool KeepAlpha) {
  // Copies the source rectangle's pixels into a DIB of its own, so the record does not depend on
  // the source DC afterwards. It fails for a DC that has no bitmap to read.
  TDC* SD = GdiLookupDC(Src);
  if (!SD || !SD->Surface()) return false;
  TBitmapObject* Bmp = SD->Surface();
  double X0, Y0, X1, Y1;
  // The rectangle is measured in the source's device pixels: a width of 10 under a scale of 2
  // yields a bitmap 20 pixels wide.
  SD->ToDevice(XSrc, YSrc, X0, Y0);
  SD->ToDevice(SatAdd(XSrc, W), SatAdd(YSrc, H), X1, Y1);
  // Taking the absolute value drops the direction of a mirrored rectangle; StretchBlt restores it
  // through the sign of the source size.
  const double Dw = std::fabs(std::round(X1 - X0)), Dh = std::fabs(std::round(Y1 - Y0));
  // Checked in floating point before any int conversion or allocation. Writing the test as a
  // negation also turns away sizes that are not numbers.
  if (!(Dw >= 1 && Dh >= 1 && Dw <= MaxDibSide && Dh <= MaxDibSide) || Dw * Dh > double(MaxDibPixels))
    return false;
  const int DW = int(Dw), DH = int(Dh);
  // The device origin shifts the DC's device coordinates to those of the bitmap.
  const TPoint Org = SD->DeviceOrigin();
  // Pixels outside the source bitmap read as black, however far away.
  const Int64 Left = Int64(SatTrunc(std::round(std::min(X0, X1)))) + Org.X;
  const Int64 Top = Int64(SatTrunc(std::round(std::min(Y0, Y1)))) + Org.Y;
  std::vector<COLORREF> Colors(std::size_t(DW) * DH, 0);
  std::vector<Byte> Alpha;
  // Only 32-bit bitmaps have a fourth byte to take alpha from; for others the alpha stays 0.
  KeepAlpha = KeepAlpha && Bmp->BitsPerPixel == 32;
  if (KeepAlpha) Alpha.assign(Colors.size(), 0);
  for (int Y = 0; Y < DH; ++Y)
    for (int X = 0; X < DW; ++X) {
      // The sums are 64-bit, so a start far outside the bitmap cannot overflow before the range
      // test.
      const Int64 Px = Left + X, Py = Top + Y;
      if (Px >= 0 && Py >= 0 && Px < Bmp->Width && Py < Bmp->Height) {
        Colors[std::size_t(Y) * DW + X] = Bmp->PixelToColor(Bmp->GetPixelValue(int(Px), int(Py)));
        if (KeepAlpha) Alpha[std::size_t(Y) * DW + X] = Bmp->ScanLine(int(Py))[std::size_t(Px) * 4 + 3];
      }
    }
  ColorsToDib(Colors, DW, DH, Bmi, Bits);
  if (KeepAlpha) {
    // ColorsToDib writes a bottom-up 32-bit DIB with alpha 0.
    const std::size_t Stride = std::size_t(DW) * 4;
    // Alpha is stored top row first and the DIB bottom row first, so with three rows, row 0 goes
    // to row 2.
    for (int Y = 0; Y < DH; ++Y)
      for (int X = 0; X < DW; ++X) Bits[std::size_t(DH - 1 - Y) * Stride + std::size_t(X) * 4 + 3] = Alpha[std::size_t(Y) * DW + X];
  }
  return true;
}

namespace {
// Where a transfer record lands: its bounds, destination rectangle and
// raster operation, the same fields in every kind of blit record.
template <class TRec>
void PlaceTransfer(TRec& B, const TRect& Bounds, int X, int Y, int W, int H, DWORD Rop) {
  B.Bounds = Bounds;
  B.xDest = X;
  B.yDest = Y;
  B.cxDest = W;
  B.cyDest = H;
  B.Rop = Rop;
}
}  // namespace

// The record's bitmap fields stay empty, since the operation needs only the brush and the
// destination. FillRect, FrameRect and InvertRect all end up here.
BOOL TEmfRecorderDC::PatBlt(int X, int Y, int W, int H, DWORD Rop) {
  TEmrBitBlt B;
  B.Type = EMR_BITBLT;
  PlaceTransfer(B, AccumulateSized(X, Y, W, H), X, Y, W, H, Rop);
  Emit(B);
  return TRUE;
}

BOOL TEmfRecorderDC::BitBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, DWORD Rop) {
  // An operation such as BLACKNESS ignores the source, so Src is not looked at and may be null.
  if (!RopUsesSource(Rop)) return PatBlt(X, Y, W, H, Rop);
  TEmrBitBlt B;
  B.Type = EMR_BITBLT;
  // Fetching the pixels comes before the bounds are widened, so a failed call leaves no trace in
  // the picture.
  if (!SourceDib(Src, XSrc, YSrc, W, H, B.Bmi, B.Bits)) return FALSE;
  PlaceTransfer(B, AccumulateSized(X, Y, W, H), X, Y, W, H, Rop);
  // The embedded bitmap is exactly the source rectangle.
  B.BkColorSrc = GdiLookupDC(Src)->State().BkColor;
  Emit(B);
  return TRUE;
}

BOOL TEmfRecorderDC::StretchBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, int WSrc,
                                int HSrc, DWORD Rop) {
  if (!RopUsesSource(Rop)) return PatBlt(X, Y, W, H, Rop);
  TEmrBitBlt B;
  B.Type = EMR_STRETCHBLT;
  if (!SourceDib(Src, XSrc, YSrc, WSrc, HSrc, B.Bmi, B.Bits)) return FALSE;
  // The source size in the embedded bitmap's own pixels (biWidth, biHeight).
  B.cxSrc = std::abs(Integer(EmfGetDword(B.Bmi.data() + 4)));
  B.cySrc = std::abs(Integer(EmfGetDword(B.Bmi.data() + 8)));
  // SourceDib always yields an unmirrored bitmap, so the sign of the source size has to carry the
  // flip: WSrc = -10 under a scale of 2 is recorded as -20.
  if (WSrc < 0) B.cxSrc = -B.cxSrc;
  if (HSrc < 0) B.cySrc = -B.cySrc;
  PlaceTransfer(B, AccumulateSized(X, Y, W, H), X, Y, W, H, Rop);
  B.BkColorSrc = GdiLookupDC(Src)->State().BkColor;
  Emit(B);
  return TRUE;
}

namespace {
// The info block and pixel bytes of a caller's DIB, as many as its header
// says it holds: Lines rows when given (SetDIBitsToDevice), or for
// run-length bits the stored image size, which counts compressed bytes.
// The record keeps run-length bits compressed, under their own header.
bool CallerDib(const BITMAPINFO* Info, const void* Bits, UINT Usage, Integer Lines,
               std::vector<Byte>& BmiOut, std::vector<Byte>& BitsOut) {
  if (!Info || !Bits) return false;
  const Byte* P = reinterpret_cast<const Byte*>(Info);
  try {
    const TDibInfo D = ParseDibInfo(P, CallerDibInfoBound(Info), Usage);
    const bool Rle = D.Compression == BI_RLE8 || D.Compression == BI_RLE4;
    if (Rle && Info->bmiHeader.biSizeImage == 0) return false;  // no way to know where the runs end
    // A negative Lines means the full height. Otherwise the smaller number counts: for a DIB of
    // 100 rows, 40 lines copy 40 and 200 lines copy 100.
    const Integer Rows = Lines >= 0 ? std::min(D.Dib.Height(), Lines) : D.Dib.Height();
    const std::size_t Size = CallerDibBitsSize(D, Info, Rows);
    // The header is copied together with what ParseDibInfo counts as belonging to it, and the
    // pixels after it, so the caller may free both once the call returns.
    BmiOut.assign(P, P + D.InfoBytes);
    const Byte* B = static_cast<const Byte*>(Bits);
    BitsOut.assign(B, B + Size);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

void TEmfRecorderDC::Comment(std::vector<Byte> Data) { Emit(TEmrGdiComment{std::move(Data)}); }

// Attaches private data to the picture. There is no test of Kind as in CloseEnhMetaFile, so a
// recorder of another kind accepts comments too.
BOOL GdiComment(HDC Dc, UINT Size, const Byte* Data) {
  auto* R = dynamic_cast<TEmfRecorderDC*>(GdiLookupDC(Dc));
  if (!R || (Size && !Data)) return FALSE;
  R->Comment(std::vector<Byte>(Data, Data + Size));
  return TRUE;
}

// The DIB is embedded as a whole and the source rectangle is recorded beside it, uncropped. Zero
// reports a DIB that could not be read; otherwise the result is the number of source rows asked
// for.
int TEmfRecorderDC::StretchDIBits(int X, int Y, int W, int H, int XSrc, int YSrc, int WSrc,
                                  int HSrc, const void* Bits, const BITMAPINFO* Info, UINT Usage,
                                  DWORD Rop) {
  TEmrStretchDIBits D;
  if (!CallerDib(Info, Bits, Usage, -1, D.Bmi, D.Bits)) return 0;
  D.Bounds = AccumulateSized(X, Y, W, H);
  D.xDest = X;
  D.yDest = Y;
  D.cxDest = W;
  D.cyDest = H;
  D.xSrc = XSrc;
  D.ySrc = YSrc;
  D.cxSrc = WSrc;
  D.cySrc = HSrc;
  D.Usage = Usage;
  D.Rop = Rop;
  Emit(D);
  return std::abs(HSrc);
}

int TEmfRecorderDC::SetDIBitsToDevice(int X, int Y, DWORD W, DWORD H, int XSrc, int YSrc,
                                      UINT StartScan, UINT Lines, const void* Bits,
                                      const BITMAPINFO* Info, UINT Usage) {
  TEmrSetDIBitsToDevice D;
  // Lines is held to the int maximum because a negative value would tell CallerDib to copy the
  // full height.
  if (!CallerDib(Info, Bits, Usage, Integer(std::min<UINT>(Lines, 0x7FFFFFFF)), D.Bmi, D.Bits)) return 0;
  D.Bounds = AccumulateSized(X, Y, W, H);
  D.xDest = X;
  D.yDest = Y;
  D.xSrc = XSrc;
  D.ySrc = YSrc;
  D.cxSrc = Integer(W);
  D.cySrc = Integer(H);
  D.Usage = Usage;
  D.StartScan = StartScan;
  D.Scans = Lines;
  Emit(D);
  return int(Lines);
}

BOOL TEmfRecorderDC::MaskBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, HBITMAP Mask,
                             int XMask, int YMask, DWORD Rop) {
  // Without a mask only the foreground operation applies, so the background code in the top byte
  // is cut off.
  if (!Mask) return BitBlt(X, Y, W, H, Src, XSrc, YSrc, Rop & 0x00FFFFFF);
  auto* M = GdiLookupAs<TBitmapObject>(Mask);
  if (!M || M->BitsPerPixel != 1) return FALSE;
  TEmrMaskBlt B;
  // The foreground code sits in the usual place, the background code in the top byte.
  const bool UsesSource = RopUsesSource(Rop & 0x00FFFFFF) || RopUsesSource((Rop >> 8) & 0x00FF0000);
  // Pixels are fetched if either operation reads them. For 0xAACC0020 the foreground 0xCC does,
  // while the background 0xAA only keeps the destination.
  if (UsesSource && !SourceDib(Src, XSrc, YSrc, W, H, B.Bmi, B.Bits)) return FALSE;
  // The mask goes in as a monochrome DIB of the transfer's size, from its
  // own origin; bit 1 selects the foreground operation.
  const Int64 MW64 = std::llabs(Int64(W)), MH64 = std::llabs(Int64(H));
  // The sizes were widened before taking the absolute value, so the most negative int works too.
  // Empty or oversized masks are refused before memory is taken.
  if (MW64 == 0 || MH64 == 0 || MW64 * MH64 > MaxDibPixels) return FALSE;
  const int MW = int(MW64), MH = int(MH64);
  TDib D = MakeDib(MW, MH, 1);
  for (int J = 0; J < MH; ++J) {
    Byte* Row = D.ScanLine(J);
    for (int I = 0; I < MW; ++I) {
      // Positions outside the mask bitmap read as 0 and so select the background operation.
      const Int64 Mx = Int64(XMask) + I, My = Int64(YMask) + J;
      const bool On = Mx >= 0 && My >= 0 && Mx < M->Width && My < M->Height &&
                      M->GetPixelValue(int(Mx), int(My)) != 0;
      if (On) Row[I / 8] |= Byte(0x80 >> (I % 8));
    }
  }
  B.MaskBmi = DibInfoBytes(D);
  B.MaskBits = std::move(D.Bits);
  PlaceTransfer(B, AccumulateSized(X, Y, W, H), X, Y, W, H, Rop);
  // Src is looked up only if it was needed; otherwise it may be null.
  if (UsesSource) B.BkColorSrc = GdiLookupDC(Src)->State().BkColor;
  Emit(B);
  return TRUE;
}

// Records vertices and mesh together after checking them, so a refused call changes neither the
// bounds nor the stream.
BOOL TEmfRecorderDC::GradientFill(const TRIVERTEX* Vert, ULONG NVert, const void* Mesh, ULONG NMesh,
                                  ULONG Mode) {
  if (!Vert || !Mesh || Mode > GRADIENT_FILL_TRIANGLE || NVert == 0) return FALSE;
  const bool Tri = Mode == GRADIENT_FILL_TRIANGLE;
  TEmrGradientFill G;
  G.Mode = Mode;
  G.Vertices.assign(Vert, Vert + NVert);
  const ULONG* Ids = static_cast<const ULONG*>(Mesh);
  // The mesh is read as a flat list of vertex numbers, three for a triangle and two corners for a
  // rectangle: two triangles give six numbers.
  G.Indices.assign(Ids, Ids + std::size_t(NMesh) * (Tri ? 3 : 2));
  // Each number must name an existing vertex, since a player uses them to index the vertex array.
  for (ULONG I : G.Indices)
    if (I >= NVert) return FALSE;
  // The bounds cover all the vertices passed, including ones that no mesh entry names.
  int L = Vert[0].x, T = Vert[0].y, R = L, B = T;
  for (ULONG I = 1; I < NVert; ++I) {
    L = std::min<int>(L, Vert[I].x);
    T = std::min<int>(T, Vert[I].y);
    R = std::max<int>(R, Vert[I].x);
    B = std::max<int>(B, Vert[I].y);
  }
  G.Bounds = AccumulateBox(L, T, R, B, false);
  Emit(G);
  return TRUE;
}

// Common part of AlphaBlend and TransparentBlt, which share the layout of a stretching blit. Param
// takes the place of the raster operation and holds the packed blend settings or the transparent
// colour.
BOOL TEmfRecorderDC::StretchedSourceRecord(DWORD Type, int X, int Y, int W, int H, HDC Src, int XSrc,
                                           int YSrc, int WSrc, int HSrc, DWORD Param, bool KeepAlpha) {
  // These two transfers do not mirror, so negative sizes are refused and no sign needs restoring
  // below.
  if (W < 0 || H < 0 || WSrc < 0 || HSrc < 0) return FALSE;
  TEmrBitBlt B;
  B.Type = Type;
  if (!SourceDib(Src, XSrc, YSrc, WSrc, HSrc, B.Bmi, B.Bits, KeepAlpha)) return FALSE;
  // The source size in the embedded bitmap's own pixels, as for STRETCHBLT.
  B.cxSrc = std::abs(Integer(EmfGetDword(B.Bmi.data() + 4)));
  B.cySrc = std::abs(Integer(EmfGetDword(B.Bmi.data() + 8)));
  PlaceTransfer(B, AccumulateSized(X, Y, W, H), X, Y, W, H, Param);
  B.BkColorSrc = GdiLookupDC(Src)->State().BkColor;
  Emit(B);
  return TRUE;
}

BOOL TEmfRecorderDC::AlphaBlend(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, int WSrc, int HSrc,
                                const BLENDFUNCTION& Blend) {
  if (Blend.BlendOp != AC_SRC_OVER) return FALSE;
  // The four bytes are packed in structure order, lowest first: a constant alpha of 128 with
  // AC_SRC_ALPHA gives 0x01800000.
  const DWORD Packed = DWORD(Blend.BlendOp) | (DWORD(Blend.BlendFlags) << 8) |
                       (DWORD(Blend.SourceConstantAlpha) << 16) | (DWORD(Blend.AlphaFormat) << 24);
  return StretchedSourceRecord(EMR_ALPHABLEND, X, Y, W, H, Src, XSrc, YSrc, WSrc, HSrc, Packed,
                               /*KeepAlpha=*/(Blend.AlphaFormat & AC_SRC_ALPHA) != 0);
}

BOOL TEmfRecorderDC::TransparentBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, int WSrc,
                                    int HSrc, UINT Transparent) {
  return StretchedSourceRecord(EMR_TRANSPARENTBLT, X, Y, W, H, Src, XSrc, YSrc, WSrc, HSrc, Transparent,
                               /*KeepAlpha=*/false);
}
