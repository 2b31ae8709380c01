// WinTypes.h — the window system's handle types, records and constants
// (everything but the message numbers, which are in Messages.h). Values are
// the public Win32 ones: callers store them, compare them with literals the
// texts give, and pass them through messages.
//
// Pointer-sized fields (LONG_PTR, WPARAM, LPARAM) are 64 bits in this build;
// SetWindowLong and friends therefore carry pointer-sized values, which is
// what the 32-bit program relied on when it stored procedures and objects in
// them.
#pragma once
#include <cstdint>
#include "platform/gdi/GdiTypes.h"

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using ATOM = WORD;
using HGLOBAL = HANDLE;

// A window handle is not an address: the window layer's handle table forms it from a slot index
// and a generation, so it must be resolved with WinLookup or WinPtr and not dereferenced.
SX_DECLARE_HANDLE(HWND);
SX_DECLARE_HANDLE(HINSTANCE);
SX_DECLARE_HANDLE(HMENU);
SX_DECLARE_HANDLE(HHOOK);
SX_DECLARE_HANDLE(HMONITOR);
SX_DECLARE_HANDLE(HDWP);
using HMODULE = HINSTANCE;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int Code, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// A handle value given as an integer constant (HWND_TOPMOST, IDC_ARROW ...).
template <class H>
inline H HandleFromInt(std::intptr_t V) { return reinterpret_cast<H>(V); }

// Both halves are cut to 16 bits before they are joined; without that, the sign bits of a negative
// Lo would overwrite Hi. MAKELPARAM(-1, 2) gives 0x0002FFFF.
constexpr LPARAM MAKELPARAM(int Lo, int Hi) {
  // The 32-bit value is widened without its sign, so MAKELPARAM(0, -1) is 0xFFFF0000, a positive
  // number in a 64-bit LPARAM. Code that needs signed halves has to take them out with the GET_*
  // helpers below.
  return LPARAM(std::uint32_t(std::uint16_t(Lo)) | (std::uint32_t(std::uint16_t(Hi)) << 16));
}
// Packs through MAKELPARAM, so the same truncation applies: MAKEWPARAM(8, -120) is 0xFF880008.
constexpr WPARAM MAKEWPARAM(int Lo, int Hi) { return WPARAM(std::uint32_t(MAKELPARAM(Lo, Hi))); }
constexpr LRESULT MAKELRESULT(int Lo, int Hi) { return LRESULT(MAKELPARAM(Lo, Hi)); }
constexpr DWORD MAKELONG(int Lo, int Hi) { return DWORD(MAKELPARAM(Lo, Hi)); }
// The parameter is pointer-sized, so a negative int is sign-extended on the way in; the mask
// discards that, and LOWORD(-1) is 0xFFFF.
constexpr WORD LOWORD(std::uintptr_t V) { return WORD(V & 0xFFFF); }
// Takes bits 16 to 31 and drops what lies above them in a 64-bit value: HIWORD(0x123456789) is
// 0x2345.
constexpr WORD HIWORD(std::uintptr_t V) { return WORD((V >> 16) & 0xFFFF); }
// Signed coordinates out of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM L) { return SHORT(LOWORD(std::uintptr_t(L))); }
// The SHORT cast brings the sign back: a high word of 0xFFF6 becomes -10. Plain HIWORD would give
// 65526, wrong for a point above the origin, as on a monitor placed over the primary one or during
// mouse capture.
constexpr int GET_Y_LPARAM(LPARAM L) { return SHORT(HIWORD(std::uintptr_t(L))); }
// The wheel distance is the signed high word; the low word holds the MK_* keys. 0xFF880008 gives
// -120, one notch back with MK_CONTROL held.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM W) { return SHORT(HIWORD(W)); }
// One notch of the wheel. Fine-grained wheels may report less at a time, so a handler should add
// up the deltas until they reach a full step.
constexpr int WHEEL_DELTA = 120;

// --- records ---------------------------------------------------------------
struct MSG {
  // Null for a message posted to the thread and not to a window; DispatchMessage has no procedure
  // to call for it, so the message loop must handle it itself.
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // A millisecond tick count that wraps after about 49.7 days. Compare two times by unsigned
  // subtraction, not with less-than.
  DWORD time = 0;
  // Screen coordinates, unlike the client coordinates that most mouse messages carry in lParam.
  TPoint pt;
};

