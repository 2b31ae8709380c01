#include "editor/exchange/DCRTFExporter.h"
#include <algorithm>
#include <charconv>
#include <fribidi.h>
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TempFileStream.h"
#include "platform/rtl/Utf16.h"

namespace {

const AnsiString CRLF = "\r\n";
const AnsiString TopicMarker = "{\\_page\\";

void Put(TStream* Stream, const AnsiString& S) {
  if (!S.empty()) Stream->WriteBuffer(S.data(), Integer(S.size()));
}

AnsiString RtfColor(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  return "red" + std::to_string(GetRValue(C)) + "\\green" + std::to_string(GetGValue(C)) +
         "\\blue" + std::to_string(GetBValue(C));
}

AnsiString RtfAlignName(Integer Align) {
  static const char* const Names[] = {"ql", "qc", "qr", "qj"};
  return Align >= 0 && Align < 4 ? Names[Align] : "";
}

AnsiString RtfFrameName(Byte Frame) {
  static const char* const Names[] = {"void", "trbrdrt", "trbrdrb", "trbrdrh", "trbrdrl", "trbrdrr", "trbrdrv"};
  if (Frame < 7) return Names[Frame];
  if (Frame <= 8) return "trbrdrt\\trbrdrb\\trbrdrh\\trbrdrl\\trbrdrr\\trbrdrv";
  return "";
}

AnsiString LinkWindowName(Byte Style) {
  switch (Style) {
    case 0: return "main";
    case 2: return "second";
    default: return "";
  }
}

AnsiString WithoutChars(const AnsiString& S, bool (*Drop)(char)) {
  AnsiString R;
  for (char C : S)
    if (!Drop(C)) R += C;
  return R;
}

}  // namespace

AnsiString WriterValueText(const TWriterValue& V) {
  if (auto* S = std::get_if<AnsiString>(&V)) return *S;
  return std::to_string(std::get<Integer>(V));
}

// A text that is no number counts as 0 rather than failing mid-document.
Integer WriterValueInt(const TWriterValue& V) {
  if (auto* I = std::get_if<Integer>(&V)) return *I;
  const AnsiString& S = std::get<AnsiString>(V);
  Integer R = 0;
  std::from_chars(S.data(), S.data() + S.size(), R);
  return R;
}

Integer WidthToTwips(Integer Width) {
  // Exactly Width × 567 / 20: 56.7 has no exact binary form, and the halves
  // (350 → 9922.5) must round to even, not drift up.
  const Int64 N = Int64(Width) * 567;
  Int64 Q = N / 20, R = N % 20;
  if (R < 0) {
    R += 20;
    --Q;
  }
  if (R * 2 > 20 || (R * 2 == 20 && (Q & 1))) ++Q;
  return Integer(Q);
}

namespace {
// Bytes as \'hh: any reader takes them in the code page of the font's
// charset, whatever its own code page is.
void AppendHexByte(AnsiString& Out, char C) {
  static const char Digits[] = "0123456789abcdef";
  const Byte B = Byte(C);
  Out += "\\'";
  Out += Digits[B >> 4];
  Out += Digits[B & 15];
}
}  // namespace

AnsiString RtfText(const AnsiString& S, UINT CodePage, bool Name) {
  AnsiString R;
  R.reserve(S.size() + 8);
  const bool Dbcs = IsDBCSCodePage(CodePage);
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (Dbcs && IsDBCSLeadByteEx(CodePage, Byte(C)) && I + 1 < S.size()) {
      // Both bytes of a double-byte character: its second may be "\", "{"
      // or "}", which a reader must not take for RTF.
      AppendHexByte(R, C);
      AppendHexByte(R, S[++I]);
    } else if (Byte(C) >= 0x80) {
      AppendHexByte(R, C);
    } else if (C == '\t' && !Name) {
      R += "\\tab ";
    } else if (C == '\\' || C == '{' || C == '}') {
      R += '\\';
      R += C;
    } else if (C == ';' && Name) {
      // ";" would end the font table's entry.
      AppendHexByte(R, C);
    } else {
      R += C;
    }
  }
  return R;
}

