// The list combos' drop-down list: opened by the button, F4 and Alt+Down,
// moved through by keys and the wheel, a row chosen by a click; the events
// and the list's size; each combo kind with its list open on screen.
#include "ExtItemsTestSupport.h"

#include "../BarsGolden.h"
#include "../../support/FormInput.h"
#include "bars/windows/dxBarDropDownList.h"
#include "bars/windows/dxBarItemControls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"

namespace {

struct TEvents : TObject {
  int Drops = 0, Closes = 0, Changes = 0;
  void Dropped(TObject*) { ++Drops; }
  void Closed(TObject*) { ++Closes; }
  void Changed(TObject*) { ++Changes; }
  void Reset() { Drops = Closes = Changes = 0; }
};

class ListComboTest : public ExtItemsWindowTest {
protected:
  TdxBarCombo* AddCombo(std::initializer_list<const char*> Strings) {
    auto* C = Add<TdxBarCombo>("Fonts", "Size");
    C->SetWidth(120);
    for (const char* S : Strings) C->Items()->Add(S);
    C->OnDropDown = TNotifyEvent(&Events, &TEvents::Dropped);
    C->OnCloseUp = TNotifyEvent(&Events, &TEvents::Closed);
    C->OnChange = TNotifyEvent(&Events, &TEvents::Changed);
    return C;
  }
  static HWND ListOf(TdxBarCustomCombo* C) { return C->ListWindow()->HandleAllocated() ? C->ListWindow()->Handle() : nullptr; }
  static bool ListShown(TdxBarCustomCombo* C) { return ListOf(C) && IsWindowVisible(ListOf(C)); }
  // A click in the edit part starts typing.
  void StartTyping(TdxBarItem* C) {
    const TPoint P = At(C, 10, 6);
    HeadlessDisplay().Click(P.X, P.Y);
    Settle();
  }
  static void Key(WORD Vk, std::initializer_list<WORD> Held = {}) {
    for (WORD H : Held) HeadlessDisplay().KeyDown(H);
    HeadlessDisplay().KeyPress(Vk);
    for (WORD H : Held) HeadlessDisplay().KeyUp(H);
    Settle();
  }
  TEvents Events;
};

// The list shows its rows in the font of the bar that shows the combo: a
// bar's own font, else the manager's.
TEST_F(ListComboTest, TheListTakesTheFontOfTheBarThatShowsTheCombo) {
  TdxBarCombo* C = AddCombo({"8", "10", "12"});
  Show();
  for (const bool Own : {false, true}) {
    SCOPED_TRACE(Own ? "own font" : "manager's font");
    if (Own) {
      Bar->GetFont()->SetHeight(-20);
      Settle();
    }
    ClickDropButton(C);
    ASSERT_TRUE(ListShown(C));
    EXPECT_EQ(C->ListWindow()->GetFont()->GetHeight(), Own ? -20 : M->Font()->GetHeight());
    ClickDropButton(C);
    EXPECT_FALSE(ListShown(C));
  }
}

// The button, F4 and Alt+Down open the list; F4, Alt+Up and Escape close it;
// OnDropDown and OnCloseUp fire once each way and IsDroppedDown follows.
TEST_F(ListComboTest, ButtonF4AndAltDownOpenTheList) {
  TdxBarCombo* C = AddCombo({"8", "10", "12", "14"});
  Show();
  struct TCase {
    const char* Name;
    std::function<void()> Open, Close;
  };
  const TCase Cases[] = {
      {"the button", [&] { ClickDropButton(C); }, [&] { ClickDropButton(C); }},
      {"F4", [&] { StartTyping(C); Key(VK_F4); }, [&] { Key(VK_F4); }},
      {"Alt+Down", [&] { StartTyping(C); Key(VK_DOWN, {VK_MENU}); }, [&] { Key(VK_UP, {VK_MENU}); }},
      {"Escape", [&] { StartTyping(C); Key(VK_F4); }, [&] { Key(VK_ESCAPE); }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    Events.Reset();
    K.Open();
    EXPECT_TRUE(C->IsDroppedDown());
    EXPECT_TRUE(ListShown(C));
    EXPECT_EQ(Events.Drops, 1);
    K.Close();
    EXPECT_FALSE(C->IsDroppedDown());
    EXPECT_FALSE(ListShown(C));
    EXPECT_EQ(Events.Closes, 1);
    EXPECT_EQ(Events.Changes, 0);
    Key(VK_ESCAPE);
  }
  // A read-only combo does not drop down.
  C->SetReadOnly(true);
  ClickDropButton(C);
  EXPECT_FALSE(C->IsDroppedDown());
}

// Below the box, as wide as the box (or its widest string) and DropDownCount
// rows high; with more strings a scroll bar widens it.
TEST_F(ListComboTest, TheListLiesBelowTheBoxAndShowsDropDownCountRows) {
  TdxBarCombo* C = AddCombo({});
  for (int I = 0; I < 20; ++I) C->Items()->Add("Entry " + std::to_string(I));
  C->SetItemHeight(15);
  Show();
  ClickDropButton(C);
  ASSERT_TRUE(ListShown(C));
  TRect L;
  GetWindowRect(ListOf(C), &L);
  const TRect Box = Window()->GetScreenLinkRect(C->GetLink(0)->Control());
  EXPECT_EQ(L.Top, Box.Bottom);
  EXPECT_EQ(L.Left, Box.Left);
  EXPECT_EQ(L.Height(), 8 * 15 + 4);
  EXPECT_EQ(L.Width(), Box.Width() - 4 - GetSystemMetrics(SM_CXVSCROLL) + 4 + GetSystemMetrics(SM_CXVSCROLL));
  ClickDropButton(C);
  // A wide DropDownWidth is taken as it is (plus the frame and scroll bar).
  C->SetDropDownWidth(300);
  ClickDropButton(C);
  GetWindowRect(ListOf(C), &L);
  EXPECT_EQ(L.Width(), 300 + 4 + GetSystemMetrics(SM_CXVSCROLL));
  ClickDropButton(C);
  // Without strings only the frame is left.
  C->Items()->Clear();
  ClickDropButton(C);
  ASSERT_TRUE(ListShown(C));
  GetWindowRect(ListOf(C), &L);
  EXPECT_EQ(L.Height(), 4);
}

// While the list is down Up and Down move its row and the edit shows it;
// Enter chooses it. With the list closed Up and Down step through the
// strings and stop at either end.
TEST_F(ListComboTest, KeysMoveThroughTheListAndEnterChooses) {
  TdxBarCombo* C = AddCombo({"8", "10", "12", "14"});
  C->SetItemIndex(1);
  Events.Reset();
  Show();
  StartTyping(C);
  auto* Ctl = ControlOf<TdxBarComboControl>(C);
  ASSERT_NE(Ctl, nullptr);
  ASSERT_NE(Ctl->EditWindow(), nullptr);
  Key(VK_F4);
  ASSERT_TRUE(C->IsDroppedDown());
  EXPECT_EQ(C->ListWindow()->GetItemIndex(), 1) << "the list starts at the shown entry";
  Key(VK_DOWN);
  EXPECT_EQ(C->ListWindow()->GetItemIndex(), 2);
  EXPECT_EQ(Ctl->EditWindow()->GetText(), "12");
  Key(VK_RETURN);
  EXPECT_FALSE(C->IsDroppedDown());
  EXPECT_EQ(C->GetItemIndex(), 2);
  EXPECT_EQ(Events.Changes, 1);
  // Closed: Up and Down step and stop at the ends.
  StartTyping(C);
  for (int I = 0; I < 5; ++I) Key(VK_DOWN);
  EXPECT_EQ(Ctl->EditWindow()->GetText(), "14");
  for (int I = 0; I < 5; ++I) Key(VK_UP);
  EXPECT_EQ(Ctl->EditWindow()->GetText(), "8");
  Key(VK_ESCAPE);
  EXPECT_EQ(C->GetItemIndex(), 2) << "Escape chooses nothing";
}

// With no entry shown, the first key moves from the top row in view: Down
// lands on the second row.
TEST_F(ListComboTest, WithoutAnEntryTheKeysStartFromTheTopRow) {
  TdxBarCombo* C = AddCombo({"8", "10", "12", "14"});
  Show();
  StartTyping(C);
  auto* Ctl = ControlOf<TdxBarComboControl>(C);
  ASSERT_NE(Ctl, nullptr);
  Key(VK_F4);
  ASSERT_TRUE(C->IsDroppedDown());
  ASSERT_EQ(C->ListWindow()->GetItemIndex(), -1);
  Key(VK_DOWN);
  EXPECT_EQ(C->ListWindow()->GetItemIndex(), 1);
  ASSERT_NE(Ctl->EditWindow(), nullptr);
  EXPECT_EQ(Ctl->EditWindow()->GetText(), "10");
  Key(VK_ESCAPE);
}

// The list's frame is the look's: two pixels on every side, drawn as the
// manager's style draws it.
TEST_F(ListComboTest, TheListFrameFollowsTheManagersStyle) {
  TdxBarCombo* C = AddCombo({"8", "10", "12", "14"});
  Show();
  struct TCase {
    TdxBarManagerStyle Style;
    int Outer, Inner;  // system colours of the left side's two rings
  };
  for (const TCase& K : {TCase{bmsStandard, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
                         TCase{bmsEnhanced, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
                         TCase{bmsFlat, COLOR_BTNSHADOW, COLOR_WINDOW}}) {
    SCOPED_TRACE(int(K.Style));
    M->SetStyle(K.Style);
    Settle();
    ClickDropButton(C);
    ASSERT_TRUE(ListShown(C));
    TRect W, Client;
    GetWindowRect(ListOf(C), &W);
    GetClientRect(ListOf(C), &Client);
    EXPECT_EQ(W.Height() - Client.Height(), 4);
    EXPECT_EQ(C->ListWindow()->ClientToScreen({0, 0}), (TPoint{W.Left + 2, W.Top + 2}));
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(W.Left, W.Top + 5), GetSysColor(K.Outer));
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(W.Left + 1, W.Top + 5), GetSysColor(K.Inner));
    ClickDropButton(C);
    EXPECT_FALSE(ListShown(C));
  }
}

// The wheel steps through the strings with the list closed and scrolls the
// open list without changing the entry.
TEST_F(ListComboTest, TheWheelStepsOrScrollsTheOpenList) {
  TdxBarCombo* C = AddCombo({});
  for (int I = 0; I < 20; ++I) C->Items()->Add("Entry " + std::to_string(I));
  C->SetItemIndex(0);
  Show();
  StartTyping(C);
  auto* Ctl = ControlOf<TdxBarComboControl>(C);
  ASSERT_NE(Ctl, nullptr);
  const TPoint P = At(C, 10, 6);
  HeadlessDisplay().Wheel(P.X, P.Y, -WHEEL_DELTA);
  Settle();
  EXPECT_EQ(Ctl->CurrentIndex(), 1);
  ASSERT_NE(Ctl->EditWindow(), nullptr);
  EXPECT_EQ(Ctl->EditWindow()->GetText(), "Entry 1");
  Key(VK_F4);
  ASSERT_TRUE(C->IsDroppedDown());
  const Integer Top = C->ListWindow()->GetTopIndex();
  for (int I = 0; I < 3; ++I) HeadlessDisplay().Wheel(P.X, P.Y, -WHEEL_DELTA);
  Settle();
  EXPECT_EQ(C->ListWindow()->GetTopIndex(), Top + 3);
  EXPECT_EQ(Ctl->CurrentIndex(), 1);
  EXPECT_TRUE(C->IsDroppedDown());
  Key(VK_ESCAPE);
}

// A click on a row chooses it and closes the list; the release of the press
// that opened the list chooses nothing.
TEST_F(ListComboTest, AClickOnARowChoosesIt) {
  TdxBarCombo* C = AddCombo({"8", "10", "12", "14"});
  Show();
  ClickDropButton(C);
  ASSERT_TRUE(ListShown(C)) << "the opening press's release leaves the list open";
  EXPECT_EQ(C->GetItemIndex(), -1);
  const TRect Row = C->ListWindow()->ItemRect(3);
  const TPoint At3 = C->ListWindow()->ClientToScreen({Row.Left + 5, (Row.Top + Row.Bottom) / 2});
  HeadlessDisplay().MouseMove(At3.X, At3.Y);
  Settle();
  EXPECT_EQ(C->ListWindow()->GetItemIndex(), 3) << "the row follows the mouse";
  HeadlessDisplay().Click(At3.X, At3.Y);
  Settle();
  EXPECT_EQ(C->GetItemIndex(), 3);
  EXPECT_EQ(C->GetText(), "14");
  EXPECT_FALSE(ListShown(C));
  EXPECT_EQ(Events.Changes, 1);
}

// The prefix search: the first string with the longest common prefix,
// ignoring case.
TEST_F(ListComboTest, FindItemTakesTheLongestCommonPrefix) {
  TdxBarCombo* C = AddCombo({"Arial", "Arial Black", "Courier", "courier new", "Times"});
  const struct {
    const char* Typed;
    Integer Want;
  } Cases[] = {{"", -1}, {"a", 0}, {"ARIAL B", 1}, {"cour", 2}, {"Courier N", 3}, {"Tx", 4}, {"Zed", -1},
               {"Arial Blackest", 1}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Typed);
    EXPECT_EQ(C->FindItem(K.Typed), K.Want);
  }
}

// Each list combo kind opens its list with its own rows: plain text, image
// and text, colour swatch and name, font names.
TEST_F(ListComboTest, EachComboKindDropsItsListDown) {
  // The program's pictures: the font rows' marks.
  SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
  auto* Plain = AddCombo({"8", "10", "12"});
  auto* Zoom = Add<TdxBarImageCombo>("Zoom", "Zoom");
  Zoom->SetWidth(130);
  for (const char* S : {"500%", "200%", "100%"}) Zoom->Items()->Add(S);
  auto* Colour = Add<TdxBarColorCombo>("Colour", "Colour");
  Colour->SetWidth(130);
  auto* Font = Add<TdxBarFontNameCombo>("Font", "Font");
  Font->SetWidth(130);
  // The font rows' marks.
  for (const bool TrueType : {true, false}) {
    const TBitmap* Mark = dxBarTrueTypeFontBitmap(TrueType);
    ASSERT_NE(Mark, nullptr);
    EXPECT_FALSE(Mark->Empty());
  }
  ASSERT_GT(Font->Items()->GetCount(), 0);
  EXPECT_NE(Font->Items()->GetObjects(0), nullptr) << "every family here is scalable";
  Show();
  struct TCase {
    const char* Golden;
    const char* Shot;
    TdxBarCustomCombo* Combo;
    bool RowStart;  // the row's start holds a swatch or mark, not text
  };
  for (const TCase& K : {TCase{"listcombo-plain.png", "barsext-listcombo-plain.png", Plain, false},
                         TCase{"listcombo-image.png", "barsext-listcombo-image.png", Zoom, false},
                         TCase{"listcombo-colour.png", "barsext-listcombo-colour.png", Colour, true},
                         TCase{"listcombo-font.png", "barsext-listcombo-font.png", Font, true}}) {
    SCOPED_TRACE(K.Shot);
    ClickDropButton(K.Combo);
    ASSERT_TRUE(ListShown(K.Combo));
    EXPECT_GT(K.Combo->ListWindow()->GetItems()->GetCount(), 0);
    Settle();
    TRect L;
    GetWindowRect(ListOf(K.Combo), &L);
    // The list's frame and its first row's background are drawn.
    const COLORREF Frame = HeadlessDisplay().ScreenPixel(L.Left, L.Top + L.Height() / 2);
    const COLORREF Row = HeadlessDisplay().ScreenPixel(L.Right - GetSystemMetrics(SM_CXVSCROLL) - 4, L.Top + 3);
    EXPECT_NE(Frame, Row);
    // Chosen points: the frame on every side, the ends of the first two
    // rows (off their text), and where a swatch or mark starts a row.
    std::vector<TPoint> Points{{0, 0}, {0, L.Height() / 2}, {L.Width() - 1, L.Height() / 2}, {L.Width() / 2, 0},
                               {L.Width() / 2, L.Height() - 1}};
    for (Integer I = 0; I < 2; ++I) {
      const TRect Row = K.Combo->ListWindow()->ItemRect(I);
      const TPoint C = K.Combo->ListWindow()->ClientToScreen({Row.Right - 3, (Row.Top + Row.Bottom) / 2});
      Points.push_back({C.X - L.Left, C.Y - L.Top});
      if (K.RowStart) {
        const TPoint S = K.Combo->ListWindow()->ClientToScreen({Row.Left + 6, (Row.Top + Row.Bottom) / 2});
        Points.push_back({S.X - L.Left, S.Y - L.Top});
      }
    }
    bartest::ExpectGoldenPoints(L, K.Golden, K.Shot, Points);
    ClickDropButton(K.Combo);
    EXPECT_FALSE(ListShown(K.Combo));
  }
  // A colour chosen in the list becomes the combo's colour.
  ClickDropButton(Colour);
  const TRect Row = Colour->ListWindow()->ItemRect(2);
  const TPoint P = Colour->ListWindow()->ClientToScreen({Row.Left + 40, (Row.Top + Row.Bottom) / 2});
  HeadlessDisplay().MouseMove(P.X, P.Y);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  EXPECT_EQ(Colour->GetColor(), Colour->GetColorOfIndex(2));
}

// The edit's own events: each typed change fires OnCurChange, Enter one
// OnChange; OnEnter and OnExit frame the typing; a character cleared in
// OnKeyPress never reaches the box, an Enter cleared in OnKeyDown commits
// nothing; the current text is the typed one until Enter.
TEST_F(ListComboTest, EditEventsAndTheCurrentText) {
  auto* E = Add<TdxBarEdit>("Find", "Find");
  E->SetWidth(120);
  struct TLog : TObject {
    int Cur = 0, Changes = 0, Enters = 0, Exits = 0;
    void CurChanged(TObject*) { ++Cur; }
    void Changed(TObject*) { ++Changes; }
    void Entered(TObject*) { ++Enters; }
    void Exited(TObject*) { ++Exits; }
    bool EatEnter = false;
    void Key(TObject*, Word& K, TShiftState) {
      if (K == VK_RETURN && EatEnter) K = 0;
    }
    void Char(TObject*, char& C) {
      if (C == 'x') C = 0;
    }
  } Log;
  E->OnCurChange = TNotifyEvent(&Log, &TLog::CurChanged);
  E->OnChange = TNotifyEvent(&Log, &TLog::Changed);
  E->OnEnter = TNotifyEvent(&Log, &TLog::Entered);
  E->OnExit = TNotifyEvent(&Log, &TLog::Exited);
  E->OnKeyDown = TKeyEvent(&Log, &TLog::Key);
  E->OnKeyPress = TKeyPressEvent(&Log, &TLog::Char);
  Show();
  StartTyping(E);
  EXPECT_EQ(Log.Enters, 1);
  HeadlessDisplay().TypeText("abxc");
  Settle();
  EXPECT_EQ(E->GetCurText(), "abc") << "the cleared key never reached the box";
  EXPECT_EQ(E->GetText(), "");
  EXPECT_EQ(Log.Cur, 3);
  EXPECT_EQ(Log.Changes, 0);
  E->SetCurText("abcd");
  EXPECT_EQ(E->GetText(), "") << "only the edit window takes it while typing";
  Log.EatEnter = true;
  Key(VK_RETURN);
  EXPECT_EQ(E->GetText(), "") << "the handler took the Enter";
  Log.EatEnter = false;
  Key(VK_RETURN);
  EXPECT_EQ(E->GetText(), "abcd");
  EXPECT_EQ(Log.Changes, 1);
  EXPECT_EQ(Log.Exits, 1);
  EXPECT_EQ(E->GetCurText(), "abcd");
  E->SetCurText("zz");
  EXPECT_EQ(E->GetText(), "zz") << "without typing it is the text";
}

}  // namespace
