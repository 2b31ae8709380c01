/*
 * Paints a grid by handing the cells in view to OnDrawCell, and keeps a current cell and a top row
 * that keys, mouse, wheel and scroll bar change. Requested moves go through FocusCell, which
 * scrolls with SetTopRow; user moves enter by MoveTo, which adds the click. CellRect and
 * MouseToCell are two directions of one mapping, so a change of cell spacing must reach both.
 * Counts stay at 1 or more and cell sizes positive, and the clamps and divisions rely on it.
 */
#include "platform/forms/Grids.h"

#include <algorithm>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TDrawGrid::Published(TPublished<TDrawGrid>& P) {
  P.Property("Align", &TDrawGrid::GetAlign, &TDrawGrid::SetAlign).Default(alNone);
  P.Property("Anchors", &TDrawGrid::GetAnchors, &TDrawGrid::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("ColCount", &TDrawGrid::GetColCount, &TDrawGrid::SetColCount).Default(5);
  P.Property("RowCount", &TDrawGrid::GetRowCount, &TDrawGrid::SetRowCount).Default(5);
  P.Property("DefaultColWidth", &TDrawGrid::GetDefaultColWidth, &TDrawGrid::SetDefaultColWidth).Default(64);
  P.Property("DefaultRowHeight", &TDrawGrid::GetDefaultRowHeight, &TDrawGrid::SetDefaultRowHeight).Default(24);
  P.Property("ScrollBars", &TDrawGrid::GetScrollBars, &TDrawGrid::SetScrollBars).Default(ssNone);
  P.Property("TabOrder", &TDrawGrid::GetTabOrder, &TDrawGrid::SetTabOrder).Default(-1);
  P.Property("Visible", &TDrawGrid::GetVisible, &TDrawGrid::SetVisible).Default(true);
  P.Property("OnClick", &TDrawGrid::OnClick, &TDrawGrid::OnClick);
  P.Property("OnDrawCell", &TDrawGrid::OnDrawCell, &TDrawGrid::OnDrawCell);
}

void TDrawGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The style takes effect when the window is made, which is why SetScrollBars recreates an
  // existing one.
  if (HasVertBar()) Params.Style |= WS_VSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDrawGrid::SetColCount(Integer Value) {
  Value = std::max(Value, 1);
  if (Value == FColCount) return;
  FColCount = Value;
  FCol = std::min(FCol, FColCount - 1);
  Invalidate();
}

void TDrawGrid::SetRowCount(Integer Value) {
  Value = std::max(Value, 1);
  if (Value == FRowCount) return;
  FRowCount = Value;
  FRow = std::min(FRow, FRowCount - 1);
  // Keeps the last page full: with 10 rows visible and top row 90, cutting 100 rows to 50 gives
  // top row 40.
  FTopRow = std::clamp(FTopRow, 0, std::max(FRowCount - VisibleRowCount(), 0));
  UpdateScrollBar();
  Invalidate();
}

void TDrawGrid::SetDefaultColWidth(Integer Value) {
  if (Value == FColWidth || Value <= 0) return;
  FColWidth = Value;
  Invalidate();
}

void TDrawGrid::SetDefaultRowHeight(Integer Value) {
  if (Value == FRowHeight || Value <= 0) return;
  FRowHeight = Value;
  UpdateScrollBar();
  Invalidate();
}

void TDrawGrid::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}

// A client height of 100 with rows of 24 gives 100 / 25 = 4. The minimum of 1 keeps paging moving
// in a window shorter than one row.
Integer TDrawGrid::VisibleRowCount() const {
  // Each row is followed by a one-pixel grid line.
  return std::max(ClientHeight() / (FRowHeight + 1), 1);
}

void TDrawGrid::SetTopRow(Integer Value) {
  Value = std::clamp(Value, 0, std::max(FRowCount - VisibleRowCount(), 0));
  if (Value == FTopRow) return;
  FTopRow = Value;
  UpdateScrollBar();
  Invalidate();
}

void TDrawGrid::FocusCell(Integer ACol, Integer ARow) {
  ACol = std::clamp(ACol, 0, FColCount - 1);
  ARow = std::clamp(ARow, 0, FRowCount - 1);
  if (ACol != FCol || ARow != FRow) {
    // The old cell is marked before the fields change, so that it is redrawn without its
    // selection.
    InvalidateCell(FCol, FRow);
    FCol = ACol;
    FRow = ARow;
    InvalidateCell(FCol, FRow);
  }
  // Runs even when the cell did not change, so a current cell scrolled out of view comes back.
  // With top row 0 and 4 rows visible, row 6 gives top row 3.
  if (FRow < FTopRow)
    SetTopRow(FRow);
  else if (FRow >= FTopRow + VisibleRowCount())
    SetTopRow(FRow - VisibleRowCount() + 1);
}

TRect TDrawGrid::CellRect(Integer ACol, Integer ARow) const {
  // Rows below the client area still get a rectangle; Paint relies on that to find where to stop.
  if (ACol < 0 || ACol >= FColCount || ARow < FTopRow || ARow >= FRowCount) return TRect{};
  const Integer X = ACol * (FColWidth + 1), Y = (ARow - FTopRow) * (FRowHeight + 1);
  return TRect{X, Y, X + FColWidth, Y + FRowHeight};
}

