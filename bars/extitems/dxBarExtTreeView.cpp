// dxBarExtTreeView.cpp — the tree-view combo: its drop-down tree, the
// "Select item" dialog and its control.
#include <algorithm>
#include <memory>
#include "bars/drawing/dxBarDropDown.h"
#include "bars/drawing/dxBarPainters.h"
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Application.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

// The drop-down tree (IsPopup) or the dialog's tree: Enter, a double click
// (or, without ChooseByDblClick, a click) on a node chooses it.
class TdxBarTreeView : public TTreeView {
public:
  TdxBarTreeView(TComponent* AOwner, TdxBarTreeViewCombo* ACombo, bool APopup)
      : TTreeView(AOwner), FCombo(ACombo), IsPopup(APopup) {
    SetVisible(false);
    SetReadOnly(true);
    SetBounds(0, 0, 150, 200);
  }
  ~TdxBarTreeView() override {
    // The combo forgets no node of ours behind our back.
    FDying = true;
  }
  TdxBarTreeViewCombo* FCombo;
  bool IsPopup;
  TForm* FDialog = nullptr;

  void ChooseNode() {
    TTreeNode* N = GetSelected();
    if (!N || !FCombo->CanSelectNode(N)) return;
    if (IsPopup) {
      FCombo->CloseUp();
      FCombo->SetSelectedNode(N);
      return;
    }
    FCombo->SetText(N->GetText());
    if (FDialog) FDialog->SetModalResult(mrOk);
  }

protected:
  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_MOUSEACTIVATE:
        if (IsPopup) {
          Message.Result = MA_NOACTIVATE;
          return;
        }
        break;
      case WM_KEYDOWN:
        if (Message.WParam == VK_RETURN) {
          ChooseNode();
          return;
        }
        break;
      case WM_LBUTTONDBLCLK:
      case WM_LBUTTONUP: {
        const TPoint P{short(Message.LParamLo()), short(Message.LParamHi())};
        const bool Dbl = Message.Msg == WM_LBUTTONDBLCLK;
        TTreeView::WndProc(Message);
        // Only a press on a node chooses, never one on empty room.
        TTreeNode* N = GetNodeAt(P.X, P.Y);
        if (N && Dbl == FCombo->GetChooseByDblClick()) {
          SetSelected(N);
          ChooseNode();
        }
        return;
      }
      case WM_GETMINMAXINFO:
        TTreeView::WndProc(Message);
        if (auto* I = reinterpret_cast<MINMAXINFO*>(Message.LParam)) I->ptMinTrackSize = {100, 100};
        return;
      default:
        break;
    }
    TTreeView::WndProc(Message);
  }
  void Delete(TTreeNode* Node) override {
    TTreeView::Delete(Node);
    if (IsPopup && !FDying) FCombo->NodeDeleted(Node);
  }

private:
  bool FDying = false;
};

// The window the drop-down tree sits in: above everything, never taking
// the activation. Its frame holds, when resizing is allowed, a band with a
// size grip in the corner away from the combo and a close button at the
// band's other end; the tree fills the client area, so a resize by the grip
// is the tree's new size for the next drop-down too.
class TdxBarTreeViewPopup : public TCustomControl {
public:
  TdxBarTreeViewPopup(TComponent* AOwner, TdxBarTreeViewCombo* ACombo) : TCustomControl(AOwner), FCombo(ACombo) {
    SetVisible(false);
  }
  TdxBarTreeView* FTree = nullptr;
  // Set for each drop-down: the combo's box on the screen and the painter
  // of the bar that shows it.
  TRect FOwnerRect;
  TdxBarItemControlPainterClass FPainter = nullptr;
  // While shown, the tree follows the client size.
  bool FShown = false;

  // Closed by any means: the close button starts the next drop-down cold.
  void Hidden() {
    FShown = false;
    FMouseAboveCloseButton = false;
    if (FCloseButtonIsTracking) {
      FCloseButtonIsTracking = false;
      if (GetCapture() == Handle()) ReleaseCapture();
    }
  }

