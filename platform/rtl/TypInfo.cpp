/*
 * Reads and writes an object's published properties by name, as typed values or as text, through
 * descriptors that its class declares. A TClassInfo builds its property list on first use from the
 * parent's list plus its own declarations, and property lookups by name or path end in that list.
 * The functions that take a name mostly resolve it with Need and pass the descriptor on, and the
 * property's kind or the accessors it has decide how the value travels. The text functions work on
 * top of this, using the name lists and identifier callbacks held in TTypeInfo. Bad names, kinds
 * and values are reported as EPropertyError.
 */
#include "platform/rtl/TypInfo.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

#include "platform/rtl/Component.h"
#include "platform/rtl/ObjectModel_p.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------
// Type information.

TTypeInfo TTypeInfo::MakeEnum(const char* Name, const char* Names) {
  // Splits the comma-separated list into names whose index is the ordinal: "False, True" puts
  // False at 0 and True at 1. Text from '=' on is cut, so only the name is kept.
  TTypeInfo I;
  I.Kind = tkEnumeration;
  I.Name = Name;
  AnsiString Item;
  // Stores even an empty item, which keeps later positions in step: "A,,B" gives B index 2.
  auto Flush = [&] {
    auto Eq = Item.find('=');
    if (Eq != AnsiString::npos) Item.erase(Eq);
    I.EnumNames.push_back(sx_name::Trim(Item));
    Item.clear();
  };
  for (const char* P = Names; *P; ++P) {
    if (*P == ',') Flush();
    else Item += *P;
  }
  // The last name has no comma behind it and needs its own flush. The test keeps an empty list or
  // a trailing comma from adding a blank name.
  if (!sx_name::Trim(Item).empty()) Flush();
  return I;
}

namespace {
TTypeInfo MakeSimple(TTypeKind Kind, const char* Name) {
  TTypeInfo I;
  I.Kind = Kind;
  I.Name = Name;
  return I;
}
}  // namespace

const TTypeInfo* BooleanTypeInfo() {
  // A function-local static is built on the first call, under the language's own guard against
  // concurrent initialisation. Other static initialisers can therefore call this in any order, and
  // the returned address stays the same. The functions below work the same way.
  static const TTypeInfo I = TTypeInfo::MakeEnum("Boolean", "False, True");
  return &I;
}
const TTypeInfo* CharTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkChar, "Char");
  return &I;
}
const TTypeInfo* WideCharTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkWChar, "WideChar");
  return &I;
}
const TTypeInfo* IntegerTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkInteger, "Integer");
  return &I;
}
const TTypeInfo* Int64TypeInfo() {
  static const TTypeInfo I = MakeSimple(tkInt64, "Int64");
  return &I;
}
const TTypeInfo* DoubleTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkFloat, "Double");
  return &I;
}
const TTypeInfo* AnsiStringTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkLString, "AnsiString");
  return &I;
}
const TTypeInfo* WideStringTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkWString, "WideString");
  return &I;
}

const TTypeInfo* VariantTypeInfo() {
  static const TTypeInfo I = MakeSimple(tkVariant, "Variant");
  return &I;
}

void GetVariantProp(TObject* Instance, const TPropInfo* Prop, Variant& Value) {
  if (Prop->Kind() != tkVariant) throw EPropertyError("Property " + Prop->Name + " is not a Variant");
  Prop->GetVar(Instance, Value);
}

void SetVariantProp(TObject* Instance, const TPropInfo* Prop, const Variant& Value) {
  if (Prop->Kind() != tkVariant) throw EPropertyError("Property " + Prop->Name + " is not a Variant");
  // A missing setter is what marks a property as read-only; the other setters in this unit follow
  // the same rule.
  if (!Prop->SetVar) throw EPropertyError("Property " + Prop->Name + " is read-only");
  Prop->SetVar(Instance, Value);
}

namespace {
std::mutex& IntConstsLock() {
  // Local static so that the mutex exists even when a registration runs during static
  // initialisation.
  static std::mutex M;
  return M;
}
}  // namespace

void RegisterIntegerConsts(const TTypeInfo* IntType, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  // A null type is ignored. Registering again for the same type replaces both callbacks.
  if (!IntType) return;
  std::lock_guard<std::mutex> L(IntConstsLock());
  auto* T = const_cast<TTypeInfo*>(IntType);
  T->IdentToInt = IdentToInt;
  T->IntToIdent = IntToIdent;
}

