// A bar's own colour and background picture, and a popup menu's picture
// and side bar: set by the program or a form description, drawn behind the
// items instead of the look's own background.
#include "BarWindowsTestSupport.h"

#include "../BarsGolden.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/win/LayeredWindows.h"
#include "support/TestFiles.h"

namespace {

class BarOwnLookTest : public BarWindowsTest {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Form = new TForm(App.get());
    Form->SetName("LookForm");
    Form->SetBounds(20, 20, 500, 260);
    M = new TdxBarManager(Form);
    M->SetName("dxBarManager");
    M->SetStyle(bmsFlat);
    M->SetMenuAnimations(maNone);
    Bar = M->Bars()->Add();
    Bar->SetCaption("Own");
    Bar->SetDockingStyle(dsTop);
    auto* B = new TdxBarButton(Form);
    B->SetCaption("Alpha");
    B->SetPaintStyle(psCaption);
    Bar->ItemLinks()->AddItem(B);
    // A bar filling its row leaves an empty tail where only the
    // background shows.
    Bar->SetWholeRow(true);
  }
  // An 8 x 8 picture: left half red, right half blue.
  static std::unique_ptr<TBitmap> Halves() {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(8, 8);
    B->Canvas()->Brush()->SetColor(TColor(0x0000FF));
    B->Canvas()->FillRect({0, 0, 4, 8});
    B->Canvas()->Brush()->SetColor(TColor(0xFF0000));
    B->Canvas()->FillRect({4, 0, 8, 8});
    return B;
  }
  COLORREF BarPixel(TPoint ClientPt) const {
    const TPoint P = WindowOf(Bar)->ClientToScreen(ClientPt);
    return HeadlessDisplay().ScreenPixel(P.X, P.Y);
  }
  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
};

// The bar's colour fills the ground around its items; its picture, when
// set, is tiled from the window's corner and wins over the colour; clearing
// both gives the look's background back.
TEST_F(BarOwnLookTest, DockedBarWithItsOwnColourAndPicture) {
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  TdxBarControl* W = WindowOf(Bar);
  ASSERT_NE(W, nullptr);
  // Well past the item and short of the mark at the far end.
  const TPoint Tail{W->ClientWidth() * 2 / 3, W->ClientHeight() / 2};
  const COLORREF LookGround = BarPixel(Tail);

  Bar->SetColor(TColor(0x00C0FF));  // orange
  Settle();
  EXPECT_EQ(BarPixel(Tail), RGB(0xFF, 0xC0, 0x00));

  auto Pic = Halves();
  Bar->SetBackgroundBitmap(Pic.get());
  Settle();
  // Tiles start at the window's corner: x mod 8 < 4 is red.
  const TPoint Red{(Tail.X / 8) * 8 + 1, Tail.Y}, Blue{(Tail.X / 8) * 8 + 5, Tail.Y};
  EXPECT_EQ(BarPixel(Red), RGB(0xFF, 0, 0));
  EXPECT_EQ(BarPixel(Blue), RGB(0, 0, 0xFF));
  TRect Area = W->BoundsRect();
  MapWindowPoints(W->GetParent()->Handle(), nullptr, reinterpret_cast<TPoint*>(&Area), 2);
  // Chosen points: the frame's corner and the grip, inside the item's face
  // away from its caption, and the tiled tail in both halves of a tile.
  const TPoint Origin = W->ClientToScreen({0, 0});
  const auto InArea = [&](TPoint ClientPt) { return TPoint{Origin.X + ClientPt.X - Area.Left, Origin.Y + ClientPt.Y - Area.Top}; };
  const TRect Item = Bar->ItemLinks()->GetItem(0)->GetItemRect();
  bartest::ExpectGoldenPoints(Area, "own-colour-bitmap.png", "bars-own-colour-bitmap.png",
                              {{0, 0}, {1, Area.Height() / 2}, {3, Area.Height() / 2}, {Area.Width() - 1, 0},
                               InArea({Item.Left + 2, Item.Top + 2}), InArea(Red), InArea(Blue),
                               InArea({Red.X + 8, Red.Y}), InArea({Blue.X - 16, 2})});

  Bar->SetBackgroundBitmap(nullptr);
  Settle();
  EXPECT_EQ(BarPixel(Tail), RGB(0xFF, 0xC0, 0x00));
  Bar->SetColor(clDefault);
  Settle();
  EXPECT_EQ(BarPixel(Tail), LookGround);
}

