// The RTF reader: text and character formats per run, paragraph formats,
// tables, pictures and plain-text loading, from hand-written RTF.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RtfTestUtil.h"
#include "platform/gdi/Wmf.h"
#include "platform/richedit/FieldInstruction.h"
#include "platform/richedit/RtfListNumbers.h"
#include "platform/richedit/RtfReader.h"
#include "support/PictureFiles.h"
#include "support/StatedSizePictures.h"

namespace {

// Want is compared as a whole, so a row fixes where runs begin and end as well as their formats.
// "a|<b>b|c¶" asks for three runs, with the paragraph mark sharing the run of "c" because both
// have the default format.
struct TRunCase {
  const char* Rtf;
  const char* Want;  // Describe() of the document
  const char* Why;
};

// The expectation does not stop the loop, so one run of the test reports all the rows that fail,
// each under its Why. Rtf is a C string and ends at the first NUL, so tests whose input holds NUL
// bytes keep std::string rows and a loop of their own.
void CheckRuns(const TRunCase* Cases, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    SCOPED_TRACE(Cases[I].Why);
    EXPECT_EQ(Describe(RtfRead(Cases[I].Rtf)), Cases[I].Want) << Cases[I].Rtf;
  }
}

// The bytes a reader reads from, wiped below each position it reports
// consumed, as a caller that gives them back would see them.
struct TWipedBytes {
  // Wiping overwrites these bytes in place and leaves the size alone, so the positions of the
  // bytes still to be read do not move.
  std::string Bytes;
  // The end of the wiped part, where the next report starts wiping: reports of 100 and then 250
  // wipe the bytes 0 to 99 and then 100 to 249.
  size_t Last = 0;
  // The tests ask for at least two reports. A single one at the very end would wipe the text when
  // nothing is left to read, and the test would prove nothing.
  int Reports = 0;

  // The callback holds a pointer to this object, which must therefore stay where it is until the
  // read returns. Positions count from the start of the text, may not go back, and may not pass
  // its end.
  auto Consumed() {
    return [this](size_t Position) {
      ASSERT_GE(Position, Last);
      ASSERT_LE(Position, Bytes.size());
      // A reader that looked back below the position it gave would find zeros where its text was,
      // and the document would differ from the one read from whole bytes.
      std::fill(Bytes.begin() + std::ptrdiff_t(Last), Bytes.begin() + std::ptrdiff_t(Position), '\0');
      Last = Position;
      ++Reports;
    };
  }
};

}  // namespace

