// The radio group and its owner-drawn radio buttons: the checked item and
// the edit value, the column layout, arrow keys, the focus checking once,
// read-only groups, the pressed and hot looks under the mouse, a disabled
// group's buttons, drops on a button, Tab and the caption's accelerator,
// in-place activation, and what is written of a group.
#include <algorithm>
#include <cstring>
#include <string>
#include "fields/ProviderMenu.h"
#include "fields/groups/GroupsTestSupport.h"
#include "fields/groups/cxRadioGroup.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ObjectText.h"

namespace {

constexpr UINT WM_GROUPTAKES = WM_APP + 60;

// A group that takes one message of its buttons and counts the key
// messages it is asked about.
class TTakingRadioGroup : public TcxRadioGroup {
public:
  using TcxRadioGroup::TcxRadioGroup;
  // Counts a key message before anything else, so one that came here by mistake would be seen.
  // WM_GROUPTAKES ends here: true keeps it from the button, and Result 77 goes back to the sender.
  // The rest goes to the base class.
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
  // Only K counts, so the down of a modifier key held with it does not blur the number.
  void Down(TObject*, Word& Key, TShiftState) { Downs += Key == 'K'; }
  void Press(TObject*, char&) { ++Presses; }
  void StartDrag(TObject* Sender, TDragObject*&) { DragSender = Sender; }
  int Downs = 0, Presses = 0;
  TObject* DragSender = nullptr;
};
class RadioGroupTest : public GroupsTest {
protected:
  // Columns are set before the items, and the messages are pumped so that the buttons are made and
  // laid out when the group is returned.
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

// Past the last item the index is held at the last, 7 becoming 2 with three items; below 0 it
// becomes -1, nothing checked. The value follows the item: its Value if it has one, else its
// caption.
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
  // The index is -1 already, because "nothing" matched no item, yet the value must still become
  // DefaultValue. A shortcut for an unchanged index would miss this.
  G->SetItemIndex(-1);
  EXPECT_EQ(G->GetEditValue().AsDouble(), -1) << "nothing checked gives DefaultValue";
}

TEST_F(RadioGroupTest, EqualCaptionsFindTheFirst) {
  TcxRadioGroup* G = Group({"Same", "Other", "Same"});
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant("Same")), 0);
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Variant("same")), -1) << "case-sensitive";
  EXPECT_EQ(G->RadioProperties()->GetItemIndexByValue(Null()), -1);
}

// Two values count as equal when they lead to the same index: 2 and 2.0 both lead to item 1, "One"
// leads to item 0 by its caption, and "x" and "y" both lead to -1.
TEST_F(RadioGroupTest, ValuesCompareAlikeWhenTheyFindTheSameItem) {
  TcxRadioGroup* G = Group({"One", "Two"});
  G->RadioProperties()->GetRadioItems()->Item(1)->SetValue(Variant(2));
  TcxCustomEditProperties& Any = *G->RadioProperties();
  EXPECT_TRUE(Any.CompareDisplayValues(Variant(2), Variant(2.0))) << "the same item by value";
  EXPECT_TRUE(Any.CompareDisplayValues(Variant("One"), Variant("One")));
  EXPECT_FALSE(Any.CompareDisplayValues(Variant("One"), Variant(2)));
  EXPECT_TRUE(Any.CompareDisplayValues(Variant("x"), Variant("y"))) << "both find no item";
}

// The search for "Three" passes a number and a Boolean before it reaches item 2. Turning the text
// into a number to compare it with 1 would raise an error on the way, so the lookup must get past
// such items.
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

