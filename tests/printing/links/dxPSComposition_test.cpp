// The composition link: items and the links they may hold, pages of the
// items one after another (also with empty pages hidden), page numbers
// through all items or per item in the printed footers, the build with its
// events and Esc, and what a link inside the current composition takes
// from it.
#include "tests/printing/links/LinksTestSupport.h"

#include <regex>

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSCompositionLnk.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "tests/support/TestFiles.h"

namespace linktest {
namespace {

using sxtest::RunCommand;
using sxtest::ShellQuote;

// What a rows link prints: a column of rows, and with Wide a cell far to
// the right on the first row only, so that the pages right of the column
// are empty below the first.
using linktest::TRowsLink;
using linktest::TRowsSource;

// Collects the events of a build. The start, end, before and after handlers write into the one
// list Steps, so a test can check how the events of a link and of its items nest and not just how
// many came. Progress is kept apart and holds the reported percentages in the order they arrived.
struct TBuildRecorder : TObject {
  std::vector<double> Progress;
  std::vector<std::string> Steps;
  int Starts = 0, Ends = 0;
  HWND EscTarget = nullptr;
  // Item indexes begin at 0, so -1 matches no item and no Esc is sent. EscTarget has to be set as
  // well.
  Integer EscBeforeItem = -1;
  void OnProgress(TObject*, TBasedxReportLink*, double P) { Progress.push_back(P); }
  void OnStart(TObject*, TBasedxReportLink* L) {
    ++Starts;
    Steps.push_back("start " + L->GetName());
  }
  void OnEnd(TObject*, TBasedxReportLink* L) {
    ++Ends;
    Steps.push_back("end " + L->GetName());
  }
  // The key is posted, not sent: it waits in the message queue and this handler returns at once.
  // The item about to be built is therefore still built, and the stop takes effect after it.
  void Before(TdxCompositionReportLink*, TdxCompositionLinkItem* AItem) {
    Steps.push_back("before " + std::to_string(AItem->Index()));
    // The user presses Esc while this item is built.
    if (AItem->Index() == EscBeforeItem && EscTarget) PostMessageA(EscTarget, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  void After(TdxCompositionReportLink*, TdxCompositionLinkItem* AItem) {
    Steps.push_back("after " + std::to_string(AItem->Index()));
  }
};

// Adds to the links fixture the preview double, the pairing of TRowsLink with TRowsSource, and
// helpers that create links, find row counts and look up composition pages. The objects the
// helpers create are owned by Form, so a test deletes one itself only when the deletion is what it
// checks.
class CompositionTest : public LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    UseTestPreview();
    // The registration outlives a single test, so TearDown has to withdraw it with the same three
    // arguments.
    RegisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
  }
  void TearDown() override {
    // Done before the base TearDown, which frees the form together with the links and sources made
    // here.
    UnregisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
    LinksTest::TearDown();
  }
  // A rows link named Name over a new source of that many rows (no source
  // for -1: a link without data).
  TRowsLink* RowsLink(const char* Name, Integer Rows, TCustomdxComponentPrinter* APrinter = nullptr) {
    // A negative count leaves S null, which makes a link without data. That differs from 0 rows,
    // where the link does have a source but its column is empty.
    TRowsSource* S = nullptr;
    if (Rows >= 0) {
      S = new TRowsSource(Form.get());
      S->Rows = Rows;
    }
    // The form is passed as owner of the link as well as of its source. Without APrinter the link
    // belongs to the fixture's printer.
    auto* L = dynamic_cast<TRowsLink*>(
        (APrinter ? APrinter : Printer)->CreateLink(TRowsLink::StaticClass(), S, Form.get()));
    // The recorder writes this name into its steps, as in "start B", so the names matter to the
    // expected lists.
    L->SetName(Name);
    return L;
  }
  TdxCompositionReportLink* Composition(const char* Name = "Composition") {
    // The composition is created over no component, because its data are its items; it is also
    // registered without a component class.
    auto* C = dynamic_cast<TdxCompositionReportLink*>(
        Printer->CreateLink(TdxCompositionReportLink::StaticClass(), nullptr, Form.get()));
    C->SetName(Name);
    return C;
  }
  // Rows that give exactly APages pages on the default page.
  Integer RowsFor(Integer APages) {
    // Tries 1, 2, 3 and more rows, up to 399, and rebuilds a probe link each time until the page
    // count fits, so the tests need not know the paper size or margins. The result is the smallest
    // such count: if 15 rows filled a page, two pages would give 16.
    TRowsLink* Probe = RowsLink("Probe", 1);
    auto* Source = dynamic_cast<TRowsSource*>(Probe->GetComponent());
    Integer Found = -1;
    for (Integer Rows = 1; Rows < 400 && Found < 0; ++Rows) {
      Source->Rows = Rows;
      Probe->RebuildReportWithPreview();
      if (Probe->GetPageCount() == APages) Found = Rows;
    }
    // Several tests call this twice, and both calls name their link Probe, so the first has to be
    // gone before the second. The probe's source stays with the form.
    delete Probe;
    // This check does not end the test. A failed search returns -1, which RowsLink takes as a link
    // without data, so page counts further down fail too; read this message first.
    EXPECT_GT(Found, 0) << APages << " pages";
    return Found;
  }
  // The null link and -1 set here are also what the tests expect for an index outside the
  // composition. The second value counts from 0 within the item's own shown pages, not within the
  // composition. The cast requires C to carry a composition's render info.
  static std::pair<TBasedxReportLink*, Integer> Map(TdxCompositionReportLink* C, Integer Index) {
    TBasedxReportLink* L = nullptr;
    Integer Local = -1;
    static_cast<TdxPSCompositionReportRenderInfo*>(C->GetRenderInfo())->MapPageIndex(Index, L, Local);
    return {L, Local};
  }
};

TEST_F(CompositionTest, ItemPagesFollowOneAnotherAndEveryPageBelongsToOneItem) {
  // Two pages, none and three: the item without data stands in the middle to show that it takes no
  // page and does not shift the mapping of the item after it.
  TRowsLink* A = RowsLink("A", RowsFor(2));
  TRowsLink* Empty = RowsLink("Empty", -1);
  TRowsLink* B = RowsLink("B", RowsFor(3));
  TdxCompositionReportLink* C = Composition();
  // The casts give the braced list one element type; without them the loop would not compile as
  // soon as the classes differ.
  for (TBasedxReportLink* L : {(TBasedxReportLink*)A, (TBasedxReportLink*)Empty, (TBasedxReportLink*)B})
    ASSERT_NE(C->GetItems()->AddLink(L), nullptr);
  Printer->SetCurrentLink(C);
  Printer->RebuildReport(C);
  ASSERT_EQ(A->GetPageCount(), 2);
  ASSERT_EQ(B->GetPageCount(), 3);
  EXPECT_EQ(C->GetPageCount(), 5);
  struct TCase {
    Integer Page;
    TBasedxReportLink* Link;
    Integer Local;
  };
  // With 2 and 3 pages, indexes 0 and 1 belong to A, and 2 to 4 to B, where composition page 3 is
  // B's page 1. The cases -1 and 5 lie just outside both ends.
  const TCase Cases[] = {{-1, nullptr, -1}, {0, A, 0}, {1, A, 1}, {2, B, 0}, {3, B, 1}, {4, B, 2}, {5, nullptr, -1}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Page);
    const auto [L, Local] = Map(C, K.Page);
    EXPECT_EQ(L, K.Link);
    EXPECT_EQ(Local, K.Local);
  }
  // The items are stacked: the widest one sets the width, while the heights add up.
  EXPECT_EQ(C->GetReportWidth(), std::max(A->GetReportWidth(), B->GetReportWidth()));
  EXPECT_EQ(C->GetReportHeight(), A->GetReportHeight() + B->GetReportHeight());
}

// Links that can hide their empty pages: whether the composition hides
// them or not, its page count is the pages its items show, and each of
// those pages is drawn by its item (none is blank, none is lost).
TEST_F(CompositionTest, WithEmptyPagesHiddenOrShownEveryPageIsAPageOfAnItem) {
  TRowsLink* A = RowsLink("A", 40);
  TRowsLink* B = RowsLink("B", 25);
  for (TRowsLink* L : {A, B}) {
    // The far cell spans 1500 to 1900 across but is only 60 pixels high, while 40 rows make a
    // column of 2400. The pages to the right and below the first row therefore have nothing on
    // them.
    dynamic_cast<TRowsSource*>(L->GetComponent())->Wide = true;
    // The link must agree to hide its empty pages; the switch on the composition below is then
    // what differs between the two passes.
    L->CanHide = true;
  }
  TdxCompositionReportLink* C = Composition();
  C->GetItems()->AddLink(A);
  C->GetItems()->AddLink(B);
  Printer->SetCurrentLink(C);
  for (bool Hide : {false, true}) {
    SCOPED_TRACE(Hide ? "hidden" : "shown");
    C->SetHideEmptyPages(Hide);
    Printer->RebuildReport(C);
    Integer Shown = 0;
    for (TRowsLink* L : {A, B}) {
      TdxPSReportRenderInfo* RI = L->GetRenderInfo();
      // Without an empty page in each item both passes would expect the same count, and the test
      // would prove nothing about hiding.
      ASSERT_GT(RI->PageCount() - RI->GetNonEmptyPageCount(), 0) << "the fixture has empty pages";
      Shown += Hide ? RI->GetNonEmptyPageCount() : RI->PageCount();
    }
    ASSERT_EQ(C->GetPageCount(), Shown);
    for (Integer P = 0; P < C->GetPageCount(); ++P) {
      const auto [L, Local] = Map(C, P);
      ASSERT_NE(L, nullptr) << "page " << P;
      TdxPSReportRenderInfo* RI = L->GetRenderInfo();
      // Local counts the pages the item shows, while Pages takes an index among all its pages. The
      // two differ as soon as a hidden page comes earlier, so the index is converted first.
      const Integer Real = RI->VirtualToRealPageIndex(Local, false);
      ASSERT_LT(Real, RI->PageCount()) << "page " << P;
      // A hidden empty page is never one of the composition's.
      if (Hide) {
        EXPECT_FALSE(RI->Pages(Real)->IsEmpty()) << "page " << P;
      }
    }
    EXPECT_EQ(Map(C, C->GetPageCount()).first, nullptr);
  }
}

// The footer's page-of-pages function as printed: through all items, or each
// item numbering its own pages.
TEST_F(CompositionTest, PageNumbersRunThroughTheItemsOrRestartWithEach) {
  TRowsLink* A = RowsLink("A", RowsFor(2));
  TRowsLink* Empty = RowsLink("Empty", -1);
  TRowsLink* B = RowsLink("B", RowsFor(3));
  TdxCompositionReportLink* C = Composition();
  for (TBasedxReportLink* L : {(TBasedxReportLink*)A, (TBasedxReportLink*)Empty, (TBasedxReportLink*)B})
    C->GetItems()->AddLink(L);
  ASSERT_NE(HFFunctionLibrary, nullptr);
  // The footer text is taken from the function library, so the test does not depend on how the
  // function is spelled in a template.
  TdxHFCustomFunction* F = HFFunctionLibrary->FunctionByClass(TdxHFPageOfPagesFunction::StaticClass());
  ASSERT_NE(F, nullptr);
  C->GetPrinterPage()->GetPageFooter()->GetCenterTitle()->SetText(F->GetTemplateString());
  Printer->SetCurrentLink(C);
  // Each case below rebuilds the report itself after changing the numbering, so the automatic
  // rebuild before printing is switched off.
  Printer->Options.Exclude(cpoAutoRebuildBeforePrint);
  IsPrinterAvailable(true);
  struct TCase {
    bool Continuous;
    std::vector<std::string> Footers;
  };
  // The third printed page tells the modes apart: it is "3 of 5" when numbering runs on and "1 of
  // 3" when B starts afresh. The item without data adds to neither total.
  const TCase Cases[] = {
      {true, {"1 of 5", "2 of 5", "3 of 5", "4 of 5", "5 of 5"}},
      {false, {"1 of 2", "2 of 2", "1 of 3", "2 of 3", "3 of 3"}},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Continuous ? "continuous" : "per item");
    C->SetContinuousPageIndexes(K.Continuous);
    Printer->RebuildReport(C);
    ASSERT_EQ(C->GetPageCount(), 5);
    // The two cases write different files, and OutPdf removes an older one first, so a PDF left by
    // an earlier run cannot pass for this one.
    const std::string Pdf = OutPdf(K.Continuous ? "composition_continuous.pdf" : "composition_items.pdf");
    PrintDevice()->FileName = Pdf;
    ASSERT_TRUE(C->Print(false));
    const std::string Text = RunCommand("pdftotext -layout " + ShellQuote(Pdf) + " -", nullptr, 60);
    std::vector<std::string> Pages;
    std::size_t From = 0;
    // pdftotext ends each page with a form feed. Text is cut at those, and whatever follows the
    // last one is dropped, so five pages give five pieces and no empty sixth.
    for (std::size_t FF; (FF = Text.find('\f', From)) != std::string::npos; From = FF + 1)
      Pages.push_back(Text.substr(From, FF - From));
    ASSERT_EQ(Pages.size(), K.Footers.size());
    for (std::size_t I = 0; I < Pages.size(); ++I) {
      // "1 of 5" becomes a pattern that allows any run of white space around "of", since the
      // layout may spread the words. The white space or text end required on both sides keeps it
      // from matching inside "11 of 5" or "1 of 50".
      const std::regex Footer("(^|\\s)" + std::regex_replace(K.Footers[I], std::regex(" of "), "\\s+of\\s+") + "(\\s|$)",
                              std::regex::icase);
      EXPECT_TRUE(std::regex_search(Pages[I], Footer)) << "page " << I + 1 << ": " << Pages[I];
    }
  }
}

