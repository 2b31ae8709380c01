/*
 * Builds and runs the dialog in which a container report link is designed: its options, the links
 * it aggregates, and the trees of its printed and hidden controls. The constructor makes the
 * controls in code, LoadData copies the link's settings into them, and the handlers then write
 * changes back to the link as they happen and mark the window modified. The check marks in the
 * trees come from the State of the node objects, so a change of states has to be followed by
 * UpdateStateImages. FLoading keeps loading from being taken for editing, and FTreeChanged carries
 * a tree change over to the next switch of pages. The link's own hooks at the end pick this window
 * as designer and point the aggregated links back at the container while they are being designed.
 */
#include "printing/links/dxPSContainerDesignWnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms/Application.h"
#include "platform/forms/ControlDrag.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Picture.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Win.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSCore.h"

namespace {
// The window's texts in the string table.
enum : unsigned {
  // The values are keys handed to dxPSLoadStr, so they are written out one by one and keep their
  // gaps; an entry added between two others must not shift them.
  sdxAutoWidth = 64159,
  sdxTransparentGraphics = 64160,
  sdxAggregatedDesigners = 64177,
  sdxAvailableLinks = 64178,
  sdxAggregatedLinks = 64179,
  sdxTransparents = 64180,
  sdxTransparentRoot = 64181,
  sdxTransparentControls = 64182,
  sdxTransparentContainers = 64183,
  sdxSize = 64184,
  sdxPagination = 64185,
  sdxControlDetails = 64186,
  sdxCheckAllAccel = 64187,
  sdxCheckAllChildrenAccel = 64188,
  sdxUncheckAllChildrenAccel = 64189,
  sdxExpandAllAccel = 64190,
  sdxHiddenControls = 64191,
  sdxRemoveUnneeded = 64193,
  sdxOptions = 64205,
  sdxTransparentGroups = 64206,
  sdxTransparentItems = 64207,
  sdxControls = 64208,
  sdxGroups = 64209,
  sdxItems = 64210,
  sdxLinksDesign = 64759,
};

// The window at 96 pixels per inch; the controls keep their places as it
// grows through their anchors.
constexpr Integer kClientWidth = 500;
constexpr Integer kClientHeight = 400;
// Width of the button column at the right of the links and tree pages; the lists and trees get
// what is left of it.
constexpr Integer kSideButtonWidth = 100;
constexpr Integer kButtonHeight = 23;
constexpr Integer kMoveButtonsWidth = 32;
// Centered in the strip above: (32 - 25) / 2 leaves 3 pixels at the left of a button.
constexpr Integer kMoveButtonSize = 25;
constexpr Integer kMargin = 8;

// For controls that grow with the page in both directions.
const TAnchors kAllAnchors = TAnchors{akLeft, akTop, akRight, akBottom};
// For controls that keep their size and follow the page's right edge.
const TAnchors kTopRight = TAnchors{akTop, akRight};

// Creates a control with the form as owner, which frees it, and with a possibly different parent,
// which shows it. The members that receive the result are therefore plain pointers and are not
// deleted in this code.
template <class T>
T* Make(TComponent* AOwner, TWinControl* AParent, const char* AName) {
  auto* C = new T(AOwner);
  C->SetName(AName);
  C->SetParent(AParent);
  return C;
}

// A tab sheet joins its pages through SetPageControl instead of SetParent, so Make does not serve
// here. The order of the calls gives the order of the tabs.
TTabSheet* MakePage(TComponent* AOwner, TPageControl* APages, const char* AName) {
  auto* P = new TTabSheet(AOwner);
  P->SetName(AName);
  P->SetPageControl(APages);
  return P;
}

// Searches the whole subtree below N, without N itself, and stops at the first hit. With
// ANotChecked it looks for a state other than 1, else for a state other than 0, so a node in state
// 2 counts for both questions. Children in states 1 and 1 answer false to the first and true to
// the second.
bool HasDescendantWithState(TTreeNode* N, bool ANotChecked) {
  for (TTreeNode* C = N->GetFirstChild(); C; C = C->GetNextSibling()) {
    // A node without an object has no state to compare, but its children are still searched.
    TdxNodeObject* O = dxNodeObject(C);
    if (O && (ANotChecked ? O->State != 1 : O->State != 0)) return true;
    if (HasDescendantWithState(C, ANotChecked)) return true;
  }
  return false;
}

// The first top-level node, or null for a missing or empty tree; the callers take null as nothing
// to do.
TTreeNode* RootOf(TTreeView* ATree) { return ATree ? ATree->GetItems()->GetFirstNode() : nullptr; }

// The pictures beside the option groups: what the group changes, drawn
// once in a few strokes.
void DrawGroupPicture(TImage* AImage, int AKind) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(32, 32);
  TCanvas* C = B->Canvas();
  // Filled with the button face color first, so the picture has no box of its own around it.
  C->Brush()->SetColor(clBtnFace);
  C->FillRect({0, 0, 32, 32});
  C->Pen()->SetColor(clBtnShadow);
  switch (AKind) {
    case 0:  // transparency: a window over a patterned page
      C->Brush()->SetColor(clWindow);
      C->Rectangle(2, 2, 24, 24);
      C->Brush()->SetColor(clSilver);
      // Five stripes, at 4, 8, 12, 16 and 20, each 2 pixels high with 2 pixels between them.
      for (int I = 4; I < 22; I += 4) C->FillRect({4, I, 22, I + 2});
      // With a clear brush the second rectangle is only a frame, and the stripes stay visible
      // inside it.
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(clNavy);
      C->Rectangle(10, 10, 30, 30);
      break;
    case 1:  // pagination: two pages with a break between them
      C->Brush()->SetColor(clWindow);
      C->Rectangle(2, 2, 18, 22);
      C->Rectangle(14, 10, 30, 30);
      C->Pen()->SetColor(clMaroon);
      // Height 16 lies within both pages, which span 2 to 22 and 10 to 30, so the line cuts
      // through the two of them.
      C->MoveTo(0, 16);
      C->LineTo(32, 16);
      break;
    default:  // size: a box with arrows to its sides
      C->Brush()->SetColor(clWindow);
      C->Rectangle(8, 8, 24, 24);
      C->Pen()->SetColor(clWindowText);
      C->MoveTo(1, 16);
      C->LineTo(8, 16);
      C->MoveTo(24, 16);
      C->LineTo(31, 16);
      break;
  }
  // The unique_ptr keeps the bitmap and frees it when the function returns; the picture is given a
  // plain pointer.
  AImage->GetPicture()->SetGraphic(B.get());
}
}  // namespace

// Gives the class only; no window is created here.
TClass dxContainerDesignWindowClass() { return TdxfmCustomContainerDesignWindow::StaticClass(); }

// --- the design tree ---

TdxContainerDesignTreeView::TdxContainerDesignTreeView(TComponent* AOwner) : TTreeView(AOwner) {
  // Read-only stops the user from editing node labels in place; the check states are changed
  // through the window instead.
  SetReadOnly(true);
  // The selection stays visible when a button takes the focus, which matters because the commands
  // for children act on the selected node.
  SetHideSelection(false);
}

TdxContainerDesignTreeView::~TdxContainerDesignTreeView() {
  // The bold font is a raw GDI handle that CustomDraw creates on first need, so it may never have
  // been made.
  if (FBoldFont) DeleteObject(FBoldFont);
}

void TdxContainerDesignTreeView::SetStateImages(TCustomImageList* AImages) {
  FStateImages = AImages;
  // Without a window the list is only remembered, and CreateWnd sends it later. A null list takes
  // the images away from the native control.
  if (HandleAllocated())
    SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, LPARAM(AImages ? AImages->GetHandle() : nullptr));
}

// The native control holds the image list and the item states, and both are lost when its window
// is recreated. They are sent again here, after the base call, because that call creates the
// handle they are sent to.
void TdxContainerDesignTreeView::CreateWnd() {
  TTreeView::CreateWnd();
  if (FStateImages) SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, LPARAM(FStateImages->GetHandle()));
  UpdateStateImages();
}

