// ExportSteps.h — the steps both conversion roads (one document from the
// main window, a batch from its dialog) share: the intermediate "print.rtf"
// that is removed on every path, an engine's render of the hidden rich
// edit, and the tidier's run with its clear errors.
#pragma once
#include <vector>

#include "app/RtfUnkept.h"
#include "platform/rtl/Types.h"

class TCustomDCMemo;
class TFont;
class TgtCustomDocumentEngine;
class TRichEdit;

// WorkDir + "Printer/print.rtf"; the folder is made when missing (raises
// the class library's file-creation error when it cannot be).
AnsiString PrepareIntermediateRtf();

// Removes "print.rtf" when it goes out of scope, also after an error, so a
// failed export never leaves a file that printing could later print.
class TIntermediateRtf {
public:
  TIntermediateRtf() : FName(PrepareIntermediateRtf()) {}
  ~TIntermediateRtf();
  TIntermediateRtf(const TIntermediateRtf&) = delete;
  TIntermediateRtf& operator=(const TIntermediateRtf&) = delete;
  const AnsiString& Name() const { return FName; }

private:
  AnsiString FName;
};

// What of the document the intermediate file carries: the batch gives the
// engines the document as imported, the single document its plain lines.
enum class TIntermediateText { Formatted, PlainLines };

// The one contract of both roads: "print.rtf" is the editor's RTF export,
// which the hidden rich edit reads back character for character in any
// script. PlainLines drops the imported formatting (the text in
// PlainFont, the rich edit's own font; the editor's when nil) but keeps
// each run's character set, so the engines get the same characters on
// both roads.
void WriteIntermediateRtf(TCustomDCMemo& Editor, const AnsiString& RtfFile, TIntermediateText Text,
                          const TFont* PlainFont = nullptr);

// Loads RtfFile into the rich edit and renders it with Engine into
// FileName: the page rectangle 25, 25, Width, Height in pixels, new pages
// as the text needs them. The rich edit is emptied afterwards. A setup
// dialog the user cancelled writes nothing (no error).
void RenderRtfWithEngine(TgtCustomDocumentEngine& Engine, TRichEdit& RichEdit, const AnsiString& RtfFile,
                         const AnsiString& FileName, Integer Width, Integer Height);

// What the user should know about one document's conversion although its
// output was written: the figures the input editor left out of it (Unkept,
// from the document as the editor read it; none on the rich edit's road,
// which keeps them), and what the engine's last output lost (text the
// format could not carry, lines past a sheet's last row, pictures left
// empty; Engine nil for the editor's own HTML and RTF); "" when nothing.
AnsiString ConversionWarning(const TgtCustomDocumentEngine* Engine, const TRtfUnkept& Unkept);
inline AnsiString ConversionWarning(const TgtCustomDocumentEngine& Engine, const TRtfUnkept& Unkept = {}) {
  return ConversionWarning(&Engine, Unkept);
}
// What a warning tells of (flags).
enum TConversionLoss : Byte { clCharacters = 1, clPictures = 2, clLines = 4, clFigures = 8 };
Byte ConversionLosses(const TgtCustomDocumentEngine* Engine, const TRtfUnkept& Unkept);
inline Byte ConversionLosses(const TgtCustomDocumentEngine& Engine, const TRtfUnkept& Unkept = {}) {
  return ConversionLosses(&Engine, Unkept);
}
// The caption of the notice that tells losses of these kinds: "Characters
// replaced", "Pictures left empty", "Characters replaced, lines left out",
// "Figures left out" ..., in that order.
AnsiString ConversionWarningCaption(Byte Losses);
// The notice's line for one document: its file name (its characters, as
// the title shows it), ": " and the warning; the warning alone for a
// document without a file (pasted text).
WideString ConversionWarningLine(const AnsiString& Document, const AnsiString& Warning);
// The notice both roads show once their files are written: one line per
// document that lost something; nothing when there is none.
// Losses: what the lines tell of (TConversionLoss flags), for the caption.
void ShowConversionWarnings(const std::vector<WideString>& Lines, Byte Losses);

// Runs the tidier of the data folder over the pages (the command line of
// export/HtmlTidy.h) and waits for it to end. Its error file "err.txt"
// marks a finished run and is deleted. Raises an Exception that
// says what happened when the tidier cannot start, outlives its limit or
// ends without its error file; nothing then waits for ever.
void RunTidierOn(const std::vector<AnsiString>& Pages);
