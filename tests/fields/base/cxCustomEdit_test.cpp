// The editor base's value flow on a small text kind hosting a standard
// EDIT: change events and their lock, validation, Esc, the ClearKey, a
// repository item shared by two editors, the registry, the edit value in a
// description, and handlers that validate again or free the editor during
// the validation error's message turn.
#include <memory>
#include <vector>
#include "controls/ControlsTestSupport.h"
#include "fields/FieldsTestSupport.h"
#include "fields/base/InnerTextEdit.h"
#include "fields/base/cxEdit.h"
#include "fields/container/cxWindowProcHook.h"
#include "platform/forms/Application.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"

namespace {

// Answering yes three times opens the paths these tests walk: validation, comparison of edit
// values before a change is reported, and the revert on Esc.
class TTestEditProperties : public TcxCustomEditProperties {
  SX_CLASS(TTestEditProperties, TcxCustomEditProperties)
public:
  explicit TTestEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  bool CanValidate() const override { return true; }
  bool CanCompareEditValues() const override { return true; }  // as the text kinds
  bool CanRevertValue() const override { return true; }
};

// A repository item whose properties the test kind accepts.
class TTestItem : public TcxEditRepositoryItem {
  SX_CLASS(TTestItem, TcxEditRepositoryItem)
public:
  explicit TTestItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {
    // The new properties object passes to the item through the unique_ptr. Its class is the one
    // TTestEdit::GetPropertiesClass names, so an editor of that kind can take the item's
    // properties as its active ones.
    ReplaceProperties(std::make_unique<TTestEditProperties>(this));
  }
};

// The smallest text kind: the EDIT shows the edit value as text.
class TTestEdit : public TInnerTextEdit {
  SX_CLASS(TTestEdit, TInnerTextEdit)
public:
  // The stored predicate decides whether a description gets an EditValue line. The round-trip test
  // relies on it leaving the line out for a Null value.
  static void Published(TPublished<TTestEdit>& P) {
    P.Property("EditValue", &TTestEdit::GetEditValue, &TTestEdit::SetEditValue).Stored(&TTestEdit::IsEditValueStored);
  }
  explicit TTestEdit(TComponent* AOwner, bool AIsInplace = false) : TInnerTextEdit(AOwner, AIsInplace) {
    // With automatic sizing off, the bounds a test sets, such as 160 by 22, are the ones the
    // editor keeps.
    SetAutoSize(false);
    // A virtual call made while a base constructor runs does not reach this class's overrides, so
    // the set-up is started here, where GetPropertiesClass answers with the test properties.
    // TStoredEdit below repeats the call for the same reason.
    InitializeEdit();
    MakeInnerEdit();
  }
  TClass GetPropertiesClass() const override { return TTestEditProperties::StaticClass(); }
};

// Counts the events of the editors it is hooked to.
struct TEvents : public TObject {
  int Changes = 0, ValueChanges = 0, Validations = 0, Exits = 0, Posts = 0;
  // The editor's modified flags as each OnChange saw them.
  std::vector<std::pair<bool, bool>> FlagsInChange;
  void Exit(TObject*) { ++Exits; }
  void Post(TObject*) { ++Posts; }
  void ChangeWithFlags(TObject* Sender) {
    ++Changes;
    // The cast is unchecked, so this handler may be hooked only to an event whose sender is an
    // editor.
    auto* E = static_cast<TcxCustomEdit*>(Sender);
    FlagsInChange.emplace_back(E->GetModified(), E->GetModifiedAfterEnter());
  }
  // Error and ErrorText are the answer the next Validate call gives, so a test sets them before it
  // moves the focus. Error with an empty text refuses the value without an exception being raised.
  bool Error = false;
  AnsiString ErrorText;
  std::vector<AnsiString> ShownErrors;
  // Keeps a copy of the message text, as the exception object need not outlive the call.
  void Shown(TObject*, const Exception& E) { ShownErrors.push_back(E.Message()); }
  void Change(TObject*) { ++Changes; }
  void ValueChange(TObject*) { ++ValueChanges; }
  // Counts accepted and refused values alike and writes both outputs on each call. The value
  // itself is left as it came, so what an editor ends up with is what was typed or set.
  void Validate(TObject*, Variant&, AnsiString& AErrorText, bool& AError) {
    ++Validations;
    AError = Error;
    AErrorText = ErrorText;
  }
};

class EditTest : public FieldsDemoTest {
protected:
  // The form owns the editor, so a test deletes it only when it must go earlier. The handlers are
  // hooked to the editor's own properties object, which keeps them apart from those a test hooks
  // to a repository item.
  TTestEdit* MakeEdit(int Top, bool AIsInplace = false) {
    auto* E = new TTestEdit(Form.get(), AIsInplace);
    E->SetParent(Form.get());
    E->SetBounds(8, Top, 160, 22);
    E->GetProperties()->OnChange = TNotifyEvent(&Ev, &TEvents::Change);
    E->GetProperties()->OnEditValueChanged = TNotifyEvent(&Ev, &TEvents::ValueChange);
    E->GetProperties()->OnValidate = TcxEditValidateEvent(&Ev, &TEvents::Validate);
    Pump();
    return E;
  }
  // The first pump lets the focus arrive before the keys are sent, because keyboard input goes to
  // whichever window has the focus. The second one has the typed characters handled before the
  // caller looks at the editor.
  void TypeInto(TTestEdit* E, const char* Text) {
    E->SetFocus();
    Pump();
    sxtest::Type(Text);
    Pump();
  }
  TEvents Ev;
};

// A new editor holds Null, so the first value, 1, is already a change and fires both events. From
// there the lock is counted: two locks need two unlocks before anything fires.
TEST_F(EditTest, ChangeEventsFireOnceAtTheOutermostUnlock) {
  TTestEdit* E = MakeEdit(130);
  E->SetEditValue(Variant(1));
  EXPECT_EQ(Ev.Changes, 1);
  EXPECT_EQ(Ev.ValueChanges, 1);
  E->LockChangeEvents(true);
  E->LockChangeEvents(true);
  E->SetEditValue(Variant(2));
  E->SetEditValue(Variant(3));
  E->LockChangeEvents(false);
  EXPECT_EQ(Ev.Changes, 1) << "still locked once";
  // The count of locks drops from one to zero here. The values 2 and 3 set meanwhile are reported
  // together, so Changes goes from 1 to 2 and not to 3.
  E->LockChangeEvents(false);
  EXPECT_EQ(Ev.Changes, 2);
  EXPECT_EQ(Ev.ValueChanges, 2);
  E->LockChangeEvents(false);  // an unmatched unlock does nothing
  EXPECT_EQ(Ev.Changes, 2);
  E->LockChangeEvents(true);
  E->SetEditValue(Variant(4));
  // Changes stays at 2 after this release although the inner edit already shows 4. The lock holds
  // back the events, not the value or its display.
  E->LockChangeEvents(false, /*AInvokeEvents=*/false);
  EXPECT_EQ(Ev.Changes, 2) << "released without firing";
  EXPECT_EQ(E->Edit()->GetText(), "4");
}

// Moving the focus away starts the exit, the exit validates, and the refusal travels as an
// exception to the application's handler. Afterwards the editor has the focus again with its text
// selected, ready to be typed over.
TEST_F(EditTest, AValidationErrorFocusesTheEditorAndSelectsItsText) {
  TTestEdit* E = MakeEdit(130);
  TypeInto(E, "wrong");
  EXPECT_TRUE(E->GetModifiedAfterEnter());
  Ev.Error = true;
  Ev.ErrorText = "Bad value";
  // Hooked before the focus moves, since the error surfaces in the message loop and not as an
  // exception in the test body.
  App->OnException = TExceptionEvent(&Ev, &TEvents::Shown);
  Box("KindFlat")->SetFocus();  // leaving validates; the loop shows the error
  Pump();
  EXPECT_EQ(Ev.ShownErrors, std::vector<AnsiString>{"Bad value"});
  // A lower bound, because the test does not fix how many times the refused exit asks the handler.
  EXPECT_GE(Ev.Validations, 1);
  EXPECT_TRUE(E->Focused()) << "the error brings the focus back";
  EXPECT_EQ(E->Edit()->GetSelStart(), 0);
  // "wrong" has five characters, so a selection from 0 with length 5 covers the whole text.
  EXPECT_EQ(E->Edit()->GetSelLength(), 5);
  // Called directly, the error reaches the caller as an exception. In the exit above the message
  // loop stood in between and passed it to OnException.
  EXPECT_THROW(E->ValidateEdit(true), Exception);
  Ev.Error = false;
  EXPECT_TRUE(E->ValidateEdit(true));
  EXPECT_EQ(VarToStr(E->GetEditValue()), "wrong");
}

// Two attempts to leave the same editor: the first is refused and must look as if no exit took
// place, the second is accepted and must fire OnExit exactly once.
TEST_F(EditTest, AnExitRefusedByValidationFiresNoOnExitAndTheLaterExitFiresItOnce) {
  TTestEdit* E = MakeEdit(130);
  E->OnExit = TNotifyEvent(&Ev, &TEvents::Exit);
  TypeInto(E, "wrong");
  Ev.Error = true;
  Ev.ErrorText = "Bad value";
  App->OnException = TExceptionEvent(&Ev, &TEvents::Shown);
  Box("KindFlat")->SetFocus();
  Pump();
  ASSERT_EQ(Ev.ShownErrors, std::vector<AnsiString>{"Bad value"});
  EXPECT_EQ(Ev.Exits, 0) << "a refused exit is no exit";
  EXPECT_TRUE(E->Focused());
  EXPECT_TRUE(E->GetModifiedAfterEnter()) << "the modified pair survives the refusal";
  Ev.Error = false;
  // Typing and the refused attempt may already have raised Changes, so the accepted exit is judged
  // by the difference from here and not by the total.
  const int ChangesBefore = Ev.Changes;
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(Ev.Exits, 1);
  EXPECT_FALSE(E->Focused());
  EXPECT_FALSE(E->GetModifiedAfterEnter());
  EXPECT_EQ(VarToStr(E->GetEditValue()), "wrong");
  EXPECT_LE(Ev.Changes - ChangesBefore, 1) << "the applied value's events come once, at the unlock";
  EXPECT_EQ(Ev.ShownErrors.size(), 1u);
}

// A handler that refuses the value but leaves the error text empty: no
// error shows, the exit is still refused (no OnExit, the focus stays, the
// modified pair as it was), and the later exit fires OnExit once.
TEST_F(EditTest, AnExitRefusedWithoutErrorTextShowsNothingAndFiresNoOnExit) {
  TTestEdit* E = MakeEdit(130);
  E->OnExit = TNotifyEvent(&Ev, &TEvents::Exit);
  TypeInto(E, "wrong");
  // Recorded after typing and compared after the refusal. The test asks that the refusal leaves
  // the flag alone, whatever typing made of it.
  const bool ModifiedBefore = E->GetModified();
  Ev.Error = true;
  Ev.ErrorText = "";
  App->OnException = TExceptionEvent(&Ev, &TEvents::Shown);
  // The argument asks for raising, yet an empty error text turns the refusal into a plain false.
  // With "Bad value" as the text the same call throws in the test above.
  EXPECT_FALSE(E->ValidateEdit(true)) << "refused without raising";
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_TRUE(Ev.ShownErrors.empty());
  EXPECT_EQ(Ev.Exits, 0) << "a refused exit is no exit";
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(E->Edit()->GetSelLength(), 5) << "the refused text is selected";
  EXPECT_TRUE(E->GetModifiedAfterEnter());
  EXPECT_EQ(E->GetModified(), ModifiedBefore);
  Ev.Error = false;
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(Ev.Exits, 1);
  EXPECT_FALSE(E->GetModifiedAfterEnter());
  EXPECT_EQ(VarToStr(E->GetEditValue()), "wrong");
}

// Both rounds expect the two flags to be false once SetEditValue returns, so the difference shows
// only inside the handler. It is therefore the handler that has to record them.
TEST_F(EditTest, AnInPlaceEditorCountsAsModifiedWhileItsOnChangeRuns) {
  for (bool InPlace : {false, true}) {
    SCOPED_TRACE(InPlace ? "in place" : "on its own");
    TTestEdit* E = MakeEdit(130, InPlace);
    // Takes the place of the plain counting handler MakeEdit installed.
    E->GetProperties()->OnChange = TNotifyEvent(&Ev, &TEvents::ChangeWithFlags);
    Ev.FlagsInChange.clear();
    E->SetEditValue(Variant(7));
    ASSERT_EQ(Ev.FlagsInChange.size(), 1u);
    // The flags follow the way the editor was made: {false, false} for one on its own and {true,
    // true} for one in place.
    EXPECT_EQ(Ev.FlagsInChange[0], std::make_pair(InPlace, InPlace));
    EXPECT_FALSE(E->GetModified()) << "the flags come back after the call";
    EXPECT_FALSE(E->GetModifiedAfterEnter());
    // Freed in each round, so the next editor takes the same spot without the previous one still
    // on the form.
    delete E;
  }
}

TEST_F(EditTest, EditValuesAreComparedAsVariantsArraysIncluded) {
  // Shows an array as a word: the plain text kind has no text for one.
  struct TArrayEdit : TTestEdit {
    using TTestEdit::TTestEdit;
    // Only the display is replaced. The edit value stays an array, so the comparison under test
    // works on its elements and not on the word shown.
    void RefreshDisplayFromEditValue() override {
      if (VarIsArray(GetEditValue()))
        SetInnerEditDisplayValue(Variant(AnsiString("(array)")));
      else
        TTestEdit::RefreshDisplayFromEditValue();
    }
  };
  // Built by hand because MakeEdit creates a plain TTestEdit. Only the value change event is
  // hooked, so Ev.Changes stays at zero here.
  auto* E = new TArrayEdit(Form.get());
  E->SetParent(Form.get());
  E->SetBounds(8, 130, 160, 22);
  E->GetProperties()->OnEditValueChanged = TNotifyEvent(&Ev, &TEvents::ValueChange);
  struct TStep {
    Variant Value;
    // A running total, so a step that is no change repeats the number of the step before it.
    int ValueChanges;  // counted from the start
    const char* Why;
  };
  // The steps run in order on one editor, and each is compared with the value the one before left
  // behind, so moving a row changes the expected counts. The totals run 0, 1, 2, 2, 3, 3, 4: going
  // from 1 to 1.0 counts although the numbers are equal, because the variant types differ.
  const TStep Steps[] = {
      {Null(), 0, "Null to Null is no change"},
      {Variant(1), 1, "Null to 1"},
      {Variant(1.0), 2, "an integer and a double differ in type"},
      {Variant(1.0), 2, "the same double"},
      {VarArrayOf({Variant(1), Variant(2)}), 3, "to an array"},
      {VarArrayOf({Variant(1), Variant(2)}), 3, "an equal array is no change"},
      {VarArrayOf({Variant(1), Variant(3)}), 4, "an element differs"},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Why);
    EXPECT_NO_THROW(E->SetEditValue(S.Value));
    EXPECT_EQ(Ev.ValueChanges, S.ValueChanges);
  }
}

