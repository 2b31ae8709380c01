#include "app/ExportSteps.h"

#include <utility>

#include "app/CaptureDOS.h"
#include "app/public_unit.h"
#include "editor/controls/DCMemo.h"
#include "editor/exchange/DCRTFExporter.h"
#include "export/HtmlTidy.h"
#include "export/HtmlTidyPieces.h"
#include "export/engine/DocumentEngine.h"
#include "export/sheet/SpreadsheetEngine.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/gdi/DrawingTools.h"

AnsiString PrepareIntermediateRtf() {
  const AnsiString Folder = WorkDir() + "Printer";
  if (!ForceDirectories(Folder)) throw EFCreateError("Cannot create folder \"" + Folder + "\"");
  return Folder + PathDelim + "print.rtf";
}

TIntermediateRtf::~TIntermediateRtf() {
  if (FileExists(FName)) DeleteFile(FName);
}

namespace {

// Plain lines as the rich edit reads a text file: every run in its own face
// and size. A run keeps its charset, so its letters read back as they are,
// and a symbol font keeps its face, as its bytes are that font's glyphs.
class TPlainLinesRtfExporter : public TDCRTFExporter {
public:
  TPlainLinesRtfExporter(TStream* AStream, const TFont& Font)
      : TDCRTFExporter(AStream), FFace(Font.GetName()), FSize(Font.GetSize()) {}
  void StartFontCharset(const AnsiString& Face, Byte Charset) override {
    TDCRTFExporter::StartFontCharset(Charset == SYMBOL_CHARSET ? Face : FFace, Charset);
  }
  void StartFontSize(Integer) override { TDCRTFExporter::StartFontSize(FSize); }

private:
  AnsiString FFace;
  Integer FSize;
};

}  // namespace

void WriteIntermediateRtf(TCustomDCMemo& Editor, const AnsiString& RtfFile, TIntermediateText Text,
                          const TFont* PlainFont) {
  // An export records no file name in the editor: the intermediate file
  // never becomes the document's name (the HTML page's title).
  if (Text == TIntermediateText::Formatted || !PlainFont) {
    Editor.ExportToRtf(RtfFile, false, Text == TIntermediateText::PlainLines ? elCharsetsOnly : elStyles);
    return;
  }
  TAtomicFileStream Stream(RtfFile);
  TWriteBufferStream Buffered(&Stream);
  TPlainLinesRtfExporter Exporter(&Buffered, *PlainFont);
  Editor.WriteToExporter(&Exporter, false, elCharsetsOnly);
  Buffered.Flush();
  Stream.Commit(TSaveMode::Deferred);
}

void RenderRtfWithEngine(TgtCustomDocumentEngine& Engine, TRichEdit& RichEdit, const AnsiString& RtfFile,
                         const AnsiString& FileName, Integer Width, Integer Height) {
  RichEdit.GetLines()->LoadFromFile(RtfFile);
  try {
    Engine.SetFileName(FileName);
    Engine.BeginDoc();
    Engine.RenderRichEdit(&RichEdit, 0, 25, 25, Width, Height);
    Engine.EndDoc();
  } catch (...) {
    RichEdit.GetLines()->Clear();
    throw;
  }
  RichEdit.GetLines()->Clear();
}

namespace {
const TgtCustomSpreadSheetEngine* AsSheet(const TgtCustomDocumentEngine* Engine) {
  return dynamic_cast<const TgtCustomSpreadSheetEngine*>(Engine);
}
}  // namespace

AnsiString ConversionWarning(const TgtCustomDocumentEngine* Engine, const TRtfUnkept& Unkept) {
  const auto* Sheet = AsSheet(Engine);
  AnsiString Said;
  for (const AnsiString& Part : {LeftOutFiguresWarning(Unkept), Sheet ? Sheet->GetConversionWarning() : AnsiString(),
                                 Engine ? Engine->GetPictureWarning() : AnsiString()})
    if (!Part.empty()) Said += (Said.empty() ? "" : " ") + Part;
  return Said;
}

