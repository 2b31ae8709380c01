// The report link design window: the standard button row at 96 and 120
// pixels per inch, with and without Help; Apply turning Cancel into Close;
// Esc stopping a build instead of closing; the caption in a form designer;
// and a link's designer run end to end (events, OK, Cancel putting the link
// back, a modified design rebuilding).
#include "tests/printing/links/LinksTestSupport.h"

#include "tests/printing/links/DesignerTestSupport.h"

#include <filesystem>

#include "platform/forms/Application.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/Colors.h"
#include "platform/win/UxTheme.h"
#include "printing/links/dxPSLinkDesignWnd.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/FormInput.h"
#include "tests/support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace linktest {
namespace {

// A designer with no controls of its own; the layout's resolution and a
// step run from the modal loop are the test's.
class TTestDesignWindow : public TStandarddxReportLinkDesignWindow {
  SX_CLASS(TTestDesignWindow, TStandarddxReportLinkDesignWindow)
public:
  explicit TTestDesignWindow(TComponent* AOwner) : TStandarddxReportLinkDesignWindow(AOwner) {
    SetBorderStyle(bsDialog);
    SetClientSize({460, 260});
    ++Made;
    Last = this;
  }
  ~TTestDesignWindow() override {
    if (Last == this) Last = nullptr;
  }
  void LoadData() override { ++Loads; }
  void UpdatePreview() override { ++PreviewUpdates; }
  static inline Integer Ppi = 96;
  static inline int Made = 0;
  static inline TTestDesignWindow* Last = nullptr;
  int Loads = 0;
  int PreviewUpdates = 0;

protected:
  Integer GetPixelsPerInchForLayout() override { return Ppi; }
};

// A designer that shows its preview in a panel, as the concrete ones do.
class THostDesignWindow : public TTestDesignWindow {
  SX_CLASS(THostDesignWindow, TTestDesignWindow)
public:
  explicit THostDesignWindow(TComponent* AOwner) : TTestDesignWindow(AOwner) {
    Host = new TPanel(this);
    Host->SetParent(this);
    Host->SetBounds(12, 12, 200, 150);
    Host->SetBevelInner(bvLowered);
  }
  TPanel* GetPreviewHost() override { return Host; }
  using TStandarddxReportLinkDesignWindow::PaintPreviewBackground;
  TPanel* Host = nullptr;  // the window's component
};

// A link that can be put in a form designer's hands.
class TDesignedSource : public TComponent {
  SX_CLASS(TDesignedSource, TComponent)
public:
  explicit TDesignedSource(TComponent* AOwner) : TComponent(AOwner) {}
};
class TDesignedLink : public TBasedxReportLink {
  SX_CLASS(TDesignedLink, TBasedxReportLink)
public:
  explicit TDesignedLink(TComponent* AOwner) : TBasedxReportLink(AOwner) {}
  void SetDesigning(bool Value) { SetState(csDesigning, Value); }
};

struct TDesignRecorder : TObject {
  std::vector<std::string> Steps;
  TAbstractdxReportLinkDesignWindow* Window = nullptr;
  bool LeaveDone = true;
  void Before(TObject*, TBasedxReportLink*, TAbstractdxReportLinkDesignWindow* W) {
    Window = W;
    Steps.push_back("before");
  }
  void Design(TObject*, TBasedxReportLink*, bool& ADone) {
    Steps.push_back(ADone ? "design done" : "design not done");
    ADone = ADone && LeaveDone;
  }
  void Start(TObject*, TBasedxReportLink*) { Steps.push_back("build"); }
};

class DesignWindowTest : public LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    UseVirtualClock();
    UseTestPreview();
    TTestDesignWindow::Ppi = 96;
    TTestDesignWindow::Made = 0;
    // The rich-edit link with a designer in place of its registration.
    UnregisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
    RegisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(),
                       TTestDesignWindow::StaticClass());
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    UnregisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(),
                         TTestDesignWindow::StaticClass());
    RegisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
    LinksTest::TearDown();
    UseRealClock();
  }
  // A window for L, initialized and shown (not modally).
  std::unique_ptr<TTestDesignWindow, void (*)(TTestDesignWindow*)> ShownWindow(TBasedxReportLink* L) {
    std::unique_ptr<TTestDesignWindow, void (*)(TTestDesignWindow*)> W(
        dxPSCreateForm<TTestDesignWindow>(nullptr), [](TTestDesignWindow* F) { dxPSFreeForm(F); });
    W->SetReportLink(L);
    W->Initialize();
    W->Show();
    return W;
  }
  // Runs L's designer; each time its modal loop idles, the next step.
  bool RunDesigner(TBasedxReportLink* L, std::vector<std::function<void(TTestDesignWindow*)>> Steps) {
    return RunDesignerSteps<TTestDesignWindow>(L, [] { return TTestDesignWindow::Last; }, Steps);
  }
};