// Swaps the property's descriptor for a more specific one of the same kind, for instance one from
// NamedIntegerTypeInfo in place of plain Integer. That is how a property gains identifiers in its
// text form.
TPropBuilder& TPropBuilder::Type(const TTypeInfo* Info) {
  // A different kind would route the value through the wrong accessors.
  if (!Info || !FProp.PropType || Info->Kind != FProp.PropType->Kind)
    throw EPropertyError("Property " + FProp.Name + " cannot take type " + (Info ? Info->Name : AnsiString("nil")));
  FProp.PropType = Info;
  return *this;
}

// ---------------------------------------------------------------------------
// Class information.

TClassInfo::TClassInfo(const char* AName, TClass AParent, TCtorKind ACtor, TFactory AFactory,
                       TDeclare ADeclare)
    : FName(AName), FParent(AParent), FCtor(ACtor), FFactory(AFactory), FDeclare(ADeclare) {
  // Only the descriptor of the class itself is filled here. The declare function is just stored
  // and runs later, in EnsureBuilt.
  FTypeInfo.Kind = tkClass;
  FTypeInfo.Name = FName;
  FTypeInfo.ClassType = this;
}

// A class counts as inheriting from itself. A null AClass answers false, since the loop ends
// before null is ever compared.
bool TClassInfo::InheritsFrom(TClass AClass) const {
  for (TClass C = this; C; C = C->FParent)
    if (C == AClass) return true;
  return false;
}

// Callers never receive null: a class without a constructor kind or factory, and a factory that
// returns null, both end in the exception.
TObject* TClassInfo::Create(void* Arg) const {
  TObject* O = (FCtor == TCtorKind::None || !FFactory) ? nullptr : FFactory(Arg);
  if (!O) throw EInvalidOperation("Cannot create an instance of class " + FName);
  return O;
}

// Builds the tables once, with concurrent first callers waiting for the one that builds. The
// parent's Properties call builds the ancestors first. A declare function must not ask for this
// class's own Properties or FindProperty, because that would re-enter the same once flag.
void TClassInfo::EnsureBuilt() const {
  std::call_once(FBuilt, [this] {
    auto* Self = const_cast<TClassInfo*>(this);
    if (FParent) FProps = FParent->Properties();
    if (FDeclare) FDeclare(*Self);
    // Hidden names go before the class's own properties are merged, so a class can hide an
    // inherited property and still declare a new one under that name. The other order would erase
    // the new one too.
    for (const AnsiString& Name : FHidden)
      std::erase_if(FProps, [&](const TPropInfo* P) { return sx_name::SameText(P->Name, Name); });
    // A redeclared property takes over the inherited slot, so the order holds: inherited A, B with
    // own B, C gives A, own B, C. The list holds plain pointers; FOwnProps of the declaring class
    // owns the descriptors, and descendants share them.
    for (auto& Own : FOwnProps) {
      auto Same = std::find_if(FProps.begin(), FProps.end(), [&](const TPropInfo* P) {
        return sx_name::SameText(P->Name, Own->Name);
      });
      if (Same != FProps.end()) *Same = Own.get();
      else FProps.push_back(Own.get());
    }
  });
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  EnsureBuilt();
  return FProps;
}

const TPropInfo* TClassInfo::FindProperty(const AnsiString& Name) const {
  // Inherited properties are already in the merged list, so no walk up the parents is needed here.
  for (const TPropInfo* P : Properties())
    if (sx_name::SameText(P->Name, Name)) return P;
  return nullptr;
}

const TMethodEntry* TClassInfo::FindMethod(const AnsiString& Name) const {
  // Methods are not merged like properties, so the search climbs from this class to the root and a
  // descendant's entry wins over an inherited one of the same name. EnsureBuilt comes first
  // because the declare function is what fills FMethods.
  for (TClass C = this; C; C = C->FParent) {
    C->EnsureBuilt();
    for (const TMethodEntry& M : C->FMethods)
      if (sx_name::SameText(M.Name, Name)) return &M;
  }
  return nullptr;
}

