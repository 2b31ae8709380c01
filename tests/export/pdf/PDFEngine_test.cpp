/*
 * Checks the PDF engine's output at the level of bytes, operators and external readers. Most tests
 * set up an engine, draw between BeginDoc and EndDoc, then read the finished file; settings such
 * as compression are made before BeginDoc. Helpers parse the cross-reference table and cut out the
 * page content, which is legible only with compression switched off. qpdf judges the file
 * structure and pdftotext the text. The last test leaves the engine aside and compares the shared
 * compressor with zlib's one-shot call.
 */
#include "PdfTestSupport.h"
#include "../../platform/richedit/Layout_TestSupport.h"
#include "export/pdf/PdfDeflater.h"
#include <zlib.h>

using namespace pdftest;

namespace {
// Size is in half points, so the default of 24 is 12-point text.
TRichCharFormat Face(const char16_t* Name, int HalfPoints = 24, bool Bold = false, bool Italic = false) {
  TRichCharFormat F;
  F.Face = Name;
  F.Size = HalfPoints;
  F.Bold = Bold;
  F.Italic = Italic;
  F.Charset = 0;
  return F;
}
}  // namespace

// Parentheses delimit strings in PDF and the backslash escapes, so this text reads back whole only
// if all three are written properly.
TEST(TgtPDFEngine, TextDocumentIsAValidFileWhoseTextReadsBack) {
  TTempDir Dir;
  richtest::TDocBuilder B;
  B.Para(u"Hello PDF world", {}, Face(u"Arial"));
  B.Para(u"Second line (with parentheses) and a backslash \\ here", {}, Face(u"Times New Roman"));
  TgtPDFEngine E;
  const std::string File = RenderDocument(E, B.Done(), Dir.File("doc"));
  std::string Report;
  EXPECT_TRUE(QpdfAccepts(File, &Report)) << Report;
  EXPECT_EQ(Words(PdfToText(File)), "Hello PDF world Second line (with parentheses) and a backslash \\ here");
  EXPECT_EQ(InfoValue(File, "Pages"), "1");
  EXPECT_EQ(InfoValue(File, "PDF version"), "1.4");
}

namespace {
// Object offsets of the cross-reference table, read back from the file.
struct TXref {
  std::vector<long> Offsets;   // index = object number
  bool EntriesAre20Bytes = true;
};

// Follows the path a reader takes: the last startxref gives the table's position, the subsection
// line gives the entry count, and the entries follow at a fixed 20 bytes. It expects one
// subsection and CR LF line ends.
TXref ReadXref(const std::string& Pdf) {
  TXref X;
  const auto Start = Pdf.rfind("startxref\r\n");
  const long At = std::stol(Pdf.substr(Start + 11));
  // Five bytes on is the LF that ends "xref", so the next search for CR LF finds the end of the "0
  // N" line instead of this one.
  std::size_t P = std::size_t(At) + 5;   // "xref\r\n"
  P = Pdf.find("\r\n", P) + 2;           // "0 N\r\n"
  // Cuts out the subsection line without its line end. For "0 9" P is At + 11, so the length is 3
  // and the count read from it is 9.
  const auto Head = Pdf.substr(std::size_t(At) + 6, P - std::size_t(At) - 8);
  const int Count = std::stoi(Head.substr(Head.find(' ') + 1));
  for (int I = 0; I < Count; ++I, P += 20) {
    const std::string E = Pdf.substr(P, 20);
    // An entry is a 10-digit offset, a space, a 5-digit generation, a space, a letter and CR LF:
    // 20 bytes. The size is tested first, so a short entry is never indexed, and one bad entry
    // keeps the flag false.
    X.EntriesAre20Bytes = X.EntriesAre20Bytes && E.size() == 20 && E.substr(18) == "\r\n" && E[10] == ' ';
    X.Offsets.push_back(std::stol(E.substr(0, 10)));
  }
  return X;
}

// The engine with its content streams left uncompressed, for reading.
void Plain(TgtPDFEngine& E) { E.GetCompression()->Enabled = false; }

// Returns the raw bytes of the first stream after the first "/Length". Call Plain on the engine
// before rendering, or the operators come back compressed.
std::string ContentOf(const std::string& Pdf) {
  const auto S = Pdf.find("stream\r\n", Pdf.find("/Length"));
  return Pdf.substr(S + 8, Pdf.find("\r\nendstream", S) - S - 8);
}
}  // namespace

