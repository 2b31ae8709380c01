// The tree-view combo: a text finds its node (first depth first, letter
// case ignored), the drop-down tree chooses a node by mouse or keys (and a
// refusing OnCanSelectNode keeps it open), a deleted node is forgotten, and
// the "Select item" dialog takes a node on OK; the drop-down's frame
// holds a size grip and a close button on the side away from the combo.
#include "ExtItemsTestSupport.h"

#include "../BarsGolden.h"

#include "../../support/FormInput.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "bars/drawing/dxBarDropDown.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

namespace {

class TreeComboTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    Combo = Add<TdxBarTreeViewCombo>("Tree", "Tree");
    TTreeNodes* N = Combo->GetItems();
    Fruit = N->Add(nullptr, "Fruit");
    Apple = N->AddChild(Fruit, "Apple");
    N->AddChild(Fruit, "Pear");
    Veg = N->Add(nullptr, "Vegetables");
    AppleTwo = N->AddChild(Veg, "apple");
    N->AddChild(Veg, "Leek");
    Show();
  }
  struct TChanges : TObject {
    int Count = 0;
    void Changed(TObject*) { ++Count; }
  } Changes;
  TdxBarTreeViewCombo* Combo = nullptr;
  TTreeNode *Fruit = nullptr, *Apple = nullptr, *Veg = nullptr, *AppleTwo = nullptr;
};

TEST_F(TreeComboTest, ATextFindsTheFirstNodeDepthFirstIgnoringCase) {
  struct TCase {
    const char* Text;
    TTreeNode* Node;
  };
  const TCase Cases[] = {
      {"APPLE", Apple},  // the first branch that has it, whatever the case
      {"Vegetables", Veg},
      {"Plum", nullptr},  // no node: the text still shows
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    Combo->SetText(C.Text);
    EXPECT_EQ(Combo->GetText(), C.Text);
    EXPECT_EQ(Combo->GetSelectedNode(), C.Node);
  }
  Combo->SetDropDownWidth(50);
  Combo->SetDropDownHeight(500);
  EXPECT_EQ(Combo->GetDropDownWidth(), 100);
  EXPECT_EQ(Combo->GetDropDownHeight(), 500);
}

TEST_F(TreeComboTest, ChoosingANodeSetsTheTextOnceAndDeletingItForgetsIt) {
  Combo->OnChange = TNotifyEvent(&Changes, &TChanges::Changed);
  Combo->SetSelectedNode(AppleTwo);
  EXPECT_EQ(Combo->GetText(), "apple");
  EXPECT_EQ(Changes.Count, 1);
  Combo->GetItems()->Delete(AppleTwo);
  EXPECT_EQ(Combo->GetSelectedNode(), nullptr);
  EXPECT_EQ(Combo->GetText(), "apple") << "the text stays";
}

TEST_F(TreeComboTest, TheDropDownChoosesByKeysAndARefusalKeepsItOpen) {
  Combo->SetChooseByDblClick(false);
  Combo->SetFullExpand(true);
  auto* Ctl = ControlOf<TdxBarTreeViewComboControl>(Combo);
  ASSERT_NE(Ctl, nullptr);
  // A press on the combo's button drops the tree down under the box.
  const TRect R = Combo->GetLink(0)->GetItemRect();
  ClickDropButton(Combo);
  ASSERT_TRUE(Combo->DroppedDown());
  TRect TR;
  GetWindowRect(Combo->GetDropDownWindow(), &TR);
  EXPECT_GE(TR.Top, Window()->ClientToScreen({0, R.Bottom}).Y - 1);
  Settle();
  {
    // Chosen points: the frame's corners and edges, the size grip's corner
    // and the empty ground right of the rows.
    const Integer W = TR.Width(), H = TR.Height();
    bartest::ExpectGoldenPoints(TR, "treecombo-dropdown.png", "barsext-treecombo-dropdown.png",
                                {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H - 1}, {0, H / 2},
                                 {W - 4, H - 4}, {W - 12, 6}, {W - 12, H / 2}});
  }
  // A refusing handler keeps the drop-down and the old node.
  struct TRefuse : TObject {
    void Can(TdxBarTreeViewCombo*, TTreeNode*, bool& Can) { Can = false; }
  } Refuse;
  Combo->OnCanSelectNode = TdxBarTreeViewComboCanSelectNodeEvent(&Refuse, &TRefuse::Can);
  ASSERT_NE(Ctl->EditWindow(), nullptr);
  Ctl->EditWindow()->SetFocus();
  sxtest::Key(VK_DOWN);  // Fruit -> Apple
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->GetSelectedNode(), nullptr);
  Combo->OnCanSelectNode = nullptr;
  // Down moves on, Enter chooses: the drop-down closes with the node.
  sxtest::Key(VK_DOWN);  // Apple -> Pear
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->GetText(), "Pear");
  EXPECT_EQ(Combo->GetSelectedNode(), Fruit->GetFirstChild()->GetNextSibling());
}

