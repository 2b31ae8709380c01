// Mutations.h — deterministic mutations for the fuzz entries' replay tests:
// each seed is edited a few bytes at a time (replaced, inserted, erased, cut
// short) from a fixed random sequence, so a failure reproduces exactly.
#pragma once
#include <random>
#include <string>

template <class TSeeds, class TFeed>
void FeedMutations(const TSeeds& Seeds, unsigned RngSeed, int Rounds,
                   const std::string& Alphabet, TFeed Feed) {
  std::mt19937 Rng(RngSeed);
  for (const char* Seed : Seeds) {
    const std::string Base = Seed;
    for (int Round = 0; Round < Rounds; ++Round) {
      std::string S = Base;
      const int Edits = 1 + int(Rng() % 8);
      for (int E = 0; E < Edits && !S.empty(); ++E) {
        const size_t At = Rng() % S.size();
        switch (Rng() % 4) {
          case 0: S[At] = Alphabet[Rng() % Alphabet.size()]; break;
          case 1: S.insert(At, 1, Alphabet[Rng() % Alphabet.size()]); break;
          case 2: S.erase(At, 1 + Rng() % 4); break;
          case 3: S.resize(At); break;  // truncation
        }
      }
      Feed(S);
    }
  }
}

// For binary formats of tagged values: each seed edited a few bytes at a
// time (random bytes, 0xFF where lengths and counts reach their ends, 0,
// truncation, a stray tag below TagLimit, erasures) from a fixed random
// sequence.
template <class TSeedList, class TFeed>
void FeedBinaryMutations(const TSeedList& Seeds, unsigned RngSeed, int Rounds, int TagLimit, TFeed Feed) {
  std::mt19937 Rng(RngSeed);
  for (const std::string& Seed : Seeds) {
    for (int Round = 0; Round < Rounds; ++Round) {
      std::string S = Seed;
      const int Edits = 1 + int(Rng() % 6);
      for (int E = 0; E < Edits && S.size() > 1; ++E) {
        const std::size_t At = Rng() % S.size();
        switch (Rng() % 6) {
          case 0: S[At] = char(Rng()); break;
          case 1: S[At] = char(0xFF); break;  // lengths and counts at their ends
          case 2: S[At] = 0; break;           // empty names, early end markers
          case 3: S.resize(At); break;        // truncation
          case 4: S.insert(At, 1, char(Rng() % unsigned(TagLimit))); break;  // a stray value tag
          case 5: S.erase(At, 1 + Rng() % 3); break;
        }
      }
      Feed(S);
    }
  }
}
