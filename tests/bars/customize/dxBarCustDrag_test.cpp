// Customizing with the mouse: links dragged between bars (moved, copied
// with Ctrl, removed off every bar, left alone on Escape), a nudge that
// starts or ends a group, the drag loops ending however the drag is cut
// short, and the customizing popup's entries.
#include "../extitems/ExtItemsTestSupport.h"

#include "../ModalLoopProbe.h"

#include <functional>

#include "bars/customize/dxBarCustForm.h"
#include "bars/customize/dxBarCustomizing.h"
#include "bars/windows/dxBarItemControls.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/TestFiles.h"

namespace {

// A button kind that draws one way only.
class TOneStyleButton : public TdxBarButton {
  SX_CLASS(TOneStyleButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
  bool CanChangePaintStyle() const override { return false; }
};

class CustDragTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    A = Add<TdxBarButton>("A", "Alpha");
    B = Add<TdxBarButton>("B", "Beta");
    C = Add<TdxBarButton>("C", "Gamma");
    Second = M->Bars()->Add();
    Second->SetCaption("Second");
    Second->SetName("Second");
    Second->SetDockingStyle(dsTop);
    Second->SetRow(1);
    D = new TdxBarButton(Form);
    D->SetName("D");
    D->SetCaption("Delta");
    Second->ItemLinks()->AddItem(D);
    Second->SetVisible(true);
    Show();
    dxBarSetCustomizing(M, true);
    Settle();
  }
  void TearDown() override {
    if (dxBarCustomizingManager()) dxBarSetCustomizing(dxBarCustomizingManager(), false);
    Settle();
    dxBarFreeAllTempItems();
    ExtItemsWindowTest::TearDown();
  }
  static std::vector<AnsiString> Captions(TdxBar* ABar) {
    std::vector<AnsiString> R;
    for (Integer I = 0; I < ABar->ItemLinks()->Count(); ++I)
      R.push_back(ABar->ItemLinks()->GetItem(I)->GetItem()->GetCaption());
    return R;
  }
  TPoint CentreOf(TdxBar* ABar, Integer Index, int DX = 0) const {
    TdxBarItemLink* L = ABar->ItemLinks()->GetItem(Index);
    const TRect R = L->GetItemRect();
    return ABar->ItemLinks()->BarControl()->ClientToScreen({(R.Left + R.Right) / 2 + DX, (R.Top + R.Bottom) / 2});
  }
  TPoint RightEdgeOf(TdxBar* ABar, Integer Index) const {
    TdxBarItemLink* L = ABar->ItemLinks()->GetItem(Index);
    const TRect R = L->GetItemRect();
    return ABar->ItemLinks()->BarControl()->ClientToScreen({R.Right - 2, (R.Top + R.Bottom) / 2});
  }
  // Presses at From, moves in two steps to To, then releases (or first
  // presses Escape), with Ctrl held throughout when asked.
  static void Drag(TPoint From, TPoint To, bool Ctrl = false, bool Escape = false) {
    HeadlessDisplay().MouseMove(From.X, From.Y);
    if (Ctrl) HeadlessDisplay().KeyDown(VK_CONTROL);
    HeadlessDisplay().MouseDown(From.X, From.Y);
    HeadlessDisplay().MouseMove((From.X + To.X) / 2, (From.Y + To.Y) / 2);
    HeadlessDisplay().MouseMove(To.X, To.Y);
    if (Escape) HeadlessDisplay().KeyPress(VK_ESCAPE);
    HeadlessDisplay().MouseUp(To.X, To.Y);
    if (Ctrl) HeadlessDisplay().KeyUp(VK_CONTROL);
    Settle();
  }
  TdxBarButton *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
  TdxBar* Second = nullptr;
};

