// Docking driven as a user docks: a control whose DragKind is dkDock dragged
// with the mouse of the headless display out of its site (it floats in a
// window of its own) and back (it docks and the window goes), the vetoes of
// the sites' events, the notifications a docked control sends, and what
// happens when a client or a site is freed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/GoldenPictures.h"
#include "TestControls.h"
#include "platform/forms/Application.h"
#include "platform/forms/Docking.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Mouse.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {
// A site that keeps what its docked clients tell it.
class TRecordingSite : public TTestPanel {
public:
  using TTestPanel::TTestPanel;
  std::vector<AnsiString> Notes;
  // Notes what a client reports, then hands every message on, so the panel's own handling still
  // takes place.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_DOCKNOTIFICATION) {
      // The notification wraps the client's own message: WParam is the client and LParam points to
      // a record with the original message and its parameters. For WM_SETTEXT the wrapped LParam
      // is the new text.
      const auto* Rec = reinterpret_cast<const TDockNotifyRec*>(Message.LParam);
      auto* Client = reinterpret_cast<TControl*>(Message.WParam);
      if (Rec->ClientMsg == WM_SETTEXT)
        Notes.push_back(Client->GetName() + " text " + reinterpret_cast<const char*>(Rec->MsgLParam));
      else if (Rec->ClientMsg == CM_VISIBLECHANGED)
        Notes.push_back(Client->GetName() + (Rec->MsgWParam ? " shown" : " hidden"));
    } else if (Message.Msg == CM_UNDOCKCLIENT) {
      // Here the client comes in LParam, not in WParam as it does in the notification above.
      Notes.push_back(reinterpret_cast<TControl*>(Message.LParam)->GetName() + " undocked");
    }
    inherited::Dispatch(Message);
  }
};

// Event handlers shared by the tests. They write one line per event, so a test can compare the
// order of a whole drag, and they answer the sites' questions from the three flags.
struct TDockLog : TObject {
  std::vector<AnsiString> Log;
  // Starts as a value that is no object, so an end of drag on nil can be told from no end at all.
  // It is for comparing only and must not be dereferenced.
  TObject* EndTarget = reinterpret_cast<TObject*>(1);
  bool CanDock = true, Accept = true, AllowUndock = true;

  // The cast is unchecked, so O must be a TComponent or nil.
  static AnsiString Name(TObject* O) { return O ? static_cast<TComponent*>(O)->GetName() : AnsiString("nil"); }
  void StartDock(TObject* Sender, TDragDockObject*&) { Log.push_back("start " + Name(Sender)); }
  void EndDock(TObject* Sender, TObject* Target, Integer, Integer) {
    Log.push_back("end " + Name(Sender) + " on " + Name(Target));
    EndTarget = Target;
  }
  void SiteInfo(TObject*, TControl*, TRect&, TPoint, bool& Can) { Can = CanDock; }
  // Only entering is logged, as the number of moves over a site depends on how the mouse was
  // stepped. The answer is given for every state.
  void DockOver(TObject* Sender, TDragDockObject*, Integer, Integer, TDragState State, bool& A) {
    if (State == dsDragEnter) Log.push_back("enter " + Name(Sender));
    A = Accept;
  }
  void DockDrop(TObject* Sender, TDragDockObject* Source, Integer, Integer) {
    Log.push_back("drop " + Name(Source->Control()) + " on " + Name(Sender));
  }
  void UnDock(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    Log.push_back("undock " + Name(Client) + " from " + Name(Sender) + " to " + Name(NewTarget));
    Allow = AllowUndock;
  }
};