TEST_F(CompositionTest, TheBuildRunsEachItemWithDataInsideTheCompositionsEvents) {
  TRowsLink* A = RowsLink("A", 5);
  TRowsLink* Empty = RowsLink("Empty", -1);
  TRowsLink* B = RowsLink("B", 5);
  TdxCompositionReportLink* C = Composition();
  for (TBasedxReportLink* L : {(TBasedxReportLink*)A, (TBasedxReportLink*)Empty, (TBasedxReportLink*)B})
    C->GetItems()->AddLink(L);
  Printer->SetCurrentLink(C);
  TBuildRecorder Rec;
  Printer->OnStartGenerateReport = TdxReportLinkNotifyEvent(&Rec, &TBuildRecorder::OnStart);
  Printer->OnEndGenerateReport = TdxReportLinkNotifyEvent(&Rec, &TBuildRecorder::OnEnd);
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Rec, &TBuildRecorder::OnProgress);
  C->OnBeforeBuildReport = TdxCompositionReportLinkEvent(&Rec, &TBuildRecorder::Before);
  C->OnAfterBuildReport = TdxCompositionReportLinkEvent(&Rec, &TBuildRecorder::After);
  // Builds are compared with the counts taken here, so earlier builds of the links do not matter.
  const int BuildsA = A->Builds, BuildsB = B->Builds;
  Printer->RebuildReport(C);
  // Item 1 has no data and gets neither a before nor an after event, yet the items keep their own
  // indexes, hence the step from 0 to 2.
  const std::vector<std::string> Want = {"start Composition", "before 0", "after 0", "before 2", "after 2",
                                         "end Composition"};
  EXPECT_EQ(Rec.Steps, Want);
  EXPECT_EQ(A->Builds, BuildsA + 1);
  EXPECT_EQ(B->Builds, BuildsB + 1);
  // Three values for three items: the one without data still counts as a step of the progress,
  // though it is not built.
  ASSERT_EQ(Rec.Progress.size(), 3u);
  EXPECT_DOUBLE_EQ(Rec.Progress.back(), 100.0);
  EXPECT_TRUE(C->GetActive());
  // Rebuilding one item while the composition is current rebuilds the
  // composition for that item only.
  Rec.Steps.clear();
  B->RebuildReportWithPreview();
  // The events nest: B's own start and end enclose those of the composition, which in turn enclose
  // the one item being built.
  const std::vector<std::string> OnlyB = {"start B", "start Composition", "before 2", "after 2", "end Composition",
                                          "end B"};
  EXPECT_EQ(Rec.Steps, OnlyB);
  EXPECT_EQ(A->Builds, BuildsA + 1);
  EXPECT_EQ(B->Builds, BuildsB + 2);
  // A was not built again, but its pages still count in the composition.
  EXPECT_EQ(C->GetPageCount(), A->GetPageCount() + B->GetPageCount());
}

