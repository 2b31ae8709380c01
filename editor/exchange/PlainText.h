// PlainText.h — the bytes of a plain-text file as the editor's text.
#pragma once
#include <cstddef>
#include "platform/rtl/Types.h"

class TStream;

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
  TStream* FStream;
  AnsiString FBlock;
  std::size_t FPos = 0, FLength = 0;
  bool FSkipLf = false;  // the last break was a CR: an LF right after it belongs to it
};
