/*
 * Turns trees of components into a tagged binary stream and back. Reading goes from
 * ReadRootComponent into the component's own ReadState; ReadData takes a list of properties and
 * then a list of children, each closed by a null byte, and ReadComponent repeats this for each
 * child. References to other components are kept as names until the outermost ReadData has the
 * whole tree. TWriter produces the same layout, so a change to one side needs its match in the
 * other. Callers loading several roots as one bracket the reads with BeginGlobalLoading and
 * EndGlobalLoading, calling NotifyGlobalLoading before the end.
 */
#include "platform/rtl/Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Guards.h"
#include "platform/rtl/ObjectModel_p.h"
#include "platform/rtl/Utf16.h"

namespace {
constexpr char Signature[4] = {'T', 'P', 'F', '0'};

// Loading brackets and global finders are used from the one thread that
// builds forms; the lock only keeps registrations sane.
//
// A bracket belongs to the reading level that opened it. A read that starts
// while another is under way (a property whose value is an object text of
// its own, read into a temporary object) is not one of the roots being
// loaded as one: it opens its own bracket or keeps its own list, so its
// objects, which may be freed as soon as it returns, never enter the outer
// list, and its Loaded calls reach none of the outer components early.
struct TLoadingScope {
  // Components still waiting for their Loaded call. A root enters before its content is read,
  // other components once their own reading is done, and none is entered twice.
  std::vector<TComponent*> Loaded;
  int Count = 0;      // Begin calls not yet ended
  int ReadLevel = 0;  // root reads under way when it was opened
};
// A deque, because push_back leaves references to its elements valid: a reader keeps a pointer
// into the Loaded list of one scope while a deeper read may open another.
std::deque<TLoadingScope>& LoadingScopes() {
  static std::deque<TLoadingScope> S;
  return S;
}
// Raised and lowered by the TReadLevel object in ReadRootComponent, so it also falls back when a
// read throws.
int RootReadsUnderWay = 0;
// The bracket of the current reading level, nil when none is open there.
TLoadingScope* CurrentScope() {
  auto& S = LoadingScopes();
  // Only the newest scope can match. With a bracket opened at level 0 and one root read running,
  // the level is 1 and the result is nil until that read ends or a bracket is opened at level 1.
  return !S.empty() && S.back().ReadLevel == RootReadsUnderWay ? &S.back() : nullptr;
}
std::mutex FindersLock;
std::vector<TFindGlobalComponent>& Finders() {
  static std::vector<TFindGlobalComponent> F;
  return F;
}

// Counts nesting for the lifetime of a scope. Lists, collections and components share the reader's
// one FDepth, so the limit holds for any mixture of them.
struct TDepthGuard {
  int& Depth;
  TDepthGuard(int& D, int Max, const char* What) : Depth(D) {
    if (++Depth > Max) {
      // The destructor does not run for an object whose constructor throws, so the count has to be
      // taken back here.
      --Depth;
      throw EReadError(AnsiString(What) + " nested too deeply");
    }
  }
  ~TDepthGuard() { --Depth; }
};

// UTF-8 as found after vaUTF8String; malformed bytes become U+FFFD.
WideString Utf8ToWide(const AnsiString& S) {
  WideString W;
  for (size_t i = 0; i < S.size();) {
    const Byte B = Byte(S[i]);
    UInt64 Cp = 0;
    // The high bits of the lead byte give the length of the sequence: 0xE2 >> 4 is 14, hence 3
    // bytes. A stray continuation byte such as 0x82 fits no pattern and gives 0.
    int Len = B < 0x80 ? 1 : (B >> 5) == 6 ? 2 : (B >> 4) == 14 ? 3 : (B >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text gives up just its lead byte; the bytes after it
    // are then judged afresh.
    if (Len == 0 || i + size_t(Len) > S.size()) {
      W += char16_t(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length bits, 0x0F for three bytes. E2 82 AC starts with 2, becomes 0x82
    // after the second byte and 0x20AC after the third.
    Cp = Len == 1 ? B : (B & (0x7F >> Len));
    for (int k = 1; k < Len; ++k) Cp = (Cp << 6) | (Byte(S[i + size_t(k)]) & 0x3F);
    i += size_t(Len);
    AppendCodePoint(W, char32_t(Cp));
  }
  return W;
}
}  // namespace

// ---------------------------------------------------------------------------
// 80-bit extended.

// Every double is exact as a long double, so one conversion serves both.
void DoubleToExtended(double V, Byte Out[10]) { LongDoubleToExtended(V, Out); }

// Narrowing to double drops mantissa bits beyond the 53 a double has, so a value stored with full
// extended precision may come back rounded.
double ExtendedToDouble(const Byte In[10]) { return double(ExtendedToLongDouble(In)); }

// Builds the x87 layout: a 64-bit mantissa with its leading 1 stored, then 15 bits of exponent
// with the sign on top. For 1.0 frexp gives M = 0.5 and E = 1, so the mantissa is
// 0x8000000000000000 and the exponent 16383, stored as FF 3F in the last two bytes.
void LongDoubleToExtended(long double V, Byte Out[10]) {
  std::memset(Out, 0, 10);
  // Taken from the sign bit and not from a comparison with zero, so that negative zero keeps its
  // sign.
  const bool Neg = std::signbit(V);
  UInt64 Mant = 0;
  unsigned Exp = 0;
  if (std::isnan(V)) {
    // A single quiet pattern stands for every NaN; the payload of the original is not kept.
    Exp = 0x7FFF;
    Mant = 0xC000000000000000ull;
  } else if (std::isinf(V)) {
    Exp = 0x7FFF;
    Mant = 0x8000000000000000ull;
  } else if (V != 0) {
    int E = 0;
    const long double M = std::frexp(std::fabs(V), &E);  // M in [0.5, 1)
    if (E - 1 + 16383 <= 0) {  // below the normal range: a denormal with exponent field 0
      // Denormals have a fixed scale: the lowest mantissa bit is worth 2^-16445, so the value is
      // shifted by 16382 + 63 instead of being normalised.
      Mant = UInt64(std::ldexp(std::fabs(V), 16382 + 63));
    } else {
      Mant = UInt64(std::ldexp(M, 64));
      Exp = unsigned(E - 1 + 16383);
    }
  }
  // Shifting the bytes out low end first gives the same stream whatever the byte order of the
  // machine.
  for (int i = 0; i < 8; ++i) Out[i] = Byte(Mant >> (8 * i));
  const unsigned SE = Exp | (Neg ? 0x8000u : 0u);
  Out[8] = Byte(SE);
  Out[9] = Byte(SE >> 8);
}

long double ExtendedToLongDouble(const Byte In[10]) {
  UInt64 Mant = 0;
  for (int i = 0; i < 8; ++i) Mant |= UInt64(In[i]) << (8 * i);
  const unsigned SE = unsigned(In[8]) | (unsigned(In[9]) << 8);
  const bool Neg = SE & 0x8000;
  const int Exp = int(SE & 0x7FFF);
  long double V;
  // The shift drops the stored leading 1. What remains is the fraction, which is zero for infinity
  // and not zero for a NaN.
  if (Exp == 0x7FFF) V = (Mant << 1) ? std::nanl("") : HUGE_VALL;
  else if (Mant == 0) V = 0;
  else V = std::ldexp(static_cast<long double>(Mant), (Exp ? Exp : 1) - 16383 - 63);
  return Neg ? -V : V;
}

// ---------------------------------------------------------------------------
// Global loading and finders.

void BeginGlobalLoading() {
  // A second Begin on the same level joins the open bracket, so its End only lowers the count and
  // the collected list lives on.
  if (TLoadingScope* S = CurrentScope()) {
    ++S->Count;
    return;
  }
  LoadingScopes().push_back(TLoadingScope{{}, 1, RootReadsUnderWay});
}

// Calls the Loaded methods held back by the bracket. The list is not emptied, and entries no
// longer marked csLoading are passed over.
void NotifyGlobalLoading() {
  TLoadingScope* S = CurrentScope();
  if (!S) return;
  // By index: a Loaded may read more of the same bracket's roots.
  for (size_t i = 0; i < S->Loaded.size(); ++i) {
    TComponent* C = S->Loaded[i];
    if (C->ComponentState().Contains(csLoading)) C->Loaded();
    // Looked up again after each call, since a Loaded may have ended the bracket and S would then
    // point to a destroyed scope.
    S = CurrentScope();
    if (!S) return;
  }
}

// Must follow NotifyGlobalLoading: the last End discards the list without calling Loaded on what
// is in it. With no bracket open on this level it does nothing.
void EndGlobalLoading() {
  TLoadingScope* S = CurrentScope();
  if (!S) return;
  if (--S->Count == 0) LoadingScopes().pop_back();
}

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  std::lock_guard<std::mutex> L(FindersLock);
  // Registering the same finder twice keeps one entry, so a single unregister removes it.
  if (std::find(Finders().begin(), Finders().end(), Proc) == Finders().end()) Finders().push_back(Proc);
}
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  std::lock_guard<std::mutex> L(FindersLock);
  std::erase(Finders(), Proc);
}
// Asks the finders from the latest registered to the earliest and takes the first answer, or nil
// when none knows the name.
TComponent* FindGlobalComponent(const AnsiString& Name) {
  std::vector<TFindGlobalComponent> F;
  {
    std::lock_guard<std::mutex> L(FindersLock);
    // The finders run on a copy with the lock released, so one that registers or unregisters a
    // finder does not block on a mutex its own thread holds.
    F = Finders();
  }
  for (auto It = F.rbegin(); It != F.rend(); ++It)
    if (TComponent* C = (*It)(Name)) return C;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TReader: values.

TReader::~TReader() = default;

// Never returns. Callers count on this and go on without checking, for instance using a pointer
// right after the test that rejects nil.
void TReader::Error(const AnsiString& Message) { throw EReadError(Message); }

Int64 TReader::Remaining() { return FStream->GetSize() - FStream->GetPosition(); }

// Checks the count against what is left before touching the stream, so a short stream raises
// EReadError with nothing consumed by this call.
void TReader::ReadBytes(void* Buf, Int64 Count) {
  if (Count < 0 || Count > Remaining()) Error("Stream read error");
  if (Count) FStream->ReadBuffer(Buf, Integer(Count));
}

TValueType TReader::ReadValue() {
  Byte B = 0;
  ReadBytes(&B, 1);
  // Tested before the cast, so the switches on a value type meet no byte above vaDouble.
  if (B > vaDouble) Error("Invalid stream format: unknown value type " + std::to_string(B));
  return TValueType(B);
}

// Looks at the type byte and steps back over it. The stream must be able to seek, and an unknown
// type or the end of the stream raises an error here too.
TValueType TReader::NextValue() {
  TValueType V = ReadValue();
  FStream->Seek(Int64(-1), TSeekOrigin::soCurrent);
  return V;
}

// Peeks at the raw byte: before a component it may be a prefix (0xF0 | flags),
// which is no value type.
bool TReader::EndOfList() {
  // At the end of the stream this raises an error, so loops that wait for the end mark stop when
  // the mark is missing.
  Byte B = 0;
  ReadBytes(&B, 1);
  FStream->Seek(Int64(-1), TSeekOrigin::soCurrent);
  return B == vaNull;
}

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) Error("Invalid property value: list expected");
}
void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) Error("Invalid property value: end of list expected");
}

