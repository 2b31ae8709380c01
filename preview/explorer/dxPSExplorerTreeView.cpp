/*
 * Shows a tree of report items and folders and lets the user drag, rename, sort and open them. The
 * tree view turns window messages into drag images, hints and colours, and asks its container
 * whether a node may be dragged and to fill a folder before it expands. The container handles the
 * tree's events and maps items to nodes. The link is the item pointer kept in each node's data:
 * ItemOf reads it, and FindNode searches for it. The container must be attached through
 * InitializeTreeControl before dragging or filling on expansion works. SaveState and RestoreState
 * carry expansion and selection across a rebuild by unique ID.
 */
#include "preview/explorer/dxPSExplorerTreeView.h"

#include "platform/forms/ControlDrag.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/ImageListDrag.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSLinkReg.h"

namespace {

// Stores the value low byte first, whatever the machine's byte order: 0x01020304 goes out as 04 03
// 02 01. ReadInt32 must mirror this exactly, since the saved tree state is nothing but these
// integers and raw ID bytes.
void WriteInt32(TStream* AStream, Integer AValue) {
  Byte Raw[4];
  // The shift works on the unsigned form, so negative values are cut into bytes predictably; -1
  // gives four FF bytes.
  for (Integer I = 0; I < 4; ++I) Raw[I] = Byte(std::uint32_t(AValue) >> (8 * I));
  AStream->WriteBuffer(Raw, 4);
}

Integer ReadInt32(TStream* AStream) {
  Byte Raw[4];
  AStream->ReadBuffer(Raw, 4);
  // Each byte is widened to unsigned 32 bits before it is shifted; otherwise a top byte of 0x80 or
  // more would be shifted into the sign bit of an int.
  return Integer(std::uint32_t(Raw[0]) | std::uint32_t(Raw[1]) << 8 | std::uint32_t(Raw[2]) << 16 |
                 std::uint32_t(Raw[3]) << 24);
}

// Sort callback for the tree control. It receives the items' LPARAMs, which hold TTreeNode
// pointers and not explorer items, so each one goes through ItemOf before the comparison.
// CustomDraw relies on the same convention.
int CompareNodes(LPARAM A, LPARAM B, LPARAM) {
  return CompareExplorerItems(TCustomdxPSExplorerTreeViewContainer::ItemOf(reinterpret_cast<TTreeNode*>(A)),
                              TCustomdxPSExplorerTreeViewContainer::ItemOf(reinterpret_cast<TTreeNode*>(B)));
}

}  // namespace

// --- the tree view ---

TdxPSExplorerTreeView::TdxPSExplorerTreeView(TComponent* AOwner) : TTreeView(AOwner) {
  SetAlign(alClient);
  SetDragMode(dmAutomatic);
  SetHideSelection(false);
  SetShowRoot(false);
  SetShowLines(false);
  SetShowHint(true);
  SetImages(PSExplorerImages());
  // Both timers are owned by the tree view and start disabled; DragOver arms them. The expand
  // timer waits half a second over a collapsed node, while the scroll timer ticks every 80 ms near
  // an edge.
  FExpandTimer = new TTimer(this);
  FExpandTimer->SetEnabled(false);
  FExpandTimer->SetInterval(500);
  FExpandTimer->SetOnTimer(TNotifyEvent(this, &TdxPSExplorerTreeView::ExpandTimerFired));
  FScrollTimer = new TTimer(this);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(80);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TdxPSExplorerTreeView::ScrollTimerFired));
}

// Destroying the view in the middle of a drag must still end the image list drag, because that
// state belongs to the thread and not to this window. DragLeave needs a window, hence the handle
// test.
TdxPSExplorerTreeView::~TdxPSExplorerTreeView() {
  if (FDragImageShown) {
    if (HandleAllocated()) ImageList_DragLeave(Handle());
    ImageList_EndDrag();
  }
}

// Before the window exists only the flag is stored. Afterwards the window is recreated, so an
// unchanged value returns early to avoid that cost.
void TdxPSExplorerTreeView::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Paints two one-pixel frames over the window's edge, the outer in the shadow colour and the inner
// in the window colour. WndProc calls it after the default non-client painting, which would
// otherwise cover it.
void TdxPSExplorerTreeView::DrawFlatBorder() {
  if (!HandleAllocated()) return;
  HDC DC = GetWindowDC(Handle());
  if (!DC) return;
  TRect R;
  GetWindowRect(Handle(), &R);
  // A window DC has its origin at the window's own corner, so the screen rectangle is shifted to
  // zero: (100,50)-(300,250) becomes (0,0)-(200,200).
  R = TRect{0, 0, R.Width(), R.Height()};
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&R, -1, -1);
  FrameRect(DC, &R, GetSysColorBrush(COLOR_WINDOW));
  ReleaseDC(Handle(), DC);
}

