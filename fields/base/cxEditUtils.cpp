/*
 * Gives the editors their shared drawing helpers: the hot-track text colour, the background behind
 * a control, arrows, edge lines, glyphs, and conversions of flags and fonts. The colour rests on a
 * flag that a counted initialization sets from the system version, so it falls back to blue before
 * the first initialization and after the last finalization. The other helpers keep no state
 * between calls and paint straight onto the canvas they are given. Plain fills meet in
 * FillRectWithBrush, mostly with the canvas's solid brush for the colour.
 */
#include "fields/base/cxEditUtils.h"

#include <algorithm>
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "fields/base/cxEdit.h"
#include "fields/base/cxEditView.h"
#include "fields/container/cxEditPaintUtils.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Modules.h"
#include "platform/win/UxTheme.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Win.h"

namespace {
// Counts initializations not yet matched by a finalization; the flag below is meaningful while
// this is above zero.
int GInitCount = 0;
bool GHotLightAvailable = false;
}  // namespace

TColor GetHotTrackTextColor() {
  return GHotLightAvailable ? TColor(clSystemColor | COLOR_HOTLIGHT) : TColor(0xFF0000);
}

void cxEditUtilsInitialization() {
  // Calls may nest: the first one reads the system version, later ones just raise the count, and
  // each needs its own finalization.
  if (GInitCount++ != 0) return;
  OSVERSIONINFOA V{};
  // GetVersionExA requires the structure's size to be filled in beforehand and fails without it,
  // which would leave the flag false.
  V.dwOSVersionInfoSize = sizeof V;
  GHotLightAvailable = false;
  if (GetVersionExA(&V)) {
    if (V.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
      GHotLightAvailable = V.dwMajorVersion == 4 && (V.dwMinorVersion == 10 || V.dwMinorVersion == 90);
    else if (V.dwPlatformId == VER_PLATFORM_WIN32_NT)
      GHotLightAvailable = V.dwMajorVersion == 5;
  }
}

void cxEditUtilsFinalization() {
  // A finalization too many is ignored, so the count cannot drop below zero and spoil the next
  // initialization.
  if (GInitCount == 0 || --GInitCount != 0) return;
  GHotLightAvailable = false;
}

namespace {
// One window painted into DC as if it lay at AOrigin of the control's
// client area, clipped to AClip (control coordinates).
void PaintWindowInto(TWinControl* W, HDC DC, TPoint AOrigin, const TRect& AClip) {
  const int Saved = SaveDC(DC);
  // The first clip is set while the device context still counts in the control's coordinates. GDI
  // keeps clip regions in device units, so the origin shift that follows does not move it.
  IntersectClipRect(DC, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
  TPoint Old;
  // Shifts the origin so that W can paint in its own coordinates. For a control at (10, 5) in its
  // parent AOrigin is (-10, -5), the window origin moves by (10, 5), and the parent's point (10,
  // 5) lands on the control's (0, 0).
  OffsetWindowOrgEx(DC, -AOrigin.X, -AOrigin.Y, &Old);
  const TRect Client = W->GetClientRect();
  IntersectClipRect(DC, Client.Left, Client.Top, Client.Right, Client.Bottom);
  TControlState S = W->ControlState();
  // Remembers whether the flag was already set, because a mark that came from outside must still
  // be there after this call.
  const bool HadCopy = S.Contains(csPaintCopy);
  S.Include(csPaintCopy);
  W->SetControlState(S);
  try {
    SendMessageA(W->Handle(), WM_ERASEBKGND, WPARAM(DC), 0);
    SendMessageA(W->Handle(), WM_PAINT, WPARAM(DC), 0);
  } catch (...) {
    if (!HadCopy) {
      S.Exclude(csPaintCopy);
      W->SetControlState(S);
    }
    RestoreDC(DC, Saved);
    throw;
  }
  if (!HadCopy) {
    // The state is read again, since painting may have changed other flags that writing back the
    // earlier copy would undo.
    S = W->ControlState();
    S.Exclude(csPaintCopy);
    W->SetControlState(S);
  }
  // Takes back both clips and the origin shift together, so the next window painted into the same
  // context starts from the caller's settings.
  RestoreDC(DC, Saved);
}
}  // namespace

void DrawControlParentBackground(TControl* AControl, TcxCanvas* ACanvas, const TRect& ARect) {
  TWinControl* Parent = AControl ? AControl->GetParent() : nullptr;
  // Without a parent window there is nothing to send the paint messages to, and an empty area
  // needs no painting.
  if (!Parent || !Parent->HandleAllocated() || ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
  HDC DC = ACanvas->GetDC();
  const TPoint At{AControl->GetLeft(), AControl->GetTop()};
  PaintWindowInto(Parent, DC, {-At.X, -At.Y}, ARect);
  // The windowed siblings below the control, where they meet the area.
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    // The siblings are walked from the bottom up; the ones after the control lie above it and are
    // not part of its background.
    if (C == AControl) break;
    auto* W = dynamic_cast<TWinControl*>(C);
    if (!W || !W->GetVisible() || !W->HandleAllocated()) continue;
    // The sibling's rectangle in the control's coordinates: with the control at (10, 5) and a
    // sibling at (30, 5), B starts at (20, 0).
    const TRect B{W->GetLeft() - At.X, W->GetTop() - At.Y, W->GetLeft() - At.X + W->GetWidth(),
                  W->GetTop() - At.Y + W->GetHeight()};
    const TRect Meet{std::max(B.Left, ARect.Left), std::max(B.Top, ARect.Top), std::min(B.Right, ARect.Right),
                     std::min(B.Bottom, ARect.Bottom)};
    if (Meet.Right <= Meet.Left || Meet.Bottom <= Meet.Top) continue;
    PaintWindowInto(W, DC, {B.Left, B.Top}, Meet);
  }
}

// --- small drawing routines shared by the editor kinds ---

void FillRectWithBrush(HDC DC, const TRect& ARect, HBRUSH ABrush) { FillRect(DC, &ARect, ABrush); }

void FillRectCachedBrush(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  FillRectWithBrush(ACanvas->GetDC(), ARect, GetCanvasSolidBrush(ACanvas, AColor));
}

void DrawArrows(TcxCanvas* ACanvas, int ASize, const TRect& ARect, int ADirection, int ACountLess1, bool APressed,
                TColor AColor) {
  if (ASize <= 0 || ACountLess1 < 0) return;
  // For ASize 3 and two arrows the base is 5 pixels and the length along the direction 6, so the
  // group for an upward pair is 5 wide and 6 high.
  const int Base = 2 * ASize - 1, Along = (ACountLess1 + 1) * ASize;
  const bool Vertical = ADirection == cxadUp || ADirection == cxadDown;
  const int GroupW = Vertical ? Base : Along, GroupH = Vertical ? Along : Base;
  int X0 = ARect.Left + (ARect.Width() - GroupW) / 2, Y0 = ARect.Top + (ARect.Height() - GroupH) / 2;
  if (APressed) ++X0, ++Y0;
  const HBRUSH Brush = GetCanvasSolidBrush(ACanvas, AColor);
  const HDC DC = ACanvas->GetDC();
  for (int I = 0; I <= ACountLess1; ++I)
    for (int R = 0; R < ASize; ++R) {
      // R counts from the apex; the line at R spans 2 * R + 1 pixels.
      const int Off = I * ASize, Lo = ASize - 1 - R, Hi = ASize + R;
      TRect L;
      switch (ADirection) {
        // With ASize 3 the apex line (R = 0) runs from 2 to 3, one pixel, and the last line (R =
        // 2) from 0 to 5, the full base. Off moves the second arrow on by one arrow height.
        case cxadUp: L = TRect(X0 + Lo, Y0 + Off + R, X0 + Hi, Y0 + Off + R + 1); break;
        case cxadDown: L = TRect(X0 + Lo, Y0 + Off + ASize - 1 - R, X0 + Hi, Y0 + Off + ASize - R); break;
        case cxadLeft: L = TRect(X0 + Off + R, Y0 + Lo, X0 + Off + R + 1, Y0 + Hi); break;
        default: L = TRect(X0 + Off + ASize - 1 - R, Y0 + Lo, X0 + Off + ASize - R, Y0 + Hi); break;
      }
      FillRectWithBrush(DC, L, Brush);
    }
}

// Yields an odd base with a height of half the base plus one, the shape DrawArrows fills. A 10 by
// 12 area gives (10 - 1) / 2 = 4, raised to 5, so the arrow is 5 by 3, or 3 by 5 when it points
// sideways.
TSize ComputeArrowSize(TSize ASize, int ADirection) {
  const int M = std::min(ASize.cx, ASize.cy);
  int A = (M - 1) / 2;
  if (A % 2 == 0) ++A;
  const TSize R{A, A / 2 + 1};
  return ADirection == cxadLeft || ADirection == cxadRight ? TSize{R.cy, R.cx} : R;
}

void DrawButtonLines(TcxCanvas* ACanvas, TRect& ARect, int ASides, TColor AColor) {
  const HBRUSH Brush = GetCanvasSolidBrush(ACanvas, AColor);
  const HDC DC = ACanvas->GetDC();
  // Left and right come first and narrow ARect, so the top and bottom lines do not paint the
  // corners again. All four sides on (0, 0, 10, 10) leave (1, 1, 9, 9) to the caller.
  if (ASides & 1) FillRectWithBrush(DC, TRect(ARect.Left, ARect.Top, ARect.Left + 1, ARect.Bottom), Brush), ++ARect.Left;
  if (ASides & 4)
    FillRectWithBrush(DC, TRect(ARect.Right - 1, ARect.Top, ARect.Right, ARect.Bottom), Brush), --ARect.Right;
  if (ASides & 2) FillRectWithBrush(DC, TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + 1), Brush), ++ARect.Top;
  if (ASides & 8)
    FillRectWithBrush(DC, TRect(ARect.Left, ARect.Bottom - 1, ARect.Right, ARect.Bottom), Brush), --ARect.Bottom;
}

void CenterInRect(const TRect& ARect, TSize ASize, int& X, int& Y, bool APressed) {
  X = ARect.Left + (ARect.Width() - ASize.cx) / 2;
  Y = ARect.Top + (ARect.Height() - ASize.cy) / 2;
  if (!APressed) return;
  // A size of 4 in a width of 10 starts at 3 and moves to 4 when pressed; a size of 10 fills the
  // width and stays at 0.
  if (X + ASize.cx < ARect.Right) ++X;
  if (Y + ASize.cy < ARect.Bottom) ++Y;
}

void DrawPolyLine(TcxCanvas* ACanvas, const TPoint* APoints, int ACount, TColor AColor, bool AUseBrush) {
  if (ACount <= 0) return;
  if (AUseBrush) {
    const HBRUSH Brush = GetCanvasSolidBrush(ACanvas, AColor);
    for (int I = 0; I + 1 < ACount; ++I) {
      const TPoint A = APoints[I], B = APoints[I + 1];
      if (A.X != B.X && A.Y != B.Y) continue;  // only axis-parallel runs are filled
      FillRectWithBrush(ACanvas->GetDC(),
                        TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1),
                        Brush);
    }
  } else {
    ACanvas->GetPen()->SetColor(AColor);
    ACanvas->Canvas()->Polyline(std::span<const TPoint>(APoints, size_t(ACount)));
  }
  // GDI's Polyline leaves out the final point, which this pixel adds. It also makes a list of a
  // single point show as one dot.
  ACanvas->SetPixel(APoints[ACount - 1].X, APoints[ACount - 1].Y, AColor);
}

