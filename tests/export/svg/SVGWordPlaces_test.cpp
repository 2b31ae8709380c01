// Words where the style changes mid-line: a viewer sets each run of an SVG
// page with its own advances, wider or narrower than the page measured
// them. The page rsvg-convert draws (as a PDF) must read back, word for
// word, as the PDF engine's page of the same document: no two words run
// together and no word parts where the face, size, weight or underline
// changes.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "export/HarnessRun.h"
#include "export/image/RasterSupport.h"
#include "export/svg/SvgTextLines.h"
#include "support/PdfReadBack.h"

namespace {

namespace fs = std::filesystem;

// RTF for Text: its letters beyond ASCII as \uN escapes, the rest (control
// words, groups) as written.
std::string Rtf(std::u16string_view Text) {
  std::string Out;
  for (char16_t C : Text) {
    if (C < 0x80) Out += char(C);
    else Out += "\\u" + std::to_string(int(static_cast<int16_t>(C))) + "?";
  }
  return Out;
}

struct TStyleChange {
  const char* Name;
  std::u16string Paragraph;  // RTF, its letters as they read
};

// One line each: a change of face, size, weight, slant and underline in
// the middle of the line, with and without a blank at the change, in
// scripts read either way.
const TStyleChange Changes[] = {
    {"latin face", uR"(\ltrpar Words set in one face and {\f1 another face} then back,{\f2 mono}again.)"},
    {"latin size", uR"(\ltrpar Short {\fs32 larger} and {\fs16 smaller} text (1){\fs30 (2)}(3) end.)"},
    {"latin weight", uR"(\ltrpar A sentence that runs on before a {\b bold word} and {\b (4)}(5) after.)"},
    {"latin italic", uR"(\ltrpar Then this is{\i italic} and {\i this one is} upright again.)"},
    {"latin underline", uR"(\ltrpar Lorem ipsum dolor sit amet, {\ul consectetur} adipiscing{\ul 1} .)"},
    {"cyrillic face", uR"(\ltrpar Съешь же ещё этих {\f1 мягких французских} булок, да выпей чаю.)"},
    {"cyrillic size", uR"(\ltrpar Широкая {\fs32 электрификация} южных {\fs16 губерний} даст толчок.)"},
    {"cyrillic weight", uR"(\ltrpar В чащах юга жил бы {\b цитрус}? Да, но {\i фальшивый} {\ul экземпляр}!)"},
    {"arabic", uR"(\rtlpar {\f3 مرحبا بكم في {\b هذا العالم} الكبير {\fs32 جدا} {\ul اليوم} {\i هنا}.})"},
    {"hebrew", uR"(\rtlpar {\f4 שלום לכם {\b בעולם הזה} הגדול {\fs32 מאוד} {\ul היום} {\i כאן}.})"},
};

// Lines whose letters come from faces other than the one the document
// names: a face the viewer's font settings alias to another, letters the
// face lacks, East Asian text with digits in another face, an ideographic
// space, a symbol face's bullet, blanks before a letter of another face.
const TStyleChange FaceChanges[] = {
    {"an aliased face", uR"({\f5 ≡:∫:IDENTICAL TO:2261 and ←:¬:LEFTWARDS ARROW})"},
    {"letters the face lacks", uR"({\f6 where x ∈ y and α∧ω hold, C‑553/07 and 31‰.})"},
    {"east asian and digits", uR"({\f7 要やフぎば要立クモフ刑香カルオ洋{\f8 8}宮ニルネ前察モツサ田読物たすえこ大症})"},
    {"ideographic space", uR"({\f7 主诉:　发热一日　加入“再试失败站点对传”设置})"},
    {"symbol bullet", uR"({\f9 \'b7}\tab {\f1 At any time you can go back and check})"},
    {"blanks before a fallback", uR"({\f1 VIII      Ⅷ 8551 Ⅴ 8548})"},
};

std::string Document(const std::string& Fonts, const TStyleChange* Lines, std::size_t Count) {
  std::string Doc = R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;})"
                    R"({\f2\fmodern Courier New;}{\f3\fswiss\fcharset178 Arial;}{\f4\fswiss\fcharset177 Arial;})" +
                    Fonts + R"(}\f0\fs24 )";
  for (std::size_t I = 0; I < Count; ++I) Doc += "\\pard" + Rtf(Lines[I].Paragraph) + "\\par\n";
  return Doc + "}";
}

// Each line of a PDF as pdftotext reads it, its words in reading order
// (rsvg-convert's PDF of a right-to-left line holds each letter apart: only
// its reading order gives its words).
std::vector<std::vector<std::string>> LineWords(const std::string& Pdf) {
  std::istringstream Text(sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Pdf) + " - 2>/dev/null",
                                             nullptr, 60));
  std::vector<std::vector<std::string>> Out;
  for (std::string Line; std::getline(Text, Line);)
    if (auto Words = sxtest::SpacedWords(Line); !Words.empty()) Out.push_back(std::move(Words));
  return Out;
}

// Each line of the document of Lines, on every road: rsvg-convert's PDF of
// the SVG page reads as the PDF engine's page.
void ExpectViewerReadsAsPdf(const std::string& Name, const std::string& Doc, const TStyleChange* Lines,
                            std::size_t Count) {
  const std::string Dir = raster::OutDir("svg_word_places");
  const std::string In = Dir + Name + ".rtf";
  std::ofstream(In, std::ios::binary) << Doc;
  for (const sxtest::THarnessRoad& Road : sxtest::HarnessRoads) {
    SCOPED_TRACE(Road.Name);
    const auto P = sxtest::RunConvertHarness(In, "pdf", Dir + Name + ".pdf", Road.Input);
    ASSERT_EQ(P.Status, 0) << P.Error;
    ASSERT_EQ(P.Files.size(), 1u);
    const auto S = sxtest::RunConvertHarness(In, "svg", Dir + Name + ".svg", Road.Input);
    ASSERT_EQ(S.Status, 0) << S.Error;
    ASSERT_EQ(S.Files.size(), 1u);
    const auto Want = LineWords(P.Files[0]);
    const auto Got = LineWords(svgtest::DrawnByRsvg(S.Files[0]));
    // A line whose words stand far apart may read as two.
    ASSERT_GE(Want.size(), Count);
    ASSERT_EQ(Got.size(), Want.size());
    for (std::size_t I = 0; I < Want.size(); ++I)
      EXPECT_EQ(Got[I], Want[I]) << Lines[std::min(I, Count - 1)].Name << ", line " << I;
  }
}

}  // namespace

TEST(SvgWordPlaces, WordsKeepTheirBlanksWhereTheStyleChangesOnEveryRoad) {
  if (!svgtest::HaveRsvgAndPdftotext()) GTEST_SKIP() << "rsvg-convert or pdftotext missing";
  ExpectViewerReadsAsPdf("changes", Document("", Changes, std::size(Changes)), Changes, std::size(Changes));
}

TEST(SvgWordPlaces, LettersFromOtherFacesStandWhereThePagePutThemOnEveryRoad) {
  if (!svgtest::HaveRsvgAndPdftotext()) GTEST_SKIP() << "rsvg-convert or pdftotext missing";
  const std::string Fonts = R"({\f5\froman Times;}{\f6\fswiss Helvetica;}{\f7\fnil\fcharset134 SimSun;})"
                            R"({\f8\fswiss Calibri;}{\f9\ftech\fcharset2 Symbol;})";
  ExpectViewerReadsAsPdf("faces", Document(Fonts, FaceChanges, std::size(FaceChanges)), FaceChanges,
                         std::size(FaceChanges));
}
