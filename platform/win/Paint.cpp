/*
 * Tracks which parts of each window are out of date and gives out device contexts that draw into
 * one bitmap shared by a top-level window and its descendants. Invalidation records regions and
 * flags per window; painting follows when a search finds such a window or an update is forced, and
 * BeginPaint takes the record over and clears it. Each context is clipped to what its window may
 * show and noted in a table, so that releasing it can report the touched area to the display and a
 * replaced bitmap can be attached to it. A context from BeginPaint goes back through EndPaint.
 */
#include "platform/win/Paint.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"

namespace {
// Every context MakeDC gives out has a record here: its window, the top-level window whose bitmap
// it draws on, and the bounds it can reach. ReleaseDC and SurfaceFree remove the records.
std::map<HDC, TLiveDc>& LiveDCs() { return WinState().LiveDCs; }

// GetDC, GetWindowDC and painting clip as the window's styles say
// (WS_CLIPCHILDREN, WS_CLIPSIBLINGS); GetDCEx clips only as its flags say,
// so that a drag image can be drawn over a window's children.
constexpr DWORD UseWindowStyles = 0x00010000;

TRect Offset(TRect R, int Dx, int Dy) { return {R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy}; }

// Client holds the client area's place inside the window's rectangle; this is the same size moved
// to (0, 0), the coordinates the Update regions use.
TRect ClientBox(const TWindow& W) { return {0, 0, W.Client.Width(), W.Client.Height()}; }

// What a DC of H may touch, in its top-level window's surface coordinates.
TRegionData VisibleRegion(HWND H, bool WindowArea, DWORD Flags) {
  // The region is built in screen coordinates, where windows at different depths can be compared,
  // and moved to the surface's coordinates near the end.
  TWindow* W = WinPtr(H);
  HWND TopH = WinTopLevelOf(H);
  TWindow* Top = WinPtr(TopH);
  if (!W || !Top) return {};
  TPoint TopOrg = Top->Rect.TopLeft();
  if (H == WinState().Desktop) return TRegionData(Offset(W->Rect, -TopOrg.X, -TopOrg.Y));
  // A hidden ancestor is enough to leave nothing to draw on.
  if (!WinIsVisibleDeep(H)) return {};
  TRegionData R(WindowArea ? WinScreenRect(*W) : WinScreenClient(*W));
  const bool Styled = Flags & UseWindowStyles;
  bool ClipSiblings = (Styled && (W->Style & WS_CLIPSIBLINGS)) || (Flags & DCX_CLIPSIBLINGS);
  bool ClipChildren = (Styled && (W->Style & WS_CLIPCHILDREN)) || (Flags & DCX_CLIPCHILDREN);
  // What covers the region is gathered first and taken away once, and only
  // windows that reach into it count: a window among thousands of siblings
  // costs a rectangle test per sibling, not a region operation.
  std::vector<TRect> Cover;
  // Subtracts the visible windows of List that come before Stop. Lists run from top to bottom, so
  // stopping at the window itself leaves just the siblings lying over it; a null Stop takes the
  // whole list, as for children. Org is the screen origin of the parent's client area, which the
  // rectangles in the list are relative to.
  auto Gather = [&](const std::vector<HWND>& List, HWND Stop, TPoint Org) {
    const TRect B = R.Bounds();
    for (HWND S : List) {
      if (S == Stop) break;
      TWindow* SW = WinPtr(S);
      if (!SW || !(SW->Style & WS_VISIBLE)) continue;
      const TRect Sr = Offset(SW->Rect, Org.X, Org.Y);
      if (Sr.Left < B.Right && Sr.Right > B.Left && Sr.Top < B.Bottom && Sr.Bottom > B.Top) Cover.push_back(Sr);
    }
    if (Cover.empty()) return;
    R = TRegionData::Combine(R, TRegionData::Union(std::move(Cover)), RGN_DIFF);
    // Cover was moved from, so it is cleared to a known state for the next level's use.
    Cover.clear();
  };
  if (ClipChildren && !R.IsEmpty()) Gather(W->Children, nullptr, WinClientOrigin(*W));
  // Up the chain: each ancestor's client area bounds it; siblings above a
  // window with WS_CLIPSIBLINGS cover it.
  HWND Cur = H;
  // Says whether siblings cover the window at the current level: first by the styles or flags of
  // this DC, then, further up, by each ancestor's own style, whatever Flags says.
  bool Clip = ClipSiblings;
  while (TWindow* CW = WinPtr(Cur)) {
    if (!CW->Parent) break;
    TWindow* P = WinPtr(CW->Parent);
    if (!P) break;
    if (Clip && !R.IsEmpty()) Gather(P->Children, Cur, WinClientOrigin(*P));
    R = R.Intersect(WinScreenClient(*P));
    Cur = CW->Parent;
    Clip = P->Style & WS_CLIPSIBLINGS;
  }
  R = R.Intersect(WinScreenRect(*Top));
  R.Offset(-TopOrg.X, -TopOrg.Y);
  // A window region counts from the window's top-left corner, as the surface does, so it is
  // applied after the shift.
  if (Top->WindowRgn)
    if (auto* Rg = GdiLookupAs<TRegionObject>(Top->WindowRgn))
      R = TRegionData::Combine(R, Rg->Data, RGN_AND);
  return R;
}

// Where the DC's (0, 0) falls in the surface. With a top-level window at (100, 50) and a client
// area starting at (104, 73) on the screen, the client origin is (4, 23).
TPoint SurfaceOrigin(const TWindow& W, bool WindowArea) {
  TWindow* Top = WinPtr(WinTopLevelOf(W.Handle));
  TPoint O = WindowArea ? WinScreenRect(W).TopLeft() : WinClientOrigin(W);
  return Top ? TPoint(O.X - Top->Rect.Left, O.Y - Top->Rect.Top) : O;
}

// Points Dc at H's surface with H's origin and clip; answers the clip's
// bounds (surface coordinates).
TRect AimDC(TDC& Dc, HWND H, bool WindowArea, DWORD Flags, const TRegionData* Extra) {
  TWindow* W = WinPtr(H);
  TWindow* Top = WinPtr(WinTopLevelOf(H));
  if (!W || !Top) return {};
  // Comes first because it may create or replace the bitmap that is attached next.
  SurfaceEnsure(*Top);
  Dc.AttachSurface(Top->Surface);
  TPoint O = SurfaceOrigin(*W, WindowArea);
  Dc.SetDeviceOrigin(O);
  TRegionData Vis = VisibleRegion(H, WindowArea, Flags);
  if (Extra) {
    // Extra counts from the DC's own origin and has to be moved to surface coordinates before it
    // meets the visible region.
    TRegionData E = *Extra;
    E.Offset(O.X, O.Y);
    Vis = TRegionData::Combine(Vis, E, RGN_AND);
  }
  // Read before Vis is moved into the DC.
  TRect Bounds = Vis.IsEmpty() ? TRect() : Vis.Bounds();
  Dc.SetVisibleRegion(std::move(Vis));
  return Bounds;
}

// Extra, if given, narrows the clip further and is in DC coordinates. A CS_OWNDC class gets one
// lasting client DC per window, aimed afresh at each call; frame DCs and DCX_CACHE requests get a
// new one that ReleaseDC deletes.
HDC MakeDC(HWND H, bool WindowArea, DWORD Flags, const TRegionData* Extra) {
  TWindow* W = WinPtr(H);
  if (!W) return nullptr;
  if (W->Class && (W->Class->Style & CS_OWNDC) && !WindowArea && !(Flags & DCX_CACHE)) {
    // The handle may outlive its DC, so it is looked up and the DC made again if it is gone.
    if (!W->OwnDC || !GdiLookupDC(W->OwnDC)) {
      W->OwnDC = GdiAddDC(std::make_unique<TDC>(OBJ_DC, ScreenDeviceCaps()));
      LiveDCs()[W->OwnDC] = {H, WinTopLevelOf(H), {}};
    }
    // An own DC may be drawn into at any time: its whole reach is damage.
    if (TDC* D = GdiLookupDC(W->OwnDC)) LiveDCs()[W->OwnDC].Bounds = AimDC(*D, H, false, Flags, Extra);
    return W->OwnDC;
  }
  HDC Dc = GdiAddDC(std::make_unique<TDC>(OBJ_DC, ScreenDeviceCaps()));
  TRect Bounds;
  if (TDC* D = GdiLookupDC(Dc)) Bounds = AimDC(*D, H, WindowArea, Flags, Extra);
  LiveDCs()[Dc] = {H, WinTopLevelOf(H), Bounds};
  return Dc;
}

// A window whose client area fills it has no frame: asking for its frame
// to be drawn leaves nothing pending, so validating its client ends the
// paint it owes.
bool HasFrame(const TWindow& W) { return W.Client != TRect(0, 0, W.Rect.Width(), W.Rect.Height()); }

// InternalPaint asks for a WM_PAINT with nothing invalid, and a pending frame is drawn by
// BeginPaint, so either is enough without an update region.
bool NeedsPaint(const TWindow& W) {
  return !W.Update.IsEmpty() || W.InternalPaint || W.FrameNeeded;
}

// Whether Update already holds every pixel of Area inside Client; only the
// cheap single-rectangle case is recognised.
bool Covers(const TRegionData& Update, const TRegionData& Area, const TRect& Client) {
  // A false answer merely costs a region union, so doubtful cases may say no. Comparing Area's
  // bounds is enough: if they lie inside the rectangle, so does Area. With client and update both
  // (0, 0, 100, 100), an area of (10, 10, 200, 50) is cut to (10, 10, 100, 50) and is covered.
  if (Update.Rects().size() != 1 || Area.IsEmpty()) return false;
  const TRect& U = Update.Rects().front();
  TRect A = Area.Bounds();
  A = {std::max(A.Left, Client.Left), std::max(A.Top, Client.Top), std::min(A.Right, Client.Right),
       std::min(A.Bottom, Client.Bottom)};
  // Nothing of the area lies in the client, so there is nothing to add.
  if (A.IsEmpty()) return true;
  return A.Left >= U.Left && A.Top >= U.Top && A.Right <= U.Right && A.Bottom <= U.Bottom;
}

// Records the change for H and walks down to the visible children it reaches, with Area in H's
// client coordinates. Whole means everything at every level, whatever Area's shape. No painting
// happens here; RedrawWindow starts that afterwards if asked.
void Apply(HWND H, const TRegionData& Area, bool Whole, UINT Flags) {
  TWindowRef W = WinLookup(H);
  if (!W) return;
  TRect Client = ClientBox(*W);
  if (Flags & RDW_INVALIDATE) {
    // Invalidating what is already invalid is common (every child moved in
    // a parent adds its old place): a region that covers the area stays.
    if (!Covers(W->Update, Area, Client)) W->Update = TRegionData::Combine(W->Update, Area.Intersect(Client), RGN_OR);
    if (Flags & RDW_ERASE) W->EraseNeeded = true;
    if ((Flags & RDW_FRAME) && HasFrame(*W)) W->FrameNeeded = true;
  }
  if (Flags & RDW_INTERNALPAINT) W->InternalPaint = true;
  if (Flags & RDW_VALIDATE) {
    W->Update = Whole ? TRegionData() : TRegionData::Combine(W->Update, Area, RGN_DIFF);
    // With nothing left to paint there is no background to erase either.
    if (W->Update.IsEmpty() || (Flags & RDW_NOERASE)) W->EraseNeeded = false;
    if (Flags & RDW_NOFRAME) W->FrameNeeded = false;
  }
  if (Flags & RDW_NOINTERNALPAINT) W->InternalPaint = false;
  // A parent that does not clip its children paints across them, so they must be repainted with it
  // unless the flags decide otherwise.
  bool Kids = (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(W->Style & WS_CLIPCHILDREN));
  if (!Kids || H == WinState().Desktop) return;
  // Nothing here sends a message, so the child list cannot change under
  // the walk; a child away from the area costs one rectangle test.
  const TRect AreaBox = Area.IsEmpty() ? TRect() : Area.Bounds();
  for (HWND C : W->Children) {
    TWindow* CW = WinPtr(C);
    if (!CW || !(CW->Style & WS_VISIBLE)) continue;
    if (!Whole && !(CW->Rect.Left < AreaBox.Right && CW->Rect.Right > AreaBox.Left && CW->Rect.Top < AreaBox.Bottom &&
                    CW->Rect.Bottom > AreaBox.Top && Area.Intersects(CW->Rect)))
      continue;
    // From the parent's client coordinates to the child's: for a child at (20, 10) with a 2-pixel
    // frame, the point (30, 30) becomes (8, 18).
    TRegionData Sub = Area;
    Sub.Offset(-(CW->Rect.Left + CW->Client.Left), -(CW->Rect.Top + CW->Client.Top));
    UINT F = Flags;
    // The child's rectangle includes its frame, which its client-based update region cannot hold,
    // so the frame is marked separately.
    if ((Flags & RDW_INVALIDATE) && (Whole || Area.Intersects(CW->Rect))) F |= RDW_FRAME;
    Apply(C, Whole ? TRegionData(ClientBox(*CW)) : Sub, Whole, F);
  }
}

// Draws the frame and erases the background without ending the paint: Update stays, so WM_PAINT is
// still owed. Each flag is cleared before its message goes out, so a request made by the handler
// is kept for later.
void EraseNow(HWND H) {
  TWindowRef W = WinLookup(H);
  if (!W || !WinIsVisibleDeep(H)) return;
  if (W->FrameNeeded) {
    W->FrameNeeded = false;
    WinSend(H, WM_NCPAINT, 1, 0);
  }
  // The WM_NCPAINT handler may have destroyed the window.
  if (IsWindow(H) && W->EraseNeeded) {
    W->EraseNeeded = false;
    HDC Dc = MakeDC(H, false, UseWindowStyles, &W->Update);
    WinSend(H, WM_ERASEBKGND, WPARAM(Dc), 0);
    ReleaseDC(H, Dc);
  }
}

// Sends WM_PAINT at once to the window and, with Kids, to its descendants, each at most once in a
// walk, even if the handler leaves the window invalid.
void UpdateNow(HWND H, bool Kids) {
  TWindowRef W = WinLookup(H);
  if (!W) return;
  if (H != WinState().Desktop && WinIsVisibleDeep(H) && NeedsPaint(*W)) WinSend(H, WM_PAINT, 0, 0);
  if (!Kids || !IsWindow(H)) return;
  // Bottom sibling first, so a child on top that does not clip its siblings
  // still ends up drawn over the ones below it.
  const std::vector<HWND> Below(W->Children.rbegin(), W->Children.rend());
  // The list was copied because paint handlers may create, destroy or reorder children; a child
  // destroyed meanwhile fails the lookup and is passed over.
  for (HWND C : Below) UpdateNow(C, true);
}

// Answers the next window owed a paint without changing it. A parent comes before its children so
// that it does not draw over them, and a hidden window ends its whole branch. A window outside
// Filter is still searched, as the filter window may lie below it.
HWND FindIn(HWND H, HWND Filter) {
  TWindow* W = WinPtr(H);
  if (!W || !(W->Style & WS_VISIBLE) || W->MessageOnly) return nullptr;
  if (H != WinState().Desktop && NeedsPaint(*W) && (!Filter || H == Filter || IsChild(Filter, H)))
    return H;
  for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It)  // bottom sibling first
    if (HWND F = FindIn(*It, Filter)) return F;
  return nullptr;
}

