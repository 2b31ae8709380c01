// Docking into the page control, driven with the mouse: a panel dropped on
// it gets a sheet of its own, the sheet follows the panel's text and
// visibility, dragging or double-clicking the sheet's tab takes the panel
// off again and the sheet goes.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlsWindowTest.h"
#include "controls/tabs/cxPC.h"
#include "platform/forms/Docking.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Panels.h"

namespace {
// Writes the docking events as text into one list, so a test can compare both which events came
// and their order.
struct TLog : TObject {
  std::vector<std::string> Events;
  void DockDrop(TObject*, TDragDockObject* Source, Integer, Integer) {
    Events.push_back("drop " + std::string(Source->Control()->GetName()));
  }
  // The bool is left as it came in, so the log never refuses an undock.
  void UnDock(TObject*, TControl* Client, TWinControl* NewTarget, bool&) {
    Events.push_back("undock " + std::string(Client->GetName()) + (NewTarget ? " to a site" : " to float"));
  }
  void EndDock(TObject*, TObject* Target, Integer, Integer) {
    // Target is null when the drag ends on no dock site. The cast is unchecked and relies on any
    // other target being a component.
    Events.push_back(std::string("end on ") + (Target ? static_cast<TComponent*>(Target)->GetName().c_str() : "nil"));
  }
};

class PageControlDocking : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    RegisterFormsClasses();
    RegisterTabControlClasses();
    Form = new TForm(App.get());
    Form->SetBounds(60, 60, 520, 320);
    Pages = new TcxPageControl(Form);
    Pages->SetName("Pages");
    Pages->SetBounds(8, 8, 300, 260);
    Pages->SetParent(Form);
    Pages->SetDockSite(true);
    Pages->OnDockDrop = TDockDropEvent(&L, &TLog::DockDrop);
    Pages->OnUnDock = TUnDockEvent(&L, &TLog::UnDock);
    // One ordinary sheet is there from the start, so the page count begins at 1 and the first
    // docked panel gets index 1.
    First = new TcxTabSheet(Form);
    First->SetCaption("First");
    First->SetPageControl(Pages);
    Log = new TPanel(Form);
    Log->SetName("LogPanel");
    Log->SetBounds(330, 20, 150, 100);
    Log->SetCaption("Log");
    Log->SetColor(TColor(0x80E0FF));
    Log->SetParent(Form);
    Log->SetDragKind(dkDock);
    // With automatic dock dragging the mouse alone starts the drag; the tests need no code that
    // begins it.
    Log->SetDragMode(dmAutomatic);
    Log->OnEndDock = TEndDragEvent(&L, &TLog::EndDock);
    Form->Show();
    Pump();
  }
  // Presses at a point of C, moves to a screen point and releases.
  void DragTo(TControl* C, TPoint From, TPoint To) {
    // Moves the clock on so that this press cannot pair with an earlier click as a double-click,
    // which on a tab would float the panel.
    AdvanceClock(1000);
    const TPoint P = At(C, From);
    D().MouseMove(P.X, P.Y);
    D().MouseDown(P.X, P.Y);
    Pump();
    // A stop halfway lets the drag get under way before the pointer reaches its target. From is in
    // the control's own coordinates, To in screen ones, hence the conversion to P first.
    D().MouseMove((P.X + To.X) / 2, (P.Y + To.Y) / 2);
    Pump();
    D().MouseMove(To.X, To.Y);
    Pump();
    D().MouseUp(To.X, To.Y);
    Pump();
  }
  // V counts visible tabs, not pages. The point is in the page control's coordinates, so it must
  // go through At before it is used as a mouse position; DragTo does that itself.
  TPoint TabCentre(int V) {
    const TRect R = Pages->VisibleTabs()->GetTab(V)->DisplayRect();
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  TPoint PagesCentre() { return At(Pages, {150, 130}); }

  TForm* Form = nullptr;
  TcxPageControl* Pages = nullptr;
  TcxTabSheet* First = nullptr;
  TPanel* Log = nullptr;
  TLog L;
};
}  // namespace

