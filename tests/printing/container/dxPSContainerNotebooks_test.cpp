// The container link with the older paged containers, frames, static text
// and a control printed through another link: which producer serves each,
// that notebooks print only their current page, what static text becomes,
// how another link's cells are taken in (fonts, look-and-feels, page-break
// candidates, the link given back), and a form of them all on a page.
#include "tests/printing/container/ContainerTestSupport.h"

#include <filesystem>
#include <string>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TabNotebooks.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Streams.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSContainerNotebooks.h"
#include "printing/links/dxPSContainerProducers.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "printing/report/dxPSRenderInfo.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/printing/report/ReportTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

namespace {

// A control whose printing another link knows: a small table of Rows rows.
class TTableView : public TCustomControl {
  SX_CLASS(TTableView, TCustomControl)
public:
  explicit TTableView(TComponent* AOwner) : TCustomControl(AOwner) {}
  // Together with ConstructReport this fixes the sizes the tests expect: the report is 300 wide
  // and 40 + Rows * 20 high, so the default of 3 rows gives 100, 2 rows give 80 and 12 rows give
  // 280.
  Integer Rows = 3;

protected:
  // Paints no rows, just white. Row text found in a report therefore comes from TTableViewLink and
  // not from a picture of the control.
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(GetClientRect());
  }
};

// The same without a window of its own.
class TTableBadge : public TGraphicControl {
  SX_CLASS(TTableBadge, TGraphicControl)
public:
  explicit TTableBadge(TComponent* AOwner) : TGraphicControl(AOwner) {}
  Integer Rows = 1;
};

// Their link: one string cell per row in bold "Liberation Mono", inside a
// captioned group with a look-and-feel of its own report.
class TTableViewLink : public TBasedxReportLink {
  SX_CLASS(TTableViewLink, TBasedxReportLink)
public:
  // Alive is counted up here and down in the destructor, so a test can tell whether a link it
  // holds no pointer to has been freed.
  explicit TTableViewLink(TComponent* AOwner) : TBasedxReportLink(AOwner) { ++Alive; }
  ~TTableViewLink() override { --Alive; }
  // Lays out one group with a string cell per row under the root cell. The row count comes from
  // whichever of the two control classes the component is; with another component, or none, Rows
  // stays 0 and only the captioned group is made. Each call adds to Builds, which is how the tests
  // prove that a build did or did not use this link.
  void ConstructReport(TdxReportCells* ACells) override {
    TBasedxReportLink::ConstructReport(ACells);
    ++Builds;
    Integer Rows = 0;
    if (auto* View = dynamic_cast<TTableView*>(GetComponent())) Rows = View->Rows;
    if (auto* Badge = dynamic_cast<TTableBadge*>(GetComponent())) Rows = Badge->Rows;
    TdxReportCell* Root = ACells->GetCells();
    TFont Font;
    Font.SetName("Liberation Mono");
    Font.SetSize(11);
    Font.SetStyle(TFontStyles{fsBold});
    // A few fonts first, so the rows' index is not the container's.
    for (const char* Name : {"Liberation Serif", "Liberation Sans"}) {
      TFont F;
      F.SetName(Name);
      AddFontToPool(&F);
    }
    // The index counts in this link's own pool, and the group's look-and-feel and all rows share
    // it. Copied unchanged into another report it would name whatever font stands there, so the
    // container has to translate it when it takes the cells in.
    const Integer FontIndex = AddFontToPool(&Font);
    auto* Group = new TdxReportGroup(Root);
    Group->BoundsRect = {0, 0, 300, 40 + Rows * 20};
    Group->Caption = "Table";
    Group->SetShowCaption(true);
    Group->LookAndFeel = ACells->CreateGroupLookAndFeel(TdxPSReportGroupStandardLookAndFeel::StaticClass(), false);
    Group->LookAndFeel->SetFontIndex(FontIndex);
    Group->LookAndFeel->SetCaptionFontIndex(FontIndex);
    for (Integer I = 0; I < Rows; ++I) {
      auto* S = new TdxReportCellString(Group);
      // Rows are 20 high and start at 24, below the caption. Row I = 2 runs from 64 to 84, and
      // with 3 rows the group ends at 100, which leaves 16 free under the last row.
      S->BoundsRect = {10, 24 + I * 20, 290, 44 + I * 20};
      S->SetText("Row " + IntToStr(I + 1));
      S->SetFontIndex(FontIndex);
      S->CellSides = 15;
      S->Transparent = true;
    }
    // The caption is measured on a screen DC, after the caption font index was set above, since
    // the width depends on that font. A DC from GetDC must be handed back with ReleaseDC.
    const HDC DC = GetDC(nullptr);
    Group->LookAndFeel->Prepare(DC);
    Group->CaptionTextWidth = Group->CalculateCaptionTextWidth(DC);
    ReleaseDC(nullptr, DC);
    // The root is as large as its group. This is the size the tests later read back as the
    // definition's ReportDimension.
    Root->BoundsRect = {0, 0, 300, 40 + Rows * 20};
  }
  bool CanHideEmptyPages() override { return false; }
  // Both counters are static because the container makes some of these links itself. Builds is set
  // back to 0 in SetUp; Alive is not reset, so a leaked link would show in TearDown.
  static inline int Builds = 0;
  static inline int Alive = 0;
};

