// Replays the stored-report seeds (reports a link of rows saved: a short
// one, a wide one with a title, one saved again from storage with no
// component) and seeded mutations of them through the fuzz entry, with the
// printing system started as the program starts it. SX_WRITE_SEEDS=dir
// writes the seeds anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mutations.h"
#include "support/TestFiles.h"
#include "printing/report/dxPSReportDataItems.h"
#include "tests/printing/links/LinksTestSupport.h"

int StoredReportFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {

using linktest::TRowsLink;
using linktest::TRowsSource;

int Feed(const std::string& S) { return StoredReportFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

std::string Bytes(TMemoryStream& M) { return std::string(static_cast<const char*>(M.Memory()), std::size_t(M.GetSize())); }

class StoredReportFuzz : public linktest::LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    UseTestPreview();
    RegisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
  }
  void TearDown() override {
    UnregisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
    LinksTest::TearDown();
  }
  std::string Saved(TRowsSource* Source) {
    auto* L = dynamic_cast<TRowsLink*>(Printer->CreateLink(TRowsLink::StaticClass(), Source, Form.get()));
    Printer->RebuildReport(L);
    TMemoryStream M;
    L->SaveDataToStream(&M);
    return Bytes(M);
  }
  // The seeds as the links save them: name and bytes.
  std::vector<std::pair<std::string, std::string>> MadeSeeds() {
    std::vector<std::pair<std::string, std::string>> Out;
    auto* Short = new TRowsSource(Form.get());
    Short->SetName("Short");
    Short->Rows = 12;
    Out.emplace_back("rows.rps", Saved(Short));
    auto* Wide = new TRowsSource(Form.get());
    Wide->SetName("Wide");
    Wide->Rows = 6;
    Wide->Wide = true;
    Wide->OddColor = clTeal;
    {
      auto* L = dynamic_cast<TRowsLink*>(Printer->CreateLink(TRowsLink::StaticClass(), Wide, Form.get()));
      L->GetReportTitle()->SetText("Rows, wide");
      L->GetReportDocument()->SetCaption("A wide report");
      Printer->RebuildReport(L);
      TMemoryStream M;
      L->SaveDataToStream(&M);
      Out.emplace_back("wide-titled.rps", Bytes(M));
    }
    {
      TMemoryStream M;
      M.WriteBuffer(Out.front().second.data(), Integer(Out.front().second.size()));
      auto* Stored = dynamic_cast<TRowsLink*>(Printer->CreateLink(TRowsLink::StaticClass(), nullptr, Form.get()));
      Stored->LoadDataFromStream(&M);
      Printer->RebuildReport(Stored);
      TMemoryStream Again;
      Stored->SaveDataToStream(&Again);
      Out.emplace_back("nil-component.rps", Bytes(Again));
    }
    return Out;
  }
};

// The seeds, and with AndFindings the inputs the fuzzer stopped on too.
std::vector<std::string> Seeds(bool AndFindings = true) {
  std::vector<std::string> Out;
  const auto Dir = std::filesystem::path(SX_SOURCE_DIR) / "tests/fuzz/seeds/sx_stored_report_fuzzer";
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    if (AndFindings || !sxtest::IsFinding(E.path())) Out.push_back(sxtest::ReadFile(E.path()));
  return Out;
}

TEST_F(StoredReportFuzz, SavedReportsBuildAndDamagedOnesAreRefused) {
  const auto Made = MadeSeeds();
  if (const char* D = std::getenv("SX_WRITE_SEEDS"); D && *D)
    for (const auto& [Name, S] : Made) std::ofstream(std::filesystem::path(D) / Name, std::ios::binary) << S;
  for (const auto& [Name, S] : Made) {
    EXPECT_LT(S.size(), 8192u) << Name << ": a seed stays small";
    EXPECT_EQ(Feed(S), 1) << Name;
  }
  const auto Files = Seeds(false);
  ASSERT_GE(Files.size(), 3u);
  for (const std::string& S : Files) EXPECT_EQ(Feed(S), 1) << "a checked-in seed builds";
  // Refused before the build, and failing in it.
  const std::string Good = Made.front().second;
  std::string Version2 = Good;
  Version2[36 + 1] = 2;
  for (const std::string& S : {std::string(), Good.substr(0, 40), Version2, Good.substr(0, Good.size() / 2)})
    EXPECT_EQ(Feed(S), 0) << S.size() << " bytes";
}

// Cut inside a data item's class name: its part is shown before the
// file's fault, and the link goes back to its component.
TEST_F(StoredReportFuzz, ANameCutShortIsShownBeforeTheFault) {
  auto* Source = new TRowsSource(Form.get());
  Source->SetName("Source");
  Source->Rows = 2;
  auto* L = dynamic_cast<TRowsLink*>(Printer->CreateLink(TRowsLink::StaticClass(), Source, Form.get()));
  Printer->RebuildReport(L);
  new TdxReportCellString(L->GetReportCells()->GetCells()->Cells(0));
  TMemoryStream M;
  L->SaveDataToStream(&M);
  const std::string WithItem = Bytes(M);
  const std::size_t At = WithItem.rfind("TdxReportCellString");
  ASSERT_NE(At, std::string::npos);
  EXPECT_EQ(Feed(WithItem.substr(0, At + 4)), 0);
}

// The inputs the fuzzer stopped on, kept beside the seeds: a stored report
// too wide to cut into pages, whose build and save again ended the
// process (now its build fails with its message and the link goes back to
// its component), and one whose stored break candidates are out of order
// (the pagination read before its list). Each ends as the entry allows.
TEST_F(StoredReportFuzz, FindingsEndCleanly) {
  const auto Findings = sxtest::ReadFindings("sx_stored_report_fuzzer");
  ASSERT_GE(Findings.size(), 2u);
  for (const auto& [Name, S] : Findings) {
    SCOPED_TRACE(Name);
    const int Built = Feed(S);
    if (Name == "finding_too_wide_to_paginate.rps") {
      EXPECT_EQ(Built, 0);
    }
  }
}

TEST_F(StoredReportFuzz, SeededMutationsEndCleanly) {
  int Built = 0, Refused = 0;
  FeedBinaryMutations(Seeds(), 20261212, 200, 16, [&](const std::string& S) { (Feed(S) ? Built : Refused)++; });
  // The mutations reach both ends: reports that still build, and refusals.
  EXPECT_GT(Built, 0);
  EXPECT_GT(Refused, 0);
}

}  // namespace
