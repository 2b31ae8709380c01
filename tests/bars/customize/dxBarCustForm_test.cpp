// The customizing form: opened from the manager's "&Customize..." entry,
// its lists, and every way of closing it (also a failed opening) giving the
// program's forms back enabled and the manager out of customizing mode.
#include "../BarsGolden.h"
#include "../extitems/ExtItemsTestSupport.h"

#include <algorithm>
#include <functional>
#include "platform/gdi/Rects.h"

#include "bars/customize/dxBarCustForm.h"
#include "bars/customize/dxBarCustomizing.h"
#include "bars/model/dxBarCategories.h"
#include "platform/forms/ListCtrls.h"
#include "platform/win/Input.h"
#include "bars/customize/dxBarCustForm.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "bars/windows/dxBarWindows.h"
#include "support/TestFiles.h"

namespace {

class CustFormTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    M->Categories()->Add("File");
    M->Categories()->Add("Edit");
    auto* Open = Add<TdxBarButton>("OpenFile", "&Open");
    Open->SetCategory(1);
    auto* Cut = Add<TdxBarButton>("Cut", "Cu&t");
    Cut->SetCategory(2);
    auto* Copy = Add<TdxBarButton>("Copy", "&Copy");
    Copy->SetCategory(2);
    Show();
  }
  void TearDown() override {
    dxBarSetCustomizingFormMaker(nullptr);
    if (dxBarCustomizingManager()) dxBarSetCustomizing(dxBarCustomizingManager(), false);
    dxBarFreeAllTempItems();
    ExtItemsWindowTest::TearDown();
  }
  // Opens the form the way the user does: the toolbars list's last entry.
  void ClickCustomize() {
    auto* List = new TdxBarToolbarsListItem(Form);
    dxBarBuildToolbarsPopupLinks(M, List->ItemLinks());
    TdxBarItemLink* L = List->ItemLinks()->GetItem(List->ItemLinks()->Count() - 1);
    ASSERT_EQ(L->GetItem()->GetCaption(), "&Customize...");
    L->GetItem()->Click();
    Settle();
  }
  static std::vector<AnsiString> Links(TdxBar* B) {
    std::vector<AnsiString> R;
    for (Integer I = 0; I < B->ItemLinks()->Count(); ++I) R.push_back(B->ItemLinks()->GetItem(I)->GetItem()->GetCaption());
    return R;
  }
  // Runs a modal name dialog: types the text and presses OK (or Cancel).
  static void AnswerName(const AnsiString& Text, bool Ok = true) {
    HeadlessDisplay().SetIdleHandler([Text, Ok] {
      auto* D = dynamic_cast<TdxBarNameEd*>(Screen->ActiveForm());
      if (!D) return false;
      const AnsiString Typed = Text;  // the handler goes with the next line
      const bool Confirm = Ok;
      HeadlessDisplay().SetIdleHandler(nullptr);
      D->EName->SetText(Typed);
      D->SetModalResult(Confirm ? mrOk : mrCancel);
      return true;
    });
  }
  // Drags from a screen point over another and drops at a third: the last
  // move and the release are queued once the drag has taken the first moves
  // (queued moves merge); AtVia runs then, the pointer over Via.
  static void DragVia(TPoint From, TPoint Via, TPoint To, std::function<void()> AtVia = {}) {
    HeadlessDisplay().MouseDown(From.X, From.Y);
    HeadlessDisplay().MouseMove(From.X + 10, From.Y);
    HeadlessDisplay().MouseMove(Via.X, Via.Y);
    HeadlessDisplay().SetIdleHandler([To, AtVia] {
      // Clearing the handler ends this lambda: what it needs is copied first.
      const TPoint P = To;
      const std::function<void()> Look = AtVia;
      HeadlessDisplay().SetIdleHandler(nullptr);
      if (Look) Look();
      HeadlessDisplay().MouseMove(P.X, P.Y);
      HeadlessDisplay().MouseUp(P.X, P.Y);
      return true;
    });
    Settle();
    HeadlessDisplay().SetIdleHandler(nullptr);
  }
  static std::vector<AnsiString> Rows(TListBox* L) {
    std::vector<AnsiString> R;
    for (Integer I = 0; I < L->GetItems()->GetCount(); ++I) R.push_back(L->GetItems()->GetStrings(I));
    return R;
  }
};

TEST_F(CustFormTest, CustomizeOpensTheFormWithTheManagersListsAndDisablesTheForms) {
  ClickCustomize();
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  EXPECT_TRUE(M->IsCustomizing());
  EXPECT_FALSE(IsWindowEnabled(Form->Handle())) << "the owner form waits while customizing";
  EXPECT_EQ(Rows(F->ToolbarsList()), std::vector<AnsiString>{"Extras"});
  EXPECT_EQ(Rows(F->CategoriesList()), (std::vector<AnsiString>{"Default", "File", "Edit"}));
  F->CategoriesList()->SetItemIndex(1);
  F->LCategoriesClick(nullptr);
  EXPECT_EQ(Rows(F->CommandsList()), std::vector<AnsiString>{"Open"});
  F->CategoriesList()->SetItemIndex(2);
  F->LCategoriesClick(nullptr);
  EXPECT_EQ(Rows(F->CommandsList()), (std::vector<AnsiString>{"Cut", "Copy"}));
  Settle();
  sxtest::SaveShot(F, "barscust-customizing-form");

  // While it is open a second one does not open, and the entry is disabled.
  auto* List = new TdxBarToolbarsListItem(Form);
  dxBarBuildToolbarsPopupLinks(M, List->ItemLinks());
  EXPECT_FALSE(List->ItemLinks()->GetItem(List->ItemLinks()->Count() - 1)->GetItem()->GetStoredEnabled());
}