Byte ConversionLosses(const TgtCustomDocumentEngine* Engine, const TRtfUnkept& Unkept) {
  Byte Losses = Unkept.AnyFigure() ? clFigures : 0;
  // A cancelled or failed document tells nothing of its sheet.
  if (const auto* Sheet = AsSheet(Engine); Sheet && !Sheet->GetConversionWarning().empty()) {
    if (Sheet->GetUncarriedChars() > 0) Losses |= clCharacters;
    if (Sheet->GetUnheldLines() > 0) Losses |= clLines;
  }
  if (Engine && !Engine->GetPictureWarning().empty()) Losses |= clPictures;
  return Losses;
}

AnsiString ConversionWarningCaption(Byte Losses) {
  // Only what the lines tell: a notice of pictures alone says nothing of
  // characters.
  AnsiString Caption;
  for (const auto& [Loss, Said] : {std::pair{clCharacters, "characters replaced"}, std::pair{clLines, "lines left out"},
                                   std::pair{clPictures, "pictures left empty"},
                                   std::pair{clFigures, "figures left out"}})
    if (Losses & Loss) Caption += (Caption.empty() ? "" : ", ") + AnsiString(Said);
  if (Caption.empty()) Caption = "characters replaced";
  Caption[0] = char(Caption[0] - 'a' + 'A');
  return Caption;
}

WideString ConversionWarningLine(const AnsiString& Document, const AnsiString& Warning) {
  return Document.empty() ? AnsiToWide(Warning) : FileNameToWideText(Document) + u": " + AnsiToWide(Warning);
}

void ShowConversionWarnings(const std::vector<WideString>& Lines, Byte Losses) {
  if (Lines.empty() || !Application) return;
  WideString Text;
  for (const WideString& L : Lines) Text += (Text.empty() ? u"" : u"\r\n") + L;
  Application->MessageBox(Text, ConversionWarningCaption(Losses), MB_OK | MB_ICONWARNING);
}

namespace {

// One run of the tidier to its end: its exit status, or the exception
// that says why there is none.
DWORD RunTidierCommand(const AnsiString& CommandLine, const AnsiString& ErrFile) {
  const TConsoleToolResult R = RunConsoleTool(CommandLine);
  switch (R.End) {
    case TConsoleToolEnd::NotStarted:
      throw Exception("The HTML tidier could not be started: " + R.Error);
    case TConsoleToolEnd::Killed:
      if (FileExists(ErrFile)) DeleteFile(ErrFile);
      throw Exception("The HTML tidier did not finish in time and was stopped; the HTML is not tidied.");
    case TConsoleToolEnd::Ended:
      break;
  }
  return R.ExitCode;
}

}  // namespace

void RunTidierOn(const std::vector<AnsiString>& Pages) {
  const AnsiString ErrFile = WorkDir() + "err.txt";
  auto Run = [&](const AnsiString& CommandLine) { return RunTidierCommand(CommandLine, ErrFile); };
  auto CheckReport = [&](DWORD ExitCode) {
    if (!FileExists(ErrFile))
      throw Exception(Format("The HTML tidier ended (exit code %d) without writing its report %s.",
                             {Integer(ExitCode), ErrFile}));
    DeleteFile(ErrFile);
  };
  // Pages of ordinary size share one run; a large page is tidied a piece
  // at a time (export/HtmlTidyPieces.h), so the tidier never holds it whole.
  const TTidyPieceSizes Sizes;
  std::vector<AnsiString> Ordinary;
  for (const AnsiString& Page : Pages) {
    if (FileSizeByName(Page) > Int64(Sizes.Threshold)) continue;
    Ordinary.push_back(Page);
  }
  if (!Ordinary.empty() || Pages.empty()) {
    // A report left by an earlier run must not pass for this run's.
    if (FileExists(ErrFile)) DeleteFile(ErrFile);
    CheckReport(Run(TidyCommandLine(DataDir(), Ordinary, WorkDir())));
  }
  for (const AnsiString& Page : Pages) {
    if (FileSizeByName(Page) <= Int64(Sizes.Threshold)) continue;
    if (FileExists(ErrFile)) DeleteFile(ErrFile);
    CheckReport(TidyPage(DataDir(), Page, WorkDir(), Run, Sizes));
  }
}
