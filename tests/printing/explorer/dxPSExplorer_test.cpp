// The report explorer over a folder of stored reports: naming, order,
// moves, renames and deletions on the tree and on disk, loading an item
// into a link, damaged items, the tree state across a refresh, the
// component printer's side, and the tree container's commands.
#include "tests/printing/explorer/ExplorerTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "printing/links/dxPSCore.h"

using namespace exptest;
namespace fs = std::filesystem;

TEST_F(ExplorerTest, NewFoldersCountUpFromTwoAndAFreedSuffixIsReused) {
  TdxPSExplorerFolder* Root = Explorer->GetRoot();
  TdxPSExplorerFolder* A = Explorer->CreateNewFolder(Root);
  TdxPSExplorerFolder* B = Explorer->CreateNewFolder(Root);
  EXPECT_EQ(A->GetName(), "New Folder");
  EXPECT_EQ(B->GetName(), "New Folder (2)");
  EXPECT_TRUE(fs::is_directory(*Dir / "New Folder (2)"));
  // DeleteChecked removes the folder from tree and disk, while the node itself is freed by a
  // posted message that Pump runs. B must not be used after that. Its suffix is free again, so the
  // next new folder gets (2) and not (3).
  B->DeleteChecked();
  Pump();
  EXPECT_FALSE(fs::exists(*Dir / "New Folder (2)"));
  EXPECT_EQ(Explorer->CreateNewFolder(Root)->GetName(), "New Folder (2)");
  // Items are named after the link's storage name, made unique the same way.
  TdxPSExplorerItem* I1 = Explorer->CreateNewItem(Root, Link);
  TdxPSExplorerItem* I2 = Explorer->CreateNewItem(Root, Link);
  EXPECT_EQ(I2->GetName(), I1->GetName() + " (2)");
  // An item's name carries no extension, so the file on disk is the name plus ".rps".
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(*Dir / (I2->GetName() + ".rps")));
}

TEST_F(ExplorerTest, FoldersComeFirstAndEachGroupInCaseInsensitiveOrder) {
  fs::create_directories(*Dir / "b");
  fs::create_directories(*Dir / "A");
  SaveReport("c.rps");
  SaveReport("B.rps");
  WriteFile(*Dir / "notes.txt", "not a report");
  // The root is read at the first GetRoot, after the files were written, so no Refresh is needed.
  // The folder b stands before the item B because the group is compared before the name, and
  // notes.txt gets no node at all.
  EXPECT_EQ(Names(Explorer->GetRoot()), (std::vector<std::string>{"A", "b", "B", "c"}));
  EXPECT_EQ(CompareExplorerItems(Explorer->GetRoot()->Folders(0), Explorer->GetRoot()->Items(0)), -1);
  EXPECT_EQ(CompareExplorerItems(Explorer->GetRoot()->Items(0), Explorer->GetRoot()->Folders(0)), 1);
}

