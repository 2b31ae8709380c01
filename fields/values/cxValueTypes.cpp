// cxValueTypes.cpp — the fourteen value types and their registry.
#include "fields/values/cxValueTypes.h"

#include <algorithm>
#include <cstring>

#include "fields/container/cxUnitStartCount.h"
#include "fields/values/cxVariants.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"

namespace {

// Copies the bytes out with memcpy because a field may sit at any offset in a record, where a
// direct cast and read could be misaligned. T must be a plain type that can be copied byte by
// byte, so heap kinds load only the pointer, not the string or variant.
template <class T> T Load(const void* Buffer) {
  T V;
  std::memcpy(&V, Buffer, sizeof V);
  return V;
}
// Writes exactly sizeof(T) bytes, and T is deduced from the argument. The argument's type
// therefore has to match the size of the field: a wider one would run into the next field of the
// record.
template <class T> void Store(void* Buffer, const T& V) { std::memcpy(Buffer, &V, sizeof V); }

// Gives the pointer kept in the field, not the address of the field. The field still owns the
// result, which dangles once the buffer is released.
template <class T> T* Pointer(const void* Buffer) { return Load<T*>(Buffer); }

// Uses only the less-than operator, so it works for unsigned and 64-bit values where a subtraction
// would wrap or be cut. It also brings the arbitrary result of a string compare down to -1, 0 or 1
// when called with 0 as the second value.
template <class T> int Sign(T A, T B) { return A < B ? -1 : (B < A ? 1 : 0); }

// nil against nil 0, nil first -1, nil second 1; else Compare of the values.
template <class T, class TCompare> int CompareHeap(const void* B1, const void* B2, TCompare Compare) {
  const T* P1 = Pointer<T>(B1);
  const T* P2 = Pointer<T>(B2);
  if (!P1 || !P2) return P1 ? 1 : (P2 ? -1 : 0);
  return Compare(*P1, *P2);
}

// T must be the type AssignHeap allocated for this field, because the field itself records no
// type. That is why each heap kind releases with its own T. A field never written holds nil, and
// deleting nil does nothing.
template <class T> void DisposeHeap(void* Buffer) {
  delete Pointer<T>(Buffer);
  Store<T*>(Buffer, nullptr);
}

// The first write allocates, later writes assign into the same heap value, so the pointer in the
// field stays the same until a release. The field must be zeroed before its first write, since
// other bits there would be taken for a pointer. Value is the caller's own copy, so it can be
// moved from.
template <class T> void AssignHeap(void* Buffer, T Value) {
  if (T* P = Pointer<T>(Buffer))
    *P = std::move(Value);
  else
    Store<T*>(Buffer, new T(std::move(Value)));
}

}  // namespace

// ---- Base ----

int TcxValueType::CompareBufferValues(const void* B1, const void* B2) const { return CompareVariantValues(B1, B2); }
// Does nothing, which suits the kinds whose whole value lies in the record. A kind that owns
// something outside the record has to override it.
void TcxValueType::ReleaseBuffer(void*) const {}
Variant TcxValueType::ReadValueFromBuffer(const void*) const { return Null(); }
void TcxValueType::WriteValueToBuffer(void*, const Variant&) const {}

// Works through the virtual ReadValueFromBuffer, so a kind that overrides only the read gets its
// text from here. A variant error gives empty text, while other exceptions pass on to the caller.
AnsiString TcxValueType::GetDisplayTextOfValue(const void* Buffer) const {
  try {
    return VarToStr(ReadValueFromBuffer(Buffer));
  } catch (const EVariantError&) {
    return AnsiString();
  }
}

// Default stream form: the value travels as a variant. The BCD, time stamp and variant kinds rely
// on this pair, so loading and saving must be changed together.
void TcxValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  WriteValueToBuffer(Buffer, StreamReadVariant(Stream));
}

void TcxValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteVariant(Stream, ReadValueFromBuffer(Buffer));
}

// For example, TcxSmallintValueType loses its first 3 characters and becomes SmallintValueType;
// ValueType is then found at index 8 and its 9 characters go, leaving Smallint. A name without
// either part keeps its text.
AnsiString TcxValueType::GetTypeDisplayName() const {
  AnsiString Name = ClassName();
  if (Name.compare(0, 3, "Tcx") == 0) Name.erase(0, 3);
  const size_t At = Name.find("ValueType");
  if (At != AnsiString::npos) Name.erase(At, 9);
  return Name;
}