TEST_F(CompositionTest, EscDuringTheSecondOfFourBuildsStopsAtHalfWithoutRepagination) {
  TRowsLink* Links[4];
  TdxCompositionReportLink* C = Composition();
  for (int I = 0; I < 4; ++I) {
    // Five rows of 60 pixels fit on one page, so the four links give the four pages checked below.
    Links[I] = RowsLink(("L" + std::to_string(I)).c_str(), 5);
    C->GetItems()->AddLink(Links[I]);
  }
  Printer->SetCurrentLink(C);
  Printer->RebuildReport(C);
  ASSERT_EQ(C->GetPageCount(), 4);
  // Esc reaches a window that stops the build, as the preview's does.
  TBuildRecorder Rec;
  struct TEscWindow : TObject {
    explicit TEscWindow(TCustomdxComponentPrinter* AP) : P(AP) {}
    TCustomdxComponentPrinter* P;
    HWND H = nullptr;
    // Sets the printer's stop flag when the key arrives, then passes the message on to the default
    // procedure like any other.
    void Proc(TMessage& M) {
      if (M.Msg == WM_KEYDOWN && M.WParam == VK_ESCAPE) P->AbortBuilding = true;
      M.Result = DefWindowProcA(H, M.Msg, M.WParam, M.LParam);
    }
  } Esc{Printer};
  Esc.H = AllocateHWnd(TWndMethod(&Esc, &TEscWindow::Proc));
  Rec.EscTarget = Esc.H;
  // Index 1 is the second item. The key is posted just before that item is built.
  Rec.EscBeforeItem = 1;
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&Rec, &TBuildRecorder::OnProgress);
  C->OnBeforeBuildReport = TdxCompositionReportLinkEvent(&Rec, &TBuildRecorder::Before);
  int Before[4];
  // Taken after the complete build above, so the differences below come from the stopped build
  // alone.
  for (int I = 0; I < 4; ++I) Before[I] = Links[I]->Builds;
  Printer->RebuildReport(C);
  DeallocateHWnd(Esc.H);
  // Four items are worth 25 percent each. Item 0 ends at 25; the key is posted before item 1,
  // which is still built and reports 50; items 2 and 3 are then left alone.
  EXPECT_EQ(Rec.Progress, (std::vector<double>{25.0, 50.0}));
  EXPECT_EQ(Links[0]->Builds, Before[0] + 1);
  EXPECT_EQ(Links[1]->Builds, Before[1] + 1);
  EXPECT_EQ(Links[2]->Builds, Before[2]);
  EXPECT_EQ(Links[3]->Builds, Before[3]);
  // The flag is still set when the rebuild returns, so the caller can tell a stopped build from a
  // finished one.
  EXPECT_TRUE(Printer->AbortBuilding);
  // Stopped: no pages, and marked for the next build.
  EXPECT_EQ(C->GetPageCount(), 0);
  EXPECT_TRUE(C->GetModified());
}

