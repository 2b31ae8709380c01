// The editor's text as characters: lines read through their styles'
// charsets, Unicode text put in as runs of the charsets that hold it, and
// plain-text files read and written in their own encodings.
#include <algorithm>
#include <cstring>
#include <functional>

#include "editor/controls/DCMemo.h"
#include "editor/exchange/PlainText.h"
#include "editor/exchange/UnicodeRuns.h"
#include "editor/text/BlockWriter.h"
#include "editor/text/CharLines.h"
#include "editor/text/MemoSource.h"
#include "editor/view/AttributeParser.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf16.h"

Byte TCustomDCMemo::StyleCharset(Byte Style) const {
  if (!AttrParser()) return DEFAULT_CHARSET;
  return Byte(GetStyleFont(Style)->GetCharset());
}

bool TCustomDCMemo::LineIsAnsi(const AnsiString& Styles) const {
  if (!AttrParser()) return true;
  char Last = 0;
  const UINT Acp = GetACP();
  for (size_t I = 0; I < Styles.size(); ++I) {
    if (I > 0 && Styles[I] == Last) continue;
    Last = Styles[I];
    if (RunCodePage(StyleCharset(Byte(Last))) != Acp) return false;
  }
  return true;
}

WideString TCustomDCMemo::LineUnicode(Integer Line) {
  TCustomMemoSource* S = GetSource();
  const AnsiString Text = S->GetStrings()->RawText(Line);
  AnsiString Styles;
  if (AttrParser()) S->GetColorData(Line, Styles);
  WideString W;
  AppendLineAsUnicode(W, Text, Styles, [this](Byte Style) { return StyleCharset(Style); });
  return W;
}

WideString TCustomDCMemo::SelectionUnicode() {
  TCustomMemoSource* S = GetSource();
  if (!S->HasSelection()) return {};
  TSelectionStrings* Sel = S->GetSelectionStrings();
  const TSelectionReading Reading(*S, true);
  WideString W;
  const Integer N = Sel->GetCount();
  const bool Styled = AttrParser() != nullptr;
  for (Integer I = 0; I < N; ++I) {
    if (I > 0) W += u"\r\n";
    Sel->WithAttributes = false;
    const AnsiString Text = Sel->GetStrings(I);
    AnsiString Styles;
    if (Styled) {
      Sel->WithAttributes = true;
      Styles = Sel->GetStrings(I);
    }
    AppendLineAsUnicode(W, Text, Styles, [this](Byte Style) { return StyleCharset(Style); });
  }
  return W;
}

void TCustomDCMemo::FeedUnicodeLine(std::u16string_view Line, TFont& RunFont) {
  const TCustomMemoSource* S = GetSource();
  const bool KeepTabs = S->GetOptions().Contains(soUseTabCharacter);
  WideString Text;
  if (KeepTabs || Line.find(u'\t') == std::u16string_view::npos) {
    Text.assign(Line);
  } else {
    // As plain lines go in: a TAB becomes SpacesInTab blanks.
    for (char16_t C : Line)
      if (C == u'\t') Text.append(size_t(std::max(S->GetSpacesInTab(), 0)), u' ');
      else Text += C;
  }
  UnicodeToRuns(Text, [&](std::string_view Bytes, Byte Charset) {
    // The ANSI code page's runs are the editor's own text.
    if (RunCodePage(Charset) == GetACP()) {
      AddImportedText(nullptr, AnsiString(Bytes), nullptr, -1);
      return;
    }
    RunFont.SetCharset(TFontCharset(Charset));
    AddImportedText(nullptr, AnsiString(Bytes), &RunFont, -1);
  });
}

