// A paragraph the RTF importer brings into the input editor is drawn as
// the same letters typed: a letter no code page has (Romanian ș and ț,
// Esperanto ĉ, ĝ and ŭ, Welsh ŵ and ŷ) makes the line one of the cluster
// layout, and the words around it still stand one letter to a cell, as in
// a line without such a letter, not spread with gaps after wide letters.
// The letters of alphabets no code page has (Armenian, Georgian, Ethiopic,
// Cherokee, Canadian syllabics) stand as tight, each in one cell; and every
// mark of a letter that carries two is drawn.
#include <algorithm>
#include <string>
#include <vector>

#include "MemoOnScreen.h"
#include "editor/text/CharLines.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/MarkRows.h"

namespace {

struct TParagraph {
  const char* Lang;
  std::u16string Text;
  std::u16string Word;  // a word in it, of letters without marks
  bool OneCellEach;     // an alphabet: a letter to a cell
};

const TParagraph Paragraphs[] = {
    {"Romanian", u"Biblioteca Pixbuf \u00eencarc\u0103 \u0219i \u021bine imaginile", u"Pixbuf", true},
    {"Esperanto", u"La normo AppStream \u0109iam a\u016dtomate \u011dustas", u"AppStream", true},
    {"Welsh", u"Mae'r d\u0175r yn oer ac mae'r \u0177d yn tyfu", u"Mae'r", true},
    {"Armenian", u"\u0540\u0561\u0575\u0565\u0580\u0565\u0576 \u0563\u0580\u0561\u056f\u0561\u0576\u0578\u0582\u0569\u0575\u0578\u0582\u0576",
     u"\u0563\u0580\u0561\u056f\u0561\u0576\u0578\u0582\u0569\u0575\u0578\u0582\u0576", true},  // Հայերեն գրականություն
    {"Georgian", u"\u10e5\u10d0\u10e0\u10d7\u10e3\u10da\u10d8 \u10d4\u10dc\u10d0 \u10d3\u10d0 \u10d3\u10d0\u10db\u10ec\u10d4\u10e0\u10da\u10dd\u10d1\u10d0",
     u"\u10e5\u10d0\u10e0\u10d7\u10e3\u10da\u10d8", true},  // ქართული ენა და დამწერლობა
    {"Ethiopic", u"\u12a0\u121b\u122d\u129b \u124b\u1295\u124b \u12e8\u12a2\u1275\u12ee\u1335\u12eb \u1290\u12cd",
     u"\u12a0\u121b\u122d\u129b", true},  // አማርኛ ቋንቋ የኢትዮጵያ ነው
    {"Cherokee", u"\u13e3\u13b3\u13a9 \u13a6\u13ec\u13c2\u13af\u13cd\u13d7", u"\u13e3\u13b3\u13a9", true},  // ᏣᎳᎩ ᎦᏬᏂᎯᏍᏗ
    {"Inuktitut", u"\u1403\u14c4\u1483\u144e\u1450\u1466 \u1405\u1450\u1466", u"\u1403\u14c4\u1483\u144e\u1450\u1466", true},  // ᐃᓄᒃᑎᑐᑦ ᐅᑐᑦ
};

// The paragraph as an RTF document, in the editor's own face and size
// unless another is given, its letters past ASCII as \u escapes.
AnsiString Document(const std::u16string& Text, const char* Face = "Tahoma", int HalfPoints = 16) {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss " + AnsiString(Face) + ";}}\\f0\\fs" +
                   std::to_string(HalfPoints) + " ";
  for (char16_t C : Text) Rtf += C < 0x80 ? AnsiString(1, char(C)) : "\\u" + std::to_string(int(C)) + "?";
  return Rtf + "}";
}

