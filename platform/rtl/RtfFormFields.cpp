/*
 * Reads a form field's type, result and default from its group in one pass, jumping over nested
 * destinations so that their words do not count, and picks a check box character from them.
 */
#include "platform/rtl/RtfFormFields.h"

#include "platform/rtl/RtfGrammar.h"

namespace {

// Whether the group whose opening brace Tokens has just read is a
// destination's ("{\*\ffname Check1}", "{\ffl Item}").
bool OpensDestination(TRtfTokenizer Tokens) {
  // Tokens is a copy, so this look ahead leaves the caller just inside the brace, where
  // RtfGroupEnd has to start.
  const TRtfToken First = Tokens.Next();
  if (First.Kind == TRtfToken::Symbol) return First.Name == "*";
  return First.Kind == TRtfToken::Word && RtfWordInfo(First.Name).Destination();
}

}  // namespace

char16_t RtfFormFieldCharacter(std::string_view Text, std::size_t Pos) {
  constexpr Int64 CheckBox = 1;
  Int64 Type = 0, Result = -1, Default = -1;
  std::size_t Depth = 1;  // the "\formfield" group's own
  TRtfTokenizer Tokens(Text, Pos);
  for (TRtfToken T = Tokens.Next(); T.Kind != TRtfToken::End; T = Tokens.Next()) {
    if (T.Kind == TRtfToken::Open) {
      if (OpensDestination(Tokens)) Tokens = TRtfTokenizer(Text, RtfGroupEnd(Text, Tokens.Pos()));
      else ++Depth;
    } else if (T.Kind == TRtfToken::Close) {
      if (--Depth == 0) break;
    } else if (T.Kind == TRtfToken::Word) {
      if (T.Name == "fftype") Type = T.Param;
      else if (T.Name == "ffres") Result = T.Param;
      else if (T.Name == "ffdefres") Default = T.Param;
    }
  }
  if (Type != CheckBox) return 0;
  // "\ffres25\ffdefres1" falls through to the default and is checked; "\ffres0\ffdefres1" is
  // clear.
  const bool Checked = Result == 0 || Result == 1 ? Result == 1 : Default == 1;
  return Checked ? RtfCheckBoxChecked : RtfCheckBoxClear;
}