// Accepts each of the four stored widths and extends the sign: the byte 0xFF after vaInt8 gives
// -1. The width says nothing about the property, as the writer picks the smallest that fits.
Int64 TReader::ReadInt64() {
  switch (ReadValue()) {
    case vaInt8: {
      std::int8_t V;
      ReadBytes(&V, 1);
      return V;
    }
    case vaInt16: return FStream->ReadI16();
    case vaInt32: return FStream->ReadI32();
    case vaInt64: return FStream->ReadI64();
    default: Error("Invalid property value: integer expected");
  }
}

// A stored 64-bit value is fine as long as the number fits in 32 bits; otherwise it is refused
// rather than cut.
Integer TReader::ReadInteger() {
  Int64 V = ReadInt64();
  if (V < INT32_MIN || V > INT32_MAX) Error("Invalid property value: integer out of range");
  return Integer(V);
}

bool TReader::ReadBoolean() {
  TValueType V = ReadValue();
  if (V != vaTrue && V != vaFalse) Error("Invalid property value: Boolean expected");
  return V == vaTrue;
}

// A character has no value type of its own and travels as a string of length one, which is what
// WriteChar writes.
char TReader::ReadChar() {
  AnsiString S = ReadString();
  if (S.size() != 1) Error("Invalid property value: one character expected");
  return S[0];
}