// The modified-after-enter flag decides whether Enter posts. Typing "abc" sets it and the first
// Enter posts and clears it, so the second Enter finds nothing to post. Typing "d" sets it again
// and brings the total to 2.
TEST_F(EditTest, EnterWithValidateOnEnterPostsOnlyWhatWasEdited) {
  TTestEdit* E = MakeEdit(130, /*AIsInplace=*/true);
  E->GetProperties()->ValidateOnEnter = true;
  E->OnPostValue = TNotifyEvent(&Ev, &TEvents::Post);
  TypeInto(E, "abc");
  ASSERT_TRUE(E->GetModifiedAfterEnter());
  sxtest::Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Ev.Posts, 1) << "validated and posted";
  EXPECT_FALSE(E->GetModifiedAfterEnter());
  sxtest::Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Ev.Posts, 1) << "nothing edited since: no post";
  sxtest::Type("d");
  sxtest::Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Ev.Posts, 2);
}

TEST_F(EditTest, EscRevertsTheShownText) {
  TTestEdit* E = MakeEdit(130);
  E->SetEditValue(Variant("kept"));
  E->SetFocus();
  Pump();
  // With the text selected, typing replaces "kept". Otherwise the new characters would join it and
  // the text would not be exactly "typed".
  E->Edit()->SelectAll();
  sxtest::Type("typed");
  Pump();
  ASSERT_EQ(E->Edit()->GetText(), "typed");
  sxtest::Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(E->Edit()->GetText(), "kept");
  EXPECT_FALSE(E->GetModifiedAfterEnter());
  // Esc leaves the edit value as it was before typing, so the shown text and the value agree
  // again.
  EXPECT_EQ(VarToStr(E->GetEditValue()), "kept");
}