// Draws the node's icon and text into a new bitmap that the caller owns. The result is null when
// there is no node or no window, and DoStartDrag then goes on without a drag image.
TBitmap* TdxPSExplorerTreeView::CreateDragImage(TTreeNode* ANode) {
  if (!ANode || !HandleAllocated()) return nullptr;
  auto B = std::make_unique<TBitmap>();
  TCustomImageList* Images = GetImages();
  const Integer ImageWidth = Images ? Images->GetWidth() : 0;
  B->Canvas()->SetFont(GetFont());
  const AnsiString Text = ANode->GetText();
  // The three extra pixels leave a gap of two before the text and one spare. With a 16-pixel icon
  // and 60 pixels of text the bitmap is 79 wide and the text rectangle runs from 18 to 79.
  const Integer W = B->Canvas()->TextWidth(Text) + ImageWidth + 3;
  const Integer H = Integer(SendMessageA(Handle(), TVM_GETITEMHEIGHT, 0, 0));
  B->SetWidth(std::max<Integer>(1, W));
  B->SetHeight(std::max<Integer>(1, H));
  // The background must be one plain colour reaching the bottom left corner, because DoStartDrag
  // takes that pixel as the transparent colour.
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(TRect{0, 0, B->GetWidth(), B->GetHeight()});
  if (Images) Images->Draw(B->Canvas(), 0, 1, ANode->GetImageIndex());
  B->Canvas()->Brush()->SetStyle(bsClear);
  TRect R{ImageWidth + 2, 0, B->GetWidth(), B->GetHeight()};
  std::string Copy = Text;
  DrawTextA(B->Canvas()->GetHandle(), Copy.data(), Integer(Copy.size()), &R,
            DT_SINGLELINE | DT_END_ELLIPSIS | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  return B.release();
}

// Returns a set of edge flags for a client point. Two can be set at once, as in a corner, or on
// opposite sides if the window is narrower than the two depths together. Points beyond an edge
// count as inside its zone.
unsigned TdxPSExplorerTreeView::ScrollZonesAt(TPoint P) {
  constexpr Integer Depth = 30;
  if (!HandleAllocated()) return 0;
  const TRect C = GetClientRect();
  const LONG_PTR Style = GetWindowLongPtrA(Handle(), GWL_STYLE);
  // A visible scroll bar deepens the zone beside it. With a client width of 200 and a bar of 17,
  // the right zone starts at 200 - 47 = 153; without the bar it starts at 170.
  const Integer RightDepth = Depth + ((Style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const Integer BottomDepth = Depth + ((Style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  unsigned Z = 0;
  if (P.X < Depth) Z |= tvszLeft;
  if (P.Y < Depth) Z |= tvszTop;
  if (P.X >= C.Right - RightDepth) Z |= tvszRight;
  if (P.Y >= C.Bottom - BottomDepth) Z |= tvszBottom;
  return Z;
}

// The drag image is drawn into the window: it goes away around our own
// painting and comes back after.
void TdxPSExplorerTreeView::ShowDragImage(bool AVisible) {
  if (FDragImageShown) ImageList_DragShowNolock(AVisible ? TRUE : FALSE);
}

// ImageList_DragMove expects positions relative to the window's corner, borders included, whereas
// X and Y are client coordinates. With the window at (100,50) and its client area at (102,52),
// client point (10,10) becomes (12,12).
void TdxPSExplorerTreeView::MoveDragImage(Integer X, Integer Y) {
  if (!FDragImageShown || !HandleAllocated()) return;
  TRect W;
  GetWindowRect(Handle(), &W);
  const TPoint S = ClientToScreen(TPoint{X, Y});
  ImageList_DragMove(S.X - W.Left, S.Y - W.Top);
}

// Builds the drag image from the node under the cursor, since this call brings no coordinates.
// Every early return leaves FDragImageShown false, which turns ShowDragImage and MoveDragImage
// into no-ops, so the drag itself still works without a picture.
void TdxPSExplorerTreeView::DoStartDrag(TDragObject*& DragObject) {
  TTreeView::DoStartDrag(DragObject);
  TPoint P{};
  GetCursorPos(&P);
  P = ScreenToClient(P);
  std::unique_ptr<TBitmap> B(CreateDragImage(GetNodeAt(P.X, P.Y)));
  if (!B) return;
  if (!FDragImages) FDragImages = std::make_unique<TDragImageList>(nullptr);
  // The list is reused between drags; it is emptied before it takes the size of the new bitmap,
  // which differs with each node's text.
  FDragImages->Clear();
  FDragImages->SetSize(B->GetWidth(), B->GetHeight());
  FDragImages->AddMasked(B.get(), B->Canvas()->GetPixel(0, B->GetHeight() - 1));
  if (!ImageList_BeginDrag(FDragImages->GetHandle(), 0, 2, 2)) return;
  TRect W;
  GetWindowRect(Handle(), &W);
  const TPoint S = ClientToScreen(P);
  // The flag records whether DragEnter succeeded. The later show, move and leave calls depend on
  // it.
  FDragImageShown = ImageList_DragEnter(Handle(), S.X - W.Left, S.Y - W.Top) != FALSE;
}

// Fires once per arming: it switches itself off first, then opens the node the pointer rested on.
void TdxPSExplorerTreeView::ExpandTimerFired(TObject*) {
  FExpandTimer->SetEnabled(false);
  // The drop target may have changed since DragOver armed the timer. The stored node is compared
  // with the current target before it is used, so a node the pointer has left is not expanded.
  if (!FDropTargetNode || FDropTargetNode != GetDropTarget()) return;
  ShowDragImage(false);
  FDropTargetNode->Expand(false);
  // Repaints at once while the drag image is hidden. A delayed paint would happen after the image
  // is back and would damage it.
  Repaint();
  ShowDragImage(true);
}

// Scrolls one line for each edge the pointer is still near, and keeps ticking until the drag ends
// or leaves the window.
void TdxPSExplorerTreeView::ScrollTimerFired(TObject*) {
  TPoint P{};
  GetCursorPos(&P);
  const unsigned Current = ScrollZonesAt(ScreenToClient(P));
  // An edge scrolls only if the pointer was in its zone at the last check and is there now. If
  // left and top were stored and the pointer is now in top and right, only top scrolls; right can
  // follow on the next tick.
  const unsigned Both = Current & FScrollZones;
  struct TScroll {
    unsigned Zone;
    UINT Msg;
    WPARAM Code;
  };
  static constexpr TScroll Scrolls[] = {{tvszLeft, WM_HSCROLL, SB_LINELEFT},
                                        {tvszTop, WM_VSCROLL, SB_LINEUP},
                                        {tvszRight, WM_HSCROLL, SB_LINERIGHT},
                                        {tvszBottom, WM_VSCROLL, SB_LINEDOWN}};
  for (const TScroll& S : Scrolls)
    if (Both & S.Zone) {
      ShowDragImage(false);
      Perform(S.Msg, S.Code, 0);
      Repaint();
      ShowDragImage(true);
    }
  FScrollZones = Current;
}

// Colours single items through the control's custom draw notifications. The text colour is changed
// in the notification structure and the control does the drawing itself.
void TdxPSExplorerTreeView::CustomDraw(TMessage& Message) {
  auto* Cd = reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam);
  if (Cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
    // Without this answer to the first stage the control would not send the per-item stage handled
    // below.
    Message.Result = CDRF_NOTIFYITEMDRAW;
    return;
  }
  Message.Result = CDRF_DODEFAULT;
  if (Cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return;
  // A report that failed to load is shown grey (the loaded one is bold
  // through its item state).
  auto* Node = reinterpret_cast<TTreeNode*>(Cd->nmcd.lItemlParam);
  auto* Item = dynamic_cast<TdxPSExplorerItem*>(TCustomdxPSExplorerTreeViewContainer::ItemOf(Node));
  if (Item && Item->GetHasInvalidData()) Cd->clrText = GetSysColor(COLOR_GRAYTEXT);
}

// Replaces the hint with the info tip of the item under the cursor. When there is no item or no
// tip, the message goes to the inherited handling.
void TdxPSExplorerTreeView::HintShow(TMessage& Message) {
  auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
  TTreeNode* N = Info && CheckOptionalHook() ? GetNodeAt(Info->CursorPos.X, Info->CursorPos.Y) : nullptr;
  TCustomdxPSExplorerItem* Item = TCustomdxPSExplorerTreeViewContainer::ItemOf(N);
  const AnsiString Tip = Item ? Item->GetInfoTip() : AnsiString();
  if (Tip.empty()) {
    TTreeView::WndProc(Message);
    return;
  }
  // A non-empty tip proves that Info and N are both set, because the item came from N and N was
  // looked up only with a valid Info.
  Info->HintStr = Tip + " ";
  // The hint stays tied to this node's text rectangle, so moving to another node asks for a new
  // hint.
  Info->CursorRect = N->DisplayRect(true);
  const TPoint Corner = ClientToScreen(Info->CursorRect.TopLeft());
  Info->HintPos = TPoint{Corner.X + GetSystemMetrics(SM_CXCURSOR), Corner.Y + GetSystemMetrics(SM_CYCURSOR)};
  Info->HintMaxWidth = ClientWidth();
  Message.Result = 0;
}

void TdxPSExplorerTreeView::CreateParams(TCreateParams& Params) {
  TTreeView::CreateParams(Params);
  Params.Style |= TVS_INFOTIP;
}

// Without a container nothing can be dragged. WndProc asks this on every left button press.
bool TdxPSExplorerTreeView::CanDrag(TTreeNode* ANode) { return FContainer && FContainer->CanDragNode(ANode); }

bool TdxPSExplorerTreeView::CanCollapse(TTreeNode* Node) {
  TCustomdxPSExplorerItem* Item = TCustomdxPSExplorerTreeViewContainer::ItemOf(Node);
  // The root stays open whatever the user or other code asks; the tree view's own rules decide for
  // the rest.
  if (Item && Item->IsExplorerRoot()) return false;
  return TTreeView::CanCollapse(Node);
}

bool TdxPSExplorerTreeView::CanExpand(TTreeNode* Node) {
  // The folder has to be filled before the inherited check and the expansion itself, or there
  // would be no child nodes to show.
  if (FContainer) FContainer->TreeViewExpanding(Node);
  return TTreeView::CanExpand(Node);
}

bool TdxPSExplorerTreeView::CanEdit(TTreeNode* Node) {
  TCustomdxPSExplorerItem* Item = TCustomdxPSExplorerTreeViewContainer::ItemOf(Node);
  if (!Item || !Item->CanRenameChecked()) return false;
  // Puts the item's own name into the node, so that editing starts from that name even if the node
  // showed other text.
  Node->SetText(Item->GetDisplayName());
  return TTreeView::CanEdit(Node);
}

void TdxPSExplorerTreeView::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    const Integer X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
    // The drag mode is chosen per click, before the inherited handler sees the message, because
    // that handler is what begins an automatic drag.
    SetDragMode(CanDrag(GetNodeAt(X, Y)) ? dmAutomatic : dmManual);
  }
  if (Message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == NM_CUSTOMDRAW) {
    CustomDraw(Message);
    return;
  }
  if (Message.Msg == CM_HINTSHOW) {
    HintShow(Message);
    return;
  }
  if (Message.Msg == WM_NCPAINT) {
    TTreeView::WndProc(Message);
    if (FFlat) DrawFlatBorder();
    return;
  }
  // A failed rename or move raised inside a handler reaches the
  // application's error display rather than looking done.
  TTreeView::WndProc(Message);
}

void TdxPSExplorerTreeView::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Over empty space the previous drop target is left in place. The container's GetDropTarget
  // therefore checks the point again and treats empty space as the root.
  if (State == dsDragLeave)
    SetDropTarget(nullptr);
  else if (TTreeNode* N = GetNodeAt(X, Y))
    SetDropTarget(N);
  // The inherited call raises OnDragOver, and the container's handler reads the drop target there.
  // It must run after SetDropTarget and before Accept is used below.
  TTreeView::DragOver(Source, X, Y, State, Accept);
  if (State == dsDragLeave) {
    FExpandTimer->SetEnabled(false);
    FScrollTimer->SetEnabled(false);
    return;
  }
  MoveDragImage(X, Y);
  // A collapsed folder under a pause opens; an edge under a pause scrolls.
  TTreeNode* Target = GetDropTarget();
  if (Accept && Target && !Target->GetExpanded()) {
    FDropTargetNode = Target;
    // Switching the timer off and on restarts its interval, so further drag-over calls on the same
    // node put off the expansion until the pointer pauses.
    FExpandTimer->SetEnabled(false);
    FExpandTimer->SetEnabled(true);
  }
  if (const unsigned Zones = ScrollZonesAt(TPoint{X, Y})) {
    FScrollZones = Zones;
    FScrollTimer->SetEnabled(false);
    FScrollTimer->SetEnabled(true);
  }
}

// Undoes everything a drag set up. The image is taken off the window before the image list drag
// ends, and timers and stored node are cleared before the inherited call runs its end-of-drag
// handlers.
void TdxPSExplorerTreeView::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (FDragImageShown) {
    ImageList_DragLeave(Handle());
    FDragImageShown = false;
  }
  ImageList_EndDrag();
  if (FDragImages) FDragImages->Clear();
  FScrollZones = 0;
  FDropTargetNode = nullptr;
  FExpandTimer->SetEnabled(false);
  FScrollTimer->SetEnabled(false);
  TTreeView::DoEndDrag(Target, X, Y);
  SetDropTarget(nullptr);
}

// --- the container ---

TCustomdxPSExplorerTreeViewContainer::~TCustomdxPSExplorerTreeViewContainer() {
  // With its container pointer cleared, the tree view answers no to CanDrag and skips the filling
  // in CanExpand, so neither reaches a destroyed container.
  if (auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(FTreeControl)) TV->SetContainer(nullptr);
  if (TCustomTreeView* TV = GetTreeView()) {
    TV->OnChange = TTVChangedEvent();
    TV->OnEdited = TTVEditedEvent();
    TV->OnCancelEdit = TTVChangedEvent();
  }
}

// Gives null when there is no tree control or it is of another kind.
TCustomTreeView* TCustomdxPSExplorerTreeViewContainer::GetTreeView() const {
  return dynamic_cast<TCustomTreeView*>(FTreeControl);
}

// The cast is unchecked, so a node's data must have been stored as a TCustomdxPSExplorerItem
// pointer, as AddNode does. A null node gives a null item, which lets callers pass the result of a
// lookup straight in.
TCustomdxPSExplorerItem* TCustomdxPSExplorerTreeViewContainer::ItemOf(TTreeNode* ANode) {
  return ANode ? static_cast<TCustomdxPSExplorerItem*>(ANode->GetData()) : nullptr;
}

// Walks the whole tree comparing pointers, so the cost grows with the number of nodes. The item
// itself is not dereferenced. A null item, or one with no node, gives null.
TTreeNode* TCustomdxPSExplorerTreeViewContainer::FindNode(TCustomdxPSExplorerItem* AItem) const {
  TCustomTreeView* TV = GetTreeView();
  if (!TV || !AItem) return nullptr;
  for (TTreeNode* N = TV->GetItems()->GetFirstNode(); N; N = N->GetNext())
    if (N->GetData() == AItem) return N;
  return nullptr;
}

TTreeNode* TCustomdxPSExplorerTreeViewContainer::AddNode(TTreeNode* AParent, TCustomdxPSExplorerItem* AItem) {
  TCustomTreeView* TV = GetTreeView();
  if (!TV || !AItem) return nullptr;
  TTreeNode* N = TV->GetItems()->AddChildObject(AParent, AItem->GetDisplayName(), AItem);
  N->SetImageIndex(TdxPSExplorerItemHelper::GetImageIndex(AItem));
  N->SetSelectedIndex(TdxPSExplorerItemHelper::GetSelectedIndex(AItem));
  UpdateBold(N);
  return N;
}

// Sets or clears only the bold bit, sent straight to the control, and does nothing before the
// window exists. Anything that is not a TdxPSExplorerItem, such as a folder, is shown in normal
// weight.
void TCustomdxPSExplorerTreeViewContainer::UpdateBold(TTreeNode* ANode) {
  TCustomTreeView* TV = GetTreeView();
  if (!TV || !ANode || !TV->HandleAllocated()) return;
  auto* Item = dynamic_cast<TdxPSExplorerItem*>(ItemOf(ANode));
  TVITEMA I{};
  I.mask = TVIF_STATE;
  I.hItem = ANode->ItemId();
  I.stateMask = TVIS_BOLD;
  I.state = Item && Item->IsCurrentlyLoaded() ? TVIS_BOLD : 0;
  SendMessageA(TV->Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&I));
}

