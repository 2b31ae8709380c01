// Scripts that are shaped and read right to left, as a reader of the PDF
// meets them: the glyphs HarfBuzz gives for the same text in the same face,
// the text layer pdftotext reads back in reading order, a face with the
// characters where the document's face has none, and the page as OCR reads it.
#include <hb-ot.h>
#include <hb.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include "PdfTestSupport.h"
#include "../../platform/richedit/Layout_TestSupport.h"
#include "support/OfficeConversion.h"
#include "export/HarnessRun.h"
#include "export/engine/EngineBasics.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/CodePages.h"

using namespace pdftest;

namespace {
const char16_t* const Arabic = u"يولد جميع الناس أحرارا متساوين في الكرامة والحقوق";

std::string Fixture(const std::string& Name) { return std::string(SX_SOURCE_DIR) + "/tests/fixtures/rtf/" + Name; }

// The words of the fixture's paragraphs, in reading order.
std::string FixtureWords(const std::string& Name) {
  return Words(UTF8Encode(RtfRead(ReadFile(Fixture(Name))).PlainText()));
}

TRichCharFormat Face(const char16_t* Name, bool Italic = false) {
  TRichCharFormat F;
  F.Face = Name;
  F.Size = 20;
  F.Italic = Italic;
  return F;
}

// The glyph ids the content's text objects show, in order (actual texts
// left out).
std::vector<unsigned> ShownGlyphs(const std::string& Content) {
  std::vector<unsigned> Out;
  static const std::regex Text(R"(BT\r\n([\s\S]*?)ET Q)");
  static const std::regex Actual(R"(/ActualText<[0-9A-F]*>)");
  static const std::regex Hex(R"(<([0-9A-F]+)>)");
  for (std::sregex_iterator T(Content.begin(), Content.end(), Text), E; T != E; ++T) {
    const std::string Ops = std::regex_replace(std::string((*T)[1]), Actual, "");
    for (std::sregex_iterator H(Ops.begin(), Ops.end(), Hex); H != E; ++H) {
      const std::string Digits = (*H)[1];
      for (std::size_t I = 0; I + 4 <= Digits.size(); I += 4) Out.push_back(unsigned(std::stoul(Digits.substr(I, 4), nullptr, 16)));
    }
  }
  return Out;
}

// HarfBuzz's own glyphs for the text, left to right as they are drawn.
std::vector<unsigned> HarfBuzzGlyphs(const std::string& FontFile, int FaceIndex, const std::u16string& Text) {
  hb_blob_t* Blob = hb_blob_create_from_file(FontFile.c_str());
  hb_face_t* HbFace = hb_face_create(Blob, unsigned(FaceIndex));
  hb_font_t* Font = hb_font_create(HbFace);
  hb_buffer_t* Buf = hb_buffer_create();
  hb_buffer_add_utf16(Buf, reinterpret_cast<const uint16_t*>(Text.data()), int(Text.size()), 0, int(Text.size()));
  hb_buffer_guess_segment_properties(Buf);
  hb_shape(Font, Buf, nullptr, 0);
  unsigned N = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(Buf, &N);
  std::vector<unsigned> Out;
  for (unsigned I = 0; I < N; ++I) Out.push_back(Info[I].codepoint);
  hb_buffer_destroy(Buf);
  hb_font_destroy(Font);
  hb_face_destroy(HbFace);
  hb_blob_destroy(Blob);
  return Out;
}

// The share of Want's words that tesseract reads in Png with Lang's data.
// A page drawn alike on two roads is read once: tesseract with one thread
// reads the same picture the same way.
double OcrPictureShare(const std::string& Png, const std::string& Lang, const std::string& Want) {
  static std::map<std::string, double> Read;
  const std::string Key = Lang + '\n' + Want + '\n' + ReadFile(Png);
  if (const auto It = Read.find(Key); It != Read.end()) return It->second;
  // One thread: tesseract's own threads spin for minutes on a busy machine.
  const std::string Got = sxtest::RunCommand("OMP_THREAD_LIMIT=1 tesseract '" + Png + "' - -l " + Lang + " 2>/dev/null", nullptr, 120);
  std::multiset<std::string> Seen;
  std::istringstream G(Got);
  for (std::string W; G >> W;) Seen.insert(W);
  std::istringstream S(Want);
  int All = 0, Found = 0;
  for (std::string W; S >> W; ++All) {
    auto It = Seen.find(W);
    if (It != Seen.end()) {
      ++Found;
      Seen.erase(It);
    }
  }
  return Read[Key] = All ? double(Found) / All : 0;
}

// Whether tesseract has the data for every language of Lang ("ara+eng").
bool HaveOcrLanguages(const std::string& Lang) {
  static const std::string Have = Run("tesseract --list-langs") + "\n";
  std::istringstream Wanted(Lang);
  for (std::string One; std::getline(Wanted, One, '+');)
    if (Have.find("\n" + One + "\n") == std::string::npos) return false;
  return true;
}

// The share of Want's words that OCR of page 1 drawn at Dpi found, or -1
// when tesseract or its data for the language is missing.
double OcrWordShare(const std::string& Pdf, const std::string& Lang, const std::string& Want, const std::string& Base,
                    int Dpi = 200) {
  if (!HaveOcrLanguages(Lang)) return -1;
  Run("pdftoppm -r " + std::to_string(Dpi) + " -gray -f 1 -l 1 -png '" + Pdf + "' '" + Base + "'");
  return OcrPictureShare(Base + "-1.png", Lang, Want);
}

// What OCR reads of page 1 at its better of two resolutions. A reader's
// share of the words swings by a tenth between resolutions for the same
// sound page (a word's anti-aliasing a fraction of a point over), so pages
// compared with each other are each read at both. A share of Enough or
// more at the first is all a check needs to know: the second is then not
// read.
double BestOcrWordShare(const std::string& Pdf, const std::string& Lang, const std::string& Want,
                        const std::string& Base, double Enough = 2) {
  const double First = OcrWordShare(Pdf, Lang, Want, Base, 200);
  if (First >= Enough) return First;
  return std::max(First, OcrWordShare(Pdf, Lang, Want, Base + "-300", 300));
}
}  // namespace

