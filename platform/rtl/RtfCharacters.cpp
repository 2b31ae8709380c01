#include "platform/rtl/RtfCharacters.h"

#include <algorithm>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"

namespace {

// One piece of RTF at a time, as the grammar reads it: a brace, a control
// word with its parameter, a control symbol (an escaped byte among them) or
// text (each line end a piece of its own).
struct TToken {
  enum TKind : Byte { End, Open, Close, Word, Symbol, Text } Kind = End;
  std::string_view Name;  // a word's, without its backslash; a text run
  bool HasParam = false;
  Int64 Param = 0;
  int Hex = -1;           // a "\'hh" symbol's byte
  char Char = 0;          // the character a symbol escapes
};

class TScanner {
public:
  TScanner(std::string_view Text, std::size_t Pos) : FTokens(Text, Pos) {}
  std::size_t Pos() const { return FTokens.Pos(); }

  TToken Next() {
    const TRtfToken R = FTokens.Next();
    TToken T;
    T.Name = R.Name;
    T.HasParam = R.HasParam;
    T.Param = R.Param;
    switch (R.Kind) {
      case TRtfToken::End: T.Kind = TToken::End; break;
      case TRtfToken::Open: T.Kind = TToken::Open; break;
      case TRtfToken::Close: T.Kind = TToken::Close; break;
      case TRtfToken::Word: T.Kind = TToken::Word; break;
      case TRtfToken::Symbol:
        T.Kind = TToken::Symbol;
        T.Char = R.Name.empty() ? 0 : R.Name[0];
        break;
      case TRtfToken::Hex:
        T.Kind = TToken::Symbol;
        T.Hex = R.HasParam ? int(R.Param) : -1;
        break;
      case TRtfToken::Text: T.Kind = TToken::Text; break;
    }
    return T;
  }

private:
  TRtfTokenizer FTokens;
};

// How far a paragraph's words are looked through for its list: far beyond
// what any writer puts between a "\listtext" group and its "\ls".
constexpr std::size_t ListLookAhead = 4096;

int ClampedNumber(Int64 V) { return int(std::clamp<Int64>(V, -1, 0x7FFFFFFF)); }

}  // namespace

UINT RtfUsableCodePage(UINT CodePage) {
  if (IsValidCodePage(CodePage)) return CodePage;
  switch (CodePage) {
    case 10001: return 932;
    case 10002: return 950;
    case 10003: return 949;
    case 10008: return 936;
    default: return 0;
  }
}

UINT RtfDocumentCodePage(std::string_view Word, Int64 Param) {
  if (Word == "ansicpg") return Param > 0 && Param <= 0xFFFF ? RtfUsableCodePage(UINT(Param)) : 0;
  if (Word == "mac") return RtfUsableCodePage(10000);
  if (Word == "pc") return 437;
  if (Word == "pca") return 850;
  return 0;
}

UINT RtfFontCodePage(int Charset, UINT Cpg, UINT DocumentCodePage) {
  if (const UINT Page = Cpg ? RtfUsableCodePage(Cpg) : 0) return Page;
  switch (Charset) {
    // The Mac writers' charsets, which TranslateCharsetInfo does not know.
    case 77: return RtfUsableCodePage(10000) ? 10000 : DocumentCodePage;
    case 78: return 932;
    case 79: return 949;
    case 80: return 936;
    case 81: return 950;
    case SYMBOL_CHARSET: return CP_SYMBOL;
    default: break;
  }
  UINT FromCharset = 0;
  if (Charset >= 0 && Charset != DEFAULT_CHARSET && CharsetToCodePage(BYTE(Charset), FromCharset) &&
      IsValidCodePage(FromCharset))
    return FromCharset;
  return DocumentCodePage;
}

namespace {
template <class TChar>
bool IsBulletFace(std::basic_string_view<TChar> Name) {
  const auto Same = [](std::string_view Want, std::basic_string_view<TChar> Got) {
    if (Want.size() != Got.size()) return false;
    for (std::size_t I = 0; I < Want.size(); ++I) {
      const char32_t C = char32_t(Got[I]) >= 'A' && char32_t(Got[I]) <= 'Z' ? char32_t(Got[I]) + 32 : char32_t(Got[I]);
      if (C != char32_t(Want[I])) return false;
    }
    return true;
  };
  return Same("opensymbol", Name) || Same("starsymbol", Name);
}
}  // namespace

bool RtfIsBulletFace(std::u16string_view Name) { return IsBulletFace(Name); }
bool RtfIsBulletFace(std::string_view Name) { return IsBulletFace(Name); }

