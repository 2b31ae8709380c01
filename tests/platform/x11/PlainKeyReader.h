// PlainKeyReader.h — a window of its own on a connection of its own, read
// on a thread of its own the plain way, as a small Xlib client reads keys:
// each MappingNotify refreshes Xlib's key map when it comes in event
// order, each key press is read with XLookupString. The typing tests
// compare the program with it under the same conditions.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>

#include "X11Session.h"

#define Display XDisplay
#define Screen XScreen
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#undef Display
#undef Screen
#include <xkbcommon/xkbcommon.h>

class TPlainKeyReader {
public:
  // A watcher only (Shown false) maps no window: it takes no keys, only
  // the key map's changes.
  explicit TPlainKeyReader(TX11Session& Session, bool Shown = true) : FDpy(XOpenDisplay(Session.Name().c_str())) {
    if (!FDpy) return;
    // Xlib makes every client one of the keyboard extension's, and the
    // server tells such a client of changed key symbols (as MappingNotify
    // too) only when it asks, as a client that follows the map does.
    int Opcode = 0, Event = 0, Error = 0, Major = XkbMajorVersion, Minor = XkbMinorVersion;
    if (XkbQueryExtension(FDpy, &Opcode, &Event, &Error, &Major, &Minor))
      XkbSelectEventDetails(FDpy, XkbUseCoreKbd, XkbMapNotify, XkbKeySymsMask, XkbKeySymsMask);
    FWin = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), 200, 200, 300, 100, 0, 0, 0xFFFFFF);
    XStoreName(FDpy, FWin, "Plain key reader");
    XSelectInput(FDpy, FWin, KeyPressMask | ExposureMask | FocusChangeMask);
    if (Shown) XMapRaised(FDpy, FWin);
    XSync(FDpy, False);
    FThread = std::thread([this] { Read(); });
  }
  ~TPlainKeyReader() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FDpy) XCloseDisplay(FDpy);
  }
  bool Opened() const { return FDpy != nullptr; }
  // Waits until the window shows and holds the keyboard focus, as a user's
  // click would give it; false when either takes over ten seconds.
  bool TakeFocus(TX11Session& Session) const {
    if (!WaitUntil([&] { return Session.Viewable(FWin); }, 10000)) return false;
    return WaitUntil([&] {
      XSetInputFocus(Session.Dpy(), FWin, RevertToParent, CurrentTime);
      XSync(Session.Dpy(), False);
      return Session.HasFocus(FWin);
    }, 10000);
  }
  unsigned long Window() const { return FWin; }
  std::string Text() {
    std::lock_guard<std::mutex> L(FLock);
    return FText;
  }
  // The characters key codes were given, in order, as this client read
  // the map at each change: what a plain client could read of keys typed
  // through spare key codes, in whatever window they went to.
  std::string Bound() {
    std::lock_guard<std::mutex> L(FLock);
    return FBound;
  }
  // Whether this client read each character of Typed (UTF-8, blanks left
  // out) bound in turn. A key told twice (a typing tool's first key comes
  // with a new keyboard) may be noted twice; that is no miss.
  bool ReadEveryBinding(const std::string& Typed) {
    const std::string Seen = Bound();
    std::size_t From = 0;
    for (std::size_t I = 0; I < Typed.size();) {
      std::size_t Len = 1;
      while (I + Len < Typed.size() && (static_cast<unsigned char>(Typed[I + Len]) & 0xC0) == 0x80) ++Len;
      const std::string Char = Typed.substr(I, Len);
      I += Len;
      if (Char == " ") continue;
      From = Seen.find(Char, From);
      if (From == std::string::npos) return false;
      From += Len;
    }
    return true;
  }

private:
  void Read() {
    while (!FStop) {
      if (!XPending(FDpy)) {
        pollfd P{ConnectionNumber(FDpy), POLLIN, 0};
        poll(&P, 1, 50);
        continue;
      }
      XEvent E;
      XNextEvent(FDpy, &E);
      if (E.type == MappingNotify) {
        XRefreshKeyboardMapping(&E.xmapping);
        if (E.xmapping.request == MappingKeyboard) NoteBound(E.xmapping.first_keycode, E.xmapping.count);
      }
      if (E.type != KeyPress) continue;
      char Buf[16];
      KeySym Sym = NoSymbol;
      XLookupString(&E.xkey, Buf, sizeof Buf, &Sym, nullptr);
      const std::uint32_t U = xkb_keysym_to_utf32(std::uint32_t(Sym));
      if (!U) continue;
      char Utf8[8] = {};
      xkb_keysym_to_utf8(std::uint32_t(Sym), Utf8, sizeof Utf8);
      std::lock_guard<std::mutex> L(FLock);
      FText += Utf8;
    }
  }

  void NoteBound(int First, int Count) {
    int PerKey = 0;
    KeySym* Syms = XGetKeyboardMapping(FDpy, KeyCode(First), Count, &PerKey);
    if (!Syms) return;
    for (int K = 0; K < Count && PerKey > 0; ++K) {
      char Utf8[8] = {};
      if (xkb_keysym_to_utf8(std::uint32_t(Syms[K * PerKey]), Utf8, sizeof Utf8) > 1) {
        std::lock_guard<std::mutex> L(FLock);
        FBound += Utf8;
      }
    }
    XFree(Syms);
  }

  XDisplay* FDpy = nullptr;
  ::Window FWin = 0;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::mutex FLock;
  std::string FText, FBound;
};

// The tries of a race under load between a reader and the typing tool. A
// try tells only when the reader read every key whole or a plain client
// beside it read every binding (else no client could have). Even then the
// server answers the two clients' questions in an order of its own, so a
// sound reader may lose one told try by chance (seen on two loaded cores);
// a fault loses them all. So tries go on until Wanted are won, two told
// ones are lost or Most were made; one lost told try beside a won one
// passes.
class TTellingTries {
public:
  TTellingTries(int Wanted, int Most) : FWanted(Wanted), FMost(Most) {}
  bool More() const { return FTries < FMost && FLost < 2 && FTold - FLost < FWanted; }
  void Note(bool Whole, bool BesideReadEveryBinding) {
    ++FTries;
    if (!Whole && !BesideReadEveryBinding) return;
    ++FTold;
    if (!Whole) ++FLost;
  }
  int Told() const { return FTold; }
  int Lost() const { return FLost; }
  bool Passed() const { return FLost < 2 && FTold > FLost; }

private:
  int FWanted, FMost, FTries = 0, FTold = 0, FLost = 0;
};