double TReader::ReadFloat() {
  const double V = ReadStoredFloat();
  // No property holds "not a number", and none written again would read
  // back as equal: it is a bad value like any other.
  if (std::isnan(V)) Error("Invalid property value: not a number");
  return V;
}

// Only peeks at the type, because the default branch hands the value with its type byte to
// ReadInt64. Whole numbers are thus accepted for a float, and anything else fails there. Currency
// is a count of ten-thousandths: 125000 gives 12.5.
double TReader::ReadStoredFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      Byte B[10];
      ReadBytes(B, 10);
      return ExtendedToDouble(B);
    }
    case vaDouble: ReadValue(); return FStream->ReadDouble();
    case vaSingle: ReadValue(); return FStream->ReadSingle();
    case vaCurrency: ReadValue(); return double(FStream->ReadI64()) / 10000.0;
    case vaDate: ReadValue(); return FStream->ReadDouble();
    default: return double(ReadInt64());
  }
}

// Reads a bare name: one length byte and the characters, with no value type in front. Class,
// component, property and set element names have this form, and an empty one ends a set.
AnsiString TReader::ReadStr() {
  Byte Len = 0;
  ReadBytes(&Len, 1);
  AnsiString S(Len, '\0');
  ReadBytes(S.data(), Len);
  return S;
}

AnsiString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      Byte Len = 0;
      ReadBytes(&Len, 1);
      AnsiString S(Len, '\0');
      ReadBytes(S.data(), Len);
      return S;
    }
    case vaLString:
    case vaUTF8String: {
      // Both long forms share this branch, so the type is read a second time to know whether the
      // bytes need decoding from UTF-8.
      FStream->Seek(Int64(-1), TSeekOrigin::soCurrent);
      TValueType T = ReadValue();
      Int64 Len = FStream->ReadI32();
      // Checked before the string is allocated, so a damaged length fails here and does not ask
      // for up to 2 GB of memory.
      if (Len < 0 || Len > Remaining()) Error("Invalid stream format: string longer than the stream");
      AnsiString S(size_t(Len), '\0');
      ReadBytes(S.data(), Len);
      return T == vaUTF8String ? sx_name::WideToAnsi(Utf8ToWide(S)) : S;
    }
    case vaWString: {
      // ReadWideString wants to see the type byte itself, so it is given back. The two methods
      // call each other but cannot loop: ReadWideString handles vaWString without coming back
      // here.
      FStream->Seek(Int64(-1), TSeekOrigin::soCurrent);
      return sx_name::WideToAnsi(ReadWideString());
    }
    default: Error("Invalid property value: string expected");
  }
}

WideString TReader::ReadWideString() {
  // UTF-8 text is decoded straight to wide characters and does not pass through the Ansi form,
  // unlike in ReadString. The remaining string types go through ReadString and are widened.
  if (NextValue() != vaWString) return NextValue() == vaUTF8String ? [&] {
    ReadValue();
    Int64 Len = FStream->ReadI32();
    if (Len < 0 || Len > Remaining()) Error("Invalid stream format: string longer than the stream");
    AnsiString S(size_t(Len), '\0');
    ReadBytes(S.data(), Len);
    return Utf8ToWide(S);
  }() : sx_name::AnsiToWide(ReadString());
  ReadValue();
  Int64 Count = FStream->ReadI32();
  // Count is in 16-bit units, two bytes each. As an Int64 it can be doubled without overflow even
  // at 2147483647.
  if (Count < 0 || Count * 2 > Remaining()) Error("Invalid stream format: string longer than the stream");
  WideString W(size_t(Count), u'\0');
  for (auto& C : W) C = char16_t(FStream->ReadU16());
  return W;
}

// False, True, nil and Null are stored as a bare type byte with no text, so their spelling is
// restored here. Boolean enumerations and component references rely on it.
AnsiString TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: Error("Invalid property value: identifier expected");
  }
}

// Reads element names up to an empty one and sets one bit for each: elements 0 and 3 give 1 + 8 =
// 9. An element must lie in 0 to 63 to have a bit, and a repeated name changes nothing.
Int64 TReader::ReadSet(const TTypeInfo* SetType) {
  if (ReadValue() != vaSet) Error("Invalid property value: set expected");
  UInt64 Bits = 0;
  for (;;) {
    AnsiString Name = ReadStr();
    if (Name.empty()) break;
    Integer E = GetEnumValue(SetType ? SetType->CompType : nullptr, Name);
    if (E < 0 || E > 63) Error("Invalid property value: " + Name + " is not an element of " + SetType->Name);
    Bits |= UInt64(1) << E;
  }
  return Int64(Bits);
}

