// The rich-edit link prints every character once: each corpus document
// printed through the link to the File Printer holds the rich edit's visible
// words in exactly their order (compared with pdftotext), also when the
// printer needs more room than was measured, down to a fifth of each page
// where pictures are taller than the room, and the preview's pages painted
// after the print still cover the whole text.
#include "tests/printing/links/LinksTestSupport.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/FontEngine.h"
#include "platform/richedit/RichLayout.h"
#include "printing/device/dxPrnDev.h"
#include "tests/support/TestFiles.h"

namespace linktest {
namespace {

bool IsWordChar(char32_t C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

// The words of the text: runs of ASCII letters and digits (anything else,
// accented letters too, parts them, in the rich edit's text and in the
// PDF's alike).
template <class TChars>
std::vector<std::string> Words(const TChars& Text) {
  std::vector<std::string> R;
  std::string W;
  for (auto C : Text) {
    if (IsWordChar(char32_t(C))) {
      W += char(C);
    } else if (!W.empty()) {
      R.push_back(std::move(W));
      W.clear();
    }
  }
  if (!W.empty()) R.push_back(W);
  return R;
}

// The document's visible text, paragraphs and runs as the rich edit's plain
// text takes them, with the runs of symbol fonts left out: how a reader of
// the printed page reads a symbol depends on the font that drew it (a "π"
// may read as "p"), so their codes go to Symbols, each a word of its own.
std::u16string VisibleText(const TRichDocument& Doc, std::set<std::string>& Symbols) {
  std::u16string R;
  for (std::size_t I = 0; I < Doc.Paragraphs().size(); ++I) {
    const TRichParagraph& P = Doc.Paragraphs()[I];
    if (P.Row < 0 && Doc.ParagraphHidden(Integer(I))) continue;
    R += u'\n';
    for (const TRichRun& Run : P.Runs) {
      const Integer End = std::min<Integer>(Run.Start + Run.Length, Integer(P.Text.size()) - 1);
      const TRichCharFormat& F = Doc.CharFormat(Run.Format);
      if (Run.Start >= End || (Run.Picture < 0 && F.Hidden)) continue;
      std::u16string T;
      P.Text.AppendTo(T, std::size_t(Run.Start), std::size_t(End - Run.Start));
      if (F.Charset == SYMBOL_CHARSET) {
        for (char16_t C : T) {
          const char16_t Code = C >= 0xF020 && C <= 0xF0FF ? char16_t(C - 0xF000) : C;
          if (IsWordChar(Code)) Symbols.insert(std::string(1, char(Code)));
        }
        T = u" ";
      }
      R += T;
    }
  }
  return R;
}

// The PDF's text as its letters run together (pdftotext breaks a line of
// its output in mid-word where a superscript starts), with the places where
// its words start.
struct TPdfLetters {
  std::string Letters;
  std::vector<std::size_t> WordStarts;  // ascending
  // The PDF's word that starts at At, empty when none does.
  std::string WordAt(std::size_t At) const {
    const auto It = std::lower_bound(WordStarts.begin(), WordStarts.end(), At);
    if (It == WordStarts.end() || *It != At) return {};
    const std::size_t End = It + 1 == WordStarts.end() ? Letters.size() : *(It + 1);
    return Letters.substr(At, End - At);
  }
};

TPdfLetters PdfLetters(const std::string& PdfText) {
  TPdfLetters R;
  for (const std::string& W : Words(PdfText)) {
    R.WordStarts.push_back(R.Letters.size());
    R.Letters += W;
  }
  return R;
}

// The texts an enhanced metafile draws (its EXTTEXTOUTA and EXTTEXTOUTW
// records), each record's text a string of its own.
std::vector<std::string> MetafileTexts(const std::vector<Byte>& Emf) {
  std::vector<std::string> R;
  auto U32 = [&](std::size_t At) {
    std::uint32_t V = 0;
    if (At + 4 <= Emf.size()) std::memcpy(&V, Emf.data() + At, 4);
    return V;
  };
  constexpr std::uint32_t ExtTextOutA = 83, ExtTextOutW = 84;
  for (std::size_t At = 0; At + 8 <= Emf.size();) {
    const std::uint32_t Type = U32(At), Size = U32(At + 4);
    if (Size < 8 || At + Size > Emf.size()) break;
    if ((Type == ExtTextOutA || Type == ExtTextOutW) && Size >= 76) {
      // The record's EMRTEXT follows its bounds and scales: its character
      // count, then the offset of the characters from the record's start.
      const std::uint32_t Count = U32(At + 44), Offset = U32(At + 48);
      const std::size_t Unit = Type == ExtTextOutW ? 2 : 1;
      std::string T;
      if (Offset + std::size_t(Count) * Unit <= Size)
        for (std::uint32_t I = 0; I < Count; ++I) T += char(Emf[At + Offset + I * Unit]);
      R.push_back(T);
    }
    At += Size;
  }
  return R;
}

// The words the layout draws that are not the document's characters: the
// marks of numbered paragraphs ("1.", "b)", "iv") and the texts inside the
// document's pictures.
std::set<std::string> LayoutExtras(const TRichDocument& Doc) {
  std::set<std::string> R;
  TRichLayout Layout(Doc, TRichLayoutParams{});
  for (std::size_t I = 0; I < Doc.Paragraphs().size(); ++I)
    if (Doc.Paragraphs()[I].Format->Numbering != TRichNumbering::None)
      for (const std::string& W : Words(Layout.NumberingText(Integer(I)))) R.insert(W);
  for (const TRichPicture& P : Doc.Pictures())
    if (P.Kind == TRichPictureKind::Emf)
      for (const std::string& T : MetafileTexts(P.Data))
        for (const std::string& W : Words(T)) R.insert(W);
  return R;
}

// The first of Want's words that does not follow the one before it in the
// PDF's text, or -1 when all do, in order (Want's size when the PDF holds
// more after the last). Between two of them the PDF may hold only Extras, or
// a word that is part of one: a picture taller than the room is drawn
// clipped to it, and its texts are cut where the clip runs. Found gets what
// stood in the way.
long FirstMisplacedWord(const std::vector<std::string>& Want, const TPdfLetters& Pdf,
                        const std::set<std::string>& Extras, std::string& Found) {
  std::size_t At = 0;
  // The longest extra that stands at At (a picture's texts may run together
  // in the PDF's words).
  auto SkipExtra = [&] {
    std::size_t Longest = 0;
    for (const std::string& E : Extras)
      if (E.size() > Longest && Pdf.Letters.compare(At, E.size(), E) == 0) Longest = E.size();
    if (const std::string Cut = Pdf.WordAt(At); Longest == 0 && !Cut.empty())
      for (const std::string& E : Extras)
        if (E.find(Cut) != std::string::npos) Longest = Cut.size();
    if (Longest == 0) return false;
    At += Longest;
    return true;
  };
  for (std::size_t I = 0; I < Want.size(); ++I) {
    while (Pdf.Letters.compare(At, Want[I].size(), Want[I]) != 0)
      if (!SkipExtra()) {
        Found = Pdf.Letters.substr(At, 40);
        return long(I);
      }
    At += Want[I].size();
  }
  while (SkipExtra()) {
  }
  if (At == Pdf.Letters.size()) return -1;
  Found = Pdf.Letters.substr(At, 40);
  return long(Want.size());
}

std::string Around(const std::vector<std::string>& W, long I) {
  std::string S;
  for (long J = std::max(0L, I - 5); J < std::min<long>(long(W.size()), I + 6); ++J)
    S += (J == I ? "[" : "") + W[std::size_t(J)] + (J == I ? "] " : " ");
  return S;
}

class RichCorpusTest : public LinksTest {
protected:
  TdxPSREReportLinkRenderInfo* Info(TBasedxReportLink* L) {
    return static_cast<TdxPSREReportLinkRenderInfo*>(L->GetRenderInfo());
  }
  // The pages' ranges join without gap or overlap and end at the text's end.
  void ExpectWholeText(TBasedxReportLink* L, const char* When) {
    SCOPED_TRACE(When);
    TdxPSREReportLinkRenderInfo* R = Info(L);
    const LONG Length = LONG(SendMessageA(Rich->Handle(), WM_GETTEXTLENGTH, 0, 0));
    if (Length == 0) return;
    ASSERT_GT(R->PageCount(), 0);
    EXPECT_EQ(R->REPages(0)->StartChar, 0);
    for (Integer I = 1; I < R->PageCount(); ++I)
      EXPECT_EQ(R->REPages(I)->StartChar, R->REPages(I - 1)->EndChar) << "page " << I;
    EXPECT_EQ(R->REPages(R->PageCount() - 1)->EndChar, Length);
    EXPECT_FALSE(R->StoppedShort());
  }
};

// Whether the document holds a picture taller than Room twips.
bool HasPictureTallerThan(const TRichDocument& Doc, LONG Room) {
  return std::any_of(Doc.Pictures().begin(), Doc.Pictures().end(),
                     [&](const TRichPicture& P) { return P.DisplaySize().cy > Room; });
}

// Each document is printed as measured, and on a printer that needs more
// room than was measured, where every page's end moves back while it prints
// and the last page's rest goes on pages added to the job: with two fifths
// of each page left, the text of a page spills over unless the page was
// less than half full; with a fifth, pictures are taller than the room and
// go on pages of their own, clipped, the text beside and below them going
// on. The fifth is printed for the documents with such pictures and for a
// few with tables and full pages (each pass costs half a minute over the
// whole corpus).
TEST_F(RichCorpusTest, EveryCorpusDocumentPrintsAllItsWordsInOrder) {
  const auto Dir = CorpusDir();
  if (!std::filesystem::exists(Dir)) GTEST_SKIP() << "corpus absent: " << Dir;
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    if (E.path().extension() == ".rtf") Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  ASSERT_FALSE(Names.empty());
  const std::set<std::string> AlsoAtAFifth = {
      "cxref_memory_c.rtf",          "gen_rtfpipe_issue33_tables_wmf.rtf",   "phprtflite_rtfpipe_merged_cells.rtf",
      "report_rtfpipe_issue51.rtf", "word_striprtf_nested_table.rtf", "wordmac_rtfpipe_table_with_header.rtf"};
  IsPrinterAvailable(true);
  TdxRichEditReportLink* L = AddRichLink();
  Printer->Options.Exclude(cpoAutoRebuildBeforePrint);
  std::size_t Spilled = 0, AtAFifth = 0;
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    LoadCorpus(Name);
    // What the rich edit lays out: its text without the hidden runs.
    std::set<std::string> Extras = LayoutExtras(Rich->Document());
    const std::vector<std::string> Want = Words(VisibleText(Rich->Document(), Extras));
    if (Want.empty()) continue;
    for (const int Keep : {100, 40, 20}) {
      SCOPED_TRACE("keeping " + std::to_string(Keep) + "% of each page");
      if (Keep == 20) {
        // The paint rectangle of the passes before.
        const TRect& Paint = Info(L)->PaintRectTwips();
        if (!AlsoAtAFifth.count(Name) && !HasPictureTallerThan(Rich->Document(), (Paint.Bottom - Paint.Top) / 5))
          continue;
        ++AtAFifth;
      }
      L->RebuildReportWithPreview();
      const Integer Measured = L->GetPageCount();
      if (Keep < 100) NeedMoreRoomThanMeasured(Info(L), Keep);
      const std::string Pdf = OutPdf("corpus-print.pdf");
      PrintDevice()->FileName = Pdf;
      ASSERT_TRUE(L->Print(false));
      if (Keep == 40 && L->GetPageCount() > Measured) ++Spilled;
      int Pages = -1;
      devtest::PdfPageSizes(Pdf, &Pages);
      EXPECT_EQ(Pages, L->GetPageCount());
      int Status = -1;
      const std::string Text =
          sxtest::RunCommand("pdftotext -raw " + sxtest::ShellQuote(Pdf) + " -", &Status, 120);
      ASSERT_EQ(Status, 0) << "pdftotext failed";
      std::string Found;
      const long Misplaced = FirstMisplacedWord(Want, PdfLetters(Text), Extras, Found);
      EXPECT_EQ(Misplaced, -1) << Want.size() << " words; the first one out of place: " << Around(Want, Misplaced)
                               << "; the PDF has there: " << Found;
      ExpectWholeText(L, "after the print");
      // The preview paints the pages as they stand after the print.
      TBitmap Bmp;
      Bmp.SetSize(200, 280);
      for (Integer P = 0; P < L->GetPageCount(); ++P)
        Printer->PaintPage(Bmp.Canvas(), P, {0, 0, 200, 280}, {0, 0, 200, 280});
      ExpectWholeText(L, "after painting the preview's pages");
    }
  }
  // A short text, or one whose pages end in page breaks, may keep to two
  // fifths of its pages; many documents need pages added.
  EXPECT_GT(Spilled, Names.size() / 3) << "documents that needed pages added";
  EXPECT_GT(AtAFifth, AlsoAtAFifth.size()) << "documents printed on a fifth of each page";
}

}  // namespace
}  // namespace linktest
