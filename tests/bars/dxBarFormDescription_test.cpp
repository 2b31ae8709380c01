// A bar manager read from a form description, shaped like the main window's:
// categories, items nested in the manager, groups naming their items, bars
// with links, and the values that wait for the end of loading.
#include "BarsTestSupport.h"
#include <filesystem>
#include <string>

#include "bars/extitems/dxBarExtItems.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/FormLoader.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/SysMetrics.h"

namespace {
// The bars' links name items such as FileMenu and Undo that the text declares only further down,
// so loading this also proves that a name may be used before its object is read. The group's last
// entry, NoSuchItem, matches no object on purpose. Categories are numbered from zero: Category = 3
// is 'Edit', the fourth string.
const char* const MainWindowBars =
    "object MainForm: TForm\r\n"
    "  object dxBarManager: TdxBarManager\r\n"
    "    Categories.Strings = (\r\n"
    "      '(Hidden)'\r\n"
    "      'Built-in Menus'\r\n"
    "      'File'\r\n"
    "      'Edit')\r\n"
    "    MenusShowRecentItemsFirst = False\r\n"
    "    ShowShortCutInHint = True\r\n"
    "    Style = bmsOffice11\r\n"
    "    Bars = <\r\n"
    "      item\r\n"
    "        Caption = 'Menu'\r\n"
    "        DockingStyle = dsTop\r\n"
    "        IsMainMenu = True\r\n"
    "        ItemLinks = <\r\n"
    "          item\r\n"
    "            Item = FileMenu\r\n"
    "          end\r\n"
    "          item\r\n"
    "            Item = EditMenu\r\n"
    "          end>\r\n"
    "        MultiLine = True\r\n"
    "        Name = 'MenuBar'\r\n"
    "        Visible = True\r\n"
    "        WholeRow = True\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Caption = 'Edit Toolbar'\r\n"
    "        DockingStyle = dsTop\r\n"
    "        ItemLinks = <\r\n"
    "          item\r\n"
    "            Item = Undo\r\n"
    "          end\r\n"
    "          item\r\n"
    "            Item = Redo\r\n"
    "          end\r\n"
    "          item\r\n"
    "            BeginGroup = True\r\n"
    "            Item = Cut\r\n"
    "          end>\r\n"
    "        Row = 1\r\n"
    "        Visible = True\r\n"
    "      end>\r\n"
    "    DockControlHeights = (\r\n"
    "      0\r\n"
    "      0\r\n"
    "      49\r\n"
    "      0)\r\n"
    "    object Undo: TdxBarButton\r\n"
    "      Caption = '&Undo'\r\n"
    "      Category = 3\r\n"
    "      ShortCut = 16474\r\n"
    "    end\r\n"
    "    object Redo: TdxBarButton\r\n"
    "      Caption = '&Redo'\r\n"
    "      Category = 3\r\n"
    "    end\r\n"
    "    object Cut: TdxBarButton\r\n"
    "      Caption = 'Cu&t'\r\n"
    "      Category = 3\r\n"
    "      Enabled = False\r\n"
    "    end\r\n"
    "    object Hidden: TdxBarButton\r\n"
    "      Caption = 'Hidden command'\r\n"
    "      Category = 0\r\n"
    "      Visible = ivNever\r\n"
    "    end\r\n"
    "    object FileMenu: TdxBarSubItem\r\n"
    "      Caption = '&File'\r\n"
    "      Category = 1\r\n"
    "    end\r\n"
    "    object EditMenu: TdxBarSubItem\r\n"
    "      Caption = '&Edit'\r\n"
    "      Category = 1\r\n"
    "    end\r\n"
    "    object dxBarGroup_Edit: TdxBarGroup\r\n"
    "      Items = (\r\n"
    "        'Undo'\r\n"
    "        'Redo'\r\n"
    "        'Cut'\r\n"
    "        'NoSuchItem')\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";
}  // namespace

// Each test builds its forms with App as their owner, so a form a test does not delete itself goes
// with the application in TearDown. Form descriptions are registered apart from the application;
// the tests that register one take it out again themselves.
class FormDescriptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The window system is put back to its starting state before the application exists, so a test
    // does not depend on windows that an earlier one left behind.
    SetDisplay(nullptr);
    ResetWindowSystem();
    // The loader meets classes as words in the text, so a class has to be registered before a
    // description naming it is read. Tests that use further classes, such as popup menus or placed
    // dock sites, register those themselves.
    RegisterBarItems();
    RegisterClasses({TForm::StaticClass()});
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    // The application, and with it the forms it still owns, goes first, while the window system it
    // was created on is still there. Resetting in the other order would pull the windows out from
    // under live forms.
    App.reset();
    ResetWindowSystem();
  }
  // A hostile description fails to load, with a message, onto a form of
  // its own.
  void ExpectRefused(const AnsiString& ADescription) {
    // The form is made outside the try block so that it can be deleted after a load that stopped
    // halfway.
    auto* Form = new TForm(App.get());
    // Starts as true and is cleared only in the handler, so a description that loads quietly fails
    // the check below. An exception that is not derived from Exception is not caught here and
    // fails the test by itself.
    bool Loaded = true;
    try {
      TextToComponent(ADescription, Form);
    } catch (const Exception& E) {
      Loaded = false;
      EXPECT_FALSE(E.Message().empty());
    }
    EXPECT_FALSE(Loaded);
    delete Form;
  }
  std::unique_ptr<TApplication> App;
};

TEST_F(FormDescriptionTest, MainWindowManagerLoadsWithItemsGroupsAndBars) {
  auto* Form = new TForm(App.get());
  // The text is read onto a form that already exists: the outermost object supplies the form's
  // values, and the nested ones become new components.
  TextToComponent(MainWindowBars, Form);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetStyle(), bmsOffice11);
  EXPECT_FALSE(M->GetMenusShowRecentItemsFirst());
  EXPECT_EQ(M->Categories()->GetCount(), 4);
  // Undo, Redo, Cut, Hidden, FileMenu and EditMenu make six. The group is nested in the manager in
  // the same way but is not counted as an item.
  EXPECT_EQ(M->GetItemCount(), 6);
  // Asked for in lower case although the description says Undo: names are found without regard to
  // case.
  auto* Undo = dynamic_cast<TdxBarButton*>(M->FindItemByName("undo"));
  ASSERT_NE(Undo, nullptr);
  EXPECT_EQ(Undo->BarManager(), M);
  EXPECT_EQ(Undo->GetCategory(), 3);
  EXPECT_EQ(Undo->GetShortCut(), 16474);
  EXPECT_EQ(M->FindItemByName("Hidden")->GetVisible(), ivNever);

  ASSERT_EQ(M->Bars()->Count(), 2);
  TdxBar* Menu = M->Bars()->GetItem(0);
  TdxBar* Edit = M->Bars()->GetItem(1);
  EXPECT_EQ(M->MainMenuBar(), Menu);
  EXPECT_EQ(Menu->GetName(), "MenuBar");
  EXPECT_TRUE(Menu->GetVisible());
  EXPECT_EQ(Menu->GetDockingStyle(), dsTop);
  EXPECT_EQ(Edit->GetRow(), 1);
  // Being able to reset depends on where the bar came from.
  EXPECT_TRUE(Edit->CanReset());  // it came from the form
  ASSERT_EQ(Edit->ItemLinks()->Count(), 3);
  EXPECT_EQ(Edit->ItemLinks()->GetItem(2)->GetItem(), M->FindItemByName("Cut"));
  EXPECT_TRUE(Edit->ItemLinks()->GetItem(2)->GetBeginGroup());
  // Cut is disabled in the description and still counts as shown: Enabled and visibility are
  // separate.
  EXPECT_EQ(Edit->ItemLinks()->GetShownCount(), 3);

  // The group reads its members as plain strings, not as links, which is why an unknown name can
  // be passed over here while an unknown DropDownMenu in a later test stops the load.
  ASSERT_EQ(M->GetGroupCount(), 1);
  TdxBarGroup* G = M->GetGroup(0);
  ASSERT_EQ(G->GetCount(), 3);  // the unknown name is skipped
  EXPECT_EQ(G->GetItem(0), Undo);

  // Group visibility and item enabling reach every link.
  G->SetVisible(ivNever);
  // All three links of this bar belong to items in the group, so hiding the group takes the count
  // from 3 to 0 without a change to any link or item. Showing it again brings back all 3.
  EXPECT_EQ(Edit->ItemLinks()->GetVisibleCount(), 0);
  G->SetVisible(ivAlways);
  EXPECT_EQ(Edit->ItemLinks()->GetVisibleCount(), 3);
  // Cut still has its own Enabled = False at this point: belonging to a group does not enable it.
  // Setting the group's flag then reaches the item and turns it on.
  EXPECT_FALSE(M->FindItemByName("Cut")->GetEnabled());
  G->SetEnabled(true);
  EXPECT_TRUE(M->FindItemByName("Cut")->GetEnabled());
}

