/*
 * Prepares, sizes, places, shows and hides a form beside an owner rectangle. Popup runs these
 * steps in a fixed order, because the position depends on the form's final width and height. The
 * frame style feeds both the sizing, through the side widths, and the painting, so the two
 * switches over it must agree. Dispatch records which window lost the activation to the popup and
 * routes Esc and deactivation to HidePopup, which can hand the activation back.
 */
#include "controls/base/cxPopupWindow.h"

#include <algorithm>
#include "controls/base/cxControlHelpers.h"
#include "platform/forms/ControlMessages.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

TcxPopupWindow::TcxPopupWindow() : TForm(nullptr) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  FCxCanvas = std::make_unique<TcxCanvas>(FCanvas.get());
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  // The frame is painted even while the form has no children.
  SetControlState(ControlState() + TControlState{csCustomPaint});
}

TcxPopupWindow::~TcxPopupWindow() {
  FCxCanvas.reset();
  FCanvas.reset();
}

void TcxPopupWindow::ShiftChildren(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* C = Controls(i);
    C->SetBounds(C->GetLeft() + DX, C->GetTop() + DY, C->GetWidth(), C->GetHeight());
  }
}

// The children return to their natural places and stay there until the next CalcPopupSize applies
// the new frame's width.
void TcxPopupWindow::SetFrameStyle(TcxPopupFrameStyle Value) {
  ShiftChildren(-FAppliedShift.X, -FAppliedShift.Y);
  FAppliedShift = {};
  FFrameStyle = Value;
}

// These widths must equal the rings PaintFrame draws, two for fsRaised, or children placed at the
// inner edge would cover the frame.
int TcxPopupWindow::GetFrameWidth(TcxBorder) const {
  switch (FFrameStyle) {
    case fsFlat:
    case fsRaisedInner: return 1;
    case fsRaised: return 2;
    default: return 0;
  }
}

void TcxPopupWindow::CalcPopupSize() {
  if (!Adjustable) return;
  // The children's natural places are where they stand less the shift of
  // the previous sizing, so sizing twice changes nothing.
  ShiftChildren(-FAppliedShift.X, -FAppliedShift.Y);
  int MaxRight = 0, MaxBottom = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    const TControl* C = Controls(i);
    MaxRight = std::max(MaxRight, C->GetLeft() + C->GetWidth());
    MaxBottom = std::max(MaxBottom, C->GetTop() + C->GetHeight());
  }
  FAppliedShift = {GetSideWidth(bLeft), GetSideWidth(bTop)};
  ShiftChildren(FAppliedShift.X, FAppliedShift.Y);
  // One child at 0,0 of 100 by 50, with a flat frame and BorderSpace 2, gives sides of 3: the
  // child moves to 3,3 and the form becomes 106 by 56. Without children the form keeps its size.
  if (MaxRight != 0 || ControlCount() > 0) {
    SetWidth(GetSideWidth(bLeft) + MaxRight + GetSideWidth(bRight));
    SetHeight(GetSideWidth(bTop) + MaxBottom + GetSideWidth(bBottom));
  }
}

TRect TcxPopupWindow::GetOwnerScreenRect() const {
  // Without an OwnerParent the bounds are used unconverted, so they must already be in screen
  // coordinates.
  TRect R = OwnerBounds;
  if (OwnerParent) {
    const TPoint A = OwnerParent->ClientToScreen(R.TopLeft()), B = OwnerParent->ClientToScreen(R.BottomRight());
    R = {A, B};
  }
  return R;
}

void TcxPopupWindow::PreparePopup() {
  if (OwnerParent)
    if (TFont* F = OwnerParent->GetFont()) GetFont()->Assign(F);
}

