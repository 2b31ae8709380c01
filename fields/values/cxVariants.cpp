// cxVariants.cpp — variant comparison and the tagged variant stream form.
#include "fields/values/cxVariants.h"

#include "fields/base/cxEditConsts.h"
#include "platform/rtl/Filer.h"

namespace {

// The number of each tag is what lies in the stream, so changing one makes values written earlier
// unreadable or turns them into another type. Null, Empty, true and false consist of their tag
// alone, with no bytes after it.
enum : Byte {
  vtNull = 0, vtArray = 1, vtInt8 = 2, vtInt16 = 3, vtInt32 = 4, vtExtended = 5, vtShortString = 6,
  vtFalse = 8, vtTrue = 9, vtLongString = 12, vtEmpty = 13, vtSingle = 15, vtCurrency = 16, vtDate = 17,
  vtWideString = 18
};

// Because neither function returns, a switch default can end in one: Read needs no value after its
// switch, and Count is known to be set when the array case goes on.
[[noreturn]] void ReadError() { throw EReadError(cxGetResourceString(cxSDataReadError)); }
[[noreturn]] void WriteError() { throw EWriteError(cxGetResourceString(cxSDataWriteError)); }

// A count of Size-byte items announced by the stream must fit in what is left.
void CheckAvailable(TStream* Stream, Int64 Count, Int64 Size) {
  if (Count < 0) ReadError();
  const Int64 Left = Stream->GetSize() - Stream->GetPosition();
  // Dividing the bytes left, instead of multiplying Count by Size, cannot overflow. With 5 bytes
  // left and 2-byte items the limit is 2, so a count of 3 is refused.
  if (Size > 0 && Count > Left / Size) ReadError();
}

// The stored width follows the value and not the variant's own type: with its tag, 100 takes two
// bytes, 300 takes three and 70000 takes five. Write uses this for array counts too, which is why
// Read accepts three integer tags after vtArray.
void WriteInteger(TStream* Stream, Integer Value) {
  if (Value >= -128 && Value <= 127) {
    StreamWriteByte(Stream, vtInt8);
    StreamWriteByte(Stream, Byte(ShortInt(Value)));
  } else if (Value >= -32768 && Value <= 32767) {
    StreamWriteByte(Stream, vtInt16);
    StreamWriteSmallInt(Stream, SmallInt(Value));
  } else {
    StreamWriteByte(Stream, vtInt32);
    StreamWriteInteger(Stream, Value);
  }
}

void WriteString(TStream* Stream, const AnsiString& Value) {
  // 255 is the largest length one byte can hold; a string of 256 bytes goes out under vtLongString
  // with a four-byte length.
  if (Value.size() <= 255) {
    StreamWriteByte(Stream, vtShortString);
    StreamWriteByte(Stream, Byte(Value.size()));
    if (!Value.empty()) Stream->WriteBuffer(Value.data(), Integer(Value.size()));
  } else {
    StreamWriteByte(Stream, vtLongString);
    StreamWriteAnsiString(Stream, Value);
  }
}

void Write(TStream* Stream, const Variant& V, int Depth) {
  if (Depth > MaxVariantNesting) WriteError();
  if (VarIsArray(V)) {
    // The stream form has room for a single count, so an array of more dimensions is refused
    // before any byte of it is written.
    if (VarArrayDimCount(V) != 1) WriteError();
    const int Low = VarArrayLowBound(V, 1), High = VarArrayHighBound(V, 1);
    StreamWriteByte(Stream, vtArray);
    // The count is kept but the bounds are not: an array from 1 to 3 is written as 3 elements and
    // read back as 0 to 2.
    WriteInteger(Stream, High - Low + 1);
    for (int I = Low; I <= High; ++I) Write(Stream, VarArrayGet(V, I), Depth + 1);
    return;
  }
  switch (VarType(V) & varTypeMask) {
    case varEmpty: return StreamWriteByte(Stream, vtEmpty);
    case varNull: return StreamWriteByte(Stream, vtNull);
    case varSmallint: case varInteger: case varShortInt: case varByte: return WriteInteger(Stream, V.AsInteger());
    case varSingle: {
      StreamWriteByte(Stream, vtSingle);
      const float F = float(V.AsDouble());
      return Stream->WriteBuffer(&F, 4);
    }
    case varDouble:
      StreamWriteByte(Stream, vtExtended);
      return StreamWriteExtended(Stream, V.AsDouble());
    case varCurrency:
      StreamWriteByte(Stream, vtCurrency);
      return StreamWriteCurrency(Stream, V.AsCurrency());
    // Both date types share one tag, so the stream does not tell which of them the value had.
    case varDate: case varSQLTimeStamp:
      StreamWriteByte(Stream, vtDate);
      return StreamWriteDateTime(Stream, V.AsDateTime());
    case varOleStr:
      StreamWriteByte(Stream, vtWideString);
      return StreamWriteWideString(Stream, V.AsWideString());
    case varBoolean: return StreamWriteByte(Stream, V.AsBoolean() ? vtTrue : vtFalse);
    case varString: return WriteString(Stream, V.AsString());
    // A type without a case above goes out as its text and therefore comes back as a string. The
    // conversion runs before the tag is written, so a value without a text form raises the write
    // error and leaves no half-written value behind.
    default: {
      AnsiString Text;
      try {
        Text = V.AsString();
      } catch (const EVariantError&) {
        WriteError();
      }
      return WriteString(Stream, Text);
    }
  }
}

// Takes one tag, then the bytes that tag calls for, and calls itself for array elements. Tagged
// values carry no total length, so an unknown tag cannot be skipped and ends the read.
Variant Read(TStream* Stream, int Depth) {
  const Byte Tag = StreamReadByte(Stream);
  switch (Tag) {
    case vtNull: return Null();
    case vtArray: {
      // The outermost value has depth 0, so 32 arrays inside one another are accepted and the 33rd
      // is refused. This bounds the recursion whatever the stream holds.
      if (Depth >= MaxVariantNesting) ReadError();
      Integer Count;
      switch (StreamReadByte(Stream)) {
        // The cast keeps the sign: a byte of 0xFF becomes -1, which CheckAvailable refuses, and
        // not 255.
        case vtInt8: Count = ShortInt(StreamReadByte(Stream)); break;
        case vtInt16: Count = StreamReadSmallInt(Stream); break;
        case vtInt32: Count = StreamReadInteger(Stream); break;
        default: ReadError();
      }
      CheckAvailable(Stream, Count, 1);  // every element takes at least its tag
      // In a long stream a count can fit the bytes left and still exceed what an array may hold.
      if (Count > VarArrayMaxElements) ReadError();
      Variant A = VarArrayCreate(0, Count - 1, varVariant);
      for (Integer I = 0; I < Count; ++I) VarArrayPut(A, Read(Stream, Depth + 1), I);
      return A;
    }
    case vtInt8: return Variant(ShortInt(StreamReadByte(Stream)));
    case vtInt16: return Variant(StreamReadSmallInt(Stream));
    case vtInt32: return Variant(StreamReadInteger(Stream));
    case vtExtended: return Variant(StreamReadExtended(Stream));
    case vtShortString: {
      const Byte Length = StreamReadByte(Stream);
      CheckAvailable(Stream, Length, 1);
      AnsiString S(Length, '\0');
      if (Length) Stream->ReadBuffer(S.data(), Length);
      return Variant(S);
    }
    case vtFalse: return Variant(false);
    case vtTrue: return Variant(true);
    case vtLongString: return Variant(StreamReadAnsiString(Stream));
    case vtEmpty: return Variant();
    case vtSingle: {
      float F;
      Stream->ReadBuffer(&F, 4);
      return Variant(F);
    }
    case vtCurrency: return Variant(StreamReadCurrency(Stream));
    case vtDate: return Variant::FromDate(StreamReadDateTime(Stream));
    case vtWideString: return Variant(StreamReadWideString(Stream));
    default: ReadError();
  }
}

}  // namespace

