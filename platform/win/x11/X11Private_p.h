// X11Private_p.h — the X11 display's state, shared by the units of
// platform/win/x11 and nobody else. Include it after every header of the
// project: Xlib's macros (None, True, Bool, KeyPress…) must not reach
// them, and Xlib's "Display" type is renamed XDisplay here because the
// layer's Display() function owns that name.
#pragma once
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/RegionData.h"
#include "platform/win/x11/X11Display.h"
#include "platform/win/x11/X11KeyMap_p.h"

#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/Xcursor/Xcursor.h>
#undef Display

// One top-level window of the layer as the server shows it.
struct TXWin {
  HWND Wnd = nullptr;
  Window Id = 0;
  bool Managed = true;       // false: override-redirect (menus, lists, hints)
  bool Mapped = false;
  bool Iconic = false;       // as last told to / seen from the manager
  bool Zoomed = false;
  bool OnTop = false;
  TRect Area;                // the part of the window the X window shows (window coordinates)
  TRect Placed;              // the X window's last known screen rectangle
  WideString Title;  // the characters last sent as the title
  bool TitleSent = false;
  HICON Icon = nullptr;
  // _NET_WM_WINDOW_OPACITY as last written (0xFFFFFFFF: none, opaque).
  unsigned long Opacity = 0xFFFFFFFFul;
  // The window region as last given to the shape extension (window
  // coordinates); Shaped false: the plain rectangle.
  bool Shaped = false;
  std::vector<TRect> Shape;
  Window TransientFor = 0;
  // A modal window whose owner the server does not show (the application's
  // hidden window owns every form) stays with the window it disabled: the
  // active one when it first came up.
  Window ModalOver = 0;
  TSize HintSize;            // the size the fixed-size hints were written for
  std::vector<TRect> Damage; // window coordinates, not yet shipped
  // Shared memory mirror of the shown area.
  XShmSegmentInfo Shm{};
  XImage* Image = nullptr;
  XIC Ic = nullptr;
  unsigned long IcStyle = 0;  // the input context's XIMStyle
  TPoint Spot;                // where the composition shows (window coordinates): the caret
};

struct TTrayEntry {
  TTrayIcon Icon;            // Icon.Icon is a copy we own
  Window Id = 0;
  bool Docked = false;
  int Size = 22;
};

struct TX11Display::TImpl {
  XDisplay* Dpy = nullptr;
  int Screen = 0;
  Window Root = 0;
  Visual* Vis = nullptr;
  int Depth = 24;
  GC Gc = nullptr;
  int WakePipe[2] = {-1, -1};
  bool ShmAvailable = false, UseShm = false;
  int ShapeAvailable = -1;   // the shape extension: -1 not asked yet
  std::map<HWND, TXWin> Wins;
  std::map<Window, HWND> ByX;
  bool Dirty = true;
  int Depth_ = 0;            // PollEvents re-entry guard
  TRect Work;                // _NET_WORKAREA, or the screen
  bool WorkSet = false;      // the program set it (SystemParametersInfo)
  std::vector<TMonitorArea> MonitorList;
  HWND LastActive = nullptr; // the activation last told to the manager
  HWND XFocus = nullptr;     // the window holding the X focus
  bool FocusCheck = false;   // a FocusOut waits for its FocusIn
  Time LastTime = 0;         // the server time of the latest input
  HWND Grabbed = nullptr;    // the capture's pointer grab
  bool KeysGrabbed = false;  // a popup menu's keyboard grab
  HCURSOR Cursor = nullptr;
  std::map<HCURSOR, unsigned long> Cursors;
  // Opened at the first key (parsing the locale's compose table costs as
  // much as the rest of the start); windows made before then get their
  // input context with it. Without the server XMODIFIERS names, Xlib's
  // own compose table stands in while ImAwaited: the server is taken when
  // it starts, and let go when it ends (X11Keys.cpp).
  XIM Im = nullptr;
  bool ImOpened = false;
  bool ImAwaited = false;
  XFontSet ImFontSet = nullptr;  // for an over-the-spot composition
  bool ImFontSetTried = false;
  unsigned NumLockMask = 0;
  // The bits of a key event's state that say Shift, Ctrl, Alt or a Windows
  // key was held (the server's modifier map), by virtual key.
  std::map<WORD, unsigned> ModifierBits;
  // The key symbols of the time of the key event being read.
  TX11KeyMap KeyMap;
  // Modifiers that were down when another program grabbed the keyboard
  // (the window manager's Alt+F4): their release ends that program's chord
  // and reaches the key states only (virtual keys).
  std::bitset<256> TakenKeys;
  std::map<std::string, Atom> AtomCache;

  // Clipboard
  Window ClipWin = 0;        // owns our selections, receives conversions
  bool OwnClipboard = false;
  DWORD ImportedSequence = 0;
  // An outgoing INCR transfer: the rest of the data for one requestor.
  struct TIncrOut {
    Window Requestor = 0;
    Atom Property = 0, Type = 0;
    std::string Data;
    std::size_t Offset = 0;
  };
  std::vector<TIncrOut> IncrOut;

  // Hot keys grabbed on the root window
  std::vector<std::pair<UINT, UINT>> HotKeys;

  // Tray
  std::vector<TTrayEntry> Trays;