void TcxPopupWindow::CalcPosition(TPoint& P) {
  const TRect R = GetOwnerScreenRect();
  TcxPopupAlignHorz AH = AlignHorz;
  TcxPopupAlignVert AV = AlignVert;
  const int W = GetWidth(), H = GetHeight();
  TPoint A{R.Left, R.Bottom};
  if (AH == pahCenter) A.X = P.X = (R.Left + R.Right - W) / 2;
  if (AV == pavCenter) A.Y = P.Y = (R.Top + R.Bottom - H) / 2;
  // P is the popup's top-left corner and A the anchor point that selects the monitor. AH and AV
  // are captured by reference, so the second call places the popup on the flipped side; centred
  // axes keep the values set above.
  auto Place = [&] {
    if (Direction == pdHorizontal) {
      if (AH == pahLeft) A.X = R.Left, P.X = R.Left - W;
      if (AH == pahRight) A.X = P.X = R.Right;
      if (AV == pavTop) A.Y = P.Y = R.Top;
      if (AV == pavBottom) P.Y = R.Bottom - H, A.Y = R.Bottom;
    } else {
      if (AH == pahLeft) A.X = P.X = R.Left;
      if (AH == pahRight) P.X = R.Right - W, A.X = R.Right;
      if (AV == pavTop) P.Y = R.Top - H, A.Y = R.Top;
      if (AV == pavBottom) A.Y = P.Y = R.Bottom;
    }
  };
  Place();
  TRect Work;
  GetMonitorWorkArea(A, Work);
  if (Direction == pdHorizontal) {
    const int Before = R.Left - Work.Left, After = Work.Right - R.Right;
    if (AH == pahLeft && P.X < Work.Left && Before <= After) AH = pahRight;
    else if (AH == pahRight && P.X + W > Work.Right && Before > After) AH = pahLeft;
  } else {
    // With a work area from 0 to 1000, an owner from 900 to 920 and H of 200, the bottom placement
    // would reach 1120. The 900 above exceeds the 80 below, so the popup flips to the top at 700.
    const int Before = R.Top - Work.Top, After = Work.Bottom - R.Bottom;
    if (AV == pavTop && P.Y < Work.Top && Before <= After) AV = pavBottom;
    else if (AV == pavBottom && P.Y + H > Work.Bottom && Before > After) AV = pavTop;
  }
  Place();
  if (Direction == pdVertical || AH == pahCenter) {
    // The left edge is corrected last, so a popup wider than the work area keeps its left side
    // visible. An uncentred axis along Direction is not clamped, as that could push the popup over
    // its owner.
    if (P.X + W > Work.Right) P.X = Work.Right - W;
    if (P.X < Work.Left) P.X = Work.Left;
  }
  if (Direction == pdHorizontal || AV == pavCenter) {
    if (P.Y + H > Work.Bottom) P.Y = Work.Bottom - H;
    if (P.Y < Work.Top) P.Y = Work.Top;
  }
}

void TcxPopupWindow::PaintFrame(TcxCanvas* ACanvas) {
  const TRect R{0, 0, GetWidth(), GetHeight()};
  switch (FFrameStyle) {
    case fsFlat: ACanvas->FrameSides(R, FrameColor, 1, cxBordersAll); break;
    case fsRaisedInner: ACanvas->Draw3DEdgeRing(R, false, false); break;
    case fsRaised: {
      ACanvas->Draw3DEdgeRing(R, false, true);
      TRect I = R;
      I.Left += 1;
      I.Top += 1;
      I.Right -= 1;
      I.Bottom -= 1;
      ACanvas->Draw3DEdgeRing(I, false, false);
      break;
    }
    default: break;
  }
}

void TcxPopupWindow::Popup() {
  PreparePopup();
  CalcPopupSize();
  TPoint P;
  CalcPosition(P);
  SetLeft(P.X);
  CalcPosition(P);
  SetTop(P.Y);
  Show();
}

void TcxPopupWindow::HidePopup() {
  if (FHiding || !GetVisible()) return;
  // Hiding and reactivating can send deactivation messages that lead back here through Dispatch;
  // the flag makes such a nested call return at once.
  FHiding = true;
  // Whoever had the activation before gets it back when the popup still
  // holds it (Esc); a click elsewhere has already given it away.
  const bool WasActive = HandleAllocated() && GetActiveWindow() == Handle();
  Hide();
  if (WasActive && FPrevActiveWnd && IsWindow(FPrevActiveWnd) && IsWindowVisible(FPrevActiveWnd))
    SetActiveWindow(FPrevActiveWnd);
  FHiding = false;
}

void TcxPopupWindow::PaintWindow(HDC DC) {
  // The inherited painting comes first so that the frame ends up on top of it.
  inherited::PaintWindow(DC);
  TCanvas C;
  C.SetHandle(DC);
  TcxCanvas Cx(&C);
  PaintFrame(&Cx);
  C.SetHandle(nullptr);
}

void TcxPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      inherited::Dispatch(Message);
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        FPrevActiveWnd = HWND(Message.LParam);
        // Keeps the previous window's title bar drawn as active while the popup holds the
        // activation.
        if (FPrevActiveWnd && IsWindow(FPrevActiveWnd)) SendMessageA(FPrevActiveWnd, WM_NCACTIVATE, TRUE, 0);
      }
      return;
    case WM_ACTIVATEAPP:
      inherited::Dispatch(Message);
      if (Message.WParam == 0) {
        // The whole application is losing activation, so the title bar kept active above is now
        // drawn inactive.
        if (FPrevActiveWnd && IsWindow(FPrevActiveWnd)) SendMessageA(FPrevActiveWnd, WM_NCACTIVATE, FALSE, 0);
        HidePopup();
      }
      return;
    case CM_DEACTIVATE:
      inherited::Dispatch(Message);
      HidePopup();
      return;
    case CM_DIALOGKEY:
      if (Message.WParam == VK_ESCAPE) {
        HidePopup();
        Message.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) {
        HidePopup();
        return;
      }
      break;
    case CM_VISIBLECHANGED:
      inherited::Dispatch(Message);
      VisibilityModified();
      return;
    default:
      break;
  }
  inherited::Dispatch(Message);
}