  // The window size that gives the tree a client area of W x H.
  TSize FrameSizeFor(Integer W, Integer H) const {
    return {W + 2, H + 2 + (FCombo->GetAllowResizing() ? Painter()->GetDropDownNCHeight() : 0)};
  }

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = Application ? Application->Handle() : nullptr;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_MOUSEACTIVATE:
        Message.Result = MA_NOACTIVATE;
        return;
      case WM_NCCALCSIZE: {
        auto* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                 : reinterpret_cast<TRect*>(Message.LParam);
        CalcFrame(*R);
        Message.Result = 0;
        return;
      }
      case WM_NCPAINT:
        Painter()->DrawDropDownNC(Handle(), FCombo->GetAllowResizing(), FMouseAboveCloseButton,
                                  FCloseButtonIsTracking, FCloseButtonRect, FGripRect, FCorner);
        Message.Result = 0;
        return;
      case WM_NCHITTEST:
        if (HitTest(Message)) return;
        break;
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:  // a quick second press is a press too
        if (Message.WParam == HTBORDER && FMouseAboveCloseButton) {
          FCloseButtonIsTracking = true;
          SetCapture(Handle());
          RepaintFrame();
          return;
        }
        // The frame has no sizing border of its own, so the grip starts
        // the sizing itself.
        if (!FGripRect.IsEmpty() && int(Message.WParam) == PopupCornerHitTest(TdxPopupCorner(FCorner))) {
          SendMessageA(Handle(), WM_SYSCOMMAND, SC_SIZE + UINT(Message.WParam - HTLEFT + 1), Message.LParam);
          return;
        }
        break;
      case WM_MOUSEMOVE:
        if (FCloseButtonIsTracking) {
          SetMouseAbove(PtInRect(&FCloseButtonRect, CursorPos()));
          return;
        }
        break;
      case WM_LBUTTONUP:
        if (FCloseButtonIsTracking) {
          const bool Over = PtInRect(&FCloseButtonRect, CursorPos());
          FCloseButtonIsTracking = false;
          FMouseAboveCloseButton = false;
          ReleaseCapture();
          if (Over) FCombo->CloseUp();
          else RepaintFrame();
          return;
        }
        break;
      case WM_CAPTURECHANGED:
        if (FCloseButtonIsTracking && HWND(Message.LParam) != Handle()) {
          FCloseButtonIsTracking = false;
          FMouseAboveCloseButton = false;
          RepaintFrame();
        }
        break;
      case WM_NCMOUSELEAVE:
      case WM_MOUSELEAVE:
        if (!FCloseButtonIsTracking) SetMouseAbove(false);
        break;
      case WM_GETMINMAXINFO:
        TCustomControl::WndProc(Message);
        if (auto* I = reinterpret_cast<MINMAXINFO*>(Message.LParam)) {
          const TSize Min = FrameSizeFor(100, 100);
          I->ptMinTrackSize = {Min.cx, Min.cy};
        }
        return;
      default:
        break;
    }
    TCustomControl::WndProc(Message);
    if (Message.Msg == WM_SIZE && FShown && FTree) {
      TRect C;
      ::GetClientRect(Handle(), &C);
      FTree->SetBounds(0, 0, C.Width(), C.Height());
    }
  }

