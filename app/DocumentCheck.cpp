#include "app/DocumentCheck.h"

#include <cstring>

#include "app/AppTexts.h"
#include "app/TextBytes.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Resources.h"

TDocumentVerdict JudgeDocument(const AnsiString& FileName) {
  {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
    char Head[5] = {};
    if (Stream.Read(Head, 5) == 5 && std::memcmp(Head, "{\\rtf", 5) == 0) return TDocumentVerdict::Rtf;
  }
  bool Binary = false;
  if (FileIsText(FileName, &Binary)) return TDocumentVerdict::Text;
  return Binary ? TDocumentVerdict::Binary : TDocumentVerdict::NotText;
}

AnsiString NotADocumentCaption() { return LoadResString(sxNotADocumentCaption); }

WideString NotADocumentText(const AnsiString& FileName, TDocumentVerdict Verdict) {
  const unsigned Id = Verdict == TDocumentVerdict::Binary ? sxNotADocumentBinary : sxNotADocumentEncoding;
  return FormatWide(LoadResString(Id), {FileNameToWideText(FileName)});
}

bool RefusedAsNoDocument(const AnsiString& FileName) {
  try {
    return !IsDocument(JudgeDocument(FileName));
  } catch (const Exception&) {
    return false;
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
  auto Add = [&](const std::vector<AnsiString>& FileNames, unsigned Id) {
    if (FileNames.empty()) return;
    WideString Names;
    for (const AnsiString& N : FileNames) Names += (Names.empty() ? u"" : u"\r\n") + FileNameToWideText(N);
    Text += (Text.empty() ? u"" : u"\r\n\r\n") + FormatWide(LoadResString(Id), {Names});
  };
  Add(Files.NoDocuments, Converting ? sxFilesNotConverted : sxFilesNotAdded);
  Add(Files.OtherNames, sxFilesNotAddedByName);
  Add(Files.WithoutText, sxFilesWithoutText);
  Application->MessageBox(Text, LoadResString(Converting ? sxFilesNotConvertedCaption : sxFilesNotAddedCaption),
                          MB_OK | MB_ICONWARNING);
}