void TCustomdxPSExplorerTreeViewContainer::AddItem(TdxPSExplorerFolder* AParent, TCustomdxPSExplorerItem* AItem) {
  // If the parent has no node, FindNode gives null and the new node is placed at the top level.
  TTreeNode* N = AddNode(FindNode(AParent), AItem);
  // Lets a folder show its expand button before its content has been read; opening it then
  // triggers the reading.
  if (N && dynamic_cast<TdxPSExplorerFolder*>(AItem)) N->SetHasChildren(TdxPSExplorerItemHelper::GetHasChildren(AItem));
}

void TCustomdxPSExplorerTreeViewContainer::Clear() {
  // FFocusedNode is a plain pointer into the tree, so it is dropped before the nodes are freed.
  FFocusedNode = nullptr;
  if (TCustomTreeView* TV = GetTreeView()) TV->GetItems()->Clear();
}

void TCustomdxPSExplorerTreeViewContainer::DeleteItem(TCustomdxPSExplorerItem* AItem) {
  TCustomdxPSExplorerTreeContainer::DeleteItem(AItem);
  if (TTreeNode* N = FindNode(AItem)) {
    if (FFocusedNode == N) FFocusedNode = nullptr;
    N->Delete();
  }
}

void TCustomdxPSExplorerTreeViewContainer::InvalidateItem(TCustomdxPSExplorerItem* AItem) {
  TTreeNode* N = FindNode(AItem);
  if (!N) return;
  N->SetImageIndex(TdxPSExplorerItemHelper::GetImageIndex(AItem));
  N->SetSelectedIndex(TdxPSExplorerItemHelper::GetSelectedIndex(AItem));
  UpdateBold(N);
  TCustomTreeView* TV = GetTreeView();
  if (TV && TV->HandleAllocated()) {
    const TRect R = N->DisplayRect(false);
    InvalidateRect(TV->Handle(), &R, TRUE);
  }
}

