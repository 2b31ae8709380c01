// cxStandardMask.cpp — compiling a standard mask into positions and laying
// text into them.
#include "fields/masks/cxStandardMask.h"

#include <algorithm>

#include "platform/rtl/FormatSettings.h"

// The class test uses the character as typed, while Ch is converted before the result is known. A
// refused character can therefore come back changed, so callers pass a copy. Only ASCII letters
// are converted: under ctUpper 'b' becomes 'B'.
bool TcxStandardMaskManyItem::Check(char& Ch) const {
  const char Typed = Ch;
  if (FCaseType == ctUpper && Ch >= 'a' && Ch <= 'z') Ch = char(Ch - 'a' + 'A');
  if (FCaseType == ctLower && Ch >= 'A' && Ch <= 'Z') Ch = char(Ch - 'A' + 'a');
  return Accepts(Typed);
}

// The letter positions take the ASCII letters only, under every code page:
// an accented or Cyrillic letter is refused whether the ANSI code page holds
// it (a byte) or not (typed as a character, or SUB in a value).
bool TcxStandardMaskAlphaItem::Accepts(char Ch) const { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z'); }

bool TcxStandardMaskAlphaNumericItem::Accepts(char Ch) const {
  return (Ch >= '0' && Ch <= '9') || (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z');
}

void TcxStandardMask::Clear() {
  FItems.clear();
  FBlank = '_';
  FLeading = false;
  FSaveLiteralCharacters = true;
  FMask.clear();
}

// Clear must come first because Compile only appends items and sets the tail options when the mask
// has a tail. FMask keeps the '!' that Rest loses; anywhere but first, '!' compiles to a literal.
void TcxStandardMask::SetMask(const AnsiString& Value) {
  Clear();
  FMask = Value;
  AnsiString Rest = Value;
  if (!Rest.empty() && Rest[0] == '!') {
    FLeading = true;
    Rest.erase(0, 1);
  }
  Compile(Rest);
}

// Case holds for the positions after its marker, not for literals: in ">L<L<>L" the three letters
// are upper, lower and as typed.
void TcxStandardMask::Compile(const AnsiString& Mask) {
  TcxStandardMaskCaseType Case = ctNone;
  auto Literal = [&](char Ch) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(Ch)); };
  for (size_t I = 0; I < Mask.size(); ++I) {
    const char Ch = Mask[I];
    const size_t Left = Mask.size() - I - 1;
    switch (Ch) {
      case 'L': case 'l':
        FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(Case, Ch == 'l'));
        break;
      case 'A': case 'a':
        FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(Case, Ch == 'a'));
        break;
      case 'C': case 'c':
        FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(Case, Ch == 'c'));
        break;
      case '0': case '9':
        FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(Case, Ch == '9'));
        break;
      case '#': FItems.push_back(std::make_unique<TcxStandardMaskNumericSymbolItem>(Case)); break;
      case '>': Case = ctUpper; break;
      case '<':
        if (I + 1 < Mask.size() && Mask[I + 1] == '>') {
          Case = ctNone;
          ++I;
        } else {
          Case = ctLower;
        }
        break;
      // The separators are read once, here, so a later change of the settings shows only after
      // SetMask runs again.
      case ':': Literal(FormatSettings().TimeSeparator); break;
      case '/': Literal(FormatSettings().DateSeparator); break;
      case '\\':
        // A backslash at the end of the mask adds nothing.
        if (I + 1 < Mask.size()) Literal(Mask[++I]);
        break;
      // Only an exact tail ends the mask: "00;0;*" drops literals from the value and sets blank
      // '*', "00;0" sets the flag alone. In "00;0;" two characters are left, so ';' becomes a
      // literal and the '0' a digit position.
      case ';': {
        const bool Flag = Left >= 1 && (Mask[I + 1] == '0' || Mask[I + 1] == '1');
        if (Flag && Left == 3 && Mask[I + 2] == ';') {
          FSaveLiteralCharacters = Mask[I + 1] == '1';
          FBlank = Mask[I + 3];
          return;
        }
        if (Flag && Left == 1) {
          FSaveLiteralCharacters = Mask[I + 1] == '1';
          return;
        }
        Literal(Ch);
        break;
      }
      default: Literal(Ch); break;
    }
  }
}

