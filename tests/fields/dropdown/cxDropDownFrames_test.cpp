// The frame of each drop-down kind's popup with default styles: the
// popup's border style follows its editor's border, and the frame is
// drawn, compared with a reviewed golden at the frame's corners and the
// middles of its edges (tests/fixtures/fields/dropdown/frame-*.png: the
// open popup of each kind under its editor).
#include <string>
#include "fields/dropdown/DropDownTest.h"
#include "fields/blob/cxBlobEdit.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/GoldenPictures.h"

namespace {
using PBS = TcxEditPopupBorderStyle;

class DropDownFramesTest : public DropDownFormTest {
protected:
  void TearDown() override {
    D().SetIdleHandler(nullptr);
    DropDownFormTest::TearDown();
  }
  // The popup's outline and a point inside each of its frame's edges and
  // corners, in the popup's coordinates.
  static std::vector<sxtest::TGoldenPoint> FramePoints(int W, int H) {
    return {{0, 0, "top left"},          {W / 2, 0, "top"},        {W - 1, 0, "top right"},
            {0, H / 2, "left"},          {W - 1, H / 2, "right"},  {0, H - 1, "bottom left"},
            {W / 2, H - 1, "bottom"},    {W - 1, H - 1, "bottom right"}};
  }
  // Opens the editor's popup and, while it is open, checks its border
  // style and its frame against the golden; then closes it.
  void CheckFrame(const char* Name) {
    auto* E = sxtest::Named<TcxCustomDropDownEdit>(Form.get(), Name);
    ASSERT_NE(E, nullptr) << Name;
    bool Checked = false;
    auto Check = [&] {
      Checked = true;
      TcxCustomEditPopupWindow* W = E->PopupWindow();
      EXPECT_EQ(W->GetBorderStyle(), PBS::epbsSingle) << "a single frame for an editor with a single border";
      const TRect R = W->BoundsRect();
      const TRect Screen{R.Left, R.Top, R.Right, R.Bottom};
      // The frame is not the popup's own background: the edges differ
      // from the pixel just inside them.
      EXPECT_NE(D().ScreenPixel(R.Left, R.Top + R.Height() / 2), D().ScreenPixel(R.Left + 3, R.Top + R.Height() / 2))
          << "the left edge is drawn";
      sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(std::string("fields/dropdown/frame-") + Name + ".png"),
                                        Screen, FramePoints(R.Width(), R.Height()));
    };
    D().SetIdleHandler([&] {
      if (!Checked && E->GetDroppedDown()) {
        Check();
        // A popup that takes the focus runs its own loop until it hides.
        if (E->ActiveDropDownProperties()->PopupTakesFocus()) E->PopupWindow()->SetModalResult(mrCancel);
      }
      return true;
    });
    Open(E);
    D().SetIdleHandler(nullptr);
    if (!Checked && E->GetDroppedDown()) Check();
    EXPECT_TRUE(Checked) << Name << " opened";
    if (E->GetDroppedDown()) Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(E->GetDroppedDown());
  }
};

TEST_F(DropDownFramesTest, EveryKindsPopupDrawsItsFrameWithDefaultStyles) {
  MouseAway();
  for (const char* Name : {"ComboBox", "PopupEdit", "ImageCombo", "MRUEdit", "BlobMemo", "CalcEdit", "DateEdit"}) {
    SCOPED_TRACE(Name);
    CheckFrame(Name);
  }
}