// A closing brace restores the format that stood at its opening brace, which is why "c" in the
// first case is plain again and joins the paragraph mark's run. Where a group ends right before
// the end, as in the field case, the mark stands alone in a run: "<u=1>link|¶". Formats equal to
// the default print nothing, so \fs0 and \fs-5 show as plain text.
TEST(RtfReader, CharacterFormatsFollowGroupsAndToggles) {
  const TRunCase Cases[] = {
      {R"({\rtf1 a{\b b}c})", "a|<b>b|c¶", "a group's format ends with the group"},
      {R"({\rtf1\b a\b0 b\i c\i0\strike d\strike0\v e\v0 f})", "<b>a|b|<i>c|<s>d|<v>e|f¶",
       "a zero parameter turns a toggle off"},
      {R"({\rtf1\ul a\ulnone b\uldb c\ul0 d\ulwave e\uld f\ulw g})",
       "<u=1>a|b|<u=3>c|d|<u=9>e|<u=4>f|<u=2>g¶", "underline kinds"},
      {R"({\rtf1\b\i\fs40 a\plain b})", "<fs=40,b,i>a|b¶", "\\plain resets everything"},
      {R"({\rtf1 a{\super b}{\sub c}{\up6 d}{\dn4 e}{\super\nosupersub f}})",
       "a|<sup>b|<sub>c|<off=6>d|<off=-4>e|f¶", "vertical positions"},
      {R"({\rtf1\fs0 a\fs99999999 b\fs-5 c})", "a|<fs=3276>b|c¶",
       "sizes outside the range read as the default or the largest"},
      {R"({\rtf1 a{\*\unknown x}{\info{\title t}}{\header h}b{\footnote f}{\*\bkmkstart m}c})",
       "abc¶", "ignorable and skipped destinations leave no text"},
      {R"({\rtf1 a{\super\chftn{\footnote{\super\chftn} N}} b{\super\chftn}{\footnote M}c})", "a|<sup>1| b|<sup>2|c¶",
       "a footnote's mark shows its number, raised as it is written; its note does not show"},
      {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt {\ul link}}}})",
       "<u=1>link|¶", "a field keeps its result"},
      {R"({\rtf1{\uldb Topic}{\v target>main}})", "<u=3>Topic|<v>target>main|¶",
       "hidden text stays in the text"},
      {R"({\rtf1 {\upr{a}{\*\ud{\u8364?}}}})", "€¶", "\\upr keeps its Unicode half"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// The instruction is read as the field's word, the macro's name and the rest, and the rest is what
// shows: "MACROBUTTON  None Recipient's name" gives "Recipient's name". A result with text wins
// over it, whether it comes before or after the instruction. Nested fields are resolved first, so
// an inner result becomes part of the outer display text.
TEST(RtfReader, AFieldWithoutAResultShowsAMacroButtonsDisplayText) {
  const TRunCase Cases[] = {
      {R"({\rtf1 Dear {\field{\*\fldinst MACROBUTTON  None Recipient's name}},\par})",
       "Dear Recipient's name,¶", "the words after the macro's name, as the template's placeholder"},
      {R"({\rtf1 {\field{\*\fldinst MACROBUTTON None Shown}{\fldrslt Result}}\par})", "Result¶",
       "a result is what the field shows"},
      {R"({\rtf1 {\field{\*\fldinst {\b macrobutton NoMacro }{\b [Click here] }}}\par})", "<b>[Click here]|¶",
       "the instruction in runs of their own, its word in any case: the runs' look"},
      {R"({\rtf1 a{\field{\*\fldinst DOCVARIABLE Company}}b{\field{\*\fldinst MACROBUTTON}}c\par})", "abc¶",
       "another field, or a button without a name or text, shows nothing"},
      {R"({\rtf1 {\field{\*\fldinst MACROBUTTON None Outer {\field{\*\fldinst MACROBUTTON None Inner}}}}\par})",
       "Outer Inner¶", "a field inside the instruction shows there what it shows"},
      {R"({\rtf1 A:{\field{\*\fldinst MACROBUTTON None {\field{\*\fldinst MERGEFIELD Name}{\fldrslt Merged}}}}:B\par})",
       "A:Merged:B¶", "a display text that is a field shows that field's result"},
      {R"({\rtf1 A:{\field{\*\fldinst MACROBUTTON None {\field{\*\fldinst MERGEFIELD Name}}}}:B\par})", "A::B¶",
       "a nested field that shows nothing"},
      {R"({\rtf1 {\field{\*\fldinst MACROBUTTON None {\field{\*\fldinst MACROBUTTON None )"
       R"({\field{\*\fldinst QUOTE x}{\fldrslt {\b Deep}}}}}}}\par})",
       "Deep¶", "fields nested in a nested field's instruction"},
      {R"({\rtf1 {\field{\*\fldinst MACROBUTTON None {\field{\*\fldinst MERGEFIELD a}{\fldrslt )"
       R"({\field{\*\fldinst MERGEFIELD b}{\fldrslt X}}}}}}\par})",
       "X¶", "a field in the result of a field in the instruction shows there"},
      {R"({\rtf1 {\field{\fldrslt x}{\*\fldinst MACROBUTTON None Shown}}\par})", "x¶",
       "a result before the instruction is the result still"},
      {R"({\rtf1 {\field{\*\fldinst MACROBUTTON None Cut)", "Cut¶", "a truncated field"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// Word brings DATE and TIME fields up to date when it opens a document, and
// so do other readers: one written without a result shows the moment in
// its picture, not nothing.
TEST(RtfReader, ADateOrTimeFieldWithoutAResultShowsTheMomentInItsPicture) {
  // The fields of std::tm are set by hand and nothing derives one from another: the year counts
  // from 1900, the months from 0, so 2 is March, and the weekday from Sunday as 0, so 4 is
  // Thursday. A changed date needs its weekday changed too, or the case with "dddd" expects the
  // wrong name.
  std::tm Moment{};
  Moment.tm_year = 2026 - 1900;
  Moment.tm_mon = 2;
  Moment.tm_mday = 5;
  Moment.tm_wday = 4;
  // An hour past noon tells the two clocks apart, 14 against 2 PM, and minutes and seconds below
  // ten show that "mm" and "ss" are padded with a zero.
  Moment.tm_hour = 14;
  Moment.tm_min = 7;
  Moment.tm_sec = 9;
  // Instruction is the field's text after RTF decoding, so the switch has one backslash here.
  // Blanks around the word do not matter, and in a picture "M" stands for the month and "m" for
  // the minute.
  const struct {
    std::u16string Instruction;
    std::u16string Want;
    const char* Why;
  } Cases[] = {
      {u"DATE", u"3/5/2026", "no picture: the short date"},
      {u" TIME ", u"2:07 PM", "no picture: the short time"},
      {u"DATE \\@ \"dddd, MMMM d, yyyy\"", u"Thursday, March 5, 2026", "names of the weekday and the month"},
      {u"time \\@ \"HH:mm:ss\"", u"14:07:09", "the 24-hour clock, the word in any case"},
      {u"DATE \\@ \"dd.MM.yy 'um' h:mm am/pm\"", u"05.03.26 um 2:07 pm", "quoted text stands as it is"},
      {u"DATE \\@ \"ddd d MMM\"", u"Thu 5 Mar", "short names"},
      {u"DATE \\@ \"yyyy年M月d日\"", u"2026年3月5日", "other characters stand as they are"},
      {u"DATE \\@", u"3/5/2026", "a switch without its picture"},
      {u"PAGE", u"", "another field shows nothing"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    // The moment is passed in, so these cases do not depend on the clock. An empty return stands
    // for a field that is not a clock field.
    EXPECT_EQ(FieldClockText(std::u16string_view(C.Instruction), Moment), C.Want);
  }
  // Read from a document: the year now; a result stays what shows.
  const std::string Year = std::to_string(FieldClockNow().tm_year + 1900);
  // In the raw string the two backslashes before "@" are RTF's escape for one, so the field sees
  // \@ "yyyy". With the year alone in the picture, the few moments between the two readings of the
  // clock do not change the expected text.
  EXPECT_EQ(Describe(RtfRead(R"({\rtf1 A{\field{\*\fldinst DATE \\@ "yyyy"}}B\par})")), "A" + Year + "B¶");
  EXPECT_EQ(Describe(RtfRead(R"({\rtf1 {\field{\*\fldinst DATE}{\fldrslt 1/2/2003}}\par})")), "1/2/2003¶");
}

TEST(RtfReader, ATextBoxFollowsTheParagraphOfItsShape) {
  // A box's paragraphs are held back until the paragraph that anchors the shape has ended, and
  // then follow it. "Anchor {box} after\par" thus gives "Anchor  after¶", its two blanks from both
  // sides of the group, and then the box. The same holds within a box, so an inner box comes after
  // the outer box's paragraph. The end of a box ends its last paragraph even without \par, and so
  // does the end of the input.
  const TRunCase Cases[] = {
      {R"({\rtf1 Anchor {\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt Box {\b text}\par Two\par}}} after\par Next\par})",
       "Anchor  after¶|Box |<b>text|¶|Two¶|Next¶", "in reading order after the anchoring paragraph"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Box\par}}{\shprslt{\*\do\dptxbx{\dptxbxtext Box\par}}}}\par})", "A¶|Box¶",
       "Word's result repeats the box as a drawing object for older readers: the box shows once"},
      {R"({\rtf1 A{\field{\*\fldinst SHAPE}{\fldrslt{\shp{\*\shpinst{\shptxt here\par}}}}}\par B\par})",
       "A¶|here¶|B¶", "a shape in a field's result, as LibreOffice writes its text frames"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Outer{\shp{\*\shpinst{\shptxt Inner\par}}} end\par}}}\par})",
       "A¶|Outer end¶|Inner¶", "a box in a box follows the box's paragraph"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt}}}{\shp{\*\shpinst{\shptxt Cut\par}}}\par})", "A¶|Cut¶",
       "an empty box adds nothing"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt no end}}}\par B\par})", "A¶|no end¶|B¶",
       "a box's last paragraph ends with the box"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Cut)", "A¶|Cut¶", "a truncated box"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt B}}} C})", "A C¶|B¶", "the last paragraph anchors a box too"},
  };
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, WordsTextBoxesAndDrawingObjectsShowTheirTextOnce) {
  // The same text can stand in a file twice, in \shptxt and again as a drawing object in \shprslt,
  // and must show once. A drawing object outside a shape's result has no such twin, so its
  // \dptxbxtext is read. The shape type matters as well: with 75, a picture frame, the box is
  // dropped, while 202 and 1 keep theirs. In the case with stray braces the third of the five
  // closes the document, so the \par and "B" after them are not read.
  const TRunCase Cases[] = {
      {R"({\rtf1 Before {\shp{\*\shpinst\shpleft0\shplid1026{\sp{\sn shapeType}{\sv 202}}{\shptxt \pard Box words\par}})"
       R"({\shprslt{\*\do\dobxcolumn\dobypara\dptxbx\dptxlrtb{\dptxbxtext\pard Box words\par}\dpx0\dpy0}}} after\par Next\par})",
       "Before  after¶|Box words¶|Next¶", "Word's text box: after the anchoring paragraph, once"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Box\par}}{\shprslt{\pard Copy\par}}}\par})", "A¶|Box¶",
       "a result in text is a copy for older readers too"},
      {R"({\rtf1 A{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 75}}{\shptxt Frame\par}}{\shprslt{\*\do\dptxbx{\dptxbxtext Frame\par}}}}\par})",
       "A¶", "a picture frame shows its picture, not its box"},
      {R"({\rtf1 A{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 1}}{\shptxt In a rectangle\par}}}\par})", "A¶|In a rectangle¶",
       "another shape's text shows"},
      {R"({\rtf1 A{\*\do\dobxcolumn\dptxbx{\dptxbxtext Old box\par}\dpx0\dpy0} b\par C\par})", "A b¶|Old box¶|C¶",
       "an older writer's drawing object outside a shape"},
      {R"({\rtf1 A{\do\dptxbx{\dptxbxtext Unstarred\par}}\par})", "A¶|Unstarred¶", "a drawing object without the star"},
      {R"({\rtf1 A{\*\do\dpgroup{\*\do\dptxbx{\dptxbxtext One\par}}{\*\do\dprect}{\*\do\dptxbx{\dptxbxtext Two\par}}\dpendgroup}\par})",
       "A¶|One¶|Two¶", "a group of drawing objects, in order"},
      {R"({\rtf1 A{\shpgrp{\*\shpinst{\shp{\*\shpinst{\shptxt One\par}}}{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 75}}{\shptxt Frame\par}}})"
       R"({\shp{\*\shpinst{\shptxt Two\par}}}}{\shprslt{\*\do\dpgroup{\*\do\dptxbx{\dptxbxtext One\par}}\dpendgroup}}}\par})",
       "A¶|One¶|Two¶", "a group of shapes: each shape's box but the picture frame's"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Outer{\shp{\*\shpinst{\shptxt Inner\par}}{\shprslt{\*\do\dptxbx{\dptxbxtext Inner\par}}}} end\par}})"
       R"({\shprslt{\*\do\dptxbx{\dptxbxtext Outer end\par}}}}\par})",
       "A¶|Outer end¶|Inner¶", "a Word box in a Word box follows the outer box's paragraph"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Cut\par}}{\shprslt{\*\do\dptxbx{\dptxbxtext Cu)", "A¶|Cut¶",
       "truncated in the result"},
      {R"({\rtf1 A{\*\do\dptxbx{\dptxbxtext Cut)", "A¶|Cut¶", "truncated in a drawing object's box"},
      {R"({\rtf1 A{\*\do\dptxbx{\dptxbxtext x}}}}}\par B\par})", "A¶|x¶", "stray closing braces end the document"},
      {R"({\rtf1 A{\*\do{\*\do{\*\do{\*\do\dptxbx{\dptxbxtext{{{Deep}}}\par}}}}}\par})", "A¶|Deep¶",
       "nested drawing objects"},
      {R"({\rtf1 A{\*\do\dptxbx{\dptxbxtext Outer{\*\do\dptxbx{\dptxbxtext Inner\par}} end\par}}\par})",
       "A¶|Outer end¶|Inner¶", "a drawing object in a drawing object's box follows the box's paragraph"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// A shape's result is for readers that do not read shapes: what it holds
// never shows, as on LibreOffice's page and in the editor's import, so no
// text shows twice and none that the shape's page lacks.
TEST(RtfReader, AShapesResultIsNeverRead) {
  // Nothing inside a result may act on the text around it: the \par words in "{\shprslt Bare\par}"
  // break no paragraph, and fields and shapes nested there add nothing. The document goes on after
  // the group in the paragraph it was in, as in "A b c¶".
  const TRunCase Cases[] = {
      {R"({\rtf1 A{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}}{\shprslt\pard Result\par}} b\par C\par})", "A b¶|C¶",
       "a result in paragraphs, the shape without a box"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Box\par}}{\shprslt\par\pard\plain Other\par}} b\par C\par})",
       "A b¶|Box¶|C¶", "a box and a result that says something else: the box"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Box\par}}{\shprslt Copy{\shp{\*\shpinst{\shptxt Inner\par}}})"
       R"({\field{\*\fldinst SYMBOL 65}{\fldrslt F}}\par}} b\par})",
       "A b¶|Box¶", "shapes and fields in a result"},
      {R"({\rtf1 A{\shpgrp{\*\shpinst{\shp{\*\shpinst{\shptxt One\par}}}}{\shprslt Group copy\par}} b\par})",
       "A b¶|One¶", "a group of shapes"},
      {R"({\rtf1 A{\shp{\shprslt Old\par}} b\par})", "A b¶", "a shape without instructions"},
      {R"({\rtf1 A{\shprslt Bare\par} b{\*\shprslt Starred\par} c\par})", "A b c¶", "a result outside a shape"},
      {R"({\rtf1 A{\shp{\*\shpinst{\shptxt Box\par}}{\shprslt Cu)", "A¶|Box¶", "truncated in a result of text"},
  };
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, AFieldWithAnEmptyResultShowsWhatItsInstructionNames) {
  // With a symbol face the code is moved to the symbol area: 74 is 0x4A and shows as U+F04A.
  // Without one, a code up to 255 is a byte of the code page, so 169 is "©", and 300 is past a
  // byte and taken as Unicode. \s counts points while Size counts half points: \s 10 shows as
  // fs=20, and \s 12 gives 24, the default, so nothing is printed for it.
  const TRunCase Cases[] = {
      {R"({\rtf1 ({\field{\*\fldinst SYMBOL 74 \\f "Wingdings" \\s 12}{\fldrslt\fs24}})\par})",
       "(|<f=Wingdings,cs=2>\uF04A|)¶", "Word's SYMBOL field leaves its result empty: the symbol face's code"},
      {R"({\rtf1 a{\field{\*\fldinst SYMBOL 169}}b{\field{\*\fldinst symbol 0x41 \\s 10}}\par})", "a©b|<fs=20>A|¶",
       "a byte of the code page, decimal or hexadecimal, in the size \\s gives"},
      {R"({\rtf1 {\field{\*\fldinst SYMBOL 9829 \\u}}{\field{\*\fldinst SYMBOL 128512 \\u}}{\field{\*\fldinst SYMBOL 300}}\par})",
       "♥😀Ĭ¶", "a Unicode character, with \\u or past 255"},
      {R"({\rtf1 a{\field{\*\fldinst SYMBOL}}{\field{\*\fldinst SYMBOL 0}}{\field{\*\fldinst SYMBOL x}}{\field{\*\fldinst SYMBOL 99999999}}b\par})",
       "ab¶", "no character named: nothing"},
      {R"({\rtf1 {\field{\*\fldinst SYMBOL 65}{\fldrslt B}}\par})", "B¶", "a result is what shows"},
      {R"({\rtf1 {\field{\*\fldinst MACROBUTTON None Shown words}{\fldrslt {\b }}}\par})", "Shown words¶",
       "a MACROBUTTON's empty result"},
      {R"({\rtf1 {\field{\*\fldinst SYMBOL 66 \\f "Symb)", "<f=Symb>B|¶", "a truncated field"},
  };
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, FontAndColourTablesNameTheRunFormats) {
  // The form of the first colour entry decides what index 0 means: when it is empty, as in
  // "\colortbl;", 0 is the automatic colour; when it holds a colour, 0 is that colour. An index
  // past the table is automatic. Text before any \f takes the font \deff names, or font 0 where
  // there is no \deff, as the case with \panose shows.
  const TRunCase Cases[] = {
      {R"({\rtf1\deff1{\fonttbl{\f0\fswiss Arial;}{\f1\froman\fcharset0 Times New Roman;}}a\f0\fs20 b})",
       "<f=Times New Roman,cs=0>a|<f=Arial,fs=20>b¶", "\\deff is the font before any \\f"},
      {R"({\rtf1{\fonttbl\f0\fnil Courier New;\f1\fnil\fcharset204 Arial Cyr;}\f1 a\f7 b})",
       "<f=Arial Cyr,cs=204>a|b¶", "a flat table; an unknown \\f has no face"},
      {R"({\rtf1{\fonttbl{\f0\froman{\*\panose 02020603}{\*\falt Times}Times New Roman;}}a})",
       "<f=Times New Roman>a¶", "panose and falt groups are not part of the name"},
      {R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 a\cf0 b\cf2\highlight1 c\cf99 d})",
       "<c=FF0000>a|b|<c=0000FF,bg=FF0000>c|<bg=FF0000>d¶",
       "entry 0 is automatic, out of range is automatic"},
      {R"({\rtf1{\colortbl\red0\green0\blue0;\red255\green0\blue0;}\cf0 a\cf1 b\chcbpat1 c\cb0 d})",
       "<c=000000>a|<c=FF0000>b|<c=FF0000,bg=FF0000>c|<c=FF0000,bg=000000>d¶",
       "without an empty first entry index 0 is a real colour"},
      {R"({\rtf1{\colortbl;\red1\green2\blue3}\cf1 a})", "<c=010203>a¶",
       "a last colour without its ';' still counts"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// A font number is resolved for the text that comes next, and runs already made keep what they
// had. In the second case \f0 is not written again, yet "b" takes the new declaration of font 0,
// while "a" stays in "First". A reader that resolved the number just once, at the \f word, would
// get this wrong.
TEST(RtfReader, FontsDeclaredLateOrTwiceNameTheTextThatFollows) {
  const TRunCase Cases[] = {
      {R"({\rtf1\f3 a{\fonttbl{\f3\fcharset238 Late;}}\f3 b})", "a|<f=Late,cs=238>b¶",
       "a font declared after text used its number"},
      {R"({\rtf1{\fonttbl{\f0 First;}}\f0 a{\fonttbl{\f0\fcharset204 Second;}}b})",
       "<f=First>a|<f=Second,cs=204>b¶", "a number declared again"},
      {R"({\rtf1{\fonttbl{\f0 A;}{\f0\fcharset238 B;}}\f0 a})", "<f=B,cs=238>a¶",
       "one table naming a number twice: the last"},
      {R"({\rtf1{\fonttbl\f5 Arial\f2 Times;}\f5 a\f2 b})", "<f=Arial>a|<f=Times>b¶",
       "out of turn; a name ended by the next entry"},
      {R"({\rtf1{\fonttbl{\f1\fcharset204  Open Group }}\f1 a})", "<f=Open Group,cs=204>a¶",
       "an entry's group closed without its ';'"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// A long table, declared out of turn, with a name longer than a page: each
// run gets its own font's face, charset and family.
TEST(RtfReader, EveryFontOfALongTableKeepsItsFaceCharsetAndFamily) {
  // The table is long enough to show an error in storage that grows or a search that relies on
  // order, which the short tables above cannot.
  constexpr int Count = 3000;
  const std::string LongName(10000, 'N');
  // One builder serves both the table and the check, so the two cannot drift apart. Font 1234 is
  // the one with the long name.
  const auto Face = [&](int I) { return I == 1234 ? LongName : "Face " + std::to_string(I); };
  const int Charsets[] = {0, 238, 204};
  const char* const Families[] = {"\\froman", "\\fswiss", "\\fmodern"};
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl";
  for (int K = 0; K < Count; ++K) {
    // 1999 and 3000 have no common divisor, so K runs through all the numbers once, out of order:
    // 0, 1999, 998 and so on. A Count that shares a divisor with 1999 would leave fonts
    // undeclared.
    const int I = (K * 1999) % Count;
    Rtf += "{\\f" + std::to_string(I) + Families[I % 3] + "\\fcharset" + std::to_string(Charsets[I % 3]) + " " +
           Face(I) + ";}";
  }
  Rtf += "}";
  for (int I = 0; I < Count; ++I) Rtf += "{\\f" + std::to_string(I) + " w}";
  Rtf += "{\\f" + std::to_string(Count) + " unknown}}";
  const TRichDocument Doc = RtfRead(Rtf);
  ASSERT_EQ(Doc.Paragraphs().size(), 1u);
  const TRichRuns& Runs = Doc.Paragraphs()[0].Runs;
  // The paragraph mark may add a run after the last group, so the number of runs is only bounded
  // from below.
  ASSERT_GE(Runs.size(), size_t(Count) + 1);
  for (int I = 0; I < Count; ++I) {
    const TRichCharFormat& F = Doc.CharFormat(Runs[size_t(I)].Format);
    // The first wrong face ends the test, since a shifted run would make all those after it fail
    // as well.
    ASSERT_EQ(UTF8Encode(F.Face), Face(I)) << I;
    EXPECT_EQ(F.Charset, Charsets[I % 3]) << I;
    // The Windows family values lie 0x10 apart: roman 0x10, swiss 0x20, modern 0x30. With I % 3
    // equal to 1 the font is \fswiss, so 0x20 is expected, and no pitch bits are set.
    EXPECT_EQ(F.PitchAndFamily, 0x10 * (I % 3 + 1)) << I;
  }
  EXPECT_EQ(Doc.CharFormat(Runs[size_t(Count)].Format).Face, u"") << "an unknown number has no face";
}

TEST(RtfReader, BytesDecodeThroughTheFontCharsetOrTheDocumentCodePage) {
  // The same byte gives another letter under another code page: \'cf is "П" in 1251 and "Ï" in
  // 1252. In Shift-JIS the second byte of a pair can be 0x5C, the backslash, or a brace, so after
  // a raw lead byte the reader must pair it before it looks for control words or groups; otherwise
  // "表" would be torn apart and the rest misread. The pair may also come half raw and half as
  // \'hh. Symbol fonts skip the code pages: \'b7 becomes U+F0B7.
  const TRunCase Cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "При¶", "\\ansicpg without fonts"},
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Times;}}\\f0 \\'cf}", "<f=Times>П¶",
       "a font without a charset follows \\ansicpg"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 Arial;}}\\f0 \\'cf\\f1 \\'cf}",
       "<f=Arial,cs=204>П|<f=Arial,cs=0>Ï¶", "a font charset picks the code page"},
      {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\f0 \\'82\\'a0\\'95\\'5c}",
       "<f=Mincho,cs=128>あ表¶", "a double-byte pair in two \\'xx"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\f0 \x95\\ x}",
       "<f=Mincho,cs=128>表 x¶", "a raw lead byte takes a backslash as its trail"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\f0 A\x95\\\\\x83\\\\\x94\\\\\x8f\\\\B \x97\\{x\x97\\}}",
       "<f=Mincho,cs=128>A表ソ能十B 養x抑¶", "a raw lead byte with its trail escaped keeps the next character"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\f0 \x95\\'5cx}",
       "<f=Mincho,cs=128>表x¶", "a raw lead byte with its trail as \\'hh"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'b7a}", "<f=Symbol,cs=2>\uF0B7\uF061¶",
       "symbol fonts keep their bytes in the symbol area"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'b7  a}", "<f=Symbol,cs=2>\uF0B7  \uF061¶",
       "but their blanks stay blanks, which break lines and words"},
      {"{\\rtf1\\ansicpg99999 \\'e9}", "é¶", "an unknown code page keeps 1252"},
      {"{\\rtf1 \\'ff\\'f\\'zz}", "ÿzz¶", "short and bad hex digits; the control byte is dropped"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// What a run holds, by its face and code page, as the editor's importer
// reads it too: a font's own code page, a list text in its list level's
// face, LibreOffice's bullet face and a DEL byte among symbol codes.
TEST(RtfReader, ARunsCharactersFollowItsFaceAndCodePage) {
  // Both levels of list 7 are set in \f1, Wingdings, and \ls3 refers to that list. The codes are
  // in the symbol area: 61607 is U+F0A7 and 61692 is U+F0FC, each followed by a "?" as its
  // fallback.
  const std::string Lists =
      "{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'01\\u61607 ?;}{\\levelnumbers;}\\f1}"
      "{\\listlevel{\\leveltext \\'01\\u61692 ?;}\\f1}\\listid7}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls3}}";
  // Font 4 carries both \fcharset0 and \cpg1251, which disagree, so the Cyrillic case shows which
  // one decodes the bytes: the code page. The charset still stands in the run's format.
  const std::string Fonts = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}{\\f2\\fcharset2 Symbol;}"
                            "{\\f3\\fnil\\fcharset0 OpenSymbol;}{\\f4\\fcharset0\\cpg1251 Cyr;}}" + Lists;
  // In the list cases \ls3 comes after the \listtext group, so the face of a symbol code can be
  // settled only once the paragraph's list and level are known. Without an \ls the code falls back
  // to Symbol and the tab after it takes the document's face.
  const struct {
    std::string Rtf;
    const char* Want;
    const char* Why;
  } Cases[] = {
      {Fonts + "{\\listtext\\pard\\plain \\u61607\\'3f\\tab}\\ls3\\f0 x\\par}",
       "<f=Wingdings,cs=2>\uF0A7→|<f=Arial>x¶", "a list text without a face is in its list level's"},
      {Fonts + "{\\listtext\\pard\\plain \\u61692\\'3f\\tab}\\pard\\ls3\\ilvl1\\f0 x\\par}",
       "<f=Wingdings,cs=2>\uF0FC→|<f=Arial>x¶", "the level its paragraph names"},
      {Fonts + "{\\listtext\\pard\\plain\\f2 \\'b7\\tab}\\ls3\\f0 x\\par}",
       "<f=Symbol,cs=2>\uF0B7→|<f=Arial>x¶", "a list text naming its face keeps it"},
      {Fonts + "{\\listtext\\pard\\plain \\u61607\\'3f\\tab}\\f0 x\\par}",
       "<f=Symbol,cs=2>\uF0A7|<f=Arial>→x¶", "outside a list a symbol code is Symbol's"},
      {Fonts + "\\f3 \\'96 x\\f0  first}", "<f=Arial,cs=0>– x|<f=Arial> first¶",
       "LibreOffice's bullet face holds text, shown in the document's face"},
      {Fonts + "\\f4 \\'c8\\'ec\\'ff}", "<f=Cyr,cs=0>Имя¶", "a font's \\cpg over its charset"},
      {Fonts + "\\f0 C {\\f2 \\'61\\'7f\\'62\\u61567?} D}",
       "<f=Arial>C |<f=Symbol,cs=2>\uF061\uF062|<f=Arial> D¶", "a DEL among symbol codes is no character"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Describe(RtfRead(C.Rtf)), C.Want) << C.Rtf;
  }
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallback) {
  const TRunCase Cases[] = {
      {R"({\rtf1 \u1055?\u1088?})", "Пр¶", "one fallback byte by default"},
      {R"({\rtf1\uc2 \u1055\'cf\'cfa})", "Пa¶", "\\uc2 skips two \\'xx"},
      {R"({\rtf1\uc0 \u1055 a})", "Пa¶", "\\uc0 skips nothing"},
      {R"({\rtf1 \u-2000?})", "\uF830¶", "a negative value counts from 65536"},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0 \u61623\'3f\tab x\u-4064?5\f1 \u-3913?})",
       "<f=Symbol,cs=2>\uF0B7|<f=Arial>→x 5|<f=Symbol,cs=2>\uF0B7¶",
       "Symbol's code points outside a symbol font are Symbol's; its blank is a blank"},
      {R"({\rtf1{\fonttbl{\f0\fcharset0 Wingdings;}}\f0 \u61607?})", "<f=Wingdings,cs=0>\uF0A7¶",
       "a symbol face the table gives another charset keeps its own codes"},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0 {\f1 \u8226?}x})", "<f=Arial>\u2022x¶",
       "a Unicode bullet in Symbol is the bullet as text, not Symbol's low byte"},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0 {\f1 \u8721\'11}x})", "<f=Arial>\u2211x¶",
       "Word's sum sign in Symbol stays the sign as text, never Symbol's code whose text is another letter"},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0 {\f1 \u1046?}x})",
       "<f=Arial>\u0416x¶", "a character Symbol lacks goes in the document's face"},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 OpenSymbol;}}\f0 {\f1 \u8226\'95}x})",
       "<f=Arial>\u2022x¶", "a Unicode bullet in a Unicode font marked symbol is the bullet as text too"},
      {R"({\rtf1 \u-10179?\u-8804?})", "\U0001F59C¶", "a surrogate pair from two escapes"},
      {R"({\rtf1 {\u1055}a})", "Пa¶", "a group end stops the skipping"},
      {R"({\rtf1 \u1055\par x})", "Пx¶", "a control word counts as a fallback character"},
      {R"({\rtf1 \u128169?\u99999999?})", "\U0001F4A9\uFFFD¶",
       "a code point above U+FFFF, and a hopeless one"},
      {R"({\rtf1 \uc9999999 \u1055 abcdefghijklmnopqrstuvwxyz})", "Пqrstuvwxyz¶",
       "a huge \\uc is capped at 16"},
  };
  CheckRuns(Cases, std::size(Cases));
}