TEST_F(ExplorerTest, AFolderAcceptsOnlyNodesFromOutsideItsOwnLine) {
  fs::create_directories(*Dir / "top/mid/low");
  fs::create_directories(*Dir / "side");
  SaveReport("side/r.rps");
  SaveReport("top/inside.rps");
  TdxPSExplorerFolder* Root = Explorer->GetRoot();
  // FindFolderByName reads a folder that has not been populated yet, so the chain can go down the
  // tree without calling EnsurePopulated.
  TdxPSExplorerFolder* Top = Root->FindFolderByName("top");
  TdxPSExplorerFolder* Mid = Top->FindFolderByName("mid");
  TdxPSExplorerFolder* Low = Mid->FindFolderByName("low");
  TdxPSExplorerFolder* Side = Root->FindFolderByName("side");
  ASSERT_TRUE(Top && Mid && Low && Side);
  struct Case {
    const char* Name;
    TdxPSExplorerFolder* Target;
    TCustomdxPSExplorerItem* Node;
    bool Accepted;
  } Cases[] = {
      {"itself", Mid, Mid, false},
      {"its ancestor", Low, Top, false},
      {"its parent's parent", Low, Mid, false},
      {"a node already inside", Top, Top->FindItemByName("inside"), false},
      {"a node of a sibling folder", Top, Side->FindItemByName("r"), true},
      {"a sibling folder", Top, Side, true},
  };
  // CanAccept looks at where the two nodes stand in the tree. A folder put below itself would cut
  // its branch off from the root, and a node that is already a child of the target has nowhere to
  // move.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Node, nullptr);
    EXPECT_EQ(C.Target->CanAccept(C.Node), C.Accepted);
  }
  // A move goes to disk first; into a folder holding that name it is refused.
  TdxPSExplorerItem* R = Side->FindItemByName("r");
  // The move carries the file along: the node gets its new parent and r.rps changes directory on
  // disk.
  R->MoveTo(Top);
  EXPECT_EQ(R->GetParent(), Top);
  EXPECT_TRUE(fs::exists(*Dir / "top/r.rps"));
  EXPECT_FALSE(fs::exists(*Dir / "side/r.rps"));
  SaveReport("side/r.rps");
  // Refresh builds the tree anew, so R, Side and Top from before must not be used and the nodes
  // are looked up again. The position of this r would be acceptable, as in the table above; the
  // r.rps already in top is what refuses it.
  Explorer->Refresh();
  TdxPSExplorerItem* Again = Explorer->GetRoot()->FindFolderByName("side")->FindItemByName("r");
  ASSERT_NE(Again, nullptr);
  EXPECT_FALSE(Again->CanMoveChecked(Explorer->GetRoot()->FindFolderByName("top")));
}

TEST_F(ExplorerTest, RenameRulesAsATable) {
  fs::create_directories(*Dir / "Reports");
  SaveReport("one.rps");
  SaveReport("two.rps");
  TdxPSExplorerFolder* Root = Explorer->GetRoot();
  TdxPSExplorerItem* One = Root->FindItemByName("one");
  ASSERT_NE(One, nullptr);
  TRecordingNotifier N(Explorer);
  struct Case {
    const char* NewName;
    bool Renamed;
  } Cases[] = {
      {"two", false},          // a sibling item's name
      {"Reports", true},       // a sibling folder's name is free for an item
      {"Reports", true},       // the identical name: nothing to do, a success
      {"", false},             // no name
      {"..", false},           // a name that means a folder
      {"a/b", false},          // a separator
      {"what?<x>", false},     // signs file names refuse
      {"tab\there", false},    // a control character
      {"Spaced name (2)", true},
  };
  // The rows work on one item, and each starts from the name the row before left. That is why the
  // second "Reports" is an identical name and not a new one. An item may share a folder's name
  // because its file is Reports.rps, which does not collide with the directory Reports.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.NewName);
    const AnsiString Before = One->GetName();
    EXPECT_EQ(One->TryRename(C.NewName), C.Renamed);
    // A refused name must leave both sides as they were: the node keeps its old name, and the next
    // check finds the file still under it.
    EXPECT_EQ(One->GetName(), C.Renamed ? AnsiString(C.NewName) : Before);
    EXPECT_TRUE(fs::exists(*Dir / (One->GetName() + ".rps")));
  }
  // Two renames really happened; the identical one told nobody.
  EXPECT_EQ(N.Log, (std::vector<std::string>{"renamed Reports", "renamed Spaced name (2)"}));
  // A folder cannot take a sibling folder's name; its message names both.
  fs::create_directories(*Dir / "Other");
  Explorer->Refresh();
  TdxPSExplorerFolder* Reports = Explorer->GetRoot()->FindFolderByName("Reports");
  ASSERT_NE(Reports, nullptr);
  // Between two folders the same name does collide, since a folder has no extension to tell it
  // apart.
  EXPECT_FALSE(Reports->IsNameValid("Other"));
  EXPECT_EQ(Reports->GetCannotRenameMessage("Reports", "Other"),
            "Cannot rename folder \"Reports\". A folder with name \"Other\" already exists. Specify a different name.");
  // Typed characters that cannot be in a name are dropped.
  EXPECT_FALSE(Explorer->IsNameCharValid(Reports, '/'));
  EXPECT_TRUE(Explorer->IsNameCharValid(Reports, 'x'));
}

