// Sizing a drop-down list by its grip on a real X server: while the grip is
// dragged, the sizing frame stands on the server as a window of its own,
// above the popup, at the frame's rectangle, and it is gone once the button
// is released; the popup then takes the frame's size.
#include "FieldsX11Fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fields/dropdown/cxComboBox.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/TestFiles.h"

#define Display XDisplay
#define Screen XScreen
#define Time XTime
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#undef Display
#undef Screen
#undef Time

namespace {
// A window as the server has it: where, whether shown, whether the window
// manager leaves it alone, and its place in the stacking order.
struct TServerWindow {
  unsigned long Id = 0;
  TRect Rect;
  bool Viewable = false;
  bool OverrideRedirect = false;
  int Stack = -1;  // index among the root's children, bottom first
};

class PopupSizingX11Test : public TFieldsX11Fixture {
protected:
  void Populate() override {
    Form->SetCaption("Sizing a drop-down under X11");
    Combo = new TcxComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(16, 16, 160, 21);
    Combo->GetProperties()->SetDropDownSizeable(true);
    for (const char* T : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa"})
      Combo->GetProperties()->GetItems()->Add(T);
  }
  // Every child of the root window the server has, bottom first, with the
  // drag frame's windows picked out by their title.
  std::vector<TServerWindow> RootChildren(std::vector<TServerWindow>* Frames = nullptr) {
    X->Flush();
    XDisplay* Dpy = Session->Dpy();
    XSync(Dpy, False);
    Window Root = 0, Parent = 0, *Kids = nullptr;
    unsigned N = 0;
    std::vector<TServerWindow> Out;
    if (!XQueryTree(Dpy, DefaultRootWindow(Dpy), &Root, &Parent, &Kids, &N)) return Out;
    for (unsigned I = 0; I < N; ++I) {
      XWindowAttributes A;
      if (!XGetWindowAttributes(Dpy, Kids[I], &A)) continue;
      TServerWindow W{Kids[I], {A.x, A.y, A.x + A.width, A.y + A.height}, A.map_state == IsViewable,
                      A.override_redirect == True, int(I)};
      Out.push_back(W);
      if (Frames && Session->Title(Kids[I]) == "sourcelux drag frame") Frames->push_back(W);
    }
    if (Kids) XFree(Kids);
    return Out;
  }
  std::vector<TServerWindow> FrameWindows() {
    std::vector<TServerWindow> Frames;
    RootChildren(&Frames);
    return Frames;
  }
  // The frame as the popup draws it: its bounds less the shadow band.
  TRect ExpectedFrame(const TRect& Bounds) const {
    const int S = Combo->PopupWindow()->GetShadow() ? 3 : 0;
    return {Bounds.Left, Bounds.Top, Bounds.Right - S, Bounds.Bottom - S};
  }
  int FrameThickness() const { return std::max(Combo->PopupWindow()->PopupViewInfo()->FrameWidth(), 2); }

  // Opens the list and presses the pointer on the middle of its grip.
  TPoint OpenAndPressTheGrip() {
    Combo->SetFocus();
    Combo->SetDroppedDown(true);
    EXPECT_TRUE(PumpUntil([&] {
      return Combo->GetDroppedDown() && Viewable(X->XWindowOf(Combo->PopupWindow()->Handle()));
    }));
    Settle(200);
    TcxCustomEditPopupWindow* W = Combo->PopupWindow();
    const TRect G = W->PopupViewInfo()->SizeGripSizingRect;
    const TPoint From = W->ClientToScreen({(G.Left + G.Right) / 2, (G.Top + G.Bottom) / 2});
    Session->MoveTo(From.X, From.Y);
    Settle(100);
    Session->Button(1, true);
    EXPECT_TRUE(PumpUntil([] { return TcxCustomEditPopupWindow::IsSizing(); }));
    return From;
  }
  // Moves the pressed pointer by (DX, DY) in a few steps and waits until
  // the frame has followed.
  TRect DragBy(TPoint From, int DX, int DY) {
    const TRect Start = TcxCustomEditPopupWindow::SizingFrameRect();
    for (int I = 1; I <= 4; ++I) {
      Session->MoveTo(From.X + DX * I / 4, From.Y + DY * I / 4);
      Settle(50);
    }
    EXPECT_TRUE(PumpUntil([&] { return TcxCustomEditPopupWindow::SizingFrameRect() != Start; }));
    Settle(100);
    return TcxCustomEditPopupWindow::SizingFrameRect();
  }
  void Release() {
    Session->Button(1, false);
    EXPECT_TRUE(PumpUntil([] { return !TcxCustomEditPopupWindow::IsSizing(); }));
  }
  // The popup's X window's size, as the server has it.
  TSize PopupOnServer() {
    XWindowAttributes A{};
    XGetWindowAttributes(Session->Dpy(), X->XWindowOf(Combo->PopupWindow()->Handle()), &A);
    return {A.width, A.height};
  }
  TcxComboBox* Combo = nullptr;
};
}  // namespace

TEST_F(PopupSizingX11Test, TheFrameIsAWindowAboveThePopupWhileTheGripIsDragged) {
  const TPoint From = OpenAndPressTheGrip();
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  const TRect Before = W->BoundsRect();
  ASSERT_TRUE(PumpUntil([&] { return FrameWindows().size() == 1; })) << "shown as soon as the grip is pressed";
  EXPECT_EQ(FrameWindows()[0].Rect, ExpectedFrame(Before));

  const TRect Moved = DragBy(From, 60, 48);
  EXPECT_EQ(Moved.TopLeft(), Before.TopLeft()) << "the edges away from the grip stay";
  EXPECT_GT(Moved.Right, Before.Right);
  EXPECT_GT(Moved.Bottom, Before.Bottom);
  EXPECT_EQ(W->BoundsRect(), Before) << "the popup keeps its size until the release";
  std::vector<TServerWindow> Frames;
  const std::vector<TServerWindow> All = RootChildren(&Frames);
  ASSERT_EQ(Frames.size(), 1u);
  const TServerWindow& F = Frames[0];
  const TRect Want = ExpectedFrame(Moved);
  EXPECT_EQ(F.Rect, Want);
  EXPECT_TRUE(F.Viewable);
  EXPECT_TRUE(F.OverrideRedirect) << "the window manager neither frames nor places it";
  for (const TServerWindow& C : All) {
    if (C.Id == X->XWindowOf(W->Handle())) {
      EXPECT_GT(F.Stack, C.Stack) << "stacked above the popup";
    }
  }

  // Shaped to the band along its edges: the inside shows what lies below.
  int Count = 0, Ordering = 0;
  XRectangle* Rs = XShapeGetRectangles(Session->Dpy(), F.Id, ShapeBounding, &Count, &Ordering);
  ASSERT_NE(Rs, nullptr);
  auto Inside = [&](int PX, int PY) {
    for (int I = 0; I < Count; ++I)
      if (PX >= Rs[I].x && PY >= Rs[I].y && PX < Rs[I].x + Rs[I].width && PY < Rs[I].y + Rs[I].height) return true;
    return false;
  };
  const int T = FrameThickness();
  EXPECT_TRUE(Inside(0, 0));
  EXPECT_TRUE(Inside(T - 1, Want.Height() / 2));
  EXPECT_FALSE(Inside(T, Want.Height() / 2));
  EXPECT_TRUE(Inside(Want.Width() - 1, Want.Height() - 1));
  EXPECT_FALSE(Inside(Want.Width() / 2, Want.Height() / 2));
  XFree(Rs);

  // What the user sees: the screen around the popup, with the dotted frame.
  const TRect Area{Before.Left - 20, Before.Top - 40, Moved.Right + 20, Moved.Bottom + 20};
  const std::vector<std::uint32_t> Px =
      Session->Grab(DefaultRootWindow(Session->Dpy()), Area.Left, Area.Top, Area.Width(), Area.Height());
  ASSERT_EQ(Px.size(), std::size_t(Area.Width()) * std::size_t(Area.Height()));
  WritePng(sxtest::ShotPath("popup-sizing-frame-x11.png"), Area.Width(), Area.Height(), Px.data());
  auto At = [&](int SX, int SY) { return Px[std::size_t(SY - Area.Top) * std::size_t(Area.Width()) + std::size_t(SX - Area.Left)]; };
  // Black where the screen position's coordinates add up to an even number,
  // white between: dots that line up whatever the frame's position.
  const int Y = Want.Top + Want.Height() / 2;
  for (int X0 : {Want.Left, Want.Right - 1}) {
    EXPECT_EQ(At(X0, Y), ((X0 + Y) & 1) ? 0xFFFFFFu : 0u) << X0;
    EXPECT_EQ(At(X0, Y + 1), ((X0 + Y + 1) & 1) ? 0xFFFFFFu : 0u) << X0;
  }
  EXPECT_EQ(At(Moved.Right - 1 - 10, Y), At(Moved.Right - 1 - 11, Y))
      << "inside the new frame, past the old popup: what lies below, not dots";

  Release();
  EXPECT_TRUE(PumpUntil([&] { return FrameWindows().empty(); })) << "gone with the release";
  EXPECT_EQ(W->BoundsRect(), Moved) << "the popup takes the frame's size";
  EXPECT_TRUE(PumpUntil([&] { return PopupOnServer() == TSize{Moved.Width(), Moved.Height()}; }));
  EXPECT_TRUE(Combo->GetDroppedDown());
  Combo->SetDroppedDown(false);
}

// A server without the shape extension gets four strips that together
// make up the same band.
TEST_F(PopupSizingX11Test, WithoutTheShapeExtensionTheFrameIsFourStrips) {
  X->SetShapeExtension(false);
  const TPoint From = OpenAndPressTheGrip();
  const TRect Moved = DragBy(From, 50, 32);
  const TRect Want = ExpectedFrame(Moved);
  const int T = FrameThickness();
  std::vector<TServerWindow> Frames = FrameWindows();
  ASSERT_EQ(Frames.size(), 4u);
  long Area = 0;
  TRect Union = Frames[0].Rect;
  for (const TServerWindow& F : Frames) {
    EXPECT_TRUE(F.Viewable);
    EXPECT_TRUE(F.Rect.Width() == T || F.Rect.Height() == T) << "a strip as thick as the frame";
    Area += long(F.Rect.Width()) * F.Rect.Height();
    Union = {std::min(Union.Left, F.Rect.Left), std::min(Union.Top, F.Rect.Top), std::max(Union.Right, F.Rect.Right),
             std::max(Union.Bottom, F.Rect.Bottom)};
  }
  EXPECT_EQ(Union, Want);
  EXPECT_EQ(Area, long(Want.Width()) * Want.Height() - long(Want.Width() - 2 * T) * (Want.Height() - 2 * T))
      << "the band, each pixel once";
  Release();
  EXPECT_TRUE(PumpUntil([&] { return FrameWindows().empty(); }));
  EXPECT_EQ(Combo->PopupWindow()->BoundsRect(), Moved);
  Combo->SetDroppedDown(false);
}