AnsiString RtfRightToLeftText(const AnsiString& S, UINT CodePage) {
  const WideString W = AnsiToWide(S, CodePage);
  if (W.size() != S.size()) return "{\\rtlch " + RtfText(S, CodePage, false) + "}";
  auto TypeAt = [&W](size_t I) { return fribidi_get_bidi_type(FriBidiChar(W[I])); };
  auto RightToLeft = [](FriBidiCharType T) { return T == FRIBIDI_TYPE_RTL || T == FRIBIDI_TYPE_AL; };
  // Left-to-right letters and numbers end a stretch.
  auto Ends = [](FriBidiCharType T) { return T == FRIBIDI_TYPE_LTR || T == FRIBIDI_TYPE_EN || T == FRIBIDI_TYPE_AN; };
  AnsiString R;
  size_t Done = 0;
  for (size_t I = 0; I < W.size(); ++I) {
    if (!RightToLeft(TypeAt(I))) continue;
    // The stretch runs to its last right-to-left letter and the marks on it.
    size_t Last = I;
    for (size_t J = I + 1; J < W.size() && !Ends(TypeAt(J)); ++J)
      if (RightToLeft(TypeAt(J)) || (TypeAt(J) == FRIBIDI_TYPE_NSM && Last + 1 == J)) Last = J;
    R += RtfText(S.substr(Done, I - Done), CodePage, false);
    R += "{\\rtlch " + RtfText(S.substr(I, Last + 1 - I), CodePage, false) + "}";
    Done = Last + 1;
    I = Last;
  }
  return R + RtfText(S.substr(Done), CodePage, false);
}

AnsiString RtfUnicodeText(const AnsiString& Utf8) {
  AnsiString R;
  for (const char16_t C : UTF8Decode(Utf8)) {
    if (C >= 0x80) {
      // A signed 16-bit number, as RTF writes code units above 32767; a
      // character beyond the basic plane is its two surrogates. The
      // fallback for readers without Unicode is "?".
      R += "\\u" + std::to_string(int(int16_t(C))) + "?";
    } else if (C == '\t') {
      R += "\\tab ";
    } else {
      if (C == '\\' || C == '{' || C == '}') R += '\\';
      R += char(C);
    }
  }
  return R;
}

AnsiString RtfFontName(const AnsiString& Name, Byte Charset) {
  return RtfText(Name, RtfCodePage(Charset), true);
}

Byte RtfCharset(Byte Charset) {
  // UTF-8 text is written as \u: its font is one of the code page's.
  return Charset == DEFAULT_CHARSET || Charset == UTF8_CHARSET ? CharsetFromCodePage(GetACP()) : Charset;
}

UINT RtfCodePage(Byte Charset) {
  if (Charset == SYMBOL_CHARSET) return CP_SYMBOL;
  const UINT Cp = CodePageFromCharset(Charset);
  return IsValidCodePage(Cp) ? Cp : GetACP();
}

// ---- writer objects ---------------------------------------------------------

void TWriterObject::OpenWord(const AnsiString&) {}
void TWriterObject::CloseWord(const AnsiString&) {}
bool TWriterObject::AcceptsWord(const AnsiString&) { return false; }
void TWriterObject::WriteText(TStream* Stream, const AnsiString& S) { Put(Stream, S); }
void TWriterObject::WriteObject(TStream*) {}
bool TWriterObject::AddText(const AnsiString&) { return false; }

void TWriterObject::WriteLine(TStream* Stream, const AnsiString& S) {
  WriteText(Stream, S);
  WriteText(Stream, CRLF);
}

bool TWriterFontObject::AcceptsWord(const AnsiString& Word) { return Word == "f"; }

Integer TWriterFontObject::AddFont(const AnsiString& Name, Byte Charset) {
  Charset = RtfCharset(Charset);
  // A face used with two charsets is two entries: text in another code page
  // is read back in its own charset.
  for (size_t I = 0; I < FFonts.size(); ++I)
    if (!FFonts[I].Raw && FFonts[I].Name == Name && FFonts[I].Charset == Charset) return Integer(I);
  FFonts.push_back({Name, Charset, false});
  return Integer(FFonts.size() - 1);
}

