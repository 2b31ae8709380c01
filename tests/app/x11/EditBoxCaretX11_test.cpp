// The caret of the program's edit boxes on the desktop stands where the
// typed text's ink ends: Japanese typed into the Find box, and a name in
// Cyrillic, Greek, Arabic and Hebrew typed into the Save As box, both
// through the typing tool's spare key codes. The caret is found from the
// box's pictures as the column that goes when the box loses the focus. Every program
// here runs under a timeout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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

constexpr int RunSeconds = 150;

// A picture of a window, row by row.
struct TFrame {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  bool Dark(int X, int Y) const {
    const std::uint32_t P = Pixels[std::size_t(Y) * std::size_t(Width) + std::size_t(X)];
    return int((P >> 16) & 0xFF) + int((P >> 8) & 0xFF) + int(P & 0xFF) < 3 * 128;
  }
};

// Where the caret stands and where the ink of the text on its line ends;
// -1 for what was not seen.
struct TCaretAndInk {
  int CaretX = -1, Top = -1, Bottom = -1, InkRight = -1;
  // Whether column X holds ink of the text's line.
  std::function<bool(int)> InkAt;
};

// The caret is what goes when the box loses the focus: the column with the
// most pixels that are dark while the box has it and light without (a
// focus frame that moves elsewhere turns pixels dark, and is dotted). The
// ink's right end is the rightmost dark column of the text on the caret's
// rows without the focus.
TCaretAndInk FindCaretAndInk(const TFrame& Focused, const TFrame& Unfocused) {
  TCaretAndInk R;
  if (Focused.Width != Unfocused.Width || Focused.Height != Unfocused.Height || Focused.Width == 0) return R;
  int Best = 5;
  for (int X = 0; X < Focused.Width; ++X) {
    int N = 0, Top = -1, Bottom = -1;
    for (int Y = 0; Y < Focused.Height; ++Y)
      if (Focused.Dark(X, Y) && !Unfocused.Dark(X, Y)) {
        ++N;
        if (Top < 0) Top = Y;
        Bottom = Y;
      }
    if (N > Best) {
      Best = N;
      R.CaretX = X;
      R.Top = Top;
      R.Bottom = Bottom;
    }
  }
  if (R.CaretX < 0) return R;
  R.InkAt = [&Unfocused, Top = R.Top, Bottom = R.Bottom](int X) {
    for (int Y = Top; Y <= Bottom; ++Y)
      if (Unfocused.Dark(X, Y)) return true;
    return false;
  };
  // The box's left edge is a full column: the ink starts past it, and ends
  // before a gap wider than any between letters (the box's right edge or
  // its button lie beyond).
  auto FullColumn = [&](int X) {
    for (int Y = R.Top; Y <= R.Bottom; ++Y)
      if (!Unfocused.Dark(X, Y)) return false;
    return true;
  };
  int From = R.CaretX;
  while (From > 0 && !FullColumn(From - 1)) --From;
  constexpr int WidestGap = 15;
  for (int X = From; X < Unfocused.Width && !FullColumn(X); ++X) {
    if (R.InkAt(X)) R.InkRight = X;
    else if (X > R.CaretX && X - std::max(R.InkRight, R.CaretX) > WidestGap) break;
  }
  return R;
}