// Without Part the whole surface is reported. The desktop is never reported.
void NotifySurface(HWND Top, const TRect* Part = nullptr) {
  if (TWindow* T = WinPtr(Top); T && Top != WinState().Desktop) {
    if (Part && Part->IsEmpty()) return;  // the DC could touch nothing
    Display().SurfaceChanged(Top, Part ? *Part : TRect(0, 0, T->Rect.Width(), T->Rect.Height()));
  }
}
}  // namespace

// --- surfaces --------------------------------------------------------------------------

void SurfaceEnsure(TWindow& Top) {
  // A window of zero size still gets a 1 by 1 bitmap. At an unchanged size the call ends below, so
  // it is cheap to make before each drawing.
  int W = std::max(1, Top.Rect.Width()), H = std::max(1, Top.Rect.Height());
  auto* Old = GdiLookupAs<TBitmapObject>(Top.Surface);
  if (Old && Old->Width == W && Old->Height == H) return;
  auto Bmp = std::make_unique<TBitmapObject>();
  Bmp->Allocate(W, H, 32);
  if (Old) {
    // Keeps the top-left part common to both sizes, at 4 bytes for each 32-bit pixel: going from
    // 200 by 100 to 150 by 120 keeps 150 by 100.
    int Cw = std::min(W, Old->Width), Ch = std::min(H, Old->Height);
    for (int Y = 0; Y < Ch; ++Y) std::memcpy(Bmp->ScanLine(Y), Old->ScanLine(Y), std::size_t(Cw) * 4);
  }
  HBITMAP New = HBITMAP(GdiAddObject(std::move(Bmp)));
  HBITMAP Prev = Top.Surface;
  Top.Surface = New;
  // DCs still in use are moved to the new bitmap before the old one is deleted; otherwise they
  // would go on drawing into a freed object.
  for (auto& [Dc, L] : LiveDCs())
    if (L.Top == Top.Handle)
      if (TDC* D = GdiLookupDC(Dc)) D->AttachSurface(New);
  if (Prev) DeleteObject(Prev);
}