// Both roads of a document to PDF; pdftotext in its reading modes gives the
// words as they are read, not mirrored ("ةيبرعلا") nor with lines reversed.
TEST(PdfShapedText, RightToLeftDocumentsReadBackInReadingOrder) {
  struct TCase {
    const char* Fixture;
    sxtest::THarnessInput Road;
  } const Cases[] = {
      {"bidi_arabic.rtf", sxtest::THarnessInput::Editor},
      {"bidi_hebrew.rtf", sxtest::THarnessInput::Editor},
      {"bidi_arabic.rtf", sxtest::THarnessInput::MainWindow},
      {"bidi_hebrew.rtf", sxtest::THarnessInput::MainWindow},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Fixture) + sxtest::HarnessInputFlag(C.Road));
    TTempDir Dir;
    const auto R = sxtest::RunConvertHarness(Fixture(C.Fixture), "pdf", Dir.File("out"), C.Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    std::string Report;
    EXPECT_TRUE(QpdfAccepts(R.Files[0], &Report)) << Report;
    const std::string Want = FixtureWords(C.Fixture);
    for (const char* Mode : {"", "-layout"}) EXPECT_EQ(ReadWords(PdfToText(R.Files[0], Mode)), Want) << "mode " << Mode;
  }
}

// In a right-to-left paragraph a period or comma after a word stands
// against that word, on its left, and the space follows it: "والحقوق. وقد"
// shows the period beside والحقوق, not beside وقد. pdftotext's boxes give
// each such mark as a word of its own. The mark may come from another face
// than its word (the document's face has it, the word's letters come from a
// fallback face), and a box spans its own face's ascent and descent: a mark
// is on a word's line when its middle lies within the word's box.
TEST(PdfShapedText, RightToLeftPunctuationStandsAgainstTheWordItFollows) {
  struct TBox {
    double X0, Y0, X1, Y1;
    std::string Text;
  };
  static const std::regex Word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (const char* Name : {"rtl_arabic_libreoffice.rtf", "rtl_hebrew_libreoffice.rtf"}) {
    SCOPED_TRACE(Name);
    TTempDir Dir;
    const auto R = sxtest::RunConvertHarness(Fixture(Name), "pdf", Dir.File("out"));
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const std::string Boxes = PdfToText(R.Files[0], "-bbox");
    std::vector<TBox> All;
    for (std::sregex_iterator It(Boxes.begin(), Boxes.end(), Word), E; It != E; ++It)
      All.push_back({std::stod((*It)[1]), std::stod((*It)[2]), std::stod((*It)[3]), std::stod((*It)[4]), (*It)[5]});
    int Marks = 0;
    for (const TBox& M : All) {
      if (M.Text != "." && M.Text != ",") continue;
      ++Marks;
      // The nearest word to its right on its line.
      const double Middle = (M.Y0 + M.Y1) / 2;
      double Gap = 1e9;
      for (const TBox& W : All)
        if (&W != &M && W.Y0 < Middle && Middle < W.Y1 && W.X0 >= M.X1 - 1) Gap = std::min(Gap, W.X0 - M.X1);
      EXPECT_LT(Gap, 1.0) << "'" << M.Text << "' at x " << M.X0 << " stands apart from the word it follows";
    }
    EXPECT_GE(Marks, 2);
  }
}

