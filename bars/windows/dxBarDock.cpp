// dxBarDock.cpp — dock sites, their rows and columns, showing a bar's
// window from its stored place, and dragging a bar between sites.
#include <algorithm>
#include <optional>
#include "bars/drawing/dxBarDrawing.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarCustomizingHooks.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Paint.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

// ---------------------------------------------------------------------------
// Rows

TdxDockRow::~TdxDockRow() = default;

// The row owns its columns through FCols, so the returned pointer is good until RemoveCol or the
// end of the row. Index is clamped to 0..ColCount(), so one that is too large appends the column
// instead of failing.
TdxDockCol* TdxDockRow::InsertCol(Integer Index, TdxBarControl* ABarControl) {
  Index = std::clamp<Integer>(Index, 0, ColCount());
  auto It = FCols.insert(FCols.begin() + Index, std::make_unique<TdxDockCol>(this, ABarControl));
  return It->get();
}

// Frees the column along with its entry, so ACol dangles afterwards. A column of another row
// matches nothing and stays. The row itself may be left empty here; UndockBar then erases it.
void TdxDockRow::RemoveCol(TdxDockCol* ACol) {
  std::erase_if(FCols, [ACol](const std::unique_ptr<TdxDockCol>& C) { return C.get() == ACol; });
}

Integer TdxDockRow::IndexOf(const TdxDockCol* ACol) const {
  for (Integer I = 0; I < ColCount(); ++I)
    if (Col(I) == ACol) return I;
  return -1;
}

// ---------------------------------------------------------------------------
// TdxDockControl

TdxDockControl::TdxDockControl(TComponent* AOwner, TdxBarManager* AManager, TdxBarDockingStyle AStyle)
    : TCustomControl(AOwner), FDockingStyle(AStyle) {
  // The site starts with no size and gets its thickness from UpdateDock once rows exist.
  // Registering with the manager comes last, when the docking style, colour and bitmap are already
  // in place, because AddDockControl hands this object out.
  TControlStyle S = ControlStyle();
  S.Include(csAcceptsControls);
  S.Include(csNoDesignVisible);
  SetControlStyle(S);
  SetParentColor(true);
  SetBounds(0, 0, 0, 0);
  FBackgroundBitmap = std::make_unique<TBitmap>();
  FBackgroundBitmap->OnChange = TNotifyEvent(this, &TdxDockControl::BackgroundChanged);
  SetBarManager(AManager);
}

// The site keeps one bitmap object from construction on and copies Value into it, so the OnChange
// handler set in the constructor stays attached. The test skips assigning the bitmap to itself.
void TdxDockControl::SetBackgroundBitmap(TBitmap* Value) {
  if (Value != FBackgroundBitmap.get()) FBackgroundBitmap->Assign(Value);
}

void TdxDockControl::BackgroundChanged(TObject*) {
  if (!HandleAllocated()) return;
  Invalidate();
  // The bars on the site show its background under themselves.
  for (const auto& R : FRows)
    for (Integer I = 0; I < R->ColCount(); ++I)
      if (TdxBarControl* W = R->Col(I)->BarControl(); W && W->HandleAllocated()) W->Invalidate();
}

bool TdxDockControl::GetSunkenBorder() const { return FBarManager && FBarManager->GetSunkenBorder(); }

void TdxDockControl::UpdateColor() {
  if (!FBarManager || FBarManager->GetAutoDockColor()) SetParentColor(true);
  else SetColor(FBarManager->GetDockColor());
}

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, and that is where a sunken border takes
// its pixel from the client area. Without it a changed border would not show until some later
// resize.
void TdxDockControl::UpdateFrame() {
  if (ComponentState().Contains(csDestroying)) return;
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  UpdateDock();
}

TdxDockControl::~TdxDockControl() {
  // Links go first, so that a guard such as the one around the double-click in WndProc finds the
  // site gone. Destroying() then sets csDestroying, which UpdateFrame tests before it touches the
  // layout.
  ClearObjectLinks(this);
  Destroying();
  // A site freed before its manager (a placed site goes first when the
  // form frees its components) leaves windows that the manager frees
  // later: they must not undock from it then.
  for (const auto& R : FRows)
    for (Integer I = 0; I < R->ColCount(); ++I)
      if (TdxBarControl* W = R->Col(I)->BarControl(); W && W->FDockControl == this) W->FDockControl = nullptr;
  FRows.clear();
  if (FBarManager) FBarManager->RemoveDockControl(this);
}

// The old manager drops the site before the new one lists it, so two managers do not hold it at
// once. Null is allowed and leaves the site without a manager; UpdateDock and DockBar then do
// nothing.
void TdxDockControl::SetBarManager(TdxBarManager* Value) {
  if (FBarManager == Value) return;
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = Value;
  if (FBarManager) FBarManager->AddDockControl(this);
}

TCustomForm* TdxDockControl::GetDockingForm() const { return FBarManager ? FBarManager->OwnerForm() : nullptr; }

// A placed site may sit on another form than the one its manager belongs to, so its own parent
// form is asked first. The manager's form serves while the site has no parent form.
TCustomForm* TdxBarDockControl::GetDockingForm() const {
  if (TCustomForm* F = GetParentForm(this)) return F;
  return TdxDockControl::GetDockingForm();
}

// The inherited styles are replaced, not extended. WS_CLIPCHILDREN keeps the background from being
// painted over docked bars, and without CS_DBLCLKS Windows would not send the WM_LBUTTONDBLCLK
// that WndProc uses to open the customizing form.
void TdxDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WindowClass.style = CS_DBLCLKS;
}

// The background is chosen in order: the site's own bitmap, then the manager's bar background,
// then the painter's plain drawing. A bitmap that exists but is empty counts as absent.
void TdxDockControl::Paint() {
  TBitmap* B = FBackgroundBitmap.get();
  if (B->Empty()) B = FBarManager && FBarManager->GetBackgrounds() ? FBarManager->GetBackgrounds()->GetBar() : nullptr;
  if (B && !B->Empty()) {
    const TRect R = GetClientRect();
    TileBitmap(Canvas()->GetHandle(), R, R, B);
    return;
  }
  const TdxDockPaintWindow Site(this);
  dxBarPainterOf(FBarManager)->DrawDockControlBackground(Site, Canvas()->GetHandle(), GetColor(),
                                                         GetSysColorBrush(COLOR_BTNFACE), GetClientRect(), {0, 0});
}

void TdxDockControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      if (FBarManager && !FBarManager->IsDesigning()) {
        // The press itself activates nothing (a bar under it may open a
        // menu), but the site's form comes to the front.
        Message.Result = MA_NOACTIVATE;
        if (TCustomForm* F = GetDockingForm(); F && F->HandleAllocated())
          SetWindowPos(F->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
      }
      break;
    // Reporting the background as erased avoids a flash, since Paint covers the whole client area
    // by itself.
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_NCCALCSIZE:
      TCustomControl::WndProc(Message);
      // One pixel is taken from each side: a window 400 wide keeps a client area 398 wide.
      // WM_NCPAINT draws the edge into that ring, so both cases must test the same
      // GetSunkenBorder(). With a nonzero WParam the proposed window rectangle is rgrc[0] of the
      // structure, otherwise LParam points at the rectangle directly.
      if (GetSunkenBorder()) {
        // The frame lies outside the client area.
        auto* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                 : reinterpret_cast<TRect*>(Message.LParam);
        InflateRect(R, -1, -1);
      }
      return;
    case WM_NCPAINT:
      TCustomControl::WndProc(Message);
      if (GetSunkenBorder() && HandleAllocated()) {
        TRect W;
        GetWindowRect(Handle(), &W);
        // A window DC has its origin at the window's own corner, so the screen rectangle is
        // reduced to its width and height.
        TRect R{0, 0, W.Width(), W.Height()};
        if (HDC DC = GetWindowDC(Handle())) {
          DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
          ReleaseDC(Handle(), DC);
        }
      }
      return;
    case WM_RBUTTONDOWN:
      // The toolbars popup: which bars to show.
      if (FBarManager && !FBarManager->IsCustomizing())
        if (auto Show = dxBarCustomizingHooks().ShowToolbarsPopup) {
          // The coordinates are signed 16-bit values in client space. If no hook is set, or the
          // manager is customizing, the press goes on to the inherited handler.
          const TPoint P = ClientToScreen({short(Message.LParamLo()), short(Message.LParamHi())});
          Show(FBarManager, P);
          return;
        }
      break;
    case WM_LBUTTONDBLCLK: {
      // The site's own double-click handler hears it first; it may free the
      // site or its manager.
      TcxObjectLinkGuard Alive(this);
      TCustomControl::WndProc(Message);
      if (Alive.Alive() && FBarManager && !FBarManager->IsDesigning() && FBarManager->GetCanCustomize())
        if (auto Show = dxBarCustomizingHooks().ShowCustomizingForm) Show(FBarManager);
      return;
    }
    case WM_SIZE: {
      TCustomControl::WndProc(Message);
      // A site that got shorter or longer along its rows (the form was
      // resized) fits its bars again: squeezed ones hide items behind the mark.
      const Integer Along = IsVertical() ? GetHeight() : GetWidth();
      // Only a change of length along the rows matters here. UpdateDock changes the thickness of
      // the site, so the WM_SIZE it causes finds Along equal to FLaidOutAlong and does not start
      // another layout.
      if (Along != FLaidOutAlong && !FUpdating) {
        FLaidOutAlong = Along;
        UpdateDock();
      }
      return;
    }
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

TdxDockCol* TdxDockControl::FindCol(TdxBarControl* ABarControl) const {
  for (const auto& R : FRows)
    for (Integer I = 0; I < R->ColCount(); ++I)
      if (R->Col(I)->BarControl() == ABarControl) return R->Col(I);
  return nullptr;
}

Integer TdxDockControl::RowIndexOf(TdxBarControl* ABarControl) const {
  for (Integer I = 0; I < RowCount(); ++I)
    for (Integer J = 0; J < Row(I)->ColCount(); ++J)
      if (Row(I)->Col(J)->BarControl() == ABarControl) return I;
  return -1;
}

Integer TdxDockControl::GetRowsSize() const {
  Integer S = 0;
  for (const auto& R : FRows) S += R->Thickness;
  return S;
}

// The zone is wider than the site, so a site without bars, which has no thickness, can still catch
// one: an empty top site at Y 50 reaches from 50 - DockZone to 50 + DockZone. Left and right sites
// are not extended at their ends.
TRect TdxDockControl::GetDockZoneRect() {
  TPoint O = ClientToScreen({0, 0});
  TRect R{O.X, O.Y, O.X + GetWidth(), O.Y + GetHeight()};
  R.Left -= DockZone;
  R.Right += DockZone;
  if (!IsVertical()) {
    R.Top -= DockZone;
    R.Bottom += DockZone;
  }
  return R;
}

// Turns a screen point into a row and whether to open a new row there. Each band, including one of
// DockZone size before the first row and one after the last, is split by a five-pixel strip.
// Before the strip the bar joins row R, in it a new row opens at R + 1, and past it the bar joins
// row R + 1. Row offsets and thicknesses come from the last CalcLayout.
void TdxDockControl::RowIndexAt(TPoint ScreenPt, Integer& ARow, bool& ANewRow) const {
  ARow = 0;
  ANewRow = true;
  if (FRows.empty()) return;
  const TPoint P = ScreenToClient(ScreenPt);
  const Integer C = IsVertical() ? P.X : P.Y;
  const bool Leading = FDockingStyle == dsLeft || FDockingStyle == dsTop;
  const Integer E = IsVertical() ? ClientWidth() : ClientHeight();
  const Integer S = GetRowsSize();
  const Integer Z = DockZone;
  for (Integer R = -1; R <= RowCount(); ++R) {
    Integer Start, End;
    if (R == -1) {
      Start = Leading ? -Z : E - S - Z;
      End = Start + Z;
    } else if (R == RowCount()) {
      Start = Leading ? S : E;
      End = Start + Z;
    } else {
      Start = Row(R)->Offset;
      End = Start + Row(R)->Thickness;
    }
    // On left and top sites the strip sits near the start of the band, on right and bottom sites
    // near its end. With a row from 100 to 126 on a bottom site, B is 112: 111 joins that row, 112
    // to 116 open a new row after it, and 117 aims at the next row.
    const Integer B = Leading ? Start + (Z - 5) / 2 : End - 14;
    if (C >= Start && C < B) {
      ARow = R;
      ANewRow = false;
    } else if (C >= B && C < B + 5) {
      ARow = R + 1;
      ANewRow = true;
    } else if (C >= B + 5 && C < End) {
      ARow = R + 1;
      ANewRow = false;
    } else continue;
    // The bands outside the rows give -1 or RowCount(), where no row exists to join. Both become a
    // new row, at the front or at the end.
    if (ARow < 0) ARow = 0, ANewRow = true;
    if (ARow >= RowCount()) ANewRow = true;
    return;
  }
  // The point lies outside the bands, so the bar gets a new row at the nearer end.
  ARow = C < S ? 0 : RowCount();
  ANewRow = true;
}

// Gives the index before the first column that starts at or after the point. With columns at 0,
// 100 and 250, a point at 100 gives 1, 101 gives 2 and 300 gives 3, which appends.
Integer TdxDockControl::ColIndexAt(TdxDockRow* ARow, TPoint SitePt) const {
  const Integer Along = IsVertical() ? SitePt.Y : SitePt.X;
  for (Integer I = 0; I < ARow->ColCount(); ++I)
    if (ARow->Col(I)->Pos >= Along) return I;
  return ARow->ColCount();
}

// Puts the bar into a row and column taken either from its stored place or from the point. With
// AFromStoredPlace the point is not used, so callers pass an empty one. The bar must not be on a
// site already, since a second column would be added for it; MoveBar therefore undocks it first.
void TdxDockControl::DockBar(TdxBarControl* W, TPoint ScreenPt, bool ALayout, bool AFromStoredPlace) {
  if (!FBarManager || !W) return;
  TdxBar* B = W->Bar();
  Integer RowIndex;
  bool NewRow;
  if (AFromStoredPlace) {
    RowIndex = B->GetRow();
    NewRow = B->GetOneOnRow();
  } else RowIndexAt(ScreenPt, RowIndex, NewRow);
  if (B->GetWholeRow()) NewRow = true;
  // A stored row past the existing ones opens a new row at the end rather
  // than joining the last row.
  if (RowIndex >= RowCount()) NewRow = true;
  // A new row may go one past the end, while joining needs an existing row. With two rows, a
  // stored row 5 has already become a new row and is cut to index 2.
  RowIndex = std::max<Integer>(0, std::min<Integer>(RowIndex, NewRow ? RowCount() : RowCount() - 1));
  if (RowIndex < RowCount())
    for (Integer I = 0; I < Row(RowIndex)->ColCount(); ++I) {
      TdxBarControl* Other = Row(RowIndex)->Col(I)->BarControl();
      // A bar that takes the whole row shares it with no other, so the bar being docked gets a row
      // of its own in front of it.
      if (Other != W && Other->Bar()->GetWholeRow()) NewRow = true;
    }
  // Still needed after the earlier test: a negative index on a site without rows passes that one
  // and is raised to 0 here, where there is no row to join.
  if (RowIndex >= RowCount()) NewRow = true;
  TdxDockRow* R;
  const TPoint SitePt = ScreenToClient(ScreenPt);
  Integer ColIndex = 0;
  if (NewRow) {
    if (AFromStoredPlace && RowIndex < RowCount() && Row(RowIndex)->ColCount() == 0) R = Row(RowIndex);
    else {
      auto It = FRows.insert(FRows.begin() + RowIndex, std::make_unique<TdxDockRow>(this));
      R = It->get();
    }
  } else {
    R = Row(RowIndex);
    if (AFromStoredPlace) {
      const Integer Stored = IsVertical() ? B->GetDockedTop() : B->GetDockedLeft();
      ColIndex = ColIndexAt(R, IsVertical() ? TPoint{0, Stored} : TPoint{Stored, 0});
    } else ColIndex = ColIndexAt(R, SitePt);
  }
  if (NewRow) ColIndex = R->ColCount();
  TdxDockCol* Col = R->InsertCol(ColIndex, W);
  if (AFromStoredPlace) Col->Pos = IsVertical() ? B->GetDockedTop() : B->GetDockedLeft();
  else Col->Pos = std::max<Integer>(0, IsVertical() ? SitePt.Y : SitePt.X);
  if (W->GetParent() != this) W->SetParent(this);
  if (ALayout) {
    UpdateDock();
    // The column takes the place the layout really gave the bar, which may differ from the wished
    // one. The other columns keep their old wishes until UpdateColPositions.
    Col->Pos = IsVertical() ? W->GetTop() : W->GetLeft();
  }
}

// Takes the bar's column out and drops the row if it was the last one. Erasing invalidates the
// iterator and R, so the method must return right after. ALayout is false when the bar is put back
// at once, which saves a layout and a resize of the site in between. A bar that is not here
// changes nothing.
void TdxDockControl::UndockBar(TdxBarControl* W, bool ALayout) {
  for (auto It = FRows.begin(); It != FRows.end(); ++It) {
    TdxDockRow* R = It->get();
    for (Integer I = 0; I < R->ColCount(); ++I)
      if (R->Col(I)->BarControl() == W) {
        R->RemoveCol(R->Col(I));
        if (R->ColCount() == 0) FRows.erase(It);
        if (ALayout) UpdateDock();
        return;
      }
  }
}

void TdxDockControl::MoveBar(TdxBarControl* W, TPoint ScreenPt) {
  UndockBar(W, false);
  DockBar(W, ScreenPt, true, false);
}

// Makes the laid out places the wished ones. During a drag this is left undone, so a neighbour
// pushed aside goes back to its own Pos once the dragged bar has passed. When the drag ends, what
// is on screen becomes permanent.
void TdxDockControl::UpdateColPositions() {
  for (const auto& R : FRows)
    for (Integer I = 0; I < R->ColCount(); ++I) {
      TdxBarControl* W = R->Col(I)->BarControl();
      R->Col(I)->Pos = IsVertical() ? W->GetTop() : W->GetLeft();
    }
}

// Lays out the rows, then gives the site their total thickness. FUpdating turns away nested calls,
// such as a WM_SIZE that arrives while bars are being placed, and is cleared on an exception too,
// or the site would not lay out again.
void TdxDockControl::UpdateDock() {
  if (!FBarManager || FBarManager->IsDestroying() || FUpdating) return;
  if (TCustomForm* F = FBarManager->OwnerForm(); !F || F->ComponentState().Contains(csDestroying)) return;
  FUpdating = true;
  try {
    CalcLayout();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  const Integer Size = GetRowsSize();
  if (IsVertical()) {
    if (GetWidth() != Size) {
      // A right site grows to the left so that its outer edge stays put: at left 800 and 26 wide,
      // a new size of 52 gives left 774. Bottom sites do the same upwards.
      if (FDockingStyle == dsRight) SetBounds(GetLeft() + GetWidth() - Size, GetTop(), Size, GetHeight());
      else SetWidth(Size);
    }
  } else if (GetHeight() != Size) {
    if (FDockingStyle == dsBottom) SetBounds(GetLeft(), GetTop() + GetHeight() - Size, GetWidth(), Size);
    else SetHeight(Size);
  }
  if (HandleAllocated()) Invalidate();
}

// Works row by row: measure the bars, place them along the row, stretch those that use the rest
// space, then find the thickness and set the bounds. Along means Y on a vertical site and X
// otherwise. With no rows there is nothing to place, and UpdateDock shrinks the site to zero.
void TdxDockControl::CalcLayout() {
  if (FRows.empty()) return;
  const bool V = IsVertical();
  TCustomForm* F = FBarManager->OwnerForm();
  // The site's length along its rows is the form's room on that edge.
  Integer L = V ? GetHeight() : GetWidth();
  if (L <= 0 && F) L = V ? F->ClientHeight() : F->ClientWidth();
  Integer Offset = 0;
  for (const auto& RowPtr : FRows) {
    TdxDockRow* R = RowPtr.get();
    const Integer N = R->ColCount();
    const std::size_t Cols = std::size_t(N);
    std::vector<Integer> MinA(Cols), MaxA(Cols), Pos(Cols), Len(Cols);
    Integer SumMax = 0;
    for (Integer I = 0; I < N; ++I) {
      TdxBarControl* W = R->Col(I)->BarControl();
      // The mark of the previous layout is cleared before measuring; line by line it is set again
      // below for bars that still do not fit.
      W->SetTruncated(false);
      // The bar sits in this site's orientation while it is measured.
      W->FDockingStyle = FDockingStyle;
      MinA[std::size_t(I)] = W->GetMinAlong();
      MaxA[std::size_t(I)] = W->GetMaxAlong();
      SumMax += MaxA[std::size_t(I)];
    }
    auto SumBefore = [&](const std::vector<Integer>& A, Integer I) {
      Integer S = 0;
      for (Integer K = 0; K < I; ++K) S += A[std::size_t(K)];
      return S;
    };
    if (N == 1 && R->Col(0)->BarControl()->Bar()->GetWholeRow()) {
      Pos[0] = 0;
      Len[0] = std::max(L, MinA[0]);
    } else if (L < SumMax) {
      // Not enough room: squeezed from the last bar to the first.
      Integer Limit = L;
      // Each start is kept between the sums of the least and the full lengths of the bars before
      // it, so those bars keep at least their least length. With L 300, two bars of 40 to 200 and
      // places 0 and 200, the last gets 100 at 200 and the first its full 200 at 0. If the least
      // lengths alone exceed L, the last bars run past the end of the row.
      for (Integer I = N - 1; I >= 0; --I) {
        const std::size_t K = std::size_t(I);
        Integer P = std::clamp(R->Col(I)->Pos, SumBefore(MinA, I), std::max(SumBefore(MinA, I), SumBefore(MaxA, I)));
        Integer Room = Limit - P;
        Len[K] = Room < MaxA[K] ? std::max(MinA[K], Room) : MaxA[K];
        // The first bar is pinned to 0 and takes what is left before its neighbour, but not less
        // than its least length: with Limit 150 and a least length of 40 it gets 150.
        if (I == 0) Len[K] = std::max(Len[K], Limit);
        Pos[K] = std::clamp(Limit - Len[K], SumBefore(MinA, I), std::max(SumBefore(MinA, I), SumBefore(MaxA, I)));
        if (I == 0) Pos[K] = 0, Len[K] = std::min(Len[K], std::max(Limit, MinA[K]));
        Limit = Pos[K];
      }
    } else {
      Integer Limit = L;
      // All bars keep their full length. Going from the last to the first, a bar that would run
      // into its neighbour moves back, but not so far that the bars before it lack room. With L
      // 500, lengths 200 and 100 and places 50 and 450, the last moves to 400 and the first stays
      // at 50.
      for (Integer I = N - 1; I >= 0; --I) {
        const std::size_t K = std::size_t(I);
        Len[K] = MaxA[K];
        Integer P = R->Col(I)->Pos;
        if (P + Len[K] > Limit) P = Limit - Len[K];
        P = std::max(P, SumBefore(MaxA, I));
        Pos[K] = P;
        Limit = P;
      }
    }
    // A bar with UseRestSpace fills the gap up to the next bar (the last
    // one to the row's end), never below its least length.
    for (Integer I = 0; I < N; ++I) {
      const std::size_t K = std::size_t(I);
      if (!R->Col(I)->BarControl()->Bar()->GetUseRestSpace()) continue;
      // The loop runs forward because the start comes from the previous bar's final end, which may
      // have just been stretched. The bar also moves back to that end, so a gap in front of it is
      // filled as well.
      const Integer Start = I == 0 ? 0 : Pos[K - 1] + Len[K - 1];
      const Integer End = I == N - 1 ? L : Pos[K + 1];
      Pos[K] = Start;
      Len[K] = std::max(MinA[K], End - Start);
    }
    Integer Thickness = 0;
    for (Integer I = 0; I < N; ++I) {
      TdxBarControl* W = R->Col(I)->BarControl();
      const std::size_t K = std::size_t(I);
      // A multi-line bar is not marked as truncated when it is short of room. The mark must be set
      // before CalcSizeAcross, which measures the bar at its final length.
      if (Len[K] < MaxA[K] && !W->Bar()->GetMultiLine()) W->SetTruncated(true);
      // A truncated last bar reaches to the row's end.
      if (I == N - 1 && W->Truncated()) Len[K] = std::max(MinA[K], L - Pos[K]);
      Thickness = std::max(Thickness, W->CalcSizeAcross(Len[K]));
    }
    // RowIndexAt and GetRowsSize read these two values, so hit testing and the site's size follow
    // the last layout.
    R->Offset = Offset;
    R->Thickness = Thickness;
    for (Integer I = 0; I < N; ++I) {
      TdxBarControl* W = R->Col(I)->BarControl();
      const std::size_t K = std::size_t(I);
      TRect B = V ? TRect{Offset, Pos[K], Offset + Thickness, Pos[K] + Len[K]}
                  : TRect{Pos[K], Offset, Pos[K] + Len[K], Offset + Thickness};
      // Bounds are set only when they differ, which avoids needless window moves on each drag
      // step. The bar's own layout still runs, since its items or truncation may have changed
      // within the same bounds.
      if (!EqualRect(&B, &static_cast<const TRect&>(W->BoundsRect()))) W->SetBounds(B.Left, B.Top, B.Width(), B.Height());
      W->CalcLayout();
      if (W->HandleAllocated()) W->Invalidate();
    }
    Offset += Thickness;
  }
}

void TdxDockControl::RestyleDockedBars() {
  for (const auto& R : FRows)
    for (Integer I = 0; I < R->ColCount(); ++I) {
      TdxBarControl* W = R->Col(I)->BarControl();
      W->FDockingStyle = FDockingStyle;
      W->Recalculate();
    }
}

// ---------------------------------------------------------------------------
// A placed dock site

TdxBarDockControl::TdxBarDockControl(TComponent* AOwner) : TdxDockControl(AOwner, nullptr, dsTop) {
  // The base starts without a manager, so the form's manager is looked up here. With any other
  // owner the site stays without one until the BarManager property is set. Align matches the dsTop
  // passed to the base.
  if (auto* F = dynamic_cast<TCustomForm*>(AOwner)) SetBarManager(GetBarManagerOfForm(F));
  SetAlign(alTop);
}

void TdxBarDockControl::Published(TPublished<TdxBarDockControl>& P) {
  // A property equal to its default is not written to the form, so the defaults here must agree
  // with what a new site has, such as dalTop with the alTop of the constructor. Changing one side
  // alone would alter forms on loading.
  P.Property("Align", &TdxBarDockControl::GetDockAlignProp, &TdxBarDockControl::SetDockAlignProp).Default(dalTop);
  P.Property("AllowDocking", &TdxBarDockControl::GetAllowDocking, &TdxBarDockControl::SetAllowDocking).Default(true);
  P.Property("AllowZeroSizeInDesignTime", &TdxBarDockControl::GetAllowZeroSizeInDesignTime,
             &TdxBarDockControl::SetAllowZeroSizeInDesignTime)
      .Default(false);
  P.Property("Anchors", &TdxBarDockControl::GetAnchors, &TdxBarDockControl::SetAnchors)
      .Default(TAnchors{akLeft, akTop});
  P.Property("BackgroundBitmap", &TdxBarDockControl::GetBackgroundBitmap, &TdxBarDockControl::SetBackgroundBitmap);
  P.Property("BarManager", &TdxBarDockControl::GetBarManagerProp, &TdxBarDockControl::SetBarManagerProp);
  P.Property("Color", &TdxBarDockControl::GetOwnColor, &TdxBarDockControl::SetOwnColor)
      .Stored(&TdxBarDockControl::IsColorStored);
  P.Property("ParentColor", &TdxBarDockControl::GetParentColor, &TdxBarDockControl::SetOwnParentColor).Default(true);
  P.Property("SunkenBorder", &TdxBarDockControl::GetOwnSunkenBorder, &TdxBarDockControl::SetOwnSunkenBorder)
      .Stored(&TdxBarDockControl::IsSunkenBorderStored);
  P.Property("UseOwnColor", &TdxBarDockControl::GetUseOwnColor, &TdxBarDockControl::SetUseOwnColor).Default(false);
  P.Property("UseOwnSunkenBorder", &TdxBarDockControl::GetUseOwnSunkenBorder,
             &TdxBarDockControl::SetUseOwnSunkenBorder)
      .Default(false);
  P.Property("Visible", &TdxBarDockControl::GetVisible, &TdxBarDockControl::SetVisible).Default(true);
  P.Property("OnClick", &TdxBarDockControl::OnClick, &TdxBarDockControl::OnClick);
  P.Property("OnDblClick", &TdxBarDockControl::OnDblClick, &TdxBarDockControl::OnDblClick);
  P.Property("OnMouseDown", &TdxBarDockControl::OnMouseDown, &TdxBarDockControl::OnMouseDown);
  P.Property("OnMouseMove", &TdxBarDockControl::OnMouseMove, &TdxBarDockControl::OnMouseMove);
  P.Property("OnMouseUp", &TdxBarDockControl::OnMouseUp, &TdxBarDockControl::OnMouseUp);
  P.Property("OnResize", &TdxBarDockControl::OnResize, &TdxBarDockControl::OnResize);
}

void TdxBarDockControl::SetOwnColor(TColor Value) {
  SetColor(Value);
  // Setting a colour means the site wants its own. While the form loads, the flag is left to the
  // UseOwnColor property.
  if (!ComponentState().Contains(csLoading)) FUseOwnColor = true;
  if (HandleAllocated()) Invalidate();
}

void TdxBarDockControl::SetOwnParentColor(bool Value) {
  SetParentColor(Value);
  if (!ComponentState().Contains(csLoading)) FUseOwnColor = true;
}

// Switching this off brings the manager's colour back at once. Switching it on keeps the present
// colour and merely makes later calls of UpdateColor leave it alone.
void TdxBarDockControl::SetUseOwnColor(bool Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  if (!Value) UpdateColor();
}

void TdxBarDockControl::UpdateColor() {
  if (!FUseOwnColor) TdxDockControl::UpdateColor();
}

bool TdxBarDockControl::GetSunkenBorder() const {
  return FUseOwnSunkenBorder ? FSunkenBorder : TdxDockControl::GetSunkenBorder();
}

void TdxBarDockControl::SetOwnSunkenBorder(bool Value) {
  // Old is the border in effect, possibly the manager's. The frame is redone only when the look
  // changes: an own value of true under a manager that already has the border costs nothing.
  const bool Old = GetSunkenBorder();
  FSunkenBorder = Value;
  FUseOwnSunkenBorder = true;
  if (Old != Value) UpdateFrame();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (FUseOwnSunkenBorder == Value) return;
  const bool Old = GetSunkenBorder();
  // The own value starts from the border in effect, so switching it on changes nothing on screen.
  // The frame can therefore change here only when the own value is switched off.
  if (Value) FSunkenBorder = Old;
  FUseOwnSunkenBorder = Value;
  if (GetSunkenBorder() != Old) UpdateFrame();
}

// Alignments other than left, right and bottom give horizontal rows as on a top site. The order
// matters afterwards: the bars take the new orientation, the parent's realign gives the site its
// new length, and UpdateDock then fits the rows to that length.
void TdxBarDockControl::SetDockAlign(TAlign Value) {
  TdxBarDockingStyle Style = dsTop;
  switch (Value) {
    case alLeft: Style = dsLeft; break;
    case alRight: Style = dsRight; break;
    case alBottom: Style = dsBottom; break;
    default: break;
  }
  if (GetAlign() == Value && FDockingStyle == Style) return;
  {
    // The bars turn while the manager is locked, so nothing lays out half-turned.
    std::optional<TdxBarLockUpdateGuard> Lock;
    if (FBarManager) Lock.emplace(FBarManager);
    FDockingStyle = Style;
    SetAlign(Value);
  }
  RestyleDockedBars();
  if (TWinControl* P = GetParent()) P->Realign();
  UpdateDock();
}

TdxBarDockAlign TdxBarDockControl::GetDockAlignProp() const {
  const TAlign A = GetAlign();
  // The cast relies on both enums agreeing value by value from none to right. An alignment outside
  // that range reads as dalTop, and the setter ignores values outside it.
  return A >= alNone && A <= alRight ? TdxBarDockAlign(A) : dalTop;
}

void TdxBarDockControl::SetDockAlignProp(TdxBarDockAlign Value) {
  if (Value < dalNone || Value > dalRight) return;
  SetDockAlign(TAlign(Value));
}

// ---------------------------------------------------------------------------
// Built-in sites and showing a bar's window

TdxDockControl* dxBarBuiltInDockControl(TdxBarManager* AManager, TdxBarDockingStyle AStyle) {
  // Built-in sites are made on first request and then reused through the manager's bars. The
  // manager is passed as owner, so the site is freed with it. The two tables below are indexed by
  // the docking style, with slot 0 for dsNone, and must follow the order of that enum.
  if (!AManager || AStyle == dsNone) return nullptr;
  TdxBars* Bars = AManager->Bars();
  if (TdxDockControl* D = Bars->GetDockControl(AStyle)) return D;
  auto* D = new TdxDockControl(AManager, AManager, AStyle);
  static const char* Names[] = {"", "dxBarDockControlLeft", "dxBarDockControlTop", "dxBarDockControlRight",
                                "dxBarDockControlBottom"};
  D->SetName(Names[AStyle]);
  // Stored before the site gets its parent, so a request that came in during parenting would find
  // this site instead of making a second one.
  Bars->SetDockControl(AStyle, D);
  if (TCustomForm* F = AManager->OwnerForm()) {
    static const TAlign Aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
    D->SetAlign(Aligns[AStyle]);
    AManager->ApplyDockControlHeight(D);
    D->SetParent(F);
  }
  return D;
}

namespace {
// A floating bar shows only over a visible form. If bars hide with an inactive form, that form
// must also be the active window, or the manager must be customizing.
bool FloatingBarShowsNow(TdxBarManager* M) {
  TCustomForm* F = M->OwnerForm();
  if (!F || !F->HandleAllocated() || !IsWindowVisible(F->Handle())) return false;
  return !M->GetHideFloatingBarsWhenInactive() || GetActiveWindow() == F->Handle() || M->IsCustomizing();
}
}  // namespace

void dxBarUpdateBarWindow(TdxBar* ABar) {
  // Makes or destroys the bar's window to match its Visible state. A window that already exists is
  // left where it is; moving it to another site is the work of dxBarRedockBarWindow.
  TdxBarManager* M = ABar ? ABar->GetBarManager() : nullptr;
  if (!M || M->IsDestroying() || M->IsLoading() || M->IsDesigning()) return;
  TdxBarItemLinks* Links = ABar->ItemLinks();
  auto* W = dynamic_cast<TdxBarControl*>(Links->BarControl());
  if (!ABar->GetVisible()) {
    if (W) {
      // The column refers to the window, so it must leave the site before the window is destroyed.
      if (TdxDockControl* D = W->DockControl()) D->UndockBar(W, true);
      Links->DestroyBarControl();
    }
    return;
  }
  if (W) return;
  W = new TdxBarControl(M, ABar);
  TdxBarDockingStyle Style = ABar->GetDockingStyle();
  TdxDockControl* Site = ABar->GetDockControl();
  if (!Site && Style != dsNone) Site = dxBarBuiltInDockControl(M, Style);
  if (Site) {
    W->ChangeDocking(Site->DockingStyle(), Site);
    Site->DockBar(W, {}, true, true);
    W->SetVisible(true);
    // The stored place follows where the row put the window.
    W->StoreBarPosition();
  } else {
    W->ChangeDocking(dsNone, nullptr);
    // Measured after ChangeDocking, when the window is already in its floating state.
    TSize S = W->GetBarSize(dsNone);
    W->SetBounds(ABar->GetFloatLeft(), ABar->GetFloatTop(), S.cx, S.cy);
    W->SetVisible(true);
    // Made at once, shown when the form could show it: floating bars of a
    // form that is hidden, or inactive while they hide with it, appear
    // with the form's activation.
    if (FloatingBarShowsNow(M)) W->ShowFloatingWindow();
    else W->HandleNeeded();
  }
}

void dxBarRedockBarWindow(TdxBar* ABar) {
  // Moves an existing window to the place its bar now names. A bar being dragged is left alone,
  // since the drag decides its place and stores it at the end.
  TdxBarManager* M = ABar ? ABar->GetBarManager() : nullptr;
  if (!M || M->IsDestroying() || M->IsLoading() || M->IsDesigning() || !ABar->GetVisible()) return;
  auto* W = dynamic_cast<TdxBarControl*>(ABar->ItemLinks()->BarControl());
  if (!W || W->Dragging()) return;
  const TdxBarDockingStyle Style = ABar->GetDockingStyle();
  TdxDockControl* Site = ABar->GetDockControl();
  if (!Site && Style != dsNone) Site = dxBarBuiltInDockControl(M, Style);
  // Nothing to do when the window is already on the wanted site, or already floats and no site is
  // wanted.
  if (Site ? W->DockControl() == Site : W->DockingStyle() == dsNone) return;
  if (TdxDockControl* Old = W->DockControl()) Old->UndockBar(W, true);
  // Hidden while it changes kind: a window shown on the way would write
  // its passing place into the bar.
  W->SetVisible(false);
  if (Site) {
    W->ChangeDocking(Site->DockingStyle(), Site);
    // The bar opens a row of its own at the end. The count is taken after undocking: with two rows
    // left, Row becomes 2, and DockBar reads it back as a third row.
    ABar->SetOneOnRow(true);
    ABar->SetRow(Site->RowCount());
    Site->DockBar(W, {}, true, true);
    W->SetVisible(true);
  } else {
    W->ChangeDocking(dsNone, nullptr);
    const TSize S = W->GetBarSize(dsNone);
    W->SetBounds(ABar->GetFloatLeft(), ABar->GetFloatTop(), S.cx, S.cy);
    W->SetVisible(true);
    W->ShowFloatingWindow();
  }
  W->StoreBarPosition();
}

// ---------------------------------------------------------------------------
// Dragging a bar

namespace {
// The state of the one drag that can run at a time; a Bar that is not null means a drag is on. The
// starting LastPoint lies outside the range of 16-bit mouse coordinates, so the first move is not
// taken for a repeat.
struct TDragState {
  TdxBarControl* Bar = nullptr;
  UINT_PTR Timer = 0;
  bool TimerStep = false;
  TPoint LastPoint{-100000, -100000};
};
TDragState GDrag;

void KillDockingTimer() {
  if (GDrag.Timer) KillTimer(nullptr, GDrag.Timer);
  GDrag.Timer = 0;
}

void DockingDelayTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // Windows timers repeat, so this one is stopped first to fire once. TimerStep then lets
  // dxBarMoveBarControl dock without starting another wait, using the cursor's place at this
  // moment.
  KillDockingTimer();
  if (!GDrag.Bar || !IsLiveBarControl(GDrag.Bar)) return;
  TPoint P;
  GetCursorPos(&P);
  GDrag.TimerStep = true;
  dxBarMoveBarControl(GDrag.Bar, P);
  GDrag.TimerStep = false;
}

bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }
// Whether the site's zone at the point shows: the site's parent is the
// topmost visible child of its own parent there. A site whose parent is a
// top-level window (the form itself) is taken as shown, or the floating bar
// being dragged over it would always hide it.
bool DockZoneUncovered(TdxDockControl* D, TPoint ScreenPt) {
  const HWND Parent = GetParent(D->Handle());
  const HWND Outer = Parent ? GetAncestor(Parent, GA_PARENT) : nullptr;
  if (!Parent || !Outer || Outer == GetDesktopWindow()) return true;
  TPoint P = ScreenPt;
  MapWindowPoints(nullptr, Outer, &P, 1);
  return ChildWindowFromPointEx(Outer, P, CWP_SKIPINVISIBLE) == Parent;
}
}  // namespace

