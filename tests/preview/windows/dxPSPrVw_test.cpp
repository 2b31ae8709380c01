// The common preview window: what Print Preview opens, its panes and bars,
// its commands, the zoom texts, progress and closing, margins.
#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/Registry.h"
#include "printing/device/dxPrnPg.h"
#include "printing/core/dxPSEvents.h"
#include "support/FormInput.h"
#include "platform/win/Hooks.h"
#include "platform/ole/DataObject.h"
#include "platform/ole/DragDrop.h"
#include "platform/ole/DropFormats.h"
#include <fstream>
#include <set>

namespace {

TEST_F(PreviewWindowTest, PrintPreviewOpensTheBarWindowOnTheDocumentsPages) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(Link->GetPageCount(), 12);
  EXPECT_EQ(Window->ClassName(), "TdxfmPreviewWdxBar");
  EXPECT_TRUE(Window->GetVisible());
  EXPECT_EQ(P()->PageCount(), 12);
  EXPECT_EQ(Window->ThumbnailsPreview()->PageCount(), 12);
  EXPECT_EQ(Window->GetCaption(), "Print Preview");
  // The status bar: page 1 of 12, the paper size, ready.
  ASSERT_EQ(Window->StatusBar()->Panels()->Count(), 10);
  EXPECT_EQ(StatusText(0), "Page:");
  EXPECT_EQ(StatusText(1), "1");
  EXPECT_EQ(StatusText(2), "of");
  EXPECT_EQ(StatusText(3), "12");
  EXPECT_FALSE(StatusText(7).empty());
  EXPECT_EQ(StatusText(9), "Ready");
  // The margin bar: six labelled values.
  ASSERT_EQ(Window->MarginBar()->Panels()->Count(), 14);
  EXPECT_EQ(Window->MarginBar()->Panels()->Items(0)->GetText(), "Margins");
  EXPECT_EQ(Window->MarginBar()->Panels()->Items(1)->GetText(), "Left:");
  EXPECT_EQ(Window->MarginBar()->Panels()->Items(2)->GetText(),
            P()->MarginValueToString(P()->GetMargins()->Left()->GetValue()));
  EXPECT_FALSE(Window->GetShowThumbnails());
  EXPECT_FALSE(Window->ExplorerPane()->GetVisible()) << "the program's printer has no explorer";
  Window->Close();
  Pump();
  EXPECT_EQ(Printer->GetPreviewWindow(), nullptr) << "a closed window frees itself";
  Window = nullptr;
}

TEST_F(PreviewWindowTest, ZoomTextsApplyTheirZoomClampedToTheBounds) {
  ASSERT_NE(Open(), nullptr);
  struct TCase {
    const char* Text;
    Integer Zoom;
  };
  const TCase Cases[] = {{"150%", 150},      {"150", 150},         {"150%%%", 150},       {"75%", 75},
                         {"1e20", 500},      {"4294967396", 500},  {"-4294967396", 10},   {"12.6", 13},
                         {"3", 10},          {"nonsense", 10},     {"", 10},              {"200%", 200},
                         {" 250 % ", 200}};
  for (const TCase& C : Cases) {
    Window->ApplyZoomText(C.Text);
    EXPECT_EQ(P()->GetZoomFactor(), C.Zoom) << C.Text;
    EXPECT_EQ(Window->GetLastZoomFactor(), P()->GetZoomFactor()) << C.Text;
  }
  Window->ApplyZoomText("two pages");
  EXPECT_EQ(P()->GetZoomMode(), pzmPages);
  EXPECT_EQ(P()->GetPageXCount(), 2);
  EXPECT_EQ(P()->GetPageYCount(), 1);
  Window->ApplyZoomText("Four Pages");
  EXPECT_EQ(P()->GetPageXCount(), 2);
  EXPECT_EQ(P()->GetPageYCount(), 2);
  Window->ApplyZoomText("Page Width");
  EXPECT_EQ(P()->GetZoomMode(), pzmPageWidth);
  Window->ApplyZoomText("Widen to Source Width");
  EXPECT_EQ(P()->GetZoomMode(), pzmPages);
  EXPECT_EQ(P()->GetPageXCount(), 1) << "a rich-edit report is one page across";
}

