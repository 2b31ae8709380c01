/*
 * Stores runs as back-to-back records in one byte buffer and rebuilds a TRichRun value on each
 * read. Appending takes the start from the running end, so a record's length follows from its
 * neighbour and trimming or extending the tail rewrites no record. The format field holds either
 * an index or the current width's mark, which sends the reader to the side list of pictures,
 * searched by start.
 */
#include "platform/richedit/RichRuns.h"

#include <algorithm>
#include <cstring>

TRichRuns::TRichRuns(const TRichRuns& O)
    : FBytes(O.FBytes),
      FPictures(O.FPictures ? std::make_unique<std::vector<TRichRun>>(*O.FPictures) : nullptr),
      FEnd(O.FEnd),
      FFormatBytes(O.FFormatBytes) {}

TRichRuns& TRichRuns::operator=(const TRichRuns& O) {
  if (this != &O) *this = TRichRuns(O);
  return *this;
}

Integer TRichRuns::StartAt(std::size_t I) const {
  Integer Start;
  // Records are 5, 6 or 8 bytes long, so a start may be unaligned and is copied out, not read
  // through a pointer.
  std::memcpy(&Start, FBytes.data() + I * RecordSize(), 4);
  return Start;
}

namespace {
std::uint32_t ReadFormat(const char* At, Byte Bytes) {
  if (Bytes == 1) return static_cast<unsigned char>(*At);
  if (Bytes == 2) {
    std::uint16_t F;
    std::memcpy(&F, At, 2);
    return F;
  }
  std::uint32_t F;
  std::memcpy(&F, At, 4);
  return F;
}
}  // namespace

std::uint32_t TRichRuns::FormatAt(std::size_t I) const {
  return ReadFormat(FBytes.data() + I * RecordSize() + 4, FFormatBytes);
}

void TRichRuns::WriteRecord(char* At, Integer Start, std::uint32_t Format) const {
  std::memcpy(At, &Start, 4);
  if (FFormatBytes == 1) {
    At[4] = char(Format);
  } else if (FFormatBytes == 2) {
    const std::uint16_t F = std::uint16_t(Format);
    std::memcpy(At + 4, &F, 2);
  } else {
    std::memcpy(At + 4, &Format, 4);
  }
}

const TRichRun& TRichRuns::PictureRun(Integer Start) const {
  // The search needs the list sorted by start, which holds because runs are only appended at the
  // growing end.
  auto It = std::lower_bound(FPictures->begin(), FPictures->end(), Start,
                             [](const TRichRun& R, Integer S) { return R.Start < S; });
  return *It;
}

TRichRun TRichRuns::operator[](std::size_t I) const {
  const Integer Start = StartAt(I);
  const Integer End = I + 1 < size() ? StartAt(I + 1) : FEnd;
  const std::uint32_t Format = FormatAt(I);
  if (Format == PictureMark()) {
    TRichRun R = PictureRun(Start);
    R.Length = End - Start;
    return R;
  }
  return {Start, End - Start, Integer(Format), -1};
}

void TRichRuns::Widen(Byte Bytes) {
  const std::size_t N = size();
  const std::uint32_t OldMark = PictureMark();
  TRichBytes Old = std::move(FBytes);
  const Byte OldBytes = FFormatBytes;
  FFormatBytes = Bytes;
  FBytes.resize(N * RecordSize());
  const std::uint32_t NewMark = PictureMark();
  for (std::size_t I = 0; I < N; ++I) {
    const char* From = Old.data() + I * (4 + OldBytes);
    Integer Start;
    std::memcpy(&Start, From, 4);
    // The mark changes with the width: 0xFF must become 0xFFFF, or a picture would read back as
    // format 255.
    const std::uint32_t F = ReadFormat(From + 4, OldBytes);
    WriteRecord(FBytes.data() + I * RecordSize(), Start, F == OldMark ? NewMark : F);
  }
}

void TRichRuns::push_back(const TRichRun& Run) {
  const Integer Start = FEnd;
  // With one-byte indices, format 254 still fits but 255 equals the mark and widens to two bytes;
  // 70000 widens twice, to four.
  std::uint32_t Format = std::uint32_t(std::max<Integer>(Run.Format, 0));
  if (Run.Picture < 0) {
    // The largest index of a width stands for a picture: widen before an
    // index reaches it.
    while (Format >= PictureMark()) Widen(FFormatBytes == 1 ? 2 : 4);
  } else {
    if (!FPictures) FPictures = std::make_unique<std::vector<TRichRun>>();
    FPictures->push_back({Start, 1, Run.Format, Run.Picture});
    Format = PictureMark();
  }
  const std::size_t At = FBytes.size();
  FBytes.resize(At + RecordSize());
  WriteRecord(FBytes.data() + At, Start, Format);
  FEnd = Start + Run.Length;
}

void TRichRuns::TrimLast() {
  if (empty()) return;
  --FEnd;
  const std::size_t Last = size() - 1;
  // A last run starting at 5 with the end cut from 6 to 5 is empty, so its record goes.
  if (FEnd > StartAt(Last)) return;
  if (FormatAt(Last) == PictureMark()) {
    // The last run's picture is also the list's last entry.
    FPictures->pop_back();
    if (FPictures->empty()) FPictures.reset();
  }
  FBytes.resize(Last * RecordSize());
}

void TRichRuns::shrink_to_fit() {
  FBytes.shrink_to_fit();
  if (FPictures) FPictures->shrink_to_fit();
}
