// The container's own handling of three messages and of painting a copy:
// the arrow over the border whatever the control's cursor, the outline the
// window region would give clipping a copy, and a Ctl3D change refreshing
// the state.
#include "fields/FieldsTestSupport.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Cursors.h"

namespace {
using BS = TcxContainerBorderStyle;

// Tells whether a point was inside the clip region when the view info drew.
class TClipProbeViewInfo : public TcxContainerViewInfo {
public:
  void DrawOn(TcxCanvas* ACanvas) override {
    TopRightCornerVisible = PtVisible(ACanvas->GetDC(), Bounds.Right - 2, Bounds.Top + 1);
    TcxContainerViewInfo::DrawOn(ACanvas);
  }
  bool TopRightCornerVisible = false;
};

class TClipProbeContainer : public TcxContainer {
public:
  explicit TClipProbeContainer(TComponent* AOwner) : TcxContainer(AOwner) { RecreateViewInfo(); }
  TClipProbeViewInfo* Probe() const { return static_cast<TClipProbeViewInfo*>(ViewInfo()); }

protected:
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override {
    return std::make_unique<TClipProbeViewInfo>();
  }
};
}  // namespace

TEST_F(FieldsDemoTest, TheBorderShowsTheArrowWhateverTheControlsCursor) {
  TcxDemoContainer* C = Box("BorderThick");
  C->SetCursor(crHandPoint);
  MouseAway();
  sxtest::HoverAt(C, 0, 10);  // on the two-pixel frame
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint)) << "inside the frame the control's own cursor";
  MouseAway();
}

// A shadowed container's region leaves out the corner above the right
// shadow strip; a copy painted without the window clips to the same outline.
TEST_F(FieldsDemoTest, APaintedCopyIsClippedToTheContainersOutline) {
  auto* C = new TClipProbeContainer(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(300, 250, 80, 24);
  TcxContainerStyle* S = C->Styles()->Normal();
  S->SetBorderStyle(BS::cbsSingle);
  S->SetTransparentBorder(false);
  S->SetShadow(true);
  Pump();
  TBitmap Copy;
  Copy.SetSize(80, 24);
  C->PaintTo(Copy.Canvas()->GetHandle(), 0, 0);
  EXPECT_TRUE(C->Probe()->TopRightCornerVisible) << "a plain paint is the window's, clipped by its region";
  C->SetControlState(C->ControlState() + TControlState{csPaintCopy});
  C->PaintTo(Copy.Canvas()->GetHandle(), 0, 0);
  EXPECT_FALSE(C->Probe()->TopRightCornerVisible);
  C->SetControlState(C->ControlState() - TControlState{csPaintCopy});
}

TEST_F(FieldsDemoTest, ACtl3DChangeRefreshesTheState) {
  TcxDemoContainer* C = Box("BorderSingle");
  TcxContainerStyle* S = C->Styles()->Normal();
  S->BeginUpdate();
  S->SetBorderStyle(BS::cbsThick);  // held back until the update ends
  ASSERT_EQ(C->ViewInfo()->BorderStyle, BS::cbsSingle);
  C->Perform(CM_CTL3DCHANGED, 0, 0);
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsThick);
  S->EndUpdate();
}