// Walks over one whole value and drops it. ReadProperty uses it to get from the start of a value
// to the next property name.
void TReader::SkipValue() {
  TDepthGuard G(FDepth, MaxObjectNesting, "Lists");
  switch (NextValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: ReadValue(); return;
    case vaList:
      ReadValue();
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: ReadInt64(); return;
    case vaExtended:
    case vaDouble:
    case vaSingle:
    case vaCurrency:
    case vaDate: ReadFloat(); return;
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString: ReadString(); return;
    case vaIdent: ReadIdent(); return;
    case vaSet: ReadSet(nullptr); return;
    case vaBinary: {
      ReadValue();
      Int64 Count = FStream->ReadU32();
      if (Count > Remaining()) Error("Invalid stream format: binary data longer than the stream");
      // Binary data is passed by moving the position; the check above keeps the move within the
      // stream.
      FStream->Seek(Count, TSeekOrigin::soCurrent);
      return;
    }
    case vaCollection:
      ReadValue();
      // Collection items need a loop of their own: unlike a plain list, an item holds pairs of
      // name and value, and an integer may stand in front of it.
      while (!EndOfList()) {
        if (NextValue() == vaInt8 || NextValue() == vaInt16 || NextValue() == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      return;
  }
}

// ---------------------------------------------------------------------------
// TReader: components and properties.

void TReader::ReadSignature() {
  char S[4] = {};
  ReadBytes(S, 4);
  if (std::memcmp(S, Signature, 4) != 0) Error("Invalid stream format");
}

// The prefix is optional. A byte without four leading ones is already the length of the class
// name, so it is given back and the flags stay empty. Otherwise the low three bits are the flags,
// and ffChildPos announces an integer to follow.
void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
  Flags.Clear();
  AChildPos = 0;
  Byte B = 0;
  ReadBytes(&B, 1);
  if ((B & 0xF0) != 0xF0) {
    FStream->Seek(Int64(-1), TSeekOrigin::soCurrent);
    return;
  }
  Flags = TFilerFlags::FromOrdinal(B & 0x07);
  if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
}

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (ReadData && !FPropName.empty() && sx_name::SameText(Name, FPropName)) {
    // Clearing the name tells ReadProperty that the property was taken. It comes before ReadData,
    // since that may read nested properties which use the same field.
    FPropName.clear();
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (!ReadData || FPropName.empty() || !sx_name::SameText(Name, FPropName)) return;
  FPropName.clear();
  if (ReadValue() != vaBinary) Error("Invalid property value: binary data expected for " + Name);
  Int64 Count = FStream->ReadU32();
  if (Count > Remaining()) Error("Invalid stream format: binary data longer than the stream");
  // The block is copied out, so the callback sees its own bytes only. However much of it the
  // callback reads, the main stream already stands behind the block.
  TMemoryStream M;
  if (Count) M.CopyFrom(FStream, Count);
  M.SetPosition(0);
  ReadData(&M);
}

// Expects the vaCollection byte to have been consumed. There is no rollback: the old items go
// first, and an error midway leaves out those not yet reached.
void TReader::ReadCollection(TCollection* Collection) {
  TDepthGuard G(FDepth, MaxObjectNesting, "Collections");
  Collection->BeginUpdate();
  {
    TUpdateGuard Update(*Collection, UpdateBegun);
    // The list is the whole stored state, an empty one too: items the
    // object made for itself go, or a list its user emptied comes back.
    Collection->Clear();
    while (!EndOfList()) {
      TValueType V = NextValue();
      if (V == vaInt8 || V == vaInt16 || V == vaInt32) ReadInteger();  // the item's order, not used
      ReadListBegin();
      // Each item is made first and then filled by ReadProperty, so the items end up in stream
      // order.
      TCollectionItem* Item = Collection->Add();
      while (!EndOfList()) ReadProperty(Item);
      ReadListEnd();
    }
    ReadListEnd();
  }
}

// The stored type decides the type of the Variant, so a date stays a date while single and
// currency become a plain float. A vaNull here cannot be mistaken for the end of a list, because a
// property name came before it.
Variant TReader::ReadVariant() {
  switch (NextValue()) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Null();
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(Integer(ReadInteger()));
    case vaInt64: return Variant(ReadInt64());
    case vaDate: return Variant::FromDate(TDateTime(ReadFloat()));
    case vaExtended:
    case vaSingle:
    case vaDouble:
    case vaCurrency: return Variant(ReadFloat());
    case vaWString: return Variant(ReadWideString());
    case vaString:
    case vaLString:
    case vaUTF8String: return Variant(ReadString());
    default: Error("Invalid variant value"); return Variant();
  }
}

// Reads one name and its value. The name may be a path: for Font.Size the loop first fetches the
// object in Font, then looks up Size in it. Instance stays the starting object, so error messages
// give the full path from there.
void TReader::ReadProperty(TPersistent* Instance) {
  const AnsiString Path = ReadStr();
  // Remembered before any part of the value is consumed, because a failure can leave the position
  // anywhere inside it.
  const Int64 ValueStart = FStream->GetPosition();
  // The value is whole in the stream whatever failed, so a handled error
  // goes back to its start and steps over it.
  auto Handled = [&](const AnsiString& Message) {
    if (!OnError) return false;
    bool H = false;
    OnError(this, Message, H);
    if (!H) return false;
    FPropName.clear();
    FStream->SetPosition(ValueStart);
    SkipValue();
    return true;
  };
  try {
    TPersistent* Obj = Instance;
    size_t Start = 0;
    for (;;) {
      size_t Dot = Path.find('.', Start);
      AnsiString Step = Path.substr(Start, Dot == AnsiString::npos ? AnsiString::npos : Dot - Start);
      const TPropInfo* P = GetPropInfo(Obj, Step);
      if (Dot == AnsiString::npos) {
        if (P) {
          ReadPropValue(Obj, P);
        } else {
          // Not a published property, so the object is asked through DefineProperties, which calls
          // back into DefineProperty with the names it knows. If the name is still set afterwards,
          // nobody took it.
          FPropName = Step;
          Obj->DefineProperties(this);
          if (!FPropName.empty()) {
            FPropName.clear();
            Error("Property " + Step + " does not exist");
          }
        }
        return;
      }
      // Every step before a dot must be a property that already holds an object; reading a path
      // does not create one.
      if (!P || P->Kind() != tkClass) Error("Property " + Step + " does not exist");
      Obj = dynamic_cast<TPersistent*>(P->GetObj(Obj));
      if (!Obj) Error("Property " + Step + " holds no object");
      Start = Dot + 1;
    }
  } catch (const EReadError& E) {
    // This text marks an error reported by a deeper ReadProperty. It goes up unchanged, so the
    // message names the innermost place and OnError is not asked again on each level.
    if (E.Message().rfind("Error reading ", 0) == 0) throw;
    if (Handled(E.Message())) return;
    AnsiString Who = dynamic_cast<TComponent*>(Instance) ? static_cast<TComponent*>(Instance)->GetName()
                                                         : Instance->ClassName();
    throw EReadError("Error reading " + Who + "." + Path + ": " + E.Message());
  } catch (const EClassNotFound&) {
    throw;
  } catch (const Exception& E) {
    if (Handled(E.Message())) return;
    AnsiString Who = dynamic_cast<TComponent*>(Instance) ? static_cast<TComponent*>(Instance)->GetName()
                                                         : Instance->ClassName();
    throw EReadError("Error reading " + Who + "." + Path + ": " + E.Message());
  }
}