// The button row from the window's bottom right: W, H and G are the
// button width, height and gap at that resolution.
TEST_F(DesignWindowTest, TheButtonRowIsScaledAndMovesRightWithoutHelp) {
  LoadLines(5);
  TdxRichEditReportLink* L = AddRichLink();
  struct TCase {
    Integer Ppi;
    Integer HelpContext;
    Integer W, WW, H, G;
  };
  const TCase Cases[] = {{96, 0, 75, 115, 23, 4}, {96, 7, 75, 115, 23, 4}, {120, 0, 94, 144, 29, 5},
                         {120, 7, 94, 144, 29, 5}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Ppi) + " ppi, help " + std::to_string(K.HelpContext));
    TTestDesignWindow::Ppi = K.Ppi;
    L->SetDesignerHelpContext(K.HelpContext);
    auto W = ShownWindow(L);
    const TRect C = W->GetClientRect();
    const Integer R = MulDiv(4, K.Ppi, 96), Top = C.Bottom - MulDiv(6, K.Ppi, 96) - K.H;
    EXPECT_EQ(W->btnHelp->GetVisible(), K.HelpContext != 0);
    // OK, Cancel, Apply (and Help) from the right edge inwards.
    std::vector<TButton*> Row = {W->btnOK, W->btnCancel, W->btnApply};
    if (K.HelpContext) Row.push_back(W->btnHelp);
    Integer Right = C.Right - R;
    for (auto It = Row.rbegin(); It != Row.rend(); ++It) {
      SCOPED_TRACE((*It)->GetCaption());
      EXPECT_EQ((*It)->BoundsRect(), (TRect{Right - K.W, Top, Right, Top + K.H}));
      Right -= K.W + K.G;
    }
    EXPECT_EQ(W->btnTitleProperties->BoundsRect(), (TRect{K.G, Top, K.G + K.WW, Top + K.H}));
    // Outside a form designer the restore buttons are hidden.
    EXPECT_FALSE(W->btnRestoreOriginal->GetVisible());
    EXPECT_FALSE(W->btnRestoreDefaults->GetVisible());
    EXPECT_TRUE(W->btnTitleProperties->GetVisible());
    EXPECT_EQ(W->GetBorderIcons().Contains(biHelp), K.HelpContext != 0);
    // A larger window keeps the row in its corner.
    W->SetClientWidth(C.Right + 40);
    W->SetClientHeight(C.Bottom + 20);
    EXPECT_EQ(W->btnOK->BoundsRect().Top, Top + 20);
    EXPECT_EQ(W->btnOK->BoundsRect().Left, C.Right - R - K.W * (Integer(Row.size())) - K.G * (Integer(Row.size()) - 1) + 40);
  }
}

TEST_F(DesignWindowTest, CaptionsComeFromTheStringsAndTheLink) {
  LoadLines(5);
  TdxRichEditReportLink* L = AddRichLink();
  auto W = ShownWindow(L);
  EXPECT_EQ(W->GetCaption(), "Format Report");
  EXPECT_EQ(W->btnOK->GetCaption(), "OK");
  EXPECT_EQ(W->btnCancel->GetCaption(), "Cancel");
  EXPECT_EQ(W->btnApply->GetCaption(), "&Apply");
  EXPECT_EQ(W->btnHelp->GetCaption(), "&Help");
  EXPECT_EQ(W->btnRestoreOriginal->GetCaption(), "Restore &Original");
  EXPECT_EQ(W->btnRestoreDefaults->GetCaption(), "&Restore Defaults");
  EXPECT_EQ(W->btnTitleProperties->GetCaption(), "Title Properties...");
  EXPECT_EQ(W->btnHelp->GetName(), "btnHelp");
  // The window wears the designer's icon.
  EXPECT_NE(SendMessageA(W->Handle(), WM_GETICON, ICON_BIG, 0), 0);
  L->SetDesignerCaption("Rich Text Designer");
  auto W2 = ShownWindow(L);
  EXPECT_EQ(W2->GetCaption(), "Rich Text Designer");
}

