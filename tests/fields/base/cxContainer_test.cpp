// The container through the demonstration form: focus and keys, the hot
// state by the mouse, the disabled style, border extents, the shadow and
// the window region, and the borders as painted.
#include <string>
#include "fields/FieldsTestSupport.h"
#include "platform/forms/DragImageList.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/EditControl.h"
#include "platform/win/ImageListDrag.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

namespace {
using BS = TcxContainerBorderStyle;

// Tests a single bit, because ContainerState is a set of flags and may hold others at the same
// time.
bool Hot(TcxContainer* C) { return (C->ViewInfo()->ContainerState & cxcs::Hot) != 0; }

// The container and its inner control must count as one tab stop: Tab from the EDIT goes on to the
// next box, and Shift+Tab comes back into the EDIT.
TEST_F(FieldsDemoTest, FocusGoesToTheInnerControlAndTabLeavesIt) {
  TcxDemoContainer* Host = Box("EditHost");
  ASSERT_NE(Host->Edit(), nullptr);
  Host->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), Host->Edit()->Handle()) << "the container hands the focus on";
  EXPECT_TRUE(Host->Focused());
  EXPECT_TRUE(Host->ViewInfo()->ContainerState & cxcs::Focused);
  sxtest::Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), Box("Transparent")->Handle()) << "Tab goes to the next control";
  EXPECT_FALSE(Host->ViewInfo()->ContainerState & cxcs::Focused);
  sxtest::Key(VK_TAB, /*Ctrl=*/false, /*Shift=*/true);
  Pump();
  EXPECT_EQ(GetFocus(), Host->Edit()->Handle()) << "Shift+Tab comes back into the inner control";
  // From the EDIT, Shift+Tab has to skip the container's own window; stopping there would hand the
  // focus straight back to the EDIT.
  sxtest::Key(VK_TAB, /*Ctrl=*/false, /*Shift=*/true);
  Pump();
  EXPECT_EQ(GetFocus(), Box("Shadowed")->Handle());
}

TEST_F(FieldsDemoTest, KeysOfTheContainerGoToTheInnerControl) {
  TcxDemoContainer* Host = Box("EditHost");
  Host->SetFocus();
  Pump();
  sxtest::Type("ab");
  Pump();
  EXPECT_EQ(Host->Edit()->GetText(), "ab");
  // Sent straight to the container's window, past the focus, so the container itself has to
  // forward it. SendMessage returns after handling, so no Pump is needed.
  SendMessageA(Host->Handle(), WM_CHAR, 'c', 0);
  EXPECT_EQ(Host->Edit()->GetText(), "abc") << "a character sent to the container reaches the EDIT";
}

TEST_F(FieldsDemoTest, TheMouseMakesAContainerHotOnlyWithNothingHeld) {
  TcxDemoContainer* C = Box("BorderSingle");
  // The pointer may still be where an earlier step left it, so it is moved off before the normal
  // state is assumed.
  MouseAway();
  ASSERT_FALSE(Hot(C));
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_TRUE(Hot(C));
  EXPECT_EQ(C->ActiveStyle(), C->Styles()->Hot());
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsThick) << "a single border becomes thick while hot";
  MouseAway();
  EXPECT_FALSE(Hot(C)) << "leaving the hot area returns it to normal";
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsSingle);

  // The key goes down before the pointer arrives, since what counts is the state at the moment of
  // entering.
  D().KeyDown(VK_SHIFT);
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_FALSE(Hot(C)) << "not with a key held";
  // The key is released and the pointer taken away first, so the next check fails only because of
  // the button.
  D().KeyUp(VK_SHIFT);
  MouseAway();
  // The button is pressed on the form outside the container and is still held when the pointer
  // moves in.
  const TPoint Out = Form->ClientToScreen({4, 150});
  D().MouseDown(Out.X, Out.Y);
  Pump();
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_FALSE(Hot(C)) << "not with a button held";
  D().MouseUp(Out.X, Out.Y);
  Pump();
}

