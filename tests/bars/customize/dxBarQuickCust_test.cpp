// Quick customization: the mark's menu holds only "Add or Remove Buttons"
// when every link fits; its rows show and hide the toolbar's links and
// carry their state; "Customize..." follows only when the manager allows
// customizing.
#include "../extitems/ExtItemsTestSupport.h"

#include "../BarsGolden.h"

#include "bars/customize/dxBarCustomizing.h"
#include "bars/customize/dxBarQuickControl.h"
#include "bars/customize/dxBarQuickCust.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/TestFiles.h"

namespace {

class QuickCustTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    Add<TdxBarButton>("A", "Alpha");
    Add<TdxBarButton>("B", "Beta");
    Add<TdxBarButton>("C", "Gamma");
    Show();
  }
  void TearDown() override {
    dxBarFreeAllTempItems();
    ExtItemsWindowTest::TearDown();
  }
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
  // A click of its own, not a double click with the one before.
  static void ClickAt(TPoint P) {
    Wait(600);
    HeadlessDisplay().Click(P.X, P.Y);
    Settle();
  }
  static TPoint CentreIn(TdxBarItemLink* L) {
    const TRect R = L->GetItemRect();
    return L->Links()->BarControl()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
};

TEST_F(QuickCustTest, AddOrRemoveButtonsTogglesTheToolbarsLinks) {
  TdxBarQuickControl* P = dxBarBuildQuickCustomization(Toolbar());
  ASSERT_EQ(P->ItemLinks()->Count(), 1) << "every link fits: only the Add or Remove entry";
  TCustomdxBarSubItem* AddRemove = dxBarQuickAddRemoveItem();
  ASSERT_EQ(P->ItemLinks()->GetItem(0)->GetItem(), AddRemove);
  EXPECT_EQ(AddRemove->GetCaption(), "&Add or Remove Buttons");
  TdxBarItemLinks* Rows = AddRemove->ItemLinks();
  ASSERT_EQ(Rows->Count(), 4);
  EXPECT_EQ(Rows->GetItem(3)->GetItem()->GetCaption(), "&Customize...");
  EXPECT_TRUE(Rows->GetItem(3)->GetStoredBeginGroup());
  // Each check row stands for a link of the toolbar; a click on one
  // switches that link.
  for (Integer I = 0; I < 3; ++I) EXPECT_EQ(Rows->GetItem(I)->RepresentedLink(), Bar->ItemLinks()->GetItem(I));
  TdxBarItemLink* BetaRow = Rows->GetItem(1);
  auto ClickRow = [BetaRow] {
    BetaRow->GetItem()->SetClickedLink(BetaRow);
    BetaRow->GetItem()->Click();
  };
  ClickRow();
  EXPECT_FALSE(Bar->ItemLinks()->GetItem(1)->GetVisible());
  EXPECT_EQ(Bar->ItemLinks()->GetShownCount(), 2);
  ClickRow();
  EXPECT_TRUE(Bar->ItemLinks()->GetItem(1)->GetVisible());
  EXPECT_EQ(Bar->ItemLinks()->GetShownCount(), 3);
  // Shown under the mark; the picture is looked at, not compared.
  const TRect R = Bar->ItemLinks()->GetItem(2)->GetItemRect();
  const TPoint At = Window()->ClientToScreen({R.Right, R.Bottom});
  dxBarShowQuickCustomization(Toolbar(), {At.X, At.Y - 20, At.X + 10, At.Y});
  Settle();
  ASSERT_NE(dxBarQuickAddRemoveItem(), nullptr);
  TRect Shot{0, 0, 500, 300};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barscust-quick-menu.png"), &Shot);
}

TEST_F(QuickCustTest, PressingTheMarkOpensTheQuickCustomizationMenu) {
  // The flat look gives every toolbar that allows quick customizing a mark.
  ASSERT_TRUE(Toolbar()->IsMarkVisible());
  EXPECT_FALSE(Toolbar()->Truncated());
  const TRect Mark = Toolbar()->MarkRect();
  const TPoint P = AtClient({(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2});
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  auto* Quick = dynamic_cast<TdxBarQuickControl*>(Toolbar()->QuickControl());
  ASSERT_NE(Quick, nullptr);
  ASSERT_TRUE(IsWindowVisible(Quick->Handle())) << "the window is on screen";
  EXPECT_EQ(Toolbar()->MarkState(), 2);
  ASSERT_EQ(Quick->ItemLinks()->Count(), 1);
  EXPECT_EQ(Quick->ItemLinks()->GetItem(0)->GetItem(), dxBarQuickAddRemoveItem());
  // It opens below the mark.
  TRect R;
  GetWindowRect(Quick->Handle(), &R);
  EXPECT_GE(R.Top, AtClient({0, Mark.Bottom}).Y - 1);
  // Closing the window gives the mark its normal look back.
  Quick->HideAll();
  Settle();
  EXPECT_EQ(Toolbar()->MarkState(), 0);
  EXPECT_EQ(Toolbar()->QuickControl(), nullptr);
}

TEST_F(QuickCustTest, NoMarkWithoutQuickCustomizingWhenEverythingFits) {
  Bar->SetAllowQuickCustomizing(false);
  Window()->Recalculate();
  EXPECT_FALSE(Toolbar()->IsMarkVisible());
}

TEST_F(QuickCustTest, WithoutCustomizingThereIsNoCustomizeEntry) {
  M->SetCanCustomize(false);
  dxBarBuildQuickCustomization(Toolbar());
  TdxBarItemLinks* Rows = dxBarQuickAddRemoveItem()->ItemLinks();
  ASSERT_EQ(Rows->Count(), 3);
  for (Integer I = 0; I < Rows->Count(); ++I) EXPECT_NE(Rows->GetItem(I)->GetItem()->GetCaption(), "&Customize...");
}

}  // namespace

