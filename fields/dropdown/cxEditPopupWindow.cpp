/*
 * Lays out, paints and drives the window that drops down from an editor, with its border, client
 * edge, shadow band and a panel holding a size grip and close button. The window copies its
 * settings into a view info, which turns the window's size into rectangles; painting and the mouse
 * handlers read those rectangles, so a layout must come before hit testing. Opening needs the size
 * before the position, because the position decides which corner carries the grip. A mouse resize
 * moves an outline kept in one shared state, and the window itself takes the new bounds when the
 * button is released.
 */
#include <algorithm>
#include "controls/base/cxControlHelpers.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/painters/cxLookAndFeelPainters.h"
#include "fields/dropdown/cxDropDownEdit.h"
#include "platform/forms/ControlMessages.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Colors.h"
#include "platform/win/DragFrame.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "platform/rtl/Utf16.h"

namespace {
using BS = TcxEditPopupBorderStyle;

// One resize at a time in the whole program.
struct TSizingState {
  bool InProgress = false;
  // Set while a sizing cursor is showing, so that UpdateSizingCursor puts the default cursor back
  // once and then leaves it alone.
  bool CursorShown = false;
  // -1 drags the left or top edge, 1 the right or bottom edge, and 0 leaves that axis alone.
  int Horz = 0, Vert = 0;
  // Distance from the pointer to the dragged edge at the press; keeping it constant stops the edge
  // from jumping to the pointer.
  TPoint Grab;
  // The last accepted outline, which MouseUp applies to the window. EraseFrame leaves it
  // untouched.
  TRect Last;
  TRect Frame;  // the bounds the frame on the screen stands for; empty when none
} GSizing;

// The outline the user sees while sizing. Made at the first drag, after
// the display's own state, so that at exit it goes first.
TDragFrame& SizingFrame() {
  static TDragFrame Frame;
  return Frame;
}

// Negative amounts shrink the rectangle; the drawing code uses -1 to step inward one ring at a
// time.
TRect Inflated(TRect R, int DX, int DY) {
  R.Left -= DX;
  R.Top -= DY;
  R.Right += DX;
  R.Bottom += DY;
  return R;
}

void EraseFrame() {
  SizingFrame().Hide();
  GSizing.Frame = TRect();
}
// The outline leaves out the 3-pixel shadow band, while GSizing.Frame records the full bounds,
// shadow included.
void MoveFrame(const TRect& R, int Thickness, bool Shadow) {
  TRect F = R;
  if (Shadow) {
    F.Right -= 3;
    F.Bottom -= 3;
  }
  SizingFrame().Show(F, Thickness);
  GSizing.Frame = R;
}

// The window theme's close button and the scroll bar's size box.
constexpr int WP_CLOSEBUTTON = 18;
constexpr int SBP_SIZEBOX = 10;
constexpr int SZB_RIGHTALIGN = 1;

// A null result tells callers to fall back to the classic look or to system metrics.
HTHEME NativeTheme(bool ANativeStyle, TdxThemedObjectType AClass) {
  return IsNativeThemeAvailable(ANativeStyle, AClass) ? GetThemeHandle(AClass) : nullptr;
}

// The theme's own size of a part; 0 by 0 when it has none.
TSize ThemePartSize(HTHEME T, int APart, int AState) {
  TSize S{0, 0};
  if (T && GetThemePartSize(T, nullptr, APart, AState, nullptr, TS_TRUE, &S) != S_OK) S = {0, 0};
  return S;
}

// Equal signs lie on one diagonal: (1, 1) is bottom right and (-1, -1) top left, both NWSE.
// Opposite signs, such as (1, -1) for top right, give NESW.
TCursor SizingCursor(int H, int V) {
  if (H != 0 && V != 0) return H == V ? crSizeNWSE : crSizeNESW;
  if (H != 0) return crSizeWE;
  if (V != 0) return crSizeNS;
  return crDefault;
}
}  // namespace

// --- View info.

int TcxCustomEditPopupWindowViewInfo::FrameWidth() const {
  if (NativeStyle) return 1;
  switch (PopupBorderStyle) {
    case BS::epbsSingle: return 1;
    case BS::epbsFrame3D: return 4;
    case BS::epbsFlat: return 2;
    default: return 0;
  }
}

// Matches the rings DrawContents paints for the client edge: the flat style without native drawing
// gets one, as the inner ring is skipped there.
int TcxCustomEditPopupWindowViewInfo::ClientEdgeWidth() const {
  if (NativeStyle) return 2;
  switch (PopupBorderStyle) {
    case BS::epbsSingle:
    case BS::epbsFrame3D: return 2;
    case BS::epbsFlat: return 1;
    default: return 0;
  }
}

HTHEME TcxCustomEditPopupWindowViewInfo::WindowTheme() const {
  return SysPanelStyle ? NativeTheme(NativeStyle, totWindow) : nullptr;
}

HTHEME TcxCustomEditPopupWindowViewInfo::ScrollBarTheme() const { return NativeTheme(NativeStyle, totScrollBar); }

// Takes the tallest of the system metrics and, when themed, of the two theme parts.
// MinSysPanelHeight can raise the result but not lower it: with a base of 17, a minimum of 20
// gives 20 and a minimum of 10 gives 17.
int TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight() const {
  int Base = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  if (HTHEME W = WindowTheme()) {
    Base = std::max(Base, ThemePartSize(W, WP_CLOSEBUTTON, 1).cy);
    Base = std::max(Base, ThemePartSize(ScrollBarTheme(), SBP_SIZEBOX, SZB_RIGHTALIGN).cy);
  }
  return MinSysPanelHeight > 0 && MinSysPanelHeight > Base ? MinSysPanelHeight : Base;
}

