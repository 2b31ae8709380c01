// The item kinds as a form sees them: the names each button, sub-menu,
// list, container, edit and combo class publishes against the list
// written out for it, and a description that sets each of them away from
// its default, loaded, written back and loaded again.
#include "BarsTestSupport.h"

#include "fields/PublishedSupport.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/ActnList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"

using sxtest::TNames;
using sxtest::operator+;

namespace {
// The component's and the item base's.
const TNames ItemBase = {"Name",     "Tag",         "Action", "Align", "Caption",  "Category",
                         "Description", "Enabled", "HelpContext", "Hint", "Visible", "OnDestroy"};
// Each list holds the full set of names, the inherited ones joined in front of the class's own, so
// a name added to ItemBase reaches every list below. The lists are built in the order they stand
// here, so one must stay below the list it extends, or it would join names that are not there yet.
const TNames Button = ItemBase + TNames{"AllowAllUp", "ButtonStyle", "CloseSubMenuOnClick", "DropDownEnabled",
                                        "GroupIndex", "Down",        "DropDownMenu",        "Glyph",
                                        "ImageIndex", "Lowered",     "PaintStyle",          "ShortCut",
                                        "UnclickAfterDoing", "OnClick"};
const TNames CustomSubItem = ItemBase + TNames{"BarSize",     "Detachable", "DetachingBar", "Glyph",     "ImageIndex",
                                               "ShowCaption", "OnClick",    "OnDetaching",  "OnPaintBar"};
const TNames SubItem = CustomSubItem + TNames{"AllowCustomizing", "ItemLinks", "OnCloseUp", "OnPopup"};
// Extends CustomSubItem and not SubItem, so AllowCustomizing, ItemLinks, OnCloseUp and OnPopup are
// not expected of containers. ContainerItem adds ItemLinks again by itself, while ListItem goes
// without it.
const TNames CustomContainer = CustomSubItem + TNames{"OnGetData"};
const TNames ListItem = CustomContainer + TNames{"DataIndex", "ItemIndex", "Items", "ShowCheck", "ShowNumbers"};
const TNames ContainerItem = CustomContainer + TNames{"ItemLinks"};
// Starts again from ItemBase: edits and combos share nothing with the sub-menu lists, so Glyph,
// ImageIndex, ShowCaption and OnClick have to be named once more in Edit.
const TNames WindowItem = ItemBase + TNames{"Text",    "OnChange", "OnCurChange", "OnEnter",
                                            "OnExit",  "OnKeyDown", "OnKeyUp",    "OnKeyPress"};
const TNames Edit =
    WindowItem + TNames{"Glyph", "ImageIndex", "MaxLength", "ReadOnly", "ShowCaption", "Width", "OnClick"};
const TNames CustomComboNames = Edit + TNames{"ShowEditor", "OnCheckKeyForDropDownWindow", "OnCloseUp", "OnDropDown",
                                              "OnGetDropDownWindow"};
const TNames CustomListCombo = CustomComboNames + TNames{"DropDownCount", "DropDownWidth", "OnDrawItem", "OnMeasureItem"};
const TNames Combo = CustomListCombo + TNames{"ItemHeight", "Items", "Sorted", "ItemIndex"};

// A form with a handler of every signature the description names.
class TItemKindsForm : public TForm {
  SX_CLASS(TItemKindsForm, TForm)
public:
  using TForm::TForm;
  // The strings are the handler names the description uses, as in OnKeyDown = Key, and must match
  // it letter for letter. One entry can serve several events: Key stands for both OnKeyDown and
  // OnKeyUp, and Notify for every event that passes only the sender.
  static void Published(TPublished<TItemKindsForm>& P) {
    P.Method("Notify", &TItemKindsForm::Notify);
    P.Method("Key", &TItemKindsForm::Key);
    P.Method("KeyChar", &TItemKindsForm::KeyChar);
    P.Method("PaintBar", &TItemKindsForm::PaintBar);
    P.Method("GetWindow", &TItemKindsForm::GetWindow);
    P.Method("CheckKey", &TItemKindsForm::CheckKey);
    P.Method("DrawEntry", &TItemKindsForm::DrawEntry);
    P.Method("MeasureEntry", &TItemKindsForm::MeasureEntry);
  }
  // The handlers are empty because the tests only ask whether an event is assigned and whether its
  // name is written back; what matters is that each signature fits its event.
  void Notify(TObject*) {}
  void Key(TObject*, Word&, TShiftState) {}
  void KeyChar(TObject*, char&) {}
  void PaintBar(TObject*, TCanvas*, const TRect&) {}
  // The sender type follows the class that brings in the event: TCustomdxBarCombo for the two
  // drop-down window events, TdxBarCustomCombo for drawing and measuring, just as the name lists
  // above divide them.
  void GetWindow(TCustomdxBarCombo*, HWND&) {}
  void CheckKey(TCustomdxBarCombo*, Word, TShiftState, bool&) {}
  void DrawEntry(TdxBarCustomCombo*, Integer, TRect, TOwnerDrawState) {}
  void MeasureEntry(TdxBarCustomCombo*, Integer, Integer&) {}
};

// Every published value of the kinds away from its default. The button
// driven by an action takes its command state (Down from Checked, OnClick
// from OnExecute) from the action, so none of it is written.
const char* const Description = R"(object ItemKinds: TItemKindsForm
  object Actions: TActionList
    object OpenAction: TAction
      Caption = 'Open'
      Checked = True
      Enabled = False
      HelpContext = 7
      Hint = 'Open|Opens a document'
      ImageIndex = 4
      ShortCut = 16463
      Visible = False
      OnExecute = Notify
    end
  end
  object dxBarManager: TdxBarManager
    Categories.Strings = (
      'Default')
    UseSystemFont = False
    Bars = <
      item
        Caption = 'Tools'
        Name = 'Tools'
      end>
    object Bold: TdxBarButton
      Tag = 5
      Align = iaRight
      Caption = '&Bold'
      Category = 0
      Description = 'Makes the selection bold'
      Enabled = False
      HelpContext = 12
      Hint = 'Bold|Makes the selection bold'
      Visible = ivInCustomizing
      OnDestroy = Notify
      AllowAllUp = True
      ButtonStyle = bsChecked
      CloseSubMenuOnClick = False
      DropDownEnabled = False
      GroupIndex = 3
      Down = True
      DropDownMenu = Menu
      ImageIndex = 2
      Lowered = True
      PaintStyle = psCaptionGlyph
      ShortCut = 16450
      UnclickAfterDoing = False
      OnClick = Notify
    end
    object Open: TdxBarButton
      Action = OpenAction
      Category = 0
      ButtonStyle = bsChecked
    end
    object FileMenu: TdxBarSubItem
      Caption = '&File'
      Category = 0
      BarSize = 20
      Detachable = True
      DetachingBar = 0
      ImageIndex = 1
      ShowCaption = False
      OnClick = Notify
      OnDetaching = Notify
      OnPaintBar = PaintBar
      AllowCustomizing = False
      ItemLinks = <
        item
          Item = Open
        end>
      OnCloseUp = Notify
      OnPopup = Notify
    end
    object Recent: TdxBarListItem
      Caption = 'Recent'
      Category = 0
      OnClick = Notify
      OnGetData = Notify
      ItemIndex = 2
      Items.Strings = (
        'One'
        '-'
        'Two')
      ShowCheck = True
      ShowNumbers = False
    end
    object Commands: TdxBarContainerItem
      Caption = 'Commands'
      Category = 0
      ShowCaption = False
      OnGetData = Notify
      ItemLinks = <
        item
          Item = Bold
        end>
    end
    object Find: TdxBarEdit
      Caption = 'F&ind'
      Category = 0
      Text = 'needle'
      OnChange = Notify
      OnCurChange = Notify
      OnEnter = Notify
      OnExit = Notify
      OnKeyDown = Key
      OnKeyPress = KeyChar
      OnKeyUp = Key
      ImageIndex = 4
      MaxLength = 30
      ReadOnly = True
      ShowCaption = True
      Width = 150
      OnClick = Notify
    end
    object Size: TdxBarCombo
      Caption = 'Size'
      Category = 0
      Text = 'b'
      Width = 60
      ShowEditor = False
      OnDropDown = Notify
      OnCloseUp = Notify
      OnGetDropDownWindow = GetWindow
      OnCheckKeyForDropDownWindow = CheckKey
      DropDownCount = 5
      DropDownWidth = 90
      OnDrawItem = DrawEntry
      OnMeasureItem = MeasureEntry
      ItemHeight = 17
      Items.Strings = (
        'a'
        'b'
        'c')
      Sorted = True
      ItemIndex = 1
    end
  end
  object Menu: TdxBarPopupMenu
    BarManager = dxBarManager
  end
end
)";

