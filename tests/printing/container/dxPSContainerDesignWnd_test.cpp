// The container link's design window: the link's designer reaching it, the
// tabs the link's options show, the option boxes, the two trees changed by
// clicks on their check pictures and by Space (descendants follow, parents
// gray), Check All, Expand All and the popup menu, the aggregated links in
// and outside a form designer, Apply and Cancel keeping or putting back the
// link's lists, and each page against a reviewed picture.
#include "tests/printing/links/LinksTestSupport.h"

#include "tests/printing/links/DesignerTestSupport.h"

#include <filesystem>
#include <functional>
#include <set>

#include "platform/forms/Application.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/links/dxPSContainerDesignWnd.h"
#include "printing/links/dxPSContainerLnk.h"
#include "tests/support/FormInput.h"
#include "tests/support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace linktest {
namespace {

using TWindow = TdxfmCustomContainerDesignWindow;

// A container link a form designer may hold.
class TDesignedContainerLink : public TdxContainerReportLink {
  SX_CLASS(TDesignedContainerLink, TdxContainerReportLink)
public:
  explicit TDesignedContainerLink(TComponent* AOwner) : TdxContainerReportLink(AOwner) {}
  void SetDesigning(bool Value) { SetState(csDesigning, Value); }
};

// A control another link prints (so it can be aggregated consistently).
class TRowsControl : public TCustomControl {
  SX_CLASS(TRowsControl, TCustomControl)
public:
  explicit TRowsControl(TComponent* AOwner) : TCustomControl(AOwner) {}
};

// The rows link's own designer: no controls, closed by the test.
class TRowsDesigner : public TStandarddxReportLinkDesignWindow {
  SX_CLASS(TRowsDesigner, TStandarddxReportLinkDesignWindow)
public:
  explicit TRowsDesigner(TComponent* AOwner) : TStandarddxReportLinkDesignWindow(AOwner) {}
};

// Records the menu the popup controller was asked to show.
class TRecordingPopupBuilder : public TAbstractdxPSPopupMenuBuilder {
  SX_CLASS(TRecordingPopupBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TRecordingPopupBuilder() = default;
  TObject* BuildPopup(TControl*, TPopupMenu* APopupMenu) override { return APopupMenu; }
  void FreePopup(TObject*& AMenuObject) override { AMenuObject = nullptr; }
  void InvokePopup(Integer, Integer, TObject* AMenuObject, TControl* AControl) override {
    Shown = static_cast<TPopupMenu*>(AMenuObject);
    Control = AControl;
  }
  static inline TPopupMenu* Shown = nullptr;
  static inline TControl* Control = nullptr;
};

class ContainerDesignTest : public LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    UseVirtualClock();
    Form->SetName("Form1");
    Form->SetColor(clBtnFace);
    Panel = Add<TPanel>(Form.get(), 10, 10, 200, 120, "Panel1");
    Edit = Add<TEdit>(Panel, 10, 10, 100, 21, "Edit1");
    Check = Add<TCheckBox>(Panel, 10, 40, 100, 17, "Check1");
    Label = Add<TLabel>(Form.get(), 220, 10, 80, 13, "Label1");
    Link = dynamic_cast<TdxCustomContainerReportLink*>(Printer->AddLink(Form.get()));
    ASSERT_NE(Link, nullptr);
    Link->SetCaption("Form report");
    TRecordingPopupBuilder::Shown = nullptr;
    TRecordingPopupBuilder::Control = nullptr;
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    PSPopupMenuController()->UnregisterBuilder(TRecordingPopupBuilder::StaticClass());
    UnregisterReportLink(TRowsLink::StaticClass(), TRowsControl::StaticClass(), nullptr);
    UnregisterReportLink(TRowsLink::StaticClass(), TRowsControl::StaticClass(), TRowsDesigner::StaticClass());
    UnregisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
    UnregisterReportLink(TDesignedContainerLink::StaticClass(), TForm::StaticClass(), nullptr);
    UnregisterReportLink(TDesignedContainerLink::StaticClass(), TPanel::StaticClass(), nullptr);
    LinksTest::TearDown();
    UseRealClock();
  }
  template <class T>
  T* Add(TWinControl* AParent, Integer L, Integer T0, Integer W, Integer H, const char* Name) {
    auto* C = new T(Form.get());
    C->SetName(Name);
    C->SetParent(AParent);
    C->SetBounds(L, T0, W, H);
    return C;
  }
  using TWindowPtr = std::unique_ptr<TWindow, void (*)(TWindow*)>;
  // A window for L, initialized as its designer run would and shown.
  TWindowPtr Open(TdxCustomContainerReportLink* L) {
    TWindowPtr W(dxPSCreateForm<TWindow>(nullptr), [](TWindow* F) { dxPSFreeForm(F); });
    W->SetReportLink(L);
    L->UpdateDesignerTabs(W.get());
    W->Initialize();
    W->Show();
    Application->ProcessMessages();
    return W;
  }
  // A container link held by a form designer, on the same form.
  TDesignedContainerLink* DesignedLink() {
    RegisterReportLink(TDesignedContainerLink::StaticClass(), TForm::StaticClass(), nullptr);
    auto* L = new TDesignedContainerLink(Form.get());
    L->SetComponentPrinter(Printer);
    L->SetComponent(Form.get());
    L->SetCaption("Designed report");
    L->SetDesigning(true);
    return L;
  }
  // A link of the rows kind on a control of the form (aggregated
  // consistently) or on a component that is no control (inconsistently).
  TRowsLink* RowsLink(bool AOnControl, const char* ACaption) {
    TComponent* Source = nullptr;
    if (AOnControl) {
      RegisterReportLink(TRowsLink::StaticClass(), TRowsControl::StaticClass(), nullptr);
      Source = Add<TRowsControl>(Form.get(), 220, 40, 100, 60, "Rows1");
    } else {
      RegisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
      Source = new TRowsSource(Form.get());
    }
    auto* L = new TRowsLink(Form.get());
    L->SetComponentPrinter(Printer);
    L->SetComponent(Source);
    L->SetCaption(ACaption);
    return L;
  }
  // The window's picture beside the test program, for a person to see.
  static void Shot(TForm* F, const std::string& Name) {
    TRect R;
    GetWindowRect(F->Handle(), &R);
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath(Name + ".png"), &R);
  }
  static TTreeNode* NodeOf(TTreeView* T, TComponent* C) {
    for (Integer I = 0; I < T->GetItems()->Count(); ++I) {
      TTreeNode* N = T->GetItems()->Item(I);
      if (dxNodeObject(N) && dxNodeObject(N)->Component == C) return N;
    }
    return nullptr;
  }
  static Integer StateOf(TTreeView* T, TComponent* C) {
    TTreeNode* N = NodeOf(T, C);
    return N && dxNodeObject(N) ? dxNodeObject(N)->State : -1;
  }
  // The state picture the tree shows for the node (0 none).
  static UINT StateImageOf(TTreeView* T, TComponent* C) {
    TVITEMA I;
    I.mask = TVIF_HANDLE | TVIF_STATE;
    I.hItem = NodeOf(T, C)->ItemId();
    I.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(T->Handle(), TVM_GETITEMA, 0, LPARAM(&I));
    return (I.state & TVIS_STATEIMAGEMASK) >> 12;
  }
  // The middle of the node's check picture, in the tree's client area.
  static TPoint CheckPoint(TTreeView* T, TComponent* C) {
    const TRect R = NodeOf(T, C)->DisplayRect(true);
    return {R.Left - 2 - 8, (R.Top + R.Bottom) / 2};
  }
  void ClickCheck(TTreeView* T, TComponent* C) {
    const TPoint P = CheckPoint(T, C);
    sxtest::ClickAt(T, P.X, P.Y);
    Application->ProcessMessages();
  }
  void SpaceOn(TTreeView* T, TComponent* C) {
    T->SetFocus();
    T->SetSelected(NodeOf(T, C));
    sxtest::Key(VK_SPACE);
    Application->ProcessMessages();
  }
  // Runs the link's designer; each idle of its modal loop runs the next step.
  bool RunDesigner(TBasedxReportLink* L, std::vector<std::function<void(TWindow*)>> Steps) {
    return RunDesignerSteps<TWindow>(L, [L] { return dynamic_cast<TWindow*>(L->GetDesignWindow()); }, Steps);
  }

  TPanel* Panel = nullptr;  // the controls are owned by Form
  TEdit* Edit = nullptr;
  TCheckBox* Check = nullptr;
  TLabel* Label = nullptr;
  TdxCustomContainerReportLink* Link = nullptr;
};