// A frame whose controls come from its own description, as a frame's do.
class TNameFrame : public TFrame {
  SX_CLASS(TNameFrame, TFrame)
public:
  // InitializeFrame reads the description registered for the class while the constructor runs. The
  // description must be registered before a TNameFrame is made and may be withdrawn straight
  // after.
  explicit TNameFrame(TComponent* AOwner) : TFrame(AOwner) { InitializeFrame(); }
};

const char* const NameFrameText = R"(object NameFrame: TNameFrame
  Width = 200
  Height = 40
  object Caption1: TLabel
    Left = 4
    Top = 4
    Width = 60
    Height = 16
    Caption = 'Name'
  end
  object NameEdit: TEdit
    Left = 70
    Top = 2
    Width = 120
    Height = 21
    TabOrder = 0
    Text = 'Grace'
  end
end
)";

// Fixture that registers TTableViewLink for both table controls, then adds the container link for
// the form. The registrations are global, so TearDown takes them back to keep other tests
// unaffected. The Alive check comes after the base TearDown because links a test added to Printer
// itself live until then.
class NotebooksTest : public containertest::ContainerLinkTest {
protected:
  void SetUp() override {
    ContainerLinkTest::SetUp();
    RegisterReportLink(TTableViewLink::StaticClass(), TTableView::StaticClass(), nullptr);
    RegisterReportLink(TTableViewLink::StaticClass(), TTableBadge::StaticClass(), nullptr);
    TTableViewLink::Builds = 0;
    UseSansFont();
    AddFormLink();
  }
  void TearDown() override {
    ContainerLinkTest::TearDown();
    UnregisterReportLink(TTableViewLink::StaticClass(), TTableView::StaticClass(), nullptr);
    UnregisterReportLink(TTableViewLink::StaticClass(), TTableBadge::StaticClass(), nullptr);
    EXPECT_EQ(TTableViewLink::Alive, 0) << "every link made for a build is freed";
  }
  // Puts the label at a fixed place near the parent's corner; callers that care about the layout
  // move it with SetBounds afterwards.
  TLabel* LabelOn(TWinControl* P, const char* Caption) {
    auto* L = Add<TLabel>(P, 4, 4, 60, 16);
    L->SetCaption(Caption);
    return L;
  }
};

}  // namespace

