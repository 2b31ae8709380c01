/*
 * Builds a combo box from a list box and, for the kinds with an editable field, an edit control,
 * and keeps them in step. Items and selection live in the list: Dispatch turns CB_ messages into
 * LB_ ones, and the parts' WM_COMMAND codes into CBN_ ones for the parent. Drop shows the list as
 * a popup and captures the mouse, so DroppedMouse steers the list until CloseUp hides it and
 * settles the selection. A TCombo hangs on the window as a property from WM_NCCREATE to
 * WM_NCDESTROY. Notifications run the parent's code at once, and that code may destroy the window.
 */
#include "platform/win/ComboBoxControl.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/StdControls_p.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinState_p.h"
#include "platform/win/Window.h"

namespace {
constexpr const char* StateProp = "SxComboBoxState";
constexpr int EditId = 1001;
// Used by the simple kind, whose list is a child window; the drop-down list is a popup and is made
// without an id.
constexpr int ListId = 1000;
// The edit control's messages and notifications the combo box uses (the
// edit family's own header names them too).
constexpr UINT EditGetSel = 0x00B0;
constexpr UINT EditSetSel = 0x00B1;
constexpr UINT EditLimitText = 0x00C5;
constexpr int EditChange = 0x0300;
constexpr int EditUpdate = 0x0400;
constexpr DWORD EditAutoHScroll = 0x0080;
constexpr int Border = 3;  // sunken edge plus the field's inner margin

// How a dropped list closes. Ok accepts the selection, Cancel puts back the one noted in
// SelAtDrop, and Quiet leaves the selection as it stands and sends CBN_CLOSEUP alone.
enum class TClose { Ok, Cancel, Quiet };

// One combo box's state, owned by its window: allocated at WM_NCCREATE and deleted at
// WM_NCDESTROY. A reference to it is good only while the window lives, so code that goes on after
// a notification should keep the window handle and test that first.
struct TCombo {
  HWND Wnd = nullptr;
  HWND List = nullptr;
  HWND Edit = nullptr;
  // The edit's procedure from before EditSubclassProc took its place; messages the combo box does
  // not use go there.
  WNDPROC EditProc = nullptr;
  DWORD Style = 0;
  int FieldHeight = 13;  // the selection field's item height
  int DropHeight = 100;  // the list's height, from the height asked at creation
  int MinVisible = 0;    // rows the dropped list shows (0: from DropHeight)
  int DroppedWidth = 0;
  bool Dropped = false;
  // The selection Cancel returns to and Ok compares with. It moves along when the list reports a
  // change itself, see LBN_SELCHANGE.
  int SelAtDrop = -1;
  // True while the focus is in the combo box or its edit. Notifications go out only when it flips,
  // so focus moving between the two is not reported.
  bool Focused = false;
  bool PressedOnList = false;
  bool InTrack = false;       // the list's scroll bar has the mouse
  bool SettingText = false;   // our own edit updates: no CBN_EDIT*
  bool ExtendedUI = false;