// Deletes the DCs of this window and those drawing on its surface, children's included, before the
// bitmap they are attached to. The window's own DC is in the same table, so its handle just needs
// clearing.
void SurfaceFree(TWindow& W) {
  for (auto It = LiveDCs().begin(); It != LiveDCs().end();) {
    if (It->second.Wnd == W.Handle || It->second.Top == W.Handle) {
      DeleteDC(It->first);
      It = LiveDCs().erase(It);
    } else {
      ++It;
    }
  }
  W.OwnDC = nullptr;
  if (W.Surface) DeleteObject(W.Surface);
  W.Surface = nullptr;
}

HBITMAP WindowSurface(HWND TopLevel) {
  TWindow* W = WinPtr(TopLevel);
  return W ? W->Surface : nullptr;
}

HWND PaintFind(HWND Filter) {
  for (HWND H : WinTopLevels())
    if (HWND F = FindIn(H, Filter)) return F;
  return nullptr;
}

// --- invalidation -------------------------------------------------------------------------

BOOL RedrawWindow(HWND Wnd, const TRect* R, HRGN Rgn, UINT Flags) {
  // A null window means the desktop. If both are given, Rgn wins over R; with neither, the whole
  // window is meant. A bad region handle fails without setting a last error.
  if (!Wnd) Wnd = GetDesktopWindow();
  TWindowRef W = WinLookup(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool Whole = !R && !Rgn;
  TRegionData Area;
  if (Rgn) {
    auto* O = GdiLookupAs<TRegionObject>(Rgn);
    if (!O) return FALSE;
    Area = O->Data;
  } else if (R) {
    Area = TRegionData(*R);
  } else {
    Area = TRegionData(ClientBox(*W));
  }
  Apply(Wnd, Area, Whole, Flags);
  bool Kids = (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(W->Style & WS_CLIPCHILDREN));
  // An immediate update wins over an immediate erase, since BeginPaint erases as part of the
  // paint.
  if (Flags & RDW_UPDATENOW) UpdateNow(Wnd, Kids);
  else if (Flags & RDW_ERASENOW) EraseNow(Wnd);
  return TRUE;
}

BOOL InvalidateRect(HWND Wnd, const TRect* R, BOOL Erase) {
  if (!Wnd) {
    // A null window redraws all top-level windows with their children, and erases them whatever
    // Erase says.
    for (HWND H : WinTopLevels())
      RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  return RedrawWindow(Wnd, R, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
  return RedrawWindow(Wnd, nullptr, Rgn, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND Wnd, const TRect* R) { return RedrawWindow(Wnd, R, nullptr, RDW_VALIDATE); }
BOOL ValidateRgn(HWND Wnd, HRGN Rgn) { return RedrawWindow(Wnd, nullptr, Rgn, RDW_VALIDATE); }

BOOL GetUpdateRect(HWND Wnd, TRect* R, BOOL Erase) {
  TWindow* W = WinPtr(Wnd);
  if (!W) return FALSE;
  if (Erase && W->EraseNeeded) EraseNow(Wnd);
  // Erasing sends messages that may destroy the window, so the pointer is looked up again before
  // it is read.
  if (!(W = WinPtr(Wnd))) return FALSE;
  if (R) *R = W->Update.IsEmpty() ? TRect() : W->Update.Bounds();
  return W->Update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
  TWindow* W = WinPtr(Wnd);
  auto* O = GdiLookupAs<TRegionObject>(Rgn);
  if (!W || !O) return ERROR;
  if (Erase && W->EraseNeeded) EraseNow(Wnd);
  if (!(W = WinPtr(Wnd))) return ERROR;
  // Copies the region, so the caller's object does not follow later invalidations.
  O->Data = W->Update;
  return O->Data.Kind();
}

BOOL UpdateWindow(HWND Wnd) {
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  UpdateNow(Wnd, true);
  return TRUE;
}

// --- painting ---------------------------------------------------------------------------------

HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Ps) {
  TWindowRef W = WinLookup(Wnd);
  if (!W || !Ps) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Hidden so that drawing does not run over the caret; EndPaint shows it again.
  HideCaret(Wnd);
  if (W->FrameNeeded) {
    W->FrameNeeded = false;
    WinSend(Wnd, WM_NCPAINT, 1, 0);
    if (!IsWindow(Wnd)) return nullptr;
  }
  // The record is copied and then cleared before the erase message goes out. Anything invalidated
  // from then on, even while this paint runs, counts as new and brings another WM_PAINT.
  TRegionData Upd = W->Update.Intersect(ClientBox(*W));
  bool Erase = W->EraseNeeded;
  W->Update = TRegionData();
  W->EraseNeeded = false;
  W->InternalPaint = false;
  HDC Dc = MakeDC(Wnd, false, UseWindowStyles, &Upd);
  *Ps = PAINTSTRUCT();
  Ps->hdc = Dc;
  Ps->rcPaint = Upd.IsEmpty() ? TRect() : Upd.Bounds();
  W->InPaint = true;
  // fErase tells the painter that the background is still to be erased: it is TRUE when the
  // handler answered 0.
  if (Erase) Ps->fErase = WinSend(Wnd, WM_ERASEBKGND, WPARAM(Dc), 0) ? FALSE : TRUE;
  return Dc;
}

BOOL EndPaint(HWND Wnd, const PAINTSTRUCT* Ps) {
  if (!Ps) return FALSE;
  if (TWindow* W = WinPtr(Wnd)) W->InPaint = false;
  // Reports the painted area to the display, then deletes the DC unless it is the window's own.
  ReleaseDC(Wnd, Ps->hdc);
  if (IsWindow(Wnd)) ShowCaret(Wnd);
  return TRUE;
}

HDC GetDC(HWND Wnd) {
  if (!Wnd) Wnd = GetDesktopWindow();
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return MakeDC(Wnd, false, UseWindowStyles, nullptr);
}

HDC GetWindowDC(HWND Wnd) {
  if (!Wnd) Wnd = GetDesktopWindow();
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return MakeDC(Wnd, true, UseWindowStyles, nullptr);
}

// Only the caller's flags reach MakeDC, so the window's clipping styles are not applied to the
// window itself. With both region flags set, exclusion wins. A bad Clip counts as empty:
// intersecting then leaves nothing to draw on, and excluding takes nothing away.
HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags) {
  if (!Wnd) Wnd = GetDesktopWindow();
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool WindowArea = Flags & DCX_WINDOW;
  std::optional<TRegionData> Extra;
  if (Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) {
    auto* O = GdiLookupAs<TRegionObject>(Clip);
    // The region is in screen-relative window coordinates; ours are
    // relative to the DC's origin.
    TRegionData R = O ? O->Data : TRegionData();
    TPoint Org = WindowArea ? WinScreenRect(*W).TopLeft() : WinClientOrigin(*W);
    R.Offset(-Org.X, -Org.Y);
    if (Flags & DCX_EXCLUDERGN) {
      TRect Box = WindowArea ? TRect(0, 0, W->Rect.Width(), W->Rect.Height()) : ClientBox(*W);
      // Exclusion is turned into an intersection with the rest of the box, as MakeDC can only
      // narrow by intersecting.
      R = TRegionData::Combine(TRegionData(Box), R, RGN_DIFF);
    }
    Extra = R;
  }
  if (Flags & DCX_INTERSECTUPDATE) Extra = Extra ? TRegionData::Combine(*Extra, W->Update, RGN_AND) : W->Update;
  HDC Dc = MakeDC(Wnd, WindowArea, Flags, Extra ? &*Extra : nullptr);
  // Validating has to wait until the DC exists, because DCX_INTERSECTUPDATE reads the update
  // region this clears.
  if (Flags & DCX_VALIDATE) ValidateRect(Wnd, nullptr);
  return Dc;
}

// The window argument is ignored; the record knows the owner. An unknown DC gives 0. A window's
// own DC is reported to the display but kept, with its record, for the next use.
int ReleaseDC(HWND, HDC Dc) {
  auto It = LiveDCs().find(Dc);
  if (It == LiveDCs().end()) return 0;
  HWND Owner = It->second.Wnd, Top = It->second.Top;
  TRect Bounds = It->second.Bounds;
  NotifySurface(Top, &Bounds);
  if (TWindow* W = WinPtr(Owner); W && W->OwnDC == Dc) return 1;
  LiveDCs().erase(It);
  DeleteDC(Dc);
  return 1;
}

HWND WindowFromDC(HDC Dc) {
  auto It = LiveDCs().find(Dc);
  return It == LiveDCs().end() ? nullptr : It->second.Wnd;
}

// Keeps drawing away from the parts that a coming paint will redo.
int ExcludeUpdateRgn(HDC Dc, HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  TDC* D = GdiLookupDC(Dc);
  if (!W || !D) return ERROR;
  return D->ExtSelectClipRgn(&W->Update, RGN_DIFF);
}

// --- scrolling -------------------------------------------------------------------------------------

int ScrollWindowEx(HWND Wnd, int Dx, int Dy, const TRect* Scroll, const TRect* Clip, HRGN Update,
                   TRect* UpdateRect, UINT Flags) {
  TWindowRef W = WinLookup(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERROR;
  }
  // Src is what may move, Dest where moved pixels land within it, and Uncovered what is left
  // without valid pixels. Scrolling a 100 by 100 client by Dy = -10 gives Dest (0, 0, 100, 90) and
  // Uncovered (0, 90, 100, 100).
  TRect Client = ClientBox(*W);
  TRect S = Scroll ? *Scroll : Client;
  TRegionData Src = TRegionData(S).Intersect(Client);
  if (Clip) Src = Src.Intersect(*Clip);
  TRect SB = Src.IsEmpty() ? TRect() : Src.Bounds();
  TRegionData Moved = Src;
  Moved.Offset(Dx, Dy);
  TRegionData Dest = TRegionData::Combine(Moved, Src, RGN_AND);
  TRegionData Uncovered = TRegionData::Combine(Src, Dest, RGN_DIFF);
  // Pixels: only when the window is showing.
  TWindow* Top = WinPtr(WinTopLevelOf(Wnd));
  if (Top && WinIsVisibleDeep(Wnd) && !Dest.IsEmpty() && (Dx || Dy)) {
    SurfaceEnsure(*Top);
    if (auto* Bmp = GdiLookupAs<TBitmapObject>(Top->Surface)) {
      TPoint O = SurfaceOrigin(*W, false);
      TRect D = Dest.Bounds();
      TRect DS = Offset(D, O.X, O.Y);
      // These four bounds keep both the target and its source, which lies Dx and Dy back, inside
      // the bitmap. With Dx = -10 and a width of 200, the target ends at 190 and the source at
      // 200.
      DS.Left = std::max(DS.Left, std::max(0, O.X + Dx));
      DS.Top = std::max(DS.Top, std::max(0, O.Y + Dy));
      DS.Right = std::min(DS.Right, Bmp->Width + std::min(0, Dx));
      DS.Bottom = std::min(DS.Bottom, Bmp->Height + std::min(0, Dy));
      if (!DS.IsEmpty()) {
        int Rows = DS.Height();
        for (int I = 0; I < Rows; ++I) {
          // Moving down starts at the bottom row and moving up at the top, so that no row is
          // overwritten before it has been read. Overlap within a row, when Dy is 0, is left to
          // memmove.
          int Y = Dy > 0 ? DS.Bottom - 1 - I : DS.Top + I;
          int SY = Y - Dy;
          if (SY < 0 || SY >= Bmp->Height) continue;
          std::memmove(Bmp->ScanLine(Y) + std::ptrdiff_t(DS.Left) * 4,
                       Bmp->ScanLine(SY) + std::ptrdiff_t(DS.Left - Dx) * 4,
                       std::size_t(DS.Width()) * 4);
        }
      }
      NotifySurface(Top->Handle);
    }
  }
  (void)SB;
  // What was already invalid inside the area moves with the pixels.
  TRegionData Inside = TRegionData::Combine(W->Update, Src, RGN_AND);
  // With Dy = -10, an invalid strip (0, 40, 100, 50) becomes (0, 30, 100, 40). This must precede
  // the invalidation of Uncovered below, or that new area would be shifted too.
  if (!Inside.IsEmpty()) {
    W->Update = TRegionData::Combine(W->Update, Inside, RGN_DIFF);
    Inside.Offset(Dx, Dy);
    W->Update = TRegionData::Combine(W->Update, Inside.Intersect(Client), RGN_OR);
  }
  if (Flags & SW_SCROLLCHILDREN) {
    // Walks a copy, as moving a child may run code that changes the list. SWP_NOREDRAW is given
    // because the children's pixels were already moved with the surface.
    for (HWND C : std::vector<HWND>(W->Children)) {
      TWindow* CW = WinPtr(C);
      if (!CW || (Scroll && !TRegionData(*Scroll).Intersects(CW->Rect))) continue;
      SetWindowPos(C, nullptr, CW->Rect.Left + Dx, CW->Rect.Top + Dy, 0, 0,
                   SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (auto* O = GdiLookupAs<TRegionObject>(Update)) O->Data = Uncovered;
  if (UpdateRect) *UpdateRect = Uncovered.IsEmpty() ? TRect() : Uncovered.Bounds();
  if (Flags & SW_INVALIDATE) {
    // RedrawWindow takes a region handle, so the area is wrapped in a temporary one, which can be
    // deleted at once because its data is copied. Without SW_INVALIDATE the caller must repaint
    // from Update or UpdateRect.
    HRGN Tmp = CreateRectRgn(0, 0, 0, 0);
    if (auto* O = GdiLookupAs<TRegionObject>(Tmp)) O->Data = Uncovered;
    RedrawWindow(Wnd, nullptr, Tmp, RDW_INVALIDATE | ((Flags & SW_ERASE) ? RDW_ERASE : 0));
    DeleteObject(Tmp);
  }
  return Uncovered.Kind();
}

// Children move along only when the whole client area scrolls. A window that does not exist gives
// FALSE.
BOOL ScrollWindow(HWND Wnd, int Dx, int Dy, const TRect* Scroll, const TRect* Clip) {
  return ScrollWindowEx(Wnd, Dx, Dy, Scroll, Clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (Scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}
