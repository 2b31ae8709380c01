// The shell tree and list views on a form over a fixture tree: what they
// show, following a path, filling the list from the tree, and dragging the
// list's selection into an OLE drop target.
#include <algorithm>
#include <memory>

#include "ShellFixtures.h"
#include "platform/forms/Application.h"
#include "platform/forms/ControlDrag.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Panels.h"
#include "platform/ole/DragDrop.h"
#include "platform/ole/DropFormats.h"
#include "platform/ole/OleApi.h"
#include "platform/rtl/FileUtils.h"
#include "platform/shell/ShellCtrls.h"
#include "platform/shell/ShellData.h"
#include "platform/shell/ShellIcons.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Paint.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "support/TestFiles.h"

using namespace shelltest;

namespace {

// Records what a drag brings: the files of the data object at the drop.
class TRecordingTarget : public TInterfacedObject, public IDropTarget {
public:
  // Effect arrives holding the effects the source allows and goes back holding the one the target
  // takes, so masking with DROPEFFECT_COPY answers copy when the source offers it and none
  // otherwise. DragOver and Drop answer the same way.
  HRESULT DragEnter(IDataObject* Data, DWORD, TPoint, DWORD* Effect) override {
    ++Enters;
    Offered = Data != nullptr;
    *Effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD, TPoint, DWORD* Effect) override {
    ++Overs;
    *Effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  // OLE calls this when the drag moves off or is cancelled, not after a Drop, which is why the
  // drag test expects no leaves.
  HRESULT DragLeave() override {
    ++Leaves;
    return S_OK;
  }
  HRESULT Drop(IDataObject* Data, DWORD, TPoint, DWORD* Effect) override {
    std::string Block;
    // The files are read twice, from the raw CF_HDROP bytes and through FilesFromDataObject, so a
    // test can compare the two routes. HDrop stays empty if the data object has no CF_HDROP block.
    if (GetDataBytes(Data, CF_HDROP, Block)) HDrop = ReadDropFiles(Block.data(), Block.size());
    FromAnyFormat = FilesFromDataObject(Data);
    *Effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  int Enters = 0, Overs = 0, Leaves = 0;
  bool Offered = false;
  std::vector<std::string> HDrop, FromAnyFormat;

protected:
  // Answers for IDropTarget first and leaves other interface ids to the base class.
  bool GetInterface(const TGUID& IID, void** Obj) override {
    return OfferInterface<IDropTarget>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
  }
};

// Gives each test the same folder tree, a fresh window system and OLE state, a virtual clock and
// an unshown form. Tests add their views, call Form->Show and then Pump before reading what the
// views hold.
class ShellViews : public ::testing::Test {
protected:
  // The window system, clock and OLE are put in a known state before the application and form are
  // made, since those are built on top of them.
  void SetUp() override {
    RegisterFormsClasses();
    ResetWindowSystem();
    UseVirtualClock();
    OleReset();
    OleInitialize(nullptr);
    Tree.Folder("home/docs/letters");
    Tree.Folder("home/docs/skip");
    Tree.Folder("home/pictures");
    // The files are created out of order and in mixed case, so a sorted list can't come from
    // creation order alone.
    Tree.File("home/docs/zeta.rtf");
    Tree.File("home/docs/Alpha.RTF");
    Tree.File("home/docs/beta.doc");
    Tree.File("home/docs/notes.txt");
    Tree.File("home/docs/letters/dear.rtf");
    Tree.File("home/readme.txt");
    App = std::make_unique<TApplication>(nullptr);
    // App owns the form and the form owns the views, so Form and the pointers from MakeTree and
    // MakeList end with App.reset().
    Form = new TForm(App.get());
    Form->SetBounds(40, 40, 480, 260);
    Form->SetCaption("Shell views");
  }
  // Runs in the opposite direction to SetUp: the application and its windows go while the window
  // system still stands, and the real clock comes back last.
  void TearDown() override {
    ResetDragState();
    App.reset();
    ResetWindowSystem();
    OleReset();
    UseRealClock();
  }
  TShellTreeView* MakeTree() {
    auto* T = new TShellTreeView(Form);
    T->SetBounds(0, 0, 200, 260);
    T->SetRoot(Tree.Home().c_str());
    T->SetParent(Form);
    return T;
  }
  TShellListView* MakeList() {
    auto* L = new TShellListView(Form);
    // Starts 4 pixels right of the 200 wide tree and ends at 204 + 276 = 480, the form's width.
    L->SetBounds(204, 0, 276, 260);
    L->SetObjectTypes(TShellObjectTypes{otNonFolders});
    L->SetMultiSelect(true);
    L->SetParent(Form);
    return L;
  }
  // Lists the direct children only and expands nothing, so a folder that has not been opened
  // yields an empty list. A null node does too.
  static std::vector<std::string> Children(TTreeNode* N) {
    std::vector<std::string> Out;
    for (TTreeNode* C = N ? N->GetFirstChild() : nullptr; C; C = C->GetNextSibling()) Out.push_back(C->GetText());
    return Out;
  }
  static std::vector<std::string> Captions(TShellListView* L) {
    std::vector<std::string> Out;
    for (Integer I = 0; I < L->GetItems()->Count(); ++I) Out.push_back(L->GetItems()->Item(I)->GetCaption());
    return Out;
  }
  void Pump() { App->ProcessMessages(); }
  THeadlessDisplay& Display() { return HeadlessDisplay(); }

  TFixtureTree Tree;
  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
};

struct TFilter : public TObject {
  std::vector<std::string> Asked;
  // Notes each path it is asked about, then only ever clears CanAdd, so other folders keep the
  // answer they came with.
  void SkipNamed(TObject*, TShellFolder* F, bool& CanAdd) {
    Asked.push_back(F->PathName());
    if (ExtractFileName(F->PathName()) == "skip") CanAdd = false;
  }
  // Sets CanAdd outright from the masks, for example true for beta.doc and false for notes.txt.
  void RtfAndDoc(TObject*, TShellFolder* F, bool& CanAdd) { CanAdd = PathMatchSpec(F->PathName(), "*.rtf;*.doc;"); }
};

}  // namespace

TEST_F(ShellViews, TreeShowsFoldersOnlyFilledAsTheyExpand) {
  TFilter Filter;
  TShellTreeView* T = MakeTree();
  T->OnAddFolder = TAddFolderEvent(&Filter, &TFilter::SkipNamed);
  Form->Show();
  Pump();
  TTreeNode* Root = T->GetItems()->GetFirstNode();
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->GetText(), "Home");
  // readme.txt also lies in home but is a file, so the tree leaves it out. The order fixes the
  // indexes used below: docs is Item(1) and pictures Item(2).
  EXPECT_EQ(Children(Root), (std::vector<std::string>{"Desktop", "docs", "pictures"}));
  TTreeNode* Docs = Root->Item(1);
  // Not listed before it is opened, but it shows that it can be.
  EXPECT_EQ(Docs->Count(), 0);
  EXPECT_TRUE(Docs->GetHasChildren());
  EXPECT_FALSE(Root->Item(2)->GetHasChildren());  // pictures is empty
  Docs->Expand(false);
  EXPECT_EQ(Children(Docs), (std::vector<std::string>{"letters"}));  // "skip" filtered, files never
  // Shows that "skip" is missing because the handler refused it, not because the tree never came
  // across it.
  EXPECT_TRUE(std::find(Filter.Asked.begin(), Filter.Asked.end(), Tree.Home() + "/docs/skip") != Filter.Asked.end());
}

TEST_F(ShellViews, ListShowsFilesOnlySortedAndFollowsTheTree) {
  TFilter Filter;
  TShellTreeView* T = MakeTree();
  TShellListView* L = MakeList();
  L->OnAddFolder = TAddFolderEvent(&Filter, &TFilter::RtfAndDoc);
  T->SetShellListView(L);
  Form->Show();
  Pump();
  ASSERT_TRUE(T->SetPath((Tree.Home() + "/docs").c_str()));
  EXPECT_EQ(T->GetPath(), Tree.Home() + "/docs");
  EXPECT_EQ(L->RootPath(), Tree.Home() + "/docs");
  // Of the six entries in docs, letters and skip fall to otNonFolders and notes.txt to the masks.
  // Alpha.RTF passes although the mask is in lower case.
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"Alpha.RTF", "beta.doc", "zeta.rtf"}));
  // Folders uses the same index as the items shown, so 1 is the second caption.
  EXPECT_EQ(L->Folders(1)->PathName(), Tree.Home() + "/docs/beta.doc");
  // Following a path expands the nodes on the way.
  ASSERT_TRUE(T->SetPath((Tree.Home() + "/docs/letters").c_str()));
  EXPECT_EQ(Captions(L), (std::vector<std::string>{"dear.rtf"}));
  EXPECT_FALSE(T->SetPath("/nonexistent/folder"));
  L->GetItems()->Item(0)->SetSelected(true);
  // The list still holds dear.rtf, so the failed SetPath just before left it where it was.
  EXPECT_EQ(L->SelectedPaths(), (std::vector<AnsiString>{Tree.Home() + "/docs/letters/dear.rtf"}));
}

