/*
 * Brings up a virtual X server with helper programs as child processes, then drives and inspects
 * it over one Xlib connection. Start fixes the order: the server reports its number, FName is
 * built from it, the connection opens, and only then do the window manager and tray start, since
 * Spawn passes them that name. Input and query methods share FDpy and need it open. Queries on
 * windows that may vanish run under an error trap, which turns an X error into an empty, false or
 * zero answer.
 */
#include "X11Session.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/SpawnChild.h"
#include "support/TestFiles.h"

#define Display XDisplay
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Display

namespace {
// Outside programs of the session live at most this long.
constexpr int SessionSeconds = 600;

// X_OK asks for execute permission, so a file that is present but cannot be run counts as absent.
bool Exists(const char* Path) { return access(Path, X_OK) == 0; }
}  // namespace

// --- X errors ---------------------------------------------------------------------------

struct TX11ErrorTrapAccess {
  // Head of a stack linked through FOuter. It is static because Xlib keeps one error handler for
  // the whole process, not one per connection.
  static TX11ErrorTrap* Innermost;
  static XErrorHandler Previous;  // the handler before the outermost trap
  static int OnError(XDisplay* Dpy, XErrorEvent* E) {
    // Searches from the innermost trap outwards, so with nested traps on one connection only the
    // inner one is marked as failed.
    for (TX11ErrorTrap* T = Innermost; T; T = T->FOuter)
      if (T->FDpy == Dpy) {
        T->FFailed = true;
        return 0;
      }
    return Previous ? Previous(Dpy, E) : 0;
  }
};
TX11ErrorTrap* TX11ErrorTrapAccess::Innermost = nullptr;
XErrorHandler TX11ErrorTrapAccess::Previous = nullptr;

TX11ErrorTrap::TX11ErrorTrap(XDisplay* ADpy) : FDpy(ADpy), FOuter(TX11ErrorTrapAccess::Innermost) {
  // Errors of earlier requests are not this trap's.
  if (FDpy) XSync(FDpy, False);
  // Only the outermost trap swaps the handler. A nested one would save OnError as Previous, and an
  // unclaimed error would then call itself without end.
  if (!FOuter) TX11ErrorTrapAccess::Previous = XSetErrorHandler(TX11ErrorTrapAccess::OnError);
  TX11ErrorTrapAccess::Innermost = this;
}

TX11ErrorTrap::~TX11ErrorTrap() {
  // The answers to this trap's requests arrive while it still listens.
  if (FDpy) XSync(FDpy, False);
  // Unlinking assumes traps end in the reverse order of their creation, as scoped locals do.
  TX11ErrorTrapAccess::Innermost = FOuter;
  if (!FOuter) XSetErrorHandler(TX11ErrorTrapAccess::Previous);
}

bool TX11ErrorTrap::Failed() {
  if (FDpy) XSync(FDpy, False);
  return FFailed;
}

TX11Session* TX11Session::Get() {
  static std::unique_ptr<TX11Session> S;
  static bool Tried = false;
  if (!Tried) {
    // Set before the attempt, so a failed start is not repeated: later calls return null at once.
    Tried = true;
    if (Exists("/usr/bin/Xvfb")) {
      S.reset(new TX11Session());
      if (!S->Start()) S.reset();
    }
  }
  return S.get();
}

pid_t TX11Session::Spawn(const std::vector<std::string>& Args, int KeepFd) {
  // Its own process group, so that stopping it stops what it starts.
  sxtest::TChildSpec Child;
  // The pid returned is that of timeout, which sends TERM after 600 seconds and KILL 5 seconds
  // later if the program is still running.
  Child.Argv = {"/usr/bin/timeout", "-k", "5", std::to_string(SessionSeconds)};
  Child.Argv.insert(Child.Argv.end(), Args.begin(), Args.end());
  // FName is still empty when the server itself is spawned, so DISPLAY is set just for the
  // programs started after it.
  if (!FName.empty()) Child.Env = {{"DISPLAY", FName}};
  Child.KeepFd = KeepFd;
  return sxtest::SpawnChild(Child);
}

bool TX11Session::WaitForSelection(const char* Selection, int Ms) {
  Atom A = XInternAtom(FDpy, Selection, False);
  for (int T = 0; T < Ms; T += 50) {
    if (XGetSelectionOwner(FDpy, A) != None) return true;
    usleep(50000);
  }
  return false;
}

