/*
 * Turns values into bytes and back, the writer and the reader each working through a buffer in
 * front of the stream they are given. Numbers, text, dates and booleans begin with a tag telling
 * their form; fonts, rectangles, versions and pictures have no tag of their own, so reading calls
 * must follow the order of the writing calls. Pictures and image lists travel as blobs, a length
 * followed by bytes, and the reader checks lengths and counts against the bytes left before it
 * takes memory for them. While buffers are in use the stream itself runs behind the writer and
 * ahead of the reader, so positions must be asked for and set through these objects.
 */
#include "printing/report/dxPSDataRW.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSFillPatterns.h"

namespace {
const char* const SInvalidPropertyValue = "Invalid property value";
const char* const SStreamReadError = "Stream read error";

// The largest block one Read or Write of a stream moves.
constexpr Int64 MaxBlock = 0x7FFFFFFF;

// A BMP file's own length from its file header, or 0 when the header
// does not hold one that fits.
std::size_t BmpFileSize(const Byte* P, std::size_t N) {
  if (N < 14 || P[0] != 'B' || P[1] != 'M') return 0;
  const std::uint32_t Size = std::uint32_t(P[2]) | std::uint32_t(P[3]) << 8 | std::uint32_t(P[4]) << 16 |
                             std::uint32_t(P[5]) << 24;
  // A size below N is normal: in an image blob the mask flag and the mask follow the picture, and
  // LoadImage uses this result as their offset.
  if (Size < 14 || Size > N) return 0;
  return Size;
}

std::vector<Byte> BytesOf(TMemoryStream& S) {
  const auto* P = static_cast<const Byte*>(S.Memory());
  return std::vector<Byte>(P, P + S.GetSize());
}

// A read-only stream over bytes the caller keeps.
class TBytesStream : public TCustomMemoryStream {
public:
  // The const_cast only satisfies SetPointer; Write below takes nothing, so the bytes are not
  // changed through Write. They must outlive the stream, which does not copy them.
  TBytesStream(const Byte* P, std::size_t N) { SetPointer(const_cast<Byte*>(P), Int64(N)); }
  Integer Write(const void*, Integer) override { return 0; }
};
}  // namespace

// --- writer ---

TdxPSDataWriter::TdxPSDataWriter(TStream* AStream, Integer ABufferSize)
    : FStream(AStream), FCapacity(std::size_t(std::max(ABufferSize, 16))) {
  // Write never lets the buffer grow past FCapacity, so this one reservation lasts for the
  // writer's life.
  FBuffer.reserve(FCapacity);
}

// The stream must still exist at this point, since the last buffered bytes go to it from here.
TdxPSDataWriter::~TdxPSDataWriter() {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report it; callers that care flush first.
  }
}

void TdxPSDataWriter::Register() { PSWriterFactory()->Register(StaticClass()); }
void TdxPSDataWriter::Unregister() {
  if (auto* F = TdxPSWriterFactory::AccessInstance(dxPSAccessRead)) F->Unregister(StaticClass());
}

void TdxPSDataWriter::Flush() {
  if (FBuffer.empty()) return;
  // The buffer is cleared only after the write succeeds; if it raises, the bytes stay for the next
  // Flush.
  FStream->WriteBuffer(FBuffer.data(), Integer(FBuffer.size()));
  FBuffer.clear();
}

// With the stream at 100 and 20 bytes buffered, the position is 120.
Int64 TdxPSDataWriter::GetPosition() { return FStream->GetPosition() + Int64(FBuffer.size()); }

// Whatever was written stays written: a seek (also one back inside the
// buffered bytes, as the offset table's rewrite does) first hands the
// buffer to the stream, so later writes overwrite in place and nothing
// after the new position is lost.
void TdxPSDataWriter::SetPosition(Int64 Value) {
  Flush();
  FStream->SetPosition(Value);
}

