/*
 * Shows a pop-up grid of page cells from which the user picks a number of rows and columns by
 * mouse or keyboard. Execute chooses the side the window opens to, sizes the grid, then pumps
 * messages until FResult leaves 0: 1 accepts and 2 cancels. Mouse and key input both end in
 * SelectCells, which may grow the grid and then repaints just the cells that changed. FPlacement
 * is the shared key to the geometry: sizing, cell rectangles, hit testing and arrow keys all read
 * it, so they must agree on its four values.
 */
#include "preview/controls/dxfmMnPg.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/ImageListHandles.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

namespace {
// Rounds up, and gives 0 for zero or negative A, which is how a point before the first cell
// selects nothing. With B = 26, 26 gives 1 and 27 gives 2.
Integer CeilDiv(Integer A, Integer B) { return A <= 0 ? 0 : (A + B - 1) / B; }
}  // namespace

TfmPageChooser::TfmPageChooser(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  SetKeyPreview(false);
}

void TfmPageChooser::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Assigned, not or-ed in, so no border or caption bits survive and the client area is the whole
  // window. Client() and PaintGrid rely on that when they count the two-pixel frame from 0, 0.
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

// The result tells which way the grid grows: 0 left and up, 1 right and up, 2 right and down, 3
// left and down. The 6 is the frame and margin, three pixels a side. With a work area of 800 by
// 600, an anchor at 700, 300 and 4 columns by 3 rows of 26-pixel cells, the right edge would be
// 810 and the bottom 384, so the answer is 3.
Integer TfmPageChooser::CalcPlacement(TPoint Anchor, Integer Columns, Integer Rows, TSize Cell,
                                      const TRect& WorkArea) {
  const bool FitsDown = Anchor.Y + Cell.cy * Rows + 6 <= WorkArea.Bottom;
  const bool FitsRight = Anchor.X + Cell.cx * Columns + 6 <= WorkArea.Right;
  if (!FitsDown) return FitsRight ? 1 : 0;
  return FitsRight ? 2 : 3;
}

TSize TfmPageChooser::CellSize() const {
  if (!FImages) return {26, 26};
  // One and a half times the image plus 2: a 16-pixel image gives 26, the same as the size used
  // without images. PaintGrid insets the image by 5 on each side, which leaves exactly 16.
  return {MulDiv(FImages->GetWidth(), 3, 2) + 2, MulDiv(FImages->GetHeight(), 3, 2) + 2};
}

Integer TfmPageChooser::CaptionHeight() const {
  TFont* F = GetFont();
  const Integer Px = F->GetHeight() < 0 ? -F->GetHeight() : MulDiv(F->GetSize(), GetPixelsPerInch(), 72);
  return MulDiv(Px, GetPixelsPerInch(), 72) + 6;
}

bool TfmPageChooser::FlatLook() const { return PSEngine()->DialogsLookAndFeel != pslfStandard; }
TColor TfmPageChooser::BackgroundColor() const { return FlatLook() ? clWindow : clBtnFace; }

TRect TfmPageChooser::Client() const { return {2, 2, GetWidth() - 2, GetHeight() - 2}; }

// Column 0 and row 0 are the ones nearest the corner the grid grows from, so for leftward or
// upward growth the cells are counted from the right or bottom edge.
TRect TfmPageChooser::CellRect(Integer Col, Integer Row) const {
  const TSize C = CellSize();
  const TRect Cl = Client();
  const Integer L = FPlacement == 1 || FPlacement == 2 ? Cl.Left + Col * C.cx + 1 : Cl.Right - (Col + 1) * C.cx - 1;
  const Integer T = FPlacement == 2 || FPlacement == 3 ? Cl.Top + Row * C.cy + 1 : Cl.Bottom - (Row + 1) * C.cy - 1;
  return {L, T, L + C.cx, T + C.cy};
}

// The caption lies on the side the rows grow towards, opposite row 0, so it moves outwards as rows
// are added.
TRect TfmPageChooser::CaptionRect() const {
  TRect R = Client();
  R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (FPlacement == 2 || FPlacement == 3)
    R.Top = R.Bottom - CaptionHeight();
  else
    R.Bottom = R.Top + CaptionHeight();
  return R;
}

AnsiString TfmPageChooser::CaptionText() const {
  if (FSelCols > 0 && FSelRows > 0)
    return Format("%d x %d %s", {FSelRows, FSelCols, dxPSLoadStr(64298)});
  return dxPSLoadStr(sdxBtnCancel);
}

