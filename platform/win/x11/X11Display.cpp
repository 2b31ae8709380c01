/*
 * Shows the layer's top-level windows as X windows and turns X events into layer input. Window and
 * surface changes only mark the display dirty and collect damage; Sync then compares each window
 * with what its TXWin last told the server, sends the differences and ships the damaged pixels.
 * PollEvents runs Sync, dispatches the queued events, and runs Sync again if a handler changed
 * something. Wins leads from a layer window to its X side and ByX from the X id back. Fields such
 * as Placed, Title and Iconic record the last agreed state, so they must change together with each
 * request, or changes are repeated or echoed.
 */
#include "platform/win/x11/X11Display.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <string>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/gdi/IconApi.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"
#include "platform/win/x11/X11Private_p.h"

// --- errors --------------------------------------------------------------------------------

namespace {
// The first error code since the outermost trap opened, 0 for none. Later errors do not replace
// it, and errors outside a trap are dropped.
int TrappedError = 0;
// Traps nest and share the one code: an inner untrap leaves it in place for the outer one to see.
int TrapDepth = 0;
// Doubles as the mark that OnXError is installed. The Xlib handler is one per process, so a second
// display must not install it again.
XErrorHandler PreviousHandler = nullptr;

int OnXError(XDisplay*, XErrorEvent* E) {
  // A window that went away between a request and its answer is routine on
  // a desktop: errors are recorded for the caller that asked, never fatal.
  if (TrapDepth > 0 && !TrappedError) TrappedError = E->error_code;
  // Xlib ignores the value. What counts is that the handler returns, since Xlib's default one ends
  // the process.
  return 0;
}
}  // namespace

// Brackets requests whose failure the caller wants to know. Errors arrive long after their
// request, so the XSync collects those of earlier requests first; otherwise they would be blamed
// on the trapped ones.
void X11TrapErrors(XDisplay* Dpy) {
  XSync(Dpy, False);
  if (TrapDepth++ == 0) TrappedError = 0;
}

// Must pair with X11TrapErrors. The round trip makes the server answer the trapped requests before
// the code is read; the result is 0 when all went well.
int X11UntrapErrors(XDisplay* Dpy) {
  XSync(Dpy, False);
  int E = TrappedError;
  if (--TrapDepth == 0) TrappedError = 0;
  return E;
}

// Takes only the first event that Match accepts and leaves the others queued in order for
// PollEvents. TimeoutMs is an upper bound, spent in steps of at most 20 ms: 50 gives steps of 20,
// 20 and 10 with four looks at the queue, and 0 gives one look without waiting. An unrelated event
// ends a step early but still uses it up.
bool X11WaitFor(XDisplay* Dpy, XEvent& Out, int TimeoutMs, Bool (*Match)(XDisplay*, XEvent*, XPointer),
                XPointer Arg) {
  int Left = TimeoutMs;
  while (true) {
    if (XCheckIfEvent(Dpy, &Out, Match, Arg)) return true;
    if (Left <= 0) return false;
    pollfd P{ConnectionNumber(Dpy), POLLIN, 0};
    int Step = std::min(Left, 20);
    poll(&P, 1, Step);
    Left -= Step;
    XEventsQueued(Dpy, QueuedAfterReading);
  }
}

// --- the impl ---------------------------------------------------------------------------------

Atom TX11Display::TImpl::A(const char* Name) {
  // Interning is a round trip to the server, so each name is asked for once.
  auto It = AtomCache.find(Name);
  if (It != AtomCache.end()) return It->second;
  // False creates an atom that nobody has named yet, so the result can be used even before another
  // program knows it.
  Atom At = XInternAtom(Dpy, Name, False);
  AtomCache.emplace(Name, At);
  return At;
}

// Null means the id is not one of our top-level windows, which Dispatch uses to pass events on to
// the root, tray or client message handling. The pointer leads into Wins and dies with its entry,
// so do not keep it across a Sync.
TXWin* TX11Display::TImpl::WinOf(Window Id) {
  auto It = ByX.find(Id);
  if (It == ByX.end()) return nullptr;
  auto W = Wins.find(It->second);
  return W == Wins.end() ? nullptr : &W->second;
}

