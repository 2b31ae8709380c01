// The bar model: the manager's owner rules and usage numbers, bars' names
// and flags, links' derived values and separators, categories and groups,
// and the item kinds' own rules.
#include "BarsTestSupport.h"

#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/ActnList.h"
#include <set>
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Strings.h"

TEST_F(BarsTest, ManagerNeedsAFormOfItsOwnAsOwner) {
  TComponent NotAForm(nullptr);
  try {
    new TdxBarManager(&NotAForm);
    FAIL() << "a component that is not a form was accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TdxBarManager should have as its Owner - TForm (TCustomForm)");
  }
  try {
    new TdxBarManager(Form);
    FAIL() << "a second manager on one form was accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "A Form should contain only a single TdxBarManager");
  }
  EXPECT_EQ(GetBarManagerOfForm(Form), M);
  EXPECT_EQ(BarManagers().Count(), 1);
}

TEST_F(BarsTest, InitialUseCountFollowsMostRecentItemsPercents) {
  struct {
    int Percents, Stored, UseCount;
  } const Cases[] = {{95, 95, 20}, {99, 99, 100}, {100, 100, 0}, {250, 100, 0}, {50, 50, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Percents);
    M->SetMostRecentItemsPercents(Byte(C.Percents > 255 ? 255 : C.Percents));
    EXPECT_EQ(M->GetMostRecentItemsPercents(), C.Stored);
    EXPECT_EQ(M->InitialUseCount(), C.UseCount);
  }
}

TEST_F(BarsTest, UpdateLockIsAFlagNotACounter) {
  M->LockUpdate(true);
  M->LockUpdate(true);
  M->LockUpdate(false);
  EXPECT_FALSE(M->IsLocked());
  {
    TdxBarLockUpdateGuard Guard(M);
    EXPECT_TRUE(M->IsLocked());
  }
  EXPECT_FALSE(M->IsLocked());
}

// The items' order (the order the customizing form lists commands in) is
// changed by moving or exchanging; an index outside the list changes nothing.
TEST_F(BarsTest, ItemsAreMovedAndExchangedInTheManagersList) {
  const Integer First = M->GetItemCount();
  for (const char* Name : {"A", "B", "C"}) {
    auto* B = new TdxBarButton(Form);
    B->SetName(Name);
  }
  auto Order = [&] {
    AnsiString S;
    for (Integer I = First; I < M->GetItemCount(); ++I) S += M->GetItem(I)->GetName();
    return S;
  };
  struct {
    bool Move;
    Integer A, B;
    const char* Want;
  } const Steps[] = {{true, First, First + 2, "BCA"}, {false, First, First + 2, "ACB"},
                     {true, First + 2, First + 1, "ABC"}, {true, First, First + 3, "ABC"},
                     {false, -1, First, "ABC"}};
  for (const auto& S : Steps) {
    if (S.Move) M->MoveItem(S.A, S.B);
    else M->ExchangeItems(S.A, S.B);
    EXPECT_EQ(Order(), S.Want) << (S.Move ? "move " : "exchange ") << S.A - First << ", " << S.B - First;
  }
}

TEST_F(BarsTest, CaptionNamesAnUnnamedBarAndStaysUnique) {
  TdxBar* A = NewBar("Standard");
  A->SetName("File");
  TdxBar* B = M->Bars()->Add();
  B->SetCaption("File");
  EXPECT_EQ(B->GetName(), "File1");
  TdxBar* C = NewBar("Other");
  C->SetCaption("File");  // another bar has exactly this caption
  EXPECT_EQ(C->GetCaption(), "Other");
  EXPECT_EQ(M->FindBarByCaption("File"), B);
  EXPECT_EQ(M->FindBarByCaption("file"), nullptr);
}

TEST_F(BarsTest, OneMainMenuAtATimeWithWholeRowAndMultiLine) {
  TdxBar* A = NewBar("Menu A");
  TdxBar* B = NewBar("Menu B");
  A->SetIsMainMenu(true);
  B->SetIsMainMenu(true);
  EXPECT_FALSE(A->GetIsMainMenu());
  EXPECT_FALSE(A->GetMultiLine());
  EXPECT_EQ(M->MainMenuBar(), B);
  EXPECT_TRUE(B->GetWholeRow());
  B->SetMultiLine(false);
  EXPECT_TRUE(B->GetMultiLine());
  EXPECT_FALSE(B->CanClose());
  delete B;
  EXPECT_EQ(M->MainMenuBar(), nullptr);
}