TdxBarDockingStyle dxBarFindDockSite(TdxBar* ABar, TPoint ScreenPt, TdxDockControl*& ADockControl) {
  // Finds the site that would take the bar at the point, or returns dsNone with a null site, which
  // means floating. Holding Ctrl during a drag forces that result.
  ADockControl = nullptr;
  TdxBarManager* M = ABar->GetBarManager();
  if (!M || (GDrag.Bar && CtrlDown())) return dsNone;
  // The four built-in sites come first: they belong to the manager from its
  // start, before any placed site registers (ours are made on first use).
  std::vector<TdxDockControl*> Sites;
  for (TdxBarDockingStyle Style : {dsLeft, dsTop, dsRight, dsBottom})
    if (TdxDockControl* D = M->Bars()->GetDockControl(Style)) Sites.push_back(D);
  for (Integer I = 0; I < M->GetDockControlCount(); ++I)
    if (std::find(Sites.begin(), Sites.end(), M->GetDockControl(I)) == Sites.end()) Sites.push_back(M->GetDockControl(I));
  // Where zones overlap, the order of the styles decides: left and right win over top and bottom.
  // Within one style a built-in site wins over a placed one.
  for (TdxBarDockingStyle Style : {dsLeft, dsRight, dsTop, dsBottom}) {
    for (TdxDockControl* D : Sites) {
      if (D->DockingStyle() != Style || !D->CanDock(ABar)) continue;
      if (!D->HandleAllocated() || !D->GetShowing() || !D->GetEnabled()) continue;
      if (!M->CanDock(ABar, Style, D)) continue;
      TRect Z = D->GetDockZoneRect();
      if (PtInRect(&Z, ScreenPt) && DockZoneUncovered(D, ScreenPt)) {
        ADockControl = D;
        return Style;
      }
    }
  }
  return dsNone;
}