// Copies the State of the node objects into the native items, walking the whole tree. Nothing does
// this by itself when a State changes, so the code that changes states or reloads nodes calls it
// afterwards. Without a handle it can leave at once, since CreateWnd calls it again.
void TdxContainerDesignTreeView::UpdateStateImages() {
  if (!HandleAllocated()) return;
  TTreeNodes* Nodes = GetItems();
  for (Integer I = 0; I < Nodes->Count(); ++I) {
    TTreeNode* N = Nodes->Item(I);
    TdxNodeObject* O = dxNodeObject(N);
    TVITEMA Item;
    Item.mask = TVIF_HANDLE | TVIF_STATE;
    Item.hItem = N->ItemId();
    // Only the state image bits are written; selection and expansion of the item live in other
    // bits and stay as they are.
    Item.stateMask = TVIS_STATEIMAGEMASK;
    // State images count from 1 and 0 means no image, so a node without an object shows no check
    // box. The macro shifts the index into bits 12 to 15: index 1 becomes 0x1000.
    Item.state = O ? INDEXTOSTATEIMAGEMASK(UINT(CheckStateImageIndex(TdxCheckState(O->State)))) : 0;
    SendMessageA(Handle(), TVM_SETITEMA, 0, LPARAM(&Item));
  }
}

void TdxContainerDesignTreeView::Dispatch(TMessage& Message) {
  // The tree's notifications go to its parent, which sends them back as CN_NOTIFY. LParam points
  // to an NMHDR only for that message, so the message number has to be tested first.
  if (Message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == NM_CUSTOMDRAW) {
    // The result tells the native control which drawing stages to report next, so it must be
    // returned and the base dispatch skipped.
    Message.Result = CustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam));
    return;
  }
  TTreeView::Dispatch(Message);
}

// Nodes that cannot change stand out bold and gray; in a form designer
// each node also names its component's class.
LRESULT TdxContainerDesignTreeView::CustomDraw(NMTVCUSTOMDRAW& Cd) {
  // The control reports the stages of single items only when this first stage asks for them.
  if (Cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  // In the item stages dwItemSpec holds the item's handle, from which the node is looked up.
  TTreeNode* N = GetItems()->GetNode(reinterpret_cast<HTREEITEM>(Cd.nmcd.dwItemSpec));
  // Window is assigned after construction; until then the nodes are drawn in the standard way.
  if (!N || !Window) return CDRF_DODEFAULT;
  const bool Designing = Window->IsDesigning();
  if (Cd.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    // The stage after painting is requested only in a form designer, where the class name is added
    // to the label.
    LRESULT R = Designing ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    if (!Window->IsNodeReadOnly(N)) return R;
    // Made once from the tree's font with nothing but the weight changed, then kept for later
    // nodes until the tree is destroyed.
    if (!FBoldFont) {
      LOGFONTA Lf{};
      GetObjectA(GetFont()->GetHandle(), sizeof Lf, &Lf);
      Lf.lfWeight = FW_BOLD;
      FBoldFont = CreateFontIndirectA(&Lf);
    }
    SelectObject(Cd.nmcd.hdc, FBoldFont);
    Cd.clrText = ColorToRGB(clGrayText);
    const bool Selected = Cd.nmcd.uItemState & CDIS_SELECTED;
    // The colors follow the state of the row: window color when not selected, highlight when
    // selected with the focus, button face when selected without it.
    Cd.clrTextBk = ColorToRGB(!Selected ? clWindow : Focused() ? clHighlight : clBtnFace);
    // CDRF_NEWFONT tells the control that another font was selected into its device context; it is
    // added to R so that a request for the stage after painting is not lost.
    return R | CDRF_NEWFONT;
  }
  if (Cd.nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT && Designing) {
    TdxNodeObject* O = dxNodeObject(N);
    if (!O || !O->Component) return CDRF_DODEFAULT;
    // After the label as drawn (its own font), the class in brackets.
    const TRect Text = N->DisplayRect(true);
    TSize Sz{};
    const std::string Label = N->GetText();
    GetTextExtentPoint32A(Cd.nmcd.hdc, Label.data(), int(Label.size()), &Sz);
    const std::string Class = "[" + std::string(O->Component->ClassName()) + "]";
    HGDIOBJ Old = SelectObject(Cd.nmcd.hdc, GetFont()->GetHandle());
    TSize Cs{};
    GetTextExtentPoint32A(Cd.nmcd.hdc, Class.data(), int(Class.size()), &Cs);
    // The class name starts 7 pixels after the label: a label at 40 that is 60 wide puts it at
    // 107.
    const Integer X = Text.Left + Sz.cx + 4 + 3;
    // Centered in the row: a row from 20 to 36 with text 13 high gives 20 + 3 / 2, which is 21.
    const Integer Y = Cd.nmcd.rc.Top + (Cd.nmcd.rc.Height() - Cs.cy) / 2;
    SetBkMode(Cd.nmcd.hdc, OPAQUE);
    SetBkColor(Cd.nmcd.hdc, ColorToRGB(clWindow));
    SetTextColor(Cd.nmcd.hdc, ColorToRGB(clBlue));
    TextOutA(Cd.nmcd.hdc, X, Y, Class.data(), int(Class.size()));
    // The device context belongs to the control, so the font it had before is selected again.
    SelectObject(Cd.nmcd.hdc, Old);
  }
  return CDRF_DODEFAULT;
}

// Space changes the selected node and is no character for the tree.
void TdxContainerDesignTreeView::KeyDown(Word& Key, TShiftState Shift) {
  // The base call comes first and may clear Key, which is passed by reference; a key already used
  // up there does not change the node.
  TTreeView::KeyDown(Key, Shift);
  if (Key == VK_SPACE && Shift.Empty() && Window && GetSelected()) Window->ChangeNodeState(this, GetSelected());
}

void TdxContainerDesignTreeView::KeyPress(char& Key) {
  if (Key == ' ') {
    // The zeroed key is not passed on to the base class, so the tree does not go looking for a
    // label that starts with a space.
    Key = 0;
    return;
  }
  TTreeView::KeyPress(Key);
}

// Only a left press on the check image changes a node; a press on the label or the expand button
// keeps its usual effect from the base call.
void TdxContainerDesignTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TTreeView::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Window || !HandleAllocated()) return;
  // Only the point is filled in; the control writes the flags and the item into the same
  // structure.
  TVHITTESTINFO Hit;
  Hit.pt = {X, Y};
  SendMessageA(Handle(), TVM_HITTEST, 0, LPARAM(&Hit));
  if (!(Hit.flags & TVHT_ONITEMSTATEICON)) return;
  if (TTreeNode* N = GetItems()->GetNode(Hit.hItem)) Window->ChangeNodeState(this, N);
}

// The menu comes on release of the right button, after the base class has done its own part.
void TdxContainerDesignTreeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TTreeView::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight && Window) Window->TreeRightButtonUp(this, X, Y);
}

// --- the window ---

TdxfmCustomContainerDesignWindow::TdxfmCustomContainerDesignWindow(TComponent* AOwner)
    : TStandarddxReportLinkDesignWindow(AOwner) {
  Options.Include(psfoSizeGrip);
  SetBorderStyle(bsDialog);
  SetPosition(Forms::poScreenCenter);
  SetClientSize({kClientWidth, kClientHeight});
  // Two lists with the same check pictures: this one serves the trees as state images, the other
  // the popup menu. They are still empty here and are filled by CreateControlsPages and
  // CreatePopupMenu.
  ilControls = new TImageList(this);
  ilControls->SetName("ilControls");
  ilControls->SetWidth(16);
  ilControls->SetHeight(16);
  ilControlsPopup = new TImageList(this);
  ilControlsPopup->SetName("ilControlsPopup");
  ilControlsPopup->SetWidth(16);
  ilControlsPopup->SetHeight(16);

  PageControl1 = Make<TPageControl>(this, this, "PageControl1");
  // The height is 400 - 6 - 6 - 23 - 8 = 357, so the pages end at 363 and leave 37 pixels below: a
  // gap of 8, a button row of 23 and a border of 6.
  PageControl1->SetBounds(6, 6, kClientWidth - 12, kClientHeight - 6 - 6 - kButtonHeight - 8);
  PageControl1->SetAnchors(kAllAnchors);
  tshOptions = MakePage(this, PageControl1, "tshOptions");
  tshReportLinks = MakePage(this, PageControl1, "tshReportLinks");
  tshControls = MakePage(this, PageControl1, "tshControls");
  tshHiddenControls = MakePage(this, PageControl1, "tshHiddenControls");
  CreateOptionsPage();
  CreateLinksPage();
  CreateControlsPages();
  CreatePopupMenu();
  // The first page is chosen before the change handlers are connected, so that PageChange does not
  // run on a window that is still being built.
  PageControl1->SetActivePage(tshOptions);
  FLastPage = tshOptions;
  PageControl1->OnChanging = TTabChangingEvent(this, &TdxfmCustomContainerDesignWindow::PageChanging);
  PageControl1->OnChange = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::PageChange);
}