// A popup menu's side bar is as wide as BarSize and painted by OnPaintBar;
// its picture lies behind the items.
TEST_F(BarOwnLookTest, PopupMenuSideBarAndPicture) {
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  auto* Menu = new TdxBarPopupMenu(Form);
  auto* Entry = new TdxBarButton(Form);
  Entry->SetCaption("Entry");
  Menu->ItemLinks()->AddItem(Entry);
  Menu->SetBarSize(-5);
  EXPECT_EQ(Menu->GetBarSize(), 0) << "negative sizes become 0";
  Menu->SetBarSize(24);
  struct TPaintBar : TObject {
    int N = 0;
    void Paint(TObject*, TCanvas* C, const TRect& R) {
      ++N;
      C->Brush()->SetColor(TColor(0x00FF00));
      C->FillRect(R);
    }
  } Side;
  Menu->OnPaintBar = TdxBarPaintSubMenuBarEvent(&Side, &TPaintBar::Paint);
  auto Pic = Halves();
  Menu->SetBackgroundBitmap(Pic.get());
  TdxBarSubMenuControl* Window = nullptr;
  int Waits = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Waits > 3) return false;
    Window = Menu->GetBarControl();
    if (Window) {
      EXPECT_GT(Side.N, 0);
      const TRect L = LinkOf(Menu->ItemLinks(), Entry)->GetItemRect();
      EXPECT_EQ(L.Left, TdxBarSubMenuControl::FrameSize + 24);
      const TPoint S = Window->ClientToScreen({TdxBarSubMenuControl::FrameSize + 10, Window->ClientHeight() / 2});
      EXPECT_EQ(HeadlessDisplay().ScreenPixel(S.X, S.Y), RGB(0, 0xFF, 0));
      TRect Area = Window->BoundsRect();
      HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("bars-popup-sidebar.png"), &Area);
      HeadlessDisplay().KeyPress(VK_ESCAPE);
    }
    return true;
  });
  Menu->PopupAt(200, 150);
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_NE(Window, nullptr);
}

// A popup menu with UseOwnFont measures and draws its entries in its Font;
// without it the manager's font applies.
TEST_F(BarOwnLookTest, PopupMenuDrawsWithItsOwnFont) {
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  auto* Menu = new TdxBarPopupMenu(Form);
  auto* Entry = new TdxBarButton(Form);
  Entry->SetCaption("Entry");
  Menu->ItemLinks()->AddItem(Entry);
  auto RowOf = [&](bool Own) {
    Menu->SetUseOwnFont(Own);
    TRect Row{};
    Integer TextSize = 0;
    int Waits = 0;
    HeadlessDisplay().SetIdleHandler([&] {
      if (++Waits > 3) return false;
      if (TdxBarSubMenuControl* W = Menu->GetBarControl()) {
        Row = LinkOf(Menu->ItemLinks(), Entry)->GetItemRect();
        TextSize = W->TextSize();
        if (Own) {
          TRect Area = W->BoundsRect();
          HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("bars-popup-ownfont.png"), &Area);
        }
        HeadlessDisplay().KeyPress(VK_ESCAPE);
      }
      return true;
    });
    Menu->PopupAt(200, 150);
    HeadlessDisplay().SetIdleHandler(nullptr);
    return std::pair{Row, TextSize};
  };
  const auto [Plain, PlainText] = RowOf(false);
  auto Big = std::make_unique<TFont>();
  Big->SetName(M->Font()->GetName());
  Big->SetHeight(-28);
  Menu->SetFont(Big.get());
  EXPECT_TRUE(Menu->GetUseOwnFont()) << "setting the font sets UseOwnFont";
  const auto [Own, OwnText] = RowOf(true);
  EXPECT_GT(OwnText, PlainText + 10);
  EXPECT_GT(Own.Height(), Plain.Height() + 10);
  EXPECT_GT(Own.Width(), Plain.Width()) << "the caption is measured in the larger font";
}

