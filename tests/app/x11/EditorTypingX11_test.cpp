// Typing in other scripts into the program's input editor and its Find box
// on the desktop, with the keyboard layouts switched as a user switches them
// (setxkbmap) and Chinese through the typing tool's spare key codes: Select
// All and Copy hand other programs the characters, F5's page holds them,
// and "мир" typed into the Find box lands on the word. Every program here
// runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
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

class EditorTypingX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, true);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    for (const char* Tool : {"/usr/bin/setxkbmap", "/usr/bin/xdotool", "/usr/bin/xclip"})
      if (access(Tool, X_OK) != 0) GTEST_SKIP() << "no " << Tool;
    ProgramDir = Scratch.Path() / "Sourcelux Editor Typing";
    Program = x11test::LayOutProgram(ProgramDir);
  }
  void TearDown() override {
    if (LayoutChanged) sxtest::RunStatus(Session->Command("setxkbmap -layout us"), 20);
    x11test::StopGroup(Pid);
  }

  // Starts the program and clicks into its input editor; Main is the main
  // window, (Rx, Ry) the place clicked on the screen.
  void StartAndClickIntoTheInputEditor(unsigned long& Main, int& Rx, int& Ry) {
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds);
    ASSERT_GE(Pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); },
                          60000))
        << Log();
    ASSERT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000));
    ASSERT_TRUE(x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry));
    Session->Click(Rx, Ry);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  std::string Converted() {
    for (const fs::path& P : {ProgramDir / "data" / "tdy.html", Scratch.Path() / "config" / "sourcelux" / "tdy.html"})
      if (fs::exists(P)) return sxtest::ReadFile(P);
    return {};
  }
  // Types with the layout switched to Layout first, as the user does.
  void TypeWith(const char* Layout, const std::string& XdotoolArgs) {
    LayoutChanged = true;
    x11test::TypeWithLayout(Session, Layout, XdotoolArgs);
  }
  // Select All, Copy: what another program reads from the clipboard.
  std::string CopiedText() { return x11test::CopiedText(Session); }
  std::string Shot(unsigned long W, const char* Png) {
    int Width = 0, Height = 0;
    x11test::WindowSize(Session, W, Width, Height);
    std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
    const std::string Path = sxtest::ShotPath(Png);
    if (Px.empty() || !WritePng(Path, Width, Height, Px.data())) return {};
    return Path;
  }

  // The input editor holds Want: Select All and Copy hand it to other
  // programs, and F5's page shows it. Png keeps a picture of the window.
  void ExpectCopiedAndOnF5sPage(unsigned long Main, const char* Png, const std::string& Want) {
    const std::string Editor = Shot(Main, Png);
    std::cout << "the input editor: " << Editor << "\n";
    EXPECT_EQ(CopiedText(), Want) << "the window: " << Editor << "\nthe program said:\n" << Log();
    Session->Tap(XK_F5);
    EXPECT_TRUE(WaitUntil([&] { return x11test::PageText(Converted()).find(Want) != std::string::npos; }, 60000))
        << "F5's page holds the text; the page:\n" << Converted() << "\nthe program said:\n" << Log();
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-editor-typing"};
  fs::path ProgramDir, Program;
  pid_t Pid = -1;
  bool LayoutChanged = false;
};

}  // namespace