TEST_F(ContainerDesignTest, TheLinksDesignerIsTheContainerWindowOnItsOptionsPage) {
  EXPECT_EQ(Link->GetDesignerClass(), TWindow::StaticClass());
  ASSERT_TRUE(Link->CanDesignReport());
  // A link class registered without a designer still gets the window for
  // a form, and only for a form.
  RegisterReportLink(TDesignedContainerLink::StaticClass(), TForm::StaticClass(), nullptr);
  RegisterReportLink(TDesignedContainerLink::StaticClass(), TPanel::StaticClass(), nullptr);
  auto* Free = new TDesignedContainerLink(Form.get());
  Free->SetComponent(Form.get());
  EXPECT_EQ(Free->GetDesignerClass(), TWindow::StaticClass());
  Free->SetComponent(Panel);
  EXPECT_EQ(Free->GetDesignerClass(), nullptr);
  delete Free;

  const bool R = RunDesigner(Link, {[&](TWindow* W) {
    EXPECT_EQ(W->GetReportLink(), Link);
    EXPECT_EQ(W->PageControl1->GetActivePage(), W->tshOptions);
    EXPECT_EQ(W->GetCaption(), "Format Report");
    EXPECT_TRUE(W->Options.Contains(psfoSizeGrip));
    EXPECT_EQ(W->tshOptions->GetCaption(), "Options");
    EXPECT_EQ(W->tshReportLinks->GetCaption(), "Aggregated Designers");
    EXPECT_EQ(W->tshControls->GetCaption(), "Controls");
    EXPECT_EQ(W->tshHiddenControls->GetCaption(), "Hidden Controls");
    EXPECT_EQ(W->chbxTransparentContainers->GetCaption(), "C&ontainers");
    EXPECT_EQ(W->btnLinksDesign->GetCaption(), "D&esign...");
    EXPECT_EQ(W->miControlsUncheckAllChildren->GetCaption(), "Uncheck &All Children");
    EXPECT_EQ(W->miControlsCheckStandardControls->GetCaption(), "Check Standard Unprintable Controls");
    // Nothing aggregated: the links page hides itself; no form designer:
    // no hidden controls page.
    EXPECT_TRUE(W->tshOptions->GetTabVisible());
    EXPECT_FALSE(W->tshReportLinks->GetTabVisible());
    EXPECT_TRUE(W->tshControls->GetTabVisible());
    EXPECT_FALSE(W->tshHiddenControls->GetTabVisible());
    W->SetModalResult(mrCancel);
  }});
  EXPECT_FALSE(R);
  EXPECT_EQ(Link->GetDesignWindow(), nullptr);
}