// Equality is asked first, then Null is placed below other values, and only then does < decide. A
// comparison that raises EVariantError comes out as -1, so callers do not see the exception.
int VariantScalarCompare(const Variant& A, const Variant& B) {
  try {
    if (A == B) return 0;
    if (VarIsNull(A)) return -1;
    if (VarIsNull(B)) return 1;
    return A < B ? -1 : 1;
  } catch (const EVariantError&) {
    return -1;
  }
}

// An array ranks above a scalar, and of two arrays the one with the higher upper bound ranks
// above; elements decide only when those bounds match. Bounds 2 and 5 give -3, so callers must use
// the sign and not test for -1 or 1.
int VariantArrayCompare(const Variant& A, const Variant& B) {
  const bool ArrayA = VarIsArray(A), ArrayB = VarIsArray(B);
  if (ArrayA && !ArrayB) return 1;
  if (!ArrayA && ArrayB) return -1;
  // Neither value is an array here, so VariantCompare passes them to VariantScalarCompare and the
  // two functions do not call each other endlessly.
  if (!ArrayA) return VariantCompare(A, B);
  const int HighA = VarArrayHighBound(A, 1), HighB = VarArrayHighBound(B, 1);
  if (HighA != HighB) return HighA - HighB;
  for (int I = 0; I <= HighA; ++I) {
    // Both arrays hold index I only when their low bounds allow it.
    if (I < VarArrayLowBound(A, 1) || I < VarArrayLowBound(B, 1)) continue;
    if (int C = VariantCompare(VarArrayGet(A, I), VarArrayGet(B, I))) return C;
  }
  return 0;
}

