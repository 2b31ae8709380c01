// The report explorer in the bar-based preview window: the pane with the
// tree, the explorer's commands in the menus, the Explorer bar and the
// context menu, loading a stored report from the tree and unloading it
// again, saving the report into a folder, and renames and deletions the
// disk refuses.
#include "PreviewWindowTestSupport.h"

#include "PreviewExplorerTestSupport.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/Colors.h"
#include "preview/explorer/dxfmPSReportProperties.h"
#include "preview/windows/dxPSPrVw.h"
#include "tests/printing/styles/StylesTestSupport.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/FormInput.h"

namespace fs = std::filesystem;

namespace {

class PreviewExplorerTest : public PreviewWindowTest {
protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    Scene = std::make_unique<pvtest::TExplorerScene>(Form.get(), Printer);
  }
  void TearDown() override {
    if (Printer && Printer->GetPreviewWindow()) Printer->DestroyPreviewWindow();
    Pump();
    Scene.reset();
    PreviewWindowTest::TearDown();
  }
  // The window over the rows link, the explorer shown and its tree focused.
  TdxfmPreviewWdxBar* OpenWithExplorer() {
    Printer->GetPreviewOptions()->SetBoundsRect({0, 0, 800, 560});
    Printer->Preview(false, Scene->Link);
    Pump();
    Window = dynamic_cast<TdxfmPreviewWdxBar*>(Printer->GetPreviewWindow());
    if (!Window) return nullptr;
    Window->SetShowExplorer(true);
    Pump();
    return Window;
  }
  TCustomdxPSExplorerTreeContainer* Tree() const { return Window->ExplorerTree(); }
  void Select(TCustomdxPSExplorerItem* AItem) {
    Tree()->SetSelectedItem(AItem);
    Tree()->SetFocus();
    Pump();
    Window->UpdateControls();
  }
  bool Enabled(const char* AName) const { return Window->Item(AName)->GetEnabled(); }
  // The captions of a link list, a group line written as "|".
  static std::vector<std::string> Captions(TdxBarItemLinks* ALinks) {
    std::vector<std::string> R;
    for (Integer I = 0; I < ALinks->Count(); ++I) {
      TdxBarItemLink* L = ALinks->GetItem(I);
      if (L->GetStoredBeginGroup()) R.push_back("|");
      R.push_back(L->GetItem()->GetCaption());
    }
    return R;
  }

  std::unique_ptr<pvtest::TExplorerScene> Scene;
};

}  // namespace