// Besides filling E, this sets SysPanelHeight and SizingOffset, which painting and hit testing
// read later. A flat border with client edge and shadow but no panel gives 2 + 1 = 3 on the left
// and top, and 3 + 3 = 6 on the right and bottom.
void TcxCustomEditPopupWindowViewInfo::CalculateClientExtents(TRect& E) {
  const int Side = FrameWidth() + (ClientEdge ? ClientEdgeWidth() : 0);
  E = {Side, Side, Side, Side};
  if (Shadow) {
    E.Right += 3;
    E.Bottom += 3;
  }
  if (SysPanelStyle) {
    SysPanelHeight = GetSysPanelHeight();
    // The extra pixel is room for the line that separates the panel from the contents.
    const int Add = SysPanelHeight + ((NativeStyle || PopupBorderStyle == BS::epbsSingle) ? 1 : 0);
    if (GripAtTop()) E.Top += Add;
    else E.Bottom += Add;
  } else
    SysPanelHeight = 0;
  SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
}

// Expects Bounds to be set already. All the resulting rectangles are in window coordinates, with
// the origin at the top left corner.
void TcxCustomEditPopupWindowViewInfo::Calculate() {
  TRect E;
  CalculateClientExtents(E);
  const TRect B{0, 0, Bounds.Width(), Bounds.Height()};
  ClientRect = {B.Left + E.Left, B.Top + E.Top, B.Right - E.Right, B.Bottom - E.Bottom};
  SizingRegionBounds = B;
  // What lies outside SizingRegionBounds is the band that can be grabbed for sizing. Without a
  // panel the client edge joins that band: a flat border with client edge gives 2 + 1 = 3 pixels
  // to grab instead of 2.
  const int Shrink = FrameWidth() + (!SysPanelStyle && ClientEdge ? ClientEdgeWidth() : 0);
  SizingRegionBounds = Inflated(SizingRegionBounds, -Shrink, -Shrink);
  if (Shadow) {
    SizingRegionBounds.Right -= 3;
    SizingRegionBounds.Bottom -= 3;
  }
  HTHEME Window = WindowTheme();
  // Zero stands for "no theme"; DrawCloseButton and DrawContents choose their way of drawing by
  // it.
  CloseButtonThemeState = Window ? CloseButtonState : 0;
  SizeGripRect = SizeGripSizingRect = CloseButtonRect = TRect();
  if (!SysPanelStyle) return;
  const int Panel = GetSysPanelHeight();
  const TRect& S = SizingRegionBounds;
  if (Sizeable) {
    // With a panel of 17 the grabbing square is 15 wide and the grip drawn in it 13, kept 2 pixels
    // off the frame. The + 2 for a themed box makes up for those 2 pixels, so that its full width
    // still fits.
    int Side = Panel - 2;
    if (HTHEME Bar = NativeStyle ? ScrollBarTheme() : nullptr)
      Side = std::max(Side, ThemePartSize(Bar, SBP_SIZEBOX, SZB_RIGHTALIGN).cx + 2);
    const int L = GripAtLeft() ? S.Left : S.Right - Side;
    const int T = GripAtTop() ? S.Top : S.Bottom - Side;
    SizeGripSizingRect = {L, T, L + Side, T + Side};
    SizeGripRect = SizeGripSizingRect;
    if (GripAtLeft()) SizeGripRect.Left += 2;
    else SizeGripRect.Right -= 2;
    if (GripAtTop()) SizeGripRect.Top += 2;
    else SizeGripRect.Bottom -= 2;
  }
  if (CloseButton) {
    // Without a theme, a panel of 17 gives a 13-pixel button with a gap of 2 above and below; a
    // themed button keeps its own size and is centred in the panel.
    TSize Size{Panel - 4, Panel - 4};
    if (Window) Size = ThemePartSize(Window, WP_CLOSEBUTTON, 1);
    TRect Region = S;
    if (!Window) {
      if (GripAtLeft()) Region.Right -= 2;
      else Region.Left += 2;
    }
    // The button takes the end of the panel away from the grip, so the two change sides together
    // when the grip corner changes.
    const int L = !GripAtLeft() ? Region.Left + 1 : Region.Right - 1 - Size.cx;
    const int Gap = Window ? (Panel - Size.cy) / 2 : 2;
    const int T = GripAtTop() ? S.Top + Gap : S.Bottom - Gap - Size.cy;
    CloseButtonRect = {L, T, L + Size.cx, T + Size.cy};
  }
}

// True means that the point is in the sizing band or on the grip, yet both directions can still be
// 0, for instance on the top border far from a bottom-right grip. Callers therefore test the
// directions too.
bool TcxCustomEditPopupWindowViewInfo::GetSizingHitTest(int X, int Y, int& AHorz, int& AVert) const {
  AHorz = AVert = 0;
  if (!Sizeable) return false;
  const TRect B{0, 0, Bounds.Width(), Bounds.Height()};
  const TPoint P{X, Y};
  if (!B.Contains(P)) return false;
  // The grip lies within the inner region, so it has to be exempted here or it could not be
  // grabbed.
  if (SizingRegionBounds.Contains(P) && !SizeGripSizingRect.Contains(P)) return false;
  if (SizeGripSizingRect.Contains(P)) {
    AHorz = GripAtLeft() ? -1 : 1;
    AVert = GripAtTop() ? -1 : 1;
    return true;
  }
  // Just the two edges that meet at the grip corner can be dragged. Near that corner one border
  // moves both: with a width of 200 and an offset of 17, a point on the bottom border at X = 190
  // passes 183 and sizes the width as well.
  if (X < B.Left + SizingOffset && GripAtLeft()) AHorz = -1;
  else if (X >= B.Right - SizingOffset && !GripAtLeft()) AHorz = 1;
  if (Y < B.Top + SizingOffset && GripAtTop()) AVert = -1;
  else if (Y >= B.Bottom - SizingOffset && !GripAtTop()) AVert = 1;
  return true;
}

