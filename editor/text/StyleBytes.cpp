/*
 * Reads and edits a line's style bytes in whichever of the three forms FBits holds. An edit first
 * tries a cheap path: SetUniform when the result has one style, AppendToRuns when bytes come at
 * the end. Otherwise it expands the line with Str(), changes that string and hands it to Assign,
 * which chooses the form afresh. A heap block has one owner, so a copy duplicates it and a move
 * leaves the source empty.
 */
#include "editor/text/StyleBytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Bytes a LEB128 length takes.
std::size_t LengthBytes(std::size_t N) {
  // Seven bits go into each byte: lengths up to 127 take one byte, 128 to 16383 take two. Blocks
  // are sized from this, so it must agree with PutLength.
  std::size_t K = 1;
  while (N >= 0x80) {
    N >>= 7;
    ++K;
  }
  return K;
}

char* PutLength(char* P, std::size_t N) {
  // Low seven bits first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
  while (N >= 0x80) {
    *P++ = char((N & 0x7F) | 0x80);
    N >>= 7;
  }
  *P++ = char(N);
  return P;
}

// There is no end check: P must stand at a length PutLength wrote, whose last byte has the high
// bit clear.
std::size_t ReadLength(const char* P) {
  std::size_t N = 0;
  for (unsigned Shift = 0;; Shift += 7) {
    const unsigned char C = static_cast<unsigned char>(*P++);
    N |= std::size_t(C & 0x7F) << Shift;
    if (!(C & 0x80)) return N;
  }
}

// A line of several styles: its block's offsets keep a bit for the form.
constexpr std::size_t MaxBlockSize = 0x7FFFFFFF;

bool AllEqual(const char* P, std::size_t N, char C) {
  for (std::size_t I = 0; I < N; ++I)
    if (P[I] != C) return false;
  return true;
}

}  // namespace

// FBits starts at 0 by its member initializer, so the Release inside the assignment finds nothing
// to free.
TStyleBytes::TStyleBytes(const TStyleBytes& O) { *this = O; }

TStyleBytes& TStyleBytes::operator=(const TStyleBytes& O) {
  if (this == &O) return *this;
  // These forms own no heap block, so copying the word copies the whole line.
  if (O.FBits == 0 || O.IsUniform()) {
    Release();
    FBits = O.FBits;
    return *this;
  }
  // A copy takes no room for runs to come.
  const TBlock* From = O.Block();
  const std::size_t Total = sizeof(TBlock) + From->Bytes;
  // Allocated before Release, so that a failed allocation leaves this line as it was.
  void* Mem = ::operator new(Total);
  std::memcpy(Mem, From, Total);
  // The copied header still tells the source's room, which may be larger than what was allocated
  // here.
  static_cast<TBlock*>(Mem)->Room = From->Bytes;
  Release();
  FBits = reinterpret_cast<std::uintptr_t>(Mem);
  return *this;
}

TStyleBytes& TStyleBytes::operator=(TStyleBytes&& O) noexcept {
  if (this != &O) {
    Release();
    FBits = O.FBits;
    O.FBits = 0;
  }
  return *this;
}

void TStyleBytes::Release() {
  // Bit 0 tells the forms apart: a block's address is aligned and so even, while the one-style
  // form has the bit set.
  if (FBits != 0 && !IsUniform()) ::operator delete(reinterpret_cast<void*>(FBits));
  FBits = 0;
}

void TStyleBytes::SetUniform(std::size_t N, char C) {
  if (N > 0xFFFFFFFFu) throw std::length_error("style bytes of a line longer than 4 GiB");
  Release();
  // Five characters of style 3 give 0x0000000500000301. The cast to unsigned char keeps a negative
  // char from spreading its sign into the length. With N = 0 FBits stays 0, the only form of an
  // empty line, which empty() relies on.
  if (N > 0) FBits = (std::uintptr_t(N) << 32) | (std::uintptr_t(static_cast<unsigned char>(C)) << 8) | 1;
}

void TStyleBytes::Assign(const char* P, std::size_t N) {
  // N is tested first because P[0] may not be read when there are no bytes.
  if (N == 0 || AllEqual(P, N, P[0])) {
    SetUniform(N, N ? P[0] : '\0');
    return;
  }
  if (N > MaxBlockSize) throw std::length_error("style bytes of a line of several styles longer than 2 GiB");
  // Runs only where they are shorter than the bytes themselves.
  std::size_t RunBytes = 0;
  // Counting stops once runs can no longer win. Seven A and three B need 4 bytes against 10 and
  // become runs; ABAB would need more than its own 4 bytes and stays plain. A tie also goes to
  // plain bytes.
  for (std::size_t I = 0; I < N && RunBytes < N;) {
    std::size_t J = I + 1;
    while (J < N && P[J] == P[I]) ++J;
    RunBytes += 1 + LengthBytes(J - I);
    I = J;
  }
  const bool Runs = RunBytes < N;
  const std::size_t Bytes = Runs ? RunBytes : N;
  void* Mem = ::operator new(sizeof(TBlock) + Bytes);
  TBlock* B = new (Mem) TBlock{std::uint32_t(N), std::uint32_t(Bytes), std::uint32_t(Bytes), 0, Runs};
  if (Runs) {
    char* Out = B->Data();
    for (std::size_t I = 0; I < N;) {
      std::size_t J = I + 1;
      while (J < N && P[J] == P[I]) ++J;
      // Overwritten at each run, so it ends as the offset of the last one, where AppendToRuns
      // resumes. The mask fits it to the 31-bit field.
      B->LastRun = std::uint32_t(Out - B->Data()) & MaxBlockSize;
      *Out++ = P[I];
      Out = PutLength(Out, J - I);
      I = J;
    }
  } else {
    std::memcpy(B->Data(), P, N);
  }
  // P may point into the bytes being replaced: let them go last.
  Release();
  FBits = reinterpret_cast<std::uintptr_t>(B);
}