TEST_F(ExplorerTest, ARenameTheDiskRefusesRaisesAndChangesNothing) {
  fs::create_directories(*Dir / "locked");
  SaveReport("locked/r.rps");
  TdxPSExplorerItem* R = Explorer->GetRoot()->FindFolderByName("locked")->FindItemByName("r");
  ASSERT_NE(R, nullptr);
  // The file is gone behind the explorer's back.
  fs::remove(*Dir / "locked/r.rps");
  // The disk is asked first, and its failure comes out as an exception instead of a false result.
  // The node's name is changed after the disk has agreed, so it is still "r" here.
  EXPECT_THROW(R->TryRename("s"), EInOutError);
  EXPECT_EQ(R->GetName(), "r");
}

TEST_F(ExplorerTest, DeletingAFolderDeletesItsContentFirstLastToFirst) {
  fs::create_directories(*Dir / "f/sub1");
  fs::create_directories(*Dir / "f/sub2");
  SaveReport("f/sub1/x.rps");
  SaveReport("f/a.rps");
  SaveReport("f/b.rps");
  TdxPSExplorerFolder* F = Explorer->GetRoot()->FindFolderByName("f");
  F->FindFolderByName("sub1")->EnsurePopulated();
  EXPECT_EQ(F->GetDeleteConfirmationMessage(), "Folder \"f\" is not Empty. Delete anyway?");
  TRecordingNotifier N(Explorer);
  F->DeleteChecked();
  // Subfolders go before items, and each group runs from last to first: sub2, then sub1 with its
  // content x ahead of it, then b and a, and f itself at the end. A folder is thus empty when its
  // own turn comes.
  EXPECT_EQ(N.Log, (std::vector<std::string>{"deleting sub2", "deleting x", "deleting sub1", "deleting b",
                                             "deleting a", "deleting f"}));
  EXPECT_FALSE(fs::exists(*Dir / "f"));
  EXPECT_EQ(Explorer->GetRoot()->FolderCount(), 0);
  Pump();
  // The root is never deleted, moved or renamed.
  TdxPSExplorerFolder* Root = Explorer->GetRoot();
  // On the root DeleteChecked does nothing, without raising, and the same node is still the root
  // afterwards.
  Root->DeleteChecked();
  EXPECT_EQ(Explorer->GetRoot(), Root);
  EXPECT_FALSE(Root->CanDeleteChecked());
  EXPECT_FALSE(Root->CanRenameChecked());
  // The folder made here as a target takes the name "New Folder", which is why the one on the next
  // line is "New Folder (2)". Being empty, it gets the plain question and not the warning about
  // content.
  EXPECT_FALSE(Explorer->CanMoveItem(Root, Explorer->CreateNewFolder(Root)));
  EXPECT_EQ(Explorer->CreateNewFolder(Root)->GetDeleteConfirmationMessage(), "Delete Folder \"New Folder (2)\" ?");
}

TEST_F(ExplorerTest, NotificationsOfCreatingAndPopulating) {
  fs::create_directories(*Dir / "later");
  SaveReport("later/r.rps");
  TRecordingNotifier N(Explorer);
  TdxPSExplorerFolder* Root = Explorer->GetRoot();
  EXPECT_TRUE(N.Log.empty());  // reading the root tells nobody
  Explorer->CreateNewFolder(Root);
  EXPECT_EQ(N.Log, (std::vector<std::string>{"added New Folder"}));
  N.Log.clear();
  TdxPSExplorerFolder* Later = Root->FindFolderByName("later");
  // An unread folder can say that it has children while its counts are still 0. Code that needs
  // the children has to call EnsurePopulated first. The second call finds the folder read and
  // tells nobody, so the log holds one line.
  EXPECT_TRUE(Later->GetHasChildren());
  EXPECT_EQ(Later->ItemCount(), 0);
  Later->EnsurePopulated();
  Later->EnsurePopulated();
  EXPECT_EQ(N.Log, (std::vector<std::string>{"populated later"}));
  EXPECT_EQ(Later->ItemCount(), 1);
}

