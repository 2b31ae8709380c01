// The properties' defaults from a data binding's provider (read-only state,
// editability, the alignment as read), the provider's detaching of the
// properties when it goes, the update bracket, OnValidate's display value,
// the repository and its items (creation, base names, parents, clearing,
// a description that places an item in a repository), and repository
// items an editor cannot use.
#include <memory>
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEdit.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"

namespace {

// A provider whose answers a test sets through plain fields. Its alignment starts as right, unlike
// the left that properties without a provider give, so a read shows which source it came from.
class TFixedProvider : public TcxCustomEditDefaultValuesProvider {
public:
  bool ReadOnly = false;
  bool Modify = true;
  TAlignment Align = taRightJustify;
  bool DefaultReadOnly() override { return ReadOnly; }
  bool CanModify() override { return Modify; }
  TAlignment DefaultAlignment() override { return Align; }
};

class TValidatingProperties : public TcxCustomEditProperties {
  SX_CLASS(TValidatingProperties, TcxCustomEditProperties)
public:
  explicit TValidatingProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  // Lets ValidateDisplayValue run its checks on these otherwise plain properties.
  bool CanValidate() const override { return true; }
};


TEST_F(FieldsTest, ReadOnlyAndEditabilityFollowTheAssignedValueThenTheProvider) {
  struct TCase {
    int Assigned;  // -1 unassigned, else the value set
    bool HasProvider, ProviderReadOnly, ProviderCanModify;
    bool ReadOnly, Editable;
  };
  // An assigned value beats the provider on both questions. In the fourth row the provider says
  // read-only and not modifiable, yet the explicit False gives a writable, editable result. In the
  // third row nothing is assigned: read-only stays False, but editing is refused because the
  // provider cannot modify.
  const TCase Cases[] = {
      {-1, false, false, true, false, true},  // no provider: False
      {-1, true, true, true, true, false},    // the provider's default
      {-1, true, false, false, false, false}, // the provider cannot modify
      {0, true, true, false, false, true},    // an explicit False wins
      {1, true, false, true, true, false},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(::testing::Message() << T.Assigned << T.HasProvider << T.ProviderReadOnly << T.ProviderCanModify);
    // P is declared before the provider and so outlives it. At the end of each pass the provider
    // goes first and has to detach itself from P.
    TcxCustomEditProperties P(nullptr);
    TFixedProvider Provider;
    Provider.ReadOnly = T.ProviderReadOnly;
    Provider.Modify = T.ProviderCanModify;
    if (T.HasProvider) P.SetDefaultValuesProvider(&Provider);
    if (T.Assigned >= 0) P.SetReadOnly(T.Assigned == 1);
    EXPECT_EQ(P.GetReadOnly(), T.ReadOnly);
    EXPECT_EQ(P.IsEditable(), T.Editable);
    // Assigning False still counts as assigned; the flag records that a value was set, not which
    // one.
    EXPECT_EQ(P.GetAssignedValues()->GetReadOnly(), T.Assigned >= 0);
  }
}

TEST_F(FieldsTest, TheAlignmentReadsTheProvidersDefaultUntilHorzIsSet) {
  TcxCustomEditProperties P(nullptr);
  EXPECT_EQ(P.GetAlignment()->GetHorz(), taLeftJustify);
  {
    // The inner block ends the provider's life while P lives on, which the checks after it depend
    // on.
    TFixedProvider Provider;
    P.SetDefaultValuesProvider(&Provider);
    EXPECT_EQ(P.GetAlignment()->GetHorz(), taRightJustify) << "unset Horz reads the provider's";
    EXPECT_FALSE(P.IsAlignmentStored());
    P.GetAlignment()->SetHorz(taCenter);
    EXPECT_EQ(P.GetAlignment()->GetHorz(), taCenter);
    EXPECT_TRUE(P.IsAlignmentStored());
    // Reset drops the assigned taCenter, so the read falls through to the provider again instead
    // of going back to left.
    P.GetAlignment()->Reset();
    EXPECT_EQ(P.GetAlignment()->GetHorz(), taRightJustify);
  }  // a provider that goes detaches the properties that refer to it
  EXPECT_EQ(P.GetDefaultValuesProvider(), nullptr);
  EXPECT_FALSE(P.GetReadOnly());
}

TEST_F(FieldsTest, TheUpdateBracketNotifiesOnceAndAnUnmatchedEndDoesNothing) {
  int Changes = 0;
  struct TCounter : TObject {
    int* N;
    void Changed(TObject*) { ++*N; }
  } Counter;
  Counter.N = &Changes;
  TcxCustomEditProperties P(nullptr);
  P.OnPropertiesChanged = TNotifyEvent(&Counter, &TCounter::Changed);
  // An end without a begin must not upset the lock count either: the BeginUpdate that follows
  // still locks, as IsChangeLocked shows below.
  P.EndUpdate();
  EXPECT_EQ(Changes, 0);
  P.BeginUpdate();
  P.SetReadOnly(true);
  P.GetAlignment()->SetVert(taVCenter);
  EXPECT_TRUE(P.IsChangeLocked());
  EXPECT_EQ(Changes, 0);
  // Two changes were made under the lock, one to the read-only state and one to the alignment, and
  // closing the bracket reports them as a single notification.
  P.EndUpdate();
  EXPECT_EQ(Changes, 1);
  P.BeginUpdate();
  // Passing false closes the bracket silently, so the count stays at 1.
  P.EndUpdate(/*AInvokeChanged=*/false);
  EXPECT_EQ(Changes, 1);
}

// The editor of the value-flow tests: a demonstration editor whose
// properties validate.
class PropertiesEditTest : public FieldsDemoTest {
protected:
  TcxDemoEdit* Edit() {
    auto* E = sxtest::Named<TcxDemoEdit>(Form.get(), "Buttons");
    return E;
  }
};

TEST_F(PropertiesEditTest, AnErrorThatLeavesTheDisplayValueRefersToTheShownText) {
  struct THandler : TObject {
    bool Replace = false;
    // Reports an error on each call and replaces the value on request. It leaves the error text
    // alone, so the text the test reads is the default message.
    void Validate(TObject*, Variant& V, AnsiString&, bool& Error) {
      Error = true;
      if (Replace) V = Variant("replacement");
    }
  } H;
  TcxDemoEdit* E = Edit();
  E->GetProperties()->OnValidate = TcxEditValidateEvent(&H, &THandler::Validate);
  TValidatingProperties Validating(E);  // the editor's handlers, through properties that validate
  // With Replace off the handler leaves "typed" in V, and validation puts the editor's shown text
  // there instead. With Replace on, the handler's "replacement" differs from what was passed in
  // and is kept.
  for (bool Replace : {false, true}) {
    H.Replace = Replace;
    E->Edit()->SetText("shown");
    Variant V("typed");
    AnsiString Text;
    bool Error = false;
    Validating.ValidateDisplayValue(V, Text, Error, E);
    EXPECT_TRUE(Error);
    EXPECT_EQ(VarToStr(V), Replace ? "replacement" : "shown");
    EXPECT_EQ(Text, "Invalid input value. Use escape key to abandon changes");
  }
  // The handler object is a local of this test while the editor belongs to the fixture's form, so
  // the event is cleared before it would point at a dead object.
  E->GetProperties()->OnValidate = TcxEditValidateEvent();
}

TEST_F(PropertiesEditTest, AnItemOfAnUnrelatedPropertiesClassIsRefusedAndTheOldStays) {
  TcxDemoEdit* E = Edit();
  auto* Plain = new TcxEditRepositoryItem(Form.get());  // base properties: not the demo kind's
  auto* Fitting = new TcxEditRepositoryDemoItem(Form.get());
  E->SetRepositoryItem(Fitting);
  // Caught by hand rather than with EXPECT_THROW because the message is compared too.
  try {
    E->SetRepositoryItem(Plain);
    FAIL() << "no error";
  } catch (const Exception& X) {
    EXPECT_EQ(X.Message(), "The repository item is not acceptable");
  }
  EXPECT_EQ(E->GetRepositoryItem(), Fitting);
  // While an item is set, the active properties are the item's. Clearing the item brings back the
  // editor's own.
  EXPECT_EQ(E->ActiveProperties(), Fitting->GetProperties());
  E->SetRepositoryItem(nullptr);
  EXPECT_EQ(E->ActiveProperties(), E->GetProperties());
}

TEST_F(FieldsTest, TheRepositoryCreatesListsNamesAndClearsItsItems) {
  TComponent Owner(nullptr);
  auto* R = new TcxEditRepository(&Owner);
  R->SetName("Repo");
  // CreateItem makes the repository the owner, while CreateItemEx takes the owner as an argument.
  // Both items appear in the repository's list, so listing does not depend on ownership.
  TcxEditRepositoryItem* A = R->CreateItem(TcxEditRepositoryDemoItem::StaticClass());
  TcxEditRepositoryItem* B = R->CreateItemEx(TcxEditRepositoryItem::StaticClass(), &Owner);
  ASSERT_EQ(R->Count(), 2);
  EXPECT_EQ(R->Items(0), A);
  EXPECT_EQ(A->Owner(), R);
  EXPECT_EQ(B->Owner(), &Owner);
  // The base name joins the repository's name to a part that depends on the item's class: "Repo"
  // and "DemoItem" here. Without a repository the first part is empty, as Lone shows below.
  EXPECT_EQ(A->GetBaseName(), "RepoDemoItem");
  EXPECT_EQ(B->GetBaseName(), "RepoItem");
  EXPECT_TRUE(A->HasParent());
  EXPECT_EQ(A->GetParentComponent(), R);
  EXPECT_THROW(B->SetParentComponent(&Owner), EInvalidCast);
  std::vector<TComponent*> Children;
  // The second argument is the root whose items are wanted. A is owned by the repository, not by
  // Owner, so B alone is reported.
  R->GetChildren([&](TComponent* C) { Children.push_back(C); }, &Owner);
  EXPECT_EQ(Children, std::vector<TComponent*>{B}) << "only the items the root owns";
  delete B;
  EXPECT_EQ(R->Count(), 1) << "a freed item leaves the list";
  R->Clear();
  EXPECT_EQ(R->Count(), 0);
  TcxEditRepositoryItem Lone(nullptr);
  EXPECT_EQ(Lone.GetBaseName(), "Item");
  // R still has an owner; deleting it first takes it out of Owner's list, so it is not freed again
  // when Owner goes.
  delete R;
}

TEST_F(PropertiesEditTest, AnEditorUsesARepositoryItemNamedInADescription) {
  RegisterClasses({TcxEditRepositoryDemoItem::StaticClass()});
  const AnsiString Text =
      "object F: TFieldsDemoForm\n"
      "  object Repo: TcxEditRepository\n"
      "  end\n"
      "  object Shared: TcxEditRepositoryDemoItem\n"
      "    Properties.ReadOnly = True\n"
      "    Properties.ClearKey = 46\n"
      "  end\n"
      "  object User: TcxDemoEdit\n"
      "    Left = 8\n"
      "    Top = 200\n"
      "    Width = 100\n"
      "    Height = 22\n"
      "    RepositoryItem = Shared\n"
      "    EditValue = 'from text'\n"
      "  end\n"
      "end\n";
  auto F = std::make_unique<TFieldsDemoForm>(nullptr);
  TextToComponent(Text, F.get());
  auto* User = dynamic_cast<TcxDemoEdit*>(F->FindComponent("User"));
  auto* Shared = dynamic_cast<TcxEditRepositoryItem*>(F->FindComponent("Shared"));
  ASSERT_TRUE(User && Shared);
  EXPECT_EQ(User->GetRepositoryItem(), Shared);
  // The description sets neither value on User itself, so both must come from the shared item.
  EXPECT_TRUE(User->ActiveProperties()->GetReadOnly());
  EXPECT_EQ(User->ActiveProperties()->ClearKey, 46);
  EXPECT_EQ(VarToStr(User->GetEditValue()), "from text");
  // Writes the form back to text to check that the item is stored as a reference by name and that
  // the edit value survives the round trip.
  const AnsiString Again = ComponentToText(F.get());
  EXPECT_NE(Again.find("RepositoryItem = Shared"), AnsiString::npos) << Again;
  EXPECT_NE(Again.find("EditValue = 'from text'"), AnsiString::npos) << Again;
}

}  // namespace