TEST_F(FieldsDemoTest, ADisabledContainerUsesTheDisabledStyleAndIsNeverHot) {
  TcxDemoContainer* C = Box("Disabled");
  sxtest::HoverAt(C, 20, 10);
  Pump();
  // Compares the whole state, not one bit, so a hot flag next to the disabled one would fail.
  EXPECT_EQ(C->ViewInfo()->ContainerState, cxcs::Disabled);
  EXPECT_EQ(C->ActiveStyle(), C->Styles()->Disabled());
  EXPECT_EQ(C->ViewInfo()->BorderColor, clBtnShadow);
  EXPECT_EQ(C->ViewInfo()->BackgroundColor, clBtnFace);
  C->SetEnabled(true);
  Pump();
  // The pointer is still over the container, so after enabling it may well be hot; the test only
  // asks that the disabled style is no longer used.
  EXPECT_EQ(C->ActiveStyle() == C->Styles()->Disabled(), false);
}

TEST_F(FieldsDemoTest, BorderExtentsAndClientRectangles) {
  struct TCase {
    const char* Name;
    TRect Margins;
  } const Cases[] = {
      {"BorderNone", {0, 0, 0, 0}},      {"BorderSingle", {1, 1, 1, 1}}, {"BorderThick", {2, 2, 2, 2}},
      {"Border3D", {2, 2, 2, 2}},        {"BorderFlat", {2, 2, 2, 2}},   {"BorderUltraFlat", {1, 1, 1, 1}},
      {"Transparent", {2, 2, 2, 2}},     {"Shadowed", {1, 1, 4, 4}},
  };
  // A hot single border turns thick and would widen the margins from 1 to 2, so the pointer must
  // be off the boxes.
  MouseAway();
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TcxDemoContainer* C = Box(T.Name);
    TRect M;
    C->GetBorderExtent(M);
    EXPECT_EQ(M, T.Margins);
    const TRect& M0 = T.Margins;
    // The right and bottom margins are taken off the size: a shadowed box of 100 by 20 with
    // margins 1, 1, 4, 4 has the client rectangle 1, 1, 96, 16.
    EXPECT_EQ(C->ViewInfo()->ClientRect, (TRect{M0.Left, M0.Top, C->GetWidth() - M0.Right, C->GetHeight() - M0.Bottom}));
  }
  TcxDemoContainer* Host = Box("EditHost");
  EXPECT_EQ(Host->Edit()->BoundsRect(), Host->ViewInfo()->ClientRect) << "the inner control fills the client";
}

TEST_F(FieldsDemoTest, TheShadowIsOutsideTheHotAreaAndTheRegionLacksItsCorners) {
  TcxDemoContainer* C = Box("Shadowed");
  const int W = C->GetWidth(), H = C->GetHeight();
  // The shadow is 3 pixels wide at the right and bottom; with the border of 1 that gives the
  // margin of 4 the extents test expects.
  EXPECT_EQ(C->GetHotTrackArea(), (TRect{0, 0, W - 3, H - 3}));
  sxtest::HoverAt(C, W - 2, H / 2);
  Pump();
  EXPECT_FALSE(Hot(C)) << "over the shadow";
  // GetWindowRgn copies into a region that already exists, so an empty one is made first, and the
  // test has to delete it.
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(C->Handle(), Rgn), ERROR);
  // The region is the box without its last 3 columns and rows, joined with the shadow moved 3
  // right and down. The top right and bottom left corners are in neither: W - 1, 2 is out while W
  // - 1, 3 is in.
  const struct {
    TPoint P;
    bool In;
  } Points[] = {{{0, 0}, true},          {{W - 4, H - 4}, true}, {{W - 1, H - 1}, true},  {{W - 1, 3}, true},
                {{W - 1, 2}, false},     {{W - 3, 0}, false},    {{2, H - 1}, false},     {{0, H - 3}, false},
                {{3, H - 1}, true}};
  for (const auto& T : Points) EXPECT_EQ(PtInRegion(Rgn, T.P.X, T.P.Y) != FALSE, T.In) << T.P.X << "," << T.P.Y;
  DeleteObject(Rgn);
}