TEST_F(PreviewExplorerTest, TheExplorerPaneHoldsTheTreeAndTheExplorersCommandsComeFirst) {
  fs::create_directories(*Scene->Dir / "Reports");
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  ASSERT_NE(Tree(), nullptr);
  TWinControl* C = Tree()->GetTreeControl();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetParent()->GetName(), "ExplorerTreeHost");
  EXPECT_EQ(Window->GetExplorerTree(), Tree());
  EXPECT_EQ(Window->ExplorerPane()->GetWidth(), 220);
  EXPECT_TRUE(Window->ExplorerSplitter()->GetVisible());
  EXPECT_EQ(pvtest::TreeTexts(Tree()), (std::vector<std::string>{"Root", "  Reports", "  alpha"}));
  EXPECT_TRUE(C->Focused()) << "showing the explorer gives its tree the focus";
  // With an explorer the file commands work on the tree: no file dialogs.
  EXPECT_EQ(Window->Item("bbFileLoad")->GetCaption(), "&Load");
  EXPECT_EQ(Window->Item("bbExplorer")->GetVisible(), ivAlways);
  EXPECT_EQ(Window->Item("bbViewExplorer")->GetVisible(), ivAlways);
  EXPECT_TRUE(static_cast<TdxBarButton*>(Window->Item("bbViewExplorer"))->GetDown());
  // The explorer's Refresh stands first, a group line after it, in the
  // Explorer menu, the Explorer bar and the tree's context menu.
  ASSERT_EQ(Window->ContextCommandButtons().size(), 1u);
  const std::string Refresh = Window->ContextCommandButtons()[0]->GetCaption();
  EXPECT_EQ(Captions(Window->pmExplorer->ItemLinks()),
            (std::vector<std::string>{Refresh, "|", "&Load", "U&nload", "|", "Create &Folder", "|", "&Delete...",
                                      "Rena&me", "|", "&Properties..."}));
  EXPECT_EQ(Captions(dynamic_cast<TCustomdxBarSubItem*>(Window->Item("bbExplorer"))->ItemLinks()).front(), Refresh);
  EXPECT_EQ(Captions(Window->BarByCaption("Explorer")->ItemLinks()).front(), Refresh);
  // The commands follow the tree's selection.
  struct TCase {
    const char* Name;
    bool Folder, Delete, Rename, Load;
  };
  const TCase Cases[] = {{"Root", true, false, false, false},
                         {"Reports", true, true, true, false},
                         {"alpha", false, true, true, true}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TCustomdxPSExplorerItem* Item = std::string(K.Name) == "Root" ? Scene->Explorer->GetRoot()
                                    : std::string(K.Name) == "Reports"
                                        ? static_cast<TCustomdxPSExplorerItem*>(Scene->Explorer->GetRoot()->FindFolderByName("Reports"))
                                        : Scene->Explorer->GetRoot()->FindItemByName("alpha");
    Select(Item);
    EXPECT_EQ(Scene->Explorer->ActiveFolder, K.Folder ? Item : nullptr) << "the window tells the explorer";
    EXPECT_EQ(Enabled("bbExplorerCreateNewFolder"), K.Folder);
    EXPECT_EQ(Enabled("bbExplorerDelete"), K.Delete);
    EXPECT_EQ(Enabled("bbExplorerRename"), K.Rename);
    EXPECT_EQ(Enabled("bbFileLoad"), K.Load);
    EXPECT_FALSE(Enabled("bbFileClose")) << "nothing is loaded";
    EXPECT_TRUE(Enabled("bbFileSave"));
  }
  // The pane's close button hides it and the page preview takes the focus.
  Window->SetShowExplorer(false);
  Pump();
  EXPECT_EQ(Window->ExplorerPane()->GetWidth(), 0);
  EXPECT_FALSE(static_cast<TdxBarButton*>(Window->Item("bbViewExplorer"))->GetDown());
  EXPECT_TRUE(P()->Focused());
}

TEST_F(PreviewExplorerTest, LoadingAStoredReportFromTheTreeShowsItAndUnloadingReturnsToTheLink) {
  Scene->SaveReport("alpha.rps", 200);
  ASSERT_NE(OpenWithExplorer(), nullptr);
  const Integer Own = P()->PageCount();
  TdxPSExplorerItem* Alpha = Scene->Explorer->GetRoot()->FindItemByName("alpha");
  ASSERT_NE(Alpha, nullptr);
  Select(Alpha);
  ASSERT_TRUE(Enabled("bbFileLoad"));
  Window->Item("bbFileLoad")->Click();
  Pump();
  EXPECT_EQ(Scene->Explorer->GetLoadedItem(), Alpha);
  EXPECT_TRUE(Scene->Link->IsDataSourceStorage());
  const Integer Stored = P()->PageCount();
  EXPECT_GT(Stored, Own) << "the stored report's pages show";
  EXPECT_EQ(Window->GetCaption(), "Print Preview - alpha");
  // The notifier told the window: Load is off for the loaded item, Unload on.
  EXPECT_FALSE(Enabled("bbFileLoad"));
  EXPECT_TRUE(Enabled("bbFileClose"));
  Window->Item("bbFileClose")->Click();
  Pump();
  EXPECT_EQ(Scene->Explorer->GetLoadedItem(), nullptr);
  EXPECT_FALSE(Scene->Link->IsDataSourceStorage());
  EXPECT_EQ(P()->PageCount(), Own) << "the link's own report again";
  EXPECT_EQ(Window->GetCaption(), "Print Preview");
  EXPECT_FALSE(Enabled("bbFileClose"));
  // A report loaded when the window closes is unloaded with it.
  Select(Alpha);
  Window->Item("bbFileLoad")->Click();
  Pump();
  ASSERT_TRUE(Scene->Link->IsDataSourceStorage());
  Printer->DestroyPreviewWindow();
  Pump();
  EXPECT_FALSE(Scene->Link->IsDataSourceStorage());
  EXPECT_EQ(Scene->Explorer->GetLoadedItem(), nullptr);
}