bool TcxStandardMask::IsLiteral(Integer Index) const {
  return dynamic_cast<const TcxStandardMaskLiteralItem*>(Items(Index)) != nullptr;
}

AnsiString TcxStandardMask::GetEmptyText() const {
  AnsiString Result;
  for (const auto& Item : FItems) {
    auto* L = dynamic_cast<const TcxStandardMaskLiteralItem*>(Item.get());
    Result += L ? L->Literal() : FBlank;
  }
  return Result;
}

// Unlike the empty text, this can be shorter than the mask: "(00);0" gives two spaces.
AnsiString TcxStandardMask::GetEmptyValue() const {
  AnsiString Result;
  for (const auto& Item : FItems) {
    auto* L = dynamic_cast<const TcxStandardMaskLiteralItem*>(Item.get());
    if (!L)
      Result += ' ';
    else if (FSaveLiteralCharacters)
      Result += L->Literal();
  }
  return Result;
}

// Each character takes the first position from Current on that accepts it; one that fits nowhere
// is dropped and Current stays. With "00-00", "1234" gives "12-34", as '3' passes the literal.
// With '!' both walks run backwards, so "12" in "!000" gives "_12".
void TcxStandardMask::Format(AnsiString& Text, bool UseConvertedChars, bool TextHasLiterals) const {
  AnsiString Result = GetEmptyText();
  const Integer N = Count();
  const Integer Step = FLeading ? -1 : 1;
  Integer Current = FLeading ? N - 1 : 0;
  // In a value without literals, '-' must not be used up by a literal: "5-" in "0-#;0" fills the
  // '#' position and gives "5--".
  const bool SkipLiterals = !FSaveLiteralCharacters && !TextHasLiterals;
  const Integer Length = Integer(Text.size());
  for (Integer K = 0; K < Length; ++K) {
    const char Ch = Text[size_t(FLeading ? Length - 1 - K : K)];
    for (Integer P = Current; P >= 0 && P < N; P += Step) {
      const bool Literal = IsLiteral(P);
      if (Literal && SkipLiterals) continue;
      char Converted = Ch;
      if (Items(P)->Check(Converted)) {
        Result[size_t(P)] = UseConvertedChars ? Converted : Ch;
        Current = P + Step;
        break;
      }
      // A blank or space that the position refuses still uses it up, which keeps later characters
      // in their places: "1_-3" leaves the second digit empty.
      if (!Literal && (Ch == FBlank || Ch == ' ')) {
        Current = P + Step;
        break;
      }
    }
  }
  Text = Result;
}

// Text is read by position, so it must already be laid out as Format does; characters beyond the
// mask are ignored.
void TcxStandardMask::GetValue(AnsiString& Text) const {
  AnsiString Result;
  const size_t Covered = std::min(Text.size(), FItems.size());
  for (size_t I = 0; I < Covered; ++I) {
    const bool Literal = IsLiteral(Integer(I));
    if (Literal && !FSaveLiteralCharacters) continue;
    const char Ch = Text[I];
    Result += (!Literal && Ch == FBlank) ? ' ' : Ch;
  }
  Text = Result;
}

// Converted characters are written back as the loop goes, so Text may be partly changed when the
// result is false.
bool TcxStandardMask::IsValid(AnsiString& Text) const {
  if (Text.size() != FItems.size()) return false;
  for (size_t I = 0; I < FItems.size(); ++I) {
    char Ch = Text[I];
    if (FItems[I]->Check(Ch)) {
      Text[I] = Ch;
      continue;
    }
    auto* Many = dynamic_cast<const TcxStandardMaskManyItem*>(FItems[I].get());
    // The blank test reads Text, as Check may have converted Ch.
    if (Many && Many->Optional() && (Text[I] == FBlank || Text[I] == ' ')) continue;
    return false;
  }
  return true;
}
