// dxBase.h — small building blocks of the whole printing system:
// - TdxBaseObject, the persistent base of option objects (backgrounds,
//   printer pages, preview options): copy, clone, compare, defaults, nested
//   update counting with a lock notification, and load/save of its
//   published properties as a component stream;
// - TdxClassList and TdxPersistentClassList, lists of class references (the
//   second keeps its classes registered for streaming);
// - TdxCustomClassFactory and TdxCustomClassMaps, singleton registries of
//   classes, newest first; the maps find the item serving a given class;
// - TdxCustomCache, an owning list of objects looked up by class.
#pragma once
#include <map>
#include <memory>
#include <vector>
#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"
#include "printing/core/dxPSSngltn.h"

// The class library's error for a call of an operation that only
// descendants supply ("Abstract Error").
SX_DECLARE_EXCEPTION(EAbstractError, Exception);
[[noreturn]] void dxAbstractError();

class TdxBaseObject;
using TdxBaseObjectChangedEvent = TEvent<void(TObject* Sender, bool Locking)>;

class TdxBaseObject : public TPersistent {
  SX_CLASS(TdxBaseObject, TPersistent)
public:
  TdxBaseObject() = default;

  // A TdxBaseObject source (of any class) is copied by DoAssign inside an
  // update; anything else goes to TPersistent's assignment.
  void Assign(TPersistent* Source) override;
  // A new object of this object's own class with this object assigned to it.
  std::unique_ptr<TdxBaseObject> Clone();
  virtual bool IsEmpty() { return false; }
  // True when Other is of this object's class or a descendant of it;
  // descendants add their field comparisons.
  virtual bool IsEqual(TdxBaseObject* Other);
  void RestoreDefaults() { DoRestoreDefaults(); }

  void BeginUpdate();
  void CancelUpdate();
  void EndUpdate();
  bool IsLocked() const { return FUpdateCount > 0; }
  Integer UpdateCount() const { return FUpdateCount; }

  // The published properties as a binary component stream whose root is a
  // TdxSaver. A stream that cannot be read (wrong signature, unknown
  // property, wrong value type, truncated, absurd lengths) raises EReadError
  // and leaves the object as it was.
  virtual void LoadFromFile(const AnsiString& FileName);
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToFile(const AnsiString& FileName);
  virtual void SaveToStream(TStream* Stream);

  TdxBaseObjectChangedEvent OnChanged;

protected:
  virtual void DoAssign(TdxBaseObject* /*Source*/) {}
  virtual void DoRestoreDefaults() {}
  // Locking is True when an update starts and False when it ends;
  // descendants publish their own change on False, then call this.
  virtual void DoChanged(bool Locking);

private:
  void ReadFrom(TStream* Stream);
  Integer FUpdateCount = 0;
};

// The root object of a base object's stream; nothing else uses it.
class TdxSaver : public TComponent {
  SX_CLASS(TdxSaver, TComponent)
public:
  explicit TdxSaver(TComponent* AOwner) : TComponent(AOwner) {}
  static void Published(TPublished<TdxSaver>& P) {
    P.Property("Persistent", &TdxSaver::FPersistent, &TdxSaver::FPersistent);
  }
  TPersistent* FPersistent = nullptr;  // borrowed
};

// A list of class references, compared by identity.
class TdxClassList : public TObject {
public:
  TdxClassList() = default;
  ~TdxClassList() override = default;

  // Appends; with OnlyIfAbsent a listed class keeps its place and index.
  int AddClass(TClass AClass, bool OnlyIfAbsent = false);
  void InsertClass(int Index, TClass AClass, bool OnlyIfAbsent = false);
  bool Find(TClass AClass, int& Index) const;
  bool Exists(TClass AClass) const { return IndexOfClass(AClass) >= 0; }
  int IndexOfClass(TClass AClass) const;
  void RemoveClass(TClass AClass);
  void Delete(int Index);
  TClass LastClass() const { return FItems.empty() ? nullptr : FItems.back(); }
  TClass GetClassItem(int Index) const;
  int Count() const { return int(FItems.size()); }
  virtual void Clear() { FItems.clear(); }

protected:
  std::vector<TClass> FItems;
};

// Its classes stay registered for streaming while listed.
class TdxPersistentClassList : public TdxClassList {
public:
  ~TdxPersistentClassList() override;
  virtual void UnregisterAll();
  // -1 for nil or a listed class; otherwise the new index.
  virtual int Register(TClass AClass);
  virtual void RegisterAt(int Index, TClass AClass);
  virtual void Unregister(TClass AClass);
  void Clear() override;
};

// A singleton registry of classes; index 0 is the newest registration.
class TdxCustomClassFactory : public TBasedxPSSingleton {
  SX_CLASS(TdxCustomClassFactory, TBasedxPSSingleton)
public:
  explicit TdxCustomClassFactory(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}
  // Inserted at the front unless already listed (it keeps its place).
  virtual void Register(TClass AClass);
  virtual void Unregister(TClass AClass);
  virtual void UnregisterAll();
  int Count() const { return FItems ? FItems->Count() : 0; }
  TClass Items(int Index) const { return FItems->GetClassItem(Index); }

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;
  std::unique_ptr<TdxClassList> FItems;
};

// An item of a class map serves one class (PairClass). Item classes are
// registered with their pair class (class functions have no C++ virtual
// form): TdxCustomClassMaps::Register(ItemClass, PairClass), or
// RegisterItem<T>() for a class with a static PairClass().
class TdxCustomClassMapItem : public TObject {
  SX_CLASS(TdxCustomClassMapItem, TObject)
public:
  static TClass PairClass() { return nullptr; }
};

class TdxCustomClassMaps : public TdxCustomClassFactory {
  SX_CLASS(TdxCustomClassMaps, TdxCustomClassFactory)
public:
  explicit TdxCustomClassMaps(TdxPSSingletonKey K) : TdxCustomClassFactory(K) {}
  using TdxCustomClassFactory::Register;
  void Register(TClass AItemClass, TClass APairClass);
  template <class T>
  void RegisterItem() { Register(T::StaticClass(), T::PairClass()); }
  void Unregister(TClass AItemClass) override;
  TClass PairClassOf(TClass AItemClass) const;
  // The item class serving AClass: the oldest exact registration, else the
  // most derived served ancestor (newest among equals); nil when none.
  virtual TClass PairByClass(TClass AClass) const;

protected:
  void FinalizeInstance() override;

private:
  std::map<TClass, TClass> FPairs;  // item class -> the class it serves
};

// An owning list of objects looked up by class.
class TdxCustomCache : public TObject {
public:
  TdxCustomCache() = default;
  ~TdxCustomCache() override;
  int Add(TObject* AObject);  // takes ownership
  int Count() const { return int(FItems.size()); }
  TObject* Items(int Index) const;
  int IndexOfClass(TClass AClass) const;
  // Frees every item in index order.
  virtual void Clear();

private:
  std::vector<TObject*> FItems;
};
