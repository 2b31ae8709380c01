// Replays the report-cell seeds (containers written with every item class,
// nested groups in each look-and-feel, header, footer, overlays) and
// seeded mutations of them through the fuzz entry. SX_WRITE_SEEDS=dir
// writes the seeds anew from the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Streams.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "printing/report/dxPSShapes.h"
#include "Mutations.h"
#include "support/TestFiles.h"

// Answers 1 when the bytes were read as a report and 0 when they were refused. A broken guarantee
// calls abort, so it ends the whole test process instead of failing one expectation.
int ReportCellsFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

int Feed(const std::string& S) { return ReportCellsFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

std::string Written(TdxReportCells& A) {
  TMemoryStream S;
  {
    // The writer lives in an inner scope so that it is destroyed before the stream's bytes are
    // copied out below.
    TdxPSDataWriter W(&S);
    A.WriteData(&W);
  }
  return std::string(static_cast<const char*>(S.Memory()), std::size_t(S.GetSize()));
}

// Each block fills a container of its own and stores its bytes under a seed name. A change to what
// a block builds changes those bytes, so the checked-in seeds must then be written anew or
// SeedsAreReadWhole fails.
std::vector<std::pair<std::string, std::string>> MadeSeeds() {
  Feed("");  // registers the classes
  std::vector<std::pair<std::string, std::string>> Out;
  {
    TdxReportCells A(nullptr);
    TdxReportCell* Root = A.GetCells();
    Root->BoundsRect = TRect{0, 0, 4800, 9600};
    auto* G = new TdxReportGroup(Root);
    G->Caption = "Group";
    G->LookAndFeel = A.CreateGroupLookAndFeel(TdxPSReportGroupWebLookAndFeel::StaticClass());
    auto* Inner = new TdxReportGroup(G);
    Inner->LookAndFeel = A.CreateGroupLookAndFeel(TdxPSReportGroupOfficeLookAndFeel::StaticClass());
    auto* S = new TdxReportCellString(Inner);
    S->SetText("text");
    S->SetSortOrder(1);
    new TdxReportCellBox(Root);
    A.HeaderCell()->BoundsRect = TRect{0, 0, 4800, 300};
    A.FooterCell();
    A.AddOverlay();
    Out.emplace_back("groups", Written(A));
  }
  {
    TdxReportCells A(nullptr);
    TdxReportCell* Root = A.GetCells();
    auto* I = new TdxReportCellImage(Root);
    TBitmap B;
    B.SetSize(4, 3);
    I->SetImage(&B);
    auto* Gr = new TdxReportCellGraphic(Root);
    Gr->SetImage(&B);
    auto* Sh = new TdxReportCellRoundRect(Root);
    Sh->ContentPattern = TdxPSSolidFillPattern::StaticClass();
    new TdxReportCellCircle(Root);
    Out.emplace_back("items", Written(A));
  }
  {
    TdxReportCells A(nullptr);
    TdxReportCell* Root = A.GetCells();
    auto* R = new TdxReportRadioGroup(Root);
    R->Add("a");
    // One button is checked and its neighbour is not, so the seed holds both states.
    R->Add("b")->SetChecked(true);
    auto* K = new TdxReportCheckGroup(Root);
    K->GetGlyph()->SetSize(6, 2);
    K->Add("c");
    new TdxReportCellCheckImage(Root);
    new TdxReportCellExpandButtonEx(Root);
    Out.emplace_back("buttons", Written(A));
  }
  return Out;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_report_cells_fuzzer";
  // The iterator promises no order and throws when the folder is missing.
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

}  // namespace

TEST(ReportCellsFuzz, SeedsAreReadWhole) {
  const auto Made = MadeSeeds();
  // Writing comes before Seeds() reads the folder, so a run pointed at the seed folder itself is
  // already compared with the new files. An empty variable counts as unset.
  if (const char* D = std::getenv("SX_WRITE_SEEDS"); D && *D)
    for (const auto& [Name, Bytes] : Made) std::ofstream(std::filesystem::path(D) / Name, std::ios::binary) << Bytes;
  const auto Files = Seeds();
  ASSERT_GE(Files.size(), 3u);
  for (const auto& [Name, Bytes] : Made) {
    // Seeds are matched by content, not by file name, and extra files in the folder are accepted.
    EXPECT_NE(std::find(Files.begin(), Files.end(), Bytes), Files.end()) << Name << ": the checked-in seed is stale";
    EXPECT_EQ(Feed(Bytes), 1) << Name;
  }
  EXPECT_EQ(Feed(""), 0);
}

TEST(ReportCellsFuzz, SeededMutationsEndCleanly) {
  // Each seed gets 300 mutated copies, and stray tags are drawn from 0 to 20. One random sequence
  // runs through all seeds, so adding a seed changes the edits of those after it. The answer is
  // dropped because a mutation may be read or refused.
  FeedBinaryMutations(Seeds(), 20261213, 300, 21, [](const std::string& S) { Feed(S); });
}

// The inputs the fuzzer stopped on, kept beside the seeds: a cell placed
// where the window origin cannot follow it (the int range's far end) is on
// no page and the rest is drawn.
TEST(ReportCellsFuzz, FindingsEndCleanly) {
  const auto Findings = sxtest::ReadFindings("sx_report_cells_fuzzer");
  // The count is exact, so a new finding file needs this number raised with it.
  ASSERT_EQ(Findings.size(), 2u);
  for (const auto& [Name, B] : Findings) {
    SCOPED_TRACE(Name);
    Feed(B);
  }
}
