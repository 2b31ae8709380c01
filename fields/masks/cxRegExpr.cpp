// cxRegExpr.cpp — lexer, parser and linking of the mask patterns, and the
// automaton that matches them one character at a time.
#include "fields/masks/cxRegExpr.h"

#include <algorithm>

#include "controls/base/cxClasses.h"
#include "fields/base/cxEditConsts.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Replaces the first "%s" alone. The inserted text is not scanned again, so a pattern character
// quoted in an error message cannot be taken for a placeholder, and a format without "%s" comes
// back unchanged.
AnsiString WithArg(AnsiString Fmt, const AnsiString& Arg) {
  const size_t At = Fmt.find("%s");
  if (At != AnsiString::npos) Fmt.replace(At, 2, Arg);
  return Fmt;
}

AnsiString Text(const char* Resource) { return TranslateLoadedString(Resource); }

// One set of blanks serves three purposes: the lexer skips them between lexemes, \s matches them,
// and Compile refuses a pattern made of nothing else. Adding a character here changes both the
// pattern syntax and what \s accepts.
bool IsBlank(char Ch) { return Ch == ' ' || Ch == 0 || Ch == 9 || Ch == 10 || Ch == 12 || Ch == 13; }

// Visits the consuming states reachable from the successors of From, passing
// through block states; each block state once, so no chain of optional
// blocks can recurse deeply or loop.
template <class TVisit>
void VisitReachable(const std::vector<TcxRegExprState*>& Start, TVisit&& Visit) {
  // Work is a stack, so both this copy and the push of a block's successors run backwards; states
  // then come out in their linked order. StepFrom depends on that order, since the last accepting
  // state decides the case of the character.
  std::vector<TcxRegExprState*> Work(Start.rbegin(), Start.rend());
  std::unordered_set<const TcxRegExprState*> Seen;
  while (!Work.empty()) {
    TcxRegExprState* State = Work.back();
    Work.pop_back();
    if (auto* Block = dynamic_cast<TcxRegExprBlockState*>(State)) {
      // Blocks can form a ring: in (a?){2,} the starred copy has an entry leading to its exit and
      // an exit leading back to its entry. Consuming states are not recorded here and may be
      // visited twice; TcxRegExprStates::Add drops the repeats.
      if (!Seen.insert(Block).second) continue;
      const auto& Next = Block->Successors();
      for (auto It = Next.rbegin(); It != Next.rend(); ++It) Work.push_back(*It);
    } else {
      Visit(State);
    }
  }
}

std::unique_ptr<TcxRegExprQuantifier> Simple() { return std::make_unique<TcxRegExprSimpleQuantifier>(); }

}  // namespace

// ---- Character tests ----

bool TcxRegExprSymbol::Check(char& Ch, bool CaseInsensitive) const {
  // An exact match leaves Ch alone. Otherwise both characters are compared in upper case, and on
  // success Ch takes the pattern's spelling: a pattern 'A' met by a typed 'a' hands 'A' back to
  // the caller.
  if (Ch == FSymbol) return true;
  if (!CaseInsensitive) return false;
  if (AnsiUpperCase(AnsiString(1, Ch)) != AnsiUpperCase(AnsiString(1, FSymbol))) return false;
  Ch = FSymbol;
  return true;
}
std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::Clone() const { return std::make_unique<TcxRegExprSymbol>(FSymbol); }

// The separator is read from the format settings at each test, so a compiled pattern follows a
// later change of those settings. SameLiteral reads it the same way, which keeps forced and
// accepted separators equal.
bool TcxRegExprDateSeparator::Check(char& Ch, bool) const { return Ch == FormatSettings().DateSeparator; }
std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::Clone() const {
  return std::make_unique<TcxRegExprDateSeparator>();
}

bool TcxRegExprTimeSeparator::Check(char& Ch, bool) const { return Ch == FormatSettings().TimeSeparator; }
std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::Clone() const {
  return std::make_unique<TcxRegExprTimeSeparator>();
}

bool TcxRegExprSubrange::Check(char& Ch, bool) const {
  // Plain char may be signed, which would put codes above 127 below the ASCII ones and break
  // ranges that cross that border. Both ends belong to the range, and case is not folded: a-z
  // refuses 'Q' even in a case-insensitive expression.
  const auto C = static_cast<unsigned char>(Ch);
  return C >= static_cast<unsigned char>(FStart) && C <= static_cast<unsigned char>(FFinish);
}
std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::Clone() const {
  return std::make_unique<TcxRegExprSubrange>(FStart, FFinish);
}

bool TcxRegExprEnumeration::Check(char& Ch, bool CaseInsensitive) const {
  // The inequality flips the answer for an inverted set: a hit with FInverse set gives false, a
  // miss gives true. A member may already have rewritten Ch by the time an inverted set refuses
  // it, so callers that need the typed character must test a copy, as StepFrom does.
  return Matches(Ch, CaseInsensitive) != FInverse;
}

bool TcxRegExprUserEnumeration::Matches(char& Ch, bool CaseInsensitive) const {
  // The first member that accepts also settles the case of Ch, so the order of members counts:
  // with case ignored, [aA] turns a typed 'A' into 'a'.
  for (const auto& Member : FMembers)
    if (Member->Check(Ch, CaseInsensitive)) return true;
  return false;
}
std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Clone() const {
  auto Result = std::make_unique<TcxRegExprUserEnumeration>(Inverse());
  for (const auto& Member : FMembers) Result->Add(Member->Clone());
  return Result;
}

bool TcxRegExprDigit::Matches(char& Ch, bool) const { return Ch >= '0' && Ch <= '9'; }
std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::Clone() const { return std::make_unique<TcxRegExprDigit>(Inverse()); }

bool TcxRegExprIdLetter::Matches(char& Ch, bool) const {
  return (Ch >= 'a' && Ch <= 'z') || (Ch >= 'A' && Ch <= 'Z') || (Ch >= '0' && Ch <= '9') || Ch == '_';
}
std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::Clone() const {
  return std::make_unique<TcxRegExprIdLetter>(Inverse());
}

bool TcxRegExprSpace::Matches(char& Ch, bool) const { return IsBlank(Ch); }
std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::Clone() const { return std::make_unique<TcxRegExprSpace>(Inverse()); }

bool TcxRegExprAll::Check(char&, bool) const { return true; }
std::unique_ptr<TcxRegExprItem> TcxRegExprAll::Clone() const { return std::make_unique<TcxRegExprAll>(); }

