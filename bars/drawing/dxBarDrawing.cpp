// dxBarDrawing.cpp — the bar unit's shared drawing routines.
#include "bars/drawing/dxBarDrawing.h"

#include <algorithm>
#include <vector>
#include "controls/base/cxGraphics.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/ImageListHandles.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace {

// Owned here and shared by callers, who must not delete it. Rebuilding or freeing it makes handles
// fetched earlier invalid.
HBRUSH GCheckeredBrush = nullptr;
// Stands at 32 until dxBarUpdateScreenBitsPerPixel reads the real depth or the setter changes it.
int GScreenBits = 32;

// A top-down 32-bit DIB section selected into its own memory DC; pixels
// 0x00RRGGBB.
class TDib32 {
public:
  // Negative sizes count as 0. An empty size or a failed bitmap leaves the object without pixels,
  // so callers check Valid() before they use Dc() or At().
  TDib32(int W, int H) : FW(std::max(W, 0)), FH(std::max(H, 0)) {
    if (FW == 0 || FH == 0) return;
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = FW;
    // The negative height makes row 0 the top one, which the index Y * FW + X in At relies on.
    Info.bmiHeader.biHeight = -FH;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Bits = nullptr;
    FBitmap.Reset(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
    FBits = static_cast<std::uint32_t*>(Bits);
    if (FBitmap) {
      FDc.Reset(CreateCompatibleDC(nullptr));
      FOld = SelectObject(FDc.Get(), FBitmap.Get());
    }
  }
  ~TDib32() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // before the members release both.
    if (FDc && FOld) SelectObject(FDc.Get(), FOld);
  }
  TDib32(const TDib32&) = delete;
  TDib32& operator=(const TDib32&) = delete;
  bool Valid() const { return FBits != nullptr && FDc; }
  HDC Dc() const { return FDc.Get(); }
  std::uint32_t* Bits() const { return FBits; }
  // There is no range check here; callers keep X and Y inside the bitmap.
  std::uint32_t& At(int X, int Y) { return FBits[Y * FW + X]; }
  int Width() const { return FW; }
  int Height() const { return FH; }

private:
  int FW, FH;
  TUniqueGdiObject<HBITMAP> FBitmap;
  TUniqueDc FDc;
  HGDIOBJ FOld = nullptr;
  std::uint32_t* FBits = nullptr;
};

// A COLORREF has red in the low byte while the DIB has blue there, so the two swap: RGB(255, 128,
// 0) is 0x000080FF and becomes 0x00FF8000.
std::uint32_t ToPixel(COLORREF C) { return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF); }

// The glyph's own pixels (image size) and which of them are transparent.
struct TGlyphPixels {
  int W = 0, H = 0;
  std::vector<std::uint32_t> Color;
  std::vector<bool> Transparent;
};

// Reads an image-list entry drawn on BkColor, or a bitmap; the pixel at the
// bottom-left corner is the transparent colour.
bool ReadGlyph(TBitmap* Glyph, TCustomImageList* Images, int ImageIndex, TColor BkColor, TGlyphPixels& G) {
  // A non-empty bitmap wins over the image list. With neither a bitmap nor an index inside the
  // list the result is false, and DrawItemGlyph then shows the background alone.
  const bool UseGlyph = Glyph && !Glyph->Empty();
  if (UseGlyph) {
    G.W = Glyph->GetWidth();
    G.H = Glyph->GetHeight();
  } else if (Images && ImageIndex >= 0 && ImageIndex < Images->Count()) {
    G.W = Images->GetWidth();
    G.H = Images->GetHeight();
  } else {
    return false;
  }
  TDib32 Dib(G.W, G.H);
  if (!Dib.Valid()) return false;
  if (UseGlyph) {
    BitBlt(Dib.Dc(), 0, 0, G.W, G.H, Glyph->Canvas()->GetHandle(), 0, 0, SRCCOPY);
  } else {
    // The image's transparent parts keep this fill, so the corner pixel read below normally gives
    // the fill colour as the key. Fuchsia steps in when no real colour is given.
    const TColor Bk = BkColor == clNone || BkColor == clDefault ? clFuchsia : BkColor;
    const TRect All{0, 0, G.W, G.H};
    TUniqueGdiObject<HBRUSH> B(CreateSolidBrush(ColorToRGB(Bk)));
    FillRect(Dib.Dc(), &All, B.Get());
    ImageList_Draw(Images->GetHandle(), ImageIndex, Dib.Dc(), 0, 0, 0);
  }
  G.Color.assign(Dib.Bits(), Dib.Bits() + G.W * G.H);
  // For a 16 by 16 glyph this is element 240, the start of the last row. Each pixel of that colour
  // becomes transparent, inside the picture too, so a glyph whose corner is painted loses that
  // colour everywhere. The top byte is masked off because it carries no colour.
  const std::uint32_t Key = G.Color[(G.H - 1) * G.W] & 0xFFFFFF;
  G.Transparent.resize(G.Color.size());
  for (size_t i = 0; i < G.Color.size(); ++i) G.Transparent[i] = (G.Color[i] & 0xFFFFFF) == Key;
  return true;
}

