// Typing in any script on a real X server: layouts switched while the
// program runs, characters on no key of the layout (a typing tool gives a
// spare key code their symbol for a moment), dead keys, and an input
// method server committing CJK text. What was typed is read back from a
// plain (ANSI) edit under a code page that lacks nearly all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "X11Fixture.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/x11/X11Display.h"
#include "support/ScratchDir.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/BusyCores.h"
#include "support/SpawnChild.h"
#include "support/TestFiles.h"
#define Display XDisplay
#define Screen XScreen
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef Display
#undef Screen
#include "PlainKeyReader.h"
#undef KeyPress

namespace {

bool Has(const char* Program) { return access(Program, X_OK) == 0; }

class X11TypingTest : public TX11Fixture {
protected:
  void SetUp() override {
    RegisterFormsClasses();
    if (!OpenDisplay()) GTEST_SKIP() << "no Xvfb on this machine";
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    if (LayoutChanged) sxtest::RunStatus(Session->Command("setxkbmap -layout us"), 20);
    CloseDisplay();
  }

  // A shown form with one focused edit, clicked into as a user would.
  TEdit* ShowEdit() {
    auto* F = new TForm(App.get());
    F->SetBounds(150, 120, 420, 120);
    F->SetCaption("Typing");
    auto* E = new TEdit(F);
    E->SetParent(F);
    E->SetBounds(10, 20, 380, 28);
    F->Show();
    if (!PumpUntil([&] { return Viewable(X->XWindowOf(F->Handle())); })) return nullptr;
    Settle();
    const TPoint P = E->ClientToScreen({20, 10});
    Session->Click(P.X, P.Y);
    if (!PumpUntil([&] { return GetFocus() == E->Handle() && HasFocus(X->XWindowOf(F->Handle())); })) return nullptr;
    return E;
  }
  // The edit of ShowEdit on a display opened anew, so that the program
  // opens its input method there (as at its start) in Environment's locale.
  TEdit* ShowEditOnANewDisplay() {
    CloseDisplay();
    if (!OpenDisplay()) return nullptr;
    App = std::make_unique<TApplication>(nullptr);
    return ShowEdit();
  }
  bool SetLayout(const std::string& Args) {
    LayoutChanged = true;
    return sxtest::RunStatus(Session->Command("setxkbmap " + Args), 20) == 0;
  }
  void Shot(TEdit* E, const char* Png) {
    X->Flush();
    TRect R = E->GetClientRect();
    const TPoint P = E->ClientToScreen({0, 0});
    const std::vector<std::uint32_t> Px =
        Session->Grab(DefaultRootWindow(Session->Dpy()), P.X, P.Y, R.Width(), R.Height());
    if (!Px.empty()) WritePng(sxtest::ShotPath(Png), R.Width(), R.Height(), Px.data());
  }

  // A Japanese UTF-8 locale made for the input method tests, or "" with
  // Why the test skips (uim's Japanese engine or localedef is missing).
  std::string JapaneseLocales(std::string& Why) {
    if (!Has("/usr/bin/uim-xim") || !Has("/usr/bin/localedef")) {
      Why = "no uim-xim or localedef";
      return {};
    }
    const std::string Engines = sxtest::RunCommand(Session->Command("uim-xim --list"), nullptr, 20);
    if (Engines.find("anthy-utf8") == std::string::npos) {
      Why = "uim has no Japanese engine";
      return {};
    }
    Scratch = std::make_unique<sxtest::TScratchDir>("x11-xim");
    const std::string Locales = *Scratch / "locales";
    if (sxtest::RunStatus("mkdir -p '" + Locales + "' && localedef -i ja_JP -f UTF-8 '" + Locales + "/ja_JP.UTF-8'",
                          60) != 0) {
      Why = "cannot make the ja_JP.UTF-8 locale";
      return {};
    }
    return Locales;
  }
  // Shift+Space turns the engine's kana input on; "nihon" then Return
  // commits にほん.
  void TypeNihon() {
    Session->Key(XK_Shift_L, true);
    Session->Tap(XK_space);
    Session->Key(XK_Shift_L, false);
    Settle();
    Session->Type("nihon");
    Settle();
    Session->Tap(XK_Return);
  }

