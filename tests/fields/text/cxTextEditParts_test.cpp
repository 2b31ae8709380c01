// The parts a text kind builds from its classes and hooks: the inner edit
// seen through the editor's interface, the value a host compares while the
// user types, the inner window hooked while an activation replays its key,
// the lookup data's list (made, filled, stepped and committed) with the
// popup-open keys going to it, the inner list box handing its context menu,
// menu shortcuts and mouse leave to its container, and the view's
// measuring, text cache and hint.
#include <string>
#include <vector>
#include "controls/base/cxControlHelpers.h"
#include "controls/base/cxGraphics.h"
#include "fields/ProviderMenu.h"
#include "fields/lists/cxInnerListBox.h"
#include "fields/text/TextEditTest.h"
#include "fields/text/cxEditTextUtils.h"
#include "fields/text/cxTextEditView.h"
#include "platform/forms/ControlMessages.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"

namespace {

// --- the inner edit and the editor's operations ---

class THookedTextEdit : public TcxTextEdit {
  SX_CLASS(THookedTextEdit, TcxTextEdit)
public:
  THookedTextEdit(TComponent* AOwner, bool AIsInplace) : TcxTextEdit(AOwner, AIsInplace) {}
  std::vector<UINT> Seen;
  using TcxCustomEdit::IsInnerEditWindowHooked;

protected:
  void CallInnerDefaultWndProc(TMessage& Message) override {
    Seen.push_back(Message.Msg);
    TcxTextEdit::CallInnerDefaultWndProc(Message);
  }
};

TEST_F(TextEditTest, TheInnerEditIsTheEditorsThroughItsInterface) {
  TcxTextEdit* E = Ed("TextLeft");
  IcxCustomInnerEdit* I = E->InnerEdit();
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->GetControl(), E->InnerTextEdit());
  EXPECT_EQ(I->GetControlContainer(), E);
  EXPECT_EQ(E->InnerTextEdit()->GetParent(), E);
  EXPECT_FALSE(E->InnerTextEdit()->GetParentShowHint()) << "the inner edit keeps its own hint setting";
  E->SetText("abc");
  EXPECT_EQ(VarToStr(I->GetEditValue()), "abc");
  I->SetReadOnly(true);
  EXPECT_TRUE(I->GetReadOnly());
  I->SetReadOnly(false);
  // Its own window procedure, without the editor's handling.
  char Buffer[8] = {};
  EXPECT_EQ(I->CallDefWndProc(WM_GETTEXT, sizeof Buffer, LPARAM(Buffer)), 3);
  EXPECT_STREQ(Buffer, "abc");
  // It can take the focus exactly when its editor can.
  EXPECT_TRUE(E->InnerTextEdit()->CanFocus());
  E->SetEnabled(false);
  EXPECT_FALSE(E->InnerTextEdit()->CanFocus());
  E->SetEnabled(true);
}

TEST_F(TextEditTest, AHostComparesTheShownTextWhileTheUserEdits) {
  TcxTextEdit* E = Ed("TextLeft");
  E->SetText("old");
  Focus(E);
  Select(E, 0, 3);
  Type("new");
  Variant V;
  E->GetValueForComparison(V);
  EXPECT_EQ(VarToStr(V), "new") << "typed, not validated yet";
  EXPECT_EQ(VarToStr(E->GetEditValue()), "old");
  ASSERT_TRUE(E->ValidateEdit(true));
  E->GetValueForComparison(V);
  EXPECT_EQ(VarToStr(V), "new");
  EXPECT_EQ(VarToStr(E->GetEditValue()), "new");
  // Unfocused, the edit value whatever is shown.
  Focus(Ed("TextRight"));
  E->InnerTextEdit()->SetTextDirect("shown");
  E->GetValueForComparison(V);
  EXPECT_EQ(VarToStr(V), "new");
}

TEST_F(TextEditTest, AnActivationByAKeyReplaysItThroughTheHookedInnerWindow) {
  auto* E = new THookedTextEdit(Form.get(), /*AIsInplace=*/true);
  E->SetParent(Form.get());
  E->SetBounds(400, 8, 120, 21);
  Pump();
  TcxCustomEditData* Data = nullptr;
  E->ActivateByKey('q', Data);
  Pump();
  EXPECT_EQ(E->GetText(), "q");
  EXPECT_NE(std::find(E->Seen.begin(), E->Seen.end(), UINT(WM_CHAR)), E->Seen.end())
      << "the replayed key passed the hook";
  EXPECT_FALSE(E->IsInnerEditWindowHooked()) << "the hook goes once the key is replayed";
  E->Seen.clear();
  SendMessageA(E->InnerTextEdit()->Handle(), WM_CHAR, 'r', 0);
  EXPECT_TRUE(E->Seen.empty());
  EXPECT_EQ(E->GetText(), "qr");
}