// Puts the opaque glyph pixels (or a solid colour over them) into Buffer,
// stretched from the glyph's size to Dst.
void StretchGlyphInto(TDib32& Buffer, const TGlyphPixels& G, const TRect& Dst, const std::uint32_t* Solid) {
  // Picks the nearest source pixel without blending: going from 16 to 24 pixels, x = 23 reads
  // source column 23 * 16 / 24 = 15. Target pixels outside the buffer are skipped one by one, so
  // Dst may stick out on any side, as an offset shadow can.
  const int W = Dst.Width(), H = Dst.Height();
  if (W <= 0 || H <= 0) return;
  for (int y = 0; y < H; ++y) {
    const int Y = Dst.Top + y;
    if (Y < 0 || Y >= Buffer.Height()) continue;
    const int Sy = y * G.H / H;
    for (int x = 0; x < W; ++x) {
      const int X = Dst.Left + x;
      if (X < 0 || X >= Buffer.Width()) continue;
      const int Sx = x * G.W / W;
      const size_t I = size_t(Sy) * G.W + Sx;
      if (G.Transparent[I]) continue;
      Buffer.At(X, Y) = Solid ? *Solid : G.Color[I];
    }
  }
}

}  // namespace

HBRUSH CheckeredBrush() {
  // If creation failed the handle is still null, so the next call tries again.
  if (!GCheckeredBrush) CreateCheckeredBrush();
  return GCheckeredBrush;
}

void CreateCheckeredBrush() {
  // The old brush goes first, so a failure below leaves no brush rather than one in outdated
  // colours.
  FreeCheckeredBrush();
  TDib32 Pattern(8, 8);
  if (!Pattern.Valid()) return;
  const std::uint32_t Hi = ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
  const std::uint32_t Face = ToPixel(GetSysColor(COLOR_BTNFACE));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Pattern.At(x, y) = (x % 2) == (y % 2) ? Face : Hi;
  // The pattern brush keeps its own copy of the bitmap's pixels.
  TUniqueGdiObject<HBITMAP> Copy(CreateCompatibleBitmap(Pattern.Dc(), 8, 8));
  {
    TMemoryDc Dst(Copy.Get(), Pattern.Dc());
    BitBlt(Dst.Dc(), 0, 0, 8, 8, Pattern.Dc(), 0, 0, SRCCOPY);
  }
  GCheckeredBrush = CreatePatternBrush(Copy.Get());
}

void FreeCheckeredBrush() {
  if (GCheckeredBrush) DeleteObject(GCheckeredBrush);
  GCheckeredBrush = nullptr;
}

int dxBarScreenBitsPerPixel() { return GScreenBits; }
void SetdxBarScreenBitsPerPixel(int Bits) { GScreenBits = Bits; }

