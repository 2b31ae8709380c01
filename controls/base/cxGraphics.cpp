/*
 * Wraps GDI drawing in region and canvas classes, with a few colour and rectangle helpers. Text
 * flags become DrawText flags in one converter, used for drawing, measuring and vertical
 * alignment, so the three agree on line breaks. Frames and backgrounds end up in FillArea, which
 * can also cut the painted area out of the clip, so later painting skips it. Clip changes other
 * than the plain rectangle calls read the DC's region, combine it in logical coordinates and
 * select the result back. Brush, font colour and copy mode are shared canvas state, and several
 * methods leave them changed.
 */
#include "controls/base/cxGraphics.h"

#include <algorithm>
#include <vector>
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"

// Left and top need no case because their DT values are zero. Prefix handling is inverted:
// DT_NOPREFIX is set from the start, so an ampersand prints literally unless cxShowPrefix removes
// it.
int ConvertTextFlagsToDT(int AFlags) {
  int R = DT_NOPREFIX;
  if (AFlags & cxAlignRight) R |= DT_RIGHT;
  if (AFlags & cxAlignHCenter) R |= DT_CENTER;
  if (AFlags & cxAlignBottom) R |= DT_BOTTOM;
  if (AFlags & cxAlignVCenter) R |= DT_VCENTER;
  if (AFlags & cxSingleLine) R |= DT_SINGLELINE;
  if (AFlags & cxDontClip) R |= DT_NOCLIP;
  if (AFlags & cxExpandTabs) R |= DT_EXPANDTABS;
  if (AFlags & cxShowPrefix) R &= ~DT_NOPREFIX;
  if (AFlags & cxWordBreak) {
    R |= DT_WORDBREAK;
    // DT_EDITCONTROL lets DrawText split a word that is wider than the rectangle, so
    // cxDontBreakChars has to withhold it.
    if (!(AFlags & cxDontBreakChars)) R |= DT_EDITCONTROL;
  }
  if (AFlags & cxShowEndEllipsis) R |= DT_END_ELLIPSIS;
  if (AFlags & cxDontPrint) R |= DT_CALCRECT;
  if (AFlags & cxShowPathEllipsis) R |= DT_PATH_ELLIPSIS;
  return R;
}

// --- TcxRegion ---

TcxRegion::TcxRegion(HRGN AHandle) : FHandle(AHandle) {}
TcxRegion::TcxRegion(const TRect& R) : FHandle(CreateRectRgnIndirect(&R)) {}
TcxRegion::TcxRegion(int L, int T, int R, int B) : FHandle(CreateRectRgn(L, T, R, B)) {}
TcxRegion::TcxRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}
TcxRegion::~TcxRegion() {
  if (FHandle) DeleteObject(FHandle);
}

void TcxRegion::Combine(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion) {
  // Indexed by TcxRegionOperation, so the order must follow that enum: set, add, subtract,
  // intersect.
  static constexpr int Modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  // RGN_COPY takes the first source region. The general call below passes FHandle first and would
  // copy this region onto itself, hence the separate case.
  if (AOperation == roSet)
    CombineRgn(FHandle, ARegion->FHandle, nullptr, RGN_COPY);
  else
    CombineRgn(FHandle, FHandle, ARegion->FHandle, Modes[AOperation]);
  // ADestroyRegion defaults to true, so a caller combining a region on the stack or held by a
  // smart pointer must pass false.
  if (ADestroyRegion) delete ARegion;
}

void TcxRegion::Offset(int DX, int DY) { OffsetRgn(FHandle, DX, DY); }
bool TcxRegion::ContainsPoint(TPoint P) const { return PtInRegion(FHandle, P.X, P.Y); }
bool TcxRegion::IsEmpty() const {
  TRect R;
  return GetRgnBox(FHandle, &R) == NULLREGION;
}

// --- TcxCanvas ---

void TcxCanvas::SetBrushColor(TColor Value) {
  if (GetBrush()->GetColor() != Value) GetBrush()->SetColor(Value);
}