TEST_F(CompositionTest, AnItemRefusesLinksTheCompositionCannotHold) {
  TdxCompositionReportLink* C = Composition();
  TdxCompositionReportLink* Other = Composition("Other");
  auto* OtherPrinter = new TdxComponentPrinter(Form.get());
  TRowsLink* Own = RowsLink("Own", 3);
  TRowsLink* Foreign = RowsLink("Foreign", 3, OtherPrinter);
  TdxCompositionLinkItem* Item = C->GetItems()->AddLink(Own);
  ASSERT_NE(Item, nullptr);
  struct TCase {
    const char* Why;
    TBasedxReportLink* Link;
  };
  const TCase Cases[] = {
      {"the composition itself", C},
      {"another composition", Other},
      {"a link of another printer", Foreign},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Why);
    // A refused link leaves the item with the link it had; the item is not emptied.
    Item->SetReportLink(K.Link);
    EXPECT_EQ(Item->GetReportLink(), Own);
    EXPECT_FALSE(C->GetItems()->CanContain(K.Link));
    EXPECT_EQ(C->GetItems()->AddLink(K.Link), nullptr);
  }
  // An item may be without a link, but null does not count as a link the items can contain.
  EXPECT_FALSE(C->GetItems()->CanContain(nullptr));
  // The refused AddLink calls must not leave empty items behind.
  EXPECT_EQ(C->GetItems()->Count(), 1);
}

