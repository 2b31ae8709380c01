// cxValueTypes.h — value types: how values of one kind sit in a fixed-size
// field of a record buffer, compare, show as text, convert to and from a
// variant and go to and from a stream. One object per kind (the kinds are
// stateless); a data field names its kind by that object. The registry
// holds the fourteen kinds, registered at start-up.
//
// A buffer is the address of the field in a record. The string, wide-string
// and variant kinds keep a pointer there (pointer-sized) to a value on the
// heap, nil until a value is written; ReleaseBuffer frees it and clears the
// field, so releasing twice is harmless. The object kind keeps an object
// pointer: ReleaseBuffer frees the object and clears the field.
#pragma once
#include <vector>

#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"

class TcxValueType {
public:
  virtual ~TcxValueType() = default;
  virtual const char* ClassName() const = 0;
  virtual int CompareBufferValues(const void* Buffer1, const void* Buffer2) const;
  virtual void ReleaseBuffer(void* Buffer) const;
  virtual Integer GetValueSize() const { return 0; }
  virtual Variant ReadValueFromBuffer(const void* Buffer) const;
  virtual AnsiString GetDisplayTextOfValue(const void* Buffer) const;
  virtual void LoadValueFromStream(void* Buffer, TStream* Stream) const;
  virtual void WriteValueToBuffer(void* Buffer, const Variant& Value) const;
  virtual void SaveValueToStream(const void* Buffer, TStream* Stream) const;
  // The class name without "Tcx" and its first "ValueType".
  AnsiString GetTypeDisplayName() const;
  virtual int CompareVariantValues(const void* Buffer1, const void* Buffer2) const;
  virtual TVarType GetVariantType() const { return varVariant; }
  // Converts Value in place to the kind's variant type; false when it does
  // not convert.
  virtual bool IsValueCompatible(Variant& Value) const;
  virtual bool IsStringType() const { return false; }
  // A field's value where the kind keeps it: the buffer itself, or for the
  // kinds held on the heap the heap value (nil while the field has none).
  virtual const void* PrepareBuffer(const void* Buffer) const { return Buffer; }
  // The value at what PrepareBuffer answered; ReadValue(PrepareBuffer(B))
  // reads what ReadValueFromBuffer(B) reads.
  virtual Variant ReadValue(const void* Value) const { return ReadValueFromBuffer(Value); }

  // The heap strings of the string kinds.
  static AnsiString ReadStringFromBuffer(const void* Buffer);
  static void WriteStringToBuffer(void* Buffer, const AnsiString& Value);
  static void DisposeStringBuffer(void* Buffer);
  void LoadStringFromStream(void* Buffer, TStream* Stream) const;
  void SaveStringToStream(const void* Buffer, TStream* Stream) const;
};

#define SX_DECLARE_VALUE_TYPE(Name, Base)                       \
  class Name : public Base {                                    \
  public:                                                       \
    const char* ClassName() const override { return #Name; }    \
    static const Name* Instance();

SX_DECLARE_VALUE_TYPE(TcxStringValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  void ReleaseBuffer(void* Buffer) const override;
  Integer GetValueSize() const override { return Integer(sizeof(void*)); }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varString; }
  bool IsStringType() const override { return true; }
  const void* PrepareBuffer(const void* Buffer) const override;
  Variant ReadValue(const void* Value) const override;
};

SX_DECLARE_VALUE_TYPE(TcxWideStringValueType, TcxStringValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  void ReleaseBuffer(void* Buffer) const override;
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varOleStr; }
  Variant ReadValue(const void* Value) const override;
};

SX_DECLARE_VALUE_TYPE(TcxSmallintValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 2; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varSmallint; }
};

SX_DECLARE_VALUE_TYPE(TcxIntegerValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 4; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varInteger; }
};

SX_DECLARE_VALUE_TYPE(TcxWordValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 2; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varWord; }
};

SX_DECLARE_VALUE_TYPE(TcxBooleanValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 1; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  AnsiString GetDisplayTextOfValue(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varBoolean; }
};

SX_DECLARE_VALUE_TYPE(TcxFloatValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 8; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varDouble; }
};

SX_DECLARE_VALUE_TYPE(TcxCurrencyValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 8; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varCurrency; }
};

SX_DECLARE_VALUE_TYPE(TcxDateTimeValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 8; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  AnsiString GetDisplayTextOfValue(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varDate; }
};

SX_DECLARE_VALUE_TYPE(TcxLargeIntValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return 8; }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void* Buffer, TStream* Stream) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void* Buffer, TStream* Stream) const override;
  TVarType GetVariantType() const override { return varInt64; }
};

SX_DECLARE_VALUE_TYPE(TcxFMTBcdValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return Integer(sizeof(TBcd)); }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  AnsiString GetDisplayTextOfValue(const void* Buffer) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  TVarType GetVariantType() const override { return varFMTBcd; }
};

SX_DECLARE_VALUE_TYPE(TcxSQLTimeStampValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  Integer GetValueSize() const override { return Integer(sizeof(TSQLTimeStamp)); }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  TVarType GetVariantType() const override { return varSQLTimeStamp; }
};

SX_DECLARE_VALUE_TYPE(TcxVariantValueType, TcxValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  void ReleaseBuffer(void* Buffer) const override;
  Integer GetValueSize() const override { return Integer(sizeof(void*)); }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  const void* PrepareBuffer(const void* Buffer) const override;
  Variant ReadValue(const void* Value) const override;
};

// Holds an object pointer: compared by address, never streamed.
SX_DECLARE_VALUE_TYPE(TcxObjectValueType, TcxIntegerValueType)
  int CompareBufferValues(const void* B1, const void* B2) const override;
  void ReleaseBuffer(void* Buffer) const override;
  Integer GetValueSize() const override { return Integer(sizeof(void*)); }
  Variant ReadValueFromBuffer(const void* Buffer) const override;
  void LoadValueFromStream(void*, TStream*) const override {}
  void WriteValueToBuffer(void* Buffer, const Variant& Value) const override;
  void SaveValueToStream(const void*, TStream*) const override {}
  // The object the field refers to; the field takes ownership.
  static TObject* ReadObject(const void* Buffer);
  static void WriteObject(void* Buffer, TObject* Object);
};

#undef SX_DECLARE_VALUE_TYPE

using TcxValueTypeClass = const TcxValueType*;

class TcxValueTypeClassList {
public:
  void RegisterItem(TcxValueTypeClass Item);  // once only
  void UnregisterItem(TcxValueTypeClass Item);
  Integer Count() const { return Integer(FItems.size()); }
  TcxValueTypeClass Items(Integer Index) const { return FItems[size_t(Index)]; }
  TcxValueTypeClass ItemByName(const AnsiString& ClassName) const;

private:
  std::vector<TcxValueTypeClass> FItems;
};

// The registry with the fourteen kinds, made on first use.
TcxValueTypeClassList& GetValueTypeClassList();
// The unit's start (registers the kinds) and end (unregisters them in the
// reverse order and frees the registry).
void cxValueTypesInitialization();
void cxValueTypesFinalization();
