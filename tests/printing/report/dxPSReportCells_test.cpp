// The report cell tree: structure, copying, streaming of the container
// (with bad streams refused whole) and drawing of cells and groups.
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>

#include "printing/report/ReportCellsSupport.h"
#include "printing/report/ReportTestSupport.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/ClassRegistry.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSReportDataItems.h"

namespace {

using rptest::TCellsLink;

class ReportCellsTest : public rptest::ReportTest {};

TdxReportGroup* AddGroup(TdxReportCell* AParent, const char* ACaption, TRect R, TClass ALookAndFeel = nullptr) {
  auto* G = new TdxReportGroup(AParent);
  G->Caption = ACaption;
  G->BoundsRect = R;
  if (ALookAndFeel) G->LookAndFeel = G->GetReportCells()->CreateGroupLookAndFeel(ALookAndFeel);
  return G;
}

// Nested cells and groups in each look-and-feel, a header, a footer and an
// overlay.
void BuildReport(TdxReportCells* A) {
  TdxReportCell* Root = A->GetCells();
  Root->BoundsRect = TRect{0, 0, 400, 300};
  auto* C = new TdxReportCell(Root);
  C->BoundsRect = TRect{10, 10, 200, 120};
  C->Transparent = false;
  C->SetColor(clYellow);
  C->Data = 7;
  C->BorderClass = TdxPSCellEtchedBorder::StaticClass();
  auto* G1 = AddGroup(C, "Standard", TRect{5, 5, 150, 60}, TdxPSReportGroupStandardLookAndFeel::StaticClass());
  G1->SetCaptionAlignment(1);
  G1->CaptionTextWidth = 57;
  auto* G2 = AddGroup(G1, "Web inside", TRect{5, 20, 100, 50}, TdxPSReportGroupWebLookAndFeel::StaticClass());
  G2->SetShowCaption(false);
  AddGroup(G2, "Office deepest", TRect{2, 2, 40, 20}, TdxPSReportGroupOfficeLookAndFeel::StaticClass());
  AddGroup(Root, "Null", TRect{210, 10, 390, 120}, TdxPSReportGroupNullLookAndFeel::StaticClass());
  A->HeaderCell()->BoundsRect = TRect{0, 0, 400, 20};
  new TdxReportCell(A->HeaderCell());
  A->FooterCell()->BoundsRect = TRect{0, 0, 400, 30};
  A->AddOverlay()->BoundsRect = TRect{0, 250, 400, 320};
  A->SetShadowDepth(5);
  A->GroupCaptionColor = clRed;
}

TEST_F(ReportCellsTest, ChildListsExistOnlyWhileTheyHoldChildren) {
  TdxReportCell Root(nullptr);
  EXPECT_FALSE(Root.HasCellList());
  auto* C = new TdxReportCell(&Root);
  EXPECT_TRUE(Root.HasCellList());
  delete C;
  EXPECT_FALSE(Root.HasCellList());
  EXPECT_FALSE(Root.HasDataItemList());

  // SetIndex clamps to the list.
  TdxReportItem* Items[3];
  for (auto& I : Items) I = new TAbstractdxReportCellData(&Root);
  Items[0]->SetIndex(100);
  EXPECT_EQ(Items[0]->GetIndex(), 2);
  EXPECT_EQ(Items[1]->GetIndex(), 0);
  Items[0]->SetIndex(-4);
  EXPECT_EQ(Items[0]->GetIndex(), 0);
  Root.ClearDataItems();
  EXPECT_FALSE(Root.HasDataItemList());
}

TEST_F(ReportCellsTest, TopCellsAndAbsoluteBounds) {
  TCellsLink Link;
  TdxReportCells* A = Link.Cells();
  BuildReport(A);
  TdxReportCell* C = A->GetCells()->Cells(0);
  TdxReportCell* Deep = C->Cells(0)->Cells(0)->Cells(0);
  EXPECT_EQ(A->FindCellParent(Deep), C) << "the ancestor right under the root";
  EXPECT_EQ(A->FindCellParent(A->GetCells()), nullptr);
  EXPECT_EQ(Deep->GetAbsoluteBounds(), (TRect{10 + 5 + 5 + 2, 10 + 5 + 20 + 2, 22 + 38, 37 + 18}));
  EXPECT_EQ(A->GetHeight(), 320) << "the overlay reaches below the root";
  EXPECT_EQ(A->GetWidth(), 400);
  A->SetShadowDepth(-5);
  EXPECT_EQ(A->GetShadowDepth(), 0);
  A->SetShadowDepth(6);
  A->ConvertCoords(1, 2);
  EXPECT_EQ(A->GetShadowDepth(), 3);
  EXPECT_EQ(Deep->GetAbsoluteBounds().Left, 5 + 3 + 3 + 1) << "each offset halved, rounded";
}

TEST_F(ReportCellsTest, AssignKeepsEveryChildsClassCaptionAndLookAndFeel) {
  TCellsLink From, To;
  BuildReport(From.Cells());
  // A look-and-feel list of the same shape in the target.
  for (Integer I = 2; I < From.Cells()->GroupLookAndFeelCount(); ++I)
    To.Cells()->CreateGroupLookAndFeel(From.Cells()->GroupLookAndFeels(I)->ClassType(), false);
  To.Cells()->AddOverlay()->Data = 99;
  To.Cells()->Assign(From.Cells());
  EXPECT_EQ(rptest::Dump(To.Cells()->GetCells()), rptest::Dump(From.Cells()->GetCells()));
  auto* G = dynamic_cast<TdxReportGroup*>(To.Cells()->GetCells()->Cells(0)->Cells(0));
  ASSERT_NE(G, nullptr) << "a group stays a group";
  EXPECT_EQ(G->Caption, "Standard");
  EXPECT_EQ(G->CaptionTextWidth, 57) << "the caption's measured width comes along";
  EXPECT_EQ(G->LookAndFeel->GetReportCells(), To.Cells()) << "the target's own look-and-feel";
  EXPECT_EQ(To.Cells()->OverlayCount(), 1) << "the source's overlays replace the target's";

  // A container without overlays leaves the target's alone.
  TCellsLink Bare;
  To.Cells()->Assign(Bare.Cells());
  EXPECT_EQ(To.Cells()->OverlayCount(), 1);
  EXPECT_EQ(To.Cells()->GetCells()->CellCount(), 0);
}

TEST_F(ReportCellsTest, WritingAndReadingBackGivesAnEqualContainer) {
  TCellsLink From, To;
  BuildReport(From.Cells());
  TdxReportCell* C = From.Cells()->GetCells()->Cells(0);
  C->BorderColor = clDefault;
  From.Cells()->SetBorderColor(clGreen);
  const std::string Bytes = rptest::Write(From.Cells());
  rptest::Read(To.Cells(), Bytes);
  EXPECT_EQ(rptest::Dump(To.Cells()), rptest::Dump(From.Cells()));
  // The default border colour is written as the container's colour.
  EXPECT_EQ(To.Cells()->GetCells()->Cells(0)->BorderColor, clGreen);
  EXPECT_EQ(To.Cells()->IndexOfGroupLookAndFeel(To.Cells()->LookAndFeel), 0);
  EXPECT_EQ(rptest::Write(To.Cells()), Bytes) << "written again, the same bytes";

  // Without header or footer cells none come back.
  TCellsLink Plain, Back;
  rptest::Read(Back.Cells(), rptest::Write(Plain.Cells()));
  EXPECT_FALSE(Back.Cells()->HasHeaderCell());
  EXPECT_FALSE(Back.Cells()->HasFooterCell());
  EXPECT_EQ(Back.Cells()->GroupLookAndFeelCount(), 2);
}

TEST_F(ReportCellsTest, AnUnregisteredLookAndFeelReadsAsNull) {
  TCellsLink From, To;
  From.Cells()->CreateGroupLookAndFeel(TdxPSReportGroupOfficeLookAndFeel::StaticClass());
  std::string Bytes = rptest::Write(From.Cells());
  // Same length, so the rest of the stream stays where it was (the office
  // kind writes no more than the null one reads).
  const std::string Name = "TdxPSReportGroupOfficeLookAndFeel", Other = "TdxPSReportGroupXyzxyzLookAndFeel";
  Bytes.replace(Bytes.find(Name), Name.size(), Other);
  rptest::Read(To.Cells(), Bytes);
  ASSERT_EQ(To.Cells()->GroupLookAndFeelCount(), 3);
  EXPECT_EQ(To.Cells()->GroupLookAndFeels(2)->ClassType(), TdxPSReportGroupNullLookAndFeel::StaticClass());
}

// A stream the reader must refuse: the error, and the container left with
// an empty root whatever it held before.
struct TBadStream {
  const char* Name;
  std::function<std::string(const std::string&)> Spoil;
  const char* Message;  // part of the error text; null: any read error
};

std::string ReplaceOnce(std::string S, const std::string& From, const std::string& To) {
  const auto P = S.find(From);
  if (P != std::string::npos) S.replace(P, From.size(), To);
  return S;
}

TEST_F(ReportCellsTest, BadStreamsAreRefusedWhole) {
  TCellsLink From;
  BuildReport(From.Cells());
  const std::string Good = rptest::Write(From.Cells());
  RegisterClass(TdxReportCells::StaticClass());
  struct TUnregister {
    ~TUnregister() { UnRegisterClass(TdxReportCells::StaticClass()); }
  } Unregister;
  const TBadStream Cases[] = {
      {"an unregistered item class", [](const std::string& S) { return ReplaceOnce(S, "TdxReportGroup", "TdxReportGrXup"); },
       "TdxReportGrXup"},
      {"a class that is no report item",
       [](const std::string& S) { return ReplaceOnce(S, "TdxReportGroup", "TdxReportCells"); }, "TdxReportCells"},
      {"cut in the middle", [](const std::string& S) { return S.substr(0, S.size() / 2); }, nullptr},
      {"cut before the settings", [](const std::string& S) { return S.substr(0, S.size() - 3); }, nullptr},
  };
  for (const TBadStream& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCellsLink To;
    BuildReport(To.Cells());
    try {
      rptest::Read(To.Cells(), Case.Spoil(Good));
      ADD_FAILURE() << "read without error";
    } catch (const EReadError& E) {
      if (Case.Message) {
        EXPECT_NE(std::string(E.Message()).find(Case.Message), std::string::npos) << E.Message();
      }
    }
    EXPECT_EQ(To.Cells()->GetCells()->CellCount(), 0);
    EXPECT_EQ(To.Cells()->GetCells()->DataItemCount(), 0);
    EXPECT_FALSE(To.Cells()->HasHeaderCell());
    EXPECT_EQ(To.Cells()->OverlayCount(), 0);
  }
  // Every cut of the stream: an error, never a crash or a half tree.
  for (size_t N = 0; N < Good.size(); N += 7) {
    TCellsLink To;
    EXPECT_THROW(rptest::Read(To.Cells(), Good.substr(0, N)), Exception) << N;
    EXPECT_EQ(To.Cells()->GetCells()->CellCount(), 0);
  }
}

// Bounds lie well inside the int range, each edge and its place in the
// report, so that an item's width and its place on a page cannot overflow.
// One rule for both ends: what the writer writes reads back; beyond, the
// writer refuses the cells before a byte of them, and a stream made by hand
// is refused like any bad value.
TEST_F(ReportCellsTest, BoundsBeyondTheReportsRangeAreNeitherWrittenNorRead) {
  const Integer M = dxMaxReportCoordinate;
  const struct {
    const char* Name;
    TRect Outer, Inner;  // a cell of the root, and a cell inside it
    bool Fits;
  } Cases[] = {
      {"at the limit", {-M, -M, M, M}, {0, 0, 10, 10}, true},
      {"an edge beyond", {0, 0, M + 1, 10}, {0, 0, 10, 10}, false},
      {"a width beyond the int range", {INT_MIN + 16, 0, 1024, 10}, {0, 0, 10, 10}, false},
      {"inside its parent, beyond in the report", {M, 0, M, 10}, {1, 0, 2, 10}, false},
      {"a nested origin brought back inside", {M, 0, M, 10}, {-M, 0, 5 - M, 10}, true},
  };
  // Bounds the writer takes, each found again in the stream by its bytes.
  const TRect OuterMark{101, 102, 103, 104}, InnerMark{201, 202, 203, 204};
  const auto RectBytes = [](const TRect& R) {
    std::string B;
    for (Integer V : {R.Left, R.Top, R.Right, R.Bottom})
      for (int I = 0; I < 4; ++I) B += char(std::uint32_t(V) >> (8 * I));
    return B;
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCellsLink From, To;
    From.Cells()->GetCells()->BoundsRect = TRect{0, 0, 400, 300};
    auto* Outer = new TdxReportCell(From.Cells()->GetCells());
    auto* Inner = new TdxReportCell(Outer);
    Outer->BoundsRect = C.Outer;
    Inner->BoundsRect = C.Inner;
    EXPECT_EQ(From.Cells()->BoundsFit(), C.Fits);
    if (C.Fits) {
      rptest::Read(To.Cells(), rptest::Write(From.Cells()));
      EXPECT_EQ(rptest::Dump(To.Cells()), rptest::Dump(From.Cells()));
      continue;
    }
    TMemoryStream Out;
    try {
      TdxPSDataWriter W(&Out);
      From.Cells()->WriteData(&W);
      ADD_FAILURE() << "written without error";
    } catch (const EWriteError& E) {
      EXPECT_EQ(std::string(E.Message()), "Report item bounds are out of range");
    }
    EXPECT_EQ(Out.GetSize(), 0) << "nothing of the cells written";
    Outer->BoundsRect = OuterMark;
    Inner->BoundsRect = InnerMark;
    std::string Bytes = rptest::Write(From.Cells());
    for (const auto& [Mark, R] : {std::pair{OuterMark, C.Outer}, {InnerMark, C.Inner}}) {
      const size_t At = Bytes.find(RectBytes(Mark));
      ASSERT_NE(At, std::string::npos);
      Bytes.replace(At, 16, RectBytes(R));
    }
    try {
      rptest::Read(To.Cells(), Bytes);
      ADD_FAILURE() << "read without error";
    } catch (const EReadError& E) {
      EXPECT_EQ(std::string(E.Message()), "Report item bounds are out of range");
    }
    EXPECT_EQ(To.Cells()->GetCells()->CellCount(), 0);
  }
}

// A data item's class name that the stream's end cuts short: the part that
// was there is shown in an error box, and the read error passes on as it
// is. Nothing is shown when no byte of the name was there, nor for a
// cell's name or a cut elsewhere.
TEST_F(ReportCellsTest, ADataItemsNameCutShortIsShownAsFarAsItGoes) {
  TApplication App(nullptr);  // message boxes need one
  TCellsLink From;
  new TdxReportCellString(new TdxReportGroup(From.Cells()->GetCells()));
  const std::string Good = rptest::Write(From.Cells());
  const std::string Name = "TdxReportCellString";
  const size_t At = Good.find(Name);  // after the name's tag and length
  const size_t Group = Good.find("TdxReportGroup");
  ASSERT_NE(At, std::string::npos);
  ASSERT_EQ(Good.substr(At - 2, 2), std::string("\x06\x13"));
  // The same name as a long string that promises more than the stream holds.
  std::string Long = Good;
  Long.replace(At - 2, 2, std::string("\x0C\xFF\xFF\x00\x00", 5));
  const struct {
    const char* What;
    std::string Bytes;
    std::string Shown;  // empty: no box
  } Cases[] = {
      {"cut inside the name", Good.substr(0, At + 6), "TdxRep"},
      {"one byte short", Good.substr(0, At + Name.size() - 1), "TdxReportCellStrin"},
      {"a length beyond the stream", Long, Long.substr(At + 3, 255)},
      {"cut before the name's tag", Good.substr(0, At - 2), ""},
      {"cut before the name's length", Good.substr(0, At - 1), ""},
      {"cut right at the name", Good.substr(0, At), ""},
      {"cut after the whole name", Good.substr(0, At + Name.size()), ""},
      {"a cell's name cut", Good.substr(0, Group + 6), ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TDialogScript Script;
    if (!C.Shown.empty()) Script.Then(IDOK);
    TCellsLink To;
    try {
      rptest::Read(To.Cells(), C.Bytes);
      ADD_FAILURE() << "read without error";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), "Stream read error");
    }
    EXPECT_EQ(To.Cells()->GetCells()->CellCount(), 0);
    if (C.Shown.empty()) {
      EXPECT_TRUE(Script.Asked().empty());
      continue;
    }
    ASSERT_EQ(Script.Asked().size(), 1u);
    const TDialogRequest& Box = Script.Asked()[0];
    EXPECT_EQ(Box.Text, C.Shown);
    EXPECT_EQ(Box.Caption, App.GetTitle());
    EXPECT_EQ(Box.Style & MB_ICONMASK, UINT(MB_ICONERROR));
  }
}