// Five items in four columns need 2 rows, 5 / 4 rounded up. The columns are then 0-1, 2-3 and 4,
// with nothing left for the fourth; item 4 stands two column widths to the right of item 0.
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
  // Kept as a pointer, because captions alone could not tell whether button C survived or the last
  // button was freed and the captions moved up.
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
  // Each step starts where the last one ended. Right from 3 stays, since the column of item 4 has
  // no second row; from 2 it reaches 4, where Down has nothing below.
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
  // Moving the focus to an unchecked button checks it, and that one step must give one OnClick and
  // one OnChange, not a second pair from the button's own click.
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
  // The button may learn only after a while that the mouse has left, so it gets some time before
  // its look is read.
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
  // 10000 items in 1000 columns make 10 rows, so item 9 ends the first column, 10 starts the
  // second and 9999 ends the last.
  constexpr int N = 10000;
  TcxRadioGroup* G = Group({});
  TcxCustomRadioGroupProperties* P = G->RadioProperties();
  P->SetColumns(1000);
  // The bracket holds the group's work back until all items are in; without it each AddItem could
  // lay out the buttons made so far again.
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
  // Deleting item 4000 moves the later ones down by one: the checked item 4321 becomes 4320, and
  // the button that stood at 4322 is found at 4321. The caption goes with the item, so the value
  // still reads "4321".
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
  // C is added after the drag settings, so its button has to pick them up from the group when it
  // is made; A and B had to be changed in place.
  G->RadioProperties()->GetRadioItems()->AddItem("C");
  Pump();
  ASSERT_EQ(G->ButtonCount(), 3);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(G->Buttons(I)->GetDragMode(), dmAutomatic) << "a button made later too";
    EXPECT_EQ(G->Buttons(I)->GetDragKind(), dkDock);
  }
  // Goes through the base type: setters that merely hid those of TControl would be passed by here,
  // and the buttons would keep dmAutomatic and dkDock.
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
  auto* Menu = new sxtest::TProviderMenu(Form.get());
  G->SetPopupMenu(Menu);
  TKeyCount Count;
  G->OnKeyDown = TKeyEvent(&Count, &TKeyCount::Down);
  G->RadioButton(1)->SetFocus();
  Pump();
  // The focus is on a button, yet the menu belongs to the group. The menu must count one shortcut,
  // and OnKeyDown must not see K, since the menu has used the key up.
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
  // The press lands on the button but starts the group's drag, so Dragging and the event's sender
  // both name the group. The release that ends the drag must not count as a click: nothing is
  // checked until the mode is manual again.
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
  // Sent to the button's window, not the group's. The group is asked first and answers 77; the
  // next message it leaves alone, and the button replies with the length of "Bee".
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
  // Keys reach the group by another way; being asked here as well could run OnKeyPress twice for
  // one key.
  EXPECT_EQ(G->KeysAsked, 0);
}

// The caption's margins inside the text rectangle, by place, drawing,
// alignment and word wrap.
TEST_F(RadioGroupTest, TheCaptionMarginsFollowAlignmentWrapAndDrawing) {
  // The using line makes AdjustTextRect callable from the test, and overriding IsInplace plays the
  // in-place case without a host.
  struct TMarginRadio : TcxRadioButton {
    using TcxRadioButton::TcxRadioButton;
    using TcxRadioButton::AdjustTextRect;
    bool InPlace = false;
    bool IsInplace() const override { return InPlace; }
  };
  struct TCase {
    bool InPlace, Native;
    TAlignment Alignment;
    bool WordWrap;
    TRect Margins;  // left, top, right, bottom
  };
  // Wrapping adds 3 on the left in the standalone rows, 2 to 5 and 0 to 3. A top of -1 moves the
  // edge up instead of in: the first row turns 100, 100, 200, 120 into 102, 99, 199, 120.
  const TCase Cases[] = {
      {false, false, taLeftJustify, false, {2, -1, 1, 0}},
      {false, false, taLeftJustify, true, {5, -1, 0, 0}},
      {false, false, taRightJustify, false, {2, -1, 6, 0}},
      {false, false, taRightJustify, true, {5, -1, 2, 0}},
      {false, true, taLeftJustify, false, {0, -1, 1, 0}},
      {false, true, taLeftJustify, true, {3, -1, 0, 0}},
      {false, true, taRightJustify, false, {0, -1, 3, 0}},
      {false, true, taRightJustify, true, {3, -1, 0, 0}},
      {true, false, taRightJustify, true, {5, 0, 1, 0}},
      {true, true, taLeftJustify, false, {3, 0, 0, 0}},
  };
  TMarginRadio B(nullptr);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "in place " << C.InPlace << ", native " << C.Native << ", right "
                                    << (C.Alignment == taRightJustify) << ", wrap " << C.WordWrap);
    B.InPlace = C.InPlace;
    B.SetAlignment(C.Alignment);
    B.SetWordWrap(C.WordWrap);
    TRect R{100, 100, 200, 120};
    B.AdjustTextRect(R, C.Native);
    EXPECT_EQ(R, (TRect{100 + C.Margins.Left, 100 + C.Margins.Top, 200 - C.Margins.Right, 120 - C.Margins.Bottom}));
  }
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
  // Both differences are tested in place of an absolute value, so A and B may differ by up to 23
  // either way.
  auto Near = [](int A, int B) { return A - B < 24 && B - A < 24; };
  int Shadow = 0, Darker = 0;
  // Starting right of the glyph keeps the disabled glyph's own colours out of both counts.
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

