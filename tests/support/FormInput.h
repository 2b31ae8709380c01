// FormInput.h — a user's input to a form on the headless display, and
// what the form shows: clicks and keys at a control, the screen's pixels,
// and a picture of the form under build/ for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Forms.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Input.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"

namespace sxtest {

// Runs Press with Ctrl and Shift held as asked.
template <class F>
void WithModifiers(bool Ctrl, bool Shift, F Press) {
  if (Ctrl) HeadlessDisplay().KeyDown(VK_CONTROL);
  if (Shift) HeadlessDisplay().KeyDown(VK_SHIFT);
  Press();
  if (Shift) HeadlessDisplay().KeyUp(VK_SHIFT);
  if (Ctrl) HeadlessDisplay().KeyUp(VK_CONTROL);
}

// A click at a point of a control's client area.
inline void ClickAt(TControl* C, int X, int Y, bool Ctrl = false, bool Shift = false) {
  const TPoint P = C->ClientToScreen({X, Y});
  WithModifiers(Ctrl, Shift, [&] { HeadlessDisplay().Click(P.X, P.Y); });
}
// Two clicks at one point within the double-click time (the virtual clock
// stands still between them).
inline void DoubleClickAt(TControl* C, int X, int Y) {
  const TPoint P = C->ClientToScreen({X, Y});
  HeadlessDisplay().Click(P.X, P.Y);
  HeadlessDisplay().Click(P.X, P.Y);
}
// The mouse moved onto a point of a control, no button held.
inline void HoverAt(TControl* C, int X, int Y) {
  const TPoint P = C->ClientToScreen({X, Y});
  HeadlessDisplay().MouseMove(P.X, P.Y);
}
// Press at one point of a control, move in Steps to another, release there.
inline void DragFromTo(TControl* C, TPoint From, TPoint To, int Steps = 4) {
  const TPoint A = C->ClientToScreen(From), B = C->ClientToScreen(To);
  HeadlessDisplay().MouseMove(A.X, A.Y);
  HeadlessDisplay().MouseDown(A.X, A.Y);
  for (int I = 1; I <= Steps; ++I)
    HeadlessDisplay().MouseMove(A.X + (B.X - A.X) * I / Steps, A.Y + (B.Y - A.Y) * I / Steps);
  HeadlessDisplay().MouseUp(B.X, B.Y);
}
// One wheel notch (Delta 120 away from the user, -120 towards) over a point.
inline void WheelAt(TControl* C, int X, int Y, int Delta) {
  const TPoint P = C->ClientToScreen({X, Y});
  HeadlessDisplay().Wheel(P.X, P.Y, Delta);
}
inline void Key(WORD Vk, bool Ctrl = false, bool Shift = false) {
  WithModifiers(Ctrl, Shift, [&] { HeadlessDisplay().KeyPress(Vk); });
}
inline void Type(const AnsiString& Text) { HeadlessDisplay().TypeText(Text); }
// Characters as a real keyboard (or an input method) types them, one key
// event each, whatever the ANSI code page holds.
inline void TypeChars(const WideString& Text) {
  for (char16_t C : Text) {
    const WideString One(1, C);
    QueueKeyEvent(VK_PACKET, true, 0, &One);
    QueueKeyEvent(VK_PACKET, false, 0, nullptr);
  }
}

// The form's component of that name and class (a test failure when absent).
template <class T>
T* Named(TForm* Form, const char* Name) {
  T* C = dynamic_cast<T*>(Form->FindComponent(Name));
  EXPECT_NE(C, nullptr) << Name;
  return C;
}

// The screen's pixel at a control's client point.
inline COLORREF PixelAt(TControl* C, int X, int Y) {
  const TPoint P = C->ClientToScreen({X, Y});
  return HeadlessDisplay().ScreenPixel(P.X, P.Y);
}

// Saves the form's picture as <Name>.png beside the test program.
inline void SaveShot(TForm* Form, const std::string& Name) {
  TRect R;
  GetWindowRect(Form->Handle(), &R);
  HeadlessDisplay().SaveScreenshot(ShotPath(Name + ".png"), &R);
}

}  // namespace sxtest