TEST_F(ReportCellsTest, DeepNestingStopsAtTheLimit) {
  for (const Integer Depth : {dxMaxReportNesting - 2, dxMaxReportNesting + 10}) {
    SCOPED_TRACE(Depth);
    TCellsLink From, To;
    TdxReportCell* C = From.Cells()->GetCells();
    for (Integer I = 0; I < Depth; ++I) C = new TdxReportCell(C);
    const std::string Bytes = rptest::Write(From.Cells());
    if (Depth < dxMaxReportNesting) {
      rptest::Read(To.Cells(), Bytes);
      EXPECT_EQ(rptest::Dump(To.Cells()->GetCells()), rptest::Dump(From.Cells()->GetCells()));
    } else {
      EXPECT_THROW(rptest::Read(To.Cells(), Bytes), EReadError);
      EXPECT_EQ(To.Cells()->GetCells()->CellCount(), 0);
    }
  }
}

TEST_F(ReportCellsTest, GroupsTakeTheirFrameFromTheLookAndFeel) {
  TCellsLink Link;
  TdxReportCells* A = Link.Cells();
  TdxReportCell* Root = A->GetCells();
  auto* Plain = AddGroup(Root, "", TRect{0, 0, 10, 10});
  EXPECT_EQ(Plain->GetEffectiveLookAndFeel(), A->LookAndFeel) << "the container's default";
  EXPECT_EQ(Plain->GetBorderClass(), TdxPSCellEtchedBorder::StaticClass());
  Plain->SetUseOwnBorderClass(true);
  EXPECT_EQ(Plain->GetBorderClass(), TdxPSCellUltraFlatBorder::StaticClass());
  auto* Outer = AddGroup(Root, "x", TRect{0, 0, 10, 10}, TdxPSReportGroupWebLookAndFeel::StaticClass());
  auto* Inner = AddGroup(Outer, "y", TRect{0, 0, 10, 10});
  EXPECT_EQ(Inner->GetEffectiveLookAndFeel(), Outer->LookAndFeel) << "the nearest group's";
  // The null look-and-feel gives no caption room.
  auto* Null = AddGroup(Root, "z", TRect{0, 0, 10, 10}, TdxPSReportGroupNullLookAndFeel::StaticClass());
  Null->LookAndFeel->CaptionHeight = 20;
  EXPECT_EQ(Null->GetBorderThickness(1), 1);
  auto* Std = AddGroup(Root, "z", TRect{0, 0, 10, 10}, TdxPSReportGroupStandardLookAndFeel::StaticClass());
  Std->LookAndFeel->CaptionHeight = 20;
  EXPECT_EQ(Std->GetBorderThickness(1), 20 + 0);
  EXPECT_EQ(Std->GetBorderThickness(0), 2) << "etched: two lines";
}

}  // namespace