void TReader::ReadPropValue(TObject* Instance, const TPropInfo* Prop) {
  // Object properties pass without a setter, since a collection is filled in place. The branches
  // that do assign an object test SetObj themselves.
  if (!Prop->Writable() && Prop->Kind() != tkClass) Error("Property " + Prop->Name + " is read-only");
  auto BadIdent = [&](const AnsiString& Ident) { Error("Invalid property value " + Ident); };
  switch (Prop->Kind()) {
    case tkInteger: {
      // An integer may be stored by name, in which case the IdentToInt of the property's type has
      // to know it.
      if (NextValue() == vaIdent) {
        AnsiString Ident = ReadIdent();
        Integer V = 0;
        if (!Prop->PropType->IdentToInt || !Prop->PropType->IdentToInt(Ident, V)) BadIdent(Ident);
        Prop->SetOrd(Instance, V);
      } else {
        Prop->SetOrd(Instance, ReadInt64());
      }
      return;
    }
    case tkInt64: Prop->SetOrd(Instance, ReadInt64()); return;
    // The cast to Byte keeps characters above 127 from turning into negative ordinals where char
    // is signed.
    case tkChar: Prop->SetOrd(Instance, Byte(ReadChar())); return;
    case tkWChar: {
      WideString W = ReadWideString();
      if (W.size() != 1) Error("Invalid property value: one character expected");
      Prop->SetOrd(Instance, W[0]);
      return;
    }
    case tkEnumeration: {
      AnsiString Ident = ReadIdent();
      Integer V = GetEnumValue(Prop->PropType, Ident);
      if (V < 0) BadIdent(Ident);
      Prop->SetOrd(Instance, V);
      return;
    }
    case tkSet: Prop->SetOrd(Instance, ReadSet(Prop->PropType)); return;
    case tkFloat: Prop->SetFloat(Instance, ReadFloat()); return;
    case tkLString: {
      // OnWideString is offered the text before it is narrowed, but only when it was stored as
      // wide. If it returns false, the property gets the Ansi form as usual.
      if (NextValue() == vaWString && OnWideString) {
        const WideString W = ReadWideString();
        if (!OnWideString(Instance, *Prop, W)) Prop->SetStr(Instance, sx_name::WideToAnsi(W));
        return;
      }
      Prop->SetStr(Instance, ReadString());
      return;
    }
    case tkWString: Prop->SetWStr(Instance, ReadWideString()); return;
    case tkClass: {
      TValueType V = NextValue();
      if (V == vaNil) {
        ReadValue();
        if (!Prop->SetObj) Error("Property " + Prop->Name + " is read-only");
        Prop->SetObj(Instance, nullptr);
      } else if (V == vaCollection) {
        ReadValue();
        auto* C = dynamic_cast<TCollection*>(Prop->GetObj(Instance));
        if (!C) Error("Property " + Prop->Name + " is not a collection");
        ReadCollection(C);
      } else {
        AnsiString Name = ReadIdent();
        if (!Prop->SetObj) Error("Property " + Prop->Name + " is read-only");
        if (!FFixups) Error("Component reference " + Name + " outside a component");
        // The named component may come later in the stream, so only the name is noted here;
        // FixupReferences does the assignment.
        FFixups->push_back({Instance, Prop, Name});
      }
      return;
    }
    case tkVariant: {
      if (!Prop->SetVar) Error("Property " + Prop->Name + " is read-only");
      Prop->SetVar(Instance, ReadVariant());
      return;
    }
    case tkMethod: {
      if (NextValue() == vaNil) {
        ReadValue();
        Prop->SetMeth(Instance, {});
        return;
      }
      AnsiString Name = ReadIdent();
      // The root is asked first and OnFindMethod only when it has no such method. A name neither
      // can resolve is an error, not an empty handler.
      TMethod M = FRoot ? FRoot->MethodAddress(Name) : TMethod{};
      if (!M.Code && OnFindMethod) OnFindMethod(this, Name, M);
      if (!M.Code) Error("Method " + Name + " not found");
      SetMethodProp(Instance, Prop, M);
      return;
    }
    default: Error("Property " + Prop->Name + " cannot be read");
  }
}

// Runs once the whole tree has been read. The first part of a name is compared with the root, a
// name without dots is then sought among the root's components, and last come the global finders.
// An unresolved name is an error.
void TReader::FixupReferences() {
  for (const TFixup& F : *FFixups) {
    TComponent* Found = nullptr;
    AnsiString Rest = F.Name;
    size_t Dot = Rest.find('.');
    AnsiString First = Rest.substr(0, Dot);
    if (FRoot && sx_name::SameText(FRoot->GetName(), First)) Found = FRoot;
    else if (Dot == AnsiString::npos && FRoot) Found = FRoot->FindComponent(First);
    if (!Found) Found = FindGlobalComponent(First);
    // Each pass resolves one more part inside the component found so far. For A.B.C it looks for B
    // in A, then C in B; a part that is missing leaves nil and ends the loop.
    while (Found && Dot != AnsiString::npos) {
      size_t Next = Rest.find('.', Dot + 1);
      Found = Found->FindComponent(Rest.substr(Dot + 1, Next == AnsiString::npos ? AnsiString::npos : Next - Dot - 1));
      Dot = Next;
    }
    if (!Found) Error("Error reading " + F.Prop->Name + ": unresolved reference to component " + F.Name);
    try {
      F.Prop->SetObj(F.Instance, Found);
    } catch (const Exception& E) {
      Error("Error reading " + F.Prop->Name + ": " + E.Message());
    }
  }
  FFixups->clear();
}

// Reads the two lists that TWriter::WriteData writes, in the same order: properties first,
// children after them.
void TReader::ReadDataInner(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  // Children are created under FOwner and ordered in FParent, so both are switched for the child
  // list and put back on either way out. Otherwise later siblings would land under this component.
  TComponent* OldParent = FParent;
  TComponent* OldOwner = FOwner;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  try {
    while (!EndOfList()) ReadComponent(nullptr);
    ReadListEnd();
  } catch (...) {
    FParent = OldParent;
    FOwner = OldOwner;
    throw;
  }
  FParent = OldParent;
  FOwner = OldOwner;
}

void TReader::ReadData(TComponent* Instance) {
  // A list already exists when this is a component inside another one. Its references join that
  // list and wait for the outermost call, as they may point to parts of the tree not yet read.
  if (FFixups) {
    ReadDataInner(Instance);
    return;
  }
  std::vector<TFixup> Fixups;
  FFixups = &Fixups;
  try {
    ReadDataInner(Instance);
    FixupReferences();
  } catch (...) {
    // The list is a local of this call, so the pointer must not outlive it, on failure as little
    // as on success.
    FFixups = nullptr;
    throw;
  }
  FFixups = nullptr;
}

