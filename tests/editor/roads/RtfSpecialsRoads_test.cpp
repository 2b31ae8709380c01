// What a page shows of RTF's starred groups, escaped line ends, optional
// hyphens, special characters and "\chpgn", on the three roads to a PDF:
// the editor's (imported, exported as RTF, drawn by the rich edit), the
// main window's (the editor's plain lines) and the rich edit's own reading
// (--input-rtf). Each PDF is read back by pdftotext -layout and its lines
// compared with the lines LibreOffice reads from the same RTF (soffice
// --headless --cat, taken once and written here). Skipped where pdftotext
// is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePages.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "tools/HarnessFormats.h"
#include "tools/HarnessRoads.h"

namespace {

namespace fs = std::filesystem;
using sxtest::RunCommand;
using sxtest::ShellQuote;

// The text's lines, each with its blanks of any width made one space and
// trimmed, the empty lines before the first and after the last left out: a
// page's margins and end are no part of what the words read, but an empty
// line between two (two line breaks) is.
std::vector<std::string> Lines(const std::string& Utf8) {
  const WideString W = UTF8Decode(Utf8);
  std::vector<std::string> Out;
  WideString Line;
  bool Blank = false;
  const auto EndLine = [&] {
    if (!Line.empty() || !Out.empty()) Out.push_back(UTF8Encode(Line));
    Line.clear();
    Blank = false;
  };
  for (const char16_t C : W) {
    if (C == u'\n' || C == u'\f' || C == u'\r') {
      EndLine();
    } else if (C == u' ' || C == u'\t' || C == 0xA0 || (C >= 0x2000 && C <= 0x200A)) {
      Blank = !Line.empty();
    } else {
      if (Blank) Line += u' ';
      Blank = false;
      Line += C;
    }
  }
  EndLine();
  while (!Out.empty() && Out.back().empty()) Out.pop_back();
  return Out;
}

struct TRoad {
  const char* Name;
  THarnessInput Input;
};
const TRoad Roads[] = {
    {"the editor's", hiEditor}, {"the main window's", hiMainWindow}, {"the rich edit's own", hiInputRtf}};

struct TCase {
  const char* Rtf;
  std::vector<std::string> Want;  // LibreOffice's lines
  const char* Why;
};

class RtfSpecialsRoads : public ::testing::Test {
protected:
  // Each road's PDF of Rtf, read by pdftotext, shows the lines wanted.
  void ExpectOnEveryRoad(const TCase& C, size_t Index) {
    const fs::path In = Work.Path() / ("case-" + std::to_string(Index) + ".rtf");
    std::ofstream(In) << C.Rtf;
    const fs::path Data = Work.Path() / "data";
    fs::create_directories(Data);
    for (const TRoad& R : Roads) {
      SCOPED_TRACE(R.Name);
      const fs::path Out = Work.Path() / ("case-" + std::to_string(Index) + "-" + std::to_string(&R - Roads) + ".pdf");
      const std::vector<std::string> Files =
          ConvertDocument(&Form, Data.string() + "/", In.string(), R.Input, "pdf", HarnessEngineFormat("pdf"), Out.string());
      ASSERT_EQ(Files.size(), 1u);
      const std::string Text = RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuote(Files[0]) + " - 2>/dev/null", nullptr, 60);
      EXPECT_EQ(Lines(Text), C.Want) << C.Rtf;
    }
  }
  void SetUp() override {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(HarnessEngineFormat("pdf"));
  }
  sxtest::TScratchDir Work{"rtf-specials-roads"};
  TEditorLibrary EditorLibrary;
  TForm Form{nullptr};
};

}  // namespace

TEST_F(RtfSpecialsRoads, EveryRoadReadsTheSpecialsAsLibreOfficeDoes) {
  const TCase Cases[] = {
      {R"({\rtf1 before {\i\*\cs7 lost text} after\par})", {"before lost text after"},
       "a star before a known word, after the group's start, keeps the text"},
      {R"({\rtf1 before {\*\cs7 kept text} after\par})", {"before kept text after"},
       "the same at the group's start"},
      {R"({\rtf1 before {\*\ul under} after\par})", {"before under after"}, "a starred formatting word applies"},
      {R"({\rtf1 before {\*\foo gone text} after\par})", {"before after"},
       "a star before an unknown word at the group's start skips the group"},
      {R"({\rtf1 before {\b\*\foo gone text} after\par})", {"before after"}, "and after the group's start"},
      {R"({\rtf1 before {\b\*\bkmkstart mark} after\par})", {"before after"},
       "a starred destination without text, after the group's start"},
      {R"({\rtf1 foo\'0dbar\'0abaz\par})", {"foo", "bar", "baz"}, "escaped CR and LF break the line"},
      {R"({\rtf1 one\'0d\'0atwo\par})", {"one", "", "two"}, "an escaped CR LF pair breaks twice"},
      // LibreOffice keeps the soft hyphen in its text; it draws none.
      {R"({\rtf1 optional\-hyphen and a\-nother\par})", {"optionalhyphen and another"},
       "optional hyphens in the middle of a line"},
      {R"({\rtf1 line end\-\par next\par})", {"line end", "next"}, "an optional hyphen at a line's end"},
      {R"({\rtf1 a\~b c\_d e\emdash f\endash g\bullet h\lquote i\rquote j\ldblquote k\rdblquote l\par})",
       {"a b c\u2011d e\u2014f\u2013g\u2022h\u2018i\u2019j\u201Ck\u201Dl"},
       "no-break space and hyphen, dashes, bullet and quotes"},
      {R"({\rtf1 Page : \chpgn\par})", {"Page : 1"}, "the page number in the body"},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Why);
    ExpectOnEveryRoad(Cases[I], I);
  }
}