// Moving an item of the current composition recalculates its pages in the
// new order without building the items again.
TEST_F(CompositionTest, MovingAnItemRecalculatesWithoutRebuilding) {
  TRowsLink* A = RowsLink("A", RowsFor(2));
  TRowsLink* B = RowsLink("B", RowsFor(3));
  TdxCompositionReportLink* C = Composition();
  C->GetItems()->AddLink(A);
  C->GetItems()->AddLink(B);
  Printer->SetCurrentLink(C);
  Printer->RebuildReport(C);
  ASSERT_EQ(Map(C, 0).first, A);
  const int BuildsA = A->Builds, BuildsB = B->Builds;
  // B moves to the front, so its three pages become 0 to 2 and A begins at page 3. No rebuild is
  // asked for here: the move itself has to bring the page mapping up to date.
  C->GetItems()->Items(1)->SetIndex(0);
  EXPECT_EQ(A->Builds, BuildsA);
  EXPECT_EQ(B->Builds, BuildsB);
  EXPECT_EQ(Map(C, 0), std::make_pair((TBasedxReportLink*)B, Integer(0)));
  EXPECT_EQ(Map(C, 3), std::make_pair((TBasedxReportLink*)A, Integer(0)));
  // The flag must not stay set once the move is over.
  EXPECT_FALSE(C->GetItems()->DontNeedRebuild);
}

