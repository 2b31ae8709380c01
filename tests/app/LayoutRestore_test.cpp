// The bar layout kept at exit comes back at the next start: every bar on
// its dock site, in its row and place, shown or hidden as it was, the
// batch page's bar only on the batch page.
#include "MainWindowFixture.h"

#include <sstream>

#include "bars/model/dxBar.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"

namespace {
using sxtest::MainWindowTest;

// One line per bar: name, shown, site, row, place.
std::string Snapshot(TMainForm* Main) {
  std::ostringstream S;
  TdxBars* Bars = Main->dxBarManager->Bars();
  for (Integer I = 0; I < Bars->Count(); ++I) {
    TdxBar* B = Bars->GetItem(I);
    TdxBarDockControl* Site = B->GetDockControl();
    S << B->GetName() << " visible=" << B->GetVisible() << " style=" << int(B->GetDockingStyle())
      << " site=" << (Site ? Site->GetName() : AnsiString("-")) << " row=" << B->GetRow()
      << " left=" << B->GetDockedLeft() << "\n";
  }
  return S.str();
}

class LayoutRestoreTest : public MainWindowTest {
protected:
  // Exit (the window goes, keeping its layout) and a new start.
  void Restart() {
    delete Main;
    Main = nullptr;
    HeadlessDisplay().ProcessMessages();
    CreateMainWindow();
  }
};
}  // namespace

TEST_F(LayoutRestoreTest, BarsComeBackWhereTheyWere) {
  CreateMainWindow();
  const std::string First = Snapshot(Main);
  Restart();
  EXPECT_EQ(Snapshot(Main), First) << "an unchanged layout restores unchanged";
  Restart();
  EXPECT_EQ(Snapshot(Main), First) << "and again at the third start";
}

TEST_F(LayoutRestoreTest, MovedBarsComeBackWhereTheyWereMoved) {
  CreateMainWindow();
  TdxBars* Bars = Main->dxBarManager->Bars();
  auto Bar = [&](const char* Name) -> TdxBar* {
    for (Integer I = 0; I < Bars->Count(); ++I)
      if (Bars->GetItem(I)->GetName() == Name) return Bars->GetItem(I);
    ADD_FAILURE() << Name;
    return nullptr;
  };
  auto* OutputSite = dynamic_cast<TdxBarDockControl*>(Main->FindComponent("DockCtrl_Output"));
  ASSERT_TRUE(OutputSite);
  // Off its panel's site onto the window's top, below the others; the edit
  // bar onto the output panel's site; the batch page's bar hidden.
  Bar("SingleFileToolbar")->SetDockControl(nullptr);
  Bar("SingleFileToolbar")->SetDockingStyle(dsTop);
  Bar("SingleFileToolbar")->SetRow(2);
  Bar("EditToolbar")->SetDockControl(OutputSite);
  Bar("EditToolbar")->SetRow(1);
  Bar("MultipleFilesToolbar")->SetVisible(false);
  HeadlessDisplay().ProcessMessages();
  const std::string Moved = Snapshot(Main);
  ASSERT_NE(Moved.find("SingleFileToolbar visible=1 style=2 site=- row=2"), std::string::npos) << Moved;
  Restart();
  EXPECT_EQ(Snapshot(Main), Moved);
}

// Toolbars renamed in a script the code page lacks keep their names, each
// its own, across a restart.
TEST_F(LayoutRestoreTest, ToolbarNamesInAnyScriptComeBack) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  TdxBars* Bars = Main->dxBarManager->Bars();
  ASSERT_GE(Bars->Count(), 3);
  Bars->GetItem(1)->SetWideCaption(u"Привет");
  Bars->GetItem(2)->SetWideCaption(u"Москва");
  Restart();
  Bars = Main->dxBarManager->Bars();
  ASSERT_GE(Bars->Count(), 3);
  EXPECT_EQ(Bars->GetItem(1)->GetWideCaption(), u"Привет");
  EXPECT_EQ(Bars->GetItem(2)->GetWideCaption(), u"Москва");
}
