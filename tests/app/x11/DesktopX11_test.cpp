// The program's desktop presence on a real X desktop (Xvfb with openbox and
// trayer): the small main window of app/desktop/helper minimizes into the
// tray host and comes back on a click there, its global hot keys reach it
// from the tray through the server, and a second start of the program
// brings the first one's window forward.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

#include "app/desktop/helper/DesktopProgram.h"
#include "platform/forms/Application.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/IconApi.h"
#include "platform/shell/Processes.h"
#include "platform/win/FileMapping.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/KeyboardLayouts.h"
#include "platform/win/TrayTip.h"
#include "platform/win/Win.h"
#include "platform/win/x11/X11Display.h"
#include "platform/x11/X11Fixture.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Xlib has its own types called Display and Screen. They are renamed while its headers are read
// and the macros dropped afterwards, so both plain names stay free for other code. KeyPress is an
// X macro for a number and would replace that word wherever it appeared later.
#define Display XDisplay
#define Screen XScreen
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef Display
#undef Screen
#undef KeyPress

namespace {
// Each test gets its own application and tray host on the X connection that the base fixture
// opens. Open brings up the form, DockedIcon finds its icon in the tray, and InFront is the final
// check that the window is back.
class DesktopX11Test : public TX11Fixture {
protected:
  void SetUp() override {
    // A skip here leaves App null, and TearDown still runs after it, so TearDown has to cope with
    // an application that was never made.
    if (!OpenDisplay()) GTEST_SKIP() << "no Xvfb on this machine";
    SetTrayHost(std::make_unique<TDisplayTrayHost>());
    App = std::make_unique<TApplication>(nullptr);
    HotKeyUnitEnd();
    // The settings are reached through a static function and outlive a test, so they go back to
    // their defaults here; the hot key test changes two of them.
    TDesktopProgramWindow::Settings() = {};
    TDesktopProgramWindow::Settings().GuardEnabled = false;  // copies of the program test the guard
  }
  void TearDown() override {
    // The application goes first, while the window system and the X connection it uses still
    // exist; the connection closes last.
    App.reset();
    HotKeyUnitEnd();
    ResetWindowSystem();
    SetTrayHost(nullptr);
    CloseDisplay();
  }
  // The window up on the desktop, with a red tray icon.
  TDesktopProgramWindow* Open() {
    RegisterDesktopProgram();
    TDesktopProgramWindow* W = nullptr;
    App->CreateForm(W);
    // The red picture is set before the window shows, so that the icon already has it when docked;
    // the picture test looks for exactly this colour.
    W->CoolTrayIcon->GetIcon()->SetHandle(RedIcon());
    W->Show();
    // This is an EXPECT because an ASSERT returns without a value and cannot stand in a function
    // that returns the window.
    EXPECT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(W->Handle())); }));
    return W;
  }
  // The tray host's window of the icon, once docked and shown.
  unsigned long DockedIcon(TDesktopProgramWindow* W) {
    unsigned long Mine = 0;
    PumpUntil([&] {
      Mine = X->TrayWindowOf(TCoolTrayIcon::HandlerWindow(), W->CoolTrayIcon->IconId());
      if (!Mine) return false;
      Window Root, Parent, *Kids = nullptr;
      unsigned N = 0;
      XQueryTree(Session->Dpy(), Mine, &Root, &Parent, &Kids, &N);
      if (Kids) XFree(Kids);
      // The icon's window starts as a child of the root and gets another parent when a tray host
      // embeds it. Being viewable as well means that the host has mapped it, so a click can land
      // on it.
      return Parent != Root && Viewable(Mine);
    });
    return Mine;
  }
  // Takes half the window's own size as the point and translates it to root coordinates, since a
  // docked icon's position is relative to its parent. A 24 by 24 icon is hit at 12,12 from its
  // corner.
  void ClickMiddleOf(unsigned long Win) {
    XWindowAttributes A;
    XGetWindowAttributes(Session->Dpy(), Win, &A);
    Window Child;
    int Rx = 0, Ry = 0;
    XTranslateCoordinates(Session->Dpy(), Win, DefaultRootWindow(Session->Dpy()), A.width / 2, A.height / 2, &Rx, &Ry, &Child);
    Session->Click(Rx, Ry);
  }
  // Asks both sides: the form must think itself visible and not minimized, and the X server must
  // show its window and give it the focus. Either half alone could be true while the window is
  // still on its way.
  bool InFront(TDesktopProgramWindow* W) {
    const unsigned long Xw = X->XWindowOf(W->Handle());
    return W->GetVisible() && !IsIconic(W->Handle()) && Viewable(Xw) && HasFocus(Xw);
  }
  // Paints a 16 by 16 colour bitmap red and a one-bit mask black through one memory DC, then
  // builds the icon from the two. The bitmaps are deleted afterwards because CreateIconIndirect
  // makes its own copies; the caller gets the icon handle.
  static HICON RedIcon() {
    HDC Screen = GetDC(nullptr);
    HBITMAP Colour = CreateCompatibleBitmap(Screen, 16, 16);
    HBITMAP Mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC M = CreateCompatibleDC(Screen);
    HGDIOBJ Old = SelectObject(M, Colour);
    TRect All{0, 0, 16, 16};
    HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0)), Black = CreateSolidBrush(0);
    FillRect(M, &All, Red);
    SelectObject(M, Mask);
    FillRect(M, &All, Black);  // mask 0: every pixel shows
    // Puts the DC's first bitmap back, so that neither the colour bitmap nor the mask is still
    // selected when the DC and the bitmaps are deleted.
    SelectObject(M, Old);
    DeleteDC(M);
    ReleaseDC(nullptr, Screen);
    ICONINFO Info;
    Info.hbmColor = Colour;
    Info.hbmMask = Mask;
    HICON Icon = CreateIconIndirect(&Info);
    DeleteObject(Colour);
    DeleteObject(Mask);
    DeleteObject(Red);
    DeleteObject(Black);
    return Icon;
  }
};
}  // namespace