const TMethodEntry* TClassInfo::FindMethod(TMethodCode Code) const {
  // A null code stands for "no handler" and must not match an entry.
  if (!Code) return nullptr;
  for (TClass C = this; C; C = C->FParent) {
    C->EnsureBuilt();
    for (const TMethodEntry& M : C->FMethods)
      if (M.Code == Code) return &M;
  }
  return nullptr;
}

// Meant to be called while the declare function runs: EnsureBuilt merges FOwnProps right after it,
// and a later addition would not reach the finished list. Only this class's own names are checked
// for duplicates, since redeclaring an inherited name is the way to override it.
TPropInfo& TClassInfo::AddProperty(const AnsiString& Name, const TTypeInfo* Type) {
  for (auto& P : FOwnProps)
    if (sx_name::SameText(P->Name, Name)) throw EPropertyError("Property " + Name + " declared twice in " + FName);
  // Held by unique_ptr so that the returned reference and the pointers in FProps survive growth of
  // the vector.
  FOwnProps.push_back(std::make_unique<TPropInfo>());
  TPropInfo& P = *FOwnProps.back();
  P.Name = Name;
  P.PropType = Type;
  P.Declarer = this;
  return P;
}

void TClassInfo::HideProperty(const AnsiString& Name) {
  // The parent's finished list is consulted, so a misspelt name fails here instead of hiding
  // nothing.
  if (!FParent || !FParent->FindProperty(Name))
    throw EPropertyError("Property " + Name + " hidden but not inherited in " + FName);
  FHidden.push_back(Name);
}

// Names are not checked for duplicates; FindMethod answers the entry added first.
void TClassInfo::AddMethod(TMethodEntry Entry) { FMethods.push_back(std::move(Entry)); }

// ---------------------------------------------------------------------------
// TObject's class-reference half.

TClass TObject::StaticClass() {
  // The root of the class tree: with no parent, the walks up the ancestors end here, and with no
  // declare function its property list is empty.
  static const TClassInfo Info("TObject", nullptr, TCtorKind::Plain,
                               [](void*) -> TObject* { return new TObject(); }, nullptr);
  return &Info;
}
AnsiString TObject::ClassName() const { return ClassType()->ClassName(); }
TClass TObject::ClassParent() const { return ClassType()->ClassParent(); }
bool TObject::InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }

TMethod TObject::MethodAddress(const AnsiString& Name) const {
  const TMethodEntry* E = ClassType()->FindMethod(Name);
  // An unknown name gives an empty TMethod, so callers test Code. Otherwise the signature travels
  // with the code pointer, which lets SetMethodProp compare parameter lists.
  if (!E) return {};
  return {const_cast<TObject*>(this), E->Code, E->Signature};
}

AnsiString TObject::MethodName(const TMethod& Method) const {
  // Looks only at the code pointer and this object's class; Method.Data plays no part, so the
  // caller must pick the right object to ask.
  const TMethodEntry* E = ClassType()->FindMethod(Method.Code);
  return E ? E->Name : AnsiString();
}

// ---------------------------------------------------------------------------
// Property access.

const TPropInfo* GetPropInfo(TClass AClass, const AnsiString& Name) {
  return AClass ? AClass->FindProperty(Name) : nullptr;
}
const TPropInfo* GetPropInfo(const TObject* Instance, const AnsiString& Name) {
  return Instance ? GetPropInfo(Instance->ClassType(), Name) : nullptr;
}
bool IsPublishedProp(TClass AClass, const AnsiString& Name) { return GetPropInfo(AClass, Name) != nullptr; }
bool IsPublishedProp(const TObject* Instance, const AnsiString& Name) {
  return GetPropInfo(Instance, Name) != nullptr;
}

namespace {
// The throwing counterpart of GetPropInfo, which answers null for a missing object or property.
// The functions that take a name use it and can rely on a valid descriptor.
const TPropInfo* Need(const TObject* Instance, const AnsiString& Name) {
  if (!Instance) throw EPropertyError("Property " + Name + " read from a nil object");
  const TPropInfo* P = GetPropInfo(Instance, Name);
  if (!P) throw EPropertyError("Property " + Name + " does not exist");
  return P;
}
[[noreturn]] void WrongKind(const TPropInfo* P, const char* Want) {
  throw EPropertyError("Property " + P->Name + " is not " + Want);
}
[[noreturn]] void ReadOnly(const TPropInfo* P) { throw EPropertyError("Property " + P->Name + " is read-only"); }
}  // namespace

