// The combo box on a real X server: its list opened with the pointer and
// the keys through XTest and an item chosen, words of other scripts typed
// on their layouts and pasted from another program, and an open list
// closed by a click in another X client's window and by the window manager
// closing the form.
#include "X11Fixture.h"

#include <X11/keysym.h>
#include <unistd.h>

#include "fields/cxFieldsLibrary.h"
#include "fields/dropdown/cxComboBox.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Window.h"

#define Display XDisplay
#define Screen XScreen
#define Time XTime
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#undef Display
#undef Screen
#undef Time
#undef KeyPress

namespace {
class ComboX11Test : public TX11Fixture {
protected:
  void SetUp() override {
    if (!OpenDisplay()) GTEST_SKIP() << "no X server";
    App = std::make_unique<TApplication>(nullptr);
    Library = std::make_unique<TFieldsLibrary>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 320, 240);
    Form->SetCaption("Combo under X11");
    Combo = new TcxComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(16, 16, 160, 21);
    for (const char* T : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}) Combo->GetProperties()->GetItems()->Add(T);
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(Form->Handle())); }));
    Combo->SetFocus();
    Settle();
  }
  void TearDown() override {
    Form.reset();
    Library.reset();
    if (Other) {
      XCloseDisplay(Other);
      Other = nullptr;
    }
    CloseDisplay();
  }
  // The combo's point in screen coordinates.
  TPoint Screen(TPoint C) { return Combo->ClientToScreen(C); }
  bool ListShown() {
    return Combo->GetDroppedDown() && Viewable(X->XWindowOf(Combo->PopupWindow()->Handle()));
  }
  void ClickButton() {
    const TRect B = Combo->EditViewInfo()->Buttons.at(0)->Bounds;
    const TPoint S = Screen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
    // Pressed and released apart: the server sends the release to the
    // editor that holds the pointer, while the list is already open.
    Session->MoveTo(S.X, S.Y);
    Settle(100);
    Session->Button(1, true);
    Settle(100);
    Session->Button(1, false);
    Settle(100);
  }
  // A plain window of another X client, mapped beside the form.
  unsigned long OtherClientWindow() {
    Other = XOpenDisplay(Session->Name().c_str());
    if (!Other) return 0;
    const int S = DefaultScreen(Other);
    const Window W = XCreateSimpleWindow(Other, RootWindow(Other, S), 600, 120, 200, 150, 0, BlackPixel(Other, S),
                                         WhitePixel(Other, S));
    XStoreName(Other, W, "Another client");
    XSelectInput(Other, W, ButtonPressMask);
    XMapRaised(Other, W);
    XFlush(Other);
    return W;
  }
  std::unique_ptr<TFieldsLibrary> Library;
  std::unique_ptr<TForm> Form;
  TcxComboBox* Combo = nullptr;
  XDisplay* Other = nullptr;
};
}  // namespace

// Words of scripts the code page lacks, entered as a user enters them:
// typed on the layouts of their scripts (a Greek letter with a dead accent
// too) and pasted from another program's copy. Each selects the item of
// its characters in the list that opens, not the first one whose ANSI
// form is the same question marks.
TEST_F(ComboX11Test, WordsTypedOnTheirLayoutsOrPastedSelectTheirItems) {
  for (const char* Tool : {"/usr/bin/setxkbmap", "/usr/bin/xdotool", "/usr/bin/xclip"})
    if (access(Tool, X_OK) != 0) GTEST_SKIP() << "no " << Tool;
  TAnsiCodePageOverride Acp(1252);
  struct TStep {
    const char* Layout;   // setxkbmap's arguments
    const char* Typing;   // the typing tool's command; null: Paste is pasted
    const char* Paste;    // what another program copies, UTF-8
    const char16_t* Items[2];
  };
  const TStep Steps[] = {
      {"-layout ru", "xdotool type --delay 60 '\xD0\xBF\xD1\x80'", nullptr, {u"Москва", u"Привет"}},  // пр
      {"-layout gr", "xdotool key --delay 60 dead_acute Greek_alpha", nullptr, {u"όμως", u"άλφα"}},
      {"-layout us", nullptr, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", {u"Москва", u"Привет"}},
      {"-layout us", nullptr, "\xCE\xAC\xCE\xBB", {u"όμως", u"άλφα"}},  // άλ
  };
  struct TUsLayoutAfter {
    TX11Session* Session;
    ~TUsLayoutAfter() { sxtest::RunStatus(Session->Command("setxkbmap -layout us"), 20); }
  } UsAfter{Session};
  Combo->GetProperties()->SetImmediateDropDown(true);
  for (const TStep& S : Steps) {
    SCOPED_TRACE(std::string(S.Layout) + (S.Typing ? " typed" : " pasted"));
    TWideLinesStringList* Items = Combo->GetProperties()->GetWideItems();
    Items->Clear();
    for (const char16_t* T : S.Items) Items->AddWide(T);
    Combo->SetEditValue(Null());
    Combo->SetFocus();
    ASSERT_EQ(sxtest::RunStatus(Session->Command(std::string("setxkbmap ") + S.Layout), 20), 0);
    Settle();
    // The other program serves its copy until the clipboard is taken from
    // it (a minute at most).
    struct TOtherCopy {
      std::thread Server;
      ~TOtherCopy() {
        if (!Server.joinable()) return;
        Clipboard()->SetAsText("taken");
        Server.join();
      }
    } Copy;
    if (S.Typing) {
      ASSERT_EQ(RunWhilePumping(S.Typing), 0);
    } else {
      const std::string Command = std::string("printf '%s' '") + S.Paste + "' | " +
                                  Session->Command("timeout 60 xclip -quiet -selection clipboard -t UTF8_STRING");
      Copy.Server = std::thread([Command] { sxtest::RunStatus(Command, 70); });
      ASSERT_TRUE(PumpUntil([&] { return XclipOut("-t UTF8_STRING", 5) == S.Paste; }, 20000)) << "xclip holds the text";
      Session->Chord(XK_Control_L, XK_v);
    }
    EXPECT_TRUE(PumpUntil([&] { return ListShown() && Combo->LookupData()->GetListControl()->GetItemIndex() == 1; }))
        << "the list shows the item; the text is " << UTF8Encode(Combo->GetWideText());
    EXPECT_EQ(UTF8Encode(Combo->GetWideText().substr(0, 2)), UTF8Encode(WideString(S.Items[1]).substr(0, 2)));
    EXPECT_EQ(Combo->GetItemIndex(), 1);
    // Return takes the item and closes the list, right after a dead key too.
    Session->Tap(XK_Return);
    EXPECT_TRUE(PumpUntil([&] { return !Combo->GetDroppedDown(); })) << "Return closes the list";
    EXPECT_EQ(Combo->GetItemIndex(), 1);
  }
}

TEST_F(ComboX11Test, TheButtonOpensTheListAndAClickOnAnItemChoosesIt) {
  ClickButton();
  ASSERT_TRUE(PumpUntil([&] { return ListShown(); }));
  TcxCustomEditListBox* List = Combo->LookupData()->GetListControl();
  TRect R{};
  SendMessageA(List->Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&R));
  const TPoint S = List->ClientToScreen({R.Left + 20, (R.Top + R.Bottom) / 2});
  Session->MoveTo(S.X, S.Y);
  Settle(100);
  Session->Click(S.X, S.Y);
  EXPECT_TRUE(PumpUntil([&] { return !Combo->GetDroppedDown(); }));
  EXPECT_EQ(Combo->GetText(), "Gamma");
  EXPECT_FALSE(Viewable(X->XWindowOf(Combo->PopupWindow()->Handle())));
}