TEST_F(ContainerDesignTest, TheLinksOptionsChooseTheTabs) {
  TRowsLink* Rows = RowsLink(false, "Rows");
  struct TCase {
    bool ReportLinks, AutoHide, Controls, Aggregated;
    bool WantLinks, WantControls;
  };
  const TCase Cases[] = {
      {true, true, true, false, false, true},  {true, true, true, true, true, true},
      {true, false, true, false, true, true},  {false, false, true, true, false, true},
      {true, true, false, true, true, false},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::to_string(&K - Cases));
    Link->GetOptionsDesignerTabs()->SetReportLinks(K.ReportLinks);
    Link->GetOptionsDesignerTabs()->SetAutoHideReportLinksIfEmpty(K.AutoHide);
    Link->GetOptionsDesignerTabs()->SetControls(K.Controls);
    Link->DisaggregateAllLinks();
    if (K.Aggregated) Link->AggregateLink(Rows);
    auto W = Open(Link);
    EXPECT_EQ(W->tshReportLinks->GetTabVisible(), K.WantLinks);
    EXPECT_EQ(W->tshControls->GetTabVisible(), K.WantControls);
  }
}

// Each box sets its option and marks the window modified; filling the
// boxes from the link changes nothing.
TEST_F(ContainerDesignTest, TheOptionBoxesSetTheLinksOptions) {
  auto W = Open(Link);
  EXPECT_FALSE(W->GetModified());
  auto* T = Link->GetOptionsTransparent();
  auto* P = Link->GetOptionsPagination();
  struct TCase {
    TCheckBox* Box;
    std::function<bool()> Option;
  };
  const TCase Cases[] = {
      {W->chbxTransparentRoot, [&] { return T->GetRoot(); }},
      {W->chbxTransparentControls, [&] { return T->GetControls(); }},
      {W->chbxTransparentContainers, [&] { return T->GetContainers(); }},
      {W->chbxTransparentGraphics, [&] { return T->GetGraphics(); }},
      {W->chbxPaginateByControlDetails, [&] { return P->GetControlDetails(); }},
      {W->chbxPaginateByControls, [&] { return P->GetControls(); }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Box->GetName());
    EXPECT_EQ(K.Box->GetChecked(), K.Option());
    const bool Was = K.Option();
    W->SetModified(false);
    sxtest::ClickAt(K.Box, 6, 8);
    Application->ProcessMessages();
    EXPECT_EQ(K.Option(), !Was);
    EXPECT_TRUE(W->GetModified());
  }
  for (TControl* C : std::initializer_list<TControl*>{W->chbxTransparentGroups, W->chbxTransparentItems,
                                                      W->chbxPaginateByGroups, W->chbxPaginateByItems, W->lblSize,
                                                      W->chbxAutoWidth})
    EXPECT_FALSE(C->GetVisible()) << C->GetName();
  // Restoring the defaults refills the boxes without a click's effect.
  W->SetModified(false);
  W->RestoreDefaultsClick(nullptr);
  EXPECT_TRUE(W->chbxTransparentRoot->GetChecked());
  EXPECT_FALSE(W->chbxTransparentGraphics->GetChecked());
  EXPECT_TRUE(T->GetRoot());
}