TEST_F(FieldsDemoTest, AControllerGivesItsValuesToLinkedContainers) {
  TcxDemoContainer* C = Box("Controlled");
  MouseAway();
  EXPECT_EQ(C->Styles()->Normal()->GetStyleController(), Form->FindComponent("Controller"));
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsThick);
  EXPECT_EQ(C->ViewInfo()->BackgroundColor, clInfoBk);
  EXPECT_EQ(C->ViewInfo()->BorderColor, clNavy);
  sxtest::HoverAt(C, 20, 10);
  Pump();
  // No value is assigned on the container itself, so normal and hot border colours both come
  // through the link.
  EXPECT_EQ(C->ViewInfo()->BorderColor, clRed) << "the controller's hot style";
}

TEST_F(FieldsDemoTest, SettingColorOnTheControlAssignsItInTheNormalStyle) {
  TcxDemoContainer* C = Box("BorderSingle");
  C->SetColor(clAqua);
  EXPECT_TRUE(C->Styles()->Normal()->IsOwnValueAssigned(cxsv::Color));
  EXPECT_EQ(C->Styles()->Normal()->GetColor(), clAqua);
  // The new form colour would flow into a container that follows its parent; the colour assigned
  // above has to stop it.
  Form->SetColor(clYellow);
  Pump();
  EXPECT_EQ(C->ViewInfo()->BackgroundColor, clAqua) << "a parent colour change does not override it";
}

// A container that takes Tab itself (its wanted keys) moves the focus on
// by its own key handling: forwards with Tab, backwards with Shift+Tab.
TEST_F(FieldsDemoTest, AContainerTakingTabMovesTheFocusBothWays) {
  TcxDemoContainer* Controlled = Box("Controlled");
  TcxDemoContainer* Before = Box("Transparent");
  // Both boxes need the Tab bit: the first to go back with Shift+Tab, the second to come forward
  // again with Tab.
  for (TcxDemoContainer* C : {Controlled, Before}) C->SetWantedKeys(1u << wkTab);
  Controlled->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), Controlled->Handle());
  sxtest::Key(VK_TAB, /*Ctrl=*/false, /*Shift=*/true);
  Pump();
  EXPECT_EQ(GetFocus(), Before->Handle()) << "Shift+Tab goes back";
  sxtest::Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), Controlled->Handle()) << "Tab goes on";
}

TEST_F(FieldsDemoTest, AParentsColourKeepsFlowingIntoAContainerWithoutItsOwn) {
  TcxDemoContainer* C = Box("BorderThick");
  TcxContainerStyle* N = C->Styles()->Normal();
  C->SetParentColor(true);
  // Two colours in turn: had the first been stored as the container's own, the second would not
  // arrive.
  for (TColor Parent : {clYellow, clLime}) {
    Form->SetColor(Parent);
    Pump();
    EXPECT_TRUE(C->GetParentColor());
    EXPECT_FALSE(N->IsOwnValueAssigned(cxsv::Color)) << "the parent's colour is not the control's own";
    EXPECT_EQ(C->GetColor(), Parent);
  }
  EXPECT_TRUE(C->GetParentFont()) << "showing the style's unassigned font is no font of its own";
}

// A parent's font reaches a container that follows it and the font its
// style draws with, without becoming the style's own.
TEST_F(FieldsDemoTest, AParentsFontReachesTheStyleWithoutBecomingItsOwn) {
  TcxDemoContainer* C = Box("BorderThick");
  TcxContainerStyle* N = C->Styles()->Normal();
  // Both conditions are needed for the form's font to flow in; an own font in the style would
  // block it.
  ASSERT_TRUE(C->GetParentFont());
  ASSERT_FALSE(N->IsOwnValueAssigned(cxsv::Font));
  for (int Size : {15, 9}) {
    SCOPED_TRACE(Size);
    // Set on the form only; the size then has to show in the control's font, the style's font and
    // the font used for drawing.
    Form->GetFont()->SetSize(Size);
    Pump();
    EXPECT_EQ(C->GetFont()->GetSize(), Size);
    EXPECT_EQ(N->GetFont()->GetSize(), Size);
    EXPECT_EQ(N->GetVisibleFont()->GetSize(), Size) << "drawn with it";
    EXPECT_FALSE(N->IsOwnValueAssigned(cxsv::Font));
    EXPECT_TRUE(C->GetParentFont());
  }
}

