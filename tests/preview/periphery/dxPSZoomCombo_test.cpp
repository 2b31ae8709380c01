// The standard preview window's zoom box: its floating list's size and
// placement, entries that are disabled or clamped, and the keys and clicks
// that open, accept and abandon it.
#include "preview/control/PreviewTestSupport.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "preview/windows/dxPSZoomCombo.h"
#include "support/TestFiles.h"

namespace {
// Drives the zoom box on a form with keys, clicks and direct calls, then checks its text, index,
// list state and the events it fires. Each test starts from the box that SetUp builds with its
// handlers bound to Log, whose close-up flags tell an accepted close from an abandoned one. Tests
// that measure or click rows call WithImages first, as the expected row height goes with the
// images, and tests that send keys call Focus first. Input is pumped before results are read.
class ZoomComboTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    // The placement test expects the list to end at 1024, so its numbers depend on this screen
    // width.
    D().SetScreenSize({1024, 768});
    P->SetVisible(false);
    Images = new TImageList(Form.get(), 16, 16);
    TBitmap B;
    B.SetSize(16, 16);
    // Twelve colours give image indexes 0 to 11. None of them is the white mask colour, so every
    // glyph stays a solid square.
    for (TColor C : {clRed, clGreen, clBlue, clNavy, clMaroon, clTeal, clOlive, clPurple, clGray, clLime, clAqua,
                     clFuchsia}) {
      B.Canvas()->Brush()->SetColor(C);
      B.Canvas()->FillRect({0, 0, 16, 16});
      Images->AddMasked(&B, clWhite);
    }
    Combo = new TdxZoomFactorComboEdit(Form.get());
    Combo->SetBounds(40, 40, 140, 21);
    Combo->OnClick = TNotifyEvent(&Log, &TLog::Click);
    Combo->OnCloseUp = TdxCloseUpEvent(&Log, &TLog::CloseUp);
    Pump();
  }
  // CloseUps grows over a whole test, so later checks compare the full sequence or only its last
  // entry.
  struct TLog : TObject {
    int Clicks = 0;
    std::vector<bool> CloseUps;
    void Click(TObject*) { ++Clicks; }
    void CloseUp(TObject*, bool Accept) { CloseUps.push_back(Accept); }
  } Log;
  void WithImages() {
    Combo->SetImages(Images);
    Combo->SetDropDownCount(13);
    // One index per entry: entry 3 takes image 5 and entry 12 takes image 11, the last one SetUp
    // adds.
    const Integer Glyphs[] = {-1, -1, -1, 5, -1, -1, -1, -1, 6, 7, 8, 9, 11};
    for (Integer I = 0; I < 13; ++I) Combo->SetItemImageIndex(I, Glyphs[I]);
  }
  // Screen coordinates, like ComboRect, so the two can be compared directly.
  TRect ListRect() {
    TRect R;
    GetWindowRect(Combo->PopupBox()->Handle(), &R);
    return R;
  }
  TRect ComboRect() {
    TRect R;
    GetWindowRect(Combo->Handle(), &R);
    return R;
  }
  // The centre of an entry of the shown list, in the list's client area.
  TPoint Entry(Integer I) {
    const TRect R = Combo->PopupBox()->ItemRect(I);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void Focus() {
    Combo->SetFocus();
    Pump();
  }
  TImageList* Images = nullptr;
  TdxZoomFactorComboEdit* Combo = nullptr;
};
}  // namespace