// The controls tree: a click on a check picture or Space changes a node,
// its descendants follow, its ancestors gray; the form's own node stays.
TEST_F(ContainerDesignTest, ClicksAndSpaceChangeTheControlsTree) {
  auto W = Open(Link);
  W->PageControl1->SetActivePage(W->tshControls);
  Application->ProcessMessages();
  TTreeView* T = W->tvControls;
  ASSERT_EQ(W->ActiveTreeView(), T);
  ASSERT_NE(NodeOf(T, Panel), nullptr);
  W->ExpandAll();
  std::string Typed;
  struct TTyped : TObject {
    std::string* Out;
    void Press(TObject*, char& Key) { *Out += Key; }
  } Rec;
  Rec.Out = &Typed;
  T->OnKeyPress = TKeyPressEvent(&Rec, &TTyped::Press);
  struct TStep {
    const char* Why;
    bool Space;
    TComponent* Node;
    bool Changes;
    Integer Form, Panel, Edit, Check;
    std::set<TComponent*> Excluded;
  };
  const TStep Steps[] = {
      {"click on the panel's box", false, Panel, true, 2, 0, 0, 0, {Panel, Edit, Check}},
      {"Space on the check box", true, Check, true, 2, 2, 0, 1, {Panel, Edit}},
      {"Space on the form", true, Form.get(), false, 2, 2, 0, 1, {Panel, Edit}},
      {"click on the form's box", false, Form.get(), false, 2, 2, 0, 1, {Panel, Edit}},
      {"click on the grayed panel's box", false, Panel, true, 1, 1, 1, 1, {}},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Why);
    W->SetModified(false);
    if (S.Space)
      SpaceOn(T, S.Node);
    else
      ClickCheck(T, S.Node);
    EXPECT_EQ(W->GetModified(), S.Changes);
    const std::pair<TComponent*, Integer> Want[] = {
        {Form.get(), S.Form}, {Panel, S.Panel}, {Edit, S.Edit}, {Check, S.Check}};
    for (auto [C, State] : Want) {
      EXPECT_EQ(StateOf(T, C), State) << C->GetName();
      EXPECT_EQ(StateImageOf(T, C), UINT(State + 1)) << C->GetName();
    }
    std::set<TComponent*> Excluded;
    for (TComponent* C : std::initializer_list<TComponent*>{Panel, Edit, Check, Label})
      if (Link->IsComponentExcluded(C)) Excluded.insert(C);
    EXPECT_EQ(Excluded, S.Excluded);
  }
  EXPECT_EQ(Typed, "") << "Space is no character for the tree";
  Shot(W.get(), "printing-container-design-controls-running");
  EXPECT_TRUE(W->IsTreeChanged());
}

// Check All and Expand All, as buttons and menu items, and when the menu
// offers them.
TEST_F(ContainerDesignTest, CheckAllExpandAllAndTheMenuFollowTheTree) {
  Link->ExcludeComponent(Edit);
  auto W = Open(Link);
  W->PageControl1->SetActivePage(W->tshControls);
  TTreeView* T = W->tvControls;
  EXPECT_EQ(StateOf(T, Panel), 2);
  EXPECT_EQ(StateOf(T, Form.get()), 2);
  EXPECT_TRUE(W->btnControlsCheckAll->GetEnabled());
  EXPECT_TRUE(W->btnControlsExpandAll->GetEnabled());
  struct TCase {
    TComponent* Selected;
    bool CheckAll, CheckChildren, UncheckChildren, ExpandAll;
  };
  const TCase Cases[] = {{Form.get(), true, true, true, true},
                         {Panel, true, true, true, true},
                         {Edit, true, false, false, true},
                         {Label, true, false, false, true}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Selected->GetName());
    T->SetSelected(NodeOf(T, K.Selected));
    W->UpdatePopupItems();
    EXPECT_EQ(W->miControlsCheckAll->GetEnabled(), K.CheckAll);
    EXPECT_EQ(W->miControlsCheckAllChildren->GetEnabled(), K.CheckChildren);
    EXPECT_EQ(W->miControlsUncheckAllChildren->GetEnabled(), K.UncheckChildren);
    EXPECT_EQ(W->miControlsExpandAll->GetEnabled(), K.ExpandAll);
  }
  // Uncheck All Children on the form: every control unchecked, the form
  // grayed (it cannot change).
  T->SetSelected(NodeOf(T, Form.get()));
  W->UpdatePopupItems();
  W->miControlsUncheckAllChildren->Click();
  for (TComponent* C : std::initializer_list<TComponent*>{Panel, Edit, Check, Label})
    EXPECT_TRUE(Link->IsComponentExcluded(C)) << C->GetName();
  EXPECT_EQ(StateOf(T, Form.get()), 2);
  W->UpdatePopupItems();
  EXPECT_FALSE(W->miControlsUncheckAllChildren->GetEnabled());
  // Check All: everything checked, the button has nothing left to do.
  sxtest::ClickAt(W->btnControlsCheckAll, 5, 5);
  Application->ProcessMessages();
  for (TComponent* C : std::initializer_list<TComponent*>{Form.get(), Panel, Edit, Check, Label})
    EXPECT_EQ(StateOf(T, C), 1) << C->GetName();
  EXPECT_EQ(Link->GetExcludedComponents()->GetCount(), 0);
  EXPECT_FALSE(W->btnControlsCheckAll->GetEnabled());
  // Expand All opens the panel.
  NodeOf(T, Panel)->Collapse(true);
  EXPECT_FALSE(NodeOf(T, Panel)->GetExpanded());
  sxtest::ClickAt(W->btnControlsExpandAll, 5, 5);
  Application->ProcessMessages();
  EXPECT_TRUE(NodeOf(T, Panel)->GetExpanded());
}