TdxfmCustomContainerDesignWindow::~TdxfmCustomContainerDesignWindow() { FreeNodeObjects(); }

// The trees' windows go with the form's teardown, taking the way to their
// nodes with them: the node objects are freed while the form is whole.
void TdxfmCustomContainerDesignWindow::BeforeDestruction() {
  FreeNodeObjects();
  TStandarddxReportLinkDesignWindow::BeforeDestruction();
}

// Called by BeforeDestruction and again by the destructor, so it has to be possible to run it
// twice over the same trees.
void TdxfmCustomContainerDesignWindow::FreeNodeObjects() {
  for (TTreeView* T : {static_cast<TTreeView*>(tvControls), static_cast<TTreeView*>(tvHiddenControls)})
    if (T) dxFreeNodeObjects(T->GetItems());
}

// The check boxes share one click handler. Their Tag is the index given to the matching SetOptions
// method, and it starts at 0 again in each group, so the handler has to find out the group before
// it can use the Tag.
void TdxfmCustomContainerDesignWindow::CreateOptionsPage() {
  TNotifyEvent Click(this, &TdxfmCustomContainerDesignWindow::OptionClick);
  auto Group = [&](TLabel*& ALabel, TBevel*& ABevel, TImage*& AImage, const char* ALabelName,
                   const char* ABevelName, const char* AImageName, Integer ATop, int AKind) {
    ALabel = Make<TLabel>(this, tshOptions, ALabelName);
    ALabel->SetBounds(kMargin, ATop, 80, 13);
    ABevel = Make<TBevel>(this, tshOptions, ABevelName);
    ABevel->SetShape(bsTopLine);
    // Left edge and width are provisional: LoadStrings moves the line once the caption's width is
    // known. The 7 pixels put it at the middle of the 13-pixel label.
    ABevel->SetBounds(90, ATop + 7, 340, 2);
    ABevel->SetAnchors(TAnchors{akLeft, akTop, akRight});
    AImage = Make<TImage>(this, tshOptions, AImageName);
    AImage->SetBounds(14, ATop + 22, 32, 32);
    DrawGroupPicture(AImage, AKind);
  };
  auto Box = [&](const char* AName, Integer ALeft, Integer ATop, Integer ATag) {
    auto* B = Make<TCheckBox>(this, tshOptions, AName);
    B->SetBounds(ALeft, ATop, 160, 17);
    B->SetTag(ATag);
    B->OnClick = Click;
    return B;
  };
  Group(lblTransparents, bvlTransparents, imgTransparents, "lblTransparents", "bvlTransparents", "imgTransparents",
        8, 0);
  // These tags are the case numbers in SetOptionsTransparent: the box with tag 3, for example,
  // ends in SetGraphics.
  chbxTransparentRoot = Box("chbxTransparentRoot", 60, 28, 0);
  chbxTransparentControls = Box("chbxTransparentControls", 60, 48, 1);
  chbxTransparentContainers = Box("chbxTransparentContainers", 60, 68, 2);
  chbxTransparentGraphics = Box("chbxTransparentGraphics", 240, 28, 3);
  chbxTransparentGroups = Box("chbxTransparentGroups", 240, 48, 4);
  chbxTransparentItems = Box("chbxTransparentItems", 240, 68, 5);
  Group(lblPagination, bvlPagination, imgPagination, "lblPagination", "bvlPagination", "imgPagination", 100, 1);
  // SetOptionsPagination acts on tags 0 and 1; the two boxes with tags 2 and 3 are hidden by
  // LoadData.
  chbxPaginateByControlDetails = Box("chbxPaginateByControlDetails", 60, 120, 0);
  chbxPaginateByControls = Box("chbxPaginateByControls", 60, 140, 1);
  chbxPaginateByGroups = Box("chbxPaginateByGroups", 240, 120, 2);
  chbxPaginateByItems = Box("chbxPaginateByItems", 240, 140, 3);
  Group(lblSize, bvlSize, imgSize, "lblSize", "bvlSize", "imgSize", 172, 2);
  chbxAutoWidth = Box("chbxAutoWidth", 60, 192, 0);
}

// Creates the controls of the links page without giving them a place; LayoutLinksPage sets the
// bounds, as they depend on the page's size and on whether a form designer is at work.
void TdxfmCustomContainerDesignWindow::CreateLinksPage() {
  auto Site = [&](const char* AName) {
    auto* P = Make<TPanel>(this, tshReportLinks, AName);
    P->SetBevelOuter(bvNone);
    // Cleared after Make has named the panel, because naming a control can also set its caption.
    P->SetCaption("");
    return P;
  };
  // Both lists get the same handlers, which tell them apart by Sender or by comparing with the two
  // members.
  auto List = [&](TPanel* ASite, const char* AName) {
    auto* L = Make<TListBox>(this, ASite, AName);
    L->SetMultiSelect(true);
    // DrawLinkItem paints the rows; in this style they all have the height set on the next line.
    L->SetStyle(lbOwnerDrawFixed);
    L->SetItemHeight(16);
    L->OnMouseDown = TMouseEvent(this, &TdxfmCustomContainerDesignWindow::ListMouseDown);
    L->OnMouseMove = TMouseMoveEvent(this, &TdxfmCustomContainerDesignWindow::ListMouseMove);
    L->OnDrawItem = TDrawItemEvent(this, &TdxfmCustomContainerDesignWindow::DrawLinkItem);
    L->OnClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::ListClick);
    L->OnKeyDown = TKeyEvent(this, &TdxfmCustomContainerDesignWindow::ListKeyDown);
    L->OnDragOver = TDragOverEvent(this, &TdxfmCustomContainerDesignWindow::ListDragOver);
    L->OnDragDrop = TDragDropEvent(this, &TdxfmCustomContainerDesignWindow::ListDragDrop);
    return L;
  };
  pnlAvailableLinksSite = Site("pnlAvailableLinksSite");
  lblAvailableLinks = Make<TLabel>(this, pnlAvailableLinksSite, "lblAvailableLinks");
  lbxAvailableLinks = List(pnlAvailableLinksSite, "lbxAvailableLinks");
  // Lets the accelerator key in the label's text move the focus to the list.
  lblAvailableLinks->SetFocusControl(lbxAvailableLinks);
  lbxAvailableLinks->OnDblClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::AvailableDblClick);
  pnlMoveButtonsSite = Site("pnlMoveButtonsSite");
  sbtnAdd = Make<TSpeedButton>(this, pnlMoveButtonsSite, "sbtnAdd");
  sbtnAdd->OnClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::AddClick);
  sbtnRemove = Make<TSpeedButton>(this, pnlMoveButtonsSite, "sbtnRemove");
  sbtnRemove->OnClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::RemoveClick);
  // Marlett's right and left arrows.
  for (auto [B, Ch] : {std::pair{sbtnAdd, '4'}, std::pair{sbtnRemove, '3'}}) {
    // The glyph bitmap is owned here and freed at the end of each pass.
    std::unique_ptr<TBitmap> G(CreateGlyphBitmap(Ch, 12, 12, 10));
    B->SetGlyph(G.get());
  }
  pnlAggregatedLinksSite = Site("pnlAggregatedLinksSite");
  lblAggregatedLinks = Make<TLabel>(this, pnlAggregatedLinksSite, "lblAggregatedLinks");
  lbxAggregatedLinks = List(pnlAggregatedLinksSite, "lbxAggregatedLinks");
  lblAggregatedLinks->SetFocusControl(lbxAggregatedLinks);
  lbxAggregatedLinks->OnDblClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::AggregatedDblClick);
  btnLinksDesign = Make<TButton>(this, tshReportLinks, "btnLinksDesign");
  btnLinksDesign->OnClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::DesignClick);
  btnLinksRemoveInconsistents = Make<TButton>(this, tshReportLinks, "btnLinksRemoveInconsistents");
  btnLinksRemoveInconsistents->OnClick =
      TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::RemoveInconsistentsClick);
  tshReportLinks->OnResize = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::LinksPageResize);
}

