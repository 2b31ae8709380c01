/*
 * Keeps a picture as one owned GDI enhanced metafile handle plus a size in .01 mm, and turns it to
 * and from EMF or placeable WMF bytes. Stream and form-data loading both end in LoadFromBytes,
 * which picks the format by the leading bytes and hands the new handle to SetHandle. A WMF is held
 * as an enhanced handle and converted back on saving, as FEnhanced tells. The canvas opens a
 * recording DC sized from the metafile, and its destructor passes the result to SetHandle, so the
 * metafile must outlive the canvas.
 */
#include "platform/gdi/Metafile.h"
#include "platform/rtl/ByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/GraphicsBitmaps_p.h"
#include "platform/rtl/MulDiv.h"
#include "platform/gdi/Wmf.h"
#include "platform/rtl/CodePages.h"

namespace {
constexpr Integer ScreenPpi = 96;
constexpr Integer HundredthMMPerInch = 2540;
// Ten 16-bit words (key two, handle one, box four, units one, reserved two) and a checksum word:
// 11 * 2 = 22 bytes.
constexpr std::size_t PlaceableHeaderSize = 22;

using ByteOrder::ReadLE16;
using ByteOrder::ReadLE32;
SmallInt ReadS16(const Byte* P) { return SmallInt(ReadLE16(P)); }
// One side of a stored frame: its far edge less its near one, held to the
// int range (a corrupt frame may span more than it holds).
Integer FrameExtent(Integer Lo, Integer Hi) {
  return Integer(std::clamp<Int64>(Int64(Hi) - Lo, INT32_MIN, INT32_MAX));
}
void PutLE16(std::vector<Byte>& O, Word V) { O.push_back(Byte(V)); O.push_back(Byte(V >> 8)); }
}  // namespace

TMetafile::~TMetafile() {
  if (FHandle) DeleteEnhMetaFile(FHandle);
}

void TMetafile::Clear() {
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = nullptr;
  FMMWidth = FMMHeight = 0;
  FInch = 0;
  Changed(this);
}

// Pixels are not stored, only derived through MulDiv, which rounds to nearest: a width of 100 px
// is kept as 2646 and reads back as 100.
Integer TMetafile::GetWidth() const { return MulDiv(FMMWidth, ScreenPpi, HundredthMMPerInch); }
Integer TMetafile::GetHeight() const { return MulDiv(FMMHeight, ScreenPpi, HundredthMMPerInch); }
void TMetafile::SetWidth(Integer Value) { SetMMWidth(MulDiv(Value, HundredthMMPerInch, ScreenPpi)); }
void TMetafile::SetHeight(Integer Value) { SetMMHeight(MulDiv(Value, HundredthMMPerInch, ScreenPpi)); }

void TMetafile::SetMMWidth(Integer Value) {
  if (Value == FMMWidth) return;
  FMMWidth = std::max(Value, 0);
  Changed(this);
}

void TMetafile::SetMMHeight(Integer Value) {
  if (Value == FMMHeight) return;
  FMMHeight = std::max(Value, 0);
  Changed(this);
}

void TMetafile::SetEnhanced(bool Value) {
  if (Value == FEnhanced) return;
  FEnhanced = Value;
  Changed(this);
}

void TMetafile::SetInch(Word Value) {
  if (Value == FInch) return;
  FInch = Value;
  Changed(this);
}

void TMetafile::SetHandle(HENHMETAFILE Value) {
  if (Value == FHandle) return;
  ENHMETAHEADER H;
  // Checked before the old handle is deleted, so an invalid Value throws with the current picture
  // intact.
  if (Value && GetEnhMetaFileHeader(Value, sizeof H, &H) == 0) throw EInvalidGraphic("Metafile is not valid");
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = Value;
  if (Value) {
    FMMWidth = FrameExtent(H.rclFrame.Left, H.rclFrame.Right);
    FMMHeight = FrameExtent(H.rclFrame.Top, H.rclFrame.Bottom);
  }
  Changed(this);
}

// The caller must now delete the handle. Both sizes stay and no change is reported.
HENHMETAFILE TMetafile::ReleaseHandle() {
  HENHMETAFILE H = FHandle;
  FHandle = nullptr;
  return H;
}

namespace {
// The description's two strings: creator, then title.
AnsiString DescriptionPart(HENHMETAFILE Mf, int Part) {
  if (!Mf) return "";
  const UINT N = GetEnhMetaFileDescriptionW(Mf, 0, nullptr);
  if (N == 0 || N == UINT(-1)) return "";
  std::u16string D(N, u'\0');
  GetEnhMetaFileDescriptionW(Mf, N, D.data());
  std::size_t Start = 0;
  // Each pass steps over one zero-ended string: in "App\0Title\0\0" Part 1 finds the zero at 3 and
  // starts at 4, giving "Title".
  for (int I = 0; I < Part; ++I) {
    const std::size_t Z = D.find(u'\0', Start);
    if (Z == std::u16string::npos) return "";
    Start = Z + 1;
  }
  const std::size_t End = D.find(u'\0', Start);
  return WideToAnsi(D.substr(Start, End == std::u16string::npos ? std::u16string::npos : End - Start));
}
}  // namespace