// The copy of the manager as designed (what bar and usage resets compare
// with) comes from the form's own description: its event bindings are left
// out, since the copy has no handlers, but every value is kept, those whose
// names merely start with "On" included, and the stored layout is not read
// into it.
TEST_F(FormDescriptionTest, DesignedCopyKeepsEveryValueButTheEventsAndSkipsTheStoredLayout) {
  // The layout file goes into a folder made for this test, which is removed at the end, so no
  // stored layout from another run can be read.
  const std::string Dir = bartest::MakeTestFolder("sx_barscopy_");
  ASSERT_FALSE(Dir.empty());
  const std::string Ini = Dir + "/Layout.ini";
  // OneOnRow, the item called Online and its caption 'On line' all begin with the letters of an
  // event name, next to the real events OnClickItem and OnClick. Dropping every property that
  // starts with "On" would lose OneOnRow, which the check on the second bar would show.
  const AnsiString Description =
      "object MainForm: TForm\r\n"
      "  Left = 10\r\n"
      "  Top = 10\r\n"
      "  Width = 500\r\n"
      "  Height = 300\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    IniFileName = '" + Ini + "'\r\n"
      "    StoreInIniFile = True\r\n"
      "    OnClickItem = MainFormClickItem\r\n"
      "    Bars = <\r\n"
      "      item\r\n"
      "        Caption = 'Tools'\r\n"
      "        DockingStyle = dsTop\r\n"
      "        ItemLinks = <\r\n"
      "          item\r\n"
      "            Item = Online\r\n"
      "          end>\r\n"
      "        Visible = True\r\n"
      "      end\r\n"
      "      item\r\n"
      "        Caption = 'Extras'\r\n"
      "        DockingStyle = dsTop\r\n"
      "        OneOnRow = True\r\n"
      "        Row = 2\r\n"
      "      end>\r\n"
      "    object Online: TdxBarButton\r\n"
      "      Caption = 'On line'\r\n"
      "      Category = 0\r\n"
      "      OnClick = OnlineClick\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  // The description is registered under the form's class and is not loaded onto Form, whose
  // manager is built by hand below. Whatever the copy holds from the description therefore cannot
  // have come from the live form.
  RegisterFormDescription("TForm", Description);

  auto* Form = new TForm(App.get());
  // The names have to agree with the description, because the manager is looked up there by name;
  // the end of this test renames it and gets no copy.
  Form->SetName("MainForm");
  auto* M = new TdxBarManager(Form);
  M->SetName("dxBarManager");
  // A stored layout that hides the bar: the copy must not read it.
  TdxBar* Tools = M->Bars()->Add();
  Tools->SetCaption("Tools");
  Tools->SetVisible(false);
  // The file now says that Tools is hidden while the description says Visible = True. The two
  // disagree on purpose, so the visibility of the copy's bar tells which of them was read.
  M->SaveToIniFile(Ini.c_str());

  // The caller owns the copy: a whole form with its own manager, items and bars, freed together
  // when the pointer is reset.
  std::unique_ptr<TForm> Copy = M->CreateDesignedCopy();
  ASSERT_NE(Copy, nullptr);
  TdxBarManager* C = GetBarManagerOfForm(Copy.get());
  ASSERT_NE(C, nullptr);
  EXPECT_NE(C, M);
  // The description says StoreInIniFile = True, yet the copy has it off. With it on, the copy
  // could read the stored layout, or write its own over the user's.
  EXPECT_FALSE(C->GetStoreInIniFile());
  // The hand-built form was never given this width, so 500 can only come from the description.
  EXPECT_EQ(Copy->GetWidth(), 500);
  ASSERT_EQ(C->Bars()->Count(), 2);
  TdxBar* Model = C->Bars()->GetItem(0);
  EXPECT_TRUE(C->Bars()->GetItem(1)->GetOneOnRow());
  EXPECT_EQ(C->Bars()->GetItem(1)->GetRow(), 2);
  EXPECT_TRUE(Model->GetVisible()) << "the stored layout was read into the copy";
  // The link's item was resolved inside the copy, to the copy's own Online button; the live
  // manager has no items at all here.
  ASSERT_EQ(Model->ItemLinks()->Count(), 1);
  EXPECT_EQ(Model->ItemLinks()->GetItem(0)->GetItem()->GetCaption(), "On line");
  Copy.reset();
  // Freeing the copy, which had a manager of its own, must not disturb which manager belongs to
  // the live form.
  EXPECT_EQ(GetBarManagerOfForm(Form), M);

  // A manager the description does not hold, and a class without one.
  M->SetName("OtherManager");
  // Nothing but the manager's name has changed since the copy above succeeded, so the null answer
  // comes from the name not being in the description.
  EXPECT_EQ(M->CreateDesignedCopy(), nullptr);
  UnregisterFormDescription("TForm");
  // The right name is put back first, so that the null answer below is due to the description
  // being unregistered and not to the rename.
  M->SetName("dxBarManager");
  EXPECT_EQ(M->CreateDesignedCopy(), nullptr);
  std::filesystem::remove_all(Dir);
}