namespace {
template <class TChar>
TRtfFontCharset FaceCharset(std::basic_string_view<TChar> Name, TRtfFontCharset Given) {
  const bool Symbol = IsSymbolFace(Name);
  if (!Symbol && !IsBulletFace(Name)) return Given;
  // Charsets that name no script stay as they are read today.
  const bool Script = Given.Charset > DEFAULT_CHARSET && Given.Charset != SYMBOL_CHARSET;
  if (!Script) return {Given.Charset, 0};
  return {Symbol ? SYMBOL_CHARSET : ANSI_CHARSET, 0};
}
}  // namespace

TRtfFontCharset RtfFaceCharset(std::u16string_view Name, TRtfFontCharset Given) { return FaceCharset(Name, Given); }
TRtfFontCharset RtfFaceCharset(std::string_view Name, TRtfFontCharset Given) { return FaceCharset(Name, Given); }

namespace {

// The characters LibreOffice's bullet face draws at the private-use codes
// LibreOffice writes for its list types' bullets.
char16_t BulletFaceCharacter(char16_t Unit) {
  switch (Unit) {
    case 0xE008: return u'\u25CF';  // disc: black circle
    case 0xE009: return u'\u274D';  // circle: shadowed white circle
    case 0xE00B: return u'\u2750';  // square: drop-shadowed white square
    default: return 0;
  }
}

// The bullets of Word's own bullet gallery that are Wingdings codes, as the
// characters Wingdings draws for them.
char16_t WordGalleryBullet(char16_t Unit) {
  switch (Unit) {
    case 0xF0A7: return u'\u25AA';  // black small square
    case 0xF076: return u'\u2756';  // black diamond minus white X
    case 0xF0D8: return u'\u27A2';  // arrowhead
    case 0xF0FC: return u'\u2713';  // check mark
    default: return 0;
  }
}

}  // namespace

char32_t RtfUnicodeCodePoint(Int64 N) {
  if (N < 0) N += 65536;
  return N < 0 || N > 0x10FFFF ? char32_t(0xFFFD) : char32_t(N);
}

TRtfUnicodeChar RtfUnicodeCharacter(char16_t Unit, TRtfRunFace Run) {
  using K = TRtfUnicodeChar;
  if (Unit >= 0xF020 && Unit <= 0xF0FF) {
    if (!RtfSymbolCodeShows(Unit)) return {K::Drop, 0};
    if (Unit == 0xF020) return {K::Blank, u' '};
    if (Run.ListFaceMissing && !Run.SymbolCharset && !Run.SymbolFace)
      if (const char16_t C = WordGalleryBullet(Unit)) return {K::DocumentText, C};
    const char16_t Code = Unit & 0xFF;
    return {Run.SymbolCharset || Run.SymbolFace ? K::FaceCode : K::SymbolCode, Code};
  }
  if (Run.BulletFace && Unit >= 0xE000 && Unit <= 0xE0FF)
    if (const char16_t C = BulletFaceCharacter(Unit)) return {K::DocumentText, C};
  if (Run.SymbolCharset && Unit > 0xFF && (Unit < 0xD800 || Unit > 0xDFFF)) return {K::DocumentText, Unit};
  return {K::Text, Unit};
}

namespace {

// A level's "\leveltext" group, from just past its word to its end: its
// first character counts those of the label that follow; a "\uN"
// character's fallback is passed over as RTF counts it; ";" ends it. What
// lies beyond a level's most characters or numbers is left out.
std::u16string ReadLevelText(TScanner& S) {
  std::u16string Text;
  Int64 Uc = 1;
  TRtfFallback Fallback;
  bool Ended = false;  // the ";": what follows up to the group's end is no label
  for (int Depth = 1; Depth > 0;) {
    const TToken T = S.Next();
    if (T.Kind == TToken::End) break;
    if (T.Kind == TToken::Open || T.Kind == TToken::Close) {
      Depth += T.Kind == TToken::Open ? 1 : -1;
      Fallback.End();
    } else if (Ended) {
      continue;
    } else if (T.Kind == TToken::Word) {
      if (T.Name == "u" && T.HasParam) {
        Text += char16_t(T.Param & 0xFFFF);
        Fallback.Unicode(Uc, T.Param);
      } else if (!Fallback.TakeWord(T.Name, T.HasParam, T.Param) && T.Name == "uc" && T.HasParam) {
        Uc = T.Param;
      }
    } else if (T.Kind == TToken::Symbol && T.Hex >= 0) {
      if (!Fallback.TakeOne()) Text += char16_t(T.Hex);
    } else if (T.Kind == TToken::Symbol && T.Char != 0) {
      if (!Fallback.TakeSymbol(T.Char) && T.Char != '*') Text += char16_t(Byte(T.Char));
    } else if (T.Kind == TToken::Text && T.Name != "\r" && T.Name != "\n") {
      const std::string_view Run = T.Name.substr(Fallback.TakeText(T.Name.size()));
      const std::size_t End = Run.find(';');
      for (const char C : Run.substr(0, End)) Text += char16_t(Byte(C));
      Ended = End != std::string_view::npos;
    }
  }
  if (Text.empty()) return Text;
  // The count never reaches past the characters the text holds, nor past
  // what a level holds at most.
  const std::size_t Count = std::min<std::size_t>({Text[0], Text.size() - 1, RtfLevelTextMost});
  std::u16string Label = Text.substr(1, Count);
  int Numbers = 0;
  for (std::size_t I = 0; I < Label.size(); ++I)
    if (Label[I] < 9 && ++Numbers > RtfLevelNumbersMost) {
      Label.resize(I);
      break;
    }
  return Label;
}

}  // namespace