// The tree view cannot move a node: the node goes and is made again under
// its new parent (a folder with what of it was read).
void TCustomdxPSExplorerTreeViewContainer::MoveItem(TCustomdxPSExplorerItem* AItem) {
  TTreeNode* N = FindNode(AItem);
  if (!N) return;
  // The selection has to be read before the node is deleted. It is restored at the end by item,
  // since the new node is a different object.
  const bool Selected = N->GetSelected();
  if (FFocusedNode == N) FFocusedNode = nullptr;
  N->Delete();
  if (auto* Folder = dynamic_cast<TdxPSExplorerFolder*>(AItem)) {
    if (std::unique_ptr<TdxPSExplorerTreeBuilder> B = CreateExplorerTreeBuilder())
      B->BuildFolder(this, Folder->GetParent(), Folder);
  } else {
    AddItem(AItem->GetParent(), AItem);
  }
  // Sorting comes after the node is back, and covers the new parent's children, or the whole tree
  // when that parent is the root.
  SortItem(AItem->GetParent());
  if (Selected) SetSelectedItem(AItem);
}

void TCustomdxPSExplorerTreeViewContainer::RefreshItem(TCustomdxPSExplorerItem* AItem) {
  if (TTreeNode* N = FindNode(AItem)) N->SetText(AItem->GetDisplayName());
}

