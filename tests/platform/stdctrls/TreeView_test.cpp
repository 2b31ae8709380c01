// The tree-view window class driven through its messages, the mouse and
// the keyboard, with the parent hearing the notifications.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ComCtrlsTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/EditControl.h"

using namespace cctest;

namespace {
// Wraps the tree-view messages in small helpers so that the tests read as operations on items. A
// test installs its parent-side replies in Answers() by notification code, acts on the tree, then
// looks at Notes() or Codes() for what the parent received.
class TreeViewTest : public TComCtrlsTest {
protected:
  void SetUp() override {
    TComCtrlsTest::SetUp();
    // Buttons and lines at the root give top-level items a button to click, and TVS_SHOWSELALWAYS
    // keeps the selection visible without the focus. The painting and on-demand tests depend on
    // these styles.
    Tree = MakeControl(WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  }
  // The default of -2 for Children means the child count is not given at all. It cannot be -1,
  // because that is I_CHILDRENCALLBACK, a real value that makes the tree ask the parent.
  HTREEITEM Add(HTREEITEM Parent, const char* Text, LPARAM Param = 0, HTREEITEM After = TVI_LAST,
                int Children = -2) {
    TVINSERTSTRUCTA In;
    In.hParent = Parent;
    In.hInsertAfter = After;
    In.item.mask = TVIF_TEXT | TVIF_PARAM | (Children != -2 ? TVIF_CHILDREN : 0);
    In.item.pszText = const_cast<char*>(Text);
    In.item.lParam = Param;
    In.item.cChildren = Children;
    return reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_INSERTITEMA, 0, LPARAM(&In)));
  }
  // From stays null for codes such as TVGN_ROOT and TVGN_CARET, which need no starting item.
  HTREEITEM Next(WPARAM Code, HTREEITEM From = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_GETNEXTITEM, Code, LPARAM(From)));
  }
  // A failed query gives "<invalid>", so a deleted handle can be told from an item whose text is
  // empty.
  std::string Text(HTREEITEM Item) {
    char B[256] = "";
    TVITEMA I;
    I.mask = TVIF_TEXT | TVIF_HANDLE;
    I.hItem = Item;
    I.pszText = B;
    I.cchTextMax = sizeof B;
    return SendMessageA(Tree, TVM_GETITEMA, 0, LPARAM(&I)) ? std::string(B) : std::string("<invalid>");
  }
  // Walks from the first child along its siblings, one level deep. It reads the structure and not
  // the display, so a collapsed parent lists its children too.
  std::vector<std::string> Children(HTREEITEM Parent) {
    std::vector<std::string> R;
    for (HTREEITEM C = Next(TVGN_CHILD, Parent); C; C = Next(TVGN_NEXT, C)) R.push_back(Text(C));
    return R;
  }
  std::vector<std::string> RootTexts() {
    std::vector<std::string> R;
    for (HTREEITEM C = Next(TVGN_ROOT); C; C = Next(TVGN_NEXT, C)) R.push_back(Text(C));
    return R;
  }
  // With TextOnly the rectangle covers the label, otherwise the whole row. The item must have a
  // row: one inside a collapsed branch makes the expectation fail.
  TRect ItemRect(HTREEITEM Item, bool TextOnly) {
    TRect R;
    // The message takes the item handle in the first bytes of the rectangle it will overwrite with
    // the answer. Copying the bytes avoids writing a handle through a pointer of the wrong type.
    std::memcpy(static_cast<void*>(&R), &Item, sizeof Item);
    EXPECT_TRUE(SendMessageA(Tree, TVM_GETITEMRECT, TextOnly, LPARAM(&R)));
    return R;
  }
  HTREEITEM Caret() { return Next(TVGN_CARET); }
  HWND Tree = nullptr;
};
}  // namespace

TEST_F(TreeViewTest, InsertKeepsOrderAndRelations) {
  HTREEITEM A = Add(TVI_ROOT, "A");
  HTREEITEM C = Add(TVI_ROOT, "C");
  Add(TVI_ROOT, "B", 0, A);           // after A
  Add(TVI_ROOT, "0", 0, TVI_FIRST);   // first
  HTREEITEM A2 = Add(A, "a2");
  Add(A, "a1", 0, TVI_FIRST);
  Add(C, "c", 0, TVI_SORT);
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"0", "A", "B", "C"}));
  EXPECT_EQ(Children(A), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(Next(TVGN_PARENT, A2), A);
  EXPECT_EQ(Next(TVGN_PARENT, A), nullptr) << "top-level items have no parent";
  // Four top-level items, two under A and one under C.
  EXPECT_EQ(SendMessageA(Tree, TVM_GETCOUNT, 0, 0), 7);
  // Sorted inserts find their place among the siblings.
  Add(TVI_ROOT, "Ba", 0, TVI_SORT);
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"0", "A", "B", "Ba", "C"}));
  // The handle was not returned by any insert, so the tree has to recognise it as unknown and not
  // follow it as a pointer.
  EXPECT_EQ(Add(reinterpret_cast<HTREEITEM>(0x1234), "x"), nullptr) << "a stale parent fails";
}