  // XDND, the drop under way
  Window DndSource = 0;
  std::vector<Atom> DndTypes;
  HWND DndTarget = nullptr;
  TPoint DndPoint;
  Time DndTime = 0;
  // The drag is over a target of the external-drop sink (ExternalDrop.h).
  bool DndOle = false;

  // Drag frames (X11DragFrame.cpp) by the caller's id: one window shaped to
  // the frame, or four strips without the shape extension.
  struct TDragFrameX {
    std::vector<Window> Pieces;
    TRect Rect;
    int Thickness = 0;
    bool Shaped = false;
  };
  std::map<unsigned, TDragFrameX> DragFrames;
  Pixmap FramePattern[2] = {0, 0};  // the dotted tile in both phases

  Atom A(const char* Name);
  TXWin* WinOf(Window Id);
  // Sends what changed in the layer's windows to the server.
  void Sync();
  void Dispatch(XEvent& E);
  void ShipDamage(TXWin& W);
  void ReadWorkArea();
  void ReadMonitors();
};

// Traps X errors of the calls between Begin and End; End answers the
// first error code (0: none).
void X11TrapErrors(XDisplay* Dpy);
int X11UntrapErrors(XDisplay* Dpy);

// Waits up to TimeoutMs for an event that Match accepts and removes it.
bool X11WaitFor(XDisplay* Dpy, XEvent& Out, int TimeoutMs, Bool (*Match)(XDisplay*, XEvent*, XPointer),
                XPointer Arg);

// Keyboard (X11Keys.cpp)
void X11KeyboardOpen(TX11Display::TImpl& D);
void X11KeyEvent(TX11Display::TImpl& D, XKeyEvent& E);
// The input method, opened once, and the window's input context.
void X11InputContextOf(TX11Display::TImpl& D, TXWin& X);
// A new input context for the window in the best style the input method
// offers (over the spot at X.Spot, else root); null without one.
XIC X11CreateInputContext(TX11Display::TImpl& D, TXWin& X);
// The caret moved to Spot (window coordinates): an over-the-spot
// composition follows it.
void X11MoveSpot(TX11Display::TImpl& D, TXWin& X, TPoint Spot);
// Before the display closes: the input method and its callbacks let go.
void X11CloseInputMethod(TX11Display::TImpl& D);
// MappingNotify: a new layout or a remapped key.
void X11KeyboardMappingChanged(TX11Display::TImpl& D, XMappingEvent& E);
// The keyboard extension's events (KeyMap.EventBase()): keys given other
// symbols, taken in event order.
void X11KeyboardExtensionEvent(TX11Display::TImpl& D, XkbEvent& E);
// The lock keys' toggles from the keyboard's locked modifiers. Only where
// the program did not see the keys (opening, gaining the focus): while it
// has the focus, the key messages it reads toggle them, as in the layer.
void X11SyncLockKeys(TX11Display::TImpl& D, unsigned State);
// The modifier keys the key states think down but the keyboard no longer
// holds go up. Keys: the server's key map of KeymapNotify, bit k for key
// code k.
void X11ReleaseModifiersNotHeld(TX11Display::TImpl& D, const char* Keys);
// Another program grabbed the keyboard while the program had it: the
// modifiers held now become TakenKeys.
void X11KeyboardTaken(TX11Display::TImpl& D);
// The virtual key of a key code, and the key code of a virtual key (0: none).
WORD X11VirtualKey(XDisplay* Dpy, unsigned KeyCode);
unsigned X11KeyCodeOf(XDisplay* Dpy, UINT VirtKey);
// What the current layout's key of a character virtual key types, as a
// key name (TDisplay::KeyName).
AnsiString X11KeyName(XDisplay* Dpy, UINT VirtKey);

// Clipboard (X11Clipboard.cpp)
void X11SelectionRequest(TX11Display::TImpl& D, XSelectionRequestEvent& E);
void X11SelectionClear(TX11Display::TImpl& D, XSelectionClearEvent& E);
void X11PropertyDeleted(TX11Display::TImpl& D, XPropertyEvent& E);
// Reads a selection into Out as the target type; false when the owner
// refuses or does not answer.
// Type, when given, gets the type the owner gave the data (for TEXT: the
// encoding it chose).
bool X11ReadSelection(TX11Display::TImpl& D, Atom Selection, Atom Target, Time When, std::string& Out,
                      Atom* Type = nullptr);

// Desktop (X11Desktop.cpp)
void X11HotKeyEvent(TX11Display::TImpl& D, XKeyEvent& E);
bool X11ClientMessage(TX11Display::TImpl& D, XClientMessageEvent& E);
void X11TrayEvent(TX11Display::TImpl& D, XEvent& E);
void X11TrayDockAll(TX11Display::TImpl& D);
void X11DndAware(TX11Display::TImpl& D, Window W);
// ARGB pixels of an icon (Width*Height, row 0 at the top).
std::vector<std::uint32_t> X11IconPixels(HICON Icon, int& Width, int& Height);

// Drag frames (X11DragFrame.cpp)
// Whether the server has the shape extension (asked once).
bool X11ShapeAvailable(TX11Display::TImpl& D);
// Kept above our popups, which Sync raises.
void X11RaiseDragFrames(TX11Display::TImpl& D);
void X11DragFramesCursor(TX11Display::TImpl& D, unsigned long Cursor);
void X11DestroyDragFrames(TX11Display::TImpl& D);
