// Text of any script typed into a toolbar's edit and combo items under a
// Western ANSI code page: the item keeps the characters beside its ANSI
// Text, shows them when no edit window does, starts the next edit from them,
// and a combo's list holds, draws and chooses entries in any script.
#include "BarWindowsTestSupport.h"

#include <vector>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarDropDownList.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/ListBoxControl.h"

namespace {

// What OnChange saw, in characters.
struct TChanges : TObject {
  std::vector<WideString> Seen;
  void Changed(TObject* Sender) { Seen.push_back(static_cast<TdxBarWindowItem*>(Sender)->GetWideText()); }
};

struct TScriptCase {
  const char* Name;
  std::u16string Typed;
  AnsiString Ansi;  // what Text says of it under code page 1252
};

const TScriptCase Scripts[] = {
    {"Cyrillic", u"\u041F\u0440\u0438\u0432\u0435\u0442", "??????"},
    {"Greek", u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", "????????"},
    {"CJK", u"\u65E5\u672C\u8A9E", "???"},
    {"mixed with Latin", u"caf\u00E9 \u043C\u0438\u0440 \u6771\u4EAC", "caf\xE9 ??? ??"},
};

class TypedScriptsTest : public BarWindowsTest {
protected:
  void ShowToolbar() {
    Form = new TForm(App.get());
    Form->SetName("ScriptsForm");
    Form->SetBounds(50, 50, 640, 300);
    M = new TdxBarManager(Form);
    M->SetName("dxBarManager");
    M->Categories()->Add("Items");
    Edit = new TdxBarEdit(Form);
    Edit->SetName("Find");
    Edit->SetCategory(0);
    Edit->SetWidth(220);
    Combo = new TdxBarCombo(Form);
    Combo->SetName("Greeting");
    Combo->SetCategory(0);
    Combo->SetWidth(160);
    Edit->OnChange = TNotifyEvent(&EditChanges, &TChanges::Changed);
    Combo->OnChange = TNotifyEvent(&ComboChanges, &TChanges::Changed);
    Bar = M->Bars()->Add();
    Bar->SetCaption("Search");
    Bar->SetDockingStyle(dsTop);
    Bar->ItemLinks()->AddItem(Edit);
    Bar->ItemLinks()->AddItem(Combo);
    Bar->SetVisible(true);
    Form->Show();
    Settle();
  }
  TCustomdxBarControl* Window() const { return Bar->ItemLinks()->BarControl(); }
  TdxBarItemLink* LinkOfItem(TdxBarItem* I) const { return LinkOf(Bar->ItemLinks(), I); }
  template <class C>
  C* ControlOf(TdxBarItem* I) const {
    return dynamic_cast<C*>(LinkOfItem(I)->Control());
  }
  // A press in the typing area, left of a combo's button.
  void ClickField(TdxBarItem* I) {
    const TRect R = LinkOfItem(I)->GetItemRect();
    ClickScreen(Window()->ClientToScreen({R.Left + 12, (R.Top + R.Bottom) / 2}));
    Settle();
  }
  void TypeAndEnter(const std::u16string& Text) {
    HeadlessDisplay().TypeUnicode(Text);
    Settle();
    sxtest::Key(VK_RETURN);
    Settle();
  }
  // The pixels of a link's field as the screen shows them.
  std::vector<COLORREF> FieldPixels(TdxBarItem* I) const {
    const TRect R = LinkOfItem(I)->GetItemRect();
    std::vector<COLORREF> Px;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X) {
        const TPoint P = Window()->ClientToScreen({X, Y});
        Px.push_back(HeadlessDisplay().ScreenPixel(P.X, P.Y));
      }
    return Px;
  }
  // Dark pixels of a screen rectangle: the ink of its text.
  static int Ink(const TRect& Screen) {
    int N = 0;
    for (Integer Y = Screen.Top; Y < Screen.Bottom; ++Y)
      for (Integer X = Screen.Left; X < Screen.Right; ++X) {
        const COLORREF C = HeadlessDisplay().ScreenPixel(X, Y);
        if (GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 128) ++N;
      }
    return N;
  }

  TAnsiCodePageOverride Acp{1252};
  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBarEdit* Edit = nullptr;
  TdxBarCombo* Combo = nullptr;
  TdxBar* Bar = nullptr;
  TChanges EditChanges, ComboChanges;
};
}  // namespace

