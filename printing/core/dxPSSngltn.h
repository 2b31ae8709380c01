// dxPSSngltn.h — the printing system's process-wide services. Every service
// (engine settings, event hub, popup-menu controller, the registries) is a
// class derived from TBasedxPSSingleton with at most one live instance per
// exact class, reached through the class (Instance) and never through a
// constructor. The singleton factory lists the live instances in creation
// order and, when the printing system shuts down, frees them newest first.
//
// Ownership: the factory owns every listed service; a service leaves the
// list when it is freed (ReleaseInstance). Main thread only.
//
// Declaring a service:
//   class TdxPSEngine : public TBasedxPSSingleton {
//     SX_PS_SINGLETON(TdxPSEngine, TBasedxPSSingleton)
//   public:
//     explicit TdxPSEngine(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
//   protected:
//     void InitializeInstance() override;   // inherited first
//     void FinalizeInstance() override;     // inherited last
//   };
// TdxPSEngine::Instance(), TdxPSEngine::AccessInstance(0),
// TdxPSEngine::ReleaseInstance(); TdxPSEngine::Create() raises.
#pragma once
#include "platform/rtl/TypInfo.h"

SX_DECLARE_EXCEPTION(EdxPSSingleton, Exception);

// Access codes of AccessInstance.
constexpr int dxPSAccessRead = 0;    // the instance or nil
constexpr int dxPSAccessGet = 1;     // created when absent
constexpr int dxPSAccessForget = 2;  // the factory only: clears its global

class TBasedxPSSingleton;

// Only the singleton machinery can make one, so a service's constructor is
// public in C++ terms but unusable from outside.
class TdxPSSingletonKey {
  friend class TBasedxPSSingleton;
  friend class TdxPSSingletonFactory;
  TdxPSSingletonKey() = default;
};

class TBasedxPSSingleton : public TObject {
  SX_CLASS(TBasedxPSSingleton, TObject)
public:
  explicit TBasedxPSSingleton(TdxPSSingletonKey) {}
  ~TBasedxPSSingleton() override = default;

  // The public constructor of a service: always raises
  // "Access class %s through Instance only".
  [[noreturn]] static void RaiseCreate(TClass AClass);
  [[noreturn]] static void RaiseAccessCode(int Code);

  // Frees this instance: FinalizeInstance, UnregisterSingleton, then the
  // object. The hooks are virtual, which a C++ destructor could not call.
  void Release();

  // Index of the first listed instance whose class is exactly AClass.
  static int IndexInFactory(TClass AClass);

  // The machinery behind the typed members SX_PS_SINGLETON adds.
  template <class T>
  static T* AccessInstanceOf(int Code);

protected:
  virtual void RegisterSingleton();
  virtual void UnregisterSingleton();
  virtual void FinalizeInstance() {}
  virtual void InitializeInstance() {}

private:
  template <class T>
  static T* CreateInstance();
  static TBasedxPSSingleton* FindInFactory(TClass AClass);
};

// The registry of the live services, itself a service kept in a global of
// its own and not listed in itself.
class TdxPSSingletonFactory : public TBasedxPSSingleton {
  SX_CLASS(TdxPSSingletonFactory, TBasedxPSSingleton)
public:
  explicit TdxPSSingletonFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  ~TdxPSSingletonFactory() override;

  static TdxPSSingletonFactory* AccessInstance(int Code);
  static TdxPSSingletonFactory* Instance() { return AccessInstance(dxPSAccessGet); }
  static void ReleaseInstance();
  [[noreturn]] static void Create() { RaiseCreate(StaticClass()); }

  void AddSingleton(TBasedxPSSingleton* AInstance);
  void RemoveSingleton(TBasedxPSSingleton* AInstance);
  int Count() const;
  TBasedxPSSingleton* Items(int Index) const;
  TClass ItemClasses(int Index) const;
  int IndexOfClass(TClass AClass) const;

protected:
  void RegisterSingleton() override {}
  void UnregisterSingleton() override;
  void FinalizeInstance() override;

private:
  // Created with the first service, freed with the last.
  std::unique_ptr<std::vector<TBasedxPSSingleton*>> FSingletons;
};

TdxPSSingletonFactory* dxPSSingletonFactory();
bool HasSingletonFactory();

// Typed access for one service class: Instance, AccessInstance(code),
// ReleaseInstance, and Create (which raises, as the public constructor does).
#define SX_PS_SINGLETON(Name, Base)                                                         \
  SX_CLASS(Name, Base)                                                                      \
public:                                                                                     \
  static Name* AccessInstance(int Code) { return AccessInstanceOf<Name>(Code); }            \
  static Name* Instance() { return AccessInstance(dxPSAccessGet); }                         \
  static void ReleaseInstance() {                                                           \
    if (Name* I = AccessInstance(dxPSAccessRead)) I->Release();                             \
  }                                                                                         \
  [[noreturn]] static void Create() { RaiseCreate(StaticClass()); }                        \
                                                                                            \
private:

// ---------------------------------------------------------------------------

template <class T>
T* TBasedxPSSingleton::CreateInstance() {
  T* I = new T(TdxPSSingletonKey());
  TBasedxPSSingleton* B = I;  // the hooks are protected: reach them as the base
  B->RegisterSingleton();
  try {
    B->InitializeInstance();
  } catch (...) {
    B->UnregisterSingleton();
    delete I;
    throw;
  }
  return I;
}

template <class T>
T* TBasedxPSSingleton::AccessInstanceOf(int Code) {
  if (Code != dxPSAccessRead && Code != dxPSAccessGet) RaiseAccessCode(Code);
  if (Code == dxPSAccessGet && IndexInFactory(T::StaticClass()) < 0) CreateInstance<T>();
  return static_cast<T*>(FindInFactory(T::StaticClass()));
}
