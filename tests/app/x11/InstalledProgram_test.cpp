// The program as a Linux user meets it: installed with `cmake --install`
// into a prefix that belongs to someone else (root installs; the test runs
// the program as "nobody", or makes the prefix read-only when it is not
// root; as root the prefix and the user's folders lie where "nobody" can
// reach them, wherever the build is), started from bin/sourcelux in a
// folder the user may not look into, with a home out of reach as well, on a
// desktop with openbox and a tray host. The document converts to HTML with the user's files in the user's
// own folder; an option changed in the options dialog is the user's; Esc and the window manager's minimize put the window
// in the tray and a second start brings it back painted; Exit keeps the
// layout, and the next start shows the bars as they were. With the tray
// host gone, Esc and the window manager minimize the window into the
// window list, and the window manager brings it back painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/OtherUser.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

// Seconds a copy of the program may run at most.
constexpr int RunSeconds = 120;

class InstalledProgramX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    if (!Session) GTEST_SKIP() << "no Xvfb on this machine";
    if (!Session->HasTray() || !Session->HasWindowManager()) GTEST_SKIP() << "no window manager or tray host";
    if (access("/usr/bin/tidy", X_OK) != 0) GTEST_SKIP() << "no tidy: the HTML road cannot run";
    AsNobody = Shared.Switches();
    if (!Shared.Ready()) GTEST_SKIP() << Shared.Problem();
    fs::permissions(Scratch.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    Prefix = Scratch.Path() / "prefix";
    const fs::path Build = fs::path(SX_SOURCELUX).parent_path().parent_path();
    ASSERT_EQ(sxtest::RunStatus("cmake --install " + sxtest::ShellQuote(Build) + " --prefix " +
                                    sxtest::ShellQuote(Prefix) + " >/dev/null",
                                120),
              0);
    if (!AsNobody) sxtest::RunStatus("chmod -R a-w " + sxtest::ShellQuote(Prefix), 30);
    // The user's own folders.
    Home = Scratch.Path() / "home";
    Runtime = Scratch.Path() / "runtime";
    for (const fs::path& P : {Home, Runtime}) {
      fs::create_directories(P);
      fs::permissions(P, fs::perms::owner_all);
      if (AsNobody) {
        ASSERT_TRUE(Shared.GiveAway(P));
      }
    }
    // Someone else's folder: as "nobody", one of root's that only root
    // may enter; as ourselves, one we may enter but not list.
    Elsewhere = Scratch.Path() / "elsewhere";
    fs::create_directories(Elsewhere);
    fs::permissions(Elsewhere, AsNobody ? fs::perms::owner_all : fs::perms::owner_exec);
    Document = Scratch / "letter.rtf";
    fs::copy_file(SX_SOURCE_DIR "/data/sample.rtf", Document);
    fs::permissions(Document, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    if (AsNobody) {
      LeakOptions = UsersLeakOptions();
      ASSERT_TRUE(sxtest::UserCan(Shared.User(), {Prefix / "bin" / "sourcelux"}, X_OK)) << "others may start the install";
      ASSERT_TRUE(sxtest::UserCan(Shared.User(), {Document}, R_OK));
      ASSERT_TRUE(sxtest::UserCan(Shared.User(), {Home, Runtime}, W_OK)) << "the user's folders are theirs";
    }
  }
  void TearDown() override {
    Stop(First);
    Stop(Again);
    if (TrayStopped) Session->StartTray();
    if (!AsNobody && fs::exists(Prefix)) sxtest::RunStatus("chmod -R u+w " + sxtest::ShellQuote(Prefix), 30);
    std::error_code Ec;
    if (!Elsewhere.empty()) fs::permissions(Elsewhere, fs::perms::owner_all, Ec);
  }

  // LSAN_OPTIONS for a sanitized program run as the user: the leak
  // checker reads its suppressions when the program ends, and the file
  // named may lie out of the user's reach, so they get a copy of it.
  std::string UsersLeakOptions() const {
    const char* Options = std::getenv("LSAN_OPTIONS");
    const std::string Key = "suppressions=";
    std::string S = Options ? Options : "";
    const std::size_t At = S.find(Key);
    if (At == std::string::npos) return S;
    const std::size_t From = At + Key.size(), To = std::min(S.find(':', From), S.size());
    const fs::path Copy = Scratch.Path() / "lsan.supp";
    std::error_code Ec;
    fs::copy_file(S.substr(From, To - From), Copy, fs::copy_options::overwrite_existing, Ec);
    fs::permissions(Copy, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read, Ec);
    return S.replace(From, To - From, Copy.string());
  }

  // bin/sourcelux with Args, as the user, its output into Log.
  pid_t Start(const std::vector<std::string>& Args, const std::string& Log) {
    sxtest::TChildSpec Child;
    Child.Argv = {"/usr/bin/timeout", "-k", "5", std::to_string(RunSeconds), (Prefix / "bin" / "sourcelux").string()};
    Child.Argv.insert(Child.Argv.end(), Args.begin(), Args.end());
    // A home out of reach as well, as "nobody"'s is, or the caller's that
    // sudo -u keeps: the user's files are where XDG points.
    Child.Env = {{"DISPLAY", Session->Name()},
                 {"SX_DISPLAY", ""},
                 {"HOME", Elsewhere.string()},
                 {"XDG_CONFIG_HOME", (Home / ".config").string()},
                 {"XDG_RUNTIME_DIR", Runtime.string()}};
    if (!LeakOptions.empty()) Child.Env.emplace_back("LSAN_OPTIONS", LeakOptions);
    // Started from a folder the user may not look into (entered before
    // the switch): nothing the program shows may depend on it.
    Child.Dir = Elsewhere.string();
    Child.Log = Log;
    Child.LogMode = 0644;
    if (AsNobody) {
      Child.SwitchUser = true;
      Child.Uid = Shared.User().Uid;
      Child.Gid = Shared.User().Gid;
    }
    return sxtest::SpawnChild(Child);
  }
  // The exit status once the copy ends within Ms; -1 when it does not.
  int Reap(pid_t& Pid, int Ms) { return x11test::ReapChild(Pid, Ms); }
  void Stop(pid_t& Pid) { x11test::StopGroup(Pid); }
  fs::path Own(const std::string& Name) const { return Home / ".config" / "sourcelux" / Name; }
  // The program's windows come and go while the test asks about them (a
  // dialog closing as its title is read, a window unmapped as its pixels
  // are taken): such a question answers nothing (an empty band, a width of
  // 0) instead of ending the test program.
  //
  // The window's pixels in a band of its client area, 0x00RRGGBB.
  std::vector<std::uint32_t> Band(unsigned long W, int Y, int H) { return Session->Grab(W, 0, Y, Width(W), H); }
  int Width(unsigned long W) {
    int Wd = 0, Ht = 0;
    x11test::WindowSize(Session, W, Wd, Ht);
    return Wd;
  }
  static int Black(const std::vector<std::uint32_t>& Px) {
    int N = 0;
    for (std::uint32_t P : Px) N += (P & 0xFFFFFF) == 0;
    return N;
  }
  // Colours at chosen points of the client area: the menu bar, the
  // toolbars, the page tabs and both editors; what a black (unpainted)
  // client area or a shifted layout changes.
  std::vector<std::uint32_t> Points(unsigned long W) {
    const int Wd = Width(W);
    const std::pair<int, int> At[] = {{8, 8},        {Wd / 3, 10},  {Wd / 2, 34},     {Wd - 20, 34}, {12, 60},
                                      {Wd / 4, 200}, {Wd / 2, 260}, {3 * Wd / 4, 300}, {Wd - 30, 400}};
    std::vector<std::uint32_t> Px;
    for (auto [X, Y] : At) {
      auto One = Session->Grab(W, X, Y, 1, 1);
      Px.push_back(One.empty() ? 0xFFFFFFFFu : One[0]);
    }
    return Px;
  }
  // What a task bar knows of the window: listed by the window manager, and
  // minimized (WM_STATE iconic).
  bool Listed(unsigned long W) {
    Atom Type;
    int Format;
    unsigned long N = 0, After;
    unsigned char* Data = nullptr;
    bool Found = false;
    if (XGetWindowProperty(Session->Dpy(), DefaultRootWindow(Session->Dpy()),
                           XInternAtom(Session->Dpy(), "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW, &Type,
                           &Format, &N, &After, &Data) == Success &&
        Data) {
      for (unsigned long I = 0; I < N; ++I) Found |= reinterpret_cast<Window*>(Data)[I] == W;
      XFree(Data);
    }
    return Found;
  }
  bool Iconic(unsigned long W) {
    Atom WmState = XInternAtom(Session->Dpy(), "WM_STATE", False), Type;
    int Format;
    unsigned long N = 0, After;
    unsigned char* Data = nullptr;
    bool Is = false;
    TX11ErrorTrap Trap(Session->Dpy());
    if (XGetWindowProperty(Session->Dpy(), W, WmState, 0, 2, False, WmState, &Type, &Format, &N, &After, &Data) ==
            Success &&
        Data) {
      Is = N >= 1 && reinterpret_cast<long*>(Data)[0] == IconicState;
      XFree(Data);
    }
    return Is;
  }
  // A task bar's click on the window's entry: the window manager restores
  // and activates it.
  void ActivateThroughWindowManager(unsigned long W) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(Session->Dpy(), "_NET_ACTIVE_WINDOW", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = 2;  // from a pager or task bar
    E.xclient.data.l[1] = CurrentTime;
    XSendEvent(Session->Dpy(), DefaultRootWindow(Session->Dpy()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &E);
    XFlush(Session->Dpy());
  }
  // The window's title as the window manager reads it: UTF-8.
  std::string NetWmName(unsigned long W) {
    auto* Dpy = Session->Dpy();
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    std::string Name;
    if (XGetWindowProperty(Dpy, W, XInternAtom(Dpy, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(Dpy, "UTF8_STRING", False), &Type, &Format, &Count, &After, &Data) == Success &&
        Data) {
      if (Format == 8) Name.assign(reinterpret_cast<const char*>(Data), Count);
      XFree(Data);
    }
    return Name;
  }
  // The window that shows a title starting with Prefix, once shown.
  unsigned long WaitForWindow(const std::string& Prefix, int Ms) {
    unsigned long W = 0;
    WaitUntil([&] { return (W = Session->FindWindow(Prefix)) != 0 && Session->Viewable(W); }, Ms);
    return W;
  }
  void Chord(unsigned long Modifier, unsigned long Key) { Session->Chord(Modifier, Key); }
  void ClickInside(unsigned long W) {
    int Rx = 0, Ry = 0;
    if (!x11test::PointOnScreen(Session, W, Width(W) / 4, 200, Rx, Ry)) {
      ADD_FAILURE() << "the window to click has gone";
      return;
    }
    Session->Click(Rx, Ry);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the program takes the focus
  }
  // A second start brings the first copy's window back and ends.
  void BringBackBySecondStart(unsigned long W) {
    pid_t Second = Start({}, Scratch / "second.log");
    EXPECT_EQ(Reap(Second, 30000), 0) << sxtest::ReadFile(Scratch / "second.log");
    Stop(Second);
    EXPECT_TRUE(WaitUntil([&] { return Session->Viewable(W); }, 15000)) << "the window is back";
  }

  TX11Session* Session = nullptr;
  sxtest::TOtherUserScratch Shared{"x11-installed-user"};
  sxtest::TScratchDir Scratch{"x11-installed", Shared.Path()};
  fs::path Prefix, Home, Runtime, Elsewhere;
  std::string Document, LeakOptions;
  bool AsNobody = false, TrayStopped = false;
  pid_t First = -1, Again = -1;
};
}  // namespace

TEST_F(InstalledProgramX11Test, AUserOfASharedInstallConvertsMinimizesAndFindsTheBarsAgain) {
  // Laid out as a Linux program, without the developers' script.
  EXPECT_TRUE(fs::is_symlink(Prefix / "bin" / "sourcelux"));
  // The tidier is the system's own, linked, so the HTML road starts it without a shell.
  EXPECT_EQ(fs::read_symlink(Prefix / "lib" / "sourcelux" / "data" / "tidy"), "/usr/bin/tidy");
  EXPECT_TRUE(fs::exists(Prefix / "share" / "applications" / "sourcelux.desktop"));
  EXPECT_TRUE(fs::exists(Prefix / "share" / "icons" / "hicolor" / "32x32" / "apps" / "sourcelux.png"));
  EXPECT_FALSE(fs::exists(Prefix / "lib" / "sourcelux" / "resources" / "draw_resources.py"));
  const std::string Title = "Sourcelux v1.0.0 - [" + Document + "]";

  // The user's own shortcut for Convert To PDF, in the user's folder.
  fs::create_directories(Own(""));
  std::ofstream(Own("HotKeys.ini")) << "[HotKeys]\nConvertToPDF=Ctrl+F11\n";
  if (AsNobody) {
    for (const fs::path& P : {Home / ".config", Own(""), Own("HotKeys.ini")}) ASSERT_TRUE(Shared.GiveAway(P));
  }

  // "x Convert FILE" converts to the default format, HTML: the tidied page
  // is the user's, the install stays as it was.
  First = Start({"x", "Convert", Document}, Scratch / "first.log");
  unsigned long W = 0;
  ASSERT_TRUE(WaitUntil([&] { return (W = Session->FindWindow(Title)) != 0 && Session->Viewable(W); }, 90000))
      << sxtest::ReadFile(Scratch / "first.log");
  EXPECT_TRUE(WaitUntil([&] { return sxtest::ReadFile(Own("tdy.html")).find("</html>") != std::string::npos; }, 60000))
      << "the page is in the user's folder";
  EXPECT_FALSE(fs::exists(Prefix / "lib" / "sourcelux" / "data" / "tdy.html"));
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the output editor shows the page
  const std::vector<std::uint32_t> Bars = Band(W, 0, 90);
  ASSERT_FALSE(Bars.empty());
  WritePng(sxtest::TmpPath("app-x11-installed.png"), Width(W), 90, Bars.data());

  // The user's shortcut converts to PDF: Save As asks for the name.
  ClickInside(W);
  Chord(XK_Control_L, XK_F11);
  ASSERT_NE(WaitForWindow("Save As", 30000), 0u) << sxtest::ReadFile(Scratch / "first.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const fs::path Pdf = Home / "letter.pdf";
  Session->Type(Pdf.string());
  Session->Tap(XK_Return);
  EXPECT_TRUE(WaitUntil([&] { return sxtest::ReadFile(Pdf).rfind("%PDF-", 0) == 0 && sxtest::ReadFile(Pdf).find("%%EOF") != std::string::npos; },
                        60000))
      << sxtest::ReadFile(Scratch / "first.log");
  EXPECT_TRUE(WaitUntil([&] { return Session->FindWindow("Save As") == 0 || !Session->Viewable(Session->FindWindow("Save As")); }, 15000));

  // Esc (Minimize To SystemTray) with a tray host there: into the tray.
  const std::vector<std::uint32_t> Painted = Points(W);
  ClickInside(W);
  Session->Tap(XK_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !Session->Viewable(W); }, 15000)) << "in the tray";
  BringBackBySecondStart(W);
  // The window manager's minimize, then back: the client area is painted
  // as it was, not left black.
  XIconifyWindow(Session->Dpy(), W, DefaultScreen(Session->Dpy()));
  XFlush(Session->Dpy());
  EXPECT_TRUE(WaitUntil([&] { return !Session->Viewable(W); }, 15000)) << "minimized";
  BringBackBySecondStart(W);
  EXPECT_TRUE(WaitUntil([&] { return Points(W) == Painted; }, 10000)) << "the restored window is painted as before";

  // An option changed in the options dialog (F8): "Show Advanced Setup
  // Dialog On Export" on the Advanced page, then OK. It is the user's.
  ClickInside(W);
  Session->Tap(XK_F8);
  ASSERT_NE(WaitForWindow("Options", 30000), 0u) << sxtest::ReadFile(Scratch / "first.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Chord(XK_Alt_L, XK_v);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Chord(XK_Alt_L, XK_s);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Session->Tap(XK_Return);
  EXPECT_TRUE(WaitUntil([&] { return sxtest::ReadFile(Own("Options.ini")).find("Show Setup Dialog=1") != std::string::npos; },
                      15000))
      << sxtest::ReadFile(Own("Options.ini"));
  EXPECT_FALSE(fs::exists(Prefix / "lib" / "sourcelux" / "data" / "Options.ini"));

  // Exit (Alt+X): the layout is the user's.
  ClickInside(W);
  Chord(XK_Alt_L, XK_x);
  EXPECT_EQ(Reap(First, 30000), 0) << sxtest::ReadFile(Scratch / "first.log");
  EXPECT_TRUE(fs::exists(Own("Layout.ini")));
  EXPECT_FALSE(fs::exists(Prefix / "lib" / "sourcelux" / "data" / "Layout.ini"));

  // The next start shows the bars where they were: the same pixels.
  Again = Start({"x", "Convert", Document}, Scratch / "again.log");
  unsigned long W2 = 0;
  ASSERT_TRUE(WaitUntil([&] { return (W2 = Session->FindWindow(Title)) != 0 && Session->Viewable(W2); }, 90000))
      << sxtest::ReadFile(Scratch / "again.log");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::vector<std::uint32_t> BarsAgain = Band(W2, 0, 90);
  WritePng(sxtest::TmpPath("app-x11-installed-again.png"), Width(W2), 90, BarsAgain.data());
  ASSERT_EQ(BarsAgain.size(), Bars.size());
  int Different = 0;
  for (std::size_t I = 0; I < Bars.size(); ++I) Different += Bars[I] != BarsAgain[I];
  EXPECT_LT(Different, int(Bars.size()) / 100) << "the menu and toolbars as they were";

  // Without a tray host Esc minimizes as the window manager does: the
  // window stays in the task bar's list, and from there comes back painted.
  const std::vector<std::uint32_t> PaintedAgain = Points(W2);
  Session->StopTray();
  TrayStopped = true;
  ClickInside(W2);
  Session->Tap(XK_Escape);
  EXPECT_TRUE(WaitUntil([&] { return Iconic(W2); }, 15000)) << "minimized";
  EXPECT_TRUE(Listed(W2)) << "in the window list";
  ActivateThroughWindowManager(W2);
  EXPECT_TRUE(WaitUntil([&] { return Session->Viewable(W2) && Points(W2) == PaintedAgain; }, 15000))
      << "restored and painted as before";
  // And the window manager's own minimize, likewise.
  XIconifyWindow(Session->Dpy(), W2, DefaultScreen(Session->Dpy()));
  XFlush(Session->Dpy());
  EXPECT_TRUE(WaitUntil([&] { return Iconic(W2); }, 15000)) << "minimized";
  EXPECT_TRUE(Listed(W2)) << "in the window list";
  ActivateThroughWindowManager(W2);
  EXPECT_TRUE(WaitUntil([&] { return Session->Viewable(W2) && Points(W2) == PaintedAgain; }, 15000))
      << "restored and painted as before";
  const std::vector<std::uint32_t> Restored = Band(W2, 0, 90);
  WritePng(sxtest::TmpPath("app-x11-installed-restored.png"), Width(W2), 90, Restored.data());
  Session->StartTray();
  TrayStopped = false;

  ClickInside(W2);
  Chord(XK_Alt_L, XK_x);
  EXPECT_EQ(Reap(Again, 30000), 0);
}

// A document named in other scripts, opened from the command line: the
// window manager's title (_NET_WM_NAME, UTF-8) holds the name's own
// characters, under the Western code page (en_US gives 1252, which has
// none of them).
TEST_F(InstalledProgramX11Test, TheTitleHoldsADocumentsNameInOtherScripts) {
  sxtest::TEnvVar Locale("LC_ALL", "en_US.UTF-8");
  const std::string Doc = Scratch / "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1\xE4\xBA\xAC.rtf";  // Отчёт 東京.rtf
  fs::copy_file(SX_SOURCE_DIR "/data/sample.rtf", Doc);
  fs::permissions(Doc, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  First = Start({"x", "Indent", Doc}, Scratch / "first.log");
  const unsigned long W = WaitForWindow("Sourcelux v1.0.0 - [", 90000);
  ASSERT_NE(W, 0u) << sxtest::ReadFile(Scratch / "first.log");
  const std::string Want = "Sourcelux v1.0.0 - [" + Doc + "]";
  std::string Got;
  EXPECT_TRUE(WaitUntil([&] { return (Got = NetWmName(W)) == Want; }, 15000)) << Got;
  ClickInside(W);
  Chord(XK_Alt_L, XK_x);
  EXPECT_EQ(Reap(First, 30000), 0);
}