void TdxPSDataWriter::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return;
  const auto* P = static_cast<const Byte*>(Buffer);
  // The buffer goes out before a large block is written directly, or the bytes would change order.
  // With a capacity of 16 and 10 bytes waiting, 8 more cause a flush and are then buffered, while
  // 40 more go straight to the stream.
  if (FBuffer.size() + std::size_t(Count) > FCapacity) {
    Flush();
    if (std::size_t(Count) >= FCapacity) {
      FStream->WriteBuffer(P, Count);
      return;
    }
  }
  FBuffer.insert(FBuffer.end(), P, P + Count);
}

void TdxPSDataWriter::WriteInteger(Integer Value) {
  Byte B[5];
  // The smallest form that holds the value is chosen: 100 takes two bytes with its tag, 300 takes
  // three (the tag, 2C, 01), and 40000 takes five. ReadInteger accepts all three.
  if (Value >= -128 && Value <= 127) {
    B[0] = dxvaInt8;
    B[1] = Byte(Value);
    Write(B, 2);
  } else if (Value >= -32768 && Value <= 32767) {
    B[0] = dxvaInt16;
    B[1] = Byte(Value);
    B[2] = Byte(Value >> 8);
    Write(B, 3);
  } else {
    B[0] = dxvaInt32;
    for (int i = 0; i < 4; ++i) B[1 + i] = Byte(std::uint32_t(Value) >> (8 * i));
    Write(B, 5);
  }
}

void TdxPSDataWriter::WriteLargeInt(Int64 Value) {
  // Values that fit 32 bits go out in the shorter integer forms, which is why ReadLargeInt has to
  // look at the tag first.
  if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteInteger(Integer(Value));
    return;
  }
  Byte B[9];
  B[0] = dxvaInt64;
  for (int i = 0; i < 8; ++i) B[1 + i] = Byte(std::uint64_t(Value) >> (8 * i));
  Write(B, 9);
}

void TdxPSDataWriter::WriteBoolean(bool Value) { WriteTag(Value ? dxvaTrue : dxvaFalse); }

void TdxPSDataWriter::WriteString(const AnsiString& Value) {
  const UTF8String U = AnsiToUtf8(Value);
  auto Length = [&](std::size_t N) {
    const std::uint32_t L = std::uint32_t(N);
    Byte B[4] = {Byte(L), Byte(L >> 8), Byte(L >> 16), Byte(L >> 24)};
    Write(B, 4);
  };
  // Text that UTF-8 leaves unchanged is stored as it is, and the reader returns it unconverted. Of
  // this, up to 255 bytes take a one-byte length and 256 or more a four-byte one.
  if (U != std::string_view(Value)) {
    WriteTag(dxvaUTF8String);
    Length(U.size());
    Write(U.data(), Integer(U.size()));
  } else if (Value.size() < 256) {
    WriteTag(dxvaString);
    const Byte N = Byte(Value.size());
    Write(&N, 1);
    Write(Value.data(), Integer(Value.size()));
  } else {
    WriteTag(dxvaLString);
    Length(Value.size());
    Write(Value.data(), Integer(Value.size()));
  }
}

void TdxPSDataWriter::WriteDateTime(double Value) {
  WriteTag(dxvaDate);
  Byte B[8];
  // The bytes of the double go out in memory order, and ReadDateTime copies them back the same
  // way.
  std::memcpy(B, &Value, 8);
  Write(B, 8);
}

void TdxPSDataWriter::WriteClassName(TClass AClass) {
  // No class is stored as the text "nil", so a name is always there to be read back.
  WriteString(AClass ? AClass->ClassName() : AnsiString("nil"));
}

void TdxPSDataWriter::WriteClassNameOfObject(const TObject* AObject) {
  WriteClassName(AObject ? AObject->ClassType() : nullptr);
}

void TdxPSDataWriter::WriteFont(TFont* AFont) {
  // Six values with nothing around them; ReadFont reads them in exactly this order, so a change
  // here needs the same change there.
  WriteInteger(AFont->GetCharset());
  WriteInteger(Integer(AFont->GetColor()));
  WriteString(AFont->GetName());
  WriteInteger(Integer(AFont->GetPitch()));
  WriteInteger(AFont->GetSize());
  WriteInteger(Integer(AFont->GetStyle().Ordinal()));
}

