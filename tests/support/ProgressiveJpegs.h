// ProgressiveJpegs.h — grey progressive JPEGs of a chosen number of scans,
// made in memory through the library: a progression whose every scan sends
// what no earlier scan did, and the same file with its last scan repeated,
// each copy refining again what was already refined.
#pragma once
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "platform/gdi/Dib.h"

namespace sxtest {

namespace progressive_jpegs_detail {

struct TErrors {
  jpeg_error_mgr Pub;  // first, so the library's pointer is ours
  std::jmp_buf Jump;
};

[[noreturn]] inline void Fail(j_common_ptr Info) { std::longjmp(reinterpret_cast<TErrors*>(Info->err)->Jump, 1); }

// The script: the DC first, then the AC coefficients in up to 63 bands,
// each band sent at bit Al first and refined one bit a scan down to bit 0,
// the scans shared out as evenly as the bands allow (at most 11 a band).
// Each band has a refinement when there are scans for it, so the last scan
// is one whenever Scans is 3 or more.
inline std::vector<jpeg_scan_info> ScriptOf(int Scans) {
  std::vector<jpeg_scan_info> Script;
  jpeg_scan_info Dc{};
  Dc.comps_in_scan = 1;
  Script.push_back(Dc);
  const int Ac = Scans - 1, Bands = Ac < 2 ? 1 : Ac / 2 < 63 ? Ac / 2 : 63;
  for (int B = 0; B < Bands; ++B) {
    const int Steps = Ac / Bands + (B >= Bands - Ac % Bands ? 1 : 0);
    jpeg_scan_info S{};
    S.comps_in_scan = 1;
    S.Ss = 1 + B * 63 / Bands;
    S.Se = (B + 1) * 63 / Bands;
    S.Ah = 0;
    S.Al = Steps - 1;
    Script.push_back(S);
    for (int Bit = Steps - 1; Bit > 0; --Bit) {
      S.Ah = Bit;
      S.Al = Bit - 1;
      Script.push_back(S);
    }
  }
  return Script;
}

inline bool Compress(jpeg_compress_struct& C, TErrors& E, const std::vector<jpeg_scan_info>& Script, int W, int H,
                     const std::vector<Byte>& Row) {
  if (setjmp(E.Jump)) return false;
  C.image_width = JDIMENSION(W);
  C.image_height = JDIMENSION(H);
  C.input_components = 1;
  C.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&C);
  C.scan_info = Script.data();
  C.num_scans = int(Script.size());
  jpeg_start_compress(&C, TRUE);
  JSAMPROW Rows[1] = {const_cast<JSAMPROW>(Row.data())};
  while (C.next_scanline < C.image_height) jpeg_write_scanlines(&C, Rows, 1);
  jpeg_finish_compress(&C);
  return true;
}

}  // namespace progressive_jpegs_detail

// W x H pixels of one grey Level, progressive in Scans scans (2 to 694,
// the most 8-bit samples allow a band to be refined in); empty if the
// library refuses it.
inline std::vector<Byte> GreyJpegOfScans(int W, int H, int Scans, Byte Level = 0x60) {
  using namespace progressive_jpegs_detail;
  if (Scans < 2 || Scans > 1 + 63 * 11) return {};
  const std::vector<jpeg_scan_info> Script = ScriptOf(Scans);
  const std::vector<Byte> Row(std::size_t(W), Level);
  jpeg_compress_struct C;
  std::memset(&C, 0, sizeof C);
  TErrors E;
  C.err = jpeg_std_error(&E.Pub);
  E.Pub.error_exit = Fail;
  jpeg_create_compress(&C);
  unsigned char* Out = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&C, &Out, &Size);
  const bool Done = Compress(C, E, Script, W, H, Row);
  jpeg_destroy_compress(&C);
  std::vector<Byte> Jpeg;
  if (Done) Jpeg.assign(Out, Out + Size);
  std::free(Out);
  return Jpeg;
}

// Jpeg with its last scan (its start-of-scan marker up to the end-of-image
// marker) written Times more times before its end.
inline std::vector<Byte> WithLastScanRepeated(const std::vector<Byte>& Jpeg, int Times) {
  std::size_t Last = 0;
  for (std::size_t I = 2; I + 1 < Jpeg.size(); ++I)
    if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xDA) Last = I;
  if (Last == 0 || Jpeg.size() < 2) return Jpeg;
  // The scan's table, when one comes just before it, is repeated with it.
  std::size_t From = Last;
  for (std::size_t I = 2; I + 3 < Last; ++I)
    if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC4 && I + 2 + std::size_t(Jpeg[I + 2] << 8 | Jpeg[I + 3]) == Last) From = I;
  const std::vector<Byte> Scan(Jpeg.begin() + std::ptrdiff_t(From), Jpeg.end() - 2);
  std::vector<Byte> Out(Jpeg.begin(), Jpeg.end() - 2);
  for (int T = 0; T < Times; ++T) Out.insert(Out.end(), Scan.begin(), Scan.end());
  Out.push_back(0xFF);
  Out.push_back(0xD9);
  return Out;
}

}  // namespace sxtest
