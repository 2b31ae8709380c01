/*
 * Counts list paragraphs and builds each label from its level's text, where a code below 9 stands
 * for that level's current number and other characters are copied. Counts are kept by list id, so
 * \ls numbers naming the same list count together. Next changes the counts, so it must be called
 * once for each list paragraph, in document order.
 */
#include "platform/richedit/RtfListNumbers.h"

#include <algorithm>

namespace {
constexpr int Levels = 9;
constexpr int BulletFormat = 23;
}  // namespace

WideString RtfLevelNumberText(int Format, int N) {
  switch (Format) {
    case 1: return RichNumberText(TRichNumbering::UpperRoman, N);
    case 2: return RichNumberText(TRichNumbering::LowerRoman, N);
    case 3: return RichNumberText(TRichNumbering::UpperLetter, N);
    case 4: return RichNumberText(TRichNumbering::LowerLetter, N);
    case 22: return (N >= 0 && N < 10 ? u"0" : u"") + RichNumberText(TRichNumbering::Arabic, N);
    case BulletFormat:
    case 255: return {};
    default: return RichNumberText(TRichNumbering::Arabic, N);
  }
}

WideString TRtfListNumbers::Next(const TRtfListFaces& Lists, int Ls, int Level) {
  const TRtfListLevel* This = Lists.Level(Ls, Level);
  if (!This) return {};
  TCounts& C = FLists[Lists.ListId(Ls)];
  const std::size_t L = std::size_t(std::clamp(Level, 0, Levels - 1));
  C.Number[L] = C.Counted[L] ? C.Number[L] + 1 : This->Start;
  C.Counted[L] = true;
  // Number keeps its old value, unread while Counted is false: with Start 1, a level that reached
  // 3 gives 1 next.
  for (std::size_t Deeper = L + 1; Deeper < std::size_t(Levels); ++Deeper) C.Counted[Deeper] = false;
  WideString Label;
  for (const char16_t Ch : This->Text) {
    if (Label.size() >= RtfListLabelMost) break;
    if (Ch >= Levels) {
      Label += Ch;
      continue;
    }
    // Another level's number: where it stands now, its start if none yet.
    const TRtfListLevel* Other = Lists.Level(Ls, Ch);
    if (!Other) continue;
    Label += RtfLevelNumberText(Other->Format, C.Counted[Ch] ? C.Number[Ch] : Other->Start);
  }
  // The loop checks the length only before each piece, so a long number can pass the limit.
  if (Label.size() > RtfListLabelMost) Label.resize(RtfListLabelMost);
  // A bullet level whose text holds no mark of its own (Cocoa's, which
  // names its disc elsewhere) shows the common bullet.
  if (This->Format == BulletFormat && !This->Text.empty() && std::all_of(Label.begin(), Label.end(), [](char16_t Ch) {
        return Ch <= 0x7F && !((Ch >= u'0' && Ch <= u'9') || (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'a' && Ch <= u'z'));
      }))
    return u"\u2022";
  return Label;
}