void TfmPageChooser::SetColCount(Integer Value) {
  // The first call may set any count; after that the grid only grows, and not past the maximum.
  if (!(FColCount == 0 || (Value > FColCount && Value <= FMaxCols))) return;
  const TSize C = CellSize();
  const Integer W = Value * C.cx + 6;
  if (FPlacement == 0 || FPlacement == 3) {
    const Integer Right = GetLeft() + GetWidth();
    // The right edge stays put, so growing moves the client origin left, and a mouse at rest gets
    // a larger client X. Shifting the remembered point by the same amount, 26 for one more
    // 26-pixel column, lets WndProc see the next move message at that spot as no movement.
    if (FColCount > 0) FLastMouse.X += C.cx * (Value - FColCount);
    SetBounds(Right - W, GetTop(), W, GetHeight());
  } else
    SetBounds(GetLeft(), GetTop(), W, GetHeight());
  FColCount = Value;
  // While growing, this is provisional, as SelectCells sets the final selection right after. On
  // opening it stands: a grid of 3 columns starts with 2 selected.
  FSelCols = Value - 1;
  if (HandleAllocated()) {
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
  }
}

void TfmPageChooser::SetRowCount(Integer Value) {
  if (!(FRowCount == 0 || (Value > FRowCount && Value <= FMaxRows))) return;
  const TSize C = CellSize();
  const Integer H = Value * C.cy + CaptionHeight() + 6;
  // Upward growth keeps the bottom edge fixed and shifts the remembered mouse point down, as
  // SetColCount does for the other axis.
  if (FPlacement == 0 || FPlacement == 1) {
    const Integer Bottom = GetTop() + GetHeight();
    if (FRowCount > 0) FLastMouse.Y += C.cy * (Value - FRowCount);
    SetBounds(GetLeft(), Bottom - H, GetWidth(), H);
  } else
    SetBounds(GetLeft(), GetTop(), GetWidth(), H);
  FRowCount = Value;
  FSelRows = Value - 1;
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

// Repaints the cells whose state differs between the old and the present selection, plus the
// caption with its counts. Going from 2 by 2 to 3 columns by 2 rows touches only the two cells of
// the third column.
void TfmPageChooser::InvalidateSelectionChange(Integer OldCols, Integer OldRows) {
  if (!HandleAllocated()) return;
  for (Integer R = 0; R < FRowCount; ++R)
    for (Integer C = 0; C < FColCount; ++C) {
      const bool Was = C < OldCols && R < OldRows, Is = C < FSelCols && R < FSelRows;
      if (Was != Is) {
        const TRect Cell = CellRect(C, R);
        InvalidateRect(Handle(), &Cell, FALSE);
      }
    }
  const TRect Cap = CaptionRect();
  InvalidateRect(Handle(), &Cap, FALSE);
}

// With Tracking the grid first grows towards the wanted size, and what is still beyond it is
// clamped to the last cell. Without Tracking the grid keeps its size, and a point past its edge
// clears that direction, so the caption turns to the cancel text.
void TfmPageChooser::SelectCells(Integer Cols, Integer Rows, bool Tracking) {
  if (Tracking && Cols > 0 && Rows > 0) {
    while (FColCount < std::min(Cols, FMaxCols)) SetColCount(FColCount + 1);
    while (FRowCount < std::min(Rows, FMaxRows)) SetRowCount(FRowCount + 1);
  } else if (!Tracking) {
    if (Cols > FColCount) Cols = 0;
    if (Rows > FRowCount) Rows = 0;
  }
  Cols = std::clamp(Cols, 0, FColCount);
  Rows = std::clamp(Rows, 0, FRowCount);
  // Read after any growth, since SetColCount and SetRowCount change the selection too; they have
  // already invalidated the whole window.
  const Integer OldC = FSelCols, OldR = FSelRows;
  FSelCols = Cols;
  FSelRows = Rows;
  InvalidateSelectionChange(OldC, OldR);
}

void TfmPageChooser::TrackMouse(TPoint P) {
  const TSize C = CellSize();
  const Integer X = P.X - 2, Y = P.Y - 2;  // client coordinates of the grid
  // Counts cells from the side the grid grows from. Growing right with 26-pixel cells, P.X = 28
  // gives X = 26 and one column, P.X = 29 gives two.
  Integer Cols = FPlacement == 1 || FPlacement == 2 ? CeilDiv(X, C.cx) : CeilDiv(GetWidth() - X - 6, C.cx);
  Integer Rows = FPlacement == 2 || FPlacement == 3 ? CeilDiv(Y, C.cy) : CeilDiv(GetHeight() - Y - 6, C.cy);
  // Takes off the column that would push the window's right edge past the work area; the next
  // check does the same for rows at the bottom.
  if ((FPlacement == 1 || FPlacement == 2) && GetLeft() + Cols * C.cx + 6 > FWorkArea.Right) --Cols;
  if ((FPlacement == 2 || FPlacement == 3) && GetTop() + Rows * C.cy + CaptionHeight() + 6 > FWorkArea.Bottom)
    --Rows;
  SelectCells(Cols, Rows, FTracking);
}

void TfmPageChooser::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE || Shift.Contains(ssAlt)) {
    FResult = 2;
    return;
  }
  if (Key == VK_RETURN) {
    FResult = 1;
    return;
  }
  Integer Cols = FSelCols, Rows = FSelRows;
  const bool GrowRight = FPlacement == 1 || FPlacement == 2, GrowDown = FPlacement == 2 || FPlacement == 3;
  // An arrow pointing away from the origin corner adds a cell. The other direction is raised from
  // 0 to 1, as a selection needs both: from nothing, one key press gives 1 by 1.
  auto Grow = [](Integer& A, Integer& Other) {
    ++A;
    if (Other == 0) Other = 1;
  };
  auto Shrink = [](Integer& A) { A = std::max(A - 1, 1); };
  switch (Key) {
    case VK_RIGHT: GrowRight ? Grow(Cols, Rows) : Shrink(Cols); break;
    case VK_LEFT: GrowRight ? Shrink(Cols) : Grow(Cols, Rows); break;
    case VK_DOWN: GrowDown ? Grow(Rows, Cols) : Shrink(Rows); break;
    case VK_UP: GrowDown ? Shrink(Rows) : Grow(Rows, Cols); break;
    default: return;
  }
  // Passing true lets the arrow keys enlarge the grid just as a drag does, up to the maximum
  // counts.
  SelectCells(Cols, Rows, true);
  Key = 0;
}

