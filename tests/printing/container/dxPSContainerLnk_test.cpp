// The container report link: a form printed as it looks. Which producer
// serves each control kind, what item each control becomes, what is left
// out (hidden, excluded, invisible, empty), the order and place of items,
// the design trees, the place options, the rich edit's picture, progress
// and abort, and a demonstration form drawn on screen and through the File
// Printer against a reviewed golden.
#include "tests/printing/container/ContainerTestSupport.h"

#include <filesystem>
#include <regex>
#include <string>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/HotKey.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/Splitter.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/forms/StdCtrls.h"
#include "platform/richedit/RichEditMessages.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSContainerProducers.h"
#include "printing/links/dxPSRichEditProducer.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSShapes.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/printing/report/ReportTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

namespace {


// The fixture gives a form with a container report link on it, and the tests work it from outside.
// A test adds controls, may hide, exclude or restyle some, calls Build, and then looks up what the
// link made: ItemOf gives the visual item of a control, ItemAs the same item cast to a class, and
// FindDefinition the link's record of the control, which is null when the control was left out.
// Settings must be in place before Build, because the items are read as the build left them.
class ContainerTest : public containertest::ContainerLinkTest {
protected:
  // The base class must be set up first, since the form that AddFormLink works on comes from
  // there.
  void SetUp() override {
    ContainerLinkTest::SetUp();
    AddFormLink();
  }
};

// The link class is looked up from the component's class for the form, panel, scroll box, page
// control and tab sheet. The second half tries to aggregate links that the container link must
// turn down.
TEST_F(ContainerTest, TheLinkServesTheContainerClassesAndRefusesToAggregateItsKind) {
  auto* Panel = Add<TPanel>(Form.get(), 0, 0, 50, 50);
  auto* Box = Add<TScrollBox>(Form.get(), 0, 60, 50, 50);
  auto* Pages = Add<TPageControl>(Form.get(), 60, 0, 100, 100);
  auto* Sheet = new TTabSheet(Form.get());
  // The sheet is not made with Add: giving it a page control is what places it in the form, while
  // the form owns it and frees it.
  Sheet->SetPageControl(Pages);
  for (TComponent* C : std::initializer_list<TComponent*>{Form.get(), Panel, Box, Pages, Sheet})
    EXPECT_EQ(FindReportLinkClassOfComponent(C), TdxContainerReportLink::StaticClass()) << C->ClassName();
  auto* Other = dynamic_cast<TdxCustomContainerReportLink*>(Printer->AddLink(Panel));
  ASSERT_NE(Other, nullptr);
  // Three refusals in a row: another container link, the rich edit's link and the link itself. The
  // count of 0 afterwards covers them together, so a single accepted link would fail the test.
  Link->AggregateLink(Other);
  Link->AggregateLink(AddRichLink());
  Link->AggregateLink(Link);
  EXPECT_EQ(Link->AggregatedLinkCount(), 0);
  EXPECT_TRUE(Link->CanHideEmptyPages());
}

// The link picks a producer from the control's class. Controls with a matching producer get it;
// the image and the button fall back to a metafile of their own painting, with separate fallbacks
// for a graphic and a windowed control.
TEST_F(ContainerTest, EachControlKindHasItsProducer) {
  struct TCase {
    TControl* Control;
    const char* Producer;
  };
  // The group is made before the table because it serves twice: as a case of its own and as the
  // parent of the panel case, which shows that nesting does not change the choice.
  auto* Group = Add<TGroupBox>(Form.get(), 0, 0, 100, 100);
  const TCase Cases[] = {
      {Form.get(), "TdxPSCustomFormProducer"},
      {Add<TLabel>(Form.get(), 0, 0, 10, 10), "TdxPSCustomLabelProducer"},
      {Add<TEdit>(Form.get(), 0, 0, 10, 10), "TdxPSCustomEditProducer"},
      {Add<TMemo>(Form.get(), 0, 0, 10, 10), "TdxPSCustomMemoProducer"},
      {Add<TCheckBox>(Form.get(), 0, 0, 10, 10), "TdxPSCustomCheckBoxProducer"},
      {Add<TRadioButton>(Form.get(), 0, 0, 10, 10), "TdxPSRadioButtonProducer"},
      {Add<TComboBox>(Form.get(), 0, 0, 10, 10), "TdxPSCustomComboBoxProducer"},
      {Add<THotKey>(Form.get(), 0, 0, 10, 10), "TdxPSCustomHotKeyProducer"},
      {Group, "TdxPSCustomGroupBoxProducer"},
      {Add<TRadioGroup>(Form.get(), 0, 0, 10, 10), "TdxPSCustomRadioGroupProducer"},
      {Add<TPanel>(Group, 0, 0, 10, 10), "TdxPSCustomPanelProducer"},
      {Add<TBevel>(Form.get(), 0, 0, 10, 10), "TdxPSBevelProducer"},
      {Add<TShape>(Form.get(), 0, 0, 10, 10), "TdxPSShapeProducer"},
      {Add<TScrollBox>(Form.get(), 0, 0, 10, 10), "TdxPSScrollingWinControlProducer"},
      {Add<TPageControl>(Form.get(), 0, 0, 10, 10), "TdxPSPageControlProducer"},
      {Rich, "TdxPSCustomRichEditProducer"},
      // No producer of their own: pictures of their own painting.
      {Add<TImage>(Form.get(), 0, 0, 10, 10), "TdxPSControlAsMetafileProducer"},
      {Add<TButton>(Form.get(), 0, 0, 10, 10), "TdxPSWinControlAsMetafileProducer"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ProducerName(C.Control), C.Producer) << C.Control->ClassName();
}

// One control of each common kind, in the states that alter its item: disabled, borderless,
// grayed, left-justified, checked, and a combo box with nothing selected. The controls are set up
// first, built once, and then their items are read.
TEST_F(ContainerTest, ControlsBecomeTheirItems) {
  auto* Label = Add<TLabel>(Form.get(), 10, 10, 80, 16);
  Label->SetAutoSize(false);
  Label->SetCaption("&Name:");
  auto* Disabled = Add<TLabel>(Form.get(), 10, 30, 80, 16);
  Disabled->SetCaption("Off");
  Disabled->SetEnabled(false);
  auto* Edit = Add<TEdit>(Form.get(), 100, 10, 120, 22);
  Edit->SetText("typed");
  auto* Flat = Add<TEdit>(Form.get(), 100, 40, 120, 22);
  Flat->SetBorderStyle(bsNone);
  // A form's border style the edit does not frame itself for.
  auto* Sizeable = Add<TEdit>(Form.get(), 100, 130, 120, 22);
  Sizeable->SetBorderStyle(bsSizeable);
  auto* Grayed = Add<TCheckBox>(Form.get(), 10, 70, 120, 20);
  // A grayed state needs AllowGrayed on the box. The report cell has no third state, so the test
  // expects gray to come out as checked and disabled together, which tells it from a plain checked
  // box and from an unchecked one.
  Grayed->SetAllowGrayed(true);
  Grayed->SetState(cbGrayed);
  Grayed->SetCaption("Grayed");
  auto* LeftCheck = Add<TCheckBox>(Form.get(), 10, 95, 120, 20);
  LeftCheck->SetAlignment(taLeftJustify);
  auto* Radio = Add<TRadioButton>(Form.get(), 150, 70, 120, 20);
  Radio->SetChecked(true);
  auto* Combo = Add<TComboBox>(Form.get(), 150, 100, 120, 22);
  // The list holds an item but none is selected, so the cell's text must stay empty and must not
  // fall back to the first item, \"One\".
  Combo->SetStyle(csDropDownList);
  Combo->GetItems()->Add("One");
  Build();

  auto* L = ItemAs<TdxReportCellString>(Label);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->GetText(), "&Name:");
  EXPECT_TRUE(L->GetHidePrefix());
  EXPECT_EQ(L->CellSides, 0);
  // A label is a graphic control and its item lies straight in the form's cell, so its bounds are
  // form coordinates: left 10, top 10, right 10 + 80 = 90, bottom 10 + 16 + 2 = 28.
  EXPECT_EQ(L->BoundsRect, (TRect{10, 10, 90, 28})) << "two pixels higher than the label";
  auto* D = ItemAs<TdxReportCellString>(Disabled);
  ASSERT_NE(D, nullptr);
  // The system colour is resolved to plain RGB before the comparison, because the item holds the
  // resolved value. The font colour in the next check is still the symbolic one.
  EXPECT_EQ(D->Color, TColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(D->GetFont()->GetColor(), clGrayText);
  auto* E = ItemAs<TdxReportCellString>(Edit);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetText(), "typed");
  // CellSides is a set of bits, one for each side, so 15 is a full frame and 0 is none.
  EXPECT_EQ(E->CellSides, 15);
  // The edit stands at 100 on the form, yet its item starts at 0. A windowed control gets a host
  // cell of its own that carries the position, and the item fills that cell from its corner.
  EXPECT_EQ(E->BoundsRect.Left, 0) << "the item lies at the origin of its host";
  EXPECT_EQ(ItemOf(Flat)->CellSides, 0);
  EXPECT_EQ(ItemOf(Sizeable)->CellSides, 0) << "printed as it is drawn: bare";
  auto* G = ItemAs<TdxReportCellCheck>(Grayed);
  ASSERT_NE(G, nullptr);
  EXPECT_TRUE(G->GetChecked());
  EXPECT_FALSE(G->GetEnabled());
  EXPECT_EQ(G->GetCheckPos(), 0);
  EXPECT_EQ(G->GetButtonEdgeStyle(), 1);
  EXPECT_EQ(G->GetText(), "Grayed");
  auto* LC = ItemAs<TdxReportCellCheck>(LeftCheck);
  ASSERT_NE(LC, nullptr);
  EXPECT_FALSE(LC->GetChecked());
  // Position 2 puts the check mark on the right of the text, for a left-justified caption; the
  // default alignment above gives 0.
  EXPECT_EQ(LC->GetCheckPos(), 2);
  auto* R = ItemAs<TdxReportCellRadio>(Radio);
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(R->GetChecked());
  auto* C = ItemAs<TdxReportCellString>(Combo);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetText(), "") << "a drop-down list without a selection";
}