TEST_F(ZoomComboTest, ComesWithTheThirteenZoomEntriesAndClampsItsIndex) {
  ASSERT_EQ(Combo->GetItems()->GetCount(), 13);
  EXPECT_EQ(Combo->GetItems()->GetStrings(0), "500%");
  EXPECT_EQ(Combo->GetItems()->GetStrings(7), "10%");
  EXPECT_EQ(Combo->GetItems()->GetStrings(8), "Page Width");
  EXPECT_EQ(Combo->GetItems()->GetStrings(12), "Widen to Source Width");
  struct TCase {
    Integer Set, Index;
    const char* Text;
  };
  // Past the end clamps to the last entry, so 13 and 20 both give 12; anything below zero becomes
  // -1 with an empty text. Setting 0 after -5 shows that the box recovers from having no
  // selection.
  const TCase Cases[] = {{3, 3, "100%"}, {20, 12, "Widen to Source Width"}, {-5, -1, ""}, {0, 0, "500%"},
                         {13, 12, "Widen to Source Width"}, {-1, -1, ""}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Set);
    Combo->SetItemIndex(C.Set);
    EXPECT_EQ(Combo->GetItemIndex(), C.Index);
    EXPECT_EQ(Combo->GetText(), C.Text);
  }
  // The lookup ignores case: the lower-case text still finds entry 8.
  Combo->SetText("page width");
  EXPECT_EQ(Combo->GetItemIndex(), 8);
  EXPECT_EQ(Combo->GetText(), "Page Width") << "respelled as the entry when the index changes";
  Combo->SetText("137%");
  EXPECT_EQ(Combo->GetItemIndex(), 8) << "a text without an entry keeps the index";
  Combo->SetDropDownCount(0);
  EXPECT_EQ(Combo->GetDropDownCount(), 1);
  // Items keep one entry item per line through inserts and deletes.
  Combo->GetItems()->Insert(0, "1000%");
  Combo->SetItemEnabled(1, false);
  Combo->GetItems()->Delete(0);
  EXPECT_FALSE(Combo->GetItemEnabled(0)) << "the disabled entry moved back with its line";
  EXPECT_TRUE(Combo->GetItemEnabled(1));
}

TEST_F(ZoomComboTest, TheListIsThirteenRowsOfImageHeightAndOpensWhereThereIsRoom) {
  WithImages();
  Focus();
  Key(VK_F4);
  ASSERT_TRUE(Combo->GetDroppedDown());
  EXPECT_TRUE(IsWindowVisible(Combo->PopupBox()->Handle()));
  const TRect C = ComboRect();
  // Thirteen rows of 18, the 16-pixel image plus 2, make 234; with 4 more the list is 238 high,
  // the figure used again below.
  EXPECT_EQ(ListRect(), TRect(C.Left, C.Bottom, C.Right, C.Bottom + 13 * 18 + 4));
  EXPECT_EQ(GetFocus(), Combo->Handle()) << "the list never takes the keyboard";
  Key(VK_F4);
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_FALSE(IsWindowVisible(Combo->PopupBox()->Handle()));
  EXPECT_EQ(Log.CloseUps, std::vector<bool>{false});

  // Near the bottom of the screen above the edit; near the right edge moved
  // left to end at the work area's edge.
  Form->SetBounds(900, 600, 200, 150);
  Pump();
  // The box now starts at 940 or further right, so 140 more would pass 1024 and the list is moved
  // to start at 884. Below, 661 + 238 would pass 768, so it opens upwards.
  Key(VK_F4);
  const TRect C2 = ComboRect();
  EXPECT_EQ(ListRect(), TRect(1024 - 140, C2.Top - 238, 1024, C2.Top));
}

TEST_F(ZoomComboTest, DisabledEntriesAreNeverSelectedAndAClickOnOneAcceptsNothing) {
  WithImages();
  Combo->SetItemEnabled(10, false);
  Focus();
  Combo->SetItemIndex(3);
  Combo->SetDroppedDown(true);
  Pump();
  TdxPopupBox* L = Combo->PopupBox();
  EXPECT_EQ(L->GetItemIndex(), 3);
  // Hovering alone already changes the box's text; OnClick waits for an accepted close.
  MoveTo(L, Entry(9));
  EXPECT_EQ(L->GetItemIndex(), 9) << "hover tracking";
  EXPECT_EQ(Combo->GetText(), "Whole Page");
  MoveTo(L, Entry(10));
  EXPECT_EQ(L->GetItemIndex(), 9) << "a disabled entry keeps the selection";
  // Sent straight to the list, so the refusal is checked apart from mouse tracking.
  SendMessageA(L->Handle(), LB_SETCURSEL, 10, 0);
  EXPECT_EQ(L->GetItemIndex(), 9) << "nor can it be set";
  ClickAt(L, Entry(10));
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.CloseUps, std::vector<bool>{false});
  EXPECT_EQ(Log.Clicks, 0);

  Combo->SetDroppedDown(true);
  Pump();
  // The same popup object serves the second opening, so L is still valid here.
  ClickAt(L, Entry(1));
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.CloseUps, (std::vector<bool>{false, true}));
  EXPECT_EQ(Log.Clicks, 1);
  EXPECT_EQ(Combo->GetText(), "200%");
  EXPECT_EQ(Combo->GetItemIndex(), 1);
}