// Combining marks take no room in a fixed-pitch face (Courier New, the
// plain text's face, whose marks have no advance) as they take none on the
// screen: a letter under three marks is as wide in the PDF as under one,
// so the letters after it stay in their cells.
TEST(PdfShapedText, MarksInAFixedPitchFaceTakeNoRoom) {
  struct TCase {
    const char* Name;
    const char* File;
    std::string Content;
    sxtest::THarnessInput Road;
  };
  const std::string Acute = "\xCC\x81", Grave = "\xCC\x80";  // U+0301, U+0300 in UTF-8
  const TCase Cases[] = {
      {"plain text on the batch road", "marks.txt", "xa" + Acute + Grave + Acute + "x\nxa" + Acute + "x\n",
       sxtest::THarnessInput::Editor},
      {"RTF on the rich-edit road", "marks.rtf",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs28 xa\\u769?\\u768?\\u769?x\\par xa\\u769?x\\par}",
       sxtest::THarnessInput::InputRtf},
  };
  static const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)")re");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    std::ofstream(Dir.File(C.File), std::ios::binary) << C.Content;
    const auto R = sxtest::RunConvertHarness(Dir.File(C.File), "pdf", Dir.File("out"), C.Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const std::string Boxes = PdfToText(R.Files[0], "-bbox");
    std::vector<double> Widths;
    for (std::sregex_iterator It(Boxes.begin(), Boxes.end(), Word), E; It != E; ++It)
      Widths.push_back(std::stod((*It)[2]) - std::stod((*It)[1]));
    ASSERT_EQ(Widths.size(), 2u) << Boxes;
    EXPECT_NEAR(Widths[0], Widths[1], 0.5) << "three marks push the word wider than one does";
  }
}

// The glyphs written for an Arabic line are HarfBuzz's for the same string
// in the same face: joining forms, in visual order, nothing reversed twice,
// whether or not the engine's own reordering (BiDi) ran first.
TEST(PdfShapedText, ArabicGlyphsAreHarfBuzzShapingOfTheLine) {
  TFont Font;
  Font.SetName("Noto Naskh Arabic");
  Font.SetSize(20);
  const auto Instance = FontInstanceAtEm(&Font, 1000);
  ASSERT_TRUE(Instance);
  if (Instance->FamilyName() != u"Noto Naskh Arabic") GTEST_SKIP() << "fonts-noto-core is not installed";
  const std::vector<unsigned> Want = HarfBuzzGlyphs(Instance->FilePath(), Instance->FaceIndex(), Arabic);
  ASSERT_FALSE(Want.empty());
  // The isolated forms drawn one by one are the cmap's glyphs: shaping
  // must have changed some of them.
  for (bool BiDi : {false, true}) {
    SCOPED_TRACE(BiDi ? "BiDi" : "platform order");
    TTempDir Dir;
    TgtPDFEngine E;
    E.GetCompression()->Enabled = false;
    E.SetBiDi(BiDi);
    richtest::TDocBuilder B;
    B.Para(Arabic, {}, Face(u"Noto Naskh Arabic"));
    const std::string File = RenderDocument(E, B.Done(), Dir.File("arabic"));
    EXPECT_EQ(ShownGlyphs(ReadFile(File)), Want);
    EXPECT_EQ(ReadWords(PdfToText(File)), Words(UTF8Encode(Arabic)));
  }
}

