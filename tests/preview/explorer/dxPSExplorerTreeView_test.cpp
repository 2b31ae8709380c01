// The report explorer in a tree view, driven with keys and typing on the
// headless display: the tree's nodes and the root kept open, folders read
// when they open, the tree state across a refresh, Delete and F2 with
// their rules, renaming in place with the sibling rule, the loaded item in
// bold; and the stored report properties dialog.
#include <functional>
#include <set>

#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Panels.h"
#include "platform/forms/Screen.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/UxTheme.h"
#include "platform/win/ImageListDrag.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/explorer/dxPSExplorerTreeView.h"
#include "printing/core/dxPSEngn.h"
#include "preview/explorer/dxfmPSReportProperties.h"
#include "controls/ControlsTestSupport.h"
#include "tests/printing/explorer/ExplorerTestSupport.h"
#include "tests/support/FormInput.h"
#include "tests/preview/PreviewGoldens.h"

using namespace exptest;
namespace fs = std::filesystem;

namespace {

// Points of the tree's picture: the root's, an empty folder's and the
// opened folder's icons, the selection's highlight, its expander, two
// item icons, the background.
// The flat frame: the shadow line and the window-coloured one inside it.
const std::vector<TPoint> TreePoints = {{5, 5},  {30, 25},   {45, 42}, {9, 42}, {33, 76},
                                        {48, 60}, {150, 150}, {0, 150}, {1, 150}};
const std::vector<TPoint> DialogPoints = {{0, 0}, {10, 40}};

// The window the tree lives in: a form with a panel, and the host's state
// calls counted.
class TTreeHost final : public IdxPSExplorerTreeContainerHost {
public:
  TTreeHost(TForm* AForm, TBasedxReportLink* ALink) : FLink(ALink) {
    Panel = new TPanel(AForm);
    Panel->SetParent(AForm);
    Panel->SetAlign(alClient);
  }
  bool GetFlat() override { return true; }
  TBasedxReportLink* GetReportLink() override { return FLink; }
  TWinControl* GetTreeContainerParent() override { return Panel; }
  void UpdateState() override { ++States; }
  TPanel* Panel;
  int States = 0;

private:
  TBasedxReportLink* FLink;
};

class TreeViewTest : public ExplorerTest {
protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    Window = std::make_unique<TForm>(nullptr);
    Window->SetBounds(10, 10, 260, 320);
    Host = std::make_unique<TTreeHost>(Window.get(), Link);
  }
  void TearDown() override {
    Container.reset();
    Host.reset();
    Window.reset();
    ExplorerTest::TearDown();
  }
  void Open() {
    Container.reset(dynamic_cast<TCustomdxPSExplorerTreeViewContainer*>(
        TCustomdxPSExplorer::CreateExplorerTreeContainer(Explorer, Host.get())));
    ASSERT_NE(Container, nullptr);
    ASSERT_NE(Tree(), nullptr);
    Window->Show();
    Explorer->BuildTree(Container.get());
    Tree()->SetFocus();
    Pump();
  }
  TCustomTreeView* Tree() const { return Container ? Container->GetTreeView() : nullptr; }
  // The tree's texts, depth first, children of collapsed nodes left out,
  // each indented by its level.
  std::vector<std::string> Shown() const {
    std::vector<std::string> R;
    for (TTreeNode* N = Tree()->GetItems()->GetFirstNode(); N; N = N->GetNext())
      if (N->IsVisible() || N->Level() == 0) R.push_back(std::string(size_t(N->Level()) * 2, ' ') + N->GetText());
    return R;
  }
  TTreeNode* NodeOf(TCustomdxPSExplorerItem* AItem) const { return Container->FindNode(AItem); }
  bool IsBold(TTreeNode* N) const {
    TVITEMA I{};
    I.mask = TVIF_STATE;
    I.hItem = N->ItemId();
    I.stateMask = TVIS_BOLD;
    SendMessageA(Tree()->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&I));
    return (I.state & TVIS_BOLD) != 0;
  }
  void Select(TCustomdxPSExplorerItem* AItem) {
    Container->SetSelectedItem(AItem);
    Pump();
  }

  std::unique_ptr<TForm> Window;
  std::unique_ptr<TTreeHost> Host;
  std::unique_ptr<TCustomdxPSExplorerTreeViewContainer> Container;
};

}  // namespace