TEST_F(FieldsDemoTest, ScalingScalesTheStylesOwnFontOnce) {
  TcxDemoContainer* C = Box("BorderSingle");
  TcxContainerStyle* N = C->Styles()->Normal();
  TFont F;
  // Copies the present font, so that only the size differs when it is set as the style's own.
  F.Assign(N->GetFont());
  F.SetSize(10);
  N->SetFont(&F);
  ASSERT_TRUE(N->IsOwnValueAssigned(cxsv::Font));
  const int W = C->GetWidth();
  C->ScaleBy(3, 2);
  // 10 * 3 / 2 is 15. Scaling the style's font and then again through the control's font would end
  // at 22 or so.
  EXPECT_EQ(N->GetFont()->GetSize(), 15);
  EXPECT_EQ(C->GetFont()->GetSize(), 15) << "the control shows the style's font";
  EXPECT_EQ(C->GetWidth(), W * 3 / 2);
  // A ratio of 1 must leave the size alone, so repeated scaling calls do not drift.
  C->ScaleBy(2, 2);
  EXPECT_EQ(N->GetFont()->GetSize(), 15);
}

TEST_F(FieldsDemoTest, AChildStickingOutOfTheClientAreaIsClippedToIt) {
  // Makes the container's AlignControls callable from the test, which drives it directly with
  // chosen rectangles.
  struct TAligning : TcxDemoContainer {
    using TcxDemoContainer::TcxDemoContainer;
    using TcxContainer::AlignControls;
  };
  auto* C = new TAligning(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(300, 520, 120, 40);
  auto* Child = new TEdit(C);
  Child->SetParent(C);
  Pump();
  const TRect Client = C->ViewInfo()->ClientRect;
  struct TCase {
    TRect Bounds;
    bool Clipped;
    TRect Region;  // child coordinates
  };
  // The regions count from the child's own corner. Starting 4 left of the client, a child 24 wide
  // keeps columns 4 to 24; one of 20 by 10 that reaches 10 and 5 beyond the lower right keeps its
  // first 10 by 5.
  const TCase Cases[] = {
      {{Client.Left, Client.Top, Client.Left + 20, Client.Top + 10}, false, {}},
      {{Client.Left - 4, Client.Top, Client.Left + 20, Client.Top + 10}, true, {4, 0, 24, 10}},
      {{Client.Right - 10, Client.Bottom - 5, Client.Right + 10, Client.Bottom + 5}, true, {0, 0, 10, 5}},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Clipped);
    Child->SetBoundsRect(T.Bounds);
    // AlignControls gets a copy, so nothing it does to the rectangle affects the later cases.
    TRect R = Client;
    C->AlignControls(Child, R);
    HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
    // ERROR here means the window has no region, which is the expected state for a child that lies
    // fully inside.
    const bool Has = GetWindowRgn(Child->Handle(), Rgn) != ERROR;
    EXPECT_EQ(Has, T.Clipped);
    TRect Kept;
    EXPECT_EQ(C->GetInnerControlRegion(Kept), T.Clipped);
    if (Has) {
      TRect Box;
      GetRgnBox(Rgn, &Box);
      EXPECT_EQ(Box, T.Region);
      EXPECT_EQ(Kept, T.Region);
    }
    DeleteObject(Rgn);
  }
  // Puts the child back inside first, which drops the region left by the last case; a region found
  // at the end could then only come from the locked call.
  Child->SetBoundsRect(Cases[0].Bounds);
  TRect Inside = Client;
  C->AlignControls(Child, Inside);
  C->LockAlignControls(true);
  Child->SetBoundsRect(Cases[1].Bounds);
  TRect R = Client;
  C->AlignControls(Child, R);
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(Child->Handle(), Rgn), ERROR) << "locked: nothing happens";
  DeleteObject(Rgn);
  C->LockAlignControls(false);
}