// Compares by way of two variants, for a kind that has no direct comparison of its own. Since it
// uses the virtual read, it follows whatever variant the kind hands out.
int TcxValueType::CompareVariantValues(const void* B1, const void* B2) const {
  return VariantCompare(ReadValueFromBuffer(B1), ReadValueFromBuffer(B2));
}

// Null fits each kind that uses this check and is left unconverted. A kind whose variant type is
// varVariant takes a value of any type as it is.
bool TcxValueType::IsValueCompatible(Variant& Value) const {
  if (VarIsNull(Value) || GetVariantType() == varVariant) return true;
  try {
    // Value is replaced only after the conversion has succeeded, so a false answer leaves the
    // caller's variant unchanged.
    Value = VarAsType(Value, GetVariantType());
    return true;
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// Returns a copy, and an empty string for a nil field. A field never written and one holding an
// empty string look alike here; ReadValue tells them apart by answering Null for nil.
AnsiString TcxValueType::ReadStringFromBuffer(const void* Buffer) {
  const AnsiString* P = Pointer<AnsiString>(Buffer);
  return P ? *P : AnsiString();
}
void TcxValueType::WriteStringToBuffer(void* Buffer, const AnsiString& Value) { AssignHeap(Buffer, Value); }
void TcxValueType::DisposeStringBuffer(void* Buffer) { DisposeHeap<AnsiString>(Buffer); }
// Goes through WriteStringToBuffer, so the field has a heap string afterwards even when the string
// read is empty.
void TcxValueType::LoadStringFromStream(void* Buffer, TStream* Stream) const {
  WriteStringToBuffer(Buffer, StreamReadAnsiString(Stream));
}
void TcxValueType::SaveStringToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteAnsiString(Stream, ReadStringFromBuffer(Buffer));
}

// The object is built on the first call, so a kind can be asked for during the start-up of another
// unit. Each kind has one address for the whole run, which lets the registry recognise it by
// comparing pointers.
#define SX_VALUE_TYPE_INSTANCE(Name)   \
  const Name* Name::Instance() {       \
    static const Name Single;          \
    return &Single;                    \
  }

// ---- Strings ----

SX_VALUE_TYPE_INSTANCE(TcxStringValueType)
int TcxStringValueType::CompareBufferValues(const void* B1, const void* B2) const {
  return CompareHeap<AnsiString>(B1, B2, [](const AnsiString& A, const AnsiString& B) { return Sign(A.compare(B), 0); });
}
void TcxStringValueType::ReleaseBuffer(void* Buffer) const { DisposeStringBuffer(Buffer); }
// Reads in two steps: PrepareBuffer fetches the heap pointer and ReadValue turns it into a
// variant. A caller that has already prepared the buffer can call ReadValue directly.
Variant TcxStringValueType::ReadValueFromBuffer(const void* Buffer) const { return ReadValue(PrepareBuffer(Buffer)); }
// Returns the pointer without looking at what it points to, so the wide-string kind can inherit it
// unchanged.
const void* TcxStringValueType::PrepareBuffer(const void* Buffer) const { return Pointer<void>(Buffer); }
// Value must come from PrepareBuffer of the same kind. The address of the field itself would make
// the cast read pointer bytes as a string.
Variant TcxStringValueType::ReadValue(const void* Value) const {
  return Value ? Variant(*static_cast<const AnsiString*>(Value)) : Null();
}
void TcxStringValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  LoadStringFromStream(Buffer, Stream);
}
// A write leaves a heap string in the field whatever the variant holds; only ReleaseBuffer brings
// the field back to nil.
void TcxStringValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  WriteStringToBuffer(Buffer, VarToStr(Value));
}
void TcxStringValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  SaveStringToStream(Buffer, Stream);
}

