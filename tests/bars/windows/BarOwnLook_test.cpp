// A bar's own colour and background picture, and a popup menu's picture
// and side bar: set by the program or a form description, drawn behind the
// items instead of the look's own background.
#include "BarWindowsTestSupport.h"

#include "../BarsGolden.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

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
  HeadlessDisplay().SaveScreenshot(std::string(SX_SOURCE_DIR) + "/build/bars-own-colour-bitmap.png", &Area);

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
      HeadlessDisplay().SaveScreenshot(std::string(SX_SOURCE_DIR) + "/build/bars-popup-sidebar.png", &Area);
      HeadlessDisplay().KeyPress(VK_ESCAPE);
    }
    return true;
  });
  Menu->PopupAt(200, 150);
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_NE(Window, nullptr);
}

}  // namespace