TEST_F(ExplorerTest, FilterLinkTakesOnlyRegisteredLinkClasses) {
  // Both are published, so a form description can set them.
  const TPropInfo* Filter = GetPropInfo(Explorer, "FilterLink");
  ASSERT_NE(Filter, nullptr);
  const TPropInfo* LoadError = GetPropInfo(Explorer, "OnItemDataLoadError");
  ASSERT_NE(LoadError, nullptr);
  EXPECT_EQ(LoadError->Kind(), tkMethod);
  EXPECT_TRUE(LoadError->Writable());
  // The value goes in by way of the property, as a form description would set it. TRowsLink is
  // accepted because the fixture's SetUp registered it.
  SetStrProp(Explorer, Filter, "TRowsLink");
  EXPECT_EQ(Explorer->GetFilterLink(), "TRowsLink");
  Explorer->SetFilterLink("TRowsLink");
  EXPECT_EQ(Explorer->GetFilterLink(), "TRowsLink");
  // An unregistered class name is ignored without an error and the earlier filter stays. The empty
  // name is the exception: it clears the filter.
  Explorer->SetFilterLink("TNoSuchLink");
  EXPECT_EQ(Explorer->GetFilterLink(), "TRowsLink");
  Explorer->SetFilterLink("");
  EXPECT_EQ(Explorer->GetFilterLink(), "");
}

TEST_F(ExplorerTest, AnItemLoadsIntoALinkAndAnUnloadGivesTheLinkBackItsComponent) {
  SaveReport("r.rps");
  Printer->SetExplorer(Explorer);
  TRecordingNotifier N(Explorer);
  TdxPSExplorerItem* R = Explorer->GetRoot()->FindItemByName("r");
  ASSERT_NE(R, nullptr);
  EXPECT_FALSE(R->GetHasInvalidData());
  // The page count of the live component is taken before the load, to be compared with the count
  // built from the stored report.
  const Integer Pages = Link->GetPageCount();
  Explorer->LoadItem(R, Link);
  EXPECT_EQ(Explorer->GetLoadedItem(), R);
  // The data source is 1 while the link shows a stored item and 0 while it reads its own
  // component. Unload puts it back to 0 and lets go of the storage stream.
  EXPECT_EQ(Link->GetDataSource(), 1);
  Printer->RebuildReport(Link);
  EXPECT_EQ(Link->GetPageCount(), Pages);
  // The loaded item is kept: no delete, move or rename.
  EXPECT_FALSE(R->CanDeleteChecked());
  EXPECT_FALSE(R->CanRenameChecked());
  // This check creates a folder as its target, which is where "added New Folder" between the load
  // and the unload in the log comes from.
  EXPECT_FALSE(R->CanMoveChecked(Explorer->CreateNewFolder(Explorer->GetRoot())));
  EXPECT_FALSE(R->CanLoad());
  EXPECT_EQ(Printer->GetPreviewCaption().substr(Printer->GetPreviewCaption().size() - 4), " - r");
  R->Unload();
  EXPECT_EQ(Explorer->GetLoadedItem(), nullptr);
  EXPECT_EQ(Link->GetDataSource(), 0);
  EXPECT_EQ(Link->GetStorageStream(), nullptr);
  EXPECT_EQ(N.Log, (std::vector<std::string>{"loaded r", "added New Folder", "unloaded r"}));
  // The printer forgets an explorer that goes.
  delete Explorer;
  // The explorer belongs to the form, and a component deleted directly leaves its owner's list, so
  // the form does not free it a second time. The pointer is cleared because the object is gone.
  Explorer = nullptr;
  EXPECT_EQ(Printer->GetExplorer(), nullptr);
}