TEST_F(TreeViewTest, TheTreeShowsFoldersFirstAndReadsAFolderWhenItOpens) {
  fs::create_directories(*Dir / "Later");
  SaveReport("Later/inner.rps");
  SaveReport("alpha.rps");
  fs::create_directories(*Dir / "Empty");
  Open();
  EXPECT_NE(dynamic_cast<TdxPSExplorerTreeView*>(Tree()), nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Root", "  Empty", "  Later", "  alpha"}));
  TTreeNode* Later = NodeOf(Explorer->GetRoot()->FindFolderByName("Later"));
  ASSERT_NE(Later, nullptr);
  EXPECT_TRUE(Later->GetHasChildren());
  EXPECT_EQ(Later->Count(), 0);
  Later->Expand(false);
  Pump();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Root", "  Empty", "  Later", "    inner", "  alpha"}));
  // The loaded report is drawn bold.
  Explorer->LoadItem(Explorer->GetRoot()->FindItemByName("alpha"), Link);
  Select(Explorer->GetRoot()->FindFolderByName("Later"));
  TRect Area;
  GetWindowRect(Tree()->Handle(), &Area);
  pvtest::ExpectScreenMatchesGolden("preview/explorer", Area, "explorer_tree.png", TreePoints);
  // The root stays open.
  TTreeNode* Root = Tree()->GetItems()->GetFirstNode();
  Root->Collapse(false);
  EXPECT_TRUE(Root->GetExpanded());
}

TEST_F(TreeViewTest, RefreshKeepsTheOpenFoldersAndTheSelection) {
  fs::create_directories(*Dir / "a/b");
  fs::create_directories(*Dir / "c");
  SaveReport("a/b/deep.rps");
  SaveReport("c/other.rps");
  Open();
  NodeOf(Explorer->GetRoot()->FindFolderByName("a"))->Expand(false);
  TdxPSExplorerFolder* B = Explorer->GetRoot()->FindFolderByName("a")->FindFolderByName("b");
  NodeOf(B)->Expand(false);
  Select(B->FindItemByName("deep"));
  const std::vector<std::string> Before = Shown();
  Explorer->Refresh();
  Pump();
  EXPECT_EQ(Shown(), Before);
  ASSERT_NE(Tree()->GetSelected(), nullptr);
  EXPECT_EQ(Tree()->GetSelected()->GetText(), "deep");
  EXPECT_EQ(Container->GetSelectedItem()->GetParent()->GetName(), "b");
  // F5 does the same from the keyboard.
  sxtest::Key(VK_F5);
  Pump();
  EXPECT_EQ(Shown(), Before);
  EXPECT_EQ(Tree()->GetSelected()->GetText(), "deep");
}

TEST_F(TreeViewTest, DeleteAsksFirstAndLeavesTheRootAlone) {
  SaveReport("r.rps");
  Open();
  Select(Explorer->GetRoot());
  {
    TDialogScript Script;  // no answers: a question would fail the test
    sxtest::Key(VK_DELETE);
    Pump();
    EXPECT_TRUE(Script.Asked().empty());
  }
  TdxPSExplorerItem* R = Explorer->GetRoot()->FindItemByName("r");
  Select(R);
  struct Case {
    int Answer;
    bool Kept;
  } Cases[] = {{IDNO, true}, {IDYES, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Answer);
    TDialogScript Script;
    Script.Then(C.Answer);
    sxtest::Key(VK_DELETE);
    Pump();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Text, "Delete Item \"r\" ?");
    EXPECT_EQ(fs::exists(*Dir / "r.rps"), C.Kept);
    EXPECT_EQ(Shown().size(), C.Kept ? 2u : 1u);
  }
}

