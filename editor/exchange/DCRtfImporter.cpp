#include "editor/exchange/DCRtfImporter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/richedit/FieldInstruction.h"
#include "platform/richedit/RtfSpecials.h"
#include "platform/rtl/AnsiStrings.h"
#include "editor/exchange/UnicodeRuns.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

// Sorted case-insensitively: a word's code is its index.
const char* const RtfWords[rwCount] = {
    "\\b",        "\\blue",      "\\bullet",   "\\cell",      "\\cf",         "\\chftn",     "\\colortbl", "\\column",
    "\\deff",     "\\deflang",   "\\emdash",   "\\emspace",   "\\endash",     "\\enspace",  "\\f",
    "\\fonttbl",  "\\fs",        "\\green",    "\\highlight", "\\i",          "\\ldblquote", "\\line",
    "\\lquote",   "\\ltrpar",    "\\nosupersub", "\\page",    "\\par",       "\\pard",       "\\plain",    "\\pnf",
    "\\pnlvlblt", "\\pnlvlbody", "\\pntext",   "\\qc",        "\\qmspace",    "\\qr",       "\\rdblquote",
    "\\red",      "\\row",       "\\rquote",   "\\rtf",       "\\rtlpar",     "\\sect",       "\\softline", "\\strike",
    "\\sub",      "\\super",     "\\tab",      "\\trowd",     "\\u",          "\\ul",       "\\ulnone",
    "\\v",      "\\zwj",      "\\zwnj"};

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// A stray non-hex byte in \'hh counts as 0.
Integer HexDigit(char C) { return std::max(0, HexDigitValue(C)); }

// A decimal integer token as RTF writes parameters; no range surprises.
bool ParseInt(const AnsiString& S, Integer& Value) {
  if (S.empty() || S.size() > 11) return false;
  return TryStrToInt(S, Value);
}

const AnsiString CRLF = "\r\n";

// The charset whose runs hold text of CodePage, when one does: the
// editor's runs carry no Mac, symbol or UTF-8 page for a document's.
bool RunCharsetOf(UINT CodePage, Byte& Charset) {
  return CodePageToCharset(CodePage, Charset) && Charset != SYMBOL_CHARSET && Charset != MAC_CHARSET &&
         Charset != UTF8_CHARSET;
}

// The words of the page's geometry: the document's, and a section's own
// that stand in for them.
struct TPageWord {
  std::string_view Word;
  bool Section;
  std::optional<Integer> TRtfPageGeometry::*Value;  // none: the page is turned
};
const TPageWord PageWords[] = {
    {"\\paperw", false, &TRtfPageGeometry::PaperWidth},    {"\\paperh", false, &TRtfPageGeometry::PaperHeight},
    {"\\margl", false, &TRtfPageGeometry::MarginLeft},     {"\\margr", false, &TRtfPageGeometry::MarginRight},
    {"\\margt", false, &TRtfPageGeometry::MarginTop},      {"\\margb", false, &TRtfPageGeometry::MarginBottom},
    {"\\landscape", false, nullptr},                       {"\\pgwsxn", true, &TRtfPageGeometry::PaperWidth},
    {"\\pghsxn", true, &TRtfPageGeometry::PaperHeight},    {"\\marglsxn", true, &TRtfPageGeometry::MarginLeft},
    {"\\margrsxn", true, &TRtfPageGeometry::MarginRight},  {"\\margtsxn", true, &TRtfPageGeometry::MarginTop},
    {"\\margbsxn", true, &TRtfPageGeometry::MarginBottom}, {"\\lndscpsxn", true, nullptr}};

// The page word W is, if any. A Word document's every run and paragraph
// has unlisted words: the lengths these have after each first letter tell
// nearly all of them from these at once.
inline const TPageWord* PageWordOf(std::string_view W) {
  const size_t N = W.size();
  const bool Candidate = N > 2 && ((W[1] == 'p' && N == 7 && (W[2] == 'a' || W[2] == 'g')) ||
                                   (W[1] == 'm' && (N == 6 || N == 9) && W[2] == 'a') || (W[1] == 'l' && N == 10));
  if (!Candidate) return nullptr;
  for (const TPageWord& E : PageWords)
    if (E.Word == W) return &E;
  return nullptr;
}

}  // namespace

const char* RtfWordText(Integer Code) { return Code >= 0 && Code < rwCount ? RtfWords[Code] : ""; }

// ---------------------------------------------------------------------------
// Tokenizer

TDCRtfParser::TDCRtfParser(TComponent* AOwner) : TCustomDCParser(AOwner) { InitStates(); }

void TDCRtfParser::InitStates() {
  inherited::InitStates();
  TCharSet Text;
  Text.set('\t');
  for (int C = 32; C <= 255; ++C) Text.set(C);
  SetHandler(Text, static_cast<THandler>(&TDCRtfParser::ScanText));
  TCharSet Open, Close, Slash, Digits;
  Open.set('{');
  Close.set('}');
  Slash.set('\\');
  for (int C = '0'; C <= '9'; ++C) Digits.set(C);
  SetHandler(Open, static_cast<THandler>(&TDCRtfParser::ScanGroupOpen));
  SetHandler(Close, static_cast<THandler>(&TDCRtfParser::ScanGroupClose));
  SetHandler(Slash, static_cast<THandler>(&TDCRtfParser::ScanControl));
  SetHandler(Digits, &TDCRtfParser::ScanNumber);
  SetLineHandlers(0);
}

Integer TDCRtfParser::ScanText() {
  ++FSourcePtr;
  while (!IsTerminator(*FSourcePtr)) ++FSourcePtr;
  return rtkText;
}

Integer TDCRtfParser::ScanGroupOpen() {
  ++FSourcePtr;
  const char* Start = FSourcePtr;
  const char C = *FSourcePtr;
  if (C != '\\' && C != '{' && C != '}')
    while (!IsTerminator(*FSourcePtr)) ++FSourcePtr;
  TextAfterBrace.assign(Start, FSourcePtr);
  return rtkGroupOpen;
}

Integer TDCRtfParser::ScanGroupClose() {
  ++FSourcePtr;
  return rtkGroupClose;
}

Integer TDCRtfParser::ScanControl() {
  const char Next = FSourcePtr[1];
  if (Next == '\'') {
    // A missing digit (the text ends) reads as 0 and is not stepped over.
    FSourcePtr += 2;
    Integer V = 0;
    if (*FSourcePtr) {
      V = HexDigit(*FSourcePtr++);
      if (*FSourcePtr) V = V * 16 + HexDigit(*FSourcePtr++);
    }
    SpecialChar = Byte(V);
    return rtkHex;
  }
  if (Next == '\\' || Next == '{' || Next == '}') {
    ++FSourcePtr;
    FTokenPtr = FSourcePtr;
    ++FSourcePtr;
    while (!IsTerminator(*FSourcePtr)) ++FSourcePtr;
    return rtkText;
  }
  ++FSourcePtr;
  const char* Start = FSourcePtr;
  // "\*" is a control symbol of its own; a star anywhere else is text, and
  // ends the word before it ("\par*After"). "_" is no letter either: "\_"
  // is the non-breaking hyphen, a symbol.
  if (*FSourcePtr == '*') ++FSourcePtr;
  else
    while ((*FSourcePtr >= 'a' && *FSourcePtr <= 'z') || (*FSourcePtr >= 'A' && *FSourcePtr <= 'Z')) ++FSourcePtr;
  RtfWordIndex = LookupWord(Start, size_t(FSourcePtr - Start));
  return RtfWordIndex >= 0 ? rtkWord : rtkOtherWord;
}

Integer TDCRtfParser::LookupWord(const char* P, size_t Len) {
  if (Len == 0 || Len > 12) return -1;
  char Buf[16];
  for (size_t I = 0; I < Len; ++I) {
    char C = P[I];
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
    Buf[I] = C;
  }
  // The words of one first letter lie together in the sorted list.
  struct TRange {
    Byte First = 0, Last = 0;
  };
  static const auto Ranges = [] {
    std::array<TRange, 128> R{};
    for (Integer I = rwCount; I-- > 0;) {
      TRange& E = R[static_cast<unsigned char>(RtfWords[I][1])];
      if (E.Last == 0) E.Last = Byte(I + 1);
      E.First = Byte(I);
    }
    return R;
  }();
  const unsigned char Lead = static_cast<unsigned char>(Buf[0]);
  if (Lead >= 128) return -1;
  const TRange& R = Ranges[Lead];
  for (Integer I = R.First; I < R.Last; ++I) {
    const char* W = RtfWords[I] + 1;
    if (std::strlen(W) == Len && std::memcmp(W, Buf, Len) == 0) return I;
  }
  return -1;
}