TEST_F(CustFormTest, EveryWayOfClosingEndsCustomizingAndEnablesTheFormsAgain) {
  struct TCase {
    const char* Why;
    void (*Close)(TdxBarManager*);
  };
  const TCase Cases[] = {
      {"the form closed by the user", [](TdxBarManager*) { dxBarCustomizingForm()->Close(); }},
      {"customizing ended by code", [](TdxBarManager* Mgr) { dxBarSetCustomizing(Mgr, false); }},
      {"Escape on the form",
       [](TdxBarManager*) {
         dxBarCustomizingForm()->SetFocus();
         Settle();
         sxtest::Key(VK_ESCAPE);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    ClickCustomize();
    ASSERT_NE(dxBarCustomizingForm(), nullptr);
    C.Close(M);
    Settle();
    EXPECT_EQ(dxBarCustomizingForm(), nullptr);
    EXPECT_FALSE(M->IsCustomizing());
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  }
}

namespace {
// A customizing form that notes the activations it is sent.
class TActivationsSeen : public TdxBarCustomizingForm {
public:
  using TdxBarCustomizingForm::TdxBarCustomizingForm;
  static inline std::vector<std::pair<WPARAM, HWND>> Seen;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_ACTIVATE) Seen.push_back({Message.WParam & 0xFFFF, HWND(Message.LParam)});
    TdxBarCustomizingForm::WndProc(Message);
  }
};
}  // namespace

// The owner form, disabled while customizing, activated all the same (a
// task bar or the window manager does so): the activation goes on to the
// customizing form, named as coming from the owner; a deactivation, or the
// activation of a form that is not customized, stays where it is.
TEST_F(CustFormTest, ActivatingTheDisabledOwnerActivatesTheCustomizingForm) {
  dxBarSetCustomizingFormMaker([](TdxBarManager* AManager) -> TdxBarCustomizingForm* {
    return new TActivationsSeen(AManager);
  });
  ClickCustomize();
  ASSERT_NE(dxBarCustomizingForm(), nullptr);
  ASSERT_FALSE(IsWindowEnabled(Form->Handle()));
  auto* Other = new TForm(App.get());
  Other->SetBounds(100, 500, 200, 120);
  Other->Show();
  Settle();
  using TSeen = std::vector<std::pair<WPARAM, HWND>>;
  TActivationsSeen::Seen.clear();
  SendMessageA(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, LPARAM(Other->Handle()));
  Settle();
  ASSERT_FALSE(TActivationsSeen::Seen.empty());
  EXPECT_EQ(TActivationsSeen::Seen.front(), (TSeen::value_type{WA_ACTIVE, Form->Handle()}));

  TActivationsSeen::Seen.clear();
  SendMessageA(Form->Handle(), WM_ACTIVATE, WA_INACTIVE, LPARAM(Other->Handle()));
  Settle();
  EXPECT_EQ(TActivationsSeen::Seen, TSeen{}) << "a deactivation is the owner's own";

  // Customizing over, the form enabled: its activation is its own.
  dxBarSetCustomizing(M, false);
  Settle();
  ASSERT_TRUE(IsWindowEnabled(Form->Handle()));
  dxBarSetCustomizing(M, true);
  ASSERT_NE(dxBarCustomizingForm(), nullptr);
  EnableWindow(Form->Handle(), TRUE);
  TActivationsSeen::Seen.clear();
  SendMessageA(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, LPARAM(Other->Handle()));
  Settle();
  // (It loses the activation to the owner, as any window does.)
  EXPECT_EQ(std::count(TActivationsSeen::Seen.begin(), TActivationsSeen::Seen.end(),
                       TSeen::value_type{WA_ACTIVE, Form->Handle()}),
            0)
      << "an enabled owner takes the activation itself";
}

TEST_F(CustFormTest, AFormThatFailsToOpenLeavesNothingDisabled) {
  struct THidden : TObject {
    int Hidden = 0;
    void Hide(TObject*) { ++Hidden; }
  } Watch;
  M->OnHideCustomizingForm = TNotifyEvent(&Watch, &THidden::Hide);
  dxBarSetCustomizingFormMaker([](TdxBarManager*) -> TdxBarCustomizingForm* { throw Exception("no room"); });
  EXPECT_THROW(dxBarSetCustomizing(M, true), Exception);
  EXPECT_EQ(dxBarCustomizingForm(), nullptr);
  EXPECT_FALSE(M->IsCustomizing());
  EXPECT_EQ(dxBarCustomizingManager(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle())) << "the program stays usable";
  EXPECT_EQ(Watch.Hidden, 1);
  // And the next opening works.
  dxBarSetCustomizingFormMaker(nullptr);
  dxBarSetCustomizing(M, true);
  EXPECT_NE(dxBarCustomizingForm(), nullptr);
  // Its end is announced too, while the watcher (of this scope) is there.
  dxBarSetCustomizing(M, false);
  EXPECT_EQ(Watch.Hidden, 2);
  M->OnHideCustomizingForm = nullptr;
}

TEST_F(CustFormTest, AFormDisabledBeforeOpeningStaysDisabled) {
  auto* Other = new TForm(App.get());
  Other->SetBounds(300, 300, 200, 100);
  auto* OtherManager = new TdxBarManager(Other);
  (void)OtherManager;
  Other->Show();
  Settle();
  EnableWindow(Other->Handle(), FALSE);
  dxBarSetCustomizing(M, true);
  EXPECT_FALSE(IsWindowEnabled(Form->Handle()));
  dxBarSetCustomizing(M, false);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_FALSE(IsWindowEnabled(Other->Handle()));
}

TEST_F(CustFormTest, ACommandDraggedFromTheListLandsOnTheToolbarAndSurvivesTheLayout) {
  dxBarSetCustomizing(M, true);
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  F->PageControl->SetActivePage(F->TabSheet2);
  F->CategoriesList()->SetItemIndex(2);
  F->LCategoriesClick(nullptr);
  Settle();
  sxtest::SaveShot(F, "barscust-commands-page");
  const TRect Row = F->CommandsList()->ItemRect(1);  // "Copy"
  const TPoint From = F->CommandsList()->ClientToScreen({Row.Left + 30, (Row.Top + Row.Bottom) / 2});
  TdxBarItemLink* Last = Bar->ItemLinks()->GetItem(Bar->ItemLinks()->Count() - 1);
  const TRect R = Last->GetItemRect();
  const TPoint To = Window()->ClientToScreen({R.Right - 2, (R.Top + R.Bottom) / 2});
  HeadlessDisplay().MouseDown(From.X, From.Y);
  HeadlessDisplay().MouseMove(From.X + 10, From.Y);
  HeadlessDisplay().MouseMove(To.X, To.Y);
  HeadlessDisplay().MouseUp(To.X, To.Y);
  Settle();
  EXPECT_EQ(Links(Bar), (std::vector<AnsiString>{"&Open", "Cu&t", "&Copy", "&Copy"}));
  // Released over the customizing form itself nothing is placed.
  const TPoint Over = F->ClientToScreen({300, 60});
  HeadlessDisplay().MouseDown(From.X, From.Y);
  HeadlessDisplay().MouseMove(From.X + 10, From.Y);
  HeadlessDisplay().MouseMove(Over.X, Over.Y);
  HeadlessDisplay().MouseUp(Over.X, Over.Y);
  Settle();
  EXPECT_EQ(Bar->ItemLinks()->Count(), 4);
  dxBarSetCustomizing(M, false);
  // The layout keeps the new link.
  const AnsiString Ini = AnsiString(Dir) + "/Layout.ini";
  M->SaveToIniFile(Ini);
  delete Bar->ItemLinks()->GetItem(3);
  ASSERT_EQ(Bar->ItemLinks()->Count(), 3);
  M->LoadFromIniFile(Ini);
  EXPECT_EQ(Links(Bar), (std::vector<AnsiString>{"&Open", "Cu&t", "&Copy", "&Copy"}));
}