TEST_F(TreeViewTest, RenamingInPlaceKeepsTheSiblingRuleAndTheLoadedItem) {
  SaveReport("one.rps");
  SaveReport("two.rps");
  Open();
  TdxPSExplorerItem* One = Explorer->GetRoot()->FindItemByName("one");
  TdxPSExplorerItem* Two = Explorer->GetRoot()->FindItemByName("two");
  // Ctrl+Enter loads the selected item; F2 on the loaded item starts
  // nothing; the loaded item is bold.
  Select(Two);
  sxtest::Key(VK_RETURN, /*Ctrl=*/true);
  Pump();
  EXPECT_EQ(Explorer->GetLoadedItem(), Two);
  EXPECT_TRUE(IsBold(NodeOf(Two)));
  EXPECT_FALSE(IsBold(NodeOf(One)));
  Select(Two);
  sxtest::Key(VK_F2);
  Pump();
  EXPECT_FALSE(Tree()->IsEditing());
  // A sibling's name is refused with the message and the edit opens again.
  Select(One);
  sxtest::Key(VK_F2);
  Pump();
  ASSERT_TRUE(Tree()->IsEditing());
  {
    TDialogScript Script;
    Script.Then(IDOK);
    sxtest::Type("two");
    sxtest::Key(VK_RETURN);
    Pump();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Text,
              "Cannot rename item \"one\". An item with name \"two\" already exists. Specify a different name.");
    Pump();
    EXPECT_TRUE(Tree()->IsEditing());
    EXPECT_EQ(One->GetName(), "one");
  }
  // Signs a name cannot hold are dropped as they are typed.
  sxtest::Type("fi/ve");
  sxtest::Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Tree()->IsEditing());
  EXPECT_EQ(One->GetName(), "five");
  EXPECT_EQ(NodeOf(One)->GetText(), "five");
  EXPECT_TRUE(fs::exists(*Dir / "five.rps"));
  EXPECT_GT(Host->States, 0);
}

TEST_F(TreeViewTest, ANewFolderIsSelectedAndOfferedForRenaming) {
  Open();
  Select(Explorer->GetRoot());
  TdxPSExplorerFolder* F = Container->CreateFolder();
  Pump();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(Container->GetSelectedItem(), F);
  EXPECT_TRUE(Tree()->IsEditing());
  sxtest::Key(VK_ESCAPE);
  Pump();
  // Without a report link the host offers nothing to store.
  TTreeHost Bare(Window.get(), nullptr);
  std::unique_ptr<TCustomdxPSExplorerTreeContainer> Other(
      TCustomdxPSExplorer::CreateExplorerTreeContainer(Explorer, &Bare));
  EXPECT_FALSE(Other->CanCreateItem());
  EXPECT_TRUE(Container->CanCreateItem());
}

