// The report explorer in the standard preview window: the explorer's
// commands on top of the Explorer menu and the tree's context menu, the
// menu items following the tree's selection, and the file commands and
// explorer items doing their work on the tree.
#include <gtest/gtest.h>

#include "preview/windows/PreviewExplorerTestSupport.h"
#include "preview/windows/PreviewWindowTestSupport.h"
#include "preview/windows/dxPSPrVwStd.h"
#include "preview/windows/dxPSZoomCombo.h"
#include "tests/support/FormInput.h"

namespace fs = std::filesystem;

namespace {
class StdPreviewExplorerTest : public PreviewWindowTest {
protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    UnregisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
    Scene = std::make_unique<pvtest::TExplorerScene>(Form.get(), Printer);
  }
  void TearDown() override {
    if (Printer && Printer->GetPreviewWindow()) Printer->DestroyPreviewWindow();
    Pump();
    Scene.reset();
    RegisterPreviewWindowClass(TdxfmPreviewWdxBar::StaticClass());
    PreviewWindowTest::TearDown();
  }
  TdxfmStdPreview* OpenStd() {
    Printer->GetPreviewOptions()->SetBoundsRect({0, 0, 800, 560});
    Printer->Preview(false, Scene->Link);
    Pump();
    Std = dynamic_cast<TdxfmStdPreview*>(Printer->GetPreviewWindow());
    if (!Std) return nullptr;
    Std->SetShowExplorer(true);
    Pump();
    return Std;
  }
  void Select(TCustomdxPSExplorerItem* AItem) {
    Std->ExplorerTree()->SetSelectedItem(AItem);
    Std->ExplorerTree()->SetFocus();
    Pump();
    Std->UpdateControls();
  }
  // A menu's captions, separators as "-".
  static std::vector<std::string> Captions(TMenuItem* AMenu) {
    std::vector<std::string> R;
    for (Integer I = 0; I < AMenu->Count(); ++I) R.push_back(AMenu->Items(I)->GetCaption());
    return R;
  }
  bool Enabled(const char* AName) const { return Std->Item(AName)->GetEnabled(); }

  std::unique_ptr<pvtest::TExplorerScene> Scene;
  TdxfmStdPreview* Std = nullptr;
};
}  // namespace

TEST_F(StdPreviewExplorerTest, TheExplorersCommandsStandOnTopOfItsMenus) {
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenStd(), nullptr);
  ASSERT_NE(Std->ExplorerTree(), nullptr);
  EXPECT_EQ(Std->ExplorerTree()->GetTreeControl()->GetParent()->GetName(), "ExplorerTreeHost");
  EXPECT_TRUE(Std->Item("miExplorer")->GetVisible());
  EXPECT_TRUE(Std->Button("tbViewExplorer")->GetVisible());
  EXPECT_TRUE(Std->Button("tbViewExplorer")->GetDown());
  EXPECT_EQ(Std->Item("miFileLoad")->GetCaption(), "&Load") << "no file dialog with an explorer";
  // The refresh command, then the separator's line, then the fixed items.
  ASSERT_EQ(Std->ExplorerPopupItems().size(), 1u);
  ASSERT_EQ(Std->ExplorerMenuItems().size(), 1u);
  const std::string Refresh = Std->ExplorerPopupItems()[0]->GetCaption();
  EXPECT_FALSE(Refresh.empty());
  EXPECT_EQ(Captions(Std->pmExplorer->Items()),
            (std::vector<std::string>{Refresh, "-", "&Load", "U&nload", "-", "Create &Folder", "-", "&Delete...",
                                      "Rena&me", "-", "&Properties..."}));
  EXPECT_EQ(Captions(Std->Item("miExplorer")).front(), Refresh);
  EXPECT_EQ(Captions(Std->Item("miExplorer"))[1], "-");
  // The refresh command runs: a report saved behind the explorer's back
  // shows after it.
  Scene->SaveReport("beta.rps");
  Std->ExplorerPopupItems()[0]->Click();
  Pump();
  EXPECT_EQ(pvtest::TreeTexts(Std->ExplorerTree()), (std::vector<std::string>{"Root", "  alpha", "  beta"}));
}