TEST_F(TreeViewTest, NullAndEmptyTextsAreEmpty) {
  HTREEITEM N = Add(TVI_ROOT, nullptr);
  HTREEITEM E = Add(TVI_ROOT, "");
  EXPECT_EQ(Text(N), "");
  EXPECT_EQ(Text(E), "");
  TVITEMA I;
  I.mask = TVIF_TEXT | TVIF_HANDLE;
  I.hItem = N;
  I.pszText = nullptr;
  // A null text is accepted by a set as well as by an insert, and the label still reads back as
  // empty.
  EXPECT_TRUE(SendMessageA(Tree, TVM_SETITEMA, 0, LPARAM(&I)));
  EXPECT_EQ(Text(N), "");
  UpdateWindow(Parent);  // painting empty labels is fine
}

TEST_F(TreeViewTest, ExpandAndCollapseNotifyAndMayBeRefused) {
  HTREEITEM A = Add(TVI_ROOT, "A", 11);
  HTREEITEM Child = Add(A, "a", 12);
  EXPECT_FALSE(ItemRect(A, false).IsEmpty());
  TRect Dummy;
  // Packs the handle by hand because ItemRect expects success, and here the message has to fail.
  std::memcpy(static_cast<void*>(&Dummy), &Child, sizeof Child);
  EXPECT_FALSE(SendMessageA(Tree, TVM_GETITEMRECT, FALSE, LPARAM(&Dummy))) << "a collapsed child has no row";

  EXPECT_TRUE(SendMessageA(Tree, TVM_EXPAND, TVE_EXPAND, LPARAM(A)));
  EXPECT_EQ(Codes({TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}),
            (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  // The last note is the "expanded" one, and it carries the parameter given to A on insertion.
  EXPECT_EQ(Notes().back().Tree.itemNew.lParam, 11);
  EXPECT_EQ(Notes().back().Tree.action, TVE_EXPAND);
  // Rows touch: the first child starts exactly where its parent's row ends.
  EXPECT_EQ(ItemRect(Child, false).Top, ItemRect(A, false).Bottom);

  // The selection never stays inside a collapsed branch.
  SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(Child));
  EXPECT_EQ(Caret(), Child);
  // A nonzero answer to the "expanding" notification vetoes the change. The same code is sent
  // before a collapse, so this blocks the collapse below.
  Answers()[TVN_ITEMEXPANDINGA] = [](NMHDR*) { return LRESULT(1); };
  EXPECT_FALSE(SendMessageA(Tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(A))) << "the parent refused";
  EXPECT_EQ(Caret(), Child);
  Answers().clear();
  // With the veto gone the collapse hides Child, and the caret moves up to A, the item that closed
  // over it.
  EXPECT_TRUE(SendMessageA(Tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(A)));
  EXPECT_EQ(Caret(), A);
}

TEST_F(TreeViewTest, ChildrenAreMadeOnDemandWhenTheItemOpens) {
  // A child count of 1 gives the folder a button although nothing has been inserted under it yet.
  HTREEITEM Folder = Add(TVI_ROOT, "folder", 1, TVI_LAST, 1);
  HTREEITEM Asks = Add(TVI_ROOT, "asks", 2, TVI_LAST, I_CHILDRENCALLBACK);
  Add(TVI_ROOT, "leaf");
  // The parent fills the folder while it expands, and says the second has
  // children only when asked.
  Answers()[TVN_ITEMEXPANDINGA] = [&](NMHDR* H) {
    auto* N = reinterpret_cast<NMTREEVIEWA*>(H);
    // The notification comes before a collapse too, so the action is tested. The child test keeps
    // a later opening from adding the same two items again.
    if (N->action == TVE_EXPAND && !Next(TVGN_CHILD, N->itemNew.hItem)) {
      Add(N->itemNew.hItem, "made 1");
      Add(N->itemNew.hItem, "made 2");
    }
    return LRESULT(0);
  };
  int Asked = 0;
  Answers()[TVN_GETDISPINFOA] = [&](NMHDR* H) {
    auto& I = reinterpret_cast<NMTVDISPINFOA*>(H)->item;
    // The mask says which fields the tree wants, so the count is filled in only when it was
    // requested.
    if (I.mask & TVIF_CHILDREN) {
      ++Asked;
      I.cChildren = 1;
    }
    return LRESULT(0);
  };
  // A click on the button of the folder opens it.
  const TRect R = ItemRect(Folder, false);
  // 19 / 2 is 9 in whole numbers, the x that the painting test below also uses as the centre of a
  // top-level item's button.
  const TPoint Btn = ScreenOf(Tree, {19 / 2, (R.Top + R.Bottom) / 2});
  Screen().Click(Btn.X, Btn.Y);
  Pump();
  EXPECT_EQ(Children(Folder), (std::vector<std::string>{"made 1", "made 2"}));
  EXPECT_TRUE(SendMessageA(Tree, TVM_EXPAND, TVE_EXPAND, LPARAM(Asks)));
  EXPECT_GT(Asked, 0);
  EXPECT_EQ(Children(Asks).size(), 2u);
  // Collapse-reset forgets the made children, so the next opening asks again.
  SendMessageA(Tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, LPARAM(Folder));
  // The children were deleted and not merely hidden, since Children would still list hidden ones.
  EXPECT_TRUE(Children(Folder).empty());
}

namespace {
// A negative result puts A first. For delta (4) against Alpha (1) it gives 1 - 4 = -3, so the
// larger parameter leads.
int CALLBACK_ByParamDescending(LPARAM A, LPARAM B, LPARAM) { return int(B - A); }
int ThrowingCompare(LPARAM, LPARAM, LPARAM) { throw std::runtime_error("compare failed"); }
}  // namespace

TEST_F(TreeViewTest, SortsChildrenByTextOrCallbackAndSurvivesARaisingCallback) {
  HTREEITEM P = Add(TVI_ROOT, "p");
  Add(P, "delta", 4);
  Add(P, "Alpha", 1);
  HTREEITEM C = Add(P, "charlie", 3);
  // Inserted in reverse order on purpose: the pair stays "z", "y" until a sort goes down to this
  // level.
  Add(C, "z", 0);
  Add(C, "y", 0);
  Add(P, "bravo", 2);
  EXPECT_TRUE(SendMessageA(Tree, TVM_SORTCHILDREN, FALSE, LPARAM(P)));
  EXPECT_EQ(Children(P), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"})) << "case is ignored";
  EXPECT_EQ(Children(C), (std::vector<std::string>{"z", "y"})) << "not recursive";

  TVSORTCB Cb;
  Cb.hParent = P;
  Cb.lpfnCompare = &CALLBACK_ByParamDescending;
  EXPECT_TRUE(SendMessageA(Tree, TVM_SORTCHILDRENCB, FALSE, LPARAM(&Cb)));
  EXPECT_EQ(Children(P), (std::vector<std::string>{"delta", "charlie", "bravo", "Alpha"}));

  Cb.lpfnCompare = &ThrowingCompare;
  // The exception has to travel out through SendMessageA, and the siblings must keep the order of
  // the previous sort instead of a half-finished one.
  EXPECT_THROW(SendMessageA(Tree, TVM_SORTCHILDRENCB, FALSE, LPARAM(&Cb)), std::runtime_error);
  EXPECT_EQ(Children(P), (std::vector<std::string>{"delta", "charlie", "bravo", "Alpha"})) << "order untouched";
  // Starting at the root, the recursive sort passes through p to reach the children of charlie.
  SendMessageA(Tree, TVM_SORTCHILDREN, TRUE, LPARAM(TVI_ROOT));
  EXPECT_EQ(Children(C), (std::vector<std::string>{"y", "z"})) << "recursive";
}

TEST_F(TreeViewTest, DeletingNotifiesEachItemOnceAndToleratesDeletesFromTheHandler) {
  HTREEITEM A = Add(TVI_ROOT, "A", 1);
  Add(A, "a1", 2);
  Add(A, "a2", 3);
  HTREEITEM B = Add(TVI_ROOT, "B", 4);
  HTREEITEM C = Add(TVI_ROOT, "C", 5);
  SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(A));
  // While A's subtree goes, the handler deletes B (elsewhere) and tries A
  // again (already going).
  std::vector<LPARAM> Gone;
  // The handler re-enters itself: deleting B from inside it sends a notification for B, which adds
  // 4 to Gone before the outer call returns.
  Answers()[TVN_DELETEITEMA] = [&](NMHDR* H) {
    auto* N = reinterpret_cast<NMTREEVIEWA*>(H);
    Gone.push_back(N->itemOld.lParam);
    // Parameter 2 is a1, a child of A, so at this point A is already being removed and a second
    // request for it must fail.
    if (N->itemOld.lParam == 2) {
      EXPECT_TRUE(SendMessageA(Tree, TVM_DELETEITEM, 0, LPARAM(B)));
      EXPECT_FALSE(SendMessageA(Tree, TVM_DELETEITEM, 0, LPARAM(A)));
    }
    return LRESULT(0);
  };
  EXPECT_TRUE(SendMessageA(Tree, TVM_DELETEITEM, 0, LPARAM(A)));
  // Sorting leaves the order of the notifications open. What counts is that 1 to 4 each appear
  // once, and that 5 is absent because C survives.
  std::sort(Gone.begin(), Gone.end());
  EXPECT_EQ(Gone, (std::vector<LPARAM>{1, 2, 3, 4}));
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Text(A), "<invalid>") << "a deleted handle fails";
  EXPECT_FALSE(SendMessageA(Tree, TVM_DELETEITEM, 0, LPARAM(A)));
  // A held the caret and B went with it, so C is the one item left to take it.
  EXPECT_EQ(Caret(), C) << "the selection moved off the deleted item";
  // The handler is still installed, but the remaining item carries 5, so its nested deletes do not
  // run again.
  SendMessageA(Tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
  EXPECT_EQ(SendMessageA(Tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Caret(), nullptr);
}

TEST_F(TreeViewTest, KeyboardMovesExpandsAndCollapses) {
  HTREEITEM A = Add(TVI_ROOT, "A");
  HTREEITEM A1 = Add(A, "a1");
  HTREEITEM B = Add(TVI_ROOT, "B");
  SetFocus(Tree);
  SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(A));
  // One key, then the caret and A's state expected after it.
  struct TStep {
    WORD Key;
    HTREEITEM Want;
    bool AExpanded;
  };
  // Each step starts where the one before ended, so the order matters. Down skips a1 because A is
  // still closed. The first Right opens A and the second enters it; the first Left returns to A
  // and the second closes it.
  const TStep Steps[] = {
      {VK_DOWN, B, false}, {VK_UP, A, false},   {VK_RIGHT, A, true}, {VK_RIGHT, A1, true},
      {VK_LEFT, A, true},  {VK_LEFT, A, false}, {VK_END, B, false},  {VK_HOME, A, false},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Key);
    Screen().KeyPress(S.Key);
    Pump();
    EXPECT_EQ(Caret(), S.Want);
    TVITEMA I;
    I.mask = TVIF_STATE | TVIF_HANDLE;
    I.hItem = A;
    // Limits the query to the one state bit the step compares.
    I.stateMask = TVIS_EXPANDED;
    SendMessageA(Tree, TVM_GETITEMA, 0, LPARAM(&I));
    EXPECT_EQ((I.state & TVIS_EXPANDED) != 0, S.AExpanded);
  }
  // The parent heard each move with its cause.
  const auto& N = Notes();
  auto It = std::find_if(N.begin(), N.end(), [](const TNote& X) { return X.Code == TVN_SELCHANGEDA; });
  ASSERT_NE(It, N.end());
}

