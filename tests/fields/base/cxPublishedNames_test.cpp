// The names each editor kind, properties class and settings object of the
// family publishes, against the list written out for it here: a listed
// name not published fails, and so does a published one not listed unless
// it is kept below with its reason.
#include <gtest/gtest.h>

#include "fields/PublishedSupport.h"
#include "fields/base/cxEdit.h"
#include "fields/container/cxContainer.h"
#include "fields/base/cxEditView.h"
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

using sxtest::TNames;
using sxtest::operator+;
using sxtest::operator-;

namespace {
// Published by the class library's component and control for every control.
const TNames ClassLibrary = {"Name", "Tag", "Action", "Cursor", "HelpContext", "Hint", "Left", "Top"};
// Published by the container every editor is built on (its tab stop and
// the style controller it reads), for every kind whether its own list
// names them or not.
const TNames Container = {"TabStop", "FakeStyleController"};
// Published by the editor base itself, and by every kind beside it.
const TNames EditorBase =
    ClassLibrary + Container + TNames{"Height", "Width", "PropertiesEvents", "RepositoryItem", "OnFocusChanged"};
// Twenty-four names come together here: the 8 of ClassLibrary, the 2 of Container, the 5 the
// editor base adds and these 9. These constants are built at start-up in the order they are
// written, so each sum has to stay below the lists it reads; moved above EditorBase, this one
// would read a list not yet built. A name added here reaches every row of the editor test, because
// TextKind, DropDownKind and the memo's row all start from it.
const TNames EveryKind = EditorBase + TNames{"AutoSize",  "Style",     "StyleDisabled", "StyleFocused",
                                             "StyleHot",  "Properties", "Transparent",  "EditValue",
                                             "OnEditing"};
// The control's usual properties and events, as the text editor lists them.
const TNames UsualControl = {
    "Anchors",     "Constraints", "DragCursor",   "DragKind",       "DragMode",   "Enabled",     "ParentColor",
    "ParentFont",  "ParentShowHint", "PopupMenu", "ShowHint",       "TabOrder",   "TabStop",     "Visible",
    "OnClick",     "OnContextPopup", "OnDblClick", "OnDragDrop",    "OnDragOver", "OnEndDock",   "OnEndDrag",
    "OnEnter",     "OnExit",      "OnKeyDown",    "OnKeyPress",     "OnKeyUp",    "OnMouseDown", "OnMouseEnter",
    "OnMouseLeave", "OnMouseMove", "OnMouseUp",   "OnStartDock",    "OnStartDrag"};
// TabStop arrives twice in this sum, through Container inside EveryKind and again through
// UsualControl, so the 24, 33 and 3 names added make 59 different ones, not 60. The repeat is
// needed: the drop-down kinds take EveryKind without UsualControl and would otherwise lose TabStop
// from their list. A name put into UsualControl is then expected of the nine rows built on
// TextKind and of the memo, but of no row built on DropDownKind.
const TNames TextKind = EveryKind + UsualControl + TNames{"BeepOnEnter", "ImeMode", "ImeName"};
// The drop-down kinds list only these beside their value.
const TNames DropDownKind = EveryKind + TNames{"BeepOnEnter", "ImeMode", "ImeName"};
// Kept on the drop-down kinds: the usual control properties that every
// kind publishes, which the demonstration form's tab order needs.
const TNames DropDownKept = {"Enabled", "TabOrder"};

// The text properties' list, which the masked lists extend.
const TNames TextProperties = {
    "Alignment",  "AssignedValues",    "AutoSelect",   "BeepOnError",       "CharCase",
    "ClearKey",   "EchoMode",          "HideSelection", "ImeMode",          "ImeName",
    "IncrementalSearch", "LookupItems", "LookupItemsSorted", "MaxLength",    "OEMConvert",
    "PasswordChar", "ReadOnly",        "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange",
    "OnEditValueChanged", "OnNewLookupDisplayText", "OnValidate"};
// Kept apart from TextProperties because the plain text editor's properties are listed without
// these four. Only the mask and button rows add them by this constant; the combo box, popup and
// MRU rows spell the same four out in their own lists, so a fifth mask setting has to be written
// there by hand as well.
const TNames MaskSettings = {"CaseInsensitive", "EditMask", "IgnoreMaskBlank", "MaskKind"};
}  // namespace

