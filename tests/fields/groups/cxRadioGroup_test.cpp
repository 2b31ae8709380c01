// The radio group and its owner-drawn radio buttons: the checked item and
// the edit value, the column layout, arrow keys, the focus checking once,
// read-only groups, and the pressed and hot looks under the mouse.
#include "fields/groups/GroupsTestSupport.h"
#include "fields/groups/cxRadioGroup.h"
#include "platform/rtl/AnsiStrings.h"

namespace {
// A menu of another library that answers Ctrl+K as its shortcut.
class TShortCutMenu : public TComponent, public IcxPopupMenuProvider {
public:
  using TComponent::TComponent;
  bool IsShortCut(TMessage& Message) override {
    if (Message.WParam != 'K' || GetKeyState(VK_CONTROL) >= 0) return false;
    ++ShortCuts;
    return true;
  }
  void Popup(Integer, Integer) override {}
  int ShortCuts = 0;
};

constexpr UINT WM_GROUPTAKES = WM_APP + 60;

// A group that takes one message of its buttons and counts the key
// messages it is asked about.
class TTakingRadioGroup : public TcxRadioGroup {
public:
  using TcxRadioGroup::TcxRadioGroup;
  bool HandleInnerControlMessage(TMessage& Message) override {
    if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) ++KeysAsked;
    if (Message.Msg != WM_GROUPTAKES) return TcxRadioGroup::HandleInnerControlMessage(Message);
    ++Taken;
    Message.Result = 77;
    return true;
  }
  int Taken = 0, KeysAsked = 0;
};

struct TKeyCount : TObject {
  void Down(TObject*, Word& Key, TShiftState) { Downs += Key == 'K'; }
  void Press(TObject*, char&) { ++Presses; }
  void StartDrag(TObject* Sender, TDragObject*&) { DragSender = Sender; }
  int Downs = 0, Presses = 0;
  TObject* DragSender = nullptr;
};
class RadioGroupTest : public GroupsTest {
protected:
  TcxRadioGroup* Group(std::initializer_list<const char*> Captions, int Columns = 1) {
    auto* G = Place<TcxRadioGroup>(10, 10, 240, 120);
    G->SetCaption("Choice");
    TcxCustomRadioGroupProperties* P = G->RadioProperties();
    P->SetColumns(Columns);
    for (const char* C : Captions) P->GetRadioItems()->AddItem(C);
    Pump();
    return G;
  }
  static int Focused(TcxRadioGroup* G) { return G->FocusedButtonIndex(); }
};

TEST_F(RadioGroupTest, ItemIndexIsHeldInRangeAndFollowsTheEditValue) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  ASSERT_EQ(G->ButtonCount(), 3);
  const struct {
    int Set, Want;
  } Cases[] = {{1, 1}, {7, 2}, {-5, -1}, {0, 0}};
  for (const auto& C : Cases) {
    G->SetItemIndex(C.Set);
    EXPECT_EQ(G->GetItemIndex(), C.Want) << C.Set;
  }
  EXPECT_EQ(VarToStr(G->GetEditValue()), "A") << "an item without a value gives its caption";
  G->RadioProperties()->GetRadioItems()->Item(1)->SetValue(Variant(20));
  G->SetItemIndex(1);
  EXPECT_EQ(G->GetEditValue().AsDouble(), 20);
  G->SetEditValue(Variant("C"));
  EXPECT_EQ(G->GetItemIndex(), 2) << "found by caption";
  G->RadioProperties()->SetDefaultCaption("(none)");
  G->RadioProperties()->SetDefaultValue(Variant(-1));
  G->SetEditValue(Variant("nothing"));
  EXPECT_EQ(G->GetItemIndex(), -1) << "no item matches: none checked";
  AnsiString Text;
  G->CurrentDisplayText(Text);
  EXPECT_EQ(Text, "(none)");
  G->SetItemIndex(-1);
  EXPECT_EQ(G->GetEditValue().AsDouble(), -1) << "nothing checked gives DefaultValue";
}

TEST_F(RadioGroupTest, EqualCaptionsFindTheFirst) {
  TcxRadioGroup* G = Group({"Same", "Other", "Same"});
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant("Same")), 0);
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant("same")), -1) << "case-sensitive";
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Null()), -1);
}

TEST_F(RadioGroupTest, ValuesCompareAlikeWhenTheyFindTheSameItem) {
  TcxRadioGroup* G = Group({"One", "Two"});
  G->RadioProperties()->GetRadioItems()->Item(1)->SetValue(Variant(2));
  TcxCustomEditProperties& Any = *G->RadioProperties();
  EXPECT_TRUE(Any.CompareDisplayValues(Variant(2), Variant(2.0))) << "the same item by value";
  EXPECT_TRUE(Any.CompareDisplayValues(Variant("One"), Variant("One")));
  EXPECT_FALSE(Any.CompareDisplayValues(Variant("One"), Variant(2)));
  EXPECT_TRUE(Any.CompareDisplayValues(Variant("x"), Variant("y"))) << "both find no item";
}