TEST_F(TreeViewTest, ClickSelectsAndDraggingAnItemStartsADrag) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha", 7);
  HTREEITEM B = Add(TVI_ROOT, "Bravo", 8);
  // The label rectangle is used so that the click lands on the text and not on the button or the
  // indent.
  const TRect R = ItemRect(B, true);
  const TPoint P = ScreenOf(Tree, {R.Left + 5, (R.Top + R.Bottom) / 2});
  Screen().Click(P.X, P.Y);
  Pump();
  EXPECT_EQ(Caret(), B);
  EXPECT_EQ(Codes({NM_CLICK}).size(), 1u);
  // Press on A and move beyond the drag threshold.
  Notes().clear();
  const TRect RA = ItemRect(A, true);
  const TPoint PA = ScreenOf(Tree, {RA.Left + 5, (RA.Top + RA.Bottom) / 2});
  Screen().MouseDown(PA.X, PA.Y);
  // A move of one pixel is pumped by itself, so the tree judges it before the longer move arrives.
  Screen().MouseMove(PA.X + 1, PA.Y);
  Pump();
  EXPECT_TRUE(Codes({TVN_BEGINDRAGA}).empty()) << "inside the threshold";
  Screen().MouseMove(PA.X + 20, PA.Y + 20);
  Screen().MouseUp(PA.X + 20, PA.Y + 20);
  Pump();
  ASSERT_EQ(Codes({TVN_BEGINDRAGA}).size(), 1u);
  auto Drag = std::find_if(Notes().begin(), Notes().end(), [](const TNote& N) { return N.Code == TVN_BEGINDRAGA; });
  // The drag names the item under the press, A, although the earlier click had selected B.
  EXPECT_EQ(Drag->Tree.itemNew.hItem, A);
  EXPECT_EQ(Drag->Tree.itemNew.lParam, 7);

  // With drag and drop off no drag starts.
  SetWindowLongPtrA(Tree, GWL_STYLE, GetWindowLongPtrA(Tree, GWL_STYLE) | TVS_DISABLEDRAGDROP);
  // Dropping the earlier notes matters: the successful drag above would otherwise be counted in
  // this check.
  Notes().clear();
  Screen().MouseDown(PA.X, PA.Y);
  Screen().MouseMove(PA.X + 20, PA.Y + 20);
  Screen().MouseUp(PA.X + 20, PA.Y + 20);
  Pump();
  EXPECT_TRUE(Codes({TVN_BEGINDRAGA}).empty());
}