TEST(TgtPDFEngine, EmptyPageHasTheFixedObjectsAndAnExactCrossReferenceTable) {
  TTempDir Dir;
  TgtPDFEngine E;
  SetUpLikeTheApplication(E, Dir.File("empty"));
  E.BeginDoc();
  E.EndDoc();
  const std::string Pdf = ReadFile(Dir.File("empty.pdf"));
  // The second line is a comment of four bytes above 127, which marks the file as binary for
  // transfer tools. The explicit length of 17 covers both lines with their CR LF.
  EXPECT_EQ(Pdf.substr(0, 17), std::string("%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n", 17));
  const TXref X = ReadXref(Pdf);
  EXPECT_TRUE(X.EntriesAre20Bytes);
  // Catalog, pages, info, procset, resources, page 6, contents 7, length 8.
  ASSERT_EQ(X.Offsets.size(), 9u);
  // Entry 0 heads the list of free objects and has no object to find, so the loop starts at 1. The
  // 6 added to the digits is the length of " 0 obj".
  for (std::size_t N = 1; N < X.Offsets.size(); ++N)
    EXPECT_EQ(Pdf.substr(std::size_t(X.Offsets[N]), std::to_string(N).size() + 6), std::to_string(N) + " 0 obj")
        << "object " << N;
  // The size entry is the highest object number plus one: 8 + 1.
  EXPECT_NE(Pdf.find("/Size 9"), std::string::npos);
  EXPECT_EQ(Pdf.find("/ID"), std::string::npos);
  EXPECT_EQ(Pdf.substr(Pdf.size() - 5), "%%EOF");
  EXPECT_TRUE(QpdfAccepts(Dir.File("empty.pdf")));
}

TEST(TgtPDFEngine, DocumentWithNoRenderedPageIsStillValid) {
  TTempDir Dir;
  TgtPDFEngine E;
  SetUpLikeTheApplication(E, Dir.File("none"));
  // The document has one page, so asking for page 5 alone leaves nothing to write.
  E.SetPagesToRender("5");
  E.BeginDoc();
  E.EndDoc();
  std::string Report;
  EXPECT_TRUE(QpdfAccepts(Dir.File("none.pdf"), &Report)) << Report;
  EXPECT_NE(ReadFile(Dir.File("none.pdf")).find("/Type/Pages/Count 0/Kids []"), std::string::npos);
}

TEST(TgtPDFEngine, ContentStartsWithTheWhiteBackgroundAndScaleOne) {
  TTempDir Dir;
  TgtPDFEngine E;
  Plain(E);
  SetUpLikeTheApplication(E, Dir.File("bg"));
  E.BeginDoc();
  E.EndDoc();
  const std::string C = ContentOf(ReadFile(Dir.File("bg.pdf")));
  // Searching backwards from position 0 can match only there, which makes this a test of how the
  // content begins.
  EXPECT_EQ(C.rfind("q 1.0000 0 0 1.0000 0 0 cm\r\n\r\nq\r\n1.0000 1.0000 1.0000 rg n 0.0000 0.0000 ", 0), 0u) << C;
  EXPECT_NE(ReadFile(Dir.File("bg.pdf")).find("/Dur 1/Trans <</Type/Trans/D 1/S/R >>"), std::string::npos);
}

TEST(TgtPDFEngine, FormatNumberHasFourDecimalsAndAFullStop) {
  // A value that rounds to zero loses its minus sign, as -0.00001 shows.
  const std::pair<double, const char*> Cases[] = {
      {612, "612.0000"}, {0.75, "0.7500"}, {-1.5, "-1.5000"}, {-0.00001, "0.0000"}, {1.23456, "1.2346"}};
  for (auto& [V, Want] : Cases) EXPECT_EQ(TgtCustomPDFEngine::FormatNumber(V), Want) << V;
}