// The amount to add to a logical point to get a device point, given unscaled mapping. With
// viewport origin (10, 20) and window origin (3, 5) it is (7, 15), and logical (3, 5) lands on
// device (10, 20).
TPoint TcxCanvas::GetOriginOffset() const {
  TPoint W, V;
  GetWindowOrgEx(GetDC(), &W);
  GetViewportOrgEx(GetDC(), &V);
  return {V.X - W.X, V.Y - W.Y};
}

void TcxCanvas::FillRect(const TRect& R, TColor AColor) {
  GetBrush()->SetStyle(bsSolid);
  SetBrushColor(AColor);
  FCanvas->FillRect(R);
}

// GDI takes these corners in logical coordinates, so no origin shift is needed here, unlike with
// the region selected in ApplyClipRegion.
void TcxCanvas::ExcludeClipRect(const TRect& R) { ::ExcludeClipRect(GetDC(), R.Left, R.Top, R.Right, R.Bottom); }
void TcxCanvas::IntersectClipRect(const TRect& R) {
  ::IntersectClipRect(GetDC(), R.Left, R.Top, R.Right, R.Bottom);
}

TSize TcxCanvas::TextExtent(const AnsiString& Text) { return FCanvas->TextExtent(Text); }

int TcxCanvas::MeasureFontHeight(TFont* AFont) {
  // A null AFont measures with the current font; a given one stays selected after the call.
  if (AFont) FCanvas->SetFont(AFont);
  return TextHeight("Qq");
}

// Because the frame is XORed, drawing it again on the same rectangle removes it. The brush and
// font colours set here are not restored.
void TcxCanvas::DrawFocusFrame(const TRect& R) {
  SetBrushColor(TColor(0xFFFFFF));
  GetFont()->SetColor(TColor(0));
  FCanvas->DrawFocusRect(R);
}

// cmDstInvert ignores the source pixels, so the canvas can serve as its own source. The mode ends
// as cmSrcCopy whatever it was before; CopyRect calls such as the tiling in FillArea depend on it.
void TcxCanvas::InvertRect(const TRect& R) {
  FCanvas->CopyMode = cmDstInvert;
  FCanvas->CopyRect(R, FCanvas, R);
  FCanvas->CopyMode = cmSrcCopy;
}

void TcxCanvas::DrawTwoColorFrame(const TRect& R, TColor ATopLeftColor, TColor ABottomRightColor,
                                  TcxBorders ABorders, int ALineWidth) {
  // Sides are painted left, top, right, bottom, and later ones win the shared corners. In a 10 by
  // 10 frame at the origin, pixels (9, 0) and (0, 9) get ABottomRightColor.
  if (ABorders & cxBorderBit(bLeft)) FillRect({R.Left, R.Top, R.Left + ALineWidth, R.Bottom}, ATopLeftColor);
  if (ABorders & cxBorderBit(bTop)) FillRect({R.Left, R.Top, R.Right, R.Top + ALineWidth}, ATopLeftColor);
  if (ABorders & cxBorderBit(bRight))
    FillRect({R.Right - ALineWidth, R.Top, R.Right, R.Bottom}, ABottomRightColor);
  if (ABorders & cxBorderBit(bBottom))
    FillRect({R.Left, R.Bottom - ALineWidth, R.Right, R.Bottom}, ABottomRightColor);
}

// Paints a single ring one pixel wide. A two-pixel edge takes two calls: AOuter true on the full
// rectangle, then false on one deflated by a pixel.
void TcxCanvas::Draw3DEdgeRing(const TRect& R, bool ASunken, bool AOuter, TcxBorders ABorders) {
  if (ASunken) {
    if (AOuter)
      DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight, ABorders);
    else
      DrawTwoColorFrame(R, cl3DDkShadow, cl3DLight, ABorders);
  } else if (AOuter)
    DrawTwoColorFrame(R, cl3DLight, cl3DDkShadow, ABorders);
  else
    DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow, ABorders);
}