TEST_F(CustFormTest, ToolbarsPageMakesRenamesHidesAndDeletesBars) {
  dxBarSetCustomizing(M, true);
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  // New: the proposed name is taken as typed; the bar floats, visible, selected.
  AnswerName("Mine");
  F->BBarNewClick(nullptr);
  TdxBar* Mine = M->FindBarByCaption("Mine");
  ASSERT_NE(Mine, nullptr);
  EXPECT_TRUE(Mine->GetVisible());
  EXPECT_EQ(Mine->GetDockingStyle(), dsNone);
  EXPECT_EQ(Rows(F->ToolbarsList()), (std::vector<AnsiString>{"Extras", "Mine"}));
  EXPECT_EQ(F->ToolbarsList()->GetItemIndex(), 1);
  // Rename to another bar's caption is refused inside the dialog; the
  // same name in other letter case is accepted.
  {
    TDialogScript Script;
    Script.Then(IDOK);
    // The refused close leaves the dialog open: the next idle step cancels it.
    HeadlessDisplay().SetIdleHandler([Step = 0]() mutable {
      auto* D = dynamic_cast<TdxBarNameEd*>(Screen->ActiveForm());
      if (!D) return false;
      if (Step++ == 0) {
        D->EName->SetText("Extras");
        D->SetModalResult(mrOk);
      } else {
        HeadlessDisplay().SetIdleHandler(nullptr);
        D->SetModalResult(mrCancel);
      }
      return true;
    });
    F->BBarRenameClick(nullptr);
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Text, "A toolbar named 'Extras' already exists. Type another name.");
    EXPECT_EQ(Mine->GetCaption(), "Mine");
  }
  AnswerName("EXTRAS");
  F->BBarRenameClick(nullptr);
  EXPECT_EQ(Mine->GetCaption(), "EXTRAS");
  EXPECT_EQ(F->ToolbarsList()->GetItems()->GetStrings(1), "EXTRAS");
  // The check box hides and shows the bar.
  F->ToolbarsList()->ToggleBar(1);
  EXPECT_FALSE(Mine->GetVisible());
  F->ToolbarsList()->ToggleBar(1);
  EXPECT_TRUE(Mine->GetVisible());
  Settle();
  sxtest::SaveShot(F, "barscust-toolbars-page");
  // Delete asks first; Cancel keeps the bar.
  {
    TDialogScript Script;
    Script.Then(IDCANCEL).Then(IDOK);
    F->BBarDeleteClick(nullptr);
    EXPECT_NE(M->FindBarByCaption("EXTRAS"), nullptr);
    F->BBarDeleteClick(nullptr);
    EXPECT_EQ(Script.Asked()[1].Text, "Are you sure you want to delete the 'EXTRAS' toolbar?");
  }
  EXPECT_EQ(M->FindBarByCaption("EXTRAS"), nullptr);
  EXPECT_EQ(Rows(F->ToolbarsList()), std::vector<AnsiString>{"Extras"});
  EXPECT_EQ(F->ToolbarsList()->GetItemIndex(), 0);
}

// New toolbars named in a script the code page lacks, typed into the name
// dialog as the user types: each keeps its characters, two names whose ANSI
// forms are the same question marks are two toolbars, and a name taken
// already is refused with the name as typed.
TEST_F(CustFormTest, ToolbarNamesInAnotherScriptKeepTheirCharacters) {
  const struct {
    UINT CodePage;
    const char16_t *First, *Second;  // the same length: the same ANSI form
  } Scripts[] = {
      {1252, u"Привет", u"Москва"},
      {1251, u"Ελλάδα", u"Αθήνας"},
      {932, u"สวัสดี", u"ขอบคุณ"},
      {936, u"שלום", u"עולם"},
  };
  for (const auto& S : Scripts) {
    SCOPED_TRACE(S.CodePage);
    TAnsiCodePageOverride Acp(S.CodePage);
    ASSERT_EQ(WideToAnsi(S.First), WideToAnsi(S.Second));
    dxBarSetCustomizing(M, true);
    TdxBarCustomizingForm* F = dxBarCustomizingForm();
    ASSERT_NE(F, nullptr);
    const auto New = [&](const WideString& Name) {
      // The user presses New, types the name over the proposed one and
      // presses Enter; a refused name is given up with Escape.
      HeadlessDisplay().SetIdleHandler([Name, Step = 0]() mutable {
        if (!dynamic_cast<TdxBarNameEd*>(Screen->ActiveForm())) return false;
        if (Step++ == 0) {
          sxtest::Key(VK_HOME);
          sxtest::Key(VK_END, /*Ctrl=*/false, /*Shift=*/true);
          HeadlessDisplay().TypeUnicode(Name);
          sxtest::Key(VK_RETURN);
        } else {
          HeadlessDisplay().SetIdleHandler(nullptr);
          sxtest::Key(VK_ESCAPE);
        }
        return true;
      });
      sxtest::ClickAt(F->BBarNew, F->BBarNew->GetWidth() / 2, F->BBarNew->GetHeight() / 2);
      Settle();
      HeadlessDisplay().SetIdleHandler(nullptr);
    };
    New(S.First);
    New(S.Second);
    ASSERT_EQ(M->Bars()->Count(), 3) << "two toolbars";
    TdxBar* First = M->Bars()->GetItem(1);
    TdxBar* Second = M->Bars()->GetItem(2);
    // Each floats with its name, in its characters, on its caption.
    ASSERT_NE(First->GetBarControl(), nullptr);
    ASSERT_NE(Second->GetBarControl(), nullptr);
    EXPECT_EQ(UTF8Encode(First->GetBarControl()->GetWideText()), UTF8Encode(S.First));
    EXPECT_EQ(UTF8Encode(Second->GetBarControl()->GetWideText()), UTF8Encode(S.Second));
    EXPECT_EQ(First->GetCaption(), WideToAnsi(S.First)) << "the ANSI caption is its ANSI form";
    EXPECT_EQ(F->ToolbarsList()->GetItems()->GetCount(), 3);
    {
      TDialogScript Script;
      Script.Then(IDOK);
      New(S.First);
      ASSERT_EQ(Script.Asked().size(), 1u);
      EXPECT_EQ(UTF8Encode(Script.Asked()[0].WideText),
                UTF8Encode(u"A toolbar named '" + WideString(S.First) + u"' already exists. Type another name."));
    }
    EXPECT_EQ(F->ToolbarsList()->GetItems()->GetCount(), 3) << "no third toolbar";
    if (S.CodePage == 1252) {
      Settle();
      sxtest::SaveShot(F, "barscust-toolbar-names-any-script");
      // With commands on it the floating bar is wide enough to show its name.
      dxBarSetCustomizing(M, false);
      for (const char* Name : {"OpenFile", "Cut", "Copy"}) First->ItemLinks()->AddItem(M->FindItemByName(Name));
      First->SetVisible(false);
      First->SetFloatClientWidth(300);
      First->SetVisible(true);
      Settle();
      TRect R;
      GetWindowRect(First->GetBarControl()->Handle(), &R);
      HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barscust-toolbar-name-floating.png"), &R);
    }
    dxBarSetCustomizing(M, false);
    delete First;
    delete Second;
  }
}