TEST_F(RadioGroupTest, ACaptionPastAnItemWithANumberIsFoundWithoutAConversionError) {
  TcxRadioGroup* G = Group({"One", "Two", "Three"});
  G->RadioProperties()->GetRadioItems()->Item(0)->SetValue(Variant(1));
  G->RadioProperties()->GetRadioItems()->Item(1)->SetValue(Variant(true));
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant("Three")), 2);
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant("True")), 1) << "Booleans compare as text";
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant(1.0)), 0);
  ClickAt(G->RadioButton(2), {20, 8});
  EXPECT_EQ(G->GetItemIndex(), 2);
  EXPECT_EQ(VarToStr(G->GetEditValue()), "Three");
}

TEST_F(RadioGroupTest, FiveItemsInFourColumnsFillColumnsOfTwo) {
  TcxRadioGroup* G = Group({"0", "1", "2", "3", "4"}, 4);
  ASSERT_EQ(G->ButtonCount(), 5);
  auto L = [&](int I) { return G->Buttons(I)->GetLeft(); };
  auto T = [&](int I) { return G->Buttons(I)->GetTop(); };
  EXPECT_EQ(L(0), L(1));
  EXPECT_GT(T(1), T(0));
  EXPECT_EQ(T(2), T(0)) << "column by column";
  EXPECT_EQ(L(4), L(0) + 2 * (L(2) - L(0)));
  const int Cw = G->Buttons(0)->GetWidth();
  EXPECT_EQ(L(2) - L(0), Cw);
  EXPECT_GE(4 * Cw, 240 - 20) << "four equal widths: the fourth column stays empty";
  TcxRadioGroup* Empty = Group({});
  EXPECT_EQ(Empty->RadioProperties()->GetColumnCount(), 1);
  EXPECT_EQ(Empty->ButtonCount(), 0);
}

TEST_F(RadioGroupTest, DeletingAnItemFreesItsOwnButton) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  TWinControl* C = G->Buttons(2);
  delete G->RadioProperties()->GetRadioItems()->Item(1);
  ASSERT_EQ(G->ButtonCount(), 2);
  EXPECT_EQ(G->Buttons(1), C);
  EXPECT_EQ(static_cast<TcxRadioButton*>(C)->GetCaption(), "C");
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheFocusAndNeverWrap) {
  TcxRadioGroup* G = Group({"0", "1", "2", "3", "4"}, 3);  // columns of 2: 0-1, 2-3, 4
  G->RadioButton(0)->SetFocus();
  Pump();
  ASSERT_EQ(Focused(G), 0);
  const struct {
    WORD Key;
    int Want;
  } Steps[] = {{VK_UP, 0},   {VK_LEFT, 0},  {VK_DOWN, 1}, {VK_DOWN, 1}, {VK_RIGHT, 3},
               {VK_RIGHT, 3}, {VK_UP, 2}, {VK_RIGHT, 4}, {VK_DOWN, 4}, {VK_LEFT, 2}};
  for (const auto& S : Steps) {
    Key(S.Key);
    EXPECT_EQ(Focused(G), S.Want) << "key " << S.Key;
    EXPECT_EQ(G->GetItemIndex(), S.Want) << "the focused button is checked";
  }
}

TEST_F(RadioGroupTest, AKeyboardFocusChecksOnceWithOneClick) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  struct TCount : TObject {
    int N = 0;
    void Hit(TObject*) { ++N; }
  } ClickCount, ChangeCount;
  const int& Clicks = ClickCount.N;
  const int& Changes = ChangeCount.N;
  G->OnClick = TNotifyEvent(&ClickCount, &TCount::Hit);
  G->GetProperties()->OnChange = TNotifyEvent(&ChangeCount, &TCount::Hit);
  G->RadioButton(1)->SetFocus();
  Pump();
  EXPECT_EQ(G->GetItemIndex(), 1);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Changes, 1);
  G->RadioButton(1)->SetFocus();
  Pump();
  EXPECT_EQ(Clicks, 1) << "an already checked button does nothing more";
}

TEST_F(RadioGroupTest, AReadOnlyGroupKeepsItsValue) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  G->SetItemIndex(0);
  G->RadioProperties()->SetReadOnly(true);
  G->RadioButton(0)->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(Focused(G), 1);
  EXPECT_EQ(G->GetItemIndex(), 0) << "focus moves, the value stays";
  Key(VK_SPACE);
  EXPECT_EQ(G->GetItemIndex(), 0) << "Space is ignored";
  ClickAt(G->RadioButton(2), {20, 8});
  EXPECT_EQ(G->GetItemIndex(), 0) << "and so is a click";
}

