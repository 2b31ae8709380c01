// FillEffectsPictureFuzz.cpp — the fuzz entry for the picture files the
// Fill Effects dialog loads: the first byte picks the file's extension
// (bmp, jpg, ico, wmf, emf, png) and whether it is loaded as a texture or
// as a picture; the rest is the file. Whatever it holds, the load ends in
// bounded time and memory (the libFuzzer target runs with
// -rss_limit_mb=512), raises nothing, and what it gives is a 64 x 64 tile
// or a bitmap within the dialog's pixel budget. The replay test beside this
// file calls FillEffectsPictureFuzzOne; the libFuzzer target builds this
// file with SX_FILL_EFFECTS_PICTURE_FUZZER.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "preview/dialogs/dxfmFillEffects.h"

// 0 refused, 1 a tile, 2 a picture.
int FillEffectsPictureFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  static const char* const Extensions[] = {".bmp", ".jpg", ".ico", ".wmf", ".emf", ".png", ".jpeg", ".BMP"};
  const std::uint8_t Choice = Size ? Data[0] : 0;
  const bool Texture = (Choice & 8) != 0;
  static const std::string Base = (std::filesystem::temp_directory_path() /
                                   ("sx_fef_fuzz_" + std::to_string(::getpid()))).string();
  const std::string Path = Base + Extensions[Choice & 7];
  {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    if (Size > 1) Out.write(reinterpret_cast<const char*>(Data + 1), std::streamsize(Size - 1));
  }
  std::unique_ptr<TBitmap> B = dxFEFLoadPictureFile(Path, Texture);
  std::remove(Path.c_str());
  if (!B) return 0;
  const Int64 W = B->GetWidth(), H = B->GetHeight();
  if (Texture) {
    if (W != dxFEFTextureCellWidth || H != dxFEFTextureCellHeight) std::abort();
    return 1;
  }
  if (W <= 0 || H <= 0 || W > dxFEFMaxPictureSide || H > dxFEFMaxPictureSide || W * H > dxFEFMaxPicturePixels)
    std::abort();
  return 2;
}

#ifdef SX_FILL_EFFECTS_PICTURE_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FillEffectsPictureFuzzOne(Data, Size);
  return 0;
}
#endif