TEST_F(TreeViewTest, HundredThousandItemsScrollToTheEnd) {
  // Redrawing is held off during the inserts, so the tree need not refresh its display for each of
  // the 100000 items.
  SendMessageA(Tree, WM_SETREDRAW, FALSE, 0);
  HTREEITEM Last = nullptr;
  for (int i = 0; i < 100000; ++i) Last = Add(TVI_ROOT, "item", i);
  SendMessageA(Tree, WM_SETREDRAW, TRUE, 0);
  EXPECT_EQ(SendMessageA(Tree, TVM_GETCOUNT, 0, 0), 100000);
  EXPECT_TRUE(SendMessageA(Tree, TVM_ENSUREVISIBLE, 0, LPARAM(Last)));
  UpdateWindow(Parent);
  const TRect R = ItemRect(Last, false);
  TRect Client;
  GetClientRect(Tree, &Client);
  EXPECT_GE(R.Top, 0);
  EXPECT_LE(R.Bottom, Client.Bottom) << "the last row shows";
  SCROLLINFO Si;
  Si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Tree, SB_VERT, &Si));
  // The scroll range counts items from 0, one unit per row.
  EXPECT_EQ(Si.nMax, 99999);
  // Scrolled to the end, position and page together reach the item count. A page of 10 rows, for
  // example, would put the position at 99990.
  EXPECT_EQ(Si.nPos + int(Si.nPage), 100000);
}