void TcxCanvas::FrameSides(const TRect& R, TColor AColor, int ALineWidth, TcxBorders ABorders,
                           bool AExcludeRect) {
  if (R.IsEmpty()) return;
  if (AColor != clDefault) {
    GetBrush()->SetStyle(bsSolid);
    SetBrushColor(AColor);
  }
  // The min and max keep a thick line inside R: with R from 0 to 3 and a width of 5, the left side
  // covers 0 to 3 and not 0 to 5.
  if (ABorders & cxBorderBit(bLeft))
    FillArea({R.Left, R.Top, std::min(R.Left + ALineWidth, R.Right), R.Bottom}, nullptr, AExcludeRect);
  if (ABorders & cxBorderBit(bRight))
    FillArea({std::max(R.Right - ALineWidth, R.Left), R.Top, R.Right, R.Bottom}, nullptr, AExcludeRect);
  if (ABorders & cxBorderBit(bTop))
    FillArea({R.Left, R.Top, R.Right, std::min(R.Top + ALineWidth, R.Bottom)}, nullptr, AExcludeRect);
  if (ABorders & cxBorderBit(bBottom))
    FillArea({R.Left, std::max(R.Bottom - ALineWidth, R.Top), R.Right, R.Bottom}, nullptr, AExcludeRect);
}

namespace {
// Rounds down for a positive B, where plain division rounds toward zero. -5 / 8 would give 0, but
// this gives -((5 + 7) / 8) = -1, so tiling also covers the part left of or above the origin.
int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }
}  // namespace

void TcxCanvas::FillArea(const TRect& R, TBitmap* ABitmap, bool AExcludeRect) {
  if (R.IsEmpty()) return;
  if (!ABitmap || ABitmap->Empty())
    FCanvas->FillRect(R);
  else {
    const int W = ABitmap->GetWidth(), H = ABitmap->GetHeight();
    for (int Row = FloorDiv(R.Top, H); Row * H < R.Bottom; ++Row)
      for (int Col = FloorDiv(R.Left, W); Col * W < R.Right; ++Col) {
        // Each grid cell is cut down to R, and the same cut is applied to the bitmap. With W = 8
        // and R.Left = -5, the first column is -1, its cell starts at -8, and copying starts at
        // bitmap column 3.
        const TRect Cell{Col * W, Row * H, Col * W + W, Row * H + H};
        const TRect Part{std::max(Cell.Left, R.Left), std::max(Cell.Top, R.Top), std::min(Cell.Right, R.Right),
                         std::min(Cell.Bottom, R.Bottom)};
        if (Part.IsEmpty()) continue;
        FCanvas->CopyRect(Part, ABitmap->Canvas(),
                          {Part.Left - Cell.Left, Part.Top - Cell.Top, Part.Right - Cell.Left,
                           Part.Bottom - Cell.Top});
      }
  }
  if (AExcludeRect) {
    // R is in logical coordinates, so the origin is considered. The region can live on the stack
    // because ApplyClipRegion does not delete what it is given.
    TcxRegion Excluded(R);
    ApplyClipRegion(&Excluded, roSubtract, true);
  }
}