Integer TWriterFontObject::AddRawFont(const AnsiString& Text, Byte Charset) {
  FFonts.push_back({Text, RtfCharset(Charset), true});
  return Integer(FFonts.size() - 1);
}

void TWriterFontObject::WriteObject(TStream* Stream) {
  if (FFonts.empty()) return;
  WriteLine(Stream, "{\\fonttbl");
  for (size_t I = 0; I < FFonts.size(); ++I) {
    const TFontEntry& F = FFonts[I];
    AnsiString Line = "{\\f" + std::to_string(I);
    if (!IgnoreCharset) Line += "\\fcharset" + std::to_string(F.Charset);
    // A face from the document is data: its backslash, brace or ';' must not
    // end the entry or start a control word.
    Line += ' ' + (F.Raw ? F.Name : RtfFontName(F.Name, F.Charset)) + ";}";
    WriteLine(Stream, Line);
  }
  WriteLine(Stream, "}");
}

bool TWriterColorObject::AcceptsWord(const AnsiString& Word) { return Word == "cf" || Word == "highlight"; }

Integer TWriterColorObject::AddColor(TColor Color) {
  const AnsiString Text = RtfColor(Color);
  for (size_t I = 0; I < FColors.size(); ++I)
    if (FColors[I] == Text) return Integer(I);
  FColors.push_back(Text);
  return Integer(FColors.size() - 1);
}

void TWriterColorObject::WriteObject(TStream* Stream) {
  if (FColors.empty()) return;
  WriteLine(Stream, "{\\colortbl");
  for (const AnsiString& C : FColors) WriteLine(Stream, "\\" + C + ";");
  WriteLine(Stream, "}");
}

bool TWriterTableObject::AcceptsWord(const AnsiString& Word) { return Word == "\\trowd\\" || Word == "cell"; }

void TWriterTableObject::OpenWord(const AnsiString& Word) {
  if (Word == "\\trowd\\") NewRow();
  else if (Word == "cell") NewCell();
}

void TWriterTableObject::NewRow() { FRows.push_back({"{\\trowd\\" + RtfFrameName(FInfo.Frame), {}}); }

void TWriterTableObject::NewCell() {
  if (FRows.empty()) return;
  const Integer Width = WriterValueInt(Value);
  FRows.back().Cells.push_back({Width != 0 ? Width : 250, AnsiString()});
}

bool TWriterTableObject::AddText(const AnsiString& S) {
  if (!FRows.empty() && !FRows.back().Cells.empty()) FRows.back().Cells.back().Content += S;
  return true;
}

void TWriterTableObject::WriteObject(TStream* Stream) {
  if (FRows.empty()) {
    WriteText(Stream, "{");
    return;
  }
  WriteLine(Stream, "{\\par");
  for (const TRow& Row : FRows) {
    WriteLine(Stream, Row.Text);
    Integer X = 0;
    for (const TCell& Cell : Row.Cells) {
      X += Cell.Width;
      WriteLine(Stream, "\\cellx" + std::to_string(WidthToTwips(X)));
    }
    for (const TCell& Cell : Row.Cells) WriteLine(Stream, "\\pard \\intbl " + Cell.Content + "\\cell");
    WriteLine(Stream, "\\row\\pard}");
  }
}

// ---- writer list ------------------------------------------------------------

TRTFWriterList::TRTFWriterList()
    : FFontObject(std::make_unique<TWriterFontObject>()), FColorObject(std::make_unique<TWriterColorObject>()) {
  // Entry 0 is the family-less default that runs without a font group use.
  FFontObject->AddRawFont("\\fnil Times New Roman", 1);
}

TRTFWriterList::~TRTFWriterList() = default;