void TdxPSDataWriter::WriteBlob(const std::vector<Byte>& Bytes) {
  // An empty blob is just the number 0, because Write ignores a count of 0.
  WriteLargeInt(Int64(Bytes.size()));
  Write(Bytes.data(), Integer(Bytes.size()));
}

void TdxPSDataWriter::WriteImage(TGraphic* AGraphic) {
  TMemoryStream S;
  // The blob holds the picture, one flag byte and, if the flag is 1, the mask as a second bitmap.
  // A nil or empty graphic leaves the stream empty, and ReadImage then leaves its target alone.
  if (AGraphic && !AGraphic->Empty()) {
    AGraphic->SaveToStream(&S);
    auto* Bmp = dynamic_cast<TBitmap*>(AGraphic);
    HBITMAP Mask = Bmp ? Bmp->GetMaskHandle() : nullptr;
    const Byte HasMask = Mask ? 1 : 0;
    S.WriteBuffer(&HasMask, 1);
    if (Mask) {
      // A copy: the source keeps its own mask.
      TBitmap Copy;
      Copy.SetMonochrome(true);
      Copy.SetSize(Bmp->GetWidth(), Bmp->GetHeight());
      HDC Dc = CreateCompatibleDC(nullptr);
      HGDIOBJ Old = SelectObject(Dc, Mask);
      BitBlt(Copy.Canvas()->GetHandle(), 0, 0, Bmp->GetWidth(), Bmp->GetHeight(), Dc, 0, 0, SRCCOPY);
      // The mask must be out of the DC before the DC is deleted: a bitmap can be selected into one
      // DC at a time, and the source goes on using this one.
      SelectObject(Dc, Old);
      DeleteDC(Dc);
      Copy.SaveToStream(&S);
    }
  }
  WriteBlob(BytesOf(S));
}

void TdxPSDataWriter::WriteImageList(TCustomImageList* AImageList) {
  TMemoryStream S;
  if (AImageList) AImageList->WriteData(&S);
  WriteBlob(BytesOf(S));
}

void TdxPSDataWriter::WritePSVersion(const TdxPSVersion& AVersion) {
  TMemoryStream S;
  S.WriteI32(AVersion.Major);
  S.WriteI32(AVersion.Minor);
  S.WriteI32(AVersion.SubMinor);
  // Three plain 32-bit numbers without tags, so a version always takes 12 bytes.
  Write(S.Memory(), 12);
}

void TdxPSDataWriter::WriteRect(const TRect& R) {
  TMemoryStream S;
  S.WriteI32(R.Left);
  S.WriteI32(R.Top);
  S.WriteI32(R.Right);
  S.WriteI32(R.Bottom);
  Write(S.Memory(), 16);
}

// --- reader ---

TdxPSDataReader::TdxPSDataReader(TStream* AStream, Integer ABufferSize)
    : FStream(AStream), FCapacity(std::size_t(std::max(ABufferSize, 16))) {}

TdxPSDataReader::~TdxPSDataReader() {
  try {
    // Hands back what was read ahead but not used, so whoever reads the stream next continues
    // where this reader stopped. With 100 bytes buffered and 30 used, it moves back 70.
    if (FPos < FBuffer.size()) FStream->Seek(-Int64(FBuffer.size() - FPos), soCurrent);
  } catch (...) {
  }
}

void TdxPSDataReader::Register() { PSReaderFactory()->Register(StaticClass()); }
void TdxPSDataReader::Unregister() {
  if (auto* F = TdxPSReaderFactory::AccessInstance(dxPSAccessRead)) F->Unregister(StaticClass());
}

void TdxPSDataReader::InvalidValue() { throw EReadError(SInvalidPropertyValue); }

Int64 TdxPSDataReader::GetPosition() { return FStream->GetPosition() - Int64(FBuffer.size() - FPos); }