// Apply rebuilds the previewed report; Cancel then reads Close and Apply
// waits for the next change.
TEST_F(DesignWindowTest, ApplyTurnsCancelIntoCloseAndWaitsForTheNextChange) {
  LoadLines(30);
  TdxRichEditReportLink* L = AddRichLink();
  Printer->Preview(false, L);
  ASSERT_TRUE(L->IsPreviewing());
  auto W = ShownWindow(L);
  EXPECT_FALSE(W->btnApply->GetEnabled());  // nothing changed yet
  W->SetModified(true);
  ASSERT_TRUE(W->btnApply->GetEnabled());
  TDesignRecorder Rec;
  Printer->OnStartGenerateReport = TdxReportLinkNotifyEvent(&Rec, &TDesignRecorder::Start);
  sxtest::ClickAt(W->btnApply, 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(Rec.Steps, std::vector<std::string>{"build"});
  EXPECT_TRUE(W->GetApplied());
  EXPECT_TRUE(W->IsCloseMode());
  EXPECT_EQ(W->btnCancel->GetCaption(), "Close");
  EXPECT_FALSE(W->btnApply->GetEnabled());
  W->SetModified(true);
  EXPECT_TRUE(W->btnApply->GetEnabled());
  EXPECT_FALSE(W->GetApplied());
  EXPECT_EQ(W->btnCancel->GetCaption(), "Close");  // once on, for good
  Printer->DestroyPreviewWindow();
}

// Esc pressed while the designer's Apply rebuilds the report stops the
// build; the window stays open and Cancel keeps its text.
TEST_F(DesignWindowTest, EscDuringABuildStopsTheBuildInsteadOfClosing) {
  LoadLines(30);
  TdxRichEditReportLink* L = AddRichLink();
  Printer->Preview(false, L);
  struct TPressEsc : TObject {
    bool Pressed = false;
    void Progress(TObject*, TBasedxReportLink*, double) {
      if (Pressed) return;
      Pressed = true;
      sxtest::Key(VK_ESCAPE);
    }
  } Esc;
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Esc, &TPressEsc::Progress);
  const bool R = RunDesigner(L, {[](TTestDesignWindow* W) {
                                   W->SetModified(true);
                                   W->btnApply->SetFocus();
                                   sxtest::ClickAt(W->btnApply, 5, 5);
                                 },
                                 [&](TTestDesignWindow* W) {
                                   EXPECT_TRUE(Esc.Pressed);
                                   EXPECT_TRUE(Printer->AbortBuilding);
                                   EXPECT_EQ(W->GetModalResult(), mrNone);
                                   EXPECT_FALSE(W->IsCloseMode());
                                   EXPECT_EQ(W->btnCancel->GetCaption(), "Cancel");
                                   EXPECT_FALSE(W->GetKeyPreview());  // put back after the build
                                   W->SetModalResult(mrCancel);
                                 }});
  EXPECT_FALSE(R);
  Printer->DestroyPreviewWindow();
}

TEST_F(DesignWindowTest, OkAndCancelKeepOrPutBackTheLinksSettings) {
  LoadLines(12);
  TdxRichEditReportLink* L = AddRichLink();
  Printer->RebuildReport(L);
  TDesignRecorder Rec;
  Printer->OnBeforeDesignReport = TdxBeforeDesignReportEvent(&Rec, &TDesignRecorder::Before);
  Printer->OnDesignReport = TdxDesignReportEvent(&Rec, &TDesignRecorder::Design);
  Printer->OnStartGenerateReport = TdxReportLinkNotifyEvent(&Rec, &TDesignRecorder::Start);
  ASSERT_TRUE(L->CanDesignReport());
  struct TCase {
    const char* Why;
    TModalResult Result;
    bool Modify;
    bool LeaveDone;
    bool WantResult;
    bool WantFooter;  // ShowPageFooter afterwards (the design turns it off)
    std::vector<std::string> Steps;
  };
  const TCase Cases[] = {
      {"OK after a change rebuilds", mrOk, true, true, true, false, {"before", "design done", "build"}},
      {"OK with the handler saying not done", mrOk, true, false, true, false, {"before", "design done"}},
      {"OK without a change", mrOk, false, true, true, false, {"before", "design done"}},
      {"Cancel puts the link back", mrCancel, true, true, false, true, {"before", "design not done"}},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Why);
    L->SetShowPageFooter(true);
    Rec.Steps.clear();
    Rec.LeaveDone = K.LeaveDone;
    const bool R = RunDesigner(L, {[&](TTestDesignWindow* W) {
      EXPECT_EQ(L->GetDesignWindow(), W);
      EXPECT_EQ(Rec.Window, W);
      L->SetShowPageFooter(false);
      if (K.Modify) W->SetModified(true);
      W->SetModalResult(K.Result);
    }});
    EXPECT_EQ(R, K.WantResult);
    EXPECT_EQ(Rec.Steps, K.Steps);
    EXPECT_EQ(L->GetShowPageFooter(), K.WantFooter);
    EXPECT_EQ(L->GetDesignWindow(), nullptr);
    EXPECT_EQ(TTestDesignWindow::Last, nullptr);  // freed
  }
  // A link whose class has no designer runs none.
  UnregisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(),
                       TTestDesignWindow::StaticClass());
  RegisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
  const int Made = TTestDesignWindow::Made;
  EXPECT_FALSE(L->CanDesignReport());
  EXPECT_FALSE(L->RunDesigner());
  EXPECT_EQ(TTestDesignWindow::Made, Made);
}

