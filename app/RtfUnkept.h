// RtfUnkept.h — what an RTF document holds that the input editor cannot
// keep. The editor keeps the text with its character formats; a document
// written back from it has lost its pictures, tables, headers and footers,
// footnotes and embedded objects. The save question asks before writing
// over such a document.
#pragma once
#include "platform/rtl/Types.h"

struct TRtfUnkept {
  bool Pictures = false;        // \pict, shapes and drawing objects
  bool Tables = false;          // \trowd, \intbl
  bool Headers = false;         // \header, \headerl, \headerr, \headerf
  bool Footers = false;         // the same of \footer
  bool Footnotes = false;       // \footnote (endnotes too)
  bool Objects = false;         // \object
  bool Any() const { return Pictures || Tables || Headers || Footers || Footnotes || Objects; }

  // The figures a conversion through the editor leaves out, each counted
  // once as a page shows it:
  // - a picture is a \pict group; a picture that only stands in for another
  //   one is not counted: the \nonshppict twin of a \shppict, a shape's
  //   \shprslt, an object's \result and a math zone's picture; nor are a
  //   list's picture bullets (\listpicture) and the page background;
  // - an object is an \object group whose class (\objclass) is not an
  //   equation's;
  // - an equation is an \object whose class starts with "Equation" (the
  //   equation editors' "Equation.3", "Equation.DSMT4" ...) and each math
  //   zone: a \moMath group, or an \mmath group holding none.
  // Shapes without a picture (lines, text boxes) are no figures.
  Integer PictureCount = 0;
  Integer ObjectCount = 0;
  Integer EquationCount = 0;
  bool AnyFigure() const { return PictureCount + ObjectCount + EquationCount > 0; }
};

// What the RTF text holds that the editor cannot keep (control words read
// as RTF reads them: escaped characters and \bin data are no words).
TRtfUnkept FindRtfUnkept(const AnsiString& Rtf);
// The same of a file; nothing for a file that is not RTF or cannot be read.
TRtfUnkept FindRtfUnkeptInFile(const AnsiString& FileName);

// Their names for a message, joined as English joins a list: "pictures,
// tables and footnotes".
AnsiString DescribeRtfUnkept(const TRtfUnkept& Unkept);

// What a conversion through the editor tells of the figures it left out:
// "1 picture and 2 equations were left out: the input editor does not
// keep pictures, objects or equations."; "" when there are none.
AnsiString LeftOutFiguresWarning(const TRtfUnkept& Unkept);