bool IsBitmapUsable(const TBitmap* ABitmap) {
  return ABitmap && !ABitmap->Empty() && ABitmap->GetWidth() != 0 && ABitmap->GetHeight() != 0;
}

void FillRectExcept(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, HBRUSH ABrush) {
  if (AOuter.IsEmpty() || AOuter == AInner) return;
  const HDC DC = ACanvas->GetDC();
  if (AInner.IsEmpty()) {
    FillRectWithBrush(DC, AOuter, ABrush);
    return;
  }
  // The top and bottom strips take the full outer width and the side strips just the height
  // between them, so no pixel is filled twice. AInner must lie inside AOuter, as its edges are
  // used unclipped.
  const TRect Strips[] = {
      {AOuter.Left, AOuter.Top, AOuter.Right, AInner.Top},
      {AOuter.Left, AInner.Bottom, AOuter.Right, AOuter.Bottom},
      {AOuter.Left, AInner.Top, AInner.Left, AInner.Bottom},
      {AInner.Right, AInner.Top, AOuter.Right, AInner.Bottom},
  };
  for (const TRect& R : Strips)
    if (!R.IsEmpty()) FillRectWithBrush(DC, R, ABrush);
}

namespace {
// (text-layout bit, canvas bit)
constexpr std::pair<int, int> kFlagPairs[] = {
    {0x001, cxAlignHCenter}, {0x002, cxAlignRight},  {0x010, cxAlignVCenter},
    {0x020, cxAlignBottom},  {0x200, cxSingleLine},  {0x100, cxWordBreak},
};
}  // namespace