// Pages are looked up as components of their own, so a notebook and its page each need a producer.
// The second half checks the reverse lookup from a component to its link class: containers lead to
// the container link, and static text does not.
TEST_F(NotebooksTest, EachNewKindHasItsProducerAndTheLinkServesTheContainers) {
  auto* Tabs = Add<TTabControl>(Form.get(), 0, 0, 100, 80);
  auto* Book = Add<TNotebook>(Form.get(), 0, 0, 100, 80);
  auto* Page = Book->AddPage("One");
  auto* Tabbed = Add<TTabbedNotebook>(Form.get(), 0, 0, 100, 80);
  auto* TabPage = Tabbed->AddPage("One");
  auto* Frame = Add<TFrame>(Form.get(), 0, 0, 100, 80);
  auto* Text = Add<TStaticText>(Form.get(), 0, 0, 50, 20);
  auto* Table = Add<TTableView>(Form.get(), 0, 0, 50, 20);
  struct TCase {
    TComponent* Control;
    const char* Producer;
  };
  const TCase Cases[] = {
      {Tabs, "TdxPSTabControlProducer"},
      {Book, "TdxPSNotebookProducer"},
      {Page, "TdxPSNotebookPageProducer"},
      {Tabbed, "TdxPSTabbedNotebookProducer"},
      {TabPage, "TdxPSTabbedNotebookPageProducer"},
      {Frame, "TdxPSCustomFrameProducer"},
      {Text, "TdxPSCustomStaticTextProducer"},
      {Table, "TdxPSNativePrintableControlProducer"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ProducerName(C.Control), C.Producer) << C.Control->ClassName();
  // The list type is spelled out because the pointers have different classes; a bare braced list
  // would give the loop no common element type to deduce.
  for (TComponent* C : std::initializer_list<TComponent*>{Tabs, Book, Page, Tabbed, TabPage, Frame})
    EXPECT_EQ(FindReportLinkClassOfComponent(C), TdxContainerReportLink::StaticClass()) << C->ClassName();
  EXPECT_NE(FindReportLinkClassOfComponent(Text), TdxContainerReportLink::StaticClass()) << "no container";
}

TEST_F(NotebooksTest, NotebooksPrintOnlyTheirCurrentPage) {
  auto* Book = Add<TNotebook>(Form.get(), 10, 10, 150, 100);
  auto* Tabbed = Add<TTabbedNotebook>(Form.get(), 170, 10, 200, 150);
  auto* Tabs = Add<TTabControl>(Form.get(), 10, 170, 150, 100);
  // Entries 0 to 2 are the labels on the TNotebook's pages, 3 to 5 those on the TTabbedNotebook's,
  // so page N of the second one has its label at 3 + N.
  TLabel* Labels[6];
  for (int I = 0; I < 3; ++I) {
    Labels[I] = LabelOn(Book->AddPage("Page " + IntToStr(I)), "book");
    Labels[3 + I] = LabelOn(Tabbed->AddPage("Tab " + IntToStr(I)), "tabbed");
  }
  Book->SetPageIndex(1);
  Tabbed->SetPageIndex(2);
  auto* OnTabs = LabelOn(Tabs, "on the tabs");
  Tabs->GetTabs()->Add("A");
  Tabs->GetTabs()->Add("B");
  Tabs->SetTabIndex(1);

  // Each notebook is paired with the iterator class its producer must create and the one page that
  // iterator may return.
  struct TCase {
    TWinControl* Notebook;
    TClass Iterator;
    TControl* Current;
  };
  const TCase Iterators[] = {
      {Book, TdxPSNotebookIterator::StaticClass(), Book->PageObject(1)},
      {Tabbed, TdxPSTabbedNotebookIterator::StaticClass(), Tabbed->PageObject(2)},
  };
  for (const TCase& C : Iterators) {
    auto* P = dynamic_cast<TdxPSContainerCustomWinControlProducer*>(Link->GetProducer(C.Notebook));
    ASSERT_NE(P, nullptr);
    std::unique_ptr<TdxPSWinControlIterator> It = P->CreateIterator();
    ASSERT_NE(It, nullptr);
    EXPECT_EQ(It->ClassType(), C.Iterator);
    EXPECT_EQ(It->GetControlCount(), 1);
    // Walks the iterator past its end: from before the first control, one Next gives the current
    // page and reaches EOF, and a further Next gives null instead of another page.
    It->GoBeforeBOF();
    EXPECT_EQ(It->Next(), C.Current);
    EXPECT_TRUE(It->IsEOF());
    EXPECT_EQ(It->Next(), nullptr);
    EXPECT_TRUE(P->CanProcessChild(C.Current));
    // Page 0 is current in neither notebook, so it must be refused as a child even though it does
    // belong to the notebook.
    EXPECT_FALSE(P->CanProcessChild(C.Notebook == Book ? Book->PageObject(0) : Tabbed->PageObject(0)));
  }

  Build();
  // Page 1 of the first notebook is label 1, and page 2 of the second is label 3 + 2 = 5. The
  // other four sit on pages that are not current and must have no item.
  for (int I = 0; I < 6; ++I)
    EXPECT_EQ(ItemOf(Labels[I]) != nullptr, I == 1 || I == 5) << "label " << I;
  EXPECT_NE(ItemOf(Book->PageObject(1)), nullptr);
  EXPECT_EQ(ItemOf(Book->PageObject(0)), nullptr);
  EXPECT_NE(ItemOf(OnTabs), nullptr) << "a tab control prints its children whatever the tab";
  // The page's host lies at the page's place inside the notebook's.
  TdxReportVisualItem* Page = ItemOf(Tabbed->PageObject(2));
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(Page->GetParent()->BoundsRect.Top, Tabbed->PageObject(2)->GetTop());
}

// Neither notebook gets a page here. The producer must still hand out an iterator, with a count of
// 0, and the build must make an item for the notebook itself.
TEST_F(NotebooksTest, AnEmptyNotebookStillGetsItsOwnItem) {
  auto* Book = Add<TNotebook>(Form.get(), 10, 10, 150, 100);
  auto* Tabbed = Add<TTabbedNotebook>(Form.get(), 170, 10, 200, 150);
  for (TWinControl* C : std::initializer_list<TWinControl*>{Book, Tabbed}) {
    auto* P = dynamic_cast<TdxPSContainerCustomWinControlProducer*>(Link->GetProducer(C));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->CreateIterator()->GetControlCount(), 0) << C->ClassName();
  }
  Build();
  EXPECT_NE(ItemOf(Book), nullptr);
  EXPECT_NE(ItemOf(Tabbed), nullptr);
}