TEST_F(EditTest, TheClearKeySetsNullThroughTheUserPath) {
  TTestEdit* E = MakeEdit(130);
  E->GetProperties()->ClearKey = ShortCut(VK_DELETE, TShiftState{ssCtrl});
  // The read-only round comes first and must keep "x", the editable one must end in Null. The
  // assignment from code has to work in a read-only editor as well: if it were refused, the value
  // would still be the initial Null and the first round would fail.
  for (bool ReadOnly : {true, false}) {
    SCOPED_TRACE(ReadOnly);
    E->GetProperties()->SetReadOnly(ReadOnly);
    E->SetEditValue(Variant("x"));
    E->SetFocus();
    Pump();
    sxtest::Key(VK_DELETE, /*Ctrl=*/true);
    Pump();
    EXPECT_EQ(VarIsNull(E->GetEditValue()), !ReadOnly);
  }
}

TEST_F(EditTest, ARepositoryItemSharedByTwoEditorsFiresTwiceAndDetachesWhenFreed) {
  TTestEdit* A = MakeEdit(130);
  TTestEdit* B = MakeEdit(156);
  auto* Item = new TTestItem(Form.get());
  // A second counter object keeps the item's calls apart from those of the editors' own handlers
  // in Ev. The item hooked to it is deleted before the test ends, so the item does not outlive its
  // handler's target.
  TEvents ItemEv;
  Item->GetProperties()->OnChange = TNotifyEvent(&ItemEv, &TEvents::Change);
  A->SetRepositoryItem(Item);
  B->SetRepositoryItem(Item);
  EXPECT_EQ(A->ActiveProperties(), Item->GetProperties());
  // One listener for each editor that took the item.
  EXPECT_EQ(Item->ListenerCount(), 2);
  A->SetEditValue(Variant(1));
  B->SetEditValue(Variant(2));
  EXPECT_EQ(Ev.Changes, 2) << "the editors' own handlers";
  EXPECT_EQ(ItemEv.Changes, 2) << "then the item's, once per editor";
  // The item goes while both editors still refer to it. They must drop the reference and fall back
  // to their own properties, or the next value change would use a freed object.
  delete Item;
  EXPECT_EQ(A->GetRepositoryItem(), nullptr);
  EXPECT_EQ(B->GetRepositoryItem(), nullptr);
  EXPECT_EQ(A->ActiveProperties(), A->GetProperties());
  // The editor goes on working with its own properties, and the freed item's counter stays at 2.
  A->SetEditValue(Variant(3));
  EXPECT_EQ(ItemEv.Changes, 2);
}

