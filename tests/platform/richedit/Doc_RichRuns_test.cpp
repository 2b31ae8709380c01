// A paragraph's runs, packed: whatever formats and pictures they hold, they
// read back as the runs that were appended.
#include <gtest/gtest.h>

#include <vector>

#include "platform/richedit/RichRuns.h"

namespace {

// Appends Want's runs (each starting where the last ended) and checks that
// every read gives them back.
void ExpectReadsBack(const TRichRuns& Runs, const std::vector<TRichRun>& Want) {
  ASSERT_EQ(Runs.size(), Want.size());
  EXPECT_EQ(Runs.empty(), Want.empty());
  for (std::size_t I = 0; I < Want.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Runs[I], Want[I]);
    EXPECT_EQ(Runs.StartAt(I), Want[I].Start);
  }
  std::vector<TRichRun> Walked(Runs.begin(), Runs.end());
  EXPECT_EQ(Walked, Want);
  if (!Want.empty()) {
    EXPECT_EQ(Runs.front(), Want.front());
    EXPECT_EQ(Runs.back(), Want.back());
  }
}

std::vector<TRichRun> Laid(std::vector<TRichRun> Runs) {
  Integer At = 0;
  for (TRichRun& R : Runs) {
    R.Start = At;
    At += R.Length;
  }
  return Runs;
}

}  // namespace

TEST(TRichRuns, ReadBackWhateverTheFormatIndexesAndPictures) {
  struct TCase {
    const char* Why;
    std::vector<TRichRun> Runs;   // starts are laid back to back
  } const Cases[] = {
      {"none", {}},
      {"small indexes", {{0, 5, 0, -1}, {0, 1, 1, -1}, {0, 70, 0, -1}, {0, 1, 1, -1}}},
      {"an index of 254 still fits a byte", {{0, 3, 254, -1}, {0, 2, 0, -1}}},
      {"255 widens to two bytes", {{0, 3, 7, -1}, {0, 2, 255, -1}, {0, 4, 7, -1}}},
      {"65535 widens to four", {{0, 3, 300, -1}, {0, 2, 65535, -1}, {0, 1, 0x7FFFFFFF, -1}}},
      {"pictures among text", {{0, 4, 2, -1}, {0, 1, 2, 0}, {0, 1, 9, 1}, {0, 6, 2, -1}, {0, 1, 0, 2}}},
      {"pictures before a widening keep their mark",
       {{0, 1, 3, 0}, {0, 2, 1, -1}, {0, 1, 4, 1}, {0, 5, 70000, -1}, {0, 1, 5, 2}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::vector<TRichRun> Want = Laid(C.Runs);
    TRichRuns Runs;
    for (const TRichRun& R : Want) Runs.push_back(R);
    ExpectReadsBack(Runs, Want);
    Runs.shrink_to_fit();
    ExpectReadsBack(Runs, Want);
    const TRichRuns Copy = Runs;     // a document is a value: its runs copy whole
    ExpectReadsBack(Copy, Want);
    TRichRuns Assigned;
    Assigned.push_back({0, 9, 1, 4});
    Assigned = Copy;
    ExpectReadsBack(Assigned, Want);
  }
}

TEST(TRichRuns, ExtendAndTrimMoveOnlyTheLastRunsEnd) {
  TRichRuns Runs;
  Runs.push_back({0, 3, 1, -1});
  Runs.Extend(4);
  ExpectReadsBack(Runs, {{0, 7, 1, -1}});
  Runs.push_back({0, 1, 2, 0});
  Runs.push_back({0, 1, 1, -1});
  ExpectReadsBack(Runs, {{0, 7, 1, -1}, {7, 1, 2, 0}, {8, 1, 1, -1}});
  Runs.TrimLast();   // the one-character run goes
  ExpectReadsBack(Runs, {{0, 7, 1, -1}, {7, 1, 2, 0}});
  Runs.TrimLast();   // the picture goes with its run
  ExpectReadsBack(Runs, {{0, 7, 1, -1}});
  Runs.push_back({0, 1, 3, 1});
  ExpectReadsBack(Runs, {{0, 7, 1, -1}, {7, 1, 3, 1}});
  Runs.TrimLast();
  Runs.TrimLast();
  ExpectReadsBack(Runs, {{0, 6, 1, -1}});
  TRichRuns Empty;
  Empty.TrimLast();   // nothing to trim: no fault
  EXPECT_TRUE(Empty.empty());
}