// Properties on a stored report opens its property sheets; a new name
// given there, with OK, renames the item.
TEST_F(PreviewExplorerTest, PropertiesOpensTheStoredReportsSheetsAndOkRenamesIt) {
  Scene->SaveReport("alpha.rps", 200);
  ASSERT_NE(OpenWithExplorer(), nullptr);
  TdxPSExplorerItem* Alpha = Scene->Explorer->GetRoot()->FindItemByName("alpha");
  ASSERT_NE(Alpha, nullptr);
  Select(Alpha);
  ASSERT_TRUE(Enabled("bbExplorerProperties"));
  AnsiString Shown, Caption;
  stylestest::Drive([&] { Window->Item("bbExplorerProperties")->Click(); }, {[&](TForm* F) {
                      Shown = F->ClassName();
                      auto* Sheets = dynamic_cast<TdxfmPSReportProperties*>(F);
                      ASSERT_NE(Sheets, nullptr);
                      Caption = "\"" + Sheets->edName->GetText() + "\"  Properties";
                      EXPECT_EQ(F->GetCaption(), Caption) << "the document's name in quotes";
                      Sheets->edName->SetText("beta");
                      F->SetModalResult(mrOk);
                    }});
  Pump();
  EXPECT_EQ(Shown, "TdxfmPSReportProperties");
  EXPECT_EQ(Alpha->GetName(), "beta");
  EXPECT_EQ(Scene->Explorer->GetRoot()->FindItemByName("beta"), Alpha);
}

TEST_F(PreviewExplorerTest, SaveStoresTheReportInTheSelectedFolder) {
  fs::create_directories(*Scene->Dir / "Reports");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  Window->SetShowExplorer(false);
  Pump();
  Select(Scene->Explorer->GetRoot()->FindFolderByName("Reports"));
  ASSERT_TRUE(Enabled("bbFileSave"));
  Window->Item("bbFileSave")->Click();
  Pump();
  const std::vector<std::string> Saved = Scene->OnDisk("Reports");
  ASSERT_EQ(Saved.size(), 1u);
  EXPECT_EQ(fs::path(Saved[0]).extension(), ".rps");
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(*Scene->Dir / ("Reports/" + Saved[0])));
  EXPECT_TRUE(Window->GetShowExplorer()) << "saving shows the explorer";
  TdxPSExplorerFolder* Reports = Scene->Explorer->GetRoot()->FindFolderByName("Reports");
  ASSERT_EQ(Reports->ItemCount(), 1);
  EXPECT_EQ(Tree()->GetSelectedItem(), Reports->Items(0)) << "the new item is selected";
  sxtest::Key(VK_ESCAPE);
  Pump();
  // Create Folder waits for the menu to close, then makes the folder in
  // the selected one.
  Select(Reports);
  Window->Item("bbExplorerCreateNewFolder")->Click();
  EXPECT_EQ(Reports->FolderCount(), 0) << "not before the posted message";
  Pump();
  EXPECT_EQ(Reports->FolderCount(), 1);
  sxtest::Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Scene->OnDisk("Reports").size(), 2u);
}