TEST_F(FieldsTest, ThePropertiesRegistryIsSortedByDisplayName) {
  TcxRegisteredClasses& R = EditPropertiesRegistry();
  // The kinds the start-up registered stay among the entries.
  const int Before = R.ItemCount();
  R.AddClass(TTestEditProperties::StaticClass(), "TextEdit|Represents a single line text editor");
  R.AddClass(TcxCustomEditProperties::StaticClass(), "blobEdit|Represents the BLOB editor");
  R.AddClass(TcxEditRepositoryItem::StaticClass(), "MaskEdit|Represents a generic masked edit control.");
  // The class is registered already, so this call neither adds an entry nor renames the first one.
  // Four calls therefore add three entries, and the display name stays "TextEdit".
  R.AddClass(TTestEditProperties::StaticClass(), "Again|ignored");
  ASSERT_EQ(R.ItemCount(), Before + 3);
  // Case does not count: the lower-case name sits at the front, beside the
  // start-up's own "BlobEdit".
  EXPECT_LE(R.FindClassIndex(TcxCustomEditProperties::StaticClass()), 1);
  // The part of the description before the bar is the display name. The comparison ignores case,
  // because either "blobEdit" or "BlobEdit" may be the first of the two.
  EXPECT_EQ(CompareText(R.GetDisplayName(0), "blobEdit"), 0);
  EXPECT_EQ(R.GetDisplayName(R.FindClassIndex(TTestEditProperties::StaticClass())), "TextEdit");
  // Neighbours may compare as equal, as the two spellings of the blob editor do, so the test is
  // for not greater and not for strictly less.
  for (int I = 1; I < R.ItemCount(); ++I)
    EXPECT_LE(CompareText(R.GetDisplayName(I - 1), R.GetDisplayName(I)), 0) << I;
}

