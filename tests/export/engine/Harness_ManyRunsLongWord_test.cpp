// Two inputs whose conversion once grew with the square of their size, on
// every road through the editor's import and the rich edit: one paragraph
// of 40,000 words each in another look (the editor's style table overflows,
// and each run went into the line by decoding and encoding all of the
// line's styles), and one Arabic word of 64,000 letters (the rich edit
// shaped the rest of the word again on every page). Each conversion ends
// far inside its limit and keeps every character, as an outside reader
// (pdftotext, an HTML parser) reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "support/ScratchDir.h"
#include "support/HtmlPageText.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using sxtest::RunCommand;
using sxtest::THarnessInput;

const char* const Python = "/usr/bin/python3";


constexpr int StyledWords = 40000;
constexpr int WordLetters = 64000;

// Word I is "w<I>w" in font I % 64 at one of nine sizes: no two words side
// by side look alike, and the paragraph has 576 looks, more than the
// editor's style table holds.
std::string StyledRunsRtf() {
  std::string S = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  const char* const Faces[] = {"Arial", "Times New Roman", "Courier New", "Tahoma"};
  for (int F = 0; F < 64; ++F) S += "{\\f" + std::to_string(F) + "\\fswiss " + Faces[F % 4] + " " + std::to_string(F) + ";}";
  S += "}\\pard ";
  for (int I = 0; I < StyledWords; ++I)
    S += "{\\f" + std::to_string(I % 64) + "\\fs" + std::to_string(16 + 2 * (I / 64 % 9)) + " w" + std::to_string(I) + "w }";
  return S + "\\par }";
}

// Letters that join on both sides, so the word is one shaping throughout.
const char16_t Letters[] = {u'\u0628', u'\u062A', u'\u0633', u'\u0645', u'\u0646'};

std::string LongWordRtf() {
  std::string S = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Arial;}}\\pard\\rtlpar\\f0 {\\rtlch ";
  for (int I = 0; I < WordLetters; ++I) S += "\\u" + std::to_string(int(Letters[I % 5])) + "?";
  return S + "}\\par }";
}

// What is wrong with the words read: "" when each word is there once.
std::string MissingWords(const std::string& Text) {
  std::vector<int> Seen(StyledWords, 0);
  std::istringstream In(Text);
  int Other = 0;
  for (std::string W; In >> W;) {
    if (W.size() < 3 || W.front() != 'w' || W.back() != 'w' ||
        W.find_first_not_of("0123456789", 1) != W.size() - 1) {
      ++Other;
      continue;
    }
    const int I = std::stoi(W.substr(1));
    if (I < StyledWords) ++Seen[std::size_t(I)];
  }
  std::ostringstream Out;
  int Wrong = 0;
  for (int I = 0; I < StyledWords; ++I)
    if (Seen[std::size_t(I)] != 1 && Wrong++ < 5) Out << "w" << I << "w read " << Seen[std::size_t(I)] << " times; ";
  if (Wrong) Out << Wrong << " words wrong, " << Other << " other words";
  return Out.str();
}

// What is wrong with the letters read: "" when each is there as often as
// the word has it.
std::string MissingLetters(const std::string& Utf8) {
  std::map<char32_t, int> Count;
  for (std::size_t I = 0; I + 1 < Utf8.size(); ++I) {
    const auto B0 = static_cast<unsigned char>(Utf8[I]), B1 = static_cast<unsigned char>(Utf8[I + 1]);
    if ((B0 & 0xE0) == 0xC0 && (B1 & 0xC0) == 0x80) ++Count[char32_t(((B0 & 0x1F) << 6) | (B1 & 0x3F))];
  }
  std::ostringstream Out;
  for (char16_t L : Letters)
    if (Count[L] != WordLetters / 5) Out << "U+" << std::hex << int(L) << std::dec << " read " << Count[L] << " times; ";
  return Out.str();
}

struct TRoad {
  const char* Name;
  const char* Format;
  THarnessInput Input;
};

// The editor's import and HTML export; the batch (the editor's import, its
// RTF, the rich edit, the engine); the rich edit reading the file itself.
const TRoad Roads[] = {
    {"editor import, HTML", "html", THarnessInput::Editor},
    {"batch, PDF", "pdf", THarnessInput::Editor},
    {"rich edit, PDF", "pdf", THarnessInput::InputRtf},
};

}  // namespace

TEST(THarnessLongInputs, ManyStyledRunsAndALongWordKeepEveryCharacterOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext") || !fs::exists(Python)) GTEST_SKIP() << "pdftotext or python3 missing";
  sxtest::TScratchDir Dir("manyruns");
  struct TInput {
    const char* Name;
    std::string Rtf;
    std::function<std::string(const std::string&)> Check;
  };
  const TInput Inputs[] = {{"styled_runs", StyledRunsRtf(), MissingWords}, {"long_word", LongWordRtf(), MissingLetters}};
  for (const TInput& In : Inputs) {
    const fs::path File = Dir.Path() / (std::string(In.Name) + ".rtf");
    std::ofstream(File, std::ios::binary) << In.Rtf;
    for (const TRoad& Road : Roads) {
      SCOPED_TRACE(std::string(In.Name) + " on " + Road.Name);
      const fs::path Out = Dir.Path() / (std::string(In.Name) + "-" + std::to_string(&Road - Roads) + "." + Road.Format);
      // A hang guard: the conversions take seconds.
      const auto R = sxtest::RunConvertHarness(File.string(), Road.Format, Out.string(), Road.Input, 600);
      ASSERT_EQ(R.Status, 0) << R.Error;
      ASSERT_FALSE(R.Files.empty());
      const std::string Q = sxtest::HarnessQuote(R.Files.front());
      const std::string Text =
          std::string(Road.Format) == "html"
              ? sxtest::HtmlPageText(R.Files.front(), "utf-8", 120)
              : RunCommand("/usr/bin/pdftotext -enc UTF-8 " + Q + " -", nullptr, 120);
      EXPECT_EQ(In.Check(Text), "");
    }
  }
}