struct WNDCLASSEXA {
  // Filled in by default here; a caller that zero-fills the record afterwards wipes it and has to
  // set it again.
  UINT cbSize = sizeof(WNDCLASSEXA);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  // Counted in bytes. Pointer-sized values take 8 bytes in this build, so a class that keeps one
  // pointer per window must ask for 8 and not 4.
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;  // a brush, or a COLOR_* index + 1
  // May be an integer resource id cast to a pointer, so it must not be read as a string before
  // that is ruled out.
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  // The + 1 of the COLOR_* form keeps colour index 0 apart from null, which means that the class
  // has no background brush.
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct CREATESTRUCTA {
  // The last argument of CreateWindowEx, handed through untouched. WM_NCCREATE and WM_CREATE are
  // where a window procedure can pick it up, typically to tie an object to the handle.
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  // For a child window this is the child id cast to a handle, not a menu; TWindow::Id holds both
  // meanings in the same way.
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  // The order is height, width, y, x, the reverse of CreateWindowEx's arguments; a positional
  // initialiser has to follow it.
  int cy = 0, cx = 0, y = 0, x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

struct WINDOWPOS {
  HWND hwnd = nullptr;
  // Either a real window to be placed behind or one of the HWND_TOP family. Those are markers and
  // must be told apart before any handle lookup.
  HWND hwndInsertAfter = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  // SWP_* bits say which fields count: x and y mean nothing under SWP_NOMOVE, nor cx and cy under
  // SWP_NOSIZE. A WM_WINDOWPOSCHANGING handler that changes a position must also clear the
  // matching bit.
  UINT flags = 0;
};

struct NCCALCSIZE_PARAMS {
  // The meaning changes during WM_NCCALCSIZE. On entry the entries are the new window rectangle,
  // the old window rectangle and the old client area; on return the first must be the new client
  // area. With wParam FALSE, lParam points to a single rectangle, so the other two entries must
  // not be touched.
  TRect rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
  TPoint ptReserved;
  TPoint ptMaxSize;
  // A point used as a size: x is the width and y the height. The two track sizes below work the
  // same way.
  TPoint ptMaxPosition;
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
};

struct STYLESTRUCT {
  DWORD styleOld = 0;
  // During WM_STYLECHANGING a handler may edit this to alter the style about to be applied; by
  // WM_STYLECHANGED the change is done.
  DWORD styleNew = 0;
};

struct PAINTSTRUCT {
  // Valid only between BeginPaint and EndPaint.
  HDC hdc = nullptr;
  // TRUE when the background is still to be erased, so the painter must fill it itself.
  BOOL fErase = FALSE;
  TRect rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  // Selects the fields that take part in the call. With the default 0 none does, so a caller must
  // set it even to read.
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  // The page shortens the reachable range: the highest position is nMax - nPage + 1 for a page
  // above 0. With nMax 99 and a page of 10, the bar stops at 90.
  UINT nPage = 0;
  int nPos = 0;
  // The full 32-bit thumb position during a drag. WM_HSCROLL and WM_VSCROLL carry only 16 bits of
  // it, so ranges above 65535 need this field.
  int nTrackPos = 0;
};

struct SCROLLBARINFO {
  DWORD cbSize = sizeof(SCROLLBARINFO);
  TRect rcScrollBar;
  int dxyLineButton = 0;
  int xyThumbTop = 0;
  int xyThumbBottom = 0;
  int reserved = 0;
  // STATE_SYSTEM_* bits: entry 0 for the whole bar, then the first arrow, the page area before the
  // thumb, the thumb, the page area after it and the last arrow.
  DWORD rgstate[6] = {};
};

struct MOUSEHOOKSTRUCT {
  TPoint pt;
  HWND hwnd = nullptr;
  UINT wHitTestCode = 0;
  ULONG_PTR dwExtraInfo = 0;
};
struct MOUSEHOOKSTRUCTEX : MOUSEHOOKSTRUCT {
  // The high word holds the wheel delta for a wheel message, packed as in the message's own
  // wParam.
  DWORD mouseData = 0;
};

// The fields run in the reverse order of MSG's first four, so a MSG cannot be copied or cast onto
// this record.
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};
struct CWPRETSTRUCT {
  LRESULT lResult = 0;
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};

struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  // Milliseconds the pointer has to rest; HOVER_DEFAULT asks for the system's own time.
  DWORD dwHoverTime = 0;
};

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  TPoint ptMinPosition;
  TPoint ptMaxPosition;
  // The restored rectangle, which stays meaningful while the window is minimized or maximized.
  TRect rcNormalPosition;
};

struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  // Virtual-screen coordinates: left and top may be negative for a monitor left of or above the
  // primary one.
  TRect rcMonitor;
  TRect rcWork;
  DWORD dwFlags = 0;
};