// Puts a carriage return before every line feed, so "a\nb" becomes "a\r\nb". Text must not be null
// and must hold bare line feeds, since a carriage return already there would be doubled; an empty
// text gives an empty string.
AnsiString Crlf(const char* Text) {
  AnsiString R;
  for (const char* P = Text; *P; ++P) {
    if (*P == '\n') R += '\r';
    R += *P;
  }
  return R;
}
}  // namespace

TEST(dxBarItemKinds, EachKindPublishesItsListedNames) {
  // A row pairs a class with its full list and leaves the third field empty. The rows take class
  // references only, so the custom base classes can be checked without creating an item, a manager
  // or a form.
  const sxtest::TPublishedCase Cases[] = {
      {TdxBarButton::StaticClass(), Button, {}},
      {TCustomdxBarSubItem::StaticClass(), CustomSubItem, {}},
      {TdxBarSubItem::StaticClass(), SubItem, {}},
      {TCustomdxBarContainerItem::StaticClass(), CustomContainer, {}},
      {TdxBarListItem::StaticClass(), ListItem, {}},
      {TdxBarContainerItem::StaticClass(), ContainerItem, {}},
      {TdxBarWindowItem::StaticClass(), WindowItem, {}},
      {TdxBarEdit::StaticClass(), Edit, {}},
      {TCustomdxBarCombo::StaticClass(), CustomComboNames, {}},
      {TdxBarCustomCombo::StaticClass(), CustomListCombo, {}},
      {TdxBarCombo::StaticClass(), Combo, {}},
  };
  for (const sxtest::TPublishedCase& C : Cases) {
    // Adds the class name to any failure inside the loop, as all rows go through the same call.
    SCOPED_TRACE(C.Class->ClassName());
    sxtest::ExpectPublishesExactly(C.Class, C.Listed, C.Kept);
  }
}