// Each case changes border style and alignment together, so three controls cover the three values
// of both. Without a border the cell has the null border class and no sides; the other two have
// sides 15 and differ in the border class.
TEST_F(NotebooksTest, StaticTextTakesItsBorderAndAlignment) {
  struct TCase {
    TStaticBorderStyle Border;
    TAlignment Alignment;
    TClass BorderClass;
    Integer Sides;
    TdxTextAlignX AlignX;
  };
  const TCase Cases[] = {
      {sbsNone, taLeftJustify, TdxPSCellNullBorder::StaticClass(), 0, taLeft},
      {sbsSingle, taCenter, TdxPSCellUltraFlatBorder::StaticClass(), 15, taCenterX},
      {sbsSunken, taRightJustify, TdxPSCellSunkenSoftBorder::StaticClass(), 15, taRight},
  };
  std::vector<TStaticText*> Texts;
  Integer Y = 10;
  for (const TCase& C : Cases) {
    auto* T = Add<TStaticText>(Form.get(), 10, Y, 100, 20);
    T->SetCaption("&Static");
    T->SetBorderStyle(C.Border);
    T->SetAlignment(C.Alignment);
    Texts.push_back(T);
    Y += 30;
  }
  Build();
  for (size_t I = 0; I < Texts.size(); ++I) {
    auto* S = dynamic_cast<TdxReportCellString*>(ItemOf(Texts[I]));
    ASSERT_NE(S, nullptr) << I;
    EXPECT_EQ(S->BorderClass, Cases[I].BorderClass) << I;
    EXPECT_EQ(S->CellSides, Cases[I].Sides) << I;
    EXPECT_EQ(S->GetTextAlignX(), Cases[I].AlignX) << I;
    // The ampersand stays in the cell's text. Hiding it is left to the format flag checked next,
    // so code that reads the text still sees the caption as typed.
    EXPECT_EQ(S->GetText(), "&Static");
    EXPECT_TRUE(S->Format & dxFormatHidePrefix) << "the & marks the accelerator";
  }
}

TEST_F(NotebooksTest, AFramePrintsTheControlsOfItsOwnDescription) {
  // The order matters: the classes named in the description must be known before it is read, and
  // it is read by the TNameFrame constructor. That is why it can be unregistered on the line
  // after, before the frame has a parent.
  RegisterFormsClasses();
  RegisterFormDescription("TNameFrame", NameFrameText);
  auto* Frame = new TNameFrame(Form.get());
  UnregisterFormDescription("TNameFrame");
  Frame->SetParent(Form.get());
  Frame->SetBounds(20, 20, 200, 40);
  TComponent* Edit = Frame->FindComponent("NameEdit");
  TComponent* Label = Frame->FindComponent("Caption1");
  ASSERT_TRUE(Edit && Label);
  // The edit belongs to the frame, not to the form. The test makes sure of this first, because a
  // control owned by the form would not show that frame-owned controls are printed.
  ASSERT_EQ(Edit->Owner(), Frame);
  Build();
  auto* S = dynamic_cast<TdxReportCellString*>(ItemOf(Edit));
  ASSERT_NE(S, nullptr) << "a control the frame owns is printed";
  EXPECT_EQ(S->GetText(), "Grace");
  EXPECT_NE(ItemOf(Label), nullptr);
}

// The edit lies at 150 and is 21 high, so the frame's content reaches 171 although the frame is
// only 60 high. Scrolled by 100 the edit's Top reads 50, and the report has to add the scroll
// position back: 50 + 100 = 150.
TEST_F(NotebooksTest, AScrolledFramePrintsItsWholeRange) {
  auto* Frame = Add<TFrame>(Form.get(), 10, 10, 120, 60);
  auto* Far = Add<TEdit>(Frame, 10, 150, 80, 21);
  Frame->HandleNeeded();
  Frame->UpdateScrollBars();
  Frame->ScrollTo({0, 100});
  // Stops the test if the scrolling did not take. In an unscrolled frame the edit would be at 150
  // anyway, and the check of its printed place would prove nothing.
  ASSERT_EQ(Frame->ScrollPos().Y, 100);
  ASSERT_EQ(Far->GetTop(), 50) << "scrolled";
  Build();
  TdxReportVisualItem* Item = ItemOf(Far);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->GetParent()->BoundsRect.Top, 150) << "at its unscrolled place";
  EXPECT_GE(ItemOf(Frame)->GetParent()->BoundsRect.Height(), 171);
}

// --- a control printed through another link ---

