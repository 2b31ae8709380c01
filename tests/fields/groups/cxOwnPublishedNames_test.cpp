// The names the check box, clock, image, group, radio, progress and push
// button classes and the container publish, against the list written out
// for each here: a listed name not published fails, and so does a published
// one not listed unless it is kept below with its reason. Then, for every
// ordinal setting with a default, a new object holds that default: one that
// did not would be lost on a save and load.
#include <gtest/gtest.h>

#include "fields/FieldsTestSupport.h"
#include "fields/PublishedSupport.h"
#include "fields/buttons/cxButtons.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/dateedit/cxCalendar.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/image/cxImage.h"
#include "fields/lists/cxInnerListBox.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/simple/cxCheckBox.h"
#include "platform/forms/StdCtrls.h"

using sxtest::TNames;
using sxtest::operator+;
using sxtest::operator-;

namespace {
// Published by every component and control of the class library: the
// name, the tag, the place and size, the action, cursor, hint and help.
TNames Library() { return sxtest::PublishedNames(TControl::StaticClass()); }
// Published by the editor base itself for every kind.
const TNames EditorBase = {"Height", "Width", "PropertiesEvents", "RepositoryItem", "OnFocusChanged"};
// The container's own (the kinds list them again with their defaults).
const TNames Container = {"TabStop", "FakeStyleController"};
const TNames Layout = {"Align", "Anchors", "Constraints"};
const TNames Drag = {"DragCursor", "DragKind", "DragMode"};
const TNames Hint = {"ParentShowHint", "ShowHint"};
const TNames DragDockEvents = {"OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag", "OnStartDock", "OnStartDrag"};
const TNames KeyEvents = {"OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"};
const TNames MouseEvents = {"OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp"};
const TNames Styles = {"Style", "StyleDisabled", "StyleFocused", "StyleHot"};
// Every windowed control of a description writes its place in the tab
// order, and the demonstration form switches editors off: kept on the kinds
// whose lists leave them out.
const TNames TabAndEnabled = {"TabOrder", "Enabled"};
}  // namespace

TEST(OwnPublishedNames, EachEditorKindPublishesItsList) {
  const TNames Editor = Library() + EditorBase + Container;
  sxtest::ExpectEachPublishesExactly({
      {TcxCheckBox::StaticClass(),
       Editor + Styles + Drag + DragDockEvents + KeyEvents + MouseEvents +
           TNames{"Anchors", "AutoSize", "Caption", "Checked", "Constraints", "Enabled", "ParentBackground",
                  "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "Properties", "ShowHint", "State",
                  "TabOrder", "Transparent", "Visible", "OnClick", "OnContextPopup", "OnEditing"},
       {}},
      {TcxImage::StaticClass(),
       Editor + Styles + Layout + Drag + DragDockEvents + KeyEvents + MouseEvents -
           TNames{"OnMouseEnter", "OnMouseLeave"} +
           TNames{"AutoSize", "ParentColor", "Picture", "PopupMenu", "Properties", "OnClick", "OnContextPopup",
                  "OnDblClick", "OnEditing", "OnGetGraphicClass"},
       TabAndEnabled},
      {TcxProgressBar::StaticClass(),
       Editor + Styles + Layout + Drag + DragDockEvents + KeyEvents + MouseEvents +
           TNames{"AutoSize", "ParentColor", "ParentFont", "Position", "Properties", "Transparent",
                  "OnContextPopup", "OnEditing"},
       {"Enabled"}},
      {TcxRadioGroup::StaticClass(),
       Editor + Styles + Layout + Drag + Hint + DragDockEvents +
           TNames{"Alignment", "Caption", "Ctl3D", "ItemIndex", "ParentBackground", "ParentColor", "ParentCtl3D",
                  "ParentFont", "Properties", "Transparent", "OnClick", "OnContextPopup", "OnEditing", "OnEnter",
                  "OnExit"},
       TabAndEnabled},
  });
}