TEST_F(DesignWindowTest, RestoreButtonsRestoreTheLinkInsideOneUpdate) {
  LoadLines(5);
  TdxRichEditReportLink* L = AddRichLink();
  L->SetColor(clYellow);
  auto W = ShownWindow(L);
  const int Loads = W->Loads, Updates = W->PreviewUpdates;
  W->RestoreDefaultsClick(nullptr);
  EXPECT_EQ(L->GetColor(), clWhite);
  EXPECT_EQ(W->Loads, Loads + 1);
  EXPECT_EQ(W->PreviewUpdates, Updates + 1);
  EXPECT_TRUE(W->GetModified());
  EXPECT_FALSE(W->IsUpdateLocked());
}

// The window as a person sees it: the button row at 96 pixels per inch
// with Help shown; checked at the buttons' corners and faces against the
// reviewed picture.
TEST_F(DesignWindowTest, TheWindowLooksAsReviewed) {
  LoadLines(5);
  TdxRichEditReportLink* L = AddRichLink();
  L->SetDesignerHelpContext(3);
  auto W = ShownWindow(L);
  W->Repaint();
  TRect Area;
  GetWindowRect(W->Handle(), &Area);
  sxtest::SaveShot(W.get(), "printing-links-design-window");
  std::vector<std::pair<TButton*, TPoint>> Points;
  for (TButton* B : {W->btnOK, W->btnCancel, W->btnApply, W->btnHelp, W->btnTitleProperties})
    for (TPoint P : {TPoint{0, 0}, TPoint{B->GetWidth() - 1, B->GetHeight() - 1}, TPoint{B->GetWidth() / 2, 2},
                     TPoint{3, B->GetHeight() / 2}})
      Points.push_back({B, P});
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("printing/links/design_window.png"), Area,
                                    sxtest::ControlPointsIn(Area, Points));
}