void MakeGlyphGrayScale(std::uint32_t* P, int Count) {
  for (int i = 0; i < Count; ++i) {
    const unsigned B = P[i] & 0xFF, G = (P[i] >> 8) & 0xFF, R = (P[i] >> 16) & 0xFF;
    // A plain average of the three channels: 30, 60 and 90 all become 60. The top byte is kept.
    const unsigned A = (B + G + R) / 3;
    P[i] = (P[i] & 0xFF000000u) | (A << 16) | (A << 8) | A;
  }
}

void TintGlyph(std::uint32_t* P, int Count, TColor FadeColor) {
  const COLORREF F = ColorToRGB(FadeColor);
  const unsigned FR = F & 0xFF, FG = (F >> 8) & 0xFF, FB = (F >> 16) & 0xFF;
  for (int i = 0; i < Count; ++i) {
    const unsigned B = P[i] & 0xFF, G = (P[i] >> 8) & 0xFF, R = (P[i] >> 16) & 0xFF;
    // The weights add up to 256, so L stays within 0..255.
    const unsigned L = (77 * B + 151 * G + 28 * R) / 256;
    // Moves the brightness a quarter of the way to white, so black gives 63 and white stays 255.
    const unsigned T = (192 * L + 64 * 255) / 256;
    // Three parts fade colour to one part brightness. With a fade channel of 128, a black pixel
    // gives (192 * 128 + 64 * 63) / 256 = 111 and a white one 159, so the picture survives as a
    // faint contrast.
    const unsigned NB = (192 * FB + 64 * T) / 256, NG = (192 * FG + 64 * T) / 256, NR = (192 * FR + 64 * T) / 256;
    P[i] = (P[i] & 0xFF000000u) | (NR << 16) | (NG << 8) | NB;
  }
}

void LightenGlyph(std::uint32_t* P, int Count) {
  // Moves a channel three tenths of the way to 255: 155 becomes 185, and 255 stays, so nothing
  // overflows.
  auto L = [](unsigned C) { return C + unsigned(MulDiv(int(255 - C), 3, 10)); };
  for (int i = 0; i < Count; ++i) {
    const unsigned B = P[i] & 0xFF, G = (P[i] >> 8) & 0xFF, R = (P[i] >> 16) & 0xFF;
    P[i] = (P[i] & 0xFF000000u) | (L(R) << 16) | (L(G) << 8) | L(B);
  }
}