TEST_F(NotebooksTest, AControlWithoutAnAggregatedLinkIsPrintedByALinkMadeForTheBuild) {
  auto* Panel = Add<TPanel>(Form.get(), 20, 30, 340, 200);
  auto* Table = Add<TTableView>(Panel, 15, 25, 300, 60);
  // Receives the link's event for both processing stages. What holds only during the build is
  // checked inside the handler at psBefore, since the link no longer exists when Build returns.
  struct TRecorder : TObject {
    TdxCustomContainerReportLink* Container = nullptr;
    TComponent* Table = nullptr;
    std::vector<std::pair<TBasedxReportLink*, TdxPSReportLinkProcessingStage>> Stages;
    void Stage(TdxCustomContainerReportLink*, TBasedxReportLink* L, TdxPSReportLinkProcessingStage S) {
      Stages.push_back({L, S});
      if (S == psBefore) {
        EXPECT_EQ(L->GetAggregatingLink(), Container);
        EXPECT_EQ(L->GetComponent(), Table);
        EXPECT_NE(L->GetComponentPrinter(), nullptr) << "a link without a printer is lent the hidden one";
      }
    }
  } R;
  R.Container = Link;
  R.Table = Table;
  auto& Stages = R.Stages;
  Link->OnInitializeReportLink = decltype(Link->OnInitializeReportLink)(&R, &TRecorder::Stage);
  Build();
  EXPECT_EQ(TTableViewLink::Builds, 1);
  ASSERT_EQ(Stages.size(), 2u);
  EXPECT_EQ(Stages[0].second, psBefore);
  EXPECT_EQ(Stages[1].second, psAfter);
  // The pointers are only compared, to show that both stages were about one link. They must not be
  // followed here, because that link has already been freed.
  EXPECT_EQ(Stages[0].first, Stages[1].first);
  EXPECT_EQ(TTableViewLink::Alive, 0) << "the link made for the build is gone";

  TdxReportVisualItem* Item = ItemOf(Table);
  ASSERT_NE(Item, nullptr);
  TdxReportCell* Cell = Item->AsCell();
  ASSERT_NE(Cell, nullptr);
  EXPECT_TRUE(dynamic_cast<TdxReportNativePrintableControlHost*>(Cell->GetParent()));
  // The host's rectangle is the control's own: 15 + 300 = 315 and 25 + 60 = 85. The report inside
  // is 40 + 3 * 20 = 100 high, more than the host's 60, so the host has to clip its children.
  EXPECT_EQ(Cell->GetParent()->BoundsRect, TRect(15, 25, 315, 85)) << "the host stands where the control does";
  EXPECT_TRUE(Cell->GetParent()->GetClipChildren());
  EXPECT_EQ(Cell->BoundsRect, TRect(0, 0, 300, 100)) << "the other report, at least the host's size";
  EXPECT_TRUE(Cell->Transparent);
  EXPECT_EQ(Cell->CellSides, 0);
  ASSERT_EQ(Cell->CellCount(), 1);
  auto* Group = dynamic_cast<TdxReportGroup*>(Cell->Cells(0));
  ASSERT_NE(Group, nullptr);
  ASSERT_EQ(Group->DataItemCount(), 3);
  auto* Row = dynamic_cast<TdxReportCellString*>(Group->DataItems(2));
  ASSERT_NE(Row, nullptr);
  EXPECT_EQ(Row->GetText(), "Row 3");
  // The row's font index names the same font in the container's pool.
  TFont* F = Cells->GetFontByIndex(Row->FontIndex);
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->GetName(), "Liberation Mono");
  EXPECT_TRUE(F->GetStyle().Contains(fsBold));
  // The group's look-and-feel is one of the container's, with the moved font.
  ASSERT_NE(Group->LookAndFeel, nullptr);
  // The look-and-feel made by the other link goes away with that link's report, so the moved group
  // must point to one that the container's cells hold.
  EXPECT_GE(Cells->IndexOfGroupLookAndFeel(Group->LookAndFeel), 0);
  EXPECT_EQ(Group->LookAndFeel->FontIndex, Row->FontIndex);
  EXPECT_GT(Group->CaptionTextWidth, 20) << "the caption keeps its measured width";

  auto* D = dynamic_cast<TdxPSNativePrintableControlDefinition*>(Link->FindDefinition(Table));
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->ReportDimension, TPoint(300, 100));
  // The handler is bound to R, which ends with this test, while Link lives on until TearDown.
  Link->OnInitializeReportLink = nullptr;
}

