// TreeViewControl.cpp — the "SysTreeView32" window class.
//
// Items form a tree of nodes linked to parent, siblings and children; an
// HTREEITEM is the node's address, checked against the control's set of
// live nodes before use, so a stale handle fails instead of crashing.
// The rows on screen are the expanded part of the tree in order; they are
// rebuilt lazily (once per change burst, never per insert), and painting
// walks only the rows inside the update rectangle.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/gdi/ImageListHandles.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/CommonControls_p.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/EditControl.h"
#include "platform/win/CustomDraw.h"
#include "platform/win/Paint.h"
#include "platform/win/Timers.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/StdControls_p.h"
#include "platform/win/Window.h"

// Implements a tree view control: it keeps linked nodes, flattens the expanded ones into rows,
// paints those rows and turns messages into changes and notifications to the parent. Messages
// enter through TreeViewProc and Handle, which resolves a handle against the live set before a
// method works on the node. Structural changes only mark the row list dirty; Rows() rebuilds it on
// the next use and refits the scroll position. A notification runs the parent's code, which may
// delete, select or expand items in turn, so nodes are often validated again after one returns.
// Deletion therefore unlinks and marks nodes first, notifies next and frees last.
struct _TREEITEM {
  _TREEITEM* Parent = nullptr;
  _TREEITEM* First = nullptr;
  _TREEITEM* Last = nullptr;
  _TREEITEM* Next = nullptr;
  _TREEITEM* Prev = nullptr;
  std::string Text;
  bool TextCallback = false;
  int Image = 0, SelImage = 0;
  int Children = 0;  // cChildren as given; I_CHILDRENCALLBACK asks the parent
  UINT State = 0;
  LPARAM Param = 0;
  int Level = 0;
  bool Dying = false;  // unlinked, its TVN_DELETEITEM still to come
};

namespace commctrl {
namespace {

using TNode = _TREEITEM;

// One object serves one window. The nodes are owned through FLive, while FSelected, FDropHilite,
// FPressed, FEditItem and FClickEdit merely point at them, so Delete has to clear those pointers
// before a node is freed.
class TTreeView {
public:
  explicit TTreeView(HWND Wnd) : FWnd(Wnd) {}
  ~TTreeView() {
    // The window is going: free without notifications.
    std::vector<TNode*> All(FLive.begin(), FLive.end());
    for (TNode* N : All) delete N;
  }
  LRESULT Handle(UINT Msg, WPARAM W, LPARAM L);

private:
  DWORD Style() const { return DWORD(GetWindowLongPtrA(FWnd, GWL_STYLE)); }
  // The set is searched before the node is read, so an address that is no longer live is never
  // dereferenced. A dying node is still in the set but counts as invalid, which keeps handlers
  // from using it during its own delete notification.
  bool Valid(HTREEITEM H) const { return H && FLive.count(H) && !H->Dying; }
  TNode* Resolve(HTREEITEM H) const { return Valid(H) ? H : nullptr; }
  // A height set by message wins. Otherwise the row fits the font plus 3 and the image plus 1, and
  // is at least 16: a font of 12 gives 15, an image of 16 gives 17, so the row is 17 high.
  int ItemHeight() const {
    if (FItemHeight > 0) return FItemHeight;
    int H = FontHeight(ControlFont(FFont)) + 3;
    int Cx = 0, Cy = 0;
    if (FImages && ImageList_GetIconSize(FImages, &Cx, &Cy)) H = std::max(H, Cy + 1);
    return std::max(H, 16);
  }
  int Indent() const { return FIndent > 0 ? FIndent : 19; }
  // Counts whole rows only, so a client height of 100 with rows of 16 gives 6. The minimum of 1
  // keeps paging and scrolling moving when the window is lower than one row.
  int VisibleCount() const {
    TRect R;
    GetClientRect(FWnd, &R);
    return std::max(1, R.Height() / ItemHeight());
  }

  HTREEITEM Insert(const TVINSERTSTRUCTA& In);
  bool Delete(HTREEITEM H);
  bool Expand(TNode* N, WPARAM Action, UINT Cause = TVC_UNKNOWN);
  bool Select(TNode* N, UINT Cause);
  bool GetItem(TVITEMA& Item);
  bool SetItem(const TVITEMA& Item);
  HTREEITEM Next(WPARAM Code, TNode* From);
  bool SortChildren(TNode* Parent, bool Recurse, PFNTVCOMPARE Compare, LPARAM Data);
  void EnsureVisible(TNode* N);
  void HitTest(TVHITTESTINFO& Info);

  // The rows shown: the expanded part of the tree, in order.
  const std::vector<TNode*>& Rows();
  // Cheap enough to call on each insert: it sets a flag and invalidates, and the walk over the
  // tree waits until Rows() is next asked.
  void RowsChanged() {
    FRowsDirty = true;
    Invalidate();
  }
  // Searches the rows linearly. The result is -1 for an item below a closed branch, so callers
  // must check it before using it as an index.
  int RowOf(TNode* N) {
    const auto& R = Rows();
    auto It = std::find(R.begin(), R.end(), N);
    return It == R.end() ? -1 : int(It - R.begin());
  }
  void Invalidate() { InvalidateRect(FWnd, nullptr, TRUE); }
  void UpdateScrollBar();
  void ScrollTo(int Top);
  bool HasChildren(TNode* N);
  std::string TextOf(TNode* N);
  int ImageOf(TNode* N, bool Selected);
  TRect RowRect(int Row) const;
  TRect LabelRect(TNode* N, int Row, HDC Dc);
  void Paint(HDC Dc, const TRect& Update);
  void SendNotify(UINT Code, TNode* Old, TNode* New, UINT Action, TPoint Pt = {});
  void Unlink(TNode* N);
  void KeyDown(WORD Key);
  void LButtonDown(TPoint P, bool Double);
  // In-place label editing: the edit over N's label, after the parent
  // allowed it; EndEdit tells the parent the outcome.
  HWND EditLabel(TNode* N);
  bool EndEdit(bool Cancel);
  void FillDisp(TVITEMA& I, TNode* N, std::string& Text);

