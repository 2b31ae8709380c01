// The key map of each key event's time (X11KeyMap_p.h).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win/x11/X11KeyMap_p.h"

namespace {
// How long the display waits for the watcher to report a change the
// display already dequeued (the watcher is usually ahead).
constexpr auto WatcherGrace = std::chrono::milliseconds(250);
// The watcher's scheduling priority, where the system grants it.
constexpr int WatcherNice = -10;
// Changes the display never dequeues (made before it listened) are
// dropped beyond this many.
constexpr std::size_t MaxWatched = 1024;

// Both connections hear of every change of key symbols, with its time: a
// few keys given other symbols, or a new keyboard (a layout switched, or
// keys coming from another device, as a typing tool's first key does),
// which the extension tells its clients instead of a core notice.
bool ListenForSymbolChanges(XDisplay* Dpy, int& EventBase) {
  int Opcode = 0, Error = 0, Major = XkbMajorVersion, Minor = XkbMinorVersion;
  if (!XkbQueryExtension(Dpy, &Opcode, &EventBase, &Error, &Major, &Minor)) return false;
  return XkbSelectEventDetails(Dpy, XkbUseCoreKbd, XkbMapNotify, XkbKeySymsMask, XkbKeySymsMask) &&
         XkbSelectEventDetails(Dpy, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                               XkbAllNewKeyboardEventsMask);
}

// The core keyboard's device id; -1 when the server does not tell it.
int CoreKeyboardId(XDisplay* Dpy) {
  XkbDeviceInfoPtr Info = XkbGetDeviceInfo(Dpy, 0, XkbUseCoreKbd, 0, 0);
  if (!Info) return -1;
  const int Id = Info->device_spec;
  XkbFreeDeviceInfo(Info, XkbXI_AllDeviceFeaturesMask, True);
  return Id;
}

// The change an extension event tells: its time and the key codes whose
// symbols it may have changed. False for any other event, and for the
// notices of the keyboards behind the core one (Core, when known): they
// repeat the core keyboard's a moment later, when the map asked may
// already be the next change's.
bool ChangeOf(const XkbEvent& E, int Core, Time& When, int& First, int& Count) {
  if (Core >= 0 && E.any.device != unsigned(Core)) return false;
  if (E.any.xkb_type == XkbMapNotify && E.map.num_key_syms > 0) {
    When = E.map.time;
    First = E.map.first_key_sym;
    Count = E.map.num_key_syms;
    return true;
  }
  if (E.any.xkb_type == XkbNewKeyboardNotify && E.new_kbd.max_key_code >= E.new_kbd.min_key_code) {
    When = E.new_kbd.time;
    First = E.new_kbd.min_key_code;
    Count = E.new_kbd.max_key_code - E.new_kbd.min_key_code + 1;
    return true;
  }
  return false;
}
}  // namespace

void TX11KeyMap::Open(XDisplay* Dpy, const char* DisplayName) {
  FDpy = Dpy;
  int Opcode = 0, Error = 0, Major = XkbMajorVersion, Minor = XkbMinorVersion;
  if (XkbQueryExtension(Dpy, &Opcode, &FEventBase, &Error, &Major, &Minor)) {
    FCoreKeyboard = CoreKeyboardId(Dpy);
    // The watcher listens first: every change Dpy hears of from here on,
    // it has heard of too.
    StartWatcher(DisplayName);
    if (!ListenForSymbolChanges(Dpy, FEventBase)) FEventBase = -1;
  } else {
    FEventBase = -1;
  }
  XSync(Dpy, False);
  Reload();
}

void TX11KeyMap::StartWatcher(const char* DisplayName) {
  FWatchDpy = XOpenDisplay(DisplayName);
  if (!FWatchDpy) return;
  if (ListenForSymbolChanges(FWatchDpy, FWatchEventBase) && pipe(FStop) == 0) {
    fcntl(FStop[0], F_SETFD, FD_CLOEXEC);
    fcntl(FStop[1], F_SETFD, FD_CLOEXEC);
    XSync(FWatchDpy, False);
    FWatcher = std::thread([this] { Watch(); });
    return;
  }
  XCloseDisplay(FWatchDpy);
  FWatchDpy = nullptr;
}

void TX11KeyMap::Close() {
  if (FWatcher.joinable()) {
    const char Stop = 1;
    while (write(FStop[1], &Stop, 1) < 0 && errno == EINTR) {
    }
    FWatcher.join();
  }
  for (int& Fd : FStop)
    if (Fd >= 0) {
      close(Fd);
      Fd = -1;
    }
  if (FWatchDpy) XCloseDisplay(FWatchDpy);
  FWatchDpy = nullptr;
  FLog.clear();
}