TEST(TgtPDFEngine, ZoneTextFollowsTheBias) {
  // The bias is the minutes to add to local time to reach UTC, so its sign is the reverse of the
  // written offset: -330 is 5 hours 30 minutes ahead.
  const std::pair<int, const char*> Cases[] = {{-330, "+05'30'"}, {300, "-05'00'"}, {0, "+00'00'"}, {-60, "+01'00'"}};
  for (auto& [Bias, Want] : Cases) EXPECT_EQ(TgtCustomPDFEngine::ZoneText(Bias), Want) << Bias;
}

TEST(TgtPDFEngine, CreationDateCarriesTheLocalOffsetInForceNow) {
  TTempDir Dir;
  TgtPDFEngine E;
  SetUpLikeTheApplication(E, Dir.File("tz"));
  E.BeginDoc();
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // tm_gmtoff counts seconds east of UTC, daylight saving included. An offset of 19800 becomes a
  // bias of -330 and the text +05'30'.
  const std::string Zone = TgtCustomPDFEngine::ZoneText(int(-Local.tm_gmtoff / 60));
  // The zone follows "D:" and fourteen digits of date and time, hence 16.
  EXPECT_EQ(E.GetCreationDate().substr(16), Zone);
  E.EndDoc();
}

namespace {
// Items of every kind that open clips, injected on each page.
class TClipEngine : public TgtPDFEngine {
public:
  // The base class must open the page first, so that the clips go into its content. None is closed
  // here: that is left to the end of the page, which is what the test measures.
  void BeginPage() override {
    TgtPDFEngine::BeginPage();
    TgtClipItem Set;
    Set.CombineMode = 5;
    Set.Rects = {TRect(10, 10, 100, 100)};
    EncodeClipItem(&Set);
    TgtClipItem And;
    And.CombineMode = 1;
    And.Rects = {TRect(0, 0, 50, 50), TRect(0, 0, 20, 20), TRect(30, 30, 50, 50)};
    EncodeClipItem(&And);
    TgtPathItem Begin, Close, Clip;
    Begin.PathCommand = pcBeginPath;
    EncodePathItem(&Begin);
    TPen Pen;
    // Two lines between the begin and close items become sides of the path; closing it supplies
    // the third, and the triangle is then selected as a clip.
    EncodeLine(&Pen, 0, 0, 10, 10);
    EncodeLine(&Pen, 10, 10, 0, 10);
    Close.PathCommand = pcCloseFigure;
    EncodePathItem(&Close);
    Clip.PathCommand = pcSelectClipPath;
    Clip.CombineMode = 1;
    EncodePathItem(&Clip);
  }
};

// Gives the number of saves left open, or -1000 if a restore ever came before its save. "q q Q"
// gives 1, while "Q q" gives -1000 although its depth ends at 0.
int Balance(const std::string& Content) {
  int Depth = 0, Min = 0;
  std::istringstream S(Content);
  std::string Tok;
  while (S >> Tok) {
    if (Tok == "q") ++Depth;
    else if (Tok == "Q") --Depth;
    Min = std::min(Min, Depth);
  }
  return Min < 0 ? -1000 : Depth;
}
}  // namespace

TEST(TgtPDFEngine, ClipsLeftOpenAreClosedAtTheEndOfThePage) {
  TTempDir Dir;
  TClipEngine E;
  Plain(E);
  SetUpLikeTheApplication(E, Dir.File("clip"));
  E.BeginDoc();
  E.TextOut(30, 30, u"inside");
  E.EndDoc();
  const std::string C = ContentOf(ReadFile(Dir.File("clip.pdf")));
  // Proves that a clip was written at all; without it, balanced content would say nothing about
  // closing clips.
  EXPECT_NE(C.find("W* n"), std::string::npos);
  EXPECT_EQ(Balance(C), 0) << C;
  EXPECT_TRUE(QpdfAccepts(Dir.File("clip.pdf")));
}