// The default popup frame by the editor's border, and in place by the
// look and feel of its host.
TEST_F(DropDownFramesTest, TheDefaultPopupBorderFollowsTheEditorsBorderOrInPlaceItsLookAndFeel) {
  using EBS = TcxEditBorderStyle;
  auto* Combo = sxtest::Named<TcxComboBox>(Form.get(), "ComboBox");
  TcxCustomEditProperties* P = Combo->GetProperties();
  auto* Style = static_cast<TcxCustomEditStyle*>(Combo->Styles()->Normal());
  struct TBorderCase {
    EBS Border;
    PBS Want;
  };
  const TBorderCase ByBorder[] = {
      {EBS::ebsNone, PBS::epbsFlat},          {EBS::ebsSingle, PBS::epbsSingle}, {EBS::ebsThick, PBS::epbsSingle},
      {EBS::ebsFlat, PBS::epbsFlat},          {EBS::ebs3D, PBS::epbsSingle},     {EBS::ebsUltraFlat, PBS::epbsSingle},
      {EBS::ebsOffice11, PBS::epbsSingle},
  };
  for (const TBorderCase& C : ByBorder) {
    SCOPED_TRACE(int(C.Border));
    auto D = P->CreateViewData(Style, /*AIsInplace=*/false);
    EXPECT_EQ(D->GetPopupBorderStyle(C.Border), C.Want);
  }
  struct TKindCase {
    TcxLookAndFeelKind Kind;
    PBS Want;
  };
  const TKindCase ByKind[] = {
      {lfFlat, PBS::epbsFlat}, {lfStandard, PBS::epbsFrame3D}, {lfUltraFlat, PBS::epbsSingle}, {lfOffice11, PBS::epbsSingle}};
  for (const TKindCase& C : ByKind) {
    SCOPED_TRACE(int(C.Kind));
    Style->GetLookAndFeel()->SetKind(C.Kind);
    auto D = P->CreateViewData(Style, /*AIsInplace=*/true);
    EXPECT_EQ(D->GetPopupBorderStyle(EBS::ebsSingle), C.Want);
  }
  Style->SetPopupBorderStyle(PBS::epbsFrame3D);
  EXPECT_EQ(P->CreateViewData(Style, false)->GetPopupBorderStyle(EBS::ebsNone), PBS::epbsFrame3D)
      << "a chosen style stands";
}
}  // namespace

namespace {
// While an in-place editor's popup is open, keys held with Alt or Ctrl and
// keys outside the characters belong to the popup: they skip the
// container's key handling (the click-key hook answers True for them).
TEST_F(DropDownFramesTest, AnInPlaceEditorWithItsPopupOpenKeepsModifiedAndNonCharacterKeys) {
  auto* InPlace = new TcxComboBox(Form.get(), /*AIsInplace=*/true);
  InPlace->SetParent(Form.get());
  InPlace->SetBounds(300, 560, 120, 20);
  InPlace->GetProperties()->GetItems()->Add("one");
  InPlace->GetProperties()->GetItems()->Add("two");
  auto* OnItsOwn = sxtest::Named<TcxComboBox>(Form.get(), "ComboBox");
  struct TCase {
    Word Key;
    TShiftState Shift;
    bool InPlaceOpen;  // the answer of the in-place editor with its popup open
    const char* Why;
  };
  const TCase Cases[] = {
      {'A', TShiftState{ssCtrl}, true, "Ctrl+A"},     {'X', TShiftState{ssAlt}, true, "Alt+X"},
      {VK_TAB, TShiftState{}, true, "Tab, below 32"}, {VK_RETURN, TShiftState{}, true, "Enter"},
      {'A', TShiftState{}, false, "a character"},     {VK_F2, TShiftState{}, false, "F2, a code within 32-255"},
  };
  Focus(InPlace);
  InPlace->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(InPlace->GetDroppedDown());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(InPlace->IsClickKey(C.Key, C.Shift), C.InPlaceOpen);
  }
  InPlace->SetDroppedDown(false);
  Pump();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_FALSE(InPlace->IsClickKey(C.Key, C.Shift)) << "closed";
  }
  Open(OnItsOwn);
  ASSERT_TRUE(OnItsOwn->GetDroppedDown());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_FALSE(OnItsOwn->IsClickKey(C.Key, C.Shift)) << "an editor on its own keeps the container's handling";
  }
  Key(VK_ESCAPE);
  Pump();
}
}  // namespace
