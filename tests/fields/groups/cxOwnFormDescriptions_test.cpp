// Form descriptions of the check box, image, progress bar, radio group,
// radio button, push button and clock that set every simple published
// setting of the class and of its properties away from its default (and a
// style value the kind does not write, kept in the style's assigned
// values): each loads, writes back the same lines and reads back to the
// same text. Then the settings that once went wrong on the way, one each.
#include <memory>
#include <string>
#include "fields/FieldsTestSupport.h"
#include "fields/PublishedSupport.h"
#include "fields/buttons/cxButtons.h"
#include "fields/dateedit/cxCalendar.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/image/cxImage.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/simple/cxCheckBox.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"

using sxtest::operator+;
using sxtest::operator-;

namespace {
using sxtest::TDescriptionForm;

struct TCase {
  const char* Class;
  std::string Body;           // the object's lines
  sxtest::TNames Unset = {};  // settings left at their defaults, with the reason at the case
};

std::string Described(const TCase& C) {
  return "object Host: TDescriptionForm\n  object E: " + std::string(C.Class) + C.Body + "  end\nend\n";
}

class OwnDescriptionTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    RegisterClasses({TDescriptionForm::StaticClass(), TcxCheckBox::StaticClass(), TcxImage::StaticClass(),
                     TcxProgressBar::StaticClass(), TcxRadioGroup::StaticClass(), TcxRadioButton::StaticClass(),
                     TcxButton::StaticClass(), TcxClock::StaticClass()});
  }
  static TControl* E(TDescriptionForm* F) { return sxtest::Named<TControl>(F, "E"); }
};

// Every simple setting of the object and of its properties appears in the
// case's lines, but those it leaves unset.
void ExpectEverySettingDescribed(TControl* Object, const TCase& C) {
  // The class library's control settings are left to its own tests.
  sxtest::TNames Names = sxtest::SimpleSettingNames(Object, "") - sxtest::PublishedNames(TControl::StaticClass()) -
                         sxtest::TNames{"Height", "Width"};
  if (auto* Edit = dynamic_cast<TcxCustomEdit*>(Object))
    Names = Names + sxtest::SimpleSettingNames(Edit->GetProperties(), "Properties.");
  std::string Missing;
  for (const std::string& N : Names - C.Unset)
    if (C.Body.find("\n    " + N + " = ") == std::string::npos) Missing += N + " ";
  EXPECT_EQ(Missing, "") << "settings the description leaves at their defaults";
}
}  // namespace

