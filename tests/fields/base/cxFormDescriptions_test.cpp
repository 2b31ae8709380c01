// Form descriptions that set every simple published setting of an editor
// kind and of its properties away from its default: each loads, writes back
// the same lines, and reads back to equal settings. Then the settings that
// once went missing on the way: one each, alone.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "fields/FieldsTestSupport.h"
#include "fields/PublishedSupport.h"
#include "fields/blob/cxBlobEdit.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ObjectText.h"

using sxtest::operator+;
using sxtest::operator-;

namespace {
using sxtest::TDescriptionForm;
constexpr auto& Lines = sxtest::DescriptionLines;
const char* const LayoutAndDrag = sxtest::LayoutAndDragLines;

// The editor's own settings beside its layout and drag ones, the same for
// every kind that publishes the usual control properties.
const char* const UsualControl = R"(
    ParentColor = True
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    Visible = False
)";
// The class library's settings of every control.
const char* const ControlBase = R"(
    Cursor = crHandPoint
    HelpContext = 7
    Hint = 'hint'
    Tag = 3
)";
// What every text-part kind publishes besides (the input method the same as
// the properties': theirs, when set, is the editor's).
const char* const EditorOwn = R"(
    AutoSize = False
    BeepOnEnter = False
    ImeMode = imOpen
    ImeName = 'Greek'
    Transparent = True
)";
const char* const PropertiesIme = R"(
    Properties.ImeMode = imOpen
    Properties.ImeName = 'Greek'
)";
// The text properties' own settings.
const char* const TextSettings = R"(
    Properties.AutoSelect = False
    Properties.BeepOnError = True
    Properties.CharCase = ecUpperCase
    Properties.ClearKey = 46
    Properties.HideSelection = False
    Properties.IncrementalSearch = False
    Properties.LookupItemsSorted = True
    Properties.OEMConvert = True
    Properties.ReadOnly = True
    Properties.UseLeftAlignmentOnEditing = False
)";
const char* const MaskSettings = R"(
    Properties.IgnoreMaskBlank = True
    Properties.MaskKind = emkRegExpr
    Properties.EditMask = '[A-Z]+'
    Properties.ValidateOnEnter = False
)";
// A drop-down kind's list settings.
const char* const DropDownList = R"(
    Properties.DropDownAutoWidth = False
    Properties.DropDownListStyle = lsEditFixedList
    Properties.DropDownRows = 5
    Properties.DropDownSizeable = True
    Properties.DropDownWidth = 200
    Properties.ImmediateDropDown = False
    Properties.ImmediatePost = True
    Properties.ImmediateUpdateText = True
    Properties.ItemHeight = 20
    Properties.PopupAlignment = taRightJustify
    Properties.PostPopupValueOnTab = True
    Properties.Revertable = True
)";

// The combo and MRU edits' text settings.
const char* const DropDownText = R"(
    Enabled = False
    TabStop = False
    Properties.AutoSelect = False
    Properties.BeepOnError = True
    Properties.CharCase = ecUpperCase
    Properties.ClearKey = 46
    Properties.HideSelection = False
    Properties.OEMConvert = True
    Properties.ReadOnly = True
    Properties.UseLeftAlignmentOnEditing = False
)";

struct TKindCase {
  const char* Kind;
  std::string Body;         // the object's lines
  sxtest::TNames Unset = {};  // settings left at their defaults, with the reason at the case
};

std::string Described(const TKindCase& C) {
  return "object Host: TDescriptionForm\n  object E: " + std::string(C.Kind) + C.Body + "  end\nend\n";
}

// The texts of every simple published setting of the instance and of the
// objects it holds, one "path = text" a line.
std::string SettingsOf(TObject* Instance, const std::string& Prefix, int Depth = 0) {
  std::string R;
  for (const TPropInfo* P : GetPropList(Instance->ClassType())) {
    if (P->Kind() == tkMethod || !P->Writable()) continue;
    if (P->Kind() == tkClass) {
      TObject* O = P->GetObj(Instance);
      if (O && Depth < 2 && !dynamic_cast<TComponent*>(O)) R += SettingsOf(O, Prefix + P->Name + ".", Depth + 1);
      continue;
    }
    R += Prefix + P->Name + " = " + GetPropText(Instance, P->Name) + "\n";
  }
  return R;
}

class FormDescriptionTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    RegisterClasses({TDescriptionForm::StaticClass(), TcxTextEdit::StaticClass(), TcxMaskEdit::StaticClass(),
                     TcxButtonEdit::StaticClass(), TcxHyperLinkEdit::StaticClass(), TcxSpinEdit::StaticClass(),
                     TcxTimeEdit::StaticClass(), TcxCurrencyEdit::StaticClass(), TcxCalcEdit::StaticClass(),
                     TcxDateEdit::StaticClass(), TcxComboBox::StaticClass(), TcxMRUEdit::StaticClass(),
                     TcxPopupEdit::StaticClass(), TcxImageComboBox::StaticClass(), TcxBlobEdit::StaticClass(),
                     TcxMemo::StaticClass()});
  }
  static TcxCustomEdit* Editor(TDescriptionForm* F) { return sxtest::Named<TcxCustomEdit>(F, "E"); }
};