TEST_F(ExplorerTest, DamagedItemsAreMarkedInvalidAndTheErrorIsToldOnce) {
  const std::string Good = ReadFile(SaveReport("good.rps"));
  struct Case {
    const char* Name;
    std::string Bytes;
    bool InvalidWhenListed;
  } Cases[] = {
      {"text", "just some text", true},
      {"empty", "", true},
      {"cut in its cells", Good.substr(0, Good.size() - 20), false},
      {"version 2", [&Good] { std::string S = Good; S[36 + 1] = 2; return S; }(), true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The rows share one file name, so the tree has to be refreshed before the new bytes are
    // judged. Listing does not read the cells: the report cut by 20 bytes at its end still passes
    // there, and its damage shows later.
    WriteFile(*Dir / "bad.rps", C.Bytes);
    Explorer->Refresh();
    TdxPSExplorerItem* Bad = Explorer->GetRoot()->FindItemByName("bad");
    ASSERT_NE(Bad, nullptr);
    EXPECT_EQ(Bad->GetHasInvalidData(), C.InvalidWhenListed);
    // An item marked invalid cannot be loaded, so the mark is taken off to make LoadItem really
    // try. The failure then has to set it again.
    Bad->SetHasInvalidData(false);
    // With a handler that keeps the message back nothing is shown.
    AnsiString Told;
    struct THandler : TObject {
      AnsiString* Told;
      void Error(TCustomdxPSExplorer*, TdxPSExplorerItem*, bool& AShow, AnsiString& AText) {
        *Told = AText;
        // The handler gets the flag and the text by reference. Clearing the flag keeps the error
        // box away, which would otherwise wait for an answer.
        AShow = false;
      }
    } H;
    H.Told = &Told;
    Explorer->OnItemDataLoadError = TdxPSExplorerItemDataLoadErrorEvent(&H, &THandler::Error);
    Printer->SetExplorer(Explorer);
    Explorer->LoadItem(Bad, Link);
    // With a bad beginning LoadItem fails at once and the link stays at source 0. The cut report
    // loads, and the error comes up when Preview builds the pages. Both ways must end in the same
    // state: item marked, nothing loaded, link back on its component.
    if (Link->GetDataSource() == 1) Printer->Preview(true, Link);  // the build reads the cells
    EXPECT_EQ(Told, "Cannot load Report Data");
    EXPECT_TRUE(Bad->GetHasInvalidData());
    EXPECT_FALSE(Bad->CanLoad());
    EXPECT_EQ(Explorer->GetLoadedItem(), nullptr);
    EXPECT_EQ(Link->GetDataSource(), 0);
    // The handler object lives for one pass of the loop, so the event is cleared before H is
    // destroyed.
    Explorer->OnItemDataLoadError = TdxPSExplorerItemDataLoadErrorEvent();
  }
  // Without a handler the error box says it.
  WriteFile(*Dir / "bad.rps", "garbage");
  Explorer->Refresh();
  // The scripted answer has to be in place before LoadItem, because the error box opens inside
  // that call. One entry in Asked shows that the error was told once.
  TDialogScript Script;
  Script.Then(IDOK);
  Explorer->LoadItem(Explorer->GetRoot()->FindItemByName("bad"), Link);
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Text, "Cannot load Report Data");
}