namespace {
const AnsiString DocumentHeader = "{\\rtf1\\ansi";
bool StartsWith(const AnsiString& S, const AnsiString& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }
// Items that WriteTo treats by how they start.
bool IsMarkerText(const AnsiString& S) { return StartsWith(S, DocumentHeader) || StartsWith(S, TopicMarker); }
// Plain text joins the item before it up to this size: an item per word
// would cost several times the document in item overhead.
constexpr std::size_t ItemChunk = 64 * 1024;
// Text held in memory before full chunks go to the spill file: a page or
// two of a usual document never touches the disk.
constexpr std::size_t HeldBeforeSpill = 1024 * 1024;
}  // namespace

void TRTFWriterList::AddText(const AnsiString& S) {
  if (S.empty()) return;
  if (!FStack.empty() && FStack.back()->AddText(S)) return;
  if (!FItems.empty()) {
    TItem& Last = FItems.back();
    const bool Plain = !Last.Object && Last.SpillAt < 0 && !IsMarkerText(Last.Text);
    if (Plain && !IsMarkerText(S) && Last.Text.size() < ItemChunk) {
      Last.Text += S;
      FHeldBytes += S.size();
      return;
    }
    if (Plain) Spill(Last);
  }
  AnsiString Text;
  if (!IsMarkerText(S)) Text.swap(FSpareText);
  Text.assign(S);
  FItems.push_back({std::move(Text), nullptr});
  FHeldBytes += S.size();
}

void TRTFWriterList::Spill(TItem& Item) {
  if (FHeldBytes < HeldBeforeSpill || FSpillFailed || Item.Text.empty()) return;
  try {
    if (!FSpill) FSpill = std::make_unique<TTempFileStream>();
    const Int64 At = FSpill->Seek(Int64(0), soEnd);
    FSpill->WriteBuffer(Item.Text.data(), Integer(Item.Text.size()));
    Item.SpillAt = At;
    Item.SpillSize = Int64(Item.Text.size());
  } catch (const Exception&) {
    // No room on disk: the text stays in memory, as it always could.
    FSpillFailed = true;
    return;
  }
  FHeldBytes -= Item.Text.size();
  Item.Text.clear();
  if (FSpareText.capacity() < Item.Text.capacity()) FSpareText.swap(Item.Text);
  AnsiString().swap(Item.Text);
}

void TRTFWriterList::WriteSpilled(TStream* Stream, const TItem& Item) {
  AnsiString& Buffer = FReadBuffer;
  Buffer.resize(std::size_t(std::min<Int64>(Item.SpillSize, Int64(ItemChunk))));
  if (FSpill->Seek(Item.SpillAt, soBeginning) != Item.SpillAt) throw EReadError("Stream read error");
  for (Int64 Left = Item.SpillSize; Left > 0;) {
    const Integer N = Integer(std::min<Int64>(Left, Int64(Buffer.size())));
    FSpill->ReadBuffer(Buffer.data(), N);
    Stream->WriteBuffer(Buffer.data(), N);
    Left -= N;
  }
}

void TRTFWriterList::AddTable(const TExportTableInfo& Info) {
  auto Table = std::make_unique<TWriterTableObject>(Info);
  FStack.push_back(Table.get());
  FItems.push_back({AnsiString(), std::move(Table)});
}

void TRTFWriterList::PopObject() {
  if (!FStack.empty()) FStack.pop_back();
}

TWriterObject* TRTFWriterList::FindAccepting(const AnsiString& Word) {
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
    if ((*It)->AcceptsWord(Word)) return *It;
  return nullptr;
}

void TRTFWriterList::OpenGroup(const AnsiString& Word) {
  // Font and colour groups stay on the line of their text; every other
  // opening ends its output line.
  if (FFontObject->AcceptsWord(Word)) {
    const Integer Index = FFontObject->AddFont(WriterValueText(FPendingValue), FPendingCharset);
    AddText("{\\" + Word + std::to_string(Index) + " ");
    return;
  }
  if (FColorObject->AcceptsWord(Word)) {
    const Integer Index = FColorObject->AddColor(TColor(WriterValueInt(FPendingValue)));
    AddText("{\\" + Word + std::to_string(Index) + " ");
    return;
  }
  if (TWriterObject* Obj = FindAccepting(Word)) {
    Obj->Value = FPendingValue;
    Obj->OpenWord(Word);
    return;
  }
  AddText(Word.empty() ? AnsiString("{") : "{\\" + Word + " ");
  AddText(CRLF);
}

