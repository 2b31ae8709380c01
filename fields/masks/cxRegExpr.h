// cxRegExpr.h — the pattern engine of the regular-expression masks and of
// the date and time masks the format controller builds. A pattern always
// describes the whole text of an editor from its first character: there is
// no search, no capture and no anchor. The compiler cuts the text into
// lexemes, parses them into a tree of alternatives, items and quantifiers
// and collects every problem with its position; the tree is then linked into
// a non-deterministic automaton that the editor feeds one character at a
// time while the user types, with a history to step back.
//
// Ownership: the expression owns its automaton, which owns the parse tree;
// the tree owns every state. State sets refer to states without owning them.
//
// Bounds: a pattern comes from a form file or a user, so the compiler limits
// what it builds: a repeat count above MaxRepeatCount, nesting deeper than
// MaxNestingDepth and an automaton of more states than StateLimit (the
// pattern's length times MaxStatesPerCharacter, at most MaxAutomatonStates)
// are positioned errors, not an allocation that never ends. Every other
// pattern compiles, also one with a repeated part from which no final state
// can be reached (x{0} closing its alternative takes away the end): such a
// text is never complete, and auto-completion, which would force the
// part's literal for ever, stops after as many literals as the automaton
// has states. State sets hold each state once, so a step costs at most the
// automaton's size. The step history holds at most
// MaxHistoryStates states in all its sets: a character that would take it
// further is refused, as one the pattern does not take.
#pragma once
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Lexeme kinds.
enum : int {
  lkSymbol = 0, lkOperator, lkInteger, lkAll, lkIdLetter, lkNotIdLetter, lkDigit, lkNotDigit,
  lkSpace, lkNotSpace, lkReference, lkDateSeparator, lkTimeSeparator
};

struct TcxLexem {
  int Column = 0;
  int Kind = lkSymbol;
  int Line = 0;
  AnsiString Text;
};
using TcxLexems = std::vector<TcxLexem>;

// ---- Character tests ----

class TcxRegExprItem {
public:
  virtual ~TcxRegExprItem() = default;
  // Whether Ch may stand here; a case-blind symbol turns Ch into its own case.
  virtual bool Check(char& Ch, bool CaseInsensitive) const = 0;
  virtual std::unique_ptr<TcxRegExprItem> Clone() const = 0;
};