// Works in two passes, first measuring and then writing, so each false is returned before anything
// has changed.
bool TStyleBytes::AppendToRuns(const char* P, std::size_t N) {
  if (FBits == 0 || IsUniform() || !Block()->Runs) return false;
  TBlock* B = reinterpret_cast<TBlock*>(FBits);
  const std::size_t NewSize = std::size_t(B->Size) + N;
  if (NewSize > MaxBlockSize) return false;
  // The first bytes added may lengthen the last run; the rest are runs of
  // their own after it.
  const std::size_t Last = B->LastRun;
  const char LastStyle = B->Data()[Last];
  std::size_t I = 0;
  while (I < N && P[I] == LastStyle) ++I;
  const std::size_t LastCount = ReadLength(B->Data() + Last + 1) + I;
  // With A x 10 and B x 3 held in 4 bytes, adding BBC gives Last = 2 and LastCount = 5. The B run
  // still ends at byte 4, C starts there, and NewBytes becomes 6.
  std::size_t NewBytes = Last + 1 + LengthBytes(LastCount), NewLast = Last;
  for (std::size_t J = I; J < N;) {
    std::size_t K = J + 1;
    while (K < N && P[K] == P[J]) ++K;
    NewLast = NewBytes;
    NewBytes += 1 + LengthBytes(K - J);
    J = K;
  }
  // The form a rewrite would pick must not change.
  if (NewBytes >= NewSize) return false;
  TBlock* Into = B;
  if (NewBytes > B->Room) {
    // Room doubles, so that a line built run by run is copied a few times
    // in all; never beyond what its plain bytes would take.
    const std::size_t Room = std::min(NewSize, std::max(NewBytes, 2 * std::size_t(B->Bytes)));
    void* Mem = ::operator new(sizeof(TBlock) + Room);
    // Copies the header and the runs up to the last style byte; the length after it is written
    // anew below.
    std::memcpy(Mem, B, sizeof(TBlock) + Last + 1);
    Into = static_cast<TBlock*>(Mem);
    Into->Room = std::uint32_t(Room);
  }
  // The last length may grow by a byte, as from 127 to 128, without moving anything, since no run
  // follows it.
  char* Out = PutLength(Into->Data() + Last + 1, LastCount);
  for (std::size_t J = I; J < N;) {
    std::size_t K = J + 1;
    while (K < N && P[K] == P[J]) ++K;
    *Out++ = P[J];
    Out = PutLength(Out, K - J);
    J = K;
  }
  Into->Size = std::uint32_t(NewSize);
  Into->Bytes = std::uint32_t(NewBytes);
  Into->LastRun = std::uint32_t(NewLast);
  if (Into != B) {
    ::operator delete(B);
    FBits = reinterpret_cast<std::uintptr_t>(Into);
  }
  return true;
}

void TStyleBytes::Append(const char* P, std::size_t N) {
  if (N == 0) return;
  if (FBits == 0) {
    Assign(P, N);
  } else if (IsUniform() && AllEqual(P, N, UniformByte())) {
    // Both arguments are read before SetUniform releases the old value.
    SetUniform(UniformSize() + N, UniformByte());
  } else if (!AppendToRuns(P, N)) {
    AnsiString All = Str();
    All.append(P, N);
    *this = All;
  }
}

std::size_t TStyleBytes::size() const {
  if (FBits == 0) return 0;
  return IsUniform() ? UniformSize() : Block()->Size;
}

std::size_t TStyleBytes::HeapSize() const {
  return FBits == 0 || IsUniform() ? 0 : sizeof(TBlock) + Block()->Room;
}

char TStyleBytes::operator[](std::size_t I) const {
  // This also covers back() on an empty line, where size() - 1 wraps round.
  if (FBits == 0) return '\0';
  if (IsUniform()) return UniformByte();
  const TBlock* B = Block();
  if (!B->Runs) return B->Data()[I];
  char Found = '\0';
  std::size_t Start = 0;
  bool Done = false;
  // Runs are walked to the one that holds I; a line has few.
  ForEachRun([&](char Style, std::size_t Count) {
    // ForEachRun cannot be stopped, so the runs after the found one are passed over here.
    if (Done) return;
    if (I < Start + Count) {
      Found = Style;
      Done = true;
    }
    Start += Count;
  });
  return Found;
}