// A panel has two bevels and the report cell one border class, so the pair chooses the class. With
// one bevel missing, the other gives a soft border; with both present, the mix decides. For
// example, inner lowered with outer raised gives the bumped border, and the reverse gives the
// etched one.
TEST_F(ContainerTest, PanelBordersFollowTheBevelPairs) {
  struct TCase {
    TPanelBevel Inner, Outer;
    TClass Border;
  };
  const TCase Cases[] = {
      {bvNone, bvLowered, TdxPSCellSunkenSoftBorder::StaticClass()},
      {bvNone, bvRaised, TdxPSCellRaisedSoftBorder::StaticClass()},
      {bvLowered, bvLowered, TdxPSCellSunkenBorder::StaticClass()},
      {bvLowered, bvRaised, TdxPSCellBumpedBorder::StaticClass()},
      {bvRaised, bvLowered, TdxPSCellEtchedBorder::StaticClass()},
      {bvRaised, bvRaised, TdxPSCellRaisedBorder::StaticClass()},
      {bvSpace, bvSpace, TdxPSCellRaisedBorder::StaticClass()},
      {bvLowered, bvNone, TdxPSCellSunkenSoftBorder::StaticClass()},
  };
  std::vector<TPanel*> Panels;
  Integer X = 0;
  for (const TCase& C : Cases) {
    auto* P = Add<TPanel>(Form.get(), X, 0, 40, 40);
    P->SetBevelInner(C.Inner);
    P->SetBevelOuter(C.Outer);
    Panels.push_back(P);
    // Panels 40 wide at a step of 45 leave a gap of 5, so they do not overlap.
    X += 45;
  }
  auto* Plain = Add<TPanel>(Form.get(), 0, 50, 40, 40);
  // With the outer bevel taken away and the inner one left at its default, the panel has no border
  // at all, so no cell side may be drawn.
  Plain->SetBevelOuter(bvNone);
  auto* Single = Add<TPanel>(Form.get(), 50, 50, 40, 40);
  Single->SetBorderStyle(bsSingle);
  Build();
  for (size_t I = 0; I < Panels.size(); ++I) {
    TdxReportVisualItem* It = ItemOf(Panels[I]);
    ASSERT_NE(It, nullptr) << I;
    EXPECT_EQ(It->BorderClass, Cases[I].Border) << "inner " << Cases[I].Inner << " outer " << Cases[I].Outer;
  }
  EXPECT_EQ(ItemOf(Plain)->CellSides, 0);
  // Single leaves its bevels at their defaults. The single border style takes precedence over them
  // and turns the item's border into the etched one.
  EXPECT_EQ(ItemOf(Single)->BorderClass, TdxPSCellEtchedBorder::StaticClass()) << "single border, 3-D";
}

// Bevels map to a set of sides and a border class, shapes to a cell class. Both kinds are built in
// one report and checked through lists that run parallel to their tables.
TEST_F(ContainerTest, BevelsAndShapesTakeTheirCellKinds) {
  struct TBevelCase {
    TBevelShape Shape;
    TBevelStyle Style;
    // The sides as bits: 15 is the whole box, 2 the top line, 4 the right line, and 0 a spacer
    // that takes up room but draws nothing.
    Integer Sides;
    TClass Border;
  };
  const TBevelCase Bevels[] = {
      {bsBox, bsLowered, 15, TdxPSCellSunkenSoftBorder::StaticClass()},
      {bsFrame, bsRaised, 15, TdxPSCellBumpedBorder::StaticClass()},
      {bsTopLine, bsLowered, 2, TdxPSCellRaisedSoftBorder::StaticClass()},
      {bsRightLine, bsRaised, 4, TdxPSCellRaisedBorder::StaticClass()},
      {bsSpacer, bsLowered, 0, TdxPSCellNullBorder::StaticClass()},
  };
  std::vector<TBevel*> BevelControls;
  for (const TBevelCase& C : Bevels) {
    auto* B = Add<TBevel>(Form.get(), 0, Integer(BevelControls.size()) * 20, 50, 15);
    B->SetShape(C.Shape);
    B->SetStyle(C.Style);
    BevelControls.push_back(B);
  }
  struct TShapeCase {
    TShapeType Type;
    TClass Item;
  };
  // The checks after the build refer to rows 0, 1 and 2 by number (rectangle, square, round
  // rectangle), so a change in the order of the rows must be carried over to them.
  const TShapeCase Shapes[] = {
      {stRectangle, TdxReportCellRectangle::StaticClass()}, {stSquare, TdxReportCellSquare::StaticClass()},
      {stRoundRect, TdxReportCellRoundRect::StaticClass()}, {stRoundSquare, TdxReportCellRoundSquare::StaticClass()},
      {stEllipse, TdxReportCellEllipse::StaticClass()},     {stCircle, TdxReportCellCircle::StaticClass()},
  };
  std::vector<TShape*> ShapeControls;
  for (const TShapeCase& C : Shapes) {
    auto* S = Add<TShape>(Form.get(), 100, Integer(ShapeControls.size()) * 30, 80, 25);
    S->SetShape(C.Type);
    ShapeControls.push_back(S);
  }
  // Rectangle without a fill: its item must be transparent and have no content pattern.
  ShapeControls[0]->GetBrush()->SetStyle(bsClear);
  // Square without an outline. The cell still has a border colour, so the brush's red is expected
  // there and the border merges with the fill.
  ShapeControls[1]->GetPen()->SetStyle(psClear);
  ShapeControls[1]->GetBrush()->SetColor(clRed);
  Build();
  for (size_t I = 0; I < BevelControls.size(); ++I) {
    TdxReportVisualItem* It = ItemOf(BevelControls[I]);
    ASSERT_NE(It, nullptr);
    EXPECT_EQ(It->CellSides, Bevels[I].Sides) << I;
    EXPECT_EQ(It->BorderClass, Bevels[I].Border) << I;
    // A bevel shows what lies behind it, so its item must not paint a background, not even for the
    // full box.
    EXPECT_TRUE(It->Transparent);
  }
  for (size_t I = 0; I < ShapeControls.size(); ++I) {
    TdxReportVisualItem* It = ItemOf(ShapeControls[I]);
    ASSERT_NE(It, nullptr);
    EXPECT_EQ(It->ClassType(), Shapes[I].Item) << I;
  }
  auto* Clear = ItemAs<TCustomdxReportCellShape>(ShapeControls[0]);
  EXPECT_TRUE(Clear->GetShapeTransparent());
  EXPECT_EQ(Clear->GetContentPattern(), nullptr);
  auto* NoPen = ItemAs<TCustomdxReportCellShape>(ShapeControls[1]);
  EXPECT_EQ(NoPen->ShapeBorderColor, TColor(ColorToRGB(clRed))) << "a clear pen takes the brush's colour";
  auto* Round = ItemAs<TdxReportCellRoundRect>(ShapeControls[2]);
  // The corner rounding comes from the shorter side of the 80 by 25 shape: 25 / 4 is 6 in whole
  // numbers, where the width would have given 20.
  EXPECT_EQ(Round->EllipseWidth, 25 / 4);
}

