// The editor's input beyond the value flow: in-place activation by a key
// or a click (with the quick second click of the click timer), the edit
// data a host keeps, the clipboard messages, the character filter of the
// key-press validation, the navigation keys, the mouse wheel rule and the
// data binding's part in posting and read-only state.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "fields/FieldsTestSupport.h"
#include "fields/base/InnerTextEdit.h"
#include "fields/base/cxEdit.h"
#include "platform/forms/Panels.h"
#include "platform/win/MessageQueue.h"

namespace {

// Properties that answer yes to validating and to reverting, so neither answer can hold back an
// editor built on them here.
class TTextProperties : public TcxCustomEditProperties {
  SX_CLASS(TTextProperties, TcxCustomEditProperties)
public:
  explicit TTextProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  bool CanValidate() const override { return true; }
  bool CanRevertValue() const override { return true; }
};

// A binding that records what it is asked to store and can say that no
// data is available or that a value is stored.
class TRecordingProvider : public TcxCustomEditDefaultValuesProvider {
public:
  bool DataAvailable = true;
  bool DataStored = false;
  // Empty means nothing is refused, because the search in IsValidChar then finds no match for a
  // character.
  AnsiString Refused;  // characters IsValidChar refuses
  bool IsDataAvailable() override { return DataAvailable; }
  bool IsDataStored() override { return DataStored; }
  bool IsValidChar(char C) override { return Refused.find(C) == AnsiString::npos; }
};

class TRecordingBinding : public TcxEditDataBinding {
public:
  // The base constructor cannot reach the CreateDefaultValuesProvider override below, since
  // virtual calls made during base construction stop at the base. Replacing the provider here,
  // once this class is in force, is what puts a TRecordingProvider in place.
  explicit TRecordingBinding(TcxCustomEdit* AEdit) : TcxEditDataBinding(AEdit) { ReplaceDefaultValuesProvider(); }
  // One entry per StoreValue call, in call order and with repeats kept, so a test can tell a
  // single post from a double one.
  std::vector<std::string> Stored;
  Variant StoredValue = Variant("from the data");
  void StoreValue(const Variant& V) override { Stored.push_back(VarToStr(V).c_str()); }
  void GetStoredValue(Variant& V) override { V = StoredValue; }
  // Modified until stored, as a data-aware binding reports.
  bool IsEditModified() override { return Edit()->GetModified(); }
  // The cast is unchecked. It holds because the constructor has replaced the provider with the one
  // this class creates.
  TRecordingProvider* Provider() const { return static_cast<TRecordingProvider*>(GetDefaultValuesProvider()); }

protected:
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> CreateDefaultValuesProvider() const override {
    return std::make_unique<TRecordingProvider>();
  }
};

// A text kind over a standard EDIT that records its clipboard calls, the
// inner-data releases and which characters change the value.
class TInputEdit : public TInnerTextEdit {
  SX_CLASS(TInputEdit, TInnerTextEdit)
public:
  explicit TInputEdit(TComponent* AOwner) : TInputEdit(AOwner, false) {}
  // By the time this body runs, the GetPropertiesClass and GetDataBindingClass overrides of
  // TInputEdit are in force, which they would not be inside a base constructor. Overrides in
  // classes derived from TInputEdit are not in force yet.
  TInputEdit(TComponent* AOwner, bool AIsInplace) : TInnerTextEdit(AOwner, AIsInplace) {
    InitializeEdit();
    SetAutoSize(false);
    MakeInnerEdit();
  }
  TClass GetPropertiesClass() const override { return TTextProperties::StaticClass(); }
  // The unchecked cast relies on GetDataBindingClass, whose factory makes a TRecordingBinding.
  TRecordingBinding* Binding() const { return static_cast<TRecordingBinding*>(DataBinding()); }
  std::vector<std::string> Log;
  // While this is false IsValueChangingChar says no to each character. Set it to make '0' to '9',
  // and nothing else, count as changing the value.
  bool DigitsChangeValue = false;
  using TcxCustomEdit::Click;
  using TcxCustomEdit::LockClick;

protected:
  TcxEditDataBindingClass GetDataBindingClass() const override {
    return [](TcxCustomEdit* E) -> std::unique_ptr<TcxEditDataBinding> { return std::make_unique<TRecordingBinding>(E); };
  }
  // The three clipboard overrides log and do not call the inherited method, so the system
  // clipboard and the editor's text stay as they were.
  void CopyToClipboard() override { Log.push_back("copy"); }
  void CutToClipboard() override { Log.push_back("cut"); }
  void PasteFromClipboard() override { Log.push_back("paste"); }
  void ReleaseInnerEditData() override { Log.push_back("release"); }
  bool IsValueChangingChar(char C) const override { return DigitsChangeValue && C >= '0' && C <= '9'; }
};

// Event sink for the tests. Editing hands Allow back through its reference parameter, so a test
// switches between granting and refusing an edit by setting that field.
struct TCounts : public TObject {
  int DblClicks = 0, Clicks = 0, EditKeys = 0, Posts = 0;
  bool Allow = true;
  void DblClick(TObject*) { ++DblClicks; }
  void Click(TObject*) { ++Clicks; }
  void EditKey(TObject*, Word&, TShiftState) { ++EditKeys; }
  void Post(TObject*) { ++Posts; }
  void Editing(TObject*, bool& CanEdit) { CanEdit = Allow; }
};

// The counters belong to the fixture, so they start at zero in each test but are shared by the
// editors made within one test. A test that loops over several editors has to reset the counts it
// checks.
class EditInputTest : public FieldsDemoTest {
protected:
  // The editor is owned by the form, and tests that loop delete it early to free its place. The
  // default place spans 208 to 230, so a second editor in the same test needs another Top, such as
  // 236. Messages are pumped before returning, so the caller starts with the creation messages
  // handled.
  TInputEdit* Make(bool AInplace, int Top = 208) {
    auto* E = new TInputEdit(Form.get(), AInplace);
    E->SetParent(Form.get());
    E->SetBounds(8, Top, 160, 22);
    E->OnDblClick = TNotifyEvent(&C, &TCounts::DblClick);
    E->OnClick = TNotifyEvent(&C, &TCounts::Click);
    E->OnEditKeyDown = TEvent<void(TObject*, Word&, TShiftState)>(&C, &TCounts::EditKey);
    E->OnPostValue = TNotifyEvent(&C, &TCounts::Post);
    Pump();
    return E;
  }
  TCounts C;
};

TEST_F(EditInputTest, ASecondClickWithinTheDoubleClickTimeOfAnActivationIsADoubleClick) {
  for (bool Late : {false, true}) {
    SCOPED_TRACE(Late ? "after the double-click time" : "within it");
    // The fixture's counter survives from one pass to the next; without the reset the late pass
    // would still see the double click of the first.
    C.DblClicks = 0;
    TInputEdit* E = Make(/*AInplace=*/true);
    // In place the inner edit would cover the editor and take the clicks.
    E->SetInnerControl(nullptr);
    E->Edit()->SetVisible(false);
    E->SetVisible(false);
    TcxCustomEditData* Data = nullptr;
    E->ActivateByMouse(TShiftState{ssLeft}, 20, 215, Data);
    Pump();
    EXPECT_TRUE(E->IsClickTimerRunning());
    // The wait is taken from the system setting, plus 20 ms so that the timer's tick has come due
    // whatever that setting is.
    if (Late) Wait(GetDoubleClickTime() + 20);
    EXPECT_EQ(E->IsClickTimerRunning(), !Late) << "the timer's tick stops it";
    Press(E, {20, 8});
    Release(E, {20, 8});
    EXPECT_EQ(C.DblClicks, Late ? 0 : 1);
    // True in both passes for different reasons: in the quick one the click ended the timer, in
    // the late one the tick had already done so.
    EXPECT_FALSE(E->IsClickTimerRunning());
    // The activation filled Data through its reference parameter and the host owns it, so it is
    // freed separately, after the editor.
    delete E;
    delete Data;
  }
}

TEST_F(EditInputTest, ActivatingByAKeyShowsFocusesAndReplaysTheKey) {
  TInputEdit* E = Make(/*AInplace=*/true);
  E->SetVisible(false);
  E->SetEditValue(Variant("old"));
  TcxCustomEditData* Data = nullptr;
  E->ActivateByKey('x', Data);
  Pump();
  EXPECT_TRUE(E->GetVisible());
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(E->Edit()->GetText(), "x") << "AutoSelect selected all; the key replaced it";
  EXPECT_TRUE(E->GetModifiedAfterEnter());
  // Typing only marks the editor as modified; the post event waits for PostEditValue.
  EXPECT_EQ(C.Posts, 0);
  E->PostEditValue();
  EXPECT_EQ(C.Posts, 1) << "in place the post event fires";
  EXPECT_FALSE(E->GetModified());
}

TEST_F(EditInputTest, TheHostsEditDataIsReleasedWhenClearedAndOutlivesTheEditor) {
  TInputEdit* E = Make(/*AInplace=*/true);
  // Log sizes over the three activations run 1, 1, 2: new data counts as cleared and causes a
  // release, kept data causes none, and Clear makes the next activation release again.
  auto* Data = new TcxCustomEditData(E);
  ASSERT_TRUE(Data->Cleared()) << "new data starts cleared";
  E->Activate(Data);
  EXPECT_EQ(E->Log, std::vector<std::string>{"release"});
  EXPECT_FALSE(Data->Cleared());
  E->Activate(Data);
  EXPECT_EQ(E->Log.size(), 1u) << "kept data is not released again";
  Data->Clear();
  E->Activate(Data);
  EXPECT_EQ(E->Log.size(), 2u);
  EXPECT_EQ(E->EditData(), Data);
  // The editor goes first on purpose: its destruction must reset the data's back pointer, so that
  // a host still holding the data does not reach a dead editor.
  delete E;
  EXPECT_EQ(Data->Edit(), nullptr);
  delete Data;
}

TEST_F(EditInputTest, TheClipboardMessagesFollowTheReadOnlyStateAndTheData) {
  struct TCase {
    bool ReadOnly, DataAvailable;
    std::vector<std::string> Expected;  // after WM_COPY, WM_CUT, WM_PASTE
  };
  // Three messages leave two entries when the value may not change: the cut comes through as a
  // plain copy and the paste logs nothing. Being read-only and having no data give the same
  // result.
  const TCase Cases[] = {
      {false, true, {"copy", "cut", "paste"}},
      {true, true, {"copy", "copy"}},
      {false, false, {"copy", "copy"}},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.ReadOnly) + std::to_string(T.DataAvailable));
    TInputEdit* E = Make(false);
    E->GetProperties()->SetReadOnly(T.ReadOnly);
    E->Binding()->Provider()->DataAvailable = T.DataAvailable;
    // SendMessage returns after the window has handled the message, so the log can be checked
    // without pumping.
    for (UINT M : {WM_COPY, WM_CUT, WM_PASTE}) SendMessageA(E->Handle(), M, 0, 0);
    EXPECT_EQ(E->Log, T.Expected);
    delete E;
  }
}