class ImportedWords : public MemoOnScreen {
protected:
  void SetUp() override {
    MemoOnScreen::SetUp();
    Form->SetBounds(20, 20, 640, 300);
    LoadInputEditor();
    Show();
    Memo->SetHideCaret(true);
  }
  void Import(const AnsiString& Rtf) {
    TStringStream In(Rtf);
    Memo->ImportFromStream(&In);
    HeadlessDisplay().ProcessMessages();
  }
  // Typed on a new line at the end, as the keyboard types it.
  void TypeLine(const std::u16string& Text) {
    Chord({VK_CONTROL}, VK_END);
    Chord({}, VK_RETURN);
    HeadlessDisplay().TypeUnicode(Text);
    HeadlessDisplay().ProcessMessages();
  }
  // The screen's pixels of the columns [From, To) of Line, row by row.
  std::vector<COLORREF> Ink(Integer Line, Integer From, Integer To) {
    const Integer X0 = Memo->TextToPoint(From, Line).X, X1 = Memo->TextToPoint(To, Line).X;
    const Integer Y0 = Memo->TextToPoint(0, Line).Y, Lh = Memo->LineHeight();
    std::vector<COLORREF> Pixels;
    for (Integer Y = Y0; Y < Y0 + Lh; ++Y)
      for (Integer X = X0; X < X1; ++X) Pixels.push_back(Pixel(X, Y));
    return Pixels;
  }
  // Tight: each letter of Line (Text, one character per letter) takes the
  // whole cells nearest its width, its cells wider than its shaped advance
  // by at most half a cell, never an almost empty cell after it.
  void ExpectLettersInTheirNearestCells(Integer Line, const std::u16string& Text) {
    const Integer Cw = Memo->CharWidth();
    AnsiString Styles;
    Src()->GetColorData(Line, Styles);
    TBitmap Bm;
    Bm.SetSize(8, 8);
    HDC Dc = Bm.Canvas()->GetHandle();
    for (size_t K = 0; K < Text.size(); ++K) {
      if (Text[K] == u' ') continue;
      SCOPED_TRACE(UTF8Encode(WideString(Text.substr(K, 1))));
      const Integer From = ColumnOf(Line, K), To = ColumnOf(Line, K + 1);
      const Integer Span = Memo->TextToPoint(To, Line).X - Memo->TextToPoint(From, Line).X;
      HGDIOBJ Old = SelectObject(Dc, Memo->GetStyleFont(Byte(Styles[size_t(From)]))->GetHandle());
      TSize Size{};
      GetTextExtentPoint32W(Dc, Text.data() + K, 1, &Size);
      SelectObject(Dc, Old);
      EXPECT_EQ(Span % Cw, 0) << "whole cells";
      EXPECT_GE(Span, Cw);
      EXPECT_LE(Span, std::max<Integer>(Cw, Size.cx + Cw / 2)) << "cells of " << Span << " pixels for an advance of " << Size.cx;
    }
  }
  Integer InkCount(const std::vector<COLORREF>& Pixels) {
    const COLORREF Back = ColorToRGB(Memo->GetColor());
    Integer N = 0;
    for (COLORREF C : Pixels) N += C != Back;
    return N;
  }
};

}  // namespace

TEST_F(ImportedWords, AnImportedParagraphDrawsAsTheSameLettersTyped) {
  for (const TParagraph& P : Paragraphs) {
    SCOPED_TRACE(P.Lang);
    Import(Document(P.Text));
    TypeLine(P.Text);
    // The word alone on a line of its own: no letter of another page there.
    TypeLine(P.Word);
    Memo->Invalidate();
    HeadlessDisplay().ProcessMessages();
    SaveShot((std::string("imported-words-") + P.Lang + ".png").c_str());
    ASSERT_EQ(Memo->LineUnicode(0), WideString(P.Text));
    ASSERT_EQ(Memo->LineUnicode(1), WideString(P.Text));
    ASSERT_EQ(Memo->LineUnicode(2), WideString(P.Word));
    // Imported and typed: the same ink, letter for letter.
    const Integer End0 = Integer(Src()->GetLineText(0).size()), End1 = Integer(Src()->GetLineText(1).size());
    const std::vector<COLORREF> Imported = Ink(0, 0, End0);
    EXPECT_GT(InkCount(Imported), 0);
    EXPECT_TRUE(Imported == Ink(1, 0, End1)) << "the imported line and the typed one differ";
    // Tight: the word is drawn in the paragraph as on a line of its own,
    // whatever other letter the paragraph holds.
    const size_t At = P.Text.find(P.Word);
    ASSERT_NE(At, std::u16string::npos);
    const Integer WordLength = Integer(P.Word.size());
    const Integer WordEnd = Integer(Src()->GetLineText(2).size());
    for (Integer Line : {0, 1}) {
      SCOPED_TRACE(Line);
      const Integer From = ColumnOf(Line, At), To = ColumnOf(Line, At + P.Word.size());
      EXPECT_EQ(Memo->TextToPoint(To, Line).X - Memo->TextToPoint(From, Line).X,
                Memo->TextToPoint(WordEnd, 2).X - Memo->TextToPoint(0, 2).X);
      EXPECT_TRUE(Ink(Line, From, To) == Ink(2, 0, WordEnd)) << "the word is drawn otherwise in the paragraph";
    }
    if (P.OneCellEach) {
      // One letter to a cell: the word, and the line as wide as its characters.
      EXPECT_EQ(Memo->TextToPoint(WordEnd, 2).X - Memo->TextToPoint(0, 2).X, WordLength * Memo->CharWidth());
      EXPECT_EQ(Memo->TextToPoint(End0, 0).X - Memo->TextToPoint(0, 0).X, Integer(P.Text.size()) * Memo->CharWidth());
    } else {
      ExpectLettersInTheirNearestCells(0, P.Text);
    }
  }
}