TEST_F(CustDragTest, LinksDraggedBetweenBarsMoveCopyOrGoAway) {
  using V = std::vector<AnsiString>;
  // Onto the right half of the last link of the same bar: Alpha moves to the end.
  Drag(CentreOf(Bar, 0), RightEdgeOf(Bar, 2));
  EXPECT_EQ(Captions(Bar), (V{"Beta", "Gamma", "Alpha"}));
  // Onto the other bar: it moves there.
  Drag(CentreOf(Bar, 2), RightEdgeOf(Second, 0));
  EXPECT_EQ(Captions(Bar), (V{"Beta", "Gamma"}));
  EXPECT_EQ(Captions(Second), (V{"Delta", "Alpha"}));
  // With Ctrl held it is copied.
  Drag(CentreOf(Bar, 0), RightEdgeOf(Second, 1), /*Ctrl=*/true);
  EXPECT_EQ(Captions(Bar), (V{"Beta", "Gamma"}));
  EXPECT_EQ(Captions(Second), (V{"Delta", "Alpha", "Beta"}));
  // Off every bar with Ctrl nothing goes; without, the link goes.
  const TPoint Away = Form->ClientToScreen({300, 250});
  Drag(CentreOf(Second, 0), Away, /*Ctrl=*/true);
  EXPECT_EQ(Captions(Second), (V{"Delta", "Alpha", "Beta"}));
  Drag(CentreOf(Second, 0), Away);
  EXPECT_EQ(Captions(Second), (V{"Alpha", "Beta"}));
  EXPECT_NE(M->FindItemByName("D"), nullptr) << "the command stays; only its link went";
  // Escape during a drag leaves everything as it was.
  Drag(CentreOf(Bar, 0), RightEdgeOf(Second, 1), false, /*Escape=*/true);
  EXPECT_EQ(Captions(Bar), (V{"Beta", "Gamma"}));
  EXPECT_EQ(Captions(Second), (V{"Alpha", "Beta"}));
  EXPECT_TRUE(M->IsCustomizing());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CustDragTest, ANudgeAlongTheBarStartsOrEndsAGroup) {
  struct TCase {
    int DX;
    bool Group;
  };
  // Right by 4 starts a group before Beta; 3 changes nothing; left by 4 ends it.
  const TCase Cases[] = {{3, false}, {4, true}, {3, true}, {-4, false}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.DX);
    const TPoint P = CentreOf(Bar, 1);
    Drag(P, {P.X + K.DX, P.Y});
    EXPECT_EQ(Captions(Bar), (std::vector<AnsiString>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Bar->ItemLinks()->GetItem(1)->GetStoredBeginGroup(), K.Group);
  }
}

TEST_F(CustDragTest, TheInsertMarkIsDrawnAndErasedWithoutTrace) {
  TCustomdxBarControl* W = Window();
  TdxBarItemControl* Ctl = Bar->ItemLinks()->GetItem(1)->Control();
  ASSERT_NE(Ctl, nullptr);
  const TRect R = Bar->ItemLinks()->GetItem(1)->GetItemRect();
  const TPoint Probe{R.Left + 2, (R.Top + R.Bottom) / 2};
  const COLORREF Before = Pixel(Probe);
  dxBarDrawInsertMark(W, Ctl, false, false, true);
  EXPECT_EQ(Pixel(Probe), (RGB(255, 255, 255) ^ Before) & 0xFFFFFF) << "the I-beam's stem inverts the bar";
  sxtest::SaveShot(Form, "barscust-insert-mark");
  dxBarDrawInsertMark(W, Ctl, false, false, true);
  EXPECT_EQ(Pixel(Probe), Before);
}

