#include "printing/report/dxPSClassOps.h"

#include <map>
#include <memory>

TObject* dxClassOpsObject(TClass AClass) {
  if (!AClass) return nullptr;
  // Kept until the process ends: class references live as long.
  static std::map<TClass, std::unique_ptr<TObject>> Objects;
  auto& O = Objects[AClass];
  if (!O) O.reset(AClass->Create());
  return O.get();
}
