// Alt+Tab and letters typed at once, while every core of the machine is
// busy: openbox takes the chord and Alt's release, and the program, busy
// too, reads the Alt press and everything after it in one go. The letters
// still type into the input editor; none of them is taken for an Alt
// chord (an Alt command opening a dialog or a menu). Every program here
// runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

constexpr int RunSeconds = 400;
// Enough tries that a one-in-six fault shows nearly always (0.99 at 25).
constexpr int Tries = 25;

class AltTabUnderLoadX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "no xclip";
    Program = x11test::LayOutProgram(Scratch.Path() / "Sourcelux Alt Tab");
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds);
    ASSERT_GE(Pid, 0);
  }
  void TearDown() override { x11test::StopGroup(Pid); }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  unsigned long FocusWindow() {
    Window F = 0;
    int Revert = 0;
    XGetInputFocus(Session->Dpy(), &F, &Revert);
    return F > 1 ? F : 0;
  }
  // Waits until nobody holds the keyboard (the window manager let go of
  // its Alt+Tab grab): a key pressed before then goes to the manager.
  bool KeyboardFree() {
    return WaitUntil([&] {
      const Window Root = DefaultRootWindow(Session->Dpy());
      if (XGrabKeyboard(Session->Dpy(), Root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        return false;
      XUngrabKeyboard(Session->Dpy(), CurrentTime);
      XSync(Session->Dpy(), False);
      return true;
    }, 20000);
  }
  // Text-dark pixels of the input editor's first lines.
  int InputInk(unsigned long Main) { return x11test::DarkPixels(Session, Main, 60, 90, 300, 60); }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-alt-tab-load"};
  fs::path Program;
  pid_t Pid = -1;
};

}  // namespace

TEST_F(AltTabUnderLoadX11Test, LettersTypedRightAfterAltTabTypeWhileEveryCoreIsBusy) {
  unsigned long Main = 0;
  WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); }, 60000);
  ASSERT_NE(Main, 0u) << "the main window did not come up; the program said:\n" << Log();
  ASSERT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000));
  int Rx = 0, Ry = 0;
  ASSERT_TRUE(x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry)) << Log();
  Session->Click(Rx, Ry);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  sxtest::TBusyCores Busy(/*Factor=*/1, /*Seconds=*/RunSeconds);
  int Chords = 0;
  std::string Typed;
  for (int Try = 1; Try <= Tries; ++Try) {
    SCOPED_TRACE("try " + std::to_string(Try));
    Session->Key(XK_Alt_L, true);
    Session->Tap(XK_Tab);
    Session->Key(XK_Alt_L, false);
    ASSERT_TRUE(KeyboardFree()) << "the window manager kept the keyboard";
    Session->Type("abc");
    Typed += "abc";
    // The letters show in the editor, or an Alt command took one: a
    // dialog or a menu has the focus then.
    const int Ink = InputInk(Main);
    WaitUntil([&] { return FocusWindow() != Main || InputInk(Main) > Ink; }, 20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (FocusWindow() == Main) continue;
    ++Chords;
    ADD_FAILURE() << "the letters ran an Alt command: \"" << Session->Title(FocusWindow()) << "\" took the focus";
    for (int Esc = 0; Esc < 3 && FocusWindow() != Main; ++Esc) {
      Session->Tap(XK_Escape);
      WaitUntil([&] { return FocusWindow() == Main; }, 5000);
    }
    ASSERT_EQ(FocusWindow(), Main) << "the program did not come back" << Log();
    break;
  }
  EXPECT_EQ(Chords, 0);
  if (Chords == 0) {
    const std::string Copied = x11test::CopiedText(Session);
    EXPECT_NE(Copied.find(Typed), std::string::npos) << "every letter reached the editor: \"" << Copied << "\"";
  }
}