// The paint-style entries are offered only to a button kind that may
// change its style; otherwise they are disabled with the default down.
TEST_F(CustDragTest, CustomizingPopupOffersPaintStylesOnlyToButtonsThatChangeThem) {
  dxBarRegisterItem(TOneStyleButton::StaticClass(), TdxBarButtonControl::StaticClass(), false);
  auto* Fixed = new TOneStyleButton(Form);
  Fixed->SetCaption("Fixed");
  Fixed->SetPaintStyle(psCaption);
  Bar->ItemLinks()->AddItem(Fixed);
  B->SetPaintStyle(psCaption);
  Settle();
  for (TdxBarItem* Item : std::initializer_list<TdxBarItem*>{B, Fixed}) {
    SCOPED_TRACE(Item->GetCaption());
    const bool Offered = Item == B;
    TdxBarPopupMenu* P =
        dxBarBuildCustomizingPopup(M, Bar->ItemLinks()->GetItem(Item == B ? 1 : 3), Bar->ItemLinks());
    for (Integer Tag = 3; Tag <= 6; ++Tag) {
      auto* Entry = dynamic_cast<TdxBarButton*>(P->ItemLinks()->GetItem(Tag)->GetItem());
      ASSERT_NE(Entry, nullptr);
      EXPECT_EQ(Entry->GetStoredEnabled(), Offered) << Tag;
      EXPECT_EQ(Entry->GetDown(), Tag == (Offered ? 4 : 3)) << Tag;
    }
  }
  delete Fixed;
  dxBarUnregisterItem(TOneStyleButton::StaticClass());
}

TEST_F(CustDragTest, CustomizingPopupChangesTheLinkItWasOpenedOn) {
  TdxBarItemLink* L = Bar->ItemLinks()->GetItem(1);
  // A right click on Beta opens the popup on its link.
  const TPoint P = CentreOf(Bar, 1);
  HeadlessDisplay().MouseDown(P.X, P.Y, TInputButton::Right);
  HeadlessDisplay().MouseUp(P.X, P.Y, TInputButton::Right);
  Settle();
  TdxBarPopupMenu* Popup = dxBarCustomizingPopup();
  ASSERT_NE(Popup, nullptr);
  EXPECT_EQ(dxBarCustomizingPopupLink(), L);
  ASSERT_EQ(Popup->ItemLinks()->Count(), 8);
  EXPECT_EQ(Popup->ItemLinks()->GetItem(2)->GetItem()->GetCaption(), "&Name:");
  EXPECT_EQ(dynamic_cast<TdxBarEdit*>(Popup->ItemLinks()->GetItem(2)->GetItem())->GetText(), "Beta");
  EXPECT_TRUE(dynamic_cast<TdxBarButton*>(Popup->ItemLinks()->GetItem(3)->GetItem())->GetDown())
      << "Default style is down for a link without a style of its own";
  ASSERT_NE(Popup->GetBarControl(), nullptr);
  sxtest::SaveShot(Form, "barscust-customizing-popup");
  TRect Shot;
  GetWindowRect(Popup->GetBarControl()->Handle(), &Shot);
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barscust-customizing-popup-screen.png"), &Shot);

  dxBarCustomizingPopupNameChange("Renamed");
  EXPECT_EQ(L->GetCaption(), "Renamed");
  EXPECT_TRUE(L->GetUserDefine().Contains(udCaption));
  dxBarCustomizingPopupEntryClick(5);  // Text Only (in Menus)
  EXPECT_EQ(L->GetUserPaintStyle(), psCaptionInMenu);
  EXPECT_TRUE(L->GetUserDefine().Contains(udPaintStyle));
  dxBarCustomizingPopupEntryClick(7);  // Begin a Group
  EXPECT_TRUE(L->GetStoredBeginGroup());
  dxBarCustomizingPopupEntryClick(0);  // Reset: the item's own caption and style again
  EXPECT_EQ(L->GetCaption(), "Beta");
  EXPECT_FALSE(L->GetUserDefine().Contains(udPaintStyle));
  dxBarCustomizingPopupEntryClick(1);  // Delete
  EXPECT_EQ(Bar->ItemLinks()->Count(), 2);
  EXPECT_EQ(dxBarCustomizingPopupLink(), nullptr);
}

TEST_F(CustDragTest, ABlankNameIsRefusedAndTheCaptionStays) {
  TdxBarItemLink* L = Bar->ItemLinks()->GetItem(0);
  dxBarBuildCustomizingPopup(M, L, Bar->ItemLinks());
  TDialogScript Script;
  Script.Then(IDOK);
  EXPECT_FALSE(dxBarCustomizingPopupNameChange(""));
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Text, "A command name cannot be blank. Please enter a name.");
  EXPECT_TRUE((Script.Asked()[0].Style & MB_ICONMASK) == MB_ICONERROR);
  EXPECT_EQ(L->GetCaption(), "Alpha");
  EXPECT_FALSE(L->GetUserDefine().Contains(udCaption));
}