int VariantCompare(const Variant& A, const Variant& B) {
  if (VarIsArray(A) || VarIsArray(B)) return VariantArrayCompare(A, B);
  return VariantScalarCompare(A, B);
}

// Once a boolean takes part and neither side is Null, the two values are equal when their string
// forms match. Other pairs, and those with a Null, go through VariantCompare.
bool VariantsEqual(const Variant& A, const Variant& B) {
  if (VarIsNull(A) || VarIsNull(B) || (VarType(A) != varBoolean && VarType(B) != varBoolean))
    return VariantCompare(A, B) == 0;
  try {
    return VarAsType(A, varString).AsString() == VarAsType(B, varString).AsString();
  } catch (const EVariantError&) {
    return false;
  }
}

bool VariantIsDate(const Variant& V) { return VarType(V) == varDate || VarType(V) == varSQLTimeStamp; }
bool VariantIsNumeric(const Variant& V) { return VarIsNumeric(V) || VarType(V) == varFMTBcd; }
bool VariantIsNullOrEmptyString(const Variant& V) { return VarIsNull(V) || (VarIsStr(V) && V.AsString().empty()); }

Byte StreamReadByte(TStream* Stream) {
  Byte B;
  Stream->ReadBuffer(&B, 1);
  return B;
}
void StreamWriteByte(TStream* Stream, Byte Value) { Stream->WriteBuffer(&Value, 1); }
SmallInt StreamReadSmallInt(TStream* Stream) { return Stream->ReadI16(); }
void StreamWriteSmallInt(TStream* Stream, SmallInt Value) { Stream->WriteU16(Word(Value)); }
// Signed and unsigned words share the same 16 bits in the stream: 65535 is written as -1 and the
// cast turns it back into 65535.
Word StreamReadWord(TStream* Stream) { return Word(StreamReadSmallInt(Stream)); }
void StreamWriteWord(TStream* Stream, Word Value) { StreamWriteSmallInt(Stream, SmallInt(Value)); }
Integer StreamReadInteger(TStream* Stream) { return Stream->ReadI32(); }
void StreamWriteInteger(TStream* Stream, Integer Value) { Stream->WriteU32(DWORD(Value)); }
Int64 StreamReadInt64(TStream* Stream) { return Stream->ReadI64(); }
void StreamWriteInt64(TStream* Stream, Int64 Value) { Stream->WriteU64(UInt64(Value)); }
Currency StreamReadCurrency(TStream* Stream) { return Currency{Stream->ReadI64()}; }
void StreamWriteCurrency(TStream* Stream, Currency Value) { Stream->WriteU64(UInt64(Value.Scaled)); }
TDateTime StreamReadDateTime(TStream* Stream) { return Stream->ReadDouble(); }
void StreamWriteDateTime(TStream* Stream, TDateTime Value) { Stream->WriteDouble(Value); }

double StreamReadExtended(TStream* Stream) {
  Byte Bytes[10];
  Stream->ReadBuffer(Bytes, 10);
  return ExtendedToDouble(Bytes);
}

void StreamWriteExtended(TStream* Stream, double Value) {
  Byte Bytes[10];
  DoubleToExtended(Value, Bytes);
  Stream->WriteBuffer(Bytes, 10);
}

AnsiString StreamReadAnsiString(TStream* Stream) {
  const Integer Length = StreamReadInteger(Stream);
  // This has to come before the length is cast to size_t, where -1 would turn into an enormous
  // size.
  CheckAvailable(Stream, Length, 1);
  AnsiString S(size_t(Length), '\0');
  if (Length) Stream->ReadBuffer(S.data(), Length);
  return S;
}

void StreamWriteAnsiString(TStream* Stream, const AnsiString& Value) {
  StreamWriteInteger(Stream, Integer(Value.size()));
  if (!Value.empty()) Stream->WriteBuffer(Value.data(), Integer(Value.size()));
}

WideString StreamReadWideString(TStream* Stream) {
  const Integer Length = StreamReadInteger(Stream);
  // Length counts UTF-16 units, not bytes: a length of 10 needs 20 bytes in the stream.
  CheckAvailable(Stream, Length, 2);
  WideString S(size_t(Length), u'\0');
  for (Integer I = 0; I < Length; ++I) S[size_t(I)] = char16_t(Stream->ReadU16());
  return S;
}

void StreamWriteWideString(TStream* Stream, const WideString& Value) {
  StreamWriteInteger(Stream, Integer(Value.size()));
  for (char16_t C : Value) Stream->WriteU16(Word(C));
}

Variant StreamReadVariant(TStream* Stream) { return Read(Stream, 0); }
void StreamWriteVariant(TStream* Stream, const Variant& Value) { Write(Stream, Value, 0); }