void TdxfmCustomContainerDesignWindow::CreateControlsPages() {
  // The images are drawn before the trees are given the list.
  FillCheckStateImages(ilControls);
  // Builds one tree page. The pages share their click handlers, which ask ActiveTreeView which of
  // the two trees is meant.
  auto Page = [&](TTabSheet* ASheet, TdxContainerDesignTreeView*& ATree, TButton*& ACheckAll, TButton*& AExpandAll,
                  const char* ATreeName, const char* ACheckName, const char* AExpandName) {
    const TRect R = ASheet->GetClientRect();
    ATree = Make<TdxContainerDesignTreeView>(this, ASheet, ATreeName);
    // Needed by the tree for drawing, keys and mouse; without it the tree shows its nodes but
    // changes none of them.
    ATree->Window = this;
    ATree->SetStateImages(ilControls);
    // Three margins and the button column are taken off the width. On a page 480 wide the tree
    // gets 356 and spans 8 to 364, and the buttons start at 372.
    ATree->SetBounds(kMargin, kMargin, R.Width() - 3 * kMargin - kSideButtonWidth, R.Height() - 2 * kMargin);
    ATree->SetAnchors(kAllAnchors);
    ACheckAll = Make<TButton>(this, ASheet, ACheckName);
    ACheckAll->SetBounds(R.Width() - kMargin - kSideButtonWidth, kMargin, kSideButtonWidth, kButtonHeight);
    ACheckAll->SetAnchors(kTopRight);
    ACheckAll->OnClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::CheckAllClick);
    AExpandAll = Make<TButton>(this, ASheet, AExpandName);
    // Placed 6 pixels below the first button: 8 + 23 + 6 = 37.
    AExpandAll->SetBounds(R.Width() - kMargin - kSideButtonWidth, kMargin + kButtonHeight + 6, kSideButtonWidth,
                          kButtonHeight);
    AExpandAll->SetAnchors(kTopRight);
    AExpandAll->OnClick = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::ExpandAllClick);
  };
  Page(tshControls, tvControls, btnControlsCheckAll, btnControlsExpandAll, "tvControls", "btnControlsCheckAll",
       "btnControlsExpandAll");
  Page(tshHiddenControls, tvHiddenControls, btnHiddenControlsCheckAll, btnHiddenControlsExpandAll,
       "tvHiddenControls", "btnHiddenControlsCheckAll", "btnHiddenControlsExpandAll");
}

void TdxfmCustomContainerDesignWindow::CreatePopupMenu() {
  // Filled before the items are made; they refer to the pictures by CheckStateImageIndex, the same
  // numbering that the trees use.
  FillCheckStateImages(ilControlsPopup);
  pmControls = new TPopupMenu(this);
  pmControls->SetName("pmControls");
  pmControls->SetImages(ilControlsPopup);
  pmControls->OnPopup = TNotifyEvent(this, &TdxfmCustomContainerDesignWindow::PopupMenuPopup);
  // Adds one item at the end of the menu. A caption of "-" makes a separator, which gets neither a
  // name nor a handler, and an image index of -1 means no picture.
  auto Item = [&](const char* AName, const char* ACaption, void (TdxfmCustomContainerDesignWindow::*AClick)(TObject*),
                  Integer AImage) {
    auto* M = new TMenuItem(this);
    if (AName) M->SetName(AName);
    M->SetCaption(ACaption);
    if (AClick) M->OnClick = TNotifyEvent(this, AClick);
    M->SetImageIndex(AImage);
    pmControls->Items()->Add(M);
    return M;
  };
  using W = TdxfmCustomContainerDesignWindow;
  miControlsCheckAll = Item("miControlsCheckAll", "Check All", &W::CheckAllClick, CheckStateImageIndex(cbsChecked));
  Item(nullptr, "-", nullptr, -1);
  // The captions of this item and the next stay as given here; LoadStrings replaces those of the
  // other commands.
  miControlsCheckStandardControls = Item("miControlsCheckStandardControls", "Check Standard Unprintable Controls",
                                         &W::CheckStandardClick, -1);
  miControlsUncheckStandardControls = Item("miControlsUncheckStandardControls",
                                           "Uncheck Standard Unprintable Controls", &W::UncheckStandardClick, -1);
  Item(nullptr, "-", nullptr, -1);
  miControlsCheckAllChildren = Item("miControlsCheckAllChildren", "Check All Children", &W::CheckAllChildrenClick,
                                    CheckStateImageIndex(cbsChecked));
  miControlsUncheckAllChildren = Item("miControlsUncheckAllChildren", "Uncheck All Children",
                                      &W::UncheckAllChildrenClick, CheckStateImageIndex(cbsUnchecked));
  Item(nullptr, "-", nullptr, -1);
  miControlsExpandAll = Item("miControlsExpandAll", "Expand All", &W::ExpandAllClick, -1);
}

void TdxfmCustomContainerDesignWindow::LoadStrings() {
  TStandarddxReportLinkDesignWindow::LoadStrings();
  // Before the constructor has made the pages there is nothing to caption.
  if (!tshOptions) return;
  tshOptions->SetCaption(dxPSLoadStr(sdxOptions));
  lblTransparents->SetCaption(dxPSLoadStr(sdxTransparents));
  lblPagination->SetCaption(dxPSLoadStr(sdxPagination));
  lblSize->SetCaption(dxPSLoadStr(sdxSize));
  // Each group's line starts after its caption.
  for (auto [L, B] : {std::pair{lblTransparents, bvlTransparents}, std::pair{lblPagination, bvlPagination},
                      std::pair{lblSize, bvlSize}}) {
    // Measured after the captions were set above, since the label's width depends on its text. A
    // label at 8 that is 70 wide puts the line at 84; on a page 480 wide it then runs 388 pixels,
    // up to the right margin. The lower limit of 0 covers captions longer than the page.
    const Integer Left = L->GetLeft() + L->GetWidth() + 6;
    B->SetBounds(Left, B->GetTop(), std::max<Integer>(0, tshOptions->ClientWidth() - kMargin - Left), 2);
  }
  chbxTransparentContainers->SetCaption(dxPSLoadStr(sdxTransparentContainers));
  chbxTransparentControls->SetCaption(dxPSLoadStr(sdxTransparentControls));
  chbxTransparentRoot->SetCaption(dxPSLoadStr(sdxTransparentRoot));
  chbxTransparentGraphics->SetCaption(dxPSLoadStr(sdxTransparentGraphics));
  chbxTransparentGroups->SetCaption(dxPSLoadStr(sdxTransparentGroups));
  chbxTransparentItems->SetCaption(dxPSLoadStr(sdxTransparentItems));
  chbxPaginateByControlDetails->SetCaption(dxPSLoadStr(sdxControlDetails));
  chbxPaginateByControls->SetCaption(dxPSLoadStr(sdxControls));
  chbxPaginateByGroups->SetCaption(dxPSLoadStr(sdxGroups));
  chbxPaginateByItems->SetCaption(dxPSLoadStr(sdxItems));
  chbxAutoWidth->SetCaption(dxPSLoadStr(sdxAutoWidth));

  tshReportLinks->SetCaption(dxPSLoadStr(sdxAggregatedDesigners));
  lblAvailableLinks->SetCaption(dxPSLoadStr(sdxAvailableLinks));
  lblAggregatedLinks->SetCaption(dxPSLoadStr(sdxAggregatedLinks));
  btnLinksDesign->SetCaption(dxPSLoadStr(sdxLinksDesign));
  btnLinksRemoveInconsistents->SetCaption(dxPSLoadStr(sdxRemoveUnneeded));

  tshControls->SetCaption(dxPSLoadStr(sdxControls));
  btnControlsCheckAll->SetCaption(dxPSLoadStr(sdxCheckAllAccel));
  btnControlsExpandAll->SetCaption(dxPSLoadStr(sdxExpandAllAccel));
  tshHiddenControls->SetCaption(dxPSLoadStr(sdxHiddenControls));
  btnHiddenControlsCheckAll->SetCaption(dxPSLoadStr(sdxCheckAllAccel));
  btnHiddenControlsExpandAll->SetCaption(dxPSLoadStr(sdxExpandAllAccel));

  miControlsCheckAll->SetCaption(dxPSLoadStr(sdxCheckAllAccel));
  miControlsCheckAllChildren->SetCaption(dxPSLoadStr(sdxCheckAllChildrenAccel));
  miControlsUncheckAllChildren->SetCaption(dxPSLoadStr(sdxUncheckAllChildrenAccel));
  miControlsExpandAll->SetCaption(dxPSLoadStr(sdxExpandAllAccel));
}