TEST_F(CustDragTest, FirstLinkCannotBeginAGroupAndAPlainItemHasNoStyles) {
  auto* S = new TdxBarStatic(Form);
  S->SetName("S");
  S->SetCaption("Static");
  Bar->ItemLinks()->AddItem(S);
  TdxBarPopupMenu* P = dxBarBuildCustomizingPopup(M, Bar->ItemLinks()->GetItem(3), Bar->ItemLinks());
  for (Integer Tag = 3; Tag <= 6; ++Tag) EXPECT_FALSE(P->ItemLinks()->GetItem(Tag)->GetItem()->GetStoredEnabled());
  EXPECT_TRUE(dynamic_cast<TdxBarButton*>(P->ItemLinks()->GetItem(3)->GetItem())->GetDown());
  EXPECT_TRUE(P->ItemLinks()->GetItem(7)->GetItem()->GetStoredEnabled());
  P = dxBarBuildCustomizingPopup(M, Bar->ItemLinks()->GetItem(0), Bar->ItemLinks());
  EXPECT_FALSE(P->ItemLinks()->GetItem(7)->GetItem()->GetStoredEnabled());
}

// A manager freed while customizing takes customizing with it: its form
// goes, the program's forms take input again, another manager may begin.
TEST_F(CustDragTest, FreeingTheCustomizingManagerEndsCustomizing) {
  ASSERT_EQ(dxBarCustomizingManager(), M);
  ASSERT_NE(dxBarCustomizingForm(), nullptr);
  ASSERT_FALSE(IsWindowEnabled(Form->Handle()));
  delete M;
  M = nullptr;
  EXPECT_EQ(dxBarCustomizingManager(), nullptr);
  EXPECT_EQ(dxBarCustomizingForm(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  auto* Other = new TdxBarManager(Form);
  dxBarSetCustomizing(Other, true);
  EXPECT_EQ(dxBarCustomizingManager(), Other);
}

// How a press or a drag on a link is cut short from outside while its loop
// waits, and on which link it starts (a bar freed is the second one, so the
// first stays for the cases after it).
enum TCut { Quit, CaptureTaken, CancelMode, BarHidden, ItemFreed, BarFreed, ManagerFreed };
struct TCutCase {
  const char* Name;
  TCut How;
};

class CustDragLoopTest : public CustDragTest {
protected:
  // Presses on a link (and, when Moving, moves beyond the drag threshold);
  // the first time the loop waits, Cut ends it. Answers the waits after.
  int CutShort(TCut How, bool Moving) {
    TdxBar* On = How == BarFreed ? Second : Bar;
    const Integer Index = How == ItemFreed ? 2 : 0;
    TdxBarItemLink* L = On->ItemLinks()->GetItem(Index);
    TdxBarItem* Item = L->GetItem();
    const TPoint P = CentreOf(On, Index);
    TCustomdxBarControl* W = On->ItemLinks()->BarControl();
    return sxtest::WaitsAfterLoopEnd(
        [&] {
          HeadlessDisplay().MouseMove(P.X, P.Y);
          HeadlessDisplay().MouseDown(P.X, P.Y);
          if (Moving) HeadlessDisplay().MouseMove(P.X + 40, P.Y + 120);
        },
        [&] {
          EXPECT_EQ(dxBarIsDraggingItem(), Moving);
          EXPECT_NE(GetCapture(), nullptr);
          switch (How) {
            case Quit: PostQuitMessage(5); break;
            case CaptureTaken: SetCapture(W->Handle() == GetCapture() ? Form->Handle() : W->Handle()); break;
            case CancelMode: SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0); break;
            case BarHidden: On->SetVisible(false); break;
            case ItemFreed: delete Item; break;
            case BarFreed: delete On; Second = nullptr; break;
            case ManagerFreed: delete M; M = nullptr; Bar = Second = nullptr; break;
          }
        });
  }
  // After a loop was cut short: nothing was dropped, nothing holds the
  // mouse, and the release the loop no longer waits for changes nothing.
  void ExpectLeftAlone(TCut How, const std::vector<AnsiString>& First, const std::vector<AnsiString>& Other) {
    EXPECT_FALSE(dxBarIsDraggingItem());
    if (How == Quit) {
      int Code = 0;
      EXPECT_TRUE(sxtest::TakeQuit(Code)) << "the outer loop learns of the quit";
      EXPECT_EQ(Code, 5);
    }
    if (How != CaptureTaken) {
      EXPECT_EQ(GetCapture(), nullptr);
    }
    if (GetCapture()) ReleaseCapture();
    HeadlessDisplay().MouseUp(0, 0);
    Settle();
    if (Bar) {
      EXPECT_EQ(Captions(Bar), First);
    }
    if (Second) {
      EXPECT_EQ(Captions(Second), Other);
    }
    if (How == BarHidden) Bar->SetVisible(true);
    Settle();
    AdvanceClock(1000);  // the next press is no double click
  }
};

TEST_F(CustDragLoopTest, APressOnALinkStopsWaitingWhenThePressEndsElsewhere) {
  using V = std::vector<AnsiString>;
  const TCutCase Cases[] = {{"the program quits", Quit},           {"another window takes the mouse", CaptureTaken},
                            {"cancel-mode", CancelMode},            {"the bar is hidden", BarHidden},
                            {"the bar is freed", BarFreed},         {"the manager is freed", ManagerFreed}};
  for (const TCutCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    EXPECT_EQ(CutShort(K.How, /*Moving=*/false), 0) << "the press waited on after it had ended";
    ExpectLeftAlone(K.How, V{"Alpha", "Beta", "Gamma"}, V{"Delta"});
  }
}

TEST_F(CustDragLoopTest, ALinkDragEndsAtOnceWhenTheMouseOrWhatIsDraggedGoes) {
  using V = std::vector<AnsiString>;
  const TCutCase Cases[] = {{"the program quits", Quit},
                            {"another window takes the mouse", CaptureTaken},
                            {"cancel-mode", CancelMode},
                            {"the dragged command is freed", ItemFreed},
                            {"the dragged link's bar is freed", BarFreed},
                            {"the manager is freed", ManagerFreed}};
  V First{"Alpha", "Beta", "Gamma"};
  for (const TCutCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    EXPECT_EQ(CutShort(K.How, /*Moving=*/true), 0) << "the drag waited on after it had ended";
    if (K.How == ItemFreed) First.pop_back();
    ExpectLeftAlone(K.How, First, V{"Delta"});
  }
  // A drag cut short leaves the next one working.
  M = new TdxBarManager(Form);
  Bar = M->Bars()->Add();
  Bar->SetDockingStyle(dsTop);
  for (const char* Caption : {"One", "Two"}) {
    auto* Button = new TdxBarButton(Form);
    Button->SetCaption(Caption);
    Button->SetPaintStyle(psCaption);
    Bar->ItemLinks()->AddItem(Button);
  }
  Bar->SetVisible(true);
  dxBarSetCustomizing(M, true);
  Settle();
  Drag(CentreOf(Bar, 0), RightEdgeOf(Bar, 1));
  EXPECT_EQ(Captions(Bar), (V{"Two", "One"}));
}

}  // namespace