TEST_F(ShellViews, DraggingTheSelectionDeliversItsPathsAsAFileDrop) {
  TShellListView* L = MakeList();
  L->SetRoot((Tree.Home() + "/docs").c_str());
  L->SetDragMode(dmAutomatic);
  auto* Bin = new TPanel(Form);
  Bin->SetBounds(0, 0, 200, 260);
  Bin->SetParent(Form);
  Form->Show();
  Pump();
  auto* Target = new TRecordingTarget;
  // Hold keeps a reference for the whole test, so Target can still be read after the drop and
  // after the registration is revoked.
  TIntfPtr<IDropTarget> Hold(static_cast<IDropTarget*>(Target));
  ASSERT_EQ(RegisterDragDrop(Bin->Handle(), Target), S_OK);
  // A window takes one drop target at a time, and a second registration is refused even for the
  // same target.
  EXPECT_EQ(RegisterDragDrop(Bin->Handle(), Target), DRAGDROP_E_ALREADYREGISTERED);

  // Items 0 and 2 of four: Alpha.RTF, beta.doc, notes.txt, zeta.rtf.
  ASSERT_EQ(Captions(L), (std::vector<std::string>{"Alpha.RTF", "beta.doc", "notes.txt", "zeta.rtf"}));
  L->GetItems()->Item(0)->SetSelected(true);
  L->GetItems()->Item(2)->SetSelected(true);
  const TRect R = L->GetItems()->Item(2)->DisplayRect(2 /*LVIR_LABEL*/);
  // Presses on the label of an item that is already selected. The press has to keep both items
  // selected, or the drop would bring one path.
  const TPoint Press = L->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
  const TPoint Drop = Bin->ClientToScreen({100, 100});
  Display().MouseMove(Press.X, Press.Y);
  Display().MouseDown(Press.X, Press.Y);
  Display().MouseMove(Press.X + 10, Press.Y + 10);  // past the drag threshold: the drag starts
  // The first move crosses into the panel and the second stays within it, so two moves there still
  // make one DragEnter.
  Display().MouseMove(Drop.X + 5, Drop.Y);
  Display().MouseMove(Drop.X, Drop.Y);
  Display().MouseUp(Drop.X, Drop.Y);
  // An OLE drag runs its own loop until the drop, so the moves and the release are put in before
  // the queue is pumped.
  Pump();

  EXPECT_EQ(Target->Enters, 1);
  EXPECT_EQ(Target->Leaves, 0);
  // The paths are expected in list order, full and not just as captions.
  const std::vector<std::string> Want = {Tree.Home() + "/docs/Alpha.RTF", Tree.Home() + "/docs/notes.txt"};
  EXPECT_EQ(Target->HDrop, Want);
  EXPECT_EQ(Target->FromAnyFormat, Want);
  EXPECT_FALSE(IsDragging());
  EXPECT_EQ(RevokeDragDrop(Bin->Handle()), S_OK);
}