// Typed into the edit item and committed with Enter, every script stays
// whole: the item's characters, OnChange's view of them, the field drawn
// once the edit window has gone (not the question marks of the ANSI Text),
// and the next edit starting from them.
TEST_F(TypedScriptsTest, AnEditItemKeepsTypedTextOfAnyScript) {
  ShowToolbar();
  auto* C = ControlOf<TdxBarEditControl>(Edit);
  ASSERT_NE(C, nullptr);
  for (const TScriptCase& S : Scripts) {
    SCOPED_TRACE(S.Name);
    Edit->SetText(S.Ansi);
    Settle();
    const std::vector<COLORREF> AsQuestionMarks = FieldPixels(Edit);
    Edit->SetText("");
    EditChanges.Seen.clear();
    ClickField(Edit);
    ASSERT_TRUE(C->Editing());
    TypeAndEnter(S.Typed);
    ASSERT_FALSE(C->Editing());
    EXPECT_EQ(UTF8Encode(Edit->GetWideText()), UTF8Encode(S.Typed));
    EXPECT_EQ(Edit->GetText(), S.Ansi) << "Text stays the ANSI form for its callers";
    ASSERT_EQ(EditChanges.Seen.size(), 1u);
    EXPECT_EQ(UTF8Encode(EditChanges.Seen[0]), UTF8Encode(S.Typed));
    EXPECT_NE(FieldPixels(Edit), AsQuestionMarks) << "the field shows the characters, not '?'";
    // The next edit starts from the characters, and Escape leaves them.
    ClickField(Edit);
    ASSERT_TRUE(C->Editing());
    EXPECT_EQ(UTF8Encode(C->EditWindow()->GetWideText()), UTF8Encode(S.Typed));
    EXPECT_EQ(UTF8Encode(Edit->GetCurWideText()), UTF8Encode(S.Typed));
    sxtest::Key(VK_ESCAPE);
    Settle();
    EXPECT_EQ(UTF8Encode(Edit->GetWideText()), UTF8Encode(S.Typed));
  }
  // What the user sees on the bar.
  Edit->SetWideText(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C\u8A9E \u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1");
  Settle();
  sxtest::SaveShot(Form, "bars-edit-scripts");
}

// The combo item keeps typed text of any script too, and its list holds
// entries in any script: the rows draw their characters, typing finds an
// entry by them, and a row chosen with the mouse or stepped to with the
// keys becomes the item's text and index.
TEST_F(TypedScriptsTest, AComboItemKeepsTypedTextAndChoosesEntriesOfAnyScript) {
  ShowToolbar();
  auto* C = ControlOf<TdxBarComboControl>(Combo);
  ASSERT_NE(C, nullptr);
  for (const TScriptCase& S : Scripts) {
    SCOPED_TRACE(S.Name);
    ClickField(Combo);
    ASSERT_TRUE(C->Editing());
    TypeAndEnter(S.Typed);
    EXPECT_EQ(UTF8Encode(Combo->GetWideText()), UTF8Encode(S.Typed));
    EXPECT_EQ(Combo->GetText(), S.Ansi);
    EXPECT_EQ(Combo->GetItemIndex(), -1);
  }

  // Entries: a plain "???", then CJK that reads the same in ANSI, Greek.
  const std::u16string Japanese = u"\u65E5\u672C\u8A9E", Greek = u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1";
  Combo->SetText("");
  Combo->Items()->Add("???");
  Combo->AddWideItem(Japanese);
  Combo->AddWideItem(Greek);
  EXPECT_EQ(Combo->Items()->GetStrings(1), "???") << "Items reads the ANSI form";
  EXPECT_EQ(UTF8Encode(Combo->GetWideItem(0)), "???");
  EXPECT_EQ(UTF8Encode(Combo->GetWideItem(1)), UTF8Encode(Japanese));

  // The open list draws each row's characters: the CJK row is not the
  // question marks of the row above it.
  const TRect Field = LinkOfItem(Combo)->GetItemRect();
  ClickScreen(Window()->ClientToScreen({Field.Right - 4, (Field.Top + Field.Bottom) / 2}));
  Settle();
  const HWND List = Combo->ListWindow()->Handle();
  ASSERT_TRUE(IsWindowVisible(List));
  auto RowOnScreen = [&](int Index) {
    TRect R;
    SendMessageA(List, LB_GETITEMRECT, WPARAM(Index), LPARAM(&R));
    TPoint Origin{0, 0};
    ClientToScreen(List, &Origin);
    OffsetRect(&R, Origin.X, Origin.Y);
    return R;
  };
  ASSERT_GT(Ink(RowOnScreen(1)), 10) << "the row shows something";
  EXPECT_NE(Ink(RowOnScreen(1)), Ink(RowOnScreen(0))) << "the CJK row is drawn in its characters";
  sxtest::SaveShot(Form, "bars-combo-scripts-list");
  // A click on the Greek row chooses it.
  ComboChanges.Seen.clear();
  const TRect Row2 = RowOnScreen(2);
  ClickScreen({(Row2.Left + Row2.Right) / 2, (Row2.Top + Row2.Bottom) / 2});
  Settle();
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  EXPECT_EQ(UTF8Encode(Combo->GetWideText()), UTF8Encode(Greek));
  ASSERT_FALSE(ComboChanges.Seen.empty());
  EXPECT_EQ(UTF8Encode(ComboChanges.Seen.back()), UTF8Encode(Greek));
  // Editing goes on with the chosen entry in the edit window.
  ASSERT_TRUE(C->Editing());
  EXPECT_EQ(UTF8Encode(C->EditWindow()->GetWideText()), UTF8Encode(Greek));

  // Typing the start of the CJK entry finds it by its characters, not the
  // plain "???" entry; the keys step through the entries' characters, and
  // Enter takes the one shown with its index.
  sxtest::Key(VK_HOME);
  sxtest::Key(VK_END, /*Ctrl=*/false, /*Shift=*/true);
  HeadlessDisplay().TypeUnicode(u"\u65E5\u672C");
  Settle();
  EXPECT_EQ(C->CurrentIndex(), 1);
  sxtest::Key(VK_DOWN);
  Settle();
  EXPECT_EQ(UTF8Encode(C->EditWindow()->GetWideText()), UTF8Encode(Greek));
  sxtest::Key(VK_UP);
  Settle();
  EXPECT_EQ(UTF8Encode(C->EditWindow()->GetWideText()), UTF8Encode(Japanese));
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(UTF8Encode(Combo->GetWideText()), UTF8Encode(Japanese));
  sxtest::SaveShot(Form, "bars-combo-scripts");
  // Set from outside, in characters or in ANSI, the index follows what the
  // text is.
  Combo->SetWideText(Greek);
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  Combo->SetText("???");
  EXPECT_EQ(Combo->GetItemIndex(), 0);
  Combo->SetWideText(Japanese);
  EXPECT_EQ(Combo->GetItemIndex(), 1);
}
