// PlainText.h — the bytes of a plain-text file as the editor's text.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/rtl/Types.h"

class TStream;

// The encodings a plain-text file is read and written in. A file starting
// with a byte-order mark is in the encoding the mark names; without one, a
// file whose bytes are valid UTF-8 and not all ASCII is UTF-8; anything else
// is text of the ANSI code page.
enum class TTextEncoding : Byte { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// How a plain-text document goes back to its file: in its encoding, its
// lines joined by the line break it came with (the first one met), with a
// break after the last line when the file had one. A document that came
// from no file is ANSI text with CR LF between lines, none after the last.
struct TPlainTextFormat {
  TTextEncoding Encoding = TTextEncoding::Ansi;
  AnsiString LineBreak = "\r\n";
  bool FinalBreak = false;
  bool operator==(const TPlainTextFormat&) const = default;
};

// The format of the text from the stream's position to its end, read a
// block at a time; the position is left where it was.
TPlainTextFormat ScanPlainText(TStream* Stream);
// The format of text bytes held whole.
TPlainTextFormat PlainTextFormatOf(std::string_view Bytes);

// The characters of a file's bytes in the given encoding (its byte-order
// mark, when it has one, is no character; ANSI text reads in the ANSI code
// page).
WideString DecodeText(std::string_view Bytes, TTextEncoding Encoding);
// The bytes of the characters in the encoding, byte-order mark first where
// the encoding has one. ANSI: Lost (when given) tells whether a character
// the code page lacks became "?".
AnsiString EncodeText(std::u16string_view Text, TTextEncoding Encoding, bool* Lost = nullptr);
// The byte-order mark the encoding starts a file with ("" for ANSI and
// UTF-8 without one).
std::string_view ByteOrderMark(TTextEncoding Encoding);

// A file that starts with a byte-order mark (UTF-8, UTF-16 LE or BE) is
// read in its encoding and converted to the editor's code page (characters
// the code page lacks become "?"); any other file keeps its bytes. NUL
// bytes are dropped: the text setters stop at a NUL, and the rest of the
// file must not go with it.
AnsiString DecodePlainText(AnsiString Bytes);

// The stream's bytes from its position to its end, decoded so.
AnsiString ReadPlainText(TStream* Stream);

// Whether the stream, from its position, starts with a byte-order mark; the
// position is left where it was.
bool StartsWithByteOrderMark(TStream* Stream);

// The lines of a stream without a byte-order mark, read a block at a time,
// so a long text is never held whole beside the lines it becomes. They are
// the lines a string list's text setter makes of ReadPlainText's result:
// NUL bytes dropped first, breaks at CR, LF and CR LF, no empty line after
// a last break. The stream is borrowed and read from its position.
class TPlainTextLines {
public:
  explicit TPlainTextLines(TStream* Stream);
  // The next line into Line; false at the end of the stream.
  bool Next(AnsiString& Line);

private:
  bool Fill();
  // The bytes other than NUL from the stream's position to the next line
  // break or the end; the position is left where it was.
  std::size_t LengthOfRest();
  TStream* FStream;
  AnsiString FBlock;
  std::size_t FPos = 0, FLength = 0;
  bool FSkipLf = false;  // the last break was a CR: an LF right after it belongs to it
};