TEST_F(ExplorerTest, ALongerDocumentSavedIntoAnItemLeavesItLoadable) {
  TdxPSExplorerItem* Item = Explorer->CreateNewItem(Explorer->GetRoot(), Link);
  const std::string Path = *Dir / (Item->GetName() + ".rps");
  const size_t Before = ReadFile(Path).size();
  TdxPSReportDocument* D = Item->GetReportDocument();
  // Description and caption are changed inside one update, so the document reaches the item as a
  // single change at EndUpdate. The text is a run of varying numbers at least 20000 characters
  // long, which makes the document outgrow the space it had in the file.
  D->BeginUpdate();
  AnsiString Long;
  for (int I = 0; Long.size() < 20000; ++I) Long += IntToStr(I * 7919 % 100003) + " ";
  D->SetDescription(Long);
  D->SetCaption("Renamed by its caption");
  D->EndUpdate();
  // The caption becomes the item's name, and the file is renamed with it. From here on the report
  // is at NewPath and nothing may be left at Path.
  EXPECT_EQ(Item->GetName(), "Renamed by its caption");
  const std::string NewPath = *Dir / "Renamed by its caption.rps";
  EXPECT_GT(ReadFile(NewPath).size(), Before + 10000);
  {
    TFileStream Check(NewPath, fmOpenRead);
    try {
      // The second argument makes the check raise instead of answering false, so the failure can
      // report the reason and not just that the file is invalid.
      TBasedxReportLink::IsValidStoredReport(&Check, true);
    } catch (const Exception& E) {
      ADD_FAILURE() << E.Message();
    }
  }
  EXPECT_FALSE(fs::exists(Path));
  // No temporary file may stay beside the report once the save is done.
  EXPECT_FALSE(fs::exists(NewPath + ".~tmp"));
  {
    TFileStream F(NewPath, fmOpenRead);
    auto Doc = TBasedxReportLink::ReadReportDocumentFromStream(&F, true);
    EXPECT_EQ(Doc->GetDescription(), Long);
  }
  // The report after the document still reads and pages as before.
  const Integer Pages = Link->GetPageCount();
  // Loading reads past the enlarged document to the report data behind it, so an equal page count
  // shows that this data was moved along intact.
  Explorer->LoadItem(Item, Link);
  ASSERT_EQ(Explorer->GetLoadedItem(), Item);
  Printer->RebuildReport(Link);
  EXPECT_EQ(Link->GetPageCount(), Pages);
}

// A report kept elsewhere and linked into the explorer's folder: a change
// to its document goes into the file the link names, and the link stays.
TEST_F(ExplorerTest, AnItemWhoseNameIsALinkWritesTheFileItPointsTo) {
  sxtest::TScratchDir Kept("explorer-kept");
  const std::string Target = Kept / "r.rps";
  Link->SaveDataToFile(Target);
  const std::string Name = *Dir / "r.rps";
  // The target lies in a second scratch folder, outside the explorer's root, so a write to the
  // link's name and a write to its target can be told apart.
  fs::create_symlink(Target, Name);
  Explorer->Refresh();
  TdxPSExplorerItem* Item = Explorer->GetRoot()->FindItemByName("r");
  ASSERT_NE(Item, nullptr);
  TdxPSReportDocument* D = Item->GetReportDocument();
  D->BeginUpdate();
  D->SetDescription("Kept elsewhere");
  D->SetCaption("r");  // the item takes its document's caption as its name
  D->EndUpdate();
  // Replacing the file under this name would have turned the link into an ordinary file and left
  // the target with its old description.
  EXPECT_TRUE(fs::is_symlink(Name));
  {
    TFileStream F(Target, fmOpenRead);
    auto Doc = TBasedxReportLink::ReadReportDocumentFromStream(&F, true);
    EXPECT_EQ(Doc->GetDescription(), "Kept elsewhere");
  }
  // Both folders are listed together. Two entries mean one link and one target, so a temporary
  // file left in either folder would make the comparison fail.
  std::vector<std::string> Left;
  for (const auto& E : fs::directory_iterator(Dir->Path())) Left.push_back(E.path().filename().string());
  for (const auto& E : fs::directory_iterator(Kept.Path())) Left.push_back(E.path().filename().string());
  EXPECT_EQ(Left, (std::vector<std::string>{"r.rps", "r.rps"}));
}