// R shrinks by each ring painted, so on return it is the area inside the frame, which DrawContents
// goes on to divide up.
void TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  if (NativeStyle || PopupBorderStyle == BS::epbsSingle) {
    ACanvas->FrameSides(R, clBtnText, 1);
    R = Inflated(R, -1, -1);
    return;
  }
  switch (PopupBorderStyle) {
    case BS::epbsFrame3D:
      ACanvas->Draw3DEdgeRing(R, false, true);
      R = Inflated(R, -1, -1);
      ACanvas->Draw3DEdgeRing(R, false, false);
      R = Inflated(R, -1, -1);
      // With a client edge the two inner rings are flat colours, as the edge supplies the depth;
      // without one the innermost ring is a 3D edge.
      ACanvas->FrameSides(R, ClientEdge ? clInactiveBorder : clBtnFace, 1);
      R = Inflated(R, -1, -1);
      if (ClientEdge) ACanvas->FrameSides(R, clBtnFace, 1);
      else ACanvas->Draw3DEdgeRing(R, true, true);
      R = Inflated(R, -1, -1);
      break;
    case BS::epbsFlat:
      ACanvas->Draw3DEdgeRing(R, false, true);
      R = Inflated(R, -1, -1);
      ACanvas->Draw3DEdgeRing(R, false, false);
      R = Inflated(R, -1, -1);
      break;
    default:
      break;
  }
}

// The 3D frame here keeps its flat inner rings whether or not there is a client edge. It still
// paints four rings, as FrameWidth requires.
void TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  if (PopupBorderStyle != BS::epbsFrame3D || NativeStyle) {
    TcxCustomEditPopupWindowViewInfo::DrawBorder(ACanvas, R);
    return;
  }
  ACanvas->Draw3DEdgeRing(R, false, true);
  R = Inflated(R, -1, -1);
  ACanvas->Draw3DEdgeRing(R, false, false);
  R = Inflated(R, -1, -1);
  ACanvas->FrameSides(R, clInactiveBorder, 1);
  R = Inflated(R, -1, -1);
  ACanvas->FrameSides(R, clBtnFace, 1);
  R = Inflated(R, -1, -1);
}