// Every place that shows a toolbar's name shows its characters: the
// toolbars popup a right click on a dock site opens, the customizing form's
// list and the reset question. Drawn, a name the code page lacks differs
// from a second bar named by the question marks that are its ANSI form.
TEST_F(CustFormTest, EveryPlaceThatShowsAToolbarsNameShowsItsCharacters) {
  const struct {
    UINT CodePage;
    const char16_t* Name;
  } Scripts[] = {{1252, u"Привет"}, {1251, u"Ελλάδα"}, {932, u"สวัสดี"}, {936, u"שלום"}};
  // A client rectangle's pixels, row by row.
  const auto Ink = [](TControl* C, const TRect& R) {
    std::vector<COLORREF> Out;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X) Out.push_back(sxtest::PixelAt(C, X, Y));
    return Out;
  };
  TdxDockControl* Site = dynamic_cast<TdxBarControl*>(Window())->DockControl();
  ASSERT_NE(Site, nullptr);
  const TPoint Empty = Site->ClientToScreen({Site->ClientWidth() - 5, Site->ClientHeight() / 2});
  ASSERT_EQ(WindowFromPoint(Empty), Site->Handle()) << "a part of the site no bar covers";
  for (const auto& S : Scripts) {
    SCOPED_TRACE(S.CodePage);
    TAnsiCodePageOverride Acp(S.CodePage);
    TdxBar* Named = M->Bars()->Add();
    Named->SetWideCaption(S.Name);
    TdxBar* Marks = M->Bars()->Add();
    Marks->SetCaption(WideToAnsi(S.Name));
    ASSERT_EQ(M->Bars()->Count(), 3) << "two toolbars";

    Wait(600);  // not a double click with the last script's
    HeadlessDisplay().Click(Empty.X, Empty.Y, TInputButton::Right);
    Wait(300);
    TCustomdxBarControl* Popup = GetActiveBarControl();
    ASSERT_NE(Popup, nullptr) << "the toolbars popup is open";
    TdxBarItemLinks* Entries = Popup->ItemLinks();
    ASSERT_GE(Entries->Count(), 3);
    TdxBarItemLink* NamedEntry = Entries->GetItem(1);
    TdxBarItemLink* MarksEntry = Entries->GetItem(2);
    ASSERT_EQ(NamedEntry->GetItemRect().Width(), MarksEntry->GetItemRect().Width());
    EXPECT_NE(Ink(Popup, NamedEntry->GetItemRect()), Ink(Popup, MarksEntry->GetItemRect()))
        << "the popup draws the name's characters";
    if (S.CodePage == 1252) {
      TRect R;
      GetWindowRect(Popup->Handle(), &R);
      HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barscust-toolbars-popup-any-script.png"), &R);
    }
    while (GetActiveBarControl()) {
      sxtest::Key(VK_ESCAPE);
      Settle();
    }

    dxBarSetCustomizing(M, true);
    TdxBarCustomizingForm* F = dxBarCustomizingForm();
    ASSERT_NE(F, nullptr);
    F->ToolbarsList()->SetItemIndex(0);
    Settle();
    ASSERT_EQ(F->ToolbarsList()->BarAt(1), Named);
    ASSERT_EQ(F->ToolbarsList()->BarAt(2), Marks);
    EXPECT_NE(Ink(F->ToolbarsList(), F->ToolbarsList()->ItemRect(1)),
              Ink(F->ToolbarsList(), F->ToolbarsList()->ItemRect(2)))
        << "the list draws the name's characters";
    dxBarSetCustomizing(M, false);

    for (const bool FromTheForm : {true, false}) {
      TDialogScript Script;
      Script.Then(IDCANCEL);
      if (FromTheForm) dxBarResetBarWithConfirmation(Named);
      else Named->ResetWithConfirmation();
      ASSERT_EQ(Script.Asked().size(), 1u);
      EXPECT_NE(Script.Asked()[0].WideText.find(S.Name), WideString::npos)
          << "the reset question names the toolbar: " << UTF8Encode(Script.Asked()[0].WideText);
    }
    delete Named;
    delete Marks;
  }
}

