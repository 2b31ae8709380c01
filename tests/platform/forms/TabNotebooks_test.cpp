// The older paged containers, frames and static text on a form read from
// its description: what loads, how clicks and keys switch tabs and pages,
// what a notebook does when its pages come and go, and how they paint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "support/GoldenPictures.h"
#include "platform/forms/Application.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TabNotebooks.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {

// Read when a TAddressFrame is built, wherever it is placed. The form's description gives only a
// position and a tab order for the frame, so its size and children come from here.
const char* const FrameText = R"(object AddressFrame: TAddressFrame
  Width = 180
  Height = 60
  object Street: TLabel
    Left = 4
    Top = 4
    Width = 60
    Height = 16
    Caption = 'Street'
  end
  object StreetEdit: TEdit
    Left = 70
    Top = 2
    Width = 100
    Height = 21
    TabOrder = 0
    Text = 'Main 1'
  end
end
)";

// Tabs and Book name a choice other than the first, while Tabbed names none, so both loaded and
// default choices can be checked. Note has no size and must take one from its caption. Object
// names and event handler names have to match those published by TNotebooksForm.
const char* const FormText = R"(object NotebooksForm: TNotebooksForm
  Left = 100
  Top = 50
  BorderStyle = bsNone
  ClientHeight = 260
  ClientWidth = 420
  Color = clBtnFace
  Font.Name = 'Liberation Sans'
  Font.Height = -12
  object Tabs: TTabControl
    Left = 8
    Top = 8
    Width = 200
    Height = 100
    Tabs.Strings = (
      'One'
      'Two'
      'Three')
    TabIndex = 1
    TabOrder = 0
    OnChange = TabsChange
    OnChanging = TabsChanging
    object InTabs: TLabel
      Left = 8
      Top = 36
      Width = 80
      Height = 16
      Caption = 'Shared'
    end
  end
  object Book: TNotebook
    Left = 216
    Top = 8
    Width = 196
    Height = 100
    Color = clWindow
    PageIndex = 1
    TabOrder = 1
    object FirstPage: TPage
      Caption = 'First'
    end
    object SecondPage: TPage
      Caption = 'Second'
      object OnSecond: TLabel
        Left = 8
        Top = 8
        Width = 80
        Height = 16
        Caption = 'Second page'
      end
    end
  end
  object Tabbed: TTabbedNotebook
    Left = 8
    Top = 116
    Width = 200
    Height = 136
    TabOrder = 2
    OnChange = TabbedChange
    object General: TTabPage
      Caption = 'General'
      object Ok: TCheckBox
        Left = 8
        Top = 8
        Width = 100
        Height = 17
        Caption = 'Ok'
        TabOrder = 0
      end
    end
    object Details: TTabPage
      Caption = 'Details'
    end
  end
  object Address: TAddressFrame
    Left = 216
    Top = 116
    TabOrder = 3
  end
  object Note: TStaticText
    Left = 216
    Top = 190
    BorderStyle = sbsSunken
    Caption = 'A static &note'
    TabOrder = 4
  end
end
)";

class TAddressFrame : public TFrame {
  SX_CLASS(TAddressFrame, TFrame)
public:
  // The description is read in the body of this constructor, after the member initializers have
  // run. Read any earlier, the pointer it fills would be set back to null by "StreetEdit =
  // nullptr".
  explicit TAddressFrame(TComponent* AOwner) : TFrame(AOwner) { InitializeFrame(); }
  static void Published(TPublished<TAddressFrame>& P) {
    // The published name matches the object's name in the description, which is how the pointer
    // gets its value. Stored(false) keeps the reference itself out of a written description.
    P.Property("StreetEdit", &TAddressFrame::StreetEdit, &TAddressFrame::StreetEdit).Stored(false);
  }
  TEdit* StreetEdit = nullptr;
};