// --- window styles ---------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. Test with (Style & WS_CAPTION) == WS_CAPTION, since a plain
// nonzero test also accepts a window with just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, and WS_MAXIMIZEBOX shares WS_TABSTOP's. Check the kind of window
// before reading either bit: the box meanings belong to windows with a caption and system menu,
// the others to dialog controls.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing, being 0, so it cannot be tested for with a
// mask.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
// WS_EX_LEFT, WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR are 0: they name the defaults and hold
// when the opposite bit is clear.
constexpr DWORD WS_EX_LEFT = 0;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LTRREADING = 0;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_RIGHTSCROLLBAR = 0;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOINHERITLAYOUT = 0x00100000;
constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;
constexpr DWORD WS_EX_COMPOSITED = 0x02000000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
constexpr DWORD WS_EX_PALETTEWINDOW = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// Without this bit the second press of a double click arrives as another plain button-down
// message.
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

// The literal is unsigned; the cast makes it the lowest int, -2147483648, which no real coordinate
// is expected to use.
constexpr int CW_USEDEFAULT = std::int32_t(0x80000000);

// ShowWindow commands, and WM_SHOWWINDOW's status in lParam.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;
constexpr int SW_MAX = 11;
// From here the SW_* values are WM_SHOWWINDOW statuses. They reuse the numbers of commands (1 is
// also SW_SHOWNORMAL), so the two sets must not be mixed.
constexpr int SW_PARENTCLOSING = 1;
constexpr int SW_OTHERZOOM = 2;
constexpr int SW_PARENTOPENING = 3;
constexpr int SW_OTHERUNZOOM = 4;

// Most of these bits switch something off, so flags of 0 ask for a move, a resize, a restack and
// an activation all at once.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
// The same value as null, so an insert-after field left at its default means the top of the
// z-order. These are inline const because a reinterpret_cast is not allowed in a constant
// expression.
inline const HWND HWND_TOP = HandleFromInt<HWND>(0);
inline const HWND HWND_BOTTOM = HandleFromInt<HWND>(1);
inline const HWND HWND_TOPMOST = HandleFromInt<HWND>(-1);
inline const HWND HWND_NOTOPMOST = HandleFromInt<HWND>(-2);
inline const HWND HWND_MESSAGE = HandleFromInt<HWND>(-3);
inline const HWND HWND_BROADCAST = HandleFromInt<HWND>(0xFFFF);

// WM_NCHITTEST answers.
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTGROWBOX = 4;
constexpr int HTSIZE = HTGROWBOX;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTREDUCE = HTMINBUTTON;
constexpr int HTMAXBUTTON = 9;
constexpr int HTZOOM = HTMAXBUTTON;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
// The eight sizing codes are contiguous and run in the order of the WMSZ_* edges, so Hit -
// HTSIZEFIRST + 1 is the edge: HTBOTTOMRIGHT, 17, gives 8, WMSZ_BOTTOMRIGHT. HTBORDER, 18, lies
// outside the range because such a border does not resize.
constexpr int HTSIZEFIRST = HTLEFT;
constexpr int HTSIZELAST = HTBOTTOMRIGHT;
constexpr int HTOBJECT = 19;
constexpr int HTCLOSE = 20;
constexpr int HTHELP = 21;

constexpr int MA_ACTIVATE = 1;
// The EAT answers also drop the click that caused the question; activation and dropping are
// independent, hence four values.
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;

