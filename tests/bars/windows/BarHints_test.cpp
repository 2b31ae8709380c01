// The bars' own hints: a second's rest on a toolbar button shows its short
// hint 20 pixels below the cursor, kept inside the work area (above the
// cursor near its bottom, moved left near its right edge), with the
// shortcut when asked, never for a disabled button unless asked, never
// while customizing, and not when the action's OnHint refuses it; moving on
// within 400 ms of a hint going shows the next one at once.
#include "SmallBarsForm.h"

#include "bars/windows/dxBarWindowsInternal.h"
#include "platform/forms/ActnList.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/ShortCuts.h"
#include "support/TestFiles.h"

namespace {

struct THintRefusal : TObject {
  int Calls = 0;
  void Refuse(AnsiString&, bool& CanShow) {
    ++Calls;
    CanShow = false;
  }
  void Rename(AnsiString& Hint, bool&) {
    ++Calls;
    Hint = "Renamed";
  }
};

class BarHintsTest : public SmallBarsTest {
protected:
  void SetUp() override {
    SmallBarsTest::SetUp();
    Tools = NewBar("Tools");
    Open = NewButton("Open", Tools->ItemLinks());
    Open->SetPaintStyle(psCaption);
    Open->SetHint("Open|Opens a document");
    Open->SetShortCut(TextToShortCut("Ctrl+O"));
    Plain = NewButton("Plain", Tools->ItemLinks());
    Plain->SetPaintStyle(psCaption);
    Plain->SetHint("");
    Save = NewButton("Save", Tools->ItemLinks());
    Save->SetPaintStyle(psCaption);
    Save->SetHint("Save");
    Application->HintShortCuts = false;
  }
  TPoint At(TdxBarItem* I) { return CentreOf(LinkOf(Tools->ItemLinks(), I)); }
  static bool HintShowing() { return dxBarHintWindow() && dxBarHintWindow()->IsHintShowing(); }
  static AnsiString HintText() { return dxBarHintWindow()->GetCaption(); }
  // Rests on an item until the show delay has passed.
  void RestOn(TdxBarItem* I) {
    MoveTo(At(I));
    Wait(1050);
  }

  TdxBar* Tools = nullptr;
  TdxBarButton *Open = nullptr, *Plain = nullptr, *Save = nullptr;
};

TEST_F(BarHintsTest, ShortHintBelowTheCursorAfterASecond) {
  ShowBars();
  const TPoint P = At(Open);
  MoveTo(P);
  Wait(900);
  EXPECT_FALSE(HintShowing());
  Wait(150);
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(HintText(), "Open");
  const TRect R = dxBarHintWindow()->BoundsRect();
  EXPECT_EQ(R.Left, P.X);
  EXPECT_EQ(R.Top, P.Y + 20);
  // It never takes the mouse.
  EXPECT_EQ(dxBarHintWindow()->Perform(WM_NCHITTEST, 0, 0), LRESULT(HTTRANSPARENT));
  {
    const TRect Area = dxBarHintWindow()->BoundsRect();
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barswin-hint.png"), &Area);
    // A raised outer edge: light top-left, dark bottom-right; the info colour inside.
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(Area.Left, Area.Top + 3), ColorToRGB(cl3DLight));
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(Area.Right - 1, Area.Top + 3), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(Area.Left + 1, Area.Top + 1), ColorToRGB(Application->HintColor));
  }
  // Hidden after ten seconds.
  Wait(10050);
  EXPECT_FALSE(HintShowing());
}