// Every simple setting of the editor and of its properties is set in the
// object's lines, but those the case leaves unset and those written by
// other means (the place, size, name and tab order) or not at all (the
// item index).
void ExpectEverySettingDescribed(TcxCustomEdit* E, const TKindCase& C) {
  const sxtest::TNames Names = sxtest::SimpleSettingNames(E, "") +
                               sxtest::SimpleSettingNames(E->GetProperties(), "Properties.") -
                               sxtest::TNames{"Left", "Top", "Height", "Width", "Name", "TabOrder", "ItemIndex"} -
                               C.Unset;
  std::string Missing;
  for (const std::string& N : Names)
    if (C.Body.find("\n    " + N + " = ") == std::string::npos) Missing += N + " ";
  EXPECT_EQ(Missing, "") << "settings the description leaves at their defaults";
}
}  // namespace

TEST_F(FormDescriptionTest, EveryKindsSettingsLoadWriteBackTheSameAndReadBackEqual) {
  const TKindCase Cases[] = {
      {"TcxTextEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, TextSettings, R"(
    Properties.EchoMode = eemPassword
    Properties.MaxLength = 5
    Properties.PasswordChar = '#'
    Properties.ValidateOnEnter = True
    Text = 'ABC'
    EditValue = 'ABC'
)"})},
      {"TcxMaskEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, TextSettings,
                             MaskSettings, R"(
    Properties.AlwaysShowBlanksAndLiterals = True
    Properties.EchoMode = eemPassword
    Properties.PasswordChar = '#'
    Text = 'ABC'
    EditValue = 'ABC'
)"}),
       // a masked editor has no length limit; a character case keeps the
       // mask case-insensitive (set alone below)
       {"Properties.MaxLength", "Properties.CaseInsensitive"}},
      {"TcxButtonEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, TextSettings,
                               MaskSettings, R"(
    Properties.Buttons = <
      item
        Caption = 'Go'
        Kind = bkText
      end>
    Properties.ClickKey = 113
    Properties.EchoMode = eemPassword
    Properties.HideCursor = True
    Properties.PasswordChar = '#'
    Properties.ViewStyle = vsHideCursor
    Text = 'ABC'
    EditValue = 'ABC'
)"}),
       {"Properties.MaxLength", "Properties.CaseInsensitive"}},
      {"TcxHyperLinkEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, R"(
    Properties.AutoComplete = False
    Properties.AutoSelect = True
    Properties.ClearKey = 46
    Properties.IncrementalSearch = False
    Properties.LinkColor = clRed
    Properties.LookupItemsSorted = True
    Properties.Prefix = 'ftp://'
    Properties.ReadOnly = True
    Properties.StartKey = 113
    Properties.SingleClick = True
    Properties.UseLeftAlignmentOnEditing = False
    Properties.ValidateOnEnter = True
    Text = 'example.org'
    EditValue = 'example.org'
)"})},
      {"TcxSpinEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, R"(
    Properties.AutoSelect = False
    Properties.BeepOnError = True
    Properties.CanEdit = False
    Properties.ClearKey = 46
    Properties.DisplayFormat = '0.0'
    Properties.EchoMode = eemPassword
    Properties.EditFormat = '0.00'
    Properties.ExceptionOnInvalidInput = True
    Properties.HideSelection = False
    Properties.ImmediatePost = True
    Properties.Increment = 2.5
    Properties.LargeIncrement = 25.0
    Properties.MaxValue = 100.0
    Properties.MinValue = 1.0
    Properties.PasswordChar = '#'
    Properties.ReadOnly = True
    Properties.SpinButtons.Position = sbpHorzRight
    Properties.SpinButtons.ShowFastButtons = True
    Properties.UseCtrlIncrement = True
    Properties.UseDisplayFormatWhenEditing = True
    Properties.UseLeftAlignmentOnEditing = False
    Properties.ValidateOnEnter = False
    Properties.ValueType = vtInt
    Value = 5
    EditValue = 5
)"})},
      {"TcxTimeEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, R"(
    Properties.AutoCorrectHours = False
    Properties.AutoSelect = False
    Properties.BeepOnError = True
    Properties.Circular = True
    Properties.ClearKey = 46
    Properties.HideSelection = False
    Properties.ImmediatePost = True
    Properties.ReadOnly = True
    Properties.ShowDate = True
    Properties.TimeFormat = tfHourMin
    Properties.UseCtrlIncrement = True
    Properties.UseLeftAlignmentOnEditing = False
    Properties.Use24HourFormat = False
    Properties.UseTimeFormatWhenUnfocused = False
    Properties.ValidateOnEnter = False
    Time = 0.5
    EditValue = 0.5
)"})},
      {"TcxCurrencyEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, R"(
    Properties.AutoSelect = False
    Properties.ClearKey = 46
    Properties.DecimalPlaces = 3
    Properties.DisplayFormat = '0.000'
    Properties.EchoMode = eemPassword
    Properties.EditFormat = '0.0'
    Properties.HideSelection = False
    Properties.MaxValue = 100.0
    Properties.MinValue = 1.0
    Properties.Nullable = False
    Properties.NullString = 'none'
    Properties.PasswordChar = '#'
    Properties.ReadOnly = True
    Properties.UseDisplayFormatWhenEditing = True
    Properties.UseLeftAlignmentOnEditing = False
    Properties.UseThousandSeparator = True
    Properties.ValidateOnEnter = False
    Value = 12.5
    EditValue = 12.5
)"})},
      {"TcxCalcEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, R"(
    Properties.AutoSelect = False
    Properties.BeepOnError = False
    Properties.ClearKey = 46
    Properties.DisplayFormat = '0.00'
    Properties.ImmediatePost = True
    Properties.Precision = 10
    Properties.QuickClose = True
    Properties.ReadOnly = True
    Properties.ScientificFormat = True
    Properties.UseLeftAlignmentOnEditing = False
    Properties.UseThousandSeparator = True
    Properties.ValidateOnEnter = False
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
    Value = 2.5
    EditValue = 2.5
)"})},
      {"TcxDateEdit", Lines({ControlBase, LayoutAndDrag, UsualControl, EditorOwn, PropertiesIme, R"(
    Properties.ArrowsForYear = False
    Properties.AutoSelect = False
    Properties.ClearKey = 46
    Properties.DateButtons = [btnToday]
    Properties.DateOnError = deToday
    Properties.ImmediatePost = True
    Properties.InputKind = ikMask
    Properties.Kind = ckDateTime
    Properties.MaxDate = 50000.0
    Properties.MinDate = 40000.0
    Properties.PostPopupValueOnTab = True
    Properties.ReadOnly = True
    Properties.SaveTime = False
    Properties.ShowTime = False
    Properties.UseLeftAlignmentOnEditing = False
    Properties.ValidateOnEnter = False
    Properties.YearsInMonthList = False
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
    Date = 45000.0
    EditValue = 45000.0d
)"})},
      {"TcxComboBox", Lines({ControlBase, EditorOwn, PropertiesIme, DropDownList, DropDownText, MaskSettings, R"(
    Properties.IncrementalSearch = False
    Properties.Items.Strings = (
      'ABC'
      'XYZ')
    Properties.Sorted = True
    Text = 'ABC'
    EditValue = 'ABC'
)"}),
       {"Properties.MaxLength", "Properties.CaseInsensitive"}},
      {"TcxMRUEdit", Lines({ControlBase, EditorOwn, PropertiesIme, DropDownList, DropDownText, MaskSettings, R"(
    Properties.ClickKey = 113
    Properties.LookupItems.Strings = (
      'ABC'
      'XYZ')
    Properties.MaxItemCount = 3
    Properties.ShowEllipsis = False
    Text = 'ABC'
    EditValue = 'ABC'
)"}),
       {"Properties.MaxLength", "Properties.CaseInsensitive"}},
      {"TcxPopupEdit", Lines({ControlBase, EditorOwn, PropertiesIme, TextSettings, MaskSettings, R"(
    Enabled = False
    TabStop = False
    Properties.EchoMode = eemPassword
    Properties.ImmediateDropDown = False
    Properties.ImmediatePopup = False
    Properties.PasswordChar = '#'
    Properties.PopupAlignment = taRightJustify
    Properties.PopupAutoSize = False
    Properties.PopupClientEdge = True
    Properties.PopupHeight = 150
    Properties.PopupMinHeight = 50
    Properties.PopupMinWidth = 60
    Properties.PopupSizeable = False
    Properties.PopupSysPanelStyle = True
    Properties.PopupWidth = 300
    Text = 'ABC'
    EditValue = 'ABC'
)"}),
       {"Properties.MaxLength", "Properties.CaseInsensitive"}},
      {"TcxImageComboBox", Lines({ControlBase, EditorOwn, PropertiesIme, R"(
    Enabled = False
    TabStop = False
    Properties.ClearKey = 46
    Properties.DefaultDescription = 'None'
    Properties.DefaultImageIndex = 2
    Properties.DropDownRows = 5
    Properties.ImageAlign = iaRight
    Properties.ImmediateDropDown = False
    Properties.ImmediatePost = True
    Properties.ImmediateUpdateText = True
    Properties.Items = <
      item
        Description = 'One'
        Value = 1
      end>
    Properties.MultiLineText = True
    Properties.PopupAlignment = taRightJustify
    Properties.PostPopupValueOnTab = True
    Properties.ReadOnly = True
    Properties.Revertable = True
    Properties.ShowDescriptions = False
    Properties.ValidateOnEnter = False
    EditValue = 1
)"})},
      {"TcxBlobEdit", Lines({ControlBase, EditorOwn, PropertiesIme, R"(
    Enabled = False
    TabStop = False
    Properties.AlwaysSaveData = False
    Properties.BlobEditKind = bekMemo
    Properties.BlobPaintStyle = bpsText
    Properties.ClearKey = 46
    Properties.ImmediatePopup = False
    Properties.ImmediatePost = True
    Properties.MemoAutoReplace = True
    Properties.MemoCharCase = ecUpperCase
    Properties.MemoMaxLength = 100
    Properties.MemoOEMConvert = True
    Properties.MemoScrollBars = ssBoth
    Properties.MemoWantReturns = False
    Properties.MemoWantTabs = False
    Properties.MemoWordWrap = False
    Properties.PictureAutoSize = False
    Properties.PictureFilter = 'Bitmaps|*.bmp'
    Properties.PictureGraphicClassName = 'TJPEGImage'
    Properties.PictureTransparency = gtTransparent
    Properties.PopupHeight = 150
    Properties.PopupWidth = 300
    Properties.ReadOnly = True
    Properties.ShowExPopupItems = False
    Properties.ShowPicturePopup = False
    EditValue = 'memo'
)"}),
       // the BLOB edit shows an icon or a part of its value, never a text of
       // its own: the value is written as EditValue
       {"Text"}},
      {"TcxMemo", Lines({ControlBase, LayoutAndDrag, UsualControl, PropertiesIme, R"(
    ImeMode = imOpen
    ImeName = 'Greek'
    Transparent = True
    Lines.Strings = (
      'ONE'
      'TWO')
    Properties.Alignment = taRightJustify
    Properties.AutoSelect = True
    Properties.CharCase = ecUpperCase
    Properties.ClearKey = 46
    Properties.HideSelection = False
    Properties.MaxLength = 100
    Properties.OEMConvert = True
    Properties.ReadOnly = True
    Properties.ScrollBars = ssVertical
    Properties.VisibleLineCount = 3
    Properties.WantReturns = False
    Properties.WantTabs = True
    Properties.WordWrap = False
)"}),
       // aligning would move the memo: the control's own tests place it
       {"Align"}},
  };
  for (const TKindCase& C : Cases) {
    SCOPED_TRACE(C.Kind);
    const auto [First, Again] = sxtest::ExpectDescriptionRoundTrips(Described(C));
    if (!First) continue;
    ExpectEverySettingDescribed(Editor(First.get()), C);
    EXPECT_EQ(SettingsOf(Editor(Again.get()), ""), SettingsOf(Editor(First.get()), ""));
  }
}


// One setting alone, or none: written back as described (nothing more, a
// setting at its default not at all) and read back. (A calc edit is made
// with the value 0, which it writes as any value.)
TEST_F(FormDescriptionTest, ASettingAloneOrNoneWritesBackAsDescribed) {
  const struct {
    const char* Kind;
    const char* Line;  // "" for none
  } Cases[] = {
      // The masked kinds and the currency edit start validating on Enter.
      {"TcxMaskEdit", "Properties.ValidateOnEnter = False"},
      {"TcxSpinEdit", "Properties.ValidateOnEnter = False"},
      {"TcxTimeEdit", "Properties.ValidateOnEnter = False"},
      {"TcxCurrencyEdit", "Properties.ValidateOnEnter = False"},
      {"TcxComboBox", "Properties.ValidateOnEnter = False"},
      {"TcxPopupEdit", "Properties.ValidateOnEnter = False"},
      {"TcxMRUEdit", "Properties.ValidateOnEnter = False"},
      {"TcxImageComboBox", "Properties.ValidateOnEnter = False"},
      {"TcxCalcEdit", "Properties.ValidateOnEnter = False"},
      {"TcxDateEdit", "Properties.ValidateOnEnter = False"},
      {"TcxTextEdit", "Properties.ValidateOnEnter = True"},
      {"TcxMaskEdit", "Properties.CaseInsensitive = False"},
      // The editor's own input method, its properties' left alone.
      {"TcxTextEdit", "ImeMode = imClose"},
      {"TcxTextEdit", "ImeName = 'Latin'"},
      {"TcxSpinEdit", "ImeMode = imClose"},
      {"TcxComboBox", "ImeName = 'Latin'"},
      // Nothing set: the built-in buttons and an empty list stay unwritten.
      {"TcxSpinEdit", ""},
      {"TcxComboBox", ""},
      {"TcxMemo", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Kind) + ": " + C.Line);
    const std::string Line = C.Line;
    const std::string Made = std::string(C.Kind) == "TcxCalcEdit" ? "    EditValue = 0.0\n" : "";
    const std::string Text = "object Host: TDescriptionForm\n  object E: " + std::string(C.Kind) + "\n" +
                             (Line.empty() ? "" : "    " + Line + "\n") + Made + "  end\nend\n";
    const auto [First, Again] = sxtest::ExpectDescriptionRoundTrips(Text);
    if (!Again || Line.empty()) continue;
    const size_t Eq = Line.find(" = ");
    std::string Value = Line.substr(Eq + 3);
    if (Value.front() == '\'') Value = Value.substr(1, Value.size() - 2);
    EXPECT_EQ(GetPropText(Editor(Again.get()), Line.substr(0, Eq)), Value);
  }
}

// A style writes its assigned values only when its other written settings
// would not bring them back: a value left unwritten (by the kind, by a
// state style, or without a property of its own) is named in
// AssignedValues, and reading the lines back gives the same set whatever
// their order.
TEST_F(FormDescriptionTest, AStylesAssignedValuesReadBackAsWritten) {
  const struct {
    const char* Kind;
    const char* Lines;
    const char* Style;     // the style whose set is checked
    const char* Assigned;  // its set after loading
  } Cases[] = {
      // Written settings alone imply the set.
      {"TcxButtonEdit", "    Properties.Buttons = <>\n    Style.BorderStyle = ebsSingle\n    Style.ButtonStyle = btsFlat\n",
       "Style", "[svBorderStyle, svButtonStyle]"},
      {"TcxTextEdit", "    StyleHot.Color = clRed\n    StyleHot.TextColor = clBlue\n", "StyleHot",
       "[svColor, svTextColor]"},
      {"TcxTextEdit",
       "    ParentFont = False\n    Style.Font.Charset = DEFAULT_CHARSET\n    Style.Font.Color = clWindowText\n"
       "    Style.Font.Height = -15\n    Style.Font.Name = 'MS Sans Serif'\n    Style.Font.Style = []\n"
       "    Style.IsFontAssigned = True\n",
       "Style", "[svFont]"},
      // The text edit writes no button settings, the button edit no popup
      // border: their assigned values are named.
      {"TcxTextEdit", "    Style.AssignedValues = [svButtonStyle]\n", "Style", "[svButtonStyle]"},
      {"TcxTextEdit", "    Style.AssignedValues = [svColor, svButtonTransparency]\n    Style.Color = clRed\n", "Style",
       "[svColor, svButtonTransparency]"},
      {"TcxButtonEdit",
       "    Properties.Buttons = <>\n    Style.AssignedValues = [svButtonStyle, svPopupBorderStyle]\n"
       "    Style.ButtonStyle = bts3D\n",
       "Style", "[svButtonStyle, svPopupBorderStyle]"},
      // A state style writes none of the normal style's values.
      {"TcxSpinEdit", "    StyleFocused.AssignedValues = [svEdges, svHotTrack]\n", "StyleFocused",
       "[svEdges, svHotTrack]"},
      // The gradient has no property of its own.
      {"TcxComboBox", "    StyleDisabled.AssignedValues = [svBorderColor, svGradientButtons]\n"
                      "    StyleDisabled.BorderColor = clRed\n",
       "StyleDisabled", "[svBorderColor, svGradientButtons]"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Kind) + ":\n" + C.Lines);
    const std::string Text =
        "object Host: TDescriptionForm\n  object E: " + std::string(C.Kind) + "\n" + C.Lines + "  end\nend\n";
    const auto [First, Again] = sxtest::ExpectDescriptionRoundTrips(Text);
    if (!Again) continue;
    const std::string Path = std::string(C.Style) + ".AssignedValues";
    EXPECT_EQ(GetPropText(Editor(First.get()), Path), C.Assigned);
    EXPECT_EQ(GetPropText(Editor(Again.get()), Path), C.Assigned);
  }
}

// The set named after the settings it is about, or before them, reads back
// to the same assigned values and is written back in one order.
TEST_F(FormDescriptionTest, AStylesAssignedValuesDoNotDependOnTheOrderOfTheLines) {
  const char* const Orders[] = {
      "    Style.AssignedValues = [svButtonStyle]\n    Style.Color = clRed\n    Style.TextColor = clBlue\n",
      "    Style.Color = clRed\n    Style.TextColor = clBlue\n    Style.AssignedValues = [svButtonStyle]\n",
      "    Style.Color = clRed\n    Style.AssignedValues = [svButtonStyle]\n    Style.TextColor = clBlue\n",
  };
  std::string FirstWritten;
  for (const char* Lines : Orders) {
    SCOPED_TRACE(Lines);
    auto F = TDescriptionForm::Load("object Host: TDescriptionForm\n  object E: TcxTextEdit\n" + std::string(Lines) +
                                    "  end\nend\n");
    EXPECT_EQ(GetPropText(Editor(F.get()), "Style.AssignedValues"), "[svColor, svTextColor, svButtonStyle]");
    const std::string Written = ComponentToText(F.get());
    if (FirstWritten.empty()) FirstWritten = Written;
    EXPECT_EQ(Written, FirstWritten);
  }
}

// A style controller's styles and an editor at their defaults write no
// assigned values; a name that is no style value is a clear error.
TEST_F(FormDescriptionTest, AStylesAssignedValuesAtTheirDefaultsOrUnknownNames) {
  RegisterClass(TcxEditStyleController::StaticClass());
  auto F = TDescriptionForm::Load(
      "object Host: TDescriptionForm\n  object C: TcxEditStyleController\n    StyleHot.Color = clRed\n  end\n"
      "  object E: TcxButtonEdit\n    Style.StyleController = C\n  end\nend\n");
  const std::string Written = ComponentToText(F.get());
  EXPECT_EQ(Written.find("AssignedValues"), std::string::npos) << Written;
  EXPECT_NE(Written.find("StyleHot.Color = clRed"), std::string::npos) << Written;
  EXPECT_THROW(TDescriptionForm::Load("object Host: TDescriptionForm\n  object E: TcxTextEdit\n"
                                      "    Style.AssignedValues = [svColor, svNothing]\n  end\nend\n"),
               std::exception);
}

namespace {
// The kinds of the editor's buttons, in order.
std::string ButtonKinds(TcxCustomEdit* E) {
  std::string R;
  TcxEditButtons* B = E->GetProperties()->GetButtons();
  for (int I = 0; I < B->Count(); ++I) R += GetPropText(B->Button(I), "Kind") + " ";
  return R;
}
}  // namespace

// The kinds whose buttons are their own (they publish none) keep those
// they start with, write none, and read back the same. The button edit
// publishes its buttons: a description without any describes an editor
// without buttons, and one written as made lists its ellipsis.
TEST_F(FormDescriptionTest, EachKindKeepsItsOwnButtonsAndTheButtonEditHasTheListedOnes) {
  for (const char* Kind : {"TcxSpinEdit", "TcxComboBox", "TcxPopupEdit", "TcxMRUEdit", "TcxImageComboBox",
                           "TcxBlobEdit", "TcxCalcEdit", "TcxDateEdit", "TcxHyperLinkEdit", "TcxTimeEdit",
                           "TcxCurrencyEdit", "TcxMaskEdit"}) {
    SCOPED_TRACE(Kind);
    TDescriptionForm Fresh(nullptr);
    auto* New = static_cast<TcxCustomEdit*>(CreateComponent(FindClass(Kind), &Fresh));
    auto F = TDescriptionForm::Load("object Host: TDescriptionForm\n  object E: " + std::string(Kind) +
                                    "\n    Properties.ReadOnly = True\n  end\nend\n");
    EXPECT_EQ(ButtonKinds(Editor(F.get())), ButtonKinds(New));
    const std::string Written = ComponentToText(F.get());
    EXPECT_EQ(Written.find("Buttons"), std::string::npos) << Written;
    auto Again = TDescriptionForm::Load(Written);
    EXPECT_EQ(ButtonKinds(Editor(Again.get())), ButtonKinds(New));
  }

  auto None = TDescriptionForm::Load(
      "object Host: TDescriptionForm\n  object E: TcxButtonEdit\n    Properties.ReadOnly = True\n  end\nend\n");
  EXPECT_EQ(ButtonKinds(Editor(None.get())), "");
  EXPECT_EQ(ButtonKinds(Editor(TDescriptionForm::Load(ComponentToText(None.get())).get())), "");
  TDescriptionForm Host(nullptr);
  Host.SetName("Host");
  auto* Made = new TcxButtonEdit(&Host);
  Made->SetName("E");
  Made->SetParent(&Host);
  const std::string Written = ComponentToText(&Host);
  EXPECT_NE(Written.find("Properties.Buttons = <"), std::string::npos) << Written;
  EXPECT_EQ(ButtonKinds(Editor(TDescriptionForm::Load(Written).get())), "bkEllipsis ");
}

// An amount of 0 is a value like any other: written, and read back as 0,
// not as an empty editor; an empty one stays empty.
TEST_F(FormDescriptionTest, AValueOfZeroComesBackAsZeroAndNoValueAsNone) {
  const struct {
    const char* Kind;
    const char* Line;  // "" for none
    bool Null;         // the value read back
  } Cases[] = {
      {"TcxCurrencyEdit", "EditValue = 0.0", false},
      {"TcxCurrencyEdit", "", true},
      {"TcxCalcEdit", "EditValue = 0.0", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Kind) + ": " + C.Line);
    const std::string Line = C.Line;
    const std::string Text = "object Host: TDescriptionForm\n  object E: " + std::string(C.Kind) + "\n" +
                             (Line.empty() ? "" : "    " + Line + "\n") + "  end\nend\n";
    const auto [First, Again] = sxtest::ExpectDescriptionRoundTrips(Text);
    if (!Again) continue;
    const Variant& V = Editor(Again.get())->GetEditValue();
    EXPECT_EQ(VarIsNull(V), C.Null);
    if (!C.Null) {
      EXPECT_TRUE(VarIsNumeric(V));
      EXPECT_EQ(V.AsDouble(), 0.0);
    }
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(Editor(Again.get()))->GetText(),
              static_cast<TcxCustomTextEdit*>(Editor(First.get()))->GetText())
        << "shown the same";
  }

  // Set from code, the amount shows and comes back.
  TDescriptionForm Host(nullptr);
  Host.SetName("Host");
  auto* Currency = new TcxCurrencyEdit(&Host);
  Currency->SetName("E");
  Currency->SetParent(&Host);
  Currency->SetEditValue(Variant(0.0));
  const AnsiString Shown = Currency->GetText();
  EXPECT_FALSE(Shown.empty());
  auto Read = TDescriptionForm::Load(ComponentToText(&Host));
  auto* Back = sxtest::Named<TcxCurrencyEdit>(Read.get(), "E");
  ASSERT_NE(Back, nullptr);
  EXPECT_FALSE(VarIsNull(Back->GetEditValue()));
  EXPECT_EQ(Back->GetText(), Shown);
}

// A value in another script comes back from the description with its
// characters: the Text line after it is only their ANSI form and must not
// replace them. An ANSI value reads back as its bytes, as ever.
TEST_F(FormDescriptionTest, AValueInAnyScriptComesBackWhole) {
  TAnsiCodePageOverride Acp(1252);
  for (const char* Kind : {"TcxTextEdit", "TcxMaskEdit", "TcxButtonEdit"}) {
    for (const char16_t* Value : {u"Привет мир", u"Καλημέρα", u"Café"}) {
      SCOPED_TRACE(std::string(Kind) + " " + UTF8Encode(Value));
      TDescriptionForm Host(nullptr);
      Host.SetName("Host");
      auto* E = static_cast<TcxCustomTextEdit*>(CreateComponent(GetClass(Kind), &Host));
      E->SetName("E");
      E->SetParent(&Host);
      E->SetEditValue(cxStringValue(Value));
      const std::string Written = ComponentToText(&Host);
      auto Read = TDescriptionForm::Load(Written);
      auto* Back = static_cast<TcxCustomTextEdit*>(Editor(Read.get()));
      ASSERT_NE(Back, nullptr) << Written;
      EXPECT_EQ(UTF8Encode(VarToWideStr(Back->GetEditValue())), UTF8Encode(Value)) << Written;
      EXPECT_EQ(UTF8Encode(Back->GetWideText()), UTF8Encode(Value));
      EXPECT_EQ(VarType(Back->GetEditValue()), VarType(E->GetEditValue()));
      EXPECT_EQ(ComponentToText(Read.get()), Written) << "written back the same";
    }
  }
}

// A memo's lines and the items of a combo, an MRU edit and a text editor's
// lookup list come back from the description with their characters, under
// each code page, beside lines the code page holds; those are written as
// their ANSI bytes, as a description without wide lines always was.
TEST_F(FormDescriptionTest, LinesAndItemsInAnyScriptComeBackWhole) {
  const struct {
    UINT CodePage;
    const char16_t* Lacked;  // two lines the code page lacks
    const char16_t* Lacked2;
    const char* Held;  // a line in the code page's bytes
  } Scripts[] = {
      {1252, u"Привет", u"мир", "Caf\xE9"},
      {1251, u"Ελλάδα", u"Αθήνα", "\xCC\xE8\xF0"},
      {932, u"שלום", u"עולם", "\x93\xFA\x96\x7B"},
      {936, u"สวัสดี", u"ไทย", "\xD6\xD0\xCE\xC4"},
  };
  // Each kind's list and how its lines are read back.
  const struct {
    const char* Kind;
    std::function<TStrings*(TcxCustomEdit*)> Lines;
    std::function<WideString(TcxCustomEdit*, Integer)> Line;
  } Kinds[] = {
      {"TcxMemo", [](TcxCustomEdit* E) { return static_cast<TcxMemo*>(E)->GetLines(); },
       [](TcxCustomEdit* E, Integer I) {
         // The memo's lines are the lines of its text.
         const WideString Text = static_cast<TcxMemo*>(E)->GetWideText();
         for (size_t From = 0, N = 0;; ++N) {
           const size_t End = Text.find(u"\r\n", From);
           if (N == size_t(I)) return Text.substr(From, End == WideString::npos ? End : End - From);
           if (End == WideString::npos) return WideString(u"(none)");
           From = End + 2;
         }
       }},
      {"TcxComboBox", [](TcxCustomEdit* E) { return static_cast<TcxComboBox*>(E)->GetProperties()->GetItems(); },
       [](TcxCustomEdit* E, Integer I) {
         return static_cast<TcxComboBox*>(E)->GetProperties()->GetWideItems()->GetWide(I);
       }},
      {"TcxMRUEdit",
       [](TcxCustomEdit* E) { return static_cast<TcxMRUEdit*>(E)->GetProperties()->GetLookupItems(); },
       [](TcxCustomEdit* E, Integer I) {
         return static_cast<TcxMRUEdit*>(E)->GetProperties()->GetWideLookupItems()->GetWide(I);
       }},
      {"TcxTextEdit",
       [](TcxCustomEdit* E) { return static_cast<TcxTextEdit*>(E)->GetProperties()->GetLookupItems(); },
       [](TcxCustomEdit* E, Integer I) {
         return static_cast<TcxTextEdit*>(E)->GetProperties()->GetWideLookupItems()->GetWide(I);
       }},
  };
  for (const auto& S : Scripts) {
    TAnsiCodePageOverride Acp(S.CodePage);
    const std::vector<WideString> Want = {S.Lacked, AnsiToWide(S.Held), S.Lacked2};
    for (const auto& K : Kinds) {
      SCOPED_TRACE(std::to_string(S.CodePage) + " " + K.Kind);
      TDescriptionForm Host(nullptr);
      Host.SetName("Host");
      auto* E = static_cast<TcxCustomEdit*>(CreateComponent(GetClass(K.Kind), &Host));
      E->SetName("E");
      E->SetParent(&Host);
      if (auto* Memo = dynamic_cast<TcxMemo*>(E)) {
        Memo->SetWideText(Want[0] + u"\r\n" + Want[1] + u"\r\n" + Want[2]);
      } else {
        auto* Items = static_cast<TWideLinesStringList*>(K.Lines(E));
        for (const WideString& W : Want) Items->AddWide(W);
      }
      const std::string Written = ComponentToText(&Host);
      auto Read = TDescriptionForm::Load(Written);
      TcxCustomEdit* Back = Editor(Read.get());
      ASSERT_NE(Back, nullptr) << Written;
      ASSERT_EQ(K.Lines(Back)->GetCount(), 3) << Written;
      for (Integer I = 0; I < 3; ++I) EXPECT_EQ(UTF8Encode(K.Line(Back, I)), UTF8Encode(Want[size_t(I)])) << Written;
      EXPECT_EQ(K.Lines(Back)->GetStrings(1), S.Held) << "the held line's bytes";
      EXPECT_EQ(ComponentToText(Read.get()), Written) << "written back the same";

      // Without the lines the code page lacks, the list is written as its
      // ANSI bytes, as any string list's.
      const std::string HeldBytes = std::string("'") + S.Held + "'";
      EXPECT_NE(Written.find(HeldBytes), std::string::npos) << "the held line as its bytes";
      K.Lines(E)->Clear();
      K.Lines(E)->Add(S.Held);
      const std::string Ansi = ComponentToText(&Host);
      EXPECT_EQ(Ansi.find('#'), std::string::npos) << "no character codes: " << Ansi;
      EXPECT_NE(Ansi.find(HeldBytes), std::string::npos) << Ansi;
      auto ReadAnsi = TDescriptionForm::Load(Ansi);
      EXPECT_EQ(K.Lines(Editor(ReadAnsi.get()))->GetStrings(0), S.Held);
    }
  }
}

// A masked combo, popup or MRU edit without a value writes none, no text
// made of the mask's blanks and literals either, and reads back empty;
// one with a value writes and reads it.
TEST_F(FormDescriptionTest, AMaskedDropDownEditWithoutAValueStaysEmpty) {
  for (const char* Kind : {"TcxComboBox", "TcxPopupEdit", "TcxMRUEdit", "TcxMaskEdit"}) {
    for (const char* Mask : {"!(999) 000-0000;1;_", "!99/99/0000;1;_", "!99/99/0000;0;_"}) {
      SCOPED_TRACE(std::string(Kind) + " " + Mask);
      const std::string MaskLine = std::string("    Properties.EditMask = '") + Mask + "'\n";
      const std::string Empty = "object Host: TDescriptionForm\n  object E: " + std::string(Kind) + "\n" + MaskLine +
                                "  end\nend\n";
      const auto [First, Again] = sxtest::ExpectDescriptionRoundTrips(Empty);
      if (!Again) continue;
      EXPECT_TRUE(VarIsNull(Editor(First.get())->GetEditValue())) << "Null in";
      EXPECT_TRUE(VarIsNull(Editor(Again.get())->GetEditValue())) << "Null out";

      // A value given from code (with the literals where the mask keeps
      // them) comes back as given.
      TcxCustomEdit* E = Editor(Again.get());
      const bool Literals = std::string(Mask).find(";1;") != std::string::npos;
      const char* Value = Mask[1] == '(' ? "(812) 555-0199" : Literals ? "31/12/2026" : "31122026";
      E->SetEditValue(Variant(AnsiString(Value)));
      const Variant Given = E->GetEditValue();
      auto Read = TDescriptionForm::Load(ComponentToText(Again.get()));
      EXPECT_EQ(VarToStr(Editor(Read.get())->GetEditValue()), VarToStr(Given));
      EXPECT_EQ(ComponentToText(Read.get()), ComponentToText(Again.get()));
    }
  }
}

// An editor's own input method stays until it is set again or its
// properties' one is set: reading it, the buttons or lists the kind
// rebuilds, and other properties settings leave it alone.
TEST_F(FormDescriptionTest, AnEditorsOwnInputMethodStaysUntilOneIsSet) {
  for (const char* Kind : {"TcxTextEdit", "TcxButtonEdit", "TcxComboBox", "TcxPopupEdit", "TcxMRUEdit",
                           "TcxImageComboBox", "TcxBlobEdit", "TcxMemo", "TcxCalcEdit", "TcxDateEdit"}) {
    SCOPED_TRACE(Kind);
    auto F = TDescriptionForm::Load("object Host: TDescriptionForm\n  object E: " + std::string(Kind) +
                                    "\n    ImeMode = imHira\n    ImeName = '\xC6\xFC\xCB\xDC\xB8\xEC'\n  end\nend\n");
    auto* E = static_cast<TcxCustomTextEdit*>(Editor(F.get()));
    auto* P = static_cast<TcxCustomTextEditProperties*>(E->GetProperties());
    const auto Expect = [E](TImeMode Mode, const AnsiString& Name, const char* When) {
      SCOPED_TRACE(When);
      EXPECT_EQ(E->GetImeMode(), Mode);
      EXPECT_EQ(E->GetImeName(), Name);
      ASSERT_NE(E->InnerTextEdit(), nullptr);
      EXPECT_EQ(E->InnerTextEdit()->GetImeMode(), Mode) << "the window's follows";
      EXPECT_EQ(E->InnerTextEdit()->GetImeName(), Name);
    };
    const AnsiString Japanese = "\xC6\xFC\xCB\xDC\xB8\xEC";
    Expect(imHira, Japanese, "read");
    P->SetCharCase(ecUpperCase);
    P->SetMaxLength(5);
    P->SetReadOnly(true);
    Expect(imHira, Japanese, "other properties settings");
    EXPECT_NE(ComponentToText(F.get()).find("ImeMode = imHira"), std::string::npos);

    P->SetImeMode(imAlpha);
    Expect(imAlpha, Japanese, "the properties' mode set");
    P->SetImeName("Greek");
    Expect(imAlpha, "Greek", "the properties' name set");
    E->SetImeMode(imClose);
    E->SetImeName("\xE5\xEB\xEB\xE7\xED\xE9\xEA\xDC");
    P->SetCharCase(ecNormal);
    Expect(imClose, "\xE5\xEB\xEB\xE7\xED\xE9\xEA\xDC", "the editor's set again");

    // Written with the properties' own, each reads back as it was.
    auto Again = TDescriptionForm::Load(ComponentToText(F.get()));
    auto* R = static_cast<TcxCustomTextEdit*>(Editor(Again.get()));
    EXPECT_EQ(R->GetImeMode(), imClose);
    EXPECT_EQ(R->GetImeName(), E->GetImeName());
    EXPECT_EQ(static_cast<TcxCustomTextEditProperties*>(R->GetProperties())->GetImeMode(), imAlpha);
    EXPECT_EQ(ComponentToText(Again.get()), ComponentToText(F.get()));
  }
}