TEST_F(TreeComboTest, TheSelectItemDialogTakesTheChosenNode) {
  Combo->SetText("Pear");
  HeadlessDisplay().SetIdleHandler([] {
    TCustomForm* F = Screen->ActiveForm();
    if (!F || F->GetCaption() != "Select item") return false;
    HeadlessDisplay().SetIdleHandler(nullptr);
    for (Integer I = 0; I < F->ComponentCount(); ++I)
      if (auto* T = dynamic_cast<TTreeView*>(F->Components(I))) {
        EXPECT_EQ(T->GetSelected()->GetText(), "Pear") << "the dialog starts on the combo's node";
        T->SetSelected(T->GetItems()->Item(4));  // "apple", under Vegetables
      }
    F->SetModalResult(mrOk);
    return true;
  });
  EXPECT_TRUE(Combo->RunSelectDialog());
  EXPECT_EQ(Combo->GetText(), "apple");
  EXPECT_EQ(Combo->GetSelectedNode(), Apple) << "the text names the first node that carries it";
}


// The drop-down's frame: a band with the size grip on the side away from
// the combo (below it: at the bottom; opened upwards: at the top), the
// close button at the band's other end, and the tree filling the rest.
class TreeComboFrameTest : public TreeComboTest {
protected:
  // Drops the tree down from a box at Owner (screen coordinates).
  TRect DropFrom(const TRect& Owner, TdxBarItemControlPainterClass Painter = nullptr) {
    Combo->DropDown(Owner, Combo->GetText(), Painter);
    Settle();
    TRect W;
    GetWindowRect(Popup(), &W);
    return W;
  }
  HWND Popup() const { return Combo->GetDropDownWindow(); }
  LRESULT HitAt(TPoint P) const { return SendMessageA(Popup(), WM_NCHITTEST, 0, MAKELPARAM(P.X, P.Y)); }
  TRect ClientOnScreen() const {
    TRect C;
    GetClientRect(Popup(), &C);
    TPoint O{0, 0};
    ClientToScreen(Popup(), &O);
    return {O.X, O.Y, O.X + C.Width(), O.Y + C.Height()};
  }
  // The middle of the close button: the band's far end from the grip.
  static TPoint CloseButtonOf(const TRect& W, bool BandAtTop) {
    const int Band = PopupGripBandHeight();
    const int Y = BandAtTop ? W.Top + 1 + Band / 2 : W.Bottom - 1 - Band / 2;
    return {W.Left + 1 + GetSystemMetrics(SM_CXSIZE) / 2, Y};
  }
  // The top-left pixel of the close button's edge (band at the bottom).
  static TPoint CloseButtonEdgeOf(const TRect& W) {
    const int Band = PopupGripBandHeight(), Size = GetSystemMetrics(SM_CXSIZE);
    const int BandTop = W.Bottom - 1 - (Band - 1), BandBottom = W.Bottom - 1;
    return {W.Left + 1 + 1, (BandTop + BandBottom - (Size + 1)) / 2 + 1 + 2};
  }
  void Click(TPoint Down, TPoint Up) {
    HeadlessDisplay().MouseMove(Down.X, Down.Y);
    Settle();
    HeadlessDisplay().MouseDown(Down.X, Down.Y);
    HeadlessDisplay().MouseMove(Up.X, Up.Y);
    HeadlessDisplay().MouseUp(Up.X, Up.Y);
    Settle();
  }
};

TEST_F(TreeComboFrameTest, TheBandLiesOnTheSideAwayFromTheCombo) {
  const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
  const int Band = PopupGripBandHeight();
  struct TCase {
    const char* Name;
    TRect Owner;
    bool BandAtTop;
    LRESULT GripHit;
  };
  const TCase Cases[] = {
      {"below the combo", {20, 20, 140, 40}, false, HTBOTTOMRIGHT},
      {"above the combo (the screen ends first)", {20, ScreenH - 30, 140, ScreenH - 10}, true, HTTOPRIGHT},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRect W = DropFrom(C.Owner);
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(C.BandAtTop, W.Bottom <= C.Owner.Top);
    const TRect Client = ClientOnScreen();
    EXPECT_EQ(Client.Width(), Combo->GetDropDownWidth());
    EXPECT_EQ(Client.Height(), Combo->GetDropDownHeight());
    EXPECT_EQ(Client.Left, W.Left + 1);
    EXPECT_EQ(Client.Top, W.Top + 1 + (C.BandAtTop ? Band : 0));
    EXPECT_EQ(Client.Bottom, W.Bottom - 1 - (C.BandAtTop ? 0 : Band));
    // The grip's outer corner sizes the window from that corner.
    const TPoint Grip{W.Right - 3, C.BandAtTop ? W.Top + 3 : W.Bottom - 3};
    EXPECT_EQ(HitAt(Grip), C.GripHit);
    EXPECT_EQ(HitAt(CloseButtonOf(W, C.BandAtTop)), HTBORDER) << "the close button";
    EXPECT_EQ(HitAt({(Client.Left + Client.Right) / 2, (Client.Top + Client.Bottom) / 2}), HTCLIENT);
    Combo->CloseUp();
    Settle();
  }
}