TEST_F(TreeViewTest, PaintsSelectionLinesAndButtonsInTheClassicColours) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha");
  // A needs a child, or it would have no button to look at below.
  Add(A, "child");
  HTREEITEM B = Add(TVI_ROOT, "Bravo");
  SetFocus(Tree);
  // Selecting B leaves A's row in plain window colours for the button checks.
  SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(B));
  Shot("treeview.png");
  const TRect RB = ItemRect(B, true);
  // The focused selection: the highlight behind the label (its left edge
  // carries the focus rectangle's dots, so look one pixel in).
  EXPECT_EQ(Pixel(Tree, RB.Left + 1, RB.Top + 1), GetSysColor(COLOR_HIGHLIGHT));
  const TRect RA = ItemRect(A, false);
  const int Mid = (RA.Top + RA.Bottom) / 2;
  // A's button: a grey box around a plus sign centred on the line column.
  const int X = 19 / 2;
  // X is 9, so the box edge is at x = 5. The plus bar is tested two pixels above the centre, and
  // the inside at a point three pixels off both ways, which the plus does not cover.
  EXPECT_EQ(Pixel(Tree, X - 4, Mid), GetSysColor(COLOR_GRAYTEXT)) << "box edge";
  EXPECT_EQ(Pixel(Tree, X, Mid - 2), GetSysColor(COLOR_WINDOWTEXT)) << "plus bar";
  EXPECT_EQ(Pixel(Tree, X - 3, Mid - 3), GetSysColor(COLOR_WINDOW)) << "box inside";
  // Unfocused, a selection shown always turns the button face.
  SetFocus(Parent);
  // The selection is still drawn without the focus because the fixture sets TVS_SHOWSELALWAYS.
  EXPECT_EQ(Pixel(Tree, RB.Left + 1, RB.Top + 1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TreeViewTest, CustomDrawLetsTheParentColourOrSkipEachItem) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha", 1);
  HTREEITEM B = Add(TVI_ROOT, "Bravo", 2);
  HTREEITEM C = Add(TVI_ROOT, "Charlie", 3);
  // Draw stage and item parameter of each custom-draw notification, in the order received.
  std::vector<std::pair<DWORD, LPARAM>> Stages;
  // Each case: what the parent answers before painting, and what the
  // items then look like (Bravo red, Charlie not drawn).
  struct TCase {
    const char* Name;
    LRESULT PrePaint;
    bool ItemsAsked;
  };
  const TCase Cases[] = {{"default", CDRF_DODEFAULT, false}, {"per item", CDRF_NOTIFYITEMDRAW, true}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    Stages.clear();
    Answers()[NM_CUSTOMDRAW] = [&](NMHDR* H) -> LRESULT {
      auto* Cd = reinterpret_cast<NMTVCUSTOMDRAW*>(H);
      Stages.push_back({Cd->nmcd.dwDrawStage, Cd->nmcd.lItemlParam});
      // This answer decides whether the tree asks about single items at all: CDRF_DODEFAULT ends
      // the matter, CDRF_NOTIFYITEMDRAW brings one call per item.
      if (Cd->nmcd.dwDrawStage == CDDS_PREPAINT) return K.PrePaint;
      if (Cd->nmcd.lItemlParam == 2) Cd->clrText = RGB(255, 0, 0);
      return Cd->nmcd.lItemlParam == 3 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    };
    // Nothing in the tree changes between the cases, so the repaint has to be forced.
    InvalidateRect(Tree, nullptr, TRUE);
    Shot(std::string("customdraw_") + (K.ItemsAsked ? "items" : "default") + ".png");
    ASSERT_FALSE(Stages.empty());
    EXPECT_EQ(Stages.front().first, CDDS_PREPAINT);
    std::vector<LPARAM> Items;
    for (const auto& [Stage, Param] : Stages)
      if (Stage == CDDS_ITEMPREPAINT) Items.push_back(Param);
    // The list must match exactly, so the items come in row order and a second paint since Stages
    // was cleared would show up as repeated entries.
    EXPECT_EQ(Items, K.ItemsAsked ? (std::vector<LPARAM>{1, 2, 3}) : std::vector<LPARAM>{});
    // The text is smoothed: look for pixels near the text colour.
    auto Has = [&](HTREEITEM I, bool (*Near)(COLORREF)) {
      const TRect R = ItemRect(I, true);
      for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
          if (Near(Pixel(Tree, X, Y))) return true;
      return false;
    };
    // The two tests exclude each other: Dark needs red below 80 and Red needs it above 150. Pure
    // red (255, 0, 0) passes only the second.
    auto Dark = [](COLORREF C) { return GetRValue(C) < 80 && GetGValue(C) < 80 && GetBValue(C) < 80; };
    auto Red = [](COLORREF C) { return GetRValue(C) > 150 && GetGValue(C) < 90 && GetBValue(C) < 90; };
    EXPECT_TRUE(Has(A, Dark));
    EXPECT_EQ(Has(B, Red), K.ItemsAsked);
    EXPECT_EQ(Has(B, Dark), !K.ItemsAsked);
    EXPECT_EQ(Has(C, Dark), !K.ItemsAsked) << "a skipped item is not drawn";
  }
}

