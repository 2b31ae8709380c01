// Menus that show their recently used entries first: collapsed to the
// entries the usage counts rank as recent, an expand button at the bottom,
// expansion by Ctrl+Down, by Down past the last entry, by the button and
// after a delay; once expanded, every menu of the same menu mode opens
// whole; a bar that keeps no usage never collapses its menus.
#include "SmallBarsForm.h"

#include "../BarsGolden.h"

#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "platform/gdi/Rects.h"

namespace {

class BarRecentMenusTest : public SmallBarsTest {
protected:
  void SetUp() override {
    SmallBarsTest::SetUp();
    File = NewSub("&File", Main->ItemLinks());
    for (const char* C : {"&Open", "&Save", "&Close", "&Print", "E&xit"}) Entries.push_back(NewButton(C, File->ItemLinks()));
    Edit = NewSub("&Edit", Main->ItemLinks());
    for (const char* C : {"Cu&t", "&Copy", "&Paste"}) EditEntries.push_back(NewButton(C, Edit->ItemLinks()));
    // Save and Print are used often: with the default 95 % they alone
    // count as recent (use counts 50 against 20).
    for (int I = 0; I < 30; ++I) {
      LinkOf(File->ItemLinks(), Entries[1])->MarkRecentlyUsed(true);
      LinkOf(File->ItemLinks(), Entries[3])->MarkRecentlyUsed(true);
      LinkOf(Edit->ItemLinks(), EditEntries[2])->MarkRecentlyUsed(true);
    }
  }
  TdxBarItemLink* Link(int I) { return LinkOf(File->ItemLinks(), Entries[std::size_t(I)]); }
  static bool Shown(TdxBarItemLink* L) { return L->GetShownIndex() >= 0 && !IsRectEmpty(&L->GetItemRect()); }

