// The README's second command on a real X desktop: scripts/run starts the
// built program (SX_PROGRAM, so the tree is not rebuilt) on the session's
// display with the sample document; its window is found and photographed,
// then a user closes the sample, types a document into the input editor,
// converts it with F5 (HTML by default) and sees it in the output editor,
// and leaves with Alt+X, answering No to the save question.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

// Seconds the script (and the program it becomes) may run at most.
constexpr int RunSeconds = 180;

class RunScriptX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::Display, true);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    // The program as the build lays it out, in a folder of its own (its
    // settings, layout and single-instance guard stay there).
    ProgramDir = Scratch.Path() / "Sourcelux Run";
    Program = x11test::LayOutProgram(ProgramDir);
    fs::create_directories(Scratch.Path() / "config");
    fs::create_directories(Scratch.Path() / "runtime");
    fs::permissions(Scratch.Path() / "runtime", fs::perms::owner_all);
  }
  // The script's own process group: timeout, and the program it runs.
  void TearDown() override { x11test::StopGroup(Pid); }

  // scripts/run with no FILE: the sample document of the program's data
  // folder, loaded through the program's command line.
  void StartScript() {
    sxtest::TChildSpec Child;
    Child.Argv = {"/usr/bin/timeout", "-k", "5", std::to_string(RunSeconds), "/bin/sh", SX_SOURCE_DIR "/scripts/run"};
    Child.Env = {{"DISPLAY", Session->Name()},
                 {"SX_DISPLAY", "x11"},
                 {"SX_PROGRAM", Program.string()},
                 {"XDG_CONFIG_HOME", Scratch / "config"},
                 {"XDG_RUNTIME_DIR", Scratch / "runtime"}};
    Child.Log = Scratch / "run.log";
    Pid = sxtest::SpawnChild(Child);
    ASSERT_GE(Pid, 0);
  }
  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }

  unsigned long FindWindow(const std::string& Prefix) { return Session->FindWindow(Prefix); }
  std::string Title(unsigned long W) { return Session->Title(W); }
  void Size(unsigned long W, int& Width, int& Height) { x11test::WindowSize(Session, W, Width, Height); }
  // A photograph of the window, kept in the test's temporary folder for a look.
  std::vector<std::uint32_t> Photograph(unsigned long W, const std::string& Name) {
    int Width = 0, Height = 0;
    Size(W, Width, Height);
    std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
    if (!Px.empty()) WritePng(sxtest::TmpPath(Name), Width, Height, Px.data());
    return Px;
  }
  int DarkPixels(unsigned long W, int X, int Y, int Width, int Height) {
    return x11test::DarkPixels(Session, W, X, Y, Width, Height);
  }
  void ClickAt(unsigned long W, int X, int Y) {
    int Rx = 0, Ry = 0;
    if (!x11test::PointOnScreen(Session, W, X, Y, Rx, Ry)) {
      ADD_FAILURE() << "the window to click has gone";
      return;
    }
    Session->Click(Rx, Ry);
    // The server delivers keys to whichever window has the focus when it
    // reads them; the program moves the focus only once it has handled the
    // click, so a key sent at once can land elsewhere on a loaded machine
    // (a user never types within microseconds of clicking).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  void Chord(unsigned long Modifier, unsigned long Key) { Session->Chord(Modifier, Key); }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-run"};
  fs::path ProgramDir, Program;
  pid_t Pid = -1;
};
}  // namespace

