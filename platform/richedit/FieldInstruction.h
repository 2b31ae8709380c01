// FieldInstruction.h — what an RTF field without a result shows, read from
// its instruction (the text of \fldinst). Shared by the rich edit's reader
// and the editor's importer, over UTF-16 text and code-page bytes alike.
#pragma once
#include <cstddef>
#include <string_view>
#include <utility>

// The part of Instruction a field without a result shows: a MACROBUTTON's
// display text, the words after the macro's name ("MACROBUTTON None
// Company Name" shows "Company Name"), as other readers show it; the
// field's word in any case, blanks around the parts dropped. An empty
// range (First == Last) for any other field.
template <class C>
std::pair<std::size_t, std::size_t> FieldDisplayRange(std::basic_string_view<C> Instruction) {
  const auto Blank = [](C Ch) { return Ch == C(' ') || Ch == C('\t') || Ch == C('\r') || Ch == C('\n'); };
  std::size_t I = 0;
  const auto SkipBlanks = [&] {
    while (I < Instruction.size() && Blank(Instruction[I])) ++I;
  };
  const auto TakeWord = [&] {
    const std::size_t Start = I;
    while (I < Instruction.size() && !Blank(Instruction[I])) ++I;
    return Instruction.substr(Start, I - Start);
  };
  SkipBlanks();
  const auto Kind = TakeWord();
  constexpr std::string_view Macro = "MACROBUTTON";
  bool IsMacro = Kind.size() == Macro.size();
  for (std::size_t K = 0; IsMacro && K < Kind.size(); ++K)
    IsMacro = Kind[K] == C(Macro[K]) || Kind[K] == C(Macro[K] - 'A' + 'a');
  if (!IsMacro) return {0, 0};
  SkipBlanks();
  TakeWord();  // the macro's name
  SkipBlanks();
  std::size_t End = Instruction.size();
  while (End > I && Blank(Instruction[End - 1])) --End;
  return {I, End};
}
