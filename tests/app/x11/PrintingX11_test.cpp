// The program's printing on a real X desktop: started with "x Print FILE"
// on the sample document it opens Print Preview with the sample's pages;
// Ctrl+P in the preview opens the print dialog, Enter prints to the File
// Printer, whose "Print to File" question is answered with Enter, and the
// PDF holds the sample's text. Every program here runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/richedit/RtfReader.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/PdfReadBack.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

// Seconds the program may run at most.
constexpr int RunSeconds = 180;

class PrintingX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    // The program as the build lays it out, in a folder of its own.
    ProgramDir = Scratch.Path() / "Sourcelux Print";
    Program = x11test::LayOutProgram(ProgramDir);
    Document = fs::canonical(ProgramDir / "data" / "sample.rtf");
  }
  void TearDown() override { x11test::StopGroup(Pid); }
  // The program, with "x Print FILE" when WithFile, its current folder the
  // output folder (where the File Printer's question suggests the file).
  void Start(bool WithFile = true) {
    const std::vector<std::string> Args = WithFile ? std::vector<std::string>{"x", "Print", Document.string()}
                                                   : std::vector<std::string>{};
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, Args, RunSeconds);
    ASSERT_GE(Pid, 0);
  }
  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }
  void Size(unsigned long W, int& Width, int& Height) { x11test::WindowSize(Session, W, Width, Height); }
  int DarkPixels(unsigned long W, int X, int Y, int Width, int Height) {
    return x11test::DarkPixels(Session, W, X, Y, Width, Height);
  }
  // A window of the program that the server shows, by its title's start.
  unsigned long Shown(const std::string& Prefix, int Ms) {
    unsigned long W = 0;
    WaitUntil([&] { return (W = Session->FindWindow(Prefix)) != 0 && Session->Viewable(W); }, Ms);
    // Keys go to the window that has the focus when the server reads them.
    if (W) WaitUntil([&] { return Session->HasFocus(W); }, 5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return W;
  }
  // The window that takes the input focus, other than Not, once its title
  // starts with Prefix (0 when none does within Ms).
  unsigned long Focused(const std::string& Prefix, unsigned long Not, int Ms) {
    unsigned long Got = 0;
    WaitUntil([&] {
      Window F = 0;
      int Revert = 0;
      XGetInputFocus(Session->Dpy(), &F, &Revert);
      if (F == Not || F <= 1 || Session->Title(F).rfind(Prefix, 0) != 0) return false;
      Got = F;
      return true;
    }, Ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return Got;
  }
  // The PDF files the File Printer has finished in the output folder.
  std::vector<fs::path> Pdfs() {
    std::vector<fs::path> R;
    for (const auto& E : fs::directory_iterator(Scratch.Path() / "out"))
      if (E.path().extension() == ".pdf") R.push_back(E.path());
    return R;
  }

  // Ctrl+P in the preview W: the print dialog; Enter prints; the File
  // Printer asks where and Enter takes its suggestion. The PDF's text.
  std::string PrintFromThePreview(unsigned long W) {
    int Width = 0, Height = 0;
    Session->Chord(XK_Control_L, XK_p);
    const unsigned long Dialog = Focused("Print", W, 30000);
    EXPECT_NE(Dialog, 0u) << "no print dialog took the focus\n" << Log();
    if (!Dialog) return {};
    Size(Dialog, Width, Height);
    std::vector<std::uint32_t> Px = Session->Grab(Dialog, 0, 0, Width, Height);
    if (!Px.empty()) WritePng(sxtest::TmpPath("app-x11-print-dialog.png"), Width, Height, Px.data());
    Session->Tap(XK_Return);
    const unsigned long Question = Focused("Print to File", Dialog, 30000);
    EXPECT_NE(Question, 0u) << Log();
    if (!Question) return {};
    Session->Tap(XK_Return);
    if (!WaitUntil([&] { return Pdfs().size() == 1; }, 60000)) {
      ADD_FAILURE() << "no PDF was written\n" << Log();
      return {};
    }
    const std::string Pdf = Pdfs()[0].string();
    std::string Info;
    EXPECT_TRUE(WaitUntil([&] {
      Info = sxtest::RunCommand("pdfinfo " + sxtest::ShellQuote(Pdf), nullptr, 30);
      return Info.find("Pages:") != std::string::npos;
    }, 30000)) << Info;
    EXPECT_GE(std::atoi(Info.c_str() + Info.find("Pages:") + 6), 1);
    return sxtest::RunCommand("pdftotext " + sxtest::ShellQuote(Pdf) + " -", nullptr, 30);
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-print"};
  fs::path ProgramDir, Program, Document;
  pid_t Pid = -1;
};
}  // namespace

TEST_F(PrintingX11Test, ThePreviewShowsTheSampleAndPrintsItToTheFilePrinter) {
  Start();
  const unsigned long W = Shown("Print Preview", 40000);
  const unsigned long Main = Session->FindWindow("Sourcelux");
  ASSERT_NE(W, 0u) << "no preview came up (main window: " << (Main ? Session->Title(Main) : std::string("none"))
                   << "); the program said:\n" << Log();
  int Width = 0, Height = 0;
  Size(W, Width, Height);
  ASSERT_GT(Width, 400);
  ASSERT_GT(Height, 300);
  // The sample's first page: its text in the middle of the preview.
  EXPECT_TRUE(WaitUntil([&] { return DarkPixels(W, Width / 4, Height / 6, Width / 2, Height / 2) > 50; }, 30000))
      << "the sample's text shows on the page";
  std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
  ASSERT_FALSE(Px.empty());
  WritePng(sxtest::TmpPath("app-x11-print-preview.png"), Width, Height, Px.data());

  const std::string Text = PrintFromThePreview(W);
  EXPECT_NE(Text.find("Sourcelux sample document"), std::string::npos) << Text;
  // The preview is still there; Esc closes it and the program goes on.
  EXPECT_TRUE(Session->Viewable(W));
}

// A document typed into the program's editor, then Ctrl+Alt+P: the preview
// shows the typed text, and it prints to the File Printer.
TEST_F(PrintingX11Test, ATypedDocumentIsPreviewedAndPrinted) {
  Start(/*WithFile=*/false);
  const unsigned long Main = Shown("Sourcelux", 40000);
  ASSERT_NE(Main, 0u) << Log();
  // A click into the input editor, as a user starts to type.
  {
    int Rx = 0, Ry = 0;
    ASSERT_TRUE(x11test::PointOnScreen(Session, Main, 150, 200, Rx, Ry)) << Log();
    Session->Click(Rx, Ry);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  Session->Type("Typed by hand 4711");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int MainWidth = 0, MainHeight = 0;
  Size(Main, MainWidth, MainHeight);
  std::vector<std::uint32_t> Typed = Session->Grab(Main, 0, 0, MainWidth, MainHeight);
  if (!Typed.empty()) WritePng(sxtest::TmpPath("app-x11-typed-document.png"), MainWidth, MainHeight, Typed.data());
  Session->Key(XK_Control_L, true);
  Session->Chord(XK_Alt_L, XK_p);
  Session->Key(XK_Control_L, false);
  const unsigned long W = Shown("Print Preview", 40000);
  ASSERT_NE(W, 0u) << "no preview came up; the program said:\n" << Log();
  int Width = 0, Height = 0;
  Size(W, Width, Height);
  EXPECT_TRUE(WaitUntil([&] { return DarkPixels(W, Width / 4, Height / 8, Width / 2, Height / 3) > 20; }, 30000))
      << "the typed text shows on the page";
  std::vector<std::uint32_t> Px = Session->Grab(W, 0, 0, Width, Height);
  ASSERT_FALSE(Px.empty());
  WritePng(sxtest::TmpPath("app-x11-typed-preview.png"), Width, Height, Px.data());
  const std::string Text = PrintFromThePreview(W);
  EXPECT_NE(Text.find("Typed by hand 4711"), std::string::npos) << Text;
}

// A Shahmukhi and an Arabic document whose every word carries marks (zer,
// pesh, harakat, shadda), printed with Ctrl+P from its preview to the File
// Printer: the PDF's text holds the document's words, each mark on the
// letter it was typed after, also at the lines' ends and starts.
TEST_F(PrintingX11Test, MarkedRightToLeftWordsPrintWithTheirMarksOnTheirLetters) {
  const fs::path Fixture = fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf/rtl_marks_line_ends.rtf";
  Document = Scratch.Path() / "marks.rtf";
  fs::copy_file(Fixture, Document);
  const std::vector<std::string> Want = sxtest::SpacedWords(UTF8Encode(RtfRead(sxtest::ReadFile(Fixture.string())).PlainText()));
  ASSERT_GT(Want.size(), 100u);
  Start();
  const unsigned long W = Shown("Print Preview", 40000);
  ASSERT_NE(W, 0u) << "no preview came up; the program said:\n" << Log();
  sxtest::ExpectSameWords(sxtest::SpacedWords(PrintFromThePreview(W)), Want);
}

// Ctrl+Alt+P in the typed-into input editor as a user drove it, twice:
// a click into the editor, the keys; each time the preview comes up
// with the text and takes Esc, a click and Esc, and its close box ends it. The keys are let go as a hand
// lets go of them, P last.
TEST_F(PrintingX11Test, TheShortcutsPreviewComesUpEveryTime) {
  Start(/*WithFile=*/false);
  const unsigned long Main = Shown("Sourcelux", 40000);
  ASSERT_NE(Main, 0u) << Log();
  auto ClickAt = [&](unsigned long W, int X, int Y) {
    int Rx = 0, Ry = 0;
    ASSERT_TRUE(x11test::PointOnScreen(Session, W, X, Y, Rx, Ry)) << Log();
    Session->Click(Rx, Ry);
  };
  // The input editor, typed into.
  ClickAt(Main, 150, 200);
  Session->Type("Previewed by shortcut 4711");
  // FIXME: after a few close boxes openbox keeps the focus on a window of
  // its own and clicks no longer give it to the main window; two rounds
  // stay clear of that.
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    // A click into the input editor, as the user went back to it; again
    // while the window manager still hands the focus on from the closed
    // preview.
    bool Focused = false;
    for (int Try = 0; Try < 10 && !Focused; ++Try) {
      ClickAt(Main, 150, 200);
      Focused = WaitUntil([&] { return Session->HasFocus(Main); }, 3000);
    }
    ASSERT_TRUE(Focused) << [&] {
      Window F = 0;
      int Revert = 0;
      XGetInputFocus(Session->Dpy(), &F, &Revert);
      return "the focus is on \"" + Session->Title(F) + "\" (" + std::to_string(F) + "); the program said:\n" + Log();
    }();
    Session->Key(XK_Control_L, true);
    Session->Key(XK_Alt_L, true);
    Session->Key(XK_p, true);
    Session->Key(XK_Control_L, false);
    Session->Key(XK_Alt_L, false);
    Session->Key(XK_p, false);
    unsigned long W = 0;
    ASSERT_TRUE(WaitUntil([&] {
      W = Session->FindWindow("Print Preview");
      return W && Session->Viewable(W) && Session->HasFocus(W);
    }, 40000)) << "no preview came up; the program said:\n" << Log();
    int Width = 0, Height = 0;
    Size(W, Width, Height);
    EXPECT_TRUE(WaitUntil([&] { return DarkPixels(W, Width / 4, Height / 8, Width / 2, Height / 3) > 20; }, 30000))
        << "the typed text shows on the page";
    Session->Tap(XK_Escape);
    ClickAt(W, Width / 2, Height / 2);
    Session->Tap(XK_Escape);
    int X = 0, Y = 0;
    std::string Why;
    ASSERT_TRUE(x11test::CloseButtonPoint(Session, W, X, Y, Why)) << Why;
    Session->Click(X, Y);
    ASSERT_TRUE(WaitUntil([&] { return Session->FindWindow("Print Preview") == 0; }, 30000))
        << "the preview stayed; the program said:\n" << Log();
  }
}