  bool LayoutChanged = false;
  std::unique_ptr<sxtest::TScratchDir> Scratch;
};

// uim's XIM bridge with its Japanese engine on, in a home of its own, under
// a time limit; ended by its id. It serves the locales of its engines'
// languages: a Japanese UTF-8 locale made under Locales.
class TUimServer {
public:
  TUimServer(TX11Session& Session, const sxtest::TScratchDir& Scratch, const std::string& Locales)
      : FLog(Scratch / "uim-xim.log") {
    const std::string Home = Scratch.Path().string();
    { std::ofstream(Scratch / ".uim") << "(define default-im-name 'anthy-utf8)\n"; }
    sxtest::TChildSpec Child;
    Child.Argv = {"/usr/bin/timeout", "-k", "5", "90", "/usr/bin/uim-xim", "--engine=anthy-utf8"};
    Child.Env = {{"DISPLAY", Session.Name()}, {"HOME", Home}, {"LOCPATH", Locales}, {"LANG", "ja_JP.UTF-8"},
                 {"LC_ALL", ""}};
    Child.Log = FLog;
    FPid = sxtest::SpawnChild(Child);
  }
  ~TUimServer() { Stop(); }
  bool Started() const { return FPid > 0; }
  // Waits until it serves: it owns its selection. (The root window's list
  // of servers may still name one an earlier test ended.)
  bool Announced(TX11Session& Session) const {
    XDisplay* Dpy = Session.Dpy();
    const Atom Selection = XInternAtom(Dpy, "@server=uim", False);
    return WaitUntil([&] { return XGetSelectionOwner(Dpy, Selection) != None; }, 20000);
  }
  void Stop() {
    if (FPid <= 0) return;
    kill(-FPid, SIGTERM);
    int St = 0;
    for (int I = 0; I < 100 && waitpid(FPid, &St, WNOHANG) == 0; ++I) usleep(50000);
    if (waitpid(FPid, &St, WNOHANG) == 0) {
      kill(-FPid, SIGKILL);
      waitpid(FPid, &St, 0);
    }
    FPid = -1;
  }
  std::string Log() const { return sxtest::ReadFile(FLog); }

private:
  std::string FLog;
  pid_t FPid = -1;
};

// The program finds the server through XMODIFIERS when it opens the input
// method, in the Japanese locale.
struct TImEnvironment {
  bool Had = std::getenv("XMODIFIERS") != nullptr;
  std::string Was = Had ? std::getenv("XMODIFIERS") : "";
  std::string Ctype = std::setlocale(LC_CTYPE, nullptr);
  bool Ok = false;
  explicit TImEnvironment(const std::string& Locales) {
    setenv("XMODIFIERS", "@im=uim", 1);
    setenv("LOCPATH", Locales.c_str(), 1);
    Ok = std::setlocale(LC_CTYPE, "ja_JP.UTF-8") != nullptr;
  }
  ~TImEnvironment() {
    if (Had) setenv("XMODIFIERS", Was.c_str(), 1);
    else unsetenv("XMODIFIERS");
    std::setlocale(LC_CTYPE, Ctype.c_str());
    unsetenv("LOCPATH");
  }
};


}  // namespace

// Russian and Greek typed with their own layouts, switched while the
// program runs; Japanese typed through key codes a typing tool maps for a
// moment; a French dead circumflex over e. The edit is an ANSI one under
// windows-1252, as the program's own boxes are: it keeps every character.
TEST_F(X11TypingTest, LayoutsRemappedKeysAndDeadKeysTypeWholeCharacters) {
  if (!Has("/usr/bin/setxkbmap") || !Has("/usr/bin/xdotool")) GTEST_SKIP() << "no setxkbmap or xdotool";
  TAnsiCodePageOverride Acp(1252);
  TEdit* E = ShowEdit();
  ASSERT_NE(E, nullptr) << "the edit did not take the focus";
  struct TStep {
    const char* Layout;
    const char* Command;
    const char* Want;  // the edit's characters afterwards, UTF-8
  };
  const TStep Steps[] = {
      {"-layout ru", "xdotool type --delay 60 '\xD0\xBC\xD0\xB8\xD1\x80 '", "\xD0\xBC\xD0\xB8\xD1\x80 "},  // мир
      {"-layout gr", "xdotool type --delay 60 '\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 '",
       "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 "},  // Καλη
      {"-layout us", "xdotool type --delay 400 '\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E'",
       "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},  // 日本語
      {"-layout fr", "xdotool key --delay 60 dead_circumflex e",
       "\xD0\xBC\xD0\xB8\xD1\x80 \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xC3\xAA"},  // ê
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Layout);
    ASSERT_TRUE(SetLayout(S.Layout));
    Settle();
    ASSERT_EQ(RunWhilePumping(S.Command), 0);
    EXPECT_TRUE(PumpUntil([&] { return UTF8Encode(E->GetWideText()) == S.Want; }, 5000))
        << "the edit holds \"" << UTF8Encode(E->GetWideText()) << "\"";
  }
  EXPECT_EQ(E->GetText(), "??? ???? ???\xEA") << "its ANSI form";
  Shot(E, "x11-typed-scripts.png");
}