// Each test starts with Tool already docked in Site by a direct call and with an empty log, so the
// log lines it compares come from its own drags.
class Docking : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestControls();
    RegisterFormsClasses();
    // The window system and the clock are reset before the application exists, so no window or
    // time from an earlier test carries over.
    ResetWindowSystem();
    UseVirtualClock();
    App = std::make_unique<TApplication>(nullptr);
    Form = new TForm(App.get());
    Form->SetBounds(100, 100, 420, 260);
    Form->SetColor(clBtnFace);
    Site = Add<TRecordingSite>("Site", {10, 10, 200, 200}, TColor(0xC0E0C0));
    Site->SetDockSite(true);
    Tool = new TTestPanel(Form);
    Tool->SetName("Tool");
    Tool->SetColor(TColor(0x4080FF));
    // This size, set before docking stretches the control to the site, is the one it must get back
    // when it floats.
    Tool->SetBounds(0, 0, 90, 60);
    Tool->SetDragKind(dkDock);
    Tool->SetDragMode(dmAutomatic);
    Tool->SetCaption("Tool");
    Tool->OnStartDock = TStartDockEvent(&L, &TDockLog::StartDock);
    Tool->OnEndDock = TEndDragEvent(&L, &TDockLog::EndDock);
    Form->Show();
    ASSERT_TRUE(Tool->ManualDock(Site));
    Display().ProcessMessages();
  }
  // Drag state goes first, while the controls it may refer to still exist. Freeing the application
  // then frees the form and the controls the form owns, and only after that is the window system
  // reset.
  void TearDown() override {
    ResetDragState();
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  // R holds edges, not a size: {10, 10, 200, 200} makes a panel of 190 by 190. The form is both
  // owner and parent.
  template <class T> T* Add(const char* Name, TRect R, TColor Color) {
    auto* P = new T(Form);
    P->SetName(Name);
    P->SetBoundsRect(R);
    P->SetColor(Color);
    P->SetParent(Form);
    return P;
  }
  THeadlessDisplay& Display() { return HeadlessDisplay(); }
  void Pump() { App->ProcessMessages(); }
  // Presses on C at a client point, moves in steps to a screen point and
  // releases there (or presses Esc first).
  void DragTo(TControl* C, TPoint From, TPoint To, bool Escape = false) {
    // Taken once before the press, because the control may change its place and parent during the
    // drag.
    const TPoint P = C->ClientToScreen(From);
    Display().MouseMove(P.X, P.Y);
    Display().MouseDown(P.X, P.Y);
    Pump();
    // The halfway step gives the drag a move to begin with before the pointer reaches its target.
    Display().MouseMove((P.X + To.X) / 2, (P.Y + To.Y) / 2);
    Pump();
    Display().MouseMove(To.X, To.Y);
    Pump();
    if (Escape) {
      Display().KeyPress(VK_ESCAPE);
      Pump();
    }
    // The button is released after Esc as well, so it is not still down when the next drag starts.
    Display().MouseUp(To.X, To.Y);
    Pump();
    AdvanceClock(1000);  // the next press is no double click
  }
  // The screen in Area against the golden of that name at the chosen
  // points (Area's coordinates); SX_SHOTS_DIR keeps the whole screen.
  void CompareGolden(const char* Name, const TRect& Area, const std::vector<TPoint>& Points) {
    // The screenshot is for looking at and is written only when the variable is set; the
    // comparison below runs either way.
    if (const char* Dir = std::getenv("SX_SHOTS_DIR")) Display().SaveScreenshot(std::string(Dir) + "/" + Name);
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(std::string("forms/") + Name), Area,
                                      sxtest::GoldenPoints(Points));
  }
  TPoint SiteCentre(TWinControl* S) { return S->ClientToScreen({S->ClientWidth() / 2, S->ClientHeight() / 2}); }

  // Owns the form, which owns the controls, so the raw pointers below end with it. A test that
  // deletes one of them sets the pointer to nullptr.
  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
  TRecordingSite* Site = nullptr;
  TTestPanel* Tool = nullptr;
  // Declared last and so destroyed first, but TearDown has freed the controls by then and none can
  // still call its handlers.
  TDockLog L;
};
}  // namespace

