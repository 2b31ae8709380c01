// Characters on no key of the layout, typed by a tool that gives a spare
// key code their symbol for a moment, while every core of the machine is
// busy: the program's input editor gets them whole, as a plain Xlib reader
// (one that takes each mapping change in event order) does under the same
// load. The first characters after the start are typed first. Every
// program here runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/BusyCores.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"
#include "platform/x11/PlainKeyReader.h"

namespace {
namespace fs = std::filesystem;

constexpr int RunSeconds = 240;
// 日本語 テキスト: every character but the space from a spare key code.
const std::string Typed = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
const std::string TypeCommand = "xdotool type --delay 60 '" + Typed + "'";

class RemappedKeysUnderLoadX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    for (const char* Tool : {"/usr/bin/xdotool", "/usr/bin/xclip"})
      if (access(Tool, X_OK) != 0) GTEST_SKIP() << "no " << Tool;
    Program = x11test::LayOutProgram(Scratch.Path() / "Sourcelux Remapped Keys");
  }
  void TearDown() override { x11test::StopGroup(Pid); }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  // Starts the program, clicks into its input editor, types and ends it:
  // what Select All and Copy then gave.
  std::string TypedIntoAFreshProgram() {
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds);
    EXPECT_GE(Pid, 0);
    unsigned long Main = 0;
    EXPECT_TRUE(WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); },
                          60000))
        << Log();
    EXPECT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000));
    int Rx = 0, Ry = 0;
    EXPECT_TRUE(x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry));
    Session->Click(Rx, Ry);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Type();
    const std::string Read = CopiedText();
    x11test::StopGroup(Pid);
    // The next start must not find this one's window.
    WaitUntil([&] { return Session->FindWindow("Sourcelux") == 0; }, 10000);
    return Read;
  }
  void Type() {
    ASSERT_EQ(sxtest::RunStatus(Session->Command("LC_ALL=C.UTF-8 " + TypeCommand), 60), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // Select All, Copy: what another program reads from the clipboard.
  std::string CopiedText() { return x11test::CopiedText(Session); }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-remapped-keys"};
  fs::path Program;
  pid_t Pid = -1;
};

}  // namespace

TEST_F(RemappedKeysUnderLoadX11Test, EveryCharacterArrivesWholeWhileEveryCoreIsBusy) {
  sxtest::TBusyCores Busy;
  // The plain reader, first: what these conditions let a client read.
  std::string Plain;
  {
    TPlainKeyReader Reader(*Session);
    ASSERT_TRUE(Reader.Opened());
    ASSERT_TRUE(Reader.TakeFocus(*Session));
    ASSERT_NO_FATAL_FAILURE(Type());
    Plain = Reader.Text();
  }
  if (Plain != Typed) GTEST_SKIP() << "even a plain reader lost keys under this load: \"" << Plain << "\"";

  // The program, just started each time: its first keys are the tool's
  // (the keys most often lost), and it is still busy laying out.
  TTellingTries Tries(3, 5);
  std::string LostRead;
  for (int Try = 1; Tries.More(); ++Try) {
    SCOPED_TRACE("try " + std::to_string(Try));
    // A plain client beside the program hears of the same key map changes
    // at the same moments: when even it could not read a character's
    // symbol while it was in force (the server busy with the program's
    // drawing), no client could, and the try tells nothing.
    TPlainKeyReader Beside(*Session, false);
    ASSERT_TRUE(Beside.Opened());
    std::string Read;
    ASSERT_NO_FATAL_FAILURE(Read = TypedIntoAFreshProgram());
    Tries.Note(Read == Typed, Beside.ReadEveryBinding(Typed));
    if (Read != Typed) LostRead = Read;
  }
  if (Tries.Told() == 0) GTEST_SKIP() << "in every try a plain client beside the program read the key map late too";
  EXPECT_TRUE(Tries.Passed()) << Tries.Lost() << " of " << Tries.Told() << " told tries lost keys; the program read \""
                              << LostRead << "\"\nthe plain reader read \"" << Plain << "\"\nthe program said:\n"
                              << Log();
}