private:
  TdxBarTreeViewCombo* FCombo;
  TRect FCloseButtonRect, FGripRect;
  bool FCloseButtonIsTracking = false;
  bool FMouseAboveCloseButton = false;
  int FCorner = 3;

  TdxBarItemControlPainterClass Painter() const {
    return FPainter ? FPainter : TdxBarItemControlPainter::Instance();
  }
  static TPoint CursorPos() {
    TPoint P;
    GetCursorPos(&P);
    return P;
  }
  // R: the window rectangle on entry, the client rectangle on return. The
  // grip's corner is taken from the rectangle the window is about to have,
  // so a drop-down that opens upwards gets its band at the top at once.
  void CalcFrame(TRect& R) {
    const TRect Window = R;
    Painter()->CalcDropDownNCSize(Handle(), R, false, nullptr, FCorner);
    if (!FCombo->GetAllowResizing()) return;
    FCorner = PopupGripCorner(FOwnerRect, Window);
    if (FCorner == 0 || FCorner == 1) R.Top += Painter()->GetDropDownNCHeight();
    else R.Bottom -= Painter()->GetDropDownNCHeight();
  }
  bool HitTest(TMessage& Message) {
    const TPoint P{short(Message.LParamLo()), short(Message.LParamHi())};
    if (PtInRect(&FGripRect, P)) {
      Message.Result = PopupCornerHitTest(TdxPopupCorner(FCorner));
      return true;
    }
    // WindowFromPoint would ask us again; the popup is topmost while shown.
    const HWND Capture = GetCapture();
    const bool Was = FMouseAboveCloseButton;
    SetMouseAbove(FShown && (!Capture || FCloseButtonIsTracking) && PtInRect(&FCloseButtonRect, P));
    if (!FMouseAboveCloseButton) return false;
    if (!Was) {
      // Asks for the leave message once per entry (tracking hit-tests again).
      TRACKMOUSEEVENT T{};
      T.cbSize = sizeof(T);
      T.dwFlags = TME_LEAVE | TME_NONCLIENT;
      T.hwndTrack = Handle();
      TrackMouseEvent(&T);
    }
    Message.Result = HTBORDER;
    return true;
  }
  void SetMouseAbove(bool Value) {
    if (Value == FMouseAboveCloseButton) return;
    FMouseAboveCloseButton = Value;
    RepaintFrame();
  }
  void RepaintFrame() {
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  }
};

void TdxBarTreeViewCombo::Published(TPublished<TdxBarTreeViewCombo>& P) {
  P.Property("AllowResizing", &TdxBarTreeViewCombo::GetAllowResizing, &TdxBarTreeViewCombo::SetAllowResizing)
      .Default(true);
  P.Property("ChooseByDblClick", &TdxBarTreeViewCombo::GetChooseByDblClick,
             &TdxBarTreeViewCombo::SetChooseByDblClick)
      .Default(true);
  P.Property("DropDownHeight", &TdxBarTreeViewCombo::GetDropDownHeight, &TdxBarTreeViewCombo::SetDropDownHeight)
      .Default(200);
  P.Property("DropDownWidth", &TdxBarTreeViewCombo::GetDropDownWidth, &TdxBarTreeViewCombo::SetDropDownWidth)
      .Default(150);
  P.Property("FullExpand", &TdxBarTreeViewCombo::GetFullExpand, &TdxBarTreeViewCombo::SetFullExpand).Default(false);
  P.Property("ShowImageInEdit", &TdxBarTreeViewCombo::GetShowImageInEdit, &TdxBarTreeViewCombo::SetShowImageInEdit)
      .Default(true);
}

TdxBarTreeViewCombo::TdxBarTreeViewCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner) {
  if (HBITMAP H = LoadProgramBitmap("DXBARTREEVIEWCOMBO")) GetGlyph()->SetHandle(H);
  FPopup = new TdxBarTreeViewPopup(nullptr, this);
  // A parent window makes the popup show its child like a form does.
  if (Application && Application->Handle()) FPopup->SetParentWindow(Application->Handle());
  FTreeView = new TdxBarTreeView(FPopup, this, true);
  FTreeView->SetParent(FPopup);
  FTreeView->SetBorderStyle(bsNone);
  FPopup->FTree = FTreeView;
}

TdxBarTreeViewCombo::~TdxBarTreeViewCombo() {
  FSelectedNode = nullptr;
  FTreeView = nullptr;
  delete FPopup;  // with the tree
}

TTreeNode* TdxBarTreeViewCombo::GetSelectedNode() const {
  // A node deleted from the tree is forgotten (the tree's notification
  // does not reach a drop-down that has no parent window).
  if (FSelectedNode) {
    bool Found = false;
    for (TTreeNode* N = GetItems()->GetFirstNode(); N && !Found; N = N->GetNext()) Found = N == FSelectedNode;
    if (!Found) FSelectedNode = nullptr;
  }
  return FSelectedNode;
}

TTreeNodes* TdxBarTreeViewCombo::GetItems() const { return FTreeView->GetItems(); }
void TdxBarTreeViewCombo::SetItems(TTreeNodes* Value) {
  FSelectedNode = nullptr;
  FTreeView->SetItems(Value);
  FSelectedNode = FindNodeByText(GetText());
}

