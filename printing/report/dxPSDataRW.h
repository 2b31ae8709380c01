// dxPSDataRW.h — the tagged value encoding of stored reports: a buffered
// writer and reader of integers, strings, Booleans, dates, lists and raw
// blocks, and the printing system's composite items (class references,
// fonts, images with masks, image lists, version records, rectangles).
//
// The bytes are outside data when read: every length or count taken from
// the stream is checked against the bytes left before anything is
// allocated, and a value that does not fit raises EReadError ("Invalid
// property value" for a wrong tag, "Stream read error" past the end).
// Text is the ANSI code page in memory and UTF-8 in the stream where it
// is not plain ASCII; invalid UTF-8 reads with replacement characters.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/rtl/Object.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"

class TFont;
class TGraphic;
class TCustomImageList;

// The value tags.
enum TdxPSValueTag : Byte {
  dxvaNull = 0,
  dxvaList = 1,
  dxvaInt8 = 2,
  dxvaInt16 = 3,
  dxvaInt32 = 4,
  dxvaString = 6,
  dxvaFalse = 8,
  dxvaTrue = 9,
  dxvaLString = 12,
  dxvaDate = 17,
  dxvaWString = 18,
  dxvaInt64 = 19,
  dxvaUTF8String = 20,
};

struct TdxPSVersion {
  Integer Major = 0, Minor = 0, SubMinor = 0;
  bool operator==(const TdxPSVersion&) const = default;
};

class TdxPSDataWriter : public TObject {
  SX_CLASS(TdxPSDataWriter, TObject)
public:
  // The stream is borrowed; the buffer is flushed when the writer goes.
  explicit TdxPSDataWriter(TStream* AStream, Integer ABufferSize = 4096);
  ~TdxPSDataWriter() override;

  static bool SupportsStorageVersion(Integer) { return true; }
  static void Register();
  static void Unregister();

  void Flush();
  Int64 GetPosition();
  void SetPosition(Int64 Value);
  TStream* GetStream() const { return FStream; }

  void Write(const void* Buffer, Integer Count);
  void WriteInteger(Integer Value);
  void WriteLargeInt(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteString(const AnsiString& Value);
  void WriteDateTime(double Value);
  void WriteListBegin() { WriteTag(dxvaList); }
  void WriteListEnd() { WriteTag(dxvaNull); }

  void WriteClassName(TClass AClass);
  void WriteClassNameOfObject(const TObject* AObject);
  void WriteFont(TFont* AFont);
  void WriteImage(TGraphic* AGraphic);
  void WriteImageList(TCustomImageList* AImageList);
  void WritePSVersion(const TdxPSVersion& AVersion);
  void WriteRect(const TRect& R);

private:
  void WriteTag(Byte Tag) { Write(&Tag, 1); }
  void WriteBlob(const std::vector<Byte>& Bytes);  // 64-bit count, then the bytes
  TStream* FStream;
  std::vector<Byte> FBuffer;
  std::size_t FCapacity;
};

class TdxPSDataReader : public TObject {
  SX_CLASS(TdxPSDataReader, TObject)
public:
  // The stream is borrowed; bytes read ahead are given back (the stream's
  // position set to the reader's) when the reader goes.
  explicit TdxPSDataReader(TStream* AStream, Integer ABufferSize = 4096);
  ~TdxPSDataReader() override;

  static bool SupportsStorageVersion(Integer) { return true; }
  static void Register();
  static void Unregister();

  Int64 GetPosition();
  void SetPosition(Int64 Value);
  // The bytes between the reader's position and the stream's end.
  Int64 BytesLeft();
  TStream* GetStream() const { return FStream; }

  void Read(void* Buffer, Integer Count);
  void SkipBytes(Int64 Count);
  // The next tag, not consumed.
  Byte NextValue();

  Integer ReadInteger();
  Int64 ReadLargeInt();
  bool ReadBoolean();
  AnsiString ReadString();
  // ReadString for a caller that shows the user what was there: when the
  // stream ends inside the text, APartial receives its first bytes (at
  // most AMaxPartial, in memory form) before the read error passes on.
  AnsiString ReadString(AnsiString& APartial, Integer AMaxPartial);
  double ReadDateTime();
  void ReadListBegin();
  void ReadListEnd();
  bool EndOfList() { return NextValue() == dxvaNull; }
  // A count of items that each take at least ItemSize bytes, checked
  // against the bytes left (the page-break lists, for one).
  Integer ReadCount(Integer ItemSize);

  TClass ReadClass();
  TClass ReadCellBorderClass();
  TClass ReadFillPatternClass();
  TClass ReadLookAndFeelClass();
  TClass ReadGraphicClass();
  // A new font (the caller's) when AFont is null.
  TFont* ReadFont(TFont* AFont = nullptr);
  // A picture that does not decode raises EInvalidGraphic, whatever its
  // decoder raised.
  void ReadImage(TGraphic* AGraphic);
  void ReadImageList(TCustomImageList* AImageList);
  TdxPSVersion ReadPSVersion();
  TRect ReadRect();

private:
  Byte ReadTag();
  void LoadImage(TGraphic* AGraphic, const std::vector<Byte>& ABytes);
  AnsiString ReadText(AnsiString* APartial, Integer AMaxPartial);
  void Fill(std::size_t Need);
  // A 64-bit byte count followed by that many bytes; empty for 0.
  std::vector<Byte> ReadBlob();
  [[noreturn]] static void InvalidValue();
  TStream* FStream;
  std::vector<Byte> FBuffer;
  std::size_t FPos = 0;  // next unread byte of FBuffer
  std::size_t FCapacity;
};

// Writes a list of 32-bit values (a count, then the raw values) and reads
// it back with the count checked.
void dxWriteIntegers(TdxPSDataWriter* AWriter, const std::vector<Integer>& AValues);
std::vector<Integer> dxReadIntegers(TdxPSDataReader* AReader);
