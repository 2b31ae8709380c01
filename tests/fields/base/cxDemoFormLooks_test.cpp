// The demonstration form as a whole in each look-and-feel kind: the root
// look and feel switches every editor that does not choose its own kind,
// and the form's picture is compared with a reviewed golden
// (tests/fixtures/fields/demo-<kind>.png, the whole form) at chosen
// pixels of every editor: its top-left border corner, the middle of its
// top border and a point near its right edge, where the buttons of the
// button kinds sit.
#include <string>
#include <utility>
#include <vector>
#include "fields/FieldsTestSupport.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "support/GoldenPictures.h"

namespace {

class DemoFormLooksTest : public FieldsDemoTest {
protected:
  void TearDown() override {
    GetRootLookAndFeel()->SetKind(FSavedKind);
    FieldsDemoTest::TearDown();
  }
  TcxLookAndFeelKind FSavedKind = GetRootLookAndFeel()->GetKind();
};

TEST_F(DemoFormLooksTest, TheWholeFormInEachLookAndFeelKind) {
  struct TKind {
    TcxLookAndFeelKind Kind;
    const char* Name;
  };
  const TKind Kinds[] = {{lfFlat, "flat"}, {lfStandard, "standard"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  MouseAway();
  std::vector<std::pair<TControl*, TPoint>> Points;
  for (int I = 0; I < Form->ControlCount(); ++I) {
    auto* E = dynamic_cast<TcxContainer*>(Form->Controls(I));
    if (!E || !E->GetVisible()) continue;
    const int W = E->GetWidth(), H = E->GetHeight();
    if (W < 8 || H < 8) continue;
    Points.push_back({E, {1, 1}});
    Points.push_back({E, {W / 2, 1}});
    Points.push_back({E, {W - 5, H / 2}});
  }
  ASSERT_GT(Points.size(), 60u) << "the form's editors";
  for (const TKind& K : Kinds) {
    SCOPED_TRACE(K.Name);
    GetRootLookAndFeel()->SetKind(K.Kind);
    Pump();
    Form->Repaint();
    Pump();
    TRect R;
    GetWindowRect(Form->Handle(), &R);
    sxtest::SaveShot(Form.get(), std::string("fields-demo-") + K.Name);
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(std::string("fields/demo-") + K.Name + ".png"), R,
                                      sxtest::ControlPointsIn(R, Points));
  }
}

}  // namespace