TEST_F(BarsTest, NegativePositionsAreClampedFloatingOnesKept) {
  TdxBar* B = NewBar("Bar");
  B->SetRow(-3);
  B->SetDockedLeft(-1);
  B->SetDockedTop(-7);
  B->SetFloatLeft(-40);
  EXPECT_EQ(B->GetRow(), 0);
  EXPECT_EQ(B->GetDockedLeft(), 0);
  EXPECT_EQ(B->GetDockedTop(), 0);
  EXPECT_EQ(B->GetFloatLeft(), -40);  // a screen position may be negative
}

TEST_F(BarsTest, LinkValuesComeFromTheItemUnlessTheUserSetThem) {
  auto* Edit = NewItem<TdxBarEdit>("FontSize", "Size");
  Edit->SetWidth(5);
  EXPECT_EQ(Edit->GetWidth(), 20);
  Edit->SetWidth(60);
  TdxBar* B = NewBar("Format");
  TdxBarItemLink* L = B->ItemLinks()->AddItem(Edit);
  EXPECT_EQ(L->GetCaption(), "Size");
  EXPECT_EQ(L->GetWidth(), 60);
  L->SetUserCaption("Size");  // equal to the derived caption: nothing
  EXPECT_FALSE(L->GetUserDefine().Contains(udCaption));
  L->SetUserCaption("Pt");
  L->SetUserWidth(5);
  EXPECT_EQ(L->GetCaption(), "Pt");
  EXPECT_EQ(L->GetUserWidth(), 20);
  EXPECT_TRUE(L->GetUserDefine().Contains(udWidth));
  L->SetUserDefine({udCaption});
  EXPECT_EQ(L->GetUserWidth(), 0);
  EXPECT_EQ(L->GetWidth(), 60);
  L->SetUserDefine({});
  EXPECT_EQ(L->GetCaption(), "Size");
  EXPECT_EQ(L->GetUserCaption(), "");
}

TEST_F(BarsTest, SeparatorOfAHiddenLinkMovesToTheNextShownLink) {
  auto* A = NewItem<TdxBarButton>("A", "A");
  auto* Bt = NewItem<TdxBarButton>("B", "B");
  auto* C = NewItem<TdxBarButton>("C", "C");
  TdxBarItemLinks* Links = NewBar("Bar")->ItemLinks();
  TdxBarItemLink* LA = Links->AddItem(A);
  TdxBarItemLink* LB = Links->AddItem(Bt);
  TdxBarItemLink* LC = Links->AddItem(C);
  LA->SetBeginGroup(true);
  LB->SetBeginGroup(true);
  EXPECT_FALSE(LA->GetBeginGroup());  // the first shown link never has one
  EXPECT_TRUE(LB->GetBeginGroup());
  LB->SetVisible(false);
  EXPECT_TRUE(LC->GetBeginGroup());
  EXPECT_TRUE(LB->GetBeginGroup());  // not shown: its stored flag
  // A link whose item is hidden is not available at all: its separator
  // goes with it.
  Bt->SetVisible(ivNever);
  LB->SetVisible(true);
  EXPECT_FALSE(LC->GetBeginGroup());
  EXPECT_EQ(Links->GetShownCount(), 2);
}

TEST_F(BarsTest, ASubItemCannotContainItself) {
  auto* File = NewItem<TdxBarSubItem>("File", "&File");
  auto* Recent = NewItem<TdxBarSubItem>("Recent", "Recent");
  File->ItemLinks()->AddItem(Recent);
  try {
    Recent->ItemLinks()->AddItem(File);
    FAIL() << "a recursive sub-menu was accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "You cannot create recursive subitems");
  }
  EXPECT_EQ(Recent->ItemLinks()->Count(), 0);
  EXPECT_THROW(File->ItemLinks()->AddItem(File), Exception);
  // A split button whose drop-down menu reaches the sub-item would open it
  // from inside itself.
  auto* Paste = NewItem<TdxBarButton>("Paste", "Paste");
  auto* PasteMenu = new TdxBarPopupMenu(Form);
  PasteMenu->ItemLinks()->AddItem(File);
  Paste->SetButtonStyle(bsDropDown);
  Paste->SetDropDownMenu(PasteMenu);
  EXPECT_THROW(Recent->ItemLinks()->AddItem(Paste), Exception);
  EXPECT_EQ(Recent->ItemLinks()->Count(), 0);
  Paste->SetDropDownMenu(nullptr);
  Recent->ItemLinks()->AddItem(Paste);
  EXPECT_EQ(Recent->ItemLinks()->Count(), 1) << "without the menu it is an ordinary button";
}