// A group box becomes a report group with its children in host cells next to it. A radio group
// becomes a single item that holds the buttons, so the button controls inside it must not be
// visited as children.
TEST_F(ContainerTest, GroupsAndRadioGroupsAreReportGroups) {
  auto* Group = Add<TGroupBox>(Form.get(), 10, 10, 200, 100);
  Group->SetCaption("Options");
  auto* Inside = Add<TCheckBox>(Group, 10, 20, 100, 20);
  auto* Radios = Add<TRadioGroup>(Form.get(), 10, 120, 200, 100);
  Radios->SetCaption("Size");
  Radios->GetItems()->Add("Small");
  Radios->GetItems()->Add("Large");
  Radios->SetItemIndex(1);
  Radios->SetColumns(2);
  Build();
  auto* G = ItemAs<TdxReportGroup>(Group);
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->Caption, "Options");
  EXPECT_TRUE(G->GetShowCaption());
  EXPECT_NE(G->LookAndFeel, nullptr);
  EXPECT_NE(ItemOf(Inside), nullptr);
  // Two steps up from the check box's item: the first parent is the check box's own host, the
  // second is the cell that holds it. That cell must be the one in which the group's item lies.
  EXPECT_EQ(ItemOf(Inside)->GetParent()->GetParent(), G->GetParent()) << "the child's host lies in the group's host";
  auto* R = ItemAs<TdxReportRadioGroup>(Radios);
  ASSERT_NE(R, nullptr);
  ASSERT_EQ(R->ButtonCount(), 2);
  EXPECT_EQ(R->GetItemIndex(), 1);
  EXPECT_EQ(R->ColumnCount, 2);
  // Confirms that the control has created its two button controls. Without them the loop below
  // would run zero times and prove nothing.
  ASSERT_EQ(Radios->ButtonCount(), 2);
  for (Integer I = 0; I < Radios->ButtonCount(); ++I)
    EXPECT_EQ(Link->FindDefinition(Radios->Buttons(I)), nullptr) << "the group's own buttons make no items";
}

// Five ways for a control to be left out: hidden, inside a hidden parent, excluded, invisible, and
// of zero width. The label at the end is the counterpart that must still get an item.
TEST_F(ContainerTest, WhatIsNotProcessedMakesNoItem) {
  auto* Hidden = Add<TPanel>(Form.get(), 0, 0, 100, 100, "HiddenPanel");
  // This edit is put on no list itself. It loses its item because the walk does not go below a
  // hidden parent.
  auto* InHidden = Add<TEdit>(Hidden, 5, 5, 50, 20, "InHidden");
  auto* Excluded = Add<TCheckBox>(Form.get(), 0, 110, 100, 20, "ExcludedCheck");
  auto* Invisible = Add<TLabel>(Form.get(), 0, 140, 100, 20, "InvisibleLabel");
  Invisible->SetVisible(false);
  // Visible and on no list, but 0 pixels wide, which is enough for it to be skipped.
  auto* Empty = Add<TEdit>(Form.get(), 0, 170, 0, 20, "EmptyEdit");
  auto* Kept = Add<TLabel>(Form.get(), 0, 200, 100, 20, "KeptLabel");
  Link->HideComponent(Hidden);
  Link->ExcludeComponent(Excluded);
  // The repeated call is deliberate: a component already on the list must not be added again, as
  // the count below checks.
  Link->ExcludeComponent(Excluded);
  Link->HideComponent(Form.get());
  EXPECT_EQ(Link->GetHiddenComponents()->GetCount(), 1) << "the container itself is never listed";
  EXPECT_EQ(Link->GetExcludedComponents()->GetCount(), 1) << "listed once";
  Build();
  for (TComponent* C : std::initializer_list<TComponent*>{Hidden, InHidden, Excluded, Invisible, Empty})
    EXPECT_EQ(Link->FindDefinition(C), nullptr) << C->GetName();
  EXPECT_NE(Link->FindDefinition(Kept), nullptr);

  // The handler may take back the answer.
  struct THandler : TObject {
    TComponent* Wanted = nullptr;
    void Processed(TdxCustomContainerReportLink*, TComponent* C, bool& A) {
      // The event receives the link's own answer by reference. It is changed for the wanted
      // control alone, so the other controls keep the decision made by the normal rules.
      if (C == Wanted) A = true;
    }
  } H;
  H.Wanted = Invisible;
  Link->OnIsComponentProcessed = decltype(Link->OnIsComponentProcessed)(&H, &THandler::Processed);
  Build();
  EXPECT_NE(Link->FindDefinition(Invisible), nullptr);
  // H is a local variable and the link lives on until the fixture is torn down, so the handler
  // must be taken off before H goes out of scope.
  Link->OnIsComponentProcessed = nullptr;
}

// One call hides the scroll bars and splitters that sit directly on the container, and its
// counterpart brings them back. The edit and the scroll bar nested in a panel must stay untouched.
TEST_F(ContainerTest, StandardUnprintableControlsAreHiddenTogether) {
  // The class registry is shared by the whole process. What was registered beforehand is noted
  // here, so that the end of the test takes out just the classes this test put in.
  const bool Registered[] = {GetClass("TScrollBar") != nullptr, GetClass("TSplitter") != nullptr};
  if (!Registered[0]) RegisterClass(TScrollBar::StaticClass());
  if (!Registered[1]) RegisterClass(TSplitter::StaticClass());
  auto* Bar = Add<TScrollBar>(Form.get(), 0, 0, 100, 16, "Bar");
  auto* Split = Add<TSplitter>(Form.get(), 0, 20, 4, 100, "Split");
  auto* Edit = Add<TEdit>(Form.get(), 10, 20, 80, 20, "Edit");
  auto* Panel = Add<TPanel>(Form.get(), 10, 50, 100, 50, "Panel");
  auto* Nested = Add<TScrollBar>(Panel, 0, 0, 80, 16, "Nested");
  Link->HideStandardControls();
  EXPECT_TRUE(Link->IsComponentHidden(Bar));
  EXPECT_TRUE(Link->IsComponentHidden(Split));
  EXPECT_FALSE(Link->IsComponentHidden(Edit));
  EXPECT_FALSE(Link->IsComponentHidden(Nested)) << "only the container's own children";
  Link->UnhideStandardControls();
  EXPECT_EQ(Link->GetHiddenComponents()->GetCount(), 0);
  if (!Registered[0]) UnRegisterClass(TScrollBar::StaticClass());
  if (!Registered[1]) UnRegisterClass(TSplitter::StaticClass());
}

// The link holds references to controls it does not own. When a control is freed on its own, both
// its definition from the last build and its entry in the excluded list have to go.
TEST_F(ContainerTest, AControlFreedAfterTheBuildIsForgotten) {
  auto* Edit = Add<TEdit>(Form.get(), 10, 20, 80, 20, "Edit");
  Link->ExcludeComponent(Add<TCheckBox>(Form.get(), 10, 50, 80, 20, "Check"));
  Build();
  ASSERT_NE(Link->FindDefinition(Edit), nullptr);
  delete Edit;
  // The check box was handed straight to ExcludeComponent with no variable kept, so it is found
  // again by name in order to free it.
  delete Form->FindComponent("Check");
  EXPECT_EQ(Link->FindDefinition(Edit), nullptr);
  EXPECT_EQ(Link->GetExcludedComponents()->GetCount(), 0);
  // Nothing is asserted about the result. The call has to get through a link whose controls have
  // partly been freed since the build.
  Link->GetImageLists([](TCustomImageList*, void*) {}, nullptr);
}

