// NumberedNames.h — names looked up by number, stored compactly: the shape
// of an RTF font table, which may declare a hundred thousand fonts of which
// the text uses a few. The table is sized by what it was given: names sit
// one after another in shared blocks of characters rather than a heap string
// each, an entry is its number, where its name lies and a small Info, and
// nothing grows by copying all it holds (entries live in a deque; only the
// index of numbers, 4 bytes an entry, is rebuilt as it grows).
//
// Setting a number that is already there replaces its entry; the old name's
// characters stay unused in their block, so memory stays within what was set.
// Entries keep the order in which their numbers were first set.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

template <class CharT, class Info>
class TNumberedNames {
public:
  using TName = std::basic_string_view<CharT>;
  class TEntry {
  public:
    TEntry(Integer ANumber, TName AName, const Info& AData)
        : FName(AName.data()), FLength(std::uint32_t(AName.size())), Number(ANumber), Data(AData) {}
    TName Name() const { return TName(FName, FLength); }

  private:
    const CharT* FName;
    std::uint32_t FLength;

  public:
    Integer Number;
    Info Data;
  };

  std::size_t Size() const { return FEntries.size(); }
  // Adds number N, or replaces the entry it has.
  void Set(Integer N, TName Name, const Info& Data) {
    const TEntry E{N, Keep(Name), Data};
    if (TEntry* Old = Lookup(N)) {
      *Old = E;
      return;
    }
    // Numbers set 0, 1, 2 … in turn are their own positions and need no
    // index; the first that breaks the run builds one.
    if (FDense && N != Integer(FEntries.size())) FDense = false;
    FEntries.push_back(E);
    if (!FDense) AddToIndex(FEntries.size() - 1);
  }
  // The entry numbered N; nil when there is none. Valid until the next Set.
  const TEntry* Find(Integer N) const { return const_cast<TNumberedNames*>(this)->Lookup(N); }
  // The first entry, in the order numbers were first set, that Pred accepts.
  template <class TPred>
  const TEntry* FindFirst(TPred Pred) const {
    for (const TEntry& E : FEntries)
      if (Pred(E)) return &E;
    return nullptr;
  }
  void Clear() { *this = TNumberedNames(); }

private:
  // A block's size in characters; a name longer than a quarter of it gets
  // a block of its own, so at most a quarter of a block is left unused.
  static constexpr std::size_t BlockChars = 4096;

  TName Keep(TName Name) {
    if (Name.empty()) return {};
    CharT* At;
    if (Name.size() > BlockChars / 4) {
      FLongNames.push_back(std::make_unique<CharT[]>(Name.size()));
      At = FLongNames.back().get();
    } else {
      if (FFree < Name.size()) {
        FBlocks.push_back(std::make_unique<CharT[]>(BlockChars));
        FFree = BlockChars;
      }
      At = FBlocks.back().get() + (BlockChars - FFree);
      FFree -= Name.size();
    }
    std::copy(Name.begin(), Name.end(), At);
    return TName(At, Name.size());
  }

  TEntry* Lookup(Integer N) {
    if (FDense) return N >= 0 && std::size_t(N) < FEntries.size() ? &FEntries[std::size_t(N)] : nullptr;
    if (FSlots.empty()) return nullptr;
    for (std::size_t S = Slot(N);; S = (S + 1) & (FSlots.size() - 1)) {
      const std::uint32_t I = FSlots[S];
      if (I == NoEntry) return nullptr;
      if (FEntries[I].Number == N) return &FEntries[I];
    }
  }

  // Open addressing, at most half full.
  static constexpr std::uint32_t NoEntry = 0xFFFFFFFF;
  std::size_t Slot(Integer N) const {
    return std::size_t((std::uint32_t(N) * 0x9E3779B9u) >> (32 - FSlotBits));
  }
  void AddToIndex(std::size_t Entry) {
    if (FSlots.empty() || 2 * FEntries.size() > FSlots.size()) {
      FSlotBits = FSlots.empty() ? 4 : FSlotBits + 1;
      while ((std::size_t(1) << FSlotBits) < 2 * FEntries.size()) ++FSlotBits;
      std::vector<std::uint32_t>(std::size_t(1) << FSlotBits, NoEntry).swap(FSlots);
      for (std::size_t I = 0; I < FEntries.size(); ++I) Place(I);
    } else {
      Place(Entry);
    }
  }
  void Place(std::size_t Entry) {
    std::size_t S = Slot(FEntries[Entry].Number);
    while (FSlots[S] != NoEntry) S = (S + 1) & (FSlots.size() - 1);
    FSlots[S] = std::uint32_t(Entry);
  }

  std::deque<TEntry> FEntries;
  bool FDense = true;
  std::vector<std::uint32_t> FSlots;
  unsigned FSlotBits = 0;
  std::vector<std::unique_ptr<CharT[]>> FBlocks;  // shared; the last one is being filled
  std::size_t FFree = 0;                          // characters left in it
  std::vector<std::unique_ptr<CharT[]>> FLongNames;
};