bool TX11Session::Start() {
  int Fds[2];
  if (pipe(Fds) != 0) return false;
  pid_t X = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(Fds[1]), "-screen", "0", "1280x800x24", "-nolisten",
                   "tcp", "-noreset", "+extension", "RANDR"},
                  Fds[1]);
  // With the parent's write end closed, a server that dies early gives end of file on the pipe,
  // and the loop below stops instead of waiting out its 15 seconds.
  close(Fds[1]);
  if (X < 0) return false;
  FChildren.push_back(X);
  // Xvfb writes its display number when it is ready.
  std::string Number;
  pollfd P{Fds[0], POLLIN, 0};
  for (int Waited = 0; Waited < 15000; Waited += 100) {
    if (poll(&P, 1, 100) > 0) {
      char Buf[32];
      ssize_t N = read(Fds[0], Buf, sizeof Buf);
      if (N <= 0) break;
      // The number may arrive in pieces, so reading goes on to the newline: "9" then "9\n" gives
      // ":99".
      Number.append(Buf, std::size_t(N));
      if (Number.find('\n') != std::string::npos) break;
    }
  }
  close(Fds[0]);
  while (!Number.empty() && (Number.back() == '\n' || Number.back() == ' ')) Number.pop_back();
  if (Number.empty()) return false;
  FName = ":" + Number;
  FDpy = XOpenDisplay(FName.c_str());
  if (!FDpy) return false;
  if (Exists("/usr/bin/openbox")) {
    FChildren.push_back(Spawn({"/usr/bin/openbox", "--sm-disable"}));
    // A window manager sets this property on the root window once it runs; N above zero means it
    // is there. Without it the session still starts, with FWm false.
    Atom Check = XInternAtom(FDpy, "_NET_SUPPORTING_WM_CHECK", False);
    for (int T = 0; T < 10000 && !FWm; T += 50) {
      Atom Type;
      int Format;
      unsigned long N = 0, After;
      unsigned char* Data = nullptr;
      if (XGetWindowProperty(FDpy, DefaultRootWindow(FDpy), Check, 0, 1, False, AnyPropertyType, &Type, &Format, &N,
                             &After, &Data) == Success &&
          N)
        FWm = true;
      if (Data) XFree(Data);
      if (!FWm) usleep(50000);
    }
  }
  // The result is ignored because the tray is optional; FTray records it.
  StartTray();
  return true;
}