  TdxBarSubItem *File = nullptr, *Edit = nullptr;
  std::vector<TdxBarButton*> Entries, EditEntries;
};

TEST_F(BarRecentMenusTest, CollapsedMenuShowsTheRecentEntriesAndExpandsWithCtrlDown) {
  ShowBars();
  TdxBarSubMenuControl* Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(File->ItemLinks()->GetShownCount(), 2);
  EXPECT_TRUE(Shown(Link(1)));
  EXPECT_TRUE(Shown(Link(3)));
  EXPECT_FALSE(Shown(Link(0)));
  EXPECT_TRUE(Menu->IsMarkVisible());
  EXPECT_FALSE(Menu->IsExpanded());
  const TRect Button = Menu->GetExpandButtonRect();
  EXPECT_GE(Button.Top, Link(3)->GetItemRect().Bottom) << "the button lies below the entries";
  EXPECT_LE(Button.Bottom, Menu->GetHeight());
  const Integer CollapsedHeight = Menu->GetHeight();
  {
    const TRect Area = Menu->BoundsRect();
    const TRect Row = Link(1)->GetItemRect();
    const Integer Mid = (Button.Left + Button.Right) / 2;
    bartest::ExpectGoldenPoints(Area, "menu-collapsed.png", "barswin-menu-collapsed.png",
                                {{0, 0},
                                 {Area.Width() - 1, Area.Height() - 1},
                                 {Row.Left + 2, (Row.Top + Row.Bottom) / 2},
                                 {Mid, (Button.Top + Button.Bottom) / 2},
                                 {Mid - 1, (Button.Top + Button.Bottom) / 2 - 1},
                                 {Mid, Button.Top + 1},
                                 {Button.Left + 1, Button.Bottom - 2}});
  }

  Key(VK_DOWN, {VK_CONTROL});
  ASSERT_EQ(MenuOf(File), Menu) << "the same window shows the whole menu";
  EXPECT_TRUE(Menu->IsExpanded());
  EXPECT_FALSE(Menu->IsMarkVisible());
  EXPECT_EQ(File->ItemLinks()->GetShownCount(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_TRUE(Shown(Link(I))) << I;
  EXPECT_GT(Menu->GetHeight(), CollapsedHeight);
  // The entries shown only because the menu is expanded are marked.
  EXPECT_TRUE(Menu->IsNotRecent(Link(0)));
  EXPECT_FALSE(Menu->IsNotRecent(Link(1)));
  EXPECT_TRUE(Menu->StartsRecencyBlock(Link(1)));
  EXPECT_TRUE(Menu->StartsRecencyBlock(Link(2)));
  EXPECT_TRUE(Menu->StartsRecencyBlock(Link(4)));
  EXPECT_FALSE(Menu->StartsRecencyBlock(Link(0))) << "the first entry starts no block";
  // The flat look's blocks touch.
  EXPECT_EQ(Link(1)->GetItemRect().Top, Link(0)->GetItemRect().Bottom);
  {
    const TRect Area = Menu->BoundsRect();
    const TRect NotRecent = Link(0)->GetItemRect(), Recent = Link(1)->GetItemRect();
    bartest::ExpectGoldenPoints(Area, "menu-expanded.png", "barswin-menu-expanded.png",
                                {{0, 0},
                                 {Area.Width() - 1, Area.Height() - 1},
                                 {NotRecent.Right - 3, (NotRecent.Top + NotRecent.Bottom) / 2},
                                 {Recent.Right - 3, (Recent.Top + Recent.Bottom) / 2},
                                 {NotRecent.Left + 2, (NotRecent.Top + NotRecent.Bottom) / 2}});
  }
  // The next menu of the same menu mode opens whole.
  MoveTo(CentreOf(Edit->GetLink(0)));
  TdxBarSubMenuControl* EditMenu = MenuOf(Edit);
  ASSERT_NE(EditMenu, nullptr);
  EXPECT_EQ(Edit->ItemLinks()->GetShownCount(), 3);
  EXPECT_FALSE(EditMenu->IsMarkVisible());
  // A new menu mode starts collapsed again; a closed menu's links show all.
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_EQ(Edit->ItemLinks()->GetShownCount(), 3);
  Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  EXPECT_TRUE(Menu->IsMarkVisible());
  EXPECT_EQ(File->ItemLinks()->GetShownCount(), 2);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// The classic looks draw a line above each block of other recency and
// leave it a pixel row of its own: the expanded menu grows by one pixel a
// block.
TEST_F(BarRecentMenusTest, TheClassicLooksLeaveARowForTheLineAboveABlock) {
  M->SetStyle(bmsEnhanced);
  ShowBars();
  TdxBarSubMenuControl* Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  Key(VK_DOWN, {VK_CONTROL});
  ASSERT_TRUE(Menu->IsExpanded());
  ASSERT_TRUE(Menu->GetPainter()->SubMenuSeparatorOverlaps());
  Integer Rows = 0;
  for (int I = 0; I < 5; ++I) Rows += Link(I)->GetItemRect().Height();
  for (int I = 1; I < 5; ++I)
    EXPECT_EQ(Link(I)->GetItemRect().Top, Link(I - 1)->GetItemRect().Bottom + (Menu->StartsRecencyBlock(Link(I)) ? 1 : 0))
        << I;
  // Recency alternates from Open on (only Save and Print are recent): four
  // blocks start after the first entry.
  EXPECT_EQ(Link(4)->GetItemRect().Bottom - Link(0)->GetItemRect().Top, Rows + 4);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

TEST_F(BarRecentMenusTest, DownFromTheLastRecentEntryExpandsAndMovesOn) {
  ShowBars();
  TdxBarSubMenuControl* Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_NE(Menu->SelectedControl(), nullptr);
  EXPECT_EQ(Menu->SelectedControl()->GetItem(), Entries[3]);
  Key(VK_DOWN);
  ASSERT_EQ(MenuOf(File), Menu);
  EXPECT_TRUE(Menu->IsExpanded());
  ASSERT_NE(Menu->SelectedControl(), nullptr);
  EXPECT_EQ(Menu->SelectedControl()->GetItem(), Entries[4]) << "the key goes on in the expanded menu";
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// A letter reaches the entries a collapsed menu hides: an entry found there
// expands the menu so that it can be selected; a letter of one entry alone
// runs it (a sub-item opens its menu), a shared one only selects.
TEST_F(BarRecentMenusTest, ALetterOfAHiddenEntryExpandsTheMenu) {
  auto* Send = NewButton("&Send", File->ItemLinks());  // shares S with Save, which the menu shows
  TdxBarSubItem* More = NewSub("&More", File->ItemLinks());
  auto* Inner = NewButton("&Inner", More->ItemLinks());
  // New entries of a menu count as recent until the next use of others.
  for (TdxBarButton* B : {Entries[1], Entries[3]}) LinkOf(File->ItemLinks(), B)->MarkRecentlyUsed(true);
  struct TClicks : TObject {
    std::vector<TObject*> Seen;
    void Click(TObject* Sender) { Seen.push_back(Sender); }
  } Clicks;
  for (TdxBarButton* B : {Entries[0], Entries[1], Entries[3], Entries[4], Send, Inner})
    B->OnClick = TNotifyEvent(&Clicks, &TClicks::Click);
  struct TCase {
    const char* Why;
    WORD Letter;
    int Presses;
    bool Expands;
    TdxBarItem* Selected;  // in the File menu, while it stays open
    TdxBarItem* Runs;      // nil: nothing runs
    TdxBarSubItem* Opens;  // a sub-menu opened by the key
  };
  // Ordered so that no run makes a hidden entry of a later case recent.
  const TCase Cases[] = {
      {"S: Save shows, Send is hidden", 'S', 1, true, Entries[1], nullptr, nullptr},
      {"S again: on to the hidden Send", 'S', 2, true, Send, nullptr, nullptr},
      {"M: a hidden sub-item alone", 'M', 1, true, More, nullptr, More},
      {"P: Print shows and has P alone", 'P', 1, false, nullptr, Entries[3], nullptr},
      {"X: the hidden Exit has X alone", 'X', 1, true, nullptr, Entries[4], nullptr},
  };
  ShowBars();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    Clicks.Seen.clear();
    TdxBarSubMenuControl* Menu = OpenMenu(File);
    ASSERT_NE(Menu, nullptr);
    ASSERT_TRUE(Menu->IsMarkVisible()) << "the menu opens collapsed";
    ASSERT_FALSE(Menu->IsExpanded());
    for (int I = 0; I < C.Presses; ++I) Key(C.Letter);
    if (C.Runs) {
      EXPECT_EQ(Clicks.Seen, std::vector<TObject*>{C.Runs});
      EXPECT_EQ(GetActiveBarControl(), nullptr) << "running it ends menu mode";
      continue;
    }
    EXPECT_TRUE(Clicks.Seen.empty());
    ASSERT_EQ(MenuOf(File), Menu);
    EXPECT_EQ(Menu->IsExpanded(), C.Expands);
    ASSERT_NE(Menu->SelectedControl(), nullptr);
    EXPECT_EQ(Menu->SelectedControl()->GetItem(), C.Selected);
    EXPECT_EQ(MenuOf(C.Opens ? static_cast<TdxBarItem*>(C.Opens) : Inner) != nullptr, C.Opens != nullptr);
    for (int K = 0; K < 4 && GetActiveBarControl(); ++K) Key(VK_ESCAPE);
  }
}

// Left alone, a collapsed menu expands after four seconds; resting on the
// button expands it a second later. Without ShowFullMenusAfterDelay it
// waits, the button's hint says how to expand, and a click expands.
TEST_F(BarRecentMenusTest, DelayedExpansionAndTheExpandButton) {
  ShowBars();
  TdxBarSubMenuControl* Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  Wait(TdxBarSubMenuControl::ExpandDelay - 200);
  EXPECT_FALSE(Menu->IsExpanded());
  Wait(400);
  EXPECT_TRUE(Menu->IsExpanded());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);

  Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  ASSERT_FALSE(Menu->IsExpanded());
  TRect B = Menu->GetExpandButtonRect();
  MoveTo(Menu->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}));
  EXPECT_EQ(Menu->MarkState(), 1);
  Wait(TdxBarSubMenuControl::ExpandHotDelay + 100);
  EXPECT_TRUE(Menu->IsExpanded());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);

  M->SetShowFullMenusAfterDelay(false);
  Menu = OpenMenu(File);
  ASSERT_NE(Menu, nullptr);
  Wait(2 * TdxBarSubMenuControl::ExpandDelay);
  EXPECT_FALSE(Menu->IsExpanded());
  B = Menu->GetExpandButtonRect();
  const TPoint At = Menu->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  MoveTo(At);
  Wait(1100);
  ASSERT_NE(dxBarHintWindow(), nullptr);
  EXPECT_TRUE(dxBarHintWindow()->IsHintShowing());
  EXPECT_EQ(dxBarHintWindow()->GetCaption(), dxBarStr(dxSBAR_EXPAND));
  EXPECT_FALSE(Menu->IsExpanded());
  ClickScreen(At);
  Settle();
  ASSERT_EQ(MenuOf(File), Menu);
  EXPECT_TRUE(Menu->IsExpanded());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// In the styles that take double clicks, a double click on a title is not
// a second press that closes the menu the first one opened: the menu stays
// open, and expands when it was collapsed. The Standard style takes none:
// the second press closes the menu as a click on an open title does. On a
// toolbar button the double click is a second press: the button clicks
// twice.
TEST_F(BarRecentMenusTest, ADoubleClickOnATitleKeepsItsMenuOpenAndExpandsIt) {
  struct TCase {
    const char* Name;
    TdxBarManagerStyle Style;
    bool Open;
  };
  for (const TCase& C : {TCase{"flat", bmsFlat, true}, TCase{"standard", bmsStandard, false}}) {
    SCOPED_TRACE(C.Name);
    M->SetStyle(C.Style);
    ShowBars();
    Wait(1000);
    const TPoint At = CentreOf(File->GetLink(0));
    ClickScreen(At);
    ClickScreen(At);
    Settle();
    TdxBarSubMenuControl* Menu = MenuOf(File);
    if (!C.Open) {
      EXPECT_EQ(Menu, nullptr) << "closed by the second press";
      continue;
    }
    ASSERT_NE(Menu, nullptr) << "still open";
    EXPECT_TRUE(Menu->IsExpanded());
    EXPECT_EQ(File->ItemLinks()->GetShownCount(), 5);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
  M->SetStyle(bmsFlat);
  TdxBar* Tools = NewBar("Tools");
  TdxBarButton* Run = NewButton("&Run", Tools->ItemLinks());
  struct TCount : TObject {
    int N = 0;
    void Click(TObject*) { ++N; }
  } Count;
  Run->OnClick = TNotifyEvent(&Count, &TCount::Click);
  ShowBars();
  Wait(1000);
  const TPoint At = CentreOf(Run->GetLink(0));
  MoveTo(At);
  ClickScreen(At);
  ClickScreen(At);
  Settle();
  EXPECT_EQ(Count.N, 2);
}

// Menus collapse only where usage is kept: not in the Standard style, not
// for the menus of a bar without UseRecentItems (the question goes up the
// chain of open menus to the bar), not without MenusShowRecentItemsFirst.
TEST_F(BarRecentMenusTest, MenusOfABarThatKeepsNoUsageShowEverything) {
  struct TCase {
    const char* Name;
    TdxBarManagerStyle Style;
    bool BarUsage, RecentFirst;
  };
  for (const TCase& C : {TCase{"standard", bmsStandard, true, true}, TCase{"bar keeps no usage", bmsFlat, false, true},
                         TCase{"recent items not first", bmsFlat, true, false}}) {
    SCOPED_TRACE(C.Name);
    M->SetStyle(C.Style);
    Main->SetUseRecentItems(C.BarUsage);
    M->SetMenusShowRecentItemsFirst(C.RecentFirst);
    ShowBars();
    TdxBarSubMenuControl* Menu = OpenMenu(File);
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(File->ItemLinks()->GetShownCount(), 5);
    EXPECT_FALSE(Menu->IsMarkVisible());
    EXPECT_EQ(File->ItemLinks()->KeepsUsage(), C.Style != bmsStandard && C.BarUsage);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

}  // namespace