TEST_F(TreeViewTest, ThePropertiesDialogRenamesAndRefusesASiblingsName) {
  SaveReport("one.rps");
  SaveReport("two.rps");
  Open();
  TdxPSExplorerItem* One = Explorer->GetRoot()->FindItemByName("one");
  One->GetReportDocument()->BeginUpdate();
  One->GetReportDocument()->SetCaption("one");
  One->GetReportDocument()->CancelUpdate();
  Select(One);
  ASSERT_TRUE(Container->CanShowPropertySheets());
  TDialogScript Script;
  Script.Then(IDOK);
  bool Result = false;
  std::vector<std::function<void(TForm*)>> Steps = {
      [&](TForm* F) {
        auto* D = dynamic_cast<TdxfmPSReportProperties*>(F);
        ASSERT_NE(D, nullptr);
        TRect Area;
        GetWindowRect(D->Handle(), &Area);
        pvtest::ExpectScreenMatchesGolden("preview/explorer", Area, "report_properties.png", DialogPoints);
        EXPECT_EQ(D->GetCaption(), "\"one\"  Properties");
        EXPECT_FALSE(D->edName->GetReadOnly());
        D->edName->SetText("two");
        D->btnOK->Click();
      },
      [&](TForm* F) {
        auto* D = dynamic_cast<TdxfmPSReportProperties*>(F);
        ASSERT_NE(D, nullptr) << "a sibling's name keeps the dialog open";
        EXPECT_EQ(D->edName->GetSelText(), "two");
        D->edName->SetText("three");
        D->btnOK->Click();
      },
  };
  // Each idle step of the modal loop (on the test clock) runs the next
  // step on the dialog.
  UseVirtualClock();
  struct TRealClock {
    ~TRealClock() { UseRealClock(); }
  } RealClockAfter;
  size_t Next = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    TForm* F = nullptr;
    for (Integer I = 0; I < Screen->FormCount(); ++I) {
      auto* Each = dynamic_cast<TForm*>(Screen->Forms(I));
      if (Each && Each->GetVisible() && Each->FormState().Contains(fsModal)) F = Each;
    }
    if (!F || Next >= Steps.size()) {
      ADD_FAILURE() << "no dialog to drive, or still open after " << Next << " steps";
      if (F) F->SetModalResult(mrCancel);
      return false;
    }
    Steps[Next++](F);
    return true;
  });
  Result = ShowSelectedItemProperties(Container.get());
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_TRUE(Result);
  EXPECT_EQ(Next, Steps.size());
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Text,
            "Cannot rename item \"one\". An item with name \"two\" already exists. Specify a different name.");
  EXPECT_EQ(One->GetName(), "three");
  EXPECT_EQ(NodeOf(One)->GetText(), "three");
  EXPECT_TRUE(fs::exists(*Dir / "three.rps"));
}

TEST_F(TreeViewTest, AFolderDragsIntoAnotherButNotIntoItsOwnSubfolder) {
  fs::create_directories(*Dir / "a/inner");
  fs::create_directories(*Dir / "b");
  Open();
  TdxPSExplorerFolder* A = Explorer->GetRoot()->FindFolderByName("a");
  TdxPSExplorerFolder* B = Explorer->GetRoot()->FindFolderByName("b");
  NodeOf(A)->Expand(false);
  Pump();
  TdxPSExplorerFolder* Inner = A->FindFolderByName("inner");
  auto Centre = [this](TCustomdxPSExplorerItem* I) {
    const TRect R = NodeOf(I)->DisplayRect(true);
    return Tree()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  };
  // Press, move in steps with the queue run after each, release.
  auto Drag = [](TPoint From, TPoint To) {
    auto& D = HeadlessDisplay();
    D.MouseMove(From.X, From.Y);
    D.MouseDown(From.X, From.Y);
    Pump();
    for (int I = 1; I <= 6; ++I) {
      D.MouseMove(From.X + (To.X - From.X) * I / 6, From.Y + (To.Y - From.Y) * I / 6);
      Pump();
    }
    D.MouseUp(To.X, To.Y);
    Pump();
  };
  // Into a sibling folder: moved on disk and in the tree.
  Select(A);
  Drag(Centre(A), Centre(B));
  EXPECT_EQ(A->GetParent(), B);
  EXPECT_TRUE(fs::is_directory(*Dir / "b/a/inner"));
  EXPECT_EQ(NodeOf(A)->GetParent(), NodeOf(B));
  // Into its own subfolder: refused while dragging.
  EXPECT_FALSE(A->CanMoveChecked(Inner));
  // The root does not drag.
  EXPECT_FALSE(Container->CanDragNode(NodeOf(Explorer->GetRoot())));
}

