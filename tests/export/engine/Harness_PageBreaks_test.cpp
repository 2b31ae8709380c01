// Page breaks on the rich-edit road (--input-rtf) to PDF: every page's words
// as LibreOffice shows the same document (read back with pdftotext, pages
// counted with pdfinfo). The one place we differ: page breaks with nothing
// after them open no blank last pages, where the office suite shows them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using sxtest::RunCommand;

using TPages = std::vector<std::string>;   // each page's words, joined by blanks

struct TCase {
  const char* Name;
  const char* Rtf;
  TPages Pages;
  int BlankPages = 0;   // the office suite adds as many blank pages after the last text
};

const TCase Cases[] = {
    {"last", "{\\rtf1\\ansi a\\page b\\page c}", {"a", "b", "c"}},
    {"lastpar", "{\\rtf1\\ansi a\\page b\\page c\\par}", {"a", "b", "c"}},
    {"lastword", "{\\rtf1\\ansi a\\page b\\page cd}", {"a", "b", "cd"}},
    {"one", "{\\rtf1\\ansi a\\page b}", {"a", "b"}},
    {"first", "{\\rtf1\\ansi \\page a}", {"", "a"}},
    {"sect", "{\\rtf1\\ansi a\\sect b\\sect c}", {"a", "b", "c"}},
    {"sectend", "{\\rtf1\\ansi a\\sect b\\sect}", {"a", "b"}},
    {"pagebb", "{\\rtf1\\ansi a\\par\\pard\\pagebb b\\par\\pard\\pagebb c}", {"a", "b", "c"}},
    {"pagebbfirst", "{\\rtf1\\ansi\\pard\\pagebb a\\par b}", {"a", "b"}},
    // A page break cannot split a cell: it breaks nothing there.
    {"cell", "{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000 a\\page b\\cell c\\cell\\row\\pard d}", {"ab d c"}},
    // Breaks with nothing after them open no page.
    {"endpage", "{\\rtf1\\ansi a\\page b\\page}", {"a", "b"}, 1},
    {"endpagepar", "{\\rtf1\\ansi a\\page b\\page\\par}", {"a", "b"}, 1},
    {"endpages", "{\\rtf1\\ansi a\\page b\\page\\page}", {"a", "b"}, 2},
    {"endline", "{\\rtf1\\ansi a\\page b\\line}", {"a", "b"}},
    {"single", "{\\rtf1\\ansi c}", {"c"}},
};

std::string Words(const std::string& Text) {
  std::istringstream S(Text);
  std::string Out;
  for (std::string W; S >> W;) Out += (Out.empty() ? "" : " ") + W;
  return Out;
}

// pdftotext ends every page with a form feed.
TPages PdfPages(const fs::path& Pdf) {
  const std::string Text = RunCommand("/usr/bin/pdftotext -enc UTF-8 " + sxtest::HarnessQuote(Pdf.string()) + " -");
  TPages Pages;
  std::size_t From = 0;
  for (std::size_t Ff; (Ff = Text.find('\f', From)) != std::string::npos; From = Ff + 1)
    Pages.push_back(Words(Text.substr(From, Ff - From)));
  return Pages;
}

int PdfInfoPages(const fs::path& Pdf) {
  std::istringstream Info(RunCommand("/usr/bin/pdfinfo " + sxtest::HarnessQuote(Pdf.string())));
  for (std::string L; std::getline(Info, L);)
    if (L.rfind("Pages:", 0) == 0) return std::stoi(L.substr(6));
  return -1;
}

class THarnessPageBreaks : public ::testing::Test {
protected:
  fs::path Write(const TCase& C) {
    const fs::path P = Dir / (std::string(C.Name) + ".rtf");
    std::ofstream(P, std::ios::binary) << C.Rtf;
    return P;
  }
  sxtest::TScratchDir Scratch{"pagebreaks"};
  const fs::path& Dir = Scratch.Path();
};

}  // namespace

TEST_F(THarnessPageBreaks, EveryPageKeepsItsTextOnTheRichEditRoad) {
  if (!fs::exists("/usr/bin/pdftotext") || !fs::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + ": " + C.Rtf);
    const fs::path In = Write(C), Out = Dir / (std::string(C.Name) + ".pdf");
    const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), sxtest::THarnessInput::InputRtf, 120);
    ASSERT_EQ(R.Status, 0) << R.Error;
    EXPECT_EQ(PdfInfoPages(Out), int(C.Pages.size()));
    EXPECT_EQ(PdfPages(Out), C.Pages);
  }
}

// The expectations above are what the office suite shows: checked against it
// where it is installed, but for the blank pages it adds after final breaks.
TEST_F(THarnessPageBreaks, ExpectationsAreWhatTheOfficeSuiteShows) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "no office suite with a word processor";
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  std::string Files;
  for (const TCase& C : Cases) Files += " " + sxtest::HarnessQuote(Write(C).string());
  const fs::path Lo = Dir / "lo";
  int Status = -1;
  RunCommand("soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                 " --headless --convert-to pdf --outdir " + sxtest::HarnessQuote(Lo.string()) + Files +
                 " >/dev/null 2>&1",
             &Status, 300);
  ASSERT_EQ(Status, 0);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPages Want = C.Pages;
    Want.insert(Want.end(), std::size_t(C.BlankPages), "");
    EXPECT_EQ(PdfPages(Lo / (std::string(C.Name) + ".pdf")), Want);
  }
}
