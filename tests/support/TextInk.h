// TextInk.h — where a window's text is inked on the headless screen: the
// first and last columns, in the window's client coordinates, of pixels
// that differ from its background within a band of rows.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace sxtest {

// A word of one script as a user types it into an edit box, and whether
// it reads right to left (what is typed last is then drawn leftmost).
struct TScriptWord {
  const char* What;
  std::u16string Text;
  bool RightToLeft;
};

// One word of each script the edit-box caret tests type.
inline const TScriptWord ScriptWords[] = {
    {"Japanese", u"日本語", false}, {"Russian", u"тест", false}, {"Greek", u"Ελληνικά", false},
    {"Arabic", u"عربي", true},     {"Hebrew", u"שלום", true},
};

// {first, last} ink column of Wnd's client rows Top .. Top + Height - 1;
// {0, -1} when nothing is inked there.
inline std::pair<int, int> InkColumns(HWND Wnd, int Top, int Height, COLORREF Background) {
  TRect Client;
  GetClientRect(Wnd, &Client);
  Height = std::min(Height, Client.Bottom - Top);
  int First = Client.Right, Last = -1;
  for (int Y = Top; Y < Top + Height; ++Y)
    for (int X = 0; X < Client.Right; ++X) {
      TPoint P{X, Y};
      ClientToScreen(Wnd, &P);
      if (HeadlessDisplay().ScreenPixel(P.X, P.Y) != Background) {
        First = std::min(First, X);
        Last = std::max(Last, X);
      }
    }
  return Last < 0 ? std::pair<int, int>{0, -1} : std::pair<int, int>{First, Last};
}

}  // namespace sxtest