// A right-button release on a node selects and focuses it and shows the
// tree's menu through the popup controller.
TEST_F(ContainerDesignTest, ARightClickSelectsTheNodeAndShowsTheMenu) {
  PSPopupMenuController()->RegisterBuilder(TRecordingPopupBuilder::StaticClass());
  auto W = Open(Link);
  W->PageControl1->SetActivePage(W->tshControls);
  W->ExpandAll();
  TTreeView* T = W->tvControls;
  W->btnControlsExpandAll->SetFocus();
  const TRect R = NodeOf(T, Check)->DisplayRect(true);
  const TPoint P = T->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
  HeadlessDisplay().Click(P.X, P.Y, TInputButton::Right);
  Application->ProcessMessages();
  EXPECT_EQ(T->GetSelected(), NodeOf(T, Check));
  EXPECT_TRUE(T->Focused());
  EXPECT_EQ(TRecordingPopupBuilder::Shown, W->pmControls);
  EXPECT_EQ(TRecordingPopupBuilder::Control, T);
  EXPECT_FALSE(W->miControlsCheckAllChildren->GetEnabled());  // no children
}

// In a form designer the hidden controls show on their own page; leaving
// it after a change shows the controls tree as the link now sees it.
TEST_F(ContainerDesignTest, HiddenControlsInAFormDesigner) {
  TDesignedContainerLink* L = DesignedLink();
  auto W = Open(L);
  EXPECT_TRUE(W->tshHiddenControls->GetTabVisible());
  auto ClickTab = [&](TTabSheet* S) {
    const TRect Tab = W->PageControl1->TabRect(S->TabIndex());
    sxtest::ClickAt(W->PageControl1, Tab.Left + 5, Tab.Top + 5);
    Application->ProcessMessages();
    ASSERT_EQ(W->PageControl1->GetActivePage(), S);
  };
  ClickTab(W->tshHiddenControls);
  TTreeView* H = W->tvHiddenControls;
  ASSERT_EQ(W->ActiveTreeView(), H);
  ClickCheck(H, Panel);
  EXPECT_TRUE(L->IsComponentHidden(Panel));
  EXPECT_TRUE(L->IsComponentHidden(Edit));
  EXPECT_EQ(StateOf(H, Form.get()), 2);
  ASSERT_NE(NodeOf(W->tvControls, Panel), nullptr);  // not yet reloaded
  ClickTab(W->tshControls);
  EXPECT_EQ(NodeOf(W->tvControls, Panel), nullptr);
  EXPECT_NE(NodeOf(W->tvControls, Label), nullptr);
  EXPECT_FALSE(W->IsTreeChanged());
  // The menu's standard unprintable controls: a scroll bar of the form is
  // hidden and unhidden, both trees follow.
  // (The link knows the kinds by their registered classes.)
  const bool Registered = GetClass("TScrollBar") != nullptr;
  if (!Registered) RegisterClass(TScrollBar::StaticClass());
  auto* Bar = Add<TScrollBar>(Form.get(), 300, 200, 80, 17, "ScrollBar1");
  W->LoadData();
  ASSERT_NE(NodeOf(W->tvControls, Bar), nullptr);
  W->SetModified(false);
  W->miControlsUncheckStandardControls->Click();
  EXPECT_TRUE(W->GetModified());
  EXPECT_TRUE(L->IsComponentHidden(Bar));
  EXPECT_EQ(NodeOf(W->tvControls, Bar), nullptr);
  EXPECT_EQ(StateOf(W->tvHiddenControls, Bar), 0);
  W->miControlsCheckStandardControls->Click();
  EXPECT_FALSE(L->IsComponentHidden(Bar));
  EXPECT_EQ(StateOf(W->tvControls, Bar), 1);
  EXPECT_EQ(StateOf(W->tvHiddenControls, Bar), 1);
  if (!Registered) UnRegisterClass(TScrollBar::StaticClass());
}