TTypeKind PropType(const TObject* Instance, const AnsiString& Name) { return Need(Instance, Name)->Kind(); }

std::vector<const TPropInfo*> GetPropList(TClass AClass) {
  // Sorts a copy, because the class's own list keeps declaration order for its other users.
  std::vector<const TPropInfo*> L = AClass ? AClass->Properties() : std::vector<const TPropInfo*>{};
  std::stable_sort(L.begin(), L.end(),
                   [](const TPropInfo* A, const TPropInfo* B) { return sx_name::CompareText(A->Name, B->Name) < 0; });
  return L;
}
std::vector<const TPropInfo*> GetPropList(TClass AClass, TTypeKinds Kinds) {
  auto L = GetPropList(AClass);
  std::erase_if(L, [&](const TPropInfo* P) { return !Kinds.Contains(P->Kind()); });
  return L;
}

Int64 GetOrdProp(TObject* Instance, const TPropInfo* Prop) {
  if (Prop->GetOrd) return Prop->GetOrd(Instance);
  // An object property answers its pointer as a number; SetOrdProp turns such a number back into a
  // pointer.
  if (Prop->GetObj) return Int64(reinterpret_cast<std::intptr_t>(Prop->GetObj(Instance)));
  WrongKind(Prop, "ordinal");
}
void SetOrdProp(TObject* Instance, const TPropInfo* Prop, Int64 Value) {
  if (Prop->Kind() == tkClass) {
    if (!Prop->SetObj) ReadOnly(Prop);
    Prop->SetObj(Instance, reinterpret_cast<TObject*>(std::intptr_t(Value)));
    return;
  }
  // Having a getter shows that the property is of an ordinal kind, which separates "wrong kind"
  // from "read-only" in the errors. The float, object and event setters use the same pair of
  // tests.
  if (!Prop->GetOrd) WrongKind(Prop, "ordinal");
  if (!Prop->SetOrd) ReadOnly(Prop);
  Prop->SetOrd(Instance, Value);
}
Int64 GetOrdProp(TObject* Instance, const AnsiString& Name) { return GetOrdProp(Instance, Need(Instance, Name)); }
void SetOrdProp(TObject* Instance, const AnsiString& Name, Int64 Value) {
  SetOrdProp(Instance, Need(Instance, Name), Value);
}
// Ordinal accessors already carry Int64, so the 64-bit functions need no path of their own.
Int64 GetInt64Prop(TObject* Instance, const AnsiString& Name) { return GetOrdProp(Instance, Name); }
void SetInt64Prop(TObject* Instance, const AnsiString& Name, Int64 Value) { SetOrdProp(Instance, Name, Value); }

AnsiString GetEnumProp(TObject* Instance, const AnsiString& Name) {
  const TPropInfo* P = Need(Instance, Name);
  if (P->Kind() != tkEnumeration) WrongKind(P, "an enumeration");
  return GetEnumName(P->PropType, GetOrdProp(Instance, P));
}
void SetEnumProp(TObject* Instance, const AnsiString& Name, const AnsiString& Value) {
  const TPropInfo* P = Need(Instance, Name);
  if (P->Kind() != tkEnumeration) WrongKind(P, "an enumeration");
  Integer V = GetEnumValue(P->PropType, Value);
  // GetEnumValue answers -1 for an unknown name, which must not reach the property as an ordinal.
  if (V < 0) throw EPropertyError("Invalid property element: " + Value);
  SetOrdProp(Instance, P, V);
}
AnsiString GetSetProp(TObject* Instance, const AnsiString& Name, bool Brackets) {
  const TPropInfo* P = Need(Instance, Name);
  if (P->Kind() != tkSet) WrongKind(P, "a set");
  return SetToString(P->PropType, GetOrdProp(Instance, P), Brackets);
}
void SetSetProp(TObject* Instance, const AnsiString& Name, const AnsiString& Value) {
  const TPropInfo* P = Need(Instance, Name);
  if (P->Kind() != tkSet) WrongKind(P, "a set");
  SetOrdProp(Instance, P, StringToSet(P->PropType, Value));
}

