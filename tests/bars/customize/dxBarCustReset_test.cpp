// Resets from the designed copy of the manager (the owner form's own
// description): the usage record of bars and sub-items, a toolbar's links;
// explicit changes elsewhere stay, and a form without a description resets
// nothing.
#include <gtest/gtest.h>

#include <memory>
#include "bars/customize/dxBarCustomizing.h"
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Window.h"

namespace {

// Each test changes the bars of a form built from the text below, runs a reset and compares the
// result with that text. The fixture uses the text twice: it registers it under the form's class
// name, where a reset looks for it, and reads it into the live form. The confirming calls take
// their answers from a TDialogScript in the order given, so the script is filled before the reset
// runs.
class TResetTestForm : public TForm {
  SX_CLASS(TResetTestForm, TForm)
public:
  explicit TResetTestForm(TComponent* AOwner) : TForm(AOwner) {}
};

// The tests address links by position: Open is 0, Save is 1. Only Save carries MostRecentlyUsed =
// False; Open has no such line and is expected to read True, so a reset has to restore two
// different values.
const char* const Description =
    "object ResetForm: TResetTestForm\r\n"
    "  Width = 400\r\n"
    "  Height = 300\r\n"
    "  object Bars1: TdxBarManager\r\n"
    "    Categories.Strings = (\r\n"
    "      'Default')\r\n"
    "    Bars = <\r\n"
    "      item\r\n"
    "        Caption = 'Standard'\r\n"
    "        ItemLinks = <\r\n"
    "          item\r\n"
    "            Item = Open\r\n"
    "          end\r\n"
    "          item\r\n"
    "            Item = Save\r\n"
    "            MostRecentlyUsed = False\r\n"
    "          end>\r\n"
    "        Name = 'Standard'\r\n"
    "      end>\r\n"
    "    OnClickItem = Bars1ClickItem\r\n"
    "    object Open: TdxBarButton\r\n"
    "      Caption = '&Open'\r\n"
    "      Category = 0\r\n"
    "    end\r\n"
    "    object Save: TdxBarButton\r\n"
    "      Caption = '&Save'\r\n"
    "      Category = 0\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// The description as the form reads it: without the handler binding.
AnsiString WithoutHandlers(const char* Text) {
  AnsiString S = Text;
  const AnsiString Line = "    OnClickItem = Bars1ClickItem\r\n";
  // The search needs an exact match, so the indent, spelling and line end in Line must change
  // together with the description.
  S.erase(S.find(Line), Line.size());
  return S;
}

class CustResetTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetDisplay(nullptr);
    ResetWindowSystem();
    RegisterBarItems();
    RegisterClasses({TForm::StaticClass(), TResetTestForm::StaticClass()});
    App = std::make_unique<TApplication>(nullptr);
    // The registered text keeps the handler line that the live form's copy drops, so the two texts
    // differ by that line.
    RegisterFormDescription("TResetTestForm", Description);
    Form = new TResetTestForm(App.get());
    TextToComponent(WithoutHandlers(Description), Form);
    // The manager comes out of the text just read, so this lookup has to follow TextToComponent.
    M = GetBarManagerOfForm(Form);
    ASSERT_NE(M, nullptr);
    Bar = M->Bars()->GetItem(0);
  }
  // The form was created with App as its owner and goes with it; Form, M and Bar must not be used
  // after the reset of App.
  void TearDown() override {
    UnregisterFormDescription("TResetTestForm");
    App.reset();
    ResetWindowSystem();
  }
  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
};

// Both flags are first turned the wrong way, Open to False and Save to True, so neither a reset
// that does nothing nor one that gives every link the same value can pass.
TEST_F(CustResetTest, UsageDataReturnsToTheDesignedFlagsAndTheCopyGoes) {
  ASSERT_TRUE(M->CanReset());
  TdxBarItemLink* Save = Bar->ItemLinks()->GetItem(1);
  EXPECT_FALSE(Save->GetMostRecentlyUsed());
  Save->SetMostRecentlyUsed(true);
  Bar->ItemLinks()->GetItem(0)->SetMostRecentlyUsed(false);
  // Counted before the reset, so a designed copy left behind would show as one manager more.
  const Integer Managers = BarManagers().Count();
  TDialogScript Script;
  Script.Then(IDYES);
  EXPECT_TRUE(dxBarResetUsageDataWithConfirmation(M));
  EXPECT_TRUE(Bar->ItemLinks()->GetItem(0)->GetMostRecentlyUsed());
  EXPECT_FALSE(Bar->ItemLinks()->GetItem(1)->GetMostRecentlyUsed());
  EXPECT_EQ(BarManagers().Count(), Managers) << "the designed copy is freed";
  EXPECT_FALSE(M->IsLocked()) << "the update lock is given back";
}

