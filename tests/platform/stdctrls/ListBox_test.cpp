/*
 * Drives the LISTBOX window class by raw messages and simulated input, then the TListBox and
 * TComboBox wrappers on a form built from a text description. The first group works on a bare
 * parent window that logs WM_COMMAND codes and owner-draw requests, so a test acts, lets the input
 * be pumped, and compares state read back by message with that log. The second group shows a form,
 * clicks or sets properties, and checks items, selection, pixels and recorded errors. Expected
 * positions are derived from the row height, so the clicks rely on knowing which row is at the
 * top.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ListCtrlsTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/TestFiles.h"

namespace {
using ListBoxTest = TListCtrlTest;

// Answers the index the item landed on, which is the end of an unsorted list and the sorted place
// under LBS_SORT. wParam is not used by the message.
LRESULT Add(HWND Lb, const char* S) { return SendMessageA(Lb, LB_ADDSTRING, 0, LPARAM(S)); }

TEST_F(ListBoxTest, ItemsAddInsertDeleteAndFind) {
  HWND Lb = Child("LISTBOX", WS_BORDER | WS_VSCROLL, {10, 10, 160, 110});
  EXPECT_EQ(Add(Lb, "beta"), 0);
  EXPECT_EQ(Add(Lb, "alpha"), 1) << "unsorted: appended";
  EXPECT_EQ(SendMessageA(Lb, LB_INSERTSTRING, 0, LPARAM("first")), 0);
  // Index -1 means append. The list is first, beta, alpha at this point, so the new item gets
  // index 3.
  EXPECT_EQ(SendMessageA(Lb, LB_INSERTSTRING, WPARAM(-1), LPARAM("last")), 3);
  // With four items the highest valid insert position is 4, so 9 is refused and the count that
  // follows stays at 4.
  EXPECT_EQ(SendMessageA(Lb, LB_INSERTSTRING, 9, LPARAM("x")), LB_ERR);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(Text(Lb, 1), "beta");
  // Removing "first" leaves beta, alpha, last at 0 to 2. That makes index 3 invalid for the next
  // delete, and it is the order the search cases below count on.
  EXPECT_EQ(SendMessageA(Lb, LB_DELETESTRING, 0, 0), 3) << "answers the count left";
  EXPECT_EQ(SendMessageA(Lb, LB_DELETESTRING, 3, 0), LB_ERR);

  // Start is the item before the first one examined, so -1 begins at the top. Starting at 1, the
  // search looks at 2 "last", then 0 "beta", and comes back to 1 "alpha", which is why the
  // starting item itself can be the answer.
  struct TFind {
    UINT Msg;
    int Start;
    const char* Key;
    LRESULT Want;
    const char* Why;
  } Cases[] = {
      {LB_FINDSTRING, -1, "AL", 1, "prefix, case-insensitive"},
      {LB_FINDSTRING, 1, "al", 1, "wraps round past the start"},
      {LB_FINDSTRING, -1, "z", LB_ERR, "no match"},
      {LB_FINDSTRINGEXACT, -1, "ALPHA", 1, "whole text, case-insensitive"},
      {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR, "a prefix is not exact"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(SendMessageA(Lb, C.Msg, WPARAM(C.Start), LPARAM(C.Key)), C.Want);
  }
  EXPECT_EQ(SendMessageA(Lb, LB_SETITEMDATA, 2, 0x1234), LB_OKAY);
  EXPECT_EQ(SendMessageA(Lb, LB_GETITEMDATA, 2, 0), 0x1234);
  // A reset drops the items together with their data and leaves no current item, so the selection
  // reads as LB_ERR rather than 0.
  SendMessageA(Lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, SortedListPlacesEachNewItemInOrder) {
  HWND Lb = Child("LISTBOX", LBS_SORT, {10, 10, 160, 110});
  // "Apple" and "apple" compare equal because the order ignores case. They differ in spelling so
  // that the result shows which one arrived first.
  for (const char* S : {"pear", "Apple", "fig", "banana", "apple"}) Add(Lb, S);
  std::vector<AnsiString> Got;
  for (int I = 0; I < 5; ++I) Got.push_back(Text(Lb, I));
  EXPECT_EQ(Got, (std::vector<AnsiString>{"Apple", "apple", "banana", "fig", "pear"}))
      << "equal keys keep their order of arrival";
  // Apple, apple and banana sort before it, so cherry takes index 3 and pushes fig and pear down.
  EXPECT_EQ(Add(Lb, "cherry"), 3) << "LB_ADDSTRING answers where the item went";
}

TEST_F(ListBoxTest, GetTextFillsExactlyTheTextAndItsTerminator) {
  HWND Lb = Child("LISTBOX", 0, {10, 10, 160, 110});
  const std::string Long(100000, 'x');
  Add(Lb, "abc");
  Add(Lb, Long.c_str());
  char Buf[8];
  // The marker bytes reveal an overrun: "abc" takes bytes 0 to 2 and its terminator byte 3, so
  // byte 4 is the first that must still hold '#'.
  std::memset(Buf, '#', sizeof Buf);
  EXPECT_EQ(SendMessageA(Lb, LB_GETTEXT, 0, LPARAM(Buf)), 3);
  EXPECT_STREQ(Buf, "abc");
  EXPECT_EQ(Buf[4], '#') << "nothing written past the terminator";
  // The length leaves out the terminator. 100000 does not fit in 16 bits, so a length cut to a
  // WORD would fail here and in the full read that follows.
  EXPECT_EQ(SendMessageA(Lb, LB_GETTEXTLEN, 1, 0), 100000);
  EXPECT_EQ(Text(Lb, 1), Long);
  // The list holds two items, so index 5 must answer LB_ERR instead of copying.
  EXPECT_EQ(SendMessageA(Lb, LB_GETTEXT, 5, LPARAM(Buf)), LB_ERR);
  // A text with a NUL ends there, as every ANSI string passed by pointer.
  Add(Lb, "ab\0cd");
  EXPECT_EQ(Text(Lb, 2), "ab");
}

TEST_F(ListBoxTest, SingleSelectionFollowsClicksAndKeysAndNotifies) {
  // The rectangle is given by its edges: 10 to 110 makes the control 100 pixels high, and the
  // one-pixel border on both sides leaves 98 for rows.
  HWND Lb = Child("LISTBOX", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, {10, 10, 160, 110});
  for (int I = 0; I < 20; ++I) Add(Lb, ("item " + std::to_string(I)).c_str());
  const int H = int(SendMessageA(Lb, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(SendMessageA(Lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_TRUE(Codes(Lb).empty()) << "a program's change is not notified";
  // Nothing has scrolled yet, so a point two pixels below 3 * H lies in item 3.
  ClickAt(Lb, {5, H * 3 + 2});
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(GetFocus(), Lb);
  // The order matters: the press first brings the focus to the list and then changes the
  // selection.
  EXPECT_EQ(Codes(Lb), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // Without this the codes from the click would be counted with those of the two arrow keys.
  ClearLog();
  Keys({}, VK_DOWN);
  Keys({}, VK_DOWN);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 5);
  EXPECT_EQ(Codes(Lb), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE}));
  Keys({}, VK_END);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 19);
  // Integer division keeps whole rows only. With a row height of 14, for example, 7 rows fit and
  // the top index after End is 20 - 7 = 13.
  const int Rows = 98 / H;  // 100 pixels less the border
  EXPECT_EQ(SendMessageA(Lb, LB_GETTOPINDEX, 0, 0), 20 - Rows) << "End scrolls the last item into view";
  SCROLLINFO Si;
  Si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Lb, SB_VERT, &Si));
  EXPECT_EQ(Si.nPos, 20 - Rows);
  // The scroll range is counted in items and its maximum is the last index, so 20 items give 19.
  EXPECT_EQ(Si.nMax, 19);
  Keys({}, VK_HOME);
  EXPECT_EQ(SendMessageA(Lb, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessageA(Lb, LB_GETSELCOUNT, 0, 0), LB_ERR) << "a single-selection list has no count";
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndCtrl) {
  HWND Lb = Child("LISTBOX", LBS_EXTENDEDSEL | LBS_NOTIFY | WS_BORDER, {10, 10, 160, 200});
  for (int I = 0; I < 10; ++I) Add(Lb, ("row " + std::to_string(I)).c_str());
  const int H = int(SendMessageA(Lb, LB_GETITEMHEIGHT, 0, 0));
  // Aims at the middle of row I. This holds as long as the list stays scrolled to the top, since
  // the row index is used directly as an offset.
  auto Row = [&](int I) { return TPoint{5, I * H + H / 2}; };

  ClickAt(Lb, Row(2));
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{2}));
  ClickAt(Lb, Row(5), {VK_SHIFT});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{2, 3, 4, 5})) << "Shift: anchor to click";
  ClickAt(Lb, Row(7), {VK_CONTROL});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{2, 3, 4, 5, 7})) << "Ctrl adds one";
  // Besides clearing item 3, this click moves the anchor there, which the next two range
  // selections start from.
  ClickAt(Lb, Row(3), {VK_CONTROL});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{2, 4, 5, 7})) << "Ctrl toggles one off";
  // The range 3 to 8 is added to {2, 4, 5, 7}, so item 2 survives although it lies outside the
  // range.
  ClickAt(Lb, Row(8), {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{2, 3, 4, 5, 6, 7, 8})) << "Ctrl+Shift adds anchor..click";
  // A Shift click leaves the anchor where it was, at 3, so the range runs upwards from 3 to 1 and
  // everything else is dropped.
  ClickAt(Lb, Row(1), {VK_SHIFT});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{1, 2, 3})) << "Shift alone replaces with the range";

  // The keyboard: plain arrows select one, Shift extends, Ctrl moves the
  // caret only and Ctrl+Space toggles.
  ClickAt(Lb, Row(4));
  // The plain click before this put anchor and caret on 4. Two steps take the caret to 6 and
  // select 4 to 6.
  Keys({VK_SHIFT}, VK_DOWN);
  Keys({VK_SHIFT}, VK_DOWN);
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{4, 5, 6}));
  // The caret goes from 6 to 8 while the selection stays, so the Space that follows toggles item 8
  // and not item 6.
  Keys({VK_CONTROL}, VK_DOWN);
  Keys({VK_CONTROL}, VK_DOWN);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCARETINDEX, 0, 0), 8);
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{4, 5, 6}));
  Keys({VK_CONTROL}, VK_SPACE);
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{4, 5, 6, 8}));
  // A plain arrow starts from the caret at 8, not from the selected block, so it ends on 7 and
  // clears the rest.
  Keys({}, VK_UP);
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{7}));
  for (int C : Codes(Lb)) EXPECT_TRUE(C == LBN_SELCHANGE || C == LBN_SETFOCUS);
}

TEST_F(ListBoxTest, MultipleSelectionTogglesOnClickAndSpace) {
  HWND Lb = Child("LISTBOX", LBS_MULTIPLESEL, {10, 10, 160, 200});
  // The items share one text on purpose: selection has to go by index.
  for (int I = 0; I < 5; ++I) Add(Lb, "x");
  const int H = int(SendMessageA(Lb, LB_GETITEMHEIGHT, 0, 0));
  ClickAt(Lb, {5, H + 1});
  ClickAt(Lb, {5, 3 * H + 1});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{1, 3}));
  // The second click on item 1 clears it but still leaves the caret there. Down therefore moves to
  // 2, and Space adds 2 to the remaining 3.
  ClickAt(Lb, {5, H + 1});
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{3}));
  Keys({}, VK_DOWN);
  Keys({}, VK_SPACE);
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{2, 3}));
  // Index -1 addresses the whole list, hence the count of 5 afterwards.
  EXPECT_EQ(SendMessageA(Lb, LB_SETSEL, TRUE, -1), LB_OKAY);
  EXPECT_EQ(SendMessageA(Lb, LB_GETSELCOUNT, 0, 0), 5);
  // The low word is the first item and the high word the last, both included. Clearing 1 to 3 out
  // of five selected items leaves 0 and 4.
  SendMessageA(Lb, LB_SELITEMRANGE, FALSE, MAKELPARAM(1, 3));
  EXPECT_EQ(SelectedItems(Lb), (std::vector<int>{0, 4}));
  EXPECT_EQ(SendMessageA(Lb, LB_SETCURSEL, 1, 0), LB_ERR) << "no single selection in a multi-select list";
}

TEST_F(ListBoxTest, TypeAheadFindsTheItemBeginningWithWhatIsTyped) {
  HWND Lb = Child("LISTBOX", LBS_SORT, {10, 10, 160, 200});
  for (const char* S : {"cabbage", "carrot", "celery", "chard", "corn", "cress"}) Add(Lb, S);
  SetFocus(Lb);
  // The letters accumulate into one prefix: "c" and "ca" also fit cabbage, but "car" first fits
  // carrot at index 1.
  Screen().TypeText("car");
  Pump();
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 1);
  // The pause has to be long enough for the typed prefix to be forgotten; otherwise the next
  // letter would extend "car" to "carc".
  AdvanceClock(2000);
  Screen().TypeText("c");
  Pump();
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 2) << "after a pause a letter starts over, past the caret";
  // No time passes here, yet "cc" begins no item. The repeated letter steps on from celery at 2 to
  // chard at 3.
  Screen().TypeText("c");
  Pump();
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 3) << "the same letter again goes on to the next";
}

TEST_F(ListBoxTest, OwnerDrawVariableMeasuresEachItemAndDrawsOnlyVisibleRows) {
  // MeasureHeight is a plain function pointer, so the lambda cannot capture. It is set before
  // items are added because they are measured as they arrive.
  MeasureHeight = [](UINT Id) -> UINT { return Id % 2 ? 30 : 10; };
  HWND Lb = Child("LISTBOX", LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, {10, 10, 160, 100}, 42);
  for (int I = 0; I < 50; ++I) SendMessageA(Lb, LB_ADDSTRING, 0, LPARAM(1000 + I));
  ASSERT_EQ(Measures.size(), 50u);
  EXPECT_EQ(Measures[3].CtlType, ODT_LISTBOX);
  EXPECT_EQ(Measures[3].CtlID, 42u);
  EXPECT_EQ(Measures[3].itemData, 1003u);
  EXPECT_EQ(SendMessageA(Lb, LB_GETITEMHEIGHT, 1, 0), 30);
  TRect R;
  ASSERT_EQ(SendMessageA(Lb, LB_GETITEMRECT, 3, LPARAM(&R)), 1);
  // Rows 0, 1 and 2 are 10, 30 and 10 high, so row 3 begins at 50.
  EXPECT_EQ(R.Top, 10 + 30 + 10);
  EXPECT_EQ(R.Height(), 30);
  EXPECT_EQ(SendMessageA(Lb, LB_GETITEMDATA, 4, 0), 1004) << "without strings the item is its data";

  // Forgets earlier drawing so that the first entries come from this paint. Draws[1] is then row
  // 1, which starts below the 10 pixels of row 0 and spans the client width of 150.
  Draws.clear();
  UpdateWindow(Parent);
  UpdateWindow(Lb);
  ASSERT_FALSE(Draws.empty());
  EXPECT_LE(Draws.size(), 5u) << "100 pixels show rows 0-4 only";
  EXPECT_EQ(Draws[1].rcItem, TRect(0, 10, 150, 40));
  EXPECT_EQ(Draws[1].itemData, 1001u);
  EXPECT_EQ(Draws[1].hwndItem, Lb);

  SendMessageA(Lb, LB_SETCURSEL, 2, 0);
  // Empties the log before the repaint, so the selected state has to come from a draw request made
  // after LB_SETCURSEL.
  Draws.clear();
  UpdateWindow(Lb);
  bool SawSelected = false;
  for (auto& D : Draws)
    if (D.itemID == 2) SawSelected = (D.itemState & ODS_SELECTED) != 0;
  EXPECT_TRUE(SawSelected);
  // The owner is told of the removed item by its data, 1000 for item 0, since the index alone
  // would already mean another item.
  SendMessageA(Lb, LB_DELETESTRING, 0, 0);
  ASSERT_EQ(Deletes.size(), 1u);
  EXPECT_EQ(Deletes[0].itemData, 1000u);
}

TEST_F(ListBoxTest, AHundredThousandItemsScrollToTheEndAndSelect) {
  HWND Lb = Child("LISTBOX", LBS_EXTENDEDSEL | WS_VSCROLL, {10, 10, 160, 110});
  // Redraw stays off during the filling so that 100000 insertions do not each update the display.
  SendMessageA(Lb, WM_SETREDRAW, FALSE, 0);
  for (int I = 0; I < 100000; ++I) Add(Lb, ("line " + std::to_string(I)).c_str());
  SendMessageA(Lb, WM_SETREDRAW, TRUE, 0);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCOUNT, 0, 0), 100000);
  SetFocus(Lb);
  Keys({}, VK_END);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCARETINDEX, 0, 0), 99999);
  // End left the anchor on the last item, so Shift+Home stretches the selection over the whole
  // list.
  Keys({VK_SHIFT}, VK_HOME);
  EXPECT_EQ(SendMessageA(Lb, LB_GETSELCOUNT, 0, 0), 100000);
  SCROLLINFO Si;
  Si.fMask = SIF_ALL;
  GetScrollInfo(Lb, SB_VERT, &Si);
  EXPECT_EQ(Si.nMax, 99999) << "the range is not cut to 16 bits";
  // A thumb drag beyond 65535 lands where it was dropped.
  SendMessageA(Lb, LB_SETTOPINDEX, 80000, 0);
  EXPECT_EQ(SendMessageA(Lb, LB_GETTOPINDEX, 0, 0), 80000);
  const int H = int(SendMessageA(Lb, LB_GETITEMHEIGHT, 0, 0));
  // One pixel into the second visible row, which is item 80001 with 80000 at the top.
  const LRESULT Hit = SendMessageA(Lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, H + 1));
  EXPECT_EQ(HIWORD(Hit), 0);
  // The answer has only a WORD for the index: 80001 - 65536 = 14465. The high word tells whether
  // the point was outside the client area, so it cannot carry the missing bits.
  EXPECT_EQ(LOWORD(Hit), WORD(80001));
  EXPECT_EQ(Text(Lb, 80001), "line 80001");
  UpdateWindow(Parent);
}

TEST_F(ListBoxTest, HorizontalExtentBringsAScrollBarThatMovesTheRows) {
  HWND Lb = Child("LISTBOX", WS_HSCROLL | WS_BORDER, {10, 10, 110, 110});
  Add(Lb, "a long line that does not fit");
  SCROLLBARINFO Before;
  GetScrollBarInfo(Lb, OBJID_HSCROLL, &Before);
  EXPECT_TRUE(Before.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "nothing to scroll yet";
  // The list is about 98 pixels wide inside its border, so an extent of 400 leaves something to
  // scroll and the bar appears.
  SendMessageA(Lb, LB_SETHORIZONTALEXTENT, 400, 0);
  SCROLLBARINFO After;
  GetScrollBarInfo(Lb, OBJID_HSCROLL, &After);
  EXPECT_FALSE(After.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  SendMessageA(Lb, WM_HSCROLL, SB_PAGERIGHT, 0);
  TRect R;
  // Item rectangles are in client coordinates and include the horizontal scroll, so after paging
  // right the left edge is negative.
  SendMessageA(Lb, LB_GETITEMRECT, 0, LPARAM(&R));
  EXPECT_LT(R.Left, 0) << "rows move left with the bar";
  EXPECT_EQ(SendMessageA(Lb, LB_GETHORIZONTALEXTENT, 0, 0), 400);
}

TEST_F(ListBoxTest, PaintsSelectionInTheHighlightColourAndLooksRight) {
  HWND Lb = Child("LISTBOX", WS_VSCROLL, {10, 10, 170, 110}, 7, WS_EX_CLIENTEDGE);
  for (int I = 0; I < 12; ++I) Add(Lb, ("Item number " + std::to_string(I)).c_str());
  SendMessageA(Lb, LB_SETCURSEL, 1, 0);
  SetFocus(Lb);
  UpdateWindow(Parent);
  UpdateWindow(Lb);
  Pump();
  const int H = int(SendMessageA(Lb, LB_GETITEMHEIGHT, 0, 0));
  // Both samples sit at mid-height and well to the right of where the text starts, so that they
  // read the row's fill. Row 1 is the selected one and row 3 is not.
  const TPoint Sel = OnScreen(Lb, {100, H + H / 2});
  const TPoint Plain = OnScreen(Lb, {100, 3 * H + H / 2});
  EXPECT_EQ(Screen().ScreenPixel(Sel.X, Sel.Y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Screen().ScreenPixel(Plain.X, Plain.Y), GetSysColor(COLOR_WINDOW));
  // Text ink lies at the left of the first row.
  bool Ink = false;
  // Row 0 is not selected, so any pixel that differs from the window colour must come from its
  // text. The scan stops at the first one.
  for (int X = 2; X < 60 && !Ink; ++X)
    for (int Y = 1; Y < H - 1 && !Ink; ++Y) {
      const TPoint P = OnScreen(Lb, {X, Y});
      Ink = Screen().ScreenPixel(P.X, P.Y) != GetSysColor(COLOR_WINDOW);
    }
  EXPECT_TRUE(Ink);
  TRect Area{0, 0, 200, 140};
  Screen().SaveScreenshot(sxtest::ShotPath("listbox.png"), &Area);
}

TEST_F(ListBoxTest, WantKeyboardInputLetsTheOwnerRedirectKeys) {
  HWND Lb = Child("LISTBOX", LBS_WANTKEYBOARDINPUT, {10, 10, 160, 200});
  for (int I = 0; I < 10; ++I) Add(Lb, "x");
  SendMessageA(Lb, LB_SETCURSEL, 0, 0);
  // The owner's answer steers the list: an index of 0 or more becomes the current item, -2 ends
  // the handling and -1 asks for the default action. Returning nullopt passes other messages on.
  On(Parent, [](HWND, UINT M, WPARAM W, LPARAM) -> std::optional<LRESULT> {
    if (M != WM_VKEYTOITEM) return std::nullopt;
    if (LOWORD(W) == VK_DOWN) return 6;     // go to item 6
    if (LOWORD(W) == VK_END) return -2;     // handled: nothing more
    return -1;                              // the list's own action
  });
  SetFocus(Lb);
  Keys({}, VK_DOWN);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 6);
  Keys({}, VK_END);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 6);
  // The handler answers -1 for this key, so the list moves by itself from 6 to 5.
  Keys({}, VK_UP);
  EXPECT_EQ(SendMessageA(Lb, LB_GETCURSEL, 0, 0), 5);
}
}  // namespace

// --- TListBox on a form ----------------------------------------------------------------------

namespace {
// Checks that the loader filled the form's published members and that properties applied before
// any window existed, such as the item height, the sort order and the combo box's index, still
// hold once it does.
TEST_F(TListFormTest, FormDescriptionBuildsTheListsWithTheirItemsAndHandlers) {
  TListsForm* F = ShowForm();
  ASSERT_NE(F->Names, nullptr);
  ASSERT_NE(F->Sizes, nullptr);
  EXPECT_EQ(F->Names->GetStyle(), lbOwnerDrawFixed);
  EXPECT_TRUE(F->Names->GetMultiSelect());
  EXPECT_EQ(F->Names->GetItems()->GetCount(), 4);
  EXPECT_EQ(F->Names->GetItems()->GetStrings(2), "Gamma");
  EXPECT_EQ(F->Names->GetItemHeight(), 18);
  TRect R = F->Names->ItemRect(1);
  EXPECT_EQ(R.Top, 18) << "the owner-draw rows have the described height";
  EXPECT_EQ(F->Plain->GetItems()->GetCommaText(), "one,three,two") << "Sorted";
  EXPECT_EQ(F->Sizes->GetStyle(), csDropDownList);
  EXPECT_EQ(F->Sizes->GetItemIndex(), 1) << "ItemIndex read before the window existed";
  EXPECT_EQ(F->Sizes->GetText(), "Medium");
  EXPECT_TRUE(F->Names->Focused()) << "the first in tab order";
  // The description writes back what it read.
  EXPECT_NE(F->Names->GetName(), "");
}

TEST_F(TListFormTest, ShiftAndCtrlClicksSelectRowsAndRunOnClick) {
  TListsForm* F = ShowForm();
  TListBox* L = F->Names;
  // The row height is 18, so these points lie 5 pixels into rows 0, 2 and 3. The range 0 to 2 plus
  // row 3 makes four selected; the Ctrl click on row 1 then leaves 0, 2 and 3.
  ClickAt(L, {30, 18 * 0 + 5});
  ClickAt(L, {30, 18 * 2 + 5}, {VK_SHIFT});
  ClickAt(L, {30, 18 * 3 + 5}, {VK_CONTROL});
  EXPECT_EQ(L->SelCount(), 4);
  ClickAt(L, {30, 18 * 1 + 5}, {VK_CONTROL});
  EXPECT_EQ(L->SelCount(), 3);
  EXPECT_FALSE(L->GetSelected(1));
  EXPECT_TRUE(L->GetSelected(3));
  EXPECT_EQ(F->Clicks, 4) << "each change of the selection is a click";
  EXPECT_TRUE(L->Focused());
  EXPECT_EQ(L->ItemAtPos({30, 18 * 3 + 5}, true), 3);
  // Four rows of 18 end at 72, so y = 110 is below them. The flag chooses between -1 and the item
  // count, 4, as the answer for such a point.
  EXPECT_EQ(L->ItemAtPos({30, 110}, true), -1);
  EXPECT_EQ(L->ItemAtPos({30, 110}, false), 4);
  L->ClearSelection();
  EXPECT_EQ(L->SelCount(), 0);
}

TEST_F(TListFormTest, OwnerDrawnRowsAreDrawnByTheHandlerAtTheirPlace) {
  TListsForm* F = ShowForm();
  F->Names->SetSelected(1, true);
  F->Names->Repaint();
  App->ProcessMessages();
  // x = 5 falls inside the swatch, which covers 2 to 14, and y = 9 is the middle of an 18-pixel
  // row. x = 100 is meant to show the background beside the text.
  struct TCase {
    TPoint At;
    COLORREF Want;
    const char* Why;
  } Cases[] = {
      {{5, 9}, RGB(0, 255, 0), "row 0's swatch"},
      {{5, 18 + 9}, RGB(255, 0, 0), "row 1's swatch"},
      {{100, 18 + 9}, GetSysColor(COLOR_HIGHLIGHT), "row 1 selected"},
      {{100, 9}, GetSysColor(COLOR_WINDOW), "row 0 plain"},
      {{100, 110}, GetSysColor(COLOR_WINDOW), "below the rows"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(PixelAt(F->Names, C.At), C.Want);
  }
  TRect Area{0, 0, 320, 240};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("listsform.png"), &Area);
}

TEST_F(TListFormTest, DrawHandlerThatRaisesReachesTheErrorDisplayAndTheListGoesOn) {
  TListsForm* F = ShowForm();
  F->FailOn = 1;
  // Showing the form has already drawn the rows, so old entries would satisfy the check for row 3.
  F->Drawn.clear();
  F->Names->Repaint();
  App->ProcessMessages();
  ASSERT_FALSE(Log.Errors.empty());
  EXPECT_EQ(Log.Errors[0], "Cannot draw row 1");
  EXPECT_NE(std::find(F->Drawn.begin(), F->Drawn.end(), 3), F->Drawn.end()) << "rows after the failing one are drawn";
  EXPECT_EQ(PixelAt(F->Names, {5, 18 * 2 + 9}), RGB(0, 255, 0));
  // Still usable: a click selects, and the next paint without the fault is whole.
  F->FailOn = -1;
  ClickAt(F->Names, {30, 18 * 2 + 5});
  EXPECT_TRUE(F->Names->GetSelected(2));
  EXPECT_EQ(PixelAt(F->Names, {100, 18 * 2 + 9}), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(TListFormTest, VariableRowsAreMeasuredThroughOnMeasureItem) {
  ShowForm();
  auto* L = new TListBox(Form);
  L->SetParent(Form);
  L->SetBounds(8, 140, 140, 90);
  L->SetStyle(lbOwnerDrawVariable);
  struct THeights : TObject {
    void Measure(TWinControl*, Integer Index, Integer& Height) { Height = 10 + 5 * Index; }
  } H;
  // The handler is attached before the window is created, because that is when the rows are
  // measured. Heights are 10, 15, 20 and 25, which puts row 3 at 45.
  L->OnMeasureItem = TMeasureItemEvent(&H, &THeights::Measure);
  for (const char* S : {"a", "b", "c", "d"}) L->GetItems()->Add(S);
  L->HandleNeeded();
  EXPECT_EQ(L->ItemRect(0).Height(), 10);
  EXPECT_EQ(L->ItemRect(3).Height(), 25);
  EXPECT_EQ(L->ItemRect(3).Top, 10 + 15 + 20);
}

TEST_F(TListFormTest, ItemsSurviveANewWindowWithObjectsSelectionAndTop) {
  TListsForm* F = ShowForm();
  TListBox* L = F->Names;
  TObject Tag;
  // Takes index 4 behind the four described items. Only the pointer's identity is compared later.
  L->GetItems()->AddObject("Epsilon", &Tag);
  L->SetSelected(4, true);
  L->SetSelected(0, true);
  L->SetStyle(lbStandard);  // a new window
  EXPECT_EQ(L->GetItems()->GetCount(), 5);
  EXPECT_EQ(L->GetItems()->GetObjects(4), &Tag);
  EXPECT_TRUE(L->GetSelected(0));
  EXPECT_TRUE(L->GetSelected(4));
  EXPECT_EQ(L->SelCount(), 2);
  // Five items end at index 4. The control and its string list report the same bad index with
  // different exception classes.
  EXPECT_THROW(L->GetSelected(5), EListError);
  EXPECT_THROW(L->GetItems()->GetStrings(5), EStringListError);
}

TEST_F(TListFormTest, ItemsWithoutAWindowAndAHundredThousandThroughTStrings) {
  TListBox L(nullptr);
  L.GetItems()->Add("kept");
  // The index is set while there is no window, so the control has to remember it and apply it when
  // HandleNeeded creates one.
  L.SetItemIndex(0);
  EXPECT_EQ(L.GetItems()->GetCount(), 1);
  EXPECT_FALSE(L.HandleAllocated()) << "no parent: the items wait in the control";
  ShowForm();
  L.SetParent(Form);
  L.HandleNeeded();
  EXPECT_EQ(L.GetItems()->GetStrings(0), "kept");
  EXPECT_EQ(L.GetItemIndex(), 0);
  L.GetItems()->BeginUpdate();
  for (int I = 0; I < 100000; ++I) L.GetItems()->Add("row " + IntToStr(I));
  L.GetItems()->EndUpdate();
  EXPECT_EQ(L.GetItems()->GetCount(), 100001);
  // "kept" occupies index 0, so every later row sits one place above its number.
  EXPECT_EQ(L.GetItems()->IndexOf("ROW 99999"), 100000) << "case-insensitive, as TStrings";
  L.SetTopIndex(99990);
  EXPECT_EQ(L.GetTopIndex(), 99990);
  // Asking for the last item as the top is limited so that the view stays full. If 9 rows fit, the
  // top becomes 100001 - 9 = 99992.
  L.SetTopIndex(100000);
  EXPECT_EQ(L.GetTopIndex(), 100001 - L.GetClientRect().Height() / L.GetItemHeight()) << "the last row at the bottom";
  // L is a local object without an owner, so it leaves the form before going out of scope.
  L.SetParent(nullptr);
}
}  // namespace

namespace {
TEST_F(TListFormTest, RowsAndFieldFollowTheControlsFont) {
  TListsForm* F = ShowForm();
  const Integer Small = F->Plain->GetItemHeight();
  auto* Big = new TListBox(F);
  // The font is set before the window exists, which covers creation. The change to Plain below
  // covers a list whose window is already there, and both ways must give the same row height.
  Big->GetFont()->SetSize(16);
  Big->SetParent(F);
  Big->GetItems()->Add("large");
  Big->HandleNeeded();
  EXPECT_GT(Big->GetItemHeight(), Small) << "made with its font";
  F->Plain->GetFont()->SetSize(16);
  EXPECT_EQ(F->Plain->GetItemHeight(), Big->GetItemHeight()) << "a new font changes the rows";
  const Integer Field = F->Sizes->GetHeight();
  F->Sizes->GetFont()->SetSize(16);
  EXPECT_GT(F->Sizes->GetHeight(), Field) << "the combo box grows with its field";
}
}  // namespace