TEST_F(EditTest, TheEditValueRoundTripsThroughADescription) {
  RegisterClasses({TTestEdit::StaticClass()});
  // One value for each of several variant types, with Null as the case that leaves no trace in the
  // description.
  const Variant Values[] = {Variant("text"), Variant(42), Variant(2.5), Variant(true), Null()};
  for (const Variant& V : Values) {
    SCOPED_TRACE(VarToStr(V));
    TTestEdit* E = MakeEdit(130);
    E->SetName("Probe");
    E->SetEditValue(V);
    // True differs from the default, so the description has to carry it. This shows that the
    // nested properties travel along with the edit value.
    E->GetProperties()->ValidateOnEnter = true;
    const AnsiString Text = ComponentToText(E);
    EXPECT_EQ(Text.find("EditValue") != AnsiString::npos, !VarIsNull(V)) << Text;
    TTestEdit* Copy = MakeEdit(160);
    TextToComponent(Text, Copy);
    // The type is checked on its own, since VarToStr gives the same text for the number 42 and the
    // string "42". For Null nothing was written, and the copy passes because it starts as Null.
    EXPECT_EQ(VarType(Copy->GetEditValue()) == VarType(V), true) << Text;
    EXPECT_EQ(VarToStr(Copy->GetEditValue()), VarToStr(V));
    EXPECT_TRUE(Copy->GetProperties()->ValidateOnEnter);
    delete Copy;
    delete E;
  }
}

// During the message turn a validation error gives, a posted message
// validates again or frees the editor.
class ValidationTurnTest : public EditTest {
protected:
  // Values from WM_APP upwards are left to applications for private messages, so the probe does
  // not collide with a system message or one of the EDIT control.
  static constexpr UINT WM_PROBE = WM_APP + 55;
  // Hooks the inner edit's window and posts the probe to it. A posted message waits until somebody
  // runs the message loop, so the lambda runs inside the turn that ValidateEdit gives and not
  // before. The editor and the choice are captured by value because Arm has returned by then.
  void Arm(TTestEdit* E, bool AFree) {
    Hook.Hook(E->Edit()->Handle(), [this, E, AFree](TMessage& M) {
      if (M.Msg == WM_PROBE) {
        ++Probes;
        if (AFree)
          delete E;
        else
          Again = E->ValidateEdit(true);
        // The probe ends here and is not passed on. After the delete this also keeps the lambda
        // from touching the editor or its window again.
        return;
      }
      Hook.CallPrevious(M);
    });
    PostMessageA(E->Edit()->Handle(), WM_PROBE, 0, 0);
  }
  TcxWindowProcHook Hook;
  int Probes = 0;
  // Starts as true, so finding it false proves that the nested call ran and reported the value as
  // invalid.
  bool Again = true;
};

TEST_F(ValidationTurnTest, ValidatingAgainDuringTheErrorsTurnGivesNoSecondError) {
  TTestEdit* E = MakeEdit(130);
  TypeInto(E, "bad");
  Ev.Error = true;  // an error without a text is not raised: the loop gets a turn
  Arm(E, /*AFree=*/false);
  // The outer call asks the handler once and then gives the loop its turn, where the probe calls
  // ValidateEdit again. That inner call returns false without asking the handler, so Validations
  // stays at 1.
  EXPECT_NO_THROW(EXPECT_FALSE(E->ValidateEdit(true)));
  EXPECT_EQ(Probes, 1);
  EXPECT_FALSE(Again) << "the nested validation reports invalid without validating";
  EXPECT_EQ(Ev.Validations, 1);
  Hook.Unhook();
}