TEST_F(DesktopX11Test, MinimizingPutsTheWindowInTheTrayAndAClickThereBringsItBack) {
  if (!Session->HasTray()) GTEST_SKIP() << "no tray host";
  TDesktopProgramWindow* W = Open();
  const unsigned long Xw = X->XWindowOf(W->Handle());
  ASSERT_TRUE(PumpUntil([&] { return HasFocus(Xw); }));
  // What the window manager's minimize button does.
  XIconifyWindow(Session->Dpy(), Xw, DefaultScreen(Session->Dpy()));
  // Xlib buffers requests, so without the flush the minimize request could sit unsent while the
  // loop below waits for its effect.
  XFlush(Session->Dpy());
  ASSERT_TRUE(PumpUntil([&] { return !W->GetVisible(); })) << "minimizing hides the window";
  const unsigned long Icon = DockedIcon(W);
  ASSERT_NE(Icon, 0u) << "the icon is in the tray host";
  EXPECT_FALSE(Viewable(Xw));

  ClickMiddleOf(Icon);
  EXPECT_TRUE(PumpUntil([&] { return InFront(W); })) << "shown, restored and focused";
  EXPECT_TRUE(PumpUntil([&] { return X->TrayWindowOf(TCoolTrayIcon::HandlerWindow(), W->CoolTrayIcon->IconId()) == 0; }))
      << "the icon left the tray";
}

namespace {
// What the menu watch saw while the tray icon's menu ran its loop.
struct TMenuWatch {
  TX11Session* Session = nullptr;
  TX11Display* X = nullptr;
  std::vector<std::uint32_t> Pixels;
  int Width = 0, Height = 0;
  bool Closed = false;
};
// A timer callback has no parameter for user data, so the test hands over its record through this
// pointer. Null makes the callback return at once.
TMenuWatch* Watch = nullptr;

// Runs in the menu's loop: once the server shows the menu, takes its
// picture and closes it as a user would, with Esc.
void WatchMenu(HWND, UINT, UINT_PTR Id, DWORD) {
  // "#32768" is the window class of Windows menus. The timer may fire before the menu exists or
  // before the server has mapped it; such a tick does nothing and the next one looks again.
  HWND Menu = FindWindowA("#32768", nullptr);
  if (!Watch || Watch->Closed || !Menu || !IsWindowVisible(Menu) || !Watch->Session->Viewable(Watch->X->XWindowOf(Menu)))
    return;
  TRect R;
  GetWindowRect(Menu, &R);
  Watch->Width = R.Width();
  Watch->Height = R.Height();
  Watch->Pixels = Watch->Session->Grab(Watch->X->XWindowOf(Menu), 0, 0, R.Width(), R.Height());
  // The picture is taken before Esc, which removes the menu. Closed is set and the timer killed
  // first, so no further tick takes a second picture or sends another Esc.
  Watch->Closed = true;
  KillTimer(nullptr, Id);
  Watch->Session->Tap(XK_Escape);
}
}  // namespace