TEST_F(TreeComboFrameTest, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
  const TRect Owner{20, 20, 140, 40};
  TRect W = DropFrom(Owner);
  const TPoint Close = CloseButtonOf(W, false);
  // Pressed, then released off the button: the drop-down stays.
  Click(Close, {W.Left + W.Width() / 2, W.Top + W.Height() / 2});
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(GetCapture(), nullptr);
  // Another window taking the capture ends the press and its sunken look.
  const TPoint Edge = CloseButtonEdgeOf(W);
  const COLORREF Idle = HeadlessDisplay().ScreenPixel(Edge.X, Edge.Y);
  HeadlessDisplay().MouseMove(Close.X, Close.Y);
  Settle();
  HeadlessDisplay().MouseDown(Close.X, Close.Y);
  Settle();
  ASSERT_EQ(GetCapture(), Popup());
  EXPECT_NE(HeadlessDisplay().ScreenPixel(Edge.X, Edge.Y), Idle) << "pressed";
  SetCapture(Window()->Handle());
  ReleaseCapture();
  Settle();
  EXPECT_EQ(HeadlessDisplay().ScreenPixel(Edge.X, Edge.Y), Idle) << "released by the capture change";
  HeadlessDisplay().MouseUp(Close.X, Close.Y);
  Settle();
  EXPECT_TRUE(Combo->DroppedDown());
  // Pressed and released over it: closed.
  Wait(1000);  // not a double click
  Click(Close, Close);
  EXPECT_FALSE(Combo->DroppedDown());
}

TEST_F(TreeComboFrameTest, AResizedSelectDialogSizesTheNextDropDown) {
  const Integer W0 = Combo->GetDropDownWidth(), H0 = Combo->GetDropDownHeight();
  HeadlessDisplay().SetIdleHandler([] {
    TCustomForm* F = Screen->ActiveForm();
    if (!F || F->GetCaption() != "Select item") return false;
    HeadlessDisplay().SetIdleHandler(nullptr);
    F->SetClientWidth(F->ClientWidth() + 60);
    F->SetClientHeight(F->ClientHeight() + 40);
    F->SetModalResult(mrOk);
    return true;
  });
  Combo->RunSelectDialog();
  EXPECT_EQ(Combo->GetDropDownWidth(), W0 + 60);
  EXPECT_EQ(Combo->GetDropDownHeight(), H0 + 40);
  DropFrom({20, 20, 140, 40});
  const TRect Client = ClientOnScreen();
  EXPECT_EQ(Client.Width(), W0 + 60);
  EXPECT_EQ(Client.Height(), H0 + 40);
}

TEST_F(TreeComboFrameTest, ASizeSetByTheGripHoldsForTheNextDropDown) {
  const TRect Owner{20, 20, 140, 40};
  const Integer W0 = Combo->GetDropDownWidth(), H0 = Combo->GetDropDownHeight();
  const TRect W = DropFrom(Owner);
  Click({W.Right - 3, W.Bottom - 3}, {W.Right + 37, W.Bottom + 27});
  EXPECT_EQ(Combo->GetDropDownWidth(), W0 + 40);
  EXPECT_EQ(Combo->GetDropDownHeight(), H0 + 30);
  Combo->CloseUp();
  Settle();
  const TRect Again = DropFrom(Owner);
  EXPECT_EQ(Again.Width(), W.Width() + 40);
  EXPECT_EQ(Again.Height(), W.Height() + 30);
  // Never below the tree's 100 x 100.
  Click({Again.Right - 3, Again.Bottom - 3}, {Again.Left, Again.Top});
  EXPECT_EQ(Combo->GetDropDownWidth(), 100);
  EXPECT_EQ(Combo->GetDropDownHeight(), 100);
}

TEST_F(TreeComboFrameTest, WithoutResizingOnlyTheFrameIsLeft) {
  Combo->SetAllowResizing(false);
  const TRect W = DropFrom({20, 20, 140, 40});
  const TRect Client = ClientOnScreen();
  EXPECT_EQ(Client, (TRect{W.Left + 1, W.Top + 1, W.Right - 1, W.Bottom - 1}));
  EXPECT_EQ(W.Height(), Combo->GetDropDownHeight() + 2);
  EXPECT_NE(HitAt({W.Right - 1, W.Bottom - 1}), HTBOTTOMRIGHT) << "no grip";
  EXPECT_EQ(HitAt(CloseButtonOf(W, false)), HTCLIENT) << "the tree reaches the frame";
  Click(CloseButtonOf(W, false), CloseButtonOf(W, false));
  EXPECT_TRUE(Combo->DroppedDown()) << "no close button to press";
}

// Two looks of the open drop-down: the standard frame opened below the
// combo, the flat one opened upwards.
TEST_F(TreeComboFrameTest, ShotsOfTheFrame) {
  const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
  Combo->SetFullExpand(true);
  TRect W = DropFrom({20, 20, 140, 40});
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barsext-treecombo-frame-below.png"), &W);
  Combo->CloseUp();
  W = DropFrom({20, ScreenH - 30, 140, ScreenH - 10}, TdxBarItemControlFlatPainter::Instance());
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barsext-treecombo-frame-above-flat.png"), &W);
  EXPECT_FALSE(W.IsEmpty());
}

}  // namespace
