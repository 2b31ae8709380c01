// Typing in other scripts into the program's input editor and its Find box
// on the desktop, with the keyboard layouts switched as a user switches them
// (setxkbmap) and Chinese through the typing tool's spare key codes: Select
// All and Copy hand other programs the characters, F5's page holds them,
// and "мир" typed into the Find box lands on the word. Every program here
// runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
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

namespace {

// The widths of what changed between two pictures of a window, left of
// column Right, in each band of rows that changed, from the top: the width
// of a word typed on each of a text's lines (the rightmost stretch of
// changed columns, apart from the rest by a gap of at least Gap).
std::vector<int> WordWidths(const std::vector<std::uint32_t>& Before, const std::vector<std::uint32_t>& After, int W,
                            int H, int Right, int Gap) {
  auto Changed = [&](int X, int Y) { return Before[size_t(Y * W + X)] != After[size_t(Y * W + X)]; };
  auto RowChanged = [&](int Y) {
    for (int X = 0; X < Right; ++X)
      if (Changed(X, Y)) return true;
    return false;
  };
  std::vector<int> Widths;
  for (int Y = 0; Y < H;) {
    if (!RowChanged(Y)) {
      ++Y;
      continue;
    }
    const int Top = Y;
    while (Y < H && RowChanged(Y)) ++Y;
    int Last = -1, First = -1;
    for (int X = Right - 1; X >= 0; --X) {
      bool Any = false;
      for (int Row = Top; Row < Y && !Any; ++Row) Any = Changed(X, Row);
      if (Any) {
        if (Last < 0) Last = X;
        First = X;
      } else if (Last >= 0 && First - X >= Gap) {
        break;
      }
    }
    Widths.push_back(Last - First + 1);
  }
  return Widths;
}

}  // namespace

// بیشتر typed on the Persian layout (its yeh is the Persian one, U+06CC,
// which the Arabic code page lacks) joins as the same word typed on the
// Arabic layout with the Arabic yeh does: inside a word the two yehs look
// alike, so the two words are drawn equally wide.
TEST_F(EditorTypingX11Test, PersianTypedOnItsOwnLayoutJoinsAsWithTheArabicYeh) {
  unsigned long Main = 0;
  int Rx = 0, Ry = 0;
  ASSERT_NO_FATAL_FAILURE(StartAndClickIntoTheInputEditor(Main, Rx, Ry));
  int W = 0, H = 0;
  x11test::WindowSize(Session, Main, W, H);
  const std::vector<std::uint32_t> Before = Session->Grab(Main, 0, 0, W, H);
  const std::string Persian = "\xD8\xA8\xDB\x8C\xD8\xB4\xD8\xAA\xD8\xB1", Arabic = "\xD8\xA8\xD9\x8A\xD8\xB4\xD8\xAA\xD8\xB1";
  TypeWith("ir", "type --delay 80 '" + Persian + "'");
  TypeWith("us", "key --delay 40 Return Return");
  TypeWith("ara", "type --delay 80 '" + Arabic + "'");
  // The caret away from both words.
  TypeWith("us", "key --delay 40 Return Return Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<std::uint32_t> After = Session->Grab(Main, 0, 0, W, H);
  ASSERT_EQ(After.size(), Before.size());
  const std::string Picture = Shot(Main, "x11-editor-persian-yeh.png");
  std::cout << "the input editor: " << Picture << "\n";
  // The input editor is the window's left half.
  const std::vector<int> Widths = WordWidths(Before, After, W, H, W / 2, 6);
  ASSERT_GE(Widths.size(), 2u) << Picture;
  std::cout << "the words are " << Widths[0] << " and " << Widths[1] << " pixels wide\n";
  EXPECT_GT(Widths[0], 10) << Picture;
  EXPECT_LE(std::abs(Widths[0] - Widths[1]), 1) << "the Persian word is " << Widths[0] << " pixels wide, the Arabic one "
                                                 << Widths[1] << "; the window: " << Picture;
  const std::string Copied = CopiedText();
  EXPECT_NE(Copied.find(Persian), std::string::npos) << Copied;
  EXPECT_NE(Copied.find(Arabic), std::string::npos) << Copied;
}