double GetFloatProp(TObject* Instance, const TPropInfo* Prop) {
  if (!Prop->GetFloat) WrongKind(Prop, "a float");
  return Prop->GetFloat(Instance);
}
void SetFloatProp(TObject* Instance, const TPropInfo* Prop, double Value) {
  if (!Prop->GetFloat) WrongKind(Prop, "a float");
  if (!Prop->SetFloat) ReadOnly(Prop);
  Prop->SetFloat(Instance, Value);
}
double GetFloatProp(TObject* Instance, const AnsiString& Name) { return GetFloatProp(Instance, Need(Instance, Name)); }
void SetFloatProp(TObject* Instance, const AnsiString& Name, double Value) {
  SetFloatProp(Instance, Need(Instance, Name), Value);
}

AnsiString GetStrProp(TObject* Instance, const TPropInfo* Prop) {
  switch (Prop->Kind()) {
    case tkLString: return Prop->GetStr(Instance);
    case tkWString: return sx_name::WideToAnsi(Prop->GetWStr(Instance));
    // Character kinds are kept as ordinals and become a string of length one, so ordinal 0 gives
    // one null character and not an empty string.
    case tkChar: return AnsiString(1, char(Prop->GetOrd(Instance)));
    case tkWChar: return sx_name::WideToAnsi(WideString(1, char16_t(Prop->GetOrd(Instance))));
    default: WrongKind(Prop, "a string");
  }
}
void SetStrProp(TObject* Instance, const TPropInfo* Prop, const AnsiString& Value) {
  // Tested before the kind, so a read-only property that is no string reports "read-only".
  if (!Prop->Writable()) ReadOnly(Prop);
  switch (Prop->Kind()) {
    case tkLString: Prop->SetStr(Instance, Value); return;
    case tkWString: Prop->SetWStr(Instance, sx_name::AnsiToWide(Value)); return;
    // Only the first character counts, and empty text stores 0. The Byte cast keeps high
    // characters positive: 0xE9 is stored as 233, where a signed char would give -23.
    case tkChar: Prop->SetOrd(Instance, Value.empty() ? 0 : Byte(Value[0])); return;
    case tkWChar: {
      WideString W = sx_name::AnsiToWide(Value);
      Prop->SetOrd(Instance, W.empty() ? 0 : W[0]);
      return;
    }
    default: WrongKind(Prop, "a string");
  }
}
AnsiString GetStrProp(TObject* Instance, const AnsiString& Name) { return GetStrProp(Instance, Need(Instance, Name)); }
void SetStrProp(TObject* Instance, const AnsiString& Name, const AnsiString& Value) {
  SetStrProp(Instance, Need(Instance, Name), Value);
}
WideString GetWideStrProp(TObject* Instance, const TPropInfo* Prop) {
  // Wide kinds are read directly, with no detour through AnsiString. The remaining kinds go
  // through GetStrProp, which also rejects those that are not text.
  if (Prop->Kind() == tkWString) return Prop->GetWStr(Instance);
  if (Prop->Kind() == tkWChar) return WideString(1, char16_t(Prop->GetOrd(Instance)));
  return sx_name::AnsiToWide(GetStrProp(Instance, Prop));
}
void SetWideStrProp(TObject* Instance, const TPropInfo* Prop, const WideString& Value) {
  if (Prop->Kind() == tkWString) {
    if (!Prop->SetWStr) ReadOnly(Prop);
    Prop->SetWStr(Instance, Value);
    return;
  }
  if (Prop->Kind() == tkWChar) {
    if (!Prop->SetOrd) ReadOnly(Prop);
    Prop->SetOrd(Instance, Value.empty() ? 0 : Value[0]);
    return;
  }
  SetStrProp(Instance, Prop, sx_name::WideToAnsi(Value));
}

