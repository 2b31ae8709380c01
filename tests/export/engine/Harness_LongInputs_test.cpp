// Inputs whose conversion once took time that grew with the square of their
// size, on the batch road: each now finishes far inside a limit that the
// square would have run past by minutes, and keeps all of its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include "export/HarnessRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& Piece, int Count) {
  std::string S;
  S.reserve(Piece.size() * std::size_t(Count));
  for (int I = 0; I < Count; ++I) S += Piece;
  return S;
}

std::string Rtf(const std::string& Body) { return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + Body + "}"; }

// Hebrew and Latin words taking turns on one line: the editor writes each
// word as a run of its own charset, runs the rich edit shapes as one.
std::string BidiWords(int Count) {
  const std::string Hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";   // shalom
  std::string S;
  for (int I = 0; I < Count; ++I) S += (I % 2 ? Hebrew : std::string("beta")) + " ";
  return S + "\n";
}

struct TCase {
  const char* Name;
  const char* Extension;
  std::function<std::string()> Input;
  const char* Format;
  char Letter;     // a letter the output holds once for each of the input's
  int Letters;
};

const TCase Cases[] = {
    // Each line's TAB looks up at the lines above for a smart TAB's column;
    // the blanks after it go when the line ends, so no line above reaches it.
    {"tab_each_line", "rtf", [] { return Rtf(Repeat("q\\tab\\par ", 200000)); }, "rtf", 'q', 200000},
    // Each TAB went into the line by itself, which looked over the whole line.
    {"tabs_in_one_line", "rtf", [] { return Rtf(Repeat("q\\tab ", 64000) + "\\par "); }, "rtf", 'q', 64000},
    {"bidi_words", "txt", [] { return BidiWords(100000); }, "svg", 0, 0},
};

}  // namespace

TEST(THarnessLongInputs, FinishInTimeInProportionToTheirSize) {
  sxtest::TScratchDir Dir("longinputs");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const fs::path In = Dir.Path() / (std::string(C.Name) + "." + C.Extension);
    std::ofstream(In, std::ios::binary) << C.Input();
    const fs::path Out = Dir.Path() / (std::string(C.Name) + "." + C.Format);
    const auto R = sxtest::RunConvertHarness(In.string(), C.Format, Out.string(), sxtest::THarnessInput::Editor, 120);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_FALSE(R.Files.empty());
    if (C.Letter) {
      const std::string Text = sxtest::ReadFile(R.Files.front());
      EXPECT_EQ(std::count(Text.begin(), Text.end(), C.Letter), C.Letters);
    }
  }
}
