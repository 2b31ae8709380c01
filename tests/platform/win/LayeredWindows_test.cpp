#include "platform/win/LayeredWindows.h"

#include "WinTestSupport.h"
#include "platform/win/Sound.h"

namespace {
using TLayered = TWinTest;
}  // namespace

// The opacity is kept only on a layered top-level window, answered back as
// set, and forgotten when the window stops being layered.
TEST_F(TLayered, OpacityBelongsToLayeredTopLevelWindows) {
  HWND Plain = Make(WS_POPUP | WS_VISIBLE, Bounds(10, 10, 100, 80));
  HWND Layered = Make(WS_POPUP | WS_VISIBLE, Bounds(120, 10, 100, 80), nullptr, WS_EX_LAYERED);
  HWND Child = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), Layered, WS_EX_LAYERED);
  BYTE Alpha = 0;
  DWORD Flags = 0;
  COLORREF Key = 1;

  SetLastError(0);
  EXPECT_FALSE(SetLayeredWindowAttributes(Plain, 0, 128, LWA_ALPHA));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetLayeredWindowAttributes(Child, 0, 128, LWA_ALPHA)) << "child windows have no opacity of their own";
  EXPECT_FALSE(SetLayeredWindowAttributes(Layered, 0, 128, 0x10)) << "unknown flags";
  EXPECT_FALSE(GetLayeredWindowAttributes(Layered, &Key, &Alpha, &Flags)) << "nothing set yet";
  EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 128, LWA_ALPHA));

  ASSERT_TRUE(SetLayeredWindowAttributes(Layered, RGB(1, 2, 3), 128, LWA_ALPHA));
  ASSERT_TRUE(GetLayeredWindowAttributes(Layered, &Key, &Alpha, &Flags));
  EXPECT_EQ(Alpha, 128);
  EXPECT_EQ(Flags, LWA_ALPHA);
  EXPECT_EQ(Key, RGB(1, 2, 3));
  EXPECT_TRUE(GetLayeredWindowAttributes(Layered, nullptr, nullptr, nullptr));

  // Off and on again: the old opacity does not come back by itself.
  SetWindowLongPtrA(Layered, GWL_EXSTYLE, GetWindowLongPtrA(Layered, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
  EXPECT_FALSE(GetLayeredWindowAttributes(Layered, &Key, &Alpha, &Flags));
  SetWindowLongPtrA(Layered, GWL_EXSTYLE, GetWindowLongPtrA(Layered, GWL_EXSTYLE) | WS_EX_LAYERED);
  EXPECT_FALSE(GetLayeredWindowAttributes(Layered, &Key, &Alpha, &Flags));
}

// Without a sound device nothing is found: a named sound answers FALSE, a
// stop request TRUE; a backend gets the name and flags as given.
TEST(PlaySoundTest, NoDeviceFindsNothingABackendHearsTheRequest) {
  EXPECT_FALSE(PlaySoundA("MenuPopup", nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(PlaySoundA("/no/such.wav", nullptr, SND_FILENAME | SND_NODEFAULT));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));

  std::vector<std::pair<AnsiString, DWORD>> Heard;
  TSoundBackend Old = SetSoundBackend([&](const AnsiString& S, DWORD F) {
    Heard.emplace_back(S, F);
    return TRUE;
  });
  EXPECT_FALSE(Old) << "no backend by default";
  EXPECT_TRUE(PlaySoundA("MenuCommand", nullptr, SND_ALIAS | SND_ASYNC));
  const char Wave[] = "RIFF";
  EXPECT_TRUE(PlaySoundA(Wave, nullptr, SND_MEMORY));
  SetSoundBackend(nullptr);
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[0].first, "MenuCommand");
  EXPECT_EQ(Heard[0].second, SND_ALIAS | SND_ASYNC);
  EXPECT_EQ(Heard[1].first, "") << "a wave image is not a name";
  EXPECT_FALSE(PlaySoundA("MenuCommand", nullptr, SND_ALIAS));
}
