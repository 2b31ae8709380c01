/*
 * Turns a pattern into a flat list of nodes and runs that list against one line of text. Compile
 * writes the nodes in pattern order, marks repeated runs with the index of their last node and
 * closes the list with an end node. Search calls Match, which tries start columns in the asked
 * direction. For each start TryState runs MatchRange, and the choices left open by repetitions
 * wait on FStack until the current path fails. FLine, FStack and FTried belong to the running
 * Match, so one object cannot run two matches at once.
 */
#include "editor/base/DCRegExpr.h"

#include <algorithm>
#include <cstring>

#include "editor/base/EdConsts.h"
#include "editor/base/SortedLists.h"
#include "platform/rtl/AnsiStrings.h"

bool IsAnchorOnlyPattern(const AnsiString& Pattern) {
  return Pattern == "^" || Pattern == "$" || Pattern == "^$";
}

TRegExpr::TRegExpr(const AnsiString& Pattern, bool CaseSensitive, TRegExprText Text)
    : FCaseSensitive(CaseSensitive), FText(Text), FPattern(Pattern) {
  // Fold and CharAt read FCaseSensitive and FText during compilation, so both must be set before
  // this call.
  Compile(Pattern);
}

// Looks only at the listed members; MatchRange applies the negation. C must already be folded,
// because Compile stores folded members.
bool TRegExpr::TNode::Holds(char32_t C) const {
  if (C < 256) return Members.test(std::size_t(C));
  for (const auto& [Lo, Hi] : Above)
    if (C >= Lo && C <= Hi) return true;
  return false;
}

// Compile folds the pattern's characters and MatchRange the line's, so both sides meet in upper
// case; folding only one side would lose matches.
char32_t TRegExpr::Fold(char32_t C) const {
  if (FCaseSensitive) return C;
  if (FText == TRegExprText::Bytes) return C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C;
  // Code points from 0x10000 up stay unchanged, since the call takes a single 16-bit unit.
  return C < 0x10000 ? char32_t(WideCharUpper(char16_t(C))) : C;
}

char32_t TRegExpr::CharAt(const AnsiString& S, Integer I, Integer& Width) const {
  const Byte B = Byte(S[std::size_t(I)]);
  Width = 1;
  if (FText == TRegExprText::Bytes || B < 0x80) return B;
  const Integer Size = Integer(S.size());
  // The bytes E2 82 AC give N = 3 and C = 2, then 0x82, then 0x20AC. A sequence that is cut short
  // or broken yields its first byte with Width 1, so a scan still advances.
  const Integer N = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
  char32_t C = N == 4 ? B & 0x07 : N == 3 ? B & 0x0F : B & 0x1F;
  if (N == 1 || I + N > Size) return B;  // a stray byte stands for itself
  for (Integer K = 1; K < N; ++K) {
    const Byte T = Byte(S[std::size_t(I + K)]);
    if ((T & 0xC0) != 0x80) return B;
    C = (C << 6) | (T & 0x3F);
  }
  Width = N;
  return C;
}