// A NUL byte is no character: it neither shows nor stands for a \u's
// fallback, wherever it sits among the bytes the \uc count skips.
TEST(RtfReader, ANulByteIsNoFallbackCharacter) {
  // The NUL is appended as a string of length one, because a literal holding it would be cut there
  // when turned into a std::string.
  const std::string Nul(1, '\0');
  const struct {
    std::string Rtf;
    const char* Want;
    const char* Why;
  } Cases[] = {
      {"{\\rtf1 \\u8226" + Nul + "?x}", "\u2022x¶", "\\uc1: the NUL after the \\u"},
      {"{\\rtf1 \\u8226 " + Nul + "?x}", "\u2022x¶", "\\uc1: the NUL after the \\u's blank"},
      {"{\\rtf1 \\u8226?" + Nul + "x}", "\u2022x¶", "\\uc1: the NUL after the fallback"},
      {"{\\rtf1\\uc2 \\u1055" + Nul + "??a}", "\u041Fa¶", "\\uc2: the NUL before two fallback characters"},
      {"{\\rtf1\\uc2 \\u1055?" + Nul + "?a}", "\u041Fa¶", "\\uc2: the NUL between them"},
      {"{\\rtf1\\uc2 \\u1055\\'cf" + Nul + "\\'cfa}", "\u041Fa¶", "\\uc2: the NUL between two \\'hh"},
      {"{\\rtf1 li" + Nul + "ne}", "line¶", "in a word of text"},
      {"{\\rtf1\\ansicpg932 \x82" + Nul + "\xa0x}", "\u3042x¶", "between a lead byte and its trail"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Describe(RtfRead(C.Rtf)), C.Want);
  }
}

