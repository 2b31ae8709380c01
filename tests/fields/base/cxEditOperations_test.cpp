// The editor's class operations as a kind overrides them: the properties,
// binding and edit data of the kind's classes, repository items judged by
// the properties class with hooks around a change, and which windows lie
// inside the editor.
#include "fields/FieldsTestSupport.h"
#include "fields/base/InnerTextEdit.h"

#include <string>
#include <vector>
#include "fields/base/cxEdit.h"
#include "platform/forms/Forms.h"

namespace {

// This class and TOtherProperties are siblings under TcxCustomEditProperties; neither derives from
// the other. An editor that asks for one must therefore refuse an item that carries the other.
class TKindProperties : public TcxCustomEditProperties {
  SX_CLASS(TKindProperties, TcxCustomEditProperties)
public:
  explicit TKindProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
};

class TOtherProperties : public TcxCustomEditProperties {
  SX_CLASS(TOtherProperties, TcxCustomEditProperties)
public:
  explicit TOtherProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
};

class TKindItem : public TcxEditRepositoryItem {
  SX_CLASS(TKindItem, TcxEditRepositoryItem)
public:
  explicit TKindItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {
    // Swaps in the kind's properties during construction, so the item fits a TKindEdit from the
    // start.
    ReplaceProperties(std::make_unique<TKindProperties>(this));
  }
};

class TOtherItem : public TcxEditRepositoryItem {
  SX_CLASS(TOtherItem, TcxEditRepositoryItem)
public:
  explicit TOtherItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {
    ReplaceProperties(std::make_unique<TOtherProperties>(this));
  }
};

class TKindData : public TcxCustomEditData {
public:
  using TcxCustomEditData::TcxCustomEditData;
};

// Takes every action for the data it stands for, as a data-aware binding
// takes its data set's actions.
class TKindBinding : public TcxEditDataBinding {
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  int Executed = 0;
  int Updated = 0;
  // The comma expression counts the call and then returns true, which reports the action as taken.
  // Tests read the counters to see how often the editor passed an action on.
  bool ExecuteDataAction(TObject*) override { return ++Executed, true; }
  bool UpdateDataAction(TObject*) override { return ++Updated, true; }
};

class TKindEdit : public TInnerTextEdit {
  SX_CLASS(TKindEdit, TInnerTextEdit)
public:
  explicit TKindEdit(TComponent* AOwner) : TInnerTextEdit(AOwner) {
    // Called from this constructor, so virtual calls made inside it reach the overrides below;
    // from a base constructor they would not. Log is already constructed when the body runs, so a
    // hook could write to it here.
    InitializeEdit();
    SetAutoSize(false);
    MakeInnerEdit();
  }
  TClass GetPropertiesClass() const override { return TKindProperties::StaticClass(); }
  std::vector<std::string> Log;

protected:
  TcxEditDataBindingClass GetDataBindingClass() const override {
    return [](TcxCustomEdit* E) -> std::unique_ptr<TcxEditDataBinding> { return std::make_unique<TKindBinding>(E); };
  }
  TcxCustomEditDataClass GetEditDataClass() const override {
    return [](TcxCustomEdit* E) -> TcxCustomEditData* { return new TKindData(E); };
  }
  // Both hooks read the item that is current when they run. The log therefore shows the old name
  // before the change and the new one after it, which proves on which side of the assignment each
  // hook is called.
  void RepositoryItemChanging() override { Log.push_back("changing from " + ItemName()); }
  void RepositoryItemChanged() override { Log.push_back("changed to " + ItemName()); }

private:
  std::string ItemName() const { return GetRepositoryItem() ? GetRepositoryItem()->GetName().c_str() : "none"; }
};

class EditOperationsTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 300, 120);
    E = new TKindEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(8, 8, 160, 22);
    Form->Show();
    Pump();
  }
  // The form owns E and frees it, so E dangles after the reset. The form goes before the base
  // fixture is torn down.
  void TearDown() override {
    Form.reset();
    FieldsTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
  TKindEdit* E = nullptr;
};