// Null when the window has no link or one of another kind; the callers test for it before they use
// the link.
TdxCustomContainerReportLink* TdxfmCustomContainerDesignWindow::ContainerLink() const {
  return dynamic_cast<TdxCustomContainerReportLink*>(GetReportLink());
}

void TdxfmCustomContainerDesignWindow::LoadData() {
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!L) return;
  // The former value is kept and put back, also on an exception, so a nested call does not end the
  // loading of an outer one.
  const bool Was = FLoading;
  // Setting a check box can fire its click handler; with this flag up OptionClick neither writes
  // to the link nor marks the window modified.
  FLoading = true;
  try {
    LoadControlsTree();
    LoadHiddenControlsTree();
    RefreshLinkLists();
    TdxCustomContainerReportLinkOptionsTransparent* T = L->GetOptionsTransparent();
    chbxTransparentRoot->SetChecked(T->GetRoot());
    chbxTransparentControls->SetChecked(T->GetControls());
    chbxTransparentContainers->SetChecked(T->GetContainers());
    chbxTransparentGraphics->SetChecked(T->GetGraphics());
    TdxCustomContainerReportLinkOptionsPagination* P = L->GetOptionsPagination();
    chbxPaginateByControlDetails->SetChecked(P->GetControlDetails());
    chbxPaginateByControls->SetChecked(P->GetControls());
    // The link has no groups or items of its own, nor a size option.
    for (TControl* C : std::initializer_list<TControl*>{chbxTransparentGroups, chbxTransparentItems,
                                                        chbxPaginateByGroups, chbxPaginateByItems, lblSize, bvlSize,
                                                        imgSize, chbxAutoWidth})
      C->SetVisible(false);
    // Links can be added or removed only in a form designer. Elsewhere only the aggregated list
    // and the design button remain on the page.
    const bool Designing = IsDesigning();
    pnlAvailableLinksSite->SetVisible(Designing);
    pnlMoveButtonsSite->SetVisible(Designing);
    lblAggregatedLinks->SetVisible(Designing);
    btnLinksRemoveInconsistents->SetVisible(Designing);
    // Comes after the visibility is set, because the layout leaves room above a list only for a
    // label that is visible.
    LayoutLinksPage();
  } catch (...) {
    FLoading = Was;
    throw;
  }
  FLoading = Was;
}

void TdxfmCustomContainerDesignWindow::LoadTree(bool AHidden) {
  TdxCustomContainerReportLink* L = ContainerLink();
  TdxContainerDesignTreeView* T = AHidden ? tvHiddenControls : tvControls;
  if (!L || !T) return;
  TTreeNodes* Nodes = T->GetItems();
  // Holds back repainting while the nodes are replaced. EndUpdate has to run on the exception path
  // too, or the tree would stay frozen.
  Nodes->BeginUpdate();
  try {
    dxContainerTreeLoad(L, Nodes, AHidden);
  } catch (...) {
    Nodes->EndUpdate();
    throw;
  }
  Nodes->EndUpdate();
  // The newly loaded nodes have their State but no image in the native control yet.
  T->UpdateStateImages();
}

void TdxfmCustomContainerDesignWindow::LoadControlsTree() { LoadTree(false); }
void TdxfmCustomContainerDesignWindow::LoadHiddenControlsTree() { LoadTree(true); }

// On a page other than the controls page this gives the hidden controls tree, so it is meant for
// commands that start from one of the two tree pages.
TTreeView* TdxfmCustomContainerDesignWindow::ActiveTreeView() {
  return PageControl1->GetActivePage() == tshControls ? static_cast<TTreeView*>(tvControls)
                                                      : static_cast<TTreeView*>(tvHiddenControls);
}

// A missing object, component or link counts as read-only, so a change is refused whenever the
// link cannot be asked.
bool TdxfmCustomContainerDesignWindow::IsNodeReadOnly(TTreeNode* ANode) {
  TdxNodeObject* O = dxNodeObject(ANode);
  TdxCustomContainerReportLink* L = ContainerLink();
  return !O || !O->Component || !L || !L->IsComponentEditable(O->Component);
}

// AIndex is the Tag of the box that was clicked; values other than 0 and 1 have no option in this
// link and are ignored.
void TdxfmCustomContainerDesignWindow::SetOptionsPagination(Integer AIndex, bool AValue) {
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!L) return;
  if (AIndex == 0) L->GetOptionsPagination()->SetControlDetails(AValue);
  if (AIndex == 1) L->GetOptionsPagination()->SetControls(AValue);
}

// The link has no size option. The method is still the target of the auto width box in
// OptionClick, which LoadData hides.
void TdxfmCustomContainerDesignWindow::SetOptionsSize(Integer, bool) {}

void TdxfmCustomContainerDesignWindow::SetOptionsTransparent(Integer AIndex, bool AValue) {
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!L) return;
  TdxCustomContainerReportLinkOptionsTransparent* T = L->GetOptionsTransparent();
  switch (AIndex) {
    case 0: T->SetRoot(AValue); break;
    case 1: T->SetControls(AValue); break;
    case 2: T->SetContainers(AValue); break;
    case 3: T->SetGraphics(AValue); break;
    default: break;
  }
}

void TdxfmCustomContainerDesignWindow::OptionClick(TObject* Sender) {
  // Leaves out clicks that come from filling in the boxes rather than from the user.
  if (FLoading || IsInitializing()) return;
  auto* B = dynamic_cast<TCheckBox*>(Sender);
  if (!B) return;
  // The group is found by the box itself, as the Tag is not unique: 0 stands on the transparent
  // root, control details and auto width boxes.
  const TCheckBox* Transparents[] = {chbxTransparentRoot,     chbxTransparentControls, chbxTransparentContainers,
                                     chbxTransparentGraphics, chbxTransparentGroups,   chbxTransparentItems};
  if (std::find(std::begin(Transparents), std::end(Transparents), B) != std::end(Transparents))
    SetOptionsTransparent(B->GetTag(), B->GetChecked());
  else if (B == chbxAutoWidth)
    SetOptionsSize(B->GetTag(), B->GetChecked());
  else
    SetOptionsPagination(B->GetTag(), B->GetChecked());
  SetModified(true);
}

// --- the trees ---

void TdxfmCustomContainerDesignWindow::TreeChanged() {
  // Read and cleared by PageChange, which uses it to decide whether the controls tree has to be
  // loaded again.
  FTreeChanged = true;
  SetModified(true);
}

// Toggles one node for a click or the space key. It returns false and leaves everything untouched
// when the node cannot change; otherwise the link and the node states are updated first, then the
// images, then the modified flag.
bool TdxfmCustomContainerDesignWindow::ChangeNodeState(TTreeView* ATree, TTreeNode* ANode) {
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!L || !ANode || IsNodeReadOnly(ANode)) return false;
  // The cursor is saved so that both ways out, normal and by exception, can put it back. Screen
  // may be null, and then the cursor is left alone.
  const TCursor Saved = Screen ? Screen->GetCursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  TTreeNodes* Nodes = ATree->GetItems();
  Nodes->BeginUpdate();
  try {
    dxContainerTreeToggle(L, ANode, IsHiddenTree(ATree));
  } catch (...) {
    Nodes->EndUpdate();
    if (Screen) Screen->SetCursor(Saved);
    throw;
  }
  Nodes->EndUpdate();
  if (Screen) Screen->SetCursor(Saved);
  // The whole tree is refreshed, not just ANode, so states that the toggle changed on other nodes
  // are shown as well.
  if (auto* T = dynamic_cast<TdxContainerDesignTreeView*>(ATree)) T->UpdateStateImages();
  TreeChanged();
  return true;
}