TEST_F(Docking, ManualDockFillsTheSiteAndKeepsTheSizeToFloatWith) {
  EXPECT_EQ(Tool->HostDockSite(), Site);
  EXPECT_EQ(Tool->GetParent(), Site);
  ASSERT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Site->DockClients(0), Tool);
  EXPECT_EQ(Tool->BoundsRect(), Site->GetClientRect());
  EXPECT_EQ(Tool->UndockWidth(), 90);
  EXPECT_EQ(Tool->UndockHeight(), 60);
  EXPECT_FALSE(Tool->Floating());
}

TEST_F(Docking, DraggedOutItFloatsAndDraggedBackItDocks) {
  // Out: the frame shows the floating rectangle, the press point kept under
  // the cursor at the undocked size.
  const TPoint Out{700, 420};
  const TPoint Press{40, 30};
  const TPoint P = Tool->ClientToScreen(Press);
  // The steps of DragTo are written out here, because the frame has to be examined while the
  // button is still down.
  Display().MouseMove(P.X, P.Y);
  Display().MouseDown(P.X, P.Y);
  Pump();
  Display().MouseMove(Out.X, Out.Y);
  Pump();
  TRect FrameR;
  ASSERT_TRUE(DockFrameShowing(&FrameR));
  // The press point is scaled from the docked size to the floating one. If the site's client area
  // is 190 by 190, 40 becomes 40 * 90 / 190, rounded to 19, and 30 becomes 9, so the frame starts
  // at 681, 411.
  const TRect Expected =
      Bounds(Out.X - MulDiv(40, 90, Site->ClientWidth()), Out.Y - MulDiv(30, 60, Site->ClientHeight()), 90, 60);
  EXPECT_EQ(FrameR, Expected);
  Display().MouseUp(Out.X, Out.Y);
  Pump();
  AdvanceClock(1000);
  EXPECT_FALSE(DockFrameShowing());
  EXPECT_EQ(L.Log, (std::vector<AnsiString>{"start Tool", "end Tool on nil"}));
  auto* Host = dynamic_cast<TCustomDockForm*>(Tool->HostDockSite());
  ASSERT_NE(Host, nullptr) << "the control floats in a window of its own";
  EXPECT_TRUE(Tool->Floating());
  EXPECT_EQ(Tool->GetParent(), Host);
  EXPECT_EQ(Site->DockClientCount(), 0);
  EXPECT_EQ(Host->GetCaption(), "Tool");
  EXPECT_TRUE(Host->Showing());
  // The control's own corner is compared, not that of the window around it, whose frame and
  // caption lie outside the rectangle shown.
  EXPECT_EQ(Tool->ClientToScreen({0, 0}), Expected.TopLeft()) << "it lands where the frame showed it";
  EXPECT_EQ(Tool->GetWidth(), 90);
  EXPECT_EQ(Tool->GetHeight(), 60);

  // The floating window follows its client's caption.
  Tool->SetCaption("Palette");
  EXPECT_EQ(Host->GetCaption(), "Palette");

  // Dragging it inside its own window moves the window.
  const HWND HostWnd = Host->Handle();
  L.Log.clear();
  DragTo(Tool, {10, 10}, {650, 380});
  ASSERT_EQ(Tool->HostDockSite(), Host);
  // The tool already has its floating size, so the press offset of 10 is not scaled: 650 - 10 and
  // 380 - 10.
  EXPECT_EQ(Tool->ClientToScreen({0, 0}), TPoint(640, 370));

  // Back: over the site the frame shows the site's client area; the drop
  // docks the control and the floating window goes.
  Site->OnDockDrop = TDockDropEvent(&L, &TDockLog::DockDrop);
  Site->OnDockOver = TDockOverEvent(&L, &TDockLog::DockOver);
  L.Log.clear();
  const TPoint Back = SiteCentre(Site);
  const TPoint Q = Tool->ClientToScreen({10, 10});
  Display().MouseMove(Q.X, Q.Y);
  Display().MouseDown(Q.X, Q.Y);
  Pump();
  Display().MouseMove(Back.X, Back.Y);
  Pump();
  ASSERT_TRUE(DockFrameShowing(&FrameR));
  EXPECT_EQ(FrameR, Bounds(Site->ClientToScreen({0, 0}).X, Site->ClientToScreen({0, 0}).Y, Site->ClientWidth(),
                           Site->ClientHeight()));
  // The frame's half-tone over the site's corner, and the floating window's
  // corner beside it (no text: fonts differ between machines).
  const TPoint SiteO = Site->ClientToScreen({0, 0});
  // The area starts 6 pixels outside the site on both axes, so {6, 6} is the site's first pixel
  // and {0, 0} lies beside it.
  CompareGolden("docking-frame.png", Bounds(SiteO.X - 6, SiteO.Y - 6, 24, 24),
                {{0, 0}, {6, 6}, {7, 6}, {6, 7}, {8, 9}, {9, 9}, {10, 10}, {11, 11}, {20, 20}, {23, 23}});
  // The area begins 20 pixels inside the window's bottom right corner and reaches 4 beyond it:
  // {19, 19} is the window's last pixel and {20, 20} the first outside.
  const TRect HostR = Bounds(Host->GetLeft() + Host->GetWidth() - 20, Host->GetTop() + Host->GetHeight() - 20, 24, 24);
  CompareGolden("docking-floating.png", HostR,
                {{0, 0}, {10, 10}, {17, 17}, {18, 18}, {19, 19}, {20, 20}, {23, 23}, {19, 5}, {5, 19}});
  Display().MouseUp(Back.X, Back.Y);
  Pump();
  // The drop is reported before the end of the drag, and the end names the site as its target.
  EXPECT_EQ(L.Log, (std::vector<AnsiString>{"start Tool", "enter Site", "drop Tool on Site", "end Tool on Site"}));
  EXPECT_EQ(L.EndTarget, Site);
  EXPECT_EQ(Tool->HostDockSite(), Site);
  EXPECT_EQ(Tool->GetParent(), Site);
  EXPECT_EQ(Tool->BoundsRect(), Site->GetClientRect());
  EXPECT_FALSE(IsWindow(HostWnd)) << "the empty floating window is released";
}