TEST_F(NotebooksTest, AnAggregatedLinkPrintsItsControlAndIsGivenBack) {
  auto* Table = Add<TTableView>(Form.get(), 40, 50, 300, 200);
  // Twelve rows make the report 40 + 12 * 20 = 280 high against a control height of 200, so the
  // host's height tells whether it was expanded.
  Table->Rows = 12;
  // AddLink picks the link class by the component, which works because SetUp registered
  // TTableViewLink for TTableView. Unlike a link made for the build, this one stays with Printer,
  // so Alive is 1 after the build.
  auto* Own = dynamic_cast<TTableViewLink*>(Printer->AddLink(Table));
  ASSERT_NE(Own, nullptr);
  Link->AggregateLink(Own);
  Link->GetOptionsPagination()->SetControlDetails(true);
  Link->GetOptionsPagination()->SetControls(true);
  Build();
  EXPECT_EQ(TTableViewLink::Builds, 1);
  EXPECT_EQ(TTableViewLink::Alive, 1) << "the aggregated link stays";
  EXPECT_FALSE(Own->IsAggregated()) << "given back after the build";
  EXPECT_EQ(Own->GetComponentPrinter(), Printer) << "its own printer kept";
  auto* D = dynamic_cast<TdxPSNativePrintableControlDefinition*>(Link->FindDefinition(Table));
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->ReportDimension, TPoint(300, 280));
  // Its own page-break candidates, offset to the control's place in the form.
  TdxPSReportRenderInfo* Info = Own->GetRenderInfo();
  ASSERT_FALSE(Info->VertCandidates.empty());
  ASSERT_EQ(D->DelimitersVert.size(), Info->VertCandidates.size());
  // The link counts its candidates from the top of its own report, the definition from the top of
  // the form. The difference is the control's Top, 50.
  EXPECT_EQ(D->DelimitersVert.front(), Info->VertCandidates.front() + 50);
  TIntegers Vert;
  D->AddDelimitersVert(Vert);
  EXPECT_NE(std::find(Vert.begin(), Vert.end(), D->DelimitersVert.back()), Vert.end());
  // AddDelimitersVert looks at the option when it is called, so the same definition gives a
  // shorter answer without another build.
  Link->GetOptionsPagination()->SetControlDetails(false);
  Vert.clear();
  D->AddDelimitersVert(Vert);
  EXPECT_EQ(Vert.size(), 2u) << "without details only the control's own edges";
  // With height expansion asked for, the host grows to the whole report.
  struct TExpand : TObject {
    TComponent* Table = nullptr;
    void Place(TdxCustomContainerReportLink*, TdxReportVisualItem*, TComponent* C,
               TdxCustomContainerReportLinkOptionsItemPlace* O) {
      // Only the table's place options are changed; other components passed to the handler keep
      // theirs.
      if (C == Table) O->SetExpandHeight(true);
    }
  } E;
  E.Table = Table;
  Link->OnInitializeItemOptionsPlace = decltype(Link->OnInitializeItemOptionsPlace)(&E, &TExpand::Place);
  Build();
  TdxReportVisualItem* Item = ItemOf(Table);
  ASSERT_NE(Item, nullptr);
  // The host was bound to the control's 200 before; now it has the report's full 280.
  EXPECT_EQ(Item->GetParent()->BoundsRect.Height(), 280);
  Link->OnInitializeItemOptionsPlace = nullptr;
}

// A graphic control gets no host of its own, so its item sits directly in the host of the scroll
// box. The badge is 120 by 40, but its report with 2 rows is 300 by 80, which gives 10 + 300 = 310
// and 150 + 80 = 230 as the far corner.
TEST_F(NotebooksTest, AGraphicControlsReportLiesAtItsUnscrolledPlaceInItsParent) {
  auto* Box = Add<TScrollBox>(Form.get(), 0, 0, 150, 100);
  auto* Badge = Add<TTableBadge>(Box, 10, 150, 120, 40);
  Badge->Rows = 2;
  Box->HandleNeeded();
  Box->UpdateScrollBars();
  Box->ScrollTo({0, 100});
  // The content ends at 190 and the box is 100 high, so scrolling may stop short of the requested
  // 100. The test therefore works with the position it reads back.
  ASSERT_GT(Box->ScrollPos().Y, 0);
  ASSERT_EQ(Badge->GetTop(), 150 - Box->ScrollPos().Y) << "scrolled";
  EXPECT_EQ(ProducerName(Badge), "TdxPSNativePrintableControlProducer");
  Build();
  TdxReportVisualItem* Item = ItemOf(Badge);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->GetParent(), ItemOf(Box)->GetParent()) << "in the box's own host";
  EXPECT_EQ(Item->BoundsRect, TRect(10, 150, 310, 230)) << "the whole other report from the control's corner";
  ASSERT_EQ(Item->AsCell()->CellCount(), 1);
  EXPECT_EQ(Item->AsCell()->Cells(0)->DataItemCount(), 2);
}

TEST_F(NotebooksTest, ALinkTheHandlerNamesThatCannotBeTakenInIsPassedOver) {
  auto* Table = Add<TTableView>(Form.get(), 40, 50, 300, 100);
  auto* Panel = Add<TPanel>(Form.get(), 0, 200, 50, 50);
  auto* Other = Printer->AddLink(Panel);
  // Gives the same answer whatever component it is asked about. Neither answer can serve the
  // table: one is the container link itself, the other already shows the panel.
  struct THandler : TObject {
    TBasedxReportLink* Answer = nullptr;
    void Get(TdxCustomContainerReportLink*, TComponent*, TBasedxReportLink*& L) { L = Answer; }
  } H;
  Link->OnGetComponentReportLink = decltype(Link->OnGetComponentReportLink)(&H, &THandler::Get);
  for (TBasedxReportLink* Answer : {static_cast<TBasedxReportLink*>(Link), Other}) {
    SCOPED_TRACE(Answer->ClassName());
    H.Answer = Answer;
    // SetUp clears the counter once per test, so each turn of the loop has to start its own count.
    TTableViewLink::Builds = 0;
    Build();
    EXPECT_EQ(Link->GetComponent(), Form.get()) << "the container keeps its component";
    EXPECT_EQ(Other->GetComponent(), Panel);
    EXPECT_FALSE(Answer->IsAggregated());
    // The refusal must not lose the control: the build falls back to a temporary link, as it does
    // when no handler is set.
    EXPECT_EQ(TTableViewLink::Builds, 1) << "a link made for the build printed the table";
    ASSERT_NE(ItemOf(Table), nullptr);
    EXPECT_EQ(ItemOf(Table)->AsCell()->CellCount(), 1);
  }
  Link->OnGetComponentReportLink = nullptr;
}