// Background, shadow and glyph are put together in an off-screen buffer the size of R and reach DC
// in a single blit, so no half-drawn state shows. If R is empty or the buffer cannot be made, DC
// is left untouched.
void DrawItemGlyph(HDC DC, HBRUSH Brush, const TRect& R, const TRect& GlyphRect, TBitmap* Glyph,
                   TCustomImageList* Images, int ImageIndex, bool Enabled, bool GrayScale, bool FlatLook, bool Selected,
                   bool Checked, bool Pressed, bool HotShadow, bool CopyBackground, TColor FadeColor,
                   TColor ImageListBkColor) {
  if (R.IsEmpty()) return;
  const bool HasFade = FadeColor != clNone;
  // Buffer coordinates start at R's corner: with R.Left at 100, a glyph at 103 lands in column 3.
  TRect GR{GlyphRect.Left - R.Left, GlyphRect.Top - R.Top, GlyphRect.Right - R.Left, GlyphRect.Bottom - R.Top};
  TDib32 Buffer(R.Width(), R.Height());
  if (!Buffer.Valid()) return;
  // Copying what DC already shows keeps the background under the glyph; Brush is not used in that
  // case.
  if (CopyBackground) {
    BitBlt(Buffer.Dc(), 0, 0, R.Width(), R.Height(), DC, R.Left, R.Top, SRCCOPY);
  } else {
    const TRect All{0, 0, R.Width(), R.Height()};
    FillRect(Buffer.Dc(), &All, Brush);
  }
  TGlyphPixels G;
  if (ReadGlyph(Glyph, Images, ImageIndex, ImageListBkColor, G)) {
    const int N = G.W * G.H;
    // Only a disabled glyph without a fade colour goes to the embossed branch. A disabled one with
    // a fade colour is tinted, and GrayScale is then ignored.
    if (HasFade || Enabled) {
      if (HasFade && !Enabled)
        TintGlyph(G.Color.data(), N, FadeColor);
      else if (GrayScale)
        MakeGlyphGrayScale(G.Color.data(), N);
      // Runs after the passes above and only for enabled glyphs at rest, so a selected or checked
      // glyph stands out in its full colours.
      if (Enabled && FlatLook && !Selected && !Checked && !GrayScale && GScreenBits > 8)
        LightenGlyph(G.Color.data(), N);
      // The glyph moves one pixel up and left, and the shadow sits two pixels from there, one
      // right and down of the original place. The shadow is drawn first so that the glyph covers
      // it.
      if (FlatLook && HotShadow && Selected && !Pressed) {
        OffsetRect(&GR, -1, -1);
        const std::uint32_t Shadow = ToPixel(GetSysColor(COLOR_BTNSHADOW));
        TRect S = GR;
        OffsetRect(&S, 2, 2);
        StretchGlyphInto(Buffer, G, S, &Shadow);
      }
      // On a black button face (high contrast) the glyph shows as a white
      // silhouette, unless it is grayed or a flat look's hot glyph.
      const bool BlackFace = GetSysColor(COLOR_BTNFACE) == 0 && !GrayScale && !(FlatLook && Selected);
      const std::uint32_t White = ToPixel(RGB(255, 255, 255));
      StretchGlyphInto(Buffer, G, GR, BlackFace ? &White : nullptr);
    } else {
      // Embossed: the shape in button highlight one pixel right and down
      // (not in the flat look), then in button shadow in place.
      if (!FlatLook) {
        const std::uint32_t Hi = ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
        TRect H = GR;
        OffsetRect(&H, 1, 1);
        StretchGlyphInto(Buffer, G, H, &Hi);
      }
      const std::uint32_t Sh = ToPixel(GetSysColor(COLOR_BTNSHADOW));
      StretchGlyphInto(Buffer, G, GR, &Sh);
    }
  }
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), Buffer.Dc(), 0, 0, SRCCOPY);
}

