// MessageForm.cpp — the window of a message box: its icon, its text and a
// row of buttons. Shown when no answerer takes the box (a run with a real
// display), or when a test's answer asks for the form.
#include "platform/forms/Dialogs.h"

#include <algorithm>
#include <type_traits>

#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/IconApi.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/WholeCharacters.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"

namespace {
struct TButtonSpec {
  const char* Name;
  const char* Caption;
  TModalResult Result;
};

TButtonSpec SpecOf(TModalResult R) {
  switch (R) {
    case mrOk: return {"OK", "OK", mrOk};
    case mrCancel: return {"Cancel", "Cancel", mrCancel};
    case mrAbort: return {"Abort", "&Abort", mrAbort};
    case mrRetry: return {"Retry", "&Retry", mrRetry};
    case mrIgnore: return {"Ignore", "&Ignore", mrIgnore};
    case mrYes: return {"Yes", "&Yes", mrYes};
    case mrNo: return {"No", "&No", mrNo};
    case mrAll: return {"All", "&All", mrAll};
    case mrNoToAll: return {"NoToAll", "N&o to All", mrNoToAll};
    case mrYesToAll: return {"YesToAll", "Yes to &All", mrYesToAll};
    default: return {"Button", "", R};
  }
}

// A message wider than this wraps (at a long word's width, when wider).
constexpr Integer UsualWrapW = 400;

// Where a message's lines may wrap.
template <class TChar>
constexpr TChar MessageBlanks[] = {' ', '\t', '\r', '\n', 0};

// The label's text, as bytes of the ANSI code page or as characters.
void SetLabelText(TLabel& Label, const AnsiString& Text) { Label.SetCaption(Text); }
void SetLabelText(TLabel& Label, const WideString& Text) { Label.SetWideText(Text); }

// The width the text wraps at. Lines wrap at blanks only, so it is at least
// the longest word's (a file name in an error), within the screen: a
// message is never cut. Measures each long word in the label, which then
// holds the whole text again.
template <class TText>
Integer WrapWidth(TLabel& Label, const TText& Text, Integer ScreenLimit) {
  const auto* Blanks = MessageBlanks<typename TText::value_type>;
  Integer WrapW = UsualWrapW;
  std::size_t Start = 0;
  while (Start < Text.size() && WrapW < ScreenLimit) {
    std::size_t End = Text.find_first_of(Blanks, Start);
    if (End == TText::npos) End = Text.size();
    if (End - Start > 20) {  // a short word is narrower than the wrap width
      SetLabelText(Label, Text.substr(Start, End - Start));
      WrapW = std::min(ScreenLimit, std::max(WrapW, Label.GetWidth()));
    }
    Start = End + 1;
  }
  SetLabelText(Label, Text);
  return WrapW;
}

// Where a word's head of Cut units may end without parting a character:
// at least after the first character whole, so that a line is never empty.
std::size_t WholeCharacters(const WideString& Word, std::size_t Cut) {
  if (const std::size_t End = WholeCodePointsEnd(Word, Cut)) return End;
  return std::min<std::size_t>(Word.size(), IsSurrogatePairAt(Word, 0) ? 2 : 1);
}
std::size_t WholeCharacters(const AnsiString& Word, std::size_t Cut) {
  if (const std::size_t End = WholeAnsiCharactersEnd(Word, Cut)) return End;
  return std::min<std::size_t>(Word.size(), IsDBCSLeadByte(BYTE(Word[0])) ? 2 : 1);
}

// A word wider than the screen (a file name deep in folders) is broken
// where its line is full, as a system message box breaks it, so that no
// part of it is cut. Lines wrap at blanks only, so the text shown gets
// line breaks there; a character of two UTF-16 units, or of a lead and a
// trail byte, stays whole. Leaves
// the result in the label.
template <class TText>
TText BreakWordsWiderThan(TLabel& Label, const TText& Text, Integer Limit) {
  const auto* Blanks = MessageBlanks<typename TText::value_type>;
  auto Fits = [&](const TText& Piece) {
    SetLabelText(Label, Piece);
    return Label.GetWidth() <= Limit;
  };
  TText Out;
  for (std::size_t Start = 0; Start <= Text.size();) {
    std::size_t End = Text.find_first_of(Blanks, Start);
    if (End == TText::npos) End = Text.size();
    TText Word = Text.substr(Start, End - Start);
    while (Word.size() > 1 && !Fits(Word)) {
      std::size_t Lo = 1, Hi = Word.size() - 1;  // the longest head that fits, one character at least
      while (Lo < Hi) {
        const std::size_t Mid = (Lo + Hi + 1) / 2;
        if (Fits(Word.substr(0, Mid))) Lo = Mid;
        else Hi = Mid - 1;
      }
      Lo = WholeCharacters(Word, Lo);
      Out += Word.substr(0, Lo);
      Out += typename TText::value_type('\n');
      Word.erase(0, Lo);
    }
    Out += Word;
    if (End < Text.size()) Out += Text[End];
    Start = End + 1;
  }
  SetLabelText(Label, Out);
  return Out;
}

template <class TText>
TForm* BuildMessageForm(const AnsiString& Caption, const TText& Text, const char* IconId,
                        const std::vector<Integer>& Results, std::size_t DefaultIndex) {
  auto* F = new TForm(nullptr);
  F->SetName("MessageForm");
  F->SetCaption(Caption);
  F->SetBorderStyle(bsDialog);
  F->SetPosition(poScreenCenter);
  F->GetFont()->SetName("Tahoma");
  F->GetFont()->SetHeight(-11);
  Integer TextLeft = 12;
  if (IconId) {
    if (HICON Icon = LoadIconA(nullptr, IconId)) {
      auto* Image = new TImage(F);
      Image->SetName("Image");
      Image->SetParent(F);
      Image->SetBounds(12, 12, 32, 32);
      Image->GetPicture()->Icon()->SetHandle(CopyIcon(Icon));
      TextLeft = 56;
    }
  }
  auto* Label = new TLabel(F);
  Label->SetName("Message");
  Label->SetParent(F);
  // A message is no caption with an access key: "Tom & Jerry.rtf" shows its
  // "&".
  Label->SetShowAccelChar(false);
  SetLabelText(*Label, Text);
  Label->SetLeft(TextLeft);
  Label->SetTop(12);
  // The text's size decides the window's: a long message widens it up to a
  // limit, then wraps.
  Label->SetAutoSize(true);
  const Integer FullW = Label->GetWidth();
  const Integer ScreenLimit = std::max<Integer>(UsualWrapW, GetSystemMetrics(SM_CXSCREEN) - TextLeft - 36);
  const Integer WrapW = FullW > UsualWrapW ? WrapWidth(*Label, Text, ScreenLimit) : UsualWrapW;
  if (WrapW >= ScreenLimit) BreakWordsWiderThan(*Label, Text, ScreenLimit);
  const Integer TextW = std::min(FullW, WrapW);
  if (FullW > WrapW) {
    // The width first: the label measures its wrapped height as wrapping
    // starts, at the width it has then.
    Label->SetWidth(WrapW);
    Label->SetWordWrap(true);
  }
  const Integer TextBottom = std::max<Integer>(Label->GetTop() + Label->GetHeight(), IconId ? 44 : 0);
  constexpr Integer BtnW = 75, BtnH = 23, Gap = 6;
  const Integer Row = Integer(Results.size()) * BtnW + Integer(std::max<std::size_t>(Results.size(), 1) - 1) * Gap;
  const Integer Width = std::max<Integer>(TextLeft + TextW + 12, Row + 24);
  F->SetClientWidth(Width);
  F->SetClientHeight(TextBottom + 16 + BtnH + 12);
  Integer X = (Width - Row) / 2;
  const bool HasCancel = std::find(Results.begin(), Results.end(), mrCancel) != Results.end();
  for (std::size_t I = 0; I < Results.size(); ++I) {
    const TButtonSpec S = SpecOf(Results[I]);
    auto* B = new TButton(F);
    B->SetName(S.Name);
    B->SetParent(F);
    B->SetCaption(S.Caption);
    B->SetModalResult(S.Result);
    B->SetBounds(X, TextBottom + 16, BtnW, BtnH);
    B->SetTabOrder(Integer(I));
    // Esc answers Cancel, or the only button there is.
    B->SetCancel(S.Result == mrCancel || (!HasCancel && Results.size() == 1));
    if (I == DefaultIndex) {
      // The default button starts with the focus.
      B->SetDefault(true);
      B->SetTabOrder(0);
      F->SetActiveControl(B);
    }
    X += BtnW + Gap;
  }
  return F;
}
}  // namespace

TForm* CreateMessageForm(const AnsiString& Caption, const AnsiString& Text, const char* IconId,
                         const std::vector<Integer>& Results, std::size_t DefaultIndex) {
  return BuildMessageForm(Caption, Text, IconId, Results, DefaultIndex);
}

TForm* CreateMessageForm(const AnsiString& Caption, const WideString& Text, const char* IconId,
                         const std::vector<Integer>& Results, std::size_t DefaultIndex) {
  return BuildMessageForm(Caption, Text, IconId, Results, DefaultIndex);
}