// Reads one component with everything below it. Given none, it creates one of the stored class or,
// with ffInherited, fills the one of that name which the current owner already has.
TComponent* TReader::ReadComponent(TComponent* Component) {
  TDepthGuard G(FDepth, MaxObjectNesting, "Components");
  TFilerFlags Flags;
  Integer Pos = 0;
  ReadPrefix(Flags, Pos);
  const AnsiString ClassName = ReadStr();
  const AnsiString Name = ReadStr();
  TComponent* Result = Component;
  bool Created = false;
  try {
    if (!Result) {
      if (Flags.Contains(ffInherited)) {
        Result = FOwner ? FOwner->FindComponent(Name) : nullptr;
        if (!Result) Error("Ancestor for '" + Name + "' not found");
      } else {
        TClass C = FindClass(ClassName);
        // Checked before creation: the class must descend from TComponent and have a constructor
        // that takes an owner, as CreateComponent is given one.
        if (!C->InheritsFrom(TComponent::StaticClass()) || C->CtorKind() != TCtorKind::Owner)
          Error("Invalid stream format: " + ClassName + " is not a component class");
        Result = CreateComponent(C, FOwner);
        Created = true;
      }
    }
    Result->SetState(csLoading, true);
    // An inherited component was found by its name and keeps it. For the others a refused name is
    // turned into a read error, so that it is reported like other faults of the stream.
    if (!Flags.Contains(ffInherited)) {
      try {
        Result->SetName(Name);
      } catch (const EComponentError& E) {
        Error(E.Message());
      }
    }
    Result->SetState(csReading, true);
    Result->ReadState(this);
    // Only csReading ends here. csLoading stays set, which is what NotifyGlobalLoading looks for
    // when it decides whether to call Loaded.
    Result->SetState(csReading, false);
    if (Flags.Contains(ffChildPos) && FParent) FParent->SetChildOrder(Result, Pos);
    if (FLoaded && std::find(FLoaded->begin(), FLoaded->end(), Result) == FLoaded->end())
      FLoaded->push_back(Result);
  } catch (...) {
    if (Created) {
      // Taken off the list before it is deleted, or a later Loaded call would go to a destroyed
      // object.
      if (FLoaded) std::erase(*FLoaded, Result);
      delete Result;
    } else if (Result) {
      // A component that was there before is not deleted; it only loses the marks, while
      // properties already read keep their new values.
      Result->SetState(csReading, false);
      Result->SetState(csLoading, false);
    }
    throw;
  }
  return Result;
}

// Reads a whole stream into ARoot, or into a new object of the stored class when ARoot is nil. If
// a bracket is open on this level, Loaded waits for NotifyGlobalLoading; otherwise it is called
// before returning. A failed read deletes what it created.
TComponent* TReader::ReadRootComponent(TComponent* ARoot) {
  ReadSignature();
  TFilerFlags Flags;
  Integer Pos = 0;
  ReadPrefix(Flags, Pos);
  const AnsiString ClassName = ReadStr();
  const AnsiString Name = ReadStr();
  TComponent* Result = ARoot;
  bool Created = false;
  if (!Result) {
    TClass C = FindClass(ClassName);
    Result = CreateComponent(C, nullptr);
    Created = true;
  }
  std::vector<TComponent*> LocalLoaded;
  // Must be taken before Level is constructed below: with the counter raised, the caller's bracket
  // no longer matches the current level.
  TLoadingScope* Scope = CurrentScope();
  const bool Global = Scope != nullptr;
  FLoaded = Global ? &Scope->Loaded : &LocalLoaded;
  // Length of the list on entry. Other roots of the same bracket may already have entries, and a
  // failure here must leave those alone.
  const size_t LoadedMark = FLoaded->size();
  // Reads started from inside this one (by a property's reader) are a level
  // deeper: they keep to their own lists.
  struct TReadLevel {
    TReadLevel() { ++RootReadsUnderWay; }
    ~TReadLevel() { --RootReadsUnderWay; }
  } Level;
  // What the root owned before: anything else it owns afterwards was made here.
  std::vector<TComponent*> Before;
  for (Integer i = 0; i < Result->ComponentCount(); ++i) Before.push_back(Result->Components(i));
  try {
    Result->SetState(csLoading, true);
    Result->SetState(csReading, true);
    // A second instance of a described form under the same owner gets the
    // first free name of Name_1, Name_2 …, as the library names it.
    AnsiString Unique = Name;
    // A root created here has no owner and so no rivals for its name; only a root passed in can
    // have one.
    if (TComponent* Owner = Result->Owner(); Owner && !Name.empty()) {
      auto Taken = [&](const AnsiString& N) {
        TComponent* C = Owner->FindComponent(N);
        // The root's own present name does not count as taken, so reading it again does not rename
        // it.
        return C && C != Result;
      };
      for (Integer I = 1; Taken(Unique); ++I) Unique = Name + "_" + std::to_string(I);
    }
    try {
      Result->SetName(Unique);
    } catch (const EComponentError& E) {
      Error(E.Message());
    }
    FRoot = FLookupRoot = FOwner = Result;
    // The root is listed ahead of its children, so its Loaded is the first to run.
    if (std::find(FLoaded->begin(), FLoaded->end(), Result) == FLoaded->end()) FLoaded->push_back(Result);
    Result->ReadState(this);
    Result->SetState(csReading, false);
    if (!Global)
      for (TComponent* C : LocalLoaded) C->Loaded();
  } catch (...) {
    if (Global) FLoaded->resize(std::min(FLoaded->size(), LoadedMark));
    FLoaded = nullptr;
    FRoot = FLookupRoot = FOwner = nullptr;
    if (Created) {
      delete Result;
    } else {
      // Counting down keeps the index valid while deletions shorten the list. Components found in
      // Before belonged to the root already and survive.
      for (Integer i = Result->ComponentCount(); i-- > 0;) {
        TComponent* C = Result->Components(i);
        if (std::find(Before.begin(), Before.end(), C) == Before.end()) delete C;
      }
      for (Integer i = 0; i < Result->ComponentCount(); ++i) {
        // Survivors may have been marked while their inherited content was read, so the marks are
        // cleared on all of them.
        Result->Components(i)->SetState(csLoading, false);
        Result->Components(i)->SetState(csReading, false);
      }
      Result->SetState(csLoading, false);
      Result->SetState(csReading, false);
    }
    throw;
  }
  FLoaded = nullptr;
  return Result;
}

// ---------------------------------------------------------------------------
// TWriter.