class TcxRegExprSymbol : public TcxRegExprItem {
public:
  explicit TcxRegExprSymbol(char ASymbol) : FSymbol(ASymbol) {}
  bool Check(char& Ch, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  char Symbol() const { return FSymbol; }

private:
  char FSymbol;
};

// The regional separators are read at every check, so a mask follows a
// change of the settings without being compiled again.
class TcxRegExprDateSeparator : public TcxRegExprItem {
public:
  bool Check(char& Ch, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

class TcxRegExprTimeSeparator : public TcxRegExprItem {
public:
  bool Check(char& Ch, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

class TcxRegExprSubrange : public TcxRegExprItem {
public:
  TcxRegExprSubrange(char AStart, char AFinish) : FStart(AStart), FFinish(AFinish) {}
  bool Check(char& Ch, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

private:
  char FStart, FFinish;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
public:
  explicit TcxRegExprEnumeration(bool AInverse) : FInverse(AInverse) {}
  bool Check(char& Ch, bool CaseInsensitive) const override;
  bool Inverse() const { return FInverse; }
  void SetInverse(bool Value) { FInverse = Value; }

protected:
  virtual bool Matches(char& Ch, bool CaseInsensitive) const = 0;

private:
  bool FInverse;
};

class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
  explicit TcxRegExprUserEnumeration(bool AInverse = false) : TcxRegExprEnumeration(AInverse) {}
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  void Add(std::unique_ptr<TcxRegExprItem> Member) { FMembers.push_back(std::move(Member)); }
  Integer Count() const { return Integer(FMembers.size()); }
  const TcxRegExprItem* Members(Integer Index) const { return FMembers[size_t(Index)].get(); }

protected:
  bool Matches(char& Ch, bool CaseInsensitive) const override;

private:
  std::vector<std::unique_ptr<TcxRegExprItem>> FMembers;
};

class TcxRegExprDigit : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
  bool Matches(char& Ch, bool CaseInsensitive) const override;
};

class TcxRegExprIdLetter : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
  bool Matches(char& Ch, bool CaseInsensitive) const override;
};

class TcxRegExprSpace : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
  bool Matches(char& Ch, bool CaseInsensitive) const override;
};

class TcxRegExprAll : public TcxRegExprItem {
public:
  bool Check(char& Ch, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

// ---- Quantifiers ----

class TcxRegExprQuantifier {
public:
  virtual ~TcxRegExprQuantifier() = default;
  virtual bool IsOptional() const = 0;
  virtual bool IsRepeatable() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> Clone() const = 0;
  virtual AnsiString Print() const = 0;
};

class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
public:
  bool IsOptional() const override { return false; }
  bool IsRepeatable() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  AnsiString Print() const override { return AnsiString(); }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
public:
  bool IsOptional() const override { return true; }
  bool IsRepeatable() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  AnsiString Print() const override { return "?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
public:
  bool IsOptional() const override { return true; }
  bool IsRepeatable() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  AnsiString Print() const override { return "*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
public:
  bool IsOptional() const override { return false; }
  bool IsRepeatable() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  AnsiString Print() const override { return "+"; }
};

// ---- Automaton states ----

class TcxRegExprStates;

class TcxRegExprState {
public:
  virtual ~TcxRegExprState() = default;
  // The consuming states reached by taking Ch: this state when it is a
  // consuming state that accepts it; the base reaches none.
  virtual void Next(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result);
  virtual std::unique_ptr<TcxRegExprState> Clone() const;
  // The consuming states this state stands for.
  virtual void Closure(TcxRegExprStates& Result);
  virtual bool IsFinal() const { return false; }

  void AddNext(TcxRegExprState* State);
  void AddNextStates(const TcxRegExprStates& States);
  // The union of the successors' closures.
  void NextClosure(TcxRegExprStates& Result);
  // The union of the successors' steps.
  void Step(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result);
  const std::vector<TcxRegExprState*>& Successors() const { return FNext; }

private:
  std::vector<TcxRegExprState*> FNext;
};

class TcxRegExprItem;

class TcxRegExprSimpleState : public TcxRegExprState {
public:
  // A state without a test is the automaton's start.
  explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> ATest = nullptr) : FTest(std::move(ATest)) {}
  void Next(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) override;
  std::unique_ptr<TcxRegExprState> Clone() const override;
  void Closure(TcxRegExprStates& Result) override;
  bool IsFinal() const override { return FFinal; }
  void SetFinal(bool Value) { FFinal = Value; }
  const TcxRegExprItem* Test() const { return FTest.get(); }

private:
  bool FFinal = false;
  std::unique_ptr<TcxRegExprItem> FTest;
};

// The pass-through entry and exit of a block.
class TcxRegExprBlockState : public TcxRegExprState {
public:
  void Next(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) override;
  std::unique_ptr<TcxRegExprState> Clone() const override;
  void Closure(TcxRegExprStates& Result) override;
};

// A set of states in the order they were reached; each state at most once
// (a plain list with repeats can double with every character).
class TcxRegExprStates {
public:
  void Add(TcxRegExprState* State);
  void AddStates(const TcxRegExprStates& States);
  bool Contains(const TcxRegExprState* State) const;
  Integer Count() const { return Integer(FItems.size()); }
  TcxRegExprState* Items(Integer Index) const { return FItems[size_t(Index)]; }
  void Step(char& Ch, bool CaseInsensitive, TcxRegExprStates& Result) const;
  void NextClosure(TcxRegExprStates& Result) const;
  bool AnyFinal() const;
  // Frees what adding needs: a set kept in the history is only read.
  void Seal();
  // True when every member is a consuming state whose test stands for one
  // and the same character (a symbol or a regional separator).
  bool SameLiteral(char& Ch) const;

private:
  std::vector<TcxRegExprState*> FItems;
  std::unordered_set<const TcxRegExprState*> FMembers;
};

// ---- Parse tree ----

class TcxRegExprParserItem {
public:
  explicit TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier);
  virtual ~TcxRegExprParserItem() = default;
  virtual bool CanMatchEmpty() const = 0;
  virtual std::unique_ptr<TcxRegExprParserItem> Clone() const = 0;
  virtual AnsiString Print() const = 0;
  virtual void MarkFinal() = 0;
  // The state other items link to, and the state this item links on from.
  virtual TcxRegExprState* Entry() = 0;
  virtual TcxRegExprState* Tail() = 0;
  // States this item holds (for the automaton's size bound) and its depth
  // of nested blocks.
  virtual Integer StateCount() const = 0;
  virtual Integer Depth() const = 0;

  bool IsOptional() const { return FQuantifier->IsOptional(); }
  bool IsRepeatable() const { return FQuantifier->IsRepeatable(); }
  bool HasSimpleQuantifier() const;
  const TcxRegExprQuantifier& Quantifier() const { return *FQuantifier; }
  void SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> Value);

private:
  std::unique_ptr<TcxRegExprQuantifier> FQuantifier;
};

using TcxRegExprParserAlt = std::vector<std::unique_ptr<TcxRegExprParserItem>>;
using TcxRegExprParserAlts = std::vector<TcxRegExprParserAlt>;

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
public:
  TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> ATest,
                             std::unique_ptr<TcxRegExprQuantifier> AQuantifier = nullptr);
  bool CanMatchEmpty() const override { return IsOptional(); }
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  AnsiString Print() const override;
  void MarkFinal() override { FState.SetFinal(true); }
  TcxRegExprState* Entry() override { return &FState; }
  TcxRegExprState* Tail() override { return &FState; }
  Integer StateCount() const override { return 1; }
  Integer Depth() const override { return 0; }
  const TcxRegExprSimpleState& State() const { return FState; }

private:
  TcxRegExprSimpleState FState;
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
  explicit TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier = nullptr);
  bool CanMatchEmpty() const override;
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  AnsiString Print() const override;
  void MarkFinal() override;
  TcxRegExprState* Entry() override { return &FEntry; }
  TcxRegExprState* Tail() override { return &FExit; }
  Integer StateCount() const override;
  Integer Depth() const override;
  TcxRegExprParserAlts& Alts() { return FAlts; }
  const TcxRegExprParserAlts& Alts() const { return FAlts; }
  // Links the block's inside and its exit to Following.
  void Link(const std::vector<TcxRegExprState*>& Following);