// An italic Arabic paragraph in a face without Arabic is drawn in a face
// that has it, never as boxes or a gap, and reads back as its words.
TEST(PdfShapedText, ItalicArabicInALatinFaceIsDrawnInAFaceWithArabic) {
  TTempDir Dir;
  const auto R = sxtest::RunConvertHarness(Fixture("bidi_arabic_italic.rtf"), "pdf", Dir.File("out"));
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  const std::string File = R.Files[0];
  EXPECT_EQ(ReadWords(PdfToText(File)), FixtureWords("bidi_arabic_italic.rtf"));
  // The face that carries the Arabic is embedded beside the document's.
  const std::string Fonts = pdftest::Run("pdffonts '" + File + "'");
  std::istringstream Rows(Fonts);
  std::string Row, Carrier;
  for (int I = 0; std::getline(Rows, Row); ++I)
    if (I >= 2 && Row.find("Times") == std::string::npos && Row.find("Liberation") == std::string::npos) Carrier = Row;
  EXPECT_NE(Carrier, "") << Fonts;
  EXPECT_NE(Carrier.find("CID TrueType"), std::string::npos) << Fonts;
  // No missing glyph stands in for a letter: none reads back as the
  // replacement character in the fonts' Unicode maps.
  const std::string Plain = pdftest::Run("qpdf --qdf --object-streams=disable '" + File + "' -");
  EXPECT_EQ(Plain.find("<FFFD>"), std::string::npos) << "a missing glyph was drawn";
}

// OCR reads the pages as a person does: most of the words are found.
TEST(PdfShapedText, OcrReadsArabicAndHebrewPages) {
  struct TCase {
    const char* Fixture;
    const char* Lang;
  } const Cases[] = {{"bidi_arabic.rtf", "ara"}, {"bidi_hebrew.rtf", "heb"}};
  int Ran = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Fixture);
    TTempDir Dir;
    const auto R = sxtest::RunConvertHarness(Fixture(C.Fixture), "pdf", Dir.File("out"));
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const double Share = OcrWordShare(R.Files[0], C.Lang, FixtureWords(C.Fixture), Dir.File("page"));
    if (Share < 0) continue;
    ++Ran;
    EXPECT_GE(Share, 0.6);
    std::printf("OCR %s: %.0f%% of the words\n", C.Fixture, Share * 100);
  }
  if (!Ran) GTEST_SKIP() << "tesseract with Arabic and Hebrew data is not installed";
}

namespace {
// The words of a text layer or fixture without its punctuation, the bullet
// and the direction marks: pdftotext sets a period or comma of a
// right-to-left line apart, in marks of its own.
std::vector<std::string> BareWords(std::string Text) {
  for (const char* Mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u200E", "\u200F", ".", ",", "\u060C",
                           "\u06D4", "\u2022"})
    for (std::size_t At; (At = Text.find(Mark)) != std::string::npos;) Text.replace(At, std::strlen(Mark), " ");
  std::vector<std::string> Out;
  std::istringstream S(Text);
  for (std::string W; S >> W;) Out.push_back(W);
  return Out;
}

// LibreOffice's PDF of a fixture, or "" where its word processor is
// missing. Batch is every fixture the test program compares with
// LibreOffice's page: one start of LibreOffice converts them all.
std::string LibreOfficePdf(const std::string& Path, const std::vector<std::string>& Batch) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) return "";
  return sxtest::OfficeConversion(Path, Batch, "pdf");
}
}  // namespace