TObject* GetObjectProp(TObject* Instance, const TPropInfo* Prop) {
  if (!Prop->GetObj) WrongKind(Prop, "an object");
  return Prop->GetObj(Instance);
}
void SetObjectProp(TObject* Instance, const TPropInfo* Prop, TObject* Value) {
  if (!Prop->GetObj) WrongKind(Prop, "an object");
  if (!Prop->SetObj) ReadOnly(Prop);
  Prop->SetObj(Instance, Value);
}
TObject* GetObjectProp(TObject* Instance, const AnsiString& Name) { return GetObjectProp(Instance, Need(Instance, Name)); }
void SetObjectProp(TObject* Instance, const AnsiString& Name, TObject* Value) {
  SetObjectProp(Instance, Need(Instance, Name), Value);
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* Prop) {
  if (!Prop->GetMeth) WrongKind(Prop, "an event");
  return Prop->GetMeth(Instance);
}
void SetMethodProp(TObject* Instance, const TPropInfo* Prop, const TMethod& Value) {
  if (!Prop->GetMeth) WrongKind(Prop, "an event");
  if (!Prop->SetMeth) ReadOnly(Prop);
  // The signatures are compared by content before anything is stored, since the event would later
  // call the handler with its own parameter list. A handler without a signature is refused; a null
  // Code skips the test because it clears the event.
  if (Value.Code && (!Value.Signature || *Value.Signature != *Prop->PropType->Signature))
    throw EPropertyError("Handler for " + Prop->Name + " has the wrong parameter list");
  Prop->SetMeth(Instance, Value);
}
TMethod GetMethodProp(TObject* Instance, const AnsiString& Name) { return GetMethodProp(Instance, Need(Instance, Name)); }
void SetMethodProp(TObject* Instance, const AnsiString& Name, const TMethod& Value) {
  SetMethodProp(Instance, Need(Instance, Name), Value);
}

// ---------------------------------------------------------------------------
// Enum and set text.

AnsiString GetEnumName(const TTypeInfo* Type, Int64 Value) {
  if (!Type) return {};
  // An ordinal outside the name list gives empty text, while a type that is no enumeration gives
  // the decimal number.
  if (Type->Kind == tkEnumeration) {
    if (Value >= 0 && Value < Int64(Type->EnumNames.size())) return Type->EnumNames[size_t(Value)];
    return {};
  }
  return std::to_string(Value);
}

Integer GetEnumValue(const TTypeInfo* Type, const AnsiString& Name) {
  if (!Type || Type->Kind != tkEnumeration) return -1;
  // The index of the name is its ordinal; -1 covers both an unknown name and a type that is no
  // enumeration.
  for (size_t i = 0; i < Type->EnumNames.size(); ++i)
    if (sx_name::SameText(Type->EnumNames[i], Name)) return Integer(i);
  return -1;
}

AnsiString SetToString(const TTypeInfo* SetType, Int64 Value, bool Brackets) {
  AnsiString S;
  const TTypeInfo* Comp = SetType ? SetType->CompType : nullptr;
  // Bit i stands for element i: with names a, b, c the value 5 has bits 0 and 2 set and gives
  // "a,c", or "[a,c]" with brackets. The shift is done unsigned so that bit 63 is handled like the
  // rest.
  for (int i = 0; i < 64; ++i) {
    if (!((std::uint64_t(Value) >> i) & 1)) continue;
    if (!S.empty()) S += ',';
    AnsiString N = GetEnumName(Comp, i);
    // An element without a name is written as its number, so it still shows in the text.
    S += N.empty() ? std::to_string(i) : N;
  }
  return Brackets ? "[" + S + "]" : S;
}

Int64 StringToSet(const TTypeInfo* SetType, const AnsiString& Value) {
  AnsiString V = sx_name::Trim(Value);
  // The brackets are optional, and each is removed on its own.
  if (!V.empty() && V.front() == '[') V.erase(0, 1);
  if (!V.empty() && V.back() == ']') V.pop_back();
  std::uint64_t Bits = 0;
  size_t Start = 0;
  // The bound includes the size, so empty text or a trailing comma still gets a last pass with an
  // empty name, which ends the loop quietly. "[a, c]" sets bits 0 and 2 and returns 5; "[]"
  // returns 0.
  while (Start <= V.size()) {
    size_t Comma = V.find(',', Start);
    AnsiString Name = sx_name::Trim(V.substr(Start, Comma == AnsiString::npos ? AnsiString::npos : Comma - Start));
    if (!Name.empty()) {
      Integer E = GetEnumValue(SetType ? SetType->CompType : nullptr, Name);
      // The mask has 64 bits, and shifting by more than 63 would be undefined.
      if (E < 0 || E > 63) throw EPropertyError("Invalid property element: " + Name);
      Bits |= std::uint64_t(1) << E;
    } else if (Comma != AnsiString::npos) {
      // An empty name is refused only when a comma follows it: "a,,b" and ",a" fail, "a," passes.
      throw EPropertyError("Invalid property element: empty name in set");
    }
    if (Comma == AnsiString::npos) break;
    Start = Comma + 1;
  }
  return Int64(Bits);
}