TEST_F(NotebooksTest, AnAggregatedLinkShowingAStoredReportGivesNoCells) {
  // A stored report is in report units: taken into the pixels of the
  // container's build it would print several times too large.
  auto* Table = Add<TTableView>(Form.get(), 40, 50, 300, 100);
  auto* Own = dynamic_cast<TTableViewLink*>(Printer->AddLink(Table));
  ASSERT_NE(Own, nullptr);
  // Builds a real report first so that there is something to save. The stream stands at its end
  // after saving and is rewound before the same link loads it back; the ASSERT on the data source
  // makes sure the link now shows the stored report.
  Own->SetActive(true);
  TMemoryStream M;
  Own->SaveDataToStream(&M);
  M.SetPosition(0);
  Own->LoadDataFromStream(&M);
  ASSERT_EQ(Own->GetDataSource(), 1);
  Link->AggregateLink(Own);
  Build();
  TdxReportVisualItem* Item = ItemOf(Table);
  ASSERT_NE(Item, nullptr);
  // The control keeps its item and its place, but none of the other report's cells are put under
  // it.
  EXPECT_EQ(Item->AsCell()->CellCount(), 0);
  EXPECT_FALSE(Own->IsAggregated());
}

TEST_F(NotebooksTest, AControlWhoseLinkCannotBeAggregatedIsAPicture) {
  auto* Table = Add<TTableView>(Form.get(), 40, 50, 100, 50);
  // The producer is chosen by the registrations at the time of the call: without one the table
  // falls back to a metafile, and once it is registered again it gets the other link back. The
  // registration is also restored for the build below and for TearDown.
  UnregisterReportLink(TTableViewLink::StaticClass(), TTableView::StaticClass(), nullptr);
  EXPECT_EQ(ProducerName(Table), "TdxPSWinControlAsMetafileProducer");
  RegisterReportLink(TTableViewLink::StaticClass(), TTableView::StaticClass(), nullptr);
  EXPECT_EQ(ProducerName(Table), "TdxPSNativePrintableControlProducer");
  Link->HideComponent(Table);
  Build();
  EXPECT_EQ(ItemOf(Table), nullptr);
  EXPECT_EQ(TTableViewLink::Builds, 0) << "a hidden control asks no link";
}

// --- a form of them all, on a page ---

namespace {
// One form with each kind of control, shared by the screen, file printer and stored report tests.
// Its captions are the strings the PDF test searches for, so changing one here means changing it
// there, and a change of layout alters the page compared with the stored picture.
class NotebooksPictureTest : public NotebooksTest {
protected:
  void SetUp() override {
    NotebooksTest::SetUp();
    Form->SetBounds(0, 0, 440, 330);
    auto* Tabs = Add<TTabControl>(Form.get(), 10, 10, 200, 90, "Tabs");
    Tabs->GetTabs()->Add("Monday");
    Tabs->GetTabs()->Add("Tuesday");
    Tabs->SetTabIndex(1);
    LabelOn(Tabs, "Tab control")->SetBounds(8, 8, 150, 16);
    auto* Book = Add<TNotebook>(Form.get(), 220, 10, 200, 90, "Book");
    Book->SetColor(clWindow);
    // This page is not the current one. Its label is the text that must be missing from the PDF.
    LabelOn(Book->AddPage("Hidden"), "Not printed");
    auto* Shown = Book->AddPage("Shown");
    Book->SetPageIndex(1);
    LabelOn(Shown, "Notebook page")->SetBounds(8, 8, 150, 16);
    auto* Tabbed = Add<TTabbedNotebook>(Form.get(), 10, 110, 200, 120, "Tabbed");
    // No page index is set for this notebook. The expected text "Tabbed page" relies on the first
    // page added being the current one.
    auto* Gen = Tabbed->AddPage("General");
    Tabbed->AddPage("More");
    auto* Check = Add<TCheckBox>(Gen, 8, 8, 150, 20);
    Check->SetCaption("Tabbed page");
    Check->SetChecked(true);
    auto* Frame = Add<TFrame>(Form.get(), 220, 110, 200, 60, "Frame");
    auto* Edit = Add<TEdit>(Frame, 8, 8, 150, 21);
    Edit->SetText("In a frame");
    auto* Note = Add<TStaticText>(Form.get(), 220, 180, 100, 20, "Note");
    // Switched off before the bounds are set again, so that the caption and border set afterwards
    // do not change the size.
    Note->SetAutoSize(false);
    Note->SetBounds(220, 180, 100, 20);
    Note->SetCaption("Static text");
    Note->SetBorderStyle(sbsSingle);
    auto* Table = Add<TTableView>(Form.get(), 10, 240, 310, 80, "Table");
    // Two rows make the report 40 + 2 * 20 = 80 high, exactly the control's height, so the last
    // row is not cut off by the host.
    Table->Rows = 2;
  }
};

}  // namespace

