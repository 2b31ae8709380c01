// ProgramX11Support.h — what the tests that run the built program on the
// X session share: the X headers, the program laid out in a folder of its
// own, a child started in a process group of its own with its output in a
// log, its end awaited or forced, a window's size, frame and close button,
// the text-dark pixels in it, and the text of a page the program wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/CodePages.h"
#include "platform/x11/X11Session.h"
#include "support/SpawnChild.h"
#include "support/TestFiles.h"

// The X headers, with the two names the window system's headers also use
// renamed; included after every other header, for their macros.
#define Display XDisplay
#define Screen XScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef Display
#undef Screen

namespace x11test {

// What a test of the program lacks on this machine, "" when nothing: the
// X session, its window manager when the test needs one, and the system's
// tidier when the test converts to HTML.
enum class TProgramNeeds { Display, WindowManager };
inline std::string MissingForProgram(TX11Session* ASession, TProgramNeeds ANeeds, bool ATidy) {
  if (!ASession) return "no Xvfb on this machine";
  if (ANeeds == TProgramNeeds::WindowManager && !ASession->HasWindowManager()) return "no window manager";
  if (ATidy && access("/usr/bin/tidy", X_OK) != 0) return "no tidy: the HTML road cannot run";
  return "";
}

// The program as the build lays it out, in ADir: the program itself (a
// hard link where the file system allows one), its data folder with the
// link to the system's tidier that the build adds to it, and its resources
// folder.
// The program's path.
inline std::filesystem::path LayOutProgram(const std::filesystem::path& ADir) {
  namespace fs = std::filesystem;
  fs::create_directories(ADir);
  const fs::path Program = ADir / "sourcelux";
  std::error_code Ec;
  fs::create_hard_link(SX_SOURCELUX, Program, Ec);
  if (Ec) fs::copy_file(SX_SOURCELUX, Program);
  fs::copy(SX_SOURCE_DIR "/data", ADir / "data", fs::copy_options::recursive);
  // The build's data folder, not a test run's: runs write into theirs.
  const fs::path Tidy = ADir / "data" / "tidy";
  fs::remove(Tidy);
  fs::copy_symlink(fs::path(SX_SOURCELUX).parent_path() / "data" / "tidy", Tidy);
  fs::copy(SX_SOURCE_DIR "/resources", ADir / "resources", fs::copy_options::recursive);
  return Program;
}

// Starts the program laid out at AProgram on ASession with AArgs, under
// `timeout` for ASeconds, as a user's program whose folders lie below
// AScratch: "out" (its current folder and home, where the File Printer
// suggests its files), "config" and "runtime". It prints to the File
// Printer only; its output goes into AScratch/run.log. AEnv sets further
// variables (an empty value removes one). The child's id.
inline pid_t StartProgram(TX11Session* ASession, const std::filesystem::path& AScratch,
                          const std::filesystem::path& AProgram, const std::vector<std::string>& AArgs,
                          int ASeconds, const std::vector<std::pair<std::string, std::string>>& AEnv = {}) {
  namespace fs = std::filesystem;
  for (const char* D : {"config", "runtime", "out"}) fs::create_directories(AScratch / D);
  fs::permissions(AScratch / "runtime", fs::perms::owner_all);
  sxtest::TChildSpec Child;
  Child.Argv = {"/usr/bin/timeout", "-k", "5", std::to_string(ASeconds), AProgram.string()};
  Child.Argv.insert(Child.Argv.end(), AArgs.begin(), AArgs.end());
  Child.Env = {{"DISPLAY", ASession->Name()},
               {"SX_DISPLAY", "x11"},
               {"SX_PRINTERS", "file"},
               {"HOME", (AScratch / "out").string()},
               {"XDG_CONFIG_HOME", (AScratch / "config").string()},
               {"XDG_RUNTIME_DIR", (AScratch / "runtime").string()}};
  Child.Env.insert(Child.Env.end(), AEnv.begin(), AEnv.end());
  Child.Dir = (AScratch / "out").string();
  Child.Log = (AScratch / "run.log").string();
  return sxtest::SpawnChild(Child);
}

// The child's exit status (128 + the signal when a signal ended it) once
// it ends within Ms, and APid is then -1; -1 when it does not end.
inline int ReapChild(pid_t& APid, int Ms) {
  int S = 0;
  if (!WaitUntil([&] { return waitpid(APid, &S, WNOHANG) == APid; }, Ms)) return -1;
  APid = -1;
  return WIFEXITED(S) ? WEXITSTATUS(S) : 128 + WTERMSIG(S);
}

// Ends the child's process group: asked first, forced when it does not
// end within five seconds.
inline void StopGroup(pid_t& APid) {
  if (APid <= 0) return;
  kill(-APid, SIGTERM);
  if (ReapChild(APid, 5000) < 0) {
    kill(-APid, SIGKILL);
    ReapChild(APid, 5000);
  }
}

// A window's size; 0 by 0 for a window that has gone.
inline void WindowSize(TX11Session* ASession, unsigned long W, int& Width, int& Height) {
  XWindowAttributes A{};
  TX11ErrorTrap Trap(ASession->Dpy());
  if (!XGetWindowAttributes(ASession->Dpy(), W, &A)) A.width = A.height = 0;
  Width = A.width;
  Height = A.height;
}

// Where a point of the window lies on the screen; false (Rx and Ry left
// alone) for a window that has gone.
inline bool PointOnScreen(TX11Session* ASession, unsigned long W, int X, int Y, int& Rx, int& Ry) {
  Window Child;
  TX11ErrorTrap Trap(ASession->Dpy());
  int Sx = 0, Sy = 0;
  const bool Ok = XTranslateCoordinates(ASession->Dpy(), W, DefaultRootWindow(ASession->Dpy()), X, Y, &Sx, &Sy, &Child);
  if (!Ok || Trap.Failed()) return false;
  Rx = Sx;
  Ry = Sy;
  return true;
}

// The window manager's frame around a window of the program (the window
// itself when it has none).
inline unsigned long FrameOf(TX11Session* ASession, unsigned long W) {
  Window Root = 0, Parent = 0, *Kids = nullptr;
  unsigned N = 0;
  unsigned long Frame = W;
  TX11ErrorTrap Trap(ASession->Dpy());
  for (Window Cur = W; XQueryTree(ASession->Dpy(), Cur, &Root, &Parent, &Kids, &N); Cur = Parent) {
    if (Kids) XFree(Kids);
    if (Parent == Root || !Parent) break;
    Frame = Parent;
  }
  return Frame;
}

// Where the close button at the right end of openbox's title bar lies on
// the screen: the bar is as high as the window lies below the frame's top.
// False with a reason when the window has no such bar.
inline bool CloseButtonPoint(TX11Session* ASession, unsigned long W, int& Rx, int& Ry, std::string& Why) {
  const unsigned long Frame = FrameOf(ASession, W);
  int Fx = 0, Fy = 0, Wx = 0, Wy = 0, Width = 0, Height = 0;
  if (Frame == W) Why = "the window manager frames no window";
  else if (!PointOnScreen(ASession, Frame, 0, 0, Fx, Fy) || !PointOnScreen(ASession, W, 0, 0, Wx, Wy))
    Why = "the window has gone";
  else if (Wy - Fy <= 8) Why = "no title bar above the window";
  else {
    WindowSize(ASession, Frame, Width, Height);
    const int Bar = Wy - Fy;
    Rx = Fx + Width - Bar / 2 - 2;
    Ry = Fy + Bar / 2;
    return true;
  }
  return false;
}

// Clicks button Index (from the left) of a message box's row of Count
// buttons, as the box lays them out: 75 by 23 pixels, 6 apart, centred,
// 12 pixels above the bottom. False when the box has gone.
inline bool ClickMessageButton(TX11Session* ASession, unsigned long Box, int Index, int Count) {
  int Width = 0, Height = 0;
  WindowSize(ASession, Box, Width, Height);
  if (Width == 0) return false;
  const int Row = Count * 75 + (Count - 1) * 6;
  const int X = (Width - Row) / 2 + Index * (75 + 6) + 37, Y = Height - 12 - 11;
  int Rx = 0, Ry = 0;
  if (!PointOnScreen(ASession, Box, X, Y, Rx, Ry)) return false;
  ASession->Click(Rx, Ry);
  return true;
}

// Pixels darker than mid-grey in a rectangle of the window: text.
inline int DarkPixels(TX11Session* ASession, unsigned long W, int X, int Y, int Width, int Height) {
  int N = 0;
  for (std::uint32_t P : ASession->Grab(W, X, Y, Width, Height)) {
    const int Lum = int((P >> 16) & 0xFF) + int((P >> 8) & 0xFF) + int(P & 0xFF);
    if (Lum < 3 * 128) ++N;
  }
  return N;
}

// The page's text as UTF-8: its bytes in the charset it declares (UTF-8 or
// windows-1252), character references resolved, tags left out.
inline std::string PageText(const std::string& Page) {
  const bool Utf8 = Page.find("charset=utf-8") != std::string::npos || Page.find("charset=UTF-8") != std::string::npos;
  const std::string Chars = Utf8 ? Page : UTF8Encode(AnsiToWide(Page, 1252));
  std::string Out;
  for (size_t I = 0; I < Chars.size(); ++I) {
    // Tags are no text (a run of another script is a font of its own).
    if (Chars[I] == '<') {
      const size_t End = Chars.find('>', I);
      if (End == std::string::npos) break;
      I = End;
      continue;
    }
    if (Chars.compare(I, 2, "&#") == 0) {
      const size_t End = Chars.find(';', I);
      if (End != std::string::npos && End - I < 10) {
        const bool Hex = Chars[I + 2] == 'x' || Chars[I + 2] == 'X';
        const unsigned long Code = std::stoul(Chars.substr(I + (Hex ? 3 : 2), End - I - (Hex ? 3 : 2)), nullptr, Hex ? 16 : 10);
        WideString W;
        if (Code >= 0x10000) {
          W += char16_t(0xD800 + ((Code - 0x10000) >> 10));
          W += char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF));
        } else {
          W += char16_t(Code);
        }
        Out += UTF8Encode(W);
        I = End;
        continue;
      }
    }
    if (Chars.compare(I, 6, "&nbsp;") == 0) {
      Out += ' ';
      I += 5;
      continue;
    }
    Out += Chars[I];
  }
  return Out;
}

// Types XdotoolArgs with the keyboard layout switched to Layout first, as a
// user switches it. The typing tool reads its text in the locale: the suite
// runs in C, so it is given UTF-8.
inline void TypeWithLayout(TX11Session* ASession, const char* Layout, const std::string& XdotoolArgs) {
  ASSERT_EQ(sxtest::RunStatus(ASession->Command(std::string("setxkbmap -layout ") + Layout), 20), 0) << Layout;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(sxtest::RunStatus(ASession->Command("LC_ALL=C.UTF-8 xdotool " + XdotoolArgs), 60), 0) << XdotoolArgs;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Select All, Copy in the focused window: what another program then reads
// from the clipboard (empty when nothing came within ten seconds).
inline std::string CopiedText(TX11Session* ASession) {
  ASession->Chord(XK_Control_L, XK_a);
  ASession->Chord(XK_Control_L, XK_c);
  std::string S;
  WaitUntil([&] {
    S = sxtest::RunCommand(ASession->Command("xclip -o -selection clipboard"), nullptr, 10);
    return !S.empty();
  }, 10000);
  return S;
}

}  // namespace x11test