namespace {
// What the parent heard at the end of a label edit.
struct TEndHeard {
  int Count = 0;
  // Tells a null text, which a cancelled edit reports, from an empty one; Text is "" in both
  // cases.
  bool HadText = false;
  std::string Text;
};
// Answers the end notification with Accept and records what it carried.
void AnswerEnd(UINT Code, TEndHeard& Heard, LRESULT Accept) {
  Answers()[Code] = [&Heard, Accept, Code](NMHDR* H) -> LRESULT {
    // Tree and list views send different structures, so the code picks the cast. A code other than
    // TVN_ENDLABELEDITA is read as the list-view one.
    const char* T = Code == TVN_ENDLABELEDITA ? reinterpret_cast<NMTVDISPINFOA*>(H)->item.pszText
                                              : reinterpret_cast<NMLVDISPINFOA*>(H)->item.pszText;
    ++Heard.Count;
    Heard.HadText = T != nullptr;
    Heard.Text = T ? T : "";
    return Accept;
  };
}
}  // namespace

TEST_F(TreeViewTest, LabelEditEndsByEnterEscFocusOrRequestAndTheParentDecides) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha", 7);
  Add(TVI_ROOT, "Bravo");
  struct TCase {
    std::function<void(HWND Edit)> End;
    // What the parent returns from the end notification; TRUE lets the tree keep the new text.
    LRESULT Accept;
    bool HadText;
    const char* Want;  // the label afterwards
    const char* Why;
  };
  // Builds an End action for one key. Vk is copied into the inner lambda, which is called long
  // after Key has returned.
  auto Key = [this](WORD Vk) {
    return [this, Vk](HWND) {
      Screen().KeyPress(Vk);
      Pump();
    };
  };
  // For TVM_ENDEDITLABELNOW the first parameter means cancel, so FALSE keeps the typed text and
  // TRUE drops it. The second case differs from the first just in the parent's answer.
  const TCase Cases[] = {
      {Key(VK_RETURN), TRUE, true, "Zed", "Enter commits"},
      {Key(VK_RETURN), FALSE, true, "Alpha", "the parent may refuse the text"},
      {Key(VK_ESCAPE), TRUE, false, "Alpha", "Esc cancels"},
      {[this](HWND) { SetFocus(Parent); }, TRUE, true, "Zed", "losing the focus commits"},
      {[this](HWND) { SendMessageA(Tree, TVM_ENDEDITLABELNOW, FALSE, 0); }, TRUE, true, "Zed", "ended by request"},
      {[this](HWND) { SendMessageA(Tree, TVM_ENDEDITLABELNOW, TRUE, 0); }, TRUE, false, "Alpha", "cancelled by request"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // An accepted case leaves "Zed" behind, so the label is put back to "Alpha" before each one.
    TVITEMA Reset;
    Reset.mask = TVIF_TEXT | TVIF_HANDLE;
    Reset.hItem = A;
    Reset.pszText = const_cast<char*>("Alpha");
    SendMessageA(Tree, TVM_SETITEMA, 0, LPARAM(&Reset));
    TEndHeard Heard;
    AnswerEnd(TVN_ENDLABELEDITA, Heard, C.Accept);
    Notes().clear();
    HWND Edit = reinterpret_cast<HWND>(SendMessageA(Tree, TVM_EDITLABELA, 0, LPARAM(A)));
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Codes({TVN_BEGINLABELEDITA}).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0)), Edit);
    EXPECT_EQ(GetParent(Edit), Tree);
    EXPECT_EQ(GetFocus(), Edit);
    EXPECT_EQ(WindowTextOf(Edit), "Alpha");
    Screen().TypeText("Zed");  // replaces the selected text
    Pump();
    C.End(Edit);
    // Closing the edit also takes the focus from it, and losing the focus is itself a way to
    // commit. One notification shows that the two do not add up.
    EXPECT_EQ(Heard.Count, 1);
    EXPECT_EQ(Heard.HadText, C.HadText);
    if (C.HadText) {
      EXPECT_EQ(Heard.Text, "Zed");
    }
    EXPECT_EQ(Text(A), C.Want);
    EXPECT_FALSE(IsWindow(Edit));
    EXPECT_EQ(SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0), 0);
  }
}