TEST_F(CompositionTest, AFreedLinkLeavesItsItemsEmptyAndItsPagesGo) {
  TRowsLink* A = RowsLink("A", RowsFor(2));
  TRowsLink* B = RowsLink("B", RowsFor(3));
  TdxCompositionReportLink* C = Composition();
  C->GetItems()->AddLink(A);
  C->GetItems()->AddLink(B);
  // A is held twice, by items 0 and 2, so the total is 2 + 3 + 2 = 7 pages and the deletion has to
  // clear both items.
  C->GetItems()->AddLink(A);
  Printer->SetCurrentLink(C);
  Printer->RebuildReport(C);
  ASSERT_EQ(C->GetPageCount(), 7);
  delete A;
  // The items themselves stay and keep their places, which is why B is still found at index 1. The
  // page count drops to B's 3 without a rebuild by the test.
  EXPECT_EQ(C->GetItems()->Items(0)->GetReportLink(), nullptr);
  EXPECT_EQ(C->GetItems()->Items(2)->GetReportLink(), nullptr);
  EXPECT_EQ(C->GetItems()->Items(1)->GetReportLink(), B);
  EXPECT_EQ(C->GetPageCount(), 3);
  EXPECT_EQ(Map(C, 0).first, B);
  // Painting every page touches only the links that are left.
  TBitmap Bmp;
  Bmp.SetSize(200, 260);
  // There is no expectation here: the loop passes when painting does not reach for the deleted
  // link.
  for (Integer P = 0; P < C->GetPageCount(); ++P) Printer->PaintPage(Bmp.Canvas(), P, {0, 0, 200, 260}, {0, 0, 200, 260}, C);
}

