#include "editor/text/StyleBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

// The bytes a run list stands for.
AnsiString Runs(std::initializer_list<std::pair<char, size_t>> List) {
  AnsiString S;
  for (const auto& [C, N] : List) S.append(N, C);
  return S;
}

// Every read agrees with the plain string it stands for.
void ExpectReadsAs(const TStyleBytes& B, const AnsiString& Want) {
  ASSERT_EQ(B.size(), Want.size());
  EXPECT_EQ(B.empty(), Want.empty());
  EXPECT_EQ(B.Str(), Want);
  EXPECT_TRUE(B == Want);
  for (size_t I = 0; I < Want.size(); I += 1 + Want.size() / 64) EXPECT_EQ(B[I], Want[I]) << "byte " << I;
  if (!Want.empty()) {
    EXPECT_EQ(B.back(), Want.back());
  }
  AnsiString FromRuns;
  B.ForEachRun([&FromRuns](char C, size_t N) { FromRuns.append(N, C); });
  EXPECT_EQ(FromRuns, Want);
}

// The runs as held, neighbours of one style unmerged.
std::vector<std::pair<char, size_t>> RunsOf(const TStyleBytes& B) {
  std::vector<std::pair<char, size_t>> Out;
  B.ForEachRun([&Out](char C, size_t N) { Out.emplace_back(C, N); });
  return Out;
}

}  // namespace