void TcxCustomEditPopupWindowViewInfo::DrawGrip(TcxCanvas* ACanvas) {
  // The grabbing square is larger than the grip, so this fill also covers the 2-pixel strips
  // beside it.
  ACanvas->FillRect(SizeGripSizingRect, clBtnFace);
  TRect Cell = SizeGripRect;
  if (Cell.IsEmpty()) return;
  HTHEME Bar = NativeStyle ? ScrollBarTheme() : nullptr;
  // The grip's lines point into its corner: the cell is drawn for the
  // bottom-right corner and mirrored for the others.
  const int W = Cell.Width(), H = Cell.Height();
  TRect Local{0, 0, W, H};
  HDC Screen = ACanvas->Canvas()->GetHandle();
  HDC Mem = CreateCompatibleDC(Screen);
  HBITMAP Bmp = CreateCompatibleBitmap(Screen, W, H);
  HGDIOBJ Old = SelectObject(Mem, Bmp);
  HBRUSH Face = CreateSolidBrush(ColorToRGB(clBtnFace));
  FillRect(Mem, &Local, Face);
  DeleteObject(Face);
  if (Bar) DrawThemeBackground(Bar, Mem, SBP_SIZEBOX, SZB_RIGHTALIGN, &Local, nullptr);
  else DrawFrameControl(Mem, &Local, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // A negative source extent makes StretchBlt read backwards, so the start must be the last column
  // or row. For a 13-pixel cell with the grip at the left, it starts at 12 with an extent of -13
  // and reads columns 12 down to 0.
  const int SX = GripAtLeft() ? W - 1 : 0, DX = GripAtLeft() ? -W : W;
  const int SY = GripAtTop() ? H - 1 : 0, DY = GripAtTop() ? -H : H;
  StretchBlt(Screen, Cell.Left, Cell.Top, W, H, Mem, SX, SY, DX, DY, SRCCOPY);
  // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
  // into a device context.
  SelectObject(Mem, Old);
  DeleteObject(Bmp);
  DeleteDC(Mem);
}

void TcxCustomEditPopupWindowViewInfo::DrawCloseButton(TcxCanvas* ACanvas) {
  if (HTHEME Window = CloseButtonThemeState != 0 ? WindowTheme() : nullptr) {
    // A partly transparent theme part would otherwise let whatever was on the screen before show
    // through.
    if (IsThemeBackgroundPartiallyTransparent(Window, WP_CLOSEBUTTON, CloseButtonThemeState))
      ACanvas->FillRect(CloseButtonRect, clBtnFace);
    DrawThemeBackground(Window, ACanvas->Canvas()->GetHandle(), WP_CLOSEBUTTON, CloseButtonThemeState,
                        &CloseButtonRect, nullptr);
    return;
  }
  // Indexed by CloseButtonState: 1 is normal, 2 hot and 3 pressed. State 0 draws as normal, and
  // larger values are held at 3.
  static const TcxButtonState States[] = {cxbsNormal, cxbsNormal, cxbsHot, cxbsPressed};
  PainterOfKind(CloseButtonLookAndFeelKind)
      ->DrawFilterCloseBox(ACanvas, CloseButtonRect, States[std::min<int>(CloseButtonState, 3)]);
}

// Works from the outside in. The grip and button are painted before the background and then cut
// out of the clip region, so the fills at the end cannot cover them.
void TcxCustomEditPopupWindowViewInfo::DrawContents(TcxCanvas* ACanvas) {
  TRect R{0, 0, Bounds.Width(), Bounds.Height()};
  if (Shadow) {
    R.Right -= 3;
    R.Bottom -= 3;
    DrawRectShadow(ACanvas, R);
  }
  DrawBorder(ACanvas, R);
  const bool Line = NativeStyle || PopupBorderStyle == BS::epbsSingle;
  const int PanelBand = SysPanelStyle ? SysPanelHeight + (Line ? 1 : 0) : 0;
  if (SysPanelStyle && (PopupBorderStyle == BS::epbsSingle || CloseButtonThemeState != 0)) {
    // Finds the row next to the client edge. For a single border with client edge, a panel of 17,
    // no shadow, a height of 100 and the grip at the bottom, the contents end at 79, the edge
    // takes rows 79 and 80, the line row 81, the panel rows 82 to 98 and the border row 99.
    TRect C = ClientRect;
    if (ClientEdge) C = Inflated(C, ClientEdgeWidth(), ClientEdgeWidth());
    const int Y = GripAtTop() ? C.Top - 1 : C.Bottom;
    ACanvas->FillRect({C.Left, Y, C.Right, Y + 1}, clBtnText);
  }
  if (ClientEdge) {
    TRect E = R;
    // The client edge goes round the contents alone, so the panel and its separator line are taken
    // off first.
    if (GripAtTop()) E.Top += PanelBand;
    else E.Bottom -= PanelBand;
    ACanvas->Draw3DEdgeRing(E, true, true);
    if (!(PopupBorderStyle == BS::epbsFlat && !NativeStyle))
      ACanvas->Draw3DEdgeRing(Inflated(E, -1, -1), true, false);
  }
  if (SysPanelStyle) {
    if (Sizeable) {
      DrawGrip(ACanvas);
      ACanvas->ExcludeClipRect(SizeGripSizingRect);
    }
    if (!CloseButtonRect.IsEmpty()) {
      DrawCloseButton(ACanvas);
      ACanvas->ExcludeClipRect(CloseButtonRect);
    }
  }
  ACanvas->FillRect(ClientRect, clBtnFace);
  if (SysPanelStyle) {
    TRect Band = R;
    if (GripAtTop()) Band.Bottom = Band.Top + SysPanelHeight;
    else Band.Top = Band.Bottom - SysPanelHeight;
    ACanvas->FillRect(Band, clBtnFace);
  }
}

// --- The window.

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TControl* AOwnerControl) : TcxCustomPopupWindow(AOwnerControl) {
  ReplaceViewInfo(CreateViewInfo());
  // The button starts in state 1, the normal one; 2 is hot and 3 is pressed.
  PopupViewInfo()->CloseButtonState = 1;
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() {
  // The sizing state is shared by all these windows, so one that does not hold the mouse capture
  // must not end a resize that may belong to another.
  if (GSizing.InProgress && GetMouseCapture()) {
    GSizing.InProgress = false;
    EraseFrame();
  }
}

TcxPopupEditPopupWindow::TcxPopupEditPopupWindow(TControl* AOwnerControl) : TcxCustomEditPopupWindow(AOwnerControl) {
  // While the base constructor runs, a virtual call reaches the base class's CreateViewInfo. This
  // class therefore has to put in its own view info here and set the button state again on the new
  // object.
  ReplaceViewInfo(CreateViewInfo());
  PopupViewInfo()->CloseButtonState = 1;
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomEditPopupWindow::CreateViewInfo() const {
  return std::make_unique<TcxCustomEditPopupWindowViewInfo>();
}

// Null when the owner is not a drop-down edit, so each use has to allow for that.
TcxCustomDropDownEdit* TcxCustomEditPopupWindow::Edit() const {
  return dynamic_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

bool TcxCustomEditPopupWindow::IsSizing() { return GSizing.InProgress; }
TRect TcxCustomEditPopupWindow::SizingFrameRect() { return GSizing.Frame; }

namespace {
// The window's settings live in the view info as well, which lays out and paints.
template <typename T>
void Mirror(T& AOwn, T& AViewInfoCopy, T AValue) {
  AOwn = AViewInfoCopy = AValue;
}
}  // namespace

// The setters store the value in both places and do not lay out or repaint. A change takes effect
// at the next layout, which PaintWindow runs before drawing.
void TcxCustomEditPopupWindow::SetBorderStyle(TcxEditPopupBorderStyle Value) {
  Mirror(FBorderStyle, PopupViewInfo()->PopupBorderStyle, Value);
}
void TcxCustomEditPopupWindow::SetClientEdge(bool Value) { Mirror(FClientEdge, PopupViewInfo()->ClientEdge, Value); }
void TcxCustomEditPopupWindow::SetCloseButton(bool Value) { Mirror(FCloseButton, PopupViewInfo()->CloseButton, Value); }
void TcxCustomEditPopupWindow::SetNativeStyle(bool Value) { Mirror(FNativeStyle, PopupViewInfo()->NativeStyle, Value); }
void TcxCustomEditPopupWindow::SetShadow(bool Value) { Mirror(FShadow, PopupViewInfo()->Shadow, Value); }
void TcxCustomEditPopupWindow::SetSizeable(bool Value) { Mirror(FSizeable, PopupViewInfo()->Sizeable, Value); }
void TcxCustomEditPopupWindow::SetSysPanelStyle(bool Value) {
  Mirror(FSysPanelStyle, PopupViewInfo()->SysPanelStyle, Value);
}

bool TcxCustomEditPopupWindow::CanCorrectBounds() const {
  TcxCustomDropDownEdit* E = Edit();
  return E && E->ActiveDropDownProperties()->CanCorrectPopupBounds();
}

// Gives the same area as the view info's ClientRect, but from the window's current size, so it
// does not depend on Bounds being up to date.
void TcxCustomEditPopupWindow::AdjustClientRect(TRect& Rect) const {
  TRect E;
  PopupViewInfo()->GetClientExtents(E);
  Rect = TRect(E.Left, E.Top, GetWidth() - E.Right, GetHeight() - E.Bottom);
}

void TcxCustomEditPopupWindow::ShowPopup(TWinControl* AFocusControl) {
  if (TcxCustomDropDownEdit* E = Edit(); E && !IsOwnerVisible()) E->DoFinalizePopup();
  TcxCustomPopupWindow::ShowPopup(AFocusControl);
}

// With an edit, the modal result becomes the reason for closing: mrOk accepts, mrCancel cancels
// and anything else gives pcrNone. Without one there is nothing to inform, so the window just
// hides.
void TcxCustomEditPopupWindow::CloseUp() {
  TcxCustomDropDownEdit* E = Edit();
  if (!E) {
    HidePopup();
    return;
  }
  const TModalResult R = GetModalResult();
  E->CloseUp(R == mrOk ? pcrAccept : R == mrCancel ? pcrCancel : pcrNone);
}

void TcxCustomEditPopupWindow::CalculateViewInfo() {
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  // Calculate reads Bounds, so they are refreshed first; the look of the button does not affect
  // the layout and can follow.
  V->Bounds = {0, 0, GetWidth(), GetHeight()};
  V->Calculate();
  if (TcxCustomDropDownEdit* E = Edit()) V->CloseButtonLookAndFeelKind = E->PopupControlsLookAndFeel()->GetKind();
}

void TcxCustomEditPopupWindow::SendCharToFocusedControl(char ACh) {
  // The Byte cast prevents sign extension: where char is signed, 0xE9 would otherwise arrive as a
  // huge WPARAM.
  if (HWND F = GetFocus()) SendMessageA(F, WM_CHAR, WPARAM(Byte(ACh)), 0);
}

void TcxCustomEditPopupWindow::SendWideCharToFocusedControl(const WideString& AChar) {
  if (AChar.empty()) return;
  // WM_UNICHAR carries a whole code point, so a surrogate pair goes out as one message. Anything
  // after the first code point is not sent.
  const WPARAM Code = CodePointAt(AChar, 0);
  // A window that cannot keep it is typed its ANSI form.
  if (HWND F = GetFocus()) SendMessageA(F, WM_UNICHAR, Code, 0);
}

void TcxCustomEditPopupWindow::GetMinSize(TSize& ASize) {
  TRect E;
  PopupViewInfo()->GetClientExtents(E);
  ASize = {E.Left + E.Right, E.Top + E.Bottom};
  if (FSizeable && FSysPanelStyle) {
    const int Panel = PopupViewInfo()->GetSysPanelHeight();
    // Keeps the button and grip from colliding. With a panel of 17 the width must hold 13 for the
    // button, 15 for the grip and 10 between them, 38 in all, on top of the side extents. The
    // height needs no such addition.
    const int CloseW = FCloseButton ? Panel - 4 : 0;
    ASize.cx += CloseW + (Panel - 2) + 10;
  }
}

// Runs after the size is known, as it reads the width and height. It refreshes the owner's
// rectangle before the inherited placement uses it.
void TcxCustomEditPopupWindow::CalcPosition(TPoint& P) {
  TcxCustomDropDownEdit* E = Edit();
  if (E) OwnerRect = E->GetPopupOwnerRect();
  OwnerBounds = OwnerRect;
  TcxPopupWindow::CalcPosition(P);
  const TRect Owner = GetOwnerScreenRect();
  TRect Work;
  GetMonitorWorkArea(P, Work);
  const int R = P.X + GetWidth(), B = P.Y + GetHeight();
  // The grip goes to the side where the window can grow. An owner spanning 100 to 300 and a window
  // ending at 300 puts the grip at the right, unless the window is right-aligned; then it goes to
  // the left and the shared right edge stays put.
  const bool Right = R <= Work.Right && R > Owner.Left && !(R == Owner.Right && AlignHorz == pahRight);
  const bool Down = B <= Work.Bottom && B > Owner.Top && !(B == Owner.Bottom && AlignVert == pavBottom);
  // Bit 1 means right and bit 2 means bottom, so 3 is the bottom right corner and 0 the top left.
  PopupViewInfo()->SizeGripCorner = Byte((Right ? 1 : 0) + (Down ? 2 : 0));
  // Above the editor, the shadow band would part the frame from it, so the window moves down by
  // the band's 3 pixels. This comes after the corner is chosen, so the overlap does not affect
  // that choice.
  if (FShadow && P.Y + GetHeight() <= Owner.Top) P.Y += 3;
}

void TcxCustomEditPopupWindow::PrepareSize(TSizeInputs& AInputs) {
  // Measuring starts from the bottom right corner, whatever an earlier opening left; CalcPosition
  // then sets the real one.
  PopupViewInfo()->SizeGripCorner = 3;
  TcxCustomDropDownEdit* E = Edit();
  if (E) OwnerRect = E->GetPopupOwnerRect();
  PopupViewInfo()->GetClientExtents(AInputs.Extents);
  GetMinSize(AInputs.Min);
  if (E) E->GetPopupClientSize(AInputs.Content);
}

void TcxCustomEditPopupWindow::ApplySize(int AWidth, int AHeight, const TSizeInputs& AInputs) {
  // FMinWidth and FMinHeight apply just to sizeable windows, while the minimum needed by the
  // border and panel holds for every window.
  if (FSizeable && FMinWidth > 0) AWidth = std::max(AWidth, FMinWidth);
  if (FSizeable && FMinHeight > 0) AHeight = std::max(AHeight, FMinHeight);
  SetWidth(std::max<int>(AWidth, AInputs.Min.cx));
  SetHeight(std::max<int>(AHeight, AInputs.Min.cy));
}

void TcxCustomEditPopupWindow::CalcPopupSize() {
  TSizeInputs In;
  PrepareSize(In);
  const TRect& X = In.Extents;
  // Without automatic sizing the width falls back to the owner's and the height to the minimum;
  // the content is not consulted for either.
  const int W = FAutoSize ? X.Left + X.Right + In.Content.cx : FPopupWidth != 0 ? FPopupWidth : OwnerRect.Width();
  const int H = FAutoSize            ? X.Top + X.Bottom + In.Content.cy
                : FPopupHeight > 0 ? FPopupHeight
                                   : std::max(FMinHeight, In.Min.cy);
  ApplySize(W, H, In);
}

void TcxComboBoxPopupWindow::CalcPopupSize() {
  TSizeInputs In;
  PrepareSize(In);
  const TRect& X = In.Extents;
  TcxCustomDropDownEdit* E = Edit();
  // A size the user chose earlier wins over the automatic one, as long as the window is still
  // sizeable.
  const bool R = E && E->PopupSizeChanged && GetSizeable();
  int W, H;
  if (R || (!GetAutoSize() && GetPopupWidth() > 0)) W = GetPopupWidth();
  else if (GetAutoSize()) W = std::max<int>(X.Left + X.Right + In.Content.cx, OwnerRect.Width());
  else W = OwnerRect.Width();
  // The content sets the height when none is stored, or when the window is automatic and cannot be
  // sized by the user.
  if ((!R && GetPopupHeight() == 0) || (!GetSizeable() && GetAutoSize())) H = X.Top + X.Bottom + In.Content.cy;
  else H = GetPopupHeight();
  ApplySize(W, H, In);
}

// Corrects the requested size in place, and MouseMove relies on getting the corrected values back.
// The inherited check still has the last word.
bool TcxCustomEditPopupWindow::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!FSizeable || (NewWidth == GetWidth() && NewHeight == GetHeight()))
    return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
  TSize M;
  GetMinSize(M);
  if (FMinWidth > 0) M.cx = std::max<int>(M.cx, FMinWidth);
  if (FMinHeight > 0) M.cy = std::max<int>(M.cy, FMinHeight);
  NewWidth = std::max<int>(NewWidth, M.cx);
  NewHeight = std::max<int>(NewHeight, M.cy);
  TcxCustomDropDownEdit* E = Edit();
  if ((NewWidth != GetWidth() || NewHeight != GetHeight()) && E &&
      E->ActiveDropDownProperties()->UsesLookupItems() && E->ActiveDropDownProperties()->HasPopupWindow()) {
    TRect X;
    PopupViewInfo()->GetClientExtents(X);
    TSize Content{NewWidth - X.Left - X.Right, NewHeight - X.Top - X.Bottom};
    const TRect Owner = GetOwnerScreenRect();
    TRect Work;
    GetMonitorWorkArea({GetLeft(), GetTop()}, Work);
    const bool Above = GetTop() + GetHeight() <= Owner.Top;
    // The room runs from the work area's top to the owner when the window is above it, otherwise
    // from the window's top to the work area's bottom. With the owner at 400, a work area from 0
    // and extents of 3 and 21, the contents may take 376.
    const int Available = (Above ? Owner.Top - Work.Top : Work.Bottom - GetTop()) - X.Top - X.Bottom;
    if (E->CanResizePopupContent(Content, Available)) {
      // The edit may have altered Content, so the minimum is enforced again.
      NewWidth = std::max<int>(X.Left + X.Right + Content.cx, M.cx);
      NewHeight = std::max<int>(X.Top + X.Bottom + Content.cy, M.cy);
    } else {
      NewWidth = GetWidth();
      NewHeight = GetHeight();
    }
  }
  return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
}

void TcxCustomEditPopupWindow::SetCloseButtonState(Byte AState) {
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  if (V->CloseButtonState == AState) return;
  V->CloseButtonState = AState;
  // Repaints the button alone, without erasing, since painting fills its own background.
  if (HandleAllocated() && !V->CloseButtonRect.IsEmpty()) InvalidateRect(Handle(), &V->CloseButtonRect, FALSE);
}

void TcxCustomEditPopupWindow::UpdateSizingCursor(int X, int Y) {
  int H = 0, V = 0;
  if (PopupViewInfo()->GetSizingHitTest(X, Y, H, V) && (H != 0 || V != 0)) {
    SetCursor(SizingCursor(H, V));
    GSizing.CursorShown = true;
  } else if (GSizing.CursorShown) {
    SetCursor(crDefault);
    GSizing.CursorShown = false;
  }
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  // A press only arms the button; closing waits for the release, so the user can still slide off
  // it.
  if (V->CloseButtonRect.Contains({X, Y}) && V->CloseButtonState != 3) {
    SetCloseButtonState(3);
    return;
  }
  int H = 0, Vt = 0;
  if (GetMouseCapture() && V->GetSizingHitTest(X, Y, H, Vt) && (H != 0 || Vt != 0)) {
    GSizing.Horz = H;
    GSizing.Vert = Vt;
    // At X = 195 in a window 200 wide, a right-edge grab stores 5. A left-edge grab stores X
    // itself.
    GSizing.Grab = {H == -1 ? X : GetWidth() - X, Vt == -1 ? Y : GetHeight() - Y};
    GSizing.InProgress = true;
    GSizing.Last = BoundsRect();
    SetCursor(SizingCursor(H, Vt));
    GSizing.CursorShown = true;
    MoveFrame(BoundsRect(), std::max(V->FrameWidth(), 2), FShadow);
  }
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  if (!GSizing.InProgress) {
    const bool In = V->CloseButtonRect.Contains({X, Y});
    // Sliding off a pressed button disarms it. Coming back with the left button still down does
    // not arm it again, because of the ssLeft test.
    if (V->CloseButtonState != 1 && !In) SetCloseButtonState(1);
    else if (V->CloseButtonState == 1 && In && !Shift.Contains(ssLeft)) SetCloseButtonState(2);
    UpdateSizingCursor(X, Y);
    return;
  }
  // The window keeps its size during the drag, so the step counts from the starting bounds, not
  // from the last outline. With a width of 200 and a grab of 5, a pointer at 225 gives 225 - 195 =
  // 30 more pixels.
  int DX = X - (GSizing.Horz == -1 ? GSizing.Grab.X : GetWidth() - GSizing.Grab.X);
  int DY = Y - (GSizing.Vert == -1 ? GSizing.Grab.Y : GetHeight() - GSizing.Grab.Y);
  const TRect Cur = BoundsRect();
  if (FSysPanelStyle && FSizeable) {
    // An edge grab waits until the pointer passes the window's edge; a
    // grab on the grip follows at once.
    const TRect G = V->SizeGripSizingRect;
    // Turns the stored distances back into the point where the press happened, to tell a grip grab
    // from an edge grab.
    const TPoint GrabNow{GSizing.Horz == -1 ? GSizing.Grab.X : GetWidth() - GSizing.Grab.X,
                         GSizing.Vert == -1 ? GSizing.Grab.Y : GetHeight() - GSizing.Grab.Y};
    const bool Inside = X >= 0 && X < GetWidth() && Y >= 0 && Y < GetHeight();
    if (Inside) {
      if (DX > 0 && !(G.Contains(GrabNow) && X >= G.Left && X < G.Right)) DX = 0;
      if (DY > 0 && !(G.Contains(GrabNow) && Y >= G.Top && Y < G.Bottom)) DY = 0;
    }
  }
  if (GSizing.Horz == 0) DX = 0;
  if (GSizing.Vert == 0) DY = 0;
  // Drops an axis whose direction does not agree with the corner the grip is in now.
  if ((GSizing.Horz == 1 && V->GripAtLeft()) || (GSizing.Horz == -1 && !V->GripAtLeft())) DX = 0;
  if ((GSizing.Vert == 1 && V->GripAtTop()) || (GSizing.Vert == -1 && !V->GripAtTop())) DY = 0;
  TRect N = Cur;
  if (GSizing.Horz == -1) N.Left += DX;
  else if (GSizing.Horz == 1) N.Right += DX;
  if (GSizing.Vert == -1) N.Top += DY;
  else if (GSizing.Vert == 1) N.Bottom += DY;
  // CanResize may change both values. If the left edge is dragged to a width of 90 and the minimum
  // is 120, the left edge is then placed 120 from the right one.
  Integer W = N.Width(), H = N.Height();
  if (!CanResize(W, H)) return;
  if (W == Cur.Width() && H == Cur.Height() && N == GSizing.Last) return;
  // The edge opposite the grip stays.
  if (GSizing.Horz == -1) N.Left = N.Right - W;
  else N.Right = N.Left + W;
  if (GSizing.Vert == -1) N.Top = N.Bottom - H;
  else N.Bottom = N.Top + H;
  const TRect Owner = GetOwnerScreenRect();
  // The outline keeps at least one pixel column in common with the editor's width.
  if (N.Right <= Owner.Left) N.Right = Owner.Left + 1;
  if (N.Left >= Owner.Right) N.Left = Owner.Right - 1;
  TRect Work;
  TPoint Cursor;
  GetCursorPos(&Cursor);
  GetMonitorWorkArea(Cursor, Work);
  // The work area is that of the monitor under the pointer. This clamp comes after the minimum
  // size and can cut the outline below it.
  N.Left = std::max(N.Left, Work.Left);
  N.Top = std::max(N.Top, Work.Top);
  N.Right = std::min(N.Right, Work.Right);
  N.Bottom = std::min(N.Bottom, Work.Bottom);
  if (N == GSizing.Last) return;
  GSizing.Last = N;
  // The combo box's CalcPopupSize reads this mark to prefer the stored size to the content's.
  if (TcxCustomDropDownEdit* E = Edit()) E->PopupSizeChanged = E->PopupSizeChangedByMouse = true;
  MoveFrame(N, std::max(V->FrameWidth(), 2), FShadow);
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomEditPopupWindowViewInfo* V = PopupViewInfo();
  if (GSizing.InProgress) {
    SetMouseCapture(false);
    GSizing.InProgress = false;
    EraseFrame();
    const TRect R = GSizing.Last;
    // The single point where a drag changes the real window; the layout is then redone for the new
    // size.
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    RecalculateLayout();
    UpdateSizingCursor(X, Y);
    return;
  }
  if (V->CloseButtonState == 3) {
    if (!V->CloseButtonRect.Contains({X, Y})) {
      SetCloseButtonState(1);
      return;
    }
    // CloseQuery or the edit's CloseUp may destroy this window, so the token is checked before any
    // member is touched again.
    const std::shared_ptr<bool> Alive = PopupAliveToken(this);
    if (CloseQuery())
      if (TcxCustomDropDownEdit* E = Edit()) E->CloseUp(pcrNone);
    if (*Alive && GetVisible()) SetCloseButtonState(2);
  }
}

void TcxCustomEditPopupWindow::DoClosed() {
  GSizing.InProgress = false;
  GSizing.CursorShown = false;
  TcxCustomPopupWindow::DoClosed();
}

void TcxCustomEditPopupWindow::DoClosing() {
  // The outline lives outside this window and would stay on the screen if the popup closed in the
  // middle of a drag.
  TcxCustomPopupWindow::DoClosing();
  EraseFrame();
}

void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  if (HandleAllocated()) UpdateWindowRegion();
}