// Outside a form designer only the aggregated list shows, filling the
// page, with the design button at the check-all buttons' height; a link
// aggregated inconsistently is drawn gray.
TEST_F(ContainerDesignTest, AggregatedLinksOutsideAFormDesigner) {
  TRowsLink* Good = RowsLink(true, "Rows on a control");
  TRowsLink* Odd = RowsLink(false, "Rows elsewhere");
  Link->AggregateLink(Good);
  Link->AggregateLink(Odd);
  auto W = Open(Link);
  ASSERT_TRUE(W->tshReportLinks->GetTabVisible());
  W->PageControl1->SetActivePage(W->tshReportLinks);
  Application->ProcessMessages();
  EXPECT_FALSE(W->pnlAvailableLinksSite->GetVisible());
  EXPECT_FALSE(W->pnlMoveButtonsSite->GetVisible());
  EXPECT_FALSE(W->lblAggregatedLinks->GetVisible());
  EXPECT_FALSE(W->btnLinksRemoveInconsistents->GetVisible());
  EXPECT_EQ(W->lbxAggregatedLinks->GetTop(), 0);
  EXPECT_EQ(W->lbxAggregatedLinks->GetHeight(), W->pnlAggregatedLinksSite->GetHeight());
  EXPECT_EQ(W->btnLinksDesign->GetTop(), W->btnControlsCheckAll->GetTop());
  ASSERT_EQ(W->lbxAggregatedLinks->GetItems()->GetCount(), 2);
  EXPECT_EQ(W->lbxAggregatedLinks->GetItems()->GetStrings(0), "Rows on a control");
  // The rows link has no designer of its own.
  EXPECT_FALSE(W->btnLinksDesign->GetEnabled());
  // With one, Design runs it for the focused link; its OK marks the window
  // modified, and a double click runs it too.
  UnregisterReportLink(TRowsLink::StaticClass(), TRowsControl::StaticClass(), nullptr);
  RegisterReportLink(TRowsLink::StaticClass(), TRowsControl::StaticClass(), TRowsDesigner::StaticClass());
  W->lbxAggregatedLinks->SetItemIndex(0);
  W->UpdateControlsState();
  ASSERT_TRUE(W->btnLinksDesign->GetEnabled());
  struct TCase {
    TModalResult Result;
    bool DoubleClick;
    bool Modified;
  };
  for (const TCase& K : {TCase{mrCancel, false, false}, TCase{mrOk, false, true}, TCase{mrOk, true, true}}) {
    SCOPED_TRACE(std::to_string(int(K.Result)) + (K.DoubleClick ? " by double click" : " by the button"));
    W->SetModified(false);
    bool Seen = false;  // the rows designer was open
    HeadlessDisplay().SetIdleHandler([&] {
      if (TAbstractdxReportLinkDesignWindow* D = Good->GetDesignWindow()) {
        Seen = dynamic_cast<TRowsDesigner*>(D) != nullptr;
        D->SetModalResult(K.Result);
      }
      return true;
    });
    if (K.DoubleClick) {
      const TRect R0 = W->lbxAggregatedLinks->ItemRect(0);
      sxtest::DoubleClickAt(W->lbxAggregatedLinks, R0.Left + 5, R0.Top + 3);
    } else {
      sxtest::ClickAt(W->btnLinksDesign, 5, 5);
    }
    Application->ProcessMessages();
    HeadlessDisplay().SetIdleHandler(nullptr);
    EXPECT_TRUE(Seen);
    EXPECT_EQ(W->GetModified(), K.Modified);
    EXPECT_EQ(Good->GetDesignWindow(), nullptr);
  }
  // The inconsistent one's text is gray, the other's dark.
  W->lbxAggregatedLinks->SetSelected(0, false);
  W->lbxAggregatedLinks->SetSelected(1, false);
  W->Repaint();
  Application->ProcessMessages();
  // The darkest pixel of an item's text: near black, or the gray text's.
  auto Darkest = [&](Integer Index) {
    const TRect R = W->lbxAggregatedLinks->ItemRect(Index);
    Integer Min = 255 * 3;
    for (Integer X = R.Left; X < R.Left + 80; ++X)
      for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
        const COLORREF P = sxtest::PixelAt(W->lbxAggregatedLinks, X, Y);
        Min = std::min<Integer>(Min, GetRValue(P) + GetGValue(P) + GetBValue(P));
      }
    return Min;
  };
  EXPECT_LT(Darkest(0), 3 * 60);
  const COLORREF Gray = ColorToRGB(clGrayText);
  EXPECT_GE(Darkest(1), GetRValue(Gray) + GetGValue(Gray) + GetBValue(Gray) - 30);
  EXPECT_LT(Darkest(1), 3 * 200);
  Shot(W.get(), "printing-container-design-links-running");
}