// A letter with two marks (Navajo's ą́ and į́, whose acute no code page of
// the letter holds) shows both, imported or typed (the typed acute is kept
// in a run of its own code page, carried by the letter before), as on
// every page.
TEST_F(ImportedWords, EveryMarkOfALetterWithTwoIsDrawn) {
  const std::u16string Marked = u"t\u0105\u0301\u0105\u0301 b\u012f\u0301\u012f\u0301h";  // tą́ą́ bį́į́h
  const std::u16string Plain = u"t\u0105\u0105 b\u012f\u012fh";  // the same without the acutes
  Import(Document(Marked));
  TypeLine(Marked);
  TypeLine(Plain);
  Memo->Invalidate();
  HeadlessDisplay().ProcessMessages();
  SaveShot("imported-words-Navajo.png");
  ASSERT_EQ(Memo->LineUnicode(0), WideString(Marked));
  ASSERT_EQ(Memo->LineUnicode(1), WideString(Marked));
  const auto LineInk = [&](Integer Line) { return Ink(Line, 0, Integer(Src()->GetLineText(Line).size())); };
  const Integer PlainEnd = Memo->TextToPoint(Integer(Src()->GetLineText(2).size()), 2).X;
  for (Integer Line : {0, 1}) {
    SCOPED_TRACE(Line == 0 ? "imported" : "typed");
    // Each acute adds ink over its letter: four of them, a few pixels each.
    EXPECT_GE(InkCount(LineInk(Line)), InkCount(LineInk(2)) + 4 * 3) << "an acute is missing";
    // And the letters stand where they stand without the acutes.
    EXPECT_EQ(Memo->TextToPoint(Integer(Src()->GetLineText(Line).size()), Line).X, PlainEnd);
  }
  // Typed, the line is drawn as imported.
  EXPECT_TRUE(LineInk(0) == LineInk(1)) << "the typed line differs from the imported one";
}