void SetBarWindowAlpha(HWND Wnd, int Alpha) {
  if (!IsWindow(Wnd)) return;
  Alpha = std::clamp(Alpha, 0, 255);
  const LONG_PTR Ex = GetWindowLongPtrA(Wnd, GWL_EXSTYLE);
  if (Alpha < 255) {
    // The layered style has to be set before SetLayeredWindowAttributes, which fails on a window
    // without it.
    if (!(Ex & WS_EX_LAYERED)) SetWindowLongPtrA(Wnd, GWL_EXSTYLE, Ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(Wnd, 0, BYTE(Alpha), LWA_ALPHA);
  } else if (Ex & WS_EX_LAYERED) {
    SetWindowLongPtrA(Wnd, GWL_EXSTYLE, Ex & ~LONG_PTR(WS_EX_LAYERED));
    // Without the layered style the window paints directly again, so its frame, background and
    // children are all invalidated.
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

int ArrowSizeInRect(const TRect& R, bool Down) {
  // Half of N, rounded up when N is odd and down to one less when it is even: a width of 17 gives
  // N = 9 and size 5, a width of 16 gives N = 8 and size 3. The minimum of 3 holds even for a tiny
  // R, where the arrow can reach past its edges.
  const int N = Down ? R.Width() - 8 : R.Height() - 6;
  int Size = (N - 1) / 2;
  if (N % 2 != 0) ++Size;
  return std::max(Size, 3);
}

void DrawArrowInRect(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected, bool Flat) {
  DrawArrow(DC, R, Down, ArrowSizeInRect(R, Down), Selected, Enabled, Flat);
}

void DrawArrow(HDC DC, const TRect& R, bool Down, int Size, bool Selected, bool Enabled, bool Flat) {
  // Disabled takes precedence over selected. A selected arrow uses the highlight text colour
  // unless IsBtnFaceWhite holds, when it takes the button face colour.
  int Index;
  if (Enabled)
    Index = Selected ? (IsBtnFaceWhite() ? COLOR_BTNFACE : COLOR_HIGHLIGHTTEXT) : COLOR_BTNTEXT;
  else
    Index = COLOR_BTNSHADOW;
  int X, Y;
  TPoint P[3];
  if (Down) {
    // Size is the distance from base to tip in pixels, and the base is 2 * Size - 1 wide, which is
    // odd so that the tip is centred. Size 3 in a 20 by 20 square at the origin gives the points
    // (7, 8), (11, 8) and (9, 10).
    X = (R.Left + R.Right - (2 * Size - 1)) / 2;
    Y = (R.Top + R.Bottom - Size) / 2;
    P[0] = {X, Y};
    P[1] = {X + 2 * Size - 2, Y};
    P[2] = {X + Size - 1, Y + Size - 1};
  } else {
    // The same triangle turned: the base stands on the left and the tip points right.
    X = (R.Left + R.Right - Size) / 2;
    Y = (R.Top + R.Bottom - (2 * Size - 1)) / 2;
    P[0] = {X, Y};
    P[1] = {X, Y + 2 * Size - 2};
    P[2] = {X + Size - 1, Y + Size - 1};
  }
  dxPolygon(DC, P, 3, SystemColor(Index));
  if (!Enabled && !Flat) {
    if (Down) {
      // Two highlight lines along the lower right slope give the disabled arrow its embossed look;
      // the flat look goes without them.
      dxLine(DC, X + Size, Y + Size - 1, X + 2 * Size - 1, Y, clBtnHighlight);
      dxLine(DC, X + Size, Y + Size, X + 2 * Size, Y, clBtnHighlight);
    } else {
      dxLine(DC, X + Size - 1, Y + Size, X, Y + 2 * Size - 1, clBtnHighlight);
      dxLine(DC, X + Size, Y + Size, X, Y + 2 * Size, clBtnHighlight);
    }
  }
}

void DrawHighlightFrame(HDC DC, const TRect& R) { FrameRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT)); }

// The colour bounds come in pairs by channel, start then end, not as two whole colours.
void FillVerticalGradient(HDC DC, const TRect& R, std::uint8_t R1, std::uint8_t R2, std::uint8_t G1, std::uint8_t G2,
                          std::uint8_t B1, std::uint8_t B2) {
  const int H = R.Height();
  int Top = R.Top;
  for (int i = 0; i < 256; ++i) {
    // Each band's end is worked out from R.Top instead of adding up band heights, so rounding
    // leaves no gaps and the last band ends exactly at R.Bottom. At a height of 100 the first band
    // is empty, the second covers row 0, and empty ones are skipped.
    const int Bottom = R.Top + MulDiv(i + 1, H, 256);
    // Dividing by 255 makes the first step exactly the start colour and the last exactly the end
    // colour.
    const int Rc = R1 + MulDiv(i, R2 - R1, 255), Gc = G1 + MulDiv(i, G2 - G1, 255), Bc = B1 + MulDiv(i, B2 - B1, 255);
    const TRect Band{R.Left, Top, R.Right, Bottom};
    if (!Band.IsEmpty()) {
      TUniqueGdiObject<HBRUSH> B(CreateSolidBrush(RGB(Rc, Gc, Bc)));
      FillRect(DC, &Band, B.Get());
    }
    Top = std::max(Top, Bottom);
  }
}

void FillBarBackground(HDC DC, const TRect& R, const TRect& BackgroundRect, HBRUSH Brush, TColor Color,
                       TBitmap* Bitmap) {
  // The bitmap comes first, then the brush, then the plain colour. BackgroundRect matters only for
  // the bitmap.
  if (Bitmap && !Bitmap->Empty()) {
    TileBitmap(DC, R, BackgroundRect, Bitmap);
  } else if (Brush) {
    FillRect(DC, &R, Brush);
  } else {
    dxFillRectColor(DC, R, Color);
  }
}

// BR is the place of R within the whole background, and the tile grid starts at that background's
// origin. Parts painted separately therefore join without a seam, as long as their BR values share
// one origin.
void TileBitmap(HDC DC, const TRect& R, const TRect& BR, TBitmap* Bitmap) {
  if (!Bitmap) return;
  const int W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  if (W <= 0 || H <= 0 || BR.IsEmpty()) return;
  HRGN Saved;
  bool Existed;
  // The clip is narrowed to R because whole tiles are drawn, and it must be put back for the
  // caller. The early returns above come before the push, so they leave nothing to undo.
  PushClipRegion(DC, Saved, Existed);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  const HDC Src = Bitmap->Canvas()->GetHandle();
  for (int Row = BR.Top / H; Row <= (BR.Bottom - 1) / H; ++Row)
    for (int Col = BR.Left / W; Col <= (BR.Right - 1) / W; ++Col)
      BitBlt(DC, W * Col + R.Left - BR.Left, H * Row + R.Top - BR.Top, W, H, Src, 0, 0, SRCCOPY);
  PopClipRegion(DC, Saved, Existed);
}

void DrawTransparentSizeGrip(HDC DC, const TRect& R) {
  if (R.IsEmpty()) return;
  TDib32 Grip(R.Width(), R.Height());
  if (!Grip.Valid()) return;
  TRect All{0, 0, R.Width(), R.Height()};
  // The face colour serves as the transparent key below, so the buffer starts out filled with it.
  FillRect(Grip.Dc(), &All, GetSysColorBrush(COLOR_BTNFACE));
  DrawFrameControl(Grip.Dc(), &All, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // Only the grip's non-face pixels land on the background.
  const std::uint32_t Face = ToPixel(GetSysColor(COLOR_BTNFACE));
  for (int y = 0; y < R.Height(); ++y)
    for (int x = 0; x < R.Width(); ++x) {
      const std::uint32_t P = Grip.At(x, y) & 0xFFFFFF;
      // SetPixel takes a COLORREF, so the channels are unpacked from the DIB's order and passed
      // through RGB.
      if (P != Face) SetPixel(DC, R.Left + x, R.Top + y, RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF));
    }
}

void PushClipRegion(HDC DC, HRGN& Region, bool& Existed) {
  // GetClipRgn writes into a region that must already exist. It returns 1 only when the DC has a
  // clip region, and the saved region means something only then.
  Region = CreateRectRgn(0, 0, 0, 0);
  Existed = GetClipRgn(DC, Region) == 1;
}

void PopClipRegion(HDC DC, HRGN Region, bool Existed) {
  // Selecting null removes clipping altogether, which is the right state if there was none before.
  // The DC keeps its own copy, so the saved region can be deleted; the caller's handle is dead
  // afterwards, and each push takes exactly one pop.
  SelectClipRgn(DC, Existed ? Region : nullptr);
  if (Region) DeleteObject(Region);
}

void UnionClipRect(HDC DC, const TRect& R) {
  TUniqueGdiObject<HRGN> Rgn(CreateRectRgnIndirect(&R));
  // Clip regions are in device coordinates, so R is taken that way, whatever mapping the DC has.
  ExtSelectClipRgn(DC, Rgn.Get(), RGN_OR);
}

void SubtractRectFromRegion(HRGN& Region, const TRect& R) {
  TUniqueGdiObject<HRGN> Rgn(CreateRectRgnIndirect(&R));
  // Region must already be a valid region; it is changed in place and its handle stays the same.
  CombineRgn(Region, Region, Rgn.Get(), RGN_DIFF);
}

TColor GetBarNearestColor(TColor Color) { return GetNearestScreenColor(Color); }

void dxFillRectColor(HDC DC, const TRect& R, TColor Color) { FillRectWithColor(DC, R, Color); }

void dxFillRectSys(HDC DC, const TRect& R, int ColorIndex) { FillRect(DC, &R, GetSysColorBrush(ColorIndex)); }

void dxDrawEdge(HDC DC, const TRect& R, unsigned Edge, unsigned Flags) {
  TRect C = R;
  DrawEdge(DC, &C, Edge, Flags);
}

void dxLine(HDC DC, int X1, int Y1, int X2, int Y2, TColor Color) {
  TUniqueGdiObject<HPEN> Pen(CreatePen(PS_SOLID, 1, ColorToRGB(Color)));
  // Declared after the pen, the guard is destroyed first, so the pen is out of the DC before it is
  // deleted.
  TSelectObjectGuard Sel(DC, Pen.Get());
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}

void dxPolyline(HDC DC, const TPoint* Points, int Count, TColor Color) {
  TUniqueGdiObject<HPEN> Pen(CreatePen(PS_SOLID, 1, ColorToRGB(Color)));
  TSelectObjectGuard Sel(DC, Pen.Get());
  Polyline(DC, Points, Count);
}

void dxPolygon(HDC DC, const TPoint* Points, int Count, TColor Color) {
  TUniqueGdiObject<HPEN> Pen(CreatePen(PS_SOLID, 1, ColorToRGB(Color)));
  // Pen and brush share the colour, so the outline counts as part of the shape. DrawArrow relies
  // on this for its exact pixel size.
  TUniqueGdiObject<HBRUSH> Brush(CreateSolidBrush(ColorToRGB(Color)));
  TSelectObjectGuard SelP(DC, Pen.Get());
  TSelectObjectGuard SelB(DC, Brush.Get());
  Polygon(DC, Points, Count);
}

TColor TdxBarStyleBrushes::ComputeColor(int N) {
  TColor C = clNone;
  switch (N) {
    case 1: {
      const COLORREF S = ColorToRGB(clBtnShadow);
      // Four fifths of each button-shadow channel: 160 becomes 128.
      C = TColor(RGB(MulDiv(S & 0xFF, 8, 10), MulDiv((S >> 8) & 0xFF, 8, 10), MulDiv((S >> 16) & 0xFF, 8, 10)));
      break;
    }
    case 2: {
      const COLORREF F = ColorToRGB(clBtnFace);
      // Moves a button-face channel 16 percent of the way to white: 240 becomes 242.
      auto Up = [](int Ch) { return Ch + MulDiv(255 - Ch, 16, 100); };
      C = TColor(RGB(Up(F & 0xFF), Up((F >> 8) & 0xFF), Up((F >> 16) & 0xFF)));
      break;
    }
    case 3: C = BlendSystemColors(11, 9, 73); break;
    case 4: C = BlendSystemColors(14, 44, 40); break;
    case 5: C = BlendSystemColors(-2, 30, 72); break;
    default: return clNone;
  }
  // The blended colour is matched to what the screen can show; an N outside 1..5 has already
  // returned clNone.
  return GetBarNearestColor(C);
}

void TdxBarStyleBrushes::Rebuild() {
  // The old brushes are deleted here, so a handle taken from Brush() must not be kept across a
  // rebuild.
  Free();
  for (int i = 0; i < 5; ++i) {
    // Colour and brush are set together from the same N, which keeps Color(N) and Brush(N) in
    // step.
    FColors[i] = ComputeColor(i + 1);
    FBrushes[i] = CreateSolidBrush(ColorToRGB(FColors[i]));
  }
}

void TdxBarStyleBrushes::Free() {
  for (HBRUSH& B : FBrushes) {
    if (B) DeleteObject(B);
    // Clearing the handle lets Free run again, from Rebuild or the destructor, without deleting a
    // brush twice.
    B = nullptr;
  }
}

namespace {
TdxBarStyleBrushes& DefaultStyleBrushes() {
  // Built on the first call, so the system colours are read then and not at program start.
  static TdxBarStyleBrushes Set;
  return Set;
}
}  // namespace

const TdxBarStyleBrushes& dxBarDefaultStyleBrushes() { return DefaultStyleBrushes(); }
void dxBarRebuildDefaultStyleBrushes() { DefaultStyleBrushes().Rebuild(); }

void dxBarUpdateScreenBitsPerPixel() {
  // If no screen DC is available the previous depth stays. Otherwise the reading replaces any
  // value given to SetdxBarScreenBitsPerPixel.
  if (HDC DC = GetDC(nullptr)) {
    GScreenBits = GetDeviceCaps(DC, BITSPIXEL) * GetDeviceCaps(DC, PLANES);
    ReleaseDC(nullptr, DC);
  }
}