TEST_F(PreviewExplorerTest, ARenameOrDeleteTheDiskRefusesLeavesTheTreeUnchanged) {
  fs::create_directories(*Scene->Dir / "Full");
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  // Behind the explorer's back: a file that is no report keeps the
  // folder's directory from going, and a report takes the new name.
  std::ofstream(*Scene->Dir / "Full/notes.txt") << "kept";
  Scene->SaveReport("beta.rps");
  const std::vector<std::string> Before = pvtest::TreeTexts(Tree());
  ASSERT_EQ(Before, (std::vector<std::string>{"Root", "  Full", "  alpha"}));

  TdxPSExplorerFolder* Full = Scene->Explorer->GetRoot()->FindFolderByName("Full");
  Select(Full);
  {
    TDialogScript Script;
    Script.Then(IDYES).Then(IDOK);
    Window->Item("bbExplorerDelete")->Click();
    Pump();
    ASSERT_EQ(Script.Asked().size(), 2u);
    EXPECT_EQ(Script.Asked()[0].Text, "Delete Folder \"Full\" ?");
    EXPECT_NE(Script.Asked()[1].Text.find("Full"), std::string::npos) << Script.Asked()[1].Text;
  }
  EXPECT_TRUE(fs::exists(*Scene->Dir / "Full/notes.txt"));
  EXPECT_EQ(pvtest::TreeTexts(Tree()), Before);
  EXPECT_EQ(Scene->Explorer->GetRoot()->FindFolderByName("Full"), Full);

  TdxPSExplorerItem* Alpha = Scene->Explorer->GetRoot()->FindItemByName("alpha");
  Select(Alpha);
  Window->Item("bbExplorerRename")->Click();
  Pump();
  auto* TV = dynamic_cast<TCustomTreeView*>(Tree()->GetTreeControl());
  ASSERT_TRUE(TV->IsEditing());
  {
    TDialogScript Script;
    Script.Then(IDOK);
    sxtest::Type("beta");
    sxtest::Key(VK_RETURN);
    Pump();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_NE(Script.Asked()[0].Text.find("beta"), std::string::npos) << Script.Asked()[0].Text;
  }
  EXPECT_EQ(Alpha->GetName(), "alpha");
  EXPECT_EQ(pvtest::TreeTexts(Tree()), Before);
  EXPECT_TRUE(fs::exists(*Scene->Dir / "alpha.rps"));
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(*Scene->Dir / "beta.rps")) << "the other report is whole";
}

TEST_F(PreviewExplorerTest, TheWindowWithTheExplorerShown) {
  fs::create_directories(*Scene->Dir / "Reports");
  Scene->SaveReport("alpha.rps");
  Scene->SaveReport("beta.rps");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  Select(Scene->Explorer->GetRoot()->FindItemByName("alpha"));
  Window->Repaint();
  Pump();
  TRect R;
  GetWindowRect(Window->Handle(), &R);
  // The explorer's caption strip and close button, a folder's icon, the
  // selected item's highlight, the tree's background, the splitter, the
  // page preview beside them and the Explorer bar's Create Folder glyph.
  ExpectGolden(R, "explorer.png", {{30, 100}, {213, 100}, {40, 135}, {60, 170}, {120, 400}, {226, 300}, {500, 300}});
}