// New items go into the selected folder, or beside the selected item in its parent folder. With
// nothing selected they go to the root, or nowhere when there is no explorer.
TdxPSExplorerFolder* TCustomdxPSExplorerTreeViewContainer::GetCreationParent() {
  TCustomdxPSExplorerItem* Item = GetSelectedItem();
  if (!Item) return FExplorer ? FExplorer->GetRoot() : nullptr;
  if (auto* F = dynamic_cast<TdxPSExplorerFolder*>(Item)) return F;
  return Item->GetParent();
}

TCustomdxPSExplorerItem* TCustomdxPSExplorerTreeViewContainer::GetFocusedItem() { return ItemOf(FFocusedNode); }

bool TCustomdxPSExplorerTreeViewContainer::GetIsEditing() {
  TCustomTreeView* TV = GetTreeView();
  return TV && TV->IsEditing();
}

bool TCustomdxPSExplorerTreeViewContainer::GetIsFolderSelected() {
  return dynamic_cast<TdxPSExplorerFolder*>(GetSelectedItem()) != nullptr;
}

bool TCustomdxPSExplorerTreeViewContainer::GetIsItemSelected() {
  return dynamic_cast<TdxPSExplorerItem*>(GetSelectedItem()) != nullptr;
}

bool TCustomdxPSExplorerTreeViewContainer::GetIsRootSelected() {
  TCustomdxPSExplorerItem* Item = GetSelectedItem();
  return Item && Item->IsExplorerRoot();
}

TdxPSExplorerFolder* TCustomdxPSExplorerTreeViewContainer::GetSelectedFolder() {
  return dynamic_cast<TdxPSExplorerFolder*>(GetSelectedItem());
}

TCustomdxPSExplorerItem* TCustomdxPSExplorerTreeViewContainer::GetSelectedItem() {
  TCustomTreeView* TV = GetTreeView();
  return TV ? ItemOf(TV->GetSelected()) : nullptr;
}

