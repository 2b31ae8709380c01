// Static, progress, large button and control container items: their rules,
// their sizes on a toolbar and what they draw.
#include "../BarsTestSupport.h"
#include "ExtItemsTestSupport.h"

#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

namespace {

// Exercises four kinds of toolbar items, first as bare items whose setters limit or refuse values,
// then as the controls a shown toolbar makes for them. The bare tests create an item, set
// properties and read them straight back. The window tests add items, call Show and only then
// fetch each control with ControlOf, because sizes and pixels are read from the shown bar. The
// split button and container tests call Settle after changing the shown bar, before they read the
// result.
class DrawnKindsTest : public BarsTest {};

TEST_F(DrawnKindsTest, ProgressPositionStaysInsideItsRange) {
  struct TStep {
    const char* Do;
    Integer Value, WantMin, WantMax, WantPos;
  };
  // The rows run in order on one item, so each starts from what the row before left and they
  // cannot be reordered. Min 50 lifts the position from 10 to 50; Max 20 then pulls both Min and
  // the position down to 20; Max 200 leaves those two at 20.
  const TStep Steps[] = {
      {"Position", 10, 0, 100, 10}, {"Min", 50, 50, 100, 50},  {"Max", 20, 20, 20, 20},
      {"Position", 99, 20, 20, 20}, {"Max", 200, 20, 200, 20}, {"Position", -5, 20, 200, 20},
      {"Min", 0, 0, 200, 20},
  };
  auto* P = NewItem<TdxBarProgressItem>("Progress");
  EXPECT_EQ(P->GetBorderStyle(), sbsLowered);
  for (const TStep& S : Steps) {
    SCOPED_TRACE(std::string(S.Do) + " " + std::to_string(S.Value));
    if (std::string(S.Do) == "Position") P->SetPosition(S.Value);
    else if (std::string(S.Do) == "Min") P->SetMin(S.Value);
    else P->SetMax(S.Value);
    EXPECT_EQ(P->GetMin(), S.WantMin);
    EXPECT_EQ(P->GetMax(), S.WantMax);
    EXPECT_EQ(P->GetPosition(), S.WantPos);
  }
}

TEST_F(DrawnKindsTest, StaticSizesAndIndentsAreNeverNegative) {
  auto* S = NewItem<TdxBarStatic>("Label");
  S->SetLeftIndent(-4);
  S->SetWidth(-1);
  EXPECT_EQ(S->GetLeftIndent(), 0);
  EXPECT_EQ(S->GetWidth(), 0);
  EXPECT_FALSE(S->CanClick());
  S->SetAllowClick(true);
  EXPECT_TRUE(S->CanClick());
  struct TCase {
    TdxBarStaticBorderStyle Style;
    Integer Width;
  };
  // The width counts one side only. The 2 of the etched style is what makes the etched label 4
  // pixels wider in the toolbar test below.
  for (const TCase& C : {TCase{sbsNone, 0}, {sbsLowered, 1}, {sbsRaised, 1}, {sbsEtched, 2}, {sbsBump, 2}}) {
    S->SetBorderStyle(C.Style);
    EXPECT_EQ(S->BorderWidth(), C.Width);
  }
}

TEST_F(DrawnKindsTest, LargeButtonKeepsItsImageIndexInStepUntilGivenItsOwn) {
  auto* B = NewItem<TdxBarLargeButton>("Large");
  // Until the small index is set by itself it follows the large one, so both become 5. Setting it
  // to 3 ends that link for good: the later 7 changes the large index and leaves 3 in place.
  B->SetLargeImageIndex(5);
  EXPECT_EQ(B->GetImageIndex(), 5);
  B->SetImageIndex(3);
  EXPECT_EQ(B->GetLargeImageIndex(), 5);
  EXPECT_FALSE(B->GetSyncImageIndex());
  B->SetLargeImageIndex(7);
  EXPECT_EQ(B->GetImageIndex(), 3);
  B->SetHeight(-3);
  EXPECT_EQ(B->GetHeight(), 0) << "a negative height is ignored";
}

TEST_F(DrawnKindsTest, OneControlCannotSitInTwoContainers) {
  auto* Edit = new TEdit(Form);
  Edit->SetName("Hosted");
  auto* A = NewItem<TdxBarControlContainerItem>("ContainerA");
  auto* B = NewItem<TdxBarControlContainerItem>("ContainerB");
  A->SetControl(Edit);
  // The second container must refuse the control, not take it over. The two checks that follow
  // show that the exception leaves both containers as they were.
  EXPECT_THROW(B->SetControl(Edit), Exception);
  EXPECT_EQ(A->GetControl(), Edit);
  EXPECT_EQ(B->GetControl(), nullptr);
  // The container still holds the edit here, so it has to drop its pointer when the edit is
  // destroyed, or GetControl would return a dangling one.
  delete Edit;
  EXPECT_EQ(A->GetControl(), nullptr) << "a freed control leaves its container";
  EXPECT_FALSE(A->CanClick());
  EXPECT_TRUE(A->IsHiddenInCommandList());
}

// ---------------------------------------------------------------------------
// On a toolbar

class DrawnKindsWindowTest : public ExtItemsWindowTest {};

TEST_F(DrawnKindsWindowTest, ItemsTakeTheirSizesAndDrawOnAToolbar) {
  Form->SetBounds(20, 40, 900, 200);
  auto* Holder = Add<TdxBarControlContainerItem>("Holder");
  auto* Large = Add<TdxBarLargeButton>("Large", "Large");
  auto* Label = Add<TdxBarStatic>("Label", "Status:");
  // The caption equals that of Label, so both texts are equally wide and a difference in control
  // width can only come from the border.
  auto* Etched = Add<TdxBarStatic>("Etched", "Status:");
  Etched->SetBorderStyle(sbsEtched);
  auto* Progress = Add<TdxBarProgressItem>("Progress", "Done");
  Progress->SetSmooth(true);
  Progress->SetColor(clRed);
  Progress->SetPosition(50);
  auto* Empty = Add<TdxBarProgressItem>("Empty", "Empty");
  Empty->SetMax(0);  // an empty range draws nothing filled, and no fault
  Show();
  sxtest::SaveShot(Form, "barscust-drawn");

  auto* LabelC = ControlOf<TdxBarStaticControl>(Label);
  auto* EtchedC = ControlOf<TdxBarStaticControl>(Etched);
  ASSERT_NE(LabelC, nullptr);
  ASSERT_NE(EtchedC, nullptr);
  EXPECT_EQ(EtchedC->GetWidth(), LabelC->GetWidth() + 4) << "an etched border adds 2 pixels on each side";
  EXPECT_FALSE(LabelC->CanSelect()) << "not hot-tracked without AllowClick";
  // The default height is asked for directly, with no Settle in between, so this check does not
  // depend on the bar being laid out again.
  Etched->SetHeight(30);
  EXPECT_EQ(EtchedC->CalcDefaultHeight(), 30) << "a fixed height as is, without the borders";

  auto* ProgressC = ControlOf<TdxBarProgressControl>(Progress);
  ASSERT_NE(ProgressC, nullptr);
  EXPECT_EQ(ProgressC->CalcDefaultWidth(),
            ProgressC->CalcContentWidth() + 152 + dxBarExtPainterOf(ProgressC)->GetProgressBarIndent());
  // BarRect gives the whole bar, filled or not. Position 50 in the range 0 to 100 ends the fill
  // about halfway, so probes 10 pixels in from either end stay clear of the edge.
  const TRect Bar = ProgressC->BarRect(Progress->GetLink(0)->GetItemRect());
  const Integer Mid = (Bar.Top + Bar.Bottom) / 2;
  EXPECT_EQ(Pixel({Bar.Left + 10, Mid}), clRed) << "filled up to the position";
  EXPECT_NE(Pixel({Bar.Right - 10, Mid}), clRed) << "empty beyond it";

  auto* LargeC = ControlOf<TdxBarLargeButtonControl>(Large);
  ASSERT_NE(LargeC, nullptr);
  // Text is measured on the window's own canvas, so the expected sizes follow its font. The width
  // has a floor of 30: a caption 10 pixels wide would give 26 and be raised to 30, one of 40
  // pixels gives 56.
  EXPECT_EQ(LargeC->GetHeight(), 26 + Window()->Canvas()->TextHeight("Qq") + 1);
  EXPECT_EQ(LargeC->GetWidth(), std::max(30, Window()->Canvas()->TextWidth("Large") + 16));

  auto* HolderC = ControlOf<TdxBarControlContainerControl>(Holder);
  ASSERT_NE(HolderC, nullptr);
  // Holder was never given a control, so it draws a placeholder. clBtnShadow is a system colour
  // and must be resolved to RGB before it can equal a pixel.
  const TRect H = Holder->GetLink(0)->GetItemRect();
  EXPECT_EQ(Pixel({H.Left, H.Top}), ColorToRGB(clBtnShadow)) << "the placeholder's frame";
}

// A large split button's arrow part on a toolbar is the manager's
// LargeButtonArrowWidth as the look adjusts it (one narrower in Flat),
// not the small buttons' arrow width.
TEST_F(DrawnKindsWindowTest, ALargeSplitButtonsArrowPartIsTheLooksLargeArrowWidth) {
  auto* Large = Add<TdxBarLargeButton>("Large", "Large");
  auto* Menu = new TdxBarPopupMenu(Form);
  Large->SetDropDownMenu(Menu);
  Show();
  auto* C = ControlOf<TdxBarLargeButtonControl>(Large);
  ASSERT_NE(C, nullptr);
  // Taken while the button is not yet a split button, so that whatever the width gains later is
  // the arrow part alone.
  const Integer Plain = C->GetWidth();
  Large->SetButtonStyle(bsDropDown);
  Settle();
  struct TCase {
    TdxBarManagerStyle Style;
    Integer Setting, Want;
  };
  for (const TCase& K : {TCase{bmsEnhanced, 13, 13}, TCase{bmsFlat, 13, 12}, TCase{bmsEnhanced, 17, 17}}) {
    SCOPED_TRACE(std::to_string(K.Setting) + (K.Style == bmsFlat ? " flat" : " enhanced"));
    M->SetStyle(K.Style);
    M->SetLargeButtonArrowWidth(K.Setting);
    Settle();
    // Looked up again after each change, so the test does not rely on the earlier control
    // surviving a change of style.
    C = ControlOf<TdxBarLargeButtonControl>(Large);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetArrowWidth(), K.Want);
    EXPECT_EQ(C->GetWidth(), Plain + K.Want);
  }
}