// A built report is saved to a stream and read into a second link that has no form. Both are then
// painted page by page and compared, so everything the painting needs must have travelled in the
// stream.
TEST_F(ContainerTest, AStoredReportOfTheFormLoadsWithoutItAndPaintsTheSame) {
  // The form is tall on purpose. Rows follow at 58 pixels, so the last one starts near 39 * 58 =
  // 2262 and its panel ends at 2316, inside the 2400, and the report runs over several pages.
  Form->SetBounds(0, 0, 400, 2400);
  for (int I = 0; I < 40; ++I) {
    Add<TLabel>(Form.get(), 10, 10 + I * 58, 100, 16)->SetCaption("Row " + std::to_string(I));
    Add<TEdit>(Form.get(), 120, 8 + I * 58, 200, 22)->SetText("value " + std::to_string(I));
    auto* P = Add<TPanel>(Form.get(), 10, 30 + I * 58, 310, 24);
    P->SetCaption("panel");
  }
  Link->SetActive(true);
  const Integer Pages = Link->GetPageCount();
  // With a single page the test would say nothing about page breaks after loading, so it stops
  // here in that case.
  ASSERT_GT(Pages, 1);
  TMemoryStream M;
  Link->SaveDataToStream(&M);
  // The second link is created with no component, so it cannot quietly read the form again.
  auto* Stored =
      dynamic_cast<TdxCustomContainerReportLink*>(Printer->CreateLink(TdxContainerReportLink::StaticClass(), nullptr, Form.get()));
  ASSERT_NE(Stored, nullptr);
  // Saving leaves the position at the end of the stream, so it is set back before reading.
  M.SetPosition(0);
  Stored->LoadDataFromStream(&M);
  ASSERT_EQ(Stored->GetDataSource(), 1);
  Printer->RebuildReport(Stored);
  ASSERT_EQ(Stored->GetPageCount(), Pages);
  for (Integer P = 0; P < Pages; ++P) {
    SCOPED_TRACE(P);
    TBitmap A, B;
    A.SetSize(300, 390);
    B.SetSize(300, 390);
    Printer->PaintPage(A.Canvas(), P, {0, 0, 300, 390}, {0, 0, 300, 390}, Link);
    Printer->PaintPage(B.Canvas(), P, {0, 0, 300, 390}, {0, 0, 300, 390}, Stored);
    int Differ = 0;
    // The 300 by 390 picture is sampled, not compared in full: 56 rows by 60 columns, or 3360
    // points a page. The steps of 7 and 5 keep the slow pixel reads down, and one differing point
    // fails the page.
    for (Integer Y = 0; Y < 390; Y += 7)
      for (Integer X = 0; X < 300; X += 5) Differ += A.Canvas()->GetPixel(X, Y) != B.Canvas()->GetPixel(X, Y);
    EXPECT_EQ(Differ, 0);
  }
}

// The same handler stays attached in both passes and only the link's support flag changes, so the
// flag alone must decide whether the handler is called.
TEST_F(ContainerTest, ItemsAreCustomDrawnOnlyWhenTheLinkSupportsIt) {
  auto* Edit = Add<TEdit>(Form.get(), 10, 10, 150, 22, "Edit");
  Edit->SetText("drawn by the handler");
  struct THandler : TObject {
    std::vector<TComponent*> Seen;
    void Draw(TdxCustomContainerReportLink*, TCanvas*, TAbstractdxReportCellData*, TComponent* C, bool& Done) {
      Seen.push_back(C);
      // Tells the painting code that the handler has drawn the item and the default drawing is not
      // wanted.
      Done = true;
    }
  } H;
  Link->OnCustomDrawItem = decltype(Link->OnCustomDrawItem)(&H, &THandler::Draw);
  for (bool Supported : {false, true}) {
    H.Seen.clear();
    Link->SetSupportedCustomDraw(Supported);
    // Switching the link off and on again builds the report anew, so that the items are made under
    // the changed flag.
    Link->SetActive(false);
    Link->SetActive(true);
    rptest::TScreenPage Page(816, 1056);
    Printer->PaintPage(Page.Canvas(), 0, {0, 0, 816, 1056}, {0, 0, 816, 1056});
    // Exactly one call for the edit when supported: a second would mean that the item is drawn
    // twice. The handler may be called for other components as well, so the count looks for this
    // one.
    EXPECT_EQ(std::count(H.Seen.begin(), H.Seen.end(), Edit), Supported ? 1 : 0) << Supported;
  }
  Link->OnCustomDrawItem = nullptr;
}

// The events must be reachable through property information, as a form description needs. Setting
// the draw event also has a side effect: it marks the link as modified, but only if the report
// draws through the handler and the handler really changes.
TEST_F(ContainerTest, TheEventsArePublishedAndANewDrawHandlerMarksACustomDrawnLink) {
  for (const char* Name : {"OnCustomDrawItem", "OnGetComponentCaption", "OnGetComponentReportLink", "OnInitializeItem",
                           "OnInitializeItemOptionsPlace", "OnInitializeReportLink", "OnIsComponentProcessed"}) {
    const TPropInfo* P = GetPropInfo(Link, Name);
    ASSERT_NE(P, nullptr) << Name;
    EXPECT_EQ(P->Kind(), tkMethod) << Name;
    EXPECT_TRUE(P->Writable()) << Name;
  }
  struct THandler : TObject {
    void Draw(TdxCustomContainerReportLink*, TCanvas*, TAbstractdxReportCellData*, TComponent*, bool&) {}
  } H;
  // SetMethodProp works with an untyped method, so the typed event is converted once and the same
  // value is used throughout the table. Equal values matter for the case where nothing changes.
  const TMethod Draw = TdxContainerCustomDrawItemEvent(&H, &THandler::Draw).ToMethod();
  struct TCase {
    bool Supported;
    TMethod Before, After;
    bool Modified;
  } const Cases[] = {
      {false, {}, Draw, false},   // the report does not draw through it
      {true, {}, Draw, true},     // a handler comes
      {true, Draw, {}, true},     // the handler goes
      {true, Draw, Draw, false},  // nothing changes
  };
  for (const TCase& C : Cases) {
    Link->SetSupportedCustomDraw(C.Supported);
    SetMethodProp(Link, "OnCustomDrawItem", C.Before);
    // Assigning the starting handler may itself mark the link, so the mark is cleared here and
    // what is read afterwards comes from the second assignment alone.
    Link->SetModified(false);
    SetMethodProp(Link, "OnCustomDrawItem", C.After);
    EXPECT_EQ(Link->GetModified(), C.Modified) << C.Supported << C.Before.Assigned() << C.After.Assigned();
    // The handler must be stored in all four cases, including the one where the link does not
    // support custom drawing and stays unmodified.
    EXPECT_EQ(Link->OnCustomDrawItem.Assigned(), C.After.Assigned());
  }
  Link->OnCustomDrawItem = nullptr;
}