TEST_F(PreviewWindowTest, WidenToSourceWidthWithoutALinkDoesNothing) {
  // A window bound to a printer that has no link.
  auto* Empty = new TdxComponentPrinter(Form.get());
  std::unique_ptr<TdxfmPreviewWdxBar> W(new TdxfmPreviewWdxBar(nullptr));
  W->SetComponentPrinter(Empty);
  ASSERT_EQ(W->GetReportLink(), nullptr);
  W->ApplyZoomText("100%");
  W->ApplyZoomText("Widen to Source Width");
  EXPECT_EQ(W->PreviewControl()->GetZoomMode(), pzmNone);
  EXPECT_EQ(W->PreviewControl()->GetZoomFactor(), 100);
  W->Item("bbZoomWidenToSourceWidth")->SetEnabled(true);
  W->Item("bbZoomWidenToSourceWidth")->Click();
  EXPECT_EQ(W->PreviewControl()->GetZoomMode(), pzmNone);
}

// A close asked for while the report builds is refused, remembered, stops
// the build and leaves the abort-printing flag alone, so that the next
// print runs to its end.
TEST_F(PreviewWindowTest, ACloseDuringABuildStopsTheBuildNotTheNextPrint) {
  ASSERT_NE(Open(), nullptr);
  struct TCloser : TObject {
    TdxfmPreviewWdxBar* W = nullptr;
    int Asked = 0;
    bool Refused = false;
    void Progress(TObject*, TBasedxReportLink*, double) {
      if (Asked) return;
      ++Asked;
      W->Close();
      Refused = W->GetCloseRequested() && W->GetVisible();
    }
  } Closer;
  Closer.W = Window;
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Closer, &TCloser::Progress);
  Printer->RebuildReport(Link);
  Pump();
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent();
  EXPECT_EQ(Closer.Asked, 1);
  EXPECT_TRUE(Closer.Refused);
  EXPECT_TRUE(Printer->AbortBuilding);
  EXPECT_FALSE(Printer->AbortPrinting);
  // The close asked for goes through once the build has stopped.
  Pump();
  EXPECT_EQ(Printer->GetPreviewWindow(), nullptr);
  Window = nullptr;
  // A new preview prints every page: nothing of the close is left behind.
  ASSERT_NE(Open(), nullptr);
  Window->PrintReport(false);
  EXPECT_EQ(PdfPages(), 12);
}

TEST_F(PreviewWindowTest, ACloseDuringAPrintAsksAndYesEndsTheWindowWhenThePrintReturns) {
  ASSERT_NE(Open(), nullptr);
  struct TCloser : TObject {
    TdxfmPreviewWdxBar* W = nullptr;
    int Pages = 0;
    void Page(TObject*, TBasedxReportLink*, Integer) {
      if (++Pages == 2) W->Close();
    }
  } Closer;
  Closer.W = Window;
  Printer->OnNewPage = TdxNewPageEvent(&Closer, &TCloser::Page);
  {
    TDialogScript Script;
    Script.Then(IDNO);
    Window->PrintReport(false);
    EXPECT_EQ(Script.Asked().size(), 1u);
  }
  EXPECT_FALSE(Window->GetCloseRequested());
  EXPECT_EQ(PdfPages(), 12) << "No goes on printing";
  ASSERT_EQ(Printer->GetPreviewWindow(), Window);
  Closer.Pages = 0;
  std::filesystem::remove(PdfFile);
  {
    TDialogScript Script;
    Script.Then(IDYES);
    Window->PrintReport(false);
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Text, "Abort printing ?");
  }
  EXPECT_NE(PdfPages(), 12) << "Yes aborts";
  Pump();
  EXPECT_EQ(Printer->GetPreviewWindow(), nullptr) << "the window goes once the print returns";
  Window = nullptr;
  Printer->OnNewPage = TdxNewPageEvent();
}

// The program's road: a modal preview. A close asked for during a build
// ends the modal loop once the build stops; the printer frees the window.
TEST_F(PreviewWindowTest, AModalPreviewClosedDuringABuildEndsWhenTheBuildStops) {
  LoadPages(12);
  Link->SetStyleManager(Styles);
  Printer->GetPreviewOptions()->SetBoundsRect({0, 0, 800, 560});
  int Step = 0;
  struct TCloser : TObject {
    TCustomdxComponentPrinter* P = nullptr;
    void Progress(TObject*, TBasedxReportLink*, double) {
      if (auto* W = dynamic_cast<TCustomdxPSPreviewWindow*>(P->GetPreviewWindow())) W->Close();
    }
  } Closer;
  Closer.P = Printer;
  HeadlessDisplay().SetIdleHandler([&] {
    if (++Step == 2) {
      Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Closer, &TCloser::Progress);
      Printer->RebuildReport(Link);
      Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent();
    } else if (Step > 50) {
      if (auto* W = dynamic_cast<TCustomForm*>(Printer->GetPreviewWindow())) W->SetModalResult(mrAbort);
    }
    return true;
  });
  Printer->Preview(true, Link);
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_LT(Step, 50) << "the loop ended by the remembered close";
  EXPECT_EQ(Printer->GetPreviewWindow(), nullptr);
  EXPECT_FALSE(Printer->AbortPrinting);
}