TEST(RtfReader, SymbolWordsAndSpecialCharacters) {
  // These words give characters of the text and open no run of their own. \- leaves nothing at
  // all, so a word split by it reads whole. In the last case the bare CR LF vanishes, while a
  // backslash before the line end makes a paragraph end, one for the CR and LF together.
  const TRunCase Cases[] = {
      {R"({\rtf1 a\line b\tab c\page d})", "a↵b→c␌d¶", "breaks inside a paragraph"},
      {R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\emspace\enspace})",
       "—–•‘’“”\u2003\u2002¶", "typographic symbols"},
      {R"({\rtf1 \~\-\_\{\}\\})", "\u00A0\u2011{}\\¶", "control symbols; the optional hyphen shows nothing"},
      {R"({\rtf1 optional\-hyphen and a\-nother\-})", "optionalhyphen and another¶",
       "an optional hyphen mid-line and at the paragraph's end"},
      {R"({\rtf1 \ltrmark\rtlmark\zwj\zwnj\qmspace})", "\u200E\u200F\u200D\u200C\u2005¶", "marks and joiners"},
      {"{\\rtf1 a\tb\r\nc\\\r\nd}", "a→bc¶|d¶", "a raw tab is a tab, a raw line end is nothing"},
  };
  // The escaped line end is a paragraph break: two paragraphs.
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, EscapedLineEndsBreakTheLine) {
  const TRunCase Cases[] = {
      {R"({\rtf1 foo\'0dbar\'0abaz})", "foo↵bar↵baz¶", "a CR and an LF each break the line"},
      {R"({\rtf1 one\'0d\'0atwo})", "one↵↵two¶", "CR LF together is two breaks, an empty line between"},
      {R"({\rtf1 one\'0a\'0dtwo\'0D\'0Athree})", "one↵↵two↵↵three¶", "LF CR is two too; the digits in either case"},
      {R"({\rtf1 a\u8212\'0db})", "a—b¶", "a \\u's fallback is skipped, not a break"},
      {R"({\rtf1{\fonttbl{\f0 A\'0dB;}}\f0 x{\*\foo y\'0a}z})", "<f=A\rB>xz¶",
       "outside the text an escape breaks nothing: a font's name keeps its byte"},
  };
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, StarredWordsApplyOrSkipTheirGroup) {
  // \* allows a reader to skip a destination it does not know, so what matters is the word after
  // it. A known formatting word applies as if the star were not there, which keeps "lost text" in
  // the document. An unknown word drops the rest of its group, even when other words came before
  // the star.
  const TRunCase Cases[] = {
      {R"({\rtf1 before {\i\*\cs7 lost text} after})", "before |<i>lost text| after¶",
       "a known word that names no destination, after the group's start"},
      {R"({\rtf1 a{\*\ul b}c})", "a|<u=1>b|c¶", "a known word at the group's start applies"},
      {R"({\rtf1{\stylesheet{\*\cs7\b Strong;}}a{\cs7 b}c})", "a|<b>b|c¶",
       "a character style's entry still defines the style"},
      {R"({\rtf1 a{\*\foo b}c{\b\*\foo d}e})", "ace¶", "an unknown word skips its group, at and after the start"},
      {R"({\rtf1 a{\b\*\bkmkstart m}c})", "ac¶", "a destination without text after the group's start"},
  };
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, PageNumberCountsThePageBreaksBeforeIt) {
  // The number comes from the \page words read so far plus one, not from any layout: after one and
  // then two more breaks it is 1 + 3 = 4.
  const TRunCase Cases[] = {
      {R"({\rtf1 Page : \chpgn})", "Page : 1¶", "the first page"},
      {R"({\rtf1 Page \chpgn\page Page \chpgn\page\page Page \chpgn})", "Page 1␌Page 2␌␌Page 4¶",
       "one more after each page break"},
      {R"({\rtf1 a{\header \chpgn}b})", "ab¶", "a header is not body text"},
  };
  CheckRuns(Cases, std::size(Cases));
}

TEST(RtfReader, ParagraphsTakeTheFormatInEffectAtTheirEnd) {
  // The paragraph's format is copied when \par is read, so a word inside a group that has closed
  // by then has no effect: "{\qr c}\par" keeps the \qj from the line before.
  TRichDocument D = RtfRead(
      R"({\rtf1\pard\qc\li720\ri360\fi-360\sb120\sa240\sl360\slmult1\keep\keepn\pagebb\rtlpar a\par)"
      R"(\pard\qj\sl-300 b\par)"
      R"({\qr c}\par)"
      R"(\pard\tqr\tldot\tx5000\tx1000\tb3000\tqc\tx1000 d\par)"
      R"(\pard\brdrb\brdrs\brdrw30\brdrcf1 e\par)"
      R"(\pard\qd\s7 f})");
  const auto& P = D.Paragraphs();
  ASSERT_EQ(P.size(), 6u);
  const TRichParaFormat& A = *P[0].Format;
  EXPECT_EQ(A.Alignment, TRichAlignment::Center);
  EXPECT_EQ(A.LeftIndent, 720);
  EXPECT_EQ(A.RightIndent, 360);
  EXPECT_EQ(A.FirstIndent, -360);
  EXPECT_EQ(A.SpaceBefore, 120);
  EXPECT_EQ(A.SpaceAfter, 240);
  EXPECT_EQ(A.LineSpacing, 360);
  // \slmult1 makes the 360 a multiple of single spacing, in 240ths of a line, so it is one and a
  // half lines. The -300 of the next paragraph is an exact height.
  EXPECT_TRUE(A.LineSpacingMultiple);
  EXPECT_TRUE(A.KeepTogether && A.KeepWithNext && A.PageBreakBefore && A.RightToLeft);

  EXPECT_EQ(P[1].Format->Alignment, TRichAlignment::Justify);
  EXPECT_EQ(P[1].Format->LineSpacing, -300);
  EXPECT_FALSE(P[1].Format->LineSpacingMultiple) << "\\pard resets";
  EXPECT_EQ(P[2].Format->Alignment, TRichAlignment::Justify) << "{\\qr} ended before \\par";

  // The kind and leader words hold for the next \tx and are then cleared, so \tqr and \tldot reach
  // 5000 and not the stops after it. The list is sorted by position, and a stop at a position
  // already taken replaces the first, so four words leave three stops.
  const std::vector<TRichTabStop> Tabs = {
      {1000, TRichTabKind::Center, TRichTabLeader::None},  // the second \tx1000 replaces
      {3000, TRichTabKind::Bar, TRichTabLeader::None},
      {5000, TRichTabKind::Right, TRichTabLeader::Dots},
  };
  EXPECT_EQ(P[3].Format->Tabs, Tabs);

  const TRichBorders& B = P[4].Format->Borders;
  EXPECT_EQ(B.Bottom.Width, 30);
  EXPECT_EQ(B.Top.Width, 0);
  // The alignment comes from \qd, which is read as justified. The \s7 after it names no entry of a
  // style sheet and must not reset it.
  EXPECT_EQ(P[5].Format->Alignment, TRichAlignment::Justify) << "an unknown style changes nothing";
  EXPECT_EQ(D.PlainText(), u"a\r\nb\r\nc\r\nd\r\ne\r\nf");
}

