// RtfListNumbers.h — the labels of list paragraphs that the list table
// alone numbers: an "\lsN" paragraph without its "\listtext" group shows
// its level's text ("\leveltext") with the levels' numbers in it, counted
// as Word counts them.
#pragma once
#include <array>
#include <unordered_map>

#include "platform/richedit/RichDocument.h"
#include "platform/rtl/RtfCharacters.h"

// The most characters of a label: a level's numbers in letters grow with
// the count, and what lies beyond a line's worth is left out.
constexpr std::size_t RtfListLabelMost = 255;

class TRtfListNumbers {
public:
  // Counts a paragraph at level Level of the list "\lsN" names and gives
  // its label (at most RtfListLabelMost characters). A level counts on
  // from its last paragraph (from its start, "\levelstartatN", at first)
  // until a paragraph of a shallower level restarts it. A bullet level whose text holds no mark (punctuation at
  // most) shows "•". Empty when the list table gives the level no text.
  WideString Next(const TRtfListFaces& Lists, int Ls, int Level);

private:
  struct TCounts {
    std::array<int, 9> Number{};
    std::array<bool, 9> Counted{};
  };
  std::unordered_map<int, TCounts> FLists;  // by "\listid"
};

// The number N in a list level's format ("\levelnfcN"): decimal, roman,
// letters, decimal with a leading zero; nothing for a bullet or no number.
WideString RtfLevelNumberText(int Format, int N);