// The form is written as text and read into another form. The hidden and excluded lists are stored
// as component names, so reading has to find the components again in the new form and skip a name
// that has no match.
TEST_F(ContainerTest, TheListsTravelInAFormDescriptionByName) {
  // The names are needed because references in the text are made by name, and the test later finds
  // the copied link by this one.
  Link->SetName("ContainerLink");
  Printer->SetName("Printer");
  Rich->SetName("Rich");
  auto* Panel = Add<TPanel>(Form.get(), 0, 0, 100, 50, "Panel1");
  auto* Check = Add<TCheckBox>(Form.get(), 0, 60, 100, 20, "Check1");
  Link->HideComponent(Panel);
  Link->ExcludeComponent(Check);
  const AnsiString Text = ComponentToText(Form.get());
  EXPECT_NE(Text.find("HiddenComponents"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("ExcludedComponents"), AnsiString::npos);
  EXPECT_NE(Text.find("AggregatedReportLinks"), AnsiString::npos);
  // Read into a form that lacks the check box: its name is dropped.
  // The classes the description names, known to the reader for the test.
  struct TKnown {
    std::vector<TClass> Added;
    explicit TKnown(std::initializer_list<TClass> Classes) {
      for (TClass K : Classes)
        if (!GetClass(K->ClassName())) {
          // A class is added to the registry, and remembered, only when its name is not yet known.
          // The destructor then removes just those, also when an assertion leaves the test early.
          RegisterClass(K);
          Added.push_back(K);
        }
    }
    ~TKnown() {
      for (TClass K : Added) UnRegisterClass(K);
    }
  } Known{TRichEdit::StaticClass(), TPanel::StaticClass(), TCheckBox::StaticClass(),
          TdxComponentPrinter::StaticClass(), TdxContainerReportLink::StaticClass()};
  auto Copy = std::make_unique<TForm>(nullptr);
  // Cuts the check box's object block out of the text. The lazy match runs to the first \"end\"
  // indented by two spaces, which closes a direct child of the form. The link's list still
  // mentions Check1, now without an object of that name.
  const AnsiString Without = std::regex_replace(std::string(Text), std::regex("object Check1: TCheckBox[^]*?\n  end\r?\n"), "");
  // Makes sure the expression did match. If the block were still there, the check on the dropped
  // name would be testing something else.
  ASSERT_EQ(Without.find("Check1: TCheckBox"), AnsiString::npos);
  TextToComponent(Without, Copy.get());
  auto* Read = dynamic_cast<TdxCustomContainerReportLink*>(Copy->FindComponent("ContainerLink"));
  ASSERT_NE(Read, nullptr);
  ASSERT_EQ(Read->GetHiddenComponents()->GetCount(), 1);
  // The reference must lead to the panel of the copy, not to the panel of the form the text was
  // written from.
  EXPECT_EQ(Read->GetHiddenComponents()->GetObjects(0), Copy->FindComponent("Panel1"));
  EXPECT_EQ(Read->GetExcludedComponents()->GetCount(), 0) << "a missing name is dropped";
}

// Two trees over the same controls. The controls tree leaves hidden controls out and shows
// excluded ones unchecked; the hidden-controls tree lists hidden ones unchecked and does not look
// at exclusion, so the excluded box is checked there.
TEST_F(ContainerTest, DesignTreesShowHiddenAndExcludedControls) {
  auto* Hidden = Add<TPanel>(Form.get(), 0, 0, 100, 100, "HiddenPanel");
  Add<TEdit>(Hidden, 5, 5, 50, 20, "InHidden");
  auto* Excluded = Add<TCheckBox>(Form.get(), 0, 110, 100, 20, "ExcludedCheck");
  Excluded->SetCaption("Excluded");
  Link->HideComponent(Hidden);
  Link->ExcludeComponent(Excluded);
  auto* Tree = Add<TTreeView>(Form.get(), 300, 0, 100, 100, "Tree");
  // The tree view is itself a control on the form being listed, so it is hidden to keep it out of
  // the controls tree.
  Link->HideComponent(Tree);
  // Searches the nodes in order for the one whose object points to the component, and returns null
  // when there is none, which some of the checks rely on.
  auto Find = [&](TTreeNodes* N, TComponent* C) -> TdxNodeObject* {
    for (Integer I = 0; I < N->Count(); ++I)
      if (TdxNodeObject* O = dxNodeObject(N->Item(I)); O && O->Component == C) return O;
    return nullptr;
  };
  TTreeNodes* Nodes = Tree->GetItems();
  Link->LoadControlsTree(Nodes);
  EXPECT_EQ(Find(Nodes, Hidden), nullptr) << "a hidden panel is not in the controls tree";
  ASSERT_NE(Find(Nodes, Excluded), nullptr);
  EXPECT_EQ(Find(Nodes, Excluded)->State, 0) << "an excluded check box shows unchecked";
  EXPECT_EQ(Find(Nodes, Excluded)->Caption, "Excluded");
  ASSERT_NE(Find(Nodes, Form.get()), nullptr);
  EXPECT_FALSE(Link->IsComponentEditable(Form.get()));
  // Loads into the same nodes as before. The nodes are looked up again after this call, and no
  // node object from the first tree is used any more.
  Link->LoadHiddenControlsTree(Nodes);
  ASSERT_NE(Find(Nodes, Hidden), nullptr);
  EXPECT_EQ(Find(Nodes, Hidden)->State, 0) << "present, unchecked, in the hidden-controls tree";
  EXPECT_EQ(Find(Nodes, Excluded)->State, 1);
  // The node objects are released explicitly while the tree still exists to lead to them.
  dxFreeNodeObjects(Nodes);
}

// Node states are 0 for unchecked, 1 for checked and 2 for grayed. The test first checks how the
// states are worked out on loading, then clicks through a series of steps and compares the tree
// and the link after each.
TEST_F(ContainerTest, TheControlsTreeChecksAndGraysNodesAsTheyChange) {
  auto* Panel = Add<TPanel>(Form.get(), 0, 0, 200, 100, "Panel");
  auto* A = Add<TEdit>(Panel, 5, 5, 50, 20, "A");
  auto* B = Add<TEdit>(Panel, 5, 30, 50, 20, "B");
  Add<TLabel>(Form.get(), 0, 120, 50, 20, "Other");
  auto* Tree = Add<TTreeView>(Form.get(), 300, 0, 100, 100, "Tree");
  Link->HideComponent(Tree);
  TTreeNodes* Nodes = Tree->GetItems();
  auto NodeOf = [&](TComponent* C) -> TTreeNode* {
    for (Integer I = 0; I < Nodes->Count(); ++I)
      if (TdxNodeObject* O = dxNodeObject(Nodes->Item(I)); O && O->Component == C) return Nodes->Item(I);
    return nullptr;
  };
  // The node is used without a null check, so this may be called only for components that are in
  // the loaded tree.
  auto State = [&](TComponent* C) { return dxNodeObject(NodeOf(C))->State; };
  Link->ExcludeComponent(B);
  // The last argument selects the tree: false loads the controls tree, which follows exclusion,
  // and true the hidden-controls tree, which follows hiding.
  dxContainerTreeLoad(Link, Nodes, false);
  EXPECT_EQ(State(B), 0);
  EXPECT_EQ(State(Panel), 2) << "a checked node with an unchecked descendant loads grayed";
  EXPECT_EQ(State(Form.get()), 2);
  Link->UnexcludeAllComponents();
  dxContainerTreeLoad(Link, Nodes, false);
  // The steps below start from a fully checked tree, so the test ends here if that is not the
  // case.
  ASSERT_EQ(State(Form.get()), 1);

  // One click and the state expected after it. The steps build on each other: each starts from the
  // tree the one before has left, so they cannot be reordered or run singly.
  struct TStep {
    TComponent* Clicked;
    bool Changes;
    Integer Form, Panel, A, B;
    bool AExcluded;
  };
  const TStep Steps[] = {
      {Panel, true, 2, 0, 0, 0, true},   // unchecking the panel unchecks its children, grays the form
      {A, true, 2, 2, 1, 0, false},      // one child back: the panel grayed, the form grayed
      {B, true, 1, 1, 1, 1, false},      // all back: every ancestor checked again
      {Form.get(), false, 1, 1, 1, 1, false},  // the form's own node cannot be toggled
  };
  for (const TStep& S : Steps) {
    // The toggle reports whether it changed anything. For the form's node it must return false and
    // leave the states as they were.
    EXPECT_EQ(dxContainerTreeToggle(Link, NodeOf(S.Clicked), false), S.Changes) << S.Clicked->GetName();
    EXPECT_EQ(State(Form.get()), S.Form) << S.Clicked->GetName();
    EXPECT_EQ(State(Panel), S.Panel) << S.Clicked->GetName();
    EXPECT_EQ(State(A), S.A) << S.Clicked->GetName();
    EXPECT_EQ(State(B), S.B) << S.Clicked->GetName();
    // The click must reach the link at once, not just the picture in the tree. A is followed
    // because it goes both ways: excluded with its panel in the first step and taken back in the
    // second.
    EXPECT_EQ(Link->IsComponentExcluded(A), S.AExcluded) << S.Clicked->GetName();
  }
  // The hidden-controls tree hides what it unchecks.
  dxContainerTreeLoad(Link, Nodes, true);
  // Here the toggle runs on the hidden-controls tree, so unchecking A must put it on the hidden
  // list and not on the excluded one.
  ASSERT_TRUE(dxContainerTreeToggle(Link, NodeOf(A), true));
  EXPECT_TRUE(Link->IsComponentHidden(A));
  // State 1 is applied at the form's node and has to reach A, which lies two levels further down
  // under the panel.
  dxContainerTreeApply(Link, NodeOf(Form.get()), 1, true, true);
  EXPECT_FALSE(Link->IsComponentHidden(A)) << "Check All";
  dxFreeNodeObjects(Nodes);
}

// Two caption rules. A memo caption may have 64 characters; a longer one keeps 63 and gets three
// dots, so 70 become 66 in all. A tree node keeps 252 and the dots, 255 together, and loses its
// accelerator marks: a single ampersand goes, a doubled one becomes one.
TEST_F(ContainerTest, CaptionsAreCutAndCleaned) {
  struct TCase {
    std::string In, Out;
  };
  const TCase Memo[] = {
      {std::string(70, 'a'), std::string(63, 'a') + "..."},
      {std::string(64, 'b'), std::string(64, 'b')},
      {"one\rtwo", "one two"},
  };
  for (const TCase& C : Memo) EXPECT_EQ(dxFirstLineCaption(C.In), C.Out) << C.In;
  const TCase Nodes[] = {
      {std::string(300, 'x'), std::string(252, 'x') + "..."},
      {"&Save && Close", "Save & Close"},
      {"plain", "plain"},
  };
  for (const TCase& C : Nodes) EXPECT_EQ(dxDesignNodeCaption(C.In), C.Out) << C.In;
  auto* Memo70 = Add<TMemo>(Form.get(), 0, 0, 100, 50);
  // Both parts of the rule at once: the second line must not show up in the caption, and the
  // first, 70 characters long, is cut to 63 plus the dots.
  Memo70->GetLines()->SetText(AnsiString(70, 'm') + "\r\nsecond");
  TdxPSCustomProducer* P = Link->GetProducer(Memo70);
  EXPECT_EQ(P->GetCaption(), AnsiString(63, 'm') + "...");
}

// Position in the report is drawing order. A container's host cell holds the container's own item
// first, then the items of its graphic children; windowed children come as nested cells, each with
// an item inside.
TEST_F(ContainerTest, ChildrenAreMadeInOrderUnderTheirContainersItem) {
  auto* Panel = Add<TPanel>(Form.get(), 10, 10, 300, 200, "Panel");
  auto* G1 = Add<TLabel>(Panel, 5, 5, 50, 15, "G1");
  auto* G2 = Add<TLabel>(Panel, 5, 25, 50, 15, "G2");
  auto* W1 = Add<TEdit>(Panel, 60, 5, 50, 20, "W1");
  auto* W2 = Add<TEdit>(Panel, 60, 30, 50, 20, "W2");
  auto* Lonely = Add<TPanel>(Form.get(), 10, 220, 50, 30, "Lonely");
  Build();
  TdxReportCell* Host = ItemOf(Panel)->GetParent();
  // Item 0 is painted first. If the panel's item came later, its background would cover the
  // labels.
  ASSERT_EQ(Host->DataItems(0), ItemOf(Panel)) << "the container's item lies under its children";
  // G1 was added before G2 but ends up after it: G2 has index 1 and G1 index 2.
  EXPECT_EQ(Host->IndexOfItem(ItemOf(G2)), 1) << "graphic children from the last to the first";
  EXPECT_EQ(Host->IndexOfItem(ItemOf(G1)), 2);
  ASSERT_EQ(Host->CellCount(), 2);
  EXPECT_EQ(Host->Cells(0), ItemOf(W1)->GetParent()) << "windowed children in child order";
  EXPECT_EQ(Host->Cells(1), ItemOf(W2)->GetParent());
  // The host takes over the panel's place on the form, so the left edge is the 10 given to Add.
  EXPECT_EQ(Host->BoundsRect.Left, 10);
  ASSERT_NE(ItemOf(Lonely), nullptr) << "a container without children still gets its item";
  EXPECT_EQ(ItemOf(Lonely)->GetParent()->DataItemCount(), 1);
}

// Both sheets hold an edit, and the second sheet is made active. Neither the first sheet nor what
// is on it may get a definition, though both belong to the same page control.
TEST_F(ContainerTest, APageControlPrintsOnlyItsActiveSheet) {
  auto* Pages = Add<TPageControl>(Form.get(), 0, 0, 200, 150);
  TTabSheet* Sheets[2];
  TEdit* Edits[2];
  for (int I = 0; I < 2; ++I) {
    Sheets[I] = new TTabSheet(Form.get());
    Sheets[I]->SetPageControl(Pages);
    Edits[I] = Add<TEdit>(Sheets[I], 5, 5, 80, 20);
  }
  Pages->SetActivePage(Sheets[1]);
  Build();
  EXPECT_EQ(Link->FindDefinition(Sheets[0]), nullptr);
  EXPECT_EQ(Link->FindDefinition(Edits[0]), nullptr);
  EXPECT_NE(Link->FindDefinition(Sheets[1]), nullptr);
  EXPECT_NE(Link->FindDefinition(Edits[1]), nullptr);
}

// Scrolling moves the child controls, so their current position is not their place in the content.
// The build has to add the scroll offset back and make the host as high as the content, not as the
// visible box.
TEST_F(ContainerTest, AScrolledScrollBoxPrintsItsWholeRange) {
  auto* Box = Add<TScrollBox>(Form.get(), 0, 0, 150, 100, "Box");
  auto* Far = Add<TEdit>(Box, 10, 300, 80, 20, "Far");
  auto* Mark = Add<TLabel>(Box, 10, 250, 80, 15, "Mark");
  // The window must exist and the scroll range be worked out before scrolling, or there would be
  // no range to scroll in.
  Box->HandleNeeded();
  Box->UpdateScrollBars();
  Box->ScrollTo({0, 200});
  // Confirms that the position was not cut to a smaller range. The far edit then shows at 300 -
  // 200 = 100, which is the starting point the build must undo.
  ASSERT_EQ(Box->ScrollPos().Y, 200);
  ASSERT_EQ(Far->GetTop(), 100) << "scrolled";
  Build();
  TdxReportCell* BoxHost = ItemOf(Box)->GetParent();
  // The far edit ends at 300 + 20 = 320, so the host has to be at least that high, although the
  // box itself is 100.
  EXPECT_GE(BoxHost->BoundsRect.Height(), 320) << "the host holds the whole scroll range";
  EXPECT_EQ(ItemOf(Far)->GetParent()->BoundsRect.Top, 300) << "the windowed child at its unscrolled place";
  EXPECT_EQ(ItemOf(Mark)->BoundsRect.Top, 250) << "the graphic child at its unscrolled place";
}

// The four place options are bits of one number. The value 5 sets the two height options, and
// switching ShrinkWidth on adds 8, so 13 is written and must come back. The resize questions
// follow from the bits of their direction.
TEST_F(ContainerTest, PlaceOptionsAreStoredInFourBytes) {
  TdxCustomContainerReportLinkOptionsItemPlace O;
  O.SetData(5);
  EXPECT_TRUE(O.GetExpandHeight());
  EXPECT_TRUE(O.GetShrinkHeight());
  EXPECT_FALSE(O.GetExpandWidth());
  EXPECT_FALSE(O.GetShrinkWidth());
  EXPECT_TRUE(O.HasVertResizing());
  EXPECT_FALSE(O.HasHorzResizing());
  TMemoryStream S;
  O.SetShrinkWidth(true);
  O.WriteData(&S);
  EXPECT_EQ(S.GetSize(), 4);
  // Reading starts where writing stopped unless the position is set back.
  S.SetPosition(0);
  TdxCustomContainerReportLinkOptionsItemPlace Back;
  Back.ReadData(&S);
  EXPECT_EQ(Back.GetData(), 13);
}

// The same narrow label is built twice, with AutoSize off and then on. The item keeps the label's
// 20 pixels in the first case and grows to fit the caption in the second.
TEST_F(ContainerTest, AnAutoSizedLabelExpandsToItsText) {
  auto* Label = Add<TLabel>(Form.get(), 10, 10, 20, 16);
  Label->SetAutoSize(false);
  Label->SetCaption("A caption much wider than twenty pixels");
  Build();
  const Integer Fixed = ItemOf(Label)->BoundsRect.Width();
  EXPECT_EQ(Fixed, 20) << "without AutoSize the width stays";
  Label->SetAutoSize(true);
  Label->SetWidth(20);
  Build();
  EXPECT_GT(ItemOf(Label)->BoundsRect.Width(), 60) << "ExpandWidth with AutoSize";
}

// Progress must rise steadily from 0 or more to exactly 100. In the second run the handler asks
// for an abort on its third call, and no further call may come.
TEST_F(ContainerTest, ProgressStaysWithinTheWholeAndAnAbortStops) {
  for (int I = 0; I < 6; ++I) Add<TLabel>(Form.get(), 0, I * 20, 50, 15)->SetCaption("L");
  for (int I = 0; I < 4; ++I) Add<TEdit>(Form.get(), 100, I * 25, 50, 20);
  struct TRecorder : TObject {
    std::vector<double> Seen;
    TCustomdxComponentPrinter* P = nullptr;
    // Zero means no abort; otherwise the number of the call, counted from 1, on which the handler
    // sets the flag.
    size_t AbortAt = 0;
    void Progress(TObject*, TBasedxReportLink*, double V) {
      Seen.push_back(V);
      if (AbortAt && Seen.size() == AbortAt) P->AbortBuilding = true;
    }
  } R;
  R.P = Printer;
  // The printer's option and the handler are set together: the option is the switch for raising
  // this event.
  Printer->Options.Include(cpoGenerateReportProgressEvent);
  Printer->OnGenerateReportProgress = TdxGenerateReportProgressEvent(&R, &TRecorder::Progress);
  Build();
  ASSERT_FALSE(R.Seen.empty());
  for (double V : R.Seen) {
    EXPECT_GE(V, 0);
    EXPECT_LE(V, 100);
  }
  EXPECT_EQ(R.Seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(R.Seen.begin(), R.Seen.end()));
  // The list is emptied so that the count starts again, since the handler compares its length with
  // AbortAt.
  R.Seen.clear();
  R.AbortAt = 3;
  Build();
  EXPECT_EQ(R.Seen.size(), 3u) << "the walk stops at the abort";
  // An aborted build must still clean up after itself; leaving the walk early must not skip the
  // release of the device context.
  EXPECT_EQ(Link->GetScreenDC(), nullptr) << "the screen context is given back";
  // The flag belongs to the printer and would otherwise remain set. The handler is taken off as
  // well, because R is a local variable.
  Printer->AbortBuilding = false;
  Printer->OnGenerateReportProgress = nullptr;
}

// A height of 40000 is beyond 32767, the largest signed 16-bit number. With the Win9x switch on,
// the panel loses its item, but the edit inside must survive and be attached further up.
TEST_F(ContainerTest, OversizedItemsAreDroppedOnlyWhereCoordinatesAre16Bit) {
  auto* Tall = Add<TPanel>(Form.get(), 0, 0, 100, 40000, "Tall");
  auto* Child = Add<TEdit>(Tall, 5, 7, 50, 20, "Child");
  Build();
  EXPECT_NE(ItemOf(Tall), nullptr);
  IsWin9x = true;
  Build();
  EXPECT_EQ(Link->FindDefinition(Tall), nullptr);
  ASSERT_NE(ItemOf(Child), nullptr);
  // The child moves to the next cell up, so the dropped panel's offset is added to its own: 0 + 5
  // = 5 from the left.
  EXPECT_EQ(ItemOf(Child)->GetParent()->BoundsRect.Left, 5) << "moved up by the dropped host's place (0, 0)";
  // The switch is put back for whatever runs after this test.
  IsWin9x = false;
}

// --- the rich edit inside a form ---

class ContainerRichTest : public ContainerTest {
protected:
  // The rich edit comes from the base fixture. It is made visible here, because an invisible
  // control gets no item, and its size of 200 by 60 is what the later height checks count from.
  void SetUp() override {
    ContainerTest::SetUp();
    Rich->SetVisible(true);
    Rich->SetBounds(10, 10, 200, 60);
  }
  // Looked up anew on each call instead of being kept, since several tests build more than once
  // and want the item of the latest build.
  TdxReportCellGraphic* RichItem() { return ItemAs<TdxReportCellGraphic>(Rich); }
};

TEST_F(ContainerRichTest, TheRichEditIsAPictureOfItsText) {
  LoadLines(3);
  Build();
  TdxReportCellGraphic* G = RichItem();
  ASSERT_NE(G, nullptr);
  ASSERT_NE(G->GetImage(), nullptr);
  EXPECT_FALSE(G->Transparent);
  EXPECT_EQ(G->CellSides, 15);
}

// The frame comes from the control's border style and the picture from its text, so changing the
// style must alter the sides and leave the picture in place.
TEST_F(ContainerRichTest, TheItemIsFramedAsTheControlIs) {
  LoadLines(2);
  const struct {
    TBorderStyle Style;
    Integer Sides;
  } Cases[] = {{bsNone, 0}, {bsSingle, 15}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sides);
    Rich->SetBorderStyle(C.Style);
    Build();
    ASSERT_NE(RichItem(), nullptr);
    EXPECT_EQ(RichItem()->CellSides, C.Sides);
    EXPECT_NE(RichItem()->GetImage(), nullptr) << "the picture either way";
  }
}