void TdxPSDataReader::SetPosition(Int64 Value) {
  // The buffered bytes belong to the old position, and GetPosition would subtract them from the
  // new one if they stayed.
  FBuffer.clear();
  FPos = 0;
  FStream->SetPosition(Value);
}

Int64 TdxPSDataReader::BytesLeft() {
  // Counts the unread buffered bytes as well as those still in the stream; a stream positioned
  // past its end counts as 0. This is the limit for every stored length checked below.
  return std::max<Int64>(0, FStream->GetSize() - FStream->GetPosition()) + Int64(FBuffer.size() - FPos);
}

// Makes at least Need unread bytes available in the buffer (Need at most
// the capacity), or raises the read error.
void TdxPSDataReader::Fill(std::size_t Need) {
  if (FBuffer.size() - FPos >= Need) return;
  // Unread bytes move to the front to make room behind them. With a capacity of 16 and 3 bytes
  // unread, up to 13 more are asked for, and fewer will do if Need is met.
  FBuffer.erase(FBuffer.begin(), FBuffer.begin() + std::ptrdiff_t(FPos));
  FPos = 0;
  const std::size_t Have = FBuffer.size();
  const std::size_t Want = std::max(Need, FCapacity);
  FBuffer.resize(Want);
  const Integer Got = FStream->Read(FBuffer.data() + Have, Integer(Want - Have));
  // Cut to what really arrived before the check, so that GetPosition and BytesLeft stay right when
  // the error is raised.
  FBuffer.resize(Have + std::size_t(std::max(Got, 0)));
  if (FBuffer.size() < Need) throw EReadError(SStreamReadError);
}

void TdxPSDataReader::Read(void* Buffer, Integer Count) {
  if (Count < 0) throw EReadError(SStreamReadError);
  auto* P = static_cast<Byte*>(Buffer);
  std::size_t Left = std::size_t(Count);
  // Buffered bytes come first, being older than anything still in the stream. If more is needed
  // the buffer is used up by then, so a large rest can go directly to the caller and a small one
  // through Fill. A count of 0 touches neither the stream nor the pointer.
  const std::size_t Buffered = std::min(Left, FBuffer.size() - FPos);
  if (Buffered) std::memcpy(P, FBuffer.data() + FPos, Buffered);
  FPos += Buffered;
  P += Buffered;
  Left -= Buffered;
  if (Left == 0) return;
  if (Left >= FCapacity) {
    FStream->ReadBuffer(P, Integer(Left));
    return;
  }
  Fill(Left);
  std::memcpy(P, FBuffer.data() + FPos, Left);
  FPos += Left;
}

void TdxPSDataReader::SkipBytes(Int64 Count) {
  // Checked up front, since a seek by itself does not show that the bytes exist.
  if (Count < 0 || Count > BytesLeft()) throw EReadError(SStreamReadError);
  const Int64 Buffered = std::min<Int64>(Count, Int64(FBuffer.size() - FPos));
  FPos += std::size_t(Buffered);
  if (Count > Buffered) FStream->Seek(Count - Buffered, soCurrent);
}

Byte TdxPSDataReader::ReadTag() {
  Byte T;
  Read(&T, 1);
  return T;
}

Byte TdxPSDataReader::NextValue() {
  // Looks at the next tag without consuming it; at the end of the stream Fill raises the read
  // error.
  Fill(1);
  return FBuffer[FPos];
}

namespace {
// Built byte by byte, so the machine's own byte order does not matter. The cast restores the sign:
// FE FF read as 16 bits gives -2.
template <class T>
T LittleEndian(const Byte* B) {
  std::uint64_t V = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) V |= std::uint64_t(B[i]) << (8 * i);
  return T(V);
}
}  // namespace