// A toolbar's entry in the toolbars popup is measured in its name's
// characters: a Chinese name under the Western code page (whose ANSI form
// is narrow question marks) shows all its ink when its entry makes the
// popup's width, as much as in a popup another entry makes wider.
TEST_F(CustFormTest, AToolbarEntryIsMeasuredWideEnoughForItsInk) {
  TAnsiCodePageOverride Acp(1252);
  const char16_t* const Name = u"中文工具栏的名字很长很长";
  TdxDockControl* Site = dynamic_cast<TdxBarControl*>(Window())->DockControl();
  ASSERT_NE(Site, nullptr);
  const TPoint Empty = Site->ClientToScreen({Site->ClientWidth() - 5, Site->ClientHeight() / 2});
  ASSERT_EQ(WindowFromPoint(Empty), Site->Handle()) << "a part of the site no bar covers";
  TdxBar* Named = M->Bars()->Add();
  Named->SetWideCaption(Name);
  // The columns of the named entry that hold ink: from its first to its last.
  const auto InkSpan = [&](int& AEntryWidth) {
    Wait(600);  // not a double click with the last opening
    HeadlessDisplay().Click(Empty.X, Empty.Y, TInputButton::Right);
    Wait(300);
    TCustomdxBarControl* Popup = GetActiveBarControl();
    EXPECT_NE(Popup, nullptr) << "the toolbars popup is open";
    if (!Popup) return -1;
    const TRect R = Popup->ItemLinks()->GetItem(1)->GetItemRect();
    AEntryWidth = R.Width();
    const COLORREF Paper = sxtest::PixelAt(Popup, R.Right - 2, R.Bottom - 2);
    int First = -1, Last = -1;
    for (Integer X = R.Left; X < R.Right; ++X)
      for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        if (sxtest::PixelAt(Popup, X, Y) != Paper) {
          if (First < 0) First = X;
          Last = X;
          break;
        }
    while (GetActiveBarControl()) {
      sxtest::Key(VK_ESCAPE);
      Settle();
    }
    return First < 0 ? 0 : Last - First + 1;
  };
  int OwnWidth = 0, WideWidth = 0;
  const int Own = InkSpan(OwnWidth);
  TdxBar* Wider = M->Bars()->Add();
  Wider->SetCaption(AnsiString(120, 'W'));
  const int Whole = InkSpan(WideWidth);
  ASSERT_GT(WideWidth, OwnWidth) << "the second popup is wider";
  EXPECT_GT(Whole, 12 * 8) << "the characters are drawn, not their question marks";
  EXPECT_EQ(Own, Whole) << "the entry the name makes wide shows all of its ink";
}

TEST_F(CustFormTest, BarsAndOptionsChangedByTheProgramShowInTheOpenForm) {
  TdxBar* Second = M->Bars()->Add();
  Second->SetCaption("Second");
  dxBarSetCustomizing(M, true);
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(Rows(F->ToolbarsList()), (std::vector<AnsiString>{"Extras", "Second"}));
  Bar->SetCaption("Renamed");
  EXPECT_EQ(Rows(F->ToolbarsList()), (std::vector<AnsiString>{"Renamed", "Second"}));
  // The rename button follows the selected row's bar.
  F->ToolbarsList()->SetItemIndex(1);
  Second->SetVisible(true);
  EXPECT_TRUE(F->BBarDelete->GetEnabled());
  Second->SetIsMainMenu(true);
  EXPECT_FALSE(F->BBarDelete->GetEnabled()) << "the main menu cannot be deleted";
  Second->SetIsMainMenu(false);
  delete Second;
  EXPECT_EQ(Rows(F->ToolbarsList()), std::vector<AnsiString>{"Renamed"});
  M->SetLargeIcons(true);
  EXPECT_TRUE(F->CBLargeIcons->GetChecked());
  EXPECT_TRUE(F->CBLargeIconsEx->GetChecked());
  M->SetMenuAnimations(maFade);
  EXPECT_EQ(F->ComboBoxMenuAnimationsEx->GetItemIndex(), Integer(maFade));
  M->SetShowHint(false);
  EXPECT_FALSE(F->CBHint1Ex->GetChecked());
}

TEST_F(CustFormTest, TheMainMenuCannotBeHiddenFromTheList) {
  Bar->SetIsMainMenu(true);
  dxBarSetCustomizing(M, true);
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  F->ToolbarsList()->ToggleBar(0);
  EXPECT_TRUE(Bar->GetVisible());
  F->UpdateBarButtons();
  EXPECT_FALSE(F->BBarDelete->GetEnabled());
}

TEST_F(CustFormTest, OptionsPageWritesTheManagersOptions) {
  M->SetStyle(bmsOffice11);
  dxBarSetCustomizing(M, true);
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  F->PageControl->SetActivePage(F->TabSheet3);
  EXPECT_TRUE(F->EnhancedOptionsPanel->GetVisible());
  EXPECT_FALSE(F->StandardOptionsPanel->GetVisible());
  Settle();
  sxtest::SaveShot(F, "barscust-options-page");
  F->CBMenusShowRecentItemsFirst->SetChecked(false);
  EXPECT_FALSE(M->GetMenusShowRecentItemsFirst());
  EXPECT_FALSE(F->CBShowFullMenusAfterDelay->GetEnabled());
  F->CBLargeIconsEx->SetChecked(true);
  EXPECT_TRUE(M->GetLargeIcons());
  F->CBHint1Ex->SetChecked(false);
  EXPECT_FALSE(M->GetShowHint());
  EXPECT_FALSE(F->CBHint2Ex->GetEnabled());
  F->CBHint2Ex->SetChecked(true);
  EXPECT_TRUE(M->GetShowShortCutInHint());
  F->ComboBoxMenuAnimationsEx->SetItemIndex(3);
  F->ComboBoxMenuAnimationsEx->OnClick(F->ComboBoxMenuAnimationsEx);
  EXPECT_EQ(M->GetMenuAnimations(), maSlide);
  EXPECT_EQ(F->ComboBoxMenuAnimationsEx->GetItems()->GetCount(), 5);
  // A manager in the standard style shows the other panel, with the same values.
  M->SetStyle(bmsStandard);
  F->UpdateOptions();
  EXPECT_TRUE(F->StandardOptionsPanel->GetVisible());
  EXPECT_TRUE(F->CBLargeIcons->GetChecked());
  EXPECT_EQ(F->ComboBoxMenuAnimations->GetItemIndex(), 3);
  // Resetting the usage data asks Yes/No with No the default; No changes nothing.
  TDialogScript Script;
  Script.Then(IDNO);
  F->BResetUsageDataClick(nullptr);
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Style & (MB_TYPEMASK | MB_DEFMASK), UINT(MB_YESNO | MB_DEFBUTTON2));
}