bool TX11Session::StartTray() {
  if (!Exists("/usr/bin/trayer")) return false;
  FTrayPid = Spawn({"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                    "--SetDockType", "true", "--transparent", "false"});
  FChildren.push_back(FTrayPid);
  FTray = WaitForSelection("_NET_SYSTEM_TRAY_S0", 10000);
  return FTray;
}

void TX11Session::StopTray() {
  if (FTrayPid <= 0) return;
  // A negative pid signals the whole process group, so the tray goes along with the timeout that
  // wraps it.
  kill(-FTrayPid, SIGTERM);
  kill(FTrayPid, SIGTERM);
  for (int T = 0; T < 100 && waitpid(FTrayPid, nullptr, WNOHANG) != FTrayPid; ++T) usleep(50000);
  // Taken off the list so the destructor does not signal a pid the system may have given to
  // another process.
  std::erase(FChildren, FTrayPid);
  FTrayPid = -1;
  // Gone once nobody owns the selection.
  Atom A = XInternAtom(FDpy, "_NET_SYSTEM_TRAY_S0", False);
  for (int T = 0; T < 100 && XGetSelectionOwner(FDpy, A) != None; ++T) usleep(50000);
  FTray = false;
}

TX11Session::~TX11Session() {
  if (FDpy) XCloseDisplay(FDpy);
  // Reverse order stops the clients before the server they are connected to. Each child gets up to
  // 40 × 50 ms, 2 seconds, to exit.
  for (auto It = FChildren.rbegin(); It != FChildren.rend(); ++It) {
    kill(-*It, SIGTERM);
    kill(*It, SIGTERM);
    for (int T = 0; T < 40; ++T) {
      if (waitpid(*It, nullptr, WNOHANG) == *It) break;
      usleep(50000);
    }
  }
}

// The shell applies this assignment to the first simple command of Cmd only, not to later ones in
// a pipe or list.
std::string TX11Session::Command(const std::string& Cmd) const { return "DISPLAY=" + FName + " " + Cmd; }

void TX11Session::MoveTo(int X, int Y) {
  XTestFakeMotionEvent(FDpy, -1, X, Y, CurrentTime);
  XSync(FDpy, False);
}

void TX11Session::Button(int B, bool Down) {
  XTestFakeButtonEvent(FDpy, unsigned(B), Down, CurrentTime);
  XSync(FDpy, False);
}

void TX11Session::Click(int X, int Y, int B) {
  MoveTo(X, Y);
  Button(B, true);
  Button(B, false);
}

void TX11Session::Key(unsigned long Sym, bool Down) {
  // A keycode names a physical key, so 'a' and 'A' give the same one; the caller must hold Shift
  // to get the capital.
  KeyCode Code = XKeysymToKeycode(FDpy, Sym);
  XTestFakeKeyEvent(FDpy, Code, Down, CurrentTime);
  XSync(FDpy, False);
}

void TX11Session::Tap(unsigned long Sym) {
  Key(Sym, true);
  Key(Sym, false);
}

void TX11Session::Chord(unsigned long Modifier, unsigned long Sym) {
  Key(Modifier, true);
  Tap(Sym);
  Key(Modifier, false);
}

void TX11Session::Type(const std::string& Text) {
  for (char C : Text) {
    // Keysyms of printable ASCII equal the character codes. For '!' the lookup finds the key that
    // carries it, and the Shift held around the tap selects it.
    unsigned long Sym = static_cast<unsigned char>(C);
    bool Shift = std::isupper(static_cast<unsigned char>(C)) || std::strchr("~!@#$%^&*()_+{}|:\"<>?", C);
    if (C == ' ') Sym = XK_space;
    if (Shift) Key(XK_Shift_L, true);
    Tap(Sym);
    if (Shift) Key(XK_Shift_L, false);
  }
}

std::vector<std::uint32_t> TX11Session::Grab(unsigned long Window, int X, int Y, int W, int H) {
  std::vector<std::uint32_t> Out;
  TX11ErrorTrap Trap(FDpy);
  XImage* Img = XGetImage(FDpy, Window, X, Y, unsigned(W), unsigned(H), AllPlanes, ZPixmap);
  if (!Img) return Out;
  Out.resize(std::size_t(W) * std::size_t(H));
  // Pixels go row by row: with W = 10, the one at column 3 of row 2 lands at index 23. The mask
  // clears the bits above the 24 of colour.
  for (int Yy = 0; Yy < H; ++Yy)
    for (int Xx = 0; Xx < W; ++Xx) Out[std::size_t(Yy) * std::size_t(W) + std::size_t(Xx)] = std::uint32_t(XGetPixel(Img, Xx, Yy)) & 0xFFFFFF;
  XDestroyImage(Img);
  return Out;
}

bool TX11Session::Viewable(unsigned long W) const {
  XWindowAttributes A;
  TX11ErrorTrap Trap(FDpy);
  // IsViewable also requires every ancestor to be mapped, so a mapped window inside a hidden
  // parent gives false.
  return W && XGetWindowAttributes(FDpy, W, &A) && A.map_state == IsViewable;
}

std::string TX11Session::Title(unsigned long W) const {
  char* Name = nullptr;
  std::string N;
  TX11ErrorTrap Trap(FDpy);
  if (XFetchName(FDpy, W, &Name) && Name) {
    N = Name;
    XFree(Name);
  }
  return N;
}

unsigned long TX11Session::FindWindow(const std::string& Prefix) const {
  std::function<unsigned long(Window)> Walk = [&](Window W) -> unsigned long {
    // rfind from position 0 is a starts-with test. An empty Prefix would match every window, so it
    // is made to match none.
    if (Title(W).rfind(Prefix, 0) == 0 && !Prefix.empty()) return W;
    Window Root, Parent, *Kids = nullptr;
    unsigned Count = 0;
    unsigned long Found = 0;
    if (XQueryTree(FDpy, W, &Root, &Parent, &Kids, &Count)) {
      for (unsigned I = 0; I < Count && !Found; ++I) Found = Walk(Kids[I]);
      if (Kids) XFree(Kids);
    }
    return Found;
  };
  // Covers the XQueryTree calls of the walk; Title nests its own trap inside.
  TX11ErrorTrap Trap(FDpy);
  return Walk(DefaultRootWindow(FDpy));
}

bool TX11Session::HasFocus(unsigned long W) const {
  Window F = 0;
  int Revert;
  XGetInputFocus(FDpy, &F, &Revert);
  return W && F == W;
}

bool WaitUntil(const std::function<bool()>& Done, int Ms) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < End) {
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last check after the deadline, so Done is asked at least once even when Ms is 0.
  return Done();
}
