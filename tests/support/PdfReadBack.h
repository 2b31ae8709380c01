// PdfReadBack.h — what pdftotext reads of a PDF: its words without the
// reader's own direction marks, and the words of a page where they stand;
// and the images pdfimages lists in it.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "support/TestFiles.h"

namespace sxtest {

// The text with the direction marks pdftotext puts around a right-to-left
// line turned into blanks: they are the reader's, not the document's.
inline std::string WithoutDirectionMarks(std::string Text) {
  for (const char* Mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u200E", "\u200F"})
    for (std::size_t At; (At = Text.find(Mark)) != std::string::npos;) Text.replace(At, std::strlen(Mark), " ");
  return Text;
}

// One image of a PDF as pdfimages lists it (-list): its page, its kind
// ("image", "smask" for a mask...), its pixels, and its pixels an inch as
// the page draws it.
struct TPdfImage {
  int Page = 0;
  std::string Type;
  int Width = 0, Height = 0;
  double XPpi = 0, YPpi = 0;
};

inline std::vector<TPdfImage> PdfImages(const std::string& Pdf) {
  std::istringstream List(RunCommand("pdfimages -list " + ShellQuote(Pdf) + " 2>/dev/null"));
  std::vector<TPdfImage> Images;
  std::string Line;
  std::getline(List, Line);  // the heading
  std::getline(List, Line);  // its rule
  while (std::getline(List, Line)) {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    std::istringstream Cols(Line);
    std::vector<std::string> C;
    for (std::string W; Cols >> W;) C.push_back(W);
    if (C.size() < 14) continue;
    Images.push_back({std::stoi(C[0]), C[2], std::stoi(C[3]), std::stoi(C[4]), std::stod(C[12]), std::stod(C[13])});
  }
  return Images;
}

// pdftotext's layout of a PDF (-layout): its lines as the pages show them,
// the cells of a table row side by side on one line.
inline std::string PdfLayoutText(const std::string& Pdf) {
  return RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuote(Pdf) + " - 2>/dev/null", nullptr, 60);
}

// The words of what pdftotext read, split at blanks and line ends.
inline std::vector<std::string> SpacedWords(const std::string& Text) {
  std::istringstream In(WithoutDirectionMarks(Text));
  std::vector<std::string> Out;
  for (std::string W; In >> W;) Out.push_back(W);
  return Out;
}

// Got holds Want's words in Want's order; a failure names the first word
// out of place.
inline void ExpectSameWords(const std::vector<std::string>& Got, const std::vector<std::string>& Want) {
  std::size_t Same = 0;
  while (Same < Got.size() && Same < Want.size() && Got[Same] == Want[Same]) ++Same;
  EXPECT_EQ(Got.size(), Want.size());
  EXPECT_EQ(Same, std::min(Got.size(), Want.size()))
      << "the first word out of place is number " << Same + 1 << ": " << (Same < Got.size() ? Got[Same] : "(none)")
      << " for " << (Same < Want.size() ? Want[Same] : "(none)");
}

// The words of the first page as pdftotext places them (-bbox), grouped in
// lines top to bottom, each line's words left to right: the order a
// reader's eye takes, whatever the text layer's order.
struct TPdfWord {
  double Left, Right, Top, Bottom;  // points, from the page's top left
  std::string Text;                 // UTF-8, as pdftotext wrote it (XML-escaped)
};

inline std::vector<std::vector<TPdfWord>> PdfWordLines(const std::string& Pdf) {
  const std::string Boxes = RunCommand("pdftotext -f 1 -l 1 -bbox " + ShellQuote(Pdf) + " - 2>/dev/null", nullptr, 60);
  static const std::regex Word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<TPdfWord> Words;
  for (std::sregex_iterator It(Boxes.begin(), Boxes.end(), Word), End; It != End; ++It)
    Words.push_back({std::stod((*It)[1].str()), std::stod((*It)[3].str()), std::stod((*It)[2].str()),
                     std::stod((*It)[4].str()), (*It)[5].str()});
  auto Middle = [](const TPdfWord& W) { return (W.Top + W.Bottom) / 2; };
  std::stable_sort(Words.begin(), Words.end(),
                   [&](const TPdfWord& A, const TPdfWord& B) { return Middle(A) < Middle(B); });
  // A word of a taller fallback face (Arabic) has a taller box: a word
  // whose middle lies inside the line's first word belongs to the line.
  std::vector<std::vector<TPdfWord>> Lines;
  for (const TPdfWord& W : Words) {
    if (Lines.empty() || Middle(W) > Lines.back().front().Bottom) Lines.emplace_back();
    Lines.back().push_back(W);
  }
  for (auto& L : Lines)
    std::sort(L.begin(), L.end(), [](const TPdfWord& A, const TPdfWord& B) { return A.Left < B.Left; });
  return Lines;
}

}  // namespace sxtest