void TcxCanvas::DrawTextWithFlags(const AnsiString& AText, TRect R, int AFlags, bool AEnabled) {
  if (AText.empty()) return;
  // Plain text is positioned here by hand and drawn with ExtTextOut; prefixes, ellipses and
  // multiple lines need DrawText.
  const bool Plain = (AFlags & cxSingleLine) && !(AFlags & (cxShowPrefix | cxShowEndEllipsis | cxShowPathEllipsis));
  const TSize Ext = TextExtent(AText);
  if (Ext.cx <= R.Width() && Ext.cy <= R.Height()) AFlags |= cxDontClip;
  const int D = AEnabled ? 0 : 1;
  int DT = 0;
  UINT Options = 0;
  if (!Plain) {
    // DrawText honours bottom and centre alignment only for a single line, so R.Top is moved
    // beforehand. R is a copy, and the caller's rectangle stays as it was.
    if (!(AFlags & cxSingleLine) && (AFlags & (cxAlignBottom | cxAlignVCenter)))
      PrepareMultiLineVertAlignment(R, AText, AFlags & cxDontBreakChars, AEnabled, AFlags & cxShowPrefix,
                                    AFlags & cxWordBreak, (AFlags & cxAlignBottom) ? mvaBottom : mvaCenter);
    DT = ConvertTextFlagsToDT(AFlags);
  } else {
    const int H = AFlags & (cxAlignRight | cxAlignHCenter);
    // Text wider than R stays at the left edge, so its beginning remains visible. For R from 0 to
    // 100 and text 40 wide, right alignment gives Left = 60, or 59 when disabled, leaving a pixel
    // for the highlight copy.
    if (Ext.cx < R.Width()) {
      if (H == cxAlignRight)
        R.Left = R.Right - Ext.cx - D;
      else if (H == cxAlignHCenter)
        R.Left = (R.Left + R.Right - Ext.cx) / 2;
    }
    const int V = AFlags & (cxAlignBottom | cxAlignVCenter);
    if (Ext.cy < R.Height()) {
      if (V == cxAlignBottom)
        R.Top = R.Bottom - Ext.cy - D;
      else if (V == cxAlignVCenter)
        R.Top = (R.Top + R.Bottom - Ext.cy) / 2;
    }
    Options = (AFlags & cxDontClip) ? 0 : ETO_CLIPPED;
  }
  const TBrushStyle OldStyle = GetBrush()->GetStyle();
  const TColor OldColor = GetFont()->GetColor();
  auto Out = [&](TRect Box) {
    // The raw GDI calls below bypass the canvas, so it must first put its current font and brush
    // into the DC. This runs for each copy because the font colour changes in between.
    FCanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    if (Plain)
      ExtTextOutA(GetDC(), Box.Left, Box.Top, Options, &Box, AText.c_str(), UINT(AText.size()), nullptr);
    else
      DrawTextA(GetDC(), const_cast<char*>(AText.c_str()), int(AText.size()), &Box, UINT(DT));
  };
  if (!AEnabled) {
    // A clear brush keeps the text background transparent; otherwise the shadow copy would wipe
    // out the highlight beneath it.
    GetBrush()->SetStyle(bsClear);
    GetFont()->SetColor(clBtnHighlight);
    // The highlight goes first, one pixel right and down, and the shadow is drawn over it. Each
    // box is one pixel smaller than R both ways, so the pair stays within R.
    Out({R.Left + 1, R.Top + 1, R.Right, R.Bottom});
    GetFont()->SetColor(clBtnShadow);
    Out({R.Left, R.Top, R.Right - 1, R.Bottom - 1});
  } else
    Out(R);
  if (GetBrush()->GetStyle() != OldStyle) GetBrush()->SetStyle(OldStyle);
  GetFont()->SetColor(OldColor);
}