bool TDrawGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const {
  ACol = ARow = -1;
  // Tested before dividing, since -10 / 65 is 0 and would count as the first column. A point on a
  // grid line belongs to the cell left of it or above it.
  if (X < 0 || Y < 0) return false;
  const Integer C = X / (FColWidth + 1), R = FTopRow + Y / (FRowHeight + 1);
  if (C >= FColCount || R >= FRowCount) return false;
  ACol = C;
  ARow = R;
  return true;
}

void TDrawGrid::InvalidateCell(Integer ACol, Integer ARow) {
  if (!HandleAllocated()) return;
  TRect R = CellRect(ACol, ARow);
  if (R.IsEmpty()) return;
  // The extra pixel takes in the grid lines around the cell, in case a handler draws there.
  InflateRect(&R, 1, 1);
  InvalidateRect(Handle(), &R, FALSE);
}

void TDrawGrid::UpdateScrollBar() {
  if (!HandleAllocated() || !HasVertBar()) return;
  SCROLLINFO SI{};
  SI.cbSize = sizeof SI;
  SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  SI.nMin = 0;
  // nMax is inclusive, so the bar's furthest position is nMax - nPage + 1, the same limit
  // SetTopRow clamps to.
  SI.nMax = FRowCount - 1;
  SI.nPage = UINT(VisibleRowCount());
  SI.nPos = FTopRow;
  SetScrollInfo(Handle(), SB_VERT, &SI, TRUE);
}

void TDrawGrid::Paint() {
  TCanvas* C = Canvas();
  const TRect Client = GetClientRect();
  C->Brush()->SetColor(GetColor());
  C->FillRect(Client);
  const bool HasFocus = Focused();
  for (Integer R = FTopRow; R < FRowCount; ++R) {
    const TRect Row = CellRect(0, R);
    if (Row.Top >= Client.Bottom) break;
    for (Integer Col = 0; Col < FColCount; ++Col) {
      const TRect Cell = CellRect(Col, R);
      if (Cell.Left >= Client.Right) break;
      TGridDrawState State;
      if (Col == FCol && R == FRow) {
        State.Include(gdSelected);
        if (HasFocus) State.Include(gdFocused);
      }
      if (OnDrawCell) OnDrawCell(this, Col, R, Cell, State);
    }
  }
}

void TDrawGrid::MoveTo(Integer ACol, Integer ARow) {
  FocusCell(ACol, ARow);
  Click();
}

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  Integer C, R;
  if (Button == mbLeft && MouseToCell(X, Y, C, R)) {
    // The second press of a double click only reports the double click.
    if (!Shift.Contains(ssDouble)) MoveTo(C, R);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDrawGrid::KeyDown(Word& Key, TShiftState Shift) {
  Integer C = FCol, R = FRow;
  switch (Key) {
    case VK_LEFT: --C; break;
    case VK_RIGHT: ++C; break;
    case VK_UP: --R; break;
    case VK_DOWN: ++R; break;
    case VK_HOME: C = 0; break;
    case VK_END: C = FColCount - 1; break;
    case VK_PRIOR: R -= VisibleRowCount(); break;
    case VK_NEXT: R += VisibleRowCount(); break;
    default: TCustomControl::KeyDown(Key, Shift); return;
  }
  C = std::clamp(C, 0, FColCount - 1);
  R = std::clamp(R, 0, FRowCount - 1);
  // Unlike a mouse press on the current cell, a key that cannot move it gives no click, but it is
  // still consumed.
  if (C != FCol || R != FRow) MoveTo(C, R);
  Key = 0;
}

void TDrawGrid::DoEnter() {
  // gdFocused depends on the focus, so the current cell has to be redrawn.
  InvalidateCell(FCol, FRow);
  TCustomControl::DoEnter();
}

void TDrawGrid::DoExit() {
  InvalidateCell(FCol, FRow);
  TCustomControl::DoExit();
}

void TDrawGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Without this a dialog's keyboard handling would take the arrow keys to move between
      // controls.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_VSCROLL: {
      Integer Top = FTopRow;
      switch (LOWORD(Message.WParam)) {
        case SB_LINEUP: --Top; break;
        case SB_LINEDOWN: ++Top; break;
        case SB_PAGEUP: Top -= VisibleRowCount(); break;
        case SB_PAGEDOWN: Top += VisibleRowCount(); break;
        case SB_TOP: Top = 0; break;
        // Lies past the last row; SetTopRow brings it back to the last full page.
        case SB_BOTTOM: Top = FRowCount; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO SI{};
          SI.cbSize = sizeof SI;
          // The message carries only 16 bits of the thumb position, so the full value is asked of
          // the scroll bar.
          SI.fMask = SIF_TRACKPOS;
          GetScrollInfo(Handle(), SB_VERT, &SI);
          Top = SI.nTrackPos;
          break;
        }
        default: break;
      }
      SetTopRow(Top);
      Message.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL:
      if (HasVertBar()) {
        SetTopRow(FTopRow + (GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0 ? -1 : 1));
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
  // Runs after the inherited handling: the page size follows the client height, and a new window
  // has no scroll range yet.
  if (Message.Msg == WM_SIZE || Message.Msg == WM_CREATE) UpdateScrollBar();
}