class TNotebooksForm : public TForm {
  SX_CLASS(TNotebooksForm, TForm)
public:
  explicit TNotebooksForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
  // Ties the names in FormText to members: objects to pointers, and the handlers named by OnChange
  // and OnChanging to methods. An object or handler renamed in the text has to be renamed here
  // too.
  static void Published(TPublished<TNotebooksForm>& P) {
    P.Property("Tabs", &TNotebooksForm::Tabs, &TNotebooksForm::Tabs).Stored(false);
    P.Property("InTabs", &TNotebooksForm::InTabs, &TNotebooksForm::InTabs).Stored(false);
    P.Property("Book", &TNotebooksForm::Book, &TNotebooksForm::Book).Stored(false);
    P.Property("FirstPage", &TNotebooksForm::FirstPage, &TNotebooksForm::FirstPage).Stored(false);
    P.Property("SecondPage", &TNotebooksForm::SecondPage, &TNotebooksForm::SecondPage).Stored(false);
    P.Property("Tabbed", &TNotebooksForm::Tabbed, &TNotebooksForm::Tabbed).Stored(false);
    P.Property("General", &TNotebooksForm::General, &TNotebooksForm::General).Stored(false);
    P.Property("Details", &TNotebooksForm::Details, &TNotebooksForm::Details).Stored(false);
    P.Property("Ok", &TNotebooksForm::Ok, &TNotebooksForm::Ok).Stored(false);
    P.Property("Address", &TNotebooksForm::Address, &TNotebooksForm::Address).Stored(false);
    P.Property("Note", &TNotebooksForm::Note, &TNotebooksForm::Note).Stored(false);
    P.Method("TabsChange", &TNotebooksForm::TabsChange);
    P.Method("TabsChanging", &TNotebooksForm::TabsChanging);
    P.Method("TabbedChange", &TNotebooksForm::TabbedChange);
  }
  TTabControl* Tabs = nullptr;
  TLabel* InTabs = nullptr;
  TNotebook* Book = nullptr;
  TPage *FirstPage = nullptr, *SecondPage = nullptr;
  TTabbedNotebook* Tabbed = nullptr;
  TTabPage *General = nullptr, *Details = nullptr;
  TCheckBox* Ok = nullptr;
  TAddressFrame* Address = nullptr;
  TStaticText* Note = nullptr;

  // Counts the changes that took place; a refused one does not reach TabsChange.
  int TabChanges = 0;
  // The answers the handlers give when asked. A test clears one to refuse the next switch, and it
  // stays refused until set again.
  bool AllowTab = true, AllowPage = true;
  void TabsChange(TObject*) { ++TabChanges; }
  void TabsChanging(TObject*, bool& Allow) { Allow = AllowTab; }
  // The tab last asked about, or -1 before the first question. It is recorded even when the answer
  // is no.
  Integer AskedTab = -1;
  void TabbedChange(TObject*, Integer NewTab, bool& Allow) {
    AskedTab = NewTab;
    Allow = AllowPage;
  }
};

// Publishes no members, so its test finds the loaded components by name.
class TOddForm : public TForm {
  SX_CLASS(TOddForm, TForm)
public:
  explicit TOddForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
};

class TabNotebooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetDisplay(nullptr);
    RegisterFormsClasses();
    // Classes and descriptions must be registered before the form is built, since its constructor
    // reads its own description and, through it, that of the frame.
    RegisterClasses({TNotebooksForm::StaticClass(), TAddressFrame::StaticClass()});
    RegisterFormDescription("TNotebooksForm", FormText);
    RegisterFormDescription("TAddressFrame", FrameText);
    ResetWindowSystem();
    UseVirtualClock(100000);
    App = std::make_unique<TApplication>(nullptr);
    Form = std::make_unique<TNotebooksForm>(nullptr);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // The form goes while the application object still exists, the reverse of the order in SetUp.
    Form.reset();
    App.reset();
    UnregisterFormDescription("TNotebooksForm");
    UnregisterFormDescription("TAddressFrame");
    ResetWindowSystem();
    UseRealClock();
    SetDisplay(nullptr);
  }
  void Pump() { App->ProcessMessages(); }
  THeadlessDisplay& D() { return HeadlessDisplay(); }
  void ClickAt(TControl* C, TPoint P) {
    // Puts time between one click and the next, so that two in a row do not pair up as a double
    // click.
    AdvanceClock(1000);
    const TPoint S = C->ClientToScreen(P);
    D().Click(S.X, S.Y);
    Pump();
  }
  static TPoint Mid(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TNotebooksForm> Form;
};

}  // namespace