// --- the lookup data's list ---

class TKeyListBox : public TcxCustomEditListBox {
  SX_CLASS(TKeyListBox, TcxCustomEditListBox)
public:
  explicit TKeyListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {}
  std::vector<Word> Keys;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TcxCustomEditListBox::KeyDown(Key, Shift);
  }
};

class TListLookupData : public TcxCustomTextEditLookupData {
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TClass GetListBoxClass() const override { return TKeyListBox::StaticClass(); }
};

class TListProperties : public TcxTextEditProperties {
  SX_CLASS(TListProperties, TcxTextEditProperties)
public:
  explicit TListProperties(TPersistent* AOwner) : TcxTextEditProperties(AOwner) {}
  TcxTextEditLookupDataClass GetLookupDataClass() const override {
    return [](TcxCustomTextEdit* E) -> std::unique_ptr<TcxCustomTextEditLookupData> {
      return std::make_unique<TListLookupData>(E);
    };
  }
  bool IsExtraEditKey(Word Key, TShiftState) const override { return Key == VK_DOWN || Key == VK_UP; }
};

// A kind with a list and a popup that the test opens and closes.
class TPopupTextEdit : public TcxTextEdit {
  SX_CLASS(TPopupTextEdit, TcxTextEdit)
public:
  explicit TPopupTextEdit(TComponent* AOwner) : TcxTextEdit(AOwner, false) { InitializeEdit(); }
  TClass GetPropertiesClass() const override { return TListProperties::StaticClass(); }
  bool IsPopupOpen() const override { return Open; }
  bool Open = false;
};

class LookupListTest : public TextEditTest {
protected:
  void SetUp() override {
    TextEditTest::SetUp();
    E = new TPopupTextEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(400, 8, 120, 21);
    for (const char* S : {"one", "two", "three"}) E->GetProperties()->GetLookupItems()->Add(S);
    Pump();
  }
  TPopupTextEdit* E = nullptr;
};

TEST_F(LookupListTest, TheKindsPropertiesNameItsLookupDataWhichMakesAndFillsTheList) {
  ASSERT_NE(dynamic_cast<TListProperties*>(E->GetProperties()), nullptr);
  TcxCustomTextEditLookupData* Data = E->LookupData();
  ASSERT_NE(dynamic_cast<TListLookupData*>(Data), nullptr);
  EXPECT_EQ(Data->GetListControl(), nullptr) << "no list before it is prepared";
  Data->PrepareList(Form.get());
  auto* L = dynamic_cast<TKeyListBox*>(Data->GetListControl());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Owner(), Form.get());
  EXPECT_EQ(L->GetParent(), Form.get());
  EXPECT_EQ(L->GetItems()->GetCount(), 3);
  Data->PrepareList(Form.get());
  EXPECT_EQ(Data->GetListControl(), L) << "made once";
  Data->SetListBounds({10, 200, 110, 260});
  EXPECT_EQ(L->BoundsRect(), (TRect{10, 200, 110, 260}));
  EXPECT_TRUE(Data->IsMouseOverList(Form->ClientToScreen({20, 210})));
  EXPECT_FALSE(Data->IsMouseOverList(Form->ClientToScreen({5, 5})));
  E->GetProperties()->GetLookupItems()->Add("four");
  Data->Refresh();
  EXPECT_EQ(L->GetItems()->GetCount(), 4);

  // With the list shown, stepping moves the highlight only; committing
  // makes it the key and the editor's text.
  Data->SetCurrentKey(Variant(Integer(0)));
  EXPECT_EQ(E->GetText(), "one");
  Data->Go(2, false);
  EXPECT_EQ(Data->HighlightIndex(), 1);
  EXPECT_EQ(Data->KeyIndex(), 0);
  EXPECT_EQ(L->GetItemIndex(), 1);
  EXPECT_EQ(E->GetText(), "one");
  Data->CommitHighlight();
  EXPECT_EQ(Data->KeyIndex(), 1);
  EXPECT_EQ(E->GetText(), "two");
  // Hidden, a step moves the key at once.
  L->SetVisible(false);
  Data->Go(2, false);
  EXPECT_EQ(Data->KeyIndex(), 2);
  EXPECT_EQ(E->GetText(), "three");

  // The list belongs to its parent: freed there, the data lets it go.
  delete L;
  EXPECT_EQ(Data->GetListControl(), nullptr);
}