TEST(RtfReader, StyleSheetFormatsApplyThroughS) {
  TRichDocument D = RtfRead(
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier;}}{\stylesheet{\s0 Normal;})"
      R"({\s1\qc\sb240\b\f1\fs32 heading 1;}{\*\cs10\additive\i Emphasis;}{\*\ts11 Table;}})"
      R"(\pard\plain\s1 Title\par\pard\plain\s0 Body {\cs10 it}\par})");
  // \plain comes before \s1, so the style's bold, face and size are set on a cleared format.
  // {\cs10 it} adds italic over the paragraph's look, and the mark after the group is plain again.
  // Body text shows Arial because \plain returns to font 0.
  EXPECT_EQ(Describe(D), "<f=Courier,fs=32,b>Title¶|<f=Arial>Body |<f=Arial,i>it|<f=Arial>¶");
  EXPECT_EQ(D.Paragraphs()[0].Format->Alignment, TRichAlignment::Center);
  EXPECT_EQ(D.Paragraphs()[0].Format->SpaceBefore, 240);
  EXPECT_EQ(D.Paragraphs()[1].Format->Alignment, TRichAlignment::Left);
}

TEST(RtfReader, NumberingFromPnGroupsAppliesToTheEnclosingParagraphs) {
  // WordPad's form, then our own exporter's (a bare \pn group inside the list group).
  TRichDocument D = RtfRead(
      R"({\rtf1{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent360{\pntxtb\'B7}}\fi-360\li720 one\par)"
      R"(\pard plain\par)"
      R"({{\par}{\pntext}{\pn\pnlvlbody\pnstart3{\pntxta .}}{{\pntext}{\pntxtb\pndec}two\par}}})");
  // The paragraphs are "one", "plain", the empty one from {\par} and "two". For the last,
  // \pnstart3 and the text after the number come from the \pn group one level out, and \pndec from
  // the group next to the text, so settings from both levels must combine.
  const auto& P = D.Paragraphs();
  ASSERT_EQ(P.size(), 4u);
  EXPECT_EQ(P[0].Text, u"one\r") << "\\pntext is not text";
  EXPECT_EQ(P[0].Format->Numbering, TRichNumbering::Bullet);
  EXPECT_EQ(P[0].Format->NumberingIndent, 360);
  // \pnf1 names a font the document does not declare, so the byte is decoded as text, U+00B7, and
  // not moved to Symbol's area.
  EXPECT_EQ(P[0].Format->NumberingTextBefore, u"\u00B7");
  EXPECT_EQ(P[1].Format->Numbering, TRichNumbering::None);
  EXPECT_EQ(P[2].Text, u"\r");
  EXPECT_EQ(P[3].Text, u"two\r");
  EXPECT_EQ(P[3].Format->Numbering, TRichNumbering::Arabic);
  EXPECT_EQ(P[3].Format->NumberingStart, 3);
  EXPECT_EQ(P[3].Format->NumberingTextAfter, u".");
}

// A list paragraph without its "\listtext" takes its level's label as its
// mark, in the level's face; a face the font table lacks shows Word's
// bullet as Word does; a paragraph whose list text is given, or that \pn
// numbers, keeps what it gives.
TEST(RtfReader, ListParagraphsWithoutTheirListTextTakeTheLevelsLabel) {
  // The levels show the three kinds of label. Level 0 has the text \'02\'00. which is a length of
  // 2, a placeholder for the level's number and a dot, so it gives "1.". Level 1 is a bullet,
  // -3913 or U+F0B7, in the declared \f1. Level 2 has -3929, U+F0A7, in \f9, which the font table
  // does not hold.
  TRichDocument D = RtfRead(
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}})"
      R"({\*\listtable{\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}}{\listlevel\levelnfc23)"
      R"({\leveltext\'01\u-3913 ?;}\f1}{\listlevel\levelnfc23{\leveltext\'01\u-3929 ?;}\f9}\listid7}})"
      R"({\*\listoverridetable{\listoverride\listid7\ls1}})"
      R"(\pard\ls1 one\par\pard\ls1\ilvl1 dot\par\pard\ls1\ilvl2 square\par)"
      R"({\listtext 2.\tab}\pard\ls1 given\par)"
      R"(\pard\ls1{\*\pn\pnlvlbody\pnucrm\pnstart4} old\par\pard\ls5 unknown\par})");
  const auto& P = D.Paragraphs();
  ASSERT_GE(P.size(), 6u);
  const auto Mark = [&](std::size_t I) { return P[I].Format->NumberingTextBefore; };
  EXPECT_EQ(P[0].Format->Numbering, TRichNumbering::Label);
  EXPECT_EQ(Mark(0), u"1.");
  EXPECT_EQ(P[0].Format->NumberingFormat, -1) << "a level without a face: the text's look";
  EXPECT_EQ(P[1].Format->Numbering, TRichNumbering::Label);
  EXPECT_EQ(Mark(1), u"\uF0B7");
  ASSERT_GE(P[1].Format->NumberingFormat, 0);
  EXPECT_EQ(D.CharFormat(P[1].Format->NumberingFormat).Face, u"Symbol");
  EXPECT_EQ(Mark(2), u"\u25AA") << "Word's square, its face missing";
  // The list text is already part of the paragraph's own text, so a label as well would show the
  // number twice.
  EXPECT_EQ(P[3].Text, u"2.\tgiven\r");
  EXPECT_EQ(P[3].Format->Numbering, TRichNumbering::None);
  // The paragraph has both \ls1 and a \pn group, and the \pn group decides.
  EXPECT_EQ(P[4].Format->Numbering, TRichNumbering::UpperRoman);
  EXPECT_EQ(P[5].Format->Numbering, TRichNumbering::None) << "no such list";
}

