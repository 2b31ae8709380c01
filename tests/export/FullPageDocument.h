// FullPageDocument.h — a document whose first page, in the program's
// rectangle (25, 25, 600, 800 pixels), ends just before its last paragraph
// mark: lines that fill the page exactly, then an empty paragraph. What a
// render loop must not open a page of its own for.
#pragma once
#include "export/engine/DocumentEngine.h"
#include "platform/richedit/Layout_TestSupport.h"

namespace pagetest {

// The program's text rectangle in twips.
inline TRect ProgramRectangle() { return gtRectToTwips(25, 25, 600, 800, gtScreenPPI()); }

// The first character the program's first page leaves for the next, measured
// the way the render loop formats it.
inline Integer FirstPageEnd(const TRichDocument& Doc) {
  TgtRichDocumentTarget Target(Doc);
  HDC Dc = CreateCompatibleDC(nullptr);
  FORMATRANGE Range{};
  Range.hdc = Range.hdcTarget = Dc;
  Range.rc = Range.rcPage = ProgramRectangle();
  Range.chrg.cpMin = 0;
  Range.chrg.cpMax = -1;
  const Integer End = Integer(Target.FormatRange(0, &Range));
  Target.FormatRange(0, nullptr);
  DeleteDC(Dc);
  return End;
}

// Count paragraphs of one short line each, then, with EmptyLast, an empty
// paragraph: its mark, alone on its line, is the document's last character.
inline TRichDocument Lines(int Count, bool EmptyLast) {
  richtest::TDocBuilder B;
  for (int I = 0; I < Count; ++I) B.Para(u"Line");
  // The break that closes the text becomes the document's own end mark,
  // which is not counted: the empty paragraph takes two.
  if (EmptyLast) B.Para(u"").Para(u"");
  return B.Done();
}

// How many one-line paragraphs the first page holds.
inline int LinesPerPage() {
  const TRichDocument Long = Lines(400, false);
  return FirstPageEnd(Long) / 5;  // "Line" and its mark
}

}  // namespace pagetest
