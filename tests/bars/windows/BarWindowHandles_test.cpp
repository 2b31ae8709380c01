// A bar window's handle: made anew for another owner window, and the weak
// links that callers take on a bar window while a call may free it.
#include "../extitems/ExtItemsTestSupport.h"

#include <functional>

#include "bars/customize/dxBarCustForm.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxClasses.h"

namespace {

class BarWindowHandlesTest : public ExtItemsWindowTest {
protected:
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
};

// A floating bar's window owned by no window is made anew when the form's
// window becomes its owner. The new window measures its text at once: the
// bar's text size and item rectangles stay what they were, not those of a
// font measured as nothing until the next layout.
TEST_F(BarWindowHandlesTest, ABarWindowMadeAnewForItsOwnerMeasuresItsTextAtOnce) {
  for (const char* Name : {"B1", "B2", "B3"}) Add<TdxBarButton>(Name, "Item with text");
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(700);
  Bar->SetFloatTop(400);
  Bar->GetFont()->SetHeight(-26);
  Show();
  TdxBarControl* W = Toolbar();
  ASSERT_NE(W, nullptr);
  ASSERT_TRUE(W->HandleAllocated());
  ASSERT_EQ(W->GetParentWindow(), nullptr);
  const HWND Before = W->Handle();
  const Integer TextSize = W->TextSize();
  const TRect Item = Bar->ItemLinks()->GetItem(0)->GetItemRect();
  ASSERT_GT(TextSize, 30) << "the bar's large font";
  W->SetParentWindow(Form->Handle());
  ASSERT_TRUE(W->HandleAllocated());
  EXPECT_NE(W->Handle(), Before) << "a new owner makes the window anew";
  EXPECT_EQ(W->TextSize(), TextSize);
  EXPECT_EQ(Bar->ItemLinks()->GetItem(0)->GetItemRect(), Item);
  EXPECT_GT(W->Canvas()->TextWidth("Item with text"), TextSize) << "the canvas draws on the new window";
  Settle();
  EXPECT_EQ(W->TextSize(), TextSize);
  EXPECT_EQ(Bar->ItemLinks()->GetItem(0)->GetItemRect(), Item);
}

// A call that may free the bar window it runs on takes a weak link first:
// once the window is freed the link reports it gone, for every kind of bar
// window (a stale "alive" would send the call on into freed memory).
TEST_F(BarWindowHandlesTest, AGuardReportsAFreedBarWindowGone) {
  Add<TdxBarButton>("B1", "Item");
  auto* Popup = new TdxBarPopupMenu(Form);
  Popup->SetBarManager(M);
  Show();
  struct TCase {
    const char* Kind;
    std::function<TObject*()> Make;
    std::function<void(TObject*)> Free;
  };
  const auto Delete = [](TObject* O) { delete O; };
  const TCase Cases[] = {
      {"a sub-menu window", [&]() -> TObject* { return new TdxBarSubMenuControl(M); }, Delete},
      {"a date navigator", [&]() -> TObject* { return new TdxBarDateNavigator(Form, nullptr, false); }, Delete},
      {"the sub-menu editor", [&]() -> TObject* { return new TdxBarSubMenuEditor(Popup->ItemLinks()); }, Delete},
      // Last: the toolbar's window goes with its bar.
      {"a toolbar's window", [&]() -> TObject* { return Window(); },
       [&](TObject*) {
         delete Bar;
         Bar = nullptr;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Kind);
    TObject* W = C.Make();
    ASSERT_NE(W, nullptr);
    TcxObjectLinkGuard Alive(W);
    EXPECT_TRUE(Alive.Alive());
    C.Free(W);
    Settle();
    EXPECT_FALSE(Alive.Alive());
  }
}

}  // namespace