TEST(TgtPDFEngine, ShapesWriteTheirOperators) {
  TTempDir Dir;
  TgtPDFEngine E;
  Plain(E);
  SetUpLikeTheApplication(E, Dir.File("shapes"));
  E.BeginDoc();
  E.GetBrush()->SetColor(clBlack);
  E.GetPen()->SetStyle(psDot);
  E.Line(0, 0, 100, 100);
  E.GetPen()->SetStyle(psSolid);
  E.Rectangle(true, 10, 10, 50, 50);
  E.Ellipse(true, 60, 60, 120, 100);
  E.GetBrush()->SetStyle(bsCross);
  E.Rectangle(true, 200, 200, 250, 250);
  E.Rectangle(true, 300, 300, 350, 350);
  E.GetBrush()->SetStyle(bsFDiagonal);
  E.Rectangle(true, 400, 400, 450, 450);
  E.EndDoc();
  const std::string Pdf = ReadFile(Dir.File("shapes.pdf"));
  // Forward diagonals: two strokes of the same slope that tile into lines.
  EXPECT_NE(Pdf.find("2 J 2 j 0.3 w 0 2.5 m 2.5 0 l 5 2.5 m 2.5 5 l S"), std::string::npos);
  const std::string C = ContentOf(Pdf);
  EXPECT_NE(C.find("[3 4]0 d "), std::string::npos);
  EXPECT_NE(C.find(" re f "), std::string::npos);
  // PDF has no ellipse operator, so the ellipse shows up as Bezier curves.
  EXPECT_NE(C.find(" c "), std::string::npos);
  // A pattern of paint type 2 carries no colour of its own, so the three components are given each
  // time it is selected.
  EXPECT_NE(C.find("/CSP cs 0.0000 0.0000 0.0000 /PC scn "), std::string::npos) << C;
  EXPECT_EQ(Balance(C), 0);
  // One pattern object per hatch, however many shapes use it.
  std::size_t N = 0;
  for (auto P = Pdf.find("/PaintType 2"); P != std::string::npos; P = Pdf.find("/PaintType 2", P + 1)) ++N;
  // Three hatched rectangles use two styles, bsCross twice and bsFDiagonal once.
  EXPECT_EQ(N, 2u);
  std::string Report;
  EXPECT_TRUE(QpdfAccepts(Dir.File("shapes.pdf"), &Report)) << Report;
}

TEST(TgtPDFEngine, OutlineEntriesBecomeBookmarks) {
  TTempDir Dir;
  TgtPDFEngine E;
  SetUpLikeTheApplication(E, Dir.File("toc"));
  E.BeginDoc();
  E.TextOut(10, 10, u"first page");
  // A parent of -1 puts the entry at the top level; the index returned can be passed as the parent
  // of later entries, as Beta's is.
  const Integer A = E.AddOutline(u"Alpha", -1, 1, 0);
  const Integer B = E.AddOutline(u"Beta", -1, 1, 100);
  E.AddOutline(u"Beta one", B, 1, 200);
  E.AddOutline(u"Beta two", B, 1, 300);
  E.AddOutlineLink(u"Gamma", -1, "http://example.com/");
  E.EndDoc();
  ASSERT_GE(A, 0);
  const std::string File = Dir.File("toc.pdf");
  std::string Report;
  EXPECT_TRUE(QpdfAccepts(File, &Report)) << Report;
  const std::string Json = pdftest::Run("qpdf --json --json-key=outlines '" + File + "'");
  // The quotes are part of the search, so "Beta" cannot be satisfied by "Beta one".
  for (const char* Title : {"\"Alpha\"", "\"Beta\"", "\"Beta one\"", "\"Beta two\"", "\"Gamma\""})
    EXPECT_NE(Json.find(Title), std::string::npos) << Title << Json;
  const std::string Pdf = ReadFile(File);
  EXPECT_NE(Pdf.find("/Type/Outlines/First"), std::string::npos);
  EXPECT_NE(Pdf.find("/Count 3\r\n"), std::string::npos);   // three top-level entries
}