// ---- Quantifiers ----

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprSimpleQuantifier::Clone() const { return Simple(); }
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprQuestionQuantifier::Clone() const {
  return std::make_unique<TcxRegExprQuestionQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprStarQuantifier::Clone() const {
  return std::make_unique<TcxRegExprStarQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprPlusQuantifier::Clone() const {
  return std::make_unique<TcxRegExprPlusQuantifier>();
}

// ---- States ----

void TcxRegExprState::Next(char&, bool, TcxRegExprStates&) {}
std::unique_ptr<TcxRegExprState> TcxRegExprState::Clone() const { return std::make_unique<TcxRegExprState>(); }
// A consuming state is its own closure, while a block state stands for whatever lies behind it.
// Together they let ClosureFrom collect just the states that could take the next character.
void TcxRegExprState::Closure(TcxRegExprStates& Result) { Result.Add(this); }

// Successors stay unique and in insertion order. Linking may offer the same state more than once,
// and the order decides how VisitReachable walks.
void TcxRegExprState::AddNext(TcxRegExprState* State) {
  if (std::find(FNext.begin(), FNext.end(), State) == FNext.end()) FNext.push_back(State);
}
void TcxRegExprState::AddNextStates(const TcxRegExprStates& States) {
  for (Integer I = 0; I < States.Count(); ++I) AddNext(States.Items(I));
}
namespace {
void ClosureFrom(const std::vector<TcxRegExprState*>& Start, TcxRegExprStates& Result) {
  VisitReachable(Start, [&](TcxRegExprState* S) { S->Closure(Result); });
}
void StepFrom(const std::vector<TcxRegExprState*>& Start, char& Ch, bool CaseInsensitive,
              TcxRegExprStates& Result) {
  // Each candidate state tests the character as typed, not as an earlier state rewrote it. Ch
  // changes only on acceptance, and the last accepting state wins: for a|A with case ignored, a
  // typed 'a' enters both states and leaves as 'A'.
  const char Typed = Ch;
  VisitReachable(Start, [&](TcxRegExprState* S) {
    auto* Consuming = dynamic_cast<TcxRegExprSimpleState*>(S);
    // States without a test consume nothing and cannot be entered by a character.
    if (!Consuming || !Consuming->Test()) return;
    char Candidate = Typed;
    if (!Consuming->Test()->Check(Candidate, CaseInsensitive)) return;
    Result.Add(S);
    Ch = Candidate;
  });
}
// A set's step walks from all its members' successors at once: a block
// reached from many members is opened once, so the step costs the
// automaton's size, not its square.
std::vector<TcxRegExprState*> SuccessorsOf(const std::vector<TcxRegExprState*>& States) {
  std::vector<TcxRegExprState*> Result;
  for (auto* State : States) Result.insert(Result.end(), State->Successors().begin(), State->Successors().end());
  return Result;
}
}  // namespace

void TcxRegExprState::NextClosure(TcxRegExprStates& Result) { ClosureFrom(FNext, Result); }
void TcxRegExprState::Step(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) {
  StepFrom(FNext, Ch, CaseInsensitive, Result);
}

void TcxRegExprSimpleState::Next(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) {
  // Tests this state itself and not its successors, whereas a block's Next passes straight through
  // to what follows it. To move on from a state already reached, use Step.
  if (FTest && FTest->Check(Ch, CaseInsensitive)) Result.Add(this);
}
std::unique_ptr<TcxRegExprState> TcxRegExprSimpleState::Clone() const {
  // The copy carries the test but no successors and no final mark. Cloning therefore belongs to
  // parsing; links are made once the whole tree stands, in the automaton's constructor.
  return std::make_unique<TcxRegExprSimpleState>(FTest ? FTest->Clone() : nullptr);
}
void TcxRegExprSimpleState::Closure(TcxRegExprStates& Result) { Result.Add(this); }

void TcxRegExprBlockState::Next(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) {
  Step(Ch, CaseInsensitive, Result);
}
std::unique_ptr<TcxRegExprState> TcxRegExprBlockState::Clone() const {
  return std::make_unique<TcxRegExprBlockState>();
}
void TcxRegExprBlockState::Closure(TcxRegExprStates& Result) { NextClosure(Result); }

void TcxRegExprStates::Add(TcxRegExprState* State) {
  // A sealed set has items but no index. Adding to it rebuilds the index first, otherwise a state
  // already listed would be taken for a new one and stored twice.
  if (FMembers.empty() && !FItems.empty()) FMembers.insert(FItems.begin(), FItems.end());  // sealed
  if (FMembers.insert(State).second) FItems.push_back(State);
}
void TcxRegExprStates::Seal() {
  // Swapping with a temporary gives the index's memory back, which clear() need not do. The
  // history keeps one set per accepted character, so this matters for long texts.
  std::unordered_set<const TcxRegExprState*>().swap(FMembers);
  FItems.shrink_to_fit();
}
void TcxRegExprStates::AddStates(const TcxRegExprStates& States) {
  for (auto* State : States.FItems) Add(State);
}
bool TcxRegExprStates::Contains(const TcxRegExprState* State) const {
  // An empty set also takes this path, and the search over no items correctly finds nothing.
  if (FMembers.empty()) return std::find(FItems.begin(), FItems.end(), State) != FItems.end();  // sealed
  return FMembers.count(State) != 0;
}
void TcxRegExprStates::Step(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) const {
  // The members have already consumed their character, so the step starts from their successors.
  // Result must be a different object from this set, as Next arranges by filling a new one.
  StepFrom(SuccessorsOf(FItems), Ch, CaseInsensitive, Result);
}
void TcxRegExprStates::NextClosure(TcxRegExprStates& Result) const { ClosureFrom(SuccessorsOf(FItems), Result); }
bool TcxRegExprStates::AnyFinal() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const TcxRegExprState* S) { return S->IsFinal(); });
}
// Tells whether the states leave no choice of character: each must test for one fixed character,
// and it must be the same one. A quoted '/' beside a date separator qualifies while that separator
// is '/'. An empty set or a class such as \d answers false, and Ch is written only on success.
bool TcxRegExprStates::SameLiteral(char& Ch) const {
  if (FItems.empty()) return false;
  bool First = true;
  char Literal = 0;
  for (auto* State : FItems) {
    auto* Simple = dynamic_cast<TcxRegExprSimpleState*>(State);
    if (!Simple || !Simple->Test()) return false;
    char This;
    if (auto* Symbol = dynamic_cast<const TcxRegExprSymbol*>(Simple->Test()))
      This = Symbol->Symbol();
    else if (dynamic_cast<const TcxRegExprDateSeparator*>(Simple->Test()))
      This = FormatSettings().DateSeparator;
    else if (dynamic_cast<const TcxRegExprTimeSeparator*>(Simple->Test()))
      This = FormatSettings().TimeSeparator;
    else
      return false;
    if (!First && This != Literal) return false;
    Literal = This;
    First = false;
  }
  Ch = Literal;
  return true;
}

// ---- Parse tree ----

TcxRegExprParserItem::TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier)
    : FQuantifier(AQuantifier ? std::move(AQuantifier) : Simple()) {}

bool TcxRegExprParserItem::HasSimpleQuantifier() const {
  return dynamic_cast<const TcxRegExprSimpleQuantifier*>(FQuantifier.get()) != nullptr;
}

// A null value is ignored. Since the constructor replaces null with a simple quantifier too,
// Quantifier() can be dereferenced without a test.
void TcxRegExprParserItem::SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> Value) {
  if (Value) FQuantifier = std::move(Value);
}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> ATest,
                                                       std::unique_ptr<TcxRegExprQuantifier> AQuantifier)
    : TcxRegExprParserItem(std::move(AQuantifier)), FState(std::move(ATest)) {}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::Clone() const {
  return std::make_unique<TcxRegExprParserSimpleItem>(FState.Test() ? FState.Test()->Clone() : nullptr,
                                                      Quantifier().Clone());
}