void TRtfListFaces::ReadListTable(std::string_view Group) {
  // Depth 1 is the table's own group, 2 a list's, 3 a level's; of deeper
  // groups only the level's text says something of it (its "\fN" is the
  // number's).
  TScanner S(Group, 0);
  int Depth = 1, ListId = 0;
  std::vector<TRtfListLevel> Levels;
  bool InList = false;
  for (TToken T = S.Next(); T.Kind != TToken::End; T = S.Next()) {
    if (T.Kind == TToken::Open) {
      ++Depth;
      if (Depth == 4 && InList && !Levels.empty()) {
        TScanner Inside(Group, S.Pos());
        const TToken First = Inside.Next();
        if (First.Kind == TToken::Word && First.Name == "leveltext") {
          Levels.back().Text = ReadLevelText(Inside);
          Levels.back().TextGiven = true;
          S = Inside;
          --Depth;
        }
      }
    } else if (T.Kind == TToken::Close) {
      if (Depth == 2 && InList) {
        if (ListId != 0) FListLevels[ListId] = std::move(Levels);
        Levels.clear();
        InList = false;
        ListId = 0;
      }
      if (--Depth == 0) return;
    } else if (T.Kind == TToken::Word) {
      if (Depth == 2 && T.Name == "list") InList = true;
      else if (Depth == 2 && InList && T.Name == "listid" && T.HasParam) ListId = ClampedNumber(T.Param);
      else if (Depth == 3 && InList && T.Name == "listlevel" && Levels.size() < 9) Levels.emplace_back();
      else if (Depth == 3 && InList && T.HasParam && !Levels.empty()) {
        TRtfListLevel& L = Levels.back();
        if (T.Name == "f") L.Font = ClampedNumber(T.Param);
        else if (T.Name == "levelnfc") L.Format = int(std::clamp<Int64>(T.Param, 0, 255));
        else if (T.Name == "levelstartat") L.Start = int(std::clamp<Int64>(T.Param, 0, 32767));
      }
    }
  }
}

void TRtfListFaces::ReadOverrideTable(std::string_view Group) {
  TScanner S(Group, 0);
  int Depth = 1, ListId = 0, Ls = -1;
  for (TToken T = S.Next(); T.Kind != TToken::End; T = S.Next()) {
    if (T.Kind == TToken::Open) {
      if (++Depth == 2) ListId = 0, Ls = -1;
    } else if (T.Kind == TToken::Close) {
      if (Depth == 2 && Ls >= 0 && ListId != 0) FOverrides[Ls] = ListId;
      if (--Depth == 0) return;
    } else if (T.Kind == TToken::Word && Depth == 2 && T.HasParam) {
      if (T.Name == "listid") ListId = ClampedNumber(T.Param);
      else if (T.Name == "ls") Ls = ClampedNumber(T.Param);
    }
  }
}

int TRtfListFaces::ListId(int Ls) const {
  const auto O = FOverrides.find(Ls);
  return O == FOverrides.end() ? 0 : O->second;
}

const TRtfListLevel* TRtfListFaces::Level(int Ls, int Level) const {
  const auto L = FListLevels.find(ListId(Ls));
  if (L == FListLevels.end() || Level < 0 || std::size_t(Level) >= L->second.size()) return nullptr;
  return &L->second[std::size_t(Level)];
}