namespace {
// A radio group as a host (a grid's cell) makes it.
class TInplaceRadioGroup : public TcxCustomRadioGroup {
public:
  // True asks for the in-place kind; the activation test relies on it where it expects
  // HandlesTabKey.
  explicit TInplaceRadioGroup(TComponent* AOwner) : TcxCustomRadioGroup(AOwner, true) {}
};

// Where a drag ends and what the group heard of it.
struct TDropLog : TObject {
  // Accepts every drag and keeps the last sender and point, so after several moves the values are
  // those of the final one.
  void Over(TObject* Sender, TObject*, Integer X, Integer Y, TDragState, bool& Accept) {
    OverSender = Sender;
    OverAt = {X, Y};
    Accept = true;
  }
  void Drop(TObject* Sender, TObject* Src, Integer X, Integer Y) {
    DropSender = Sender;
    Source = Src;
    DropAt = {X, Y};
    ++Drops;
  }
  void End(TObject*, TObject* Target, Integer, Integer) {
    EndTarget = Target;
    ++Ends;
  }
  TObject *OverSender = nullptr, *DropSender = nullptr, *Source = nullptr, *EndTarget = nullptr;
  TPoint OverAt{-1, -1}, DropAt{-1, -1};
  int Drops = 0, Ends = 0;
};

TEST_F(RadioGroupTest, DisablingTheGroupDisablesAndGreysItsButtons) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  G->SetItemIndex(1);
  // Disabled by itself, so that switching the group off and on again can be seen to leave this
  // item off.
  G->RadioProperties()->GetRadioItems()->Item(2)->SetEnabled(false);
  Repaint(G);
  TcxRadioButton* Checked = G->RadioButton(1);
  const TRect R = Checked->ButtonRect();
  const int Mid = (R.Top + R.Bottom) / 2;
  // Off first, then on: the second round shows that the group gives back what the first took away,
  // in the button's state as well as in the painted glyph.
  for (bool Enabled : {false, true}) {
    SCOPED_TRACE(Enabled ? "enabled again" : "disabled");
    G->SetEnabled(Enabled);
    Repaint(G);
    for (int I = 0; I < 2; ++I) EXPECT_EQ(G->RadioButton(I)->GetEnabled(), Enabled) << I;
    EXPECT_FALSE(G->RadioButton(2)->GetEnabled()) << "a disabled item stays disabled";
    EXPECT_EQ(Checked->State() == rbsDisabled, !Enabled);
    // The glyph's face and its dot.
    EXPECT_EQ(sxtest::PixelAt(Checked, R.Left + 2, Mid), ColorToRGB(Enabled ? clWindow : clBtnFace));
    EXPECT_EQ(sxtest::PixelAt(Checked, (R.Left + R.Right) / 2, Mid),
              Enabled ? ColorToRGB(clWindowText) : ColorToRGB(clBtnShadow));
    if (!Enabled) sxtest::SaveShot(Form.get(), "fields-radiogroup-disabled");
  }
}