TEST_F(TreeViewTest, LabelEditMayBeRefusedRetextedReopenedOrLoseItsItem) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha");
  HTREEITEM B = Add(TVI_ROOT, "Bravo");
  // Refused by the parent: no edit is left behind.
  Answers()[TVN_BEGINLABELEDITA] = [](NMHDR*) -> LRESULT { return TRUE; };
  // TRUE from the begin handler means refuse, so the request returns no edit window.
  EXPECT_EQ(SendMessageA(Tree, TVM_EDITLABELA, 0, LPARAM(A)), 0);
  EXPECT_EQ(GetWindow(Tree, GW_CHILD), nullptr);
  EXPECT_EQ(SendMessageA(Tree, TVM_EDITLABELA, 0, LPARAM(0x1234)), 0) << "a stale item";

  // The begin handler finds the edit and may change what it offers.
  Answers()[TVN_BEGINLABELEDITA] = [this](NMHDR*) -> LRESULT {
    // The edit already exists while the begin notification runs. Changing its text alters what is
    // offered and leaves the item's label alone.
    SetWindowTextA(reinterpret_cast<HWND>(SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0)), "Display name");
    return FALSE;
  };
  // A refused name: the end handler asks for a new edit later, which must
  // find the view idle.
  int Ends = 0;
  Answers()[TVN_ENDLABELEDITA] = [&](NMHDR*) -> LRESULT {
    // The request is posted and not sent, so it runs after the current edit has finished closing.
    // It is limited to the first end, or each refusal would open another edit.
    if (++Ends == 1) PostMessageA(Tree, TVM_EDITLABELA, 0, LPARAM(A));
    return FALSE;
  };
  HWND Edit = reinterpret_cast<HWND>(SendMessageA(Tree, TVM_EDITLABELA, 0, LPARAM(A)));
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(WindowTextOf(Edit), "Display name");
  // Starting values that the checks below would reject, in case the message writes nothing.
  DWORD From = 1, To = 0;
  SendMessageA(Edit, EM_GETSEL, WPARAM(&From), LPARAM(&To));
  EXPECT_EQ(From, 0u);
  // "Display name" has 12 characters. The old label has 5, so the selection must be made for the
  // text the handler put in.
  EXPECT_EQ(To, 12u) << "the offered text is selected";
  Screen().KeyPress(VK_RETURN);
  Pump();
  HWND Again = reinterpret_cast<HWND>(SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(Again, nullptr) << "the posted request opened a new edit";
  EXPECT_EQ(GetFocus(), Again);
  EXPECT_EQ(Text(A), "Alpha");

  // Starting another edit ends this one first; deleting the edited item
  // closes its edit without an end notification.
  SendMessageA(Tree, TVM_EDITLABELA, 0, LPARAM(B));
  // The edit on A ended with a notification, and since this is the second end the handler posts no
  // further request.
  EXPECT_EQ(Ends, 2);
  EXPECT_FALSE(IsWindow(Again));
  HWND OnB = reinterpret_cast<HWND>(SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(OnB, nullptr);
  SendMessageA(Tree, TVM_DELETEITEM, 0, LPARAM(B));
  EXPECT_FALSE(IsWindow(OnB));
  // Still 2: the item is gone, so the parent is not asked about a text for it.
  EXPECT_EQ(Ends, 2);
  EXPECT_EQ(SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(TreeViewTest, ASlowSecondClickOnTheSelectedLabelStartsAnEdit) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha");
  Add(TVI_ROOT, "Bravo");
  const TRect R = ItemRect(A, true);
  const TPoint P = ScreenOf(Tree, {R.Left + 5, (R.Top + R.Bottom) / 2});
  // Moves the clock past the double-click time before clicking, so this click cannot pair with the
  // previous one.
  auto ClickLater = [&] {
    AdvanceClock(GetDoubleClickTime() + 50);
    Screen().Click(P.X, P.Y);
    Pump();
  };
  // An edit started by a click opens with a delay, so the clock moves on and the queue runs before
  // looking for it.
  auto Editing = [&] {
    AdvanceClock(GetDoubleClickTime() + 50);
    Pump();
    return SendMessageA(Tree, TVM_GETEDITCONTROL, 0, 0) != 0;
  };
  ClickLater();
  EXPECT_EQ(Caret(), A);
  EXPECT_FALSE(Editing()) << "without TVS_EDITLABELS";
  SetWindowLongPtrA(Tree, GWL_STYLE, GetWindowLongPtrA(Tree, GWL_STYLE) | TVS_EDITLABELS);
  // Clears the selection so that the next click is once more the one that selects.
  SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, 0);
  ClickLater();
  EXPECT_FALSE(Editing()) << "the click that selects does not edit";
  ClickLater();
  EXPECT_TRUE(Editing()) << "a second click on the selected label does";
  // Closes the open edit, so that the double-click part starts without one.
  SendMessageA(Tree, TVM_ENDEDITLABELNOW, TRUE, 0);
  // A double click is not two slow clicks.
  ClickLater();
  // The clock has not moved since the last click, so the two make a double click, and the edit the
  // first would have started must not open.
  Screen().Click(P.X, P.Y);
  Pump();
  EXPECT_FALSE(Editing());
}

namespace {
// A 16 by 16 list of plain squares: none, red, green.
std::unique_ptr<TImageList> StateSquares() {
  auto L = std::make_unique<TImageList>(nullptr);
  L->SetWidth(16);
  L->SetHeight(16);
  for (TColor C : {clWhite, clRed, clLime}) {
    TBitmap B;
    B.SetWidth(16);
    B.SetHeight(16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect({0, 0, 16, 16});
    L->Add(&B, nullptr);
  }
  return L;
}
}  // namespace

// The state images stand left of the label, one per item's state bits; a
// click there is told apart from one on the label or the indent.
TEST_F(TreeViewTest, StateImagesAreDrawnAndHitBeforeTheLabel) {
  auto Squares = StateSquares();
  HTREEITEM A = Add(TVI_ROOT, "Alpha");
  HTREEITEM B = Add(TVI_ROOT, "Bravo");
  HTREEITEM C = Add(TVI_ROOT, "Charlie");
  // Measured before the image list is set, to show how far the label moves.
  const TRect Plain = ItemRect(A, true);
  SendMessageA(Tree, TVM_SETIMAGELIST, TVSIL_STATE, LPARAM(Squares->GetHandle()));
  // A gets the red square and B the green one. C keeps index 0, which means no state image.
  for (auto [Item, Index] : {std::pair{A, 1u}, std::pair{B, 2u}}) {
    TVITEMA I;
    I.mask = TVIF_HANDLE | TVIF_STATE;
    I.hItem = Item;
    I.stateMask = TVIS_STATEIMAGEMASK;
    // The macro shifts the index into bits 12 to 15, the ones TVIS_STATEIMAGEMASK covers: 1
    // becomes 0x1000 and 2 becomes 0x2000.
    I.state = INDEXTOSTATEIMAGEMASK(Index);
    ASSERT_TRUE(SendMessageA(Tree, TVM_SETITEMA, 0, LPARAM(&I)));
  }
  const TRect RA = ItemRect(A, true);
  EXPECT_EQ(RA.Left, Plain.Left + 16 + 3) << "room for the state image";
  struct TCase {
    HTREEITEM Item;
    int X;
    UINT Flags;
    COLORREF Pixel;
  };
  // The image starts 18 pixels left of the label, and 8 more reach its middle. With the label at
  // 40 it would start at 22 and be tested at 30.
  const int StateX = RA.Left - 16 - 2 + 8;
  // C is tested at the same x as the others but has no image, so the spot counts as indent and
  // shows the window colour.
  const TCase Cases[] = {{A, StateX, TVHT_ONITEMSTATEICON, RGB(255, 0, 0)},
                         {B, StateX, TVHT_ONITEMSTATEICON, RGB(0, 255, 0)},
                         {C, StateX, TVHT_ONITEMINDENT, GetSysColor(COLOR_WINDOW)},
                         {A, RA.Left + 3, TVHT_ONITEMLABEL, GetSysColor(COLOR_WINDOW)}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(Text(K.Item) + " at " + std::to_string(K.X));
    const TRect R = ItemRect(K.Item, false);
    TVHITTESTINFO Hit;
    Hit.pt = {K.X, R.Top + R.Height() / 2};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_HITTEST, 0, LPARAM(&Hit))), K.Item);
    EXPECT_EQ(Hit.flags, K.Flags);
    // The pixel is read one line below the top of the row, where the label case expects bare
    // background and no letters.
    EXPECT_EQ(Pixel(Tree, K.X, R.Top + 1), K.Pixel);
  }
  Shot("treeview-state-images.png");
}