TEST_F(FieldsDemoTest, DragSettingsReachTheInnerControlAndTheWindowStartsWithoutItsCaption) {
  TcxDemoContainer* Host = Box("EditHost");
  Host->SetDragMode(dmAutomatic);
  Host->SetDragKind(dkDock);
  EXPECT_EQ(Host->Edit()->GetDragMode(), dmAutomatic);
  EXPECT_EQ(Host->Edit()->GetDragKind(), dkDock);
  // Back to manual, to show that later changes are passed on too and not just the first.
  Host->SetDragMode(dmManual);
  EXPECT_EQ(Host->Edit()->GetDragMode(), dmManual);

  // The caption goes in after creation, through the default procedure.
  struct TCaptioned : TcxDemoContainer {
    using TcxDemoContainer::TcxDemoContainer;
    // Starts with a text that cannot pass for an empty caption, so the check fails if the creation
    // message never arrives.
    std::string CreatedWith = "(not seen)";
    void WndProc(TMessage& Message) override {
      // The first message that carries the creation data, with the window's name as it was given
      // to the create call; a null name counts as empty.
      if (Message.Msg == WM_NCCREATE) {
        const auto* Cs = reinterpret_cast<const CREATESTRUCTA*>(Message.LParam);
        CreatedWith = Cs && Cs->lpszName ? Cs->lpszName : "";
      }
      TcxDemoContainer::WndProc(Message);
    }
  };
  auto* C = new TCaptioned(Form.get());
  C->SetCaption("Named");
  C->SetParent(Form.get());
  C->SetBounds(300, 570, 80, 20);
  // Forces the window to exist now; the caption was set before there was a parent to create it in.
  C->HandleNeeded();
  char Text[32] = {};
  GetWindowTextA(C->Handle(), Text, sizeof(Text));
  EXPECT_STREQ(Text, "Named");
  EXPECT_EQ(C->CreatedWith, "") << "created with an empty caption";
}

// What the user drags is the inner control: the container hands out its
// pictures, and they show over the container while dragged.
TEST_F(FieldsDemoTest, ADraggedContainerShowsTheInnerControlsPictures) {
  struct TPictured : TEdit {
    using TEdit::TEdit;
    TDragImageList Images{nullptr};
    // Null while the list is empty, which lets the test see the container pass on both answers.
    TDragImageList* GetDragImages() override { return Images.Count() > 0 ? &Images : nullptr; }
  };
  auto* C = new TcxDemoContainer(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(300, 520, 120, 40);
  auto* Inner = new TPictured(C);
  Inner->SetParent(C);
  C->SetInnerControl(Inner);
  Pump();
  EXPECT_EQ(C->GetDragImages(), nullptr) << "an inner control without pictures";
  TBitmap B;
  B.SetSize(8, 8);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect({0, 0, 8, 8});
  Inner->Images.SetSize(8, 8);
  Inner->Images.Add(&B, nullptr);
  TDragImageList* Images = C->GetDragImages();
  // The very same list is expected, not a copy, so the container must not free what it returns.
  ASSERT_EQ(Images, &Inner->Images);
  ASSERT_TRUE(Images->SetDragImage(0, 2, 2));
  // Locked on the inner window, under the pointer, as a drag shows them.
  TRect W;
  GetWindowRect(Inner->Handle(), &W);
  // The image is placed by its hot spot: with 2, 2 as the hot spot and 20, 10 as the point, the 8
  // by 8 square covers columns 18 to 25 and rows 8 to 15 of the window.
  ASSERT_TRUE(Images->BeginDrag(Inner->Handle(), 20, 10));
  EXPECT_TRUE(ImageListDragShowing());
  EXPECT_EQ(D().ScreenPixel(W.Left + 20, W.Top + 10), COLORREF(RGB(255, 0, 0))) << "the hot spot at the point";
  ASSERT_TRUE(Images->DragMove(60, 12));
  EXPECT_EQ(D().ScreenPixel(W.Left + 60, W.Top + 12), COLORREF(RGB(255, 0, 0)));
  // The moved square starts at column 58, so the old spot must show the window's own pixels again.
  EXPECT_NE(D().ScreenPixel(W.Left + 20, W.Top + 10), COLORREF(RGB(255, 0, 0))) << "gone from where it was";
  Images->EndDrag();
  EXPECT_FALSE(ImageListDragShowing());
  EXPECT_FALSE(Images->SetDragImage(1, 0, 0)) << "no second image";
}

// A container moved while its own window holds the focus hands the focus
// on to its inner control, as focusing it does.
TEST_F(FieldsDemoTest, MovingAContainerThatHoldsTheFocusHandsItToTheInnerControl) {
  TcxDemoContainer* Host = Box("EditHost");
  // A disabled inner control cannot take the focus, which is the way to leave it on the
  // container's own window.
  Host->Edit()->SetEnabled(false);
  Host->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), Host->Handle()) << "an inner control that cannot focus leaves it with the container";
  Host->Edit()->SetEnabled(true);
  Pump();
  // Enabling the inner control does not move the focus by itself; only the move below does.
  ASSERT_EQ(GetFocus(), Host->Handle());
  Host->SetBounds(Host->GetLeft() + 2, Host->GetTop(), Host->GetWidth(), Host->GetHeight());
  // Checked without a Pump, so the hand-over has to happen inside SetBounds.
  EXPECT_EQ(GetFocus(), Host->Edit()->Handle());
  EXPECT_EQ(Form->GetActiveControl(), Host->Edit());
}