TEST_F(TabNotebooksTest, TheDescriptionLoadsEveryContainerWithItsPages) {
  TNotebooksForm* F = Form.get();
  ASSERT_NE(F->Tabs, nullptr);
  EXPECT_EQ(F->Tabs->GetTabs()->GetCount(), 3);
  EXPECT_EQ(F->Tabs->GetTabIndex(), 1);
  EXPECT_EQ(F->InTabs->GetParent(), F->Tabs) << "a tab control holds controls of its own";

  EXPECT_EQ(F->Book->PageCount(), 2);
  EXPECT_EQ(F->Book->GetPageIndex(), 1);
  EXPECT_EQ(F->Book->GetActivePage(), "Second");
  EXPECT_TRUE(F->SecondPage->GetVisible());
  EXPECT_FALSE(F->FirstPage->GetVisible());
  // The bounds are relative to the notebook and equal its whole 196 by 100, with nothing taken off
  // for tabs or a border.
  EXPECT_EQ(F->SecondPage->BoundsRect(), TRect(0, 0, 196, 100)) << "a notebook's page fills it";

  EXPECT_EQ(F->Tabbed->PageCount(), 2);
  EXPECT_EQ(F->Tabbed->GetPageIndex(), 0) << "without PageIndex the first page shows";
  EXPECT_TRUE(F->General->GetVisible());
  EXPECT_GT(F->General->GetTop(), 10) << "the pages sit under the tabs";

  ASSERT_NE(F->Address->StreetEdit, nullptr) << "the frame's own description was read";
  EXPECT_EQ(F->Address->StreetEdit->GetText(), "Main 1");
  EXPECT_EQ(F->Address->StreetEdit->GetParent(), F->Address);
  EXPECT_EQ(F->Address->GetLeft(), 216) << "the form's description places the frame";
  EXPECT_EQ(F->Address->GetBorderStyle(), bsNone);

  EXPECT_EQ(F->Note->GetBorderStyle(), sbsSunken);
  // The description gives no width, so this one comes from the caption. The limits are loose
  // because the exact figure depends on the font.
  EXPECT_GT(F->Note->GetWidth(), 40) << "sized to its text";
  EXPECT_LT(F->Note->GetWidth(), 120);
  // The loader creates objects from class names, so each container has to be found by its name.
  for (const char* Name : {"TTabControl", "TNotebook", "TPage", "TTabbedNotebook", "TTabPage", "TFrame", "TStaticText"})
    EXPECT_NE(GetClass(Name), nullptr) << Name;
}

TEST_F(TabNotebooksTest, ClicksAndArrowsSwitchTabsAsTheEventsAllow) {
  TNotebooksForm* F = Form.get();
  TTabControl* T = F->Tabs;
  ClickAt(T, Mid(T->TabRect(2)));
  EXPECT_EQ(T->GetTabIndex(), 2);
  EXPECT_EQ(F->TabChanges, 1);
  EXPECT_TRUE(F->InTabs->GetVisible()) << "the tab control has one client area for all tabs";
  // The click before this also gave the tabs the focus, so the arrow key reaches them.
  D().KeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(T->GetTabIndex(), 1) << "the left arrow on the focused tabs";
  F->AllowTab = false;
  ClickAt(T, Mid(T->TabRect(0)));
  EXPECT_EQ(T->GetTabIndex(), 1) << "OnChanging refused";
  // One change from the first click and one from the arrow key; the refused click adds none.
  EXPECT_EQ(F->TabChanges, 2);
  T->SetTabIndex(7);
  EXPECT_EQ(T->GetTabIndex(), 1) << "out of range is ignored";
  // Tab 1 is the current one. Taking away "Three" leaves it alone, then taking away "Two" leaves
  // only "One", so the choice falls back to 0. AllowTab is still false here, so this move does not
  // depend on the handler's consent.
  T->GetTabs()->Delete(2);
  T->GetTabs()->Delete(1);
  EXPECT_EQ(T->GetTabIndex(), 0) << "a choice past the last tab moves to the last";
  T->GetTabs()->Clear();
  // With no tabs left there is no choice, which reads as -1.
  EXPECT_EQ(T->GetTabIndex(), -1);

  TTabbedNotebook* B = F->Tabbed;
  ClickAt(B, Mid(B->TabRect(1)));
  EXPECT_EQ(B->GetPageIndex(), 1);
  EXPECT_TRUE(F->Details->GetVisible());
  EXPECT_FALSE(F->General->GetVisible());
  F->AllowPage = false;
  ClickAt(B, Mid(B->TabRect(0)));
  EXPECT_EQ(B->GetPageIndex(), 1) << "OnChange refused";
  EXPECT_EQ(F->AskedTab, 0) << "asked with the tab to come";
  F->AllowPage = true;
  D().KeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(B->GetPageIndex(), 0);
  // Ctrl+Tab from a control on the page moves on, round to the first.
  F->Ok->SetFocus();
  Pump();
  // With two pages the choice goes from 0 to 1 and round to 0. The second press has to work
  // although the check box that was given the focus is by then on a hidden page.
  for (Integer Expected : {1, 0}) {
    D().KeyDown(VK_CONTROL);
    D().KeyPress(VK_TAB);
    D().KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(B->GetPageIndex(), Expected) << "Ctrl+Tab";
  }
}