void TfmPageChooser::PaintGrid(HDC DC) {
  const TColor Bg = BackgroundColor();
  auto Frame = [&](TRect R, TColor C) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(C));
    FrameRect(DC, &R, B);
    DeleteObject(B);
  };
  auto Fill = [&](TRect R, TColor C) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(C));
    FillRect(DC, &R, B);
    DeleteObject(B);
  };
  // The frame around the window (the non-client edge of the grid).
  TRect W{0, 0, GetWidth(), GetHeight()};
  // Both looks draw a frame two pixels thick, the inset that Client() uses.
  if (FlatLook()) {
    Frame(W, clBtnShadow);
    Frame({1, 1, W.Right - 1, W.Bottom - 1}, clWindow);
  } else
    DrawEdge(DC, &W, EDGE_RAISED, BF_RECT);
  const TRect Cl = Client();
  Fill(Cl, Bg);
  Frame(Cl, Bg);
  for (Integer R = 0; R < FRowCount; ++R)
    for (Integer C = 0; C < FColCount; ++C) {
      TRect Cell = CellRect(C, R);
      if (!RectVisible(DC, &Cell)) continue;
      Frame(Cell, Bg);
      Cell = {Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1};
      Frame(Cell, clBtnShadow);
      Cell = {Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1};
      Fill(Cell, C < FSelCols && R < FSelRows ? clHighlight : clWindow);
      Cell = {Cell.Left + 3, Cell.Top + 3, Cell.Right - 3, Cell.Bottom - 3};
      if (FImages && FImageIndex >= 0) ImageList_Draw(FImages->GetHandle(), FImageIndex, DC, Cell.Left, Cell.Top, ILD_TRANSPARENT);
    }
  TRect Cap = CaptionRect();
  Frame(Cap, Bg);
  TRect In{Cap.Left + 1, Cap.Top + 1, Cap.Right - 1, Cap.Bottom - 1};
  if (FlatLook())
    Fill(In, clWindow);
  else
    DrawEdge(DC, &In, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
  // The form's font is selected only for the caption and the old object put back before the DC is
  // returned.
  HGDIOBJ Old = SelectObject(DC, GetFont()->GetHandle());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(clBtnText));
  AnsiString T = CaptionText();
  DrawTextA(DC, T.data(), Integer(T.size()), &In, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(DC, Old);
}