private:
  TcxRegExprParserAlts FAlts;
  TcxRegExprBlockState FEntry;
  TcxRegExprBlockState FExit;
};

// ---- Errors ----

struct TcxRegExprError {
  int Line = 0;
  int Column = 0;
  AnsiString Message;
  // "Line1, Char5: message", or the message alone without a line.
  AnsiString Text() const;
};
using TcxRegExprErrors = std::vector<TcxRegExprError>;

// Carries a copy of the errors of the failed compile (the expression may be
// gone when it is caught); its own message stays empty, as callers make
// their own text from the list.
class EcxRegExprError : public Exception {
public:
  explicit EcxRegExprError(TcxRegExprErrors AErrors) : Exception(AnsiString()), FErrors(std::move(AErrors)) {}
  const char* ClassName() const override { return "EcxRegExprError"; }
  const TcxRegExprErrors& Errors() const { return FErrors; }

private:
  TcxRegExprErrors FErrors;
};

// ---- Automaton ----

class TcxRegExpr;

class TcxRegExprAutomat {
public:
  TcxRegExprAutomat(TcxRegExprParserAlts AAlts, TcxRegExpr* AOwner);
  ~TcxRegExprAutomat();
  bool Next(char& Ch, bool CaseInsensitive);
  bool Prev();
  void Reset();
  bool IsFinal() const { return FCurrent->AnyFinal(); }
  bool IsAtStart() const;
  void NextClosure(TcxRegExprStates& Result) const { FCurrent->NextClosure(Result); }
  void AutoCompleteSymbols();
  void RemoveAutoSymbols();
  const TcxRegExprStates& Current() const { return *FCurrent; }
  Integer HistoryCount() const { return Integer(FHistory.size()); }
  // The states reachable from the start, block states included.
  Integer StateCount() const { return FStateCount; }

private:
  std::vector<TcxRegExprState*> ReachableStates() const;
  bool HistoryHasRoom() const;
  // The current set goes to the history, ANext takes its place.
  void PushHistory(std::unique_ptr<TcxRegExprStates> ANext);
  std::unique_ptr<TcxRegExprStates> PopHistory();