// A link inside the current composition takes the composition's page,
// header and footer switches and empty-page hiding, and reports no missing
// data of its own; outside it, its own.
TEST_F(CompositionTest, ALinkInsideTheCurrentCompositionTakesItsSettings) {
  TRowsLink* A = RowsLink("A", 3);
  // This link is an item in both passes below, yet it throws in the first. Being held is not
  // enough; the composition must also be the printer's current link.
  TRowsLink* NoData = RowsLink("NoData", -1);
  TdxCompositionReportLink* C = Composition();
  C->GetItems()->AddLink(A);
  C->GetItems()->AddLink(NoData);
  C->SetShowPageHeader(false);
  C->SetHideEmptyPages(true);
  for (bool Current : {false, true}) {
    SCOPED_TRACE(Current ? "composition current" : "link current");
    // The two classes differ, so both arms are cast to their common base for the conditional to
    // have one type.
    Printer->SetCurrentLink(Current ? (TBasedxReportLink*)C : (TBasedxReportLink*)A);
    EXPECT_EQ(A->GetCurrentComposition(), Current ? C : nullptr);
    EXPECT_EQ(A->GetRealPrinterPage(), Current ? C->GetRealPrinterPage() : A->GetPrinterPage());
    // The composition's header was switched off above while A's was left on, so the answer shows
    // whose setting is used.
    EXPECT_EQ(A->GetShowPageHeader(), !Current);
    EXPECT_EQ(A->GetHideEmptyPages(), Current);
    if (Current) {
      EXPECT_NO_THROW(NoData->Rebuild());
    } else {
      EXPECT_THROW(NoData->Rebuild(), EdxReportLink);
    }
  }
  // A change of an item marks the compositions holding it.
  C->SetModified(false);
  A->SetModified(true);
  EXPECT_TRUE(C->GetModified());
}

TEST_F(CompositionTest, PrinterLinkCaptionsLeaveOutCompositionsAndOptionallyTheHeldLinks) {
  TRowsLink* A = RowsLink("A", 3);
  TRowsLink* B = RowsLink("B", 3);
  TdxCompositionReportLink* C = Composition();
  // Exists so that there is a second composition to leave out: its caption must appear in neither
  // case.
  Composition("Other");
  A->SetCaption("First");
  B->SetCaption("Second");
  C->GetItems()->AddLink(A);
  struct TCase {
    bool Exclude;
    std::vector<std::string> Captions;
  };
  // C holds A but not B, so excluding the held links drops "First" and keeps "Second".
  const TCase Cases[] = {{false, {"First", "Second"}}, {true, {"Second"}}};
  for (const TCase& K : Cases) {
    TStringList L;
    Printer->GetPrinterLinkCaptions(C, &L, K.Exclude);
    std::vector<std::string> Got;
    for (Integer I = 0; I < L.GetCount(); ++I) Got.push_back(L.GetStrings(I));
    EXPECT_EQ(Got, K.Captions) << K.Exclude;
    // Keeps an empty list, already reported above, from being read at index -1. In both cases B is
    // the last entry, and the object beside a caption is the link itself.
    if (L.GetCount()) {
      EXPECT_EQ(L.GetObjects(L.GetCount() - 1), B);
    }
  }
  // A composition of another printer gets nothing.
  auto* OtherPrinter = new TdxComponentPrinter(Form.get());
  TStringList None;
  OtherPrinter->GetPrinterLinkCaptions(C, &None, false);
  EXPECT_EQ(None.GetCount(), 0);
  // The item captions list the links' captions with the items.
  TStringList Items;
  // An item without a link: it is listed with an empty caption when the argument is false and left
  // out when it is true.
  C->GetItems()->Add();
  C->GetItemCaptions(&Items, false);
  ASSERT_EQ(Items.GetCount(), 2);
  EXPECT_EQ(Items.GetStrings(0), "First");
  EXPECT_EQ(Items.GetStrings(1), "");
  // Emptied so that the next count does not rest on whether the call replaces the old entries or
  // adds to them.
  Items.Clear();
  C->GetItemCaptions(&Items, true);
  EXPECT_EQ(Items.GetCount(), 1);
}