class ItemKindsDescriptionTest : public BarsTest {};

// Loads the description, checks the values in memory, adds pictures, writes the form out and
// checks parts of the text. That text is then loaded into a second form, which has to write
// exactly the same text again.
TEST_F(ItemKindsDescriptionTest, EveryValueAwayFromItsDefaultLoadsAndWritesBackEqual) {
  // The description gives its objects by class name, so these classes have to be registered before
  // the first Load.
  RegisterClasses({TItemKindsForm::StaticClass(), TActionList::StaticClass(), TAction::StaticClass(),
                   TdxBarPopupMenu::StaticClass()});
  // Returns a new form filled from the text. The test deletes each form itself.
  auto Load = [&](const AnsiString& Text) {
    auto* F = new TItemKindsForm(App.get());
    TextToComponent(Text, F);
    return F;
  };
  TItemKindsForm* F = Load(Crlf(Description));
  TdxBarManager* Manager = GetBarManagerOfForm(F);
  ASSERT_NE(Manager, nullptr);
  // The cast gives null both for an item that is missing and for one of another class, so the
  // single assertion below covers both before any pointer is used.
  auto* Bold = dynamic_cast<TdxBarButton*>(Manager->FindItemByName("Bold"));
  auto* Open = dynamic_cast<TdxBarButton*>(Manager->FindItemByName("Open"));
  auto* FileMenu = dynamic_cast<TdxBarSubItem*>(Manager->FindItemByName("FileMenu"));
  auto* Recent = dynamic_cast<TdxBarListItem*>(Manager->FindItemByName("Recent"));
  auto* Commands = dynamic_cast<TdxBarContainerItem*>(Manager->FindItemByName("Commands"));
  auto* Find = dynamic_cast<TdxBarEdit*>(Manager->FindItemByName("Find"));
  auto* Size = dynamic_cast<TdxBarCombo*>(Manager->FindItemByName("Size"));
  ASSERT_TRUE(Bold && Open && FileMenu && Recent && Commands && Find && Size);
  EXPECT_TRUE(Bold->GetDown());
  EXPECT_EQ(Bold->GetGroupIndex(), 3);
  EXPECT_TRUE(Bold->GetAllowAllUp());
  // Menu stands after the whole manager in the description, so this reference is met before its
  // target exists and can only be settled later in the load.
  EXPECT_EQ(Bold->GetDropDownMenu(), F->FindComponent("Menu"));
  // The block of Open sets no Down; the value can only have come from Checked = True on
  // OpenAction.
  EXPECT_TRUE(Open->GetDown()) << "Checked of the action";
  EXPECT_EQ(FileMenu->GetDetachingBar(), 0);
  EXPECT_EQ(FileMenu->ItemLinks()->Count(), 1);
  EXPECT_EQ(Commands->ItemLinks()->Count(), 1);
  // ItemIndex counts every line from zero, so 2 is 'Two' in 'One', '-', 'Two'. DataIndex passes
  // over the '-' line, which makes the same entry 1.
  EXPECT_EQ(Recent->GetItemIndex(), 2);
  EXPECT_EQ(Recent->GetDataIndex(), 1);
  EXPECT_TRUE(Find->OnClick.Assigned());
  // The entries are already in order, so Sorted moves nothing and index 1 is still 'b', the same
  // as Text.
  EXPECT_EQ(Size->GetItemIndex(), 1);
  EXPECT_FALSE(Size->GetShowEditor());
  // Pictures have no text form: they are given here and must come back.
  TBitmap Glyph;
  Glyph.SetWidth(16);
  Glyph.SetHeight(15);
  // The list type is spelled out because the three pointers are of different classes. Glyph is a
  // local of the test, so it is still alive when the form is written and deleted.
  for (TdxBarItem* Item : std::initializer_list<TdxBarItem*>{Bold, FileMenu, Find}) Item->SetGlyph(&Glyph);

  const AnsiString Out = ComponentToText(F);
  // The colon keeps the search from stopping at OpenAction, which comes earlier in the text.
  const std::size_t OpenAt = Out.find("object Open:");
  ASSERT_NE(OpenAt, AnsiString::npos);
  // The slice runs to the first "end" after the heading, so it covers the block only while Open
  // has no nested object and no value containing those letters.
  const AnsiString OpenText = Out.substr(OpenAt, Out.find("end", OpenAt) - OpenAt);
  // These are plain substring searches: "Down" would also match DropDownMenu, and "OnClick" would
  // match CloseSubMenuOnClick. Open must therefore keep such properties at their defaults for the
  // check to hold.
  for (const char* Supplied :
       {"Caption", "Down", "Enabled", "HelpContext", "Hint", "ImageIndex", "ShortCut", "Visible", "OnClick"})
    EXPECT_EQ(OpenText.find(Supplied), AnsiString::npos) << Supplied << " comes from the action:\n" << OpenText;
  EXPECT_NE(Out.find("Down = True"), AnsiString::npos) << "Bold's own Down";
  const std::size_t FindAt = Out.find("object Find:");
  ASSERT_NE(FindAt, AnsiString::npos);
  // The search starts at Find, so the pictures of Bold and FileMenu, which precede it in the
  // description, do not count; Size comes after it but was given none.
  EXPECT_NE(Out.find("Glyph.Data", FindAt), AnsiString::npos) << "the edit's picture";
  const std::size_t RecentAt = Out.find("object Recent:");
  ASSERT_NE(RecentAt, AnsiString::npos);
  // Cut off before Commands, because that item writes ItemLinks of its own. This relies on
  // Commands being written after Recent.
  EXPECT_EQ(Out.substr(RecentAt, Out.find("object Commands:") - RecentAt).find("ItemLinks"), AnsiString::npos)
      << "a list item has no links of its own to write";
  // The item pointers found through this form are not used past this point; the second form is
  // looked up afresh.
  delete F;

  TItemKindsForm* Again = Load(Out);
  // Compared with the first output and not with Description, which lacks the pictures added in
  // between. One comparison covers every written value, including those not checked singly.
  EXPECT_EQ(ComponentToText(Again), Out);
  auto* Open2 = dynamic_cast<TdxBarButton*>(GetBarManagerOfForm(Again)->FindItemByName("Open"));
  ASSERT_NE(Open2, nullptr);
  EXPECT_TRUE(Open2->GetDown()) << "Down comes back from the action";
  // The block of Open was shown above to hold none of these values, so finding them here proves
  // that the link to OpenAction was restored and passed them on again.
  EXPECT_EQ(Open2->GetCaption(), "Open");
  EXPECT_FALSE(Open2->GetStoredEnabled());
  EXPECT_EQ(Open2->GetHelpContext(), 7);
  EXPECT_EQ(Open2->GetHint(), "Open|Opens a document");
  EXPECT_EQ(Open2->GetImageIndex(), 4);
  EXPECT_EQ(Open2->GetShortCut(), 16463);
  // The action's Visible is a plain False, which reaches the item as ivNever and not as
  // ivInCustomizing, the value Bold uses.
  EXPECT_EQ(Open2->GetVisible(), ivNever);
  EXPECT_TRUE(Open2->OnClick.Assigned());
  delete Again;
}
