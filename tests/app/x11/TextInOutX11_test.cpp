// Text in other scripts reaching the program on the desktop: another
// program's clipboard, filled before this one ever started, pastes with
// Ctrl+V into the input editor and F5 converts it whole; a UTF-8 text file
// given on the command line with "Convert" converts whole. The page is read
// back in the charset it declares. Every program here runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

constexpr int RunSeconds = 180;

// Cyrillic, Greek, Chinese and Japanese, mixed in one line and alone.
const char* const Text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 "
                         "\xE4\xB8\xAD\xE6\x96\x87 \xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA";


class TextInOutX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, true);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    ProgramDir = Scratch.Path() / "Sourcelux Text";
    Program = x11test::LayOutProgram(ProgramDir);
  }
  void TearDown() override {
    x11test::StopGroup(Pid);
    x11test::StopGroup(Clip);
  }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  std::string Converted() {
    for (const fs::path& P : {ProgramDir / "data" / "tdy.html", Scratch.Path() / "config" / "sourcelux" / "tdy.html"})
      if (fs::exists(P)) return sxtest::ReadFile(P);
    return {};
  }
  unsigned long MainWindow() {
    unsigned long Main = 0;
    WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); }, 60000);
    return Main;
  }
  // Starts the program with Args and clicks into its input editor, as a
  // user starts to type; the main window (0 when it did not come up).
  unsigned long StartAndClickIntoTheEditor(const std::vector<std::string>& Args) {
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, Args, RunSeconds);
    if (Pid < 0) return 0;
    const unsigned long Main = MainWindow();
    int Rx = 0, Ry = 0;
    if (!Main || !WaitUntil([&] { return Session->HasFocus(Main); }, 10000) ||
        !x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry))
      return 0;
    Session->Click(Rx, Ry);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return Main;
  }
  // xclip holding the clipboard with Source's text, as another program
  // that keeps it in the foreground; its id.
  pid_t HoldClipboard(const fs::path& Source) {
    sxtest::TChildSpec Child;
    Child.Argv = {"/usr/bin/timeout", "-k", "5", "120", "/usr/bin/xclip", "-quiet", "-selection", "clipboard",
                  "-t", "UTF8_STRING", Source.string()};
    Child.Env = {{"DISPLAY", Session->Name()}};
    Child.Log = Scratch / "xclip.log";
    return sxtest::SpawnChild(Child);
  }
  // The window as a picture in the test's folder; its path.
  std::string Shot(unsigned long W, const char* Png) {
    int Width = 0, Height = 0;
    x11test::WindowSize(Session, W, Width, Height);
    std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
    const std::string Path = sxtest::TmpPath(Png);
    if (Px.empty() || !WritePng(Path, Width, Height, Px.data())) return {};
    return Path;
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-text"};
  fs::path ProgramDir, Program;
  pid_t Pid = -1, Clip = -1;
};

}  // namespace

TEST_F(TextInOutX11Test, AnotherProgramsClipboardPastesWholeAndConverts) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "no xclip";
  // xclip owns the clipboard, in the foreground, before the program starts.
  const fs::path Source = Scratch / "clip.txt";
  { std::ofstream(Source) << Text; }
  Clip = HoldClipboard(Source);
  ASSERT_GE(Clip, 0);
  ASSERT_TRUE(WaitUntil([&] {
    return sxtest::RunCommand(Session->Command("xclip -o -selection clipboard"), nullptr, 10) == Text;
  }, 10000)) << "xclip holds the text";

  const unsigned long Main = StartAndClickIntoTheEditor({});
  ASSERT_NE(Main, 0u) << "the main window did not come up or take the focus; the program said:\n" << Log();
  const int InkBefore = x11test::DarkPixels(Session, Main, 60, 90, 300, 40);
  Session->Chord(XK_Control_L, XK_v);
  EXPECT_TRUE(WaitUntil([&] { return x11test::DarkPixels(Session, Main, 60, 90, 300, 40) > InkBefore; }, 15000))
      << "Ctrl+V pastes the text; the program said:\n" << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string Picture = Shot(Main, "x11-text-pasted.png");
  std::cout << "the input editor after the paste: " << Picture << "\n";
  Session->Tap(XK_F5);
  EXPECT_TRUE(WaitUntil([&] { return x11test::PageText(Converted()).find(Text) != std::string::npos; }, 60000))
      << "F5 converts the pasted text whole; the page:\n" << Converted() << "\nthe program said:\n" << Log()
      << "\nthe window: " << Picture;
}

