// TextBytes.h — whether a file's bytes are text the input editor reads,
// judged as file-type tools and text editors judge it: a NUL byte, or a
// control byte that text never holds (any below 32 but TAB, LF, VT, FF,
// CR, SUB and ESC), makes binary data (Word documents, pictures,
// programs); so do bytes that are valid in none of the encodings the
// editor reads: UTF-16 with its byte-order mark (whose text has NUL bytes
// by nature, and is judged by its characters), UTF-8 (with or without its
// mark) and the ANSI code page.
//
// The check is fed a block at a time, so a long file is never held whole
// to be judged.
#pragma once
#include <cstddef>
#include <string>
#include "platform/rtl/Types.h"

class TTextBytesCheck {
public:
  // Feeds the next bytes of the file.
  void Feed(const char* Bytes, std::size_t Size);
  // After the last bytes: the file is text.
  bool IsText() const;
  // The file holds a NUL or control byte (in UTF-16, a NUL character):
  // binary data rather than text in an encoding the editor does not read.
  bool HasBinaryBytes() const { return FBinary; }
  // What is left to read cannot change the answer (binary data found).
  bool Decided() const;

private:
  void FeedBytes(const unsigned char* P, std::size_t N);
  void FeedUtf16(const unsigned char* P, std::size_t N);
  void FeedUtf8(const unsigned char* P, std::size_t N);
  void FeedAnsi(const unsigned char* P, std::size_t N);

  enum class TForm { Unknown, Bytes, Utf16LE, Utf16BE };
  TForm FForm = TForm::Unknown;
  std::string FHead;  // the first bytes, until the form is known
  bool FBinary = false;  // a NUL or control byte (UTF-16: a NUL character)
  // UTF-16: a unit's first byte waiting for its second; a high surrogate
  // waiting for its low one.
  int FUnitByte = -1;
  bool FHighSurrogate = false;
  bool FUtf16Valid = true;
  // UTF-8: continuation bytes still due, and the range the next must lie in.
  int FUtf8Due = 0;
  unsigned char FUtf8Low = 0x80, FUtf8High = 0xBF;
  bool FUtf8Valid = true;
  // The ANSI code page: a lead byte waiting for its trail byte.
  std::string FAnsiCarry;
  bool FAnsiValid = true;
};

// Judges a file as above, reading it a block at a time. Raises the class
// library's file error when it cannot be read.
bool FileIsText(const AnsiString& FileName, bool* HasBinaryBytes = nullptr);