// Left and top are zero in the layout flags and so have no pair; bits outside the table are
// dropped. For example $211 becomes cxAlignHCenter, cxAlignVCenter and cxSingleLine together.
int TextLayoutFlagsToCanvasFlags(int AFlags) {
  int R = 0;
  for (auto [Layout, Canvas] : kFlagPairs)
    if (AFlags & Layout) R |= Canvas;
  return R;
}

int CanvasFlagsToTextLayoutFlags(int AFlags) {
  int R = 0;
  for (auto [Layout, Canvas] : kFlagPairs)
    if (AFlags & Canvas) R |= Layout;
  return R;
}

int GetNativeContentHeightCorrection(const TcxCustomEditProperties* AProperties, bool AIsInplace) {
  // Count includes invisible buttons, so a hidden button also brings the correction.
  return AIsInplace && AProperties && AProperties->GetButtons()->Count() > 0 ? 1 : 0;
}

TColor GetHighlightBorderColor(bool AOffice11) { return AOffice11 ? Office11SelectedBorderColor() : clHighlight; }

void DrawGlyph(TcxCanvas* ACanvas, int X, int Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
               TBitmap* ATargetBitmap) {
  if (!IsBitmapUsable(AGlyph)) return;
  const int W = AGlyph->GetWidth(), H = AGlyph->GetHeight();
  // One image masked by the glyph's transparent colour draws it either way.
  TCustomImageList Images(nullptr, W, H);
  Images.AddMasked(AGlyph, AGlyph->GetTransparentColor());
  // A given target bitmap keeps its own content under the glyph, and ABackgroundColor plays no
  // part on this path.
  if (ATargetBitmap) {
    Images.Draw(ATargetBitmap->Canvas(), 0, 0, 0, AEnabled);
    ACanvas->Draw(X, Y, ATargetBitmap);
    return;
  }
  if (AEnabled || ABackgroundColor == clNone) {
    if (AEnabled && ABackgroundColor != clNone) ACanvas->FillRect({X, Y, X + W, Y + H}, ABackgroundColor);
    Images.Draw(ACanvas->Canvas(), X, Y, 0, AEnabled);
    return;
  }
  // A disabled glyph on a colour is put together off screen, so the canvas receives the finished
  // picture in one step.
  TBitmap Temp;
  Temp.SetSize(W, H);
  Temp.Canvas()->Brush()->SetColor(ABackgroundColor);
  Temp.Canvas()->FillRect({0, 0, W, H});
  Images.Draw(Temp.Canvas(), 0, 0, 0, false);
  ACanvas->Draw(X, Y, &Temp);
}

