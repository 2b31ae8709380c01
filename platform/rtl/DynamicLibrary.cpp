/*
 * Loads the library once, on whichever call comes first, and keeps either its handle or the
 * loader's message. Available, Error and Require each go through Open before they read those
 * results.
 */
#include "platform/rtl/DynamicLibrary.h"

#include <dlfcn.h>
#include "platform/rtl/Exceptions.h"

void TDynamicLibrary::Open() {
  std::call_once(FOnce, [this] {
    FHandle = ::dlopen(FSoName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
      // dlerror forgets its message once read, so it is fetched a single time.
      const char* Why = ::dlerror();
      FError = Why ? Why : FSoName + ": cannot be loaded";
    }
  });
}

bool TDynamicLibrary::Available() {
  Open();
  return FHandle != nullptr;
}

std::string TDynamicLibrary::Error() {
  Open();
  return FError;
}

void* TDynamicLibrary::Require(const char* Name) {
  if (!Available()) throw Exception("The library " + FSoName + " is not available: " + FError);
  void* Fn = ::dlsym(FHandle, Name);
  if (!Fn) throw Exception("The library " + FSoName + " has no function " + Name);
  return Fn;
}