TEST_F(CompositionTest, TheCompositionIsRegisteredWithoutAComponentClass) {
  bool Found = false;
  // Looks through the whole registry, because the position of the entry depends on what else has
  // been registered.
  for (int I = 0; I < ReportLinkRegCount(); ++I) {
    TdxReportLinkRegItem* R = ReportLinkRegItems(I);
    if (R->LinkClass == TdxCompositionReportLink::StaticClass()) {
      Found = true;
      EXPECT_EQ(R->ComponentClass, nullptr);
    }
  }
  EXPECT_TRUE(Found);
  TdxCompositionReportLink* C = Composition();
  EXPECT_EQ(C->GetDesignerCaption(), "Composition Editor");
  EXPECT_EQ(C->GetReportDocument()->GetDescription(), "Composition");
  EXPECT_FALSE(C->SupportsTitle());
  EXPECT_FALSE(C->CanStoreReportData());
  // A composition without any data builds nothing and says nothing.
  EXPECT_NO_THROW(Printer->RebuildReport(C));
  EXPECT_EQ(C->GetPageCount(), 0);
}

// A form description keeps the items with the links they name, which item
// was made in a designer, and the composition's numbering.
TEST_F(CompositionTest, ItemsComeBackFromAFormDescriptionWithTheirLinks) {
  // The reader finds a component's class by its name, so TRowsSource has to be registered. That is
  // done only when it is not registered yet, and just then undone at the end.
  const bool Registered = !GetClass("TRowsSource");
  if (Registered) RegisterClass(TRowsSource::StaticClass());
  // A destructor withdraws the registration, so it also happens when a failed ASSERT leaves the
  // test early.
  struct TUnregister {
    bool Do;
    ~TUnregister() {
      if (Do) UnRegisterClass(TRowsSource::StaticClass());
    }
  } Unregister{Registered};
  auto Host = std::make_unique<TForm>(nullptr);
  Host->SetName("Host");
  auto* P = new TdxComponentPrinter(Host.get());
  P->SetName("Printer");
  auto* S = new TRowsSource(Host.get());
  // The components get names because the description refers to links by name, and the copies are
  // looked up by name below.
  S->SetName("Source");
  TBasedxReportLink* A = P->CreateLink(TRowsLink::StaticClass(), S, Host.get());
  A->SetName("A");
  auto* C = dynamic_cast<TdxCompositionReportLink*>(P->CreateLink(TdxCompositionReportLink::StaticClass(), nullptr, Host.get()));
  C->SetName("C");
  // Three different items: a link made in a designer, no link at all, and the first link again
  // without the designer mark.
  C->GetItems()->AddLink(A)->SetBuiltIn(true);
  C->GetItems()->Add();
  C->GetItems()->AddLink(A);
  C->SetContinuousPageIndexes(false);
  TMemoryStream M;
  {
    // The inner scope ends the writer before the stream is read, so nothing is still held back in
    // it.
    TWriter W(&M);
    W.WriteRootComponent(Host.get());
  }
  // Writing leaves the position at the end of the stream; reading has to start from the beginning.
  M.SetPosition(0);
  auto Copy = std::make_unique<TForm>(nullptr);
  {
    TReader R(&M);
    R.ReadRootComponent(Copy.get());
  }
  auto* C2 = dynamic_cast<TdxCompositionReportLink*>(Copy->FindComponent("C"));
  auto* A2 = dynamic_cast<TRowsLink*>(Copy->FindComponent("A"));
  ASSERT_NE(C2, nullptr);
  ASSERT_NE(A2, nullptr);
  EXPECT_FALSE(C2->GetContinuousPageIndexes());
  ASSERT_EQ(C2->GetItems()->Count(), 3);
  // Host and its link A are still alive here. The items must point to A2, the link in the copy,
  // and not back to the one they were written from.
  const TBasedxReportLink* Want[] = {A2, nullptr, A2};
  const bool BuiltIn[] = {true, false, false};
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(C2->GetItems()->Items(I)->GetReportLink(), Want[I]);
    EXPECT_EQ(C2->GetItems()->Items(I)->GetBuiltIn(), BuiltIn[I]);
  }
}

}  // namespace
}  // namespace linktest