AnsiString TCustomdxPSExplorerTreeViewContainer::GetSelectedItemText() {
  TCustomTreeView* TV = GetTreeView();
  return TV && TV->GetSelected() ? TV->GetSelected()->GetText() : AnsiString();
}

// An item without a node clears the focused node but leaves the tree's selection alone, whereas
// SetSelectedItem clears the selection in that case.
void TCustomdxPSExplorerTreeViewContainer::SetFocusedItem(TCustomdxPSExplorerItem* AItem) {
  FFocusedNode = FindNode(AItem);
  if (FFocusedNode) FFocusedNode->SetSelected(true);
}

void TCustomdxPSExplorerTreeViewContainer::SetSelectedItem(TCustomdxPSExplorerItem* AItem) {
  TCustomTreeView* TV = GetTreeView();
  if (TV) TV->SetSelected(FindNode(AItem));
}

void TCustomdxPSExplorerTreeViewContainer::SetSelectedItemText(const AnsiString& AText) {
  TCustomTreeView* TV = GetTreeView();
  if (TV && TV->GetSelected()) TV->GetSelected()->SetText(AText);
}

// Writes one record: expanded flag, child count, ID length, ID bytes, then the children's records.
// An expanded node with two children and an ID of 16 bytes takes 12 + 16 = 28 bytes before its
// children. A collapsed node stores a count of 0, so nothing below it is recorded.
void TCustomdxPSExplorerTreeViewContainer::WriteNodeRecord(TStream* AStream, TTreeNode* ANode, bool AWithChildren) {
  const bool Expanded = AWithChildren && ANode->GetExpanded();
  TCustomdxPSExplorerItem* Item = ItemOf(ANode);
  const TdxPSExplorerUniqueID ID = Item ? Item->GetUniqueIDBytes() : TdxPSExplorerUniqueID();
  WriteInt32(AStream, Expanded ? 1 : 0);
  WriteInt32(AStream, Expanded ? ANode->Count() : 0);
  WriteInt32(AStream, Integer(ID.size()));
  if (!ID.empty()) AStream->WriteBuffer(ID.data(), Integer(ID.size()));
  if (Expanded)
    for (TTreeNode* C = ANode->GetFirstChild(); C; C = C->GetNextSibling()) WriteNodeRecord(AStream, C, true);
}

// Writes the first top-level node with its open branches, then a flag and, if set, a record for
// the selected node. The stream is kept only once complete, so a failure halfway leaves no state
// to restore.
void TCustomdxPSExplorerTreeViewContainer::SaveState() {
  FStateStream.reset();
  TCustomTreeView* TV = GetTreeView();
  if (!TV) return;
  auto S = std::make_unique<TMemoryStream>();
  if (TTreeNode* First = TV->GetItems()->GetFirstNode()) WriteNodeRecord(S.get(), First, true);
  TTreeNode* Sel = TV->GetSelected();
  WriteInt32(S.get(), Sel ? 1 : 0);
  if (Sel) WriteNodeRecord(S.get(), Sel, false);
  FStateStream = std::move(S);
}

// One record with its children: the node it names is expanded or
// collapsed as it was (when it is still there).
void TCustomdxPSExplorerTreeViewContainer::ReadNodeRecord(TStream* AStream) {
  const Integer Expanded = ReadInt32(AStream);
  const Integer Children = ReadInt32(AStream);
  const Integer Length = ReadInt32(AStream);
  // The length is checked against the bytes left before any memory is taken for it. With 12 bytes
  // left, a length of 16 throws, which leaves all levels of the recursion at once and is caught in
  // RestoreState.
  if (Length < 0 || Children < 0 || Int64(Length) > AStream->GetSize() - AStream->GetPosition())
    throw EReadError("Invalid explorer tree state");
  TdxPSExplorerUniqueID ID(size_t(Length), 0);
  if (Length > 0) AStream->ReadBuffer(ID.data(), Length);
  if (!ID.empty() && FExplorer)
    if (TTreeNode* N = FindNode(FExplorer->FindItemByUniqueID(ID))) {
      if (Expanded)
        N->Expand(false);
      else
        N->Collapse(false);
    }
  // The child records are read even if this node no longer exists; skipping them would leave the
  // stream in the wrong place for the selection record.
  for (Integer I = 0; I < Children; ++I) ReadNodeRecord(AStream);
}

void TCustomdxPSExplorerTreeViewContainer::RestoreState() {
  if (!FStateStream) return;
  // Taking the stream out of the field means a saved state is used once; a second call without a
  // new SaveState does nothing.
  std::unique_ptr<TMemoryStream> S = std::move(FStateStream);
  TCustomTreeView* TV = GetTreeView();
  if (!TV || S->GetSize() == 0) return;
  BeginUpdate();
  // Ends the update on each way out, including the early returns and any exception that is not
  // caught here, so the tree does not stay locked.
  struct TEnd {
    TCustomdxPSExplorerTreeViewContainer* C;
    ~TEnd() { C->EndUpdate(); }
  } End{this};
  S->SetPosition(0);
  try {
    // An empty tree saves only the 4-byte selection flag. Any node record adds at least 12 bytes,
    // so a size above 4 means that a tree part comes first.
    if (S->GetSize() > 4) ReadNodeRecord(S.get());
    if (ReadInt32(S.get()) != 1) return;
    const Integer Expanded = ReadInt32(S.get());
    (void)Expanded;
    // The flag and child count of the selection record are read only to move past them; both were
    // written as 0.
    ReadInt32(S.get());
    const Integer Length = ReadInt32(S.get());
    if (Length < 0 || Int64(Length) > S->GetSize() - S->GetPosition()) return;
    TdxPSExplorerUniqueID ID(size_t(Length), 0);
    if (Length > 0) S->ReadBuffer(ID.data(), Length);
    TTreeNode* N = ID.empty() || !FExplorer ? nullptr : FindNode(FExplorer->FindItemByUniqueID(ID));
    // If the selected item is gone, N is null and the selection is cleared.
    TV->SetSelected(N);
  } catch (const EReadError&) {
    // A state that does not read back leaves the tree as it was built.
  }
}

