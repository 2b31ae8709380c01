// The document model's character positions and building rules.
#include <gtest/gtest.h>

#include "platform/richedit/RichDocument.h"

namespace {

// Differs from a default format in Bold alone, enough to keep its text out of a default run.
TRichCharFormat Bold() {
  TRichCharFormat F;
  F.Bold = true;
  return F;
}

// Every paragraph's runs cover its text exactly, in order, never empty;
// FirstCp numbers the paragraphs back to back.
void ExpectInvariants(const TRichDocument& D) {
  // A failed ASSERT leaves only this helper, not the test that called it. It is used where the
  // next lines would otherwise index or call back() on something empty.
  ASSERT_FALSE(D.Paragraphs().empty());
  Integer Cp = 0;
  for (const TRichParagraph& P : D.Paragraphs()) {
    EXPECT_EQ(P.FirstCp, Cp);
    ASSERT_FALSE(P.Text.empty());
    // A paragraph's last character is its mark: a carriage return, or 0x0007 for a table cell.
    EXPECT_TRUE(P.Text.back() == u'\r' || P.Text.back() == 0x0007);
    Integer At = 0;
    for (const TRichRun& R : P.Runs) {
      EXPECT_EQ(R.Start, At);
      EXPECT_GT(R.Length, 0);
      // Format is an index into CharFormats; the cast turns a negative one into a huge value, so
      // one comparison checks both ends.
      ASSERT_LT(size_t(R.Format), D.CharFormats().size());
      if (R.Picture >= 0) {
        EXPECT_EQ(R.Length, 1);
        // A picture takes exactly one character, the object replacement character U+FFFC, in a run
        // of its own; a negative Picture means plain text.
        EXPECT_EQ(P.Text[size_t(R.Start)], 0xFFFC);
      }
      At += R.Length;
    }
    EXPECT_EQ(At, Integer(P.Text.size()));
    Cp += Integer(P.Text.size());
  }
  // Cp has counted every mark, while TextLength leaves out the final one: "abc\r" is 4 characters
  // with a length of 3.
  EXPECT_EQ(D.TextLength(), Cp - 1);
}

}  // namespace

TEST(TRichDocument, EmptyDocumentIsOneEndMarkOfLengthZero) {
  TRichDocument D;
  ExpectInvariants(D);
  EXPECT_EQ(D.TextLength(), 0);
  EXPECT_EQ(D.Paragraphs().size(), 1u);
  // GetText includes the end mark; PlainText leaves it off.
  EXPECT_EQ(D.GetText(), u"\r");
  EXPECT_EQ(D.PlainText(), u"");
}

TEST(TRichDocument, ClosingParagraphBreakBecomesTheEndMark) {
  struct TCase {
    int Breaks;
    size_t Paragraphs;
    // No break and one break both end as "abc\r", length 3. Two breaks give "abc\r" and "\r", five
    // characters less the final mark, so 4.
    Integer Length;
  } Cases[] = {{0, 1, 3}, {1, 1, 3}, {2, 2, 4}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Breaks);
    TRichDocument D;
    D.AppendText(u"abc", {});
    for (int I = 0; I < C.Breaks; ++I) D.EndParagraph({}, {});
    D.Finish({}, {});
    ExpectInvariants(D);
    EXPECT_EQ(D.Paragraphs().size(), C.Paragraphs);
    EXPECT_EQ(D.TextLength(), C.Length);
  }
}

TEST(TRichDocument, RunsMergeEqualFormatsAndSplitOthers) {
  TRichDocument D;
  D.AppendText(u"ab", {});
  D.AppendText(u"cd", {});
  D.AppendText(u"EF", Bold());
  // The mark takes the character format passed here, so the second run is "EF\r", three characters
  // long.
  D.EndParagraph({}, Bold());
  D.AppendText(u"x", {});
  D.Finish({}, {});
  ExpectInvariants(D);
  const TRichParagraph& P = D.Paragraphs()[0];
  ASSERT_EQ(P.Runs.size(), 2u);  // the mark shares the bold run
  EXPECT_EQ(P.Runs[0].Length, 4);
  EXPECT_EQ(P.Runs[1].Length, 3);
  EXPECT_TRUE(D.CharFormat(P.Runs[1].Format).Bold);
  EXPECT_EQ(D.CharFormats().size(), 2u);  // formats are interned
}

