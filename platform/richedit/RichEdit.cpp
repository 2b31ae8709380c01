// RichEdit.cpp — TCustomRichEdit's messages and its Lines view.
#include "platform/richedit/RichEdit.h"

#include <algorithm>
#include <new>

#include "platform/richedit/RtfReader.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Heap.h"
#include "platform/rtl/PassingBytes.h"
#include "platform/rtl/Streams.h"

namespace {

// Windows' code page number for UTF-16LE. GetTextLengthEx answers it by counting two bytes per
// code unit, without a conversion.
constexpr UINT CpUtf16 = 1200;

// Copies paragraph P of Src into Dst, run by run; Last closes the document.
void CopyParagraph(TRichDocument& Dst, const TRichDocument& Src, const TRichParagraph& P, bool Last) {
  // The end character is left out of the copied runs because EndParagraph or Finish adds it again.
  // With "abc\r" Body is 3, so a run covering all four characters is cut to three, and a run
  // holding only the CR starts at 3 and is skipped.
  const Integer Body = Integer(P.Text.size()) - 1;   // without the end character
  for (const TRichRun& R : P.Runs) {
    const Integer End = std::min(R.Start + R.Length, Body);
    if (End <= R.Start) continue;
    // Format indexes belong to one document's table, so the format itself is looked up in Src and
    // Dst gives it an index of its own.
    const TRichCharFormat& F = Src.CharFormat(R.Format);
    // A picture's U+FFFC is not copied as text; AppendPicture has to bring the picture along with
    // its place in the text.
    if (R.Picture >= 0 && std::size_t(R.Picture) < Src.Pictures().size())
      Dst.AppendPicture(Src.Pictures()[std::size_t(R.Picture)], F);
    else
      Dst.AppendText(P.Text.substr(std::size_t(R.Start), std::size_t(End - R.Start)), F);
  }
  // The end character is the paragraph's last, so the last run's format is the one to give the new
  // end mark.
  const TRichCharFormat& Mark = Src.CharFormat(P.Runs.empty() ? 0 : P.Runs.back().Format);
  if (Last) Dst.Finish(*P.Format, Mark);
  else Dst.EndParagraph(*P.Format, Mark, P.End(), P.Row, P.Cell);
}

// A document with paragraph Index replaced (Replace), removed (neither) or
// preceded by a new one (Insert), the text of the new paragraph being Text.
enum class TEdit { Insert, Replace, Remove };
// Builds a new document and leaves Src as it was: first it lists the resulting paragraphs in Out,
// as pointers into Src or to Text, then it appends them in order. The list comes first because the
// last piece must be closed by Finish and the others by EndParagraph. Each edit copies the whole
// document, so adding many lines one by one costs quadratic time.
TRichDocument Edited(const TRichDocument& Src, Integer Index, TEdit Edit, const WideString& Text,
                     const TRichCharFormat& DefaultFormat) {
  TRichDocument Dst;
  // Rows go in first and in the same order, so the Row indexes the copied paragraphs carry still
  // name the same rows.
  for (const auto& Row : Src.Rows()) Dst.AddRow(Row);
  const auto& Paras = Src.Paragraphs();
  // An empty document still holds one paragraph, but it counts as no lines here. Inserting "x"
  // into it therefore gives one line, not "x" and an empty one.
  const bool Empty = Src.TextLength() == 0;
  const Integer Count = Empty ? 0 : Integer(Paras.size());
  std::vector<std::pair<const TRichParagraph*, const WideString*>> Out;   // null paragraph: new text
  for (Integer I = 0; I < Count; ++I) {
    // Insert lists the new text and then the old paragraph, Replace lists only the new text, and
    // Remove lists neither.
    if (I == Index && Edit != TEdit::Remove) Out.push_back({nullptr, &Text});
    if (I == Index && Edit != TEdit::Insert) continue;
    Out.push_back({&Paras[std::size_t(I)], nullptr});
  }
  // An insertion behind the last line never meets its index in the loop: with three lines, index 3
  // is appended here.
  if (Index >= Count && Edit == TEdit::Insert) Out.push_back({nullptr, &Text});
  for (std::size_t K = 0; K < Out.size(); ++K) {
    const bool Last = K + 1 == Out.size();
    if (Out[K].first) {
      CopyParagraph(Dst, Src, *Out[K].first, Last);
      continue;
    }
    // A new line takes the format of the paragraph it replaces or precedes.
    const Integer Near = std::min<Integer>(Index, Integer(Paras.size()) - 1);
    const TRichParagraph& Model = Paras[std::size_t(std::max<Integer>(Near, 0))];
    TRichCharFormat F = DefaultFormat;
    if (!Empty && !Model.Runs.empty()) F = Src.CharFormat(Model.Runs.front().Format);
    TRichParaFormat PF = Empty ? TRichParaFormat() : *Model.Format;
    Dst.AppendText(*Out[K].second, F);
    if (Last) Dst.Finish(PF, F);
    else Dst.EndParagraph(PF, F);
  }
  // Removing the only line leaves nothing to append, so Finish never ran on Dst. A fresh document
  // restores the rule that there is at least one finished paragraph.
  if (Out.empty()) Dst = TRichDocument();
  return Dst;
}

}  // namespace