Integer TdxPSDataReader::ReadInteger() {
  Byte B[4];
  // A 64-bit tag is refused here, so a value too large for Integer raises an error instead of
  // being cut short.
  switch (ReadTag()) {
    case dxvaInt8:
      Read(B, 1);
      return std::int8_t(B[0]);
    case dxvaInt16:
      Read(B, 2);
      return LittleEndian<std::int16_t>(B);
    case dxvaInt32:
      Read(B, 4);
      return LittleEndian<std::int32_t>(B);
    default:
      InvalidValue();
  }
}

Int64 TdxPSDataReader::ReadLargeInt() {
  if (NextValue() == dxvaInt64) {
    ReadTag();
    Byte B[8];
    Read(B, 8);
    return LittleEndian<std::int64_t>(B);
  }
  return ReadInteger();
}

bool TdxPSDataReader::ReadBoolean() { return ReadTag() == dxvaTrue; }

namespace {
// The memory form of a string's stored bytes, by its tag.
AnsiString StringFromStored(Byte Tag, const AnsiString& Raw) {
  switch (Tag) {
    case dxvaUTF8String:
      return Utf8ToAnsi(Raw);
    case dxvaWString: {
      // A text cut off by the end of the stream can have an odd number of bytes; the division
      // drops the half unit.
      std::u16string W(Raw.size() / 2, u'\0');
      // Low byte first: AC 20 gives 0x20AC. The Byte casts keep a char of 0x80 or more from
      // spreading its sign into the high bits.
      for (std::size_t i = 0; i < W.size(); ++i)
        W[i] = char16_t(Byte(Raw[2 * i]) | Byte(Raw[2 * i + 1]) << 8);
      // Lone surrogates become replacement characters on the way.
      return Utf8ToAnsi(UTF8Encode(W));
    }
    default:
      return Raw;
  }
}
}  // namespace

AnsiString TdxPSDataReader::ReadString() { return ReadText(nullptr, 0); }

AnsiString TdxPSDataReader::ReadString(AnsiString& APartial, Integer AMaxPartial) {
  // Cleared first, so it stays empty on success and on failures that give no partial text.
  APartial.clear();
  return ReadText(&APartial, AMaxPartial);
}

AnsiString TdxPSDataReader::ReadText(AnsiString* APartial, Integer AMaxPartial) {
  auto Length = [&] {
    Byte B[4];
    Read(B, 4);
    return Int64(LittleEndian<std::uint32_t>(B));
  };
  const Byte Tag = ReadTag();
  Int64 N = 0;
  switch (Tag) {
    case dxvaString: {
      Byte B;
      Read(&B, 1);
      N = B;
      break;
    }
    case dxvaLString:
    case dxvaUTF8String:
      N = Length();
      break;
    case dxvaWString:
      // The stored length counts 16-bit units. It is already an Int64, so doubling it cannot
      // overflow.
      N = Length() * 2;
      break;
    default:
      InvalidValue();
  }
  const Int64 Left = BytesLeft();
  if (N > Left || N > MaxBlock) {
    // If the text claims 500 bytes, 20 are left and AMaxPartial is 8, the caller gets the 8 bytes
    // converted, and the error is raised all the same.
    if (APartial && N > Left) {
      AnsiString Raw(std::size_t(std::min<Int64>(Left, std::max(AMaxPartial, 0))), '\0');
      Read(Raw.data(), Integer(Raw.size()));
      *APartial = StringFromStored(Tag, Raw);
    }
    throw EReadError(SStreamReadError);
  }
  AnsiString Raw(std::size_t(N), '\0');
  Read(Raw.data(), Integer(N));
  return StringFromStored(Tag, Raw);
}

double TdxPSDataReader::ReadDateTime() {
  // An integer is accepted in place of a date and converted to double.
  if (NextValue() == dxvaDate) {
    ReadTag();
    Byte B[8];
    Read(B, 8);
    double D;
    std::memcpy(&D, B, 8);
    return D;
  }
  return double(ReadLargeInt());
}

void TdxPSDataReader::ReadListBegin() {
  if (ReadTag() != dxvaList) InvalidValue();
}