// Each row gives a class, the names it is expected to publish and the names kept, meaning excused
// if they are published though not listed. The names are plain strings that the compiler can't
// check against the classes, so a misspelt one shows up as two differences: the misspelling is
// listed but not published, and the real name is published but not listed.
TEST(PublishedNames, EachEditorKindPublishesItsList) {
  // A row is the shared list of its kind plus the names by which that kind gives out its value,
  // such as Text, Value, Date or Time; the image combo box adds none and is left with EditValue
  // from EveryKind. The calculator and date rows build on TextKind, not DropDownKind, and so
  // expect Enabled and TabOrder outright, where the five DropDownKind rows only excuse them. The
  // memo's sum runs left to right: EditValue and AutoSize leave EveryKind first, then the
  // additions follow, so a name both removed there and present in UsualControl would come back.
  sxtest::ExpectEachPublishesExactly({
      {TcxTextEdit::StaticClass(), TextKind + TNames{"Text"}, {}},
      {TcxMaskEdit::StaticClass(), TextKind + TNames{"Text"}, {}},
      {TcxButtonEdit::StaticClass(), TextKind + TNames{"Text"}, {}},
      {TcxHyperLinkEdit::StaticClass(), TextKind + TNames{"Text"}, {}},
      {TcxSpinEdit::StaticClass(), TextKind + TNames{"Value"}, {}},
      {TcxTimeEdit::StaticClass(), TextKind + TNames{"Time"}, {}},
      {TcxCurrencyEdit::StaticClass(), TextKind + TNames{"Value"}, {}},
      {TcxCalcEdit::StaticClass(), TextKind + TNames{"Value", "BiDiMode", "ParentBiDiMode"}, {}},
      {TcxDateEdit::StaticClass(), TextKind + TNames{"Date", "BiDiMode", "ParentBiDiMode"}, {}},
      {TcxComboBox::StaticClass(), DropDownKind + TNames{"Text", "ItemIndex"}, DropDownKept},
      {TcxPopupEdit::StaticClass(), DropDownKind + TNames{"Text"}, DropDownKept},
      {TcxMRUEdit::StaticClass(), DropDownKind + TNames{"Text"}, DropDownKept},
      {TcxImageComboBox::StaticClass(), DropDownKind, DropDownKept},
      {TcxBlobEdit::StaticClass(), DropDownKind + TNames{"Text"}, DropDownKept},
      // The memo: its lines, no value, no automatic size, no Enter beep.
      {TcxMemo::StaticClass(),
       EveryKind - TNames{"EditValue", "AutoSize"} + UsualControl + TNames{"Lines", "Align", "ImeMode", "ImeName"},
       {}},
  });
}