// A kind that uses scroll bars shows its inner window's system bars as its
// own, where they are, with their range and position, when asked.
TEST_F(FieldsDemoTest, AContainerMirrorsTheInnerWindowsScrollBars) {
  struct TMirroring : TcxDemoContainer {
    using TcxDemoContainer::TcxDemoContainer;
    // Switches the mirroring on for this kind of container.
    bool UsesScrollBars() const override { return true; }
  };
  auto* C = new TMirroring(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(300, 520, 160, 80);
  auto* Memo = new TMemo(C);
  Memo->SetParent(C);
  Memo->SetScrollBars(ssVertical);
  // Forty lines are far more than a box 80 pixels high can show, so the vertical bar has a real
  // range.
  for (int I = 0; I < 40; ++I) Memo->GetLines()->Add("line " + IntToStr(I));
  C->SetInnerControl(Memo);
  Pump();
  // The recalculation is posted, not done at once, so the mirrored bars can be read only after the
  // Pump.
  C->PostRecalcScrollBars();
  Pump();
  TcxControlScrollBar* V = C->VScrollBar();
  ASSERT_NE(V, nullptr);
  SCROLLBARINFO Info;
  ASSERT_TRUE(GetScrollBarInfo(Memo->Handle(), OBJID_VSCROLL, &Info));
  // The system gives the bar's rectangle in screen coordinates, while the mirror's bounds are
  // relative to the container.
  const TPoint TL = C->ScreenToClient({Info.rcScrollBar.Left, Info.rcScrollBar.Top});
  EXPECT_TRUE(V->GetVisible());
  EXPECT_EQ(V->BoundsRect(),
            (TRect{TL.X, TL.Y, TL.X + Info.rcScrollBar.Width(), TL.Y + Info.rcScrollBar.Height()}))
      << "over the system bar";
  EXPECT_FALSE(C->HScrollBar()->GetVisible()) << "the window has no horizontal bar";
  for (int Lines : {0, 7}) {
    SCOPED_TRACE(Lines);
    // EM_LINESCROLL moves by a number of lines, not to a line: 0 keeps the memo at the top and 7
    // then scrolls it down.
    SendMessageA(Memo->Handle(), EM_LINESCROLL, 0, Lines);
    C->PostRecalcScrollBars();
    Pump();
    SCROLLINFO Si{};
    // GetScrollInfo needs the structure's size filled in before the call. Its answers serve as the
    // wanted values, so no font-dependent numbers are fixed here.
    Si.cbSize = sizeof(Si);
    Si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Memo->Handle(), SB_VERT, &Si));
    EXPECT_EQ(V->GetMin(), Si.nMin);
    EXPECT_EQ(V->GetMax(), Si.nMax);
    EXPECT_EQ(V->GetPageSize(), Integer(Si.nPage));
    EXPECT_EQ(V->GetPosition(), Si.nPos);
  }
  C->SetEnabled(false);
  // Unlike the range and position, the enabled state follows at once, with no recalculation asked
  // for.
  EXPECT_FALSE(V->GetEnabled()) << "the bars follow the control";
  C->SetEnabled(true);
  EXPECT_TRUE(V->GetEnabled());
  Memo->SetScrollBars(ssNone);
  // Taking the memo's bar away has to be followed by a new recalculation before the mirror is
  // expected to hide.
  C->PostRecalcScrollBars();
  Pump();
  EXPECT_FALSE(V->GetVisible()) << "no system bar, no mirror";
}

}  // namespace