TEST_F(EditInputTest, TypedCharactersPassTheProvidersFilterAndTheEditingEvent) {
  TInputEdit* E = Make(false);
  E->Binding()->Provider()->Refused = "#";
  E->SetFocus();
  Pump();
  sxtest::Type("a#b");
  Pump();
  EXPECT_EQ(E->Edit()->GetText(), "ab") << "a refused character is dropped";

  // The first value-changing character since entering asks OnEditing.
  TInputEdit* F = Make(false, 236);
  // Makes '1' and '2' value-changing while 'x' is not, which the two typing steps below depend on.
  F->DigitsChangeValue = true;
  F->OnEditing = TEvent<void(TObject*, bool&)>(&C, &TCounts::Editing);
  C.Allow = false;
  F->SetFocus();
  Pump();
  sxtest::Type("1");
  Pump();
  EXPECT_EQ(F->Edit()->GetText(), "") << "refused by OnEditing";
  // Allow is still false here. The 'x' is not value-changing, so it enters without a question and
  // marks the editor modified; the '2' then passes because of that mark.
  sxtest::Type("x2");
  Pump();
  EXPECT_EQ(F->Edit()->GetText(), "x2") << "once modified, OnEditing is not asked";
  C.Allow = true;
}

TEST_F(EditInputTest, ArrowKeysOfAKindWithoutNavigationGoToOnEditKeyDownAndAreSwallowed) {
  TInputEdit* E = Make(false);
  E->SetEditValue(Variant("abc"));
  E->SetFocus();
  Pump();
  // The caret is put at the end of "abc" so that a leaked key would show: Left would move it to 2
  // and Home to 0.
  E->Edit()->SetSelStart(3);
  E->Edit()->SetSelLength(0);
  for (WORD K : {VK_LEFT, VK_HOME, VK_UP, VK_PRIOR}) Key(K);
  EXPECT_EQ(C.EditKeys, 4);
  EXPECT_EQ(E->Edit()->GetSelStart(), 3) << "the inner edit never saw them";
}