// The explorer's caption strip: with themes on, the theme's header item
// inside its frame and the caption as the theme's text, single line and
// vertically centred; with themes off a plain panel. The frame is the
// strip's own either way (flat: shadow; else a raised inner edge).
TEST_F(PreviewExplorerTest, TheCaptionStripIsTheThemesHeaderItemWhenThemesAreOn) {
  constexpr int kHeader = 5;  // the theme double's class index of "Header"
  const COLORREF Item = ColorToRGB(cxtest::TTestThemeBinding::PartColor(kHeader, 1, 1));
  struct Case {
    const char* Name;
    bool Themes, Flat;
  } Cases[] = {{"themes, 3-D", true, false}, {"themes, flat", true, true}, {"plain, 3-D", false, false},
               {"plain, flat", false, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (C.Themes) Themes = std::make_unique<cxtest::TThemesOn>();
    auto F = std::make_unique<TForm>(nullptr);
    F->SetBounds(0, 0, 220, 80);
    auto* Strip = new TdxPSExplorerToolBar(F.get());
    Strip->SetParent(F.get());
    Strip->SetAlign(alTop);
    Strip->SetHeight(22);
    Strip->SetFlat(C.Flat);
    Strip->SetCaption(" Explorer");
    F->Show();
    F->Repaint();
    Pump();
    if (C.Themes && !C.Flat) sxtest::SaveShot(F.get(), "preview-windows-explorer-strip-themed");
    const int W = Strip->GetWidth(), H = Strip->GetHeight();
    EXPECT_EQ(sxtest::PixelAt(Strip, 0, 0), ColorToRGB(C.Flat ? clBtnShadow : clBtnHighlight));
    EXPECT_EQ(sxtest::PixelAt(Strip, W - 1, H - 1), ColorToRGB(clBtnShadow));
    for (TPoint P : {TPoint{1, 1}, TPoint{W - 4, H / 2}, TPoint{W - 2, H - 2}})
      EXPECT_EQ(sxtest::PixelAt(Strip, P.X, P.Y), C.Themes ? Item : ColorToRGB(clBtnFace)) << P.X << "," << P.Y;
    // The caption's ink, inside its first letters, in both looks.
    bool Ink = false;
    for (int X = 2; X < 40 && !Ink; ++X)
      for (int Y = 2; Y < H - 2 && !Ink; ++Y) {
        const COLORREF Px = sxtest::PixelAt(Strip, X, Y);
        Ink = Px != Item && Px != ColorToRGB(clBtnFace);
      }
    EXPECT_TRUE(Ink);
    if (C.Themes) {
      ASSERT_FALSE(Themes->Binding->Texts.empty());
      const auto& T = Themes->Binding->Texts.back();
      EXPECT_EQ(T.ThemeClass, kHeader);
      EXPECT_EQ(T.Part, 1);
      EXPECT_EQ(T.Text, u" Explorer");
    }
  }
}

TEST_F(PreviewExplorerTest, TheTreesKeysRunTheirCommandOnce) {
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  TdxPSExplorerItem* Alpha = Scene->Explorer->GetRoot()->FindItemByName("alpha");
  Select(Alpha);
  ASSERT_TRUE(Tree()->GetTreeControl()->Focused());
  // Del is both the tree's key and the Delete item's shortcut: one question.
  {
    TDialogScript Script;
    Script.Then(IDNO);
    sxtest::Key(VK_DELETE);
    Pump();
    EXPECT_EQ(Script.Asked().size(), 1u);
  }
  EXPECT_TRUE(fs::exists(*Scene->Dir / "alpha.rps"));
  // Ctrl+Enter loads the selected report into the preview.
  sxtest::Key(VK_RETURN, /*Ctrl=*/true);
  Pump();
  EXPECT_EQ(Scene->Explorer->GetLoadedItem(), Alpha);
  EXPECT_TRUE(Enabled("bbFileClose"));
}

TEST_F(PreviewExplorerTest, ARightClickInTheTreeOpensTheExplorersMenuThere) {
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  ASSERT_TRUE(IsBarMenuInactive());
  auto* TV = dynamic_cast<TCustomTreeView*>(Tree()->GetTreeControl());
  TTreeNode* N = TV->GetItems()->GetFirstNode()->GetNext();
  ASSERT_NE(N, nullptr);
  const TRect R = N->DisplayRect(true);
  const TPoint S = TV->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  // The menu runs its own loop: the idle handler looks at it and closes it.
  TdxBarItemLinks* Shown = nullptr;
  TRect M{};
  int Idle = 0;
  D().SetIdleHandler([&] {
    if (TCustomdxBarControl* Open = GetActiveBarControl()) {
      Shown = Open->ItemLinks();
      GetWindowRect(Open->Handle(), &M);
      Open->HideAll();
      return true;
    }
    return ++Idle < 20;
  });
  D().Click(S.X, S.Y, TInputButton::Right);
  Pump();
  D().SetIdleHandler(nullptr);
  EXPECT_EQ(Shown, Window->pmExplorer->ItemLinks()) << "the explorer's menu opened";
  EXPECT_LE(std::abs(M.Left - S.X), 2) << "at the pointer";
  EXPECT_LE(std::abs(M.Top - S.Y), 2);
  EXPECT_TRUE(IsBarMenuInactive());
}

// Without an explorer the file commands go through the report file
// dialogs: Save writes the stored report under the name given (the
// extension made ".rps"), Load shows a stored report, Unload returns to
// the link's component.
TEST_F(PreviewExplorerTest, WithoutAnExplorerTheReportFileDialogsSaveAndLoad) {
  Printer->SetExplorer(nullptr);
  Printer->GetPreviewOptions()->SetBoundsRect({0, 0, 800, 560});
  Printer->Preview(false, Scene->Link);
  Pump();
  Window = dynamic_cast<TdxfmPreviewWdxBar*>(Printer->GetPreviewWindow());
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->Item("bbFileSave")->GetCaption(), "&Save...");
  const Integer Own = P()->PageCount();
  const std::string Named = *Scene->Dir / "kept.txt";
  {
    TDialogScript Script;
    Script.ThenFile(Named);
    Window->Item("bbFileSave")->Click();
    Pump();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Caption, "Save Report As");
  }
  EXPECT_FALSE(fs::exists(Named));
  EXPECT_TRUE(TBasedxReportLink::IsValidStoredReportFile(*Scene->Dir / "kept.rps"));
  const std::string Bigger = Scene->SaveReport("bigger.rps", 200);
  {
    TDialogScript Script;
    Script.ThenFile(Bigger);
    Window->Item("bbFileLoad")->Click();
    Pump();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Caption, "Load Report");
  }
  EXPECT_TRUE(Scene->Link->IsDataSourceStorage());
  EXPECT_GT(P()->PageCount(), Own);
  ASSERT_TRUE(Enabled("bbFileClose"));
  Window->Item("bbFileClose")->Click();
  Pump();
  EXPECT_FALSE(Scene->Link->IsDataSourceStorage());
  EXPECT_EQ(P()->PageCount(), Own);
}