void TRegExpr::Compile(const AnsiString& Pattern) {
  FNodes.clear();
  const Integer Len = Integer(Pattern.size());
  // Error positions count characters, as the user wrote them.
  auto Fail = [&](Integer At) {
    Integer Position = 1;
    for (Integer K = 0, W = 1; K < At && K < Len; K += W) {
      CharAt(Pattern, K, W);
      ++Position;
    }
    // For "[ab" At is 3 and the reported position 4. The code after a Fail relies on this call not
    // returning.
    RaiseErrorFmt(TranslateResText(EdConsts::SInvalidMask), {Pattern, Position});
  };
  auto Add = [&](TNodeKind Kind, char32_t Code = 0) {
    TNode N;
    N.Kind = Kind;
    N.Code = Code;
    N.Ch = Byte(Code);
    FNodes.push_back(N);
    return Integer(FNodes.size()) - 1;
  };
  auto Repeated = [&](Integer At) { return At < Len && (Pattern[At] == '*' || Pattern[At] == '+'); };
  // Members from Lo to Hi (a lower Hi adds nothing).
  auto AddRange = [](TNode& Set, char32_t Lo, char32_t Hi) {
    for (char32_t Code = Lo; Code <= Hi && Code < 256; ++Code) Set.Members.set(std::size_t(Code));
    // A range is split at 256: 0xF0 to 0x110 sets the bits 0xF0 to 0xFF and stores the pair 0x100
    // to 0x110.
    if (Hi >= 256 && Lo <= Hi) Set.Above.emplace_back(std::max<char32_t>(Lo, 256), Hi);
  };

  std::vector<Integer> Groups;
  Integer Depth = 0;
  Integer Pending = -1;  // the group a following "*" or "+" applies to
  Integer I = 0;
  Integer W = 1;
  while (I < Len) {
    const char C = Pattern[I];
    const Integer PrevPending = Pending;
    // Pending survives for one item only, so an operator binds to a group only when it directly
    // follows it.
    Pending = -1;
    switch (C) {
      case '^': Add(nkLineStart); ++I; break;
      case '$': Add(nkLineEnd); ++I; break;
      case '.': Add(nkAny); ++I; break;
      case '\\': {
        if (I + 1 >= Len) Fail(I);
        const char32_t Code = CharAt(Pattern, I + 1, W);
        Add(nkLiteral, Fold(Code));
        I += 1 + W;
        break;
      }
      case '{':
        Groups.push_back(Add(nkGroupOpen));
        ++Depth;
        ++I;
        break;
      case '}':
        Add(nkGroupClose);
        --Depth;
        if (!Groups.empty()) {
          Pending = Groups.back();
          Groups.pop_back();
        }
        ++I;
        break;
      case '*':
      case '+': {
        if (FNodes.empty()) Fail(I);
        const Integer LastNode = Integer(FNodes.size()) - 1;
        Integer First = PrevPending;
        if (First < 0) {
          const TNodeKind K = FNodes[std::size_t(LastNode)].Kind;
          // Anchors and operators cannot be repeated: "^*" and "a**" are errors.
          if (K == nkLineStart || K == nkLineEnd || K == nkOneOrMore || K == nkZeroOrMore) Fail(I);
          First = LastNode;
        }
        // Nodes of an inner repetition keep their own end. In "{ab*}+" the "*" gives nodes 2 to 4
        // the end 4, then the "+" gives nodes 0, 1, 5 and 6 the end 6.
        for (Integer N = First; N <= LastNode; ++N)
          if (FNodes[std::size_t(N)].RepeatEnd == -1) FNodes[std::size_t(N)].RepeatEnd = LastNode;
        Add(C == '+' ? nkOneOrMore : nkZeroOrMore);
        ++I;
        break;
      }
      case '[': {
        ++I;
        TNode Set;
        Set.Kind = nkSet;
        if (I < Len && Pattern[I] == '^') {
          Set.Ch = 1;
          ++I;
        }
        bool HasSingle = false;
        char32_t LastSingle = 0;
        for (;;) {
          if (I >= Len) Fail(Len);
          const char32_t S = CharAt(Pattern, I, W);
          if (S == ']') {
            if (Set.Members.none() && Set.Above.empty()) Fail(I);
            ++I;
            break;
          }
          if (S == '-') {
            if (!HasSingle) Fail(I);
            if (I + 1 >= Len) Fail(Len);
            const char32_t Hi = Fold(CharAt(Pattern, I + 1, W));
            AddRange(Set, LastSingle, Hi);
            I += 1 + W;
          } else if (S == '\\' && I + 1 < Len && std::strchr("$*+.[]^{}-", Pattern[I + 1])) {
            // These characters have no case, so Fold is not needed. A backslash before any other
            // character is itself a member of the set.
            LastSingle = Byte(Pattern[I + 1]);
            HasSingle = true;
            AddRange(Set, LastSingle, LastSingle);
            I += 2;
          } else {
            LastSingle = Fold(S);
            HasSingle = true;
            AddRange(Set, LastSingle, LastSingle);
            I += W;
          }
        }
        const bool Enclose = Repeated(I);
        if (Enclose) Pending = Add(nkGroupOpen);
        FNodes.push_back(Set);
        if (Enclose) Add(nkGroupClose);
        break;
      }
      default: {
        const char32_t Code = CharAt(Pattern, I, W);
        const bool Enclose = Repeated(I + W);
        if (Enclose) Pending = Add(nkGroupOpen);
        Add(nkLiteral, Fold(Code));
        if (Enclose) Add(nkGroupClose);
        I += W;
        break;
      }
    }
  }
  Add(nkLiteral, 0);  // the end node
  if (Depth != 0) Fail(Len);
}

// An iteration that consumes nothing counts as failed; otherwise the repeat loop in MatchRange
// would never end on a body that can match empty text.
bool TRegExpr::MatchIteration(Integer First, Integer Last, Integer& Pos) {
  const Integer Saved = Pos;
  if (MatchRange(First, Last, Pos) && Pos != Saved) return true;
  Pos = Saved;
  return false;
}