namespace {

// While customizing, the selected edit item's left or right 7-pixel edge
// drags its width: the link keeps the new width (never below 20); Escape
// keeps the old one; an edit that is not selected has no such edge.
TEST_F(CustDragTest, ASelectedEditsEdgeDragsItsWidth) {
  auto* E = new TdxBarEdit(Form);
  E->SetName("Find");
  E->SetCaption("Find");
  E->SetCategory(0);
  Bar->ItemLinks()->AddItem(E);
  Settle();
  TdxBarItemLink* L = E->GetLink(0);
  TCustomdxBarControl* W = Bar->ItemLinks()->BarControl();
  ASSERT_NE(L->Control(), nullptr);
  auto Edge = [&](int DX) {
    const TRect R = L->GetItemRect();
    return W->ClientToScreen({DX >= 0 ? R.Left + DX : R.Right + DX, (R.Top + R.Bottom) / 2});
  };
  EXPECT_EQ(dxBarEditSizingEdge(W, W->ScreenToClient(Edge(-3))), 0) << "not selected yet";
  auto Select = [&] {
    Wait(600);
    const TPoint Mid = Edge(L->GetItemRect().Width() / 2);
    HeadlessDisplay().Click(Mid.X, Mid.Y);
    Settle();
    ASSERT_EQ(dxBarSelectedItem(), L->Control());
  };
  Select();
  EXPECT_EQ(dxBarEditSizingEdge(W, W->ScreenToClient(Edge(-3))), 1);
  EXPECT_EQ(dxBarEditSizingEdge(W, W->ScreenToClient(Edge(2))), -1);
  EXPECT_EQ(dxBarEditSizingEdge(W, W->ScreenToClient(Edge(30))), 0);
  const Integer Old = L->GetWidth();
  ASSERT_EQ(Old, 100);
  Wait(600);
  // Pressed 3 pixels inside the right edge, moved 40 to the right: the
  // width runs from the fixed left edge to the cursor.
  Drag(Edge(-3), {Edge(-3).X + 40, Edge(-3).Y});
  EXPECT_EQ(L->GetWidth(), Old + 37);
  EXPECT_EQ(L->GetUserWidth(), Old + 37);
  EXPECT_EQ(Captions(Bar).size(), 4u) << "a width drag moves no link";
  // Still selected: far to the left, the least width.
  Settle();
  EXPECT_EQ(dxBarSelectedItem(), L->Control()) << "the edit stays selected";
  Wait(600);
  Drag(Edge(-3), {Edge(-3).X - 400, Edge(-3).Y});
  EXPECT_EQ(L->GetWidth(), 20);
  // Escape keeps the width.
  Select();
  Wait(600);
  Drag(Edge(-3), {Edge(-3).X + 60, Edge(-3).Y}, false, true);
  EXPECT_EQ(L->GetWidth(), 20);
}

}  // namespace