void TCustomdxPSExplorerTreeViewContainer::InitializeTreeControl() {
  TCustomTreeView* TV = GetTreeView();
  if (!TV) return;
  TV->OnChange = TTVChangedEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewChange);
  TV->OnEdited = TTVEditedEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewEdited);
  TV->OnKeyDown = TKeyEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewKeyDown);
  TV->OnKeyPress = TKeyPressEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewKeyPress);
  TV->OnDblClick = TNotifyEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewDblClick);
  TV->OnMouseDown = TMouseEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewMouseDown);
  TV->OnMouseUp = TMouseEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewMouseUp);
  TV->OnDragOver = TDragOverEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewDragOver);
  TV->OnDragDrop = TDragDropEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewDragDrop);
}

void TCustomdxPSExplorerTreeViewContainer::BeginUpdate() {
  if (TCustomTreeView* TV = GetTreeView()) TV->GetItems()->BeginUpdate();
}

void TCustomdxPSExplorerTreeViewContainer::EndUpdate() {
  if (TCustomTreeView* TV = GetTreeView()) TV->GetItems()->EndUpdate();
}

// Starts editing the selected node's name, either at once or by a posted message that runs after
// the current one is finished. In the posted case a true result means only that the message was
// queued.
bool TCustomdxPSExplorerTreeViewContainer::BeginEdit(bool AImmediate) {
  if (!CanRenameSelection()) return false;
  TCustomTreeView* TV = GetTreeView();
  bool Result = false;
  if (AImmediate) {
    Result = TV->GetSelected() && TV->GetSelected()->EditText();
  } else if (TV->HandleAllocated() && TV->GetSelected()) {
    Result = PostMessageA(TV->Handle(), TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(TV->GetSelected()->ItemId()));
  }
  if (FHost) FHost->UpdateState();
  return Result;
}

void TCustomdxPSExplorerTreeViewContainer::EndEdit(bool ACancel) {
  TCustomTreeView* TV = GetTreeView();
  if (TV && TV->IsEditing() && TV->GetSelected()) TV->GetSelected()->EndEdit(ACancel);
}

void TCustomdxPSExplorerTreeViewContainer::CollapseItem(TCustomdxPSExplorerItem* AItem, bool ARecursive) {
  if (TTreeNode* N = FindNode(AItem)) N->Collapse(ARecursive);
}

// Shows the hourglass because expanding may read folder content; the local guard hides it again
// even if that throws.
void TCustomdxPSExplorerTreeViewContainer::ExpandItem(TCustomdxPSExplorerItem* AItem, bool ARecursive) {
  TTreeNode* N = FindNode(AItem);
  if (!N) return;
  ShowHourglass();
  struct TEnd {
    ~TEnd() { HideHourglass(); }
  } End;
  N->Expand(ARecursive);
}

void TCustomdxPSExplorerTreeViewContainer::MakeItemVisible(TCustomdxPSExplorerItem* AItem) {
  TTreeNode* N = FindNode(AItem);
  if (!N) return;
  N->MakeVisible();
  FFocusedNode = N;
  N->SetSelected(true);
}

// Empty space, or no drop target, means the root. A target node that is not a folder gives null,
// and TreeViewDragOver passes that on to CanMoveChecked.
TdxPSExplorerFolder* TCustomdxPSExplorerTreeViewContainer::GetDropTarget(Integer X, Integer Y) {
  TCustomTreeView* TV = GetTreeView();
  TTreeNode* Target = TV ? TV->GetDropTarget() : nullptr;
  if (!Target || !TV->GetNodeAt(X, Y)) return FExplorer ? FExplorer->GetRoot() : nullptr;
  return dynamic_cast<TdxPSExplorerFolder*>(ItemOf(Target));
}

TCustomdxPSExplorerItem* TCustomdxPSExplorerTreeViewContainer::GetItemAt(Integer X, Integer Y) {
  TCustomTreeView* TV = GetTreeView();
  return TV ? ItemOf(TV->GetNodeAt(X, Y)) : nullptr;
}

bool TCustomdxPSExplorerTreeViewContainer::CanDragNode(TTreeNode* ANode) {
  TCustomdxPSExplorerItem* Item = ItemOf(ANode);
  return Item && Item->CanDeleteChecked();
}

// A given node has only its direct children sorted; null sorts the whole tree at every level.
// Nothing is sorted while the explorer is populating, so order must be restored by a later call.
void TCustomdxPSExplorerTreeViewContainer::SortNodes(TTreeNode* ANode) {
  if (FExplorer && FExplorer->IsPopulating()) return;
  TCustomTreeView* TV = GetTreeView();
  if (!TV) return;
  if (ANode)
    ANode->CustomSort(CompareNodes, 0, false);
  else
    TV->CustomSort(CompareNodes, 0, true);
}