// Each acute of ą́ į́ ų́ ę́ stands whole over its letter, imported and typed,
// in the editor's face and in the body faces documents bring: as tall as
// the letter's font draws it when it shapes the two together (the text
// layer's own drawing, at full height), none of it cut off at the line's
// top. Where the line has not the room above the letter (Arial's į under
// a 12-point acute), the acute comes down onto it and fills that room.
TEST_F(ImportedWords, EachAcuteStandsWholeOverItsLetter) {
  const std::u16string Letters = u"\u0105\u012f\u0173\u0119";  // ą į ų ę
  std::u16string Marked, Plain;
  for (char16_t L : Letters) {
    const std::u16string Sep = Marked.empty() ? u"" : u" ";
    Marked += Sep + u"t" + std::u16string(1, L) + u"\u0301";
    Plain += Sep + u"t" + std::u16string(1, L);
  }
  struct TLook {
    const char* Face;
    int HalfPoints;
  } const Looks[] = {{"Tahoma", 16}, {"Times New Roman", 24}, {"Arial", 24}};
  for (const TLook& Look : Looks) {
    SCOPED_TRACE(std::string(Look.Face) + " " + std::to_string(Look.HalfPoints / 2));
    Src()->Clear();
    Import(Document(Marked, Look.Face, Look.HalfPoints));
    TypeLine(Marked);
    TypeLine(Plain);
    Memo->Invalidate();
    HeadlessDisplay().ProcessMessages();
    SaveShot((std::string("imported-words-Navajo-") + Look.Face + ".png").c_str());
    ASSERT_EQ(Memo->LineUnicode(0), WideString(Marked));
    ASSERT_EQ(Memo->LineUnicode(1), WideString(Marked));
    ASSERT_EQ(Memo->LineUnicode(2), WideString(Plain));
    AnsiString Styles;
    Src()->GetColorData(2, Styles);
    const Integer Lh = Memo->LineHeight();
    for (size_t K = 0; K < Letters.size(); ++K) {
      SCOPED_TRACE(UTF8Encode(WideString(Letters.substr(K, 1))));
      // The reference: the cluster and the bare letter, each in one call of
      // the letter's font as the editor has it, a line below the top.
      const Integer W = 4 * Lh, H = 3 * Lh;
      TBitmap Bm;
      Bm.SetSize(W, H);
      TCanvas* Cv = Bm.Canvas();
      const auto Drawn = [&](const std::u16string& Text) {
        Cv->Brush()->SetColor(clWhite);
        Cv->FillRect({0, 0, W, H});
        Cv->Font()->Assign(Memo->GetStyleFont(Byte(Styles[size_t(ColumnOf(2, 3 * K + 1))])));
        Cv->Font()->SetColor(clBlack);
        Cv->RequiredState({csHandleValid, csFontValid});
        SetBkMode(Cv->GetHandle(), TRANSPARENT);
        TextOutW(Cv->GetHandle(), Lh, Lh, Text.data(), int(Text.size()));
        std::vector<bool> Rows(size_t(H), false);
        for (Integer Y = 0; Y < H; ++Y)
          for (Integer X = 0; X < W && !Rows[size_t(Y)]; ++X)
            Rows[size_t(Y)] = ColorToRGB(Cv->GetPixel(X, Y)) != ColorToRGB(clWhite);
        return Rows;
      };
      const std::vector<bool> Want = sxtest::MarkRows(Drawn(Letters.substr(K, 1) + u"\u0301"), Drawn(Letters.substr(K, 1)));
      ASSERT_FALSE(Want.empty()) << "the reference draws no acute";
      // The editor's: the letter's cells on its line, with the acute and bare.
      const auto CellRows = [&](Integer Line, size_t At, size_t Count) {
        const Integer X0 = Memo->TextToPoint(ColumnOf(Line, At), Line).X;
        const Integer X1 = Memo->TextToPoint(ColumnOf(Line, At + Count), Line).X;
        const Integer Y0 = Memo->TextToPoint(0, Line).Y;
        std::vector<bool> Rows(size_t(Lh), false);
        for (Integer Y = 0; Y < Lh; ++Y)
          for (Integer X = X0; X < X1 && !Rows[size_t(Y)]; ++X)
            Rows[size_t(Y)] = Pixel(X, Y0 + Y) != ColorToRGB(Memo->GetColor());
        return Rows;
      };
      const std::vector<bool> Bare = CellRows(2, 3 * K + 1, 1);
      const size_t Room = size_t(std::find(Bare.begin(), Bare.end(), true) - Bare.begin());
      for (Integer Line : {0, 1}) {
        SCOPED_TRACE(Line == 0 ? "imported" : "typed");
        const std::vector<bool> Shown = sxtest::MarkRows(CellRows(Line, 4 * K + 1, 2), Bare);
        if (Room >= Want.size())
          EXPECT_EQ(Shown, Want) << "the acute is cut off or not drawn as its font draws it";
        else
          EXPECT_EQ(Shown, std::vector<bool>(Room, true)) << "the acute leaves room above its letter unused";
      }
    }
  }
}