std::string_view TDCRtfParser::PlainIntegerAhead() const {
  const char* P = FSourcePtr;
  if (!IsDigit(*P)) return {};
  while (IsDigit(*P)) ++P;
  // A fraction or an exponent makes a real number token.
  if ((P[0] == '.' && IsDigit(P[1])) || P[0] == 'e' || P[0] == 'E') return {};
  return {FSourcePtr, size_t(P - FSourcePtr)};
}

void TDCRtfParser::TakeAhead(std::string_view Token, Integer Code) {
  FTokenPtr = FSourcePtr;
  FSourcePtr += Token.size();
  FToken = Code;
  if (Code == rtkWord || Code == rtkOtherWord) RtfWordIndex = Code == rtkWord ? WordCode(Token) : -1;
}

Integer TDCRtfParser::Peek(AnsiString& Text) {
  const char* Src = FSourcePtr;
  const char* Tok = FTokenPtr;
  const char* Line = FLineStart;
  const Integer Token = FToken, State = FState, LineNo = LineNumber(), Word = RtfWordIndex;
  const Byte Special = SpecialChar;
  // Moved aside, not copied: the look-ahead may overwrite it and it is put back.
  AnsiString After = std::move(TextAfterBrace);
  TextAfterBrace.clear();
  const Integer Result = NextToken();
  GetTokenString(Text);
  FSourcePtr = Src;
  FTokenPtr = Tok;
  FLineStart = Line;
  FToken = Token;
  FState = State;
  SetLineNumber(LineNo);
  RtfWordIndex = Word;
  SpecialChar = Special;
  TextAfterBrace = std::move(After);
  return Result;
}

void TDCRtfParser::SkipParameter() {
  if (FSourcePtr[0] == '-' && IsDigit(FSourcePtr[1])) ++FSourcePtr;
  while (IsDigit(*FSourcePtr)) ++FSourcePtr;
}

Integer TDCRtfParser::ReadDigits() {
  Integer V = 0;
  while (IsDigit(*FSourcePtr)) {
    if (V < 100000000) V = V * 10 + (*FSourcePtr - '0');
    ++FSourcePtr;
  }
  return V;
}

AnsiString TDCRtfParser::TakeText() {
  const char* Start = FSourcePtr;
  while (!IsTerminator(*FSourcePtr)) ++FSourcePtr;
  return AnsiString(Start, FSourcePtr);
}

void TDCRtfParser::SkipBytes(Int64 Count, const char* End) {
  if (Count <= 0 || FSourcePtr >= End) return;
  FSourcePtr += std::min<Int64>(Count, End - FSourcePtr);
}

// ---------------------------------------------------------------------------
// Tables

void TRtfFontTable::Set(Integer N, std::string_view Name, Byte Charset) {
  if (N < 0) return;
  FFonts.Set(N, Name, Charset);
  // The next free number; a table that already names the largest number
  // has none, and a font without one then replaces that last font.
  if (N < std::numeric_limits<Integer>::max()) FCount = std::max(FCount, N + 1);
  else FCount = N;
}

void TRtfFontTable::Clear() {
  FFonts.Clear();
  FReadPages.clear();
  FCount = 0;
}

void TRtfFontTable::SetReadPage(Integer N, UINT CodePage) {
  if (CodePage) FReadPages[N] = CodePage;
  else if (!FReadPages.empty()) FReadPages.erase(N);
}

UINT TRtfFontTable::ReadPage(Integer N) const {
  if (FReadPages.empty()) return 0;
  const auto It = FReadPages.find(N);
  return It == FReadPages.end() ? 0 : It->second;
}

namespace {
// How often the reader tells how far it has come, and how far behind the
// current token it keeps the text: a look-ahead is undone at the token, so
// nothing reads that far back. What was read but not yet told stays in
// memory beside the document being built: a quarter of a megabyte, told in
// a few calls a megabyte.
constexpr std::size_t PassedStep = 256 * 1024;
constexpr std::size_t PassedMargin = 64 * 1024;
}  // namespace

TRTFConverter::TRTFConverter(std::string_view Text, TTextPassed Passed)
    : FText(Text),
      FEnd(Text.data() + Text.size()),
      FParser(std::make_unique<TDCRtfParser>()),
      FPassed(std::move(Passed)),
      FNextPassed(PassedStep + PassedMargin) {
  FParser->SetSource(FText.data(), FEnd);
}

Integer TRTFConverter::NextToken() {
  const Integer Tok = FParser->NextToken();
  const char* At = FParser->TokenPtr();
  if (FPassed && Tok != rtkEnd && At >= FText.data() && std::size_t(At - FText.data()) >= FNextPassed) {
    const std::size_t Position = std::size_t(At - FText.data());
    FPassed(Position - PassedMargin);
    FNextPassed = Position + PassedStep;
  }
  return Tok;
}

TRTFConverter::~TRTFConverter() = default;

bool TRTFConverter::ReadIntParam(Integer& Value) {
  if (const std::string_view Ahead = FParser->PlainIntegerAhead(); !Ahead.empty()) {
    if (!ParseInt(AnsiString(Ahead), Value)) return false;
    FParser->TakeAhead(Ahead, rtkInteger);
    return true;
  }
  AnsiString S;
  const Integer Tok = FParser->Peek(S);
  if (Tok != rtkInteger || !ParseInt(S, Value)) return false;
  FParser->NextToken();
  return true;
}

Integer TRTFConverter::NextInGroup(Integer& Depth) {
  for (;;) {
    const Integer Tok = NextToken();
    if (Tok == rtkGroupOpen) {
      ++Depth;
    } else if (Tok == rtkGroupClose) {
      if (Depth == 0) return rtkEnd;
      --Depth;
    } else {
      return Tok;
    }
  }
}

void TRTFConverter::ReadFontTable(Byte DocCharset, UINT DocReadPage) {
  TDCRtfParser& P = *FParser;
  Integer Depth = 0, Font = -1;
  Byte Charset = DEFAULT_CHARSET;
  bool CharsetGiven = false;
  UINT CodePage = 0;  // the entry's \cpg
  // The name as its bytes, in the font's own code page: plain text and \'hh
  // alike (CJK writers give the whole name in hex escapes). It ends at ";",
  // at the next entry's "\f" or where its entry's group closes.
  AnsiString Name;
  const auto EndEntry = [&] {
    Name = Trim(Name);
    if (!Name.empty()) {
      const TRtfFontCharset Read = RtfFaceCharset(std::string_view(Name), {CharsetGiven ? Charset : -1, CodePage});
      if (CharsetGiven) Charset = Byte(Read.Charset);
      CodePage = Read.Cpg;
      UINT ReadPage = 0;
      // The font's own code page says how its bytes read, whatever its
      // charset says (LibreOffice gives "\fcharset0\cpg1251" to a Cyrillic
      // font); else its charset does, else the document's code page.
      if (const UINT Page = CodePage ? RtfFontCodePage(CharsetGiven ? Charset : -1, CodePage, 0) : 0) {
        Byte PageCharset = DEFAULT_CHARSET;
        if (RunCharsetOf(Page, PageCharset)) Charset = PageCharset;
        else ReadPage = Page;
      } else if (!CharsetGiven) {
        if (DocCharset != DEFAULT_CHARSET) Charset = DocCharset;
        else ReadPage = DocReadPage;
      }
      const Integer N = Font < 0 ? FFontTable.Count() : Font;
      FFontTable.Set(N, Name, Charset);
      FFontTable.SetReadPage(N, ReadPage);
      Charset = 0;
      CharsetGiven = false;
      CodePage = 0;
    }
    Name.clear();
  };
  const auto AddNameText = [&](const AnsiString& Text) {
    for (const char C : Text) {
      if (C == ';') EndEntry();
      else Name += C;
    }
  };
  AnsiString S;
  for (;;) {
    const Integer Tok = NextToken();
    if (Tok == rtkEnd) break;
    if (Tok == rtkGroupOpen) {
      if (++Depth <= 1) AddNameText(P.TextAfterBrace);
      continue;
    }
    if (Tok == rtkGroupClose) {
      if (Depth <= 1) EndEntry();
      if (Depth == 0) break;
      --Depth;
      continue;
    }
    // Alternative names and panose data sit in groups of their own.
    if (Depth > 1) {
      if (Tok == rtkOtherWord) {
        P.GetTokenString(S);
        if (S == "\\bin") SkipBinary();
        else P.SkipParameter();
      } else if (Tok == rtkWord) {
        P.SkipParameter();
      }
      continue;
    }
    switch (Tok) {
      case rtkWord:
        if (P.RtfWordIndex == rwF) {
          EndEntry();
          Integer N;
          if (ReadIntParam(N)) Font = N;
        }
        P.SkipParameter();
        break;
      case rtkOtherWord:
        P.GetTokenString(S);
        if (SameText(S, "\\fcharset")) {
          Charset = Byte(P.ReadDigits() & 0xFF);
          // The Mac writers' East Asian charsets are text of the Windows
          // pages they extend: the editor holds them as those.
          switch (Charset) {
            case 78: Charset = SHIFTJIS_CHARSET; break;
            case 79: Charset = HANGEUL_CHARSET; break;
            case 80: Charset = GB2312_CHARSET; break;
            case 81: Charset = CHINESEBIG5_CHARSET; break;
            default: break;
          }
          CharsetGiven = true;
        } else if (SameText(S, "\\cpg")) {
          CodePage = RtfUsableCodePage(UINT(P.ReadDigits()));
        } else if (S == "\\bin") {
          SkipBinary();
        } else {
          P.SkipParameter();
        }
        break;
      case rtkHex:
        if (P.SpecialChar >= 0x20) Name += char(P.SpecialChar);
        break;
      case rtkText:
      case rtkInteger:
      case rtkReal:
      case rtkChar:
        P.GetTokenString(S);
        AddNameText(S);
        break;
      default: break;
    }
  }
}