// A list or container with nothing to show is left out where it is placed,
// and comes in as soon as it has something (and out again).
TEST_F(BarsTest, ListAndContainerItemsComeAndGoWithTheirContent) {
  TdxBar* Bar = NewBar("Tools");
  auto* Recent = NewItem<TdxBarListItem>("Recent", "Recent");
  auto* Commands = NewItem<TdxBarContainerItem>("Commands", "Commands");
  auto* Cut = NewItem<TdxBarButton>("Cut", "Cut");
  Bar->ItemLinks()->AddItem(Recent);
  Bar->ItemLinks()->AddItem(Commands);
  TdxBarItemLinks* Links = Bar->ItemLinks();
  EXPECT_EQ(Links->GetAvailableCount(), 0);
  Recent->Items()->Add("report.rtf");
  EXPECT_EQ(Links->GetAvailableCount(), 1);
  Commands->ItemLinks()->AddItem(Cut);
  EXPECT_EQ(Links->GetAvailableCount(), 2);
  Recent->Items()->Clear();
  Commands->ItemLinks()->Clear();
  EXPECT_EQ(Links->GetAvailableCount(), 0);
}

// On a toolbar a standard button shows its caption, and so has an
// accelerator, when it has no picture to show: an image index into no
// image list is no picture.
TEST_F(BarsTest, AStandardButtonWithoutAPictureToShowHasItsAccelerator) {
  TdxBar* Bar = NewBar("Tools");
  auto* Open = NewItem<TdxBarButton>("Open", "&Open");
  TdxBarItemLink* L = Bar->ItemLinks()->AddItem(Open);
  EXPECT_TRUE(Open->CanSelectByKey(L));
  Open->SetImageIndex(3);
  EXPECT_TRUE(Open->CanSelectByKey(L)) << "no image list";
  Open->SetPaintStyle(psCaptionInMenu);
  EXPECT_FALSE(Open->CanSelectByKey(L));
}