TEST_F(StdPreviewExplorerTest, TheMenuItemsFollowTheTreeAndRunOnIt) {
  fs::create_directories(*Scene->Dir / "Reports");
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenStd(), nullptr);
  const Integer Own = Std->PreviewControl()->PageCount();
  TdxPSExplorerFolder* Reports = Scene->Explorer->GetRoot()->FindFolderByName("Reports");
  TdxPSExplorerItem* Alpha = Scene->Explorer->GetRoot()->FindItemByName("alpha");
  struct TCase {
    TCustomdxPSExplorerItem* Item;
    bool Folder, Delete, Rename, Load;
  };
  const TCase Cases[] = {{Scene->Explorer->GetRoot(), true, false, false, false},
                         {Reports, true, true, true, false},
                         {Alpha, false, true, true, true}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Item->GetName());
    Select(K.Item);
    EXPECT_EQ(Enabled("miExplorerCreateNewFolder"), K.Folder);
    EXPECT_EQ(Enabled("miExplorerDelete"), K.Delete);
    EXPECT_EQ(Std->Item("miExplorerDelete")->GetShortCut() != 0, K.Delete) << "Del only while it can delete";
    EXPECT_EQ(Enabled("miExplorerRename"), K.Rename);
    EXPECT_EQ(Enabled("miFileLoad"), K.Load);
  }
  // Load and Unload from the tree's menu.
  Select(Alpha);
  Std->pmExplorerPopup(Std->pmExplorer);
  Pump();
  EXPECT_TRUE(Enabled("pmiExplorerLoadData"));
  EXPECT_FALSE(Enabled("pmiExplorerUnloadData"));
  Std->Item("pmiExplorerLoadData")->Click();
  Pump();
  EXPECT_EQ(Scene->Explorer->GetLoadedItem(), Alpha);
  EXPECT_GT(Std->PreviewControl()->PageCount(), Own);
  EXPECT_TRUE(Enabled("miFileClose"));
  Std->pmExplorerPopup(Std->pmExplorer);
  EXPECT_FALSE(Enabled("pmiExplorerLoadData")) << "the loaded report is not loaded again";
  Std->Item("pmiExplorerUnloadData")->Click();
  Pump();
  EXPECT_EQ(Scene->Explorer->GetLoadedItem(), nullptr);
  EXPECT_EQ(Std->PreviewControl()->PageCount(), Own);
  // Create Folder makes the folder at once in the selected one; Save
  // stores the report there.
  Select(Reports);
  Std->Item("miExplorerCreateNewFolder")->Click();
  Pump();
  EXPECT_EQ(Reports->FolderCount(), 1);
  sxtest::Key(VK_ESCAPE);
  Select(Reports);
  Std->Item("miFileSave")->Click();
  Pump();
  sxtest::Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Reports->ItemCount(), 1);
  EXPECT_EQ(Scene->OnDisk("Reports").size(), 2u);
}

TEST_F(StdPreviewExplorerTest, TheStandardWindowWithTheExplorerShown) {
  fs::create_directories(*Scene->Dir / "Reports");
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenStd(), nullptr);
  Select(Scene->Explorer->GetRoot()->FindItemByName("alpha"));
  Std->Repaint();
  Pump();
  TRect R;
  GetWindowRect(Std->Handle(), &R);
  // The explorer's caption strip, a folder, the selected item, the tree's
  // background, the splitter and the page preview beside them; the zoom
  // box's and the page spin's edits on the tool bar, which the bar's own
  // painting once covered when the pane opened.
  pvtest::ExpectScreenMatchesGolden("preview/periphery", R, "std-preview-explorer.png",
                                    {{30, 100}, {40, 135}, {60, 152}, {120, 400}, {226, 300}, {500, 300}, {560, 53},
                                     {730, 50}});
}

TEST_F(StdPreviewExplorerTest, AnExplorerFreedWhileShownTakesItsTreeAndItemsAlong) {
  ASSERT_NE(OpenStd(), nullptr);
  const Integer Items = Std->pmExplorer->Items()->Count();
  delete Scene->Explorer;
  Scene->Explorer = nullptr;
  Pump();
  EXPECT_EQ(Std->ExplorerTree(), nullptr);
  EXPECT_TRUE(Std->ExplorerPopupItems().empty());
  EXPECT_EQ(Std->pmExplorer->Items()->Count(), Items - 2) << "the command's item and the separator's line";
  Std->UpdateControls();
  EXPECT_FALSE(Std->Item("miExplorer")->GetVisible());
}