// ---- Lines -----------------------------------------------------------------------

Integer TRichEditStrings::GetCount() const {
  // The empty document's single paragraph is not a line. A missing FEdit also gives 0, so the
  // index checks in Get, Put and Delete reject every index before FEdit is used.
  if (!FEdit || FEdit->FDoc.TextLength() == 0) return 0;
  return Integer(FEdit->FDoc.Paragraphs().size());
}

AnsiString TRichEditStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  const TRichParagraph& P = FEdit->FDoc.Paragraphs()[std::size_t(Index)];
  // Only the end character is cut off. Hidden text and VT line breaks inside the paragraph stay in
  // the line.
  return WideToAnsi(P.Text.substr(0, P.Text.size() - 1));
}

void TRichEditStrings::Put(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  FEdit->SetDocument(Edited(FEdit->FDoc, Index, TEdit::Replace, AnsiToWide(S), FEdit->FDefaultFormat));
}

void TRichEditStrings::Insert(Integer Index, const AnsiString& S) {
  // Index may equal the count, which appends; Get, Put and Delete stop one short of it.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  FEdit->SetDocument(Edited(FEdit->FDoc, Index, TEdit::Insert, AnsiToWide(S), FEdit->FDefaultFormat));
}

void TRichEditStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  FEdit->SetDocument(Edited(FEdit->FDoc, Index, TEdit::Remove, {}, FEdit->FDefaultFormat));
}

void TRichEditStrings::Clear() { FEdit->SetDocument(TRichDocument()); }

// The value is read as plain text whatever FPlainText says, so RTF markup assigned here shows up
// as characters.
void TRichEditStrings::SetTextStr(const AnsiString& Value) {
  FEdit->SetDocument(PlainTextRead(std::u16string_view(AnsiToWide(Value)), FEdit->FDefaultFormat));
}

void TRichEditStrings::LoadFromStream(TStream* Stream) {
  // Loading starts at the stream's current position and takes everything up to its end.
  const Int64 Left = Stream->GetSize() - Stream->GetPosition();
  // ReadBuffer takes its count as an Integer, so the length must fit in 31 bits before the cast
  // below.
  if (Left < 0 || Left > 0x7FFFFFFF) throw EReadError("Stream read error");
  TPassingBytes Bytes{size_t(Left)};
  Stream->ReadBuffer(Bytes.Data(), static_cast<Integer>(Left));
  // The callback lets Bytes give up what lies before the position the reader reports, so source
  // and growing document need not both be held whole. Bytes must therefore outlive this call.
  FEdit->SetDocument(LoadRichText(Bytes.View(), FEdit->FPlainText, FEdit->FDefaultFormat,
                                  [&Bytes](size_t Position) { Bytes.Release(Position); }));
  // The reader's tables (a font table may name a hundred thousand fonts)
  // are gone; the pages they took go back rather than stay under the
  // document for as long as it is drawn.
  ReturnFreeHeapPages();
}