int TRtfListFaces::LevelFont(int Ls, int Level) const {
  const TRtfListLevel* L = this->Level(Ls, Level);
  return L ? L->Font : -1;
}

namespace {

// The words of a list paragraph after its list text group, from Pos (just
// past the group) up to the paragraph's text or its end: each word to Word;
// each group among them (a "\*" one of numbering or revisions, an older
// "\pn" one) to Group with the position just inside its brace, and then
// passed over whole. Another group holds the paragraph's text. The braces
// that close groups around the list text (Word's run groups) come before
// the paragraph's words.
template <class TWord, class TGroup>
void ParagraphWordsAfter(std::string_view Text, std::size_t Pos, TWord&& Word, TGroup&& Group) {
  TScanner S(Text, Pos);
  const std::size_t Limit = Pos + ListLookAhead;
  while (S.Pos() < Limit) {
    const std::size_t At = S.Pos();
    const TToken T = S.Next();
    if (T.Kind == TToken::Word) {
      if (T.Name == "par" || T.Name == "sect" || T.Name == "cell" || T.Name == "row") break;
      Word(T);
    } else if (T.Kind == TToken::Open) {
      TScanner Inside(Text, S.Pos());
      const TToken First = Inside.Next();
      const bool Starred = First.Kind == TToken::Symbol && S.Pos() + 1 < Text.size() && Text[S.Pos() + 1] == '*';
      if (!Starred && !(First.Kind == TToken::Word && First.Name == "pn")) break;
      Group(S.Pos());
      S = TScanner(Text, RtfGroupEnd(Text, S.Pos()));
    } else if (T.Kind == TToken::Close ||
               (T.Kind == TToken::Text && (Text[At] == '\r' || Text[At] == '\n'))) {
      continue;
    } else {
      break;
    }
  }
}

// RTF has nine list levels.
int ListLevel(Int64 V) { return int(std::clamp<Int64>(V, 0, 8)); }

}  // namespace

int TRtfListFaces::ListTextFont(std::string_view Text, std::size_t Pos) const {
  if (Empty()) return -1;
  // The group's own words: a face it names is its face. Both looks stop
  // well short of the rest of a long document.
  Text = Text.substr(0, std::min(Text.size(), Pos + 2 * ListLookAhead));
  TScanner S(Text, Pos);
  int Depth = 1;
  while (Depth > 0) {
    const TToken T = S.Next();
    if (T.Kind == TToken::End || S.Pos() - Pos > ListLookAhead) return -1;
    if (T.Kind == TToken::Open) ++Depth;
    else if (T.Kind == TToken::Close) --Depth;
    else if (T.Kind == TToken::Word && T.Name == "f" && T.HasParam) return -1;
  }
  int Ls = -1, Level = 0;
  ParagraphWordsAfter(
      Text, S.Pos(),
      [&](const TToken& T) {
        if (T.Name == "ls" && T.HasParam) Ls = ClampedNumber(T.Param);
        else if (T.Name == "ilvl" && T.HasParam) Level = ClampedNumber(T.Param);
      },
      [](std::size_t) {});
  return Ls >= 0 ? LevelFont(Ls, Level) : -1;
}

int RtfListTextLevel(std::string_view Text, std::size_t Pos) {
  Text = Text.substr(0, std::min(Text.size(), Pos + 2 * ListLookAhead));
  const std::size_t End = RtfGroupEnd(Text, Pos);
  if (End - Pos > ListLookAhead) return -1;
  int Level = -1;
  ParagraphWordsAfter(
      Text, End,
      [&](const TToken& T) {
        if (T.Name == "ilvl" && T.HasParam) Level = ListLevel(T.Param);
      },
      [&](std::size_t Inside) {
        // The older form's numbering group, "{\*\pn … \pnlvlN …}": its
        // level words stand at its own depth.
        TScanner G(Text, Inside);
        TToken T = G.Next();
        if (T.Kind == TToken::Symbol) T = G.Next();
        if (T.Kind != TToken::Word || T.Name != "pn") return;
        for (int Depth = 1; Depth > 0 && G.Pos() - Inside <= ListLookAhead;) {
          T = G.Next();
          if (T.Kind == TToken::End) return;
          if (T.Kind == TToken::Open) ++Depth;
          else if (T.Kind == TToken::Close) --Depth;
          else if (Depth == 1 && T.Kind == TToken::Word && T.Name == "pnlvl" && T.HasParam) Level = ListLevel(T.Param - 1);
        }
      });
  return Level;
}