// In a form designer: add by button, double click and drag; Ctrl+A;
// remove by button and double click; Remove Unneeded; the lists share the
// width and the move buttons sit about the middle.
TEST_F(ContainerDesignTest, AggregatedLinksInAFormDesigner) {
  TRowsLink* Good = RowsLink(true, "Rows on a control");
  TRowsLink* Odd = RowsLink(false, "Rows elsewhere");
  TDesignedContainerLink* L = DesignedLink();
  auto W = Open(L);
  W->PageControl1->SetActivePage(W->tshReportLinks);
  Application->ProcessMessages();
  TListBox* Available = W->lbxAvailableLinks;
  TListBox* Aggregated = W->lbxAggregatedLinks;
  ASSERT_TRUE(W->pnlAvailableLinksSite->GetVisible());
  EXPECT_EQ(W->pnlAvailableLinksSite->GetWidth(), W->pnlAggregatedLinksSite->GetWidth());
  const Integer Mid = W->pnlMoveButtonsSite->GetHeight() / 2;
  EXPECT_EQ(W->sbtnAdd->BoundsRect().Bottom, Mid - 3);
  EXPECT_EQ(W->sbtnRemove->GetTop(), Mid + 3);
  // The rich edit's and the other container's links can't be aggregated.
  std::vector<std::string> Names;
  for (Integer I = 0; I < Available->GetItems()->GetCount(); ++I) Names.push_back(Available->GetItems()->GetStrings(I));
  EXPECT_EQ(Names, (std::vector<std::string>{"Rows on a control", "Rows elsewhere"}));
  // Ctrl+A and the add button take both.
  Available->SetFocus();
  sxtest::Key('A', true);
  Application->ProcessMessages();
  EXPECT_EQ(Available->SelCount(), 2);
  EXPECT_TRUE(W->sbtnAdd->GetEnabled());
  W->SetModified(false);
  sxtest::ClickAt(W->sbtnAdd, 5, 5);
  Application->ProcessMessages();
  EXPECT_TRUE(L->IsLinkAggregated(Good));
  EXPECT_TRUE(L->IsLinkAggregated(Odd));
  EXPECT_EQ(Available->GetItems()->GetCount(), 0);
  EXPECT_FALSE(W->sbtnAdd->GetEnabled());
  EXPECT_TRUE(W->GetModified());
  // Remove Unneeded lets the inconsistent one go.
  ASSERT_TRUE(W->btnLinksRemoveInconsistents->GetEnabled());
  sxtest::ClickAt(W->btnLinksRemoveInconsistents, 5, 5);
  Application->ProcessMessages();
  EXPECT_FALSE(L->IsLinkAggregated(Odd));
  EXPECT_TRUE(L->IsLinkAggregated(Good));
  EXPECT_FALSE(W->btnLinksRemoveInconsistents->GetEnabled());
  // A double click on the aggregated list removes, on the available adds.
  Aggregated->SetItemIndex(0);
  Aggregated->SetSelected(0, true);
  const TRect R0 = Aggregated->ItemRect(0);
  sxtest::DoubleClickAt(Aggregated, R0.Left + 5, R0.Top + 3);
  Application->ProcessMessages();
  EXPECT_FALSE(L->IsLinkAggregated(Good));
  ASSERT_EQ(Available->GetItems()->GetCount(), 2);
  const TRect R1 = Available->ItemRect(1);
  sxtest::DoubleClickAt(Available, R1.Left + 5, R1.Top + 3);
  Application->ProcessMessages();
  EXPECT_EQ(L->AggregatedLinkCount(), 1);
  // Dragging the available selection onto the aggregated list adds it.
  const TRect R2 = Available->ItemRect(0);
  sxtest::ClickAt(Available, R2.Left + 5, R2.Top + 3);
  sxtest::DragFromTo(Available, {R2.Left + 5, R2.Top + 3},
                     Available->ScreenToClient(Aggregated->ClientToScreen({20, 40})), 8);
  Application->ProcessMessages();
  EXPECT_EQ(L->AggregatedLinkCount(), 2);
}