void TCustomdxPSExplorerTreeViewContainer::SortItem(TCustomdxPSExplorerItem* AItem) {
  if (!AItem || AItem->IsExplorerRoot())
    SortNodes(nullptr);
  else if (TTreeNode* N = FindNode(AItem))
    SortNodes(N);
}

// --- the tree view's events ---

void TCustomdxPSExplorerTreeViewContainer::TreeViewChange(TObject*, TTreeNode* Node) {
  FFocusedNode = Node;
  if (FHost) FHost->UpdateState();
}

// S comes in as the typed text and goes out as the text the node will show. An unchanged name is
// not renamed, a valid one is tried, and an invalid one brings an error message and a posted
// request to edit again.
void TCustomdxPSExplorerTreeViewContainer::TreeViewEdited(TObject*, TTreeNode* Node, AnsiString& S) {
  TCustomdxPSExplorerItem* Item = ItemOf(Node);
  if (!Item) return;
  if (Node) FFocusedNode = Node;
  if (S != Item->GetDisplayName()) {
    if (Item->IsNameValid(S)) {
      // The result can be ignored because S is read back from the item below: if renaming "A" to
      // "B" is refused, the node shows "A" again.
      Item->TryRename(S);
    } else {
      MessageError(Item->GetCannotRenameMessage(Item->GetDisplayName(), S));
      // The edit opens again once this one has ended.
      TCustomTreeView* TV = GetTreeView();
      if (Item->CanRenameChecked() && TV && TV->HandleAllocated())
        PostMessageA(TV->Handle(), TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(Node->ItemId()));
    }
  }
  // The node shows the name the item has, whatever was typed.
  S = Item->GetDisplayName();
  if (FHost) FHost->UpdateState();
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewCancelEdit(TObject*, TTreeNode*) {
  if (FHost) FHost->UpdateState();
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewKeyDown(TObject*, Word& Key, TShiftState Shift) {
  ProcessShortCut(Key, Shift);
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewKeyPress(TObject*, char& Key) { ProcessEditKeys(Key); }

void TCustomdxPSExplorerTreeViewContainer::TreeViewDblClick(TObject*) {
  TCustomTreeView* TV = GetTreeView();
  if (!TV) return;
  TPoint P{};
  GetCursorPos(&P);
  P = TV->ScreenToClient(P);
  // The pointer must be over the selected node itself, so a double click on empty space does not
  // load the selected report.
  if (TV->GetSelected() && TV->GetSelected() == TV->GetNodeAt(P.X, P.Y) && CanLoadSelectedItemData())
    LoadSelectedItemData();
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (FHost) FHost->UpdateState();
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X,
                                                           Integer Y) {
  TCustomTreeView* TV = GetTreeView();
  if (Button != mbLeft || !TV) return;
  if (TTreeNode* N = TV->GetNodeAt(X, Y)) {
    FFocusedNode = N;
    N->SetSelected(true);
  }
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                                            TDragState, bool& Accept) {
  Accept = false;
  // Only drags that began in this same tree are accepted. The dragged item is taken to be the
  // selected one, both here and in TreeViewDragDrop.
  if (Source != Sender) return;
  TCustomdxPSExplorerItem* Selected = GetSelectedItem();
  Accept = Selected && Selected->CanMoveChecked(GetDropTarget(X, Y));
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewDragDrop(TObject*, TObject*, Integer X, Integer Y) {
  if (TCustomdxPSExplorerItem* Selected = GetSelectedItem()) Selected->MoveTo(GetDropTarget(X, Y));
}

void TCustomdxPSExplorerTreeViewContainer::TreeViewExpanding(TTreeNode* Node) {
  // A folder reads its content when it is first opened; the nodes come
  // through the explorer's FolderPopulated.
  if (auto* F = dynamic_cast<TdxPSExplorerFolder*>(ItemOf(Node))) F->EnsurePopulated();
}

void TdxPSExplorerTreeViewContainer::InitializeTreeControl() {
  // The common events are wired first, for any tree view; the rest applies only to a
  // TdxPSExplorerTreeView, which also needs the container for dragging and filling folders.
  TCustomdxPSExplorerTreeViewContainer::InitializeTreeControl();
  auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(FTreeControl);
  if (!TV) return;
  TV->SetContainer(this);
  if (FHost) TV->SetFlat(FHost->GetFlat());
  TV->OnCancelEdit = TTVChangedEvent(this, &TCustomdxPSExplorerTreeViewContainer::TreeViewCancelEdit);
}

void dxPSExplorerTreeViewInitialize() {
  RegisterExplorerTreeContainerClass(TCustomdxPSExplorerTreeViewContainer::StaticClass());
  RegisterExplorerTreeContainerClass(TdxPSExplorerTreeViewContainer::StaticClass());
}

// Unregisters in the reverse order of registration, so the derived container class goes before its
// base.
void dxPSExplorerTreeViewFinalize() {
  UnregisterExplorerTreeContainerClass(TdxPSExplorerTreeViewContainer::StaticClass());
  UnregisterExplorerTreeContainerClass(TCustomdxPSExplorerTreeViewContainer::StaticClass());
}
