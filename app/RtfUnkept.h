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
};

// What the RTF text holds that the editor cannot keep (control words read
// as RTF reads them: escaped characters and \bin data are no words).
TRtfUnkept FindRtfUnkept(const AnsiString& Rtf);
// The same of a file; nothing for a file that is not RTF or cannot be read.
TRtfUnkept FindRtfUnkeptInFile(const AnsiString& FileName);

// Their names for a message, joined as English joins a list: "pictures,
// tables and footnotes".
AnsiString DescribeRtfUnkept(const TRtfUnkept& Unkept);