// A parent that asks to see each item may recolour its label, leave the
// label to itself, or draw after it.
TEST_F(TreeViewTest, CustomDrawRecoloursOrSkipsALabel) {
  HTREEITEM A = Add(TVI_ROOT, "Alpha");
  HTREEITEM B = Add(TVI_ROOT, "Bravo");
  HTREEITEM C = Add(TVI_ROOT, "Charlie");
  std::vector<HTREEITEM> Posted;
  int Prepaints = 0;
  Answers()[NM_CUSTOMDRAW] = [&](NMHDR* H) -> LRESULT {
    auto* Cd = reinterpret_cast<NMTVCUSTOMDRAW*>(H);
    // For a tree view dwItemSpec holds the item's handle, so items can be told apart without
    // parameters.
    const auto Item = reinterpret_cast<HTREEITEM>(Cd->nmcd.dwItemSpec);
    switch (Cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: ++Prepaints; return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT:
        if (Item == A) {
          Cd->clrTextBk = RGB(0, 0, 255);
          // A alone asks for the call after painting, which is why Posted ends up holding just A.
          return CDRF_NOTIFYPOSTPAINT;
        }
        if (Item == C) {
          // The parent paints the label itself.
          HBRUSH Br = CreateSolidBrush(RGB(255, 255, 0));
          TRect R = Cd->nmcd.rc;
          // Narrows the row to its last 10 pixels; the check below reads 2 pixels in from the same
          // right edge.
          R.Left = R.Right - 10;
          FillRect(Cd->nmcd.hdc, &R, Br);
          DeleteObject(Br);
          return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
      case CDDS_ITEMPOSTPAINT: Posted.push_back(Item); return CDRF_DODEFAULT;
    }
    return CDRF_DODEFAULT;
  };
  InvalidateRect(Tree, nullptr, TRUE);
  // C is measured as a whole row because its mark sits at the row's far right, beyond the label.
  const TRect RA = ItemRect(A, true), RB = ItemRect(B, true), RC = ItemRect(C, false);
  EXPECT_EQ(Pixel(Tree, RA.Left + 1, RA.Top + 1), RGB(0, 0, 255)) << "recoloured";
  EXPECT_EQ(Pixel(Tree, RC.Right - 2, RC.Top + 1), RGB(255, 255, 0)) << "drawn by the parent";
  EXPECT_GT(Prepaints, 0);
  EXPECT_EQ(Posted, std::vector<HTREEITEM>{A});
  // Bravo keeps its usual look: window colour behind dark text.
  EXPECT_EQ(Pixel(Tree, RB.Left + 1, RB.Top + 1), GetSysColor(COLOR_WINDOW));
  // Starts at 765, the sum for pure white, and falls to the darkest pixel found in the label.
  int Darkest = 3 * 255;
  for (int X = RB.Left; X < RB.Right; ++X)
    for (int Y = RB.Top; Y < RB.Bottom; ++Y) {
      TPoint P{X, Y};
      ClientToScreen(Tree, &P);
      const COLORREF C = Screen().ScreenPixel(P.X, P.Y);
      Darkest = std::min(Darkest, int(GetRValue(C) + GetGValue(C) + GetBValue(C)));
    }
  // A sum below 180 means an average under 60 per channel, dark enough to be letters even though
  // their edges are smoothed.
  EXPECT_LT(Darkest, 3 * 60) << "its text";
  Shot("treeview-custom-draw.png");
}