TEST_F(PageControlDocking, ADroppedPanelGetsASheetThatFollowsIt) {
  // Over the page control the frame shows the whole control.
  AdvanceClock(1000);
  // The drag is spelled out here instead of using DragTo, because the frame can only be examined
  // while the button is still down.
  const TPoint P = At(Log, {10, 10});
  D().MouseMove(P.X, P.Y);
  D().MouseDown(P.X, P.Y);
  Pump();
  D().MouseMove(PagesCentre().X, PagesCentre().Y);
  Pump();
  TRect Frame;
  ASSERT_TRUE(DockFrameShowing(&Frame));
  // The expected frame is the page control's place on the form, 8,8 with size 300 by 260, turned
  // into screen coordinates.
  EXPECT_EQ(Frame, Bounds(At(Form, {8, 8}).X, At(Form, {8, 8}).Y, 300, 260));
  D().MouseUp(PagesCentre().X, PagesCentre().Y);
  Pump();

  EXPECT_EQ(L.Events, (std::vector<std::string>{"drop LogPanel", "end on Pages"}));
  ASSERT_EQ(Pages->PageCount(), 2);
  TcxTabSheet* Sheet = Pages->Pages(1);
  EXPECT_EQ(Pages->SheetOfDockClient(Log), Sheet);
  EXPECT_EQ(Log->GetParent(), Sheet);
  EXPECT_EQ(Log->GetAlign(), alClient);
  EXPECT_EQ(Log->HostDockSite(), Pages);
  EXPECT_EQ(Pages->GetActivePage(), Sheet) << "a visible client's sheet becomes active";
  EXPECT_TRUE(Sheet->GetTabVisible());
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) D().SaveScreenshot(std::string(Dir) + "/pagecontrol-docked.png");

  // The sheet's caption is the text up to the first line break; the tab
  // hides with the panel.
  Log->SetCaption("Messages\r\nmore");
  EXPECT_EQ(Sheet->GetCaption(), "Messages");
  EXPECT_EQ(Pages->Tabs()->Get(1), "Messages");
  Log->SetVisible(false);
  EXPECT_FALSE(Sheet->GetTabVisible());
  Log->SetVisible(true);
  EXPECT_TRUE(Sheet->GetTabVisible());

  // A client already in a sheet may not dock here again by dragging.
  TRect Influence;
  bool CanDock = true;
  // CanDock goes in as true, so a false afterwards is the page control's own refusal.
  Pages->GetSiteInfo(Log, Influence, PagesCentre(), CanDock);
  EXPECT_FALSE(CanDock);
}

TEST_F(PageControlDocking, DraggingTheTabOffFloatsThePanelAndTheSheetGoes) {
  ASSERT_TRUE(Log->ManualDock(Pages)) << "a dock without a drop gets its sheet too";
  ASSERT_EQ(Pages->PageCount(), 2);
  ASSERT_EQ(Log->GetParent(), Pages->Pages(1));
  // Drops whatever the manual dock logged, so the comparison below sees the drag alone.
  L.Events.clear();
  const TPoint Tab = TabCentre(1);
  // The form covers 60,60 to 580,380 on the screen, so this point lies outside it and no dock site
  // takes the panel.
  DragTo(Pages, Tab, {700, 500});
  EXPECT_EQ(L.Events, (std::vector<std::string>{"undock LogPanel to float", "end on nil"}));
  EXPECT_TRUE(Log->Floating());
  EXPECT_EQ(Pages->PageCount(), 1) << "the sheet made for the panel is freed";
  EXPECT_EQ(Pages->GetActivePage(), First);
  EXPECT_EQ(Log->GetAlign(), alClient) << "filling its floating window";
  // The width is the one from SetUp, not the width the panel had while it filled the sheet.
  EXPECT_EQ(Log->GetWidth(), 150) << "at its size before it docked";
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) D().SaveScreenshot(std::string(Dir) + "/pagecontrol-floated.png");

  // And back onto the page control.
  L.Events.clear();
  // The floating panel is picked up by its own surface this time, as it no longer has a tab.
  DragTo(Log, {10, 10}, PagesCentre());
  EXPECT_EQ(Log->HostDockSite(), Pages);
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"drop LogPanel", "end on Pages"}));
}

TEST_F(PageControlDocking, ADoubleClickOnTheTabFloatsThePanel) {
  ASSERT_TRUE(Log->ManualDock(Pages));
  const TPoint Tab = At(Pages, TabCentre(1));
  AdvanceClock(1000);
  D().Click(Tab.X, Tab.Y);
  Pump();
  // The clock is not advanced between the two clicks, so they count as a double-click.
  D().Click(Tab.X, Tab.Y);
  Pump();
  EXPECT_TRUE(Log->Floating());
  EXPECT_EQ(Pages->PageCount(), 1);
}

TEST_F(PageControlDocking, DockingAgainMovesTheSheetLastAndAFreedClientTakesItsSheet) {
  auto* Other = new TPanel(Form);
  Other->SetName("Other");
  Other->SetParent(Form);
  ASSERT_TRUE(Log->ManualDock(Pages));
  ASSERT_TRUE(Other->ManualDock(Pages));
  ASSERT_EQ(Pages->PageCount(), 3);
  TcxTabSheet* LogSheet = Pages->SheetOfDockClient(Log);
  ASSERT_EQ(LogSheet->GetPageIndex(), 1);
  // Log already has a sheet, so none is added: the order First, Log, Other becomes First, Other,
  // Log, and its sheet moves from index 1 to 2.
  ASSERT_TRUE(Log->ManualDock(Pages));
  EXPECT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(LogSheet->GetPageIndex(), 2);
  EXPECT_EQ(Log->GetAlign(), alClient);

  // Deleting a docked panel without undocking it must remove its sheet as well, here taking the
  // count from 3 to 2.
  delete Other;
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->DockClientCount(), 1);
  delete Log;
  // The fixture's pointer is cleared because the panel it named is gone.
  Log = nullptr;
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Pages->GetActivePage(), First);
}