AnsiString TcxRegExprParserSimpleItem::Print() const { return "item --> " + Quantifier().Print() + "\r\n"; }

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier)
    : TcxRegExprParserItem(std::move(AQuantifier)) {}

namespace {
// Asks whether the items can match nothing by their content, while AllOptional below asks only for
// the optional flag. The block (a?) passes this test through its inner item without being optional
// itself. An alternative with no items, as x{0} builds, passes both.
bool AllCanMatchEmpty(const TcxRegExprParserAlt& Alt) {
  return std::all_of(Alt.begin(), Alt.end(), [](const auto& Item) { return Item->CanMatchEmpty(); });
}
bool AllOptional(const TcxRegExprParserAlt& Alt) {
  return std::all_of(Alt.begin(), Alt.end(), [](const auto& Item) { return Item->IsOptional(); });
}
// The entries of Alt's items from Index on, while they may be missing (the
// first that may not included); Tail continues when all of them may.
std::vector<TcxRegExprState*> EntriesFrom(TcxRegExprParserAlt& Alt, size_t Index,
                                          const std::vector<TcxRegExprState*>& Tail) {
  // For a?b?c from index 0 this yields the entries of a, b and c. For ab? from index 1 it yields b
  // and then Tail, because b may be skipped and what follows the alternative must be reachable
  // directly.
  std::vector<TcxRegExprState*> Result;
  for (size_t I = Index; I < Alt.size(); ++I) {
    Result.push_back(Alt[I]->Entry());
    if (!Alt[I]->IsOptional()) return Result;
  }
  Result.insert(Result.end(), Tail.begin(), Tail.end());
  return Result;
}
void LinkItem(TcxRegExprParserItem& Item, const std::vector<TcxRegExprState*>& Following) {
  if (auto* Block = dynamic_cast<TcxRegExprParserBlockItem*>(&Item)) {
    // A block spreads Following over its own exit and links its inside itself, so the recursion
    // goes as deep as the blocks are nested.
    Block->Link(Following);
    return;
  }
  for (auto* State : Following) Item.Entry()->AddNext(State);
  // A repeatable single item loops onto itself. A repeatable block loops from its exit to its
  // entry instead, in Link.
  if (Item.IsRepeatable()) Item.Entry()->AddNext(Item.Entry());
}
void LinkAlt(TcxRegExprParserAlt& Alt, const std::vector<TcxRegExprState*>& Tail) {
  // The entries after the last item are simply Tail: the block's exit inside a block, nothing at
  // the top level.
  for (size_t I = 0; I < Alt.size(); ++I) LinkItem(*Alt[I], EntriesFrom(Alt, I + 1, Tail));
}
void MarkAltFinal(TcxRegExprParserAlt& Alt) {
  // Walks back from the end while items are optional: in ab? it marks b, then a, and stops there
  // because a must be present.
  for (size_t I = Alt.size(); I-- > 0;) {
    Alt[I]->MarkFinal();
    if (!Alt[I]->IsOptional()) return;
  }
}
}  // namespace