  // The low two bits of the style: simple, drop-down with an edit, or drop-down list. WM_NCCREATE
  // turns 0 into simple, so the value is 1 to 3.
  DWORD Kind() const { return Style & 3; }
  bool HasEdit() const { return Kind() == CBS_SIMPLE || Kind() == CBS_DROPDOWN; }
  bool DropsDown() const { return Kind() != CBS_SIMPLE; }
  bool OwnerDraw() const { return Style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
};

TCombo* StateOf(HWND Wnd) { return Wnd ? static_cast<TCombo*>(GetPropA(Wnd, StateProp)) : nullptr; }

// Returns after the parent's handler has run. The handler may have destroyed the combo box, and C
// with it.
void Notify(TCombo& C, int Code) {
  HWND Parent = GetParent(C.Wnd);
  if (Parent) SendMessageA(Parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(C.Wnd), Code), LPARAM(C.Wnd));
}

LRESULT ToList(TCombo& C, UINT Msg, WPARAM W = 0, LPARAM L = 0) { return SendMessageA(C.List, Msg, W, L); }

HFONT FontOf(HWND Wnd) {
  HFONT F = HFONT(SendMessageA(Wnd, WM_GETFONT, 0, 0));
  return F ? F : HFONT(GetStockObject(DEFAULT_GUI_FONT));
}

int FontHeight(HWND Wnd) {
  HDC Dc = GetDC(Wnd);
  TSelectObjectGuard Font(Dc, FontOf(Wnd));
  TEXTMETRICA Tm;
  // Falls back to 13 when the metrics cannot be read. The result is at least 1, so the field keeps
  // some height.
  const int H = GetTextMetricsA(Dc, &Tm) ? int(Tm.tmHeight) : 13;
  ReleaseDC(Wnd, Dc);
  return std::max(1, H);
}

// The field plus the margin above and below: the default height of 13 gives 19.
int BoxHeight(const TCombo& C) { return C.FieldHeight + 2 * Border; }

TRect ClientOf(HWND Wnd) {
  TRect R;
  GetClientRect(Wnd, &R);
  return R;
}

// Empty for the simple kind, which has no button. In a client area 100 wide and 19 high, with
// scroll bars 17 wide, it is 81, 2, 98, 17.
TRect ButtonRect(const TCombo& C) {
  const TRect R = ClientOf(C.Wnd);
  if (!C.DropsDown()) return {};
  const int W = GetSystemMetrics(SM_CXVSCROLL);
  return {R.Right - 2 - W, 2, R.Right - 2, std::min(R.Bottom, BoxHeight(C)) - 2};
}

// Where the selection is shown: the edit's place, or the drop-down list's field.
TRect FieldRect(const TCombo& C) {
  const TRect R = ClientOf(C.Wnd);
  // Stops one pixel short of the button. In the same 100 by 19 example the field is 3, 3, 80, 16;
  // the outer max keeps a very narrow combo box from giving a negative width.
  const int Right = C.DropsDown() ? ButtonRect(C).Left - 1 : R.Right - Border;
  return {Border, Border, std::max(Border, Right), Border + C.FieldHeight};
}

AnsiString ItemText(TCombo& C, int I) {
  const LRESULT N = ToList(C, LB_GETTEXTLEN, WPARAM(I));
  if (N < 0) return {};
  // One more byte than the length, for the terminator that LB_GETTEXT writes; the resize below
  // cuts it off again. "Red" needs 4 bytes and ends as 3.
  AnsiString S(std::size_t(N) + 1, '\0');
  const LRESULT Got = ToList(C, LB_GETTEXT, WPARAM(I), LPARAM(S.data()));
  S.resize(Got < 0 ? 0 : std::size_t(std::min(Got, N)));
  return S;
}

// The combo box's text is its edit's: GetWindowTextW reads the characters
// the edit keeps.
void MirrorEditText(TCombo& C) {
  TWindow* Self = WinPtr(C.Wnd);
  const TWindow* Edit = WinPtr(C.Edit);
  if (!Self || !Edit) return;
  // Written straight into the window's record. SetWindowText on the combo box would arrive as
  // WM_SETTEXT, which sets the edit's text again.
  Self->Text = Edit->Text;
  Self->UnicodeText = Edit->UnicodeText;
}

void SetEditText(TCombo& C, const AnsiString& Text) {
  if (!C.Edit) return;
  // The edit reports this change like typing. The flag makes WM_COMMAND keep CBN_EDITUPDATE and
  // CBN_EDITCHANGE from the parent, while the text is still mirrored.
  C.SettingText = true;
  SetWindowTextA(C.Edit, Text.c_str());
  C.SettingText = false;
  // 0 to -1 selects the whole text, so the next typed character replaces it.
  SendMessageA(C.Edit, EditSetSel, 0, -1);
}

// The edit shows a chosen item's characters.
void SetEditItem(TCombo& C, int I) {
  if (!C.Edit) return;
  C.SettingText = true;
  SetWindowTextW(C.Edit, ListBoxItemTextW(C.List, I).c_str());
  C.SettingText = false;
  SendMessageA(C.Edit, EditSetSel, 0, -1);
}

// After the list's selection changed: the edit shows it, the field repaints.
void SelectionShown(TCombo& C) {
  const int Sel = int(ToList(C, LB_GETCURSEL));
  // Without a selection the edit keeps its text; a caller that wants it empty clears it first, as
  // CB_SETCURSEL does.
  if (C.Edit && Sel >= 0) SetEditItem(C, Sel);
  InvalidateRect(C.Wnd, nullptr, FALSE);
}

void PlaceParts(TCombo& C) {
  const TRect R = ClientOf(C.Wnd);
  if (C.Edit) {
    const TRect F = FieldRect(C);
    // The simple kind's edit draws its own border and so covers the whole box, not just the inner
    // field.
    const TRect E = C.DropsDown() ? F : TRect{0, 0, R.Right, BoxHeight(C)};
    MoveWindow(C.Edit, E.Left, E.Top, E.Width(), E.Height(), TRUE);
  }
  if (!C.DropsDown() && C.List) MoveWindow(C.List, 0, BoxHeight(C), R.Right, std::max(0, R.Bottom - BoxHeight(C)), TRUE);
}

// A drop-down combo box is as high as its field; the height asked for is
// the dropped list's.
void FixHeight(TCombo& C) {
  if (!C.DropsDown()) return;
  TRect Wr;
  GetWindowRect(C.Wnd, &Wr);
  // WM_WINDOWPOSCHANGING sees this request too, but a height equal to the box leaves DropHeight
  // alone.
  if (Wr.Height() != BoxHeight(C))
    SetWindowPos(C.Wnd, nullptr, 0, 0, Wr.Width(), BoxHeight(C), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window height for the dropped list, 2 of it for the top and bottom border. With rows of 13
// and a DropHeight of 100, 3 items give 41, 20 items give 100 and an empty list gives 15. A
// MinVisible of 5 with 3 items gives 41 as well.
int ListRowsHeight(TCombo& C) {
  const int Count = int(ToList(C, LB_GETCOUNT));
  const int ItemH = std::max(1, int(ToList(C, LB_GETITEMHEIGHT, 0)));
  const int Rows = C.MinVisible > 0 ? std::max(1, std::min(Count, C.MinVisible)) : 0;
  // A short list shrinks to its items; an empty one shows one blank row.
  if (Rows == 0 && !(C.Style & CBS_OWNERDRAWVARIABLE))
    return std::min(std::max(C.DropHeight, ItemH + 2), std::max(Count, 1) * ItemH + 2);
  // Rows of differing heights do not shrink the list: it gets the full DropHeight, or one row when
  // that is more.
  if (Rows == 0) return std::max(C.DropHeight, ItemH + 2);
  if (!(C.Style & CBS_OWNERDRAWVARIABLE)) return Rows * ItemH + 2;
  int H = 2;
  // Adds up the first rows, the ones in view when the list opens at its top. A missing item
  // answers LB_ERR, which is -1, and counts as 1.
  for (int I = 0; I < Rows; ++I) H += std::max(1, int(ToList(C, LB_GETITEMHEIGHT, WPARAM(I))));
  return H;
}

void Drop(TCombo& C) {
  if (C.Dropped || !C.DropsDown() || !IsWindowEnabled(C.Wnd)) return;
  const HWND Wnd = C.Wnd;
  // Sent before the list is measured and its selection noted, so a handler can fill the list at
  // this point and the size comes out right.
  Notify(C, CBN_DROPDOWN);
  if (!IsWindow(Wnd)) return;  // the handler destroyed it
  TRect Wr;
  GetWindowRect(C.Wnd, &Wr);
  const int Width = std::max(C.DroppedWidth, Wr.Width());
  const int Height = ListRowsHeight(C);
  const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
  // Directly below by default, also when neither side has room. With a screen 600 high, a combo
  // box from 560 to 580 and a list of 100, the bottom would be at 680, so the list goes to 460.
  int Y = Wr.Bottom;
  // No room below but more above: the list opens upwards.
  if (Y + Height > ScreenH && Wr.Top - Height >= 0) Y = Wr.Top - Height;
  C.SelAtDrop = int(ToList(C, LB_GETCURSEL));
  // Shown without activation, so the focus and the keyboard stay with the combo box.
  SetWindowPos(C.List, HWND_TOPMOST, Wr.Left, Y, Width, Height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The list opens at its start, scrolled only as far as the selection needs.
  ToList(C, LB_SETTOPINDEX, 0);
  if (C.SelAtDrop >= 0) ToList(C, LB_SETCARETINDEX, WPARAM(C.SelAtDrop));
  C.Dropped = true;
  C.PressedOnList = false;
  // With the capture, moves and clicks over the list or outside the program's windows come to this
  // window, where DroppedMouse sorts them out.
  SetCapture(C.Wnd);
  InvalidateRect(C.Wnd, nullptr, FALSE);
}

void CloseUp(TCombo& C, TClose How) {
  if (!C.Dropped) return;
  // Cleared before the capture is released: the release brings WM_CAPTURECHANGED, which would
  // otherwise close a second time, as a cancel.
  C.Dropped = false;
  C.PressedOnList = false;
  ShowWindow(C.List, SW_HIDE);
  if (GetCapture() == C.Wnd) ReleaseCapture();
  InvalidateRect(C.Wnd, nullptr, FALSE);
  const int Sel = int(ToList(C, LB_GETCURSEL));
  // A handler may destroy the combo box (and this state): ask by handle.
  const HWND Wnd = C.Wnd;
  if (How == TClose::Cancel) {
    // Undoes what hovering or typing selected. A SelAtDrop of -1 clears the selection.
    if (Sel != C.SelAtDrop) ToList(C, LB_SETCURSEL, WPARAM(C.SelAtDrop));
    Notify(C, CBN_SELENDCANCEL);
  } else if (How == TClose::Ok) {
    // Worked out before the notification, since C may be gone afterwards. After an unchanged
    // choice the parent gets CBN_SELENDOK and CBN_CLOSEUP but no CBN_SELCHANGE.
    const bool Changed = Sel != C.SelAtDrop;
    Notify(C, CBN_SELENDOK);
    if (Changed && IsWindow(Wnd)) {
      // The edit gets the new text before CBN_SELCHANGE, so a handler that reads the text finds
      // the chosen item.
      SelectionShown(C);
      Notify(C, CBN_SELCHANGE);
    }
  }
  if (IsWindow(Wnd)) Notify(C, CBN_CLOSEUP);
}

// Keys every combo box answers, from itself or from its edit. True when used.
bool ComboKey(TCombo& C, UINT Msg, WPARAM Vk) {
  const bool Alt = Msg == WM_SYSKEYDOWN;
  // F4, Alt+Down and Alt+Up toggle the list. Alt+F4 falls through to the caller, which leaves it
  // to the default handling that closes the window.
  if ((Vk == VK_F4 && !Alt) || (Alt && (Vk == VK_DOWN || Vk == VK_UP))) {
    if (!C.DropsDown()) return true;
    if (C.Dropped) CloseUp(C, TClose::Ok);
    else Drop(C);
    return true;
  }
  if (Alt) return false;
  switch (Vk) {
    case VK_RETURN:
      // With the list closed, Enter and Esc are not the combo box's and stay with the edit or the
      // caller.
      if (!C.Dropped) return false;
      CloseUp(C, TClose::Ok);
      return true;
    case VK_ESCAPE:
      if (!C.Dropped) return false;
      CloseUp(C, TClose::Cancel);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      if (C.ExtendedUI && !C.Dropped && C.DropsDown() && Vk == VK_DOWN) {
        Drop(C);
        return true;
      }
      // The list moves the selection itself, open or closed, and its LBN_SELCHANGE comes back
      // through Dispatch, which updates the edit and tells the parent.
      ToList(C, WM_KEYDOWN, Vk, 0);
      return true;
    case VK_HOME:
    case VK_END:
      if (C.Edit) return false;  // the edit's own line start and end
      ToList(C, WM_KEYDOWN, Vk, 0);
      return true;
    default: return false;
  }
}

// --- the edit part ---------------------------------------------------------------------------

LRESULT EditSubclassProc(HWND Edit, UINT Msg, WPARAM W, LPARAM L) {
  HWND Combo = GetParent(Edit);
  TCombo* C = StateOf(Combo);
  // Without the state there is no original procedure to call, so the message gets the default
  // handling.
  if (!C || !C->EditProc) return DefWindowProcA(Edit, Msg, W, L);
  const WNDPROC Original = C->EditProc;
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(*C, Msg, W)) return 0;
      break;
    case WM_CHAR:
      // Enter and Esc closed the list already; the edit must not beep.
      if ((W == '\r' || W == 27) && !C->Dropped) break;
      if (W == '\r' || W == 27) return 0;
      break;
    case WM_GETDLGCODE: {
      LRESULT R = CallWindowProcA(Original, Edit, Msg, W, L);
      // While the list is open a dialog must leave Enter and Esc to it, not press its default or
      // cancel button.
      if (C->Dropped) R |= DLGC_WANTALLKEYS;
      return R;
    }
    case WM_SETFOCUS:
      if (!C->Focused) {
        C->Focused = true;
        Notify(*C, CBN_SETFOCUS);
      }
      break;
    case WM_KILLFOCUS: {
      const HWND To = HWND(W);
      LRESULT R = CallWindowProcA(Original, Edit, Msg, W, L);
      // Focus going to the combo box itself or to its list stays inside the control: the list
      // remains open and no CBN_KILLFOCUS is sent.
      if (To != Combo && To != C->List && (C = StateOf(Combo)) != nullptr) {
        CloseUp(*C, TClose::Cancel);
        C->Focused = false;
        Notify(*C, CBN_KILLFOCUS);
      }
      return R;
    }
    default: break;
  }
  return CallWindowProcA(Original, Edit, Msg, W, L);
}

// --- painting --------------------------------------------------------------------------------

void PaintField(TCombo& C, HDC Dc) {
  const TRect F = FieldRect(C);
  const int Sel = int(ToList(C, LB_GETCURSEL));
  const bool Enabled = IsWindowEnabled(C.Wnd);
  // While the list is open it shows the highlight, and the field is drawn plain.
  const bool Highlight = C.Focused && !C.Dropped;
  if (C.OwnerDraw()) {
    DRAWITEMSTRUCT D;
    D.CtlType = ODT_COMBOBOX;
    D.CtlID = UINT(GetDlgCtrlID(C.Wnd));
    // Becomes UINT(-1) when nothing is selected; the parent must expect that and not use it as an
    // index.
    D.itemID = UINT(Sel);
    D.itemAction = ODA_DRAWENTIRE;
    D.itemState = ODS_COMBOBOXEDIT | (Highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (Enabled ? 0 : ODS_DISABLED);
    D.hwndItem = C.Wnd;
    D.hDC = Dc;
    D.rcItem = F;
    D.itemData = Sel >= 0 ? ULONG_PTR(ToList(C, LB_GETITEMDATA, WPARAM(Sel))) : 0;
    TSaveDcGuard Keep(Dc);
    // Keeps the parent's drawing inside the field, off the edge and the button.
    IntersectClipRect(Dc, F.Left, F.Top, F.Right, F.Bottom);
    if (HWND Parent = GetParent(C.Wnd)) SendMessageA(Parent, WM_DRAWITEM, D.CtlID, LPARAM(&D));
    return;
  }
  // The colours in the DC are the ones the parent set while answering the colour message in Paint,
  // or the window defaults.
  const COLORREF Back = Highlight ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(Dc);
  const COLORREF Fore = !Enabled ? GetSysColor(COLOR_GRAYTEXT)
                                 : Highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(Dc);
  SetBkColor(Dc, Back);
  SetTextColor(Dc, Fore);
  const WideString Text = Sel >= 0 ? ListBoxItemTextW(C.List, Sel) : WideString();
  const std::size_t N = std::min<std::size_t>(Text.size(), 4096);
  // ETO_OPAQUE fills the whole field with the back colour, so an empty text still wipes the
  // previous one.
  ExtTextOutW(Dc, F.Left + 1, F.Top, ETO_OPAQUE | ETO_CLIPPED, &F, Text.data(), UINT(N), nullptr);
  if (Highlight) DrawFocusRect(Dc, &F);
}

void Paint(TCombo& C, HDC Dc) {
  TSaveDcGuard Keep(Dc);
  const TRect R = ClientOf(C.Wnd);
  HWND Parent = GetParent(C.Wnd);
  const UINT ColorMsg = C.Edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
  // The parent may set the text and back colours on the DC and return a brush. A null brush means
  // it did not answer, and the system's window colours are used.
  HBRUSH Brush = Parent ? HBRUSH(SendMessageA(Parent, ColorMsg, WPARAM(Dc), LPARAM(C.Wnd))) : nullptr;
  if (!Brush) {
    Brush = GetSysColorBrush(COLOR_WINDOW);
    SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(Dc, GetSysColor(COLOR_WINDOW));
  }
  // A disabled box takes the dialog face colour whatever the parent chose.
  if (!IsWindowEnabled(C.Wnd)) Brush = GetSysColorBrush(COLOR_3DFACE), SetBkColor(Dc, GetSysColor(COLOR_3DFACE));
  SelectObject(Dc, FontOf(C.Wnd));
  TRect Box{0, 0, R.Right, std::min(R.Bottom, BoxHeight(C))};
  if (!C.DropsDown()) FillRect(Dc, &R, GetSysColorBrush(COLOR_3DFACE));
  FillRect(Dc, &Box, Brush);
  if (C.DropsDown()) {
    TRect Edge = Box;
    DrawEdge(Dc, &Edge, EDGE_SUNKEN, BF_RECT);
    TRect B = ButtonRect(C);
    UINT State = DFCS_SCROLLCOMBOBOX;
    if (C.Dropped) State |= DFCS_PUSHED | DFCS_FLAT;
    if (!IsWindowEnabled(C.Wnd)) State |= DFCS_INACTIVE;
    DrawFrameControl(Dc, &B, DFC_SCROLL, State);
  }
  if (!C.Edit) PaintField(C, Dc);
}

// --- mouse -------------------------------------------------------------------------------------

TPoint ScreenPoint(HWND Wnd, LPARAM L) {
  TPoint P{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
  ClientToScreen(Wnd, &P);
  return P;
}

// The list's item under a screen point, -1 when the point is off its items.
int ListItemAt(TCombo& C, TPoint Screen) {
  TPoint P = Screen;
  ScreenToClient(C.List, &P);
  // LB_ITEMFROMPOINT answers with the nearest item even for a point outside, so such points, the
  // scroll bar included, are ruled out first.
  if (!ClientOf(C.List).Contains(P)) return -1;
  const LRESULT R = ToList(C, LB_ITEMFROMPOINT, 0, MAKELPARAM(P.X, P.Y));
  if (HIWORD(std::uintptr_t(R))) return -1;
  // The low word holds the index's low 16 bits; the rows shown are near the top.
  const int Top = int(ToList(C, LB_GETTOPINDEX));
  // Rebuilds a full index from its low 16 bits by measuring forward from the top row. With Top at
  // 65530 and item 65540 the low word is 4; 4 minus 65530 wraps to 10 as a WORD, and 65530 + 10 is
  // 65540.
  return Top + WORD(LOWORD(std::uintptr_t(R)) - WORD(Top));
}

void DroppedMouse(TCombo& C, UINT Msg, LPARAM L) {
  // The capture makes L relative to the combo box even over the list, so everything is compared in
  // screen coordinates.
  const TPoint S = ScreenPoint(C.Wnd, L);
  TRect ListRect, ComboRect;
  GetWindowRect(C.List, &ListRect);
  GetWindowRect(C.Wnd, &ComboRect);
  const int Item = ListItemAt(C, S);
  switch (Msg) {
    case WM_MOUSEMOVE:
      // Hovering moves the list's selection without a word to the parent; Ok reports it later and
      // Cancel puts the old one back.
      if (Item >= 0 && Item != int(ToList(C, LB_GETCURSEL))) ToList(C, LB_SETCURSEL, WPARAM(Item));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (ListRect.Contains(S)) {
        if (Item >= 0) {
          C.PressedOnList = true;
          break;
        }
        // The press was on the list's window but on no item. The list never sees it because of the
        // capture, so its scroll bar is tracked from here.
        const LRESULT Hit = SendMessageA(C.List, WM_NCHITTEST, 0, MAKELPARAM(S.X, S.Y));
        if (Hit == HTVSCROLL || Hit == HTHSCROLL) {
          const HWND Wnd = C.Wnd;
          // Tracking takes the capture from the combo box; the flag keeps WM_CAPTURECHANGED from
          // closing the list meanwhile.
          C.InTrack = true;
          ScrollBarTrack(C.List, Hit == HTVSCROLL ? SB_VERT : SB_HORZ, S);
          if (!IsWindow(Wnd)) break;
          C.InTrack = false;
          // Takes the capture back after tracking; without it later clicks would no longer reach
          // DroppedMouse.
          if (C.Dropped) SetCapture(Wnd);
        }
        break;
      }
      // A click anywhere else, the combo box itself included, closes.
      CloseUp(C, TClose::Cancel);
      break;
    case WM_LBUTTONUP:
      // A release away from the items leaves the list open. That is how it survives the end of the
      // click that opened it, which is released over the button or field.
      if (Item >= 0) {
        ToList(C, LB_SETCURSEL, WPARAM(Item));
        CloseUp(C, TClose::Ok);
      }
      break;
    default: break;
  }
}

// --- creation ----------------------------------------------------------------------------------

LRESULT Create(TCombo& C, const CREATESTRUCTA* Cs) {
  HWND Wnd = C.Wnd;
  // Set first, because BoxHeight and so the sizes of both parts depend on it.
  C.FieldHeight = FontHeight(Wnd);
  DWORD ListStyle = LBS_COMBOBOX | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
  if (C.Style & CBS_OWNERDRAWFIXED) ListStyle |= LBS_OWNERDRAWFIXED;
  if (C.Style & CBS_OWNERDRAWVARIABLE) ListStyle |= LBS_OWNERDRAWVARIABLE;
  if (C.Style & CBS_SORT) ListStyle |= LBS_SORT;
  if (C.Style & CBS_HASSTRINGS) ListStyle |= LBS_HASSTRINGS;
  if (C.Style & CBS_DISABLENOSCROLL) ListStyle |= LBS_DISABLENOSCROLL;
  if (C.OwnerDraw()) {
    // The field's height first (item -1), then the list's rows.
    MEASUREITEMSTRUCT M;
    M.CtlType = ODT_COMBOBOX;
    M.CtlID = UINT(GetDlgCtrlID(Wnd));
    M.itemID = UINT(-1);
    M.itemHeight = UINT(C.FieldHeight);
    if (HWND Parent = GetParent(Wnd)) SendMessageA(Parent, WM_MEASUREITEM, M.CtlID, LPARAM(&M));
    // The parent's answer is held to 1 to 255, the range CB_SETITEMHEIGHT accepts: 0 becomes 1 and
    // 300 becomes 255.
    C.FieldHeight = std::clamp(int(M.itemHeight), 1, 255);
  }
  const int Width = Cs->cx, Height = Cs->cy;
  if (C.DropsDown()) {
    // What is left of the height asked for goes to the list: 120 with a field of 13 leaves 101.
    // The list gets at least the field's height plus its border.
    C.DropHeight = std::max(Height - BoxHeight(C), C.FieldHeight + 2);
    // A popup, not a child, so the list can reach beyond the combo box and the parent's client
    // area.
    C.List = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, ComboLBoxClassName, "", WS_POPUP | ListStyle, 0, 0,
                             Width, C.DropHeight, Wnd, nullptr, nullptr, nullptr);
  } else {
    C.List = CreateWindowExA(0, ComboLBoxClassName, "", WS_CHILD | WS_VISIBLE | ListStyle, 0, BoxHeight(C), Width,
                             std::max(0, Height - BoxHeight(C)), Wnd, reinterpret_cast<HMENU>(std::intptr_t(ListId)),
                             nullptr, nullptr);
  }
  // Returning -1 from WM_CREATE makes the creation of the combo box fail.
  if (!C.List) return -1;
  if (C.HasEdit()) {
    DWORD EditStyle = WS_CHILD | WS_VISIBLE;
    if (C.Style & CBS_AUTOHSCROLL) EditStyle |= EditAutoHScroll;
    if (!C.DropsDown()) EditStyle |= WS_BORDER;
    C.Edit = CreateWindowExA(0, "EDIT", "", EditStyle, 0, 0, 1, 1, Wnd,
                             reinterpret_cast<HMENU>(std::intptr_t(EditId)), nullptr, nullptr);
    // Without an edit class there is no drop-down combo box to make.
    if (!C.Edit) return -1;
    // Saved before the replacement goes in, since EditSubclassProc needs it from its first message
    // on.
    C.EditProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(C.Edit, GWLP_WNDPROC));
    SetWindowLongPtrA(C.Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclassProc));
  }
  // A name value up to 0xFFFF is a resource number, not a pointer, and must not be read as text.
  if (Cs->lpszName && reinterpret_cast<std::uintptr_t>(Cs->lpszName) > 0xFFFF && C.Edit)
    SetEditText(C, Cs->lpszName);
  FixHeight(C);
  PlaceParts(C);
  return 0;
}

// Handles every message once the state exists. W and L mostly pass unchanged to the list, because
// the CB_ and LB_ messages take the same arguments.
LRESULT Dispatch(TCombo& C, UINT Msg, WPARAM W, LPARAM L) {
  HWND Wnd = C.Wnd;
  switch (Msg) {
    case WM_CREATE: return Create(C, reinterpret_cast<const CREATESTRUCTA*>(L));

    // --- the list's items, passed on
    case CB_ADDSTRING: return ToList(C, LB_ADDSTRING, W, L);
    case CB_INSERTSTRING: return ToList(C, LB_INSERTSTRING, W, L);
    case CB_DELETESTRING: {
      const LRESULT R = ToList(C, LB_DELETESTRING, W, L);
      InvalidateRect(Wnd, nullptr, FALSE);
      return R;
    }
    case CB_RESETCONTENT:
      ToList(C, LB_RESETCONTENT);
      if (C.Edit) SetEditText(C, "");
      InvalidateRect(Wnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_INITSTORAGE: return ToList(C, LB_INITSTORAGE, W, L);
    case CB_GETCOUNT: return ToList(C, LB_GETCOUNT);
    case CB_GETLBTEXT: return ToList(C, LB_GETTEXT, W, L);
    case CB_GETLBTEXTLEN: return ToList(C, LB_GETTEXTLEN, W, L);
    case CB_FINDSTRING: return ToList(C, LB_FINDSTRING, W, L);
    case CB_FINDSTRINGEXACT: return ToList(C, LB_FINDSTRINGEXACT, W, L);
    case CB_GETITEMDATA: return ToList(C, LB_GETITEMDATA, W, L);
    case CB_SETITEMDATA: return ToList(C, LB_SETITEMDATA, W, L);
    case CB_GETTOPINDEX: return ToList(C, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return ToList(C, LB_SETTOPINDEX, W) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETHORIZONTALEXTENT: return ToList(C, LB_GETHORIZONTALEXTENT);
    case CB_SETHORIZONTALEXTENT: return ToList(C, LB_SETHORIZONTALEXTENT, W);
    case CB_GETCURSEL: return ToList(C, LB_GETCURSEL);
    case CB_SETCURSEL: {
      const LRESULT R = ToList(C, LB_SETCURSEL, W);
      // An index of -1 or out of range ends with no selection, and SelectionShown would then leave
      // the old text in the edit.
      if (R == LB_ERR && C.Edit) SetEditText(C, "");
      SelectionShown(C);
      return R;
    }
    case CB_SELECTSTRING: {
      const LRESULT R = ToList(C, LB_SELECTSTRING, W, L);
      if (R != LB_ERR) SelectionShown(C);
      return R;
    }

    // --- drop-down
    case CB_SHOWDROPDOWN:
      if (W) Drop(C);
      else CloseUp(C, TClose::Quiet);
      return TRUE;
    case CB_GETDROPPEDSTATE: return C.Dropped;
    case CB_SETDROPPEDWIDTH:
      if (int(W) < 0) return CB_ERR;
      C.DroppedWidth = int(W);
      return std::max<LRESULT>(C.DroppedWidth, ClientOf(Wnd).Width());
    case CB_GETDROPPEDWIDTH: {
      TRect Wr;
      GetWindowRect(Wnd, &Wr);
      return std::max(C.DroppedWidth, Wr.Width());
    }
    case CB_GETDROPPEDCONTROLRECT: {
      if (!L) return CB_ERR;
      TRect Wr;
      GetWindowRect(Wnd, &Wr);
      *reinterpret_cast<TRect*>(L) = {Wr.Left, Wr.Top, Wr.Left + std::max(C.DroppedWidth, Wr.Width()),
                                      Wr.Bottom + ListRowsHeight(C)};
      return TRUE;
    }
    case CB_SETMINVISIBLE:
      if (int(W) <= 0) return FALSE;
      C.MinVisible = int(W);
      return TRUE;
    case CB_GETMINVISIBLE:
      // Without a set value, the number of whole rows that fit the drop height: 100 with rows of
      // 13 gives 7.
      return C.MinVisible > 0 ? C.MinVisible
                              : std::max(1, C.DropHeight / std::max(1, int(ToList(C, LB_GETITEMHEIGHT, 0))));
    case CB_SETEXTENDEDUI: C.ExtendedUI = W != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return C.ExtendedUI;
    case CB_GETITEMHEIGHT:
      // Index -1 means the selection field; other indexes are rows of the list.
      if (int(W) == -1) return C.FieldHeight;
      return ToList(C, LB_GETITEMHEIGHT, W);
    case CB_SETITEMHEIGHT:
      if (int(W) == -1) {
        const int H = int(LOWORD(std::uintptr_t(L)));
        if (H <= 0 || H > 255) return CB_ERR;
        C.FieldHeight = H;
        // A new field height changes the closed box's height first, then the places of the edit
        // and the button.
        FixHeight(C);
        PlaceParts(C);
        InvalidateRect(Wnd, nullptr, TRUE);
        return CB_OKAY;
      }
      return ToList(C, LB_SETITEMHEIGHT, W, L);

    // --- the edit part
    case CB_LIMITTEXT:
      if (C.Edit) SendMessageA(C.Edit, EditLimitText, W, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!C.Edit) return CB_ERR;
      // Both halves are widened with their sign, so 0xFFFF arrives as -1: 0 and -1 select
      // everything.
      SendMessageA(C.Edit, EditSetSel, WPARAM(SHORT(LOWORD(std::uintptr_t(L)))),
                   LPARAM(SHORT(HIWORD(std::uintptr_t(L)))));
      return TRUE;
    case CB_GETEDITSEL: {
      if (!C.Edit) return CB_ERR;
      return SendMessageA(C.Edit, EditGetSel, W, L);
    }
    case WM_SETTEXT: {
      if (C.Edit) {
        C.SettingText = true;
        // SetWindowTextW left the characters with the combo box: the edit
        // takes them.
        const TWindow* Self = WinPtr(Wnd);
        // The kept wide text is used only if its ANSI form equals the text of this message.
        // Otherwise it belongs to an earlier call and the ANSI text is passed on.
        const WideString* Chars = Self && L && !Self->UnicodeText.empty() &&
                                          WideToAnsi(Self->UnicodeText) == reinterpret_cast<const char*>(L)
                                      ? &Self->UnicodeText
                                      : nullptr;
        const LRESULT R = Chars ? SetWindowTextW(C.Edit, Chars->c_str()) : SendMessageA(C.Edit, WM_SETTEXT, W, L);
        C.SettingText = false;
        return R;
      }
      // Without an edit, setting the text means picking the item that reads exactly so. If there
      // is none, LB_ERR goes on as index -1 and clears the selection.
      const LRESULT I = L ? ToList(C, LB_FINDSTRINGEXACT, WPARAM(-1), L) : LB_ERR;
      ToList(C, LB_SETCURSEL, WPARAM(I));
      InvalidateRect(Wnd, nullptr, FALSE);
      return I == LB_ERR ? CB_ERR : TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (C.Edit) return SendMessageA(C.Edit, Msg, W, L);
      const int Sel = int(ToList(C, LB_GETCURSEL));
      const AnsiString Text = Sel >= 0 ? ItemText(C, Sel) : AnsiString();
      if (Msg == WM_GETTEXTLENGTH) return LRESULT(Text.size());
      if (!L || W == 0) return 0;
      // W counts the terminator: a buffer of 4 receives "Gre" from "Green" and the result is 3.
      const std::size_t N = std::min<std::size_t>(Text.size(), W - 1);
      std::memcpy(reinterpret_cast<char*>(L), Text.data(), N);
      reinterpret_cast<char*>(L)[N] = 0;
      return LRESULT(N);
    }

    // --- what the parts tell
    case WM_COMMAND: {
      const HWND From = HWND(L);
      const int Code = HIWORD(W);
      // The null test matters: WM_COMMAND from a menu has a null L, which would equal the missing
      // edit of a drop-down list.
      if (From == C.Edit && C.Edit) {
        // Mirrored before the SettingText test, so the combo box's text is right after its own
        // updates too.
        if (Code == EditChange) MirrorEditText(C);
        if (C.SettingText) return 0;
        if (Code == EditChange) {
          if (C.Dropped) {
            // The list follows what is typed.
            const AnsiString Text = WindowTextOf(C.Edit);
            // Typing "Gr" moves the list to the first item that starts with it. The edit keeps
            // what was typed; the full item replaces it when the list closes with Ok.
            const LRESULT I = ToList(C, LB_FINDSTRING, WPARAM(-1), LPARAM(Text.c_str()));
            if (I != LB_ERR) ToList(C, LB_SETCURSEL, WPARAM(I));
          }
          Notify(C, CBN_EDITCHANGE);
        } else if (Code == EditUpdate) {
          Notify(C, CBN_EDITUPDATE);
        }
        return 0;
      }
      if (From == C.List && C.List) {
        if (Code == LBN_SELCHANGE) {
          // This change is reported to the parent right away. Moving SelAtDrop with it stops
          // CloseUp from sending CBN_SELCHANGE again for the same item, and a later Cancel does
          // not undo it.
          if (C.Dropped) C.SelAtDrop = int(ToList(C, LB_GETCURSEL));
          SelectionShown(C);
          Notify(C, CBN_SELCHANGE);
        } else if (Code == LBN_DBLCLK) {
          Notify(C, CBN_DBLCLK);
        }
        return 0;
      }
      return 0;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The parent colours the parts as the combo box (its control knows it).
      if (HWND Parent = GetParent(Wnd)) return SendMessageA(Parent, Msg, W, LPARAM(Wnd));
      return DefWindowProcA(Wnd, Msg, W, L);
    // The list addresses its owner-draw questions to the combo box. The structure goes on
    // unchanged and the parent's reply comes back, which a sorted list needs from WM_COMPAREITEM.
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
      if (HWND Parent = GetParent(Wnd)) return SendMessageA(Parent, Msg, W, L);
      return 0;

    // --- window
    case WM_SETFONT:
      // The default handling stores the font first, because FontHeight asks for it with
      // WM_GETFONT. An owner-drawn field keeps its measured height.
      DefWindowProcA(Wnd, Msg, W, L);
      if (C.Edit) SendMessageA(C.Edit, WM_SETFONT, W, L);
      SendMessageA(C.List, WM_SETFONT, W, L);
      if (!C.OwnerDraw()) C.FieldHeight = FontHeight(Wnd);
      FixHeight(C);
      PlaceParts(C);
      if (LOWORD(std::uintptr_t(L))) InvalidateRect(Wnd, nullptr, TRUE);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* Pos = reinterpret_cast<WINDOWPOS*>(L);
      // Until the list exists, sizes pass unchanged, so the full height asked for is not cut
      // before Create reads it.
      if (Pos && !(Pos->flags & SWP_NOSIZE) && C.DropsDown() && C.List) {
        // A taller request resizes the dropped list, not the box: with a box of 19, a height of
        // 120 sets DropHeight to 101 and the window stays at 19.
        if (Pos->cy > BoxHeight(C)) C.DropHeight = Pos->cy - BoxHeight(C);
        Pos->cy = BoxHeight(C);
      }
      return DefWindowProcA(Wnd, Msg, W, L);
    }
    case WM_SIZE:
      PlaceParts(C);
      InvalidateRect(Wnd, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      if (C.Edit) EnableWindow(C.Edit, BOOL(W));
      EnableWindow(C.List, BOOL(W));
      InvalidateRect(Wnd, nullptr, TRUE);
      return 0;
    // Paint covers the background itself; erasing first would make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      TControlPaintDc Dc(Wnd, W);
      Paint(C, Dc.Dc());
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (C.Dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (C.Edit) {
        // The edit takes the focus, and its subclass sends CBN_SETFOCUS.
        SetFocus(C.Edit);
        SendMessageA(C.Edit, EditSetSel, 0, -1);
        return 0;
      }
      if (!C.Focused) {
        C.Focused = true;
        Notify(C, CBN_SETFOCUS);
      }
      InvalidateRect(Wnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      if (C.Edit) return 0;  // the edit's focus is the combo box's
      CloseUp(C, TClose::Cancel);
      if (C.Focused) {
        C.Focused = false;
        Notify(C, CBN_KILLFOCUS);
      }
      InvalidateRect(Wnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(C, Msg, W)) return 0;
      return Msg == WM_SYSKEYDOWN ? DefWindowProcA(Wnd, Msg, W, L) : 0;
    case WM_CHAR:
      if (!C.Edit) ToList(C, WM_CHAR, W, L);
      return 0;
    case WM_MOUSEWHEEL:
      if (C.Dropped) return ToList(C, Msg, W, L);
      // With the list closed, a wheel message moves the selection one item, whatever its distance.
      // A combo box with an edit ignores the wheel unless it has the focus.
      if (!C.Edit || C.Focused) ToList(C, WM_KEYDOWN, GET_WHEEL_DELTA_WPARAM(W) > 0 ? VK_UP : VK_DOWN, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (C.Dropped) {
        DroppedMouse(C, Msg, L);
        return 0;
      }
      if (GetFocus() != (C.Edit ? C.Edit : Wnd)) SetFocus(Wnd);
      // The focus change notifies the parent, whose handler may have destroyed the combo box.
      if (!IsWindow(Wnd)) return 0;
      // A drop-down list opens from a click anywhere in it; with an edit, only the button opens
      // the list.
      if (C.DropsDown() && (!C.Edit || ButtonRect(C).Contains({GET_X_LPARAM(L), GET_Y_LPARAM(L)}))) Drop(C);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (C.Dropped) DroppedMouse(C, Msg, L);
      return 0;
    case WM_CAPTURECHANGED:
      // L is the window that takes the capture. Losing it to another window closes the list, since
      // outside clicks would no longer be seen.
      if (C.Dropped && !C.InTrack && HWND(L) != Wnd) CloseUp(C, TClose::Cancel);
      return 0;
    case WM_CANCELMODE: CloseUp(C, TClose::Cancel); return 0;
    case WM_DESTROY:
      // The dropped list belongs to the top-level window; it goes with us.
      if (C.List && C.DropsDown() && IsWindow(C.List)) DestroyWindow(C.List);
      C.List = nullptr;
      return 0;
    default: return DefWindowProcA(Wnd, Msg, W, L);
  }
}
}  // namespace

LRESULT ComboBoxWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  TCombo* State = StateOf(Wnd);
  if (!State) {
    // Messages that arrive before WM_NCCREATE find no state and get the default handling.
    if (Msg == WM_NCCREATE) {
      auto C = std::make_unique<TCombo>();
      C->Wnd = Wnd;
      const auto* Cs = reinterpret_cast<const CREATESTRUCTA*>(L);
      // Keeps the style as asked for, scroll-bar bits included, before they are taken off the
      // window below.
      C->Style = DWORD(Cs ? Cs->style : GetWindowLongA(Wnd, GWL_STYLE));
      if ((C->Style & 3) == 0) C->Style |= CBS_SIMPLE;
      // Without owner drawing the items are always strings, so the flag is added for Create to
      // hand to the list.
      if (!(C->Style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) C->Style |= CBS_HASSTRINGS;
      const bool Bars = C->Style & (WS_VSCROLL | WS_HSCROLL);
      SetPropA(Wnd, StateProp, C.release());
      // Scroll-bar styles are the list's; the combo box itself has none.
      if (Bars) SetWindowLongA(Wnd, GWL_STYLE, GetWindowLongA(Wnd, GWL_STYLE) & ~LONG_PTR(WS_VSCROLL | WS_HSCROLL));
    }
    return DefWindowProcA(Wnd, Msg, W, L);
  }
  if (Msg == WM_NCDESTROY) {
    if (GetCapture() == Wnd) ReleaseCapture();
    // The property goes before the delete, so a message sent during the last default handling
    // finds no state instead of a freed one.
    RemovePropA(Wnd, StateProp);
    delete State;
    return DefWindowProcA(Wnd, Msg, W, L);
  }
  return Dispatch(*State, Msg, W, L);
}

// Null for a window that is not a combo box, and after WM_DESTROY has taken the list down.
HWND ComboBoxListWindow(HWND Combo) {
  TCombo* C = StateOf(Combo);
  return C ? C->List : nullptr;
}

HWND ComboBoxEditWindow(HWND Combo) {
  TCombo* C = StateOf(Combo);
  return C ? C->Edit : nullptr;
}

bool RegisterComboBoxClass() {
  WNDCLASSA Existing;
  // Can be called again: a class that is already there counts as success.
  if (GetClassInfoA(nullptr, WC_COMBOBOXA, &Existing)) return true;
  // The list comes with the combo box.
  RegisterListBoxClasses();
  WNDCLASSA C;
  // CS_DBLCLKS delivers a quick second press as WM_LBUTTONDBLCLK, which Dispatch treats like a
  // press, so it closes the list the first one opened.
  C.style = CS_DBLCLKS | CS_GLOBALCLASS;
  C.lpfnWndProc = &ComboBoxWndProc;
  C.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  C.lpszClassName = WC_COMBOBOXA;
  return RegisterClassA(&C) != 0;
}
