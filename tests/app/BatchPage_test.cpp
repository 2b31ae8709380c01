// The batch page's way in from the shell views: the list view shows only
// the documents a batch takes, its selection dragged onto the batch list
// joins the list (each file once; a name in another case is another file),
// and other sources are refused.
#include "MainWindowFixture.h"

#include <filesystem>
#include <fstream>

#include "controls/tabs/cxPC.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ListCtrls.h"
#include "platform/shell/ShellCtrls.h"
#include "platform/win/HeadlessDisplay.h"

namespace {
namespace fs = std::filesystem;
using sxtest::MainWindowTest;

class BatchPageTest : public MainWindowTest {
protected:
  // A folder of documents and others, shown in the shell list view of the
  // batch page.
  void ShowFolder() {
    fs::create_directories(Out.Path() / "docs" / "sub.rtf");
    for (const char* N : {"Alpha.RTF", "beta.doc", "gamma.docx", "notes.txt", "report.rtf.bak", "zeta.rtf"})
      std::ofstream(Out.Path() / "docs" / N) << "{\\rtf1 x}";
    CreateMainWindow();
    Main->cxPageControl->SetActivePageNo(1);
    Main->cxPageControlChange(nullptr);
    Main->SetBounds(0, 0, 774, 581);
    Main->ShellListView->SetRoot((Out / "docs").c_str());
    HeadlessDisplay().ProcessMessages();
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> Names;
    for (Integer I = 0; I < Main->ShellListView->GetItems()->Count(); ++I)
      Names.push_back(Main->ShellListView->GetItems()->Item(I)->GetCaption());
    return Names;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> Names;
    for (Integer I = 0; I < Main->ListBox->GetItems()->GetCount(); ++I)
      Names.push_back(Main->ListBox->GetItems()->GetStrings(I));
    return Names;
  }
  std::string Doc(const char* Name) const { return (Out.Path() / "docs" / Name).string(); }
  void Select(std::initializer_list<Integer> Indexes) {
    for (Integer I = 0; I < Main->ShellListView->GetItems()->Count(); ++I)
      Main->ShellListView->GetItems()->Item(I)->SetSelected(false);
    for (Integer I : Indexes) Main->ShellListView->GetItems()->Item(I)->SetSelected(true);
  }
};

TEST_F(BatchPageTest, ShellListShowsOnlyTheDocumentsABatchTakes) {
  ShowFolder();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha.RTF", "beta.doc", "zeta.rtf"}));
  HeadlessDisplay().SaveScreenshot(sxtest::TmpPath("app-batchpage-shell.png"));
}

TEST_F(BatchPageTest, TheBatchListTakesADragOfTheShellListOnly) {
  ShowFolder();
  struct TCase { const char* What; TObject* Source; bool Accepted; };
  const TCase Cases[] = {
      {"shell list view", Main->ShellListView, true},
      {"batch list itself", Main->ListBox, false},
      {"shell tree view", Main->ShellTreeView, false},
      {"nothing", nullptr, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    bool Accept = !C.Accepted;
    Main->ListBox->OnDragOver(Main->ListBox, C.Source, 10, 10, dsDragMove, Accept);
    EXPECT_EQ(Accept, C.Accepted);
  }
  // Only the shell list view's selection is added; other sources add nothing.
  Select({0});
  Main->ListBox->OnDragDrop(Main->ListBox, Main->ShellTreeView, 10, 10);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(BatchPageTest, DroppedSelectionJoinsTheListOnce) {
  ShowFolder();
  struct TCase { std::initializer_list<Integer> Selected; std::vector<std::string> Listed; };
  const TCase Cases[] = {
      {{1}, {Doc("beta.doc")}},
      {{0, 2}, {Doc("beta.doc"), Doc("Alpha.RTF"), Doc("zeta.rtf")}},
      {{0, 1, 2}, {Doc("beta.doc"), Doc("Alpha.RTF"), Doc("zeta.rtf")}},  // all listed already
  };
  for (const TCase& C : Cases) {
    Select(C.Selected);
    Main->ListBox->OnDragDrop(Main->ListBox, Main->ShellListView, 10, 10);
    EXPECT_EQ(Listed(), C.Listed);
  }
  EXPECT_TRUE(Main->FProjectModified);
  // Another spelling of a listed file is the same entry; a name in another
  // case is another file, and both are converted.
  std::ofstream(Out.Path() / "docs" / "ZETA.RTF") << "{\\rtf1 y}";
  TStringList More;
  More.Add(AnsiString((Out.Path() / "docs" / "." / "zeta.rtf").string()));
  More.Add(AnsiString(Doc("ZETA.RTF")));
  Main->AddFilesToList(&More);
  EXPECT_EQ(Listed(), (std::vector<std::string>{Doc("beta.doc"), Doc("Alpha.RTF"), Doc("zeta.rtf"), Doc("ZETA.RTF")}));
  // Dragged together from the shell list, both names join it.
  Main->ListBox->GetItems()->Clear();
  Main->ShellListView->SetRoot((Out / "docs").c_str());
  HeadlessDisplay().ProcessMessages();
  ASSERT_EQ(Shown(), (std::vector<std::string>{"Alpha.RTF", "beta.doc", "ZETA.RTF", "zeta.rtf"}));
  Select({2, 3});
  Main->ListBox->OnDragDrop(Main->ListBox, Main->ShellListView, 10, 10);
  EXPECT_EQ(Listed().size(), 2u);
}

// With the mouse: items pressed and dragged from the shell list view onto
// the batch list are dropped there as files.
TEST_F(BatchPageTest, DraggingWithTheMouseAddsTheSelectedFiles) {
  ShowFolder();
  Select({0, 2});
  TShellListView* L = Main->ShellListView;
  const TRect R = L->GetItems()->Item(2)->DisplayRect(2 /*LVIR_LABEL*/);
  const TPoint Press = L->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
  const TPoint Drop = Main->ListBox->ClientToScreen({60, 60});
  THeadlessDisplay& D = HeadlessDisplay();
  D.MouseMove(Press.X, Press.Y);
  D.MouseDown(Press.X, Press.Y);
  D.MouseMove(Press.X + 10, Press.Y + 10);
  D.MouseMove(Drop.X + 5, Drop.Y);
  D.MouseMove(Drop.X, Drop.Y);
  D.MouseUp(Drop.X, Drop.Y);
  D.ProcessMessages();
  EXPECT_EQ(Listed(), (std::vector<std::string>{Doc("Alpha.RTF"), Doc("zeta.rtf")}));
  D.SaveScreenshot(sxtest::TmpPath("app-batchpage-dropped.png"));
}

// Save Output with an empty output pane converts the input document, also
// while the batch page is active: it never starts a batch of the list.
TEST_F(BatchPageTest, SaveOutputOnTheBatchPageConvertsTheInputOnly) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  ShowFolder();
  TStringList Batch;
  Batch.Add(AnsiString(Doc("zeta.rtf")));
  Main->AddFilesToList(&Batch);
  Main->SetInputText("Quarterly\r\nfigures");
  TDialogScript Script;
  Script.ThenFile(Out / "saved");
  Main->SaveOutputClick(nullptr);
  EXPECT_EQ(Script.Pending(), 0u);
  EXPECT_FALSE(fs::exists(Doc("zeta.html"))) << "no batch ran";
  ASSERT_TRUE(fs::exists(Out / "saved.html"));
  EXPECT_NE(sxtest::ReadFile(Out / "saved.html").find("figures"), std::string::npos);
}

}  // namespace