// Reset puts a bar's links back as the form's description has them, with
// the form's own items (not the copy's), and fires its events around it;
// a bar the description does not hold is left alone.
TEST_F(FormDescriptionTest, ResetBringsBackTheDesignedLinksWithTheFormsItems) {
  // Paste exists as an item but no link names it, so it can stand for a button the user added. The
  // second link's BeginGroup checks that a reset restores a link's settings as well as its item.
  const AnsiString Description =
      "object MainForm: TForm\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    Bars = <\r\n"
      "      item\r\n"
      "        Caption = 'Edit'\r\n"
      "        ItemLinks = <\r\n"
      "          item\r\n"
      "            Item = Undo\r\n"
      "          end\r\n"
      "          item\r\n"
      "            BeginGroup = True\r\n"
      "            Item = Cut\r\n"
      "          end>\r\n"
      "      end>\r\n"
      "    object Undo: TdxBarButton\r\n"
      "      Caption = '&Undo'\r\n"
      "      Category = 0\r\n"
      "    end\r\n"
      "    object Cut: TdxBarButton\r\n"
      "      Caption = 'Cu&t'\r\n"
      "      Category = 0\r\n"
      "    end\r\n"
      "    object Paste: TdxBarButton\r\n"
      "      Caption = '&Paste'\r\n"
      "      Category = 0\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  // The same text is used twice: registered, it is the model a reset compares with; loaded onto
  // Form, it makes the live bars that the test then changes.
  RegisterFormDescription("TForm", Description);
  auto* Form = new TForm(App.get());
  TextToComponent(Description, Form);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  TdxBar* Edit = M->Bars()->GetItem(0);
  // Undo and Cut are remembered before the reset, so that the checks afterwards compare objects.
  // Comparing captions would not tell the form's items from those of the copy.
  TdxBarItem* Undo = M->FindItemByName("Undo");
  TdxBarItem* Cut = M->FindItemByName("Cut");
  // The user's changes: Undo removed, Paste added.
  Edit->ItemLinks()->Delete(0);
  // The links are now Cut and Paste, still two of them, so the count alone could not show that the
  // reset worked; the items at both places are checked too.
  Edit->ItemLinks()->AddItem(M->FindItemByName("Paste"));
  // The struct derives from TObject so that its methods can be bound to the manager's events. Both
  // write to one list, which records their order as well as how often each was called.
  struct TLog : TObject {
    std::vector<std::string> Events;
    void Before(TdxBarManager*, TdxBar*) { Events.push_back("before"); }
    void After(TdxBarManager*, TdxBar*) { Events.push_back("after"); }
  } Log;
  M->OnBarBeforeReset = TdxBarEvent(&Log, &TLog::Before);
  M->OnBarAfterReset = TdxBarEvent(&Log, &TLog::After);
  Edit->Reset();
  // Comparing the whole list proves that each event fired once, and in this order.
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"before", "after"}));
  ASSERT_EQ(Edit->ItemLinks()->Count(), 2);
  EXPECT_EQ(Edit->ItemLinks()->GetItem(0)->GetItem(), Undo) << "the form's own item, not the copy's";
  EXPECT_EQ(Edit->ItemLinks()->GetItem(1)->GetItem(), Cut);
  EXPECT_TRUE(Edit->ItemLinks()->GetItem(1)->GetBeginGroup());
  // The manager must not be left in its updating state once the reset has finished.
  EXPECT_FALSE(M->ComponentState().Contains(csUpdating));

  // The new bar gets index 1, while the description holds one bar, at index 0. Models are found by
  // index, so this bar has none, and its link to Cut has to survive the reset.
  TdxBar* Extra = M->Bars()->Add();
  Extra->SetCaption("Extra");
  Extra->ItemLinks()->AddItem(Cut);
  Extra->Reset();
  EXPECT_EQ(Extra->ItemLinks()->Count(), 1) << "no model at its index";
  // Still the two entries from the first reset: a bar without a model does not fire the events
  // either.
  EXPECT_EQ(Log.Events.size(), 2u);
  UnregisterFormDescription("TForm");
  // After the first reset the bar held Undo and Cut, so this leaves one link. If the reset still
  // found a model, the count would go back to 2.
  Edit->ItemLinks()->Delete(0);
  Edit->Reset();
  EXPECT_EQ(Edit->ItemLinks()->Count(), 1) << "without a description nothing happens";
}

// A reset bar takes the model's recent-use marks for its own links and for
// those of the sub-items it shows, down through nested sub-items (matched
// by name without case).
TEST_F(FormDescriptionTest, ResetCarriesTheUsageIntoNestedSubItems) {
  // The bar links to File, File links to Recent and Close, and Recent links to Close and Exit.
  // Close appears at two levels, and both links carry MostRecentlyUsed = False: the mark belongs
  // to the link and not to the item. Exit's link says nothing about it and so has the default.
  const AnsiString Description =
      "object MainForm: TForm\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Style = bmsOffice11\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    Bars = <\r\n"
      "      item\r\n"
      "        Caption = 'Menu'\r\n"
      "        ItemLinks = <\r\n"
      "          item\r\n"
      "            Item = File\r\n"
      "          end>\r\n"
      "      end>\r\n"
      "    object File: TdxBarSubItem\r\n"
      "      Caption = '&File'\r\n"
      "      Category = 0\r\n"
      "      ItemLinks = <\r\n"
      "        item\r\n"
      "          Item = Recent\r\n"
      "        end\r\n"
      "        item\r\n"
      "          Item = Close\r\n"
      "          MostRecentlyUsed = False\r\n"
      "        end>\r\n"
      "    end\r\n"
      "    object Recent: TdxBarSubItem\r\n"
      "      Caption = '&Recent'\r\n"
      "      Category = 0\r\n"
      "      ItemLinks = <\r\n"
      "        item\r\n"
      "          Item = Close\r\n"
      "          MostRecentlyUsed = False\r\n"
      "        end\r\n"
      "        item\r\n"
      "          Item = Exit\r\n"
      "        end>\r\n"
      "    end\r\n"
      "    object Exit: TdxBarButton\r\n"
      "      Caption = 'E&xit'\r\n"
      "      Category = 0\r\n"
      "    end\r\n"
      "    object Close: TdxBarButton\r\n"
      "      Caption = '&Close'\r\n"
      "      Category = 0\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  RegisterFormDescription("TForm", Description);
  auto* Form = new TForm(App.get());
  TextToComponent(Description, Form);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  auto* File = dynamic_cast<TdxBarSubItem*>(M->FindItemByName("File"));
  auto* Recent = dynamic_cast<TdxBarSubItem*>(M->FindItemByName("Recent"));
  ASSERT_NE(File, nullptr);
  ASSERT_NE(Recent, nullptr);
  // Checked before the links are taken by index below.
  ASSERT_EQ(Recent->ItemLinks()->Count(), 2);
  // The user made both Close entries recent.
  File->ItemLinks()->GetItem(1)->SetMostRecentlyUsed(true);
  // Both Close links now differ from the model, one directly in File and one a level deeper, so
  // the reset has something to undo at each depth.
  Recent->ItemLinks()->GetItem(0)->SetMostRecentlyUsed(true);
  // The bar itself holds one link, to File. Recent is reached only by going through File's own
  // links.
  M->Bars()->GetItem(0)->Reset();
  EXPECT_FALSE(File->ItemLinks()->GetItem(1)->GetMostRecentlyUsed());
  EXPECT_FALSE(Recent->ItemLinks()->GetItem(0)->GetMostRecentlyUsed()) << "nested";
  // Exit's link stays marked, as in the model. A reset that simply cleared every mark would pass
  // the two checks above and fail this one.
  EXPECT_TRUE(Recent->ItemLinks()->GetItem(1)->GetMostRecentlyUsed());
  UnregisterFormDescription("TForm");
  delete Form;
}

