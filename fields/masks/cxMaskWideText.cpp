/*
 * Carries characters that the ANSI code page lacks through masks that work on ANSI text. Splitting
 * a wide text puts a SUB in the ANSI form and queues the real character beside it. Once a mask has
 * produced a new text, it is compared with the old one to find the changed middle, and each SUB
 * draws its character from the queue of its part. Order alone links a SUB to its character, so
 * both must stay in step.
 */
#include "fields/masks/cxMaskWideText.h"

#include <algorithm>
#include <deque>

#include "fields/base/cxEdit.h"
#include "fields/masks/cxStandardMask.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

TcxMaskWideText cxMaskWideTextOf(const Variant& AValue) {
  if (VarHoldsWideChars(AValue)) return cxMaskWideTextOf(AValue.AsWideString());
  return {VarIsNull(AValue) || VarIsEmpty(AValue) ? AnsiString() : VarToStr(AValue), {}};
}

TcxMaskWideText cxMaskWideTextOf(const WideString& AText) {
  TcxMaskWideText R;
  for (std::size_t I = 0; I < AText.size(); ++I) {
    const std::size_t Len = IsSurrogatePairAt(AText, I) ? 2 : 1;
    const WideString One = AText.substr(I, Len);
    I += Len - 1;
    bool Lost = false;
    const AnsiString A = One[0] < 0x80 ? AnsiString(1, char(One[0])) : WideToAnsi(One, CP_ACP, &Lost);
    // An empty conversion counts as lost too, otherwise the character would vanish without a SUB
    // to hold its place.
    if (Lost || A.empty()) {
      R.Text += cxWideCharStandIn;
      R.Chars.push_back(One);
    } else {
      R.Text += A;
    }
  }
  return R;
}

Variant cxMaskWideTextValue(const AnsiString& AText, const TcxMaskWideText& ASource,
                            const std::vector<WideString>& AInserted, int AInsertedAt) {
  const AnsiString& Old = ASource.Text;
  if (AInserted.empty() && ASource.Chars.empty()) return Variant(cxMaskAnsiText(AText));
  std::size_t Head = 0;
  while (Head < Old.size() && Head < AText.size() && Old[Head] == AText[Head]) ++Head;
  // Typing Y over X in "aXb" leaves the SUB form unchanged, so the scan runs to 3. With
  // AInsertedAt 1, Head drops to 1 here and Tail from 2 to 1 below, leaving the SUB in the middle,
  // where it takes Y.
  if (AInsertedAt >= 0) Head = std::min(Head, std::size_t(AInsertedAt));
  std::size_t Tail = 0;
  // Both limits subtract Head so that the parts cannot overlap: "aa" shortened to "a" gives Head 1
  // and Tail 0.
  while (Tail < Old.size() - Head && Tail < AText.size() - Head &&
         Old[Old.size() - 1 - Tail] == AText[AText.size() - 1 - Tail])
    ++Tail;
  if (AInsertedAt >= 0 && std::size_t(AInsertedAt) < AText.size())
    Tail = std::min(Tail, AText.size() - std::size_t(AInsertedAt) - 1);
  const auto Subs = [&](std::size_t From, std::size_t To) {
    return std::size_t(std::count(Old.begin() + std::ptrdiff_t(From), Old.begin() + std::ptrdiff_t(To),
                                  cxWideCharStandIn));
  };
  const std::size_t BeforeMid = Subs(0, Head), InMid = Subs(Head, Old.size() - Tail);
  std::deque<WideString> Start(ASource.Chars.begin(),
                               ASource.Chars.begin() + std::ptrdiff_t(std::min(BeforeMid, ASource.Chars.size())));
  std::deque<WideString> Mid(AInserted.begin(), AInserted.end());
  for (std::size_t I = BeforeMid; I < BeforeMid + InMid && I < ASource.Chars.size(); ++I)
    Mid.push_back(ASource.Chars[I]);
  std::deque<WideString> End;
  for (std::size_t I = BeforeMid + InMid; I < ASource.Chars.size(); ++I) End.push_back(ASource.Chars[I]);
  WideString Out;
  std::size_t Run = 0;
  for (std::size_t I = 0; I < AText.size(); ++I) {
    if (AText[I] != cxWideCharStandIn) continue;
    Out += AnsiToWide(std::string_view(AText).substr(Run, I - Run));
    Run = I + 1;
    std::deque<WideString>& From = I < Head ? Start : I < AText.size() - Tail ? Mid : End;
    // A mask may leave more SUBs in a part than its queue has characters.
    if (From.empty()) {
      Out += u'?';
    } else {
      Out += From.front();
      From.pop_front();
    }
  }
  Out += AnsiToWide(std::string_view(AText).substr(Run));
  return cxStringValue(Out);
}

AnsiString cxMaskAnsiText(AnsiString AText) {
  std::replace(AText.begin(), AText.end(), cxWideCharStandIn, '?');
  return AText;
}
