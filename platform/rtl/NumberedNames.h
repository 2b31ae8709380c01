// NumberedNames.h — names looked up by number, stored compactly: the shape
// of an RTF font table, which may declare a hundred thousand fonts of which
// the text uses a few. The table is sized by what it was given: names sit
// one after another in shared blocks of characters rather than a heap string
// each, an entry is its number, where its name lies and a small Info (16
// bytes with a one-byte Info), and nothing grows by copying all it holds
// (entries live in a deque; only the index of numbers, 4 bytes an entry, is
// rebuilt as it grows, and only once numbers come out of turn).
//
// Setting a number that is already there replaces its entry; the old name's
// characters stay unused in their block, so memory stays within what was set.
// Entries keep the order in which their numbers were first set.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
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
    const TStored E{N, Keep(Name), std::uint32_t(Name.size()), Data};
    if (TStored* Old = Lookup(N)) {
      *Old = E;
      return;
    }
    // Numbers set 0, 1, 2 … in turn are their own positions and need no
    // index; the first that breaks the run builds one.
    if (FDense && N != Integer(FEntries.size())) FDense = false;
    FEntries.push_back(E);
    if (!FDense) AddToIndex(FEntries.size() - 1);
  }
  // The entry numbered N, if there is one.
  std::optional<TEntry> Find(Integer N) const {
    const TStored* E = const_cast<TNumberedNames*>(this)->Lookup(N);
    if (!E) return std::nullopt;
    return Entry(*E);
  }
  // The first entry, in the order numbers were first set, that Pred accepts.
  template <class TPred>
  std::optional<TEntry> FindFirst(TPred Pred) const {
    for (const TStored& E : FEntries)
      if (TEntry Found = Entry(E); Pred(Found)) return Found;
    return std::nullopt;
  }
  void Clear() { *this = TNumberedNames(); }

private:
  struct TStored {
    Integer Number;
    std::uint32_t NameAt;  // see Keep
    std::uint32_t NameLength;
    Info Data;
  };

  // A name lies in shared blocks of BlockChars characters (NameAt is the
  // block's index times BlockChars plus the offset in it), or, when longer
  // than a quarter of a block, in a block of its own (NameAt is OwnBlock
  // plus that block's index). A block is thus never more than a quarter
  // unused.
  static constexpr std::size_t BlockChars = 4096;
  static constexpr std::uint32_t OwnBlock = 0x80000000u;

  std::uint32_t Keep(TName Name) {
    if (Name.empty()) return 0;
    CharT* To;
    std::uint32_t At;
    if (Name.size() > BlockChars / 4 || FBlocks.size() >= OwnBlock / BlockChars) {
      At = OwnBlock | std::uint32_t(FOwnBlocks.size());
      FOwnBlocks.push_back(std::make_unique<CharT[]>(Name.size()));
      To = FOwnBlocks.back().get();
    } else {
      if (FFree < Name.size()) {
        FBlocks.push_back(std::make_unique<CharT[]>(BlockChars));
        FFree = BlockChars;
      }
      const std::size_t Offset = BlockChars - FFree;
      At = std::uint32_t((FBlocks.size() - 1) * BlockChars + Offset);
      To = FBlocks.back().get() + Offset;
      FFree -= Name.size();
    }
    std::copy(Name.begin(), Name.end(), To);
    return At;
  }

  TEntry Entry(const TStored& E) const {
    if (E.NameLength == 0) return {E.Number, TName(), E.Data};
    const CharT* From = E.NameAt & OwnBlock ? FOwnBlocks[E.NameAt & ~OwnBlock].get()
                                            : FBlocks[E.NameAt / BlockChars].get() + E.NameAt % BlockChars;
    return {E.Number, TName(From, E.NameLength), E.Data};
  }

  TStored* Lookup(Integer N) {
    if (FDense) return N >= 0 && std::size_t(N) < FEntries.size() ? &FEntries[std::size_t(N)] : nullptr;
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
    if (2 * FEntries.size() > FSlots.size()) {
      FSlotBits = std::max(FSlotBits + 1, 4u);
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

  std::deque<TStored> FEntries;
  bool FDense = true;
  std::vector<std::uint32_t> FSlots;
  unsigned FSlotBits = 0;
  std::vector<std::unique_ptr<CharT[]>> FBlocks;  // shared; the last one is being filled
  std::size_t FFree = 0;                          // characters left in it
  std::vector<std::unique_ptr<CharT[]>> FOwnBlocks;
};
