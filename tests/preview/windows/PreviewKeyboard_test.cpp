// The preview window driven from the keyboard and the mouse as a user
// does: the menu bar through Alt and the mnemonics, Many Pages through the
// page chooser, a zoom typed into the combo, and the beep when a margin
// leaves the printable area.
#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/windows/dxBarItemControls.h"
#include "platform/forms/Screen.h"
#include "preview/controls/dxfmMnPg.h"
#include "printing/device/dxPrnDev.h"
#include "printing/device/dxPrnPg.h"
#include "tests/printing/device/DeviceTestSupport.h"
#include "support/FormInput.h"
#include "tests/printing/styles/StylesTestSupport.h"

namespace {

class PreviewKeyboardTest : public PreviewWindowTest {
protected:
  // The item's link on a bar.
  TdxBarItemLink* LinkOnBar(const char* ABar, TdxBarItem* AItem) {
    TdxBar* B = Window->BarByCaption(ABar);
    for (Integer I = 0; B && I < B->ItemLinks()->Count(); ++I)
      if (TdxBarItemLink* L = B->ItemLinks()->GetItem(I); L->GetItem() == AItem && L->Links()->BarControl())
        return L;
    return nullptr;
  }
  // Where a link of the item stands on a bar, in screen coordinates.
  TRect ItemOnBar(const char* ABar, TdxBarItem* AItem) {
    TdxBarItemLink* L = LinkOnBar(ABar, AItem);
    if (!L) return {};
    const TRect R = L->GetItemRect();
    const TPoint O = L->Links()->BarControl()->ClientToScreen({0, 0});
    return {O.X + R.Left, O.Y + R.Top, O.X + R.Right, O.Y + R.Bottom};
  }
  static TfmPageChooser* Chooser() {
    for (Integer I = Screen->FormCount() - 1; I >= 0; --I)
      if (auto* F = dynamic_cast<TfmPageChooser*>(Screen->Forms(I)); F && F->GetVisible()) return F;
    return nullptr;
  }
};

// Alt opens the menu bar's keyboard mode; V, Z and S walk View > Zoom >
// Setup, which opens the zoom dialog.
TEST_F(PreviewKeyboardTest, AltAndTheMnemonicsReachZoomSetup) {
  ASSERT_NE(Open(), nullptr);
  P()->SetFocus();
  Pump();
  AnsiString Shown;
  stylestest::Drive(
      [&] {
        D().KeyPress(VK_MENU);
        Pump();
        ASSERT_NE(GetActiveBarControl(), nullptr) << "the menu bar takes the keys";
        for (char C : {'V', 'Z', 'S'}) {
          D().KeyPress(WORD(C));
          Pump();
        }
      },
      {[&](TForm* F) {
        Shown = F->ClassName();
        F->SetModalResult(mrCancel);
      }});
  EXPECT_EQ(Shown, "TfmZoom");
  EXPECT_EQ(GetActiveBarControl(), nullptr) << "the menus are closed";
}

// Multiple Pages on the Standard bar drops the page chooser below the
// button; a sweep to the third column of the second row shows 3 x 2 pages.
TEST_F(PreviewKeyboardTest, ManyPagesChoosesThreeByTwo) {
  ASSERT_NE(Open(), nullptr);
  const TRect Button = ItemOnBar("Standard", Window->Item("bbZoomMultiplePages"));
  ASSERT_FALSE(Button.IsEmpty());
  std::vector<std::function<void()>> Steps;
  TfmPageChooser* F = nullptr;
  TRect ChooserAt{};
  auto Cell = [&](Integer C, Integer R) {
    const TRect Rc = F->CellRect(C, R);
    return TPoint{F->GetLeft() + Rc.Left + 5, F->GetTop() + Rc.Top + 5};
  };
  size_t Next = 0;
  int Idle = 0;
  D().SetIdleHandler([&] {
    F = Chooser();
    if (!F || Next >= 4) {
      ADD_FAILURE() << "no chooser, or still open";
      return false;
    }
    if (++Idle == 1) {
      GetWindowRect(F->Handle(), &ChooserAt);
      return true;
    }
    switch (Next++) {
      case 0: D().MouseDown(Cell(0, 0).X, Cell(0, 0).Y); break;
      case 1: D().MouseMove(Cell(1, 1).X, Cell(1, 1).Y); break;
      case 2: D().MouseMove(Cell(2, 1).X, Cell(2, 1).Y); break;
      default: D().MouseUp(Cell(2, 1).X, Cell(2, 1).Y); break;
    }
    return true;
  });
  ClickAt(Window, Window->ScreenToClient({(Button.Left + Button.Right) / 2, (Button.Top + Button.Bottom) / 2}));
  D().SetIdleHandler(nullptr);
  EXPECT_EQ(Next, 4u);
  EXPECT_EQ(ChooserAt.Top, Button.Bottom) << "the chooser drops below the button";
  EXPECT_EQ(P()->GetZoomMode(), pzmPages);
  EXPECT_EQ(P()->GetPageXCount(), 3);
  EXPECT_EQ(P()->GetPageYCount(), 2);
}

// "150%" typed into the zoom combo and Enter give 150 %; so does a number
// without the sign, and a text that is no number keeps the last zoom.
TEST_F(PreviewKeyboardTest, AZoomTypedIntoTheComboAppliesOnEnter) {
  ASSERT_NE(Open(), nullptr);
  const TRect Combo = ItemOnBar("Standard", Window->Item("cbxPredefinedZoom"));
  ASSERT_FALSE(Combo.IsEmpty());
  struct TCase {
    const char* Typed;
    Integer Zoom;
    const char* Shown;
  };
  for (const TCase& C : {TCase{"150%", 150, "150%"}, TCase{"75", 75, "75%"}, TCase{"wide", 75, "75%"}}) {
    // The edit area is left of the drop-down button.
    ClickAt(Window, Window->ScreenToClient({Combo.Left + (Combo.Right - Combo.Left) * 3 / 4 - 12,
                                            (Combo.Top + Combo.Bottom) / 2}));
    auto* Edit = dynamic_cast<TdxBarWinControl*>(LinkOnBar("Standard", Window->Item("cbxPredefinedZoom"))->Control());
    ASSERT_TRUE(Edit && Edit->Editing()) << C.Typed;
    const Integer Before = P()->GetZoomFactor();
    KeyChord('A', true);
    D().TypeText(C.Typed);
    Pump();
    EXPECT_EQ(P()->GetZoomFactor(), Before) << "nothing before Enter: " << C.Typed;
    D().KeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(P()->GetZoomFactor(), C.Zoom) << C.Typed;
    EXPECT_EQ(Window->cbxPredefinedZoom->GetText(), C.Shown) << C.Typed;
  }
}

// A margin dragged out of the printable area beeps once and shows the
// warning; dragged back it shows "Ready" without a beep. The printer keeps
// 6.4 mm of each edge unprinted.
TEST_F(PreviewKeyboardTest, LeavingThePrintableAreaBeepsOnce) {
  TFakePrinter F = devtest::FakePrinter("Edged", {devtest::Paper(DMPAPER_A4, "A4", 2100, 2970)});
  F.Capabilities.Papers[0].Margins = {64, 64, 64, 64};
  F.Printer.IsDefault = true;
  F.OutputFile = PdfFile;
  UsePrinters(spFake, {F});
  FreePrintDevice();
  ASSERT_TRUE(IsPrinterAvailable(true));
  ASSERT_NE(Open(), nullptr);
  Window->ApplyZoomText("Whole Page");
  P()->SetSelPageIndex(0);
  Link->GetRealPrinterPage()->FixMarginsToPrinter();
  Pump();
  TdxPreviewPageMargin* M = P()->GetMargins()->Header();
  auto LineY = [&] { return (M->LineBounds().Top + M->LineBounds().Bottom) / 2; };
  const Integer X = (P()->Pages(0)->Bounds().Left + P()->Pages(0)->Bounds().Right) / 2;
  // A drag inside the printable area first: no beep, "Ready".
  sxtest::DragFromTo(P(), {X, LineY()}, {X, LineY() + 6});
  Pump();
  ASSERT_TRUE(Window->GetMarginsValid());
  const int Beeps = D().Beeps();
  const Integer Home = LineY();
  // Up to the paper's edge: outside the printable area.
  const Integer Edge = P()->Pages(0)->Bounds().Top + 1;
  sxtest::DragFromTo(P(), {X, Home}, {X, Edge});
  Pump();
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  EXPECT_FALSE(Window->GetMarginsValid());
  EXPECT_EQ(StatusText(9), "One or more margins are set outside the printable area of the page");
  // Back inside.
  sxtest::DragFromTo(P(), {X, LineY()}, {X, Home});
  Pump();
  EXPECT_EQ(D().Beeps(), Beeps + 1) << "no second beep";
  EXPECT_TRUE(Window->GetMarginsValid());
  EXPECT_EQ(StatusText(9), "Ready");
}

}  // namespace