// Esc comes while the tool is far outside its site, and the release that follows must not make it
// float. A cancelled drag still reports its end, with nil as the target.
TEST_F(Docking, EscapeCancelsAndNothingMoves) {
  DragTo(Tool, {10, 10}, {700, 420}, /*Escape=*/true);
  EXPECT_FALSE(DockFrameShowing());
  EXPECT_EQ(Tool->HostDockSite(), Site);
  EXPECT_EQ(L.Log, (std::vector<AnsiString>{"start Tool", "end Tool on nil"}));
}

// Other is asked twice, by site info and by dock-over, and a refusal of either counts as no site
// there, so the tool floats. Site is asked last whether it lets go; if it does not, the tool stays
// even though Other accepted.
TEST_F(Docking, TheSitesEventsDecideWhereTheControlGoes) {
  auto* Other = Add<TRecordingSite>("Other", {220, 10, 400, 200}, TColor(0xE0C0C0));
  Other->SetDockSite(true);
  struct TCase {
    const char* Name;
    bool CanDock, Accept, AllowUndock;
    const char* EndsIn;  // "Other", "Site" or "float"
  } Cases[] = {
      {"the new site takes it", true, true, true, "Other"},
      {"the new site's site info refuses", false, true, true, "float"},
      {"the new site's dock-over refuses", true, false, true, "float"},
      {"the old site keeps it", true, true, false, "Site"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from Site again, wherever the one before left the tool.
    ASSERT_TRUE(Tool->ManualDock(Site));
    Pump();
    L.CanDock = C.CanDock;
    L.Accept = C.Accept;
    L.AllowUndock = C.AllowUndock;
    Other->OnGetSiteInfo = TGetSiteInfoEvent(&L, &TDockLog::SiteInfo);
    Other->OnDockOver = TDockOverEvent(&L, &TDockLog::DockOver);
    Site->OnUnDock = TUnDockEvent(&L, &TDockLog::UnDock);
    DragTo(Tool, {10, 10}, SiteCentre(Other));
    // The handler is attached for the drag alone, so the ManualDock that opens the next case runs
    // without it.
    Site->OnUnDock = TUnDockEvent();
    // A real site is tested for before floating, and "?" makes a control that is in none of the
    // three places fail with a readable value.
    const AnsiString Where = Tool->HostDockSite() == Other  ? "Other"
                             : Tool->HostDockSite() == Site ? "Site"
                             : Tool->Floating()             ? "float"
                                                            : "?";
    EXPECT_EQ(Where, C.EndsIn);
  }
}

TEST_F(Docking, ADockedControlTellsItsSiteOfTextAndVisibility) {
  Tool->SetCaption("Tools\nmore");
  Tool->SetVisible(false);
  Tool->SetVisible(true);
  EXPECT_EQ(Site->Notes, (std::vector<AnsiString>{"Tool text Tools\nmore", "Tool hidden", "Tool shown"}));
  // Undocked, it tells nobody.
  Site->Notes.clear();
  // Bounds takes a position and a size, so this is a window area of 90 by 60 at 600, 400.
  ASSERT_TRUE(Tool->ManualFloat(Bounds(600, 400, 90, 60)));
  auto* Host = static_cast<TCustomForm*>(Tool->HostDockSite());
  Tool->SetCaption("Other");
  EXPECT_TRUE(Site->Notes.empty());
  // The floating window hides with its client.
  Tool->SetVisible(false);
  EXPECT_FALSE(Host->GetVisible());
}

TEST_F(Docking, AFreedClientLeavesItsSiteAndAFreedSiteItsClients) {
  delete Tool;
  Tool = nullptr;
  EXPECT_EQ(Site->DockClientCount(), 0);
  // The note carries the name, so the site must be told while the client can still be asked for
  // it.
  EXPECT_EQ(Site->Notes, (std::vector<AnsiString>{"Tool undocked"}));

  auto* Client = new TTestPanel(Form);
  Client->SetName("Client");
  ASSERT_TRUE(Client->ManualDock(Site));
  // Client is read after this, so a docked client has to outlive its site and must not keep a
  // pointer to it.
  delete Site;
  Site = nullptr;
  EXPECT_EQ(Client->HostDockSite(), nullptr);
  EXPECT_EQ(std::find(DockSiteList().begin(), DockSiteList().end(), static_cast<TWinControl*>(nullptr)),
            DockSiteList().end());
  // Site was the only dock site in this test, so the global list must end up empty, with no null
  // entry left in its place.
  EXPECT_TRUE(DockSiteList().empty());
}

TEST_F(Docking, TheDockManagerGivesALaterClientTheSideItWasDroppedOn) {
  Site->SetUseDockManager(true);
  // Docked again after the manager is switched on, so that the manager places this client too.
  ASSERT_TRUE(Tool->ManualDock(Site));
  EXPECT_EQ(Tool->GetAlign(), alClient) << "the first client fills the site";
  auto* Second = Add<TTestPanel>("Second", {220, 10, 300, 80}, TColor(0x80FF80));
  Second->SetDragKind(dkDock);
  Second->SetDragMode(dmAutomatic);
  // A point 15 pixels from the right edge and halfway down is nearest to the right side, which is
  // the side the drop should choose.
  const TPoint NearRight = Site->ClientToScreen({Site->ClientWidth() - 15, Site->ClientHeight() / 2});
  DragTo(Second, {10, 10}, NearRight);
  EXPECT_EQ(Second->HostDockSite(), Site);
  EXPECT_EQ(Second->GetAlign(), alRight);
  // The new client gets half, rounded down, and the first the remainder: a width of 191 would
  // split into 95 and 96.
  EXPECT_EQ(Second->GetWidth(), Site->ClientWidth() / 2);
  EXPECT_EQ(Tool->GetWidth(), Site->ClientWidth() - Second->GetWidth()) << "the first keeps the rest";
}