TEST_F(BarHintsTest, HintStaysInsideTheWorkArea) {
  ShowBars();
  TdxBarHintWindow* H = dxBarHintWindow();
  ASSERT_NE(H, nullptr);
  const TRect Work = Screen->WorkAreaRect();
  struct TCase {
    const char* Name;
    TPoint Cursor;
    bool Above, AtRightEdge;
  };
  for (const TCase& C : {TCase{"middle", {300, 300}, false, false},
                         TCase{"near the bottom", {300, Work.Bottom - 5}, true, false},
                         TCase{"near the right edge", {Work.Right - 3, 300}, false, true},
                         TCase{"bottom right corner", {Work.Right - 3, Work.Bottom - 5}, true, true}}) {
    SCOPED_TRACE(C.Name);
    H->ActivateHintAt({C.Cursor.X, C.Cursor.Y + 20}, "A hint of some length", M);
    Settle();
    const TRect R = H->BoundsRect();
    EXPECT_LE(R.Right, Work.Right);
    EXPECT_LE(R.Bottom, Work.Bottom);
    EXPECT_EQ(R.Top, C.Above ? C.Cursor.Y - R.Height() : C.Cursor.Y + 20);
    EXPECT_EQ(R.Left, C.AtRightEdge ? Work.Right - R.Width() : C.Cursor.X);
    H->ReleaseHandle();
  }
}

TEST_F(BarHintsTest, ShortCutsDisabledItemsCustomizingAndTheActionsOnHint) {
  ShowBars();
  // The shortcut with ShowShortCutInHint, or with the application's HintShortCuts.
  M->SetShowShortCutInHint(true);
  RestOn(Open);
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(HintText(), "Open (Ctrl+O)");
  MoveTo({5, 700});
  Wait(500);
  M->SetShowShortCutInHint(false);
  Application->HintShortCuts = true;
  RestOn(Open);
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(HintText(), "Open (Ctrl+O)");
  Application->HintShortCuts = false;
  MoveTo({5, 700});
  Wait(500);

  // A disabled button only with ShowHintForDisabledItems.
  Save->SetEnabled(false);
  RestOn(Save);
  EXPECT_TRUE(HintShowing());
  MoveTo({5, 700});
  Wait(500);
  M->SetShowHintForDisabledItems(false);
  RestOn(Save);
  EXPECT_FALSE(HintShowing());
  MoveTo({5, 700});
  Wait(500);
  Save->SetEnabled(true);

  // None while customizing.
  M->SetIsCustomizing(true);
  RestOn(Save);
  EXPECT_FALSE(HintShowing());
  M->SetIsCustomizing(false);
  MoveTo({5, 700});
  Wait(500);

  // The action's OnHint may change the hint or refuse it.
  auto* List = new TActionList(Form);
  auto* A = new TAction(Form);
  A->SetActionList(List);
  A->SetCaption("Save");
  A->SetHint("Save");
  Save->SetAction(A);
  THintRefusal Refusal;
  A->OnHint = TEvent<void(AnsiString&, bool&)>(&Refusal, &THintRefusal::Rename);
  RestOn(Save);
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(HintText(), "Renamed");
  MoveTo({5, 700});
  Wait(500);
  A->OnHint = TEvent<void(AnsiString&, bool&)>(&Refusal, &THintRefusal::Refuse);
  RestOn(Save);
  EXPECT_FALSE(HintShowing());
  EXPECT_EQ(Refusal.Calls, 2);
}

// Moving along the bar while a hint shows updates it at once; from an item
// with a hint over one without and on within 400 ms shows the third at once.
TEST_F(BarHintsTest, MovingOnShowsTheNextHintAtOnce) {
  ShowBars();
  RestOn(Open);
  ASSERT_TRUE(HintShowing());
  MoveTo(At(Save));
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(HintText(), "Save");
  MoveTo(At(Plain));
  EXPECT_FALSE(HintShowing());
  Wait(200);
  MoveTo(At(Open));
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(HintText(), "Open");
  // After a pause longer than 400 ms the next hint waits its second again.
  MoveTo(At(Plain));
  Wait(600);
  MoveTo(At(Save));
  EXPECT_FALSE(HintShowing());
  Wait(1050);
  EXPECT_TRUE(HintShowing());
  // Leaving the bars takes the hint away without arming the quick re-show:
  // back on an item at once, its hint waits its second too.
  const TPoint Off = Form->ClientToScreen({Form->ClientWidth() / 2, Form->ClientHeight() - 10});
  MoveTo(Off);
  EXPECT_FALSE(HintShowing());
  Wait(100);
  MoveTo(At(Open));
  EXPECT_FALSE(HintShowing());
  Wait(1050);
  EXPECT_TRUE(HintShowing());
}

}  // namespace