void TRTFConverter::ReadColorTable() {
  // Each ";" ends an entry; an entry without components (the automatic
  // colour) is black, so the document's indexes stay valid.
  TDCRtfParser& P = *FParser;
  Integer Depth = 0, Red = 0, Green = 0, Blue = 0;
  AnsiString S;
  for (Integer Tok; (Tok = NextInGroup(Depth)) != rtkEnd;) {
    switch (Tok) {
      case rtkText:
      case rtkChar:
        P.GetTokenString(S);
        for (char C : S)
          if (C == ';') {
            FColorTable.push_back(TColor(Red + Green * 256 + Blue * 65536));
            Red = Green = Blue = 0;
          }
        break;
      case rtkWord: {
        Integer* Channel = P.RtfWordIndex == rwRed     ? &Red
                           : P.RtfWordIndex == rwGreen ? &Green
                           : P.RtfWordIndex == rwBlue  ? &Blue
                                                       : nullptr;
        Integer N;
        if (Channel && ReadIntParam(N)) *Channel = std::clamp(N, 0, 255);
        P.SkipParameter();
        break;
      }
      case rtkOtherWord: P.SkipParameter(); break;
      default: break;
    }
  }
}

void TRTFConverter::SkipGroup() {
  TDCRtfParser& P = *FParser;
  const std::size_t Pos = std::size_t(P.SourcePtr() - FText.data());
  P.SkipBytes(Int64(RtfGroupEnd(FText, Pos) - Pos), FEnd);
}

void TRTFConverter::SkipBinary() {
  TDCRtfParser& P = *FParser;
  std::size_t Pos = std::size_t(P.TokenPtr() - FText.data());
  RtfReadControl(FText, Pos);
  P.SkipBytes(Int64(Pos) - (P.SourcePtr() - FText.data()), FEnd);
}

// ---------------------------------------------------------------------------
// Style stack

TInternalImporter::TInternalImporter(TDCImporter* Owner, const TRtfFontTable* FontTable)
    : FRunFont(std::make_unique<TFont>()), FOwner(Owner), FFontTable(FontTable) {}

TInternalImporter::~TInternalImporter() = default;

void TInternalImporter::ClearRecord(TImportRecord& R) {
  R = TImportRecord{};
  // R may be any record of the stack.
  Unfold(0);
  FLookStale = true;
}

void TInternalImporter::PushStyle(Integer Key) {
  if (FStack.size() >= MaxDepth) {
    ++FOverflow;
    return;
  }
  FStack.emplace_back();
  FStack.back().Key = Key;
}

void TInternalImporter::PopStyle(Integer Key) {
  if (Key == -1 && FOverflow > 0) {
    --FOverflow;
    return;
  }
  if (FStack.empty()) return;
  const auto SetsSomething = [](const TImportRecord& R) {
    return !R.FontName.empty() || R.Size != -1 || R.Color != -1 || R.StylesSet || R.BackSet || R.Hidden != -1;
  };
  if (Key == -1) {
    if (SetsSomething(FStack.back())) FLookStale = true;
    FStack.pop_back();
    Unfold(FStack.size());
    return;
  }
  for (size_t I = FStack.size(); I-- > 0;)
    if (FStack[I].Key == Key) {
      if (SetsSomething(FStack[I])) FLookStale = true;
      FStack.erase(FStack.begin() + std::ptrdiff_t(I));
      Unfold(I);
      return;
    }
}

void TInternalImporter::PopAll() {
  FStack.clear();
  FOverflow = 0;
  FLookStale = true;
  Unfold(0);
}

TImportRecord& TInternalImporter::TopRecord() {
  if (FStack.empty()) PushStyle(-1);
  // Every setter comes through here.
  FLookStale = true;
  Unfold(FStack.size() - 1);
  return FStack.back();
}

const TInternalImporter::TFoldedLook& TInternalImporter::Folded() {
  static const TFoldedLook Nothing;
  if (FStack.empty()) return Nothing;
  if (FFolded.size() < FStack.size()) FFolded.resize(FStack.size());
  for (; FFoldedCount < FStack.size(); ++FFoldedCount) {
    const size_t I = FFoldedCount;
    const TImportRecord& R = FStack[I];
    TFoldedLook& L = FFolded[I];
    L = I == 0 ? TFoldedLook{} : FFolded[I - 1];
    if (R.Hidden != -1) L.Hidden = R.Hidden == 1;
    if (!R.FontName.empty()) {
      L.NameRecord = I;
      L.Charset = R.Charset;
      L.ReadPage = R.ReadPage;
    }
    if (R.Size != -1) L.Size = R.Size;
    if (R.Color != -1) L.Color = R.Color;
    if (R.StylesSet) {
      if (R.AddStyles.Empty() && R.RemoveStyles.Empty()) L.Style = {};
      else L.Style = (L.Style + R.AddStyles) - R.RemoveStyles;
    }
    if (R.BackSet) L.BackColor = R.BackColor;
    if (R.Uc >= 0) L.Uc = R.Uc;
    if (R.ListFace >= 0) L.ListFace = R.ListFace;
  }
  return FFolded[FStack.size() - 1];
}

void TInternalImporter::SetStyle(TFontStyle Style, bool On) {
  TImportRecord& R = TopRecord();
  R.StylesSet = true;
  if (On) {
    R.RemoveStyles.Exclude(Style);
    R.AddStyles.Include(Style);
  } else {
    R.AddStyles.Exclude(Style);
    R.RemoveStyles.Include(Style);
  }
}

void TInternalImporter::SetFontName(const AnsiString& Name, Byte Charset, UINT ReadPage, bool BulletFace) {
  TImportRecord& R = TopRecord();
  R.FontName = Name;
  R.Charset = Charset;
  R.ReadPage = ReadPage;
  R.BulletFace = BulletFace;
}

void TInternalImporter::SetFont(Integer N) {
  const auto E = FFontTable ? FFontTable->Find(N) : std::nullopt;
  if (!E) return;
  AnsiString Name(E->Name);
  const bool BulletFace = RtfIsBulletFace(std::string_view(Name));
  if (E->Data != SYMBOL_CHARSET && BulletFace) {
    // Its text is shown in the document's face, which has the letters.
    AnsiString Default;
    Byte DefaultCharset;
    GetDefaultFont(Default, DefaultCharset);
    if (!Default.empty() && !RtfIsBulletFace(std::string_view(Default))) Name = Default;
  }
  SetFontName(Name, E->Data, FFontTable->ReadPage(N), BulletFace);
}

void TInternalImporter::SetListFace(Integer N) {
  TopRecord().ListFace = N;
  SetFont(N);
}

void TInternalImporter::SetBackColor(Integer Value) {
  TImportRecord& R = TopRecord();
  R.BackColor = Value;
  R.BackSet = true;
}

