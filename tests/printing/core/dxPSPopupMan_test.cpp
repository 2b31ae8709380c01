/*
 * Drives the popup menu controller with simulated mouse and keyboard input and checks which menu
 * it shows, for which control and where. A recording builder is registered in place of the
 * standard one, so each showing lands in a global list instead of opening a menu. The fixture
 * nests a list box and an edit in a panel on a visible form, and gives menus to the list and the
 * panel but not to the edit. Controls must be registered with the controller before it reacts to
 * input on them, so each test registers just those it needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Input.h"
#include "printing/core/dxPSPopupMan.h"
#include "support/FormInput.h"

namespace {

// Records each showing instead of running a menu loop.
struct TShown {
  TPopupMenu* Menu;
  TControl* Control;
  TPoint At;
};
// The controller creates builders from a class reference, so the tests never hold the builder
// object. Its results go into globals, which SetUp resets.
std::vector<TShown> Shown;
int Built = 0, Freed = 0;

class TRecordingBuilder : public TAbstractdxPSPopupMenuBuilder {
  SX_CLASS(TRecordingBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TRecordingBuilder() = default;
  TObject* BuildPopup(TControl*, TPopupMenu* APopupMenu) override {
    ++Built;
    // Returning the menu itself makes it the AMenu that InvokePopup later receives, and so the
    // cast to TPopupMenu there is valid.
    return APopupMenu;
  }
  // Only counts. The object is the form's own menu, and deleting it here would leave the form and
  // the control with a dangling pointer.
  void FreePopup(TObject*&) override { ++Freed; }
  void InvokePopup(Integer X, Integer Y, TObject* AMenu, TControl* AControl) override {
    Shown.push_back({static_cast<TPopupMenu*>(AMenu), AControl, {X, Y}});
  }
};

class PopupControllerTest : public pstest::PrintingFormTest {
protected:
  void SetUp() override {
    pstest::PrintingFormTest::SetUp();
    Shown.clear();
    Built = Freed = 0;
    // The builder registered last is the one used, so this displaces the standard builder.
    PSPopupMenuController()->RegisterBuilder(TRecordingBuilder::StaticClass());
    Form = new TForm(App.get());
    Form->SetBounds(50, 40, 400, 300);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(10, 10, 300, 200);
    List = new TListBox(Form);
    List->SetParent(Panel);
    List->SetBounds(20, 20, 120, 100);
    Edit = new TEdit(Form);
    Edit->SetParent(Panel);
    Edit->SetBounds(160, 20, 100, 24);
    ListMenu = new TPopupMenu(Form);
    PanelMenu = new TPopupMenu(Form);
    List->SetPopupMenu(ListMenu);
    Panel->SetPopupMenu(PanelMenu);
    Form->Show();
  }
  void TearDown() override {
    // The form frees its controls and menus while the application object from the base fixture
    // still exists.
    delete Form;
    pstest::PrintingFormTest::TearDown();
  }
  void Pump() { App->ProcessMessages(); }
  void RightClick(TControl* C, int X, int Y) {
    // The simulated display takes screen coordinates, while tests give points relative to the
    // control. The click is only queued, so the messages are pumped before anything is checked.
    const TPoint P = C->ClientToScreen({X, Y});
    HeadlessDisplay().Click(P.X, P.Y, TInputButton::Right);
    Pump();
  }
  TForm* Form = nullptr;
  TPanel* Panel = nullptr;
  TListBox* List = nullptr;
  TEdit* Edit = nullptr;
  TPopupMenu* ListMenu = nullptr;
  TPopupMenu* PanelMenu = nullptr;
};

TEST_F(PopupControllerTest, ContextKeysShowTheFocusedControlsMenuAtItsCorner) {
  PSPopupMenuController()->RegisterControl(List);
  List->SetFocus();
  const TPoint Corner = List->ClientToScreen({0, 0});
  // Shift+F10 and the Applications key are both context keys. Neither has a mouse position, so the
  // menu appears at the client origin of the focused control.
  sxtest::Key(VK_F10, false, true);
  Pump();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Menu, ListMenu);
  EXPECT_EQ(Shown[0].At, Corner);
  EXPECT_EQ(Built, 1);
  // Each showing is one build followed by one free.
  EXPECT_EQ(Freed, 1);

  sxtest::Key(VK_APPS);
  Pump();
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[1].At, Corner);

  // Alt has to be held down across the key press, so the three events are sent separately.
  HeadlessDisplay().KeyDown(VK_MENU);
  HeadlessDisplay().KeyPress(VK_APPS);
  HeadlessDisplay().KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Shown.size(), 2u) << "Alt with the Applications key does nothing";
  sxtest::Key(VK_F10);
  Pump();
  EXPECT_EQ(Shown.size(), 2u) << "F10 without Shift is no context key";
}

TEST_F(PopupControllerTest, UnregisteredControlsAreLeftAlone) {
  List->SetFocus();
  sxtest::Key(VK_APPS);
  Pump();
  RightClick(List, 5, 5);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(PopupControllerTest, RightClickOnAnUnregisteredChildShowsTheRegisteredPanelsMenu) {
  // Only the panel is registered. The click on the edit is taken up by its registered parent,
  // which supplies the menu, but the position remains the point clicked inside the edit.
  PSPopupMenuController()->RegisterControl(Panel);
  RightClick(Edit, 5, 5);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Menu, PanelMenu);
  EXPECT_EQ(Shown[0].At, Edit->ClientToScreen({5, 5}));
  // The point (280, 180) is inside the 300 by 200 panel and clear of the list, which ends at (140,
  // 120), and the edit, which ends at (260, 44). The panel itself is hit.
  RightClick(Panel, 280, 180);
  EXPECT_EQ(Shown.size(), 2u);
}

TEST_F(PopupControllerTest, ARegisteredControlSwallowsTheClickEvenWithoutAMenu) {
  PSPopupMenuController()->RegisterControl(Edit);
  bool EditHeard = false;
  struct TWatch : TObject {
    bool* Heard;
    void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { *Heard = true; }
  } W;
  W.Heard = &EditHeard;
  Edit->OnMouseDown = TMouseEvent(&W, &TWatch::Down);
  // The edit has no menu of its own and the panel's is refused once
  // automatic popup is off.
  PanelMenu->AutoPopup = false;
  RightClick(Edit, 5, 5);
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(EditHeard) << "both the down and the up event are swallowed";
}

TEST_F(PopupControllerTest, AHandledContextPopupSuppressesTheMenu) {
  PSPopupMenuController()->RegisterControl(List);
  struct TWatch : TObject {
    int Calls = 0;
    void Popup(TObject*, TPoint, bool& Handled) {
      ++Calls;
      // Handled is passed by reference; setting it tells the controller that the control has dealt
      // with the request, so no menu follows.
      Handled = true;
    }
  } W;
  List->OnContextPopup = TContextPopupEvent(&W, &TWatch::Popup);
  RightClick(List, 10, 10);
  EXPECT_EQ(W.Calls, 1);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(PopupControllerTest, AFreedControlLeavesTheController) {
  PSPopupMenuController()->RegisterControl(List);
  // Registering twice keeps one entry, so one deletion is enough to bring the count to 0.
  PSPopupMenuController()->RegisterControl(List);
  EXPECT_EQ(PSPopupMenuController()->ControlCount(), 1);
  delete List;
  // The deleted list has already left the form, so TearDown can still delete the form as usual.
  List = nullptr;
  EXPECT_EQ(PSPopupMenuController()->ControlCount(), 0);
}

TEST_F(PopupControllerTest, TheLastRegisteredBuilderIsUsed) {
  TdxPSPopupMenuController* C = PSPopupMenuController();
  EXPECT_EQ(C->CurrentBuilderClass(), TRecordingBuilder::StaticClass());
  C->UnregisterBuilder(TRecordingBuilder::StaticClass());
  // With the recording builder gone, the controller falls back to the standard class.
  EXPECT_EQ(C->CurrentBuilderClass(), TdxStandardPSPopupMenuBuilder::StaticClass());
  TdxPSPopupMenuController::ReleaseInstance();
  RightClick(List, 5, 5);  // no controller, no hooks: nothing happens
  EXPECT_TRUE(Shown.empty());
}
// A builder that asks for the menu to be built gets the menu's OnPopup
// fired before BuildPopup; the standard one leaves it to the menu.
class TBuildingBuilder : public TRecordingBuilder {
  SX_CLASS(TBuildingBuilder, TRecordingBuilder)
public:
  TBuildingBuilder() = default;
  bool RequiresMenuBuild() override { return true; }
  TObject* BuildPopup(TControl* C, TPopupMenu* M) override {
    PoppedBeforeBuild = Popped;
    return TRecordingBuilder::BuildPopup(C, M);
  }
  // The start value -1 tells a BuildPopup that never ran from one that ran before OnPopup, which
  // would store 0.
  static inline int Popped = 0, PoppedBeforeBuild = -1;
};

TEST_F(PopupControllerTest, ABuilderThatBuildsGetsOnPopupFirst) {
  struct TCounter : TObject {
    void Popup(TObject*) { ++TBuildingBuilder::Popped; }
  } Counter;
  TBuildingBuilder::Popped = 0;
  ListMenu->OnPopup = TNotifyEvent(&Counter, &TCounter::Popup);
  PSPopupMenuController()->RegisterBuilder(TBuildingBuilder::StaticClass());
  PSPopupMenuController()->ShowPopup(5, 6, ListMenu, List);
  // OnPopup raises Popped to 1 and BuildPopup then copies it. The reverse order would have copied
  // 0.
  EXPECT_EQ(TBuildingBuilder::PoppedBeforeBuild, 1);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].At, (TPoint{5, 6}));
  EXPECT_EQ(Freed, 1);
  PSPopupMenuController()->UnregisterBuilder(TBuildingBuilder::StaticClass());
  PSPopupMenuController()->ShowPopup(5, 6, ListMenu, List);
  EXPECT_EQ(TBuildingBuilder::Popped, 1) << "the recording builder does not build";
  // Counter is local, but the menu lives until TearDown deletes the form, so the handler must not
  // stay attached.
  ListMenu->OnPopup = nullptr;
}
}  // namespace