// A bar's own font: a change of it makes it the bar's own, the window
// measures and draws with it (taller items, the edit fields' height from
// its handle), the manager's font no longer reaches it; giving it up takes
// the manager's font back.
TEST_F(BarOwnLookTest, ABarsOwnFontSizesItsWindow) {
  auto* Edit = new TdxBarEdit(Form);
  Edit->SetCaption("Find");
  Edit->SetWidth(80);
  Bar->ItemLinks()->AddItem(Edit);
  // Scaled handles take the system's height; unscaled ones the font's.
  M->SetScaled(false);
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  TdxBarControl* W = WindowOf(Bar);
  ASSERT_NE(W, nullptr);
  EXPECT_FALSE(Bar->GetUseOwnFont());
  EXPECT_EQ(W->FontHandle(), M->BarFontHandle());
  EXPECT_EQ(W->BarFont(), M->Font());
  const Integer PlainHeight = W->GetHeight(), PlainEdit = W->EditHeight();
  Bar->GetFont()->SetHeight(-26);
  Settle();
  EXPECT_TRUE(Bar->GetUseOwnFont());
  ASSERT_NE(Bar->FontHandle(), nullptr);
  EXPECT_EQ(W->FontHandle(), Bar->FontHandle());
  EXPECT_EQ(W->BarFont(), Bar->GetFont());
  EXPECT_GT(W->GetHeight(), PlainHeight + 10);
  EXPECT_GT(W->EditHeight(), PlainEdit + 10);
  const Integer OwnHeight = W->GetHeight();
  M->Font()->SetHeight(-12);
  Settle();
  EXPECT_EQ(Bar->GetFont()->GetHeight(), -26) << "the manager's font does not reach a bar with its own";
  EXPECT_EQ(W->GetHeight(), OwnHeight);
  Bar->SetUseOwnFont(false);
  Settle();
  EXPECT_EQ(Bar->GetFont()->GetHeight(), -12);
  EXPECT_EQ(Bar->FontHandle(), nullptr);
  EXPECT_LT(W->GetHeight(), OwnHeight - 10);
  EXPECT_EQ(W->FontHandle(), M->BarFontHandle());
}

