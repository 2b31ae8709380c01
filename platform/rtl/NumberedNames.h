// NumberedNames.h — names looked up by number, stored compactly: the shape
// of an RTF font table, which may declare a hundred thousand fonts of which
// the text uses a few. The table is sized by what it was given: names sit
// one after another in shared blocks of characters rather than a heap string
// each, each with its length before it; an entry is where its name lies and
// a small Info (8 bytes with a one-byte Info). Numbers set 0, 1, 2 … in turn
// are the entries' positions; only once a number comes out of turn does the
// table keep each entry's number and an index of them (8 bytes an entry more).
// Nothing grows by copying all it holds: entries and numbers live in deques,
// and only the index is rebuilt as it grows.
//
// Setting a number that is already there replaces its entry; the old name's
// characters stay unused in their block, so memory stays within what was set.
// Entries keep the order in which their numbers were first set.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/Types.h"

template <class CharT, class Info>
class TNumberedNames {
public:
  using TName = std::basic_string_view<CharT>;
  // An entry as found; Name points into the table, valid while it lives.
  struct TEntry {
    Integer Number = 0;
    TName Name;
    Info Data{};
  };

  std::size_t Size() const { return FEntries.size(); }
  // Adds number N, or replaces the entry it has.
  void Set(Integer N, TName Name, const Info& Data) {
    const TStored E{Keep(Name), Data};
    if (const std::size_t Old = Lookup(N); Old != NoEntry) {
      FEntries[Old] = E;
      return;
    }
    if (FDense && N != Integer(FEntries.size())) {
      FDense = false;
      for (std::size_t I = 0; I < FEntries.size(); ++I) FNumbers.push_back(Integer(I));
    }
    FEntries.push_back(E);
    if (FDense) return;
    FNumbers.push_back(N);
    AddToIndex(FEntries.size() - 1);
  }
  // The entry numbered N, if there is one.
  std::optional<TEntry> Find(Integer N) const {
    const std::size_t I = Lookup(N);
    if (I == NoEntry) return std::nullopt;
    return Entry(I);
  }
  // The first entry, in the order numbers were first set, that Pred accepts.
  template <class TPred>
  std::optional<TEntry> FindFirst(TPred Pred) const {
    for (std::size_t I = 0; I < FEntries.size(); ++I)
      if (TEntry Found = Entry(I); Pred(Found)) return Found;
    return std::nullopt;
  }
  void Clear() { *this = TNumberedNames(); }

private:
  struct TStored {
    std::uint32_t NameAt;  // see Keep
    Info Data;
  };

  // A name lies in shared blocks of BlockChars characters, its length in
  // the character before it (NameAt is the block's index times BlockChars
  // plus the offset of the length in it); a name too long for that, or for
  // a quarter of a block, is a string of its own (NameAt is OwnName plus
  // its index). A block is thus never more than a quarter unused.
  using TUnit = std::make_unsigned_t<CharT>;
  static constexpr std::size_t BlockChars = 4096;
  static constexpr std::size_t MaxShared =
      std::min<std::size_t>(BlockChars / 4, std::numeric_limits<TUnit>::max());
  static constexpr std::uint32_t OwnName = 0x80000000u;

  std::uint32_t Keep(TName Name) {
    if (Name.size() > MaxShared || FBlocks.size() >= OwnName / BlockChars) {
      FOwnNames.emplace_back(Name);
      return OwnName | std::uint32_t(FOwnNames.size() - 1);
    }
    if (FFree < Name.size() + 1) {
      FBlocks.push_back(std::make_unique<CharT[]>(BlockChars));
      FFree = BlockChars;
    }
    const std::size_t Offset = BlockChars - FFree;
    CharT* To = FBlocks.back().get() + Offset;
    To[0] = CharT(TUnit(Name.size()));
    std::copy(Name.begin(), Name.end(), To + 1);
    FFree -= Name.size() + 1;
    return std::uint32_t((FBlocks.size() - 1) * BlockChars + Offset);
  }

  TName NameAt(std::uint32_t At) const {
    if (At & OwnName) return FOwnNames[At & ~OwnName];
    const CharT* From = FBlocks[At / BlockChars].get() + At % BlockChars;
    return TName(From + 1, TUnit(From[0]));
  }
  Integer NumberOf(std::size_t I) const { return FDense ? Integer(I) : FNumbers[I]; }
  TEntry Entry(std::size_t I) const { return {NumberOf(I), NameAt(FEntries[I].NameAt), FEntries[I].Data}; }

  static constexpr std::size_t NoEntry = std::size_t(-1);
  std::size_t Lookup(Integer N) const {
    if (FDense) return N >= 0 && std::size_t(N) < FEntries.size() ? std::size_t(N) : NoEntry;
    for (std::size_t S = Slot(N);; S = (S + 1) & (FSlots.size() - 1)) {
      const std::uint32_t I = FSlots[S];
      if (I == NoSlot || FNumbers[I] == N) return I == NoSlot ? NoEntry : I;
    }
  }

  // Open addressing, at most half full.
  static constexpr std::uint32_t NoSlot = 0xFFFFFFFF;
  std::size_t Slot(Integer N) const {
    return std::size_t((std::uint32_t(N) * 0x9E3779B9u) >> (32 - FSlotBits));
  }
  void AddToIndex(std::size_t Entry) {
    if (2 * FEntries.size() > FSlots.size()) {
      FSlotBits = std::max(FSlotBits + 1, 4u);
      while ((std::size_t(1) << FSlotBits) < 2 * FEntries.size()) ++FSlotBits;
      std::vector<std::uint32_t>(std::size_t(1) << FSlotBits, NoSlot).swap(FSlots);
      for (std::size_t I = 0; I < FEntries.size(); ++I) Place(I);
    } else {
      Place(Entry);
    }
  }
  void Place(std::size_t Entry) {
    std::size_t S = Slot(FNumbers[Entry]);
    while (FSlots[S] != NoSlot) S = (S + 1) & (FSlots.size() - 1);
    FSlots[S] = std::uint32_t(Entry);
  }

  std::deque<TStored> FEntries;
  bool FDense = true;
  std::deque<Integer> FNumbers;  // each entry's number, once not dense
  std::vector<std::uint32_t> FSlots;
  unsigned FSlotBits = 0;
  std::vector<std::unique_ptr<CharT[]>> FBlocks;  // shared; the last one is being filled
  std::size_t FFree = 0;                          // characters left in it
  std::vector<std::basic_string<CharT>> FOwnNames;
};