  // The states of every set in the history together. Each step of nested
  // repeats of an optional part can hold thousands of states, so the
  // history of a long text or auto-completion would grow with the square
  // of the pattern; past this a step is refused and auto-completion stops.
  static constexpr Int64 MaxHistoryStates = Int64(1) << 20;

  Integer FStateCount = 0;
  Int64 FHistoryStates = 0;
  std::vector<std::unique_ptr<TcxRegExprStates>> FHistory;  // nullptr: the empty marker
  TcxRegExprParserAlts FAlts;
  TcxRegExprSimpleState FStart;
  std::unique_ptr<TcxRegExprStates> FCurrent;
  TcxRegExpr* FOwner;
};

// ---- The expression ----

class TcxRegExpr {
public:
  static constexpr Integer MaxRepeatCount = 1000;
  static constexpr Integer MaxNestingDepth = 1024;
  static constexpr Integer MaxAutomatonStates = 20000;
  static constexpr Integer MaxStatesPerCharacter = 1000;

  TcxRegExpr();
  ~TcxRegExpr();
  TcxRegExpr(const TcxRegExpr&) = delete;
  TcxRegExpr& operator=(const TcxRegExpr&) = delete;

  // Compiles the text of Stream from its start; raises EcxRegExprError with
  // every error of the failing stage.
  void Compile(TStream* Stream);
  void Compile(const AnsiString& Pattern);
  bool IsCompiled() const { return FCompiled; }
  // The most states the pattern being compiled may build.
  Integer StateLimit() const;
  void Clear();
  // The stream with the pattern text once compiled, else nullptr.
  TStream* GetCompiledStream();

  bool CaseInsensitive = false;
  bool GetAutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value);
  std::function<void(char)> OnSymbolAdded;
  std::function<void()> OnSymbolRemoved;

  // Raise "Regular expression is not compiled" before a successful compile.
  bool Next(char& Ch);
  bool Prev();
  void Reset();
  bool IsFinal() const;
  bool IsAtStart() const;
  AnsiString FilterText(const AnsiString& Text);

  const TcxRegExprErrors& Errors() const { return FErrors; }
  const TcxLexems& Lexems() const { return FLexems; }
  const TcxRegExprAutomat* Automat() const { return FAutomat.get(); }

private:
  friend class TcxRegExprAutomat;
  friend class TcxRegExprParser;
  friend class TcxRegExprLexer;
  void CheckCompiled() const;
  void AddError(int Line, int Column, const AnsiString& Message);
  void RaiseErrors();
  void SymbolAdded(char Ch) {
    if (OnSymbolAdded) OnSymbolAdded(Ch);
  }
  void SymbolRemoved() {
    if (OnSymbolRemoved) OnSymbolRemoved();
  }

  std::unique_ptr<TcxRegExprAutomat> FAutomat;
  std::vector<TcxRegExprParserBlockItem*> FBlocks;  // while parsing, by opening parenthesis
  int FColumn = 0;
  bool FCompiled = false;
  TcxRegExprErrors FErrors;
  bool FFirstCompile = true;
  size_t FPosition = 0;
  size_t FLexemIndex = 0;
  TcxLexems FLexems;
  int FLine = 1;
  std::unique_ptr<TStringStream> FStream;
  AnsiString FText;
  bool FAutoComplete = false;
};