void TStyleBytes::CopyTo(AnsiString& Out) const {
  Out.clear();
  if (FBits == 0) return;
  Out.reserve(size());
  if (!IsUniform() && !Block()->Runs) {
    Out.assign(Block()->Data(), Block()->Size);
    return;
  }
  ForEachRun([&Out](char Style, std::size_t Count) { Out.append(Count, Style); });
}

AnsiString TStyleBytes::Str() const {
  AnsiString S;
  CopyTo(S);
  return S;
}

AnsiString TStyleBytes::substr(std::size_t Pos, std::size_t N) const {
  const std::size_t Size = size();
  if (Pos > Size) throw std::out_of_range("TStyleBytes::substr");
  // Clamping against Size - Pos rather than adding Pos + N keeps npos from overflowing.
  N = std::min(N, Size - Pos);
  if (IsUniform()) return AnsiString(N, UniformByte());
  return Str().substr(Pos, N);
}

AnsiString TStyleBytes::Take() {
  AnsiString S = Str();
  Release();
  return S;
}

void TStyleBytes::assign(std::size_t N, char C) { SetUniform(N, C); }

void TStyleBytes::resize(std::size_t N, char C) {
  const std::size_t Size = size();
  if (N == Size) return;
  if (N == 0) {
    Release();
  } else if (FBits == 0) {
    SetUniform(N, C);
  } else if (IsUniform() && (N < Size || C == UniformByte())) {
    // Cutting a one-style line, or growing it by its own byte, changes only the length.
    SetUniform(N, UniformByte());
  } else {
    AnsiString S = Str();
    S.resize(N, C);
    *this = S;
  }
}

void TStyleBytes::insert(std::size_t Pos, const AnsiString& S) {
  if (S.empty()) return;
  if (Pos > size()) throw std::out_of_range("TStyleBytes::insert");
  if (Pos == size()) {
    Append(S.data(), S.size());
  } else if (IsUniform() && AllEqual(S.data(), S.size(), UniformByte())) {
    SetUniform(UniformSize() + S.size(), UniformByte());
  } else {
    AnsiString All = Str();
    All.insert(Pos, S);
    *this = All;
  }
}

void TStyleBytes::insert(std::size_t Pos, std::size_t N, char C) {
  if (N == 0) return;
  if (Pos > size()) throw std::out_of_range("TStyleBytes::insert");
  // An empty line has no style to agree with, so it takes C whatever that is.
  if (FBits == 0 || (IsUniform() && C == UniformByte())) {
    SetUniform(size() + N, C);
  } else if (Pos == size()) {
    const AnsiString Added(N, C);
    Append(Added.data(), N);
  } else {
    AnsiString All = Str();
    All.insert(Pos, N, C);
    *this = All;
  }
}

void TStyleBytes::erase(std::size_t Pos, std::size_t N) {
  const std::size_t Size = size();
  if (Pos > Size) throw std::out_of_range("TStyleBytes::erase");
  N = std::min(N, Size - Pos);
  if (N == 0) return;
  if (IsUniform()) {
    // Erasing the whole line passes a length of 0 and so leaves it empty.
    SetUniform(Size - N, UniformByte());
  } else {
    AnsiString All = Str();
    All.erase(Pos, N);
    *this = All;
  }
}

void TStyleBytes::replace(std::size_t Pos, std::size_t N, const AnsiString& S) {
  if (Pos > size()) throw std::out_of_range("TStyleBytes::replace");
  if (FBits == 0 && S.empty()) return;
  AnsiString All = Str();
  All.replace(Pos, N, S);
  *this = All;
}

void TStyleBytes::Fill(std::size_t From, std::size_t To, char C) {
  const std::size_t Size = size();
  if (From > To || To > Size) throw std::out_of_range("TStyleBytes::Fill");
  if (From == To) return;
  // When the whole line is covered the old bytes do not matter, and a block of runs gives way to
  // the one-style form.
  if (From == 0 && To == Size) {
    SetUniform(Size, C);
  } else if (!(IsUniform() && C == UniformByte())) {
    AnsiString All = Str();
    std::fill(All.begin() + std::ptrdiff_t(From), All.begin() + std::ptrdiff_t(To), C);
    *this = All;
  }
}

TStyleBytes& TStyleBytes::operator+=(const TStyleBytes& S) {
  if (S.empty()) return *this;
  if (FBits == 0) return *this = S;
  if (IsUniform() && S.IsUniform() && S.UniformByte() == UniformByte()) {
    SetUniform(UniformSize() + S.UniformSize(), UniformByte());
    return *this;
  }
  // The bytes are copied out first, so a line can be added to itself although Append may rewrite
  // or free its block.
  const AnsiString Added = S.Str();
  Append(Added.data(), Added.size());
  return *this;
}

bool operator==(const TStyleBytes& A, const AnsiString& B) {
  if (A.size() != B.size()) return false;
  // The sizes are equal by now, so a one-style line is compared without being expanded.
  if (A.IsUniform()) return AllEqual(B.data(), B.size(), A.UniformByte());
  return A.Str() == B;
}