TEST_F(LookupListTest, WithThePopupOpenTheListsKeysGoToTheList) {
  TcxCustomTextEditLookupData* Data = E->LookupData();
  Data->PrepareList(Form.get());
  auto* L = static_cast<TKeyListBox*>(Data->GetListControl());
  E->SetText("two");
  Focus(E);
  const HWND Inner = E->InnerTextEdit()->Handle();
  EXPECT_FALSE(SendMessageA(Inner, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  E->Open = true;
  EXPECT_TRUE(SendMessageA(Inner, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  Keys({VK_DOWN});
  EXPECT_EQ(L->Keys, (std::vector<Word>{VK_DOWN}));
  Keys({VK_RIGHT});
  EXPECT_EQ(L->Keys.size(), 1u) << "a key the properties do not name stays with the edit";
  EXPECT_EQ(E->GetText(), "two");
  E->Open = false;
  L->Keys.clear();
  Keys({VK_DOWN});
  EXPECT_TRUE(L->Keys.empty()) << "closed, the edit keeps every key";
}

// --- the inner list box and its container ---

using sxtest::TProviderMenu;

class TWatchedContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  int MouseRefreshes = 0;
  bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override {
    if (AIsMouseEvent) ++MouseRefreshes;
    return TcxContainer::RefreshState(P, AButton, AShift, AIsMouseEvent);
  }
};

class TKeyedListBox : public TcxCustomEditListBox {
public:
  using TcxCustomEditListBox::TcxCustomEditListBox;
  std::vector<Word> Keys;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TcxCustomEditListBox::KeyDown(Key, Shift);
  }
};

// A list that lives outside its container (as a drop-down's does) still
// shows the container's menu, runs its menu shortcuts before its own keys,
// and makes the container look at the cursor when the mouse leaves it.
TEST_F(TextEditTest, AListOutsideItsContainerHandsItTheMenuShortcutsAndMouseLeave) {
  auto* C = new TWatchedContainer(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(400, 200, 100, 40);
  auto* Menu = new TProviderMenu(Form.get());
  C->SetPopupMenu(Menu);
  auto* L = new TKeyedListBox(Form.get());
  L->SetParent(Form.get());
  L->SetBounds(400, 260, 120, 80);
  L->SetContainer(C);
  for (const char* S : {"a", "b", "c"}) L->GetItems()->Add(S);
  L->SetFocus();
  Pump();

  const TPoint At = L->ClientToScreen({10, 12});
  SendMessageA(L->Handle(), WM_CONTEXTMENU, WPARAM(L->Handle()), MAKELPARAM(At.X, At.Y));
  ASSERT_EQ(Menu->Shown.size(), 1u);
  EXPECT_EQ(Menu->Shown[0], At) << "the container's menu at the list's point";

  sxtest::Key('K', /*Ctrl=*/true);
  Pump();
  EXPECT_EQ(Menu->ShortCuts, 1);
  EXPECT_EQ(std::count(L->Keys.begin(), L->Keys.end(), Word('K')), 0) << "the shortcut does not reach the list";

  const int Before = C->MouseRefreshes;
  L->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(C->MouseRefreshes, Before + 1);
}

// --- measuring, the laid-out text and the hint ---

TEST_F(TextEditTest, MeasuringATextInOneRowOrWrappedIntoAWidth) {
  TcxTextEdit* E = Ed("TextLeft");
  TBitmap B;
  B.SetSize(10, 10);
  TcxCanvas C(B.Canvas());
  auto D = E->GetProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(E->ActiveStyle()), false);
  auto* TD = static_cast<TcxCustomTextEditViewData*>(D.get());
  C.AssignFont(TD->Style->GetVisibleFont());
  const int RowHeight = C.TextHeight("Zg");
  TPoint M;
  TD->GetTextMargins(M);
  const AnsiString Long = "one two three four five six";
  const int LongWidth = C.TextWidth(Long);
  struct TCase {
    const char* Name;
    AnsiString Text;
    int Width, MaxLines, RowCount;
    DWORD Flags;
    int WantW, WantH;
  };
  const DWORD Single = tlfSingleLine | tlfClampLeft | tlfClampTop;
  const TCase Cases[] = {
      {"one row", Long, -1, 1, 0, Single, LongWidth + M.X, RowHeight + M.Y},
      {"empty row", "", -1, 1, 0, Single, M.X, RowHeight + M.Y},
      {"given rows", Long, 60, 0, 3, Single, 60 + M.X, 3 * RowHeight + M.Y},
      {"no usable width", Long, 0, 0, 0, Single, M.X, RowHeight + M.Y},
      {"wrapped, two rows at most", Long, 60, 2, 0, Single, 60 + M.X, 2 * RowHeight + M.Y},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TcxEditSizeProperties SP;
    SP.Width = K.Width;
    SP.MaxLineCount = K.MaxLines;
    TSize S{0, 0};
    MeasureEditText(&C, TD, K.Text, S, SP, K.RowCount, K.Flags, true);
    EXPECT_EQ(S.cx, K.WantW);
    EXPECT_EQ(S.cy, K.WantH);
  }
  // Wrapped without a row limit the text takes more rows than two.
  TcxEditSizeProperties Free;
  Free.Width = 60;
  Free.MaxLineCount = 0;
  TSize S{0, 0};
  MeasureEditText(&C, TD, Long, S, Free, 0, Single, false);
  EXPECT_GT(S.cy, 2 * RowHeight + M.Y);
  // The view's text of a value: the password echo applies.
  E->GetProperties()->SetEchoMode(eemPassword);
  auto PD = E->GetProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(E->ActiveStyle()), false);
  AnsiString Text;
  static_cast<TcxCustomTextEditViewData*>(PD.get())->EditValueToDisplayText(Variant("abc"), Text);
  EXPECT_EQ(Text, "***");
}

TEST_F(TextEditTest, TheLaidOutTextIsKeptAndMovesWithTheView) {
  TBitmap B;
  B.SetSize(240, 60);
  TcxCanvas C(B.Canvas());
  TcxCustomTextEditViewInfo V;
  V.InnerEditShown = false;
  V.TextRect = {4, 4, 200, 24};
  V.Text = "select me";
  V.SelStart = 0;
  V.SelLength = 6;
  V.DrawText(&C);
  ASSERT_TRUE(V.TextOut.IsLaidOut);
  ASSERT_FALSE(V.TextOut.Rows.empty());
  const int Left = V.TextOut.Rows[0].Left, Top = V.TextOut.Rows[0].Top;
  V.MoveBy(5, 3);
  EXPECT_EQ(V.TextOut.Rows[0].Left, Left + 5);
  EXPECT_EQ(V.TextOut.Rows[0].Top, Top + 3);
  EXPECT_EQ(V.TextRect.Left, 9);
  // A new text is laid out anew.
  V.Text = "another";
  V.DrawText(&C);
  EXPECT_EQ(V.TextOut.Text, "another");
}

TEST_F(TextEditTest, AHintLooksAtWhereTheLaidOutTextReaches) {
  TBitmap B;
  B.SetSize(200, 40);
  TcxCanvas C(B.Canvas());
  TcxCustomTextEditViewInfo V;
  V.TextRect = {4, 4, 100, 20};
  V.Text = "fits";
  TRect HintRect;
  AnsiString Text;
  bool MultiRow = true;
  for (TAlignment A : {taLeftJustify, taCenter, taRightJustify}) {
    V.Alignment = A;
    EXPECT_FALSE(V.NeedsHint(&C, {10, 10}, TRect{}, HintRect, MultiRow, Text)) << int(A);
  }
  // Only part of the rectangle is visible (a grid's cell scrolled): the
  // text that fits the rectangle runs past what shows.
  V.Alignment = taLeftJustify;
  V.Text = "a little longer";
  EXPECT_FALSE(V.NeedsHint(&C, {10, 10}, TRect{}, HintRect, MultiRow, Text));
  EXPECT_TRUE(V.NeedsHint(&C, {10, 10}, TRect{0, 0, 30, 40}, HintRect, MultiRow, Text));
  EXPECT_FALSE(MultiRow);
  EXPECT_EQ(Text, V.Text);
  EXPECT_EQ(HintRect, V.TextRect);
  EXPECT_FALSE(V.NeedsHint(&C, {50, 10}, TRect{0, 0, 30, 40}, HintRect, MultiRow, Text)) << "outside what shows";
}

}  // namespace