TEST_F(TextInOutX11Test, AUtf8TextFileConvertsFromTheCommandLine) {
  const fs::path Doc = Scratch / "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";  // Отчёт.txt
  { std::ofstream(Doc) << "caf\xC3\xA9\n" << Text << "\n"; }
  Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {"x", "Convert", Doc.string()}, RunSeconds);
  ASSERT_GE(Pid, 0);
  const unsigned long Main = MainWindow();
  ASSERT_NE(Main, 0u) << "the main window did not come up; the program said:\n" << Log();
  EXPECT_TRUE(WaitUntil([&] { return x11test::PageText(Converted()).find(Text) != std::string::npos; }, 60000))
      << "the file converts whole; the page:\n" << Converted() << "\nthe program said:\n" << Log();
  EXPECT_NE(x11test::PageText(Converted()).find("caf\xC3\xA9"), std::string::npos) << Converted();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  std::cout << "the input editor holding the file: " << Shot(Main, "x11-text-file.png") << "\n";
}

// The installed program's own copy reaches another program whole, another
// program's text pastes through Edit > Paste, and the save question's Yes
// writes the file back in UTF-8 with its line ends: emoji, Cyrillic, Greek,
// Chinese and Japanese.
TEST_F(TextInOutX11Test, CopyGoesOutWholeAndEditPasteAndTheSaveQuestionKeepEveryScript) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "no xclip";
  const std::string First = "\xD0\x81\xD0\xB6 \xF0\x9F\x98\x80";  // Ёж 😀
  const std::string Pasted = "\xF0\x9F\x98\x81\xF0\x9F\x98\x82 \xE6\x97\xA5\xE6\x9C\xAC \xCE\xB1\xCE\xB2";  // 😁😂 日本 αβ
  const fs::path Doc = Scratch / "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE6\x97\xA5\xE6\x9C\xAC.txt";
  { std::ofstream(Doc, std::ios::binary) << First << "\n" << Text << "\n"; }
  const unsigned long Main = StartAndClickIntoTheEditor({"x", "Indent", Doc.string()});
  ASSERT_NE(Main, 0u) << "the main window did not come up or take the focus; the program said:\n" << Log();

  // Select All and Copy: xclip reads the program's text.
  Session->Chord(XK_Control_L, XK_a);
  Session->Chord(XK_Control_L, XK_c);
  // As another program reads it: its lines ended with LF alone.
  auto Outside = [&] { return sxtest::RunCommand(Session->Command("xclip -o -selection clipboard"), nullptr, 10); };
  EXPECT_TRUE(WaitUntil([&] { return Outside() == First + "\n" + Text; }, 10000))
      << "xclip reads the copy whole; it read:\n" << Outside() << "\nthe program said:\n" << Log();

  // Another program's text, pasted at the end through Edit > Paste.
  const fs::path Source = Scratch / "pasted.txt";
  { std::ofstream(Source, std::ios::binary) << Pasted; }
  Clip = HoldClipboard(Source);
  ASSERT_GE(Clip, 0);
  ASSERT_TRUE(WaitUntil([&] { return Outside() == Pasted; }, 10000)) << "xclip holds the text";
  // The caret moves (the selection goes with it) to the end.
  Session->Chord(XK_Control_L, XK_Home);
  Session->Chord(XK_Control_L, XK_End);
  Session->Chord(XK_Alt_L, XK_e);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  std::cout << "the Edit menu: " << Shot(DefaultRootWindow(Session->Dpy()), "x11-text-edit-menu.png") << "\n";
  Session->Tap(XK_p);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  std::cout << "the input editor after Edit > Paste: " << Shot(Main, "x11-text-edit-paste.png") << "\n";

  // Exit, and Yes to the save question: the file in UTF-8, LF, its final break.
  Session->Chord(XK_Alt_L, XK_x);
  unsigned long Question = 0;
  ASSERT_TRUE(WaitUntil([&] {
    Question = Session->FindWindow("Save this file?");
    return Question != 0 && Session->Viewable(Question);
  }, 15000)) << "Exit asks; the program said:\n" << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(x11test::ClickMessageButton(Session, Question, 0, 3));  // Yes, No, Cancel
  EXPECT_EQ(x11test::ReapChild(Pid, 30000), 0) << Log();
  EXPECT_EQ(sxtest::ReadFile(Doc), First + "\n" + Text + Pasted + "\n");
}