TEST_F(RadioGroupTest, APressedButtonDraggedOutShowsHot) {
  TcxRadioGroup* G = Group({"A", "B"});
  TcxRadioButton* B = G->RadioButton(0);
  MoveTo(B, {10, 8});
  EXPECT_EQ(B->State(), rbsHot);
  Press(B, {10, 8});
  EXPECT_EQ(B->State(), rbsPressed);
  MoveTo(B, {10, 200});
  EXPECT_EQ(B->State(), rbsHot) << "outside, while the capture lasts";
  Release(B, {10, 200});
  MoveTo(G, {200, 110});
  Wait(50);
  EXPECT_EQ(B->State(), rbsNormal);
}

TEST_F(RadioGroupTest, ClickingAButtonChecksIt) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  ClickAt(G->RadioButton(2), {20, 8});
  EXPECT_EQ(G->GetItemIndex(), 2);
  EXPECT_EQ(VarToStr(G->GetEditValue()), "C");
  Repaint(G);
  sxtest::SaveShot(Form.get(), "fields-radiogroup");
}

// Ten thousand items in a thousand columns once took minutes to make and
// to clear; their speed is measured in bench/, this holds them to working.
TEST_F(RadioGroupTest, TenThousandItemsInAThousandColumnsStayUsable) {
  constexpr int N = 10000;
  TcxRadioGroup* G = Group({});
  TcxCustomRadioGroupProperties* P = G->RadioProperties();
  P->SetColumns(1000);
  P->BeginUpdate();
  for (int I = 0; I < N; ++I) P->GetRadioItems()->AddItem(IntToStr(I));
  P->EndUpdate();
  Pump();
  ASSERT_EQ(G->ButtonCount(), N);
  auto T = [&](int I) { return G->Buttons(I)->GetTop(); };
  EXPECT_GT(T(9), T(0)) << "ten rows";
  EXPECT_EQ(T(10), T(0)) << "the next column starts again at the top";
  EXPECT_EQ(T(N - 1), T(9)) << "the last item closes the last column";
  EXPECT_EQ(G->RadioButton(N - 1)->GetCaption(), IntToStr(N - 1));
  const struct {
    int Set, Want;
  } Cases[] = {{N + 5, N - 1}, {-7, -1}, {4321, 4321}};
  for (const auto& C : Cases) {
    G->SetItemIndex(C.Set);
    EXPECT_EQ(G->GetItemIndex(), C.Want) << C.Set;
  }
  EXPECT_EQ(VarToStr(G->GetEditValue()), "4321");
  // One item deleted inside a bracket frees its own button: the checked
  // item keeps its check.
  TWinControl* Next = G->Buttons(4322);
  P->GetRadioItems()->BeginUpdate();
  delete P->GetRadioItems()->Item(4000);
  P->GetRadioItems()->EndUpdate();
  EXPECT_EQ(G->ButtonCount(), N - 1);
  EXPECT_EQ(G->Buttons(4321), Next);
  EXPECT_EQ(G->GetItemIndex(), 4320);
  EXPECT_EQ(VarToStr(G->GetEditValue()), "4321");
  P->GetRadioItems()->Clear();
  Pump();
  EXPECT_EQ(G->ButtonCount(), 0);
  EXPECT_EQ(P->GetColumnCount(), 1);
  G->SetItemIndex(3);
  EXPECT_EQ(G->GetItemIndex(), -1) << "no items: nothing to check";
  EXPECT_TRUE(VarIsNull(G->GetEditValue()));
  P->GetRadioItems()->AddItem("back");
  Pump();
  ASSERT_EQ(G->ButtonCount(), 1);
  EXPECT_GT(G->Buttons(0)->GetWidth(), 0) << "a group emptied in a bracket lays out again";
}

TEST_F(RadioGroupTest, TheGroupHandsItsDragModeAndKindToEveryButton) {
  TcxRadioGroup* G = Group({"A", "B"});
  G->SetDragMode(dmAutomatic);
  G->SetDragKind(dkDock);
  G->RadioProperties()->GetRadioItems()->AddItem("C");
  Pump();
  ASSERT_EQ(G->ButtonCount(), 3);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(G->Buttons(I)->GetDragMode(), dmAutomatic) << "a button made later too";
    EXPECT_EQ(G->Buttons(I)->GetDragKind(), dkDock);
  }
  TControl& AsControl = *G;
  AsControl.SetDragMode(dmManual);
  AsControl.SetDragKind(dkDrag);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(G->Buttons(I)->GetDragMode(), dmManual);
    EXPECT_EQ(G->Buttons(I)->GetDragKind(), dkDrag);
  }
}