TEST_F(EditOperationsTest, AKindsClassOperationsMakeItsPropertiesBindingAndEditData) {
  EXPECT_EQ(E->GetProperties()->ClassType(), TKindProperties::StaticClass());
  EXPECT_NE(dynamic_cast<TKindBinding*>(E->DataBinding()), nullptr);
  EXPECT_EQ(E->GetProperties()->GetDefaultValuesProvider(), E->DataBinding()->GetDefaultValuesProvider())
      << "the new properties hear the new binding";
  // An activation without the host's data makes one of the kind's class.
  TcxCustomEditData* Data = nullptr;
  // Data goes in as null and comes back pointing to the object the editor made through
  // GetEditDataClass.
  E->Activate(Data);
  EXPECT_NE(dynamic_cast<TKindData*>(Data), nullptr);
  EXPECT_EQ(E->EditData(), Data);
  // The test deletes the data itself. The editor must then report null rather than keep a pointer
  // to the freed object.
  delete Data;
  EXPECT_EQ(E->EditData(), nullptr);
}

TEST_F(EditOperationsTest, ARepositoryItemIsJudgedByThePropertiesClassAndItsChangeIsBracketed) {
  auto* Good = new TKindItem(Form.get());
  Good->SetName("Good");
  auto* Bad = new TOtherItem(Form.get());
  Bad->SetName("Bad");
  EXPECT_TRUE(E->CanUseRepositoryItem(nullptr));
  EXPECT_TRUE(E->CanUseRepositoryItem(Good));
  EXPECT_FALSE(E->CanUseRepositoryItem(Bad));
  // The first change starts without an item, so the log reads "none" and then "Good".
  E->SetRepositoryItem(Good);
  EXPECT_EQ(E->Log, (std::vector<std::string>{"changing from none", "changed to Good"}));
  E->Log.clear();
  EXPECT_THROW(E->SetRepositoryItem(Bad), Exception);
  EXPECT_TRUE(E->Log.empty()) << "a refused item changes nothing, not even the hooks";
  EXPECT_EQ(E->GetRepositoryItem(), Good);
  E->SetRepositoryItem(nullptr);
  EXPECT_EQ(E->Log, (std::vector<std::string>{"changing from Good", "changed to none"}));
}

TEST_F(EditOperationsTest, OnlyWindowsInsideTheEditorAreInnerWindows) {
  EXPECT_TRUE(E->IsInnerWindow(E->Edit()->Handle()));
  EXPECT_FALSE(E->IsInnerWindow(E->Handle())) << "its own window is not inside it";
  EXPECT_FALSE(E->IsInnerWindow(Form->Handle()));
  EXPECT_FALSE(E->IsInnerWindow(nullptr));
  // Active: focused, or its inner control is the form's active control.
  E->SetFocus();
  Pump();
  EXPECT_TRUE(E->IsActiveEditor());
}

}  // namespace

TEST_F(EditOperationsTest, ActionsTheEditorDoesNotTakeFallToItsBinding) {
  // The unchecked cast relies on GetDataBindingClass making a TKindBinding.
  auto* B = static_cast<TKindBinding*>(E->DataBinding());
  TCustomAction Action(nullptr);
  EXPECT_TRUE(E->UpdateAction(&Action));
  EXPECT_TRUE(E->ExecuteAction(&Action));
  EXPECT_EQ(B->Updated, 1);
  EXPECT_EQ(B->Executed, 1);
  // The editor needs the focus before the action is updated through the form. That route ends at
  // the same binding, so Updated goes from 1 to 2.
  E->SetFocus();
  Pump();
  EXPECT_TRUE(Action.Update()) << "the form offers the action to its editors";
  EXPECT_EQ(B->Updated, 2);
}