namespace {

// The customizing selection stays on its link whatever lays the bar out
// again, even where the bar's controls are made anew (a new docking place,
// a new look); a link that leaves the bar takes it along.
TEST_F(CustDragTest, TheSelectionSurvivesEveryNewLayout) {
  TdxBarItemLink* L = B->GetLink(0);
  Wait(600);
  HeadlessDisplay().Click(CentreOf(Bar, 1).X, CentreOf(Bar, 1).Y);
  Settle();
  ASSERT_EQ(dxBarSelectedItem(), L->Control());
  struct TCase {
    const char* Why;
    std::function<void()> Change;
  };
  const TCase Cases[] = {
      {"a colour", [&] { Bar->SetColor(clYellow); }},
      {"no mark", [&] { Bar->SetShowMark(false); }},
      {"a larger font", [&] { M->Font()->SetHeight(-15); }},
      {"the bar's own font", [&] { Bar->GetFont()->SetHeight(-12); }},
      {"another look", [&] { M->SetStyle(bmsXP); }},
      {"docked on the left", [&] { Bar->SetDockingStyle(dsLeft); }},
      {"floating", [&] { Bar->SetDockingStyle(dsNone); }},
      {"docked at the bottom", [&] { Bar->SetDockingStyle(dsBottom); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    C.Change();
    Settle();
    TdxBarItemControl* Sel = dxBarSelectedItem();
    ASSERT_NE(Sel, nullptr);
    EXPECT_EQ(Sel->ItemLink(), L);
    EXPECT_EQ(Sel, L->Control());
  }
  // The link going takes the selection with it.
  Bar->ItemLinks()->Delete(L->Index());
  Settle();
  EXPECT_EQ(dxBarSelectedItem(), nullptr);
}

}  // namespace