TEST_F(OwnDescriptionTest, EveryClassesSettingsLoadWriteBackTheSameAndReadBackEqual) {
  const TCase Cases[] = {
      {"TcxCheckBox", sxtest::DescriptionLines({sxtest::LayoutAndDragLines, R"(
    AutoSize = False
    Caption = 'Agree'
    ParentBackground = True
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    State = cbsGrayed
    TabOrder = 0
    Transparent = True
    Visible = False
    Properties.Alignment = taRightJustify
    Properties.AllowGrayed = True
    Properties.ClearKey = 46
    Properties.DisplayChecked = 'Yes'
    Properties.DisplayGrayed = 'Maybe'
    Properties.DisplayUnchecked = 'No'
    Properties.FullFocusRect = True
    Properties.GlyphCount = 3
    Properties.ImmediatePost = True
    Properties.MultiLine = True
    Properties.NullStyle = nssInactive
    Properties.ReadOnly = True
    Properties.UseAlignmentWhenInplace = True
    Properties.ValueChecked = 'Y'
    Properties.ValueGrayed = 'M'
    Properties.ValueUnchecked = 'N'
    Style.AssignedValues = [svEdges]
)"}),
       // State carries the check into a description, and the editor's
       // Caption the properties' one.
       {"Checked", "Properties.Caption"}},
      {"TcxImage", sxtest::DescriptionLines({sxtest::LayoutAndDragLines, R"(
    AutoSize = True
    ParentColor = True
    TabOrder = 0
    Properties.Caption = 'Empty'
    Properties.Center = False
    Properties.ClearKey = 46
    Properties.CustomFilter = 'Bitmaps|*.bmp'
    Properties.GraphicClassName = 'TIcon'
    Properties.GraphicTransparency = gtOpaque
    Properties.ImmediatePost = True
    Properties.PopupMenuLayout.MenuItems = [pmiCut, pmiCustom]
    Properties.PopupMenuLayout.CustomMenuItemCaption = 'More'
    Properties.ReadOnly = True
    Properties.ShowFocusRect = False
    Properties.Stretch = True
)"}),
       // aligning would move the editor; the picture's own tests load pictures
       {"Align"}},
      {"TcxProgressBar", sxtest::DescriptionLines({sxtest::LayoutAndDragLines, R"(
    Position = 30.0
    AutoSize = False
    ParentColor = False
    ParentFont = False
    Transparent = True
    Properties.BeginColor = clRed
    Properties.BarBevelOuter = cxbvRaised
    Properties.EndColor = clBlue
    Properties.Min = 10.0
    Properties.Max = 50.0
    Properties.Orientation = cxorVertical
    Properties.ShowText = False
    Properties.ShowTextStyle = cxtsPosition
    Properties.TextOrientation = cxorVertical
    Properties.SolidTextColor = True
    Properties.BarStyle = cxbsLEDs
    Properties.TransparentImage = False
    Properties.BorderWidth = 2
    Properties.OverloadValue = 40.0
    Properties.ShowOverload = True
    Properties.OverloadBeginColor = clLime
    Properties.OverloadEndColor = clAqua
    Properties.PeakValue = 45.0
    Properties.ShowPeak = True
    Properties.PeakColor = clYellow
    Properties.PeakSize = 3
    Properties.Transparent = True
    Style.AssignedValues = [svColor, svHotTrack]
    Style.Color = clRed
)"}),
       {"Align"}},
      {"TcxRadioGroup", sxtest::DescriptionLines({sxtest::LayoutAndDragLines, R"(
    Alignment = alBottomRight
    Caption = 'Pick'
    Ctl3D = False
    ItemIndex = 1
    ParentBackground = False
    ParentColor = False
    ParentCtl3D = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    Transparent = True
    Properties.ClearKey = 46
    Properties.Columns = 2
    Properties.DefaultCaption = 'None'
    Properties.DefaultValue = 'x'
    Properties.ImmediatePost = True
    Properties.Items = <
      item
        Caption = 'One'
        Value = 1
      end
      item
        Caption = 'Two'
        Tag = 5
      end>
    Properties.ReadOnly = True
    Properties.WordWrap = True
)"}),
       {"Align"}},
      // The radio button and the push button: their own settings beside the
      // class library's control.
      {"TcxRadioButton", R"(
    Caption = 'Option'
    Checked = True
    Color = clYellow
    ParentColor = False
    LookAndFeel.Kind = lfFlat
    Transparent = True
    ParentBackground = False
    TabOrder = 0
    TabStop = True
)",
       // the class library's own settings of the radio button (a checked
       // one is a tab stop)
       {"Alignment", "BiDiMode", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "ParentBiDiMode",
        "ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "Anchors"}},
      {"TcxButton", R"(
    Cancel = True
    Caption = 'Go'
    Default = True
    Kind = cxbkDropDownButton
    Layout = blGlyphTop
    LookAndFeel.Kind = lfFlat
    Margin = 2
    ModalResult = 1
    NumGlyphs = 2
    PopupAlignment = paRight
    Spacing = 6
    UseSystemPaint = True
    Colors.Normal = clRed
    Colors.Hot = clLime
    TabOrder = 0
)",
       {"BiDiMode", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "ParentBiDiMode", "ParentCtl3D",
        "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "Anchors", "WordWrap"}},
      {"TcxClock", R"(
    Color = clYellow
    MinuteDotColor = clRed
    Time = 0.5
)",
       {"TabStop"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class);
    const auto [First, Again] = sxtest::ExpectDescriptionRoundTrips(Described(C));
    if (First) ExpectEverySettingDescribed(E(First.get()), C);
  }
}

// A radio button that takes the form's colour writes no colour of its own,
// and read back it still follows the form.
TEST_F(OwnDescriptionTest, ARadioButtonFollowingItsFormsColourStillDoesAfterASaveAndLoad) {
  auto F = TDescriptionForm::Load(
      "object Host: TDescriptionForm\n  Color = clBtnFace\n  object E: TcxRadioButton\n  end\nend\n");
  const std::string Written = ComponentToText(F.get());
  EXPECT_EQ(Written.find("    Color = "), std::string::npos) << Written;
  auto Again = TDescriptionForm::Load(Written);
  auto* Button = static_cast<TcxRadioButton*>(E(Again.get()));
  EXPECT_TRUE(Button->GetParentColor());
  Again->SetColor(clYellow);
  EXPECT_EQ(Button->GetColor(), clYellow);
}

// Defaults written as nothing: an empty radio group and a fresh check box,
// image, progress bar and push button write no line of their own settings.
TEST_F(OwnDescriptionTest, ObjectsAtTheirDefaultsWriteNoSettings) {
  for (const char* Class : {"TcxRadioGroup", "TcxCheckBox", "TcxImage", "TcxProgressBar", "TcxButton"}) {
    SCOPED_TRACE(Class);
    auto F =
        TDescriptionForm::Load("object Host: TDescriptionForm\n  object E: " + std::string(Class) + "\n  end\nend\n");
    std::string Own;
    for (const std::string& L : sxtest::TrimmedLines(sxtest::ObjectELinesWithoutPlace(ComponentToText(F.get()))))
      if (L.rfind("object ", 0) && L.rfind("TabStop = ", 0))
        Own += L + "\n";
    EXPECT_EQ(Own, "");
  }
}