void TdxPSDataReader::ReadListEnd() {
  // A list ends with the null tag; another tag here, such as that of an item not yet read, is an
  // error.
  if (ReadTag() != dxvaNull) InvalidValue();
}

Integer TdxPSDataReader::ReadCount(Integer ItemSize) {
  const Integer N = ReadInteger();
  // ItemSize is the least number of bytes an item takes, so a count of 1000 with size 4 needs 4000
  // bytes left. The product is formed in 64 bits, and a damaged count fails before the caller
  // reserves memory for it.
  if (N < 0 || Int64(N) * std::max(ItemSize, 1) > BytesLeft()) throw EReadError(SStreamReadError);
  return N;
}

TClass TdxPSDataReader::ReadClass() { return GetClass(ReadString()); }

TClass TdxPSDataReader::ReadCellBorderClass() {
  TClass C = ReadClass();
  // An unknown name or a class of another family becomes the ultra-flat border, so callers always
  // get a usable kind.
  if (!C || !C->InheritsFrom(TdxPSCustomCellBorder::StaticClass())) C = TdxPSCellUltraFlatBorder::StaticClass();
  return C;
}

TClass TdxPSDataReader::ReadFillPatternClass() {
  TClass C = ReadClass();
  if (!C || !C->InheritsFrom(TdxPSFillPattern::StaticClass())) C = TdxPSSolidFillPattern::StaticClass();
  return C;
}

TClass TdxPSDataReader::ReadLookAndFeelClass() {
  // The look-and-feel classes live with the report groups; the null one is
  // found by its registered name.
  TClass C = ReadClass();
  return C ? C : GetClass("TdxPSReportGroupNullLookAndFeel");
}

TClass TdxPSDataReader::ReadGraphicClass() {
  TClass C = ReadClass();
  // There is no default here: callers must be ready for nil.
  return C && C->InheritsFrom(TGraphic::StaticClass()) ? C : nullptr;
}

TFont* TdxPSDataReader::ReadFont(TFont* AFont) {
  // Owns a font made here until all values are accepted, so an error on the way frees it.
  std::unique_ptr<TFont> Made;
  if (!AFont) Made = std::make_unique<TFont>();
  TFont* F = AFont ? AFont : Made.get();
  const Integer Charset = ReadInteger();
  const Integer Color = ReadInteger();
  const AnsiString Name = ReadString();
  const Integer Pitch = ReadInteger();
  const Integer Size = ReadInteger();
  const Integer Style = ReadInteger();
  // All six values are read and these ranges checked before the font is touched; a bad value
  // leaves the caller's font as it was.
  if (Charset < 0 || Charset > 255 || Pitch < 0 || Pitch > 2 || Style < 0 || Style > 15) InvalidValue();
  F->SetCharset(TFontCharset(Charset));
  F->SetColor(TColor(Color));
  F->SetName(Name);
  F->SetPitch(TFontPitch(Pitch));
  // Sizes no font can take are held to what the type scale knows.
  F->SetSize(std::clamp(Size, -32767, 32767));
  F->SetStyle(TFontStyles::FromOrdinal(std::uint64_t(Style)));
  // From here on a font made by this call belongs to the caller.
  Made.release();
  return F;
}

std::vector<Byte> TdxPSDataReader::ReadBlob() {
  const Int64 N = ReadLargeInt();
  // MaxBlock applies because Read takes its count as an Integer.
  if (N < 0 || N > BytesLeft() || N > MaxBlock) throw EReadError(SStreamReadError);
  std::vector<Byte> B(static_cast<std::size_t>(N));
  Read(B.data(), Integer(N));
  return B;
}

namespace {
// A stored picture's decoders may fail in ways of their own (a picture
// the drawing layer cannot hold, resources it runs out of): each reaches
// the reader's caller as the picture's error, never past it.
template <class TLoad>
void LoadStoredPicture(const char* AKind, TLoad Load) {
  try {
    Load();
  } catch (const EReadError&) {
    throw;
  } catch (const EInvalidGraphic&) {
    throw;
  } catch (const Exception& E) {
    throw EInvalidGraphic(AnsiString(AKind) + " is not valid: " + E.Message());
  } catch (const std::bad_alloc&) {
    throw EInvalidGraphic(AnsiString(AKind) + " is not valid: it does not fit in memory");
  }
}
}  // namespace