// Inherits the field size, IsStringType and PrepareBuffer from the ANSI kind, but overrides what
// touches the heap value, because that is a WideString here. The static AnsiString helpers of the
// base must not be used on such a field.
SX_VALUE_TYPE_INSTANCE(TcxWideStringValueType)
int TcxWideStringValueType::CompareBufferValues(const void* B1, const void* B2) const {
  return CompareHeap<WideString>(B1, B2, [](const WideString& A, const WideString& B) { return Sign(A.compare(B), 0); });
}
void TcxWideStringValueType::ReleaseBuffer(void* Buffer) const { DisposeHeap<WideString>(Buffer); }
Variant TcxWideStringValueType::ReadValueFromBuffer(const void* Buffer) const { return ReadValue(PrepareBuffer(Buffer)); }
Variant TcxWideStringValueType::ReadValue(const void* Value) const {
  return Value ? Variant(*static_cast<const WideString*>(Value)) : Null();
}
void TcxWideStringValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  AssignHeap(Buffer, StreamReadWideString(Stream));
}
void TcxWideStringValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  AssignHeap(Buffer, VarToWideStr(Value));
}
// Saved wide as it is: a trip through the ANSI code page would lose what
// the code page lacks.
void TcxWideStringValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  // A nil field is saved as an empty wide string, so the stream holds a string for it too.
  const WideString* P = Pointer<WideString>(Buffer);
  StreamWriteWideString(Stream, P ? *P : WideString());
}

// ---- Numbers ----

SX_VALUE_TYPE_INSTANCE(TcxSmallintValueType)
int TcxSmallintValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // Both operands are widened to int before the subtraction, so the result fits: 32767 against
  // -32768 gives 65535. Callers may rely on the sign only, not on the size of the result.
  return Load<SmallInt>(B1) - Load<SmallInt>(B2);
}
Variant TcxSmallintValueType::ReadValueFromBuffer(const void* Buffer) const { return Variant(Load<SmallInt>(Buffer)); }
void TcxSmallintValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadSmallInt(Stream));
}
void TcxSmallintValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  // The cast makes Store write 2 bytes instead of 4, which would spill into the next field. It
  // keeps the low 16 bits, so 40000 is stored as -25536.
  Store(Buffer, SmallInt(Value.AsInteger()));
}
void TcxSmallintValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteSmallInt(Stream, Load<SmallInt>(Buffer));
}

SX_VALUE_TYPE_INSTANCE(TcxIntegerValueType)
int TcxIntegerValueType::CompareBufferValues(const void* B1, const void* B2) const {
  return Sign(Load<Integer>(B1), Load<Integer>(B2));  // a difference could overflow
}
Variant TcxIntegerValueType::ReadValueFromBuffer(const void* Buffer) const { return Variant(Load<Integer>(Buffer)); }
void TcxIntegerValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadInteger(Stream));
}
void TcxIntegerValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, Value.AsInteger());
}
void TcxIntegerValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteInteger(Stream, Load<Integer>(Buffer));
}

SX_VALUE_TYPE_INSTANCE(TcxWordValueType)
int TcxWordValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // Converted to int first so that the difference can be negative: 0 against 65535 gives -65535.
  return int(Load<Word>(B1)) - int(Load<Word>(B2));
}
Variant TcxWordValueType::ReadValueFromBuffer(const void* Buffer) const { return Variant(Load<Word>(Buffer)); }
void TcxWordValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const { Store(Buffer, StreamReadWord(Stream)); }
void TcxWordValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  // As with the smallint kind, the cast sets the width to 2 bytes. Values out of range wrap: 70000
  // is stored as 4464 and -1 as 65535.
  Store(Buffer, Word(Value.AsInteger()));
}
void TcxWordValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteWord(Stream, Load<Word>(Buffer));
}

SX_VALUE_TYPE_INSTANCE(TcxBooleanValueType)
int TcxBooleanValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // Compares the raw bytes, which puts False before True for the 0 and 1 that WriteValueToBuffer
  // stores.
  return int(Load<Byte>(B1)) - int(Load<Byte>(B2));
}
Variant TcxBooleanValueType::ReadValueFromBuffer(const void* Buffer) const { return Variant(Load<Byte>(Buffer) != 0); }
AnsiString TcxBooleanValueType::GetDisplayTextOfValue(const void* Buffer) const {
  // Fixed words, independent of how a variant would spell a boolean. A nonzero byte counts as
  // True, as it does in ReadValueFromBuffer.
  return Load<Byte>(Buffer) ? "True" : "False";
}
void TcxBooleanValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadByte(Stream));
}
void TcxBooleanValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, Byte(Value.AsBoolean() ? 1 : 0));
}
void TcxBooleanValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteByte(Stream, Load<Byte>(Buffer));
}