void TX11KeyMap::Watch() {
  // A change lasts a few milliseconds, while a loaded machine can leave a
  // woken thread waiting for tens: the watcher asks to run first where the
  // system lets it (it sleeps but for the moments keys change).
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), WatcherNice);
  TChange Last;
  bool Asked = false;
  for (;;) {
    while (XPending(FWatchDpy)) {
      XEvent Ev;
      XNextEvent(FWatchDpy, &Ev);
      Time When = 0;
      int First = 0, Count = 0;
      const auto& X = reinterpret_cast<const XkbEvent&>(Ev);
      if (Ev.type != FWatchEventBase || !ChangeOf(X, FCoreKeyboard, When, First, Count)) continue;
      // One change comes as several notices (symbols, types, actions…):
      // asked once, at once, while it is still in force.
      if (!Asked || Last.When != When || Last.First != First || Last.Count != Count) {
        Last = Ask(FWatchDpy, First, Count);
        Last.When = When;
        Asked = true;
      }
      std::lock_guard<std::mutex> L(FLock);
      FLog.push_back(Last);
      if (FLog.size() > MaxWatched) FLog.pop_front();
      FWatched.notify_all();
    }
    pollfd P[2] = {{ConnectionNumber(FWatchDpy), POLLIN, 0}, {FStop[0], POLLIN, 0}};
    if (poll(P, 2, -1) < 0 && errno != EINTR) return;
    if (P[1].revents) return;
  }
}

TX11KeyMap::TChange TX11KeyMap::Ask(XDisplay* Dpy, int First, int Count) {
  TChange C;
  C.First = First;
  C.Count = Count;
  if (KeySym* S = XGetKeyboardMapping(Dpy, KeyCode(First), Count, &C.PerKey)) {
    C.Syms = std::make_shared<const std::vector<KeySym>>(S, S + std::size_t(Count) * std::size_t(C.PerKey));
    XFree(S);
  } else {
    C.PerKey = 0;
  }
  return C;
}

bool TX11KeyMap::TakeWatched(Time When, int First, int Count, TChange& Out) {
  if (!FWatcher.joinable()) return false;
  std::unique_lock<std::mutex> L(FLock);
  auto Find = [&] {
    return std::find_if(FLog.begin(), FLog.end(),
                        [&](const TChange& C) { return C.When == When && C.First == First && C.Count == Count; });
  };
  if (!FWatched.wait_for(L, WatcherGrace, [&] { return Find() != FLog.end(); })) return false;
  auto It = Find();
  Out = std::move(*It);
  // What lies before it are changes this display heard of before it listened.
  FLog.erase(FLog.begin(), It + 1);
  return true;
}

void TX11KeyMap::Changed(const XkbEvent& E) {
  Time When = 0;
  int First = 0, Count = 0;
  if (!ChangeOf(E, FCoreKeyboard, When, First, Count)) return;
  TChange C;
  // Without the watcher's record the server's present map is the best left.
  if (!TakeWatched(When, First, Count, C)) C = Ask(FDpy, First, Count);
  if (E.any.xkb_type == XkbNewKeyboardNotify) {
    // The new keyboard may have another range of key codes.
    FMin = First;
    FSyms.assign(std::size_t(Count), {});
  }
  Store(C);
}

void TX11KeyMap::Reload() {
  int Min = 0, Max = 0;
  XDisplayKeycodes(FDpy, &Min, &Max);
  FMin = Min;
  FSyms.assign(std::size_t(std::max(0, Max - Min + 1)), {});
  if (Max >= Min) Store(Ask(FDpy, Min, Max - Min + 1));
}

void TX11KeyMap::Store(const TChange& C) {
  for (int I = 0; I < C.Count; ++I) {
    const int Row = C.First + I - FMin;
    if (Row < 0 || std::size_t(Row) >= FSyms.size()) continue;
    auto& Syms = FSyms[std::size_t(Row)];
    Syms.clear();
    if (C.PerKey <= 0 || !C.Syms) continue;
    const auto From = C.Syms->begin() + std::ptrdiff_t(I) * C.PerKey;
    Syms.assign(From, From + C.PerKey);
    while (!Syms.empty() && Syms.back() == NoSymbol) Syms.pop_back();
  }
}

KeySym TX11KeyMap::Sym(unsigned Key, unsigned Level) const {
  const long Row = long(Key) - FMin;
  if (Row < 0 || std::size_t(Row) >= FSyms.size()) return NoSymbol;
  const auto& Syms = FSyms[std::size_t(Row)];
  return Level < Syms.size() ? Syms[Level] : NoSymbol;
}