TEST_F(ValidationTurnTest, FreeingTheEditorDuringTheErrorsTurnIsSafe) {
  TTestEdit* E = MakeEdit(130);
  TypeInto(E, "bad");
  Ev.Error = true;
  Arm(E, /*AFree=*/true);
  // The probe deletes the editor while this call is still running, so the call has to return
  // without using its own object. E points to freed memory from here on, and only the result may
  // be used.
  EXPECT_FALSE(E->ValidateEdit(true));
  EXPECT_EQ(Probes, 1);
  EXPECT_EQ(Form->FindComponent("Probe"), nullptr);
  Pump();
}

}  // namespace

namespace {
TEST_F(EditTest, ANewPropertiesObjectHasItsDefaultsAndStoresOnlyWhatDiffers) {
  TTestEdit* E = MakeEdit(130);
  TcxCustomEditProperties* P = E->GetProperties();
  EXPECT_TRUE(P->AutoSelect);
  // A shortcut is a key code plus modifier bits: 16384 stands for Ctrl and 13 is the Enter key,
  // which together make 16397.
  EXPECT_EQ(P->ClickKey, 16397) << "Ctrl+Enter";
  EXPECT_FALSE(P->ValidateOnEnter);
  EXPECT_TRUE(P->UseMouseWheel);
  EXPECT_TRUE(P->UseLeftAlignmentOnEditing);
  EXPECT_FALSE(P->GetReadOnly());
  EXPECT_EQ(P->GetAlignment()->GetHorz(), taLeftJustify);
  // Reading the alignment gives a value even when none was assigned. Whether it was assigned is
  // kept separately and decides what a description contains.
  EXPECT_FALSE(P->GetAlignment()->IsHorzAssigned());
  E->SetName("Edit1");
  const AnsiString Plain = ComponentToText(E);
  for (const char* Absent : {"ClickKey", "Alignment", "UseLeftAlignmentOnEditing", "ReadOnly", "AutoSelect"})
    EXPECT_EQ(Plain.find(Absent), AnsiString::npos) << Absent << " at its default is not written";

  P->GetAlignment()->SetHorz(taLeftJustify);  // assigned, though equal
  P->GetAlignment()->SetVert(taVCenter);
  // False is the default too, but setting it marks it as assigned, so "ReadOnly = False" is
  // written below although it was absent before.
  P->SetReadOnly(false);
  P->UseLeftAlignmentOnEditing = false;
  const AnsiString Set = ComponentToText(E);
  for (const char* Present :
       {"Alignment.Horz = taLeftJustify", "Alignment.Vert = taVCenter", "ReadOnly = False", "UseLeftAlignmentOnEditing = False"})
    EXPECT_NE(Set.find(Present), AnsiString::npos) << Present << "\n" << Set;
  // Clears the assigned marks as well as the values, so properties that were set to their own
  // default are no longer treated as assigned.
  P->RestoreDefaults();
  EXPECT_FALSE(P->GetAlignment()->IsHorzAssigned()) << "Horz follows the default again";
  EXPECT_FALSE(P->IsReadOnlyAssigned());
}
}  // namespace

namespace {

// A binding whose provider says the data is stored, as a data-aware
// kind's does.
class TStoredProvider : public TcxCustomEditDefaultValuesProvider {
public:
  bool IsDataStored() override { return true; }
};
class TStoredBinding : public TcxEditDataBinding {
public:
  // The provider is replaced from this body because CreateDefaultValuesProvider is virtual, and a
  // call from the base constructor would not reach the override below.
  explicit TStoredBinding(TcxCustomEdit* AEdit) : TcxEditDataBinding(AEdit) { ReplaceDefaultValuesProvider(); }
  void GetStoredValue(Variant& AValue) override {
    ++Reads;
    AValue = Variant("stored");
  }
  int Reads = 0;

protected:
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> CreateDefaultValuesProvider() const override {
    return std::make_unique<TStoredProvider>();
  }
};
class TStoredEdit : public TTestEdit {
public:
  explicit TStoredEdit(TComponent* AOwner) : TTestEdit(AOwner) {
    // The TTestEdit constructor ran this while the object was still a TTestEdit, when
    // GetDataBindingClass could not yet reach the override below. Running it again gives the
    // editor a TStoredBinding, which the unchecked cast in the next line depends on.
    InitializeEdit();
    Binding = static_cast<TStoredBinding*>(DataBinding());
  }
  TStoredBinding* Binding;

protected:
  TcxEditDataBindingClass GetDataBindingClass() const override {
    return [](TcxCustomEdit* E) -> std::unique_ptr<TcxEditDataBinding> { return std::make_unique<TStoredBinding>(E); };
  }
};

// The editor alone on a form of its own: no other control takes the focus,
// so no exit ever comes.
class LoneEditTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 300, 120);
    E = new TTestEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(8, 8, 160, 22);
    E->GetProperties()->OnValidate = TcxEditValidateEvent(&Ev, &TEvents::Validate);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // Frees the form and with it the editor it owns, before the base class takes down its part of
    // the set-up.
    Form.reset();
    FieldsTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
  TTestEdit* E = nullptr;
  TEvents Ev;
};

