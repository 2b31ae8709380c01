#include "platform/rtl/RtfFormFields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The character of the form field whose "\formfield" group holds Data: the
// group as Word and LibreOffice write it, the text after it included.
char16_t CharacterOf(const std::string& Data) {
  const std::string Rtf = "{\\*\\formfield" + Data + "}{\\fldrslt }}";
  return RtfFormFieldCharacter(Rtf, std::string("{\\*\\formfield").size());
}

TEST(RtfFormFieldCharacter, ACheckBoxShowsItsStateAndOtherFieldsNothing) {
  constexpr char16_t Clear = RtfCheckBoxClear, Checked = RtfCheckBoxChecked;
  struct {
    const char* Data;
    char16_t Want;
    const char* Why;
  } const Cases[] = {
      {"{\\fftype1\\ffres25\\fftypetxt0\\ffhps20\\ffdefres0{\\*\\ffname Check1}}", Clear,
       "Word's clear box: its result is left to the default"},
      {"{\\fftype1\\ffres25\\fftypetxt0\\ffhps20\\ffdefres1{\\*\\ffname Check2}}", Checked,
       "checked by default"},
      {"{\\fftype1\\ffres1\\ffdefres0}", Checked, "checked by its result over a clear default"},
      {"{\\fftype1\\ffres0\\ffdefres1}", Clear, "cleared by its result over a checked default"},
      {"\\fftype1\\ffdefres1", Checked, "the words directly in the group"},
      {"{\\fftype1}", Clear, "neither result nor default: clear"},
      {"{\\fftype1\\ffres7\\ffdefres1}", Checked, "a result other than 0 or 1 leaves it to the default"},
      {"{\\fftype1\\ffres25\\ffdefres1{\\*\\ffname Box}{\\*\\ffdeftext \\ffres0}}", Checked,
       "the words inside the field's name or texts are their text"},
      {"{\\fftype0\\ffres25\\fftypetxt0{\\*\\ffname Text1}{\\*\\ffdeftext Name}}", 0, "a text field"},
      {"{\\ffres1\\ffdefres1}", 0, "no type: a text field"},
      {"{\\fftype2\\ffres1\\ffdefres0{\\*\\ffname Drop}{\\*\\ffl One}{\\*\\ffl Two}}", 0, "a drop-down"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(CharacterOf(C.Data), C.Want) << C.Data;
  }
}

TEST(RtfFormFieldCharacter, ReadsNoFurtherThanItsGroup) {
  // The words of a later field's data are not this field's.
  const std::string Rtf = "{\\*\\formfield{\\fftype1\\ffres0}}{\\fldrslt }}{\\*\\formfield{\\ffres1}}";
  EXPECT_EQ(RtfFormFieldCharacter(Rtf, std::string("{\\*\\formfield").size()), RtfCheckBoxClear);
  // A text that ends inside the group, or a position past its end.
  EXPECT_EQ(RtfFormFieldCharacter("{\\*\\formfield{\\fftype1\\ffdefres1", 13), RtfCheckBoxChecked);
  EXPECT_EQ(RtfFormFieldCharacter("{\\*\\formfield", 99), 0);
}

}  // namespace
