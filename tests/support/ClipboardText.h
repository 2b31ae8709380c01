// ClipboardText.h — Unicode text put on the clipboard as another program's
// copy puts it, for the tests of paste roads.
#pragma once
#include <cstring>
#include <string_view>

#include "platform/rtl/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace sxtest {

// Empties the clipboard and leaves Text on it as CF_UNICODETEXT, opened by
// Owner (none: the task). False when the clipboard would not open.
inline bool PutUnicodeText(const WideString& Text, HWND Owner = nullptr) {
  if (!OpenClipboard(Owner)) return false;
  EmptyClipboard();
  const std::size_t Bytes = (Text.size() + 1) * sizeof(char16_t);
  HGLOBAL H = GlobalAlloc(GHND, Bytes);
  std::memcpy(GlobalLock(H), Text.c_str(), Bytes);
  GlobalUnlock(H);
  SetClipboardData(CF_UNICODETEXT, H);
  CloseClipboard();
  return true;
}

// The clipboard's Unicode text up to its first NUL, as another program
// reads it; empty when there is none.
inline WideString GetUnicodeText() {
  if (!OpenClipboard(nullptr)) return WideString();
  WideString Text;
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* P = static_cast<const char16_t*>(GlobalLock(HGLOBAL(H)))) {
      const std::u16string_view All(P, GlobalSize(HGLOBAL(H)) / sizeof(char16_t));
      Text = WideString(All.substr(0, All.find(u'\0')));
    }
    GlobalUnlock(HGLOBAL(H));
  }
  CloseClipboard();
  return Text;
}

}  // namespace sxtest
