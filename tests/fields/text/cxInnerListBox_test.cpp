// The inner list box: the incremental search within and after the pause,
// Backspace, characters that find nothing, and the look-and-feel scroll
// bars over the list's own (the wheel moves them; the corner between two
// visible bars is filled in the button face colour).
#include "fields/FieldsTestSupport.h"
#include "fields/lists/cxInnerListBox.h"

#include <string>
#include <vector>
#include "platform/rtl/CodePages.h"
#include "platform/forms/Mouse.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"

namespace {

// A list that also scrolls sideways, so both bars can show.
class TWideListBox : public TcxCustomInnerListBox {
public:
  using TcxCustomInnerListBox::TcxCustomInnerListBox;
  int Clicks = 0;

protected:
  void CreateParams(TCreateParams& Params) override {
    TcxCustomInnerListBox::CreateParams(Params);
    Params.Style |= WS_HSCROLL;
  }
  void Click() override {
    ++Clicks;
    TcxCustomInnerListBox::Click();
  }
};

class InnerListBoxTest : public FieldsDemoTest {
protected:
  TWideListBox* Make(int W = 120, int H = 100) {
    auto* L = new TWideListBox(Form.get());
    L->SetParent(Form.get());
    L->SetBounds(8, 250, W, H);
    for (const char* S : {"alpha", "beta", "betamax", "bob", "gamma", "delta"}) L->GetItems()->Add(S);
    for (int I = 0; I < 40; ++I) L->GetItems()->Add("item " + std::to_string(I));
    L->SetFocus();
    Pump();
    return L;
  }
  void Type(const AnsiString& S) {
    sxtest::Type(S);
    Pump();
  }
};

TEST_F(InnerListBoxTest, TypingSearchesWithinThePauseAndStartsOverAfterIt) {
  TWideListBox* L = Make();
  struct TStep {
    const char* Typed;
    int WaitBefore;
    int Index;
    const char* Search;
  };
  const TStep Steps[] = {
      {"b", 0, 1, "b"},       {"e", 100, 1, "be"},    {"tam", 100, 2, "betam"}, {"\b", 100, 1, "beta"},
      {"x", 100, 1, "betax"}, {"g", 600, 4, "g"},     {"\b", 100, 0, ""},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Typed);
    if (S.WaitBefore) Wait(DWORD(S.WaitBefore));
    Type(S.Typed);
    EXPECT_EQ(L->GetItemIndex(), S.Index);
    EXPECT_EQ(L->SearchText(), S.Search);
  }
  // Tab and Return never reach the list's own key handling.
  const int Index = L->GetItemIndex();
  SendMessageA(L->Handle(), WM_CHAR, VK_TAB, 0);
  SendMessageA(L->Handle(), WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(L->GetItemIndex(), Index);
  EXPECT_EQ(L->SearchText(), "");
}

TEST_F(InnerListBoxTest, ADoubleByteCharacterSearchesAsOneCharacter) {
  TAnsiCodePageOverride Japanese(932);
  TWideListBox* L = Make();
  L->GetItems()->Add("\x82\xA0x");  // HIRAGANA A, x
  SendMessageA(L->Handle(), WM_IME_CHAR, 0x82A0, 0);
  Pump();
  EXPECT_EQ(L->SearchText(), "\x82\xA0");
  EXPECT_EQ((*L->GetItems())[L->GetItemIndex()], "\x82\xA0x");
  // Backspace takes the whole character back.
  SendMessageA(L->Handle(), WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(L->SearchText(), "");
}

TEST_F(InnerListBoxTest, TheLookAndFeelBarsFollowTheListAndTheCornerIsFilled) {
  TWideListBox* L = Make();
  SendMessageA(L->Handle(), LB_SETHORIZONTALEXTENT, 400, 0);
  Pump();
  ASSERT_TRUE(L->VScrollBar()->GetVisible());
  ASSERT_TRUE(L->HScrollBar()->GetVisible());
  EXPECT_EQ(L->VScrollBar()->GetParent(), Form.get());
  // The wheel scrolls the list, and the bar follows it.
  sxtest::WheelAt(L, 20, 20, -120);
  Pump();
  const int Pos = GetScrollPos(L->Handle(), SB_VERT);
  EXPECT_GT(Pos, 0);
  EXPECT_EQ(L->VScrollBar()->GetPosition(), Pos);
  // The corner between the bars.
  const TRect C = L->GetScrollBarCornerRect();
  ASSERT_GT(C.Right, C.Left);
  SendMessageA(L->Handle(), WM_NCPAINT, 1, 0);
  RedrawWindow(L->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  TRect W;
  GetWindowRect(L->Handle(), &W);
  EXPECT_EQ(D().ScreenPixel(W.Left + (C.Left + C.Right) / 2, W.Top + (C.Top + C.Bottom) / 2),
            ColorToRGB(clBtnFace));
  // Without a vertical overflow, the vertical bar hides again.
  L->GetItems()->Clear();
  L->GetItems()->Add("one");
  Pump();
  EXPECT_FALSE(L->VScrollBar()->GetVisible());
  EXPECT_EQ(L->GetScrollBarCornerRect().Right, 0);
}

}  // namespace

namespace {

// The drop-down kinds' list: owner-drawn items one "Wg" high, the item
// under the mouse followed, every selection change announced.
TEST_F(InnerListBoxTest, TheEditListBoxDrawsItsItemsAndFollowsTheMouse) {
  auto* L = new TcxCustomEditListBox(Form.get());
  L->SetParent(Form.get());
  L->SetBounds(140, 250, 120, 100);
  for (const char* S : {"one", "two", "three", "four"}) L->GetItems()->Add(S);
  struct TCount : TObject {
    int N = 0;
    void Changed(TObject*) { ++N; }
  } Changes;
  L->OnListSelectionChanged = TNotifyEvent(&Changes, &TCount::Changed);
  Pump();
  const int H = L->GetItemHeight();
  ASSERT_GT(H, 0);
  EXPECT_EQ(L->ItemRect(1).Top, H) << "every item one text line high";
  EXPECT_EQ(L->GetItemsHeight(3), 3 * H);
  sxtest::HoverAt(L, 20, H * 2 + H / 2);
  Pump();
  EXPECT_EQ(L->GetItemIndex(), 2);
  EXPECT_EQ(Changes.N, 1);
  L->HotTrack = false;
  sxtest::HoverAt(L, 20, H / 2);
  Pump();
  EXPECT_EQ(L->GetItemIndex(), 2) << "without hot tracking the mouse only points";
  // The selected item is drawn in the highlight colour, its text indented.
  L->Repaint();
  Pump();
  EXPECT_EQ(sxtest::PixelAt(L, 1, H * 2 + 1), ColorToRGB(clHighlight));
  // The text is smoothed: its strokes are looked for as pixels near the
  // (black) text colour on the white window.
  bool Text = false;
  for (int X = 2; X < 40 && !Text; ++X)
    for (int Y = 0; Y < H && !Text; ++Y) {
      const COLORREF P = sxtest::PixelAt(L, X, Y);
      Text = GetRValue(P) + GetGValue(P) + GetBValue(P) < 3 * 64;
    }
  EXPECT_TRUE(Text) << "the first item's text";
  sxtest::SaveShot(Form.get(), "fields-edit-list");
}

// The list knows the editor it serves: the focused item gets a focus
// rectangle only while the editor's text comes from the list alone
// (editing styles 2 and 3), and a list whose editor is gone draws none.
TEST_F(InnerListBoxTest, TheFocusRectangleFollowsTheEditorsEditingStyle) {
  struct TProbe : TcxCustomEditListBox {
    using TcxCustomEditListBox::TcxCustomEditListBox;
    using TcxCustomEditListBox::DrawsItemsItself;
  };
  auto* L = new TProbe(Form.get());
  L->SetParent(Form.get());
  L->SetBounds(140, 250, 120, 100);
  for (const char* S : {"one", "two", "three"}) L->GetItems()->Add(S);
  auto* E = new TcxTextEdit(Form.get());
  E->SetParent(Form.get());
  struct TCase {
    bool HideCursor;
    bool Edit;
    bool Draws;
  };
  const TCase Cases[] = {{false, false, false}, {false, true, false}, {true, true, true}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.HideCursor) + std::to_string(T.Edit));
    E->GetProperties()->SetHideCursor(T.HideCursor);
    L->SetEdit(T.Edit ? E : nullptr);
    EXPECT_EQ(L->DrawsItemsItself(), T.Draws);
    L->SetItemIndex(1);
    L->SetFocus();
    L->Repaint();
    Pump();
    const int H = L->GetItemHeight();
    // The rectangle's dotted edge runs over the highlighted item's corner.
    EXPECT_EQ(sxtest::PixelAt(L, 0, H) != ColorToRGB(clHighlight), T.Draws);
  }
  L->SetEdit(E);
  delete E;
  EXPECT_EQ(L->GetEdit(), nullptr);
  EXPECT_FALSE(L->DrawsItemsItself());
}

// A container that notes what its list hands on to it.
class TSpyContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  std::vector<Word> KeysDown;
  AnsiString Chars;
  std::vector<TPoint> Downs;
  bool FlagDuringDown = false;
  bool EatKeys = false, TakeWheel = false;
  int Clicks = 0, DblClicks = 0, Wheels = 0, FocusChanges = 0;
  bool DoMouseWheel(TShiftState, int, TPoint) override {
    ++Wheels;
    return TakeWheel;
  }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    KeysDown.push_back(Key);
    if (EatKeys) Key = 0;
    TcxContainer::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override { Chars += Key; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    Downs.push_back({X, Y});
    FlagDuringDown = FInnerControlMouseDown;
    TcxContainer::MouseDown(Button, Shift, X, Y);
  }
  void Click() override { ++Clicks; }
  void DblClick() override { ++DblClicks; }
  void FocusModified() override {
    ++FocusChanges;
    TcxContainer::FocusModified();
  }
};