Integer TdxBarTreeViewCombo::GetDropDownWidth() const { return FTreeView->GetWidth(); }
void TdxBarTreeViewCombo::SetDropDownWidth(Integer Value) { FTreeView->SetWidth(std::max<Integer>(Value, 100)); }
Integer TdxBarTreeViewCombo::GetDropDownHeight() const { return FTreeView->GetHeight(); }
void TdxBarTreeViewCombo::SetDropDownHeight(Integer Value) { FTreeView->SetHeight(std::max<Integer>(Value, 100)); }

TTreeNode* TdxBarTreeViewCombo::FindNodeByText(const AnsiString& S) const {
  // Depth first: a node, then its children, then its next sibling.
  for (TTreeNode* N = GetItems()->GetFirstNode(); N; N = N->GetNext())
    if (AnsiCompareText(N->GetText(), S) == 0) return N;
  return nullptr;
}

void TdxBarTreeViewCombo::SetText(const AnsiString& Value) {
  if (Value == GetText()) return;
  if (ComponentState().Contains(csLoading)) {
    FLoadedText = Value;
    return;
  }
  if (!FSettingNode) FSelectedNode = FindNodeByText(Value);
  TCustomdxBarCombo::SetText(Value);
}

void TdxBarTreeViewCombo::Loaded() {
  TCustomdxBarCombo::Loaded();
  SetText(FLoadedText);
}

void TdxBarTreeViewCombo::SetSelectedNode(TTreeNode* Value) {
  if (GetSelectedNode() == Value) return;
  FSelectedNode = Value;
  SelectedNodeChanged();
}

void TdxBarTreeViewCombo::SelectedNodeChanged() {
  FSettingNode = true;
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } Reset{FSettingNode};
  const AnsiString T = FSelectedNode ? FSelectedNode->GetText() : AnsiString();
  if (T != GetText()) TCustomdxBarCombo::SetText(T);
  else if (OnChange) OnChange(this);
  RepaintControls();
}

void TdxBarTreeViewCombo::NodeDeleted(TTreeNode* ANode) {
  if (ANode == FSelectedNode) FSelectedNode = nullptr;
}

bool TdxBarTreeViewCombo::CanSelectNode(TTreeNode* ANode) {
  bool Can = true;
  if (OnCanSelectNode) OnCanSelectNode(this, ANode, Can);
  return Can;
}

bool TdxBarTreeViewCombo::DroppedDown() const {
  return FPopup->HandleAllocated() && IsWindowVisible(FPopup->Handle());
}

