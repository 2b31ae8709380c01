// The group, radio and progress editors on the demonstration form: read
// from its description, painted, and driven by clicks and keys.
#include <functional>
#include <string>
#include <vector>
#include "fields/blob/cxBlobEdit.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/FieldsTestSupport.h"

namespace {
class GroupsDemoTest : public FieldsDemoTest {
protected:
  void SetUp() override {
    FieldsDemoTest::SetUp();
    // The family's later editors sit below the first rows.
    Form->SetClientHeight(506);
    Pump();
  }
  template <class C>
  C* Get(const char* Name) {
    return sxtest::Named<C>(Form.get(), Name);
  }
};

TEST_F(GroupsDemoTest, TheDescriptionPlacesTheGroupAndProgressEditors) {
  TcxRadioGroup* R = Get<TcxRadioGroup>("RadioGroup");
  ASSERT_EQ(R->ButtonCount(), 5);
  EXPECT_EQ(R->GetItemIndex(), 1) << "the stored ItemIndex is applied once the form is read";
  EXPECT_EQ(R->GetEditValue().AsDouble(), 2);
  EXPECT_EQ(R->GetCaption(), "&Radio group");
  EXPECT_EQ(Get<TcxRadioGroup>("RadioSide")->GetAlignment(), alLeftCenter);
  EXPECT_EQ(Get<TcxProgressBar>("ProgressSolid")->GetPosition(), 50);
  EXPECT_EQ(Get<TcxProgressBar>("ProgressLEDs")->BarProperties()->GetBarStyle(), cxbsLEDs);
  EXPECT_EQ(Get<TcxProgressBar>("ProgressVertical")->BarProperties()->GetOrientation(), cxorVertical);
  Form->Repaint();
  Pump();
  TcxProgressBar* Solid = Get<TcxProgressBar>("ProgressSolid");
  const TRect& P = Solid->BarViewInfo()->ProgressRect;
  EXPECT_EQ(sxtest::PixelAt(Solid, P.Left + 3, P.Top + 2), ColorToRGB(clNavy));
  sxtest::SaveShot(Form.get(), "fields-demo-groups");
}

TEST_F(GroupsDemoTest, ClicksAndKeysReachEveryGroupEditor) {
  TcxRadioGroup* R = Get<TcxRadioGroup>("RadioGroup");
  TcxRadioGroup* Side = Get<TcxRadioGroup>("RadioSide");
  TcxRadioButton* Alone = Get<TcxRadioButton>("RadioAlone");
  const struct {
    const char* Why;
    void (*Act)(TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton*);
    bool (*Check)(TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton*);
  } Cases[] = {
      {"a click on an item checks it",
       [](TcxRadioGroup* R, TcxRadioGroup*, TcxRadioButton*) { sxtest::ClickAt(R->RadioButton(4), 20, 8); },
       [](TcxRadioGroup* R, TcxRadioGroup*, TcxRadioButton*) { return R->GetItemIndex() == 4; }},
      {"an arrow key moves to the item before",
       [](TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton*) { sxtest::Key(VK_LEFT); },
       [](TcxRadioGroup* R, TcxRadioGroup*, TcxRadioButton*) { return R->GetItemIndex() == 1; }},
      {"the side group's second item",
       [](TcxRadioGroup*, TcxRadioGroup* S, TcxRadioButton*) { sxtest::ClickAt(S->RadioButton(1), 20, 8); },
       [](TcxRadioGroup*, TcxRadioGroup* S, TcxRadioButton*) { return VarToStr(S->GetEditValue()) == "No"; }},
      {"the standalone button",
       [](TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton* A) { sxtest::ClickAt(A, 30, 8); },
       [](TcxRadioGroup*, TcxRadioGroup*, TcxRadioButton* A) { return A->GetChecked(); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    AdvanceClock(1000);
    C.Act(R, Side, Alone);
    Pump();
    EXPECT_TRUE(C.Check(R, Side, Alone));
  }
}
}  // namespace

namespace {
TEST_F(GroupsDemoTest, EachLookAndFeelKindGivesItsFrameAndButtons) {
  TcxRadioGroup* R = sxtest::Named<TcxRadioGroup>(Form.get(), "RadioGroup");
  const struct {
    TcxLookAndFeelKind Kind;
    TColor Frame;  // at the left edge, half way down
    const char* Why;
  } Cases[] = {
      {lfFlat, clBtnShadow, "flat: shadow outside"},
      {lfStandard, clBtnShadow, "standard: an etched line"},
      {lfUltraFlat, clBtnFace, "ultra-flat: no line"},
      {lfOffice11, clBtnFace, "Office 2003: no line"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    R->GetStyle()->GetLookAndFeel()->SetKind(C.Kind);
    Pump();
    Form->Repaint();
    Pump();
    EXPECT_EQ(sxtest::PixelAt(R, 0, 60), ColorToRGB(C.Frame));
    for (int I = 0; I < R->ButtonCount(); ++I)
      EXPECT_EQ(R->RadioButton(I)->GetLookAndFeel()->GetKind(), C.Kind) << "the buttons follow the group";
    // The checked item's glyph shows its dot where an unchecked one has none.
    TcxRadioButton* Checked = R->RadioButton(1);
    TcxRadioButton* Other = R->RadioButton(0);
    const TRect G = Checked->ButtonRect();
    const int Cx = (G.Left + G.Right) / 2, Cy = (G.Top + G.Bottom) / 2;
    EXPECT_NE(sxtest::PixelAt(Checked, Cx, Cy), sxtest::PixelAt(Other, Cx, Cy));
    sxtest::SaveShot(Form.get(), "fields-demo-groups-kind" + std::to_string(int(C.Kind)));
  }
}
}  // namespace

namespace {
// Every editor of the form takes what a user gives it: typing, a key or a
// click changes its value. The progress bars take no input and are left
// out.
TEST_F(GroupsDemoTest, EveryEditorOnTheFormTakesTypingOrAClick) {
  Form->SetClientHeight(700);
  Pump();
  auto TypeIn = [this](const char* Text) {
    return [this, Text](TcxCustomEdit* E) {
      E->SetFocus();
      Pump();
      sxtest::Type(Text);
    };
  };
  auto KeyIn = [this](WORD Vk) {
    return [this, Vk](TcxCustomEdit* E) {
      E->SetFocus();
      Pump();
      sxtest::Key(Vk);
    };
  };
  auto ClickIn = [](int X, int Y) { return [X, Y](TcxCustomEdit* E) { sxtest::ClickAt(E, X, Y); }; };
  // The BLOB memo: its popup opens on F4, takes a line and keeps it.
  auto BlobIn = [this](TcxCustomEdit* E) {
    auto* B = static_cast<TcxCustomBlobEdit*>(E);
    int Step = 0;
    D().SetIdleHandler([&] {
      if (!B->GetDroppedDown()) return true;
      if (Step == 0) sxtest::Type("blob");
      if (Step == 1) sxtest::Key(VK_RETURN, true);
      if (Step++ > 20) B->PopupWindow()->SetModalResult(mrCancel);
      return true;
    });
    B->SetFocus();
    Pump();
    sxtest::Key(VK_F4);
    Pump();
    D().SetIdleHandler(nullptr);
  };
  struct TCase {
    const char* Name;
    std::function<void(TcxCustomEdit*)> Act;
  };
  const TCase Cases[] = {
      {"TextLeft", TypeIn("ab")},
      {"TextRight", TypeIn("ab")},
      {"TextPassword", TypeIn("x")},
      {"MaskRegExpr", TypeIn("12")},
      {"ButtonEdit", TypeIn("xy")},
      {"SpinEdit", KeyIn(VK_UP)},
      {"TimeEdit", KeyIn(VK_UP)},
      {"CurrencyEdit", TypeIn("12")},
      {"HyperLink", TypeIn("example.org")},
      {"Memo", TypeIn("line")},
      {"ComboBox", TypeIn("zz")},
      {"ComboFixed", TypeIn("t")},
      {"CheckBox", ClickIn(8, 10)},
      {"CheckFlat", ClickIn(8, 10)},
      {"RadioGroup", [](TcxCustomEdit* E) { sxtest::ClickAt(static_cast<TcxRadioGroup*>(E)->RadioButton(3), 20, 8); }},
      {"BlobMemo", BlobIn},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* E = Get<TcxCustomEdit>(C.Name);
    if (!E) continue;
    AdvanceClock(1000);
    const AnsiString Before = VarToStr(E->GetEditValue());
    C.Act(E);
    Pump();
    // Leaving the editor posts what was typed.
    Get<TcxCustomEdit>("TextCenter")->SetFocus();
    Pump();
    EXPECT_NE(VarToStr(E->GetEditValue()), Before);
  }
  sxtest::SaveShot(Form.get(), "fields-demo-all");
}
}  // namespace

namespace {
// The whole form in each look-and-feel kind: every editor follows the kind
// its style is given, and the buttons of the combo, BLOB and spin editors
// show the kind.
TEST_F(GroupsDemoTest, TheWholeFormTakesEachLookAndFeelKind) {
  Form->SetClientHeight(700);
  Pump();
  const char* Probes[] = {"ComboBox", "BlobMemo", "SpinEdit", "CheckBox"};
  std::vector<std::vector<COLORREF>> Seen;
  for (TcxLookAndFeelKind Kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    SCOPED_TRACE(int(Kind));
    for (int I = 0; I < Form->ComponentCount(); ++I)
      if (auto* E = dynamic_cast<TcxCustomEdit*>(Form->Components(I))) E->GetStyle()->GetLookAndFeel()->SetKind(Kind);
    Pump();
    Form->Repaint();
    Pump();
    std::vector<COLORREF> Pixels;
    for (const char* Name : Probes) {
      auto* E = Get<TcxCustomEdit>(Name);
      ASSERT_NE(E, nullptr);
      EXPECT_EQ(E->GetStyle()->GetLookAndFeel()->GetKind(), Kind);
      const TRect B = E->EditViewInfo()->Buttons.empty() ? E->GetClientRect() : E->EditViewInfo()->Buttons.at(0)->Bounds;
      // The button's outer corner and a point just inside it.
      Pixels.push_back(sxtest::PixelAt(E, B.Left, B.Top));
      Pixels.push_back(sxtest::PixelAt(E, B.Left + 1, B.Top + 1));
      Pixels.push_back(sxtest::PixelAt(E, B.Right - 1, B.Bottom - 1));
    }
    Seen.push_back(Pixels);
    sxtest::SaveShot(Form.get(), "fields-demo-kind" + std::to_string(int(Kind)));
  }
  // The raised buttons of the standard kind against the flat ones of the
  // others (ultra-flat and Office 2003 may share their plain look).
  ASSERT_EQ(Seen.size(), 4u);
  EXPECT_NE(Seen[1], Seen[0]) << "standard against flat";
  EXPECT_NE(Seen[1], Seen[2]) << "standard against ultra-flat";
  EXPECT_NE(Seen[1], Seen[3]) << "standard against Office 2003";
  EXPECT_NE(Seen[0], Seen[2]) << "flat against ultra-flat";
}
}  // namespace