TEST_F(RadioGroupTest, TheGroupsMenuShortCutWorksFromAButton) {
  TcxRadioGroup* G = Group({"A", "B"});
  auto* Menu = new TShortCutMenu(Form.get());
  G->SetPopupMenu(Menu);
  TKeyCount Count;
  G->OnKeyDown = TKeyEvent(&Count, &TKeyCount::Down);
  G->RadioButton(1)->SetFocus();
  Pump();
  sxtest::Key('K', true);
  Pump();
  EXPECT_EQ(Menu->ShortCuts, 1);
  EXPECT_EQ(Count.Downs, 0) << "a key the menu took goes no further";
  sxtest::Key('J', true);
  Pump();
  EXPECT_EQ(Menu->ShortCuts, 1) << "not a shortcut";
}

TEST_F(RadioGroupTest, APressOnAButtonDragsAGroupThatDragsAutomatically) {
  TcxRadioGroup* G = Group({"A", "B"});
  TKeyCount Count;
  G->OnStartDrag = TStartDragEvent(&Count, &TKeyCount::StartDrag);
  G->SetDragMode(dmAutomatic);
  TcxRadioButton* B = G->RadioButton(1);
  Press(B, {20, 8});
  EXPECT_TRUE(G->Dragging()) << "the group drags";
  EXPECT_FALSE(B->Dragging());
  EXPECT_EQ(Count.DragSender, G);
  MoveTo(B, {80, 40});
  Release(B, {80, 40});
  Pump();
  EXPECT_FALSE(G->Dragging());
  EXPECT_EQ(G->GetItemIndex(), -1) << "the press started the drag instead of checking the button";
  G->SetDragMode(dmManual);
  ClickAt(B, {20, 8});
  EXPECT_FALSE(G->Dragging());
  EXPECT_EQ(G->GetItemIndex(), 1);
}

TEST_F(RadioGroupTest, TheGroupIsAskedAboutItsButtonsMessagesButKeysReachItOnce) {
  auto* G = Place<TTakingRadioGroup>(10, 10, 240, 120);
  G->RadioProperties()->GetRadioItems()->AddItem("A");
  G->RadioProperties()->GetRadioItems()->AddItem("Bee");
  Pump();
  HWND B = G->RadioButton(1)->Handle();
  EXPECT_EQ(SendMessageA(B, WM_GROUPTAKES, 0, 0), 77);
  EXPECT_EQ(G->Taken, 1);
  EXPECT_EQ(SendMessageA(B, WM_GETTEXTLENGTH, 0, 0), 3) << "what the group leaves reaches the button";
  TKeyCount Count;
  G->OnKeyPress = TKeyPressEvent(&Count, &TKeyCount::Press);
  G->RadioButton(1)->SetFocus();
  Pump();
  Key('X');
  Pump();
  EXPECT_EQ(Count.Presses, 1) << "OnKeyPress once per typed key";
  EXPECT_EQ(G->KeysAsked, 0);
}

TEST_F(RadioGroupTest, AStandaloneRadioButtonPaintsItsStates) {
  auto* R = Place<TcxRadioButton>(20, 150, 120, 20);
  R->SetCaption("Alone");
  R->SetPopupMenu(Form.get());
  EXPECT_EQ(R->GetPopupMenu(), nullptr) << "neither a menu nor a provider";
  Repaint(R);
  const TRect B = R->ButtonRect();
  EXPECT_EQ(B.Left, 1);
  EXPECT_EQ(B.Right - B.Left, RadioButtonGlyphSize().cx);
  const COLORREF Before = sxtest::PixelAt(R, B.Left + 6, B.Top + 6);
  R->SetChecked(true);
  Repaint(R);
  EXPECT_NE(sxtest::PixelAt(R, B.Left + 6, B.Top + 6), Before) << "the dot";
  R->SetEnabled(false);
  Repaint(R);
  // The caption is smoothed, so its strokes are looked for near the shadow
  // colour; none of them may be as dark as enabled (black) text.
  const COLORREF Sh = ColorToRGB(clBtnShadow);
  auto Near = [](int A, int B) { return A - B < 24 && B - A < 24; };
  int Shadow = 0, Darker = 0;
  for (int X = B.Right; X < R->GetWidth(); ++X)
    for (int Y = 0; Y < R->GetHeight(); ++Y) {
      const COLORREF P = sxtest::PixelAt(R, X, Y);
      Shadow += Near(GetRValue(P), GetRValue(Sh)) && Near(GetGValue(P), GetGValue(Sh)) &&
                Near(GetBValue(P), GetBValue(Sh));
      Darker += GetRValue(P) + GetGValue(P) + GetBValue(P) < 3 * 64;
    }
  EXPECT_GT(Shadow, 5) << "a disabled standalone caption in the shadow colour";
  EXPECT_EQ(Darker, 0) << "no part of the disabled caption in the text colour";
  sxtest::SaveShot(Form.get(), "fields-radiobutton");
}
}  // namespace