void TInternalImporter::ResetStyle() {
  const Integer ListFace = Folded().ListFace;
  TImportRecord& R = TopRecord();
  GetDefaultFont(R.FontName, R.Charset);
  R.ReadPage = DefaultReadPage();
  if (ListFace >= 0) SetFont(ListFace);
  R.Size = 12;
  R.Color = 0;
  R.BackColor = -1;
  R.AddStyles = {};
  R.RemoveStyles = {};
  R.StylesSet = true;
  R.BackSet = false;
  R.Hidden = 0;
}

Integer TInternalImporter::UnicodeSkip() {
  const Integer Uc = Folded().Uc;
  return Uc >= 0 ? Uc : 1;
}

void TInternalImporter::GetDefaultFont(AnsiString& Name, Byte& Charset) const {
  const std::optional<TRtfFontEntry> E = FFontTable ? FFontTable->Find(0) : std::nullopt;
  if (E) {
    Name = E->Name;
    Charset = E->Data;
  } else {
    Name.clear();
    Charset = FDocCharset;
  }
}

UINT TInternalImporter::DefaultReadPage() const {
  if (FFontTable && FFontTable->Find(0)) return FFontTable->ReadPage(0);
  return FDocReadPage;
}

void TInternalImporter::ComputeFont() {
  const TFoldedLook& L = Folded();
  Byte Charset = L.Charset;
  const Integer Size = L.Size, Color = L.Color;
  const TFontStyles Style = L.Style;
  FBackColor = L.BackColor;
  FHidden = L.Hidden;
  FReadPage = L.ReadPage;
  bool BulletFace = false;
  if (L.NameRecord < FStack.size()) {
    FRunFont->SetName(FStack[L.NameRecord].FontName);
    BulletFace = FStack[L.NameRecord].BulletFace;
  } else {
    FReadPage = DefaultReadPage();
    // The default font's charset too: a symbol run before must not turn
    // the rest of a document that never sets a font into symbol codes.
    AnsiString Default;
    GetDefaultFont(Default, Charset);
    FRunFont->SetName(Default);
    BulletFace = RtfIsBulletFace(std::string_view(Default));
  }
  FRunFont->SetCharset(Charset);
  const bool ListFaceMissing = L.ListFace >= 0 && !(FFontTable && FFontTable->Find(L.ListFace));
  FRunFace = {Charset == SYMBOL_CHARSET, IsSymbolFace(std::string_view(FRunFont->GetName())), BulletFace,
              ListFaceMissing};
  FRunFont->SetSize(Size < 0 ? 12 : Size);
  FRunFont->SetColor(TColor(Color < 0 ? 0 : Color));
  FRunFont->SetStyle(Style);
}

void TInternalImporter::AddText(const AnsiString& Text) {
  if (Text.empty()) return;
  if (FLookStale) {
    ComputeFont();
    FLookStale = false;
  }
  // Hidden text is not part of what the document shows.
  if (FHidden) return;
  ++FTextAdded;
  if (FCapture) {
    TImportedRun R;
    R.Text = Text;
    R.FontName = FRunFont->GetName();
    R.Charset = Byte(FRunFont->GetCharset());
    R.Size = FRunFont->GetSize();
    R.Color = FRunFont->GetColor();
    R.Style = FRunFont->GetStyle();
    R.BackColor = FBackColor;
    FCapture->push_back(std::move(R));
    return;
  }
  FLineOpen = Text != CRLF;
  if (FOwner) FOwner->DoAddText(Text, FRunFont.get(), FBackColor);
}

void TInternalImporter::ReportRightToLeft(Integer Lines) {
  if (FCapture) {
    TImportedRun R;
    R.RightToLeftLines = Lines;
    FCapture->push_back(std::move(R));
  } else if (FOwner) {
    FOwner->DoRightToLeftParagraph(Lines);
  }
}

void TInternalImporter::AddRuns(TImportedRuns&& Runs) {
  FTextAdded += Runs.size();
  if (FCapture) {
    FCapture->splice(FCapture->end(), Runs);
    return;
  }
  if (!FSetAsideFont) FSetAsideFont = std::make_unique<TFont>();
  for (const TImportedRun& R : Runs) {
    if (R.Text.empty()) {
      if (FOwner) FOwner->DoRightToLeftParagraph(R.RightToLeftLines);
      continue;
    }
    TFont& F = *FSetAsideFont;
    F.SetName(R.FontName);
    F.SetCharset(R.Charset);
    F.SetSize(R.Size);
    F.SetColor(R.Color);
    F.SetStyle(R.Style);
    FLineOpen = R.Text != CRLF;
    if (FOwner) FOwner->DoAddText(R.Text, &F, R.BackColor);
  }
}

Byte TInternalImporter::RunCharset() {
  if (FLookStale) {
    ComputeFont();
    FLookStale = false;
  }
  return Byte(FRunFont->GetCharset());
}

TRtfRunFace TInternalImporter::RunFace() {
  if (FLookStale) {
    ComputeFont();
    FLookStale = false;
  }
  return FRunFace;
}

UINT TInternalImporter::RunReadPage() {
  if (FLookStale) {
    ComputeFont();
    FLookStale = false;
  }
  return FReadPage;
}

void TInternalImporter::AddTextInCharset(const AnsiString& Text, Byte Charset) {
  if (RunCharset() == Charset) AddText(Text);
  else AddTextInFont(Text, nullptr, Charset);
}

