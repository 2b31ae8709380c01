// Every workbook reads the same in every reader: xlrd decodes a BIFF5 label
// by the workbook's CODEPAGE, gnumeric and LibreOffice by the character set
// of the label's font. The corpus and documents in other scripts are
// rendered in one process, and the readers take all the workbooks at once
// (gnumeric several at a time, LibreOffice in one run where it is
// installed); every text cell must read alike in all of them, and as the
// engine wrote it.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include "SheetSupport.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/CodePages.h"

namespace {
namespace fs = std::filesystem;

using TCellKey = std::tuple<int, int, int>;   // sheet, row, column
using TCellTexts = std::map<TCellKey, std::string>;   // UTF-8

// The workbook engine, keeping what it wrote into each label: the bytes
// read in the code page the workbook names.
class TKeepingExcel : public TTestSheetEngine<TgtExcelEngine> {
public:
  TCellTexts Labels;

protected:
  void WriteTextRecord(TStream* S, Word Kind, const std::vector<Word>& Head, const std::vector<Byte>& Fields,
                       const AnsiString& Text) override {
    TTestSheetEngine<TgtExcelEngine>::WriteTextRecord(S, Kind, Head, Fields, Text);
    if (Kind == PendingLabel) Labels[{0, Head[0], Head[1]}] = UTF8Encode(AnsiToWide(Text, GetWorkbookCodePage()));
  }
};

struct TLine {
  Byte Charset;
  std::u16string Text;
  int HalfPoints = 20;
};

// An RTF document of one paragraph per line, each in an Arial of its
// character set, every character past ASCII as an \u escape.
std::string RtfOf(const std::vector<TLine>& Lines) {
  std::string Fonts, Body;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const std::string F = "\\f" + std::to_string(I);
    Fonts += "{" + F + "\\fswiss\\fcharset" + std::to_string(Lines[I].Charset) + " Arial;}";
    Body += "\\pard" + F + "\\fs" + std::to_string(Lines[I].HalfPoints) + " ";
    for (char16_t C : Lines[I].Text) {
      if (C < 0x80) Body += char(C);
      else Body += "\\u" + std::to_string(int(int16_t(C))) + "?";
    }
    Body += "\\par\n";
  }
  return "{\\rtf1\\ansi\\deff0{\\fonttbl" + Fonts + "}\n" + Body + "}";
}

struct TFixture {
  const char* Name;
  std::vector<TLine> Lines;
  UINT CodePage;   // the workbook's, 0 where the chooser decides freely
  // Cells the workbook must hold whole (the other lines may lose characters
  // no single code page carries).
  std::vector<std::u16string> Whole;
};