void TRTFWriterList::CloseGroup(const AnsiString& Word) {
  if (TWriterObject* Obj = FindAccepting(Word)) {
    Obj->CloseWord(Word);
    return;
  }
  AddText(Word.empty() ? AnsiString("}") : "\\" + Word + "}");
}

void TRTFWriterList::WriteTo(TStream* Stream) {
  for (const TItem& Item : FItems) {
    if (Item.Object) {
      Item.Object->WriteObject(Stream);
      continue;
    }
    if (Item.SpillAt >= 0) {
      WriteSpilled(Stream, Item);
      continue;
    }
    const AnsiString& S = Item.Text;
    // Every document header's opening is followed by the tables; text with
    // the same letters (a raw hyperlink target, say) is not a header, and
    // tables inside it would break the document.
    if (StartsWith(S, DocumentHeader)) {
      Put(Stream, S);
      FFontObject->WriteObject(Stream);
      FColorObject->WriteObject(Stream);
    } else if (StartsWith(S, TopicMarker)) {
      Put(Stream, "{\\page}");
      WriteTopicFootnotes(Stream, WithoutChars(S.substr(TopicMarker.size()),
                                               [](char C) { return C == '{' || C == '}'; }));
    } else {
      Put(Stream, S);
    }
  }
}

// A topic page's footnotes: " #" the topic, " $" the topic without its
// digits, " A" the topic. The keyword footnote (" K") would list the
// topic's keywords from the help index of "topic!keyword" entries; no
// exporter call gives keywords, so that index is always empty and " K" is
// never written.
void TRTFWriterList::WriteTopicFootnotes(TStream* Stream, const AnsiString& Topic) {
  WriteFootnote(Stream, " #", Topic);
  WriteFootnote(Stream, " $", WithoutChars(Topic, [](char C) { return C >= '0' && C <= '9'; }));
  WriteFootnote(Stream, " A", Topic);
}

void TRTFWriterList::WriteFootnote(TStream* Stream, const AnsiString& Mark, const AnsiString& Text) {
  Put(Stream, "\\super" + Mark + "{\\footnote {\\super" + Mark + " }" + Text + "}");
}

// ---- exporter ---------------------------------------------------------------

TDCRTFExporter::TDCRTFExporter(TStream* AStream) : TDCExporter(AStream) {}

TDCRTFExporter::~TDCRTFExporter() = default;

TRTFWriterListClass TDCRTFExporter::GetWriterListClass() {
  return []() { return std::make_unique<TRTFWriterList>(); };
}

TRTFWriterList& TDCRTFExporter::WriterList() {
  if (!FWriterList) FWriterList = GetWriterListClass()();
  return *FWriterList;
}

void TDCRTFExporter::WriteString(const AnsiString& S) {
  if (S.find('\xFF') == AnsiString::npos) {
    WriterList().AddText(S);
    return;
  }
  AnsiString R;
  for (char C : S) {
    if (C == '\xFF') R += "\\'FF";
    else R += C;
  }
  WriterList().AddText(R);
}

AnsiString TDCRTFExporter::ConvertText(const AnsiString& S) {
  const Byte Charset = FCharsets.empty() ? DEFAULT_CHARSET : FCharsets.back();
  if (Charset == SYMBOL_CHARSET) return SymbolText(S, FSymbolFaces.empty() ? TSymbolFace::None : FSymbolFaces.back());
  if (Charset == UTF8_CHARSET) return RtfUnicodeText(S);
  if (Charset == HEBREW_CHARSET || Charset == ARABIC_CHARSET)
    return RtfRightToLeftText(S, RtfCodePage(RtfCharset(Charset)));
  return RtfText(S, RtfCodePage(RtfCharset(Charset)), false);
}