namespace {
// Press on From and move to To in steps, the queue run after each; the
// button stays down.
void PressAndMoveTo(TPoint From, TPoint To) {
  auto& D = HeadlessDisplay();
  D.MouseMove(From.X, From.Y);
  D.MouseDown(From.X, From.Y);
  Application->ProcessMessages();
  for (int I = 1; I <= 6; ++I) {
    D.MouseMove(From.X + (To.X - From.X) * I / 6, From.Y + (To.Y - From.Y) * I / 6);
    Application->ProcessMessages();
  }
}

void Release(TPoint At) {
  HeadlessDisplay().MouseUp(At.X, At.Y);
  Application->ProcessMessages();
}

// The clock moves on and the timers due run.
void Wait(DWORD Ms) {
  AdvanceClock(Ms);
  Application->ProcessMessages();
}
}  // namespace

TEST_F(TreeViewTest, WhileDraggingAPausedFolderOpensAndTheBottomEdgeScrolls) {
  UseVirtualClock();
  struct TRealClock {
    ~TRealClock() { UseRealClock(); }
  } RealClockAfter;
  fs::create_directories(*Dir / "a");
  fs::create_directories(*Dir / "b/inner");
  for (int I = 0; I < 20; ++I) SaveReport("r" + std::to_string(100 + I) + ".rps");
  Open();
  auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(Tree());
  ASSERT_NE(TV, nullptr);
  TdxPSExplorerFolder* A = Explorer->GetRoot()->FindFolderByName("a");
  TdxPSExplorerFolder* B = Explorer->GetRoot()->FindFolderByName("b");
  auto Centre = [this](TCustomdxPSExplorerItem* I) {
    const TRect R = NodeOf(I)->DisplayRect(true);
    return Tree()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  };
  Select(A);
  PressAndMoveTo(Centre(A), Centre(B));
  // The dragged node's picture follows the pointer.
  ASSERT_NE(TV->GetDragImages(), nullptr);
  EXPECT_TRUE(ImageListDragShowing());
  const TTreeNode* BNode = NodeOf(B);
  EXPECT_FALSE(BNode->GetExpanded());
  Wait(499);
  EXPECT_FALSE(BNode->GetExpanded());
  Wait(2);
  EXPECT_TRUE(BNode->GetExpanded()) << "half a second over a collapsed folder opens it";
  // Resting at the bottom edge scrolls a line every 80 ms.
  const TPoint Bottom = Tree()->ClientToScreen(TPoint{60, Tree()->ClientHeight() - 5});
  HeadlessDisplay().MouseMove(Bottom.X, Bottom.Y);
  Application->ProcessMessages();
  const Integer Top0 = GetScrollPos(Tree()->Handle(), SB_VERT);
  Wait(80);
  const Integer Top1 = GetScrollPos(Tree()->Handle(), SB_VERT);
  Wait(80);
  const Integer Top2 = GetScrollPos(Tree()->Handle(), SB_VERT);
  EXPECT_EQ(Top1, Top0 + 1);
  EXPECT_EQ(Top2, Top0 + 2);
  Release(Bottom);
  EXPECT_EQ(TV->GetDragImages(), nullptr);
  EXPECT_FALSE(ImageListDragShowing());
  EXPECT_FALSE(TV->GetExpandTimer()->GetEnabled());
  EXPECT_FALSE(TV->GetScrollTimer()->GetEnabled());
}