// Once the Open link is deleted, Save moves to position 0 and gets the group start. Cancel must
// leave that single link; OK must bring back two, with Open first and Save no longer starting a
// group.
TEST_F(CustResetTest, ToolbarResetTakesTheDesignedLinksAgain) {
  ASSERT_TRUE(Bar->CanReset());
  delete Bar->ItemLinks()->GetItem(0);
  Bar->ItemLinks()->GetItem(0)->SetBeginGroup(true);
  TDialogScript Script;
  Script.Then(IDCANCEL).Then(IDOK);
  EXPECT_FALSE(dxBarResetBarWithConfirmation(Bar));
  EXPECT_EQ(Bar->ItemLinks()->Count(), 1);
  EXPECT_TRUE(dxBarResetBarWithConfirmation(Bar));
  EXPECT_EQ(Script.Asked()[1].Text, "Are you sure you want to reset the changes made to the 'Standard' toolbar?");
  ASSERT_EQ(Bar->ItemLinks()->Count(), 2);
  // The restored link has to point at the live manager's own Open, not at the item of the same
  // name in the designed copy.
  EXPECT_EQ(Bar->ItemLinks()->GetItem(0)->GetItem(), M->FindItemByName("Open"));
  EXPECT_FALSE(Bar->ItemLinks()->GetItem(1)->GetStoredBeginGroup());
}

// The toolbar mark's list offers "Reset Toolbar" for a toolbar of the form's
// description; the row asks first and then resets the toolbar.
TEST_F(CustResetTest, TheResetRowOfTheMarksListResetsTheToolbar) {
  Bar->SetVisible(true);
  Form->Show();
  HeadlessDisplay().ProcessMessages();
  auto* W = dynamic_cast<TdxBarControl*>(Bar->ItemLinks()->BarControl());
  ASSERT_NE(W, nullptr);
  // Removing a link gives the reset something to restore: the count is 1 until the row's question
  // is answered with OK.
  delete Bar->ItemLinks()->GetItem(0);
  dxBarBuildQuickCustomization(W);
  ASSERT_NE(dxBarQuickAddRemoveItem(), nullptr);
  TdxBarItemLinks* Rows = dxBarQuickAddRemoveItem()->ItemLinks();
  TdxBarItemLink* Reset = nullptr;
  for (Integer I = 0; I < Rows->Count(); ++I)
    if (Rows->GetItem(I)->GetItem()->GetCaption() == "&Reset Toolbar") Reset = Rows->GetItem(I);
  ASSERT_NE(Reset, nullptr);
  EXPECT_TRUE(Reset->GetStoredBeginGroup());
  TDialogScript Script;
  Script.Then(IDCANCEL).Then(IDOK);
  // The same row is clicked twice: Cancel leaves 1 link, then OK brings the count back to 2.
  for (int Click = 0; Click < 2; ++Click) {
    Reset->GetItem()->SetClickedLink(Reset);
    Reset->GetItem()->Click();
    EXPECT_EQ(Bar->ItemLinks()->Count(), Click == 0 ? 1 : 2) << (Click == 0 ? "Cancel keeps" : "OK resets");
  }
  EXPECT_EQ(Script.Asked().size(), 2u);
  dxBarFreeAllTempItems();
}

// Save is set to True against the designed False, so a flag still True afterwards proves that
// nothing was reset. TearDown unregisters the same name again, so a second removal has to be
// harmless.
TEST_F(CustResetTest, AFormWithoutADescriptionResetsNothing) {
  UnregisterFormDescription("TResetTestForm");
  EXPECT_EQ(dxBarCreateDesignedCopy(M), nullptr);
  Bar->ItemLinks()->GetItem(1)->SetMostRecentlyUsed(true);
  dxBarResetUsageData(M);
  EXPECT_TRUE(Bar->ItemLinks()->GetItem(1)->GetMostRecentlyUsed());
}

}  // namespace