// A floating bar's window takes the bar's opacity (a layered window with
// that alpha); docked it is opaque again, and 255 leaves it unlayered.
TEST_F(BarOwnLookTest, AFloatingBarTakesItsOpacity) {
  Bar->SetAlphaBlendValue(160);
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  auto Alpha = [&]() -> int {
    TdxBarControl* W = WindowOf(Bar);
    if (!W || !W->HandleAllocated()) return -1;
    BYTE A = 0;
    DWORD Flags = 0;
    if (!GetLayeredWindowAttributes(W->Handle(), nullptr, &A, &Flags)) return 255;
    EXPECT_EQ(Flags, LWA_ALPHA);
    EXPECT_NE(GetWindowLongPtrA(W->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    return A;
  };
  EXPECT_EQ(Alpha(), 255) << "a docked bar is opaque";
  Bar->SetDockingStyle(dsNone);
  Settle();
  ASSERT_EQ(WindowOf(Bar)->DockingStyle(), dsNone);
  EXPECT_EQ(Alpha(), 160);
  Bar->SetAlphaBlendValue(90);
  EXPECT_EQ(Alpha(), 90);
  Bar->SetAlphaBlendValue(255);
  EXPECT_EQ(Alpha(), 255);
  EXPECT_EQ(GetWindowLongPtrA(WindowOf(Bar)->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  Bar->SetAlphaBlendValue(40);
  Bar->SetDockingStyle(dsTop);
  Settle();
  EXPECT_EQ(Alpha(), 255);
  EXPECT_EQ(Bar->GetAlphaBlendValue(), 40);
}

// A sub-item's menu has the sub-item's side bar, painted through its
// OnPaintBar; opening and closing it fire OnPopup and OnCloseUp.
TEST_F(BarOwnLookTest, SubItemSideBarAndItsMenuEvents) {
  auto* Sub = new TdxBarSubItem(Form);
  Sub->SetCaption("Menu");
  Bar->ItemLinks()->AddItem(Sub);
  auto* Entry = new TdxBarButton(Form);
  Entry->SetCaption("Entry");
  Sub->ItemLinks()->AddItem(Entry);
  Sub->SetBarSize(-3);
  EXPECT_EQ(Sub->GetBarSize(), 0);
  Sub->SetBarSize(20);
  struct TEvents : TObject {
    int Paints = 0, Popups = 0, CloseUps = 0;
    void Paint(TObject*, TCanvas* C, const TRect& R) {
      ++Paints;
      C->Brush()->SetColor(TColor(0xFF00FF));
      C->FillRect(R);
    }
    void Popup(TObject*) { ++Popups; }
    void CloseUp(TObject*) { ++CloseUps; }
  } E;
  Sub->OnPaintBar = TdxBarPaintSubMenuBarEvent(&E, &TEvents::Paint);
  Sub->OnPopup = TNotifyEvent(&E, &TEvents::Popup);
  Sub->OnCloseUp = TNotifyEvent(&E, &TEvents::CloseUp);
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  ClickScreen(CentreOf(Sub->GetLink(0)));
  Settle();
  TdxBarSubMenuControl* Menu = MenuOf(Sub);
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(E.Popups, 1);
  EXPECT_GT(E.Paints, 0);
  EXPECT_EQ(LinkOf(Sub->ItemLinks(), Entry)->GetItemRect().Left, TdxBarSubMenuControl::FrameSize + 20);
  const TPoint S = Menu->ClientToScreen({TdxBarSubMenuControl::FrameSize + 8, Menu->ClientHeight() / 2});
  EXPECT_EQ(HeadlessDisplay().ScreenPixel(S.X, S.Y), RGB(0xFF, 0, 0xFF));
  HeadlessDisplay().KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_EQ(MenuOf(Sub), nullptr);
  EXPECT_EQ(E.CloseUps, 1);
  HeadlessDisplay().KeyPress(VK_ESCAPE);
  Settle();
}

// A Lowered button is framed by the look's lowered border: two pixels
// longer and higher, the frame in the shadow colour, the face inside it.
TEST_F(BarOwnLookTest, LoweredButtonDrawsItsBorder) {
  auto* B = new TdxBarButton(Form);
  B->SetCaption("Low");
  B->SetPaintStyle(psCaption);
  Bar->ItemLinks()->AddItem(B);
  Bar->SetVisible(true);
  Form->Show();
  Settle();
  const TRect Before = B->GetLink(0)->GetItemRect();
  B->SetLowered(true);
  Settle();
  const TRect After = B->GetLink(0)->GetItemRect();
  EXPECT_EQ(After.Width(), Before.Width() + 2);
  EXPECT_EQ(After.Height(), Before.Height() + 2);
  TRect Area{WindowOf(Bar)->ClientToScreen({After.Left, After.Top}).X, WindowOf(Bar)->ClientToScreen({After.Left, After.Top}).Y, 0, 0};
  Area.Right = Area.Left + After.Width();
  Area.Bottom = Area.Top + After.Height();
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("bars-lowered.png"), &Area);
  for (const TPoint P : {TPoint{After.Left, (After.Top + After.Bottom) / 2}, TPoint{After.Right - 1, After.Top + 3},
                         TPoint{(After.Left + After.Right) / 2, After.Top},
                         TPoint{(After.Left + After.Right) / 2, After.Bottom - 1}})
    EXPECT_EQ(BarPixel(P), ColorToRGB(clBtnShadow)) << P.X << "," << P.Y;
  EXPECT_NE(BarPixel({After.Left + 1, After.Top + 1}), ColorToRGB(clBtnShadow));
}

}  // namespace

namespace {
// A placed dock site with its own picture and a sunken frame: the frame
// lies outside the client area, the picture fills the client area; the
// manager's border applies until the site has its own.
TEST_F(BarOwnLookTest, PlacedDockSiteWithItsOwnPictureAndSunkenFrame) {
  auto* Site = new TdxBarDockControl(Form);
  Site->SetParent(Form);
  Site->SetDockAlign(alBottom);
  Site->SetBounds(0, 150, 400, 40);
  // A short bar on the site gives it a row; the rest of the row shows the site.
  TdxBar* Short = M->Bars()->Add();
  Short->SetCaption("Short");
  auto* B = new TdxBarButton(Form);
  B->SetCaption("B");
  B->SetPaintStyle(psCaption);
  Short->ItemLinks()->AddItem(B);
  Short->SetDockControl(Site);
  Short->SetVisible(true);
  Form->Show();
  Settle();
  auto Pic = Halves();
  Site->SetBackgroundBitmap(Pic.get());
  M->SetSunkenBorder(true);
  Settle();
  ASSERT_TRUE(Site->HandleAllocated());
  EXPECT_TRUE(Site->GetSunkenBorder());
  EXPECT_EQ(Site->ClientWidth(), Site->GetWidth() - 2) << "the frame is outside the client area";
  TRect Area = Site->BoundsRect();
  const TPoint O = Form->ClientToScreen({Area.Left, Area.Top});
  Area = {O.X, O.Y, O.X + Site->GetWidth(), O.Y + Site->GetHeight()};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("bars-dock-sunken.png"), &Area);
  const auto At = [&](int X, int Y) { return HeadlessDisplay().ScreenPixel(Area.Left + X, Area.Top + Y); };
  EXPECT_EQ(At(0, Area.Height() / 2), ColorToRGB(clBtnShadow)) << "sunken: dark top-left";
  EXPECT_EQ(At(Area.Width() - 1, Area.Height() / 2), ColorToRGB(clBtnHighlight)) << "light bottom-right";
  // The picture is tiled from the client corner: left half red, right half blue.
  for (const Integer X : {Site->ClientWidth() - 9, Site->ClientWidth() - 13}) {
    const Integer Y = Site->ClientHeight() / 2;
    EXPECT_EQ(At(1 + X, 1 + Y), X % 8 < 4 ? RGB(0xFF, 0, 0) : RGB(0, 0, 0xFF)) << X;
  }
  // Its own border wins; giving it up takes the manager's again.
  Site->SetOwnSunkenBorder(false);
  Settle();
  EXPECT_EQ(Site->ClientWidth(), Site->GetWidth());
  Site->SetUseOwnSunkenBorder(false);
  Settle();
  EXPECT_EQ(Site->ClientWidth(), Site->GetWidth() - 2);
  // Its own colour survives the manager's dock colour.
  M->SetDockColor(clMaroon);
  EXPECT_EQ(Site->GetColor(), clMaroon);
  Site->SetOwnColor(clTeal);
  M->SetDockColor(clOlive);
  EXPECT_EQ(Site->GetColor(), clTeal);
  EXPECT_TRUE(Site->GetUseOwnColor());
}
}  // namespace