// With themes on the preview host loses its bevels and paints the edit's
// themed background in a flat frame (sunken outside, raised one pixel in);
// themes switched off while the window is open, or off from the start,
// leave the panel's own painting. The preview's background follows: the
// host's parent's themed background, else the window colour.
TEST_F(DesignWindowTest, ThePreviewHostIsPaintedThroughTheThemeWhenThemesAreOn) {
  LoadLines(5);
  TdxRichEditReportLink* L = AddRichLink();
  constexpr int kEdit = 3;  // the theme double's class index of "Edit"
  const COLORREF Edit = ColorToRGB(cxtest::TTestThemeBinding::PartColor(kEdit, 1, 1));
  const COLORREF Face = ColorToRGB(clBtnFace), Shadow = ColorToRGB(clBtnShadow),
                 Light = ColorToRGB(clBtnHighlight), Window = ColorToRGB(clWindow);
  struct Case {
    const char* Name;
    bool ThemesOn;
    bool OffWhileOpen;
    bool Themed;  // the host paints through the theme
  } Cases[] = {
      {"themes on", true, false, true},
      {"themes off", false, false, false},
      {"themes switched off while open", true, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (C.ThemesOn) {
      Themes = std::make_unique<cxtest::TThemesOn>();
      Themes->Binding->AnswerParentBackground = true;
    }
    std::unique_ptr<THostDesignWindow, void (*)(THostDesignWindow*)> W(
        dxPSCreateForm<THostDesignWindow>(nullptr), [](THostDesignWindow* F) { dxPSFreeForm(F); });
    W->SetReportLink(L);
    W->Initialize();
    W->Show();
    EXPECT_EQ(W->Host->GetBevelOuter(), C.ThemesOn ? bvNone : bvRaised);
    EXPECT_EQ(W->Host->GetBevelInner(), C.ThemesOn ? bvNone : bvLowered);
    if (C.OffWhileOpen) Themes.reset();
    W->Repaint();
    if (C.ThemesOn && !C.OffWhileOpen) sxtest::SaveShot(W.get(), "printing-links-design-window-themed-host");
    TPanel* H = W->Host;
    const int Wd = H->GetWidth(), Ht = H->GetHeight();
    if (C.Themed) {
      EXPECT_EQ(sxtest::PixelAt(H, 0, 0), Shadow) << "the outer sunken edge";
      EXPECT_EQ(sxtest::PixelAt(H, Wd - 1, Ht - 1), Light);
      EXPECT_EQ(sxtest::PixelAt(H, 1, 1), Light) << "the inner raised edge";
      EXPECT_EQ(sxtest::PixelAt(H, Wd - 2, Ht - 2), Shadow);
      for (TPoint P : {TPoint{2, 2}, TPoint{Wd / 2, Ht / 2}, TPoint{Wd - 3, Ht - 3}})
        EXPECT_EQ(sxtest::PixelAt(H, P.X, P.Y), Edit) << P.X << "," << P.Y;
    } else {
      EXPECT_EQ(sxtest::PixelAt(H, Wd / 2, Ht / 2), Face);
      EXPECT_NE(sxtest::PixelAt(H, 2, 2), Edit);
    }
    TBitmap B;
    B.SetSize(20, 20);
    W->PaintPreviewBackground(B.Canvas(), {0, 0, 20, 20});
    EXPECT_EQ(ColorToRGB(TColor(B.Canvas()->GetPixel(10, 10))),
              C.Themed ? ColorToRGB(cxtest::TTestThemeBinding::ParentBackgroundColor()) : Window);
  }
}

// In a form designer the window names the component, offers the two
// restore buttons first and no Title Properties.
TEST_F(DesignWindowTest, InAFormDesignerTheRestoreButtonsComeFirst) {
  RegisterReportLink(TDesignedLink::StaticClass(), TDesignedSource::StaticClass(), nullptr);
  auto* Source = new TDesignedSource(Form.get());
  Source->SetName("Orders");
  auto* L = dynamic_cast<TDesignedLink*>(Printer->CreateLink(TDesignedLink::StaticClass(), Source, Form.get()));
  ASSERT_NE(L, nullptr);
  struct TCase {
    bool Designing;
    const char* Caption;
    bool Restore, Title;
    Integer OK, Cancel, Apply;
  };
  const TCase Cases[] = {{false, "Format Report", false, true, 1, 2, 3},
                         {true, "Format Report : Orders", true, false, 2, 3, 4}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Designing ? "designing" : "running");
    L->SetDesigning(K.Designing);
    auto W = ShownWindow(L);
    EXPECT_EQ(W->IsDesigning(), K.Designing);
    EXPECT_EQ(W->GetCaption(), K.Caption);
    EXPECT_EQ(W->btnRestoreOriginal->GetVisible(), K.Restore);
    EXPECT_EQ(W->btnRestoreDefaults->GetVisible(), K.Restore);
    EXPECT_EQ(W->btnTitleProperties->GetVisible(), K.Title);
    if (K.Restore) {
      EXPECT_EQ(W->btnRestoreOriginal->GetTabOrder(), 0);
      EXPECT_EQ(W->btnRestoreDefaults->GetTabOrder(), 1);
      EXPECT_EQ(W->btnRestoreDefaults->BoundsRect().Left, W->btnRestoreOriginal->BoundsRect().Right + 4);
    } else {
      EXPECT_EQ(W->btnTitleProperties->GetTabOrder(), 0);
    }
    EXPECT_EQ(W->btnOK->GetTabOrder(), K.OK);
    EXPECT_EQ(W->btnCancel->GetTabOrder(), K.Cancel);
    EXPECT_EQ(W->btnApply->GetTabOrder(), K.Apply);
  }
  L->SetDesigning(false);
  delete L;
  UnregisterReportLink(TDesignedLink::StaticClass(), TDesignedSource::StaticClass(), nullptr);
}

}  // namespace
}  // namespace linktest