TEST_F(LoneEditTest, FocusMovingToAForeignWindowOfTheSameFormValidatesWithoutRaising) {
  E->SetFocus();
  Pump();
  sxtest::Type("bad");
  Pump();
  ASSERT_TRUE(E->GetModifiedAfterEnter());
  Ev.Error = true;
  Ev.ErrorText = "Bad value";
  std::vector<AnsiString> Shown;
  struct TCatch : TObject {
    std::vector<AnsiString>* S;
    void Shown(TObject*, const Exception& X) { S->push_back(X.Message()); }
  } Catch;
  Catch.S = &Shown;
  App->OnException = TExceptionEvent(&Catch, &TCatch::Shown);
  // A window the class library does not know, inside the same form.
  HWND Foreign = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 8, 50, 100, 20, Form->Handle(), nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(Foreign, HWND(nullptr));
  // This is the Win32 call and not a control's method, so the form's active control remains the
  // editor and the exit path is not taken.
  SetFocus(Foreign);
  Pump();
  EXPECT_FALSE(E->Focused());
  EXPECT_EQ(Ev.Validations, 1) << "the focus left without an exit";
  EXPECT_TRUE(Shown.empty()) << "this validation does not raise";
  // Coming back from the foreign window is no new entry (the form's active
  // control never changed): the text is still modified and now valid.
  Ev.Error = false;
  E->SetFocus();
  Pump();
  SetFocus(Foreign);
  Pump();
  EXPECT_EQ(Ev.Validations, 2);
  EXPECT_EQ(VarToStr(E->GetEditValue()), "bad");
  DestroyWindow(Foreign);
}

TEST_F(LoneEditTest, TheApplicationLosingTheActivationValidatesWithoutRaising) {
  App->Handle();  // the application window hears the activation change
  E->SetFocus();
  Pump();
  sxtest::Type("bad");
  Pump();
  Ev.Error = true;
  Ev.ErrorText = "Bad value";
  std::vector<AnsiString> Shown;
  struct TCatch : TObject {
    std::vector<AnsiString>* S;
    void Shown(TObject*, const Exception& X) { S->push_back(X.Message()); }
  } Catch;
  Catch.S = &Shown;
  App->OnException = TExceptionEvent(&Catch, &TCatch::Shown);
  // The user switches to another program: the focus still names the
  // editor's window when the application hears it.
  DeactivateApplication();
  Pump();
  EXPECT_FALSE(App->Active());
  EXPECT_EQ(Ev.Validations, 1) << "no exit comes: the lone editor validates as the application goes inactive";
  EXPECT_TRUE(Shown.empty()) << "this validation does not raise";
  // Coming back and leaving again validates again; a freed editor is no
  // longer told.
  SetActiveWindow(Form->Handle());
  E->SetFocus();
  Pump();
  DeactivateApplication();
  Pump();
  EXPECT_EQ(Ev.Validations, 2);
  SetActiveWindow(Form->Handle());
  E->SetFocus();
  Pump();
  // The editor is deleted while it has the focus, the state in which the two earlier deactivations
  // made it validate. The count must now stay where it is.
  delete E;
  E = nullptr;
  const int Before = Ev.Validations;
  DeactivateApplication();
  Pump();
  EXPECT_EQ(Ev.Validations, Before);
  // Makes the form active again, so the test does not end with the application inactive.
  SetActiveWindow(Form->Handle());
  Pump();
}

TEST_F(LoneEditTest, ClosingPopupsTellTheOwnPropertiesThenTheRepositoryItems) {
  std::vector<std::pair<AnsiString, int>> Calls;
  struct TRec : TObject {
    std::vector<std::pair<AnsiString, int>>* C;
    AnsiString Who;
    void Close(TObject*, Byte R) { C->push_back({Who, int(R)}); }
  } Own, Item;
  Own.C = Item.C = &Calls;
  Own.Who = "own";
  Item.Who = "item";
  E->GetProperties()->OnCloseReason = decltype(E->GetProperties()->OnCloseReason)(&Own, &TRec::Close);
  // No repository item is attached yet, so reason 3 reaches the own handler alone.
  E->DoClosePopup(3);
  auto* Repo = new TTestItem(Form.get());
  Repo->GetProperties()->OnCloseReason = decltype(Repo->GetProperties()->OnCloseReason)(&Item, &TRec::Close);
  E->SetRepositoryItem(Repo);
  E->GetProperties()->OnCloseReason = decltype(E->GetProperties()->OnCloseReason)(&Own, &TRec::Close);
  E->DoClosePopup(1);
  // The second close, with reason 1, is reported twice: first to the editor's own properties and
  // then to the item's.
  const std::vector<std::pair<AnsiString, int>> Want{{"own", 3}, {"own", 1}, {"item", 1}};
  EXPECT_EQ(Calls, Want);
}

