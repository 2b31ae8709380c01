/*
 * Wraps the system clipboard in a nesting open count, so a caller can hold it open across several
 * calls while each method still opens and closes for itself. The setters that replace content go
 * through Adding, which empties the clipboard once per outermost opening; SetBuffer adds without
 * emptying. Assign turns a graphic into one or more formats, and AssignTo reads them back, richest
 * format first for a picture. The helpers that call GetClipboardData or SetClipboardData directly
 * expect their caller to have opened the clipboard already.
 */
#include "platform/forms/Clipbrd.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/forms/Application.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/Wmf.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Paint.h"

TClipboard::~TClipboard() {
  // A clipboard left open by an exception in a caller is closed here.
  if (FOpenRefCount > 0) CloseClipboard();
}

// Without an application object the clipboard is opened with no owner window.
HWND TClipboard::OwnerWindow() { return Application ? Application->Handle() : nullptr; }

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    // Throws before the count goes up, so a failed Open must not be paired with a Close.
    if (!OpenClipboard(OwnerWindow())) throw EClipboardException("Cannot open clipboard");
    // Each outermost opening starts as not emptied, so the first Adding in it replaces the old
    // content. Nested openings leave the flag alone.
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  // A Close without a matching Open is ignored, which keeps the count from going negative.
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  // When the caller holds the clipboard open, this spares the next Adding a second emptying.
  FEmptied = true;
  Close();
}