TEST_F(BarsTest, CollapsedMenuShowsLinksDownToTheUseThreshold) {
  M->SetStyle(bmsOffice11);
  struct {
    int Percents;
    std::vector<int> Uses;  // in link order; the last link used most recently
    int Expected;
    const char* Why;
  } const Cases[] = {
      {95, {20, 20, 40, 20}, 1, "threshold 21: only the first of the recent order"},
      {95, {20, 20, 20, 20}, -1, "all equal: the whole menu"},
      {100, {0, 3, 9, 1}, -1, "100 percent: the threshold is the minimum"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    M->SetMostRecentItemsPercents(Byte(C.Percents));
    auto* Sub = new TdxBarSubItem(Form);
    std::vector<TdxBarItemLink*> Links;
    for (std::size_t I = 0; I < C.Uses.size(); ++I) {
      auto* B = new TdxBarButton(Form);
      Links.push_back(Sub->ItemLinks()->AddItem(B));
    }
    // The most used link is the most recent one.
    for (std::size_t I = 0; I < C.Uses.size(); ++I) Links[I]->SetUseCount(C.Uses[I]);
    auto Most = std::max_element(C.Uses.begin(), C.Uses.end()) - C.Uses.begin();
    Links[std::size_t(Most)]->MarkRecentlyUsed(false);
    EXPECT_EQ(Sub->ItemLinks()->GetRecentItemCount(), C.Expected);
  }
}

TEST_F(BarsTest, DeletingCategoriesFreesTheirItemsAndRenumbers) {
  M->Categories()->Add("Edit");
  M->Categories()->Add("View");
  auto* A = NewItem<TdxBarButton>("A", "A", 0);
  auto* B = NewItem<TdxBarButton>("B", "B", 1);
  auto* C = NewItem<TdxBarButton>("C", "C", 2);
  M->Categories()->Move(0, 2);
  EXPECT_EQ(A->GetCategory(), 2);
  EXPECT_EQ(B->GetCategory(), 0);
  EXPECT_EQ(C->GetCategory(), 1);
  M->Categories()->Add("Tools");  // at the end: renumbers nothing
  EXPECT_EQ(A->GetCategory(), 2);
  M->Categories()->Delete(0);  // B goes with its category
  EXPECT_EQ(M->FindItemByName("B"), nullptr);
  EXPECT_EQ(C->GetCategory(), 0);
  EXPECT_EQ(A->GetCategory(), 1);
  while (M->Categories()->GetCount() > 0 && M->GetItemCount() > 0) M->Categories()->Delete(0);
  M->Categories()->Delete(0);
  ASSERT_EQ(M->Categories()->GetCount(), 1);
  EXPECT_EQ((*M->Categories())[0], "Default");
}

TEST_F(BarsTest, GroupSwitchesReachEveryLinkOfNestedGroups) {
  auto* Save = NewItem<TdxBarButton>("Save", "&Save");
  auto* Print = NewItem<TdxBarButton>("Print", "&Print");
  TdxBar* Bar = NewBar("Standard");
  TdxBarItemLink* LS = Bar->ItemLinks()->AddItem(Save);
  TdxBarItemLink* LP = Bar->ItemLinks()->AddItem(Print);
  auto* Sub = NewItem<TdxBarSubItem>("FileMenu", "&File");
  TdxBarItemLink* LP2 = Sub->ItemLinks()->AddItem(Print);
  TdxBarGroup* Outer = M->CreateGroup();
  TdxBarGroup* Inner = M->CreateGroup();
  Outer->Add(Save);
  Outer->Add(Inner);
  Inner->Add(Print);
  Inner->Add(Print);  // twice: one entry
  EXPECT_EQ(Inner->GetCount(), 1);
  EXPECT_THROW(Inner->Add(Outer), Exception);

  Outer->SetVisible(ivNever);
  EXPECT_EQ(Bar->ItemLinks()->GetVisibleCount(), 0);
  EXPECT_EQ(Sub->ItemLinks()->GetVisibleCount(), 0);
  EXPECT_FALSE(LS->IsVisibleNow());
  EXPECT_FALSE(LP2->IsVisibleNow());
  EXPECT_FALSE(M->IsLocked());  // the lock went back
  Outer->SetVisible(ivAlways);
  EXPECT_EQ(Bar->ItemLinks()->GetShownCount(), 2);
  EXPECT_TRUE(LP->IsVisibleNow());

  Outer->SetEnabled(false);
  EXPECT_FALSE(Save->GetEnabled());
  EXPECT_FALSE(Print->GetEnabled());
  delete Print;  // a freed item leaves its groups and its links
  EXPECT_EQ(Inner->GetCount(), 0);
  EXPECT_EQ(Bar->ItemLinks()->Count(), 1);
  EXPECT_EQ(Sub->ItemLinks()->Count(), 0);
}

TEST_F(BarsTest, CheckedButtonsOfAGroupReleaseEachOther) {
  auto* L = NewItem<TdxBarButton>("AlignLeft", "Left");
  auto* R = NewItem<TdxBarButton>("AlignRight", "Right");
  for (TdxBarButton* B : {L, R}) {
    B->SetButtonStyle(bsChecked);
    B->SetGroupIndex(1);
  }
  L->Click();
  EXPECT_TRUE(L->GetDown());
  R->Click();
  EXPECT_TRUE(R->GetDown());
  EXPECT_FALSE(L->GetDown());
  R->Click();  // the last one down of a group without AllowAllUp stays down
  EXPECT_TRUE(R->GetDown());
}

// Only checked buttons go down and belong to groups; any non-zero index
// (negative ones too) makes a group; the group shares AllowAllUp.
TEST_F(BarsTest, GroupRulesHoldForCheckedButtonsOnly) {
  auto* Plain = NewItem<TdxBarButton>("Plain", "Plain");
  Plain->SetDown(true);
  EXPECT_FALSE(Plain->GetDown()) << "a default button never goes down";
  Plain->SetGroupIndex(4);
  EXPECT_EQ(Plain->GetGroupIndex(), 0) << "nor joins a group";

  for (const Integer Group : {1, -1000}) {
    SCOPED_TRACE(Group);
    std::vector<TdxBarButton*> B;
    for (const char* Name : {"One", "Two", "Three"}) {
      auto* Btn = NewItem<TdxBarButton>((AnsiString(Name) + (Group > 0 ? "Up" : "Down")).c_str(), Name);
      Btn->SetButtonStyle(bsChecked);
      Btn->SetGroupIndex(Group);
      ASSERT_EQ(Btn->GetGroupIndex(), Group);
      B.push_back(Btn);
    }
    B[0]->SetDown(true);
    B[1]->SetDown(true);
    EXPECT_FALSE(B[0]->GetDown()) << "the group's other member comes up";
    B[1]->SetDown(false);
    EXPECT_TRUE(B[1]->GetDown()) << "the last one down stays without AllowAllUp";
    B[2]->SetAllowAllUp(true);
    for (TdxBarButton* Btn : B) EXPECT_TRUE(Btn->GetAllowAllUp()) << "shared by the group";
    B[1]->SetDown(false);
    EXPECT_FALSE(B[1]->GetDown()) << "with AllowAllUp the group may be empty";
    B[2]->SetDown(true);
    B[2]->SetButtonStyle(bsDefault);
    EXPECT_FALSE(B[2]->GetDown()) << "no longer checked: released";
    for (TdxBarButton* Btn : B) delete Btn;
  }
  // Another group's members are left alone.
  auto* A = NewItem<TdxBarButton>("GroupA", "A");
  auto* Z = NewItem<TdxBarButton>("GroupZ", "Z");
  for (auto [Btn, Group] : {std::pair{A, 1}, std::pair{Z, 2}}) {
    Btn->SetButtonStyle(bsChecked);
    Btn->SetGroupIndex(Group);
    Btn->SetDown(true);
  }
  EXPECT_TRUE(A->GetDown());
  EXPECT_TRUE(Z->GetDown());
}

namespace {
class TClickSink : public TObject {
public:
  std::vector<AnsiString> Log;
  void ManagerClick(TdxBarManager*, TdxBarItem* I) { Log.push_back("manager " + I->GetName()); }
  void ItemClick(TObject* S) { Log.push_back("item " + static_cast<TdxBarItem*>(S)->GetName()); }
};
}  // namespace

TEST_F(BarsTest, ClickGoesThroughTheManagerOnlyWhenEnabled) {
  TClickSink Sink;
  M->OnClickItem = TdxBarClickItemEvent(&Sink, &TClickSink::ManagerClick);
  auto* B = NewItem<TdxBarButton>("Open", "&Open...");
  B->OnClick = TNotifyEvent(&Sink, &TClickSink::ItemClick);
  B->Click();
  B->SetEnabled(false);
  B->Click();
  EXPECT_EQ(Sink.Log, (std::vector<AnsiString>{"manager Open", "item Open"}));
  EXPECT_EQ(B->GetHint(), "Open");  // the hint followed the caption
}

// An item assigned to an action hands it its command state: Down becomes
// Checked (buttons only), Visible maps to True or False except the
// customizing-only visibility, which leaves the action's own. Any other
// destination is the conversion error.
TEST_F(BarsTest, AnItemAssignsItsStateToAnAction) {
  TClickSink Sink;
  auto* B = NewItem<TdxBarButton>("Bold", "&Bold");
  B->SetButtonStyle(bsChecked);
  B->SetDown(true);
  B->SetEnabled(false);
  B->SetHelpContext(42);
  B->SetHint("Bold|Makes the text bold");
  B->SetImageIndex(3);
  B->SetShortCut(TextToShortCut("Ctrl+B"));
  B->OnClick = TNotifyEvent(&Sink, &TClickSink::ItemClick);
  auto* A = new TAction(Form);
  A->Assign(B);
  EXPECT_EQ(A->GetCaption(), "&Bold");
  EXPECT_TRUE(A->GetChecked());
  EXPECT_FALSE(A->GetEnabled());
  EXPECT_EQ(A->HelpContext, 42);
  EXPECT_EQ(A->GetHint(), "Bold|Makes the text bold");
  EXPECT_EQ(A->GetImageIndex(), 3);
  EXPECT_EQ(A->GetShortCut(), TextToShortCut("Ctrl+B"));
  EXPECT_TRUE(A->GetVisible());
  EXPECT_TRUE(A->OnExecute == B->OnClick);

  struct TCase {
    TdxBarItemVisible Visible;
    bool ActionBefore, ActionAfter;
  };
  for (const TCase& C : {TCase{ivNever, true, false}, TCase{ivAlways, false, true}, TCase{ivInCustomizing, true, true},
                         TCase{ivInCustomizing, false, false}}) {
    SCOPED_TRACE(int(C.Visible));
    auto* Sub = NewItem<TdxBarSubItem>("", "Sub");
    Sub->SetVisible(C.Visible);
    auto* To = new TAction(Form);
    To->SetVisible(C.ActionBefore);
    To->SetChecked(true);
    To->Assign(Sub);
    EXPECT_EQ(To->GetVisible(), C.ActionAfter);
    EXPECT_TRUE(To->GetChecked()) << "only a button has a Down to give";
  }

  auto* Other = NewItem<TdxBarSubItem>("Other", "Other");
  try {
    Other->Assign(B);
    ADD_FAILURE() << "no conversion error";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TdxBarButton to a TdxBarSubItem");
  }
}

// An action bound at run time gives the item its help context with the
// rest of its state.
TEST_F(BarsTest, AnActionGivesItsHelpContext) {
  auto* A = new TAction(Form);
  A->HelpContext = 7;
  auto* B = NewItem<TdxBarButton>("Find", "Find");
  B->SetHelpContext(3);
  B->SetAction(A);
  EXPECT_EQ(B->GetHelpContext(), 7);
}

// The action keeps feeding a hint the item made from its caption, and the
// link compares the enabled state the user sees: an item that reads as
// enabled while customizing no longer follows a disabled action.
TEST_F(BarsTest, TheActionLinkComparesTheHintFromTheCaptionAndTheEffectiveEnabled) {
  auto* A = new TAction(Form);
  A->SetCaption("Save");
  A->SetHint("Saves the document");
  auto* B = NewItem<TdxBarButton>("Save", "x");
  B->SetCategory(0);
  B->SetAction(A);
  B->SetHint("Save");  // made from the caption, not the action's hint
  EXPECT_FALSE(B->IsHintStored());
  A->SetHint("Writes the document");
  EXPECT_EQ(B->GetHint(), "Writes the document");
  B->SetHint("My own");
  EXPECT_TRUE(B->IsHintStored());
  A->SetHint("Saves it");
  EXPECT_EQ(B->GetHint(), "My own");

  A->SetEnabled(false);
  ASSERT_FALSE(B->GetEnabled());
  EXPECT_FALSE(B->IsEnabledStored());
  M->SetIsCustomizing(true);
  ASSERT_TRUE(B->GetEnabled()) << "an item with a category reads as enabled while customizing";
  EXPECT_TRUE(B->IsEnabledStored());
  A->SetEnabled(true);
  M->SetIsCustomizing(false);
  EXPECT_FALSE(B->GetEnabled()) << "the link did not pass the change on";
}

TEST(TdxBarListItem, DataIndexNeverReadsPastTheStrings) {
  TdxBarListItem Item(nullptr);
  for (const char* S : {"One", "-", "Two", "Three"}) Item.Items()->Add(S);
  struct {
    int ItemIndex, DataIndex;
  } const Cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, -1}, {99, -1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.ItemIndex);
    Item.SetItemIndex(C.ItemIndex);
    EXPECT_EQ(Item.GetDataIndex(), C.DataIndex);
  }
  Item.SetDataIndex(1);
  EXPECT_EQ(Item.GetItemIndex(), 2);
  Item.SetDataIndex(7);  // beyond the entries: ItemIndex = Count
  EXPECT_EQ(Item.GetItemIndex(), 4);
  EXPECT_EQ(Item.GetDataIndex(), -1);
  TdxBarListItem Empty(nullptr);
  Empty.SetDataIndex(0);
  EXPECT_EQ(Empty.GetItemIndex(), -1) << "no strings";
}