TEST(OwnPublishedNames, EachKindsPropertiesPublishTheirList) {
  const TNames Settings = {"AssignedValues", "ClearKey", "ImmediatePost", "ReadOnly", "OnChange", "OnEditValueChanged"};
  sxtest::ExpectEachPublishesExactly({
      {TcxCheckBoxProperties::StaticClass(),
       Settings + TNames{"Alignment", "AllowGrayed", "Caption", "DisplayChecked", "DisplayGrayed", "DisplayUnchecked",
                         "FullFocusRect", "Glyph", "GlyphCount", "MultiLine", "NullStyle", "UseAlignmentWhenInplace",
                         "ValueChecked", "ValueGrayed", "ValueUnchecked"},
       {}},
      {TcxImageProperties::StaticClass(),
       Settings + TNames{"Caption", "Center", "CustomFilter", "GraphicClassName", "GraphicTransparency",
                         "PopupMenuLayout", "ShowFocusRect", "Stretch", "OnAssignPicture", "OnCustomClick",
                         "OnGetGraphicClass"},
       {}},
      {TcxProgressBarProperties::StaticClass(),
       {"AssignedValues", "Transparent", "BeginColor", "BarBevelOuter", "EndColor", "ForegroundImage", "Min", "Max",
        "Orientation", "ShowText", "ShowTextStyle", "TextOrientation", "SolidTextColor", "BarStyle",
        "TransparentImage", "BorderWidth", "OverloadValue", "ShowOverload", "OverloadBeginColor", "OverloadEndColor",
        "PeakValue", "ShowPeak", "PeakColor", "PeakSize"},
       {}},
      {TcxRadioGroupProperties::StaticClass(),
       Settings + TNames{"Columns", "DefaultCaption", "DefaultValue", "Items", "WordWrap"},
       {}},
  });
}

TEST(OwnPublishedNames, EachOtherClassPublishesItsList) {
  sxtest::ExpectEachPublishesExactly({
      // The clock adds its own to the class library's control, the inner
      // list box to the class library's list box.
      {TcxClock::StaticClass(), Library() + TNames{"Color", "MinuteDotColor", "Time"}, {}},
      {TcxCustomInnerListBox::StaticClass(),
       sxtest::PublishedNames(TListBox::StaticClass()) + TNames{"AutoCompleteDelay"},
       {}},
      {TcxContainer::StaticClass(), Library() + Container, {}},
      // The popup window publishes nothing beside its form base.
      {TcxCustomPopupWindow::StaticClass(),
       sxtest::PublishedNames(TcxCustomPopupWindow::StaticClass()->ClassParent()),
       {}},
      {TcxRadioButton::StaticClass(),
       sxtest::PublishedNames(TRadioButton::StaticClass()) +
           TNames{"LookAndFeel", "ParentBackground", "PopupMenu", "Transparent"},
       {}},
      {TcxButton::StaticClass(),
       sxtest::PublishedNames(TButton::StaticClass()) +
           TNames{"Cancel", "Caption", "Colors", "Default", "DropDownMenu", "Glyph", "Kind", "Layout",
                  "LookAndFeel", "Margin", "ModalResult", "NumGlyphs", "PopupAlignment", "PopupMenu", "Spacing",
                  "UseSystemPaint", "OnDropDownMenuPopup", "OnGetDrawParams"},
       {}},
      {TcxButtonColors::StaticClass(), {"Default", "Normal", "Hot", "Pressed", "Disabled"}, {}},
      {TcxPopupMenuLayout::StaticClass(), {"MenuItems", "CustomMenuItemCaption", "CustomMenuItemGlyph"}, {}},
      {TcxRadioGroupItem::StaticClass(), {"Caption", "Tag", "Value"}, {}},
  });
}

// A setting with a declared default that a new object does not hold is
// written as nothing when it is the object's own value, and reads back as
// the declared one.
TEST_F(FieldsTest, EveryOrdinalDefaultIsWhatANewObjectHolds) {
  TComponent Owner(nullptr);
  TcxRadioGroup* Group = new TcxRadioGroup(&Owner);
  TcxCheckBox* Box = new TcxCheckBox(&Owner);
  TcxImage* Image = new TcxImage(&Owner);
  TcxProgressBar* Bar = new TcxProgressBar(&Owner);
  TObject* const Objects[] = {Box,
                              Box->GetProperties(),
                              Image,
                              Image->GetProperties(),
                              static_cast<TcxImageProperties*>(Image->GetProperties())->GetPopupMenuLayout(),
                              Bar,
                              Bar->GetProperties(),
                              Group,
                              Group->GetProperties(),
                              new TcxRadioButton(&Owner),
                              new TcxButton(&Owner),
                              new TcxClock(&Owner)};
  for (TObject* O : Objects) {
    SCOPED_TRACE(O->ClassType()->ClassName());
    for (const TPropInfo* P : GetPropList(O->ClassType())) {
      if (P->Default == TPropInfo::NoDefault || !P->GetOrd) continue;
      EXPECT_EQ(P->GetOrd(O), P->Default) << P->Name;
    }
  }
}