// With OutputToUserStream the caller's stream takes the document after what
// it held (offsets count from the document's own start) and no file is made.
TEST(TgtPDFEngine, UserStreamReceivesTheDocument) {
  TTempDir Dir;
  TgtPDFEngine E(nullptr);
  SetUpLikeTheApplication(E, Dir.File("doc"));
  TMemoryStream User;
  User.WriteBuffer("keep", 4);
  E.GetPreferences()->SetOutputToUserStream(true);
  E.SetUserStream(&User);
  E.BeginDoc();
  E.TextOut(40, 40, u"Streamed words");
  E.EndDoc();
  EXPECT_FALSE(std::filesystem::exists(Dir.File("doc.pdf")));
  EXPECT_TRUE(E.GetOutputFiles().empty());
  const std::string Got(static_cast<const char*>(User.Memory()), std::size_t(User.GetSize()));
  ASSERT_GT(Got.size(), 4u);
  EXPECT_EQ(Got.substr(0, 9), "keep%PDF-");
  {
    // The temporary stream is closed at the end of this statement, so the copy is complete on disk
    // before qpdf opens it. The caller's four bytes are dropped because the offsets do not count
    // them.
    std::ofstream(Dir.File("copy.pdf"), std::ios::binary) << Got.substr(4);
  }
  std::string Report;
  EXPECT_TRUE(QpdfAccepts(Dir.File("copy.pdf"), &Report)) << Report;
  EXPECT_NE(PdfToText(Dir.File("copy.pdf")).find("Streamed words"), std::string::npos);

  // Without a stream to write to the document does not start.
  E.SetUserStream(nullptr);
  EXPECT_THROW(E.BeginDoc(), EStreamError);
  // The failed start must leave the engine closed.
  EXPECT_FALSE(E.IsDocumentOpen());
}

// Web and mail addresses in the text become link annotations over the
// words, as tall as the text line; text without one gets none, and with
// active links switched off no address is linked.
TEST(TgtPDFEngine, AddressesInTextBecomeLinksOverTheirWords) {
  struct TCase { const char16_t* Text; bool Active; std::vector<std::string> Targets; };
  const TCase Cases[] = {{u"No address here", true, {}},
                         {u"See www.example.com today", true, {"www.example.com"}},
                         {u"Mail ann@example.org or http://example.net/x", true, {"mailto:ann@example.org", "http://example.net/x"}},
                         {u"See www.example.com today", false, {}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Targets.size());
    TTempDir Dir;
    TgtPDFEngine E(nullptr);
    SetUpLikeTheApplication(E, Dir.File("doc"));
    E.GetPreferences()->SetActiveHyperLinks(C.Active);
    E.BeginDoc();
    E.TextOut(40, 40, C.Text);
    E.EndDoc();
    std::string Report;
    ASSERT_TRUE(QpdfAccepts(Dir.File("doc.pdf"), &Report)) << Report;
    const std::string Pdf = ReadFile(Dir.File("doc.pdf"));
    std::size_t Links = 0;
    // Compression covers only streams, so annotation dictionaries can be searched for in the file
    // as it stands.
    for (std::size_t P = Pdf.find("/Subtype/Link"); P != std::string::npos; P = Pdf.find("/Subtype/Link", P + 1)) {
      ++Links;
      // The rectangle runs left to right over the words and from the line's top down to its bottom.
      const std::size_t R = Pdf.find("/Rect [", P);
      ASSERT_NE(R, std::string::npos);
      double L = 0, T = 0, Rt = 0, B = 0;
      ASSERT_EQ(std::sscanf(Pdf.c_str() + R + 7, "%lf %lf %lf %lf", &L, &T, &Rt, &B), 4);
      EXPECT_LT(L, Rt);
      EXPECT_GT(T, B);
      // A bound in points that a box around one line of this text stays under.
      EXPECT_LT(T - B, 40.0);
    }
    EXPECT_EQ(Links, C.Targets.size());
    for (const std::string& Target : C.Targets) {
      std::string Hex;
      // The address is written as a hex string, so "www" is looked for as 777777. Unsigned
      // characters keep the two-digit format from being widened by a sign.
      for (unsigned char Ch : Target) {
        char H[3];
        std::snprintf(H, sizeof H, "%02X", Ch);
        Hex += H;
      }
      EXPECT_NE(Pdf.find("/URI<" + Hex + ">"), std::string::npos) << Target;
    }
  }
}