namespace {
int CompareFloats(double A, double B) { return A > B ? 1 : (A < B ? -1 : 0); }  // unordered counts as equal
}  // namespace

SX_VALUE_TYPE_INSTANCE(TcxFloatValueType)
int TcxFloatValueType::CompareBufferValues(const void* B1, const void* B2) const {
  return CompareFloats(Load<double>(B1), Load<double>(B2));
}
Variant TcxFloatValueType::ReadValueFromBuffer(const void* Buffer) const { return Variant(Load<double>(Buffer)); }
// The stream holds a 10-byte extended; the field a double.
void TcxFloatValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadExtended(Stream));
}
void TcxFloatValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const { Store(Buffer, Value.AsDouble()); }
void TcxFloatValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteExtended(Stream, Load<double>(Buffer));
}

SX_VALUE_TYPE_INSTANCE(TcxCurrencyValueType)
int TcxCurrencyValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // Compares the scaled integers, so amounts are compared exactly, with no floating-point
  // rounding. With currency's four decimals, 1.10 is 11000 and 1.11 is 11100.
  return Sign(Load<Int64>(B1), Load<Int64>(B2));
}
Variant TcxCurrencyValueType::ReadValueFromBuffer(const void* Buffer) const {
  return Variant(Currency{Load<Int64>(Buffer)});
}
void TcxCurrencyValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadCurrency(Stream).Scaled);
}
void TcxCurrencyValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, Value.AsCurrency().Scaled);
}
void TcxCurrencyValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteCurrency(Stream, Currency{Load<Int64>(Buffer)});
}

SX_VALUE_TYPE_INSTANCE(TcxDateTimeValueType)
int TcxDateTimeValueType::CompareBufferValues(const void* B1, const void* B2) const {
  return CompareFloats(Load<double>(B1), Load<double>(B2));
}
Variant TcxDateTimeValueType::ReadValueFromBuffer(const void* Buffer) const {
  return Variant::FromDate(Load<double>(Buffer));
}
// Where the base would show empty text after a variant error, this formats the stored double
// directly, so the date still has a text.
AnsiString TcxDateTimeValueType::GetDisplayTextOfValue(const void* Buffer) const {
  try {
    return VarToStr(ReadValueFromBuffer(Buffer));
  } catch (const EVariantError&) {
    return DateTimeToStr(Load<double>(Buffer));
  }
}
void TcxDateTimeValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadDateTime(Stream));
}
void TcxDateTimeValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, VarToDateTime(Value));
}
void TcxDateTimeValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteDateTime(Stream, Load<double>(Buffer));
}

SX_VALUE_TYPE_INSTANCE(TcxLargeIntValueType)
int TcxLargeIntValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // A 64-bit difference cut to int could lose its meaning: 4294967296 minus 0 would become 0 and
  // pass for equal.
  return Sign(Load<Int64>(B1), Load<Int64>(B2));
}
Variant TcxLargeIntValueType::ReadValueFromBuffer(const void* Buffer) const { return Variant(Load<Int64>(Buffer)); }
void TcxLargeIntValueType::LoadValueFromStream(void* Buffer, TStream* Stream) const {
  Store(Buffer, StreamReadInt64(Stream));
}
void TcxLargeIntValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, Value.AsInt64());
}
void TcxLargeIntValueType::SaveValueToStream(const void* Buffer, TStream* Stream) const {
  StreamWriteInt64(Stream, Load<Int64>(Buffer));
}

// ---- Exact decimals and time stamps ----

