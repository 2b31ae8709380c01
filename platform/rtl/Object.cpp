#include "platform/rtl/Object.h"

// Out of line on purpose: inlined into a deleting destructor, the free of a
// complete object that starts before its TObject part reads to the compiler
// as a free of an interior pointer.
void TObject::operator delete(TObject* Obj, std::destroying_delete_t) {
  if (!Obj) return;
  // A delete has nowhere to report a failure to; the object goes anyway,
  // so a throwing handler costs its own remaining work, not the memory.
  try {
    Obj->BeforeDestruction();
  } catch (...) {
  }
  void* Start = dynamic_cast<void*>(Obj);
  Obj->~TObject();
  ::operator delete(Start);
}