TEST_F(DrawnKindsWindowTest, ContainerPlacesItsControlOverTheLink) {
  auto* Edit = new TEdit(Form);
  Edit->SetName("Hosted");
  Edit->SetBounds(0, 0, 90, 20);
  auto* Holder = Add<TdxBarControlContainerItem>("Holder");
  Holder->SetControl(Edit);
  Show();
  auto* C = ControlOf<TdxBarControlContainerControl>(Holder);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetWidth(), 90);
  EXPECT_TRUE(C->Placed());
  // The edit starts with an owner but no parent. Once placed it is a child of the bar's window, so
  // its Left compares with the link's rectangle without conversion.
  EXPECT_EQ(Edit->GetParent(), Window());
  const TRect R = Holder->GetLink(0)->GetItemRect();
  EXPECT_EQ(Edit->GetLeft(), R.Left);
  EXPECT_TRUE(Edit->GetVisible());
  sxtest::SaveShot(Form, "barscust-container");
  // Form still owns the edit, so losing its parent does not free it and it can be examined
  // afterwards.
  Bar->SetVisible(false);
  Settle();
  EXPECT_EQ(Edit->GetParent(), nullptr) << "a hidden bar gives its hosted control up";
  EXPECT_FALSE(Edit->GetVisible());
}

}  // namespace