// A symbol font's codes as the characters they stand for, in the text
// face: \uN with the byte of the face's code page (or "?") for readers
// without Unicode. Readers that lack the symbol face, or read its codes as
// private characters, show nothing or boxes for them (a list bullet), and
// boxes for its blanks: the blanks and tabs go with them, whatever the
// face, a face without a table too. A code that stands for nothing stays a
// byte of the symbol font.
AnsiString TDCRTFExporter::SymbolText(const AnsiString& S, TSymbolFace Face) {
  const Integer Index = FTextFace.empty() ? 0 : WriterList().FontObject().AddFont(FTextFace, FTextCharset);
  const UINT CodePage = RtfCodePage(RtfCharset(FTextCharset));
  AnsiString Out, Text;
  auto Flush = [&] {
    if (!Text.empty()) Out += "{\\f" + std::to_string(Index) + " " + Text + "}";
    Text.clear();
  };
  for (const char C : S) {
    const char32_t U = C == '\t' || C == ' ' ? char32_t(C) : SymbolFaceCharacter(Face, Byte(C));
    if (!U) {
      Flush();
      Out += RtfText(AnsiString(1, C), CP_SYMBOL, false);
    } else if (U < 0x80) {
      Text += RtfText(AnsiString(1, char(U)), CodePage, false);
    } else {
      // Each unit with the one character a reader without Unicode takes
      // instead (a character beyond the basic plane is two, each "?").
      bool Lossy = false;
      const std::u16string Units = CodePointToUtf16(U);
      const AnsiString Ansi = WideToAnsi(Units, CodePage, &Lossy);
      for (const char16_t Unit : Units) {
        Text += "\\u" + std::to_string(int(int16_t(Unit)));
        if (!Lossy && Ansi.size() == 1) AppendHexByte(Text, Ansi[0]);
        else Text += '?';
      }
    }
  }
  Flush();
  return Out;
}

void TDCRTFExporter::WriteGroup(const AnsiString& Text) {
  WriteString("{\\" + Text + "}");
  WriteString(CRLF);
}

void TDCRTFExporter::StartParagraph(Integer Align) { WriterList().OpenGroup("par \\" + RtfAlignName(Align)); }
void TDCRTFExporter::EndParagraph() { WriterList().CloseGroup("par\\pard"); }
void TDCRTFExporter::StartNonScrollRegion() { WriterList().OpenGroup(""); }

void TDCRTFExporter::EndNonScrollRegion() {
  WriteGroup("keepn\\par");
  WriterList().CloseGroup("");
}

void TDCRTFExporter::LineBreak() {
  WriterList().OpenGroup("line");
  WriterList().CloseGroup("");
}

void TDCRTFExporter::StartFont(const AnsiString& Face) { StartFontCharset(Face, 1); }

void TDCRTFExporter::StartFontCharset(const AnsiString& Face, Byte Charset) {
  WriterList().SetPending(Face, Charset);
  WriterList().OpenGroup("f");
  FCharsets.push_back(Charset);
  const TSymbolFace Symbol = SymbolFaceOf(std::string_view(Face));
  FSymbolFaces.push_back(Symbol);
  if (Charset != SYMBOL_CHARSET && Symbol == TSymbolFace::None) {
    FTextFace = Face;
    FTextCharset = Charset;
  }
}

void TDCRTFExporter::EndFont() {
  WriterList().CloseGroup("");
  if (!FCharsets.empty()) FCharsets.pop_back();
  if (!FSymbolFaces.empty()) FSymbolFaces.pop_back();
}

void TDCRTFExporter::StartBigger() {
  FSize += 6;
  WriterList().OpenGroup("fs" + std::to_string(FSize));
}

void TDCRTFExporter::EndBigger() {
  FSize -= 6;
  WriterList().CloseGroup("");
}

void TDCRTFExporter::StartSmaller() {
  FSize -= 6;
  WriterList().OpenGroup(FSize > 0 ? "fs" + std::to_string(FSize) : AnsiString("fs1"));
}

void TDCRTFExporter::EndSmaller() {
  FSize += 6;
  WriterList().CloseGroup("");
}