TEST_F(ShellViews, SideBySideScreenshot) {
  TShellTreeView* T = MakeTree();
  TShellListView* L = MakeList();
  T->SetShellListView(L);
  L->SetObjectTypes(TShellObjectTypes{otFolders, otNonFolders});
  Form->Show();
  Pump();
  T->SetPath((Tree.Home() + "/docs").c_str());
  // With the folders letters and skip ahead of the files, item 2 is Alpha.RTF.
  L->GetItems()->Item(2)->SetSelected(true);
  Pump();
  UpdateWindow(Form->Handle());
  Pump();
  // Some ink in both views: an icon beside the first entries.
  TRect Area;
  GetWindowRect(Form->Handle(), &Area);
  EXPECT_TRUE(Display().SaveScreenshot(sxtest::ShotPath("shell-views.png"), &Area));
  EXPECT_EQ(Captions(L).front(), "letters");  // folders first when both are shown
  // The same on a machine without an icon theme.
  const TIconThemeSettings None{{Tree.Folder("no-themes")}, ""};
  SetIconThemeForTest(&None);
  T->Refresh();
  // Refresh reads the tree again, so the path is set once more to put both views at docs for the
  // second picture.
  T->SetPath((Tree.Home() + "/docs").c_str());
  UpdateWindow(Form->Handle());
  Pump();
  EXPECT_TRUE(Display().SaveScreenshot(sxtest::ShotPath("shell-views-builtin-icons.png"), &Area));
  // Ends the override before None goes out of scope, so later tests don't run with it.
  SetIconThemeForTest(nullptr);
}