TEST_F(RadioGroupTest, ADropOnAButtonIsTheGroups) {
  for (bool Handled : {true, false}) {
    SCOPED_TRACE(Handled ? "the group takes drops" : "the group has no drop handler");
    TcxRadioGroup* G = Group({"A", "B"});
    auto* Source = Place<TEdit>(300, 10, 60, 20);
    Source->SetDragMode(dmAutomatic);
    TDropLog Log;
    Source->OnEndDrag = TEndDragEvent(&Log, &TDropLog::End);
    if (Handled) G->OnDragOver = TDragOverEvent(&Log, &TDropLog::Over);
    // Set in both rounds, so the zero drops in the second come from the refused drag and not from
    // a missing OnDragDrop. Without OnDragOver nothing accepts it.
    G->OnDragDrop = TDragDropEvent(&Log, &TDropLog::Drop);
    TWinControl* B = G->Buttons(1);
    MoveTo(Source, {5, 5});
    Press(Source, {5, 5});
    MoveTo(B, {20, 6});
    // The second of two moves over the button; OverAt keeps this one, so the expected point is the
    // button's Left and Top plus 22 and 9.
    MoveTo(B, {22, 9});
    Release(B, {22, 9});
    EXPECT_EQ(Log.Ends, 1);
    if (Handled) {
      EXPECT_EQ(Log.OverSender, G);
      EXPECT_EQ(Log.OverAt, TPoint(B->GetLeft() + 22, B->GetTop() + 9)) << "in the group's coordinates";
      EXPECT_EQ(Log.Drops, 1);
      EXPECT_EQ(Log.DropSender, G);
      EXPECT_EQ(Log.Source, Source);
      EXPECT_EQ(Log.DropAt, TPoint(B->GetLeft() + 22, B->GetTop() + 9));
      EXPECT_NE(Log.EndTarget, nullptr);
    } else {
      EXPECT_EQ(Log.Drops, 0) << "refused, as over the group itself";
      EXPECT_EQ(Log.EndTarget, nullptr);
    }
    // Both go while Log is still alive, since their events point to it.
    delete Source;
    delete G;
  }
}