TEST(TRichDocument, ControlCharactersOtherThanTabVtFfAreDropped) {
  TRichDocument D;
  // The literal is split after some hex escapes because a following c, d or f would be read as
  // another hex digit. The "\r\n" inside the text is dropped too: AppendText starts no paragraph.
  D.AppendText(u"a\tb\x0b" u"c\x0c" u"d\r\ne\x07" u"f\x01", {});
  D.Finish({}, {});
  EXPECT_EQ(D.GetText(), u"a\tb\x0b" u"c\x0c" u"def\r");
}

TEST(TRichDocument, CellsEndWithBelAndKeepAFinalEmptyParagraph) {
  TRichDocument D;
  // The row is added first because its index is what ties the cells below to it.
  const Integer Row = D.AddRow({});
  D.AppendText(u"a", {});
  D.EndParagraph({}, {}, TRichParagraphEnd::Cell, Row, 0);
  D.AppendText(u"b", {});
  D.EndParagraph({}, {}, TRichParagraphEnd::Cell, Row, 1);
  // A closing cell mark cannot serve as the document's end, so Finish leaves an empty paragraph
  // after it, unlike after an ordinary break.
  D.Finish({}, {});
  ExpectInvariants(D);
  ASSERT_EQ(D.Paragraphs().size(), 3u);
  EXPECT_EQ(D.Paragraphs()[0].End(), TRichParagraphEnd::Cell);
  EXPECT_EQ(D.Paragraphs()[1].Cell, 1);
  EXPECT_EQ(D.Paragraphs()[2].Row, -1);
  // Cells are parted by a tab and the row ends in a line break; the empty last paragraph adds
  // nothing.
  EXPECT_EQ(D.PlainText(), u"a\tb\r\n");
}

TEST(TRichDocument, CpQueriesClampAndCrossParagraphs) {
  TRichDocument D;
  D.AppendText(u"ab", {});
  D.EndParagraph({}, {});
  D.AppendPicture({}, {});
  D.AppendText(u"c", {});
  D.Finish({}, {});
  ExpectInvariants(D);
  // "ab\r" [0,3), "\uFFFCc\r" [3,6); length 5.
  struct TCase {
    Integer Cp, Paragraph;
  } At[] = {{-5, 0}, {0, 0}, {2, 0}, {3, 1}, {5, 1}, {99, 1}};
  // Position 5 is the end mark itself and still belongs to the last paragraph; positions outside
  // the text clamp to the nearest one.
  for (const auto& C : At) EXPECT_EQ(D.ParagraphAt(C.Cp), C.Paragraph) << C.Cp;
  // The end is exclusive: positions 1, 2 and 3 are read. The mark stays a bare "\r" here, where
  // PlainText writes "\r\n".
  EXPECT_EQ(D.GetText(1, 4), u"b\r\xFFFC");
  EXPECT_EQ(D.GetText(4), u"c\r");
  // A range whose end lies before its start reads as empty.
  EXPECT_EQ(D.GetText(4, 2), u"");
  EXPECT_EQ(D.PlainText(), u"ab\r\n\xFFFC" u"c");
}

TEST(TRichDocument, AppendingAfterFinishReopensTheLastParagraph) {
  TRichDocument D;
  D.AppendText(u"ab", {});
  D.Finish({}, {});
  // The new text goes in before the existing end mark, so no second paragraph appears.
  D.AppendText(u"c", {});
  D.Finish({}, {});
  ExpectInvariants(D);
  EXPECT_EQ(D.GetText(), u"abc\r");
}