// WM_SYSCOMMAND
constexpr UINT SC_SIZE = 0xF000;
// The low four bits of a WM_SYSCOMMAND wParam are used by the system, so mask with 0xFFF0 before
// comparing. A caption drag may arrive as 0xF012, SC_MOVE plus HTCAPTION.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_PREVWINDOW = 0xF050;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_VSCROLL = 0xF070;
constexpr UINT SC_HSCROLL = 0xF080;
constexpr UINT SC_MOUSEMENU = 0xF090;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_ARRANGE = 0xF110;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_TASKLIST = 0xF130;
constexpr UINT SC_SCREENSAVE = 0xF140;
constexpr UINT SC_HOTKEY = 0xF150;
constexpr UINT SC_DEFAULT = 0xF160;
constexpr UINT SC_MONITORPOWER = 0xF170;
constexpr UINT SC_CONTEXTHELP = 0xF180;
constexpr UINT SC_ICON = SC_MINIMIZE;
constexpr UINT SC_ZOOM = SC_MAXIMIZE;
// WM_SIZING edges
constexpr int WMSZ_LEFT = 1;
// Added to SC_SIZE, an edge tells the sizing loop which side is dragged: 0xF002 is the right one.
constexpr int WMSZ_RIGHT = 2;
constexpr int WMSZ_TOP = 3;
constexpr int WMSZ_TOPLEFT = 4;
constexpr int WMSZ_TOPRIGHT = 5;
constexpr int WMSZ_BOTTOM = 6;
constexpr int WMSZ_BOTTOMLEFT = 7;
constexpr int WMSZ_BOTTOMRIGHT = 8;
// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SIZE_MAXSHOW = 3;
constexpr WPARAM SIZE_MAXHIDE = 4;
// WM_NCCALCSIZE answers
constexpr LRESULT WVR_ALIGNTOP = 0x0010;
constexpr LRESULT WVR_ALIGNLEFT = 0x0020;
constexpr LRESULT WVR_ALIGNBOTTOM = 0x0040;
constexpr LRESULT WVR_ALIGNRIGHT = 0x0080;
constexpr LRESULT WVR_HREDRAW = 0x0100;
constexpr LRESULT WVR_VREDRAW = 0x0200;
constexpr LRESULT WVR_REDRAW = WVR_HREDRAW | WVR_VREDRAW;
constexpr LRESULT WVR_VALIDRECTS = 0x0400;

