// X11KeyMap_p.h — the key codes' symbols as they were when each key event
// was sent. Private to platform/win/x11; include it after the project's
// headers (it brings Xlib, whose "Display" is renamed XDisplay here).
//
// A typing tool gives a spare key code the symbol of one character for a
// moment, presses it and takes the symbol back, character by character.
// A busy program reads those keys late: by then the server's map has moved
// on, and asking the server reads an older key with a newer map (the
// character is lost or doubled). A watcher on a connection and thread of
// its own takes each change while it is in force; the display applies the
// changes in event order, as it dequeues its own notices of them, so each
// key is read with the map of its time.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#define Display XDisplay
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#undef Display

class TX11KeyMap {
public:
  TX11KeyMap() = default;
  TX11KeyMap(const TX11KeyMap&) = delete;
  TX11KeyMap& operator=(const TX11KeyMap&) = delete;
  ~TX11KeyMap() { Close(); }

  // Starts the watcher (on its own connection to DisplayName), asks Dpy to
  // tell symbol changes and new keyboards with their time, and takes the
  // whole map: before any window takes keys, so the first key and the
  // first change are read right. Without the keyboard extension the map
  // follows Dpy's MappingNotify alone.
  void Open(XDisplay* Dpy, const char* DisplayName);
  // Stops the watcher and closes its connection; Dpy stays open.
  void Close();
  // The keyboard extension's first event code on Dpy; -1 without it.
  int EventBase() const { return FEventBase; }

  // Dpy dequeued a notice that keys got other symbols, or of a new
  // keyboard: they hold the symbols of that moment from now on. Other
  // extension events change nothing.
  void Changed(const XkbEvent& E);
  // The whole map as it is now: without the extension, at each core
  // notice of a change.
  void Reload();

  // The key's symbol at Level (0 plain, 1 shifted, 2.. further groups as
  // the core map lists them); NoSymbol when it has none.
  KeySym Sym(unsigned Key, unsigned Level) const;

private:
  struct TChange {
    Time When = 0;
    int First = 0, Count = 0;
    int PerKey = 0;
    // Count rows of PerKey; shared by the several notices of one change.
    std::shared_ptr<const std::vector<KeySym>> Syms;
  };
  void StartWatcher(const char* DisplayName);
  void Watch();
  bool TakeWatched(Time When, int First, int Count, TChange& Out);
  // The symbols of First.. First+Count-1 asked of Dpy now.
  static TChange Ask(XDisplay* Dpy, int First, int Count);
  void Store(const TChange& C);

  XDisplay* FDpy = nullptr;
  int FEventBase = -1;
  int FCoreKeyboard = -1;  // the device whose notices are followed
  int FMin = 0;
  std::vector<std::vector<KeySym>> FSyms;  // by key code - FMin

  // The watcher: its connection, the pipe that stops it, the changes it
  // took and Dpy has not yet dequeued.
  XDisplay* FWatchDpy = nullptr;
  int FWatchEventBase = -1;
  int FStop[2] = {-1, -1};
  std::thread FWatcher;
  std::mutex FLock;
  std::condition_variable FWatched;
  std::deque<TChange> FLog;
};
