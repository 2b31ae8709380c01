// The session's questions about other programs' windows, which may go at
// any moment: a window that went is "not there", never the end of the test
// program (Xlib's own error handler would end it).
#include <gtest/gtest.h>

#include "X11Session.h"

#define Display XDisplay
#include <X11/Xlib.h>
#undef Display

namespace {

// X errors that reached the handler a test installed before asking.
int Escaped = 0;
int CountError(XDisplay*, XErrorEvent*) {
  ++Escaped;
  return 0;
}

TEST(X11SessionTest, AWindowThatWentIsNotFound) {
  TX11Session* S = TX11Session::Get();
  if (!S) GTEST_SKIP() << "no Xvfb on this machine";
  // Another program: a connection of its own and a titled window of it.
  XDisplay* Other = XOpenDisplay(S->Name().c_str());
  ASSERT_NE(Other, nullptr);
  const Window W = XCreateSimpleWindow(Other, DefaultRootWindow(Other), 0, 0, 10, 10, 0, 0, 0);
  XStoreName(Other, W, "Gone soon");
  XSync(Other, False);
  EXPECT_EQ(S->FindWindow("Gone soon"), W);
  EXPECT_EQ(S->Title(W), "Gone soon");
  XDestroyWindow(Other, W);
  XSync(Other, False);

  Escaped = 0;
  const XErrorHandler Before = XSetErrorHandler(CountError);
  EXPECT_EQ(S->Title(W), "");
  EXPECT_FALSE(S->Viewable(W));
  EXPECT_TRUE(S->Grab(W, 0, 0, 2, 2).empty());
  EXPECT_EQ(S->FindWindow("Gone soon"), 0u);
  XSync(S->Dpy(), False);
  EXPECT_EQ(Escaped, 0) << "the session's questions keep their errors";
  {
    // A trap listens to its own connection only; another's errors go on.
    TX11ErrorTrap Trap(S->Dpy());
    XWindowAttributes A;
    EXPECT_FALSE(XGetWindowAttributes(Other, W, &A));
    XSync(Other, False);
    EXPECT_FALSE(Trap.Failed());
    EXPECT_EQ(Escaped, 1);
    {
      TX11ErrorTrap Inner(S->Dpy());
      EXPECT_FALSE(XGetWindowAttributes(S->Dpy(), W, &A));
      EXPECT_TRUE(Inner.Failed()) << "the innermost trap of the connection hears it";
    }
    EXPECT_FALSE(Trap.Failed());
  }
  XSetErrorHandler(Before);
  EXPECT_EQ(Escaped, 1);
  XCloseDisplay(Other);
}

}  // namespace