// A list that belongs to a container hands it keys first (a key the
// container takes never reaches the list), mouse presses in the
// container's coordinates, clicks, focus changes and the wheel; an edit
// list box scrolls a line per wheel line when the container leaves the
// wheel; a container that drags automatically starts dragging from a press
// on its list.
TEST_F(InnerListBoxTest, AListHandsItsInputToItsContainer) {
  auto* C = new TSpyContainer(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(280, 240, 150, 130);
  auto* L = new TcxCustomEditListBox(C);
  L->SetParent(C);
  L->SetBounds(6, 7, 120, 100);
  L->SetContainer(C);
  L->HotTrack = false;  // the press, not the hover, changes the selection
  for (int I = 0; I < 30; ++I) L->GetItems()->Add("item " + std::to_string(I));
  L->SetItemIndex(0);
  L->SetFocus();
  Pump();
  EXPECT_GT(C->FocusChanges, 0) << "the container follows its list's focus";

  sxtest::Key(VK_DOWN);
  Pump();
  ASSERT_EQ(C->KeysDown.size(), 1u);
  EXPECT_EQ(C->KeysDown[0], VK_DOWN);
  EXPECT_EQ(L->GetItemIndex(), 1) << "a key the container leaves reaches the list";
  C->EatKeys = true;
  sxtest::Key(VK_DOWN);
  Pump();
  EXPECT_EQ(L->GetItemIndex(), 1) << "a key the container takes does not";
  C->EatKeys = false;
  sxtest::Type("i");
  Pump();
  EXPECT_EQ(C->Chars, "i");

  const int H = L->GetItemHeight();
  const int ClicksBefore = C->Clicks;
  sxtest::ClickAt(L, 10, H + 2);
  Pump();
  ASSERT_FALSE(C->Downs.empty());
  EXPECT_EQ(C->Downs.back().X, 16);
  EXPECT_EQ(C->Downs.back().Y, H + 9);
  EXPECT_TRUE(C->FlagDuringDown) << "the container knows the press came through its inner control";
  EXPECT_GT(C->Clicks, ClicksBefore);
  sxtest::DoubleClickAt(L, 10, H + 2);
  Pump();
  EXPECT_EQ(C->DblClicks, 1);

  // The wheel: the container first; left to the list, a line per wheel line.
  L->SetTopIndex(0);
  C->TakeWheel = true;
  sxtest::WheelAt(L, 20, 20, -120);
  Pump();
  EXPECT_EQ(C->Wheels, 1);
  EXPECT_EQ(L->GetTopIndex(), 0);
  C->TakeWheel = false;
  const int Lines = Mouse->WheelScrollLines;
  Mouse->WheelScrollLines = 2;
  sxtest::WheelAt(L, 20, 20, -120);
  Pump();
  EXPECT_EQ(L->GetTopIndex(), 2);
  sxtest::WheelAt(L, 20, 20, 120);
  Pump();
  EXPECT_EQ(L->GetTopIndex(), 0);
  Mouse->WheelScrollLines = Lines;

  // Automatic dragging: the press starts the container's drag.
  C->SetDragMode(dmAutomatic);
  const TPoint A = L->ClientToScreen({10, 5});
  D().MouseMove(A.X, A.Y);
  D().MouseDown(A.X, A.Y);
  Pump();
  for (int I = 1; I <= 4; ++I) {
    D().MouseMove(A.X + 6 * I, A.Y + 6 * I);
    Pump();
  }
  EXPECT_TRUE(C->Dragging());
  EXPECT_EQ(L->GetDragMode(), dmManual) << "the list's own mode is back";
  D().MouseUp(A.X + 24, A.Y + 24);
  Pump();
  EXPECT_FALSE(C->Dragging());
}

}  // namespace