namespace {
// Fails when the property is missing or has another type or format. The length is in 32-bit units,
// so at most 16 KiB are read. Xlib delivers format 32 data as C longs, 8 bytes each on 64-bit
// Linux, so it must be read as long and not as a 32-bit type.
bool LongProperty(TX11Display::TImpl& D, Window W, Atom Prop, Atom Type, std::vector<long>& Out) {
  Atom Got = 0;
  int Format = 0;
  unsigned long N = 0, After = 0;
  unsigned char* Data = nullptr;
  if (XGetWindowProperty(D.Dpy, W, Prop, 0, 4096, False, Type, &Got, &Format, &N, &After, &Data) != Success)
    return false;
  bool Ok = Got == Type && Format == 32;
  if (Ok) {
    auto* L = reinterpret_cast<long*>(Data);
    Out.assign(L, L + N);
  }
  // Xlib may have allocated the data even when the type did not match.
  if (Data) XFree(Data);
  return Ok;
}

// Replaces the whole list; an empty one removes the property. Atom is an unsigned long, which is
// the element size Xlib expects for format 32.
void SetAtoms(TX11Display::TImpl& D, Window W, const char* Prop, std::vector<Atom> Values) {
  if (Values.empty()) {
    XDeleteProperty(D.Dpy, W, D.A(Prop));
    return;
  }
  XChangeProperty(D.Dpy, W, D.A(Prop), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(Values.data()), int(Values.size()));
}

// For windows that are already mapped: the manager owns their state then, and changes it on a
// message to the root window. Before mapping, the property is written directly instead. Two states
// fit in one message, so both maximise directions change in one step.
void SendNetWmState(TX11Display::TImpl& D, TXWin& X, bool Add, const char* A1, const char* A2 = nullptr) {
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = X.Id;
  E.xclient.message_type = D.A("_NET_WM_STATE");
  E.xclient.format = 32;
  // 1 adds the states, 0 removes them.
  E.xclient.data.l[0] = Add ? 1 : 0;
  E.xclient.data.l[1] = long(D.A(A1));
  E.xclient.data.l[2] = A2 ? long(D.A(A2)) : 0;
  // The source of the request: a normal application.
  E.xclient.data.l[3] = 1;
  XSendEvent(D.Dpy, D.Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
}

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Testing for non-zero would take a
// window with just a border for a captioned one.
bool HasCaption(const TWindow& W) { return (W.Style & WS_CAPTION) == WS_CAPTION; }

// The part of the window the X window shows: the client area when the
// window manager draws the frame, else all of it.
TRect ShownArea(const TWindow& W, bool Managed) {
  if (Managed && HasCaption(W)) return W.Client;
  return {0, 0, W.Rect.Width(), W.Rect.Height()};
}

// Area is relative to the window's outer corner, the result to the screen. X refuses windows of
// zero width or height, so each side is at least 1. A window at 100,50 with the area
// {4,23,204,123} gives {104,73,304,173}.
TRect XRectOf(const TWindow& W, const TRect& Area) {
  int L = W.Rect.Left + Area.Left, T = W.Rect.Top + Area.Top;
  return {L, T, L + std::max(1, Area.Width()), T + std::max(1, Area.Height())};
}

// The server is told to detach, and the XSync waits until it has, before our own mapping of the
// segment goes.
void FreeImage(TX11Display::TImpl& D, TXWin& X) {
  if (!X.Image) return;
  if (X.Shm.shmaddr) {
    XShmDetach(D.Dpy, &X.Shm);
    XSync(D.Dpy, False);
    shmdt(X.Shm.shmaddr);
    X.Shm = XShmSegmentInfo{};
  }
  // The segment is unmapped by now, so the image must not carry its address into XDestroyImage.
  X.Image->data = nullptr;
  XDestroyImage(X.Image);
  X.Image = nullptr;
}

// A shared-memory image of the shown area's size; false when none can be
// made (the caller falls back to XPutImage).
bool EnsureShmImage(TX11Display::TImpl& D, TXWin& X, int W, int H) {
  // Reused only at exactly the same size; a resize makes a new segment.
  if (X.Image && X.Image->width == W && X.Image->height == H) return true;
  FreeImage(D, X);
  XImage* Img = XShmCreateImage(D.Dpy, D.Vis, unsigned(D.Depth), ZPixmap, nullptr, &X.Shm, unsigned(W), unsigned(H));
  if (!Img) return false;
  // The size follows the image's own bytes_per_line, which Xlib may pad, so the image has to exist
  // before the segment.
  X.Shm.shmid = shmget(IPC_PRIVATE, std::size_t(Img->bytes_per_line) * std::size_t(H), IPC_CREAT | 0600);
  if (X.Shm.shmid < 0) {
    XDestroyImage(Img);
    return false;
  }
  X.Shm.shmaddr = Img->data = static_cast<char*>(shmat(X.Shm.shmid, nullptr, 0));
  X.Shm.readOnly = False;
  // A refused attach arrives as an X error, for instance from a server on another machine that
  // cannot see the segment. The trap turns it into a result.
  X11TrapErrors(D.Dpy);
  XShmAttach(D.Dpy, &X.Shm);
  bool Failed = X11UntrapErrors(D.Dpy) != 0;
  // Marked for removal at once: the segment goes when both sides detach.
  shmctl(X.Shm.shmid, IPC_RMID, nullptr);
  if (Failed) {
    shmdt(X.Shm.shmaddr);
    X.Shm = XShmSegmentInfo{};
    Img->data = nullptr;
    XDestroyImage(Img);
    D.UseShm = D.ShmAvailable = false;  // a remote server: never again
    return false;
  }
  X.Image = Img;
  return true;
}

// Empties the entry but leaves it in Wins; the caller erases it. The input context goes before the
// window it belongs to. Once the id is out of ByX, events still queued for it find no window.
void DestroyXWin(TX11Display::TImpl& D, TXWin& X) {
  FreeImage(D, X);
  if (X.Ic) XDestroyIC(X.Ic);
  X.Ic = nullptr;
  if (X.Id) {
    D.ByX.erase(X.Id);
    XDestroyWindow(D.Dpy, X.Id);
  }
  X.Id = 0;
}

void WriteTitle(TX11Display::TImpl& D, TXWin& X, const WideString& Text) {
  UTF8String U = UTF8Encode(Text);
  XChangeProperty(D.Dpy, X.Id, D.A("_NET_WM_NAME"), D.A("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(U.data()), int(U.size()));
  // The old property for managers that read only it: Latin-1, as ICCCM wants.
  std::string L;
  // Works on UTF-16 units, so a character outside the basic plane becomes two question marks.
  for (char16_t C : Text) L.push_back(C < 256 ? char(C) : '?');
  XChangeProperty(D.Dpy, X.Id, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(L.data()), int(L.size()));
  // Sync compares against this copy, so it has to be what was really sent. TitleSent tells an
  // empty title that was sent from one that was not.
  X.Title = Text;
  X.TitleSent = true;
}

void WriteIcon(TX11Display::TImpl& D, TXWin& X, HICON Icon) {
  // Recorded even when the icon yields no pixels, so that Sync does not try it again on each pass.
  X.Icon = Icon;
  int W = 0, H = 0;
  std::vector<std::uint32_t> Px = X11IconPixels(Icon, W, H);
  if (Px.empty()) {
    XDeleteProperty(D.Dpy, X.Id, D.A("_NET_WM_ICON"));
    return;
  }
  // The property holds longs, whatever their size on this machine.
  std::vector<long> Data;
  // Width and height come before the pixels: a 32 by 32 icon takes 1026 entries.
  Data.reserve(Px.size() + 2);
  Data.push_back(W);
  Data.push_back(H);
  for (std::uint32_t P : Px) Data.push_back(long(P));
  XChangeProperty(D.Dpy, X.Id, D.A("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(Data.data()), int(Data.size()));
}

// A big icon, the window's own or its class's, wins over a small one. Null when there is none.
HICON IconOfWindow(const TWindow& W) {
  if (W.IconBig) return W.IconBig;
  if (W.Class && W.Class->Icon) return W.Class->Icon;
  if (W.IconSmall) return W.IconSmall;
  return W.Class ? W.Class->IconSm : nullptr;
}

// Minimum and maximum client sizes from WM_GETMINMAXINFO; a window without
// a sizing frame keeps its size.
void WriteSizeHints(TX11Display::TImpl& D, TXWin& X, TWindow& W) {
  XSizeHints* H = XAllocSizeHints();
  if (!H) return;
  TRect Xr = XRectOf(W, X.Area);
  H->flags = PPosition | USPosition | PWinGravity;
  H->x = Xr.Left;
  H->y = Xr.Top;
  // The position above is that of the shown area itself, without the manager's frame. With the
  // usual north-west gravity the manager would put its frame's corner there, and the contents
  // would shift by the thickness of the frame.
  H->win_gravity = StaticGravity;
  // The layer's track sizes cover the whole window, the hints only the shown area, so the
  // difference is taken off. A window 300 wide that shows 292 has FrameW 8, and a minimum track
  // width of 112 becomes min_width 104.
  int FrameW = W.Rect.Width() - X.Area.Width(), FrameH = W.Rect.Height() - X.Area.Height();
  if (!(W.Style & WS_THICKFRAME)) {
    H->flags |= PMinSize | PMaxSize;
    H->min_width = H->max_width = Xr.Width();
    H->min_height = H->max_height = Xr.Height();
  } else {
    MINMAXINFO Mm{};
    Mm.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    Mm.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The system metrics filled in above are the defaults; the window's handler may overwrite
    // them.
    SendMessageA(W.Handle, WM_GETMINMAXINFO, 0, LPARAM(&Mm));
    H->flags |= PMinSize | PMaxSize;
    H->min_width = std::max(1, int(Mm.ptMinTrackSize.X) - FrameW);
    H->min_height = std::max(1, int(Mm.ptMinTrackSize.Y) - FrameH);
    // The maximum is kept at or above the minimum, even if the program answers with contradictory
    // sizes.
    H->max_width = std::max(H->min_width, int(Mm.ptMaxTrackSize.X) - FrameW);
    H->max_height = std::max(H->min_height, int(Mm.ptMaxTrackSize.Y) - FrameH);
  }
  XSetWMNormalHints(D.Dpy, X.Id, H);
  XFree(H);
  // Sync checks this for fixed-size windows. Their hints pin minimum and maximum to the current
  // size, so they must be rewritten before a resize, or the manager may refuse it.
  X.HintSize = {Xr.Width(), Xr.Height()};
}

// Creates the X window unmapped, with everything a manager reads when the window is mapped already
// in place. Sync maps it afterwards.
void CreateXWin(TX11Display::TImpl& D, TXWin& X, TWindow& W) {
  X.Wnd = W.Handle;
  // FIXME: decided once; a window whose caption comes or goes later keeps
  // the kind of X window it was made with.
  // Captionless popups are the layer's menus, lists and hints: the manager
  // must neither frame nor place them. So is a child window whose parent is
  // the desktop (a drop-down list that must not take the keyboard from its
  // editor): managed, it would be given the focus when it maps, and the
  // keys typed next (Return after a dead key's letter) would miss the editor.
  X.Managed = HasCaption(W) || !(W.Style & (WS_POPUP | WS_CHILD));
  X.Area = ShownArea(W, X.Managed);
  TRect Xr = XRectOf(W, X.Area);
  XSetWindowAttributes Attr{};
  // Override-redirect keeps the manager out of it altogether: such a window is mapped and placed
  // exactly as we ask.
  Attr.override_redirect = X.Managed ? False : True;
  Attr.save_under = X.Managed ? False : True;
  Attr.background_pixmap = None;  // our pixels arrive with the first damage; no flash of white
  // On a resize the server keeps the old pixels at the top left, so only the newly uncovered parts
  // need painting.
  Attr.bit_gravity = NorthWestGravity;
  Attr.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                    PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | KeymapStateMask |
                    StructureNotifyMask | PropertyChangeMask;
  Attr.colormap = DefaultColormap(D.Dpy, D.Screen);
  X.Id = XCreateWindow(D.Dpy, D.Root, Xr.Left, Xr.Top, unsigned(Xr.Width()), unsigned(Xr.Height()), 0, D.Depth,
                       InputOutput, D.Vis,
                       CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBitGravity | CWEventMask | CWColormap,
                       &Attr);
  X.Placed = Xr;
  D.ByX[X.Id] = W.Handle;
  if (X.Managed) {
    // Without the first protocol a manager closes the window by cutting our connection. The second
    // lets Dispatch hand the focus to an open modal dialog.
    Atom Protocols[] = {D.A("WM_DELETE_WINDOW"), D.A("WM_TAKE_FOCUS")};
    XSetWMProtocols(D.Dpy, X.Id, Protocols, 2);
    XClassHint Class;
    char Name[] = "sourcelux", ClassName[] = "Sourcelux";
    Class.res_name = Name;
    Class.res_class = ClassName;
    XSetClassHint(D.Dpy, X.Id, &Class);
    XWMHints Hints{};
    Hints.flags = InputHint | StateHint;
    Hints.input = True;
    Hints.initial_state = (W.Style & WS_MINIMIZE) ? IconicState : NormalState;
    XSetWMHints(D.Dpy, X.Id, &Hints);
    long Pid = long(getpid());
    XChangeProperty(D.Dpy, X.Id, D.A("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Pid), 1);
    // The tool window style is tested first: an owned tool window is a utility window, not a
    // dialog.
    const char* Type = W.ExStyle & WS_EX_TOOLWINDOW ? "_NET_WM_WINDOW_TYPE_UTILITY"
                       : W.Owner                    ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                    : "_NET_WM_WINDOW_TYPE_NORMAL";
    SetAtoms(D, X.Id, "_NET_WM_WINDOW_TYPE", {D.A(Type)});
    if (!HasCaption(W)) {
      // A frameless managed window: ask the manager for no decorations.
      long Motif[5] = {2 /*decorations*/, 0, 0, 0, 0};
      // The first value says that only the decorations field counts, and that field is 0, for
      // none.
      XChangeProperty(D.Dpy, X.Id, D.A("_MOTIF_WM_HINTS"), D.A("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(Motif), 5);
    }
    // Before the first map the states are a plain property that the manager reads as it takes the
    // window over. Afterwards they change through SendNetWmState.
    std::vector<Atom> State;
    if (W.ExStyle & WS_EX_TOPMOST) State.push_back(D.A("_NET_WM_STATE_ABOVE"));
    if (W.ExStyle & WS_EX_TOOLWINDOW) State.push_back(D.A("_NET_WM_STATE_SKIP_TASKBAR"));
    if (W.Style & WS_MAXIMIZE) {
      State.push_back(D.A("_NET_WM_STATE_MAXIMIZED_VERT"));
      State.push_back(D.A("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    SetAtoms(D, X.Id, "_NET_WM_STATE", State);
    // Noted as already sent, so that the first Sync does not ask for the same states again.
    X.OnTop = W.ExStyle & WS_EX_TOPMOST;
    X.Zoomed = W.Style & WS_MAXIMIZE;
    X.Iconic = W.Style & WS_MINIMIZE;
    WriteSizeHints(D, X, W);
    X11DndAware(D, X.Id);
  } else {
    SetAtoms(D, X.Id, "_NET_WM_WINDOW_TYPE", {D.A("_NET_WM_WINDOW_TYPE_POPUP_MENU")});
  }
  if (D.Im) X.Ic = X11CreateInputContext(D, X);
  // CursorChanged reaches only the windows that exist at that moment, so a new one picks up the
  // current cursor here.
  if (D.Cursor) {
    auto C = D.Cursors.find(D.Cursor);
    if (C != D.Cursors.end()) XDefineCursor(D.Dpy, X.Id, C->second);
  }
  WriteTitle(D, X, WinUnicodeText(W));
  WriteIcon(D, X, IconOfWindow(W));
}

// Popups are kept on the monitor that holds most of them.
TRect ClampToMonitor(const std::vector<TMonitorArea>& Mons, TRect R) {
  const TMonitorArea* Best = nullptr;
  // Starts below zero so that a monitor without any overlap can still be chosen. A popup that lies
  // off all monitors thus goes to the first in the list, and a tie goes to the earlier one.
  long BestArea = -1;
  for (auto& M : Mons) {
    long W = std::min(R.Right, M.Monitor.Right) - std::max(R.Left, M.Monitor.Left);
    long H = std::min(R.Bottom, M.Monitor.Bottom) - std::max(R.Top, M.Monitor.Top);
    long A = W > 0 && H > 0 ? W * H : 0;
    if (A > BestArea) {
      BestArea = A;
      Best = &M;
    }
  }
  if (!Best) return R;
  TRect S = Best->Monitor;
  int Dx = 0, Dy = 0;
  // Right before left and bottom before top, so a popup larger than the monitor keeps its top left
  // corner in view. On a monitor from 0 to 1920, a popup from 1800 to 2000 moves by -80. One from
  // 100 to 2100 first gets -180, which would put its left edge at -80, so Dx becomes -100 and it
  // starts at 0.
  if (R.Right > S.Right) Dx = S.Right - R.Right;
  if (R.Left + Dx < S.Left) Dx = S.Left - R.Left;
  if (R.Bottom > S.Bottom) Dy = S.Bottom - R.Bottom;
  if (R.Top + Dy < S.Top) Dy = S.Top - R.Top;
  return {R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
}

// Asks the manager, which may refuse, instead of seizing the focus. The time of the user's last
// input lets it tell a fresh request from a stale one; before any input CurrentTime stands in.
void RequestActivation(TX11Display::TImpl& D, TXWin& X) {
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = X.Id;
  E.xclient.message_type = D.A("_NET_ACTIVE_WINDOW");
  E.xclient.format = 32;
  E.xclient.data.l[0] = 1;  // from an application
  E.xclient.data.l[1] = long(D.LastTime ? D.LastTime : CurrentTime);
  XSendEvent(D.Dpy, D.Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
}
}  // namespace

void TX11Display::TImpl::ReadWorkArea() {
  TRect S{0, 0, DisplayWidth(Dpy, Screen), DisplayHeight(Dpy, Screen)};
  std::vector<long> L;
  // A work area given through SetWorkArea outlives what the manager announces.
  if (!WorkSet) {
    // The property holds x, y, width and height for each desktop, and the first four values are
    // used. 0, 27, 1920, 1053 becomes the rectangle {0,27,1920,1080}.
    if (LongProperty(*this, Root, A("_NET_WORKAREA"), XA_CARDINAL, L) && L.size() >= 4)
      Work = {int(L[0]), int(L[1]), int(L[0] + L[2]), int(L[1] + L[3])};
    else
      Work = S;
  }
}

void TX11Display::TImpl::ReadMonitors() {
  // Work has to be up to date first, since each monitor's work area is cut from it. Callers
  // therefore run ReadWorkArea before this.
  MonitorList.clear();
  TRect S{0, 0, DisplayWidth(Dpy, Screen), DisplayHeight(Dpy, Screen)};
  int Ev = 0, Err = 0, N = 0;
  if (XRRQueryExtension(Dpy, &Ev, &Err)) {
    if (XRRMonitorInfo* M = XRRGetMonitors(Dpy, Root, True, &N)) {
      for (int I = 0; I < N; ++I) {
        TRect R{M[I].x, M[I].y, M[I].x + M[I].width, M[I].y + M[I].height};
        // The desktop's work area is one rectangle over all monitors: each
        // monitor's part of it is its work area.
        TRect Wk{std::max(R.Left, Work.Left), std::max(R.Top, Work.Top), std::min(R.Right, Work.Right),
                 std::min(R.Bottom, Work.Bottom)};
        // A monitor that the work area does not touch offers its full area instead of an empty
        // rectangle.
        if (Wk.IsEmpty()) Wk = R;
        // The primary monitor goes to the front of the list.
        if (M[I].primary) MonitorList.insert(MonitorList.begin(), {R, Wk});
        else MonitorList.push_back({R, Wk});
      }
      XRRFreeMonitors(M);
    }
  }
  // Without RandR, or when it reports nothing, the whole screen counts as one monitor.
  if (MonitorList.empty()) MonitorList.push_back({S, Work});
}

void TX11Display::TImpl::ShipDamage(TXWin& X) {
  // Damage is in window coordinates, counted from the outer corner; the X window starts at Area's
  // corner. The steps below clip, shift and send it.
  if (X.Damage.empty() || !X.Id) return;
  TWindow* W = WinPtr(X.Wnd);
  auto* Bmp = W ? GdiLookupAs<TBitmapObject>(W->Surface) : nullptr;
  if (!Bmp || Bmp->BitsPerPixel != 32 || !X.Mapped) {
    // Without a surface the damage is dropped. If only the mapping or the 32-bit format is
    // lacking, it stays in the list for a later pass.
    if (!Bmp) X.Damage.clear();
    return;
  }
  // Where the surface is smaller than the shown area, only what the surface really holds may be
  // read.
  int Aw = std::min(X.Area.Width(), Bmp->Width - X.Area.Left), Ah = std::min(X.Area.Height(), Bmp->Height - X.Area.Top);
  if (Aw <= 0 || Ah <= 0) {
    X.Damage.clear();
    return;
  }
  // Rectangles in the X window's coordinates, inside the shown area.
  std::vector<TRect> Parts;
  for (TRect R : X.Damage) {
    // With the area {4,23,204,123} and a surface that covers it, damage {0,0,50,40} is clipped to
    // {4,23,50,40} and shifted to {0,0,46,17}.
    R = {std::max(R.Left, X.Area.Left) - X.Area.Left, std::max(R.Top, X.Area.Top) - X.Area.Top,
         std::min(R.Right, X.Area.Left + Aw) - X.Area.Left, std::min(R.Bottom, X.Area.Top + Ah) - X.Area.Top};
    if (!R.IsEmpty()) Parts.push_back(R);
  }
  X.Damage.clear();
  if (Parts.empty()) return;
  // A failed attach clears UseShm, and this same call then goes on with XPutImage below.
  bool Shm = UseShm && EnsureShmImage(*this, X, Aw, Ah);
  if (Shm) {
    // Copied row by row because the image and the surface may have different strides and row
    // orders. Four bytes a pixel is assured by the 32-bit check above.
    for (const TRect& R : Parts)
      for (int Y = R.Top; Y < R.Bottom; ++Y)
        std::memcpy(X.Image->data + std::ptrdiff_t(Y) * X.Image->bytes_per_line + std::ptrdiff_t(R.Left) * 4,
                    Bmp->ScanLine(Y + X.Area.Top) + std::ptrdiff_t(R.Left + X.Area.Left) * 4,
                    std::size_t(R.Width()) * 4);
    for (const TRect& R : Parts)
      XShmPutImage(Dpy, X.Id, Gc, X.Image, R.Left, R.Top, R.Left, R.Top, unsigned(R.Width()),
                   unsigned(R.Height()), False);
    // The image may be written again only once the server has read it.
    XSync(Dpy, False);
    return;
  }
  // Straight from the surface: XPutImage copies into the request.
  XImage* Img = XCreateImage(Dpy, Vis, unsigned(Depth), ZPixmap, 0, nullptr, unsigned(Bmp->Width),
                             unsigned(Bmp->Height), 32, Bmp->Stride);
  if (!Img) return;
  // The image is only a header laid over the surface's memory, with the surface's stride.
  Img->data = reinterpret_cast<char*>(Bmp->ScanLine(0));
  if (Bmp->BottomUp) {
    // Rows run upwards: ship row by row.
    for (const TRect& R : Parts)
      for (int Y = R.Top; Y < R.Bottom; ++Y) {
        Img->data = reinterpret_cast<char*>(Bmp->ScanLine(Y + X.Area.Top));
        Img->height = 1;
        // The image is this one row, so the source y is 0, while the source x still counts from
        // the window's outer edge.
        XPutImage(Dpy, X.Id, Gc, Img, R.Left + X.Area.Left, 0, R.Left, Y, unsigned(R.Width()), 1);
      }
  } else {
    for (const TRect& R : Parts)
      XPutImage(Dpy, X.Id, Gc, Img, R.Left + X.Area.Left, R.Top + X.Area.Top, R.Left, R.Top, unsigned(R.Width()),
                unsigned(R.Height()));
  }
  // The pixels belong to the bitmap. XDestroyImage would free them if they were still attached.
  Img->data = nullptr;
  XDestroyImage(Img);
}

void TX11Display::TImpl::Sync() {
  // The order of the pass matters: dead windows go, living ones are created, updated and mapped,
  // then come stacking and activation, and the pixels last, since ShipDamage holds back the damage
  // of unmapped windows.
  auto& St = WinState();
  // Windows that died since the last pass.
  for (auto It = Wins.begin(); It != Wins.end();) {
    TWindow* W = WinPtr(It->first);
    // A window that has gained a parent is no longer top-level and gives up its X window as well.
    if (!W || W->Parent || W->Destroyed) {
      DestroyXWin(*this, It->second);
      It = Wins.erase(It);
    } else {
      ++It;
    }
  }
  // Bottom first: owners are below what they own, so their X windows exist
  // when an owned window asks for its transient-for.
  std::vector<HWND> Tops = WinTopLevels();
  for (auto TopIt = Tops.rbegin(); TopIt != Tops.rend(); ++TopIt) {
    HWND H = *TopIt;
    TWindow* W = WinPtr(H);
    if (!W || W->MessageOnly || H == St.Desktop) continue;
    bool Visible = W->Style & WS_VISIBLE;
    auto It = Wins.find(H);
    if (It == Wins.end()) {
      // A window gets its X side when it is first shown, not when it is created.
      if (!Visible) continue;
      It = Wins.emplace(H, TXWin()).first;
      CreateXWin(*this, It->second, *W);
      It->second.Damage.push_back({0, 0, W->Rect.Width(), W->Rect.Height()});
    }
    TXWin& X = It->second;
    if (!Visible) {
      if (X.Mapped) {
        // Withdrawing also sends the notice that ICCCM asks for, so the manager lets go of a
        // window that is already unmapped, such as an iconified one.
        if (X.Managed) XWithdrawWindow(Dpy, X.Id, Screen);
        else XUnmapWindow(Dpy, X.Id);
        X.Mapped = false;
        // The server ends a grab when its window stops being viewable; our record has to follow.
        if (Grabbed == H) {
          XUngrabPointer(Dpy, CurrentTime);
          Grabbed = nullptr;
        }
      }
      continue;
    }
    // Geometry
    TRect NewArea = ShownArea(*W, X.Managed);
    if (!X.Managed) {
      // The layer's own rectangle is corrected, not just the X window's, so that root positions
      // from the mouse still match. SetWindowPos sends messages that may destroy the window, so it
      // is looked up again.
      TRect Clamped = ClampToMonitor(MonitorList, W->Rect);
      if (Clamped != W->Rect) {
        SetWindowPos(H, nullptr, Clamped.Left, Clamped.Top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        if (!(W = WinPtr(H))) continue;
      }
    }
    // When the shown area moves within the window, each X pixel stands for another surface pixel,
    // so all of it is sent again.
    if (NewArea != X.Area) {
      X.Area = NewArea;
      X.Damage.push_back({0, 0, W->Rect.Width(), W->Rect.Height()});
    }
    TRect Xr = XRectOf(*W, X.Area);
    if (X.Managed && (W->Style & WS_MAXIMIZE) == 0 && !(W->Style & WS_THICKFRAME) &&
        X.HintSize != TSize{Xr.Width(), Xr.Height()})
      WriteSizeHints(*this, X, *W);
    if (Xr != X.Placed && !(W->Style & WS_MINIMIZE)) {
      XMoveResizeWindow(Dpy, X.Id, Xr.Left, Xr.Top, unsigned(Xr.Width()), unsigned(Xr.Height()));
      // Recorded at once: the ConfigureNotify that answers this request then finds nothing new in
      // Configured.
      X.Placed = Xr;
    }
    // Owned windows (dialogs, tool windows) stay with their owner.
    Window Owner = 0;
    // The owner may be a child window; it is its top-level that has an X window.
    if (W->Owner)
      if (auto O = Wins.find(WinTopLevelOf(W->Owner)); O != Wins.end()) Owner = O->second.Id;
    if (W->Owner && !Owner && !X.Mapped && X.Managed) {
      // The window that was active before this one came up, when the modal
      // loop disabled it; else any shown window that is disabled.
      auto Disabled = [&](HWND C) {
        TWindow* A = C && C != H ? WinPtr(C) : nullptr;
        auto O = A ? Wins.find(C) : Wins.end();
        return O != Wins.end() && O->second.Managed && O->second.Mapped && (A->Style & WS_DISABLED) ? O->second.Id
                                                                                                   : Window(0);
      };
      // Sync moves LastActive on only after this loop, so a window activated since the last pass
      // does not hide the one before it.
      X.ModalOver = Disabled(LastActive);
      for (auto O = Wins.begin(); !X.ModalOver && O != Wins.end(); ++O) X.ModalOver = Disabled(O->first);
    }
    if (!Owner) Owner = X.ModalOver;
    if (X.Managed && Owner != X.TransientFor) {
      if (Owner) XSetTransientForHint(Dpy, X.Id, Owner);
      else XDeleteProperty(Dpy, X.Id, XA_WM_TRANSIENT_FOR);
      X.TransientFor = Owner;
    }
    // A window region cuts the X window to the same shape, where the server
    // can (without the extension the window stays rectangular).
    std::vector<TRect> Shape;
    // Kept apart from the list because an empty region is not the same as none: both give an empty
    // Shape, but the first shows nothing and the second the whole rectangle.
    const bool Shaped = W->WindowRgn != nullptr;
    if (Shaped)
      if (auto* Rg = GdiLookupAs<TRegionObject>(W->WindowRgn))
        for (const TRect& R : Rg->Data.Rects())
          Shape.push_back({R.Left - X.Area.Left, R.Top - X.Area.Top, R.Right - X.Area.Left, R.Bottom - X.Area.Top});
    if (X11ShapeAvailable(*this) && (Shaped != X.Shaped || Shape != X.Shape)) {
      X.Shaped = Shaped;
      X.Shape = Shape;
      if (!Shaped) XShapeCombineMask(Dpy, X.Id, ShapeBounding, 0, 0, None, ShapeSet);
      else {
        std::vector<XRectangle> Rs;
        for (const TRect& R : Shape)
          Rs.push_back({short(R.Left), short(R.Top), static_cast<unsigned short>(R.Width()),
                        static_cast<unsigned short>(R.Height())});
        // Unsorted makes no promise to the server about the order of the rectangles.
        XShapeCombineRectangles(Dpy, X.Id, ShapeBounding, 0, 0, Rs.data(), int(Rs.size()), ShapeSet, Unsorted);
      }
    }
    // Text, icon, states
    if (const WideString Title = WinUnicodeText(*W); !X.TitleSent || X.Title != Title) WriteTitle(*this, X, Title);
    if (HICON I = IconOfWindow(*W); I != X.Icon && X.Managed) WriteIcon(*this, X, I);
    // A layered window's opacity goes to the compositor (without one the
    // window stays opaque, as it would on a display without alpha).
    const unsigned long Opacity = (W->ExStyle & WS_EX_LAYERED) && (W->LayeredFlags & LWA_ALPHA)
                                      ? 0x01010101ul * W->LayeredAlpha
                                      : 0xFFFFFFFFul;
    if (Opacity != X.Opacity) {
      X.Opacity = Opacity;
      if (Opacity == 0xFFFFFFFFul) XDeleteProperty(Dpy, X.Id, A("_NET_WM_WINDOW_OPACITY"));
      else {
        unsigned long Value = Opacity;
        XChangeProperty(Dpy, X.Id, A("_NET_WM_WINDOW_OPACITY"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&Value), 1);
      }
    }
    bool OnTop = W->ExStyle & WS_EX_TOPMOST;
    if (X.Managed && OnTop != X.OnTop) {
      X.OnTop = OnTop;
      if (X.Mapped) SendNetWmState(*this, X, OnTop, "_NET_WM_STATE_ABOVE");
      else SetAtoms(*this, X.Id, "_NET_WM_STATE", OnTop ? std::vector<Atom>{A("_NET_WM_STATE_ABOVE")} : std::vector<Atom>{});
    }
    bool Zoomed = W->Style & WS_MAXIMIZE;
    if (X.Managed && X.Mapped && Zoomed != X.Zoomed) {
      X.Zoomed = Zoomed;
      SendNetWmState(*this, X, Zoomed, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    if (!X.Mapped) {
      XMapRaised(Dpy, X.Id);
      // Means that mapping was asked for. If a manager completes it later, the Expose events that
      // follow bring the pixels in.
      X.Mapped = true;
      X.Damage.push_back({0, 0, W->Rect.Width(), W->Rect.Height()});
    }
    bool Iconic = W->Style & WS_MINIMIZE;
    // Dispatch sets Iconic too when the user minimises or restores the window, so that change is
    // not sent back to the manager.
    if (X.Managed && Iconic != X.Iconic) {
      X.Iconic = Iconic;
      if (Iconic) XIconifyWindow(Dpy, X.Id, Screen);
      else XMapRaised(Dpy, X.Id);
    }
  }
  // Stacking among our unmanaged popups follows the layer's z-order.
  for (HWND H : WinTopLevels()) {
    // The list is topmost first, so the first mapped popup found is the highest, and raising it
    // puts it above the rest.
    auto It = Wins.find(H);
    if (It != Wins.end() && !It->second.Managed && It->second.Mapped) {
      XRaiseWindow(Dpy, It->second.Id);
      break;
    }
  }
  X11RaiseDragFrames(*this);
  // Activation asked for by the program.
  HWND Active = IsWindow(St.Active) ? St.Active : nullptr;
  if (Active != LastActive) {
    LastActive = Active;
    auto It = Active ? Wins.find(Active) : Wins.end();
    // No request goes out when the X focus is there already, as after a FocusIn that caused this
    // activation.
    if (It != Wins.end() && It->second.Managed && It->second.Mapped && XFocus != Active)
      RequestActivation(*this, It->second);
  }
  for (auto& [H, X] : Wins) ShipDamage(X);
  Dirty = false;
}

// --- events ----------------------------------------------------------------------------------

namespace {
TInputButton ButtonOf(unsigned B) {
  // Dispatch has dealt with the wheel and dropped the higher buttons, so what remains for Left is
  // button 1.
  return B == 3 ? TInputButton::Right : B == 2 ? TInputButton::Middle : TInputButton::Left;
}

// The manager moved or resized a managed window: the layer follows.
void Configured(TX11Display::TImpl& D, TXWin& X, XConfigureEvent& E) {
  int Rx = E.x, Ry = E.y;
  if (!E.send_event) {
    // A real event after reparenting is relative to the frame.
    Window Child;
    XTranslateCoordinates(D.Dpy, X.Id, D.Root, 0, 0, &Rx, &Ry, &Child);
  }
  TRect Now{Rx, Ry, Rx + E.width, Ry + E.height};
  // The echo of our own request, or a repeat: Sync has recorded this place already.
  if (Now == X.Placed) return;
  bool Sized = Now.Width() != X.Placed.Width() || Now.Height() != X.Placed.Height();
  X.Placed = Now;
  TWindow* W = WinPtr(X.Wnd);
  if (!W || (W->Style & WS_MINIMIZE)) return;
  // Measured before SetWindowPos changes either rectangle. If the area's corner is 4,23 and the
  // window is 8 wider and 27 higher than the area, an X window at 500,300 of 200 by 100 puts the
  // layer's window at 496,277 with 208 by 127.
  int FrameW = W->Rect.Width() - X.Area.Width(), FrameH = W->Rect.Height() - X.Area.Height();
  if (!X.Managed) FrameW = FrameH = 0;
  SetWindowPos(X.Wnd, nullptr, Rx - X.Area.Left, Ry - X.Area.Top, E.width + FrameW, E.height + FrameH,
               SWP_NOZORDER | SWP_NOACTIVATE | (Sized ? 0u : UINT(SWP_NOSIZE)));
  // The program reacts to the change and may close the window or settle on another size, so both
  // rectangles are taken from what it is now.
  if (TWindow* W2 = WinPtr(X.Wnd)) {
    X.Area = ShownArea(*W2, X.Managed);
    X.Placed = XRectOf(*W2, X.Area);
  }
}

// Carries the X focus over into the layer's activation. XFocus and LastActive are set before
// SetActiveWindow, so Sync finds nothing to ask the manager for. Clearing FocusCheck cancels the
// deactivation that a preceding FocusOut had prepared.
void Focused(TX11Display::TImpl& D, HWND H) {
  D.XFocus = H;
  D.FocusCheck = false;
  auto& St = WinState();
  if (St.Active == H) return;
  TWindow* W = WinPtr(H);
  if (!W) return;
  // A disabled window (the owner of a modal dialog) passes the activation
  // to its enabled popup.
  HWND Target = H;
  if (W->Style & WS_DISABLED) {
    HWND P = GetLastActivePopup(H);
    if (!P || P == H || !IsWindowEnabled(P)) return;
    Target = P;
  }
  D.LastActive = Target;
  SetActiveWindow(Target);
  // The X focus still sits on the disabled window, so the manager is asked to move it to the
  // popup.
  if (Target != H) {
    auto It = D.Wins.find(Target);
    if (It != D.Wins.end() && It->second.Mapped) RequestActivation(D, It->second);
  }
}
}  // namespace

void TX11Display::TImpl::Dispatch(XEvent& E) {
  // Key events go to their handlers before the filter below is reached.
  if (E.type == KeyPress || E.type == KeyRelease) {
    LastTime = E.xkey.time;
    // A key grabbed on the root window is reported with the root as its window.
    if (E.xkey.window == Root) {
      X11HotKeyEvent(*this, E.xkey);
      return;
    }
    X11KeyEvent(*this, E.xkey);
    return;
  }
  // Lets the input method take the events meant for it; those must not be handled a second time.
  if (XFilterEvent(&E, None)) return;
  switch (E.type) {
    case ButtonPress:
    case ButtonRelease: {
      LastTime = E.xbutton.time;
      if (!WinOf(E.xbutton.window)) {
        X11TrayEvent(*this, E);
        return;
      }
      TPoint P{E.xbutton.x_root, E.xbutton.y_root};
      unsigned B = E.xbutton.button;
      if (B == 4 || B == 5) {
        // X reports each wheel notch as a press and a release. Counting both would scroll twice.
        if (E.type == ButtonPress) QueueMouseWheel(B == 4 ? WHEEL_DELTA : -WHEEL_DELTA, P);
        return;
      }
      if (B > 3) return;
      // The move goes first, so the click falls where the pointer is even if no motion event came
      // before it.
      QueueMouseMove(P);
      QueueMouseButton(ButtonOf(B), E.type == ButtonPress, P);
      return;
    }
    case MotionNotify:
      LastTime = E.xmotion.time;
      if (WinOf(E.xmotion.window)) QueueMouseMove({E.xmotion.x_root, E.xmotion.y_root});
      return;
    case LeaveNotify:
      if (!WinOf(E.xcrossing.window)) {
        X11TrayEvent(*this, E);
        return;
      }
      // An inferior detail means the pointer only went into a child of the X window. Crossings
      // caused by grabs are not normal ones, and during our own grab motion keeps coming, so the
      // mouse has not left.
      if (E.xcrossing.mode == NotifyNormal && E.xcrossing.detail != NotifyInferior && !Grabbed) QueueMouseLeave();
      return;
    case EnterNotify:
      if (!WinOf(E.xcrossing.window)) {
        X11TrayEvent(*this, E);
        return;
      }
      if (E.xcrossing.mode == NotifyNormal) QueueMouseMove({E.xcrossing.x_root, E.xcrossing.y_root});
      return;
    case FocusIn:
      // The keyboard comes back, from another window or from a grab (the
      // window manager's Alt+Tab or Alt+F4 takes the chord and its Alt
      // release): the KeymapNotify that follows says what is held.
      if (E.xfocus.mode == NotifyGrab || E.xfocus.mode == NotifyUngrab || E.xfocus.detail == NotifyPointer ||
          E.xfocus.detail == NotifyInferior)
        return;
      if (TXWin* X = WinOf(E.xfocus.window)) {
        if (X->Ic) XSetICFocus(X->Ic);
        XkbStateRec S;
        // The lock keys may have been switched while another program had the keyboard.
        if (XkbGetState(Dpy, XkbUseCoreKbd, &S) == Success) X11SyncLockKeys(*this, S.locked_mods);
        Focused(*this, X->Wnd);
      }
      return;
    case FocusOut:
      // Another program's grab takes the keyboard in the middle of a chord.
      if (E.xfocus.mode == NotifyGrab && !KeysGrabbed && WinOf(E.xfocus.window)) X11KeyboardTaken(*this);
      // Grabs, and crossings within the window, do not move the focus itself, so they end here.
      if (E.xfocus.mode == NotifyGrab || E.xfocus.mode == NotifyUngrab || E.xfocus.detail == NotifyInferior ||
          E.xfocus.detail == NotifyPointer)
        return;
      if (TXWin* X = WinOf(E.xfocus.window)) {
        if (X->Ic) XUnsetICFocus(X->Ic);
        if (XFocus == X->Wnd) XFocus = nullptr;
        FocusCheck = true;  // settled once this batch of events is through
      }
      return;
    case KeymapNotify:
      // Follows every FocusIn and EnterNotify with the keys held then: the
      // modifiers follow what was really held.
      X11ReleaseModifiersNotHeld(*this, E.xkeymap.key_vector);
      return;
    case Expose:
      if (TXWin* X = WinOf(E.xexpose.window)) {
        // The event counts from the X window's corner, damage from the layer window's.
        int L = E.xexpose.x + X->Area.Left, T = E.xexpose.y + X->Area.Top;
        X->Damage.push_back({L, T, L + E.xexpose.width, T + E.xexpose.height});
        Dirty = true;
      } else {
        X11TrayEvent(*this, E);
      }
      return;
    case ConfigureNotify:
      if (TXWin* X = WinOf(E.xconfigure.window)) Configured(*this, *X, E.xconfigure);
      else if (E.xconfigure.window == Root) {
        ReadWorkArea();
        ReadMonitors();
      } else {
        X11TrayEvent(*this, E);
      }
      return;
    case MapNotify:
      if (TXWin* X = WinOf(E.xmap.window)) {
        if (X->Managed && X->Iconic && IsIconic(X->Wnd)) {
          // Restored from the task bar.
          X->Iconic = false;
          // Iconic is already cleared, so the next Sync does not ask for the map once more.
          ShowWindow(X->Wnd, SW_RESTORE);
        }
        Dirty = true;
      }
      return;
    case UnmapNotify:
      // Sync clears Mapped when it hides a window itself, so its own unmapping does not count
      // here.
      if (TXWin* X = WinOf(E.xunmap.window); X && X->Managed && X->Mapped) {
        // Unmapped by the manager while we think it shown: iconified.
        long State[2] = {0, 0};
        Atom T = 0;
        int F = 0;
        unsigned long N = 0, After = 0;
        unsigned char* Data = nullptr;
        // The manager keeps WM_STATE on the window. An unmap that leaves it at anything but
        // IconicState changes nothing in the layer.
        if (XGetWindowProperty(Dpy, X->Id, A("WM_STATE"), 0, 2, False, A("WM_STATE"), &T, &F, &N, &After, &Data) ==
                Success &&
            Data && N >= 1)
          State[0] = reinterpret_cast<long*>(Data)[0];
        if (Data) XFree(Data);
        if (State[0] == IconicState && !X->Iconic) {
          X->Iconic = true;
          ShowWindow(X->Wnd, SW_MINIMIZE);
        }
      }
      return;
    case PropertyNotify:
      if (E.xproperty.window == Root && E.xproperty.atom == A("_NET_WORKAREA")) {
        ReadWorkArea();
        ReadMonitors();
      } else if (E.xproperty.state == PropertyDelete) {
        X11PropertyDeleted(*this, E.xproperty);
      }
      return;
    case SelectionRequest: X11SelectionRequest(*this, E.xselectionrequest); return;
    case SelectionClear: X11SelectionClear(*this, E.xselectionclear); return;
    case MappingNotify:
      X11KeyboardMappingChanged(*this, E.xmapping);
      return;
    case ClientMessage:
      if (TXWin* X = WinOf(E.xclient.window); X && E.xclient.message_type == A("WM_PROTOCOLS")) {
        Atom P = Atom(E.xclient.data.l[0]);
        if (P == A("WM_DELETE_WINDOW")) {
          // As the close box does: the system command sends WM_CLOSE, which
          // the program's message hooks see (a posted one they would not).
          if (IsWindowEnabled(X->Wnd)) PostMessageA(X->Wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (P == A("WM_TAKE_FOCUS")) {
          // The time of the manager's message goes along, as ICCCM asks. With CurrentTime a late
          // answer could take the focus from a window the user has turned to since.
          Time T = Time(E.xclient.data.l[1]);
          HWND Target = X->Wnd;
          // While a modal dialog has this window disabled, the focus goes to the dialog.
          if (!IsWindowEnabled(Target))
            if (HWND Pp = GetLastActivePopup(Target); Pp && IsWindowEnabled(Pp)) Target = Pp;
          auto It = Wins.find(Target);
          if (It != Wins.end() && It->second.Mapped) {
            // X answers with an error when the window is not viewable at that moment, which can
            // happen between the message and this request.
            X11TrapErrors(Dpy);
            XSetInputFocus(Dpy, It->second.Id, RevertToParent, T);
            X11UntrapErrors(Dpy);
          }
        }
        return;
      }
      X11ClientMessage(*this, E.xclient);
      return;
    default:
      // Extension events are numbered from a base given out at run time, so no case label can name
      // them.
      if (KeyMap.EventBase() >= 0 && E.type == KeyMap.EventBase()) {
        X11KeyboardExtensionEvent(*this, reinterpret_cast<XkbEvent&>(E));
        return;
      }
      X11TrayEvent(*this, E);
      return;
  }
}

// --- the display ----------------------------------------------------------------------------------

TX11Display::TX11Display(std::unique_ptr<TImpl> Impl) : F(std::move(Impl)) {}

// Null when no server answers or when the screen's pixels are not laid out like the layer's. The
// caller then has no display and must choose what to do.
std::unique_ptr<TX11Display> TX11Display::Open(const char* Name) {
  // Xlib's input method and text lookup need a locale with a character
  // set. The user's own UTF-8 locale is the one an input method server
  // offers itself for (a Japanese one serves ja_JP, not C); any other, and
  // the plain C locale, which has no characters beyond ASCII, give way to
  // C's UTF-8 twin (the ANSI code page does not depend on it).
  const char* Ct = std::setlocale(LC_CTYPE, nullptr);
  // A locale the program has already chosen is left alone.
  if (!Ct || !std::strcmp(Ct, "C") || !std::strcmp(Ct, "POSIX")) {
    // Copied, because the next setlocale call may overwrite the string it returned.
    const std::string Was = Ct ? Ct : "C";
    const char* User = std::setlocale(LC_CTYPE, "");
    const bool Utf8 = User && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && std::strcmp(User, "C") != 0 &&
                      std::strcmp(User, "POSIX") != 0;
    // The call with "" has changed the locale already, so if C.UTF-8 is not installed the former
    // one is put back.
    if (!Utf8 && !std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, Was.c_str());
  }
  // Must come before the display is opened, or the connection has no locks for use by several
  // threads.
  XInitThreads();
  XDisplay* Dpy = XOpenDisplay(Name);
  if (!Dpy) return nullptr;
  int Screen = DefaultScreen(Dpy);
  Visual* Vis = DefaultVisual(Dpy, Screen);
  int Depth = DefaultDepth(Dpy, Screen);
  // Surface pixels go to the server unconverted, so red, green and blue must sit at just these
  // bits.
  if ((Depth != 24 && Depth != 32) || Vis->red_mask != 0xFF0000 || Vis->green_mask != 0xFF00 ||
      Vis->blue_mask != 0xFF) {
    // FIXME: only 24-bit true colour screens; others would need pixel conversion.
    XCloseDisplay(Dpy);
    return nullptr;
  }
  if (!PreviousHandler) PreviousHandler = XSetErrorHandler(OnXError);
  auto I = std::make_unique<TImpl>();
  I->Dpy = Dpy;
  I->Screen = Screen;
  I->Root = RootWindow(Dpy, Screen);
  I->Vis = Vis;
  I->Depth = Depth;
  I->Gc = XCreateGC(Dpy, I->Root, 0, nullptr);
  // Wake writes here to end the poll in WaitForEvents. Neither end may block: the reader drains
  // until the pipe is empty, and a writer meeting a full pipe returns.
  if (pipe(I->WakePipe) == 0) {
    fcntl(I->WakePipe[0], F_SETFL, O_NONBLOCK);
    fcntl(I->WakePipe[1], F_SETFL, O_NONBLOCK);
  }
  int Major = 0, Minor = 0;
  Bool Pixmaps = False;
  I->ShmAvailable = XShmQueryVersion(Dpy, &Major, &Minor, &Pixmaps);
  const char* NoShm = std::getenv("SX_X11_NOSHM");
  // Set to 1 the variable turns shared memory off; empty, or starting with 0, it has no effect.
  I->UseShm = I->ShmAvailable && !(NoShm && *NoShm && *NoShm != '0');
  // Property changes on the root announce a new work area, structure changes a new screen size.
  XSelectInput(Dpy, I->Root, PropertyChangeMask | StructureNotifyMask);
  XSetWindowAttributes Attr{};
  Attr.event_mask = PropertyChangeMask;
  I->ClipWin = XCreateWindow(Dpy, I->Root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                             CWEventMask, &Attr);
  I->ReadWorkArea();
  I->ReadMonitors();
  X11KeyboardOpen(*I);
  I->KeyMap.Open(Dpy, DisplayString(Dpy));
  XFlush(Dpy);
  return std::unique_ptr<TX11Display>(new TX11Display(std::move(I)));
}

// Whatever lives on the connection goes before XCloseDisplay. The windows release their input
// contexts before the input method that made them is closed.
TX11Display::~TX11Display() {
  for (auto& T : F->Trays) {
    if (T.Id) XDestroyWindow(F->Dpy, T.Id);
    if (T.Icon.Icon) DestroyIcon(T.Icon.Icon);
  }
  for (auto& [H, X] : F->Wins) DestroyXWin(*F, X);
  X11DestroyDragFrames(*F);
  for (auto& [H, C] : F->Cursors) XFreeCursor(F->Dpy, C);
  X11CloseInputMethod(*F);
  F->KeyMap.Close();
  if (F->ImFontSet) XFreeFontSet(F->Dpy, F->ImFontSet);
  if (F->ClipWin) XDestroyWindow(F->Dpy, F->ClipWin);
  XFreeGC(F->Dpy, F->Gc);
  XCloseDisplay(F->Dpy);
  for (int Fd : F->WakePipe)
    if (Fd >= 0) close(Fd);
}

// Null while another kind of display, such as the headless one, is in use.
TX11Display* CurrentX11Display() { return dynamic_cast<TX11Display*>(&Display()); }

TRect TX11Display::ScreenRect() const {
  return {0, 0, DisplayWidth(F->Dpy, F->Screen), DisplayHeight(F->Dpy, F->Screen)};
}
TRect TX11Display::WorkArea() const { return F->Work; }
void TX11Display::SetWorkArea(const TRect& R) {
  F->Work = R;
  // From here on ReadWorkArea leaves Work alone, whatever the manager announces.
  F->WorkSet = true;
  F->ReadMonitors();
}
std::vector<TMonitorArea> TX11Display::Monitors() const { return F->MonitorList; }

void TX11Display::PollEvents() {
  // Handlers run program code that may poll again. The nested call returns at once, so events are
  // handled one after the other in order.
  if (F->Depth_ > 0) return;
  ++F->Depth_;
  struct TGuard {
    int& D;
    ~TGuard() { --D; }
  } Guard{F->Depth_};
  if (F->Dirty) F->Sync();
  while (XPending(F->Dpy)) {
    XEvent E;
    XNextEvent(F->Dpy, &E);
    F->Dispatch(E);
  }
  // When the focus moves between two of our windows, the FocusIn clears the flag within the same
  // batch. If it is still set, the server is asked where the focus is, and only when it has left
  // our windows is the application deactivated.
  if (F->FocusCheck) {
    F->FocusCheck = false;
    Window Fw = 0;
    int Revert = 0;
    XGetInputFocus(F->Dpy, &Fw, &Revert);
    if (!F->WinOf(Fw) && WinState().AppActive) {
      F->LastActive = nullptr;
      DeactivateApplication();
    }
  }
  if (F->Dirty) F->Sync();
}

void TX11Display::WaitForEvents(int TimeoutMs) {
  PollEvents();
  F->Sync();
  XFlush(F->Dpy);
  // Events that Xlib has already read no longer make the socket readable, so without this check
  // poll would sleep while they wait in the queue.
  if (XPending(F->Dpy) || InputPending()) return;
  pollfd P[2] = {{ConnectionNumber(F->Dpy), POLLIN, 0}, {F->WakePipe[0], POLLIN, 0}};
  // Without a pipe only the connection is polled, and P[1].revents keeps its 0.
  poll(P, F->WakePipe[0] >= 0 ? 2 : 1, TimeoutMs);
  if (P[1].revents & POLLIN) {
    char Buf[64];
    // Emptied completely, so that many Wake calls end one wait and not the following ones too.
    while (read(F->WakePipe[0], Buf, sizeof Buf) > 0) {
    }
  }
  PollEvents();
}

void TX11Display::Wake() {
  if (F->WakePipe[1] < 0) return;
  char C = 1;
  // A full pipe already wakes the wait.
  [[maybe_unused]] auto N = write(F->WakePipe[1], &C, 1);
}

// Only a mark: any number of changes before the next Sync cost one pass.
void TX11Display::WindowChanged(HWND) { F->Dirty = true; }

void TX11Display::SurfaceChanged(HWND Wnd, const TRect& R) {
  auto It = F->Wins.find(Wnd);
  // A window without an X side needs no record here, since Sync damages all of it when it creates
  // the entry.
  if (It != F->Wins.end()) {
    auto& D = It->second.Damage;
    // Many small paints between two flushes: keep the list short.
    if (D.size() >= 32) {
      // The 32 entries and the new one become their bounding rectangle: {0,0,10,10} and
      // {90,90,100,100} turn into {0,0,100,100}. More pixels are shipped, but in one piece.
      TRect U = R;
      for (auto& Q : D) U = {std::min(U.Left, Q.Left), std::min(U.Top, Q.Top), std::max(U.Right, Q.Right),
                             std::max(U.Bottom, Q.Bottom)};
      D.assign(1, U);
    } else {
      D.push_back(R);
    }
  }
  F->Dirty = true;
}

void TX11Display::Beep(UINT) {
  // 0 stands for the user's own bell volume, not for silence.
  XBell(F->Dpy, 0);
  XFlush(F->Dpy);
}

namespace {
// Cursor theme names for the standard ids. An id that is not listed, or whose name the theme
// cannot supply, gets the plain arrow from the cursor font.
const struct {
  WORD Id;
  const char* Name;
} ThemeNames[] = {
    {32512, "left_ptr"},  {32513, "xterm"},           {32514, "watch"},         {32515, "crosshair"},
    {32516, "center_ptr"}, {32640, "fleur"},          {32641, "left_ptr"},      {32642, "bottom_right_corner"},
    {32643, "bottom_left_corner"}, {32644, "sb_h_double_arrow"}, {32645, "sb_v_double_arrow"},
    {32646, "fleur"},     {32648, "crossed_circle"},  {32649, "hand2"},         {32650, "left_ptr_watch"},
    {32651, "question_arrow"},
};

// A result of 0 means the cursor has no usable pixels. CursorChanged keeps that answer too and
// leaves the windows with the inherited cursor.
unsigned long MakeCursor(TX11Display::TImpl& D, HCURSOR C) {
  if (!C) {
    // No cursor shown: an empty one.
    Pixmap P = XCreatePixmap(D.Dpy, D.Root, 1, 1, 1);
    XColor Black{};
    Cursor Blank = XCreatePixmapCursor(D.Dpy, P, P, &Black, &Black, 0, 0);
    XFreePixmap(D.Dpy, P);
    return Blank;
  }
  if (WORD Id = StandardCursorId(C)) {
    for (auto& T : ThemeNames)
      if (T.Id == Id)
        if (Cursor X = XcursorLibraryLoadCursor(D.Dpy, T.Name)) return X;
    return XCreateFontCursor(D.Dpy, 68 /*XC_left_ptr*/);
  }
  int W = 0, H = 0;
  std::vector<std::uint32_t> Px = X11IconPixels(reinterpret_cast<HICON>(C), W, H);
  if (Px.empty()) return 0;
  XcursorImage* Img = XcursorImageCreate(W, H);
  if (!Img) return 0;
  ICONINFO Info;
  if (GetIconInfo(reinterpret_cast<HICON>(C), &Info)) {
    Img->xhot = Info.xHotspot;
    Img->yhot = Info.yHotspot;
    // GetIconInfo hands out bitmaps made for the caller, who has to delete them.
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
    if (Info.hbmMask) DeleteObject(Info.hbmMask);
  }
  std::copy(Px.begin(), Px.end(), Img->pixels);
  Cursor X = XcursorImageLoadCursor(D.Dpy, Img);
  XcursorImageDestroy(Img);
  return X;
}
}  // namespace

void TX11Display::CaretMoved(HWND Wnd, TPoint Pos, int Height) {
  HWND Top = WinTopLevelOf(Wnd);
  auto It = F->Wins.find(Top);
  const TWindow* T = WinPtr(Top);
  if (It == F->Wins.end() || !T) return;
  // The composition's baseline sits at the caret's foot.
  TPoint P{Pos.X, Pos.Y + Height};
  ClientToScreen(Wnd, &P);
  // From the screen to the X window by way of the layer window's corner and the area's corner. A
  // caret foot at 300,200, with the window at 100,50 and the area at 4,23, gives 196,127.
  X11MoveSpot(*F, It->second, {P.X - T->Rect.Left - It->second.Area.Left, P.Y - T->Rect.Top - It->second.Area.Top});
}

void TX11Display::CursorChanged(HCURSOR C) {
  // Kept for windows created later, which take it up in CreateXWin.
  F->Cursor = C;
  // Each handle is converted once, and the X cursor is kept until the display closes.
  auto It = F->Cursors.find(C);
  if (It == F->Cursors.end()) It = F->Cursors.emplace(C, MakeCursor(*F, C)).first;
  for (auto& [H, X] : F->Wins)
    if (X.Id) {
      if (It->second) XDefineCursor(F->Dpy, X.Id, It->second);
      else XUndefineCursor(F->Dpy, X.Id);
    }
  X11DragFramesCursor(*F, It->second);
  XFlush(F->Dpy);
}

// Gives up the former grabs first, so at most one set is held; for a null window that is all.
void TX11Display::CaptureChanged(HWND Wnd) {
  if (F->Grabbed) {
    XUngrabPointer(F->Dpy, F->LastTime ? F->LastTime : CurrentTime);
    F->Grabbed = nullptr;
  }
  if (F->KeysGrabbed) {
    XUngrabKeyboard(F->Dpy, F->LastTime ? F->LastTime : CurrentTime);
    F->KeysGrabbed = false;
  }
  if (!Wnd) {
    XFlush(F->Dpy);
    return;
  }
  // A popup shown just now (a menu taking the capture as it opens) is
  // mapped first, so that the grab can take hold.
  F->Sync();
  HWND Top = WinTopLevelOf(Wnd);
  auto It = F->Wins.find(Top);
  // X refuses a grab on a window that is not viewable, so there is no point in trying.
  if (It == F->Wins.end() || !It->second.Mapped) return;
  // Events come to our window wherever the pointer is, at root positions.
  int R = XGrabPointer(F->Dpy, It->second.Id, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  // After a refusal Grabbed stays null, and nothing is released later that was not held.
  if (R == GrabSuccess) F->Grabbed = Top;
  // A menu keeps the keyboard while it runs, as desktop menus do: opened
  // from a tray icon no window of ours has the focus, and Esc and the
  // arrows would go elsewhere.
  char Class[16] = {};
  if (GetClassNameA(Top, Class, sizeof Class) && std::strcmp(Class, "#32768") == 0)
    F->KeysGrabbed = XGrabKeyboard(F->Dpy, It->second.Id, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  XFlush(F->Dpy);
}

void TX11Display::ForegroundRequested(HWND Wnd) {
  // A window shown just before the call gets its X window here, so that there is something to
  // activate.
  F->Sync();
  auto It = F->Wins.find(WinTopLevelOf(Wnd));
  if (It == F->Wins.end() || !It->second.Mapped) return;
  // An iconified window is brought back by mapping it, before the activation is asked for.
  if (It->second.Iconic || IsIconic(It->first)) XMapRaised(F->Dpy, It->second.Id);
  RequestActivation(*F, It->second);
  XFlush(F->Dpy);
}

void TX11Display::Flush() {
  PollEvents();
  F->Sync();
  // Waits until the server has worked through everything sent, so on return the requests are
  // carried out and not merely buffered.
  XSync(F->Dpy, False);
}

// 0 for a window that has no X side, such as one not shown yet.
unsigned long TX11Display::XWindowOf(HWND Top) const {
  auto It = F->Wins.find(Top);
  return It == F->Wins.end() ? 0 : It->second.Id;
}

// An icon counts only once it is docked; before that the answer is 0.
unsigned long TX11Display::TrayWindowOf(HWND Wnd, UINT Id) const {
  for (auto& T : F->Trays)
    if (T.Icon.Wnd == Wnd && T.Icon.Id == Id && T.Docked) return T.Id;
  return 0;
}

bool TX11Display::UsesSharedMemory() const { return F->UseShm; }

void TX11Display::SetSharedMemory(bool On) {
  // Cannot be switched on again after an attach has failed, since that cleared ShmAvailable.
  F->UseShm = On && F->ShmAvailable;
  // Images from the previous setting go; ShipDamage makes new ones when it needs them.
  for (auto& [H, X] : F->Wins) FreeImage(*F, X);
}

std::string TX11Display::DisplayName() const { return DisplayString(F->Dpy); }

// --- choosing ----------------------------------------------------------------------------------------

TDisplayKind SelectDisplay() {
  const char* Force = std::getenv("SX_DISPLAY");
  std::string Want = Force ? Force : "";
  // The headless display is used only when asked for by name, not as a silent substitute when X11
  // fails.
  if (Want == "headless") {
    SetDisplay(nullptr);
    SetTrayHost(nullptr);
    return TDisplayKind::Headless;
  }
  // With SX_DISPLAY unset or empty, a non-empty DISPLAY is enough to try X11.
  if (Want == "x11" || (Want.empty() && std::getenv("DISPLAY") && *std::getenv("DISPLAY"))) {
    if (auto X = TX11Display::Open()) {
      SetDisplay(std::move(X));
      SetTrayHost(std::make_unique<TDisplayTrayHost>());
      return TDisplayKind::X11;
    }
  } else if (!Want.empty()) {
    // Any other value is reported and not guessed at: even with DISPLAY set, SX_DISPLAY=foo ends
    // as Unreachable.
    std::fprintf(stderr, "sourcelux: SX_DISPLAY=%s is neither headless nor x11\n", Want.c_str());
  }
  // Reached when X11 could not be opened, when the value was unknown, and when neither variable
  // named a display.
  SetDisplay(nullptr);
  return TDisplayKind::Unreachable;
}
