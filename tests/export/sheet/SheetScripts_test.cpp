// Documents in other scripts through the conversion harness into xls, wk1
// and wb1, read back by outside readers: xlrd for the workbook, gnumeric's
// ssconvert (and LibreOffice where installed) for WK1 and WB1. What a format
// cannot carry is told on stderr, and the conversion still succeeds.
#include <gtest/gtest.h>
#include <filesystem>
#include "SheetSupport.h"
#include "export/HarnessRun.h"
#include "platform/rtl/CodePages.h"
#include "support/TestFiles.h"
#include "support/OfficeConversion.h"

namespace {

// An RTF document of one paragraph per line, every character past ASCII as
// an \u escape, in a font of the given character set.
std::string RtfOf(const std::vector<std::u16string>& Lines, int Charset) {
  std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset" + std::to_string(Charset) +
                    " Arial;}}\\f0\\fs20 ";
  for (const std::u16string& Line : Lines) {
    for (char16_t C : Line) {
      if (C < 0x80) Rtf += char(C);
      else Rtf += "\\u" + std::to_string(int(int16_t(C))) + "?";
    }
    Rtf += "\\par ";
  }
  return Rtf + "}";
}

std::string Utf8(const std::u16string& S) { return UTF8Encode(S); }

struct TRun {
  std::string File;
  std::string Error;   // the harness's stderr
};

TRun Convert(const std::string& Rtf, const std::string& Name, const std::string& Format) {
  const std::string In = SheetTempBase(Name) + ".rtf";
  std::ofstream(In, std::ios::binary) << Rtf;
  const sxtest::THarnessResult R =
      sxtest::RunConvertHarness(In, Format, SheetTempBase(Name + "_" + Format), sxtest::THarnessInput::InputRtf);
  std::remove(In.c_str());
  EXPECT_EQ(R.Status, 0) << R.Error;
  if (R.Files.size() != 1) {
    ADD_FAILURE() << Format << ": " << R.Files.size() << " output files\n" << R.Error;
    return {"", R.Error};
  }
  return {R.Files[0], R.Error};
}

bool HaveSsconvert() { return !sxtest::RunCommand("command -v ssconvert").empty(); }

// gnumeric's view of a sheet file: a line "row col L text" per label.
std::string ReadWithSsconvert(const std::string& File) {
  const std::string Out = RunSheetReader("gnumeric", File);
  EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out;
  return Out;
}

// LibreOffice's view of File, where it is installed; "" otherwise. Batch
// names the files read with it: one start of LibreOffice reads them all.
std::string ReadWithLibreOffice(const std::string& File, const std::vector<std::string>& Batch = {}) {
  if (!sxtest::HaveOfficeModule("libsclo.so")) return "";
  const std::string Csv = sxtest::OfficeConversion(File, Batch, "csv", "Text - txt - csv (StarCalc):44,34,76");
  EXPECT_NE(Csv, "") << "LibreOffice read " << File;
  return sxtest::ReadFile(Csv);
}

std::string Warning(int Count, const char* Format) {
  return std::to_string(Count) + " characters could not be carried into " + Format +
         " and were replaced with \"?\".";
}

struct TScript {
  const char* Name;
  int Charset;
  std::u16string Text;   // one paragraph, past Latin-1 throughout
  int Letters;           // its characters past Latin-1
  UINT CodePage;         // the workbook's
};
const TScript Scripts[] = {
    {"cyrillic", 204, u"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", 9, 1251},
    {"greek", 161, u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5", 13, 1253},
    {"chinese", 134, u"\u4e2d\u6587\u6d4b\u8bd5", 4, 936},
};

}  // namespace

// Each script's text reads back whole from the workbook (in the code page
// that carries it) and from WK1; WB1 keeps its Latin text and says how many
// characters it replaced.
TEST(SheetScripts, EachScriptReadsBackOrIsCounted) {
  const bool Gnumeric = HaveSsconvert();
  for (const TScript& S : Scripts) {
    SCOPED_TRACE(S.Name);
    const std::string Rtf = RtfOf({S.Text, u"Total units"}, S.Charset);

    const TRun Xls = Convert(Rtf, S.Name, "xls");
    EXPECT_EQ(Xls.Error, "");
    const std::string XlsRead = RunSheetReader("xls", Xls.File);
    EXPECT_NE(XlsRead.find(" L " + Utf8(S.Text) + "|"), std::string::npos) << XlsRead;
    EXPECT_NE(XlsRead.find(" L Total units|"), std::string::npos) << XlsRead;
    const std::string Codepage = RunSheetReader("xlscodepage", Xls.File);
    EXPECT_EQ(Codepage, "CODEPAGE " + std::to_string(S.CodePage) + "\n");
    std::remove(Xls.File.c_str());

    const TRun Wk1 = Convert(Rtf, S.Name, "wk1");
    EXPECT_EQ(Wk1.Error, "");
    const TRun Wb1 = Convert(Rtf, S.Name, "wb1");
    EXPECT_NE(Wb1.Error.find(Warning(S.Letters, "WB1")), std::string::npos) << Wb1.Error;
    if (Gnumeric) {
      const std::string L = ReadWithSsconvert(Wk1.File), Q = ReadWithSsconvert(Wb1.File);
      EXPECT_NE(L.find(Utf8(S.Text)), std::string::npos) << L;
      EXPECT_NE(L.find("Total units"), std::string::npos) << L;
      EXPECT_NE(Q.find("Total units"), std::string::npos) << Q;
    }
    std::remove(Wk1.File.c_str());
    std::remove(Wb1.File.c_str());
  }
  if (!Gnumeric) GTEST_SKIP() << "ssconvert (gnumeric) is not installed: WK1 and WB1 were not read back";
}

// Scripts no single code page carries: the workbook takes the page that
// keeps the most, here the Latin one, and counts the rest; WK1 carries it all.
TEST(SheetScripts, MixedScriptsKeepTheRestAndWarn) {
  const std::u16string Mixed =
      u"M\u00fcller caf\u00e9 na\u00efve se\u00f1or \u00c6r\u00f8 \u041f\u0440\u0438 \u05e9\u05dc\u05d5";
  const std::string Rtf = RtfOf({Mixed, u"M\u00fcller"}, 0);
  const TRun Xls = Convert(Rtf, "mixed", "xls");
  EXPECT_EQ(Xls.Error, "convert-harness: " + Warning(6, "XLS") + "\n");
  const std::string XlsRead = RunSheetReader("xls", Xls.File);
  EXPECT_NE(XlsRead.find(" L M\xc3\xbcller caf\xc3\xa9 na\xc3\xafve se\xc3\xb1or \xc3\x86r\xc3\xb8 ??? ???|"),
            std::string::npos)
      << XlsRead;
  EXPECT_NE(XlsRead.find(" L M\xc3\xbcller|"), std::string::npos) << XlsRead;
  EXPECT_EQ(RunSheetReader("xlscodepage", Xls.File), "CODEPAGE 1252\n");
  std::remove(Xls.File.c_str());

  const TRun Wk1 = Convert(Rtf, "mixed", "wk1");
  EXPECT_EQ(Wk1.Error, "");
  const std::string Record = RunSheetReader("wk1", Wk1.File);
  EXPECT_NE(Record.find(" L " + Utf8(Mixed) + " fmt="), std::string::npos) << Record;
  if (HaveSsconvert()) {
    const std::string L = ReadWithSsconvert(Wk1.File);
    EXPECT_NE(L.find(Utf8(Mixed)), std::string::npos) << L;
  }
  // LibreOffice reads WK1 in code page 850 without LMBCS's groups: the
  // Latin letters are its.
  const std::string Office = ReadWithLibreOffice(Wk1.File);
  if (!Office.empty()) {
    EXPECT_NE(Office.find("M\xc3\xbcller"), std::string::npos) << Office;
  }
  std::remove(Wk1.File.c_str());
}

// Vietnamese keeps every letter in the workbook and in WK1: the workbook in
// code page 1258, each letter it lacks as its base letter and combining
// mark, which every reader gives back as that pair; WK1 as LMBCS. RTF's
// non-breaking hyphen reaches the workbook and the notebook as "-".
TEST(SheetScripts, VietnameseAndTheNonBreakingHyphenArriveWhole) {
  const std::u16string Vietnamese = u"Ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u \u0111\u01B0\u1EDDng";
  const std::string Decomposed = Utf8(u"Ti\u00EA\u0301ng Vi\u00EA\u0323t c\u00F3 d\u00E2\u0301u \u0111\u01B0\u01A1\u0300ng");
  const std::string Rtf = RtfOf({Vietnamese}, 163);
  const TRun Xls = Convert(Rtf, "vietnamese", "xls");
  EXPECT_EQ(Xls.Error, "");
  EXPECT_EQ(RunSheetReader("xlscodepage", Xls.File), "CODEPAGE 1258\n");
  const std::string XlsRead = RunSheetReader("xls", Xls.File);
  EXPECT_NE(XlsRead.find(" L " + Decomposed + "|"), std::string::npos) << XlsRead;
  const TRun Wk1 = Convert(Rtf, "vietnamese", "wk1");
  EXPECT_EQ(Wk1.Error, "");
  const bool Gnumeric = HaveSsconvert();
  // gnumeric reads the workbook's letters and marks as the composed letters
  // but loses the last character of every label of a 1258 workbook ("Total
  // units" too), which its converter holds back for a mark that might
  // follow: only WK1 is compared whole there.
  if (Gnumeric) {
    const std::string X = ReadWithSsconvert(Xls.File), L = ReadWithSsconvert(Wk1.File);
    EXPECT_NE(X.find(Utf8(Vietnamese.substr(0, Vietnamese.size() - 1))), std::string::npos) << X;
    EXPECT_NE(L.find(Utf8(Vietnamese)), std::string::npos) << L;
  }
  const std::string Office = ReadWithLibreOffice(Xls.File, {Xls.File, Wk1.File});
  if (!Office.empty()) {
    EXPECT_NE(Office.find(Decomposed), std::string::npos) << Office;
    // LibreOffice reads WK1 labels as code page 850 bytes and none of
    // LMBCS's other groups, where Vietnamese's letters lie: what 850 holds
    // reads back, and the label keeps its place and its Latin letters.
    const std::string Lotus = ReadWithLibreOffice(Wk1.File, {Xls.File, Wk1.File});
    EXPECT_NE(Lotus.find("Ti"), std::string::npos) << Lotus;
    EXPECT_NE(Lotus.find(" c\xc3\xb3 d"), std::string::npos) << Lotus;
  }
  std::remove(Xls.File.c_str());
  std::remove(Wk1.File.c_str());

  const std::string Hyphen = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 well\\_known\\par}";
  for (const char* Format : {"xls", "wb1"}) {
    SCOPED_TRACE(Format);
    const TRun R = Convert(Hyphen, "hyphen", Format);
    EXPECT_EQ(R.Error, "");
    const std::string Read = RunSheetReader(Format, R.File);
    EXPECT_NE(Read.find("well-known"), std::string::npos) << Read;
    if (Gnumeric) {
      const std::string G = ReadWithSsconvert(R.File);
      EXPECT_NE(G.find("well-known"), std::string::npos) << G;
    }
    std::remove(R.File.c_str());
  }
  if (!Gnumeric) GTEST_SKIP() << "ssconvert (gnumeric) is not installed: the files were not read back by it";
}

// A line longer than a cell holds keeps what fits; the warning says the
// rest was cut off (nothing was replaced), and the workbook reads back.
TEST(SheetScripts, ALineLongerThanACellIsCutAndTheWarningSaysSo) {
  // At one point the line stays one line on the page: 300 letters.
  const std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs2 " + std::string(300, 'x') + "\\par}";
  const TRun Xls = Convert(Rtf, "longline", "xls");
  EXPECT_EQ(Xls.Error, "convert-harness: 45 characters did not fit into their XLS cells and were cut off.\n");
  const std::string XlsRead = RunSheetReader("xls", Xls.File);
  EXPECT_NE(XlsRead.find(" L " + std::string(255, 'x') + "|"), std::string::npos) << XlsRead;
  std::remove(Xls.File.c_str());
}
