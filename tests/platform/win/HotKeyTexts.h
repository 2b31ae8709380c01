// HotKeyTexts.h — what the hot-key control shows for a key and what that
// text reads back to, for the tests of the control on either display.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/CommCtrl.h"
#include "platform/win/Win.h"

struct THotKeyText {
  UINT Vk;
  const char* Text;  // shown with Ctrl held
};

// Sets the control's combination by its text and answers what it holds.
inline WORD HotKeyReadBack(HWND Control, const AnsiString& Text) {
  SendMessageA(Control, HKM_SETHOTKEY, 0, 0);
  EXPECT_TRUE(SendMessageA(Control, WM_SETTEXT, 0, LPARAM(Text.c_str()))) << Text;
  return WORD(SendMessageA(Control, HKM_GETHOTKEY, 0, 0));
}

// Each key with Ctrl shows its text, and the text reads back to the key.
inline void ExpectHotKeyTexts(HWND Control, const std::vector<THotKeyText>& Cases) {
  char Buf[64];
  for (const THotKeyText& C : Cases) {
    SCOPED_TRACE(C.Text);
    SendMessageA(Control, HKM_SETHOTKEY, C.Vk | (HOTKEYF_CONTROL << 8), 0);
    ASSERT_GT(SendMessageA(Control, WM_GETTEXT, sizeof Buf, LPARAM(Buf)), 0);
    EXPECT_STREQ(Buf, C.Text);
    EXPECT_EQ(HotKeyReadBack(Control, Buf), WORD(C.Vk | (HOTKEYF_CONTROL << 8)));
  }
}