// A list's strings and chosen entry are written once, by ItemIndex;
// DataIndex (the same choice without separators) is read but never written.
TEST(TdxBarListItem, StringsAndChoiceGoThroughTheFormText) {
  RegisterBarItems();
  for (TClass Kind : {TdxBarListItem::StaticClass(), TdxBarMRUListItem::StaticClass()}) {
    SCOPED_TRACE(Kind->ClassName());
    std::unique_ptr<TdxBarListItem> Item(static_cast<TdxBarListItem*>(Kind->Create(nullptr)));
    Item->SetName("List");
    for (const char* S : {"One", "-", "Two"}) Item->Items()->Add(S);
    Item->SetItemIndex(2);
    const AnsiString Text = ComponentToText(Item.get());
    EXPECT_EQ(Text.find("DataIndex"), AnsiString::npos) << Text;
    const std::size_t Strings = Text.find("Items.Strings");
    ASSERT_NE(Strings, AnsiString::npos) << Text;
    EXPECT_EQ(Text.find("Items.Strings", Strings + 1), AnsiString::npos) << "written once";

    std::unique_ptr<TdxBarListItem> Copy(static_cast<TdxBarListItem*>(Kind->Create(nullptr)));
    TextToComponent(Text, Copy.get());
    EXPECT_EQ(Copy->Items()->GetText(), Item->Items()->GetText());
    EXPECT_EQ(Copy->GetItemIndex(), 2);
    EXPECT_EQ(Copy->GetDataIndex(), 1);
    // A text that names the entry by DataIndex, after the strings.
    AnsiString ByData = Text;
    ByData.insert(ByData.rfind("end"), "  DataIndex = 0\r\n");
    TextToComponent(ByData, Copy.get());
    EXPECT_EQ(Copy->GetItemIndex(), 0);
  }
  const TPropInfo* Click = GetPropInfo(TdxBarListItem::StaticClass(), "OnClick");
  ASSERT_NE(Click, nullptr) << "a form gives a list its click handler";
}