void TcxCanvas::MeasureTextRect(const AnsiString& AText, TRect& R, int AFlags) {
  // Taken before DrawText overwrites R with the measured size; the alignment below needs the
  // original space.
  const int W = R.Width(), H = R.Height();
  const int DT = ConvertTextFlagsToDT(AFlags);
  // Gives DrawText a positive width to measure in. W keeps the original value for the alignment.
  if (W <= 0 && !AText.empty()) R.Right = R.Left + 1;
  FCanvas->RequiredState({csHandleValid, csFontValid});
  DrawTextA(GetDC(), const_cast<char*>(AText.c_str()), int(AText.size()), &R, UINT((DT & ~DT_VCENTER) | DT_CALCRECT));
  // Moves the measured box to where the text would be drawn. A 60 by 16 text centred both ways in
  // {0, 0, 100, 40} shifts by 20 and 12, giving {20, 12, 80, 28}.
  const int w = R.Width(), h = R.Height();
  int DX = 0, DY = 0;
  if (DT & DT_CENTER)
    DX = (W - w) / 2;
  else if (DT & DT_RIGHT)
    DX = W - w;
  if (DT & DT_VCENTER)
    DY = (H - h) / 2;
  else if (DT & DT_BOTTOM)
    DY = H - h;
  R = {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

void TcxCanvas::TurnBitmap(TBitmap* ABitmap, int AMode, bool AMirror) {
  if (!AMirror && AMode == 0) return;
  const int W = ABitmap->GetWidth(), H = ABitmap->GetHeight();
  if (W <= 0 || H <= 0) return;
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = 40;
  Info.bmiHeader.biWidth = W;
  Info.bmiHeader.biHeight = -H;  // top-down
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a pixel fills one element and rows have no padding, so Y * W + X addresses a pixel
  // directly.
  std::vector<std::uint32_t> Src(std::size_t(W) * std::size_t(H)), Dst(Src.size());
  HDC Dc = ::GetDC(nullptr);
  GetDIBits(Dc, ABitmap->GetHandle(), 0, UINT(H), Src.data(), &Info, DIB_RGB_COLORS);
  // Modes 1 and 2 exchange width and height, mirrored or not.
  const bool Swap = AMode == 1 || AMode == 2;
  const int NW = Swap ? H : W, NH = Swap ? W : H;
  // DX and DY are the target of source pixel (X, Y). In a 3 by 2 bitmap, mode 1 sends the top
  // right pixel (2, 0) to (0, 0), and mode 2 sends (0, 0) to (1, 0), the top right of the 2 by 3
  // result.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      int DX, DY;
      if (!AMirror) {
        switch (AMode) {
          case 1: DX = Y, DY = W - 1 - X; break;
          case 2: DX = H - 1 - Y, DY = X; break;
          default: DX = W - 1 - X, DY = H - 1 - Y; break;
        }
      } else {
        switch (AMode) {
          case 0: DX = X, DY = H - 1 - Y; break;
          case 1: DX = Y, DY = X; break;
          case 2: DX = H - 1 - Y, DY = W - 1 - X; break;
          default: DX = W - 1 - X, DY = Y; break;
        }
      }
      Dst[std::size_t(DY) * std::size_t(NW) + std::size_t(DX)] = Src[std::size_t(Y) * std::size_t(W) + std::size_t(X)];
    }
  // The resize must come after the pixels are read and before they are written back. The handle is
  // then asked for again, not kept from before the resize.
  if (Swap) ABitmap->SetSize(NW, NH);
  Info.bmiHeader.biWidth = NW;
  Info.bmiHeader.biHeight = -NH;
  SetDIBits(Dc, ABitmap->GetHandle(), 0, UINT(NH), Dst.data(), &Info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, Dc);
}

std::unique_ptr<TcxRegion> TcxCanvas::FetchClipRegion(bool AConsiderOrigin) {
  auto R = std::make_unique<TcxRegion>();
  // GetClipRgn returns 1 only when a clip region is set; both none and an error fall back to the
  // large square.
  if (GetClipRgn(GetDC(), R->Handle()) != 1) SetRectRgn(R->Handle(), 0, 0, 30000, 30000);
  if (AConsiderOrigin) {
    const TPoint O = GetOriginOffset();
    // GDI reports the clip in device coordinates; subtracting the offset makes it comparable with
    // logical rectangles.
    R->Offset(-O.X, -O.Y);
  }
  return R;
}

void TcxCanvas::ApplyClipRegion(TcxRegion* ARegion, TcxRegionOperation AOperation, bool AConsiderOrigin) {
  if (AOperation != roSet) {
    // Other operations are reduced to roSet on the combined region. Fetching and applying must use
    // the same AConsiderOrigin, so that the two shifts cancel out.
    auto Current = FetchClipRegion(AConsiderOrigin);
    Current->Combine(ARegion, AOperation, /*ADestroyRegion=*/false);
    ApplyClipRegion(Current.get(), roSet, AConsiderOrigin);
    return;
  }
  const TPoint O = AConsiderOrigin ? GetOriginOffset() : TPoint{0, 0};
  ARegion->Offset(O.X, O.Y);
  // SelectClipRgn copies the region, so ARegion can be shifted back at once and freed by its owner
  // while the clip stays in force.
  SelectClipRgn(GetDC(), ARegion->Handle());
  ARegion->Offset(-O.X, -O.Y);
}

TColor GetNearestScreenColor(TColor AColor) {
  HDC Dc = ::GetDC(nullptr);
  // ColorToRGB resolves system colour constants first, since GDI expects a real RGB value.
  const COLORREF C = GetNearestColor(Dc, ColorToRGB(AColor));
  ReleaseDC(nullptr, Dc);
  return TColor(C);
}

TColor GetUltraFlatHotColor() { return GetNearestScreenColor(BlendSystemColors(-2, 30, 72)); }
TColor GetUltraFlatPressedColor() { return GetNearestScreenColor(BlendSystemColors(14, 44, 40)); }

// M holds four margins, not corners: {10, 10, 50, 40} with {1, 2, 3, 4} becomes {11, 12, 47, 36}.
// Negative margins enlarge R.
void DeflateRectBy(TRect& R, const TRect& M) {
  R.Left += M.Left;
  R.Top += M.Top;
  R.Right -= M.Right;
  R.Bottom -= M.Bottom;
}

// --- TcxScreenCanvas ---

TcxScreenCanvas::TcxScreenCanvas(std::unique_ptr<TCanvas> ACanvas)
    : TcxCanvas(ACanvas.get()), FScreenCanvas(std::move(ACanvas)), FDC(::GetDC(nullptr)) {
  FScreenCanvas->SetHandle(FDC);
}

// The canvas must let go of the DC before it is released. FScreenCanvas is destroyed after this
// body, with no handle left; the base class only borrows its pointer and does not free it.
TcxScreenCanvas::~TcxScreenCanvas() {
  FScreenCanvas->SetHandle(nullptr);
  if (FDC) ReleaseDC(nullptr, FDC);
}

// --- pass-throughs, origins, bordered fills and multi-line alignment ---

TPoint TcxCanvas::ReadWindowOrigin() const {
  TPoint P{0, 0};
  GetWindowOrgEx(GetDC(), &P);
  return P;
}

TPoint TcxCanvas::ReadViewportOrigin() const {
  TPoint P{0, 0};
  GetViewportOrgEx(GetDC(), &P);
  return P;
}

// Drawing after this is recorded into the DC's path instead of painted, until EndPath.
void TcxCanvas::BeginPath() { ::BeginPath(GetDC()); }
void TcxCanvas::EndPath() { ::EndPath(GetDC()); }

void TcxCanvas::FillWithBorders(TRect R, const TcxBackgroundParams& AParams, TcxBorders ABorders, TColor ABorderColor,
                                int ABorderWidth, bool AExcludeRect) {
  // Framing uses the full R, and only the chosen sides then shrink it. With {0, 0, 20, 10}, width
  // 2 and left and bottom borders, the inside is {2, 0, 20, 8}.
  FrameSides(R, ABorderColor, ABorderWidth, ABorders, AExcludeRect);
  if (ABorders & cxBorderBit(bLeft)) R.Left += ABorderWidth;
  if (ABorders & cxBorderBit(bTop)) R.Top += ABorderWidth;
  if (ABorders & cxBorderBit(bRight)) R.Right -= ABorderWidth;
  if (ABorders & cxBorderBit(bBottom)) R.Bottom -= ABorderWidth;
  // Set after the frame, which leaves its own colour in the brush.
  SetBrushColor(AParams.Color);
  FillArea(R, AParams.Bitmap, AExcludeRect);
}

void TcxCanvas::PrepareMultiLineVertAlignment(TRect& R, const AnsiString& AText, bool ADontBreakChars, bool AEnabled,
                                              bool AShowPrefix, bool AWordBreak, TcxMultiLineVertAlign AVertAlign) {
  if (AVertAlign == mvaNone) return;
  const int D = AEnabled ? 0 : 1;
  int Flags = cxAlignLeft | cxAlignTop;
  if (AWordBreak) Flags |= cxWordBreak;
  if (AShowPrefix) Flags |= cxShowPrefix;
  if (ADontBreakChars) Flags |= cxDontBreakChars;
  // The width must equal the one used for drawing, or lines would wrap differently. Disabled text
  // is drawn in boxes one pixel narrower, hence D. The zero height is filled in by DT_CALCRECT.
  TRect M{0, 0, R.Width() - D, 0};
  FCanvas->RequiredState({csHandleValid, csFontValid});
  DrawTextA(GetDC(), const_cast<char*>(AText.c_str()), int(AText.size()), &M,
            UINT(ConvertTextFlagsToDT(Flags) | DT_CALCRECT));
  // For R from 0 to 100 and text 32 high, bottom alignment gives Top = 68, or 67 when disabled,
  // and centring gives 34.
  if (AVertAlign == mvaBottom)
    R.Top = R.Bottom - M.Height() - D;
  else
    R.Top = (R.Top + R.Bottom - M.Height()) / 2;
}