// Forty lines do not fit into 60 pixels. The picture is first cut at the control, then made again
// with ExpandHeight on and must hold all of the text.
TEST_F(ContainerRichTest, ThePictureIsCutAtTheControlUnlessItExpands) {
  LoadLines(40);
  Build();
  ASSERT_NE(RichItem(), nullptr);
  ASSERT_NE(RichItem()->GetImage(), nullptr);
  const Integer Cut = RichItem()->GetImage()->GetHeight();
  // The limit is 60 + 4 + 2 = 66 pixels, a little above the control's height to leave room for the
  // margins.
  EXPECT_LE(Cut, 60 + 4 + 2) << "at most the control's height and its margins";
  TdxPSCustomContainerItemDefinition* D = Link->FindDefinition(Rich);
  ASSERT_NE(D, nullptr);
  // The option sits on the definition, which exists only after a build. It is set before the
  // picture is asked for, since it decides whether the height is cut.
  D->OptionsPlace->SetExpandHeight(true);
  Link->GetProducer(Rich);
  auto* P = dynamic_cast<TdxPSCustomRichEditProducer*>(Link->GetProducer(Rich));
  ASSERT_NE(P, nullptr);
  std::unique_ptr<TGraphic> Whole = P->CreateImage();
  ASSERT_NE(Whole, nullptr);
  // Four times the cut height is a loose bound that does not depend on exact line heights, but
  // cannot be met by a picture that is still cut.
  EXPECT_GT(Whole->GetHeight(), Cut * 4) << "the whole text";
}