// Setting a format through this object replaces the content, unless this
// opening already emptied it (so that several formats make one content).
void TClipboard::Adding() {
  if (FOpenRefCount > 0 && !FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
}

bool TClipboard::HasFormat(UINT Format) const { return IsClipboardFormatAvailable(Format) != FALSE; }

Integer TClipboard::FormatCount() const { return CountClipboardFormats(); }

// Walks the enumeration from the start, so Index 2 takes three steps. Returns 0 when Index is
// negative or past the last format. EnumClipboardFormats needs an open clipboard, so the caller
// must hold it open with Open.
UINT TClipboard::Formats(Integer Index) const {
  UINT F = 0;
  for (Integer I = 0; I <= Index; ++I) {
    F = EnumClipboardFormats(F);
    if (F == 0) break;
  }
  return F;
}

AnsiString TClipboard::GetAsText() {
  AnsiString S = GetBuffer(CF_TEXT);
  // The global block can be larger than the text in it, so the string is cut at the first NUL.
  const size_t Nul = S.find('\0');
  if (Nul != AnsiString::npos) S.resize(Nul);
  return S;
}

void TClipboard::SetAsText(const AnsiString& Value) {
  Open();
  try {
    Adding();
    // The extra byte is the terminating NUL that CF_TEXT requires. The nested Open inside
    // SetBuffer only raises the count.
    SetBuffer(CF_TEXT, Value.c_str(), Value.size() + 1);
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

// Does not set FEmptied, so a later Adding in the same opening wipes what was put here: Open,
// SetBuffer, SetAsText leaves only the text.
void TClipboard::SetBuffer(UINT Format, const void* Data, size_t Size) {
  Open();
  HGLOBAL Mem = nullptr;
  try {
    Mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Size);
    if (!Mem) throw EClipboardException("Out of memory for the clipboard");
    void* P = GlobalLock(Mem);
    if (Size) std::memcpy(P, Data, Size);
    GlobalUnlock(Mem);
    if (!SetClipboardData(Format, Mem)) throw EClipboardException("Cannot set clipboard data");
    // The system owns the block once SetClipboardData succeeds. Clearing Mem keeps the handler
    // below from freeing it.
    Mem = nullptr;
  } catch (...) {
    if (Mem) GlobalFree(Mem);
    Close();
    throw;
  }
  Close();
}

AnsiString TClipboard::GetBuffer(UINT Format) {
  Open();
  AnsiString Bytes;
  try {
    // The handle stays the clipboard's property: the bytes are copied while it is open, and the
    // handle is not freed.
    if (HGLOBAL Mem = GetClipboardData(Format)) {
      const size_t Size = GlobalSize(Mem);
      if (const void* P = GlobalLock(Mem)) {
        Bytes.assign(static_cast<const char*>(P), Size);
        GlobalUnlock(Mem);
      }
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
  return Bytes;
}

HANDLE TClipboard::GetAsHandle(UINT Format) {
  Open();
  HANDLE H = GetClipboardData(Format);
  Close();
  return H;
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  Open();
  try {
    Adding();
    if (!SetClipboardData(Format, Value)) throw EClipboardException("Cannot set clipboard data");
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

namespace {
HGLOBAL GlobalCopy(const void* Data, size_t Size) {
  HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Size);
  if (!Mem) throw EClipboardException("Out of memory for the clipboard");
  if (void* P = GlobalLock(Mem)) {
    if (Size) std::memcpy(P, Data, Size);
    GlobalUnlock(Mem);
  }
  return Mem;
}

// Hands Data to the clipboard; data the clipboard refuses is freed here.
void PutData(UINT Format, HANDLE Data) {
  if (SetClipboardData(Format, Data)) return;
  if (Format == CF_BITMAP)
    DeleteObject(Data);
  else if (Format == CF_ENHMETAFILE)
    DeleteEnhMetaFile(HENHMETAFILE(Data));
  else
    GlobalFree(Data);
  throw EClipboardException("Cannot set clipboard data");
}

// Appends V lowest byte first: MM_ANISOTROPIC, which is 8, becomes 08 00 00 00. Get32 reads the
// same order back.
void Put32(AnsiString& S, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) S.push_back(char((V >> (8 * I)) & 0xFF));
}

std::uint32_t Get32(const AnsiString& S, size_t At) {
  std::uint32_t V = 0;
  // The Byte cast stops a char above 127 from sign-extending into the higher bits.
  for (int I = 0; I < 4; ++I) V |= std::uint32_t(Byte(S[At + size_t(I)])) << (8 * I);
  return V;
}

// A metafile's CF_METAFILEPICT block: mapping mode, extents, WMF bits.
AnsiString MetafilePictBlock(TMetafile* M) {
  // The first call, without a buffer, only asks for the size. Zero gives an empty string, and
  // Assign then leaves CF_METAFILEPICT out.
  const UINT N = GetWinMetaFileBits(M->GetHandle(), 0, nullptr, MM_ANISOTROPIC, nullptr);
  if (N == 0) return AnsiString();
  std::vector<Byte> Bits(N);
  GetWinMetaFileBits(M->GetHandle(), N, Bits.data(), MM_ANISOTROPIC, nullptr);
  AnsiString S;
  Put32(S, MM_ANISOTROPIC);
  Put32(S, std::uint32_t(M->GetMMWidth()));
  Put32(S, std::uint32_t(M->GetMMHeight()));
  S.append(reinterpret_cast<const char*>(Bits.data()), Bits.size());
  return S;
}

// Three Put32 values of four bytes each; must match what MetafilePictBlock writes before the bits.
constexpr size_t MetafilePictHeader = 12;
}  // namespace

UINT CF_PICTURE() {
  static const UINT Format = RegisterClipboardFormatA("Sourcelux Picture");
  return Format;
}

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* G = nullptr;
  if (auto* P = dynamic_cast<TPicture*>(Source))
    G = P->GetGraphic();
  else
    G = dynamic_cast<TGraphic*>(Source);
  // A bare bitmap goes as CF_BITMAP alone. The same bitmap inside a TPicture takes the longer path
  // below and gets CF_PICTURE as well. The copy gives up its handle, so Source keeps its own.
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    TBitmap Copy;
    Copy.Assign(B);
    SetAsHandle(CF_BITMAP, Copy.ReleaseHandle());
    return;
  }
  if (!G) {
    // A picture without a graphic empties the clipboard; any other source that is no graphic is
    // left to the inherited Assign.
    if (dynamic_cast<TPicture*>(Source)) {
      Clear();
      return;
    }
    inherited::Assign(Source);
    return;
  }
  // Every format is made before the clipboard is touched, so a failure
  // leaves the old content in place.
  TMemoryStream M;
  G->SaveToStream(&M);
  const AnsiString Name = G->ClassName();
  // One length byte, then the class name, then the saved bytes. For a seven-letter name the byte
  // is 7 and the data starts at offset 8. A name is cut to 255 characters to fit the byte.
  AnsiString Block(1, char(Byte(std::min<size_t>(Name.size(), 255))));
  Block.append(Name, 0, 255);
  Block.append(static_cast<const char*>(M.Memory()), size_t(M.GetSize()));
  HBITMAP Bitmap = nullptr;
  HENHMETAFILE Emf = nullptr;
  AnsiString Pict;
  if (auto* B = dynamic_cast<TBitmap*>(G)) {
    TBitmap Copy;
    Copy.Assign(B);
    Bitmap = Copy.ReleaseHandle();
  } else if (auto* Mf = dynamic_cast<TMetafile*>(G); Mf && Mf->GetHandle()) {
    Emf = CopyEnhMetaFileA(Mf->GetHandle(), nullptr);
    Pict = MetafilePictBlock(Mf);
  }
  try {
    Open();
  } catch (...) {
    // The clipboard is not open here, so only the handles are released and Close is not called.
    if (Bitmap) DeleteObject(Bitmap);
    if (Emf) DeleteEnhMetaFile(Emf);
    throw;
  }
  try {
    Adding();
    PutData(CF_PICTURE(), GlobalCopy(Block.data(), Block.size()));
    if (Bitmap) {
      HBITMAP H = Bitmap;
      // PutData frees a refused handle itself, so the variable is cleared first; otherwise the
      // handler below would delete it twice.
      Bitmap = nullptr;
      PutData(CF_BITMAP, H);
    }
    if (Emf) {
      HENHMETAFILE H = Emf;
      Emf = nullptr;
      PutData(CF_ENHMETAFILE, H);
    }
    if (!Pict.empty()) PutData(CF_METAFILEPICT, GlobalCopy(Pict.data(), Pict.size()));
  } catch (...) {
    if (Bitmap) DeleteObject(Bitmap);
    if (Emf) DeleteEnhMetaFile(Emf);
    Close();
    throw;
  }
  Close();
}

namespace {
// Copies the pixels into B, since the handle belongs to the clipboard. It is selected out of the
// memory DC before that DC is deleted.
void TakeBitmap(TBitmap* B) {
  HBITMAP H = HBITMAP(GetClipboardData(CF_BITMAP));
  BITMAP Info{};
  if (!H || !GetObjectA(H, sizeof(Info), &Info)) throw EClipboardException("The clipboard holds no picture");
  B->SetSize(Info.bmWidth, Info.bmHeight);
  HDC Screen = GetDC(nullptr);
  HDC Mem = CreateCompatibleDC(Screen);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ Old = SelectObject(Mem, H);
  BitBlt(B->Canvas()->GetHandle(), 0, 0, Info.bmWidth, Info.bmHeight, Mem, 0, 0, SRCCOPY);
  SelectObject(Mem, Old);
  DeleteDC(Mem);
}

// Prefers the enhanced format and falls back to the older block. Returns false when neither is
// there, and throws when one is there but cannot be used.
bool TakeMetafile(TClipboard* C, TMetafile* M) {
  if (C->HasFormat(CF_ENHMETAFILE)) {
    if (HENHMETAFILE H = HENHMETAFILE(GetClipboardData(CF_ENHMETAFILE))) {
      HENHMETAFILE Copy = CopyEnhMetaFileA(H, nullptr);
      if (!Copy) throw EClipboardException("The clipboard's metafile is not valid");
      M->SetHandle(Copy);
      return true;
    }
  }
  if (!C->HasFormat(CF_METAFILEPICT)) return false;
  const AnsiString S = C->GetBuffer(CF_METAFILEPICT);
  // A block of exactly 12 bytes is all header and has no metafile bits.
  if (S.size() <= MetafilePictHeader) throw EClipboardException("The clipboard's metafile is not valid");
  METAFILEPICT Pict;
  Pict.mm = LongInt(Get32(S, 0));
  Pict.xExt = LongInt(Get32(S, 4));
  Pict.yExt = LongInt(Get32(S, 8));
  HENHMETAFILE H = SetWinMetaFileBits(UINT(S.size() - MetafilePictHeader),
                                      reinterpret_cast<const BYTE*>(S.data() + MetafilePictHeader), nullptr, &Pict);
  if (!H) throw EClipboardException("The clipboard's metafile is not valid");
  M->SetHandle(H);
  return true;
}

// The graphic CF_PICTURE holds, or nil when its class is unknown here.
std::unique_ptr<TGraphic> TakePicture(const AnsiString& Block) {
  if (Block.empty()) return nullptr;
  const size_t Len = Byte(Block[0]);
  // A block too short for the name it announces gives nil, like an unknown class, and AssignTo
  // then tries the other formats. An exception from LoadFromStream is not turned into nil and ends
  // the assignment.
  if (Block.size() < 1 + Len) return nullptr;
  const TGraphicClass Class = TPicture::FindGraphicClassByName(Block.substr(1, Len));
  if (!Class) return nullptr;
  std::unique_ptr<TGraphic> G = CreateGraphic(Class);
  TMemoryStream M;
  if (Block.size() > 1 + Len) M.WriteBuffer(Block.data() + 1 + Len, Integer(Block.size() - 1 - Len));
  M.SetPosition(0);
  G->LoadFromStream(&M);
  return G;
}
}  // namespace

void TClipboard::AssignTo(TPersistent* Dest) {
  auto* B = dynamic_cast<TBitmap*>(Dest);
  auto* Mf = dynamic_cast<TMetafile*>(Dest);
  auto* P = dynamic_cast<TPicture*>(Dest);
  if (!B && !Mf && !P) {
    inherited::AssignTo(Dest);
    return;
  }
  Open();
  try {
    if (B) {
      TakeBitmap(B);
    } else if (Mf) {
      if (!TakeMetafile(this, Mf)) throw EClipboardException("The clipboard holds no picture");
    } else {
      std::unique_ptr<TGraphic> G;
      // GetBuffer opens and closes again, but the count only goes from 1 to 2 and back, so the
      // clipboard stays open for the fallbacks.
      if (HasFormat(CF_PICTURE())) G = TakePicture(GetBuffer(CF_PICTURE()));
      if (G) {
        P->SetGraphic(G.get());
      } else if (HasFormat(CF_BITMAP)) {
        TBitmap Taken;
        TakeBitmap(&Taken);
        P->SetGraphic(&Taken);
      } else {
        TMetafile Taken;
        if (!TakeMetafile(this, &Taken)) throw EClipboardException("The clipboard holds no picture");
        P->SetGraphic(&Taken);
      }
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

TClipboard* Clipboard() {
  static TClipboard Instance;
  return &Instance;
}
