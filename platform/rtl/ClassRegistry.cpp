/*
 * Keeps one process-wide list of classes behind a mutex and looks them up by name, ignoring case.
 * Public functions take the lock themselves and share FindLocked, because std::mutex is not
 * recursive and one of them calling another under the lock would hang.
 */
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/RegisteredClasses.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/ObjectModel_p.h"

namespace {
struct TRegistry {
  std::mutex Lock;
  std::vector<TClass> Classes;
};
TRegistry& Registry() {
  // Built on first use, so the list exists however early a caller registers.
  static TRegistry R;
  return R;
}
// The caller must hold R.Lock.
TClass FindLocked(TRegistry& R, const AnsiString& Name) {
  for (TClass C : R.Classes)
    if (sx_name::SameText(C->ClassName(), Name)) return C;
  return nullptr;
}
}  // namespace

void RegisterClass(TClass AClass) {
  if (!AClass) return;
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> L(R.Lock);
  // Lookup and insertion share one lock, so two threads cannot both add the same name.
  TClass Old = FindLocked(R, AClass->ClassName());
  if (Old == AClass) return;
  if (Old) throw EFilerError("A class named " + AClass->ClassName() + " already exists");
  R.Classes.push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  // Not atomic: if one class raises, those before it stay registered.
  for (TClass C : Classes) RegisterClass(C);
}

void UnRegisterClass(TClass AClass) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> L(R.Lock);
  std::erase(R.Classes, AClass);
}

TClass GetClass(const AnsiString& ClassName) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> L(R.Lock);
  return FindLocked(R, ClassName);
}

TClass FindClass(const AnsiString& ClassName) {
  TClass C = GetClass(ClassName);
  if (!C) throw EClassNotFound("Class " + ClassName + " not found");
  return C;
}

std::vector<TClass> RegisteredClasses() {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> L(R.Lock);
  // Returns a copy, usable after the lock is released.
  return R.Classes;
}