TEST_F(EditorTypingX11Test, TextTypedInEveryScriptReachesTheDocumentAndTheFindBoxFindsIt) {
  unsigned long Main = 0;
  int Rx = 0, Ry = 0;
  ASSERT_NO_FATAL_FAILURE(StartAndClickIntoTheInputEditor(Main, Rx, Ry));

  // "мир Привет" in Russian, " καλημέρα" in Greek, " 中文" through spare key
  // codes (slowly: each is a key mapping of its own for a moment).
  TypeWith("ru", "type --delay 60 '\xD0\xBC\xD0\xB8\xD1\x80 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82'");
  TypeWith("gr", "type --delay 60 ' \xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1'");
  TypeWith("us", "type --delay 250 ' \xE4\xB8\xAD\xE6\x96\x87'");
  const std::string Typed = "\xD0\xBC\xD0\xB8\xD1\x80 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                            "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xE4\xB8\xAD\xE6\x96\x87";
  ExpectCopiedAndOnF5sPage(Main, "x11-editor-typed-scripts.png", Typed);

  // Back in the input editor, at the end of the text; Ctrl+F and "мир"
  // typed in Russian: Find lands on the word at the start, and "X" typed
  // then follows it.
  Session->Click(Rx, Ry);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Session->Chord(XK_Control_L, XK_End);
  Session->Chord(XK_Control_L, XK_f);
  unsigned long Box = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Box = Session->FindWindow("Find Text")) != 0 && Session->Viewable(Box); },
                        15000))
      << "Ctrl+F shows the Find box; the program said:\n" << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The box starts with the word at the caret: it goes first.
  TypeWith("us", "key --delay 40 End shift+Home Delete");
  TypeWith("ru", "type --delay 60 '\xD0\xBC\xD0\xB8\xD1\x80'");
  TypeWith("gr", "type --delay 60 ' \xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7'");
  TypeWith("us", "type --delay 250 ' \xE4\xB8\xAD\xE6\x96\x87'");
  const std::string Find = Shot(Box, "x11-find-box-scripts.png");
  std::cout << "the Find box with the typed text: " << Find << "\n";
  // Only "мир" is looked for.
  TypeWith("us", "key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
  TypeWith("us", "key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  TypeWith("us", "type X");
  EXPECT_EQ(CopiedText(), "\xD0\xBC\xD0\xB8\xD1\x80X" + Typed.substr(6))
      << "Find put the caret behind the first \"мир\"; the Find box: " << Find << "\nthe program said:\n" << Log();
}

// "été" put on the clipboard by another program and pasted with Ctrl+V
// behind Russian typed into the input editor: it stays "été" (the
// clipboard's characters, not its bytes read in the Cyrillic run's code
// page), for Copy and for F5's page alike.
TEST_F(EditorTypingX11Test, TextPastedFromAnotherProgramBehindRussianKeepsItsLetters) {
  unsigned long Main = 0;
  int Rx = 0, Ry = 0;
  ASSERT_NO_FATAL_FAILURE(StartAndClickIntoTheInputEditor(Main, Rx, Ry));
  TypeWith("ru", "type --delay 60 '\xD0\xBC\xD0\xB8\xD1\x80'");
  TypeWith("us", "key End");

  // xclip holds the text (it claims the clipboard once in the background).
  const fs::path Text = Scratch.Path() / "clip.txt";
  std::ofstream(Text, std::ios::binary) << " \xC3\xA9t\xC3\xA9";
  Atom Clip = XInternAtom(Session->Dpy(), "CLIPBOARD", False);
  const Window Before = XGetSelectionOwner(Session->Dpy(), Clip);
  ASSERT_EQ(sxtest::RunStatus(Session->Command("xclip -i -selection clipboard '" + Text.string() + "'"), 20), 0);
  ASSERT_TRUE(WaitUntil([&] { return XGetSelectionOwner(Session->Dpy(), Clip) != Before; }, 5000));
  Session->Chord(XK_Control_L, XK_v);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string Pasted = "\xD0\xBC\xD0\xB8\xD1\x80 \xC3\xA9t\xC3\xA9";
  ExpectCopiedAndOnF5sPage(Main, "x11-editor-pasted-ete.png", Pasted);
}

// Hindi typed with the Indian (InScript) layout and Thai with the Thai one:
// Backspace after a vowel sign or a tone mark takes that mark only, as the
// desktop's editors do, and the letter stays (ता becomes त, दी becomes द,
// ที่ becomes ที).
TEST_F(EditorTypingX11Test, BackspaceAfterAMarkTakesTheMarkOnly) {
  unsigned long Main = 0;
  int Rx = 0, Ry = 0;
  ASSERT_NO_FATAL_FAILURE(StartAndClickIntoTheInputEditor(Main, Rx, Ry));
  TypeWith("in", "type --delay 60 '\xE0\xA4\xA4\xE0\xA4\xBE'");  // ता
  TypeWith("in", "key BackSpace");
  TypeWith("in", "type --delay 60 ' \xE0\xA4\xA6\xE0\xA5\x80'");  // दी
  TypeWith("in", "key BackSpace");
  TypeWith("th", "type --delay 60 ' \xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88'");  // ที่
  TypeWith("th", "key BackSpace");
  TypeWith("us", "key End");
  const std::string Editor = Shot(Main, "x11-editor-backspace-marks.png");
  EXPECT_EQ(CopiedText(), "\xE0\xA4\xA4 \xE0\xA4\xA6 \xE0\xB8\x97\xE0\xB8\xB5")
      << "the window: " << Editor << "\nthe program said:\n" << Log();
}