void TdxfmCustomContainerDesignWindow::CheckAll() {
  TTreeView* T = ActiveTreeView();
  TTreeNode* Root = RootOf(T);
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!Root || !L) return;
  // Starts from the first top-level node with state 1, the value that HasDescendantWithState takes
  // as checked.
  dxContainerTreeApply(L, Root, 1, IsHiddenTree(T), true);
  // The cast holds because ActiveTreeView returns one of the two design trees.
  static_cast<TdxContainerDesignTreeView*>(T)->UpdateStateImages();
  TreeChanged();
}

// Works on the selected node of the active tree and does nothing without a selection.
void TdxfmCustomContainerDesignWindow::CheckAllChildren(bool AChecked) {
  TTreeView* T = ActiveTreeView();
  TTreeNode* N = T ? T->GetSelected() : nullptr;
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!N || !L) return;
  // Asked before the change, as the answer decides both the call below and whether the node's own
  // State is then worked out from its descendants.
  const bool ReadOnly = IsNodeReadOnly(N);
  dxContainerTreeApply(L, N, AChecked ? 1 : 0, IsHiddenTree(T), !ReadOnly);
  // A node that cannot change shows what its descendants now are.
  if (ReadOnly)
    if (TdxNodeObject* O = dxNodeObject(N)) O->State = HasDescendantWithState(N, true) ? 2 : 1;
  static_cast<TdxContainerDesignTreeView*>(T)->UpdateStateImages();
  TreeChanged();
}

void TdxfmCustomContainerDesignWindow::ExpandAll() {
  if (TTreeView* T = ActiveTreeView()) T->FullExpand();
}

// Checking the standard controls means taking them off the link's hidden ones, so true leads to
// the unhide call.
void TdxfmCustomContainerDesignWindow::CheckStandardControls(bool AChecked) {
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!L) return;
  if (AChecked)
    L->UnhideStandardControls();
  else
    L->HideStandardControls();
  // Hiding or unhiding moves controls from one tree to the other, so both are loaded again.
  LoadControlsTree();
  LoadHiddenControlsTree();
  TreeChanged();
}

void TdxfmCustomContainerDesignWindow::UpdatePopupItems() {
  TTreeView* T = ActiveTreeView();
  TTreeNode* Root = RootOf(T);
  TTreeNode* Sel = T ? T->GetSelected() : nullptr;
  // The check command is offered only while something below the root is not checked; the root's
  // own state is not looked at.
  miControlsCheckAll->SetEnabled(Root && HasDescendantWithState(Root, true));
  miControlsExpandAll->SetEnabled(Root && Root->Count() > 0);
  // With all descendants in state 1 this item is disabled and the uncheck item below stays
  // enabled; with mixed states both are enabled.
  miControlsCheckAllChildren->SetEnabled(Sel && Sel->Count() > 0 && HasDescendantWithState(Sel, true));
  miControlsUncheckAllChildren->SetEnabled(Sel && Sel->Count() > 0 && HasDescendantWithState(Sel, false));
}

void TdxfmCustomContainerDesignWindow::TreeRightButtonUp(TdxContainerDesignTreeView* ATree, Integer X, Integer Y) {
  // The node under the mouse becomes the selection, so the commands for children act on it. A
  // click on empty space keeps the former selection.
  if (TTreeNode* N = ATree->GetNodeAt(X, Y)) ATree->SetSelected(N);
  if (ATree->CanFocus()) ATree->SetFocus();
  // Done after the selection was moved, because two of the items depend on it.
  UpdatePopupItems();
  PSPopupMenuController()->ShowPopupAtCursor(ATree, pmControls);
}

void TdxfmCustomContainerDesignWindow::PopupMenuPopup(TObject*) { UpdatePopupItems(); }
void TdxfmCustomContainerDesignWindow::CheckAllClick(TObject*) { CheckAll(); }
void TdxfmCustomContainerDesignWindow::ExpandAllClick(TObject*) { ExpandAll(); }
void TdxfmCustomContainerDesignWindow::CheckAllChildrenClick(TObject*) { CheckAllChildren(true); }
void TdxfmCustomContainerDesignWindow::UncheckAllChildrenClick(TObject*) { CheckAllChildren(false); }
void TdxfmCustomContainerDesignWindow::CheckStandardClick(TObject*) { CheckStandardControls(true); }
void TdxfmCustomContainerDesignWindow::UncheckStandardClick(TObject*) { CheckStandardControls(false); }

// Remembers the page being left, which PageChange can no longer ask for. The second argument is
// not touched, so the change is not refused here.
void TdxfmCustomContainerDesignWindow::PageChanging(TObject*, bool&) { FLastPage = PageControl1->GetActivePage(); }

// Leaving the hidden controls after a change there shows the controls tree
// as the link now sees it.
void TdxfmCustomContainerDesignWindow::PageChange(TObject*) {
  if (FLastPage == tshHiddenControls && FTreeChanged) LoadControlsTree();
  // Follows the reload, because the buttons' states are read from the trees.
  UpdateControlsState();
  // Cleared on each change of page, so the flag only covers what happened on the page just left.
  FTreeChanged = false;
  FLastPage = PageControl1->GetActivePage();
}

// --- the aggregated links ---

std::vector<TBasedxReportLink*> TdxfmCustomContainerDesignWindow::SelectedLinks(TListBox* AList) const {
  std::vector<TBasedxReportLink*> R;
  // The objects stored with the list's strings are the links themselves, put there by
  // RefreshLinkLists. The result is a copy in list order that stays valid when the list is filled
  // anew.
  for (Integer I = 0; I < AList->GetItems()->GetCount(); ++I)
    if (AList->GetSelected(I)) R.push_back(static_cast<TBasedxReportLink*>(AList->GetItems()->GetObjects(I)));
  return R;
}

// Fills both lists from the link's present state and tries to keep the focused row of each. The
// lists hold plain pointers to links they do not own, so it is called after the set of aggregated
// links has changed.
void TdxfmCustomContainerDesignWindow::RefreshLinkLists() {
  TdxCustomContainerReportLink* L = ContainerLink();
  if (!L) return;
  auto Refill = [](TListBox* AList, const std::vector<TBasedxReportLink*>& ALinks) {
    const Integer Old = AList->GetItemIndex();
    TStrings* Items = AList->GetItems();
    Items->BeginUpdate();
    Items->Clear();
    for (TBasedxReportLink* K : ALinks) Items->AddObject(K->GetCaption(), K);
    Items->EndUpdate();
    // Leaves before the clamp, whose upper bound of -1 would lie below its lower bound.
    if (Items->GetCount() == 0) return;
    // Keeps the row near its old place: index 5 in a list that now has 3 items becomes 2, and -1,
    // no row, becomes 0.
    const Integer Index = std::clamp<Integer>(Old, 0, Items->GetCount() - 1);
    AList->SetItemIndex(Index);
    // In a list with multiple selection the item index only moves the focus; the row has to be
    // selected separately.
    AList->SetSelected(Index, true);
  };
  std::vector<TBasedxReportLink*> Available, Aggregated;
  // Outside a form designer the available list stays empty, and it is hidden as well.
  if (IsDesigning())
    if (TCustomdxComponentPrinter* P = L->GetComponentPrinter())
      for (Integer I = 0; I < P->LinkCount(); ++I) {
        TBasedxReportLink* K = P->Links(I);
        // A container is not offered itself, nor links that refuse to be aggregated or that it
        // already holds.
        if (K != L && K->CanBeAggregated() && !L->IsLinkAggregated(K)) Available.push_back(K);
      }
  for (Integer I = 0; I < L->AggregatedLinkCount(); ++I) Aggregated.push_back(L->AggregatedLinks(I));
  Refill(lbxAvailableLinks, Available);
  Refill(lbxAggregatedLinks, Aggregated);
}

void TdxfmCustomContainerDesignWindow::AddLinks() {
  TdxCustomContainerReportLink* L = ContainerLink();
  // The selection is copied before anything changes, since the refresh below empties the list it
  // came from.
  const std::vector<TBasedxReportLink*> Links = SelectedLinks(lbxAvailableLinks);
  if (!L || Links.empty()) return;
  for (TBasedxReportLink* K : Links) L->AggregateLink(K);
  RefreshLinkLists();
  SetModified(true);
}