TEST_F(RunScriptX11Test, StartsTheProgramWhichConvertsATypedDocumentToHtml) {
  StartScript();
  const std::string Sample = fs::canonical(ProgramDir / "data" / "sample.rtf").string();
  const std::string Loaded = "Sourcelux v1.0.0 - [" + Sample + "]";
  unsigned long W = 0;
  ASSERT_TRUE(WaitUntil([&] { return (W = FindWindow("Sourcelux v1.0.0")) != 0 && Session->Viewable(W); }, 90000))
      << "no window came up; the script said:\n" << Log();
  // The command line's "x Indent FILE" loaded the sample and shows it.
  ASSERT_TRUE(WaitUntil([&] { return Title(W) == Loaded; }, 30000)) << Title(W);
  int Width = 0, Height = 0;
  Size(W, Width, Height);
  ASSERT_GT(Width, 400);
  ASSERT_GT(Height, 300);
  // The two editors: the input editor in the left half, the output editor
  // in the right, both below the bars and above the tabs.
  const int InX = Width / 4, OutX = Width * 3 / 4, MidY = Height / 2;
  const int AreaW = Width / 6, AreaH = Height / 5;
  EXPECT_TRUE(WaitUntil([&] { return DarkPixels(W, InX - AreaW / 2, MidY - AreaH, AreaW, AreaH) > 20; }, 15000))
      << "the sample's text shows in the input editor";
  EXPECT_EQ(DarkPixels(W, OutX - AreaW / 2, MidY - AreaH / 2, AreaW, AreaH), 0) << "nothing converted yet";
  EXPECT_FALSE(Photograph(W, "app-x11-run.png").empty()) << "the window can be photographed";

  // A user: focus the input editor, close the sample, type a document.
  ClickAt(W, InX, MidY);
  Chord(XK_Control_L, XK_w);
  ASSERT_TRUE(WaitUntil([&] { return Title(W) == "Sourcelux v1.0.0"; }, 15000)) << "Close File: " << Title(W);
  ClickAt(W, InX, MidY);
  Session->Type("Typed on the display");
  Session->Tap(XK_Return);
  Session->Type("second line");
  // Convert: the default format is HTML; the tidied page fills the output
  // editor.
  Session->Tap(XK_F5);
  const fs::path Page = ProgramDir / "data" / "tdy.html";
  EXPECT_TRUE(WaitUntil([&] {
    if (!fs::exists(Page) || fs::exists(ProgramDir / "data" / "err.txt")) return false;
    const std::string Html = sxtest::ReadFile(Page);
    // The exporter keeps blanks as non-breaking spaces.
    return Html.find("Typed&nbsp;on&nbsp;the&nbsp;display") != std::string::npos &&
           Html.find("second&nbsp;line") != std::string::npos;
  }, 60000)) << "the typed document became the tidied page";
  EXPECT_TRUE(WaitUntil([&] { return DarkPixels(W, OutX - AreaW / 2, Height / 5, AreaW, AreaH) > 20; }, 15000))
      << "the page shows in the output editor";
  Photograph(W, "app-x11-run-converted.png");

  // Exit (Alt+X) asks about the typed document first; No ends the program
  // normally, which keeps the bar layout.
  Chord(XK_Alt_L, XK_x);
  unsigned long Question = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Question = FindWindow("Save this file?")) != 0 && Session->Viewable(Question); },
                        30000))
      << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(x11test::ClickMessageButton(Session, Question, 1, 3));  // Yes, No, Cancel
  const int Code = x11test::ReapChild(Pid, 30000);
  ASSERT_GE(Code, 0) << "the program did not end";
  EXPECT_EQ(Code, 0) << Log();
  EXPECT_TRUE(fs::exists(ProgramDir / "data" / "Layout.ini"));
}

// The program starts its tidier from its data folder: a laid-out program
// has the build's link to the system's tidy there, and it runs.
TEST(ProgramLayoutTest, TheLaidOutProgramFindsItsTidier) {
  if (access("/usr/bin/tidy", X_OK) != 0) GTEST_SKIP() << "no tidy on this machine";
  sxtest::TScratchDir Scratch{"x11-layout"};
  const fs::path Program = x11test::LayOutProgram(Scratch.Path() / "Sourcelux Laid Out");
  const fs::path Tidy = Program.parent_path() / "data" / "tidy";
  ASSERT_TRUE(fs::exists(Tidy));
  EXPECT_EQ(access(Tidy.c_str(), X_OK), 0) << "the tidier can be run";
  int Exit = -1;
  const std::string Out = sxtest::RunCommand(sxtest::ShellQuote(Tidy.string()) + " -v", &Exit, 30);
  EXPECT_EQ(Exit, 0) << Out;
  EXPECT_NE(Out.find("HTML Tidy"), std::string::npos) << Out;
}