SX_VALUE_TYPE_INSTANCE(TcxFMTBcdValueType)
int TcxFMTBcdValueType::CompareBufferValues(const void* B1, const void* B2) const {
  return BcdCompare(Load<TBcd>(B1), Load<TBcd>(B2));
}
Variant TcxFMTBcdValueType::ReadValueFromBuffer(const void* Buffer) const { return VarFMTBcdCreate(Load<TBcd>(Buffer)); }
AnsiString TcxFMTBcdValueType::GetDisplayTextOfValue(const void* Buffer) const {
  // Formats from the BCD itself and does not pass through a variant as the base does.
  return BcdToStrF(Load<TBcd>(Buffer), ffGeneral, 0, 0);
}
void TcxFMTBcdValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, VarToBcd(Value));
}

SX_VALUE_TYPE_INSTANCE(TcxSQLTimeStampValueType)
int TcxSQLTimeStampValueType::CompareBufferValues(const void* B1, const void* B2) const {
  const auto A = Load<TSQLTimeStamp>(B1), B = Load<TSQLTimeStamp>(B2);
  // Fields are compared from the most to the least significant, and the first difference decides.
  // For 2024-01-31 against 2024-02-01 the years match, the months give 1 - 2 = -1, and the days
  // are not looked at.
  if (A.Year != B.Year) return A.Year - B.Year;
  for (auto Field : {&TSQLTimeStamp::Month, &TSQLTimeStamp::Day, &TSQLTimeStamp::Hour, &TSQLTimeStamp::Minute,
                     &TSQLTimeStamp::Second})
    if (A.*Field != B.*Field) return int(A.*Field) - int(B.*Field);
  // Reached only when everything from the year to the second is equal.
  return Sign(A.Fractions, B.Fractions);
}
Variant TcxSQLTimeStampValueType::ReadValueFromBuffer(const void* Buffer) const {
  // Hands out a date variant, so the inherited display text and the stream form are those of a
  // date.
  return Variant::FromDate(SQLTimeStampToDateTime(Load<TSQLTimeStamp>(Buffer)));
}
void TcxSQLTimeStampValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  Store(Buffer, VarToSQLTimeStamp(Value));
}

// ---- Variants and objects ----

SX_VALUE_TYPE_INSTANCE(TcxVariantValueType)
int TcxVariantValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // CompareHeap settles nil before VariantCompare is called, so a field never written sorts before
  // a written one, even one that holds Null.
  return CompareHeap<Variant>(B1, B2, [](const Variant& A, const Variant& B) { return VariantCompare(A, B); });
}
void TcxVariantValueType::ReleaseBuffer(void* Buffer) const { DisposeHeap<Variant>(Buffer); }
// A field never written holds no variant yet: it reads as Null.
Variant TcxVariantValueType::ReadValueFromBuffer(const void* Buffer) const { return ReadValue(PrepareBuffer(Buffer)); }
const void* TcxVariantValueType::PrepareBuffer(const void* Buffer) const { return Pointer<void>(Buffer); }
// A field never written has no heap variant: it reads as Null, as the
// string kinds do.
Variant TcxVariantValueType::ReadValue(const void* Value) const {
  return Value ? *static_cast<const Variant*>(Value) : Null();
}
// Keeps a copy of the variant with its own type; nothing is converted.
void TcxVariantValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const { AssignHeap(Buffer, Value); }

SX_VALUE_TYPE_INSTANCE(TcxObjectValueType)
int TcxObjectValueType::CompareBufferValues(const void* B1, const void* B2) const {
  // Compares the addresses as unsigned integers, because ordering pointers to unrelated objects is
  // not defined by the language. The order says nothing about the objects' contents and can differ
  // between runs; only equality has a lasting meaning.
  return Sign(reinterpret_cast<uintptr_t>(ReadObject(B1)), reinterpret_cast<uintptr_t>(ReadObject(B2)));
}
void TcxObjectValueType::ReleaseBuffer(void* Buffer) const {
  delete ReadObject(Buffer);
  Store<TObject*>(Buffer, nullptr);  // a second release finds nothing to free
}
Variant TcxObjectValueType::ReadValueFromBuffer(const void* Buffer) const {
  // The address is widened to 64 bits so that it is not cut on a 64-bit platform. An empty field
  // reads as 0, not as Null.
  return Variant(Int64(reinterpret_cast<intptr_t>(ReadObject(Buffer))));
}
void TcxObjectValueType::WriteValueToBuffer(void* Buffer, const Variant& Value) const {
  // Only an object pointer can be stored; a number is no object.
  if (!VarIsNull(Value) && !VarIsEmpty(Value) && Value.AsInt64() != 0)
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(VarType(Value)) +
                                ") into type (Object)");
  // Reached only for Null, Empty or zero, each of which clears the field and frees its object. The
  // check comes before the release, so a refused value leaves the old object in place. Objects are
  // stored with WriteObject instead.
  ReleaseBuffer(Buffer);
}
TObject* TcxObjectValueType::ReadObject(const void* Buffer) { return Load<TObject*>(Buffer); }
void TcxObjectValueType::WriteObject(void* Buffer, TObject* Object) {
  // Frees the previous object, except when the same one is written again, since the field would
  // then keep a pointer to a freed object. As the field owns what it holds, one object must not be
  // put into two fields.
  if (ReadObject(Buffer) != Object) delete ReadObject(Buffer);
  Store(Buffer, Object);
}

