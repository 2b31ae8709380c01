// DynamicLibrary.h — a shared library opened on the first call into it.
// Libraries that only a few commands need (the print spooler's client, the
// drawing library of a print job's PDF) would otherwise be loaded, with the
// dozens of libraries they pull in, by every start of the program and every
// conversion. A unit that calls such a library includes its header, then
// routes each function it uses through SX_LAZY_FUNCTION:
//
//   #define cairo_create SX_LAZY_FUNCTION(CairoLibrary(), cairo_create)
//
// and its calls stay as they are written. The first call of each function
// looks it up once; a library or function that is missing raises an
// Exception naming it (callers ask Available() first to choose a sound
// default instead).
#pragma once
#include <mutex>
#include <string>

class TDynamicLibrary {
public:
  // SoName as the loader finds it ("libcairo.so.2"); nothing is opened yet.
  // Once opened, a library stays loaded to the end of the process (its
  // own exit handlers may run after ours).
  explicit TDynamicLibrary(std::string SoName) : FSoName(std::move(SoName)) {}
  TDynamicLibrary(const TDynamicLibrary&) = delete;
  TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

  // Opens the library on the first call; false when it cannot be loaded.
  bool Available();
  // The loader's reason when Available() is false.
  std::string Error();
  // The address of a function of the library; raises Exception when the
  // library or the function is missing.
  void* Require(const char* Name);

private:
  void Open();
  std::string FSoName;
  std::once_flag FOnce;
  void* FHandle = nullptr;
  std::string FError;
};

// The function Name of Lib, looked up on the first call from this place.
// Name must be declared (by the library's header) with its real type.
#define SX_LAZY_FUNCTION(Lib, Name)                                                      \
  ([]() {                                                                                \
    static const auto Fn = reinterpret_cast<decltype(&::Name)>((Lib).Require(#Name)); \
    return Fn;                                                                           \
  }())