// An editor whose own window takes keys (no inner window in between).
class TKeyOrderEdit : public TInputEdit {
public:
  using TInputEdit::TInputEdit;
  using TcxCustomEdit::KeyDown;
};

// Heard collects handler names in call order, each followed by a space, which is why the expected
// strings end in one.
struct TKeyOrderLog : public TObject {
  std::string Heard;
  bool Take = false;  // OnKeyDown takes the key
  int Clicks = 0;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    Heard += "OnKeyDown ";
    if (Take) Key = 0;
  }
  void EditKeyDown(TObject*, Word&, TShiftState) { Heard += "OnEditKeyDown "; }
  void ButtonClick(TObject*, int) { ++Clicks; }
};

// The container's handling (OnKeyDown, Tab) sees a key first: a key it
// takes never reaches the editor's own handling, one it leaves does. The
// click key goes past it straight to the default button.
TEST_F(EditInputTest, TheContainerSeesAKeyBeforeTheEditorsOwnHandling) {
  auto* E = new TKeyOrderEdit(Form.get(), false);
  E->SetParent(Form.get());
  E->SetBounds(8, 208, 160, 22);
  TKeyOrderLog Log;
  E->OnKeyDown = TKeyEvent(&Log, &TKeyOrderLog::KeyDown);
  E->OnEditKeyDown = TEvent<void(TObject*, Word&, TShiftState)>(&Log, &TKeyOrderLog::EditKeyDown);
  E->GetProperties()->OnButtonClick = TcxEditButtonClickEvent(&Log, &TKeyOrderLog::ButtonClick);
  // Ctrl+Enter needs a default button to click, so the third case depends on this one.
  E->GetProperties()->GetButtons()->AddButton()->SetDefault(true);
  Pump();
  struct TCase {
    WORD Key;
    TShiftState Shift;
    bool Take;
    const char* Heard;
    int Clicks;
  } const Cases[] = {
      {VK_UP, {}, false, "OnKeyDown OnEditKeyDown ", 0},
      {VK_UP, {}, true, "OnKeyDown ", 0},
      {VK_RETURN, TShiftState{ssCtrl}, true, "", 1},
  };
  // In the last case Take is true and yet nothing is heard: OnKeyDown is not called at all for the
  // click key, so it has no chance to take it.
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Heard);
    Log.Heard.clear();
    Log.Clicks = 0;
    Log.Take = T.Take;
    // KeyDown takes the key by reference and zeroes it when it is used up, so each case works on
    // its own copy.
    Word Key = T.Key;
    E->KeyDown(Key, T.Shift);
    EXPECT_EQ(Log.Heard, T.Heard);
    EXPECT_EQ(Log.Clicks, T.Clicks);
    // Zero in all cases, each by another hand: the editor's own handling, the OnKeyDown handler,
    // and the button click.
    EXPECT_EQ(Key, 0);
  }
}