TEST_F(TreeViewTest, TheScrollZonesLieAlongEachEdge) {
  Open();
  auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(Tree());
  ASSERT_NE(TV, nullptr);
  const Integer W = TV->ClientWidth(), H = TV->ClientHeight();
  struct TCase {
    TPoint P;
    unsigned Zones;
  };
  const TCase Cases[] = {
      {{W / 2, H / 2}, 0},
      {{29, H / 2}, tvszLeft},
      {{30, H / 2}, 0},
      {{W / 2, 0}, tvszTop},
      {{W - 30, H / 2}, tvszRight},
      {{W - 31, H / 2}, 0},
      {{W / 2, H - 1}, tvszBottom},
      {{0, H - 1}, tvszLeft | tvszBottom},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(TV->ScrollZonesAt(C.P), C.Zones) << C.P.X << ", " << C.P.Y;
}

TEST_F(TreeViewTest, ABrokenItemIsGreyAndTheDragImageHoldsTheNodesPictureAndText) {
  SaveReport("fine.rps");
  SaveReport("broken.rps");
  Open();
  auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(Tree());
  ASSERT_NE(TV, nullptr);
  TdxPSExplorerItem* Broken = Explorer->GetRoot()->FindItemByName("broken");
  Broken->SetHasInvalidData(true);
  Select(Explorer->GetRoot());
  TV->Repaint();
  // The darkest pixel of each label (the text is smoothed, so its darkest
  // pixels are the text colour or near it), as R + G + B.
  auto Darkest = [&](TCustomdxPSExplorerItem* I) {
    const TRect R = NodeOf(I)->DisplayRect(true);
    int Min = 3 * 255;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X) {
        const COLORREF C = sxtest::PixelAt(TV, X, Y);
        Min = std::min(Min, int(GetRValue(C)) + int(GetGValue(C)) + int(GetBValue(C)));
      }
    return Min;
  };
  const COLORREF Grey = GetSysColor(COLOR_GRAYTEXT);
  const int GreySum = int(GetRValue(Grey)) + int(GetGValue(Grey)) + int(GetBValue(Grey));
  EXPECT_GE(Darkest(Broken), GreySum - 30);
  EXPECT_LE(Darkest(Explorer->GetRoot()->FindItemByName("fine")), 100);
  // The drag picture: the node's image at (0, 1) and its text, on white.
  std::unique_ptr<TBitmap> Image(TV->CreateDragImage(NodeOf(Broken)));
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->GetHeight(), Integer(SendMessageA(TV->Handle(), TVM_GETITEMHEIGHT, 0, 0)));
  const Integer ImageWidth = TV->GetImages()->GetWidth();
  Image->Canvas()->SetFont(TV->GetFont());
  EXPECT_EQ(Image->GetWidth(), Image->Canvas()->TextWidth("broken") + ImageWidth + 3);
  EXPECT_EQ(Image->Canvas()->GetPixel(Image->GetWidth() - 1, 0), clWhite);
  bool Text = false;
  for (Integer X = ImageWidth + 2; X < Image->GetWidth(); ++X)
    for (Integer Y = 0; Y < Image->GetHeight(); ++Y) Text = Text || Image->Canvas()->GetPixel(X, Y) != clWhite;
  EXPECT_TRUE(Text);
}

