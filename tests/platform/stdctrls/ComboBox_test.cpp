/*
 * Drives a combo box through window messages and simulated keyboard and mouse input on a headless
 * display, then checks the selection, the notification codes sent to the parent, the list window's
 * place and size, and the drawn pixels. The first tests work on bare COMBOBOX windows; the later
 * ones do the same through a TComboBox on a form, where text, items and events must agree with the
 * window beneath. A test usually acts, pumps messages where the input was queued, and then reads
 * the state. The notification log builds up, so it is cleared just before a step whose exact
 * sequence of codes is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ListCtrlsTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/ListBoxControl.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/TestFiles.h"

namespace {
class ComboBoxTest : public TListCtrlTest {
protected:
  // The items keep the order they are added in, which the tests rely on as fixed indexes: Red is
  // 0, Blue 2, Cyan 3, Magenta 4 and Yellow 5. Nothing is selected yet, and a sorting style passed
  // in Extra would break those numbers.
  HWND MakeList(DWORD Extra = 0, int Id = 9) {
    HWND Cb = Child("COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | Extra, {20, 20, 180, 150}, Id);
    for (const char* S : {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"})
      SendMessageA(Cb, CB_ADDSTRING, 0, LPARAM(S));
    return Cb;
  }
  // In screen coordinates and with the one-pixel border included, so row N begins at Top + 1 + N
  // times the item height.
  TRect ListRect(HWND Cb) {
    TRect R;
    GetWindowRect(ComboBoxListWindow(Cb), &R);
    return R;
  }
  int CurSel(HWND Cb) { return int(SendMessageA(Cb, CB_GETCURSEL, 0, 0)); }
};

TEST_F(ComboBoxTest, DropDownListHasTheFieldsHeightAndKeepsTheAskedHeightForItsList) {
  HWND Cb = MakeList();
  TRect Wr;
  GetWindowRect(Cb, &Wr);
  const int Field = int(SendMessageA(Cb, CB_GETITEMHEIGHT, WPARAM(-1), 0));
  // The 150 asked for at creation is not the closed window's height: that comes from the field's
  // item height plus 6.
  EXPECT_EQ(Wr.Height(), Field + 6);
  EXPECT_EQ(SendMessageA(Cb, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(Text(Cb, 2, CB_GETLBTEXTLEN, CB_GETLBTEXT), "Blue");
  // Starting at -1 searches from the first item, and the match ignores case: "cyan" finds "Cyan"
  // at 3.
  EXPECT_EQ(SendMessageA(Cb, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("cyan")), 3);
  EXPECT_EQ(SendMessageA(Cb, CB_SETCURSEL, 4, 0), 4);
  EXPECT_EQ(WindowTextOf(Cb), "") << "the window text is the selection's, asked by message";
  char Buf[16];
  // The result counts the characters without the terminator, so "Magenta" gives 7.
  EXPECT_EQ(GetWindowTextA(Cb, Buf, sizeof Buf), 7);
  EXPECT_STREQ(Buf, "Magenta");
  EXPECT_EQ(SendMessageA(Cb, CB_GETEDITSEL, 0, 0), CB_ERR) << "no edit part";
  // A selection set by message is the program's own doing and sends the parent no notification.
  EXPECT_TRUE(Codes(Cb).empty());
}

TEST_F(ComboBoxTest, KeyboardOpensMovesAndChoosesInTheDroppedList) {
  HWND Cb = MakeList();
  SendMessageA(Cb, CB_SETCURSEL, 0, 0);
  SetFocus(Cb);
  ClearLog();
  Keys({}, VK_F4);
  EXPECT_TRUE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(ComboBoxListWindow(Cb)));
  EXPECT_EQ(GetCapture(), Cb) << "the dropped list holds the mouse";
  // Two steps down from item 0 reach item 2, and each one reports its own CBN_SELCHANGE while the
  // list is still open.
  Keys({}, VK_DOWN);
  Keys({}, VK_DOWN);
  Keys({}, VK_RETURN);
  EXPECT_FALSE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(ComboBoxListWindow(Cb)));
  EXPECT_EQ(CurSel(Cb), 2);
  // With the keyboard the selection changes come first, and Enter then adds CBN_SELENDOK and
  // CBN_CLOSEUP. The mouse test below expects CBN_SELENDOK ahead of CBN_SELCHANGE, so the two
  // orders must not be merged.
  EXPECT_EQ(Codes(Cb), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  // Closed, the arrows step through the items; Alt+Down opens; Esc closes.
  ClearLog();
  // A step with the list closed goes from 2 to 3 and reports just CBN_SELCHANGE, with no
  // CBN_SELENDOK or CBN_CLOSEUP, as nothing was open.
  Keys({}, VK_DOWN);
  EXPECT_EQ(CurSel(Cb), 3);
  Keys({VK_MENU}, VK_DOWN);
  EXPECT_TRUE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  Keys({}, VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Codes(Cb), (std::vector<int>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // Typing a letter picks the item it begins.
  Screen().TypeText("y");
  Pump();
  EXPECT_EQ(CurSel(Cb), 5);
}

TEST_F(ComboBoxTest, MouseChoosesFromTheDroppedListAndAClickOutsideCancels) {
  HWND Cb = MakeList();
  SendMessageA(Cb, CB_SETCURSEL, 1, 0);
  // On a drop-down list a click in the field itself opens the list; a combo box with an edit opens
  // from its button instead, as a later test checks.
  ClickAt(Cb, {40, 5});
  ASSERT_TRUE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  const TRect L = ListRect(Cb);
  TRect Combo;
  GetWindowRect(Cb, &Combo);
  EXPECT_EQ(L.Top, Combo.Bottom) << "the list opens below the combo box";
  EXPECT_EQ(L.Left, Combo.Left);
  const int H = int(SendMessageA(Cb, CB_GETITEMHEIGHT, 0, 0));
  // Hovering moves the highlight without telling the parent.
  ClearLog();
  // One pixel of border, four whole rows and half a row more: the middle of row 4, "Magenta".
  // Aiming at the middle keeps the test clear of row edges.
  Screen().MouseMove(L.Left + 10, L.Top + 1 + 4 * H + H / 2);
  Pump();
  // While the list is open, CB_GETCURSEL follows the highlight, so it already gives 4 although
  // nothing has been chosen.
  EXPECT_EQ(CurSel(Cb), 4);
  EXPECT_TRUE(Codes(Cb).empty());
  Screen().Click(L.Left + 10, L.Top + 1 + 3 * H + H / 2);
  Pump();
  EXPECT_FALSE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(CurSel(Cb), 3);
  EXPECT_EQ(Codes(Cb), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE, CBN_CLOSEUP}));
  EXPECT_NE(GetCapture(), Cb);

  ClickAt(Cb, {40, 5});
  ASSERT_TRUE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  // Hovers row 0 so that the highlight differs from the chosen item 3. Without this the check
  // after the cancel could not tell a restored selection from one that never moved.
  Screen().MouseMove(L.Left + 10, L.Top + 1 + H / 2);
  ClearLog();
  Screen().Click(350, 280);  // the parent, far from both
  Pump();
  EXPECT_FALSE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(CurSel(Cb), 3) << "the hovered item is not taken";
  EXPECT_EQ(Codes(Cb), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_TRUE(Logged(Parent, WM_LBUTTONDOWN).empty()) << "the closing click goes no further";
}

TEST_F(ComboBoxTest, ListOpensUpwardsWhenThereIsNoRoomBelow) {
  HWND Cb = Child("COMBOBOX", CBS_DROPDOWNLIST, {20, 20, 180, 400});
  for (int I = 0; I < 30; ++I) SendMessageA(Cb, CB_ADDSTRING, 0, LPARAM("x"));
  // SWP_NOSIZE makes the two zeros after the position meaningless, so the parent just moves down
  // to y = 600 and leaves too little of the screen for the list below the field.
  SetWindowPos(Parent, nullptr, 0, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(Cb, CB_SHOWDROPDOWN, TRUE, 0);
  TRect Combo;
  GetWindowRect(Cb, &Combo);
  EXPECT_EQ(ListRect(Cb).Bottom, Combo.Top);
  SendMessageA(Cb, CB_SETDROPPEDWIDTH, 300, 0);
  // The list is closed and opened again before its rectangle is read, so the new width and row
  // count are checked on a fresh opening.
  SendMessageA(Cb, CB_SHOWDROPDOWN, FALSE, 0);
  SendMessageA(Cb, CB_SETMINVISIBLE, 5, 0);
  SendMessageA(Cb, CB_SHOWDROPDOWN, TRUE, 0);
  const int H = int(SendMessageA(Cb, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(ListRect(Cb).Width(), 300);
  // Five rows plus a pixel of border above and below; with 16-pixel rows that would be 82. The
  // minimum row count decides here, not the 30 items or the 400 asked for at creation.
  EXPECT_EQ(ListRect(Cb).Height(), 5 * H + 2);
}

TEST_F(ComboBoxTest, OwnerDrawnComboMeasuresFieldAndItemsAndDrawsTheField) {
  // Must be set before the control is made, because the measuring requests arrive during its
  // creation. An item id of -1 stands for the field, so the field gets 18 and the rows 16.
  MeasureHeight = [](UINT Id) -> UINT { return Id == UINT(-1) ? 18 : 16; };
  HWND Cb = Child("COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {20, 20, 180, 150}, 12);
  ASSERT_GE(Measures.size(), 2u);
  EXPECT_EQ(Measures[0].itemID, UINT(-1)) << "the field first";
  EXPECT_EQ(Measures[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(SendMessageA(Cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), 18);
  EXPECT_EQ(SendMessageA(Cb, CB_GETITEMHEIGHT, 0, 0), 16);
  // Owner-drawn without CBS_HASSTRINGS, so the last argument is stored as the item's data and
  // never read as a string pointer. That is why plain colour numbers can be passed.
  for (LPARAM C : {0x0000FF, 0x00FF00, 0xFF0000}) SendMessageA(Cb, CB_ADDSTRING, 0, C);
  EXPECT_EQ(SendMessageA(Cb, CB_GETITEMDATA, 1, 0), 0x00FF00);
  SendMessageA(Cb, CB_SETCURSEL, 2, 0);
  Draws.clear();
  UpdateWindow(Parent);
  UpdateWindow(Cb);
  ASSERT_FALSE(Draws.empty());
  // ODS_COMBOBOXEDIT tells the owner that it is drawing the field and not a row of the list. The
  // field shows the selected item 2, with that item's data.
  EXPECT_TRUE(Draws.back().itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(Draws.back().itemID, 2u);
  EXPECT_EQ(Draws.back().itemData, 0xFF0000u);
  EXPECT_EQ(Draws.back().hwndItem, Cb);
  // The dropped list's rows come to the same parent, as the combo box's.
  Draws.clear();
  SendMessageA(Cb, CB_SHOWDROPDOWN, TRUE, 0);
  UpdateWindow(ComboBoxListWindow(Cb));
  // One drawing request for each of the three items; the log was cleared first, so the earlier
  // field drawing does not count.
  ASSERT_EQ(Draws.size(), 3u);
  EXPECT_EQ(Draws[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(Draws[0].CtlID, 12u);
  EXPECT_EQ(Draws[0].hwndItem, Cb);
  EXPECT_FALSE(Draws[0].itemState & ODS_COMBOBOXEDIT);
  // Rows use the item height of 16, not the field's 18.
  EXPECT_EQ(Draws[1].rcItem.Height(), 16);
}

TEST_F(ComboBoxTest, DropDownWithEditShowsTheChosenTextAndReportsTyping) {
  HWND Cb = Child("COMBOBOX", CBS_DROPDOWN, {20, 20, 180, 150});
  ASSERT_NE(Cb, nullptr);
  HWND Edit = ComboBoxEditWindow(Cb);
  ASSERT_NE(Edit, nullptr);
  for (const char* S : {"one", "two", "three"}) SendMessageA(Cb, CB_ADDSTRING, 0, LPARAM(S));
  SendMessageA(Cb, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(WindowTextOf(Edit), "two");
  EXPECT_TRUE(Codes(Cb).empty()) << "our own edit updates are not the user's";
  SetFocus(Cb);
  EXPECT_EQ(GetFocus(), Edit) << "the edit takes the focus";
  ClearLog();
  Screen().TypeText("x");
  Pump();
  // CBN_EDITUPDATE comes before the altered text is shown and CBN_EDITCHANGE after it, so their
  // order matters as well as their presence.
  EXPECT_EQ(Codes(Cb), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // F4 from the edit opens the list; Down and Enter choose.
  ClearLog();
  Keys({}, VK_F4);
  EXPECT_TRUE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  // Typing has not sent the selection back to the start: one step goes from item 1 to item 2,
  // "three".
  Keys({}, VK_DOWN);
  Keys({}, VK_RETURN);
  EXPECT_EQ(WindowTextOf(Edit), "three");
  EXPECT_EQ(CurSel(Cb), 2);
  // A click on the field of a drop-down combo box does not open it; the button does.
  ClickAt(Cb, {10, 5});
  EXPECT_FALSE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
  TRect Client;
  GetClientRect(Cb, &Client);
  // Six pixels in from the right edge lies on the drop-down button.
  ClickAt(Cb, {Client.Right - 6, 6});
  EXPECT_TRUE(SendMessageA(Cb, CB_GETDROPPEDSTATE, 0, 0));
}

// A history combo box under a code page that lacks what is typed: the
// typed text, the box's wide text, wide items and a chosen item keep every
// character; the ANSI views read the code page's form.
TEST_F(ComboBoxTest, ADropDownKeepsTypedTextAndWideItemsWhole) {
  // Holds the ANSI code page at 1252 while this object lives. That page has no Cyrillic, kana or
  // Greek letters, so a character that passes through an ANSI string shows up as "?".
  TAnsiCodePageOverride Acp(1252);
  HWND Cb = Child("COMBOBOX", CBS_DROPDOWN, {20, 20, 180, 150});
  ASSERT_NE(Cb, nullptr);
  const WideString Mir = u"\u043C\u0438\u0440", Kana = u"\u306B\u307B\u3093";  // мир, にほん
  EXPECT_EQ(ListBoxSendStringW(Cb, CB_ADDSTRING, 0, Mir), 0);
  SendMessageA(Cb, CB_ADDSTRING, 0, LPARAM("plain"));
  // Inserting at 0 moves the earlier items down, which gives Kana 0, Mir 1 and "plain" 2.
  EXPECT_EQ(ListBoxSendStringW(Cb, CB_INSERTSTRING, 0, Kana), 0);
  HWND List = ComboBoxListWindow(Cb);
  EXPECT_EQ(ListBoxItemTextW(List, 0), Kana);
  EXPECT_EQ(ListBoxItemTextW(List, 1), Mir);
  EXPECT_EQ(ListBoxItemTextW(List, 2), u"plain");
  char Buf[16] = {};
  SendMessageA(Cb, CB_GETLBTEXT, 1, LPARAM(Buf));
  EXPECT_STREQ(Buf, "???") << "the ANSI form";
  // Choosing an item shows its characters in the edit and the box's text.
  SendMessageA(Cb, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(WindowWideTextOf(Cb), Mir);
  // Typed text the code page lacks stays whole.
  SetFocus(Cb);
  // Puts the caret after the third character with nothing selected, so the typing is appended. A
  // selection left on the text would be replaced by it.
  SendMessageA(Cb, CB_SETEDITSEL, 0, MAKELPARAM(3, 3));
  Screen().TypeUnicode(u" \u03B1\u03B2");
  Pump();
  EXPECT_EQ(WindowWideTextOf(Cb), u"\u043C\u0438\u0440 \u03B1\u03B2");
  char16_t Wide[32] = {};
  GetWindowTextW(Cb, Wide, 32);
  EXPECT_EQ(WideString(Wide), u"\u043C\u0438\u0440 \u03B1\u03B2");
  GetWindowTextA(Cb, Buf, sizeof Buf);
  // Each character outside the code page becomes one "?", while the space survives: three, a
  // space, then two.
  EXPECT_STREQ(Buf, "??? ??");
  // SetWindowTextW on the box reaches its edit whole.
  SetWindowTextW(Cb, Kana.c_str());
  EXPECT_EQ(WindowWideTextOf(ComboBoxEditWindow(Cb)), Kana);
  EXPECT_EQ(WindowWideTextOf(Cb), Kana);
}

TEST_F(ComboBoxTest, SimpleComboKeepsItsListShownUnderTheEdit) {
  HWND Cb = Child("COMBOBOX", CBS_SIMPLE, {20, 20, 180, 150});
  HWND List = ComboBoxListWindow(Cb);
  ASSERT_NE(List, nullptr);
  // A simple combo box has its list as a child window that is visible from the start, so this test
  // never opens it.
  EXPECT_TRUE(GetWindowLongA(List, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(List));
  for (const char* S : {"one", "two"}) SendMessageA(Cb, CB_ADDSTRING, 0, LPARAM(S));
  const int H = int(SendMessageA(Cb, CB_GETITEMHEIGHT, 0, 0));
  // Client coordinates of the list, so no border is added: row 1 begins at y = H, and H + 1 falls
  // just inside it, on "two".
  ClickAt(List, {5, H + 1});
  EXPECT_EQ(CurSel(Cb), 1);
  EXPECT_EQ(WindowTextOf(ComboBoxEditWindow(Cb)), "two");
  EXPECT_EQ(Codes(Cb).back(), CBN_SELCHANGE);
}

TEST_F(ComboBoxTest, DropDownListLooksClassic) {
  HWND Cb = MakeList();
  SendMessageA(Cb, CB_SETCURSEL, 0, 0);
  // The highlight colour checked below belongs to a focused field, so the focus has to be set
  // before painting.
  SetFocus(Cb);
  UpdateWindow(Parent);
  UpdateWindow(Cb);
  Pump();
  TRect Client;
  GetClientRect(Cb, &Client);
  // A focused field is highlighted; the button is face-coloured.
  const TPoint Field = OnScreen(Cb, {Client.Right - 40, Client.Bottom / 2});
  const TPoint Button = OnScreen(Cb, {Client.Right - 5, 4});
  const TPoint Edge = OnScreen(Cb, {0, Client.Bottom / 2});
  EXPECT_EQ(Screen().ScreenPixel(Field.X, Field.Y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Screen().ScreenPixel(Button.X, Button.Y), GetSysColor(COLOR_3DFACE));
  // Column 0 of the client area already shows the shadow colour, so the sunken edge is part of the
  // client area.
  EXPECT_EQ(Screen().ScreenPixel(Edge.X, Edge.Y), GetSysColor(COLOR_3DSHADOW));
  TRect Closed{0, 0, 220, 60};
  Screen().SaveScreenshot(sxtest::ShotPath("combobox-closed.png"), &Closed);
  SendMessageA(Cb, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  TRect Area{0, 0, 220, 160};
  Screen().SaveScreenshot(sxtest::ShotPath("combobox.png"), &Area);
  SendMessageA(Cb, CB_SHOWDROPDOWN, FALSE, 0);
}
}  // namespace

// --- TComboBox on a form ---------------------------------------------------------------------

namespace {
TEST_F(TListFormTest, DropDownListChosenWithTheKeyboardRunsOnChange) {
  TListsForm* F = ShowForm();
  TComboBox* C = F->Sizes;
  C->SetFocus();
  App->ProcessMessages();
  Keys({}, VK_F4);
  EXPECT_TRUE(C->GetDroppedDown());
  // One step ends on index 2, so the form starts this box at index 1.
  Keys({}, VK_DOWN);
  Keys({}, VK_RETURN);
  EXPECT_FALSE(C->GetDroppedDown());
  EXPECT_EQ(C->GetItemIndex(), 2);
  EXPECT_EQ(C->GetText(), "Large");
  // A single entry: the step and the Enter that confirms it together run OnChange once, with the
  // new text already in place.
  EXPECT_EQ(F->Changes, (std::vector<AnsiString>{"Large"}));
  EXPECT_EQ(F->GetActiveControl(), C);
}

TEST_F(TListFormTest, DropDownListChosenWithTheMouse) {
  TListsForm* F = ShowForm();
  TComboBox* C = F->Sizes;
  struct TSeen : TObject {
    std::vector<const char*> Events;
    void Drop(TObject*) { Events.push_back("drop"); }
    void Close(TObject*) { Events.push_back("close"); }
  } Seen;
  C->OnDropDown = TNotifyEvent(&Seen, &TSeen::Drop);
  C->OnCloseUp = TNotifyEvent(&Seen, &TSeen::Close);
  ClickAt(C, {20, 5});
  ASSERT_TRUE(C->GetDroppedDown());
  HWND List = ComboBoxListWindow(C->Handle());
  TRect LR;
  GetWindowRect(List, &LR);
  const int H = C->GetItemHeight();
  EXPECT_EQ(LR.Height(), 4 * H + 2) << "DropDownCount rows";
  // The middle of row 3, past the one-pixel border, which is "Huge" in the form's unsorted order.
  HeadlessDisplay().Click(LR.Left + 10, LR.Top + 1 + 3 * H + H / 2);
  App->ProcessMessages();
  EXPECT_FALSE(C->GetDroppedDown());
  EXPECT_EQ(C->GetText(), "Huge");
  EXPECT_EQ(F->Changes, (std::vector<AnsiString>{"Huge"}));
  EXPECT_EQ(Seen.Events, (std::vector<const char*>{"drop", "close"}));
  TRect Area{0, 0, 320, 240};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("listsform-combo.png"), &Area);
}

TEST_F(TListFormTest, ComboTextAndItemsKeepAcrossANewWindow) {
  TListsForm* F = ShowForm();
  TComboBox* C = F->Sizes;
  C->GetItems()->AddObject("Tiny", C);
  // "Tiny" is added sixth and also sorts last, so index 5 means the same item before and after
  // sorting.
  C->SetItemIndex(5);
  C->SetSorted(true);
  EXPECT_EQ(C->GetItems()->GetCommaText(), "Giant,Huge,Large,Medium,Small,Tiny");
  // The object has to travel with its string when the list is sorted and rebuilt.
  EXPECT_EQ(C->GetItems()->GetObjects(5), C);
  EXPECT_EQ(C->GetText(), "Tiny");
  C->SetText("Large");
  EXPECT_EQ(C->GetItemIndex(), 2) << "a drop-down list's text picks its item";
}

TEST_F(TListFormTest, WideItemsAndTextKeepTheirCharactersAcrossANewWindow) {
  // Under a code page that lacks them, items in other scripts and typed
  // text come back whole whatever makes the window anew: a style change, a
  // sorted list, a new parent. Two items share the ANSI form "???".
  TAnsiCodePageOverride Acp(1252);
  TListsForm* F = ShowForm();
  auto* C = new TComboBox(F);
  C->SetParent(F);
  C->SetBounds(160, 140, 120, 21);
  const WideString Mir = u"\u043C\u0438\u0440", Dom = u"\u0434\u043E\u043C", Kana = u"\u306B\u307B\u3093";
  C->GetItems()->Add("plain");
  C->AddWideItem(Mir);
  // Inserted ahead of the two items already there; with Dom added next, the order is Kana,
  // "plain", Mir, Dom.
  C->InsertWideItem(0, Kana);
  C->AddWideItem(Dom);
  // Attaches the object to Dom, which is at index 3 at this point. Later checks find Dom by its
  // text, since sorting may move it.
  C->GetItems()->SetObjects(3, C);
  C->SetWideText(u"\u03B1\u03B2 x");
  auto Wide = [&] {
    std::vector<WideString> Out;
    for (Integer I = 0; I < C->GetItems()->GetCount(); ++I) Out.push_back(C->GetWideItem(I));
    return Out;
  };
  ASSERT_EQ(Wide(), (std::vector<WideString>{Kana, u"plain", Mir, Dom}));
  // Looks the items up by their wide text in the given list and uses the position found as the
  // index. Got must therefore be the box's present order and contain both Mir and Dom, or the
  // index runs past the end.
  auto KeptWhole = [&](const std::vector<WideString>& Got) {
    EXPECT_EQ(C->GetItems()->GetStrings(Integer(std::find(Got.begin(), Got.end(), Mir) - Got.begin())), "???");
    EXPECT_EQ(C->GetItems()->GetObjects(Integer(std::find(Got.begin(), Got.end(), Dom) - Got.begin())), C);
    EXPECT_EQ(C->GetWideText(), u"\u03B1\u03B2 x");
  };
  {
    SCOPED_TRACE("a style change");
    C->SetStyle(csSimple);
    EXPECT_EQ(Wide(), (std::vector<WideString>{Kana, u"plain", Mir, Dom}));
    KeptWhole(Wide());
  }
  std::vector<WideString> Sorted;
  {
    SCOPED_TRACE("sorted by the ANSI form: \"???\" thrice, then \"plain\"");
    C->SetSorted(true);
    // Makes sure a window exists again before the items are read, so the check sees what the new
    // window was filled with.
    C->HandleNeeded();
    Sorted = Wide();
    ASSERT_EQ(Sorted.size(), 4u);
    EXPECT_EQ(Sorted[3], u"plain");
    EXPECT_EQ(std::multiset<WideString>(Sorted.begin(), Sorted.begin() + 3), (std::multiset<WideString>{Kana, Mir, Dom}));
    KeptWhole(Sorted);
  }
  {
    SCOPED_TRACE("a new parent");
    C->SetParent(nullptr);
    C->SetParent(F);
    C->HandleNeeded();
    // Here the exact order is required, ties included: moving to a new parent must not shuffle the
    // three items with equal ANSI forms.
    EXPECT_EQ(Wide(), Sorted);
    KeptWhole(Wide());
  }
}

TEST_F(TListFormTest, DropDownComboWithAnEditReportsTyping) {
  ShowForm();
  auto* C = new TComboBox(Form);
  C->SetParent(Form);
  C->SetBounds(160, 140, 120, 21);
  C->GetItems()->SetCommaText("red,green");
  C->SetText("teal");
  struct TSeen : TObject {
    int Changes = 0;
    void Change(TObject*) { ++Changes; }
  } Seen;
  C->OnChange = TNotifyEvent(&Seen, &TSeen::Change);
  // The text was set before the handler was connected, and the window is made after it. The count
  // of 1 further down thus also shows that filling the new window does not run OnChange.
  C->HandleNeeded();
  ASSERT_NE(C->EditHandle(), nullptr);
  EXPECT_EQ(C->GetText(), "teal");
  C->SetFocus();
  // The field selects its text on focus: End puts the caret after it.
  HeadlessDisplay().KeyPress(VK_END);
  HeadlessDisplay().TypeText("s");
  App->ProcessMessages();
  EXPECT_EQ(C->GetText(), "teals");
  EXPECT_EQ(Seen.Changes, 1);
  EXPECT_EQ(Form->GetActiveControl(), C);
  C->SetItemIndex(1);
  EXPECT_EQ(C->GetText(), "green");
}
}  // namespace

namespace {
// Destroys the combo box from inside the notification it is sending, at three points in turn: F4
// brings CBN_DROPDOWN, Down brings CBN_SELCHANGE and Enter brings CBN_SELENDOK. The control's code
// then resumes with its window gone and must not touch it again.
TEST_F(ComboBoxTest, AHandlerThatDestroysTheComboBoxEndsItsWorkSafely) {
  struct TCase {
    int DestroyOn;
    const char* Why;
  } Cases[] = {{CBN_DROPDOWN, "while opening"}, {CBN_SELENDOK, "while choosing"}, {CBN_SELCHANGE, "on the change"}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Why);
    HWND Cb = MakeList();
    HWND List = ComboBoxListWindow(Cb);
    On(Parent, [&](HWND, UINT M, WPARAM W, LPARAM L) -> std::optional<LRESULT> {
      // WM_COMMAND carries the notification code in the high word of W and the control's handle in
      // L; both are matched so that no other control's message triggers the destruction.
      if (M == WM_COMMAND && HWND(L) == Cb && SHORT(HIWORD(W)) == K.DestroyOn) DestroyWindow(Cb);
      return std::nullopt;
    });
    SetFocus(Cb);
    Keys({}, VK_F4);
    // When the window dies on CBN_DROPDOWN, this key and the next are still sent, with no combo
    // box left to take them.
    Keys({}, VK_DOWN);
    Keys({}, VK_RETURN);
    EXPECT_FALSE(IsWindow(Cb));
    EXPECT_FALSE(IsWindow(List)) << "the dropped list goes with its combo box";
    // An open list holds the mouse capture, so destroying the box has to give it up too.
    EXPECT_EQ(GetCapture(), nullptr);
    // The handler above refers to this round's Cb and K, so it is replaced before they go out of
    // scope.
    On(Parent, [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return std::nullopt; });
  }
}
}  // namespace