// This covers the properties classes, which are separate from the editors checked above: an
// editor's own list holds just the name Properties for them. A few names, such as ImeMode and
// ImeName, are listed on both the text editors and their properties, so a change to one of those
// may have to be made in both places.
TEST(PublishedNames, EachTextKindsPropertiesPublishTheirList) {
  // Only the text, mask and button rows build on TextProperties: 23 names for text, 23 + 4 + 1 =
  // 28 for mask, 23 + 4 + 5 = 32 for button. The other five are written out whole because each
  // lacks some of the shared names; the spin row, for one, has no CharCase, MaxLength, OEMConvert,
  // IncrementalSearch, LookupItems, LookupItemsSorted or OnNewLookupDisplayText. A name added to
  // TextProperties therefore doesn't reach them, and each of the five has to be looked at on its
  // own.
  sxtest::ExpectEachPublishesExactly({
      {TcxTextEditProperties::StaticClass(), TextProperties, {}},
      {TcxMaskEditProperties::StaticClass(), TextProperties + MaskSettings + TNames{"AlwaysShowBlanksAndLiterals"}, {}},
      {TcxButtonEditProperties::StaticClass(),
       TextProperties + MaskSettings + TNames{"Buttons", "ClickKey", "HideCursor", "ViewStyle", "OnButtonClick"},
       {}},
      {TcxSpinEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "CanEdit", "ClearKey", "DisplayFormat", "EchoMode",
        "EditFormat", "ExceptionOnInvalidInput", "HideSelection", "ImeMode", "ImeName", "ImmediatePost", "Increment",
        "LargeIncrement", "MaxValue", "MinValue", "PasswordChar", "ReadOnly", "SpinButtons", "UseCtrlIncrement",
        "UseDisplayFormatWhenEditing", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "ValueType", "OnChange",
        "OnEditValueChanged", "OnGetValue", "OnValidate"},
       {}},
      {TcxTimeEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoCorrectHours", "AutoSelect", "BeepOnError", "Circular", "ClearKey",
        "HideSelection", "ImeMode", "ImeName", "ImmediatePost", "ReadOnly", "ShowDate", "TimeFormat",
        "UseCtrlIncrement", "UseLeftAlignmentOnEditing", "Use24HourFormat", "UseTimeFormatWhenUnfocused",
        "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnValidate"},
       {}},
      {TcxCurrencyEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "ClearKey", "DecimalPlaces", "DisplayFormat", "EchoMode",
        "EditFormat", "HideSelection", "ImeMode", "ImeName", "MaxValue", "MinValue", "Nullable", "NullString",
        "PasswordChar", "ReadOnly", "UseDisplayFormatWhenEditing", "UseLeftAlignmentOnEditing",
        "UseThousandSeparator", "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnValidate"},
       {}},
      {TcxHyperLinkEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoComplete", "AutoSelect", "ClearKey", "ImeMode", "ImeName",
        "IncrementalSearch", "LinkColor", "LookupItems", "LookupItemsSorted", "Prefix", "ReadOnly", "StartKey",
        "SingleClick", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged",
        "OnStartClick", "OnValidate"},
       {}},
      {TcxMemoProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "CharCase", "ClearKey", "HideSelection", "ImeMode", "ImeName",
        "MaxLength", "OEMConvert", "ReadOnly", "ScrollBars", "VisibleLineCount", "WantReturns", "WantTabs",
        "WordWrap", "OnChange", "OnEditValueChanged", "OnValidate"},
       {}},
  });
}