namespace {

// The quick-customization menu shows in the toolbar's own font when it has
// one, else in the manager's.
TEST_F(QuickCustTest, TheMenuTakesTheToolbarsOwnFont) {
  TdxBarQuickControl* P = dxBarBuildQuickCustomization(Toolbar());
  EXPECT_FALSE(P->Bar()->GetUseOwnFont());
  Bar->GetFont()->SetHeight(-19);
  ASSERT_TRUE(Bar->GetUseOwnFont());
  P = dxBarBuildQuickCustomization(Toolbar());
  EXPECT_TRUE(P->Bar()->GetUseOwnFont());
  EXPECT_EQ(P->Bar()->GetFont()->GetHeight(), -19);
  EXPECT_NE(P->Bar()->FontHandle(), nullptr);
  EXPECT_EQ(P->FontHandle(), P->Bar()->FontHandle());
  Bar->SetUseOwnFont(false);
  P = dxBarBuildQuickCustomization(Toolbar());
  EXPECT_FALSE(P->Bar()->GetUseOwnFont());
  EXPECT_EQ(P->Bar()->GetFont()->GetHeight(), M->Font()->GetHeight());
  EXPECT_EQ(P->Bar()->FontHandle(), nullptr);
}

}  // namespace

namespace {

// The list as a user meets it: the mark opens the window, a click opens
// "Add or Remove Buttons", and each row shows its button's picture,
// caption and shortcut after a check cell. Three rows clicked in one
// opening switch three buttons; the list stays open throughout.
TEST_F(QuickCustTest, ThreeButtonsSwitchInOneOpeningOfTheList) {
  auto* Images = new TImageList(Form, 16, 16);
  for (TColor C : {clRed, clLime, clBlue}) {
    TBitmap B;
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    B.Canvas()->SetPixel(0, 15, TColor(0x030201));
    Images->Add(&B, nullptr);
  }
  M->SetImages(Images);
  const char* Names[] = {"A", "B", "C"};
  for (Integer I = 0; I < 3; ++I) {
    TdxBarItem* Item = Bar->ItemLinks()->GetItem(I)->GetItem();
    ASSERT_EQ(Item->GetName(), Names[I]);
    Item->SetImageIndex(I);
    Item->SetHint(AnsiString("Hint of ") + Names[I]);
  }
  Bar->ItemLinks()->GetItem(1)->GetItem()->SetShortCut(TShortCut(scCtrl | 'B'));
  Settle();

  const TRect Mark = Toolbar()->MarkRect();
  ClickAt(AtClient({(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2}));
  TCustomdxBarControl* Popup = Toolbar()->QuickControl();
  ASSERT_NE(Popup, nullptr);
  TCustomdxBarSubItem* AddRemove = dxBarQuickAddRemoveItem();
  ASSERT_NE(AddRemove, nullptr);
  ASSERT_EQ(Popup->ItemLinks()->Count(), 1);
  ClickAt(CentreIn(Popup->ItemLinks()->GetItem(0)));
  TdxBarItemLinks* Rows = AddRemove->ItemLinks();
  auto* List = dynamic_cast<TdxBarSubMenuControl*>(Rows->BarControl());
  ASSERT_NE(List, nullptr) << "the list is open";

  // Each row shows what its button shows.
  for (Integer I = 0; I < 3; ++I) {
    auto* Row = dynamic_cast<TdxBarQuickCustItemControl*>(Rows->GetItem(I)->Control());
    ASSERT_NE(Row, nullptr);
    TdxBarItem* Item = Bar->ItemLinks()->GetItem(I)->GetItem();
    EXPECT_EQ(Row->GetOriginalLink(), Bar->ItemLinks()->GetItem(I));
    EXPECT_EQ(Row->GetCaption(), Item->GetCaption());
    EXPECT_EQ(Row->GetImageIndex(), I);
    EXPECT_EQ(Row->GetHint(), Item->GetHint());
    EXPECT_EQ(Row->GetShortCut(), Item->GetShortCut());
  }
  auto* Extra = Rows->GetItem(3)->Control();
  ASSERT_NE(dynamic_cast<TdxBarQuickCustExtButtonControl*>(Extra), nullptr) << "Customize... lines up with the rows";

  // Beta off, Alpha off, Gamma off: the list stays open and each row's
  // check cell follows its button.
  const Integer Order[] = {1, 0, 2};
  Integer Shown = 3;
  for (Integer I : Order) {
    SCOPED_TRACE(Names[I]);
    ClickAt(CentreIn(Rows->GetItem(I)));
    ASSERT_EQ(Rows->BarControl(), List) << "the list stays open";
    ASSERT_TRUE(IsLiveBarControl(List));
    EXPECT_FALSE(Bar->ItemLinks()->GetItem(I)->GetVisible());
    EXPECT_EQ(Bar->ItemLinks()->GetShownCount(), --Shown);
    if (I == 1) {
      // Alpha still on, Beta off and under the pointer, Gamma on.
      const TRect Area = List->BoundsRect();
      auto CellCentre = [&](Integer Row) {
        const TRect R = Rows->GetItem(Row)->GetItemRect();
        return TPoint{R.Left + R.Height() / 2, (R.Top + R.Bottom) / 2};
      };
      auto PictureCentre = [&](Integer Row) {
        const TRect R = Rows->GetItem(Row)->GetItemRect();
        return TPoint{R.Left + R.Height() + R.Height() / 2, (R.Top + R.Bottom) / 2};
      };
      const TRect Frame = Rows->GetItem(1)->GetItemRect();
      bartest::ExpectGoldenPoints(Area, "quick-list.png", "barscust-quick-list.png",
                                  {{0, 0},
                                   CellCentre(0),
                                   {CellCentre(0).X + 2, CellCentre(0).Y - 2},
                                   CellCentre(1),
                                   CellCentre(2),
                                   PictureCentre(0),
                                   PictureCentre(1),
                                   PictureCentre(2),
                                   {Frame.Left, Frame.Top},
                                   {Frame.Right - 1, Frame.Bottom - 1},
                                   CellCentre(3)});
    }
  }
  EXPECT_NE(Toolbar()->QuickControl(), nullptr) << "the mark's window is still open";
  // A fourth click turns Beta on again, still in the same opening.
  ClickAt(CentreIn(Rows->GetItem(1)));
  EXPECT_TRUE(Bar->ItemLinks()->GetItem(1)->GetVisible());
  EXPECT_EQ(Rows->BarControl(), List);
  for (int K = 0; K < 3 && GetActiveBarControl(); ++K) {
    HeadlessDisplay().KeyPress(VK_ESCAPE);
    Settle();
  }
}

}  // namespace

namespace {

// "Customize..." at the end of the list opens the customizing form.
TEST_F(QuickCustTest, TheCustomizeRowOpensTheCustomizingForm) {
  const TRect Mark = Toolbar()->MarkRect();
  ClickAt(AtClient({(Mark.Left + Mark.Right) / 2, (Mark.Top + Mark.Bottom) / 2}));
  ASSERT_NE(Toolbar()->QuickControl(), nullptr);
  ClickAt(CentreIn(Toolbar()->QuickControl()->ItemLinks()->GetItem(0)));
  TdxBarItemLinks* Rows = dxBarQuickAddRemoveItem()->ItemLinks();
  ASSERT_NE(Rows->BarControl(), nullptr);
  TdxBarItemLink* Customize = Rows->GetItem(Rows->Count() - 1);
  ASSERT_EQ(Customize->GetItem()->GetCaption(), "&Customize...");
  ASSERT_EQ(dxBarCustomizingManager(), nullptr);
  ClickAt(CentreIn(Customize));
  EXPECT_EQ(dxBarCustomizingManager(), M);
  EXPECT_EQ(GetActiveBarControl(), nullptr) << "the menus closed";
  if (dxBarCustomizingManager()) dxBarSetCustomizing(dxBarCustomizingManager(), false);
}

}  // namespace

namespace {

// A row stands for its toolbar link only while the toolbar holds it: once
// the link or the whole toolbar goes, the row names nothing and its click
// changes nothing.
TEST_F(QuickCustTest, ARowWhoseToolbarLinkWentDoesNothing) {
  dxBarBuildQuickCustomization(Toolbar());
  TdxBarItemLinks* Rows = dxBarQuickAddRemoveItem()->ItemLinks();
  TdxBarItemLink* BetaRow = Rows->GetItem(1);
  auto* Item = dynamic_cast<TdxBarQuickCustItem*>(BetaRow->GetItem());
  ASSERT_NE(Item, nullptr);
  auto Click = [&](TdxBarItemLink* Row) {
    Row->GetItem()->SetClickedLink(Row);
    Row->GetItem()->Click();
  };
  delete Bar->ItemLinks()->GetItem(1);
  EXPECT_EQ(Item->OriginalLink(BetaRow), nullptr);
  Click(BetaRow);
  ASSERT_EQ(Bar->ItemLinks()->Count(), 2);
  EXPECT_TRUE(Bar->ItemLinks()->GetItem(0)->GetVisible());
  EXPECT_TRUE(Bar->ItemLinks()->GetItem(1)->GetVisible());
  // The whole toolbar goes.
  TdxBarItemLink* AlphaRow = Rows->GetItem(0);
  delete Bar;
  Bar = nullptr;
  EXPECT_EQ(Item->OriginalLink(AlphaRow), nullptr);
  Click(AlphaRow);
}

}  // namespace