TEST_F(TabNotebooksTest, ANotebookAlwaysShowsOneOfItsPages) {
  TNotebook* N = Form->Book;
  struct TStep {
    const char* What;
    std::function<void()> Do;
    Integer Index;
    const char* Active;
  };
  // The steps build on each other, so their order matters. The pages go from First, Second to
  // First, Second, Third. Deleting Third at index 2 leaves nothing at that place, so the choice
  // falls to 1. Deleting First then moves Second from 1 to 0 while it stays the one shown. The
  // last deletion empties the notebook, giving -1 and no caption.
  const TStep Steps[] = {
      {"by caption, case ignored", [&] { N->SetActivePage("first"); }, 0, "First"},
      {"an unknown caption changes nothing", [&] { N->SetActivePage("Nope"); }, 0, "First"},
      {"an index past the end changes nothing", [&] { N->SetPageIndex(5); }, 0, "First"},
      {"a new page does not take over", [&] { N->AddPage("Third"); }, 0, "First"},
      {"by index", [&] { N->SetPageIndex(2); }, 2, "Third"},
      {"the current page goes: the one now at its place", [&] { delete N->PageObject(2); }, 1, "Second"},
      {"a page before the current one goes", [&] { delete N->PageObject(0); }, 0, "Second"},
      {"the last page goes", [&] { delete N->PageObject(0); }, -1, ""},
      {"the first page of an empty notebook shows", [&] { N->AddPage("Again"); }, 0, "Again"},
  };
  for (const TStep& S : Steps) {
    S.Do();
    EXPECT_EQ(N->GetPageIndex(), S.Index) << S.What;
    EXPECT_EQ(N->GetActivePage(), S.Active) << S.What;
    // Exactly the page at the current index may be visible. For an empty notebook the loop does
    // not run, which fits an index of -1.
    for (Integer I = 0; I < N->PageCount(); ++I)
      EXPECT_EQ(N->PageObject(I)->GetVisible(), I == S.Index) << S.What << ", page " << I;
  }
}