void TCustomDCMemo::InsertUnicodeText(std::u16string_view Text) {
  TCustomMemoSource* S = GetSource();
  if (GetSyntaxParser() && !AttrParser()) {
    S->InsertTextLines(WideToAnsi(Text, CP_ACP), false);
    return;
  }
  RunImport([&] {
    TFont RunFont;
    RunFont.Assign(FFont.get());
    size_t P = 0;
    while (true) {
      size_t End = P;
      while (End < Text.size() && Text[End] != u'\r' && Text[End] != u'\n') ++End;
      FeedUnicodeLine(Text.substr(P, End - P), RunFont);
      if (End == Text.size()) break;
      P = End + (Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n' ? 2 : 1);
      AddImportedText(nullptr, "\r\n", nullptr, -1);
    }
  });
}

void TCustomDCMemo::AppendTypedRuns(const WideString& Text, Byte Style, AnsiString& Bytes, AnsiString& Attrs) {
  const Byte Charset = StyleCharset(Style);
  UnicodeToRuns(
      Text,
      [&](std::string_view Run, Byte Cs) {
        const Byte Into = SameRunCodePage(Cs, Charset) ? Style : StyleInCharset(Style, Cs);
        Bytes += Run;
        Attrs.append(Run.size(), char(Into));
      },
      Charset);
  KeepMarksWithTheirLetters(Bytes, Attrs);
}

namespace {

// One character of a line's bytes: its bytes [From, To), its UTF-16 units
// [UnitFrom, UnitTo) in the line's characters, its code point and style.
struct TLineChar {
  Integer From, To, UnitFrom, UnitTo;
  char32_t Ch;
  Byte Style;
};

std::vector<TLineChar> CharactersOf(const AnsiString& Bytes, const AnsiString& Attrs, const WideString& W,
                                    const std::vector<Integer>& Starts) {
  std::vector<TLineChar> Out;
  const Integer N = Integer(Bytes.size());
  for (Integer B = 0; B < N;) {
    Integer E = B + 1;
    while (E < N && Starts[size_t(E)] == Starts[size_t(B)]) ++E;
    const Integer U = Starts[size_t(B)], UE = E < N ? Starts[size_t(E)] : Integer(W.size());
    char32_t Ch = U < UE ? W[size_t(U)] : U' ';
    if (UE - U == 2 && IsSurrogatePairAt(W, size_t(U))) Ch = CodePointOfPair(W[size_t(U)], W[size_t(U) + 1]);
    Out.push_back({B, E, U, UE, Ch, Byte(Attrs[size_t(B)])});
    B = E;
  }
  return Out;
}

// The cluster's characters in Charset's code page, when it holds them all.
bool EncodeAllIn(const std::vector<TLineChar>& Chars, size_t From, size_t To, Byte Charset, AnsiString& Bytes) {
  Bytes.clear();
  AnsiString One;
  for (size_t K = From; K < To; ++K) {
    if (!SameRunCodePage(EncodeCharInRun(Chars[K].Ch, Charset, One), Charset)) return false;
    Bytes += One;
  }
  return true;
}

// Whether a character that joins the one before it (a combining mark, a
// joiner) opens a run of another code page: only there can a mark be parted
// from its letter. Looks only at the runs' first characters, so a long line
// of many runs is not decoded whole when none of them opens with a mark.
bool MarkOpensARunOfAnotherPage(const AnsiString& Bytes, const AnsiString& Attrs,
                                const std::function<Byte(Byte Style)>& CharsetOf) {
  const size_t N = Bytes.size();
  std::vector<Integer> Starts;
  for (size_t I = 1; I < N; ++I) {
    const Byte Cs = CharsetOf(Byte(Attrs[I]));
    if (Attrs[I] == Attrs[I - 1] || SameRunCodePage(Cs, CharsetOf(Byte(Attrs[I - 1])))) continue;
    // Enough of the run for its first character, whatever its code page.
    size_t E = I + 1;
    while (E < N && E < I + 16 && SameRunCodePage(CharsetOf(Byte(Attrs[E])), Cs)) ++E;
    const std::string_view Text(Bytes.data() + I, E - I), Styles(Attrs.data() + I, E - I);
    const WideString W = LineCharacters(Text, Styles, CharsetOf, &Starts);
    size_t B = 1;
    while (B < Text.size() && Starts[B] == Starts[0]) ++B;
    const size_t U = size_t(Starts[0]), UE = B < Text.size() ? size_t(Starts[B]) : W.size();
    char32_t Ch = U < UE ? W[U] : U' ';
    if (UE - U == 2 && IsSurrogatePairAt(W, U)) Ch = CodePointOfPair(W[U], W[U + 1]);
    if (JoinsCharacterBefore(Ch)) return true;
  }
  return false;
}

}  // namespace

void TCustomDCMemo::KeepMarksWithTheirLetters(AnsiString& Bytes, AnsiString& Attrs) {
  // Most lines end here: one style, or plain ASCII.
  if (!AttrParser() || Attrs.size() != Bytes.size() ||
      std::adjacent_find(Attrs.begin(), Attrs.end(), std::not_equal_to<>()) == Attrs.end() ||
      std::none_of(Bytes.begin(), Bytes.end(), [](char C) { return Byte(C) >= 0x80; }))
    return;
  const std::function<Byte(Byte)> CharsetOf = [this](Byte Style) { return StyleCharset(Style); };
  if (!MarkOpensARunOfAnotherPage(Bytes, Attrs, CharsetOf)) return;
  std::vector<Integer> Starts;
  const WideString W = LineCharacters(Bytes, Attrs, CharsetOf, &Starts);
  const std::vector<TLineChar> Chars = CharactersOf(Bytes, Attrs, W, Starts);
  auto Split = [&](size_t K) {
    return K > 0 && JoinsCharacterBefore(Chars[K].Ch) &&
           !SameRunCodePage(CharsetOf(Chars[K].Style), CharsetOf(Chars[K - 1].Style));
  };
  bool Any = false;
  for (size_t K = 1; K < Chars.size() && !Any; ++K) Any = Split(K);
  if (!Any) return;
  AnsiString OutBytes, OutAttrs, Cluster;
  for (size_t K = 0; K < Chars.size();) {
    size_t E = K + 1;
    while (E < Chars.size() && JoinsCharacterBefore(Chars[E].Ch)) ++E;
    const Integer From = Chars[K].From, To = Chars[E - 1].To;
    bool Joined = false;
    for (size_t M = K + 1; M < E && !Joined; ++M) Joined = Split(M);
    Byte Style = Chars[K].Style;
    if (Joined) {
      // The letter's page, else a mark's, else UTF-8, which holds them all.
      Byte Charset = UTF8_CHARSET;
      for (size_t M = K; M < E; ++M)
        if (EncodeAllIn(Chars, K, E, CharsetOf(Chars[M].Style), Cluster)) {
          Charset = CharsetOf(Chars[M].Style);
          break;
        }
      if (Charset == UTF8_CHARSET) EncodeAllIn(Chars, K, E, UTF8_CHARSET, Cluster);
      if (!SameRunCodePage(Charset, CharsetOf(Style))) Style = StyleInCharset(Style, Charset);
      OutBytes += Cluster;
      OutAttrs.append(Cluster.size(), char(Style));
    } else {
      OutBytes.append(Bytes, size_t(From), size_t(To - From));
      OutAttrs.append(Attrs, size_t(From), size_t(To - From));
    }
    K = E;
  }
  Bytes.swap(OutBytes);
  Attrs.swap(OutAttrs);
}

void TCustomDCMemo::PasteCharacters(std::u16string_view Text, bool Block) {
  TCustomMemoSource* S = GetSource();
  // An editor without any parser takes attributes for runs of other
  // charsets, as it does for a typed character.
  if (!GetSyntaxParser() && !FitsAnsiCodePage(Text)) GetSelAttributes();
  if (!AttrParser()) {
    S->InsertTextLines(WideToAnsi(Text, CP_ACP), Block);
    return;
  }
  // Every character as a typed one goes in: into the style at the caret
  // when its code page holds it, else into that look in a charset that does.
  const Byte Style = Byte(S->GetAttributeAt(S->GetCaretChar(), S->GetCaretLine()));
  const bool KeepTabs = S->GetOptions().Contains(soUseTabCharacter);
  TStringList Lines, Attrs;
  auto AddLine = [&](std::u16string_view Line) {
    WideString Chars;
    for (char16_t C : Line)
      if (C == u'\t' && !KeepTabs) Chars.append(size_t(std::max(S->GetSpacesInTab(), 0)), u' ');
      else Chars += C;
    AnsiString Bytes, LineAttrs;
    AppendTypedRuns(Chars, Style, Bytes, LineAttrs);
    Lines.Add(Bytes);
    Attrs.Add(LineAttrs);
  };
  // Lines as the clipboard's are split: at CR LF, CR or LF, a final break
  // ending on an empty line.
  size_t P = 0;
  while (P < Text.size()) {
    size_t End = P;
    while (End < Text.size() && Text[End] != u'\r' && Text[End] != u'\n') ++End;
    AddLine(Text.substr(P, End - P));
    P = End + (End < Text.size() && Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n' ? 2 : 1);
  }
  if (!Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n')) AddLine({});
  S->PasteLines(&Lines, &Attrs, Block);
}

bool TCustomDCMemo::TypeCharacter(char32_t Ch) {
  if (GetChordState() != 0 || Ch < 32 || Ch == 127 || (Ch >= 0x80 && Ch < 0xA0) || Ch > 0x10FFFF ||
      IsSurrogate(Ch))
    return false;
  TCustomMemoSource* S = GetSource();
  AnsiString Bytes;
  if (!AttrParser()) {
    // Without stored attributes the text is the ANSI code page's; an editor
    // without any parser takes attributes for a character the page lacks.
    if (!GetSyntaxParser() && EncodeCharInRun(Ch, AnsiRunCharset, Bytes) != AnsiRunCharset) GetSelAttributes();
    if (!AttrParser()) {
      const AnsiString Ansi = WideToAnsi(CodePointToUtf16(Ch), CP_ACP);
      TypeAtCaret([&] {
        if (S->InsertText(Ansi)) S->MoveCaret(0, S->InsertedLength());
      });
      return true;
    }
  }
  TypeAtCaret([&] {
    if (JoinsCharacterBefore(Ch) && TypeMarkWithItsLetter(Ch)) return;
    // The style the text would take at the caret once a replaced selection
    // is gone.
    const Byte Style = Byte(S->GetAttributeAt(S->GetCaretChar(), S->GetCaretLine()));
    const Byte Charset = StyleCharset(Style);
    const Byte Got = EncodeCharInRun(Ch, Charset, Bytes);
    const Byte Into = SameRunCodePage(Got, Charset) ? Style : StyleInCharset(Style, Got);
    if (const Integer Added = S->InsertTextWithAttrs(Bytes, AnsiString(Bytes.size(), char(Into))); Added > 0)
      S->MoveCaret(0, Added);
  });
  return true;
}

bool TCustomDCMemo::TypeMarkWithItsLetter(char32_t Ch) {
  TCustomMemoSource* S = GetSource();
  const Integer Line = S->GetCaretLine(), Col = S->GetCaretChar();
  if (Line >= S->GetLineCount() || Col <= 0 || S->IsLineReadOnly(Line)) return false;
  const AnsiString& Text = S->GetLineText(Line);
  // Columns are the line's bytes up to the caret: none of them a TAB.
  if (Col > Integer(Text.size()) || std::memchr(Text.data(), '\t', size_t(Col))) return false;
  AnsiString Styles;
  S->GetColorData(Line, Styles);
  if (Styles.size() != Text.size()) return false;
  const std::function<Byte(Byte)> CharsetOf = [this](Byte Style) { return StyleCharset(Style); };
  std::vector<Integer> Starts;
  const WideString W = LineCharacters(std::string_view(Text).substr(0, size_t(Col)),
                                      std::string_view(Styles).substr(0, size_t(Col)), CharsetOf, &Starts);
  const std::vector<TLineChar> Chars =
      CharactersOf(Text.substr(0, size_t(Col)), Styles.substr(0, size_t(Col)), W, Starts);
  // The letter before the caret, after the marks it carries already.
  size_t K = Chars.size();
  while (K > 0 && JoinsCharacterBefore(Chars[K - 1].Ch)) --K;
  if (K == 0) return false;
  const TLineChar& Letter = Chars[K - 1];
  AnsiString Bytes;
  const Byte Charset = CharsetOf(Letter.Style);
  if (SameRunCodePage(EncodeCharInRun(Ch, Charset, Bytes), Charset)) return false;
  const WideString Cluster = W.substr(size_t(Letter.UnitFrom)) + CodePointToUtf16(Ch);
  AnsiString Attrs;
  Bytes.clear();
  AppendTypedRuns(Cluster, Letter.Style, Bytes, Attrs);
  // One undo step: the cluster as it was comes back.
  S->BeginUndoBlock();
  S->SetCaret(Letter.From, Line);
  S->DeleteChars(Col - Letter.From);
  if (const Integer Added = S->InsertTextWithAttrs(Bytes, Attrs); Added > 0) S->MoveCaret(0, Added);
  S->EndUndoBlock();
  return true;
}

void TCustomDCMemo::InsertCharsHook(TObject* /*Sender*/, const WideString& Text, Integer& Added) {
  TCustomMemoSource* S = GetSource();
  const Byte Style = Byte(S->GetAttributeAt(S->GetCaretChar(), S->GetCaretLine()));
  AnsiString Bytes, Attrs;
  AppendTypedRuns(Text, Style, Bytes, Attrs);
  Added = Bytes.empty() ? 0 : S->InsertTextWithAttrs(Bytes, Attrs);
}

Byte TCustomDCMemo::StyleInCharset(Byte Style, Byte Charset) {
  TAttributeParser* P = AttrParser();
  if (!P) return 0;
  TFont Font;
  Font.Assign(GetStyleFont(Style));
  Font.SetCharset(TFontCharset(Charset));
  TColor Back = GetColor();
  if (TColor C; P->GetBackColor(Style, C) && Integer(C) != -1) Back = C;
  TMemoAttributes& A = *FSelAttributes;
  A.AssignNoNotify(&Font);
  A.SetBackColorNoNotify(Back);
  A.SetState(maAll);
  const Byte Index = Byte(P->AddAttr(A));
  A.ResetTo(FFont.get(), GetColor());
  return Index;
}

void TCustomDCMemo::ImportUnicodeStream(TStream* Stream, TTextEncoding Encoding) {
  RunImport([&] {
    TFont RunFont;
    RunFont.Assign(FFont.get());
    bool First = true;
    auto Line = [&](std::u16string_view W) {
      if (!First) AddImportedText(nullptr, "\r\n", nullptr, -1);
      First = false;
      FeedUnicodeLine(W, RunFont);
    };
    if (Encoding == TTextEncoding::Utf8 || Encoding == TTextEncoding::Utf8Bom) {
      // A line at a time, as ANSI text is read: CR and LF never occur inside
      // a UTF-8 character.
      if (Encoding == TTextEncoding::Utf8Bom) Stream->Seek(Int64(3), soCurrent);
      TPlainTextLines Lines(Stream);
      AnsiString Bytes;
      while (Lines.Next(Bytes)) Line(AnsiToWide(Bytes, CP_UTF8));
      return;
    }
    const Int64 Left = Stream->GetSize() - Stream->GetPosition();
    if (Left < 0 || Left > 0x7FFFFFFF) throw EReadError("Stream read error");
    WideString W = DecodeText(Stream->ReadBytes(Integer(Left)), Encoding);
    // NULs end a line's text for the setters: they are dropped, as in ANSI text.
    W.erase(std::remove(W.begin(), W.end(), u'\0'), W.end());
    size_t P = 0;
    while (P < W.size()) {
      size_t End = P;
      while (End < W.size() && W[End] != u'\r' && W[End] != u'\n') ++End;
      Line(std::u16string_view(W).substr(P, End - P));
      P = End + (End < W.size() && W[End] == u'\r' && End + 1 < W.size() && W[End + 1] == u'\n' ? 2 : 1);
    }
  });
}

void TCustomDCMemo::WritePlainText(TStream* Stream) {
  TCustomMemoSource* S = GetSource();
  TInternalStrings* Store = S->GetStrings();
  TPlainTextFormat F = S->TextFormat;
  // A source told to write Unix or Mac lines ends every line so.
  if (S->GetOutFormat() != ofWindows) {
    F.LineBreak.assign(1, S->GetOutFormat() == ofMac ? '\r' : '\n');
    F.FinalBreak = true;
  }
  const Integer N = Store->GetCount();
  // Lines the user may not change stay out of the file when the source says
  // so; every line written then ends with its line end.
  const bool Exclude = S->HasOption(soExcludeReadOnlyLines);
  if (Exclude) F.FinalBreak = true;
  auto Written = [&](Integer I) { return !Exclude || !(Store->Item(I)->Flags & lfReadOnlyLine); };
  auto StylesOf = [&](Integer I) {
    AnsiString Styles;
    if (AttrParser()) S->GetColorData(I, Styles);
    return Styles;
  };
  // An ANSI document holding text the code page cannot carry goes out as
  // UTF-8, not as "?".
  TTextEncoding Encoding = F.Encoding;
  if (Encoding == TTextEncoding::Ansi)
    for (Integer I = 0; I < N; ++I)
      if (Written(I) && !LineIsAnsi(StylesOf(I)) && !FitsAnsiCodePage(LineUnicode(I))) {
        Encoding = TTextEncoding::Utf8;
        break;
      }
  const WideString Break(F.LineBreak.begin(), F.LineBreak.end());
  const AnsiString EncodedBreak = EncodeText(Break, Encoding).substr(ByteOrderMark(Encoding).size());
  TBlockWriter Out(Stream);
  Out.Write(ByteOrderMark(Encoding));
  Integer Lines = 0;
  for (Integer I = 0; I < N; ++I) {
    if (!Written(I)) continue;
    if (Lines++ > 0) Out.Write(EncodedBreak);
    if (Encoding == TTextEncoding::Ansi && LineIsAnsi(StylesOf(I))) Out.Write(Store->RawText(I));
    else Out.Write(std::string_view(EncodeText(LineUnicode(I), Encoding)).substr(ByteOrderMark(Encoding).size()));
  }
  if (F.FinalBreak && Lines > 0) Out.Write(EncodedBreak);
  Out.Flush();
}