TEST_F(LoneEditTest, OnlyAPaintCopyWithStoredDataIsPaintedByTheBinding) {
  auto* S = new TStoredEdit(Form.get());
  S->SetParent(Form.get());
  struct TCase {
    TcxCustomEdit* Edit;
    bool PaintCopy, Want;
  } Cases[] = {{E, false, false}, {E, true, false}, {S, false, false}, {S, true, true}};
  for (const TCase& C : Cases) {
    TControlState St = C.Edit->ControlState();
    if (C.PaintCopy) St.Include(csPaintCopy);
    else St.Exclude(csPaintCopy);
    // The state is read, changed by one flag and written back, so other flags survive. The last
    // case leaves csPaintCopy set on S, and the PaintTo check below depends on that.
    C.Edit->SetControlState(St);
    EXPECT_EQ(C.Edit->IsPaintedByDataBinding(), C.Want) << (C.Edit == S) << C.PaintCopy;
  }
  // Painted as a copy, the editor reads the stored value and draws its
  // frame from a view info of its own: its own one keeps its state.
  S->SetBounds(8, 40, 160, 22);
  Form->Show();
  Pump();
  TcxContainerViewInfo* Own = S->ViewInfo();
  const TRect OwnBounds = Own->Bounds;
  // Taken after the form has been shown and pumped, so reads made by ordinary painting do not
  // count as reads by PaintTo.
  const int Before = S->Binding->Reads;
  cxtest::TPaintBox Box(170, 30, clWhite);
  S->PaintTo(Box.Canvas()->GetDC(), 0, 0);
  EXPECT_GT(S->Binding->Reads, Before);
  EXPECT_EQ(S->ViewInfo(), Own);
  EXPECT_EQ(Own->Bounds, OwnBounds);
  // The box starts out white, so a different colour at (1, 10) on the left edge must come from the
  // drawn frame, while (60, 10) lies inside it.
  EXPECT_NE(cxtest::Rgb(Box.Pixel(1, 10)), clWhite) << "the frame is drawn";
  EXPECT_EQ(cxtest::Rgb(Box.Pixel(60, 10)), clWhite);
}

}  // namespace

namespace {

// Counts the frame requests that reach the editor's handlers.
class TFrameEdit : public TTestEdit {
public:
  using TTestEdit::TTestEdit;
  int FramesHandled = 0;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_NCCALCSIZE) ++FramesHandled;
    TTestEdit::Dispatch(M);
  }
};

TEST_F(EditTest, AFrameRequestDuringARegionChangeIsAnsweredWithoutTheHandlers) {
  auto* E = new TFrameEdit(Form.get());
  E->SetParent(Form.get());
  E->SetBounds(8, 130, 160, 22);
  Pump();
  // Creating and placing the window sends frame requests of its own, so counting starts afresh
  // here.
  E->FramesHandled = 0;
  E->Styles()->Style(TcxContainerStateItem::csNormal)->SetShadow(true);  // a new outline: the region changes
  Pump();
  EXPECT_EQ(E->FramesHandled, 0);
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although neither size nor position changes.
  // It is sent during the call, so the count can be read without a pump.
  SetWindowPos(E->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EXPECT_GT(E->FramesHandled, 0) << "other frame requests are handled";
}

TEST_F(EditTest, TabInTheEditorsKeysMovesOnUnlessItsHandlerTakesTheKey) {
  TTestEdit* E = MakeEdit(130);
  struct TKeys : TObject {
    bool Take = false;
    int Seen = 0;
    // Setting Key to 0 tells the editor that the key has been used up. Seen is counted first, so
    // it covers keys that are passed on as well.
    void Down(TObject*, Word& Key, TShiftState) {
      ++Seen;
      if (Take && Key == VK_TAB) Key = 0;
    }
  } K;
  E->OnEditKeyDown = decltype(E->OnEditKeyDown)(&K, &TKeys::Down);
  E->SetFocus();
  Pump();
  K.Take = true;
  // Sent straight to the inner edit's window, so the key is handled by the time the call returns
  // and does not pass through the message loop first.
  auto Tab = [&] { SendMessageA(E->Edit()->Handle(), WM_KEYDOWN, VK_TAB, 0); };
  Tab();
  EXPECT_EQ(K.Seen, 1);
  EXPECT_TRUE(E->Focused()) << "the handler took the key";
  K.Take = false;
  Tab();
  Pump();
  EXPECT_EQ(K.Seen, 2);
  EXPECT_FALSE(E->Focused()) << "the form moved the focus on";
}

}  // namespace