TEST_F(ContainerRichTest, NoTextOrNoWidthGivesNoPicture) {
  Build();
  ASSERT_NE(RichItem(), nullptr);
  EXPECT_EQ(RichItem()->GetImage(), nullptr) << "no text";
  // Text is loaded first, so that the missing width is the one remaining reason for getting no
  // picture.
  LoadLines(2);
  auto* P = dynamic_cast<TdxPSCustomRichEditProducer*>(Link->GetProducer(Rich));
  ASSERT_NE(P, nullptr);
  Rich->SetWidth(0);
  EXPECT_EQ(P->CreateImage(), nullptr) << "no width";
}

// A rich edit that formats nothing after a point: the measuring loop ends
// instead of asking for the same character for ever.
class TStuckRich : public TRichEdit {
  SX_CLASS(TStuckRich, TRichEdit)
public:
  using TRichEdit::TRichEdit;
  // Counts the format requests that were answered without progress. The test sets it back to 0
  // after the build, which may already have made some.
  int Asked = 0;
  void WndProc(TMessage& Message) override {
    // A request without a range tells the control to drop its cached formatting, so there is
    // nothing to read from it and it goes to the base class.
    if (Message.Msg == EM_FORMATRANGE && Message.LParam) {
      auto* R = reinterpret_cast<FORMATRANGE*>(Message.LParam);
      if (R->chrg.cpMin >= 10) {
        ++Asked;
        // The message returns the index of the first character that did not fit. Giving back the
        // starting index says that nothing was formatted, and the collapsed rectangle adds no
        // height.
        Message.Result = R->chrg.cpMin;
        R->rc.Bottom = R->rc.Top;
        return;
      }
    }
    TRichEdit::WndProc(Message);
  }
};

// The text is 200 * 5 = 1000 characters long, so after the first band much of it is left and the
// next request starts past character 10, where the control stops making progress.
TEST_F(ContainerRichTest, AMeasuringBandWithoutProgressEndsTheLoop) {
  auto* Stuck = Add<TStuckRich>(Form.get(), 10, 100, 200, 60, "Stuck");
  AnsiString T;
  for (int I = 0; I < 200; ++I) T += "word ";
  Stuck->GetLines()->SetText(T);
  Build();
  auto* P = dynamic_cast<TdxPSCustomRichEditProducer*>(Link->GetProducer(Stuck));
  ASSERT_NE(P, nullptr);
  Link->FindDefinition(Stuck)->OptionsPlace->SetExpandHeight(true);
  // The build has already measured this control, so the counter starts afresh for the one
  // CreateImage call below.
  Stuck->Asked = 0;
  std::unique_ptr<TGraphic> G = P->CreateImage();
  EXPECT_EQ(Stuck->Asked, 1) << "one band without progress, then the end";
}

// --- the demonstration form ---

class ContainerPictureTest : public ContainerTest {
protected:
  // The positions here are shared with the tests below, which look at fixed pixels of the page
  // worked out from them. Moving a control means working out those pixels again, and the reviewed
  // picture changes too.
  void SetUp() override {
    ContainerTest::SetUp();
    Form->SetBounds(0, 0, 420, 300);
    UseSansFont();
    auto* Title = Add<TLabel>(Form.get(), 12, 10, 200, 18, "Title");
    Title->SetCaption("Customer card");
    Title->GetFont()->SetStyle(TFontStyles{fsBold});
    Add<TLabel>(Form.get(), 12, 40, 60, 16, "NameLabel")->SetCaption("Name:");
    auto* Name = Add<TEdit>(Form.get(), 80, 36, 200, 22, "NameEdit");
    Name->SetText("Ada Lovelace");
    auto* Group = Add<TGroupBox>(Form.get(), 12, 70, 190, 90, "Group");
    Group->SetCaption("Options");
    auto* Mail = Add<TCheckBox>(Group, 10, 20, 160, 20, "Mail");
    Mail->SetCaption("Send mail");
    Mail->SetChecked(true);
    auto* Gray = Add<TCheckBox>(Group, 10, 45, 160, 20, "Gray");
    Gray->SetAllowGrayed(true);
    Gray->SetState(cbGrayed);
    Gray->SetCaption("Grayed");
    auto* Radios = Add<TRadioGroup>(Form.get(), 214, 70, 190, 90, "Radios");
    Radios->SetCaption("Size");
    Radios->GetItems()->Add("Small");
    Radios->GetItems()->Add("Large");
    Radios->SetItemIndex(1);
    auto* Panel = Add<TPanel>(Form.get(), 12, 172, 190, 40, "Panel");
    Panel->SetCaption("A raised panel");
    auto* Shape = Add<TShape>(Form.get(), 214, 172, 80, 40, "Shape");
    Shape->SetShape(stEllipse);
    Shape->GetBrush()->SetColor(clYellow);
    auto* Button = Add<TButton>(Form.get(), 304, 180, 100, 26, "Button");
    Button->SetCaption("OK");
    auto* Memo = Add<TMemo>(Form.get(), 12, 222, 392, 60, "Memo");
    Memo->GetLines()->SetText("A memo with two lines\r\nthe second line");
  }
};