// What a line's styles cost on the heap: nothing for one style over the
// whole line (the imported prose line), a few bytes per run for a
// highlighted line, never more than its bytes for a line of one-character
// runs.
TEST(TStyleBytes, TakesTheHeapOnlyForSeveralStylesAndNeverMoreThanTheBytes) {
  struct TCase {
    const char* Why;
    AnsiString Bytes;
    size_t MaxHeap;
  };
  const TCase Cases[] = {
      {"empty", AnsiString(), 0},
      {"one style over a prose line", AnsiString(70, '\3'), 0},
      {"one style over a very long line", AnsiString(5'000'000, '\7'), 0},
      {"a bold word in a line", Runs({{'\1', 30}, {'\2', 4}, {'\1', 36}}), 32},
      {"runs longer than one length byte", Runs({{'\1', 200'000}, {'\2', 130}, {'\1', 1}}), 32},
      {"one-character runs", AnsiString("\1\2\1\2\1\2\1\2\1\2\1\2", 12), 12 + 16},
      {"a NUL style beside others", Runs({{'\0', 5}, {'\1', 5}}), 32},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStyleBytes B;
    B = C.Bytes;
    ExpectReadsAs(B, C.Bytes);
    EXPECT_LE(B.HeapSize(), C.MaxHeap);
    EXPECT_LE(B.HeapSize(), C.Bytes.empty() ? 0 : C.Bytes.size() + 16);
    const TStyleBytes Copy = B;
    ExpectReadsAs(Copy, C.Bytes);
    TStyleBytes Moved = std::move(B);
    ExpectReadsAs(Moved, C.Bytes);
    EXPECT_EQ(Moved.Take(), C.Bytes);
    EXPECT_TRUE(Moved.empty());
  }
}

// The edits a line's styles go through (typing, deleting, splitting,
// joining, restyling a selection, the parser's resize), each checked
// against the same edit on a plain string; the form held changes under
// them (one style, runs, plain bytes) without a caller seeing it.
TEST(TStyleBytes, EditsActAsOnAPlainString) {
  using TEdit = std::function<void(TStyleBytes&, AnsiString&)>;
  struct TCase {
    const char* Why;
    AnsiString Start;
    TEdit Edit;
  };
  const AnsiString Line = Runs({{'\1', 40}, {'\2', 10}, {'\1', 20}});
  const TCase Cases[] = {
      {"typing the style there", AnsiString(10, '\1'),
       [](TStyleBytes& B, AnsiString& S) { B.insert(4, 3, '\1'), S.insert(4, 3, '\1'); }},
      {"typing another style", AnsiString(10, '\1'),
       [](TStyleBytes& B, AnsiString& S) { B.insert(4, 3, '\5'), S.insert(4, 3, '\5'); }},
      {"a pasted run", Line, [](TStyleBytes& B, AnsiString& S) { B.insert(45, "\3\3\4"), S.insert(45, "\3\3\4"); }},
      {"into nothing", AnsiString(), [](TStyleBytes& B, AnsiString& S) { B.insert(0, "\2\2"), S.insert(0, "\2\2"); }},
      {"deleting the other style", Line, [](TStyleBytes& B, AnsiString& S) { B.erase(40, 10), S.erase(40, 10); }},
      {"deleting to the end", Line, [](TStyleBytes& B, AnsiString& S) { B.erase(30), S.erase(30); }},
      {"deleting everything", AnsiString(9, '\4'), [](TStyleBytes& B, AnsiString& S) { B.erase(0), S.erase(0); }},
      {"a split's left part", Line, [](TStyleBytes& B, AnsiString& S) { B.resize(45), S.resize(45); }},
      {"a split's right part", Line,
       [](TStyleBytes& B, AnsiString& S) { B = B.substr(45), S = S.substr(45); }},
      {"padding with zeros", AnsiString(3, '\6'), [](TStyleBytes& B, AnsiString& S) { B.resize(8), S.resize(8); }},
      {"padding with the same style", AnsiString(3, '\6'),
       [](TStyleBytes& B, AnsiString& S) { B.resize(8, '\6'), S.resize(8, '\6'); }},
      {"a join onto a line of the same style", AnsiString(5, '\2'),
       [](TStyleBytes& B, AnsiString& S) {
         TStyleBytes Next;
         Next = AnsiString(7, '\2');
         B += Next, S += AnsiString(7, '\2');
       }},
      {"a join onto a line of runs", AnsiString(5, '\2'),
       [&Line](TStyleBytes& B, AnsiString& S) {
         TStyleBytes Next;
         Next = Line;
         B += Next, S += Line;
       }},
      {"restyling a selection", Line,
       [](TStyleBytes& B, AnsiString& S) { B.replace(38, 4, "\7\7\7\7"), S.replace(38, 4, "\7\7\7\7"); }},
      {"filling the other style back", Line,
       [](TStyleBytes& B, AnsiString& S) { B.Fill(40, 50, '\1'), std::fill(S.begin() + 40, S.begin() + 50, '\1'); }},
      {"filling part of one style", AnsiString(10, '\1'),
       [](TStyleBytes& B, AnsiString& S) { B.Fill(2, 5, '\3'), std::fill(S.begin() + 2, S.begin() + 5, '\3'); }},
      {"filling the whole line", Line,
       [](TStyleBytes& B, AnsiString& S) { B.Fill(0, 70, '\2'), S.assign(70, '\2'); }},
      {"clearing", Line, [](TStyleBytes& B, AnsiString& S) { B.clear(), S.clear(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStyleBytes B;
    B = C.Start;
    AnsiString S = C.Start;
    C.Edit(B, S);
    ExpectReadsAs(B, S);
    if (S.empty() || S.find_first_not_of(S[0]) == AnsiString::npos) {
      EXPECT_EQ(B.HeapSize(), 0u) << "one style again takes no heap";
    }
  }
}

// Long runs of random edits on lines of a few styles, against a plain
// string: what the table above misses (run lengths over 127, neighbouring
// runs merging after a delete) shows here.
TEST(TStyleBytes, RandomEditsKeepTheBytes) {
  std::mt19937 Rng(84);
  auto Pick = [&Rng](size_t N) { return size_t(Rng() % (N + 1)); };
  for (int Round = 0; Round < 40; ++Round) {
    TStyleBytes B;
    AnsiString S;
    for (int Step = 0; Step < 60; ++Step) {
      const char C = char(Rng() % 3);
      switch (Rng() % 6) {
        case 0: {
          const size_t At = Pick(S.size()), N = 1 + Pick(300);
          B.insert(At, N, C);
          S.insert(At, N, C);
          break;
        }
        case 1: {
          const size_t At = Pick(S.size());
          const AnsiString Ins = Runs({{C, 1 + Pick(5)}, {char(C + 1), 1 + Pick(200)}});
          B.insert(At, Ins);
          S.insert(At, Ins);
          break;
        }
        case 2: {
          const size_t At = Pick(S.size()), N = Pick(S.size() - At);
          B.erase(At, N);
          S.erase(At, N);
          break;
        }
        case 3: {
          const size_t From = Pick(S.size()), To = From + Pick(S.size() - From);
          B.Fill(From, To, C);
          std::fill(S.begin() + std::ptrdiff_t(From), S.begin() + std::ptrdiff_t(To), C);
          break;
        }
        case 4: {
          const size_t N = Pick(S.size() + 200);
          B.resize(N, C);
          S.resize(N, C);
          break;
        }
        default: {
          const size_t At = Pick(S.size()), N = Pick(S.size() - At);
          const AnsiString New(N, C);
          B.replace(At, N, New);
          S.replace(At, N, New);
          break;
        }
      }
      ASSERT_EQ(B.Str(), S) << "round " << Round << " step " << Step;
      ASSERT_LE(B.HeapSize(), S.size() + 16);
    }
    ExpectReadsAs(B, S);
  }
}

TEST(TStyleBytes, OutOfRangeEditsThrowInsteadOfWritingPastTheEnd) {
  TStyleBytes B;
  B = AnsiString(4, '\1');
  EXPECT_THROW(B.insert(5, "\2"), std::out_of_range);
  EXPECT_THROW(B.erase(5, 1), std::out_of_range);
  EXPECT_THROW(B.Fill(2, 5, '\2'), std::out_of_range);
  EXPECT_THROW(B.substr(5), std::out_of_range);
  ExpectReadsAs(B, AnsiString(4, '\1'));
}

// An import builds a long line run by run at its end. Each append must give
// the very runs the whole line assigned at once gives (a copy drops the room
// kept for growth, so it takes as much heap as the line assigned whole),
// lengthen the last run when the next bytes carry its style, switch form
// where the whole line would, and never take more heap than the bytes.
TEST(TStyleBytes, AppendsAtTheEndGiveTheRunsOfTheWholeLine) {
  std::mt19937 Rng(132);
  for (int Round = 0; Round < 30; ++Round) {
    TStyleBytes B;
    AnsiString S;
    // Rounds differ in how long their runs are: one-character runs keep
    // plain bytes, long ones take several length bytes.
    const size_t Longest = Round % 3 == 0 ? 2 : Round % 3 == 1 ? 12 : 20'000;
    for (int Step = 0; Step < 200; ++Step) {
      AnsiString Added;
      for (int Run = 0, Runs = 1 + int(Rng() % 3); Run < Runs; ++Run)
        Added.append(1 + Rng() % Longest, char(Rng() % 4));
      switch (Rng() % 3) {
        case 0: B.insert(B.size(), Added); break;
        case 1: B += [&Added] { TStyleBytes T; T = Added; return T; }(); break;
        default: B.append(Added.size(), Added[0]), Added.assign(Added.size(), Added[0]); break;
      }
      S += Added;
      ASSERT_EQ(B.size(), S.size()) << "round " << Round << " step " << Step;
      ASSERT_LE(B.HeapSize(), S.size() + 16);
    }
    ExpectReadsAs(B, S);
    TStyleBytes Whole, Copy = B;
    Whole = S;
    EXPECT_EQ(Copy.HeapSize(), Whole.HeapSize()) << "round " << Round;
    EXPECT_EQ(RunsOf(B), RunsOf(Whole)) << "round " << Round;
    ExpectReadsAs(Copy, S);
    // Edits after appends see the line as it is.
    B.erase(S.size() / 3, S.size() / 3);
    S.erase(S.size() / 3, S.size() / 3);
    B.insert(B.size(), "\5\5\6");
    S += "\5\5\6";
    ExpectReadsAs(B, S);
  }
}