TEST_F(EditInputTest, TheWheelWorksOutsideAHostOrWhenAllowedOrWithCtrl) {
  struct TCase {
    bool Inplace, UseMouseWheel, Ctrl, Expected;
  };
  // Each of the first three rows has exactly one reason to allow the wheel (not in place,
  // UseMouseWheel, Ctrl), so a broken reason fails its own row. The last row has none and is
  // refused.
  const TCase Cases[] = {{false, false, false, true}, {true, true, false, true}, {true, false, true, true},
                         {true, false, false, false}};
  for (const TCase& T : Cases) {
    TInputEdit* E = Make(T.Inplace);
    E->GetProperties()->UseMouseWheel = T.UseMouseWheel;
    EXPECT_EQ(E->CanUseMouseWheel(T.Ctrl ? TShiftState{ssCtrl} : TShiftState()), T.Expected)
        << T.Inplace << T.UseMouseWheel << T.Ctrl;
    delete E;
  }
}

TEST_F(EditInputTest, LeavingPostsToTheBindingAndEscRevertsToItsStoredValue) {
  TInputEdit* E = Make(false);
  E->SetFocus();
  Pump();
  sxtest::Type("typed");
  Pump();
  // Moving the focus to another control is what makes the editor leave and post; no explicit post
  // is called.
  Box("KindFlat")->SetFocus();
  Pump();
  EXPECT_EQ(E->Binding()->Stored, std::vector<std::string>{"typed"});

  // With data stored in the binding, Esc brings the stored value back.
  E->Binding()->Provider()->DataStored = true;
  E->SetFocus();
  Pump();
  sxtest::Type("x");
  Pump();
  sxtest::Key(VK_ESCAPE);
  Pump();
  // The text comes from the binding's StoredValue. Neither the "x" just typed nor the "typed"
  // posted earlier survives the Esc.
  EXPECT_EQ(E->Edit()->GetText(), "from the data");
  EXPECT_FALSE(E->GetModifiedAfterEnter());
}