namespace {

// An editor without text editing (the list-like style 3) hides its inner
// edit and, focused, draws a focus rectangle inside its frame; unfocused it
// draws none.
TEST_F(TextEditTest, AFocusedEditorWithoutItsInnerEditDrawsAFocusRectangle) {
  auto* E = new TcxTextEdit(Form.get());
  E->SetParent(Form.get());
  E->SetBounds(400, 40, 120, 21);
  E->GetProperties()->SetHideCursor(true);
  E->SetText("list text");
  Pump();
  auto DarkOnTopRow = [&] {
    // The row just inside the one-pixel frame, left of the text.
    const TRect C = E->ViewInfo()->ClientRect;
    int Dark = 0;
    for (int X = C.Left + 1; X < C.Right - 1; ++X)
      if (GetRValue(sxtest::PixelAt(E, X, C.Top + 1)) < 80) ++Dark;
    return Dark;
  };
  Focus(Ed("TextLeft"));
  E->Repaint();
  Pump();
  EXPECT_EQ(DarkOnTopRow(), 0) << "unfocused: no focus rectangle";
  Focus(E);
  E->Repaint();
  Pump();
  EXPECT_FALSE(E->InnerTextEdit()->GetVisible());
  EXPECT_GT(DarkOnTopRow(), 10) << "a dotted line along the top";
  sxtest::SaveShot(Form.get(), "fields-text-focus-rectangle");
}

}  // namespace
