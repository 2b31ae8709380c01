/*
 * Holds the process-wide plumbing under the OLE calls: a tagged heap for task memory, two start-up
 * counters, a table of class makers and the hand-over of interfaces through a stream. The
 * CoTaskMem functions and CoGetMalloc share one static allocator. OleInitialize raises both
 * counters, while OleIsInitialized looks only at the OLE one. CoCreateInstance finds its makers in
 * the table that CoRegisterInProcessClass fills, and OleReset clears both counters and the table.
 */
#include "platform/ole/OleApi.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ole/OleState_p.h"
#include "platform/ole/OleStream.h"

void ReleaseStgMedium(STGMEDIUM* Medium) {
  if (!Medium) return;
  if (Medium->pUnkForRelease) {
    Medium->pUnkForRelease->_Release();
  } else {
    switch (Medium->tymed) {
      case TYMED_HGLOBAL:
        if (Medium->hGlobal) GlobalFree(Medium->hGlobal);
        break;
      case TYMED_ISTREAM:
        if (Medium->pstm) Medium->pstm->_Release();
        break;
      case TYMED_FILE:
        CoTaskMemFree(Medium->lpszFileName);
        break;
      default: break;
    }
  }
  // Emptying the medium makes a second call harmless: it finds TYMED_NULL and no pUnkForRelease.
  // The pointers share a union, so clearing hGlobal clears them all.
  Medium->tymed = TYMED_NULL;
  Medium->hGlobal = nullptr;
  Medium->pUnkForRelease = nullptr;
}

// --- the task allocator ----------------------------------------------------------------------------

namespace {

// Each block carries its size in front, so GetSize can answer and a
// foreign pointer is recognised by a tag.
struct TBlockHead {
  std::size_t Size;
  std::uint64_t Tag;
};
constexpr std::uint64_t TaskTag = 0x5458534B4D454D31ull;  // "TXSKMEM1"

// Steps back from the caller's pointer to the header in front of it; null or a wrong tag gives
// null, which the methods below take as "not ours".
TBlockHead* HeadOf(void* Block) {
  if (!Block) return nullptr;
  auto* H = reinterpret_cast<TBlockHead*>(static_cast<char*>(Block) - sizeof(TBlockHead));
  return H->Tag == TaskTag ? H : nullptr;
}

class TTaskMalloc : public IMalloc {
public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (!Obj) return E_POINTER;
    if (IID == IUnknown::IID() || IID == IMalloc::IID()) {
      *Obj = static_cast<IMalloc*>(this);
      // No reference is added here because the counting methods are constant; callers may still
      // release as usual.
      return S_OK;
    }
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  // The one allocator lives as long as the process.
  Integer _AddRef() override { return 1; }
  Integer _Release() override { return 1; }
  void* Alloc(std::size_t Size) override {
    auto* H = static_cast<TBlockHead*>(std::malloc(sizeof(TBlockHead) + Size));
    if (!H) return nullptr;
    H->Size = Size;
    H->Tag = TaskTag;
    // H + 1 is the first byte after the header. With an 8-byte size_t the header takes 16 bytes,
    // so Alloc(10) requests 26 and returns the address 16 bytes in.
    return H + 1;
  }
  void* Realloc(void* Block, std::size_t Size) override {
    if (!Block) return Alloc(Size);
    if (Size == 0) {
      Free(Block);
      return nullptr;
    }
    TBlockHead* H = HeadOf(Block);
    if (!H) return nullptr;
    auto* N = static_cast<TBlockHead*>(std::realloc(H, sizeof(TBlockHead) + Size));
    // When realloc fails the old block stays valid with its old Size, and the caller still owns
    // it.
    if (!N) return nullptr;
    N->Size = Size;
    return N + 1;
  }
  void Free(void* Block) override {
    TBlockHead* H = HeadOf(Block);
    if (!H) return;
    H->Tag = 0;
    std::free(H);
  }
  std::size_t GetSize(void* Block) override {
    TBlockHead* H = HeadOf(Block);
    return H ? H->Size : std::size_t(-1);
  }
  int DidAlloc(void* Block) override { return HeadOf(Block) ? 1 : 0; }
  void HeapMinimize() override {}
};

TTaskMalloc& TaskMalloc() {
  static TTaskMalloc M;
  return M;
}

std::atomic<int> ComCount{0};
std::atomic<int> OleCount{0};

}  // namespace

void* CoTaskMemAlloc(std::size_t Size) { return TaskMalloc().Alloc(Size); }
void* CoTaskMemRealloc(void* Block, std::size_t Size) { return TaskMalloc().Realloc(Block, Size); }
void CoTaskMemFree(void* Block) { TaskMalloc().Free(Block); }