TEST_F(CustFormTest, TheSubMenuEditorOpensAPopupMenuToDropCommandsInto) {
  auto* Popup = new TdxBarPopupMenu(Form);
  Popup->SetBarManager(M);
  Popup->ItemLinks()->AddItem(M->FindItemByName("Cut"));
  dxBarShowSubMenuEditor(Popup->ItemLinks());
  Settle();
  TdxBarSubMenuEditor* E = dxBarSubMenuEditor();
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(M->IsCustomizing());
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->PageControl->GetActivePage(), F->TabSheet2) << "the commands are at hand";
  TdxBarSubMenuControl* Menu = Popup->GetBarControl();
  ASSERT_NE(Menu, nullptr);
  TRect ER, MR;
  GetWindowRect(E->Handle(), &ER);
  GetWindowRect(Menu->Handle(), &MR);
  EXPECT_EQ(MR.Left, ER.Left);
  EXPECT_EQ(MR.Top, ER.Bottom) << "the menu hangs under the caption bar";
  TRect Shot{0, 0, 600, 400};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barscust-submenu-editor.png"), &Shot);
  // "Open" dragged from the commands list onto the menu's only entry.
  F->CategoriesList()->SetItemIndex(1);
  F->LCategoriesClick(nullptr);
  Settle();
  const TRect Row = F->CommandsList()->ItemRect(0);
  const TPoint From = F->CommandsList()->ClientToScreen({Row.Left + 30, (Row.Top + Row.Bottom) / 2});
  const TRect L = Popup->ItemLinks()->GetItem(0)->GetItemRect();
  const TPoint To = Menu->ClientToScreen({(L.Left + L.Right) / 2, L.Bottom - 2});
  // The press on the list closes the menu; passing over the editor's
  // caption bar opens it again.
  const TPoint Caption{(ER.Left + ER.Right) / 2, (ER.Top + ER.Bottom) / 2};
  DragVia(From, Caption, To);
  ASSERT_EQ(Popup->ItemLinks()->Count(), 2);
  EXPECT_EQ(Popup->ItemLinks()->GetItem(1)->GetItem(), M->FindItemByName("OpenFile"));
  // Customizing ends: the editor goes with it.
  dxBarSetCustomizing(M, false);
  EXPECT_EQ(dxBarSubMenuEditor(), nullptr);
}

