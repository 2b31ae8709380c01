// Keys after a chord the window manager takes: openbox keeps Alt+Tab and
// Alt+F4 (with the Alt release) for itself while it grabs the keyboard. The
// program, given the focus back, must not go on thinking Alt is held: the
// letters typed next reach the input editor, F5 converts and Shift+Ctrl+P
// opens the page setup; so too when every core is busy and the program
// reads the Alt press and all after it in one go. Every program here runs
// under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/BusyCores.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

// Seconds the program may run at most.
constexpr int RunSeconds = 240;

class DesktopChordsX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, true);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    ProgramDir = Scratch.Path() / "Sourcelux Keys";
    Program = x11test::LayOutProgram(ProgramDir);
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds);
    ASSERT_GE(Pid, 0);
  }
  void TearDown() override {
    // A window manager left in its Alt+Tab list would take the next tests' keys.
    if (Pid >= 0) KeyboardFree();
    x11test::StopGroup(Pid);
  }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  // The main window, once it is up with the caret in its input editor
  // (clicked into, as a user starts to type); 0 when it did not come up.
  unsigned long MainWithInputFocused() {
    unsigned long Main = 0;
    WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); }, 40000);
    if (!Main || !WaitUntil([&] { return Session->HasFocus(Main); }, 10000)) return 0;
    int Rx = 0, Ry = 0;
    if (!x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry)) return 0;
    Session->Click(Rx, Ry);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return Main;
  }
  // Waits until nobody holds the keyboard (the window manager let go of
  // its Alt+Tab grab): a key pressed before then goes to the manager. A
  // manager that grabbed the keyboard only after Alt's release (it is
  // busy too) waits in its window list for ever: Esc ends that.
  bool KeyboardFree() {
    auto Free = [&] {
      const Window Root = DefaultRootWindow(Session->Dpy());
      if (XGrabKeyboard(Session->Dpy(), Root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        return false;
      XUngrabKeyboard(Session->Dpy(), CurrentTime);
      XSync(Session->Dpy(), False);
      return true;
    };
    for (int Nudge = 0; Nudge < 4; ++Nudge) {
      if (WaitUntil(Free, 5000)) return true;
      Session->Tap(XK_Escape);
    }
    return false;
  }
  // The window with the input focus (0 when none of a program's).
  unsigned long FocusWindow() {
    Window F = 0;
    int Revert = 0;
    XGetInputFocus(Session->Dpy(), &F, &Revert);
    return F > 1 ? F : 0;
  }
  // Waits until a window whose title starts with Prefix has the focus; it.
  unsigned long FocusedTitled(const std::string& Prefix, int Ms) {
    unsigned long Got = 0;
    WaitUntil([&] {
      const unsigned long F = FocusWindow();
      if (!F || Session->Title(F).rfind(Prefix, 0) != 0) return false;
      Got = F;
      return true;
    }, Ms);
    // Keys go to the window that has the focus when the server reads them.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return Got;
  }
  // Where the program writes its tidied page: its data folder, or the
  // user's own folder when the data folder is not writable.
  std::string Converted() {
    for (const fs::path& P : {ProgramDir / "data" / "tdy.html", Scratch.Path() / "config" / "sourcelux" / "tdy.html"})
      if (fs::exists(P)) return sxtest::ReadFile(P);
    return {};
  }
  // Text-dark pixels of the input editor's first lines.
  int InputInk(unsigned long Main) { return x11test::DarkPixels(Session, Main, 60, 90, 200, 60); }

  // What the issue saw going wrong after the desktop took a chord: the
  // letters type into the input editor (no "Open" dialog), F5 converts
  // them, and Shift+Ctrl+P opens the page setup, which Esc closes.
  void KeysReachTheProgram(unsigned long Main, const std::string& Typed, const char* After) {
    SCOPED_TRACE(After);
    const int InkBefore = InputInk(Main);
    Session->Type("abc");
    EXPECT_TRUE(WaitUntil([&] { return InputInk(Main) > InkBefore; }, 10000)) << "the letters show in the editor";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(FocusWindow(), Main) << "no dialog took the letters: " << Session->Title(FocusWindow());
    Session->Tap(XK_F5);
    EXPECT_TRUE(WaitUntil([&] { return Converted().find(Typed) != std::string::npos; }, 60000))
        << "F5 converts what was typed; the page:\n" << Converted() << "\nthe program said:\n" << Log();
    ASSERT_NE(FocusedTitled("Sourcelux", 10000), 0u);
    Session->Key(XK_Shift_L, true);
    Session->Chord(XK_Control_L, XK_p);
    Session->Key(XK_Shift_L, false);
    const unsigned long Setup = FocusedTitled("Page Setup", 30000);
    EXPECT_NE(Setup, 0u) << "Shift+Ctrl+P opens the page setup; the focus is on \""
                         << Session->Title(FocusWindow()) << "\"\n" << Log() << Desktop("app-x11-chords-setup.png");
    if (Setup) Session->Tap(XK_Escape);
    EXPECT_EQ(FocusedTitled("Sourcelux", 30000), Main) << "the page setup closes";
  }

  // The desktop as a picture, for a failure: a message box or a dialog
  // that took the keys shows there.
  std::string Desktop(const char* Png) {
    std::vector<std::uint32_t> Px = Session->Grab(DefaultRootWindow(Session->Dpy()), 0, 0, Session->Width(),
                                                  Session->Height());
    const std::string Path = sxtest::TmpPath(Png);
    if (Px.empty() || !WritePng(Path, Session->Width(), Session->Height(), Px.data())) return {};
    return "\nthe desktop: " + Path;
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-chords"};
  fs::path ProgramDir, Program;
  pid_t Pid = -1;
};
}  // namespace

TEST_F(DesktopChordsX11Test, KeysAfterAltTabAndAltF4OnThePreviewAreNoAltChords) {
  const unsigned long Main = MainWithInputFocused();
  ASSERT_NE(Main, 0u) << "the main window did not come up; the program said:\n" << Log();

  // Alt+Tab: the window manager grabs the keyboard while Alt is down and
  // sees its release; the focus comes back to the program.
  Session->Key(XK_Alt_L, true);
  Session->Tap(XK_Tab);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Session->Key(XK_Alt_L, false);
  ASSERT_EQ(FocusedTitled("Sourcelux", 10000), Main) << Log();
  KeysReachTheProgram(Main, "abc", "after Alt+Tab");

  // The print preview comes up maximized; Alt+F4 is the desktop's close.
  Session->Key(XK_Control_L, true);
  Session->Chord(XK_Alt_L, XK_p);
  Session->Key(XK_Control_L, false);
  const unsigned long Preview = FocusedTitled("Print Preview", 40000);
  ASSERT_NE(Preview, 0u) << "no preview came up; the program said:\n" << Log() << Desktop("app-x11-chords-preview.png");
  Session->Chord(XK_Alt_L, XK_F4);
  EXPECT_TRUE(WaitUntil([&] { return Session->FindWindow("Print Preview") == 0; }, 20000))
      << "Alt+F4 closes the preview";
  ASSERT_EQ(FocusedTitled("Sourcelux", 20000), Main) << Log();
  KeysReachTheProgram(Main, "abcabc", "after Alt+F4 on the preview");
}

TEST_F(DesktopChordsX11Test, LettersTypedRightAfterAltTabTypeWhileEveryCoreIsBusy) {
  // Enough tries that a fault showing one time in six shows nearly always.
  constexpr int Tries = 25;
  const unsigned long Main = MainWithInputFocused();
  ASSERT_NE(Main, 0u) << "the main window did not come up; the program said:\n" << Log();
  const int Empty = InputInk(Main);
  sxtest::TBusyCores Busy(/*Factor=*/1, /*Seconds=*/RunSeconds);
  // An Alt command that one of the letters ran opens a dialog ("Open"),
  // which takes the focus, at once or by a later try, and keeps it: the
  // dialog is modal, and the program hands a focus the window manager gives
  // its main window to the dialog. Each try looks for it briefly; the end
  // gives the busy program time to catch up with every try's letters.
  // (Which letters reach the editor is not asked here: a window manager as
  // busy as the program may grab the keyboard only after they were typed,
  // and take some of them.)
  auto AltCommand = [&] {
    return "the letters ran an Alt command: \"" + Session->Title(FocusWindow()) + "\" took the focus" +
           Desktop("app-x11-alt-tab-load.png");
  };
  for (int Try = 1; Try <= Tries; ++Try) {
    SCOPED_TRACE("try " + std::to_string(Try));
    ASSERT_EQ(FocusWindow(), Main) << AltCommand();
    Session->Key(XK_Alt_L, true);
    Session->Tap(XK_Tab);
    Session->Key(XK_Alt_L, false);
    ASSERT_TRUE(KeyboardFree()) << "the window manager kept the keyboard";
    Session->Type("abc");
    WaitUntil([&] { return FocusWindow() != Main; }, 500);
  }
  WaitUntil([&] { return FocusWindow() != Main; }, 8000);
  EXPECT_EQ(FocusWindow(), Main) << AltCommand();
  EXPECT_GT(InputInk(Main), Empty) << "the letters show in the editor";
}