TEST_F(PreviewWindowTest, EscDuringABuildAbortsIt) {
  ASSERT_NE(Open(), nullptr);
  struct TEsc : TObject {
    TdxfmPreviewWdxBar* W = nullptr;
    void Progress(TObject*, TBasedxReportLink*, double) {
      SendMessageA(W->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
  } Esc;
  Esc.W = Window;
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Esc, &TEsc::Progress);
  Printer->RebuildReport(Link);
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent();
  EXPECT_TRUE(Printer->AbortBuilding);
  EXPECT_FALSE(Printer->AbortPrinting);
}

namespace {
// Eats F13 when it is read, not when it is only looked at: as the bars'
// hook eats the release of a shortcut's key.
HHOOK EatsF13Hook = nullptr;
LRESULT EatsF13(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && W == VK_F13) return 1;
  return CallNextHookEx(EatsF13Hook, Code, W, L);
}
}  // namespace

// Keys typed while the report builds reach the window through the build's
// drain of keys: Esc stops the build. A key a keyboard hook eats on the way
// does not make the drain wait for the user's next key.
TEST_F(PreviewWindowTest, KeysTypedDuringABuildReachTheWindowWithoutWaitingForMore) {
  ASSERT_NE(Open(), nullptr);
  EatsF13Hook = SetWindowsHookExA(WH_KEYBOARD, EatsF13, nullptr, 0);
  ASSERT_NE(EatsF13Hook, nullptr);
  struct TCase {
    const char* Why;
    std::vector<Word> Keys;
    bool Aborts;
  };
  const TCase Cases[] = {
      {"Esc", {VK_ESCAPE}, true},
      {"an eaten key", {VK_F13}, false},
      {"an eaten key, then Esc", {VK_F13, VK_ESCAPE}, true},
      {"Esc, then an eaten key", {VK_ESCAPE, VK_F13}, true},
  };
  struct TTyper : TObject {
    const std::vector<Word>* Keys = nullptr;
    void Progress(TObject*, TBasedxReportLink*, double) {
      if (!Keys) return;
      for (Word K : *Keys) HeadlessDisplay().KeyPress(K);
      Keys = nullptr;
    }
  } Typer;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    int Waits = 0;
    // A wait for more input gets a key of no meaning, so a drain that
    // waits ends.
    HeadlessDisplay().SetIdleHandler([&] {
      ++Waits;
      HeadlessDisplay().KeyPress(VK_SHIFT);
      return true;
    });
    Typer.Keys = &C.Keys;
    Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Typer, &TTyper::Progress);
    Printer->RebuildReport(Link);
    Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent();
    HeadlessDisplay().SetIdleHandler(nullptr);
    EXPECT_EQ(Waits, 0) << "the build waited for a key";
    EXPECT_EQ(Printer->AbortBuilding, C.Aborts);
    Pump();
  }
  UnhookWindowsHookEx(EatsF13Hook);
}