// The engine's text effects open every text object, simple or composite:
// the render mode as "0 Tr", "1 Tr" or "2 Tr", then a rise of half the
// font size, up for superscript and down for subscript.
TEST(TgtPDFEngine, TextEffectsGiveTheRenderModeAndTheRise) {
  struct TCase {
    TgtTextRenderMode Mode;
    TgtTextRise Rise;
    Integer Size;
    const char16_t* Text;
    const char* Operators;
  };
  // The rise is half the size without integer rounding: 10 gives 5, and 13 gives 6.5.
  const TCase Cases[] = {
      {trmFill, trNormal, 10, u"plain", "0 Tr"},
      {trmStroke, trNormal, 10, u"outline", "1 Tr"},
      {trmFillStroke, trSuperscript, 10, u"up", "2 Tr 5.0000 Ts"},
      {trmFill, trSubscript, 10, u"down", "0 Tr -5.0000 Ts"},
      {trmFill, trSuperscript, 13, u"odd", "0 Tr 6.5000 Ts"},
      {trmStroke, trSubscript, 12, u"\u0416\u0438\u0442\u044c", "1 Tr -6.0000 Ts"},  // composite text
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Operators);
    TTempDir Dir;
    TgtPDFEngine E(nullptr);
    Plain(E);
    SetUpLikeTheApplication(E, Dir.File("effects"));
    E.GetFont()->SetName("Arial");
    E.GetFont()->SetSize(C.Size);
    E.GetTextEffects()->TextRenderMode = C.Mode;
    E.GetTextEffects()->TextRise = C.Rise;
    E.BeginDoc();
    E.TextOut(40, 40, C.Text);
    E.EndDoc();
    const std::string Content = ContentOf(ReadFile(Dir.File("effects.pdf")));
    EXPECT_NE(Content.find(std::string("BT\r\n") + C.Operators + "\r\n"), std::string::npos) << Content;
    // Looks for a second render mode after the first; finding none means the text was not split.
    EXPECT_EQ(Content.find(" Tr", Content.find(" Tr") + 1), std::string::npos) << "one text object";
  }
}

// The document's one compressor gives every stream the bytes a compressor
// of its own would, whatever came before it: streams longer and shorter
// than the last, an empty one, and a change of level between them; and
// streams whose output outgrows the room first given to it (stored, and
// data that does not shrink), which the output continues past.
TEST(TgtPDFDeflater, EachStreamHasTheBytesOfAFreshCompressor) {
  std::string Long;
  // The multiplication and remainder scatter the numbers, 7919 and then 5831 for the first steps,
  // so the lines differ while the text still compresses well.
  for (int I = 0; I < 20000; ++I) Long += "BT /F0 12 Tf " + std::to_string(I * 7919 % 10007) + " Td (word) Tj ET\r\n";
  std::string Noise(200000, '\0');
  std::uint32_t Seed = 12345;
  // The fixed seed and wrapping 32-bit arithmetic give the same bytes on every run; the top byte
  // is taken because the low bits of such a generator repeat quickly.
  for (char& C : Noise) C = char((Seed = Seed * 1103515245u + 12345u) >> 24);
  struct TStream {
    std::string Data;
    int Level;
  };
  const TStream Streams[] = {{Long, Z_DEFAULT_COMPRESSION}, {"q 1 0 0 1 0 0 cm Q", Z_DEFAULT_COMPRESSION},
                             {"", Z_DEFAULT_COMPRESSION},    {Long.substr(0, 70000), 1},
                             {Long, 1},                      {Long.substr(5, 300), 0},
                             {Long, Z_DEFAULT_COMPRESSION},  {Long, 0},
                             {Noise, Z_DEFAULT_COMPRESSION}, {Noise.substr(0, 9000), 9}};
  // Built once outside the loop: state left over from one stream can only show in the next if they
  // share the object.
  TgtPDFDeflater Deflater;
  for (std::size_t I = 0; I < std::size(Streams); ++I) {
    SCOPED_TRACE("stream " + std::to_string(I));
    const TStream& S = Streams[I];
    // compressBound gives the worst-case room. compress2 then replaces Size with the length
    // actually written, and the resize below trims to it.
    uLongf Size = compressBound(uLong(S.Data.size()));
    std::string Fresh(Size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(Fresh.data()), &Size, reinterpret_cast<const Bytef*>(S.Data.data()),
                        uLong(S.Data.size()), S.Level),
              Z_OK);
    Fresh.resize(Size);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary strings.
    EXPECT_TRUE(Deflater.Compress(S.Data, S.Level) == Fresh);
  }
}