void TdxfmCustomContainerDesignWindow::RemoveLinks() {
  TdxCustomContainerReportLink* L = ContainerLink();
  const std::vector<TBasedxReportLink*> Links = SelectedLinks(lbxAggregatedLinks);
  if (!L || Links.empty()) return;
  // The loop runs over the copied selection, not over the link's own list, which shrinks with the
  // calls.
  for (TBasedxReportLink* K : Links) L->DisaggregateLink(K);
  RefreshLinkLists();
  SetModified(true);
}

namespace {
// The link that the design command applies to, or null. In a form designer exactly one row must be
// selected, because there several can be marked for moving; elsewhere the focused row is enough.
TBasedxReportLink* FocusedLink(TListBox* AList, bool ADesigning) {
  const Integer I = AList->GetItemIndex();
  if (I < 0 || I >= AList->GetItems()->GetCount()) return nullptr;
  if (ADesigning && AList->SelCount() != 1) return nullptr;
  return static_cast<TBasedxReportLink*>(AList->GetItems()->GetObjects(I));
}
}  // namespace

void TdxfmCustomContainerDesignWindow::DesignLink() {
  TBasedxReportLink* K = FocusedLink(lbxAggregatedLinks, IsDesigning());
  // Tested again although the button is disabled in these cases, as a double click gets here
  // without the button.
  if (!K || !K->CanDesignReport()) return;
  // The window counts as modified only when the inner designer reports success.
  if (K->RunDesigner()) SetModified(true);
  UpdateControlsState();
}

void TdxfmCustomContainerDesignWindow::RemoveInconsistentLinks() {
  TdxCustomContainerReportLink* L = ContainerLink();
  // With nothing to remove the window is not marked as modified.
  if (!L || !L->HasInconsistentlyAggregatedLinks()) return;
  L->DisaggregateInconsistentLinks();
  RefreshLinkLists();
  SetModified(true);
}

void TdxfmCustomContainerDesignWindow::AddClick(TObject*) { AddLinks(); }
void TdxfmCustomContainerDesignWindow::RemoveClick(TObject*) { RemoveLinks(); }
void TdxfmCustomContainerDesignWindow::DesignClick(TObject*) { DesignLink(); }
void TdxfmCustomContainerDesignWindow::RemoveInconsistentsClick(TObject*) { RemoveInconsistentLinks(); }
void TdxfmCustomContainerDesignWindow::ListClick(TObject*) { UpdateControlsState(); }
void TdxfmCustomContainerDesignWindow::AvailableDblClick(TObject*) { AddLinks(); }

void TdxfmCustomContainerDesignWindow::AggregatedDblClick(TObject*) {
  // In a form designer a double click takes the link out of the container, the reverse of a double
  // click in the available list. Elsewhere links cannot be moved, so it opens the link's designer.
  if (IsDesigning())
    RemoveLinks();
  else
    DesignLink();
}

// Ctrl+A selects all rows. The key is then cleared so that the list does not treat it as a search
// for a letter.
void TdxfmCustomContainerDesignWindow::ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  auto* List = dynamic_cast<TListBox*>(Sender);
  if (!List || Key != 'A' || !Shift.Contains(ssCtrl)) return;
  for (Integer I = 0; I < List->GetItems()->GetCount(); ++I) List->SetSelected(I, true);
  Key = 0;
  // Selecting rows from code does not raise the list's click event, so the buttons are updated by
  // hand.
  UpdateControlsState();
}

// The lists select with the mouse as usual; a press that then moves away
// drags the selection (automatic dragging would take the press from the
// list).
void TdxfmCustomContainerDesignWindow::ListMouseDown(TObject* Sender, TMouseButton Button, TShiftState, Integer X,
                                                     Integer Y) {
  // A press of another button clears the pending list, so only the left button can start a drag.
  FPressedList = Button == mbLeft ? dynamic_cast<TListBox*>(Sender) : nullptr;
  FPressPoint = {X, Y};
}

void TdxfmCustomContainerDesignWindow::ListMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  // The press is forgotten when the move comes from another control or the left button is no
  // longer down, so a release that was not seen does not lead to a late drag.
  if (!FPressedList || FPressedList != Sender || !Shift.Contains(ssLeft)) {
    FPressedList = nullptr;
    return;
  }
  // Small movements belong to a click. After a press at 50, 20 a move to 54, 24 does nothing, and
  // one to 55, 20 starts the drag.
  if (std::abs(X - FPressPoint.X) <= 4 && std::abs(Y - FPressPoint.Y) <= 4) return;
  TListBox* List = FPressedList;
  // Cleared before the drag begins, so further moves do not start it a second time.
  FPressedList = nullptr;
  if (List->SelCount() > 0) List->BeginDrag(true);
}

void TdxfmCustomContainerDesignWindow::ListDragOver(TObject* Sender, TObject* Source, Integer, Integer, TDragState,
                                                    bool& Accept) {
  auto* From = dynamic_cast<TListBox*>(Source);
  // Sender is the list under the mouse. It takes only a selection from the other of the two lists;
  // a drag within one list or from elsewhere is refused.
  Accept = From && From != Sender && (From == lbxAvailableLinks || From == lbxAggregatedLinks) &&
           From->SelCount() > 0;
}

void TdxfmCustomContainerDesignWindow::ListDragDrop(TObject* Sender, TObject* Source, Integer, Integer) {
  // Dropping does the same as the move buttons: from available to aggregated adds, the other way
  // removes. The selection is read at the time of the drop.
  if (Source == lbxAvailableLinks && Sender == lbxAggregatedLinks) AddLinks();
  if (Source == lbxAggregatedLinks && Sender == lbxAvailableLinks) RemoveLinks();
}

void TdxfmCustomContainerDesignWindow::DrawLinkItem(TWinControl* Control, Integer Index, TRect Rect,
                                                    TOwnerDrawState State) {
  auto* List = dynamic_cast<TListBox*>(Control);
  TdxCustomContainerReportLink* L = ContainerLink();
  // The index is checked because the row's object is fetched with it below.
  if (!List || !L || Index < 0 || Index >= List->GetItems()->GetCount()) return;
  auto* K = static_cast<TBasedxReportLink*>(List->GetItems()->GetObjects(Index));
  TCanvas* C = List->Canvas();
  const bool Selected = State.Contains(odSelected);
  C->FillRect(Rect);
  // Only rows of the aggregated list can be inconsistent; they are drawn gray.
  const bool Inconsistent = List == lbxAggregatedLinks && !L->IsLinkAggregatedConsistently(K);
  // A selected row keeps the text color it came with, so it stays readable on the selection color.
  if (Inconsistent && !Selected) C->Font()->SetColor(clGrayText);
  const AnsiString Caption = K->GetCaption();
  // An empty caption has no height of its own, so sample letters are measured; the component name
  // that may follow is then still centered.
  const Integer H = C->TextHeight(Caption.empty() ? AnsiString("Wg") : Caption);
  const Integer Y = Rect.Top + (Rect.Height() - H) / 2;
  // Text is drawn without a background of its own. The canvas is shared by the rows, so the solid
  // brush is set again at the end for the next row's fill.
  C->Brush()->SetStyle(bsClear);
  C->TextOut(Rect.Left + 1, Y, Caption);
  // In a form designer the component's name follows the caption in brackets, blue unless the row
  // is selected or gray.
  if (IsDesigning() && K->GetComponent()) {
    if (!Selected && !Inconsistent) C->Font()->SetColor(clBlue);
    C->TextOut(Rect.Left + 1 + C->TextWidth(Caption) + 3, Y, " [" + K->GetComponent()->GetName() + "]");
  }
  C->Brush()->SetStyle(bsSolid);
}

void TdxfmCustomContainerDesignWindow::LinksPageResize(TObject*) { LayoutLinksPage(); }