namespace {
class TChangeSink : public TObject {
public:
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};
}  // namespace

TEST(TdxBarCombo, IndexAndTextFollowEachOther) {
  TdxBarCombo Combo(nullptr);
  TChangeSink Sink;
  Combo.OnChange = TNotifyEvent(&Sink, &TChangeSink::Changed);
  for (const char* S : {"Arial", "Courier", "Times"}) Combo.Items()->Add(S);
  Combo.SetText("Courier");
  EXPECT_EQ(Combo.GetItemIndex(), 1);
  Combo.SetItemIndex(7);
  EXPECT_EQ(Combo.GetItemIndex(), -1);
  EXPECT_EQ(Combo.GetText(), "");
  Combo.SetText("Times");
  int Before = Sink.Changes;
  Combo.Items()->Delete(2);  // shrinking below ItemIndex clears it
  EXPECT_EQ(Combo.GetItemIndex(), -1);
  EXPECT_EQ(Combo.GetText(), "");
  EXPECT_EQ(Sink.Changes, Before + 1);
  // Sorting moves the entry of the text: the index follows, with OnChange.
  Combo.Items()->Add("Bodoni");
  Combo.SetText("Bodoni");
  ASSERT_EQ(Combo.GetItemIndex(), 2);
  Before = Sink.Changes;
  Combo.SetSorted(true);
  EXPECT_EQ(Combo.GetItemIndex(), 1);
  EXPECT_EQ(Combo.GetText(), "Bodoni");
  EXPECT_EQ(Sink.Changes, Before + 1);
}