// The explorer freed while the window shows it: the tree, the pane and the
// buttons of its commands go with it, and the window works on.
TEST_F(PreviewExplorerTest, AnExplorerFreedWhileShownTakesItsTreeAndCommandsAlong) {
  Scene->SaveReport("alpha.rps");
  ASSERT_NE(OpenWithExplorer(), nullptr);
  ASSERT_EQ(Window->ContextCommandButtons().size(), 1u);
  const Integer Links = Window->pmExplorer->ItemLinks()->Count();
  delete Scene->Explorer;
  Scene->Explorer = nullptr;
  Pump();
  EXPECT_EQ(Window->ExplorerTree(), nullptr);
  EXPECT_EQ(Window->GetExplorerTree(), nullptr);
  EXPECT_FALSE(Window->GetShowExplorer());
  EXPECT_FALSE(Window->ExplorerPane()->GetVisible());
  EXPECT_TRUE(Window->ContextCommandButtons().empty());
  EXPECT_EQ(Window->pmExplorer->ItemLinks()->Count(), Links - 1);
  Window->UpdateControls();
  EXPECT_EQ(Window->Item("bbExplorer")->GetVisible(), ivNever);
  Window->Item("bbGoToLastPage")->Click();
  Pump();
  EXPECT_EQ(P()->GetSelPageIndex(), P()->PageCount() - 1);
}
