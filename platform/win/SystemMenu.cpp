/*
 * Gives a window its own system menu, built from its style bits on the first request and then kept
 * by window handle. GetSystemMenu sweeps out the menus of destroyed windows before it looks up its
 * own.
 */
#include <map>

#include "platform/win/Menus.h"
#include "platform/win/Window.h"

namespace {
// One copy per window that asked; copies of windows that are gone are
// freed when the next window asks.
std::map<HWND, HMENU>& Copies() {
  static std::map<HWND, HMENU> M;
  return M;
}

void DropDeadCopies() {
  auto& M = Copies();
  for (auto It = M.begin(); It != M.end();) {
    if (IsWindow(It->first)) {
      ++It;
    } else {
      DestroyMenu(It->second);
      // erase returns the next entry, so only the other branch steps the iterator.
      It = M.erase(It);
    }
  }
}

HMENU DefaultSystemMenu(HWND Wnd) {
  const DWORD Style = DWORD(GetWindowLongPtrA(Wnd, GWL_STYLE));
  const bool Min = Style & WS_MINIMIZEBOX, Max = Style & WS_MAXIMIZEBOX;
  HMENU M = CreatePopupMenu();
  // With only WS_MINIMIZEBOX set the menu reads Restore, Move, Minimize, separator, Close.
  if (Min || Max) AppendMenuA(M, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(M, MF_STRING, SC_MOVE, "&Move");
  if (Style & WS_THICKFRAME) AppendMenuA(M, MF_STRING, SC_SIZE, "&Size");
  if (Min) AppendMenuA(M, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  if (Max) AppendMenuA(M, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(M, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(M, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return M;
}
}  // namespace

HMENU GetSystemMenu(HWND Wnd, BOOL Revert) {
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  DropDeadCopies();
  auto& M = Copies();
  auto It = M.find(Wnd);
  // Reverting only drops the copy; the next plain request builds a new one.
  if (Revert) {
    if (It != M.end()) {
      DestroyMenu(It->second);
      M.erase(It);
    }
    return nullptr;
  }
  if (It != M.end()) return It->second;
  HMENU Menu = DefaultSystemMenu(Wnd);
  // The style is read just once, so later style changes don't show until a revert.
  M[Wnd] = Menu;
  return Menu;
}