// The button's and the list combo's published properties load from a form
// description: a split button names its drop-down menu, a combo lists its
// strings. Wrong values and a menu name that names nothing give a clear
// load error.
TEST_F(FormDescriptionTest, ButtonAndComboPropertiesLoad) {
  // The description contains a TdxBarPopupMenu object, whose class the loader has to know before
  // it can create it.
  RegisterClasses({TdxBarPopupMenu::StaticClass()});
  // Builds the whole description around the lines given for the Paste button. PasteMenu is
  // declared after the manager, so a DropDownMenu naming it points forward. The first piece is
  // made an AnsiString because two plain character pointers cannot be joined with +.
  auto Text = [](const char* ButtonLines) {
    return AnsiString(
               "object MainForm: TForm\r\n"
               "  object dxBarManager: TdxBarManager\r\n"
               "    Categories.Strings = (\r\n"
               "      'Default')\r\n"
               "    object Paste: TdxBarButton\r\n"
               "      Caption = '&Paste'\r\n"
               "      Category = 0\r\n") +
           ButtonLines +
           "    end\r\n"
           "    object Size: TdxBarCombo\r\n"
           "      Caption = 'Size'\r\n"
           "      Category = 0\r\n"
           "      Text = '12'\r\n"
           "      DropDownCount = 5\r\n"
           "      DropDownWidth = 90\r\n"
           "      ItemHeight = 17\r\n"
           "      Items.Strings = (\r\n"
           "        '8'\r\n"
           "        '12'\r\n"
           "        '20')\r\n"
           "      ItemIndex = 1\r\n"
           "      ShowEditor = False\r\n"
           "    end\r\n"
           "  end\r\n"
           "  object PasteMenu: TdxBarPopupMenu\r\n"
           "  end\r\n"
           "end\r\n";
  };
  {
    auto* Form = new TForm(App.get());
    TextToComponent(Text("      ButtonStyle = bsDropDown\r\n"
                         "      CloseSubMenuOnClick = False\r\n"
                         "      DropDownEnabled = False\r\n"
                         "      DropDownMenu = PasteMenu\r\n"
                         "      Lowered = True\r\n"),
                    Form);
    TdxBarManager* M = GetBarManagerOfForm(Form);
    ASSERT_NE(M, nullptr);
    auto* Paste = dynamic_cast<TdxBarButton*>(M->FindItemByName("Paste"));
    ASSERT_NE(Paste, nullptr);
    EXPECT_EQ(Paste->GetButtonStyle(), bsDropDown);
    EXPECT_FALSE(Paste->GetCloseSubMenuOnClick());
    EXPECT_FALSE(Paste->GetDropDownEnabled());
    EXPECT_TRUE(Paste->GetLowered());
    // The menu was declared after the button that names it, so the link can be filled in only once
    // the menu exists. A pointer left null here would mean the name was never resolved.
    ASSERT_NE(Paste->GetDropDownMenu(), nullptr);
    EXPECT_EQ(Paste->GetDropDownMenu()->GetName(), "PasteMenu");
    auto* Size = dynamic_cast<TdxBarCombo*>(M->FindItemByName("Size"));
    ASSERT_NE(Size, nullptr);
    EXPECT_EQ(Size->Items()->GetCount(), 3);
    // The text '12' and ItemIndex = 1 name the same entry, as '12' is the second of the three
    // strings. Text is read before the list and the index in this description, and all three still
    // agree after loading.
    EXPECT_EQ(Size->GetItemIndex(), 1);
    EXPECT_EQ(Size->GetText(), "12");
    EXPECT_EQ(Size->GetDropDownCount(), 5);
    EXPECT_EQ(Size->GetDropDownWidth(), 90);
    EXPECT_EQ(Size->GetItemHeight(), 17);
    EXPECT_FALSE(Size->GetShowEditor());
    delete Form;
  }
  struct TCase {
    const char* Lines;
    const char* Why;
  };
  // Each case changes just the button's lines; the rest of the text has already loaded in the
  // block above, so a refusal is due to the line under test. The second member is the label shown
  // when a case fails.
  const TCase Cases[] = {
      {"      DropDownMenu = NoSuchMenu\r\n", "a link to nothing"},
      {"      Lowered = 7\r\n", "a number for a flag"},
      {"      DropDownEnabled = 'yes'\r\n", "a string for a flag"},
      {"      ButtonStyle = bsSideways\r\n", "an unknown style"},
      {"      DropDownMenu = 12\r\n", "a number for a menu"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    ExpectRefused(Text(C.Lines));
  }
}


// The manager's, a sub-item's, a colour combo's and a placed dock site's
// published values load from a description and write back; wrong types
// and links to nothing are load errors, out-of-range values sound defaults.
TEST_F(FormDescriptionTest, ManagerSubItemAndDockSitePropertiesLoad) {
  RegisterClasses({TdxBarDockControl::StaticClass(), TdxBarColorCombo::StaticClass()});
  // The three arguments go into the manager, the Recent sub-item and the placed site; an empty one
  // leaves that object with the values in the fixed text. The manager's lines come before its Bars
  // list, and the site stands last, after the manager it names.
  auto Text = [](const char* ManagerLines, const char* SubLines = "", const char* DockLines = "") {
    return AnsiString(
               "object MainForm: TForm\r\n"
               "  object dxBarManager: TdxBarManager\r\n") +
           ManagerLines +
           "    Categories.Strings = (\r\n"
           "      'Default')\r\n"
           "    Bars = <\r\n"
           "      item\r\n"
           "        Caption = 'Torn'\r\n"
           "      end>\r\n"
           "    object Recent: TdxBarSubItem\r\n"
           "      Caption = '&Recent'\r\n"
           "      Category = 0\r\n" +
           SubLines +
           "    end\r\n"
           "    object Colors: TdxBarColorCombo\r\n"
           "      Caption = 'Colour'\r\n"
           "      Category = 0\r\n"
           "      ShowCustomColorButton = True\r\n"
           "    end\r\n"
           "  end\r\n"
           "  object Site: TdxBarDockControl\r\n"
           "    BarManager = dxBarManager\r\n" +
           DockLines + "  end\r\nend\r\n";
  };
  {
    auto* Form = new TForm(App.get());
    TextToComponent(Text("    AllowCallFromAnotherForm = True\r\n"
                         "    AlwaysMerge = True\r\n"
                         "    AlwaysSaveText = True\r\n"
                         "    DockColor = clRed\r\n"
                         "    FlatCloseButton = True\r\n"
                         "    HelpContext = 42\r\n"
                         "    ImageListBkColor = clLime\r\n"
                         "    LargeButtonArrowWidth = 17\r\n"
                         "    MakeDisabledImagesFaded = True\r\n"
                         "    ShowCloseButton = True\r\n"
                         "    ShowHelpButton = True\r\n"
                         "    ShowHintForDisabledItems = False\r\n"
                         "    StretchGlyphs = False\r\n"
                         "    SunkenBorder = True\r\n"
                         "    UseF10ForMenu = False\r\n"
                         "    UseLargeImagesForLargeIcons = True\r\n",
                         "      BarSize = 24\r\n"
                         "      Detachable = True\r\n"
                         "      DetachingBar = 0\r\n"
                         "      ShowCaption = False\r\n"
                         "      AllowCustomizing = False\r\n",
                         "    AllowDocking = False\r\n"
                         "    UseOwnColor = True\r\n"
                         "    Color = clNavy\r\n"
                         "    SunkenBorder = False\r\n"),
                    Form);
    TdxBarManager* M = GetBarManagerOfForm(Form);
    ASSERT_NE(M, nullptr);
    EXPECT_TRUE(M->GetAllowCallFromAnotherForm());
    EXPECT_TRUE(M->GetAlwaysMerge());
    EXPECT_TRUE(M->GetAlwaysSaveText());
    // The description sets DockColor and never mentions the automatic colour, so the switch
    // follows from the colour being set.
    EXPECT_FALSE(M->GetAutoDockColor()) << "a dock colour turns the automatic one off";
    EXPECT_EQ(M->GetDockColor(), clRed);
    EXPECT_TRUE(M->GetFlatCloseButton());
    EXPECT_EQ(M->GetHelpContext(), 42);
    EXPECT_EQ(M->GetImageListBkColor(), clLime);
    EXPECT_EQ(M->GetLargeButtonArrowWidth(), 17);
    EXPECT_TRUE(M->GetMakeDisabledImagesFaded());
    EXPECT_TRUE(M->GetShowCloseButton());
    EXPECT_TRUE(M->GetShowHelpButton());
    EXPECT_FALSE(M->GetShowHintForDisabledItems());
    EXPECT_FALSE(M->GetStretchGlyphs());
    EXPECT_TRUE(M->GetSunkenBorder());
    EXPECT_FALSE(M->GetUseF10ForMenu());
    EXPECT_TRUE(M->GetUseLargeImagesForLargeIcons());
    auto* Recent = dynamic_cast<TdxBarSubItem*>(M->FindItemByName("Recent"));
    ASSERT_NE(Recent, nullptr);
    EXPECT_EQ(Recent->GetBarSize(), 24);
    EXPECT_TRUE(Recent->GetDetachable());
    EXPECT_EQ(Recent->GetDetachingBar(), 0);
    // DetachingBar is stored as an index into the manager's bars. Index 0 has to lead to the bar
    // captioned 'Torn', the first in the list.
    EXPECT_EQ(Recent->DetachingBarObject(), M->Bars()->GetItem(0));
    EXPECT_FALSE(Recent->GetShowCaption());
    EXPECT_FALSE(Recent->GetAllowCustomizing());
    auto* Colors = dynamic_cast<TdxBarColorCombo*>(M->FindItemByName("Colors"));
    ASSERT_NE(Colors, nullptr);
    EXPECT_TRUE(Colors->GetShowCustomColorButton());
    auto* Site = dynamic_cast<TdxBarDockControl*>(Form->FindComponent("Site"));
    ASSERT_NE(Site, nullptr);
    EXPECT_FALSE(Site->AllowDocking());
    EXPECT_TRUE(Site->GetUseOwnColor());
    EXPECT_EQ(Site->GetColor(), clNavy);
    // The site's text has SunkenBorder = False and no UseOwnSunkenBorder line: naming a border is
    // enough to make it the site's own. Without that the manager's SunkenBorder = True would
    // apply.
    EXPECT_TRUE(Site->GetUseOwnSunkenBorder());
    EXPECT_FALSE(Site->GetSunkenBorder()) << "its own border wins over the manager's";
    // Written back: the values that differ from their defaults.
    const AnsiString Out = ComponentToText(Form);
    // UseOwnSunkenBorder is in the output although the description never had it. It was switched
    // on by the border line and now differs from its default, so it has to be written.
    for (const char* Want : {"AlwaysSaveText = True", "DockColor = clRed", "SunkenBorder = True", "BarSize = 24",
                             "DetachingBar = 0", "AllowCustomizing = False", "ShowCustomColorButton = True",
                             "UseOwnColor = True", "Color = clNavy", "UseOwnSunkenBorder = True"})
      EXPECT_NE(Out.find(Want), AnsiString::npos) << Want;
    // Removing the torn-off bar leaves the sub-item without one.
    delete M->Bars()->GetItem(0);
    // The index was 0 and the bar is gone; -1 stands for no bar, so the sub-item does not keep
    // pointing at whatever bar might later take index 0.
    EXPECT_EQ(Recent->GetDetachingBar(), -1);
    delete Form;
  }
  {
    // Out of range: defaults.
    auto* Form = new TForm(App.get());
    // These values have the right type but make no sense, so loading goes on. An arrow width of 1
    // becomes 13, a bar size of -9 becomes 0, and bar index 7 with a single bar in the list
    // becomes -1.
    TextToComponent(Text("    LargeButtonArrowWidth = 1\r\n", "      BarSize = -9\r\n      DetachingBar = 7\r\n"), Form);
    TdxBarManager* M = GetBarManagerOfForm(Form);
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->GetLargeButtonArrowWidth(), 13);
    auto* Recent = dynamic_cast<TdxBarSubItem*>(M->FindItemByName("Recent"));
    ASSERT_NE(Recent, nullptr);
    EXPECT_EQ(Recent->GetBarSize(), 0);
    EXPECT_EQ(Recent->GetDetachingBar(), -1);
    delete Form;
  }
  {
    // A placed site's alignment among the dock alignments.
    auto* Form = new TForm(App.get());
    TextToComponent(Text("", "", "    Align = dalLeft\r\n"), Form);
    auto* Site = dynamic_cast<TdxBarDockControl*>(Form->FindComponent("Site"));
    ASSERT_NE(Site, nullptr);
    EXPECT_EQ(Site->GetDockAlignProp(), dalLeft);
    // The docking style is worked out from the alignment: dalLeft in the text gives dsLeft.
    EXPECT_EQ(Site->DockingStyle(), dsLeft);
    delete Form;
  }
  // The dock lines come last and default to an empty string, so the cases that do not concern the
  // site can leave them out.
  struct TCase {
    const char* Manager;
    const char* Sub;
    const char* Why;
    const char* Dock = "";
  };
  // 'Torn' is the caption of a bar that does exist, yet it is refused: DetachingBar takes an index
  // and not a name. In the same way Align takes the name of a dock alignment, so neither the plain
  // control alignment alClient nor the number 2 will do.
  const TCase Cases[] = {
      {"    Images = NoSuchList\r\n", "", "a link to nothing"},
      {"    SunkenBorder = 3\r\n", "", "a number for a flag"},
      {"    DockColor = 'red'\r\n", "", "a string for a colour"},
      {"    DockControlHeights = 'tall'\r\n", "", "a string for the sites' sizes"},
      {"", "      BarSize = 'wide'\r\n", "a string for a size"},
      {"", "      DetachingBar = Torn\r\n", "a name for an index"},
      {"", "", "a control alignment no site takes", "    Align = alClient\r\n"},
      {"", "", "a number for an alignment", "    Align = 2\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    ExpectRefused(Text(C.Manager, C.Sub, C.Dock));
  }
}

// Each category's ItemsVisible and Visible travel with the category list;
// a stored list longer than the categories is read and the rest dropped.
TEST_F(FormDescriptionTest, CategorySettingsAreStreamedWithTheCategories) {
  auto Text = [](const char* Lines) {
    return AnsiString(
               "object MainForm: TForm\r\n"
               "  object dxBarManager: TdxBarManager\r\n"
               "    Categories.Strings = (\r\n"
               "      '(Hidden)'\r\n"
               "      'File'\r\n"
               "      'Edit')\r\n") +
           Lines + "  end\r\nend\r\n";
  };
  auto* Form = new TForm(App.get());
  // Four ItemsVisibles are given for three categories, so the last has no category to go to. The
  // entries are matched by position: 0, 1 and 2 belong to '(Hidden)', 'File' and 'Edit'.
  TextToComponent(Text("    Categories.ItemsVisibles = (\r\n"
                       "      0\r\n"
                       "      1\r\n"
                       "      2\r\n"
                       "      2)\r\n"
                       "    Categories.Visibles = (\r\n"
                       "      False\r\n"
                       "      True\r\n"
                       "      True)\r\n"),
                  Form);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetCategoryItemsVisible(0), ivNever);
  EXPECT_EQ(M->GetCategoryItemsVisible(1), ivInCustomizing);
  EXPECT_EQ(M->GetCategoryItemsVisible(2), ivAlways);
  EXPECT_FALSE(M->GetCategoryVisible(0));
  EXPECT_TRUE(M->GetCategoryVisible(1));
  const AnsiString Out = ComponentToText(Form);
  // The closing bracket right after the third number is part of the text looked for, so a surplus
  // fourth entry that was kept and written back would make this fail.
  EXPECT_NE(Out.find("Categories.ItemsVisibles = (\r\n      0\r\n      1\r\n      2)"), AnsiString::npos) << Out;
  EXPECT_NE(Out.find("Categories.Visibles = (\r\n      False\r\n      True\r\n      True)"), AnsiString::npos) << Out;
  delete Form;

  SCOPED_TRACE("a string for a flag");
  // A list that is too long is accepted, but an entry of the wrong type is still refused.
  ExpectRefused(Text("    Categories.Visibles = (\r\n      'yes')\r\n"));
}