bool TcxRegExprParserBlockItem::CanMatchEmpty() const {
  // ApplyQuantifier relies on this to refuse '*' and '+' on something that could repeat without
  // consuming a character. One alternative that can be passed empty is enough.
  return IsOptional() || std::any_of(FAlts.begin(), FAlts.end(), AllCanMatchEmpty);
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::Clone() const {
  auto Result = std::make_unique<TcxRegExprParserBlockItem>(Quantifier().Clone());
  for (const auto& Alt : FAlts) {
    TcxRegExprParserAlt Copy;
    for (const auto& Item : Alt) Copy.push_back(Item->Clone());
    Result->FAlts.push_back(std::move(Copy));
  }
  return Result;
}

AnsiString TcxRegExprParserBlockItem::Print() const {
  AnsiString Result = "<Start_Block>\r\n";
  for (const auto& Alt : FAlts) {
    Result += "<Start_Alt>\r\n";
    for (const auto& Item : Alt) Result += Item->Print();
    Result += "<Finish_Alt>\r\n";
  }
  return Result + "<Finish_Block> --> " + Quantifier().Print() + "\r\n";
}

void TcxRegExprParserBlockItem::MarkFinal() {
  for (auto& Alt : FAlts) MarkAltFinal(Alt);
}

Integer TcxRegExprParserBlockItem::StateCount() const {
  // The two are the block's own entry and exit, the same two that the parser reserves when it
  // opens or wraps a block. The size of a copy must be known before it is made.
  Integer Result = 2;
  for (const auto& Alt : FAlts)
    for (const auto& Item : Alt) Result += Item->StateCount();
  return Result;
}

Integer TcxRegExprParserBlockItem::Depth() const {
  Integer Result = 0;
  for (const auto& Alt : FAlts)
    for (const auto& Item : Alt) Result = std::max(Result, Item->Depth());
  // A block is one level deeper than its deepest item, and a block with no items counts as one
  // level. The parser keeps this under MaxNestingDepth because Clone, Link and MarkFinal recurse
  // along it.
  return Result + 1;
}

void TcxRegExprParserBlockItem::Link(const std::vector<TcxRegExprState*>& Following) {
  // Traffic runs from FEntry through one alternative to FExit, and from there to Following or back
  // to FEntry. An optional block needs no bypass here, since EntriesFrom already gives whoever
  // precedes it the entries behind it.
  for (auto* State : Following) FExit.AddNext(State);
  if (IsRepeatable()) FExit.AddNext(&FEntry);
  bool EmptyWay = false;
  for (auto& Alt : FAlts) {
    for (auto* State : EntriesFrom(Alt, 0, {})) FEntry.AddNext(State);
    EmptyWay = EmptyWay || AllOptional(Alt);
  }
  // An alternative whose items may all be missing, or that has none, connects entry and exit
  // directly. Without this edge, the empty block made for x{0} would cut off everything after it.
  if (EmptyWay) FEntry.AddNext(&FExit);
  for (auto& Alt : FAlts) LinkAlt(Alt, {&FExit});
}

// ---- Errors ----

AnsiString TcxRegExprError::Text() const {
  if (Line <= 0) return Message;
  AnsiString Result = cxGetResourceString(cxSRegExprLine) + std::to_string(Line);
  if (Column > 0) Result += ", " + cxGetResourceString(cxSRegExprChar) + std::to_string(Column);
  return Result + ": " + Message;
}

// ---- Lexer ----

class TcxRegExprLexer {
public:
  explicit TcxRegExprLexer(TcxRegExpr& AExpr) : E(AExpr) {}

  // Turns the text into FLexems and collects errors instead of stopping at the first. Only the
  // final balance of parentheses is judged here, so ")(" passes and the parser reports its ')'.
  // Parentheses that are quoted, escaped or inside brackets become plain symbols and are not
  // counted.
  void Run() {
    int Parentheses = 0;
    char Ch;
    while (Read(Ch)) {
      // Blanks merely separate lexemes. A pattern that must match a space writes it in quotes or
      // as \x20, because Escape refuses a backslash followed by a blank.
      if (IsBlank(Ch)) continue;
      switch (Ch) {
        case '\'': Quoted(); break;
        case '(': ++Parentheses; Add(lkOperator, Ch); break;
        case ')': --Parentheses; Add(lkOperator, Ch); break;
        case '*': case '+': case '?': case '|': Add(lkOperator, Ch); break;
        case '.': Add(lkAll, Ch); break;
        case '/': Add(lkDateSeparator, Ch); break;
        case ':': Add(lkTimeSeparator, Ch); break;
        case '[': Add(lkOperator, Ch); Enumeration(); break;
        case '\\': Escape(); break;
        case '{': Add(lkOperator, Ch); Parameters(); break;
        default: Add(lkSymbol, Ch); break;
      }
    }
    if (Parentheses > 0) E.AddError(0, 0, WithArg(cxGetResourceString(cxSRegExprMissing), ")"));
    if (Parentheses < 0) E.AddError(0, 0, WithArg(cxGetResourceString(cxSRegExprUnnecessary), ")"));
  }

private:
  bool AtEnd() const { return E.FPosition >= E.FText.size(); }
  bool Read(char& Ch) {
    if (AtEnd()) return false;
    Ch = E.FText[E.FPosition++];
    // Positions count on "\r\n" pairs: '\r' advances the line and '\n' sets the column back to 0,
    // so the next character stands in column 1.
    if (Ch == '\r') ++E.FLine;
    if (Ch == '\n')
      E.FColumn = 0;
    else
      ++E.FColumn;
    return true;
  }
  // The character Offset places past the read position, or 0 past the end.
  char Peek(size_t Offset = 0) const {
    const size_t At = E.FPosition + Offset;
    return At < E.FText.size() ? E.FText[At] : 0;
  }
  void Add(int Kind, char Ch) { Add(Kind, AnsiString(1, Ch)); }
  // The column is that of the last character read, so an escape is reported at its last character
  // and not at the backslash.
  void Add(int Kind, AnsiString Text) { E.FLexems.push_back({E.FColumn, Kind, E.FLine, std::move(Text)}); }
  void Error(int Column, const AnsiString& Message) { E.AddError(E.FLine, Column, Message); }

  void Quoted() {
    char Ch;
    while (Read(Ch)) {
      if (Ch == '\'') {
        // A doubled quote inside quotes stands for one quote: 'it''s' yields the symbols i, t, ',
        // s. Two quotes with nothing between them yield no lexeme.
        if (Peek() != '\'') return;
        Read(Ch);
      }
      Add(lkSymbol, Ch);
    }
    Error(E.FColumn + 1, WithArg(cxGetResourceString(cxSRegExprMissing), " ' "));
  }

  void Escape() {
    char Ch;
    if (!Read(Ch)) return;
    // The digits 1 to 9 make a back reference, while \0 falls through to the default and is the
    // plain symbol '0'.
    if (Ch >= '1' && Ch <= '9') return Add(lkReference, Ch);
    if (IsBlank(Ch)) return Error(E.FColumn, Text("The space character is not allowed after '\\'"));
    switch (Ch) {
      case 'd': return Add(lkDigit, Ch);
      case 'D': return Add(lkNotDigit, Ch);
      case 'w': return Add(lkIdLetter, Ch);
      case 'W': return Add(lkNotIdLetter, Ch);
      case 's': return Add(lkSpace, Ch);
      case 'S': return Add(lkNotSpace, Ch);
      case 'a': return Add(lkSymbol, char(7));
      case 'e': return Add(lkSymbol, char(27));
      case 'f': return Add(lkSymbol, char(12));
      case 'n': return Add(lkSymbol, char(10));
      case 'r': return Add(lkSymbol, char(13));
      case 't': return Add(lkSymbol, char(9));
      // The decimal separator is fixed as a symbol when the pattern is compiled, unlike the date
      // and time separators, which get lexemes of their own and are looked up while matching.
      case 'p': return Add(lkSymbol, FormatSettings().DecimalSeparator);
      case 'x': return Hexadecimal();
      default: return Add(lkSymbol, Ch);
    }
  }

  static int HexDigit(char Ch) {
    if (Ch >= '0' && Ch <= '9') return Ch - '0';
    if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
    if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
    return -1;
  }
  void Hexadecimal() {
    int Code = 0;
    // Exactly two digits are read: \x41 gives 4 * 16 + 1 = 65, the letter 'A', and a third digit
    // would be a symbol of its own.
    for (int I = 0; I < 2; ++I) {
      char Ch;
      if (!Read(Ch)) return Error(E.FColumn + 1, Text("Hexadecimal number expected"));
      const int Digit = HexDigit(Ch);
      if (Digit < 0)
        return Error(E.FColumn, WithArg(Text("Hexadecimal number expected but '%s' found"), AnsiString(1, Ch)));
      Code = Code * 16 + Digit;
    }
    Add(lkSymbol, char(Code));
  }

  // One character of a bracket set other than the closing one and '-'.
  void EnumerationMember(char Ch) {
    switch (Ch) {
      case '\'': Quoted(); break;
      case '/': Add(lkDateSeparator, Ch); break;
      case ':': Add(lkTimeSeparator, Ch); break;
      case '\\': Escape(); break;
      default: Add(lkSymbol, Ch); break;
    }
  }
  void Enumeration() {
    char Ch;
    bool First = true;
    while (Read(Ch)) {
      if (IsBlank(Ch)) continue;
      if (Ch == ']') return Add(lkOperator, Ch);
      // The first place in the brackets is special: '^' inverts the set there and nowhere else,
      // and a '-' there goes to EnumerationMember as a plain symbol.
      if (First) {
        First = false;
        if (Ch == '^') {
          Add(lkOperator, Ch);
          continue;
        }
        EnumerationMember(Ch);
        continue;
      }
      if (Ch == '-') {
        // The scan checks the position itself: Peek gives 0 past the end and IsBlank accepts 0, so
        // without the bound it would not stop.
        size_t Offset = 0;
        while (E.FPosition + Offset < E.FText.size() && IsBlank(Peek(Offset))) ++Offset;
        if (E.FPosition + Offset >= E.FText.size()) {
          Add(lkOperator, Ch);
          break;
        }
        // A '-' with nothing but blanks before ']' is a literal, as in [a-]; elsewhere past the
        // first place it is a range operator. The parser needs no look-ahead of its own for this.
        Add(Peek(Offset) == ']' ? lkSymbol : lkOperator, Ch);
        continue;
      }
      EnumerationMember(Ch);
    }
    Error(E.FColumn + 1, WithArg(cxGetResourceString(cxSRegExprMissing), "]"));
  }

  void Parameters() {
    char Ch;
    bool Have = Read(Ch);
    while (Have) {
      if (IsBlank(Ch)) {
        Have = Read(Ch);
        continue;
      }
      if (Ch >= '0' && Ch <= '9') {
        AnsiString Digits(1, Ch);
        Have = Read(Ch);
        while (Have && Ch >= '0' && Ch <= '9') {
          // A run beyond any count we take is kept short; the parser
          // refuses it as too large either way.
          if (Digits.size() < 12) Digits += Ch;
          Have = Read(Ch);
        }
        // The loop has usually read one character beyond the number, so the column steps back to
        // the last digit: in "{12}" at the start of a line, '}' is column 4 and the number gets 3.
        // At the end of the text nothing extra was read.
        E.FLexems.push_back({E.FColumn - (Have ? 1 : 0), lkInteger, E.FLine, Digits});
        // Ch already holds the character after the number, so the loop goes round without reading
        // again.
        continue;
      }
      if (Ch == ',') {
        Add(lkOperator, Ch);
      } else if (Ch == '}') {
        return Add(lkOperator, Ch);
      } else {
        Error(E.FColumn, WithArg(cxGetResourceString(cxSRegExprIllegalSymbol), Ch == '\'' ? " ' " : AnsiString(1, Ch)));
      }
      Have = Read(Ch);
    }
    Error(E.FColumn + 1, WithArg(cxGetResourceString(cxSRegExprMissing), "}"));
  }

  TcxRegExpr& E;
};

// ---- Parser ----

class TcxRegExprParser {
public:
  explicit TcxRegExprParser(TcxRegExpr& AExpr) : E(AExpr) {}

  // Builds the tree by recursive descent: ParseAlts collects alternatives, ParseAlt fills one from
  // lexemes, and OpenBlock starts the pair again for a parenthesis. Linking into an automaton
  // comes later, and only if no errors were recorded.
  TcxRegExprParserAlts Run() {
    TcxRegExprParserAlts Alts;
    ParseAlts(Alts, nullptr, 0);
    return Alts;
  }

private:
  // The pointers handed out refer into FLexems, which stays unchanged while the parser runs, so a
  // lexeme can be kept for a later error message.
  const TcxLexem* Peek() const { return E.FLexemIndex < E.FLexems.size() ? &E.FLexems[E.FLexemIndex] : nullptr; }
  const TcxLexem* Take() {
    const TcxLexem* L = Peek();
    if (L) ++E.FLexemIndex;
    return L;
  }
  static bool IsOp(const TcxLexem* L, char Op) { return L && L->Kind == lkOperator && L->Text[0] == Op; }
  void Error(const TcxLexem* At, const AnsiString& Message) {
    if (At)
      E.AddError(At->Line, At->Column, Message);
    else
      E.AddError(0, 0, Message);
  }
  void Abort(const TcxLexem* At, const AnsiString& Message) {
    Error(At, Message);
    FAborted = true;
    // With the lexemes used up, the enclosing ParseAlt loops find nothing more to take and the
    // recursion unwinds without a trail of follow-on errors.
    E.FLexemIndex = E.FLexems.size();
  }
  // Whether States more states fit in the automaton; else a positioned error.
  bool Reserve(const TcxLexem* At, Int64 States) {
    // Room is claimed before the states are created, so an expression that would grow too large is
    // refused without being built. The total is not lowered when an item is replaced, which makes
    // it an upper estimate.
    if (FStates + States <= E.StateLimit()) {
      FStates += States;
      return true;
    }
    Abort(At, WithArg(Text("The expression is too large (more than %s states)"), std::to_string(E.StateLimit())));
    return false;
  }

  // Alternatives until the lexemes end or, inside a block, its ')'.
  void ParseAlts(TcxRegExprParserAlts& Alts, TcxRegExprParserBlockItem* Block, int Depth) {
    bool More = true;
    while (More && !FAborted) {
      Alts.emplace_back();
      More = ParseAlt(Alts, Alts.size() - 1, Block, Depth);
    }
  }

  // One alternative; true when a '|' says another follows.
  bool ParseAlt(TcxRegExprParserAlts& Alts, size_t AltIndex, TcxRegExprParserBlockItem* Block, int Depth) {
    // An empty alternative shows up in three ways: the lexemes run out, as after the bar in "a|";
    // another '|' comes at once; or the block closes at once, as in "()".
    const TcxLexem* First = Peek();
    if (!First) {
      Error(nullptr, Text("The alternative should not be empty"));
      return false;
    }
    if (IsOp(First, '|')) {
      Take();
      Error(First, Text("The alternative should not be empty"));
      return true;
    }
    if (Block && IsOp(First, ')')) {
      Take();
      Error(First, Text("The block should not be empty"));
      return false;
    }
    while (const TcxLexem* L = Take()) {
      TcxRegExprParserAlt& Alt = Alts[AltIndex];
      if (L->Kind == lkOperator) {
        switch (L->Text[0]) {
          case '|': return true;
          case ')':
            // Returning false ends both this alternative and the block, because ParseAlts goes on
            // only after a '|'. At the top level there is no block to close, so the same character
            // is an error.
            if (Block) return false;
            Error(L, WithArg(cxGetResourceString(cxSRegExprIllegalSymbol), ")"));
            break;
          case '(': OpenBlock(Alts, AltIndex, L, Depth); break;
          case '*': case '+': case '?': ApplyQuantifier(Alt, L); break;
          case '{': ParameterQuantifier(Alt, L); break;
          case '[': AddEnumeration(Alt, L); break;
          case '-': case ']': case '}':
            Error(L, WithArg(cxGetResourceString(cxSRegExprIllegalSymbol), L->Text));
            break;
          default: break;  // ',' and '^' outside their places mean nothing
        }
        continue;
      }
      switch (L->Kind) {
        case lkInteger: Error(L, Text("Illegal integer value")); break;
        case lkReference: Reference(Alt, L); break;
        default:
          if (Reserve(L, 1)) Alt.push_back(std::make_unique<TcxRegExprParserSimpleItem>(TestOf(*L)));
          break;
      }
    }
    return false;
  }

  static std::unique_ptr<TcxRegExprItem> TestOf(const TcxLexem& L) {
    switch (L.Kind) {
      case lkAll: return std::make_unique<TcxRegExprAll>();
      case lkIdLetter: return std::make_unique<TcxRegExprIdLetter>(false);
      case lkNotIdLetter: return std::make_unique<TcxRegExprIdLetter>(true);
      case lkDigit: return std::make_unique<TcxRegExprDigit>(false);
      case lkNotDigit: return std::make_unique<TcxRegExprDigit>(true);
      case lkSpace: return std::make_unique<TcxRegExprSpace>(false);
      case lkNotSpace: return std::make_unique<TcxRegExprSpace>(true);
      case lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
      case lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
      default: return std::make_unique<TcxRegExprSymbol>(L.Text.empty() ? char(0) : L.Text[0]);
    }
  }

  void OpenBlock(TcxRegExprParserAlts& Alts, size_t AltIndex, const TcxLexem* L, int Depth) {
    if (Depth + 1 > TcxRegExpr::MaxNestingDepth)
      return Abort(L, WithArg(Text("The blocks are nested too deeply (more than %s levels)"),
                              std::to_string(TcxRegExpr::MaxNestingDepth)));
    if (!Reserve(L, 2)) return;
    auto Block = std::make_unique<TcxRegExprParserBlockItem>();
    // Registered before its content is parsed, so blocks are numbered by their opening
    // parentheses: in ((a)b) the inner block is number 2. The raw pointer stays good when the
    // owning pointer moves into the tree.
    E.FBlocks.push_back(Block.get());
    ParseAlts(Block->Alts(), Block.get(), Depth + 1);
    Alts[AltIndex].push_back(std::move(Block));
  }

  void Reference(TcxRegExprParserAlt& Alt, const TcxLexem* L) {
    const size_t N = size_t(L->Text[0] - '0');
    // The lexer makes reference lexemes from the digits 1 to 9 only, so N - 1 cannot wrap round.
    if (N - 1 >= E.FBlocks.size()) return Error(L, Text("Too big reference number"));
    const TcxRegExprParserBlockItem* Source = E.FBlocks[N - 1];
    if (Source->Depth() > TcxRegExpr::MaxNestingDepth)
      return Abort(L, WithArg(Text("The blocks are nested too deeply (more than %s levels)"),
                              std::to_string(TcxRegExpr::MaxNestingDepth)));
    // A reference repeats the block's pattern, not the text it matched: (\d)\1 accepts "12". The
    // copy is not entered in FBlocks, so later numbers do not shift, and inside its own block it
    // holds what was parsed so far: (a\1) becomes (a(a)).
    if (Reserve(L, Source->StateCount())) Alt.push_back(Source->Clone());
  }

  // Item with Q: replaces a simple quantifier, else wraps Item in a block
  // that carries Q.
  std::unique_ptr<TcxRegExprParserItem> WithQuantifier(std::unique_ptr<TcxRegExprParserItem> Item,
                                                       std::unique_ptr<TcxRegExprQuantifier> Q) {
    // An item holds one quantifier, so a second one needs a block around the first: a+? becomes
    // (a+)?, an optional run of a's, not a shorter match.
    if (Item->HasSimpleQuantifier()) {
      Item->SetQuantifier(std::move(Q));
      return Item;
    }
    auto Block = std::make_unique<TcxRegExprParserBlockItem>(std::move(Q));
    Block->Alts().emplace_back();
    Block->Alts().back().push_back(std::move(Item));
    return Block;
  }

  bool FitsDepth(const TcxLexem* L, Integer Depth) {
    if (Depth <= TcxRegExpr::MaxNestingDepth) return true;
    Abort(L, WithArg(Text("The blocks are nested too deeply (more than %s levels)"),
                     std::to_string(TcxRegExpr::MaxNestingDepth)));
    return false;
  }

  void ApplyQuantifier(TcxRegExprParserAlt& Alt, const TcxLexem* L) {
    const char Op = L->Text[0];
    if (Alt.empty()) return Error(L, WithArg(Text("Illegal quantifier '%s'"), L->Text));
    auto& Last = Alt.back();
    // Repeating something that can match nothing is refused: a*+ and (a?)* are errors, while a
    // second '?', which adds no loop, is allowed.
    if ((Op == '+' || Op == '*') && Last->CanMatchEmpty())
      return Error(L, Op == '+' ? Text("The '+' quantifier cannot be applied here")
                              : Text("The '*' quantifier cannot be applied here"));
    std::unique_ptr<TcxRegExprQuantifier> Q;
    if (Op == '?')
      Q = std::make_unique<TcxRegExprQuestionQuantifier>();
    else if (Op == '*')
      Q = std::make_unique<TcxRegExprStarQuantifier>();
    else
      Q = std::make_unique<TcxRegExprPlusQuantifier>();
    // Only an item that already carries a quantifier needs a wrapping block, hence one more level
    // and two more states. Both limits are checked before Last is moved, so a refusal leaves the
    // tree intact.
    if (!Last->HasSimpleQuantifier() && (!FitsDepth(L, Last->Depth() + 1) || !Reserve(L, 2))) return;
    Last = WithQuantifier(std::move(Last), std::move(Q));
  }

  // Reads "n}", "n,}" or "n,m}" after '{'; false (the lexeme where it
  // broke reported) otherwise.
  bool ReadCounts(Int64& N, Int64& M, bool& Open) {
    const TcxLexem* L = Peek();
    if (!L || L->Kind != lkInteger) return Broken(L);
    Take();
    // The lexer keeps at most 12 digits of a number, which fit easily in 64 bits, so the
    // conversion cannot overflow. MaxRepeatCount is applied by the caller.
    N = std::stoll(L->Text);
    const TcxLexem* Next = Peek();
    if (IsOp(Next, '}')) {
      Take();
      M = N;
      Open = false;
      return true;
    }
    if (!IsOp(Next, ',')) return Broken(Next);
    Take();
    Next = Peek();
    if (IsOp(Next, '}')) {
      Take();
      M = N;
      Open = true;
      return true;
    }
    if (!Next || Next->Kind != lkInteger) return Broken(Next);
    Take();
    M = std::stoll(Next->Text);
    Open = false;
    const TcxLexem* Close = Peek();
    // For {5,2} the error points at the second number; for a missing brace it points at whatever
    // stands in its place.
    if (M < N || !IsOp(Close, '}')) return Broken(M < N ? Next : Close);
    Take();
    return true;
  }
  bool Broken(const TcxLexem* At) {
    Error(At, Text("Incorrect parameter quantifier"));
    return false;
  }

  void ParameterQuantifier(TcxRegExprParserAlt& Alt, const TcxLexem* L) {
    if (Alt.empty()) return Error(L, Text("Incorrect parameter quantifier"));
    Int64 N = 0, M = 0;
    bool Open = false;
    const TcxLexem* CountAt = Peek();
    if (!ReadCounts(N, M, Open)) return;
    if (N > TcxRegExpr::MaxRepeatCount || M > TcxRegExpr::MaxRepeatCount)
      return Abort(CountAt, WithArg(Text("The repeat count is too large (at most %s)"),
                                    std::to_string(TcxRegExpr::MaxRepeatCount)));
    auto& Last = Alt.back();
    if (Last->IsOptional()) return Error(L, Text("The parameter quantifier cannot be applied here"));
    // Each optional repetition beyond N nests one level deeper, so the distance from N to M counts
    // against the nesting limit as well as the state limit: x{2,5} has three such levels.
    const Integer Tails = Open ? 0 : Integer(M - N);
    const Int64 Copies = N + (Open ? 1 : M - N);
    if (!FitsDepth(L, Last->Depth() + 2 + Tails)) return;
    // Copies of the item, two states for each optional level, and four more: two for the outer
    // block and two for a block that WithQuantifier may put around an item that already has a
    // quantifier. It may exceed what is built but does not fall short.
    if (!Reserve(L, Last->StateCount() * Copies + 2 * Int64(Tails) + 4)) return;

    auto Block = std::make_unique<TcxRegExprParserBlockItem>();
    Block->Alts().emplace_back();
    auto& Inner = Block->Alts().back();
    // The result is written out in full: x{2,} becomes (xxx*), x{2,4} becomes (xx(xx?)?), and x{0}
    // becomes a block with one empty alternative, which Link lets pass straight through.
    for (Int64 I = 0; I < N; ++I) Inner.push_back(Last->Clone());
    if (Open) Inner.push_back(WithQuantifier(Last->Clone(), std::make_unique<TcxRegExprStarQuantifier>()));
    if (N < M) Inner.push_back(Tail(*Last, N, M));
    // Blocks listed for back references may sit inside the old item: it
    // stays alive until the parse ends.
    FRetired.push_back(std::move(Last));
    Last = std::move(Block);
  }

  // The optional rest of x{n,m} from depth D: x (x (x)?)? ... built from the
  // innermost copy outwards, so no recursion follows the count.
  std::unique_ptr<TcxRegExprParserItem> Tail(const TcxRegExprParserItem& Item, Int64 D, Int64 M) {
    auto Result = WithQuantifier(Item.Clone(), std::make_unique<TcxRegExprQuestionQuantifier>());
    // The innermost copy exists before the loop, so M - D - 1 levels remain. For x{0,3} it starts
    // with x?, then level 1 gives (xx?)? and level 0 gives (x(xx?)?)?, three copies in all.
    for (Int64 Level = M - 2; Level >= D; --Level) {
      auto Block = std::make_unique<TcxRegExprParserBlockItem>(std::make_unique<TcxRegExprQuestionQuantifier>());
      Block->Alts().emplace_back();
      Block->Alts().back().push_back(Item.Clone());
      Block->Alts().back().push_back(std::move(Result));
      Result = std::move(Block);
    }
    return Result;
  }

  void AddEnumeration(TcxRegExprParserAlt& Alt, const TcxLexem* Open) {
    auto Set = std::make_unique<TcxRegExprUserEnumeration>();
    if (IsOp(Peek(), '^')) {
      Take();
      Set->SetInverse(true);
    }
    if (IsOp(Peek(), ']')) {
      // The error is recorded but an item is still added below, so a quantifier after the brackets
      // does not raise a second complaint about having nothing to apply to.
      Error(Take(), Text("Can't create empty enumeration"));
    } else {
      while (const TcxLexem* L = Take()) {
        if (IsOp(L, ']')) break;
        if (IsOp(L, '-')) {  // a '-' right after a range
          Error(L, WithArg(cxGetResourceString(cxSRegExprIllegalSymbol), "-"));
          continue;
        }
        // One lexeme of look-ahead separates a single member from the start of a range.
        if (!IsOp(Peek(), '-')) {
          Set->Add(MemberOf(*L));
          continue;
        }
        Take();
        const TcxLexem* Finish = Take();
        if (!Finish || IsOp(Finish, ']')) break;
        // Both ends are compared as unsigned codes, in line with TcxRegExprSubrange::Check. Equal
        // ends are refused as well, so [a-a] is an error.
        const auto Start = static_cast<unsigned char>(First(*L));
        const auto End = static_cast<unsigned char>(First(*Finish));
        if (Start < End)
          Set->Add(std::make_unique<TcxRegExprSubrange>(char(Start), char(End)));
        else
          Error(Finish, Text("The starting character of the subrange must be less than the finishing one"));
      }
    }
    // A whole set takes one state, however many members it has, because it consumes one character.
    if (Reserve(Open, 1)) Alt.push_back(std::make_unique<TcxRegExprParserSimpleItem>(std::move(Set)));
  }

  static char First(const TcxLexem& L) { return L.Text.empty() ? char(0) : L.Text[0]; }

  static std::unique_ptr<TcxRegExprItem> MemberOf(const TcxLexem& L) {
    // Depends on the lexeme kinds from lkAll to lkNotSpace being declared in one run. Other kinds
    // fall through to a plain symbol, so a back reference inside brackets, as in [\1], means the
    // digit itself.
    if (L.Kind >= lkAll && L.Kind <= lkNotSpace) return TestOf(L);
    if (L.Kind == lkDateSeparator || L.Kind == lkTimeSeparator) return TestOf(L);
    return std::make_unique<TcxRegExprSymbol>(First(L));
  }

  TcxRegExpr& E;
  bool FAborted = false;
  Int64 FStates = 0;
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FRetired;
};

// ---- Automaton ----

TcxRegExprAutomat::TcxRegExprAutomat(TcxRegExprParserAlts AAlts, TcxRegExpr* AOwner)
    : FAlts(std::move(AAlts)), FOwner(AOwner) {
  bool EmptyWay = false;
  for (auto& Alt : FAlts) {
    // FStart leads to the possible first items of each alternative, and the top level has no tail,
    // so a match can end only at states marked final. FStart itself is final when some alternative
    // consists of optional items alone.
    for (auto* State : EntriesFrom(Alt, 0, {})) FStart.AddNext(State);
    LinkAlt(Alt, {});
    MarkAltFinal(Alt);
    EmptyWay = EmptyWay || AllOptional(Alt);
  }
  FStart.SetFinal(EmptyWay);
  // Must come after linking, as it counts what the links reach, FStart and block states included.
  // AutoCompleteSymbols uses the number as its bound.
  FStateCount = Integer(ReachableStates().size());
  Reset();
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

std::vector<TcxRegExprState*> TcxRegExprAutomat::ReachableStates() const {
  // Result doubles as the work queue, and the index loop picks up states appended during the walk.
  // Repetition makes cycles, and Seen keeps a state from being listed twice.
  auto* Start = const_cast<TcxRegExprSimpleState*>(&FStart);
  std::vector<TcxRegExprState*> Result{Start};
  std::unordered_set<const TcxRegExprState*> Seen{Start};
  for (size_t I = 0; I < Result.size(); ++I)
    for (auto* Next : Result[I]->Successors())
      if (Seen.insert(Next).second) Result.push_back(Next);
  return Result;
}

bool TcxRegExprAutomat::Next(char& Ch, bool CaseInsensitive) {
  auto Result = std::make_unique<TcxRegExprStates>();
  FCurrent->Step(Ch, CaseInsensitive, *Result);
  // FCurrent is replaced only after this test, so a refused character leaves the automaton and its
  // history where they were.
  if (Result->Count() == 0 || !HistoryHasRoom()) return false;
  PushHistory(std::move(Result));
  return true;
}

bool TcxRegExprAutomat::Prev() {
  if (FHistory.empty()) return false;
  auto Taken = PopHistory();
  // A null entry is the marker left by RemoveAutoSymbols. It is dropped from the history, and the
  // step back fails with FCurrent untouched.
  if (!Taken) return false;
  FCurrent = std::move(Taken);
  return true;
}

bool TcxRegExprAutomat::HistoryHasRoom() const {
  // The bound is on the states held in the history, not on characters, because one step of a wide
  // pattern can store a very large set.
  return FHistoryStates + FCurrent->Count() <= MaxHistoryStates;
}

void TcxRegExprAutomat::PushHistory(std::unique_ptr<TcxRegExprStates> ANext) {
  FCurrent->Seal();
  // FHistoryStates must mirror the sizes stored in FHistory. PushHistory, PopHistory and Reset
  // keep it so; the null marker counts nothing on either side.
  FHistoryStates += FCurrent->Count();
  FHistory.push_back(std::move(FCurrent));
  FCurrent = std::move(ANext);
}

std::unique_ptr<TcxRegExprStates> TcxRegExprAutomat::PopHistory() {
  // The history must not be empty here; both callers test that first.
  auto Taken = std::move(FHistory.back());
  FHistory.pop_back();
  if (Taken) FHistoryStates -= Taken->Count();
  return Taken;
}

void TcxRegExprAutomat::Reset() {
  FHistory.clear();
  FHistoryStates = 0;
  FCurrent = std::make_unique<TcxRegExprStates>();
  FCurrent->Add(&FStart);
}

// FStart is put into a set only by Reset and no state links to it, so finding it first means that
// no accepted character is in effect.
bool TcxRegExprAutomat::IsAtStart() const { return FCurrent->Count() > 0 && FCurrent->Items(0) == &FStart; }

void TcxRegExprAutomat::AutoCompleteSymbols() {
  // A forced run that reaches a final state does so by a shortest road,
  // which passes each state once. A repeat whose alternative x{0} closes
  // reaches none and would force its literal for ever: the count stops it
  // there, with the text not complete, as the history's bound stops a run
  // of huge sets.
  for (Integer Added = 0; Added < FStateCount && !FCurrent->AnyFinal() && HistoryHasRoom(); ++Added) {
    auto Closure = std::make_unique<TcxRegExprStates>();
    FCurrent->NextClosure(*Closure);
    char Literal;
    // Stops as soon as the next character is a real choice. With \d\d/\d, the second digit leaves
    // the separator as the sole way on, so it is added; the closure after it is a digit class, and
    // the run ends.
    if (!Closure->SameLiteral(Literal)) return;
    FOwner->SymbolAdded(Literal);
    PushHistory(std::move(Closure));
  }
}

void TcxRegExprAutomat::RemoveAutoSymbols() {
  char Literal;
  while (FCurrent->SameLiteral(Literal)) {
    if (FHistory.empty()) {
      FHistory.push_back(nullptr);  // so that the step back that follows fails
      return;
    }
    if (!FHistory.back()) return;
    TcxRegExprStates Closure;
    FHistory.back()->NextClosure(Closure);
    char Forced;
    // Uses the same conditions under which AutoCompleteSymbols would have added the literal. For
    // \d\d/\d at "12/", the separator is taken off here, and the Prev that follows removes the 2,
    // leaving "1".
    if (!Closure.SameLiteral(Forced) || FHistory.back()->AnyFinal()) return;  // the literal was typed, not forced
    auto Taken = PopHistory();
    FOwner->SymbolRemoved();
    FCurrent = std::move(Taken);
  }
}

// ---- The expression ----

TcxRegExpr::TcxRegExpr() = default;
TcxRegExpr::~TcxRegExpr() = default;

void TcxRegExpr::AddError(int Line, int Column, const AnsiString& Message) {
  FErrors.push_back({Line, Column, Message});
}

void TcxRegExpr::RaiseErrors() { throw EcxRegExprError(FErrors); }

Integer TcxRegExpr::StateLimit() const {
  // The limit grows with the pattern's length up to a fixed ceiling, so a short pattern with
  // nested counts cannot expand into a huge automaton. The product is formed in 64 bits, and an
  // empty text counts as one character.
  const auto ByLength = Int64(std::max<size_t>(FText.size(), 1)) * MaxStatesPerCharacter;
  return Integer(std::min<Int64>(ByLength, MaxAutomatonStates));
}

void TcxRegExpr::Clear() {
  FStream.reset();
  FText.clear();
  FErrors.clear();
  FLexems.clear();
  FBlocks.clear();
  FAutomat.reset();
  FPosition = 0;
  FLexemIndex = 0;
  FColumn = 0;
  FLine = 1;
  FCompiled = false;
}

void TcxRegExpr::Compile(const AnsiString& Pattern) {
  TStringStream Stream(Pattern);
  Compile(&Stream);
}

void TcxRegExpr::Compile(TStream* Stream) {
  if (FFirstCompile)
    FFirstCompile = false;
  else
    Clear();
  if (!Stream) {
    AddError(0, 0, cxGetResourceString(cxSRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  // The source is copied, so the caller's stream is not needed once Compile returns.
  // GetCompiledStream later hands out this copy.
  FStream = std::make_unique<TStringStream>();
  Stream->SetPosition(0);
  FStream->CopyFrom(Stream, 0);
  FText = FStream->DataString();
  if (std::all_of(FText.begin(), FText.end(), IsBlank)) {
    AddError(0, 0, cxGetResourceString(cxSRegExprEmptySourceStream));
    RaiseErrors();
  }
  TcxRegExprLexer(*this).Run();
  // Lexer errors stop the compilation here, so the parser can assume a complete lexeme list, for
  // instance that an opened bracket has its closing one.
  if (!FErrors.empty()) RaiseErrors();
  TcxRegExprParserAlts Alts = TcxRegExprParser(*this).Run();
  // These pointers lead into the parse tree and into items retired by the parser, which has just
  // been destroyed. They are dropped before anything can throw or use them.
  FBlocks.clear();
  if (!FErrors.empty()) RaiseErrors();
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(Alts), this);
  // Set before forcing literals, because SymbolAdded may be called during that run and methods
  // guarded by CheckCompiled must already work. A pattern that begins with a literal produces its
  // first symbols right here.
  FCompiled = true;
  if (FAutoComplete) FAutomat->AutoCompleteSymbols();
}

TStream* TcxRegExpr::GetCompiledStream() {
  if (!FCompiled) return nullptr;
  FStream->SetPosition(0);
  // The stream still belongs to this object: the next Compile or Clear destroys it, so callers
  // must not keep or free it.
  return FStream.get();
}

void TcxRegExpr::SetAutoComplete(bool Value) {
  FAutoComplete = Value;
  // Switching on takes effect at the current position at once. Switching off leaves the literals
  // already added in place.
  if (Value && FCompiled) FAutomat->AutoCompleteSymbols();
}

void TcxRegExpr::CheckCompiled() const {
  if (!FCompiled) throw Exception(cxGetResourceString(cxSRegExprNotCompiled));
}

bool TcxRegExpr::Next(char& Ch) {
  CheckCompiled();
  if (!FAutomat->Next(Ch, CaseInsensitive)) return false;
  // Forced literals are announced through SymbolAdded before this method returns, so the owner
  // hears of them before its caller learns that Ch was accepted, possibly in another case.
  if (FAutoComplete && !FAutomat->IsFinal()) FAutomat->AutoCompleteSymbols();
  return true;
}

bool TcxRegExpr::Prev() {
  CheckCompiled();
  // Forced literals go first, so that one step back removes a character the user typed. In the
  // opposite order the step would take off a forced literal, which would be due again at once.
  if (FAutoComplete) FAutomat->RemoveAutoSymbols();
  return FAutomat->Prev();
}

void TcxRegExpr::Reset() {
  CheckCompiled();
  // Returns to the start set and forgets the history without reporting symbols as removed or
  // forcing leading literals again.
  FAutomat->Reset();
}

bool TcxRegExpr::IsFinal() const {
  CheckCompiled();
  return FAutomat->IsFinal();
}

bool TcxRegExpr::IsAtStart() const {
  CheckCompiled();
  return FAutomat->IsAtStart();
}

AnsiString TcxRegExpr::FilterText(const AnsiString& Text) {
  CheckCompiled();
  AnsiString Result;
  for (char Ch : Text) {
    char Typed = Ch;
    // Runs the text through the automaton from its current position and leaves it advanced.
    // Refused characters are dropped: \d\d turns "1a2" into "12". No literals are forced, since
    // the automaton is called directly, and the result keeps the original case because Ch is
    // appended, not Typed.
    if (FAutomat->Next(Typed, CaseInsensitive)) Result += Ch;
  }
  return Result;
}