// Apply keeps the changes even when the window then closes by Cancel
// (Close); Cancel without Apply puts the lists back. While the designer
// runs the aggregated links know the container link.
TEST_F(ContainerDesignTest, ApplyKeepsAndCancelPutsBackTheTreesChanges) {
  UseTestPreview();
  TRowsLink* Rows = RowsLink(true, "Rows");
  Link->AggregateLink(Rows);
  Printer->Preview(false, Link);
  ASSERT_TRUE(Link->IsPreviewing());
  struct TCase {
    const char* Why;
    bool Apply;
    TModalResult Result;
    bool WantExcluded;
  };
  const TCase Cases[] = {{"Cancel", false, mrCancel, false},
                         {"OK", false, mrOk, true},
                         {"Apply, then Close", true, mrCancel, true}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Why);
    Link->UnexcludeAllComponents();
    RunDesigner(Link, {[&](TWindow* W) {
                         EXPECT_EQ(Rows->GetAggregatingLink(), Link);
                         W->PageControl1->SetActivePage(W->tshControls);
                         W->ExpandAll();
                         ClickCheck(W->tvControls, Edit);
                         EXPECT_TRUE(Link->IsComponentExcluded(Edit));
                         if (K.Apply) {
                           ASSERT_TRUE(W->btnApply->GetEnabled());
                           sxtest::ClickAt(W->btnApply, 5, 5);
                           Application->ProcessMessages();
                           EXPECT_EQ(W->btnCancel->GetCaption(), "Close");
                           EXPECT_EQ(Rows->GetAggregatingLink(), Link) << "set again after the apply";
                         }
                         W->SetModalResult(K.Result);
                       }});
    EXPECT_EQ(Link->IsComponentExcluded(Edit), K.WantExcluded);
    EXPECT_EQ(Rows->GetAggregatingLink(), nullptr);
  }
  Printer->DestroyPreviewWindow();
}

// Every page as a person sees it, checked at chosen pixels against the
// reviewed pictures: the page's tab, the option boxes, the trees' check
// pictures and the lists.
TEST_F(ContainerDesignTest, ThePagesLookAsReviewed) {
  TRowsLink* Rows = RowsLink(true, "Rows on a control");
  TDesignedContainerLink* L = DesignedLink();
  L->AggregateLink(Rows);
  L->ExcludeComponent(Edit);
  auto W = Open(L);
  W->tvControls->FullExpand();
  W->tvHiddenControls->FullExpand();
  struct TPage {
    TTabSheet* Sheet;
    const char* Name;
    std::vector<std::pair<TControl*, TPoint>> Points;
  };
  const TPage Pages[] = {
      {W->tshOptions,
       "design_options",
       {{W->chbxTransparentRoot, {6, 8}},
        {W->chbxTransparentGraphics, {6, 8}},
        {W->imgTransparents, {20, 20}},
        {W->lblPagination, {3, 6}}}},
      {W->tshReportLinks,
       "design_links",
       {{W->lbxAvailableLinks, {4, 4}}, {W->lbxAggregatedLinks, {4, 4}}, {W->sbtnAdd, {12, 12}}}},
      {W->tshControls,
       "design_controls",
       {{W->tvControls, CheckPoint(W->tvControls, Form.get())},
        {W->tvControls, CheckPoint(W->tvControls, Panel)},
        {W->tvControls, CheckPoint(W->tvControls, Edit)},
        {W->tvControls, CheckPoint(W->tvControls, Check)}}},
      {W->tshHiddenControls,
       "design_hidden",
       {{W->tvHiddenControls, CheckPoint(W->tvHiddenControls, Panel)},
        {W->btnHiddenControlsCheckAll, {10, 10}}}},
  };
  for (const TPage& P : Pages) {
    SCOPED_TRACE(P.Name);
    W->PageControl1->SetActivePage(P.Sheet);
    W->Repaint();
    Application->ProcessMessages();
    TRect Area;
    GetWindowRect(W->Handle(), &Area);
    Shot(W.get(), std::string("printing-container-") + P.Name);
    std::vector<std::pair<TControl*, TPoint>> Points = P.Points;
    const TRect Tab = W->PageControl1->TabRect(P.Sheet->TabIndex());
    Points.push_back({W->PageControl1, {Tab.Left + 3, Tab.Top + 3}});
    Points.push_back({W->btnOK, {3, 3}});
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("printing/container/" + std::string(P.Name) + ".png"), Area,
                                      sxtest::ControlPointsIn(Area, Points));
  }
}

}  // namespace
}  // namespace linktest