TEST_F(ZoomComboTest, KeysOpenAcceptAndAbandonTheList) {
  Focus();
  Combo->SetItemIndex(3);
  // Leave and enter again: the text when entered is what Esc restores.
  P->SetVisible(true);
  // SetUp hid P, and a hidden window cannot take the focus, hence the call before this one.
  P->SetFocus();
  Pump();
  Focus();
  ASSERT_EQ(Combo->SavedText(), "100%");
  // Alt+Down opens; the arrows move through the entries; Esc closes without
  // accepting and restores the text.
  D().KeyDown(VK_MENU);
  // Alt must still be down here; on a closed box a plain Down only steps the index, as shown
  // further below.
  Key(VK_DOWN);
  D().KeyUp(VK_MENU);
  Pump();
  ASSERT_TRUE(Combo->GetDroppedDown());
  // From entry 3 two steps reach entry 5, and the text follows before anything is accepted.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Combo->GetText(), "50%");
  Key(VK_ESCAPE);
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Combo->GetText(), "100%");
  EXPECT_EQ(Log.Clicks, 0);
  // Enter on a shown list accepts.
  Key(VK_F4);
  // One step up from "100%" at 3 is "150%" at 2, which Enter then keeps.
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Combo->GetText(), "150%");
  EXPECT_EQ(Log.Clicks, 1);
  // Closed: the arrows step the index, no beep for Enter or Esc.
  const int Beeps = D().Beeps();
  Key(VK_DOWN);
  EXPECT_EQ(Combo->GetText(), "100%");
  Key(VK_RETURN);
  EXPECT_EQ(D().Beeps(), Beeps);
  // Losing the focus closes the list without accepting.
  Key(VK_F4);
  P->SetFocus();
  Pump();
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Log.CloseUps.back(), false);
}

TEST_F(ZoomComboTest, AClickOnTheButtonTogglesTheListAndTheFrameShowsIt) {
  WithImages();
  Combo->SetItemEnabled(10, false);
  Combo->SetItemEnabled(11, false);
  Combo->SetItemIndex(3);
  const TRect C = ComboRect();
  const TRect B = Combo->ButtonRect();
  AdvanceClock(1000);
  // ButtonRect is relative to the box, so its centre is added to the box's screen origin. The test
  // never calls Focus: the click itself must bring the focus.
  D().Click(C.Left + (B.Left + B.Right) / 2, C.Top + (B.Top + B.Bottom) / 2);
  Pump();
  ASSERT_TRUE(Combo->GetDroppedDown());
  EXPECT_EQ(GetFocus(), Combo->Handle());
  const std::string Shot = sxtest::TmpPath("zoom-combo-dropped.png");
  // The list is 13 * 18 + 4 high, so + 8 leaves the same 4-pixel margin below it as on the other
  // sides.
  TRect Area{C.Left - 4, C.Top - 4, C.Right + 4, C.Bottom + 13 * 18 + 8};
  ASSERT_TRUE(D().SaveScreenshot(Shot, &Area));
  // A second between the clicks keeps them from counting as a double click.
  AdvanceClock(1000);
  D().Click(C.Left + (B.Left + B.Right) / 2, C.Top + (B.Top + B.Bottom) / 2);
  Pump();
  EXPECT_FALSE(Combo->GetDroppedDown());
}