TEST(dxBarStrs, EveryTextResolvesAsWritten) {
  int Count = 0;
  const unsigned* Ids = dxBarStrIds(Count);
  std::set<unsigned> Unique(Ids, Ids + Count);
  EXPECT_EQ(Count, 109);
  EXPECT_EQ(Unique.size(), 109u);
  for (int I = 0; I < Count; ++I) EXPECT_FALSE(dxBarStr(Ids[I]).empty()) << Ids[I];
  EXPECT_EQ(dxBarStr(64952), "Description  ");
  EXPECT_EQ(dxBarStr(64972), " Toolbars ");
  EXPECT_EQ(dxBarStr(dxSBAR_RECURSIVEGROUPS), "You cannot create recursive groups");
  EXPECT_EQ(Format(dxBarStr(dxSBAR_WANTTODELETETOOLBAR), {AnsiString("Standard")}),
            "Are you sure you want to delete the 'Standard' toolbar?");
  EXPECT_EQ(dxBarStr(1), "");
}

// A list's entries: numbered 1 to 9, then A, B...; without ShowNumbers the
// text alone; ShowCheck checks the entry of ItemIndex (separators count in
// ItemIndex); OnGetData refills the strings at the first expansion in a
// menu; the buttons are made once and reused until a closed menu let go
// of them.
TEST_F(BarsTest, ListEntriesAreNumberedCheckedAndRefilledByOnGetData) {
  auto* List = NewItem<TdxBarListItem>("List");
  auto* Menu = NewItem<TdxBarSubItem>("Menu");
  TdxBarItemLink* Own = Menu->ItemLinks()->AddItem(List);
  for (int I = 0; I < 12; ++I) List->Items()->Add(I == 1 ? AnsiString("-") : AnsiString(1, 'S').append(std::to_string(I)));
  List->SetShowCheck(true);
  List->SetItemIndex(2);
  List->AddListItems(Menu->ItemLinks(), 1, Own, false);
  TdxBarItemLinks* L = Menu->ItemLinks();
  ASSERT_EQ(L->Count(), 12);  // the own link and 11 entries
  EXPECT_EQ(L->GetItem(1)->GetCaption(), "&1 S0");
  EXPECT_EQ(L->GetItem(2)->GetCaption(), "&2 S2");
  EXPECT_TRUE(L->GetItem(2)->GetBeginGroup());
  EXPECT_TRUE(static_cast<TdxBarButton*>(L->GetItem(2)->GetItem())->GetDown()) << "ItemIndex 2 is the checked one";
  EXPECT_FALSE(static_cast<TdxBarButton*>(L->GetItem(1)->GetItem())->GetDown());
  EXPECT_EQ(L->GetItem(10)->GetCaption(), "&A S10");
  EXPECT_EQ(L->GetItem(11)->GetCaption(), "&B S11");
  EXPECT_EQ(L->GetItem(11)->OwnerLink(), Own);
  List->DeleteListItems(L, 1);
  EXPECT_EQ(L->Count(), 1);
  EXPECT_EQ(List->GeneratedCount(), 11) << "kept until a closed menu lets go of them";

  struct TFill : TObject {
    TdxBarListItem* List = nullptr;
    int Calls = 0;
    void GetData(TObject*) {
      ++Calls;
      List->Items()->Clear();
      List->Items()->Add("Fresh");
    }
  } Fill;
  Fill.List = List;
  List->OnGetData = TNotifyEvent(&Fill, &TFill::GetData);
  List->SetShowNumbers(false);
  List->SetNeedsClear();
  List->AddListItems(L, 1, Own, true);
  EXPECT_EQ(Fill.Calls, 1);
  ASSERT_EQ(L->Count(), 2);
  EXPECT_EQ(L->GetItem(1)->GetCaption(), "Fresh");
  List->AddListItems(L, 2, Own, false);  // a second link of the list in the same menu: no new data
  EXPECT_EQ(Fill.Calls, 1);
}