// ---------------------------------------------------------------------------
// Paths and text values.

std::pair<TObject*, const TPropInfo*> ResolvePropPath(TObject* Instance, const AnsiString& Path) {
  // Walks a dotted path: for "A.B" it finds A on Instance, follows the object it holds and returns
  // that object with the descriptor of B. Callers must use the returned object with the
  // descriptor, not Instance.
  TObject* Obj = Instance;
  size_t Start = 0;
  for (;;) {
    size_t Dot = Path.find('.', Start);
    AnsiString Step = Path.substr(Start, Dot == AnsiString::npos ? AnsiString::npos : Dot - Start);
    const TPropInfo* P = Need(Obj, Step);
    // The last property is returned without being read, so it may hold null; a null object on the
    // way there raises an error.
    if (Dot == AnsiString::npos) return {Obj, P};
    if (P->Kind() != tkClass) throw EPropertyError("Property " + Step + " is not an object");
    Obj = P->GetObj(Obj);
    if (!Obj) throw EPropertyError("Property " + Step + " holds no object");
    Start = Dot + 1;
  }
}

AnsiString FloatToPropText(double V) {
  char Buf[64];
  // Without a format or precision, to_chars writes the shortest text that reads back to the same
  // double, which fits easily in the buffer.
  auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
  AnsiString S(Buf, R.ptr);
  // 3.0 comes out as "3" and becomes "3.0". Text with an exponent is left alone, as are "inf" and
  // "nan", which the 'n' in the search set catches.
  if (S.find_first_of(".eEn") == AnsiString::npos) S += ".0";  // stays a float when read back
  return S;
}

AnsiString GetPropText(TObject* Instance, const AnsiString& Path) {
  auto [Obj, P] = ResolvePropPath(Instance, Path);
  switch (P->Kind()) {
    case tkInteger: {
      Int64 V = P->GetOrd(Obj);
      AnsiString Ident;
      // The callback answers false for a value that has no identifier, and the number is written
      // instead.
      if (P->PropType->IntToIdent && P->PropType->IntToIdent(Integer(V), Ident)) return Ident;
      return std::to_string(V);
    }
    case tkInt64: return std::to_string(P->GetOrd(Obj));
    case tkEnumeration: return GetEnumName(P->PropType, P->GetOrd(Obj));
    // Turns "a,c" into "[a, c]"; StringToSet trims each name, so the added spaces do no harm when
    // read back.
    case tkSet: return "[" + sx_name::Replace(SetToString(P->PropType, P->GetOrd(Obj)), ",", ", ") + "]";
    case tkFloat: return FloatToPropText(P->GetFloat(Obj));
    case tkChar:
    case tkWChar:
    case tkLString:
    case tkWString: return GetStrProp(Obj, P);
    case tkClass: {
      // An object is written as its component name. Null, or an object that is not a component,
      // gives empty text.
      auto* C = dynamic_cast<TComponent*>(P->GetObj(Obj));
      return C ? C->GetName() : AnsiString();
    }
    case tkMethod: {
      TMethod M = P->GetMeth(Obj);
      // The name is looked up in the object that owns the handler, which need not be the one that
      // has the event.
      return M.Data ? M.Data->MethodName(M) : AnsiString();
    }
    case tkVariant: {
      Variant V;
      P->GetVar(Obj, V);
      return VarIsNull(V) || VarIsEmpty(V) ? AnsiString() : VarToStr(V);
    }
    default: throw EPropertyError("Property " + P->Name + " has no text form");
  }
}