TEST_F(ComboX11Test, AltDownOpensTheListAndEnterTakesTheHighlightedItem) {
  Session->Chord(XK_Alt_L, XK_Down);
  ASSERT_TRUE(PumpUntil([&] { return ListShown(); }));
  Session->Tap(XK_Down);
  Session->Tap(XK_Down);
  Settle(100);
  Session->Tap(XK_Return);
  EXPECT_TRUE(PumpUntil([&] { return !Combo->GetDroppedDown(); }));
  EXPECT_EQ(Combo->GetText(), "Beta");
}

TEST_F(ComboX11Test, AClickInAnotherClientsWindowClosesTheList) {
  const unsigned long W = OtherClientWindow();
  ASSERT_NE(W, 0u);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(W); }));
  Combo->SetFocus();
  ClickButton();
  ASSERT_TRUE(PumpUntil([&] { return ListShown(); }));
  Session->Click(700, 190);
  EXPECT_TRUE(PumpUntil([&] { return !Combo->GetDroppedDown(); }));
  EXPECT_FALSE(Viewable(X->XWindowOf(Combo->PopupWindow()->Handle())));
  EXPECT_EQ(Combo->GetText(), "") << "nothing was chosen";
}

TEST_F(ComboX11Test, TheWindowManagerClosingTheFormClosesTheList) {
  ClickButton();
  ASSERT_TRUE(PumpUntil([&] { return ListShown(); }));
  const unsigned long PopupWindow = X->XWindowOf(Combo->PopupWindow()->Handle());
  // What a window manager sends when its close button is pressed.
  Other = XOpenDisplay(Session->Name().c_str());
  ASSERT_NE(Other, nullptr);
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = X->XWindowOf(Form->Handle());
  E.xclient.message_type = XInternAtom(Other, "WM_PROTOCOLS", False);
  E.xclient.format = 32;
  E.xclient.data.l[0] = long(XInternAtom(Other, "WM_DELETE_WINDOW", False));
  E.xclient.data.l[1] = CurrentTime;
  XSendEvent(Other, E.xclient.window, False, NoEventMask, &E);
  XFlush(Other);
  EXPECT_TRUE(PumpUntil([&] { return !Combo->GetDroppedDown(); }));
  EXPECT_FALSE(Viewable(PopupWindow));
}

// A shadowed list is cut to its outline and shadow on the server too: the
// corner the shadow leaves shows what lies below.
TEST_F(ComboX11Test, AShadowedListIsShapedOnTheServer) {
  Combo->GetStyle()->SetShadow(true);
  Combo->SetDroppedDown(true);
  ASSERT_TRUE(PumpUntil([&] { return ListShown(); }));
  Settle(200);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  ASSERT_TRUE(W->GetShadow());
  Other = XOpenDisplay(Session->Name().c_str());
  ASSERT_NE(Other, nullptr);
  int Count = 0, Ordering = 0;
  XRectangle* Rs = XShapeGetRectangles(Other, X->XWindowOf(W->Handle()), ShapeBounding, &Count, &Ordering);
  ASSERT_NE(Rs, nullptr);
  auto Inside = [&](int PX, int PY) {
    for (int I = 0; I < Count; ++I)
      if (PX >= Rs[I].x && PY >= Rs[I].y && PX < Rs[I].x + Rs[I].width && PY < Rs[I].y + Rs[I].height) return true;
    return false;
  };
  const int Wd = W->GetWidth(), H = W->GetHeight();
  EXPECT_TRUE(Inside(1, 1));
  EXPECT_TRUE(Inside(Wd - 1, H - 1));
  EXPECT_FALSE(Inside(Wd - 2, 1)) << "the top-right corner beside the shadow";
  EXPECT_FALSE(Inside(1, H - 2)) << "the bottom-left corner under the shadow";
  XFree(Rs);
  Combo->SetDroppedDown(false);
}