// ---- Registry ----

void TcxValueTypeClassList::RegisterItem(TcxValueTypeClass Item) {
  // Nil and kinds already listed are ignored, and the rest keep the order in which they were
  // registered. The list holds plain pointers and does not own the kinds.
  if (Item && std::find(FItems.begin(), FItems.end(), Item) == FItems.end()) FItems.push_back(Item);
}

void TcxValueTypeClassList::UnregisterItem(TcxValueTypeClass Item) {
  // A kind that is not listed leaves the list as it was. Removing one moves the later kinds down
  // by one index.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
}

// Looks for the full class name with exact case, such as TcxWordValueType, not the shortened
// display name Word. An unknown name gives nil.
TcxValueTypeClass TcxValueTypeClassList::ItemByName(const AnsiString& ClassName) const {
  for (auto* Item : FItems)
    if (ClassName == Item->ClassName()) return Item;
  return nullptr;
}

namespace {
// The holder is a local static, so it exists as soon as somebody asks, whatever the start-up order
// of the units. It is returned by reference so that callers can fill and reset it.
std::unique_ptr<TcxValueTypeClassList>& Registry() {
  static std::unique_ptr<TcxValueTypeClassList> List;
  return List;
}
}  // namespace

TcxValueTypeClassList& GetValueTypeClassList() {
  // Also true after cxValueTypesFinalization has freed the list: a later call then builds a new
  // one with the same kinds.
  if (!Registry()) {
    // The holder must be filled before the loop below, which reaches the list through Registry().
    Registry() = std::make_unique<TcxValueTypeClassList>();
    // The order here becomes the index order of Items in a new list: the string kind is 0 and the
    // object kind 13.
    const TcxValueTypeClass Kinds[] = {TcxStringValueType::Instance(),       TcxWideStringValueType::Instance(),
                                       TcxSmallintValueType::Instance(),     TcxIntegerValueType::Instance(),
                                       TcxWordValueType::Instance(),         TcxBooleanValueType::Instance(),
                                       TcxFloatValueType::Instance(),        TcxCurrencyValueType::Instance(),
                                       TcxDateTimeValueType::Instance(),     TcxLargeIntValueType::Instance(),
                                       TcxFMTBcdValueType::Instance(),       TcxSQLTimeStampValueType::Instance(),
                                       TcxVariantValueType::Instance(),      TcxObjectValueType::Instance()};
    for (TcxValueTypeClass Item : Kinds) Registry()->RegisterItem(Item);
  }
  return *Registry();
}

namespace {
TcxUnitStartCount GValueTypesStart;
}

void cxValueTypesInitialization() {
  // Builds the registry ahead of use; without this call the first GetValueTypeClassList would
  // build it.
  if (GValueTypesStart.First()) GetValueTypeClassList();
}

void cxValueTypesFinalization() {
  // Finish stands first in the condition so that it is called on each finalization, even when no
  // registry was ever built.
  if (!GValueTypesStart.Finish() || !Registry()) return;
  while (Registry()->Count() > 0) Registry()->UnregisterItem(Registry()->Items(Registry()->Count() - 1));
  // References handed out by GetValueTypeClassList are invalid from here on. The kinds are static
  // objects, so pointers to them outlive the list.
  Registry().reset();
}