// A bar's own look from a description: a font named there is the bar's own
// (written back only then), the opacity is kept within 0..255; wrong types
// are load errors.
TEST_F(FormDescriptionTest, BarFontColourAndOpacityLoad) {
  // The two bars differ on purpose: 'Plain' never names a font, while 'Own' gets the lines under
  // test. The manager's font is set here as well, so the test does not depend on its default.
  auto Text = [](const char* BarLines) {
    return AnsiString(
               "object MainForm: TForm\r\n"
               "  object dxBarManager: TdxBarManager\r\n"
               "    Font.Height = -11\r\n"
               "    Font.Name = 'Arial'\r\n"
               "    Bars = <\r\n"
               "      item\r\n"
               "        Caption = 'Plain'\r\n"
               "      end\r\n"
               "      item\r\n"
               "        Caption = 'Own'\r\n") +
           BarLines +
           "      end>\r\n"
           "  end\r\n"
           "end\r\n";
  };
  {
    auto* Form = new TForm(App.get());
    TextToComponent(Text("        AlphaBlendValue = 128\r\n"
                         "        Color = clYellow\r\n"
                         "        Font.Height = -16\r\n"
                         "        Font.Name = 'Courier New'\r\n"),
                    Form);
    TdxBarManager* M = GetBarManagerOfForm(Form);
    ASSERT_NE(M, nullptr);
    TdxBar* Plain = M->Bars()->GetItem(0);
    TdxBar* Own = M->Bars()->GetItem(1);
    EXPECT_FALSE(Plain->GetUseOwnFont());
    EXPECT_EQ(Plain->GetFont()->GetName(), "Arial") << "a bar without its own font has the manager's";
    // A bar that follows the manager has no font handle of its own, which is why null is the right
    // answer here. The bar with its own font has one, as checked below.
    EXPECT_EQ(Plain->FontHandle(), nullptr);
    // The description names a height and a face for this bar but has no UseOwnFont line; setting
    // the font turns the flag on.
    EXPECT_TRUE(Own->GetUseOwnFont()) << "a font in the description is the bar's own";
    EXPECT_EQ(Own->GetFont()->GetHeight(), -16);
    EXPECT_EQ(Own->GetFont()->GetName(), "Courier New");
    EXPECT_NE(Own->FontHandle(), nullptr);
    EXPECT_EQ(Own->GetAlphaBlendValue(), 128);
    EXPECT_EQ(Own->GetColor(), clYellow);
    // The manager's font reaches the plain bar, not the one with its own.
    M->Font()->SetName("Times New Roman");
    // The plain bar has not stored a copy of Arial: a change to the manager's font shows through
    // it at once, and it still counts as having no font of its own.
    EXPECT_EQ(Plain->GetFont()->GetName(), "Times New Roman");
    EXPECT_FALSE(Plain->GetUseOwnFont());
    EXPECT_EQ(Own->GetFont()->GetName(), "Courier New");
    const AnsiString Out = ComponentToText(Form);
    for (const char* Want : {"AlphaBlendValue = 128", "Color = clYellow", "Font.Height = -16", "UseOwnFont = True"})
      EXPECT_NE(Out.find(Want), AnsiString::npos) << Want;
    // The manager's font name does appear in the output, so the text looked for goes on with a
    // line break and eight spaces, the indentation of a property inside a bar item. The manager's
    // own properties are indented by four and do not match.
    EXPECT_EQ(Out.find("Font.Name = 'Times New Roman'\r\n        "), AnsiString::npos)
        << "the plain bar's font is not written";
    // Giving the own font up takes the manager's back.
    Own->SetUseOwnFont(false);
    // The bar takes the font the manager has now, Times New Roman, and not the Arial it had when
    // the description was loaded.
    EXPECT_EQ(Own->GetFont()->GetName(), "Times New Roman");
    EXPECT_EQ(Own->FontHandle(), nullptr);
    EXPECT_FALSE(Own->GetUseOwnFont());
    delete Form;
  }
  {
    // Out of range: the nearest opacity.
    struct TRange {
      const char* Line;
      Integer Want;
    };
    // 300 comes down to 255 and -4 goes up to 0: the opacity is clamped to the nearer end, unlike
    // the sizes and indexes in the test above, which fall back to a default. TRange is spelled out
    // because the element type cannot be deduced from nested braces.
    for (const TRange& R : {TRange{"        AlphaBlendValue = 300\r\n", 255}, TRange{"        AlphaBlendValue = -4\r\n", 0}}) {
      SCOPED_TRACE(R.Line);
      auto* Form = new TForm(App.get());
      TextToComponent(Text(R.Line), Form);
      TdxBarManager* M = GetBarManagerOfForm(Form);
      ASSERT_NE(M, nullptr);
      // Index 1 is the bar 'Own', the one that receives the line under test.
      EXPECT_EQ(M->Bars()->GetItem(1)->GetAlphaBlendValue(), R.Want);
      delete Form;
    }
  }
  struct TCase {
    const char* Lines;
    const char* Why;
  };
  // A number out of range is clamped above, but a value of the wrong type stops the load. Font = 3
  // is refused because a font is set through its parts, such as Font.Height.
  const TCase Cases[] = {
      {"        AlphaBlendValue = 'half'\r\n", "a string for the opacity"},
      {"        Font.Height = 'big'\r\n", "a string for a font height"},
      {"        Font = 3\r\n", "a number for a font"},
      {"        UseOwnFont = 2\r\n", "a number for a flag"},
      {"        Color = 'yellow'\r\n", "a string for a colour"},
      {"        BackgroundBitmap = 7\r\n", "a number for a picture"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    ExpectRefused(Text(C.Lines));
  }
}

namespace {
// A form with the handlers its description names.
class TNewPropsForm : public TForm {
  SX_CLASS(TNewPropsForm, TForm)
public:
  using TForm::TForm;
  // Links the handler names in a description to methods of this class. The loader turns OnClick =
  // RecentClick into a call on the form through this table, and the writer needs it to get from
  // the method back to its name, so a new handler has to be entered here too.
  static void Published(TPublished<TNewPropsForm>& P) {
    P.Method("RecentClick", &TNewPropsForm::RecentClick);
    P.Method("LinkAction", &TNewPropsForm::LinkAction);
    P.Method("SiteMouse", &TNewPropsForm::SiteMouse);
  }
  // Goes up with each call of RecentClick, which lets a test see that a loaded event really
  // reaches this form.
  int Clicks = 0;
  // Serves for a sub-item's click and for a site's double click and resize alike, since all of
  // these events pass just the sender.
  void RecentClick(TObject*) { ++Clicks; }
  // This handler and SiteMouse are there to be bound: the tests check that the events are assigned
  // and that their names are written back. What matters is a parameter list that fits the event.
  void LinkAction(TdxBarPopupMenuLink*, Integer&, Integer&, bool, bool& AllowPopup) { AllowPopup = false; }
  void SiteMouse(TObject*, TMouseButton, TShiftState, Integer, Integer) {}
};

// A new form of that class, owned by Owner, with Text loaded onto it.
TNewPropsForm* LoadNewPropsForm(TComponent* Owner, const AnsiString& Text) {
  // The form has its owner before the text is read, so if loading throws, the owner still frees it
  // although no pointer is returned.
  auto* Form = new TNewPropsForm(Owner);
  TextToComponent(Text, Form);
  return Form;
}
}  // namespace

// The properties published last: a bar's last placed site, a sub-item's
// picture, image and click handler, a popup menu's manager and a popup-menu
// link's action handler load, are written back, and read again equal.
TEST_F(FormDescriptionTest, NewlyPublishedPropertiesLoadAndWriteBackEqual) {
  RegisterClasses({TNewPropsForm::StaticClass(), TdxBarDockControl::StaticClass(), TdxBarPopupMenu::StaticClass()});
  // The bar names Site, and the menu link names Menu, before either is declared, while both of
  // them name the manager in turn. UseSystemFont = False keeps the machine's menu font out of the
  // written text.
  const AnsiString Text =
      "object NewForm: TNewPropsForm\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    UseSystemFont = False\r\n"
      "    Bars = <\r\n"
      "      item\r\n"
      "        Caption = 'Tools'\r\n"
      "        DockedDockControl = Site\r\n"
      "        Name = 'Tools'\r\n"
      "      end>\r\n"
      "    PopupMenuLinks = <\r\n"
      "      item\r\n"
      "        PopupMenu = Menu\r\n"
      "        OnAction = LinkAction\r\n"
      "      end>\r\n"
      "    object Recent: TdxBarSubItem\r\n"
      "      Caption = '&Recent'\r\n"
      "      Category = 0\r\n"
      "      ImageIndex = 3\r\n"
      "      OnClick = RecentClick\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Site: TdxBarDockControl\r\n"
      "    Align = dalBottom\r\n"
      "    BarManager = dxBarManager\r\n"
      "  end\r\n"
      "  object Menu: TdxBarPopupMenu\r\n"
      "    BarManager = dxBarManager\r\n"
      "  end\r\n"
      "end\r\n";
  auto* Form = LoadNewPropsForm(App.get(), Text);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  auto* Site = dynamic_cast<TdxBarDockControl*>(Form->FindComponent("Site"));
  auto* Menu = dynamic_cast<TdxBarPopupMenu*>(Form->FindComponent("Menu"));
  auto* Recent = dynamic_cast<TdxBarSubItem*>(M->FindItemByName("Recent"));
  ASSERT_TRUE(Site && Menu && Recent);
  TdxBar* Tools = M->Bars()->GetItem(0);
  EXPECT_EQ(Tools->GetDockedDockControl(), Site);
  // The description gives no docked style. dsBottom follows from the site's Align = dalBottom,
  // which is why the output further down must not contain DockedDockingStyle.
  EXPECT_EQ(Tools->GetDockedDockingStyle(), dsBottom) << "the last site's style";
  EXPECT_EQ(Menu->BarManager(), M);
  EXPECT_EQ(Recent->GetImageIndex(), 3);
  ASSERT_TRUE(Recent->OnClick.Assigned());
  // Calling the event shows that it is bound to this very form, which an assigned pointer alone
  // would not prove: the form's counter goes from 0 to 1.
  Recent->OnClick(Recent);
  EXPECT_EQ(Form->Clicks, 1);
  TdxBarPopupMenuLink* Link = M->GetPopupMenuLinks()->GetItem(0);
  EXPECT_EQ(Link->GetPopupMenu(), Menu);
  ASSERT_TRUE(Link->OnAction.Assigned());
  TBitmap Glyph;
  Glyph.SetWidth(16);
  Glyph.SetHeight(15);
  // The picture is set from code because the description has none. Its height of 15 differs from
  // its width, so the height read back at the end is easy to recognize.
  Recent->SetGlyph(&Glyph);

  const AnsiString Out = ComponentToText(Form);
  for (const char* Want : {"DockedDockControl = Site", "ImageIndex = 3", "OnClick = RecentClick", "Glyph.Data",
                           "BarManager = dxBarManager", "OnAction = LinkAction"})
    EXPECT_NE(Out.find(Want), AnsiString::npos) << Want;
  EXPECT_EQ(Out.find("DockedDockingStyle"), AnsiString::npos) << "the site gives the docked style";
  EXPECT_EQ(Out.find("UseOwnFont"), AnsiString::npos) << "the menu's font is the manager's: not written";
  delete Form;
  auto* Again = LoadNewPropsForm(App.get(), Out);
  // The second writing is compared with the first and not with the description above, which has no
  // picture. If a value were lost or changed in reading, the two would differ.
  EXPECT_EQ(ComponentToText(Again), Out);
  TdxBarManager* M2 = GetBarManagerOfForm(Again);
  ASSERT_NE(M2, nullptr);
  auto* Recent2 = dynamic_cast<TdxBarSubItem*>(M2->FindItemByName("Recent"));
  ASSERT_NE(Recent2, nullptr);
  EXPECT_EQ(Recent2->GetGlyph()->GetHeight(), 15);
  // The bar has to find the site of the new form; the first form and its site are already deleted
  // here.
  EXPECT_EQ(M2->Bars()->GetItem(0)->GetDockedDockControl(), Again->FindComponent("Site"));
  auto* Menu2 = dynamic_cast<TdxBarPopupMenu*>(Again->FindComponent("Menu"));
  ASSERT_NE(Menu2, nullptr);
  // The menu's font was left out of the output because it is the manager's. Had it been written,
  // reading it back would have made it the menu's own.
  EXPECT_FALSE(Menu2->GetUseOwnFont()) << "read back, it still follows the manager";
  delete Again;
}

// A placed site's control properties and events and a link's own picture
// load, are written back, and read again equal; taking the parent's colour
// is the site's own choice, no longer the manager's dock colour.
TEST_F(FormDescriptionTest, PlacedSiteControlPropertiesAndALinksOwnPictureWriteBackEqual) {
  RegisterClasses({TNewPropsForm::StaticClass(), TdxBarDockControl::StaticClass()});
  const AnsiString Text =
      "object SiteForm: TNewPropsForm\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    UseSystemFont = False\r\n"
      "    Bars = <\r\n"
      "      item\r\n"
      "        Caption = 'Tools'\r\n"
      "        DockedDockControl = Site\r\n"
      "        ItemLinks = <\r\n"
      "          item\r\n"
      "            Item = Save\r\n"
      "          end>\r\n"
      "        Name = 'Tools'\r\n"
      "      end>\r\n"
      "    object Save: TdxBarButton\r\n"
      "      Caption = '&Save'\r\n"
      "      Category = 0\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Site: TdxBarDockControl\r\n"
      "    Anchors = [akLeft, akTop, akRight]\r\n"
      "    BarManager = dxBarManager\r\n"
      "    Visible = False\r\n"
      "    OnDblClick = RecentClick\r\n"
      "    OnMouseUp = SiteMouse\r\n"
      "    OnResize = RecentClick\r\n"
      "  end\r\n"
      "end\r\n";
  auto* Form = LoadNewPropsForm(App.get(), Text);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  auto* Site = dynamic_cast<TdxBarDockControl*>(Form->FindComponent("Site"));
  ASSERT_NE(Site, nullptr);
  EXPECT_FALSE(Site->GetVisible());
  EXPECT_TRUE(Site->GetAnchors().Contains(akRight));
  EXPECT_TRUE(Site->OnDblClick.Assigned() && Site->OnMouseUp.Assigned());
  ASSERT_TRUE(Site->OnResize.Assigned());
  // The new size fires OnResize, which is bound to RecentClick. A count of exactly 1 also shows
  // that loading the site did not fire it.
  Site->SetBounds(0, 0, 200, 40);
  EXPECT_EQ(Form->Clicks, 1) << "OnResize";

  M->SetAutoDockColor(false);
  M->SetDockColor(clYellow);
  // With the automatic colour off, the site takes the manager's colour, and so it no longer uses
  // its parent's.
  EXPECT_FALSE(Site->GetParentColor()) << "the manager's dock colour";
  // Choosing the parent's colour this way also sets UseOwnColor. That flag makes the site ignore
  // the manager, as the change to clAqua just below confirms.
  Site->SetOwnParentColor(true);
  EXPECT_TRUE(Site->GetUseOwnColor());
  M->SetDockColor(clAqua);
  EXPECT_TRUE(Site->GetParentColor()) << "the manager's colour no longer applies";

  TdxBarItemLink* Link = M->Bars()->GetItem(0)->ItemLinks()->GetItem(0);
  TBitmap Glyph;
  Glyph.SetWidth(16);
  Glyph.SetHeight(13);
  // Giving the link a picture also adds udGlyph to its UserDefine set, as the written text shows,
  // so the picture counts as the link's own and not as its item's.
  Link->SetUserGlyph(&Glyph);
  const AnsiString Out = ComponentToText(Form);
  for (const char* Want : {"Anchors = [akLeft, akTop, akRight]", "Visible = False", "OnDblClick = RecentClick",
                           "OnMouseUp = SiteMouse", "OnResize = RecentClick", "UseOwnColor = True",
                           "UserDefine = [udGlyph]", "UserGlyph.Data"})
    EXPECT_NE(Out.find(Want), AnsiString::npos) << Want;
  // UseOwnColor = True is written without a ParentColor line. Those two facts are enough to read
  // the choice back, since the parent's colour is what a site has when nothing else is said.
  EXPECT_EQ(Out.find("ParentColor"), AnsiString::npos) << "the parent's colour is the default";
  delete Form;
  auto* Again = LoadNewPropsForm(App.get(), Out);
  EXPECT_EQ(ComponentToText(Again), Out);
  TdxBarManager* M2 = GetBarManagerOfForm(Again);
  ASSERT_NE(M2, nullptr);
  TdxBarItemLink* Link2 = M2->Bars()->GetItem(0)->ItemLinks()->GetItem(0);
  EXPECT_TRUE(Link2->GetUserDefine().Contains(udGlyph));
  // A height of 13 shows that the picture's data made the round trip, and not just the udGlyph
  // mark checked before it.
  EXPECT_EQ(Link2->GetUserGlyph()->GetHeight(), 13);
  delete Again;
}

// The designed copy holds the placed sites its bars name, so a bar docked
// in one can be reset; a full reset assigns the whole model bar, whose site
// belongs to the copy's manager: the bar takes its own form's site of that
// name, never one freed with the copy.
TEST_F(FormDescriptionTest, AFullResetKeepsTheBarInItsOwnFormsSite) {
  RegisterClasses({TdxBarDockControl::StaticClass()});
  // The site stands before the manager, so its BarManager line points forward, while the bar's two
  // site lines point back. UseFullReset makes the reset assign the whole bar, including its site,
  // and not just its links.
  const AnsiString Description =
      "object MainForm: TForm\r\n"
      "  object Site: TdxBarDockControl\r\n"
      "    BarManager = dxBarManager\r\n"
      "  end\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    UseFullReset = True\r\n"
      "    Bars = <\r\n"
      "      item\r\n"
      "        Caption = 'Edit'\r\n"
      "        DockControl = Site\r\n"
      "        DockedDockControl = Site\r\n"
      "      end>\r\n"
      "  end\r\n"
      "end\r\n";
  RegisterFormDescription("TForm", Description);
  auto* Form = new TForm(App.get());
  TextToComponent(Description, Form);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  // Kept for comparison: the site in the designed copy has the same name, so only the pointer
  // tells the two apart.
  auto* Site = dynamic_cast<TdxBarDockControl*>(Form->FindComponent("Site"));
  TdxBar* Edit = M->Bars()->GetItem(0);
  ASSERT_EQ(Edit->GetDockControl(), Site);
  ASSERT_EQ(Edit->GetDockedDockControl(), Site);
  // Moved away by the user, then reset: back in the form's own site.
  Edit->SetDockingStyle(dsLeft);
  // Docking to an edge by style takes the bar out of the placed site. This makes sure the reset
  // has something to restore.
  ASSERT_EQ(Edit->GetDockControl(), nullptr);
  Edit->Reset();
  // The copy is freed once the reset is over, so a bar that had taken the model's site would now
  // hold a dead pointer. Comparing with the remembered pointer shows that it has the live form's
  // site.
  EXPECT_EQ(Edit->GetDockControl(), Site);
  EXPECT_EQ(Edit->GetDockedDockControl(), Site);
  EXPECT_EQ(Edit->GetDockingStyle(), dsTop);
  UnregisterFormDescription("TForm");
  delete Form;
}

namespace {
// With UseSystemFont the manager takes the system's menu font as it reads
// the flag, whatever Font was read before it; what it writes then (the
// system font and the flag) reads back as written.
TEST_F(FormDescriptionTest, AManagerUsingTheSystemFontReadsBackAsWritten) {
  RegisterClasses({TNewPropsForm::StaticClass()});
  // Font is given before UseSystemFont, so Courier New is already in place when the flag is read
  // and must give way to the system's font.
  const AnsiString Text =
      "object NewForm: TNewPropsForm\r\n"
      "  object dxBarManager: TdxBarManager\r\n"
      "    Font.Height = -15\r\n"
      "    Font.Name = 'Courier New'\r\n"
      "    Categories.Strings = (\r\n"
      "      'Default')\r\n"
      "    UseSystemFont = True\r\n"
      "  end\r\n"
      "end\r\n";
  auto* Form = LoadNewPropsForm(App.get(), Text);
  TdxBarManager* M = GetBarManagerOfForm(Form);
  ASSERT_NE(M, nullptr);
  EXPECT_TRUE(M->GetUseSystemFont());
  NONCLIENTMETRICSA Metrics{};
  // The structure's size has to be filled in before the call, because Windows uses it to tell
  // which layout the caller has.
  Metrics.cbSize = sizeof Metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, Metrics.cbSize, &Metrics, 0));
  // The expected name is asked from the system at run time, so the test does not depend on which
  // menu font a machine has. The ANSI form of the call is used because the manager's font name is
  // ANSI text.
  EXPECT_EQ(M->Font()->GetName(), AnsiString(Metrics.lfMenuFont.lfFaceName));
  const AnsiString Written = ComponentToText(Form);
  EXPECT_NE(Written.find("UseSystemFont = True"), AnsiString::npos);
  delete Form;
  auto* Again = LoadNewPropsForm(App.get(), Written);
  EXPECT_TRUE(GetBarManagerOfForm(Again)->GetUseSystemFont());
  // The written text holds both the system font and the flag, so reading it sets the font and then
  // takes the system's again. Equal texts show that this ends in the same state.
  EXPECT_EQ(ComponentToText(Again), Written);
  delete Again;
}
}  // namespace