void TDCRTFExporter::StartFontSize(Integer Points) { WriterList().OpenGroup("fs" + std::to_string(2 * Int64(Points))); }
void TDCRTFExporter::EndFontSize() { WriterList().CloseGroup(""); }
void TDCRTFExporter::StartItalic() { WriterList().OpenGroup("i"); }
void TDCRTFExporter::EndItalic() { WriterList().CloseGroup(""); }
void TDCRTFExporter::StartBold() { WriterList().OpenGroup("b"); }
void TDCRTFExporter::EndBold() { WriterList().CloseGroup(""); }
void TDCRTFExporter::StartUnderline() { WriterList().OpenGroup("ul"); }
void TDCRTFExporter::EndUnderline() { WriterList().CloseGroup(""); }
void TDCRTFExporter::StartStrikeOut() { WriterList().OpenGroup("strike"); }
void TDCRTFExporter::EndStrikeOut() { WriterList().CloseGroup(""); }

void TDCRTFExporter::StartNumberedList() {
  WriterList().OpenGroup("");
  WriteGroup("par");
  WriteGroup("pntext");
  WriteGroup("pn\\pnlvlbody\\pnstart1{\\pntxta .}");
}

void TDCRTFExporter::EndNumberedList() { WriterList().CloseGroup(""); }

void TDCRTFExporter::StartBulletList() {
  WriterList().OpenGroup("");
  WriteGroup("par");
  WriteGroup("pntext");
  WriteGroup("pn\\pnlvlblt");
}

void TDCRTFExporter::EndBulletList() { WriterList().CloseGroup(""); }

void TDCRTFExporter::StartBulletItem() {
  WriterList().OpenGroup("");
  WriteGroup("pntext");
  WriteGroup("pntxtb\\'b7");
}

void TDCRTFExporter::EndBulletItem() { WriterList().CloseGroup("par"); }

void TDCRTFExporter::StartNumberedItem() {
  WriterList().OpenGroup("");
  WriteGroup("pntext");
  WriteGroup("pntxtb\\pndec");
}

void TDCRTFExporter::EndNumberedItem() { WriterList().CloseGroup("par"); }
void TDCRTFExporter::StartBlockQuote() { WriterList().OpenGroup("pard\\li500"); }
void TDCRTFExporter::EndBlockQuote() { WriterList().CloseGroup("par"); }
void TDCRTFExporter::StartSubscript() { WriterList().OpenGroup("sub"); }
void TDCRTFExporter::EndSubscript() { WriterList().CloseGroup(""); }
void TDCRTFExporter::StartSuperscript() { WriterList().OpenGroup("super"); }
void TDCRTFExporter::EndSuperscript() { WriterList().CloseGroup(""); }

void TDCRTFExporter::StartColor(TColor Color) {
  WriterList().SetPending(Integer(Color));
  WriterList().OpenGroup("cf");
}

void TDCRTFExporter::EndColor() { WriterList().CloseGroup(""); }
// The page colour has no place in the file: readers show their own.
void TDCRTFExporter::StartPageColor(TColor) {}
void TDCRTFExporter::EndPageColor() {}

void TDCRTFExporter::StartBackColor(TColor Color) {
  WriterList().SetPending(Integer(Color));
  WriterList().OpenGroup("highlight");
}

void TDCRTFExporter::EndBackColor() { WriterList().CloseGroup(""); }

void TDCRTFExporter::StartLink(const AnsiString& Target, Byte Style) {
  WriterList().OpenGroup(Style == 1 ? "ul" : "uldb");
  FLinkTarget = Target;
  FLinkStyle = Style;
}

void TDCRTFExporter::EndLink() {
  if (FLinkStyle == 1) WriteGroup("v " + FLinkTarget);
  else WriteGroup("v " + FLinkTarget + ">" + LinkWindowName(FLinkStyle));
  WriterList().CloseGroup("");
}

void TDCRTFExporter::StartTable(const TExportTableInfo& Info) { WriterList().AddTable(Info); }

void TDCRTFExporter::EndTable() {
  WriterList().PopObject();
  WriterList().CloseGroup("");
}

void TDCRTFExporter::StartRow() { WriterList().OpenGroup("\\trowd\\"); }
void TDCRTFExporter::EndRow() { WriterList().CloseGroup("\\trowd\\"); }