// The icon in a real tray host draws its picture, shows its tip when the
// pointer rests on it and opens its menu on a right click.
TEST_F(DesktopX11Test, TheTrayIconShowsItsPictureTipAndMenu) {
  if (!Session->HasTray()) GTEST_SKIP() << "no tray host";
  TDesktopProgramWindow* W = Open();
  // The menu is created with the form as owner and the item with the menu as owner, so the test
  // deletes neither.
  auto* Menu = new TPopupMenu(W);
  auto* Item = new TMenuItem(Menu);
  Item->SetCaption("Restore Window");
  Menu->Items()->Add(Item);
  W->CoolTrayIcon->SetPopupMenu(Menu);
  W->CoolTrayIcon->SetHint("Sourcelux helper");
  W->MinimizeToSystemTrayClick(W);
  const unsigned long Icon = DockedIcon(W);
  ASSERT_NE(Icon, 0u);
  Settle();
  XWindowAttributes A;
  XGetWindowAttributes(Session->Dpy(), Icon, &A);
  auto Px = Session->Grab(Icon, 0, 0, A.width, A.height);
  ASSERT_FALSE(Px.empty());
  WritePng(sxtest::TmpPath("app-x11-tray-icon.png"), A.width, A.height, Px.data());
  // Pixels lie row by row, so the middle of a 24 by 24 icon is index 12 * 24 + 12 = 300. The value
  // reads as 0xRRGGBB, unlike the RGB macro, which puts red in the low byte.
  EXPECT_EQ(Px[std::size_t(A.height / 2 * A.width + A.width / 2)], 0xFF0000u) << "the picture in the slot";

  Window Child;
  int Rx = 0, Ry = 0;
  XTranslateCoordinates(Session->Dpy(), Icon, DefaultRootWindow(Session->Dpy()), A.width / 2, A.height / 2, &Rx, &Ry,
                        &Child);
  // Two moves guarantee a real motion event even when the pointer already rests on the middle of
  // the icon.
  Session->MoveTo(Rx - 1, Ry);
  Session->MoveTo(Rx, Ry);
  ASSERT_TRUE(PumpUntil([&] { return TrayTipWindow() && Viewable(X->XWindowOf(TrayTipWindow())); })) << "the tip shows";
  EXPECT_EQ(Session->Title(X->XWindowOf(TrayTipWindow())), "Sourcelux helper");
  TRect Tip;
  GetWindowRect(TrayTipWindow(), &Tip);
  auto TipPx = Session->Grab(X->XWindowOf(TrayTipWindow()), 0, 0, Tip.Width(), Tip.Height());
  WritePng(sxtest::TmpPath("app-x11-tray-tip.png"), Tip.Width(), Tip.Height(), TipPx.data());

  TMenuWatch Seen;
  Seen.Session = Session;
  Seen.X = X;
  Watch = &Seen;
  // The menu runs its own loop inside the pump below, so the test cannot act step by step while it
  // is open. The timer is started before the right click and does the work from within that loop.
  SetTimer(nullptr, 0, 50, &WatchMenu);
  Session->Click(Rx, Ry, 3);
  PumpUntil([&] { return Seen.Closed; });
  // Seen is a local variable, so the pointer is cleared before the assertion can leave the test; a
  // late tick then finds null.
  Watch = nullptr;
  ASSERT_TRUE(Seen.Closed) << "the right click opened the menu on the server";
  EXPECT_EQ(TrayTipWindow(), nullptr) << "the press took the tip away";
  ASSERT_EQ(Seen.Pixels.size(), std::size_t(Seen.Width * Seen.Height));
  WritePng(sxtest::TmpPath("app-x11-tray-menu.png"), Seen.Width, Seen.Height, Seen.Pixels.data());
  int Dark = 0;
  // A pixel counts as dark when its blue and green bytes are both below 0x40: black text counts, a
  // light grey such as 0xC0C0C0 does not.
  for (std::uint32_t P : Seen.Pixels) Dark += (P & 0xFF) < 0x40 && ((P >> 8) & 0xFF) < 0x40;
  EXPECT_GT(Dark, 20) << "the item's text is drawn";
}

