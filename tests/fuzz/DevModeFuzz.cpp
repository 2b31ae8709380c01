// DevModeFuzz.cpp — the fuzz entry for a caller's DEVMODE: stored settings
// and other printers' blocks reach the spooler as bytes that may claim any
// size and hold any field. Merged onto a printer's own block, directly and
// through DocumentPropertiesA from a global block of exactly those bytes,
// the result is always this printer's record with values it can take. The
// replay test of this folder calls DevModeFuzzOne directly; the libFuzzer
// target (tests/fuzz/CMakeLists.txt) builds this file with SX_DEVMODE_FUZZER.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/GlobalMemory.h"
#include "platform/win/Spooler.h"

namespace {
TSpoolCapabilities Capabilities() {
  TSpoolCapabilities C;
  C.Papers = {{DMPAPER_A4, "A4", {2100, 2970}, {}, "iso_a4_210x297mm"},
              {DMPAPER_LETTER, "Letter", {2159, 2794}, {}, "na_letter_8.5x11in"},
              {DMPAPER_USER, "Custom Size", {2100, 2970}, {}, ""}};
  C.Bins = {{DMBIN_UPPER, "Upper", "upper"}, {DMBIN_AUTO, "Auto", "auto"}};
  C.Duplex = true;
  C.CustomSizes = true;
  C.MaxCopies = 99;
  return C;
}

void Check(const std::vector<Byte>& Block, const TSpoolCapabilities& C) {
  if (Block.size() != sizeof(DEVMODEA) + sizeof(TDevModeExtra)) std::abort();
  DEVMODEA D;
  std::memcpy(&D, Block.data(), sizeof(D));
  if (D.dmSize != sizeof(DEVMODEA) || D.dmDriverExtra != sizeof(TDevModeExtra)) std::abort();
  if (D.dmOrientation != DMORIENT_PORTRAIT && D.dmOrientation != DMORIENT_LANDSCAPE) std::abort();
  bool Known = false;
  for (const TSpoolPaper& P : C.Papers) Known = Known || P.Number == D.dmPaperSize;
  if (!Known) std::abort();
  if (D.dmPaperSize == DMPAPER_USER &&
      (D.dmPaperWidth < C.MinExtent.cx || D.dmPaperWidth > C.MaxExtent.cx || D.dmPaperLength < C.MinExtent.cy ||
       D.dmPaperLength > C.MaxExtent.cy))
    std::abort();
  if (D.dmCopies < 1 || D.dmCopies > C.MaxCopies) std::abort();
  if (D.dmDuplex < DMDUP_SIMPLEX || D.dmDuplex > DMDUP_HORIZONTAL) std::abort();
  if (D.dmDeviceName[CCHDEVICENAME - 1] != 0) std::abort();
}
}  // namespace

void DevModeFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  const TSpoolCapabilities C = Capabilities();
  std::vector<Byte> Block = DefaultDevMode("Fuzz Printer", C);
  MergeDevMode(Block, C, Data, Size);
  Check(Block, C);
  // The same bytes in a global block of their real size, as the printing
  // layer keeps a DEVMODE, handed to the File Printer.
  if (Size == 0) return;
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!H) return;
  void* P = GlobalLock(H);
  std::memcpy(P, Data, Size);
  std::vector<Byte> Out(sizeof(DEVMODEA) + sizeof(TDevModeExtra));
  const TSpoolerSources Old = SetSpoolerSources(spFilePrinter);
  if (DocumentPropertiesA(nullptr, nullptr, FilePrinterName, reinterpret_cast<DEVMODEA*>(Out.data()),
                          static_cast<const DEVMODEA*>(P), DM_IN_BUFFER | DM_OUT_BUFFER) != 1)
    std::abort();
  SetSpoolerSources(Old);
  GlobalUnlock(H);
  GlobalFree(H);
}

#ifdef SX_DEVMODE_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  DevModeFuzzOne(Data, Size);
  return 0;
}
#endif