void TDCRTFExporter::StartCell(Integer Width) {
  WriterList().SetPending(Width);
  WriterList().OpenGroup("cell");
}

void TDCRTFExporter::EndCell() { WriterList().CloseGroup("cell"); }

void TDCRTFExporter::ParagraphDirection(bool RightToLeft) {
  FRightToLeft = RightToLeft;
  // The editor shows a right-to-left paragraph at the right; word
  // processors put a paragraph that names no side at the left, whatever
  // its direction.
  WriterList().AddText(RightToLeft ? "\\rtlpar\\qr " : "\\ltrpar ");
}

void TDCRTFExporter::EndLastParagraph() {
  // A paragraph's direction holds up to its end mark: a right-to-left last
  // paragraph ends inside the groups that said so.
  if (FRightToLeft) WriterList().AddText("\\par");
}

void TDCRTFExporter::NewParagraph(bool RightToLeft) {
  // \pard takes the document's paragraph spacing with it: it is said again.
  AnsiString Words = "\\par\\pard";
  if (GetParaSpaceBefore() > 0) Words += "\\sb" + std::to_string(GetParaSpaceBefore());
  if (GetParaSpaceAfter() > 0) Words += "\\sa" + std::to_string(GetParaSpaceAfter());
  WriterList().AddText(Words + CRLF);
  ParagraphDirection(RightToLeft);
}

AnsiString RtfPageGeometry(const TRtfPageGeometry& Page) {
  AnsiString Words;
  const auto Add = [&Words](const char* Word, const std::optional<Integer>& Twips) {
    if (Twips) Words += AnsiString("\\") + Word + std::to_string(*Twips);
  };
  Add("paperw", Page.PaperWidth);
  Add("paperh", Page.PaperHeight);
  Add("margl", Page.MarginLeft);
  Add("margr", Page.MarginRight);
  Add("margt", Page.MarginTop);
  Add("margb", Page.MarginBottom);
  if (Page.Landscape) Words += "\\landscape";
  return Words;
}

void TDCRTFExporter::StartDocument(const AnsiString& /*Title*/) {
  // The code page says how other readers take bytes of fonts without a
  // charset of their own.
  WriterList().OpenGroup("rtf1\\ansi\\ansicpg" + std::to_string(GetACP()));
  // After the tables, where a document's formatting goes.
  if (GetPageGeometry().Given()) WriterList().AddText(RtfPageGeometry(GetPageGeometry()) + CRLF);
  AnsiString Plain = "plain";
  if (GetParaSpaceBefore() > 0) Plain += "\\sb" + std::to_string(GetParaSpaceBefore());
  if (GetParaSpaceAfter() > 0) Plain += "\\sa" + std::to_string(GetParaSpaceAfter());
  WriterList().OpenGroup(Plain);
}

void TDCRTFExporter::EndDocument() {
  WriterList().CloseGroup("");
  WriterList().CloseGroup("");
  WriterList().WriteTo(GetStream());
}

void TDCRTFExporter::StartTopic(const AnsiString& Topic) {
  WriterList().OpenGroup("");
  WriteGroup("_page\\" + Topic);
}

void TDCRTFExporter::EndTopic() { WriterList().CloseGroup(""); }

// Blanks as the text's own: in a symbol font's group they go in the text
// face.
void TDCRTFExporter::WriteSpaces(Integer Count) {
  if (Count > 0) WriteString(ConvertText(AnsiString(size_t(Count), ' ')));
}

void TDCRTFExporter::WriteImage(const AnsiString& FileName, Integer, Integer) {
  WriteString(" \\{bmc " + FileName + "\\}");
}

void TDCRTFExporter::HorizontalRule() { WriteString("\\par\\pard\\brdrt\\brdrs{\\f0\\fs2\\cf0  }\\par\\pard "); }

void TDCRTFExporter::WriteHyperlink(const AnsiString& Text, const AnsiString& Target) {
  WriteString("{\\uldb " + Text + "}{\\v *!ExecFile('" + Target + "')}");
}
