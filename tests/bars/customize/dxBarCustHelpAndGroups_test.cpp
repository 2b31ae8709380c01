// The customizing form's help button follows the manager while the form is
// open; a group switched while the quick-customization menu is open leaves
// the manager unlocked, so the menu is not rebuilt away under the user.
#include "../extitems/ExtItemsTestSupport.h"

#include "bars/customize/dxBarCustForm.h"
#include "bars/customize/dxBarCustomizing.h"
#include "bars/model/dxBarCategories.h"
#include "platform/forms/Buttons.h"
#include "platform/gdi/Bitmap.h"

namespace {

class CustHelpAndGroupsTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    Add<TdxBarButton>("A", "Alpha");
    Add<TdxBarButton>("B", "Beta");
    Show();
  }
  void TearDown() override {
    if (dxBarCustomizingManager()) dxBarSetCustomizing(dxBarCustomizingManager(), false);
    dxBarFreeAllTempItems();
    ExtItemsWindowTest::TearDown();
  }
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
};

struct THelpSink : TObject {
  int Clicks = 0;
  Integer Context = 0;
  void HelpButtonClick(TObject*) { ++Clicks; }
  bool OnHelp(Word, Integer Data, bool& CallHelp) {
    Context = Data;
    CallHelp = false;
    return true;
  }
};

TEST_F(CustHelpAndGroupsTest, TheHelpButtonFollowsShowHelpButtonAndTheGlyphWhileTheFormIsOpen) {
  THelpSink Sink;
  M->OnHelpButtonClick = TNotifyEvent(&Sink, &THelpSink::HelpButtonClick);
  App->OnHelp = THelpEvent(&Sink, &THelpSink::OnHelp);
  dxBarShowCustomizingForm(M, true);
  Settle();
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  EXPECT_FALSE(F->BHelp->GetVisible()) << "no help button by default";

  M->SetShowHelpButton(true);
  EXPECT_TRUE(F->BHelp->GetVisible());
  TBitmap Glyph;
  Glyph.SetWidth(12);
  Glyph.SetHeight(10);
  M->SetHelpButtonGlyph(&Glyph);
  EXPECT_EQ(F->BHelp->GetGlyph()->GetWidth(), 12);
  M->GetHelpButtonGlyph()->SetWidth(14);
  EXPECT_EQ(F->BHelp->GetGlyph()->GetWidth(), 14) << "a change inside the glyph reaches the button too";

  // Pressed: the manager's event, then its help topic when it has one.
  F->BHelp->Click();
  EXPECT_EQ(Sink.Clicks, 1);
  EXPECT_EQ(Sink.Context, 0);
  M->SetHelpContext(77);
  F->BHelp->Click();
  EXPECT_EQ(Sink.Clicks, 2);
  EXPECT_EQ(Sink.Context, 77);

  M->SetShowHelpButton(false);
  EXPECT_FALSE(F->BHelp->GetVisible());
  App->OnHelp = nullptr;
}

// Records whether the manager was locked when each entry was switched.
class TLockProbe : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  std::vector<bool> Locked;

protected:
  void EnabledChanged() override {
    if (TdxBarManager* M = BarManager()) Locked.push_back(M->IsLocked());
    TdxBarButton::EnabledChanged();
  }
};

TEST_F(CustHelpAndGroupsTest, AGroupSwitchedWhileQuickCustomizationIsOpenLeavesTheManagerUnlocked) {
  auto* Probe = new TLockProbe(Form);
  Probe->SetName("Probe");
  Bar->ItemLinks()->AddItem(Probe);
  TdxBarGroup* G = M->CreateGroup();
  G->Add(Probe);
  Settle();

  G->SetEnabled(false);
  ASSERT_EQ(Probe->Locked, std::vector<bool>{true}) << "switched under the lock";

  // The user presses the mark.
  ASSERT_TRUE(Toolbar()->IsMarkVisible());
  const TRect Mark = Toolbar()->MarkRect();
  const TPoint P = AtClient({(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2});
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  ASSERT_NE(Toolbar()->QuickControl(), nullptr);
  ASSERT_NE(dxBarMarkMenuOwner(), nullptr);
  G->SetEnabled(true);
  EXPECT_EQ(Probe->Locked, (std::vector<bool>{true, false})) << "not locked while the menu is open";
  EXPECT_TRUE(Probe->GetEnabled());
  EXPECT_NE(dxBarMarkMenuOwner(), nullptr) << "the menu is still open";
  ASSERT_NE(Toolbar()->QuickControl(), nullptr);
  EXPECT_TRUE(IsLiveBarControl(Toolbar()->QuickControl())) << "the window is still open";
  EXPECT_FALSE(M->IsLocked());
}

// A group's index is its place among the manager's groups, which the form
// description writes in that order; an index outside the list is taken to
// its nearest end.
TEST_F(CustHelpAndGroupsTest, AGroupsIndexMovesItAmongTheManagersGroups) {
  TdxBarGroup* A = M->CreateGroup();
  TdxBarGroup* B = M->CreateGroup();
  TdxBarGroup* C = M->CreateGroup();
  auto Order = [&] {
    std::vector<TdxBarGroup*> L;
    for (Integer I = 0; I < M->GetGroupCount(); ++I) L.push_back(M->GetGroup(I));
    return L;
  };
  const struct {
    TdxBarGroup* Group;
    Integer Index;
    std::vector<TdxBarGroup*> Want;
  } Cases[] = {{A, 2, {B, C, A}}, {A, 0, {A, B, C}}, {C, 1, {A, C, B}}, {B, -5, {B, A, C}}, {B, 99, {A, C, B}}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Index);
    K.Group->SetIndex(K.Index);
    EXPECT_EQ(Order(), K.Want);
    EXPECT_EQ(K.Group->GetIndex(), std::clamp<Integer>(K.Index, 0, 2));
  }
}

}  // namespace
