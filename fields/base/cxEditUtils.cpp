#include "fields/base/cxEditUtils.h"

#include <algorithm>
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Modules.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Win.h"

namespace {
int GInitCount = 0;
bool GHotLightAvailable = false;
}  // namespace

TColor GetHotTrackTextColor() {
  return GHotLightAvailable ? TColor(clSystemColor | COLOR_HOTLIGHT) : TColor(0xFF0000);
}

void cxEditUtilsInitialization() {
  if (GInitCount++ != 0) return;
  OSVERSIONINFOA V{};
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
  if (GInitCount == 0 || --GInitCount != 0) return;
  GHotLightAvailable = false;
}

namespace {
// One window painted into DC as if it lay at AOrigin of the control's
// client area, clipped to AClip (control coordinates).
void PaintWindowInto(TWinControl* W, HDC DC, TPoint AOrigin, const TRect& AClip) {
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
  TPoint Old;
  OffsetWindowOrgEx(DC, -AOrigin.X, -AOrigin.Y, &Old);
  const TRect Client = W->GetClientRect();
  IntersectClipRect(DC, Client.Left, Client.Top, Client.Right, Client.Bottom);
  TControlState S = W->ControlState();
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
    S = W->ControlState();
    S.Exclude(csPaintCopy);
    W->SetControlState(S);
  }
  RestoreDC(DC, Saved);
}
}  // namespace

void DrawControlParentBackground(TControl* AControl, TcxCanvas* ACanvas, const TRect& ARect) {
  TWinControl* Parent = AControl ? AControl->GetParent() : nullptr;
  if (!Parent || !Parent->HandleAllocated() || ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
  HDC DC = ACanvas->GetDC();
  const TPoint At{AControl->GetLeft(), AControl->GetTop()};
  PaintWindowInto(Parent, DC, {-At.X, -At.Y}, ARect);
  // The windowed siblings below the control, where they meet the area.
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    if (C == AControl) break;
    auto* W = dynamic_cast<TWinControl*>(C);
    if (!W || !W->GetVisible() || !W->HandleAllocated()) continue;
    const TRect B{W->GetLeft() - At.X, W->GetTop() - At.Y, W->GetLeft() - At.X + W->GetWidth(),
                  W->GetTop() - At.Y + W->GetHeight()};
    const TRect Meet{std::max(B.Left, ARect.Left), std::max(B.Top, ARect.Top), std::min(B.Right, ARect.Right),
                     std::min(B.Bottom, ARect.Bottom)};
    if (Meet.Right <= Meet.Left || Meet.Bottom <= Meet.Top) continue;
    PaintWindowInto(W, DC, {B.Left, B.Top}, Meet);
  }
}