TEST_F(TreeViewTest, AFlatTreeDrawsAShadowFrameInItsBorder) {
  Open();
  auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(Tree());
  ASSERT_NE(TV, nullptr);
  ASSERT_TRUE(TV->GetFlat());
  RedrawWindow(TV->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  TRect W;
  GetWindowRect(TV->Handle(), &W);
  auto& D = HeadlessDisplay();
  EXPECT_EQ(D.ScreenPixel(W.Left, W.Top + 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(D.ScreenPixel(W.Right - 1, W.Bottom - 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(D.ScreenPixel(W.Left + 1, W.Top + 10), GetSysColor(COLOR_WINDOW));
}

TEST_F(TreeViewTest, AnItemsHintIsItsSummaryPlacedBelowAndRightOfItsText) {
  SaveReport("tipped.rps");
  Open();
  auto* TV = dynamic_cast<TdxPSExplorerTreeView*>(Tree());
  ASSERT_NE(TV, nullptr);
  TdxPSExplorerItem* Item = Explorer->GetRoot()->FindItemByName("tipped");
  const AnsiString Tip = Item->GetInfoTip();
  ASSERT_FALSE(Tip.empty());
  const TRect Text = NodeOf(Item)->DisplayRect(true);
  THintInfo Info;
  Info.HintControl = TV;
  Info.CursorPos = TPoint{Text.Left + 2, Text.Top + 2};
  TV->Perform(CM_HINTSHOW, 0, LPARAM(&Info));
  EXPECT_EQ(Info.HintStr, Tip + " ");
  EXPECT_EQ(Info.CursorRect, Text);
  const TPoint Corner = TV->ClientToScreen(Text.TopLeft());
  EXPECT_EQ(Info.HintPos.X, Corner.X + GetSystemMetrics(SM_CXCURSOR));
  EXPECT_EQ(Info.HintPos.Y, Corner.Y + GetSystemMetrics(SM_CYCURSOR));
  EXPECT_EQ(Info.HintMaxWidth, TV->ClientWidth());
  // While the window's hook says no (a bar in its menu mode), the default
  // hint stays.
  {
    const TdxCheckOptionalHook Saved = CheckOptionalHookProc;
    CheckOptionalHookProc = [] { return false; };
    THintInfo Refused;
    Refused.HintControl = TV;
    Refused.HintStr = "default";
    Refused.CursorPos = Info.CursorPos;
    TV->Perform(CM_HINTSHOW, 0, LPARAM(&Refused));
    CheckOptionalHookProc = Saved;
    EXPECT_EQ(Refused.HintStr, "default");
  }
  // Over a folder (no summary) the default hint stays.
  THintInfo Folder;
  Folder.HintControl = TV;
  Folder.HintStr = "default";
  const TRect Root = Tree()->GetItems()->GetFirstNode()->DisplayRect(true);
  Folder.CursorPos = TPoint{Root.Left + 2, Root.Top + 2};
  TV->Perform(CM_HINTSHOW, 0, LPARAM(&Folder));
  EXPECT_EQ(Folder.HintStr, "default");
}

TEST_F(TreeViewTest, ThePropertiesDialogWearsTheReportsIconAndFollowsTheTheme) {
  SaveReport("loaded.rps");
  Open();
  TdxPSExplorerItem* Item = Explorer->GetRoot()->FindItemByName("loaded");
  Explorer->LoadItem(Item, Link);
  Select(Item);
  UseVirtualClock();
  struct TRestore {
    ~TRestore() {
      SetThemeBinding(nullptr);
      UseRealClock();
    }
  } Restore;
  // The loaded report's name cannot change: without themes its box shows
  // the button face; with them the page's face shows through the
  // read-only fields and the name keeps its own colour.
  struct TCase {
    const char* Name;
    bool Themed;
    TColor NameColour;
  };
  const TCase Cases[] = {{"classic", false, clBtnFace}, {"themed", true, clWindow}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Themed) SetThemeBinding(std::make_unique<cxtest::TTestThemeBinding>());
    bool Checked = false;
    HeadlessDisplay().SetIdleHandler([&] {
      TForm* F = nullptr;
      for (Integer I = 0; I < Screen->FormCount(); ++I) {
        auto* Each = dynamic_cast<TForm*>(Screen->Forms(I));
        if (Each && Each->GetVisible() && Each->FormState().Contains(fsModal)) F = Each;
      }
      auto* D = dynamic_cast<TdxfmPSReportProperties*>(F);
      if (D && !Checked) {
        Checked = true;
        EXPECT_NE(SendMessageA(D->Handle(), WM_GETICON, ICON_BIG, 0), 0);
        EXPECT_TRUE(D->edName->GetReadOnly());
        EXPECT_EQ(D->edName->GetColor(), C.NameColour);
        EXPECT_TRUE(D->edCreator->GetParentColor());
        EXPECT_EQ(D->edCreationDate->GetParentBackground(), C.Themed);
      }
      if (F) F->SetModalResult(mrCancel);
      return F != nullptr;
    });
    ShowSelectedItemProperties(Container.get());
    HeadlessDisplay().SetIdleHandler(nullptr);
    EXPECT_TRUE(Checked);
  }
}