TEST_F(ContainerPictureTest, TheFormPrintsAsItLooks) {
  rptest::TScreenPage Page(containertest::PageWidth, containertest::PageHeight);
  // A fatal failure in a helper ends only the helper. The wrapper ends the test as well, so that
  // no pixels are read from a page that was not painted.
  ASSERT_NO_FATAL_FAILURE(PaintOnePage(Page));
  // Chosen pixels: a grid over the reviewed golden (the report's origin is
  // the page's printable corner).
  ASSERT_NO_FATAL_FAILURE(
      containertest::ExpectGridMatchesGolden(Page.Rgb(), "container-form.png", "form.png", Page.Height(), 37, 41));
  // What the controls show, at the form's place on the page (the report's
  // origin is the printable area's corner, 49 x 50 pixels in).
  const TPoint O{49, 50};
  // Turns form coordinates into page pixels. The point (254, 192) is the middle of the ellipse,
  // 214 + 80 / 2 and 172 + 40 / 2, and (320, 185) lies near the button's corner, away from its
  // centred caption.
  auto At = [&](Integer X, Integer Y) { return Page.Pixel(O.X + X, O.Y + Y); };
  EXPECT_EQ(At(254, 192), ColorToRGB(clYellow)) << "the ellipse's inside";
  EXPECT_EQ(At(320, 185), ColorToRGB(clBtnFace)) << "the button, a picture of its own painting";
  EXPECT_EQ(At(11, 172), RGB(0, 0, 0)) << "the panel's frame, on the line left of it";
  // Counts dark pixels inside the name edit, which spans rows 36 to 57. The columns start at 84,
  // four pixels in from the edit's left side at 80, to stay clear of its frame there.
  int TextInk = 0;
  for (Integer Y = 36; Y < 58; ++Y)
    for (Integer X = 84; X < 180; ++X) TextInk += GetRValue(At(X, Y)) < 100;
  EXPECT_GT(TextInk, 50) << "the edit's text";
}

// Prints to a PDF and examines it from three sides: the file's structure, the page rendered to
// pixels, and the text that can be taken out of it.
TEST_F(ContainerPictureTest, TheFormPrintsThroughTheFilePrinter) {
  sxtest::TScratchDir Dir("container");
  const std::string Pdf = Dir / "form.pdf";
  IsPrinterAvailable(true);
  // The file name has to be set before printing starts, as it is where the output goes.
  PrintDevice()->FileName = Pdf;
  Link->SetActive(true);
  ASSERT_TRUE(Link->Print(false));
  EXPECT_NE(sxtest::RunCommand("qpdf --check " + sxtest::ShellQuote(Pdf) + " 2>&1", nullptr, 60)
                .find("No syntax or stream"),
            std::string::npos);
  // Rendered at 96 dots to the inch, so that a pixel of the picture matches a pixel of the form
  // and the form's coordinates can be used for the strips below.
  const sxtest::TPpm P = sxtest::RenderPdfPage(Pdf, 1, 96, Dir);
  ASSERT_GT(P.Width, 700);
  // When the variable names a directory, the rendered page is copied there for viewing. An unset
  // or empty variable skips this and does not affect the result.
  if (const char* D = std::getenv("SX_SHOTS_DIR"); D && *D)
    std::filesystem::copy_file(Dir / "page1.ppm", std::string(D) + "/container-form-pdf.ppm",
                               std::filesystem::copy_options::overwrite_existing);
  // Check boxes and radio buttons print at their size on the screen, not
  // as a dot of 13 printer dots.
  auto Ink = [&](int X0, int Y0, int X1, int Y1) {
    int N = 0;
    for (int Y = Y0; Y < Y1; ++Y)
      for (int X = X0; X < X1; ++X) {
        const COLORREF C = P.Pixel(X, Y);
        // A point counts as ink when its three channels add up to less than 384, an average below
        // 128. Points outside the picture read as invalid and are not counted.
        N += C != CLR_INVALID && GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 128;
      }
    return N;
  };
  // The left edges of the boxes, where a dot-sized box leaves white.
  EXPECT_GT(Ink(70, 141, 74, 156), 8) << "the checked box of \"Send mail\"";
  EXPECT_GT(Ink(70, 166, 74, 181), 8) << "the grayed box of \"Grayed\"";
  EXPECT_GT(Ink(265, 181, 270, 195), 4) << "the chosen radio button of \"Large\"";
  const std::string Text = sxtest::RunCommand("pdftotext -layout " + sxtest::ShellQuote(Pdf) + " -", nullptr, 60);
  // These strings are found by a text extractor, so they must have been printed as text and not as
  // part of a picture.
  for (const char* S : {"Customer card", "Ada Lovelace", "Options", "Send mail", "Large", "A raised panel",
                        "the second line"})
    EXPECT_NE(Text.find(S), std::string::npos) << S;
}

}  // namespace

namespace {
// A link of no kind of its own: it can be taken into a container's report.
class TPlainLink : public TBasedxReportLink {
  SX_CLASS(TPlainLink, TBasedxReportLink)
public:
  explicit TPlainLink(TComponent* AOwner) : TBasedxReportLink(AOwner) {}
};
}  // namespace

// Follows a plain link through aggregation: what it shares with the container link meanwhile, what
// it may no longer decide, and how it gets its independence back, by being let go or because the
// aggregating link is freed.
TEST_F(ContainerTest, ALinkTakenIntoTheContainersReportFollowsItUntilLetGo) {
  auto* Plain = new TPlainLink(Form.get());
  // Set before the aggregation so that the later attempt to switch it off can be seen to have no
  // effect: the value must still read true.
  Plain->SetUseHeaderBand(true);
  Link->AggregateLink(Plain);
  Plain->SetAggregatingLink(Link);
  EXPECT_TRUE(Plain->IsAggregated());
  EXPECT_EQ(Plain->GetFontPool(), Link->GetFontPool()) << "one font pool for the whole report";
  Plain->SetUseHeaderBand(false);
  EXPECT_TRUE(Plain->GetUseHeaderBand()) << "band options are the aggregating link's business";
  EXPECT_FALSE(Plain->CanChangeTitle());
  EXPECT_FALSE(Plain->CanRebuild(false));
  // The container link already has the plain link inside it, so putting it under the plain link
  // would close a circle.
  Link->SetAggregatingLink(Plain);
  EXPECT_FALSE(Link->IsAggregated()) << "a loop is refused";
  Link->DisaggregateLink(Plain);
  EXPECT_FALSE(Plain->IsAggregated());
  // After release the link must work with its own font pool again and not keep the shared one.
  EXPECT_NE(Plain->GetFontPool(), Link->GetFontPool());

  // A container link aggregated into another finds the outer container as
  // its root, and forgets an aggregating link that is freed.
  auto* Panel = Add<TPanel>(Form.get(), 0, 0, 50, 50);
  auto* Inner = dynamic_cast<TdxCustomContainerReportLink*>(Printer->AddLink(Panel));
  ASSERT_NE(Inner, nullptr);
  Inner->SetAggregatingLink(Link);
  // The inner link prints the panel, but the answer has to come from the top of the chain, where
  // the outer link prints the form.
  EXPECT_EQ(Inner->RootContainer(), Form.get());
  Plain->SetAggregatingLink(Inner);
  // The plain link now points to the inner one. Freeing that must clear the reference, or the
  // plain link would be left with a pointer to a dead object.
  delete Inner;
  EXPECT_FALSE(Plain->IsAggregated());
}