void TInternalImporter::AddTextInFont(const AnsiString& Text, const char* Name, Byte Charset) {
  const AnsiString SavedName = FRunFont->GetName();
  const Byte SavedCharset = Byte(FRunFont->GetCharset());
  const auto Restore = [&] {
    if (Name) FRunFont->SetName(SavedName);
    FRunFont->SetCharset(SavedCharset);
  };
  if (Name) FRunFont->SetName(Name);
  FRunFont->SetCharset(Charset);
  try {
    AddText(Text);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// ---------------------------------------------------------------------------
// The import loop

TRtfImporter::TRtfImporter(std::string_view Text, TDCImporter* Owner, TTextPassed Passed)
    : TRTFConverter(Text, std::move(Passed)),
      FStyles(std::make_unique<TInternalImporter>(Owner, &FFontTable)) {}

TRtfImporter::~TRtfImporter() = default;

void TRtfImporter::AddRun(const AnsiString& Text) {
  if (FHighSurrogate && !Text.empty()) {
    FHighSurrogate = 0;
    AddWideChar(0xFFFD);
  }
  FStyles->AddText(Text);
}

void TRtfImporter::ReportDirection() {
  if (FRightToLeft) FStyles->ReportRightToLeft(FParagraphBreaks + 1);
}

void TRtfImporter::BreakLine() {
  ++FParagraphBreaks;
  AddRun(CRLF);
}

void TRtfImporter::EndCell() {
  AddRun("\t");
  FCellEndAt = FStyles->TextAdded();
}

void TRtfImporter::EndParagraph() {
  ReportDirection();
  FParagraphBreaks = 0;
  AddRun(CRLF);
  PlaceTextBoxes();
}

void TRtfImporter::CleanTextToken(AnsiString& S, Integer PrevToken) {
  if (!S.empty() && S[0] == ' ' && !FParser->AtLineStart() &&
      (PrevToken == rtkWord || PrevToken == rtkOtherWord))
    S.erase(0, 1);
  if (S.find('\\') == AnsiString::npos) return;
  AnsiString R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\\' && I + 1 < S.size() && (S[I + 1] == '\\' || S[I + 1] == '{' || S[I + 1] == '}'))
      continue;
    R += S[I];
  }
  S.swap(R);
}

void TRtfImporter::Execute() {
  TDCRtfParser& P = *FParser;
  Integer Prev = rtkChar;
  AnsiString S;
  for (;;) {
    const Integer Tok = NextToken();
    if (Tok == rtkEnd) break;
    if (FFallback.Active() && SkipFallback(Tok, Prev)) {
      Prev = FPrevOverride >= 0 ? FPrevOverride : Tok;
      FPrevOverride = -1;
      continue;
    }
    switch (Tok) {
      case rtkText:
      case rtkInteger:
      case rtkReal:
        P.GetTokenString(S);
        CleanTextToken(S, Prev);
        AddDocumentBytes(S);
        break;
      case rtkWord: {
        // Of the importer's own words only those the grammar says name a
        // group are looked up again.
        static const auto Destinations = [] {
          std::array<bool, rwCount> D{};
          for (Integer I = 0; I < rwCount; ++I) D[size_t(I)] = RtfWordInfo(RtfWordText(I) + 1).Destination();
          return D;
        }();
        const Integer Code = P.RtfWordIndex;
        if (!Destinations[size_t(Code)]) {
          FStarred = false;
        } else if (GroupWord(RtfWordText(Code), RtfWordInfo(RtfWordText(Code) + 1))) {
          if (FEnded) return;
          break;
        }
        DoWord(Code);
        // A "\u" has read its own parameter: what follows is its fallback,
        // or text ("\u8211-7" is a dash and "7").
        if (Code != rwU) P.SkipParameter();
        break;
      }
      case rtkGroupOpen:
        DoGroupOpen();
        break;
      case rtkGroupClose:
        FStarred = false;
        if (CloseGroup()) return;
        break;
      case rtkOtherWord: {
        // A control symbol is a backslash alone before its character.
        const bool Symbol = P.SourcePtr() - P.TokenPtr() == 1;
        const char After = P.CurrentChar();
        if (Symbol && (After == '\r' || After == '\n')) {
          // A lone backslash ending a source line is a paragraph mark (as
          // Cocoa writes them); after a control word the line end is only
          // the source's own layout.
          EndParagraph();
        } else if (Symbol && After != '\t' && !IsDigit(After) && After != 0) {
          // A symbol stands for its character, or for none: "\:" and "\|"
          // mark an index entry's and a formula's parts, no text.
          if (const char16_t C = RtfSymbolCharacter(After, /*Narrow=*/true)) AddWideChar(C);
          P.StepChar();
          // No blank ends a symbol: one after it is text.
          FPrevOverride = rtkChar;
        } else {
          P.GetTokenString(S);
          // Seen as a view, a word is told from each of these by its length
          // first: most words are none of them.
          const std::string_view W = S;
          if (W == "\\*") {
            FStarred = true;
          } else if (GroupWord(W, RtfWordInfo(W.substr(1)))) {
            if (FEnded) return;
          } else if (W == "\\chpgn") {
            AddRun(RtfPageNumberText(FPageBreaks));
          } else if (W == "\\bin") {
            SkipBinary();
          } else if (W == "\\ansicpg" && IsDigit(P.CurrentChar())) {
            SetDocCodePage(RtfDocumentCodePage(W.substr(1), P.ReadDigits()));
          } else if (W == "\\mac" || W == "\\pc" || W == "\\pca") {
            SetDocCodePage(RtfDocumentCodePage(W.substr(1), 0));
            P.SkipParameter();
          } else if (W == "\\ilvl" && IsDigit(P.CurrentChar())) {
            FListLevel = P.ReadDigits();
          } else if (W == "\\uc" && IsDigit(P.CurrentChar())) {
            FStyles->SetUnicodeSkip(P.ReadDigits());
          } else if (const TPageWord* Page = PageWordOf(W)) {
            ReadPageWord(Page->Section, Page->Value);
          } else {
            // A nested table's cell and row end like any other cell and row
            // (its "\nonesttables" fallback, a row end for readers without
            // nested tables, is skipped).
            if (W == "\\nestcell") EndCell();
            else if (W == "\\nestrow") EndParagraph();
            P.SkipParameter();
          }
        }
        break;
      }
      case rtkHex: AddHexChars(); break;
      default: break;
    }
    Prev = FPrevOverride >= 0 ? FPrevOverride : Tok;
    FPrevOverride = -1;
  }
  // A truncated document: what its open groups hold still counts.
  while (!FZones.empty()) CloseZone();
  ReportDirection();
  FinishDocument();
}

bool TRtfImporter::CloseGroup() {
  while (!FZones.empty() && FZones.back().Groups == FOpenGroups) CloseZone();
  FStyles->PopStyle(-1);
  if (!FOuterParagraphStates.empty()) {
    // The document's own group closing ends its last line first.
    if (FOuterParagraphStates.size() == 1) ReportDirection();
    FRightToLeft = FOuterParagraphStates.back().RightToLeft;
    FListLevel = FOuterParagraphStates.back().ListLevel;
    FOuterParagraphStates.pop_back();
  }
  if (FOpenGroups > 0) --FOpenGroups;
  if (FOpenGroups < FListTextGroups) FListTextGroups = 0;
  // What follows the document's own group (a stray extra brace inside it
  // closes it early) is no part of the document: other readers stop there,
  // and so does this one.
  if (FOpenGroups == 0 && FDocumentOpened) {
    FinishDocument();
    return true;
  }
  return false;
}

void TRtfImporter::SkipRestOfGroup() {
  SkipGroup();
  if (CloseGroup()) FEnded = true;
  // What follows is text, its blank too.
  FPrevOverride = rtkGroupClose;
}

bool TRtfImporter::GroupWord(std::string_view Word, const TRtfWordInfo& Info) {
  const bool Starred = std::exchange(FStarred, false);
  // The document's own group is never a destination's.
  if (Info.Destination() && FOpenGroups >= 2) {
    OpenDestination(Word, Info);
    return true;
  }
  if (!Starred || Info.Kind != TRtfWordKind::Unknown) return false;
  SkipRestOfGroup();
  return true;
}

bool TRtfImporter::SkipFallback(Integer Tok, Integer PrevToken) {
  TDCRtfParser& P = *FParser;
  switch (Tok) {
    case rtkGroupOpen:
    case rtkGroupClose:
      FFallback.End();
      return false;
    case rtkHex:
      FFallback.TakeOne();
      FPrevOverride = rtkHex;
      // As after any hex escape, what follows up to the next control is
      // text, digits too: "\u8216\'91000" is a quote and "000".
      if (!FFallback.Active()) AddRun(P.TakeText());
      return true;
    case rtkText:
    case rtkInteger:
    case rtkReal: {
      AnsiString S;
      P.GetTokenString(S);
      // The blank that ends the \u's parameter is no fallback.
      CleanTextToken(S, PrevToken);
      S.erase(0, FFallback.TakeText(S.size()));
      AddDocumentBytes(S);
      FPrevOverride = rtkText;
      return true;
    }
    case rtkWord:
    case rtkOtherWord: {
      // Read again as the grammar reads a control: its parameter, the
      // blank after it and a "\bin"'s data go with it.
      std::size_t Pos = std::size_t(P.TokenPtr() - FText.data());
      const TRtfToken T = RtfReadControl(FText, Pos);
      const bool Fallback = T.Kind == TRtfToken::Word ? FFallback.TakeWord(T.Name, T.HasParam, T.Param)
                                                      : T.Kind == TRtfToken::Symbol && FFallback.TakeSymbol(T.Name[0]);
      if (!Fallback) return false;
      P.SkipBytes(Int64(Pos) - (P.SourcePtr() - FText.data()), FEnd);
      FPrevOverride = rtkChar;
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Fields and text boxes

namespace {

// What a field without a result shows (FieldDisplayRange), in the looks
// its instruction's text was read in.
TImportedRuns FieldDisplayRuns(const TImportedRuns& Instruction) {
  AnsiString All;
  for (const TImportedRun& R : Instruction) All += R.Text;
  const auto [I, End] = FieldDisplayRange(std::string_view(All));
  // The runs' parts between I and End.
  TImportedRuns Shown;
  size_t At = 0;
  for (const TImportedRun& R : Instruction) {
    const size_t From = std::max(At, I), To = std::min(At + R.Text.size(), End);
    if (!R.Text.empty() && From < To) {
      Shown.push_back(R);
      Shown.back().Text = R.Text.substr(From - At, To - From);
    }
    At += R.Text.size();
  }
  return Shown;
}

// What a SYMBOL field without a result shows (FieldSymbol): its character in
// the look of its instruction's first run, the face and size its switches
// name; nothing when it is no SYMBOL field.
TImportedRuns FieldSymbolRuns(const TImportedRuns& Instruction) {
  AnsiString All;
  for (const TImportedRun& R : Instruction) All += R.Text;
  const auto Symbol = FieldSymbol(std::string_view(All));
  const auto Look = std::find_if(Instruction.begin(), Instruction.end(), [](const TImportedRun& R) { return !R.Text.empty(); });
  if (Symbol.Code == 0 || Look == Instruction.end()) return {};
  TImportedRun Run = *Look;
  if (!Symbol.Font.empty()) {
    Run.FontName.assign(Symbol.Font);
    Run.Charset = IsSymbolFace(Symbol.Font) ? SYMBOL_CHARSET : DEFAULT_CHARSET;
  }
  if (Symbol.Points > 0) Run.Size = Symbol.Points;
  if (Symbol.Unicode) {
    Run.Charset = EncodeCharInRun(Symbol.Code, Run.Charset == SYMBOL_CHARSET ? DEFAULT_CHARSET : Run.Charset, Run.Text);
  } else {
    // A byte of the face's code page, or a symbol face's own code.
    Run.Text.assign(1, char(Symbol.Code));
  }
  return {Run};
}

// What a DATE or TIME field without a result shows (FieldClockText), in
// the look of its instruction's first run; nothing for another field.
TImportedRuns FieldClockRuns(const TImportedRuns& Instruction) {
  AnsiString All;
  for (const TImportedRun& R : Instruction) All += R.Text;
  const std::string Clock = FieldClockText(std::string_view(All), FieldClockNow());
  const auto Look = std::find_if(Instruction.begin(), Instruction.end(), [](const TImportedRun& R) { return !R.Text.empty(); });
  if (Clock.empty() || Look == Instruction.end()) return {};
  TImportedRun Run = *Look;
  Run.Text = Clock;
  return {Run};
}

}  // namespace

// The group being read is named by the destination Word: the zone it
// opens, if any.
bool TRtfImporter::OpenZones(std::string_view Word) {
  TZone* Top = FZones.empty() ? nullptr : &FZones.back();
  // Only a zone's own group names its parts.
  const bool Child = Top && Top->Groups + 1 == FOpenGroups;
  const auto Open = [&](TZoneKind Kind) {
    TZone Z;
    Z.Kind = Kind;
    Z.Groups = FOpenGroups;
    const TZone* Outer = FZones.empty() ? nullptr : &FZones.back();
    // A shape's instructions hold no text outside their properties; what a
    // writer puts there shows where the shape is anchored, as its own.
    const bool Captures = Kind == TZoneKind::Instruction || Kind == TZoneKind::Property ||
                          Kind == TZoneKind::TextBox || Kind == TZoneKind::PropertyName ||
                          Kind == TZoneKind::PropertyValue || Kind == TZoneKind::Fallback;
    Z.OuterCapture = Outer ? Outer->CaptureZone : NoZone;
    Z.CaptureZone = Captures ? FZones.size() : Kind == TZoneKind::Unicode ? Outer->OuterCapture : Z.OuterCapture;
    Z.ShapeOutsideBoxes = Kind == TZoneKind::Shape || (Kind != TZoneKind::TextBox && Outer && Outer->ShapeOutsideBoxes);
    if (Kind == TZoneKind::TextBox) {
      Z.OuterRightToLeft = FRightToLeft;
      Z.OuterBreaks = FParagraphBreaks;
      Z.OuterPending.swap(FPendingBoxes);
      FParagraphBreaks = 0;
      ++FTextBoxDepth;
    }
    FZones.push_back(std::move(Z));
    UpdateCapture();
    return true;
  };
  if (Word == "\\field") return Open(TZoneKind::Field);
  if (Word == "\\shp" || Word == "\\shpgrp") return Open(TZoneKind::Shape);
  if (Word == "\\upr") return Open(TZoneKind::Fallback);
  if (Word == "\\ud") return Top && Top->Kind == TZoneKind::Fallback && Open(TZoneKind::Unicode);
  if (Word == "\\do") {
    // A drawing object outside a shape (in a text box too) is read for its
    // text box, and so are those of a group of them; in a shape's result
    // it repeats the shape.
    if (InShapeOutsideBoxes() && !(Child && Top->Kind == TZoneKind::ShapeInstructions)) return false;
    Open(TZoneKind::Shape);
    return Open(TZoneKind::ShapeInstructions);
  }
  if (Child && Top->Kind == TZoneKind::Field) {
    if (Word == "\\fldinst") return Open(TZoneKind::Instruction);
    if (Word == "\\fldrslt" && Top->ResultAt == NoResult) Top->ResultAt = FStyles->TextAdded();
    return Word == "\\fldrslt";
  }
  if (Child && Top->Kind == TZoneKind::Shape && Word == "\\shpinst") return Open(TZoneKind::ShapeInstructions);
  if (OpensTextBox(Word, FOpenGroups - 1)) return Open(TZoneKind::TextBox);
  if (Child && Top->Kind == TZoneKind::ShapeInstructions && Word == "\\sp") return Open(TZoneKind::Property);
  if (Top && (Top->Kind == TZoneKind::ShapeInstructions || Top->Kind == TZoneKind::Property) &&
      (Word == "\\sn" || Word == "\\sv"))
    return Open(Word == "\\sn" ? TZoneKind::PropertyName : TZoneKind::PropertyValue);
  return false;
}

void TRtfImporter::CloseZone() {
  TZone Z = std::move(FZones.back());
  FZones.pop_back();
  // Where the zone's own text went until now.
  TImportedRuns* Own = &Z.Runs;
  FStyles->SetCapture(Own);
  switch (Z.Kind) {
    case TZoneKind::TextBox:
      // The box's last paragraph ends with the box, and so do the boxes of
      // shapes in it.
      if (!Z.Runs.empty() && Z.Runs.back().Text != CRLF) EndParagraph();
      PlaceTextBoxes();
      FRightToLeft = Z.OuterRightToLeft;
      FParagraphBreaks = Z.OuterBreaks;
      FPendingBoxes = std::move(Z.OuterPending);
      --FTextBoxDepth;
      break;
    default: break;
  }
  UpdateCapture();
  TZone* Parent = FZones.empty() ? nullptr : &FZones.back();
  switch (Z.Kind) {
    case TZoneKind::Instruction:
      if (Parent && Parent->Kind == TZoneKind::Field) Parent->Runs = std::move(Z.Runs);
      break;
    case TZoneKind::Field:
      // A result that adds nothing (Word leaves a SYMBOL field's and a
      // check box's empty) is no result: the form data, else the
      // instruction, says what shows.
      if (Z.ResultAt != NoResult && FStyles->TextAdded() != Z.ResultAt) break;
      if (Z.FormCharacter != 0) {
        // In the look of the field's group, as its result would have been.
        AddWideChar(Z.FormCharacter);
      } else {
        TImportedRuns Shown = FieldSymbolRuns(Z.Runs);
        if (Shown.empty()) Shown = FieldClockRuns(Z.Runs);
        FStyles->AddRuns(Shown.empty() ? FieldDisplayRuns(Z.Runs) : std::move(Shown));
      }
      break;
    case TZoneKind::TextBox:
      for (auto It = FZones.rbegin(); It != FZones.rend(); ++It)
        if (It->Kind == TZoneKind::Shape) {
          It->Runs.splice(It->Runs.end(), Z.Runs);
          break;
        }
      break;
    case TZoneKind::Shape: {
      if (Z.PictureFrame) break;
      // A shape in a group's instructions keeps its boxes with the group's.
      TImportedRuns* Boxes = &FPendingBoxes;
      if (Parent && Parent->Kind == TZoneKind::ShapeInstructions && FZones.size() >= 2 &&
          FZones[FZones.size() - 2].Kind == TZoneKind::Shape)
        Boxes = &FZones[FZones.size() - 2].Runs;
      Boxes->splice(Boxes->end(), Z.Runs);
      break;
    }
    case TZoneKind::ShapeInstructions:
    case TZoneKind::Property:
    case TZoneKind::Fallback:  // not read
    case TZoneKind::Unicode: break;  // read where it stands
    case TZoneKind::PropertyName:
      if (Parent && (Parent->Kind == TZoneKind::ShapeInstructions || Parent->Kind == TZoneKind::Property)) {
        Parent->Property.clear();
        for (const TImportedRun& R : Z.Runs) Parent->Property += R.Text;
      }
      break;
    case TZoneKind::PropertyValue:
      // Shape type 75 is a picture frame.
      if (Parent && (Parent->Kind == TZoneKind::ShapeInstructions || Parent->Kind == TZoneKind::Property) &&
          Parent->Property == "shapeType" &&
          Z.Runs.size() == 1 && Z.Runs.front().Text == "75")
        for (auto It = FZones.rbegin(); It != FZones.rend(); ++It)
          if (It->Kind == TZoneKind::Shape) {
            It->PictureFrame = true;
            break;
          }
      break;
  }
}

// The text goes to the innermost zone that keeps it, else to the owner.
void TRtfImporter::UpdateCapture() {
  const size_t Zone = FZones.empty() ? NoZone : FZones.back().CaptureZone;
  FStyles->SetCapture(Zone == NoZone ? nullptr : &FZones[Zone].Runs);
}

bool TRtfImporter::OpensTextBox(std::string_view Word, size_t ParentGroups) const {
  const TZone* Top = FZones.empty() ? nullptr : &FZones.back();
  return Top && Top->Kind == TZoneKind::ShapeInstructions && Top->Groups == ParentGroups &&
         (Word == "\\shptxt" || Word == "\\dptxbxtext");
}

// After a paragraph's end: the boxes of the shapes anchored in it.
void TRtfImporter::PlaceTextBoxes() {
  if (FPendingBoxes.empty()) return;
  TImportedRuns Boxes;
  Boxes.swap(FPendingBoxes);
  FStyles->AddRuns(std::move(Boxes));
}

void TRtfImporter::FinishDocument() {
  while (!FZones.empty()) CloseZone();
  if (!FPendingBoxes.empty()) {
    // Shapes in the last paragraph: their boxes follow it.
    if (FStyles->LineOpen()) AddRun(CRLF);
    PlaceTextBoxes();
  }
  FStyles->PopAll();
}

void TRtfImporter::DoGroupOpen() {
  FStarred = false;
  FStyles->PushStyle(-1);
  FOuterParagraphStates.push_back({FRightToLeft, FListLevel});
  ++FOpenGroups;
  FDocumentOpened = true;
  AddRun(FParser->TextAfterBrace);
}

void TRtfImporter::OpenDestination(std::string_view Word, const TRtfWordInfo& Info) {
  TDCRtfParser& P = *FParser;
  const std::size_t Pos = std::size_t(P.SourcePtr() - FText.data());
  // The tables are read whole, and their groups then count as closed.
  if (Word == "\\colortbl" || Word == "\\fonttbl") {
    if (Word == "\\colortbl") ReadColorTable();
    else ReadFontTable(FDocCharset, FDocReadPage);
    // Runs without a face of their own take the table's first.
    FStyles->LookMayHaveChanged();
    if (CloseGroup()) FEnded = true;
    FPrevOverride = rtkGroupClose;
    return;
  }
  if (Word == "\\listtable" || Word == "\\listoverridetable") {
    const std::string_view Group = FText.substr(Pos, RtfGroupEnd(FText, Pos) - Pos);
    if (Word == "\\listtable") FListFaces.ReadListTable(Group);
    else FListFaces.ReadOverrideTable(Group);
  }
  // A form field's data, in its instruction: what the field shows when its
  // result is empty.
  if (Word == "\\formfield" && FZones.size() >= 2 && FZones.back().Kind == TZoneKind::Instruction)
    FZones[FZones.size() - 2].FormCharacter = RtfFormFieldCharacter(FText, Pos);
  // A box deeper than the rich edit reads is left out whole.
  const bool BoxTooDeep = FTextBoxDepth >= MaxTextBoxDepth && OpensTextBox(Word, FOpenGroups - 1);
  // A field inside an instruction (a MACROBUTTON's display text, an IF's
  // operand) is read as a field: its zone captures into the instruction's,
  // so what it shows becomes part of that text. A field's and a shape's
  // parts are read for what they hold.
  if (!BoxTooDeep && OpenZones(Word)) return;
  if (Word == "\\listtext" || Word == "\\pntext") {
    // The indent is in the text's face, not the list level's.
    IndentListItem();
    FListTextGroups = FOpenGroups;
    if (Word == "\\listtext")
      if (const int Face = FListFaces.ListTextFont(FText, Pos); Face >= 0) FStyles->SetListFace(Face);
    return;
  }
  if (BoxTooDeep || Info.Text != TRtfGroupText::Shown) SkipRestOfGroup();
}

void TRtfImporter::DoWord(Integer Code) {
  TDCRtfParser& P = *FParser;
  TInternalImporter& St = *FStyles;
  Integer N;
  switch (Code) {
    case rwB: St.SetStyle(fsBold, P.CurrentChar() != '0'); break;
    case rwI: St.SetStyle(fsItalic, P.CurrentChar() != '0'); break;
    case rwStrike: St.SetStyle(fsStrikeOut, P.CurrentChar() != '0'); break;
    case rwUl: St.SetStyle(fsUnderline, P.CurrentChar() != '0'); break;
    case rwUlnone: St.SetStyle(fsUnderline, false); break;
    case rwCell: EndCell(); break;
    case rwTab:
      // A list text that is a TAB alone, opening a table's cell, is parted
      // from the cell before by that cell's TAB already. A second TAB would
      // go, as the editor's smart TAB does, to the word after the one the
      // row above has there: each row's item a word further right.
      if (FListTextGroups > 0 && FStyles->TextAdded() == FCellEndAt) break;
      AddRun("\t");
      break;
    // Page and column breaks end the line as a line break does, inside the
    // paragraph; a section's end and a row's end the paragraph too.
    case rwPage:
      ++FPageBreaks;
      BreakLine();
      break;
    case rwLine:
    case rwSoftline:
    case rwColumn: BreakLine(); break;
    case rwSect:
      FFirstSectionEnded = true;
      EndParagraph();
      break;
    case rwPar:
    case rwRow: EndParagraph(); break;
    case rwRtlpar: FRightToLeft = true; break;
    case rwLtrpar: FRightToLeft = false; break;
    case rwPard:
      FRightToLeft = false;
      FListLevel = -1;
      break;
    // The characters these words stand for, as their \u forms give them.
    case rwEmdash:
    case rwZwj:
    case rwZwnj:
    case rwEndash:
    case rwLquote:
    case rwRquote:
    case rwLdblquote:
    case rwRdblquote:
    case rwBullet:
    case rwEmspace:
    case rwEnspace:
    case rwQmspace:
      if (const char16_t C = RtfWordCharacter(std::string_view(RtfWordText(Code)).substr(1), /*Narrow=*/true))
        AddWideChar(C);
      break;
    // A footnote's mark in the text: its number, as the page numbers the
    // notes (the note itself is not body text, and its own mark goes with it).
    case rwChftn: AddRun(IntToStr(++FFootnoteMarks)); break;
    case rwPlain: St.ResetStyle(); break;
    case rwCf:
      if (ReadIntParam(N) && N >= 0 && size_t(N) < FColorTable.size()) St.SetColor(FColorTable[size_t(N)]);
      break;
    case rwF:
    case rwPnf:
      if (ReadIntParam(N)) St.SetFont(N);
      break;
    case rwFs: {
      if (const std::string_view Ahead = P.PlainIntegerAhead(); !Ahead.empty()) {
        P.TakeAhead(Ahead, rtkInteger);
        St.SetFontSize(std::min((ParseInt(AnsiString(Ahead), N) ? N : 24) / 2, 1638));
        break;
      }
      // The size is the number that follows; without one (a bare "\fs", a
      // negative size, skipped with the parameter) it is the default 24
      // half-points and what follows stays text.
      AnsiString S;
      const Integer Tok = P.Peek(S);
      if (Tok == rtkInteger || Tok == rtkReal) {
        P.NextToken();
        St.SetFontSize(std::min((Tok == rtkInteger && ParseInt(S, N) ? N : 24) / 2, 1638));
      } else {
        St.SetFontSize(12);
      }
      break;
    }
    case rwHighlight:
      if (ReadIntParam(N)) {
        Integer C = N >= 0 && size_t(N) < FColorTable.size() ? Integer(FColorTable[size_t(N)]) : -1;
        if (N == 0 && C == 0) C = -1;
        St.SetBackColor(C);
      }
      break;
    case rwU: AddUnicodeChar(); break;
    case rwV: St.SetHidden(P.CurrentChar() != '0'); break;
    default: break;  // words kept only so that their parameters are dropped
  }
}

void TRtfImporter::IndentListItem() {
  // The paragraph's words after its list text (LibreOffice's order, and the
  // older form's) are its own; else those before it (Word's), already read,
  // or a previous paragraph's that no \pard ended.
  const int After = RtfListTextLevel(FText, std::size_t(FParser->SourcePtr() - FText.data()));
  const Integer Level = After >= 0 ? After : std::min<Integer>(FListLevel, 8);
  // Only a line the item opens shows its depth: after a cell's TAB the
  // blanks would be a word start the next row's TAB lines up with, and
  // each row would stand a level further in than the one above.
  if (Level > 0 && !FStyles->LineOpen()) AddRun(AnsiString(size_t(Level * ListLevelIndent), ' '));
}

void TRtfImporter::ReadPageWord(bool Section, std::optional<Integer> TRtfPageGeometry::*Value) {
  TDCRtfParser& P = *FParser;
  // A later section's page is its own, not the document's.
  const bool Kept = !Section || !FFirstSectionEnded;
  TRtfPageGeometry& Page = Section ? FFirstSectionPage : FDocumentPage;
  if (!Value) {
    if (Kept) Page.Landscape = true;
    P.SkipParameter();
    return;
  }
  const bool Negative = P.CurrentChar() == '-' && IsDigit(P.NextChar());
  if (Negative) P.StepChar();
  if (!IsDigit(P.CurrentChar())) return;
  const Integer Twips = P.ReadDigits();
  // A length no page has is left to the reader's default.
  if (Kept && !Negative && TRtfPageGeometry::Plausible(Twips)) Page.*Value = Twips;
}

TRtfPageGeometry TRtfImporter::PageGeometry() const {
  TRtfPageGeometry Page = FDocumentPage;
  const TRtfPageGeometry& Section = FFirstSectionPage;
  for (std::optional<Integer> TRtfPageGeometry::*Value :
       {&TRtfPageGeometry::PaperWidth, &TRtfPageGeometry::PaperHeight, &TRtfPageGeometry::MarginLeft,
        &TRtfPageGeometry::MarginRight, &TRtfPageGeometry::MarginTop, &TRtfPageGeometry::MarginBottom})
    if (Section.*Value) Page.*Value = Section.*Value;
  Page.Landscape = Page.Landscape || Section.Landscape;
  return Page;
}

void TRtfImporter::AddHexChars() {
  TDCRtfParser& P = *FParser;
  // A NUL would end the editor's line text early, and a CR or LF inside a
  // run would split a line behind the editor's back: none of them is kept
  // as a byte. An escaped line end breaks the line. Nor is a symbol code
  // that no face draws kept.
  AnsiString Bytes;
  const bool Symbol = InSymbolRun();
  for (;;) {
    const char* Escape = P.TokenPtr();
    if (const size_t LineEnd = RtfEscapedLineEnd(std::string_view(Escape, size_t(FEnd - Escape)))) {
      AddDocumentBytes(Bytes);
      Bytes.clear();
      BreakLine();
      // Reading goes on past the escape, each of a CR LF pair a break.
      P.SkipBytes(Int64(Escape + LineEnd - P.SourcePtr()), FEnd);
    } else if (const Byte C = Byte(P.SpecialChar);
               C != 0 && C != '\r' && C != '\n' && (!Symbol || RtfSymbolCodeShows(C))) {
      Bytes += char(C);
    }
    if (P.CurrentChar() != '\\' || P.NextChar() != '\'') break;
    P.NextToken();
  }
  AddDocumentBytes(Bytes);
  AddDocumentBytes(P.TakeText());
}

bool TRtfImporter::InSymbolRun() {
  const TRtfRunFace Face = FStyles->RunFace();
  return Face.SymbolCharset || Face.SymbolFace;
}

void TRtfImporter::AddDocumentBytes(const AnsiString& Bytes) {
  const UINT Page = Bytes.empty() ? 0 : FStyles->RunReadPage();
  if (!Page || std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return Byte(C) < 0x80; })) {
    AddRun(Bytes);
    return;
  }
  // The characters go where \u ones would: into the run's charset when it
  // holds them, else into one that does.
  const Byte RunCharset = FStyles->RunCharset();
  UnicodeToRuns(
      AnsiToWide(Bytes, Page),
      [&](std::string_view Run, Byte Charset) {
        if (SameRunCodePage(Charset, RunCharset)) AddRun(AnsiString(Run));
        else FStyles->AddTextInCharset(AnsiString(Run), Charset);
      },
      RunCharset == SYMBOL_CHARSET ? DEFAULT_CHARSET : RunCharset);
}

void TRtfImporter::SetDocCodePage(UINT CodePage) {
  FDocCharset = DEFAULT_CHARSET;
  FDocReadPage = 0;
  if (CodePage != 0 && CodePage != GetACP() && IsValidCodePage(CodePage) && !RunCharsetOf(CodePage, FDocCharset)) {
    FDocCharset = DEFAULT_CHARSET;
    FDocReadPage = CodePage;
  }
  FStyles->SetDocCharset(FDocCharset, FDocReadPage);
}

void TRtfImporter::AddWideChar(WCHAR W) {
  // A high surrogate without its low one is no character.
  if (FHighSurrogate && !IsLowSurrogate(W)) {
    FHighSurrogate = 0;
    AddWideChar(0xFFFD);
  }
  // Symbol codes, and characters a symbol face cannot draw, go where the
  // face of the run says.
  if (const TRtfUnicodeChar C = RtfUnicodeCharacter(W, FStyles->RunFace()); C.Kind != TRtfUnicodeChar::Text) {
    FHighSurrogate = 0;
    AddUnicodeMeaning(C);
    return;
  }
  // A character beyond the basic plane comes as two \u, its surrogates.
  if (IsHighSurrogate(W)) {
    FHighSurrogate = W;
    return;
  }
  char32_t Ch = W;
  if (IsLowSurrogate(W)) Ch = FHighSurrogate ? CodePointOfPair(char16_t(FHighSurrogate), char16_t(W)) : TextCharacter(W);
  FHighSurrogate = 0;
  // In the run's code page when it has the character (a Cyrillic font's
  // text stays Cyrillic bytes), else in the first that has it, in a run of
  // that charset; else as UTF-8 (emoji, scripts no code page has).
  const Byte RunCharset = FStyles->RunCharset();
  AnsiString Bytes;
  const Byte Charset = EncodeCharInRun(Ch, RunCharset == SYMBOL_CHARSET ? DEFAULT_CHARSET : RunCharset, Bytes);
  // As with hex escapes: a NUL, CR or LF would cut or split the editor's line.
  if (Bytes.size() == 1 && (Bytes[0] == 0 || Bytes[0] == '\r' || Bytes[0] == '\n')) return;
  if (SameRunCodePage(Charset, RunCharset)) AddRun(Bytes);
  else FStyles->AddTextInCharset(Bytes, Charset);
}

void TRtfImporter::AddUnicodeMeaning(TRtfUnicodeChar C) {
  switch (C.Kind) {
    case TRtfUnicodeChar::Drop:
    case TRtfUnicodeChar::Text:
      return;
    case TRtfUnicodeChar::Blank:
      AddRun(" ");
      return;
    case TRtfUnicodeChar::FaceCode:
      FStyles->AddTextInCharset(AnsiString(1, char(C.Char)), SYMBOL_CHARSET);
      return;
    case TRtfUnicodeChar::SymbolCode:
      FStyles->AddSymbolText(AnsiString(1, char(C.Char)));
      return;
    case TRtfUnicodeChar::DocumentText: {
      AnsiString Bytes;
      const Byte Charset = EncodeCharInRun(C.Char, DEFAULT_CHARSET, Bytes);
      FStyles->AddInDefaultFace(Bytes, Charset);
      return;
    }
  }
}

void TRtfImporter::AddUnicodeChar() {
  TDCRtfParser& P = *FParser;
  // The word and its number as the grammar reads them: a number past 32
  // bits is no character, and none of its digits is text.
  std::size_t Pos = std::size_t(P.TokenPtr() - FText.data());
  const TRtfToken T = RtfReadControl(FText, Pos);
  if (!T.HasParam) return;  // what follows is ordinary content
  P.SkipParameter();
  // A character beyond the basic plane goes in as its two code units.
  for (const char16_t Unit : CodePointToUtf16(RtfUnicodeCodePoint(T.Param))) AddWideChar(Unit);
  FFallback.Unicode(FStyles->UnicodeSkip(), T.Param);
}

// ---------------------------------------------------------------------------

bool TDCRtfImporter::CanImport(TStream* Stream) {
  bool Result = false;
  if (Stream && Stream->GetSize() > 4) {
    char Head[5];
    Result = Stream->Read(Head, 5) == 5 && std::memcmp(Head, "{\\rtf", 5) == 0;
  }
  if (Stream) Stream->Seek(Int64(0), soBeginning);
  return Result;
}

void TDCRtfImporter::Import(const AnsiString& Text) { ImportPassing(Text, {}); }

void TDCRtfImporter::ImportPassing(std::string_view Text, TTextPassed Passed) {
  FPageGeometry = {};
  TRtfImporter Imp(Text, this, std::move(Passed));
  Imp.Execute();
  FPageGeometry = Imp.PageGeometry();
}