// The sub-menu editor on a sub-item's links: "More" holds "Copy"; "Outer"
// holds "More"; "Split" drops down a menu that holds "More".
class SubMenuEditorTest : public CustFormTest {
protected:
  void SetUp() override {
    CustFormTest::SetUp();
    More = Add<TdxBarSubItem>("More", "More");
    More->SetCategory(1);
    More->ItemLinks()->AddItem(M->FindItemByName("Copy"));
    auto* Outer = Add<TdxBarSubItem>("Outer", "Outer");
    Outer->SetCategory(1);
    Outer->ItemLinks()->AddItem(More);
    auto* Drop = new TdxBarPopupMenu(Form);
    Drop->SetBarManager(M);
    Drop->ItemLinks()->AddItem(More);
    auto* Split = Add<TdxBarButton>("Split", "Split");
    Split->SetCategory(1);
    Split->SetButtonStyle(bsDropDown);
    Split->SetDropDownMenu(Drop);
    Settle();
  }
  TdxBarSubMenuEditor* Open() {
    dxBarShowSubMenuEditor(More->ItemLinks());
    Settle();
    TdxBarSubMenuEditor* E = dxBarSubMenuEditor();
    EXPECT_NE(E, nullptr);
    return E;
  }
  // The commands list's row of an item of the "File" category.
  TPoint RowOf(const AnsiString& Caption) {
    TdxBarCustomizingForm* F = dxBarCustomizingForm();
    F->CategoriesList()->SetItemIndex(1);
    F->LCategoriesClick(nullptr);
    Settle();
    const std::vector<AnsiString> R = Rows(F->CommandsList());
    const auto It = std::find(R.begin(), R.end(), Caption);
    EXPECT_NE(It, R.end()) << Caption;
    const TRect Row = F->CommandsList()->ItemRect(Integer(It - R.begin()));
    return F->CommandsList()->ClientToScreen({Row.Left + 30, (Row.Top + Row.Bottom) / 2});
  }
  static TPoint CaptionOf(TdxBarSubMenuEditor* E) {
    TRect R;
    GetWindowRect(E->Handle(), &R);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  TdxBarSubItem* More = nullptr;
};

TEST_F(SubMenuEditorTest, ASubItemsLinksOpenUnderTheCaptionBar) {
  TdxBarSubMenuEditor* E = Open();
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(M->IsCustomizing());
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->PageControl->GetActivePage(), F->TabSheet2);
  EXPECT_EQ(E->ClientHeight(), 0) << "a bare caption bar";
  TdxBarSubMenuControl* Menu = E->Menu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(More->ItemLinks()->BarControl(), Menu);
  TRect ER, MR;
  GetWindowRect(E->Handle(), &ER);
  GetWindowRect(Menu->Handle(), &MR);
  EXPECT_EQ(MR.Left, ER.Left);
  EXPECT_EQ(MR.Top, ER.Bottom);
  EXPECT_EQ(ER.Width(), MR.Width()) << "the caption bar is as wide as its menu";
  EXPECT_EQ(E->MenuWidth(), MR.Width());
  EXPECT_EQ(GetWindow(E->Handle(), GW_OWNER), Form->Handle()) << "owned by the customized manager's form";
  // The picture: the caption bar with its menu of "Copy" hanging under it.
  TRect Area = ER;
  UnionRect(&Area, &Area, &MR);
  const TRect Row = More->ItemLinks()->GetItem(0)->GetItemRect();
  const TPoint MO{MR.Left - Area.Left, MR.Top - Area.Top};
  bartest::ExpectGoldenPoints(Area, "submenu-editor.png", "barscust-subitem-editor.png",
                              {
                                  {3, 3},                                   // the caption's face
                                  {ER.Width() / 2, 4},                       // the caption band above its text
                                  {MO.X, MO.Y},                              // the menu's frame
                                  {MO.X + MR.Width() - 1, MO.Y + MR.Height() - 1},
                                  {MO.X + Row.Left + 4, MO.Y + (Row.Top + Row.Bottom) / 2},   // glyph column
                                  {MO.X + Row.Right - 4, MO.Y + (Row.Top + Row.Bottom) / 2},  // the row
                              });
  // Moving the caption bar takes the menu along; it cannot be resized.
  SetWindowPos(E->Handle(), nullptr, ER.Left + 40, ER.Top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  TRect ER2, MR2;
  GetWindowRect(E->Handle(), &ER2);
  GetWindowRect(Menu->Handle(), &MR2);
  EXPECT_EQ(MR2.Left, ER2.Left);
  EXPECT_EQ(MR2.Top, ER2.Bottom);
  MINMAXINFO Info{};
  Info.ptMinTrackSize = {10, 10};
  Info.ptMaxTrackSize = {2000, 2000};
  SendMessageA(E->Handle(), WM_GETMINMAXINFO, 0, LPARAM(&Info));
  for (const TPoint& P : {Info.ptMaxSize, Info.ptMinTrackSize, Info.ptMaxTrackSize})
    EXPECT_EQ(P, (TPoint{MR.Width(), ER.Height()}));
}

TEST_F(SubMenuEditorTest, ADraggedItemOpensTheMenuOnlyWhenItMayGoIntoIt) {
  struct TCase {
    const char* Caption;
    bool Opens;
    const char* Why;
  };
  const TCase Cases[] = {
      {"Open", true, "a plain command"},
      {"More", false, "the sub-item itself"},
      {"Outer", false, "a sub-item holding it"},
      {"Split", false, "a button whose drop-down menu holds it"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TdxBarSubMenuEditor* E = Open();
    ASSERT_NE(E, nullptr);
    const Integer Before = More->ItemLinks()->Count();
    const TPoint From = RowOf(C.Caption);
    E->CloseMenu();
    Settle();
    ASSERT_EQ(E->Menu(), nullptr);
    const TPoint Caption = CaptionOf(E);
    TRect ER;
    GetWindowRect(E->Handle(), &ER);
    // Where the menu's only row lies once open: just under the caption bar.
    const TPoint Into{ER.Left + 30, ER.Bottom + 8};
    bool Opened = false;
    DragVia(From, Caption, Into, [&Opened, E] { Opened = E->Menu() != nullptr; });
    EXPECT_EQ(Opened, C.Opens);
    EXPECT_EQ(More->ItemLinks()->Count(), Before + (C.Opens ? 1 : 0));
    if (C.Opens) {
      EXPECT_EQ(More->ItemLinks()->GetItem(0)->GetItem(), M->FindItemByName("OpenFile"));
    }
  }
  // However its menu was opened, a menu never takes itself in.
  TdxBarItemLinks* Links = More->ItemLinks();
  EXPECT_FALSE(dxBarCanDropIntoLinks(Links, More));
  EXPECT_TRUE(dxBarCanDropIntoLinks(Links, M->FindItemByName("Cut")));
  EXPECT_TRUE(dxBarCanDropIntoLinks(Bar->ItemLinks(), More)) << "a toolbar takes any item";
}

TEST_F(SubMenuEditorTest, TheCloseBoxClosesTheEditorAndItsMenu) {
  TdxBarSubMenuEditor* E = Open();
  ASSERT_NE(E, nullptr);
  TdxBarSubMenuControl* Menu = E->Menu();
  ASSERT_NE(Menu, nullptr);
  // The close box: found through the window's own hit test.
  TRect ER;
  GetWindowRect(E->Handle(), &ER);
  TPoint Close{-1, -1};
  for (Integer X = ER.Right - 1; X > ER.Left && Close.X < 0; --X)
    for (Integer Y = ER.Top; Y < ER.Bottom && Close.X < 0; ++Y)
      if (SendMessageA(E->Handle(), WM_NCHITTEST, 0, MAKELPARAM(X, Y)) == HTCLOSE) Close = {X - 2, Y + 2};
  ASSERT_GE(Close.X, 0);
  // A press elsewhere on the caption opens the menu again after it closed.
  E->CloseMenu();
  Settle();
  const TPoint Caption{ER.Left + 20, (ER.Top + ER.Bottom) / 2};
  HeadlessDisplay().Click(Caption.X, Caption.Y);
  Settle();
  EXPECT_NE(E->Menu(), nullptr);
  HeadlessDisplay().Click(Close.X, Close.Y);
  Settle();
  EXPECT_EQ(dxBarSubMenuEditor(), nullptr);
  EXPECT_EQ(More->ItemLinks()->BarControl(), nullptr) << "the menu went with it";
  EXPECT_TRUE(M->IsCustomizing()) << "customizing goes on";
}

TEST_F(SubMenuEditorTest, TheEditorGoesWithTheOwnerOfItsLinks) {
  struct TCase {
    const char* Owner;
    std::function<TComponent*(TdxBarManager*)> Make;  // answers the owner, its links edited
  };
  const TCase Cases[] = {
      {"a sub-item",
       [](TdxBarManager* Mgr) -> TComponent* {
         auto* S = new TdxBarSubItem(Mgr->Owner());
         S->ItemLinks()->AddItem(Mgr->FindItemByName("Cut"));
         dxBarShowSubMenuEditor(S->ItemLinks());
         return S;
       }},
      {"a popup menu",
       [](TdxBarManager* Mgr) -> TComponent* {
         auto* P = new TdxBarPopupMenu(Mgr->Owner());
         P->SetBarManager(Mgr);
         P->ItemLinks()->AddItem(Mgr->FindItemByName("Cut"));
         dxBarShowSubMenuEditor(P->ItemLinks());
         return P;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Owner);
    TComponent* Owner = C.Make(M);
    Settle();
    TdxBarSubMenuEditor* E = dxBarSubMenuEditor();
    ASSERT_NE(E, nullptr);
    ASSERT_NE(E->Menu(), nullptr);
    delete Owner;
    Settle();
    EXPECT_EQ(dxBarSubMenuEditor(), nullptr);
  }
  // Another sub-item's links move the one editor over to them.
  TdxBarSubMenuEditor* E = Open();
  auto* Other = new TdxBarSubItem(Form);
  Other->ItemLinks()->AddItem(M->FindItemByName("Cut"));
  dxBarShowSubMenuEditor(Other->ItemLinks());
  Settle();
  EXPECT_EQ(dxBarSubMenuEditor(), E);
  EXPECT_EQ(E->ItemLinks(), Other->ItemLinks());
  EXPECT_EQ(More->ItemLinks()->BarControl(), nullptr);
  delete More;  // no longer watched: the editor stays
  More = nullptr;
  EXPECT_EQ(dxBarSubMenuEditor(), E);
}

TEST_F(CustFormTest, CommandRowsShowTheirKindInEachStyle) {
  auto* Sub = new TdxBarSubItem(Form);
  Sub->SetName("More");
  Sub->SetCaption("More");
  Sub->SetCategory(1);
  auto* Drop = new TdxBarButton(Form);
  Drop->SetName("Drop");
  Drop->SetCaption("Drop");
  Drop->SetCategory(1);
  Drop->SetButtonStyle(bsDropDown);
  struct TCase {
    TdxBarManagerStyle Style;
    TColor Back;  // an unselected row's colour
  };
  const TCase Cases[] = {{bmsStandard, clBtnFace}, {bmsFlat, clWindow}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    M->SetStyle(C.Style);
    dxBarSetCustomizing(M, true);
    TdxBarCustomizingForm* F = dxBarCustomizingForm();
    F->PageControl->SetActivePage(F->TabSheet2);
    F->CategoriesList()->SetItemIndex(1);
    F->LCategoriesClick(nullptr);
    F->CommandsList()->SetItemIndex(-1);
    Settle();
    ASSERT_EQ(Rows(F->CommandsList()), (std::vector<AnsiString>{"Open", "More", "Drop"}));
    auto PixelIn = [&](Integer Row, Integer DX, Integer DY) {
      const TRect R = F->CommandsList()->ItemRect(Row);
      return sxtest::PixelAt(F->CommandsList(), R.Right + DX, R.Top + DY);
    };
    // The sub-item's arrow 9 pixels from the right; the plain button has none there.
    EXPECT_EQ(PixelIn(1, -9, 10), ColorToRGB(clBtnText));
    EXPECT_EQ(PixelIn(0, -9, 10), ColorToRGB(C.Back));
    // The drop-down button's 13-pixel part carries the arrow too.
    EXPECT_EQ(PixelIn(2, -7, 10), ColorToRGB(clBtnText));
    const std::string Name = C.Style == bmsFlat ? "barscust-commands-flat" : "barscust-commands-standard";
    sxtest::SaveShot(F, Name);
    dxBarSetCustomizing(M, false);
  }
}

}  // namespace

namespace {

// The wheel goes to the focused control; over a command list that does not
// have the focus it scrolls that list, three rows a notch. A focused list
// keeps the wheel to itself.
// A click on a command while the form is not active picks that command
// straight away: taking the focus must not first pick the top row.
class TCommandClicks : public TObject {
public:
  explicit TCommandClicks(TdxBarCustomizingForm* AForm) : F(AForm) {}
  void Clicked(TObject* Sender) {
    Seen.push_back(F->CommandsList()->GetItemIndex());
    F->LCommandsClick(Sender);
  }
  TdxBarCustomizingForm* F;
  std::vector<Integer> Seen;
};

TEST_F(CustFormTest, AClickThatActivatesTheFormPicksTheCommandUnderThePointer) {
  dxBarSetCustomizing(M, true);
  Settle();
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  F->PageControl->SetActivePage(F->TabSheet2);
  F->CategoriesList()->SetItemIndex(2);
  F->LCategoriesClick(nullptr);
  Settle();
  TListBox* Commands = F->CommandsList();
  ASSERT_EQ(Rows(Commands), (std::vector<AnsiString>{"Cut", "Copy"}));
  Commands->SetItemIndex(-1);
  TCommandClicks Clicks(F);
  Commands->OnClick = TNotifyEvent(&Clicks, &TCommandClicks::Clicked);
  auto* Other = new TForm(App.get());
  Other->SetBounds(700, 400, 120, 80);
  Other->Show();
  Other->SetFocus();
  Settle();
  ASSERT_NE(GetActiveWindow(), F->Handle());
  const TRect Row = Commands->ItemRect(1);
  const TPoint At = Commands->ClientToScreen({Row.Left + 30, (Row.Top + Row.Bottom) / 2});
  HeadlessDisplay().MouseDown(At.X, At.Y);
  HeadlessDisplay().MouseUp(At.X, At.Y);
  Settle();
  EXPECT_EQ(GetActiveWindow(), F->Handle());
  EXPECT_EQ(Commands->GetItemIndex(), 1);
  ASSERT_FALSE(Clicks.Seen.empty());
  EXPECT_EQ(std::count(Clicks.Seen.begin(), Clicks.Seen.end(), 0), 0) << "the top row was never picked";
  Commands->OnClick = TNotifyEvent(F, &TdxBarCustomizingForm::LCommandsClick);
  delete Other;
}

TEST_F(CustFormTest, TheWheelScrollsTheListUnderThePointer) {
  for (int I = 0; I < 14; ++I) {
    auto* B = new TdxBarButton(Form);
    B->SetName("More" + IntToStr(I));
    B->SetCaption("More " + IntToStr(I));
    B->SetCategory(1);
  }
  dxBarSetCustomizing(M, true);
  Settle();
  TdxBarCustomizingForm* F = dxBarCustomizingForm();
  ASSERT_NE(F, nullptr);
  F->PageControl->SetActivePage(F->TabSheet2);
  F->CategoriesList()->SetItemIndex(1);
  F->LCategoriesClick(nullptr);
  Settle();
  TListBox* Commands = F->CommandsList();
  ASSERT_EQ(Commands->GetItems()->GetCount(), 15);
  ASSERT_EQ(Commands->GetTopIndex(), 0);
  const TPoint Over = Commands->ClientToScreen({20, 20});

  F->BClose->SetFocus();
  Settle();
  HeadlessDisplay().Wheel(Over.X, Over.Y, -120);
  Settle();
  EXPECT_EQ(Commands->GetTopIndex(), 3) << "a notch down: three rows";
  HeadlessDisplay().Wheel(Over.X, Over.Y, 120);
  Settle();
  EXPECT_EQ(Commands->GetTopIndex(), 0);

  F->CategoriesList()->SetFocus();
  Settle();
  HeadlessDisplay().Wheel(Over.X, Over.Y, -120);
  Settle();
  EXPECT_EQ(Commands->GetTopIndex(), 0) << "the focused categories list has the wheel";
}

}  // namespace
