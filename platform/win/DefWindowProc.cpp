// DefWindowProc.cpp — the system's default message handling, the
// non-client area (geometry, hit testing, drawing) and the modal loops the
// default handling runs (moving and sizing, caption buttons).
#include <algorithm>
#include <cstring>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/Menus_p.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"

namespace {
// The styles are tested from the widest claim down and the first match wins. A captioned window
// has the WS_DLGFRAME bit within WS_CAPTION, so it gets the dialog frame unless it is sizable. The
// one result serves all four sides.
int FrameWidth(const TWindow& W) {
  if (W.Style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((W.Style & WS_DLGFRAME) || (W.ExStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (W.Style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// The two edges add up when both styles are set. NcPaintInto draws them as fixed insets of 2 and 1
// pixels, so these metrics must agree with that or the edge and the client area no longer meet.
int EdgeWidth(const TWindow& W) {
  return ((W.ExStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0) +
         ((W.ExStyle & WS_EX_STATICEDGE) ? GetSystemMetrics(SM_CXBORDER) : 0);
}

int CaptionHeight(const TWindow& W) {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A plain
  // bitwise test would give a caption to a window that has just a border.
  if ((W.Style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((W.ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// A nonzero Id counts as a menu only on a window that is not a child; on a child it adds no menu
// bar.
bool HasMenuBar(const TWindow& W) { return !(W.Style & WS_CHILD) && W.Id != 0; }

// A positive D moves each side inward, so the rectangle shrinks: {0, 0, 100, 50} with D = 4
// becomes {4, 4, 96, 46}. Nothing is clamped, so a small rectangle can come out inverted and
// callers have to check or clamp it.
TRect Inflate(TRect R, int D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Parts the window lacks keep their default rectangle, which the painter recognises with IsEmpty.
// Painting and hit testing both take their rectangles from here, so the buttons drawn are the
// buttons that react.
struct TCaptionParts {
  TRect Caption, Close, Max, Min, SysMenu;
};

// The caption and its buttons, in the coordinates of the window rect R.
TCaptionParts CaptionParts(const TWindow& W, const TRect& R) {
  TCaptionParts P;
  int Ch = CaptionHeight(W);
  if (!Ch) return P;
  TRect In = Inflate(R, FrameWidth(W));
  // The caption is one pixel shorter than its metric. NcPaintInto fills the remaining row with the
  // face colour, and NcHitTest adds it back so that it still counts as caption.
  P.Caption = {In.Left, In.Top, In.Right, In.Top + Ch - 1};
  bool Tool = W.ExStyle & WS_EX_TOOLWINDOW;
  // Buttons are laid out from the right edge leftwards. With a caption metric of 19, a size metric
  // of 18 and a caption ending at 196, a button is 16 by 14, Close spans 178 to 194, Max 160 to
  // 176 and Min 144 to 160.
  int Bw = GetSystemMetrics(Tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
  int Bh = Ch - 5;
  int Top = P.Caption.Top + 2;
  int Right = P.Caption.Right - 2;
  if (W.Style & WS_SYSMENU) {
    P.Close = {Right - Bw, Top, Right, Top + Bh};
    Right = P.Close.Left - 2;
    // Either box style brings both rectangles, so a window with just one of the styles still shows
    // and hit-tests the pair. Tool windows get neither.
    if (!Tool && (W.Style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
      P.Max = {Right - Bw, Top, Right, Top + Bh};
      P.Min = {P.Max.Left - Bw, Top, P.Max.Left, Top + Bh};
    }
    if (!Tool) P.SysMenu = {P.Caption.Left + 2, P.Caption.Top + 1, P.Caption.Left + 2 + 16, P.Caption.Top + 1 + 16};
  }
  return P;
}

HBRUSH SysBrush(int Index) { return GetSysColorBrush(Index); }

// The caption fonts of the non-client metrics; one handle each for the run.
HFONT CaptionFont(bool Small) {
  static HFONT Fonts[2] = {};
  HFONT& F = Fonts[Small ? 1 : 0];
  if (!F) {
    NONCLIENTMETRICSA M;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof M, &M, 0);
    F = CreateFontIndirectA(Small ? &M.lfSmCaptionFont : &M.lfCaptionFont);
  }
  return F;
}

void Fill(HDC Dc, TRect R, int Color) {
  if (!R.IsEmpty()) FillRect(Dc, &R, SysBrush(Color));
}

// A one-pixel ring: top and left in one colour, bottom and right in another.
void Ring(HDC Dc, TRect R, int TopLeft, int BottomRight) {
  if (R.IsEmpty()) return;
  // The top and left strokes stop one pixel short, which leaves the top right and bottom left
  // corner pixels to the second colour.
  Fill(Dc, {R.Left, R.Top, R.Right - 1, R.Top + 1}, TopLeft);
  Fill(Dc, {R.Left, R.Top, R.Left + 1, R.Bottom - 1}, TopLeft);
  Fill(Dc, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
  Fill(Dc, {R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
}

void RaisedBox(HDC Dc, TRect R) {
  Fill(Dc, R, COLOR_3DFACE);
  Ring(Dc, R, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  Ring(Dc, Inflate(R, 1), COLOR_3DHILIGHT, COLOR_3DSHADOW);
}

void CloseGlyph(HDC Dc, TRect R) {
  // A 16 by 14 box gives S = 7, starting 4 pixels in and 3 down. The inner loop makes each
  // diagonal two pixels wide. In a box of 7 pixels or less the loop does not run and nothing is
  // drawn.
  int S = std::min(R.Width(), R.Height()) - 7;
  int X0 = R.Left + (R.Width() - S) / 2, Y0 = R.Top + (R.Height() - S) / 2;
  COLORREF C = GetSysColor(COLOR_BTNTEXT);
  for (int I = 0; I < S; ++I)
    for (int T = 0; T < 2; ++T) {
      SetPixel(Dc, X0 + I + T, Y0 + I, C);
      SetPixel(Dc, X0 + S - 1 - I + T, Y0 + I, C);
    }
}

// Runs its own message loop while H holds the capture, then sends the command if the release came
// over the same hit code. Dispatched messages can destroy the window or move the capture
// elsewhere, so both are checked on each pass and again after the loop.
void SendSysCommandOnRelease(HWND H, int Hit, UINT Command, LPARAM Pt) {
  // The button works like a push button: it acts when released over itself.
  SetCapture(H);
  MSG M;
  bool Act = false;
  while (IsWindow(H) && GetCapture() == H) {
    int R = GetMessageA(&M, nullptr, 0, 0);
    if (R <= 0) {
      // GetMessageA has already taken WM_QUIT off the queue, so it is posted again with its exit
      // code; otherwise the outer message loop would never see it.
      if (R == 0) PostQuitMessage(int(M.wParam));
      break;
    }
    if (M.message == WM_LBUTTONUP || M.message == WM_NCLBUTTONUP) {
      TWindow* W = WinPtr(H);
      // The window is looked up and hit-tested afresh, since it may have moved, changed or gone
      // while the loop was dispatching.
      Act = W && NcHitTest(*W, M.pt) == Hit;
      break;
    }
    if (M.message == WM_KEYDOWN && M.wParam == VK_ESCAPE) break;
    // Mouse moves are dropped while the button is held, so the window procedure does not react to
    // the drag.
    if (M.message != WM_MOUSEMOVE && M.message != WM_NCMOUSEMOVE) {
      TranslateMessage(&M);
      DispatchMessageA(&M);
    }
  }
  // The capture is given up before the command is sent, because the command may close the window
  // or start another loop that wants the capture.
  if (IsWindow(H) && GetCapture() == H) ReleaseCapture();
  if (Act && IsWindow(H)) WinSend(H, WM_SYSCOMMAND, Command, Pt);
}

// Sets the text and background colours on the DC and returns the brush of the same background, so
// that the text cells match the area the control fills.
LRESULT CtlColor(HDC Dc, int Back) {
  SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(Dc, GetSysColor(Back));
  return LRESULT(SysBrush(Back));
}

void PrintWindowTo(HWND H, HDC Dc, LPARAM Flags) {
  TWindow* W = WinPtr(H);
  if (!W) return;
  if ((Flags & PRF_CHECKVISIBLE) && !IsWindowVisible(H)) return;
  // The frame is drawn before the origin moves, because NcPaintInto counts from the window's
  // corner while everything after it counts from the client area's corner.
  if (Flags & PRF_NONCLIENT) NcPaintInto(H, Dc);
  TPoint Old;
  OffsetViewportOrgEx(Dc, W->Client.Left, W->Client.Top, &Old);
  if (Flags & PRF_ERASEBKGND) WinSend(H, WM_ERASEBKGND, WPARAM(Dc), 0);
  if ((Flags & PRF_CLIENT) && IsWindow(H)) WinSend(H, WM_PRINTCLIENT, WPARAM(Dc), Flags);
  if ((Flags & PRF_CHILDREN) && IsWindow(H)) {
    // The child list is copied because a WM_PRINT handler may create or destroy windows, and each
    // handle is looked up again before use. Going backwards draws the first child last, on top of
    // its siblings.
    std::vector<HWND> Kids = WinPtr(H)->Children;
    for (auto It = Kids.rbegin(); It != Kids.rend(); ++It) {
      TWindow* C = WinPtr(*It);
      if (!C || !(C->Style & WS_VISIBLE)) continue;
      // Saving and restoring the DC undoes both the child's origin shift and its clipping, so the
      // next child starts from the parent's client origin again.
      int Sd = SaveDC(Dc);
      OffsetViewportOrgEx(Dc, C->Rect.Left, C->Rect.Top, nullptr);
      IntersectClipRect(Dc, 0, 0, C->Rect.Width(), C->Rect.Height());
      // The frame flag is added for children even if the caller asked for client areas alone. The
      // passed-on PRF_CHILDREN makes this recurse through the whole tree.
      WinSend(*It, WM_PRINT, WPARAM(Dc), Flags | PRF_NONCLIENT);
      RestoreDC(Dc, Sd);
    }
  }
  SetViewportOrgEx(Dc, Old.X, Old.Y, nullptr);
}
}  // namespace

// --- non-client geometry ------------------------------------------------------------------

TRect NcClientFromWindow(const TWindow& W, const TRect& R) {
  // A minimized window has an empty client area at its top left corner. Otherwise the parts come
  // off in a fixed order: frame, caption, menu bar, edge, scroll bars. NcHitTest and NcPaintInto
  // walk the same order, so a change here has to be made there too.
  if (W.Style & WS_MINIMIZE) return {R.Left, R.Top, R.Left, R.Top};
  TRect C = Inflate(R, FrameWidth(W));
  C.Top += CaptionHeight(W);
  if (HasMenuBar(W)) C.Top += GetSystemMetrics(SM_CYMENU);
  C = Inflate(C, EdgeWidth(W));
  // A scroll bar takes room only if it fits in what is left. A 200 pixel wide window with a frame
  // of 4, an edge of 2 and a bar of 16 has a client area from 6 to 178.
  if ((W.Style & WS_VSCROLL) && C.Width() >= GetSystemMetrics(SM_CXVSCROLL)) C.Right -= GetSystemMetrics(SM_CXVSCROLL);
  if ((W.Style & WS_HSCROLL) && C.Height() >= GetSystemMetrics(SM_CYHSCROLL)) C.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its own frame would give a negative size here; this makes it empty
  // instead.
  C.Right = std::max(C.Left, C.Right);
  C.Bottom = std::max(C.Top, C.Bottom);
  return C;
}

// Takes a screen point and works from the outside in, after first settling the client area. Button
// rectangles are computed from the screen rectangle, so they can be compared with the point
// directly.
int NcHitTest(const TWindow& W, TPoint Pt) {
  TRect R = WinScreenRect(W);
  if (!R.Contains(Pt)) return HTNOWHERE;
  if (W.Style & WS_MINIMIZE) return HTCAPTION;
  TRect Client = WinScreenClient(W);
  if (Client.Contains(Pt)) return HTCLIENT;
  int F = FrameWidth(W);
  TRect In = Inflate(R, F);
  if (!In.Contains(Pt)) {
    // A fixed frame, or the frame of a maximized window, does not offer sizing, so no direction is
    // reported.
    if (!(W.Style & WS_THICKFRAME) || (W.Style & WS_MAXIMIZE)) return HTBORDER;
    // Corners reach further along the frame than its thickness, to make them easier to grab. With
    // a caption of 19 and a frame of 4, a point on the left frame within 23 pixels of the top is
    // HTTOPLEFT.
    int K = GetSystemMetrics(SM_CYCAPTION) + F;
    bool Top = Pt.Y < R.Top + K, Bottom = Pt.Y >= R.Bottom - K;
    bool Left = Pt.X < R.Left + K, Right = Pt.X >= R.Right - K;
    if (Pt.X < In.Left) return Top ? HTTOPLEFT : Bottom ? HTBOTTOMLEFT : HTLEFT;
    if (Pt.X >= In.Right) return Top ? HTTOPRIGHT : Bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (Pt.Y < In.Top) return Left ? HTTOPLEFT : Right ? HTTOPRIGHT : HTTOP;
    return Left ? HTBOTTOMLEFT : Right ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  TCaptionParts P = CaptionParts(W, R);
  if (!P.Caption.IsEmpty() && Pt.Y < P.Caption.Bottom + 1) {
    if (P.Close.Contains(Pt)) return HTCLOSE;
    if (P.Max.Contains(Pt)) return HTMAXBUTTON;
    if (P.Min.Contains(Pt)) return HTMINBUTTON;
    if (P.SysMenu.Contains(Pt)) return HTSYSMENU;
    return HTCAPTION;
  }
  int E = EdgeWidth(W);
  TRect Inner = Inflate(In, 0);
  Inner.Top += CaptionHeight(W);
  if (HasMenuBar(W)) {
    if (Pt.Y < Inner.Top + GetSystemMetrics(SM_CYMENU)) return HTMENU;
    Inner.Top += GetSystemMetrics(SM_CYMENU);
  }
  Inner = Inflate(Inner, E);
  // The scroll bars lie between the client area and the inner side of the edge, because
  // NcClientFromWindow cut them out there. A bar that did not fit leaves no such strip and so
  // cannot be hit.
  bool V = (W.Style & WS_VSCROLL) && Pt.X >= Client.Right && Pt.X < Inner.Right;
  bool Hz = (W.Style & WS_HSCROLL) && Pt.Y >= Client.Bottom && Pt.Y < Inner.Bottom;
  if (V && Hz) return (W.Style & WS_THICKFRAME) ? HTGROWBOX : HTBORDER;
  if (V && Pt.Y >= Client.Top && Pt.Y < Client.Bottom) return HTVSCROLL;
  if (Hz && Pt.X >= Client.Left && Pt.X < Client.Right) return HTHSCROLL;
  return HTBORDER;
}

// Draws with the window's top left corner at 0,0, so the same code serves both a window DC and a
// DC handed in for printing.
void NcPaintInto(HWND H, HDC Dc) {
  TWindow* W = WinPtr(H);
  if (!W) return;
  TRect R{0, 0, W->Rect.Width(), W->Rect.Height()};
  int F = FrameWidth(*W);
  // A one-pixel frame is a single flat ring. A wider one is filled as four strips around the
  // middle, which leaves the client area untouched, and then gets two rings for the raised look.
  if (F == 1) {
    Ring(Dc, R, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  } else if (F > 1) {
    TRect In = Inflate(R, F);
    Fill(Dc, {R.Left, R.Top, R.Right, In.Top}, COLOR_3DFACE);
    Fill(Dc, {R.Left, In.Bottom, R.Right, R.Bottom}, COLOR_3DFACE);
    Fill(Dc, {R.Left, In.Top, In.Left, In.Bottom}, COLOR_3DFACE);
    Fill(Dc, {In.Right, In.Top, R.Right, In.Bottom}, COLOR_3DFACE);
    Ring(Dc, R, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(Dc, Inflate(R, 1), COLOR_3DHILIGHT, COLOR_3DSHADOW);
  }
  TCaptionParts P = CaptionParts(*W, R);
  if (!P.Caption.IsEmpty()) {
    bool Active = W->NcActive;
    Fill(Dc, P.Caption, Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(Dc, {P.Caption.Left, P.Caption.Bottom, P.Caption.Right, P.Caption.Bottom + 1}, COLOR_3DFACE);
    TRect T = P.Caption;
    T.Left = P.SysMenu.IsEmpty() ? T.Left + 3 : P.SysMenu.Right + 3;
    // The buttons are tried from left to right, so the first one present is the leftmost and
    // limits the title text.
    for (TRect B : {P.Min, P.Max, P.Close})
      if (!B.IsEmpty()) {
        T.Right = B.Left - 3;
        break;
      }
    if (!W->Text.empty() && !T.IsEmpty()) {
      int OldMode = SetBkMode(Dc, TRANSPARENT);
      COLORREF OldColor = SetTextColor(Dc, GetSysColor(Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      HGDIOBJ OldFont = SelectObject(Dc, CaptionFont(W->ExStyle & WS_EX_TOOLWINDOW));
      constexpr UINT Format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
      // The wide form of the title is preferred when there is a valid one; otherwise the ANSI text
      // is drawn.
      if (const WideString* U = WinValidUnicodeText(*W)) {
        WideString Text = *U;
        DrawTextW(Dc, Text.data(), int(Text.size()), &T, Format);
      } else {
        AnsiString Text = W->Text;
        DrawTextA(Dc, Text.data(), int(Text.size()), &T, Format);
      }
      SelectObject(Dc, OldFont);
      SetTextColor(Dc, OldColor);
      SetBkMode(Dc, OldMode);
    }
    for (TRect B : {P.Close, P.Max, P.Min})
      if (!B.IsEmpty()) RaisedBox(Dc, B);
    if (!P.Close.IsEmpty()) CloseGlyph(Dc, P.Close);
  }
  TRect In = Inflate(R, F);
  In.Top += CaptionHeight(*W);
  if (HasMenuBar(*W)) {
    MenuBarPaint(H, Dc, {In.Left, In.Top, In.Right, In.Top + GetSystemMetrics(SM_CYMENU)});
    In.Top += GetSystemMetrics(SM_CYMENU);
  }
  if (W->ExStyle & WS_EX_CLIENTEDGE) {
    // Shadow at the top left and highlight at the bottom right make the edge look sunken, the
    // reverse of RaisedBox.
    Ring(Dc, In, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    Ring(Dc, Inflate(In, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    In = Inflate(In, 2);
  }
  if (W->ExStyle & WS_EX_STATICEDGE) {
    Ring(Dc, In, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    In = Inflate(In, 1);
  }
  ScrollBarsPaint(H, Dc);
}

void NcPaint(HWND H) {
  if (!WinIsVisibleDeep(H)) return;
  HDC Dc = GetWindowDC(H);
  if (!Dc) return;
  NcPaintInto(H, Dc);
  ReleaseDC(H, Dc);
}

// --- moving and sizing ----------------------------------------------------------------------

void SysMoveSizeLoop(HWND H, UINT Command, TPoint) {
  // Moves or sizes the window in a nested message loop until the button is released, a key ends it
  // or the capture is lost. The start point comes from the cursor position, not from the unnamed
  // parameter.
  TWindowRef W = WinLookup(H);
  if (!W) return;
  auto& St = WinState();
  bool Size = (Command & 0xFFF0) == SC_SIZE;
  // The low four bits of the command carry the WMSZ edge: SC_SIZE + 8 is the bottom right corner.
  // Zero names no edge.
  int Edge = Size ? int(Command & 0x000F) : 0;
  if (Size && !Edge) return;  // keyboard sizing is not offered
  TRect Orig = W->Rect;
  TPoint Start;
  GetCursorPos(&Start);
  ++St.SizeMoveDepth;
  SetCapture(H);
  WinSend(H, WM_ENTERSIZEMOVE, 0, 0);
  MSG M;
  while (IsWindow(H) && GetCapture() == H) {
    int R = GetMessageA(&M, nullptr, 0, 0);
    if (R <= 0) {
      if (R == 0) PostQuitMessage(int(M.wParam));
      break;
    }
    if (!IsWindow(H)) break;
    if (M.message == WM_MOUSEMOVE || M.message == WM_NCMOUSEMOVE) {
      int Dx = M.pt.X - Start.X, Dy = M.pt.Y - Start.Y;
      // Each step starts from the original rectangle and the total distance moved, so limits
      // applied in one step do not build up as an offset in the next.
      TRect N = Orig;
      if (!Size) {
        N = {Orig.Left + Dx, Orig.Top + Dy, Orig.Right + Dx, Orig.Bottom + Dy};
        WinSend(H, WM_MOVING, 0, LPARAM(&N));
      } else {
        bool L = Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT;
        bool Rt = Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT;
        bool T = Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT;
        bool B = Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT;
        if (L) N.Left += Dx;
        if (Rt) N.Right += Dx;
        if (T) N.Top += Dy;
        if (B) N.Bottom += Dy;
        MINMAXINFO Mmi;
        // The system limits are filled in first, so a window that ignores WM_GETMINMAXINFO still
        // gets usable values and another may overwrite them.
        Mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        Mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        WinSend(H, WM_GETMINMAXINFO, 0, LPARAM(&Mmi));
        // The upper limit is raised to at least the lower one, because std::clamp is undefined
        // when its bounds are reversed.
        int Wd = std::clamp(N.Width(), Mmi.ptMinTrackSize.X, std::max(Mmi.ptMinTrackSize.X, Mmi.ptMaxTrackSize.X));
        int Ht = std::clamp(N.Height(), Mmi.ptMinTrackSize.Y, std::max(Mmi.ptMinTrackSize.Y, Mmi.ptMaxTrackSize.Y));
        // The limit is applied to the dragged side and the opposite side stays put. Dragging the
        // left side of a 100 to 300 window by 150 with a minimum of 112 gives a left of 188, not a
        // shifted window.
        if (L) N.Left = N.Right - Wd;
        else N.Right = N.Left + Wd;
        if (T) N.Top = N.Bottom - Ht;
        else N.Bottom = N.Top + Ht;
        WinSend(H, WM_SIZING, WPARAM(Edge), LPARAM(&N));
      }
      if (!IsWindow(H)) break;
      // WM_MOVING and WM_SIZING received a pointer to N, so changes made by the handler are
      // applied here.
      SetWindowPos(H, nullptr, N.Left, N.Top, N.Width(), N.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    if (M.message == WM_LBUTTONUP || M.message == WM_NCLBUTTONUP) break;
    // Enter keeps the current position, while Escape puts the original rectangle back.
    if (M.message == WM_KEYDOWN && (M.wParam == VK_ESCAPE || M.wParam == VK_RETURN)) {
      if (M.wParam == VK_ESCAPE)
        SetWindowPos(H, nullptr, Orig.Left, Orig.Top, Orig.Width(), Orig.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if (M.message >= WM_MOUSEFIRST && M.message <= WM_MOUSELAST) continue;
    TranslateMessage(&M);
    DispatchMessageA(&M);
  }
  if (IsWindow(H) && GetCapture() == H) ReleaseCapture();
  // Every way out of the loop passes here, which keeps the depth balanced with the increment
  // above.
  --St.SizeMoveDepth;
  if (IsWindow(H)) WinSend(H, WM_EXITSIZEMOVE, 0, 0);
}

// --- DefWindowProc -------------------------------------------------------------------------------

LRESULT DefWindowProcA(HWND H, UINT Msg, WPARAM Wp, LPARAM Lp) {
  // Much of what follows is sent back through WinSend instead of being called directly, so the
  // window's own procedure sees WM_SYSCOMMAND, WM_CLOSE and the like first and can refuse or
  // replace the default.
  TWindowRef W = WinLookup(H);
  if (!W) return 0;
  bool Child = W->Style & WS_CHILD;
  switch (Msg) {
    case WM_NCCREATE: {
      auto* Cs = reinterpret_cast<CREATESTRUCTA*>(Lp);
      // A value up to 0xFFFF is an id and not a string address, so it must not be read as text.
      if (Cs && Cs->lpszName && reinterpret_cast<std::uintptr_t>(Cs->lpszName) > 0xFFFF) W->Text = Cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      if (Wp) {
        auto* P = reinterpret_cast<NCCALCSIZE_PARAMS*>(Lp);
        P->rgrc[0] = NcClientFromWindow(*W, P->rgrc[0]);
      } else if (auto* R = reinterpret_cast<TRect*>(Lp)) {
        *R = NcClientFromWindow(*W, *R);
      }
      return 0;
    case WM_NCHITTEST: return NcHitTest(*W, {GET_X_LPARAM(Lp), GET_Y_LPARAM(Lp)});
    case WM_NCPAINT: NcPaint(H); return 0;
    case WM_NCACTIVATE:
      // The flag is stored before painting because NcPaintInto picks the caption colours from it.
      W->NcActive = Wp != 0;
      if (CaptionHeight(*W)) NcPaint(H);
      return TRUE;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it does not take the focus.
      if (LOWORD(Wp) != WA_INACTIVE && !HIWORD(Wp)) SetFocus(H);
      return 0;
    case WM_MOUSEACTIVATE:
      if (Child && W->Parent) {
        LRESULT R = WinSend(W->Parent, WM_MOUSEACTIVATE, Wp, Lp);
        if (R) return R;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      // The parent is asked first, which repeats up the chain, and a TRUE from any of them ends
      // the search before this window sets a cursor.
      if (Child && W->Parent && WinSend(W->Parent, WM_SETCURSOR, Wp, Lp)) return TRUE;
      // The cast to SHORT keeps negative hit codes negative: 0xFFFE becomes -2, HTERROR.
      int Hit = SHORT(LOWORD(std::uintptr_t(Lp)));
      UINT Mouse = HIWORD(std::uintptr_t(Lp));
      const char* Id = nullptr;
      switch (Hit) {
        case HTCLIENT:
          if (W->Class && W->Class->Cursor) {
            SetCursor(W->Class->Cursor);
            return TRUE;
          }
          return FALSE;
        case HTERROR:
          if (Mouse == WM_LBUTTONDOWN || Mouse == WM_RBUTTONDOWN || Mouse == WM_MBUTTONDOWN) {
            MessageBeep(0);
            if (HWND Popup = GetWindow(WinTopLevelOf(H), GW_ENABLEDPOPUP)) SetActiveWindow(Popup);
          }
          return FALSE;
        case HTLEFT: case HTRIGHT: Id = IDC_SIZEWE; break;
        case HTTOP: case HTBOTTOM: Id = IDC_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: case HTGROWBOX: Id = IDC_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: Id = IDC_SIZENESW; break;
        default: Id = IDC_ARROW; break;
      }
      SetCursor(LoadCursorA(nullptr, Id));
      return TRUE;
    }
    case WM_SETTEXT:
      W->Text = Lp ? reinterpret_cast<const char*>(Lp) : "";
      if (CaptionHeight(*W)) NcPaint(H);
      return TRUE;
    case WM_GETTEXT: {
      auto* Buf = reinterpret_cast<char*>(Lp);
      if (!Buf || Wp == 0) return 0;
      // Wp counts the terminating zero. A 10-character text with Wp = 5 copies 4 characters, adds
      // the zero and returns 4.
      std::size_t N = std::min<std::size_t>(W->Text.size(), Wp - 1);
      std::memcpy(Buf, W->Text.data(), N);
      Buf[N] = 0;
      return LRESULT(N);
    }
    case WM_GETTEXTLENGTH: return LRESULT(W->Text.size());
    case WM_WINDOWPOSCHANGED: {
      auto* P = reinterpret_cast<WINDOWPOS*>(Lp);
      if (!P) return 0;
      if (!(P->flags & SWP_NOMOVE))
        WinSend(H, WM_MOVE, 0, MAKELPARAM(W->Rect.Left + W->Client.Left, W->Rect.Top + W->Client.Top));
      // The WM_MOVE handler may have destroyed the window, hence the check. A frame change counts
      // as a size change because it can alter the client area alone.
      if (IsWindow(H) && (!(P->flags & SWP_NOSIZE) || (P->flags & SWP_FRAMECHANGED))) {
        WPARAM Type = (W->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : (W->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        WinSend(H, WM_SIZE, Type, MAKELPARAM(W->Client.Width(), W->Client.Height()));
      }
      return 0;
    }
    case WM_CLOSE: DestroyWindow(H); return 0;
    case WM_ERASEBKGND: {
      HBRUSH B = W->Class ? W->Class->Background : nullptr;
      if (!B) return 0;
      auto Index = reinterpret_cast<std::uintptr_t>(B);
      // A class background of 1 to 31 is a system colour index plus one, not a handle:
      // COLOR_WINDOW + 1 is 6 and yields the brush of index 5.
      if (Index > 0 && Index <= 31) B = GetSysColorBrush(int(Index - 1));
      TRect R;
      GetClipBox(HDC(Wp), &R);
      FillRect(HDC(Wp), &R, B);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT Ps;
      if (BeginPaint(H, &Ps)) EndPaint(H, &Ps);
      return 0;
    }
    case WM_PRINT: PrintWindowTo(H, HDC(Wp), Lp); return 0;
    case WM_PRINTCLIENT: return 0;
    case WM_SYSCOMMAND:
      // The low four bits may hold a hit code or an edge, so they are masked off first: 0xF012
      // from a caption click is SC_MOVE.
      switch (Wp & 0xFFF0) {
        case SC_CLOSE: WinSend(H, WM_CLOSE, 0, 0); return 0;
        case SC_MOVE:
        case SC_SIZE: SysMoveSizeLoop(H, UINT(Wp), {GET_X_LPARAM(Lp), GET_Y_LPARAM(Lp)}); return 0;
        case SC_MINIMIZE: ShowWindow(H, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(H, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(H, SW_RESTORE); return 0;
        case SC_KEYMENU: MenuKeyCommand(H, char(Lp)); return 0;
        case SC_MOUSEMENU:
          if (int Item = MenuBarItemFromPoint(H, {GET_X_LPARAM(Lp), GET_Y_LPARAM(Lp)}); Item >= 0)
            MenuBarTrack(H, Item, true, true);
          return 0;
        default: return 0;
      }
    case WM_NCLBUTTONDOWN: {
      int Hit = int(std::intptr_t(Wp));
      if (Hit == HTCAPTION && !(W->Style & WS_MAXIMIZE)) {
        WinSend(H, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, Lp);
      } else if (Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT && (W->Style & WS_THICKFRAME)) {
        // HTLEFT to HTBOTTOMRIGHT run in the same order as the WMSZ codes, so HTBOTTOMRIGHT, 17,
        // becomes 17 - 10 + 1 = 8, which SysMoveSizeLoop reads back as the edge.
        WinSend(H, WM_SYSCOMMAND, SC_SIZE + UINT(Hit - HTLEFT + 1), Lp);
      } else if (Hit == HTCLOSE) {
        SendSysCommandOnRelease(H, Hit, SC_CLOSE, Lp);
      } else if (Hit == HTMAXBUTTON) {
        SendSysCommandOnRelease(H, Hit, (W->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, Lp);
      } else if (Hit == HTMINBUTTON) {
        SendSysCommandOnRelease(H, Hit, SC_MINIMIZE, Lp);
      } else if (Hit == HTMENU) {
        WinSend(H, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, Lp);
      } else if (Hit == HTVSCROLL || Hit == HTHSCROLL) {
        ScrollBarTrack(H, Hit == HTVSCROLL ? SB_VERT : SB_HORZ, {GET_X_LPARAM(Lp), GET_Y_LPARAM(Lp)});
      }
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (Wp == WPARAM(HTCAPTION) && (W->Style & WS_MAXIMIZEBOX))
        WinSend(H, WM_SYSCOMMAND, (W->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, Lp);
      else if (Wp == WPARAM(HTSYSMENU))
        WinSend(H, WM_SYSCOMMAND, SC_CLOSE, Lp);
      return 0;
    case WM_RBUTTONUP: {
      TPoint P{GET_X_LPARAM(Lp), GET_Y_LPARAM(Lp)};
      // WM_CONTEXTMENU carries screen coordinates. The client message has to be converted, while
      // WM_NCRBUTTONUP already brings them.
      ClientToScreen(H, &P);
      WinSend(H, WM_CONTEXTMENU, WPARAM(H), MAKELPARAM(P.X, P.Y));
      return 0;
    }
    case WM_NCRBUTTONUP: WinSend(H, WM_CONTEXTMENU, WPARAM(H), Lp); return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_HELP:
    case WM_APPCOMMAND:
      // Each child hands the message to its parent, so it climbs until a procedure handles it or a
      // window that is not a child is reached.
      if (Child && W->Parent) return WinSend(W->Parent, Msg, Wp, Lp);
      return 0;
    case WM_SYSKEYDOWN:
      // Set when Alt goes down and cleared by another key or character, so on release it tells a
      // lone Alt from a combination such as Alt+F. It is shared state, because the focus may
      // change between the two messages.
      WinState().MenuAltAlone = Wp == VK_MENU;
      if (Wp == VK_F4 && (Lp & (1 << 29)) && !Child) WinSend(WinTopLevelOf(H), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_KEYDOWN: WinState().MenuAltAlone = false; return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP: {
      const bool Shift = GetKeyState(VK_SHIFT) & 0x8000, Ctrl = GetKeyState(VK_CONTROL) & 0x8000;
      // Alt pressed and released alone, or F10, selects the menu bar; the
      // menu key and Shift+F10 ask for the context menu (no mouse point).
      if ((Wp == VK_MENU && WinState().MenuAltAlone) || (Wp == VK_F10 && !Shift && !Ctrl)) {
        WinState().MenuAltAlone = false;
        WinSend(WinTopLevelOf(H), WM_SYSCOMMAND, SC_KEYMENU, 0);
      } else if (Wp == VK_APPS || (Wp == VK_F10 && Shift && !Ctrl)) {
        WinSend(H, WM_CONTEXTMENU, WPARAM(H), MAKELPARAM(-1, -1));
      }
      return 0;
    }
    case WM_SYSCHAR:
      WinState().MenuAltAlone = false;
      if (Wp != VK_RETURN && Wp != VK_ESCAPE && Wp != VK_TAB) WinSend(WinTopLevelOf(H), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(Wp));
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == H) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      // As on Windows: redraw off is a window that is not visible.
      if (Wp) W->Style |= WS_VISIBLE;
      else W->Style &= ~WS_VISIBLE;
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_SETFONT: W->Font = HFONT(Wp); return 0;
    case WM_GETFONT: return LRESULT(W->Font);
    case WM_SETICON: {
      HICON Old = Wp == ICON_BIG ? W->IconBig : W->IconSmall;
      (Wp == ICON_BIG ? W->IconBig : W->IconSmall) = HICON(Lp);
      return LRESULT(Old);
    }
    case WM_GETICON: return LRESULT(Wp == ICON_BIG ? W->IconBig : W->IconSmall);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return CtlColor(HDC(Wp), COLOR_WINDOW);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return CtlColor(HDC(Wp), COLOR_3DFACE);
    case WM_CTLCOLORSCROLLBAR: return CtlColor(HDC(Wp), COLOR_SCROLLBAR);
    case WM_VKEYTOITEM:
    case WM_IME_CHAR: {
      // A double-byte character arrives as its lead byte, then its trail byte.
      const BYTE Lead = BYTE((Wp >> 8) & 0xFF), Trail = BYTE(Wp & 0xFF);
      // The lead byte has to be posted first. 0x8140 gives 0x81 and then 0x40, while 0x0041 has no
      // lead byte and gives 0x41 alone.
      if (Lead) PostMessageA(H, WM_CHAR, Lead, Lp);
      PostMessageA(H, WM_CHAR, Trail, Lp);
      return 0;
    }
    case WM_UNICHAR: {
      // A window that does not take a character whole is typed its ANSI
      // form, as it was before it could be asked.
      if (Wp == UNICODE_NOCHAR || Wp > 0x10FFFF) return FALSE;
      const AnsiString A = WideToAnsi(CodePointToUtf16(char32_t(Wp)));
      // The cast to BYTE stops a signed char above 0x7F from being sign-extended into a huge
      // WPARAM.
      for (char C : A) WinSend(H, WM_CHAR, WPARAM(static_cast<BYTE>(C)), Lp);
      return FALSE;
    }
    case WM_CHARTOITEM: return -1;
    default: return 0;
  }
}