TEST_F(DesktopX11Test, HotKeysReachTheWindowInTheTrayThroughTheServer) {
  if (!Session->HasTray()) GTEST_SKIP() << "no tray host";
  // Keys a US keyboard has (the defaults need a French one).
  TDesktopProgramWindow::Settings().ActivationHotKey = "Ctrl+Alt+A";
  // Both keys are set before Open, because the window is expected to hold an id for each as soon
  // as it is up.
  TDesktopProgramWindow::Settings().ConvertHotKey = "Ctrl+Alt+V";
  sxtest::TScratchDir Out("x11convert");
  const std::string Target = Out / "clip.html";
  TDesktopProgramWindow* W = Open();
  ASSERT_NE(W->FActivationHotKeyId, 0);
  ASSERT_NE(W->FConvertHotKeyId, 0);
  // The keys go through the X server while the window is hidden, so it has no focus to receive
  // them by; only a global hot key can bring them to the program.
  auto Chord = [&](unsigned long Key) {
    Session->Key(XK_Control_L, true);
    Session->Key(XK_Alt_L, true);
    Session->Tap(Key);
    Session->Key(XK_Alt_L, false);
    Session->Key(XK_Control_L, false);
  };

  W->MinimizeToSystemTrayClick(W);
  ASSERT_TRUE(PumpUntil([&] { return !Viewable(X->XWindowOf(W->Handle())); }));
  Chord(XK_a);
  EXPECT_TRUE(PumpUntil([&] { return InFront(W); })) << "the activation hot key shows the window";

  // Another program holds the clipboard; the convert hot key pastes and
  // converts it (the save dialog answered by the test).
  W->MinimizeToSystemTrayClick(W);
  ASSERT_TRUE(PumpUntil([&] { return !Viewable(X->XWindowOf(W->Handle())); }));
  const std::string Text = "Pasted from another program";
  if (access("/usr/bin/xclip", X_OK) == 0) {
    ASSERT_EQ(sxtest::RunStatus("printf '%s' '" + Text + "' | " + Session->Command("xclip -i -selection clipboard"), 20), 0);
    // The result of this wait is not checked, as the comparisons of the file and the input text
    // below would show a wrong clipboard. Without xclip the program sets the text itself and the
    // rest runs the same.
    PumpUntil([&] { return Clipboard()->GetAsText() == Text; }, 5000);
  } else {
    Clipboard()->SetAsText(Text);
  }
  TDialogScript Answers;
  // The answer is queued before the keys are pressed, since the save dialog comes up while the hot
  // key is being handled.
  Answers.ThenFile(Target.c_str());
  Chord(XK_v);
  ASSERT_TRUE(PumpUntil([&] { return sxtest::ReadFile(Target) == Text; })) << "converted the clipboard's text";
  EXPECT_EQ(W->Input->GetText(), Text);
  EXPECT_TRUE(PumpUntil([&] { return InFront(W); }));
}

TEST_F(DesktopX11Test, ASecondStartBringsTheFirstCopysWindowForward) {
  sxtest::TScratchDir Dir("x11instance"), Runtime("runtime");
  // XDG_RUNTIME_DIR is meant to be accessible to its owner alone, mode 0700.
  std::filesystem::permissions(Runtime.Path(), std::filesystem::perms::owner_all);
  sxtest::TEnvVar R("XDG_RUNTIME_DIR", Runtime.Path().string()), D("DISPLAY", Session->Name()), S("SX_DISPLAY", "x11");
  const std::string Program = Dir / "sourcelux";
  std::error_code Ec;
  // A hard link gives the program a path of its own, and so an instance name of its own, cheaply.
  // Linking fails across file systems, for instance, and then the file is copied.
  std::filesystem::create_hard_link(SX_APP_DESKTOP_HELPER, Program, Ec);
  if (Ec) std::filesystem::copy_file(SX_APP_DESKTOP_HELPER, Program);
  const std::string Name = TadpInstanceControl::MappingNameOf(Program);
  {
    sxtest::TChildProcess First(QuoteCommandLineArgument(Program) + " --minimized");
    EXPECT_EQ(First.Line(), "admitted");
    ASSERT_TRUE(First.WaitFor("state visible=0 iconic=1 foreground=0 tray=1")) << "minimized into the tray";
    // The same path as the first start gives the same instance name, which is why this copy is
    // refused.
    sxtest::TChildProcess Second(QuoteCommandLineArgument(Program));
    EXPECT_EQ(Second.Line(), "refused");
    EXPECT_EQ(Second.Wait(), 0) << "the second copy ends by itself";
    EXPECT_TRUE(First.WaitFor("state visible=1 iconic=0 foreground=1 tray=1")) << "the first copy's window is back";
    // The desktop agrees: the focused window is the program's.
    bool Focused = false;
    // At most 500 looks 20 ms apart, about 10 seconds. Focus values 0 and 1 mean none and pointer
    // root, not windows, so only larger ones are asked for a title.
    for (int T = 0; T < 500 && !Focused; ++T) {
      Window F = 0;
      int Revert;
      XGetInputFocus(Session->Dpy(), &F, &Revert);
      char* Title = nullptr;
      if (F > 1 && XFetchName(Session->Dpy(), F, &Title) && Title) {
        Focused = std::string(Title) == "Sourcelux v1.0.0";
        XFree(Title);
      }
      if (!Focused) usleep(20000);
    }
    EXPECT_TRUE(Focused);
  }
  ::shm_unlink(FileMappingObjectName(Name).c_str());
  ::shm_unlink(FileMappingObjectName(Name + "|seat0").c_str());
}
