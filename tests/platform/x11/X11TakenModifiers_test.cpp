// Keys after the window manager took a modifier's release (its Alt+Tab),
// as the X server sends them to a program that was busy: every event is
// read from the server before the program handles the first key. A key's
// modifiers are the ones its event says were held, so the letters after
// the taken release are plain keys for the window and for a keyboard hook
// (what the bars' shortcuts and menu mode read), and type their letters.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "X11Fixture.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#define Display XDisplay
#define Screen XScreen
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef Display
#undef Screen
#undef KeyPress

namespace {

// What the keyboard hook found of Alt for each key pressed.
std::vector<std::pair<WPARAM, bool>> HookSawAlt;
HHOOK AltHook = nullptr;
LRESULT CALLBACK_RecordAlt(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && !(L & (1u << 31))) HookSawAlt.push_back({W, GetKeyState(VK_MENU) < 0});
  return CallNextHookEx(AltHook, Code, W, L);
}

class X11TakenModifiersTest : public TX11Fixture {
protected:
  void SetUp() override {
    RegisterFormsClasses();
    if (!OpenDisplay()) GTEST_SKIP() << "no Xvfb on this machine";
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    if (AltHook) UnhookWindowsHookEx(AltHook);
    AltHook = nullptr;
    CloseDisplay();
  }

  // The events the server sends the form's window, each as the window
  // manager's chord leaves it.
  XEvent Key(bool Down, KeySym Sym, unsigned State) const {
    XEvent E{};
    E.xkey.type = Down ? 2 /*KeyPress*/ : KeyRelease;
    E.xkey.window = Win;
    E.xkey.root = DefaultRootWindow(Session->Dpy());
    E.xkey.time = CurrentTime;
    E.xkey.same_screen = True;
    E.xkey.state = State;
    E.xkey.keycode = XKeysymToKeycode(Session->Dpy(), Sym);
    return E;
  }
  XEvent Focus(int Type, int Mode) const {
    XEvent E{};
    E.xfocus.type = Type;
    E.xfocus.window = Win;
    E.xfocus.mode = Mode;
    E.xfocus.detail = NotifyNonlinear;
    return E;
  }
  // No key held: what follows the focus's return after the chord.
  static XEvent NothingHeld() {
    XEvent E{};
    E.xkeymap.type = KeymapNotify;
    return E;
  }
  // Sends the events and lets the display read all of them before the
  // program handles any: a busy program finds them queued together.
  void SendAll(std::vector<XEvent> Events) {
    for (XEvent& E : Events) XSendEvent(Session->Dpy(), Win, False, 0, &E);
    XSync(Session->Dpy(), False);
    GetAsyncKeyState('O');
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!(GetAsyncKeyState('O') & 1) && std::chrono::steady_clock::now() < End) {
      X->PollEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    X->PollEvents();
  }

  Window Win = 0;
};

}  // namespace

TEST_F(X11TakenModifiersTest, KeysAfterATakenAltAreNoAltChordsWhenReadLate) {
  auto* F = new TForm(App.get());
  F->SetBounds(150, 120, 420, 120);
  F->SetCaption("Taken modifiers");
  auto* E = new TEdit(F);
  E->SetParent(F);
  E->SetBounds(10, 20, 380, 28);
  F->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(F->Handle())); }));
  Settle();
  E->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == E->Handle(); }));
  Win = X->XWindowOf(F->Handle());
  AltHook = SetWindowsHookExA(WH_KEYBOARD, CALLBACK_RecordAlt, nullptr, GetCurrentThreadId());
  ASSERT_NE(AltHook, nullptr);

  struct TCase {
    std::vector<XEvent> Events;
    bool AltChord;  // 'o' is Alt+O
    const char* What;
  };
  const TCase Cases[] = {
      {{Key(true, XK_Alt_L, 0), Focus(FocusOut, NotifyGrab), Focus(FocusIn, NotifyUngrab), NothingHeld(),
        Key(true, XK_o, 0), Key(false, XK_o, 0)},
       false, "Alt+Tab: the manager grabs the keyboard, takes Alt's release and gives the focus back"},
      {{Key(true, XK_Alt_L, 0), Key(true, XK_o, 0), Key(false, XK_o, 0)},
       false, "Alt went up where the program could not see it, and the key says so"},
      {{Key(true, XK_Alt_L, 0), Key(true, XK_o, Mod1Mask), Key(false, XK_o, Mod1Mask), Key(false, XK_Alt_L, Mod1Mask)},
       true, "Alt still held: the key is a chord"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    E->SetText("");
    HookSawAlt.clear();
    SendAll(C.Events);
    ASSERT_TRUE(PumpUntil([&] {
      return HookSawAlt.size() >= 2;
    }, 10000)) << HookSawAlt.size() << " keys reached the hook";
    Settle(100);
    EXPECT_EQ(HookSawAlt, (std::vector<std::pair<WPARAM, bool>>{{VK_MENU, true}, {'O', C.AltChord}}));
    EXPECT_EQ(E->GetText(), C.AltChord ? "" : "o") << "the letter types only without Alt";
    EXPECT_EQ(GetKeyState(VK_MENU) < 0, false) << "Alt is up afterwards";
  }
}