AnsiString TMetafile::GetCreatedBy() const { return DescriptionPart(FHandle, 0); }
AnsiString TMetafile::GetDescription() const { return DescriptionPart(FHandle, 1); }

void TMetafile::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  auto* M = dynamic_cast<TMetafile*>(Source);
  if (!M) {
    inherited::Assign(Source);
    return;
  }
  if (M == this) return;
  // Copied before the old handle goes, so a failed copy leaves this object unchanged.
  HENHMETAFILE Copy = M->FHandle ? CopyEnhMetaFileA(M->FHandle, nullptr) : nullptr;
  if (M->FHandle && !Copy) throw EOutOfMemory("Out of system resources");
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = Copy;
  // Taken from the fields rather than the copy's header, since the size may have been set apart
  // from the frame.
  FMMWidth = M->FMMWidth;
  FMMHeight = M->FMMHeight;
  FEnhanced = M->FEnhanced;
  FInch = M->FInch;
  Changed(this);
}

void TMetafile::LoadFromBytes(const std::vector<Byte>& Data) {
  const Byte* P = Data.data();
  const std::size_t N = Data.size();
  // The signature sits at offset 40, so 44 bytes is the least that can be tested; the length check
  // comes first to keep the reads inside Data.
  if (N >= 44 && ReadLE32(P) == 1 && std::memcmp(P + 40, " EMF", 4) == 0) {
    HENHMETAFILE Mf = SetEnhMetaFileBits(UINT(N), P);
    if (!Mf) throw EInvalidGraphic("Metafile is not valid");
    SetHandle(Mf);
    FEnhanced = true;
    FInch = 0;
    return;
  }
  if (N >= PlaceableHeaderSize && ReadLE32(P) == WMF_PLACEABLE_KEY) {
    // Key, handle, bounding box (four 16-bit values), units per inch.
    const Integer L = ReadS16(P + 6), T = ReadS16(P + 8), R = ReadS16(P + 10), B = ReadS16(P + 12);
    const Word Inch = ReadLE16(P + 14);
    // Inch is the divisor below, and a box with no area or swapped sides has no usable size.
    if (Inch == 0 || R <= L || B <= T) throw EInvalidGraphic("Metafile is not valid");
    METAFILEPICT Pict;
    Pict.mm = MM_ANISOTROPIC;
    // Box units to .01 mm: 720 units at 1440 per inch give 720 * 2540 / 1440 = 1270, half an inch.
    Pict.xExt = MulDiv(R - L, HundredthMMPerInch, Inch);
    Pict.yExt = MulDiv(B - T, HundredthMMPerInch, Inch);
    HENHMETAFILE Mf = SetWinMetaFileBits(UINT(N - PlaceableHeaderSize), P + PlaceableHeaderSize, nullptr, &Pict);
    if (!Mf) throw EInvalidGraphic("Metafile is not valid");
    SetHandle(Mf);
    // SetHandle has just set the size from the converted frame; the file's own box replaces it, so
    // this must come after.
    FMMWidth = Pict.xExt;
    FMMHeight = Pict.yExt;
    FEnhanced = false;
    FInch = Inch;
    return;
  }
  throw EInvalidGraphic("Metafile is not valid");
}

void TMetafile::LoadFromStream(TStream* Stream) {
  const Int64 Size = Stream->GetSize() - Stream->GetPosition();
  if (Size <= 0 || Size > (Int64(1) << 30)) throw EInvalidGraphic("Metafile is not valid");
  std::vector<Byte> Data(static_cast<std::size_t>(Size));
  Stream->ReadBuffer(Data.data(), Integer(Size));
  LoadFromBytes(Data);
}

