// RtfFormFields.h — what a form field's data ("{\*\formfield …}" in a
// field's instruction) says the field shows, decided once for both RTF
// readers (the editor's importer and the rich edit).
//
// A check box ("\fftype1") shows its state as a character where its result
// stands: Word leaves the result empty and draws the box itself. The state
// is "\ffresN" when N is 0 (clear) or 1 (checked); any other N (Word
// writes 25) leaves it to "\ffdefresN", the box's default; a box that
// gives neither is clear. A text field ("\fftype0", or no "\fftype") and a
// drop-down ("\fftype2") show their result as it stands.
#pragma once
#include <cstddef>
#include <string_view>

// The characters a check box is shown by.
constexpr char16_t RtfCheckBoxClear = 0x2610;    // ☐
constexpr char16_t RtfCheckBoxChecked = 0x2612;  // ☒

// The character the form field whose "\formfield" group Pos lies inside
// (just past the word) shows when its result is empty: a check box's
// RtfCheckBoxClear or RtfCheckBoxChecked; 0 for a field of another type.
// The data's words count wherever they stand in the group, but inside its
// destinations (the field's name, its help texts, a drop-down's items).
char16_t RtfFormFieldCharacter(std::string_view Text, std::size_t Pos);
