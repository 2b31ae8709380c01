// dxPSClassOps.h — class-level operations of the printing system's kinds
// (border kinds, fill and edge patterns): each such class is used through
// its class reference only, and one shared object per class answers the
// class's virtual operations.
#pragma once
#include "platform/rtl/Object.h"
#include "platform/rtl/TypInfo.h"

// The object answering AClass's class-level operations, made on first use
// and kept for the process; nil when AClass is nil or not a T.
TObject* dxClassOpsObject(TClass AClass);

template <class T>
const T* dxClassOps(TClass AClass) {
  if (!AClass || !AClass->InheritsFrom(T::StaticClass())) return nullptr;
  return static_cast<const T*>(dxClassOpsObject(AClass));
}