void TRichEditStrings::SaveToStream(TStream* Stream) const {
  // FIXME: RTF output waits for an RTF writer; callers only load.
  if (!FEdit->FPlainText) SX_NOT_IMPLEMENTED("TRichEdit.Lines.SaveToStream as RTF");
  TStrings::SaveToStream(Stream);
}

// ---- the control ------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TWinControl(AOwner), FLines(std::make_unique<TRichEditStrings>(this)) {
  SetTabStop(true);
  FollowFont();
}

// Rebuilds the default format from the control's font. It serves later loads and new lines; runs
// already in FDoc keep the formats they were given.
void TCustomRichEdit::FollowFont() {
  const TFont* F = GetFont();
  TRichCharFormat D;
  D.Face = AnsiToWide(F->GetName());
  D.Charset = BYTE(F->GetCharset());
  // The font's size is in points and the format's in half-points: 9 pt becomes 18.
  D.Size = F->GetSize() * 2;
  const TFontStyles St = F->GetStyle();
  D.Bold = St.Contains(fsBold);
  D.Italic = St.Contains(fsItalic);
  D.StrikeOut = St.Contains(fsStrikeOut);
  D.Underline = St.Contains(fsUnderline) ? TRichUnderline::Single : TRichUnderline::None;
  // The window-text colour stays "automatic", as the control draws it.
  D.AutoColor = F->GetColor() == clWindowText;
  D.Color = D.AutoColor ? 0 : ColorToRGB(F->GetColor());
  // An unchanged format keeps what FFormatRange holds; a changed one releases it, since
  // EM_FORMATRANGE formats with the default face.
  if (D == FDefaultFormat) return;
  FDefaultFormat = D;
  FFormatRange.Release();
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The border is part of the window's creation styles, which is why a change of border style or
  // of Ctl3D has to recreate the window.
  if (FBorderStyle == bsSingle) {
    if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomRichEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

// Every load and every edit of Lines ends here. FFormatRange was given the old document to format,
// so it is released before that document is replaced, and the selection is reset because its
// positions counted in the old text.
void TCustomRichEdit::SetDocument(TRichDocument Doc) {
  FFormatRange.Release();
  FDoc = std::move(Doc);
  FSelStart = 0;
  FSelLength = 0;
}

void TCustomRichEdit::LoadBytes(std::string_view Bytes) {
  SetDocument(LoadRichText(Bytes, FPlainText, FDefaultFormat));
}

void TCustomRichEdit::Clear() { SetDocument(TRichDocument()); }

// Moving the start drops the selection, so a caller sets SelStart first and SelLength after it.
void TCustomRichEdit::SetSelStart(Integer Value) {
  FSelStart = std::clamp<Integer>(Value, 0, FDoc.TextLength());
  FSelLength = 0;
}

void TCustomRichEdit::SetSelLength(Integer Value) {
  // The end is held between the start and the text's end: in a text of 10 with the start at 8, a
  // length of 5 becomes 2, and a negative length becomes 0.
  const Integer End = std::clamp<Integer>(FSelStart + std::max<Integer>(Value, 0), FSelStart, FDoc.TextLength());
  FSelLength = End - FSelStart;
}

void TCustomRichEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = FDoc.TextLength();
}

AnsiString TCustomRichEdit::GetTextInternal() const { return WideToAnsi(FDoc.PlainText()); }

void TCustomRichEdit::SetTextInternal(const AnsiString& Value) { FLines->SetText(Value); }

// Without flags the result is in characters, with a paragraph break counted as one. For the text
// "ab\rc" that is 4; GTL_USECRLF makes it 5, and GTL_NUMBYTES with UTF-16 added makes it 10.
LRESULT TCustomRichEdit::GetTextLengthEx(const GETTEXTLENGTHEX* Info) const {
  const Integer Len = FDoc.TextLength();
  if (!Info) return Len;
  if (Info->flags & GTL_NUMBYTES) {
    // A byte count in another code page depends on the characters, so the text is really built and
    // converted to be measured.
    WideString Text = FDoc.GetText(0, Len);
    if (Info->flags & GTL_USECRLF) {
      WideString Crlf;
      for (char16_t C : Text) {
        Crlf += C;
        if (C == u'\r') Crlf += u'\n';
      }
      Text = std::move(Crlf);
    }
    if (Info->codepage == CpUtf16) return LRESULT(Text.size() * 2);
    return LRESULT(WideToAnsi(Text, Info->codepage).size());
  }
  if (Info->flags & GTL_USECRLF) {
    const WideString Text = FDoc.GetText(0, Len);
    return Len + LRESULT(std::count(Text.begin(), Text.end(), u'\r'));
  }
  return Len;
}

// Returns the end of the resulting selection. In a text of 10, {2, -1} selects from 2 to the end
// and returns 10, while the reversed {8, 3} is put in order as start 3, length 5, and returns 8.
LRESULT TCustomRichEdit::ExSetSel(const CHARRANGE* Range) {
  if (!Range) return FSelStart + FSelLength;
  const Integer Len = FDoc.TextLength();
  if (Range->cpMin < 0) {
    // Deselects, leaving the caret at the selection's end.
    FSelStart += FSelLength;
    FSelLength = 0;
  } else {
    const Integer Min = std::min<Integer>(Range->cpMin, Len);
    const Integer Max = Range->cpMax < 0 ? Len : std::clamp<Integer>(Range->cpMax, 0, Len);
    FSelStart = std::min(Min, Max);
    FSelLength = std::max(Min, Max) - FSelStart;
  }
  return FSelStart + FSelLength;
}

// Collects all the callback's data before parsing, so a character or RTF word split between two
// chunks does no harm. The result is the number of bytes received.
LRESULT TCustomRichEdit::StreamIn(UINT Format, EDITSTREAM* Stream) {
  if (!Stream || !Stream->pfnCallback) return 0;
  if (Format & SFF_SELECTION) SX_NOT_IMPLEMENTED("EM_STREAMIN into the selection");
  std::string Bytes;
  Byte Buffer[4096];
  Stream->dwError = 0;
  for (;;) {
    LONG Done = 0;
    const DWORD Error = Stream->pfnCallback(Stream->dwCookie, Buffer, LONG(sizeof Buffer), &Done);
    // An error ends the reading and is reported in dwError; what arrived before it is still
    // loaded.
    if (Error) {
      Stream->dwError = Error;
      break;
    }
    if (Done <= 0) break;
    // The callback's count is capped at the buffer's size, so a larger one cannot make the append
    // read past Buffer.
    Bytes.append(reinterpret_cast<const char*>(Buffer), std::size_t(std::min<LONG>(Done, LONG(sizeof Buffer))));
  }
  // The low four bits hold the basic format, and SF_UNICODE is a flag above them. RTF is tested
  // first, so the flag matters only for text.
  if ((Format & 0x0F) == SF_RTF) {
    SetDocument(LoadRichText(Bytes, false, FDefaultFormat));
  } else if (Format & SF_UNICODE) {
    // Each two bytes make one UTF-16 unit, low byte first: 41 00 gives U+0041. An odd last byte is
    // left out.
    WideString Text(Bytes.size() / 2, u'\0');
    for (std::size_t I = 0; I < Text.size(); ++I)
      Text[I] = char16_t(Byte(Bytes[2 * I]) | (Byte(Bytes[2 * I + 1]) << 8));
    SetDocument(PlainTextRead(std::u16string_view(Text), FDefaultFormat));
  } else {
    SetDocument(PlainTextRead(std::string_view(Bytes), FDefaultFormat));
  }
  return LRESULT(Bytes.size());
}

LRESULT TCustomRichEdit::StreamOut(UINT Format, EDITSTREAM* Stream) {
  if (!Stream || !Stream->pfnCallback) return 0;
  // FIXME: RTF output waits for an RTF writer; callers only load.
  if ((Format & 0x0F) == SF_RTF || (Format & 0x0F) == SF_RTFNOOBJS) SX_NOT_IMPLEMENTED("EM_STREAMOUT as RTF");
  const Integer Len = FDoc.TextLength();
  const Integer Min = (Format & SFF_SELECTION) ? FSelStart : 0;
  const Integer Max = (Format & SFF_SELECTION) ? FSelStart + FSelLength : Len;
  WideString Text;
  // A stored CR goes out as CR LF, so the byte count can exceed the selection's length.
  for (char16_t C : FDoc.GetText(Min, Max)) {
    Text += C;
    if (C == u'\r') Text += u'\n';
  }
  std::string Bytes;
  if (Format & SF_UNICODE) {
    for (char16_t C : Text) {
      Bytes += char(C & 0xFF);
      Bytes += char(C >> 8);
    }
  } else {
    Bytes = WideToAnsi(Text);
  }
  Stream->dwError = 0;
  std::size_t Sent = 0;
  while (Sent < Bytes.size()) {
    LONG Done = 0;
    const LONG Chunk = LONG(std::min<std::size_t>(Bytes.size() - Sent, 4096));
    const DWORD Error = Stream->pfnCallback(Stream->dwCookie, reinterpret_cast<Byte*>(Bytes.data() + Sent), Chunk, &Done);
    if (Error) {
      Stream->dwError = Error;
      break;
    }
    if (Done <= 0) break;
    // The callback may take less than it was offered; the next round starts at the first byte not
    // taken. The cap keeps Sent within Bytes.
    Sent += std::size_t(std::min(Done, Chunk));
  }
  return LRESULT(Sent);
}

void TCustomRichEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Counts a paragraph break as one character and includes hidden text, unlike the text
    // GetTextInternal returns.
    case WM_GETTEXTLENGTH: Message.Result = FDoc.TextLength(); break;
    case EM_GETTEXTLENGTHEX:
      Message.Result = GetTextLengthEx(reinterpret_cast<const GETTEXTLENGTHEX*>(Message.WParam));
      break;
    case EM_EXGETSEL:
      if (auto* R = reinterpret_cast<CHARRANGE*>(Message.LParam)) *R = {FSelStart, FSelStart + FSelLength};
      Message.Result = 0;
      break;
    case EM_EXSETSEL: Message.Result = ExSetSel(reinterpret_cast<const CHARRANGE*>(Message.LParam)); break;
    case EM_FORMATRANGE:
      Message.Result = FFormatRange.Format(FDoc, FDefaultFormat.Face, Message.WParam != 0,
                                           reinterpret_cast<FORMATRANGE*>(Message.LParam));
      break;
    case EM_STREAMIN:
      Message.Result = StreamIn(UINT(Message.WParam), reinterpret_cast<EDITSTREAM*>(Message.LParam));
      break;
    case EM_STREAMOUT:
      Message.Result = StreamOut(UINT(Message.WParam), reinterpret_cast<EDITSTREAM*>(Message.LParam));
      break;
    case CM_FONTCHANGED:
      // The inherited handling runs first, so that FollowFont reads the font after it.
      inherited::Dispatch(Message);
      FollowFont();
      break;
    case CM_CTL3DCHANGED:
    case CM_PARENTCTL3DCHANGED:
      inherited::Dispatch(Message);
      // CreateParams looks at Ctl3D only for a single border, so without one the window can stay.
      if (FBorderStyle == bsSingle) RecreateWnd();
      break;
    default: inherited::Dispatch(Message);
  }
}

void RegisterRichEditClasses() { RegisterClasses({TRichEdit::StaticClass()}); }