// An item's OnDestroy hears of it while it is whole, however it goes: the
// handler still finds the button and its caption.
TEST_F(BarsTest, ItemOnDestroySeesTheWholeItem) {
  struct TListener : TObject {
    std::vector<std::string> Heard;
    void ItemDestroy(TObject* Sender) {
      auto* B = dynamic_cast<TdxBarButton*>(Sender);
      Heard.push_back(B ? "button " + B->GetCaption() : "a bare item");
    }
  } Listener;
  auto* Deleted = NewItem<TdxBarButton>("Deleted", "Open");
  Deleted->OnDestroy = TNotifyEvent(&Listener, &TListener::ItemDestroy);
  delete Deleted;
  auto* OwnerFreed = NewItem<TdxBarButton>("OwnerFreed", "Save");
  OwnerFreed->OnDestroy = TNotifyEvent(&Listener, &TListener::ItemDestroy);
  delete Form;
  Form = nullptr;
  M = nullptr;
  EXPECT_EQ(Listener.Heard, (std::vector<std::string>{"button Open", "button Save"}));
}

// The item-class registry: every built-in class once, in its order, with
// the ones the customizing form offers counted; a second record for a
// class changes nothing (the first wins) and removing it leaves the first;
// new item names count up past the names the manager has, in any case.
TEST_F(BarsTest, TheItemClassRegistryKeepsItsFirstRecordAndNamesItemsUniquely) {
  RegisterBarItems();
  RegisterBarItems();  // start-up again: nothing doubles
  const TClass BuiltIn[] = {TdxBarButton::StaticClass(),     TdxBarEdit::StaticClass(),
                            TCustomdxBarCombo::StaticClass(), TdxBarCombo::StaticClass(),
                            TdxBarSubItem::StaticClass(),    TdxBarListItem::StaticClass(),
                            TdxBarContainerItem::StaticClass()};
  const int Offered = dxBarGetRegisteredBarItemClassCount();
  ASSERT_GE(Offered, int(std::size(BuiltIn)));
  for (int I = 0; I < int(std::size(BuiltIn)); ++I) {
    EXPECT_EQ(dxBarGetRegisteredBarItemClass(I), BuiltIn[I]) << I;
    EXPECT_NE(GetClass(BuiltIn[I]->ClassName()), nullptr) << "streamed: " << BuiltIn[I]->ClassName();
  }
  EXPECT_EQ(dxBarGetRegisteredBarItemClass(Offered), nullptr);
  EXPECT_EQ(dxBarGetRegisteredBarItemClass(-1), nullptr);
  // A class registered twice: the first record wins; removing it leaves
  // the second, and the class stays streamed until its last record goes.
  const TClass Item = TdxBarWindowItem::StaticClass();
  ASSERT_EQ(dxBarFindItemClass(Item), nullptr);
  const int Records = dxBarItemClassCount();
  dxBarRegisterItem(Item, TdxBarButton::StaticClass(), false);
  dxBarRegisterItem(Item, TdxBarEdit::StaticClass(), false);
  EXPECT_EQ(dxBarItemClassCount(), Records + 2);
  EXPECT_EQ(dxBarFindItemClass(Item)->ControlClass, TdxBarButton::StaticClass()) << "the first wins";
  EXPECT_EQ(dxBarGetRegisteredBarItemClassCount(), Offered) << "not offered in customizing";
  EXPECT_NE(GetClass(Item->ClassName()), nullptr);
  dxBarUnregisterItem(Item);
  ASSERT_NE(dxBarFindItemClass(Item), nullptr);
  EXPECT_EQ(dxBarFindItemClass(Item)->ControlClass, TdxBarEdit::StaticClass()) << "the first record went";
  EXPECT_NE(GetClass(Item->ClassName()), nullptr) << "still streamed while a record is left";
  dxBarUnregisterItem(Item);
  EXPECT_EQ(dxBarFindItemClass(Item), nullptr);
  EXPECT_EQ(GetClass(Item->ClassName()), nullptr);
  dxBarUnregisterItem(Item);  // nothing left: nothing happens
  EXPECT_EQ(dxBarItemClassCount(), Records);

  EXPECT_EQ(dxBarMakeUniqueItemName(M, TdxBarButton::StaticClass()), "dxBarButton1");
  NewItem<TdxBarButton>("dxBarButton1");
  NewItem<TdxBarButton>("DXBARBUTTON2");
  EXPECT_EQ(dxBarMakeUniqueItemName(M, TdxBarButton::StaticClass()), "dxBarButton3");
  EXPECT_EQ(dxBarMakeUniqueItemName(M, TdxBarSubItem::StaticClass()), "dxBarSubItem1");
}