void TfmPageChooser::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // PaintGrid covers every pixel itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_PAINT: {
      PAINTSTRUCT PS;
      HDC DC = BeginPaint(Handle(), &PS);
      PaintGrid(DC);
      EndPaint(Handle(), &PS);
      Message.Result = 0;
      return;
    }
    case WM_MOUSEMOVE: {
      const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      // Skips moves to the same point, including those that follow from the window growing under a
      // mouse at rest.
      if (P != FLastMouse) {
        FLastMouse = P;
        TrackMouse(P);
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      // The capture also delivers clicks outside the window, and such a click cancels. One inside
      // starts tracking, after which moving the mouse can enlarge the grid.
      if (Client().Contains(P)) {
        FTracking = true;
        TrackMouse(P);
      } else {
        FResult = 2;
      }
      break;
    }
    case WM_LBUTTONUP:
      // A release counts only after a press inside, so letting go of a button pressed before the
      // window opened does not close it.
      if (FTracking) {
        const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        TrackMouse(P);
        FResult = FSelCols > 0 && FSelRows > 0 ? 1 : 2;
      }
      break;
    case WM_NCLBUTTONDOWN:
    case WM_KILLFOCUS:
      // Losing the focus cancels, but must not overwrite a choice already made, for instance when
      // Execute hides the window.
      if (FResult == 0) FResult = 2;
      break;
    default: break;
  }
  TForm::WndProc(Message);
}

bool TfmPageChooser::Execute(TCustomImageList* AImages, Integer AImageIndex, TPoint AAnchor, Integer& ARows,
                             Integer& AColumns, Integer AMaxRows, Integer AMaxColumns, Integer AAnchorHeight) {
  FImages = AImages;
  FImageIndex = AImageIndex;
  FMaxRows = std::max(AMaxRows, 1);
  FMaxCols = std::max(AMaxColumns, 1);
  FWorkArea = GetDesktopWorkArea();
  const TSize C = CellSize();
  // The placement must be known before the counts are set, as SetColCount and SetRowCount use it
  // to decide which edge stays fixed. Both counts must still be 0 here for their first values to
  // be taken whatever they are.
  FPlacement = CalcPlacement(AAnchor, AColumns, ARows, C, FWorkArea);
  SetBounds(AAnchor.X, AAnchor.Y, 0, 0);
  SetColCount(std::clamp(AColumns, 1, FMaxCols));
  SetRowCount(std::clamp(ARows, 1, FMaxRows));
  Integer L = AAnchor.X, T = AAnchor.Y;
  // When growing left the window sits flush with the work area's right edge; when growing up it
  // ends AAnchorHeight above the anchor, leaving that strip uncovered.
  if (FPlacement == 0 || FPlacement == 3) L = FWorkArea.Right - GetWidth();
  if (FPlacement == 0 || FPlacement == 1) T = AAnchor.Y - GetHeight() - AAnchorHeight;
  SetBounds(L, T, GetWidth(), GetHeight());
  FResult = 0;
  Show();
  // Needed to receive moves and clicks outside the window while the loop below runs.
  SetCapture(Handle());
  while (FResult == 0 && Application && !Application->Terminated()) Application->HandleMessage();
  if (GetCapture() == Handle()) ReleaseCapture();
  Hide();
  // Return can end the loop with nothing selected, so the counts are checked again. On any other
  // outcome, including the application terminating, ARows and AColumns keep the caller's values.
  if (FResult == 1 && FSelCols > 0 && FSelRows > 0) {
    ARows = FSelRows;
    AColumns = FSelCols;
    return true;
  }
  return false;
}

bool ShowPageChooser(TCustomImageList* AImages, Integer AImageIndex, TPoint AAnchor, Integer& ARows,
                     Integer& AColumns, Integer AMaxRows, Integer AMaxColumns, Integer AAnchorHeight) {
  // A new form for each call, because Execute does not reset the grid counts.
  TfmPageChooser F(nullptr);
  return F.Execute(AImages, AImageIndex, AAnchor, ARows, AColumns, AMaxRows, AMaxColumns, AAnchorHeight);
}
