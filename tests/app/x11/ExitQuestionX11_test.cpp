// Leaving the program with unsaved work, on a desktop with openbox: the
// user types a document, then Exit (Alt+X) and the window manager's close
// button each ask the save question. Cancel (Esc) keeps the program and
// the typed text; No ends it normally, keeping the bar layout.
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
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

constexpr int RunSeconds = 180;

class ExitQuestionX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    ProgramDir = Scratch.Path() / "Sourcelux Exit";
    Program = x11test::LayOutProgram(ProgramDir);
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds);
    ASSERT_GE(Pid, 0);
  }
  void TearDown() override { x11test::StopGroup(Pid); }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  // A window of the program shown on the desktop, by its title.
  unsigned long Shown(const std::string& Prefix, int Ms) {
    unsigned long W = 0;
    WaitUntil([&] { return (W = Session->FindWindow(Prefix)) != 0 && Session->Viewable(W); }, Ms);
    return W;
  }
  void Photograph(unsigned long W, const std::string& Name) {
    int Width = 0, Height = 0;
    x11test::WindowSize(Session, W, Width, Height);
    std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
    if (!Px.empty()) WritePng(sxtest::TmpPath(Name), Width, Height, Px.data());
  }
  void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
  void ClickCloseButton(unsigned long W) {
    int X = 0, Y = 0;
    std::string Why;
    ASSERT_TRUE(x11test::CloseButtonPoint(Session, W, X, Y, Why)) << Why;
    Photograph(x11test::FrameOf(Session, W), "app-x11-exit-frame.png");
    Session->Click(X, Y);
  }
  // The save question: shown, photographed, and answered.
  unsigned long Question(const char* Png) {
    const unsigned long Q = Shown("Save this file?", 30000);
    if (!Q) return 0;
    Settle();
    Photograph(Q, Png);
    return Q;
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-exit"};
  fs::path ProgramDir, Program;
  pid_t Pid = -1;
};
}  // namespace

TEST_F(ExitQuestionX11Test, ExitAndTheCloseButtonAskBeforeUnsavedWorkIsLost) {
  const unsigned long Main = Shown("Sourcelux", 60000);
  ASSERT_NE(Main, 0u) << "the main window did not come up; the program said:\n" << Log();
  ASSERT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000));
  {
    int Rx = 0, Ry = 0;
    ASSERT_TRUE(x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry));
    Session->Click(Rx, Ry);
    Settle();
  }
  Session->Type("Unsaved work");
  Settle();
  const int Ink = x11test::DarkPixels(Session, Main, 60, 90, 200, 60);
  ASSERT_GT(Ink, 0) << "the typed text shows";

  // Exit (Alt+X): the question; Esc is its Cancel and the program goes on
  // with the text.
  Session->Chord(XK_Alt_L, XK_x);
  const unsigned long Q1 = Question("app-x11-exit-question.png");
  ASSERT_NE(Q1, 0u) << "Exit asks; the program said:\n" << Log();
  Session->Tap(XK_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !Session->Viewable(Q1); }, 15000));
  EXPECT_EQ(x11test::ReapChild(Pid, 2000), -1) << "the program still runs";
  EXPECT_TRUE(Session->Viewable(Main));
  EXPECT_EQ(x11test::DarkPixels(Session, Main, 60, 90, 200, 60), Ink) << "with the typed text";

  // The close button: the question again; No ends the program normally.
  ClickCloseButton(Main);
  const unsigned long Q2 = Question("app-x11-close-question.png");
  ASSERT_NE(Q2, 0u) << "the close button asks; the program said:\n" << Log();
  ASSERT_TRUE(x11test::ClickMessageButton(Session, Q2, 1, 3));  // Yes, No, Cancel
  const int Code = x11test::ReapChild(Pid, 30000);
  EXPECT_EQ(Code, 0) << Log();
  EXPECT_TRUE(fs::exists(ProgramDir / "data" / "Layout.ini")) << "the layout is kept as at any end";
}