void DrawEditGlyph(TcxCanvas* ACanvas, TCustomImageList* AImages, int AIndex, const TRect& ARect,
                   TColor ABackgroundColor, bool AEnabled, TBitmap* ABitmap) {
  if (!AImages || AIndex < 0 || AIndex >= AImages->Count()) return;
  TBitmap Temp;
  TBitmap* Target = ABitmap;
  // Without a bitmap from the caller a temporary one of the image size is filled first, since the
  // colour has to show through the image's transparent parts.
  if (!Target) {
    Temp.SetSize(AImages->GetWidth(), AImages->GetHeight());
    Temp.Canvas()->Brush()->SetColor(ABackgroundColor);
    Temp.Canvas()->FillRect({0, 0, Temp.GetWidth(), Temp.GetHeight()});
    Target = &Temp;
  }
  AImages->Draw(Target->Canvas(), 0, 0, AIndex, AEnabled);
  ACanvas->Draw(ARect.Left, ARect.Top, Target);
}

const TcxCustomLookAndFeelPainter* GetEditLookAndFeelPainter(bool ANativeStyle, TcxLookAndFeelKind AKind) {
  if (ANativeStyle && AreThemesAvailable()) return TcxWinXPLookAndFeelPainter::Instance();
  return PainterOfKind(AKind);
}

int GetEditButtonsContentOffset(TcxCanvas* ACanvas, const TcxCustomEditViewInfo* AViewInfo) {
  if (!AViewInfo || AViewInfo->Buttons.empty()) return 2;
  const TcxEditButtonViewInfo& B = *AViewInfo->Buttons[0];
  if (B.NativeStyle)
    if (HTHEME T = GetThemeHandle(totButton)) {
      // Measures the theme's margins on a sample rectangle: a content area from 3 to 97 would give
      // 3 + 3 = 6. If no theme handle is to be had, the button style decides below.
      const TRect R{0, 0, 100, 100};
      TRect C = R;
      GetThemeBackgroundContentRect(T, ACanvas ? ACanvas->GetDC() : nullptr, 1, 1, &R, &C);
      return (C.Top - R.Top) + (R.Bottom - C.Bottom);
    }
  return B.Style == TcxEditButtonStyle::bts3D ? 4 : B.Style == TcxEditButtonStyle::btsDefault ? 0 : 2;
}

void SetCanvasFontFromLogFont(TcxCanvas* ACanvas, const LOGFONTA& ALogFont) {
  ACanvas->GetFont()->SetHandle(CreateFontIndirectA(&ALogFont));
}

LOGFONTA GetCanvasLogFont(TcxCanvas* ACanvas) {
  // Starts zeroed, so a failing GetObjectA does not hand back stray memory.
  LOGFONTA Lf{};
  GetObjectA(ACanvas->GetFont()->GetHandle(), sizeof Lf, &Lf);
  return Lf;
}