TEST(TRichPicture, DisplaySizePrefersGoalAndAppliesScale) {
  struct TCase {
    TRichPictureKind Kind;
    Integer W, H, GoalW, GoalH, ScaleX, ScaleY;
    // Sizes are in twips, 1440 to the inch: 10 pixels at 96 dpi are 10 * 1440 / 96 = 150, and 2540
    // hundredths of a millimetre are one inch, 1440. With a goal, the pixel size is ignored: 1000
    // at 50 percent is 500, and 500 at 200 percent is 1000.
    TSize Want;
    const char* Why;
  } Cases[] = {
      {TRichPictureKind::Png, 10, 20, 0, 0, 100, 100, {150, 300}, "pixels at 96 dpi"},
      {TRichPictureKind::Emf, 2540, 1270, 0, 0, 100, 100, {1440, 720}, "metafile 0.01 mm"},
      {TRichPictureKind::Dib, 10, 20, 1000, 500, 50, 200, {500, 1000}, "goal times scale"},
      {TRichPictureKind::Dib, 10, 20, 1000, 500, 0, -3, {1000, 500}, "bad scale reads as 100"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRichPicture P;
    P.Kind = C.Kind;
    P.Width = C.W;
    P.Height = C.H;
    P.GoalWidth = C.GoalW;
    P.GoalHeight = C.GoalH;
    P.ScaleX = C.ScaleX;
    P.ScaleY = C.ScaleY;
    EXPECT_EQ(P.DisplaySize(), C.Want);
  }
}

TEST(TRichDocument, ParagraphsOfOneFormatShareIt) {
  // A long document has many paragraphs but few formats: equal formats are
  // one object, whether they follow each other or come back later.
  TRichParaFormat Centered, Indented;
  Centered.Alignment = TRichAlignment::Center;
  Indented.LeftIndent = 720;
  Indented.Tabs = {{360}};
  TRichDocument D;
  const TRichParaFormat* Sequence[] = {&Centered, &Centered, &Indented, &Centered, &Indented};
  for (const TRichParaFormat* F : Sequence) {
    D.AppendText(u"x", TRichCharFormat());
    D.EndParagraph(*F, TRichCharFormat());
  }
  D.Finish(TRichParaFormat(), TRichCharFormat());
  const auto& P = D.Paragraphs();
  ASSERT_EQ(P.size(), 5u);
  // These compare the pointers, not the formats' values, so they prove sharing; the third check
  // covers a format that returns after a different one.
  EXPECT_EQ(P[0].Format, P[1].Format);
  EXPECT_EQ(P[0].Format, P[3].Format);
  EXPECT_EQ(P[2].Format, P[4].Format);
  EXPECT_NE(P[0].Format, P[2].Format);
  EXPECT_EQ(*P[2].Format, Indented);
  EXPECT_EQ(P[4].Format->Tabs.size(), 1u);
  // A copy of the document reads the same formats.
  const TRichDocument Copy = D;
  // Only the value is compared here, so a copy may share the format objects or hold its own.
  EXPECT_EQ(*Copy.Paragraphs()[0].Format, Centered);
  ExpectInvariants(D);
}

TEST(TRichDocument, ListParagraphsShareAFormatOnlyWithTheSameLabel) {
  // Labels make a format each; a label that comes back finds its format,
  // and one that differs in its text after, or its start, does not.
  const auto Labelled = [](const char16_t* Before, const char16_t* After, Integer Start) {
    TRichParaFormat F;
    F.LeftIndent = 360;
    F.Numbering = TRichNumbering::Label;
    F.NumberingTextBefore = Before;
    F.NumberingTextAfter = After;
    F.NumberingStart = Start;
    return F;
  };
  // Entries 0 and 2 are equal, as are 1 and 5; entry 3 differs only in the text after and entry 4
  // only in the start, which makes four distinct formats.
  const TRichParaFormat Sequence[] = {Labelled(u"1.", u"", 1), Labelled(u"2.", u"", 1), Labelled(u"1.", u"", 1),
                                      Labelled(u"1.", u")", 1), Labelled(u"1.", u"", 2), Labelled(u"2.", u"", 1)};
  TRichDocument D;
  for (const TRichParaFormat& F : Sequence) {
    D.AppendText(u"x", TRichCharFormat());
    D.EndParagraph(F, TRichCharFormat());
  }
  D.Finish(TRichParaFormat(), TRichCharFormat());
  const auto& P = D.Paragraphs();
  ASSERT_EQ(P.size(), std::size(Sequence));
  for (size_t I = 0; I < P.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(*P[I].Format, Sequence[I]);
    // Sharing must match equality both ways: it fails if equal formats are stored twice, and also
    // if different ones are merged. Paragraph 5 must share with 1 but not with 0.
    for (size_t J = 0; J < I; ++J) EXPECT_EQ(P[I].Format == P[J].Format, Sequence[I] == Sequence[J]) << J;
  }
  ExpectInvariants(D);
}