std::vector<TFixture> Fixtures() {
  const std::u16string Total = u"Total units 42";
  auto Script = [&](const char* Name, Byte Charset, std::u16string Text, UINT CodePage) {
    return TFixture{Name, {{Charset, Text}, {0, Total}}, CodePage, {Text, Total}};
  };
  return {
      // One Arial paragraph, its font of the Western set, in three scripts:
      // a double-byte page carries them all.
      {"mixed_scripts_one_paragraph",
       {{0, u"\u041c\u043e\u0441\u043a\u0432\u0430 \u0391\u03b8\u03b7\u03bd\u03b1 \u5317\u4eac"}},
       0,
       {u"\u041c\u043e\u0441\u043a\u0432\u0430 \u0391\u03b8\u03b7\u03bd\u03b1 \u5317\u4eac"}},
      // Latin text with a Cyrillic line in a Cyrillic font and a Central
      // European one in a Central European font.
      {"latin_cyrillic_central_european",
       {{0, u"Le caf\u00e9 est pr\u00eat"},
        {204, u"\u041c\u043e\u0441\u043a\u0432\u0430 \u0441\u0442\u043e\u043b\u0438\u0446\u0430"},
        {238, u"\u0141\u00f3d\u017a i Krak\u00f3w"},
        {0, u"Fin du r\u00e9sum\u00e9"}},
       0,
       {u"\u041c\u043e\u0441\u043a\u0432\u0430 \u0441\u0442\u043e\u043b\u0438\u0446\u0430"}},
      Script("western", 0, u"Gr\u00f6\u00dfe caf\u00e9 \u00e0 10\u20ac", 1252),
      Script("central_european", 238, u"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144", 1250),
      Script("cyrillic", 204, u"\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451", 1251),
      Script("greek", 161, u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5", 1253),
      Script("turkish", 162, u"\u0130stanbul \u015fehir \u011f\u00fc\u00e7", 1254),
      Script("hebrew", 177, u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", 1255),
      Script("arabic", 178, u"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", 1256),
      Script("baltic", 186, u"\u0104\u017euolas \u0117jo \u012f \u016bk\u0105", 1257),
      Script("vietnamese", 163, u"\u0110\u0103ng \u01a1n \u01b0u", 1258),
      Script("thai", 222, u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e0a\u0e32\u0e27\u0e42\u0e25\u0e01", 874),
      Script("japanese", 128, u"\u3053\u3093\u306b\u3061\u306f\u4e16\u754c", 932),
      Script("chinese_simplified", 134, u"\u4f60\u597d\uff0c\u4e16\u754c", 936),
      Script("korean", 129, u"\uc548\ub155\ud558\uc138\uc694 \uc138\uacc4", 949),
      Script("chinese_traditional", 136, u"\u7e41\u9ad4\u4e2d\u6587\u6e2c\u8a66", 950),
      // A letter several pages carry goes to the one its font names.
      Script("baltic_font_steers", 186, u"\u0105\u017e", 1257),
      Script("western_font_leaves_the_list", 0, u"\u0105\u017e", 1250),
      // Lines longer than a label: cut between whole characters, alike in
      // every reader (in a tiny size, so the page holds them on one line).
      {"long_lines",
       {{0, std::u16string(400, u'x'), 2}, {134, std::u16string(200, u'\u4e2d'), 2}},
       936,
       {std::u16string(255, u'x'), std::u16string(127, u'\u4e2d')}},
  };
}

struct TBook {
  std::string Name;
  std::string File;
  UINT WantCodePage = 0;
  std::vector<std::string> Whole;   // UTF-8
  TCellTexts Written;
};

// Renders an RTF file the way the batch road does and keeps the workbook's
// labels.
void Render(const std::string& Rtf, TBook& Book) {
  auto Form = std::make_unique<TForm>(nullptr);
  auto RichEdit = std::make_unique<TRichEdit>(nullptr);
  RichEdit->SetParent(Form.get());
  RichEdit->SetVisible(false);
  RichEdit->GetLines()->LoadFromFile(Rtf);
  TKeepingExcel E;
  E.SetFileName(fs::path(Book.File).replace_extension().string());
  E.BeginDoc();
  E.RenderRichEdit(RichEdit.get(), 0, 25, 25, 600, 800);
  E.EndDoc();
  EXPECT_EQ(E.GetDocumentState(), dsFinished) << Book.Name;
  EXPECT_EQ(E.SheetNames().size(), 1u) << Book.Name << ": the labels are kept for one sheet";
  Book.Written = std::move(E.Labels);
}

std::string FromHex(const std::string& Hex) {
  std::string Out;
  for (std::size_t I = 0; I + 1 < Hex.size(); I += 2) Out += char(std::stoi(Hex.substr(I, 2), nullptr, 16));
  return Out;
}

struct TRead {
  UINT CodePage = 0;
  std::vector<int> Charsets;
  std::map<std::string, TCellTexts> Cells;   // by reader
  std::vector<std::string> Failures;
};

// The readers' answer, by workbook.
std::map<int, TRead> ParseReaders(const std::string& Out) {
  std::map<int, TRead> Books;
  std::istringstream Lines(Out);
  for (std::string L; std::getline(Lines, L);) {
    std::istringstream W(L);
    std::string Kind;
    int Index;
    if (!(W >> Kind >> Index)) continue;
    TRead& R = Books[Index];
    if (Kind == "CODEPAGE") W >> R.CodePage;
    else if (Kind == "FONTS") {
      for (int C; W >> C;) R.Charsets.push_back(C);
    } else if (Kind == "FAILED") {
      R.Failures.push_back(L);
    } else {
      int Sheet, Row, Col;
      std::string Hex;
      W >> Sheet >> Row >> Col >> Hex;
      R.Cells[Kind][{Sheet, Row, Col}] = FromHex(Hex);
    }
  }
  return Books;
}

// Where two views of a workbook differ, at most a few lines of it.
std::string Differences(const TCellTexts& Want, const TCellTexts& Got) {
  std::string Out;
  int Shown = 0;
  auto Note = [&](const TCellKey& K, const std::string& Line) {
    if (++Shown <= 5)
      Out += "  " + std::to_string(std::get<1>(K)) + "," + std::to_string(std::get<2>(K)) + ": " + Line + "\n";
  };
  for (auto& [K, Text] : Want) {
    auto It = Got.find(K);
    if (It == Got.end()) Note(K, "missing, wanted \"" + Text + "\"");
    else if (It->second != Text) Note(K, "\"" + It->second + "\" for \"" + Text + "\"");
  }
  for (auto& [K, Text] : Got)
    if (!Want.count(K)) Note(K, "unexpected \"" + Text + "\"");
  if (Shown > 5) Out += "  … " + std::to_string(Shown - 5) + " more\n";
  return Out;
}

// gnumeric decodes a label with one call of its converter and never asks
// the converter for what it holds back; the system's decoders of code pages
// 1255 and 1258 hold a letter back in case a combining mark follows. So in
// gnumeric such a label loses its last letter, whatever the workbook holds:
// only that difference is let pass there.
TCellTexts AsGnumericShows(TCellTexts Cells, UINT CodePage, const TCellTexts& Shown) {
  if (CodePage != 1255 && CodePage != 1258) return Cells;
  for (auto& [K, Text] : Cells) {
    std::size_t End = Text.size();
    while (End > 0 && (Byte(Text[End - 1]) & 0xC0) == 0x80) --End;
    auto It = Shown.find(K);
    if (End > 0 && It != Shown.end() && It->second == Text.substr(0, End - 1)) Text = It->second;
  }
  return Cells;
}

std::vector<std::string> CorpusDocuments() {
  std::vector<std::string> Names;
  std::error_code Ec;
  for (auto& E : fs::directory_iterator(std::string(SX_CORPUS_DIR) + "/rtf", Ec))
    if (E.path().extension() == ".rtf") Names.push_back(E.path().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}
}  // namespace

TEST(SheetReaders, EveryCellOfEveryWorkbookReadsAlikeInEveryReader) {
  if (sxtest::RunCommand("command -v ssconvert").empty()) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  const bool Office = sxtest::HaveOfficeModule("libsclo.so");
  // What a workbook holds does not depend on the system's code page: a
  // Western one, as on most desktops.
  TAnsiCodePageOverride System(1252);
  const fs::path Dir = SheetTempBase("readers");
  fs::remove_all(Dir);
  fs::create_directories(Dir);

  std::vector<TBook> Books;
  for (const TFixture& F : Fixtures()) {
    TBook B{F.Name, (Dir / (std::string(F.Name) + ".xls")).string(), F.CodePage, {}, {}};
    for (const std::u16string& W : F.Whole) B.Whole.push_back(UTF8Encode(W));
    const std::string Rtf = (Dir / (std::string(F.Name) + ".rtf")).string();
    std::ofstream(Rtf, std::ios::binary) << RtfOf(F.Lines);
    Render(Rtf, B);
    Books.push_back(std::move(B));
  }
  const std::vector<std::string> Corpus = CorpusDocuments();
  for (std::size_t I = 0; I < Corpus.size(); ++I) {
    TBook B{fs::path(Corpus[I]).filename().string(), (Dir / ("corpus" + std::to_string(I) + ".xls")).string(), 0, {}, {}};
    Render(Corpus[I], B);
    Books.push_back(std::move(B));
  }

  std::string Command = std::string(Office ? "SX_SOFFICE=1 " : "") + "/usr/bin/python3 " +
                        sxtest::ShellQuote(SX_SOURCE_DIR "/tests/export/sheet/sheet_reader.py") + " xlsreaders";
  for (const TBook& B : Books) Command += " " + sxtest::ShellQuote(B.File);
  int Status = -1;
  const std::string Out = sxtest::RunCommand(Command + " 2>&1", &Status, 900);
  ASSERT_EQ(Status, 0) << Out.substr(0, 2000);
  const std::map<int, TRead> Read = ParseReaders(Out);

  std::vector<std::string> Readers = {"gnumeric"};
  if (Office) Readers.push_back("office");
  for (std::size_t I = 0; I < Books.size(); ++I) {
    const TBook& B = Books[I];
    SCOPED_TRACE(B.Name);
    auto It = Read.find(int(I));
    ASSERT_NE(It, Read.end());
    const TRead& R = It->second;
    EXPECT_TRUE(R.Failures.empty()) << R.Failures.front();
    // Every font names the character set of the workbook's code page.
    BYTE Charset = 0;
    ASSERT_TRUE(CodePageToCharset(R.CodePage, Charset)) << R.CodePage;
    ASSERT_FALSE(R.Charsets.empty());
    for (int C : R.Charsets) EXPECT_EQ(C, Charset) << "code page " << R.CodePage;
    if (B.WantCodePage) {
      EXPECT_EQ(R.CodePage, B.WantCodePage);
    }
    for (const std::string& W : B.Whole) {
      const bool Held = std::any_of(B.Written.begin(), B.Written.end(), [&](auto& C) { return C.second == W; });
      EXPECT_TRUE(Held) << "no cell holds \"" << W << "\"";
    }
    auto Cells = [&](const std::string& Reader) {
      auto C = R.Cells.find(Reader);
      return C == R.Cells.end() ? TCellTexts{} : C->second;
    };
    const TCellTexts Xlrd = Cells("xlrd");
    EXPECT_EQ(Xlrd.size(), B.Written.size());
    const std::string Written = Differences(B.Written, Xlrd);
    EXPECT_TRUE(Written.empty()) << "xlrd against what the engine wrote:\n" << Written;
    for (const std::string& Reader : Readers) {
      const TCellTexts Got = Cells(Reader);
      const std::string D = Differences(Reader == "gnumeric" ? AsGnumericShows(Xlrd, R.CodePage, Got) : Xlrd, Got);
      EXPECT_TRUE(D.empty()) << Reader << " against xlrd (code page " << R.CodePage << "):\n" << D;
    }
  }
  if (!HasFailure()) fs::remove_all(Dir);
  if (!Office) std::printf("LibreOffice Calc is not installed: only gnumeric and xlrd were compared\n");
}