// A dragged margin reaches the printer page in the page's own unit, whatever
// unit the preview shows.
TEST_F(PreviewWindowTest, AMarginChangeIsStoredInThePrinterPagesUnit) {
  ASSERT_NE(Open(), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  struct TCase {
    TdxMeasurementUnits PageUnits;
    TdxPreviewMeasurementUnits PreviewUnits;
    Integer Value;     // tenths of a millimetre
    Integer Expected;  // thousandths of the page's unit
  };
  const TCase Cases[] = {
      {muMillimeters, pmuMillimeters, 254, 25400}, {muMillimeters, pmuCentimeters, 254, 25400},
      {muMillimeters, pmuInches, 254, 25400},      {muInches, pmuInches, 254, 1000},
      {muInches, pmuCentimeters, 254, 1000},       {muInches, pmuPoints, 508, 2000},
      {muMillimeters, pmuPicas, 300, 30000},
  };
  for (const TCase& C : Cases) {
    Pg->SetMeasurementUnits(C.PageUnits);
    P()->SetMeasurementUnits(C.PreviewUnits);
    P()->GetMargins()->Left()->SetValue(C.Value);
    EXPECT_EQ(Pg->GetMargins().Left, C.Expected) << int(C.PageUnits) << " " << int(C.PreviewUnits);
  }
}

TEST_F(PreviewWindowTest, TheZoomListHoldsThirteenEntries) {
  ASSERT_NE(Open(), nullptr);
  TStringList* Z = Window->ZoomList();
  ASSERT_EQ(Z->GetCount(), 13);
  EXPECT_EQ(Z->GetStrings(0), "500%");
  EXPECT_EQ(Z->GetStrings(7), "10%");
  EXPECT_EQ(Z->GetStrings(8), "Page Width");
  EXPECT_EQ(Z->GetStrings(12), "Widen to Source Width");
}

TEST_F(PreviewWindowTest, ThumbnailsFollowTheSelectionAndTheirSize) {
  ASSERT_NE(Open(), nullptr);
  Window->SetShowThumbnails(true);
  Pump();
  EXPECT_EQ(Window->ThumbnailsPane()->GetWidth(), 400);
  P()->SetSelPageIndex(4);
  EXPECT_EQ(Window->ThumbnailsPreview()->GetSelPageIndex(), 4);
  Window->ThumbnailsPreview()->SetSelPageIndex(7);
  EXPECT_EQ(P()->GetSelPageIndex(), 7);
  EXPECT_EQ(Window->ThumbnailsPreview()->GetZoomFactor(), 10);
  Window->SetThumbnailsSize(0);
  EXPECT_EQ(Window->ThumbnailsPreview()->GetZoomFactor(), 5);
  Window->SetShowThumbnails(false);
  EXPECT_EQ(Window->ThumbnailsPane()->GetWidth(), 0);
}

TEST_F(PreviewWindowTest, WithoutAnExplorerThePaneStaysHidden) {
  ASSERT_NE(Open(), nullptr);
  Window->SetShowExplorer(true);
  EXPECT_FALSE(Window->GetShowExplorer());
  EXPECT_FALSE(Window->ExplorerPane()->GetVisible());
  EXPECT_FALSE(Window->ExplorerSplitter()->GetVisible());
}

TEST_F(PreviewWindowTest, AppCommandsMoveThroughThePages) {
  ASSERT_NE(Open(), nullptr);
  auto App = [&](Integer Cmd) {
    return SendMessageA(Window->Handle(), WM_APPCOMMAND, 0, LPARAM(Cmd) << 16);
  };
  P()->SetSelPageIndex(5);
  EXPECT_EQ(App(2), 1);
  EXPECT_EQ(P()->GetSelPageIndex(), 6);
  EXPECT_EQ(App(1), 1);
  EXPECT_EQ(P()->GetSelPageIndex(), 5);
  EXPECT_EQ(App(7), 1);
  EXPECT_EQ(P()->GetSelPageIndex(), 0);
  EXPECT_EQ(App(32), 0) << "the rich-edit link saves no reports";
  EXPECT_EQ(App(99), 0);
}

// Anything dropped on the page preview is refused: the program's link keeps
// no stored reports. The target is registered on the page preview and held
// by an external lock until the window goes.
TEST_F(PreviewWindowTest, DroppedFilesAreRefusedAndChangeNothing) {
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Window->IsDropTargetRegistered());
  IDropTarget* T = RegisteredDropTarget(P()->Handle());
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(ExternalLockCount(T), 1);
  const std::string Broken = (std::filesystem::path(PdfFile).parent_path() / "broken.rps").string();
  { std::ofstream(Broken) << "not a report"; }
  for (const std::vector<std::string>& Names :
       {std::vector<std::string>{Broken}, {std::filesystem::path(Broken).parent_path().string()}, {Broken, Broken}}) {
    auto* D = new TDataObject;
    TIntfPtr<IDataObject> Hold(static_cast<IDataObject*>(D));
    D->SetBytes(CF_HDROP, MakeDropFiles(Names));
    DWORD Effect = DROPEFFECT_COPY;
    EXPECT_EQ(T->DragEnter(Hold.Get(), 0, {10, 10}, &Effect), S_OK);
    EXPECT_EQ(Effect, DROPEFFECT_NONE);
    Effect = DROPEFFECT_COPY;
    EXPECT_EQ(T->Drop(Hold.Get(), 0, {10, 10}, &Effect), S_OK);
    EXPECT_EQ(Effect, DROPEFFECT_NONE);
  }
  EXPECT_EQ(P()->PageCount(), 12) << "the report is as it was";
  EXPECT_FALSE(Window->HasDroppedFileName());
  Printer->DestroyPreviewWindow();
  Window = nullptr;
  OleUninitialize();
}