TEST_F(EditInputTest, NoDataMakesTheEditorReadOnlyAndLocksOutClicksWhileSettingTheValue) {
  TInputEdit* E = Make(false);
  EXPECT_FALSE(E->IsReadOnlyOrNoData());
  // Only the provider's answer changes, and ReadOnly in the properties is left alone, so the next
  // check shows that missing data is enough by itself.
  E->Binding()->Provider()->DataAvailable = false;
  EXPECT_TRUE(E->IsReadOnlyOrNoData());
  // A value set from code raises no OnClick; a locked Click neither.
  E->SetEditValue(Variant(5));
  E->LockClick(true);
  E->Click();
  E->LockClick(false);
  EXPECT_EQ(C.Clicks, 0);
  // The same call as under the lock now counts, which shows that the zero above came from the lock
  // and not from a Click that never fires.
  E->Click();
  EXPECT_EQ(C.Clicks, 1);
}

TEST_F(EditInputTest, TheUnitsSharedRoutines) {
  EXPECT_EQ(ShiftStateToMouseKeys(TShiftState{ssShift, ssCtrl, ssLeft, ssRight, ssMiddle, ssAlt, ssDouble}),
            WPARAM(MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
      << "Alt and the double click give no key";
  EXPECT_EQ(MouseButtonToShiftFlag(mbRight), TShiftState{ssRight});
  EXPECT_EQ(EditButtonKindToShiftFlag(0), TShiftState());
  EXPECT_EQ(EditButtonKindToShiftFlag(3), TShiftState{ssMiddle});
  // Exact means that the type counts too: Integer 1 and the floating-point 1.0 differ although
  // their values match, while two Nulls are equal.
  const struct {
    Variant A, B;
    bool Equal;
  } Pairs[] = {{Null(), Null(), true},
               {Variant(Integer(1)), Variant(1.0), false},
               {Variant(Integer(1)), Variant(Integer(1)), true},
               {Variant("a"), Variant("b"), false}};
  for (const auto& P : Pairs) EXPECT_EQ(VariantsEqualExact(P.A, P.B), P.Equal) << VarToStr(P.A) << VarToStr(P.B);
  AnsiString White;
  // The range covers the control characters and the space, 0 to 32. This C hides the fixture's
  // counters inside the loop.
  for (int C = 0; C < 33; ++C)
    if (IsWhiteSpaceChar(char(C))) White += std::to_string(C) + " ";
  EXPECT_EQ(White, "0 9 10 12 13 32 ") << "not the vertical tab";
  TInputEdit* E = Make(false);
  // The alignment object is not a component itself; the walk up its owners has to pass the
  // properties and end at the editor.
  EXPECT_EQ(FirstComponentOwner(E->GetProperties()->GetAlignment()), E);
  E->GetProperties()->ClearKey = ShortCut(VK_DELETE, TShiftState{ssCtrl});
  EXPECT_TRUE(IsClearOrClickKey(E, VK_DELETE, TShiftState{ssCtrl}));
  EXPECT_FALSE(IsClearOrClickKey(E, VK_RETURN, TShiftState{ssCtrl})) << "Ctrl+Enter without a default button";
  E->GetProperties()->GetButtons()->AddButton()->SetDefault(true);
  Pump();
  EXPECT_TRUE(IsClearOrClickKey(E, VK_RETURN, TShiftState{ssCtrl}));
  // With a width of 160 the first point is at x = 156, on the button at the right edge, and gives
  // index 0. The point at x = 4 lies over the text and gives -1.
  EXPECT_EQ(GetButtonIndexAt(E, {E->GetWidth() - 4, 8}), 0);
  EXPECT_EQ(GetButtonIndexAt(E, {4, 8}), -1);
}

// A kind whose window takes the focus as it is made, as a host does that
// makes its active editor's window; and that counts its state refreshes.
class TFocusOnCreateEdit : public TInputEdit {
public:
  using TInputEdit::TInputEdit;
  bool TakeFocus = false;
  int Refreshes = 0;
  // Counts and then passes the call on, so the state is computed as in the base class.
  bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override {
    ++Refreshes;
    return TInputEdit::RefreshState(P, AButton, AShift, AIsMouseEvent);
  }

protected:
  // The inherited call comes first because it makes the window whose handle is used below.
  // TakeFocus is read at this moment, so a test must set it before the window exists.
  void CreateWnd() override {
    TInputEdit::CreateWnd();
    if (TakeFocus) ::SetFocus(Handle());
  }
};

TEST_F(EditInputTest, TheInnerEditStandsInTheTabOrderWhereItsEditorStands) {
  TInputEdit* E = Make(/*AInplace=*/false);
  // The list is fetched anew on each call, because moving the focus changes what it contains.
  auto Count = [&](TWinControl* W) {
    TWinControlList L;
    Form->GetTabOrderList(L);
    return std::count(L.begin(), L.end(), W);
  };
  auto IndexOf = [&](TWinControl* W) {
    TWinControlList L;
    Form->GetTabOrderList(L);
    return std::find(L.begin(), L.end(), W) - L.begin();
  };
  // With the editor at place n, the inner edit is at n + 1 while unfocused. Once focused the
  // editor drops out and the inner edit moves up to n, so the controls around them keep their
  // order.
  const auto EditorPlace = IndexOf(E);
  EXPECT_EQ(Count(E), 1) << "not focused: the editor, then its inner edit";
  EXPECT_EQ(IndexOf(E->Edit()), EditorPlace + 1);
  E->SetFocus();
  Pump();
  ASSERT_EQ(Form->GetActiveControl(), E->Edit());
  EXPECT_EQ(Count(E), 0);
  EXPECT_EQ(Count(E->Edit()), 1) << "once: listed twice it would follow itself";
  EXPECT_EQ(IndexOf(E->Edit()), EditorPlace);
}

TEST_F(EditInputTest, AVisibleInPlaceEditorTakesItsHostOutOfTheTabOrder) {
  auto* Host = new TPanel(Form.get());
  Host->SetParent(Form.get());
  Host->SetBounds(8, 240, 200, 40);
  Host->SetTabStop(true);
  auto* E = new TInputEdit(Form.get(), /*AIsInplace=*/true);
  E->SetParent(Host);
  E->SetBounds(2, 2, 150, 20);
  Pump();
  // Asks for the host panel, not the editor, and builds a new list each time since the editor's
  // visibility decides the answer.
  auto Listed = [&] {
    TWinControlList L;
    Form->GetTabOrderList(L);
    return std::find(L.begin(), L.end(), Host) != L.end();
  };
  EXPECT_FALSE(Listed());
  E->SetVisible(false);
  EXPECT_TRUE(Listed()) << "a hidden editor leaves its host in";
}

TEST_F(EditInputTest, AWindowMadeWhileTheEditorHoldsTheFocusHandsItToTheInnerEdit) {
  auto* E = new TFocusOnCreateEdit(Form.get(), false);
  E->TakeFocus = true;
  E->SetParent(Form.get());
  E->SetBounds(8, 208, 160, 22);
  // Forces the window into being now, which runs CreateWnd and its focus grab without waiting for
  // the form to be shown or messages to be pumped.
  E->HandleNeeded();
  ASSERT_TRUE(E->Edit()->HandleAllocated());
  // Windows is asked directly: the focus has moved on from the outer window to the inner one. The
  // editor still reports itself as focused, since its inner edit stands for it.
  EXPECT_EQ(GetFocus(), E->Edit()->Handle());
  EXPECT_TRUE(E->Focused());
}

TEST_F(EditInputTest, ShowingTheEditorRecomputesItsStateAtTheCursor) {
  auto* E = new TFocusOnCreateEdit(Form.get(), false);
  E->SetParent(Form.get());
  E->SetBounds(8, 208, 160, 22);
  Pump();
  E->SetVisible(false);
  Pump();
  // The form point (40, 218) is (32, 10) inside the editor, which starts at (8, 208) and measures
  // 160 by 22, so the cursor rests over it while it is hidden.
  const TPoint Over = Form->ClientToScreen({40, 218});
  D().MouseMove(Over.X, Over.Y);
  Pump();
  // Drops the refreshes counted while the editor was created and hidden, so that only those caused
  // by showing it remain.
  E->Refreshes = 0;
  E->SetVisible(true);  // no message in between: the placing itself refreshes
  EXPECT_GE(E->Refreshes, 1);
  EXPECT_TRUE(E->ViewInfo()->ContainerState & cxcs::Hot) << "the cursor is over it";
  MouseAway();
}

}  // namespace