namespace {
// A mark standing off its letter may make a word of its own in pdftotext's
// boxes: the characters and their order are what count.
std::string Joined(const std::vector<std::string>& W) {
  std::string J;
  for (const std::string& X : W) J += X;
  return J;
}

// The characters of the words, sorted: a mixed line's Latin words stand
// where pdftotext's reading of the line puts them, which need not be the
// document's order, but none may be lost or doubled.
WideString Letters(const std::vector<std::string>& W) {
  WideString Out;
  for (const std::string& X : W) Out += UTF8Decode(X);
  std::sort(Out.begin(), Out.end());
  return Out;
}

struct TOcrPage {
  std::string Path;  // the RTF document
  const char* Lang;  // tesseract's language data
  std::size_t NonJoiners;
  bool InOrder;  // its text layer reads back in the document's order
  double Floor;  // the least share of words OCR must read on our page
  // Whether OCR of the rich edit's own road is held to LibreOffice's page:
  // not where LibreOffice sizes the text by properties the rich edit does
  // not read (a heading's \ab, \afs), which makes the pages unlike.
  bool RichEditRoadRead = true;
};

// Every road's PDF of the document holds its text whole, and OCR of page 1
// reads at least nine tenths of what it reads on LibreOffice's page of the
// same document.
void ExpectEveryRoadReadsLikeLibreOffice(const TOcrPage& C, const std::vector<std::string>& Batch) {
  SCOPED_TRACE(C.Path);
  TTempDir Dir;
  const std::string Want = UTF8Encode(RtfRead(ReadFile(C.Path)).PlainText());
  double Theirs = -1;
  if (const std::string Lo = LibreOfficePdf(C.Path, Batch); !Lo.empty())
    Theirs = BestOcrWordShare(Lo, C.Lang, Words(Want), Dir.File("theirs"));
  for (const auto Road :
       {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const auto R = sxtest::RunConvertHarness(C.Path, "pdf", Dir.File("out"), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const std::string Text = PdfToText(R.Files[0]);
    if (C.InOrder)
      EXPECT_EQ(Joined(BareWords(Text)), Joined(BareWords(Want)));
    else
      EXPECT_TRUE(Letters(BareWords(Text)) == Letters(BareWords(Want))) << Text;
    std::size_t NonJoiners = 0;
    for (std::size_t At = 0; (At = Text.find("\u200C", At)) != std::string::npos; At += 3) ++NonJoiners;
    EXPECT_EQ(NonJoiners, C.NonJoiners);
    if (Road == sxtest::THarnessInput::InputRtf && !C.RichEditRoadRead) continue;
    // The checks below hold as soon as one resolution reads this much.
    const double Enough = std::max(C.Floor, 0.9 * Theirs);
    const double Ours = BestOcrWordShare(R.Files[0], C.Lang, Words(Want), Dir.File("ours"), Enough);
    if (Ours < 0) continue;
    std::printf("OCR %s%s: %.0f%% of the words, LibreOffice's page %.0f%%\n", C.Path.c_str(),
                sxtest::HarnessInputFlag(Road), Ours * 100, Theirs * 100);
    EXPECT_GE(Ours, C.Floor);
    if (Theirs > 0) {
      EXPECT_GE(Ours, 0.9 * Theirs);
    }
    std::remove(R.Files[0].c_str());
  }
}

// Persian and Urdu set in a face without their letters.
const TOcrPage PersianAndUrdu[] = {
    {Fixture("rtl_persian_libreoffice.rtf"), "fas", 5, true, 0.6},
    {Fixture("rtl_urdu_libreoffice.rtf"), "urd", 0, true, 0.6},
};

// Hindi, Thai and Arabic, and Word's Thai-code-page document from the
// corpus (skipped where the corpus is absent).
const TOcrPage HindiThaiAndArabic[] = {
    {Fixture("ltr_hindi_libreoffice.rtf"), "hin", 0, true, 0.6},
    {Fixture("ltr_thai_libreoffice.rtf"), "tha", 0, true, 0.4},
    {Fixture("rtl_arabic_english_libreoffice.rtf"), "ara+eng", 0, false, 0.5},
    // Its heading is \b\fs32 for Latin text and \afs24 for Arabic: 16 pt bold
    // on the rich edit's road, whose first line OCR then merges with the
    // heading (LibreOffice draws it 12 pt regular).
    {Fixture("rtl_arabic_libreoffice.rtf"), "ara", 0, false, 0.6, false},
    {std::string(SX_CORPUS_DIR) + "/rtf/word_rtfparserkit_cp874_thai.rtf", "eng", 0, true, 0.6},
};

// Every document compared with LibreOffice's page in this program.
std::vector<std::string> LibreOfficeBatch() {
  std::vector<std::string> All;
  for (const TOcrPage& P : PersianAndUrdu) All.push_back(P.Path);
  for (const TOcrPage& P : HindiThaiAndArabic)
    if (std::filesystem::exists(P.Path)) All.push_back(P.Path);
  return All;
}

// Each document is a test of its own, so that the suite runs them side by
// side; the suite's name for it ends in the document's name.
class TOcrPages : public ::testing::TestWithParam<TOcrPage> {
protected:
  void Check() {
    if (!std::filesystem::exists(GetParam().Path)) GTEST_SKIP() << GetParam().Path << " is absent";
    ExpectEveryRoadReadsLikeLibreOffice(GetParam(), LibreOfficeBatch());
  }
};

void PrintTo(const TOcrPage& P, std::ostream* Os) { *Os << std::filesystem::path(P.Path).filename().string(); }

// The suite's name for a document's test: its file name without the
// extension (gtest takes letters, digits and underscores).
std::string DocumentName(const ::testing::TestParamInfo<TOcrPage>& Info) {
  std::string Name = std::filesystem::path(Info.param.Path).stem().string();
  for (char& C : Name)
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  return Name;
}

class PersianAndUrduJoinAndReadBackWholeOnEveryRoad : public TOcrPages {};
class HindiThaiAndArabicPagesReadAsLibreOfficesDoOnEveryRoad : public TOcrPages {};
}  // namespace

// Persian and Urdu set in a face without their letters are drawn by one
// face a word, so their letters join (Persian yeh inside words, Urdu's own
// letters), on every road. The text layer reads back every word, the
// zero-width non-joiners kept (written as \u8204 and as \zwnj) and no blank
// read as one; OCR of page 1 reads at least nine tenths of what it reads on
// LibreOffice's page of the same document.
TEST_P(PersianAndUrduJoinAndReadBackWholeOnEveryRoad, Document) { Check(); }
INSTANTIATE_TEST_SUITE_P(PdfShapedText, PersianAndUrduJoinAndReadBackWholeOnEveryRoad,
                         ::testing::ValuesIn(PersianAndUrdu), DocumentName);

// Hindi conjuncts and Thai syllables in a face without their letters,
// Arabic in a face that has it, and lines mixing Arabic with English words
// and numbers read on every road as they read on LibreOffice's page. Word's
// Thai-code-page document (whose text is English) reads as English does.
TEST_P(HindiThaiAndArabicPagesReadAsLibreOfficesDoOnEveryRoad, Document) { Check(); }
INSTANTIATE_TEST_SUITE_P(PdfShapedText, HindiThaiAndArabicPagesReadAsLibreOfficesDoOnEveryRoad,
                         ::testing::ValuesIn(HindiThaiAndArabic), DocumentName);

// A shaped run the face draws wider than the layout measured it is drawn a
// little tighter, over the layout's width, so it never reaches into the
// next piece of its line (here another run one blank after it). Letters
// with marks, whose width is otherwise their own, and a word without marks
// alike; pdftotext reads each piece as a word of its own, the first ending
// before the second begins.
TEST(PdfShapedText, AShapedRunWiderThanItsLayoutKeepsOutOfTheNextPiece) {
  struct TCase {
    const char* Why;
    std::u16string Word;
  } const Cases[] = {
      {"letters with marks", u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"},
      {"a Hebrew word", u"\u05E9\u05DC\u05D5\u05DD\u05E9\u05DC\u05D5\u05DD"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TMetafile Mf;
    Mf.SetWidth(600);
    Mf.SetHeight(100);
    const int X0 = 20, Y = 30, Blank = 8;
    {
      TMetafileCanvas Canvas(&Mf, nullptr);
      Canvas.Font()->SetName("Arial");
      Canvas.Font()->SetSize(20);
      Canvas.RequiredState({csHandleValid, csFontValid});
      const HDC Dc = Canvas.GetHandle();
      SetBkMode(Dc, TRANSPARENT);
      // The layout measured each letter at seven eighths of what the face
      // draws (its marks take no room of their own).
      TSize Natural{};
      ASSERT_TRUE(GetTextExtentPoint32W(Dc, C.Word.c_str(), int(C.Word.size()), &Natural));
      std::vector<int> Dx;
      for (char16_t Ch : C.Word) Dx.push_back(JoinsCharacterBefore(Ch) ? 0 : 1);
      const int Letters = int(std::count(Dx.begin(), Dx.end(), 1));
      const int Step = Natural.cx * 7 / 8 / Letters;
      for (int& D : Dx) D *= Step;
      const int Width = Step * Letters;
      ASSERT_GT(Natural.cx - Width, Blank) << "unsqueezed, the run would reach past the blank";
      ExtTextOutW(Dc, X0, Y, 0, nullptr, C.Word.c_str(), UINT(C.Word.size()), Dx.data());
      ExtTextOutW(Dc, X0 + Width + Blank, Y, 0, nullptr, u"XYZ", 3, nullptr);
    }
    TTempDir Dir;
    TgtPDFEngine E(nullptr);
    SetUpLikeTheApplication(E, Dir.File("squeezed"));
    E.BeginDoc();
    E.DrawMetafile(&Mf);
    E.EndDoc();
    const auto Lines = sxtest::PdfWordLines(Dir.File("squeezed.pdf"));
    ASSERT_EQ(Lines.size(), 1u);
    ASSERT_EQ(Lines[0].size(), 2u) << "the run and the next piece read as two words";
    EXPECT_EQ(Lines[0][1].Text, "XYZ");
    EXPECT_LT(Lines[0][0].Right, Lines[0][1].Left) << "the run reaches into the next piece";
  }
}