void SetPropText(TObject* Instance, const AnsiString& Path, const AnsiString& Value, TObject* MethodRoot) {
  auto [Obj, Prop] = ResolvePropPath(Instance, Path);
  const auto P = Prop;  // a lambda below captures it; structured bindings can't be captured portably
  // Checked once here, so the cases below can call the setters directly.
  if (!P->Writable()) ReadOnly(P);
  auto Invalid = [&]() -> EPropertyError { return EPropertyError("Invalid property value " + Value + " for " + P->Name); };
  switch (P->Kind()) {
    case tkInteger:
    case tkInt64: {
      Integer Ident = 0;
      // Identifiers are tried first; text the callback does not know is then parsed as a number.
      if (P->PropType->IdentToInt && P->PropType->IdentToInt(Value, Ident)) {
        P->SetOrd(Obj, Ident);
        return;
      }
      Int64 V = 0;
      if (!sx_name::ParseInt(Value, V)) throw Invalid();
      P->SetOrd(Obj, V);
      return;
    }
    case tkEnumeration: {
      Integer V = GetEnumValue(P->PropType, Value);
      if (V < 0) throw Invalid();
      P->SetOrd(Obj, V);
      return;
    }
    case tkSet: P->SetOrd(Obj, StringToSet(P->PropType, Value)); return;
    case tkFloat: {
      double D = 0;
      AnsiString T = sx_name::Trim(Value);
      auto R = std::from_chars(T.data(), T.data() + T.size(), D);
      // The whole trimmed text must be a number: "1.5x" stops at the x and is refused, and a value
      // out of range sets the error code.
      if (R.ec != std::errc() || R.ptr != T.data() + T.size()) throw Invalid();
      P->SetFloat(Obj, D);
      return;
    }
    case tkChar:
    case tkWChar:
    case tkLString:
    case tkWString: SetStrProp(Obj, P, Value); return;
    case tkClass: {
      if (Value.empty() || sx_name::SameText(Value, "nil")) {
        P->SetObj(Obj, nullptr);
        return;
      }
      // Component names are searched from MethodRoot, or from Instance when none is given, and not
      // from Obj, which may be a sub-object reached by the path. A root that is no component finds
      // nothing and the value is refused.
      auto* Root = dynamic_cast<TComponent*>(MethodRoot ? MethodRoot : Instance);
      TComponent* Found = Root ? Root->FindComponent(Value) : nullptr;
      if (!Found) throw Invalid();
      P->SetObj(Obj, Found);
      return;
    }
    case tkMethod: {
      if (Value.empty() || sx_name::SameText(Value, "nil")) {
        P->SetMeth(Obj, {});
        return;
      }
      TObject* Root = MethodRoot ? MethodRoot : Instance;
      TMethod M = Root->MethodAddress(Value);
      if (!M.Code) throw Invalid();
      SetMethodProp(Obj, P, M);
      // Goes through SetMethodProp and not the raw setter, so that the handler's parameter list is
      // checked.
      return;
    }
    // The text is stored as it is, so "12" arrives as a string and not as a number.
    case tkVariant: P->SetVar(Obj, Variant(Value)); return;
    default: throw EPropertyError("Property " + P->Name + " has no text form");
  }
}

void AssignPublishedProps(TObject* Dest, TObject* Source) {
  if (!Dest || !Source || Dest == Source) return;
  // Follows the source's list and matches by name, so the two objects need not share a class.
  for (const TPropInfo* S : Source->ClassType()->Properties()) {
    const TPropInfo* D = GetPropInfo(Dest, S->Name);
    // A property that the target lacks, cannot write or declares with another kind is skipped
    // without an error.
    if (!D || !D->Writable() || D->Kind() != S->Kind()) continue;
    switch (S->Kind()) {
      case tkFloat: D->SetFloat(Dest, S->GetFloat(Source)); break;
      case tkLString: D->SetStr(Dest, S->GetStr(Source)); break;
      case tkWString: D->SetWStr(Dest, S->GetWStr(Source)); break;
      // The object pointer itself is handed to the target's setter, which decides what to do with
      // it.
      case tkClass: D->SetObj(Dest, S->GetObj(Source)); break;
      case tkMethod: D->SetMeth(Dest, S->GetMeth(Source)); break;
      case tkVariant: {
        Variant V;
        S->GetVar(Source, V);
        D->SetVar(Dest, V);
        break;
      }
      default:
        // Integers, characters, enumerations and sets share the ordinal accessors. The test passes
        // over a kind that has none.
        if (S->GetOrd && D->SetOrd) D->SetOrd(Dest, S->GetOrd(Source));
        break;
    }
  }
}

// Returned by value, while properties keep only a pointer to their type. The caller must store the
// result where it outlives the properties that use it. Either callback may be null, as the text
// functions test before calling.
TTypeInfo NamedIntegerTypeInfo(const char* Name, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  TTypeInfo I;
  I.Kind = tkInteger;
  I.Name = Name;
  I.IdentToInt = IdentToInt;
  I.IntToIdent = IntToIdent;
  return I;
}