// The split between this test and the one before follows the popup, not the editor lists: the
// calculator and date properties are checked here although their editors are listed with TextKind.
// What the seven rows share beyond the general editing names is the trio OnInitPopup, OnPopup and
// OnCloseUp, so the properties of a further kind that drops a window down belong here.
TEST(PublishedNames, EachDropDownKindsPropertiesPublishTheirList) {
  // No shared constant is used, since the rows differ in ways that are easy to miss. EchoMode and
  // PasswordChar appear only for the popup editor, which in turn has no ImmediatePost;
  // OnCloseQuery is listed for the popup, image combo box and blob rows alone; the MRU row has
  // LookupItems but not LookupItemsSorted; the blob row has neither Alignment nor ValidateOnEnter.
  // Copying a name from one row to its neighbour is therefore no safe shortcut: it has to be
  // published by that very class. The kept lists are empty, so each extra published name counts as
  // a failure.
  sxtest::ExpectEachPublishesExactly({
      {TcxComboBoxProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "CaseInsensitive", "CharCase", "ClearKey",
        "EditMask", "HideSelection", "IgnoreMaskBlank", "ImeMode", "ImeName", "ImmediatePost", "ImmediateUpdateText",
        "IncrementalSearch", "MaskKind", "MaxLength", "OEMConvert", "ReadOnly", "UseLeftAlignmentOnEditing",
        "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnNewLookupDisplayText", "OnValidate", "ButtonGlyph",
        "DropDownAutoWidth", "DropDownListStyle", "DropDownRows", "DropDownSizeable", "DropDownWidth",
        "ImmediateDropDown", "ItemHeight", "Items", "PopupAlignment", "PostPopupValueOnTab", "Revertable", "Sorted",
        "OnCloseUp", "OnDrawItem", "OnInitPopup", "OnMeasureItem", "OnPopup"},
       {}},
      {TcxPopupEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "CaseInsensitive", "CharCase", "ClearKey",
        "EchoMode", "EditMask", "HideSelection", "IgnoreMaskBlank", "ImeMode", "ImeName", "IncrementalSearch",
        "LookupItems", "LookupItemsSorted", "MaskKind", "MaxLength", "OEMConvert", "PasswordChar", "ReadOnly",
        "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged", "OnValidate", "ButtonGlyph",
        "ImmediateDropDown", "ImmediatePopup", "PopupAlignment", "PopupAutoSize", "PopupClientEdge", "PopupControl",
        "PopupHeight", "PopupMinHeight", "PopupMinWidth", "PopupSizeable", "PopupSysPanelStyle", "PopupWidth",
        "OnCloseQuery", "OnCloseUp", "OnInitPopup", "OnPopup"},
       {}},
      {TcxImageComboBoxProperties::StaticClass(),
       {"Alignment", "AssignedValues", "ButtonGlyph", "ClearKey", "DefaultDescription", "DefaultImageIndex",
        "DropDownRows", "ImageAlign", "Images", "ImeMode", "ImeName", "ImmediateDropDown", "ImmediatePost",
        "ImmediateUpdateText", "Items", "LargeImages", "MultiLineText", "PopupAlignment", "PostPopupValueOnTab",
        "ReadOnly", "Revertable", "ShowDescriptions", "ValidateOnEnter", "OnButtonClick", "OnChange", "OnCloseQuery",
        "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"},
       {}},
      {TcxMRUEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "ButtonGlyph", "CaseInsensitive", "CharCase",
        "ClearKey", "ClickKey", "DropDownAutoWidth", "DropDownListStyle", "DropDownRows", "DropDownSizeable",
        "DropDownWidth", "EditMask", "HideSelection", "IgnoreMaskBlank", "ImeMode", "ImeName", "ImmediateDropDown",
        "ImmediatePost", "ImmediateUpdateText", "ItemHeight", "LookupItems", "MaskKind", "MaxItemCount", "MaxLength",
        "OEMConvert", "PopupAlignment", "PostPopupValueOnTab", "ReadOnly", "Revertable", "ShowEllipsis",
        "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnButtonClick", "OnChange", "OnCloseUp", "OnDrawItem",
        "OnEditValueChanged", "OnInitPopup", "OnMeasureItem", "OnNewLookupDisplayText", "OnPopup", "OnValidate"},
       {}},
      {TcxBlobEditProperties::StaticClass(),
       {"AlwaysSaveData", "AssignedValues", "BlobEditKind", "BlobPaintStyle", "ClearKey", "ImeMode", "ImeName",
        "ImmediatePopup", "ImmediatePost", "MemoAutoReplace", "MemoCharCase", "MemoMaxLength", "MemoOEMConvert",
        "MemoScrollBars", "MemoWantReturns", "MemoWantTabs", "MemoWordWrap", "PictureAutoSize", "PictureFilter",
        "PictureGraphicClassName", "PictureTransparency", "PopupHeight", "PopupWidth", "ReadOnly",
        "ShowExPopupItems", "ShowPicturePopup", "OnAssignPicture", "OnButtonClick", "OnChange", "OnCloseQuery",
        "OnCloseUp", "OnEditValueChanged", "OnGetGraphicClass", "OnInitPopup", "OnPopup", "OnValidate"},
       {}},
      {TcxCalcEditProperties::StaticClass(),
       {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "ButtonGlyph", "ClearKey", "DisplayFormat",
        "ImeMode", "ImeName", "ImmediatePost", "Precision", "ReadOnly", "QuickClose", "ScientificFormat",
        "UseLeftAlignmentOnEditing", "UseThousandSeparator", "ValidateOnEnter", "OnChange", "OnCloseUp",
        "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"},
       {}},
      {TcxDateEditProperties::StaticClass(),
       {"Alignment", "ArrowsForYear", "AssignedValues", "AutoSelect", "ButtonGlyph", "ClearKey", "DateButtons",
        "DateOnError", "ImeMode", "ImeName", "ImmediatePost", "InputKind", "Kind", "MaxDate", "MinDate",
        "PostPopupValueOnTab", "ReadOnly", "SaveTime", "ShowTime", "UseLeftAlignmentOnEditing", "ValidateOnEnter",
        "YearsInMonthList", "OnChange", "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"},
       {}},
  });
}