// Tab and Shift+Tab through an edit, the group and another edit: the group
// is a stop with TabStop, and the checked button is one of its own.
TEST_F(RadioGroupTest, TabGoesThroughTheGroupAndItsCheckedButton) {
  // Want is the path of the focus: each > is a Tab and each < a Shift+Tab. E1, G and E2 are made
  // in this order, which is the tab order. Unchecked buttons are no stops: without a check and
  // without TabStop the group is passed over.
  const struct {
    bool TabStop, Checked;
    const char* Want;
  } Cases[] = {
      {false, false, "E1>E2>E1<E2<E1"},
      {true, false, "E1>G>E2>E1<E2<G<E1"},
      {false, true, "E1>b1>E2>E1<E2<b1<E1"},
      {true, true, "E1>G>b1>E2>E1<E2<b1<G<E1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    auto* E1 = Place<TEdit>(10, 140, 60, 20);
    TcxRadioGroup* G = Group({"A", "B", "C"});
    auto* E2 = Place<TEdit>(100, 140, 60, 20);
    G->SetTabStop(C.TabStop);
    if (C.Checked) G->SetItemIndex(1);
    E1->SetFocus();
    Pump();
    auto Name = [&]() -> std::string {
      const HWND F = GetFocus();
      if (F == E1->Handle()) return "E1";
      if (F == E2->Handle()) return "E2";
      if (F == G->Handle()) return "G";
      const int I = G->FocusedButtonIndex();
      return I >= 0 ? "b" + std::to_string(I) : "?";
    };
    // The way back has as many steps as the way forward, so counting > is enough: E1>E2>E1<E2<E1
    // gives 2.
    const int Stops = int(std::count(C.Want, C.Want + strlen(C.Want), '>'));
    std::string Seen = Name();
    for (int I = 0; I < Stops; ++I) {
      sxtest::Key(VK_TAB);
      Pump();
      Seen += ">" + Name();
    }
    for (int I = 0; I < Stops; ++I) {
      sxtest::Key(VK_TAB, false, true);
      Pump();
      Seen += "<" + Name();
    }
    EXPECT_EQ(Seen, C.Want);
    EXPECT_EQ(G->GetItemIndex(), C.Checked ? 1 : -1) << "passing through checks nothing";
    delete E1;
    delete E2;
    delete G;
  }
}

// Alt and the caption's accelerator hand the focus to the checked button,
// or to the first one while none is checked.
TEST_F(RadioGroupTest, TheCaptionsAcceleratorFocusesAButton) {
  for (int Checked : {2, -1}) {
    SCOPED_TRACE(Checked);
    TcxRadioGroup* G = Group({"A", "B", "C"});
    G->SetCaption("&Choice");
    G->SetTabStop(false);
    G->SetItemIndex(Checked);
    auto* E = Place<TEdit>(10, 140, 60, 20);
    E->SetFocus();
    Pump();
    // Alt is held around the C, which makes it the accelerator of "&Choice" instead of a typed
    // letter.
    D().KeyDown(VK_MENU);
    D().KeyPress('C');
    D().KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(G->FocusedButtonIndex(), std::max(Checked, 0));
    delete E;
    delete G;
  }
}

TEST_F(RadioGroupTest, AnInplaceActivationFocusesAButtonAndPassesTheClickOn) {
  auto* G = Place<TInplaceRadioGroup>(10, 10, 240, 120);
  for (const char* C : {"A", "B", "C"}) G->RadioProperties()->GetRadioItems()->AddItem(C);
  Pump();
  TcxCustomEditData* Data = nullptr;
  G->Activate(Data);
  Pump();
  EXPECT_EQ(G->FocusedButtonIndex(), 0) << "none checked: the first button";
  // Focus otherwise checks the button it lands on; an activation has to hold that back, or merely
  // entering a cell would change its value.
  EXPECT_EQ(G->GetItemIndex(), -1) << "an activation chooses nothing";
  G->SetItemIndex(2);
  G->Activate(Data);
  Pump();
  EXPECT_EQ(G->FocusedButtonIndex(), 2) << "the checked button";
  EXPECT_TRUE(G->HandlesTabKey()) << "in place, Tab is the host's";
  // A press at the second button, in the form's coordinates, then the
  // release the host lets through.
  TWinControl* B = G->Buttons(1);
  // The button's place counts from the group and the group's from the form, so both are added to
  // reach form coordinates.
  const TPoint P{G->GetLeft() + B->GetLeft() + 20, G->GetTop() + B->GetTop() + 5};
  // Passes the press to the button under the point; the release sent afterwards completes the
  // click and checks item 1.
  G->ActivateByMouse(TShiftState{ssLeft}, P.X, P.Y, Data);
  Release(B, {B->GetWidth() / 2, B->GetHeight() / 2});
  EXPECT_EQ(G->GetItemIndex(), 1);
  G->ActivateByMouse(TShiftState{ssLeft}, G->GetLeft() + G->GetWidth() + 5, G->GetTop() + 2, Data);
  Pump();
  EXPECT_EQ(G->GetItemIndex(), 1) << "no button under the point";
}

TEST_F(RadioGroupTest, TheButtonsAreNotWrittenWithTheGroup) {
  TcxRadioGroup* G = Group({"A", "B", "C"});
  G->SetName("Choice");
  const AnsiString Text = ComponentToText(G);
  EXPECT_NE(Text.find("Caption = 'B'"), AnsiString::npos) << "the items are";
  // The text opens with the group's own "object" at position 0, so the search starts at 1; a
  // second hit would be a written child.
  EXPECT_EQ(Text.find("object", 1), AnsiString::npos) << Text;
}
}  // namespace
