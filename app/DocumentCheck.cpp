/*
 * Decides whether a file can be loaded as a document and tells the user about those that cannot.
 * JudgeDocument gives the verdict by kind, then by first bytes, then by content;
 * JudgeListedDocument wraps it for the batch list. The message functions turn verdicts or grouped
 * file names into texts from the string table, and ShowLeftOutFiles joins the groups into a single
 * box.
 */
#include "app/DocumentCheck.h"

#include <cstring>

#include "app/AppTexts.h"
#include "app/TextBytes.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileKind.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Resources.h"

TDocumentVerdict JudgeDocument(const AnsiString& FileName) {
  const TFileKind Kind = FileKindOf(FileName);
  // Must come before the open below, which could block on a pipe. A missing file passes on
  // purpose, so that opening it raises the file error the caller expects.
  if (Kind != TFileKind::Regular && Kind != TFileKind::Missing) return TDocumentVerdict::NotAFile;
  {
    // The block closes this stream before FileIsText looks at the same file.
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
    char Head[5] = {};
    // A file shorter than five bytes cannot match and goes on to the text test. The comparison is
    // case-sensitive.
    if (Stream.Read(Head, 5) == 5 && std::memcmp(Head, "{\\rtf", 5) == 0) return TDocumentVerdict::Rtf;
  }
  bool Binary = false;
  if (FileIsText(FileName, &Binary)) return TDocumentVerdict::Text;
  return Binary ? TDocumentVerdict::Binary : TDocumentVerdict::NotText;
}

AnsiString NotADocumentCaption() { return LoadResString(sxNotADocumentCaption); }

namespace {
// The kind of a name that is no regular file, as the messages say it.
WideString KindText(const AnsiString& FileName) {
  // The kind is looked up again from the name, because the verdict NotAFile does not carry it.
  switch (FileKindOf(FileName)) {
    case TFileKind::Directory: return AnsiToWide(LoadResString(sxKindFolder));
    case TFileKind::NamedPipe: return AnsiToWide(LoadResString(sxKindNamedPipe));
    case TFileKind::Socket: return AnsiToWide(LoadResString(sxKindSocket));
    default: return AnsiToWide(LoadResString(sxKindDevice));
  }
}
}  // namespace

WideString NotADocumentText(const AnsiString& FileName, TDocumentVerdict Verdict) {
  if (Verdict == TDocumentVerdict::NotAFile)
    return FormatWide(LoadResString(sxNotARegularFile), {FileNameToWideText(FileName), KindText(FileName)});
  const unsigned Id = Verdict == TDocumentVerdict::Binary ? sxNotADocumentBinary : sxNotADocumentEncoding;
  return FormatWide(LoadResString(Id), {FileNameToWideText(FileName)});
}

TDocumentVerdict JudgeListedDocument(const AnsiString& FileName) {
  try {
    return JudgeDocument(FileName);
  } catch (const Exception&) {
    // IsDocument accepts Text, so an unreadable file is not refused at this point.
    return TDocumentVerdict::Text;
  }
}

void ShowRefusedFiles(const std::vector<AnsiString>& FileNames, bool Converting) {
  TLeftOutFiles Files;
  Files.NoDocuments = FileNames;
  ShowLeftOutFiles(Files, Converting);
}

void ShowLeftOutFiles(const TLeftOutFiles& Files, bool Converting) {
  if (Files.Empty() || !Application) return;
  WideString Text;
  // Appends one paragraph, or nothing for an empty group. Two names "a" and "b" become "a\r\nb"
  // inside the message, and a blank line parts it from an earlier paragraph. The order of the
  // calls is the order of the paragraphs.
  auto Add = [&](const std::vector<AnsiString>& FileNames, unsigned Id) {
    if (FileNames.empty()) return;
    WideString Names;
    for (const AnsiString& N : FileNames) Names += (Names.empty() ? u"" : u"\r\n") + FileNameToWideText(N);
    Text += (Text.empty() ? u"" : u"\r\n\r\n") + FormatWide(LoadResString(Id), {Names});
  };
  Add(Files.NoDocuments, Converting ? sxFilesNotConverted : sxFilesNotAdded);
  Add(Files.OtherNames, sxFilesNotAddedByName);
  Add(Files.WithoutText, sxFilesWithoutText);
  // Built apart from Add because each line here also carries the kind of its name, in the form
  // "name (kind)".
  if (!Files.NotFiles.empty()) {
    WideString Names;
    for (const AnsiString& N : Files.NotFiles)
      Names += (Names.empty() ? u"" : u"\r\n") +
               FormatWide(LoadResString(sxNameAndKind), {FileNameToWideText(N), KindText(N)});
    Text += (Text.empty() ? u"" : u"\r\n\r\n") +
            FormatWide(LoadResString(Converting ? sxNotFilesNotConverted : sxNotFilesNotAdded), {Names});
  }
  Application->MessageBox(Text, LoadResString(Converting ? sxFilesNotConvertedCaption : sxFilesNotAddedCaption),
                          MB_OK | MB_ICONWARNING);
}