// A level whose text counts 65,535 numbers labels its paragraphs with nine
// at most; numbers in letters that grow past a line are cut at the most a
// label holds. The paragraphs' own text is whole, and so is what follows.
TEST(RtfReader, ListLabelsAreBoundedAndTheParagraphsWhole) {
  // Each \'00 is a placeholder for the number of the first level, so without a bound one
  // paragraph's label would repeat that number 65,535 times.
  std::string Numbers;
  for (int I = 0; I < 65535; ++I) Numbers += "\\'00";
  const std::string Table =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc1\\levelstartat3999{\\leveltext\\u65535 ?" +
      Numbers + ";}{\\levelnumbers;}}{\\listlevel\\levelnfc4\\levelstartat30000{\\leveltext\\'09" +
      "\\'01\\'01\\'01\\'01\\'01\\'01\\'01\\'01\\'01;}}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
  TRichDocument D = RtfRead(Table +
                            "\\pard\\ls1 first numbered paragraph\\par\\pard\\ls1 second numbered paragraph\\par"
                            "\\pard\\ls1\\ilvl1 lettered\\par\\pard After the list.\\par}");
  const auto& P = D.Paragraphs();
  ASSERT_GE(P.size(), 4u);
  const auto Repeat = [](std::u16string_view S, int N) {
    std::u16string R;
    for (int I = 0; I < N; ++I) R += S;
    return R;
  };
  EXPECT_EQ(P[0].Format->NumberingTextBefore, Repeat(u"MMMCMXCIX", RtfLevelNumbersMost));
  EXPECT_EQ(P[0].Text, u"first numbered paragraph\r");
  // The second paragraph counts on to 4000. There is no Roman letter above M, so the number is
  // written with four.
  EXPECT_EQ(P[1].Format->NumberingTextBefore, Repeat(u"MMMM", RtfLevelNumbersMost));
  EXPECT_EQ(P[1].Text, u"second numbered paragraph\r");
  // The exact size shows that a label too long is cut at the limit and not dropped.
  EXPECT_EQ(P[2].Format->NumberingTextBefore.size(), RtfListLabelMost);
  EXPECT_EQ(P[2].Text, u"lettered\r");
  EXPECT_EQ(P[3].Format->Numbering, TRichNumbering::None);
  EXPECT_EQ(P[3].Text, u"After the list.\r");
}

TEST(RtfReader, TableRowsCarryCellsAndBoundaries) {
  // The words for a cell come before the \cellx that closes its definition, so \clmrg belongs to
  // the second cell. The \par inside the first cell splits it into two paragraphs of the same
  // cell.
  TRichDocument D = RtfRead(
      R"({\rtf1 before\par)"
      R"(\trowd\trgaph108\trleft-108\trqc\clbrdrt\brdrs\clcbpat1\cellx1000\clmrg\cellx2500)"
      R"(\pard\intbl a\par a2\cell\pard\intbl b\cell\row)"
      R"(\trowd\cellx3000\pard\intbl c\cell d\cell e\cell\row)"
      R"(\pard after})");
  const auto& P = D.Paragraphs();
  ASSERT_EQ(P.size(), 8u);
  EXPECT_EQ(D.PlainText(), u"before\r\na\r\na2\tb\r\nc\td\te\r\nafter");
  // Of the paragraphs in a cell the last one ends with the cell mark, the others with a paragraph
  // mark. Rows are numbered as they come, and -1 stands for text outside a table.
  struct TWant {
    int Row, Cell;
    TRichParagraphEnd End;
  } Want[] = {{-1, -1, TRichParagraphEnd::Paragraph}, {0, 0, TRichParagraphEnd::Paragraph},
              {0, 0, TRichParagraphEnd::Cell},        {0, 1, TRichParagraphEnd::Cell},
              {1, 0, TRichParagraphEnd::Cell},        {1, 1, TRichParagraphEnd::Cell},
              {1, 2, TRichParagraphEnd::Cell},        {-1, -1, TRichParagraphEnd::Paragraph}};
  for (size_t I = 0; I < P.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(P[I].Row, Want[I].Row);
    EXPECT_EQ(P[I].Cell, Want[I].Cell);
    EXPECT_EQ(P[I].End(), Want[I].End);
  }
  ASSERT_EQ(D.Rows().size(), 2u);
  const TRichTableRow& R0 = D.Rows()[0];
  EXPECT_EQ(R0.Left, -108);
  EXPECT_EQ(R0.Gap, 108);
  EXPECT_EQ(R0.Alignment, TRichAlignment::Center);
  ASSERT_EQ(R0.Cells.size(), 2u);
  EXPECT_EQ(R0.Cells[0].Right, 1000);
  // \brdrs stands without \brdrw, so the border takes the width of 15.
  EXPECT_EQ(R0.Cells[0].Borders.Top.Width, 15);
  EXPECT_FALSE(R0.Cells[0].HasShading) << "no colour table";
  EXPECT_TRUE(R0.Cells[1].MergedWithPrevious);
  EXPECT_EQ(R0.Cells[1].Right, 2500);
  // Three cells against one \cellx: the missing boundaries are made up.
  const TRichTableRow& R1 = D.Rows()[1];
  ASSERT_EQ(R1.Cells.size(), 3u);
  // The made-up boundaries are held to their order alone, since cells must not have a zero or
  // negative width; their exact places are left open.
  EXPECT_LT(R1.Cells[0].Right, R1.Cells[1].Right);
  EXPECT_LT(R1.Cells[1].Right, R1.Cells[2].Right);
}

TEST(RtfReader, IntblWithZeroLeavesTheTable) {
  // Generated reports switch tables off with \intbl0; what follows is body
  // text, not more cells of the last row.
  const TRichDocument D = RtfRead(
      R"({\rtf1\trowd\cellx1440\cellx5220\intbl Used in:\cell f()\cell\row)"
      R"(\intbl0 {\b Variables\par}Local\par})");
  EXPECT_EQ(D.PlainText(), u"Used in:\tf()\r\nVariables\r\nLocal");
  const auto& P = D.Paragraphs();
  ASSERT_EQ(P.size(), 4u);
  // Without the \intbl0 these two would be in a row, and a row that has no \row would be added for
  // them, so the count of rows below is checked too.
  EXPECT_EQ(P[2].Row, -1);
  EXPECT_EQ(P[3].Row, -1);
  EXPECT_EQ(D.Rows().size(), 1u);
}

namespace {

// Where the document's first paragraphs stand, one a paragraph: its text,
// its cell of row 0, and its innermost nested row and cell.
struct TCellPlace {
  // Text includes the mark that ends the paragraph, "\r" for a paragraph end or "\a", the byte 7,
  // for a cell end. NestRow and NestCell are -1 for a paragraph that stands directly in the outer
  // cell.
  const char16_t* Text;
  int Cell, NestRow, NestCell;
};

void ExpectCellPlaces(const TRichDocument& D, const std::vector<TCellPlace>& Want) {
  const auto& P = D.Paragraphs();
  // More paragraphs than wanted are accepted, but fewer must stop the check before it indexes past
  // the end. The outer row is fixed at 0 below, so this helper fits documents that begin with
  // their one outer row.
  ASSERT_GE(P.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(P[I].Text, Want[I].Text);
    EXPECT_EQ(P[I].Row, 0);
    EXPECT_EQ(P[I].Cell, Want[I].Cell);
    EXPECT_EQ(P[I].NestRow, Want[I].NestRow);
    EXPECT_EQ(P[I].NestCell, Want[I].NestCell);
  }
}

}  // namespace

TEST(RtfReader, NestedTablesKeepTheirRowsInsideTheOuterCell) {
  // Word's form: the nested row's definition comes after its cells, in
  // \nesttableprops, and must not become the outer row's.
  TRichDocument D = RtfRead(
      R"({\rtf1\trowd\cellx5000\cellx9000\pard\intbl outer\par)"
      R"(\pard\intbl\itap2 x\nestcell y1\par y2\nestcell{\*\nesttableprops\trowd\trgaph50\cellx1000\cellx2000\nestrow})"
      R"({\nonesttables\par}\pard\intbl\itap2 z\nestcell{\*\nesttableprops\trowd\cellx1500\nestrow})"
      R"({\nonesttables\par}\pard\intbl tail\cell right\cell\row})");
  // The \par in each \nonesttables group is meant for readers without nested tables. If it were
  // read, an empty paragraph would follow "y2" and "z" here.
  EXPECT_EQ(D.PlainText(), u"outer\r\nx\ty1\r\ny2\r\nz\r\ntail\tright\r\n");
  // The outer row is number 0 although its \row comes last, because rows are numbered as they
  // open. The nested rows follow as 1 and 2.
  ASSERT_EQ(D.Rows().size(), 3u);
  const TRichTableRow& Outer = D.Rows()[0];
  ASSERT_EQ(Outer.Cells.size(), 2u);
  EXPECT_EQ(Outer.Cells[0].Right, 5000) << "the nested row definition is not the outer one";
  EXPECT_EQ(Outer.Gap, 0);
  ASSERT_EQ(D.Rows()[1].Cells.size(), 2u);
  EXPECT_EQ(D.Rows()[1].Cells[1].Right, 2000);
  EXPECT_EQ(D.Rows()[1].Gap, 50);
  ASSERT_EQ(D.Rows()[2].Cells.size(), 1u);
  // "y1" and "y2" share nested cell 1, since a \par inside a nested cell does not end it. After
  // the last \nestrow, \itap2 is gone and "tail" is back in outer cell 0.
  ExpectCellPlaces(D, {{u"outer\r", 0, -1, -1}, {u"x\a", 0, 1, 0}, {u"y1\r", 0, 1, 1}, {u"y2\a", 0, 1, 1},
                       {u"z\a", 0, 2, 0}, {u"tail\a", 0, -1, -1}, {u"right\a", 1, -1, -1}});
}

TEST(RtfReader, TablesNestedDeeperStandInTheCellOfTheRowAboveThem) {
  // Word's form, three levels: the second level's first cell holds a
  // paragraph, the third level's row and a paragraph after it.
  const TRichDocument D = RtfRead(
      R"({\rtf1\trowd\cellx6000\cellx9000\pard\intbl top\par\pard\intbl\itap2 two\par)"
      R"(\pard\intbl\itap3 a\nestcell{\nonesttables\par}b\nestcell{\nonesttables\par})"
      R"(\pard\intbl\itap3{\*\nesttableprops\trowd\trgaph20\cellx1000\cellx2000\nestrow}{\nonesttables\par})"
      R"(\pard\intbl\itap2 after\nestcell second\nestcell)"
      R"(\pard\intbl\itap2{\*\nesttableprops\trowd\cellx3000\cellx6000\nestrow}{\nonesttables\par})"
      R"(\pard\intbl\itap1 one\cell side\cell\row})");
  // The inner row ends on a line of its own, and the text of the second level resumes after it.
  // "after" closes the cell that "two" opened, so the row with "a" and "b" stands between two
  // paragraphs of one cell.
  EXPECT_EQ(D.PlainText(), u"top\r\ntwo\r\na\tb\r\nafter\tsecond\r\none\tside\r\n");
  ASSERT_EQ(D.Rows().size(), 3u);
  const TRichTableRow &Outer = D.Rows()[0], &Two = D.Rows()[1], &Three = D.Rows()[2];
  EXPECT_EQ(Outer.Cells.at(0).Right, 6000);
  // -1 marks a row that stands in no other. For the others the parent's index is the smaller one,
  // which lets code climb from row to row without a loop.
  EXPECT_EQ(Outer.ParentRow, -1);
  EXPECT_EQ(Two.Cells.at(1).Right, 6000);
  EXPECT_EQ(Two.ParentRow, 0);
  EXPECT_EQ(Two.ParentCell, 0);
  EXPECT_EQ(Three.Cells.at(1).Right, 2000);
  EXPECT_EQ(Three.Gap, 20);
  EXPECT_EQ(Three.ParentRow, 1) << "the third level stands in the second, not in the outer row";
  EXPECT_EQ(Three.ParentCell, 0);
  ExpectCellPlaces(D, {{u"top\r", 0, -1, -1}, {u"two\r", 0, 1, 0}, {u"a\a", 0, 2, 0}, {u"b\a", 0, 2, 1},
                       {u"after\a", 0, 1, 0}, {u"second\a", 0, 1, 1}, {u"one\a", 0, -1, -1},
                       {u"side\a", 1, -1, -1}});
  const auto& P = D.Paragraphs();
  // RowInside takes one step down from the given row towards the paragraph: for "a" it goes from 0
  // to 1, from 1 to 2, and then gives -1, as nothing is nested further. "after" stands in row 1
  // itself, so the step from 1 already gives -1.
  EXPECT_EQ(D.RowInside(P[2], 0), 1) << "a stands in the second level's row in the outer cell";
  EXPECT_EQ(D.RowInside(P[2], 1), 2);
  EXPECT_EQ(D.RowInside(P[2], 2), -1);
  EXPECT_EQ(D.RowInside(P[4], 1), -1);
  EXPECT_EQ(D.RowInside(P[0], 0), -1);
  // CellInside gives the paragraph's cell as seen from the given row. For "a" in row 1 that is the
  // cell which holds the whole third-level row, not the cell "a" has in row 2.
  EXPECT_EQ(D.CellInside(P[2], 1), 0) << "a's row stands in the second level's first cell";
  EXPECT_EQ(D.CellInside(P[3], 2), 1);
  EXPECT_EQ(D.CellInside(P[5], 1), 1);
}

TEST(RtfReader, TablesNestedPastTheDeepestLevelKeepEveryTextInIt) {
  // Each level's paragraph opens the next: a hundred levels deep.
  std::string Rtf = R"({\rtf1\trowd\cellx9000)";
  // No level is closed by \nestcell or \nestrow, so the reader has to open one more nested row at
  // each paragraph and still close them all when the outer cell ends.
  for (int K = 2; K <= 100; ++K) Rtf += "\\pard\\intbl\\itap" + std::to_string(K) + " t" + std::to_string(K) + "\\par";
  Rtf += R"(\pard\intbl\itap1 end\cell\row})";
  const TRichDocument D = RtfRead(Rtf);
  const WideString Text = D.PlainText();
  for (int K = 2; K <= 100; ++K) {
    const std::string Word = "t" + std::to_string(K) + "\r";
    EXPECT_NE(Text.find(WideString(Word.begin(), Word.end())), WideString::npos) << Word;
  }
  // The levels of a paragraph's table: the outer row's and its nested rows'.
  int Deepest = 0;
  for (const TRichParagraph& P : D.Paragraphs()) {
    int Levels = P.Row >= 0 ? 1 : 0;
    // The count climbs from the innermost row to the outer one, which was counted as 1 at the
    // start. The check that a parent has a smaller index than its child keeps a wrong link from
    // making this loop endless.
    for (Integer R = P.NestRow; R >= 0 && R != P.Row; R = D.Rows().at(size_t(R)).ParentRow) {
      ASSERT_LT(D.Rows()[size_t(R)].ParentRow, R);
      ++Levels;
    }
    Deepest = std::max(Deepest, Levels);
  }
  // Levels stop at 64, the outer row included. Paragraphs asking for \itap65 to \itap100 stay in
  // the document, as the loop over the words showed, but open no deeper rows.
  EXPECT_EQ(Deepest, 64);
}

TEST(RtfReader, MalformedNestingKeepsEveryText) {
  // In the first case \itap5 comes while level 2 is the deepest one open, so it is read as level
  // 3. Otherwise levels 3 and 4 would need rows that no text ever opened.
  struct TCase {
    const char* Rtf;
    const char16_t* Want;  // PlainText
    const char* Why;
  } Cases[] = {
      {R"({\rtf1\trowd\cellx5000\pard\intbl\itap2 before\par\pard\intbl\itap5 deep\nestcell)"
       R"({\*\nesttableprops\trowd\cellx4000\nestrow}\pard\intbl\itap1 outer\cell\row})",
       u"before\r\ndeep\r\nouter\r\n", "a skipped level reads as the one below the deepest open"},
      {R"({\rtf1 a\nestcell b\nestrow c})", u"a\tb\r\nc", "nested cells without any table"},
      {R"({\rtf1\intbl\itap2 a\nestcell b\par})", u"a\tb", "a nested row never closed: the next nested cell"},
      {R"({\rtf1\intbl\itap2 a\nestcell{\*\nesttableprops\nestrow\nestrow}b\cell\row})", u"a\r\nb\r\n",
       "a second \\nestrow without cells"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument D = RtfRead(C.Rtf);
    EXPECT_EQ(D.PlainText(), C.Want);
    for (const TRichParagraph& P : D.Paragraphs()) {
      // Paragraphs outside a nested row have no nested cell to check; for the rest each index is
      // tested before it is used, so a wrong one fails the test and does not crash it.
      if (P.NestRow < 0) continue;
      ASSERT_GE(P.Row, 0);
      ASSERT_LT(size_t(P.NestRow), D.Rows().size());
      EXPECT_LT(size_t(P.NestCell), D.Rows()[size_t(P.NestRow)].Cells.size());
      // Its row stands in a cell of a row before it.
      const TRichTableRow& Nest = D.Rows()[size_t(P.NestRow)];
      ASSERT_GE(Nest.ParentRow, 0);
      ASSERT_LT(Nest.ParentRow, P.NestRow);
      EXPECT_LT(size_t(Nest.ParentCell), D.Rows()[size_t(Nest.ParentRow)].Cells.size());
    }
  }
}

namespace {

// Writes two lowercase digits for each byte, high half first, the form in which \pict holds its
// data: 0x1A becomes "1a".
std::string Hex(const std::vector<Byte>& B) {
  static const char* Digits = "0123456789abcdef";
  std::string S;
  for (Byte X : B) {
    S += Digits[X >> 4];
    S += Digits[X & 15];
  }
  return S;
}

// The smallest Windows metafile: a header and the end record.
std::vector<Byte> TinyWmf() {
  // The fields are little-endian and count in 16-bit words: the header takes 9 words and the end
  // record 3, which is the 12 in the size field. The other 3 is the size of the largest record. A
  // record added here must be counted in the first and may change the second.
  return {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0,  // header, 12 words
          3, 0, 0, 0, 0, 0};                                    // META_EOF
}

// A 2x1 24-bit packed DIB.
std::vector<Byte> TinyDib() {
  // A 40-byte header for 2 by 1 pixels of 24 bits. A row of 2 pixels takes 6 bytes and is padded
  // to a multiple of 4, so 8 bytes follow, the size the header states. Colours are stored blue
  // first: the two pixels are red and blue.
  std::vector<Byte> D = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                         0,  0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,
                         0,  0, 0, 0, 0, 0, 0, 0};
  for (Byte B : {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0}) D.push_back(B);
  return D;
}

}  // namespace

TEST(RtfReader, PicturesLoadInEachFormOrAreLeftOut) {
  const std::vector<Byte> Wmf = TinyWmf();
  // The enhanced metafile is made from the Windows one, so the EMF case reads a complete file
  // without a second table of bytes.
  const std::vector<Byte> Emf = WmfToEmf(Wmf, nullptr, TMetafileReference());
  // A picture whose data does not read keeps its place, with no data and no
  // size, and says why; a kind the reader does not read is not kept.
  struct TCase {
    // A std::string, because binary picture data may hold any byte and some cases append hex made
    // above. Pictures is the number expected, and Kind is checked only when there is one.
    std::string Rtf;
    int Pictures;
    TRichPictureKind Kind;
    const char* Why;
    bool Unreadable = false;
  } Cases[] = {
      {"{\\rtf1 a{\\pict\\pngblip\\picw10\\pich20\\picwgoal150\\pichgoal300 "
       "89504e470d0a1a0a 0000\r\n0000}b}",
       1, TRichPictureKind::Png, "hex with spaces and line ends"},
      {std::string("{\\rtf1 {\\pict\\jpegblip\\picw4\\pich4\\bin4 ") + std::string("\xFF\xD8\xFF\xD9", 4) + "}}", 1,
       TRichPictureKind::Jpeg, "\\bin data"},
      {"{\\rtf1 {\\pict\\pngblip\\picw1\\pich1{\\*\\blipuid 0123}{\\bin8 \x89PNG\r\n\x1A\n}}}", 1,
       TRichPictureKind::Png, "\\bin inside a nested group, after an ignorable one"},
      {"{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270 " + Hex(Wmf) + "}}", 1,
       TRichPictureKind::Emf, "a Windows metafile becomes an enhanced one"},
      {"{\\rtf1 {\\pict\\emfblip " + Hex(Emf) + "}}", 1, TRichPictureKind::Emf, "EMF"},
      {"{\\rtf1 {\\pict\\dibitmap0\\picw2\\pich1 " + Hex(TinyDib()) + "}}", 1,
       TRichPictureKind::Dib, "a packed DIB"},
      {"{\\rtf1 {\\pict\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 "
       "ff00 00ff}}",
       1, TRichPictureKind::Dib, "a monochrome device bitmap"},
      {"{\\rtf1 {\\*\\shppict{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a}}{\\nonshppict{\\pict\\wmetafile8 " +
           Hex(Wmf) + "}}}",
       1, TRichPictureKind::Png, "\\nonshppict is the duplicate for old readers"},
      {"{\\rtf1 {\\pict\\pngblip 0000}}", 1, TRichPictureKind::Png, "not a PNG", true},
      {"{\\rtf1 {\\pict\\emfblip 0100000020}}", 1, TRichPictureKind::Emf, "a truncated EMF", true},
      {"{\\rtf1 {\\pict\\wmetafile8 01000900}}", 1, TRichPictureKind::Emf, "a truncated WMF", true},
      {"{\\rtf1 {\\pict\\dibitmap0 28000000ffffff7f}}", 1, TRichPictureKind::Dib, "a DIB header with no room", true},
      {"{\\rtf1 {\\pict\\wbitmap0\\picw9999\\pich9999\\wbmbitspixel1 00}}", 1, TRichPictureKind::Dib,
       "a device bitmap larger than its data", true},
      {"{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a}}", 1, TRichPictureKind::Png,
       "a PNG without size words whose header is missing", true},
      {"{\\rtf1 {\\pict\\macpict 0000}}", 0, {}, "a kind we do not read"},
      {"{\\rtf1 {\\pict\\pngblip\\picw1\\pich1\\bin999999999 \x89PNG\r\n\x1A\n}}", 1, TRichPictureKind::Png,
       "\\bin longer than the file takes what is there"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRichDocument D = RtfRead(C.Rtf);
    ASSERT_EQ(int(D.Pictures().size()), C.Pictures);
    // A kind that is not kept leaves the list empty, so there is no first picture to look at.
    if (C.Pictures == 0) continue;
    const TRichPicture& P = D.Pictures()[0];
    EXPECT_EQ(P.Kind, C.Kind);
    // The two checks tie the state together: a picture either has data and no reason, or a reason
    // and no data. A half-read picture, with both or neither, fails.
    EXPECT_EQ(P.Unreadable.empty(), !C.Unreadable) << P.Unreadable;
    EXPECT_EQ(P.Data.empty(), C.Unreadable);
    if (C.Unreadable) {
      EXPECT_EQ(P.DisplaySize(), TSize(0, 0));
    }
  }
  // This relies on the PNG with goal sizes being the first case. Its hex is the 8-byte signature
  // and 4 zero bytes, with the blank and the line end between them dropped, which makes 12. The
  // size is that of the goal words, 150 by 300 twips, and not of \picw and \pich.
  TRichDocument D = RtfRead(Cases[0].Rtf);
  EXPECT_EQ(Describe(D), "a|□|b¶");
  const TRichPicture& P = D.Pictures()[0];
  EXPECT_EQ(P.Data.size(), 12u);
  EXPECT_EQ(P.DisplaySize(), TSize(150, 300));
  EXPECT_EQ(D.Paragraphs()[0].Runs[1].Picture, 0);
}

// Without size words a picture is as large as its own data says: a bitmap's
// pixels at its resolution (96 dpi where it states none, or one no writer
// means), a metafile's frame; a side the words do size keeps their size,
// and the scale applies to either.
TEST(RtfReader, APictureWithoutSizeWordsTakesTheSizeItsDataStates) {
  using namespace sxtest;
  // Sizes are in twips, 1440 to the inch, so a pixel at 96 dpi is 15 of them and the 20 by 20
  // pixels of this metafile make 300 by 300.
  const std::string Wmf = StretchedBlitWmf(20);  // 20 x 20 pixels of a 96-dpi screen
  const std::vector<Byte> WmfBytes(Wmf.begin(), Wmf.end());
  const std::string Emf = SmallEmfFile();
  const std::vector<Byte> Png = PngStating(144, 72);
  // The expected sizes are pixels times 1440 over the resolution, rounded to the nearest: 144
  // pixels at 300 dpi are 691.2, so 691, and 72 are 345.6, so 346. A device bitmap has no header,
  // so its width comes from the bytes in a row and its height from the amount of data: 4 bytes of
  // 1-bit pixels are 32 pixels or 480 twips, and 8 rows are 120.
  struct TCase {
    std::string Pict;
    TSize Want;
    const char* Why;
  } Cases[] = {
      {SizelessPict("\\pngblip", Png), {2160, 1080}, "PNG without a resolution"},
      {SizelessPict("\\pngblip", PngStating(144, 72, 72)), {2880, 1440}, "PNG of 72 dpi"},
      {SizelessPict("\\pngblip", PngStating(144, 72, 300)), {691, 346}, "PNG of 300 dpi"},
      {SizelessPict("\\jpegblip", JpegStating(144, 72)), {2160, 1080}, "JPEG without a density"},
      {SizelessPict("\\jpegblip", JpegStating(144, 72, 150)), {1382, 691}, "JPEG of 150 dpi"},
      {SizelessPict("\\jpegblip", JpegStating(144, 72, 0, 72)), {2880, 1440}, "JPEG of an EXIF 72 dpi"},
      {SizelessPict("\\jpegblip", JpegStating(144, 72, 150, 72)), {1382, 691}, "JFIF's density before EXIF's"},
      {SizelessPict("\\jpegblip", JpegStating(144, 72, 1)), {2160, 1080}, "a density of one dot an inch is a slip"},
      {SizelessPict("\\dibitmap0", DibStating(144, 72)), {2160, 1080}, "DIB without a resolution"},
      {SizelessPict("\\dibitmap0", DibStating(144, 72, 300)), {691, 346}, "DIB of 300 dpi"},
      {SizelessPict("\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes4", std::vector<Byte>(4 * 8, 0xF0)),
       {480, 120}, "device bitmap: 32 pixels a row of 4 bytes, 8 rows"},
      {SizelessPict("\\wbitmap0\\picw20\\wbmbitspixel1\\wbmwidthbytes4", std::vector<Byte>(4 * 3, 0xF0)),
       {300, 45}, "device bitmap: \\picw, and 3 rows of data"},
      {SizelessPict("\\emfblip", {Emf.begin(), Emf.end()}), {300, 300}, "EMF: its frame"},
      {SizelessPict("\\wmetafile8", WmfBytes), {300, 300}, "WMF: the frame of its window"},
      {SizelessPict("\\pngblip\\picwgoal720", Png), {720, 1080}, "a goal width alone"},
      {SizelessPict("\\pngblip\\picscalex50", Png), {1080, 1080}, "scaled"},
      {SizelessPict("\\pngblip\\picw10\\pich20", Png), {150, 300}, "size words: their size, not the data's"},
      {SizelessPict("\\dibitmap0\\picwgoal1000\\pichgoal500", DibStating(144, 72, 300)), {1000, 500},
       "goal words: their size"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRichDocument D = RtfRead("{\\rtf1 " + C.Pict + "}");
    ASSERT_EQ(D.Pictures().size(), 1u);
    // Checked before the size, because a picture that could not be read has the size 0 by 0, and
    // the message then says why it failed.
    EXPECT_EQ(D.Pictures()[0].Unreadable, "");
    EXPECT_EQ(D.Pictures()[0].DisplaySize(), C.Want);
  }
}

TEST(RtfReader, WhatFollowsTheDocumentGroupIsNotRead) {
  // The brace that matches the first one ends the document, so a \par or a group after it adds
  // nothing. In the second case the \par before that brace ends the only paragraph, and no empty
  // one follows.
  EXPECT_EQ(Describe(RtfRead(R"({\rtf1 a}b{c})")), "a¶");
  EXPECT_EQ(Describe(RtfRead(R"({\rtf1 a\par}\par x)")), "a¶");
}

TEST(RtfReader, PlainTextSplitsOnEveryLineEndKind) {
  // A line end closes a paragraph and does not open the next, so "a\r\n" is one paragraph and not
  // two. CR LF counts once, while two LF count as two. Empty text still gives one paragraph, since
  // a document is not without any.
  struct TCase {
    const char* Text;
    const char16_t* Want;
    int Paragraphs;
  } Cases[] = {
      {"a\r\nb\nc\rd", u"a\rb\rc\rd\r", 4},
      {"a\r\n", u"a\r", 1},
      {"a\n\n", u"a\r\r", 2},
      {"", u"\r", 1},
      {"\r\n\r\n", u"\r\r", 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    // The explicit std::string_view picks the overload that decodes bytes; the one for UTF-16 text
    // is used in the next test.
    TRichDocument D = PlainTextRead(std::string_view(C.Text));
    EXPECT_EQ(D.GetText(), C.Want);
    EXPECT_EQ(int(D.Paragraphs().size()), C.Paragraphs);
  }
  TRichCharFormat F;
  F.Face = u"Courier New";
  EXPECT_EQ(Describe(PlainTextRead(std::string_view("\xe9"), F)), "<f=Courier New>é¶");
}

TEST(RtfReader, LongPlainTextReadsAsAWholeWhileItsBytesAreGivenBack) {
  // Lines of every end kind and length, one longer than any piece the reader
  // converts at a time, and characters of two bytes next to each line end
  // (a lead byte cut off by an LF, a UTF-8 sequence cut short): read a piece
  // at a time with the bytes below each reported position wiped, the
  // document is the one the whole text converted at once gives.
  struct TCase {
    // Broken is a sequence cut short: under 932 a lead byte without its trail, under 65001 two
    // bytes of a three-byte character. The line end after it must not be swallowed as the next
    // byte.
    UINT CodePage;
    const char* Character;
    const char* Broken;
  } Cases[] = {{1252, "\xe9", "\x81"}, {932, "\x82\xa0", "\x82"}, {65001, "\xc3\xa9", "\xe2\x82"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.CodePage);
    std::string Text;
    const char* Ends[] = {"\r\n", "\n", "\r", "\n\n", "\r\r\n"};
    // About 600 KB of text. The line lengths repeat after 97 lines and the line ends after 5, so
    // the ends meet lines of all those lengths and fall at many offsets within a piece. The line
    // of 150 KB at 1000 holds no line end at which a piece could stop.
    for (int I = 0; Text.size() < size_t(600) << 10; ++I) {
      Text += "line " + std::to_string(I) + C.Character + std::string(size_t(I % 97), 'w');
      if (I % 211 == 0) Text += C.Broken;
      if (I == 1000) Text += std::string(size_t(150) << 10, 'L');
      Text += Ends[I % 5];
    }
    // The text ends in a lone CR, where the reader cannot wait for an LF to follow before it
    // closes the paragraph.
    Text += std::string("last") + C.Character + "\r";
    TRichCharFormat F;
    F.Face = u"Courier New";
    // The expected document comes from converting all the bytes in one call, which has no piece
    // boundaries to get wrong.
    const std::string Want = Describe(PlainTextRead(std::u16string_view(AnsiToWide(Text, C.CodePage)), F));

    TWipedBytes W{Text};
    const TRichDocument D = PlainTextRead(W.Bytes, F, C.CodePage, W.Consumed());
    EXPECT_GE(W.Reports, 2);
    // By the end the whole text must have been reported, or a caller that frees what it is told
    // about would keep the rest.
    EXPECT_EQ(W.Last, W.Bytes.size());
    EXPECT_EQ(Describe(D), Want);
  }
}

TEST(RtfReader, LoadRichTextChoosesLikeTheControl) {
  // The test for RTF looks at the exact opening letters, so capitals or a cut-off "{\rt" mean
  // plain text. The second argument of LoadRichText asks for plain text outright, and then the RTF
  // source itself is what shows.
  EXPECT_TRUE(IsRtf("{\\rtf1}"));
  EXPECT_FALSE(IsRtf("{\\RTF1}"));
  EXPECT_FALSE(IsRtf("{\\rt"));
  EXPECT_EQ(LoadRichText("{\\rtf1 a}", false).GetText(), u"a\r");
  EXPECT_EQ(LoadRichText("{\\rtf1 a}", true).GetText(), u"{\\rtf1 a}\r");
  EXPECT_EQ(LoadRichText("plain", false).GetText(), u"plain\r");
}

TEST(RtfReader, NeverLooksBackBelowWhatItReportsConsumed) {
  // A long document of every kind of token; the bytes below each reported
  // position are wiped, as a caller that gives them back would see them.
  std::string Rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset238 Tahoma;}"
      "{\\f2\\fcharset2 Symbol;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
  // The block is chosen so that tokens of all kinds can fall across a reported position. The \bin3
  // data is "}}x": the braces in it are skipped by count, and read as group ends they would close
  // the document early.
  const std::string Block =
      "{\\*\\generator skipped {\\bin3 }}x}}Plain words \\'e9\\'e8 {\\b bold {\\i both}} \\u8364?\\uc2\\u915 ab"
      "{\\f1 \\'b9\\'e6}{\\f2 \\'61}\\tab tabbed\\line next\\par\n"
      "{\\pict\\pngblip\\picw1\\pich1\\picwgoal20\\pichgoal20 89504e470d0a1a0a0000000d49484452}\n"
      "{\\pict\\wmetafile8\\picw10\\pich10 {\\*\\blipuid 0123}\\bin4 \x01\x02\x03\x04}"
      "\\trowd\\trgaph50\\cellx1500\\cellx3000 \\intbl one\\cell two\\cell\\row\n"
      "\\pard\\cf1\\fs28 red and large{\\shp{\\*\\shpinst{\\shptxt boxed {\\b text}\\par}}}\\cf0\\fs20\\par\n";
  while (Rtf.size() < size_t(3) << 20) Rtf += Block;
  Rtf += "}";
  // The same reader gives the expected text from bytes that stay whole, so a difference below can
  // come only from what was wiped. The whole input need not be reported here, unlike in the
  // plain-text test.
  const std::string Want = Describe(RtfRead(Rtf));

  TWipedBytes W{Rtf};
  const TRichDocument D = RtfRead(W.Bytes, W.Consumed());
  EXPECT_GE(W.Reports, 2);
  EXPECT_EQ(Describe(D), Want);
}