// The lists share the width beside the move buttons; outside a form
// designer the aggregated list alone fills it and the design button rises
// to the check-all buttons' height.
void TdxfmCustomContainerDesignWindow::LayoutLinksPage() {
  // Resizing can call this while the constructor is still at work, before the controls of the page
  // exist.
  if (!tshReportLinks || !btnLinksDesign) return;
  const TRect R = tshReportLinks->GetClientRect();
  const bool Designing = IsDesigning();
  const Integer ButtonsLeft = R.Width() - kMargin - kSideButtonWidth;
  // On a page 480 wide the buttons start at 372 and 356 pixels remain for the lists. The limits of
  // 0 here and below keep a very small window from giving negative sizes.
  const Integer ListsWidth = std::max<Integer>(0, ButtonsLeft - 2 * kMargin);
  const Integer Height = std::max<Integer>(0, R.Height() - 2 * kMargin);
  const Integer LabelHeight = 18;
  // Places a panel on the page, then the label and list inside it in the panel's own coordinates.
  // The list starts at 18 below a visible label and at 0 without one.
  auto PlaceList = [&](TPanel* ASite, TLabel* ALabel, TListBox* AList, Integer ALeft, Integer AWidth) {
    ASite->SetBounds(ALeft, kMargin, AWidth, Height);
    const bool Label = ALabel->GetVisible();
    ALabel->SetBounds(0, 0, AWidth, 13);
    AList->SetBounds(0, Label ? LabelHeight : 0, AWidth, std::max<Integer>(0, Height - (Label ? LabelHeight : 0)));
  };
  if (Designing) {
    // Half of what the move buttons leave: (356 - 32) / 2 = 162. The available list then spans 8
    // to 170, the buttons 170 to 202 and the aggregated list 202 to 364. The last list gets the
    // remainder, so an odd pixel is not lost.
    const Integer Each = std::max<Integer>(0, (ListsWidth - kMoveButtonsWidth) / 2);
    PlaceList(pnlAvailableLinksSite, lblAvailableLinks, lbxAvailableLinks, kMargin, Each);
    pnlMoveButtonsSite->SetBounds(kMargin + Each, kMargin, kMoveButtonsWidth, Height);
    const Integer Mid = Height / 2, X = (kMoveButtonsWidth - kMoveButtonSize) / 2;
    // The two buttons stand 6 pixels apart around the middle: with a height of 300 one spans 122
    // to 147 and the other 153 to 178.
    sbtnAdd->SetBounds(X, Mid - 3 - kMoveButtonSize, kMoveButtonSize, kMoveButtonSize);
    sbtnRemove->SetBounds(X, Mid + 3, kMoveButtonSize, kMoveButtonSize);
    PlaceList(pnlAggregatedLinksSite, lblAggregatedLinks, lbxAggregatedLinks, kMargin + Each + kMoveButtonsWidth,
              ListsWidth - Each - kMoveButtonsWidth);
  } else {
    PlaceList(pnlAggregatedLinksSite, lblAggregatedLinks, lbxAggregatedLinks, kMargin, ListsWidth);
  }
  // In a form designer the button lines up with the top of the lists below their labels, at 8 + 18
  // = 26.
  const Integer Top = Designing ? kMargin + LabelHeight : btnControlsCheckAll->GetTop();
  btnLinksDesign->SetBounds(ButtonsLeft, Top, kSideButtonWidth, kButtonHeight);
  btnLinksRemoveInconsistents->SetBounds(ButtonsLeft, Top + kButtonHeight + 6, kSideButtonWidth, kButtonHeight);
}

void TdxfmCustomContainerDesignWindow::Resize() {
  TStandarddxReportLinkDesignWindow::Resize();
  LayoutLinksPage();
}

// --- control states ---

void TdxfmCustomContainerDesignWindow::UpdateControlsState() {
  TStandarddxReportLinkDesignWindow::UpdateControlsState();
  // Calls that come before the pages exist end here.
  if (!tshHiddenControls) return;
  TdxCustomContainerReportLink* L = ContainerLink();
  const bool Designing = IsDesigning();
  sbtnAdd->SetEnabled(lbxAvailableLinks->SelCount() > 0);
  // Removing needs a form designer as well as a selection, since the aggregated list can also have
  // selected rows outside one.
  sbtnRemove->SetEnabled(Designing && lbxAggregatedLinks->SelCount() > 0);
  TBasedxReportLink* K = FocusedLink(lbxAggregatedLinks, Designing);
  btnLinksDesign->SetEnabled(K && K->CanDesignReport());
  btnLinksRemoveInconsistents->SetEnabled(L && L->HasInconsistentlyAggregatedLinks());
  struct {
    TTreeView* Tree;
    TButton *CheckAll, *ExpandAll;
  } const Trees[] = {{tvControls, btnControlsCheckAll, btnControlsExpandAll},
                     {tvHiddenControls, btnHiddenControlsCheckAll, btnHiddenControlsExpandAll}};
  for (const auto& T : Trees) {
    TTreeNode* Root = RootOf(T.Tree);
    // A tree without nodes is disabled as a whole. The tests for its two buttons are the ones
    // UpdatePopupItems uses, so buttons and menu agree.
    T.Tree->SetEnabled(T.Tree->GetItems()->Count() > 0);
    T.CheckAll->SetEnabled(Root && HasDescendantWithState(Root, true));
    T.ExpandAll->SetEnabled(Root && Root->Count() > 0);
  }
  // The hidden controls can be seen only in a form designer.
  tshHiddenControls->SetTabVisible(Designing);
}

// --- the container link's designer hooks ---

TClass TdxCustomContainerReportLink::GetDesignerClass() {
  // A designer that the base class finds goes before the choice made here.
  if (TClass C = TBasedxReportLink::GetDesignerClass()) return C;
  TComponent* Component = GetComponent();
  if (!Component) return nullptr;
  // Frames come with their own unit: known by their registered class.
  const TClass Frame = GetClass("TCustomFrame");
  // Frame is null when no such class is registered, and then only forms are accepted.
  if (dynamic_cast<TCustomForm*>(Component) || (Frame && Component->InheritsFrom(Frame)))
    return TdxfmCustomContainerDesignWindow::StaticClass();
  return nullptr;
}

// Sets or clears the back reference from the aggregated links to this container. Clearing touches
// only links that still point here, so a link that another container has taken keeps its
// reference.
void TdxCustomContainerReportLink::SetAggregatedLinksReferences(bool ASet) {
  for (Integer I = 0; I < AggregatedLinkCount(); ++I) {
    TBasedxReportLink* L = AggregatedLinks(I);
    if (!L) continue;
    if (ASet)
      L->SetAggregatingLink(this);
    else if (L->GetAggregatingLink() == this)
      L->SetAggregatingLink(nullptr);
  }
}

void TdxCustomContainerReportLink::UpdateDesignerTabs(TAbstractdxReportLinkDesignWindow* AWindow) {
  auto* W = dynamic_cast<TdxfmCustomContainerDesignWindow*>(AWindow);
  // In a form designer the tab options are not applied.
  if (!W || IsDesigning()) return;
  TdxCustomContainerReportLinkOptionsDesignerTabs* T = GetOptionsDesignerTabs();
  // The links tab needs its own option, and with automatic hiding also at least one link: with
  // none aggregated it is hidden, with one it is shown.
  W->tshReportLinks->SetTabVisible(T->GetReportLinks() &&
                                   !(AggregatedLinkCount() == 0 && T->GetAutoHideReportLinksIfEmpty()));
  W->tshControls->SetTabVisible(T->GetControls());
}

void TdxCustomContainerReportLink::NotifyPrinterBeforeDesign() {
  // The references and the tabs are in place before the base class announces the design.
  SetAggregatedLinksReferences(true);
  UpdateDesignerTabs(GetDesignWindow());
  TBasedxReportLink::NotifyPrinterBeforeDesign();
}

void TdxCustomContainerReportLink::NotifyPrinterDesignReport(bool ADone) {
  // Undoes what was set before the design, whether or not it was completed, and does so ahead of
  // the base notification.
  SetAggregatedLinksReferences(false);
  TBasedxReportLink::NotifyPrinterDesignReport(ADone);
}

void TdxCustomContainerReportLink::DoDesignerApplied(TObject* Sender) {
  TBasedxReportLink::DoDesignerApplied(Sender);
  // Set again after the base call, so that links aggregated since the designer was opened also
  // point to this container while it stays open.
  SetAggregatedLinksReferences(true);
}