TEST_F(ExplorerTest, RefreshRebuildsInsideOneUpdateAndKeepsTheLoadedItem) {
  fs::create_directories(*Dir / "f");
  SaveReport("f/r.rps");
  TdxPSExplorerItem* R = Explorer->GetRoot()->FindFolderByName("f")->FindItemByName("r");
  Explorer->LoadItem(R, Link);
  TRecordingNotifier N(Explorer);
  Explorer->Refresh();
  // The log has no "unloaded", "loaded" or "populated" line: listeners hear of a rebuild through
  // the update pair alone and have to read the tree again when it ends.
  EXPECT_EQ(N.Log, (std::vector<std::string>{"update begin", "update end"}));
  ASSERT_NE(Explorer->GetLoadedItem(), nullptr);
  // The loaded item is compared by its name and its parent's name and not with R, because the
  // refresh rebuilt the nodes and R may no longer be used.
  EXPECT_EQ(Explorer->GetLoadedItem()->GetName(), "r");
  EXPECT_EQ(Explorer->GetLoadedItem()->GetParent()->GetName(), "f");
}

TEST_F(ExplorerTest, OddFoldersAreListedSoundly) {
  fs::create_directories(*Dir / "deep/a/b/c/d/e/f/g/h");
  SaveReport("deep/a/b/c/d/e/f/g/h/bottom.rps");
  SaveReport("na\xC3\xAFve \"quoted\".rps");
  fs::create_directories(*Dir / "folder.rps");  // a folder named like a report
  mkfifo((*Dir / "pipe.rps").c_str(), 0600);     // a pipe named like a report
  TdxPSExplorerFolder* Root = Explorer->GetRoot();
  // A folder keeps ".rps" as part of its name, while an item loses it. The same ending therefore
  // gives "folder.rps" here and "pipe" below.
  EXPECT_NE(Root->FindFolderByName("folder.rps"), nullptr);
  TdxPSExplorerItem* Pipe = Root->FindItemByName("pipe");
  ASSERT_NE(Pipe, nullptr);
  // The pipe is listed like a report but marked invalid from the start, so it cannot be loaded.
  EXPECT_TRUE(Pipe->GetHasInvalidData());
  EXPECT_NE(Root->FindItemByName("na\xC3\xAFve \"quoted\""), nullptr);
  TdxPSExplorerFolder* F = Root;
  for (const char* Name : {"deep", "a", "b", "c", "d", "e", "f", "g", "h"}) {
    F = F->FindFolderByName(Name);
    ASSERT_NE(F, nullptr) << Name;
  }
  EXPECT_NE(F->FindItemByName("bottom"), nullptr);
  // A folder that vanishes before it is read is read as empty.
  fs::create_directories(*Dir / "gone/x");
  Explorer->Refresh();
  TdxPSExplorerFolder* Gone = Explorer->GetRoot()->FindFolderByName("gone");
  ASSERT_NE(Gone, nullptr);
  // The folder vanishes between the refresh that listed it and the reading of its content.
  // EnsurePopulated must take this as no children and not raise.
  fs::remove_all(*Dir / "gone");
  Gone->EnsurePopulated();
  EXPECT_EQ(Gone->FolderCount() + Gone->ItemCount(), 0);
  // A root that does not exist is an empty tree.
  Explorer->SetRootPath(*Dir / "missing");
  EXPECT_EQ(Explorer->GetRoot()->FolderCount() + Explorer->GetRoot()->ItemCount(), 0);
}

