// Typing in other scripts into the running program on the desktop, with
// real keyboard layouts switched as a user switches them (setxkbmap), a
// typing tool for characters on no key of the layout (xdotool maps a spare
// key code for a moment) and a dead key. What was typed is read back from
// what the program writes: the saved file's name, the converted page.
// Every program here runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "platform/win/HeadlessDisplay.h"
#include "platform/rtl/CodePages.h"
#include "platform/x11/X11Session.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

constexpr int RunSeconds = 180;

class TypingX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, true);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    if (access("/usr/bin/setxkbmap", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
      GTEST_SKIP() << "no setxkbmap or xdotool";
    ProgramDir = Scratch.Path() / "Sourcelux Typing";
    Program = x11test::LayOutProgram(ProgramDir);
  }
  void TearDown() override {
    if (LayoutChanged) sxtest::RunStatus(Session->Command("setxkbmap -layout us"), 20);
    x11test::StopGroup(Pid);
  }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  unsigned long WaitForWindow(const std::string& Prefix, int Ms) {
    unsigned long W = 0;
    WaitUntil([&] { return (W = Session->FindWindow(Prefix)) != 0 && Session->Viewable(W); }, Ms);
    return W;
  }
  // Types with the layout switched to Layout first, as the user does.
  void TypeWith(const char* Layout, const std::string& XdotoolArgs) {
    LayoutChanged = true;
    x11test::TypeWithLayout(Session, Layout, XdotoolArgs);
  }
  std::string Shot(unsigned long W, const char* Png) {
    int Width = 0, Height = 0;
    x11test::WindowSize(Session, W, Width, Height);
    std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
    const std::string Path = sxtest::ShotPath(Png);
    if (Px.empty() || !WritePng(Path, Width, Height, Px.data())) return {};
    return Path;
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-typing"};
  fs::path ProgramDir, Program;
  pid_t Pid = -1;
  bool LayoutChanged = false;
};

}  // namespace

// Save Output's name box, typed in Russian and Greek with their layouts,
// Japanese through remapped key codes and ê through the French layout's dead
// circumflex: the page is saved under the name as typed.
TEST_F(TypingX11Test, TheSaveBoxsNameTypedInEveryScriptNamesTheFile) {
  const fs::path Doc = Scratch / "letter.txt";
  { std::ofstream(Doc) << "Dear reader\n"; }
  Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {"x", "Convert", Doc.string()}, RunSeconds);
  ASSERT_GE(Pid, 0);
  unsigned long Main = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); },
                        60000))
      << Log();
  ASSERT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000));
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the conversion shows in the output editor
  Session->Chord(XK_Control_L, XK_s);
  const unsigned long Box = WaitForWindow("Save As", 30000);
  ASSERT_NE(Box, 0u) << "Ctrl+S asks for a name; the program said:\n" << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  TypeWith("ru", "type --delay 60 '\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82'");  // Отчёт
  TypeWith("us", "type --delay 400 ' & \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E '");  // & 日本語
  TypeWith("gr", "type --delay 60 '\xCE\xB5\xCE\xBB'");                        // ελ
  TypeWith("fr", "key --delay 60 dead_circumflex e");                             // ê
  const std::string Picture = Shot(Box, "x11-typing-save-box.png");
  std::cout << "the Save As box with the typed name: " << Picture << "\n";
  TypeWith("us", "key Return");
  const std::string Name =
      "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 & \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\xB5\xCE\xBB\xC3\xAA.html";
  auto Saved = [&] {
    std::error_code Ec;
    for (const auto& E : fs::recursive_directory_iterator(Scratch.Path(), Ec))
      if (E.path().filename() == Name) return true;
    return false;
  };
  EXPECT_TRUE(WaitUntil(Saved, 20000)) << "no file named \"" << Name << "\"; the box: " << Picture
                                       << "\nthe program said:\n" << Log();
}