bool TRegExpr::MatchRange(Integer First, Integer Last, Integer& Pos) {
  const AnsiString& Line = *FLine;
  const Integer Len = Integer(Line.size());
  bool EndConsumed = false;
  // Consumes one character that Accept takes; at the end of the line only a
  // node that accepts the terminating zero succeeds, once per range.
  auto Consume = [&](bool AcceptsEnd, auto Accept) {
    if (Pos >= Len) {
      // On the line "a" the pattern "a." matches, but "a.." does not, because the second dot finds
      // the end already used.
      if (!AcceptsEnd || EndConsumed) return false;
      EndConsumed = true;
      return true;
    }
    Integer Width = 1;
    if (!Accept(Fold(CharAt(Line, Pos, Width)))) return false;
    Pos += Width;
    return true;
  };
  Integer I = First;
  while (I <= Last) {
    const TNode& N = FNodes[std::size_t(I)];
    const Integer R = N.RepeatEnd;
    // When R equals Last, this call is itself one pass over the repeated run, so its nodes are
    // matched plainly; expanding them again would recurse without end.
    if (R != -1 && R != Last) {
      const bool ZeroOk = FNodes[std::size_t(R + 1)].Kind == nkZeroOrMore;
      if (Pos >= Len) {
        if (!ZeroOk) return false;
        I = R + 2;
        continue;
      }
      if (!ZeroOk && !MatchIteration(I, R, Pos)) return false;
      // Saves the point after the fewest iterations first, so the longest repetition is popped
      // first. For "a+ab" on "aaab" the positions 1, 2 and 3 are pushed with node 4; 3 fails, and
      // 2 matches up to offset 4.
      FStack.push_back({Pos, R + 2});
      while (Pos < Len && MatchIteration(I, R, Pos))
        if (Pos < Len) FStack.push_back({Pos, R + 2});
      I = R + 2;
      continue;
    }
    bool Ok = true;
    switch (N.Kind) {
      case nkLiteral:
        // Ch holds only the low byte of the code, so U+0100 also has Ch 0; the index identifies
        // the end node.
        if (N.Ch == 0 && I == Integer(FNodes.size()) - 1) {
          FEndOffset = Pos;
          return true;
        }
        Ok = Consume(false, [&](char32_t C) { return C == N.Code; });
        break;
      case nkAny: Ok = Consume(true, [](char32_t) { return true; }); break;
      case nkSet: {
        const bool Negated = N.Ch == 1;
        Ok = Consume(Negated, [&](char32_t C) { return N.Holds(C) != Negated; });
        break;
      }
      case nkLineStart: Ok = Pos == 0; break;
      case nkLineEnd: Ok = Pos >= Len; break;
      default: break;  // group marks and operators consume nothing
    }
    if (!Ok) return false;
    ++I;
  }
  return true;
}

bool TRegExpr::TryState(Integer Node, Integer Pos) {
  // Positions run from 0 to the line's length inclusive, hence size + 1 slots for each node.
  const std::size_t Slot = std::size_t(Node) * (FLine->size() + 1) + std::size_t(Pos);
  if (FTried[Slot]) return false;  // failed before; the same states follow from it
  FTried[Slot] = true;
  Integer P = Pos;
  return MatchRange(Node, Integer(FNodes.size()) - 1, P);
}

bool TRegExpr::Match(const AnsiString& Line, Integer& Pos, Integer& EndOffset, bool Forward) {
  EndOffset = 0;
  const Integer Len = Integer(Line.size());
  if (Pos > Len) Pos = Len;
  if (Len == 0) {
    // An empty line never reaches the scan, so even "a*" finds nothing there.
    if (IsAnchorOnlyPattern(FPattern)) return true;
    Pos = 0;
    return false;
  }
  FStack.clear();
  FLine = &Line;
  // The table is kept across start columns, since a state that failed from one start fails from
  // the next as well.
  FTried.assign(FNodes.size() * (Line.size() + 1), false);
  for (Integer Start = Pos <= 0 ? 1 : Pos; Start >= 1 && Start <= Len; Start += Forward ? 1 : -1) {
    // A match starts at a character, never inside one.
    if (FText == TRegExprText::Utf8 && (Byte(Line[std::size_t(Start - 1)]) & 0xC0) == 0x80) continue;
    bool Ok = TryState(0, Start - 1);
    // The loop ends with a match or an empty stack, so no saved state leaks into the next start.
    while (!Ok && !FStack.empty()) {
      const TState S = FStack.back();
      FStack.pop_back();
      Ok = TryState(S.Node, S.Pos);
    }
    if (Ok) {
      Pos = Start;
      EndOffset = FEndOffset;
      FStack.clear();
      FLine = nullptr;
      return true;
    }
  }
  FStack.clear();
  FLine = nullptr;
  Pos = 0;
  EndOffset = 0;
  return false;
}

bool TRegExpr::Search(const AnsiString& Line, Integer& Pos, Integer& Len, bool Forward) {
  Len = 0;
  const Integer LineLen = Integer(Line.size());
  // Match starts only at existing characters, so it could not find a lone "$" past the last one;
  // the answer is given here as the column after the line.
  if (FPattern == "$" && (Forward || Pos == LineLen)) {
    Pos = LineLen + 1;
    return true;
  }
  Integer EndOffset = 0;
  if (!Match(Line, Pos, EndOffset, Forward)) {
    Pos = 0;
    return false;
  }
  // A match at column 3 with end offset 5 has length 3. An end offset of 0 gives a negative value,
  // which becomes 0.
  Len = EndOffset > 0 ? EndOffset + 1 - Pos : 0 - Pos;
  if (Len < 0) Len = 0;
  return true;
}