class EditBoxCaretX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/setxkbmap", X_OK) != 0)
      GTEST_SKIP() << "no xdotool or setxkbmap";
    Program = x11test::LayOutProgram(Scratch.Path() / "Sourcelux Caret");
  }
  void TearDown() override { x11test::StopGroup(Pid); }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  unsigned long WaitForWindow(const std::string& Prefix, int Ms) {
    unsigned long W = 0;
    WaitUntil([&] { return (W = Session->FindWindow(Prefix)) != 0 && Session->Viewable(W); }, Ms);
    return W;
  }
  unsigned long StartProgram(const std::vector<std::string>& AArgs) {
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, AArgs, RunSeconds);
    EXPECT_GE(Pid, 0);
    const unsigned long Main = WaitForWindow("Sourcelux", 60000);
    EXPECT_NE(Main, 0u) << Log();
    EXPECT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000));
    return Main;
  }
  // Types Text slowly through spare key codes (each character is a key
  // mapping of its own for a moment) with the US layout.
  void TypeSlowly(const std::string& Text) {
    x11test::TypeWithLayout(Session, "us", "type --delay 250 -- '" + Text + "'");
  }
  TFrame Picture(unsigned long W) {
    TFrame F;
    x11test::WindowSize(Session, W, F.Width, F.Height);
    F.Pixels = Session->Grab(W, 0, 0, F.Width, F.Height);
    if (F.Pixels.size() != std::size_t(F.Width) * std::size_t(F.Height)) F = TFrame();
    return F;
  }
  // The caret in Box and the ink beside it: Box's picture (kept in Png)
  // with the focus in the box, and again once Tab has taken it on.
  TCaretAndInk CaretAndInk(unsigned long Box, const char* Png) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const TFrame Focused = Picture(Box);
    if (Focused.Width > 0) WritePng(sxtest::ShotPath(Png), Focused.Width, Focused.Height, Focused.Pixels.data());
    Session->Tap(XK_Tab);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Unfocused = Picture(Box);
    TCaretAndInk Seen = FindCaretAndInk(Focused, Unfocused);
    std::cout << "caret at " << Seen.CaretX << ", the ink ends at " << Seen.InkRight << "; " << sxtest::ShotPath(Png)
              << "\n";
    return Seen;
  }
  std::string Why(const char* Png) { return sxtest::ShotPath(Png) + "\nthe program said:\n" + Log(); }
  // The box's caret stands at the right end of its text's ink (the text
  // reads left to right); the picture goes to Png.
  void ExpectCaretAtInkEnd(unsigned long Box, const char* Png) {
    const TCaretAndInk Seen = CaretAndInk(Box, Png);
    ASSERT_GE(Seen.CaretX, 0) << "no caret in the box; " << Why(Png);
    ASSERT_GE(Seen.InkRight, 0) << "no text in the box; " << Why(Png);
    EXPECT_LE(Seen.CaretX, Seen.InkRight + 3) << Why(Png);
    EXPECT_GE(Seen.CaretX, Seen.InkRight - 1) << Why(Png);
  }

  TFrame Unfocused;  // what CaretAndInk's ink reads
  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-edit-caret"};
  fs::path Program;
  pid_t Pid = -1;
};

}  // namespace

TEST_F(EditBoxCaretX11Test, TheFindBoxsCaretStandsAtTheEndOfTypedJapanese) {
  const unsigned long Main = StartProgram({});
  ASSERT_NE(Main, 0u);
  int Rx = 0, Ry = 0;
  ASSERT_TRUE(x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry));
  Session->Click(Rx, Ry);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Session->Chord(XK_Control_L, XK_f);
  const unsigned long Box = WaitForWindow("Find Text", 15000);
  ASSERT_NE(Box, 0u) << "Ctrl+F shows the Find box; the program said:\n" << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  x11test::TypeWithLayout(Session, "us", "key --delay 40 End shift+Home Delete");
  TypeSlowly("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // 日本語
  ExpectCaretAtInkEnd(Box, "x11-find-box-caret-japanese.png");
}

// The name's left-to-right part ends where its ink ends; the right-to-left
// part that follows ends at its last letter's far side, which is its
// left end, just past "Ελ-": between ink, well inside the text.
TEST_F(EditBoxCaretX11Test, TheSaveBoxsCaretStandsAtTheEndOfANameInFourScripts) {
  const fs::path Doc = Scratch / "letter.txt";
  { std::ofstream(Doc) << "Dear reader\n"; }
  const unsigned long Main = StartProgram({"x", "Convert", Doc.string()});
  ASSERT_NE(Main, 0u);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the conversion shows in the output editor
  Session->Chord(XK_Control_L, XK_s);
  const unsigned long Box = WaitForWindow("Save As", 30000);
  ASSERT_NE(Box, 0u) << "Ctrl+S asks for a name; the program said:\n" << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  TypeSlowly("\xD1\x82\xD0\xB5\xD1\x81\xD1\x82-\xCE\x95\xCE\xBB");  // тест-Ελ
  ASSERT_NO_FATAL_FAILURE(ExpectCaretAtInkEnd(Box, "x11-save-box-caret-cyrillic-greek.png"));

  // Back into the name, at its end: "-عربي-שלום".
  Session->Chord(XK_Shift_L, XK_Tab);
  Session->Tap(XK_End);
  TypeSlowly("-\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A-\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  const char* Mixed = "x11-save-box-caret-four-scripts.png";
  const TCaretAndInk Seen = CaretAndInk(Box, Mixed);
  ASSERT_GE(Seen.CaretX, 0) << "no caret in the box; " << Why(Mixed);
  ASSERT_GE(Seen.InkRight, 0) << "no text in the box; " << Why(Mixed);
  auto InkWithin = [&](int From, int To) {
    for (int X = From; X <= To; ++X)
      if (Seen.InkAt(X)) return true;
    return false;
  };
  EXPECT_TRUE(InkWithin(Seen.CaretX - 6, Seen.CaretX - 1) && InkWithin(Seen.CaretX + 1, Seen.CaretX + 6))
      << "the caret stands between letters; " << Why(Mixed);
  EXPECT_LT(Seen.CaretX, Seen.InkRight - 20) << "the right-to-left part lies right of the caret; " << Why(Mixed);
}