// --- queue ----------------------------------------------------------------------------
constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
constexpr UINT QS_RAWINPUT = 0x0400;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY | QS_RAWINPUT;
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
// Comes to 0x04FF; QS_ALLPOSTMESSAGE, 0x0100, is not part of it.
constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// The filters sit in the high word, leaving the low word to PM_REMOVE and PM_NOYIELD. QS_INPUT is
// 0x0407, so this is 0x04070000.
constexpr UINT PM_QS_INPUT = QS_INPUT << 16;
constexpr UINT PM_QS_POSTMESSAGE = (QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16;
constexpr UINT PM_QS_PAINT = QS_PAINT << 16;
constexpr UINT PM_QS_SENDMESSAGE = QS_SENDMESSAGE << 16;

// --- hooks ---------------------------------------------------------------------------------
constexpr int WH_MSGFILTER = -1;
// Hook kinds start at -1 and skip 8, so they cannot index an array directly; TWinState keys its
// running hooks with a map.
constexpr int WH_JOURNALRECORD = 0;
constexpr int WH_JOURNALPLAYBACK = 1;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CBT = 5;
constexpr int WH_SYSMSGFILTER = 6;
constexpr int WH_MOUSE = 7;
constexpr int WH_DEBUG = 9;
constexpr int WH_SHELL = 10;
constexpr int WH_FOREGROUNDIDLE = 11;
constexpr int WH_CALLWNDPROCRET = 12;
constexpr int WH_KEYBOARD_LL = 13;
constexpr int WH_MOUSE_LL = 14;
// A hook procedure should act only on codes of 0 and above; a negative one is to be passed
// straight to CallNextHookEx.
constexpr int HC_ACTION = 0;
constexpr int HC_GETNEXT = 1;
constexpr int HC_SKIP = 2;
// The message was only peeked at and stays in the queue, so a hook that counts or acts on messages
// may meet it again.
constexpr int HC_NOREMOVE = 3;
constexpr int HC_NOREM = HC_NOREMOVE;
constexpr int HC_SYSMODALON = 4;
constexpr int HC_SYSMODALOFF = 5;
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MESSAGEBOX = 1;
constexpr int MSGF_MENU = 2;
constexpr int MSGF_SCROLLBAR = 5;
constexpr int MSGF_NEXTWINDOW = 6;
constexpr int MSGF_USER = 4096;

// --- window and class data ------------------------------------------------------------------
constexpr int GWL_WNDPROC = -4;
// The indexes are negative so that they cannot collide with offsets into the window's extra bytes,
// which start at 0.
constexpr int GWL_HINSTANCE = -6;
// For a top-level window this sets the owner, not the parent; a child changes parent through
// SetParent.
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
// The GWLP_* names equal the GWL_* ones because SetWindowLong itself carries pointer-sized values
// here.
constexpr int GWLP_WNDPROC = GWL_WNDPROC;
constexpr int GWLP_HINSTANCE = GWL_HINSTANCE;
constexpr int GWLP_HWNDPARENT = GWL_HWNDPARENT;
constexpr int GWLP_ID = GWL_ID;
constexpr int GWLP_USERDATA = GWL_USERDATA;
constexpr int GCL_MENUNAME = -8;
constexpr int GCL_HBRBACKGROUND = -10;
constexpr int GCL_HCURSOR = -12;
constexpr int GCL_HICON = -14;
constexpr int GCL_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCW_ATOM = -32;
constexpr int GCL_HICONSM = -34;
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// --- painting -------------------------------------------------------------------------------
constexpr UINT RDW_INVALIDATE = 0x0001;
// Asks for a WM_PAINT even when nothing is invalid, so the handler may find an empty update
// region.
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
// These three SW_* values are ScrollWindowEx flags, not ShowWindow commands, though they share the
// prefix and numbers.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
constexpr LPARAM PRF_CHECKVISIBLE = 0x0001;
constexpr LPARAM PRF_NONCLIENT = 0x0002;
constexpr LPARAM PRF_CLIENT = 0x0004;
constexpr LPARAM PRF_ERASEBKGND = 0x0008;
constexpr LPARAM PRF_CHILDREN = 0x0010;
constexpr LPARAM PRF_OWNED = 0x0020;
constexpr DWORD DCX_WINDOW = 0x0001;
constexpr DWORD DCX_CACHE = 0x0002;
constexpr DWORD DCX_NORESETATTRS = 0x0004;
constexpr DWORD DCX_CLIPCHILDREN = 0x0008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x0010;
constexpr DWORD DCX_PARENTCLIP = 0x0020;
constexpr DWORD DCX_EXCLUDERGN = 0x0040;
constexpr DWORD DCX_INTERSECTRGN = 0x0080;
constexpr DWORD DCX_EXCLUDEUPDATE = 0x0100;
constexpr DWORD DCX_INTERSECTUPDATE = 0x0200;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x0400;
constexpr DWORD DCX_VALIDATE = 0x00200000;

// --- scroll bars ----------------------------------------------------------------------------
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
// Not a bit mask: 3 also equals SB_VERT | SB_CTL, so compare these for equality.
constexpr int SB_BOTH = 3;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// Leaves out SIF_DISABLENOSCROLL, which is an option for setting and not a field; the sum is 0x17.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// The ESB_* bits name the disabled arrows, so 0 means both work and 3 is the two ends together.
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_BOTH = 3;
constexpr UINT ESB_DISABLE_LEFT = 1;
constexpr UINT ESB_DISABLE_RIGHT = 2;
constexpr UINT ESB_DISABLE_UP = 1;
constexpr UINT ESB_DISABLE_DOWN = 2;
constexpr UINT ESB_DISABLE_LTUP = 1;
constexpr UINT ESB_DISABLE_RTDN = 2;
constexpr LONG OBJID_WINDOW = 0;
constexpr LONG OBJID_VSCROLL = -5;
constexpr LONG OBJID_HSCROLL = -6;
constexpr LONG OBJID_CLIENT = -4;
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001;
constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;
constexpr DWORD STATE_SYSTEM_OFFSCREEN = 0x00010000;

// --- mouse tracking -------------------------------------------------------------------------
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
// Combined with TME_HOVER or TME_LEAVE, it ends the tracking that the same flag started.
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// --- monitors -------------------------------------------------------------------------------
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

// Kernel object calls (processes, pipes, file mappings).
struct SECURITY_ATTRIBUTES {
  DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
  void* lpSecurityDescriptor = nullptr;
  BOOL bInheritHandle = FALSE;
};
// All bits set, not null. Some calls report failure with this value and others with null, so test
// for the one the call uses.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(std::intptr_t(-1));

// GetLastError values the window calls set.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;
constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;
constexpr DWORD ERROR_NO_SCROLLBARS = 1447;
constexpr DWORD ERROR_INVALID_SCROLLBAR_RANGE = 1448;
constexpr DWORD ERROR_TIMEOUT = 1460;
// ... and those of the kernel calls above the window layer (processes,
// pipes, file mappings); ERROR_FILE_NOT_FOUND and its kin are in
// rtl/FileUtils.h, where FindFirst returns them.
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_BAD_FORMAT = 11;
// For a pipe reader this is the usual end of the stream: the writing end has been closed.
constexpr DWORD ERROR_BROKEN_PIPE = 109;
// Can accompany success: CreateFileMapping returns a valid handle to the existing object and sets
// this code.
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_NO_DATA = 232;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;
// Read it right after the failing call; a later call may overwrite it, and success need not clear
// it.
DWORD GetLastError();
// Set 0 before a call whose valid result may itself be 0, such as SetWindowLong, so that a nonzero
// code afterwards really marks a failure.
void SetLastError(DWORD Code);