// Characters typed through spare key codes while the program reads none
// of its events (its thread busy, as when it lays out a long document):
// read afterwards, each key has the symbol its code had when it was sent,
// not the server's map of the moment the program gets round to it.
TEST_F(X11TypingTest, SpareKeysReadLateKeepTheSymbolsOfTheirTime) {
  if (!Has("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool";
  TEdit* E = ShowEdit();
  ASSERT_NE(E, nullptr) << "the edit did not take the focus";
  const std::string Typed =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\xA9\xD0\x96\xD7\xA9";  // 日本語 ΩЖש
  TPlainKeyReader Beside(*Session, false);
  ASSERT_TRUE(Beside.Opened());
  // Not pumping: every key and key map change waits in the connection.
  ASSERT_EQ(sxtest::RunStatus(Session->Command("LC_ALL=C.UTF-8 xdotool type --delay 40 '" + Typed + "'"), 60), 0);
  const bool Whole = PumpUntil([&] { return UTF8Encode(E->GetWideText()) == Typed; }, 5000);
  if (!Whole && !Beside.ReadEveryBinding(Typed))
    GTEST_SKIP() << "a plain client beside it read the key map late too: \"" << Beside.Bound() << "\"";
  EXPECT_TRUE(Whole) << "the edit holds \"" << UTF8Encode(E->GetWideText()) << "\"";
}

// A layout switched while the program runs gives keys the virtual keys
// of the new one: on the French layout the key that types "a" is A (so
// Ctrl+A selects all there), the key that types "q" is Q.
TEST_F(X11TypingTest, ALayoutSwitchedWhileRunningGivesKeysItsVirtualKeys) {
  if (!Has("/usr/bin/setxkbmap") || !Has("/usr/bin/xdotool")) GTEST_SKIP() << "no setxkbmap or xdotool";
  class TKeys : public TObject {
  public:
    std::string Log;
    void Down(TObject*, Word& Key, TShiftState) { Log += char(Key); }
  } Keys;
  TEdit* E = ShowEdit();
  ASSERT_NE(E, nullptr) << "the edit did not take the focus";
  E->OnKeyDown = TKeyEvent(&Keys, &TKeys::Down);
  ASSERT_TRUE(SetLayout("-layout fr"));
  Settle();
  ASSERT_EQ(RunWhilePumping("xdotool key --delay 60 a q"), 0);
  EXPECT_TRUE(PumpUntil([&] { return Keys.Log.size() >= 2; }, 5000));
  EXPECT_EQ(Keys.Log, "AQ");
  EXPECT_EQ(E->GetText(), "aq");
  E->OnKeyDown = nullptr;
}

// An input method server (uim's XIM bridge with its Japanese engine) turns
// typed romaji into kana and commits them; the committed text reaches the
// edit whole. The server serves the locales of its engines' languages, so
// both sides run in a Japanese UTF-8 locale, made for the test.
TEST_F(X11TypingTest, AnInputMethodCommitsCjkTextIntoTheEdit) {
  std::string Why;
  const std::string Locales = JapaneseLocales(Why);
  if (Locales.empty()) GTEST_SKIP() << Why;
  TUimServer Server(*Session, *Scratch, Locales);
  ASSERT_TRUE(Server.Started());
  ASSERT_TRUE(Server.Announced(*Session)) << Server.Log();
  // The program opens the input method at its first key, on a display
  // opened anew.
  TImEnvironment Environment(Locales);
  ASSERT_TRUE(Environment.Ok);
  TEdit* E = ShowEditOnANewDisplay();
  ASSERT_NE(E, nullptr);
  TypeNihon();
  const std::string Want = "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93";  // にほん
  EXPECT_TRUE(PumpUntil([&] { return UTF8Encode(E->GetWideText()) == Want; }, 10000))
      << "the edit holds \"" << UTF8Encode(E->GetWideText()) << "\"; the server said:\n" << Server.Log();
  Shot(E, "x11-xim-committed.png");
  CloseDisplay();
}

// The server starts after the program has typed its first key (with
// Xlib's compose table then): the program takes it as it comes. When it
// ends, typing goes on without it.
TEST_F(X11TypingTest, AnInputMethodStartedLaterIsTakenAndLetGoWhenItEnds) {
  std::string Why;
  const std::string Locales = JapaneseLocales(Why);
  if (Locales.empty()) GTEST_SKIP() << Why;
  TImEnvironment Environment(Locales);
  ASSERT_TRUE(Environment.Ok);
  TEdit* E = ShowEditOnANewDisplay();
  ASSERT_NE(E, nullptr);
  Session->Type("a");
  ASSERT_TRUE(PumpUntil([&] { return E->GetText() == "a"; }, 5000)) << "no server yet: the key types itself";
  TUimServer Server(*Session, *Scratch, Locales);
  ASSERT_TRUE(Server.Started());
  ASSERT_TRUE(Server.Announced(*Session)) << Server.Log();
  Settle();
  TypeNihon();
  const std::string Want = "a\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93";  // aにほん
  EXPECT_TRUE(PumpUntil([&] { return UTF8Encode(E->GetWideText()) == Want; }, 10000))
      << "the edit holds \"" << UTF8Encode(E->GetWideText()) << "\"; the server said:\n" << Server.Log();
  Server.Stop();
  Settle();
  Session->Type("b");
  EXPECT_TRUE(PumpUntil([&] { return UTF8Encode(E->GetWideText()) == Want + "b"; }, 5000))
      << "the edit holds \"" << UTF8Encode(E->GetWideText()) << "\"";
  CloseDisplay();
}

// Characters on no key of the layout, typed through spare key codes while
// every core is busy and an input method server serves the window: they
// arrive whole, read with the key map of their time, as a plain Xlib
// reader reads them under the same load. They are the first keys the
// window gets.
TEST_F(X11TypingTest, RemappedKeysUnderLoadArriveWholeBesideAnInputMethod) {
  if (!Has("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool";
  std::string Why;
  const std::string Locales = JapaneseLocales(Why);
  if (Locales.empty()) GTEST_SKIP() << Why;
  TUimServer Server(*Session, *Scratch, Locales);
  ASSERT_TRUE(Server.Started());
  ASSERT_TRUE(Server.Announced(*Session)) << Server.Log();
  const std::string Typed =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";  // 日本語 テキスト
  const std::string Command = "xdotool type --delay 60 '" + Typed + "'";
  sxtest::TBusyCores Busy;
  {
    TPlainKeyReader Reader(*Session);
    ASSERT_TRUE(Reader.Opened());
    ASSERT_TRUE(Reader.TakeFocus(*Session));
    ASSERT_EQ(sxtest::RunStatus(Session->Command("LC_ALL=C.UTF-8 " + Command), 60), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (Reader.Text() != Typed) GTEST_SKIP() << "even a plain reader lost keys under this load: " << Reader.Text();
  }
  TImEnvironment Environment(Locales);
  ASSERT_TRUE(Environment.Ok);
  TTellingTries Tries(1, 4);
  std::string LostText;
  while (Tries.More()) {
    TEdit* E = ShowEditOnANewDisplay();
    ASSERT_NE(E, nullptr);
    // A plain client beside it hears of the same key map changes at the
    // same moments: when even it could not read a character's symbol while
    // it was in force, no client could, and the try tells nothing.
    TPlainKeyReader Beside(*Session, false);
    ASSERT_TRUE(Beside.Opened());
    ASSERT_EQ(RunWhilePumping(Command), 0);
    const bool Whole = PumpUntil([&] { return UTF8Encode(E->GetWideText()) == Typed; }, 5000);
    if (!Whole) LostText = UTF8Encode(E->GetWideText());
    Tries.Note(Whole, Beside.ReadEveryBinding(Typed));
  }
  if (Tries.Told() == 0) GTEST_SKIP() << "in every try a plain client beside the edit read the key map late too";
  EXPECT_TRUE(Tries.Passed()) << Tries.Lost() << " of " << Tries.Told() << " told tries lost keys; the edit held \""
                              << LostText << "\"; the server said:\n"
                              << Server.Log();
  CloseDisplay();
}