void TdxPSDataReader::ReadImage(TGraphic* AGraphic) {
  const std::vector<Byte> B = ReadBlob();
  // No picture was stored, and AGraphic keeps what it has. LoadImage relies on this test, as it
  // subtracts 1 from the size.
  if (B.empty()) return;
  LoadStoredPicture("Bitmap image", [&] { LoadImage(AGraphic, B); });
}

void TdxPSDataReader::LoadImage(TGraphic* AGraphic, const std::vector<Byte>& B) {
  auto* Bmp = dynamic_cast<TBitmap*>(AGraphic);
  if (!Bmp) {
    // Other graphics have no mask: their bytes are all but the flag.
    TBytesStream S(B.data(), B.size() - 1);
    AGraphic->LoadFromStream(&S);
    return;
  }
  const std::size_t N = BmpFileSize(B.data(), B.size());
  if (N == 0) throw EInvalidGraphic("Bitmap image is not valid");
  {
    TBytesStream S(B.data(), N);
    Bmp->LoadFromStream(&S);
  }
  // For a picture of 1000 bytes the flag is B[1000] and the mask starts at 1001. A blob that ends
  // with the picture counts as having no mask.
  if (N < B.size() && B[N] == 1) {
    TBytesStream S(B.data() + N + 1, B.size() - N - 1);
    TBitmap Mask;
    Mask.LoadFromStream(&S);
    if (Mask.GetWidth() != Bmp->GetWidth() || Mask.GetHeight() != Bmp->GetHeight())
      throw EInvalidGraphic("Bitmap image is not valid");
    Mask.SetMonochrome(true);
    // ReleaseHandle takes the bitmap from Mask, which is destroyed at the end of this block, and
    // passes it to Bmp.
    Bmp->SetMaskHandle(Mask.ReleaseHandle());
  }
}

void TdxPSDataReader::ReadImageList(TCustomImageList* AImageList) {
  const std::vector<Byte> B = ReadBlob();
  if (B.empty()) return;
  TBytesStream S(B.data(), B.size());
  LoadStoredPicture("Image list", [&] { AImageList->ReadData(&S); });
}

TdxPSVersion TdxPSDataReader::ReadPSVersion() {
  Byte B[12];
  Read(B, 12);
  return {LittleEndian<std::int32_t>(B), LittleEndian<std::int32_t>(B + 4), LittleEndian<std::int32_t>(B + 8)};
}

TRect TdxPSDataReader::ReadRect() {
  Byte B[16];
  Read(B, 16);
  return TRect{LittleEndian<std::int32_t>(B), LittleEndian<std::int32_t>(B + 4), LittleEndian<std::int32_t>(B + 8),
               LittleEndian<std::int32_t>(B + 12)};
}

void dxWriteIntegers(TdxPSDataWriter* AWriter, const std::vector<Integer>& AValues) {
  // The count is a tagged integer, but the items are plain four-byte numbers: {1, -1} takes two
  // bytes for the count and eight for the items.
  AWriter->WriteInteger(Integer(AValues.size()));
  for (Integer V : AValues) {
    Byte B[4];
    for (int i = 0; i < 4; ++i) B[i] = Byte(std::uint32_t(V) >> (8 * i));
    AWriter->Write(B, 4);
  }
}

std::vector<Integer> dxReadIntegers(TdxPSDataReader* AReader) {
  // Each item takes exactly four bytes, so the count is fully checked before the vector is made.
  const Integer N = AReader->ReadCount(4);
  std::vector<Integer> V(static_cast<std::size_t>(N));
  for (Integer& X : V) {
    Byte B[4];
    AReader->Read(B, 4);
    X = LittleEndian<std::int32_t>(B);
  }
  return V;
}