// The objects the editors and their properties hold.
TEST(PublishedNames, EachSettingsObjectPublishesItsList) {
  // The six names shared by the text, spin, calculator and date value objects. The last three add
  // their own to it, giving 7, 7 and 8 names. The custom editor's value object lists ReadOnly
  // alone, so it can't start from this list and is written out.
  const TNames TextValues = {"ReadOnly", "DisplayFormat", "EditFormat", "MaxLength", "MaxValue", "MinValue"};
  // The controllers and the repository item name Name and Tag directly instead of taking
  // ClassLibrary, which would also demand control names such as Cursor, Left and Top. The
  // container style and the edit style are two full lists, 13 names and the same 13 plus
  // ButtonStyle, ButtonTransparency and PopupBorderStyle; nothing carries a change from one to the
  // other, so a new shared style name has to go into both. The repository item's Properties sits
  // in the kept list, so publishing it is excused without being part of the expected list.
  sxtest::ExpectEachPublishesExactly({
      {TcxContainerStyle::StaticClass(),
       {"AssignedValues", "BorderColor", "BorderStyle", "Color", "Edges", "Font", "HotTrack", "LookAndFeel",
        "Shadow", "StyleController", "TextColor", "TextStyle", "TransparentBorder"},
       {}},
      {TcxStyleController::StaticClass(), {"Name", "Tag", "FakeStyleController"}, {}},
      {TcxEditAlignment::StaticClass(), {"Horz", "Vert"}, {}},
      {TcxCustomEditPropertiesValues::StaticClass(), {"ReadOnly"}, {}},
      {TcxTextEditPropertiesValues::StaticClass(), TextValues, {}},
      {TcxSpinEditPropertiesValues::StaticClass(), TextValues + TNames{"ValueType"}, {}},
      {TcxCalcEditPropertiesValues::StaticClass(), TextValues + TNames{"Precision"}, {}},
      {TcxDateEditPropertiesValues::StaticClass(), TextValues + TNames{"DateButtons", "InputKind"}, {}},
      {TcxSpinEditButtons::StaticClass(), {"Position", "ShowFastButtons"}, {}},
      {TcxEditButton::StaticClass(),
       {"Caption", "Default", "Enabled", "Glyph", "Kind", "LeftAlignment", "Stretchable", "Visible", "Width"},
       {}},
      {TcxEditStyle::StaticClass(),
       {"AssignedValues", "BorderColor", "BorderStyle", "ButtonStyle", "ButtonTransparency", "Color", "Edges", "Font",
        "HotTrack", "LookAndFeel", "PopupBorderStyle", "Shadow", "StyleController", "TextColor", "TextStyle",
        "TransparentBorder"},
       {}},
      {TcxEditStyleController::StaticClass(),
       {"Name", "Tag", "FakeStyleController", "Style", "StyleDisabled", "StyleFocused", "StyleHot", "OnStyleChanged"},
       {}},
      // Properties is kept: the family has no item class per kind, so the
      // item publishes the properties it holds itself.
      {TcxEditRepositoryItem::StaticClass(), {"Name", "Tag", "PropertiesEvents"}, {"Properties"}},
      {TcxImageComboBoxItem::StaticClass(), {"Description", "ImageIndex", "Tag", "Value"}, {}},
  });
}