// A click selects a page; a second click on it zooms.
TEST_F(PreviewWindowTest, AClickSelectsAPageAndASecondOneZooms) {
  ASSERT_NE(Open(), nullptr);
  Window->ApplyZoomText("Two Pages");
  Pump();
  const TRect Second = P()->Pages(1)->Bounds();
  const TPoint Mid{(Second.Left + Second.Right) / 2, (Second.Top + Second.Bottom) / 2};
  ASSERT_TRUE(P()->Pages(1)->Visible());
  ClickAt(P(), Mid);
  EXPECT_EQ(P()->GetSelPageIndex(), 1);
  EXPECT_EQ(StatusText(1), "2");
  const bool Zoomed = P()->ZoomedIn();
  ClickAt(P(), Mid);
  EXPECT_NE(P()->ZoomedIn(), Zoomed) << "the second click zooms";
}

// Each of the six margins shows its own value in its own panel, right of
// its label.
TEST_F(PreviewWindowTest, TheMarginBarShowsEachMarginInItsOwnPanel) {
  Link = AddRichLink();
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  Pg->SetMeasurementUnits(muMillimeters);
  Pg->SetHeader(11000);
  Pg->SetFooter(12000);
  Pg->SetMargins({21000, 32000, 23000, 34000});
  ASSERT_NE(Open(2), nullptr);
  TdxPreviewPageMargins* Ms = P()->GetMargins();
  const struct {
    Integer Panel;
    const char* Label;
    TdxPreviewPageMargin* Margin;
  } Cases[] = {{2, "Left:", Ms->Left()},     {4, "Top:", Ms->Top()},        {6, "Right:", Ms->Right()},
               {8, "Bottom:", Ms->Bottom()}, {10, "Header:", Ms->Header()}, {12, "Footer:", Ms->Footer()}};
  TStatusPanels* Panels = Window->MarginBar()->Panels();
  std::set<AnsiString> Shown;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    EXPECT_EQ(Panels->Items(C.Panel - 1)->GetText(), C.Label);
    EXPECT_EQ(Panels->Items(C.Panel)->GetText(), P()->MarginValueToString(C.Margin->GetValue()));
    Shown.insert(Panels->Items(C.Panel)->GetText());
  }
  EXPECT_EQ(Shown.size(), 6u) << "six different values, each once";
}

// A margin dragged on the page moves the margin bar's value and the
// printer page's margin, in the page's unit.
TEST_F(PreviewWindowTest, DraggingAMarginUpdatesTheMarginBarAndThePrinterPage) {
  ASSERT_NE(Open(), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  struct TCase {
    TdxMeasurementUnits Units;
    TdxPreviewMeasurementUnits Shown;
  };
  for (const TCase& C : {TCase{muMillimeters, pmuMillimeters}, TCase{muInches, pmuInches},
                         TCase{muMillimeters, pmuCentimeters}}) {
    Pg->SetMeasurementUnits(C.Units);
    P()->SetMeasurementUnits(C.Shown);
    Window->ApplyZoomText("Whole Page");
    P()->SetSelPageIndex(0);
    Pump();
    TdxPreviewPageMargin* M = P()->GetMargins()->Left();
    const TRect Line = M->LineBounds();
    const TPoint From{Line.Left, (Line.Top + Line.Bottom) / 2};
    const Integer Before = M->GetValue();
    sxtest::DragFromTo(P(), From, {From.X + 20, From.Y});
    Pump();
    const Integer After = M->GetValue();
    EXPECT_GT(After, Before);
    const Integer Want = Pg->GetRealMeasurementUnits() == muInches ? MulDiv(After, 1000, 254) : After * 100;
    EXPECT_EQ(Pg->GetMargins().Left, Want);
    EXPECT_EQ(Window->MarginBar()->Panels()->Items(2)->GetText(), P()->MarginValueToString(After));
  }
}
}  // namespace

// Over the paper-size panel the status bar's hint tells how to change the
// paper; elsewhere on the bar it has none.
TEST_F(PreviewWindowTest, ThePaperSizePanelsHintNamesTheDoubleClick) {
  ASSERT_NE(Open(), nullptr);
  TdxPSStatusBar* Bar = Window->StatusBar();
  const TRect Paper = Bar->PanelRect(7);
  const TRect Page = Bar->PanelRect(1);
  auto MoveTo = [&](const TRect& R) {
    const TPoint S = Bar->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    D().MouseMove(S.X, S.Y);
    Pump();
  };
  MoveTo(Page);
  EXPECT_EQ(Bar->GetHint(), "");
  MoveTo(Paper);
  EXPECT_EQ(Bar->GetHint(), "Double Click for Change Paper Size");
  MoveTo(Page);
  EXPECT_EQ(Bar->GetHint(), "");
}
