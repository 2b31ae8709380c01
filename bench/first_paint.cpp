// first_paint TITLE PROGRAM [ARGS...] — the time a user waits for a
// program's window: from starting PROGRAM to its top-level window whose
// name contains TITLE being viewable with its own pixels at a few places of
// its client area. Prints the milliseconds on one line, then ends the
// program.
//
// Runs on the X server DISPLAY names. A window made without a background
// (as ours are) shows the root window until its program paints: the root
// is painted a colour that no window has here, and a sample counts once it
// differs from it. Gives up (exit status 1) after 30 seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return double(T.tv_sec) * 1e3 + double(T.tv_nsec) / 1e6;
}

// A window named Title among the root's children and their children (a
// window manager puts each client into a frame).
Window FindNamed(Display* D, Window W, const char* Title, int Depth) {
  char* Name = nullptr;
  if (XFetchName(D, W, &Name) && Name) {
    const bool Same = std::strstr(Name, Title) != nullptr;
    XFree(Name);
    if (Same) return W;
  }
  if (Depth == 0) return 0;
  Window Root = 0, Parent = 0, *Children = nullptr;
  unsigned N = 0;
  if (!XQueryTree(D, W, &Root, &Parent, &Children, &N)) return 0;
  Window Found = 0;
  for (unsigned I = 0; I < N && !Found; ++I) Found = FindNamed(D, Children[I], Title, Depth - 1);
  if (Children) XFree(Children);
  return Found;
}

unsigned long PixelAt(Display* D, Window W, int X, int Y) {
  XImage* Img = XGetImage(D, W, X, Y, 1, 1, AllPlanes, ZPixmap);
  if (!Img) return ~0UL;
  const unsigned long P = XGetPixel(Img, 0, 0) & 0xFFFFFF;
  XDestroyImage(Img);
  return P;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 3) {
    std::fprintf(stderr, "usage: first_paint TITLE PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* D = XOpenDisplay(nullptr);
  if (!D) {
    std::fprintf(stderr, "first_paint: cannot open the display\n");
    return 2;
  }
  // Windows come and go while we look at them.
  XSetErrorHandler(IgnoreErrors);
  const Window Root = DefaultRootWindow(D);
  XSetWindowBackground(D, Root, 0x123456);
  XClearWindow(D, Root);
  XSync(D, False);
  const unsigned long Background = PixelAt(D, Root, 0, 0);

  const double Start = NowMs();
  pid_t Pid = 0;
  if (posix_spawn(&Pid, Argv[2], nullptr, nullptr, Argv + 2, environ) != 0) {
    std::fprintf(stderr, "first_paint: cannot start %s\n", Argv[2]);
    return 2;
  }
  int Result = 1;
  Window W = 0;
  while (NowMs() - Start < 30000) {
    if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
      Pid = 0;
      break;
    }
    if (!W) W = FindNamed(D, Root, Argv[1], 3);
    XWindowAttributes A{};
    if (W && XGetWindowAttributes(D, W, &A) && A.map_state == IsViewable && A.width > 40 && A.height > 40) {
      // The middle and the four corners' neighbourhoods of the client area.
      const int Xs[] = {A.width / 2, 8, A.width - 9, 8, A.width - 9};
      const int Ys[] = {A.height / 2, 8, 8, A.height - 9, A.height - 9};
      bool Painted = true;
      for (int I = 0; I < 5 && Painted; ++I) Painted = PixelAt(D, W, Xs[I], Ys[I]) != Background;
      if (Painted) {
        std::printf("%.1f\n", NowMs() - Start);
        Result = 0;
        break;
      }
    }
    usleep(500);
  }
  if (Result) std::fprintf(stderr, "first_paint: no painted window \"%s\"\n", Argv[1]);
  if (Pid > 0) {
    kill(Pid, SIGTERM);
    for (int I = 0; I < 200 && waitpid(Pid, nullptr, WNOHANG) == 0; ++I) usleep(10000);
    if (waitpid(Pid, nullptr, WNOHANG) == 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  }
  XCloseDisplay(D);
  return Result;
}