void TWriter::WriteValue(TValueType Value) { FStream->WriteU8(Byte(Value)); }
void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }
void TWriter::WriteSignature() { FStream->WriteBuffer(Signature, 4); }

// Without flags no byte is written at all; ReadPrefix recognises that case by the missing 0xF0
// bits.
void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
  if (Flags.Empty()) return;
  FStream->WriteU8(Byte(0xF0 | (Flags.Ordinal() & 0x07)));
  if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

// Picks the smallest type that holds the value: 127 takes one byte after the type, 200 already
// needs vaInt16 with two.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    FStream->WriteU8(Byte(std::int8_t(Value)));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    FStream->WriteI16(SmallInt(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    FStream->WriteI32(Integer(Value));
  } else {
    WriteValue(vaInt64);
    FStream->WriteI64(Value);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
void TWriter::WriteChar(char Value) { WriteString(AnsiString(1, Value)); }

// Floats go out as ten-byte extended, which holds every double exactly, so ReadFloat gets back the
// same number.
void TWriter::WriteFloat(double Value) {
  WriteValue(vaExtended);
  Byte B[10];
  DoubleToExtended(Value, B);
  FStream->WriteBuffer(B, 10);
}

void TWriter::WriteString(const AnsiString& Value) {
  // The short form has a single length byte, so 255 characters still fit and 256 need the 32-bit
  // length.
  if (Value.size() <= 255) {
    WriteValue(vaString);
    FStream->WriteU8(Byte(Value.size()));
  } else {
    if (Value.size() > size_t(INT32_MAX)) throw EWriteError("String too long for the stream");
    WriteValue(vaLString);
    FStream->WriteI32(Integer(Value.size()));
  }
  if (!Value.empty()) FStream->WriteBuffer(Value.data(), Integer(Value.size()));
}

void TWriter::WriteWideString(const WideString& Value) {
  // The length is counted in 16-bit units; half of INT32_MAX keeps the size in bytes within 32
  // bits as well.
  if (Value.size() > size_t(INT32_MAX / 2)) throw EWriteError("String too long for the stream");
  WriteValue(vaWString);
  FStream->WriteI32(Integer(Value.size()));
  for (char16_t C : Value) FStream->WriteU16(C);
}

void TWriter::WriteStr(const AnsiString& Value) {
  // The length must fit in one byte. A longer name is refused, as a cut length would make the
  // reader take the rest of the name for other data.
  if (Value.size() > 255) throw EWriteError("Name longer than 255 characters: " + Value.substr(0, 32) + "...");
  FStream->WriteU8(Byte(Value.size()));
  if (!Value.empty()) FStream->WriteBuffer(Value.data(), Integer(Value.size()));
}

// Counterpart of ReadIdent: the four reserved words, in any case, become a bare type byte, and
// every other identifier is written as text.
void TWriter::WriteIdent(const AnsiString& Ident) {
  if (sx_name::SameText(Ident, "False")) WriteValue(vaFalse);
  else if (sx_name::SameText(Ident, "True")) WriteValue(vaTrue);
  else if (sx_name::SameText(Ident, "nil")) WriteValue(vaNil);
  else if (sx_name::SameText(Ident, "Null")) WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

// FPropPath is empty or ends with a dot: inside Font it holds "Font.", so Size goes out as
// Font.Size, the path ReadProperty takes apart.
void TWriter::WritePropName(const AnsiString& Name) { WriteStr(FPropPath + Name); }

// The name is written here, and WriteData has to follow it with exactly one value. The reader
// expects the next property name or the end mark right behind it.
void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteValue(vaBinary);
  // Collected in memory first, because the size stands ahead of the bytes and is not known until
  // WriteData is done.
  TMemoryStream M;
  WriteData(&M);
  const Int64 Size = M.GetSize();
  if (Size > INT32_MAX) throw EWriteError("Binary property " + Name + " too large");
  FStream->WriteU32(DWORD(Size));
  if (Size) FStream->WriteBuffer(M.Memory(), Integer(Size));
}

// Writes each item as a list of its properties, without an order number in front. A nil collection
// comes out as an empty one.
void TWriter::WriteCollection(TCollection* Collection) {
  WriteValue(vaCollection);
  if (Collection) {
    for (Integer i = 0; i < Collection->Count(); ++i) {
      WriteListBegin();
      const AnsiString Old = FPropPath;
      // The properties of an item are named from the item itself, so the path leading to the
      // collection must not be put before them.
      FPropPath.clear();
      WriteProperties(Collection->Items(i));
      FPropPath = Old;
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// Gives the name FixupReferences can find again. Components of the tree being written go by their
// plain name; one of another owner gets that owner's name in front, such as Data1.Table1. The
// result may be empty, and the property is then not written.
AnsiString TWriter::ComponentRefName(TComponent* Component) {
  if (Component == FLookupRoot) return Component->GetName();
  if (Component->Owner() == FLookupRoot) return Component->GetName();
  if (Component->Owner() && !Component->Owner()->GetName().empty() && !Component->GetName().empty())
    return Component->Owner()->GetName() + "." + Component->GetName();
  return Component->GetName();
}

void TWriter::WriteVariant(const Variant& Value) {
  const TVarType T = VarType(Value);
  // Has to come before the switch, where the mask removes the array bit and an array would pass
  // for a value of its element type.
  if (T & varArray) throw EWriteError("A Variant array cannot be written");
  switch (T & varTypeMask) {
    case varEmpty: WriteValue(vaNil); return;
    case varNull: WriteValue(vaNull); return;
    case varBoolean: WriteBoolean(Value.AsBoolean()); return;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: WriteInteger(Value.AsInt64()); return;
    case varSingle:
    case varDouble:
    case varCurrency: WriteFloat(Value.AsDouble()); return;
    case varDate: {
      // The float with the date's own value type, so that it reads back as a date.
      WriteValue(vaDate);
      FStream->WriteDouble(Value.AsDouble());
      return;
    }
    case varOleStr: WriteWideString(Value.AsWideString()); return;
    default: WriteString(VarToStr(Value)); return;
  }
}

// Writes the published properties first and those from DefineProperties after them, without an end
// mark, which is left to the caller. The depth limit also stops objects whose properties lead back
// to themselves.
void TWriter::WriteProperties(TPersistent* Instance) {
  if (++FDepth > MaxObjectNesting) {
    --FDepth;
    throw EWriteError("Objects nested too deeply (a property cycle?) at " + FPropPath);
  }
  try {
    for (const TPropInfo* P : Instance->ClassType()->Properties())
      if (P->Writable() && P->IsStored(Instance)) WriteProperty(Instance, P);
    Instance->DefineProperties(this);
  } catch (...) {
    --FDepth;
    throw;
  }
  --FDepth;
}

// Writes name and value, or nothing when the value is the default or is empty. The reader does not
// touch a property that is absent, so the object then keeps what it was created with.
void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* P) {
  // A property declared without a default never matches, so its ordinal value is not dropped by
  // this test.
  auto IsDefaultOrd = [&](Int64 V) { return P->Default != TPropInfo::NoDefault && V == P->Default; };
  switch (P->Kind()) {
    case tkInteger: {
      Int64 V = P->GetOrd(Instance);
      if (IsDefaultOrd(V)) return;
      WritePropName(P->Name);
      AnsiString Ident;
      if (P->PropType->IntToIdent && P->PropType->IntToIdent(Integer(V), Ident)) WriteIdent(Ident);
      else WriteInteger(V);
      return;
    }
    case tkChar: {
      Int64 V = P->GetOrd(Instance);
      if (IsDefaultOrd(V)) return;
      WritePropName(P->Name);
      WriteChar(char(V));
      return;
    }
    case tkWChar: {
      Int64 V = P->GetOrd(Instance);
      if (IsDefaultOrd(V)) return;
      WritePropName(P->Name);
      WriteWideString(WideString(1, char16_t(V)));
      return;
    }
    case tkEnumeration: {
      Int64 V = P->GetOrd(Instance);
      if (IsDefaultOrd(V)) return;
      WritePropName(P->Name);
      WriteIdent(GetEnumName(P->PropType, V));
      return;
    }
    case tkSet: {
      Int64 V = P->GetOrd(Instance);
      if (IsDefaultOrd(V)) return;
      WritePropName(P->Name);
      WriteValue(vaSet);
      for (int i = 0; i < 64; ++i) {
        if (!((UInt64(V) >> i) & 1)) continue;
        AnsiString N = GetEnumName(P->PropType->CompType, i);
        // The stream holds elements by name only, so one without a name could not be read back.
        if (N.empty()) throw EWriteError("Set " + P->Name + " holds element " + std::to_string(i) + " without a name");
        WriteStr(N);
      }
      // The empty name is the end mark ReadSet waits for.
      WriteStr("");
      return;
    }
    case tkInt64: {
      Int64 V = P->GetOrd(Instance);
      if (V == 0 || IsDefaultOrd(V)) return;
      WritePropName(P->Name);
      WriteInteger(V);
      return;
    }
    case tkFloat: {
      double V = P->GetFloat(Instance);
      if (V == 0) return;
      WritePropName(P->Name);
      WriteFloat(V);
      return;
    }
    case tkLString: {
      AnsiString V = P->GetStr(Instance);
      if (V.empty()) return;
      WritePropName(P->Name);
      WriteString(V);
      return;
    }
    case tkWString: {
      WideString V = P->GetWStr(Instance);
      if (V.empty()) return;
      WritePropName(P->Name);
      WriteWideString(V);
      return;
    }
    case tkClass: {
      TObject* V = P->GetObj(Instance);
      if (!V) return;
      auto* Comp = dynamic_cast<TComponent*>(V);
      // A component that stands for itself is written as a reference by name. A csSubComponent is
      // part of its holder, so its properties are written under the path like those of any other
      // persistent object.
      if (Comp && !Comp->ComponentStyle().Contains(csSubComponent)) {
        AnsiString Name = ComponentRefName(Comp);
        if (Name.empty()) return;
        WritePropName(P->Name);
        WriteIdent(Name);
      } else if (auto* Coll = dynamic_cast<TCollection*>(V)) {
        WritePropName(P->Name);
        WriteCollection(Coll);
      } else if (auto* Pers = dynamic_cast<TPersistent*>(V)) {
        const AnsiString Old = FPropPath;
        // Nothing is written for the object as such; its properties follow one by one with the
        // longer path. The old path comes back on either way out, or later properties would carry
        // this prefix.
        FPropPath += P->Name + ".";
        try {
          WriteProperties(Pers);
        } catch (...) {
          FPropPath = Old;
          throw;
        }
        FPropPath = Old;
      }
      return;
    }
    case tkVariant: {
      Variant V;
      P->GetVar(Instance, V);
      if (VarIsEmpty(V)) return;
      WritePropName(P->Name);
      WriteVariant(V);
      return;
    }
    case tkMethod: {
      TMethod M = P->GetMeth(Instance);
      if (!M.Code) return;
      // The lookup root names the method if it can; otherwise the object the handler belongs to is
      // asked.
      AnsiString Name = FLookupRoot ? FLookupRoot->MethodName(M) : AnsiString();
      if (Name.empty() && M.Data) Name = M.Data->MethodName(M);
      if (Name.empty()) return;  // a handler set in code, not one a stream can name
      WritePropName(P->Name);
      WriteIdent(Name);
      return;
    }
    default: return;
  }
}

void TWriter::WriteComponent(TComponent* Component) {
  if (++FDepth > MaxObjectNesting) {
    --FDepth;
    throw EWriteError("Components nested too deeply");
  }
  // The earlier state is kept and restored, so a component that was already marked as being
  // written stays marked afterwards.
  const bool Was = Component->ComponentState().Contains(csWriting);
  Component->SetState(csWriting, true);
  try {
    // An empty prefix puts nothing into the stream, so the class name comes directly after the
    // signature or the previous item.
    WritePrefix({}, 0);
    WriteStr(Component->ClassName());
    WriteStr(Component->GetName());
    Component->WriteState(this);
  } catch (...) {
    Component->SetState(csWriting, Was);
    --FDepth;
    throw;
  }
  Component->SetState(csWriting, Was);
  --FDepth;
}

// Both end marks are needed even with no properties and no children: two null bytes in a row are a
// complete, empty body.
void TWriter::WriteData(TComponent* Instance) {
  WriteProperties(Instance);
  WriteListEnd();
  Instance->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
  WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent* ARoot) {
  WriteSignature();
  // Set before anything is written, since ComponentRefName, the naming of methods and GetChildren
  // all depend on the root.
  FRoot = FLookupRoot = ARoot;
  WriteComponent(ARoot);
}