TEST_F(NotebooksPictureTest, TheFormOfNotebooksPrintsAsItLooks) {
  rptest::TScreenPage Page(containertest::PageWidth, containertest::PageHeight);
  // A fatal failure inside a helper ends only the helper. The macro ends the test too, so a page
  // that failed to paint is not compared.
  ASSERT_NO_FATAL_FAILURE(PaintOnePage(Page));
  ASSERT_NO_FATAL_FAILURE(containertest::ExpectGridMatchesGolden(Page.Rgb(), "container-notebooks.png",
                                                                 "notebooks.png", Page.Height(), 37, 41));
}

TEST_F(NotebooksPictureTest, TheFormOfNotebooksPrintsThroughTheFilePrinter) {
  sxtest::TScratchDir Dir("container-notebooks");
  const std::string Pdf = Dir / "notebooks.pdf";
  IsPrinterAvailable(true);
  // The output name has to be set before Print, and the same path is then read by the renderer and
  // by pdftotext.
  PrintDevice()->FileName = Pdf;
  Link->SetActive(true);
  ASSERT_TRUE(Link->Print(false));
  const sxtest::TPpm P = sxtest::RenderPdfPage(Pdf, 1, 96, Dir);
  ASSERT_GT(P.Width, 700);
  // Keeps a copy of the rendered page for viewing when the variable is set and not empty.
  // Overwriting is asked for because copy_file otherwise fails on a file left by an earlier run.
  if (const char* D = std::getenv("SX_SHOTS_DIR"); D && *D)
    std::filesystem::copy_file(Dir / "page1.ppm", std::string(D) + "/container-notebooks-pdf.ppm",
                               std::filesystem::copy_options::overwrite_existing);
  const std::string Text = sxtest::RunCommand("pdftotext -layout " + sxtest::ShellQuote(Pdf) + " -", nullptr, 60);
  // "Row 2" and "Table" exist only in the cells made by TTableViewLink, so they show that the
  // other link's rows and group caption reach the printed file as text.
  for (const char* S : {"Tab control", "Notebook page", "Tabbed page", "In a frame", "Static text", "Row 2", "Table"})
    EXPECT_NE(Text.find(S), std::string::npos) << S;
  EXPECT_EQ(Text.find("Not printed"), std::string::npos);
}

TEST_F(NotebooksPictureTest, AStoredReportKeepsWhatAnotherLinkPrinted) {
  Link->SetActive(true);
  ASSERT_EQ(Link->GetPageCount(), 1);
  TMemoryStream M;
  Link->SaveDataToStream(&M);
  // The second link is created without a component, so what it paints can come only from the
  // stream and not from a new build of the form.
  auto* Stored = dynamic_cast<TdxCustomContainerReportLink*>(
      Printer->CreateLink(TdxContainerReportLink::StaticClass(), nullptr, Form.get()));
  ASSERT_NE(Stored, nullptr);
  M.SetPosition(0);
  Stored->LoadDataFromStream(&M);
  ASSERT_EQ(Stored->GetDataSource(), 1);
  Printer->RebuildReport(Stored);
  ASSERT_EQ(Stored->GetPageCount(), 1);
  TBitmap A, B;
  A.SetSize(500, 420);
  B.SetSize(500, 420);
  Printer->PaintPage(A.Canvas(), 0, {0, 0, 500, 420}, {0, 0, 500, 420}, Link);
  Printer->PaintPage(B.Canvas(), 0, {0, 0, 500, 420}, {0, 0, 500, 420}, Stored);
  int Differ = 0, Ink = 0;
  // Compares every third pixel in both directions, 140 rows of 167 samples, which keeps the slow
  // GetPixel calls few.
  for (Integer Y = 0; Y < 420; Y += 3)
    for (Integer X = 0; X < 500; X += 3) {
      Differ += A.Canvas()->GetPixel(X, Y) != B.Canvas()->GetPixel(X, Y);
      Ink += GetRValue(B.Canvas()->GetPixel(X, Y)) < 100;
    }
  EXPECT_EQ(Differ, 0) << "the table's group, caption and rows come back alike";
  // Two blank pages would also have no differences, so the stored page must show more than 100
  // dark samples as well.
  EXPECT_GT(Ink, 100);
}