void dxBarMoveBarControl(TdxBarControl* W, TPoint P) {
  TdxBar* B = W->Bar();
  TdxBarManager* M = W->BarManager();
  TdxDockControl* Site = nullptr;
  TdxBarDockingStyle Style = dxBarFindDockSite(B, P, Site);
  // This asks about floating too, with dsNone and no site. A refusal leaves the bar where it is.
  if (!M->CanDock(B, Style, Site)) return;
  // A floating bar waits a moment before it snaps into a site.
  if (!GDrag.TimerStep && W->DockingStyle() == dsNone && Style != dsNone && M->GetWaitForDockingTime() > 0) {
    // Each further move restarts the wait, so the bar docks once the pointer has rested in the
    // zone for the set time. Until then it keeps floating along with the pointer.
    KillDockingTimer();
    GDrag.Timer = SetTimer(nullptr, 0, UINT(M->GetWaitForDockingTime()), DockingDelayTimerProc);
    Style = dsNone;
    Site = nullptr;
  }
  if (Style == W->DockingStyle() && Site == W->DockControl()) {
    // The horizontal press offset is taken off so that the bar keeps its place under the pointer,
    // while Y stays the pointer's own because it picks the row on a horizontal site.
    if (Site) Site->MoveBar(W, {P.X - W->DragPressOffset().X, P.Y});
    else {
      TPoint O = W->DragPressOffset();
      SetWindowPos(W->Handle(), nullptr, P.X - O.X, P.Y - O.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
      W->SetBounds(P.X - O.X, P.Y - O.Y, W->GetWidth(), W->GetHeight());
    }
    return;
  }
  // Hidden while it changes parent and shape, so the steps in between do not show. The old site
  // closes the gap before the bar enters the new one.
  if (W->HandleAllocated())
    SetWindowPos(W->Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (TdxDockControl* Old = W->DockControl()) Old->UndockBar(W, true);
  if (Style != dsNone) {
    W->ChangeDocking(Style, Site);
    Site->DockBar(W, {P.X - W->DragPressOffset().X, P.Y}, true, false);
  } else {
    W->ChangeDocking(dsNone, nullptr);
    TSize S = W->GetBarSize(dsNone);
    TPoint O = W->DragPressOffset();
    // The pointer keeps to the caption, off its close button.
    const TRect Caption = W->CaptionRect();
    // The floating window may be narrower than the docked bar was. At 120 wide with a caption 18
    // high, a press offset of 150 is cut to 120 - 18 - 4 = 98. Vertically the pointer goes to the
    // middle of the caption.
    O.X = std::min<Integer>(O.X, S.cx - Caption.Height() - 4);
    O.Y = Caption.Top + Caption.Height() / 2;
    W->SetBounds(P.X - O.X, P.Y - O.Y, S.cx, S.cy);
  }
  W->SetVisible(true);
  if (W->HandleAllocated())
    SetWindowPos(W->Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  // Reached only when the style or the site changed; plain moves have returned above.
  M->DoBarDockingStyleChange(B);
}

void dxBarDragBarControl(TdxBarControl* W) {
  TdxBar* B = W->Bar();
  // The drag runs its own message loop, so another could start from inside it; GDrag.Bar turns
  // that away.
  if (!B->IsMovable() || GDrag.Bar) return;
  GDrag = {};
  GDrag.Bar = W;
  W->SetDragging(true);
  // The capture goes to a separate window, since the bar's own is hidden and shown again as it
  // changes sites.
  HWND Capture = dxBarCaptureWindow();
  SetCapture(Capture);
  MSG Msg;
  // The drag ends when the capture goes elsewhere or the window goes (its
  // bar hidden, its manager freed), even while input is being read.
  while (dxBarNextLoopMessage(Msg, [&] { return GetCapture() == Capture && IsLiveBarControl(W); })) {
    if (Msg.message == WM_KEYDOWN || Msg.message == WM_KEYUP || Msg.message == WM_SYSKEYDOWN ||
        Msg.message == WM_SYSKEYUP) {
      // Escape ends the drag just as releasing the button does; the bar stays where the last step
      // put it. Key messages are consumed here and not dispatched.
      if (Msg.wParam == VK_ESCAPE) break;
      if (Msg.wParam == VK_CONTROL) {
        // Ctrl re-evaluates at once where the bar goes.
        GDrag.LastPoint = {-100000, -100000};
        TPoint P;
        GetCursorPos(&P);
        dxBarMoveBarControl(W, P);
        GDrag.LastPoint = P;
      }
      continue;
    }
    if (Msg.message == WM_MOUSEMOVE) {
      // The message's own point: the cursor may already be further on.
      TPoint P{short(LOWORD(Msg.lParam)), short(HIWORD(Msg.lParam))};
      ClientToScreen(Msg.hwnd, &P);
      if (P == GDrag.LastPoint) continue;
      dxBarMoveBarControl(W, P);
      GDrag.LastPoint = P;
      continue;
    }
    if (Msg.message == WM_LBUTTONUP) break;
    TranslateMessage(&Msg);
    // Dispatching also runs DockingDelayTimerProc, because its timer has no window and arrives as
    // a WM_TIMER message of this thread.
    DispatchMessageA(&Msg);
  }
  KillDockingTimer();
  // Released only if still held here, since another window may have taken the capture and ended
  // the loop.
  if (GetCapture() == Capture) ReleaseCapture();
  GDrag = {};
  // The bar may have been destroyed during the loop, so W must not be touched before this test.
  // Afterwards the columns take their final places and the bar stores its own.
  if (!IsLiveBarControl(W)) return;
  W->SetDragging(false);
  if (TdxDockControl* D = W->DockControl()) D->UpdateColPositions();
  W->StoreBarPosition();
}