TEST_F(TabNotebooksTest, TheContainersPaintInTheClassicLook) {
  TNotebooksForm* F = Form.get();
  // The focus is drawn too, so it is put in a fixed place before any pixel is read.
  F->Ok->SetFocus();
  Pump();
  TRect Area;
  GetWindowRect(F->Handle(), &Area);
  const std::string Name = "tab-notebooks.png";
  // Taken before the checks, so a picture exists even when one of them fails.
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) D().SaveScreenshot(std::string(Dir) + "/" + Name, &Area);
  // What the controls show, in screen colours.
  auto Px = [&](TControl* C, int X, int Y) {
    const TPoint S = C->ClientToScreen({X, Y});
    return D().ScreenPixel(S.X, S.Y);
  };
  // The chosen tab stands two pixels above the others.
  const TRect Tab1 = F->Tabs->TabRect(1), Tab0 = F->Tabs->TabRect(0);
  // Tab 1 is the chosen one. Two pixels above its rectangle it is already drawn, while above tab 0
  // there is still the plain background. Tab 0 begins only at the top of its own rectangle.
  EXPECT_NE(Px(F->Tabs, (Tab1.Left + Tab1.Right) / 2, Tab1.Top - 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Px(F->Tabs, (Tab0.Left + Tab0.Right) / 2, Tab0.Top - 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(Px(F->Tabs, (Tab0.Left + Tab0.Right) / 2, Tab0.Top), GetSysColor(COLOR_BTNFACE));
  // A point well clear of the label on the second page, so only the page's background can show
  // there.
  EXPECT_EQ(Px(F->Book, 150, 80), ColorToRGB(clWindow)) << "the notebook's page takes its colour";
  EXPECT_EQ(Px(F->Note, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "the sunken border";
  int Ink = 0;
  // Each comparison adds 1 for a dark pixel, one whose red part is under 80. This asks only that
  // some text was drawn, not what it says.
  for (int Y = 0; Y < F->Note->GetHeight(); ++Y)
    for (int X = 0; X < F->Note->GetWidth(); ++X) Ink += GetRValue(Px(F->Note, X, Y)) < 80;
  EXPECT_GT(Ink, 20) << "the static text's text";

  // Compares the whole window with a stored picture, so a change away from the pixels sampled
  // above shows up as well.
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(std::string("forms/") + Name), Area,
                                    sxtest::GoldenGrid(Area, 11, 7));
}

TEST_F(TabNotebooksTest, OddValuesInADescriptionGiveSoundDefaults) {
  // Choices past the pages and tabs, a page that names no caption, a page
  // outside any notebook.
  const char* const Text = R"(object OddForm: TOddForm
  BorderStyle = bsNone
  ClientHeight = 120
  ClientWidth = 200
  object Tabs: TTabControl
    Width = 100
    Height = 60
    Tabs.Strings = (
      'Only')
    TabIndex = 1000
  end
  object Book: TNotebook
    Width = 100
    Height = 60
    PageIndex = 99
    object P1: TPage
    end
    object P2: TPage
      Caption = 'Two'
    end
  end
  object Tabbed: TTabbedNotebook
    Width = 100
    Height = 60
    PageIndex = -7
  end
  object Loose: TPanel
    object Stray: TTabPage
      Caption = 'Stray'
    end
  end
end
)";
  RegisterClasses({TOddForm::StaticClass()});
  RegisterFormDescription("TOddForm", Text);
  std::unique_ptr<TOddForm> Odd;
  ASSERT_NO_THROW(Odd = std::make_unique<TOddForm>(nullptr));
  // The description is needed only while the form is being built, so it can go as soon as the
  // constructor returns.
  UnregisterFormDescription("TOddForm");
  auto* Tabs = dynamic_cast<TTabControl*>(Odd->FindComponent("Tabs"));
  auto* Book = dynamic_cast<TNotebook*>(Odd->FindComponent("Book"));
  auto* Tabbed = dynamic_cast<TTabbedNotebook*>(Odd->FindComponent("Tabbed"));
  auto* Stray = dynamic_cast<TTabPage*>(Odd->FindComponent("Stray"));
  ASSERT_TRUE(Tabs && Book && Tabbed && Stray);
  EXPECT_EQ(Tabs->GetTabIndex(), 0);
  // An index of 99 with two pages gives the first page, not the nearest one.
  EXPECT_EQ(Book->GetPageIndex(), 0);
  // The empty string is the caption of P1, which has none, and does not mean that no page shows.
  // The next check tells the two apart.
  EXPECT_EQ(Book->GetActivePage(), "");
  EXPECT_TRUE(Book->PageObject(0)->GetVisible());
  EXPECT_EQ(Tabbed->GetPageIndex(), -1) << "no pages, no choice";
  EXPECT_EQ(Stray->GetNotebook(), nullptr);
  // A page outside a notebook has no place among pages, so its index is -1.
  EXPECT_EQ(Stray->GetPageIndex(), -1);
  // Painting must also cope with the empty notebook and the stray page.
  Odd->Show();
  Pump();
  // The stray page goes before its owner, with no notebook to take it out of. The form must then
  // not free it a second time.
  delete Stray;
  Odd.reset();
}