HRESULT CoGetMalloc(DWORD, IMalloc** Malloc) {
  if (!Malloc) return E_INVALIDARG;
  *Malloc = &TaskMalloc();
  return S_OK;
}

// fetch_add gives the count before the call, so only a call that finds 0 answers S_OK.
HRESULT CoInitialize(void*) { return ComCount.fetch_add(1) == 0 ? S_OK : S_FALSE; }
HRESULT CoInitializeEx(void* Reserved, DWORD) { return CoInitialize(Reserved); }
void CoUninitialize() {
  int N = ComCount.load();
  // Lowers the count but never below zero. A failed exchange reloads N, so the test against zero
  // is repeated with the current value.
  while (N > 0 && !ComCount.compare_exchange_weak(N, N - 1)) {
  }
}

// Raises the COM count as well as the OLE count, which is why OleUninitialize ends with
// CoUninitialize.
HRESULT OleInitialize(void* Reserved) {
  CoInitialize(Reserved);
  InstallExternalDropSink();
  return OleCount.fetch_add(1) == 0 ? S_OK : S_FALSE;
}
void OleUninitialize() {
  int N = OleCount.load();
  while (N > 0 && !OleCount.compare_exchange_weak(N, N - 1)) {
  }
  CoUninitialize();
}
bool OleIsInitialized() { return OleCount.load() > 0; }

namespace {
struct TClassEntry {
  TCLSID Class;
  TInProcessClassMaker Maker;
};
std::mutex ClassLock;
std::vector<TClassEntry>& Classes() {
  static std::vector<TClassEntry> C;
  return C;
}
}  // namespace

HRESULT CoCreateInstance(const TCLSID& Class, IUnknown*, DWORD, const TIID& Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  TInProcessClassMaker Maker = nullptr;
  {
    std::lock_guard<std::mutex> Lock(ClassLock);
    for (const TClassEntry& E : Classes())
      if (E.Class == Class) Maker = E.Maker;
  }
  // The maker runs after the lock is released, so it may itself create or register classes;
  // std::mutex is not recursive and would otherwise deadlock.
  return Maker ? Maker(Iid, Obj) : REGDB_E_CLASSNOTREG;
}

void CoRegisterInProcessClass(const TCLSID& Class, TInProcessClassMaker Maker) {
  std::lock_guard<std::mutex> Lock(ClassLock);
  auto& C = Classes();
  // Removing the old entry first keeps at most one maker per class, so the latest registration
  // wins.
  C.erase(std::remove_if(C.begin(), C.end(), [&](const TClassEntry& E) { return E.Class == Class; }), C.end());
  if (Maker) C.push_back({Class, Maker});
}

HRESULT CoMarshalInterThreadInterfaceInStream(const TIID& Iid, IUnknown* Unk, IStream** Stream) {
  if (!Stream) return E_POINTER;
  *Stream = nullptr;
  if (!Unk) return E_INVALIDARG;
  // One process: the stream carries the interface pointer itself, with the
  // reference asked for.
  IUnknown* Ref = nullptr;
  // The reference Supports obtains is not released here: it travels in the stream as raw pointer
  // bytes.
  if (!Supports(Unk, Iid, reinterpret_cast<void**>(&Ref)) || !Ref) return E_NOINTERFACE;
  auto* Bytes = new TMemoryStream;
  Bytes->WriteBuffer(&Ref, sizeof Ref);
  // Writing left the position after the pointer; without the rewind the receiving side would read
  // nothing.
  Bytes->SetPosition(0);
  TIntfPtr<IStream> Result(new TStreamAdapter(Bytes, TStreamOwnership::soOwned));
  // This reference is the caller's; Result drops its own on return.
  Result->_AddRef();
  *Stream = Result.Get();
  return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(IStream* Stream, const TIID& Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  if (!Stream) return E_INVALIDARG;
  IUnknown* Ref = nullptr;
  ULONG Got = 0;
  const HRESULT R = Stream->Read(&Ref, sizeof Ref, &Got);
  // The stream is used up from here on, even when the checks below fail, so the caller must not
  // release it again.
  Stream->_Release();
  if (R != S_OK || Got != sizeof Ref || !Ref) return E_INVALIDARG;
  const bool Ok = Supports(Ref, Iid, Obj);
  // Gives up the reference that travelled in the stream; on success the caller keeps the one
  // Supports added.
  Ref->_Release();
  return Ok ? S_OK : E_NOINTERFACE;
}

void OleReset() {
  ComCount = 0;
  OleCount = 0;
  DragDropReset();
  OleClipboardReset();
  // Locked only after the other resets, so code they run can still reach the class table.
  std::lock_guard<std::mutex> Lock(ClassLock);
  Classes().clear();
}
