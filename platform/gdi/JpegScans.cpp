// JpegScans.cpp — what a multi-scan JPEG's scans will cost, read from its
// markers before the library decodes anything: the blocks each scan passes
// over, the number of scans and whether the progression holds together.
// The library finds the last two only when it reaches the scan at fault,
// after decoding every scan before it.
#include "platform/gdi/JpegCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct TComponent {
  int Id = 0;
  Int64 Blocks = 0;
  // The bit each coefficient was last sent down to, -1 before any scan
  // sent it (the library's coef_bits).
  std::array<int, DCTSIZE2> Bits{};
};

struct TFrame {
  bool Progressive = false;
  std::vector<TComponent> Components;
};

int Be16(const Byte* P) { return P[0] << 8 | P[1]; }

bool IsFrameMarker(Byte M) { return M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC; }

// The components of a start-of-frame segment and their blocks at the
// picture's own size; false when the segment does not hold together.
bool ReadFrame(Byte Marker, const Byte* P, std::size_t Length, TFrame& F) {
  if (Length < 6) return false;
  const Int64 H = Be16(P + 1), W = Be16(P + 3);
  const std::size_t N = P[5];
  if (N == 0 || Length < 6 + 3 * N) return false;
  F.Progressive = Marker == 0xC2 || Marker == 0xCA;
  F.Components.assign(N, {});
  int HMax = 1, VMax = 1;
  for (std::size_t I = 0; I < N; ++I) {
    HMax = std::max(HMax, P[7 + 3 * I] >> 4);
    VMax = std::max(VMax, P[7 + 3 * I] & 15);
  }
  for (std::size_t I = 0; I < N; ++I) {
    TComponent& C = F.Components[I];
    C.Id = P[6 + 3 * I];
    const int Hs = std::max(1, P[7 + 3 * I] >> 4), Vs = std::max(1, P[7 + 3 * I] & 15);
    const Int64 CW = (W * Hs + HMax - 1) / HMax, CH = (H * Vs + VMax - 1) / VMax;
    C.Blocks = ((CW + DCTSIZE - 1) / DCTSIZE) * ((CH + DCTSIZE - 1) / DCTSIZE);
    C.Bits.fill(-1);
  }
  return true;
}

// As the library's own warning names a contradicting scan: "JPEG error
// #n: Inconsistent progression sequence for component c coefficient k".
[[noreturn]] void RaiseBogusProgression(int Component, int Coefficient) {
  jpeg_error_mgr Errors;
  jpeg_std_error(&Errors);
  Errors.msg_code = JWRN_BOGUS_PROGRESSION;
  Errors.msg_parm.i[0] = Component;
  Errors.msg_parm.i[1] = Coefficient;
  jpeg_common_struct Common;
  std::memset(&Common, 0, sizeof Common);
  Common.err = &Errors;
  char Text[JMSG_LENGTH_MAX];
  Errors.format_message(&Common, Text);
  throw EInvalidGraphic("JPEG error #" + std::to_string(int(JWRN_BOGUS_PROGRESSION)) + ": " + Text);
}

// Follows one progressive scan's bits as the library checks them: an AC
// scan needs the component's DC first, and each coefficient is refined
// from the bit its last scan left.
void FollowProgression(TComponent& C, int Index, int Ss, int Se, int Ah, int Al) {
  if (Ss != 0 && C.Bits[0] < 0) RaiseBogusProgression(Index, 0);
  for (int K = Ss; K <= Se && K < DCTSIZE2; ++K) {
    if (Ah != std::max(C.Bits[std::size_t(K)], 0)) RaiseBogusProgression(Index, K);
    C.Bits[std::size_t(K)] = Al;
  }
}

// The blocks of a start-of-scan segment's components, its progression
// followed; -1 when the segment does not hold together (the library will
// say why).
Int64 ReadScan(const Byte* P, std::size_t Length, TFrame& F) {
  if (Length < 1) return -1;
  const std::size_t N = P[0];
  if (N == 0 || Length < 1 + 2 * N + 3) return -1;
  const Byte* Tail = P + 1 + 2 * N;
  const int Ss = Tail[0], Se = Tail[1], Ah = Tail[2] >> 4, Al = Tail[2] & 15;
  Int64 Blocks = 0;
  for (std::size_t I = 0; I < N; ++I) {
    const auto It = std::find_if(F.Components.begin(), F.Components.end(),
                                 [&](const TComponent& C) { return C.Id == P[1 + 2 * I]; });
    if (It == F.Components.end()) return -1;
    Blocks += It->Blocks;
    if (F.Progressive) FollowProgression(*It, int(It - F.Components.begin()), Ss, Se, Ah, Al);
  }
  return Blocks;
}

// Where the entropy-coded data from At ends: the next marker that is not
// a restart.
std::size_t SkipEntropyData(const Byte* Data, std::size_t Size, std::size_t At) {
  for (; At + 1 < Size; ++At)
    if (Data[At] == 0xFF && Data[At + 1] != 0 && Data[At + 1] != 0xFF && !(Data[At + 1] >= 0xD0 && Data[At + 1] <= 0xD7))
      return At;
  return Size;
}

}  // namespace

Int64 JpegScanBlocks(const Byte* Data, std::size_t Size) {
  if (!IsJpegData(Data, Size)) return 0;
  TFrame Frame;
  Int64 Blocks = 0;
  int Scans = 0;
  std::size_t At = 2;
  while (At + 1 < Size) {
    if (Data[At] != 0xFF) {
      ++At;
      continue;
    }
    const Byte Marker = Data[At + 1];
    At += 2;
    if (Marker == 0xFF) {
      --At;  // a fill byte before the marker
      continue;
    }
    if (Marker == 0xD9) break;
    if (Marker == 0x01 || Marker == 0 || (Marker >= 0xD0 && Marker <= 0xD7)) continue;
    if (At + 2 > Size) break;
    const std::size_t Length = std::size_t(Be16(Data + At));
    if (Length < 2 || At + Length > Size) break;
    const Byte* Segment = Data + At + 2;
    At += Length;
    if (IsFrameMarker(Marker)) {
      if (!ReadFrame(Marker, Segment, Length - 2, Frame)) return 0;
    } else if (Marker == 0xDA) {
      if (++Scans > MaxJpegScans)
        throw EInvalidGraphic("JPEG error: " + JpegTooManyScansText());
      const Int64 Scan = ReadScan(Segment, Length - 2, Frame);
      if (Scan < 0) break;
      Blocks += Scan;
      At = SkipEntropyData(Data, Size, At);
    }
  }
  return Scans > 1 ? Blocks : 0;
}

std::string JpegTooManyScansText() { return "a JPEG of more than " + std::to_string(MaxJpegScans) + " scans"; }

std::string JpegScanBlocksText(Int64 Blocks) {
  return "a progressive JPEG whose scans read " + std::to_string(Blocks) + " blocks";
}
