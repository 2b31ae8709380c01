// Object.h — TObject, the root of the class library's classes, and TClass,
// its class references. A class reference (a `const TClassInfo*`, see
// TypInfo.h) names a class at run time: its name, its parent, its virtual
// constructor, its published properties and its named handler methods.
//
// Classes that are streamed, created by name or asked their ClassName declare
// themselves with SX_CLASS (TypInfo.h); a class that does not reports the
// nearest ancestor that does.
//
// Freeing. Every way this tree frees a heap object — `delete`, an owner
// freeing its components, `std::unique_ptr`, a form's Release — ends in a
// delete expression, and TObject's destroying `operator delete` turns each
// into the class library's Free: BeforeDestruction runs first, once, while
// the whole object (every derived part, every virtual override) still
// exists; only then does the destructor chain start. Steps that call
// handlers or virtuals as an object goes (OnDestroy, free notifications,
// a window's destruction messages) belong in BeforeDestruction, not in a
// base destructor, where the derived parts are already gone.
// An object whose life ends without `delete` (on the stack, a member by
// value) skips BeforeDestruction; its destructors do what they can.
#pragma once
#include <new>
#include "platform/rtl/Types.h"

class TClassInfo;
using TClass = const TClassInfo*;
struct TMethod;

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The last step while the object is whole; overrides call the inherited
  // one. Runs once per delete: a step that may also run elsewhere guards
  // itself (TComponent's csDestroying).
  virtual void BeforeDestruction() {}
  // BeforeDestruction, then the virtual destructor, then the memory of the
  // complete object (which may start before this TObject part).
  void operator delete(TObject* Obj, std::destroying_delete_t);

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  AnsiString ClassName() const;
  TClass ClassParent() const;
  bool InheritsFrom(TClass AClass) const;
  // The handler of that name that this object's class (or an ancestor)
  // registered, bound to this object; empty when there is none.
  TMethod MethodAddress(const AnsiString& Name) const;
  // The registered name of a handler of this object's class; "" if none.
  AnsiString MethodName(const TMethod& Method) const;
};