  HWND FWnd;
  // Holds the address of each item from Insert until Delete or the destructor frees it. FRoot is a
  // plain member and never enters the set, so code that accepts the root has to test for it
  // separately.
  std::unordered_set<TNode*> FLive;
  TNode FRoot;  // the invisible root; its children are the top-level items
  TNode* FSelected = nullptr;
  TNode* FDropHilite = nullptr;
  HIMAGELIST FImages = nullptr, FStateImages = nullptr;
  HFONT FFont = nullptr;
  int FItemHeight = 0, FIndent = 0;
  // UpdateScrollBar and ScrollTo clamp this between 0 and the row count less the visible count, so
  // that the last page stays filled.
  int FTop = 0;  // first row shown
  // Holds raw node pointers and is current only while FRowsDirty is false. Read it through Rows();
  // after a deletion the old list would still name freed nodes.
  std::vector<TNode*> FRows;
  bool FRowsDirty = true;
  bool FFocused = false;
  bool FRedraw = true;
  // A press on an item that may turn into a drag.
  TNode* FPressed = nullptr;
  TPoint FPressPt;
  bool FPressRight = false;
  TLabelEdit FLabel;
  TNode* FEditItem = nullptr;
  // A second, slow click on the selected item's label: edit when no
  // double click follows within the double-click time.
  TNode* FClickEdit = nullptr;
  static constexpr UINT_PTR ClickEditTimer = 0x5845;
};

// Picks the parent and the sibling to follow, fills the node, then links it. An invalid parent
// handle fails the call, whereas an unusable insert-after handle falls back to the end of the
// list.
HTREEITEM TTreeView::Insert(const TVINSERTSTRUCTA& In) {
  TNode* Parent = &FRoot;
  if (In.hParent && In.hParent != TVI_ROOT) {
    Parent = Resolve(In.hParent);
    if (!Parent) return nullptr;
  }
  TNode* After = nullptr;  // null: first
  bool Sorted = false;
  if (In.hInsertAfter == TVI_FIRST) {
  } else if (In.hInsertAfter == TVI_LAST || !In.hInsertAfter) {
    // A null insert-after handle is treated like TVI_LAST. TVI_FIRST has an empty branch above
    // because After is already null, which means the head of the list.
    After = Parent->Last;
  } else if (In.hInsertAfter == TVI_SORT) {
    Sorted = true;
  } else {
    After = Resolve(In.hInsertAfter);
    // An item that is dead, or that lives under another parent, cannot be a position in this list.
    // Linking after it would tangle two sibling chains.
    if (!After || After->Parent != Parent) After = Parent->Last;
  }
  // The smart pointer owns the node until it is linked. Fetching a callback text for sorting runs
  // the parent's code, and an exception there must free the node.
  auto Owned = std::make_unique<TNode>();
  TNode* N = Owned.get();
  const TVITEMA& I = In.item;
  if (I.mask & TVIF_TEXT) {
    if (I.pszText == LPSTR_TEXTCALLBACKA) N->TextCallback = true;
    else if (I.pszText) N->Text = I.pszText;
  }
  if (I.mask & TVIF_IMAGE) N->Image = I.iImage;
  if (I.mask & TVIF_SELECTEDIMAGE) N->SelImage = I.iSelectedImage;
  if (I.mask & TVIF_CHILDREN) N->Children = I.cChildren;
  if (I.mask & TVIF_PARAM) N->Param = I.lParam;
  // The selected bit is dropped because Select keeps it in step with FSelected. The expanded bit
  // is taken as given, so an item can start out open without any expand notification.
  if (I.mask & TVIF_STATE) N->State = I.state & I.stateMask & ~(TVIS_SELECTED);
  if (Sorted) {
    const std::string Key = TextOf(N);
    // Items usually come in order: one comparison with the last child then
    // places them, and only an item out of order walks the siblings.
    if (!Parent->Last || AnsiCompareText(TextOf(Parent->Last), Key) <= 0) {
      After = Parent->Last;
    } else {
      After = nullptr;
      // Stops at the first sibling that sorts after the new text, so equal texts keep their order
      // of insertion. With "a", "c", "d" present, "b" stops at "c" and After is "a".
      for (TNode* C = Parent->First; C; C = C->Next) {
        if (AnsiCompareText(TextOf(C), Key) > 0) break;
        After = C;
      }
    }
  }
  N->Parent = Parent;
  // The level is stored once, here. Nothing later moves an item to another parent, so it stays
  // right for the node's life, and painting and hit testing can use it without walking up the
  // tree.
  N->Level = Parent == &FRoot ? 0 : Parent->Level + 1;
  // A null Prev means the node becomes the parent's First, and a null Next means it becomes the
  // Last. The two statements below rely on that to update either a neighbour or the parent.
  N->Prev = After;
  N->Next = After ? After->Next : Parent->First;
  (N->Prev ? N->Prev->Next : Parent->First) = N;
  (N->Next ? N->Next->Prev : Parent->Last) = N;
  FLive.insert(Owned.release());
  // Children of a closed parent add no rows, so the list stays valid. Only the first child of a
  // closed item needs a repaint.
  if (Parent == &FRoot || (Parent->State & TVIS_EXPANDED)) RowsChanged();
  else if (Parent->First == N && Parent->Last == N) Invalidate();  // its button appears
  return N;
}

// Detaches the node from its siblings and its parent's ends, but leaves its own Parent and
// children alone. Next is null afterwards, so a caller that walks siblings has to read Next before
// this call.
void TTreeView::Unlink(TNode* N) {
  TNode* P = N->Parent;
  (N->Prev ? N->Prev->Next : P->First) = N->Next;
  (N->Next ? N->Next->Prev : P->Last) = N->Prev;
  N->Prev = N->Next = nullptr;
}

// Works in a fixed order: collect, unlink, mark dying, clear pointers, notify, free, choose a new
// selection. A null handle or TVI_ROOT empties the whole tree.
bool TTreeView::Delete(HTREEITEM H) {
  std::vector<TNode*> Doomed;
  auto Collect = [&](TNode* Top, auto& Self) -> void {
    // Children are collected before their parent, so the parent window hears of the deepest items
    // first. The root itself is never collected, as it is not on the heap.
    for (TNode* C = Top->First; C; C = C->Next) Self(C, Self);
    if (Top != &FRoot) Doomed.push_back(Top);
  };
  TNode* Target = nullptr;
  if (H == TVI_ROOT || !H) {
    Target = &FRoot;
  } else {
    Target = Resolve(H);
    if (!Target) return false;
  }
  Collect(Target, Collect);
  // Unlink the whole subtree first, so that a handler that deletes, sorts
  // or walks the tree during the notifications sees a consistent one.
  // Where the selection goes when it goes with the subtree: the next
  // sibling, else the previous one, else the parent, whichever still lives
  // once the handlers have run.
  std::vector<TNode*> SelCandidates;
  bool SelGone = false;
  if (Target == &FRoot) {
    FRoot.First = FRoot.Last = nullptr;
    SelGone = FSelected != nullptr;
  } else {
    // Walks up from the selected item, because the selection is lost when the target is the
    // selection itself or any of its ancestors.
    for (TNode* S = FSelected; S; S = S->Parent)
      if (S == Target) SelGone = true;
    if (SelGone) {
      // The order of the list is the order of preference. Deleting B from A, B, C, D gives C, D, A
      // and then the parent item.
      for (TNode* N = Target->Next; N; N = N->Next) SelCandidates.push_back(N);
      for (TNode* N = Target->Prev; N; N = N->Prev) SelCandidates.push_back(N);
      if (Target->Parent != &FRoot) SelCandidates.push_back(Target->Parent);
    }
    Unlink(Target);
    for (TNode* C = Target->First; C; C = C->Next) Unlink(C);
  }
  // All nodes are marked before the first notification, so a handler that asks about any doomed
  // item, not just the current one, is refused.
  for (TNode* D : Doomed) D->Dying = true;
  // The item is already dying, so EndEdit finds it invalid and closes the edit without sending
  // TVN_ENDLABELEDITA.
  if (FEditItem && FEditItem->Dying) EndEdit(true);
  if (FClickEdit && FClickEdit->Dying) FClickEdit = nullptr;
  if (FDropHilite && FDropHilite->Dying) FDropHilite = nullptr;
  if (FPressed && FPressed->Dying) FPressed = nullptr;
  if (SelGone) FSelected = nullptr;
  // Has to come before the notifications: the old row list still names the doomed nodes, and a
  // handler may cause the rows to be read.
  RowsChanged();
  FTop = std::min(FTop, std::max(0, int(Rows().size()) - 1));
  std::exception_ptr Failure;
  for (TNode* D : Doomed) {
    try {
      SendNotify(TVN_DELETEITEMA, D, nullptr, 0);
    } catch (...) {
      // Only the first exception is kept. The loop goes on so that the remaining items are still
      // reported and freed, and the exception is thrown again once the tree is in order.
      if (!Failure) Failure = std::current_exception();
    }
  }
  // Freed in a second loop, after all notifications, so that the nodes stay readable while
  // handlers run.
  for (TNode* D : Doomed) {
    FLive.erase(D);
    delete D;
  }
  // A handler may already have selected something, and that choice stands. Candidates may have
  // been deleted too, which is why each goes through Valid, which looks up the address without
  // reading the node.
  if (SelGone && !FSelected)
    for (TNode* C : SelCandidates)
      if (Valid(C)) {
        Select(C, TVC_UNKNOWN);
        break;
      }
  if (Failure) std::rethrow_exception(Failure);
  return true;
}

// A real child settles the question without asking. Otherwise the count given by the program
// decides, so an item can show a button before its children have been inserted.
bool TTreeView::HasChildren(TNode* N) {
  if (N->First) return true;
  if (N->Children == I_CHILDRENCALLBACK) {
    NMTVDISPINFOA D;
    D.item.mask = TVIF_CHILDREN;
    D.item.hItem = N;
    D.item.lParam = N->Param;
    D.item.state = N->State;
    Notify(FWnd, TVN_GETDISPINFOA, &D.hdr);
    // The handler may have deleted the item while answering, and a deleted item has no children to
    // show.
    return Valid(N) && D.item.cChildren != 0;
  }
  return N->Children > 0;
}

// A callback text is fetched anew on each call and is not stored, so each call may run the
// parent's code. Callers that need the text repeatedly should keep the result.
std::string TTreeView::TextOf(TNode* N) {
  if (!N->TextCallback) return N->Text;
  char Buffer[1024] = "";
  NMTVDISPINFOA D;
  D.item.mask = TVIF_TEXT;
  D.item.hItem = N;
  D.item.lParam = N->Param;
  D.item.pszText = Buffer;
  D.item.cchTextMax = sizeof Buffer;
  Notify(FWnd, TVN_GETDISPINFOA, &D.hdr);
  if (!D.item.pszText) return {};
  // The parent may either fill the buffer or point pszText at a string of its own. Only the local
  // buffer is terminated here, since the parent's string is not ours to write to.
  if (D.item.pszText == Buffer) Buffer[sizeof Buffer - 1] = 0;
  return D.item.pszText;
}

int TTreeView::ImageOf(TNode* N, bool Selected) {
  int I = Selected ? N->SelImage : N->Image;
  if (I != I_IMAGECALLBACK) return I;
  NMTVDISPINFOA D;
  D.item.mask = Selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  D.item.hItem = N;
  D.item.lParam = N->Param;
  Notify(FWnd, TVN_GETDISPINFOA, &D.hdr);
  return Selected ? D.item.iSelectedImage : D.item.iImage;
}

void TTreeView::SendNotify(UINT Code, TNode* Old, TNode* New, UINT Action, TPoint Pt) {
  NMTREEVIEWA N;
  N.action = Action;
  N.ptDrag = Pt;
  auto Fill = [](TVITEMA& I, TNode* X) {
    if (!X) return;
    I.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    I.hItem = X;
    I.lParam = X->Param;
    I.state = X->State;
    I.iImage = X->Image;
    I.iSelectedImage = X->SelImage;
  };
  Fill(N.itemOld, Old);
  Fill(N.itemNew, New);
  Notify(FWnd, Code, &N.hdr);
}

// Returns true only when the state was changed. A refusal by the parent, an item without children
// and a request for the state the item already has all return false.
bool TTreeView::Expand(TNode* N, WPARAM Action, UINT Cause) {
  // The low two bits hold the action and TVE_COLLAPSERESET is a separate flag above them. That
  // flag lets a collapse of an already closed item through, so that its children can still be
  // removed.
  const WPARAM Kind = Action & 3;
  bool Open = N->State & TVIS_EXPANDED;
  bool Want = Kind == TVE_EXPAND || (Kind == TVE_TOGGLE && !Open);
  if (Kind == 0) return false;
  if (Want == Open && !(Action & TVE_COLLAPSERESET)) return false;
  if (Want && !HasChildren(N)) return false;
  NMTREEVIEWA Msg;
  Msg.action = Want ? TVE_EXPAND : TVE_COLLAPSE;
  Msg.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  Msg.itemNew.hItem = N;
  Msg.itemNew.lParam = N->Param;
  Msg.itemNew.state = N->State;
  (void)Cause;
  // A nonzero answer vetoes the change. The notification comes before the state bit is set, so a
  // parent can fill in the children here and they are in place when the rows are rebuilt.
  if (Notify(FWnd, TVN_ITEMEXPANDINGA, &Msg.hdr) != 0) return false;
  if (!Valid(N)) return false;
  if (Want) {
    N->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    N->State &= ~TVIS_EXPANDED;
    // The selection never hides inside a closed branch.
    for (TNode* S = FSelected ? FSelected->Parent : nullptr; S; S = S->Parent)
      if (S == N) {
        Select(N, TVC_UNKNOWN);
        break;
      }
    if (Action & TVE_COLLAPSERESET) {
      // Clearing this bit makes the item look as if it had never been opened, which matches the
      // removal of its children.
      N->State &= ~TVIS_EXPANDEDONCE;
      while (N->First) Delete(N->First);
    }
  }
  RowsChanged();
  Msg.itemNew.state = N->State;
  Notify(FWnd, TVN_ITEMEXPANDEDA, &Msg.hdr);
  return true;
}

// Asks the parent with TVN_SELCHANGINGA, moves the selection, then reports TVN_SELCHANGEDA. A null
// node clears the selection. Selecting the current item again succeeds without any notification.
bool TTreeView::Select(TNode* N, UINT Cause) {
  if (N == FSelected) return true;
  TNode* Old = FSelected;
  NMTREEVIEWA Msg;
  Msg.action = Cause;
  auto Fill = [](TVITEMA& I, TNode* X) {
    if (!X) return;
    I.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    I.hItem = X;
    I.lParam = X->Param;
    I.state = X->State;
  };
  Fill(Msg.itemOld, Old);
  Fill(Msg.itemNew, N);
  if (Notify(FWnd, TVN_SELCHANGINGA, &Msg.hdr) != 0) return false;
  // The handler of the first notification may have deleted the item about to be selected. The old
  // selection is checked on the next line for the same reason.
  if (N && !Valid(N)) return false;
  if (FSelected && Valid(FSelected)) FSelected->State &= ~TVIS_SELECTED;
  FSelected = N;
  if (N) {
    N->State |= TVIS_SELECTED;
    EnsureVisible(N);
  }
  Invalidate();
  Fill(Msg.itemOld, Old && Valid(Old) ? Old : nullptr);
  Fill(Msg.itemNew, N);
  Notify(FWnd, TVN_SELCHANGEDA, &Msg.hdr);
  return true;
}

// Rebuilds the list only when it is dirty. The returned reference is to the member itself, so a
// later rebuild changes what the caller is looking at.
const std::vector<TNode*>& TTreeView::Rows() {
  if (!FRowsDirty) return FRows;
  FRows.clear();
  // Iterative walk: a deep tree must not overflow the stack.
  TNode* N = FRoot.First;
  while (N) {
    FRows.push_back(N);
    // Visits a node before its children and its children before its next sibling. For A (open,
    // with A1 and A2) followed by B, the rows are A, A1, A2, B.
    if (N->First && (N->State & TVIS_EXPANDED)) {
      N = N->First;
      continue;
    }
    // At the end of a sibling list this climbs until an ancestor has a next sibling. Reaching the
    // root means the walk is finished.
    while (N && !N->Next) {
      N = N->Parent;
      if (N == &FRoot) N = nullptr;
    }
    if (N) N = N->Next;
  }
  // Cleared before the scroll bar is updated, and UpdateScrollBar reads FRows directly, so
  // refitting the bar does not start another rebuild.
  FRowsDirty = false;
  UpdateScrollBar();
  return FRows;
}

void TTreeView::UpdateScrollBar() {
  SCROLLINFO Si;
  Si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  Si.nMin = 0;
  Si.nMax = int(FRows.size()) - 1;
  Si.nPage = UINT(VisibleCount());
  // The last useful top row: 30 rows with 10 visible give 20. A list shorter than the window gives
  // 0, so it cannot be scrolled.
  const int MaxTop = std::max(0, int(FRows.size()) - VisibleCount());
  FTop = std::clamp(FTop, 0, MaxTop);
  Si.nPos = FTop;
  // A window that has no scroll bar and needs none is left alone. When the style is set the bar is
  // updated even if the rows now fit, so a stale range does not remain.
  if (Style() & WS_VSCROLL || int(FRows.size()) > VisibleCount()) SetScrollInfo(FWnd, SB_VERT, &Si, TRUE);
}

// The one place where callers move the view. Any value may be passed, since it is clamped first,
// and a move that ends on the same row leaves an open label edit undisturbed.
void TTreeView::ScrollTo(int Top) {
  const int MaxTop = std::max(0, int(Rows().size()) - VisibleCount());
  Top = std::clamp(Top, 0, MaxTop);
  if (Top == FTop) return;
  // The edit would stay behind over another row.
  EndEdit(false);
  FTop = Top;
  SetScrollPos(FWnd, SB_VERT, FTop, TRUE);
  Invalidate();
}

// Opens the closed ancestors, then scrolls by the least amount that shows the row. The parent may
// veto an expansion, in which case the item has no row and nothing scrolls.
void TTreeView::EnsureVisible(TNode* N) {
  bool Opened = false;
  for (TNode* P = N->Parent; P && P != &FRoot; P = P->Parent)
    if (!(P->State & TVIS_EXPANDED)) Opened |= Expand(P, TVE_EXPAND);
  (void)Opened;
  const int Row = RowOf(N);
  if (Row < 0) return;
  // With 10 visible rows and top row 5, row 3 scrolls to 3 and row 17 scrolls to 8, which makes 17
  // the last full row.
  if (Row < FTop) ScrollTo(Row);
  else if (Row >= FTop + VisibleCount()) ScrollTo(Row - VisibleCount() + 1);
}

// The result is in client coordinates and may lie outside the window. With rows of 16 and a top
// row of 5, row 7 spans 32 to 48 and row 4 spans -16 to 0.
TRect TTreeView::RowRect(int Row) const {
  TRect C;
  GetClientRect(FWnd, &C);
  const int H = ItemHeight();
  return {0, (Row - FTop) * H, C.Right, (Row - FTop + 1) * H};
}

// Where the label of N starts: indent for its level (and the root lines),
// then the image.
TRect TTreeView::LabelRect(TNode* N, int Row, HDC Dc) {
  TRect R = RowRect(Row);
  const bool RootLines = Style() & TVS_LINESATROOT;
  // With an indent of 19 and root lines, level 2 starts at 19 * 3 + 3 = 60. A 16 wide image then
  // moves the label to 79. HitTest and Paint derive the image position back from this edge, so the
  // three must change together.
  int X = Indent() * (N->Level + (RootLines ? 1 : 0)) + 3;
  int Cx = 0, Cy = 0;
  if (FImages && ImageList_GetIconSize(FImages, &Cx, &Cy)) X += Cx + 3;
  R.Left = X;
  // The font must already be selected into the device context, because the width is measured with
  // whatever font is there.
  R.Right = X + TextWidth(Dc, TextOf(N)) + 4;
  return R;
}

void TTreeView::HitTest(TVHITTESTINFO& Info) {
  Info.hItem = nullptr;
  Info.flags = 0;
  TRect C;
  GetClientRect(FWnd, &C);
  if (Info.pt.Y < 0) Info.flags |= TVHT_ABOVE;
  if (Info.pt.Y >= C.Bottom) Info.flags |= TVHT_BELOW;
  if (Info.pt.X < 0) Info.flags |= TVHT_TOLEFT;
  if (Info.pt.X >= C.Right) Info.flags |= TVHT_TORIGHT;
  // A point outside the client area reports only its direction, possibly two at once such as above
  // and left, and no item.
  if (Info.flags) return;
  const auto& R = Rows();
  const int Row = FTop + Info.pt.Y / ItemHeight();
  if (Row < 0 || Row >= int(R.size())) {
    Info.flags = TVHT_NOWHERE;
    return;
  }
  TNode* N = R[size_t(Row)];
  Info.hItem = N;
  HDC Dc = GetDC(FWnd);
  SelectObject(Dc, ControlFont(FFont));
  const TRect L = LabelRect(N, Row, Dc);
  ReleaseDC(FWnd, Dc);
  const bool RootLines = Style() & TVS_LINESATROOT;
  // The right edge of the column that holds the item's button. For level 2 with root lines and an
  // indent of 19 it is 57, so the button zone begins at 38.
  const int ButtonRight = Indent() * (N->Level + (RootLines ? 1 : 0));
  int Cx = 0, Cy = 0;
  if (FImages) ImageList_GetIconSize(FImages, &Cx, &Cy);
  // The zones are tested from right to left, so each test needs only its left edge. The item is
  // reported even for the empty space to the right of its label; callers look at the flags to tell
  // the difference.
  if (Info.pt.X >= L.Right) Info.flags = TVHT_ONITEMRIGHT;
  else if (Info.pt.X >= L.Left) Info.flags = TVHT_ONITEMLABEL;
  else if (FImages && Info.pt.X >= L.Left - Cx - 3) Info.flags = TVHT_ONITEMICON;
  else if (Info.pt.X >= ButtonRight - Indent() && (N->Level > 0 || RootLines) && (Style() & TVS_HASBUTTONS) &&
           HasChildren(N))
    Info.flags = TVHT_ONITEMBUTTON;
  else Info.flags = TVHT_ONITEMINDENT;
}

bool TTreeView::GetItem(TVITEMA& I) {
  TNode* N = Resolve(I.hItem);
  if (!N) return false;
  if (I.mask & TVIF_TEXT) {
    if (N->TextCallback) {
      I.pszText = LPSTR_TEXTCALLBACKA;
    } else if (I.pszText && I.cchTextMax > 0) {
      // Cuts the text to leave room for the terminating zero: a buffer of 4 receives "abc" from
      // "abcdef".
      const size_t Len = std::min(N->Text.size(), size_t(I.cchTextMax - 1));
      std::copy_n(N->Text.data(), Len, I.pszText);
      I.pszText[Len] = 0;
    }
  }
  if (I.mask & TVIF_IMAGE) I.iImage = N->Image;
  if (I.mask & TVIF_SELECTEDIMAGE) I.iSelectedImage = N->SelImage;
  if (I.mask & TVIF_CHILDREN) I.cChildren = N->Children == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK
                                                                            : (N->First ? 1 : N->Children);
  if (I.mask & TVIF_PARAM) I.lParam = N->Param;
  // A state mask of zero is taken as a request for the whole state.
  if (I.mask & TVIF_STATE) I.state = N->State & (I.stateMask ? I.stateMask : ~0u);
  return true;
}

bool TTreeView::SetItem(const TVITEMA& I) {
  TNode* N = Resolve(I.hItem);
  if (!N) return false;
  if (I.mask & TVIF_TEXT) {
    N->TextCallback = I.pszText == LPSTR_TEXTCALLBACKA;
    N->Text = (!N->TextCallback && I.pszText) ? I.pszText : "";
  }
  if (I.mask & TVIF_IMAGE) N->Image = I.iImage;
  if (I.mask & TVIF_SELECTEDIMAGE) N->SelImage = I.iSelectedImage;
  if (I.mask & TVIF_CHILDREN) N->Children = I.cChildren;
  if (I.mask & TVIF_PARAM) N->Param = I.lParam;
  if (I.mask & TVIF_STATE) {
    // Selection and expansion have their own calls (with notifications).
    const UINT Mask = I.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    N->State = (N->State & ~Mask) | (I.state & Mask);
    // A changed expanded bit opens or closes the item directly, without asking or telling the
    // parent. The row list has to be rebuilt because the branch's rows appear or vanish.
    if ((I.stateMask & TVIS_EXPANDED) && bool(I.state & TVIS_EXPANDED) != bool(N->State & TVIS_EXPANDED)) {
      N->State ^= TVIS_EXPANDED;
      FRowsDirty = true;
    }
  }
  Invalidate();
  return true;
}

// The first group of codes needs no starting item; the second returns null without one. Next and
// previous visible go by rows, so they cross levels, while next and previous stay among siblings.
HTREEITEM TTreeView::Next(WPARAM Code, TNode* From) {
  switch (Code) {
    case TVGN_ROOT: return FRoot.First;
    case TVGN_CARET: return FSelected;
    case TVGN_DROPHILITE: return FDropHilite;
    case TVGN_FIRSTVISIBLE: {
      const auto& R = Rows();
      return FTop < int(R.size()) ? R[size_t(FTop)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto& R = Rows();
      // The last row of the expanded tree, even when it is scrolled out of view below the window.
      return R.empty() ? nullptr : R.back();
    }
  }
  if (!From) return nullptr;
  switch (Code) {
    case TVGN_NEXT: return From->Next;
    case TVGN_PREVIOUS: return From->Prev;
    // The invisible root is internal and must not leave the control as a handle, so a top-level
    // item reports no parent.
    case TVGN_PARENT: return From->Parent == &FRoot ? nullptr : From->Parent;
    case TVGN_CHILD: return From->First;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const int Row = RowOf(From);
      if (Row < 0) return nullptr;
      const int To = Row + (Code == TVGN_NEXTVISIBLE ? 1 : -1);
      const auto& R = Rows();
      return To >= 0 && To < int(R.size()) ? R[size_t(To)] : nullptr;
    }
  }
  return nullptr;
}

bool TTreeView::SortChildren(TNode* Parent, bool Recurse, PFNTVCOMPARE Compare, LPARAM Data) {
  std::vector<TNode*> Kids;
  for (TNode* C = Parent->First; C; C = C->Next) Kids.push_back(C);
  if (Compare) {
    // A callback that raises leaves the order untouched: sort a copy.
    std::stable_sort(Kids.begin(), Kids.end(),
                     [&](TNode* A, TNode* B) { return Compare(A->Param, B->Param, Data) < 0; });
  } else {
    // Each text is fetched once and then compared, because reading a callback text sends a
    // notification and a sort makes many comparisons.
    std::vector<std::pair<std::string, TNode*>> Keyed;
    for (TNode* K : Kids) Keyed.emplace_back(TextOf(K), K);
    std::stable_sort(Keyed.begin(), Keyed.end(),
                     [](const auto& A, const auto& B) { return AnsiCompareText(A.first, B.first) < 0; });
    for (size_t i = 0; i < Kids.size(); ++i) Kids[i] = Keyed[i].second;
  }
  // Children the callback deleted are gone from the tree already.
  std::erase_if(Kids, [&](TNode* K) { return !Valid(K) || K->Parent != Parent; });
  Parent->First = Parent->Last = nullptr;
  TNode* Prev = nullptr;
  for (TNode* K : Kids) {
    K->Prev = Prev;
    K->Next = nullptr;
    (Prev ? Prev->Next : Parent->First) = K;
    Prev = K;
  }
  Parent->Last = Prev;
  // The child list is already relinked at this point, so each level is complete before the sort
  // goes down into the next.
  if (Recurse)
    for (TNode* K : Kids) SortChildren(K, true, Compare, Data);
  RowsChanged();
  return true;
}

void TTreeView::Paint(HDC Dc, const TRect& Update) {
  TRect C;
  GetClientRect(FWnd, &C);
  FillRect(Dc, &C, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ OldFont = SelectObject(Dc, ControlFont(FFont));
  const auto& R = Rows();
  const int H = ItemHeight();
  // Turns the update rectangle into rows. With rows of 16, an update from 20 to 50 starts at the
  // second shown row. The end is rounded up, so a partly covered row is drawn, at the cost of
  // perhaps one row too many.
  const int First = FTop + std::max(0, Update.Top / H);
  const int Last = std::min(int(R.size()) - 1, FTop + (Update.Bottom + H - 1) / H);
  const DWORD S = Style();
  const bool RootLines = S & TVS_LINESATROOT;
  HPEN LinePen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_GRAYTEXT));
  int Cx = 0, Cy = 0;
  if (FImages) ImageList_GetIconSize(FImages, &Cx, &Cy);
  // The parent may ask to hear of each item before it is drawn.
  NMTVCUSTOMDRAW Cd;
  Cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  Cd.nmcd.hdc = Dc;
  Cd.nmcd.rc = C;
  const bool ItemDraw = (Notify(FWnd, NM_CUSTOMDRAW, &Cd.nmcd.hdr) & CDRF_NOTIFYITEMDRAW) != 0;
  for (int Row = First; Row <= Last; ++Row) {
    TNode* N = R[size_t(Row)];
    const TRect RR = RowRect(Row);
    COLORREF ItemText = NoTextColor;
    HGDIOBJ ItemFont = nullptr;
    if (ItemDraw) {
      NMTVCUSTOMDRAW It;
      It.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      It.nmcd.hdc = Dc;
      It.nmcd.rc = RR;
      It.nmcd.dwItemSpec = DWORD_PTR(N);
      It.nmcd.uItemState = (N == FSelected ? CDIS_SELECTED : 0) | (N == FSelected && FFocused ? CDIS_FOCUS : 0);
      It.nmcd.lItemlParam = N->Param;
      It.clrText = It.clrTextBk = NoTextColor;
      It.iLevel = N->Level;
      const HGDIOBJ Before = GetCurrentObject(Dc, OBJ_FONT);
      const LRESULT Answer = Notify(FWnd, NM_CUSTOMDRAW, &It.nmcd.hdr);
      if (Answer & CDRF_SKIPDEFAULT) continue;
      ItemText = It.clrText;
      // The parent selects its font into the device context and says so in its answer. LabelRect
      // then measures with that font, and the control's own font is put back after the row.
      if (Answer & CDRF_NEWFONT) ItemFont = GetCurrentObject(Dc, OBJ_FONT);
      if (ItemFont == Before) ItemFont = nullptr;
    }
    const int Mid = (RR.Top + RR.Bottom) / 2;
    const int Depth = N->Level + (RootLines ? 1 : 0);
    if (S & TVS_HASLINES) {
      HGDIOBJ OldPen = SelectObject(Dc, LinePen);
      // The lines of the ancestors that have more siblings below.
      int Level = N->Level - 1;
      for (TNode* A = N->Parent; A && A != &FRoot; A = A->Parent, --Level) {
        const int X = Indent() * (Level + (RootLines ? 1 : 0)) + Indent() / 2;
        if (A->Next) {
          MoveToEx(Dc, X, RR.Top, nullptr);
          LineTo(Dc, X, RR.Bottom);
        }
      }
      if (Depth > 0) {
        const int X = Indent() * (Depth - 1) + Indent() / 2;
        // The first top-level item has nothing above it, so its line starts at the middle of the
        // row. The last sibling's line ends there too, which forms the corner.
        const bool Above = N->Prev || N->Parent != &FRoot;
        MoveToEx(Dc, X, Above ? RR.Top : Mid, nullptr);
        LineTo(Dc, X, N->Next ? RR.Bottom : Mid + 1);
        MoveToEx(Dc, X, Mid, nullptr);
        LineTo(Dc, X + Indent() / 2 + 1, Mid);
      }
      SelectObject(Dc, OldPen);
    }
    // Without root lines a top-level item has a depth of 0 and there is no column to draw a button
    // in.
    if ((S & TVS_HASBUTTONS) && Depth > 0 && HasChildren(N)) {
      const int X = Indent() * (Depth - 1) + Indent() / 2;
      // A 9 by 9 box centred on the line column. The dash is drawn for open and closed items
      // alike, and the upright bar added below turns it into a plus for a closed one.
      TRect B{X - 4, Mid - 4, X + 5, Mid + 5};
      FillRect(Dc, &B, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(Dc, &B, GetSysColorBrush(COLOR_GRAYTEXT));
      TRect Dash{X - 2, Mid, X + 3, Mid + 1};
      FillRect(Dc, &Dash, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!(N->State & TVIS_EXPANDED)) {
        TRect Bar{X, Mid - 2, X + 1, Mid + 3};
        FillRect(Dc, &Bar, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    TRect L = LabelRect(N, Row, Dc);
    const bool Sel = N == FSelected;
    if (FImages) {
      const int I = ImageOf(N, Sel);
      if (I >= 0) ImageList_Draw(FImages, I, Dc, L.Left - Cx - 2, RR.Top + (RR.Height() - Cy) / 2, ILD_TRANSPARENT);
    }
    TItemLook Look = TItemLook::Normal;
    // While a drop target is highlighted it alone looks selected, so the user sees one target. The
    // real selection shows fully only with focus, and in the inactive look when the style asks for
    // it.
    if (N == FDropHilite || (Sel && FFocused && !FDropHilite)) Look = TItemLook::Selected;
    else if (Sel && (S & TVS_SHOWSELALWAYS) && !FDropHilite) Look = TItemLook::SelectedInactive;
    const std::string Text = TextOf(N);
    HGDIOBJ Bold = nullptr;
    HFONT BoldFont = nullptr;
    if (N->State & TVIS_BOLD) {
      // The bold font is made for this row only. The previous font must be selected back before
      // the bold one is deleted, as a font in use by a device context must not be deleted.
      LOGFONTA Lf{};
      GetObjectA(ControlFont(FFont), sizeof Lf, &Lf);
      Lf.lfWeight = FW_BOLD;
      BoldFont = CreateFontIndirectA(&Lf);
      Bold = SelectObject(Dc, BoldFont);
    }
    L.Right = C.Right;
    DrawLabel(Dc, Text, L, Look, Sel && FFocused, 0, ItemText);
    if (BoldFont) {
      SelectObject(Dc, Bold);
      DeleteObject(BoldFont);
    }
    // The parent's font was for this item only.
    if (ItemFont) SelectObject(Dc, ControlFont(FFont));
  }
  DeleteObject(LinePen);
  SelectObject(Dc, OldFont);
}

void TTreeView::KeyDown(WORD Key) {
  NMTVKEYDOWN K;
  K.wVKey = Key;
  Notify(FWnd, TVN_KEYDOWN, &K.hdr);
  const auto& R = Rows();
  if (R.empty()) return;
  int Row = FSelected ? RowOf(FSelected) : -1;
  auto Go = [&](int To) {
    // Clamping here lets the cases below pass rows outside the list. With no selection Row is -1,
    // so the down key gives 0 and selects the first row.
    To = std::clamp(To, 0, int(Rows().size()) - 1);
    Select(Rows()[size_t(To)], TVC_BYKEYBOARD);
  };
  switch (Key) {
    case VK_UP: Go(Row <= 0 ? 0 : Row - 1); break;
    case VK_DOWN: Go(Row + 1); break;
    case VK_HOME: Go(0); break;
    case VK_END: Go(int(R.size()) - 1); break;
    // A page is one row less than the window shows, so one row stays in view as context. The
    // minimum of 1 keeps the key working in a very low window.
    case VK_PRIOR: Go(Row - std::max(1, VisibleCount() - 1)); break;
    case VK_NEXT: Go(Row + std::max(1, VisibleCount() - 1)); break;
    case VK_LEFT:
      if (!FSelected) break;
      // An open item closes first; only a closed one passes the selection to its parent. The right
      // key mirrors this by opening the item first and then stepping to its first child.
      if (FSelected->State & TVIS_EXPANDED) Expand(FSelected, TVE_COLLAPSE, TVC_BYKEYBOARD);
      else if (FSelected->Parent != &FRoot) Select(FSelected->Parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (!FSelected) break;
      if (!(FSelected->State & TVIS_EXPANDED)) Expand(FSelected, TVE_EXPAND, TVC_BYKEYBOARD);
      else if (FSelected->First) Select(FSelected->First, TVC_BYKEYBOARD);
      break;
    case VK_ADD:
      if (FSelected) Expand(FSelected, TVE_EXPAND, TVC_BYKEYBOARD);
      break;
    case VK_SUBTRACT:
      if (FSelected) Expand(FSelected, TVE_COLLAPSE, TVC_BYKEYBOARD);
      break;
    case VK_RETURN: {
      NMHDR H;
      Notify(FWnd, NM_RETURN, &H);
      break;
    }
    default: break;
  }
}

void TTreeView::LButtonDown(TPoint P, bool Double) {
  // Read before SetFocus, since WM_SETFOCUS changes FFocused. A click that merely brings the focus
  // to the control must not start a label edit.
  const bool HadFocus = FFocused;
  // Any new press cancels a label edit still waiting for its timer, and that is how a double click
  // keeps the edit from opening.
  KillTimer(FWnd, ClickEditTimer);
  FClickEdit = nullptr;
  if (GetFocus() != FWnd) SetFocus(FWnd);
  TVHITTESTINFO Hit;
  Hit.pt = P;
  HitTest(Hit);
  TNode* N = Resolve(Hit.hItem);
  if (!N) return;
  if (Hit.flags & TVHT_ONITEMBUTTON) {
    Expand(N, TVE_TOGGLE, TVC_BYMOUSE);
    return;
  }
  if (Double) {
    NMHDR H;
    // The parent suppresses the toggle with a nonzero answer. The item is validated again because
    // programs may delete it in their double click handler.
    if (Notify(FWnd, NM_DBLCLK, &H) == 0 && Valid(N)) Expand(N, TVE_TOGGLE, TVC_BYMOUSE);
    return;
  }
  if (!(Hit.flags & TVHT_ONITEM)) return;
  // Arms the edit only when the item was selected before this click. It must be tested before
  // Select below, after which the item would always be the selected one.
  if (HadFocus && N == FSelected && (Hit.flags & TVHT_ONITEMLABEL) && (Style() & TVS_EDITLABELS)) FClickEdit = N;
  // Set before Select, whose notifications may delete the item; Delete then clears this pointer.
  FPressed = N;
  FPressPt = P;
  FPressRight = false;
  SetCapture(FWnd);
  Select(N, TVC_BYMOUSE);
}

// The structure points into Text, so the string has to outlive the notification and must not be
// resized while it runs.
void TTreeView::FillDisp(TVITEMA& I, TNode* N, std::string& Text) {
  I.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
  I.hItem = N;
  I.lParam = N->Param;
  I.state = N->State;
  I.pszText = Text.data();
  I.cchTextMax = int(Text.size() + 1);
}

// Closes any edit in progress first, keeping its text, even when the new item turns out to be
// invalid. Returns null if the item has no row to place the edit on.
HWND TTreeView::EditLabel(TNode* N) {
  EndEdit(false);
  if (!N || !Valid(N)) return nullptr;
  EnsureVisible(N);
  const int Row = RowOf(N);
  if (Row < 0) return nullptr;
  HDC Dc = GetDC(FWnd);
  SelectObject(Dc, ControlFont(FFont));
  TRect Box = LabelRect(N, Row, Dc);
  ReleaseDC(FWnd, Dc);
  std::string Text = TextOf(N);
  return FLabel.Open(
      FWnd, ControlFont(FFont), Text, Box, FEditItem, N,
      [&] {
        NMTVDISPINFOA D;
        FillDisp(D.item, N, Text);
        // A nonzero answer from the parent means that the label may not be edited.
        return Notify(FWnd, TVN_BEGINLABELEDITA, &D.hdr) != 0;
      },
      [&] { return Valid(N); });
}

bool TTreeView::EndEdit(bool Cancel) {
  // Taken out of the member first, so a nested call made while the parent is being told finds no
  // item and sends no second notification.
  TNode* N = std::exchange(FEditItem, nullptr);
  const bool Ran = FLabel.Finish(FWnd, [&](std::string& Text) {
    if (!Valid(N)) return;
    NMTVDISPINFOA D;
    FillDisp(D.item, N, Text);
    // A null text tells the parent that the edit was cancelled.
    if (Cancel) D.item.pszText = nullptr;
    const bool Took = Notify(FWnd, TVN_ENDLABELEDITA, &D.hdr) != 0;
    // The new text is stored only if the parent accepts it with a nonzero answer. A callback item
    // keeps no text here, so its parent has to record the change itself.
    if (!Cancel && Took && Valid(N) && !N->TextCallback) N->Text = Text;
  });
  if (Ran) Invalidate();
  return Ran;
}

// Cases that return have fully handled the message. Those that break out of the switch, such as
// WM_DESTROY or a timer that is not ours, go on to the default procedure.
LRESULT TTreeView::Handle(UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case TVM_INSERTITEMA:
      return L ? LRESULT(Insert(*reinterpret_cast<const TVINSERTSTRUCTA*>(L))) : 0;
    case TVM_DELETEITEM: return Delete(reinterpret_cast<HTREEITEM>(L));
    case TVM_EXPAND: {
      TNode* N = Resolve(reinterpret_cast<HTREEITEM>(L));
      return N ? Expand(N, W) : FALSE;
    }
    case TVM_GETITEMRECT: {
      if (!L) return FALSE;
      auto* R = reinterpret_cast<TRect*>(L);
      HTREEITEM Item;
      // The caller passes the item handle in the first bytes of the rectangle that receives the
      // answer, so it must be copied out before the rectangle is written.
      std::memcpy(&Item, R, sizeof Item);
      TNode* N = Resolve(Item);
      if (!N) return FALSE;
      const int Row = RowOf(N);
      if (Row < 0) return FALSE;
      if (W) {
        HDC Dc = GetDC(FWnd);
        SelectObject(Dc, ControlFont(FFont));
        *R = LabelRect(N, Row, Dc);
        ReleaseDC(FWnd, Dc);
      } else {
        *R = RowRect(Row);
      }
      return TRUE;
    }
    // Items being deleted are still counted until their notifications have run, because they leave
    // the live set only when freed.
    case TVM_GETCOUNT: return LRESULT(FLive.size());
    case TVM_GETINDENT: return Indent();
    case TVM_SETINDENT:
      FIndent = std::max(int(W), 0);
      Invalidate();
      return 0;
    case TVM_GETIMAGELIST: return LRESULT(W == TVSIL_STATE ? FStateImages : FImages);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& Slot = W == TVSIL_STATE ? FStateImages : FImages;
      HIMAGELIST Old = Slot;
      // The list is only referenced. The previous one is handed back to the caller, and the
      // control destroys neither. A different image size can change the row height, hence the
      // rebuild that refits the scroll bar.
      Slot = reinterpret_cast<HIMAGELIST>(L);
      FRowsDirty = true;
      Invalidate();
      return LRESULT(Old);
    }
    case TVM_GETNEXTITEM: {
      TNode* From = L ? Resolve(reinterpret_cast<HTREEITEM>(L)) : nullptr;
      if (L && !From && W != TVGN_ROOT && W != TVGN_CARET && W != TVGN_DROPHILITE && W != TVGN_FIRSTVISIBLE)
        return 0;
      return LRESULT(Next(W, From));
    }
    case TVM_SELECTITEM: {
      TNode* N = L ? Resolve(reinterpret_cast<HTREEITEM>(L)) : nullptr;
      if (L && !N) return FALSE;
      switch (W & 0xFF) {
        case TVGN_CARET: return Select(N, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
          FDropHilite = N;
          Invalidate();
          return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (!N) return FALSE;
          EnsureVisible(N);
          ScrollTo(RowOf(N));
          return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEMA: return L ? GetItem(*reinterpret_cast<TVITEMA*>(L)) : FALSE;
    case TVM_SETITEMA: return L ? SetItem(*reinterpret_cast<const TVITEMA*>(L)) : FALSE;
    case TVM_GETVISIBLECOUNT: return VisibleCount();
    case TVM_HITTEST: {
      if (!L) return 0;
      auto& Info = *reinterpret_cast<TVHITTESTINFO*>(L);
      HitTest(Info);
      return LRESULT(Info.hItem);
    }
    case TVM_SORTCHILDREN: {
      TNode* P = (!L || reinterpret_cast<HTREEITEM>(L) == TVI_ROOT) ? &FRoot : Resolve(reinterpret_cast<HTREEITEM>(L));
      return P ? SortChildren(P, W != 0, nullptr, 0) : FALSE;
    }
    case TVM_SORTCHILDRENCB: {
      if (!L) return FALSE;
      const auto& Cb = *reinterpret_cast<const TVSORTCB*>(L);
      TNode* P = (!Cb.hParent || Cb.hParent == TVI_ROOT) ? &FRoot : Resolve(Cb.hParent);
      if (!P || !Cb.lpfnCompare) return FALSE;
      return SortChildren(P, W != 0, Cb.lpfnCompare, Cb.lParam);
    }
    case TVM_ENSUREVISIBLE: {
      TNode* N = Resolve(reinterpret_cast<HTREEITEM>(L));
      if (!N) return FALSE;
      EnsureVisible(N);
      return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
      const int Old = ItemHeight();
      // A height of -1 returns to the computed one, which is what a stored 0 stands for.
      FItemHeight = int(W) == -1 ? 0 : std::max(1, int(W));
      RowsChanged();
      return Old;
    }
    case TVM_GETITEMHEIGHT: return ItemHeight();
    case TVM_EDITLABELA: return LRESULT(EditLabel(Resolve(reinterpret_cast<HTREEITEM>(L))));
    case TVM_GETEDITCONTROL: return LRESULT(FLabel.Wnd());
    case TVM_ENDEDITLABELNOW: return EndEdit(W != 0);
    case LabelEditEndMessage:
    case WM_COMMAND:
      if (FLabel.Route(Msg, W, L, [this](bool Cancel) { EndEdit(Cancel); })) return 0;
      break;
    case WM_TIMER:
      if (W == ClickEditTimer) {
        KillTimer(FWnd, ClickEditTimer);
        TNode* N = FClickEdit;
        FClickEdit = nullptr;
        // Conditions may have changed during the wait, so the edit opens only if the item still
        // lives, is still selected and the control still has the focus.
        if (N && Valid(N) && N == FSelected && FFocused) EditLabel(N);
        return 0;
      }
      break;

    case WM_SETFONT:
      FFont = reinterpret_cast<HFONT>(W);
      RowsChanged();
      return 0;
    case WM_GETFONT: return LRESULT(FFont);
    case WM_SETREDRAW:
      FRedraw = W != 0;
      if (FRedraw) RowsChanged();
      return 0;
    case WM_GETDLGCODE:
      // While a label is edited every key belongs to the edit.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (FLabel.Wnd() ? DLGC_WANTALLKEYS : 0);
    // Claims the background as erased, because Paint fills it itself; erasing here as well would
    // only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      const TControlPaintDc Pd(FWnd, W);
      TRect Update;
      if (const TRect* Area = Pd.PaintArea()) Update = *Area;
      else GetClientRect(FWnd, &Update);
      Paint(Pd.Dc(), Update);
      return 0;
    }
    case WM_DESTROY:
      KillTimer(FWnd, ClickEditTimer);
      FClickEdit = nullptr;
      // The window is going, so the edit is dropped without the usual notification to the parent
      // about its outcome.
      FLabel.Release();
      FEditItem = nullptr;
      break;
    case WM_SIZE:
      // The items are the same, but the number of visible rows is not. Marking the rows dirty
      // makes the next Rows() call refit the scroll range and the top row.
      FRowsDirty = true;
      Invalidate();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      FFocused = Msg == WM_SETFOCUS;
      Invalidate();
      NMHDR H;
      Notify(FWnd, FFocused ? NM_SETFOCUS : NM_KILLFOCUS, &H);
      return 0;
    }
    case WM_KEYDOWN: KeyDown(WORD(W)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      LButtonDown({GET_X_LPARAM(L), GET_Y_LPARAM(L)}, Msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_RBUTTONDOWN: {
      TVHITTESTINFO Hit;
      Hit.pt = {GET_X_LPARAM(L), GET_Y_LPARAM(L)};
      HitTest(Hit);
      if (Hit.hItem && (Hit.flags & TVHT_ONITEM)) {
        // A right press is remembered for dragging but does not change the selection.
        FPressed = Hit.hItem;
        FPressPt = Hit.pt;
        FPressRight = true;
        SetCapture(FWnd);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (FPressed && GetCapture() == FWnd && BeyondDragThreshold(FPressPt, {GET_X_LPARAM(L), GET_Y_LPARAM(L)})) {
        // Copied before the capture is released, since WM_CAPTURECHANGED clears FPressed. The
        // pending label edit is dropped as well: the gesture is now a drag, not a click.
        TNode* N = FPressed;
        FPressed = nullptr;
        FClickEdit = nullptr;
        ReleaseCapture();
        if (!(Style() & TVS_DISABLEDRAGDROP) && Valid(N))
          SendNotify(FPressRight ? TVN_BEGINRDRAGA : TVN_BEGINDRAGA, nullptr, N, 0, FPressPt);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // Has to be read before the capture is released. It is false when the press missed the items
      // or has already become a drag, and then a left release sends no NM_CLICK.
      const bool Was = FPressed != nullptr;
      FPressed = nullptr;
      if (GetCapture() == FWnd) ReleaseCapture();
      // The wait is the double-click time, so a second press within it can still cancel the edit
      // in LButtonDown.
      if (Msg == WM_LBUTTONUP && Was && FClickEdit) SetTimer(FWnd, ClickEditTimer, GetDoubleClickTime(), nullptr);
      else FClickEdit = nullptr;
      NMHDR H;
      if (Was || Msg == WM_RBUTTONUP) {
        // A zero answer to the right click lets the control go on and send WM_CONTEXTMENU, which
        // carries the point in screen coordinates.
        if (Notify(FWnd, Msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, &H) == 0 && Msg == WM_RBUTTONUP) {
          TPoint S{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
          ClientToScreen(FWnd, &S);
          SendMessageA(FWnd, WM_CONTEXTMENU, WPARAM(FWnd), MAKELPARAM(S.X, S.Y));
        }
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the button release may never arrive here. Forgetting
      // the press prevents a later move from starting a drag.
      FPressed = nullptr;
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO Si;
      Si.fMask = SIF_ALL;
      GetScrollInfo(FWnd, SB_VERT, &Si);
      int Top = FTop;
      switch (LOWORD(W)) {
        case SB_LINEUP: --Top; break;
        case SB_LINEDOWN: ++Top; break;
        case SB_PAGEUP: Top -= VisibleCount(); break;
        case SB_PAGEDOWN: Top += VisibleCount(); break;
        case SB_TOP: Top = 0; break;
        // One past the last row is fine here, as ScrollTo clamps it to the last full page.
        case SB_BOTTOM: Top = int(Rows().size()); break;
        case SB_THUMBTRACK:
        // The position comes from the scroll info rather than from the message, whose high word
        // holds only 16 bits and would wrap in a very long tree.
        case SB_THUMBPOSITION: Top = Si.nTrackPos; break;
      }
      ScrollTo(Top);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One wheel notch is 120 and moves three rows. A delta of -120, towards the user, gives FTop
      // + 3.
      ScrollTo(FTop - 3 * GET_WHEEL_DELTA_WPARAM(W) / 120);
      return 0;
  }
  return DefWindowProcA(FWnd, Msg, W, L);
}

constexpr const char* StateProp = "SxTreeView";

}  // namespace

// Messages that arrive while no state object is attached to the window go to the default
// procedure.
LRESULT TreeViewProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* T = ControlState<TTreeView>(Wnd, Msg, StateProp);
  return T ? T->Handle(Msg, W, L) : DefWindowProcA(Wnd, Msg, W, L);
}

}  // namespace commctrl