void TMetafile::SaveToStream(TStream* Stream) {
  if (!FHandle) return;
  if (FEnhanced) {
    const UINT N = GetEnhMetaFileBits(FHandle, 0, nullptr);
    std::vector<Byte> Data(N);
    GetEnhMetaFileBits(FHandle, N, Data.data());
    Stream->WriteBuffer(Data.data(), Integer(N));
    return;
  }
  TGxBitmapDC Ref(nullptr);
  const UINT N = GetWinMetaFileBits(FHandle, 0, nullptr, MM_ANISOTROPIC, Ref.Dc());
  if (N == 0) throw EInvalidGraphic("Metafile is not valid");
  std::vector<Byte> Wmf(N);
  GetWinMetaFileBits(FHandle, N, Wmf.data(), MM_ANISOTROPIC, Ref.Dc());
  // The placeable header: its box in Inch units, checksum over its words.
  const Word Inch = FInch ? FInch : 1440;
  std::vector<Byte> H;
  PutLE16(H, Word(WMF_PLACEABLE_KEY & 0xFFFF));
  PutLE16(H, Word(WMF_PLACEABLE_KEY >> 16));
  PutLE16(H, 0);
  PutLE16(H, 0);
  PutLE16(H, 0);
  // Left and top are zero, so these are right and bottom. The box is signed 16-bit, hence the cap:
  // 60000 (600 mm) at 1440 per inch would be 34016 and is stored as 32767.
  PutLE16(H, Word(std::min(MulDiv(FMMWidth, Inch, HundredthMMPerInch), 32767)));
  PutLE16(H, Word(std::min(MulDiv(FMMHeight, Inch, HundredthMMPerInch), 32767)));
  PutLE16(H, Inch);
  PutLE16(H, 0);
  PutLE16(H, 0);
  Word Sum = 0;
  // XOR of the ten words so far; it must run before the checksum itself is appended.
  for (std::size_t I = 0; I < H.size(); I += 2) Sum ^= ReadLE16(&H[I]);
  PutLE16(H, Sum);
  Stream->WriteBuffer(H.data(), Integer(H.size()));
  Stream->WriteBuffer(Wmf.data(), Integer(Wmf.size()));
}

void TMetafile::ReadData(TStream* Stream) {
  // The length prefix matters because LoadFromBytes needs exactly the picture's bytes, while
  // LoadFromStream would take all the rest of the stream.
  const DWORD Size = Stream->ReadU32();
  const AnsiString Data = Stream->ReadBytes(Integer(Size));
  LoadFromBytes(std::vector<Byte>(Data.begin(), Data.end()));
}

void TMetafile::WriteData(TStream* Stream) {
  // Saved to memory first because the length has to go ahead of the bytes.
  TMemoryStream M;
  SaveToStream(&M);
  Stream->WriteU32(DWORD(M.GetSize()));
  if (M.GetSize()) Stream->WriteBuffer(M.Memory(), Integer(M.GetSize()));
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FHandle) return;
  PlayEnhMetaFile(ACanvas->GetHandle(), FHandle, &Rect);
}

// --- TMetafileCanvas --------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice) : FMetafile(AMetafile) {
  Start(ReferenceDevice, "", "", false);
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const AnsiString& CreatedBy,
                                 const AnsiString& Description)
    : FMetafile(AMetafile) {
  Start(ReferenceDevice, CreatedBy, Description, true);
}

void TMetafileCanvas::Start(HDC ReferenceDevice, const AnsiString& CreatedBy, const AnsiString& Description,
                            bool Comment) {
  HDC Ref = ReferenceDevice ? ReferenceDevice : GxScreenDC();
  // HORZSIZE and VERTSIZE are whole millimetres, so they are multiplied by 100 for the .01 mm
  // fields: 320 mm gives 32000.
  const int HorzMM = GetDeviceCaps(Ref, HORZSIZE), VertMM = GetDeviceCaps(Ref, VERTSIZE);
  const int HorzRes = GetDeviceCaps(Ref, HORZRES), VertRes = GetDeviceCaps(Ref, VERTRES);
  if (FMetafile->GetMMWidth() == 0)
    FMetafile->SetMMWidth(FMetafile->GetWidth() == 0 ? HorzMM * 100
                                                     : MulDiv(FMetafile->GetWidth(), HorzMM * 100, HorzRes));
  if (FMetafile->GetMMHeight() == 0)
    FMetafile->SetMMHeight(FMetafile->GetHeight() == 0 ? VertMM * 100
                                                       : MulDiv(FMetafile->GetHeight(), VertMM * 100, VertRes));
  const TRect Frame{0, 0, FMetafile->GetMMWidth(), FMetafile->GetMMHeight()};
  AnsiString Desc;
  // Each string ends in a zero and one more closes the list, the layout DescriptionPart reads
  // back.
  if (Comment) Desc = CreatedBy + '\0' + Description + '\0' + '\0';
  HDC Dc = CreateEnhMetaFileA(Ref, nullptr, &Frame, Comment ? Desc.c_str() : nullptr);
  if (!Dc) throw EOutOfMemory("Out of system resources");
  SetHandle(Dc);
}

TMetafileCanvas::~TMetafileCanvas() {
  // CloseEnhMetaFile ends the life of this DC, so the canvas lets go of it first.
  HDC Dc = GetHandle();
  SetHandle(nullptr);
  // Read before SetHandle, which overwrites both with the recorded frame.
  const Integer W = FMetafile->GetMMWidth(), H = FMetafile->GetMMHeight();
  if (HENHMETAFILE Mf = CloseEnhMetaFile(Dc)) {
    try {
      FMetafile->SetHandle(Mf);
      // The frame asked for is the size, whatever the recorder rounded.
      FMetafile->SetMMWidth(W);
      FMetafile->SetMMHeight(H);
    } catch (...) {
      // A destructor must not throw; the metafile stays as it was.
    }
  }
}