void TdxBarTreeViewCombo::DropDown(const TRect& AOwnerScreenRect, const AnsiString& ACurrentText,
                                   TdxBarItemControlPainterClass APainter) {
  // The bars' font: the tree has no parent to take one from.
  if (BarManager()) FTreeView->GetFont()->Assign(BarManager()->Font());
  if (FFullExpand) FTreeView->FullExpand();
  if (ACurrentText != GetText()) FTreeView->SetSelected(FindNodeByText(ACurrentText));
  else FTreeView->SetSelected(GetSelectedNode());
  if (!FTreeView->GetSelected() && GetItems()->GetFirstNode()) FTreeView->SetSelected(GetItems()->GetFirstNode());
  // Under the box, or above it when the screen ends first.
  FPopup->FOwnerRect = AOwnerScreenRect;
  FPopup->FPainter = APainter;
  const Integer W = FTreeView->GetWidth(), H = FTreeView->GetHeight();
  const TSize Frame = FPopup->FrameSizeFor(W, H);
  Integer X = AOwnerScreenRect.Left, Y = AOwnerScreenRect.Bottom;
  if (Y + Frame.cy > GetSystemMetrics(SM_CYSCREEN)) Y = std::max<Integer>(AOwnerScreenRect.Top - Frame.cy, 0);
  X = std::max<Integer>(0, std::min<Integer>(X, GetSystemMetrics(SM_CXSCREEN) - Frame.cx));
  FPopup->HandleNeeded();
  FTreeView->SetBounds(0, 0, W, H);
  FTreeView->SetVisible(true);
  FPopup->FShown = true;
  SetWindowPos(FPopup->Handle(), HWND_TOPMOST, X, Y, Frame.cx, Frame.cy,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  FPopup->SetVisible(true);
}

HWND TdxBarTreeViewCombo::GetDropDownWindow() { return FPopup->Handle(); }

void TdxBarTreeViewCombo::CloseUp() {
  if (!FPopup->HandleAllocated()) return;
  FPopup->Hidden();
  FPopup->SetVisible(false);
  SetWindowPos(FPopup->Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Sets a size again while it has not taken (a scroll bar that comes and
// goes can keep two sizes from agreeing): a few attempts, no more.
template <class FGet, class FSet>
void SettleSize(FGet Get, FSet Set, TSize Want) {
  for (int Attempt = 0; Attempt < 4 && Get() != Want; ++Attempt) Set(Want);
}

}  // namespace

TdxBarSelectDialog::TdxBarSelectDialog(TdxBarManager* AManager, unsigned ACaptionId) : Form(new TForm(nullptr)) {
  Form->SetCaption(dxBarStr(ACaptionId));
  if (AManager) Form->GetFont()->Assign(AManager->Font());
  Form->SetPosition(Forms::poScreenCenter);
  TBitmap Measure;
  Measure.SetWidth(1);
  Measure.SetHeight(1);
  Measure.Canvas()->Font()->Assign(Form->GetFont());
  BW = Measure.Canvas()->TextWidth("0") * 12;
  BH = MulDiv(Measure.Canvas()->TextHeight("0"), 5, 3);
  G = BH / 4;
}

TdxBarSelectDialog::~TdxBarSelectDialog() = default;

void TdxBarSelectDialog::AddButtons() {
  OK = new TButton(Form.get());
  OK->SetParent(Form.get());
  OK->SetCaption(dxBarStr(dxSBAR_LOOKUPDIALOGOK));
  OK->SetDefault(true);
  OK->SetModalResult(mrOk);
  Cancel = new TButton(Form.get());
  Cancel->SetParent(Form.get());
  Cancel->SetCaption(dxBarStr(dxSBAR_LOOKUPDIALOGCANCEL));
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
}

void TdxBarSelectDialog::PlaceButtons() const {
  const Integer Left = Form->ClientWidth() - G - BW;
  OK->SetBounds(Left, G, BW, BH);
  Cancel->SetBounds(Left, 2 * G + BH, BW, BH);
}

bool TdxBarTreeViewCombo::RunSelectDialog() {
  TdxBarSelectDialog D(BarManager(), dxSBAR_TREEVIEWDIALOGCAPTION);
  TForm* F = D.Form.get();
  if (FAllowResizing) {
    F->SetBorderIcons(TBorderIcons{});
  } else {
    F->SetBorderStyle(bsDialog);
  }
  auto* Tree = new TdxBarTreeView(F, this, false);
  Tree->SetParent(F);
  Tree->FDialog = F;
  Tree->SetIndent(FTreeView->GetIndent());
  Tree->SetItems(FTreeView->GetItems());
  Tree->SetShowButtons(FTreeView->GetShowButtons());
  Tree->SetShowLines(FTreeView->GetShowLines());
  Tree->SetShowRoot(FTreeView->GetShowRoot());
  Tree->SetVisible(true);
  const TSize TreeSize{FTreeView->GetWidth(), FTreeView->GetHeight()};
  SettleSize([&] { return TSize{Tree->GetWidth(), Tree->GetHeight()}; },
             [&](TSize S) { Tree->SetBounds(Tree->GetLeft(), Tree->GetTop(), S.cx, S.cy); }, TreeSize);
  const Integer BW = D.BW, G = D.G;
  Tree->SetLeft(G);
  Tree->SetTop(G);
  D.AddButtons();
  auto Place = [&] {
    const Integer CW = F->ClientWidth(), CH = F->ClientHeight();
    Tree->SetBounds(G, G, std::max<Integer>(CW - BW - 3 * G, 0), std::max<Integer>(CH - 2 * G, 0));
    D.PlaceButtons();
  };
  const TSize Client{Tree->GetWidth() + BW + 3 * G, Tree->GetHeight() + 2 * G};
  SettleSize([&] { return TSize{F->ClientWidth(), F->ClientHeight()}; },
             [&](TSize S) {
               F->SetClientWidth(S.cx);
               F->SetClientHeight(S.cy);
             }, Client);
  Place();
  struct TResizer : TObject {
    std::function<void()> Fn;
    void Resize(TObject*) { Fn(); }
  } Resizer;
  Resizer.Fn = Place;
  F->OnResize = TNotifyEvent(&Resizer, &TResizer::Resize);
  if (FFullExpand) Tree->FullExpand();
  TTreeNode* Start = nullptr;
  for (TTreeNode* N = Tree->GetItems()->GetFirstNode(); N && !Start; N = N->GetNext())
    if (AnsiCompareText(N->GetText(), GetText()) == 0) Start = N;
  Tree->SetSelected(Start ? Start : Tree->GetItems()->GetFirstNode());
  F->SetActiveControl(Tree);
  const bool Ok = F->ShowModal() == mrOk;
  if (Ok)
    if (TTreeNode* N = Tree->GetSelected()) SetText(N->GetText());
  // A resized dialog resizes the drop-down too.
  const TSize Now{Tree->GetWidth(), Tree->GetHeight()};
  SettleSize([&] { return TSize{FTreeView->GetWidth(), FTreeView->GetHeight()}; },
             [&](TSize S) { FTreeView->SetBounds(FTreeView->GetLeft(), FTreeView->GetTop(), S.cx, S.cy); },
             TSize{std::max<Integer>(Now.cx, 100), std::max<Integer>(Now.cy, 100)});
  F->OnResize = nullptr;
  return Ok;
}

void TdxBarTreeViewCombo::DoClick() {
  TCustomdxBarCombo::DoClick();
  if (!OnClick && !GetReadOnly() && GetEnabled()) RunSelectDialog();
}

// ---------------------------------------------------------------------------
// The control

TdxBarTreeViewComboControl::~TdxBarTreeViewComboControl() { CloseUpIfDropped(); }

TdxBarTreeViewCombo* TdxBarTreeViewComboControl::TreeCombo() const {
  return dynamic_cast<TdxBarTreeViewCombo*>(GetItem());
}

void TdxBarTreeViewComboControl::CommitText(const AnsiString& AText) {
  if (TdxBarTreeViewCombo* C = TreeCombo(); C && !C->GetReadOnly()) C->SetText(AText);
}

AnsiString TdxBarTreeViewComboControl::ItemText() const { return TreeCombo() ? TreeCombo()->GetText() : AnsiString(); }

bool TdxBarTreeViewComboControl::PopupDroppedDown() const { return TreeCombo() && TreeCombo()->DroppedDown(); }
void TdxBarTreeViewComboControl::PopupDropDown(const TRect& R, const AnsiString& AText) {
  if (TdxBarTreeViewCombo* C = TreeCombo()) C->DropDown(R, AText, dxBarExtPainterOf(this));
}
void TdxBarTreeViewComboControl::PopupCloseUp() {
  if (TdxBarTreeViewCombo* C = TreeCombo()) C->CloseUp();
}

bool TdxBarTreeViewComboControl::EditKey(WORD& Key) {
  TdxBarTreeViewCombo* C = TreeCombo();
  if (!C) return false;
  if (PopupToggleKey(Key)) return true;
  if (!C->DroppedDown()) return false;
  TdxBarTreeView* T = C->TreeView();
  switch (Key) {
    case VK_UP:
    case VK_DOWN: {
      TTreeNode* N = T->GetSelected();
      if (!N) N = C->GetItems()->GetFirstNode();
      else if (Key == VK_DOWN) N = N->GetNext() ? N->GetNext() : N;
      else
        for (TTreeNode* P = C->GetItems()->GetFirstNode(); P; P = P->GetNext())
          if (P->GetNext() == N) {
            N = P;
            break;
          }
      T->SetSelected(N);
      if (N && FEdit) FEdit->SetText(N->GetText());
      return true;
    }
    case VK_RETURN: {
      TTreeNode* N = T->GetSelected();
      // A refused node keeps the drop-down open (and the old node).
      if (!N || !C->CanSelectNode(N)) return true;
      C->CloseUp();
      if (FEdit) FEdit->SetText(N->GetText());
      C->SetSelectedNode(N);
      return false;  // Enter also ends typing, with the chosen text
    }
    case VK_ESCAPE:
      C->CloseUp();
      return true;
    default:
      return false;
  }
}