void TcxCustomEditPopupWindow::MouseLeaveHook(TControl*) {
  // No further MouseMove comes once the pointer is gone, so the hot or pressed look has to be
  // cleared here.
  if (PopupViewInfo()->CloseButtonState != 1) SetCloseButtonState(1);
  SetCursor(crDefault);
}

void TcxCustomEditPopupWindow::RecalculateLayout() {
  if (TcxCustomDropDownEdit* E = Edit()) OwnerRect = E->GetPopupOwnerRect();
  // The layout has to be fresh before the edit places its content in ClientRect, and both come
  // before the repaint.
  CalculateViewInfo();
  if (TcxCustomDropDownEdit* E = Edit()) E->PositionPopupContent(PopupViewInfo()->ClientRect);
  Invalidate();
  Refresh();
}

void TcxCustomEditPopupWindow::UpdateWindowRegion() {
  // Setting a region sizes the window again, which would come back here.
  if (!HandleAllocated() || FUpdatingRegion) return;
  const bool Cut = FShadow && !FNativeStyle;
  // When the shadow is off but an older region remains, the code goes on with a null region, which
  // removes it.
  if (!Cut && !FHasRegion) return;
  TRect R{0, 0, GetWidth(), GetHeight()};
  HRGN Rgn = nullptr;
  if (Cut) {
    // The shadow band is drawn inside the window: its outer corners are
    // left out, as a shadow falling from the window would leave them.
    Rgn = CreateRectRgn(0, 0, R.Right - 3, R.Bottom - 3);
    // For 200 by 100, the body covers 197 by 97, the right strip starts at row 3 and the bottom
    // strip at column 3. That leaves out 3-pixel squares at the top right and bottom left.
    HRGN Right = CreateRectRgn(R.Right - 3, 3, R.Right, R.Bottom);
    HRGN Bottom = CreateRectRgn(3, R.Bottom - 3, R.Right, R.Bottom);
    CombineRgn(Rgn, Rgn, Right, RGN_OR);
    CombineRgn(Rgn, Rgn, Bottom, RGN_OR);
    DeleteObject(Right);
    DeleteObject(Bottom);
    // The 3 allows for the downward shift CalcPosition gives a shadowed window above its editor.
    if (const TRect Owner = GetOwnerScreenRect(); GetTop() + GetHeight() <= Owner.Top + 3) {
      // Above the editor: the band under the owner's width stays clear of it.
      const int L = std::max(0, Owner.Left - GetLeft()), Rt = std::min(R.Right, Owner.Right - GetLeft());
      HRGN Ex = CreateRectRgn(L, R.Bottom - 3, Rt, R.Bottom);
      CombineRgn(Rgn, Rgn, Ex, RGN_DIFF);
      DeleteObject(Ex);
    }
  }
  FUpdatingRegion = true;
  // The system owns the region after this call, so unlike the helper regions it must not be
  // deleted here.
  SetWindowRgn(Handle(), Rgn, TRUE);
  FUpdatingRegion = false;
  FHasRegion = Rgn != nullptr;
}

void TcxCustomEditPopupWindow::PaintWindow(HDC DC) {
  CalculateViewInfo();
  TcxCustomPopupWindow::PaintWindow(DC);
}

void TcxCustomEditPopupWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_POPUPSENDCHAR) {
    // A character that arrives once the popup is closed is dropped, so it does not reach whichever
    // control has the focus by then.
    if (!IsPopupWindowOpen(this)) return;
    // An LParam of 1 marks WParam as a Unicode code point; any other value means an ANSI
    // character.
    if (Message.LParam != 1) {
      SendCharToFocusedControl(char(Message.WParam));
      return;
    }
    SendWideCharToFocusedControl(CodePointToUtf16(char32_t(Message.WParam)));
    return;
  }
  TcxCustomPopupWindow::Dispatch(Message);
}