namespace {

// The batch page's two views as a form description sets them up.
class TShellForm : public TForm {
  SX_CLASS(TShellForm, TForm)
public:
  // InitializeForm builds the form from the description registered for the class, so that
  // registration must come before the constructor runs.
  explicit TShellForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
  // These names are what the description's objects and event lines are matched with, which is how
  // Tree and List get filled. Stored(false) keeps the two fields out of a written description.
  static void Published(TPublished<TShellForm>& P) {
    P.Property("Tree", &TShellForm::Tree, &TShellForm::Tree).Stored(false);
    P.Property("List", &TShellForm::List, &TShellForm::List).Stored(false);
    P.Method("ListAddFolder", &TShellForm::ListAddFolder);
  }
  void ListAddFolder(TObject*, TShellFolder* F, bool& CanAdd) { CanAdd = PathMatchSpec(F->PathName(), "*.rtf;*.doc;"); }
  TShellTreeView* Tree = nullptr;
  TShellListView* List = nullptr;
};

}  // namespace

TEST_F(ShellViews, FormDescriptionLinksTheViews) {
  RegisterShellClasses();
  RegisterClasses({TShellForm::StaticClass()});
  // Tree names List as its ShellListView before List has been described, so the link can only be
  // made once the later object exists.
  const std::string Text = "object ShellForm: TShellForm\n  Left = 0\n  Top = 0\n  ClientHeight = 200\n"
                           "  ClientWidth = 400\n"
                           "  object Tree: TShellTreeView\n    Left = 0\n    Top = 0\n    Width = 200\n    Height = 200\n"
                           "    Root = '" + Tree.Home() + "'\n    ShellListView = List\n  end\n"
                           "  object List: TShellListView\n    Left = 200\n    Top = 0\n    Width = 200\n"
                           "    Height = 200\n    DragMode = dmAutomatic\n    MultiSelect = True\n"
                           "    ObjectTypes = [otNonFolders]\n    OnAddFolder = ListAddFolder\n  end\nend\n";
  RegisterFormDescription("TShellForm", Text);
  auto* F = new TShellForm(App.get());
  ASSERT_NE(F->Tree, nullptr);
  ASSERT_NE(F->List, nullptr);
  EXPECT_EQ(F->Tree->GetShellListView(), F->List);
  EXPECT_TRUE(F->List->GetMultiSelect());
  F->Show();
  Pump();
  ASSERT_TRUE(F->Tree->SetPath((Tree.Home() + "/docs").c_str()));
  // Files alone come from ObjectTypes and the masks from ListAddFolder, so three names show that
  // both lines of the description took effect.
  EXPECT_EQ(Captions(F->List), (std::vector<std::string>{"Alpha.RTF", "beta.doc", "zeta.rtf"}));
  UnregisterFormDescription("TShellForm");
}