TEST_F(ExplorerTest, TheStateStreamNamesEachNodeByItsPath) {
  fs::create_directories(*Dir / "f");
  SaveReport("f/r.rps");
  TdxPSExplorerFolder* F = Explorer->GetRoot()->FindFolderByName("f");
  TdxPSExplorerItem* R = F->FindItemByName("r");
  const TdxPSExplorerUniqueID ID = R->GetUniqueIDBytes();
  // The identifier is the path below the root with the extension kept, as plain bytes without a
  // terminator. Being built from names, it can find the same node again after a refresh, when the
  // pointers no longer hold.
  EXPECT_EQ(std::string(ID.begin(), ID.end()), "f/r.rps");
  EXPECT_EQ(Explorer->FindItemByUniqueID(ID), R);
  EXPECT_EQ(Explorer->FindItemByUniqueID(F->GetUniqueIDBytes()), F);
  const std::string Nowhere = "no/such.rps";
  EXPECT_EQ(Explorer->FindItemByUniqueID(TdxPSExplorerUniqueID(Nowhere.begin(), Nowhere.end())), nullptr);
  // Each node's record: child count, identifier length, identifier.
  TMemoryStream S;
  // A folder writes its own record and then those of its children. Count and length take four
  // bytes each, low byte first, so "f" needs 4 + 4 + 1 = 9 bytes. The child's count starts at 9
  // and its length at 13, which is 7 for "f/r.rps", and the whole comes to 9 + 8 + 7 = 24.
  F->WriteUniqueID(&S);
  const auto* P = static_cast<const Byte*>(S.Memory());
  EXPECT_EQ(P[0], 1);
  EXPECT_EQ(P[4], 1);
  EXPECT_EQ(P[8], 'f');
  EXPECT_EQ(P[13], 7);
  EXPECT_EQ(S.GetSize(), 9 + 8 + 7);
}

TEST_F(ExplorerTest, TheCommandSetIsASeparatorAndRefresh) {
  struct TBuilder : IdxPSExplorerContextCommandBuilder {
    std::vector<TCustomdxPSExplorerContextCommand*> Got;
    void AddExplorerContextCommand(TCustomdxPSExplorerContextCommand* C) override { Got.push_back(C); }
  } B;
  Explorer->BuildCommandSet(&B);
  ASSERT_EQ(B.Got.size(), 2u);
  EXPECT_EQ(B.Got[0]->Caption, "-");
  EXPECT_FALSE(B.Got[0]->Enabled());
  EXPECT_EQ(B.Got[1]->Caption, "Refresh");
  EXPECT_EQ(B.Got[1]->ShortCut, TShortCut(VK_F5));
  // The builder appends, so the second call fills positions 2 and 3. Position 3 must hold the same
  // Refresh object as position 1, not a fresh copy.
  Explorer->BuildCommandSet(&B);
  EXPECT_EQ(B.Got[3], B.Got[1]);  // made once
  TRecordingNotifier N(Explorer);
  // Running the command has the same effect as calling Refresh directly, seen by the same two log
  // lines.
  B.Got[1]->Execute();
  EXPECT_EQ(N.Log, (std::vector<std::string>{"update begin", "update end"}));
}

// A pipe named like a report is never opened: opening it would wait for a
// writer for good.
TEST_F(ExplorerTest, APipeNamedLikeAReportIsRefusedWithoutWaiting) {
  const std::string Pipe = *Dir / "pipe.rps";
  // The pipe has no writer, so a plain open for reading would block and hang the whole test run
  // instead of failing it. The assertion makes sure that the pipe really exists, as a missing file
  // would be refused for another reason.
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  EXPECT_FALSE(TBasedxReportLink::IsValidStoredReportFile(Pipe));
  // With the second argument set, the same refusal comes as an exception.
  EXPECT_ANY_THROW(TBasedxReportLink::IsValidStoredReportFile(Pipe, true));
  EXPECT_ANY_THROW(Link->LoadDataFromFile(Pipe));
  // The refused load has not touched the link, which still reads its own component.
  EXPECT_EQ(Link->GetDataSource(), 0);
  TdxPSExplorerItem* Item = Explorer->GetRoot()->FindItemByName("pipe");
  ASSERT_NE(Item, nullptr);
  EXPECT_TRUE(Item->GetHasInvalidData());
}
